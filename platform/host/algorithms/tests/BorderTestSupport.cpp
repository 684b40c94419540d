/*
 * Builds small breps for the tests and compares two breps for equality. Some builders make an
 * OpenCASCADE shape and pass it through one conversion helper, others fill a NURBS surface and let
 * the brep make a face from it. The comparison checks counts, then faces, then loops, and hands
 * each pair of trims to a helper that also checks the edge and its vertices. Problems are reported
 * through gtest, so the functions must run inside a test, and a builder whose conversion fails
 * returns null after recording the failure.
 */
#include "platform/host/algorithms/tests/BorderTestSupport.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <gp_Ax1.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace bordertest {

double StandInArea(const ON_Brep& brep)
{
    double area = 0.0;
    for (int fi = 0; fi < brep.m_F.Count(); ++fi) {
        ON_MassProperties mp;
        // A face that fails is recorded but does not stop the loop, so the returned total is
        // meaningful only if no failure was reported.
        EXPECT_TRUE(brep.m_F[fi].AreaMassProperties(mp, true, false, false, false, 1e-9, 1e-9)) << "face " << fi;
        area += mp.Area();
    }
    return area;
}

double OcctArea(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-10);
    // For surface properties the mass is the area, because the density is one.
    return props.Mass();
}

namespace {

double Dist(const ON_3dPoint& a, const ON_3dPoint& b) { return a.DistanceTo(b); }

ON_3dPoint At(const ON_Curve& c, double s)
{
    // s runs from 0 to 1 over whatever domain the curve has, so two curves on [0, 1] and [2, 10]
    // are compared at matching fractions: s = 0.25 reads them at 0.25 and 4.
    const ON_Interval d = c.Domain();
    return c.PointAt(d[0] + s * (d[1] - d[0]));
}

::testing::AssertionResult SameTrim(const ON_BrepTrim& ta, const ON_BrepTrim& tb, double tol)
{
    if (ta.m_type != tb.m_type)
        return ::testing::AssertionFailure() << "trim type " << ta.m_type << " vs " << tb.m_type;
    // A singular trim has no edge to run along, so its direction flag carries no meaning and is
    // not compared.
    if (ta.m_type != ON_BrepTrim::singular && ta.m_bRev3d != tb.m_bRev3d)
        return ::testing::AssertionFailure() << "m_bRev3d of trim " << ta.m_trim_index;
    for (int k = 0; k <= 16; ++k) {
        const double s = k / 16.0;
        if (Dist(At(ta, s), At(tb, s)) > tol)
            return ::testing::AssertionFailure() << "trim " << ta.m_trim_index << " at " << s << ": "
                                                 << Dist(At(ta, s), At(tb, s));
    }
    // Singular trims stop here, as the remaining checks need an edge.
    if (ta.m_ei < 0) return ::testing::AssertionSuccess();
    const ON_BrepEdge* ea = ta.Edge();
    const ON_BrepEdge* eb = tb.Edge();
    if (!ea || !eb) return ::testing::AssertionFailure() << "edge missing";
    // Edge domains must agree as they stand, unlike those of the 2-D curves: the same edge on [0,
    // 1] and [0, 2] is a mismatch.
    if (std::fabs(ea->Domain()[0] - eb->Domain()[0]) > tol || std::fabs(ea->Domain()[1] - eb->Domain()[1]) > tol)
        return ::testing::AssertionFailure() << "edge domain";
    for (int k = 0; k <= 16; ++k) {
        const double s = k / 16.0;
        if (Dist(At(*ea, s), At(*eb, s)) > tol)
            return ::testing::AssertionFailure() << "edge " << ea->m_edge_index << " at " << s;
    }
    // Vertices are matched by position, since their indices may differ between the two breps.
    for (int i = 0; i < 2; ++i)
        if (Dist(ea->Vertex(i)->Point(), eb->Vertex(i)->Point()) > tol)
            return ::testing::AssertionFailure() << "edge vertex";
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult SameBrep(const ON_Brep& a, const ON_Brep& b, double tol)
{
    // Equal counts come first, so that a face index of a is also valid in b.
    if (a.m_F.Count() != b.m_F.Count()) return ::testing::AssertionFailure() << "face count";
    if (a.m_E.Count() != b.m_E.Count()) return ::testing::AssertionFailure() << "edge count";
    if (a.m_V.Count() != b.m_V.Count()) return ::testing::AssertionFailure() << "vertex count";
    for (int fi = 0; fi < a.m_F.Count(); ++fi) {
        const ON_BrepFace& fa = a.m_F[fi];
        const ON_BrepFace& fb = b.m_F[fi];
        if (fa.m_bRev != fb.m_bRev) return ::testing::AssertionFailure() << "m_bRev of face " << fi;
        // The domains are checked before sampling because the same (u, v) is then evaluated on
        // both surfaces.
        for (int dir = 0; dir < 2; ++dir)
            if (std::fabs(fa.Domain(dir)[0] - fb.Domain(dir)[0]) > tol ||
                std::fabs(fa.Domain(dir)[1] - fb.Domain(dir)[1]) > tol)
                return ::testing::AssertionFailure() << "domain of face " << fi;
        const ON_Interval du = fa.Domain(0), dv = fa.Domain(1);
        // The 9 x 9 grid covers the whole surface domain, including points the loops trim away.
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const double u = du.ParameterAt(i / 8.0), v = dv.ParameterAt(j / 8.0);
                if (Dist(fa.PointAt(u, v), fb.PointAt(u, v)) > tol)
                    return ::testing::AssertionFailure() << "surface of face " << fi << " at " << u << "," << v;
            }
        if (fa.m_li.Count() != fb.m_li.Count()) return ::testing::AssertionFailure() << "loops of face " << fi;
        for (int li = 0; li < fa.m_li.Count(); ++li) {
            const ON_BrepLoop& la = a.m_L[fa.m_li[li]];
            const ON_BrepLoop& lb = b.m_L[fb.m_li[li]];
            if (la.m_type != lb.m_type) return ::testing::AssertionFailure() << "loop type";
            const int n = la.m_ti.Count();
            if (n != lb.m_ti.Count()) return ::testing::AssertionFailure() << "trim count of loop " << li;
            // The loop may start elsewhere: find the shift that matches the first trim.
            int shift = -1;
            for (int k = 0; k < n && shift < 0; ++k)
                if (SameTrim(a.m_T[la.m_ti[0]], b.m_T[lb.m_ti[k]], tol)) shift = k;
            if (shift < 0) return ::testing::AssertionFailure() << "no trim of face " << fi << " matches";
            for (int k = 0; k < n; ++k) {
                // The modulo wraps round the loop: with 4 trims and a shift of 1, trim 3 of a
                // meets trim 0 of b.
                auto r = SameTrim(a.m_T[la.m_ti[k]], b.m_T[lb.m_ti[(k + shift) % n]], tol);
                if (!r) return r << " (face " << fi << ", loop " << li << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Each edge needs a 3-D curve of its own, as one shared by two edges would be turned twice. A
// failed ASSERT leaves only this function, with the earlier edges already reversed.
void ReverseAllEdges(ON_Brep& brep)
{
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        ON_BrepEdge& e = brep.m_E[ei];
        ON_Curve* c = brep.m_C3[e.m_c3i];
        ASSERT_NE(c, nullptr);
        // Reversal moves a part interval to the other end of the curve, so resetting the proxy to
        // the full domain is right only for an edge that uses all of it.
        ASSERT_TRUE(e.ProxyCurveDomain() == c->Domain()) << "edge " << ei << " uses part of its curve";
        ASSERT_TRUE(c->Reverse());
        // The domain is read again after the reversal, which may have changed it.
        e.SetProxyCurve(c, c->Domain());
        // The start vertex has to stay at the start of the curve. The 2-D curves are untouched, so
        // each trim's flag flips to match.
        std::swap(e.m_vi[0], e.m_vi[1]);
        for (int k = 0; k < e.m_ti.Count(); ++k) brep.m_T[e.m_ti[k]].m_bRev3d = !brep.m_T[e.m_ti[k]].m_bRev3d;
    }
}

namespace {

std::unique_ptr<ON_Brep> FromOcct(const TopoDS_Shape& shape)
{
    zh::FromShapeInfo info;
    std::unique_ptr<ON_Brep> b(zh::FromShape(shape, 1e-7, &info));
    EXPECT_TRUE(b) << info.why;
    return b;
}

}  // namespace

std::unique_ptr<ON_Brep> Sphere(double radius) { return FromOcct(BRepPrimAPI_MakeSphere(radius).Shape()); }

std::unique_ptr<ON_Brep> Cone(double radius, double height)
{
    // A top radius of zero gives the apex at z = height; the solid also has its flat base disc at
    // z = 0.
    return FromOcct(BRepPrimAPI_MakeCone(radius, 0.0, height).Shape());
}

std::unique_ptr<ON_Brep> Revolution()
{
    // A quarter arc away from the axis, revolved about z: a torus-like band.
    Handle(Geom_TrimmedCurve) arc =
        GC_MakeArcOfCircle(gp_Pnt(3.0, 0.0, -1.0), gp_Pnt(4.0, 0.0, 0.0), gp_Pnt(3.0, 0.0, 1.0)).Value();
    // The three points lie on a circle of radius 1 about (3, 0, 0), and the arc covers half of it.
    // Revolved fully, it gives an area of 2 pi (3 pi + 2), about 71.8, and never touches the axis,
    // so there is a seam but no pole.
    TopoDS_Edge profile = BRepBuilderAPI_MakeEdge(arc).Edge();
    return FromOcct(BRepPrimAPI_MakeRevol(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape());
}

std::unique_ptr<ON_Brep> PeriodicCylinder(double radius, double height)
{
    // Cubic, 8 distinct control points round the circle, 3 wrapped: periodic in u.
    const int distinct = 8, order = 4, n = distinct + order - 1;
    ON_NurbsSurface srf(3, false, order, 2, n, 2);
    // Here n is 11, which takes 13 uniform knots, 0 to 12. The cubic's domain runs from knot 2 to
    // knot 10, one span for each distinct pole.
    for (int k = 0; k < srf.KnotCount(0); ++k) srf.SetKnot(0, k, static_cast<double>(k));
    srf.SetKnot(1, 0, 0.0);
    srf.SetKnot(1, 1, height);
    // The sides of the control polygon touch the circle of the given radius, and the curve runs
    // inside them, at roughly 0.976 of that radius. Tests should not expect an exact cylinder.
    const double r = radius / std::cos(M_PI / distinct);  // poles outside the curve
    for (int i = 0; i < n; ++i) {
        // Poles 8, 9 and 10 repeat 0, 1 and 2; together with the even knots this closes the tube
        // smoothly.
        const double a = 2.0 * M_PI * (i % distinct) / distinct;
        for (int j = 0; j < 2; ++j) srf.SetCV(i, j, ON_3dPoint(r * std::cos(a), r * std::sin(a), j * height));
    }
    EXPECT_TRUE(srf.IsPeriodic(0));
    auto b = std::make_unique<ON_Brep>();
    EXPECT_NE(b->NewFace(srf), nullptr);
    b->SetTolerancesBoxesAndFlags();
    return b;
}

std::unique_ptr<ON_Brep> PlaneFace(double x0, double x1, double y0, double y1, double z)
{
    ON_NurbsSurface srf(3, false, 2, 2, 2, 2);
    // The corner coordinates serve as knots, so x0 < x1 and y0 < y1 are required.
    srf.SetKnot(0, 0, x0);
    srf.SetKnot(0, 1, x1);
    srf.SetKnot(1, 0, y0);
    srf.SetKnot(1, 1, y1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) srf.SetCV(i, j, ON_3dPoint(i ? x1 : x0, j ? y1 : y0, z));
    auto b = std::make_unique<ON_Brep>();
    EXPECT_NE(b->NewFace(srf), nullptr);
    b->SetTolerancesBoxesAndFlags();
    return b;
}

std::unique_ptr<ON_Brep> TwoFaces()
{
    BRepBuilderAPI_Sewing sew(1e-6);
    sew.Add(BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0.0, 1.0, 0.0, 1.0).Face());
    sew.Add(BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 1.0, 2.0, 0.0, 1.0).Face());
    // Sewing merges the two coincident sides at x = 1, leaving 7 edges where the separate faces
    // had 8.
    sew.Perform();
    return FromOcct(sew.SewedShape());
}

std::unique_ptr<ON_Brep> Box(double a, double b, double c) { return FromOcct(BRepPrimAPI_MakeBox(a, b, c).Shape()); }

std::unique_ptr<ON_Brep> Quad(ON_3dPoint p00, ON_3dPoint p10, ON_3dPoint p01, ON_3dPoint p11)
{
    ON_NurbsSurface srf(3, false, 2, 2, 2, 2);
    // The parameters stay in [0, 1] whatever the side lengths. The corners need not be coplanar:
    // the point at (0.5, 0.5) is their average.
    srf.SetKnot(0, 0, 0.0);
    srf.SetKnot(0, 1, 1.0);
    srf.SetKnot(1, 0, 0.0);
    srf.SetKnot(1, 1, 1.0);
    srf.SetCV(0, 0, p00);
    srf.SetCV(1, 0, p10);
    srf.SetCV(0, 1, p01);
    srf.SetCV(1, 1, p11);
    auto b = std::make_unique<ON_Brep>();
    EXPECT_NE(b->NewFace(srf), nullptr);
    b->SetTolerancesBoxesAndFlags();
    return b;
}

}  // namespace bordertest
