// The global surface closest point where pruning could lose the right basin: two nearly
// equal minima in one patch, a distance that is flat over a whole patch (the centre of a
// sphere, the axis of a cylinder), collapsed edges, creases at C0 knot lines (a ridge
// whose nearest point is on the crease itself), piecewise bilinear surfaces and strongly
// rational ones. The reference is a brute force of plain evaluations: a dense grid that
// includes the knot lines, every discrete local minimum refined by a pattern search.
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

double BruteForce(const ON_NurbsSurface& s, const ON_3dPoint& p)
{
    const ON_Interval du = s.Domain(0), dv = s.Domain(1);
    auto params = [&](int dir, const ON_Interval& d) {
        std::vector<double> t;
        const int n = 120;
        for (int i = 0; i <= n; ++i) t.push_back(d.ParameterAt(static_cast<double>(i) / n));
        for (int i = 0; i < s.KnotCount(dir); ++i)
            if (s.Knot(dir, i) >= d[0] && s.Knot(dir, i) <= d[1]) t.push_back(s.Knot(dir, i));
        std::sort(t.begin(), t.end());
        t.erase(std::unique(t.begin(), t.end()), t.end());
        return t;
    };
    const std::vector<double> us = params(0, du), vs = params(1, dv);
    const int nu = static_cast<int>(us.size()), nv = static_cast<int>(vs.size());
    std::vector<double> f(static_cast<size_t>(nu * nv));
    auto at = [&](int i, int j) -> double& { return f[static_cast<size_t>(i * nv + j)]; };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) at(i, j) = s.PointAt(us[static_cast<size_t>(i)], vs[static_cast<size_t>(j)]).DistanceTo(p);
    const double gmin = *std::min_element(f.begin(), f.end());
    double best = gmin;
    auto dist = [&](double u, double v) {
        u = std::min(std::max(u, du[0]), du[1]);
        v = std::min(std::max(v, dv[0]), dv[1]);
        return s.PointAt(u, v).DistanceTo(p);
    };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double fij = at(i, j);
            if (fij > gmin * 1.05 + 1e-9) continue;
            bool localMin = true;
            for (int a = std::max(0, i - 1); a <= std::min(nu - 1, i + 1) && localMin; ++a)
                for (int b = std::max(0, j - 1); b <= std::min(nv - 1, j + 1); ++b)
                    if (at(a, b) < fij) { localMin = false; break; }
            if (!localMin) continue;
            // Compass search from the grid point, its steps halved down to rounding.
            double u = us[static_cast<size_t>(i)], v = vs[static_cast<size_t>(j)], val = fij;
            double hu = du.Length() / 60.0, hv = dv.Length() / 60.0;
            while (hu > 1e-15 * du.Length() || hv > 1e-15 * dv.Length()) {
                bool moved = false;
                for (int a = -1; a <= 1; ++a)
                    for (int b = -1; b <= 1; ++b) {
                        if (a == 0 && b == 0) continue;
                        const double uu = std::min(std::max(u + a * hu, du[0]), du[1]);
                        const double vv = std::min(std::max(v + b * hv, dv[0]), dv[1]);
                        const double d = dist(uu, vv);
                        if (d < val) { val = d; u = uu; v = vv; moved = true; }
                    }
                if (!moved) { hu *= 0.5; hv *= 0.5; }
            }
            best = std::min(best, val);
        }
    return best;
}

// Our distance, checked to lie in the domain and to be no farther than the reference.
void ExpectGlobal(const ON_NurbsSurface& s, const ON_3dPoint& p, double reference, const char* what)
{
    double u = 0.0, v = 0.0;
    ASSERT_TRUE(s.GetClosestPoint(p, &u, &v)) << what;
    EXPECT_TRUE(s.Domain(0).Includes(u) && s.Domain(1).Includes(v)) << what;
    const double ours = s.PointAt(u, v).DistanceTo(p);
    EXPECT_LE(ours, reference + std::max(1e-9 * reference, 1e-12)) << what << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
}

ON_NurbsSurface Clamped(int orderU, int orderV, const std::vector<double>& ku, const std::vector<double>& kv, bool rat)
{
    const int nu = static_cast<int>(ku.size()) - orderU + 2, nv = static_cast<int>(kv.size()) - orderV + 2;
    ON_NurbsSurface s(3, rat, orderU, orderV, nu, nv);
    for (int i = 0; i < s.KnotCount(0); ++i) s.SetKnot(0, i, ku[static_cast<size_t>(i)]);
    for (int i = 0; i < s.KnotCount(1); ++i) s.SetKnot(1, i, kv[static_cast<size_t>(i)]);
    return s;
}

void SetPoint(ON_NurbsSurface& s, int i, int j, double x, double y, double z, double w = 1.0)
{
    const double h[4] = {x * w, y * w, z * w, w};
    s.SetCV(i, j, s.IsRational() ? ON::homogeneous_rational : ON::not_rational, h);
}

TEST(SurfaceClosestPointStress, TwoNearlyEqualMinimaInOnePatch)
{
    // One Bezier patch with two valleys across u; the point above the middle is almost
    // equally far from both, and each case tips the balance the other way.
    for (double tilt : {1e-7, -1e-7, 3e-9, -3e-9}) {
        ON_NurbsSurface s = Clamped(5, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1}, false);
        const double z[5] = {1.0, -2.0, 2.0, -2.0, 1.0};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 3; ++j) SetPoint(s, i, j, 0.25 * i, 0.5 * j, z[i] + (i == 1 ? tilt : 0.0));
        ASSERT_TRUE(s.IsValid());
        const ON_3dPoint p(0.5, 0.5, 0.9);
        ExpectGlobal(s, p, BruteForce(s, p), "two valleys");
    }
}

// An octant of the sphere of radius r about the origin: a quarter circle from the equator
// to the pole turned a quarter round the z axis (rational biquadratic, the pole a
// collapsed edge).
ON_NurbsSurface SurfaceClosestPointStressSphereOctant(double r)
{
    ON_NurbsSurface s = Clamped(3, 3, {0, 0, 1, 1}, {0, 0, 1, 1}, true);
    const double h = std::sqrt(0.5);
    const double prof[3][3] = {{r, 0.0, 1.0}, {r, r, h}, {0.0, r, 1.0}};  // (radius, z, weight)
    const double turn[3][3] = {{1.0, 0.0, 1.0}, {1.0, 1.0, h}, {0.0, 1.0, 1.0}};  // (x, y, weight)
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            SetPoint(s, i, j, prof[i][0] * turn[j][0], prof[i][0] * turn[j][1], prof[i][1], prof[i][2] * turn[j][2]);
    return s;
}

TEST(SurfaceClosestPointStress, SphereCentreAxisAndPole)
{
    const double r = 2.0;
    const ON_NurbsSurface s = SurfaceClosestPointStressSphereOctant(r);
    ASSERT_TRUE(s.IsValid());
    struct Case { ON_3dPoint p; double expected; const char* what; };
    const Case cases[] = {
        {ON_3dPoint(0, 0, 0), r, "centre: every point is nearest"},
        {ON_3dPoint(1e-9, 2e-9, 1e-9), r - std::sqrt(6e-18), "just off the centre"},
        {ON_3dPoint(0, 0, 3.5), 1.5, "on the axis beyond the pole"},
        {ON_3dPoint(0, 0, 0.5), 1.5, "on the axis inside"},
        {ON_3dPoint(0.3, 0.4, 0.5), r - std::sqrt(0.5), "inside the octant"},
        {ON_3dPoint(1.0, 2.0, 2.0), 1.0, "outside the octant"},
        {ON_3dPoint(0, 0, -1.0), std::sqrt(r * r + 1.0), "below: the whole equator is nearest"},
    };
    for (const Case& c : cases) {
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(s.GetClosestPoint(c.p, &u, &v)) << c.what;
        EXPECT_NEAR(s.PointAt(u, v).DistanceTo(c.p), c.expected, 1e-12 * (1.0 + c.expected)) << c.what;
    }
}

TEST(SurfaceClosestPointStress, CylinderAxisIsFlatAlongTheArc)
{
    // A quarter cylinder of radius 1 along z; points on the axis are equally far from
    // every rule, points off it have one nearest rule.
    ON_NurbsSurface s = Clamped(3, 2, {0, 0, 1, 1}, {0, 1}, true);
    const double h = std::sqrt(0.5);
    const double arc[3][3] = {{1.0, 0.0, 1.0}, {1.0, 1.0, h}, {0.0, 1.0, 1.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) SetPoint(s, i, j, arc[i][0], arc[i][1], 3.0 * j, arc[i][2]);
    ASSERT_TRUE(s.IsValid());
    for (const ON_3dPoint& p : {ON_3dPoint(0, 0, 1.0), ON_3dPoint(0, 0, -0.5), ON_3dPoint(0.1, 0.2, 2.0),
                                ON_3dPoint(1e-10, 0, 1.5)}) {
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(s.GetClosestPoint(p, &u, &v));
        const double radial = 1.0 - std::hypot(p.x, p.y);
        const double along = p.z < 0.0 ? -p.z : (p.z > 3.0 ? p.z - 3.0 : 0.0);
        EXPECT_NEAR(s.PointAt(u, v).DistanceTo(p), std::hypot(radial, along), 1e-12);
    }
}

TEST(SurfaceClosestPointStress, RidgeAtAC0KnotLine)
{
    // Quadratic in u with a double knot at 0.5: a roof whose ridge is the knot line. Above
    // the ridge the nearest point is on it, where neither side's gradient is zero.
    for (bool rat : {false, true}) {
        ON_NurbsSurface s = Clamped(3, 3, {0, 0, 0.5, 0.5, 1, 1}, {0, 0, 1, 2, 2}, rat);
        const double z[5] = {-1.0, -0.5, 0.0, -0.5, -1.0};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j)
                SetPoint(s, i, j, 0.25 * i, 0.4 * j, z[i] + 0.05 * j * j, rat ? 1.0 + 0.3 * ((i + j) % 2) : 1.0);
        ASSERT_TRUE(s.IsValid());
        for (const ON_3dPoint& p : {ON_3dPoint(0.5, 0.6, 0.3), ON_3dPoint(0.52, 0.3, 0.8), ON_3dPoint(0.49, 1.1, 0.05),
                                    ON_3dPoint(0.3, 0.6, 0.01)})
            ExpectGlobal(s, p, BruteForce(s, p), rat ? "rational ridge" : "ridge");
    }
    // Exactly: above the middle of the flat roof's ridge.
    ON_NurbsSurface flat = Clamped(3, 2, {0, 0, 0.5, 0.5, 1, 1}, {0, 1}, false);
    const double z[5] = {-1.0, -0.5, 0.0, -0.5, -1.0};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) SetPoint(flat, i, j, 0.25 * i, j, z[i]);
    double u = 0.0, v = 0.0;
    ASSERT_TRUE(flat.GetClosestPoint(ON_3dPoint(0.5, 0.5, 0.3), &u, &v));
    EXPECT_NEAR(flat.PointAt(u, v).DistanceTo(ON_3dPoint(0.5, 0.5, 0.3)), 0.3, 1e-14);
}

TEST(SurfaceClosestPointStress, PiecewiseBilinearAndDegenerateEdges)
{
    // Every knot line of a bilinear surface is a crease; one variant collapses its first
    // row to a point and another its last column to a line segment's end.
    std::mt19937 rng(9127);
    std::uniform_real_distribution<double> co(-1.0, 1.0);
    for (int variant = 0; variant < 3; ++variant) {
        ON_NurbsSurface s = Clamped(2, 2, {0, 0.2, 0.5, 0.6, 1}, {0, 1, 1.5, 3}, variant == 2);
        for (int i = 0; i < s.CVCount(0); ++i)
            for (int j = 0; j < s.CVCount(1); ++j) {
                double x = i + 0.3 * co(rng), y = j + 0.3 * co(rng), zz = 0.8 * co(rng);
                if (variant == 1 && i == 0) { x = 0.0; y = 1.5; zz = 0.2; }
                if (variant == 2 && j == s.CVCount(1) - 1) { x = 2.0; y = 3.0; zz = 0.0; }
                SetPoint(s, i, j, x, y, zz, variant == 2 ? 0.5 + 0.25 * (i + j) : 1.0);
            }
        ASSERT_TRUE(s.IsValid());
        for (int q = 0; q < 6; ++q) {
            const ON_3dPoint p(2.0 + 2.5 * co(rng), 1.5 + 2.0 * co(rng), 0.8 * co(rng));
            ExpectGlobal(s, p, BruteForce(s, p), "bilinear");
        }
    }
}

TEST(SurfaceClosestPointStress, StronglyRationalWavySurfacesNearAndFar)
{
    // Bicubic and biquartic surfaces with C1 and C2 knots, weights up to 20 times apart,
    // points from very near the surface (the distance nearly zero) to far away.
    std::mt19937 rng(31337);
    std::uniform_real_distribution<double> co(-1.0, 1.0), we(0.2, 4.0), uni(0.0, 1.0);
    struct Case { int order; bool rat; };
    for (const Case& k : {Case{4, true}, Case{4, false}, Case{5, true}}) {
        std::vector<double> kn(static_cast<size_t>(k.order - 1), 0.0);
        kn.push_back(0.3);
        kn.push_back(0.3);
        kn.push_back(0.7);
        for (int i = 0; i < k.order - 1; ++i) kn.push_back(1.0);
        ON_NurbsSurface s = Clamped(k.order, k.order, kn, kn, k.rat);
        for (int i = 0; i < s.CVCount(0); ++i)
            for (int j = 0; j < s.CVCount(1); ++j)
                SetPoint(s, i, j, 0.5 * i + 0.1 * co(rng), 0.5 * j + 0.1 * co(rng), 0.7 * std::sin(1.7 * i + 0.9 * j),
                         k.rat ? we(rng) : 1.0);
        ASSERT_TRUE(s.IsValid());
        for (int q = 0; q < 5; ++q) {
            const ON_3dPoint on = s.PointAt(uni(rng), uni(rng));
            const double reach = q == 0 ? 1e-6 : (q < 3 ? 0.5 : 4.0);
            const ON_3dPoint p(on.x + reach * co(rng), on.y + reach * co(rng), on.z + reach * co(rng));
            ExpectGlobal(s, p, BruteForce(s, p), "wavy");
        }
    }
}

TEST(SurfaceClosestPointStress, MaximumDistanceStillLimits)
{
    const ON_NurbsSurface s = SurfaceClosestPointStressSphereOctant(1.0);
    double u = -1.0, v = -1.0;
    EXPECT_FALSE(s.GetClosestPoint(ON_3dPoint(3, 3, 3), &u, &v, 0.5));
    EXPECT_EQ(u, -1.0);
    ASSERT_TRUE(s.GetClosestPoint(ON_3dPoint(3, 3, 3), &u, &v, 10.0));
    EXPECT_NEAR(s.PointAt(u, v).DistanceTo(ON_3dPoint(3, 3, 3)), std::sqrt(27.0) - 1.0, 1e-12);
}

// Curves (the edges and borders of faces) go through the same pruning in one parameter:
// two nearly equal minima in one span, a corner at a C0 knot nearest of all, and a
// sub-domain whose end is nearest; against a dense sampling refined by bisection of steps.
TEST(SurfaceClosestPointStress, CurvesKeepTheRightBasin)
{
    auto brute = [](const ON_NurbsCurve& c, const ON_3dPoint& p, double a, double b) {
        const int n = 4000;
        double best = 1e300;
        for (int i = 0; i <= n; ++i) {
            double t = a + (b - a) * i / n, val = c.PointAt(t).DistanceTo(p), h = (b - a) / n;
            while (h > 1e-16 * (b - a)) {
                bool moved = false;
                for (double x : {t - h, t + h}) {
                    const double y = std::min(std::max(x, a), b);
                    const double d = c.PointAt(y).DistanceTo(p);
                    if (d < val) { val = d; t = y; moved = true; }
                }
                if (!moved) h *= 0.5;
            }
            best = std::min(best, val);
            i += 39;  // refine from every 40th sample only
        }
        return best;
    };
    for (double tilt : {1e-7, -1e-7}) {
        for (bool rat : {false, true}) {
            ON_NurbsCurve c(3, rat, 5, 5);
            for (int i = 0; i < c.KnotCount(); ++i) c.SetKnot(i, i < 4 ? 0.0 : 1.0);
            const double z[5] = {1.0, -2.0, 2.0, -2.0, 1.0};
            for (int i = 0; i < 5; ++i) {
                const double w = rat ? (i == 2 ? 2.0 : 1.0) : 1.0;
                const double h[4] = {0.25 * i * w, 0.0, (z[i] + (i == 1 ? tilt : 0.0)) * w, w};
                c.SetCV(i, rat ? ON::homogeneous_rational : ON::not_rational, h);
            }
            ASSERT_TRUE(c.IsValid());
            const ON_3dPoint p(0.5, 0.2, 0.9);
            double t = 0.0;
            ASSERT_TRUE(c.GetClosestPoint(p, &t));
            const double ref = brute(c, p, 0.0, 1.0);
            EXPECT_LE(c.PointAt(t).DistanceTo(p), ref + 1e-9 * ref) << "tilt " << tilt << (rat ? " rational" : "");
        }
    }
    // Just beyond the centre of curvature of a parabola's vertex: two minima only 0.02
    // apart on the arms, the slight offset choosing between them.
    for (double offset : {1e-6, -1e-6}) {
        ON_NurbsCurve parabola(3, false, 3, 3);
        for (int i = 0; i < 4; ++i) parabola.SetKnot(i, i < 2 ? 0.0 : 1.0);
        parabola.SetCV(0, ON_3dPoint(-1.0, 0.0, 1.0));
        parabola.SetCV(1, ON_3dPoint(0.5, 0.0, -2.0));
        parabola.SetCV(2, ON_3dPoint(2.0, 0.0, 4.0));
        const ON_3dPoint p(offset, 0.0, 0.5 + 1e-4);
        double t = 0.0;
        ASSERT_TRUE(parabola.GetClosestPoint(p, &t));
        const double ref = brute(parabola, p, 0.0, 1.0);
        EXPECT_LE(parabola.PointAt(t).DistanceTo(p), ref + 1e-9 * ref) << "offset " << offset;
        EXPECT_GT(parabola.PointAt(t).x * offset, 0.0) << "the arm on the side of the offset";
    }
    // A roof profile with its ridge at the double knot 1: above it, the ridge is nearest.
    ON_NurbsCurve roof(3, false, 3, 5);
    const double knots[6] = {0, 0, 1, 1, 2, 2};
    for (int i = 0; i < 6; ++i) roof.SetKnot(i, knots[i]);
    const double z[5] = {-1.0, -0.5, 0.0, -0.5, -1.0};
    for (int i = 0; i < 5; ++i) roof.SetCV(i, ON_3dPoint(0.25 * i, 0.0, z[i]));
    double t = 0.0;
    ASSERT_TRUE(roof.GetClosestPoint(ON_3dPoint(0.5, 0.1, 0.3), &t));
    EXPECT_NEAR(roof.PointAt(t).DistanceTo(ON_3dPoint(0.5, 0.1, 0.3)), std::hypot(0.1, 0.3), 1e-14);
    // Limited to [1.2, 2]: the sub-domain's start is nearest.
    const ON_Interval sub(1.2, 2.0);
    ASSERT_TRUE(roof.GetClosestPoint(ON_3dPoint(0.5, 0.1, 0.3), &t, 0.0, &sub));
    EXPECT_EQ(t, 1.2);
}

}  // namespace
