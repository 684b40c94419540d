// A flange along one long curve of many spans on a wavy support: the
// result is measured densely along the curve against the flange the laws
// ask for (base point plus the length along the direction rule), computed
// here from the support by finite differences, and under OpenCASCADE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <gp_Pnt.hxx>

namespace FlangeWavyCurveTests {

namespace {

constexpr double kWavyPi = 3.14159265358979323846;
constexpr double kWavyIsoV = 0.5;
constexpr double kWavyLength = 10.0;
constexpr double kWavyTolerance = 0.01;

// A panel of `spans` uniform cubic spans along U (x over [0, 10 spans]) and
// one cubic span across (y over [-20, 20]), waving along x and bent across.
HevKrRefPtr<KrxNurbsDiPar> WavyPanel(int spans) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multiplicities.push_back(k == 0 || k == spans ? 4 : 1);
    }
    const KrxKnotVector u(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    auto panel = HevKrMakeRef<KrxNurbsDiPar>(u, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    const int count = u.GetNumberOfControlPoints();
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * spans * i / (count - 1);
            const double y = -20.0 + 40.0 * j / 3.0;
            panel->SetControlPoint(i, j, Krx3DPoint(x, y, 3.0 * std::sin(0.9 * i) + 0.01 * y * y + 0.05 * x));
        }
    }
    return panel;
}

Krx3DPoint WavyPoint(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

Krx3DVector WavyUnit(const Krx3DVector& v) { return v * (1.0 / v.Length()); }

// The flange the laws ask for at parameter u of the iso-curve, at fraction
// s of the length: the base point plus s L along u = n cos(-A) + N sin(-A),
// n the support's unit normal (Su x Sv) and N = T x n, T the curve's unit
// tangent; the derivatives by central differences.
Krx3DPoint WavyExpected(const KrxNurbsDiPar& panel, double u, double angle, double s) {
    const double h = 1e-6;
    const double u0 = std::max(u - h, panel.GetStartU());
    const double u1 = std::min(u + h, panel.GetEndU());
    const Krx3DVector su = WavyPoint(panel, u1, kWavyIsoV) - WavyPoint(panel, u0, kWavyIsoV);
    const Krx3DVector sv = WavyPoint(panel, u, kWavyIsoV + h) - WavyPoint(panel, u, kWavyIsoV - h);
    const Krx3DVector n = WavyUnit(su.Cross(sv));
    const Krx3DVector tangent = WavyUnit(su);
    const Krx3DVector side = tangent.Cross(n);
    const Krx3DVector direction = n * std::cos(-angle) + side * std::sin(-angle);
    return WavyPoint(panel, u, kWavyIsoV) + direction * (s * kWavyLength);
}

// The panel's iso-curve at kWavyIsoV over its spans first to last.
HevKrRefPtr<KrxNurbsMonoForm> WavyIsoCurve(const KrxNurbsDiPar& panel, int spans, int first, int last) {
    auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel.GetIsoCurve(kWavyIsoV, false));
    if (!curve) return curve;
    if (last < spans) {
        KrxCurve* rest = nullptr;
        curve->Split(static_cast<double>(last) / spans, false, rest);
        HevKrRefPtr<KrxCurve>::Adopt(rest);
    }
    if (first > 0) {
        KrxCurve* rest = nullptr;
        curve->Split(static_cast<double>(first) / spans, false, rest);
        auto* tail = dynamic_cast<KrxNurbsMonoForm*>(rest);
        if (tail == nullptr) {
            HevKrRefPtr<KrxCurve>::Adopt(rest);
            return HevKrRefPtr<KrxNurbsMonoForm>();
        }
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(tail);
    }
    return curve;
}

// The flange operator driven the way the flange build operator drives it.
HevKrRefPtr<HevKrTopObject> WavyRun(const HevKrRefPtr<HevKrTopObject>& curve,
                                    const HevKrRefPtr<HevKrTopObject>& support, double angle,
                                    HevKrRefPtr<HevKrTopFlangeOperator>& op, double smoothing = 0.0) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    CreateTopFlangeOperator(op, config);
    op->SetInputs(curve, support, nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetConfiguration(config);
    op->timeMeasurement = false;
    op->SetApproximation(4, 0, kWavyTolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->orderDefinitionOverflow = 0;
    op->parametrisationOverflow = 0;
    op->SetLaws({0.0, 1.0}, {kWavyLength, kWavyLength}, {angle, angle});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            0, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->displayFlangePoints = 0;
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(smoothing);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    return result;
}

TEST(FlangeWavyCurve, ALongCurveOfManySpansIsMetBetweenItsSectionsOrReportedAsItIs) {
    // The panel's spans, the angle, and the curve over spans first to last
    // of the panel: border to border, ending on one border or on none.
    struct Case {
        int spans;
        double degrees;
        int first, last;
    };
    for (const Case c : {Case{16, 0.0, 0, 16}, Case{12, 30.0, 0, 12}, Case{6, -20.0, 0, 6}, Case{18, 0.0, 1, 17},
                         Case{18, 15.0, 2, 18}, Case{18, 0.0, 14, 18}, Case{18, -10.0, 1, 2}}) {
        SCOPED_TRACE(std::to_string(c.spans) + " spans, angle " + std::to_string(c.degrees) + ", spans " +
                     std::to_string(c.first) + " to " + std::to_string(c.last));
        const HevKrRefPtr<KrxNurbsDiPar> panel = WavyPanel(c.spans);
        const HevKrRefPtr<KrxNurbsMonoForm> curve = WavyIsoCurve(*panel, c.spans, c.first, c.last);
        ASSERT_TRUE(curve);
        const HevKrRefPtr<HevKrTopObject> support(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, panel, 1));
        const HevKrRefPtr<HevKrTopObject> curveBody(
            GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve), false));
        const double angle = c.degrees * kWavyPi / 180.0;
        HevKrRefPtr<HevKrTopFlangeOperator> op;
        const HevKrRefPtr<HevKrTopObject> result = WavyRun(curveBody, support, angle, op);
        ASSERT_TRUE(result);

        // The result's border twin, measured at 101 stations along the curve,
        // half way out and on the free edge.
        const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
        ASSERT_NE(brep, nullptr);
        TopoDS_Shape shape;
        std::string why;
        ASSERT_TRUE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) << why;
        double measured = 0.0;
        const double a = curve->GetStartParameter();
        const double b = curve->GetEndParameter();
        for (int k = 0; k <= 100; ++k) {
            for (double s : {0.5, 1.0}) {
                const Krx3DPoint p = WavyExpected(*panel, a + (b - a) * k / 100.0, angle, s);
                BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(),
                                                    shape);
                ASSERT_TRUE(distance.IsDone());
                measured = std::max(measured, distance.Value());
            }
        }
        // Close to the tolerance everywhere; what the run reports is what is
        // measured (up to what 101 stations see beyond the points the run
        // judged itself at), and a result beyond the tolerance is reported
        // as beyond it.
        EXPECT_LT(measured, 1.25 * kWavyTolerance);
        const double reported = std::max(op->fittingDeviation, op->supportPointDeviation);
        EXPECT_GE(reported, 0.98 * measured) << "reported " << reported << " measured " << measured;
        if (measured > 1.02 * kWavyTolerance) {
            EXPECT_GT(reported, kWavyTolerance) << "measured " << measured;
        }
    }
}

// The other way round: every face of the result sampled densely (401 points
// along each of 9 cross lines, the largest refined) and each sample's
// distance from the law's flange found by brute force over the curve (the
// nearest of 40 stations refined by golden section, each station's section
// the segment from the base point along the direction rule). The run's
// figure is that distance, never below it; a flange the normal smoothing
// pulls off the law is refused with its reason.
TEST(FlangeWavyCurve, TheReportedDistanceIsTheResultMeasuredDenselyAgainstTheLaw) {
    struct Case {
        int spans;
        double degrees;
        int first, last;
        double smoothing;
        // Handed over as a chain of its spans.
        bool chain;
    };
    int refused = 0, built = 0;
    for (const Case c : {Case{18, 0.0, 1, 2, 0.0, false}, Case{18, 20.0, 1, 6, 0.0, false},
                         Case{18, 0.0, 14, 18, 0.0, false}, Case{18, -15.0, 17, 18, 0.0, false},
                         Case{18, 10.0, 2, 9, 0.0, true}, Case{12, 0.0, 3, 12, 10.0, false}}) {
        SCOPED_TRACE(std::to_string(c.spans) + " spans, angle " + std::to_string(c.degrees) + ", spans " +
                     std::to_string(c.first) + " to " + std::to_string(c.last) + ", smoothing " +
                     std::to_string(c.smoothing) + (c.chain ? ", chain" : ""));
        const HevKrRefPtr<KrxNurbsDiPar> panel = WavyPanel(c.spans);
        const HevKrRefPtr<KrxNurbsMonoForm> curve = WavyIsoCurve(*panel, c.spans, c.first, c.last);
        ASSERT_TRUE(curve);
        const HevKrRefPtr<HevKrTopObject> support(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, panel, 1));
        HevKrRefPtr<HevKrTopObject> curveBody(
            GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve), false));
        if (c.chain) {
            std::vector<HevKrRefPtr<KrxNurbsMonoForm>> spans;
            for (int k = c.first; k < c.last; ++k)
                spans.push_back(WavyIsoCurve(*panel, c.spans, k, k + 1));
            curveBody = FlangeCurvesTestSupport::ChainBody(spans);
        }
        const double angle = c.degrees * kWavyPi / 180.0;
        const double a = curve->GetStartParameter(), b = curve->GetEndParameter();
        // Distance of p from the section at curve parameter u, between the
        // length fractions from and to.
        auto fromSection = [&](const Krx3DPoint& p, double u, double from, double to) {
            const Krx3DPoint base = WavyPoint(*panel, u, kWavyIsoV);
            const Krx3DVector direction = WavyUnit(WavyExpected(*panel, u, angle, 1.0) - base);
            const double s = std::min(std::max((p - base).Dot(direction), from), to);
            return p.DistanceTo(base + direction * s);
        };
        auto fromLaw = [&](const Krx3DPoint& p, double from, double to) {
            const int n = 40;
            int best = 0;
            double bestValue = 1e300;
            for (int i = 0; i <= n; ++i) {
                const double d = fromSection(p, a + (b - a) * i / n, from, to);
                if (d < bestValue) bestValue = d, best = i;
            }
            double lo = a + (b - a) * std::max(0, best - 1) / n, hi = a + (b - a) * std::min(n, best + 1) / n;
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            for (int k = 0; k < 40; ++k) {
                const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                if (fromSection(p, x1, from, to) < fromSection(p, x2, from, to)) hi = x2; else lo = x1;
            }
            return std::min(bestValue, fromSection(p, 0.5 * (lo + hi), from, to));
        };
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<HevKrTopFlangeOperator> op;
        const HevKrRefPtr<HevKrTopObject> result = WavyRun(curveBody, support, angle, op, c.smoothing);
        if (!result) {
            ++refused;
            EXPECT_EQ(op->runStatus, 3);
            const HevKrRefPtr<HevKrErrorMessage> posted = HevKrErrorMsgHandler::Instance()->GetLastMessage(3);
            ASSERT_TRUE(posted);
            EXPECT_STREQ(posted->GetId(), "FlangeOutsideTolerance");
            continue;
        }
        ++built;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        dynamic_cast<HevKrTopBody*>(result.Get())->GetSurfaces(surfaces);
        ASSERT_FALSE(surfaces.empty());
        const double dense = FlangeCurvesTestSupport::DenseLawDeviation(surfaces, kWavyLength, fromLaw);
        EXPECT_LE(dense, 2.0 * kWavyTolerance);
        for (const double reported : {op->fittingDeviation, op->supportPointDeviation}) {
            EXPECT_GE(reported, dense - 1e-9) << "reported " << reported << " measured " << dense;
            EXPECT_LE(reported, dense * 1.02 + 1e-6) << "reported " << reported << " measured " << dense;
        }
    }
    EXPECT_GT(built, 0);
    EXPECT_GT(refused, 0);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

}  // namespace

}  // namespace FlangeWavyCurveTests
