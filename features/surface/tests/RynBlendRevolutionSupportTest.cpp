// The blend feature from a surface of revolution (sphere bands at any
// latitude, a spheroid, patches holding the pole on a collapsed row, the
// meridian along either parameter) to a half cylinder of radius 6 above it,
// at G1 and G2. Every support is exact (rational quadratic); the blend's
// figures are measured apart from the build on its OpenCASCADE twin against
// the closed forms: the rail circles sampled densely and projected on the
// blend, the blend's normal at each foot against the support's closed-form
// normal, and at G2 the blend's normal curvature across the rail (the
// meridian direction) against the meridian's closed-form curvature.
#include <cmath>
#include <ostream>
#include <functional>
#include <algorithm>
#include <string>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "features/surface/tests/BlendPlatesFixture.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBodyImpl.h"
#include "model/document/tests/StandInDocument.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

namespace {

constexpr double kRevPi = 3.14159265358979323846;

// The meridian (r, z) poles and weights of a rational quadratic arc.
struct RevMeridian {
    double r[3], z[3], w[3];
};

RevMeridian RevEllipseArc(double a, double b, double t0, double t1) {
    const double half = 0.5 * (t1 - t0), mid = 0.5 * (t0 + t1);
    RevMeridian m;
    m.r[0] = a * std::cos(t0);
    m.z[0] = b * std::sin(t0);
    m.r[1] = a * std::cos(mid) / std::cos(half);
    m.z[1] = b * std::sin(mid) / std::cos(half);
    m.r[2] = a * std::cos(t1);
    m.z[2] = b * std::sin(t1);
    m.w[0] = m.w[2] = 1.0;
    m.w[1] = std::cos(half);
    return m;
}

// Half a turn (0 ... pi, two rational quarter spans on [0, 2]) of the
// meridian about the z axis; longitude along U unless swapped.
ON_Brep RevHalfTurn(const RevMeridian& m, bool swap) {
    ON_NurbsSurface s(3, true, 3, 3, swap ? 3 : 5, swap ? 5 : 3);
    const double turn[6] = {0, 0, 1, 1, 2, 2};
    const double arc[4] = {0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) s.SetKnot(swap ? 1 : 0, i, turn[i]);
    for (int i = 0; i < 4; ++i) s.SetKnot(swap ? 0 : 1, i, arc[i]);
    const double h = std::sqrt(0.5);
    const double xs[5] = {1, 1, 0, -1, -1}, ys[5] = {0, 1, 1, 1, 0}, ws[5] = {1, h, 1, h, 1};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            const double w = ws[i] * m.w[j];
            const ON_4dPoint cv(w * xs[i] * m.r[j], w * ys[i] * m.r[j], w * m.z[j], w);
            if (swap) s.SetCV(j, i, cv);
            else s.SetCV(i, j, cv);
        }
    ON_Brep brep;
    brep.NewFace(s);
    return brep;
}

ON_Brep RevHalfCylinder(double r, double z0, double z1) {
    RevMeridian m{{r, r, r}, {z0, 0.5 * (z0 + z1), z1}, {1, 1, 1}};
    return RevHalfTurn(m, false);
}

TopoDS_Shape RevTwin(const HevKrRefPtr<HevKrTopObject>& result) {
    TopoDS_Shape shape;
    const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
    const HevKrTopBodyImpl* impl = body != nullptr ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) return shape;
    zh::ToShape(*brep, 1e-7, shape);
    return shape;
}

struct RevCase {
    std::string name;
    double a, b;      // the meridian ellipse's radius and half height (a sphere: a = b)
    double from, to;  // meridian angles of the patch in degrees; the rail at `to`
    bool swap;        // the meridian along U
    int continuity;
};

void PrintTo(const RevCase& c, std::ostream* out) { *out << c.name; }

// The closed forms of a side along its rail circle at angle theta: the rail
// point, the support's unit normal (outward), the unit direction across the
// rail in the support's tangent plane and the support's normal curvature in
// it (against the outward normal).
struct RevSide {
    double radius, height;
    std::function<gp_Vec(double)> normal;
    std::function<gp_Vec(double)> across;
    double curvature;
    gp_Pnt At(double theta) const {
        return gp_Pnt(radius * std::cos(theta), radius * std::sin(theta), height);
    }
};

// The foot of a point on the blend: distance, and the surface and
// parameters there.
struct RevFoot {
    double distance = 1e300;
    Handle(Geom_Surface) surface;
    double u = 0.0, v = 0.0;
};

RevFoot RevFootOn(const TopoDS_Shape& blend, const gp_Pnt& p) {
    RevFoot best;
    for (TopExp_Explorer it(blend, TopAbs_FACE); it.More(); it.Next()) {
        BRepAdaptor_Surface adaptor(TopoDS::Face(it.Current()), false);
        const Handle(Geom_Surface) surface = adaptor.Surface().Surface();
        GeomAPI_ProjectPointOnSurf foot(p, surface, adaptor.FirstUParameter(), adaptor.LastUParameter(),
                                        adaptor.FirstVParameter(), adaptor.LastVParameter());
        if (foot.NbPoints() < 1 || foot.LowerDistance() >= best.distance) continue;
        best.distance = foot.LowerDistance();
        foot.LowerDistanceParameters(best.u, best.v);
        best.surface = surface;
    }
    return best;
}

struct RevFigures {
    double gap = 0.0, angle = 0.0, curvatureJump = 0.0;
};

// Over `count` rail points from end to end.
RevFigures RevMeasureSide(const TopoDS_Shape& blend, const RevSide& side, int count) {
    RevFigures figures;
    for (int i = 0; i < count; ++i) {
        const double theta = kRevPi * i / (count - 1);
        const RevFoot foot = RevFootOn(blend, side.At(theta));
        EXPECT_FALSE(foot.surface.IsNull());
        if (foot.surface.IsNull()) return figures;
        figures.gap = std::max(figures.gap, foot.distance);
        GeomLProp_SLProps props(foot.surface, foot.u, foot.v, 2, 1e-9);
        EXPECT_TRUE(props.IsNormalDefined());
        if (!props.IsNormalDefined()) continue;
        gp_Vec n(props.Normal().XYZ());
        const gp_Vec supportNormal = side.normal(theta);
        if (n.Dot(supportNormal) < 0.0) n.Reverse();
        figures.angle = std::max(figures.angle, n.Angle(supportNormal));
        // The blend's normal curvature in the direction across the rail,
        // projected on its tangent plane: d = a Su + b Sv.
        gp_Vec d = side.across(theta);
        d -= n * d.Dot(n);
        const gp_Vec su = props.D1U(), sv = props.D1V();
        const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv), det = e * g - f * f;
        if (!(std::abs(det) > 1e-300)) continue;
        const double du = d.Dot(su), dv = d.Dot(sv);
        const double a = (du * g - dv * f) / det, b = (dv * e - du * f) / det;
        const gp_Vec w = su * a + sv * b;
        const double kappa = (props.D2U() * (a * a) + props.DUV() * (2.0 * a * b) + props.D2V() * (b * b)).Dot(n) /
                             w.SquareMagnitude();
        figures.curvatureJump = std::max(figures.curvatureJump, std::abs(kappa - side.curvature));
    }
    return figures;
}

class RynBlendRevolutionTest : public StandInDocumentTest, public ::testing::WithParamInterface<RevCase> {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        StandInDocumentTest::TearDown();
    }
};

TEST_P(RynBlendRevolutionTest, BuiltWithinItsTolerancesAtEveryLatitude) {
    const RevCase& c = GetParam();
    const double t = c.to * kRevPi / 180.0;
    const ON_Brep lower = RevHalfTurn(RevEllipseArc(c.a, c.b, c.from * kRevPi / 180.0, t), c.swap);
    const double r1 = c.a * std::cos(t), z1 = c.b * std::sin(t);
    const double z2 = z1 + 6.0;
    const ON_Brep upper = RevHalfCylinder(6.0, z2, z2 + 20.0);
    const CRhinoObject* objects[2] = {Doc()->AddBrepObject(lower), Doc()->AddBrepObject(upper)};
    const int edges[2] = {blend_plates::EdgeAt(lower, ON_3dPoint(0, r1, z1)),
                          blend_plates::EdgeAt(upper, ON_3dPoint(0, 6.0, z2))};
    ASSERT_GE(edges[0], 0);
    ASSERT_GE(edges[1], 0);
    HevKrRefPtr<RynBlendOperator> op = blend_plates::NewBlendBetween(objects, edges, c.continuity);
    HevKrParList* list = op->GetParameterList();
    // The meridian along V makes the support face away from the axis, like
    // the cylinder: side 1 is then turned for the blend to run on from both
    // (along U it faces the axis already).
    list->SetBool(HevKrWString(u"Invert1"), !c.swap);
    ASSERT_EQ(op->Execute(0), 0) << blend_plates::Posted();
    const TopoDS_Shape twin = RevTwin(op->GetResult());
    ASSERT_FALSE(twin.IsNull());

    // The meridian r = a cos s, z = b sin s at the rail's angle s = t: its
    // outward normal (b cos t, a sin t) and its curvature a b / (a^2 sin^2 t
    // + b^2 cos^2 t)^(3/2), bending away from that normal.
    const double nr = c.b * std::cos(t), nz = c.a * std::sin(t), nl = std::hypot(nr, nz);
    const double speed = std::hypot(c.a * std::sin(t), c.b * std::cos(t));
    RevSide revolution;
    revolution.radius = r1;
    revolution.height = z1;
    revolution.normal = [=](double th) { return gp_Vec(nr / nl * std::cos(th), nr / nl * std::sin(th), nz / nl); };
    revolution.across = [=](double th) {
        return gp_Vec(-c.a * std::sin(t) / speed * std::cos(th), -c.a * std::sin(t) / speed * std::sin(th),
                      c.b * std::cos(t) / speed);
    };
    revolution.curvature = -c.a * c.b / (speed * speed * speed);
    RevSide cylinder;
    cylinder.radius = 6.0;
    cylinder.height = z2;
    cylinder.normal = [](double th) { return gp_Vec(std::cos(th), std::sin(th), 0.0); };
    cylinder.across = [](double) { return gp_Vec(0.0, 0.0, 1.0); };
    cylinder.curvature = 0.0;

    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double angleTolerance = list->GetDouble(HevKrWString(u"NewNormalTolerance"));
    const double reported = list->GetDouble(HevKrWString(u"ResultDeviation"));
    const double reportedAngle = list->GetDouble(HevKrWString(u"ResultAngleDeviation"));
    const RevSide* sides[2] = {&revolution, &cylinder};
    const char16_t* written[2] = {u"CurrentEdge1Continuity", u"CurrentEdge2Continuity"};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "revolution side" : "cylinder side");
        const RevFigures f = RevMeasureSide(twin, *sides[s], 241);
        EXPECT_LE(f.gap, tolerance);
        EXPECT_LE(f.angle, angleTolerance);
        // The figures are never below what was built (the distance stored
        // to five decimals).
        EXPECT_GE(reported, f.gap - 5e-6);
        EXPECT_GE(reportedAngle, f.angle - 1e-6) << "measured " << f.angle;
        // The continuity written is what the blend reaches at the rail,
        // never more than asked.
        const int reached = list->GetInt(HevKrWString(written[s]));
        EXPECT_LE(reached, c.continuity);
        if (f.gap < 0.98 * tolerance && f.angle < 0.98 * angleTolerance) {
            EXPECT_GE(reached, 1) << f.gap << " " << f.angle;
        }
        if (c.continuity >= 2) {
            // Curvature across within a twentieth of the sphere's (1 / 10).
            EXPECT_LE(f.curvatureJump, 0.005) << "support curvature " << sides[s]->curvature;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    RevolutionToCylinder, RynBlendRevolutionTest,
    ::testing::Values(RevCase{"SphereLatitude0G1", 10, 10, -30, 0, false, 1},
                      RevCase{"SphereLatitude15G2", 10, 10, -15, 15, false, 2},
                      RevCase{"SphereLatitude30G1", 10, 10, 0, 30, false, 1},
                      RevCase{"SphereLatitude30G2", 10, 10, 0, 30, false, 2},
                      RevCase{"SphereLatitude45G1", 10, 10, 15, 45, false, 1},
                      RevCase{"SphereMeridianAlongUG2", 10, 10, 0, 30, true, 2},
                      RevCase{"SpherePoleOnPatchG2", 10, 10, -90, 20, false, 2},
                      RevCase{"SpherePoleOnPatchMeridianAlongUG1", 10, 10, -90, 40, true, 1},
                      RevCase{"SpheroidLatitude35G1", 12, 8, 0, 35, false, 1}),
    [](const ::testing::TestParamInfo<RevCase>& info) { return info.param.name; });

}  // namespace
