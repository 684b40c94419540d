// Two whole surfaces are intersected by their surface/surface intersection
// rather than by the Boolean section; the curves must stay what the section
// gave. On a table of pairs (closed surfaces whose seams cut the curves,
// curves leaving a face, near tangency, several curves; and those left to
// the section: a curve along a seam or a rim, a closed curve reaching no
// side) the feature's result through the surface path is compared with
// its result from the section's curves (handed to it as the host's answer):
// the same number of edges, each closed or open alike, starting at the same
// point, running the same way, along the same curve. The section's own
// chains are counted apart by BRepAlgoAPI_Section. A plane across a torus
// is checked against its closed form, and a trimmed face is left to the
// section.
#include "features/other/RynIntersectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/OperatorTestFixture.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_border_ops.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "testing/OrvaneDenseOracle.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeCircle.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace intersection_surface_path_test {

using namespace construction_shapes;
using construction_curves::AsBody;
using construction_curves::W;

ON_NurbsSurface Moved(ON_NurbsSurface surface, double x, double y, double z) {
    surface.Transform(ON_Xform::TranslationTransformation(ON_3dVector(x, y, z)));
    return surface;
}

struct Pair {
    const char* name;
    ON_NurbsSurface a, b;
    // False where the surface path leaves the pair to the section.
    bool surfacePath = true;
};

std::vector<Pair> Pairs() {
    const ON_NurbsSurface cylinder = Cylinder(20.0, -60.0, 60.0);
    return {
        {"cylinder x sphere", cylinder, Sphere(30.0)},
        {"two bicubics of 3 x 3 spans", WavesOfNineSpans(), BentWall()},
        {"short cylinder x plane tilted by 30 degrees", Cylinder(20.0, -30.0, 30.0),
         PlaneThroughOrigin(ON_3dVector(0.5, 0.0, std::sqrt(0.75)), 40.0)},
        {"the same moved along y", Moved(Cylinder(20.0, -30.0, 30.0), 0, 160, 0),
         Moved(PlaneThroughOrigin(ON_3dVector(0.5, 0.0, std::sqrt(0.75)), 40.0), 0, 160, 0)},
        {"tilted plane x torus", PlaneThroughOrigin(ON_3dVector(0.2, 0.1, 1.0), 100.0), Torus(40.0, 10.0)},
        {"torus x tilted plane", Torus(40.0, 10.0), PlaneThroughOrigin(ON_3dVector(0.2, 0.1, 1.0), 100.0)},
        {"torus x its equator plane (a curve along the seam)", Torus(40.0, 10.0),
         PlaneThroughOrigin(ON_3dVector(0, 0, 1.0), 100.0), false},
        {"a post standing on its floor (the rim on the plane)", Cylinder(20.0, 0.0, 50.0),
         Parallelogram(ON_3dPoint(-50, -50, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 100, 0)), false},
        {"two spheres (a circle reaching no side)", Sphere(30.0), Moved(Sphere(30.0), 0, 40, 0), false},
        {"sphere x torus", Moved(Sphere(30.0), 40, 0, 0), Torus(40.0, 10.0)},
        {"cylinder x half plane (the curve leaves the plane)", cylinder,
         Parallelogram(ON_3dPoint(0, -50, 5), ON_3dVector(50, 0, 0), ON_3dVector(0, 100, 0))},
        {"short cylinder x sphere (one circle beyond the cylinder)", Cylinder(20.0, -10.0, 30.0), Sphere(30.0)},
        {"near tangency (circles 1.3 apart)", cylinder, Sphere(20.01)},
        {"plane x = 10 x cylinder (two lines)",
         Parallelogram(ON_3dPoint(10, -40, -10), ON_3dVector(0, 80, 0), ON_3dVector(0, 0, 70)), Cylinder(20.0, 0.0, 50.0)},
        {"two wavy patches (two curves)", WavyBicubic(), TurnedWavyBicubic()},
    };
}

// The chains of BRepAlgoAPI_Section of the two surfaces' twins: how many,
// how many closed.
void SectionChains(const ON_Brep& a, const ON_Brep& b, double tolerance, int& count, int& closed) {
    TopoDS_Shape A, B;
    std::string why;
    ASSERT_TRUE(zh::ToShape(a, 1e-7, A, nullptr, &why)) << why;
    ASSERT_TRUE(zh::ToShape(b, 1e-7, B, nullptr, &why)) << why;
    BRepAlgoAPI_Section section(A, B, Standard_False);
    section.Approximation(Standard_True);
    section.Build();
    ASSERT_TRUE(section.IsDone());
    Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape, wires = new TopTools_HSequenceOfShape;
    for (TopExp_Explorer ex(section.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) edges->Append(ex.Current());
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, tolerance, false, wires);
    count = wires->Length();
    closed = 0;
    for (int i = 1; i <= wires->Length(); ++i) {
        TopoDS_Vertex first, last;
        TopExp::Vertices(TopoDS::Wire(wires->Value(i)), first, last);
        if (!first.IsNull() && !last.IsNull() && BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) <= tolerance)
            ++closed;
    }
}

std::vector<HevKrRefPtr<HevKrTopEdge>> EdgesOf(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (HevKrTopBody* body = AsBody(result)) body->GetEdgesWithSenses(edges, 0);
    return edges;
}

// Distance of p from the edge: its nearest of 400 samples, refined by
// golden section between the neighbouring samples.
double FromEdge(HevKrTopEdge& edge, const Krx3DPoint& p) {
    double t0 = 0.0, t1 = 0.0;
    edge.GetDomain(t0, t1);
    constexpr int kSamples = 400;
    auto at = [&](double t) {
        Krx3DPoint q;
        edge.Evaluate(std::min(std::max(t, t0), t1), q);
        return q.DistanceTo(p);
    };
    int best = 0;
    for (int k = 1; k <= kSamples; ++k)
        if (at(t0 + (t1 - t0) * k / kSamples) < at(t0 + (t1 - t0) * best / kSamples)) best = k;
    double lo = t0 + (t1 - t0) * (best - 1) / kSamples, hi = t0 + (t1 - t0) * (best + 1) / kSamples;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int k = 0; k < 50; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        (at(x1) < at(x2) ? hi : lo) = at(x1) < at(x2) ? x2 : x1;
    }
    return std::min(at(0.5 * (lo + hi)), at(t0 + (t1 - t0) * best / kSamples));
}

// Farthest of n + 1 points of `edge` from `other`.
double FarthestFrom(HevKrTopEdge& edge, HevKrTopEdge& other, int n) {
    double t0 = 0.0, t1 = 0.0;
    edge.GetDomain(t0, t1);
    double farthest = 0.0;
    for (int k = 0; k <= n; ++k) {
        Krx3DPoint p;
        edge.Evaluate(t0 + (t1 - t0) * k / n, p);
        farthest = std::max(farthest, FromEdge(other, p));
    }
    return farthest;
}

class IntersectionSurfacePathTest : public operator_test_support::OperatorTest<RynIntersectionOperator> {
protected:
    HevKrParList& List() { return *op->GetParameterList(); }
};

TEST_F(IntersectionSurfacePathTest, TheSurfacePathGivesTheSectionsCurves) {
    List().SetInt(W(u"Order"), 7);
    const double tolerance = RynIntersectionOperator::ToleranceOfOrder(7);
    for (const Pair& pair : Pairs()) {
        SCOPED_TRACE(pair.name);
        ON_Brep a, b;
        a.NewFace(pair.a);
        b.NewFace(pair.b);
        ON_SimpleArray<ON_Curve*> fast;
        const bool answered = zh::border::IntersectSurfaces(a, b, tolerance, fast, nullptr);
        EXPECT_EQ(answered, pair.surfacePath) << zh::border::LastReport().why;
        if (!answered) { ASSERT_TRUE(zh::border::IntersectBreps(a, b, tolerance, fast, nullptr)); }
        int chains = 0, closedChains = 0;
        SectionChains(a, b, tolerance, chains, closedChains);
        EXPECT_EQ(fast.Count(), chains);
        int closed = 0;
        for (int i = 0; i < fast.Count(); ++i) {
            closed += fast[i]->PointAtStart().DistanceTo(fast[i]->PointAtEnd()) <= tolerance ? 1 : 0;
            delete fast[i];
        }
        EXPECT_EQ(closed, closedChains);

        SetInput(u"Surface1", AddSurface(*Doc(), pair.a));
        SetInput(u"Surface2", AddSurface(*Doc(), pair.b));
        ASSERT_EQ(op->Execute(0), 0);
        const HevKrRefPtr<HevKrTopObject> ours = op->GetResult();
        // The same feature fed with the section's curves.
        zh::PreparedResult section;
        ASSERT_TRUE(zh::border::IntersectBreps(a, b, tolerance, section.curves, nullptr));
        section.value = 1;
        zh::PrepareNextResult(zh::HostOp::IntersectBreps, std::move(section));
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_FALSE(zh::HasPreparedResult(zh::HostOp::IntersectBreps));
        const HevKrRefPtr<HevKrTopObject> theirs = op->GetResult();

        const std::vector<HevKrRefPtr<HevKrTopEdge>> mine = EdgesOf(ours), sections = EdgesOf(theirs);
        ASSERT_FALSE(sections.empty());
        ASSERT_EQ(mine.size(), sections.size());
        // Each edge as the section's edge at the same place; the join puts
        // the longest curve first, so two of one length (mirror images) may
        // come either way round.
        for (std::size_t i = 0; i < sections.size(); ++i) {
            SCOPED_TRACE("edge " + std::to_string(i));
            HevKrTopEdge& s = *sections[i];
            std::size_t j = i;
            for (std::size_t k = 0; k < mine.size(); ++k)
                if (FarthestFrom(s, *mine[k], 8) <= tolerance) j = k;
            EXPECT_NEAR(mine[j]->GetLength(), mine[i]->GetLength(), tolerance);
            HevKrTopEdge& e = *mine[j];
            double e0, e1, s0, s1;
            e.GetDomain(e0, e1);
            s.GetDomain(s0, s1);
            Krx3DPoint eStart, eEnd, sStart, sEnd;
            Krx3DVector eTangent, sTangent;
            e.Evaluate(e0, eStart, &eTangent);
            e.Evaluate(e1, eEnd);
            s.Evaluate(s0, sStart, &sTangent);
            s.Evaluate(s1, sEnd);
            EXPECT_EQ(eStart.DistanceTo(eEnd) <= tolerance, sStart.DistanceTo(sEnd) <= tolerance);
            EXPECT_LE(eStart.DistanceTo(sStart), tolerance);
            EXPECT_LE(eEnd.DistanceTo(sEnd), tolerance);
            EXPECT_GT(eTangent.Dot(sTangent), 0.0);
            // Along the same curve, both ways.
            EXPECT_LE(FarthestFrom(e, s, 100), tolerance);
            EXPECT_LE(FarthestFrom(s, e, 100), tolerance);
        }
    }
}

// The plane z = 0 across the torus of radii 40 and 10 about z = -3: the
// circles of radii 40 +- sqrt(91) in z = 0. Every point of the result on
// both, every point of both circles near the result.
TEST_F(IntersectionSurfacePathTest, APlaneAcrossATorusGivesItsTwoCircles) {
    List().SetInt(W(u"Order"), 7);
    const double tolerance = RynIntersectionOperator::ToleranceOfOrder(7);
    SetInput(u"Surface1", AddSurface(*Doc(), PlaneThroughOrigin(ON_3dVector(0, 0, 1.0), 100.0)));
    SetInput(u"Surface2", AddSurface(*Doc(), Moved(Torus(40.0, 10.0), 0, 0, -3)));
    ASSERT_EQ(op->Execute(0), 0);
    HevKrTopBody* result = AsBody(op->GetResult());
    ASSERT_NE(result, nullptr);
    const double off = OrvaneDenseOracle::LargestOverEdges(*result, [](const Krx3DPoint& p) {
        const double fromTorus = std::fabs(std::hypot(std::hypot(p[0], p[1]) - 40.0, p[2] + 3.0) - 10.0);
        return std::max(std::fabs(p[2]), fromTorus);
    }, 400);
    EXPECT_LE(off, tolerance);
    EXPECT_NEAR(List().GetDouble(W(u"Deviation")), off, 0.01 * off + 1e-7);
    double farthest = 0.0;
    for (double radius : {40.0 - std::sqrt(91.0), 40.0 + std::sqrt(91.0)})
        for (int k = 0; k < 720; ++k) {
            const double angle = 2.0 * M_PI * k / 720;
            const Krx3DPoint exact(radius * std::cos(angle), radius * std::sin(angle), 0.0);
            farthest = std::max(farthest, result->ClosestPoint(exact, nullptr, nullptr, 0.0));
        }
    EXPECT_LE(farthest, tolerance);
}

// A trimmed face is no whole surface: the surface path leaves it, and the
// intersection is the section's (the circle of the cylinder in the plane,
// cut where it enters the plane's hole).
TEST(IntersectionSurfacePath, ATrimmedFaceIsLeftToTheSection) {
    const gp_Pln plane(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1));
    BRepBuilderAPI_MakeFace square(plane, -50, 50, -50, 50);
    const gp_Circ hole(gp_Ax2(gp_Pnt(20, 0, 5), gp_Dir(0, 0, -1)), 15.0);
    square.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole).Edge()).Wire());
    ASSERT_TRUE(square.IsDone());
    std::unique_ptr<ON_Brep> holed(zh::FromShape(square.Face(), 1e-6));
    ASSERT_TRUE(holed);
    ASSERT_FALSE(holed->IsSurface());
    ON_Brep cylinder;
    cylinder.NewFace(Cylinder(20.0, -60.0, 60.0));
    const double tolerance = 0.001;
    ON_SimpleArray<ON_Curve*> fast, curves, section;
    EXPECT_FALSE(zh::border::IntersectSurfaces(cylinder, *holed, tolerance, fast, nullptr));
    EXPECT_EQ(fast.Count(), 0);
    ASSERT_TRUE(RhinoIntersectSurfaces(cylinder, *holed, tolerance, curves, nullptr));
    ASSERT_TRUE(zh::border::IntersectBreps(cylinder, *holed, tolerance, section, nullptr));
    ASSERT_EQ(curves.Count(), section.Count());
    ASSERT_GT(curves.Count(), 0);
    for (int i = 0; i < curves.Count(); ++i) {
        EXPECT_LE(curves[i]->PointAtStart().DistanceTo(section[i]->PointAtStart()), tolerance);
        EXPECT_LE(curves[i]->PointAtEnd().DistanceTo(section[i]->PointAtEnd()), tolerance);
        // On the circle, outside the hole.
        for (int k = 0; k <= 50; ++k) {
            const ON_3dPoint p = curves[i]->PointAt(curves[i]->Domain().ParameterAt(k / 50.0));
            EXPECT_NEAR(std::hypot(p.x, p.y), 20.0, tolerance);
            EXPECT_NEAR(p.z, 5.0, tolerance);
            EXPECT_GE(std::hypot(p.x - 20.0, p.y), 15.0 - tolerance);
        }
        delete curves[i];
        delete section[i];
    }
}

// Surfaces apart are answered by their boxes alone: no curve, and neither
// surface converted for OpenCASCADE.
TEST(IntersectionSurfacePath, SurfacesApartMeetNowhereWithoutAnIntersection) {
    ON_Brep cylinder, sphere;
    cylinder.NewFace(Cylinder(20.0, -60.0, 60.0));
    sphere.NewFace(Moved(Sphere(30.0), 100.0, 0.0, 0.0));
    const zh::BorderTwinCounts before = zh::BorderTwinCountsSoFar();
    ON_SimpleArray<ON_Curve*> curves;
    ON_3dPointArray points;
    EXPECT_TRUE(zh::border::IntersectSurfaces(cylinder, sphere, 0.001, curves, &points));
    EXPECT_EQ(curves.Count(), 0);
    EXPECT_EQ(points.Count(), 0);
    const zh::BorderTwinCounts after = zh::BorderTwinCountsSoFar();
    EXPECT_EQ(after.hits + after.misses, before.hits + before.misses);
}

}  // namespace intersection_surface_path_test
