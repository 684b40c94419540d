// Lengths of curves and areas of surfaces against closed forms and an independent integral.
#include "ZhGeometryTestUtil.h"

#include "platform/host/geometry/opennurbs_geometry.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The reference integrates the converted curve at 1e-12, ten thousand times tighter than the 1e-8
// asked of GetLength, so a miss is charged to GetLength and not to the reference.
TEST(Length, NurbsCurvesMatchAnIndependentIntegral)
{
    std::mt19937 rng(21);
    for (int order = 2; order <= 7; ++order)
        for (bool rational : {false, true}) {
            // The second inner knot has multiplicity equal to the degree, so the curve may kink
            // there and the integration must not run across it as if smooth: order 5 gives {1, 4},
            // and order 2 gives {1, 1}.
            const ON_NurbsCurve c = zhtest::RandomCurve(rng, order, rational, {1, std::max(1, order - 1)}, 0.0, 2.0);
            double len = 0.0;
            ASSERT_TRUE(c.GetLength(&len, 1e-8));
            GeomAdaptor_Curve adaptor(zhtest::ToOcct(c));
            const double ref = GCPnts_AbscissaPoint::Length(adaptor, 1e-12);
            EXPECT_NEAR(len, ref, 1e-8 * ref) << "order " << order << " rational " << rational;
            // Part of the domain.
            const ON_Interval sub(0.3, 1.1);
            ASSERT_TRUE(c.GetLength(&len, 1e-8, &sub));
            // The allowance stays relative to the length of the whole curve, not to the shorter
            // piece.
            EXPECT_NEAR(len, GCPnts_AbscissaPoint::Length(adaptor, 0.3, 1.1, 1e-12), 1e-8 * ref);
        }
}

TEST(Length, ExactCurvesAndTheirForms)
{
    ON_ArcCurve arc(ON_Arc(ON_Plane::World_xy, 3.0, 1.5 * ON_PI));
    double len = 0.0;
    ASSERT_TRUE(arc.GetLength(&len));
    // Radius times angle: 3 * 1.5 pi = 4.5 pi.
    EXPECT_NEAR(len, 4.5 * ON_PI, 1e-13);
    ON_NurbsCurve n;
    // A result of 2 means the form traces the same points with other parameters in between, which
    // leaves the length unchanged.
    ASSERT_EQ(arc.GetNurbForm(n), 2);
    ASSERT_TRUE(n.GetLength(&len, 1e-10));
    EXPECT_NEAR(len, 4.5 * ON_PI, 1e-9 * len);

    ON_PolyCurve pc;
    pc.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0)));
    // The polycurve takes ownership of what is appended and deletes it, so the arc, a local
    // object, goes in as a heap copy.
    pc.Append(arc.Duplicate());
    ASSERT_TRUE(pc.GetLength(&len));
    EXPECT_NEAR(len, 5.0 + 4.5 * ON_PI, 1e-12);
}

TEST(Area, PlaneSurfaceAndBilinearPatch)
{
    ON_PlaneSurface ps(ON_Plane(ON_3dPoint(0, 0, 1), ON_3dVector(1, 2, 2)));
    ps.SetExtents(0, ON_Interval(-1, 2), true);
    // With false only the extents change and the domain stays as it was. The area must therefore
    // come from the extents, (2 + 1) * 0.5 = 1.5, and not from the parameter ranges.
    ps.SetExtents(1, ON_Interval(0, 0.5), false);
    ON_MassProperties mp;
    ASSERT_TRUE(ps.AreaMassProperties(mp, true, true, false, false, 1e-6, 1e-6));
    EXPECT_NEAR(mp.Area(), 1.5, 1e-12);
    // The centroid is the middle of the extents in plane coordinates: (-1 + 2) / 2 = 0.5 and (0 +
    // 0.5) / 2 = 0.25.
    EXPECT_LT(mp.Centroid().DistanceTo(ps.m_plane.PointAt(0.5, 0.25)), 1e-12);
}

// An eighth of a sphere of radius r as a rational biquadratic surface of revolution.
ON_NurbsSurface SphereOctant(double r)
{
    // Order 3 with 3 control points takes 3 + 3 - 2 = 4 knots in each direction, since openNURBS
    // leaves out the extra knot at either end. The values 0, 0, 1, 1 make a single span.
    ON_NurbsSurface s(3, true, 3, 3, 3, 3);
    for (int d = 0; d < 2; ++d) {
        s.SetKnot(d, 0, 0.0);
        s.SetKnot(d, 1, 0.0);
        s.SetKnot(d, 2, 1.0);
        s.SetKnot(d, 3, 1.0);
    }
    // The middle weight of a quarter circle is the cosine of half its angle, cos 45 degrees.
    const double h = std::sqrt(0.5);
    const double mx[3] = {r, r, 0.0}, mz[3] = {0.0, r, r}, mw[3] = {1.0, h, 1.0};  // meridian in x-z
    const double cx[3] = {1.0, 1.0, 0.0}, cy[3] = {0.0, 1.0, 1.0}, cw[3] = {1.0, h, 1.0};  // quarter circle
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double w = mw[i] * cw[j];
            // Homogeneous coordinates are stored already multiplied by the weight. For i = j = 1
            // the weight is 0.5, so the point (r, r, r) is stored as (r/2, r/2, r/2, 1/2). At i =
            // 2 all three points fall on the pole (0, 0, r).
            const double p[4] = {mx[i] * cx[j] * w, mx[i] * cy[j] * w, mz[i] * w, w};
            s.SetCV(i, j, ON::homogeneous_rational, p);
        }
    return s;
}

TEST(Area, SpherePatch)
{
    const double r = 2.0;
    const ON_NurbsSurface s = SphereOctant(r);
    ASSERT_TRUE(s.IsValid());
    for (int i = 0; i <= 5; ++i)
        for (int j = 0; j <= 5; ++j) EXPECT_NEAR(s.PointAt(i / 5.0, j / 5.0).DistanceTo(ON_3dPoint::Origin), r, 1e-14);
    ON_MassProperties mp;
    ASSERT_TRUE(s.AreaMassProperties(mp, true, true, false, false, 1e-6, 1e-6));
    // An eighth of 4 pi r^2, which is 2 pi for r = 2.
    EXPECT_NEAR(mp.Area(), 0.5 * ON_PI * r * r, 1e-6 * mp.Area());
    // The centroid of a spherical octant's surface lies at r/2 in each coordinate.
    EXPECT_LT(mp.Centroid().DistanceTo(ON_3dPoint(0.5 * r, 0.5 * r, 0.5 * r)), 1e-6 * r);
}

}  // namespace
