// The curve-fitting operator: fit orders, sampling, end conditions, the
// measured deviation (checked against an independent dense search), given
// knots and repeated runs.
#include "topology/HevKrCurveFitting105.h"

#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A single-span kernel curve of the given order on [a, b], a bent space curve.
HevKrRefPtr<KrxNurbsMonoForm> KernelCurve(int order, double a, double b) {
    KrxKnotVector kv(order, a, b, 0.001);
    std::vector<double> values;
    for (int i = 0; i < order; ++i) {
        values.push_back(i * 2.0);
        values.push_back(std::sin(i * 1.3) * 3.0);
        values.push_back(0.4 * i * i);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, 3, 1, false));
}

// A host cubic with inner knots on [0, 3].
ON_NurbsCurve* HostCubic() {
    auto* c = new ON_NurbsCurve(3, false, 4, 6);
    const double knots[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 8; ++i) {
        c->SetKnot(i, knots[i]);
    }
    const double cv[6][3] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 2, 1}, {5, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        c->SetCV(i, ON_3dPoint(cv[i]));
    }
    return c;
}

HevKrRefPtr<HevKrCurve> OverHost(ON_Curve* curve, bool reversed) {
    auto impl =
        HevKrRefPtr<HevKrCurveImpl>::Adopt(new HevKrCurveImpl(GeometryRef<ON_Curve>::Owning(curve), reversed));
    return HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(impl.Get()));
}

HevKrRefPtr<HevKrCurveFitting105> Fitting(HevKrCurve* input) {
    return HevKrRefPtr<HevKrCurveFitting105>::Adopt(CreateCurveFitting(nullptr, input));
}

// Distance from p to the kernel curve by dense sampling and golden-section
// refinement around the best sample (independent of the kernel's search).
double DenseDistance(const KrxNurbsMonoForm& c, const Krx3DPoint& p) {
    const double a = c.GetStartParameter();
    const double b = c.GetEndParameter();
    auto dist = [&](double t) {
        double q[3];
        c.EvaluateFormRaw(t, false, 0, q);
        return std::hypot(q[0] - p.GetX(), q[1] - p.GetY(), q[2] - p.GetZ());
    };
    const int n = 2000;
    int best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (int i = 0; i <= n; ++i) {
        const double d = dist(a + (b - a) * i / n);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    double lo = a + (b - a) * std::max(best - 1, 0) / n;
    double hi = a + (b - a) * std::min(best + 1, n) / n;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int k = 0; k < 80; ++k) {
        const double x1 = hi - g * (hi - lo);
        const double x2 = lo + g * (hi - lo);
        if (dist(x1) < dist(x2)) {
            hi = x2;
        } else {
            lo = x1;
        }
    }
    return std::min(bestD, dist(0.5 * (lo + hi)));
}

Krx3DVector StartDerivative(const HevKrCurve& c, bool atEnd) {
    std::vector<double> p, d;
    c.EvaluateFirst(atEnd ? c.GetEndParameter() : c.GetStartParameter(), p, d);
    return Krx3DVector(d[0], d[1], d[2]);
}

// v turned by `angle` towards a unit vector perpendicular to it, length kept.
Krx3DVector Turned(const Krx3DVector& v, double angle) {
    const double len = std::sqrt(v.GetX() * v.GetX() + v.GetY() * v.GetY() + v.GetZ() * v.GetZ());
    Krx3DVector w(-v.GetY(), v.GetX(), 0.0);
    if (std::hypot(w.GetX(), w.GetY()) < 1e-9) {
        w = Krx3DVector(1, 0, 0);
    }
    const double wl = std::hypot(w.GetX(), w.GetY(), w.GetZ());
    const double c = std::cos(angle), s = std::sin(angle) * len / wl;
    return Krx3DVector(c * v.GetX() + s * w.GetX(), c * v.GetY() + s * w.GetY(), c * v.GetZ() + s * w.GetZ());
}

TEST(CurveFitting, FitOrderFollowsTheInputUnlessSet) {
    struct Case {
        int setOrder;  // 0: not set
        int expectedFitOrder;
        int expectedStoredOrder;
    };
    const Case cases[] = {{0, 6, 4}, {5, 5, 5}, {20, 4, 4}, {3, 4, 4}, {16, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setOrder);
        HevKrCurve input(KernelCurve(6, 0.0, 1.0), 0);
        auto fitting = Fitting(&input);
        fitting->SetTolerance(0.001);
        if (c.setOrder != 0) {
            fitting->SetOrder(c.setOrder);
            EXPECT_TRUE(fitting->GetOrderSet());
        }
        EXPECT_EQ(fitting->GetOrder(), c.expectedStoredOrder);
        ASSERT_TRUE(fitting->Run());
        EXPECT_EQ(fitting->GetFitOrder(), c.expectedFitOrder);
        HevKrRefPtr<KrxNurbsMonoForm> result;
        fitting->GetResult(result);
        ASSERT_TRUE(result);
        EXPECT_GE(result->GetOrder(), c.expectedFitOrder);
        EXPECT_LE(fitting->deviation, 0.001 + 1e-9);
    }
}

TEST(CurveFitting, LineSamplingRisesToTheMinimum) {
    HevKrRefPtr<HevKrCurve> line = OverHost(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0)), false);
    auto plain = Fitting(line.Get());
    KrxKnotVector knots;
    std::vector<double> parameters, points;
    ASSERT_TRUE(plain->SampleCurve(knots, parameters, points));
    EXPECT_EQ(knots.GetOrder(), 4);
    EXPECT_EQ(knots.GetNumberOfKnots(), 2);
    ASSERT_LT(parameters.size(), 100u);
    EXPECT_EQ(points.size(), 3 * parameters.size());
    // Parameters increase over the whole domain and the points lie on the line.
    EXPECT_DOUBLE_EQ(parameters.front(), 0.0);
    EXPECT_DOUBLE_EQ(parameters.back(), 1.0);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(parameters[i], parameters[i - 1]);
        }
        EXPECT_NEAR(points[3 * i], 3 * parameters[i], 1e-12);
        EXPECT_NEAR(points[3 * i + 1], 4 * parameters[i], 1e-12);
    }

    auto dense = Fitting(line.Get());
    dense->minimumSamples = 100;
    ASSERT_TRUE(dense->SampleCurve(knots, parameters, points));
    EXPECT_GE(parameters.size(), 100u);
    // Each level halves the intervals: the level below would have missed 100.
    EXPECT_LT(parameters.size(), 200u);

    // A minimum out of all proportion stops at a bounded level.
    auto huge = Fitting(line.Get());
    huge->minimumSamples = std::numeric_limits<int>::max();
    ASSERT_TRUE(huge->SampleCurve(knots, parameters, points));
    EXPECT_GT(parameters.size(), 10000u);
    EXPECT_LT(parameters.size(), 2000000u);
}

TEST(CurveFitting, DirectionReplacesTheStartDerivativeOnlyWhenClose) {
    struct Case {
        double degrees;
        bool replaced;
    };
    for (const Case c : {Case{0.05, true}, Case{0.2, false}}) {
        SCOPED_TRACE(c.degrees);
        HevKrRefPtr<HevKrCurve> input = OverHost(HostCubic(), false);
        const Krx3DVector d0 = StartDerivative(*input, false);
        const Krx3DVector d1 = StartDerivative(*input, true);
        // A direction of another length: replacing takes the direction itself.
        Krx3DVector direction = Turned(d0, c.degrees * kDegree);
        direction = Krx3DVector(direction.GetX() * 2, direction.GetY() * 2, direction.GetZ() * 2);
        auto fitting = Fitting(input.Get());
        fitting->SetTolerance(0.001);
        fitting->SetDirection(direction);
        ASSERT_TRUE(fitting->Run());
        const std::vector<double>& ends = fitting->GetEndConditions();
        ASSERT_EQ(ends.size(), 6u);
        const Krx3DVector& expected = c.replaced ? direction : d0;
        EXPECT_EQ(ends[0], expected.GetX());
        EXPECT_EQ(ends[1], expected.GetY());
        EXPECT_EQ(ends[2], expected.GetZ());
        EXPECT_EQ(ends[3], d1.GetX());
        EXPECT_EQ(ends[5], d1.GetZ());

        // The fitted curve starts in the direction it was given.
        HevKrRefPtr<KrxNurbsMonoForm> result;
        fitting->GetResult(result);
        ASSERT_TRUE(result);
        double p[3], d[3];
        result->EvaluateFormRaw(result->GetStartParameter(), false, 0, p, d);
        EXPECT_LT(Krx3DVector(d[0], d[1], d[2]).AngleTo(expected), 1e-6);
    }
}

TEST(CurveFitting, ReversedInputTakesTheDirectionAtItsEndAndComesBackReversed) {
    HevKrRefPtr<HevKrCurve> input = OverHost(HostCubic(), true);
    const Krx3DVector d1 = StartDerivative(*input, true);
    const Krx3DVector direction = Turned(-d1, 0.05 * kDegree);
    auto fitting = Fitting(input.Get());
    fitting->SetTolerance(0.001);
    fitting->SetDirection(direction);
    ASSERT_TRUE(fitting->Run());
    const std::vector<double>& ends = fitting->GetEndConditions();
    ASSERT_EQ(ends.size(), 6u);
    EXPECT_EQ(ends[3], -direction.GetX());
    EXPECT_EQ(ends[4], -direction.GetY());
    EXPECT_EQ(ends[5], -direction.GetZ());

    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting->GetResult(result);
    ASSERT_TRUE(result);
    // Reversed: the result starts where the host curve ends, heading along
    // the direction.
    double p[3], d[3];
    result->EvaluateFormRaw(result->GetStartParameter(), false, 0, p, d);
    EXPECT_NEAR(p[0], 5.0, 1e-6);
    EXPECT_NEAR(p[1], 0.0, 1e-6);
    EXPECT_LT(Krx3DVector(d[0], d[1], d[2]).AngleTo(direction), 1e-6);
    result->EvaluateFormRaw(result->GetEndParameter(), false, 0, p);
    EXPECT_NEAR(p[0], 0.0, 1e-6);
}

TEST(CurveFitting, ReportedDeviationBoundsTheDenseDistance) {
    // A curve the order-4 fit cannot reproduce exactly: the fit inserts
    // knots and the deviation is what is left.
    HevKrCurve input(KernelCurve(8, 0.0, 2.0), 0);
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check);
        auto fitting = Fitting(&input);
        fitting->SetTolerance(0.01);
        fitting->SetOrder(4);
        fitting->checkDeviation = check;
        ASSERT_TRUE(fitting->Run());
        HevKrRefPtr<KrxNurbsMonoForm> result;
        fitting->GetResult(result);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetRefCount(), 2);  // the operator's and ours
        // Independent measure: every input point on a dense grid against the
        // result by dense search.
        double largest = 0.0;
        std::vector<double> ts, pts;
        for (int i = 0; i <= 400; ++i) {
            ts.push_back(2.0 * i / 400);
        }
        input.EvaluatePoints(ts, pts);
        for (std::size_t i = 0; i < ts.size(); ++i) {
            largest = std::max(largest, DenseDistance(*result, Krx3DPoint(&pts[3 * i])));
        }
        EXPECT_LT(largest, 0.01);
        EXPECT_LE(fitting->deviation, 0.01 + 1e-9);
        // The report is close to the largest distance found independently.
        EXPECT_GE(fitting->deviation, 0.9 * largest);
    }
}

TEST(CurveFitting, MidPointCheckRaisesTheReportedDeviation) {
    // A host cubic fitted with order 4: the fitter matches its samples
    // exactly, so only the mid-point check can report what lies between.
    HevKrRefPtr<HevKrCurve> input = OverHost(HostCubic(), false);
    auto fitting = Fitting(input.Get());
    fitting->SetTolerance(0.5);
    fitting->checkDeviation = true;
    ASSERT_TRUE(fitting->Run());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting->GetResult(result);
    ASSERT_TRUE(result);
    KrxKnotVector knots;
    std::vector<double> parameters, points;
    ASSERT_TRUE(fitting->SampleCurve(knots, parameters, points));
    double largestMid = 0.0;
    for (std::size_t i = 0; i + 1 < parameters.size(); ++i) {
        const double t = 0.5 * (parameters[i] + parameters[i + 1]);
        std::vector<double> p;
        input->EvaluatePoints({t}, p);
        largestMid = std::max(largestMid, DenseDistance(*result, Krx3DPoint(p.data())));
    }
    EXPECT_GE(fitting->deviation, largestMid - 1e-7);

    // Without the check the fitter's own deviation at the samples is
    // reported; here it misses what lies between them.
    auto unchecked = Fitting(input.Get());
    unchecked->SetTolerance(0.5);
    ASSERT_TRUE(unchecked->Run());
    EXPECT_GT(fitting->deviation, unchecked->deviation);
}

TEST(CurveFitting, GivenKnotsMapOntoTheDomainOnceAcrossRuns) {
    auto family = KernelCurve(5, 10.0, 30.0);
    HevKrCurve input(family, 0);
    const double knots[4] = {0.0, 0.25, 0.5, 1.0};
    const int mult[4] = {4, 1, 1, 4};
    auto fitting = Fitting(&input);
    fitting->SetKnotVector(KrxKnotVector(4, 4, knots, mult));
    fitting->SetTolerance(0.001);
    ASSERT_TRUE(fitting->Run());
    ASSERT_EQ(fitting->GetKnotParameters().size(), 2u);
    EXPECT_DOUBLE_EQ(fitting->GetKnotParameters()[0], 15.0);
    EXPECT_DOUBLE_EQ(fitting->GetKnotParameters()[1], 20.0);
    HevKrRefPtr<KrxNurbsMonoForm> first;
    fitting->GetResult(first);
    ASSERT_TRUE(first);

    // A second run maps the knots again instead of appending them.
    ASSERT_TRUE(fitting->Run());
    EXPECT_EQ(fitting->GetKnotParameters().size(), 2u);
    HevKrRefPtr<KrxNurbsMonoForm> second;
    fitting->GetResult(second);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetKnotVectorConst().GetNumberOfKnots(), first->GetKnotVectorConst().GetNumberOfKnots());
    // The earlier result stays valid with the caller.
    EXPECT_EQ(first->GetRefCount(), 1);
}

TEST(CurveFitting, WithoutToleranceOneSolve) {
    HevKrRefPtr<HevKrCurve> line = OverHost(new ON_LineCurve(ON_3dPoint(1, 1, 1), ON_3dPoint(2, 3, 5)), false);
    auto fitting = Fitting(line.Get());
    ASSERT_TRUE(fitting->Run());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting->GetResult(result);
    ASSERT_TRUE(result);
    for (int i = 0; i <= 10; ++i) {
        double p[3];
        result->EvaluateFormRaw(0.1 * i, false, 0, p);
        EXPECT_NEAR(p[0], 1 + 0.1 * i, 1e-9);
        EXPECT_NEAR(p[2], 1 + 0.4 * i, 1e-9);
    }
    EXPECT_LT(fitting->deviation, 1e-9);
}

TEST(CurveFitting, BadInputGivesNoResult) {
    // No container, and a curve whose points are not finite.
    HevKrCurve empty;
    auto a = Fitting(&empty);
    a->SetTolerance(0.001);
    EXPECT_FALSE(a->Run());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    a->GetResult(result);
    EXPECT_TRUE(result.IsNull());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    HevKrRefPtr<HevKrCurve> bad = OverHost(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(nan, 1, 0)), false);
    auto b = Fitting(bad.Get());
    b->SetTolerance(0.001);
    EXPECT_FALSE(b->Run());
    b->GetResult(result);
    EXPECT_TRUE(result.IsNull());

    auto c = HevKrRefPtr<HevKrCurveFitting105>::Adopt(CreateCurveFitting(nullptr, nullptr));
    EXPECT_FALSE(c->Run());
}

TEST(CurveFitting, ReferencesAndConfiguration) {
    HevKrRefPtr<HevKrCurve> line = OverHost(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), false);
    auto config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig(2, 2));
    {
        auto fitting = HevKrRefPtr<HevKrCurveFitting105>::Adopt(CreateCurveFitting(config.Get(), line.Get()));
        EXPECT_EQ(fitting->GetRefCount(), 1);
        EXPECT_EQ(line->GetRefCount(), 2);
        EXPECT_EQ(config->GetRefCount(), 2);
        EXPECT_EQ(fitting->GetConfig().Get(), config.Get());
        EXPECT_EQ(fitting->deviation, 1e30);
        EXPECT_FALSE(fitting->GetToleranceSet());
        EXPECT_EQ(fitting->GetTolerance(), 0.001);
    }
    EXPECT_EQ(line->GetRefCount(), 1);
    EXPECT_EQ(config->GetRefCount(), 1);
    HevKrCurveFitting105 own(line.Get());
    EXPECT_EQ(own.GetConfig()->GetFirst(), 1);
    EXPECT_EQ(own.GetConfig()->GetSecond(), 1);
}

}  // namespace
