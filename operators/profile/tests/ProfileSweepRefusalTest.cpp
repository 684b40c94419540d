// The profile sweep never answers a result outside its tolerance as a
// success: over S-curves of several amplitudes and helices of several spans
// and pitches (down to a tube that touches its next turn), a run that reports neither an error
// nor a warning holds the exact sweep within the tolerance by a dense check
// apart from the operator's own samples, and the deviation it reports is
// never below what that check finds.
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

struct Case {
    Member member;
    // The tube touches another part of itself: a point's distance from the
    // spine is searched only near its own station.
    bool touching = false;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // The family's S-curve and its 16-span helix through control points
    // (the rest of the family is checked beside it).
    for (const Member& m : ProfileSweepFamily::Family()) {
        if (m.name == "planar S-curve, 8 spans" || m.name == "helix, control points on it, 16 spans") {
            cases.push_back({m, false});
        }
    }
    for (double amplitude : {6.0, 12.0, 24.0}) {
        cases.push_back({{"planar S-curve, amplitude " + std::to_string(static_cast<int>(amplitude)),
                          ProfileSweepFamily::FittedCubic(8, 400,
                                                          [=](double t) {
                                                              return Krx3DPoint(
                                                                  80.0 * t + 6.0 * std::sin(2.0 * M_PI * t),
                                                                  amplitude * std::sin(2.0 * M_PI * t), 0.0);
                                                          }),
                          2.0, 0.005},
                         false});
    }
    // Pitch 10 with the tube's radius 5: each turn touches the next.
    for (double pitch : {20.0, 10.5, 10.0}) {
        cases.push_back({{"helix fitted, pitch " + std::to_string(pitch),
                          ProfileSweepFamily::FittedHelix(40.0, pitch, 1.0, 37), 5.0, 0.01},
                         pitch <= 10.0});
    }
    cases.push_back({{"helix, control points on it, pitch 10, 40 spans",
                      ProfileSweepFamily::HelixThroughControlPoints(40.0, 10.0, 1.0, 40), 5.0, 0.01},
                     true});
    for (int spans : {8, 24}) {
        cases.push_back({{"helix, control points on it, " + std::to_string(spans) + " spans",
                          ProfileSweepFamily::HelixThroughControlPoints(40.0, 30.0, 1.0, spans), 5.0, 0.01},
                         false});
    }
    return cases;
}

// The largest | distance from the spine - radius | over dense samples of
// the faces, the distance searched only among the chords of the spine's
// polyline within a tenth of it of the sample's own station (the faces'
// U runs along the spine).
double LocalTubeDeviation(const std::vector<Handle(Geom_Surface)>& surfaces,
                          const ProfileSweepTest::DensePolyline& axis, double radius) {
    double worst = 0.0;
    const std::size_t chords = axis.points.size() - 1;
    for (const Handle(Geom_Surface)& s : surfaces) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        for (double u : ProfileSweepFamily::DenseSteps(s, true, 6, 120)) {
            const double f = (u - u0) / (u1 - u0);
            const std::size_t at = static_cast<std::size_t>(std::lround(f * chords));
            const std::size_t first = at > chords / 10 ? at - chords / 10 : 0;
            const std::size_t last = std::min(chords, at + chords / 10);
            for (double v : ProfileSweepFamily::DenseSteps(s, false, 6, 48)) {
                const gp_Pnt q = s->Value(u, v);
                const double d = std::sqrt(axis.SquaredDistance(Krx3DPoint(q.X(), q.Y(), q.Z()), first, last));
                worst = std::max(worst, std::fabs(d - radius));
            }
        }
    }
    return worst;
}

void CheckCases(const std::vector<Case>& cases, bool guided) {
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    for (const Case& c : cases) {
        const Member& m = c.member;
        ASSERT_TRUE(m.spine) << m.name;
        SCOPED_TRACE(m.name);
        ProfileSweepTest::Sweep sweep;
        sweep.spine = ProfileSweepTest::CurveBody(m.spine);
        sweep.profile = ProfileSweepTest::CurveBody(ProfileSweepFamily::StartCircle(*m.spine, m.radius));
        sweep.approxTolerance = m.tolerance;
        sweep.orderTypeProfile = 1;
        sweep.orderTypeSpine = 1;
        sweep.approxDerivatives = false;
        if (guided) sweep.guide = ProfileSweepTest::CurveBody(ProfileSweepFamily::Guide(*m.spine, m.radius));
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        if (!result) {
            // Refused, with its reason.
            EXPECT_NE(op->errorCode, 0);
            continue;
        }
        const ProfileSweepTest::DensePolyline axis(*m.spine, 4000);
        const std::vector<Handle(Geom_Surface)> twins = ProfileSweepFamily::ResultTwins(result);
        const ProfileSweepFamily::Check check =
            ProfileSweepFamily::Measure(twins, *m.spine, m.radius, axis, 24, 12, 4);
        ASSERT_GE(check.faces, 1);
        const double tube = c.touching ? LocalTubeDeviation(twins, axis, m.radius)
                                       : std::max(check.offTube, ProfileSweepTest::CanalDeviation(result, axis, m.radius));
        const double measured = std::max(tube, check.sectionMiss);
        // What it reports holds what the dense check finds (less the
        // polyline's own distance from the spine).
        EXPECT_GE(op->deviation, measured - 2e-4) << "off the exact sweep by " << measured;
        if (op->errorCode == 0 && op->warningCode == 0) {
            EXPECT_LE(measured, m.tolerance) << "answered as success off the exact sweep";
        }
        // Beyond the tolerance it says so.
        if (op->deviation > m.tolerance) { EXPECT_NE(op->warningCode, 0) << "deviation " << op->deviation; }
    }
}

TEST(ProfileSweepRefusal, NoResultOutsideItsToleranceIsAnsweredAsSuccess) { CheckCases(Cases(), false); }

// A guide through the circle's start keeps the fit on the spine's spans:
// where that misses the tolerance, the run says so.
TEST(ProfileSweepRefusal, NoGuidedResultOutsideItsToleranceIsAnsweredAsSuccess) {
    std::vector<Case> cases;
    for (const Case& c : Cases()) {
        if (c.member.name == "planar S-curve, 8 spans" || c.member.name == "helix fitted, pitch 10.000000" ||
            c.member.name == "helix, control points on it, 8 spans") {
            cases.push_back(c);
        }
    }
    ASSERT_EQ(cases.size(), 3u);
    CheckCases(cases, true);
}

}  // namespace
