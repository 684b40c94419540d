// The profile sweep over a family of spines, alone and with a guide, as the
// profile feature fills it: its result is the exact sweep of the circle,
// measured densely apart from the operator's own samples (every face against
// the canal surface of the radius about the spine, and the exact sections at
// stations between the spine's knots on the faces): its "SpineDeviation"
// is never below what that measurement finds, and where that figure is
// within the tolerance so is the measurement.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
