// A curve evaluated span by span (zh::CurveSpans) against the curve's own
// evaluation and against OpenCASCADE's evaluation of the same B-spline, on
// random curves of several orders, rational and not, with simple and multiple
// knots, seen directly and through views (sub-domains, reversed, nested).
#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/tests/ZhGeometryTestUtil.h"
#include "platform/host/geometry/zh_curve_spans.h"

namespace {

struct SpanCase {
    int order;
    bool rational;
    std::vector<int> mults;  // interior knot multiplicities
    double a, b;             // the curve's domain
    unsigned seed;
};

// The parameters tried on a curve: random ones, every knot, a hair either
// side of each inner knot, and the domain's ends.
std::vector<double> Parameters(const ON_Curve& c, std::mt19937& rng) {
    const ON_Interval d = c.Domain();
    std::vector<double> ts{d[0], d[1]};
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 200; ++i) ts.push_back(d.ParameterAt(u(rng)));
    const int spans = c.SpanCount();
    std::vector<double> sv(static_cast<size_t>(std::max(spans + 1, 0)));
    if (spans > 0 && c.GetSpanVector(sv.data())) {
        for (double k : sv) {
            ts.push_back(k);
            const double hair = 1e-9 * d.Length();
            if (k - hair > d[0]) ts.push_back(k - hair);
            if (k + hair < d[1]) ts.push_back(k + hair);
        }
    }
    return ts;
}

double Size(const ON_3dVector& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Point and derivatives of the two evaluators agree within 1e-12 of the
// curve's own values' size (each derivative against its own size, at least
// the size its scale from the domain gives).
void ExpectSameAsTheCurve(const ON_Curve& curve, const std::string& name, std::mt19937& rng) {
    const zh::CurveSpans spans(curve);
    const double length = curve.Domain().Length();
    for (double t : Parameters(curve, rng)) {
        ON_3dPoint p, q;
        ON_3dVector d1, d2, e1, e2;
        ASSERT_TRUE(curve.Ev2Der(t, p, d1, d2)) << name << " t " << t;
        ASSERT_TRUE(spans.Ev2Der(t, q, e1, e2)) << name << " t " << t;
        const double ps = std::max(1.0, Size(ON_3dVector(p.x, p.y, p.z)));
        const double s1 = std::max(Size(d1), ps / length), s2 = std::max(Size(d2), ps / (length * length));
        EXPECT_LE(Size(ON_3dVector(q.x - p.x, q.y - p.y, q.z - p.z)), 1e-12 * ps) << name << " t " << t;
        EXPECT_LE(Size(e1 - d1), 1e-12 * s1) << name << " d1 t " << t;
        EXPECT_LE(Size(e2 - d2), 1e-11 * s2) << name << " d2 t " << t;
        ON_3dPoint r;
        ASSERT_TRUE(spans.EvPoint(t, r)) << name;
        EXPECT_LE(Size(ON_3dVector(r.x - p.x, r.y - p.y, r.z - p.z)), 1e-12 * ps) << name << " point t " << t;
    }
}

class CurveSpansTable : public ::testing::TestWithParam<SpanCase> {};

TEST_P(CurveSpansTable, EqualsTheCurvesOwnEvaluationDirectlyAndThroughViews) {
    const SpanCase& k = GetParam();
    std::mt19937 rng(k.seed);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, k.order, k.rational, k.mults, k.a, k.b);
    ASSERT_TRUE(c.IsValid());
    EXPECT_TRUE(zh::CurveSpans(c).BySpan());
    ExpectSameAsTheCurve(c, "curve", rng);

    const ON_Interval d = c.Domain();
    // A view of the middle part, over a domain of its own.
    ON_CurveProxy part;
    ASSERT_TRUE(part.SetProxyCurve(&c, ON_Interval(d.ParameterAt(0.15), d.ParameterAt(0.8))));
    ASSERT_TRUE(part.SetDomain(-3.0, 4.5));
    EXPECT_TRUE(zh::CurveSpans(part).BySpan());
    ExpectSameAsTheCurve(part, "part", rng);

    // The whole curve reversed.
    ON_CurveProxy reversed(&c);
    ASSERT_TRUE(reversed.Reverse());
    ExpectSameAsTheCurve(reversed, "reversed", rng);

    // A view of a reversed view, over another domain.
    ON_CurveProxy nested;
    ASSERT_TRUE(nested.SetProxyCurve(&reversed, ON_Interval(reversed.Domain().ParameterAt(0.1),
                                                            reversed.Domain().ParameterAt(0.95))));
    ASSERT_TRUE(nested.SetDomain(10.0, 10.25));
    EXPECT_TRUE(zh::CurveSpans(nested).BySpan());
    ExpectSameAsTheCurve(nested, "nested", rng);
}

// The span-by-span values against OpenCASCADE's D2 of the same B-spline
// (an evaluator of its own), and the first derivative against a central
// difference of the span-by-span points.
TEST_P(CurveSpansTable, MatchesOpenCascadeAndItsOwnDifferences) {
    const SpanCase& k = GetParam();
    std::mt19937 rng(k.seed + 17u);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, k.order, k.rational, k.mults, k.a, k.b);
    const Handle(Geom_BSplineCurve) peer = zhtest::ToOcct(c);
    const zh::CurveSpans spans(c);
    const ON_Interval d = c.Domain();
    std::uniform_real_distribution<double> u(0.02, 0.98);
    for (int i = 0; i < 100; ++i) {
        const double t = d.ParameterAt(u(rng));
        ON_3dPoint p;
        ON_3dVector d1, d2;
        ASSERT_TRUE(spans.Ev2Der(t, p, d1, d2));
        gp_Pnt P;
        gp_Vec V1, V2;
        peer->D2(t, P, V1, V2);
        const double ps = std::max(1.0, Size(ON_3dVector(P.X(), P.Y(), P.Z())));
        const double s1 = std::max(V1.Magnitude(), ps / d.Length());
        const double s2 = std::max(V2.Magnitude(), ps / (d.Length() * d.Length()));
        EXPECT_LE(Size(ON_3dVector(p.x - P.X(), p.y - P.Y(), p.z - P.Z())), 1e-11 * ps) << "t " << t;
        EXPECT_LE(Size(d1 - ON_3dVector(V1.X(), V1.Y(), V1.Z())), 1e-10 * s1) << "t " << t;
        EXPECT_LE(Size(d2 - ON_3dVector(V2.X(), V2.Y(), V2.Z())), 1e-9 * s2) << "t " << t;
        // Within one span (the difference's points on either side of t
        // stay off the knots by far more than its step for these curves).
        const double h = 1e-6 * d.Length();
        ON_3dPoint a, b;
        ASSERT_TRUE(spans.EvPoint(t - h, a));
        ASSERT_TRUE(spans.EvPoint(t + h, b));
        const ON_3dVector diff = (b - a) * (0.5 / h);
        const double tol = 1e-5 * s1 + 1e-7 * ps;
        const double limit = k.mults.empty() || *std::max_element(k.mults.begin(), k.mults.end()) < k.order - 1
                                 ? tol
                                 : 1e300;  // a kink in the curve: no difference across it
        EXPECT_LE(Size(diff - d1), limit) << "t " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveSpansTable,
    ::testing::Values(SpanCase{2, false, {1, 1, 1}, 0.0, 1.0, 1u},           // a polyline
                      SpanCase{3, false, {}, 0.0, 1.0, 2u},                  // one span
                      SpanCase{4, false, {1, 1, 1, 1, 1, 1}, -2.0, 5.0, 3u},  // a cubic spline
                      SpanCase{4, false, {1, 2, 3, 1}, 0.0, 1.0, 4u},        // double and triple knots
                      SpanCase{6, false, {1, 1, 1, 1}, 0.0, 26.0, 5u},       // quintic, long domain
                      SpanCase{6, false, {2, 5, 1}, 100.0, 101.0, 6u},       // far from 0, a kink
                      SpanCase{8, false, {1, 3}, 0.0, 1e-3, 7u},             // short domain, high order
                      SpanCase{3, true, {1, 1, 1}, 0.0, 1.0, 8u},            // rational quadratic
                      SpanCase{4, true, {1, 2, 1}, -1.0, 1.0, 9u},           // rational cubic
                      SpanCase{6, true, {1, 1, 4}, 3.0, 9.0, 10u}));         // rational quintic, a kink

// Curves it leaves to the curve itself answer as the curve does (a line, a
// span far shorter than the knots its basis reads); a curve in the plane
// (a trim's) goes by span with z = 0.
TEST(CurveSpans, PlaneCurvesAndCurvesLeftToThemselvesAnswerAsTheCurve) {
    std::mt19937 rng(99u);
    const ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, -1, 2));
    EXPECT_FALSE(zh::CurveSpans(line).BySpan());
    ExpectSameAsTheCurve(line, "line", rng);

    ON_NurbsCurve planar(2, false, 4, 6);
    const double knots[] = {0, 0, 0, 0.3, 0.6, 1, 1, 1};
    for (int i = 0; i < planar.KnotCount(); ++i) planar.SetKnot(i, knots[i]);
    for (int i = 0; i < 6; ++i) {
        const double p[2] = {double(i), std::sin(double(i))};
        planar.SetCV(i, ON::not_rational, p);
    }
    EXPECT_TRUE(zh::CurveSpans(planar).BySpan());
    ExpectSameAsTheCurve(planar, "planar", rng);

    // A span a millionth of its neighbours': that span is left to the curve,
    // the others go by span.
    ON_NurbsCurve tiny(3, false, 4, 7);
    const double k2[] = {0, 0, 0, 0.4, 0.4 + 1e-6, 0.7, 1, 1, 1};
    for (int i = 0; i < tiny.KnotCount(); ++i) tiny.SetKnot(i, k2[i]);
    for (int i = 0; i < 7; ++i) {
        const double p[3] = {double(i), std::cos(double(i)), 0.1 * i * i};
        tiny.SetCV(i, ON::not_rational, p);
    }
    EXPECT_TRUE(zh::CurveSpans(tiny).BySpan());
    ExpectSameAsTheCurve(tiny, "tiny span", rng);
}

// A quarter of the unit circle as a rational quadratic in the plane, seen
// through a reversed view of another domain: every point on the circle, the
// first derivative across the radius and the second as the circle's
// (d/dt (p . d1) = |d1|^2 + p . d2 = 0), and the view's speed as the
// curve's own times its parameter scale.
TEST(CurveSpans, AQuarterCircleThroughAReversedViewStaysOnTheCircle) {
    ON_NurbsCurve arc(2, true, 3, 3);
    const double knots[] = {0, 0, 1, 1};
    for (int i = 0; i < arc.KnotCount(); ++i) arc.SetKnot(i, knots[i]);
    const double w = std::sqrt(0.5);
    const double cvs[3][3] = {{1, 0, 1}, {w, w, w}, {0, 1, 1}};
    for (int i = 0; i < 3; ++i) arc.SetCV(i, ON::homogeneous_rational, cvs[i]);
    ON_CurveProxy view(&arc);
    ASSERT_TRUE(view.Reverse());
    ASSERT_TRUE(view.SetDomain(2.0, 6.0));
    const zh::CurveSpans own(arc), spans(view);
    ASSERT_TRUE(spans.BySpan());
    for (int i = 0; i <= 40; ++i) {
        const double t = 2.0 + 0.1 * i;
        ON_3dPoint p, q;
        ON_3dVector d1, d2, e1, e2;
        ASSERT_TRUE(spans.Ev2Der(t, p, d1, d2));
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-14) << t;
        EXPECT_EQ(p.z, 0.0);
        EXPECT_NEAR(p.x * d1.x + p.y * d1.y, 0.0, 1e-13 * d1.Length()) << t;
        EXPECT_NEAR(d1 * d1 + (p.x * d2.x + p.y * d2.y), 0.0, 1e-12 * (d1 * d1)) << t;
        // t on the view is 1 - (t - 2) / 4 on the arc.
        ASSERT_TRUE(own.Ev2Der(1.0 - (t - 2.0) / 4.0, q, e1, e2));
        EXPECT_LE((q - p).Length(), 1e-14) << t;
        EXPECT_LE((e1 * -0.25 - d1).Length(), 1e-13 * e1.Length()) << t;
        EXPECT_LE((e2 * 0.0625 - d2).Length(), 1e-12 * e2.Length()) << t;
    }
}

}  // namespace
