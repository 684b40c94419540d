// The curvature and third-order end conditions of a section polygon, judged
// on the Bezier section they give: its normal curvature at a contact against
// the support's (from the fundamental forms), its curvature derivative
// against the closed form of the support's normal section.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendPointInternal.h"
#include "operators/blend/tests/BlendPointTestSupport.h"
#include "testing/KrxSurfaceCurvature.h"

using namespace BlendPointTestSupport;

namespace {

// Unit normal and normal curvature of the support along a 3-D tangent, from
// the curvature tensor of the fundamental forms.
void SupportNormalCurvature(const KrxNurbsDiPar& s, const double* uv, const Krx3DVector& tangent, Krx3DVector& n,
                            double& k) {
    // The tangent is normalised before use, so the result depends on its direction and not on its
    // length or sense. A leg and its negative give the same k, which lets the tests pass legs that
    // point into the section at either end.
    double nn[3];
    double T[6];
    KrxSurfaceCurvature::NormalAndTensor(s, uv[0], uv[1], nn, T);
    n = Krx3DVector(nn[0], nn[1], nn[2]);
    const Krx3DVector t = tangent.GetNormalized();
    // T holds xx, xy, yy, xz, yz, zz.
    k = T[0] * t[0] * t[0] + T[2] * t[1] * t[1] + T[5] * t[2] * t[2] +
        2.0 * (T[1] * t[0] * t[1] + T[3] * t[0] * t[2] + T[4] * t[1] * t[2]);
}

// Normal curvature of the Bezier section at one end with respect to n.
double SectionNormalCurvature(const std::vector<double>& polygon, double t, const Krx3DVector& n) {
    // Dividing by the squared speed makes the value independent of the parametrisation. The
    // formula holds only where d1 is perpendicular to n, as it is at a contact whose leg lies in
    // the tangent plane; there the part of d2 along the curve drops out of the dot product.
    const BezierJet jet = EvaluateBezier(polygon, t);
    return jet.d2.Dot(n) / jet.d1.SquaredLength();
}

// A tangent direction of the support at uv: a Su + b Sv.
Krx3DVector TangentAt(const KrxNurbsDiPar& s, const double* uv, double a, double b) {
    // Any combination of the two partials lies in the tangent plane, so legs built this way meet
    // the support tangentially by construction.
    Krx3DVector su, sv;
    s.EvaluateFirstTo(uv, su, sv);
    return su * a + sv * b;
}

// A point between two curved supports, and a four-point section polygon
// leaving each contact in its tangent plane.
struct CurvedFixture {
    PointSpec spec;
    HevKrRefPtr<HevKrBlendPoint> point;
    std::vector<double> polygon;
    Krx3DVector leg1, leg2;

    CurvedFixture() {
        spec.surface1 = QuadraticGraph(0.7, -0.4, 1.3);
        spec.uv1[0] = 0.2;
        spec.uv1[1] = 0.3;
        spec.surface2 = QuadraticGraph(-0.9, 0.6, 0.5);
        spec.uv2[0] = 0.9;
        spec.uv2[1] = 0.7;
        // The tangents are combined from the partials in other proportions than the legs below, so
        // a leg and the tangent at its contact are not parallel and the plane across the tangent
        // is a real constraint.
        spec.tangent1 = TangentAt(*spec.surface1, spec.uv1, -0.3, 1.0);
        spec.tangent2 = TangentAt(*spec.surface2, spec.uv2, -0.2, 1.0);
        point = MakePoint(spec);
        leg1 = TangentAt(*spec.surface1, spec.uv1, 0.25, 0.1);
        leg2 = TangentAt(*spec.surface2, spec.uv2, -0.2, -0.05);
        // Both legs start at their own contact and point into the section, so the order is contact
        // 1, its leg point, the leg point of side 2, contact 2. The tests rely on this cubic of
        // four points and on the legs being kept beside it.
        polygon = Polygon({point->point1, point->point1 + leg1, point->point2 + leg2, point->point2});
    }
};

}  // namespace

TEST(BlendPointConditions, RaisingTheDegreeKeepsTheCurve) {
    // The fixed seed repeats the same polygons on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    for (int count = 2; count <= 7; ++count) {
        std::vector<double> polygon;
        for (int i = 0; i < 3 * count; ++i) {
            polygon.push_back(coordinate(random));
        }
        std::vector<double> raised = polygon;
        int raisedCount = count;
        BlendPointElevateDegree(raisedCount, raised);
        ASSERT_EQ(raisedCount, count + 1);
        ASSERT_EQ(raised.size(), static_cast<std::size_t>(3 * (count + 1)));
        // Eleven samples are enough to settle equality: the longest raised polygon here has 8
        // points, degree 7, and a difference of degree 7 that vanishes at more than seven
        // parameters is zero throughout.
        for (int k = 0; k <= 10; ++k) {
            const double t = k / 10.0;
            EXPECT_NEAR((EvaluateBezier(polygon, t).c - EvaluateBezier(raised, t).c).Length(), 0.0, 1e-12)
                << count << " points at " << t;
        }
    }
}

TEST(BlendPointConditions, TheSectionTakesTheSupportsNormalCurvatureAtBothContacts) {
    struct Case {
        int g2Alignment;
        int orientation1;
        int orientation2;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, -1}, {2, -1, 1}, {3, -1, -1}, {0, -1, 1}, {2, 1, -1}};
    for (const Case& c : cases) {
        CurvedFixture f;
        int count = 4;
        std::vector<double> polygon = f.polygon;
        f.point->ApplyCurvatureConditions(0, 0, 2, c.orientation1, 2, c.orientation2, c.g2Alignment, count, polygon,
                                          false, 0);
        // Each side that asks for curvature costs one raise, 4 + 1 + 1 = 6. In a cubic the third
        // point from one end is the leg point of the other, and moving it would turn that tangent.
        // With six points, 0 to 2 belong to the start and 3 to 5 to the end, so neither side
        // disturbs the other.
        ASSERT_EQ(count, 6);
        ASSERT_EQ(polygon.size(), 18u);
        Krx3DVector n1, n2;
        double k1 = 0, k2 = 0;
        SupportNormalCurvature(*f.spec.surface1, f.spec.uv1, f.leg1, n1, k1);
        SupportNormalCurvature(*f.spec.surface2, f.spec.uv2, f.leg2, n2, k2);
        // The tolerance is absolute for small curvatures and grows with large ones.
        EXPECT_NEAR(SectionNormalCurvature(polygon, 0.0, n1), k1, 1e-9 * (1 + std::fabs(k1))) << c.g2Alignment;
        EXPECT_NEAR(SectionNormalCurvature(polygon, 1.0, n2), k2, 1e-9 * (1 + std::fabs(k2))) << c.g2Alignment;
        // The contacts and the tangent legs are those of the raised polygon.
        std::vector<double> raised = f.polygon;
        int raisedCount = 4;
        BlendPointElevateDegree(raisedCount, raised);
        BlendPointElevateDegree(raisedCount, raised);
        // Points 2 and 3 are left out because they carry the curvature. Two raises shorten a leg
        // to 3/4 * 4/5 = 3/5 of its length in the cubic, which is why the comparison is with the
        // raised polygon and not with the given one.
        for (int i : {0, 1, 4, 5}) {
            EXPECT_NEAR(PolygonPoint(polygon, i).DistanceTo(PolygonPoint(raised, i)), 0.0, 1e-14) << i;
        }
    }
}

TEST(BlendPointConditions, EachRuleKeepsItsReferenceOfTheThirdPoint) {
    // Side 1 keeps the foot on the leg line for g2Alignment 1 and above 2 and
    // the projection on the tangent plane otherwise; side 2 keeps the foot on
    // the leg line for g2Alignment above 1.
    struct Case {
        int g2Alignment;
        bool legLine1;
        bool legLine2;
    };
    // Curvature fixes just the height h of the third point above the tangent plane. For six points
    // d1 = 5 L along the leg and d2.n = 20 h, so k = 20 h / (25 L^2) and h = 1.25 k L^2. The
    // position within the tangent plane stays free, and g2Alignment decides it. The value 5 stands
    // for those above 3.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {5, true, true}};
    for (const Case& c : cases) {
        CurvedFixture f;
        int count = 4;
        std::vector<double> polygon = f.polygon;
        f.point->ApplyCurvatureConditions(0, 0, 2, 1, 2, 1, c.g2Alignment, count, polygon, false, 0);
        std::vector<double> raised = f.polygon;
        int raisedCount = 4;
        BlendPointElevateDegree(raisedCount, raised);
        BlendPointElevateDegree(raisedCount, raised);
        // The first three arguments index the six-point polygon counted from the side's own end,
        // so one check serves both sides: 0, 1, 2 for the start and 5, 4, 3 for the end.
        auto check = [&](int contact, int inner, int third, bool legLine, const KrxNurbsDiPar& s, const double* uv) {
            Krx3DVector n;
            double k = 0;
            // Only the normal is wanted here. The x direction is an arbitrary tangent and k is not
            // used.
            SupportNormalCurvature(s, uv, Krx3DVector(1, 0, 0), n, k);
            const Krx3DPoint P0 = PolygonPoint(raised, contact);
            // The leg must have unit length, since the foot below is found by a plain dot product
            // with it.
            const Krx3DVector leg = (PolygonPoint(raised, inner) - P0).GetNormalized();
            const Krx3DVector before = PolygonPoint(raised, third) - P0;
            const Krx3DVector after = PolygonPoint(polygon, third) - P0;
            if (legLine) {
                // The new point lies above the old point's foot on the leg line.
                const Krx3DVector foot = leg * before.Dot(leg);
                const Krx3DVector lift = after - foot;
                // A vanishing cross product means the lift is parallel to the normal, whichever
                // way the normal points.
                EXPECT_NEAR(lift.Cross(n).Length(), 0.0, 1e-12) << c.g2Alignment;
            } else {
                // The projections on the tangent plane agree.
                const Krx3DVector d = after - before;
                EXPECT_NEAR(d.Cross(n).Length(), 0.0, 1e-12) << c.g2Alignment;
            }
        };
        check(0, 1, 2, c.legLine1, *f.spec.surface1, f.spec.uv1);
        check(5, 4, 3, c.legLine2, *f.spec.surface2, f.spec.uv2);
    }
}

TEST(BlendPointConditions, ConstraintPlanesHoldTheThirdPointWithoutChangingTheCurvature) {
    struct Case {
        int planeMode1;
        int planeMode2;
        bool coplanar;
    };
    // The cases cover the plane across the tangent on both sides, the common plane on both, and a
    // mix. In the mixed case coplanar is set too, yet side 1 is expected in its own plane: mode 1
    // takes precedence over the common plane.
    const Case cases[] = {{1, 1, false}, {0, 0, true}, {1, 0, true}};
    for (const Case& c : cases) {
        CurvedFixture f;
        int count = 4;
        std::vector<double> polygon = f.polygon;
        f.point->ApplyCurvatureConditions(c.planeMode1, c.planeMode2, 2, 1, 2, 1, 0, count, polygon, c.coplanar, 0);
        ASSERT_EQ(count, 6);
        const Krx3DPoint P0 = PolygonPoint(polygon, 0);
        const Krx3DPoint P1 = PolygonPoint(polygon, 1);
        const Krx3DPoint Q0 = PolygonPoint(polygon, 5);
        // The common plane runs through the first contact, its leg point and the second contact.
        // It is built from side 1 alone, so the third point of side 2 is also measured from P0
        // further down.
        const Krx3DVector planeA = (P1 - P0).Cross(Q0 - P0).GetNormalized();
        auto inPlane = [](const Krx3DPoint& p, const Krx3DPoint& origin, const Krx3DVector& normal) {
            // This is the signed distance of the point from the plane. The normal is scaled to
            // length one here, because the spec tangents that are passed in are not.
            return (p - origin).Dot(normal.GetNormalized());
        };
        if (c.planeMode1 == 1) {
            EXPECT_NEAR(inPlane(PolygonPoint(polygon, 2), P0, f.spec.tangent1), 0.0, 1e-12);
        } else if (c.coplanar) {
            EXPECT_NEAR(inPlane(PolygonPoint(polygon, 2), P0, planeA), 0.0, 1e-12);
        }
        if (c.planeMode2 == 1) {
            EXPECT_NEAR(inPlane(PolygonPoint(polygon, 3), Q0, f.spec.tangent2), 0.0, 1e-12);
        } else if (c.coplanar) {
            EXPECT_NEAR(inPlane(PolygonPoint(polygon, 3), P0, planeA), 0.0, 1e-12);
        }
        Krx3DVector n1, n2;
        double k1 = 0, k2 = 0;
        SupportNormalCurvature(*f.spec.surface1, f.spec.uv1, f.leg1, n1, k1);
        SupportNormalCurvature(*f.spec.surface2, f.spec.uv2, f.leg2, n2, k2);
        // Holding a point in a plane may slide it within the tangent plane but must not change its
        // height above it, so the curvature has to come out as without any constraint.
        EXPECT_NEAR(SectionNormalCurvature(polygon, 0.0, n1), k1, 1e-9 * (1 + std::fabs(k1)));
        EXPECT_NEAR(SectionNormalCurvature(polygon, 1.0, n2), k2, 1e-9 * (1 + std::fabs(k2)));
    }
}

TEST(BlendPointConditions, RaisingFollowsTheSidesThatAskForCurvature) {
    struct Case {
        int continuity1;
        int continuity2;
        int expectedCount;
        bool moved2;      // third point from the start
        bool movedLast2;  // third point from the end
    };
    // A side counts from continuity 2 upwards, and each such side adds one point. Continuity 3
    // adds no more than 2 does at this stage: {3, 2} still ends at 6, and the further raise is
    // left to ApplyThirdOrderConditions.
    const Case cases[] = {
        {2, 2, 6, true, true}, {2, 1, 5, true, false}, {1, 2, 5, false, true}, {1, 1, 4, false, false},
        {0, 0, 4, false, false}, {3, 2, 6, true, true},
    };
    for (const Case& c : cases) {
        CurvedFixture f;
        int count = 4;
        std::vector<double> polygon = f.polygon;
        f.point->ApplyCurvatureConditions(0, 0, c.continuity1, 1, c.continuity2, 1, 0, count, polygon, false, 0);
        ASSERT_EQ(count, c.expectedCount);
        ASSERT_EQ(polygon.size(), static_cast<std::size_t>(3 * count));
        std::vector<double> raised = f.polygon;
        int raisedCount = 4;
        // The reference is raised to the same count, so points can be compared index by index.
        // Without this the raise alone would look like a movement.
        while (raisedCount < count) {
            BlendPointElevateDegree(raisedCount, raised);
        }
        for (int i = 0; i < count; ++i) {
            // With five points, indices 2 and count - 3 are the same middle point. It moves if
            // either side asks, as in {2, 1} and {1, 2}.
            const bool expectMove = (i == 2 && c.moved2) || (i == count - 3 && c.movedLast2);
            const double shift = PolygonPoint(polygon, i).DistanceTo(PolygonPoint(raised, i));
            if (expectMove) {
                EXPECT_GT(shift, 1e-6) << "point " << i;
            } else {
                EXPECT_NEAR(shift, 0.0, 1e-14) << "point " << i;
            }
        }
    }
}

TEST(BlendPointConditions, CurvatureFactorsShiftTheThirdPointsAlongTheirLegs) {
    CurvedFixture plain;
    int count = 4;
    std::vector<double> reference = plain.polygon;
    // The reference comes from a point whose factors were never set. The case f1 = 1 below
    // therefore also shows that an unset factor acts as 1.
    plain.point->ApplyCurvatureConditions(0, 0, 2, 1, 2, 1, 0, count, reference, false, 0);
    for (double f1 : {1.0, 1.5, 0.7}) {
        // The two factors lie on opposite sides of 1, so mixing up the sides would show: 1.5
        // pushes point 2 half a leg forward while 0.5 pulls point 3 half a leg back.
        const double f2 = 2.0 - f1;
        CurvedFixture f;
        f.point->SetCurvatureFactors(f1, f2);
        int n = 4;
        std::vector<double> polygon = f.polygon;
        f.point->ApplyCurvatureConditions(0, 0, 2, 1, 2, 1, 0, n, polygon, false, 0);
        const Krx3DVector leg1 = PolygonPoint(polygon, 1) - PolygonPoint(polygon, 0);
        const Krx3DVector leg2 = PolygonPoint(polygon, 4) - PolygonPoint(polygon, 5);
        // The shift is the leg times (factor - 1). It runs within the tangent plane and so leaves
        // the height that carries the curvature alone. The legs may be read from the result
        // because points 0, 1, 4 and 5 are not moved.
        const Krx3DPoint expected2 = PolygonPoint(reference, 2) + leg1 * (f1 - 1.0);
        const Krx3DPoint expected3 = PolygonPoint(reference, 3) + leg2 * (f2 - 1.0);
        EXPECT_NEAR(PolygonPoint(polygon, 2).DistanceTo(expected2), 0.0, 1e-13) << f1;
        EXPECT_NEAR(PolygonPoint(polygon, 3).DistanceTo(expected3), 0.0, 1e-13) << f1;
        if (f1 == 1.0) {
            EXPECT_EQ(PolygonPoint(polygon, 2), PolygonPoint(reference, 2));
        }
    }
}

TEST(BlendPointConditions, ASideWithoutSupportLeavesThePolygonUnchanged) {
    struct Case {
        bool drop1;
        bool drop2;
        int continuity1;
        int continuity2;
    };
    // In each case a side that asks for curvature has lost its support, and this blocks the other
    // side too, even where that one has a support and asks for third order, as in {true, false, 2,
    // 3}.
    const Case cases[] = {{true, false, 2, 2}, {false, true, 2, 2}, {true, false, 2, 3}, {false, true, 3, 2},
                          {true, true, 3, 3}};
    for (const Case& c : cases) {
        CurvedFixture f;
        PointSpec spec = f.spec;
        if (c.drop1) {
            spec.surface1.Reset();
            // Without a surface the contact has to be given outright. It is taken from the
            // fixture's point so that the polygon still ends on it.
            spec.point1 = f.point->point1;
        }
        if (c.drop2) {
            spec.surface2.Reset();
            spec.point2 = f.point->point2;
        }
        auto point = MakePoint(spec);
        int count = 4;
        std::vector<double> polygon = f.polygon;
        point->ApplyCurvatureConditions(0, 0, c.continuity1, 1, c.continuity2, 1, 0, count, polygon, false, 0);
        EXPECT_EQ(count, 4);
        // The comparison is exact: the polygon may not even be raised, since a raise would change
        // the count and the numbers although the curve stayed the same.
        EXPECT_EQ(polygon, f.polygon);
        point->ApplyThirdOrderConditions(c.continuity1, 1, c.continuity2, 1, 0, count, polygon);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(polygon, f.polygon);
    }
}

TEST(BlendPointConditions, TheEarlierVersionNeedsBothSupportsAndIgnoresFactorsAndPlanes) {
    CurvedFixture f;
    f.point->SetCurvatureFactors(1.5, 1.5);
    HevKrBlendPoint& asBase = *f.point;
    int count = 4;
    std::vector<double> polygon = f.polygon;
    // The qualified call runs the base version on an object of the later class. Factor 1.5, both
    // plane modes and the coplanar flag are all set, so any of them taking effect would show in
    // the checks that follow.
    asBase.HevKrBlendPoint::ApplyCurvatureConditions(1, 1, 2, 1, 2, 1, 0, count, polygon, true, 0);
    ASSERT_EQ(count, 6);
    Krx3DVector n1, n2;
    double k1 = 0, k2 = 0;
    SupportNormalCurvature(*f.spec.surface1, f.spec.uv1, f.leg1, n1, k1);
    SupportNormalCurvature(*f.spec.surface2, f.spec.uv2, f.leg2, n2, k2);
    // No curvature factor: the curvature is the support's.
    EXPECT_NEAR(SectionNormalCurvature(polygon, 0.0, n1), k1, 1e-9 * (1 + std::fabs(k1)));
    EXPECT_NEAR(SectionNormalCurvature(polygon, 1.0, n2), k2, 1e-9 * (1 + std::fabs(k2)));
    // No constraint plane: the projections on the tangent planes are kept.
    CurvedFixture g;
    int count2 = 4;
    std::vector<double> free = g.polygon;
    // This is the later version with no planes and no factors set. Agreement with it point by
    // point is what shows that the base version ignored both.
    g.point->ApplyCurvatureConditions(0, 0, 2, 1, 2, 1, 0, count2, free, false, 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(PolygonPoint(polygon, i).DistanceTo(PolygonPoint(free, i)), 0.0, 1e-13) << i;
    }
    // Only one support: nothing.
    PointSpec spec = f.spec;
    spec.surface2.Reset();
    spec.point2 = f.point->point2;
    auto oneSided = MakePoint(spec);
    int count3 = 4;
    std::vector<double> untouched = f.polygon;
    // Only side 1 asks for curvature and its support is present, yet nothing happens: the base
    // version needs both supports even for a one-sided request.
    oneSided->HevKrBlendPoint::ApplyCurvatureConditions(0, 0, 2, 1, 0, 1, 0, count3, untouched, false, 0);
    EXPECT_EQ(count3, 4);
    EXPECT_EQ(untouched, f.polygon);
    // The earlier version has no third-order conditions.
    int count4 = 6;
    std::vector<double> six = free;
    g.point->HevKrBlendPoint::ApplyThirdOrderConditions(3, 1, 3, 1, 0, count4, six);
    EXPECT_EQ(count4, 6);
    EXPECT_EQ(six, free);
}

TEST(BlendPointConditions, ThirdOrderRaisesToTheSumOfTheContinuitiesPlusTwo) {
    struct Case {
        int continuity1;
        int continuity2;
        int entryCount;
        int expectedCount;
    };
    // A side of continuity c ties down c + 1 points from its end, so 3 and 3 need 4 + 4 = 8 and 3
    // and 0 need 4 + 1 = 5. A longer polygon is kept, 9 stays 9. With 2 and 2 nothing is raised,
    // although the sum plus two would be 6, because neither side asks for third order.
    const Case cases[] = {{3, 3, 6, 8}, {3, 0, 4, 5}, {0, 3, 4, 5}, {3, 2, 6, 7}, {3, 3, 9, 9}, {2, 2, 4, 4}};
    for (const Case& c : cases) {
        CurvedFixture f;
        std::vector<double> polygon = f.polygon;
        int count = 4;
        while (count < c.entryCount) {
            BlendPointElevateDegree(count, polygon);
        }
        const std::vector<double> entry = polygon;
        f.point->ApplyThirdOrderConditions(c.continuity1, 1, c.continuity2, 1, 0, count, polygon);
        EXPECT_EQ(count, c.expectedCount) << c.continuity1 << c.continuity2 << " from " << c.entryCount;
        EXPECT_EQ(polygon.size(), static_cast<std::size_t>(3 * count));
        // The curve is the entry curve except for the moved fourth points.
        if (c.continuity1 < 3 && c.continuity2 < 3) {
            EXPECT_EQ(polygon, entry);
        }
    }
}

namespace {

// Signed curvature of a plane section and its derivative by arc length, the
// sign positive when the section bends toward +z.
void PlaneSectionCurvature(const std::vector<double>& polygon, double t, double& kappa, double& kappaPrime) {
    const BezierJet j = EvaluateBezier(polygon, t);
    // Y is built from the direction of travel, so the sign does not depend on which way the
    // section is walked. For d1 = (1, 0, 0) it is (0, -1, 0), and d2 = (0, 0, 1) gives a = 1, a
    // bend toward +z. The section must not run along z, where Y would vanish.
    const Krx3DVector Y = j.d1.Cross(Krx3DVector(0, 0, 1)).GetNormalized();
    const double s = j.d1.Length();
    const double a = j.d1.Cross(j.d2).Dot(Y);
    // The derivative of d1 x d2 is d1 x d3, since d2 x d2 is zero, and Y stays constant along a
    // plane section.
    const double da = j.d1.Cross(j.d3).Dot(Y);
    const double ds = j.d1.Dot(j.d2) / s;
    kappa = a / (s * s * s);
    // The bracket is the quotient rule on a / s^3 by the parameter; the last division by s turns
    // it into a derivative by arc length.
    kappaPrime = (da / (s * s * s) - 3.0 * a * ds / (s * s * s * s)) / s;
}

// Whole points change places while their coordinates keep their order. The end contact then lies
// at parameter 0 and its curvature derivative is taken walking into the section, as at the start;
// without this it would come out with the opposite sign.
std::vector<double> Reversed(const std::vector<double>& polygon) {
    std::vector<double> out;
    for (int i = static_cast<int>(polygon.size() / 3) - 1; i >= 0; --i) {
        out.push_back(polygon[3 * i]);
        out.push_back(polygon[3 * i + 1]);
        out.push_back(polygon[3 * i + 2]);
    }
    return out;
}

}  // namespace

TEST(BlendPointConditions, ThirdOrderGivesTheCurvatureDerivativeOfTheSupportsSection) {
    // Along u at u = 0, z = a u^3 bends with curvature 0 and curvature
    // derivative 6a; the mirrored patch ending at x = 3 the same toward -x.
    const double a1 = 0.8;
    const double a2 = -0.5;
    struct Case {
        int g2Alignment;
        int orientation1;
        int orientation2;
    };
    const Case cases[] = {{0, 1, 1}, {2, 1, 1}, {0, -1, -1}, {3, -1, 1}};
    for (const Case& c : cases) {
        PointSpec spec;
        spec.surface1 = CubicGraph(a1);
        spec.surface2 = CubicGraph(a2, 3.0);
        spec.uv1[0] = 0.0;
        spec.uv1[1] = 0.5;
        spec.uv2[0] = 0.0;
        spec.uv2[1] = 0.5;
        auto point = MakePoint(spec);
        // The points share y = 0.5, so the section is plane, and the legs lie in z = 0, the
        // tangent plane of both cubic graphs at u = 0. Only the middle point is lifted.
        std::vector<double> polygon = Polygon({Krx3DPoint(0, 0.5, 0), Krx3DPoint(0.6, 0.5, 0),
                                               Krx3DPoint(1.5, 0.5, 0.8), Krx3DPoint(2.4, 0.5, 0),
                                               Krx3DPoint(3, 0.5, 0)});
        int count = 5;
        point->ApplyCurvatureConditions(0, 0, 2, c.orientation1, 2, c.orientation2, c.g2Alignment, count, polygon,
                                        false, 0);
        ASSERT_EQ(count, 7);
        // The curvature step comes first and the third-order step works on its result: 5 points
        // become 7 by one raise for each side, then 3 + 3 + 2 = 8.
        point->ApplyThirdOrderConditions(3, c.orientation1, 3, c.orientation2, c.g2Alignment, count, polygon);
        ASSERT_EQ(count, 8);
        // Kappa starts at 1, so the check against zero cannot pass on a value that was never
        // written.
        double kappa = 1, kappaPrime = 0;
        PlaneSectionCurvature(polygon, 0.0, kappa, kappaPrime);
        // Curvature is checked again after the third-order step, which must not undo the second
        // order. The derivatives expected are 6 * 0.8 = 4.8 at the start and 6 * -0.5 = -3 at the
        // end.
        EXPECT_NEAR(kappa, 0.0, 1e-12) << c.g2Alignment;
        EXPECT_NEAR(kappaPrime, 6.0 * a1, 1e-9) << c.g2Alignment;
        PlaneSectionCurvature(Reversed(polygon), 0.0, kappa, kappaPrime);
        EXPECT_NEAR(kappa, 0.0, 1e-12) << c.g2Alignment;
        EXPECT_NEAR(kappaPrime, 6.0 * a2, 1e-9) << c.g2Alignment;
    }
}

TEST(BlendPointConditions, ThirdOrderLeavesAShortLegAlone) {
    PointSpec spec;
    spec.surface1 = CubicGraph(0.8);
    spec.surface2 = CubicGraph(0.8, 3.0);
    spec.uv1[1] = 0.5;
    spec.uv2[1] = 0.5;
    auto point = MakePoint(spec);
    // The first leg is only 0.0005 long. Six points already exceed the 3 + 0 + 2 = 5 that the
    // request needs, so no raise is due and an unchanged polygon means the fourth point was really
    // left where it was.
    const std::vector<double> entry = Polygon({Krx3DPoint(0, 0.5, 0), Krx3DPoint(0.0005, 0.5, 0),
                                               Krx3DPoint(0.001, 0.5, 0), Krx3DPoint(1, 0.5, 0.3),
                                               Krx3DPoint(2.9995, 0.5, 0), Krx3DPoint(3, 0.5, 0)});
    std::vector<double> polygon = entry;
    int count = 6;
    point->ApplyThirdOrderConditions(3, 1, 0, 1, 0, count, polygon);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(polygon, entry);
}

TEST(BlendPointConditions, NormalCurvatureAlongALegMatchesTheClosedForm) {
    // On z = a u^3 along u: k(u) = 6 a u / (1 + 9 a^2 u^4)^1.5, and its
    // derivative by arc length dk/du / sqrt(1 + 9 a^2 u^4).
    const double a = 0.8;
    auto s = CubicGraph(a);
    auto k = [a](double u) { return 6 * a * u / std::pow(1 + 9 * a * a * u * u * u * u, 1.5); };
    for (double u : {0.0, 0.2, 0.5, 0.8}) {
        const double uv[2] = {u, 0.4};
        Krx3DVector su, sv;
        s->EvaluateFirstTo(uv, su, sv);
        double g = 0;
        Krx3DVector side;
        // The leg is handed over twice, as a vector in space and as a direction in the parameter
        // plane, and the two must agree: su goes with (1, 0), and -su with (-1, 0) below.
        const double kAlong = HevKrBlendPoint320::NormalCurvatureAlongLeg(s.Get(), uv, su, Krx2DVector(1, 0), g, side);
        EXPECT_NEAR(kAlong, k(u), 1e-12) << u;
        const double h = 1e-5;
        // A central difference of the closed form replaces a hand-made derivative. It gives dk/du,
        // so it is divided by the speed sqrt(1 + 9 a^2 u^4) to compare with a derivative by arc
        // length; at u = 0 both are 6a = 4.8.
        const double dkdu = (k(u + h) - k(u - h)) / (2 * h);
        EXPECT_NEAR(g, dkdu / std::sqrt(1 + 9 * a * a * u * u * u * u), 1e-6) << u;
        // The leg runs along dS/du: the other partial is handed out.
        EXPECT_EQ(side, sv);
        // Walking the other way turns the derivative round.
        double gBack = 0;
        const double kBack =
            HevKrBlendPoint320::NormalCurvatureAlongLeg(s.Get(), uv, -su, Krx2DVector(-1, 0), gBack, side);
        // Normal curvature is even in the direction and keeps its sign; its derivative along the
        // path is odd and changes it.
        EXPECT_NEAR(kBack, kAlong, 1e-12);
        EXPECT_NEAR(gBack, -g, 1e-9);
    }
    // The outputs are filled beforehand to show what a null surface does to them: the curvature
    // returned and g are 0, while side keeps its old value.
    double g = 7;
    Krx3DVector side(1, 2, 3);
    const double uv[2] = {0.5, 0.5};
    EXPECT_EQ(HevKrBlendPoint320::NormalCurvatureAlongLeg(nullptr, uv, Krx3DVector(1, 0, 0), Krx2DVector(1, 0), g,
                                                          side),
              0.0);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(side, Krx3DVector(1, 2, 3));
}

TEST(BlendPointConditions, DegenerateLegsGiveFiniteControlPoints) {
    CurvedFixture f;
    // Every control point on the first contact, and a NaN-free answer.
    const Krx3DPoint P = f.point->point1;
    for (int continuity : {2, 3}) {
        // With all points in one place the legs and the chord have length zero, so neither a leg
        // direction nor the common plane is defined, although plane modes and coplanar are
        // switched on.
        std::vector<double> polygon = Polygon({P, P, P, P});
        int count = 4;
        f.point->ApplyCurvatureConditions(1, 1, continuity, 1, continuity, 1, 0, count, polygon, true, 0);
        f.point->ApplyThirdOrderConditions(continuity, 1, continuity, 1, 0, count, polygon);
        EXPECT_EQ(polygon.size(), static_cast<std::size_t>(3 * count));
        for (double x : polygon) {
            EXPECT_TRUE(std::isfinite(x));
        }
    }
    // A bare chord asked for curvature on one side is raised, but its third
    // point is the other contact, which stays where it is.
    {
        const Krx3DPoint Q = f.point->point2;
        std::vector<double> chord = Polygon({P, Q});
        // One side asks for curvature, so one raise is due and the two points become three.
        int two = 2;
        f.point->ApplyCurvatureConditions(0, 0, 2, 1, 0, 1, 0, two, chord, false, 0);
        ASSERT_EQ(two, 3);
        EXPECT_EQ(PolygonPoint(chord, 0), P);
        EXPECT_EQ(PolygonPoint(chord, 2), Q);
    }
    // A polygon shorter than its count is left alone.
    std::vector<double> shortList = {0, 0, 0, 1, 0, 0};
    int count = 4;
    f.point->ApplyCurvatureConditions(0, 0, 2, 1, 2, 1, 0, count, shortList, false, 0);
    f.point->ApplyThirdOrderConditions(3, 1, 3, 1, 0, count, shortList);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(shortList.size(), 6u);
}

TEST(BlendPointConditions, ASectionPolygonAskedForCurvatureMeetsBothSupportsToSecondOrder) {
    // The whole section step on two curved supports: legs in the tangent
    // planes and the supports' normal curvatures at both contacts, for every
    // leg length rule and with turned normals.
    for (int mode = 0; mode <= 2; ++mode) {
        for (int orientation : {1, -1}) {
            PointSpec spec;
            spec.surface1 = QuadraticGraph(0.4, 0.2, -0.3);
            spec.surface2 = QuadraticGraph(-0.5, 0.1, 0.6);
            spec.uv1[0] = 0.3;
            spec.uv1[1] = 0.4;
            spec.uv2[0] = 0.8;
            spec.uv2[1] = 0.5;
            spec.tangent1 = TangentAt(*spec.surface1, spec.uv1, 0.0, 1.0);
            spec.tangent2 = TangentAt(*spec.surface2, spec.uv2, 0.0, 1.0);
            spec.tangentLengthMode = mode;
            auto point = MakePoint(spec);
            // Lift the second contact's support so that the section bridges
            // a real gap.
            point->surface2 = BezierPatch(3, 3, [&](int i, int j) {
                Krx3DPoint p;
                spec.surface2->GetControlPoint(i, j, p);
                return p + Krx3DVector(0.6, 0, 0.4);
            });
            // The contact has to be evaluated again after the surface is replaced, or it would
            // stay on the old one and the section would end off its support.
            point->surface2->EvaluatePointTo(point->uv2, point->point2);
            int count = 0;
            int cell = -1;
            std::vector<double> polygon;
            point->BuildSectionPolygon(0, 0, 0, 2, 0, orientation, 1.0, 2, 0, orientation, 1.0, count, polygon, false,
                                       false, 0, 0, 1, 1, 0, 0, cell);
            ASSERT_EQ(count, 6) << mode;
            Krx3DVector n1, n2;
            double k1 = 0, k2 = 0;
            const BezierJet start = EvaluateBezier(polygon, 0.0);
            const BezierJet end = EvaluateBezier(polygon, 1.0);
            // The legs are not known beforehand here, so the support is measured along the tangent
            // the section itself has at each end. That end.d1 points out of the section does not
            // matter, as the curvature is the same both ways.
            SupportNormalCurvature(*point->surface1, point->uv1, start.d1, n1, k1);
            SupportNormalCurvature(*point->surface2, point->uv2, end.d1, n2, k2);
            // Tangency is checked as well because SectionNormalCurvature is only meaningful when
            // the section's tangent is perpendicular to the normal.
            EXPECT_NEAR(start.d1.GetNormalized().Dot(n1), 0.0, 1e-12) << mode;
            EXPECT_NEAR(end.d1.GetNormalized().Dot(n2), 0.0, 1e-12) << mode;
            EXPECT_NEAR(SectionNormalCurvature(polygon, 0.0, n1), k1, 1e-9) << mode;
            EXPECT_NEAR(SectionNormalCurvature(polygon, 1.0, n2), k2, 1e-9) << mode;
        }
    }
}
