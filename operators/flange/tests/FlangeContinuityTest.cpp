// The flange made to meet its support with tangent (1), curvature (2) and
// G3 (3) continuity by the edge matching: normals and normal curvatures
// across the base curve, measured on OpenCASCADE twins of the support and
// of the result, for strips that leave a doubly curved panel in its tangent
// plane. A strip whose angle law tilts it out of that plane keeps its angle:
// the matching must not turn the tangent plane the law has set.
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
// with (y + 20)^2) and along x: curved across both of the boundaries a
// flange is pulled off, so a ruled strip cannot follow it.
HevKrRefPtr<KrxNurbsDiPar> FlangeContinuityPanel() {
    return HeightPanel([](double x, double y) { return 0.01 * (y + 20.0) * (y + 20.0) + 0.006 * x * x; });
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

struct FlangeContinuityCase {
    const char* name;
    bool alongUEnd;   // the flange curve: the panel's U end (else its V end)
    int continuity;   // 0: no matching, the strip as fitted
    double tilt;      // degrees the flange leaves out of the support's tangent plane
};

struct FlangeContinuityFigures {
    double worstAngle = 0.0;
    double worstCurvature = 0.0;
    double largestCurvature = 0.0;
};

// The flange pulled off a boundary of the curved panel, leaving it in the
// panel's tangent plane turned by `tilt` towards the normal; the normals and
// the normal curvatures across the base curve of the support and of the
// result at 50 samples.
void FlangeContinuityMeasure(const FlangeContinuityCase& c, FlangeContinuityFigures& figures) {
    auto panel = FlangeContinuityPanel();
    HevKrRefPtr<KrxNurbsMonoForm> boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        c.alongUEnd ? panel->GetIsoCurve(panel->GetEndU(), true) : panel->GetIsoCurve(panel->GetEndV(), false));
    ASSERT_TRUE(boundary);
    auto uvAt = [&c](double t, double uv[2]) {
        uv[0] = c.alongUEnd ? 1.0 : t;
        uv[1] = c.alongUEnd ? t : 1.0;
    };
    // The side the flange leaves to: u = -N sin(A) with N = T x n; at A = 90
    // degrees u = -N. The outward direction beyond the boundary is the
    // derivative across it.
    double uvMid[2];
    uvAt(0.5, uvMid);
    Krx3DPoint p;
    Krx3DVector n, su, sv;
    panel->EvaluatePointNormalTo(uvMid, p, n);
    panel->EvaluateFirstTo(uvMid, su, sv);
    const Krx3DVector along = c.alongUEnd ? sv : su;
    const Krx3DVector out = c.alongUEnd ? su : sv;
    const Krx3DVector side = along.Cross(n);
    const double a = 0.5 * kContinuityPi - c.tilt * kContinuityPi / 180.0;
    const double angle = side.Dot(out) < 0.0 ? a : -a;

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    HevKrRefPtr<HevKrTopObject> support = FaceBody(panel);
    op->SetInputs(CurveBody(boundary), support, nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->SetLaws({0.0, 1.0}, {8.0, 8.0}, {angle, angle});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            c.continuity, false, 0.6, true);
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
    for (int k = 0; k < 50; ++k) {
        const double t = (k + 0.5) / 50.0;
        double q[3], d[3];
        boundary->Evaluate(t, q, d);
        const gp_Pnt point(q[0], q[1], q[2]);
        double uv[2];
        uvAt(t, uv);
        Krx3DVector du, dv;
        panel->EvaluateFirstTo(uv, du, dv);
        const Krx3DVector across = c.alongUEnd ? du : dv;
        const gp_Vec acrossVec(across[0], across[1], across[2]);
        const FlangeContinuityLocal sa = FlangeContinuityAt(supportFaces, point, acrossVec);
        const FlangeContinuityLocal fb = FlangeContinuityAt(flangeFaces, point, acrossVec);
        ASSERT_LT(fb.distance, 0.01) << t;
        // Line angle: the two faces may be oriented either way.
        double line = sa.normal.Angle(fb.normal);
        line = std::min(line, kContinuityPi - line);
        figures.worstAngle = std::max(figures.worstAngle, line);
        const double sign = sa.normal.Dot(fb.normal) < 0.0 ? -1.0 : 1.0;
        figures.worstCurvature = std::max(figures.worstCurvature, std::fabs(sa.curvature - sign * fb.curvature));
        figures.largestCurvature =
            std::max({figures.largestCurvature, std::fabs(sa.curvature), std::fabs(fb.curvature)});
    }
}

class FlangeContinuityToSupport : public ::testing::TestWithParam<FlangeContinuityCase> {};

// With continuity 1 and more the normals meet within "NewNormalTolerance"
// (0.5 degrees) where the law continues the support; a tilted strip keeps
// its tilt; with 2 and more the normal curvatures across agree
// within 1 % of the largest.
TEST_P(FlangeContinuityToSupport, NormalsAndCurvaturesAcrossTheBaseCurve) {
    const FlangeContinuityCase& c = GetParam();
    FlangeContinuityFigures figures;
    FlangeContinuityMeasure(c, figures);
    if (HasFatalFailure()) {
        return;
    }
    if (c.tilt != 0.0) {
        // The law's angle is kept: the strip leaves the support at its tilt.
        EXPECT_NEAR(figures.worstAngle, std::fabs(c.tilt) * kContinuityPi / 180.0, 0.5 * kContinuityPi / 180.0);
        return;
    }
    EXPECT_LT(figures.worstAngle, 0.5 * kContinuityPi / 180.0);
    if (c.continuity >= 2) {
        ASSERT_GT(figures.largestCurvature, 0.0);
        EXPECT_LT(figures.worstCurvature, 0.01 * figures.largestCurvature);
    }
}

const FlangeContinuityCase kFlangeContinuityCases[] = {
    {"TangentAlongVEnd", false, 1, 0.0},        {"CurvatureAlongVEnd", false, 2, 0.0},
    {"TangentKinkedAlongVEnd", false, 1, 10.0}, {"CurvatureKinkedAlongVEnd", false, 2, 10.0},
    {"G3KinkedAlongVEnd", false, 3, 10.0},      {"TangentKinkedAlongUEnd", true, 1, -10.0},
    {"CurvatureKinkedAlongUEnd", true, 2, -10.0},
};

INSTANTIATE_TEST_SUITE_P(Cases, FlangeContinuityToSupport, ::testing::ValuesIn(kFlangeContinuityCases),
                         [](const ::testing::TestParamInfo<FlangeContinuityCase>& info) {
                             return std::string(info.param.name);
                         });

// The measure sees what the matching adds: without continuity the ruled
// strip has no curvature across, so the panel's curvature is missed
// entirely (and the tilted strip leaves the support at its tilt).
TEST(FlangeContinuity, UnmatchedStripShowsTheKinkAndTheMissingCurvature) {
    FlangeContinuityFigures figures;
    FlangeContinuityMeasure({"Unmatched", false, 0, 10.0}, figures);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_GT(figures.worstAngle, 5.0 * kContinuityPi / 180.0);
    EXPECT_GT(figures.worstCurvature, 0.5 * figures.largestCurvature);
}

}  // namespace
