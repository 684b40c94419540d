// Wire sampler: sample counts and grouping, the approximate closest
// parameter against the wire's exact projection, reparametrised wires and
// refused input.
#include "testing/KrxTestCurves.h"
#include "kernel/fitting/KrxWireSampler.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxVec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kWireSamplerPi = 3.14159265358979323846;

HevKrRefPtr<KrxWire> MakeWire(const std::vector<HevKrRefPtr<KrxCurve>>& curves) {
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(curves));
    wire->BuildFullParametrisation(false, false);
    return wire;
}

HevKrRefPtr<KrxWire> StraightWire(double length) {
    return MakeWire({HevKrMakeRef<KrxLine>(Krx3DPoint(0, 0, 0), Krx3DPoint(length, 0, 0))});
}

HevKrRefPtr<KrxCurve> Polynomial(const std::vector<double>& points, int order) {
    return KrxTestCurves::Polynomial(points, order);
}

// A gently winding space curve about 20 long followed by a line.
HevKrRefPtr<KrxWire> WindingWire() {
    std::vector<double> p;
    for (int i = 0; i < 11; ++i) {
        p.push_back(2.0 * i);
        p.push_back(1.5 * std::sin(0.6 * i));
        p.push_back(0.5 * std::cos(0.4 * i));
    }
    HevKrRefPtr<KrxCurve> cubic = Polynomial(p, 4);
    double end[3];
    cubic->Evaluate(cubic->GetEndParameter(), end);
    return MakeWire({cubic, HevKrMakeRef<KrxLine>(Krx3DPoint(end), Krx3DPoint(end[0] + 3.0, end[1], end[2]))});
}

double WireDistance(KrxWire& wire, double w, const double* point) {
    double p[3];
    wire.Evaluate(w, p);
    return Vec3Distance(p, point);
}

}  // namespace

TEST(KrxWireSampler, SampleCountsFollowTheStep) {
    struct Case {
        double step;
        int samples;
        int groups;
    };
    // Up to 100 intervals one list; from 101 on sqrt-many groups.
    const Case cases[] = {{0.1, 101, 0}, {0.099, 121, 11}, {1.0, 11, 0}, {0.01, 1024, 32}, {20.0, 1, 0}};
    HevKrRefPtr<KrxWire> wire = StraightWire(10.0);
    for (const Case& c : cases) {
        KrxWireSampler sampler;
        ASSERT_TRUE(sampler.Build(*wire, c.step)) << c.step;
        EXPECT_EQ(sampler.GetSampleCount(), c.samples) << c.step;
        EXPECT_EQ(sampler.GetGroupCount(), c.groups) << c.step;
        EXPECT_DOUBLE_EQ(sampler.GetLength(), 10.0);
        // Samples at equal steps from the start to the end of the wire.
        const Krx2AxesArray& s = sampler.GetSamples();
        ASSERT_EQ(s.GetRowCount(), c.samples);
        EXPECT_NEAR(s.Get(0, 0), 0.0, 1e-12);
        if (c.samples > 1) {
            EXPECT_NEAR(s.Get(c.samples - 1, 0), 10.0, 1e-9);
            EXPECT_NEAR(s.Get(1, 0), 10.0 / (c.samples - 1), 1e-9);
        }
    }
}

TEST(KrxWireSampler, GroupSpheresHoldTheirSamples) {
    HevKrRefPtr<KrxWire> wire = WindingWire();
    KrxWireSampler sampler;
    ASSERT_TRUE(sampler.Build(*wire, 0.05));
    const int g = sampler.GetGroupCount();
    ASSERT_GT(g, 0);
    EXPECT_EQ(sampler.GetSampleCount(), g * g);
    for (int k = 0; k < g; ++k) {
        const double* centre = sampler.GetGroupCenters().GetRowPointer(k);
        for (int i = k * g; i < (k + 1) * g; ++i) {
            EXPECT_LE(Vec3Distance(sampler.GetSamples().GetRowPointer(i), centre), sampler.GetGroupRadius(k));
        }
    }
}

TEST(KrxWireSampler, WireShorterThanTheStepHasOneSample) {
    HevKrRefPtr<KrxWire> wire = StraightWire(0.05);
    KrxWireSampler sampler;
    ASSERT_TRUE(sampler.Build(*wire, 0.1));
    EXPECT_EQ(sampler.GetSampleCount(), 1);
    const double point[3] = {0.04, 1.0, 0.0};
    EXPECT_EQ(sampler.ClosestParameter(point), 0.0);
}

TEST(KrxWireSampler, InteriorOfASegmentGivesTheFootParameter) {
    // On a straight wire the polyline foot is the exact foot.
    HevKrRefPtr<KrxWire> wire = StraightWire(10.0);
    KrxWireSampler sampler;
    ASSERT_TRUE(sampler.Build(*wire, 0.5));
    for (double x : {0.3, 3.14159, 6.77, 9.9}) {
        const double point[3] = {x, 0.7, -0.2};
        EXPECT_NEAR(sampler.ClosestParameter(point), x, 1e-12) << x;
    }
    // Beyond the ends the nearest polyline point is the end sample.
    const double before[3] = {-2.0, 1.0, 0.0};
    const double after[3] = {12.0, 1.0, 0.0};
    EXPECT_NEAR(sampler.ClosestParameter(before), 0.0, 1e-12);
    EXPECT_NEAR(sampler.ClosestParameter(after), 10.0, 1e-12);
}

TEST(KrxWireSampler, AgreesWithTheExactProjection) {
    HevKrRefPtr<KrxWire> wire = WindingWire();
    const double length = wire->GetEndParameter();
    for (double step : {0.4, 0.05}) {
        KrxWireSampler sampler;
        ASSERT_TRUE(sampler.Build(*wire, step));
        EXPECT_EQ(sampler.GetGroupCount() > 0, length / step > 100.0) << step;
        for (int i = 0; i <= 40; ++i) {
            // Points a little off the wire, where the nearest point is unique.
            const double w0 = length * i / 40.0;
            double p[3];
            double d1[3];
            wire->Evaluate(w0, p, d1);
            const double off[3] = {-d1[1] * 0.05, d1[0] * 0.05, 0.03};
            double q[3];
            Vec3Add(p, off, q);
            double exact = 0.0;
            wire->ClosestParameter(q, exact);
            const double approx = sampler.ClosestParameter(q);
            // The polyline is within the chord sag of the wire: the point
            // found is as near as the exact foot up to that sag.
            EXPECT_NEAR(approx, exact, step) << step << " " << w0;
            EXPECT_LT(WireDistance(*wire, approx, q), WireDistance(*wire, exact, q) + 0.02) << step << " " << w0;
        }
    }
}

TEST(KrxWireSampler, ClosedWireWrapsAroundItsStart) {
    // A full circle of four arcs as one closed wire.
    std::vector<HevKrRefPtr<KrxCurve>> arcs;
    const double h = std::sqrt(0.5);
    for (int q = 0; q < 4; ++q) {
        const double a0 = q * kWireSamplerPi / 2.0;
        const double a1 = a0 + kWireSamplerPi / 2.0;
        const std::vector<double> values = {std::cos(a0), std::sin(a0), 0.0, 1.0,
                                            h * (std::cos(a0) - std::sin(a0)), h * (std::sin(a0) + std::cos(a0)), 0.0, h,
                                            std::cos(a1), std::sin(a1), 0.0, 1.0};
        const std::vector<double> knots = {0.0, 1.0};
        const std::vector<int> mult = {3, 3};
        KrxKnotVector kv(3, 2, knots.data(), mult.data());
        arcs.push_back(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(values, kv, 4, 1, true)));
    }
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(arcs));
    ASSERT_TRUE(wire->UpdateClosed(1e-6, kWireSamplerPi));
    wire->BuildFullParametrisation(true, false);
    KrxWireSampler sampler;
    ASSERT_TRUE(sampler.Build(*wire, 0.1));
    // Just before the start, near the end of the list.
    for (double angle : {-0.02, 0.02, -0.13}) {
        const double q[3] = {1.2 * std::cos(angle), 1.2 * std::sin(angle), 0.0};
        const double w = sampler.ClosestParameter(q);
        EXPECT_NEAR(WireDistance(*wire, w, q), 0.2, 1e-3) << angle;
    }
}

TEST(KrxWireSampler, ReparametrisedWiresKeepTheirParameters) {
    HevKrRefPtr<KrxWire> wire = StraightWire(10.0);
    const double q[3] = {3.0, 1.0, 0.0};
    {
        wire->SetDomain(5.0, 6.0);
        KrxWireSampler sampler;
        ASSERT_TRUE(sampler.Build(*wire, 0.05));
        EXPECT_NEAR(sampler.ClosestParameter(q), 5.3, 1e-9);
    }
    {
        // Reversed: the parameter runs from 10 at the start to 0 at the end.
        wire->SetReversed(true);
        KrxWireSampler sampler;
        ASSERT_TRUE(sampler.Build(*wire, 0.5));
        EXPECT_NEAR(sampler.ClosestParameter(q), 7.0, 1e-9);
        EXPECT_NEAR(WireDistance(*wire, sampler.ClosestParameter(q), q), 1.0, 1e-9);
    }
}

TEST(KrxWireSampler, RefusesUnusableInput) {
    HevKrRefPtr<KrxWire> wire = StraightWire(10.0);
    const double q[3] = {3.0, 1.0, 0.0};
    for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e-12}) {
        KrxWireSampler sampler;
        EXPECT_FALSE(sampler.Build(*wire, step)) << step;
        EXPECT_EQ(sampler.GetSampleCount(), 0);
        EXPECT_EQ(sampler.ClosestParameter(q), 0.0);
    }
    // Not parametrised, or empty.
    auto raw = HevKrRefPtr<KrxWire>::Adopt(
        new KrxWire(std::vector<HevKrRefPtr<KrxCurve>>{HevKrMakeRef<KrxLine>(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0))}));
    KrxWireSampler sampler;
    EXPECT_FALSE(sampler.Build(*raw, 0.1));
    KrxWire empty;
    EXPECT_FALSE(sampler.Build(empty, 0.1));
    // A failed build empties a sampler that held samples.
    ASSERT_TRUE(sampler.Build(*wire, 0.1));
    EXPECT_FALSE(sampler.Build(*wire, 0.0));
    EXPECT_EQ(sampler.GetSampleCount(), 0);
}
