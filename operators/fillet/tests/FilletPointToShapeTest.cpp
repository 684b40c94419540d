// The many-point distance the fillet tests measure with against
// OpenCASCADE's own BRepExtrema_DistShapeShape of a vertex and the shape:
// shapes of plane faces of every kind the measure solves in closed form
// (analytic planes, bilinear patches affine and not, trimmed by polygons,
// holes and circles in their parameters, moved by a location) beside
// curved faces it does not, and points all round them, near and on their
// planes, inside and outside their trims.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "operators/fillet/tests/FilletPointToShape.h"

namespace {

// A bilinear patch through four corners over [u0, u1] x [v0, v1].
Handle(Geom_BSplineSurface) Bilinear(const gp_Pnt& p00, const gp_Pnt& p10, const gp_Pnt& p01, const gp_Pnt& p11,
                                     double u0, double u1, double v0, double v1) {
    TColgp_Array2OfPnt poles(1, 2, 1, 2);
    poles(1, 1) = p00;
    poles(2, 1) = p10;
    poles(1, 2) = p01;
    poles(2, 2) = p11;
    TColStd_Array1OfReal uk(1, 2), vk(1, 2);
    TColStd_Array1OfInteger mult(1, 2);
    uk(1) = u0, uk(2) = u1, vk(1) = v0, vk(2) = v1;
    mult(1) = mult(2) = 2;
    return new Geom_BSplineSurface(poles, uk, vk, mult, mult, 1, 1);
}

// The face of surface within a circle of its parameters.
TopoDS_Face DiscOf(const Handle(Geom_Surface)& surface, double cu, double cv, double r) {
    const Handle(Geom2d_Circle) circle = new Geom2d_Circle(gp_Circ2d(gp_Ax2d(gp_Pnt2d(cu, cv), gp_Dir2d(1, 0)), r));
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(circle, surface, 0.0, 2.0 * M_PI);
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(edge);
    TopoDS_Face face = BRepBuilderAPI_MakeFace(surface, wire, true);
    BRepLib::BuildCurves3d(face);
    return face;
}

struct Case {
    std::string name;
    TopoDS_Shape shape;
    gp_Pnt low, high;  // the box the points are drawn from
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    BRep_Builder builder;
    {
        // A plane face with a square hole, its normal along z, beside a
        // trapezoid patch standing on its edge (as a box's side does).
        BRepBuilderAPI_MakePolygon outer(gp_Pnt(0, 0, 0), gp_Pnt(40, 0, 0), gp_Pnt(40, 30, 0), gp_Pnt(0, 30, 0), true);
        BRepBuilderAPI_MakeFace plate(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), outer.Wire(), true);
        BRepBuilderAPI_MakePolygon hole(gp_Pnt(10, 10, 0), gp_Pnt(10, 20, 0), gp_Pnt(25, 20, 0), gp_Pnt(25, 10, 0), true);
        plate.Add(hole.Wire());
        const Handle(Geom_BSplineSurface) side =
            Bilinear(gp_Pnt(0, 30, 0), gp_Pnt(40, 30, 0), gp_Pnt(0, 30, 25), gp_Pnt(31, 30, 25), 0, 40, 0, 25);
        TopoDS_Compound c;
        builder.MakeCompound(c);
        builder.Add(c, plate.Face());
        builder.Add(c, BRepBuilderAPI_MakeFace(side, 1e-7).Face());
        cases.push_back({"plate with a hole and a trapezoid side", c, gp_Pnt(-10, -10, -15), gp_Pnt(50, 45, 35)});
    }
    {
        // A skew parallelogram patch on unequal parameter ranges, moved by
        // a location, and a non-affine patch in a tilted plane trimmed by
        // a circle of its parameters, beside a cylinder.
        const Handle(Geom_BSplineSurface) skew =
            Bilinear(gp_Pnt(0, 0, 0), gp_Pnt(20, 5, 0), gp_Pnt(4, 15, 0), gp_Pnt(24, 20, 0), 2, 7, -1, 3);
        gp_Trsf move;
        move.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
        move.SetTranslationPart(gp_Vec(3, -2, 5));
        const TopoDS_Shape moved = BRepBuilderAPI_Transform(BRepBuilderAPI_MakeFace(skew, 1e-7).Face(), move, false).Shape();
        const gp_Vec e1(1, 0, 0.3), e2(0, 1, -0.2);
        const gp_Pnt o(-30, 0, 0);
        const Handle(Geom_BSplineSurface) kite = Bilinear(o, o.Translated(e1 * 20), o.Translated(e2 * 18),
                                                          o.Translated(e1 * 14 + e2 * 25), 0, 1, 0, 1);
        const Handle(Geom_CylindricalSurface) drum =
            new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, -25, 0), gp_Dir(0, 0, 1)), 6.0);
        TopoDS_Compound c;
        builder.MakeCompound(c);
        builder.Add(c, moved);
        builder.Add(c, DiscOf(kite, 0.45, 0.5, 0.4));
        builder.Add(c, BRepBuilderAPI_MakeFace(drum, 0.0, 2.0, 0.0, 12.0, 1e-7).Face());
        cases.push_back({"moved parallelogram, circle-trimmed kite, cylinder", c, gp_Pnt(-35, -35, -10),
                         gp_Pnt(30, 30, 25)});
    }
    {
        // An analytic plane trimmed by a triangle and a disc cut from a
        // square patch, nearly parallel and overlapping in plan.
        BRepBuilderAPI_MakePolygon triangle(gp_Pnt(0, 0, 1), gp_Pnt(30, 2, 1), gp_Pnt(5, 25, 1), true);
        const TopoDS_Face top = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1)), triangle.Wire(), true);
        const Handle(Geom_BSplineSurface) square =
            Bilinear(gp_Pnt(0, 0, 0), gp_Pnt(30, 0, 0.1), gp_Pnt(0, 30, 0), gp_Pnt(30, 30, 0.1), 0, 30, 0, 30);
        TopoDS_Compound c;
        builder.MakeCompound(c);
        builder.Add(c, top);
        builder.Add(c, DiscOf(square, 12, 14, 9));
        cases.push_back({"triangle over a disc", c, gp_Pnt(-5, -5, -3), gp_Pnt(35, 35, 4)});
    }
    return cases;
}

}  // namespace

// Every point's distance, nearest point, support, its kind and (inside a
// face) its parameters are OpenCASCADE's own, and enough points land inside
// the plane faces for the closed form to be what was compared.
TEST(FilletPointToShape, AnswersAsTheShapeDistanceDoesOnPlaneFacesOfEveryKindAndBesideThem) {
    std::mt19937 random(20270104);
    for (const Case& k : Cases()) {
        SCOPED_TRACE(k.name);
        fillet_figures::PointToShape many(k.shape);
        std::uniform_real_distribution<double> x(k.low.X(), k.high.X()), y(k.low.Y(), k.high.Y()),
            z(k.low.Z(), k.high.Z()), near(-0.05, 0.05);
        int inPlanes = 0, compared = 0;
        for (int i = 0; i < 1500; ++i) {
            // A third of the points a hair off the shape's planes' height.
            gp_Pnt p(x(random), y(random), i % 3 == 0 ? near(random) : z(random));
            BRepExtrema_DistShapeShape one(BRepBuilderAPI_MakeVertex(p).Vertex(), k.shape);
            const bool done = one.IsDone() && one.NbSolution() > 0;
            ASSERT_EQ(many.Perform(p), done) << p.X() << ", " << p.Y() << ", " << p.Z();
            if (!done) continue;
            ++compared;
            EXPECT_NEAR(many.Value(), one.Value(), 1e-9) << p.X() << ", " << p.Y() << ", " << p.Z();
            EXPECT_LT(many.Point().Distance(one.PointOnShape2(1)), 1e-7) << p.X() << ", " << p.Y() << ", " << p.Z();
            ASSERT_EQ(many.SupportType(), one.SupportTypeShape2(1)) << p.X() << ", " << p.Y() << ", " << p.Z();
            EXPECT_TRUE(many.Support().IsSame(one.SupportOnShape2(1))) << p.X() << ", " << p.Y() << ", " << p.Z();
            if (many.SupportType() == BRepExtrema_IsInFace) {
                double u = 0.0, v = 0.0, uo = 0.0, vo = 0.0;
                many.ParOnFace(u, v);
                one.ParOnFaceS2(1, uo, vo);
                EXPECT_NEAR(u, uo, 1e-7);
                EXPECT_NEAR(v, vo, 1e-7);
                const Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(many.Support()));
                if (!s->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) ++inPlanes;
            }
        }
        EXPECT_EQ(compared, 1500);
        EXPECT_GT(inPlanes, 100) << "too few points inside the plane faces";
    }
}
