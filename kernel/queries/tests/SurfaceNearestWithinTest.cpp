// Whether a surface comes nearer to a point than a reach, answered by the
// nearest search with everything beyond the reach dropped: against an
// independent dense-grid reference on random surfaces of every order 2 to
// 6, rational too, with C0 and C1 knot lines and poles, at reaches on both
// sides of the nearest distance; on spheres and cylinders about the point,
// where every box of the surface comes within the reach and nothing does;
// and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxSurfaceNearest.h"
#include "kernel/queries/tests/ClosedShapes.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace {

using Status = KrxSurfaceNearestSearch::Status;

struct Within {
    Status status = KrxSurfaceNearestSearch::kNotFound;
    double uv[2] = {-7.0, -7.0};
    double distance = -7.0;
};

Within AskWithin(KrxNurbsDiPar& s, const double* P, double reach, KrxSurfaceNearestSearch& search) {
    Within w;
    w.status = search.RunWithin(s, *s.GetSpanTree(), P, s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV(),
                                reach, w.uv, w.distance);
    return w;
}

}  // namespace

TEST(SurfaceNearestWithin, SaysWhetherTheSurfaceComesNearerThanTheReach) {
    std::mt19937 rng(20270102);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    KrxSurfaceNearestSearch search;
    int asked = 0;
    int index = 0;
    for (int order = 2; order <= 6; ++order) {
        for (int variant = 0; variant < 4; ++variant, ++index) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = order;
            spec.orderV = 2 + (order + index) % 5;
            spec.spansU = 2 + index % 3;
            spec.spansV = 2 + (index + 1) % 3;
            spec.kink = variant % 3;
            spec.rational = variant % 2 == 1;
            spec.poles = variant == 3 ? 1 : 0;
            KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
            for (int k = 0; k < 6; ++k) {
                // Points off the surface along its normal, near and far, and
                // anywhere around it.
                double P[3];
                if (k < 4) {
                    const double uv[2] = {rect[0] + (rect[1] - rect[0]) * unit(rng),
                                          rect[2] + (rect[3] - rect[2]) * unit(rng)};
                    double S[3], Su[3], Sv[3];
                    s.EvaluateRaw(uv, true, true, S, Su, Sv);
                    double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2],
                                   Su[0] * Sv[1] - Su[1] * Sv[0]};
                    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) + 1e-300;
                    const double h = (k % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, -2.0 + 2.5 * unit(rng)) / ln;
                    for (int c = 0; c < 3; ++c) P[c] = S[c] + h * n[c];
                } else {
                    for (int c = 0; c < 3; ++c) P[c] = -3.0 + 8.0 * unit(rng);
                }
                const double reference = KrxSurfaceBruteForce::NearestDistance(s, P, rect);
                if (!(reference > 1e-6)) continue;
                double runUV[2] = {0.0, 0.0};
                double run = -1.0;
                ASSERT_EQ(search.Run(s, *s.GetSpanTree(), P, rect[0], rect[1], rect[2], rect[3], runUV, run),
                          KrxSurfaceNearestSearch::kFound);
                for (double factor : {0.3, 0.98, 1.02, 3.0}) {
                    SCOPED_TRACE(testing::Message() << "orders " << spec.orderU << "x" << spec.orderV << ", variant "
                                                    << variant << ", point " << k << ", reach " << factor
                                                    << " x the nearest distance " << reference);
                    const double reach = factor * reference;
                    const Within w = AskWithin(s, P, reach, search);
                    ++asked;
                    if (reference < reach) {
                        ASSERT_EQ(w.status, KrxSurfaceNearestSearch::kFound);
                        EXPECT_LT(w.distance, reach);
                        // The nearest point itself, as the search without a
                        // reach finds it.
                        EXPECT_NEAR(w.distance, run, 1e-9 * (1.0 + run));
                        EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(w.distance, reference));
                        EXPECT_NEAR(KrxSurfaceBruteForce::PointDistance(s, P, w.uv), w.distance, 1e-9 * (1.0 + run));
                    } else {
                        EXPECT_EQ(w.status, KrxSurfaceNearestSearch::kNoneWithin);
                        EXPECT_EQ(w.distance, -7.0);  // unchanged
                        EXPECT_EQ(w.uv[0], -7.0);
                    }
                }
            }
        }
    }
    EXPECT_GT(asked, 300);
}

// A ball resting on the surface: the point lies off a surface point along
// its normal, on either side, and the reach falls short of the nearest
// distance (or passes it) by a sliver, as where a fillet's ball touches its
// support and only another part of the support may come nearer. Against the
// dense-grid reference on random surfaces of orders 2 to 6, rational too.
TEST(SurfaceNearestWithin, ABallRestingOnTheSurfaceIsToldFromOneReachingIntoIt) {
    std::mt19937 rng(20270103);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    KrxSurfaceNearestSearch search;
    int index = 0;
    for (int order = 2; order <= 6; ++order) {
        for (int variant = 0; variant < 3; ++variant, ++index) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = order;
            spec.orderV = 2 + (order + 2 * index) % 5;
            spec.spansU = 1 + index % 3;
            spec.spansV = 1 + (index + 2) % 3;
            spec.kink = variant == 2 ? 1 : 0;
            spec.rational = variant == 1;
            KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
            for (int k = 0; k < 4; ++k) {
                const double uv[2] = {rect[0] + (rect[1] - rect[0]) * (0.15 + 0.7 * unit(rng)),
                                      rect[2] + (rect[3] - rect[2]) * (0.15 + 0.7 * unit(rng))};
                double S[3], Su[3], Sv[3];
                s.EvaluateRaw(uv, true, true, S, Su, Sv);
                double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2],
                               Su[0] * Sv[1] - Su[1] * Sv[0]};
                const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (!(ln > 1e-9)) continue;
                const double h = (k % 2 == 0 ? 1.0 : -1.0) * (0.05 + 0.5 * unit(rng)) / ln;
                const double P[3] = {S[0] + h * n[0], S[1] + h * n[1], S[2] + h * n[2]};
                const double reference = KrxSurfaceBruteForce::NearestDistance(s, P, rect, nullptr, 120);
                if (!(reference > 1e-6)) continue;
                for (double sliver : {1e-2, 1e-3, 1e-4}) {
                    SCOPED_TRACE(testing::Message() << "orders " << spec.orderU << "x" << spec.orderV << ", variant "
                                                    << variant << ", point " << k << ", sliver " << sliver
                                                    << " of the nearest distance " << reference);
                    const Within shortOf = AskWithin(s, P, reference * (1.0 - sliver), search);
                    EXPECT_EQ(shortOf.status, KrxSurfaceNearestSearch::kNoneWithin);
                    const Within past = AskWithin(s, P, reference * (1.0 + sliver), search);
                    ASSERT_EQ(past.status, KrxSurfaceNearestSearch::kFound);
                    EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(past.distance, reference));
                    EXPECT_NEAR(KrxSurfaceBruteForce::PointDistance(s, P, past.uv), past.distance,
                                1e-9 * (1.0 + reference));
                }
            }
        }
    }
}

// A sphere and a cylinder about the point: the surface lies at the radius
// all round, every box comes nearer, and nothing is nearer than the radius.
// A reach just short of it is answered without a single descent; just
// beyond it, the radius.
TEST(SurfaceNearestWithin, AShellAboutThePointIsClearedWithoutSplitting) {
    KrxSurfaceNearestSearch search;
    for (double r : {0.5, 6.0, 40.0}) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        const Krx3DPoint centre(1.0, -2.0, 3.0);
        KrxNurbsDiPar sphere = ClosedShapes::Sphere(r, centre);
        KrxNurbsDiPar cylinder = ClosedShapes::Cylinder(r, 2.0 * r);
        const double onAxis[3] = {0.0, 0.0, 0.7 * r};
        struct Shell {
            KrxNurbsDiPar* surface;
            const double* P;
        };
        for (const Shell& shell : {Shell{&sphere, centre.GetData()}, Shell{&cylinder, onAxis}}) {
            const Within inside = AskWithin(*shell.surface, shell.P, r * (1.0 - 1e-3), search);
            EXPECT_EQ(inside.status, KrxSurfaceNearestSearch::kNoneWithin);
            EXPECT_EQ(search.GetIterationsRun(), 0);
            const Within beyond = AskWithin(*shell.surface, shell.P, r * (1.0 + 1e-3), search);
            ASSERT_EQ(beyond.status, KrxSurfaceNearestSearch::kFound);
            EXPECT_NEAR(beyond.distance, r, 1e-9 * r);
        }
    }
}

TEST(SurfaceNearestWithin, NoReachAndBadInputAreAnswered) {
    KrxSurfaceNearestSearch search;
    KrxNurbsDiPar sphere = ClosedShapes::Sphere(2.0, Krx3DPoint(0, 0, 0));
    const double P[3] = {5.0, 0.0, 0.0};
    // Nothing lies nearer than no distance at all.
    EXPECT_EQ(AskWithin(sphere, P, 0.0, search).status, KrxSurfaceNearestSearch::kNoneWithin);
    EXPECT_EQ(AskWithin(sphere, P, -1.0, search).status, KrxSurfaceNearestSearch::kNotFound);
    EXPECT_EQ(AskWithin(sphere, P, std::numeric_limits<double>::quiet_NaN(), search).status,
              KrxSurfaceNearestSearch::kNotFound);
    const double nowhere[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
    EXPECT_EQ(AskWithin(sphere, nowhere, 1.0, search).status, KrxSurfaceNearestSearch::kNotFound);
    // An infinite reach is the nearest point itself.
    const Within all = AskWithin(sphere, P, std::numeric_limits<double>::infinity(), search);
    ASSERT_EQ(all.status, KrxSurfaceNearestSearch::kFound);
    EXPECT_NEAR(all.distance, 3.0, 1e-9);
}
