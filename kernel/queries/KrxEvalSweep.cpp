// Sweep evaluation: the moving frame from the frame table, its angular
// velocity and acceleration, and the swept profile points.
#include "kernel/queries/KrxEvalSweep.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxNurbsProfile.h"

#include <cmath>
#include <vector>

namespace {

// Places the points of a profile, or of a weighted mix of two, at a spine parameter x, with
// optional first and second derivatives. An evaluation first calls Refresh, which rebuilds the
// cached frame through UpdateFrame when needed and fetches the profile curves for x. The points
// are then mixed in profile coordinates and finally moved by frame matrix and origin, with the
// angular velocity and acceleration supplying the terms for the turning frame. The mixing methods
// are const and read the curves and weights Refresh left in the members, so they must run after it
// with the same x and order.
constexpr double kNoParameter = -7.7e77;

Krx3DVector Unit(const Krx3DVector& v) { return Krx3DVector(Krx3DDirection(v)); }

// Skipping null here lets EvaluateSurface pass its optional outputs on without testing each one.
void Store(const Krx3DVector& v, double* out) {
    if (out != nullptr) {
        v.GetCoordinates(out);
    }
}

// Control point `index` of form 0, or zero for a missing curve; false when
// the index lies outside an existing curve.
bool ControlPoint(const KrxNurbsMonoForm* curve, int index, Krx3DVector& out) {
    out.SetZero();
    if (curve == nullptr) {
        return true;
    }
    if (index < 0 || index >= curve->GetNumberOfControlPoints() || curve->GetStorageDimension() < 3) {
        return false;
    }
    double raw[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // This test keeps the raw read within the eight-double buffer. Numbers after the third are
    // dropped.
    if (curve->GetStorageDimension() <= 8) {
        curve->GetControlPointRaw(0, index, raw);
    }
    out.Set(raw[0], raw[1], raw[2]);
    return true;
}

// Form 0 of a curve at s with its first and (wantD2) second derivative;
// zero for a missing curve.
void CurvePoint(const KrxNurbsMonoForm* curve, double s, bool wantD2, Krx3DVector& p, Krx3DVector& ds,
                Krx3DVector& dss) {
    p.SetZero();
    ds.SetZero();
    dss.SetZero();
    if (curve == nullptr || curve->GetDimension() != 3) {
        return;
    }
    // A null second-derivative output leaves dss at the zero set above, so callers may mix it
    // without a test.
    curve->EvaluateFormRaw(s, true, 0, p.GetData(), ds.GetData(), wantD2 ? dss.GetData() : nullptr);
}

}  // namespace

// ------------------------------------------------------------ construction

KrxEvalSweep::KrxEvalSweep() = default;

KrxEvalSweep::KrxEvalSweep(KrxNurbsProfile* profile, KrxInterpol* frameData)
    : m_profile(profile), m_frameData(frameData) {
    if (profile == nullptr) {
        return;
    }
    if (profile->GetLevel() == 1) {
        m_firstProfile = profile->GetFirstChild();
        m_secondProfile = profile->GetSecondChild();
    } else {
        m_firstProfile = profile;
    }
    // A level 1 node without a first child stands in as its own first profile, so the calls below
    // have an object to work on.
    if (m_firstProfile == nullptr) {
        m_firstProfile = profile;
    }
    Krx3DPoint r0, r1, r2;
    // Only the first profile supplies reference points. A mixed point is moved by this one frame,
    // so both families count as given in the same coordinates.
    m_firstProfile->GetLocalReferencePoints(r0, r1, r2);
    m_referencePoint = r0;
    const Krx3DVector e1 = r1 - r0;
    const Krx3DVector e2 = r2 - r0;
    const Krx3DVector n = Unit(e1.Cross(e2));
    m_frameNormal = Krx3DDirection(n);
    const Krx3DVector e1Unit = Unit(e1);
    Krx3x3Matrix p;
    // The columns are orthonormal, so the transpose is the inverse. UpdateFrame builds its spine
    // basis in the same column order (normal, first direction, first direction x normal); the
    // product then takes n to W and e1 to A. Both bases are left-handed, and their product is a
    // proper rotation. Changing the order or a sign in one place only would turn or mirror the
    // profile.
    p.SetColumns(n, e1Unit, Unit(e1Unit.Cross(n)));
    p.GetTransposed(m_profileFrameT);
    m_cachedParameter = kNoParameter;
    m_secondOrderMissing = 1;
    m_invalid = 1;
    // A family with a single section does not vary with x, so Refresh can take its curve directly
    // and leave the derivative curves null, which the helpers read as zero.
    m_firstProfileConstant = m_firstProfile->GetNbProfiles() == 1 ? 1 : 0;
    m_secondProfileConstant = (m_secondProfile == nullptr || m_secondProfile->GetNbProfiles() == 1) ? 1 : 0;
}

KrxEvalSweep::~KrxEvalSweep() = default;

// -------------------------------------------------------------------- frame

void KrxEvalSweep::UpdateFrame(double x, int order) {
    if (m_frameData == nullptr) {
        throw HevKrException();
    }
    ++m_frameUpdates;
    // Until the caller has recorded x as the cached parameter (or when this
    // update fails half-way), the next evaluation must update again.
    m_invalid = 1;
    const int dimension = m_frameData->GetDimension();
    // Nine frame components, and the weight of a second profile after them.
    if (dimension < 9 || (m_secondProfile != nullptr && dimension < 10)) {
        throw HevKrException();
    }
    // Orders outside 0 to 2 are clamped, which also bounds the rows written below to the three the
    // buffer holds.
    order = order < 0 ? 0 : (order > 2 ? 2 : order);
    // Values and derivatives of every component (on the stack for the usual
    // frame tables: this runs at every station of a fit).
    constexpr int kStackComponents = 16;
    double stack[3 * kStackComponents];
    std::vector<double> heap;
    double* values = stack;
    if (dimension > kStackComponents) {
        heap.assign(static_cast<std::size_t>(3 * dimension), 0.0);
        values = heap.data();
    }
    // Row r holds the r-th derivative of all components. With dimension 10, the weight is
    // values[9], its first derivative values[19] and its second values[29].
    for (int r = 0; r <= order; ++r) {
        if (!m_frameData->Evaluate(x, 0, dimension, r, values + r * dimension)) {
            throw HevKrException();
        }
    }
    const double* f = values;
    if (m_secondProfile != nullptr) {
        // The weight is the last component, not a fixed index 9: a table of 12 components keeps it
        // in f[11].
        m_weight2 = f[dimension - 1];
        m_weight1 = 1.0 - m_weight2;
    }
    m_origin.Set(f[0], f[1], f[2]);
    const Krx3DVector A(f[3] - f[0], f[4] - f[1], f[5] - f[2]);
    const Krx3DVector B(f[6] - f[0], f[7] - f[1], f[8] - f[2]);
    const Krx3DVector N = A.Cross(B);
    const Krx3DVector W = Unit(N);
    m_frameNormal = Krx3DDirection(W);
    Krx3x3Matrix frame;
    frame.SetColumns(W, Unit(A), Unit(A.Cross(W)));
    m_frameMatrix = frame * m_profileFrameT;
    // The derivative members keep what an earlier update gave them. Refresh records the order
    // reached, so a later request for derivatives at this x runs the update again.
    if (order == 0) {
        m_secondOrderMissing = 1;
        return;
    }

    const double* g = values + dimension;
    if (m_secondProfile != nullptr) {
        m_weightD1 = g[dimension - 1];
    }
    m_originD1.Set(g[0], g[1], g[2]);
    const Krx3DVector A1(g[3] - g[0], g[4] - g[1], g[5] - g[2]);
    const Krx3DVector B1(g[6] - g[0], g[7] - g[1], g[8] - g[2]);

    // Angular velocity: the in-plane part alpha (W x A) + beta (W x B) turns
    // W as the plane tilts (W' = alpha A + beta B, W' . A = -u, W' . B = -v);
    // the part gamma W turns A within the plane.
    const double h = A.Dot(A);
    const double o = A.Dot(B);
    const double m = B.Dot(B);
    // By Lagrange's identity t is the squared length of A x B, and so zero when A and B are
    // parallel or one of them vanishes. It is the determinant of the two equations for alpha and
    // beta.
    const double t = m * h - o * o;
    if (t == 0.0) {
        throw HevKrException();
    }
    const double u = W.Dot(A1);
    const double v = W.Dot(B1);
    const Krx3DVector WA = W.Cross(A);
    const Krx3DVector WB = W.Cross(B);
    const double w = WA.Dot(A1);
    // Solves alpha h + beta o = -u and alpha o + beta m = -v. With A = (1,0,0), B = (0,1,0), A1 =
    // (0,0,1) and B1 = 0, u is 1 and v is 0, so alpha = -1 and beta = 0. The angular velocity is
    // then (0,-1,0), and its cross product with A gives back A1.
    const double alpha = (v * o - u * m) / t;
    const double beta = (u * o - v * h) / t;
    // Dividing by the squared length of A leaves a pure turning rate; a change of A's length along
    // itself adds nothing to w.
    const double gamma = w / h;
    m_angularVelocity = WA * alpha + WB * beta + W * gamma;
    if (order == 1) {
        m_secondOrderMissing = 1;
        return;
    }

    const double* k = values + 2 * dimension;
    if (m_secondProfile != nullptr) {
        m_weightD2 = k[dimension - 1];
    }
    m_originD2.Set(k[0], k[1], k[2]);
    const Krx3DVector A2(k[3] - k[0], k[4] - k[1], k[5] - k[2]);
    const Krx3DVector B2(k[6] - k[0], k[7] - k[1], k[8] - k[2]);
    const double nLength = N.Length();
    if (nLength < 1e-15) {
        throw HevKrException();
    }
    const Krx3DVector N1 = A1.Cross(B) + A.Cross(B1);
    // Derivative of a unit vector: the part of N' along W only changes the length of N and is
    // removed before dividing by that length.
    const Krx3DVector W1 = (N1 - W * N1.Dot(W)) * (1.0 / nLength);
    const double h1 = 2.0 * A.Dot(A1);
    const double o1 = A1.Dot(B) + A.Dot(B1);
    const double m1 = 2.0 * B.Dot(B1);
    const double t1 = m1 * h + m * h1 - 2.0 * o * o1;
    const double u1 = W1.Dot(A1) + W.Dot(A2);
    const double v1 = W1.Dot(B1) + W.Dot(B2);
    const Krx3DVector WA1 = W1.Cross(A) + W.Cross(A1);
    const Krx3DVector WB1 = W1.Cross(B) + W.Cross(B1);
    const double w1 = WA1.Dot(A1) + WA.Dot(A2);
    // Quotient rule with alpha already known: since alpha t = v o - u m, alpha' = ((v o - u m)' -
    // alpha t') / t. The lines for beta1 and gamma1 follow the same pattern.
    const double alpha1 = ((v1 * o + v * o1 - u1 * m - u * m1) - alpha * t1) / t;
    const double beta1 = ((u1 * o + u * o1 - v1 * h - v * h1) - beta * t1) / t;
    const double gamma1 = (w1 - gamma * h1) / h;
    m_angularAcceleration =
        WA1 * alpha + WA * alpha1 + WB1 * beta + WB * beta1 + W1 * gamma + W * gamma1;
    m_secondOrderMissing = 0;
}

// A bool argument selects this overload and the literal 0 the int one. The lowest order asked for
// here is 1, so even a position-only EvaluateControlPoint needs A and B not to be parallel.
void KrxEvalSweep::Refresh(double x, bool secondOrder) { Refresh(x, secondOrder ? 2 : 1); }

void KrxEvalSweep::Refresh(double x, int order) {
    // A frame of higher order serves lower requests at the same x, but not the reverse: after
    // order 0, a request for order 1 at that x updates again.
    if (m_invalid != 0 || x != m_cachedParameter || order > m_frameOrder) {
        // Storing x before the update is harmless if the update throws, because m_invalid stays 1
        // until UpdateFrame has returned.
        m_cachedParameter = x;
        UpdateFrame(x, order);
        m_frameOrder = static_cast<unsigned char>(order);
        m_invalid = 0;
    }
    const bool secondOrder = order >= 2;
    // The blended curves are the profiles' own caches, which another
    // evaluator of the same profile may have moved to another x: they are
    // asked again on every call (a comparison when nothing changed).
    KrxNurbsProfile* profiles[2] = {m_firstProfile, m_secondProfile};
    const unsigned char constant[2] = {m_firstProfileConstant, m_secondProfileConstant};
    KrxNurbsMonoForm** curves[2][3] = {{&m_curve1, &m_curve1D1, &m_curve1D2}, {&m_curve2, &m_curve2D1, &m_curve2D2}};
    for (int i = 0; i < 2; ++i) {
        KrxNurbsProfile* p = profiles[i];
        *curves[i][0] = nullptr;
        *curves[i][1] = nullptr;
        *curves[i][2] = nullptr;
        if (p == nullptr) {
            continue;
        }
        if (constant[i] != 0) {
            *curves[i][0] = p->GetProfileCurves();
        } else if (secondOrder) {
            p->ComputeBlendedCurvesD2(x, true, *curves[i][0], *curves[i][1], *curves[i][2]);
        } else {
            // Order 0 also comes through here, so a varying profile has its first-derivative
            // curves blended even when just points are wanted.
            p->ComputeBlendedCurvesD1(x, true, *curves[i][0], *curves[i][1]);
        }
    }
}

// --------------------------------------------------------------- mixing

bool KrxEvalSweep::MixedControlPoint(int index, bool secondOrder, Krx3DVector q[3]) const {
    // Without secondOrder the third entries are not filled, so q[2] has no meaning then and
    // callers must not read it.
    Krx3DVector p1[3], p2[3];
    if (!ControlPoint(m_curve1, index, p1[0]) || !ControlPoint(m_curve1D1, index, p1[1]) ||
        (secondOrder && !ControlPoint(m_curve1D2, index, p1[2]))) {
        return false;
    }
    if (m_secondProfile == nullptr) {
        q[0] = p1[0];
        q[1] = p1[1];
        q[2] = p1[2];
        return true;
    }
    if (!ControlPoint(m_curve2, index, p2[0]) || !ControlPoint(m_curve2D1, index, p2[1]) ||
        (secondOrder && !ControlPoint(m_curve2D2, index, p2[2]))) {
        return false;
    }
    const double l = m_weight2;
    q[0] = p1[0] * (1.0 - l) + p2[0] * l;
    // Product rule on (1 - l) P1 + l P2. With l = 0.25, l' = 0.5 and constant coordinates 2 and 6,
    // the value is 3 and the derivative (6 - 2) * 0.5 = 2, although neither profile changes.
    q[1] = p1[1] * (1.0 - l) + p2[1] * l + (p2[0] - p1[0]) * m_weightD1;
    q[2] = p1[2] * (1.0 - l) + p2[2] * l + (p2[1] - p1[1]) * (2.0 * m_weightD1) + (p2[0] - p1[0]) * m_weightD2;
    return true;
}

void KrxEvalSweep::MixedCurvePoint(double s, bool secondOrder, bool wantSS, Krx3DVector q[6]) const {
    // q: P, P_x, P_xx, P_s, P_ss, P_xs.
    Krx3DVector c[2][6];
    const KrxNurbsMonoForm* curves[2][3] = {{m_curve1, m_curve1D1, m_curve1D2}, {m_curve2, m_curve2D1, m_curve2D2}};
    const int count = m_secondProfile != nullptr ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        Krx3DVector unused1, unused2;
        CurvePoint(curves[i][0], s, wantSS, c[i][0], c[i][3], c[i][4]);
        // Evaluating the x-derivative curve at s gives P_x as its value and P_xs as its
        // s-derivative, which is why the results go to slots 1 and 5.
        CurvePoint(curves[i][1], s, false, c[i][1], c[i][5], unused1);
        if (secondOrder) {
            CurvePoint(curves[i][2], s, false, c[i][2], unused1, unused2);
        }
    }
    if (count == 1) {
        for (int j = 0; j < 6; ++j) {
            q[j] = c[0][j];
        }
        return;
    }
    const double l = m_weight2;
    for (int j = 0; j < 6; ++j) {
        q[j] = c[0][j] * (1.0 - l) + c[1][j] * l;
    }
    // Derivatives in x pick up the weight's derivatives.
    q[1] += (c[1][0] - c[0][0]) * m_weightD1;
    // The corrections read the unmixed c, not q, so their order does not matter. Slots 0, 3 and 4
    // hold no x-derivative and need none.
    q[2] += (c[1][1] - c[0][1]) * (2.0 * m_weightD1) + (c[1][0] - c[0][0]) * m_weightD2;
    q[5] += (c[1][3] - c[0][3]) * m_weightD1;
}

// -------------------------------------------------------------- evaluation

void KrxEvalSweep::EvaluateControlPoint(double x, int index, double* point, double* d1, double* d2) {
    if (m_firstProfile == nullptr || point == nullptr) {
        return;
    }
    // The second derivative needs both outputs; d2 passed without d1 is left unwritten.
    const bool secondOrder = d1 != nullptr && d2 != nullptr;
    Refresh(x, secondOrder);
    Krx3DVector q[3];
    if (!MixedControlPoint(index, secondOrder, q)) {
        return;
    }
    const Krx3DVector r = m_frameMatrix * (q[0] - Krx3DVector(m_referencePoint.GetData()));
    Store(Krx3DVector(m_origin.GetData()) + r, point);
    if (d1 == nullptr) {
        return;
    }
    const Krx3DVector mp1 = m_frameMatrix * q[1];
    // The frame matrix M changes as M' v = omega x (M v), and the reference point is constant, so
    // differentiating O + M (q - R0) gives these three terms.
    Store(m_originD1 + m_angularVelocity.Cross(r) + mp1, d1);
    if (secondOrder) {
        // Groups omega x (omega x r) and 2 omega x (M q') into one cross product. With omega =
        // (0,0,1), r = (1,0,0) and M q' = (0,1,0), inner is (0,3,0) and its contribution (-3,0,0).
        const Krx3DVector inner = m_angularVelocity.Cross(r) + mp1 * 2.0;
        Store(m_originD2 + m_angularAcceleration.Cross(r) + m_angularVelocity.Cross(inner) + m_frameMatrix * q[2],
              d2);
    }
}

bool KrxEvalSweep::EvaluateControlPoints(double x, int count, double* points) {
    if (m_firstProfile == nullptr || points == nullptr) {
        return false;
    }
    // Points only: the frame without its derivatives (the section sampling
    // and the fit's measurement ask this at every station).
    Refresh(x, 0);
    const Krx3DVector reference(m_referencePoint.GetData());
    const Krx3DVector origin(m_origin.GetData());
    // A count beyond the curve's control points goes to the general loop instead, which writes the
    // existing points and then returns false.
    if (m_secondProfile == nullptr && m_curve1 != nullptr && m_curve1->GetStorageDimension() >= 3 &&
        m_curve1->GetStorageDimension() <= 8 && count <= m_curve1->GetNumberOfControlPoints()) {
        // One profile: its control points moved by the frame, the same
        // arithmetic as below without the mixing of absent derivatives.
        const double* ref = reference.GetData();
        const double* o = origin.GetData();
        for (int j = 0; j < count; ++j) {
            double raw[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            m_curve1->GetControlPointRaw(0, j, raw);
            const double d[3] = {raw[0] - ref[0], raw[1] - ref[1], raw[2] - ref[2]};
            double r[3];
            m_frameMatrix.Multiply(d, r);
            double* out = points + 3 * j;
            out[0] = o[0] + r[0];
            out[1] = o[1] + r[1];
            out[2] = o[2] + r[2];
        }
        return true;
    }
    for (int j = 0; j < count; ++j) {
        Krx3DVector q[3];
        if (!MixedControlPoint(j, false, q)) {
            return false;
        }
        Store(origin + m_frameMatrix * (q[0] - reference), points + 3 * j);
    }
    return true;
}

void KrxEvalSweep::EvaluateSurface(const double xs[2], double* point, double* dX, double* dS, double* dXX,
                                   double* dXS, double* dSS) {
    if (m_firstProfile == nullptr || xs == nullptr) {
        return;
    }
    // Any one second-order output raises the whole frame update to order 2.
    const bool secondOrder = dXX != nullptr || dXS != nullptr || dSS != nullptr;
    Refresh(xs[0], secondOrder);
    Krx3DVector q[6];
    MixedCurvePoint(xs[1], secondOrder, dSS != nullptr, q);
    const Krx3DVector r = m_frameMatrix * (q[0] - Krx3DVector(m_referencePoint.GetData()));
    const Krx3DVector mpx = m_frameMatrix * q[1];
    const Krx3DVector mps = m_frameMatrix * q[3];
    const Krx3DVector& w = m_angularVelocity;
    Store(Krx3DVector(m_origin.GetData()) + r, point);
    Store(m_originD1 + w.Cross(r) + mpx, dX);
    // The frame does not depend on s, so the s-derivatives are just rotated, with no angular term.
    Store(mps, dS);
    // Tested here rather than left to Store, because q[2] and the angular acceleration belong to
    // this x only after a second-order refresh.
    if (dXX != nullptr) {
        Store(m_originD2 + m_angularAcceleration.Cross(r) + w.Cross(w.Cross(r)) + w.Cross(mpx) * 2.0 +
                  m_frameMatrix * q[2],
              dXX);
    }
    // The x-derivative of M P_s: the turning frame carries P_s along, and P_xs adds the profile's
    // own change.
    Store(w.Cross(mps) + m_frameMatrix * q[5], dXS);
    Store(m_frameMatrix * q[4], dSS);
}
