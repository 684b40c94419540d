// Face-by-face tracing of an edge's projection onto a body of several faces,
// checked against the body itself (closest points) and against
// OpenCASCADE's projection along a direction.
#include "operators/profile/HevKrTopProjectCurveTracing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepProj_Projection.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Dir.hxx>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/tests/TracingTestSupport.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "topology/HevKrTopEdge.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "topology/HevKrTopFace.h"

namespace {

struct Scene {
    OrvaneTestBreps::Twins twins;
    HevKrRefPtr<HevKrTopBody> support;
    HevKrRefPtr<HevKrTopBody> wire;
    HevKrRefPtr<HevKrTopEdge> edge;
};

// A cubic Bezier through the control points, as an edge of a wire body.
Scene Make(const std::vector<Krx3DPoint>& control) {
    Scene s;
    s.twins = TracingTest::TwoByTwo();
    s.support = UtilityTest::BrepBody(*s.twins.brep);
    s.wire = UtilityTest::WireBody({UtilityTest::Bezier(control)});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (s.wire) s.wire->GetEdges(edges);
    if (!edges.empty()) s.edge = edges.front();
    return s;
}

// An S through the four quadrants: (0,0) -> (1,0) -> (1,1) -> (0,1), lifted
// above the surface.
std::vector<Krx3DPoint> SCurve(double lift) {
    const double xy[4][2] = {{3, 5}, {22, -2}, {22, 22}, {3, 15}};
    std::vector<Krx3DPoint> out;
    for (const auto& p : xy) out.emplace_back(p[0], p[1], TracingTest::Height(p[0], p[1]) * 0.3 + lift);
    return out;
}

std::vector<Krx3DPoint> Sample(const KrxCurve& c, int n) {
    std::vector<Krx3DPoint> out;
    const double a = c.GetStartParameter(), b = c.GetEndParameter();
    for (int i = 0; i <= n; ++i) {
        double p[3];
        c.Evaluate(a + (b - a) * i / n, p);
        out.emplace_back(p[0], p[1], p[2]);
    }
    return out;
}

double BrepDistance(const ON_Brep& brep, const Krx3DPoint& p) {
    ON_3dPoint foot;
    ON_COMPONENT_INDEX ci;
    double s = 0, t = 0;
    if (!RhinoBrepClosestPoint(brep, ON_3dPoint(p[0], p[1], p[2]), &ci, &s, &t, &foot, 0.0)) return 1e30;
    return foot.DistanceTo(ON_3dPoint(p[0], p[1], p[2]));
}

}  // namespace

TEST(ProjectCurveTracing, DirectionalTraceGivesOnePiecePerFaceOnTheBody) {
    Scene s = Make(SCurve(6.0));
    ASSERT_TRUE(s.support);
    ASSERT_TRUE(s.edge);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopProjectCurveTracing tracing(config.Get());
    tracing.SetInput(s.edge.Get(), s.support.Get(), nullptr);
    tracing.SetProjectionMode(false, Krx3DDirection(0, 0, -1), 6, 0, false);
    tracing.Trace();
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    tracing.GetCurves(curves);
    tracing.GetFaces(faces);
    tracing.GetResultBodies(bodies);
    ASSERT_EQ(curves.size(), 4u);
    ASSERT_EQ(faces.size(), 4u);
    ASSERT_EQ(bodies.size(), 4u);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        SCOPED_TRACE(i);
        for (const Krx3DPoint& p : Sample(*curves[i], 40)) {
            EXPECT_LT(BrepDistance(*s.twins.brep, p), 0.005 + 1e-6);
            // Its own face.
            EXPECT_LT(faces[i]->ClosestPoint(p), 0.005 + 1e-6);
        }
    }
    // Consecutive pieces meet at the face boundaries.
    for (std::size_t i = 0; i + 1 < curves.size(); ++i) {
        const std::vector<Krx3DPoint> a = Sample(*curves[i], 1);
        const std::vector<Krx3DPoint> b = Sample(*curves[i + 1], 1);
        EXPECT_LT(a.back().DistanceTo(b.front()), 0.001) << i;
    }
    EXPECT_TRUE(tracing.EndReached());
}

namespace {

struct Traced {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    bool endReached = false;
    int spans = 0;
};

Traced TraceScene(const Scene& s, bool normal, int order, int orderType, bool result2D) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopProjectCurveTracing tracing(config.Get());
    tracing.SetInput(s.edge.Get(), s.support.Get(), nullptr);
    tracing.SetProjectionMode(normal, Krx3DDirection(0, 0, -1), order, orderType, result2D);
    tracing.Trace();
    Traced t;
    tracing.GetCurves(t.curves);
    tracing.GetFaces(t.faces);
    tracing.GetResultBodies(t.bodies);
    t.endReached = tracing.EndReached();
    t.spans = tracing.spanCount;
    return t;
}

// Distance from p to the polyline.
double ToPolyline(const std::vector<Krx3DPoint>& line, const Krx3DPoint& p) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Krx3DVector d = line[i + 1] - line[i];
        const double dd = d.Dot(d);
        double t = dd > 0 ? (p - line[i]).Dot(d) / dd : 0.0;
        t = std::max(0.0, std::min(1.0, t));
        best = std::min(best, (line[i] + d * t).DistanceTo(p));
    }
    return best;
}

// OpenCASCADE's projection of the same curve along -z onto the twin, as
// dense polylines.
std::vector<std::vector<Krx3DPoint>> OcctProjection(const Scene& s, const std::vector<Krx3DPoint>& control) {
    TColgp_Array1OfPnt poles(1, static_cast<int>(control.size()));
    for (int i = 0; i < poles.Length(); ++i) {
        const Krx3DPoint& p = control[static_cast<std::size_t>(i)];
        poles(i + 1) = gp_Pnt(p[0], p[1], p[2]);
    }
    Handle(Geom_BezierCurve) bezier = new Geom_BezierCurve(poles);
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(bezier);
    BRepProj_Projection projection(edge, s.twins.shape, gp_Dir(0, 0, -1));
    std::vector<std::vector<Krx3DPoint>> out;
    for (; projection.More(); projection.Next()) {
        for (TopExp_Explorer ex(projection.Current(), TopAbs_EDGE); ex.More(); ex.Next()) {
            double a = 0, b = 0;
            Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), a, b);
            if (c.IsNull()) continue;
            std::vector<Krx3DPoint> line;
            for (int i = 0; i <= 4000; ++i) {
                const gp_Pnt p = c->Value(a + (b - a) * i / 4000.0);
                line.emplace_back(p.X(), p.Y(), p.Z());
            }
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace

TEST(ProjectCurveTracing, DirectionalPiecesAgreeWithOpenCascadeAndGoBackOntoTheCurve) {
    const std::vector<Krx3DPoint> control = SCurve(6.0);
    Scene s = Make(control);
    const Traced t = TraceScene(s, false, 6, 0, false);
    ASSERT_EQ(t.curves.size(), 4u);
    const std::vector<std::vector<Krx3DPoint>> occt = OcctProjection(s, control);
    ASSERT_FALSE(occt.empty());
    // The input's shadow on z = 0, densely.
    const std::vector<Krx3DPoint> input = Sample(*UtilityTest::Bezier(control), 4000);
    std::vector<Krx3DPoint> shadow;
    for (const Krx3DPoint& p : input) shadow.emplace_back(p[0], p[1], 0.0);
    double largest = 0.0;
    for (const auto& c : t.curves) {
        for (const Krx3DPoint& p : Sample(*c, 50)) {
            double d = 1e300;
            for (const auto& line : occt) d = std::min(d, ToPolyline(line, p));
            largest = std::max(largest, d);
            // Straight up from the point lies the input curve.
            EXPECT_LT(ToPolyline(shadow, Krx3DPoint(p[0], p[1], 0.0)), 0.005 + 1e-4);
        }
    }
    EXPECT_LT(largest, 0.005 + 1e-4);
}

TEST(ProjectCurveTracing, NormalPiecesFollowTheClosestPointsOfTheCurve) {
    const std::vector<Krx3DPoint> control = SCurve(0.8);
    Scene s = Make(control);
    const Traced t = TraceScene(s, true, 6, 0, false);
    ASSERT_GE(t.curves.size(), 3u);
    // The feet of the input's points on the body, found by the host's own
    // closest-point search.
    std::vector<Krx3DPoint> feet;
    for (const Krx3DPoint& p : Sample(*UtilityTest::Bezier(control), 3000)) {
        ON_3dPoint foot;
        ON_COMPONENT_INDEX ci;
        double u = 0, v = 0;
        ASSERT_TRUE(RhinoBrepClosestPoint(*s.twins.brep, ON_3dPoint(p[0], p[1], p[2]), &ci, &u, &v, &foot, 0.0));
        feet.emplace_back(foot.x, foot.y, foot.z);
    }
    for (std::size_t i = 0; i < t.curves.size(); ++i) {
        for (const Krx3DPoint& p : Sample(*t.curves[i], 50)) {
            EXPECT_LT(ToPolyline(feet, p), 0.005 + 1e-4);
            EXPECT_LT(t.faces[i]->ClosestPoint(p), 0.005 + 1e-6);
        }
    }
    for (std::size_t i = 0; i + 1 < t.curves.size(); ++i)
        EXPECT_LT(Sample(*t.curves[i], 1).back().DistanceTo(Sample(*t.curves[i + 1], 1).front()), 0.001) << i;
}

TEST(ProjectCurveTracing, OrdersAndTheStretchedParametrisation) {
    struct Case {
        const char* name;
        std::vector<Krx3DPoint> control;
        int order;
        int orderType;
        int expected;
    };
    const std::vector<Krx3DPoint> quadratic = {Krx3DPoint(2, 3, 9), Krx3DPoint(16, 5, 9), Krx3DPoint(18, 17, 9)};
    const Case cases[] = {
        {"order as set", SCurve(6.0), 6, 0, 6},
        {"order of a cubic input", SCurve(6.0), 6, 1, 4},
        {"order 3 input raised to 4", quadratic, 6, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = Make(c.control);
        const Traced t = TraceScene(s, false, c.order, c.orderType, false);
        ASSERT_GE(t.curves.size(), 2u);
        int spans = 0;
        for (const auto& piece : t.curves) {
            EXPECT_EQ(piece->GetKnotVector()->GetOrder(), c.expected);
            spans += piece->GetKnotVector()->GetNumberOfSpans();
            // The input's domain [0, 1] was stretched onto [0, 1000]: the
            // pieces carry parameters of that domain.
            EXPECT_GE(piece->GetStartParameter(), -1e-9);
            EXPECT_LE(piece->GetEndParameter(), 1000.0 + 1e-9);
        }
        EXPECT_NEAR(t.curves.front()->GetStartParameter(), 0.0, 1e-6);
        EXPECT_NEAR(t.curves.back()->GetEndParameter(), 1000.0, 1e-6);
        EXPECT_EQ(spans, t.spans);
        EXPECT_TRUE(t.endReached);
    }
}

TEST(ProjectCurveTracing, StartFaces) {
    struct Case {
        const char* name;
        std::vector<Krx3DPoint> control;
        std::size_t pieces;
        Krx3DPoint firstStart;  // in x and y
        Krx3DPoint lastEnd;
    };
    const Case cases[] = {
        // Inside one face: one piece over the whole curve.
        {"inside one face", {Krx3DPoint(12, 3, 9), Krx3DPoint(18, 7, 9)}, 1, Krx3DPoint(12, 3, 0),
         Krx3DPoint(18, 7, 0)},
        // Starting on the edge between two faces: the face with the longer
        // run wins and no empty piece is made on the other.
        {"on a shared edge", {Krx3DPoint(10, 4, 9), Krx3DPoint(18, 6, 9)}, 1, Krx3DPoint(10, 4, 0),
         Krx3DPoint(18, 6, 0)},
        // Starting beside the body: the trace starts where the shadow enters.
        {"entering later", {Krx3DPoint(-5, 4, 9), Krx3DPoint(8, 4, 9)}, 1, Krx3DPoint(0, 4, 0),
         Krx3DPoint(8, 4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = Make(c.control);
        const Traced t = TraceScene(s, false, 6, 0, false);
        ASSERT_EQ(t.curves.size(), c.pieces);
        const Krx3DPoint a = Sample(*t.curves.front(), 1).front();
        const Krx3DPoint b = Sample(*t.curves.back(), 1).back();
        EXPECT_NEAR(a[0], c.firstStart[0], 0.001);
        EXPECT_NEAR(a[1], c.firstStart[1], 0.001);
        EXPECT_NEAR(a[2], TracingTest::Height(a[0], a[1]), 0.005);
        EXPECT_NEAR(b[0], c.lastEnd[0], 0.001);
        EXPECT_NEAR(b[1], c.lastEnd[1], 0.001);
    }
}

TEST(ProjectCurveTracing, CurvesOnTheFaces) {
    Scene s = Make(SCurve(6.0));
    const Traced t = TraceScene(s, false, 6, 0, true);
    ASSERT_EQ(t.curves.size(), 4u);
    for (std::size_t i = 0; i < t.curves.size(); ++i) {
        EXPECT_TRUE(HevKrIsA<KrxNurbsPCurve>(t.curves[i].Get()));
        for (const Krx3DPoint& p : Sample(*t.curves[i], 30)) EXPECT_LT(t.faces[i]->ClosestPoint(p), 1e-6);
    }
}

TEST(ProjectCurveTracing, NothingToTraceLeavesTheListsEmpty) {
    {
        // The curve's shadow misses the body.
        Scene s = Make({Krx3DPoint(30, 3, 9), Krx3DPoint(40, 7, 9)});
        const Traced t = TraceScene(s, false, 6, 0, false);
        EXPECT_TRUE(t.curves.empty());
        EXPECT_TRUE(t.bodies.empty());
    }
    {
        Scene s = Make(SCurve(6.0));
        HevKrTopProjectCurveTracing tracing(nullptr);
        tracing.SetInput(nullptr, s.support.Get(), nullptr);
        tracing.Trace();
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        tracing.GetCurves(curves);
        EXPECT_TRUE(curves.empty());
        HevKrTopProjectCurveTracing noSupport(nullptr);
        noSupport.SetInput(s.edge.Get(), nullptr, nullptr);
        noSupport.Trace();
        noSupport.GetCurves(curves);
        EXPECT_TRUE(curves.empty());
    }
}

TEST(ProjectCurveTracing, StopsOnceThePiecesHold500Spans) {
    // A zigzag across the edge x = 10 between faces (0,0) and (1,0), 400
    // crossings: far more pieces than the span limit lets through.
    constexpr int kTeeth = 400;
    std::vector<double> values;
    for (int i = 0; i <= kTeeth; ++i) {
        const double x = (i % 2 == 0) ? 8.5 : 11.5;
        const double y = 0.5 + 9.0 * i / kTeeth;
        values.insert(values.end(), {x, y, 9.0});
    }
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i <= kTeeth; ++i) {
        knots.push_back(static_cast<double>(i));
        mults.push_back(i == 0 || i == kTeeth ? 2 : 1);
    }
    const KrxKnotVector kv(2, kTeeth + 1, knots.data(), mults.data());
    HevKrRefPtr<KrxCurve> zigzag(HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 3, 1, false));
    Scene s;
    s.twins = TracingTest::TwoByTwo();
    s.support = UtilityTest::BrepBody(*s.twins.brep);
    s.wire = UtilityTest::WireBody({zigzag});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    s.wire->GetEdges(edges);
    ASSERT_EQ(edges.size(), 1u);
    s.edge = edges.front();
    const Traced t = TraceScene(s, false, 2, 0, false);
    ASSERT_FALSE(t.curves.empty());
    EXPECT_GE(t.spans, HevKrTopProjectCurveTracing::kSpanLimit);
    const int lastSpans = t.curves.back()->GetKnotVector()->GetNumberOfSpans();
    EXPECT_LT(t.spans - lastSpans, HevKrTopProjectCurveTracing::kSpanLimit);
    EXPECT_FALSE(t.endReached);
    // Far from the end of the zigzag: it stopped early.
    const Krx3DPoint last = Sample(*t.curves.back(), 1).back();
    EXPECT_LT(last[1], 9.0);
}

// (A zero direction cannot reach the tracing: a direction of length 0 is
// the x axis by the kernel's own rule.)
TEST(ProjectCurveTracing, BadSettingsAndDegenerateCurvesGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<Krx3DPoint> control;
        Krx3DVector direction;
        double tolerance;
    };
    const Case cases[] = {
        {"direction not finite", SCurve(6.0), Krx3DVector(nan, 0, -1), 0.005},
        {"infinite direction", SCurve(6.0), Krx3DVector(0, inf, -1), 0.005},
        {"zero tolerance", SCurve(6.0), Krx3DVector(0, 0, -1), 0.0},
        {"tolerance not finite", SCurve(6.0), Krx3DVector(0, 0, -1), nan},
        {"negative tolerance", SCurve(6.0), Krx3DVector(0, 0, -1), -0.005},
        {"curve of zero length", {Krx3DPoint(5, 5, 9), Krx3DPoint(5, 5, 9)}, Krx3DVector(0, 0, -1), 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = Make(c.control);
        if (!s.edge) continue;  // a degenerate curve may give no edge at all
        HevKrTopProjectCurveTracing tracing(nullptr);
        tracing.SetInput(s.edge.Get(), s.support.Get(), nullptr);
        tracing.SetTolerances(c.tolerance, 0.5, 0.0087, 0.0001, true, true);
        tracing.SetProjectionMode(false, Krx3DDirection(0, 0, -1), 6, 0, false);
        tracing.Direction = c.direction;
        tracing.Trace();
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        tracing.GetCurves(curves);
        EXPECT_TRUE(curves.empty());
    }
}
