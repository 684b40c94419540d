/*
 * Expresses the points next to a curve end or around a joint through a few parameters tied to a
 * tangent, curvature or third-order condition, and fits those parameters to target points by least
 * squares. A setter picks the form, SetPoints stores targets and starting parameters,
 * FitParameters minimises, and ParametersToPoints gives the result. ComputeCoefficients supplies
 * both the points and, through Dual, their derivatives. For a joint the frame and m_endPoint move
 * during a solve, so parameters have meaning only with the current frame. SolveCurveEnd treats a
 * scalar form without points; SolveCoupled solves two joints that share two points.
 */
#include "kernel/continuity/KrxUpdateToGnConstraint.h"

#include "kernel/fitting/KrxSolveNLCst.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/primitives/KrxVec3.h"

#include <cmath>
#include <cstring>
#include <vector>
#include <algorithm>

namespace {

// A gradient has one slot per parameter of a single form. The 28 unknowns of a coupled pair need
// no more, because its two joints are differentiated separately with 14 parameters each.
constexpr int kN = KrxUpdateToGnConstraint::kMaxParameters;

// A scalar with its gradient by the parameters of one form.
struct Dual {
    double v = 0.0;
    double g[kN] = {};

    Dual() = default;
    // Gives a constant with zero gradient. Being explicit, it keeps a plain double from turning
    // into a Dual unnoticed.
    explicit Dual(double value) : v(value) {}
    // Parameter i as an independent variable: derivative 1 by itself, 0 by the others. i must lie
    // below kN.
    static Dual Variable(const double* x, int i) {
        Dual d(x[i]);
        d.g[i] = 1.0;
        return d;
    }
};

Dual operator+(const Dual& a, const Dual& b) {
    Dual r(a.v + b.v);
    for (int i = 0; i < kN; ++i) r.g[i] = a.g[i] + b.g[i];
    return r;
}
Dual operator-(const Dual& a, const Dual& b) {
    Dual r(a.v - b.v);
    for (int i = 0; i < kN; ++i) r.g[i] = a.g[i] - b.g[i];
    return r;
}
// Product rule. With x0 = 3 and x1 = 4, x0 * x1 gives v = 12, g[0] = 4 and g[1] = 3.
Dual operator*(const Dual& a, const Dual& b) {
    Dual r(a.v * b.v);
    for (int i = 0; i < kN; ++i) r.g[i] = a.g[i] * b.v + a.v * b.g[i];
    return r;
}
Dual operator*(double s, const Dual& a) {
    Dual r(s * a.v);
    for (int i = 0; i < kN; ++i) r.g[i] = s * a.g[i];
    return r;
}

// Mean of two one-sided estimates num / den; a side whose denominator
// vanishes gives no estimate.
double MeanOfEstimates(double num1, double den1, double num2, double den2) {
    // The bound rules out division by zero or nearly so; small denominators above it still count.
    // 6/2 and 8/4 give 0.5 * (3 + 2) = 2.5, 6/2 with a zero second denominator gives 3, and two
    // zero denominators give 0.
    const bool ok1 = std::fabs(den1) > 1e-300;
    const bool ok2 = std::fabs(den2) > 1e-300;
    if (ok1 && ok2) return 0.5 * (num1 / den1 + num2 / den2);
    if (ok1) return num1 / den1;
    if (ok2) return num2 / den2;
    return 0.0;
}

// The fallback is copied as it stands, so it has to be a unit vector already.
void UnitOr(const double* v, const double* fallback, double* out) {
    if (!Vec3Unit(v, out)) Vec3Copy(fallback, out);
}

// Completes the unit tangent t to the frame (t, w, v) with w along the
// candidate direction a (perpendicular to t) and v = t x w; a candidate too
// short to give a direction leaves the default perpendicular frame.
void FrameAlong(const double* t, const double* a, double* w, double* v) {
    // The length is tested first so that rounding noise is not blown up into a direction.
    if (Vec3Length(a) > 1e-12 && Vec3Unit(a, w)) {
        double n[3];
        Vec3Cross(t, w, n);
        Vec3Unit(n, v);
    } else {
        KrxUpdateToGnConstraint::PerpendicularFrame(t, w, v);
    }
}

}  // namespace

// Minimisation adapter: the residuals of a constraint over its parameters.
class KrxUpdateToGnConstraintFunc : public KrxFunctionNM {
public:
    // Borrows the constraint, which has to outlive the adapter. m and n must equal the residual
    // and parameter counts of the constraint's current mode, because ComputeResidual and
    // FillJacobian lay out their rows and columns by that mode.
    KrxUpdateToGnConstraintFunc(KrxUpdateToGnConstraint* constraint, int m, int n)
        : KrxFunctionNM(m, n), m_constraint(constraint), m_m(m), m_n(n) {}
    KrxMatrix* CreateJacobianMatrix() override { return new KrxFullMatrix(m_m, m_n); }
    void Evaluate(const double* x, KrxNDVector& f) override { m_constraint->ComputeResidual(x, f.GetData()); }
    // The minimiser keeps no copy of x that later steps depend on, so a joint
    // may re-anchor its parameters here.
    void ComputeJacobian(const double* x, KrxMatrix& jacobian) override {
        // The cast is needed because relinearising a joint rewrites x together with the
        // constraint's frame.
        m_constraint->FillJacobian(const_cast<double*>(x), jacobian, true);
    }

private:
    KrxUpdateToGnConstraint* m_constraint;
    int m_m;
    int m_n;
};

// Point p is base + alpha[p] T + beta[p] W + gamma[p] V, with base = S + baseW W + baseV V and S =
// m_endPoint. Entries that a form does not set stay zero, so the held end point comes out as S
// itself.
struct KrxUpdateToGnConstraint::Coefficients {
    int count = 0;
    Dual alpha[kMaxPoints];
    Dual beta[kMaxPoints];
    Dual gamma[kMaxPoints];
    // Offsets of the base point from S along W and V.
    Dual baseW;
    Dual baseV;
    bool tilt = false;  // a joint: x2, x3 tilt the frame
};

KrxUpdateToGnConstraint::KrxUpdateToGnConstraint() = default;

// One-leg form; order has to exceed 2 because of the divisor. For order 4 and curvature 0.5 the
// factor is 3 * 0.5 / 2 = 0.75, so a leg of 2 pairs with a second value of 0.75 * 4 = 3.
KrxUpdateToGnConstraint::KrxUpdateToGnConstraint(int order, double curvature) {
    m_curveEnd = true;
    m_twoLegs = false;
    m_c[0] = (order - 1) * curvature / (order - 2);
    m_parameterCount = 1;
    m_parameters.Resize(1, 0.0);
}

// Two-leg form; the divisors are order - 2 and order - 3, so order has to exceed 3. For order 4, p
// = 3, f = 3 and g = 1.5; a curvature of 2 then gives m_c[0] = 3, m_c[1] = 6 and m_c[2] = 3 - 12 =
// -9.
KrxUpdateToGnConstraint::KrxUpdateToGnConstraint(int order, double curvature, double derivative,
                                                 double torsionTerm) {
    m_curveEnd = true;
    m_twoLegs = true;
    const double p = order - 1;
    const double f = p / (p - 2.0);
    const double g = p / (p - 1.0);
    m_c[0] = g * curvature;
    m_c[1] = f * curvature;
    m_c[2] = g * curvature - 2.0 * f * curvature;
    m_c[3] = f * derivative * g;
    m_c[4] = f * torsionTerm * g;
    m_parameterCount = 2;
    m_parameters.Resize(2, 0.0);
}

// Needs a unit t. Switching on a keeps the divisor away from zero: s is above 1 in the first
// branch and at most -0.999 in the second. Both branches give v = t x w: t = (1, 0, 0) yields w =
// (0, 1, 0) and v = (0, 0, 1), while t = (-1, 0, 0) yields w = (0, 0, 1) and v = (0, 1, 0).
void KrxUpdateToGnConstraint::PerpendicularFrame(const double* t, double* w, double* v) {
    const double a = t[0], b = t[1], c = t[2];
    if (a > 0.001) {
        const double s = 1.0 + a;
        Vec3Set(-b, 1.0 - b * b / s, -b * c / s, w);
        Vec3Set(-c, -b * c / s, 1.0 - c * c / s, v);
    } else {
        const double s = a - 1.0;
        Vec3Set(c, b * c / s, 1.0 + c * c / s, w);
        Vec3Set(b, 1.0 + b * b / s, b * c / s, v);
    }
}

// ---- setters ----

void KrxUpdateToGnConstraint::SetEndOrStart(bool start, int continuity, const double* tangent, const double* c,
                                            const double* d) {
    // Common part of the end and start setters. It leaves m_freePoint and the factors alone, so
    // the callers set m_freePoint themselves, and it clears m_inPlane, so SetInPlane raises that
    // flag after the call.
    m_coupled = false;
    m_curveEnd = false;
    m_inPlane = false;
    m_atStart = start;
    m_atEnd = !start;
    m_continuity = continuity;
    const double xAxis[3] = {1.0, 0.0, 0.0};
    UnitOr(tangent, xAxis, m_t);
    m_kappa = m_kappaPrime = m_kappaTau = 0.0;
    // c is read from continuity 2 on and d from 3 on, so lower orders can pass null for them.
    if (continuity >= 2) {
        // W along cu x T, cu the unit curvature vector; without a curvature
        // vector W is free.
        double cu[3], w[3] = {0.0, 0.0, 0.0};
        if (Vec3Length(c) > 1e-12 && Vec3Unit(c, cu)) {
            Vec3Cross(cu, m_t, w);
        }
        FrameAlong(m_t, w, m_w, m_v);
        m_kappa = Vec3Dot(m_v, c);
        if (continuity >= 3) {
            m_kappaPrime = Vec3Dot(m_v, d);
            m_kappaTau = -Vec3Dot(m_w, d);
        }
    } else {
        PerpendicularFrame(m_t, m_w, m_v);
    }
    // The end point is held, so n moving points give 3n coordinates against n parameters, one
    // position along T per point. Continuity 2 has 6 against 2.
    m_coordinateCount = 3 * continuity;
    m_parameterCount = continuity;
    m_parameters.Resize(m_parameterCount, 0.0);
}

void KrxUpdateToGnConstraint::SetEndOrStartG1(bool start, const double* tangent, bool freePoint) {
    SetEndOrStart(start, 1, tangent, nullptr, nullptr);
    m_freePoint = freePoint;
    // A free end point adds its two sideways offsets and its own position along T to the inner
    // point's position, which makes 4. m_coordinateCount still covers the inner point alone;
    // GetResidualCount adds the other three.
    if (freePoint) {
        m_parameterCount = 4;
        m_parameters.Resize(4, 0.0);
    }
}

void KrxUpdateToGnConstraint::SetStartG1(const double* tangent, bool freePoint) {
    SetEndOrStartG1(true, tangent, freePoint);
}

void KrxUpdateToGnConstraint::SetEndG1(const double* tangent, bool freePoint) {
    SetEndOrStartG1(false, tangent, freePoint);
}

void KrxUpdateToGnConstraint::SetStartG2(const double* tangent, const double* curvatureVector) {
    m_freePoint = false;
    SetEndOrStart(true, 2, tangent, curvatureVector, nullptr);
}

void KrxUpdateToGnConstraint::SetEndG2(const double* tangent, const double* curvatureVector) {
    m_freePoint = false;
    SetEndOrStart(false, 2, tangent, curvatureVector, nullptr);
}

void KrxUpdateToGnConstraint::SetStartG3(const double* tangent, const double* curvatureVector,
                                         const double* derivativeVector) {
    m_freePoint = false;
    SetEndOrStart(true, 3, tangent, curvatureVector, derivativeVector);
}

void KrxUpdateToGnConstraint::SetEndG3(const double* tangent, const double* curvatureVector,
                                       const double* derivativeVector) {
    m_freePoint = false;
    SetEndOrStart(false, 3, tangent, curvatureVector, derivativeVector);
}

void KrxUpdateToGnConstraint::SetStartInPlane(const double* endPoint, const double* tangent,
                                              const double* inPlaneDirection, double curvature) {
    SetInPlane(true, endPoint, tangent, inPlaneDirection, curvature);
}

void KrxUpdateToGnConstraint::SetEndInPlane(const double* endPoint, const double* tangent,
                                            const double* inPlaneDirection, double curvature) {
    SetInPlane(false, endPoint, tangent, inPlaneDirection, curvature);
}

void KrxUpdateToGnConstraint::SetInPlane(bool start, const double* endPoint, const double* tangent,
                                         const double* inPlaneDirection, double curvature) {
    m_freePoint = false;
    const double none[3] = {0.0, 0.0, 0.0};
    // Has to come first: the zero curvature vector makes this call choose a default frame, zero
    // curvature and the counts of plain second order, and the lines below replace them.
    SetEndOrStart(start, 2, tangent, none, nullptr);
    m_inPlane = true;
    double w[3];
    Vec3Copy(inPlaneDirection, w);
    // FrameAlong needs a candidate perpendicular to T. With T = (1, 0, 0) and direction (1, 1, 0)
    // this leaves (0, 1, 0), so V becomes (0, 0, 1). A direction parallel to T leaves nothing and
    // the default frame is taken.
    Vec3SubtractScaledInPlace(w, Vec3Dot(w, m_t), m_t);
    FrameAlong(m_t, w, m_w, m_v);
    m_kappa = curvature;
    Vec3Copy(endPoint, m_endPoint);
    m_inPlaneHeight = 0.0;
    // Three points move here, one more than plain second order has. The third keeps its height
    // along W, which PointsToParameters reads from the given points.
    m_coordinateCount = 9;
    m_parameterCount = 3;
    m_parameters.Resize(3, 0.0);
}

// Second order reads slots 0 and 2 at a start and 2 and 4 at an end; the other slots keep what
// they had. s2 is a divisor in ComputeCoefficients and must not be zero.
void KrxUpdateToGnConstraint::SetStartFactorsG2(double s0, double s2) {
    m_startFactors[0] = s0;
    m_startFactors[2] = s2;
}

void KrxUpdateToGnConstraint::SetEndFactorsG2(double e2, double e4) {
    m_endFactors[2] = e2;
    m_endFactors[4] = e4;
}

// Copies the whole member array, so s must hold as many values. Slots 2 and 4 are divisors and
// must not be zero.
void KrxUpdateToGnConstraint::SetStartFactorsG3(const double* s) { std::memcpy(m_startFactors, s, sizeof(m_startFactors)); }

// At an end the divisors are slots 0 and 2.
void KrxUpdateToGnConstraint::SetEndFactorsG3(const double* e) { std::memcpy(m_endFactors, e, sizeof(m_endFactors)); }

// Sets neither frame nor reference point. SetPoints takes them from the points, so it has to
// follow before the parameters are used; the factors have to be in place by then, as it reads them
// too.
void KrxUpdateToGnConstraint::SetJoint(int continuity) {
    m_coupled = false;
    m_curveEnd = m_atStart = m_atEnd = m_freePoint = m_inPlane = false;
    m_continuity = continuity;
    // Coordinates of the 2n + 1 points; parameters: the joint's offsets and
    // the tilt (4), the 2n positions of the other points along T and the
    // 2 (n - 1) curvature terms.
    m_coordinateCount = 3 * (2 * continuity + 1);
    // Continuity 3 gives 4 + 6 + 4 = 14 parameters for 21 coordinates.
    m_parameterCount = 4 * continuity + 2;
    m_parameters.Resize(m_parameterCount, 0.0);
}

void KrxUpdateToGnConstraint::SetJointG1() { SetJoint(1); }

void KrxUpdateToGnConstraint::SetJointG2(double e2, double e4, double s0, double s2) {
    SetJoint(2);
    SetEndFactorsG2(e2, e4);
    SetStartFactorsG2(s0, s2);
}

void KrxUpdateToGnConstraint::SetJointG3(const double* endFactors, const double* startFactors) {
    SetJoint(3);
    SetEndFactorsG3(endFactors);
    SetStartFactorsG3(startFactors);
}

// ---- sizes ----

void KrxUpdateToGnConstraint::GetSizes(int& coordinates, int& parameters) const {
    coordinates = m_coordinateCount;
    parameters = m_parameterCount;
}

// Counts the held end point too, unlike m_coordinateCount. Continuity 2 has 3 points at an end and
// 5 at a joint.
int KrxUpdateToGnConstraint::GetPointCount() const {
    if (m_curveEnd) return 0;
    if (m_inPlane && (m_atStart || m_atEnd)) return 4;
    if (m_atStart || m_atEnd) return m_continuity + 1;
    return 2 * m_continuity + 1;
}

int KrxUpdateToGnConstraint::GetResidualCount() const {
    // In coupled mode the residuals are the six coupling equations, not the 36 distances to the
    // targets.
    if (m_coupled) return 6;
    if (m_curveEnd) return CurveEndResidualCount();
    // The free-point variant moves the end point too: it takes part.
    return m_coordinateCount + (m_freePoint ? 3 : 0);
}

// Reads m_parameterCount values and leaves the frame alone, so values must belong to the current
// frame. A joint can be given a pointer into the middle of a coupled vector.
void KrxUpdateToGnConstraint::SetParameters(const double* values) {
    for (int i = 0; i < m_parameterCount; ++i) m_parameters[i] = values[i];
}

// ---- the map ----

void KrxUpdateToGnConstraint::ComputeCoefficients(const double* x, Coefficients& k) const {
    const int n = m_continuity;
    // Cleared first, because the branches below write just their non-zero entries.
    k = Coefficients();
    k.count = GetPointCount();
    auto X = [x](int i) { return Dual::Variable(x, i); };
    const double* S = m_startFactors;
    const double* E = m_endFactors;
    if (m_atStart) {
        // x2 is the end point's position along T and x3 the inner point's, at a start and at an
        // end alike. The point order differs, so the end branch has the alpha indices swapped.
        if (m_freePoint) {
            k.baseW = X(0);
            k.baseV = X(1);
            k.alpha[0] = X(2);
            k.alpha[1] = X(3);
            return;
        }
        k.alpha[1] = X(0);
        if (m_inPlane) {
            const Dual h = S[0] * X(0);
            k.alpha[2] = X(1);
            // With S[0] = 2, S[2] = 4, m_kappa = 0.5 and x0 = 3, h is 6 and the offset is 0.5 / 4
            // * 36 = 4.5. The offset follows the square of the first leg, so the leg itself stays
            // free.
            k.beta[2] = (m_kappa / S[2]) * (h * h);
            k.alpha[3] = X(2);
            // A constant with zero gradient: the fit can slide this point along T but cannot
            // change its height.
            k.beta[3] = Dual(m_inPlaneHeight);
            return;
        }
        if (n >= 2) {
            const Dual h = S[0] * X(0);
            const Dual h2 = h * h;
            k.alpha[2] = X(1);
            k.beta[2] = (m_kappa / S[2]) * h2;
            if (n >= 3) {
                const Dual l = (1.0 / S[4]) * (h2 * h);
                // With S = {1, 1, 2, 1, 4}, x0 = 2 and x1 = 5: h = 2, l = 8 / 4 = 2 and inner = 3
                // * (12 * 2) - 0.5 * 4 = 70. For m_kappaPrime = 0.5 and m_kappa = 0.1 the offset
                // is 1 + 1.75 = 2.75.
                const Dual inner = 3.0 * ((S[1] * X(0) + S[2] * X(1)) * h) - (S[3] / S[2]) * h2;
                k.alpha[3] = X(2);
                k.beta[3] = m_kappaPrime * l + (m_kappa / S[4]) * inner;
                k.gamma[3] = m_kappaTau * l;
            }
        }
        return;
    }
    if (m_atEnd) {
        const int m = n;  // index of S
        if (m_freePoint) {
            k.baseW = X(0);
            k.baseV = X(1);
            k.alpha[0] = X(3);
            k.alpha[1] = X(2);
            return;
        }
        if (m_inPlane) {
            // Mirror of the start branch: the neighbour of S is now the last moving point, so x2
            // sets the scale.
            const Dual l = E[4] * X(2);
            k.alpha[0] = X(0);
            k.beta[0] = Dual(m_inPlaneHeight);
            k.alpha[1] = X(1);
            k.beta[1] = (m_kappa / E[2]) * (l * l);
            k.alpha[2] = X(2);
        } else if (n == 1) {
            k.alpha[0] = X(0);
        } else if (n == 2) {
            const Dual l = E[4] * X(1);
            k.alpha[m - 2] = X(0);
            k.beta[m - 2] = (m_kappa / E[2]) * (l * l);
            k.alpha[m - 1] = X(1);
        } else {
            const Dual l = E[4] * X(2);
            const Dual l2 = l * l;
            // Points before S have negative positions when T runs along the curve. The square
            // above drops that sign and the cube keeps it.
            const Dual kk = (1.0 / E[0]) * (l2 * l);
            const Dual inner = 3.0 * ((E[3] * X(2) + E[2] * X(1)) * l) - (E[1] / E[2]) * l2;
            k.alpha[m - 3] = X(0);
            k.beta[m - 3] = m_kappaPrime * kk + (m_kappa / E[0]) * inner;
            k.gamma[m - 3] = m_kappaTau * kk;
            k.alpha[m - 2] = X(1);
            k.beta[m - 2] = (m_kappa / E[2]) * l2;
            k.alpha[m - 1] = X(2);
        }
        return;
    }
    // Joint: base J = S + x0 W' + x1 V', tilt x2, x3.
    k.tilt = true;
    k.baseW = X(0);
    k.baseV = X(1);
    if (n == 1) {
        k.alpha[0] = X(4);
        k.alpha[2] = X(5);
    } else if (n == 2) {
        const Dual e = E[4] * X(5);
        const Dual s = S[0] * X(6);
        // Both sides use the same x8 and x9, each scaled by its own leg, and this sharing ties the
        // curvature across the joint. With E[4] = 1, E[2] = 2 and x5 = -2, a is 4 / 2 = 2, so x8 =
        // 0.25 moves point 0 by 0.5 along W'.
        const Dual a = (1.0 / E[2]) * (e * e);
        const Dual b = (1.0 / S[2]) * (s * s);
        k.alpha[0] = X(4);
        k.beta[0] = a * X(8);
        k.gamma[0] = a * X(9);
        k.alpha[1] = X(5);
        k.alpha[3] = X(6);
        k.alpha[4] = X(7);
        k.beta[4] = b * X(8);
        k.gamma[4] = b * X(9);
    } else {
        const Dual u = E[4] * X(6);
        const Dual u2 = u * u;
        const Dual D = (1.0 / E[0]) * (u2 * u);
        const Dual Ee = (1.0 / E[2]) * u2;
        // The outermost points depend on the curvature parameters x10 and x11 as well as on x12
        // and x13; o and v are those shares on the two sides. PointsToParameters has to take them
        // off again, so both places must change together.
        const Dual o = (1.0 / E[0]) * (3.0 * ((E[3] * X(6) + E[2] * X(5)) * u) - E[1] * Ee);
        const Dual w = S[0] * X(7);
        const Dual w2 = w * w;
        const Dual F = (1.0 / S[2]) * w2;
        const Dual G = (1.0 / S[4]) * (w2 * w);
        const Dual v = (1.0 / S[4]) * (3.0 * ((S[1] * X(7) + S[2] * X(8)) * w) - S[3] * F);
        k.alpha[0] = X(4);
        k.beta[0] = D * X(12) + o * X(10);
        k.gamma[0] = D * X(13) + o * X(11);
        k.alpha[1] = X(5);
        k.beta[1] = Ee * X(10);
        k.gamma[1] = Ee * X(11);
        k.alpha[2] = X(6);
        k.alpha[4] = X(7);
        k.alpha[5] = X(8);
        k.beta[5] = F * X(10);
        k.gamma[5] = F * X(11);
        k.alpha[6] = X(9);
        k.beta[6] = G * X(12) + v * X(10);
        k.gamma[6] = G * X(13) + v * X(11);
    }
}

namespace {

// Tilted joint frame T', W', V' for the tilt parameters (x2, x3).
void TiltedFrame(const double* T, const double* W, const double* V, double x2, double x3, double* t, double* w,
                 double* v) {
    double a[3];
    // First-order rotation: T' stays perpendicular to W' and V', but W' and V' lose their right
    // angle by a term in x2 * x3. The error vanishes at zero tilt, the state that re-anchoring
    // restores.
    Vec3Combine3(1.0, T, x3, W, -x2, V, a);
    UnitOr(a, T, t);
    Vec3Combine2(1.0, W, -x3, T, a);
    UnitOr(a, W, w);
    Vec3Combine2(1.0, V, x2, T, a);
    UnitOr(a, V, v);
}

// The frame the points are built in: a joint's frame tilted by its
// parameters (x2, x3), else the constraint's own frame.
void PointFrame(bool tilt, const double* T, const double* W, const double* V, const double* x, double* t, double* w,
                double* v) {
    if (tilt) {
        TiltedFrame(T, W, V, x[2], x[3], t, w, v);
    } else {
        Vec3Copy(T, t);
        Vec3Copy(W, w);
        Vec3Copy(V, v);
    }
}

}  // namespace

void KrxUpdateToGnConstraint::ParametersToPoints(const double* x, double* points) const {
    // The curve-end form has no points and leaves the output untouched. Otherwise points needs
    // room for 3 * GetPointCount() values.
    if (m_curveEnd) return;
    Coefficients k;
    ComputeCoefficients(x, k);
    double t[3], w[3], v[3];
    PointFrame(k.tilt, m_t, m_w, m_v, x, t, w, v);
    double base[3];
    Vec3Copy(m_endPoint, base);
    // The base is common to the points of the form, so x0 and x1 shift a joint as a whole.
    Vec3AddCombine2InPlace(base, k.baseW.v, w, k.baseV.v, v);
    for (int p = 0; p < k.count; ++p) {
        double* out = points + 3 * p;
        Vec3Copy(base, out);
        Vec3AddCombine3InPlace(out, k.alpha[p].v, t, k.beta[p].v, w, k.gamma[p].v, v);
    }
}

// Turns the frame so that T runs from the point before the joint to the point after it, and
// carries W and V along instead of choosing new ones. Each failed normalisation returns before a
// member is written, so degenerate points leave the old frame whole.
void KrxUpdateToGnConstraint::RederiveFrame(const double* points) {
    const int n = m_continuity;
    double t1[3];
    if (!Vec3UnitDifference(points + 3 * (n + 1), points + 3 * (n - 1), t1)) return;
    double txt1[3];
    Vec3Cross(m_t, t1, txt1);
    double a[3];
    // In a right-handed frame (T x T1) . W equals -(T1 . V), so this is V - (T1 . V) T,
    // perpendicular to T1 to first order. The cross products below make the frame exactly
    // orthogonal.
    Vec3AddScaled(m_v, Vec3Dot(txt1, m_w), m_t, a);
    double v[3], w[3];
    if (!Vec3Unit(a, v)) return;
    Vec3Cross(v, t1, a);
    if (!Vec3Unit(a, w)) return;
    Vec3Cross(t1, w, a);
    if (!Vec3Unit(a, v)) return;
    Vec3Copy(t1, m_t);
    Vec3Copy(w, m_w);
    Vec3Copy(v, m_v);
    // The reference point follows the joint along the new tangent so that the
    // joint is S + x0 W + x1 V exactly.
    const double* J = points + 3 * n;
    double d[3];
    Vec3Subtract(J, m_endPoint, d);
    // Uses the new m_t, so it has to come after the copies above.
    Vec3AddScaledInPlace(m_endPoint, Vec3Dot(d, m_t), m_t);
}

void KrxUpdateToGnConstraint::PointsToParameters(const double* points, double* x, bool keepFrame) {
    if (m_curveEnd) return;
    const int n = m_continuity;
    // Position along T from S. For a joint the map measures from J instead, and the two agree only
    // if J - S has no part along T; RederiveFrame and SetPoints see to that.
    auto tc = [this](const double* p) { return Vec3DotDifference(m_t, p, m_endPoint); };
    if (m_atStart || m_atEnd) {
        if (m_freePoint) {
            const double* endPoint = m_atStart ? points : points + 3;
            const double* inner = m_atStart ? points + 3 : points;
            x[0] = Vec3DotDifference(m_w, endPoint, m_endPoint);
            x[1] = Vec3DotDifference(m_v, endPoint, m_endPoint);
            x[2] = tc(endPoint);
            x[3] = tc(inner);
            return;
        }
        const double* first = m_atStart ? points + 3 : points;
        if (m_inPlane) {
            for (int i = 0; i < 3; ++i) x[i] = tc(first + 3 * i);
            // State rather than a parameter: the height is read here and then held during the fit.
            m_inPlaneHeight = Vec3DotDifference(m_w, m_atStart ? points + 9 : points, m_endPoint);
            return;
        }
        for (int i = 0; i < n; ++i) x[i] = tc(first + 3 * i);
        return;
    }
    // Callers that have just set the frame pass keepFrame. SetTargets does not, so new joint
    // targets also turn the frame.
    if (!keepFrame) RederiveFrame(points);
    const double* J = points + 3 * n;
    x[0] = Vec3DotDifference(m_w, J, m_endPoint);
    x[1] = Vec3DotDifference(m_v, J, m_endPoint);
    x[2] = x[3] = 0.0;
    int c = 4;
    for (int p = 0; p < 2 * n + 1; ++p) {
        if (p != n) x[c++] = tc(points + 3 * p);
    }
    auto dW = [&](int p) { return Vec3DotDifference(m_w, points + 3 * p, J); };
    auto dV = [&](int p) { return Vec3DotDifference(m_v, points + 3 * p, J); };
    const double* E = m_endFactors;
    const double* S = m_startFactors;
    if (n == 2) {
        const double e = E[4] * x[5], s = S[0] * x[6];
        // Inverts the offsets of ComputeCoefficients on each side and averages them, a compromise
        // when the sides disagree. With E[2] = 2, e = -2 and dW(0) = 0.5 the left estimate is 2 *
        // 0.5 / 4 = 0.25.
        x[8] = MeanOfEstimates(E[2] * dW(0), e * e, S[2] * dW(4), s * s);
        x[9] = MeanOfEstimates(E[2] * dV(0), e * e, S[2] * dV(4), s * s);
    } else if (n == 3) {
        const double u = E[4] * x[6], w = S[0] * x[7];
        x[10] = MeanOfEstimates(E[2] * dW(1), u * u, S[2] * dW(5), w * w);
        x[11] = MeanOfEstimates(E[2] * dV(1), u * u, S[2] * dV(5), w * w);
        const double cu = 3.0 * u * (E[3] * x[6] + E[2] * x[5]);
        const double cw = 3.0 * w * (S[1] * x[7] + S[2] * x[8]);
        // Needs x10 and x11 first. E[0] * dW(0) equals u^3 * x12 + cu * x10 - E[1] * dW(1) on
        // points that meet the condition, so adding E[1] * dW(1) and taking off cu * x10 isolates
        // x12.
        x[12] = MeanOfEstimates(E[0] * dW(0) + E[1] * dW(1) - cu * x[10], u * u * u,
                                S[4] * dW(6) + S[3] * dW(5) - cw * x[10], w * w * w);
        x[13] = MeanOfEstimates(E[0] * dV(0) + E[1] * dV(1) - cu * x[11], u * u * u,
                                S[4] * dV(6) + S[3] * dV(5) - cw * x[11], w * w * w);
    }
}

// values holds the full set of points, including the held end point, which becomes S. They serve
// both as targets and as the source of the starting parameters.
void KrxUpdateToGnConstraint::SetPoints(const double* values) {
    if (m_curveEnd) return;
    const int count = GetPointCount();
    const int n = m_continuity;
    if (m_atStart) {
        Vec3Copy(values, m_endPoint);
    } else if (m_atEnd) {
        Vec3Copy(values + 3 * (count - 1), m_endPoint);
    } else {
        Vec3Copy(values + 3 * n, m_endPoint);
        double t[3];
        // Coinciding neighbours give no direction, and the previous tangent then stays.
        if (Vec3UnitDifference(values + 3 * (n + 1), values + 3 * (n - 1), t)) Vec3Copy(t, m_t);
        // W and V can be chosen freely for a joint, since its curvature parameters are measured in
        // this frame just below.
        PerpendicularFrame(m_t, m_w, m_v);
    }
    std::memcpy(m_targets, values, sizeof(double) * 3 * count);
    m_parameters.Resize(m_parameterCount, 0.0);
    PointsToParameters(values, m_parameters.GetData(), true);
}

void KrxUpdateToGnConstraint::SetTargets(const double* values, bool update) {
    if (m_curveEnd) return;
    // values leaves out an end point. At a start that is the first point, so the copy skips its
    // three slots; at an end it is the last and simply keeps its old target. A joint supplies each
    // of its points.
    double* into = m_atStart ? m_targets + 3 : m_targets;
    std::memcpy(into, values, sizeof(double) * m_coordinateCount);
    // Without update the old parameters remain the starting guess for the next fit.
    if (update) PointsToParameters(m_targets, m_parameters.GetData(), false);
}

// ---- residuals and derivatives ----

void KrxUpdateToGnConstraint::ComputeResidual(const double* x, double* r) {
    if (m_coupled) {
        CoupledResidual(x, r);
        return;
    }
    if (m_curveEnd) {
        const double* c = m_c;
        const double* t = m_curveEndTargets;
        const double a = x[0];
        if (!m_twoLegs) {
            r[0] = a - t[0];
            r[1] = a * a * c[0] - t[1];
            return;
        }
        const double b = x[1];
        r[0] = a - t[0];
        r[1] = b - t[1];
        // The last three values follow from the legs a and b, so five targets are fitted with two
        // unknowns.
        r[2] = a * a * c[0] - t[2];
        r[3] = (a * c[2] + c[1] * b) * 3.0 * a + a * a * a * c[3] - t[3];
        r[4] = a * a * a * c[4] - t[4];
        return;
    }
    double points[3 * kMaxPoints];
    ParametersToPoints(x, points);
    const int count = GetPointCount();
    int row = 0;
    for (int p = 0; p < count; ++p) {
        // A held point takes no rows. FillJacobian skips the same points, and the two tests must
        // stay alike or the rows would describe different coordinates.
        const bool fixed = !m_freePoint && ((m_atStart && p == 0) || (m_atEnd && p == count - 1));
        if (fixed) continue;
        for (int c = 0; c < 3; ++c) r[row++] = points[3 * p + c] - m_targets[3 * p + c];
    }
}

void KrxUpdateToGnConstraint::FillJacobian(double* x, KrxMatrix& matrix, bool relinearise) {
    if (m_coupled) {
        FillCoupledJacobian(x, matrix, relinearise);
        return;
    }
    if (m_curveEnd) {
        const double* c = m_c;
        const double a = x[0];
        if (!m_twoLegs) {
            matrix.Set(0, 0, 1.0);
            matrix.Set(1, 0, 2.0 * c[0] * a);
            return;
        }
        const double b = x[1];
        matrix.Set(0, 0, 1.0);
        matrix.Set(0, 1, 0.0);
        matrix.Set(1, 0, 0.0);
        matrix.Set(1, 1, 1.0);
        matrix.Set(2, 0, 2.0 * c[0] * a);
        matrix.Set(2, 1, 0.0);
        // Derivative of r[3] by a. With c[1] = 6, c[2] = -9, c[3] = 0, a = 1 and b = 2 it is 3 *
        // (-18 + 12) = -18.
        matrix.Set(3, 0, 3.0 * (2.0 * c[2] * a + c[1] * b + c[3] * a * a));
        matrix.Set(3, 1, 3.0 * c[1] * a);
        matrix.Set(4, 0, 3.0 * c[4] * a * a);
        matrix.Set(4, 1, 0.0);
        return;
    }
    const int count = GetPointCount();
    const bool joint = IsJointForm();
    // Rewrites x and the frame so that the same points are described with zero tilt, where the
    // tilt columns below are exact. With relinearise false, a joint's x must already have x2 = x3
    // = 0 for that.
    if (joint && relinearise) {
        double points[3 * kMaxPoints];
        ParametersToPoints(x, points);
        RederiveFrame(points);
        PointsToParameters(points, x, true);
    }
    Coefficients k;
    ComputeCoefficients(x, k);
    double t[3], w[3], v[3];
    PointFrame(k.tilt, m_t, m_w, m_v, x, t, w, v);
    const int np = m_parameterCount;
    int row = 0;
    for (int p = 0; p < count; ++p) {
        const bool fixed = !m_freePoint && ((m_atStart && p == 0) || (m_atEnd && p == count - 1));
        if (fixed) continue;
        for (int j = 0; j < np; ++j) {
            double d[3];
            // Chain rule with the axes taken as constant; columns 2 and 3 add the turning of the
            // axes afterwards.
            Vec3Combine3(k.alpha[p].g[j], t, k.beta[p].g[j], w, k.gamma[p].g[j], v, d);
            Vec3AddCombine2InPlace(d, k.baseW.g[j], w, k.baseV.g[j], v);
            if (k.tilt && (j == 2 || j == 3)) {
                // Frame derivatives at zero tilt: dT'/dx2 = -V, dV'/dx2 = T,
                // dT'/dx3 = W, dW'/dx3 = -T.
                if (j == 2) {
                    Vec3AddCombine2InPlace(d, -k.alpha[p].v, v, k.gamma[p].v + k.baseV.v, t);
                } else {
                    Vec3AddCombine2InPlace(d, k.alpha[p].v, w, -(k.beta[p].v + k.baseW.v), t);
                }
            }
            for (int c = 0; c < 3; ++c) matrix.Set(row + c, j, d[c]);
        }
        row += 3;
    }
}

void KrxUpdateToGnConstraint::FillPointJacobian(KrxFullMatrix& matrix) {
    const int count = GetPointCount();
    matrix.ResetState();
    matrix.Resize(3 * count, m_parameterCount, false);
    matrix.SetZero();
    // There are no points in this form, so the matrix keeps zero rows.
    if (m_curveEnd) return;
    if (m_freePoint || IsJointForm()) {
        FillJacobian(m_parameters.GetData(), matrix, false);
        return;
    }
    // The fixed end point keeps zero rows.
    KrxFullMatrix moving(3 * (count - 1), m_parameterCount);
    moving.SetZero();
    FillJacobian(m_parameters.GetData(), moving, false);
    // At a start the held point comes first, so the rows move down by three; at an end the last
    // three rows stay zero.
    const int offset = m_atStart ? 3 : 0;
    for (int r = 0; r < 3 * (count - 1); ++r) {
        for (int c = 0; c < m_parameterCount; ++c) matrix.Set(r + offset, c, moving.Get(r, c));
    }
}

void KrxUpdateToGnConstraint::FillChainJacobian(KrxFullMatrix& matrix, const double* x, KrxFullMatrix* basis) {
    if (!m_coupled) {
        if (x == nullptr || m_curveEnd) {
            FillPointJacobian(matrix);
            return;
        }
        // The given parameters are swapped in for the call and the old ones put back. basis is
        // left untouched outside the coupled case.
        const KrxNDVector saved(m_parameters);
        SetParameters(x);
        FillPointJacobian(matrix);
        m_parameters = saved;
        return;
    }
    constexpr int kUnknowns = 28;
    constexpr int kReduced = 22;
    constexpr int kObjective = 36;
    double xl[kUnknowns];
    std::memcpy(xl, x != nullptr ? x : m_parameters.GetData(), sizeof(xl));
    KrxFullMatrix coupling(6, kUnknowns);
    coupling.SetZero();
    FillCoupledJacobian(xl, coupling, false);
    // Orthonormal null-space basis of the coupling derivative; a
    // rank-deficient derivative has a larger null space, of which the first
    // 22 directions are kept.
    std::vector<double> nullBasis(static_cast<size_t>(kUnknowns) * kUnknowns, 0.0);
    coupling.SolveQR(nullptr, nullBasis.data(), true, nullptr);
    // At rank 6, d is 22 and the whole null space is used; at rank 5, d is 23 and the last
    // direction is dropped. nullBasis is read in rows of d values, so the stride changes with the
    // rank.
    const int rank = std::min(coupling.GetRank(), 6);
    const int d = kUnknowns - rank;
    KrxFullMatrix Z(kUnknowns, kReduced);
    for (int i = 0; i < kUnknowns; ++i) {
        for (int k = 0; k < kReduced; ++k) {
            Z.Set(i, k, k < d ? nullBasis[static_cast<size_t>(i) * d + k] : 0.0);
        }
    }
    KrxFullMatrix objective(kObjective, kUnknowns);
    CoupledObjectiveJacobian(xl, objective);
    matrix.ResetState();
    matrix.Resize(kObjective, kReduced, false);
    for (int i = 0; i < kObjective; ++i) {
        for (int k = 0; k < kReduced; ++k) {
            double s = 0.0;
            // A step along a column of Z leaves the coupling equations unchanged to first order,
            // so objective * Z is the derivative by the 22 free directions.
            for (int j = 0; j < kUnknowns; ++j) s += objective.Get(i, j) * Z.Get(j, k);
            matrix.Set(i, k, s);
        }
    }
    if (basis != nullptr) *basis = Z;
}

int KrxUpdateToGnConstraint::FitParameters() {
    m_coupled = false;
    if (m_curveEnd || m_parameterCount <= 0) return 0;
    const int m = GetResidualCount();
    KrxUpdateToGnConstraintFunc function(this, m, m_parameterCount);
    KrxLMMinimize minimizer(&function);
    // The minimiser works on a copy that starts at the current parameters, so SetPoints or
    // SetTargets with update decides where the search begins.
    KrxNDVector x(m_parameters);
    const int code = minimizer.Minimize(x);
    SetParameters(x.GetData());
    return code;
}

int KrxUpdateToGnConstraint::SolveCurveEnd(double* values) {
    m_coupled = false;
    if (!m_curveEnd) return 0;
    const double* c = m_c;
    int code = 0;
    if (!m_twoLegs) {
        m_curveEndTargets[0] = values[0];
        m_curveEndTargets[1] = values[1];
        KrxUpdateToGnConstraintFunc function(this, 2, 1);
        KrxLMMinimize minimizer(&function);
        KrxNDVector x(1, values[0]);
        code = minimizer.Minimize(x);
        const double a = x[0];
        m_parameters.Resize(1, 0.0);
        m_parameters[0] = a;
        values[0] = a;
        // Recomputed from the fitted leg, so the returned values satisfy the relation even if the
        // fit left a residual. With factor 0.75, targets 2 and 3 already fit and have zero
        // residual.
        values[1] = a * a * c[0];
        return code;
    }
    for (int i = 0; i < 5; ++i) m_curveEndTargets[i] = values[i];
    KrxUpdateToGnConstraintFunc function(this, 5, 2);
    KrxLMMinimize minimizer(&function);
    KrxNDVector x(2);
    x[0] = values[0];
    x[1] = values[1];
    code = minimizer.Minimize(x);
    const double a = x[0], b = x[1];
    m_parameters.Resize(2, 0.0);
    m_parameters[0] = a;
    m_parameters[1] = b;
    values[0] = a;
    values[1] = b;
    values[2] = a * a * c[0];
    values[3] = (c[1] * b + a * c[2]) * 3.0 * a + a * a * a * c[3];
    values[4] = a * a * a * c[4];
    return code;
}

// ---- two coupled joints ----

// The coupled solve on the constrained solver: the six coupling equations are
// the constraints, the search runs in their null space.
class KrxUpdateToGnNLCstSolver : public KrxSolveNLCst {
public:
    // 36 residuals stand for 12 distinct points, 28 unknowns for two joints of 14, and 22 for the
    // directions left by six equations.
    explicit KrxUpdateToGnNLCstSolver(KrxUpdateToGnConstraint* coupled)
        : KrxSolveNLCst(36, 28, 22, true), m_coupled(coupled) {}
    ~KrxUpdateToGnNLCstSolver() = default;

    void ProjectVariables(double* x) override {
        // Borrowed pointer through which the callbacks below read the variables, so this method
        // has to run before them and the array must stay alive.
        m_x = x;
        KrxUpdateToGnConstraintFunc function(m_coupled, 6, 28);
        KrxLMMinimize minimizer(&function);
        KrxNDVector v(28);
        for (int i = 0; i < 28; ++i) v[i] = x[i];
        // The constraint is in coupled mode, so this closes the six coupling differences and
        // ignores the distance to the targets.
        minimizer.Minimize(v);
        for (int i = 0; i < 28; ++i) x[i] = v[i];
        // Zero tilt at the new point: the derivatives below are exact there.
        m_coupled->ReanchorChildren(x);
        // The children's frames have just moved; storing x keeps their parameters in step with
        // them.
        m_coupled->m_left->SetParameters(x);
        m_coupled->m_right->SetParameters(x + 14);
    }
    void ComputeResiduals(double* residuals) override { m_coupled->CoupledObjective(m_x, residuals); }
    void ComputeResidualJacobian(KrxFullMatrix& jacobian) override {
        m_coupled->CoupledObjectiveJacobian(m_x, jacobian);
    }
    void ComputeConstraintMatrix(KrxFullMatrix& constraints) override {
        double x[28];
        std::memcpy(x, m_x, sizeof(x));
        constraints.ResetState();
        constraints.Resize(6, 28, false);
        constraints.SetZero();
        m_coupled->FillCoupledJacobian(x, constraints, false);
    }

private:
    KrxUpdateToGnConstraint* m_coupled;
    double* m_x = nullptr;
};

void KrxUpdateToGnConstraint::ReanchorChildren(double* x) {
    KrxUpdateToGnConstraint* children[2] = {m_left, m_right};
    for (int c = 0; c < 2; ++c) {
        double points[3 * kMaxPoints];
        double* xc = x + 14 * c;
        // The order matters: the points are built in the old frame, the frame turns, and the same
        // points are read back in the new one.
        children[c]->ParametersToPoints(xc, points);
        children[c]->RederiveFrame(points);
        children[c]->PointsToParameters(points, xc, true);
    }
}

void KrxUpdateToGnConstraint::CoupledResidual(const double* x, double* r) {
    double left[3 * kMaxPoints], right[3 * kMaxPoints];
    m_left->ParametersToPoints(x, left);
    m_right->ParametersToPoints(x + 14, right);
    // Points 5 and 6 of the left joint are points 0 and 1 of the right one, so coordinates 15 to
    // 20 are set against 0 to 5.
    for (int i = 0; i < 6; ++i) r[i] = left[15 + i] - right[i];
}

void KrxUpdateToGnConstraint::FillCoupledJacobian(double* x, KrxMatrix& matrix, bool relinearise) {
    if (relinearise) ReanchorChildren(x);
    KrxFullMatrix left(21, 14), right(21, 14);
    left.SetZero();
    right.SetZero();
    // No relinearising here: it would rewrite x, and when asked for it has been done above for
    // both children.
    m_left->FillJacobian(x, left, false);
    m_right->FillJacobian(x + 14, right, false);
    m_coupledJacobian.ResetState();
    m_coupledJacobian.Resize(6, 28, false);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 14; ++j) {
            m_coupledJacobian.Set(i, j, left.Get(15 + i, j));
            // Minus, because CoupledResidual subtracts the right joint's points.
            m_coupledJacobian.Set(i, 14 + j, -right.Get(i, j));
        }
    }
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 28; ++j) matrix.Set(i, j, m_coupledJacobian.Get(i, j));
    }
}

void KrxUpdateToGnConstraint::CoupledObjective(const double* x, double* r) {
    double right[21];
    m_left->ComputeResidual(x, r);
    m_right->ComputeResidual(x + 14, right);
    // The right joint's first two points are left out, since the left residuals already cover
    // them. Right coordinate 6 lands in r[21], and the total is 21 + 15 = 36.
    for (int i = 6; i < 21; ++i) r[15 + i] = right[i];
}

void KrxUpdateToGnConstraint::CoupledObjectiveJacobian(const double* x, KrxFullMatrix& matrix) {
    double xl[28];
    std::memcpy(xl, x, sizeof(xl));
    KrxFullMatrix left(21, 14), right(21, 14);
    left.SetZero();
    right.SetZero();
    m_left->FillJacobian(xl, left, false);
    m_right->FillJacobian(xl + 14, right, false);
    // The left unknowns act on rows 0 to 20 and the right ones on rows 21 to 35; the remaining
    // blocks stay zero.
    matrix.SetZero();
    for (int i = 0; i < 21; ++i) {
        for (int j = 0; j < 14; ++j) matrix.Set(i, j, left.Get(i, j));
    }
    for (int i = 6; i < 21; ++i) {
        for (int j = 0; j < 14; ++j) matrix.Set(15 + i, 14 + j, right.Get(i, j));
    }
}

int KrxUpdateToGnConstraint::SolveCoupled(KrxUpdateToGnConstraint* left, KrxUpdateToGnConstraint* right) {
    // The block sizes 21 and 14 and the shared coordinates from 15 on fit two separate joints of
    // continuity 3 and nothing else. A refused pair returns 0 before this object is changed.
    if (left == nullptr || right == nullptr || left == right || !left->IsJointForm() || !right->IsJointForm() ||
        left->m_continuity != 3 || right->m_continuity != 3 || left->m_coupled || right->m_coupled) {
        return 0;
    }
    m_coupled = true;
    m_curveEnd = m_atStart = m_atEnd = m_freePoint = false;
    // Borrowed pointers that FillChainJacobian still uses after this call, so both joints have to
    // outlive such use.
    m_left = left;
    m_right = right;
    m_parameterCount = 28;
    m_parameters.Resize(28, 0.0);
    for (int i = 0; i < 14; ++i) {
        m_parameters[i] = left->m_parameters[i];
        m_parameters[14 + i] = right->m_parameters[i];
    }
    m_coupledJacobian.ResetState();
    m_coupledJacobian.Resize(6, 28, false);
    m_coupledJacobian.SetZero();
    int code = 0;
    {
        KrxUpdateToGnNLCstSolver solver(this);
        code = solver.Solve(m_parameters.GetData());
    }
    // Solve works in place on m_parameters; the children last received values at a projection, so
    // the final ones are stored here.
    left->SetParameters(m_parameters.GetData());
    right->SetParameters(m_parameters.GetData() + 14);
    return code;
}
