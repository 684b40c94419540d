// The brep's components, links and untrimmed faces.
#include "platform/host/brep/tests/BrepTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The 3-D image of trim t sampled along it lies on its edge, and the edge ends lie on
// their vertices.
void ExpectTrimsOnEdges(const ON_Brep& b, double tol)
{
    // ASSERT_NE returns from this helper but not from the test that called it, so a trim without a
    // surface skips the checks left here while the caller carries on.
    for (int ti = 0; ti < b.m_T.Count(); ++ti) {
        const ON_BrepTrim& t = b.m_T[ti];
        const ON_BrepEdge* e = t.Edge();
        const ON_Surface* s = t.SurfaceOf();
        ASSERT_NE(s, nullptr);
        // A trim may lack an edge when its side collapses to a point. There is then no 3-D curve
        // to measure against, so the type is checked instead.
        if (!e) {
            EXPECT_EQ(t.m_type, ON_BrepTrim::singular);
            continue;
        }
        // Nine samples at eighths of the domain take in both ends. Each goes through the 2-D curve
        // to (u, v), then through the surface to a 3-D point.
        for (int i = 0; i <= 8; ++i) {
            const ON_3dPoint uv = t.PointAt(t.Domain().ParameterAt(i / 8.0));
            const ON_3dPoint P = s->PointAt(uv.x, uv.y);
            // The distance is to the nearest point of the edge, not to the point at the same
            // parameter, so trims that run against their edge or are parametrized differently
            // still pass.
            EXPECT_LT(brep_test::DistanceToCurve(*e, P, 400), tol) << "trim " << ti;
        }
        // Trim start lies at its vertex 0.
        const ON_3dPoint uv0 = t.PointAtStart();
        EXPECT_LT(s->PointAt(uv0.x, uv0.y).DistanceTo(t.Vertex(0)->Point()), tol);
    }
    // Edge ends are tied to their vertices by the edge's own direction, whichever way its trims
    // run.
    for (int ei = 0; ei < b.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = b.m_E[ei];
        EXPECT_LT(e.PointAtStart().DistanceTo(e.Vertex(0)->Point()), tol);
        EXPECT_LT(e.PointAtEnd().DistanceTo(e.Vertex(1)->Point()), tol);
    }
}

}  // namespace

TEST(BrepStructure, ComponentsCastAndNameThemselves)
{
    ON_Surface* s = brep_test::WavyPatch();
    std::unique_ptr<ON_Brep> b(ON_Brep::Create(s));
    ASSERT_TRUE(b);
    // Create takes the pointer by reference and clears it: the surface now belongs to the brep,
    // and the test must not delete it.
    EXPECT_EQ(s, nullptr);
    struct Case {
        ON_COMPONENT_INDEX::TYPE type;
        const ON_ClassId* id;
        const char* name;
    };
    const Case cases[] = {
        {ON_COMPONENT_INDEX::brep_vertex, ON_CLASS_ID(ON_BrepVertex), "ON_BrepVertex"},
        {ON_COMPONENT_INDEX::brep_edge, ON_CLASS_ID(ON_BrepEdge), "ON_BrepEdge"},
        {ON_COMPONENT_INDEX::brep_face, ON_CLASS_ID(ON_BrepFace), "ON_BrepFace"},
        {ON_COMPONENT_INDEX::brep_trim, ON_CLASS_ID(ON_BrepTrim), "ON_BrepTrim"},
        {ON_COMPONENT_INDEX::brep_loop, ON_CLASS_ID(ON_BrepLoop), "ON_BrepLoop"},
    };
    for (const Case& c : cases) {
        // Index 0 exists for all five types, as this patch gives 4 vertices, 4 edges, 4 trims, one
        // loop and one face. The indices 1000 and -1 below fall past either end of those arrays.
        const ON_Geometry* g = b->BrepComponent(ON_COMPONENT_INDEX(c.type, 0));
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_STREQ(g->ClassId()->ClassName(), c.name);
        EXPECT_TRUE(g->IsKindOf(c.id));
        EXPECT_EQ(b->BrepComponent(ON_COMPONENT_INDEX(c.type, 1000)), nullptr);
        EXPECT_EQ(b->BrepComponent(ON_COMPONENT_INDEX(c.type, -1)), nullptr);
    }
    EXPECT_EQ(b->BrepComponent(ON_COMPONENT_INDEX()), nullptr);
    // Casts follow the class tree: a trim is a curve proxy, not an edge.
    const ON_Object* trim = &b->m_T[0];
    EXPECT_NE(ON_BrepTrim::Cast(trim), nullptr);
    EXPECT_NE(ON_CurveProxy::Cast(trim), nullptr);
    EXPECT_NE(ON_Curve::Cast(trim), nullptr);
    EXPECT_EQ(ON_BrepEdge::Cast(trim), nullptr);
    const ON_Object* vertex = &b->m_V[0];
    EXPECT_NE(ON_Point::Cast(vertex), nullptr);
    const ON_Object* face = &b->m_F[0];
    EXPECT_NE(ON_SurfaceProxy::Cast(face), nullptr);
    EXPECT_EQ(ON_Brep::Cast(face), nullptr);
    EXPECT_NE(ON_Brep::Cast(static_cast<const ON_Object*>(b.get())), nullptr);
    EXPECT_EQ(b->ObjectType(), ON::brep_object);
    EXPECT_EQ(b->m_T[2].ComponentIndex(), ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_trim, 2));
    EXPECT_EQ(b->m_E[1].ComponentIndex(), ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 1));
    // A trim is a 2-D proxy of its curve; a face evaluates as its surface.
    EXPECT_EQ(b->m_T[0].Dimension(), 2);
    EXPECT_EQ(b->m_T[0].TrimCurveOf(), b->m_C2[b->m_T[0].m_c2i]);
    // The points are compared exactly, without a tolerance: the face must evaluate the very
    // surface it stands on, not an approximation of it.
    const ON_3dPoint p = b->m_F[0].PointAt(0.3, 0.6), q = b->m_S[0]->PointAt(0.3, 0.6);
    EXPECT_EQ(p, q);
}

// An untrimmed face: one outer loop of 4 trims, counter-clockwise from the side v = v_min,
// with singular trims on collapsed sides and seam trims on a closed direction.
TEST(BrepStructure, UntrimmedFaceHasFourTrimsInOrder)
{
    // The counts are those left after corners and sides that coincide in 3-D are merged. On the
    // cylinder the four corners become 2 vertices, and the four sides become 3 edges: two circles
    // and one seam line used by two trims. The torus merges down to 1 vertex and 2 edges.
    struct Case {
        const char* name;
        std::function<ON_Surface*()> make;
        int vertices, edges;
        ON_BrepTrim::TYPE types[4];
    };
    const Case cases[] = {
        {"plane", [] { return brep_test::WorldPlane(-1, 2, 3, 4); }, 4, 4,
         {ON_BrepTrim::boundary, ON_BrepTrim::boundary, ON_BrepTrim::boundary, ON_BrepTrim::boundary}},
        {"plain", [] { return brep_test::WavyPatch(); }, 4, 4,
         {ON_BrepTrim::boundary, ON_BrepTrim::boundary, ON_BrepTrim::boundary, ON_BrepTrim::boundary}},
        {"collapsed", [] { return brep_test::ConeLikePatch(); }, 3, 3,
         {ON_BrepTrim::boundary, ON_BrepTrim::boundary, ON_BrepTrim::singular, ON_BrepTrim::boundary}},
        {"closed", [] { return brep_test::Cylinder(2.0, 3.0); }, 2, 3,
         {ON_BrepTrim::boundary, ON_BrepTrim::seam, ON_BrepTrim::boundary, ON_BrepTrim::seam}},
        {"closed and collapsed", [] { return brep_test::Cone(2.0, 3.0); }, 2, 2,
         {ON_BrepTrim::boundary, ON_BrepTrim::seam, ON_BrepTrim::singular, ON_BrepTrim::seam}},
        {"closed both ways", [] { return brep_test::Torus(3.0, 1.0); }, 1, 2,
         {ON_BrepTrim::seam, ON_BrepTrim::seam, ON_BrepTrim::seam, ON_BrepTrim::seam}},
    };
    // The sides in loop order: v = v_min, u = u_max, v = v_max, u = u_min. The types in each case
    // follow the same order.
    const ON_BrepTrim::ISO iso[4] = {ON_BrepTrim::S_iso, ON_BrepTrim::E_iso, ON_BrepTrim::N_iso, ON_BrepTrim::W_iso};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ON_Surface> srf(c.make());
        ASSERT_TRUE(srf->IsValid());
        ON_Brep b;
        // This overload builds the loop, trims, edges and vertices along with the face. The
        // overload that takes a surface index, used in the tests below, leaves the loops to the
        // caller.
        ON_BrepFace* f = b.NewFace(*srf);
        ASSERT_NE(f, nullptr);
        ON_TextLog log;
        EXPECT_TRUE(b.IsValid(&log)) << log.Text();
        EXPECT_EQ(brep_test::BrokenLink(b), "");
        EXPECT_EQ(b.m_V.Count(), c.vertices);
        EXPECT_EQ(b.m_E.Count(), c.edges);
        ASSERT_EQ(f->LoopCount(), 1);
        const ON_BrepLoop* loop = f->OuterLoop();
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(loop->TrimCount(), 4);
        const ON_Interval du = srf->Domain(0), dv = srf->Domain(1);
        // Expected trim starts: the corners counter-clockwise from (u0, v0).
        const ON_2dPoint corner[4] = {{du[0], dv[0]}, {du[1], dv[0]}, {du[1], dv[1]}, {du[0], dv[1]}};
        for (int k = 0; k < 4; ++k) {
            const ON_BrepTrim* t = loop->Trim(k);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->m_type, c.types[k]) << k;
            EXPECT_EQ(t->m_iso, iso[k]) << k;
            const ON_3dPoint a = t->PointAtStart(), e = t->PointAtEnd();
            EXPECT_NEAR(a.x, corner[k].x, 1e-12);
            EXPECT_NEAR(a.y, corner[k].y, 1e-12);
            // The modulus sends trim 3 back to corner 0, so the loop must close in (u, v) even
            // where opposite sides are one curve in 3-D.
            EXPECT_NEAR(e.x, corner[(k + 1) % 4].x, 1e-12);
            EXPECT_NEAR(e.y, corner[(k + 1) % 4].y, 1e-12);
            if (t->m_type == ON_BrepTrim::singular) {
                // A singular trim has no edge and stays at one vertex, yet its 2-D curve still
                // spans the whole side, as the corner checks above require.
                EXPECT_EQ(t->m_ei, -1);
                EXPECT_EQ(t->Edge(), nullptr);
                EXPECT_EQ(t->m_vi[0], t->m_vi[1]);
            }
        }
        // Sides k and k + 2 face each other, so two passes cover both pairs. The cylinder matches
        // at k = 1 (trims 1 and 3), the torus at both.
        for (int k = 0; k < 2; ++k)
            if (c.types[k] == ON_BrepTrim::seam) {
                EXPECT_EQ(loop->Trim(k)->m_ei, loop->Trim(k + 2)->m_ei);
                // Going round the loop walks the shared edge once each way, so exactly one of the
                // two trims is reversed against it.
                EXPECT_NE(loop->Trim(k)->m_bRev3d, loop->Trim(k + 2)->m_bRev3d);
            }
        ExpectTrimsOnEdges(b, 1e-9);
        EXPECT_TRUE(b.FaceIsSurface(0));
        EXPECT_TRUE(b.IsSurface());
    }
}

// A face built from the low-level calls: a square plane face with a square hole.
TEST(BrepStructure, LowLevelBuildIsValidAndLinked)
{
    ON_Brep b;
    // On this plane (u, v) equals (x, y), so the same corner numbers serve for the vertices, the
    // edge curves and the trim curves.
    const int si = b.AddSurface(brep_test::WorldPlane(0, 4, 0, 4));
    ON_BrepFace& face = b.NewFace(si);
    auto add_loop = [&](ON_BrepLoop::TYPE type, const std::vector<ON_2dPoint>& p) {
        ON_BrepLoop& loop = b.NewLoop(type, face);
        std::vector<ON_BrepVertex*> v;
        for (const auto& q : p) v.push_back(&b.NewVertex(ON_3dPoint(q.x, q.y, 0.0), 0.0));
        for (size_t i = 0; i < p.size(); ++i) {
            const ON_2dPoint a = p[i], c = p[(i + 1) % p.size()];
            // Edges run the other way round, so every trim runs against its edge.
            const int c3i = b.AddEdgeCurve(brep_test::Line(c.x, c.y, a.x, a.y));
            // The edge's vertices must follow its curve, from c to a. In the first pass the trim
            // runs (0,0) to (4,0) and its edge (4,0) to (0,0), which is why NewTrim gets true as
            // its reversal flag.
            ON_BrepEdge& e = b.NewEdge(*v[(i + 1) % p.size()], *v[i], c3i, nullptr, 0.0);
            ON_Curve* c2 = brep_test::Line(a.x, a.y, c.x, c.y);
            // Line makes a 3-D curve, but a trim curve must be 2-D for the brep to be valid.
            c2->ChangeDimension(2);
            const int c2i = b.AddTrimCurve(c2);
            ON_BrepTrim& t = b.NewTrim(e, true, loop, c2i);
            t.m_tolerance[0] = t.m_tolerance[1] = 0.0;
        }
    };
    add_loop(ON_BrepLoop::outer, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // The hole is listed clockwise and the outer square counter-clockwise, which keeps the face on
    // the left of every trim.
    add_loop(ON_BrepLoop::inner, {{1, 1}, {1, 3}, {3, 3}, {3, 1}});
    // No trim type or iso flag was passed while building. They have to be filled in from the
    // geometry before the checks below read them.
    b.SetTolerancesBoxesAndFlags();
    ON_TextLog log;
    EXPECT_TRUE(b.IsValid(&log)) << log.Text();
    EXPECT_EQ(brep_test::BrokenLink(b), "");
    EXPECT_EQ(b.m_L[0].m_type, ON_BrepLoop::outer);
    EXPECT_EQ(b.m_L[1].m_type, ON_BrepLoop::inner);
    EXPECT_EQ(b.m_T[0].m_type, ON_BrepTrim::boundary);
    EXPECT_EQ(b.m_T[0].m_iso, ON_BrepTrim::S_iso);
    // Trim 4 runs from (1,1) to (1,3). Its u is constant, but at 1, inside the domain [0, 4], so
    // it is an inner iso line and not the west side.
    EXPECT_EQ(b.m_T[4].m_iso, ON_BrepTrim::x_iso);
    EXPECT_FALSE(b.FaceIsSurface(0));
    ExpectTrimsOnEdges(b, 1e-12);
    // Addresses stay put while more components are appended.
    const ON_BrepVertex* first = &b.m_V[0];
    // The brep holds 8 vertices here, so 500 more make the array grow well beyond them. The
    // builder above relies on stable addresses too, as it keeps vertex pointers and the face
    // reference across later appends.
    for (int i = 0; i < 500; ++i) b.NewVertex(ON_3dPoint(i, 0, 0));
    EXPECT_EQ(first, &b.m_V[0]);
    EXPECT_EQ(b.m_T[0].Vertex(0), &b.m_V[0]);
}

TEST(BrepStructure, AccessorsAnswerNullOutOfRange)
{
    auto b = brep_test::SquareWithHole(2.0, 0.5);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Face(-1), nullptr);
    EXPECT_EQ(b->Face(b->m_F.Count()), nullptr);
    // An index this large would overflow a 32-bit byte offset, so it has to be refused before any
    // address is worked out.
    EXPECT_EQ(b->Edge(1 << 30), nullptr);
    EXPECT_EQ(b->Trim(-5), nullptr);
    EXPECT_EQ(b->Loop(7), nullptr);
    EXPECT_EQ(b->Vertex(99), nullptr);
    EXPECT_EQ(b->m_V.At(99), nullptr);
    // Broken indices inside components give null, never a read outside the arrays.
    ON_BrepTrim& t = b->m_T[0];
    // The trim's links are ruined together. The face is reached through the loop and the surface
    // through the face, so the bad loop index alone must make both of those null.
    t.m_ei = 77;
    t.m_li = -3;
    t.m_vi[0] = 1000;
    t.m_c2i = 55;
    EXPECT_EQ(t.Edge(), nullptr);
    EXPECT_EQ(t.Loop(), nullptr);
    EXPECT_EQ(t.Face(), nullptr);
    EXPECT_EQ(t.Vertex(0), nullptr);
    // A trim has two ends, 0 and 1, so 2 is refused whatever the stored indices are.
    EXPECT_EQ(t.Vertex(2), nullptr);
    EXPECT_EQ(t.TrimCurveOf(), nullptr);
    EXPECT_EQ(t.SurfaceOf(), nullptr);
    ON_3dVector tan, in;
    EXPECT_FALSE(t.Get3dVectorIntoFace(0.5, &tan, &in));
    ON_BrepFace& f = b->m_F[0];
    // The brep has one surface, so 12 is out of range. SurfaceOf must answer from this index, not
    // from the surface the face was already viewing.
    f.m_si = 12;
    EXPECT_EQ(f.SurfaceOf(), nullptr);
    EXPECT_EQ(f.Loop(5), nullptr);
    ON_BrepEdge& e = b->m_E[0];
    e.m_c3i = -2;
    EXPECT_EQ(e.EdgeCurveOf(), nullptr);
    EXPECT_EQ(e.Trim(3), nullptr);
    EXPECT_EQ(e.Vertex(-1), nullptr);
    EXPECT_FALSE(b->IsValid());
    // A component that belongs to no brep.
    ON_BrepTrim lone;
    // Without an owning brep there are no arrays to look in, so the accessor has to test for the
    // owner before the index.
    EXPECT_EQ(lone.Edge(), nullptr);
    EXPECT_EQ(lone.Brep(), nullptr);
}

// The inward vector at a trim points into the face: a step along it from the boundary
// lands inside the domain, and the tangent matches a difference quotient of S(c(t)).
TEST(BrepStructure, InwardVectorPointsIntoTheFace)
{
    ON_Surface* s = brep_test::WavyPatch();
    std::unique_ptr<ON_Brep> b(ON_Brep::Create(s));
    ASSERT_TRUE(b);
    const ON_Surface* srf = b->m_S[0];
    for (int ti = 0; ti < 4; ++ti) {
        const ON_BrepTrim& t = b->m_T[ti];
        // A point off the middle makes the step to the centre slant along the side as well as
        // inward, so the inward vector is not simply parallel to it.
        const double x = t.Domain().ParameterAt(0.37);
        ON_3dVector tangent, inward;
        ASSERT_TRUE(t.Get3dVectorIntoFace(x, &tangent, &inward));
        const ON_3dPoint uv = t.PointAt(x);
        // The inward direction moves (u, v) towards the domain's centre.
        ON_3dPoint P;
        ON_3dVector Su, Sv;
        ASSERT_TRUE(srf->Ev1Der(uv.x, uv.y, P, Su, Sv));
        const double h = 1e-4;
        // The patch's domain is [0, 1] both ways, with its centre at (0.5, 0.5). From (0.37, 0)
        // the step leads to (0.370013, 0.00005), just inside the side v = 0.
        const ON_3dPoint uv2(uv.x + (0.5 - uv.x) * h, uv.y + (0.5 - uv.y) * h, 0.0);
        const ON_3dVector towards = srf->PointAt(uv2.x, uv2.y) - P;
        // A positive dot product asks for less than a right angle between the two, not for equal
        // directions.
        EXPECT_GT(towards * inward, 0.0) << ti;
        const double dt = 1e-6 * t.Domain().Length();
        const ON_3dPoint a = t.PointAt(x - dt), c = t.PointAt(x + dt);
        const ON_3dVector fd = (srf->PointAt(c.x, c.y) - srf->PointAt(a.x, a.y)) / (2 * dt);
        // The allowed error grows with the tangent: a length of 3 permits 4e-5.
        EXPECT_LT((fd - tangent).Length(), 1e-5 * (1.0 + tangent.Length())) << ti;
    }
}

// Surfaces that cannot make a face: null, and the brep keeps what it had.
TEST(BrepStructure, BadSurfacesMakeNoFace)
{
    ON_Surface* none = nullptr;
    EXPECT_EQ(ON_Brep::Create(none), nullptr);
    std::unique_ptr<ON_NurbsSurface> unset(new ON_NurbsSurface(3, false, 3, 3, 4, 4));  // knots NaN
    std::unique_ptr<ON_NurbsSurface> nan(brep_test::WavyPatch());
    // One bad coordinate in an inner control point leaves the knots and corners good, so looking
    // at those alone would miss it.
    nan->CV(2, 2)[1] = std::nan("");
    ON_PlaneSurface flat(ON_Plane::UnsetPlane);
    const ON_Surface* bad[] = {unset.get(), nan.get(), &flat};
    for (const ON_Surface* s : bad) {
        SCOPED_TRACE(s == &flat ? "flat" : (s == nan.get() ? "nan" : "unset"));
        ON_Brep b;
        // A good surface and face go in first, so a refused call that left pieces behind would
        // show up in the counts.
        b.NewFace(b.AddSurface(brep_test::WorldPlane(0, 1, 0, 1)));
        EXPECT_EQ(b.NewFace(*s), nullptr);
        EXPECT_EQ(b.m_F.Count(), 1);
        EXPECT_EQ(b.m_S.Count(), 1);
        // Counts are not negative, so a sum of 0 means that all four arrays are empty.
        EXPECT_EQ(b.m_L.Count() + b.m_T.Count() + b.m_E.Count() + b.m_V.Count(), 0);
        EXPECT_FALSE(b.IsValid());  // its one face has no loop
    }
    ON_Surface* owned = new ON_NurbsSurface(3, false, 3, 3, 4, 4);
    // Create takes ownership even when it fails, unlike NewFace above, whose bad surfaces stay
    // with the test.
    EXPECT_EQ(ON_Brep::Create(owned), nullptr);  // deleted, not leaked
    EXPECT_EQ(owned, nullptr);
}
