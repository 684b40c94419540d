// Sweeps of a circle along curved spines lie within "ApproxTolerance" of
// the canal surface (every point at the circle's radius from the spine,
// measured by the test against a dense polyline of the spine) and of
// OpenCASCADE's pipe shell of the same profile along the same spine; a
// profile wider than the spine's smallest radius of curvature is refused;
// guided sweeps hold their guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The distance of q from the nearest of the surfaces: the nearest sample of
// a dense grid of each, refined by a compass search of halving steps over
// the surface's domain.
struct ToleranceNearest {
    struct Sample {
        Krx3DPoint point;
        std::size_t surface;
        double u, v;
    };
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<Sample> samples;
    std::vector<double> du, dv;

    explicit ToleranceNearest(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& faces) : surfaces(faces) {
        for (std::size_t k = 0; k < surfaces.size(); ++k) {
            const KrxNurbsDiPar& s = *surfaces[k];
            double u0, u1, v0, v1;
            s.GetDomain(u0, u1, v0, v1);
            const int n = 6 * std::max(1, s.GetKnotVectorU().GetNumberOfKnots() - 1);
            const int m = 6 * std::max(1, s.GetKnotVectorV().GetNumberOfKnots() - 1);
            du.push_back((u1 - u0) / n);
            dv.push_back((v1 - v0) / m);
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= m; ++j) {
                    const double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * j / m;
                    samples.push_back({At(k, u, v), k, u, v});
                }
            }
        }
    }

    Krx3DPoint At(std::size_t k, double u, double v) const {
        double u0, u1, v0, v1;
        surfaces[k]->GetDomain(u0, u1, v0, v1);
        const double uv[2] = {std::min(u1, std::max(u0, u)), std::min(v1, std::max(v0, v))};
        double S[3];
        surfaces[k]->EvaluateRaw(uv, false, false, S);
        return Krx3DPoint(S);
    }

    double Distance(const Krx3DPoint& q) const {
        const Sample* best = &samples.front();
        for (const Sample& s : samples) {
            if (s.point.DistanceTo(q) < best->point.DistanceTo(q)) best = &s;
        }
        double u = best->u, v = best->v, d = best->point.DistanceTo(q);
        for (double h = 1.0; h > 1e-6; h *= 0.5) {
            bool moved = true;
            while (moved) {
                moved = false;
                for (int a = 0; a < 8; ++a) {
                    const double nu = u + h * du[best->surface] * std::cos(a * M_PI / 4.0);
                    const double nv = v + h * dv[best->surface] * std::sin(a * M_PI / 4.0);
                    const double e = At(best->surface, nu, nv).DistanceTo(q);
                    if (e < d) {
                        d = e;
                        u = nu;
                        v = nv;
                        moved = true;
                    }
                }
            }
        }
        return d;
    }
};

// A circle swept along a spine with a guide through the circle's start: the
// swept surface holds the guide (every point of a dense sampling of the
// guide within the tolerance of it), and where the guide runs at the
// circle's radius from the spine in its normal planes (a helix about the
// same axis, a planar spine lifted along its plane's normal) the result
// stays on the canal surface of the radius about the spine. A guide that
// never meets a station plane stays refused.
TEST(ProfileSweepTolerance, GuidedCircleHoldsItsGuideAndStaysOnTheCanalSurface) {
    const HevKrRefPtr<KrxNurbsMonoForm> helix = ProfileSweepTest::Helix(40.0, 30.0, 1.0, 37);
    const HevKrRefPtr<KrxNurbsMonoForm> steep = ProfileSweepTest::Helix(12.0, 40.0, 1.5, 20);
    const HevKrRefPtr<KrxNurbsMonoForm> tube = ToleranceWavySpine(16);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 9; ++i) points.emplace_back(12.0 * i, 5.0 * std::sin(0.9 * i), 3.0 * std::cos(0.6 * i));
    const HevKrRefPtr<KrxNurbsMonoForm> wavy =
        ProfileSweepTest::Curve(4, {0, 1, 2, 3, 4, 5, 6}, {4, 1, 1, 1, 1, 1, 4}, points);
    auto lifted = [](const HevKrRefPtr<KrxNurbsMonoForm>& curve, double by) {
        HevKrRefPtr<KrxNurbsMonoForm> copy = HevKrMakeRef<KrxNurbsMonoForm>(*curve);
        copy->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, by));
        return copy;
    };
    const struct {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> spine, guide;
        double radius, tolerance;
        bool canal;
    } cases[] = {
        // Helices about the same axis, the circles starting away from it.
        {"helix, outer helix", helix, ProfileSweepTest::Helix(45.0, 30.0, 1.0, 37), 5.0, 0.01, true},
        {"steep helix, outer helix", steep, ProfileSweepTest::Helix(15.0, 40.0, 1.5, 20), 3.0, 0.005, true},
        {"16-span tube, lifted", tube, lifted(tube, 2.0), 2.0, 0.005, true},
        // The lifted 3-D spine: the guide leaves the normal planes' circle.
        {"3-D spine, lifted", wavy, lifted(wavy, 2.0), 2.0, 0.005, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.spine && c.guide);
        Krx3DPoint p;
        Krx3DVector t;
        ProfileSweepTest::PointAndTangent(*c.spine, c.spine->GetStartParameter(), p, t);
        Krx3DPoint g;
        Krx3DVector gt;
        ProfileSweepTest::PointAndTangent(*c.guide, c.guide->GetStartParameter(), g, gt);
        // The circle in the spine's normal plane, starting towards the
        // guide's start projected into that plane.
        Krx3DVector towards(g[0] - p[0], g[1] - p[1], g[2] - p[2]);
        towards = towards - t * towards.Dot(t);
        towards.Normalize();
        Krx3DVector other = t.Cross(towards);
        other.Normalize();
        Sweep sweep;
        sweep.spine = CurveBody(c.spine);
        sweep.profile = CurveBody(ProfileSweepTest::ExactCircle(p, c.radius, towards, other));
        sweep.guide = CurveBody(c.guide);
        sweep.approxTolerance = c.tolerance;
        sweep.orderTypeProfile = 1;
        sweep.orderTypeSpine = 1;
        sweep.approxDerivatives = false;
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
        EXPECT_EQ(op->errorCode, 0);
        const ToleranceNearest nearest(ResultSurfaces(result));
        ASSERT_FALSE(nearest.samples.empty());
        // The guide where its nearest spine point is inside the spine (where
        // a spine climbs, a lifted guide starts and ends beyond its end
        // planes).
        std::vector<Krx3DPoint> axis;
        const double s0 = c.spine->GetStartParameter(), s1 = c.spine->GetEndParameter();
        for (int k = 0; k <= 2000; ++k) {
            double a[3];
            c.spine->EvaluateFormRaw(s0 + (s1 - s0) * k / 2000, false, 0, a);
            axis.emplace_back(a);
        }
        double offGuide = 0.0;
        int measured = 0;
        const double g0 = c.guide->GetStartParameter(), g1 = c.guide->GetEndParameter();
        for (int k = 0; k <= 200; ++k) {
            double q[3];
            c.guide->EvaluateFormRaw(g0 + (g1 - g0) * k / 200, false, 0, q);
            const Krx3DPoint point(q);
            std::size_t foot = 0;
            for (std::size_t i = 1; i < axis.size(); ++i) {
                if (axis[i].DistanceTo(point) < axis[foot].DistanceTo(point)) foot = i;
            }
            if (foot == 0 || foot + 1 == axis.size()) continue;
            offGuide = std::max(offGuide, nearest.Distance(point));
            ++measured;
        }
        EXPECT_GT(measured, 190);
        EXPECT_LE(offGuide, c.tolerance) << "the guide off the swept surface";
        if (c.canal) {
            const double canal = CanalDeviation(result, DensePolyline(*c.spine, 20000), c.radius);
            EXPECT_GE(canal, 0.0);
            EXPECT_LE(canal, c.tolerance) << "off the canal surface";
        }
    }

    // A short guide far above the helix, across the axis: the snap cannot
    // bring the circle onto it, and the run makes nothing.
    Sweep refused;
    refused.spine = CurveBody(helix);
    refused.profile = CurveBody(NormalCircle(*helix, 5.0));
    refused.guide = CurveBody(ProfileSweepTest::Line(Krx3DPoint(0, 0, 200), Krx3DPoint(10, 0, 200)));
    refused.approxTolerance = 0.01;
    refused.orderTypeProfile = 1;
    refused.orderTypeSpine = 1;
    HevKrRefPtr<HevKrProfileTopOperator320> op = refused.Make();
    EXPECT_FALSE(refused.Run(*op));
    EXPECT_NE(op->errorCode, 0);
}

// The sweep's "SpineDeviation" is never below a dense measurement of how far
// the result lies from the swept law, on spines and profiles apart from the
// ones the figure was first checked on: arcs (rational, so the sweep fits
// them without weights and the fit slides along itself) along cubic
// B-spline spines of uneven knots, alone and between two guides. The law
// lies on the canal surface of the arc's radius about the spine, and the
// distance from the spine changes by at most the distance moved, so every
// result point lies at least | distance from the spine - radius | from the
// law: the dense canal deviation is a lower bound the figure must reach.
namespace {

// The arc of the exact circle of the radius about the centre in the plane
// of the two unit axes, from the first axis over the given quarters (1 or 2).
HevKrRefPtr<KrxNurbsMonoForm> ToleranceArc(const Krx3DPoint& centre, double radius, const Krx3DVector& x,
                                           const Krx3DVector& y, int quarters) {
    const double cx[5] = {1, 1, 0, -1, -1}, cy[5] = {0, 1, 1, 1, 0};
    std::vector<double> values;
    for (int i = 0; i <= 2 * quarters; ++i) {
        const double w = i % 2 == 0 ? 1.0 : std::sqrt(0.5);
        const Krx3DPoint p = centre + x * (radius * cx[i]) + y * (radius * cy[i]);
        values.insert(values.end(), {w * p[0], w * p[1], w * p[2], w});
    }
    const double knots[3] = {0.0, 1.0, 2.0};
    const int mults[3] = {3, quarters == 1 ? 3 : 2, 3};
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, quarters + 1, knots, mults), 4, 1, true);
}

}  // namespace

TEST(ProfileSweepTolerance, TheReportedDeviationIsNeverBelowTheDenseDistanceFromTheLaw) {
    // A 3-D cubic of seven uneven spans and a planar one of five.
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 10; ++i) points.emplace_back(9.0 * i, 4.0 * std::sin(0.7 * i), 2.5 * std::cos(0.5 * i));
    const HevKrRefPtr<KrxNurbsMonoForm> spatial =
        ProfileSweepTest::Curve(4, {0, 0.7, 1.9, 2.4, 3.8, 4.5, 5.1, 7.0}, {4, 1, 1, 1, 1, 1, 1, 4}, points);
    std::vector<Krx3DPoint> flat;
    for (int i = 0; i < 8; ++i) flat.emplace_back(11.0 * i, 5.0 * std::sin(0.6 * i + 0.3), 0.0);
    const HevKrRefPtr<KrxNurbsMonoForm> planar =
        ProfileSweepTest::Curve(4, {0, 1.3, 2.1, 3.6, 4.2, 6.0}, {4, 1, 1, 1, 1, 4}, flat);
    ASSERT_TRUE(spatial && planar);
    auto lifted = [](const HevKrRefPtr<KrxNurbsMonoForm>& curve, double by) {
        HevKrRefPtr<KrxNurbsMonoForm> copy = HevKrMakeRef<KrxNurbsMonoForm>(*curve);
        copy->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, by));
        return copy;
    };
    const struct {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> spine;
        double radius, tolerance;
        int quarters;
        bool approxDerivatives, twoGuides;
    } cases[] = {
        {"3-D spine, half arc, sampled sections", spatial, 1.5, 0.005, 2, false, false},
        {"3-D spine, quarter arc, swept sections", spatial, 2.0, 0.005, 1, true, false},
        {"planar spine, half arc, sampled sections", planar, 2.5, 0.002, 2, false, false},
        {"planar spine, half arc between two guides", planar, 2.0, 0.005, 2, false, true},
        {"planar spine, tight tolerance, two guides", planar, 1.2, 0.001, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Krx3DPoint p;
        Krx3DVector t;
        ProfileSweepTest::PointAndTangent(*c.spine, c.spine->GetStartParameter(), p, t);
        // The arc in the normal plane, starting on the side of Z.
        Krx3DVector across = t.Cross(Krx3DVector(0, 0, 1));
        across.Normalize();
        Krx3DVector up = across.Cross(t);
        up.Normalize();
        Sweep sweep;
        sweep.spine = CurveBody(c.spine);
        sweep.profile = CurveBody(ToleranceArc(p, c.radius, up, across, c.quarters));
        if (c.twoGuides) {
            // The planar spine lifted and lowered by the radius: the half arc
            // runs from one to the other.
            sweep.guide = CurveBody(lifted(c.spine, c.radius));
            sweep.guide2 = CurveBody(lifted(c.spine, -c.radius));
        }
        sweep.approxTolerance = c.tolerance;
        sweep.orderTypeProfile = 1;
        sweep.orderTypeSpine = 1;
        sweep.approxDerivatives = c.approxDerivatives;
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
        EXPECT_EQ(op->errorCode, 0);
        const double canal = CanalDeviation(result, DensePolyline(*c.spine, 20000), c.radius);
        ASSERT_GE(canal, 0.0);
        const double reported = op->GetSpineDeviation1();
        std::printf("%s: off the canal %.6g, reported %.6g, tolerance %.6g\n", c.name, canal, reported, c.tolerance);
        EXPECT_LE(canal, c.tolerance) << "off the canal surface";
        EXPECT_GE(reported, canal - 1e-7) << "the figure is below a dense measurement";
    }
}
