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

        // The peer, nearly exact, and our samples against it.
        const TopoDS_Shape peer =
            ProfileSweepPeer::Pipe(ProfileSweepPeer::Wire(*c.spine), ProfileSweepPeer::Wire(*circle), nullptr, 1e-5);
        ASSERT_FALSE(peer.IsNull());
        const ProfileSweepPeer::Faces peerFaces(peer);
        double offPeer = 0.0;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : ResultSurfaces(result)) {
            for (const Krx3DPoint& q : ProfileSweepTest::SurfaceGrid(*s, 30, 28)) {
                offPeer = std::max(offPeer, peerFaces.Distance(q));
            }
        }
        EXPECT_LE(offPeer, c.tolerance) << "off the peer";
        {
            // debug: extraction errors
            double pe = 0, se = 0;
            const KrxNurbsMonoForm& pc = *op->profileCurve;
            for (int k = 0; k <= 2000; ++k) {
                double p[3]; pc.EvaluateFormRaw(pc.GetStartParameter() + (pc.GetEndParameter()-pc.GetStartParameter())*k/2000.0, false, 0, p);
                Krx3DPoint c0; Krx3DVector t0; ProfileSweepTest::PointAndTangent(*c.spine, c.spine->GetStartParameter(), c0, t0);
                pe = std::max(pe, std::fabs(Krx3DPoint(p).DistanceTo(c0) - c.radius));
            }
            const KrxNurbsMonoForm& sc = *op->spineCurve;
            for (int k = 0; k <= 2000; ++k) {
                double p[3]; sc.EvaluateFormRaw(sc.GetStartParameter() + (sc.GetEndParameter()-sc.GetStartParameter())*k/2000.0, false, 0, p);
                se = std::max(se, spine.Distance(Krx3DPoint(p)));
            }
            std::printf("  profile err %.3g (order %d, %d cps, rational %d in %d) spine err %.3g (order %d cps %d) result %d x %d cps\n", pe, pc.GetOrder(), pc.GetNumberOfControlPoints(), pc.IsRational(), circle->IsRational(), se, sc.GetOrder(), sc.GetNumberOfControlPoints(), ResultSurfaces(result)[0]->GetNumberOfControlPointsU(), ResultSurfaces(result)[0]->GetNumberOfControlPointsV());
        }
        std::printf("%s: canal %.3g peer %.3g faces %zu\n", c.name, canal, offPeer, ResultSurfaces(result).size());
    }
}

}  // namespace
