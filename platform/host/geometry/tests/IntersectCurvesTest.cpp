// Curve/curve intersections of the stand-in: crossings against closed
// forms, a touching pair, an overlap reported once, and refused input.
#include "platform/host/geometry/opennurbs_intersect.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// y = x^2 for x in [-1, 1]: the quadratic Bezier (-1, 1), (0, -1), (1, 1)
// on [0, 1] has x = 2t - 1 and y = (2t - 1)^2.
ON_NurbsCurve CcxTestParabola()
{
    ON_NurbsCurve c(3, false, 3, 3);
    c.SetKnot(0, 0.0);
    c.SetKnot(1, 0.0);
    c.SetKnot(2, 1.0);
    c.SetKnot(3, 1.0);
    c.SetCV(0, ON_3dPoint(-1, 1, 0));
    c.SetCV(1, ON_3dPoint(0, -1, 0));
    c.SetCV(2, ON_3dPoint(1, 1, 0));
    return c;
}

TEST(IntersectCurves, AParabolaAndALineCrossTwiceWhereTheClosedFormSays)
{
    const ON_NurbsCurve parabola = CcxTestParabola();
    // y = 1/4 from x = -2 to 2: x = -2 + 4 s.
    const ON_LineCurve line(ON_3dPoint(-2, 0.25, 0), ON_3dPoint(2, 0.25, 0));
    ON_SimpleArray<ON_X_EVENT> x;
    ASSERT_EQ(parabola.IntersectCurve(&line, x, 0.01, 0.0), 2);
    // x = -1/2 and 1/2: t = 1/4, 3/4 on the parabola, s = 3/8, 5/8 on the line.
    const double t[2] = {0.25, 0.75}, s[2] = {0.375, 0.625};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(x[i].m_type, ON_X_EVENT::ccx_point);
        EXPECT_NEAR(x[i].m_a[0], t[i], 1e-9);
        EXPECT_NEAR(x[i].m_b[0], s[i], 1e-9);
        EXPECT_NEAR(x[i].m_A[0].DistanceTo(ON_3dPoint(2 * t[i] - 1, 0.25, 0)), 0.0, 1e-9);
    }
    // The tangent y = 0 touches it once, at the vertex.
    const ON_LineCurve tangent(ON_3dPoint(-2, 0, 0), ON_3dPoint(2, 0, 0));
    ON_SimpleArray<ON_X_EVENT> touch;
    ASSERT_EQ(parabola.IntersectCurve(&tangent, touch, 0.01, 0.0), 1);
    EXPECT_NEAR(touch[0].m_A[0].DistanceTo(ON_3dPoint(0, 0, 0)), 0.0, 1e-4);
    // Lifted by 0.1 out of its plane: nothing within 0.01.
    const ON_LineCurve above(ON_3dPoint(-2, 0.25, 0.1), ON_3dPoint(2, 0.25, 0.1));
    ON_SimpleArray<ON_X_EVENT> none;
    EXPECT_EQ(parabola.IntersectCurve(&above, none, 0.01, 0.0), 0);
    EXPECT_EQ(parabola.IntersectCurve(nullptr, none, 0.01, 0.0), 0);
}

TEST(IntersectCurves, CollinearSegmentsOverlapOnce)
{
    const ON_LineCurve a(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0));
    const ON_LineCurve b(ON_3dPoint(1, 0, 0), ON_3dPoint(6, 0, 0));
    ON_SimpleArray<ON_X_EVENT> x;
    ASSERT_EQ(a.IntersectCurve(&b, x, 0.01, 0.0), 1);
    EXPECT_TRUE(x[0].IsOverlapEvent());
    // The common piece is x in [1, 4], grown by the tolerance where b
    // begins: a = x / 4 from (1 - 0.01) / 4 to 1.
    EXPECT_NEAR(x[0].m_a[0], 0.99 / 4.0, 1e-6);
    EXPECT_NEAR(x[0].m_a[1], 1.0, 1e-6);
}

}  // namespace
