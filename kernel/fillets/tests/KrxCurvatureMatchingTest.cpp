/*
 * Solves for small changes to control points that give a curve a wanted curvature, or a wanted
 * change of curvature, at one end, and checks the solved curves. The first half moves one control
 * point of a parameter curve on a curved surface: a function object supplies the residual, the
 * minimiser finds the step from a start value, and GetResult or ApplyTo turns that step into a
 * curve. The second half works on flat lists of twelve coordinates for a spatial cubic, where the
 * unknowns are tensions or a parameter. Most solved curves are measured again with difference
 * quotients, so an error in a solver's own formulas cannot confirm itself.
 */
#include "kernel/fillets/KrxCurvatureMatching.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Adopt takes over the reference the new object starts with, so the holder returned is the sole
// owner. The planar curve has to stay inside the surface's parameter domain.
HevKrRefPtr<KrxNurbsPCurve> CurveOnWavy(const KrxNurbsMonoForm& planar) {
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(planar, PCurveTestSupport::Wavy()));
}

// A 2-D Bezier curve of the given order through the inside of the unit square.
KrxNurbsMonoForm Bezier2D(int order) {
    // Order must be at least 2, since order 1 would divide zero by zero here. Order 2 gives s = 0
    // and 1, so the points are (0.1, 0.2) and about (0.9, 0.728). The sine term bends the higher
    // orders, so that their curvature is not zero throughout.
    std::vector<double> values;
    for (int i = 0; i < order; ++i) {
        const double s = i / double(order - 1);
        values.push_back(0.1 + 0.8 * s);
        values.push_back(0.2 + 0.5 * s + 0.2 * std::sin(3.0 * s));
    }
    return KrxNurbsMonoForm(values, PCurveTestSupport::Knots(order, {0, 1}, {order, order}), 2, 1, false);
}

// Runs a one-variable solve. The vector carries the start value in and the solution out, and no
// status is passed on, so callers must judge the result by the curve it gives.
double Minimise(KrxFunctionNM& f, double start) {
    KrxLMMinimize minimizer(&f);
    KrxNDVector x(1, start);
    minimizer.Minimize(x);
    return x[0];
}

// Lays the control points out one after another, so coordinate k of point i stands at i *
// dimension + k. For a planar curve, point 2 takes entries 4 and 5.
std::vector<double> ControlPoints(const KrxNurbsMonoForm& c) {
    std::vector<double> all, one;
    for (int i = 0; i < c.GetNumberOfControlPoints(); ++i) {
        c.GetControlPoint(0, i, one);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

// The solvers' convention for ends: 1 is the start of the curve, and 0 is the end.
double EndParameter(const KrxCurve& c, int endFlag) {
    return endFlag == 1 ? c.GetStartParameter() : c.GetEndParameter();
}

// Curvature of a curve by central differences of its unit tangent over arc
// length, independent of the closed forms the solvers use.
double NumericCurvature(const KrxCurve& c, double t) {
    // At a curve end one of the two samples lies 1e-5 outside the domain, so Evaluate has to
    // continue the end span there. A clamped sample would halve the difference while the divisor
    // stayed 2h.
    const double h = 1e-5;
    double p[3], a[3], b[3], d[3];
    c.Evaluate(t - h, p, a);
    c.Evaluate(t + h, p, b);
    c.Evaluate(t, p, d);
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    const double ld = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        // The derivatives are scaled to length 1 first, so that a mere change of speed does not
        // count as bending. A point where the derivative vanishes would divide by zero.
        const double diff = b[k] / lb - a[k] / la;
        s += diff * diff;
    }
    // The change of the tangent per parameter is divided by the speed to give the change per arc
    // length. The result is a magnitude without a sign.
    return std::sqrt(s) / (2.0 * h * ld);
}

}  // namespace

TEST(CurvatureMatching, LowOrdersHaveNothingToVary) {
    // Order 2 for G2 and order 3 for G3: the curve comes back unchanged.
    const HevKrRefPtr<KrxNurbsPCurve> line = CurveOnWavy(Bezier2D(2));
    // Curvature at an end depends on the three nearest control points and its derivative on four,
    // so G2 varies the third and G3 the fourth. Two points have no third and three have no fourth,
    // which is reported as index -1.
    const HevKrRefPtr<KrxNurbsPCurve> quadratic = CurveOnWavy(Bezier2D(3));
    KrxMatchCurvature g2(line.Get(), 1, Krx2DDirection(0, 1), 4.0);
    KrxMatchG3 g3(quadratic.Get(), 1, Krx2DDirection(0, 1), 4.0);
    EXPECT_EQ(g2.GetVariedIndex(), -1);
    EXPECT_EQ(g3.GetVariedIndex(), -1);
    // Filled with 1 so that the zeros below prove that Evaluate wrote the residual.
    KrxNDVector f(1, 1.0);
    const double x = 0.3;
    g2.Evaluate(&x, f);
    EXPECT_EQ(f[0], 0.0);
    g3.Evaluate(&x, f);
    EXPECT_EQ(f[0], 0.0);

    // This holder shares its object with line, so any change made by ApplyTo would show in line's
    // control points.
    HevKrRefPtr<KrxNurbsPCurve> held = line;
    const std::vector<double> before = ControlPoints(*line->GetParameterCurvePtr());
    g2.ApplyTo(Minimise(g2, 0.0), held);
    EXPECT_EQ(ControlPoints(*line->GetParameterCurvePtr()), before);
    const HevKrRefPtr<KrxNurbsPCurve> result = g3.GetResult(Minimise(g3, 0.0));
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(ControlPoints(*result->GetParameterCurvePtr()), ControlPoints(*quadratic->GetParameterCurvePtr()));
}

TEST(CurvatureMatching, PresentCurvatureIsASolutionAtZero) {
    const HevKrRefPtr<KrxNurbsPCurve> curve = CurveOnWavy(PCurveTestSupport::Cubic2D());
    for (int endFlag : {1, 0}) {
        const double present = curve->GetCurvature(EndParameter(*curve, endFlag));
        KrxMatchCurvature g2(curve.Get(), endFlag, Krx2DDirection(1, 1), present);
        KrxNDVector f(1);
        // A step of zero leaves the control point where it is, so with the present curvature as
        // target the residual must vanish and the minimiser must stay at its start.
        const double zero = 0.0;
        g2.Evaluate(&zero, f);
        EXPECT_LT(f[0], 1e-12) << endFlag;
        EXPECT_NEAR(Minimise(g2, 0.0), 0.0, 1e-12) << endFlag;
    }
}

TEST(CurvatureMatching, CurvatureMatchedAtEitherEnd) {
    struct Case {
        int endFlag;
        double dx, dy, change;
    };
    // With the tangent fixed, the curvature in space cannot drop below the
    // surface's normal curvature there: the decreases are kept small.
    const Case cases[] = {{1, 0.0, 1.0, 0.5}, {1, -1.0, 1.0, 0.3}, {0, 0.0, 1.0, 0.4}, {0, 1.0, 0.2, -0.05}};
    for (const Case& c : cases) {
        HevKrRefPtr<KrxNurbsPCurve> curve = CurveOnWavy(Bezier2D(5));
        const double t = EndParameter(*curve, c.endFlag);
        // The target is set relative to the curvature already present at that end, which keeps
        // each case within reach of a single moving point.
        const double target = curve->GetCurvature(t) + c.change;
        const std::vector<double> before = ControlPoints(*curve->GetParameterCurvePtr());
        KrxMatchCurvature g2(curve.Get(), c.endFlag, Krx2DDirection(c.dx, c.dy), target);
        EXPECT_EQ(g2.GetVariedIndex(), 2);  // third from either end of five
        const double x = Minimise(g2, 0.0);
        // The input is only read: the solve works on a copy.
        EXPECT_EQ(ControlPoints(*curve->GetParameterCurvePtr()), before);

        const HevKrRefPtr<KrxNurbsPCurve> result = g2.GetResult(x);
        // The difference quotient is good to about 1e-4 here; the curve's own curvature below is
        // held to 1e-7.
        EXPECT_NEAR(NumericCurvature(*result, t), target, 1e-4) << c.endFlag << " " << c.dx;
        g2.ApplyTo(x, curve);
        EXPECT_NEAR(curve->GetCurvature(t), target, 1e-7);
        // Only the varied control point moved, along the direction.
        const std::vector<double> after = ControlPoints(*curve->GetParameterCurvePtr());
        const Krx2DDirection d(c.dx, c.dy);
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Point 2 of a planar curve is entries 4 and 5. For the direction (0, 1) entry 4 moves
            // by zero and entry 5 by the full step.
            const double expected = i == 4 ? before[i] + x * d.GetX() : i == 5 ? before[i] + x * d.GetY() : before[i];
            EXPECT_NEAR(after[i], expected, 1e-14) << i;
        }
    }
}

TEST(CurvatureMatching, CurvatureDerivativeMatchedAtTheStart) {
    const HevKrRefPtr<KrxNurbsPCurve> curve = CurveOnWavy(PCurveTestSupport::Cubic2D());
    const double t = curve->GetStartParameter();
    double dKdt = 0.0, dKds = 0.0;
    // dKdt is the derivative by parameter and dKds the one by arc length, which is what the solver
    // takes as target. Both variables are overwritten later with the values of the solved curve.
    curve->GetCurvatureAndDerivative(t, dKdt, dKds);
    const double target = dKds + 1.5;
    KrxMatchG3 g3(curve.Get(), 1, Krx2DDirection(0, 1), target);
    EXPECT_EQ(g3.GetVariedIndex(), 3);
    const HevKrRefPtr<KrxNurbsPCurve> result = g3.GetResult(Minimise(g3, 0.0));
    result->GetCurvatureAndDerivative(t, dKdt, dKds);
    EXPECT_NEAR(dKds, target, 1e-3);
    // The derivative of curvature by arc length agrees with differences of
    // the curvature along the solved curve.
    const double h = 1e-4;
    double p[3], d1[3];
    result->Evaluate(t, p, d1);
    const double speed = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    // A one-sided formula, so that no sample falls before the start of the curve. It is exact for
    // quadratics: for K = t * t at t = 0 the terms are 0 + 4h² - 4h² = 0, the true slope. Dividing
    // by the speed turns it into a derivative by arc length.
    const double numeric = (-3.0 * result->GetCurvature(t) + 4.0 * result->GetCurvature(t + h) -
                            result->GetCurvature(t + 2.0 * h)) / (2.0 * h * speed);
    EXPECT_NEAR(numeric, target, 1e-2);
    // The control points before the varied one stay: position, tangent and
    // curvature at the start are kept.
    const std::vector<double> before = ControlPoints(*curve->GetParameterCurvePtr());
    const std::vector<double> after = ControlPoints(*result->GetParameterCurvePtr());
    // Six values are the first three planar points, which fix position, tangent and curvature at
    // the start.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(after[i], before[i]) << i;
    }
    EXPECT_NEAR(result->GetCurvature(t), curve->GetCurvature(t), 1e-12);
}

TEST(CurvatureMatching, ApplyToLeavesOtherCurvesAlone) {
    const HevKrRefPtr<KrxNurbsPCurve> curve = CurveOnWavy(PCurveTestSupport::Cubic2D());
    KrxMatchCurvature g2(curve.Get(), 1, Krx2DDirection(0, 1), 3.0);
    // An index to vary exists, so below it is the dimension of the other curve, not a lack of
    // freedom, that keeps it unchanged.
    ASSERT_EQ(g2.GetVariedIndex(), 2);

    // A parameter curve that is not two-dimensional is not touched.
    const std::vector<double> values = {0.1, 0.2, 0.0, 0.3, 0.1, 0.0, 0.5, 0.6, 0.0, 0.7, 0.4, 0.0};
    const HevKrRefPtr<KrxNurbsMonoForm> spatial = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), 3, 1, false));
    HevKrRefPtr<KrxNurbsPCurve> other =
        HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(spatial.Get(), curve->GetSurface().Get()));
    g2.ApplyTo(0.25, other);
    EXPECT_EQ(ControlPoints(*spatial), values);

    // An empty holder is fine.
    HevKrRefPtr<KrxNurbsPCurve> empty;
    g2.ApplyTo(0.25, empty);
    EXPECT_TRUE(empty.IsNull());
}

TEST(CurvatureMatching, NullCurveVariesNothing) {
    // Without a curve the result is null, unlike the low orders above, which return an unchanged
    // curve.
    KrxMatchCurvature g2(nullptr, 1, Krx2DDirection(0, 1), 1.0);
    KrxMatchG3 g3(nullptr, 1, Krx2DDirection(0, 1), 1.0);
    EXPECT_EQ(Minimise(g2, 0.0), 0.0);
    EXPECT_TRUE(g2.GetResult(0.0).IsNull());
    EXPECT_TRUE(g3.GetResult(0.0).IsNull());
}

// ---------------------------------------------------------------------------

namespace {

// A planar cubic Bezier (z = 0 except where noted), Q0 .. Q3.
const std::vector<double> kAsymmetric = {0, 0, 0, 1, 0.2, 0, 2.5, 1.5, 0, 3, 0, 0.3};
// Mirrored about x = 0, so its curvature peaks at t = 0.5: about 1.19 there against 0.48 at the
// ends.
const std::vector<double> kSymmetric = {-1, 0, 0, -0.5, 1, 0, 0.5, 1, 0, 1, 0, 0};

// Needs exactly twelve coordinates. The fourfold end knots make the curve start at Q0 and end at
// Q3.
HevKrRefPtr<KrxNurbsMonoForm> Cubic(const std::vector<double>& q) {
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(q, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), 3, 1, false));
}

// dkappa/dt by central differences of the numeric curvature.
double NumericCurvatureSlope(const KrxCurve& c, double t) {
    // Much wider than the step inside NumericCurvature, because the rounding noise of those values
    // is divided by this step again.
    const double h = 1e-3;
    return (NumericCurvature(c, t + h) - NumericCurvature(c, t - h)) / (2.0 * h);
}

}  // namespace

TEST(CubicCurvatureSolvers, SameCurvatureWithUnitTensionsKeepsTheInnerPoints) {
    KrxMathSpecialSolverSameCurvature solver(kAsymmetric, 1.0);
    KrxNDVector ab(2, 1.0);
    std::vector<double> q1, q2;
    solver.GetControlPoints(ab, q1, q2);
    EXPECT_EQ(q1, std::vector<double>(kAsymmetric.begin() + 3, kAsymmetric.begin() + 6));
    EXPECT_EQ(q2, std::vector<double>(kAsymmetric.begin() + 6, kAsymmetric.begin() + 9));
    // The residuals at (1, 1) are those of the given curve.
    KrxNDVector f(2);
    solver.Evaluate(ab.GetData(), f);
    const HevKrRefPtr<KrxNurbsMonoForm> given = Cubic(kAsymmetric);
    // Each residual is curvature minus target, the start first and the end second. At the start
    // the curvature is about 0.629, so f[0] is about -0.371.
    EXPECT_NEAR(f[0], NumericCurvature(*given, 0.0) - 1.0, 1e-5);
    EXPECT_NEAR(f[1], NumericCurvature(*given, 1.0) - 1.0, 1e-5);
}

TEST(CubicCurvatureSolvers, SameCurvatureSolvesBothEnds) {
    const double tau = 0.8;
    KrxMathSpecialSolverSameCurvature solver(kAsymmetric, tau);
    KrxLMMinimize minimizer(&solver);
    KrxNDVector ab(2, 1.0);
    minimizer.Minimize(ab);
    std::vector<double> q1, q2;
    solver.GetControlPoints(ab, q1, q2);
    ASSERT_EQ(q1.size(), 3u);
    ASSERT_EQ(q2.size(), 3u);
    // Q0 and Q3 stay; the solved inner points replace entries 3 to 5 and 6 to 8.
    std::vector<double> solved = kAsymmetric;
    std::copy(q1.begin(), q1.end(), solved.begin() + 3);
    std::copy(q2.begin(), q2.end(), solved.begin() + 6);
    const HevKrRefPtr<KrxNurbsMonoForm> curve = Cubic(solved);
    EXPECT_NEAR(NumericCurvature(*curve, 0.0), tau, 1e-5);
    EXPECT_NEAR(NumericCurvature(*curve, 1.0), tau, 1e-5);
}

TEST(CubicCurvatureSolvers, MaxTensionMakesTheEndCurvatureStationary) {
    for (int endFlag : {1, 0}) {
        KrxMathSpecialSolverMaxTensionFromCurvature solver(kAsymmetric, endFlag);
        const double a = Minimise(solver, 1.0);
        std::vector<double> solved = kAsymmetric;
        const int inner = endFlag != 0 ? 1 : 2;
        const int outer = endFlag != 0 ? 0 : 3;
        for (int k = 0; k < 3; ++k) {
            // The tension scales the leg from the end point to its inner neighbour, which keeps
            // the end tangent's direction. With a = 2 at the start, Q1 moves from (1, 0.2, 0) to
            // (2, 0.4, 0).
            solved[3 * inner + k] =
                kAsymmetric[3 * outer + k] + a * (kAsymmetric[3 * inner + k] - kAsymmetric[3 * outer + k]);
        }
        const HevKrRefPtr<KrxNurbsMonoForm> curve = Cubic(solved);
        const double end = endFlag != 0 ? 0.0 : 1.0;
        // The bound follows the slope of the unsolved curve; the added 1 keeps it usable if that
        // slope is near zero.
        const double slopeScale = std::fabs(NumericCurvatureSlope(*Cubic(kAsymmetric), end)) + 1.0;
        EXPECT_LT(std::fabs(NumericCurvatureSlope(*curve, end)), 1e-3 * slopeScale) << endFlag;
    }
}

TEST(CubicCurvatureSolvers, ParameterOfMaxCurvatureOfASymmetricArch) {
    KrxMathSpecialSolverParameterOfMaxCurvature solver(kSymmetric);
    // The two starts lie on either side of the peak, so both directions of approach are tried.
    EXPECT_NEAR(Minimise(solver, 0.4), 0.5, 1e-8);
    EXPECT_NEAR(Minimise(solver, 0.62), 0.5, 1e-8);
}

TEST(CubicCurvatureSolvers, TooFewCoordinatesGiveZeroResiduals) {
    // Five coordinates instead of twelve: the solvers must answer with zeros rather than read past
    // the list.
    const std::vector<double> shortList = {0, 0, 0, 1, 1};
    KrxMathSpecialSolverSameCurvature same(shortList, 1.0);
    KrxMathSpecialSolverMaxTensionFromCurvature tension(shortList, 1);
    KrxMathSpecialSolverParameterOfMaxCurvature parameter(shortList);
    KrxNDVector f2(2, 1.0), f1(1, 1.0);
    const double x[2] = {0.5, 0.5};
    same.Evaluate(x, f2);
    EXPECT_EQ(f2[0], 0.0);
    EXPECT_EQ(f2[1], 0.0);
    tension.Evaluate(x, f1);
    EXPECT_EQ(f1[0], 0.0);
    parameter.Evaluate(x, f1);
    EXPECT_EQ(f1[0], 0.0);
    std::vector<double> q1, q2;
    // Even then both points come back with three coordinates, so a caller can index them.
    same.GetControlPoints(KrxNDVector(2, 1.0), q1, q2);
    EXPECT_EQ(q1.size(), 3u);
    EXPECT_EQ(q2.size(), 3u);
}
