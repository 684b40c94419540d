// Projection of curves onto surfaces with a fitted result: parameter-space
// and 3-D results measured against the source curve by plain evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ClosedShapes.h"
#include "QueryShapes.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxProjection.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace {

// Hands the evaluator room for three values, so it serves 3-D curves; ResultDeviation evaluates a
// 2-D result through its raw form instead.
Krx3DPoint CurvePoint(const KrxCurve& c, double t) {
    double p[3];
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Distance from q to the curve: the best of a dense sampling, refined by a
// golden-section search on the neighbouring intervals.
double DistanceToCurve(const KrxCurve& c, const Krx3DPoint& q) {
    double a = 0.0;
    double b = 0.0;
    c.GetDomain(a, b);
    const int n = 1000;
    int best = 0;
    // Starting at infinity makes the first finite sample win. A distance that is not a number
    // fails the comparison, so a curve without a finite point yields infinity and fails the
    // caller's bound instead of passing it.
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= n; ++i) {
        const double d = CurvePoint(c, a + (b - a) * i / n).DistanceTo(q);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // The bracket spans the two intervals beside the best sample, clamped at the domain ends: best
    // = 0 searches only [a, a + (b - a) / 1000].
    double lo = a + (b - a) * std::max(best - 1, 0) / n;
    double hi = a + (b - a) * std::min(best + 1, n) / n;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    // Each pass keeps about 0.618 of the bracket, so 60 passes shrink it by a factor near 3e-13,
    // down to rounding level.
    for (int k = 0; k < 60; ++k) {
        const double x1 = hi - g * (hi - lo);
        const double x2 = lo + g * (hi - lo);
        if (CurvePoint(c, x1).DistanceTo(q) < CurvePoint(c, x2).DistanceTo(q)) {
            hi = x2;
        } else {
            lo = x1;
        }
    }
    // Taking the smaller value keeps the answer from being worse than the sampling, even if the
    // bracket holds more than one local minimum.
    return std::min(bestDistance, CurvePoint(c, 0.5 * (lo + hi)).DistanceTo(q));
}

// A 2-D cubic in the parameter square, 6 control points.
HevKrRefPtr<KrxNurbsMonoForm> ParameterCurve(const std::vector<double>& uv) {
    // Twelve values make n = 6 points and 3 spans: knots 0, 1/3, 2/3, 1 with multiplicities 4, 1,
    // 1, 4, which sum to 10 = 6 points + order 4. The end multiplicity of 4 makes the curve start
    // and end on its outer control points. At least 4 points are needed, since 3 would give zero
    // spans and a division by zero.
    const int n = static_cast<int>(uv.size()) / 2;
    const int spans = n - 3;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mult.push_back(k == 0 || k == spans ? 4 : 1);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(uv, KrxKnotVector(4, spans + 1, knots.data(), mult.data()), 2, 1, false));
}

// Samples the result (2-D: mapped through the surface) and returns the
// largest distance from the source curve.
double ResultDeviation(const KrxNurbsMonoForm& result, const KrxNurbsDiPar& surface, const KrxCurve& source) {
    // Each sample is compared with the nearest point of the source, not with the point at the same
    // parameter, so the two curves may be parameterised differently.
    double a = 0.0;
    double b = 0.0;
    result.GetDomain(a, b);
    double worst = 0.0;
    for (int i = 0; i <= 60; ++i) {
        const double t = a + (b - a) * i / 60.0;
        Krx3DPoint p;
        // The dimension tells which kind of result this is: two values are surface parameters and
        // must go through the surface before a distance in space means anything.
        if (result.GetDimension() == 2) {
            double uv[2];
            result.EvaluateFormRaw(t, true, 0, uv);
            surface.EvaluatePointTo(uv, p);
        } else {
            p = CurvePoint(result, t);
        }
        worst = std::max(worst, DistanceToCurve(source, p));
    }
    return worst;
}

TEST(CurveSurfaceProjection, CurveOnSurfaceGivesParameterCurveWithinTolerance) {
    KrxNurbsDiPar wavy = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar cylinder = ClosedShapes::Cylinder(1.5, 3.0);
    const struct {
        const char* what;
        KrxNurbsDiPar* surface;
        std::vector<double> uv;
        double tolerance;
    } cases[] = {
        {"wavy patch", &wavy, {0.1, 0.15, 0.3, 0.4, 0.45, 0.3, 0.6, 0.7, 0.8, 0.55, 0.9, 0.85}, 0.001},
        {"wavy patch, tight", &wavy, {0.05, 0.9, 0.2, 0.6, 0.5, 0.5, 0.55, 0.2, 0.8, 0.3, 0.95, 0.1}, 1e-5},
        {"round the cylinder", &cylinder, {0.1, 0.2, 0.25, 0.9, 0.4, 1.6, 0.55, 2.2, 0.7, 2.9, 0.9, 3.6}, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The source is built from a parameter curve on the surface itself, so the exact
        // projection is the source again and whatever ResultDeviation finds comes from the fit.
        HevKrRefPtr<KrxNurbsMonoForm> uvCurve = ParameterCurve(c.uv);
        HevKrRefPtr<KrxNurbsPCurve> onSurface =
            HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(*uvCurve, *c.surface));
        // Both kinds of output start from a new projection on the same source, so no state carries
        // over between the two runs.
        for (bool uvOutput : {true, false}) {
            SCOPED_TRACE(uvOutput ? "parameter-space result" : "3-D result");
            KrxProjection projection(c.surface, onSurface.Get(), false);
            projection.SetModes(true, uvOutput, false);
            projection.SetTolerance(c.tolerance);
            ASSERT_TRUE(projection.Compute());
            HevKrRefPtr<KrxNurbsMonoForm> result = projection.GetResult();
            ASSERT_TRUE(result);
            EXPECT_EQ(result->GetDimension(), uvOutput ? 2 : 3);
            EXPECT_EQ(projection.GetSegmentCount(), 1);
            // This deviation is the gap between source and surface, hence almost zero here
            // whatever the tolerance. The fit error is checked separately below, with 5 percent of
            // slack: 0.00105 for a tolerance of 0.001.
            EXPECT_LT(projection.GetMaxDeviation(), 1e-7);
            EXPECT_LT(projection.GetMaxNormalAngle(), 1e-6);
            EXPECT_LT(ResultDeviation(*result, *c.surface, *onSurface), 1.05 * c.tolerance);
        }
    }
}

TEST(CurveSurfaceProjection, StraightSingleSpanCurveOntoAPlaneIsALine) {
    KrxNurbsDiPar plane = ClosedShapes::PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(4, 0, 0), Krx3DVector(0, 3, 0));
    // A cubic Bezier along a straight line one unit above the plane.
    HevKrRefPtr<KrxNurbsMonoForm> line = QueryShapes::Polynomial({0.5, 0.5, 1, 1.5, 1, 1, 2, 1.25, 1, 3.5, 2, 1}, 4);
    KrxProjection projection(&plane, line.Get(), false);
    projection.SetModes(true, false, false);
    ASSERT_TRUE(projection.Compute());
    HevKrRefPtr<KrxNurbsMonoForm> result = projection.GetResult();
    ASSERT_TRUE(result);
    // Order 2 with two control points is a plain line segment. The source is a cubic with unevenly
    // spaced control points, so the line has to be recognised from its shape.
    EXPECT_EQ(result->GetOrder(), 2);
    EXPECT_EQ(result->GetNumberOfControlPoints(), 2);
    // The deviation equals the height of the source above the plane, not an error of the result.
    EXPECT_NEAR(projection.GetMaxDeviation(), 1.0, 1e-9);
    // The result runs from the foot of the start to the foot of the end.
    double a = 0.0;
    double b = 0.0;
    result->GetDomain(a, b);
    EXPECT_LT(CurvePoint(*result, a).DistanceTo(Krx3DPoint(0.5, 0.5, 0)), 1e-6);
    EXPECT_LT(CurvePoint(*result, b).DistanceTo(Krx3DPoint(3.5, 2, 0)), 1e-6);
}

TEST(CurveSurfaceProjection, DirectionalProjectionStopsWhereTheSurfaceEnds) {
    KrxNurbsDiPar plane = ClosedShapes::PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(4, 0, 0), Krx3DVector(0, 3, 0));
    // From x = 1 to x = 7 two units above the patch, which ends at x = 4.
    std::vector<double> p;
    for (int i = 0; i < 7; ++i) {
        p.insert(p.end(), {1.0 + i, 1.0 + 0.1 * std::sin(i * 1.0), 2.0});
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve = QueryShapes::Polynomial(p, 4);
    KrxProjection projection(&plane, curve.Get(), false);
    projection.SetModes(false, false, false);
    projection.SetDirection(Krx3DVector(0, 0, -1));
    ASSERT_TRUE(projection.Compute());
    HevKrRefPtr<KrxNurbsMonoForm> result = projection.GetResult();
    ASSERT_TRUE(result);
    // The part of the curve beyond the patch is dropped without opening a second segment.
    EXPECT_EQ(projection.GetSegmentCount(), 1);
    double a = 0.0;
    double b = 0.0;
    result->GetDomain(a, b);
    EXPECT_LT(CurvePoint(*result, a).DistanceTo(Krx3DPoint(1, 1, 0)), 1e-6);
    // The end may fall short of the edge at x = 4, as projection works on samples, but must not
    // pass it; the lower bound of 3 rejects a result cut off much too early.
    EXPECT_LE(CurvePoint(*result, b).GetX(), 4.0 + 1e-9);
    EXPECT_GT(CurvePoint(*result, b).GetX(), 3.0);
    for (int i = 0; i <= 20; ++i) {
        const double t = a + (b - a) * i / 20.0;
        const Krx3DPoint r = CurvePoint(*result, t);
        // Both curves are evaluated at the same t. A vertical projection leaves x and y alone, so
        // this also checks that the result keeps the parameters of the source.
        const Krx3DPoint above = CurvePoint(*curve, t);
        EXPECT_NEAR(r.GetZ(), 0.0, 1e-9);
        EXPECT_LT(std::hypot(r.GetX() - above.GetX(), r.GetY() - above.GetY()), 0.0011);
    }
    // The unit box of the last segment's parameters lies in the domain.
    double u0, u1, v0, v1;
    projection.GetUvBox().Get(u0, u1, v0, v1);
    EXPECT_GE(u0, 0.0);
    EXPECT_LE(u1, 1.0);
}

TEST(CurveSurfaceProjection, BoundaryModeMeasuresAlongTheSide) {
    KrxNurbsDiPar plane = ClosedShapes::PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(4, 0, 0), Krx3DVector(0, 3, 0));
    // Along the side v = 0 (y = 0) from u = 0.2 to u = 0.9.
    HevKrRefPtr<KrxNurbsMonoForm> edge = QueryShapes::Polynomial({0.8, 0, 0, 1.6, 0, 0, 2.8, 0, 0, 3.6, 0, 0}, 4);
    KrxProjection projection(&plane, edge.Get(), false);
    projection.SetModes(true, true, true);
    ASSERT_TRUE(projection.Compute());
    EXPECT_EQ(projection.GetBoundarySide(), 1);
    HevKrRefPtr<KrxNurbsMonoForm> result = projection.GetResult();
    ASSERT_TRUE(result);
    double a = 0.0;
    double b = 0.0;
    result->GetDomain(a, b);
    EXPECT_NEAR(a, 0.0, 1e-12);
    // The patch is 4 long in x, so the edge runs from u = 0.8 / 4 = 0.2 to u = 3.6 / 4 = 0.9. The
    // result's parameter starts at 0 and covers their difference, 0.7.
    EXPECT_NEAR(b, 0.7, 1e-9);
    EXPECT_EQ(result->GetNumberOfControlPoints(), plane.GetOrderU());
    for (double s : {0.0, 0.35, 0.7}) {
        double uv[2];
        result->EvaluateFormRaw(s, true, 0, uv);
        // The parameter s is the distance in u from the start of the edge: s = 0.35 must give u =
        // 0.55.
        EXPECT_NEAR(uv[0], 0.2 + s, 1e-6);
        EXPECT_NEAR(uv[1], 0.0, 1e-9);
    }
}

TEST(CurveSurfaceProjection, NoResultForLoneSamplesBadCurvesOrMissingInput) {
    KrxNurbsDiPar plane = ClosedShapes::PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(4, 0, 0), Krx3DVector(0, 3, 0));
    // Only the first sample reaches the patch: a single sample is no curve.
    HevKrRefPtr<KrxNurbsMonoForm> leaving = QueryShapes::Polynomial({3.95, 1, 2, 9, 1, 2, 14, 1, 2, 20, 1, 2}, 4);
    KrxProjection projection(&plane, leaving.Get(), false);
    projection.SetModes(false, false, false);
    projection.SetDirection(Krx3DVector(0, 0, -1));
    EXPECT_FALSE(projection.Compute());
    EXPECT_FALSE(projection.GetResult());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The second control point has weight at every inner parameter, so its one bad coordinate
    // spoils x along the whole inside of the curve.
    HevKrRefPtr<KrxNurbsMonoForm> bad = QueryShapes::Polynomial({1, 1, 1, nan, 1, 1, 2, 1, 1, 3, 1, 1}, 4);
    KrxProjection withBad(&plane, bad.Get(), false);
    EXPECT_FALSE(withBad.Compute());

    KrxProjection noCurve(&plane, false);
    EXPECT_FALSE(noCurve.Compute());
    KrxProjection nothing;
    EXPECT_FALSE(nothing.Compute());
    // A direction that misses everywhere.
    HevKrRefPtr<KrxNurbsMonoForm> above = QueryShapes::Polynomial({1, 1, 1, 2, 1, 1, 3, 1.5, 1, 3.5, 2, 1}, 4);
    KrxProjection parallel(&plane, above.Get(), false);
    parallel.SetModes(false, false, false);
    parallel.SetDirection(Krx3DVector(1, 0, 0));
    EXPECT_FALSE(parallel.Compute());
}

}  // namespace
