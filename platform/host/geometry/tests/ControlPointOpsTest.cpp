// Operations on the control points of NURBS curves and surfaces: transforms,
// weights added and removed, domains, boxes and control point access, each
// checked against plain evaluation of the curve or surface.
#include "ZhGeometryTestUtil.h"

#include "platform/host/geometry/opennurbs_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A rigid motion and a map with a perspective row.
ON_Xform Rigid()
{
    // The product applies its right factor first: the point is rotated about (0.5, 0, 0.2) and
    // then moved. Swapping the factors would give another motion.
    return ON_Xform::TranslationTransformation(ON_3dVector(0.3, -2.0, 1.1)) *
           ON_Xform::RotationTransformation(0.7, ON_3dVector(1.0, 2.0, -0.5), ON_3dPoint(0.5, 0.0, 0.2));
}

ON_Xform Perspective()
{
    ON_Xform x = Rigid();
    // The bottom row now gives w = 1 + 0.05 * x - 0.03 * z, and the mapped point is divided by it:
    // (2, 0, 0) gets w = 1.1. Points where w reaches 0 have no image, so shapes used with this map
    // must stay away from there.
    x.m_xform[3][0] = 0.05;
    x.m_xform[3][2] = -0.03;
    return x;
}

TEST(ControlPoints, TransformMapsEveryPointOfCurvesAndSurfaces)
{
    std::mt19937 rng(31);
    struct Case { bool rational; bool perspective; };
    // A non-rational form cannot follow a perspective map exactly: only its rational
    // forms are checked point by point under one.
    const Case cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "rational " << k.rational << " perspective " << k.perspective);
        const ON_Xform x = k.perspective ? Perspective() : Rigid();
        const ON_NurbsCurve c = zhtest::RandomCurve(rng, 4, k.rational, {1, 2});
        // Transform changes the curve in place; the untouched original is needed to compute the
        // expected points.
        ON_NurbsCurve tc = c;
        ASSERT_TRUE(tc.Transform(x));
        EXPECT_EQ(tc.IsRational(), k.rational);
        for (int i = 0; i <= 30; ++i) {
            const double t = c.Domain().ParameterAt(i / 30.0);
            // Mapping the curve and then evaluating must equal evaluating and then mapping. Under
            // a perspective map this works because each control point's weight takes up the w of
            // the map.
            EXPECT_LT(tc.PointAt(t).DistanceTo(x * c.PointAt(t)), 1e-12);
        }
        const ON_NurbsSurface s = zhtest::RandomSurface(rng, 3, 4, k.rational, {1}, {2});
        ON_NurbsSurface ts = s;
        ASSERT_TRUE(ts.Transform(x));
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const double u = s.Domain(0).ParameterAt(i / 10.0), v = s.Domain(1).ParameterAt(j / 10.0);
                EXPECT_LT(ts.PointAt(u, v).DistanceTo(x * s.PointAt(u, v)), 1e-12);
            }
    }
    // Without weights a perspective map moves the control points themselves.
    const ON_NurbsSurface s = zhtest::RandomSurface(rng, 3, 3, false, {}, {1});
    ON_NurbsSurface ts = s;
    ASSERT_TRUE(ts.Transform(Perspective()));
    EXPECT_FALSE(ts.IsRational());
    for (int i = 0; i < s.CVCount(0); ++i)
        for (int j = 0; j < s.CVCount(1); ++j) {
            ON_3dPoint p, q;
            ASSERT_TRUE(s.GetCV(i, j, p));
            ASSERT_TRUE(ts.GetCV(i, j, q));
            // The control points are compared, not surface points: the division by w varies over
            // the surface and cannot be expressed without weights.
            EXPECT_LT(q.DistanceTo(Perspective() * p), 1e-12);
        }
}

TEST(ControlPoints, SurfaceWeightsComeAndGoWithoutChangingTheShape)
{
    std::mt19937 rng(32);
    const ON_NurbsSurface flat = zhtest::RandomSurface(rng, 4, 3, false, {1}, {1, 2});
    ON_NurbsSurface r = flat;
    // Adding weights gives each control point a fourth number, which the scaling loop below relies
    // on.
    ASSERT_TRUE(r.MakeRational());
    EXPECT_TRUE(r.IsRational());
    // Equal weights other than 1 still describe the same surface and can be dropped.
    for (int i = 0; i < r.CVCount(0); ++i)
        for (int j = 0; j < r.CVCount(1); ++j)
            for (int k = 0; k < 4; ++k) r.CV(i, j)[k] *= 3.0;
    ON_NurbsSurface back = r;
    // Dropping the weights has to divide by them first: a coordinate of 0.6 is held as 1.8 with
    // weight 3 and must come back as 0.6. Just cutting off the fourth number would triple the
    // surface.
    ASSERT_TRUE(back.MakeNonRational());
    EXPECT_FALSE(back.IsRational());
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const double u = flat.Domain(0).ParameterAt(i / 8.0), v = flat.Domain(1).ParameterAt(j / 8.0);
            EXPECT_LT(r.PointAt(u, v).DistanceTo(flat.PointAt(u, v)), 1e-14);
            EXPECT_LT(back.PointAt(u, v).DistanceTo(flat.PointAt(u, v)), 1e-14);
        }
    // Uneven weights stay.
    const ON_NurbsSurface uneven = zhtest::RandomSurface(rng, 3, 3, true, {1}, {1});
    ON_NurbsSurface copy = uneven;
    // Refusal must leave the surface as it was, which the exact comparison of the two points below
    // checks without a tolerance.
    EXPECT_FALSE(copy.MakeNonRational());
    EXPECT_TRUE(copy.IsRational());
    EXPECT_EQ(copy.PointAt(0.3, 0.2), uneven.PointAt(0.3, 0.2));
}

TEST(ControlPoints, SurfaceSetDomainReparametrisesLinearly)
{
    std::mt19937 rng(33);
    const ON_NurbsSurface s = zhtest::RandomSurface(rng, 4, 4, true, {1, 2}, {1});
    for (int dir = 0; dir < 2; ++dir) {
        ON_NurbsSurface m = s;
        ASSERT_TRUE(m.SetDomain(dir, 3.0, 7.5));
        EXPECT_EQ(m.Domain(dir), ON_Interval(3.0, 7.5));
        // The other direction keeps its domain, so a mixed-up direction index shows here.
        EXPECT_EQ(m.Domain(1 - dir), s.Domain(1 - dir));
        for (int i = 0; i <= 12; ++i) {
            const double a = i / 12.0;
            const double u = s.Domain(0).ParameterAt(a), v = s.Domain(1).ParameterAt(0.37);
            // Only the direction that was changed is mapped to its new domain. For dir = 1 the
            // fraction 0.37 becomes 3 + 0.37 * 4.5 = 4.665 while u stays the same.
            const double mu = dir == 0 ? m.Domain(0).ParameterAt(a) : u;
            const double mv = dir == 1 ? m.Domain(1).ParameterAt(0.37) : v;
            EXPECT_LT(m.PointAt(mu, mv).DistanceTo(s.PointAt(u, v)), 1e-12);
        }
        // An interval of zero length and a NaN end are both refused, and the domain set before has
        // to survive both attempts.
        EXPECT_FALSE(m.SetDomain(dir, 1.0, 1.0));
        EXPECT_FALSE(m.SetDomain(dir, 0.0, std::nan("")));
        EXPECT_EQ(m.Domain(dir), ON_Interval(3.0, 7.5));
    }
}

TEST(ControlPoints, BoxesHoldTheirCurvesAndSurfaces)
{
    std::mt19937 rng(34);
    for (bool rational : {false, true}) {
        const ON_NurbsCurve c = zhtest::RandomCurve(rng, 4, rational, {1});
        const ON_NurbsSurface s = zhtest::RandomSurface(rng, 3, 4, rational, {1}, {1});
        const ON_BoundingBox cb = c.BoundingBox(), sb = s.BoundingBox();
        ASSERT_TRUE(cb.IsValid());
        ASSERT_TRUE(sb.IsValid());
        for (int i = 0; i <= 20; ++i) {
            const ON_3dPoint p = c.PointAt(c.Domain().ParameterAt(i / 20.0));
            for (int k = 0; k < 3; ++k) {
                // No tolerance: a point that rounding puts just outside the box counts as a
                // failure.
                EXPECT_GE(p[k], cb.m_min[k]);
                EXPECT_LE(p[k], cb.m_max[k]);
            }
            for (int j = 0; j <= 20; ++j) {
                const ON_3dPoint q = s.PointAt(s.Domain(0).ParameterAt(i / 20.0), s.Domain(1).ParameterAt(j / 20.0));
                for (int k = 0; k < 3; ++k) {
                    EXPECT_GE(q[k], sb.m_min[k]);
                    EXPECT_LE(q[k], sb.m_max[k]);
                }
            }
        }
        // Growing keeps what was there: the surface's box grown by the curve holds both.
        double lo[3], hi[3];
        // This call has to come first, because lo and hi are not initialised and it overwrites
        // them. The next one, with true, extends what they already hold.
        ASSERT_TRUE(s.GetBBox(lo, hi));
        ASSERT_TRUE(c.GetBBox(lo, hi, true));
        for (int k = 0; k < 3; ++k) {
            // The union takes the smaller minimum and the larger maximum on each axis, and it must
            // match the separate boxes exactly.
            EXPECT_EQ(lo[k], std::fmin(cb.m_min[k], sb.m_min[k]));
            EXPECT_EQ(hi[k], std::fmax(cb.m_max[k], sb.m_max[k]));
        }
    }
}

TEST(ControlPoints, EuclideanAndHomogeneousAccess)
{
    std::mt19937 rng(35);
    ON_NurbsSurface s = zhtest::RandomSurface(rng, 3, 3, true, {}, {});
    ON_NurbsCurve c = zhtest::RandomCurve(rng, 3, true, {});
    for (int i = 0; i < s.CVCount(0); ++i)
        for (int j = 0; j < s.CVCount(1); ++j) {
            ON_3dPoint p;
            ON_4dPoint h;
            ASSERT_TRUE(s.GetCV(i, j, p));
            ASSERT_TRUE(s.GetCV(i, j, h));
            const double* raw = s.CV(i, j);
            EXPECT_EQ(h.w, raw[3]);
            EXPECT_EQ(s.Weight(i, j), raw[3]);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(h[k], raw[k]);
                // The 4-D form returns the stored numbers, the 3-D form divides by the weight:
                // stored (2, 4, 6, 2) reads as the point (1, 2, 3).
                EXPECT_EQ(p[k], raw[k] / raw[3]);
            }
        }
    // A zero weight has no Euclidean point; the point asked for stays as it was.
    c.CV(1)[3] = 0.0;
    s.CV(1, 1)[3] = 0.0;
    ON_3dPoint keep(7.0, 8.0, 9.0);
    // The recognisable values in keep show whether a failing call still writes to its output.
    EXPECT_FALSE(c.GetCV(1, keep));
    EXPECT_FALSE(s.GetCV(1, 1, keep));
    EXPECT_EQ(keep, ON_3dPoint(7.0, 8.0, 9.0));
    ON_4dPoint h;
    // The homogeneous read needs no division, so it succeeds even with weight 0.
    ASSERT_TRUE(c.GetCV(1, h));
    EXPECT_EQ(h.w, 0.0);
    // A non-rational point reads with weight 1.
    const ON_NurbsCurve flat = zhtest::RandomCurve(rng, 2, false, {});
    // This control point stores no weight of its own, so the 1 has to be supplied by GetCV. h
    // still holds the 0 from the read above, which means a weight left unwritten would be noticed.
    ASSERT_TRUE(flat.GetCV(0, h));
    EXPECT_EQ(h.w, 1.0);
    EXPECT_EQ(h.x, flat.CV(0)[0]);
}

}  // namespace
