// Global closest points on curves and surfaces against an independent brute force:
// a dense grid of OpenCASCADE evaluations, each discrete local minimum refined by
// golden-section search.
#include "ZhGeometryTestUtil.h"

#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Finds the smallest distance from a point to a shape in two ways, with GetClosestPoint and by
// sampling an OpenCASCADE copy, and reports a miss where the first is farther away. The two
// reference functions sample a grid and hand the cells around promising samples to Golden, which
// narrows a bracket in one variable. Random curves and surfaces go through this comparison,
// including kinks, a collapsed edge and uneven weights. Lines, arcs, planes, circles and a
// cylinder are checked against answers known from their geometry.
double Golden(const std::function<double(double)>& f, double a, double b, double* xmin)
{
    // The golden ratio's inverse, about 0.618, satisfies g * g = 1 - g, so after each cut one old
    // inner point lands where a new one is needed. From 0..1 with inner points 0.382 and 0.618,
    // cutting to 0..0.618 reuses 0.382 and evaluates only 0.236.
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = f(c), fd = f(d);
    // The width limit can be smaller than the spacing of doubles near a, in which case the bracket
    // never reaches it; the count of 120 then ends the loop.
    for (int i = 0; i < 120 && b - a > 1e-16 * (1.0 + std::fabs(a)); ++i) {
        // A smaller value at c puts the minimum in a..d, otherwise in c..b. This holds only if the
        // bracket has a single minimum, which is why callers pass small cells.
        if (fc < fd) { b = d; d = c; fd = fc; c = b - g * (b - a); fc = f(c); }
        else { a = c; c = d; fc = fd; d = a + g * (b - a); fd = f(d); }
    }
    *xmin = 0.5 * (a + b);
    // Evaluated again at the midpoint so that the returned value belongs to the returned xmin.
    return f(*xmin);
}

// Gives the reference distance only, not the parameter: two far apart parameters can be equally
// near, so comparing parameters would report false misses.
double CurveReference(const Handle(Geom_BSplineCurve)& c, const gp_Pnt& p)
{
    const double a = c->FirstParameter(), b = c->LastParameter();
    const int n = 4000;
    std::vector<double> t(n + 1), f(n + 1);
    for (int i = 0; i <= n; ++i) {
        // For a domain of 0..3 the samples are 3 / 4000 = 0.00075 apart. A dip narrower than that
        // between two samples would go unseen.
        t[i] = a + (b - a) * i / n;
        f[i] = c->Value(t[i]).Distance(p);
    }
    // The ends go in directly, because Golden returns the value at a bracket's midpoint and so
    // never quite reaches an end of the domain.
    double best = std::min(f[0], f[n]);
    const double gmin = *std::min_element(f.begin(), f.end());
    auto dist = [&](double s) { return c->Value(s).Distance(p); };
    for (int i = 0; i <= n; ++i) {
        // A missing neighbour at either end counts as higher, so an end sample can be a local
        // minimum. With <= a flat run is not skipped.
        const bool localMin = (i == 0 || f[i] <= f[i - 1]) && (i == n || f[i] <= f[i + 1]);
        // Only minima within 5 percent of the best sample are refined: with gmin 2.0 the cutoff is
        // 2.1. The added 1e-9 leaves some room when gmin is 0, where the percentage alone would
        // give none.
        if (!localMin || f[i] > gmin * 1.05 + 1e-9) continue;
        double x;
        // The minimum lies somewhere in the two cells around the sample, clipped to the domain at
        // its ends.
        best = std::min(best, Golden(dist, t[std::max(0, i - 1)], t[std::min(n, i + 1)], &x));
    }
    return best;
}

double SurfaceReference(const Handle(Geom_BSplineSurface)& s, const gp_Pnt& p)
{
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    const int n = 160;
    std::vector<double> f((n + 1) * (n + 1));
    // Row by row storage with 161 values to a row: at(2, 3) is entry 2 * 161 + 3 = 325.
    auto at = [&](int i, int j) -> double& { return f[static_cast<size_t>(i * (n + 1) + j)]; };
    auto U = [&](int i) { return u0 + (u1 - u0) * i / n; };
    auto V = [&](int j) { return v0 + (v1 - v0) * j / n; };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) at(i, j) = s->Value(U(i), V(j)).Distance(p);
    const double gmin = *std::min_element(f.begin(), f.end());
    // Starting from the best sample makes the result never worse than the grid itself, whatever
    // the refinement does.
    double best = gmin;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const double fij = at(i, j);
            if (fij > gmin * 1.05 + 1e-9) continue;
            bool localMin = true;
            for (int di = -1; di <= 1 && localMin; ++di)
                for (int dj = -1; dj <= 1; ++dj) {
                    const int a = i + di, b = j + dj;
                    if (a < 0 || b < 0 || a > n || b > n) continue;
                    // Equal neighbours (a collapsed edge) count once: the first one in grid order.
                    const double g = at(a, b);
                    // On a collapsed edge i = 0 all samples are equal: (0, 1) gives way to (0, 0),
                    // (0, 2) to (0, 1) and so on, which leaves (0, 0) alone to be refined instead
                    // of 161 starts.
                    if (g < fij || (g == fij && (a < i || (a == i && b < j)))) { localMin = false; break; }
                }
            if (!localMin) continue;
            // Alternating golden-section searches in the neighbouring cells.
            const double ua = U(std::max(0, i - 1)), ub = U(std::min(n, i + 1));
            const double va = V(std::max(0, j - 1)), vb = V(std::min(n, j + 1));
            double u = U(i), v = V(j), val = fij;
            // One search in u and one in v do not settle a valley that runs diagonally, since each
            // moves along one axis only; repeating them walks down it step by step.
            for (int round = 0; round < 40; ++round) {
                double x;
                Golden([&](double uu) { return s->Value(uu, v).Distance(p); }, ua, ub, &x);
                u = x;
                // This search uses the u just found, so val belongs to the final pair (u, v) of
                // the round; the value of the u search is dropped.
                val = Golden([&](double vv) { return s->Value(u, vv).Distance(p); }, va, vb, &x);
                v = x;
            }
            best = std::min(best, val);
        }
    return best;
}

// One-sided, because the reference is itself approximate and a smaller distance is simply a better
// answer. For ref = 2 the allowance is 2e-9; below ref = 0.001 the floor of 1e-12 takes over, so
// that a distance near zero is not judged by a vanishing tolerance.
bool Miss(double ours, double ref)
{
    return ours > ref + std::max(1e-9 * ref, 1e-12);
}

TEST(ClosestPoint, CurvesOfOrdersTwoToEightMissNothing)
{
    // The fixed seed fixes the whole sequence of shapes and points. Adding a draw anywhere shifts
    // all later cases of this test.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> co(-1.0, 1.0);
    int misses = 0, runs = 0;
    // Seven orders, four variants and six points make 168 runs. Odd variants get an extra knot,
    // variants 2 and 3 are rational.
    for (int order = 2; order <= 8; ++order)
        for (int variant = 0; variant < 4; ++variant) {
            // C0 and C1 knots among plain ones.
            std::vector<int> mults = {1, std::max(1, order - 1), 1};
            // A knot of multiplicity m leaves a curve of degree p with p - m continuous
            // derivatives. For order 4 the list becomes 1, 3, 1, 2: the 3 gives a C0 kink, the 2 a
            // C1 joint. The max keeps the multiplicity at 1 for order 2.
            if (variant % 2) mults.push_back(std::max(1, order - 2));
            const ON_NurbsCurve c = zhtest::RandomCurve(rng, order, variant >= 2, mults, 0.0, 3.0);
            ASSERT_TRUE(c.IsValid());
            Handle(Geom_BSplineCurve) occ = zhtest::ToOcct(c);
            const ON_BoundingBox bb = c.BoundingBox();
            for (int k = 0; k < 6; ++k) {
                // The factor 0.5 + 0.8 * co runs from -0.3 to 1.3, so points fall inside the box
                // and up to 30 percent of its size outside.
                ON_3dPoint p(bb.m_min.x + (bb.m_max.x - bb.m_min.x) * (0.5 + 0.8 * co(rng)),
                             bb.m_min.y + (bb.m_max.y - bb.m_min.y) * (0.5 + 0.8 * co(rng)),
                             bb.m_min.z + (bb.m_max.z - bb.m_min.z) * (0.5 + 0.8 * co(rng)));
                // In a clamped knot vector the first order - 1 entries are the start, index order
                // - 1 is the first inner knot and index order the second, the one with the kink.
                // The last point sits just beside it, where the two sides compete for the nearest
                // point.
                if (k == 5) p = c.PointAt(c.Knot(order - 1 + 1)) + ON_3dVector(1e-3, -2e-3, 1e-3);
                double t = 0.0;
                ASSERT_TRUE(c.GetClosestPoint(p, &t));
                const ON_Interval d = c.Domain();
                EXPECT_TRUE(t >= d[0] && t <= d[1]);
                const double ours = c.PointAt(t).DistanceTo(p);
                const double ref = CurveReference(occ, gp_Pnt(p.x, p.y, p.z));
                ++runs;
                if (Miss(ours, ref)) {
                    ++misses;
                    // ADD_FAILURE lets the loop go on, so one run lists every miss instead of
                    // stopping at the first.
                    ADD_FAILURE() << "order " << order << " variant " << variant << ": " << ours << " vs " << ref;
                }
            }
        }
    EXPECT_EQ(misses, 0) << "of " << runs;
}

TEST(ClosestPoint, SurfacesOfOrdersTwoToSixWithC0AndC1KnotLinesMissNothing)
{
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> co(-1.0, 1.0);
    struct Case { int ou, ov; bool rational; };
    const Case cases[] = {{2, 2, false}, {2, 3, true}, {3, 3, false}, {4, 3, true}, {4, 4, false},
                          {5, 4, true},  {6, 5, false}, {6, 6, true}};
    int misses = 0;
    for (const Case& k : cases) {
        // In u the inner knot has multiplicity ou - 1, a C0 crease; in v the first has ov - 2, a
        // C1 line, and the second is simple.
        const ON_NurbsSurface s =
            zhtest::RandomSurface(rng, k.ou, k.ov, k.rational, {k.ou - 1}, {std::max(1, k.ov - 2), 1});
        ASSERT_TRUE(s.IsValid());
        Handle(Geom_BSplineSurface) occ = zhtest::ToOcct(s);
        const ON_BoundingBox bb = s.BoundingBox();
        for (int q = 0; q < 6; ++q) {
            // Up to 0.7 of the box size from its centre, that is 20 percent beyond each side. The
            // added 1.0 in z gives even a flat surface points well off it.
            ON_3dPoint p(bb.Center().x + (bb.m_max.x - bb.m_min.x) * 0.7 * co(rng),
                         bb.Center().y + (bb.m_max.y - bb.m_min.y) * 0.7 * co(rng),
                         bb.Center().z + (bb.m_max.z - bb.m_min.z + 1.0) * 1.2 * co(rng));
            // Just off the C0 knot line in u, where the surface has a crease.
            if (q == 5) p = s.PointAt(s.Knot(0, k.ou - 1), 0.3) + ON_3dVector(2e-3, -1e-3, 3e-3);
            double u = 0.0, v = 0.0;
            ASSERT_TRUE(s.GetClosestPoint(p, &u, &v));
            const double ours = s.PointAt(u, v).DistanceTo(p);
            const double ref = SurfaceReference(occ, gp_Pnt(p.x, p.y, p.z));
            if (Miss(ours, ref)) {
                ++misses;
                ADD_FAILURE() << "orders " << k.ou << "x" << k.ov << ": " << ours << " vs " << ref;
            }
        }
    }
    EXPECT_EQ(misses, 0);
}

TEST(ClosestPoint, SurfaceWithACollapsedEdgeAndStrongWeights)
{
    std::mt19937 rng(778);
    std::uniform_real_distribution<double> co(-1.0, 1.0);
    int misses = 0;
    // Variant 0 has no weights, variant 1 has random ones, and variant 2 adds a much heavier
    // column on top.
    for (int variant = 0; variant < 3; ++variant) {
        ON_NurbsSurface s = zhtest::RandomSurface(rng, 4, 3, variant > 0, {2}, {1});
        // The u = start edge collapses to one point (a pole).
        for (int j = 0; j < s.CVCount(1); ++j) {
            const double w = s.Weight(0, j);
            // Rational control points are stored multiplied by their weight. With w = 2 the entry
            // is (-2, 2, 1, 2), which divides back to (-1, 1, 0.5), so the whole row meets in one
            // point whatever its weights.
            const double apex[4] = {-1.0 * w, 1.0 * w, 0.5 * w, w};
            s.SetCV(0, j, variant > 0 ? ON::homogeneous_rational : ON::not_rational, apex);
        }
        // Scaling all four stored numbers changes the weight but not the position. It needs the
        // fourth entry, which only rational variants have, and starts at i = 1 to leave the pole's
        // row alone.
        if (variant == 2) {
            // Weight 8 times larger on one column (same control points, a different shape).
            for (int i = 1; i < s.CVCount(0); ++i)
                for (int k = 0; k < 4; ++k) s.CV(i, 1)[k] *= 8.0;
        }
        ASSERT_TRUE(s.IsValid());
        Handle(Geom_BSplineSurface) occ = zhtest::ToOcct(s);
        for (int q = 0; q < 5; ++q) {
            // The points scatter around the pole at (-1, 1, 0.5), where the u = start edge gives
            // many parameter pairs for one point.
            ON_3dPoint p(-1.0 + 2.0 * co(rng), 1.0 + 2.0 * co(rng), 0.5 + co(rng));
            double u = 0.0, v = 0.0;
            ASSERT_TRUE(s.GetClosestPoint(p, &u, &v));
            const double ours = s.PointAt(u, v).DistanceTo(p);
            const double ref = SurfaceReference(occ, gp_Pnt(p.x, p.y, p.z));
            if (Miss(ours, ref)) {
                ++misses;
                ADD_FAILURE() << "variant " << variant << ": " << ours << " vs " << ref;
            }
        }
    }
    EXPECT_EQ(misses, 0);
}

TEST(ClosestPoint, EndsAndMaximumDistance)
{
    std::mt19937 rng(5);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 4, false, {1}, 0.0, 1.0);
    // Beyond the start along the reversed start tangent: the start itself is nearest.
    const ON_3dPoint p = c.PointAtStart() - c.TangentAt(0.0) * 5.0;
    // A value outside the domain, so that finding 0 afterwards proves the call wrote it.
    double t = -1.0;
    ASSERT_TRUE(c.GetClosestPoint(p, &t));
    EXPECT_EQ(t, 0.0);
    // The start is 5 away, so a limit of 1 finds nothing and a limit of 6 does.
    EXPECT_FALSE(c.GetClosestPoint(p, &t, 1.0));
    EXPECT_TRUE(c.GetClosestPoint(p, &t, 6.0));
    // A sub-domain limits the search.
    const ON_Interval sub(0.5, 1.0);
    // A maximum distance of 0 means no limit here: the point is farther away than that and is
    // still answered.
    ASSERT_TRUE(c.GetClosestPoint(p, &t, 0.0, &sub));
    EXPECT_GE(t, 0.5);
}

TEST(ClosestPoint, ExactCurvesAndPlaneSurface)
{
    // Arc: the nearest point of a quarter circle to a point off its plane.
    ON_ArcCurve arc(ON_Arc(ON_Plane::World_xy, 2.0, 0.5 * ON_PI));
    double t = 0.0;
    ASSERT_TRUE(arc.GetClosestPoint(ON_3dPoint(1.0, 1.0, 3.0), &t));
    // Seen from above, (1, 1, 3) lies at 45 degrees, and its height adds equally to the distance
    // of all arc points. The arc's parameter is the angle, hence a quarter of pi.
    EXPECT_NEAR(t, 0.25 * ON_PI, 1e-14);
    ASSERT_TRUE(arc.GetClosestPoint(ON_3dPoint(-1.0, -0.1, 0.0), &t));
    EXPECT_EQ(t, 0.5 * ON_PI);  // the end nearer to (-1, -0.1)
    // Line: clamped foot.
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0));
    ASSERT_TRUE(line.GetClosestPoint(ON_3dPoint(1.5, 3, 0), &t));
    // The foot at x = 1.5 on a line of length 2 with domain 0..1 is 1.5 / 2 = 0.75. The next
    // point's foot would be at -0.75 and is held at 0.
    EXPECT_DOUBLE_EQ(t, 0.75);
    ASSERT_TRUE(line.GetClosestPoint(ON_3dPoint(-1.5, 3, 0), &t));
    EXPECT_EQ(t, 0.0);
    // Plane surface: the rectangle's nearest point.
    ON_PlaneSurface ps(ON_Plane::World_xy);
    // The last argument makes the domain follow the extents, so u and v can be read as coordinates
    // in the plane.
    ps.SetExtents(0, ON_Interval(-1, 1), true);
    ps.SetExtents(1, ON_Interval(0, 2), true);
    double u = 0, v = 0;
    ASSERT_TRUE(ps.GetClosestPoint(ON_3dPoint(3, 1, 5), &u, &v));
    // u is held at the edge, 3 to 1, while v = 1 is already inside 0..2; the height 5 plays no
    // part.
    EXPECT_EQ(u, 1.0);
    EXPECT_EQ(v, 1.0);
}

TEST(ClosestPoint, PolyCurvePicksTheNearestSegment)
{
    ON_PolyCurve pc;
    // The polycurve takes ownership of the segments, so nothing here deletes them.
    pc.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    pc.Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 2, 0)));
    double t = 0.0;
    // The first segment is nearest at its end (1, 0, 0), about 1.118 away, the second at (1, 1,
    // 0), 0.5 away.
    ASSERT_TRUE(pc.GetClosestPoint(ON_3dPoint(1.5, 1.0, 0.0), &t));
    EXPECT_NEAR(t, 1.5, 1e-15);  // the middle of the second segment (its domain [1, 2])
    EXPECT_LT(pc.PointAt(t).DistanceTo(ON_3dPoint(1, 1, 0)), 1e-15);
}

TEST(ClosestPoint, CircleSeenFromItsAxisAndFromNearIt)
{
    // From a point of the axis every point of the circle is equally near; just off the
    // axis the nearest point lies towards the offset. Rational quadratic NURBS circles.
    const double r = 20.0;
    ON_NurbsCurve circle;
    ASSERT_TRUE(ON_ArcCurve(ON_Circle(ON_Plane::World_xy, r)).GetNurbForm(circle));
    ON_NurbsCurve arc;
    ASSERT_TRUE(ON_ArcCurve(ON_Arc(ON_Plane::World_xy, r, 0.6 * ON_PI)).GetNurbForm(arc));
    struct Case {
        const ON_NurbsCurve* curve;
        ON_3dPoint p;
        double angle;  // of the nearest point, or -1 where every point is nearest
    };
    // The angle 1.0 must stay inside the arc's span of 0.6 * pi, about 1.88, or an end would be
    // nearest instead.
    const double off = 1e-6, phi = 1.0;
    const Case cases[] = {
        {&circle, ON_3dPoint(0, 0, 0), -1.0},
        {&circle, ON_3dPoint(0, 0, 7), -1.0},
        {&arc, ON_3dPoint(0, 0, -3), -1.0},
        {&circle, ON_3dPoint(off * std::cos(phi), off * std::sin(phi), 3), phi},
        {&arc, ON_3dPoint(off * std::cos(phi), off * std::sin(phi), 0), phi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.p.x << ", " << c.p.y << ", " << c.p.z);
        double t = 0.0;
        ASSERT_TRUE(c.curve->GetClosestPoint(c.p, &t));
        const ON_3dPoint q = c.curve->PointAt(t);
        EXPECT_NEAR(std::hypot(q.x, q.y), r, 1e-12 * r);
        EXPECT_NEAR(q.z, 0.0, 1e-12 * r);
        const double radial = std::hypot(c.p.x, c.p.y);
        // The point is r - radial from the circle in its plane and p.z above or below it. For (0,
        // 0, 7) that is hypot(20, 7), about 21.19.
        EXPECT_NEAR(q.DistanceTo(c.p), std::hypot(r - radial, c.p.z), 1e-12 * r);
        if (c.angle >= 0.0) {
            // The distance barely depends on the angle: being off by 0.001 changes it by about
            // 1e-6 * 0.001 * 0.001 / 2 = 5e-13. A much tighter angle would ask for more than the
            // distance can tell.
            EXPECT_NEAR(std::atan2(q.y, q.x), c.angle, 1e-3);
        }
    }
}

TEST(ClosestPoint, CylinderSeenFromItsAxisAndFromNearIt)
{
    // A NURBS cylinder of radius r between the heights 0 and 60: from a point of its
    // axis the distance does not change around it, so the nearest height alone decides.
    const double r = 20.0, height = 60.0;
    ON_NurbsCurve bottom, top;
    ASSERT_TRUE(ON_ArcCurve(ON_Circle(ON_Plane::World_xy, r)).GetNurbForm(bottom));
    // The raised plane keeps the same axes, so both circles start at the same angle. Turned
    // against each other, the ruled lines would slant and the surface would be no cylinder.
    const ON_Plane raised(ON_3dPoint(0, 0, height), ON_Plane::World_xy.xaxis, ON_Plane::World_xy.yaxis);
    ASSERT_TRUE(ON_ArcCurve(ON_Circle(raised, r)).GetNurbForm(top));
    std::unique_ptr<ON_NurbsSurface> cylinder(ON_NurbsSurface::CreateRuledSurface(bottom, top));
    ASSERT_TRUE(cylinder != nullptr);
    struct Case {
        ON_3dPoint p;
        double angle;  // of the nearest point, or -1 where every angle is nearest
    };
    const double off = 1e-6, phi = 2.0;
    const Case cases[] = {
        {ON_3dPoint(0, 0, 0), -1.0},     // the bottom rim, where the height's derivative is 0
        {ON_3dPoint(0, 0, 30), -1.0},    // the middle ring
        {ON_3dPoint(0, 0, -5), -1.0},    // below: the bottom rim
        {ON_3dPoint(0, 0, 65), -1.0},    // above: the top rim
        {ON_3dPoint(off * std::cos(phi), off * std::sin(phi), 30), phi},
        {ON_3dPoint(off * std::cos(phi), off * std::sin(phi), 0), phi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.p.x << ", " << c.p.y << ", " << c.p.z);
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(cylinder->GetClosestPoint(c.p, &u, &v));
        const ON_3dPoint q = cylinder->PointAt(u, v);
        // The nearest height is the point's own, held to the wall: -5 becomes 0, 65 becomes 60 and
        // 30 stays.
        const double z = std::clamp(c.p.z, 0.0, height);
        EXPECT_NEAR(std::hypot(q.x, q.y), r, 1e-12 * r);
        // Looser than the distance check, because near the minimum a height error h adds only
        // about h * h / (2 * r) to the distance: 1e-5 adds 2.5e-12.
        EXPECT_NEAR(q.z, z, 1e-5);
        // For (0, 0, 65) this is hypot(20, 65 - 60), about 20.62, the distance to the top rim.
        EXPECT_NEAR(q.DistanceTo(c.p), std::hypot(r - std::hypot(c.p.x, c.p.y), c.p.z - z), 1e-12 * r);
        if (c.angle >= 0.0) {
            EXPECT_NEAR(std::atan2(q.y, q.x), c.angle, 1e-3);
        }
    }
}

}  // namespace
