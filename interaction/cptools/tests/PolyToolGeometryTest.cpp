// The poly tool's polygon geometry: planarity of the polygon, the latched
// curve plane, curves on a bicubic support (projection back onto it, the
// boundaries of the ends), the curve edits against the unedited geometry,
// and failed projections going to the trace file instead of the standard
// output.
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "PolyToolTestSupport.h"
#include "PolyToolEntryTestSupport.h"
#include "framework/HevKrTrace.h"
#include "kernel/queries/KrxCurvatureMonotone.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "topology/HevKrTopFactory.h"

namespace poly_tool_test {
namespace geometry_cases {

// Most cases store a curve through the fixture, run one operation of the tool and read the stored
// data back. Where a geometric result is expected it is often worked out a second time with Open
// CASCADE, called the peer here, so that the kernel is not checked only against itself. Kr and Oc
// carry points between the two libraries with their coordinates unchanged. For a curve on the
// support the stored control points are u, v pairs, which have to be evaluated on the surface
// before they can be compared in space.
Krx3DPoint Kr(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }
gp_Pnt Oc(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }

Krx3DPoint At(const KrxCurve& c, double t) {
    double p[3] = {0, 0, 0};
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Points of a tilted plane through (1, 2, 3) spanned by a and b.
std::vector<Krx3DPoint> PlanarPolygon(int n) {
    // The two directions are not parallel, so they span a plane. Point i is offset by 3i along a
    // and by 2 sin(0.8i) along b: nothing for i = 0, then 3 and about 1.43, then 6 and about 2.00.
    // The sine keeps the points off a common line, which PlaneNormal needs of the first three.
    const Krx3DVector a(1.0, 0.2, 0.5);
    const Krx3DVector b(-0.3, 1.0, 0.4);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < n; ++i) {
        const double s = 3.0 * i;
        const double t = 2.0 * std::sin(0.8 * i);
        points.push_back(Krx3DPoint(1, 2, 3) + a * s + b * t);
    }
    return points;
}

// Gives the unit normal from the first three points. They must not be collinear, as the cross
// product would then have length 0 and the division would fail.
Krx3DVector PlaneNormal(const std::vector<Krx3DPoint>& p) {
    const Krx3DVector n = (p[1] - p[0]).Cross(p[2] - p[0]);
    return n * (1.0 / n.Length());
}

// Adds nothing to the base fixture; it gives these tests a suite of their own and is the base of
// the surface fixture below.
class PolyToolGeometry : public PolyToolFixture {};

TEST_F(PolyToolGeometry, PlanarityCases) {
    MakeTool();
    struct Case {
        const char* what;
        std::vector<Krx3DPoint> points;
        int order;
        int planarMode;
        bool planar;
    };
    // A straight polygon lies in many planes and so does not count as planar. The second row
    // strays from the x axis by 0.004 and by about 0.0036 and is still taken as straight. The same
    // planar points are then run with modes 1, 0 and 2, and only mode 0 turns the result off.
    const std::vector<Case> cases = {
        {"three collinear points", {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 1), Krx3DPoint(3, 3, 3)}, 3, 1, false},
        {"collinear within the tolerance",
         {Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0.004, 0), Krx3DPoint(7, -0.003, 0.002), Krx3DPoint(10, 0, 0)},
         4,
         1,
         false},
        {"planar polygon of order 2", PlanarPolygon(4), 2, 1, false},
        {"planar polygon of order 4", PlanarPolygon(5), 4, 1, true},
        {"planar, planarity off", PlanarPolygon(5), 4, 0, false},
        {"planar, force entry off", PlanarPolygon(5), 4, 2, true},
        {"bent polygon", {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 0, 0), Krx3DPoint(3, 3, 0), Krx3DPoint(3, 3, 3)}, 4, 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tool->SetPlanarMode(c.planarMode);
        // The detection gets a copy, as it takes the points by a changeable reference. The
        // originals stay in the table for the comparison below.
        std::vector<Krx3DPoint> polygon = c.points;
        tool->DetectPlanarity(true, polygon, c.order);
        EXPECT_EQ(tool->IsPlanar(), c.planar);
        // One tool serves all rows, so this also shows that the latch of a planar row does not
        // survive the forced detection of the next row when that one is not planar.
        EXPECT_EQ(tool->IsPlanarLatched(), c.planar);
        EXPECT_EQ(PolyForce2DChecked(*tool), !c.planar);
        // The points are not touched by a test.
        for (size_t i = 0; i < polygon.size(); ++i) {
            EXPECT_EQ(polygon[i].DistanceTo(c.points[i]), 0.0);
        }
    }
    // With planarity off nothing stays latched.
    tool->SetPlanarMode(1);
    std::vector<Krx3DPoint> planar = PlanarPolygon(5);
    tool->DetectPlanarity(true, planar, 4);
    ASSERT_TRUE(tool->IsPlanarLatched());
    tool->SetPlanarMode(0);
    // The points are still planar and the detection is not forced this time, so the latch goes
    // because of mode 0 alone.
    tool->DetectPlanarity(false, planar, 4);
    EXPECT_FALSE(tool->IsPlanar());
    EXPECT_FALSE(tool->IsPlanarLatched());
}

TEST_F(PolyToolGeometry, LoadsAfterAForcedDetectionProjectOntoTheCurvePlane) {
    MakeTool();
    const std::vector<Krx3DPoint> points = PlanarPolygon(5);
    StoreCurve(MakeCurve(4, points));
    std::vector<Krx3DPoint> polygon;
    bool planar = false;
    // The return value does not report planarity, which comes back through the last argument. It
    // is false for this free curve and true for the curves on a support further down.
    EXPECT_FALSE(tool->LoadPoints(polygon, true, planar));
    ASSERT_TRUE(planar);
    ASSERT_TRUE(tool->IsPlanarLatched());
    EXPECT_TRUE(PolyEntryEnabled(*tool, u"HarmonizeAngles"));
    EXPECT_TRUE(PolyEntryEnabled(*tool, u"MonotoneCurvature"));
    // A planar polygon of plain control points does not snap by key.
    EXPECT_FALSE(tool->IsSnappingByKeyAllowed());

    // Point 2 leaves the plane along its normal and sideways.
    const Krx3DVector n = PlaneNormal(points);
    std::vector<Krx3DPoint> moved = points;
    // The sideways part is not exactly parallel to the plane, so the point ends up a little more
    // or less than 0.7 away from it. The expected foot is therefore computed from the moved point
    // and not taken from the sideways shift.
    moved[2] = moved[2] + n * 0.7 + Krx3DVector(0.1, -0.2, 0.05);
    StoreCurve(MakeCurve(4, moved));
    // Without forcing, the latched plane stays in use. The load still reports a planar polygon
    // although the stored point 2 has left the plane.
    EXPECT_FALSE(tool->LoadPoints(polygon, false, planar));
    EXPECT_TRUE(planar);
    ASSERT_EQ(polygon.size(), 5u);
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Krx3DVector w = moved[i] - points[0];
        // Removes the part of w along the normal, which is correct only because n has unit length.
        // points[0] was not moved and serves as the plane's origin. For the other unmoved points
        // the foot is the point itself.
        const Krx3DPoint foot = moved[i] - n * w.Dot(n);
        EXPECT_LT(polygon[i].DistanceTo(foot), 1e-9) << i;
    }
    // A forced detection tests again: the moved polygon is not planar.
    EXPECT_FALSE(tool->LoadPoints(polygon, true, planar));
    EXPECT_FALSE(planar);
    // With the plane given up, the load returns point 2 where it was stored and no longer its
    // foot.
    EXPECT_LT(polygon[2].DistanceTo(moved[2]), 1e-12);
    EXPECT_TRUE(tool->IsSnappingByKeyAllowed());
}

// A curve on the support whose first control point lies on the u start.
class PolyToolOnSurface : public PolyToolGeometry {
protected:
    void SetUp() override {
        PolyToolGeometry::SetUp();
        // The kernel surface and its Open CASCADE counterpart are kept side by side, so that a
        // value from one can be checked on the other.
        support = MakeSupport();
        occt = OcctSupport();
        const std::vector<Krx3DPoint> uv = {Krx3DPoint(0.0, 0.3, 0), Krx3DPoint(0.3, 0.5, 0),
                                            Krx3DPoint(0.6, 0.4, 0), Krx3DPoint(0.85, 0.6, 0)};
        // The document binds the topology factory in the application.
        HevKrTopFactory::Instance()->GetOrCreateImpl(true);
        HevKrTopFactory::Instance()->ResetBinding();
        MakeTool();
        // Four control points in two dimensions are stored as eight numbers, with u and v of point
        // j at positions 2j and 2j + 1. The tool has to be made before the curve is stored.
        StoreCurveOnSurface(MakeCurve(3, uv, 2), support);
    }
    std::vector<double> StoredUV() { return Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(); }
    // Evaluates the kernel's surface, which turns a stored u, v pair into the point in space that
    // the tool is expected to show.
    Krx3DPoint SurfaceAt(double u, double v) const {
        const double uv[2] = {u, v};
        Krx3DPoint p;
        support.EvaluatePointTo(uv, p);
        return p;
    }

    KrxNurbsDiPar support;
    Handle(Geom_BSplineSurface) occt;
};

TEST_F(PolyToolOnSurface, LoadGivesTheSurfacePointsAndTheBoundaryOfTheFirstPoint) {
    std::vector<Krx3DPoint> polygon;
    // Starts as true, so the false found after the load shows that the load really wrote it.
    bool planar = true;
    EXPECT_TRUE(tool->LoadPoints(polygon, false, planar));
    EXPECT_FALSE(planar);
    EXPECT_TRUE(tool->IsOnSurface());
    ASSERT_TRUE(tool->GetSupportSurface());
    ASSERT_EQ(polygon.size(), 4u);
    const std::vector<double> uv = StoredUV();
    for (size_t j = 0; j < 4; ++j) {
        // The polygon holds the control points mapped onto the surface one by one, and not points
        // of the curve itself.
        const gp_Pnt p = occt->Value(uv[2 * j], uv[2 * j + 1]);
        EXPECT_LT(polygon[j].DistanceTo(Kr(p)), 1e-9);
    }
    // The first control point has u = 0 and so lies on the start boundary, which gives flag 1. The
    // last one, at (0.85, 0.6), is inside and gives 0.
    EXPECT_EQ(tool->GetStartBoundaryFlags(), 1);
    EXPECT_EQ(tool->GetEndBoundaryFlags(), 0);
    EXPECT_FALSE(PolyEntryEnabled(*tool, u"Harmonize"));
    // Its normal is the surface's at the control point.
    Krx3DVector normal;
    tool->GetSurfaceNormal(1, normal);
    GeomLProp_SLProps props(occt, uv[2], uv[3], 1, 1e-9);
    ASSERT_TRUE(props.IsNormalDefined());
    const gp_Dir d = props.Normal();
    // The two libraries may orient the normal to opposite sides, hence the absolute value. The
    // tool's vector is not normalized here, so the check also requires it to have unit length.
    EXPECT_NEAR(std::fabs(normal.Dot(Krx3DVector(d.X(), d.Y(), d.Z()))), 1.0, 1e-9);
}

TEST_F(PolyToolOnSurface, UBoundaryOfTheFirstPointIsKeptWhileAnInnerPointMoves) {
    std::vector<Krx3DPoint> polygon;
    bool planar = false;
    ASSERT_TRUE(tool->LoadPoints(polygon, false, planar));
    const std::vector<double> before = StoredUV();
    // An inner point lifted off the surface.
    const Krx3DPoint lifted = polygon[2] + Krx3DVector(0.4, -0.3, 1.5);
    // The polygon keeps the lifted position after the write, while the stored parameters belong to
    // the foot on the surface. This is why the polygon is loaded again further down.
    polygon[2] = lifted;
    tool->WritePoints(polygon, false, false, false);
    std::vector<double> after = StoredUV();
    ASSERT_EQ(after.size(), 8u);
    // The u of the boundary is compared exactly, because it has to be held at 0 and not merely
    // come out close to it after a projection. The free v may differ by rounding.
    EXPECT_EQ(after[0], 0.0);
    EXPECT_NEAR(after[1], before[1], 1e-9);
    // The moved point went to its foot on the surface (the peer's closest
    // point), the others stayed.
    GeomAPI_ProjectPointOnSurf peer(Oc(lifted), occt);
    // NearestPoint needs at least one solution, so this is asserted before the result is used.
    ASSERT_GT(peer.NbPoints(), 0);
    // The feet are compared in space, as the peer returns a point here and not a parameter pair.
    EXPECT_LT(SurfaceAt(after[4], after[5]).DistanceTo(Kr(peer.NearestPoint())), 1e-6);
    for (int j : {1, 3}) {
        EXPECT_NEAR(after[2 * j], before[2 * j], 1e-9);
        EXPECT_NEAR(after[2 * j + 1], before[2 * j + 1], 1e-9);
    }
    // The end points the tool remembers after a write have to match the ends of the polygon that
    // was passed in.
    EXPECT_LT(tool->GetFirstPoint().DistanceTo(polygon[0]), 1e-12);
    EXPECT_LT(tool->GetLastPoint().DistanceTo(polygon[3]), 1e-12);

    // Without the end flag even a moved first point keeps its u; dragged as
    // an end it leaves the boundary (onto the surface's extension).
    ASSERT_TRUE(tool->LoadPoints(polygon, false, planar));
    polygon[0] = polygon[0] + Krx3DVector(-3.0, 0.0, 0.0);
    tool->WritePoints(polygon, false, false, false);
    EXPECT_EQ(StoredUV()[0], 0.0);
    ASSERT_TRUE(tool->LoadPoints(polygon, false, planar));
    // The load just before put the first point back on the surface, so the shift counts once and
    // does not add up to -6 with the earlier one.
    polygon[0] = polygon[0] + Krx3DVector(-3.0, 0.0, 0.0);
    tool->WritePoints(polygon, true, false, false);
    // The surface starts at u = 0, so a value below -0.01 lies clearly outside it and cannot be a
    // rounding error.
    EXPECT_LT(StoredUV()[0], -0.01);
}

TEST_F(PolyToolOnSurface, ProjectionOfAPointOntoTheSupport) {
    std::vector<Krx3DPoint> polygon;
    bool planar = false;
    ASSERT_TRUE(tool->LoadPoints(polygon, false, planar));
    ASSERT_TRUE(tool->GetSupportBody());
    Krx3DPoint p = polygon[1] + Krx3DVector(0.2, 0.1, 2.0);
    // The projection overwrites p in place, so the starting position is kept for the peer.
    const Krx3DPoint off = p;
    EXPECT_TRUE(tool->ProjectPointOnSupport(1, p, true));
    GeomAPI_ProjectPointOnSurf peer(Oc(off), occt);
    ASSERT_GT(peer.NbPoints(), 0);
    EXPECT_LT(p.DistanceTo(Kr(peer.NearestPoint())), 1e-6);
    // On the surface by the kernel's own global closest point.
    KrxNurbsDiPar copy(support);
    // The projector takes a pointer to a surface that is not const, so it is given a copy and the
    // fixture's support stays out of its reach.
    KrxNormalProjOnSurf global(&copy);
    double uv[2] = {0, 0};
    global.ProjectPoint(p, uv);
    // The result is projected a second time with the kernel's own projector. If it already lies on
    // the surface, it has to land where it is, within 1e-7.
    EXPECT_LT(p.DistanceTo(SurfaceAt(uv[0], uv[1])), 1e-7);

    // A point on the surface does not move.
    Krx3DPoint on = SurfaceAt(0.4, 0.45);
    // The return value tells whether the point was moved, so a point already on the surface gives
    // false.
    EXPECT_FALSE(tool->ProjectPointOnSupport(1, on, true));
    // Keeping the boundaries keeps the first point's flags; otherwise the
    // first point may leave its boundary.
    Krx3DPoint first = polygon[0];
    // The order of the two calls matters. The second one clears the start flag, so the call that
    // keeps the boundaries has to come first to find the flag still at 1.
    tool->ProjectPointOnSupport(0, first, true);
    EXPECT_EQ(tool->GetStartBoundaryFlags(), 1);
    tool->ProjectPointOnSupport(0, first, false);
    EXPECT_EQ(tool->GetStartBoundaryFlags(), 0);
}

TEST_F(PolyToolGeometry, ProjectionWithoutASupportLeavesThePoint) {
    MakeTool();
    StoreCurve(MakeCurve(4, PlanarPolygon(4)));
    std::vector<Krx3DPoint> polygon;
    bool planar = false;
    tool->LoadPoints(polygon, false, planar);
    Krx3DPoint p(5, 6, 7);
    // Without a support the call reports failure and leaves all three coordinates exactly as they
    // were.
    EXPECT_FALSE(tool->ProjectPointOnSupport(1, p, false));
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(5, 6, 7)), 0.0);
    EXPECT_FALSE(tool->GetSupportSurface());
}

TEST_F(PolyToolOnSurface, FailedProjectionGoesToTheTraceFileNotTheStandardOutput) {
    std::vector<Krx3DPoint> polygon;
    bool planar = false;
    ASSERT_TRUE(tool->LoadPoints(polygon, false, planar));
    const std::vector<double> before = StoredUV();
    const std::string path = ::testing::TempDir() + "poly_tool_trace.txt";
    ASSERT_TRUE(OpenTraceFile(HevKrString(path.c_str())));
    // The NaN makes the projection of point 1 fail, while point 2 is lifted by 1 so that the same
    // write also has a good point to store.
    polygon[1] = Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
    polygon[2] = polygon[2] + Krx3DVector(0.0, 0.0, 1.0);
    ::testing::internal::CaptureStdout();
    tool->WritePoints(polygon, false, false, false);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The file is flushed and closed before it is read, otherwise the message could still sit in a
    // buffer. Releasing it ends the redirection set up for this test.
    FlushTraceFile();
    CloseTraceFile();
    ReleaseTraceFile();
    EXPECT_EQ(printed, "");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The leading blanks and the line end are part of the text looked for, and the number is the
    // zero-based index of the control point.
    EXPECT_NE(text.str().find("         failed to project cpt 1\n"), std::string::npos) << text.str();
    // The point that failed keeps its parameters, the others are written.
    const std::vector<double> after = StoredUV();
    // NaN never compares equal, so this exact comparison also shows that no NaN reached the stored
    // parameters.
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
    // The sum is positive as soon as u or v of point 2 has changed, whichever way the foot moved.
    EXPECT_GT(std::fabs(after[4] - before[4]) + std::fabs(after[5] - before[5]), 0.0);
    std::remove(path.c_str());
}

TEST_F(PolyToolGeometry, WritesRefuseBadPolygons) {
    MakeTool();
    const std::vector<Krx3DPoint> points = PlanarPolygon(5);
    StoreCurve(MakeCurve(4, points));
    const std::vector<double> before = Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles();
    // Four points for a curve of five: the number of points passed must match the stored curve.
    std::vector<Krx3DPoint> shorter(points.begin(), points.end() - 1);
    tool->WritePoints(shorter, false, false, false);
    std::vector<Krx3DPoint> nan = points;
    nan[3] = Krx3DPoint(0, std::numeric_limits<double>::quiet_NaN(), 0);
    tool->WritePoints(nan, false, false, false);
    tool->WritePoints({}, false, false, false);
    // One comparison covers the three refused writes, the short one, the one with a NaN and the
    // empty one, since a change made by any of them would still be visible here.
    EXPECT_EQ(Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(), before);

    // A plain write stores the points as control points.
    std::vector<Krx3DPoint> moved = points;
    moved[2] = moved[2] + Krx3DVector(0, 0, 1);
    EXPECT_TRUE(tool->WritePolygonPoints(moved, false, true, false));
    const KrxNurbsMonoForm stored = StoredMonoForm();
    for (int i = 0; i < 5; ++i) {
        Krx3DPoint p;
        stored.GetControlPoint(0, i, p);
        // A free curve needs no projection, so the stored control points have to equal the given
        // ones exactly.
        EXPECT_EQ(p.DistanceTo(moved[static_cast<size_t>(i)]), 0.0);
    }
    Krx3DPoint first, last;
    ASSERT_TRUE(tool->GetStoredEndPoints(first, last));
    EXPECT_EQ(first.DistanceTo(moved.front()), 0.0);
    EXPECT_EQ(last.DistanceTo(moved.back()), 0.0);
}

TEST_F(PolyToolGeometry, FittingTypePassesThroughThePolygon) {
    MakeTool();
    std::vector<Krx3DPoint> points = PlanarPolygon(6);
    // Lifts one point out of the common plane, so the fit is tested on a spatial polygon.
    points[3] = points[3] + Krx3DVector(0.0, 0.0, 2.0);
    StoreCurve(MakeCurve(4, points), 1);
    tool->WritePoints(points, false, true, false);
    const KrxNurbsMonoForm stored = StoredMonoForm();
    const std::vector<double> t = Value(curveList, u"NurbsParametrization")->GetDoubles();
    // There has to be one parameter for each polygon point, because the loop below reads t by the
    // index of the point.
    ASSERT_EQ(t.size(), points.size());
    // Chord-length parameters over the domain.
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        total += points[i].DistanceTo(points[i - 1]);
    }
    double run = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            run += points[i].DistanceTo(points[i - 1]);
        }
        // Each parameter is the length run so far divided by the total. Edges of length 1 and 3,
        // for instance, would give 0, 0.25 and 1. The first point has no edge before it and so
        // gets 0.
        EXPECT_NEAR(t[i], run / total, 1e-12);
        // For this type the given points are points on the curve and not its control points, so
        // the curve is evaluated at each parameter and must pass through the point.
        EXPECT_LT(At(stored, t[i]).DistanceTo(points[i]), 1e-8) << i;
    }
}

TEST_F(PolyToolGeometry, InsertAndRemovePointLimitsAndShape) {
    MakeTool();
    std::vector<Krx3DPoint> sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back(Krx3DPoint(i, std::sin(0.5 * i), 0.1 * i * i));
    }
    StoreCurve(MakeCurve(4, sixteen));
    const std::vector<double> before = Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles();
    tool->InsertPoint();
    // With sixteen points the insertion is refused and the stored numbers stay exactly the same.
    EXPECT_EQ(Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(), before);

    StoreCurve(MakeCurve(2, {Krx3DPoint(0, 0, 0), Krx3DPoint(4, 1, 0)}));
    const std::vector<double> two = Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles();
    tool->RemovePointAt(0);
    // Two points are the fewest a curve can have, so the removal is refused here.
    EXPECT_EQ(Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(), two);

    // One span: inserting a point raises the order and keeps the shape.
    const KrxNurbsMonoForm cubic = MakeCurve(4, {Krx3DPoint(0, 0, 0), Krx3DPoint(2, 3, 1), Krx3DPoint(5, 2, -1),
                                                 Krx3DPoint(7, 0, 0)});
    StoreCurve(cubic);
    tool->InsertPoint();
    const KrxNurbsMonoForm raised = StoredMonoForm();
    EXPECT_EQ(raised.GetNumberOfControlPoints(), 5);
    // A curve of one span has as many control points as its order. A fifth point without a new
    // knot therefore means order 5.
    EXPECT_EQ(raised.GetOrder(), 5);
    const Handle(Geom_BSplineCurve) peer = Occt(cubic);
    // The fixed seed gives the same sample parameters on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> param(0.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        const double t = param(rng);
        EXPECT_LT(At(raised, t).DistanceTo(Kr(peer->Value(t))), 1e-9);
    }

    // Removing point 1 of that cubic lowers the order and keeps the others.
    StoreCurve(cubic);
    tool->RemovePointAt(1);
    const KrxNurbsMonoForm lowered = StoredMonoForm();
    ASSERT_EQ(lowered.GetNumberOfControlPoints(), 3);
    EXPECT_EQ(lowered.GetOrder(), 3);
    // Maps the new indices to the old ones: points 0, 1 and 2 of the shorter curve are points 0, 2
    // and 3 of the cubic, taken over without any refitting.
    const int kept[3] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        Krx3DPoint p, q;
        lowered.GetControlPoint(0, i, p);
        cubic.GetControlPoint(0, kept[i], q);
        EXPECT_EQ(p.DistanceTo(q), 0.0);
    }
}

TEST_F(PolyToolGeometry, InsertKnotRaisesOrderThreeToFourAndKeepsTheShape) {
    MakeTool();
    const KrxNurbsMonoForm quadratic = MakeCurve(3, {Krx3DPoint(0, 0, 0), Krx3DPoint(2, 3, 1), Krx3DPoint(5, 2, -1),
                                                     Krx3DPoint(7, 0, 0), Krx3DPoint(9, 2, 1)});
    StoreCurve(quadratic);
    // This is where the new knot is expected. At degree 2 the Greville abscissa is the mean of two
    // neighbouring knots, so inner knots at 1/3 and 2/3 would give 1/2.
    const double t1 = quadratic.GetGrevilleAbscissa(2);
    tool->InsertKnotAt(2);
    const KrxNurbsMonoForm result = StoredMonoForm();
    EXPECT_EQ(result.GetOrder(), 4);
    const KrxKnotVector& kv = result.GetKnotVectorConst();
    bool found = false;
    for (int k = 0; k < kv.GetNumberOfKnots(); ++k) {
        if (std::fabs(kv.GetKnot(k) - t1) < 1e-12) {
            found = true;
            // Raising the order adds one to the multiplicity of every knot already there. The new
            // knot is simple only because it goes in after the raise; inserted before, it would
            // come out with multiplicity 2.
            EXPECT_EQ(kv.GetMultiplicity(k), 1);
        }
    }
    // The multiplicity is tested only when a knot matches, so without this check a curve lacking
    // the knot would pass.
    EXPECT_TRUE(found);
    const Handle(Geom_BSplineCurve) peer = Occt(quadratic);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> param(0.0, 1.0);
    for (int k = 0; k < 100; ++k) {
        const double t = param(rng);
        EXPECT_LT(At(result, t).DistanceTo(Kr(peer->Value(t))), 1e-9);
    }
    // The order label now offers orders from 4.
    tool->UpdateOrderHandle();
    EXPECT_EQ(tool->GetMinOrder(), 4);
}

TEST_F(PolyToolGeometry, InvertReversesTheCurve) {
    MakeTool();
    const KrxNurbsMonoForm c = MakeCurve(4, PlanarPolygon(6));
    StoreCurve(c);
    tool->Invert();
    const KrxNurbsMonoForm r = StoredMonoForm();
    const Handle(Geom_BSplineCurve) peer = Occt(c);
    for (int k = 0; k <= 50; ++k) {
        const double t = k / 50.0;
        // Both curves are read directly on 0 to 1, so the reversed curve also has to keep the
        // parameter range of the original.
        EXPECT_LT(At(r, t).DistanceTo(Kr(peer->Value(1.0 - t))), 1e-9);
    }
}

// The peer's curvature along the curve, sampled densely, is monotone.
void ExpectMonotoneCurvature(const KrxNurbsMonoForm& curve) {
    const Handle(Geom_BSplineCurve) peer = Occt(curve);
    // Curvature needs the first and the second derivative, hence the order 2.
    GeomLProp_CLProps props(peer, 2, 1e-9);
    std::vector<double> kappa;
    for (int k = 0; k <= 300; ++k) {
        props.SetParameter(k / 300.0);
        kappa.push_back(props.Curvature());
    }
    // The direction is taken from the two ends, so rising and falling curvature are both accepted.
    const double sign = kappa.back() >= kappa.front() ? 1.0 : -1.0;
    double largest = 0.0;
    for (double v : kappa) {
        largest = std::max(largest, v);
    }
    for (size_t k = 0; k + 1 < kappa.size(); ++k) {
        // A step the wrong way is tolerated up to one ten-thousandth of the largest curvature.
        // With a largest value of 0.5, a rising curve may drop by 0.00005 between two samples. The
        // scaling makes the limit independent of the size of the curve.
        EXPECT_GE(sign * (kappa[k + 1] - kappa[k]), -1e-4 * largest) << k;
    }
}

// The curvature of this convex planar cubic rises to a peak inside and
// falls again; the edit makes it monotone (checked by the peer's
// curvature) with the ends kept.
TEST_F(PolyToolGeometry, MonotoneCurvature) {
    MakeTool();
    const KrxNurbsMonoForm wavy = MakeCurve(4, {Krx3DPoint(0, 0, 0), Krx3DPoint(4, 0, 0), Krx3DPoint(6, 0.3, 0),
                                                Krx3DPoint(9, 3, 0), Krx3DPoint(10, 6, 0)});
    // The starting curve must fail the test, otherwise an edit that does nothing would pass the
    // checks below.
    EXPECT_FALSE(KrxIsCurvatureMonotone(wavy));
    StoreCurve(wavy);
    tool->MakeMonotoneCurvature();
    const KrxNurbsMonoForm result = StoredMonoForm();
    EXPECT_EQ(result.GetOrder(), 4);
    Krx3DPoint a, b, c, d;
    result.GetEndControlPoints(a, b);
    wavy.GetEndControlPoints(c, d);
    EXPECT_LT(a.DistanceTo(c), 1e-12);
    EXPECT_LT(b.DistanceTo(d), 1e-12);
    ExpectMonotoneCurvature(result);
    // Through an inflection: either the edit finds a monotone curvature,
    // and then the planar polygon stays in its plane, or it refuses and the
    // curve stays as it was.
    StoreCurve(MakeCurve(4, {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 1.5, 0), Krx3DPoint(6, 1.0, 0),
                             Krx3DPoint(9, 2.5, 0), Krx3DPoint(12, 6.0, 0)}));
    const std::vector<double> inflected = Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles();
    tool->MakeMonotoneCurvature();
    // A refusal leaves the stored numbers identical, so any difference means the edit went through
    // and its result has to be checked.
    if (Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles() != inflected) {
        const KrxNurbsMonoForm flat = StoredMonoForm();
        for (int i = 0; i < flat.GetNumberOfControlPoints(); ++i) {
            Krx3DPoint p;
            flat.GetControlPoint(0, i, p);
            // All the points given have z = 0, so a changed control point that left the plane
            // would show in z.
            EXPECT_NEAR(p.GetZ(), 0.0, 1e-12);
        }
        ExpectMonotoneCurvature(flat);
    }
    // Three points are refused.
    const KrxNurbsMonoForm three = MakeCurve(3, {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(2, 0, 0)});
    StoreCurve(three);
    const std::vector<double> before = Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles();
    tool->MakeMonotoneCurvature();
    EXPECT_EQ(Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(), before);
}

TEST_F(PolyToolGeometry, HarmonizedAnglesAreEqualAtTheInnerPoints) {
    MakeTool();
    tool->SetPolyMode(0);
    const std::vector<Krx3DPoint> points = {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 0.2, 0), Krx3DPoint(6, 1.5, 0),
                                            Krx3DPoint(8, 2.0, 0), Krx3DPoint(10, 4.0, 0)};
    StoreCurve(MakeCurve(4, points));
    tool->HarmonizeAngles();
    const KrxNurbsMonoForm r = StoredMonoForm();
    std::vector<Krx3DPoint> p(5);
    for (int i = 0; i < 5; ++i) {
        r.GetControlPoint(0, i, p[static_cast<size_t>(i)]);
    }
    // Gives the signed angle between the edges before and after point k. The z component of the
    // cross product is enough because the polygon lies in the plane z = 0. k must be 1 to 3, as
    // both neighbours are read. Before the edit the turns are about 0.34, -0.16 and 0.54, so the
    // middle one even bends the other way.
    auto turn = [&](int k) {
        const Krx3DVector a = p[k] - p[k - 1];
        const Krx3DVector b = p[k + 1] - p[k];
        return std::atan2(a.Cross(b).GetZ(), a.Dot(b));
    };
    EXPECT_NEAR(turn(1), turn(2), 1e-9);
    EXPECT_NEAR(turn(2), turn(3), 1e-9);
}

TEST_F(PolyToolGeometry, CurvePlaneIsTheNormalPlaneAtTheGrevillePoint) {
    MakeTool();
    const KrxNurbsMonoForm c = MakeCurve(4, PlanarPolygon(6));
    StoreCurve(c);
    std::vector<Krx3DPoint> polygon;
    bool planar = false;
    tool->LoadPoints(polygon, true, planar);
    const Handle(Geom_BSplineCurve) peer = Occt(c);
    for (int i = 0; i < 6; ++i) {
        KrxMatPlane plane;
        tool->ComputeCurvePlane(polygon[static_cast<size_t>(i)], plane, i);
        // The plane belongs to the curve point at the Greville abscissa of control point i, and
        // not to the control point itself, which in general lies off the curve.
        const double t = c.GetGrevilleAbscissa(i);
        gp_Pnt P;
        gp_Vec D;
        peer->D1(t, P, D);
        Krx3DPoint o;
        plane.GetOrigin(o);
        EXPECT_LT(o.DistanceTo(Kr(P)), 1e-9);
        Krx3DVector n;
        plane.GetNormal(n);
        const Krx3DVector tangent(D.X() / D.Magnitude(), D.Y() / D.Magnitude(), D.Z() / D.Magnitude());
        // The plane's normal may point along the tangent or against it, so the absolute value is
        // taken. Both vectors are scaled to unit length, which makes 1 mean parallel.
        EXPECT_NEAR(std::fabs(n.Dot(tangent)) / n.Length(), 1.0, 1e-9) << i;
    }
    std::vector<Krx3DVector> directions, normals;
    tool->GetNormals(6, polygon, directions, normals);
    // One direction and one normal are expected for each of the six polygon points; only their
    // number is tested here.
    ASSERT_EQ(directions.size(), 6u);
    ASSERT_EQ(normals.size(), 6u);
}

}  // namespace geometry_cases
}  // namespace poly_tool_test
