// The first four phases of the flange run with the operator's own laws and
// curve steps, driven as the flange build operator drives it: on the plane
// z = 0 along the line y = 0 the raw rows must follow the closed form of the
// flange (the section leaves the curve at the law angle and length), and a
// target decides where the sections end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/HevKrTopFlangeRunState.h"
#include "operators/flange/HevKrTopFlangeSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kFlangeRunTestPi = 3.14159265358979323846;

HevKrRefPtr<HevKrTopBody> FlangeRunTestPlane(const Krx3DPoint& origin, const Krx3DVector& du, const Krx3DVector& dv) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                        false);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) s->SetControlPoint(i, j, origin + du * double(i) + dv * double(j));
    }
    return GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, s, 1);
}

HevKrRefPtr<HevKrTopBody> FlangeRunTestLineBody(const Krx3DPoint& a, const Krx3DPoint& b) {
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {2, 2};
    KrxKnotVector kv(2, 2, knots, mult);
    auto line = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(std::vector<double>{a[0], a[1], a[2], b[0], b[1], b[2]}, kv, 3, 1, false));
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(line), false);
}

// An operator over the line (0,0,0)-(10,0,0) on the plane z = 0, set up in
// the flange build operator's order with the given laws at positions 0, 1.
HevKrRefPtr<HevKrTopFlangeOperator> FlangeRunTestOperator(const std::vector<double>& lengths,
                                                          const std::vector<double>& angles,
                                                          const HevKrRefPtr<HevKrTopBody>& target = nullptr) {
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    const auto config = HevKrMakeRef<HevKrConfig>(1, 1);
    CreateTopFlangeOperator(op, config);
    const auto support = FlangeRunTestPlane(Krx3DPoint(-5, -15, 0), Krx3DVector(20, 0, 0), Krx3DVector(0, 30, 0));
    op->SetInputs(HevKrTopFlangeOperator::ObjectHolder(FlangeRunTestLineBody(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0))),
                  HevKrTopFlangeOperator::ObjectHolder(support), HevKrTopFlangeOperator::ObjectHolder(target),
                  HevKrRefPtr<HevKrJournal>());
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetConfiguration(config);
    op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->SetLaws({0.0, 1.0}, lengths, angles);
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0, 0, 1), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1, 1,
                            false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 0, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    return op;
}

bool FlangeRunTestPhases(HevKrTopFlangeOperator& op, HevKrTopFlangeRunState& state) {
    if (!op.RunStart(state)) return false;
    op.RunMergePieces(state);
    return op.RunFlangeCurves(state) && op.RunRawData(state);
}

}  // namespace

// The sections leave the curve across it at the law angle A from the
// support normal (u = n cos(-A) + N sin(-A), N along the plane): 10 long, in
// the plane x = const of their base point.
TEST(FlangeComputeRun, SectionsFollowTheAngle) {
    struct Case {
        const char* what;
        double angle;
    };
    for (const Case& c : {Case{"along the normal", 0.0}, Case{"30 degrees", kFlangeRunTestPi / 6},
                          Case{"along the plane", kFlangeRunTestPi / 2}}) {
        auto op = FlangeRunTestOperator({10.0, 10.0}, {c.angle, c.angle});
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(FlangeRunTestPhases(*op, state)) << c.what;
        ASSERT_FALSE(state.segments.empty()) << c.what;
        int rows = 0;
        for (const auto& segment : state.segments) {
            for (int r = 0; r < segment->GetRowCount(); ++r) {
                Krx3DPoint b, f;
                ASSERT_TRUE(segment->GetBasePoint(r, b));
                ASSERT_TRUE(segment->GetFlangePoint(r, f));
                EXPECT_NEAR(b[1], 0.0, 1e-9) << c.what;
                EXPECT_NEAR(b[2], 0.0, 1e-9) << c.what;
                EXPECT_NEAR(f.DistanceTo(b), 10.0, 0.01) << c.what;
                EXPECT_NEAR(f[0], b[0], 0.01) << c.what;
                EXPECT_NEAR(std::fabs(f[2]), 10.0 * std::cos(c.angle), 0.01) << c.what;
                EXPECT_NEAR(std::fabs(f[1]), 10.0 * std::sin(c.angle), 0.01) << c.what;
                ++rows;
            }
            EXPECT_EQ(segment->GetFittingParameters().size(), static_cast<std::size_t>(segment->GetRowCount()));
        }
        EXPECT_GE(rows, 2) << c.what;
        EXPECT_EQ(op->targetDeviation, 0.0) << c.what;
    }
}

// A length law 5 -> 10: the section at relative position t is 5 + 5 t long.
TEST(FlangeComputeRun, LengthLaw) {
    // Along the plane the free edge is longer than the flange curve; the law
    // still goes by the position along the curve.
    auto op = FlangeRunTestOperator({5.0, 10.0}, {kFlangeRunTestPi / 2, kFlangeRunTestPi / 2});
    HevKrTopFlangeRunState state;
    ASSERT_TRUE(FlangeRunTestPhases(*op, state));
    for (const auto& segment : state.segments) {
        for (int r = 0; r < segment->GetRowCount(); ++r) {
            Krx3DPoint b, f;
            ASSERT_TRUE(segment->GetBasePoint(r, b));
            ASSERT_TRUE(segment->GetFlangePoint(r, f));
            EXPECT_NEAR(f.DistanceTo(b), 5.0 + 5.0 * b[0] / 10.0, 0.01) << "x " << b[0];
        }
    }
}

// A target the sections reach ends them on it (deviation measured on the
// target: none); one they never reach ends the run with an empty result.
TEST(FlangeComputeRun, Target) {
    const double up = 0.0;  // along the support normal
    {
        // Both heights: the section reaches z = +6 or z = -6, whichever side
        // the direction rule chooses.
        auto high = FlangeRunTestPlane(Krx3DPoint(-20, -20, 6), Krx3DVector(50, 0, 0), Krx3DVector(0, 40, 0));
        auto op = FlangeRunTestOperator({10.0, 10.0}, {up, up}, high);
        HevKrTopFlangeRunState state;
        const bool reachedHigh = FlangeRunTestPhases(*op, state);
        auto low = FlangeRunTestPlane(Krx3DPoint(-20, -20, -6), Krx3DVector(50, 0, 0), Krx3DVector(0, 40, 0));
        auto opLow = FlangeRunTestOperator({10.0, 10.0}, {up, up}, low);
        HevKrTopFlangeRunState stateLow;
        const bool reachedLow = FlangeRunTestPhases(*opLow, stateLow);
        ASSERT_TRUE(reachedHigh || reachedLow);
        HevKrTopFlangeOperator& reached = reachedHigh ? *op : *opLow;
        HevKrTopFlangeRunState& s = reachedHigh ? state : stateLow;
        for (const auto& segment : s.segments) {
            for (int r = 0; r < segment->GetRowCount(); ++r) {
                Krx3DPoint f;
                ASSERT_TRUE(segment->GetFlangePoint(r, f));
                EXPECT_NEAR(std::fabs(f[2]), 6.0, 1e-6);
            }
        }
        EXPECT_GE(reached.targetDeviation, 0.0);
        EXPECT_LT(reached.targetDeviation, 1e-6);
    }
    {
        // The plane y = 20 stands parallel to the upright sections.
        auto wall = FlangeRunTestPlane(Krx3DPoint(-20, 20, -20), Krx3DVector(50, 0, 0), Krx3DVector(0, 0, 40));
        auto op = FlangeRunTestOperator({10.0, 10.0}, {up, up}, wall);
        HevKrTopFlangeRunState state;
        EXPECT_FALSE(FlangeRunTestPhases(*op, state));
        HevKrTopFlangeOperator::ObjectHolder result;
        EXPECT_FALSE(op->Run(result));
    }
}
