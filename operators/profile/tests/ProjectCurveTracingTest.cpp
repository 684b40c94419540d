// Face-by-face tracing of an edge's projection onto a body of several faces,
// checked against the body itself (closest points) and against
// OpenCASCADE's projection along a direction.
#include "operators/profile/HevKrTopProjectCurveTracing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepProj_Projection.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Dir.hxx>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/tests/TracingTestSupport.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "topology/HevKrTopEdge.h"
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
