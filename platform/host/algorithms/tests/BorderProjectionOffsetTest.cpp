// Offsets, projections along a direction and the retrim computed behind the border,
// checked against closed forms and independent distances: projected pieces lie on
// the body and go back along the direction onto their curve, offsets sit at the
// offset distance, a retrimmed face keeps its holes; bad input changes nothing.
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_border_ops2.h"
#include "platform/host/algorithms/tests/BorderTestSupport.h"

#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>

#include <cmath>
#include <limits>

namespace {

// A smooth height over the plane: the 2 x 2 body's corners lie on it.
double Height(double x, double y) { return 0.3 * std::sin(0.4 * x) + 0.2 * std::cos(0.3 * y) + 0.05 * x * y / 10.0; }

// Four curved (bilinear) faces over [x0, x0 + 10] x [0, 10], joined into one body.
std::unique_ptr<ON_Brep> TwoByTwoBody(double x0 = 0.0)
{
    auto P = [&](int i, int j) {
        const double x = x0 + 5.0 * i, y = 5.0 * j;
        return ON_3dPoint(x, y, Height(x - x0, y));
    };
    ON_SimpleArray<ON_Brep*> faces;
    std::vector<std::unique_ptr<ON_Brep>> keep;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            keep.push_back(bordertest::Quad(P(i, j), P(i + 1, j), P(i, j + 1), P(i + 1, j + 1)));
            faces.Append(keep.back().get());
        }
    std::unique_ptr<ON_Brep> body(RhinoJoinBreps(faces, 0.001));
    EXPECT_TRUE(body && body->m_F.Count() == 4 && body->IsValid());
    return body;
}

// A cubic wandering over the body at height 4.
std::unique_ptr<ON_NurbsCurve> Wander(double x0, double y0)
{
    auto c = std::make_unique<ON_NurbsCurve>(3, false, 4, 5);
    const double knots[] = {0, 0, 0, 0.5, 1, 1, 1};
    for (int k = 0; k < 7; ++k) c->SetKnot(k, knots[k]);
    const ON_3dPoint cv[] = {{x0 + 1.0, y0 + 1.5, 4.0},
                             {x0 + 3.0, y0 + 6.0, 4.2},
                             {x0 + 5.5, y0 + 2.0, 3.8},
                             {x0 + 7.5, y0 + 8.5, 4.1},
                             {x0 + 9.0, y0 + 4.0, 4.0}};
    for (int i = 0; i < 5; ++i) c->SetCV(i, cv[i]);
    EXPECT_TRUE(c->IsValid());
    return c;
}

double DistanceToBrep(const ON_Brep& brep, const ON_3dPoint& p)
{
    ON_3dPoint q;
    if (!RhinoBrepClosestPoint(brep, p, nullptr, nullptr, nullptr, &q)) return 1e300;
    return p.DistanceTo(q);
}

// Smallest distance from the curve to the line through p along d: dense samples,
// then golden-section refinement around the best one.
double DistanceAlongLineToCurve(const ON_Curve& c, const ON_3dPoint& p, ON_3dVector d)
{
    d.Unitize();
    auto dist = [&](double t) {
        const ON_3dVector w = c.PointAt(t) - p;
        return (w - (w * d) * d).Length();
    };
    const ON_Interval dom = c.Domain();
    const int n = 2000;
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (dist(dom.ParameterAt(i / double(n))) < dist(dom.ParameterAt(best / double(n)))) best = i;
    double a = dom.ParameterAt(std::max(0, best - 1) / double(n)), b = dom.ParameterAt(std::min(n, best + 1) / double(n));
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 60; ++k) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (dist(x1) < dist(x2)) b = x2;
        else a = x1;
    }
    return dist(0.5 * (a + b));
}

TEST(BorderProjection, CurvesLieOnTheBodyAndGoBackOntoTheirCurveWithTheRightIndices)
{
    const double tol = 0.001;
    auto body = TwoByTwoBody(0.0);
    auto far = TwoByTwoBody(30.0);
    auto onBody = Wander(0.0, 0.0);
    auto onFar = Wander(30.0, 0.0);
    // The second curve lies over the second brep only; both directions along the
    // line must give the same pieces (the body is behind the curve for the second).
    for (const ON_3dVector dir : {ON_3dVector(0.15, -0.1, -1.0), ON_3dVector(-0.15, 0.1, 1.0)}) {
        SCOPED_TRACE(dir.z);
        ON_SimpleArray<const ON_Brep*> breps;
        breps.Append(far.get());
        breps.Append(body.get());
        ON_SimpleArray<const ON_Curve*> curves;
        curves.Append(onBody.get());
        curves.Append(onFar.get());
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> targets, sources;
        ASSERT_TRUE(zh::border::ProjectCurvesToBreps(breps, curves, dir, out, targets, sources, tol));
        ASSERT_GE(out.Count(), 2);
        ASSERT_EQ(targets.Count(), out.Count());
        ASSERT_EQ(sources.Count(), out.Count());
        bool seen[2] = {false, false};
        for (int k = 0; k < out.Count(); ++k) {
            ASSERT_TRUE(targets[k] == 0 || targets[k] == 1);
            ASSERT_TRUE(sources[k] == 0 || sources[k] == 1);
            // The curve over the body lands on brep 1, the one over the far body on 0.
            EXPECT_EQ(targets[k], sources[k] == 0 ? 1 : 0);
            seen[sources[k]] = true;
            const ON_Interval d = out[k]->Domain();
            for (int i = 0; i <= 40; ++i) {
                const ON_3dPoint p = out[k]->PointAt(d.ParameterAt(i / 40.0));
                EXPECT_LE(DistanceToBrep(*breps[targets[k]], p), tol);
                EXPECT_GT(DistanceToBrep(*breps[1 - targets[k]], p), 1.0);
                EXPECT_LE(DistanceAlongLineToCurve(*curves[sources[k]], p, dir), tol);
            }
        }
        EXPECT_TRUE(seen[0] && seen[1]);
        bordertest::DeleteAll(out);
    }
}

TEST(BorderProjection, PointHitsComeSortedByLineParameter)
{
    const double tol = 0.001;
    auto box = bordertest::Box(2.0, 3.0, 1.5);
    auto body = TwoByTwoBody(0.0);
    ON_SimpleArray<const ON_Brep*> breps;
    breps.Append(body.get());
    breps.Append(box.get());
    ON_3dPointArray points;
    points.Append(ON_3dPoint(0.7, 1.1, 6.0));   // through the box and the body
    points.Append(ON_3dPoint(8.0, 6.5, 0.0));   // the body only, from near its surface
    points.Append(ON_3dPoint(50.0, 50.0, 0.0)); // misses everything
    for (const ON_3dVector dir : {ON_3dVector(0.05, 0.02, -1.0), ON_3dVector(-0.05, -0.02, 1.0)}) {
        ON_3dPointArray out;
        out.Append(ON_3dPoint(-7, -7, -7));
        ON_SimpleArray<int> idx;
        idx.Append(-9);
        ASSERT_TRUE(zh::border::ProjectPointsToBreps(breps, points, dir, out, idx, tol));
        ASSERT_EQ(out.Count(), idx.Count());
        EXPECT_EQ(idx[0], -9);  // appended, nothing replaced
        int perPoint[3] = {0, 0, 0};
        for (int k = 1; k < out.Count(); ++k) {
            ASSERT_TRUE(idx[k] >= 0 && idx[k] < 2);
            ++perPoint[idx[k]];
            const ON_3dPoint& h = out[k];
            EXPECT_LE(std::min(DistanceToBrep(*body, h), DistanceToBrep(*box, h)), tol);
            ON_3dVector u = dir;
            u.Unitize();
            const ON_3dVector w = h - points[idx[k]];
            EXPECT_LE((w - (w * u) * u).Length(), tol);  // on the line
            if (k > 1 && idx[k - 1] == idx[k]) {
                EXPECT_LT((out[k - 1] - points[idx[k]]) * u, w * u);  // sorted along the line
            }
        }
        EXPECT_EQ(perPoint[0], 3);  // box top, box bottom, body
        EXPECT_EQ(perPoint[1], 1);
    }
}

// The side face of a circular cylinder about z (exact: a rational B-spline).
std::unique_ptr<ON_Brep> Cylinder(double radius, double height)
{
    TopExp_Explorer ex(BRepPrimAPI_MakeCylinder(radius, height).Shape(), TopAbs_FACE);
    return std::unique_ptr<ON_Brep>(zh::FromShape(ex.Current(), 1e-7));
}

// Samples of every face of the result inside its trims.
template <class F>
void ForSamples(const ON_Brep& b, F&& f)
{
    for (int fi = 0; fi < b.m_F.Count(); ++fi) {
        const ON_BrepFace& face = b.m_F[fi];
        for (int i = 0; i <= 9; ++i)
            for (int j = 0; j <= 9; ++j) {
                const double u = face.Domain(0).ParameterAt(i / 9.0), v = face.Domain(1).ParameterAt(j / 9.0);
                if (RhinoIsPointOnFace(face, 1e-6, false, u, v)) f(face.PointAt(u, v));
            }
    }
}

// +1 when the face normal (after m_bRev) points away from the axis or centre.
double Outward(const ON_Brep& b, bool sphere)
{
    const ON_BrepFace& f = b.m_F[0];
    const double u = f.Domain(0).Mid(), v = f.Domain(1).Mid();
    ON_3dVector n = f.NormalAt(u, v);
    if (f.m_bRev) n = -n;
    ON_3dPoint p = f.PointAt(u, v);
    const ON_3dVector radial = sphere ? ON_3dVector(p.x, p.y, p.z) : ON_3dVector(p.x, p.y, 0.0);
    return n * radial > 0.0 ? 1.0 : -1.0;
}

TEST(BorderOffset, PlaneCylinderAndSphereSitAtTheOffsetDistance)
{
    const double tol = 0.001, R = 2.0;
    struct Case {
        const char* name;
        std::unique_ptr<ON_Brep> brep;
        int kind;  // 0 plane z = 0, 1 cylinder about z, 2 sphere about the origin
    };
    Case cases[] = {{"plane", bordertest::PlaneFace(-1.0, 2.0, 0.5, 3.0, 0.0), 0},
                    {"cylinder", Cylinder(R, 3.0), 1},
                    {"sphere", bordertest::Sphere(R), 2}};
    for (Case& c : cases)
        for (double d : {0.5, -0.5}) {
            SCOPED_TRACE(std::string(c.name) + (d > 0 ? " +" : " -"));
            ASSERT_TRUE(c.brep);
            ON_SimpleArray<ON_Brep*> out, blends, walls;
            ASSERT_TRUE(zh::border::OffsetBrep(*c.brep, d, tol, out));
            ASSERT_EQ(out.Count(), 1);
            EXPECT_TRUE(out[0]->IsValid());
            int n = 0;
            const double s = c.kind == 0 ? (c.brep->m_F[0].m_bRev ? -1.0 : 1.0) : Outward(*c.brep, c.kind == 2);
            ForSamples(*out[0], [&](const ON_3dPoint& p) {
                ++n;
                const double got = c.kind == 0   ? p.z
                                   : c.kind == 1 ? std::hypot(p.x, p.y)
                                                 : ON_3dVector(p.x, p.y, p.z).Length();
                EXPECT_NEAR(got, c.kind == 0 ? s * d : R + s * d, tol);
            });
            EXPECT_GT(n, 20);
            bordertest::DeleteAll(out);
            bordertest::DeleteAll(blends);
            bordertest::DeleteAll(walls);
        }
}

TEST(BorderOffset, InwardBeyondTheRadiusAnswersFalse)
{
    for (bool sphere : {true, false}) {
        auto b = sphere ? bordertest::Sphere(1.0) : Cylinder(1.0, 2.0);
        ASSERT_TRUE(b);
        const double inward = -Outward(*b, sphere) * 1.5;
        ON_SimpleArray<ON_Brep*> out, blends, walls;
        EXPECT_FALSE(zh::border::OffsetBrep(*b, inward, 0.001, out));
        EXPECT_EQ(out.Count(), 0);
    }
}

TEST(BorderOffset, SharpJoinAnswersFalseAfterTheFallbacks)
{
    auto box = bordertest::Box(2.0, 3.0, 1.0);
    ASSERT_TRUE(box);
    const ON_Brep before = *box;
    ON_SimpleArray<ON_Brep*> out, blends, walls;
    EXPECT_FALSE(zh::border::OffsetBrep(*box, 0.3, 0.001, out));
    EXPECT_EQ(out.Count() + blends.Count() + walls.Count(), 0);
    EXPECT_TRUE(bordertest::SameBrep(*box, before, 0.0));
}

TEST(BorderRetrim, FaceWithTwoHolesMovesOntoANearbySurfaceWithBothHoles)
{
    // The new surface: the old one lifted by well under the tolerance; also with u and
    // v swapped (every loop runs the other way round in the new parameters) and over
    // other parameters.
    for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    const double tol = 0.001;
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_Brep& old = *twins.brep;
    ASSERT_EQ(old.m_F.Count(), 1);
    ASSERT_EQ(old.m_F[0].LoopCount(), 3);
    std::unique_ptr<ON_Surface> moved(old.m_F[0].SurfaceOf()->DuplicateSurface());
    ASSERT_TRUE(moved);
    ON_Xform lift = ON_Xform::TranslationTransformation(ON_3dVector(0.0, 0.0, 0.0002));
    ASSERT_TRUE(moved->Transform(lift));
    ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(moved.get());
    ASSERT_TRUE(nurbs);
    if (variant == 1) {
        ON_NurbsSurface swapped(3, nurbs->IsRational(), nurbs->Order(1), nurbs->Order(0), nurbs->CVCount(1),
                                nurbs->CVCount(0));
        for (int d = 0; d < 2; ++d)
            for (int k = 0; k < nurbs->KnotCount(1 - d); ++k) swapped.SetKnot(d, k, nurbs->Knot(1 - d, k));
        for (int i = 0; i < nurbs->CVCount(0); ++i)
            for (int j = 0; j < nurbs->CVCount(1); ++j) {
                ON_4dPoint cv;
                ASSERT_TRUE(nurbs->GetCV(i, j, cv));
                swapped.SetCV(j, i, cv);
            }
        *nurbs = swapped;
    }
    if (variant == 2) {
        ASSERT_TRUE(nurbs->SetDomain(0, 3.0, 3.0 + 2.5 * nurbs->Domain(0).Length()));
        ASSERT_TRUE(nurbs->SetDomain(1, -1.0, -1.0 + 0.5 * nurbs->Domain(1).Length()));
    }
    std::unique_ptr<ON_Brep> r(zh::border::RetrimSurface(old.m_F[0], *moved, tol));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsValid());
    ASSERT_EQ(r->m_F.Count(), 1);
    EXPECT_EQ(r->m_F[0].LoopCount(), 3);
    EXPECT_EQ(r->m_F[0].m_bRev, old.m_F[0].m_bRev);
    TopoDS_Shape shape;
    ASSERT_TRUE(zh::ToShape(*r, tol, shape));
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    // Old edges, densely sampled.
    std::vector<ON_3dPoint> oldEdge;
    for (int ei = 0; ei < old.m_E.Count(); ++ei) {
        const ON_Interval d = old.m_E[ei].Domain();
        for (int i = 0; i <= 4000; ++i) oldEdge.push_back(old.m_E[ei].PointAt(d.ParameterAt(i / 4000.0)));
    }
    // Every new trim, mapped through the new surface, lies on the new surface's
    // face and within the tolerance of an old edge; and the trimmed area is kept.
    const ON_BrepFace& nf = r->m_F[0];
    for (int ti = 0; ti < r->m_T.Count(); ++ti) {
        const ON_BrepTrim& t = r->m_T[ti];
        const ON_Interval d = t.Domain();
        for (int i = 0; i <= 20; ++i) {
            const ON_3dPoint uv = t.PointAt(d.ParameterAt(i / 20.0));
            const ON_3dPoint p = nf.PointAt(uv.x, uv.y);
            double best = 1e300;
            for (const ON_3dPoint& q : oldEdge) best = std::min(best, p.DistanceTo(q));
            EXPECT_LE(best, tol);
        }
    }
    EXPECT_NEAR(bordertest::StandInArea(*r), bordertest::StandInArea(old), 1e-3 * bordertest::StandInArea(old));
    }
}

TEST(BorderRetrim, FaceOnItsOwnSurfaceOverOtherParametersKeepsItsBoundaryExactly)
{
    // A support given lengths for parameters: the same surface, its knots moved by
    // one affine map per direction. The closed cylinder with its hole and seam, and a
    // face with holes.
    for (OrvaneTestBreps::Kind kind : {OrvaneTestBreps::Kind::CylinderWithHole, OrvaneTestBreps::Kind::FaceWithTwoHoles}) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        const ON_Brep& old = *twins.brep;
        ASSERT_EQ(old.m_F.Count(), 1);
        const ON_NurbsSurface* source = ON_NurbsSurface::Cast(old.m_F[0].SurfaceOf());
        ASSERT_TRUE(source);
        ON_NurbsSurface moved(*source);
        const double scale[2] = {2.5, 0.5}, shift[2] = {3.0, -1.0};
        for (int d = 0; d < 2; ++d)
            for (int i = 0; i < moved.KnotCount(d); ++i)
                ASSERT_TRUE(moved.SetKnot(d, i, shift[d] + scale[d] * source->Knot(d, i)));
        std::unique_ptr<ON_Brep> r(zh::border::RetrimSurface(old.m_F[0], moved, 0.001));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->IsValid());
        ASSERT_EQ(r->m_F.Count(), 1);
        EXPECT_EQ(r->m_F[0].LoopCount(), old.m_F[0].LoopCount());
        EXPECT_EQ(r->m_F[0].m_bRev, old.m_F[0].m_bRev);
        for (int d = 0; d < 2; ++d) {
            EXPECT_DOUBLE_EQ(r->m_F[0].SurfaceOf()->Domain(d)[0], moved.Domain(d)[0]);
            EXPECT_DOUBLE_EQ(r->m_F[0].SurfaceOf()->Domain(d)[1], moved.Domain(d)[1]);
        }
        TopoDS_Shape shape;
        ASSERT_TRUE(zh::ToShape(*r, 0.001, shape));
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        // Every new trim, taken through the new surface, runs through the same points as
        // the old trim through the old surface, at the same trim parameters.
        const ON_BrepFace& nf = r->m_F[0];
        ASSERT_EQ(r->m_T.Count(), old.m_T.Count());
        for (int ti = 0; ti < r->m_T.Count(); ++ti) {
            const ON_BrepTrim& t = r->m_T[ti];
            const ON_BrepTrim& o = old.m_T[ti];
            ASSERT_EQ(t.Domain(), o.Domain());
            for (int i = 0; i <= 20; ++i) {
                const double at = t.Domain().ParameterAt(i / 20.0);
                const ON_3dPoint uv = t.PointAt(at), ouv = o.PointAt(at);
                EXPECT_LE(nf.PointAt(uv.x, uv.y).DistanceTo(old.m_F[0].PointAt(ouv.x, ouv.y)), 1e-9)
                    << "trim " << ti << " at " << i;
            }
        }
        EXPECT_NEAR(bordertest::StandInArea(*r), bordertest::StandInArea(old), 1e-9 * bordertest::StandInArea(old));
    }
}

TEST(BorderProjectionOffset, BadInputFailsAndChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto body = TwoByTwoBody(0.0);
    const ON_Brep copy = *body;
    auto curve = Wander(0.0, 0.0);
    ON_SimpleArray<const ON_Brep*> breps;
    breps.Append(body.get());
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(curve.get());
    ON_3dPointArray points;
    points.Append(ON_3dPoint(1, 1, 5));
    const ON_3dVector down(0, 0, -1);
    struct Dir {
        ON_3dVector dir;
        double tol;
    };
    for (const Dir& c : {Dir{ON_3dVector(0, 0, 0), 0.001}, Dir{ON_3dVector(nan, 0, -1), 0.001},
                         Dir{ON_3dVector(0, inf, -1), 0.001}, Dir{down, 0.0}, Dir{down, nan}, Dir{down, -1.0}}) {
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> a, b;
        a.Append(7);
        EXPECT_FALSE(zh::border::ProjectCurvesToBreps(breps, curves, c.dir, out, a, b, c.tol));
        EXPECT_EQ(out.Count(), 0);
        EXPECT_EQ(a.Count(), 1);
        EXPECT_EQ(b.Count(), 0);
        ON_3dPointArray hits;
        ON_SimpleArray<int> idx;
        EXPECT_FALSE(zh::border::ProjectPointsToBreps(breps, points, c.dir, hits, idx, c.tol));
        EXPECT_EQ(hits.Count(), 0);
        EXPECT_EQ(idx.Count(), 0);
    }
    // Empty inputs and null entries.
    {
        ON_SimpleArray<const ON_Brep*> none, withNull;
        withNull.Append(nullptr);
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> a, b;
        EXPECT_FALSE(zh::border::ProjectCurvesToBreps(none, curves, down, out, a, b, 0.001));
        EXPECT_FALSE(zh::border::ProjectCurvesToBreps(withNull, curves, down, out, a, b, 0.001));
        EXPECT_FALSE(zh::border::ProjectCurvesToBreps(breps, ON_SimpleArray<const ON_Curve*>(), down, out, a, b, 0.001));
        EXPECT_EQ(out.Count(), 0);
    }
    for (double d : {0.0, nan, inf, -inf}) {
        ON_SimpleArray<ON_Brep*> out, blends, walls;
        EXPECT_FALSE(zh::border::OffsetBrep(*body, d, 0.001, out));
        EXPECT_EQ(out.Count(), 0);
    }
    for (double tol : {0.0, nan, -0.001}) {
        ON_SimpleArray<ON_Brep*> out, blends, walls;
        EXPECT_FALSE(zh::border::OffsetBrep(*body, 0.5, tol, out));
        EXPECT_EQ(out.Count(), 0);
    }
    // Retrim onto a surface without data, with bad tolerances, and of a face without
    // loops.
    ON_NurbsSurface empty;
    EXPECT_EQ(zh::border::RetrimSurface(body->m_F[0], empty, 0.001), nullptr);
    for (double tol : {0.0, nan, inf})
        EXPECT_EQ(zh::border::RetrimSurface(body->m_F[0], *body->m_F[0].SurfaceOf(), tol), nullptr);
    ON_BrepFace loose;
    EXPECT_EQ(zh::border::RetrimSurface(loose, *body->m_F[0].SurfaceOf(), 0.001), nullptr);
    EXPECT_TRUE(bordertest::SameBrep(*body, copy, 0.0));
}

TEST(BorderProjectionOffset, AnOpenCascadeFailureInsideTheGuardIsAFailure)
{
    auto body = TwoByTwoBody(0.0);
    auto curve = Wander(0.0, 0.0);
    ON_SimpleArray<const ON_Brep*> breps;
    breps.Append(body.get());
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(curve.get());
    ON_3dPointArray points;
    points.Append(ON_3dPoint(1, 1, 5));
    const ON_3dVector down(0, 0, -1);
    auto sphere = bordertest::Sphere(1.0);

    zh::ThrowInNextBorderCallForTesting();
    ON_SimpleArray<ON_Curve*> pieces;
    ON_SimpleArray<int> a, b;
    EXPECT_FALSE(zh::border::ProjectCurvesToBreps(breps, curves, down, pieces, a, b, 0.001));
    EXPECT_EQ(pieces.Count() + a.Count() + b.Count(), 0);

    zh::ThrowInNextBorderCallForTesting();
    ON_3dPointArray hits;
    ON_SimpleArray<int> idx;
    EXPECT_FALSE(zh::border::ProjectPointsToBreps(breps, points, down, hits, idx, 0.001));
    EXPECT_EQ(hits.Count() + idx.Count(), 0);

    zh::ThrowInNextBorderCallForTesting();
    ON_SimpleArray<ON_Brep*> out, blends, walls;
    EXPECT_FALSE(zh::border::OffsetBrep(*sphere, 0.2, 0.001, out));
    EXPECT_EQ(out.Count(), 0);

    zh::ThrowInNextBorderCallForTesting();
    EXPECT_EQ(zh::border::RetrimSurface(body->m_F[0], *body->m_F[1].SurfaceOf(), 0.001), nullptr);

    // Without the hook the same calls succeed.
    EXPECT_TRUE(zh::border::ProjectPointsToBreps(breps, points, down, hits, idx, 0.001));
    EXPECT_TRUE(zh::border::OffsetBrep(*sphere, 0.2, 0.001, out));
    bordertest::DeleteAll(out);
}

// A face almost parallel to the direction: whatever comes back lies on it, and the
// call answers without a crash.
TEST(BorderProjection, FaceAlmostParallelToTheDirection)
{
    const double tol = 0.001;
    auto wall = bordertest::Quad(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0), ON_3dPoint(0, 0.01, 4), ON_3dPoint(4, 0.01, 4));
    ON_SimpleArray<const ON_Brep*> breps;
    breps.Append(wall.get());
    ON_LineCurve line(ON_3dPoint(0.5, -1.0, 6.0), ON_3dPoint(3.5, 1.0, 6.0));
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(&line);
    ON_SimpleArray<ON_Curve*> out;
    ON_SimpleArray<int> a, b;
    const bool ok = zh::border::ProjectCurvesToBreps(breps, curves, ON_3dVector(0, 0, -1), out, a, b, tol);
    EXPECT_EQ(ok, out.Count() > 0);
    for (int k = 0; k < out.Count(); ++k)
        for (int i = 0; i <= 20; ++i)
            EXPECT_LE(DistanceToBrep(*wall, out[k]->PointAt(out[k]->Domain().ParameterAt(i / 20.0))), tol);
    bordertest::DeleteAll(out);
}

}  // namespace
