// The flange continuing its support with tangent (1) and curvature (2)
// continuity: normals and normal curvatures across the base curve, measured
// on OpenCASCADE twins of the support and of the result.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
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

constexpr double kContinuityPi = 3.14159265358979323846;

// A bicubic panel over x in [0, 40], y in [-20, 0], bent across y (z grows
// with (y + 20)^2) and a little along x.
HevKrRefPtr<KrxNurbsDiPar> FlangeContinuityPanel() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 40.0 * i / 3.0, y = -20.0 + 20.0 * j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.01 * (y + 20.0) * (y + 20.0) + 0.002 * x * x));
        }
    }
    return s;
}

struct FlangeContinuityFace {
    TopoDS_Face face;
    Handle(Geom_Surface) surface;
};

std::vector<FlangeContinuityFace> FlangeContinuityFaces(const HevKrTopObject* body) {
    std::vector<FlangeContinuityFace> out;
    const ON_Brep* brep = OperatorTest::BrepOf(body);
    if (brep == nullptr) {
        return out;
    }
    TopoDS_Shape shape;
    std::string why;
    if (!zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) {
        return out;
    }
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face f = TopoDS::Face(e.Current());
        out.push_back({f, BRep_Tool::Surface(f)});
    }
    return out;
}

// Normal and normal curvature along a direction at the foot of p on the
// nearest of the faces.
struct FlangeContinuityLocal {
    gp_Dir normal;
    double curvature = 0.0;
    double distance = 1e30;
};

FlangeContinuityLocal FlangeContinuityAt(const std::vector<FlangeContinuityFace>& faces, const gp_Pnt& p,
                                         const gp_Vec& across) {
    FlangeContinuityLocal best;
    for (const auto& f : faces) {
        GeomAPI_ProjectPointOnSurf projection(p, f.surface);
        if (projection.NbPoints() == 0 || projection.LowerDistance() >= best.distance) {
            continue;
        }
        double u = 0.0, v = 0.0;
        projection.LowerDistanceParameters(u, v);
        GeomLProp_SLProps props(f.surface, u, v, 2, 1e-9);
        if (!props.IsNormalDefined()) {
            continue;
        }
        best.distance = projection.LowerDistance();
        best.normal = props.Normal();
        // Normal curvature along the tangent direction nearest to `across`.
        const gp_Vec su = props.D1U(), sv = props.D1V();
        const double e = su.Dot(su), ff = su.Dot(sv), g = sv.Dot(sv);
        const double du = across.Dot(su), dv = across.Dot(sv);
        const double det = e * g - ff * ff;
        const double a = (du * g - dv * ff) / det, b = (dv * e - du * ff) / det;
        const gp_Vec t = su * a + sv * b;
        const gp_Vec second = props.D2U() * (a * a) + props.DUV() * (2.0 * a * b) + props.D2V() * (b * b);
        best.curvature = second.Dot(gp_Vec(best.normal)) / t.SquareMagnitude();
    }
    return best;
}

void FlangeContinuityCheck(int continuity) {
    auto panel = FlangeContinuityPanel();
    // The panel's boundary at y = 0 as the flange curve, the flange
    // continuing the panel beyond it.
    HevKrRefPtr<KrxNurbsMonoForm> boundary =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(panel->GetEndV(), false));
    if (!boundary) {
        ADD_FAILURE() << "no boundary";
        return;
    }
    // The side the flange leaves to: u = -N sin(A) with N = T x n; at A = 90
    // degrees u = -N. The outward direction beyond the boundary is +Sv.
    const double uvMid[2] = {0.5, 1.0};
    Krx3DPoint p;
    Krx3DVector n, su, sv;
    panel->EvaluatePointNormalTo(uvMid, p, n);
    panel->EvaluateFirstTo(uvMid, su, sv);
    const Krx3DVector side = su.Cross(n);
    const double angle = side.Dot(sv) < 0.0 ? 0.5 * kContinuityPi : -0.5 * kContinuityPi;

    {
        HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
        HevKrRefPtr<HevKrTopFlangeOperator> op;
        CreateTopFlangeOperator(op, config);
        HevKrRefPtr<HevKrTopObject> support = FaceBody(panel);
        op->SetInputs(CurveBody(boundary), support, nullptr, nullptr);
        op->SetOvercrowning(0.0, 0.0, 0, 0);
        op->SetCircular(false, 0.0, 0);
        op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
        op->SetLaws({0.0, 1.0}, {8.0, 8.0}, {angle, angle});
        op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0,
                                1, continuity, false, 0.6, true);
        op->SetEdgeExtension(false, false, 0.0, 0.0);
        op->UpdateOneSidedFlag();
        op->SetSegmentationMode(0);
        op->SetUseFixSupportNormal(true);
        op->SetBothSides(0, 1, 1.0);
        op->SetNormalSmoothingFactor(0.0);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result);

        const auto supportFaces = FlangeContinuityFaces(support.Get());
        const auto flangeFaces = FlangeContinuityFaces(result.Get());
        ASSERT_FALSE(supportFaces.empty());
        ASSERT_FALSE(flangeFaces.empty());
        double worstAngle = 0.0, worstCurvature = 0.0, largestCurvature = 0.0;
        for (int k = 0; k < 50; ++k) {
            const double t = (k + 0.5) / 50.0;
            double q[3], d[3];
            boundary->Evaluate(t, q, d);
            const gp_Pnt point(q[0], q[1], q[2]);
            const double uv[2] = {t, 1.0};
            Krx3DVector across, unusedU;
            panel->EvaluateFirstTo(uv, unusedU, across);
            const gp_Vec acrossVec(across[0], across[1], across[2]);
            const FlangeContinuityLocal a = FlangeContinuityAt(supportFaces, point, acrossVec);
            const FlangeContinuityLocal b = FlangeContinuityAt(flangeFaces, point, acrossVec);
            ASSERT_LT(b.distance, 0.01) << t;
            // Line angle: the two faces may be oriented either way.
            double line = a.normal.Angle(b.normal);
            line = std::min(line, kContinuityPi - line);
            worstAngle = std::max(worstAngle, line);
            const double sign = a.normal.Dot(b.normal) < 0.0 ? -1.0 : 1.0;
            worstCurvature = std::max(worstCurvature, std::fabs(a.curvature - sign * b.curvature));
            largestCurvature = std::max({largestCurvature, std::fabs(a.curvature), std::fabs(b.curvature)});
        }
        EXPECT_LT(worstAngle, 0.5 * kContinuityPi / 180.0);
        if (continuity == 2) {
            ASSERT_GT(largestCurvature, 0.0);
            EXPECT_LT(worstCurvature, 0.01 * largestCurvature);
        }
    }
}

TEST(FlangeContinuity, TangentAcrossTheBaseCurve) { FlangeContinuityCheck(1); }

// The curvature continuity comes from the edge matching's solver; without
// its revision the matching answers false and the ruled fit (curvature 0
// across) stays.
TEST(FlangeContinuity, DISABLED_CurvatureAcrossTheBaseCurve) { FlangeContinuityCheck(2); }

}  // namespace
