// A surface's closest-point search made once and asked many times answers each
// point as the surface's own search does, bit for bit, and that answer is no
// farther than a dense grid of plain evaluations finds; made before a change
// of the surface, it answers for the surface as it was.
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_surface_closest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A surface of orders ou x ov over n0 x n1 control points, clamped knots with
// the interior ones uniform (a repeated one where `crease` asks: a C0 line in
// u), a wavy net and, when rational, weights between 0.5 and 2.
ON_NurbsSurface MakeSurface(int ou, int ov, int n0, int n1, bool rational, bool crease, unsigned seed)
{
    ON_NurbsSurface s(3, rational, ou, ov, n0, n1);
    for (int dir = 0; dir < 2; ++dir) {
        const int order = dir == 0 ? ou : ov, count = dir == 0 ? n0 : n1;
        const int knots = order + count - 2, inner = count - order;
        for (int i = 0; i < knots; ++i) {
            double x = 0.0;
            if (i >= order - 1 && i < order - 1 + inner) x = double(i - order + 2) / (inner + 1);
            if (i >= order - 1 + inner) x = 1.0;
            s.SetKnot(dir, i, x);
        }
        if (dir == 0 && crease && inner >= ou - 1) {
            // The first ou - 1 interior knots made one: multiplicity of the degree.
            for (int i = order - 1; i < order - 1 + ou - 1; ++i) s.SetKnot(0, i, 0.4);
        }
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), weight(0.5, 2.0);
    for (int i = 0; i < n0; ++i)
        for (int j = 0; j < n1; ++j) {
            const double x = 10.0 * i / (n0 - 1), y = 8.0 * j / (n1 - 1);
            const double z = 2.0 * std::sin(0.6 * x) * std::cos(0.5 * y) + jitter(random) + (crease && i == n0 / 2 ? 1.5 : 0.0);
            if (rational) {
                const double w = weight(random);
                const double cv[4] = {w * x, w * y, w * z, w};
                s.SetCV(i, j, ON::homogeneous_rational, cv);
            } else {
                s.SetCV(i, j, ON_3dPoint(x, y, z));
            }
        }
    return s;
}

double DenseGridDistance(const ON_NurbsSurface& s, const ON_3dPoint& p)
{
    const ON_Interval du = s.Domain(0), dv = s.Domain(1);
    double best = HUGE_VAL;
    const int n = 160;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            best = std::min(best, s.PointAt(du.ParameterAt(double(i) / n), dv.ParameterAt(double(j) / n)).DistanceTo(p));
    return best;
}

struct Member {
    const char* name;
    int ou, ov, n0, n1;
    bool rational, crease;
};

const Member kMembers[] = {
    {"one span of order 14 x 14", 14, 14, 14, 14, false, false},
    {"one span of order 10 x 6, rational", 10, 6, 10, 6, true, false},
    {"cubic 7 x 9 spans", 4, 4, 10, 12, false, false},
    {"cubic spans with a crease in u", 4, 4, 11, 8, false, true},
    {"quintic 4 x 3 spans, rational", 6, 6, 9, 8, true, false},
    {"bilinear 8 x 8 pieces", 2, 2, 9, 9, false, false},
};

// Points on the surface and beside it (along its normal, a little and far),
// off its border, above a crease and far away.
std::vector<ON_3dPoint> PointsAbout(const ON_NurbsSurface& s, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-2.0, 2.0);
    std::vector<ON_3dPoint> points;
    const ON_Interval du = s.Domain(0), dv = s.Domain(1);
    for (int k = 0; k < 40; ++k) {
        const double u = du.ParameterAt(unit(random)), v = dv.ParameterAt(unit(random));
        ON_3dPoint q;
        ON_3dVector n;
        if (!s.EvNormal(u, v, q, n)) continue;
        const double along = k % 4 == 0 ? 0.0 : k % 4 == 1 ? 1e-6 : k % 4 == 2 ? 1e-3 : offset(random);
        points.push_back(q + along * n);
    }
    points.push_back(ON_3dPoint(-3.0, 4.0, 1.0));
    points.push_back(ON_3dPoint(13.0, -2.0, -1.0));
    points.push_back(ON_3dPoint(4.0, 4.0, 3.0));
    points.push_back(ON_3dPoint(60.0, 50.0, -40.0));
    return points;
}

TEST(SurfaceClosestPointsOnce, AnswersEachPointAsTheSurfacesOwnSearchBitForBitAndNoFartherThanADenseGrid)
{
    unsigned seed = 17;
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        const ON_NurbsSurface s = MakeSurface(m.ou, m.ov, m.n0, m.n1, m.rational, m.crease, seed++);
        ASSERT_TRUE(s.IsValid());
        const zh::SurfaceClosestPoints search(s);
        int checked = 0;
        for (const ON_3dPoint& p : PointsAbout(s, seed++)) {
            double u0 = -1.0, v0 = -1.0, u1 = -2.0, v1 = -2.0;
            const bool own = s.GetClosestPoint(p, &u0, &v0);
            const bool once = search.GetClosestPoint(p, &u1, &v1);
            ASSERT_EQ(own, once);
            ASSERT_TRUE(own);
            EXPECT_EQ(u0, u1);
            EXPECT_EQ(v0, v1);
            const double found = s.PointAt(u1, v1).DistanceTo(p);
            EXPECT_LE(found, DenseGridDistance(s, p) + 1e-9);
            // A bound below the distance refuses the point on both.
            const double d = found;
            if (d > 1e-3) {
                EXPECT_FALSE(s.GetClosestPoint(p, &u0, &v0, 0.5 * d));
                EXPECT_FALSE(search.GetClosestPoint(p, &u1, &v1, 0.5 * d));
            }
            ++checked;
        }
        EXPECT_GE(checked, 40);
    }
}

TEST(SurfaceClosestPointsOnce, MadeBeforeASurfaceChangesItAnswersForTheSurfaceAsItWas)
{
    ON_NurbsSurface s = MakeSurface(4, 4, 8, 8, false, false, 5);
    const ON_NurbsSurface before(s);
    const zh::SurfaceClosestPoints search(s);
    // One control point moved far up, and a knot inserted.
    s.SetCV(4, 4, ON_3dPoint(5.0, 4.0, 25.0));
    ASSERT_TRUE(s.InsertKnot(1, 0.3, 1));
    for (const ON_3dPoint& p : PointsAbout(before, 9)) {
        double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
        ASSERT_TRUE(before.GetClosestPoint(p, &u0, &v0));
        ASSERT_TRUE(search.GetClosestPoint(p, &u1, &v1));
        EXPECT_EQ(u0, u1);
        EXPECT_EQ(v0, v1);
    }
    // An invalid surface gives a search that answers nothing.
    const ON_NurbsSurface empty;
    const zh::SurfaceClosestPoints none(empty);
    double u = 0.0, v = 0.0;
    EXPECT_FALSE(none.GetClosestPoint(ON_3dPoint(0.0, 0.0, 0.0), &u, &v));
}

}  // namespace
