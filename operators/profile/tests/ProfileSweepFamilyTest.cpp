// The profile sweep over a family of spines, alone and with a guide, as the
// profile feature fills it: its result is the exact sweep of the circle,
// measured densely apart from the operator's own samples (every face against
// the canal surface of the radius about the spine, and the exact sections at
// stations between the spine's knots on the faces): its "SpineDeviation"
// is never below what that measurement finds, and where that figure is
// within the tolerance so is the measurement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "operators/profile/tests/ProfileSweepFamily.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "topology/HevKrTopFactory.h"

namespace {

using ProfileSweepFamily::Member;

void CheckFamily(bool guided) {
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    for (const Member& m : ProfileSweepFamily::Family()) {
        ASSERT_TRUE(m.spine) << m.name;
        {
            SCOPED_TRACE(m.name + (guided ? ", guide" : ""));
            ProfileSweepTest::Sweep sweep;
            sweep.spine = ProfileSweepTest::CurveBody(m.spine);
            sweep.profile = ProfileSweepTest::CurveBody(ProfileSweepFamily::StartCircle(*m.spine, m.radius));
            HevKrRefPtr<KrxNurbsMonoForm> guide;
            if (guided) {
                guide = ProfileSweepFamily::Guide(*m.spine, m.radius);
                ASSERT_TRUE(guide);
                sweep.guide = ProfileSweepTest::CurveBody(guide);
            }
            sweep.approxTolerance = m.tolerance;
            sweep.orderTypeProfile = 1;
            sweep.orderTypeSpine = 1;
            sweep.approxDerivatives = false;
            HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
            const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
            ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
            // A polyline of 4000 chords lies within 1e-4 of these spines.
            const ProfileSweepTest::DensePolyline axis(*m.spine, 4000);
            const std::vector<Handle(Geom_Surface)> twins = ProfileSweepFamily::ResultTwins(result);
            const ProfileSweepFamily::Check c = ProfileSweepFamily::Measure(twins, *m.spine, m.radius, axis, 24, 12, 4);
            ASSERT_GE(c.faces, 1);
            // The operator's own surfaces, searched where they are largest.
            const double canal = ProfileSweepTest::CanalDeviation(result, axis, m.radius);
            const double measured = std::max({c.offTube, c.sectionMiss, canal});
            // The figure it reports holds what the dense measurement finds
            // (less the polyline's own distance from the spine).
            EXPECT_GE(op->deviation, measured - 2e-4) << "off the exact sweep by " << measured;
            // A result it reports within the tolerance is the exact sweep
            // within the tolerance.
            if (op->deviation <= m.tolerance) {
                EXPECT_LE(c.offTube, m.tolerance) << "off the canal surface";
                EXPECT_LE(canal, m.tolerance) << "off the canal surface, searched";
                EXPECT_LE(c.sectionMiss, m.tolerance) << "an exact section off the result";
            }
            if (guided) {
                // The guide runs on the canal surface through the circle's
                // start: the result holds it.
                const ProfileSweepTest::DensePolyline g(*guide, 100);
                const ProfileSweepFamily::Nearest nearest(twins);
                double worst = 0.0;
                for (const Krx3DPoint& q : g.points) worst = std::max(worst, nearest.Distance(q));
                EXPECT_LE(worst, std::max(m.tolerance, op->deviation)) << "the guide off the result";
            }
        }
    }
}

TEST(ProfileSweepFamily, EveryMemberIsTheExactSweepWithinItsReportedDeviation) { CheckFamily(false); }

TEST(ProfileSweepFamily, EveryGuidedMemberIsTheExactSweepWithinItsReportedDeviation) { CheckFamily(true); }

// Tubes about planar S-curves whose spans hold the spine but not the tube's
// sides (the offsets of the spine in its plane): the fit is refined, by one
// or several halvings at once, until it holds the exact sweep. Over bends of
// several tightnesses and tube radii, the result is the canal surface within
// the tolerance where it says so, its figure never below the dense
// measurement, and a figure beyond the tolerance always warned.
TEST(ProfileSweepFamily, TubesAboutTightBendsAreRefinedUntilTheyHoldTheExactSweep) {
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    struct Case {
        double amplitude, radius, tolerance;
        int spans;
    };
    const Case cases[] = {{18.0, 2.0, 0.005, 8}, {18.0, 3.0, 0.005, 8}, {24.0, 1.5, 0.005, 6},
                          {12.0, 2.0, 0.002, 8}, {30.0, 2.5, 0.01, 10}, {18.0, 1.0, 0.005, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE("amplitude " + std::to_string(k.amplitude) + ", radius " + std::to_string(k.radius) +
                     ", tolerance " + std::to_string(k.tolerance) + ", spans " + std::to_string(k.spans));
        const double a = k.amplitude;
        const HevKrRefPtr<KrxNurbsMonoForm> spine = ProfileSweepFamily::FittedCubic(k.spans, 400, [a](double t) {
            return Krx3DPoint(80.0 * t + 6.0 * std::sin(2.0 * M_PI * t), a * std::sin(2.0 * M_PI * t), 0.0);
        });
        ASSERT_TRUE(spine);
        ProfileSweepTest::Sweep sweep;
        sweep.spine = ProfileSweepTest::CurveBody(spine);
        sweep.profile = ProfileSweepTest::CurveBody(ProfileSweepFamily::StartCircle(*spine, k.radius));
        sweep.approxTolerance = k.tolerance;
        sweep.orderTypeProfile = 1;
        sweep.orderTypeSpine = 1;
        sweep.approxDerivatives = false;
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
        const ProfileSweepTest::DensePolyline axis(*spine, 4000);
        const std::vector<Handle(Geom_Surface)> twins = ProfileSweepFamily::ResultTwins(result);
        const ProfileSweepFamily::Check c = ProfileSweepFamily::Measure(twins, *spine, k.radius, axis, 24, 12, 4);
        const double canal = ProfileSweepTest::CanalDeviation(result, axis, k.radius);
        const double measured = std::max({c.offTube, c.sectionMiss, canal});
        EXPECT_GE(op->deviation, measured - 2e-4) << "off the exact sweep by " << measured;
        if (op->deviation <= k.tolerance) {
            EXPECT_LE(measured, k.tolerance) << "off the exact sweep";
        } else {
            EXPECT_EQ(op->warningCode, 5) << "a result beyond the tolerance, unwarned: " << op->deviation;
        }
    }
}

}  // namespace
