// Sphere fits against points placed on known spheres, and spherical patches
// whose points must lie on their sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/fillets/KrxSphereFit.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kSphereFitPi = 3.14159265358979323846;

// Returns flat x, y, z triples. Random directions are scaled to unit length, and the noise then
// acts along the radius with standard deviation noise, so zero noise leaves the points on the
// sphere up to rounding. The fixed seed makes a run repeatable.
std::vector<double> SpherePoints(const double* c, double r, int n, double noise, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::normal_distribution<double> e(0.0, 1.0);
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        double d[3] = {u(gen), u(gen), u(gen)};
        Vec3Normalize(d);
        const double rr = r + noise * e(gen);
        for (int k = 0; k < 3; ++k) {
            p.push_back(c[k] + rr * d[k]);
        }
    }
    return p;
}

// The geometric error: squared gaps between point distance and radius, summed over the triples.
// The refined fit is judged by this sum.
double SumSquares(const std::vector<double>& p, const double* c, double r) {
    double s = 0.0;
    for (std::size_t i = 0; i < p.size(); i += 3) {
        s += std::pow(Vec3Distance(&p[i], c) - r, 2);
    }
    return s;
}

TEST(KrxSphereFit, PointsOnASphereGiveThatSphere) {
    const double centres[][3] = {{0, 0, 0}, {3, -2, 7}, {1e3, 1e3, -1e3}};
    for (const auto& c : centres) {
        for (double r : {1e-3, 1.0, 250.0}) {
            for (int n : {4, 5, 18, 100}) {
                const std::vector<double> p = SpherePoints(c, r, n, 0.0, static_cast<unsigned>(n));
                double centre[3], radius = -1, deviation = -1;
                ASSERT_TRUE(FitSphere(p.data(), n, centre, radius, deviation));
                // The tolerance grows with the centre's distance from the origin as well as with
                // r, because large coordinates use up digits. With r = 1e-3 about (1e3, 1e3, -1e3)
                // it is about 1.7e-5, far above 1e-8 * r.
                EXPECT_NEAR(Vec3Distance(centre, c), 0.0, 1e-8 * (r + Vec3Length(c)));
                EXPECT_NEAR(radius, r, 1e-8 * (r + Vec3Length(c)));
                EXPECT_LT(deviation, 1e-8 * (r + Vec3Length(c)));
            }
        }
    }
}

TEST(KrxSphereFit, TooFewOrCoplanarPointsFail) {
    const double c[3] = {1, 2, 3};
    std::vector<double> p = SpherePoints(c, 2.0, 3, 0.0, 1);
    // Values no fit here would produce, so outputs left alone can be told from outputs set to
    // zero.
    double centre[3] = {7, 7, 7}, radius = 5, deviation = 5;
    EXPECT_FALSE(FitSphere(p.data(), 3, centre, radius, deviation));
    EXPECT_EQ(radius, 5);  // refused: untouched
    EXPECT_EQ(centre[0], 7);
    // Four points in the plane z = 1. Here the count is enough, and the failure is expected to
    // zero radius and deviation instead of leaving them as they were.
    const std::vector<double> flat = {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    EXPECT_FALSE(FitSphere(flat.data(), 4, centre, radius, deviation));
    EXPECT_EQ(radius, 0.0);
    EXPECT_EQ(deviation, 0.0);
    // Thirteen numbers do not divide into triples, so the fit must refuse them.
    KrxSphereFit uneven(std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 5});
    EXPECT_FALSE(uneven.Fit(centre, radius, deviation));
}

TEST(KrxSphereFit, RefinedFitNeverRaisesTheGeometricError) {
    const double c[3] = {2, -1, 0.5};
    for (unsigned seed : {1u, 2u, 3u}) {
        // Points on a cap only: the algebraic fit is biased there.
        std::vector<double> p = SpherePoints(c, 3.0, 60, 0.05, seed);
        // Mirroring the lower points in the plane through the centre keeps their distance from it,
        // so the radial noise survives while all the points end up on the upper half.
        for (std::size_t i = 0; i < p.size(); i += 3) {
            p[i + 2] = c[2] + std::fabs(p[i + 2] - c[2]);
        }
        double ca[3], ra, da, cr[3], rr, dr;
        ASSERT_TRUE(FitSphere(p.data(), 60, ca, ra, da));
        ASSERT_TRUE(FitSphereRefined(p.data(), 60, cr, rr, dr));
        EXPECT_LE(SumSquares(p, cr, rr), SumSquares(p, ca, ra) + 1e-15);
        // A local minimum of the geometric error: no small move lowers it.
        const double base = SumSquares(p, cr, rr);
        // k = 0 to 2 shifts one centre coordinate and k = 3 changes the radius, each by 1e-4 both
        // ways, which gives eight probes around the refined sphere.
        for (int k = 0; k < 4; ++k) {
            for (double h : {-1e-4, 1e-4}) {
                double cc[3] = {cr[0], cr[1], cr[2]};
                double r2 = rr;
                if (k < 3) {
                    cc[k] += h;
                } else {
                    r2 += h;
                }
                EXPECT_GE(SumSquares(p, cc, r2), base - 1e-12);
            }
        }
    }
    // Four points: the algebraic sphere through them.
    const std::vector<double> four = SpherePoints(c, 1.5, 4, 0.0, 9);
    double c4[3], r4, d4, ca[3], ra, da;
    ASSERT_TRUE(FitSphereRefined(four.data(), 4, c4, r4, d4));
    ASSERT_TRUE(FitSphere(four.data(), 4, ca, ra, da));
    // Exact equality is intended: with four points the refined call must hand back the same
    // numbers as the algebraic fit, not merely close ones.
    EXPECT_EQ(r4, ra);
    EXPECT_EQ(c4[0], ca[0]);
}

TEST(MakeSphericalPatch, PatchPointsLieOnTheSphereAndCornersAreExact) {
    const Krx3DPoint centre(1, 2, -3);
    Krx3DVector v(0.2, 0.1, 1), w(1, 0, 0);
    // v has to be unit length before its component is taken out of w, otherwise w - v * w.Dot(v)
    // would not be perpendicular to v.
    v.Normalize();
    w = w - v * w.Dot(v);
    w.Normalize();
    const Krx3DVector d = w.Cross(v) * (1.0 / w.Cross(v).Length());
    // The third row runs both angles backwards, and the fourth spans 2.4 rad (about 137 degrees)
    // in theta, so reversed and wide patches are covered too.
    const struct {
        double t1, t2, p1, p2;
    } ranges[] = {{-0.5, 0.5, -0.3, 0.9}, {0.2, 1.6, -1.2, 0.4}, {1.0, -0.8, 0.8, -0.6}, {-1.2, 1.2, -1.0, 1.0}};
    for (const auto& g : ranges) {
        for (double r : {0.5, 40.0}) {
            KrxNurbsDiPar s;
            ASSERT_TRUE(MakeSphericalPatch(g.t1, g.t2, g.p1, g.p2, r, 1e-4, centre, v, w, s));
            double worst = 0.0;
            for (int i = 0; i <= 20; ++i) {
                for (int j = 0; j <= 20; ++j) {
                    const double uv[2] = {i / 20.0, j / 20.0};
                    Krx3DPoint p;
                    s.EvaluatePointTo(uv, p);
                    worst = std::max(worst, std::fabs(p.DistanceTo(centre) - r));
                }
            }
            // Twice the 1e-4 passed to the patch, scaled by r, so both radii are held to the same
            // relative error. The corners below must be far closer, within 1e-9 * r.
            EXPECT_LT(worst, 2e-4 * r) << g.t1 << " " << g.t2 << " r " << r;
            // Corner (theta1, phi1): Rot(V, theta1) Rot(D, phi1) W.
            auto sphere = [&](double th, double ph) {
                double p[3] = {w.GetX(), w.GetY(), w.GetZ()};
                const double dd[3] = {d.GetX(), d.GetY(), d.GetZ()}, vv[3] = {v.GetX(), v.GetY(), v.GetZ()};
                Vec3Rotate(p, dd, std::sin(ph), std::cos(ph));
                Vec3Rotate(p, vv, std::sin(th), std::cos(th));
                return Krx3DPoint(centre.GetX() + r * p[0], centre.GetY() + r * p[1], centre.GetZ() + r * p[2]);
            };
            const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (const auto& c : corners) {
                Krx3DPoint p;
                s.EvaluatePointTo(c, p);
                // The first surface parameter selects theta and the second phi, which fixes the
                // patch's orientation as well as its shape.
                const Krx3DPoint q = sphere(c[0] == 0 ? g.t1 : g.t2, c[1] == 0 ? g.p1 : g.p2);
                EXPECT_NEAR(p.DistanceTo(q), 0.0, 1e-9 * r);
            }
        }
    }
}

TEST(MakeSphericalPatch, OrdersAndRefusals) {
    // A 60 degree arc keeps order 6 even at a huge radius with a tiny tolerance. At 100 degrees
    // the order depends on the radius against the tolerance, as the next two cases show.
    EXPECT_EQ(SphericalPatchOrder(60.0 * kSphereFitPi / 180.0, 1e9, 1e-9), 6);
    EXPECT_EQ(SphericalPatchOrder(100.0 * kSphereFitPi / 180.0, 1000.0, 1e-4), 8);   // 3.16e-4 > 1e-4
    EXPECT_EQ(SphericalPatchOrder(100.0 * kSphereFitPi / 180.0, 100.0, 1e-4), 6);    // 3.16e-5 < 1e-4
    const Krx3DPoint c(0, 0, 0);
    const Krx3DVector v(0, 0, 1), w(1, 0, 0);
    KrxNurbsDiPar s;
    const int before = s.GetNumberOfControlPointsU();
    // The rows go beyond 1.6 in theta, come within 1e-4 of pi/2 in phi, or span just 5e-5 in theta
    // or in phi.
    const double bad[][4] = {{-1.7, 1.7, 0, 0.5}, {0, 1.75, 0, 0.5}, {0, 1, 0, 1.5707}, {0, 0.00005, 0, 1},
                             {0, 1, 0.3, 0.30005}};
    for (const auto& b : bad) {
        EXPECT_FALSE(MakeSphericalPatch(b[0], b[1], b[2], b[3], 1.0, 1e-4, c, v, w, s));
        // A refused call must leave the surface's control point count as it was.
        EXPECT_EQ(s.GetNumberOfControlPointsU(), before);
    }
    // The 100 degrees in theta at radius 1000 need order 8, while 0.5 rad in phi stays at 6. The
    // control point counts equal these orders.
    ASSERT_TRUE(MakeSphericalPatch(-0.8, -0.8 + 100.0 * kSphereFitPi / 180.0, 0, 0.5, 1000.0, 1e-4, c, v, w, s));
    EXPECT_EQ(s.GetNumberOfControlPointsU(), 8);
    EXPECT_EQ(s.GetNumberOfControlPointsV(), 6);
}

}  // namespace
