// The blend feature's reported figures against the blend it built, on
// supports whose rails are known in closed form: exact rational half
// cylinders about the z axis (rails their end circles) and plates (rails
// straight lines). The largest distance between each rail and the blend is
// searched densely and independently (the closed-form rail sampled against
// the blend's OpenCASCADE twin, and the blend's boundary edges along the rail
// against the closed form); "ResultDeviation" is never below it. So is the
// largest angle between the blend's and the support's normals along the
// rail against "ResultAngleDeviation", here and between two wavy bicubic
// patches. The continuity written back is the one the blend reaches, graded
// from the measured gap, angle and curvature jump at the rails.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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
    // The distance of a point from the body: the nearest perpendicular foot
    // inside a face's parameter range, or the nearest point of its edges
    // (one projector per face and edge, its search grid built once).
    std::vector<std::unique_ptr<GeomAPI_ProjectPointOnSurf>> faces;
    for (TopExp_Explorer it(blend, TopAbs_FACE); it.More(); it.Next()) {
        BRepAdaptor_Surface adaptor(TopoDS::Face(it.Current()), false);
        faces.push_back(std::make_unique<GeomAPI_ProjectPointOnSurf>());
        faces.back()->Init(adaptor.Surface().Surface(), adaptor.FirstUParameter(), adaptor.LastUParameter(),
                           adaptor.FirstVParameter(), adaptor.LastVParameter());
    }
    std::vector<std::unique_ptr<GeomAPI_ProjectPointOnCurve>> edges;
    std::vector<std::pair<gp_Pnt, gp_Pnt>> ends;
    for (TopExp_Explorer it(blend, TopAbs_EDGE); it.More(); it.Next()) {
        BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
        const Handle(Geom_Curve) geometry = curve.Is3DCurve() ? curve.Curve().Curve() : Handle(Geom_Curve)();
        if (geometry.IsNull()) continue;
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        edges.push_back(std::make_unique<GeomAPI_ProjectPointOnCurve>());
        edges.back()->Init(geometry, t0, t1);
        ends.emplace_back(geometry->Value(t0), geometry->Value(t1));
    }
    for (int i = 0; i < count; ++i) {
        const double a = kFigPi * i / (count - 1);
        const gp_Pnt p(r * std::cos(a), r * std::sin(a), z);
        double nearest = 1e300;
        for (const auto& face : faces) {
            face->Perform(p);
            if (face->NbPoints() > 0) nearest = std::min(nearest, face->LowerDistance());
        }
        for (size_t k = 0; k < edges.size(); ++k) {
            edges[k]->Perform(p);
            if (edges[k]->NbPoints() > 0) nearest = std::min(nearest, edges[k]->LowerDistance());
            nearest = std::min({nearest, p.Distance(ends[k].first), p.Distance(ends[k].second)});
        }
        if (nearest < 1e300) gap = std::max(gap, nearest);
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
    // One projector per face, its search grid built once.
    std::vector<Handle(Geom_Surface)> surfaces;
    std::vector<std::unique_ptr<GeomAPI_ProjectPointOnSurf>> projectors;
    for (TopExp_Explorer it(blend, TopAbs_FACE); it.More(); it.Next()) {
        BRepAdaptor_Surface adaptor(TopoDS::Face(it.Current()), false);
        surfaces.push_back(adaptor.Surface().Surface());
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surfaces.back()->Bounds(u0, u1, v0, v1);
        projectors.push_back(std::make_unique<GeomAPI_ProjectPointOnSurf>());
        projectors.back()->Init(surfaces.back(), u0, u1, v0, v1);
    }
    for (int i = 0; i < count; ++i) {
        const double a = kFigPi * i / (count - 1);
        const gp_Pnt p(r * std::cos(a), r * std::sin(a), z);
        double best = 1e300, u = 0.0, v = 0.0;
        Handle(Geom_Surface) nearest;
        for (size_t k = 0; k < projectors.size(); ++k) {
            GeomAPI_ProjectPointOnSurf& foot = *projectors[k];
            foot.Perform(p);
            if (foot.NbPoints() < 1 || foot.LowerDistance() >= best) continue;
            best = foot.LowerDistance();
            foot.LowerDistanceParameters(u, v);
            nearest = surfaces[k];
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
    HevKrRefPtr<RynBlendOperator> op = blend_plates::NewBlendBetween(objects, edges, c.continuity);
    HevKrParList* list = op->GetParameterList();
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
    const double reportedAngle = list->GetDouble(HevKrWString(u"ResultAngleDeviation"));
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const double gap = RailGap(twin, radii[side], heights[side], 401);
        const double angle = RailAngle(twin, radii[side], heights[side], 401);
        // The angle reported is never below the one measured.
        EXPECT_GE(reportedAngle, angle - 1e-6) << "measured " << angle;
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
                                           FigureCase{"Radii10And14G1", 10.0, 14.0, 1, true},
                                           FigureCase{"Radii10And14G2", 10.0, 14.0, 2, true}),
                         [](const ::testing::TestParamInfo<FigureCase>& info) { return info.param.name; });

// Two bicubic patches (one Bezier span each), polynomial and wavy, their
// near edges x = 0 and x = 15 as rails: the rails and the supports' normals
// are taken from the supports' own OpenCASCADE twins, apart from the build.
ON_Brep WavyBicubic(double x0, double z0, double phase) {
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    s.MakeClampedUniformKnotVector(0, 1.0);
    s.MakeClampedUniformKnotVector(1, 1.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            s.SetCV(i, j, ON_3dPoint(x0 + 10.0 * i, 40.0 * j / 3.0, z0 + 1.5 * std::sin(0.7 * i + 0.9 * j + phase)));
    ON_Brep brep;
    brep.NewFace(s);
    return brep;
}

// The largest gap and angle (as between lines) between the blend and a
// support along the support's edge nearest `middle`, over `count` points of
// that edge: each point projected on the blend's twin for the blend's
// normal, and on the support's twin for the support's.
struct BicubicFigures {
    double gap = -1.0, angle = -1.0;
};

BicubicFigures MeasureAlongSupportEdge(const TopoDS_Shape& blend, const TopoDS_Shape& support, const gp_Pnt& middle,
                                       int count) {
    BicubicFigures figures;
    TopoDS_Edge rail;
    double nearest = 1e300;
    for (TopExp_Explorer it(support, TopAbs_EDGE); it.More(); it.Next()) {
        BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
        const double d = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter())).Distance(middle);
        if (d < nearest) {
            nearest = d;
            rail = TopoDS::Edge(it.Current());
        }
    }
    if (rail.IsNull() || nearest > 1e-6) return figures;
    const auto footOn = [](const TopoDS_Shape& shape, const gp_Pnt& p, double& distance, gp_Vec& normal) {
        distance = 1e300;
        bool found = false;
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            BRepAdaptor_Surface adaptor(TopoDS::Face(it.Current()), false);
            const Handle(Geom_Surface) surface = adaptor.Surface().Surface();
            GeomAPI_ProjectPointOnSurf foot(p, surface, adaptor.FirstUParameter(), adaptor.LastUParameter(),
                                            adaptor.FirstVParameter(), adaptor.LastVParameter());
            if (foot.NbPoints() < 1 || foot.LowerDistance() >= distance) continue;
            double u = 0.0, v = 0.0;
            foot.LowerDistanceParameters(u, v);
            GeomLProp_SLProps props(surface, u, v, 1, 1e-9);
            if (!props.IsNormalDefined()) continue;
            distance = foot.LowerDistance();
            normal = gp_Vec(props.Normal().XYZ());
            found = true;
        }
        return found;
    };
    BRepAdaptor_Curve curve(rail);
    for (int k = 0; k < count; ++k) {
        const gp_Pnt p = curve.Value(curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k /
                                                                  (count - 1));
        double d1 = 0.0, d2 = 0.0;
        gp_Vec n1, n2;
        if (!footOn(blend, p, d1, n1) || !footOn(support, p, d2, n2)) continue;
        figures.gap = std::max(figures.gap, d1);
        const double angle = n1.Angle(n2);
        figures.angle = std::max(figures.angle, std::min(angle, kFigPi - angle));
    }
    return figures;
}

class RynBlendBicubicFigureTest : public RynBlendMeasuredFigureTest {};

TEST_P(RynBlendBicubicFigureTest, TheFiguresAreNeverBelowTheDenseMeasurement) {
    const int continuity = GetParam().continuity;
    const ON_Brep lower = WavyBicubic(-30.0, 0.0, 0.0), upper = WavyBicubic(15.0, 4.0, 1.1);
    const CRhinoObject* objects[2] = {Doc()->AddBrepObject(lower), Doc()->AddBrepObject(upper)};
    const ON_3dPoint middles[2] = {lower.m_S[0]->PointAt(1.0, 0.5), upper.m_S[0]->PointAt(0.0, 0.5)};
    const int edges[2] = {blend_plates::EdgeAt(lower, middles[0]), blend_plates::EdgeAt(upper, middles[1])};
    ASSERT_GE(edges[0], 0);
    ASSERT_GE(edges[1], 0);
    HevKrRefPtr<RynBlendOperator> op = blend_plates::NewBlendBetween(objects, edges, continuity);
    HevKrParList* list = op->GetParameterList();
    // Both patches face up and the rails run the same way: as between the
    // plates, the second side is turned for the blend to run on from both.
    list->SetBool(HevKrWString(u"Invert1"), GetParam().invert1);
    list->SetBool(HevKrWString(u"Invert2"), true);
    ASSERT_EQ(op->Execute(0), 0) << blend_plates::Posted();
    const TopoDS_Shape twin = FigureTwin(op->GetResult());
    ASSERT_FALSE(twin.IsNull());
    TopoDS_Shape supports[2];
    zh::ToShape(lower, 1e-7, supports[0]);
    zh::ToShape(upper, 1e-7, supports[1]);
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double angleTolerance = list->GetDouble(HevKrWString(u"NewNormalTolerance"));
    const double reported = list->GetDouble(HevKrWString(u"ResultDeviation"));
    const double reportedAngle = list->GetDouble(HevKrWString(u"ResultAngleDeviation"));
    const char16_t* written[2] = {u"CurrentEdge1Continuity", u"CurrentEdge2Continuity"};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const ON_3dPoint& m = middles[side];
        const BicubicFigures f = MeasureAlongSupportEdge(twin, supports[side], gp_Pnt(m.x, m.y, m.z), 401);
        ASSERT_GE(f.gap, 0.0);
        ASSERT_GE(f.angle, 0.0);
        EXPECT_GE(reported, f.gap - 5e-6);
        EXPECT_GE(reportedAngle, f.angle - 1e-6) << "measured " << f.angle;
        const int reached = list->GetInt(HevKrWString(written[side]));
        EXPECT_LE(reached, continuity);
        if (reached >= 0) {
            EXPECT_LE(f.gap, 1.02 * tolerance);
        }
        if (reached >= 1) {
            EXPECT_LE(f.angle, 1.02 * angleTolerance) << f.angle;
        }
        if (f.gap < 0.98 * tolerance && f.angle < 0.98 * angleTolerance) {
            EXPECT_GE(reached, 1) << f.gap << " " << f.angle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BicubicPair, RynBlendBicubicFigureTest,
                         ::testing::Values(FigureCase{"G1", 0.0, 0.0, 1, false},
                                           FigureCase{"G2", 0.0, 0.0, 2, false}),
                         [](const ::testing::TestParamInfo<FigureCase>& info) { return info.param.name; });

}  // namespace
