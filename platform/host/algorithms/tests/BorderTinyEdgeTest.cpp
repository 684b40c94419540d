// Edges whose curves run at different speeds, and naked edges shorter than the
// join tolerance beside a vertex.

#include "platform/host/algorithms/src/zh_border_join.h"
#include "platform/host/algorithms/src/zh_border_ops.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/algorithms/tests/BorderTestSupport.h"

#include "platform/host/brep/opennurbs_brep.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The largest distance of a's points from curve b, each point's nearest of b's
// dense samples (no refinement: an upper bound within the samples' spacing).
template <class A, class B>
double BruteGap(A a, B b, int na, int nb)
{
    std::vector<ON_3dPoint> bs(static_cast<std::size_t>(nb) + 1);
    for (int j = 0; j <= nb; ++j) bs[static_cast<std::size_t>(j)] = b(static_cast<double>(j) / nb);
    double worst = 0.0;
    for (int i = 0; i <= na; ++i) {
        const ON_3dPoint P = a(static_cast<double>(i) / na);
        double nearest = 1e300;
        for (const ON_3dPoint& Q : bs) nearest = std::min(nearest, P.DistanceTo(Q));
        worst = std::max(worst, nearest);
    }
    return worst;
}

Handle(Geom_BSplineCurve) Segment3d(const gp_Pnt& a, const gp_Pnt& b)
{
    TColgp_Array1OfPnt poles(1, 2);
    poles(1) = a, poles(2) = b;
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0.0, knots(2) = 1.0;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 2, mults(2) = 2;
    return new Geom_BSplineCurve(poles, knots, mults, 1);
}

Handle(Geom2d_BSplineCurve) Segment2d(const gp_Pnt2d& a, const gp_Pnt2d& b)
{
    TColgp_Array1OfPnt2d poles(1, 2);
    poles(1) = a, poles(2) = b;
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0.0, knots(2) = 1.0;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 2, mults(2) = 2;
    return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

// The bilinear B-spline patch through four corners, (u, v) in [0, 1]^2.
Handle(Geom_BSplineSurface) Bilinear(const gp_Pnt& p00, const gp_Pnt& p10, const gp_Pnt& p01, const gp_Pnt& p11)
{
    TColgp_Array2OfPnt poles(1, 2, 1, 2);
    poles(1, 1) = p00, poles(2, 1) = p10, poles(1, 2) = p01, poles(2, 2) = p11;
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0.0, knots(2) = 1.0;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 2, mults(2) = 2;
    return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 1, 1);
}

// Two flat faces meeting at a right angle along x in [0, 10] (the floor z = 0,
// y in [0, 1], and the wall y = 0, z in [-1, 0]), each a bilinear patch with u
// along x. Their shared edge's 3D curve is that line raised by `lift` in z and
// run at an uneven speed, x = 4t + 6t^2 over [0, 1]; its pcurves run evenly
// (u = t, v = 0 on both), so the curves lie `lift` apart while the same
// parameter puts them up to 1.5 apart. The edge and its ends carry the
// tolerance measured that way, as sewing would give them.
std::vector<TopoDS_Face> FacesAtDifferentSpeeds(double lift)
{
    const gp_Pnt p0(0, 0, 0), p1(10, 0, 0), p2(10, 1, 0), p3(0, 1, 0), p4(10, 0, -1), p5(0, 0, -1);
    const double byParameter = 1.6, tight = 1e-7;
    BRep_Builder builder;
    auto vertex = [&](const gp_Pnt& p, double t) {
        TopoDS_Vertex v;
        builder.MakeVertex(v, p, t);
        return v;
    };
    const TopoDS_Vertex v0 = vertex(p0, byParameter), v1 = vertex(p1, byParameter), v2 = vertex(p2, tight),
                        v3 = vertex(p3, tight), v4 = vertex(p4, tight), v5 = vertex(p5, tight);
    auto edge = [&](const Handle(Geom_BSplineCurve)& c, const TopoDS_Vertex& a, const TopoDS_Vertex& b, double t) {
        TopoDS_Edge e;
        builder.MakeEdge(e, c, t);
        builder.Add(e, a.Oriented(TopAbs_FORWARD));
        builder.Add(e, b.Oriented(TopAbs_REVERSED));
        builder.Range(e, 0.0, 1.0);
        return e;
    };
    TColgp_Array1OfPnt poles(1, 3);
    poles(1) = gp_Pnt(0, 0, lift), poles(2) = gp_Pnt(2, 0, lift), poles(3) = gp_Pnt(10, 0, lift);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0.0, knots(2) = 1.0;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 3, mults(2) = 3;
    const TopoDS_Edge shared = edge(new Geom_BSplineCurve(poles, knots, mults, 2), v0, v1, byParameter);
    // Floor: u along x, v along y; its loop p0 p1 p2 p3.
    TopoDS_Face floor, wall;
    builder.MakeFace(floor, Bilinear(p0, p1, p3, p2), tight);
    const TopoDS_Edge f1 = edge(Segment3d(p1, p2), v1, v2, tight), f2 = edge(Segment3d(p2, p3), v2, v3, tight),
                      f3 = edge(Segment3d(p3, p0), v3, v0, tight);
    builder.UpdateEdge(shared, Segment2d({0, 0}, {1, 0}), floor, byParameter);
    builder.UpdateEdge(f1, Segment2d({1, 0}, {1, 1}), floor, tight);
    builder.UpdateEdge(f2, Segment2d({1, 1}, {0, 1}), floor, tight);
    builder.UpdateEdge(f3, Segment2d({0, 1}, {0, 0}), floor, tight);
    // Wall: u along x, v down z.
    builder.MakeFace(wall, Bilinear(p0, p1, p5, p4), tight);
    const TopoDS_Edge w1 = edge(Segment3d(p0, p5), v0, v5, tight), w2 = edge(Segment3d(p5, p4), v5, v4, tight),
                      w3 = edge(Segment3d(p4, p1), v4, v1, tight);
    builder.UpdateEdge(shared, Segment2d({0, 0}, {1, 0}), wall, byParameter);
    builder.UpdateEdge(w1, Segment2d({0, 0}, {0, 1}), wall, tight);
    builder.UpdateEdge(w2, Segment2d({0, 1}, {1, 1}), wall, tight);
    builder.UpdateEdge(w3, Segment2d({1, 1}, {1, 0}), wall, tight);
    TopoDS_Wire fw, ww;
    builder.MakeWire(fw);
    for (const TopoDS_Edge& e : {shared, f1, f2, f3}) builder.Add(fw, e);
    fw.Closed(true);
    builder.Add(floor, fw);
    builder.MakeWire(ww);
    builder.Add(ww, shared);
    for (const TopoDS_Edge& e : {w3, w2, w1}) builder.Add(ww, e.Reversed());
    ww.Closed(true);
    builder.Add(wall, ww);
    // Its loop runs the shared edge the floor's way in (u, v); the face is
    // reversed, so that in the shell the two run it opposite ways.
    wall.Reverse();
    for (const TopoDS_Edge& e : {shared, f1, f2, f3, w1, w2, w3}) {
        builder.SameRange(e, true);
        builder.SameParameter(e, true);
    }
    return {floor, wall};
}

// The conversion back gives an edge whose tolerance (by parameter) is over the cap
// the true distance of its curves, found densely, when that is within the cap:
// the closed form (the lift) and a brute-force scan of the result's edge curve
// against each trim's points on its face. Lifted over the cap the faces are refused.
TEST(BorderConversionBack, AnEdgeWhoseCurvesRunAtDifferentSpeedsHasTheirTrueDistanceAsItsTolerance)
{
    const double tol = 0.02;  // cap 0.2
    for (const double lift : {0.0, 0.005, 0.05, 0.15}) {
        SCOPED_TRACE(lift);
        zh::FromShapeInfo info;
        std::unique_ptr<ON_Brep> b(zh::FromFaces(FacesAtDifferentSpeeds(lift), tol, &info));
        ASSERT_TRUE(b) << info.why;
        ASSERT_EQ(b->m_F.Count(), 2);
        int shared = 0;
        for (int ei = 0; ei < b->m_E.Count(); ++ei) {
            const ON_BrepEdge& e = b->m_E[ei];
            if (e.m_ti.Count() != 2) continue;
            ++shared;
            double brute = 0.0;
            for (int k = 0; k < 2; ++k) {
                const ON_BrepTrim& t = b->m_T[e.m_ti[k]];
                const ON_BrepFace* f = t.Face();
                auto onEdge = [&](double s) { return e.PointAt(e.Domain().ParameterAt(s)); };
                auto onFace = [&](double s) {
                    const ON_3dPoint q = t.PointAt(t.Domain().ParameterAt(s));
                    return f->PointAt(q.x, q.y);
                };
                brute = std::max({brute, BruteGap(onEdge, onFace, 500, 20000), BruteGap(onFace, onEdge, 500, 20000)});
            }
            // Samples at most 16 / 20000 apart (the uneven curve's top speed):
            // the brute force is above the true distance by less than 1e-3.
            EXPECT_NEAR(e.m_tolerance, lift, 1e-6);
            EXPECT_NEAR(e.m_tolerance, brute, 1e-3);
            EXPECT_LE(e.m_tolerance, brute + 1e-9);
            for (int end = 0; end < 2; ++end) {
                const ON_BrepVertex& v = b->m_V[e.m_vi[end]];
                EXPECT_LE(v.m_tolerance, std::max(lift, 1e-7) + 1e-9);
                EXPECT_GE(v.m_tolerance, e.PointAt(e.Domain()[end]).DistanceTo(v.point) - 1e-12);
            }
        }
        EXPECT_EQ(shared, 1);
    }
    zh::FromShapeInfo info;
    EXPECT_EQ(zh::FromFaces(FacesAtDifferentSpeeds(0.25), tol, &info), nullptr);
    EXPECT_EQ(info.why, "dropped faces");
}

// A planar face z = 0 bounded by the polygon through the given points (x, y).
std::unique_ptr<ON_Brep> PolygonFace(const std::vector<gp_Pnt2d>& corners)
{
    BRepBuilderAPI_MakePolygon poly;
    for (const gp_Pnt2d& c : corners) poly.Add(gp_Pnt(c.X(), c.Y(), 0.0));
    poly.Close();
    const TopoDS_Face f = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), poly.Wire());
    std::unique_ptr<ON_Brep> b(zh::FromFaces({f}, 1e-6));
    EXPECT_TRUE(b);
    return b;
}

// Two squares side by side along x = 1 (x in [0, 1] and [1, 2], y in [0, 1]), the
// common side split on one or both of them so that a piece shorter than the
// tolerance lies beside a corner (or both corners), the other side's edge running
// over that point without a vertex. The join pairs every piece: one valid shell
// (also by OpenCASCADE's check), the free boundary the rectangle's (length 6, every
// free edge on it), the shared edges covering the common side once (length 1), every
// tolerance within the join's.
TEST(BorderJoinTinyEdge, ATinyEdgeBesideAVertexPairsWithThePieceOfTheEdgeItLiesAlong)
{
    const double tol = 0.02;
    struct Case {
        const char* name;
        std::vector<double> left, right;  // the cuts of the common side, in y
    } cases[] = {
        {"tiny at the bottom of the left square", {0.01}, {}},
        {"tiny at the top of the right square", {}, {0.995}},
        {"tiny at the bottom, 0.005", {0.005}, {}},
        {"tiny both ends of the left square", {0.01, 0.985}, {}},
        {"tiny on each square, opposite ends", {0.012}, {0.99}},
        {"tiny on each square, a long piece on both", {0.01, 0.5}, {0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<gp_Pnt2d> left{{0, 0}, {1, 0}}, right{{1, 0}, {2, 0}, {2, 1}, {1, 1}};
        for (double y : c.left) left.emplace_back(1.0, y);
        left.emplace_back(1, 1);
        left.emplace_back(0, 1);
        for (auto it = c.right.rbegin(); it != c.right.rend(); ++it) right.emplace_back(1.0, *it);
        const std::unique_ptr<ON_Brep> a = PolygonFace(left), b = PolygonFace(right);
        ASSERT_TRUE(a && b);
        std::unique_ptr<ON_Brep> joined;
        ASSERT_EQ(zh::border::JoinAlongTinyEdges({a.get(), b.get()}, tol, joined), zh::border::EdgeJoin::kJoined);
        ASSERT_TRUE(joined->IsValid());
        EXPECT_EQ(joined->m_F.Count(), 2);
        double freeLength = 0.0, sharedLength = 0.0;
        for (int ei = 0; ei < joined->m_E.Count(); ++ei) {
            const ON_BrepEdge& e = joined->m_E[ei];
            ASSERT_GE(e.m_ti.Count(), 1);
            ASSERT_LE(e.m_ti.Count(), 2);
            EXPECT_LE(e.m_tolerance, tol);
            double length = 0.0;
            ASSERT_TRUE(e.GetLength(&length));
            const ON_3dPoint mid = e.PointAt(e.Domain().Mid());
            if (e.m_ti.Count() == 1) {
                freeLength += length;
                const double off = std::min({std::fabs(mid.x), std::fabs(mid.x - 2.0), std::fabs(mid.y),
                                             std::fabs(mid.y - 1.0)});
                EXPECT_LE(off, 1e-9) << "a free edge inside the rectangle at " << mid.x << ", " << mid.y;
            } else {
                sharedLength += length;
                EXPECT_NEAR(mid.x, 1.0, 1e-9);
            }
        }
        EXPECT_NEAR(freeLength, 6.0, 1e-9);
        EXPECT_NEAR(sharedLength, 1.0, 1e-9);
        for (int vi = 0; vi < joined->m_V.Count(); ++vi) EXPECT_LE(joined->m_V[vi].m_tolerance, tol);
        TopoDS_Shape shape;
        ASSERT_TRUE(zh::ToShape(*joined, tol, shape));
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_EQ(shape.ShapeType(), TopAbs_SHELL);
        // The public join gives one brep too, whichever way it goes.
        ON_SimpleArray<ON_Brep*> in;
        in.Append(a.get());
        in.Append(b.get());
        std::unique_ptr<ON_Brep> one(zh::border::JoinOne(in, tol));
        ASSERT_TRUE(one);
        EXPECT_TRUE(one->IsValid());
    }
    // Nothing tiny: left to the other joins.
    const std::unique_ptr<ON_Brep> a = bordertest::PlaneFace(0, 1, 0, 1, 0), b = bordertest::PlaneFace(1, 2, 0, 1, 0);
    std::unique_ptr<ON_Brep> joined;
    EXPECT_EQ(zh::border::JoinAlongTinyEdges({a.get(), b.get()}, tol, joined), zh::border::EdgeJoin::kUndecided);
}

}  // namespace

namespace {

// A planar face z = 0 whose edge along y = 0 is a cubic B-spline over [20, 30]
// (x = t - 20) with an inner knot at 25 of the given multiplicity, the edge
// taking the curve's range [20, 25 + beyond] only; straight edges close it
// through (0, 5) back to the start.
TopoDS_Face FaceEndingBesideAKnot(double beyond, int multiplicity)
{
    const int degree = 3;
    const int poles = degree + 1 + multiplicity;
    TColgp_Array1OfPnt p(1, poles);
    for (int i = 1; i <= poles; ++i) {
        const double x = 10.0 * (i - 1) / (poles - 1);
        p(i) = gp_Pnt(x, 0.3 * std::sin(0.7 * x), 0.0);
    }
    TColStd_Array1OfReal knots(1, 3);
    knots(1) = 20.0, knots(2) = 25.0, knots(3) = 30.0;
    TColStd_Array1OfInteger mults(1, 3);
    mults(1) = degree + 1, mults(2) = multiplicity, mults(3) = degree + 1;
    Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(p, knots, mults, degree);
    const TopoDS_Edge along = BRepBuilderAPI_MakeEdge(curve, 20.0, 25.0 + beyond);
    TopoDS_Vertex a, b;
    TopExp::Vertices(along, a, b);
    const TopoDS_Vertex top = BRepBuilderAPI_MakeVertex(gp_Pnt(0.0, 5.0, 0.0));
    BRepBuilderAPI_MakeWire wire(along);
    wire.Add(BRepBuilderAPI_MakeEdge(b, top));
    wire.Add(BRepBuilderAPI_MakeEdge(top, a));
    return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), wire.Wire(), true);
}

}  // namespace

// An edge whose range ends a hair beside an inner knot of its curve (as a
// join's split of a contact edge can leave it) comes back a curve that goes
// to OpenCASCADE again: no knot span narrower than the way back accepts, the
// edge's points where they were (brute force against the original curve),
// and the face converts back valid. Ends from a thousandth of the confusion
// to well past it, beside a simple and a triple knot.
TEST(BorderConversionBack, AnEdgeEndingBesideAnInnerKnotConvertsBackAndForth)
{
    for (const int multiplicity : {1, 3}) {
        for (const double beyond : {-1.1e-8, 1e-12, 1e-10, 5e-9, 1.13e-8, 3e-8, 6e-8, 1e-6, 1e-3}) {
            SCOPED_TRACE(testing::Message() << "multiplicity " << multiplicity << ", beyond " << beyond);
            const TopoDS_Face face = FaceEndingBesideAKnot(beyond, multiplicity);
            ASSERT_FALSE(face.IsNull());
            zh::FromShapeInfo info;
            std::unique_ptr<ON_Brep> b(zh::FromFaces({face}, 1e-6, &info));
            ASSERT_TRUE(b) << info.why;
            TopoDS_Shape again;
            std::string why;
            ASSERT_TRUE(zh::ToShape(*b, 1e-6, again, nullptr, &why)) << why;
            EXPECT_TRUE(BRepCheck_Analyzer(again).IsValid());
            // The converted edge along y = 0 against the original curve.
            TopExp_Explorer first(face, TopAbs_EDGE);
            double f = 0.0, l = 0.0;
            const Handle(Geom_Curve) original = BRep_Tool::Curve(TopoDS::Edge(first.Current()), f, l);
            bool found = false;
            for (int ei = 0; ei < b->m_E.Count(); ++ei) {
                const ON_BrepEdge& e = b->m_E[ei];
                const ON_3dPoint mid = e.PointAt(e.Domain().Mid());
                if (std::fabs(mid.y) > 0.31 || mid.x > 5.2 || mid.x < 0.0) continue;
                if (e.PointAt(e.Domain()[0]).DistanceTo(e.PointAt(e.Domain()[1])) < 4.0) continue;
                found = true;
                auto onEdge = [&](double s) { return e.PointAt(e.Domain().ParameterAt(s)); };
                auto onCurve = [&](double s) {
                    const gp_Pnt q = original->Value(f + (l - f) * s);
                    return ON_3dPoint(q.X(), q.Y(), q.Z());
                };
                EXPECT_LT(BruteGap(onEdge, onCurve, 200, 40000), 1e-3);
                EXPECT_LT(onEdge(0.0).DistanceTo(onCurve(0.0)), 1e-7);
                EXPECT_LT(onEdge(1.0).DistanceTo(onCurve(1.0)), 1e-7);
            }
            EXPECT_TRUE(found);
        }
    }
}
