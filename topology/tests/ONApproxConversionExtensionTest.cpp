// Extension parameters by length: the parameters beyond a curve's ends at
// which its extrapolation has grown by a wanted length, measured here
// independently (closed form for a line, the host's arc length of the
// extrapolated curve otherwise); the search is bounded.
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"

#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

// The time bounds below separate a bounded search from the old unbounded one
// (seconds to tens of seconds in an optimised build); sanitized builds run
// some ten times slower, so their bounds stretch with them. They count
// processor time, so that a busy machine does not fail them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kBuildSlowdown = 10.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr double kBuildSlowdown = 10.0;
#else
constexpr double kBuildSlowdown = 1.0;
#endif
#else
constexpr double kBuildSlowdown = 1.0;
#endif

namespace {

std::unique_ptr<ON_NurbsCurve> BentCubic() {
    auto c = std::make_unique<ON_NurbsCurve>(3, false, 4, 5);
    const double knots[] = {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0};
    for (int i = 0; i < 7; ++i) c->SetKnot(i, knots[i]);
    const ON_3dPoint cvs[] = {{0, 0, 0}, {1, 1, 0}, {2, 1.2, 0.5}, {3, 0.5, 0.8}, {4, 0, 1}};
    for (int i = 0; i < 5; ++i) c->SetCV(i, cvs[i]);
    return c;
}

// The host's arc length between two parameters of the curve extrapolated
// to [a, b] the same way (rebuilt here and written back to the host).
double HostLengthOfExtension(const ON_NurbsCurve& curve, double a, double b, double t0, double t1) {
    KrxNurbsMonoForm* kernel = ONNurbsCurveToMonoForm(&curve, false);
    if (kernel == nullptr) return NAN;
    KrxMonoFormExtrapolation extrapolation(kernel, a, b, 0, 0);
    extrapolation.SetJunctionKnots(1);
    extrapolation.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> extended;
    extrapolation.GetResult(extended);
    kernel->Release();
    if (!extended) return NAN;
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(extended.Get()));
    if (!host) return NAN;
    double length = NAN;
    const ON_Interval range(std::min(t0, t1), std::max(t0, t1));
    if (!host->GetLength(&length, 1e-10, &range)) return NAN;
    return length;
}

}  // namespace

TEST(ONApproxConversionExtension, LineGrowsByTheWantedLengthAtBothEnds) {
    // A line of length 5 on [0, 1]: beyond its ends the extension is the
    // same line, so the length is |t - end| * 5.
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0));
    for (double wanted : {0.3, 1.0, 7.5}) {
        SCOPED_TRACE(wanted);
        double t0 = 0.0, t1 = 0.0;
        ASSERT_TRUE(ExtensionParametersByLength(&line, wanted, true, true, t0, t1, 0, 0, 1));
        EXPECT_LT(t0, 0.0);
        EXPECT_GT(t1, 1.0);
        EXPECT_NEAR(-t0 * 5.0, wanted, 0.01);
        EXPECT_NEAR((t1 - 1.0) * 5.0, wanted, 0.01);
    }
}

TEST(ONApproxConversionExtension, PlanarCurvesAreMeasuredInTheirPlane) {
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0));
    line.ChangeDimension(2);
    double t0 = 0.0, t1 = 0.0;
    ASSERT_TRUE(ExtensionParametersByLength(&line, 2.0, true, true, t0, t1, 0, 0, 1));
    EXPECT_NEAR(-t0 * 5.0, 2.0, 0.01);
    EXPECT_NEAR((t1 - 1.0) * 5.0, 2.0, 0.01);
}

TEST(ONApproxConversionExtension, CurvedCurveGrowsByTheWantedLength) {
    auto curve = BentCubic();
    const double wanted = 0.8;
    double t0 = 0.0, t1 = 0.0;
    ASSERT_TRUE(ExtensionParametersByLength(curve.get(), wanted, true, true, t0, t1, 0, 0, 1));
    // The extrapolation ranges the search used: the domain widened by twice
    // the wanted length in parameter terms.
    double total = 0.0;
    ASSERT_TRUE(curve->GetLength(&total));
    const double offset = 2.0 * wanted * 2.0 / total;
    EXPECT_NEAR(HostLengthOfExtension(*curve, -offset, 2.0, t0, 0.0), wanted, 0.01);
    EXPECT_NEAR(HostLengthOfExtension(*curve, 0.0, 2.0 + offset, 2.0, t1), wanted, 0.01);
}

TEST(ONApproxConversionExtension, OneEndOnlyIsNotAnAnswer) {
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0));
    double t0 = 123.0, t1 = 456.0;
    EXPECT_FALSE(ExtensionParametersByLength(&line, 1.0, true, false, t0, t1, 0, 0, 1));
    // The end that was searched is still written; the other is untouched.
    EXPECT_NEAR(-t0 * 5.0, 1.0, 0.01);
    EXPECT_EQ(t1, 456.0);
    t0 = 123.0;
    EXPECT_FALSE(ExtensionParametersByLength(&line, 1.0, false, true, t0, t1, 0, 0, 1));
    EXPECT_EQ(t0, 123.0);
    EXPECT_NEAR((t1 - 1.0) * 5.0, 1.0, 0.01);
    EXPECT_FALSE(ExtensionParametersByLength(&line, 1.0, false, false, t0, t1, 0, 0, 1));
}

TEST(ONApproxConversionExtension, SearchIsBoundedWhenNoHalvingLandsWithinTheAccuracy) {
    // Lengths that jump from 0 to twice the wanted one at a single parameter:
    // no halving ever comes within 0.01, and without a bound the search
    // would run forever.
    int calls = 0;
    const auto jumping = [&calls](double t) {
        ++calls;
        return t < -0.3 ? 2.0 : 0.0;
    };
    double found = 99.0;
    EXPECT_FALSE(hevkr_approx::BisectExtensionParameter(jumping, 0.0, -1.0, 1.0, found));
    EXPECT_EQ(found, 99.0);
    EXPECT_LE(calls, hevkr_approx::kExtensionSearchHalvings + 1);

    // A smooth length is found within the accuracy, from either side.
    for (double from : {0.0, 3.0}) {
        const double bound = from == 0.0 ? -2.0 : 5.0;
        const auto linear = [from](double t) { return 1.7 * std::fabs(t - from); };
        ASSERT_TRUE(hevkr_approx::BisectExtensionParameter(linear, from, bound, 2.0, found));
        EXPECT_NEAR(linear(found), 2.0, 0.01);
    }
    // A bound that does not reach the wanted length, and lengths that are not numbers.
    EXPECT_FALSE(hevkr_approx::BisectExtensionParameter([](double t) { return std::fabs(t); }, 0.0, -1.0, 5.0,
                                                        found));
    EXPECT_FALSE(hevkr_approx::BisectExtensionParameter([](double t) { return t < -0.5 ? 9.0 : NAN; }, 0.0, -1.0,
                                                        1.0, found));
}

TEST(ONApproxConversionExtension, BadInputIsRefused) {
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0));
    double t0 = 0.0, t1 = 0.0;
    EXPECT_FALSE(ExtensionParametersByLength(nullptr, 1.0, true, true, t0, t1, 0, 0, 1));
    EXPECT_FALSE(ExtensionParametersByLength(&line, 0.0, true, true, t0, t1, 0, 0, 1));
    EXPECT_FALSE(ExtensionParametersByLength(&line, -1.0, true, true, t0, t1, 0, 0, 1));
    EXPECT_FALSE(ExtensionParametersByLength(&line, NAN, true, true, t0, t1, 0, 0, 1));
    EXPECT_FALSE(ExtensionParametersByLength(&line, INFINITY, true, true, t0, t1, 0, 0, 1));
    ON_LineCurve point(ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1));
    EXPECT_FALSE(ExtensionParametersByLength(&point, 1.0, true, true, t0, t1, 0, 0, 1));
    auto nan = BentCubic();
    nan->m_cv[4] = NAN;
    EXPECT_FALSE(ExtensionParametersByLength(nan.get(), 1.0, true, true, t0, t1, 0, 0, 1));
}


TEST(ONApproxConversionExtension, LengthsBeyondTheMeasurableAnswerFalseAtOnce) {
    // From about 4.5e12 on, the rounding of a length exceeds what its
    // integral is computed to, so no parameter can be confirmed within 0.01.
    // These took seconds each, a thousand unresolvable integrals per end.
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0));
    auto cubic = BentCubic();
    const ON_Curve* curves[] = {&line, cubic.get()};
    const std::clock_t start = std::clock();
    for (const ON_Curve* curve : curves) {
        for (double wanted : {1e13, 1e20, 1e25, 1e300, std::numeric_limits<double>::max()}) {
            SCOPED_TRACE(wanted);
            double t0 = 123.0, t1 = 456.0;
            EXPECT_FALSE(ExtensionParametersByLength(curve, wanted, true, true, t0, t1, 0, 0, 1));
            EXPECT_EQ(t0, 123.0);
            EXPECT_EQ(t1, 456.0);
        }
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 0.5 * kBuildSlowdown);

    // Below that the search still answers, to the accuracy its lengths have.
    double t0 = 0.0, t1 = 0.0;
    ASSERT_TRUE(ExtensionParametersByLength(&line, 4e12, true, true, t0, t1, 0, 0, 1));
    EXPECT_NEAR(-t0 * 5.0, 4e12, 0.01);
    EXPECT_NEAR((t1 - 1.0) * 5.0, 4e12, 0.01);
    const double wanted = 1e12;
    ASSERT_TRUE(ExtensionParametersByLength(cubic.get(), wanted, true, true, t0, t1, 0, 0, 1));
    double total = 0.0;
    ASSERT_TRUE(cubic->GetLength(&total));
    const double offset = 2.0 * wanted * 2.0 / total;
    EXPECT_NEAR(HostLengthOfExtension(*cubic, -offset, 2.0, t0, 0.0), wanted, 1e-6 * wanted);
    EXPECT_NEAR(HostLengthOfExtension(*cubic, 0.0, 2.0 + offset, 2.0, t1), wanted, 1e-6 * wanted);
}

TEST(ONApproxConversionExtension, SearchIsBoundedByTheWorkOfItsLengths) {
    // Far from the origin the curve's speed is rounding noise, the length
    // integrals cannot converge and each one runs to its refinement limit:
    // the search took some twenty seconds here. Whatever it answers, the work
    // of its integrals bounds it.
    auto far = BentCubic();
    for (int i = 0; i < far->CVCount(); ++i) {
        ON_3dPoint p;
        ASSERT_TRUE(far->GetCV(i, p));
        ASSERT_TRUE(far->SetCV(i, ON_3dPoint(p.x + 1e16, p.y + 1e16, p.z)));
    }
    double t0 = 0.0, t1 = 0.0;
    const std::clock_t start = std::clock();
    ExtensionParametersByLength(far.get(), 1e9, true, true, t0, t1, 0, 0, 1);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 3.0 * kBuildSlowdown);
}
