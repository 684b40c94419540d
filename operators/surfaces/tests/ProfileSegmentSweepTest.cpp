// The profile segment's curve path in harder cases: a guide on its support
// searched over start angles (accepted at once when the profile leaves the
// support, tried 12 times and reported incomplete when it runs along it);
// fits that never meet their control-point limit kept but reported
// incomplete; a guide the profile planes never meet failing with status 9
// (start search) or 10; sections whose control-point count changes by the
// extension sampled again without the extra knots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/surfaces/HevKrProfileSegment.h"
#include "operators/surfaces/HevKrTopDirectionalEvaluator.h"
#include "operators/surfaces/tests/ProfileSegmentTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace ProfileSegmentSweepTesting {

using Curve = HevKrRefPtr<KrxNurbsMonoForm>;
using Surface = HevKrRefPtr<KrxNurbsDiPar>;
using KrxTestCurves::Polynomial;

using ProfileSegmentTestSupport::StraightSpine;
// The segment along a straight spine, run to its tolerance.
using Rig = ProfileSegmentTestSupport::SegmentRig;

// A bilinear patch through four corners (u along the first pair).
Surface Bilinear(const Krx3DPoint& p00, const Krx3DPoint& p10, const Krx3DPoint& p01, const Krx3DPoint& p11) {
    auto s = Surface::Adopt(new KrxNurbsDiPar(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                              false));
    s->SetControlPoint(0, 0, p00);
    s->SetControlPoint(1, 0, p10);
    s->SetControlPoint(0, 1, p01);
    s->SetControlPoint(1, 1, p11);
    return s;
}

// ---- start angles on a guide that lies on its support

// The guide (x, 2, 0) given as the first row of a ribbon; the support is
// the plane z = 0. The profile starts on the guide, tangent to the ribbon.
struct SupportCase {
    bool verticalRibbon;  // ribbon across the support (the profile leaves it) or in it
    int warning;
};

class StartAngles : public testing::TestWithParam<SupportCase> {};

TEST_P(StartAngles, SearchStopsAtTheFirstAngleThatLeavesTheSupport) {
    const SupportCase c = GetParam();
    Rig r(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 0.5, 0, 0, 1, 0}, 3), 0.01);
    const Surface ribbon =
        c.verticalRibbon
            ? Bilinear(Krx3DPoint(-10, 2, 0), Krx3DPoint(20, 2, 0), Krx3DPoint(-10, 2, 1), Krx3DPoint(20, 2, 1))
            : Bilinear(Krx3DPoint(-10, 2, 0), Krx3DPoint(20, 2, 0), Krx3DPoint(-10, 3, 0), Krx3DPoint(20, 3, 0));
    const double line[4] = {0, 0, 1, 0};
    KrxNurbsMonoForm parameterLine(line, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
    auto onRibbon = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameterLine, ribbon.Get()));
    const Surface plane =
        Bilinear(Krx3DPoint(-20, -20, 0), Krx3DPoint(30, -20, 0), Krx3DPoint(-20, 20, 0), Krx3DPoint(30, 20, 0));
    HevKrRefPtr<HevKrTopBody> support = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(r.config.Get(), plane, 1);
    ASSERT_TRUE(support);
    r.snapper->SetSnapParameters(true, false, 0.0, false, 0.0);
    r.segment->SetGuideFaces(2, support, {}, 0, nullptr, {}, false);
    r.segment->SetGuideCurves(nullptr, nullptr, onRibbon, nullptr, {}, {}, 1, 0);
    ASSERT_TRUE(r.segment->Solve(true, 0.0));
    if (c.verticalRibbon) {
        // The first angle whose solve succeeds is taken.
        EXPECT_LT(r.segment->GetStartAttempts(), 12);
    } else {
        EXPECT_EQ(r.segment->GetStartAttempts(), 12);
    }
    EXPECT_EQ(r.segment->GetWarning(), c.warning);
    EXPECT_EQ(r.segment->GetStatus(), 0);
    HevKrRefPtr<KrxNurbsDiPar> result;
    r.segment->GetResult(result);
    ASSERT_TRUE(result);
    // Either way the section start runs along the guide and the section is
    // tangent to the ribbon there: across it for the vertical ribbon
    // (leaving the plane), within the plane for the flat one.
    for (int i = 0; i <= 10; ++i) {
        const double uv[2] = {result->GetStartU() + (result->GetEndU() - result->GetStartU()) * i / 10.0,
                              result->GetStartV()};
        Krx3DPoint p;
        result->EvaluatePointTo(uv, p);
        EXPECT_LT(std::hypot(p.GetY() - 2.0, p.GetZ()), 0.02) << i;
        const double far[2] = {uv[0], result->GetEndV()};
        Krx3DPoint q;
        result->EvaluatePointTo(far, q);
        if (c.verticalRibbon) {
            EXPECT_NEAR(std::fabs(q.GetZ()), 1.0, 0.02) << i;
            EXPECT_NEAR(q.GetY(), 2.0, 0.02) << i;
        } else {
            EXPECT_NEAR(q.GetZ(), 0.0, 0.02) << i;
            // The distance to the support, measured by the topology layer.
            HevKrTopDistMinOperator distance(q, support, nullptr);
            ASSERT_TRUE(distance.Execute());
            EXPECT_LT(distance.GetDistance(), 0.02);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HevKrProfileSegment, StartAngles,
                         testing::Values(SupportCase{true, 0}, SupportCase{false, 5}));

// ---- failures

TEST(HevKrProfileSegment, AGuideThePlanesNeverMeetFailsTheSnap) {
    // The guide lies beyond the spine's end, across the profile planes.
    for (bool startSearch : {true, false}) {
        SCOPED_TRACE(startSearch);
        Rig r(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 0.5, 0, 0, 1, 0}, 3), 0.01);
        r.snapper->SetSnapParameters(true, false, 0.0, false, 0.0);
        r.segment->SetGuideFaces(1, nullptr, {}, 0, nullptr, {}, false);
        r.segment->SetGuideCurves(Polynomial({30, -5, 3, 30, 5, 3}, 2), nullptr, nullptr, nullptr, {}, {}, 0, 0);
        EXPECT_FALSE(r.segment->Solve(startSearch, 0.0));
        EXPECT_EQ(r.segment->GetStatus(), startSearch ? 9 : 10);
        EXPECT_EQ(r.segment->GetWarning(), 5);
        HevKrRefPtr<KrxNurbsDiPar> result;
        r.segment->GetResult(result);
        EXPECT_FALSE(result);
    }
}

TEST(HevKrProfileSegment, FitsThatNeverMeetTheirLimitKeepTheLastAndWarn) {
    // A wavy profile along a wavy spine at a tolerance no fit on these
    // samples can reach: every fit needs about as many control points as
    // there are samples.
    Curve spine = Polynomial({0, 0, 0, 2, 1.5, 0, 4, -1.5, 0.5, 6, 1.5, -0.5, 8, -1.5, 0, 10, 0, 0}, 4);
    Curve profile = Polynomial({0, 0, 0, 0, 0.5, 0.4, 0, 1, -0.4, 0, 1.5, 0.4, 0, 2, 0}, 4);
    Rig r(spine, profile, 1e-9);
    ASSERT_TRUE(r.segment->Solve(true, 0.0));
    EXPECT_EQ(r.segment->GetStatus(), 0);
    EXPECT_EQ(r.segment->GetFitTries(), 3);
    EXPECT_EQ(r.segment->GetWarning(), 5);
    HevKrRefPtr<KrxNurbsDiPar> result;
    r.segment->GetResult(result);
    ASSERT_TRUE(result);
    EXPECT_GT(r.segment->GetMaxDeviation(), 0.0);
}

// ---- the second sampling pass

TEST(HevKrProfileSegment, ExtensionsThatChangeTheControlPointCountAreSampledAgainWithoutExtraKnots) {
    // A hand-made frame table along x (axes y and z) with one variable, the
    // profile parameter of the sliding guide-1 contact (entry 4, 0, 0): below
    // the profile's start at the first samples (the sections are extended),
    // at the start later (left alone).
    Rig r(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0}, 4), 0.01);
    r.segment->SetGuideFaces(4, nullptr, {}, 0, nullptr, {}, true);
    KrxInterpol table;
    const int steps = 10;
    table.Reset(steps + 1, 12, true);
    for (int i = 0; i <= steps; ++i) {
        const double x = static_cast<double>(i) / steps;
        const double slide = std::min(0.0, -0.2 + 0.4 * x);
        const double f[12] = {10 * x, 0, 0, 10 * x, 1, 0, 10 * x, 0, 1, slide, 0.5, 0.5};
        const double d1[12] = {10, 0, 0, 10, 0, 0, 10, 0, 0, slide < 0 ? 0.4 : 0.0, 0, 0};
        const double d2[12] = {};
        table.AddSample(x, f, d1, d2);
    }
    KrxEvalSweep sweep(r.profile.Get(), &table);
    KrxKnotVector spineKnots = r.spine->GetKnotVectorConst();
    KrxKnotVector sectionKnots = r.profileCurve->GetKnotVectorConst();
    std::vector<double> parameters, coordinates;
    double extent = 0.0;
    ASSERT_TRUE(r.segment->SampleSections(0.0, 1.0, spineKnots, sectionKnots, false, table, sweep, 2, parameters,
                                          coordinates, extent));
    // The pass that succeeded kept the profile's control-point count.
    const int n = r.profileCurve->GetNumberOfControlPoints();
    EXPECT_EQ(sectionKnots.GetNumberOfControlPoints(), n);
    ASSERT_EQ(coordinates.size(), parameters.size() * 3 * static_cast<std::size_t>(n));
    EXPECT_EQ(parameters.front(), 0.0);
    EXPECT_EQ(parameters.back(), 1.0);
    // The first section was extended to the slide parameter -0.2: it starts
    // 0.6 before the profile's start on the profile's line (y = 3 t), the
    // last one at the profile's start.
    EXPECT_NEAR(coordinates[0], 0.0, 1e-6);
    EXPECT_NEAR(coordinates[1], -0.6, 1e-3);
    EXPECT_NEAR(coordinates[2], 0.0, 1e-6);
    const std::size_t last = coordinates.size() - 3 * static_cast<std::size_t>(n);
    EXPECT_NEAR(coordinates[last], 10.0, 1e-9);
    EXPECT_NEAR(coordinates[last + 1], 0.0, 1e-9);
    // The sections reach from one end to the other: at least the profile's
    // length of 3.
    EXPECT_GE(extent, 3.0 - 1e-9);
}

// ---- matching a section end to its support

TEST(HevKrProfileSegment, SectionEndMatchedToTheSupportUpToCurvature) {
    // The support z = c x^2 as one bicubic patch over [-5, 5]^2 (exact: its
    // control points along x are (x_i, y_j, c (x_i x_{i+1} ...)) of the
    // parabola's Bezier form). At the origin the curve of the surface along
    // x has curvature 2c and bends towards +z.
    const double c = 0.05;
    auto surface = Surface::Adopt(new KrxNurbsDiPar(KrxKnotVector(3, -5.0, 5.0, 0.001), KrxKnotVector(2, -5.0, 5.0, 0.001),
                                                    3, false));
    // The quadratic Bezier of z = c x^2 on [-5, 5]: control heights 25c, -25c, 25c.
    const double xs[3] = {-5, 0, 5};
    const double zs[3] = {25 * c, -25 * c, 25 * c};
    for (int i = 0; i < 3; ++i) {
        surface->SetControlPoint(i, 0, Krx3DPoint(xs[i], -5, zs[i]));
        surface->SetControlPoint(i, 1, Krx3DPoint(xs[i], 5, zs[i]));
    }
    auto config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
    HevKrRefPtr<HevKrTopBody> support = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(config.Get(), surface, 1);
    ASSERT_TRUE(support);
    for (int continuity : {1, 2}) {
        SCOPED_TRACE(continuity);
        Rig r(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0}, 2), 0.01);
        auto evaluator = HevKrRefPtr<HevKrTopDirectionalEvaluator>::Adopt(new HevKrTopDirectionalEvaluator(config, support));
        // A cubic section that ends at the origin, arriving downwards.
        KrxNurbsMonoForm section(std::vector<double>{-3, 0, 2, -2, 0, 1.2, -1, 0, 0.5, 0, 0, 0},
                                 KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
        ASSERT_TRUE(r.segment->MatchEndToSupport(continuity, false, section, evaluator));
        double p[3], d1[3], d2[3];
        section.Evaluate(section.GetEndParameter(), p, d1, d2);
        EXPECT_NEAR(std::hypot(p[0], std::hypot(p[1], p[2])), 0.0, 1e-9);
        // Tangent to the support: no component along its normal (0, 0, 1).
        const Krx3DVector t(d1[0], d1[1], d1[2]);
        EXPECT_LT(std::fabs(std::asin(t.GetZ() / t.Length())), 0.5 * M_PI / 180.0);
        if (continuity == 2) {
            const double kappa = t.Cross(Krx3DVector(d2[0], d2[1], d2[2])).Length() / std::pow(t.Length(), 3);
            EXPECT_NEAR(kappa, 2 * c, 0.01 * 2 * c);
            // Bending towards +z, as the support does.
            const Krx3DVector n = Krx3DVector(d2[0], d2[1], d2[2]) - t * (t.Dot(Krx3DVector(d2[0], d2[1], d2[2])) / t.SquaredLength());
            EXPECT_GT(n.GetZ(), 0.0);
        }
        // The start of the section stays where it was.
        double q[3];
        section.Evaluate(section.GetStartParameter(), q);
        EXPECT_NEAR(q[0], -3.0, 1e-12);
        EXPECT_NEAR(q[2], 2.0, 1e-12);
    }
}

}  // namespace ProfileSegmentSweepTesting
