// The blend feature's reported figures against the blend it built, on
// supports whose rails are known in closed form: exact rational half
// cylinders about the z axis (rails their end circles) and plates (rails
// straight lines). The largest distance between each rail and the blend is
// searched densely and independently (the closed-form rail sampled against
// the blend's OpenCASCADE twin, and the blend's boundary edges along the rail
// against the closed form); "ResultDeviation" is never below it. The
// continuity written back is the one the blend reaches, graded from the
// measured gap, angle and curvature jump at the rails.
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "features/surface/tests/BlendPlatesFixture.h"
#include "model/document/tests/StandInDocument.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFigPi = 3.14159265358979323846;

// The half cylinder of radius r about the z axis over angles 0 ... pi,
// z in [z0, z1]: two exact rational quarter arcs around (u), linear in z (v).
ON_Brep HalfCylinder(double r, double z0, double z1) {
    ON_NurbsSurface s(3, true, 3, 2, 5, 2);
    const double knots[6] = {0, 0, 1, 1, 2, 2};
    for (int i = 0; i < 6; ++i) s.SetKnot(0, i, knots[i]);
    s.SetKnot(1, 0, 0.0);
    s.SetKnot(1, 1, 1.0);
    const double h = std::sqrt(0.5);
    const double xs[5] = {r, r, 0, -r, -r}, ys[5] = {0, r, r, r, 0}, ws[5] = {1, h, 1, h, 1};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) {
            const double z = j == 0 ? z0 : z1;
            s.SetCV(i, j, ON_4dPoint(ws[i] * xs[i], ws[i] * ys[i], ws[i] * z, ws[i]));
        }
    ON_Brep brep;
    brep.NewFace(s);
    return brep;
}

// A rail in closed form: the distance of a point from it.
using RailDistance = std::function<double(const gp_Pnt&)>;

RailDistance Circle(double r, double z) {
    return [r, z](const gp_Pnt& p) { return std::hypot(std::hypot(p.X(), p.Y()) - r, p.Z() - z); };
}

struct FigureCase {
    std::string name;
    double r1, r2;     // the radii of the two half cylinders
    int continuity;    // asked on both sides
    bool invert1;
};

void PrintTo(const FigureCase& c, std::ostream* out) { *out << c.name; }

class RynBlendMeasuredFigureTest : public StandInDocumentTest, public ::testing::WithParamInterface<FigureCase> {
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

// The twin of the blend body.
TopoDS_Shape FigureTwin(const HevKrRefPtr<HevKrTopObject>& result) {
    TopoDS_Shape shape;
    const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
    const HevKrTopBodyImpl* impl = body != nullptr ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) return shape;
    zh::ToShape(*brep, 1e-7, shape);
    return shape;
}

// The largest distance between the rail and the blend: the rail sampled at
// `count` points of its closed form (angles 0 ... pi) against the blend's
// twin, and every boundary edge of the blend that runs along the rail
// (all its samples within 0.1 of it) sampled at 2001 points against the
// closed form.
double RailGap(const TopoDS_Shape& blend, double r, double z, int count) {
    double gap = 0.0;
    for (int i = 0; i < count; ++i) {
        const double a = kFigPi * i / (count - 1);
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(r * std::cos(a), r * std::sin(a), z)).Vertex(),
                                     blend);
        if (d.IsDone() && d.NbSolution() > 0) gap = std::max(gap, d.Value());
    }
    const RailDistance rail = Circle(r, z);
    for (TopExp_Explorer it(blend, TopAbs_EDGE); it.More(); it.Next()) {
        BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
        double largest = 0.0;
        bool along = true;
        for (int k = 0; k <= 2000 && along; ++k) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / 2000.0;
            const double d = rail(curve.Value(t));
            along = d < 0.1;
            largest = std::max(largest, d);
        }
        if (along) gap = std::max(gap, largest);
    }
    return gap;
}

// The largest angle, as between lines, between the blend's normal at the
// foot of a rail point (projected on the twin's faces) and the cylinder's
// radial normal there, over `count` rail points.
double RailAngle(const TopoDS_Shape& blend, double r, double z, int count) {
    double largest = 0.0;
    for (int i = 0; i < count; ++i) {
        const double a = kFigPi * i / (count - 1);
        const gp_Pnt p(r * std::cos(a), r * std::sin(a), z);
        double best = 1e300, u = 0.0, v = 0.0;
        Handle(Geom_Surface) nearest;
        for (TopExp_Explorer it(blend, TopAbs_FACE); it.More(); it.Next()) {
            BRepAdaptor_Surface adaptor(TopoDS::Face(it.Current()), false);
            const Handle(Geom_Surface) surface = adaptor.Surface().Surface();
            GeomAPI_ProjectPointOnSurf foot(p, surface);
            if (foot.NbPoints() < 1 || foot.LowerDistance() >= best) continue;
            best = foot.LowerDistance();
            foot.LowerDistanceParameters(u, v);
            nearest = surface;
        }
        if (nearest.IsNull()) continue;
        GeomLProp_SLProps props(nearest, u, v, 1, 1e-9);
        if (!props.IsNormalDefined()) continue;
        const gp_Vec normal(props.Normal().XYZ());
        const gp_Vec radial(std::cos(a), std::sin(a), 0.0);
        const double angle = normal.Angle(radial);
        largest = std::max(largest, std::min(angle, kFigPi - angle));
    }
    return largest;
}

TEST_P(RynBlendMeasuredFigureTest, TheFigureIsNeverBelowTheDenseMeasurement) {
    const FigureCase& c = GetParam();
    const ON_Brep lower = HalfCylinder(c.r1, 0.0, 20.0), upper = HalfCylinder(c.r2, 30.0, 50.0);
    const CRhinoObject* objects[2] = {Doc()->AddBrepObject(lower), Doc()->AddBrepObject(upper)};
    const int edges[2] = {blend_plates::EdgeAt(lower, ON_3dPoint(0, c.r1, 20.0)),
                          blend_plates::EdgeAt(upper, ON_3dPoint(0, c.r2, 30.0))};
    ASSERT_GE(edges[0], 0);
    ASSERT_GE(edges[1], 0);
    HevKrRefPtr<RynBlendOperator> op = blend_plates::NewBlend();
    const char16_t* edgeNames[2] = {u"Edge1Input", u"Edge2Input"};
    const char16_t* supportNames[2] = {u"Support1Input", u"Support2Input"};
    for (int side = 0; side < 2; ++side) {
        blend_plates::Input(*op, edgeNames[side])
            ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                objects[side], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edges[side]))});
        blend_plates::Input(*op, supportNames[side])->SetFeatureInfos({HevKrFeatureInfo::FromObject(objects[side])});
    }
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    HevKrParList* list = op->GetParameterList();
    list->SetInt(HevKrWString(u"Edge1Continuity"), c.continuity);
    list->SetInt(HevKrWString(u"Edge2Continuity"), c.continuity);
    list->SetBool(HevKrWString(u"Invert1"), c.invert1);
    ASSERT_EQ(op->Execute(0), 0) << blend_plates::Posted();
    const TopoDS_Shape twin = FigureTwin(op->GetResult());
    ASSERT_FALSE(twin.IsNull());
    const double measured = std::max(RailGap(twin, c.r1, 20.0, 1001), RailGap(twin, c.r2, 30.0, 1001));
    const double reported = list->GetDouble(HevKrWString(u"ResultDeviation"));
    // (The figure is stored rounded to five decimals.)
    EXPECT_GE(reported, measured - 5e-6);

    // The continuity written back is what the blend reaches at each rail:
    // never more than asked, G0 only with the gap within the tolerance, G1
    // only with the normals within the angle tolerance too; and a side
    // clearly within both is written at least G1 when G1 was asked.
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double angleTolerance = list->GetDouble(HevKrWString(u"NewNormalTolerance"));
    const double radii[2] = {c.r1, c.r2}, heights[2] = {20.0, 30.0};
    const char16_t* written[2] = {u"CurrentEdge1Continuity", u"CurrentEdge2Continuity"};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const double gap = RailGap(twin, radii[side], heights[side], 401);
        const double angle = RailAngle(twin, radii[side], heights[side], 201);
        const int reached = list->GetInt(HevKrWString(written[side]));
        EXPECT_LE(reached, c.continuity);
        if (reached >= 0) {
            EXPECT_LE(gap, 1.02 * tolerance);
        }
        if (reached >= 1) {
            EXPECT_LE(angle, 1.02 * angleTolerance) << angle;
        }
        if (gap < 0.98 * tolerance && angle < 0.98 * angleTolerance) {
            EXPECT_GE(reached, 1) << gap << " " << angle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HalfCylinders, RynBlendMeasuredFigureTest,
                         ::testing::Values(FigureCase{"Radii10And20G2", 10.0, 20.0, 2, true},
                                           FigureCase{"Radii10And20G1", 10.0, 20.0, 1, true},
                                           FigureCase{"Radii15And12G1", 15.0, 12.0, 1, true},
                                           FigureCase{"Radii10And14G1", 10.0, 14.0, 1, true}),
                         [](const ::testing::TestParamInfo<FigureCase>& info) { return info.param.name; });

}  // namespace
