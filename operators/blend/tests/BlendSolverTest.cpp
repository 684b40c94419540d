// The tension solvers of the blend's cross-sections, measured on Bezier
// curves evaluated here by de Casteljau's construction (not through the
// kernel curve the solvers use): curvature from the first two derivatives,
// its parameter derivative by finite differences.

#include "operators/blend/HevKrBlendSolvers.h"

#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using SolverVec = std::array<double, 3>;


// The k-th derivative of the Bezier curve of the polygon at t.
SolverVec SolverBezierDerivative(const std::vector<double>& polygon, double t, int k) {
    // The polygon is flat, x, y, z per control point, so twelve numbers are a cubic. The loop
    // condition i + 2 < size drops an incomplete last triple instead of reading past the end.
    std::vector<SolverVec> pts;
    for (std::size_t i = 0; i + 2 < polygon.size(); i += 3) {
        pts.push_back({polygon[i], polygon[i + 1], polygon[i + 2]});
    }
    double factor = 1.0;
    for (int d = 0; d < k; ++d) {
        const int n = static_cast<int>(pts.size()) - 1;
        // Each differentiation lowers the degree by one and multiplies by the degree it started
        // from, so a cubic with k = 2 collects 3 * 2 = 6. k must not exceed the degree, because a
        // further pass would leave no point for the evaluation below.
        factor *= n;
        std::vector<SolverVec> diff(n);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
                diff[i][c] = pts[i + 1][c] - pts[i][c];
            }
        }
        pts = diff;
    }
    // Each pass interpolates neighbours and leaves one point fewer, until the point at t remains.
    // The differenced points go through the same loop, since a derivative of a Bezier curve is
    // again a Bezier curve.
    while (pts.size() > 1) {
        std::vector<SolverVec> next(pts.size() - 1);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                next[i][c] = (1 - t) * pts[i][c] + t * pts[i + 1][c];
            }
        }
        pts = next;
    }
    SolverVec r = pts[0];
    for (double& v : r) {
        v *= factor;
    }
    return r;
}

// Computes |r' x r''| / |r'|^3, so the result carries no sign and says nothing about the side to
// which the curve bends. It needs at least three control points for the second derivative and a
// non-zero first derivative at t; an end leg of length zero would divide by zero at that end.
double SolverCurvature(const std::vector<double>& polygon, double t) {
    const SolverVec a = SolverBezierDerivative(polygon, t, 1);
    const SolverVec b = SolverBezierDerivative(polygon, t, 2);
    const SolverVec c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double s = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (s * s * s);
}

// dk/dt by a second-order difference that stays inside [0, 1].
double SolverCurvatureRate(const std::vector<double>& polygon, double t) {
    // The truncation error of all three formulas goes with h squared, about 1e-8, which leaves
    // room for the tolerances of 1e-5 and 1e-4 in the tests. A much smaller step would let
    // rounding in the curvature differences dominate.
    const double h = 1e-4;
    // Near the start only points ahead are used: t = 0 reads the curvature at 0, 1e-4 and 2e-4.
    // The weights -3, 4, -1 keep the second order that a plain forward difference would lose.
    if (t < h) {
        return (-3 * SolverCurvature(polygon, t) + 4 * SolverCurvature(polygon, t + h) - SolverCurvature(polygon, t + 2 * h)) / (2 * h);
    }
    if (t > 1 - h) {
        return (3 * SolverCurvature(polygon, t) - 4 * SolverCurvature(polygon, t - h) + SolverCurvature(polygon, t - 2 * h)) / (2 * h);
    }
    return (SolverCurvature(polygon, t + h) - SolverCurvature(polygon, t - h)) / (2 * h);
}

// The polygon with control point `index` moved to end + t (it - end).
std::vector<double> SolverMoved(std::vector<double> polygon, int index, int end, double t) {
    // Scales the leg from the end point to the control point. t = 1 leaves the point where it was
    // up to rounding, t = 0 puts it on the end, and t > 1 lengthens the leg without turning the
    // end tangent. For kSolverCubic with index 1, end 0 and t = 1.7, (1.0, 0.1, 0.8) becomes (1.7,
    // 0.17, 1.36). The polygon is taken by value, so the caller's copy stays as it is.
    for (int c = 0; c < 3; ++c) {
        polygon[3 * index + c] = polygon[3 * end + c] + t * (polygon[3 * index + c] - polygon[3 * end + c]);
    }
    return polygon;
}

// A bent, non-planar cubic section and a second one, not designed for the solvers.
const std::vector<double> kSolverCubic = {0, 0, 0, 1.0, 0.1, 0.8, 2.5, 0.3, 2.1, 3.0, -0.2, 2.4};
const std::vector<double> kSolverCubic2 = {0, 0, 0, 0.4, 0.0, 1.1, 1.6, 0.5, 2.2, 3.1, 0.6, 2.0};

// The residual vector is sized by the function itself, but just its first entry is returned, so
// this suits the solvers with one unknown.
double SolverResidual1(KrxFunctionNM& f, double x0) {
    KrxNDVector r(f.GetResidualCount());
    const double x[1] = {x0};
    f.Evaluate(x, r);
    return r[0];
}

// Both the two unknowns and the two residuals are fixed here; a function with another count needs
// its own helper.
std::array<double, 2> SolverResidual2(KrxFunctionNM& f, double a, double b) {
    KrxNDVector r(2);
    const double x[2] = {a, b};
    f.Evaluate(x, r);
    return {r[0], r[1]};
}

}  // namespace

// At the start the solver's unknown scales the leg from point 0 to point 1, at the end the leg
// from point 3 to point 2. The expected value is rebuilt from the moved polygon, so the sign of
// the residual is checked as well as its size.
TEST(BlendSolverMaxTension, ResidualIsTheCurvatureRateAtTheMovedEnd) {
    struct Case {
        bool atStart;
        double t;
    };
    // The factor 1.0 checks the unmoved polygon, the others a lengthened and a shortened leg.
    for (const Case& c : {Case{true, 1.0}, Case{true, 1.7}, Case{true, 0.6}, Case{false, 1.0}, Case{false, 1.4}}) {
        HevKrBlendSolverMaxTensionFromCurvature f(kSolverCubic, c.atStart, 4);
        const std::vector<double> moved = c.atStart ? SolverMoved(kSolverCubic, 1, 0, c.t) : SolverMoved(kSolverCubic, 2, 3, c.t);
        const double expected = SolverCurvatureRate(moved, c.atStart ? 0.0 : 1.0);
        EXPECT_NEAR(SolverResidual1(f, c.t), expected, 1e-5 * (1.0 + std::fabs(expected)))
            << "start " << c.atStart << " t " << c.t;
    }
}

TEST(BlendSolverMaxTension, ThreePointPolygonAtTheEndMovesItsMiddlePointFromTheLastPoint) {
    const std::vector<double> quad = {0, 0, 0, 1.0, 1.5, 0.0, 3.0, 0.5, 0.0};
    HevKrBlendSolverMaxTensionFromCurvature f(quad, false, 3);
    // With three points the middle one is index 1 and the end is index 2. For t = 0.5 it moves
    // from (1, 1.5, 0) to (2, 1, 0), halfway to the last point (3, 0.5, 0).
    for (double t : {1.0, 0.5, 2.0}) {
        const std::vector<double> moved = SolverMoved(quad, 1, 2, t);
        const double expected = SolverCurvatureRate(moved, 1.0);
        EXPECT_NEAR(SolverResidual1(f, t), expected, 1e-5 * (1.0 + std::fabs(expected))) << t;
    }
    // The stored polygon is never changed by an evaluation.
    EXPECT_EQ(f.GetPolygon(), quad);
}

TEST(BlendSolverMaxTension, SolvedTensionMakesTheEndCurvatureStationary) {
    for (bool atStart : {true, false}) {
        HevKrBlendSolverMaxTensionFromCurvature f(kSolverCubic, atStart, 4);
        KrxLMMinimize lm(&f);
        KrxNDVector x(1);
        // Tension 1 is the unmoved polygon, the natural start for the minimiser.
        x[0] = 1.0;
        lm.Minimize(x);
        ASSERT_TRUE(std::isfinite(x[0]));
        const std::vector<double> moved = atStart ? SolverMoved(kSolverCubic, 1, 0, x[0]) : SolverMoved(kSolverCubic, 2, 3, x[0]);
        const double rate = SolverCurvatureRate(moved, atStart ? 0.0 : 1.0);
        // The allowed remainder is measured against the rate of the unmoved polygon, so the check
        // asks for a real reduction whatever the size of that rate.
        const double scale = std::fabs(SolverCurvatureRate(kSolverCubic, atStart ? 0.0 : 1.0));
        EXPECT_LT(std::fabs(rate), 1e-4 * (1.0 + scale)) << atStart;
        // The start value is not itself a solution here, so getting exactly 1.0 back would mean
        // that the minimiser took no step.
        EXPECT_NE(x[0], 1.0);
    }
}

TEST(BlendSolverSameCurvature, TensionOneReproducesThePolygon) {
    HevKrBlendSolverSameCurvature f(kSolverCubic, 0.5);
    std::vector<double> p1, p2;
    const double x[2] = {1.0, 1.0};
    f.GetInnerControlPoints(x, p1, p2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(p1[c], kSolverCubic[3 + c], 1e-14);
        EXPECT_NEAR(p2[c], kSolverCubic[6 + c], 1e-14);
    }
    // The residuals are curvature minus target, start first and end second; with the polygon
    // unmoved they are its own end curvatures less 0.5.
    const std::array<double, 2> r = SolverResidual2(f, 1.0, 1.0);
    EXPECT_NEAR(r[0], SolverCurvature(kSolverCubic, 0.0) - 0.5, 1e-10);
    EXPECT_NEAR(r[1], SolverCurvature(kSolverCubic, 1.0) - 0.5, 1e-10);
}

TEST(BlendSolverSameCurvature, SolutionGivesBothEndsTheTarget) {
    // The target lies below both end curvatures, which longer end legs can reach: with the other
    // points held, the curvature at an end falls with the square of its leg, so doubling the leg
    // quarters it. Each tension also moves a point that the opposite end's curvature depends on,
    // so the two unknowns have to be solved together.
    const double target = 0.9 * std::min(SolverCurvature(kSolverCubic, 0.0), SolverCurvature(kSolverCubic, 1.0));
    HevKrBlendSolverSameCurvature f(kSolverCubic, target);
    KrxLMMinimize lm(&f);
    KrxNDVector x(2);
    x[0] = 1.0;
    x[1] = 1.0;
    lm.Minimize(x);
    std::vector<double> p1, p2;
    f.GetInnerControlPoints(x.GetData(), p1, p2);
    // The solved points replace indices 1 and 2 while the end points stay, and the curvature is
    // then measured independently of the solver's residuals.
    std::vector<double> solved = kSolverCubic;
    for (int c = 0; c < 3; ++c) {
        solved[3 + c] = p1[c];
        solved[6 + c] = p2[c];
    }
    EXPECT_NEAR(SolverCurvature(solved, 0.0), target, 1e-6 * target);
    EXPECT_NEAR(SolverCurvature(solved, 1.0), target, 1e-6 * target);
}

TEST(BlendSolverParameterOfMaxCurvature, SolutionIsWhereTheCurvatureIsStationary) {
    // A symmetric arch: its curvature peaks in the middle; started off the
    // middle, the solve finds the stationary point that a dense scan finds.
    const std::vector<double> arch = {0, 0, 0, 0.3, 2.0, 0, 2.7, 2.0, 0, 3.0, 0, 0};
    HevKrBlendSolverParameterOfMaxCurvature f(arch);
    KrxLMMinimize lm(&f);
    KrxNDVector x(1);
    // By symmetry t = 0.5 is already stationary, so starting there would prove nothing about the
    // solve.
    x[0] = 0.4;
    lm.Minimize(x);
    double best = 0.0, bestT = 0.0;
    // The scan step is 1/2000 = 0.0005, half the tolerance of 1e-3 used in the comparison below.
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0;
        if (SolverCurvature(arch, t) > best) {
            best = SolverCurvature(arch, t);
            bestT = t;
        }
    }
    EXPECT_NEAR(x[0], bestT, 1e-3);
    EXPECT_NEAR(SolverResidual1(f, x[0]), SolverCurvatureRate(arch, x[0]), 1e-4);
}

TEST(BlendSolvers, SameXGivesIdenticalResidualsWhateverCameBetween) {
    HevKrMaxCurvatureSolver joint(kSolverCubic, kSolverCubic2, 0.3, nullptr, nullptr);
    HevKrBlendSolverSameCurvature same(kSolverCubic, 0.3);
    HevKrBlendSolverMaxTensionFromCurvature single(kSolverCubic, true, 4);
    // Both functions have two unknowns and are driven through the common base. The results are
    // compared exactly, without a tolerance, so any state carried over from one evaluation to the
    // next shows up as a difference.
    for (KrxFunctionNM* f : std::vector<KrxFunctionNM*>{&joint, &same}) {
        const std::array<double, 2> first = SolverResidual2(*f, 1.3, 0.8);
        // These points lie far from the first one, one of them with a negative tension, to disturb
        // whatever an evaluation might leave behind.
        SolverResidual2(*f, 4.0, -2.0);
        SolverResidual2(*f, 0.01, 7.5);
        const std::array<double, 2> again = SolverResidual2(*f, 1.3, 0.8);
        EXPECT_EQ(first, again);
    }
    const double first = SolverResidual1(single, 1.3);
    SolverResidual1(single, 9.0);
    EXPECT_EQ(SolverResidual1(single, 1.3), first);
}

TEST(BlendMaxCurvatureSolver, ResidualsAreTheWeightedEndCurvaturesOfBothMovedCurves) {
    HevKrMaxCurvatureSolver f(kSolverCubic, kSolverCubic2, 0.25, nullptr, nullptr);
    for (const std::array<double, 2>& x : {std::array<double, 2>{1.0, 1.0}, {1.6, 0.7}, {0.5, 2.2}}) {
        // Both curves share the two tensions: x[0] moves point 1 and x[1] moves point 2 in each of
        // them. The first residual then looks at the start of the first curve and the second at
        // the end of the second curve.
        const std::vector<double> c1 = SolverMoved(SolverMoved(kSolverCubic, 1, 0, x[0]), 2, 3, x[1]);
        const std::vector<double> c2 = SolverMoved(SolverMoved(kSolverCubic2, 1, 0, x[0]), 2, 3, x[1]);
        const std::array<double, 2> r = SolverResidual2(f, x[0], x[1]);
        EXPECT_NEAR(r[0], SolverCurvature(c1, 0.0) - 0.25, 1e-10);
        EXPECT_NEAR(r[1], SolverCurvature(c2, 1.0) - 0.25, 1e-10);
    }
}

TEST(BlendMaxCurvatureSolver, PerpendicularReferenceDirectionsGiveWeightZero) {
    // Both curves lie in the plane z = 0: their principal normals do too, so
    // the direction (0, 0, 1) is perpendicular to them.
    const std::vector<double> flat1 = {0, 0, 0, 1, 0.5, 0, 2, 1.5, 0, 3, 1.6, 0};
    const std::vector<double> flat2 = {0, 0, 0, 0.5, 1, 0, 2, 1.8, 0, 3, 1.0, 0};
    const Krx3DDirection up(0, 0, 1);
    HevKrMaxCurvatureSolver f(flat1, flat2, 0.4, &up, &up);
    for (const std::array<double, 2>& x : {std::array<double, 2>{1.0, 1.0}, {2.0, 0.3}, {0.2, 3.0}}) {
        const std::array<double, 2> r = SolverResidual2(f, x[0], x[1]);
        // With weight zero the curvature drops out and the residual is just minus the target,
        // -0.4, whatever the tensions are.
        EXPECT_NEAR(r[0], -0.4, 1e-12);
        EXPECT_NEAR(r[1], -0.4, 1e-12);
    }
    // An in-plane direction along the start normal keeps the full weight.
    const SolverVec d1 = SolverBezierDerivative(flat1, 0.0, 1);
    // The start derivative of flat1 is 3 * (1, 0.5, 0) = (3, 1.5, 0). Turning it by 90 degrees in
    // the plane gives (-1.5, 3, 0), which lies along the principal normal there.
    const Krx3DDirection across(-d1[1], d1[0], 0.0);
    HevKrMaxCurvatureSolver g(flat1, flat2, 0.4, &across, nullptr);
    EXPECT_NEAR(SolverResidual2(g, 1.0, 1.0)[0], SolverCurvature(flat1, 0.0) - 0.4, 1e-9);
}

TEST(BlendJointTensions, SolvedTensionsReachTheTargetAndStayAtLeastOne) {
    // Two neighbouring sections of a blend: bent quarter arcs, the second a
    // little wider and shifted along the rails.
    const std::vector<double> q1 = {0, 0, 0, 0, 0, 0.55, 0.45, 0, 1, 1, 0, 1};
    const std::vector<double> q2 = {0, 0.5, 0, 0, 0.5, 0.6, 0.5, 0.5, 1.1, 1.1, 0.5, 1.1};
    // These are the curvatures at the ends the joint solve looks at, the start of q1 (about 0.99)
    // and the end of q2 (about 0.93). A share of 0.8 therefore asks for about 0.74 and a share of
    // 0.5 for about 0.46.
    const double k1 = SolverCurvature(q1, 0.0), k2 = SolverCurvature(q2, 1.0);
    for (double share : {0.8, 0.5}) {
        const double target = share * std::min(k1, k2);
        // Zero would fail the checks for at least 1 below, so outputs that are left unwritten are
        // noticed.
        double t1 = 0.0, t2 = 0.0;
        HevKrBlendJointTensions(q1, q2, target, k1, k2, t1, t2);
        EXPECT_GE(t1, 1.0);
        EXPECT_GE(t2, 1.0);
        const std::vector<double> c1 = SolverMoved(SolverMoved(q1, 1, 0, t1), 2, 3, t2);
        const std::vector<double> c2 = SolverMoved(SolverMoved(q2, 1, 0, t1), 2, 3, t2);
        const double e1 = SolverCurvature(c1, 0.0) - target, e2 = SolverCurvature(c2, 1.0) - target;
        // For the share 0.5 just the improvement checked at the end of the loop is required, not
        // that the target is met.
        if (share > 0.7) {
            // Within reach of the two shared tensions: met.
            EXPECT_NEAR(e1, 0.0, 1e-5 * target);
            EXPECT_NEAR(e2, 0.0, 1e-5 * target);
        }
        // Never further from the target than the untensioned sections.
        EXPECT_LT(e1 * e1 + e2 * e2, (k1 - target) * (k1 - target) + (k2 - target) * (k2 - target)) << share;
    }
}

TEST(BlendJointTensions, FailedSolvesGiveTensionOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> broken = kSolverCubic;
    // Index 4 is the y coordinate of control point 1, one of the points the tensions move.
    broken[4] = nan;
    struct Case {
        std::vector<double> q1, q2;
        double target, k1, k2;
    };
    // The cases are a NaN coordinate, a target of zero, a NaN target, and sound polygons with a
    // negative and a NaN end curvature. The checks accept any finite tension of at least 1, not
    // just 1 itself.
    for (const Case& c : {Case{broken, kSolverCubic2, 0.3, 0.5, 0.5}, Case{kSolverCubic, kSolverCubic2, 0.0, 0.5, 0.5},
                          Case{kSolverCubic, kSolverCubic2, nan, 0.5, 0.5}, Case{kSolverCubic, kSolverCubic2, 0.3, -1.0, nan}}) {
        double t1 = -7.0, t2 = -7.0;
        HevKrBlendJointTensions(c.q1, c.q2, c.target, c.k1, c.k2, t1, t2);
        EXPECT_TRUE(std::isfinite(t1) && t1 >= 1.0) << t1;
        EXPECT_TRUE(std::isfinite(t2) && t2 >= 1.0) << t2;
    }
}

TEST(BlendSingleEndTension, AnswerIsAStationaryTensionOrOneWhenTheSolveFails) {
    // A sound polygon: the answer makes the end curvature stationary.
    const double t = HevKrBlendSingleEndTension(kSolverCubic, true);
    EXPECT_GT(t, 0.0);
    EXPECT_LT(std::fabs(SolverCurvatureRate(SolverMoved(kSolverCubic, 1, 0, t), 0.0)), 1e-4 * (1 + std::fabs(SolverCurvatureRate(kSolverCubic, 0.0))));
    // A three-point polygon is solved with three control points.
    const std::vector<double> quad = {0, 0, 0, 1.0, 1.5, 0.0, 3.0, 0.5, 0.0};
    const double tq = HevKrBlendSingleEndTension(quad, false);
    EXPECT_GT(tq, 0.0);
    EXPECT_LT(std::fabs(SolverCurvatureRate(SolverMoved(quad, 1, 2, tq), 1.0)), 1e-4 * (1 + std::fabs(SolverCurvatureRate(quad, 1.0))));
    // Broken polygons leave the minimiser with nothing usable: tension 1.
    std::vector<double> broken = kSolverCubic;
    // Index 1 is the y coordinate of the fixed end point, while index 3 below is the x coordinate
    // of the point that is moved, so both roles are covered. The results must be exactly 1.0.
    broken[1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(HevKrBlendSingleEndTension(broken, true), 1.0);
    std::vector<double> infinite = kSolverCubic;
    infinite[3] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(HevKrBlendSingleEndTension(infinite, true), 1.0);
}
