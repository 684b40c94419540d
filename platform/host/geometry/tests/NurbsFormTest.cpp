// NURBS forms of the exact curves and surfaces reproduce their sources.
#include "ZhGeometryTestUtil.h"

#include "platform/host/geometry/opennurbs_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Every point of the form lies on the source (closest point of the source), and every
// point of the source on the form.
void ExpectSameCurve(const ON_Curve& source, const ON_NurbsCurve& form, double tol)
{
    // Source and form may run at different speeds, so equal parameters need not give equal points
    // and closest points are compared instead. Both directions are needed: a form covering only
    // half of the source would still pass the first one.
    const ON_Interval ds = source.Domain(), df = form.Domain();
    for (int i = 0; i <= 400; ++i) {
        const ON_3dPoint pf = form.PointAt(df.ParameterAt(i / 400.0));
        double t = 0.0;
        // A fatal failure here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(source.GetClosestPoint(pf, &t));
        EXPECT_LT(source.PointAt(t).DistanceTo(pf), tol) << i;
        const ON_3dPoint ps = source.PointAt(ds.ParameterAt(i / 400.0));
        ASSERT_TRUE(form.GetClosestPoint(ps, &t));
        EXPECT_LT(form.PointAt(t).DistanceTo(ps), tol) << i;
    }
    // Closest points cannot tell a curve from its reverse. Comparing the ends does, as long as the
    // curve is open.
    EXPECT_LT(form.PointAtStart().DistanceTo(source.PointAtStart()), tol);
    EXPECT_LT(form.PointAtEnd().DistanceTo(source.PointAtEnd()), tol);
}

TEST(NurbsForm, LineIsOrderTwoOverItsDomain)
{
    ON_LineCurve line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, -2, 0));
    EXPECT_EQ(line.Domain(), ON_Interval(0.0, 1.0));
    // A result of 1 means the form agrees with the line parameter by parameter, which the loop
    // below checks at equal t.
    ASSERT_EQ(line.HasNurbForm(), 1);
    // The caller owns the returned curve, so it goes straight into a unique_ptr.
    std::unique_ptr<ON_NurbsCurve> n(line.NurbsCurve());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Order(), 2);
    EXPECT_EQ(n->Domain(), line.Domain());
    for (int i = 0; i <= 50; ++i) {
        const double t = i / 50.0;
        EXPECT_LT(n->PointAt(t).DistanceTo(line.PointAt(t)), 1e-15);
    }
}

TEST(NurbsForm, ArcsOfNinetyAndTwoHundredSeventyDegreesAreRationalQuadratics)
{
    struct Case { double degrees; int segments; };
    // One segment covers at most 90 degrees: 45 takes one, 91 already takes two, 270 takes three.
    // Neighbouring segments share a control point, which gives 2 * segments + 1 points, so 7 for
    // 270 degrees.
    const Case cases[] = {{90.0, 1}, {270.0, 3}, {45.0, 1}, {360.0, 4}, {91.0, 2}};
    // The two directions are not perpendicular (their dot product is 1). ON_Plane makes them
    // orthonormal, so the circle lies in a tilted plane but stays round.
    const ON_Plane plane(ON_3dPoint(1, -2, 0.5), ON_3dVector(1, 1, 0), ON_3dVector(0, 1, 1));
    for (const Case& k : cases) {
        const double sweep = k.degrees * ON_PI / 180.0;
        ON_ArcCurve arc(ON_Arc(ON_Circle(plane, 2.5), ON_Interval(0.3, 0.3 + sweep)));
        ASSERT_TRUE(arc.IsValid());
        // The form has the arc's points and domain, but a rational quadratic does not run at
        // constant speed as the arc does. Inside a segment the parameters differ, hence 2 and not
        // 1.
        EXPECT_EQ(arc.HasNurbForm(), 2);
        ON_NurbsCurve n;
        ASSERT_EQ(arc.GetNurbForm(n), 2);
        EXPECT_TRUE(n.IsRational());
        EXPECT_EQ(n.Order(), 3);
        EXPECT_EQ(n.CVCount(), 2 * k.segments + 1) << k.degrees;
        EXPECT_EQ(n.Domain(), arc.Domain());
        // Every form point lies on the circle, in the arc's plane.
        for (int i = 0; i <= 300; ++i) {
            const ON_3dPoint p = n.PointAt(n.Domain().ParameterAt(i / 300.0));
            EXPECT_NEAR(p.DistanceTo(plane.origin), 2.5, 1e-13);
            EXPECT_NEAR(plane.DistanceTo(p), 0.0, 1e-13);
        }
        ExpectSameCurve(arc, n, 1e-12);
        // Symmetric: the segments are equal, so the knots are evenly spaced.
        for (int s = 0; s < k.segments; ++s)
            EXPECT_NEAR(n.Knot(2 * s + 2) - n.Knot(2 * s), arc.Domain().Length() / k.segments, 1e-14);
    }
}

TEST(NurbsForm, KinkedPolyCurveHasFullMultiplicityAtTheKink)
{
    // A line, a quarter arc and a cubic, joined with kinks.
    std::mt19937 rng(11);
    ON_PolyCurve pc;
    pc.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0)));
    ON_Arc arc(ON_Plane(ON_3dPoint(2, 1, 0), ON_3dVector(0, 0, 1)), 1.0, 0.5 * ON_PI);
    // With x along -y and y along +x, angle 0 falls on (2, 1, 0) - (0, 1, 0) = (2, 0, 0), where
    // the line ends, and the quarter turn ends at (3, 1, 0).
    arc.plane = ON_Plane(ON_3dPoint(2, 1, 0), ON_3dVector(0, -1, 0), ON_3dVector(1, 0, 0));
    ON_ArcCurve* ac = new ON_ArcCurve(arc);
    ASSERT_LT(ac->PointAtStart().DistanceTo(ON_3dPoint(2, 0, 0)), 1e-15);
    // From here the polycurve owns the arc. The pointer stays usable below because the polycurve
    // is still alive.
    pc.Append(ac);
    ON_NurbsCurve cubic(3, false, 4, 4);
    cubic.MakeClampedUniformKnotVector(1.0);
    const ON_3dPoint e = ac->PointAtEnd();
    // A clamped curve starts at its first control point, so placing that point on the arc's end
    // closes the joint.
    cubic.SetCV(0, e);
    cubic.SetCV(1, e + ON_3dVector(0.5, 1.0, 0.2));
    cubic.SetCV(2, e + ON_3dVector(1.5, 0.5, 0.4));
    cubic.SetCV(3, e + ON_3dVector(2.0, 2.0, 0.0));
    pc.Append(cubic.Duplicate());
    ASSERT_TRUE(pc.IsValid());
    // One segment with changed parameters, the arc, is enough to make the answer 2 for the whole
    // polycurve.
    EXPECT_EQ(pc.HasNurbForm(), 2);
    ON_NurbsCurve n;
    ASSERT_EQ(pc.GetNurbForm(n), 2);
    // All segments are raised to the highest degree among them: the line from 1 and the arc from 2
    // to the cubic's 3.
    EXPECT_EQ(n.Degree(), 3);
    EXPECT_EQ(n.Domain(), pc.Domain());
    // Knot multiplicity = degree at each joint.
    for (int j = 1; j < pc.Count(); ++j) {
        const double tj = pc.SegmentDomain(j)[0];
        int mult = 0;
        // The comparison is exact on purpose: a joint knot that differs from the segment boundary
        // by rounding is not counted, and the multiplicity then falls short of 3.
        for (int i = 0; i < n.KnotCount(); ++i) mult += n.Knot(i) == tj ? 1 : 0;
        EXPECT_EQ(mult, 3) << j;
    }
    // The line and the cubic keep their parameters; the arc's points lie on the arc.
    for (int i = 0; i <= 200; ++i) {
        // Segments 0 and 2 are compared at equal parameters. Segment 1, the arc, is left to the
        // closest-point comparison at the end.
        const double t0 = pc.SegmentDomain(0).ParameterAt(i / 200.0);
        EXPECT_LT(n.PointAt(t0).DistanceTo(pc.PointAt(t0)), 1e-14);
        const double t2 = pc.SegmentDomain(2).ParameterAt(i / 200.0);
        EXPECT_LT(n.PointAt(t2).DistanceTo(pc.PointAt(t2)), 1e-13);
    }
    ExpectSameCurve(pc, n, 1e-12);
}

TEST(NurbsForm, NonRationalKinkedPolyCurveKeepsParameters)
{
    ON_PolyCurve pc(2);
    pc.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    ON_3dPointArray pts;
    pts.Append(ON_3dPoint(1, 0, 0));
    pts.Append(ON_3dPoint(1, 1, 0));
    pts.Append(ON_3dPoint(2, 1, 1));
    pc.Append(new ON_PolylineCurve(pts));
    // Lines and polylines are already piecewise linear in their own parameters, so the joined form
    // keeps them and the answer is 1.
    EXPECT_EQ(pc.HasNurbForm(), 1);
    ON_NurbsCurve n;
    ASSERT_EQ(pc.GetNurbForm(n), 1);
    EXPECT_FALSE(n.IsRational());
    EXPECT_EQ(n.Order(), 2);
    for (int i = 0; i <= 300; ++i) {
        const double t = pc.Domain().ParameterAt(i / 300.0);
        EXPECT_LT(n.PointAt(t).DistanceTo(pc.PointAt(t)), 1e-15) << t;
    }
}

TEST(NurbsForm, ProxyIsItsCurveRestrictedAndReversed)
{
    std::mt19937 rng(12);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 5, true, {2, 1}, 0.0, 2.0);
    // The proxy refers to c and does not copy it, so c must outlive the proxy.
    ON_CurveProxy proxy(&c, ON_Interval(0.4, 1.5));
    ASSERT_TRUE(proxy.Reverse());
    // After the reversal, t in 0 to 1 maps to 1.5 - 1.1 * t on c: t = 0 gives 1.5, t = 0.5 gives
    // 0.95 and t = 1 gives 0.4.
    proxy.SetDomain(0.0, 1.0);
    ON_NurbsCurve n;
    ASSERT_EQ(proxy.GetNurbForm(n), 1);
    EXPECT_EQ(n.Domain(), ON_Interval(0.0, 1.0));
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        EXPECT_LT(n.PointAt(t).DistanceTo(proxy.PointAt(t)), 1e-13);
        EXPECT_LT(proxy.PointAt(t).DistanceTo(c.PointAt(1.5 - 1.1 * t)), 1e-13);
    }
    // Derivatives follow the reversal and the scale of the domain.
    ON_3dPoint p;
    ON_3dVector d, dc;
    ASSERT_TRUE(proxy.Ev1Der(0.25, p, d));
    ASSERT_TRUE(c.Ev1Der(1.5 - 1.1 * 0.25, p, dc));
    // By the chain rule d = -1.1 * dc, so the sum vanishes. The point p is overwritten by the
    // second call and is not compared.
    EXPECT_LT((d + dc * 1.1).Length(), 1e-12 * (1.0 + dc.Length()));
}

TEST(NurbsForm, PlaneSurfaceIsBilinearOverItsDomain)
{
    ON_PlaneSurface ps(ON_Plane(ON_3dPoint(1, 1, 1), ON_3dVector(0, 0, 1)));
    // With false the extents change but the domain stays 0 to 1; with true, as in the next line,
    // the domain follows the extents. The form has to honour both: u = 0.5 lies at plane
    // coordinate 0.5, halfway from -2 to 3.
    ps.SetExtents(0, ON_Interval(-2, 3), false);
    ps.SetExtents(1, ON_Interval(1, 4), true);
    ASSERT_TRUE(ps.IsValid());
    std::unique_ptr<ON_NurbsSurface> n(ps.NurbsSurface());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Order(0), 2);
    EXPECT_EQ(n->Domain(0), ON_Interval(0, 1));
    EXPECT_EQ(n->Domain(1), ON_Interval(1, 4));
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            const double u = i / 10.0, v = 1.0 + 0.3 * j;
            EXPECT_LT(n->PointAt(u, v).DistanceTo(ps.PointAt(u, v)), 1e-14);
        }
}

TEST(NurbsForm, IsoCurvesAreExact)
{
    std::mt19937 rng(13);
    const ON_NurbsSurface s = zhtest::RandomSurface(rng, 4, 3, true, {1, 3}, {2});
    for (int dir = 0; dir < 2; ++dir) {
        // The constant belongs to the other direction: for dir 0 it is a v value and the curve
        // runs along u, and for dir 1 the reverse.
        const double c = dir == 0 ? 0.37 : 0.61;
        std::unique_ptr<ON_Curve> iso(s.IsoCurve(dir, c));
        ASSERT_TRUE(iso);
        // Cast gives null for a curve of another class, so this also checks that the iso-curve is
        // a NURBS curve.
        ASSERT_TRUE(ON_NurbsCurve::Cast(iso.get()));
        EXPECT_EQ(iso->Domain(), s.Domain(dir));
        for (int i = 0; i <= 50; ++i) {
            const double t = s.Domain(dir).ParameterAt(i / 50.0);
            const ON_3dPoint q = dir == 0 ? s.PointAt(t, c) : s.PointAt(c, t);
            EXPECT_LT(iso->PointAt(t).DistanceTo(q), 1e-13);
        }
    }
    // Only directions 0 and 1 exist; another one yields null, not a curve.
    EXPECT_EQ(s.IsoCurve(2, 0.5), nullptr);
    EXPECT_EQ(s.IsoCurve(0, 5.0), nullptr);  // outside the v domain
}

TEST(NurbsForm, KnotInsertionTrimAndDegreeElevationKeepTheShape)
{
    std::mt19937 rng(14);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 5, true, {1, 2}, 0.0, 1.0);
    ON_NurbsCurve k = c;
    // The second argument is the multiplicity to reach, not the number of knots to add. The first
    // call adds three knots; the next asks for 2 where 3 are present, succeeds and adds nothing.
    // The count of control points therefore grows by 3 in total.
    ASSERT_TRUE(k.InsertKnot(0.41, 3));
    ASSERT_TRUE(k.InsertKnot(0.41, 2));  // already there
    EXPECT_EQ(k.CVCount(), c.CVCount() + 3);
    ON_NurbsCurve e = c;
    // The argument is likewise the degree to reach: from 4 to 6.
    ASSERT_TRUE(e.IncreaseDegree(6));
    EXPECT_EQ(e.Degree(), 6);
    ON_NurbsCurve t = c;
    // Trimming keeps the parameters of the part that is left, so the loop can compare it with c at
    // the same r.
    ASSERT_TRUE(t.Trim(ON_Interval(0.2, 0.7)));
    EXPECT_EQ(t.Domain(), ON_Interval(0.2, 0.7));
    for (int i = 0; i <= 200; ++i) {
        const double s = i / 200.0;
        EXPECT_LT(k.PointAt(s).DistanceTo(c.PointAt(s)), 1e-13);
        EXPECT_LT(e.PointAt(s).DistanceTo(c.PointAt(s)), 1e-13);
        const double r = 0.2 + 0.5 * s;
        EXPECT_LT(t.PointAt(r).DistanceTo(c.PointAt(r)), 1e-13);
    }
    EXPECT_FALSE(k.InsertKnot(0.5, 5));  // above the degree
    EXPECT_FALSE(k.InsertKnot(1.5, 1));  // outside the domain

    const ON_NurbsSurface s = zhtest::RandomSurface(rng, 4, 4, true, {2}, {1});
    for (int dir = 0; dir < 2; ++dir) {
        ON_NurbsSurface si = s;
        const double kv = s.Domain(dir).ParameterAt(0.3);
        // Multiplicity 3 is the full degree of an order 4 surface. Every row of control points
        // across dir must be refined alike, and the grid below checks the shape in both
        // directions.
        ASSERT_TRUE(si.InsertKnot(dir, kv, 3));
        EXPECT_EQ(si.CVCount(dir), s.CVCount(dir) + 3);
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; j <= 12; ++j) {
                const double u = s.Domain(0).ParameterAt(i / 12.0), v = s.Domain(1).ParameterAt(j / 12.0);
                EXPECT_LT(si.PointAt(u, v).DistanceTo(s.PointAt(u, v)), 1e-13);
            }
    }
}

// A trim whose end falls a hair beside a knot (an iso-line cut where a
// crossing was found within rounding of the knot) cuts on the knot: no span
// a hair long is left, the domain is the one asked for, and the curve keeps
// its shape. An end a little farther away is cut where asked.
TEST(NurbsForm, ATrimEndBesideAKnotCutsOnTheKnot)
{
    std::mt19937 rng(16);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 3, true, {2, 2, 2}, 0.0, 1.0);
    std::vector<double> inner;
    // A clamped quadratic has two equal knots at each end, which the bounds skip. Comparing with
    // the knot before takes each double inner knot once, leaving three values.
    for (int i = 2; i < c.KnotCount() - 2; ++i)
        if (c.Knot(i) != c.Knot(i - 1)) inner.push_back(c.Knot(i));
    ASSERT_EQ(inner.size(), 3u);
    // In the first three cases an end misses a knot by at most 2e-10, and a span that short would
    // break the 1e-3 floor. The last case misses by 1e-5, so its floor of 0.9e-5 lets that short
    // span stand.
    const struct {
        double a, b;
        double shortest;  // the least length a span of the result may have
    } cases[] = {{inner[0] - 1e-10, 1.0, 1e-3},
                 {inner[0] + 3e-11, inner[2] - 2e-10, 1e-3},
                 {0.0, inner[1] + 1e-10, 1e-3},
                 {inner[0] - 1e-5, 1.0, 0.9e-5}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "[" << t.a << ", " << t.b << "]");
        ON_NurbsCurve r = c;
        ASSERT_TRUE(r.Trim(ON_Interval(t.a, t.b)));
        // The domain must be exactly the requested interval even when the cut was made on the
        // knot.
        EXPECT_EQ(r.Domain(), ON_Interval(t.a, t.b));
        double shortest = 1.0;
        // Repeated knots have zero length between them and are not spans, so they are passed over.
        for (int i = 1; i < r.KnotCount(); ++i)
            if (r.Knot(i) > r.Knot(i - 1)) shortest = std::min(shortest, r.Knot(i) - r.Knot(i - 1));
        EXPECT_GE(shortest, t.shortest);
        for (int i = 0; i <= 200; ++i) {
            const double s = t.a + (t.b - t.a) * i / 200.0;
            // Moving a cut onto a knot shifts parameters by a tiny amount, so the tolerance is
            // 1e-8 and not the 1e-13 of the plain trim.
            EXPECT_LT(r.PointAt(s).DistanceTo(c.PointAt(s)), 1e-8);
        }
    }
}

TEST(NurbsForm, MakeNonRationalOnlyWithEqualWeights)
{
    std::mt19937 rng(15);
    ON_NurbsCurve c = zhtest::RandomCurve(rng, 3, true, {1}, 0.0, 1.0);
    ON_NurbsCurve copy = c;
    // Unequal weights cannot be dropped without changing the shape. The call must refuse and leave
    // the curve rational.
    EXPECT_FALSE(copy.MakeNonRational());
    EXPECT_TRUE(copy.IsRational());
    ON_NurbsCurve flat = zhtest::RandomCurve(rng, 3, false, {1}, 0.0, 1.0);
    ON_NurbsCurve r = flat;
    ASSERT_TRUE(r.MakeRational());
    // A weight shared by all control points cancels in the division. The final comparison also
    // needs SetWeight to keep each point where it was: changing the weight alone from 1 to 2 would
    // halve every coordinate.
    for (int i = 0; i < r.CVCount(); ++i) ASSERT_TRUE(r.SetWeight(i, 2.0));
    ASSERT_TRUE(r.MakeNonRational());
    for (int i = 0; i <= 20; ++i) EXPECT_LT(r.PointAt(i / 20.0).DistanceTo(flat.PointAt(i / 20.0)), 1e-15);
}

}  // namespace

namespace {

TEST(NurbsForm, RuledSurfaceRunsBetweenItsCurves)
{
    std::mt19937 rng(16);
    const ON_NurbsCurve a = zhtest::RandomCurve(rng, 4, false, {1, 2}, 0.0, 1.0);
    // Order, knots and domain all differ from those of curve a, so the two must be brought to a
    // common degree and knot vector before they can be rows of one surface.
    ON_NurbsCurve b = zhtest::RandomCurve(rng, 3, false, {1}, 5.0, 7.0);
    ON_Xform shift = ON_Xform::TranslationTransformation(ON_3dVector(0, 0, 4));
    b.Transform(shift);
    ON_ArcCurve arc(ON_Arc(ON_Plane::World_xy, 2.0, ON_PI));
    struct Row { const ON_Curve* b; bool rational; };
    // One rational curve makes the whole surface rational, even though curve a has no weights.
    const Row rows[] = {{&b, false}, {&arc, true}};
    for (const Row& r : rows) {
        std::unique_ptr<ON_NurbsSurface> s(ON_NurbsSurface::CreateRuledSurface(a, *r.b));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->IsRational(), r.rational);
        EXPECT_EQ(s->Domain(0), a.Domain());
        EXPECT_EQ(s->Domain(1), ON_Interval(0.0, 1.0));
        EXPECT_EQ(s->Degree(1), 1);
        // The v = 0 edge is curve a with its parameters; the v = 1 edge traces curve b.
        std::unique_ptr<ON_Curve> edgeB(s->IsoCurve(0, 1.0));
        ASSERT_TRUE(edgeB);
        for (int i = 0; i <= 100; ++i) {
            const double u = i / 100.0;
            EXPECT_LT(s->PointAt(u, 0.0).DistanceTo(a.PointAt(u)), 1e-13);
            // The v = 1 edge runs over the domain of a, 0 to 1, and not over b's own. Its points
            // are therefore sought on b by closest point.
            const ON_3dPoint q = edgeB->PointAt(u);
            double t = 0.0;
            ASSERT_TRUE(r.b->GetClosestPoint(q, &t));
            EXPECT_LT(r.b->PointAt(t).DistanceTo(q), 1e-12);
        }
        // Without weights v = 0.5 gives the plain mean. In a rational surface unequal weights at
        // the two ends of a ruling pull the middle towards the heavier one, so the check is left
        // out there.
        if (!r.rational) {
            // Rulings are straight: the middle is the mean of the ends.
            const ON_3dPoint m = s->PointAt(0.4, 0.5), e0 = s->PointAt(0.4, 0.0), e1 = s->PointAt(0.4, 1.0);
            EXPECT_LT(m.DistanceTo((e0 + e1) * 0.5), 1e-13);
        }
    }
    // A default-constructed curve on surface has nothing to convert, and the ruled surface must
    // then come back null.
    ON_CurveOnSurface noForm;
    EXPECT_EQ(ON_NurbsSurface::CreateRuledSurface(a, noForm), nullptr);
}

}  // namespace

namespace {

TEST(NurbsForm, ClampingAnUnclampedCurveKeepsItsShape)
{
    // Uniform (unclamped) knots at both ends.
    ON_NurbsCurve c(3, true, 4, 7);
    // The 4 + 7 - 2 = 9 knots run from -2 to 6. A cubic's domain lies between the third knot from
    // each end, here 0 to 4, so the curve does not start or end on a control point.
    for (int i = 0; i < c.KnotCount(); ++i) c.SetKnot(i, i - 2.0);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> co(-1.0, 1.0), we(0.5, 2.0);
    for (int i = 0; i < 7; ++i) {
        const double w = we(rng);
        // Coordinates are multiplied by the weight because the point is given in homogeneous form.
        // Weights between 0.5 and 2 are positive, so the denominator cannot vanish.
        const double h[4] = {co(rng) * w, co(rng) * w, co(rng) * w, w};
        c.SetCV(i, ON::homogeneous_rational, h);
    }
    ASSERT_TRUE(c.IsValid());
    // End 0 clamps the start, 1 the end and 2 both.
    for (int end = 0; end <= 2; ++end) {
        ON_NurbsCurve k = c;
        ASSERT_TRUE(k.ClampEnd(end)) << end;
        EXPECT_EQ(k.Domain(), c.Domain());
        if (end != 1) {
            EXPECT_EQ(k.Knot(0), c.Domain()[0]);
        }
        if (end != 0) {
            EXPECT_EQ(k.Knot(k.KnotCount() - 1), c.Domain()[1]);
        } else {
            // Clamping only the start must leave the other end's knots alone: the last knot stays
            // at 6, beyond the domain's end at 4.
            EXPECT_EQ(k.Knot(k.KnotCount() - 1), c.Knot(c.KnotCount() - 1));
        }
        for (int i = 0; i <= 100; ++i) {
            const double t = c.Domain().ParameterAt(i / 100.0);
            EXPECT_LT(k.PointAt(t).DistanceTo(c.PointAt(t)), 1e-13) << end;
        }
        // A clamped end is a control point.
        ON_3dPoint p;
        if (end != 1) {
            k.GetCV(0, p);
            EXPECT_LT(p.DistanceTo(c.PointAtStart()), 1e-13);
        }
    }
    // Values above 2 name no end and are refused.
    EXPECT_FALSE(c.ClampEnd(3));
}

}  // namespace
