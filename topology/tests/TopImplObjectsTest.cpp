// The common implementation base, the cell and domain bases and the vertex
// implementation: fixed answers, object comparison, configuration counting,
// vertex location and the comparison of two edges at a box corner.
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWireImpl.h"
#include "topology/HevKrVertex.h"

#include "TopImplTestSupport.h"

#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The four kinds are built empty and called through the common base. Unlike a handle without an
// implementation, an implementation without an object still reports itself valid.
TEST(TopImplObjects, FixedStateAnswers) {
    HevKrRefPtr<HevKrTopObjectImpl> impls[] = {
        HevKrMakeRef<HevKrTopVertexImpl>(), HevKrMakeRef<HevKrTopEdgeImpl>(), HevKrMakeRef<HevKrTopWireImpl>(),
        HevKrMakeRef<HevKrTopBodyImpl>()};
    for (const auto& impl : impls) {
        // Set to true first, so that the false expected from IsModified shows the call is ignored.
        impl->SetModified(true);
        impl->Refresh();
        EXPECT_TRUE(impl->IsValid());
        EXPECT_FALSE(impl->IsModified());
        EXPECT_FALSE(impl->IsLocked());
        const std::vector<GeometryRef<ON_Object>> objects = impl->GetONObjects();
        // An empty body returns an empty list, while the other kinds return one entry that is
        // itself empty. Code that reads the list must therefore check the entry and not just the
        // size.
        if (HevKrIsA<HevKrTopBodyImpl>(impl.Get())) {
            EXPECT_TRUE(objects.empty());
        } else {
            // A fatal check, because the next line reads the first entry.
            ASSERT_EQ(objects.size(), 1u);
            EXPECT_TRUE(objects[0].IsEmpty());
        }
    }
}

TEST(TopImplObjects, KindTestsFollowTheTree) {
    // Both are held as base references, so the answers must come from the object itself and not
    // from the declared type.
    HevKrRefPtr<HevKrTopObjectImpl> wire = HevKrMakeRef<HevKrTopWireImpl>();
    HevKrRefPtr<HevKrTopObjectImpl> edge = HevKrMakeRef<HevKrTopEdgeImpl>();
    EXPECT_TRUE(HevKrIsA<HevKrTopDomainImpl>(wire.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopObjectImpl>(wire.Get()));
    // A wire belongs to the domain branch and an edge to the cell branch; being an object
    // implementation is what they share.
    EXPECT_FALSE(HevKrIsA<HevKrTopCellImpl>(wire.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopCellImpl>(edge.Get()));
    EXPECT_FALSE(HevKrIsA<HevKrTopVertexImpl>(edge.Get()));
}

TEST(TopImplObjects, SameObjectOfEmptyImplementations) {
    // Two empty object implementations wrap the same (no) object; two empty
    // cells never count as the same.
    HevKrRefPtr<HevKrTopBodyImpl> a = HevKrMakeRef<HevKrTopBodyImpl>();
    HevKrRefPtr<HevKrTopBodyImpl> b = HevKrMakeRef<HevKrTopBodyImpl>();
    EXPECT_TRUE(a->HasSameONObject(b.Get()));
    HevKrRefPtr<HevKrTopVertexImpl> v = HevKrMakeRef<HevKrTopVertexImpl>();
    HevKrRefPtr<HevKrTopVertexImpl> w = HevKrMakeRef<HevKrTopVertexImpl>();
    EXPECT_FALSE(v->HasSameONObject(w.Get()));
    // The same pair answers false through the vertex type and true through the base type, so the
    // type of the pointer decides which comparison runs. Changing a variable from one to the other
    // can change the result.
    EXPECT_TRUE(static_cast<HevKrTopObjectImpl*>(v.Get())->HasSameONObject(w.Get()));
    // Null is not treated like an empty implementation, which would have been equal.
    EXPECT_FALSE(a->HasSameONObject(nullptr));
}

TEST(TopImplObjects, SameObjectOfCellsOverOneBrep) {
    std::unique_ptr<ON_Brep> box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep;
    // The unique pointer gives up the B-rep here, so that the counted reference alone deletes it.
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(box.release());
    HevKrRefPtr<HevKrTopVertexImpl> v0 =
        HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(brep->Vertex(0), brep));
    // A second implementation over the same vertex, so the comparison below has to look at the
    // wrapped object to succeed.
    HevKrRefPtr<HevKrTopVertexImpl> v0again =
        HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(brep->Vertex(0), brep));
    HevKrRefPtr<HevKrTopVertexImpl> v1 =
        HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(brep->Vertex(1), brep));
    EXPECT_TRUE(v0->HasSameONObject(v0again.Get()));
    EXPECT_FALSE(v0->HasSameONObject(v1.Get()));
    HevKrRefPtr<HevKrTopVertexImpl> empty = HevKrMakeRef<HevKrTopVertexImpl>();
    EXPECT_FALSE(v0->HasSameONObject(empty.Get()));
    // The four holders are brep, v0, v0again and v1. The empty implementation adds none, and
    // resetting the three vertices brings the count back to 1.
    EXPECT_EQ(brep.UseCount(), 4);
    v0.Reset();
    v0again.Reset();
    v1.Reset();
    EXPECT_EQ(brep.UseCount(), 1);
}

// Follows the counts of two configurations through setting, setting again, reading and replacing.
// The edge lives in an inner scope so that its own release can be checked at the end.
TEST(TopImplObjects, ConfigurationIsCounted) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrConfig> other = HevKrMakeRef<HevKrConfig>();
    {
        HevKrRefPtr<HevKrTopEdgeImpl> edge = HevKrMakeRef<HevKrTopEdgeImpl>();
        EXPECT_TRUE(edge->GetConfig().IsNull());
        edge->SetConfig(config.Get());
        EXPECT_EQ(config->GetRefCount(), 2);
        // Setting the configuration that is already held must leave the count at 2: a higher value
        // would mean a leaked reference, a lower one a lost reference.
        edge->SetConfig(config.Get());
        EXPECT_EQ(config->GetRefCount(), 2);
        HevKrRefPtr<HevKrConfig> slot = other;
        // The slot holds other beforehand. Reading into it must release other, from 2 to 1, and
        // add a reference to config, from 2 to 3.
        edge->GetConfig(slot);
        EXPECT_EQ(slot.Get(), config.Get());
        EXPECT_EQ(other->GetRefCount(), 1);
        EXPECT_EQ(config->GetRefCount(), 3);
        slot.Reset();
        // With slot reset, config stands at 2. Replacing it in the edge takes it to 1 and raises
        // other to 2.
        edge->SetConfig(other.Get());
        EXPECT_EQ(config->GetRefCount(), 1);
        EXPECT_EQ(other->GetRefCount(), 2);
    }
    EXPECT_EQ(other->GetRefCount(), 1);
}

TEST(TopImplObjects, CellAndDomainHooksAnswerConstants) {
    HevKrRefPtr<HevKrTopEdgeImpl> edge = HevKrMakeRef<HevKrTopEdgeImpl>(TopImplTest::LineRef({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(edge->GetNumber(), -1);
    EXPECT_TRUE(edge->AcceptsNumber(7));
    // The list holds a second reference to the edge, so the count of 1 below shows that clearing
    // the list released it.
    std::vector<HevKrRefPtr<HevKrTopCellImpl>> cells = {edge};
    edge->GetCells(cells);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(edge->GetRefCount(), 1);
    Krx3DBox box(1, 2, 3, 4, 5, 6);
    // The edge wraps a line but leaves the preset box alone. Limits 1 and 4 are compared with 2
    // and 5, the values given at those places in the constructor.
    edge->GetBoundingBox(box);
    double limits[6];
    box.GetLimits(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]);
    EXPECT_EQ(limits[1], 2);
    EXPECT_EQ(limits[4], 5);

    HevKrRefPtr<HevKrTopWireImpl> wire = HevKrMakeRef<HevKrTopWireImpl>();
    // Answers false even when the wire is asked about itself.
    EXPECT_FALSE(wire->ReservedFalseQuery(wire.Get()));
    EXPECT_FALSE(wire->ReservedFalseQuery2());
    EXPECT_EQ(wire->IndexOfCell(edge.Get()), -1);
    EXPECT_EQ(wire->IntHook(), 0);
    HevKrRefPtr<HevKrTopCellImpl> slot = edge;
    wire->GetCell(0, slot);
    // GetCell leaves the slot unchanged, so the edge put in before is still there.
    EXPECT_EQ(slot.Get(), edge.Get());
}

// One vertex implementation is taken through three states in turn: a brep vertex, a free point and
// an object it refuses. The order matters, because each step also checks that the previous holding
// was released.
TEST(TopImplVertex, PointAndObjectOfEachHolding) {
    std::unique_ptr<ON_Brep> box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(box.release());
    const ON_3dPoint corner = brep->Vertex(2)->Point();
    // A marker copied into p before each call, so that an output left unwritten can be told from
    // one that was filled.
    const Krx3DPoint untouched(7, 8, 9);

    // A brep vertex: reported as the object, its location as the point.
    HevKrRefPtr<HevKrTopVertexImpl> v =
        HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(brep->Vertex(2), brep));
    EXPECT_EQ(v->GetONObject().object, brep->Vertex(2));
    Krx3DPoint p = untouched;
    v->GetPoint(p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(corner.x, corner.y, corner.z)), 0.0);
    HevKrRefPtr<HevKrVertex> made;
    EXPECT_TRUE(v->CreateVertex(made));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetPoint().DistanceTo(p), 0.0);

    // A free point: held, located, but not reported as the object.
    GeometryRef<ON_Object> point = GeometryRef<ON_Object>(GeometryRef<ON_Point>::Owning(new ON_Point(1, 2, 3)));
    // Taking the point replaces the brep vertex, which is why the B-rep is back to a single holder
    // below.
    EXPECT_TRUE(v->SetONObject(point));
    // An empty answer here does not mean the implementation is empty: GetPoint still finds the
    // location (1, 2, 3).
    EXPECT_TRUE(v->GetONObject().IsEmpty());
    p = untouched;
    v->GetPoint(p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    EXPECT_EQ(brep.UseCount(), 1);

    // Anything else: nothing held, outputs left, a vertex at the origin.
    EXPECT_FALSE(v->SetONObject(TopImplTest::LineRef({0, 0, 0}, {1, 0, 0})));
    EXPECT_EQ(point.UseCount(), 1);
    p = untouched;
    v->GetPoint(p);
    EXPECT_EQ(p.DistanceTo(untouched), 0.0);
    // The call returns false but still delivers a vertex, at the origin in place of the earlier
    // one. Callers have to test the result, since the pointer alone looks like success.
    EXPECT_FALSE(v->CreateVertex(made));
    EXPECT_EQ(made->GetPoint().DistanceTo(Krx3DPoint(0, 0, 0)), 0.0);
}

// The tangent of a host edge at its end at the vertex by a central
// difference inside the domain, pointing along the parameter.
ON_3dVector DifferenceTangent(const ON_BrepEdge& edge, const ON_BrepVertex* vertex) {
    const ON_Interval d = edge.Domain();
    // The step is scaled to the domain: over a length of 2 it is 0.000002.
    const double h = 1e-6 * d.Length();
    // The sample point lies one step inside the end, so t - h and t + h stay within the domain. At
    // the start they are d[0] and d[0] + 2h. A vertex that is not the edge's first is taken to be
    // its end.
    const double t = edge.Vertex(0) == vertex ? d[0] + h : d[1] - h;
    // This is the derivative by the parameter and not a unit vector, so its length depends on the
    // parameterisation.
    return (edge.PointAt(t + h) - edge.PointAt(t - h)) * (1.0 / (2.0 * h));
}

// The angle is checked against tangents measured by plain evaluation, so the expected value does
// not come from the method under test.
TEST(TopImplVertex, EdgesComparedAtABoxCorner) {
    std::unique_ptr<ON_Brep> box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(box.release());
    const ON_BrepVertex* corner = brep->Vertex(0);
    // Must stop the test on failure, because the next two lines read the first two entries of the
    // vertex's edge list.
    ASSERT_GE(corner->EdgeCount(), 2);
    const int e0 = corner->m_ei[0];
    const int e1 = corner->m_ei[1];
    HevKrRefPtr<HevKrTopVertexImpl> v =
        HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(brep->Vertex(0), brep));
    HevKrRefPtr<HevKrTopEdgeImpl> a = HevKrMakeRef<HevKrTopEdgeImpl>(
        GeometryRef<ON_Object>(GeometryRef<ON_BrepEdge>::Share(brep->Edge(e0), brep)));
    HevKrRefPtr<HevKrTopEdgeImpl> b = HevKrMakeRef<HevKrTopEdgeImpl>(
        GeometryRef<ON_Object>(GeometryRef<ON_BrepEdge>::Share(brep->Edge(e1), brep)));
    // None of the three results can be negative, so -1 marks a value that was not written.
    double distance = -1;
    double angle = -1;
    double curvature = -1;
    v->CompareEdgesAtVertex(a.Get(), b.Get(), distance, angle, &curvature);
    EXPECT_NEAR(distance, 0.0, 1e-9);
    const ON_3dVector ta = DifferenceTangent(*brep->Edge(e0), corner);
    const ON_3dVector tb = DifferenceTangent(*brep->Edge(e1), corner);
    // Dividing by both lengths is needed because the tangents are not normalised. For
    // perpendicular edges the dot product is 0 and the angle is acos(0), about 1.5708.
    const double expected =
        std::acos((ta.x * tb.x + ta.y * tb.y + ta.z * tb.z) / (ta.Length() * tb.Length()));
    // The tolerance is wider than for the distance, as the expected angle comes from a numerical
    // difference.
    EXPECT_NEAR(angle, expected, 1e-6);
    EXPECT_NEAR(curvature, 0.0, 1e-9);  // straight box edges

    // Without a brep vertex, or with an edge that is not a brep edge, nothing is written.
    HevKrRefPtr<HevKrTopVertexImpl> empty = HevKrMakeRef<HevKrTopVertexImpl>();
    // Both outputs are reset once and checked once after the three calls, so a write by any one of
    // them would show. The curvature argument is left out here; it is optional.
    distance = angle = -1;
    empty->CompareEdgesAtVertex(a.Get(), b.Get(), distance, angle);
    HevKrRefPtr<HevKrTopEdgeImpl> line = HevKrMakeRef<HevKrTopEdgeImpl>(TopImplTest::LineRef({0, 0, 0}, {1, 0, 0}));
    v->CompareEdgesAtVertex(a.Get(), line.Get(), distance, angle);
    v->CompareEdgesAtVertex(a.Get(), nullptr, distance, angle);
    EXPECT_EQ(distance, -1);
    EXPECT_EQ(angle, -1);
}

}  // namespace
