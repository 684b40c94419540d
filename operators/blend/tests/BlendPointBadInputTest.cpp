// Blend points on degenerate supports and with values that are not numbers:
// every operation answers without crashing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/tests/BlendPointTestSupport.h"

using namespace BlendPointTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The only checks in here are on polygon sizes; otherwise a run passes by reaching its end. The
// function writes tangentLengthMode and leaves it at 2, so a caller that needs another mode must
// set it again afterwards.
void RunEverything(HevKrBlendPoint& p) {
    Krx3DVector a, b;
    double x = 0, y = 0, z = 0, w = 0;
    int i = 0, j = 0, k = -1, l = -1;
    p.ComputeCrossDirections(0, 0, 2, 0, 1, 2, 1, -1, true, true, a, b);
    std::vector<double> polygon;
    int count = 0;
    int cell = -1;
    for (int mode = 0; mode <= 2; ++mode) {
        p.tangentLengthMode = mode;
        p.BuildSectionPolygon(0, 0, 0, 2, 0, 1, 1.0, 2, 1, -1, 1.0, count, polygon, false, false, -1, -1, 2, 2, 0,
                              0, cell);
        EXPECT_EQ(polygon.size(), static_cast<std::size_t>(3 * count));
        // The qualified name runs the base class's own version on the same object, so both
        // versions meet the bad input.
        p.HevKrBlendPoint::BuildSectionPolygon(0, 0, 0, 1, 0, 1, 1.0, 1, 1, -1, 1.0, count, polygon, true, true,
                                               -1, -1, 2, 2, 0, 0, cell);
        // This works on the polygon and count the call before it produced, so the two must still
        // agree on entry: three numbers for each point.
        p.ApplyThirdOrderConditions(3, 1, 3, -1, 0, count, polygon);
        EXPECT_EQ(polygon.size(), static_cast<std::size_t>(3 * count));
    }
    p.GetOrientedNormals(a, b, 1, -1);
    p.GetCrossPartials(a, b, 0, 1);
    p.GetNormalCurvatures(x, y);
    p.GetSupportNormalCurvatures(Krx3DVector(1, 0, 0), x, Krx3DVector(0, 1, 0), y);
    p.ComputeContactAngles(1, -1, x, y, z, w);
    p.ComputeApproachStates(0.01, i, j, x, y, z, w);
    p.HasProperChordCrossing();
    p.GetCrossDerivatives(a, b, k, l);
    p.ComputeCrossCurvatureFrames(1.0, nullptr, nullptr, x, a, y, b, k, l, 0);
    p.FindSharpEdgeDirections(1.0, nullptr, nullptr, i, a, j, b, 0);
    // Three points, nine numbers, are expected from here on, whatever length the loop left in the
    // polygon.
    p.ComputeTurnedSectionPolygon(polygon, &a, 0.5);
    EXPECT_EQ(polygon.size(), 9u);
    p.ComputeTwist(1, b, a, polygon);
    EXPECT_EQ(polygon.size(), 9u);
    p.GetIsoOrientationSigns(0, 1, 1, 0, i, j);
}

// The section polygon at the continuity on both sides (the conditions on or
// off at both), every coordinate of it a number.
void PointBadInputExpectFinitePolygon(HevKrBlendPoint& p, int continuity, bool conditions) {
    std::vector<double> polygon;
    int count = 0;
    int cell = -1;
    p.BuildSectionPolygon(0, 0, 0, continuity, 0, 1, 1.0, continuity, 0, 1, 1.0, count, polygon, conditions,
                          conditions, 0, 0, 1, 1, 0, 0, cell);
    // Infinities fail here as well as NaN. An empty polygon passes, because only the coordinates
    // that are present are looked at.
    for (double v : polygon) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

}  // namespace

TEST(BlendPointBadInput, CollapsedSupportsWithoutNormals) {
    // Patches collapsed to a line and to a point: no normal anywhere.
    PointSpec spec;
    // The control points do not depend on the second index, so the partial across the line is zero
    // and the cross product of the partials vanishes. In the second patch both partials are zero.
    spec.surface1 = BezierPatch(2, 2, [](int i, int) { return Krx3DPoint(double(i), 0, 0); });
    spec.surface2 = BezierPatch(2, 2, [](int, int) { return Krx3DPoint(3, 1, 2); });
    spec.uv1[0] = spec.uv1[1] = 0.5;
    spec.uv2[0] = spec.uv2[1] = 0.5;
    auto point = MakePoint(spec);
    RunEverything(*point);
    // RunEverything has left the mode at 2, so it is set anew before the polygon is checked.
    point->tangentLengthMode = 1;
    PointBadInputExpectFinitePolygon(*point, 2, true);
}

TEST(BlendPointBadInput, ZeroTangentsAndCoincidentContacts) {
    PointSpec spec;
    spec.surface1 = QuadraticGraph(0.5, 0.1, -0.3);
    // Both sides share one surface and, below, the same parameters, so the contacts coincide and
    // the chord between them has length zero.
    spec.surface2 = spec.surface1;
    spec.uv1[0] = spec.uv1[1] = 0.4;
    spec.uv2[0] = spec.uv2[1] = 0.4;
    spec.tangent1 = Krx3DVector();
    spec.tangent2 = Krx3DVector();
    auto point = MakePoint(spec);
    RunEverything(*point);
    PointBadInputExpectFinitePolygon(*point, 1, false);
}

TEST(BlendPointBadInput, ValuesThatAreNotNumbers) {
    PointSpec spec;
    spec.surface1 = QuadraticGraph(0.5, 0.1, -0.3);
    spec.surface2 = QuadraticGraph(-0.5, 0.2, 0.3);
    spec.uv1[0] = 0.2;
    spec.uv1[1] = 0.3;
    spec.uv2[0] = 0.8;
    spec.uv2[1] = 0.6;
    auto point = MakePoint(spec);
    // The values are spoilt after MakePoint, so the point is built from ordinary numbers and only
    // the operations meet NaN.
    point->tangent1 = Krx3DVector(kNaN, 0, 1);
    point->point2 = Krx3DPoint(kNaN, kNaN, kNaN);
    point->SetCurvatureFactors(kNaN, kNaN);
    RunEverything(*point);
    // The spec itself was never spoilt, so this second point starts out finite. Here one parameter
    // on each side is NaN. Finite results are not asked for in this test, just an answer.
    auto other = MakePoint(spec);
    other->uv1[0] = kNaN;
    other->uv2[1] = kNaN;
    RunEverything(*other);
}
