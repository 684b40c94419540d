// Transformations of arcs and plane surfaces: an image the class can hold is
// the transformed point set at the same parameters; any other map is refused
// and leaves the object as it was.
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include <gtest/gtest.h>

namespace {

// Maps (x, y, z) to (x + 0.5y, y, z). Angles and lengths change unevenly, so the image of a tilted
// circle is in general an ellipse.
ON_Xform Shear()
{
    ON_Xform x = ON_Xform::IdentityTransformation;
    x.m_xform[0][1] = 0.5;
    return x;
}

ON_Xform Similarity()
{
    // Rotation, uniform scale 2.5 and a translation.
    const ON_Xform r = ON_Xform::RotationTransformation(0.7, ON_3dVector(1, 2, 3), ON_3dPoint(1, -1, 2));
    // Products apply from the right: rotate about (1, -1, 2) first, then scale by 2.5 about (0.5,
    // 0, 0), then translate.
    const ON_Xform s = ON_Xform::ScaleTransformation(ON_3dPoint(0.5, 0, 0), 2.5);
    return ON_Xform::TranslationTransformation(ON_3dVector(3, 4, 5)) * s * r;
}

ON_ArcCurve SampleArc()
{
    // The two axis directions are perpendicular (dot product -1 + 1 + 0) but not of unit length.
    // The plane is tilted against all three coordinate axes.
    ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0), ON_3dVector(-1, 1, 1));
    // The parameter domain [5, 9] differs from the angle range [0.3, 2.2], so a transform that
    // reset the domain to the angles would fail the domain check.
    return ON_ArcCurve(ON_Arc(ON_Circle(plane, 2.0), ON_Interval(0.3, 2.2)), 5.0, 9.0);
}

TEST(Transform, ArcUnderSimilarityIsTheImageOfItsPoints)
{
    const ON_ArcCurve arc = SampleArc();
    ON_ArcCurve moved = arc;
    const ON_Xform x = Similarity();
    ASSERT_TRUE(moved.Transform(x));
    EXPECT_EQ(moved.Domain(), arc.Domain());
    for (int i = 0; i <= 20; ++i) {
        const double t = arc.Domain().ParameterAt(i / 20.0);
        EXPECT_LT(moved.PointAt(t).DistanceTo(x * arc.PointAt(t)), 1e-12);
    }
    // A mirror keeps it an arc too.
    ON_ArcCurve mirrored = arc;
    // The factor -1 in x reverses orientation. The expected points below are negated by hand,
    // independently of the matrix product.
    ASSERT_TRUE(mirrored.Transform(ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), -1.0, 1.0, 1.0)));
    for (int i = 0; i <= 20; ++i) {
        const double t = arc.Domain().ParameterAt(i / 20.0);
        const ON_3dPoint p = arc.PointAt(t);
        EXPECT_LT(mirrored.PointAt(t).DistanceTo(ON_3dPoint(-p.x, p.y, p.z)), 1e-12);
    }
}

TEST(Transform, ArcRefusesMapsThatMakeAnEllipse)
{
    // Stretching y by 2 turns the arc's perpendicular unit axes into vectors of squared length 2.5
    // and 2, so the radii differ. The zero map leaves no radius at all.
    const ON_Xform maps[] = {ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 1.0, 2.0, 1.0), Shear(),
                             ON_Xform::ZeroTransformation};
    for (const ON_Xform& x : maps) {
        ON_ArcCurve arc = SampleArc();
        EXPECT_FALSE(arc.Transform(x));
        EXPECT_EQ(arc.PointAt(6.0).DistanceTo(SampleArc().PointAt(6.0)), 0.0);
    }
}

TEST(Transform, PlaneSurfaceTakesAxisStretchesIntoItsExtents)
{
    ON_PlaneSurface srf(ON_Plane(ON_3dPoint(1, 0, 2), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1)));
    ASSERT_TRUE(srf.SetExtents(0, ON_Interval(-2.0, 3.0), true));
    ASSERT_TRUE(srf.SetExtents(1, ON_Interval(1.0, 4.0), true));
    // The second map is not uniform, but the plane's axes run along y and z, so they stay
    // perpendicular: the u extent shrinks from 5 to 2.5 and the v extent grows from 3 to 6, while
    // the parameter domains must stay unchanged.
    const ON_Xform maps[] = {Similarity(), ON_Xform::ScaleTransformation(ON_3dPoint(1, 1, 1), 3.0, 0.5, 2.0)};
    for (const ON_Xform& x : maps) {
        ON_PlaneSurface moved = srf;
        ASSERT_TRUE(moved.Transform(x));
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                const double u = srf.Domain(0).ParameterAt(i / 6.0), v = srf.Domain(1).ParameterAt(j / 6.0);
                EXPECT_LT(moved.PointAt(u, v).DistanceTo(x * srf.PointAt(u, v)), 1e-12);
            }
    }
    // A shear within the plane has no plane-surface image.
    ON_Xform shear = ON_Xform::IdentityTransformation;
    // Adds 0.5z to y, so the v direction (0, 0, 1) becomes (0, 0.5, 1), no longer perpendicular to
    // the u direction (0, 1, 0).
    shear.m_xform[1][2] = 0.5;
    ON_PlaneSurface sheared = srf;
    EXPECT_FALSE(sheared.Transform(shear));
    EXPECT_EQ(sheared.PointAt(0.5, 2.0).DistanceTo(srf.PointAt(0.5, 2.0)), 0.0);
}

}  // namespace
