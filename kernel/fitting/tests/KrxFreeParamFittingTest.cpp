// Bezier fits with end frames and free point parameters: start values, exact
// reproduction of a cubic with its own frames, end conditions of the G2 and
// G3 results measured on the curve, derivatives against finite differences,
// and input without a defined fit.
#include "kernel/fitting/KrxFreeParamFitting.h"

#include "kernel/continuity/KrxUpdateToGnConstraint.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxVec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Position and first three parameter derivatives of a curve at one parameter. The derivatives are
// taken by the curve parameter, not by arc length, so CurvatureData has to divide the speed out.
struct Derivs {
    double p[3], d1[3], d2[3], d3[3];
};

Derivs Eval(const KrxNurbsMonoForm& c, double t) {
    Derivs d;
    c.Evaluate(t, d.p, d.d1, d.d2, d.d3);
    return d;
}

// Curvature binormal and its arc-length derivative from the derivatives.
void CurvatureData(const Derivs& d, double* kB, double* dkB) {
    // The speed s must not be zero, since it divides everything below. The curvature binormal is
    // (c' x c'') / s^3. Its parameter derivative has no c'' x c'' term because that product
    // vanishes, which leaves c' x c''' and the derivative of s^-3. The last division by s turns
    // the parameter derivative into one by arc length.
    const double s = Vec3Length(d.d1);
    double c12[3], c13[3];
    Vec3Cross(d.d1, d.d2, c12);
    Vec3Cross(d.d1, d.d3, c13);
    const double dot = Vec3Dot(d.d1, d.d2);
    for (int i = 0; i < 3; ++i) {
        kB[i] = c12[i] / (s * s * s);
        dkB[i] = (c13[i] / (s * s * s) - 3.0 * dot * c12[i] / std::pow(s, 5)) / s;
    }
}

// A bent, twisted reference curve (quintic Bezier) sampled at n + 2 points.
KrxNurbsMonoForm FreeParamFittingReference() {
    // Six control points as consecutive xyz triples, matching the 6 passed to the knot vector and
    // the dimension 3 passed to the curve.
    const std::vector<double> cp = {0, 0, 0, 1, 0.6, 0.1, 2, 1.1, -0.2, 3, 1.0, 0.4, 4, 0.3, 0.6, 5, -0.2, 0.2};
    return KrxNurbsMonoForm(cp, KrxKnotVector(6, 0.0, 1.0, 0.001), 3, 1, false);
}

// Needs count of at least 2, because count - 1 divides. The optional scale multiplies the sampled
// points and leaves the curve itself alone, so frames for scaled data must come from EndFrames
// with the same scale.
std::vector<double> Sample(const KrxNurbsMonoForm& c, int count, double scale = 1.0) {
    std::vector<double> pts;
    for (int i = 0; i < count; ++i) {
        const double t = i / double(count - 1);
        // The added term is zero at t = 0 and t = 1, so the first and last samples are the curve's
        // own ends and the frames of EndFrames belong to them. In between it shifts forward by
        // less than 0.02: t = 0.5 becomes about 0.51995.
        const double s = t + 0.08 * std::sin(3.0 * t) * t * (1 - t);  // uneven spacing
        double p[3];
        c.Evaluate(s, p);
        pts.insert(pts.end(), {scale * p[0], scale * p[1], scale * p[2]});
    }
    return pts;
}

// Fills two entries in each of T, K and D: index 0 for the start, index 1 for the end. Enlarging a
// curve by scale leaves its tangent directions alone, divides curvature by scale and the
// arc-length derivative of curvature by scale squared. With scale 1e-3, K grows by 1e3 and D by
// 1e6.
void EndFrames(const KrxNurbsMonoForm& c, Krx3DDirection* T, Krx3DVector* K, Krx3DVector* D, double scale = 1.0) {
    for (int e = 0; e < 2; ++e) {
        const Derivs d = Eval(c, e == 0 ? 0.0 : 1.0);
        double kB[3], dkB[3];
        CurvatureData(d, kB, dkB);
        T[e] = Krx3DDirection(d.d1[0], d.d1[1], d.d1[2]);
        K[e] = Krx3DVector(kB[0] / scale, kB[1] / scale, kB[2] / scale);
        const double s2 = scale * scale;
        D[e] = Krx3DVector(dkB[0] / s2, dkB[1] / s2, dkB[2] / s2);
    }
}

// Angle in radians from 0 to pi, for vectors of any nonzero length. Using atan2 on the cross and
// dot products keeps tiny angles accurate, where an arc cosine near 1 would lose the digits that
// tolerances such as 1e-10 depend on.
double FreeParamFittingAngle(const double* a, const double* b) {
    double c[3];
    Vec3Cross(a, b, c);
    return std::atan2(Vec3Length(c), Vec3Dot(a, b));
}

// Compares the start parameters and length estimates with values worked out by hand, for a single
// interior point, for a point array with a surplus double, and for evenly spaced points on a line
// in the three modes.
TEST(KrxFreeParamFitting, StartValuesOfOneInteriorPointAndOfStraightData) {
    {
        const std::vector<double> pts = {0, 0, 0, 1.0, 0.7, 0.0, 3, 0, 0};
        const Krx3DDirection T[2] = {Krx3DDirection(1, 0.2, 0), Krx3DDirection(1, -0.2, 0)};
        KrxFreeParamFitting fit(pts, T, 4);
        double x[2];
        fit.ComputeStartValues(x);
        const double a = std::sqrt(1.0 + 0.49), b = std::sqrt(4.0 + 0.49);
        const double L = a + b;
        EXPECT_NEAR(fit.GetPolylineLength(), L, 1e-14);
        ASSERT_EQ(fit.GetParameters().size(), 1u);
        // The expected parameter is the mean of the chord-length fraction and the uniform value
        // 1/2. Here a is about 1.2207 and L about 3.3396, so the fraction is 0.3655 and the
        // parameter about 0.4328.
        EXPECT_NEAR(fit.GetParameters()[0], (a / L + 0.5) / 2.0, 1e-15);
    }
    {
        // Ten doubles: one interior point (doubles 3..5), the end point is the
        // last three; double 6 is not read.
        const std::vector<double> pts = {0, 0, 0, 1.0, 0.7, 0.0, 123.0, 3, 0, 0};
        const Krx3DDirection T[2] = {Krx3DDirection(1, 0.2, 0), Krx3DDirection(1, -0.2, 0)};
        KrxFreeParamFitting fit(pts, T, 4);
        double x[2];
        fit.ComputeStartValues(x);
        ASSERT_EQ(fit.GetInteriorCount(), 1);
        const double a = std::sqrt(1.0 + 0.49), b = std::sqrt(4.0 + 0.49);
        EXPECT_NEAR(fit.GetParameters()[0], (a / (a + b) + 0.5) / 2.0, 1e-15);
    }
    // Evenly spaced on a segment with the segment's direction at both ends.
    for (int order : {4, 6, 8}) {
        const int n = 5;
        const double P0[3] = {1, 2, 3}, Pe[3] = {4, -2, 3};
        std::vector<double> pts;
        for (int i = 0; i <= n + 1; ++i) {
            // The parameter s runs over 0, 1/6, ..., 1 for the seven points. Chord-length and
            // uniform parameters then coincide, so their mean must be (i + 1) / 6 for interior
            // point i.
            const double s = i / double(n + 1);
            for (int c = 0; c < 3; ++c) pts.push_back(P0[c] + s * (Pe[c] - P0[c]));
        }
        const Krx3DDirection T[2] = {Krx3DDirection(3, -4, 0), Krx3DDirection(3, -4, 0)};
        const Krx3DVector K[2] = {Krx3DVector(), Krx3DVector()};
        const Krx3DVector D[2] = {Krx3DVector(), Krx3DVector()};
        std::unique_ptr<KrxFreeParamFitting> fit;
        // The constructor arguments select the mode: tangents alone go with order 4, tangents and
        // curvature vectors with order 6, and the added curvature derivatives with order 8.
        if (order == 4) fit.reset(new KrxFreeParamFitting(pts, T, 4));
        else if (order == 6) fit.reset(new KrxFreeParamFitting(pts, T, K, 6));
        else fit.reset(new KrxFreeParamFitting(pts, T, K, D, 8));
        std::vector<double> x(fit->GetVariableCount());
        fit->ComputeStartValues(x.data());
        for (int i = 0; i < n; ++i) EXPECT_NEAR(fit->GetParameters()[i], (i + 1.0) / (n + 1), 1e-14);
        // The chord from P0 to Pe has length 5. Order 4 gives 20/12, a third of the chord, which
        // spaces the four control points of a cubic evenly along the segment; order 6 gives 10/9
        // and order 8 gives 5/6.
        EXPECT_NEAR(fit->GetStartLengthEstimate(), 4.0 * 5.0 / (3.0 * order), 1e-14);
        // The end estimate is negative because the inner control point is the end point plus this
        // length times the forward tangent, and it has to lie behind the end point.
        EXPECT_NEAR(fit->GetEndLengthEstimate(), -fit->GetStartLengthEstimate(), 1e-14);
        if (order == 6) {
            // Zero curvature: the normal offsets vanish.
            EXPECT_EQ(x[2], 0.0);
            EXPECT_EQ(x[3], 0.0);
        }
    }
}

// The cubic is built from the same tangent lengths the fit should estimate, so the exact variables
// are known beforehand and the residuals there must vanish.
TEST(KrxFreeParamFitting, CubicWithItsOwnFramesIsReproduced) {
    const double P0[3] = {0, 0, 0}, Pe[3] = {4, 1, 0.5};
    const Krx3DDirection T[2] = {Krx3DDirection(1, 0.8, 0.3), Krx3DDirection(1, -0.5, 0.2)};
    // d0, d1 of the start values for this chord and these tangents.
    double u[3];
    Vec3UnitDifference(Pe, P0, u);
    // The factor is 8 / (3 * order) with order 4. Dividing by one plus the cosine between chord
    // and tangent yields a third of the chord when both are parallel, and more as the tangent
    // turns away.
    const double g = Vec3Distance(Pe, P0) * 8.0 / 12.0;
    const double t0[3] = {T[0][0], T[0][1], T[0][2]}, t1[3] = {T[1][0], T[1][1], T[1][2]};
    const double d0 = g / (1 + Vec3Dot(u, t0)), d1 = -g / (1 + Vec3Dot(u, t1));
    std::vector<double> cp(12);
    for (int c = 0; c < 3; ++c) {
        cp[c] = P0[c];
        cp[3 + c] = P0[c] + d0 * t0[c];
        cp[6 + c] = Pe[c] + d1 * t1[c];
        cp[9 + c] = Pe[c];
    }
    const KrxNurbsMonoForm cubic(cp, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    const std::vector<double> ts = {0.0, 0.12, 0.3, 0.45, 0.61, 0.8, 0.93, 1.0};
    std::vector<double> pts;
    for (double t : ts) {
        double p[3];
        cubic.Evaluate(t, p);
        pts.insert(pts.end(), p, p + 3);
    }
    KrxFreeParamFitting fit(pts, T, 4);
    double x[2];
    // This call precedes the residuals so that the foot parameters have a starting position;
    // ComputeResiduals then moves them to the feet on the curve given by xs, which the parameter
    // check below relies on.
    fit.ComputeStartValues(x);
    EXPECT_NEAR(fit.GetStartLengthEstimate(), d0, 1e-14);
    const double xs[2] = {d0, d1};
    std::vector<double> f(fit.GetResidualCount());
    fit.ComputeResiduals(xs, f.data());
    for (double r : f) EXPECT_NEAR(r, 0.0, 1e-10);
    // Only interior points have a free parameter, hence the offset: parameter 0 belongs to ts[1] =
    // 0.12 and the last one to 0.93. Writing i + 2 on the left avoids an unsigned subtraction.
    for (size_t i = 0; i + 2 < ts.size(); ++i) EXPECT_NEAR(fit.GetParameters()[i], ts[i + 1], 1e-8);
    // The whole fit ends there.
    KrxFreeParamFitting full(pts, T, 4);
    EXPECT_TRUE(full.Fit());
    EXPECT_NEAR(full.GetVariables()[0], d0, 1e-6);
    EXPECT_NEAR(full.GetVariables()[1], d1, 1e-6);
    EXPECT_LT(full.GetMaxPointDistance(), 1e-7);
}

// Measures the end conditions of a fitted curve against the given frames.
void CheckEnds(const KrxFreeParamFitting& fit, const Krx3DDirection* T, const Krx3DVector* K, const Krx3DVector* D,
               bool g3) {
    // The curvature vectors in K must be nonzero at both ends, because their direction is compared
    // and the normal for the G3 check is built from them. D is read only when g3 is true.
    const KrxNurbsMonoForm& c = fit.GetCurve();
    for (int e = 0; e < 2; ++e) {
        const Derivs d = Eval(c, e == 0 ? 0.0 : 1.0);
        const double t[3] = {T[e][0], T[e][1], T[e][2]};
        EXPECT_LT(FreeParamFittingAngle(d.d1, t), 1e-10) << "end " << e;
        double kB[3], dkB[3];
        CurvatureData(d, kB, dkB);
        const double k[3] = {K[e][0], K[e][1], K[e][2]};
        const double kappa = Vec3Length(k);
        // This tolerance is relative to the given curvature, so the same check works for data
        // scaled by 1e-3 or 1e3.
        EXPECT_NEAR(Vec3Length(kB), kappa, 1e-8 * kappa) << "end " << e;
        EXPECT_LT(FreeParamFittingAngle(kB, k), 1e-8);
        if (g3) {
            double n[3], b[3];
            // K lies along the binormal, so k x t gives the principal normal and t x n gives the
            // binormal back.
            Vec3UnitCross(k, t, n);
            Vec3UnitCross(t, n, b);
            const double dv[3] = {D[e][0], D[e][1], D[e][2]};
            // The derivative of curvature times binormal is kappa' b - kappa tau n. Its binormal
            // part is therefore the change of curvature, and the negated normal part below is
            // curvature times torsion. It has no tangential part, so these two numbers describe it
            // fully.
            EXPECT_NEAR(Vec3Dot(dkB, b), Vec3Dot(dv, b), 1e-8 * (1 + std::fabs(Vec3Dot(dv, b)))) << "end " << e;
            EXPECT_NEAR(-Vec3Dot(dkB, n), -Vec3Dot(dv, n), 1e-8 * (1 + std::fabs(Vec3Dot(dv, n)))) << "end " << e;
        }
    }
}

// The frames are measured on the curve that supplied the points, so end conditions and data agree
// and a close fit is possible.
TEST(KrxFreeParamFitting, G2AndG3ResultsMeetTheirEndConditions) {
    const KrxNurbsMonoForm ref = FreeParamFittingReference();
    const std::vector<double> pts = Sample(ref, 14);
    Krx3DDirection T[2];
    Krx3DVector K[2], D[2];
    EndFrames(ref, T, K, D);
    {
        KrxFreeParamFitting fit(pts, T, K, 6);
        EXPECT_TRUE(fit.Fit()) << fit.GetSolverCode();
        CheckEnds(fit, T, K, D, false);
        EXPECT_LT(fit.GetMaxPointDistance(), 0.05);
        // A positive first variable keeps the curve leaving the start point along the given
        // tangent; a negative one would reverse it.
        EXPECT_GT(fit.GetVariables()[0], 0.0);
    }
    {
        KrxFreeParamFitting fit(pts, T, K, D, 8);
        EXPECT_TRUE(fit.Fit()) << fit.GetSolverCode();
        CheckEnds(fit, T, K, D, true);
        EXPECT_LT(fit.GetMaxPointDistance(), 0.05);
    }
}

// Jacobian against central differences of the residuals; the point rows of
// the Jacobian damp the move of the foot parameter by (1 - delta), so the
// expected column adds delta C' dt/dx back.
void CheckJacobian(KrxFreeParamFitting& fit, std::vector<double> x) {
    const int m = fit.GetResidualCount(), k = fit.GetVariableCount(), n = fit.GetInteriorCount();
    const double delta = fit.GetFootDamping();
    std::vector<double> f(m);
    fit.ComputeResiduals(x.data(), f.data());
    // Settle the foot points before differencing.
    fit.ComputeResiduals(x.data(), f.data());
    // These settled parameters mark where the curve tangent is taken for the correction, and they
    // must be saved before the shifted evaluations move them.
    const std::vector<double> t0 = fit.GetParameters();
    KrxFullMatrix J(m, k);
    fit.ComputeJacobian(x.data(), &J);
    const double h = 1e-5;
    std::vector<double> fp(m), fm(m);
    for (int c = 0; c < k; ++c) {
        std::vector<double> xp = x, xm = x;
        xp[c] += h;
        xm[c] -= h;
        fit.ComputeResiduals(xp.data(), fp.data());
        const std::vector<double> tp = fit.GetParameters();
        fit.ComputeResiduals(xm.data(), fm.data());
        const std::vector<double> tm = fit.GetParameters();
        // ComputeResiduals changes the stored curve and foot parameters. Evaluating at x again
        // puts both back, so that GetCurve() below is the curve at x and the next column starts
        // from the same feet.
        fit.ComputeResiduals(x.data(), f.data());
        for (int i = 0; i < m; ++i) {
            double expected = (fp[i] - fm[i]) / (2 * h);
            // The first 3n rows hold three coordinates for each interior point: row 7 is
            // coordinate 1 of point 2. Rows beyond them do not get the foot correction and are
            // compared with the plain difference quotient.
            if (i < 3 * n) {
                const int p = i / 3;
                const Derivs d = Eval(fit.GetCurve(), t0[p]);
                expected += delta * d.d1[i % 3] * (tp[p] - tm[p]) / (2 * h);
            }
            EXPECT_NEAR(J.Get(i, c), expected, 2e-5 * (1 + std::fabs(expected))) << "row " << i << " column " << c;
        }
    }
}

TEST(KrxFreeParamFitting, JacobiansMatchFiniteDifferences) {
    const KrxNurbsMonoForm ref = FreeParamFittingReference();
    const std::vector<double> pts = Sample(ref, 7);
    Krx3DDirection T[2];
    Krx3DVector K[2], D[2];
    EndFrames(ref, T, K, D);
    {
        KrxFreeParamFitting fit(pts, T, 4);
        std::vector<double> x(2);
        fit.ComputeStartValues(x.data());
        // Moving away from the start values tests the Jacobian at a general position, with the two
        // lengths changed in opposite directions.
        x[0] *= 1.1;
        x[1] *= 0.9;
        CheckJacobian(fit, x);
    }
    {
        KrxFreeParamFitting fit(pts, T, K, 6);
        std::vector<double> x(6);
        fit.ComputeStartValues(x.data());
        x[1] += 0.05;
        x[3] -= 0.02;
        CheckJacobian(fit, x);
    }
    {
        KrxFreeParamFitting fit(pts, T, K, D, 8);
        std::vector<double> x(12);
        fit.ComputeStartValues(x.data());
        // Gives the variables different small shifts of at most 0.01; x[0] stays as it is because
        // sin(0) is 0.
        for (int c = 0; c < 12; ++c) x[c] += 0.01 * std::sin(double(c));
        CheckJacobian(fit, x);
    }
}

TEST(KrxFreeParamFitting, SearchBasisSpansTheTangentSpaceOfTheRelations) {
    const KrxNurbsMonoForm ref = FreeParamFittingReference();
    const std::vector<double> pts = Sample(ref, 7);
    Krx3DDirection T[2];
    Krx3DVector K[2], D[2];
    EndFrames(ref, T, K, D);
    for (int order : {6, 8}) {
        std::unique_ptr<KrxFreeParamFitting> fit(order == 6 ? new KrxFreeParamFitting(pts, T, K, 6)
                                                            : new KrxFreeParamFitting(pts, T, K, D, 8));
        const int k = fit->GetVariableCount(), r = fit->GetSearchDimension();
        std::vector<double> x(k);
        fit->ComputeStartValues(x.data());
        // The basis is tangent to the relations at a point that fulfils them. Without this
        // projection, the later one would add its own correction to y - x, and dividing by eps
        // would swamp the comparison.
        fit->ProjectVariables(x.data());
        KrxFullMatrix Z(k, r);
        fit->ComputeSearchBasis(x.data(), Z);
        // Moving along a column and projecting back stays on the column to
        // second order.
        const double eps = 1e-5;
        for (int j = 0; j < r; ++j) {
            std::vector<double> y = x;
            for (int i = 0; i < k; ++i) y[i] += eps * Z.Get(i, j);
            fit->ProjectVariables(y.data());
            // The second-order deviation is divided by eps once, so an error proportional to eps =
            // 1e-5 remains, which the tolerance of 1e-4 has to cover.
            for (int i = 0; i < k; ++i) EXPECT_NEAR((y[i] - x[i]) / eps, Z.Get(i, j), 1e-4) << order << " " << i << " " << j;
        }
    }
}

TEST(KrxFreeParamFitting, ASingularStartSolveFallsBackToTheLengthEstimates) {
    // One interior point on a straight segment with both tangents along it:
    // the two columns of the start problem are parallel.
    const std::vector<double> pts = {0, 0, 0, 1, 0, 0, 3, 0, 0};
    const Krx3DDirection T[2] = {Krx3DDirection(1, 0, 0), Krx3DDirection(1, 0, 0)};
    KrxFreeParamFitting fit(pts, T, 4);
    EXPECT_TRUE(fit.Fit()) << fit.GetSolverCode();
    // The failed start solve must not make the fit fail: the length estimates take over. For this
    // chord of length 3 they are 1 and -1, placing the inner control points at x = 1 and x = 2.
    EXPECT_TRUE(fit.StartSolveFailed());
    EXPECT_LT(fit.GetMaxPointDistance(), 1e-9);
    for (int k = 0; k < 4; ++k) {
        double p[3];
        fit.GetCurve().GetControlPointRaw(0, k, p);
        // Exact zeros can be demanded because the end points and both tangents have no y or z
        // part, so no rounding can enter there.
        EXPECT_EQ(p[1], 0.0);
        EXPECT_EQ(p[2], 0.0);
    }
}

TEST(KrxFreeParamFitting, InputWithoutADefinedFitIsRefused) {
    const Krx3DDirection T[2] = {Krx3DDirection(1, 0, 0), Krx3DDirection(1, 0, 0)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> pts;
        Krx3DDirection t0, t1;
    };
    // Each case leaves something undefined. Two points have no interior point, coincident ends
    // have no chord direction, and a start tangent opposite to the chord makes one plus the cosine
    // zero, the divisor of the length estimate.
    const std::vector<Case> cases = {
        {"two points", {0, 0, 0, 1, 0, 0}, T[0], T[1]},
        {"no points", {}, T[0], T[1]},
        {"NaN", {0, 0, 0, 0.5, nan, 0, 1, 0, 0}, T[0], T[1]},
        {"coincident ends", {0, 0, 0, 0.5, 0.2, 0, 0, 0, 0}, T[0], T[1]},
        {"all points equal", {1, 1, 1, 1, 1, 1, 1, 1, 1}, T[0], T[1]},
        {"chord against the start tangent", {0, 0, 0, 0.5, 0.1, 0, 1, 0, 0}, Krx3DDirection(-1, 0, 0), T[1]},
        {"infinite tangent", {0, 0, 0, 0.5, 0.1, 0, 1, 0, 0}, Krx3DDirection(std::numeric_limits<double>::infinity(), 0, 0), T[1]},
    };
    for (const Case& c : cases) {
        Krx3DDirection t[2] = {c.t0, c.t1};
        KrxFreeParamFitting fit(c.pts, t, 4);
        EXPECT_FALSE(fit.Fit()) << c.name;
        EXPECT_EQ(fit.GetSolverCode(), -1) << c.name;
    }
    // An order that does not belong to the mode.
    const std::vector<double> pts = {0, 0, 0, 0.5, 0.1, 0, 1, 0, 0};
    // Tangents alone with order 6 mix two modes, since order 6 also takes curvature vectors; Fit
    // has to report failure although the points are usable.
    KrxFreeParamFitting wrong(pts, T, 6);
    EXPECT_FALSE(wrong.Fit());
}

TEST(KrxFreeParamFitting, ScaledDataGivesAFiniteCurveWithItsEndConditions) {
    const KrxNurbsMonoForm ref = FreeParamFittingReference();
    for (double scale : {1e-3, 1e3}) {
        const std::vector<double> pts = Sample(ref, 10, scale);
        Krx3DDirection T[2];
        Krx3DVector K[2], D[2];
        // The frames must carry the same scale as the points, otherwise the prescribed curvature
        // would contradict the data by a factor of a thousand.
        EndFrames(ref, T, K, D, scale);
        KrxFreeParamFitting g1(pts, T, 4);
        const bool r1 = g1.Fit();
        KrxFreeParamFitting g2(pts, T, K, 6);
        const bool r2 = g2.Fit();
        EXPECT_TRUE(r1) << scale << " " << g1.GetSolverCode();
        EXPECT_TRUE(r2) << scale << " " << g2.GetSolverCode();
        for (const KrxFreeParamFitting* f : {&g1, &g2}) {
            // Code -1 marks refused input, so this stops the test before the variables and the
            // curve of such a fit are read.
            ASSERT_GE(f->GetSolverCode(), 0);
            for (double v : f->GetVariables()) EXPECT_TRUE(std::isfinite(v));
            // End points bit for bit, tangent directions exact.
            double p[3];
            f->GetCurve().GetControlPointRaw(0, 0, p);
            EXPECT_EQ(p[0], pts[0]);
            EXPECT_EQ(p[1], pts[1]);
            const Derivs d = Eval(f->GetCurve(), 0.0);
            const double t[3] = {T[0][0], T[0][1], T[0][2]};
            // With a negative start length the first derivative points against T and the angle
            // would be pi, so the direction is compared only for a positive length.
            if (f->GetVariables()[0] > 0) {
                EXPECT_LT(FreeParamFittingAngle(d.d1, t), 1e-10);
            }
        }
        // Only the order 6 fit was given curvature vectors, so only it is held to them; the order
        // 4 fit has just its tangents to meet.
        CheckEnds(g2, T, K, D, false);
    }
}

}  // namespace
