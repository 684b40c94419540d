// Building loops from curves, rebuilding edges, changing surfaces, copying and compacting.
#include "platform/host/brep/tests/BrepTestSupport.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Sum of (x_i y_{i+1} - x_{i+1} y_i) / 2 over dense samples of the loop's trims.
double LoopAreaBySamples(const ON_BrepLoop& loop)
{
    std::vector<ON_3dPoint> p;
    for (int k = 0; k < loop.TrimCount(); ++k) {
        const ON_BrepTrim* t = loop.Trim(k);
        for (int i = 0; i < 200; ++i) p.push_back(t->PointAt(t->Domain().ParameterAt(i / 200.0)));
    }
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const ON_3dPoint& q = p[i];
        const ON_3dPoint& r = p[(i + 1) % p.size()];
        a += q.x * r.y - r.x * q.y;
    }
    return 0.5 * a;
}

int Counts(const ON_Brep& b)
{
    return b.m_V.Count() + 10 * b.m_E.Count() + 100 * b.m_T.Count() + 1000 * b.m_L.Count() +
           10000 * (b.m_C2.Count() + b.m_C3.Count());
}

}  // namespace

TEST(BrepEdit, PlanarLoopsAreOrientedSnappedAndLinked)
{
    ON_Brep b;
    const int si = b.AddSurface(brep_test::WorldPlane(-3, 3, -3, 3));
    ON_BrepFace& face = b.NewFace(si);
    // Outer square given clockwise with one joint 0.004 apart; inner circle given
    // counter-clockwise (both against their loop types).
    ON_SimpleArray<ON_Curve*> outer;
    outer.Append(brep_test::Line(-2, -2, -2, 2));
    outer.Append(brep_test::Line(-2, 2, 2, 2));
    outer.Append(brep_test::Line(2, 2, 2, -2.004));
    outer.Append(brep_test::Line(2, -2, -2, -2));
    ON_SimpleArray<ON_Curve*> inner;
    inner.Append(brep_test::Circle(0.5, 0.0, 1.0));
    ASSERT_TRUE(b.NewPlanarFaceLoop(face.m_face_index, ON_BrepLoop::outer, outer));
    ASSERT_TRUE(b.NewPlanarFaceLoop(face.m_face_index, ON_BrepLoop::inner, inner));
    // The caller's curves stay as they were (they were duplicated).
    EXPECT_EQ(outer[2]->PointAtEnd().y, -2.004);
    brep_test::DeleteCurves(outer);
    brep_test::DeleteCurves(inner);
    ON_TextLog log;
    EXPECT_TRUE(b.IsValid(&log)) << log.Text();
    EXPECT_EQ(brep_test::BrokenLink(b), "");
    ASSERT_EQ(face.LoopCount(), 2);
    EXPECT_EQ(face.Loop(0)->m_type, ON_BrepLoop::outer);
    EXPECT_EQ(face.Loop(1)->m_type, ON_BrepLoop::inner);
    EXPECT_NEAR(LoopAreaBySamples(*face.Loop(0)), 16.0, 1e-2);
    EXPECT_LT(LoopAreaBySamples(*face.Loop(1)), -3.1);
    EXPECT_EQ(face.Loop(0)->TrimCount(), 4);
    EXPECT_EQ(face.Loop(1)->TrimCount(), 1);
    // Vertices are shared at the joints: 4 for the square, 1 for the circle.
    EXPECT_EQ(b.m_V.Count(), 5);
    for (int ti = 0; ti < b.m_T.Count(); ++ti) {
        const ON_BrepTrim& t = b.m_T[ti];
        EXPECT_EQ(t.Dimension(), 2);
        EXPECT_EQ(t.m_type, ON_BrepTrim::boundary);
        // Trim (u, v) equals the edge's (x, y) and the edge has z = 0.
        for (int i = 0; i <= 10; ++i) {
            const ON_3dPoint uv = t.PointAt(t.Domain().ParameterAt(i / 10.0));
            EXPECT_LT(brep_test::DistanceToCurve(*t.Edge(), ON_3dPoint(uv.x, uv.y, 0.0), 400), 1e-9);
        }
    }
    // The snapped joint: both curve ends sit on the shared vertex.
    for (int vi = 0; vi < 4; ++vi) EXPECT_EQ(b.m_V[vi].EdgeCount(), 2);
    EXPECT_EQ(b.m_E[2].PointAtEnd(), b.m_E[3].PointAtStart());
    // The circle stays a circle: its ends meet up to round-off only.
    EXPECT_NE(ON_ArcCurve::Cast(b.m_C3[4]), nullptr);
}

TEST(BrepEdit, PlanarLoopRejectsGapsAndBadCurvesWithoutChange)
{
    struct Case {
        const char* name;
        std::function<ON_SimpleArray<ON_Curve*>()> make;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"gap", [] { return brep_test::Polygon({{0, 0}, {1, 0}, {1, 1}}); }},  // closed; then broken below
        {"null", [] {
             ON_SimpleArray<ON_Curve*> a = brep_test::Polygon({{0, 0}, {1, 0}, {1, 1}});
             delete a[1];
             a[1] = nullptr;
             return a;
         }},
        {"nan", [nan] {
             ON_SimpleArray<ON_Curve*> a = brep_test::Polygon({{0, 0}, {1, 0}, {1, 1}});
             static_cast<ON_LineCurve*>(a[0])->m_line.to.x = nan;
             return a;
         }},
        {"degenerate", [] { return brep_test::Polygon({{0, 0}, {1, 0}}); }},
        {"empty", [] { return ON_SimpleArray<ON_Curve*>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = brep_test::SquareWithHole(3.0, 1.0);
        ASSERT_TRUE(b);
        const int before = Counts(*b);
        ON_SimpleArray<ON_Curve*> curves = c.make();
        if (std::string(c.name) == "gap") static_cast<ON_LineCurve*>(curves[1])->m_line.to.y = 1.05;
        EXPECT_FALSE(b->NewPlanarFaceLoop(0, ON_BrepLoop::inner, curves));
        EXPECT_FALSE(b->NewPlanarFaceLoop(5, ON_BrepLoop::inner, curves));
        EXPECT_EQ(Counts(*b), before);
        EXPECT_TRUE(b->IsValid());
        brep_test::DeleteCurves(curves);
    }
}

TEST(BrepEdit, PlanarLoopTakesTheCurvesWhenAsked)
{
    ON_Brep b;
    const int si = b.AddSurface(brep_test::WorldPlane(-3, 3, -3, 3));
    b.NewFace(si);
    ON_SimpleArray<ON_Curve*> outer = brep_test::Polygon({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
    ASSERT_TRUE(b.NewPlanarFaceLoop(0, ON_BrepLoop::outer, outer, false));
    // The array now names the brep's own curves (nothing for the caller to delete).
    for (int i = 0; i < outer.Count(); ++i) {
        bool found = false;
        for (int k = 0; k < b.m_C3.Count(); ++k) found = found || b.m_C3[k] == outer[i];
        EXPECT_TRUE(found);
    }
    EXPECT_TRUE(b.IsValid());
}

// Rebuilt edges follow the trims through the surface within the tolerance.
TEST(BrepEdit, RebuildEdgesFollowsTheSurface)
{
    struct Case {
        const char* name;
        bool plane;
        bool curved_trim;
        double tol;
        double expect;  // bound on the measured deviation
    };
    const Case cases[] = {
        {"plane, curved trims", true, true, 1e-3, 1e-10},
        {"nurbs, side trims", false, false, 1e-3, 1e-10},
        {"nurbs, curved trims", false, true, 1e-4, 1e-4},
        {"nurbs, curved trims, tight", false, true, 1e-7, 1e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ON_Brep b;
        std::unique_ptr<ON_Surface> srf(c.plane ? static_cast<ON_Surface*>(brep_test::WorldPlane(0, 1, 0, 1))
                                                : static_cast<ON_Surface*>(brep_test::WavyPatch()));
        ASSERT_NE(b.NewFace(*srf), nullptr);
        if (c.curved_trim) {
            // Add an inner loop: a circle in (u, v) with its edge a crude line-segment guess.
            ON_BrepFace& face = b.m_F[0];
            ON_BrepLoop& loop = b.NewLoop(ON_BrepLoop::inner, face);
            ON_Curve* c2 = new ON_ArcCurve(ON_Circle(ON_3dPoint(0.5, 0.5, 0.0), 0.2));
            c2->Reverse();
            c2->ChangeDimension(2);
            const int c2i = b.AddTrimCurve(c2);
            const ON_3dPoint uv = c2->PointAtStart();
            // The vertex starts off the surface; rebuilding moves it onto the new edge ends.
            ON_BrepVertex& v = b.NewVertex(srf->PointAt(uv.x, uv.y) + ON_3dVector(0, 0.01, 0.02), 0.0);
            ON_NurbsCurve* guess = new ON_NurbsCurve(3, false, 2, 2);
            guess->SetKnot(0, 0.0);
            guess->SetKnot(1, 1.0);
            guess->SetCV(0, v.Point());
            guess->SetCV(1, v.Point() + ON_3dVector(0, 0, 1e-9));
            ON_BrepEdge& e = b.NewEdge(v, v, b.AddEdgeCurve(guess));
            b.NewTrim(e, true, loop, c2i);
        }
        ASSERT_TRUE(b.RebuildEdges(b.m_F[0], c.tol, true, true));
        ON_TextLog log;
        EXPECT_TRUE(b.IsValid(&log)) << log.Text();
        const ON_Surface* s = b.m_S[0];
        double worst = 0.0;
        for (int ti = 0; ti < b.m_T.Count(); ++ti) {
            const ON_BrepTrim& t = b.m_T[ti];
            if (!t.Edge()) continue;
            for (int i = 0; i <= 40; ++i) {
                const ON_3dPoint uv = t.PointAt(t.Domain().ParameterAt(i / 40.0));
                worst = std::max(worst, brep_test::DistanceToCurve(*t.Edge(), s->PointAt(uv.x, uv.y), 2000));
            }
            // The edge runs the right way: its start is the trim's start when not reversed.
            const ON_3dPoint uv0 = t.PointAtStart();
            const ON_3dPoint e0 = t.m_bRev3d ? t.Edge()->PointAtEnd() : t.Edge()->PointAtStart();
            EXPECT_LT(e0.DistanceTo(s->PointAt(uv0.x, uv0.y)), c.tol + 1e-12);
            // Vertices sit at the new edge ends.
            EXPECT_LT(t.Vertex(0)->Point().DistanceTo(s->PointAt(uv0.x, uv0.y)), 1e-9);
        }
        EXPECT_LT(worst, c.expect + 1e-12);
    }
}

TEST(BrepEdit, RebuildEdgesRejectsBadToleranceAndForeignFace)
{
    ON_Surface* s = brep_test::WavyPatch();
    std::unique_ptr<ON_Brep> b(ON_Brep::Create(s));
    for (double tol : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(b->RebuildEdges(b->m_F[0], tol, true, true));
    ON_BrepFace stranger;
    EXPECT_FALSE(b->RebuildEdges(stranger, 1e-3, true, true));
    EXPECT_TRUE(b->IsValid());
    // A trim that cannot be followed (a NaN control point): false, and no edge changes.
    ON_BrepLoop& loop = b->NewLoop(ON_BrepLoop::inner, b->m_F[0]);
    ON_NurbsCurve* c2 = new ON_NurbsCurve(2, false, 2, 2);
    c2->SetKnot(0, 0.0);
    c2->SetKnot(1, 1.0);
    const double a[2] = {0.2, 0.2}, nan2[2] = {std::nan(""), 0.5};
    c2->SetCV(0, ON::not_rational, a);
    c2->SetCV(1, ON::not_rational, nan2);
    ON_BrepVertex& v = b->NewVertex(b->m_S[0]->PointAt(0.2, 0.2), 0.0);
    ON_BrepEdge& e = b->NewEdge(v, v, b->AddEdgeCurve(new ON_LineCurve(v.Point(), v.Point())));
    b->NewTrim(e, false, loop, b->AddTrimCurve(c2));
    std::vector<const ON_Curve*> curves;
    for (int i = 0; i < b->m_E.Count(); ++i) curves.push_back(b->m_E[i].ProxyCurve());
    EXPECT_FALSE(b->RebuildEdges(b->m_F[0], 1e-3, true, true));
    for (int i = 0; i < b->m_E.Count(); ++i) EXPECT_EQ(b->m_E[i].ProxyCurve(), curves[static_cast<size_t>(i)]);
    EXPECT_FALSE(b->IsValid());
}

// Changing to a reparametrised copy of the surface keeps every trim's 3-D image. A
// uniform change of scale keeps the trims' parameters too (the hole stays an arc); a
// non-uniform one maps the hole to an ellipse of other parameters.
TEST(BrepEdit, ChangeSurfaceMapsTrimsOntoTheNewDomain)
{
    struct Case {
        double u0, u1, v0, v1;
        bool same_parameters;
    };
    const Case cases[] = {{10.0, 13.0, -5.0, -2.0, true}, {10.0, 13.0, -5.0, -4.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.same_parameters ? "uniform" : "non-uniform");
        auto b = brep_test::SquareWithHole(2.0, 0.7);
        ASSERT_TRUE(b);
        // Replace the plane surface by a NURBS copy over another domain.
        ON_NurbsSurface* n = new ON_NurbsSurface();
        ASSERT_GT(b->m_S[0]->GetNurbForm(*n), 0);
        n->SetDomain(0, c.u0, c.u1);
        n->SetDomain(1, c.v0, c.v1);
        const ON_Brep before(*b);
        const int si = b->AddSurface(n);
        ASSERT_TRUE(b->m_F[0].ChangeSurface(si, true));
        EXPECT_EQ(b->m_F[0].SurfaceOf(), n);
        for (int ti = 0; ti < b->m_T.Count(); ++ti) {
            const ON_BrepTrim& t = b->m_T[ti];
            const ON_BrepTrim& t0 = before.m_T[ti];
            EXPECT_GE(t.m_pbox.m_min.x, c.u0 - 1e-9);
            EXPECT_LE(t.m_pbox.m_max.x, c.u1 + 1e-9);
            EXPECT_GE(t.m_pbox.m_min.y, c.v0 - 1e-9);
            EXPECT_LE(t.m_pbox.m_max.y, c.v1 + 1e-9);
            EXPECT_EQ(t.Domain(), t0.Domain());
            EXPECT_LT(t.PointAtStart().DistanceTo(t.PointAtStart()), 1e-12);
            for (int i = 0; i <= 16; ++i) {
                const double x = t.Domain().ParameterAt(i / 16.0);
                const ON_3dPoint a = t.PointAt(x), a0 = t0.PointAt(x);
                EXPECT_TRUE(a.x >= c.u0 - 1e-9 && a.x <= c.u1 + 1e-9 && a.y >= c.v0 - 1e-9 && a.y <= c.v1 + 1e-9);
                const ON_3dPoint P = n->PointAt(a.x, a.y);
                if (c.same_parameters) {
                    EXPECT_LT(P.DistanceTo(before.m_S[0]->PointAt(a0.x, a0.y)), 1e-9);
                } else {
                    // On the old image: the old edge is the old surface along the old trim.
                    EXPECT_LT(brep_test::DistanceToCurve(*t0.Edge(), P, 2000), 1e-9);
                }
            }
            // The ends stay on the vertices.
            for (int end = 0; end < 2; ++end) {
                const ON_3dPoint uv = end ? t.PointAtEnd() : t.PointAtStart();
                EXPECT_LT(n->PointAt(uv.x, uv.y).DistanceTo(t.Vertex(end)->Point()), 1e-9);
            }
        }
        if (c.same_parameters) {
            EXPECT_NE(ON_ArcCurve::Cast(b->m_C2[4]), nullptr);
        }
        ON_TextLog log;
        EXPECT_TRUE(b->IsValid(&log)) << log.Text();
        // The area is the same on the new surface.
        ON_MassProperties m0, m1;
        ASSERT_TRUE(before.m_F[0].AreaMassProperties(m0));
        ASSERT_TRUE(b->m_F[0].AreaMassProperties(m1));
        EXPECT_NEAR(m1.Area(), m0.Area(), 1e-6 * m0.Area());
        // The old surface is no longer used and goes.
        EXPECT_EQ(b->m_S.Count(), 2);
        ASSERT_TRUE(b->CullUnusedSurfaces());
        EXPECT_EQ(b->m_S.Count(), 1);
        EXPECT_EQ(b->m_F[0].m_si, 0);
        EXPECT_EQ(b->m_F[0].SurfaceOf(), n);
        EXPECT_TRUE(b->IsValid());
        // Out of range: false and nothing changed.
        EXPECT_FALSE(b->m_F[0].ChangeSurface(4, true));
        EXPECT_EQ(b->m_F[0].m_si, 0);
    }
}

// Transforming a brep moves everything, arcs included, and keeps it valid.
TEST(BrepEdit, TransformMovesEverything)
{
    auto b = brep_test::SquareWithHole(2.0, 0.5);
    ASSERT_TRUE(b);
    const ON_Brep before(*b);
    const ON_Xform xforms[] = {
        ON_Xform::RotationTransformation(0.7, ON_3dVector(1, 2, 3), ON_3dPoint(1, 0, -1)),
        ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 2.0, 0.5, 1.0),
        ON_Xform::MirrorTransformation(ON_3dPoint(0, 0, 1), ON_3dVector(0, 1, 1)),
        ON_Xform::ScaleTransformation(ON_3dPoint(1, 2, 3), 3.0),
    };
    for (const ON_Xform& xf : xforms) {
        ON_Brep m(before);
        ASSERT_TRUE(m.Transform(xf));
        ON_TextLog log;
        EXPECT_TRUE(m.IsValid(&log)) << log.Text();
        for (int ei = 0; ei < m.m_E.Count(); ++ei)
            for (int i = 0; i <= 8; ++i) {
                const ON_3dPoint P = xf * before.m_E[ei].PointAt(before.m_E[ei].Domain().ParameterAt(i / 8.0));
                EXPECT_LT(brep_test::DistanceToCurve(m.m_E[ei], P, 1000), 1e-9);
            }
        for (int i = 0; i <= 4; ++i) {
            const ON_3dPoint P = xf * before.m_F[0].PointAt(0.25 * i, 0.3);
            EXPECT_LT(m.m_F[0].PointAt(0.25 * i, 0.3).DistanceTo(P), 1e-9);
        }
    }
}

// Copies are deep and re-pointed; sub-breps and compaction keep validity and geometry.
TEST(BrepEdit, CopySubBrepAndCompactKeepGeometry)
{
    auto b = brep_test::SquareWithHole(2.0, 0.5);
    ASSERT_TRUE(b);
    std::unique_ptr<ON_Surface> w(brep_test::WavyPatch());
    std::unique_ptr<ON_Surface> cyl(brep_test::Cylinder(1.0, 2.0));
    ASSERT_NE(b->NewFace(*w), nullptr);
    ASSERT_NE(b->NewFace(*cyl), nullptr);
    b->m_F[1].m_bRev = true;
    ASSERT_TRUE(b->IsValid());

    ON_Brep copy(*b);
    ON_TextLog log;
    EXPECT_TRUE(copy.IsValid(&log)) << log.Text();
    for (int i = 0; i < copy.m_T.Count(); ++i) {
        EXPECT_EQ(copy.m_T[i].Brep(), &copy);
        EXPECT_EQ(copy.m_T[i].ProxyCurve(), copy.m_C2[copy.m_T[i].m_c2i]);
        EXPECT_NE(copy.m_T[i].ProxyCurve(), b->m_T[i].ProxyCurve());
    }
    for (int i = 0; i < copy.m_E.Count(); ++i) EXPECT_EQ(copy.m_E[i].ProxyCurve(), copy.m_C3[copy.m_E[i].m_c3i]);
    for (int i = 0; i < copy.m_F.Count(); ++i) EXPECT_EQ(copy.m_F[i].ProxySurface(), copy.m_S[copy.m_F[i].m_si]);
    // Changing the original leaves the copy alone.
    b->m_S[1]->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0, 0, 5)));
    EXPECT_LT(copy.m_F[1].PointAt(0.2, 0.3).DistanceTo(w->PointAt(0.2, 0.3)), 1e-15);
    b->m_S[1]->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0, 0, -5)));

    // Sub-brep of the wavy face and the cylinder.
    const int pick[2] = {1, 2};
    std::unique_ptr<ON_Brep> sub(b->SubBrep(2, pick));
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->IsValid(&log)) << log.Text();
    EXPECT_EQ(brep_test::BrokenLink(*sub), "");
    ASSERT_EQ(sub->m_F.Count(), 2);
    EXPECT_TRUE(sub->m_F[0].m_bRev);
    EXPECT_FALSE(sub->m_F[1].m_bRev);
    EXPECT_EQ(sub->m_S.Count(), 2);
    EXPECT_EQ(sub->m_V.Count(), 4 + 2);
    EXPECT_LT(sub->m_F[0].PointAt(0.4, 0.9).DistanceTo(w->PointAt(0.4, 0.9)), 1e-15);
    EXPECT_LT(sub->m_F[1].PointAt(1.4, 0.9).DistanceTo(cyl->PointAt(1.4, 0.9)), 1e-15);
    EXPECT_TRUE(sub->FaceIsSurface(0));
    const int bad[1] = {7};
    EXPECT_EQ(b->SubBrep(1, bad), nullptr);
    EXPECT_EQ(b->SubBrep(0, pick), nullptr);
    std::unique_ptr<ON_Brep> one(b->DuplicateFace(0, false));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->IsValid());
    EXPECT_EQ(one->m_L.Count(), 2);
    EXPECT_FALSE(one->IsSurface());

    // Delete the middle face and compact: indices renumbered, the rest unchanged.
    b->DeleteFace(b->m_F[1], true);
    EXPECT_EQ(b->m_F[1].m_face_index, -1);
    ASSERT_TRUE(b->Compact());
    EXPECT_TRUE(b->IsValid(&log)) << log.Text();
    EXPECT_EQ(brep_test::BrokenLink(*b), "");
    ASSERT_EQ(b->m_F.Count(), 2);
    EXPECT_EQ(b->m_S.Count(), 2);
    EXPECT_EQ(b->m_F[1].m_face_index, 1);
    EXPECT_LT(b->m_F[1].PointAt(1.4, 0.9).DistanceTo(cyl->PointAt(1.4, 0.9)), 1e-15);

    // Append (no joining), Flip, Transform and the box.
    ON_Brep both(*sub);
    both.Append(*b);
    EXPECT_TRUE(both.IsValid(&log)) << log.Text();
    EXPECT_EQ(both.m_F.Count(), 4);
    EXPECT_EQ(both.m_V.Count(), sub->m_V.Count() + b->m_V.Count());
    both.Flip();
    EXPECT_FALSE(both.m_F[0].m_bRev);
    EXPECT_TRUE(both.m_F[1].m_bRev);
    const ON_3dVector d(1.0, -2.0, 3.0);
    ON_Brep moved(both);
    ASSERT_TRUE(moved.Transform(ON_Xform::TranslationTransformation(d)));
    EXPECT_TRUE(moved.IsValid(&log)) << log.Text();
    for (int i = 0; i < moved.m_V.Count(); ++i)
        EXPECT_LT(moved.m_V[i].Point().DistanceTo(both.m_V[i].Point() + d), 1e-12);
    ON_BoundingBox box = moved.BoundingBox();
    ASSERT_TRUE(box.IsValid());
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int i = 0; i < 50; ++i) {
        const ON_3dPoint p = moved.m_F[0].PointAt(U(rng), U(rng));
        EXPECT_TRUE(box.IsPointIn(p)) << i;
    }
}

// A sub-brep copies only the kept part's geometry: it must come out as the
// whole brep copied with the other faces deleted and the rest compacted,
// component for component, on the shared test breps (the box's faces share
// their edges) for every single face and for pairs of faces.
TEST(BrepEdit, SubBrepIsTheCopyWithTheOtherFacesDeleted)
{
    auto same = [](const ON_Brep& a, const ON_Brep& b) {
        ASSERT_EQ(a.m_V.Count(), b.m_V.Count());
        ASSERT_EQ(a.m_E.Count(), b.m_E.Count());
        ASSERT_EQ(a.m_T.Count(), b.m_T.Count());
        ASSERT_EQ(a.m_L.Count(), b.m_L.Count());
        ASSERT_EQ(a.m_F.Count(), b.m_F.Count());
        ASSERT_EQ(a.m_C2.Count(), b.m_C2.Count());
        ASSERT_EQ(a.m_C3.Count(), b.m_C3.Count());
        ASSERT_EQ(a.m_S.Count(), b.m_S.Count());
        auto list = [](const ON_SimpleArray<int>& x) {
            std::string s;
            for (int k = 0; k < x.Count(); ++k) s += std::to_string(x[k]) + ",";
            return s;
        };
        for (int i = 0; i < a.m_V.Count(); ++i) {
            EXPECT_EQ(list(a.m_V[i].m_ei), list(b.m_V[i].m_ei));
            EXPECT_EQ(a.m_V[i].Point().DistanceTo(b.m_V[i].Point()), 0.0);
        }
        for (int i = 0; i < a.m_E.Count(); ++i) {
            const ON_BrepEdge &x = a.m_E[i], &y = b.m_E[i];
            EXPECT_EQ(x.m_c3i, y.m_c3i);
            EXPECT_EQ(x.m_vi[0], y.m_vi[0]);
            EXPECT_EQ(x.m_vi[1], y.m_vi[1]);
            EXPECT_EQ(list(x.m_ti), list(y.m_ti));
            for (int k = 0; k <= 4; ++k) {
                const double t = x.Domain().ParameterAt(k / 4.0);
                EXPECT_EQ(x.PointAt(t).DistanceTo(y.PointAt(t)), 0.0);
            }
        }
        for (int i = 0; i < a.m_T.Count(); ++i) {
            const ON_BrepTrim &x = a.m_T[i], &y = b.m_T[i];
            EXPECT_EQ(x.m_c2i, y.m_c2i);
            EXPECT_EQ(x.m_ei, y.m_ei);
            EXPECT_EQ(x.m_li, y.m_li);
            EXPECT_EQ(x.m_type, y.m_type);
            EXPECT_EQ(x.m_vi[0], y.m_vi[0]);
            EXPECT_EQ(x.m_vi[1], y.m_vi[1]);
            const double t = x.Domain().ParameterAt(0.3);
            EXPECT_EQ(x.PointAt(t).DistanceTo(y.PointAt(t)), 0.0);
        }
        for (int i = 0; i < a.m_L.Count(); ++i) {
            EXPECT_EQ(list(a.m_L[i].m_ti), list(b.m_L[i].m_ti));
            EXPECT_EQ(a.m_L[i].m_fi, b.m_L[i].m_fi);
            EXPECT_EQ(a.m_L[i].m_type, b.m_L[i].m_type);
        }
        for (int i = 0; i < a.m_F.Count(); ++i) {
            EXPECT_EQ(a.m_F[i].m_si, b.m_F[i].m_si);
            EXPECT_EQ(a.m_F[i].m_bRev, b.m_F[i].m_bRev);
            EXPECT_EQ(list(a.m_F[i].m_li), list(b.m_F[i].m_li));
            const ON_Interval u = a.m_F[i].Domain(0), v = a.m_F[i].Domain(1);
            EXPECT_EQ(a.m_F[i].PointAt(u.ParameterAt(0.3), v.ParameterAt(0.6))
                          .DistanceTo(b.m_F[i].PointAt(u.ParameterAt(0.3), v.ParameterAt(0.6))),
                      0.0);
        }
    };
    // Besides the shared kinds, supports of many faces: a fold's floor in strips
    // (a chain of shared edges), a holed floor and the post standing in it, in
    // one face (a seam) and in four, and a sphere's band in four faces.
    std::vector<OrvaneTestBreps::Twins> breps;
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) breps.push_back(OrvaneTestBreps::Make(kind));
    for (const OrvaneTestBreps::FilletPair& pair :
         {OrvaneTestBreps::Fold(90.0, 16), OrvaneTestBreps::PostInHoledFloor(1, 12.0),
          OrvaneTestBreps::PostInHoledFloor(4, 12.0), OrvaneTestBreps::SphereCapOnFloor(4, 20.0, 10.0)}) {
        breps.push_back(OrvaneTestBreps::Build(pair.first));
        breps.push_back(OrvaneTestBreps::Build(pair.second));
    }
    for (const OrvaneTestBreps::Twins& tw : breps) {
        SCOPED_TRACE(tw.name);
        const ON_Brep& b = *tw.brep;
        const int n = b.m_F.Count();
        for (int f = 0; f < n; ++f) {
            for (int g = f; g < std::min(n, f + 2); ++g) {
                SCOPED_TRACE(f * 100 + g);
                const int pick[2] = {f, g};
                const int count = g == f ? 1 : 2;
                std::unique_ptr<ON_Brep> sub(b.SubBrep(count, pick));
                ASSERT_TRUE(sub);
                ON_Brep reference(b);
                for (int i = 0; i < n; ++i)
                    if (i != f && i != g) reference.DeleteFace(reference.m_F[i], true);
                reference.CullUnusedVertices();
                same(*sub, reference);
                ON_TextLog log;
                EXPECT_TRUE(sub->IsValid(&log)) << log.Text();
            }
        }
    }
}

// Edges rebuilt on curved surfaces of several orders, rational or not, from trims
// smooth and kinked, some crossing the surface's knot lines: each edge lies on the
// surface's image of its trim within the tolerance (by dense sampling of the image
// against the edge), and at every kink of a trim the edge turns as the image does,
// its tangent from each side along the image's one-sided derivative S_u u' + S_v v'.
TEST(BrepEdit, RebuiltEdgesFollowTheImageOfTheirTrimsFromBothSidesOfEachKink)
{
    struct Surface {
        const char* name;
        std::function<ON_NurbsSurface*()> make;
    };
    const Surface surfaces[] = {
        {"bicubic, wavy", [] { return brep_test::WavyPatch(); }},
        {"order six by five, several spans",
         [] {
             return brep_test::MakeSurface(6, 5, 9, 7, [](int i, int j) {
                 return ON_3dPoint(0.5 * i, 0.6 * j + 0.1 * i, 0.4 * std::cos(0.9 * i - 0.5 * j) + 0.03 * i * j);
             });
         }},
        {"rational quadratic, a cylinder", [] { return brep_test::Cylinder(2.0, 3.0); }},
        {"rational, a torus", [] { return brep_test::Torus(4.0, 1.5); }},
    };
    struct Trim {
        const char* name;
        std::vector<ON_2dPoint> corners;  // a closed polygon in (u, v) as fractions of the domain; empty: a circle
        double tol;
    };
    const Trim trims[] = {
        {"circle", {}, 1e-4},
        {"circle, tight", {}, 1e-7},
        {"triangle across knot lines", {{0.21, 0.17}, {0.83, 0.36}, {0.44, 0.88}}, 1e-5},
        {"quadrilateral on the halving points", {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}, 1e-6},
    };
    for (const Surface& sc : surfaces)
        for (const Trim& tc : trims) {
            SCOPED_TRACE(std::string(sc.name) + ", " + tc.name);
            ON_Brep b;
            std::unique_ptr<ON_NurbsSurface> srf(sc.make());
            ASSERT_NE(b.NewFace(*srf), nullptr);
            const ON_Surface* s = b.m_S[0];
            const ON_Interval du = s->Domain(0), dv = s->Domain(1);
            auto at = [&](double x, double y) { return ON_3dPoint(du.ParameterAt(x), dv.ParameterAt(y), 0.0); };
            ON_Curve* c2 = nullptr;
            if (tc.corners.empty()) {
                const ON_3dPoint o = at(0.5, 0.5);
                auto* arc = new ON_ArcCurve(ON_Circle(o, 0.3 * std::min(du.Length(), dv.Length())));
                arc->ChangeDimension(2);
                c2 = arc;
            } else {
                // A degree-one curve through the corners: a kink at every interior knot.
                const int n = static_cast<int>(tc.corners.size());
                auto* poly = new ON_NurbsCurve(2, false, 2, n + 1);
                for (int k = 0; k <= n; ++k) {
                    const ON_2dPoint& p = tc.corners[static_cast<size_t>(k % n)];
                    poly->SetCV(k, at(p.x, p.y));
                    poly->SetKnot(k, double(k));
                }
                c2 = poly;
            }
            c2->Reverse();
            ON_BrepFace& face = b.m_F[0];
            ON_BrepLoop& loop = b.NewLoop(ON_BrepLoop::inner, face);
            const int c2i = b.AddTrimCurve(c2);
            const ON_3dPoint uv0 = c2->PointAtStart();
            ON_BrepVertex& v = b.NewVertex(s->PointAt(uv0.x, uv0.y), 0.0);
            auto* guess = new ON_NurbsCurve(3, false, 2, 2);
            guess->SetKnot(0, 0.0);
            guess->SetKnot(1, 1.0);
            guess->SetCV(0, v.Point());
            guess->SetCV(1, v.Point() + ON_3dVector(0, 0, 1e-9));
            ON_BrepEdge& e = b.NewEdge(v, v, b.AddEdgeCurve(guess));
            b.NewTrim(e, true, loop, c2i);
            ASSERT_TRUE(b.RebuildEdges(b.m_F[0], tc.tol, true, true));
            ON_TextLog log;
            EXPECT_TRUE(b.IsValid(&log)) << log.Text();

            const ON_BrepTrim& t = b.m_T[b.m_T.Count() - 1];
            const ON_Curve& edge = *t.Edge();
            double worst = 0.0;
            for (int i = 0; i <= 200; ++i) {
                const ON_3dPoint uv = t.PointAt(t.Domain().ParameterAt(i / 200.0));
                worst = std::max(worst, brep_test::DistanceToCurve(edge, s->PointAt(uv.x, uv.y), 2000));
            }
            EXPECT_LT(worst, tc.tol * (1.0 + 1e-6) + 1e-12);

            // One-sided tangents at the kinks, against the image's, to a micro-radian.
            // The edge runs against the trim where m_bRev3d says so: the edge's parameter
            // is mapped by the fraction of the domain.
            if (tc.corners.empty()) continue;
            const ON_Interval td = t.Domain(), ed = edge.Domain();
            const int n = static_cast<int>(tc.corners.size());
            // The kinks are the trim's interior knots; the edge's node there is its
            // knot nearest to where the fraction of the domain puts it.
            std::vector<double> trimKnots(static_cast<size_t>(t.SpanCount() + 1)),
                edgeKnots(static_cast<size_t>(edge.SpanCount() + 1));
            ASSERT_TRUE(t.GetSpanVector(trimKnots.data()));
            ASSERT_TRUE(edge.GetSpanVector(edgeKnots.data()));
            ASSERT_EQ(trimKnots.size(), static_cast<size_t>(n + 1));
            for (int k = 1; k < n; ++k) {
                const double tk = trimKnots[static_cast<size_t>(k)];
                for (int side : {-1, 1}) {
                    ON_3dPoint uv, P;
                    ON_3dVector d, Su, Sv;
                    ASSERT_TRUE(t.Ev1Der(tk, uv, d, side));
                    ASSERT_TRUE(s->Ev1Der(uv.x, uv.y, P, Su, Sv));
                    ON_3dVector image = Su * d.x + Sv * d.y;
                    const double x = td.NormalizedParameterAt(tk);
                    const double mapped = ed.ParameterAt(t.m_bRev3d ? 1.0 - x : x);
                    double te = edgeKnots.front();
                    for (double knot : edgeKnots)
                        if (std::fabs(knot - mapped) < std::fabs(te - mapped)) te = knot;
                    ASSERT_LT(std::fabs(te - mapped), 1e-9 * ed.Length());
                    const int edgeSide = t.m_bRev3d ? -side : side;
                    ON_3dPoint Q;
                    ON_3dVector D;
                    ASSERT_TRUE(edge.Ev1Der(te, Q, D, edgeSide));
                    if (t.m_bRev3d) D = -D;
                    EXPECT_LT(Q.DistanceTo(P), tc.tol + 1e-12);
                    ASSERT_GT(image.Length(), 0.0);
                    ASSERT_GT(D.Length(), 0.0);
                    const double angle = ON_CrossProduct(image, D).Length() / (image.Length() * D.Length());
                    EXPECT_LT(angle, 1e-6) << "kink " << k << " side " << side;
                    EXPECT_GT(image * D, 0.0) << "kink " << k << " side " << side;
                }
            }
        }
}

// The iso flags a planar loop's trims get: a trim along a parameter line
// (its samples' spread within the rounding of the domain) is that line's
// iso, on the domain's side its side's; any other is none. One side of a
// square is a cubic along x = 1 with one control point moved off the line,
// near the cubic's start or near its end, by amounts either side of that
// spread; what it should be is told from 2,001 points of it.
TEST(BrepEdit, PlanarLoopTrimsAreIsoWhereTheirPointsKeepToAParameterLine)
{
    for (const double off : {0.0, 1e-11, 1e-9, 1e-7, 1e-4, 0.3}) {
        for (const int moved : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "off " << off << " at control point " << moved);
            ON_Brep b;
            const int si = b.AddSurface(brep_test::WorldPlane(-1, 1, -1, 1));
            ON_BrepFace& face = b.NewFace(si);
            // Counter-clockwise: the bottom on the domain's side, the right
            // side the cubic inside it, the top and the left a triangle's.
            auto* cubic = new ON_NurbsCurve(3, false, 4, 4);
            for (int k = 0; k < 4; ++k) cubic->SetCV(k, ON_3dPoint(0.5 + (k == moved ? off : 0.0), -1.0 + k * 2.0 / 3.0, 0.0));
            cubic->MakeClampedUniformKnotVector(1.0);
            ON_SimpleArray<ON_Curve*> loop;
            loop.Append(brep_test::Line(-0.5, -1, 0.5, -1));
            loop.Append(cubic);
            loop.Append(brep_test::Line(0.5, 1, -0.5, -1));
            ASSERT_TRUE(b.NewPlanarFaceLoop(face.m_face_index, ON_BrepLoop::outer, loop));
            brep_test::DeleteCurves(loop);
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            const ON_Curve& side = *b.m_C2[b.m_T[1].m_c2i];
            for (int i = 0; i <= 2000; ++i) {
                const double x = side.PointAt(side.Domain().ParameterAt(i / 2000.0)).x;
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            // The spread the flag allows on a domain [-1, 1].
            const double spread = 1e-12 * (1.0 + 1.0 + 1.0 + 2.0 * 1e3);
            ASSERT_EQ(b.m_T.Count(), 3);
            EXPECT_EQ(b.m_T[0].m_iso, ON_BrepTrim::S_iso);
            EXPECT_EQ(b.m_T[1].m_iso, hi - lo <= 0.5 * spread ? ON_BrepTrim::x_iso : ON_BrepTrim::not_iso)
                << "spread " << hi - lo;
            if (hi - lo > 0.5 * spread && hi - lo <= 2.0 * spread) ADD_FAILURE() << "a member too near the limit";
            EXPECT_EQ(b.m_T[2].m_iso, ON_BrepTrim::not_iso);
        }
    }
}
