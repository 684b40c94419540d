// RhinoIsPointOnFace on the shared test B-reps: a table of points near the trims with
// the boundary flag set and clear, agreement with OpenCASCADE's face classifier away
// from the boundary, the untrimmed face, edits made behind the query's back, bad input.
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/brep/tests/FaceQueryTestUtil.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

TEST(FaceQueryTestBreps, BothFormsAreValidAndShareTheirGeometry)
{
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        ASSERT_TRUE(tw.brep);
        ON_TextLog log;
        EXPECT_TRUE(tw.brep->IsValid(&log));
        EXPECT_TRUE(BRepCheck_Analyzer(tw.shape).IsValid());
        ASSERT_EQ(static_cast<int>(tw.faces.size()), tw.brep->FaceCount());
        // Every trim's image on the surface runs along its edge's 3-D curve.
        for (int ti = 0; ti < tw.brep->TrimCount(); ++ti) {
            const ON_BrepTrim& trim = tw.brep->m_T[ti];
            const ON_BrepEdge* edge = trim.Edge();
            ASSERT_NE(edge, nullptr);
            const ON_Surface& srf = *trim.SurfaceOf();
            for (int k = 0; k <= 8; ++k) {
                const ON_3dPoint q = trim.PointAt(trim.Domain().ParameterAt(k / 8.0));
                const ON_3dPoint X = srf.PointAt(q.x, q.y);
                double t = 0.0;
                ASSERT_TRUE(edge->GetClosestPoint(X, &t));
                EXPECT_LT(edge->PointAt(t).DistanceTo(X), 1e-6);
            }
        }
    }
    // The box's faces meet: 12 edges with two trims each, 8 vertices with three edges.
    const OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    EXPECT_EQ(box.brep->EdgeCount(), 12);
    EXPECT_EQ(box.brep->VertexCount(), 8);
    for (int ei = 0; ei < box.brep->EdgeCount(); ++ei) EXPECT_EQ(box.brep->m_E[ei].TrimCount(), 2);
    for (int vi = 0; vi < box.brep->VertexCount(); ++vi) EXPECT_EQ(box.brep->m_V[vi].EdgeCount(), 3);
}

// Points stepped off every trim along its 2-D left normal (into the material) by
// multiples of the tolerance in 3-D; the expected answer comes from the brute-force
// boundary distance and the side of the step.
TEST(FaceQueryPointOnFace, PointsNearTheTrimsFollowTheToleranceRule)
{
    const double factors[] = {-3.0, -1.6, -0.6, -0.2, 0.2, 0.6, 1.6, 3.0};
    for (OrvaneTestBreps::Kind kind : {OrvaneTestBreps::Kind::CylinderWithHole, OrvaneTestBreps::Kind::FaceWithTwoHoles, OrvaneTestBreps::Kind::FaceWithFourHoles}) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        const ON_BrepFace& face = tw.brep->m_F[0];
        const ON_Surface& srf = *face.SurfaceOf();
        int checked = 0;
        for (double tol : {0.01, 0.05}) {
            for (int ti = 0; ti < tw.brep->TrimCount(); ++ti) {
                const ON_BrepTrim& trim = tw.brep->m_T[ti];
                for (double s : {0.37}) {
                    const double t = trim.Domain().ParameterAt(s);
                    ON_3dPoint q;
                    ON_3dVector d;
                    ASSERT_TRUE(trim.Ev1Der(t, q, d));
                    ON_3dVector n(-d.y, d.x, 0.0);
                    ASSERT_TRUE(n.Unitize());
                    ON_3dPoint S;
                    ON_3dVector Su, Sv;
                    ASSERT_TRUE(srf.Ev1Der(q.x, q.y, S, Su, Sv));
                    const double stretch = (Su * n.x + Sv * n.y).Length();
                    for (double f : factors) {
                        const double u = q.x + n.x * f * tol / stretch, v = q.y + n.y * f * tol / stretch;
                        const double dist = faceq_test::BoundaryDistance(face, u, v);
                        if (std::fabs(dist - tol) < 0.05 * tol) continue;  // too close to call
                        const bool inside = f > 0.0;
                        for (bool flag : {true, false}) {
                            const bool expected = dist <= tol ? flag : inside;
                            EXPECT_EQ(RhinoIsPointOnFace(face, tol, flag, u, v), expected)
                                << "trim " << ti << " s " << s << " factor " << f << " tol " << tol << " flag "
                                << flag << " dist " << dist;
                            ++checked;
                        }
                    }
                }
            }
        }
        EXPECT_GT(checked, 0);
    }
}

TEST(FaceQueryPointOnFace, InsideOutsideAndInHoles)
{
    const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithFourHoles);
    const ON_BrepFace& face = tw.brep->m_F[0];
    struct Row {
        double u, v;
        bool expected;
    };
    const Row rows[] = {
        {0.5, 0.5, true},     // material between the holes
        {0.25, 0.27, false},  // centre of a circular hole
        {0.3, 0.7, false},    // centre of the free-form hole
        {0.72, 0.3, false},   // centre of a small hole
        {1.3, 0.5, false},    // beyond the domain
        {0.5, -0.2, false},   // below it
        {0.05, 0.95, true},   // a corner of the material
    };
    for (const Row& r : rows) {
        for (bool flag : {true, false}) {
            EXPECT_EQ(RhinoIsPointOnFace(face, 0.01, flag, r.u, r.v), r.expected) << r.u << " " << r.v << " " << flag;
        }
    }
}

TEST(FaceQueryPointOnFace, AgreesWithTheFaceClassifierAwayFromTheBoundary)
{
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        for (int fi = 0; fi < tw.brep->FaceCount(); ++fi) {
            const ON_BrepFace& face = tw.brep->m_F[fi];
            const ON_Interval du = face.Domain(0), dv = face.Domain(1);
            const double margin = 0.01 * std::hypot(du.Length(), dv.Length());
            const int n = 24;
            int in = 0, out = 0;
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    // A little beyond the domain on every side.
                    const double u = du[0] - 0.05 * du.Length() + 1.1 * du.Length() * i / n;
                    const double v = dv[0] - 0.05 * dv.Length() + 1.1 * dv.Length() * j / n;
                    if (faceq_test::TrimDistance2d(face, u, v, 200) < margin) continue;
                    BRepClass_FaceClassifier occ(tw.faces[static_cast<std::size_t>(fi)], gp_Pnt2d(u, v), 1e-9);
                    const bool expected = occ.State() == TopAbs_IN;
                    (expected ? in : out)++;
                    EXPECT_EQ(RhinoIsPointOnFace(face, 1e-6, true, u, v), expected) << fi << " " << u << " " << v;
                    EXPECT_EQ(RhinoIsPointOnFace(face, 1e-6, false, u, v), expected) << fi << " " << u << " " << v;
                }
            }
            EXPECT_GT(in, 0);
            EXPECT_GT(out, 0);
        }
    }
}

TEST(FaceQueryPointOnFace, UntrimmedFaceAnswersByItsDomainWithTheTolerance)
{
    const OrvaneTestBreps::Description d = OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithFourHoles);
    std::unique_ptr<ON_NurbsSurface> srf(OrvaneTestBreps::ToOnSurface(d.faces[0].surface));
    ON_Brep brep;
    ON_BrepFace* face = brep.NewFace(*srf);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->LoopCount(), 1);
    EXPECT_EQ(face->Loop(0)->TrimCount(), 4);

    const double tol = 0.01;
    // Steps across the side u = 0 at v = 0.4, measured in 3-D from the side's image.
    ON_3dPoint S;
    ON_3dVector Su, Sv;
    ASSERT_TRUE(srf->Ev1Der(0.0, 0.4, S, Su, Sv));
    const double stretch = Su.Length();
    struct Row {
        double steps;  // in tolerances, positive into the domain
        bool withFlag, withoutFlag;
    };
    const Row rows[] = {{-3.0, false, false}, {-0.5, true, false}, {0.5, true, false}, {3.0, true, true}};
    for (const Row& r : rows) {
        const double u = r.steps * tol / stretch;
        EXPECT_EQ(RhinoIsPointOnFace(*face, tol, true, u, 0.4), r.withFlag) << r.steps;
        EXPECT_EQ(RhinoIsPointOnFace(*face, tol, false, u, 0.4), r.withoutFlag) << r.steps;
    }
    EXPECT_TRUE(RhinoIsPointOnFace(*face, tol, false, 0.5, 0.5));
    EXPECT_FALSE(RhinoIsPointOnFace(*face, tol, true, 1.5, 0.5));
}

// A closed cylinder made untrimmed: its seam is not boundary, its end circles are.
TEST(FaceQueryPointOnFace, SeamTrimsAreNotBoundary)
{
    const OrvaneTestBreps::Surface s = OrvaneTestBreps::CylinderSurface(1.0, 2.0);
    std::unique_ptr<ON_NurbsSurface> srf(OrvaneTestBreps::ToOnSurface(s));
    ON_Brep brep;
    ON_BrepFace* face = brep.NewFace(*srf);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->LoopCount(), 1);
    ASSERT_EQ(face->Loop(0)->TrimCount(), 4);
    int seams = 0;
    for (int lti = 0; lti < 4; ++lti) seams += face->Loop(0)->Trim(lti)->m_type == ON_BrepTrim::seam;
    ASSERT_EQ(seams, 2);
    const double tol = 0.01;
    // 0.001 in u from the seam is about 0.0016 in 3-D.
    EXPECT_TRUE(RhinoIsPointOnFace(*face, tol, false, 0.001, 1.0));
    EXPECT_TRUE(RhinoIsPointOnFace(*face, tol, false, 3.999, 1.0));
    // 0.005 above the bottom circle.
    EXPECT_FALSE(RhinoIsPointOnFace(*face, tol, false, 1.5, 0.005));
    EXPECT_TRUE(RhinoIsPointOnFace(*face, tol, true, 1.5, 0.005));
    EXPECT_TRUE(RhinoIsPointOnFace(*face, tol, false, 1.5, 0.05));
}

TEST(FaceQueryPointOnFace, EditsMadeDirectlyToTheBrepAreSeen)
{
    OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithFourHoles);
    ON_Brep& brep = *tw.brep;
    ON_BrepFace& face = brep.m_F[0];
    // In the first hole (centre (0.25, 0.27), radius 0.13), 0.1 from its centre.
    EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.35, 0.27));

    // Shrinking the hole's curve in place leaves the point in the material.
    const ON_BrepLoop& hole = brep.m_L[face.m_li[1]];
    ON_Curve* c2 = brep.m_C2[brep.m_T[hole.m_ti[0]].m_c2i];
    ASSERT_TRUE(c2->Transform(ON_Xform::ScaleTransformation(ON_3dPoint(0.25, 0.27, 0.0), 0.5)));
    EXPECT_TRUE(RhinoIsPointOnFace(face, 0.01, true, 0.35, 0.27));

    // Dropping the last hole's loop from the face fills that hole.
    EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, false, 0.7, 0.72));
    ASSERT_TRUE(face.m_li.Remove(face.m_li.Count() - 1));
    EXPECT_TRUE(RhinoIsPointOnFace(face, 0.01, false, 0.7, 0.72));

    // Moving the surface changes what lies within the 3-D tolerance: a point 0.5 of the
    // tolerance inside the side u = 0 is near the boundary until the surface is stretched
    // along u tenfold.
    ON_3dPoint S;
    ON_3dVector Su, Sv;
    ASSERT_TRUE(face.SurfaceOf()->Ev1Der(0.0, 0.5, S, Su, Sv));
    const double u = 0.5 * 0.01 / Su.Length();
    EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, false, u, 0.5));
    ON_Surface* srf = brep.m_S[face.m_si];
    ASSERT_TRUE(srf->Transform(ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 10.0, 1.0, 1.0)));
    EXPECT_TRUE(RhinoIsPointOnFace(face, 0.01, false, u, 0.5));
}

// A one-trim hole whose curve ends an ulp away from where it starts (as a trim mapped
// onto another surface comes back): points on the line through that gap keep their side.
TEST(FaceQueryPointOnFace, LoopEndsMissingByAnUlpKeepTheParity)
{
    for (double toward : {HUGE_VAL, -HUGE_VAL}) {
        OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithFourHoles);
        ON_Brep& brep = *tw.brep;
        ON_BrepFace& face = brep.m_F[0];
        const ON_BrepLoop& hole = brep.m_L[face.m_li[1]];
        ASSERT_EQ(hole.m_ti.Count(), 1);
        auto* c2 = ON_NurbsCurve::Cast(brep.m_C2[brep.m_T[hole.m_ti[0]].m_c2i]);
        ASSERT_NE(c2, nullptr);
        const ON_3dPoint start = c2->PointAt(c2->Domain()[0]);
        double* cv = c2->CV(c2->CVCount() - 1);
        const double w = c2->IsRational() ? cv[c2->Dimension()] : 1.0;
        cv[1] = std::nextafter(cv[1] / w, toward) * w;
        const ON_3dPoint end = c2->PointAt(c2->Domain()[1]);
        ASSERT_NE(end.y, start.y);
        ASSERT_LT(std::fabs(end.y - start.y), 1e-15);
        // The hole is the circle of radius 0.13 about (0.25, 0.27); the rows lie on the
        // horizontal through the gap, left of it, inside and outside the circle.
        for (double v : {start.y, end.y}) {
            for (double u : {0.05, 0.15, 0.2, 0.3, 0.33, 0.45, 0.6}) {
                const bool inHole = std::hypot(u - 0.25, v - 0.27) < 0.13;
                EXPECT_EQ(RhinoIsPointOnFace(face, 0.01, false, u, v), !inHole) << u << " " << v;
            }
        }
    }
}

// A face held by RhinoPointOnFaceIndex answers as RhinoIsPointOnFace itself on every
// face of the shared B-reps: a grid over the domain and beyond it, points stepped off
// every trim by multiples of the tolerance, tolerances 0 to 0.05, both boundary flags,
// with the thread's cache asked about the other faces between the questions; away from
// the trims as OpenCASCADE's face classifier says. A face without loops, and
// non-finite parameters, answer false.
TEST(FaceQueryPointOnFace, AHeldFaceAnswersAsTheQueryItself)
{
    int compared = 0, inside = 0;
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        for (int fi = 0; fi < tw.brep->FaceCount(); ++fi) {
            const ON_BrepFace& face = tw.brep->m_F[fi];
            const RhinoPointOnFaceIndex held(face);
            const ON_Interval du = face.Domain(0), dv = face.Domain(1);
            std::vector<std::pair<double, double>> uvs;
            const int n = 20;
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    uvs.emplace_back(du[0] - 0.05 * du.Length() + 1.1 * du.Length() * i / n,
                                     dv[0] - 0.05 * dv.Length() + 1.1 * dv.Length() * j / n);
                }
            }
            for (int li = 0; li < face.m_li.Count(); ++li) {
                const ON_BrepLoop& loop = tw.brep->m_L[face.m_li[li]];
                for (int lti = 0; lti < loop.m_ti.Count(); ++lti) {
                    const ON_BrepTrim& trim = tw.brep->m_T[loop.m_ti[lti]];
                    for (double s : {0.1, 0.37, 0.8}) {
                        ON_3dPoint q;
                        ON_3dVector d;
                        ASSERT_TRUE(trim.Ev1Der(trim.Domain().ParameterAt(s), q, d));
                        ON_3dVector normal(-d.y, d.x, 0.0);
                        if (!normal.Unitize()) continue;
                        ON_3dPoint S;
                        ON_3dVector Su, Sv;
                        ASSERT_TRUE(face.SurfaceOf()->Ev1Der(q.x, q.y, S, Su, Sv));
                        const double stretch = (Su * normal.x + Sv * normal.y).Length();
                        if (!(stretch > 0.0)) continue;
                        for (double f : {-2.0, -1.0, -0.5, -0.1, 0.0, 0.1, 0.5, 1.0, 2.0}) {
                            uvs.emplace_back(q.x + normal.x * f * 0.01 / stretch, q.y + normal.y * f * 0.01 / stretch);
                        }
                    }
                }
            }
            for (const auto& [u, v] : uvs) {
                for (double tol : {0.0, 1e-6, 0.01, 0.05}) {
                    for (bool flag : {true, false}) {
                        // Another face asked meanwhile: the cache moves on.
                        const ON_BrepFace& other = tw.brep->m_F[(fi + 1) % tw.brep->FaceCount()];
                        RhinoIsPointOnFace(other, tol, flag, u, v);
                        EXPECT_EQ(held.IsPointOnFace(tol, flag, u, v), RhinoIsPointOnFace(face, tol, flag, u, v))
                            << fi << " " << u << " " << v << " " << tol << " " << flag;
                        ++compared;
                    }
                }
                const double margin = 0.01 * std::hypot(du.Length(), dv.Length());
                if (faceq_test::TrimDistance2d(face, u, v, 200) < margin) continue;
                BRepClass_FaceClassifier occ(tw.faces[static_cast<std::size_t>(fi)], gp_Pnt2d(u, v), 1e-9);
                const bool in = occ.State() == TopAbs_IN;
                inside += in ? 1 : 0;
                EXPECT_EQ(held.IsPointOnFace(1e-6, true, u, v), in) << fi << " " << u << " " << v;
            }
            EXPECT_FALSE(held.IsPointOnFace(0.01, true, std::nan(""), dv.Mid()));
            EXPECT_FALSE(held.IsPointOnFace(0.01, true, du.Mid(), HUGE_VAL));
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_GT(inside, 0);
    const OrvaneTestBreps::Description d = OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    ON_Brep brep;
    ON_BrepFace& face = brep.NewFace(brep.AddSurface(OrvaneTestBreps::ToOnSurface(d.faces[0].surface)));
    const RhinoPointOnFaceIndex held(face);
    EXPECT_FALSE(held.IsPointOnFace(0.01, true, 0.5, 0.5));
    ON_BrepFace lone;
    EXPECT_FALSE(RhinoPointOnFaceIndex(lone).IsPointOnFace(0.01, true, 0.5, 0.5));
}

TEST(FaceQueryPointOnFace, BadInputAnswersFalse)
{
    const OrvaneTestBreps::Description d = OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    // A face without loops.
    {
        ON_Brep brep;
        const int si = brep.AddSurface(OrvaneTestBreps::ToOnSurface(d.faces[0].surface));
        ON_BrepFace& face = brep.NewFace(si);
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.5));
        // A loop without trims.
        brep.NewLoop(ON_BrepLoop::outer, face);
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.5));
    }
    // Trims without edges.
    {
        ON_Brep brep;
        const int si = brep.AddSurface(OrvaneTestBreps::ToOnSurface(d.faces[0].surface));
        ON_BrepFace& face = brep.NewFace(si);
        ON_BrepLoop& loop = brep.NewLoop(ON_BrepLoop::outer, face);
        const OrvaneTestBreps::Curve2d sides[4] = {
            OrvaneTestBreps::Line2d(0, 0, 1, 0), OrvaneTestBreps::Line2d(1, 0, 1, 1),
            OrvaneTestBreps::Line2d(1, 1, 0, 1), OrvaneTestBreps::Line2d(0, 1, 0, 0)};
        for (const auto& c : sides) {
            ON_BrepTrim& trim = brep.NewTrim(false, loop, brep.AddTrimCurve(OrvaneTestBreps::ToOnCurve(c)));
            trim.m_type = ON_BrepTrim::boundary;
        }
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.5));
        ON_COMPONENT_INDEX ci;
        double s = 0, t = 0;
        ON_3dPoint Q;
        EXPECT_FALSE(RhinoBrepClosestPoint(brep, ON_3dPoint(0.5, 0.5, 1.0), &ci, &s, &t, &Q, 0.0));
    }
    // Null parts: a face outside any brep, a trim curve index out of range, a surface
    // index out of range, non-finite parameters.
    {
        ON_BrepFace lone;
        EXPECT_FALSE(RhinoIsPointOnFace(lone, 0.01, true, 0.5, 0.5));

        OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
        ON_BrepFace& face = tw.brep->m_F[0];
        EXPECT_TRUE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.2));
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, std::nan(""), 0.2));
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.5, HUGE_VAL));
        const int c2i = tw.brep->m_T[0].m_c2i;
        tw.brep->m_T[0].m_c2i = 1000;
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.2));
        tw.brep->m_T[0].m_c2i = c2i;
        EXPECT_TRUE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.2));
        // A trim curve with a non-finite control point.
        ON_NurbsCurve* nc = ON_NurbsCurve::Cast(tw.brep->m_C2[c2i]);
        ASSERT_NE(nc, nullptr);
        const double keep = nc->CV(0)[0];
        nc->CV(0)[0] = std::nan("");
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.2));
        nc->CV(0)[0] = keep;
        EXPECT_TRUE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.2));
        const int si = face.m_si;
        face.m_si = 7;
        EXPECT_FALSE(RhinoIsPointOnFace(face, 0.01, true, 0.5, 0.2));
        ON_COMPONENT_INDEX ci;
        double s = 0, t = 0;
        ON_3dPoint Q;
        EXPECT_FALSE(RhinoBrepClosestPoint(*tw.brep, ON_3dPoint(1, 1, 1), &ci, &s, &t, &Q, 0.0));
        face.m_si = si;
        EXPECT_TRUE(RhinoBrepClosestPoint(*tw.brep, ON_3dPoint(1, 1, 1), &ci, &s, &t, &Q, 0.0));
        EXPECT_FALSE(RhinoBrepClosestPoint(*tw.brep, ON_3dPoint(std::nan(""), 1, 1), &ci, &s, &t, &Q, 0.0));
    }
    {
        ON_Brep empty;
        ON_COMPONENT_INDEX ci;
        double s = 0, t = 0;
        ON_3dPoint Q;
        EXPECT_FALSE(RhinoBrepClosestPoint(empty, ON_3dPoint(0, 0, 0), &ci, &s, &t, &Q, 0.0));
    }
}

}  // namespace
