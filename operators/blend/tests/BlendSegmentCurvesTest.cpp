// A segment's section curves, turned polygons, end-curvature survey and tool
// sections, and the computations on flat section arrays, against Bezier
// curves evaluated by the kernel and closed forms of the floor z = 0 and the
// wall x = 5.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendSegmentTestSupport.h"

using namespace BlendSegmentTestSupport;

namespace {

// The number of control points becomes the order, so the knot vector on [0, 1] has a single span
// and the curve is a Bezier curve. Twelve coordinates give four points and order 4, a cubic. The
// list is plain x, y, z without weights, and its length has to be a multiple of 3.
HevKrRefPtr<KrxNurbsMonoForm> SegCurvesBezier(const std::vector<double>& coordinates) {
    const int order = static_cast<int>(coordinates.size() / 3);
    return HevKrMakeRef<KrxNurbsMonoForm>(coordinates, KrxKnotVector(order, 0.0, 1.0, 0.001), 3, 1, false);
}

Krx3DPoint SegCurvesEvaluate(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0, 0, 0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// A blend point whose section solve is scripted: a straight Bezier section
// of the given number of control points from its first to its second
// contact, or none (0). It notes what the segment hands to the solve.
class SegCurvesScriptedPoint : public HevKrBlendPoint320 {
public:
    // Either 0 for a solve that yields no curve, or at least 2: the control points are spaced by 1
    // / (controlPoints - 1), which has no value for a single point.
    int controlPoints = 4;
    // The three records get one entry per solve in call order, so index 0 is the first solve and
    // back() the latest one, also when a test computes the sections twice.
    std::vector<bool> restarts1;
    std::vector<bool> middleRestarts;
    std::vector<double> tensions1;
    int calls = 0;

    void SolveSection(int, KrxG2G3FilletProfile*, bool restart1, KrxG2G3FilletProfile*, bool,
                      KrxG2G3FilletProfile* middle, bool* middleRestart, double tension1, double, int, int,
                      HevKrRefPtr<KrxNurbsMonoForm>& sectionCurve, Krx3DVector& normal1, Krx3DVector& normal2,
                      const Krx3DVector&, const Krx3DVector&, int, double, bool) override {
        // The records and both normals are written before the early return, so a solve that is
        // scripted to fail still shows what the segment passed to it.
        ++calls;
        restarts1.push_back(restart1);
        middleRestarts.push_back(middle != nullptr && middleRestart != nullptr && *middleRestart);
        tensions1.push_back(tension1);
        normal1 = Krx3DVector(0, 0, 1);
        // The station's parameter is hidden in the x of the second normal. That lets a test tell
        // from the collected normals which station a section belongs to, after other stations have
        // been removed.
        normal2 = Krx3DVector(parameter, 0, 0);
        // Leaving sectionCurve untouched is how this point plays a failed solve.
        if (controlPoints <= 0) {
            return;
        }
        std::vector<double> values;
        for (int i = 0; i < controlPoints; ++i) {
            // f runs from 0 to 1 inclusive; four control points sit at 0, 1/3, 2/3 and 1. At f = 0
            // the point is exactly point1, which the exact comparison in the failed-solve test
            // relies on.
            const double f = double(i) / double(controlPoints - 1);
            const Krx3DPoint p = point1 + (point2 - point1) * f;
            values.insert(values.end(), {p[0], p[1], p[2]});
        }
        sectionCurve = SegCurvesBezier(values);
    }
};

// The concrete type is returned so that a test can keep its own reference and read the records
// after the segment has taken the point as a general blend point. The contacts lie on the floor z
// = 0 and the wall x = 5, with y equal to the parameter, so that each station of a test starts at
// a different place.
HevKrRefPtr<SegCurvesScriptedPoint> SegCurvesScripted(double parameter, int controlPoints) {
    auto point = HevKrRefPtr<SegCurvesScriptedPoint>::Adopt(new SegCurvesScriptedPoint);
    point->parameter = parameter;
    point->point1 = Krx3DPoint(2.0, parameter, 0.0);
    point->point2 = Krx3DPoint(5.0, parameter, 3.0);
    point->controlPoints = controlPoints;
    return point;
}

// Arguments and results of one section curve computation. The count of 42 and the single 9.0 in
// each array are marks: after the call they show whether a result was written, emptied or left
// alone.
struct SegCurvesRun {
    HevKrRefPtr<KrxKnotVector> knots;
    int count = 42;
    std::vector<double> coordinates = {9.0};
    std::vector<double> normals = {9.0};
    bool firstFailed = false;
    bool lastFailed = false;
    // Both flags go in as false, together with null profiles. The restart test below still expects
    // the first solve to be told to restart, and both flags to be false after the call.
    bool restart1 = false;
    bool restart2 = false;
};

// The run is not reset here, so a second call with the same run starts from whatever the first one
// left in it.
void SegCurvesCompute(HevKrBlendSegment& segment, int mode, SegCurvesRun& run) {
    segment.ComputeSectionCurves(mode, nullptr, run.restart1, nullptr, run.restart2, 2, 2, run.knots, run.count,
                                 run.coordinates, run.firstFailed, run.lastFailed, &run.normals, 0, 0.0, false);
}

}  // namespace

// ---- flat arrays ----

TEST(BlendSegmentCurves, SectionArrayEndCurvatureIsTheBezierEndCurvature) {
    // The cubic of the worked example: 2/3 at its start, and a few rougher
    // polygons, both ends, against the kernel's curvature of the Bezier
    // curve.
    const std::vector<std::vector<double>> polygons = {
        {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 1, 0},
        {0, 0, 0, 0.5, 0.2, 0.1, 1.5, 1.0, -0.3, 2.0, 2.5, 0.4, 4.0, 2.0, 1.0},
        {1, 1, 1, 1.002, 1.0, 1.0, 3, 2, 1},
        {0, 0, 0, 2, 0, 0, 2, 3, 0, 0, 4, 1, -1, 5, 1, -2, 5, 0},
    };
    // At the start of a Bezier curve of degree n the curvature is (n - 1) / n * |leg1 x leg2| /
    // |leg1|^3, and the end mirrors it. The third polygon has a first leg of 0.002, just above the
    // length at which the function answers 0; its start curvature is 0.5 * 0.002 / 0.002^3 =
    // 125000.
    for (const std::vector<double>& polygon : polygons) {
        auto curve = SegCurvesBezier(polygon);
        for (const bool atStart : {true, false}) {
            EXPECT_NEAR(SectionArrayEndCurvature(polygon, atStart), curve->CurvatureAt(atStart ? 0.0 : 1.0, 0), 1e-9)
                << polygon.size() / 3 << " points, start " << atStart;
        }
    }
    // By hand: the first legs are (1, 0, 0) and (1, 1, 0), their cross product has length 1, and
    // the degree 3 gives the factor 2/3.
    EXPECT_NEAR(SectionArrayEndCurvature(polygons[0], true), 2.0 / 3.0, 1e-15);
}

// Input without a usable end curvature has to give exactly 0, not a huge or undefined number. A
// very short end leg would be divided by its length cubed.
TEST(BlendSegmentCurves, SectionArrayEndCurvatureEdgeCases) {
    struct Case {
        const char* what;
        std::vector<double> polygon;
        bool atStart;
    };
    // Two points have no second leg, and eight coordinates do not fill a third point. A leg of
    // exactly 0.001 already counts as too short, so the limit itself belongs to the zero case. The
    // last polygon is asked at its end, where the leg is 0.0005 long.
    const Case cases[] = {
        {"straight", {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, true},
        {"two points", {0, 0, 0, 1, 0, 0}, true},
        {"eight coordinates", {0, 0, 0, 1, 0, 0, 1, 1}, false},
        {"first leg of 0.001", {0, 0, 0, 0.001, 0, 0, 1, 1, 0}, true},
        {"last leg shorter than 0.001", {0, 0, 0, 1, 1, 0, 2, 0, 0, 2.0005, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SectionArrayEndCurvature(c.polygon, c.atStart), 0.0) << c.what;
    }
}

TEST(BlendSegmentCurves, ElevateSectionRowsKeepsEveryRowsCurve) {
    const std::vector<double> rows = {
        0, 0, 0, 1, 0, 1, 2, 1, 1, 3, 1, 0,           // row 0
        0, 2, 0, 1, 3, 2, 2, 2, 2, 3, 3, 0,           // row 1
        5, 5, 5, 4, 6, 5, 3, 5, 7, 2, 6, 5,           // row 2
    };
    // Three rows of four points are 36 coordinates. Raising by 1 gives five points per row and 45
    // coordinates, raising by 3 gives seven per row and 63.
    for (const int elevation : {1, 3}) {
        std::vector<double> raised = rows;
        int perRow = 4;
        // Both perRow and the array are changed in place: perRow goes in as 4 and comes back as
        // the new number of points per row, which the slices below depend on.
        ElevateSectionRows(3, perRow, elevation, raised);
        ASSERT_EQ(perRow, 4 + elevation);
        ASSERT_EQ(raised.size(), 3u * perRow * 3u);
        for (int r = 0; r < 3; ++r) {
            // Row r starts at coordinate 12 * r in the old array and at 3 * perRow * r in the new
            // one. Reading the raised array with the old stride would mix points of neighbouring
            // rows.
            auto before = SegCurvesBezier(std::vector<double>(rows.begin() + 12 * r, rows.begin() + 12 * (r + 1)));
            auto after = SegCurvesBezier(std::vector<double>(raised.begin() + 3 * perRow * r,
                                                             raised.begin() + 3 * perRow * (r + 1)));
            // Both curves are compared at the same t, so the elevation has to keep the
            // parametrization as well as the shape.
            for (int k = 0; k <= 10; ++k) {
                const double t = 0.1 * k;
                EXPECT_LT(SegCurvesEvaluate(*before, t).DistanceTo(SegCurvesEvaluate(*after, t)), 1e-12)
                    << "row " << r << " t " << t;
            }
        }
    }
    // No elevation, or an array of another length: nothing changes.
    for (const auto& c : {std::make_pair(3, 0), std::make_pair(2, 2), std::make_pair(4, 1)}) {
        // The array holds 36 coordinates. Two rows of four points would need 24 and four rows 48,
        // so those calls do not fit it and must leave both perRow and the coordinates as they are.
        std::vector<double> same = rows;
        int perRow = 4;
        ElevateSectionRows(c.first, perRow, c.second, same);
        EXPECT_EQ(perRow, 4);
        EXPECT_EQ(same, rows);
    }
}

// The plane goes through the second point, and its normal runs from the first point to the second.
// For the first case it is x = 1, so the third point (4, 2, -1) has its foot at (1, 2, -1) and the
// distance 3.
TEST(BlendSegmentCurves, DistanceToNormalPlaneAndItsFoot) {
    // In the second case the third point lies on the first point's side of the plane: (-3, -3.5,
    // 2) against the normal (1, 2, 2) gives -6 / 3 = -2, and the function has to return 2 without
    // the sign. In the third case the point lies in the plane z = 2 and is its own foot.
    const Krx3DPoint cases[][3] = {
        {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(4, 2, -1)},
        {Krx3DPoint(1, 2, 3), Krx3DPoint(2, 4, 5), Krx3DPoint(-1, 0.5, 7)},
        {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 2), Krx3DPoint(1, 1, 2)},
    };
    for (const auto& c : cases) {
        Krx3DPoint foot;
        const double d = DistanceToNormalPlane(c[0], c[1], c[2], &foot);
        const Krx3DVector normal = c[1] - c[0];
        // The foot lies in the plane through q, it is r's nearest point
        // there: r - foot runs along the normal.
        EXPECT_NEAR((foot - c[1]).Dot(normal), 0.0, 1e-12);
        EXPECT_NEAR((c[2] - foot).Cross(normal).Length(), 0.0, 1e-12);
        EXPECT_NEAR(c[2].DistanceTo(foot), d, 1e-12);
        // The foot is optional, and leaving it out must not change the distance by even a rounding
        // error.
        EXPECT_EQ(DistanceToNormalPlane(c[0], c[1], c[2]), d);
    }
    // Coincident p and q give no plane.
    Krx3DPoint foot;
    // With no direction for a normal the distance is 0 and the foot is the third point itself, so
    // the caller's foot is still written.
    EXPECT_EQ(DistanceToNormalPlane(Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1), Krx3DPoint(3, 0, 0), &foot), 0.0);
    EXPECT_EQ(foot.DistanceTo(Krx3DPoint(3, 0, 0)), 0.0);
}

// ---- section curves ----

TEST(BlendSegmentCurves, SectionCurvesNeedBothSupportsExceptInModeSeven) {
    // Side 2 has no support. A new segment and new points are made for each mode, so that the call
    // counters start at 0 and no mode sees points removed by another.
    for (int mode = 0; mode <= 7; ++mode) {
        auto segment = MakeSegment(FloorPlane(), nullptr);
        std::vector<HevKrRefPtr<SegCurvesScriptedPoint>> points;
        for (int i = 0; i < 3; ++i) {
            points.push_back(SegCurvesScripted(i, 4));
            segment->AddPoint(points.back());
        }
        SegCurvesRun run;
        SegCurvesCompute(*segment, mode, run);
        // In mode 7 the missing support does not matter: three sections of four points with three
        // coordinates each make 36 values.
        if (mode == 7) {
            EXPECT_EQ(run.count, 3);
            EXPECT_EQ(run.coordinates.size(), 3u * 4u * 3u);
            EXPECT_EQ(points[0]->calls, 1);
        } else {
            // In the other modes the call gives up before any solve. It empties both arrays, so
            // their 9.0 is gone, but leaves the count at its 42. A caller cannot take the count as
            // a sign of success.
            EXPECT_TRUE(run.coordinates.empty()) << mode;
            EXPECT_TRUE(run.normals.empty()) << mode;
            EXPECT_EQ(run.count, 42) << mode;
            EXPECT_EQ(points[0]->calls, 0) << mode;
        }
    }
}

TEST(BlendSegmentCurves, FailedSolvesRemoveTheirPoints) {
    struct Case {
        const char* what;
        // The control points each station's solve yields; 0 stands for a solve without a curve.
        int controlPoints[3];
        int count;
        bool firstFailed, lastFailed;
        std::vector<int> kept;  // indices of the original points that stay
    };
    // The first solved section fixes the number of control points, and later sections that differ
    // count as failures. In the row {0, 5, 4} the first station has no curve, the second fixes the
    // count at 5 and the third is refused for its 4. One station stays, and both end flags are
    // set.
    const Case cases[] = {
        {"all solved", {4, 4, 4}, 3, false, false, {0, 1, 2}},
        {"the middle fails", {4, 0, 4}, 2, false, false, {0, 2}},
        {"the first fails", {0, 4, 4}, 2, true, false, {1, 2}},
        {"the last fails", {4, 4, 0}, 2, false, true, {0, 1}},
        {"another control-point count counts as failed", {4, 5, 4}, 2, false, false, {0, 2}},
        {"the first success fixes the count", {0, 5, 4}, 1, true, true, {1}},
        {"all fail", {0, 0, 0}, 0, true, true, {}},
    };
    for (const Case& c : cases) {
        auto floor = FloorPlane();
        auto segment = MakeSegment(floor, WallPlane());
        std::vector<HevKrRefPtr<SegCurvesScriptedPoint>> points;
        for (int i = 0; i < 3; ++i) {
            points.push_back(SegCurvesScripted(i, c.controlPoints[i]));
            segment->AddPoint(points.back());
        }
        SegCurvesRun run;
        SegCurvesCompute(*segment, 1, run);
        // The flags speak of the first and last station as they were before the removal. A failure
        // in the middle shows in the count alone.
        EXPECT_EQ(run.count, c.count) << c.what;
        EXPECT_EQ(run.firstFailed, c.firstFailed) << c.what;
        EXPECT_EQ(run.lastFailed, c.lastFailed) << c.what;
        ASSERT_EQ(segment->GetNumberOfPoints(), static_cast<int>(c.kept.size())) << c.what;
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_EQ(segment->GetPoint(static_cast<int>(k)), points[static_cast<std::size_t>(c.kept[k])].Get())
                << c.what;
        }
        // The kept sections, in order, with their normals.
        ASSERT_EQ(run.normals.size(), 6u * c.kept.size()) << c.what;
        // Walks through the flat array section by section. The check inside the loop stops the
        // test before it reads past the end.
        std::size_t offset = 0;
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            const SegCurvesScriptedPoint& point = *points[static_cast<std::size_t>(c.kept[k])];
            const std::size_t n = static_cast<std::size_t>(point.controlPoints);
            ASSERT_LE(offset + 3 * n, run.coordinates.size()) << c.what;
            EXPECT_EQ(Krx3DPoint(run.coordinates[offset], run.coordinates[offset + 1], run.coordinates[offset + 2])
                          .DistanceTo(point.point1),
                      0.0);
            offset += 3 * n;
            // Each section has six normal values, three for side 1 and then three for side 2, so
            // index 3 is the x of the second normal, where the scripted point has put its
            // parameter.
            EXPECT_EQ(run.normals[6 * k + 3], point.parameter);
        }
        // Nothing may be left over: a refused section must not leave its coordinates behind.
        EXPECT_EQ(offset, run.coordinates.size()) << c.what;
        // When all solves fail there need not be a knot vector, so it is looked at only if a
        // section was kept.
        if (c.count > 0) {
            ASSERT_TRUE(run.knots) << c.what;
            EXPECT_EQ(run.knots->GetNumberOfControlPoints(), points[static_cast<std::size_t>(c.kept[0])]->controlPoints);
        }
    }
}

TEST(BlendSegmentCurves, SectionCurvesRestartOnlyUntilTheFirstSuccessAndTakeTheLawsTensions) {
    auto segment = MakeSegment(FloorPlane(), WallPlane());
    std::vector<HevKrRefPtr<SegCurvesScriptedPoint>> points;
    // The failing first solve shows that the restart request is carried on to the second point and
    // dropped after that one succeeds.
    const int controlPoints[4] = {0, 4, 4, 4};
    for (int i = 0; i < 4; ++i) {
        points.push_back(SegCurvesScripted(i, controlPoints[i]));
        segment->AddPoint(points.back());
    }
    SegCurvesRun run;
    SegCurvesCompute(*segment, 2, run);
    // Without laws every solve gets the default tension 5.
    for (const auto& point : points) {
        ASSERT_EQ(point->calls, 1);
        EXPECT_EQ(point->tensions1[0], 5.0);
    }
    EXPECT_TRUE(points[0]->restarts1[0]);
    EXPECT_TRUE(points[1]->restarts1[0]);  // the failure before changed nothing
    EXPECT_TRUE(points[1]->middleRestarts[0]);
    EXPECT_FALSE(points[2]->restarts1[0]);
    EXPECT_FALSE(points[2]->middleRestarts[0]);
    EXPECT_FALSE(run.restart1);
    EXPECT_FALSE(run.restart2);

    // The failed first point is gone: the points run from parameter 1 to 3.
    // A law from 2 at the first to 5 at the last point.
    ASSERT_EQ(segment->GetNumberOfPoints(), 3);
    // The law runs over the parameters that are left, 1 to 3, so it rises by 1.5 per unit: 2, 3.5
    // and 5. If the removed point still counted, the values would start from parameter 0.
    segment->SetTensionLaws(2.0, 5.0, 1.0, 1.0);
    SegCurvesCompute(*segment, 2, run);
    for (int i = 1; i < 4; ++i) {
        // back() picks the tension of the second computation; entry 0 still holds the default 5 of
        // the first. The law also ends at 5 for the last point, so the first two points are the
        // ones that tell the law from the default.
        EXPECT_NEAR(points[static_cast<std::size_t>(i)]->tensions1.back(), 2.0 + 1.5 * (i - 1.0), 1e-12);
    }
}

// ---- polygons on the floor and the wall ----

TEST(BlendSegmentCurves, TurnedPolygonsWithoutNeighboursAreThePlainPolygons) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto segment = MakeSegment(floor, wall);
    // Each row holds the x of the floor contact, the y shared by both contacts, and the z of the
    // wall contact.
    const double stations[][3] = {{2.0, 1.0, 3.0}, {3.0, 2.0, 1.0}, {1.0, 4.0, 2.5}};
    for (int i = 0; i < 3; ++i) {
        segment->AddPoint(FloorWallStation(floor, wall, i, stations[i][0], stations[i][1], stations[i][2]));
    }
    int status = 0;
    int count = 0;
    std::vector<double> coordinates;
    segment->ComputeTurnedSectionPolygons(status, count, coordinates);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(count, 3);
    // Three stations with three points of three coordinates each.
    ASSERT_EQ(coordinates.size(), 27u);
    for (int i = 0; i < 3; ++i) {
        const double x1 = stations[i][0];
        const double y = stations[i][1];
        const double z2 = stations[i][2];
        // Contacts, and between them the corner line x = 5, z = 0 at the
        // chord midpoint's y.
        const Krx3DPoint expected[3] = {Krx3DPoint(x1, y, 0), Krx3DPoint(5, y, 0), Krx3DPoint(5, y, z2)};
        for (int k = 0; k < 3; ++k) {
            const std::size_t o = static_cast<std::size_t>(9 * i + 3 * k);
            EXPECT_LT(Krx3DPoint(coordinates[o], coordinates[o + 1], coordinates[o + 2]).DistanceTo(expected[k]), 1e-9)
                << i << " " << k;
        }
    }
    // No points: nothing happens.
    auto empty = MakeSegment(floor, wall);
    // The values 0 and 9 are marks that have to survive the call on a segment without points.
    status = 0;
    count = 9;
    coordinates = {1.0};
    empty->ComputeTurnedSectionPolygons(status, count, coordinates);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 9);
}

TEST(BlendSegmentCurves, EndCurvatureSurveyShortensTheLegsAcrossTheRail) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto segment = MakeSegment(floor, wall);
    const double stations[][3] = {{2.0, 1.0, 3.0}, {3.5, 2.0, 1.0}, {1.0, 4.0, 2.5}, {2.5, 6.0, 2.0}};
    for (int i = 0; i < 4; ++i) {
        StationSpec spec;
        spec.parameter = i;
        // The supports map a parameter of 0.1 to one unit of length. The floor takes x and then y,
        // the wall y and then z, so the first station has (0.2, 0.1) on the floor and (0.1, 0.3)
        // on the wall.
        spec.uv1[0] = stations[i][0] / 10.0;
        spec.uv1[1] = stations[i][1] / 10.0;
        spec.uv2[0] = stations[i][1] / 10.0;
        spec.uv2[1] = stations[i][2] / 10.0;
        // Rails slanting in the supports, so that the legs are not already
        // across the rail.
        spec.tangent1 = Krx3DVector(0.3, 1.0, 0.0);
        spec.tangent2 = Krx3DVector(0.0, 1.0, 0.4);
        segment->AddPoint(MakeStation(floor, wall, spec));
    }
    double kappa1 = -1.0;
    double kappa2 = -1.0;
    std::vector<double> polygon1;
    std::vector<double> polygon2;
    Krx3DVector normal1;
    Krx3DVector normal2;
    segment->ComputeSectionsWithEndCurvature(1, 2, 2, 1, 1, kappa1, polygon1, normal1, kappa2, polygon2, normal2,
                                             false);
    // Both values went in as -1, so a positive result shows that they were written and that a
    // section bends at each side.
    ASSERT_GT(kappa1, 0.0);
    ASSERT_GT(kappa2, 0.0);
    ASSERT_GE(polygon1.size(), 9u);
    ASSERT_GE(polygon2.size(), 9u);
    auto at = [](const std::vector<double>& c, std::size_t i) { return Krx3DPoint(c[3 * i], c[3 * i + 1], c[3 * i + 2]); };
    // The first leg keeps its direction and is shortened to its part across
    // the side-1 rail: the polygon's last point (still the side-2 contact)
    // tells the station, whose floor contact the leg started from.
    {
        // The station cannot be read from the polygon's first point, because the shortening has
        // moved it. The last point is still in place, and the stations' y values 1, 2, 4 and 6 are
        // all different.
        const Krx3DPoint last = at(polygon1, polygon1.size() / 3 - 1);
        int station = -1;
        for (int i = 0; i < 4; ++i) {
            if (std::fabs(stations[i][1] - last[1]) < 1e-9) {
                station = i;
            }
        }
        ASSERT_GE(station, 0);
        const Krx3DPoint contact(stations[station][0], stations[station][1], 0.0);
        const Krx3DPoint p1 = at(polygon1, 1);
        // Measured from the contact itself, not from the polygon's first point, to get the leg's
        // length before the shortening. The second point is the end that stays fixed.
        const Krx3DVector leg = p1 - contact;
        Krx3DVector t(0.3, 1.0, 0.0);
        t.Normalize();
        // With a unit tangent the cross product has the length of the leg times the sine of the
        // angle between them. A leg straight along x would keep 1 / sqrt(1.09), about 0.958 of its
        // length.
        const double across = leg.Cross(t).Length();
        EXPECT_NEAR(p1.DistanceTo(at(polygon1, 0)), across, 1e-9);
        EXPECT_NEAR((at(polygon1, 0) - p1).Cross(leg).Length(), 0.0, 1e-9);
        EXPECT_LT(across, leg.Length());
    }
    // The largest curvatures are those of the Bezier sections handed out.
    EXPECT_NEAR(kappa1, SegCurvesBezier(polygon1)->CurvatureAt(0.0, 0), 1e-9);
    // Side 2 is the end of the section, so its curvature is taken at t = 1 and side 1's at t = 0.
    EXPECT_NEAR(kappa2, SegCurvesBezier(polygon2)->CurvatureAt(1.0, 0), 1e-9);
    EXPECT_NEAR(normal1.Dot(Krx3DVector(0, 0, 1)), 1.0, 1e-12);
    EXPECT_NEAR(normal2.Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-12);
    // And no station's section bends more at its ends.
    double largest1 = 0.0;
    for (const auto& point : segment->m_Points) {
        int count = 0;
        std::vector<double> plain;
        int centre = segment->m_SectionStatus;
        // The iso directions and approach states are read from the segment as they stand after the
        // survey, so this comparison has to follow the call above.
        point->BuildSectionPolygon(2, 2, 0, 1, segment->m_IsoDirection1, 1, 1.0, 1, segment->m_IsoDirection2, 1, 1.0,
                                   count, plain, true, true, segment->m_ApproachState1, segment->m_ApproachState2, 1,
                                   1, 0, 0, centre);
        // Its end curvature after shortening the first leg to its part
        // across the rail.
        const Krx3DPoint p0 = at(plain, 0);
        const Krx3DPoint p1 = at(plain, 1);
        Krx3DVector t(0.3, 1.0, 0.0);
        t.Normalize();
        const Krx3DVector leg = p1 - p0;
        Krx3DVector unit = leg;
        unit.Normalize();
        // The first point moves along the leg towards the second; the second stays, so the rest of
        // the polygon keeps its shape.
        const Krx3DPoint shortened = p1 - unit * leg.Cross(t).Length();
        plain[0] = shortened[0];
        plain[1] = shortened[1];
        plain[2] = shortened[2];
        largest1 = std::max(largest1, SegCurvesBezier(plain)->CurvatureAt(0.0, 0));
    }
    EXPECT_NEAR(kappa1, largest1, 1e-9);
}

TEST(BlendSegmentCurves, ToolSectionAtARelativePosition) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto segment = MakeSegment(floor, wall);
    const double stations[][3] = {{2.0, 1.0, 3.0}, {3.0, 2.0, 1.0}, {1.0, 4.0, 2.5}};
    for (int i = 0; i < 3; ++i) {
        // The parameters are 0, 0.5 and 1, so a relative position is the same number as the
        // parameter it stands for.
        segment->AddPoint(FloorWallStation(floor, wall, 0.5 * i, stations[i][0], stations[i][1], stations[i][2]));
    }
    struct Case {
        double x;
        int station;
    };
    // The nearest station is taken: 0.3 is 0.2 away from 0.5 and 0.3 away from 0, and 0.8 is
    // nearer to 1 than to 0.5. The position 0.25 lies halfway and goes to the earlier station.
    for (const Case& c : {Case{0.0, 0}, Case{1.0, 2}, Case{0.3, 1}, Case{0.25, 0}, Case{0.8, 2}}) {
        std::vector<KrxToolData> tools;
        double length1 = -1.0;
        double length2 = -1.0;
        segment->GetSectionAtRelativeParameter(c.x, 1, 1, 1, tools, length1, length2);
        ASSERT_EQ(tools.size(), 2u) << c.x;
        const Krx3DPoint contact1(stations[c.station][0], stations[c.station][1], 0.0);
        const Krx3DPoint contact2(5.0, stations[c.station][1], stations[c.station][2]);
        Krx3DPoint p;
        Krx3DDirection d;
        double value = 0.0;
        tools[0].Get(p, d, value);
        EXPECT_LT(p.DistanceTo(contact1), 1e-9) << c.x;
        EXPECT_NEAR(tools[0].GetVector().Dot(Krx3DVector(0, 0, 1)), 1.0, 1e-12);
        // This second Get overwrites value, so the last check of the loop compares the handle
        // length of side 2.
        tools[1].Get(p, d, value);
        EXPECT_LT(p.DistanceTo(contact2), 1e-9) << c.x;
        EXPECT_NEAR(tools[1].GetVector().Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-12);
        // Blend modes 1 and the point's own tangent length mode: the
        // handles are a third of the chord.
        EXPECT_NEAR(length1, 0.33 * contact1.DistanceTo(contact2), 1e-9) << c.x;
        // For the first station the chord from (2, 1, 0) to (5, 1, 3) is sqrt(18) long, about
        // 4.243, and both handles are about 1.400.
        EXPECT_NEAR(length2, length1, 1e-12);
        EXPECT_NEAR(value, length2, 1e-12);
    }
}
