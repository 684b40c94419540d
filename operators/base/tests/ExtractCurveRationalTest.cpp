// A rational edge of one span (an exact circular arc) extracted into a
// polynomial curve keeps its shape: every point of the result lies on the
// arc's circle within twice the extraction tolerance (the fitting measures
// at its own samples, the test densely between them).
#include "operators/base/HevKrExtractCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"

namespace {

// The quarter circle of radius r about the origin in the XY plane, as the
// exact rational quadratic.
HevKrRefPtr<KrxNurbsMonoForm> ExtractRationalQuarterCircle(double r) {
    const double w = std::sqrt(0.5);
    const std::vector<double> values = {r, 0.0, 0.0, 1.0, r * w, r * w, 0.0, w, 0.0, r, 0.0, 1.0};
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
}

TEST(ExtractCurveRational, SingleSpanArcKeepsItsCircle) {
    const double r = 10.0;
    const HevKrRefPtr<KrxNurbsMonoForm> arc = ExtractRationalQuarterCircle(r);
    ASSERT_TRUE(arc->IsRational());
    const HevKrRefPtr<HevKrTopBody> body =
        GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(arc), false);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    for (bool keepOrder : {true, false}) {
        HevKrExtractCurve extractor(config.Get());
        extractor.SetInput(body.Get(), 0);
        extractor.SetFitSettings(0.001, 0.0, 1, 0);
        extractor.SetKeepOrder(keepOrder);
        ASSERT_TRUE(extractor.ExecuteAt(0));
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        extractor.GetCurve(curve);
        ASSERT_TRUE(curve);
        double worst = 0.0;
        for (int i = 0; i <= 200; ++i) {
            const double t =
                curve->GetStartParameter() + (curve->GetEndParameter() - curve->GetStartParameter()) * i / 200.0;
            double p[3];
            curve->Evaluate(t, p);
            worst = std::max(worst, std::fabs(std::hypot(p[0], p[1]) - r) + std::fabs(p[2]));
        }
        EXPECT_LT(worst, 0.002) << "keep order " << keepOrder;
        // The ends stay the arc's ends.
        double a[3], b[3];
        curve->Evaluate(curve->GetStartParameter(), a);
        curve->Evaluate(curve->GetEndParameter(), b);
        EXPECT_LT(Krx3DPoint(a).DistanceTo(Krx3DPoint(r, 0.0, 0.0)), 0.001);
        EXPECT_LT(Krx3DPoint(b).DistanceTo(Krx3DPoint(0.0, r, 0.0)), 0.001);
    }
}

}  // namespace
