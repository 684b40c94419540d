/*
 * Fits a single Bezier span of order 4, 6 or 8 that starts and ends at the outer data points and
 * runs close to the points between them, with given end tangents (G1), also curvatures (G2), also
 * curvature derivatives (G3). The unknowns are lengths along fixed end-frame directions. Fit
 * computes start values and hands them to a Levenberg-Marquardt minimiser for G1 or to the
 * constrained solver for G2 and G3; both reach the same residual and Jacobian code through small
 * adapters. ComputeResiduals rebuilds the shared curve and moves the shared point parameters to
 * their foot points. ComputeJacobian only reads both, so it must follow a ComputeResiduals call at
 * the same variables.
 */
#include "kernel/fitting/KrxFreeParamFitting.h"
#include "kernel/primitives/KrxFinite.h"

#include "kernel/continuity/KrxUpdateToGnConstraint.h"
#include "kernel/fitting/KrxSolveNLCst.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxCurvatureOnCurve.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <algorithm>
#include <cmath>

namespace {

// Two unit vectors completing the unit vector t to an orthonormal frame (the
// second and third columns of the reflection that maps the x axis onto t).
void CompleteFrame(const double* t, double* u, double* v) { KrxUpdateToGnConstraint::PerpendicularFrame(t, u, v); }

}  // namespace

// The G2 and G3 fits on the constrained solver: the variables are kept on the
// end relations by projection and the search runs in their tangent space.
class KrxFreeParamFittingFunc : public KrxSolveNLCst {
public:
    KrxFreeParamFittingFunc(KrxFreeParamFitting* fitting, int m, int k, int r, bool useConstraintMatrix)
        : KrxSolveNLCst(m, k, r, useConstraintMatrix), m_fitting(fitting) {}
    ~KrxFreeParamFittingFunc() = default;

    // Supplies the variables before the first ProjectVariables call, because the residual,
    // Jacobian and basis callbacks receive no x of their own.
    void SetPoint(double* x) { m_x = x; }
    void ProjectVariables(double* x) override {
        m_x = x;
        m_fitting->ProjectVariables(x);
    }
    void ComputeResiduals(double* residuals) override { m_fitting->ComputeResiduals(m_x, residuals); }
    void ComputeResidualJacobian(KrxFullMatrix& jacobian) override { m_fitting->ComputeJacobian(m_x, &jacobian); }
    // Stays empty because Fit constructs the solver with useConstraintMatrix false and supplies a
    // search basis instead.
    void ComputeConstraintMatrix(KrxFullMatrix& /*constraints*/) override {}
    void ComputeSearchBasis(KrxFullMatrix& basis) override { m_fitting->ComputeSearchBasis(m_x, basis); }

private:
    KrxFreeParamFitting* m_fitting;
    // Borrowed pointer to the solver's current variables; it must stay valid while the callbacks
    // run.
    double* m_x = nullptr;
};

// ---- construction ----

KrxFreeParamFitting::KrxFreeParamFitting(const std::vector<double>& points, const Krx3DDirection* tangents,
                                         int order)
    : m_knots(4, 0.0, 1.0, 0.001) {
    Construct(points, tangents, order);
    // The order test comes after Construct, which overwrites m_inputValid. Order 4 leaves exactly
    // two inner control points, one for each tangent length.
    m_inputValid = m_inputValid && order == 4;
}

// Bad input is only recorded in m_inputValid, so construction still completes and Fit later
// returns false. Order 6 is required because the variable tables address control points 1 to 4.
KrxFreeParamFitting::KrxFreeParamFitting(const std::vector<double>& points, const Krx3DDirection* tangents,
                                         const Krx3DVector* curvatures, int order)
    : m_knots(4, 0.0, 1.0, 0.001) {
    Construct(points, tangents, order);
    m_g2 = true;
    m_inputValid = m_inputValid && order == 6 && curvatures != nullptr;
    if (curvatures != nullptr) {
        double k0[3] = {curvatures[0][0], curvatures[0][1], curvatures[0][2]};
        double k1[3] = {curvatures[1][0], curvatures[1][1], curvatures[1][2]};
        m_inputValid = m_inputValid && KrxAllFinite(k0, 3) && KrxAllFinite(k1, 3);
        // Needs the normalised tangents that Construct has just stored, since the frame is built
        // around them.
        SetEndFrame(k0, nullptr, true);
        SetEndFrame(k1, nullptr, false);
    }
    // Has to follow SetEndFrame, which sets the curvature passed here.
    m_startConstraint = new KrxUpdateToGnConstraint(order, m_kappa0);
    m_endConstraint = new KrxUpdateToGnConstraint(order, m_kappa1);
}

// Works like the G2 constructor but also takes the curvature derivatives. Both flags are set,
// because code shared by G2 and G3 tests m_g2 alone and m_g3 then selects the larger layout.
KrxFreeParamFitting::KrxFreeParamFitting(const std::vector<double>& points, const Krx3DDirection* tangents,
                                         const Krx3DVector* curvatures, const Krx3DVector* derivatives, int order)
    : m_knots(4, 0.0, 1.0, 0.001) {
    Construct(points, tangents, order);
    m_g2 = m_g3 = true;
    m_inputValid = m_inputValid && order == 8 && curvatures != nullptr && derivatives != nullptr;
    if (curvatures != nullptr && derivatives != nullptr) {
        double k0[3] = {curvatures[0][0], curvatures[0][1], curvatures[0][2]};
        double k1[3] = {curvatures[1][0], curvatures[1][1], curvatures[1][2]};
        double d0[3] = {derivatives[0][0], derivatives[0][1], derivatives[0][2]};
        double d1[3] = {derivatives[1][0], derivatives[1][1], derivatives[1][2]};
        m_inputValid = m_inputValid && KrxAllFinite(k0, 3) && KrxAllFinite(k1, 3) && KrxAllFinite(d0, 3) &&
                       KrxAllFinite(d1, 3);
        SetEndFrame(k0, d0, true);
        SetEndFrame(k1, d1, false);
    }
    m_startConstraint = new KrxUpdateToGnConstraint(order, m_kappa0, m_kappaPrime0, m_kappaTau0);
    m_endConstraint = new KrxUpdateToGnConstraint(order, m_kappa1, m_kappaPrime1, m_kappaTau1);
}

// The constraint objects are owned here. The G1 constructor creates none, so the deletes rely on
// both pointers being null in that case.
KrxFreeParamFitting::~KrxFreeParamFitting() {
    delete m_startConstraint;
    delete m_endConstraint;
}

// Splits the flat x, y, z array into first point, interior and last point. Twelve numbers are four
// points, which gives 12 / 3 - 2 = 2 interior points. At least nine numbers are needed for valid
// input, since a fit needs an interior point.
void KrxFreeParamFitting::Construct(const std::vector<double>& points, const Krx3DDirection* tangents, int order) {
    m_order = order;
    const size_t c = points.size();
    m_inputValid = c >= 9 && tangents != nullptr && KrxAllFinite(points.data(), c);
    if (c >= 6) {
        std::copy(points.begin(), points.begin() + 3, m_p0);
        std::copy(points.end() - 3, points.end(), m_pe);
        m_interior.assign(points.begin() + 3, points.end() - 3);
    }
    m_interiorCount = c >= 9 ? static_cast<int>(c / 3) - 2 : 0;
    if (tangents != nullptr) {
        for (int i = 0; i < 3; ++i) {
            m_t0[i] = tangents[0][i];
            m_t1[i] = tangents[1][i];
        }
        // The directions arrive normalised; a non-finite one cannot be used.
        m_inputValid = m_inputValid && KrxAllFinite(m_t0, 3) && KrxAllFinite(m_t1, 3) && Vec3Normalize(m_t0) &&
                       Vec3Normalize(m_t1);
    }
}

// Builds the frame at one end. The formulas read K as the curvature times the binormal, so K x T
// points along the principal normal. With T = (1,0,0) and K = (0,0,2), kappa is 2, N = (0,1,0) and
// B = T x N = (0,0,1).
void KrxFreeParamFitting::SetEndFrame(const double* K, const double* D, bool start) {
    const double* T = start ? m_t0 : m_t1;
    double* N = start ? m_n0 : m_n1;
    double* B = start ? m_b0 : m_b1;
    double& kappa = start ? m_kappa0 : m_kappa1;
    kappa = Vec3Length(K);
    double n[3];
    Vec3Cross(K, T, n);
    if (kappa > 1e-12 && Vec3Normalize(n)) {
        Vec3Copy(n, N);
        double b[3];
        Vec3Cross(T, N, b);
        Vec3Normalize(b);
        Vec3Copy(b, B);
    } else {
        // Without curvature there is no principal normal, so some perpendicular pair serves as the
        // frame. Setting kappa to exactly zero keeps that arbitrary normal from entering the
        // curvature relation.
        kappa = 0.0;
        CompleteFrame(T, N, B);
    }
    // With K = kappa * B, the arc-length derivative is kappa' * B - kappa * tau * N. The B
    // component therefore gives kappa', and the negated N component gives kappa times torsion.
    if (D != nullptr) {
        (start ? m_kappaPrime0 : m_kappaPrime1) = Vec3Dot(D, B);
        (start ? m_kappaTau0 : m_kappaTau1) = -Vec3Dot(D, N);
    }
}

// ---- sizes and variables ----

int KrxFreeParamFitting::GetVariableCount() const { return m_g3 ? 12 : (m_g2 ? 6 : 2); }

// Three distance components per interior point, two tangent-length terms, and for G2 and G3 three
// or five third differences of three components each. Ten interior points in a G2 fit give 30 + 2
// + 9 = 41.
int KrxFreeParamFitting::GetResidualCount() const {
    return 3 * m_interiorCount + (m_g3 ? 17 : (m_g2 ? 11 : 2));
}

// Variables minus dependent ones: G2 has two dependent offsets (6 - 2 = 4), G3 has six (12 - 6 =
// 6). The G1 path does not use a search basis.
int KrxFreeParamFitting::GetSearchDimension() const { return m_g3 ? 6 : (m_g2 ? 4 : 0); }

double KrxFreeParamFitting::GetFootDamping() const { return m_g3 ? 0.001 : (m_g2 ? 0.01 : 0.03); }

// Maps a variable to the control point it moves. This table and the one in VariableDirection must
// keep the same order. In G2, for instance, variables 1 and 2 both move control point 2, one along
// the tangent and one along the normal.
int KrxFreeParamFitting::VariableControlPoint(int c) const {
    static const int g1[2] = {1, 2};
    static const int g2[6] = {1, 2, 2, 3, 3, 4};
    static const int g3[12] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6};
    return m_g3 ? g3[c] : (m_g2 ? g2[c] : g1[c]);
}

// The end variables mirror the start variables, so variable 0 is the tangent length at the start
// and the last variable the one at the end. The end length is normally negative, because its
// control point lies behind the end point along m_t1.
const double* KrxFreeParamFitting::VariableDirection(int c) const {
    if (m_g3) {
        const double* d[12] = {m_t0, m_t0, m_n0, m_t0, m_n0, m_b0, m_b1, m_n1, m_t1, m_n1, m_t1, m_t1};
        return d[c];
    }
    if (m_g2) {
        const double* d[6] = {m_t0, m_t0, m_n0, m_n1, m_t1, m_t1};
        return d[c];
    }
    return c == 0 ? m_t0 : m_t1;
}

// Each inner control point starts at the nearer end point and then adds its variables times their
// directions. The two outer control points are not touched; ComputeStartValues must have set them
// before.
void KrxFreeParamFitting::SetControlPoints(const double* x) {
    const int k = GetVariableCount();
    double cp[8][3];
    for (int i = 1; i < m_order - 1; ++i) Vec3Copy(i < m_order / 2 ? m_p0 : m_pe, cp[i]);
    for (int c = 0; c < k; ++c) Vec3AddScaledInPlace(cp[VariableControlPoint(c)], x[c], VariableDirection(c));
    for (int i = 1; i < m_order - 1; ++i) m_curve.SetControlPointRaw(0, i, cp[i]);
}

// ---- start values ----

double KrxFreeParamFitting::ComputeStartValues(double* x) {
    const int n = m_interiorCount;
    const int k = GetVariableCount();
    const int E = m_order;
    // Cleared first so that an early return leaves the fit marked as not ready. Fit tests this
    // flag and ignores the return value, which is 0.0 on failure.
    m_startReady = false;
    m_startSolveFailed = false;
    if (!m_inputValid || n < 1) return 0.0;
    // 1. Mean of the chord-length and the uniform parameters.
    m_parameters.assign(static_cast<size_t>(n), 0.0);
    std::vector<double> s(static_cast<size_t>(n));
    const double* Q = m_interior.data();
    s[0] = Vec3Distance(Q, m_p0);
    for (int i = 1; i < n; ++i) s[i] = s[i - 1] + Vec3Distance(Q + 3 * i, Q + 3 * (i - 1));
    m_length = s[n - 1] + Vec3Distance(m_pe, Q + 3 * (n - 1));
    // 2. Tangent length estimates.
    const double chord = Vec3Distance(m_pe, m_p0);
    double u[3];
    Vec3Subtract(m_pe, m_p0, u);
    // For order 4, a chord of 3 and tangents along the chord, g is 2 and q0 and q1 are both 2.
    // This gives m_d0 = 1 and m_d1 = -1, hence evenly spaced control points at 0, 1, 2 and 3.
    const double g = chord * 8.0 / (3.0 * E);
    // The normalisation of u comes last in the condition, and q0 and q1 need its result. If an
    // earlier test fails, u stays unnormalised, but the function returns before the quotients are
    // used.
    const bool chordOk = std::isfinite(m_length) && m_length > 0.0 && chord > 1e-12 * m_length && Vec3Normalize(u);
    const double q0 = 1.0 + Vec3Dot(u, m_t0);
    const double q1 = 1.0 + Vec3Dot(u, m_t1);
    // Coincident ends, coincident points, or a chord pointing exactly against
    // an end tangent leave the tangent length estimates without a value.
    if (!chordOk || q0 <= 1e-9 || q1 <= 1e-9) return 0.0;
    // A single interior point at a quarter of the polyline length gets (0.25 + 0.5) / 2 = 0.375.
    // The uniform share keeps the parameters strictly increasing even where neighbouring points
    // coincide.
    for (int i = 0; i < n; ++i) m_parameters[i] = (s[i] / m_length + (i + 1.0) / (n + 1.0)) / 2.0;
    m_d0 = g / q0;
    m_d1 = -g / q1;
    // 3. Bezier knot vector of order E and the curve with its end points.
    KrxKnotVector bezier(E, 0.0, 1.0, 0.001);
    m_knots.MoveFrom(bezier);
    m_curve.CopyFrom(KrxNurbsMonoForm(KrxKnotVector(m_knots, false), 3, 1, false));
    m_curve.SetControlPointRaw(0, 0, m_p0);
    m_curve.SetControlPointRaw(0, E - 1, m_pe);
    // 4. Linear least squares for all variables at the fixed parameters.
    m_design.ResetState();
    m_design.Resize(3 * n, k, false);
    m_design.SetZero();
    // The solution comes back in the first k entries, so the vector needs room for k values even
    // when there are fewer equations. One interior point in a G3 fit gives 3 rows for 12
    // variables.
    std::vector<double> rhs(static_cast<size_t>(std::max(3 * n, k)), 0.0);
    double N[8];
    for (int i = 0; i < n; ++i) {
        m_knots.EvaluateBasisRaw(m_parameters[i], true, N);
        double start = 0.0, end = 0.0;
        // Basis values of the first half multiply the start point and those of the second half the
        // end point, matching SetControlPoints. At parameter 0.5 and order 4 both sums are 0.5, so
        // the right side is the data point minus the midpoint of the ends.
        for (int j = 0; j < E; ++j) (j < E / 2 ? start : end) += N[j];
        for (int j = 0; j < 3; ++j) {
            const int row = 3 * i + j;
            for (int c = 0; c < k; ++c) m_design.Set(row, c, N[VariableControlPoint(c)] * VariableDirection(c)[j]);
            rhs[row] = Q[3 * i + j] - start * m_p0[j] - end * m_pe[j];
        }
    }
    const int status = m_design.SolveInPlace(rhs.data());
    // A failed solve does not end the fit; it is recorded in m_startSolveFailed and the tangent
    // estimates take over.
    if (status == 0 || !KrxAllFinite(rhs.data(), static_cast<size_t>(k))) {
        // The estimates are a start too: tangent lengths d0 and d1, no offsets.
        m_startSolveFailed = true;
        std::fill(rhs.begin(), rhs.end(), 0.0);
        rhs[0] = m_d0;
        rhs[k - 1] = m_d1;
    }
    std::copy(rhs.begin(), rhs.begin() + k, x);
    // 5. Dependent variables from the relations at the least-squares values.
    const double F = (E - 1.0) / (E - 2.0);
    const double G = 3.0 * E / (E - 2.0);
    const double H = E * E / ((E - 1.0) * (E - 2.0));
    if (m_g3) {
        x[2] = F * m_kappa0 * x[0] * x[0];
        x[4] = G * m_kappa0 * x[0] * x[1] + H * x[0] * x[0] * x[0] * m_kappaPrime0;
        x[5] = H * x[0] * x[0] * x[0] * m_kappaTau0;
        x[9] = F * m_kappa1 * x[11] * x[11];
        x[7] = G * m_kappa1 * x[11] * x[10] + H * x[11] * x[11] * x[11] * m_kappaPrime1;
        x[6] = H * x[11] * x[11] * x[11] * m_kappaTau1;
    } else if (m_g2) {
        // The curvature at a Bezier end fixes the normal offset of the second control point
        // through the squared tangent length. For order 6, F is 1.25, so a curvature of 0.2 and a
        // tangent length of 2 give an offset of 1.25 * 0.2 * 4 = 1.
        x[2] = F * m_kappa0 * x[0] * x[0];
        x[3] = F * m_kappa1 * x[5] * x[5];
    }
    // 6. Weights.
    m_tangentWeight = 0.001;
    // Dividing by the polyline length makes the fairness residuals independent of the scale of the
    // data, since the third differences grow with that length.
    m_fairnessWeight = 0.01 / m_length;
    m_startReady = true;
    return m_fairnessWeight;
}

// ---- residuals and Jacobian ----

void KrxFreeParamFitting::ComputeResiduals(const double* x, double* f) {
    const int n = m_interiorCount;
    SetControlPoints(x);
    KrxNormalProjOnCrv projector(&m_curve);
    // Foot points to a tolerance relative to the data, so that the
    // residuals follow the analytic Jacobian closely at every scale.
    projector.SetTolerance(1e-12 * m_length);
    m_failedProjections = 0;
    m_maxDistance = 0.0;
    const double* Q = m_interior.data();
    for (int i = 0; i < n; ++i) {
        double t = m_parameters[i];
        // The search starts from the parameter of the previous evaluation and stores the new one,
        // so results carry over from call to call. A failure is only counted here; Fit rejects the
        // result if the final evaluation has one. A non-finite parameter is dropped and the old
        // one kept.
        if (!projector.ProjectPointFrom(Krx3DPoint(Q[3 * i], Q[3 * i + 1], Q[3 * i + 2]), t)) ++m_failedProjections;
        if (std::isfinite(t)) m_parameters[i] = t;
        double C[3];
        m_curve.EvaluateFormsRaw(m_parameters[i], true, C);
        Vec3Subtract(Q + 3 * i, C, f + 3 * i);
        m_maxDistance = std::max(m_maxDistance, Vec3Length(f + 3 * i));
    }
    const double w = m_tangentWeight;
    const double a0 = x[0];
    // The term is ((a0/d0)^3 - (d0/a0)^3) * w / d0, which is zero at the estimated length and
    // grows steeply as a0 goes to zero. At a0 = 2 * d0 the bracket is 8 - 0.125 = 7.875. Below
    // 1e-4 * d0, negative lengths included, rho0 stays at 1e12, the value it reaches at that
    // threshold.
    const double rho0 = a0 > 1e-4 * m_d0 ? (m_d0 * m_d0 * m_d0) / (a0 * a0 * a0) : 1e12;
    f[3 * n] = (1.0 / rho0 - rho0) * w / m_d0;
    const double a1 = x[GetVariableCount() - 1];
    // The comparison is reversed because m_d1 is negative: a usable a1 is negative too, and the
    // ratio of the cubes is positive again.
    const double rho1 = a1 < 1e-4 * m_d1 ? (m_d1 * m_d1 * m_d1) / (a1 * a1 * a1) : 1e12;
    f[3 * n + 1] = (1.0 / rho1 - rho1) * w / m_d1;
    if (!m_g2) return;
    const int vectors = m_g3 ? 5 : 3;
    double cp[8][3];
    for (int i = 0; i < m_order; ++i) m_curve.GetControlPointRaw(0, i, cp[i]);
    const double l = m_fairnessWeight;
    for (int j = 0; j < vectors; ++j) {
        double D[3];
        // Third difference of four neighbouring control points, zero when they are evenly spaced.
        // Order 6 has three such differences and order 8 has five.
        for (int c = 0; c < 3; ++c) D[c] = cp[j][c] - 3.0 * cp[j + 1][c] + 3.0 * cp[j + 2][c] - cp[j + 3][c];
        // The cubic part makes large differences cost more than in proportion. With l = 0.01 and a
        // difference of length 100, the scale is 0.01 + 0.01 = 0.02 and the residual has length 2
        // instead of 1.
        const double scale = l + l * l * l * Vec3SquaredLength(D);
        for (int c = 0; c < 3; ++c) f[3 * n + 2 + 3 * j + c] = D[c] * scale;
    }
}

// Uses m_curve and m_parameters as the last ComputeResiduals left them; x itself enters only the
// two tangent-length rows. The row layout must match that of ComputeResiduals.
void KrxFreeParamFitting::ComputeJacobian(const double* x, KrxFullMatrix* J) {
    if (J == nullptr) return;
    const int n = m_interiorCount;
    const int k = GetVariableCount();
    J->SetZero();
    KrxCurvatureOnCurve foot(&m_curve);
    const double* Q = m_interior.data();
    for (int i = 0; i < n; ++i) {
        foot.SetFootPoint(m_parameters[i], Q + 3 * i, GetFootDamping(), true);
        for (int c = 0; c < k; ++c) {
            double d[3] = {0.0, 0.0, 0.0};
            foot.DistanceVectorJacobianTimes(VariableControlPoint(c), VariableDirection(c), d);
            for (int r = 0; r < 3; ++r) J->Set(3 * i + r, c, d[r]);
        }
    }
    const double w = m_tangentWeight;
    const double a0 = x[0];
    // s0 stands for a0 squared in the derivative 3w * (d0^2 / a0^4 + a0^2 / d0^4). Below the
    // threshold the residual is constant, but the slope at the threshold is kept, so the entry
    // does not vanish and still drives the length upwards.
    const double s0 = a0 > 1e-4 * m_d0 ? a0 * a0 : 1e-8 * m_d0 * m_d0;
    J->Set(3 * n, 0, 3.0 * w * (m_d0 * m_d0 / (s0 * s0) + s0 / (m_d0 * m_d0 * m_d0 * m_d0)));
    const double a1 = x[k - 1];
    const double s1 = a1 < 1e-4 * m_d1 ? a1 * a1 : 1e-8 * m_d1 * m_d1;
    J->Set(3 * n + 1, k - 1, 3.0 * w * (m_d1 * m_d1 / (s1 * s1) + s1 / (m_d1 * m_d1 * m_d1 * m_d1)));
    if (!m_g2) return;
    const int vectors = m_g3 ? 5 : 3;
    double cp[8][3];
    for (int i = 0; i < m_order; ++i) m_curve.GetControlPointRaw(0, i, cp[i]);
    const double l = m_fairnessWeight;
    const double l3 = l * l * l;
    static const double coefficient[4] = {1.0, -3.0, 3.0, -1.0};
    for (int j = 0; j < vectors; ++j) {
        double D[3];
        for (int c = 0; c < 3; ++c) D[c] = cp[j][c] - 3.0 * cp[j + 1][c] + 3.0 * cp[j + 2][c] - cp[j + 3][c];
        const double scale = l + l3 * Vec3SquaredLength(D);
        for (int c = 0; c < k; ++c) {
            // A variable affects third difference j only if its control point is one of j to j +
            // 3. Control point 2 enters difference 1 at offset 1, with coefficient -3.
            const int offset = VariableControlPoint(c) - j;
            const double gamma = offset >= 0 && offset < 4 ? coefficient[offset] : 0.0;
            const double* u = VariableDirection(c);
            const double du = Vec3Dot(D, u);
            for (int r = 0; r < 3; ++r) {
                // Product rule on D * scale: the first part changes D along u, the second comes
                // from the squared length inside scale. Changing the scale formula in
                // ComputeResiduals means changing this line too.
                J->Set(3 * n + 2 + 3 * j + r, c, gamma * (scale * u[r] + 2.0 * l3 * du * D[r]));
            }
        }
    }
}

// ---- constrained path ----

void KrxFreeParamFitting::ProjectVariables(double* x) {
    if (m_g3) {
        const int s[5] = {0, 1, 2, 4, 5};
        const int e[5] = {11, 10, 9, 7, 6};
        for (int i = 0; i < 5; ++i) m_record[i] = x[s[i]];
        m_startConstraint->SolveCurveEnd(m_record);
        for (int i = 0; i < 5; ++i) x[s[i]] = m_record[i];
        for (int i = 0; i < 5; ++i) m_record[i] = x[e[i]];
        m_endConstraint->SolveCurveEnd(m_record);
        for (int i = 0; i < 5; ++i) x[e[i]] = m_record[i];
    } else if (m_g2) {
        m_record[0] = x[0];
        m_record[1] = x[2];
        m_startConstraint->SolveCurveEnd(m_record);
        x[0] = m_record[0];
        x[2] = m_record[1];
        m_record[0] = x[5];
        m_record[1] = x[3];
        m_endConstraint->SolveCurveEnd(m_record);
        x[5] = m_record[0];
        x[3] = m_record[1];
    }
}

// Fills the derivatives of all variables with respect to the free ones, one column per free
// variable. The columns stand for variables 0, 1, 4, 5 in G2 and 0, 1, 3, 8, 10, 11 in G3. The
// column count selects the layout, so Z must arrive sized to GetSearchDimension.
void KrxFreeParamFitting::ComputeSearchBasis(const double* x, KrxFullMatrix& Z) const {
    Z.SetZero();
    if (Z.GetColumnCount() != 6) {
        const double F2 = 2.0 * (m_order - 1.0) / (m_order - 2.0);
        Z.Set(0, 0, 1.0);
        Z.Set(1, 1, 1.0);
        // Derivative of F * kappa * x0^2. For order 6 with a curvature of 0.2 and x0 = 2 the entry
        // is 2.5 * 0.2 * 2 = 1.
        Z.Set(2, 0, F2 * m_kappa0 * x[0]);
        Z.Set(3, 3, F2 * m_kappa1 * x[5]);
        Z.Set(4, 2, 1.0);
        Z.Set(5, 3, 1.0);
        return;
    }
    // From here on the formulas use the curve degree, not the order. For order 8, d is 7, F is
    // 7/6, R is 4.2 and S is 7 - 16.8 = -9.8.
    const double d = m_order - 1.0;
    const double F = d / (d - 1.0);
    const double R = 3.0 * d / (d - 2.0);
    const double S = 6.0 * (F - 2.0 * d / (d - 2.0));
    const double P = R * F * x[0] * x[0];
    const double Pe = R * F * x[11] * x[11];
    Z.Set(0, 0, 1.0);
    Z.Set(1, 1, 1.0);
    Z.Set(2, 0, 2.0 * F * m_kappa0 * x[0]);
    Z.Set(3, 2, 1.0);
    // The normal offset of the third control point depends on both tangential lengths before it,
    // so row 4 has entries in columns 0 and 1. The binormal offset in row 5 depends on x[0] alone.
    // Rows 6 and 7 mirror this at the end.
    Z.Set(4, 0, (R * x[1] + S * x[0]) * m_kappa0 + P * m_kappaPrime0);
    Z.Set(4, 1, R * x[0] * m_kappa0);
    Z.Set(5, 0, P * m_kappaTau0);
    Z.Set(6, 5, Pe * m_kappaTau1);
    Z.Set(7, 4, R * x[11] * m_kappa1);
    Z.Set(7, 5, (R * x[10] + S * x[11]) * m_kappa1 + Pe * m_kappaPrime1);
    Z.Set(8, 3, 1.0);
    Z.Set(9, 5, 2.0 * F * m_kappa1 * x[11]);
    Z.Set(10, 4, 1.0);
    Z.Set(11, 5, 1.0);
}

// ---- the solve ----

bool KrxFreeParamFitting::Fit() {
    // Remains -1 when no solver runs, which tells a failed start from a solver result.
    m_solverCode = -1;
    const int k = GetVariableCount();
    const int m = GetResidualCount();
    m_variables.assign(static_cast<size_t>(k), 0.0);
    ComputeStartValues(m_variables.data());
    if (!m_startReady) return false;
    if (m_g2) {
        KrxFreeParamFittingFunc solver(this, m, k, GetSearchDimension(), false);
        solver.SetPoint(m_variables.data());
        m_solverCode = solver.Solve(m_variables.data());
    } else {
        KrxFreeParamFittingFUN function(this, m, k);
        KrxLMMinimize minimizer(&function);
        KrxNDVector x(k);
        for (int c = 0; c < k; ++c) x[c] = m_variables[c];
        m_solverCode = minimizer.Minimize(x);
        for (int c = 0; c < k; ++c) m_variables[c] = x[c];
    }
    // The minimiser may have evaluated a rejected trial point last: bring the
    // curve and the parameters back to the variables it returned.
    std::vector<double> f(static_cast<size_t>(m));
    ComputeResiduals(m_variables.data(), f.data());
    // Codes 1 to 4 are the minimiser's convergence tests; 5 (no further
    // reduction possible) ends at a point it cannot improve, which for a
    // least-squares fit with a non-zero residual is its normal end. The
    // iteration limit (0) and an interruption (6) are not results.
    const bool converged = m_solverCode >= 1 && m_solverCode <= 5;
    // The solver code alone is not enough: the variables and parameters must also be finite, and
    // the failed projection count comes from the final evaluation above, not from trial points.
    const bool finite = KrxAllFinite(m_variables.data(), m_variables.size()) &&
                        KrxAllFinite(m_parameters.data(), m_parameters.size()) && std::isfinite(m_maxDistance);
    return converged && finite && m_failedProjections == 0;
}

// ---- G1 adapter ----

KrxFreeParamFittingFUN::KrxFreeParamFittingFUN(KrxFreeParamFitting* fitting, int m, int k)
    : KrxFunctionNM(m, k), m_fitting(fitting), m_m(m), m_k(k) {}

// The matrix is newly allocated and ownership passes to the caller.
KrxMatrix* KrxFreeParamFittingFUN::CreateJacobianMatrix() { return new KrxFullMatrix(m_m, m_k); }

// Writes straight into the vector's storage, which must hold 3 * n + 2 values for n interior
// points.
void KrxFreeParamFittingFUN::Evaluate(const double* x, KrxNDVector& f) { m_fitting->ComputeResiduals(x, f.GetData()); }

void KrxFreeParamFittingFUN::ComputeJacobian(const double* x, KrxMatrix& J) {
    J.ResetState();
    J.Resize(m_m, m_k, false);
    // The kind test guards the cast; a matrix of another kind is resized but not filled.
    if (J.GetKind() == 1) m_fitting->ComputeJacobian(x, static_cast<KrxFullMatrix*>(&J));
}
