/*
 * Fits a profile, placed at one station of a spine, to one or two guides by solving a small square
 * system for parameters, in-plane shifts, a turn and a blend factor. The profile, guides and snap
 * parameters are set first, then SetFreedom numbers the unknowns from them, and SetStation
 * precedes the Solve of each station. Solve tries damped Newton steps, falls back on
 * Levenberg-Marquardt, then differentiates the solution along the spine. Both solvers go through
 * EvaluateContact, whose stored values last for one Solve. GetResult turns the solution into moved
 * reference points.
 */
#include "kernel/queries/KrxSnapProfile.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using V = Krx3DVector;

// Two guides, each with three position equations and one tangency equation, make 8. The stack
// arrays below rely on this bound, which SetFreedom enforces.
constexpr int kMaxEquations = 8;

V FromArray(const double* a) {
    return V(a[0], a[1], a[2]);
}

// Counts columns from 0, while the matrix getters count from 1.
V Column(const Krx3x3Matrix& m, int k) {
    V c;
    if (k == 0) {
        m.GetColumn1(c);
    } else if (k == 1) {
        m.GetColumn2(c);
    } else {
        m.GetColumn3(c);
    }
    return c;
}

V Rotate(const V& v, const V& axis, double angle) {
    double a[3] = {v.GetX(), v.GetY(), v.GetZ()};
    const double k[3] = {axis.GetX(), axis.GetY(), axis.GetZ()};
    Vec3Rotate(a, k, std::sin(angle), std::cos(angle));
    return V(a[0], a[1], a[2]);
}

// Presents the snap's residuals and Jacobian to the Levenberg-Marquardt minimiser as an n by n
// function. It only borrows the snap, which must outlive it.
class SnapFunc : public KrxFunctionNM {
public:
    SnapFunc(KrxSnapProfile* snap, int n) : KrxFunctionNM(n, n), m_snap(snap), m_n(n) {}
    KrxMatrix* CreateJacobianMatrix() override { return new KrxFullMatrix(m_n, m_n); }
    void Evaluate(const double* x, KrxNDVector& f) override {
        std::vector<double> r(static_cast<std::size_t>(m_n));
        m_snap->Residuals(x, r.data());
        for (int i = 0; i < m_n; ++i) {
            f[i] = r[static_cast<std::size_t>(i)];
        }
    }
    void ComputeJacobian(const double* x, KrxMatrix& j) override {
        std::vector<double> a(static_cast<std::size_t>(m_n * m_n));
        m_snap->Jacobian(x, a.data());
        for (int r = 0; r < m_n; ++r) {
            for (int c = 0; c < m_n; ++c) {
                // The snap writes its Jacobian row by row, one row per residual and one column per
                // unknown.
                j.Set(r, c, a[static_cast<std::size_t>(r * m_n + c)]);
            }
        }
    }

private:
    KrxSnapProfile* m_snap;
    int m_n;
};

// Newton's method on the snap: at most this many steps, each halved at
// most this many times; converged at a squared residual norm below the
// first bound, and at the rounding of the unknowns below the second.
constexpr int kNewtonIterations = 8;
constexpr int kNewtonHalvings = 6;
// These bound squared norms: 1e-24 means a residual length of 1e-12, and 1e-16 a length of 1e-8.
constexpr double kNewtonConverged = 1e-24;
constexpr double kNewtonStalled = 1e-16;
// A pivot at most this share of its column's largest entry is taken for
// zero (see SnapLU::Factor).
constexpr double kSnapSingular = 1e-10;

double SnapSquaredNorm(const double* f, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += f[i] * f[i];
    return s;
}

}  // namespace

// Estimates how large a derivative entry can be and still be mere rounding: 1e-10 times the
// largest coordinate times the degree over the shortest knot span. Coordinates up to 1000, order 4
// and a shortest span of 0.5 give 1e-10 * 1000 * 3 / 0.5 = 6e-7. Without control data the result
// is 0, which leaves the pivot test to the column's own size.
double KrxDerivativeRounding(const Krx3AxesArray& control, int dim, bool rational, const KrxKnotVector& knots) {
    const double* data = control.GetData();
    const int geometric = rational ? dim - 1 : dim;
    double size = 0.0;
    for (int e = 0; data != nullptr && dim > 0 && (e + 1) * dim <= control.GetCount(); ++e) {
        const double* p = data + static_cast<std::size_t>(e) * dim;
        // The last component is taken as the weight and the others are divided by it; a point of
        // zero weight is left out, as it has no finite position.
        const double w = rational ? std::fabs(p[dim - 1]) : 1.0;
        for (int c = 0; c < geometric && w > 0.0; ++c) {
            size = std::max(size, std::fabs(p[c]) / w);
        }
    }
    double shortest = knots.GetLastKnot() - knots.GetFirstKnot();
    for (int i = 0; i + 1 < knots.GetNumberOfKnots(); ++i) {
        shortest = std::min(shortest, knots.GetKnot(i + 1) - knots.GetKnot(i));
    }
    // A span that is not positive, or a coordinate size that is not finite, gives no usable
    // estimate, and 0 switches it off.
    if (!(shortest > 0.0) || !std::isfinite(size)) {
        return 0.0;
    }
    return 1e-10 * size * std::max(knots.GetOrder() - 1, 1) / shortest;
}

// The LU factorisation with partial pivoting of the snap's square system (at
// most 8 x 8, row-major), on the stack.
struct KrxSnapProfile::SnapLU {
    // After Factor the upper triangle with the diagonal holds U, and the places below the diagonal
    // hold the multipliers of the unit lower triangle.
    double a[kMaxEquations * kMaxEquations];
    int pivot[kMaxEquations];
    int n = 0;

    // False for a matrix singular to the rounding of its columns: a pivot
    // at the rounding of the column it stands in is no pivot. A column is
    // the derivative of the residuals by one unknown, whose components carry
    // the rounding of the evaluation that gave them; a guide running
    // parallel to the station plane, say, has a derivative across the plane
    // that is zero only up to that rounding, never exactly, and must not
    // be solved for by a step to the end of the rounding's reach.
    // `rounding` (per column, may be null) is the size up to which the
    // column's entries are the rounding of the guide's evaluation, which
    // far from the origin exceeds the share of the column's largest entry.
    // The elimination carries that rounding into whichever pivot is left
    // for the direction the guide does not move in, so no pivot counts
    // below the largest of them.
    bool Factor(const double* j, int size, const double* rounding = nullptr) {
        n = size;
        std::copy(j, j + n * n, a);
        double column[kMaxEquations] = {};
        for (int i = 0; i < n * n; ++i) {
            // The column maxima are taken from the matrix as given, before elimination changes it,
            // and a non-finite entry ends the attempt here.
            if (!std::isfinite(a[i])) return false;
            column[i % n] = std::max(column[i % n], std::fabs(a[i]));
        }
        double floor = 0.0;
        for (int k = 0; rounding != nullptr && k < n; ++k) {
            floor = std::max(floor, rounding[k]);
        }
        for (int k = 0; k < n; ++k) {
            // Dividing by kSnapSingular is undone by the multiplication in the pivot test, so the
            // effective bound is the larger of 1e-10 times the column maximum and the floor. A
            // column maximum of 5 with a floor of 6e-7 compares 5e-10 with 6e-7, and pivots up to
            // 6e-7 are refused.
            column[k] = std::max(kSnapSingular * column[k], floor) / kSnapSingular;
        }
        for (int k = 0; k < n; ++k) {
            int p = k;
            for (int i = k + 1; i < n; ++i) {
                if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
            }
            // Written as a negated comparison so that a NaN pivot arising during elimination is
            // refused as well.
            if (!(std::fabs(a[p * n + k]) > kSnapSingular * column[k])) return false;
            pivot[k] = p;
            if (p != k) {
                for (int c = 0; c < n; ++c) std::swap(a[k * n + c], a[p * n + c]);
            }
            for (int i = k + 1; i < n; ++i) {
                const double m = a[i * n + k] / a[k * n + k];
                a[i * n + k] = m;
                for (int c = k + 1; c < n; ++c) a[i * n + c] -= m * a[k * n + c];
            }
        }
        return true;
    }

    // Overwrites b with the solution. It may be called only after Factor has returned true, and as
    // often as there are right-hand sides; Solve uses one factorisation twice.
    void Solve(double* b) const {
        // The rows were swapped whole, multipliers included: every swap
        // first, then the unit lower triangle.
        for (int k = 0; k < n; ++k) {
            if (pivot[k] != k) std::swap(b[k], b[pivot[k]]);
        }
        for (int k = 0; k < n; ++k) {
            for (int i = k + 1; i < n; ++i) b[i] -= a[i * n + k] * b[k];
        }
        // Back substitution runs from the last unknown up, since each row needs the unknowns after
        // it.
        for (int k = n - 1; k >= 0; --k) {
            for (int c = k + 1; c < n; ++c) b[k] -= a[k * n + c] * b[c];
            b[k] /= a[k * n + k];
        }
    }
};

KrxSnapProfile::KrxSnapProfile() : m_axis(1, 0, 0), m_t1(0, 1, 0), m_t2(0, 0, 1) {}

KrxSnapProfile::~KrxSnapProfile() = default;

// A profile of level 1 is split into its two children, which are evaluated separately and mixed by
// the unknown blend factor; any other profile is used as it is. The choice changes the number of
// unknowns, so SetFreedom has to follow.
void KrxSnapProfile::SetProfile(KrxNurbsProfile* profile) {
    if (profile != nullptr && profile->GetLevel() == 1) {
        m_node = profile;
        m_profile = profile->GetFirstChild();
        m_profile2 = profile->GetSecondChild();
        m_blend = true;
    } else {
        m_node = nullptr;
        m_profile = profile;
        m_profile2 = nullptr;
        m_blend = false;
    }
}

// Null removes the guide. The rounding bound is measured here once, so it describes the control
// points and knots as they are at this call.
void KrxSnapProfile::SetCurveGuide(int k, KrxNurbsMonoForm* curve) {
    Guide& g = m_guide[k];
    g.kind = curve != nullptr ? kCurve : kNone;
    g.curve = curve;
    g.pcurve = nullptr;
    g.surface = nullptr;
    g.tangency = false;
    g.rounding[0] = curve != nullptr ? KrxDerivativeRounding(curve->GetControlArray(), curve->GetStorageDimension(),
                                                             curve->IsRational(), curve->GetKnotVectorConst())
                                     : 0.0;
    g.rounding[1] = 0.0;
}

void KrxSnapProfile::SetPCurveGuide(int k, KrxNurbsPCurve* curve) {
    Guide& g = m_guide[k];
    g.kind = curve != nullptr ? kPCurve : kNone;
    g.pcurve = curve;
    g.surface = curve != nullptr ? curve->GetSurfacePtr() : nullptr;
    g.curve = nullptr;
    // A curve on a surface always brings the tangency equation with it, because its evaluation
    // also yields the surface normal.
    g.tangency = curve != nullptr;
    // With zero bounds, the pivot test for this guide's column rests on the column's own size and
    // on the other guide's bound.
    g.rounding[0] = g.rounding[1] = 0.0;
}

void KrxSnapProfile::SetSurfaceGuide(int k, KrxNurbsDiPar* surface, bool tangency) {
    Guide& g = m_guide[k];
    g.kind = surface != nullptr ? kSurface : kNone;
    g.surface = surface;
    g.curve = nullptr;
    g.pcurve = nullptr;
    // Tangency without a surface would add an equation that has no normal to test against.
    g.tangency = surface != nullptr && tangency;
    g.rounding[0] = g.rounding[1] = 0.0;
    if (surface != nullptr) {
        const int dim = surface->GetStorageDimension();
        g.rounding[0] = KrxDerivativeRounding(surface->GetControlArray(), dim, surface->IsRational(),
                                              surface->GetKnotVectorU());
        g.rounding[1] = KrxDerivativeRounding(surface->GetControlArray(), dim, surface->IsRational(),
                                              surface->GetKnotVectorV());
    }
}

void KrxSnapProfile::SetSnapParameters(bool snap, bool variableAtG, double profileParG, bool variableAtH,
                                       double profileParH) {
    // SetFreedom overwrites this flag, so it holds only until the next call of that method.
    m_snap = snap;
    m_guide[0].variable = variableAtG;
    m_guide[0].profilePar = profileParG;
    m_guide[1].variable = variableAtH;
    m_guide[1].profilePar = profileParH;
}

int KrxSnapProfile::GetResidualCount() const {
    // This count must agree with the rows written by ResidualsAt and ResidualsAndJacobian: an
    // optional tangency row and then three position rows for each guide.
    int m = 3 + (m_guide[0].tangency ? 1 : 0);
    if (HasGuideH()) {
        m += 3 + (m_guide[1].tangency ? 1 : 0);
    }
    return m;
}

// Lays out the unknown vector: guide G's profile parameter if variable, then its own parameters,
// the same for guide H, then the shifts, the turn and the blend factor. An index of -1 marks an
// absent unknown. Returns false, with the snap switched off, when the unknowns do not match the
// equations.
bool KrxSnapProfile::SetFreedom(int translations, bool turn, bool coupled) {
    (void)coupled;
    m_translations = translations;
    m_turn = turn;
    m_indexT1 = m_indexT2 = m_indexTheta = m_indexLambda = -1;
    // Without shift or turn the profile cannot move, so there is nothing to solve; this counts as
    // success, and Solve then returns 0 at once.
    if (translations <= 0 && !turn) {
        m_n = 0;
        m_snap = false;
        return true;
    }
    m_snap = true;
    if (!HasGuideH()) {
        m_guide[1].variable = false;
    }
    const int nG = (m_guide[0].variable ? 1 : 0) + GuideParameterCount(m_guide[0]);
    const int nH = HasGuideH() ? (m_guide[1].variable ? 1 : 0) + GuideParameterCount(m_guide[1]) : 0;
    m_guide[0].first = 0;
    // Two plain curve guides with variable profile parameters and one parameter each take places 0
    // to 3, and two shifts take 4 and 5: six unknowns for six position equations.
    m_guide[1].first = nG;
    const int tr = std::max(0, std::min(2, translations));
    if (tr > 0) {
        m_indexT1 = nG + nH;
    }
    if (tr == 2) {
        m_indexT2 = nG + nH + 1;
    }
    const int b = nG + nH + tr + (turn ? 1 : 0);
    if (turn) {
        m_indexTheta = b - 1;
    }
    m_n = b;
    if (m_blend) {
        m_indexLambda = b;
        m_n = b + 1;
    }
    // The system must be square and small: the residual and work arrays are
    // sized for at most 8 equations.
    if (m_guide[0].kind == kNone || m_n != GetResidualCount() || m_n > kMaxEquations || m_profile == nullptr ||
        (m_blend && m_profile2 == nullptr)) {
        m_n = 0;
        m_snap = false;
        return false;
    }
    return true;
}

// Stores the station's frame and its motion along the spine, and places the profile or both blend
// children there. It must run after SetProfile, since only the profiles known at this moment are
// placed.
void KrxSnapProfile::SetStation(double s, const Krx3DPoint& origin, const Krx3x3Matrix& frame, const Krx3DVector& d1,
                                const Krx3DVector& d2, const Krx3DVector& omega, const Krx3DVector& omegaD) {
    m_s = s;
    m_origin = V(origin.GetX(), origin.GetY(), origin.GetZ());
    m_frame = frame;
    m_d1 = d1;
    m_d2 = d2;
    m_omega = omega;
    m_omegaD = omegaD;
    if (m_profile != nullptr) {
        m_profile->SetPlacement(s, true, 2, origin, frame);
    }
    if (m_blend && m_profile2 != nullptr) {
        m_profile2->SetPlacement(s, true, 2, origin, frame);
    }
    // The turn pivots about the station origin and the shifts run along the second and third frame
    // axes, so the profile stays in the plane across the first axis.
    m_centre0 = m_origin;
    m_axis = Column(frame, 0);
    m_t1 = Column(frame, 1);
    m_t2 = Column(frame, 2);
}

// Carries a point or vector attached to the moving frame from the station to a distance sigma
// along the spine, by its Taylor series up to the second order. e1 and e2 are its own first and
// second derivatives within the frame; only points also take the origin's motion.
void KrxSnapProfile::MoveAttached(const Krx3DVector& v, double sigma, bool point, const Krx3DVector& e1,
                                  const Krx3DVector& e2, Krx3DVector& out) const {
    // At the station itself the value passes unchanged, which also spares the Newton steps the
    // cross products.
    if (sigma == 0.0) {
        out = v;
        return;
    }
    const V r = point ? v - m_origin : v;
    V first = m_omega.Cross(r) + e1;
    // The terms are the change of the angular velocity, the centripetal part, the Coriolis part
    // with its factor 2, and the item's own second derivative.
    V second = m_omegaD.Cross(r) + m_omega.Cross(m_omega.Cross(r)) + m_omega.Cross(e1) * 2.0 + e2;
    if (point) {
        first = first + m_d1;
        second = second + m_d2;
    }
    out = v + first * sigma + second * (0.5 * sigma * sigma);
}

// Evaluates contact k for the unknowns x at a distance sigma from the station: the shifted, turned
// and blended profile point with its derivatives, and the guide point with its own. The order is
// fixed: blend, then shift, then turn about the shifted centre. The Jacobian differentiates
// exactly this order, so a change here needs the same change there.
void KrxSnapProfile::EvaluateContact(int k, const double* x, double sigma, Contact& c) const {
    const Guide& g = m_guide[k];
    int index = g.first;
    // The index moves on only if the profile parameter is an unknown; afterwards it points at the
    // guide's first parameter.
    const double t = g.variable ? x[index++] : g.profilePar;
    const V zero(0, 0, 0);
    // Profile point and t-derivatives, moved with the station.
    auto profileAt = [&](KrxNurbsProfile* p, int which, V& P, V& Pt, V& Ptt) {
        double a[3], b[3], cc[3], s1[3] = {}, s1t[3] = {}, s1tt[3], s2[3] = {}, s2t[3] = {};
        ProfileValues& kept = m_profileValues[k][which];
        const bool along = sigma != 0.0;
        // Reuse asks for exactly the same parameter. Values stored with spine derivatives also
        // serve sigma = 0, but those stored without them cannot serve a shifted station.
        if (m_keepValues && kept.valid && kept.t == t && (kept.along || !along)) {
            std::copy(kept.a, kept.a + 3, a);
            std::copy(kept.b, kept.b + 3, b);
            std::copy(kept.cc, kept.cc + 3, cc);
            if (along) {
                std::copy(kept.s1, kept.s1 + 3, s1);
                std::copy(kept.s1t, kept.s1t + 3, s1t);
                std::copy(kept.s2, kept.s2 + 3, s2);
                std::copy(kept.s2t, kept.s2t + 3, s2t);
            }
        } else {
            p->Evaluate(t, true, a, b, cc);
            // The motion along the spine only moves a station shifted by sigma.
            if (along) {
                p->EvaluateDerivativeAlongSpine(t, true, s1, s1t, s1tt);
                p->EvaluateSecondDerivativeAlongSpine(t, true, s2, s2t);
            }
            if (m_keepValues) {
                kept.valid = true;
                kept.along = along;
                kept.t = t;
                std::copy(a, a + 3, kept.a);
                std::copy(b, b + 3, kept.b);
                std::copy(cc, cc + 3, kept.cc);
                std::copy(s1, s1 + 3, kept.s1);
                std::copy(s1t, s1t + 3, kept.s1t);
                std::copy(s2, s2 + 3, kept.s2);
                std::copy(s2t, s2t + 3, kept.s2t);
            }
        }
        MoveAttached(FromArray(a), sigma, true, FromArray(s1), FromArray(s2), P);
        MoveAttached(FromArray(b), sigma, false, FromArray(s1t), FromArray(s2t), Pt);
        // Not moved with sigma: the second derivative enters only the Jacobian, which is formed at
        // sigma = 0.
        Ptt = FromArray(cc);
    };
    V P, Pt, Ptt;
    profileAt(m_profile, 0, P, Pt, Ptt);
    c.dP = zero;
    c.dPt = zero;
    if (m_blend) {
        V P2, Pt2, Ptt2;
        profileAt(m_profile2, 1, P2, Pt2, Ptt2);
        const double lambda = x[m_indexLambda];
        // The difference of the two children is the derivative by the blend factor, so it has to
        // be taken before P is overwritten by the mix.
        c.dP = P2 - P;
        c.dPt = Pt2 - Pt;
        P = P * (1.0 - lambda) + P2 * lambda;
        Pt = Pt * (1.0 - lambda) + Pt2 * lambda;
        Ptt = Ptt * (1.0 - lambda) + Ptt2 * lambda;
    }
    V centre, t1, t2, axis;
    MoveAttached(m_centre0, sigma, true, zero, zero, centre);
    MoveAttached(m_t1, sigma, false, zero, zero, t1);
    MoveAttached(m_t2, sigma, false, zero, zero, t2);
    MoveAttached(m_axis, sigma, false, zero, zero, axis);
    if (m_indexT1 >= 0) {
        P = P + t1 * x[m_indexT1];
        // The centre shifts along with the point, so a shift never changes the arm of the turn.
        centre = centre + t1 * x[m_indexT1];
    }
    if (m_indexT2 >= 0) {
        P = P + t2 * x[m_indexT2];
        centre = centre + t2 * x[m_indexT2];
    }
    if (m_indexTheta >= 0) {
        const double th = x[m_indexTheta];
        P = centre + Rotate(P - centre, axis, th);
        Pt = Rotate(Pt, axis, th);
        Ptt = Rotate(Ptt, axis, th);
        // The differences are free vectors: they turn with the profile but take no shift.
        c.dP = Rotate(c.dP, axis, th);
        c.dPt = Rotate(c.dPt, axis, th);
    }
    c.P = P;
    c.Pt = Pt;
    c.Ptt = Ptt;
    c.centre = centre;
    c.Nu = c.Nv = c.Qv = zero;
    c.N = zero;
    double q[3], d1[3];
    GuideValues& kept = m_guideValues[k];
    const double gu = g.kind == kNone ? 0.0 : x[index];
    const double gv = g.kind == kSurface ? x[index + 1] : 0.0;
    // As for the profile, only the last evaluated parameters are remembered, and they must match
    // exactly.
    const bool reuse = m_keepValues && kept.valid && kept.u == gu && kept.v == gv;
    const GuideExpansion& expansion = m_expansion[k];
    if (g.kind == kCurve && m_expand && expansion.valid) {
        // Within Solve's derivative steps: the expansion, nothing kept.
        const double du = gu - expansion.u;
        for (int i = 0; i < 3; ++i) {
            // A second-order step from the solution: for q = 2, d1 = 3, d2 = 4 and du = 0.1 the
            // point is 2 + 0.1 * (3 + 0.2) = 2.32 and the derivative 3.4.
            q[i] = expansion.q[i] + du * (expansion.d1[i] + 0.5 * du * expansion.d2[i]);
            d1[i] = expansion.d1[i] + du * expansion.d2[i];
        }
        c.Q = FromArray(q);
        c.Qu = FromArray(d1);
        return;
    }
    switch (g.kind) {
    case kCurve:
        if (!reuse) g.curve->EvaluateFormsRaw(gu, true, kept.q, kept.d1);
        std::copy(kept.q, kept.q + 3, q);
        std::copy(kept.d1, kept.d1 + 3, d1);
        c.Q = FromArray(q);
        c.Qu = FromArray(d1);
        break;
    case kPCurve:
        if (!reuse) g.pcurve->EvaluateWithSurfaceFrame(gu, true, kept.q, kept.n, kept.d1, kept.dn);
        c.Q = FromArray(kept.q);
        c.Qu = FromArray(kept.d1);
        c.N = FromArray(kept.n);
        c.Nu = FromArray(kept.dn);
        break;
    case kSurface: {
        const double uv[2] = {gu, gv};
        if (g.tangency) {
            double suu[3], suv[3], svv[3], nuu[3], nuv[3], nvv[3];
            if (!reuse) {
                g.surface->EvaluateNormalDerivativesSided(uv, true, true, kept.q, kept.n, kept.su, kept.sv, kept.nu,
                                                          kept.nv, suu, suv, svv, nuu, nuv, nvv);
            }
            c.N = FromArray(kept.n);
            c.Qu = FromArray(kept.su);
            c.Qv = FromArray(kept.sv);
            c.Nu = FromArray(kept.nu);
            c.Nv = FromArray(kept.nv);
        } else {
            if (!reuse) g.surface->EvaluateRaw(uv, true, true, kept.q, kept.su, kept.sv);
            c.Qu = FromArray(kept.su);
            c.Qv = FromArray(kept.sv);
        }
        c.Q = FromArray(kept.q);
        break;
    }
    case kNone:
        // Without a guide the position residual becomes zero by construction.
        c.Q = P;
        break;
    }
    // Outside Solve nothing is kept: the next call evaluates again.
    kept.valid = m_keepValues && g.kind != kNone;
    kept.u = gu;
    kept.v = gv;
}

// Evaluates each curve guide with two derivatives at the solution x, so that the difference steps
// on both sides of it share one quadratic, even where a knot lies between them. Other guide kinds
// are left invalid and are evaluated in full.
void KrxSnapProfile::ExpandGuides(const double* x) const {
    for (int k = 0; k < 2; ++k) {
        const Guide& g = m_guide[k];
        GuideExpansion& e = m_expansion[k];
        e.valid = false;
        if (g.kind != kCurve || g.curve == nullptr || (k == 1 && !HasGuideH())) continue;
        e.u = x[g.first + (g.variable ? 1 : 0)];
        g.curve->EvaluateFormsRaw(e.u, true, e.q, e.d1, e.d2);
        e.valid = true;
    }
}

// The stored values are keyed by parameter only, not by station, profile or guide, so they must be
// dropped before any of these can change.
void KrxSnapProfile::ForgetValues() const {
    for (auto& contact : m_profileValues) {
        for (ProfileValues& v : contact) v.valid = false;
    }
    for (GuideValues& v : m_guideValues) v.valid = false;
}

// The guides stand still while sigma moves the profile, so at fixed x the residuals change with
// sigma through the profile alone. Tangency asks that the profile's derivative be perpendicular to
// the surface normal.
void KrxSnapProfile::ResidualsAt(const double* x, double sigma, double* f) const {
    int row = 0;
    for (int k = 0; k < (HasGuideH() ? 2 : 1); ++k) {
        Contact c;
        EvaluateContact(k, x, sigma, c);
        if (m_guide[k].tangency) {
            f[row++] = c.Pt.Dot(c.N);
        }
        const V d = c.P - c.Q;
        f[row++] = d.GetX();
        f[row++] = d.GetY();
        f[row++] = d.GetZ();
    }
}

void KrxSnapProfile::Residuals(const double* x, double* f) {
    ResidualsAt(x, 0.0, f);
}

// Only the columns of curve and surface parameters get a bound; all other places, up to the full
// array size, stay 0.
void KrxSnapProfile::ColumnRoundings(double* out) const {
    for (int i = 0; i < kMaxEquations; ++i) {
        out[i] = 0.0;
    }
    for (int k = 0; k < (HasGuideH() ? 2 : 1); ++k) {
        const Guide& g = m_guide[k];
        const int uCol = g.first + (g.variable ? 1 : 0);
        if (g.kind == kCurve && g.curve != nullptr && uCol >= 0 && uCol < m_n) {
            out[uCol] = g.rounding[0];
        } else if (g.kind == kSurface && g.surface != nullptr && uCol >= 0 && uCol + 1 < m_n) {
            out[uCol] = g.rounding[0];
            out[uCol + 1] = g.rounding[1];
        }
    }
}

void KrxSnapProfile::Jacobian(const double* x, double* j) {
    double f[kMaxEquations];
    ResidualsAndJacobian(x, f, j);
}

void KrxSnapProfile::ResidualsAndJacobian(const double* x, double* f, double* j) const {
    const int n = m_n;
    for (int i = 0; i < n * n; ++i) {
        j[i] = 0.0;
    }
    int row = 0;
    // Columns of absent unknowns arrive as -1 and are dropped here, which lets the rows below be
    // written without a test in each case.
    auto set = [&](int r, int col, double v) {
        if (col >= 0 && col < n && r < n) {
            j[r * n + col] = v;
        }
    };
    for (int k = 0; k < (HasGuideH() ? 2 : 1); ++k) {
        const Guide& g = m_guide[k];
        Contact c;
        EvaluateContact(k, x, 0.0, c);
        const int tCol = g.variable ? g.first : -1;
        const int uCol = g.first + (g.variable ? 1 : 0);
        const int vCol = g.kind == kSurface ? uCol + 1 : -1;
        // The derivative of a turn about a unit axis is the axis crossed with the arm. P and Pt
        // are already turned, so this holds at the current angle and not just at zero.
        const V turnP = m_axis.Cross(c.P - c.centre);
        const V turnPt = m_axis.Cross(c.Pt);
        if (g.tangency) {
            f[row] = c.Pt.Dot(c.N);
            set(row, tCol, c.Ptt.Dot(c.N));
            set(row, uCol, c.Pt.Dot(c.Nu));
            if (vCol >= 0) {
                set(row, vCol, c.Pt.Dot(c.Nv));
            }
            if (m_indexTheta >= 0) {
                set(row, m_indexTheta, turnPt.Dot(c.N));
            }
            if (m_indexLambda >= 0) {
                set(row, m_indexLambda, c.dPt.Dot(c.N));
            }
            ++row;
        }
        // The guide point enters with a minus sign, hence the negated guide derivatives in the
        // parameter columns.
        const V d = c.P - c.Q;
        for (int i = 0; i < 3; ++i, ++row) {
            f[row] = d.GetData()[i];
            set(row, tCol, c.Pt.GetData()[i]);
            set(row, uCol, -c.Qu.GetData()[i]);
            if (vCol >= 0) {
                set(row, vCol, -c.Qv.GetData()[i]);
            }
            if (m_indexT1 >= 0) {
                set(row, m_indexT1, m_t1.GetData()[i]);
            }
            if (m_indexT2 >= 0) {
                set(row, m_indexT2, m_t2.GetData()[i]);
            }
            if (m_indexTheta >= 0) {
                set(row, m_indexTheta, turnP.GetData()[i]);
            }
            if (m_indexLambda >= 0) {
                set(row, m_indexLambda, c.dP.GetData()[i]);
            }
        }
    }
}

// Improves x in place and leaves f, j and norm2 matching the x it ends with. False means no
// convergence; x may have moved by then, so the caller keeps its own copy of the start.
bool KrxSnapProfile::SolveByNewton(double* x, double* f, double* j, double& norm2) const {
    const int n = m_n;
    ResidualsAndJacobian(x, f, j);
    norm2 = SnapSquaredNorm(f, n);
    double trial[kMaxEquations], fTrial[kMaxEquations], jTrial[kMaxEquations * kMaxEquations];
    double rounding[kMaxEquations];
    ColumnRoundings(rounding);
    for (int iteration = 0; iteration < kNewtonIterations; ++iteration) {
        if (norm2 <= kNewtonConverged) return true;
        SnapLU lu;
        if (!lu.Factor(j, n, rounding)) return false;
        double step[kMaxEquations];
        for (int i = 0; i < n; ++i) step[i] = -f[i];
        lu.Solve(step);
        // Halved until the residual falls: a prediction far from the
        // solution must not be thrown further off.
        double lambda = 1.0, trialNorm = 0.0;
        bool fell = false;
        // Tries the full step and then 1/2, 1/4 down to 1/32 of it. A residual that is NaN
        // compares as not fallen and so leads to a shorter step.
        for (int h = 0; h < kNewtonHalvings && !fell; ++h, lambda *= 0.5) {
            for (int i = 0; i < n; ++i) trial[i] = x[i] + lambda * step[i];
            ResidualsAndJacobian(trial, fTrial, jTrial);
            trialNorm = SnapSquaredNorm(fTrial, n);
            fell = trialNorm < norm2;
        }
        // No fraction of the step helped; x still holds the last accepted point, which passes if
        // its residual is already within the looser bound.
        if (!fell) return norm2 <= kNewtonStalled;
        double largestStep = 0.0, largestX = 0.0;
        for (int i = 0; i < n; ++i) {
            largestStep = std::max(largestStep, std::fabs(trial[i] - x[i]));
            largestX = std::max(largestX, std::fabs(trial[i]));
            x[i] = trial[i];
            f[i] = fTrial[i];
        }
        // The Jacobian was computed along with the accepted trial, so the next iteration needs no
        // new evaluation.
        std::copy(jTrial, jTrial + n * n, j);
        norm2 = trialNorm;
        // A step at the rounding of the unknowns: nothing more to gain.
        if (largestStep <= 1e-13 * (1.0 + largestX)) return norm2 <= kNewtonStalled;
    }
    return norm2 <= kNewtonConverged;
}

// Takes the prediction in x and returns the squared residual norm there after solving. The
// derivatives xd and xdd may be null; they are also left unwritten when the snap is off or the
// Jacobian at the solution is singular, so callers must not count on them being set.
double KrxSnapProfile::Solve(double* x, double* xd, double* xdd) {
    if (!m_snap || m_n == 0) {
        return 0.0;
    }
    const int n = m_n;
    // What one station evaluates is kept until this solve returns.
    ForgetValues();
    m_keepValues = true;
    // A guard object ends the storing on every return path, so later calls of Residuals or
    // Jacobian evaluate afresh.
    struct StopKeeping {
        const KrxSnapProfile* snap;
        ~StopKeeping() {
            snap->m_keepValues = false;
            snap->ForgetValues();
        }
    } stopKeeping{this};
    // Newton's method from the station's prediction (the previous station's
    // solution moved along its derivatives) converges in a step or two; the
    // Levenberg-Marquardt minimiser takes over from the same start where it
    // does not.
    double start[kMaxEquations];
    // Newton changes x even when it fails, and the minimiser has to begin from the untouched
    // prediction.
    std::copy(x, x + n, start);
    double r[kMaxEquations], J[kMaxEquations * kMaxEquations];
    double result = 0.0;
    if (!SolveByNewton(x, r, J, result)) {
        SnapFunc f(this, n);
        KrxLMMinimize lm(&f);
        KrxNDVector v(n);
        for (int i = 0; i < n; ++i) {
            v[i] = start[i];
        }
        const int code = lm.Minimize(v);
        for (int i = 0; i < n; ++i) {
            x[i] = v[i];
        }
        // r and J still belong to Newton's last point, and the derivative steps below need them at
        // the minimiser's x.
        ResidualsAndJacobian(x, r, J);
        // A zero return code is reported as 1e10, a value that no converged solve comes near.
        result = code != 0 ? SnapSquaredNorm(r, n) : 1e10;
    }

    // Derivatives along the spine: one factorisation of the Jacobian at the
    // solution serves both.
    SnapLU lu;
    double rounding[kMaxEquations];
    ColumnRoundings(rounding);
    if (!lu.Factor(J, n, rounding)) {
        return result;
    }
    // The expansions must be filled before the flag is raised, since EvaluateContact uses them as
    // soon as it is set.
    ExpandGuides(x);
    m_expand = true;
    struct StopExpanding {
        const KrxSnapProfile* snap;
        ~StopExpanding() { snap->m_expand = false; }
    } stopExpanding{this};
    const double h = 1e-3;
    double fp[kMaxEquations], fm[kMaxEquations], rhs[kMaxEquations];
    // At fixed x this gives the change of the residuals along the spine. As they must stay zero, J
    // * xd = -dF/ds yields the first derivative of the unknowns.
    ResidualsAt(x, h, fp);
    ResidualsAt(x, -h, fm);
    for (int i = 0; i < n; ++i) {
        rhs[i] = -(fp[i] - fm[i]) / (2 * h);
    }
    lu.Solve(rhs);
    if (xd != nullptr) {
        std::copy(rhs, rhs + n, xd);
    }
    double xp[kMaxEquations], xm[kMaxEquations];
    for (int i = 0; i < n; ++i) {
        // The second difference follows the solution's own first-order path, so the mixed terms
        // and the curvature in x are included and only J * xdd remains to be solved for.
        xp[i] = x[i] + h * rhs[i];
        xm[i] = x[i] - h * rhs[i];
    }
    ResidualsAt(xp, h, fp);
    ResidualsAt(xm, -h, fm);
    double rhs2[kMaxEquations];
    for (int i = 0; i < n; ++i) {
        // r is kept in the formula because the solved residual is small but not exactly zero, and
        // dividing by h * h = 1e-6 would magnify it.
        rhs2[i] = -(fp[i] - 2.0 * r[i] + fm[i]) / (h * h);
    }
    lu.Solve(rhs2);
    if (xdd != nullptr) {
        std::copy(rhs2, rhs2 + n, xdd);
    }
    return result;
}

// Fills three entries each of r, rd and rdd: the profile's reference points after shift and turn,
// with their first and second derivatives along the spine. Without a profile nothing is written.
void KrxSnapProfile::GetResult(const double* x, const double* xd, const double* xdd, Krx3DPoint* r, Krx3DVector* rd,
                               Krx3DVector* rdd) {
    if (m_profile == nullptr) {
        return;
    }
    Krx3DPoint ref[3];
    m_profile->GetReferencePoints(ref[0], ref[1], ref[2]);
    const bool active = m_snap && m_n > 0;
    // An inactive snap, a null array or an absent unknown counts as zero, so the points then
    // follow the station's motion alone.
    auto val = [&](const double* a, int i) { return active && a != nullptr && i >= 0 ? a[i] : 0.0; };
    V centre = m_centre0;
    const V shift = m_t1 * val(x, m_indexT1) + m_t2 * val(x, m_indexT2);
    centre = centre + shift;
    for (int k = 0; k < 3; ++k) {
        V R = V(ref[k].GetX(), ref[k].GetY(), ref[k].GetZ()) + shift;
        if (m_indexTheta >= 0 && active) {
            // The same order as in EvaluateContact, shift first and then turn about the shifted
            // centre, so the points agree with the solved contacts.
            R = centre + Rotate(R - centre, m_axis, x[m_indexTheta]);
        }
        const V rk = R - m_origin;
        const V arm = m_axis.Cross(R - centre);
        // The velocity relative to the frame, from the changing shifts and angle; it enters the
        // second derivative again through the Coriolis term 2 * omega x u.
        const V u = m_t1 * val(xd, m_indexT1) + m_t2 * val(xd, m_indexT2) + arm * val(xd, m_indexTheta);
        r[k] = Krx3DPoint(R.GetX(), R.GetY(), R.GetZ());
        rd[k] = m_d1 + m_omega.Cross(rk) + u;
        const double thd = val(xd, m_indexTheta);
        // Sums the origin's acceleration, the frame's angular acceleration and centripetal terms,
        // the second derivatives of shifts and angle, the centripetal term of the turn itself,
        // which grows with thd squared, and the Coriolis term.
        rdd[k] = m_d2 + m_omegaD.Cross(rk) + m_omega.Cross(m_omega.Cross(rk)) + m_t1 * val(xdd, m_indexT1) +
                 m_t2 * val(xdd, m_indexT2) + arm * val(xdd, m_indexTheta) +
                 m_axis.Cross(m_axis.Cross(R - centre)) * (thd * thd) + m_omega.Cross(u) * 2.0;
    }
}
