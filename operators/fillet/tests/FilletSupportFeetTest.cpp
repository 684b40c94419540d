// The supports' feet followed along a corner patch's side against the body's
// global answer (nearest face, its nearest point, its nearest edge) at every
// point: on real corner patches as the run measures them, and along paths of
// our own over supports of several faces, where the foot moves from face to
// face across tangent edges and past a sharp one. There the answers are
// checked against the closed forms too: the planes' and the upright
// cylinder's normals, and the edges' places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrFilletSupportFeet.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

struct Cube {
    HevKrRefPtr<KrxNurbsDiPar> top, sideX, sideY;
};

// The corner (a, b, c) of the box [0, a] x [0, b] x [0, c]: its top z = c
// and its sides x = a and y = b.
Cube SizedCube(double a, double b, double c) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, c}, yOrigin[3] = {0, b, 0}, xOrigin[3] = {a, 0, 0};
    return {fillet_test::MakePlane(topOrigin, ux, uy, 0, a, 0, b), fillet_test::MakePlane(xOrigin, uy, uz, 0, b, 0, c),
            fillet_test::MakePlane(yOrigin, uz, ux, 0, c, 0, a)};
}

Holder Body(const HevKrRefPtr<KrxNurbsDiPar>& s) { return Holder(UtilityTest::SurfaceBody(s)); }

// The upright edge's fillet run as the feature runs it (tangent, so that
// the strip is the rolling ball's cylinder): its result, the sides joined
// with their fillet strip.
Holder UprightResult(const Cube& cube, double a, double b, double c, double r) {
    const Holder sideX = Body(cube.sideX), sideY = Body(cube.sideY);
    const fillet_feature::FeatureRun upright =
        RunAsTheFeature(sideX, sideY, SideOf(sideX, Krx3DPoint(a, b / 2, c / 2), Krx3DVector(-1, 0, 0)),
                        SideOf(sideY, Krx3DPoint(a / 2, b, c / 2), Krx3DVector(0, -1, 0)), r, 1);
    return upright.ran ? upright.op->filletResult : Holder();
}

// The angle between two lines (accurate near zero).
double LineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    return std::atan2(a.Cross(b).Length(), std::fabs(a.Dot(b)));
}

// Samples of [0, 1]: evenly spaced, and clustered about each given
// parameter (where the path crosses an edge) at steps of `step`.
std::vector<double> Samples(int count, const std::vector<double>& crossings, double step) {
    std::vector<double> s;
    for (int i = 0; i <= count; ++i) s.push_back(double(i) / count);
    for (const double c : crossings) {
        for (int k = -6; k <= 6; ++k) s.push_back(std::clamp(c + k * step, 0.0, 1.0));
    }
    std::sort(s.begin(), s.end());
    return s;
}

// A path over a support: the point at s in [0, 1], the closed-form normal
// of the support there, the point's distance to the nearest edge between
// faces and whether that edge is sharp.
struct PathPoint {
    Krx3DPoint p;
    Krx3DVector normal;
    double toEdge = 1e30;
    bool sharp = false;
};

struct Walk {
    long points = 0, followed = 0, onEdge = 0, sharp = 0, faceChanges = 0;
};

// Follows the path's points in turn and compares every answer with the
// body's global one and with the closed form.
Walk WalkPath(const HevKrTopBody& body, const std::vector<double>& samples,
              const std::function<PathPoint(double)>& path, double reach, double tolerance, double angle) {
    HevKrFilletSupportFeet feet(body);
    Walk walk;
    HevKrRefPtr<HevKrTopFace> lastFace;
    for (const double s : samples) {
        const PathPoint q = path(s);
        const HevKrFilletSupportAt at = feet.Near(q.p, reach, tolerance, angle);
        const HevKrFilletSupportAt global = FilletSupportNearGlobal(body, q.p, reach, tolerance, angle);
        SCOPED_TRACE(testing::Message() << "s " << s << " at (" << q.p[0] << ", " << q.p[1] << ", " << q.p[2] << ")");
        ++walk.points;
        EXPECT_EQ(at.on, global.on);
        if (!at.on || !global.on) continue;
        if (!at.face || !global.face) {
            ADD_FAILURE() << "no face";
            continue;
        }
        EXPECT_TRUE(at.face->IsEqual(global.face.Get()));
        EXPECT_LT(LineAngle(at.normal, global.normal), 1e-8);
        EXPECT_EQ(at.nearEdge, global.nearEdge);
        EXPECT_EQ(at.sharpEdge, global.sharpEdge);
        // The closed form: the normal (away from the edges, where either
        // face's may be taken; the fillet strip is fitted, within a
        // thousandth of a radian), and an edge within the tolerance where
        // the point lies that near one (beside the tolerance's own rim,
        // where rounding decides).
        if (q.toEdge > 2.0 * tolerance) {
            EXPECT_LT(LineAngle(at.normal, q.normal), 1e-3);
        }
        if (q.toEdge < 0.9 * tolerance) {
            EXPECT_TRUE(at.nearEdge);
            EXPECT_EQ(at.sharpEdge, q.sharp);
        } else if (q.toEdge > 1.1 * tolerance + reach) {
            EXPECT_FALSE(at.nearEdge);
        }
        if (at.nearEdge) ++walk.onEdge;
        if (at.sharpEdge) ++walk.sharp;
        if (lastFace && !at.face->IsEqual(lastFace.Get())) ++walk.faceChanges;
        lastFace = at.face;
    }
    walk.followed = feet.GetFollowed();
    return walk;
}

constexpr double kTolerance = 0.001, kReach = 0.004, kAngle = 0.5 * M_PI / 180.0;

}  // namespace

class FilletSupportFeet : public UtilityTest::FreshFactoryTest {};

// Round the outside of the upright fillet at several heights and radii:
// side x = a, the strip (centre line x = a - r, y = b - r), side y = b;
// the points on the support, a little off it within the reach, and beyond
// the reach for a stretch (nothing there).
TEST_F(FilletSupportFeet, FollowsAcrossTheStripsTangentEdges) {
    struct Case {
        double a, b, c, r, height, off;
    };
    const Case cases[] = {{40, 40, 40, 10, 20, 0.0}, {40, 70, 25, 3, 5, 0.0015}, {60, 45, 35, 6, 30, -0.0006},
                          {40, 40, 40, 1, 12, 0.003},  {50, 40, 30, 4, 1, 0.0004}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", r " << k.r
                                        << ", height " << k.height << ", off " << k.off);
        const Cube cube = SizedCube(k.a, k.b, k.c);
        const Holder sides = UprightResult(cube, k.a, k.b, k.c, k.r);
        ASSERT_TRUE(sides);
        const HevKrRefPtr<HevKrTopBody> body(sides);
        ASSERT_TRUE(body);
        ASSERT_EQ(body->GetNumberOfFaces(), 3);
        const double leg = 8.0, arc = 0.5 * M_PI * k.r, total = 2 * leg + arc;
        const double cx = k.a - k.r, cy = k.b - k.r;
        const auto path = [&](double s) {
            double t = s * total;
            PathPoint q;
            // Off outwards (the side away from the box's inside).
            if (t < leg) {
                q.normal = Krx3DVector(1, 0, 0);
                q.p = Krx3DPoint(k.a + k.off, cy - leg + t, k.height);
            } else if (t < leg + arc) {
                const double phi = (t - leg) / k.r;
                q.normal = Krx3DVector(std::cos(phi), std::sin(phi), 0);
                q.p = Krx3DPoint(cx + (k.r + k.off) * std::cos(phi), cy + (k.r + k.off) * std::sin(phi), k.height);
            } else {
                t -= leg + arc;
                q.normal = Krx3DVector(0, 1, 0);
                q.p = Krx3DPoint(cx - t, k.b + k.off, k.height);
            }
            // A stretch lifted beyond the reach: nothing of the support.
            if (s > 0.3 && s < 0.35) q.p = q.p + q.normal * (3.0 * kReach);
            // The edges: the strip's contact lines x = a, y = b - r and
            // x = a - r, y = b.
            q.toEdge = std::min(std::hypot(q.p[0] - k.a, q.p[1] - cy), std::hypot(q.p[0] - cx, q.p[1] - k.b));
            return q;
        };
        const Walk walk = WalkPath(*body, Samples(600, {leg / total, (leg + arc) / total}, 0.0003 / total), path,
                                   kReach, kTolerance, kAngle);
        EXPECT_EQ(walk.sharp, 0);
        // Within the tolerance of an edge only where the path is.
        if (std::fabs(k.off) < 0.9 * kTolerance) {
            EXPECT_GT(walk.onEdge, 0);
        } else {
            EXPECT_EQ(walk.onEdge, 0);
        }
        EXPECT_GE(walk.faceChanges, 2);
        // Most points followed, not searched.
        EXPECT_GT(walk.followed, walk.points * 3 / 4);
    }
}

// Round a sharp corner of two joined planes (x = a, y = b) and over a plane
// cut into strips (the foot moves from face to face where nothing
// changes): heights and offsets of several kinds.
TEST_F(FilletSupportFeet, FollowsPastASharpEdgeAndOverStrips) {
    for (const double off : {0.0, 0.0007, 0.002, -0.0005, -0.0035}) {
        SCOPED_TRACE(testing::Message() << "off " << off);
        const double a = 40, b = 30, c = 20;
        const Cube cube = SizedCube(a, b, c);
        const HevKrRefPtr<HevKrTopBody> corner(fillet_pairs::JoinedFaces({cube.sideX, cube.sideY}));
        ASSERT_TRUE(corner);
        ASSERT_EQ(corner->GetNumberOfFaces(), 2);
        // The nearest point of the two half-planes x = a (y <= b) and
        // y = b (x <= a) in closed form: its normal and its distance to
        // the edge between them.
        const auto round = [&](double s) {
            const double t = (s - 0.5) * 20.0;
            PathPoint q;
            q.p = t < 0.0 ? Krx3DPoint(a + off, b + t, 0.3 * c + 0.2 * t) : Krx3DPoint(a - t, b + off, 0.3 * c + 0.2 * t);
            const Krx3DPoint onX(a, std::min(q.p[1], b), q.p[2]), onY(std::min(q.p[0], a), b, q.p[2]);
            const bool x = q.p.DistanceTo(onX) <= q.p.DistanceTo(onY);
            q.normal = x ? Krx3DVector(1, 0, 0) : Krx3DVector(0, 1, 0);
            q.toEdge = std::hypot(q.p[0] - a, q.p[1] - b);
            q.sharp = true;
            return q;
        };
        const Walk sharp = WalkPath(*corner, Samples(500, {0.5}, 0.0003 / 20.0), round, kReach, kTolerance, kAngle);
        const bool edgeWithin = std::fabs(off) < 0.9 * kTolerance;
        EXPECT_EQ(sharp.sharp > 0, edgeWithin);
        EXPECT_GE(sharp.faceChanges, 1);
        EXPECT_GT(sharp.followed, sharp.points * 3 / 4);

        // A plane z = 0 of 40 x 40 in 5 strips across x, walked diagonally.
        const HevKrRefPtr<HevKrTopBody> strips(fillet_pairs::StripedFirstPlane(40.0, 5));
        ASSERT_TRUE(strips);
        ASSERT_EQ(strips->GetNumberOfFaces(), 5);
        const auto diagonal = [&](double s) {
            PathPoint q;
            const double x = 1.0 + 38.0 * s, y = 3.0 + 30.0 * s;
            q.p = Krx3DPoint(x, y, off);
            q.normal = Krx3DVector(0, 0, 1);
            double toEdge = 1e30;
            for (int i = 1; i < 5; ++i) toEdge = std::min(toEdge, std::hypot(x - 8.0 * i, off));
            q.toEdge = toEdge;
            return q;
        };
        std::vector<double> crossings;
        for (int i = 1; i < 5; ++i) crossings.push_back((8.0 * i - 1.0) / 38.0);
        const Walk flat = WalkPath(*strips, Samples(500, crossings, 0.0003 / 38.0), diagonal, kReach, kTolerance,
                                   kAngle);
        EXPECT_EQ(flat.sharp, 0);
        EXPECT_EQ(flat.faceChanges, 4);
        EXPECT_EQ(flat.onEdge > 0, edgeWithin);
        EXPECT_GT(flat.followed, flat.points * 3 / 4);
    }
}

// The run's own measure of its corner patches on their supports, audited:
// at every point of every side the followed answer is the global one
// (same face, normal within 1e-8 radians, same edge flags, and the foot on
// the face's surface its own nearest point), and most points are followed.
TEST_F(FilletSupportFeet, TheRunsFeetOnCornerPatchesAreTheGlobalOnes) {
    struct Corner {
        double a, b, c, ru, rt;
        int continuity;
    };
    const Corner corners[] = {{40, 40, 40, 10, 10, 1}, {40, 40, 40, 2, 6, 1}, {40, 70, 25, 1, 10, 1},
                              {40, 40, 40, 10, 9, 2},  {60, 45, 35, 5, 4.5, 2}, {50, 30, 45, 4, 7, 2}};
    for (const Corner& k : corners) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", r " << k.ru << " / "
                                        << k.rt << ", continuity " << k.continuity);
        const Cube cube = SizedCube(k.a, k.b, k.c);
        const Holder sideX = Body(cube.sideX), sideY = Body(cube.sideY), top = Body(cube.top);
        const fillet_feature::FeatureRun upright = RunAsTheFeature(
            sideX, sideY, SideOf(sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
            SideOf(sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, k.continuity);
        ASSERT_TRUE(upright.ran);
        const Holder sides = upright.op->filletResult;
        HevKrFilletSupportFeet::SetAudit(true);
        const fillet_feature::FeatureRun run =
            RunAsTheFeature(top, sides, SideOf(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)),
                            SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0)), k.rt,
                            k.continuity);
        const HevKrFilletSupportFeet::Audit audit = HevKrFilletSupportFeet::GetAudit();
        HevKrFilletSupportFeet::SetAudit(false);
        EXPECT_TRUE(run.ran);
        // A corner patch measured on both supports along its sides.
        EXPECT_GT(audit.points, 100);
        EXPECT_EQ(audit.disagreements, 0);
        EXPECT_LT(audit.largestNormalGap, 1e-8);
        EXPECT_GT(audit.followed, audit.points * 3 / 4);
        std::printf("box %g x %g x %g, r %g / %g, G%d: %ld points, %ld followed, normals within %.1e\n", k.a, k.b,
                    k.c, k.ru, k.rt, k.continuity, audit.points, audit.followed, audit.largestNormalGap);
    }
}
