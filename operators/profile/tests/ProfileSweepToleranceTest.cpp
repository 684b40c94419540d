// Sweeps of a circle along curved spines lie within "ApproxTolerance" of
// the canal surface (every point at the circle's radius from the spine,
// measured by the test against a dense polyline of the spine) and of
// OpenCASCADE's pipe shell of the same profile along the same spine; a
// profile wider than the spine's smallest radius of curvature is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "operators/profile/tests/ProfileSweepPeer.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"

namespace {

using ProfileSweepTest::CanalDeviation;
using ProfileSweepTest::CurveBody;
using ProfileSweepTest::DensePolyline;
using ProfileSweepTest::NormalCircle;
using ProfileSweepTest::ResultSurfaces;
using ProfileSweepTest::Sweep;

// A planar cubic waving in Y along X, control points 10 apart (the
// benchmark's spine).
HevKrRefPtr<KrxNurbsMonoForm> ToleranceWavySpine(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(k);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < spans + 3; ++i) points.emplace_back(10.0 * i, 6.0 * std::sin(0.8 * i), 0.0);
    return ProfileSweepTest::Curve(4, knots, mults, points);
}

struct ToleranceCase {
    const char* name;
    HevKrRefPtr<KrxNurbsMonoForm> spine;
    double radius;
    double tolerance;
    int orderType;  // 1: cubic (the feature's default), 0: order 6
};

TEST(ProfileSweepTolerance, CircleAlongCurvedSpinesStaysWithinTheToleranceOfTheCanalSurfaceAndThePeer) {
    const HevKrRefPtr<KrxNurbsMonoForm> helix = ProfileSweepTest::Helix(40.0, 30.0, 1.0, 37);
    const HevKrRefPtr<KrxNurbsMonoForm> tube = ToleranceWavySpine(16);
    const HevKrRefPtr<KrxNurbsMonoForm> steep = ProfileSweepTest::Helix(12.0, 40.0, 1.5, 20);
    ASSERT_TRUE(helix);
    ASSERT_TRUE(steep);
    const ToleranceCase cases[] = {
        {"helix", helix, 5.0, 0.01, 1},   {"helix order 6", helix, 5.0, 0.01, 0},
        {"16-span tube", tube, 2.0, 0.005, 0}, {"16-span tube cubic", tube, 2.0, 0.005, 1},
        {"steep helix", steep, 3.0, 0.002, 1},
    };
    for (const ToleranceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sweep sweep;
        sweep.spine = CurveBody(c.spine);
        const HevKrRefPtr<KrxNurbsMonoForm> circle = NormalCircle(*c.spine, c.radius);
        sweep.profile = CurveBody(circle);
        sweep.approxTolerance = c.tolerance;
        sweep.orderTypeProfile = c.orderType;
        sweep.orderTypeSpine = c.orderType;
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
        EXPECT_EQ(op->errorCode, 0);
        const DensePolyline spine(*c.spine, 20000);
        const double canal = CanalDeviation(result, spine, c.radius);
        EXPECT_GE(canal, 0.0);
        EXPECT_LE(canal, c.tolerance) << "off the canal surface";

        // The peer, nearly exact, and our samples against it (a coarser
        // grid: each of its distances is a projection onto every face).
        const TopoDS_Shape peer =
            ProfileSweepPeer::Pipe(ProfileSweepPeer::Wire(*c.spine), ProfileSweepPeer::Wire(*circle), nullptr, 1e-5);
        ASSERT_FALSE(peer.IsNull());
        const ProfileSweepPeer::Faces peerFaces(peer);
        double offPeer = 0.0;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : ResultSurfaces(result)) {
            for (const Krx3DPoint& q : ProfileSweepTest::SurfaceGrid(*s, 16, 14)) {
                offPeer = std::max(offPeer, peerFaces.Distance(q));
            }
        }
        EXPECT_LE(offPeer, c.tolerance) << "off the peer";
    }
}

// A profile reaching past the spine's tightest radius of curvature folds
// the swept surface where it reaches towards the centre of the bend: the
// run is refused (code 6, no result). Reaching as far away from the centre
// folds nothing and is swept. The bend: a planar cubic close to a quarter
// circle of radius 20 about the origin (curvature radius 19.6 to 20.6).
TEST(ProfileSweepTolerance, AProfileWiderThanTheTightestBendTowardsItIsRefused) {
    const HevKrRefPtr<KrxNurbsMonoForm> helix = ProfileSweepTest::Helix(40.0, 30.0, 1.0, 37);
    ASSERT_TRUE(helix);
    const double k = 20.0 * 0.5523;
    const HevKrRefPtr<KrxNurbsMonoForm> bend = ProfileSweepTest::Curve(
        4, {0.0, 1.0}, {4, 4}, {Krx3DPoint(20, 0, 0), Krx3DPoint(20, k, 0), Krx3DPoint(k, 20, 0), Krx3DPoint(0, 20, 0)});
    const struct {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> spine;
        HevKrRefPtr<KrxNurbsMonoForm> profile;
        bool refused;
    } cases[] = {
        // The helix's curvature radius is 40.6.
        {"circle 41 about the helix", helix, NormalCircle(*helix, 41.0), true},
        {"segment 30 towards the centre", bend, ProfileSweepTest::Line(Krx3DPoint(20, 0, 0), Krx3DPoint(-10, 0, 0)),
         true},
        {"segment 30 away from the centre", bend, ProfileSweepTest::Line(Krx3DPoint(20, 0, 0), Krx3DPoint(50, 0, 0)),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sweep sweep;
        sweep.spine = CurveBody(c.spine);
        sweep.profile = CurveBody(c.profile);
        sweep.approxTolerance = 0.01;
        sweep.orderTypeProfile = 1;
        sweep.orderTypeSpine = 1;
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        if (c.refused) {
            EXPECT_FALSE(result);
            EXPECT_EQ(op->errorCode, 6);
            continue;
        }
        ASSERT_TRUE(result) << "errorCode " << op->errorCode;
        EXPECT_EQ(op->errorCode, 0);
        // The segment sweeps the plane of the bend.
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : ResultSurfaces(result)) {
            EXPECT_LE(ProfileSweepTest::LargestOverSurface(*s, 4, [](const Krx3DPoint& q) { return std::fabs(q[2]); }),
                      0.01);
        }
    }
}

}  // namespace
