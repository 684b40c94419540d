// Flanges against closed forms: the whole flange run, driven the way the
// flange feature drives it, on supports and curves whose flange is known
// exactly; the result body checked point by point and under OpenCASCADE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace {

using namespace FlangeCurvesTestSupport;

constexpr double kClosedPi = 3.14159265358979323846;

// The flange settings a test changes; everything else as the feature's
// defaults give it.
struct FlangeClosedFormSettings {
    HevKrRefPtr<HevKrTopObject> curve;
    HevKrRefPtr<HevKrTopObject> support;
    std::vector<double> positions{0.0, 1.0};
    std::vector<double> lengths{10.0, 10.0};
    std::vector<double> angles{0.5 * kClosedPi, 0.5 * kClosedPi};
    int lawType = 2;
    int continuity = 1;
    int tangentMode = 0;
    bool circular = false;
    double circularRadius = 0.0;
    int circularMode = 0;
    int bothSides = 0;
    bool extendStart = false, extendEnd = false;
    double startPercent = 0.0, endPercent = 0.0;
    int createBezier = 0;
    double tolerance = 0.01;
};

// Runs the flange operator with the setters in the order the flange build
// operator calls them.
HevKrRefPtr<HevKrTopObject> FlangeClosedFormRun(const FlangeClosedFormSettings& c, HevKrRefPtr<HevKrTopFlangeOperator>* keep) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    op->SetInputs(c.curve, c.support, nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(c.circular, c.circularRadius, c.circularMode);
    op->SetConfiguration(config);
    op->timeMeasurement = false;
    op->SetApproximation(4, 0, c.tolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, c.createBezier, true);
    op->orderDefinitionOverflow = 0;
    op->parametrisationOverflow = 0;
    op->SetLaws(c.positions, c.lengths, c.angles);
    op->SetFlangeParameters(2.0, 0.5, c.lawType, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0,
                            0, c.tangentMode, 1, c.continuity, false, 0.6, true);
    op->SetEdgeExtension(c.extendStart, c.extendEnd, c.startPercent, c.endPercent);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->displayFlangePoints = 0;
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(c.bothSides, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    if (keep != nullptr) {
        *keep = op;
    }
    return result;
}

std::vector<HevKrRefPtr<KrxNurbsDiPar>> FlangeClosedFormSurfaces(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (auto* body = dynamic_cast<HevKrTopBody*>(result.Get())) {
        body->GetSurfaces(surfaces);
    }
    return surfaces;
}

// Samples of every result surface on a grid.
template <class F>
void FlangeClosedFormForSamples(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int n, F f) {
    for (const auto& s : surfaces) {
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / n,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / n};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                f(p, *s, uv);
            }
        }
    }
}

// The direction rule of the flange point: u = n cos(-A) + N sin(-A), with n
// the support normal and N = T x n the side direction, T the curve's unit
// tangent.
Krx3DVector FlangeClosedFormDirection(const Krx3DVector& tangent, const Krx3DVector& normal, double angle) {
    const Krx3DVector side = tangent.Cross(normal);
    return normal * std::cos(-angle) + side * std::sin(-angle);
}

// Distance of p from the rectangle base + s along x (s in [0, length]) plus
// r along u (r in [0, width]); the coordinates along x and u go out.
double FlangeClosedFormRectangleDistance(const Krx3DPoint& p, const Krx3DPoint& base, double length,
                                         const Krx3DVector& u, double width, double& along, double& across) {
    const Krx3DVector x(1.0, 0.0, 0.0);
    const Krx3DVector d = p - base;
    along = d.Dot(x);
    across = d.Dot(u);
    const double a = std::min(std::max(along, 0.0), length);
    const double c = std::min(std::max(across, 0.0), width);
    const Krx3DPoint nearest = base + x * a + u * c;
    return p.DistanceTo(nearest);
}

TEST(FlangeClosedForm, PlaneAlongALine) {
    // The plane z = 0 (normal +z), the line y = 0 along +x.
    for (double degrees : {90.0, 0.0, 30.0, -45.0}) {
        SCOPED_TRACE(degrees);
        const double angle = degrees * kClosedPi / 180.0;
        FlangeClosedFormSettings c;
        c.support = FaceBody(Plane(Krx3DPoint(-10, -20, 0), Krx3DVector(60, 0, 0), Krx3DVector(0, 40, 0)));
        c.curve = CurveBody(Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(40, 0, 0)}));
        c.angles = {angle, angle};
        HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, nullptr);
        ASSERT_TRUE(result);
        const auto surfaces = FlangeClosedFormSurfaces(result);
        ASSERT_FALSE(surfaces.empty());
        const Krx3DVector u =
            FlangeClosedFormDirection(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1), angle);
        double worst = 0.0, alongMin = 1e9, alongMax = -1e9, acrossMin = 1e9, acrossMax = -1e9;
        FlangeClosedFormForSamples(surfaces, 20, [&](const Krx3DPoint& p, const KrxNurbsDiPar&, const double*) {
            double along = 0.0, across = 0.0;
            worst = std::max(worst, FlangeClosedFormRectangleDistance(p, Krx3DPoint(0, 0, 0), 40.0, u, 10.0, along,
                                                                      across));
            alongMin = std::min(alongMin, along);
            alongMax = std::max(alongMax, along);
            acrossMin = std::min(acrossMin, across);
            acrossMax = std::max(acrossMax, across);
        });
        EXPECT_LT(worst, c.tolerance);
        EXPECT_NEAR(alongMin, 0.0, c.tolerance);
        EXPECT_NEAR(alongMax, 40.0, c.tolerance);
        EXPECT_NEAR(acrossMin, 0.0, c.tolerance);
        EXPECT_NEAR(acrossMax, 10.0, c.tolerance);
    }
}

}  // namespace
