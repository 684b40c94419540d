// Normal projection of points onto surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

double Sq3(double x, double y, double z) { return x * x + y * y + z * z; }

// One eighth of the sphere of radius r about c: biquadratic rational on
// [0, 1]^2, U from the pole c + (0, 0, r) down to the equator (the U start
// boundary is collapsed to the pole), V a quarter turn from +x to +y.
SurfaceRef SphereOctant(double r, const double* c) {
    const double h = std::sqrt(0.5);
    const double rho[3] = {0.0, r, r};
    const double z[3] = {r, r, 0.0};
    const double wu[3] = {1.0, h, 1.0};
    const double cx[3] = {1.0, 1.0, 0.0};
    const double cy[3] = {0.0, 1.0, 1.0};
    const double wv[3] = {1.0, h, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wu[i] * wv[j];
            net.insert(net.end(), {w * (c[0] + rho[i] * cx[j]), w * (c[1] + rho[i] * cy[j]), w * (c[2] + z[i]), w});
        }
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001),
                                               KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true));
}

// A wavy bicubic patch with inner knots, 6 x 7 control points on [0, 1]^2.
SurfaceRef SurfaceProjectionWavyPatch() {
    const double ku[3] = {0.0, 0.4, 1.0};
    const int mu[3] = {4, 2, 4};
    const double kv[4] = {0.0, 0.3, 0.7, 1.0};
    const int mv[4] = {4, 1, 2, 4};
    std::vector<double> net;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 7; ++j) {
            net.insert(net.end(), {i * 0.5 + 0.05 * j, j * 0.45 - 0.04 * i * i,
                                   0.35 * std::sin(1.2 * i + 0.3) * std::cos(0.8 * j - 0.1) + 0.02 * i * j});
        }
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, KrxKnotVector(4, 3, ku, mu), KrxKnotVector(4, 4, kv, mv), 3, false));
}

// z = x^2 - y^2 over [-1, 1]^2 as a biquadratic Bezier patch (x = 2u - 1,
// y = 2v - 1).
SurfaceRef Saddle() {
    const double a[3] = {1.0, -1.0, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {i - 1.0, j - 1.0, a[i] - a[j]});
        }
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001),
                                               KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false));
}

// The plane z = 0 over [0, 2] x [0, 3], 3 x 2 control points.
SurfaceRef FlatPatch() {
    std::vector<double> net;
    const double xs[3] = {0.0, 0.5, 2.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.insert(net.end(), {xs[i], 3.0 * j, 0.0});
        }
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001),
                                               KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false));
}

struct SurfaceProjectionFoot {
    double distance;
    double tangentialU;  // |r . Su| / |Su|
    double tangentialV;  // |r . Sv| / |Sv|
};

SurfaceProjectionFoot SurfaceProjectionFootAt(const KrxNurbsDiPar& s, const Krx3DPoint& p, const double* uv) {
    double S[3], Su[3], Sv[3];
    s.EvaluateRaw(uv, true, true, S, Su, Sv);
    const double r[3] = {p[0] - S[0], p[1] - S[1], p[2] - S[2]};
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double lu = std::sqrt(dot(Su, Su));
    const double lv = std::sqrt(dot(Sv, Sv));
    return {std::sqrt(dot(r, r)), lu > 0.0 ? std::fabs(dot(r, Su)) / lu : 0.0,
            lv > 0.0 ? std::fabs(dot(r, Sv)) / lv : 0.0};
}

double SurfaceProjectionBruteForceDistance(const KrxNurbsDiPar& s, const Krx3DPoint& p) {
    double best = std::numeric_limits<double>::max();
    const int n = 300;
    const double u0 = s.GetStartU(), u1 = s.GetEndU(), v0 = s.GetStartV(), v1 = s.GetEndV();
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n};
            double S[3];
            s.EvaluateRaw(uv, true, true, S);
            best = std::min(best, std::sqrt((p[0] - S[0]) * (p[0] - S[0]) + (p[1] - S[1]) * (p[1] - S[1]) +
                                            (p[2] - S[2]) * (p[2] - S[2])));
        }
    }
    return best;
}

TEST(SurfaceProjection, FootPointIsOrthogonalAndNearest) {
    auto surface = SurfaceProjectionWavyPatch();
    KrxNormalProjOnSurf projector(surface.Get());
    const Krx3DPoint points[] = {{1.2, 1.3, 0.8}, {0.4, 2.0, -0.6}, {2.0, 0.5, 0.3},
                                 {1.5, 1.5, -1.5}, {0.8, 0.9, 2.5}, {1.9, 1.8, 0.1}};
    for (const Krx3DPoint& p : points) {
        double uv[2] = {-1.0, -1.0};
        ASSERT_TRUE(projector.ProjectPoint(p, uv)) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_GE(uv[0], 0.0);
        EXPECT_LE(uv[0], 1.0);
        EXPECT_GE(uv[1], 0.0);
        EXPECT_LE(uv[1], 1.0);
        const SurfaceProjectionFoot foot = SurfaceProjectionFootAt(*surface, p, uv);
        EXPECT_LT(foot.tangentialU, 1e-7);
        EXPECT_LT(foot.tangentialV, 1e-7);
        EXPECT_LE(foot.distance, SurfaceProjectionBruteForceDistance(*surface, p) + 1e-9);
    }
}

TEST(SurfaceProjection, PointOnTheSurfaceProjectsToItself) {
    auto surface = SurfaceProjectionWavyPatch();
    KrxNormalProjOnSurf projector(surface.Get());
    projector.SetTolerance(1e-11);
    for (double u : {0.1, 0.4, 0.77}) {
        for (double v : {0.05, 0.5, 0.93}) {
            const double uv0[2] = {u, v};
            double S[3];
            surface->EvaluateRaw(uv0, true, true, S);
            double uv[2];
            ASSERT_TRUE(projector.ProjectPoint(Krx3DPoint(S), uv));
            EXPECT_NEAR(uv[0], u, 1e-8);
            EXPECT_NEAR(uv[1], v, 1e-8);
        }
    }
}

TEST(SurfaceProjection, SphereFootPointsAreRadial) {
    const double c[3] = {1.0, -2.0, 0.5};
    const double R = 3.0;
    auto sphere = SphereOctant(R, c);
    KrxNormalProjOnSurf projector(sphere.Get());
    const double dirs[][3] = {{1, 1, 1}, {2, 0.3, 1}, {0.2, 1, 0.5}, {1, 1, 0.1}, {0.5, 0.4, 3}};
    for (const auto& d : dirs) {
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (double dist : {0.5, -1.0, 4.0}) {
            const double k = (R + dist) / len;
            const Krx3DPoint p(c[0] + k * d[0], c[1] + k * d[1], c[2] + k * d[2]);
            double uv[2];
            ASSERT_TRUE(projector.ProjectPoint(p, uv));
            const SurfaceProjectionFoot foot = SurfaceProjectionFootAt(*sphere, p, uv);
            EXPECT_NEAR(foot.distance, std::fabs(dist), 1e-9);
            EXPECT_LT(foot.tangentialU, 1e-7);
            EXPECT_LT(foot.tangentialV, 1e-7);
        }
    }
}

TEST(SurfaceProjection, CentreOfASphereAndNearIt) {
    const double c[3] = {0.0, 0.0, 0.0};
    const double R = 2.0;
    auto sphere = SphereOctant(R, c);
    KrxNormalProjOnSurf projector(sphere.Get());
    // Every surface point is at distance R from the centre.
    double uv[2];
    EXPECT_TRUE(projector.ProjectPoint(Krx3DPoint(0, 0, 0), uv));
    EXPECT_NEAR(SurfaceProjectionFootAt(*sphere, Krx3DPoint(0, 0, 0), uv).distance, R, 1e-9);
    // Off the centre towards d, the nearest point lies in direction d.
    const double d[3] = {0.5, 0.6, 0.62};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double eps = 1e-3;
    const Krx3DPoint p(eps * d[0] / len, eps * d[1] / len, eps * d[2] / len);
    ASSERT_TRUE(projector.ProjectPoint(p, uv));
    EXPECT_NEAR(SurfaceProjectionFootAt(*sphere, p, uv).distance, R - eps, 1e-9);
    double S[3];
    sphere->EvaluateRaw(uv, true, true, S);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(S[k] / R, d[k] / len, 1e-5);
    }
}

TEST(SurfaceProjection, SaddleOfTheDistanceIsLeft) {
    // Above the saddle point of z = x^2 - y^2 at height 1 the origin is a
    // stationary point of the distance but not a minimum.
    auto saddle = Saddle();
    KrxNormalProjOnSurf projector(saddle.Get());
    const Krx3DPoint p(0.0, 0.0, 1.0);
    double uv[2] = {0.5, 0.5};
    ASSERT_TRUE(projector.ProjectPointFrom(p, uv));
    const SurfaceProjectionFoot foot = SurfaceProjectionFootAt(*saddle, p, uv);
    EXPECT_LT(foot.tangentialU, 1e-7);
    EXPECT_LT(foot.tangentialV, 1e-7);
    EXPECT_NEAR(foot.distance, SurfaceProjectionBruteForceDistance(*saddle, p), 1e-5);
    EXPECT_LT(foot.distance, 1.0 - 1e-3);
    // At height 0.1 the origin is the nearest point.
    double uv2[2] = {0.3, 0.6};
    ASSERT_TRUE(projector.ProjectPointFrom(Krx3DPoint(0, 0, 0.1), uv2));
    EXPECT_NEAR(uv2[0], 0.5, 1e-8);
    EXPECT_NEAR(uv2[1], 0.5, 1e-8);
}

TEST(SurfaceProjection, BeyondABoundEndsOnTheBound) {
    auto surface = SurfaceProjectionWavyPatch();
    // Ahead of the u = 1 boundary along its tangent plane direction.
    const double e[2] = {1.0, 0.45};
    double S[3], Su[3], Sv[3];
    surface->EvaluateRaw(e, true, true, S, Su, Sv);
    const double lu = std::sqrt(Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2]);
    const Krx3DPoint p(S[0] + 0.4 * Su[0] / lu, S[1] + 0.4 * Su[1] / lu, S[2] + 0.4 * Su[2] / lu);
    {
        KrxNormalProjOnSurf projector(surface.Get());
        double uv[2];
        EXPECT_FALSE(projector.ProjectPoint(p, uv));
        EXPECT_NEAR(uv[0], 1.0, 1e-7);
        EXPECT_GE(uv[1], 0.0);
        EXPECT_LE(uv[1], 1.0);
        // On the bound, the foot is the nearest point of the boundary curve.
        EXPECT_LT(SurfaceProjectionFootAt(*surface, p, uv).tangentialV, 1e-7);
    }
    {
        // With a margin the surface is extended and the foot lies beyond.
        KrxNormalProjOnSurf projector(surface.Get());
        projector.SetSearchMargin(0.5);
        double uv[2];
        EXPECT_TRUE(projector.ProjectPoint(p, uv));
        EXPECT_GT(uv[0], 1.0);
        EXPECT_LE(uv[0], 1.5);
        const SurfaceProjectionFoot foot = SurfaceProjectionFootAt(*surface, p, uv);
        EXPECT_LT(foot.tangentialU, 1e-7);
        EXPECT_LT(foot.tangentialV, 1e-7);
    }
    {
        // Beyond a corner: ends at the corner.
        const double corner[2] = {1.0, 1.0};
        surface->EvaluateRaw(corner, true, true, S, Su, Sv);
        const Krx3DPoint q(S[0] + 0.3 * Su[0] + 0.3 * Sv[0], S[1] + 0.3 * Su[1] + 0.3 * Sv[1],
                           S[2] + 0.3 * Su[2] + 0.3 * Sv[2]);
        KrxNormalProjOnSurf projector(surface.Get());
        double uv[2];
        EXPECT_FALSE(projector.ProjectPoint(q, uv));
        EXPECT_NEAR(uv[0], 1.0, 1e-7);
        EXPECT_NEAR(uv[1], 1.0, 1e-7);
    }
}

TEST(SurfaceProjection, FailedProjectionFromAStartKeepsTheStart) {
    auto surface = SurfaceProjectionWavyPatch();
    KrxNormalProjOnSurf projector(surface.Get());
    projector.SetSearchBounds(0.0, 0.5, 0.0, 0.5);
    double S[3];
    const double far[2] = {0.9, 0.9};
    surface->EvaluateRaw(far, true, true, S);
    double uv[2] = {0.25, 0.25};
    EXPECT_FALSE(projector.ProjectPointFrom(Krx3DPoint(S), uv));
    EXPECT_EQ(uv[0], 0.25);
    EXPECT_EQ(uv[1], 0.25);
    // The projector itself holds the bound point where it stopped.
    EXPECT_LE(projector.GetU(), 0.5 + 1e-12);
    EXPECT_LE(projector.GetV(), 0.5 + 1e-12);
}

TEST(SurfaceProjection, SurfaceWithoutSamplesStartsInTheMiddle) {
    auto flat = FlatPatch();
    KrxNormalProjOnSurf projector(flat.Get());
    double uv[2];
    const Krx3DPoint p(1.3, 2.1, 0.7);
    ASSERT_TRUE(projector.ProjectPoint(p, uv));
    EXPECT_EQ(projector.GetSampleIntervalsU(), 0);
    EXPECT_EQ(projector.GetSampleIntervalsV(), 0);
    EXPECT_DOUBLE_EQ(projector.GetStartRadiusU(), 0.5);
    EXPECT_DOUBLE_EQ(projector.GetStartRadiusV(), 0.5);
    double S[3];
    flat->EvaluateRaw(uv, true, true, S);
    EXPECT_NEAR(S[0], 1.3, 1e-9);
    EXPECT_NEAR(S[1], 2.1, 1e-9);
    EXPECT_NEAR(SurfaceProjectionFootAt(*flat, p, uv).distance, 0.7, 1e-9);
}

TEST(SurfaceProjection, SamplesAreReusedUntilBoundsChange) {
    auto surface = SurfaceProjectionWavyPatch();  // 6 x 7 control points: 4 and 4 samples
    KrxNormalProjOnSurf projector(surface.Get());
    double uv[2];
    projector.ProjectPoint(Krx3DPoint(1, 1, 1), uv);
    EXPECT_TRUE(projector.IsSampled());
    EXPECT_EQ(projector.GetSampleIntervalsU(), 3);
    EXPECT_EQ(projector.GetSampleIntervalsV(), 3);
    projector.SetPoint(Krx3DPoint(0, 0, 0));
    EXPECT_TRUE(projector.IsSampled());
    projector.SetSearchBounds(0.1, 0.9, 0.1, 0.9);
    EXPECT_FALSE(projector.IsSampled());
    projector.ProjectPoint(Krx3DPoint(1, 1, 1), uv);
    EXPECT_TRUE(projector.IsSampled());
    Krx2DBox box(0.2, 0.8, 0.3, 0.7);
    projector.SetSearchBoundsFromBox(&box);
    EXPECT_FALSE(projector.IsSampled());
    double lu, hu, lv, hv;
    projector.GetSearchBounds(lu, hu, lv, hv);
    EXPECT_EQ(lu, 0.2);
    EXPECT_EQ(hu, 0.8);
    EXPECT_EQ(lv, 0.3);
    EXPECT_EQ(hv, 0.7);
    projector.PrepareSamples(1);
    EXPECT_EQ(projector.GetSampleIntervalsU(), 5);
}

// A projector asked from starts first and then globally (its samples made
// for the local projections, their grid's points only for the global one)
// finds the nearest point as a fresh projector does, over the whole surface
// and within bounds beyond its domain: the same parameters, and no farther
// than a dense search of the surface.
TEST(SurfaceProjection, GlobalAnswersAfterLocalOnesAreAFreshProjectorsAndTheNearest) {
    const double centre[3] = {0.0, 0.0, 0.0};
    struct Case {
        const char* name;
        SurfaceRef surface;
        bool beyond;  // search bounds a margin beyond the domain
    };
    const Case cases[] = {{"wavy", SurfaceProjectionWavyPatch(), false},
                          {"saddle", Saddle(), false},
                          {"sphere octant", SphereOctant(2.0, centre), false},
                          {"wavy, bounds beyond the domain", SurfaceProjectionWavyPatch(), true}};
    const Krx3DPoint points[] = {{1.2, 1.3, 0.8}, {0.4, 2.0, -0.6}, {2.0, 0.5, 0.3}, {-0.3, 0.2, 1.1}, {0.8, 0.9, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar& s = *c.surface;
        KrxNormalProjOnSurf used(&s);
        if (c.beyond) used.SetSearchMargin(0.05);
        for (const Krx3DPoint& p : points) {
            // Locally from the middle of the domain, then globally.
            double local[2] = {0.5 * (s.GetStartU() + s.GetEndU()), 0.5 * (s.GetStartV() + s.GetEndV())};
            used.ProjectPointFrom(p, local);
            double uv[2] = {0.0, 0.0};
            const bool answered = used.ProjectPoint(p, uv);
            KrxNormalProjOnSurf fresh(&s);
            if (c.beyond) fresh.SetSearchMargin(0.05);
            double freshUV[2] = {0.0, 0.0};
            EXPECT_EQ(answered, fresh.ProjectPoint(p, freshUV));
            ASSERT_NE(used.GetFootKind(), kFootNotFound);
            EXPECT_EQ(used.GetFootKind(), fresh.GetFootKind());
            EXPECT_EQ(uv[0], freshUV[0]);
            EXPECT_EQ(uv[1], freshUV[1]);
            if (!c.beyond) {
                EXPECT_LE(SurfaceProjectionFootAt(s, p, uv).distance, SurfaceProjectionBruteForceDistance(s, p) + 1e-9);
            }
        }
    }
}

TEST(SurfaceProjection, PointsNearADegeneratedEdge) {
    const double c[3] = {0.0, 0.0, 0.0};
    const double R = 1.5;
    auto sphere = SphereOctant(R, c);
    sphere->SetDegeneration(true, KrxNormalProjOnSurf::kSideLowU, 0.01);
    KrxNormalProjOnSurf projector(sphere.Get());
    // Above the pole: the pole is the foot point.
    double uv[2];
    projector.ProjectPoint(Krx3DPoint(0, 0, R + 1.0), uv);
    EXPECT_GE(uv[0], 0.0);
    EXPECT_NEAR(SurfaceProjectionFootAt(*sphere, Krx3DPoint(0, 0, R + 1.0), uv).distance, 1.0, 1e-9);
    // Close to the pole, inside and outside the sphere.
    for (const Krx3DPoint& p : {Krx3DPoint(0.01, 0.02, 2.0), Krx3DPoint(0.003, 0.001, 1.0),
                                Krx3DPoint(0.2, 0.3, 2.5), Krx3DPoint(0.05, 0.04, 1.2)}) {
        const double expected = std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - R);
        double start[2];
        projector.ProjectPoint(p, start);
        EXPECT_GE(start[0], 0.0);
        EXPECT_NEAR(SurfaceProjectionFootAt(*sphere, p, start).distance, expected, 1e-6) << p[0] << " " << p[1] << " " << p[2];
    }
}

TEST(SurfaceProjection, GivenStartAndFinerTolerance) {
    auto surface = SurfaceProjectionWavyPatch();
    KrxNormalProjOnSurf projector(surface.Get());
    const Krx3DPoint p(1.2, 1.3, 0.8);
    double fromSamples[2];
    ASSERT_TRUE(projector.ProjectPoint(p, fromSamples));
    // A start kept for every Project until SetPoint clears it.
    const double start[2] = {fromSamples[0] + 0.05, fromSamples[1] - 0.05};
    projector.SetPointAndStart(p, start);
    EXPECT_TRUE(projector.IsStartGiven());
    double uv[2];
    ASSERT_TRUE(projector.Project(uv));
    EXPECT_NEAR(uv[0], fromSamples[0], 1e-7);
    EXPECT_NEAR(uv[1], fromSamples[1], 1e-7);
    projector.SetPoint(p);
    EXPECT_FALSE(projector.IsStartGiven());
    // A finer tolerance tightens the tangential residual.
    projector.SetTolerance(1e-11);
    ASSERT_TRUE(projector.Project(uv));
    const SurfaceProjectionFoot foot = SurfaceProjectionFootAt(*surface, p, uv);
    EXPECT_LT(foot.tangentialU, 1e-10);
    EXPECT_LT(foot.tangentialV, 1e-10);
}

TEST(SurfaceProjection, NoSurfaceReportsFailure) {
    KrxNormalProjOnSurf projector;
    double uv[2] = {0.5, 0.5};
    EXPECT_FALSE(projector.ProjectPointFrom(Krx3DPoint(1, 2, 3), uv));
    EXPECT_EQ(uv[0], 0.5);
    EXPECT_FALSE(projector.ProjectPoint(Krx3DPoint(1, 2, 3), uv));
    EXPECT_FALSE(projector.Project(uv));
}

}  // namespace

// A flat order-2 patch whose one inner knot per direction puts a kink into
// its parametrisation: x runs 0 -> 9 -> 10 and y 0 -> 1 -> 4 over the two
// spans. Starting at the knot corner, the first derivatives taken on one
// side of the corner mispredict every step into the other spans; the
// trust region collapses there and must be able to grow back.
TEST(SurfaceProjection, FootAcrossAKnotOfALowOrderSurface) {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {2, 1, 2};
    const KrxKnotVector kv(2, 3, knots, multiplicities);
    const double xs[3] = {0.0, 9.0, 10.0};
    const double ys[3] = {0.0, 1.0, 4.0};
    std::vector<double> net;
    for (double x : xs) {
        for (double y : ys) {
            net.insert(net.end(), {x, y, 0.0});
        }
    }
    KrxNurbsDiPar surface(net, kv, kv, 3, false);
    for (double x : {0.5, 4.0, 8.9, 9.17, 9.8}) {
        for (double y : {0.3, 1.75, 2.5, 3.9}) {
            for (double z : {0.0, 1.5}) {
                double uv[2];
                const double d = surface.ClosestPoint(Krx3DPoint(x, y, z), uv, false);
                EXPECT_NEAR(d, z, 1e-7) << x << ", " << y << ", " << z;
            }
        }
    }
}

// Feet inside the zone of a collapsed edge, projected from a start (the
// local iteration, which regularises the tangent along the pole there): the
// foot is the radial point of the sphere, and every projection reports
// success. Right at the pole the parameter along the pole is barely
// determined and the start lies far along it: the iteration converges only
// linearly there and needs more than its 50 steps, but a converged foot is
// a success all the same.
TEST(SurfaceProjection, FeetInAPoleZoneAreAccurate) {
    const double c[3] = {0.5, -0.25, 1.0};
    const double R = 1.5;
    auto sphere = SphereOctant(R, c);
    for (double zone : {0.01, 0.05}) {
        sphere->SetDegeneration(true, KrxNormalProjOnSurf::kSideLowU, zone);
        KrxNormalProjOnSurf projector(sphere.Get());
        int inZone = 0;
        int failed = 0;
        for (int i = 0; i < 6; ++i) {
            // Polar angles whose feet lie in the zone (u below the zone size).
            const double theta = (0.1 + 0.8 * i / 5.0) * zone * 1.4;
            for (int j = 0; j < 6; ++j) {
                const double phi = (0.05 + 0.9 * j / 5.0) * 1.5707963267948966;
                const double dir[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                       std::cos(theta)};
                for (double offset : {0.4, -0.3}) {
                    const Krx3DPoint p(c[0] + (R + offset) * dir[0], c[1] + (R + offset) * dir[1],
                                       c[2] + (R + offset) * dir[2]);
                    double uv[2] = {0.3, 0.5};
                    const bool ok = projector.ProjectPointFrom(p, uv);
                    if (ok) {
                        EXPECT_EQ(projector.GetFootKind(), kFootInside);
                    } else {
                        // The start stays as it was.
                        EXPECT_EQ(uv[0], 0.3);
                        EXPECT_EQ(uv[1], 0.5);
                        ++failed;
                    }
                    const double foot[2] = {projector.GetU(), projector.GetV()};
                    inZone += sphere->IsInDegeneratedZone(foot) != 0 ? 1 : 0;
                    double S[3];
                    sphere->EvaluateRaw(foot, true, true, S);
                    const double error = std::sqrt(Sq3(S[0] - c[0] - R * dir[0], S[1] - c[1] - R * dir[1],
                                                       S[2] - c[2] - R * dir[2]));
                    EXPECT_LT(error, 1e-7) << zone << " " << theta << " " << phi << " " << offset;
                    EXPECT_GE(foot[0], 0.0);
                }
            }
        }
        // Most of these feet lie in the zone itself.
        EXPECT_GT(inZone, 36);
        EXPECT_EQ(failed, 0) << zone;
    }
}
