// Casts and class names over the stand-in's class tree.
#include "platform/host/geometry/opennurbs_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Compares casts, class names and duplicates with a table holding one object for each listed
// class. A row's flags stand in the same order as the cast checks in the loop, so a further class
// needs a row and a further cast needs a flag in all rows. The rest of the first test covers null
// and unknown names, object types and the joining of boxes. The second test builds a curve on a
// surface and follows its ownership, evaluation and copying.
struct CastRow {
    std::string name;
    std::shared_ptr<ON_Object> object;
    bool geometry, curve, surface, nurbsCurve, curveProxy, polyCurve, nurbsSurface, surfaceProxy;
};

TEST(Casts, AnswerOverTheClassTree)
{
    // The proxies in the table are given the addresses of these two objects, which as statics
    // outlive the rows.
    static ON_NurbsCurve base(3, false, 2, 2);
    static ON_PlaneSurface plane;
    // A cast answers for the object's own class, not for what it refers to: the curve proxy over a
    // NURBS curve has nurbsCurve false and curveProxy true.
    const CastRow rows[] = {
        {"ON_NurbsCurve", std::make_shared<ON_NurbsCurve>(), true, true, false, true, false, false, false, false},
        {"ON_LineCurve", std::make_shared<ON_LineCurve>(), true, true, false, false, false, false, false, false},
        {"ON_ArcCurve", std::make_shared<ON_ArcCurve>(), true, true, false, false, false, false, false, false},
        {"ON_PolylineCurve", std::make_shared<ON_PolylineCurve>(), true, true, false, false, false, false, false, false},
        {"ON_PolyCurve", std::make_shared<ON_PolyCurve>(), true, true, false, false, false, true, false, false},
        {"ON_CurveOnSurface", std::make_shared<ON_CurveOnSurface>(), true, true, false, false, false, false, false, false},
        {"ON_CurveProxy", std::make_shared<ON_CurveProxy>(&base), true, true, false, false, true, false, false, false},
        {"ON_NurbsSurface", std::make_shared<ON_NurbsSurface>(), true, false, true, false, false, false, true, false},
        {"ON_PlaneSurface", std::make_shared<ON_PlaneSurface>(), true, false, true, false, false, false, false, false},
        {"ON_OffsetSurface", std::make_shared<ON_OffsetSurface>(), true, false, true, false, false, false, false, false},
        {"ON_SurfaceProxy", std::make_shared<ON_SurfaceProxy>(&plane), true, false, true, false, false, false, false, true},
        {"ON_Point", std::make_shared<ON_Point>(1.0, 2.0, 3.0), true, false, false, false, false, false, false, false},
    };
    for (const CastRow& r : rows) {
        ON_Object* o = r.object.get();
        EXPECT_EQ(std::string(o->ClassId()->ClassName()), r.name);
        EXPECT_EQ(ON_Geometry::Cast(o) != nullptr, r.geometry) << r.name;
        EXPECT_EQ(ON_Curve::Cast(o) != nullptr, r.curve) << r.name;
        EXPECT_EQ(ON_Surface::Cast(o) != nullptr, r.surface) << r.name;
        EXPECT_EQ(ON_NurbsCurve::Cast(o) != nullptr, r.nurbsCurve) << r.name;
        EXPECT_EQ(ON_CurveProxy::Cast(o) != nullptr, r.curveProxy) << r.name;
        EXPECT_EQ(ON_PolyCurve::Cast(o) != nullptr, r.polyCurve) << r.name;
        EXPECT_EQ(ON_NurbsSurface::Cast(o) != nullptr, r.nurbsSurface) << r.name;
        EXPECT_EQ(ON_SurfaceProxy::Cast(o) != nullptr, r.surfaceProxy) << r.name;
        // The id is looked up by name here, so this also checks that the class can be found under
        // the name it reports.
        EXPECT_TRUE(o->IsKindOf(ON_ClassId::ClassId(r.name.c_str()))) << r.name;
        // The const pointer goes through the const form of Cast, which has to agree with the other
        // one.
        const ON_Object* co = o;
        EXPECT_EQ(ON_Curve::Cast(co) != nullptr, r.curve) << r.name;
        // A duplicate is of the same class.
        std::unique_ptr<ON_Object> dup(o->Duplicate());
        // Stops the test on a null duplicate, since the next line dereferences it.
        ASSERT_TRUE(dup) << r.name;
        EXPECT_STREQ(dup->ClassId()->ClassName(), r.name.c_str());
    }
    // The static_cast gives the null a pointer type, so that the call picks one form of Cast.
    EXPECT_EQ(ON_Curve::Cast(static_cast<ON_Object*>(nullptr)), nullptr);
    EXPECT_EQ(ON_ClassId::ClassId("NoSuchClass"), nullptr);
    EXPECT_EQ(ON_NurbsCurve().ObjectType(), ON::curve_object);
    EXPECT_EQ(ON_NurbsSurface().ObjectType(), ON::surface_object);
    EXPECT_EQ(ON_Point().ObjectType(), ON::point_object);
    // Bounding boxes join, starting from the default empty box.
    ON_BoundingBox box;
    EXPECT_TRUE(ON_Point(1, 2, 3).GetBoundingBox(box, true));
    EXPECT_TRUE(ON_Point(-1, 5, 0).GetBoundingBox(box, true));
    // The corners mix both points: the minimum is (-1, 2, 0), with x and z from the second point
    // and y from the first.
    EXPECT_EQ(box.m_min, ON_3dPoint(-1, 2, 0));
    EXPECT_EQ(box.m_max, ON_3dPoint(1, 5, 3));
}

TEST(Casts, CurveOnSurfaceOwnsItsParts)
{
    ON_NurbsCurve* c2 = ON_NurbsCurve::New(2, false, 2, 2);
    // Order 2 with two control points has 2 + 2 - 2 = 2 knots, so these two calls complete the
    // knot vector and set the domain to 0..1.
    c2->SetKnot(0, 0.0);
    c2->SetKnot(1, 1.0);
    const double a[2] = {0.1, 0.2}, b[2] = {0.9, 0.7};
    c2->SetCV(0, ON::not_rational, a);
    c2->SetCV(1, ON::not_rational, b);
    ON_PlaneSurface* srf = new ON_PlaneSurface(ON_Plane::World_xy);
    // The curve on surface takes over c2 and srf, so the test must not delete them; the raw
    // pointers serve only for the comparisons below.
    ON_CurveOnSurface cos(c2, nullptr, srf);
    ASSERT_TRUE(cos.IsValid());
    EXPECT_EQ(cos.Curve2d(), c2);
    EXPECT_EQ(cos.Surface(), srf);
    EXPECT_EQ(cos.Curve3d(), nullptr);
    EXPECT_EQ(cos.HasNurbForm(), 0);
    // It evaluates the surface at the 2-D curve, derivatives by the chain rule.
    ON_3dPoint p;
    ON_3dVector d;
    ASSERT_TRUE(cos.Ev1Der(0.5, p, d));
    // The 2-D line is halfway at ((0.1 + 0.9) / 2, (0.2 + 0.7) / 2) = (0.5, 0.45), and its
    // derivative is the difference of the ends, (0.8, 0.5). The world xy plane carries both over
    // unchanged.
    EXPECT_LT(p.DistanceTo(ON_3dPoint(0.5, 0.45, 0)), 1e-15);
    EXPECT_LT((d - ON_3dVector(0.8, 0.5, 0)).Length(), 1e-15);
    std::unique_ptr<ON_Curve> copy(cos.Duplicate());
    ASSERT_TRUE(ON_CurveOnSurface::Cast(copy.get()));
    // The copy needs a 2-D curve of its own: with a shared one, both owners would delete the same
    // object.
    EXPECT_NE(ON_CurveOnSurface::Cast(copy.get())->Curve2d(), c2);
}

}  // namespace
