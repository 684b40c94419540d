// The flange's tangent mode: the sections leave the flange curve along the
// support's parameter line across it (not perpendicular to the curve), the
// strip starts tangent to the support, and the angle deviation it reports
// agrees with the normal angle measured on OpenCASCADE twins.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"

namespace {

using namespace FlangeCurvesTestSupport;

constexpr double kTangentModePi = 3.14159265358979323846;

// A bicubic panel whose V parameter lines cross its V-end boundary at a
// slant (each row shifted along x by 10 per unit of v), flat or bent.
HevKrRefPtr<KrxNurbsDiPar> TangentModePanel(bool bent) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double y = -20.0 + 20.0 * j / 3.0;
            const double x = 40.0 * i / 3.0 + 10.0 * j / 3.0;
            const double z = bent ? 0.01 * (y + 20.0) * (y + 20.0) + 0.004 * x * x : 0.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, z));
        }
    }
    return s;
}

TopoDS_Shape TangentModeShape(const HevKrTopObject* body) {
    TopoDS_Shape shape;
    const ON_Brep* brep = OperatorTest::BrepOf(body);
    std::string why;
    if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) {
        return TopoDS_Shape();
    }
    return shape;
}

double TangentModeDistance(const TopoDS_Shape& shape, const gp_Pnt& p) {
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
    return distance.IsDone() ? distance.Value() : 1e30;
}

// The unit normal at the foot of p on the nearest face of the shape.
bool TangentModeNormal(const TopoDS_Shape& shape, const gp_Pnt& p, gp_Dir& normal) {
    double best = 1e30;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(e.Current()));
        GeomAPI_ProjectPointOnSurf projection(p, surface);
        if (projection.NbPoints() == 0 || projection.LowerDistance() >= best) {
            continue;
        }
        double u = 0.0, v = 0.0;
        projection.LowerDistanceParameters(u, v);
        GeomLProp_SLProps props(surface, u, v, 1, 1e-9);
        if (props.IsNormalDefined()) {
            best = projection.LowerDistance();
            normal = props.Normal();
        }
    }
    return best < 0.01;
}

struct TangentModeCase {
    const char* name;
    bool bent;
    int tangentMode;
};

struct TangentModeFigures {
    double alongParameterLine = 0.0;   // largest distance of P + L s unit(Sv) from the flange
    double perpendicular = 0.0;        // the same for the section perpendicular to the curve
    double normalAngle = 0.0;          // largest line angle of flange and support normals on the base
    double reportedAngleDeviation = -1.0;
};

// A flange of length 8 at 90 degrees (in the support's tangent plane) off
// the panel's V-end boundary.
void TangentModeRun(const TangentModeCase& c, TangentModeFigures& figures) {
    const double length = 8.0;
    auto panel = TangentModePanel(c.bent);
    HevKrRefPtr<KrxNurbsMonoForm> boundary =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(panel->GetEndV(), false));
    ASSERT_TRUE(boundary);
    // The side the flange leaves to is beyond the boundary (+Sv side).
    const double uvMid[2] = {0.5, 1.0};
    Krx3DPoint p;
    Krx3DVector n, su, sv;
    panel->EvaluatePointNormalTo(uvMid, p, n);
    panel->EvaluateFirstTo(uvMid, su, sv);
    const double angle = su.Cross(n).Dot(sv) < 0.0 ? 0.5 * kTangentModePi : -0.5 * kTangentModePi;

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    HevKrRefPtr<HevKrTopObject> support = FaceBody(panel);
    op->SetInputs(CurveBody(boundary), support, nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->SetLaws({0.0, 1.0}, {length, length}, {angle, angle});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0,
                            c.tangentMode, 1, 0, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    double fitting, internal, normalDeviation, baseNormal, baseTangent, target, junction, flangeAngle, supportPoint;
    int segments, faces, points, polygons;
    op->GetResultValues(fitting, internal, figures.reportedAngleDeviation, normalDeviation, segments, faces, points,
                        baseNormal, baseTangent, target, polygons, junction, flangeAngle, supportPoint);

    const TopoDS_Shape flange = TangentModeShape(result.Get());
    const TopoDS_Shape supportShape = TangentModeShape(support.Get());
    ASSERT_FALSE(flange.IsNull());
    ASSERT_FALSE(supportShape.IsNull());
    for (int k = 0; k < 30; ++k) {
        const double t = 0.05 + 0.9 * k / 29.0;
        const double uv[2] = {t, 1.0};
        Krx3DPoint base;
        Krx3DVector normal, du, dv;
        panel->EvaluatePointNormalTo(uv, base, normal);
        panel->EvaluateFirstTo(uv, du, dv);
        const Krx3DVector line = dv.GetNormalized();
        // Perpendicular to the curve in the tangent plane, to the same side.
        Krx3DVector side = normal.Cross(du).GetNormalized();
        if (side.Dot(dv) < 0.0) {
            side = side * -1.0;
        }
        const Krx3DPoint q1 = base + line * length;
        const Krx3DPoint q2 = base + side * length;
        figures.alongParameterLine =
            std::max(figures.alongParameterLine, TangentModeDistance(flange, gp_Pnt(q1[0], q1[1], q1[2])));
        figures.perpendicular =
            std::max(figures.perpendicular, TangentModeDistance(flange, gp_Pnt(q2[0], q2[1], q2[2])));
        const gp_Pnt b(base[0], base[1], base[2]);
        gp_Dir a, f;
        ASSERT_TRUE(TangentModeNormal(supportShape, b, a)) << t;
        ASSERT_TRUE(TangentModeNormal(flange, b, f)) << t;
        double lineAngle = a.Angle(f);
        lineAngle = std::min(lineAngle, kTangentModePi - lineAngle);
        figures.normalAngle = std::max(figures.normalAngle, lineAngle);
    }
}

class FlangeTangentMode : public ::testing::TestWithParam<TangentModeCase> {};

TEST_P(FlangeTangentMode, SectionsFollowTheSupportsParameterLines) {
    const TangentModeCase& c = GetParam();
    TangentModeFigures figures;
    TangentModeRun(c, figures);
    if (HasFatalFailure()) {
        return;
    }
    // The parameter lines cross the curve 26.6 degrees off its normal: the
    // two candidate free-edge points lie 3.7 apart, well over a unit off the
    // other strip.
    if (c.tangentMode != 0) {
        EXPECT_LT(figures.alongParameterLine, 0.02);
        EXPECT_GT(figures.perpendicular, 1.0);
        // The reported deviation is measured: it agrees with the normal
        // angle on the base curve found between the rows, and stays within
        // the normal tolerance.
        EXPECT_GE(figures.reportedAngleDeviation, 0.0);
        EXPECT_LT(figures.reportedAngleDeviation, 0.00872664626);
        EXPECT_NEAR(figures.reportedAngleDeviation, figures.normalAngle, 1e-4);
    } else {
        EXPECT_LT(figures.perpendicular, 0.02);
        EXPECT_GT(figures.alongParameterLine, 1.0);
    }
    // Either way the strip leaves the support in its tangent plane.
    EXPECT_LT(figures.normalAngle, 0.5 * kTangentModePi / 180.0);
}

const TangentModeCase kTangentModeCases[] = {
    {"FlatPerpendicular", false, 0},
    {"FlatTangentMode", false, 1},
    {"BentPerpendicular", true, 0},
    {"BentTangentMode", true, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, FlangeTangentMode, ::testing::ValuesIn(kTangentModeCases),
                         [](const ::testing::TestParamInfo<TangentModeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
