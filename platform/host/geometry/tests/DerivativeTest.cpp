// Derivatives of every curve and surface class against central finite differences of
// their own points, and the effect of domain changes, reversal and dimension changes.
#include "ZhGeometryTestUtil.h"

#include "platform/host/geometry/opennurbs_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Each derivative is compared with central differences of PointAt, so the points are the reference
// and only the derivatives are under test. A failed ASSERT_TRUE leaves this helper alone; the
// caller still goes on to its next curve.
void ExpectCurveDerivativesMatchDifferences(const ON_Curve& c, const char* what)
{
    const ON_Interval d = c.Domain();
    const double h = 1e-6 * d.Length();
    // Samples run from 1.31/21 (about 0.062) to 19.31/21 (about 0.92) of the domain, so t - h and
    // t + h never leave it. The 0.31 also keeps them off round fractions: around a knot at 0.5 the
    // nearest sample is 10.31/21, about 0.491, thousands of steps away.
    for (int i = 1; i < 20; ++i) {
        const double t = d.ParameterAt((i + 0.31) / 21.0);
        ON_3dPoint p;
        ON_3dVector d1, d2;
        ASSERT_TRUE(c.Ev2Der(t, p, d1, d2)) << what;
        const ON_3dPoint a = c.PointAt(t - h), b = c.PointAt(t + h);
        const ON_3dVector fd1 = (b - a) / (2.0 * h);
        // Dividing by h * h magnifies rounding: on a unit domain h * h is 1e-12, so an error of
        // 1e-16 in a point becomes about 1e-4 here. That is why the second derivative gets 1e-3
        // where the first gets 1e-7.
        const ON_3dVector fd2 = ((b - p) - (p - a)) / (h * h);
        const double scale = 1.0 + d1.Length();
        EXPECT_LT((fd1 - d1).Length(), 1e-7 * scale) << what << " t " << t;
        EXPECT_LT((fd2 - d2).Length(), 1e-3 * (1.0 + d2.Length() + d1.Length())) << what << " t " << t;
    }
}

TEST(Derivatives, CurvesOfEveryClass)
{
    std::mt19937 rng(41);
    const ON_NurbsCurve nurbs = zhtest::RandomCurve(rng, 5, true, {1, 2}, 0.0, 1.0);
    ON_ArcCurve arc(ON_Arc(ON_Circle(ON_Plane(ON_3dPoint(1, 0, 0), ON_3dVector(1, 2, 3)), 1.5), ON_Interval(0.2, 2.5)));
    arc.SetDomain(-1.0, 3.0);
    ON_LineCurve line(ON_3dPoint(0, 1, 2), ON_3dPoint(3, -1, 0));
    line.SetDomain(2.0, 5.0);
    ON_PolyCurve poly;
    // Nothing makes the random curve's end meet the arc's start, so a difference taken across the
    // joint would be meaningless; the short step h keeps each one within a single piece.
    poly.Append(nurbs.Duplicate());
    poly.Append(arc.Duplicate());
    poly.SetDomain(0.0, 10.0);
    // The proxy refers to nurbs rather than copying it, so nurbs has to outlive it. Reversal flips
    // the sign of the first derivative and keeps that of the second.
    ON_CurveProxy proxy(&nurbs, ON_Interval(0.2, 0.9));
    proxy.Reverse();
    ON_NurbsCurve* uv = ON_NurbsCurve::New(2, false, 3, 4);
    // Order 3 with 4 control points needs 3 + 4 - 2 = 5 knots: 0, 0, 0.5, 1, 1.
    for (int i = 0; i < uv->KnotCount(); ++i) uv->SetKnot(i, i < 2 ? 0.0 : (i < 3 ? 0.5 : 1.0));
    const double uvp[4][2] = {{0.1, 0.1}, {0.3, 0.8}, {0.7, 0.2}, {0.9, 0.9}};
    for (int i = 0; i < 4; ++i) uv->SetCV(i, ON::not_rational, uvp[i]);
    // The curve on surface takes over both heap objects, so neither is deleted here.
    ON_CurveOnSurface cos(uv, nullptr, new ON_NurbsSurface(zhtest::RandomSurface(rng, 4, 3, true, {1}, {})));
    ON_NurbsSurface* base = cos.m_s ? static_cast<ON_NurbsSurface*>(cos.m_s) : nullptr;
    ASSERT_TRUE(base);
    // The control points of uv lie between 0.1 and 0.9, and a non-rational curve stays in their
    // hull, so a v domain of 0 to 1 contains it.
    base->SetDomain(1, 0.0, 1.0);
    ASSERT_TRUE(cos.IsValid());
    const struct { const ON_Curve* c; const char* what; } rows[] = {
        {&nurbs, "nurbs"}, {&arc, "arc"}, {&line, "line"}, {&poly, "poly"}, {&proxy, "proxy"}, {&cos, "curve on surface"}};
    for (const auto& r : rows) ExpectCurveDerivativesMatchDifferences(*r.c, r.what);
}

TEST(Derivatives, SurfacesOfEveryClass)
{
    std::mt19937 rng(42);
    ON_NurbsSurface base = zhtest::RandomSurface(rng, 4, 4, true, {1}, {2});
    ON_OffsetSurface offset(base.Duplicate(), 0.3);
    ON_PlaneSurface plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 1, 0), ON_3dVector(0, 0, 1)));
    // With false the parameter domain does not follow the new extents, so su carries the ratio of
    // extent length to domain length.
    plane.SetExtents(0, ON_Interval(-1, 2), false);
    ON_SurfaceProxy proxy(&base);
    // An offset's second derivatives involve third derivatives of its base, and its row has the
    // loosest bound.
    const struct { const ON_Surface* s; const char* what; double tol2; } rows[] = {
        {&base, "nurbs", 1e-3}, {&offset, "offset", 1e-2}, {&plane, "plane", 1e-6}, {&proxy, "proxy", 1e-3}};
    for (const auto& r : rows) {
        const ON_Interval du = r.s->Domain(0), dv = r.s->Domain(1);
        const double hu = 1e-5 * du.Length(), hv = 1e-5 * dv.Length();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const double u = du.ParameterAt((i + 0.23) / 9.0), v = dv.ParameterAt((j + 0.41) / 9.0);
                ON_3dPoint p;
                ON_3dVector su, sv, suu, suv, svv;
                ASSERT_TRUE(r.s->Ev2Der(u, v, p, su, sv, suu, suv, svv)) << r.what;
                const ON_3dVector fu = (r.s->PointAt(u + hu, v) - r.s->PointAt(u - hu, v)) / (2 * hu);
                const ON_3dVector fv = (r.s->PointAt(u, v + hv) - r.s->PointAt(u, v - hv)) / (2 * hv);
                EXPECT_LT((fu - su).Length(), 1e-6 * (1 + su.Length())) << r.what;
                EXPECT_LT((fv - sv).Length(), 1e-6 * (1 + sv.Length())) << r.what;
                ON_3dPoint q;
                ON_3dVector a, b, c, d, e;
                // Second derivatives come from differencing first derivatives, which divides by
                // the step once instead of twice. One step in u serves both: su gives suu, sv
                // gives suv.
                r.s->Ev2Der(u + hu, v, q, a, b, c, d, e);
                ON_3dVector a2, b2;
                r.s->Ev1Der(u - hu, v, q, a2, b2);
                EXPECT_LT(((a - a2) / (2 * hu) - suu).Length(), r.tol2 * (1 + suu.Length())) << r.what;
                EXPECT_LT(((b - b2) / (2 * hu) - suv).Length(), r.tol2 * (1 + suv.Length())) << r.what;
            }
    }
    // The offset surface lies at the distance along the base's unit normal.
    ON_3dPoint p, q;
    ON_3dVector n;
    ASSERT_TRUE(base.EvNormal(0.4, 0.7, p, n));
    ASSERT_TRUE(offset.EvPoint(0.4, 0.7, q));
    EXPECT_LT(q.DistanceTo(p + n * 0.3), 1e-14);
    EXPECT_EQ(offset.BaseSurface()->ClassId(), base.ClassId());
    EXPECT_EQ(offset.HasNurbForm(), 0);
}

TEST(Derivatives, DomainReversalAndDimensionChanges)
{
    std::mt19937 rng(43);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 4, true, {2}, 0.0, 1.0);
    ON_NurbsCurve r = c;
    ASSERT_TRUE(r.SetDomain(-2.0, 6.0));
    EXPECT_EQ(r.Domain(), ON_Interval(-2.0, 6.0));
    ON_NurbsCurve rev = c;
    ASSERT_TRUE(rev.Reverse());
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        // The new domain maps t to -2 + 8t, so 0.25 on c is 0 on r.
        EXPECT_LT(r.PointAt(-2.0 + 8.0 * t).DistanceTo(c.PointAt(t)), 1e-14);
        // Reversing turns the domain [0, 1] into [-1, 0], so rev at -t is c at t.
        EXPECT_LT(rev.PointAt(-t).DistanceTo(c.PointAt(t)), 1e-14);
    }
    ON_NurbsCurve flat = c;
    ASSERT_TRUE(flat.ChangeDimension(2));
    EXPECT_EQ(flat.Dimension(), 2);
    // Going down to 2 drops z for good; coming back fills it with 0 while x and y survive.
    ASSERT_TRUE(flat.ChangeDimension(3));
    const ON_3dPoint a = flat.PointAt(0.3), b = c.PointAt(0.3);
    EXPECT_EQ(a.z, 0.0);
    EXPECT_NEAR(a.x, b.x, 1e-14);
    EXPECT_NEAR(a.y, b.y, 1e-14);
    // A poly curve keeps evaluating after reversal.
    ON_PolyCurve pc;
    pc.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    pc.Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
    // Both the order of the pieces and the direction of each must flip, giving (1,1,0), (1,0,0),
    // (0,0,0); the shared corner counts once, hence 3 points.
    ASSERT_TRUE(pc.Reverse());
    EXPECT_EQ(pc.PointAtStart(), ON_3dPoint(1, 1, 0));
    EXPECT_EQ(pc.PointAtEnd(), ON_3dPoint(0, 0, 0));
    ON_SimpleArray<ON_3dPoint> pts;
    EXPECT_EQ(pc.IsPolyline(&pts), 3);
    EXPECT_EQ(pts[1], ON_3dPoint(1, 0, 0));
}

}  // namespace
