/*
 * Computes a moving frame along a spine or a curve on a surface: a point, three axes as matrix
 * columns, and the angular velocity of the axes with its derivative. The constructor fixes the
 * case, and Evaluate dispatches on it to one routine that fills the shared result members. Level 0
 * gives the axes, level 1 adds m_omega and level 2 adds m_omegaD. An optional rotation law then
 * turns the second and third axes about the first, so it must run after the case routine. A false
 * return can leave the point already updated beside axes from an earlier call.
 */
#include "kernel/queries/KrxMovingFrame.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "framework/HevKrException.h"

#include <cmath>

namespace {

using V = Krx3DVector;

// A vector that is too short or not finite comes back unchanged with ok false, so the caller has
// to test ok before using the result as an axis.
V Unit(const V& v, bool& ok) {
    const double l = v.Length();
    ok = l >= 1e-12 && std::isfinite(l);
    return ok ? v * (1.0 / l) : v;
}

}  // namespace

KrxMovingFrame::KrxMovingFrame(KrxNurbsMonoForm* spine, KrxNurbsMonoForm* smoothedSpine,
                               const Krx3DVector& direction, int kind)
    : m_spine(spine), m_smoothed(smoothedSpine), m_dirD(direction), m_dirE(direction), m_case(11), m_kind(kind) {}

KrxMovingFrame::KrxMovingFrame(KrxNurbsMonoForm* spine, const Krx3DVector& direction, int kind)
    : m_spine(spine), m_dirD(direction), m_dirE(direction), m_case(1), m_kind(kind) {}

KrxMovingFrame::KrxMovingFrame(KrxNurbsMonoForm* spine, const Krx3x3Matrix& frame)
    : m_spine(spine), m_fixed(frame), m_case(4) {}

KrxMovingFrame::KrxMovingFrame(KrxNurbsPCurve* curve) : m_pcurve(curve), m_case(2) {}

KrxMovingFrame::KrxMovingFrame(KrxNurbsPCurve* curve, const Krx3DVector& direction)
    : m_pcurve(curve), m_dirE(direction), m_case(3) {}

KrxMovingFrame::~KrxMovingFrame() = default;

// Evaluation goes on reading m_spine; this call does not switch the frame to another spine.
void KrxMovingFrame::HoldSpine(const HevKrRefPtr<KrxNurbsMonoForm>& spine) { m_heldSpine = spine; }

void KrxMovingFrame::SetRotationLaw(const KrxNurbsBlendLaw& law, int count, const double* angles) {
    if (count < 2 || angles == nullptr) {
        m_rotation = false;
        return;
    }
    m_law.CopyFrom(law);
    m_angles.assign(angles, angles + count);
    // The weight buffers are sized here, once, so that ApplyRotationLaw can hand them to the law
    // without allocating on each evaluation.
    m_v.assign(static_cast<std::size_t>(count), 0.0);
    m_v1 = m_v;
    m_v2 = m_v;
    // A law whose weights do not match the angles would be read past.
    m_rotation = m_law.GetWeightCount() == count;
}

// Shorthand for a law with two weights; two zero angles would turn nothing, so they switch the
// rotation off.
void KrxMovingFrame::SetRotationLaw(const KrxNurbsBlendLaw* law, double a, double b) {
    if (law == nullptr || (a == 0.0 && b == 0.0)) {
        m_rotation = false;
        return;
    }
    const double angles[2] = {a, b};
    SetRotationLaw(*law, 2, angles);
}

void KrxMovingFrame::SetAxes(const Krx3DVector& a, const Krx3DVector& b, const Krx3DVector& c) {
    m_frame.SetColumn1(a);
    m_frame.SetColumn2(b);
    m_frame.SetColumn3(c);
}

// d needs room for derivatives + 1 vectors; entries above the requested order are left untouched.
void KrxMovingFrame::EvaluateSpine(double s, int derivatives, Krx3DVector* d) {
    double p[3], d1[3], d2[3], d3[3];
    m_spine->EvaluateFormsRaw(s, true, p, d1, derivatives >= 2 ? d2 : nullptr, derivatives >= 3 ? d3 : nullptr);
    d[0] = V(p[0], p[1], p[2]);
    d[1] = V(d1[0], d1[1], d1[2]);
    if (derivatives >= 2) {
        d[2] = V(d2[0], d2[1], d2[2]);
    }
    if (derivatives >= 3) {
        d[3] = V(d3[0], d3[1], d3[2]);
    }
}

// Angular velocities are per unit of s, not per unit of length. The rotation law is applied only
// to a frame that was computed successfully.
bool KrxMovingFrame::Evaluate(double s, int level) {
    bool ok;
    switch (m_case) {
    case 1:
        if (m_spine == nullptr) {
            return false;
        }
        ok = m_kind == 2 ? CaseSpineKind2(s, level) : CaseSpine(s, level);
        break;
    case 2:
    case 3:
        if (m_pcurve == nullptr) {
            return false;
        }
        ok = m_case == 2 ? CaseCurveOnSurface(s, level) : CaseCurveOnSurfaceE(s, level);
        break;
    case 4:
        if (m_spine == nullptr) {
            return false;
        }
        ok = CaseFixed(s, level);
        break;
    case 11:
        if (m_spine == nullptr || m_smoothed == nullptr) {
            return false;
        }
        ok = CaseSmoothedSpine(s, level);
        break;
    default:
        return false;
    }
    if (!ok) {
        return false;
    }
    if (m_rotation) {
        ApplyRotationLaw(s, level);
    }
    return true;
}

void KrxMovingFrame::StoreSpinePoint(double s, int level, Krx3DVector* d) {
    // One derivative more than the level is needed because the axes already depend on the
    // velocity: level 2 therefore reads the third derivative, and callers pass four vectors.
    EvaluateSpine(s, level + 1, d);
    m_point = Krx3DPoint(d[0].GetX(), d[0].GetY(), d[0].GetZ());
    m_d1 = d[1];
    if (level >= 1) {
        m_d2 = d[2];
    }
}

bool KrxMovingFrame::CaseSpine(double s, int level) {
    V d[4];
    StoreSpinePoint(s, level, d);
    return FrameAlongVelocity(d[1], d[2], d[3], level);
}

// The point and its derivatives come from the spine itself, while the axes follow the velocity of
// the matching foot point on the smoothed spine, taken by the same parameter s.
bool KrxMovingFrame::CaseSmoothedSpine(double s, int level) {
    V d[4];
    StoreSpinePoint(s, level, d);
    double w[3][3] = {};
    try {
        if (!m_mappedReady) {
            // The curves do not change between computations: the mapping
            // is built once.
            KrxCurve* const curves[2] = {m_spine, m_smoothed};
            m_mapped.SetCurves(2, curves, true);
            // Set only after SetCurves has returned, so a build that throws is tried again at the
            // next evaluation.
            m_mappedReady = true;
        }
        double point[3];
        m_mapped.Evaluate(s, point, w[0], level >= 1 ? w[1] : nullptr, level >= 2 ? w[2] : nullptr, true);
    } catch (const HevKrException&) {
        // A failed projection or set-up is reported like any other undefined frame, by the return
        // value.
        return false;
    }
    return FrameAlongVelocity(V(w[0][0], w[0][1], w[0][2]), V(w[1][0], w[1][1], w[1][2]),
                              V(w[2][0], w[2][1], w[2][2]), level);
}

// Builds T along c1, S = D x T and B = T x S, with D the constant m_dirD. c2 is read from level 1
// and c3 from level 2, so lower levels may pass them unfilled. For c1 = (2, 0, 0), c2 = (0, 4, 0)
// and D = (0, 0, 1) the axes are x, y, z and m_omega is (0, 0, 2).
bool KrxMovingFrame::FrameAlongVelocity(const Krx3DVector& c1, const Krx3DVector& c2, const Krx3DVector& c3,
                                        int level) {
    const double l2 = c1.Dot(c1);
    if (l2 < 1e-24) {
        return false;
    }
    const double l = std::sqrt(l2);
    const V T = c1 * (1.0 / l);
    bool ok;
    const V S = Unit(m_dirD.Cross(T), ok);
    if (!ok) {
        // The direction runs along the tangent: no side axis.
        return false;
    }
    const V B = Unit(T.Cross(S), ok);
    SetAxes(T, S, B);
    if (level < 1) {
        return true;
    }
    // K alone turns T correctly; tau adds the twist about T that keeps S perpendicular to D. bd
    // equals the length of D x T, which the test on S has kept away from 0, so den can be divided
    // by.
    const V K = c1.Cross(c2) * (1.0 / l2);
    const double bd = B.Dot(m_dirD);
    const double num = B.Dot(m_dirD.Cross(c2));
    const double den = l * bd;
    const double tau = num / den;
    m_omega = K + T * tau;
    if (level < 2) {
        return true;
    }
    const double c12 = c1.Dot(c2);
    // Product and quotient rules on the level 1 terms: the derivative of l2 is 2 c12, that of l is
    // c12 / l, and T and B change by m_omega x T and m_omega x B.
    const V Kd = c1.Cross(c3) * (1.0 / l2) - K * (2.0 * c12 / l2);
    const V Td = m_omega.Cross(T);
    const V Bd = m_omega.Cross(B);
    const double numD = Bd.Dot(m_dirD.Cross(c2)) + B.Dot(m_dirD.Cross(c3));
    const double denD = (c12 / l) * bd + l * Bd.Dot(m_dirD);
    const double tauD = (numD * den - num * denD) / (den * den);
    m_omegaD = Kd + Td * tau + T * tauD;
    return true;
}

// Keeps E as the third axis and lets the frame turn about it alone, with X along the part of the
// velocity perpendicular to E. E is stored as given, so it must have unit length for the axes to
// be orthonormal. A velocity parallel to E has no such part and fails.
bool KrxMovingFrame::CaseSpineKind2(double s, int level) {
    V d[4];
    StoreSpinePoint(s, level, d);
    const V& E = m_dirE;
    const double L = E.Cross(d[1]).Length();
    if (L < 1e-12) {
        return false;
    }
    bool ok;
    const V S = Unit(E.Cross(d[1]), ok);
    const V X = Unit(S.Cross(E), ok);
    SetAxes(X, S, E);
    if (level < 1) {
        return true;
    }
    // Turning rate of the projected velocity: L = 2 and a sideways second derivative of 4 give rho
    // = 2. Its derivative below subtracts 2 rho L', where L' = X . d[2].
    const double rho = S.Dot(d[2]) / L;
    m_omega = E * rho;
    if (level >= 2) {
        m_omegaD = E * ((S.Dot(d[3]) - 2.0 * rho * X.Dot(d[2])) / L);
    }
    return true;
}

bool KrxMovingFrame::CaseCurveOnSurface(double s, int level) {
    double p[3], n[3], c1a[3], n1a[3], c2a[3], n2a[3], c3a[3];
    if (!m_pcurve->EvaluateWithSurfaceFrame(s, true, p, n, c1a, n1a, c2a, n2a, c3a)) {
        // The point is stored on failure too, so the caller still gets what the evaluation wrote
        // for it.
        m_point = Krx3DPoint(p[0], p[1], p[2]);
        return false;
    }
    m_point = Krx3DPoint(p[0], p[1], p[2]);
    const V c1(c1a[0], c1a[1], c1a[2]), c2(c2a[0], c2a[1], c2a[2]), c3(c3a[0], c3a[1], c3a[2]);
    const V N(n[0], n[1], n[2]), N1(n1a[0], n1a[1], n1a[2]), N2(n2a[0], n2a[1], n2a[2]);
    m_d1 = c1;
    if (level >= 1) {
        m_d2 = c2;
    }
    const double l2 = c1.Dot(c1);
    if (l2 < 1e-24) {
        return false;
    }
    const double l = std::sqrt(l2);
    const V T = c1 * (1.0 / l);
    bool ok;
    const V S = Unit(N.Cross(T), ok);
    if (!ok) {
        return false;
    }
    SetAxes(T, S, N);
    if (level < 1) {
        return true;
    }
    const V Td = (c2 - T * T.Dot(c2)) * (1.0 / l);
    // The components of m_omega follow from N' and T': a1 and a2 reproduce the change of N, and a3
    // the turn of T within the tangent plane.
    const double a1 = -S.Dot(N1), a2 = T.Dot(N1), a3 = S.Dot(Td);
    m_omega = T * a1 + S * a2 + N * a3;
    if (level >= 2) {
        const V& w = m_omega;
        // Each component is a dot product of an axis with a vector, so its derivative has one term
        // for the turning axis, through w, and one for the changing vector.
        const double a1d = S.Dot(w.Cross(N1)) - S.Dot(N2);
        const double a2d = T.Dot(N2) + w.Dot(T.Cross(N1));
        const double a3d = w.Dot(S.Cross(Td)) + S.Dot((c3 - c2 * (2.0 * T.Dot(c2) / l)) * (1.0 / l));
        m_omegaD = T * a1d + S * a2d + N * a3d;
    }
    return true;
}

// Keeps E as the first axis and takes X as the part of the surface normal perpendicular to E, so
// the frame turns about E as the normal does. A normal parallel to E fails. With E = (0, 0, 1), N
// = (1, 0, 0) and N1 = (0, 3, 0), d is 1 and rho is 3.
bool KrxMovingFrame::CaseCurveOnSurfaceE(double s, int level) {
    double p[3], n[3], c1a[3], n1a[3], c2a[3], n2a[3], c3a[3];
    const bool frameOk = m_pcurve->EvaluateWithSurfaceFrame(s, true, p, n, c1a, n1a, c2a, n2a, c3a);
    m_point = Krx3DPoint(p[0], p[1], p[2]);
    if (!frameOk) {
        return false;
    }
    m_d1 = V(c1a[0], c1a[1], c1a[2]);
    if (level >= 1) {
        m_d2 = V(c2a[0], c2a[1], c2a[2]);
    }
    const V N(n[0], n[1], n[2]), N1(n1a[0], n1a[1], n1a[2]), N2(n2a[0], n2a[1], n2a[2]);
    const V& E = m_dirE;
    bool ok;
    const V S = Unit(N.Cross(E), ok);
    if (!ok) {
        return false;
    }
    const V X = Unit(E.Cross(S), ok);
    const double d = N.Dot(X);
    if (d < 1e-12) {
        return false;
    }
    SetAxes(E, S, X);
    if (level < 1) {
        return true;
    }
    const double rho = X.Dot(N1.Cross(E)) / d;
    m_omega = E * rho;
    if (level >= 2) {
        m_omegaD = E * (-(S.Dot(N2)) / d - 2.0 * rho * S.Dot(N1.Cross(E)) / d);
    }
    return true;
}

bool KrxMovingFrame::CaseFixed(double s, int level) {
    V d[4];
    // The frame is constant, so no third derivative is needed. Here m_d1 is stored from level 1
    // and m_d2 from level 2, one level later than in the other cases.
    EvaluateSpine(s, level + 1 > 2 ? 2 : level + 1, d);
    m_point = Krx3DPoint(d[0].GetX(), d[0].GetY(), d[0].GetZ());
    if (level >= 1) {
        m_d1 = d[1];
        m_omega = V(0, 0, 0);
    }
    if (level >= 2) {
        m_d2 = d[2];
        m_omegaD = V(0, 0, 0);
    }
    m_frame = m_fixed;
    return true;
}

// The angle, in radians, is the sum of the stored angles weighted by the law: angles 0 and 1 with
// weights 0.75 and 0.25 give 0.25. At a quarter turn the second axis becomes the old third and the
// third becomes the old second negated.
void KrxMovingFrame::ApplyRotationLaw(double s, int level) {
    const int count = static_cast<int>(m_angles.size());
    m_law.Evaluate(s, true, m_v.data(), level >= 1 ? m_v1.data() : nullptr, level >= 2 ? m_v2.data() : nullptr);
    double th = 0.0, th1 = 0.0, th2 = 0.0;
    for (int j = 0; j < count; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        th += m_angles[k] * m_v[k];
        if (level >= 1) {
            th1 += m_angles[k] * m_v1[k];
        }
        if (level >= 2) {
            th2 += m_angles[k] * m_v2[k];
        }
    }
    V a, c2, c3;
    m_frame.GetColumns(a, c2, c3);
    const double c = std::cos(th), sn = std::sin(th);
    m_frame.SetColumn2(c2 * c + c3 * sn);
    m_frame.SetColumn3(c3 * c - c2 * sn);
    if (level >= 1) {
        // The unrotated angular velocity is saved because the first axis itself turns with it,
        // which adds the cross product to the derivative of a * th1.
        const V base = m_omega;
        m_omega = m_omega + a * th1;
        if (level >= 2) {
            m_omegaD = m_omegaD + base.Cross(a * th1) + a * th2;
        }
    }
}
