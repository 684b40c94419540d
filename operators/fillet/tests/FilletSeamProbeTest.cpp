// The points the seam measures walk through span by span
// (`fillet_contact::CurvePointsBySpan`, `SurfacePointsBySpan`,
// `SeamPoints`) against the host's own evaluation at the same parameters:
// random rational and non-rational curves and surfaces of orders 2 to 6
// with multiple knots, spans very short against their neighbours or their
// parameters, curves seen through proxies (part of a curve, reversed, a
// proxy of a proxy), parameters at and beside every knot and at random,
// curves of other kinds, zero weights; and every shared edge of real
// fillet results, edge and faces at 1,001 fractions and round every span's
// knots. Each point within 1e-12 of the geometry's size, or the host's
// point itself where it has none to give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrFilletContactSeams.h"
#include "operators/fillet/HevKrFilletSeamProbe.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

// A namespace of its own: the folder's tests are built joined.
namespace seam_probe {
namespace {

using fillet_contact::CurvePointsBySpan;
using fillet_contact::SeamPoints;
using fillet_contact::SurfacePointsBySpan;

// A clamped knot vector of `count` control points and the given order over
// [a, b]: interior knots at random, one of them doubled, one repeated
// order - 1 times (a kink), and with `shortSpan` one span of a billionth
// of the domain among them.
std::vector<double> Knots(std::mt19937& random, int order, int count, double a, double b, bool shortSpan) {
    std::uniform_real_distribution<double> at(0.0, 1.0);
    std::vector<double> inner;
    int room = count - order;
    bool kink = order > 2 && room >= order + 1, doubled = false;
    while (room > 0) {
        const double x = a + (b - a) * (0.05 + 0.9 * at(random));
        int times = 1;
        if (kink) {
            times = order - 1;
            kink = false;
        } else if (!doubled && room >= 2 && order > 2) {
            times = 2;
            doubled = true;
        }
        times = std::min(times, room);
        for (int k = 0; k < times; ++k) inner.push_back(x);
        room -= times;
        if (shortSpan && room > 0) {
            inner.push_back(x + 1e-9 * (b - a));
            --room;
            shortSpan = false;
        }
    }
    std::sort(inner.begin(), inner.end());
    std::vector<double> knots(size_t(order - 1), a);
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.insert(knots.end(), size_t(order - 1), b);
    return knots;
}

double Largest(const ON_3dPoint& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

ON_NurbsCurve RandomCurve(std::mt19937& random, int dim, bool rational, int order, int count, double a, double b,
                          bool shortSpan) {
    ON_NurbsCurve curve(dim, rational, order, count);
    const std::vector<double> knots = Knots(random, order, count, a, b, shortSpan);
    for (size_t k = 0; k < knots.size(); ++k) curve.SetKnot(static_cast<int>(k), knots[k]);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0), weight(0.3, 3.0);
    for (int i = 0; i < count; ++i) {
        const ON_3dPoint p(coordinate(random), coordinate(random), dim > 2 ? coordinate(random) : 0.0);
        if (rational) {
            const double w = weight(random);
            curve.SetCV(i, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
        } else {
            curve.SetCV(i, p);
        }
    }
    return curve;
}

// Parameters of the domain: at random, at every knot and a rounding
// beside it on both sides, and the ends.
std::vector<double> ParametersOf(std::mt19937& random, const std::vector<double>& knots, const ON_Interval& domain) {
    std::uniform_real_distribution<double> at(0.0, 1.0);
    std::vector<double> ts;
    for (int k = 0; k < 1500; ++k) ts.push_back(domain.ParameterAt(at(random)));
    const double beside = 1e-13 * (std::fabs(domain[0]) + std::fabs(domain[1]) + domain.Length());
    for (double x : knots) {
        if (x < domain[0] || x > domain[1]) continue;
        ts.push_back(x);
        ts.push_back(std::max(domain[0], x - beside));
        ts.push_back(std::min(domain[1], x + beside));
    }
    ts.push_back(domain[0]);
    ts.push_back(domain[1]);
    return ts;
}

// The largest distance from the host's point, over the parameters, in
// the order given and sorted (a walk along the curve).
double CurveApart(const ON_Curve& curve, const std::vector<double>& ts) {
    double apart = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> order = ts;
        if (pass == 1) std::sort(order.begin(), order.end());
        const CurvePointsBySpan points(curve);
        for (double t : order) apart = std::max(apart, points.PointAt(t).DistanceTo(curve.PointAt(t)));
    }
    return apart;
}

double CurveSize(const ON_NurbsCurve& curve) {
    double size = 1.0;
    for (int i = 0; i < curve.CVCount(); ++i) {
        ON_3dPoint p;
        curve.GetCV(i, p);
        size = std::max(size, Largest(p));
    }
    return size;
}

TEST(FilletSeamProbe, CurvePointsEqualTheHostsOnRandomCurvesThroughTheirProxies) {
    std::mt19937 random(115);
    struct Case {
        const char* what;
        int dim;
        bool rational;
        double a, b;
        bool shortSpan;
    } cases[] = {{"plane, polynomial", 2, false, 0.0, 1.0, false},
                 {"space, polynomial", 3, false, -3.0, 7.5, false},
                 {"plane, rational", 2, true, 0.0, 1.0, false},
                 {"space, rational", 3, true, 2.0, 40.0, false},
                 {"space, a very short span", 3, false, 0.0, 1.0, true},
                 {"space, rational, far from zero", 3, true, 1e6, 1e6 + 1e-3, false}};
    for (const Case& c : cases) {
        for (int order = 2; order <= 6; ++order) {
            const int count = order + 9;
            const ON_NurbsCurve curve = RandomCurve(random, c.dim, c.rational, order, count, c.a, c.b, c.shortSpan);
            ASSERT_TRUE(curve.IsValid()) << c.what << ", order " << order;
            const double size = CurveSize(curve);
            const ON_Interval d = curve.Domain();
            const std::vector<double> knots(curve.m_knot.begin(), curve.m_knot.end());
            EXPECT_LE(CurveApart(curve, ParametersOf(random, knots, d)), 1e-12 * size) << c.what << ", order " << order;
            // Part of it through a proxy with a domain of its own, the
            // same reversed, and a proxy of that proxy.
            ON_CurveProxy part(&curve, ON_Interval(d.ParameterAt(0.2), d.ParameterAt(0.85)));
            part.SetDomain(-1.0, 4.0);
            ON_CurveProxy reversed(&curve, ON_Interval(d.ParameterAt(0.1), d.ParameterAt(0.7)));
            reversed.Reverse();
            ON_CurveProxy twice(&reversed);
            twice.SetDomain(10.0, 11.0);
            for (const ON_CurveProxy* proxy : {&part, &reversed, &twice}) {
                ASSERT_TRUE(proxy->IsValid()) << c.what;
                std::vector<double> mapped;
                for (double x : knots) mapped.push_back(proxy->ThisCurveParameter(x));
                EXPECT_LE(CurveApart(*proxy, ParametersOf(random, mapped, proxy->Domain())), 1e-12 * size)
                    << c.what << ", order " << order << ", through a proxy";
            }
        }
    }
}

TEST(FilletSeamProbe, CurvesOfOtherKindsAndSpansWithoutPointsAreTheHostsOwn) {
    std::mt19937 random(7);
    const ON_LineCurve line(ON_3dPoint(1, 2, 3), ON_3dPoint(-4, 5, 9));
    const ON_ArcCurve arcCurve(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), 12.0), 2.5));
    ON_CurveProxy ofLine(&line);
    for (const ON_Curve* c : {static_cast<const ON_Curve*>(&line), static_cast<const ON_Curve*>(&arcCurve),
                              static_cast<const ON_Curve*>(&ofLine)}) {
        const CurvePointsBySpan points(*c);
        for (int k = 0; k <= 200; ++k) {
            const double t = c->Domain().ParameterAt(k / 200.0);
            const ON_3dPoint p = points.PointAt(t), q = c->PointAt(t);
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << t;
        }
    }
    // A rational curve with a zero weight: where the host gives no point,
    // neither does the walk; elsewhere the host's point.
    ON_NurbsCurve curve = RandomCurve(random, 3, true, 4, 10, 0.0, 1.0, false);
    curve.SetWeight(5, 0.0);
    const double size = CurveSize(curve);
    const CurvePointsBySpan points(curve);
    int unset = 0;
    for (int k = 0; k <= 400; ++k) {
        const double t = k / 400.0;
        const ON_3dPoint p = points.PointAt(t), q = curve.PointAt(t);
        if (q == ON_3dPoint::UnsetPoint) {
            ++unset;
            EXPECT_TRUE(p == ON_3dPoint::UnsetPoint) << t;
        } else {
            EXPECT_LE(p.DistanceTo(q), 1e-12 * size) << t;
        }
    }
    EXPECT_GT(unset, 0);
    EXPECT_TRUE(points.PointAt(std::nan("")) == curve.PointAt(std::nan("")));
}

ON_NurbsSurface RandomSurface(std::mt19937& random, bool rational, int orderU, int orderV, int countU, int countV,
                              bool shortSpan) {
    ON_NurbsSurface surface(3, rational, orderU, orderV, countU, countV);
    const std::vector<double> ku = Knots(random, orderU, countU, -2.0, 5.0, shortSpan);
    const std::vector<double> kv = Knots(random, orderV, countV, 10.0, 10.5, false);
    for (size_t k = 0; k < ku.size(); ++k) surface.SetKnot(0, static_cast<int>(k), ku[k]);
    for (size_t k = 0; k < kv.size(); ++k) surface.SetKnot(1, static_cast<int>(k), kv[k]);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0), weight(0.3, 3.0);
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            const ON_3dPoint p(10.0 * i + coordinate(random) * 0.1, 7.0 * j + coordinate(random) * 0.1,
                               coordinate(random));
            if (rational) {
                const double w = weight(random);
                surface.SetCV(i, j, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
            } else {
                surface.SetCV(i, j, p);
            }
        }
    }
    return surface;
}

TEST(FilletSeamProbe, SurfacePointsEqualTheHostsOnRandomSurfaces) {
    std::mt19937 random(110);
    std::uniform_real_distribution<double> at(0.0, 1.0);
    for (const bool rational : {false, true}) {
        for (int orderU = 2; orderU <= 6; ++orderU) {
            for (const int orderV : {2, 4, 6}) {
                const bool shortSpan = orderU == 4;
                const ON_NurbsSurface s = RandomSurface(random, rational, orderU, orderV, orderU + 8, orderV + 7, shortSpan);
                ASSERT_TRUE(s.IsValid());
                double size = 1.0;
                for (int i = 0; i < s.CVCount(0); ++i) {
                    for (int j = 0; j < s.CVCount(1); ++j) {
                        ON_3dPoint p;
                        s.GetCV(i, j, p);
                        size = std::max(size, Largest(p));
                    }
                }
                const ON_Interval du = s.Domain(0), dv = s.Domain(1);
                std::vector<std::pair<double, double>> uvs;
                // At random (more spans than the walk keeps at once), a
                // walk along a diagonal, and along every knot line.
                for (int k = 0; k < 1500; ++k) uvs.emplace_back(du.ParameterAt(at(random)), dv.ParameterAt(at(random)));
                for (int k = 0; k <= 600; ++k) uvs.emplace_back(du.ParameterAt(k / 600.0), dv.ParameterAt(1.0 - k / 600.0));
                for (double x : s.m_knot[0]) {
                    for (int k = 0; k <= 20; ++k) uvs.emplace_back(std::min(du[1], std::max(du[0], x)), dv.ParameterAt(k / 20.0));
                }
                for (double y : s.m_knot[1]) {
                    for (int k = 0; k <= 20; ++k) uvs.emplace_back(du.ParameterAt(k / 20.0), std::min(dv[1], std::max(dv[0], y)));
                }
                const SurfacePointsBySpan points(s);
                double apart = 0.0;
                for (const auto& [u, v] : uvs) apart = std::max(apart, points.PointAt(u, v).DistanceTo(s.PointAt(u, v)));
                EXPECT_LE(apart, 1e-12 * size) << (rational ? "rational" : "polynomial") << ", orders " << orderU << " x "
                                               << orderV;
            }
        }
    }
}

// The first derivatives from the spans' polynomials against the host's own
// Ev1Der (another scheme: the basis worked out at the point) and, inside
// each span, against central differences of the host's points; at and
// beside every knot (the span the host takes at a kink), at random, on
// rational and polynomial surfaces of orders 2 to 6 with spans far shorter
// than their neighbours (those left to the host: no answer).
TEST(FilletSeamProbe, SurfaceDerivativesEqualTheHostsAndItsDifferenceQuotients) {
    std::mt19937 random(57);
    std::uniform_real_distribution<double> at(0.0, 1.0);
    int answered = 0, left = 0, quotients = 0;
    for (const bool rational : {false, true}) {
        for (int orderU = 2; orderU <= 6; ++orderU) {
            for (const int orderV : {2, 3, 4, 6}) {
                const ON_NurbsSurface s =
                    RandomSurface(random, rational, orderU, orderV, orderU + 7, orderV + 6, orderU == 4 || orderU == 5);
                ASSERT_TRUE(s.IsValid());
                const ON_Interval du = s.Domain(0), dv = s.Domain(1);
                std::vector<std::pair<double, double>> uvs;
                for (int k = 0; k < 800; ++k) uvs.emplace_back(du.ParameterAt(at(random)), dv.ParameterAt(at(random)));
                for (double x : s.m_knot[0]) {
                    for (const double beside : {0.0, -1e-9, 1e-9}) {
                        const double u = std::min(du[1], std::max(du[0], x + beside * du.Length()));
                        for (int k = 0; k <= 8; ++k) uvs.emplace_back(u, dv.ParameterAt(k / 8.0));
                    }
                }
                for (double y : s.m_knot[1]) {
                    const double v = std::min(dv[1], std::max(dv[0], y));
                    for (int k = 0; k <= 8; ++k) uvs.emplace_back(du.ParameterAt(k / 8.0), v);
                }
                const SurfacePointsBySpan spans(s);
                for (const auto& [u, v] : uvs) {
                    ON_3dPoint p, q;
                    ON_3dVector su, sv, hu, hv;
                    ASSERT_TRUE(s.Ev1Der(u, v, q, hu, hv));
                    if (!spans.Ev1Der(u, v, p, su, sv)) {
                        ++left;
                        continue;
                    }
                    ++answered;
                    const double scale = 1.0 + std::max({Largest(q), hu.Length(), hv.Length()});
                    EXPECT_LE(p.DistanceTo(q), 1e-12 * scale) << u << ", " << v;
                    EXPECT_LE((su - hu).Length(), 1e-10 * scale) << u << ", " << v;
                    EXPECT_LE((sv - hv).Length(), 1e-10 * scale) << u << ", " << v;
                    // Inside a span (no knot within the step), the slopes of
                    // the host's points.
                    const double hU = 1e-5 * du.Length(), hV = 1e-5 * dv.Length();
                    bool inside = u - hU > du[0] && u + hU < du[1] && v - hV > dv[0] && v + hV < dv[1];
                    for (double x : s.m_knot[0]) inside = inside && !(x >= u - 2.0 * hU && x <= u + 2.0 * hU);
                    for (double y : s.m_knot[1]) inside = inside && !(y >= v - 2.0 * hV && y <= v + 2.0 * hV);
                    if (!inside) continue;
                    ++quotients;
                    const ON_3dVector fu = (s.PointAt(u + hU, v) - s.PointAt(u - hU, v)) / (2.0 * hU);
                    const ON_3dVector fv = (s.PointAt(u, v + hV) - s.PointAt(u, v - hV)) / (2.0 * hV);
                    EXPECT_LE((su - fu).Length(), 1e-4 * scale) << u << ", " << v;
                    EXPECT_LE((sv - fv).Length(), 1e-4 * scale) << u << ", " << v;
                }
            }
        }
    }
    EXPECT_GT(answered, 10000);
    EXPECT_GT(left, 0);
    EXPECT_GT(quotients, 5000);
    // A zero weight: its spans are the host's, answered by no polynomial.
    ON_NurbsSurface s = RandomSurface(random, true, 3, 3, 6, 6, false);
    double* cv = s.CV(2, 3);
    for (int c = 0; c < 4; ++c) cv[c] = 0.0;
    const SurfacePointsBySpan spans(s);
    ON_3dPoint p;
    ON_3dVector su, sv;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const double u = s.Domain(0).ParameterAt(i / 20.0), v = s.Domain(1).ParameterAt(j / 20.0);
            ON_3dPoint q;
            ON_3dVector hu, hv;
            if (!s.Ev1Der(u, v, q, hu, hv)) { EXPECT_FALSE(spans.Ev1Der(u, v, p, su, sv)) << u << ", " << v; }
        }
    }
}

// A walk keeps the spans it has taken and looks at the last one first: on
// a walk along each boundary iso (where a fillet's rail is measured, every
// point at the domain's end in one direction), along each knot line and
// across the corners, both ways, every point and first derivative is the
// one an evaluator that has taken nothing before gives, to the last bit.
TEST(FilletSeamProbe, AWalksSpansGiveTheValuesOfAFreshEvaluatorAtEveryPoint) {
    std::mt19937 random(91);
    int compared = 0;
    for (const bool rational : {false, true}) {
        for (int orderU = 2; orderU <= 6; ++orderU) {
            for (const int orderV : {2, 3, 4, 6}) {
                const ON_NurbsSurface s =
                    RandomSurface(random, rational, orderU, orderV, orderU + 6, orderV + 5, orderU == 5);
                ASSERT_TRUE(s.IsValid());
                const ON_Interval du = s.Domain(0), dv = s.Domain(1);
                std::vector<std::pair<double, double>> walk;
                for (const double fixed : {0.0, 1.0}) {
                    for (int k = 0; k <= 300; ++k) walk.emplace_back(du.ParameterAt(fixed), dv.ParameterAt(k / 300.0));
                    for (int k = 300; k >= 0; --k) walk.emplace_back(du.ParameterAt(k / 300.0), dv.ParameterAt(fixed));
                    for (int k = 0; k <= 300; ++k) walk.emplace_back(du.ParameterAt(k / 300.0), dv.ParameterAt(fixed));
                    for (int k = 300; k >= 0; --k) walk.emplace_back(du.ParameterAt(fixed), dv.ParameterAt(k / 300.0));
                }
                for (double x : s.m_knot[0]) {
                    for (int k = 0; k <= 40; ++k) walk.emplace_back(std::min(du[1], std::max(du[0], x)), dv.ParameterAt(k / 40.0));
                }
                for (int k = 0; k <= 200; ++k) walk.emplace_back(du.ParameterAt(k / 200.0), dv.ParameterAt(k / 200.0));
                walk.emplace_back(du[1], dv[1]);
                walk.emplace_back(du[0], dv[1]);
                walk.emplace_back(du[1], dv[0]);
                const SurfacePointsBySpan walker(s);
                int differ = 0;
                for (const auto& [u, v] : walk) {
                    const SurfacePointsBySpan fresh(s), freshDer(s);
                    const ON_3dPoint p = walker.PointAt(u, v), q = fresh.PointAt(u, v);
                    ON_3dPoint a, b;
                    ON_3dVector au, av, bu, bv;
                    const bool one = walker.Ev1Der(u, v, a, au, av), two = freshDer.Ev1Der(u, v, b, bu, bv);
                    const bool same = p == q && one == two && (!one || (a == b && au == bu && av == bv));
                    if (!same) ++differ;
                    ++compared;
                }
                EXPECT_EQ(differ, 0) << (rational ? "rational" : "polynomial") << ", orders " << orderU << " x " << orderV;
            }
        }
    }
    EXPECT_GT(compared, 40000);
}

TEST(FilletSeamProbe, SurfacesWithoutPointsAreTheHostsOwn) {
    std::mt19937 random(3);
    ON_NurbsSurface s = RandomSurface(random, true, 3, 3, 6, 6, false);
    double* cv = s.CV(2, 3);
    for (int c = 0; c < 4; ++c) cv[c] = 0.0;
    const SurfacePointsBySpan points(s);
    int unset = 0;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const double u = s.Domain(0).ParameterAt(i / 40.0), v = s.Domain(1).ParameterAt(j / 40.0);
            const ON_3dPoint p = points.PointAt(u, v), q = s.PointAt(u, v);
            if (q == ON_3dPoint::UnsetPoint) {
                ++unset;
                EXPECT_TRUE(p == ON_3dPoint::UnsetPoint);
            } else {
                EXPECT_LE(p.DistanceTo(q), 1e-12 * 200.0);
            }
        }
    }
    EXPECT_GT(unset, 0);
}

class FilletSeamProbeOnResults : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

// Every edge two or more faces share in the joined result: the edge's and
// each face's points at 1,001 fractions and round the knots of the edge's
// curve and of each trim, against the host's evaluation as a reader takes
// them; the largest difference over the body.
double ResultApart(const ON_Brep& brep, double& size, int& edges) {
    double apart = 0.0;
    size = 1.0;
    edges = 0;
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = brep.m_E[ei];
        std::vector<const ON_BrepTrim*> trims;
        for (int i = 0; i < edge.m_ti.Count(); ++i) {
            const ON_BrepTrim& trim = brep.m_T[edge.m_ti[i]];
            if (trim.SurfaceOf() != nullptr && trim.TrimCurveOf() != nullptr) trims.push_back(&trim);
        }
        if (trims.size() < 2) continue;
        ++edges;
        const ON_Interval ed = edge.Domain();
        std::vector<double> fractions;
        for (int k = 0; k <= 1000; ++k) fractions.push_back(k / 1000.0);
        auto aroundSpans = [&](const ON_Curve& curve, bool reversed) {
            const int count = curve.SpanCount();
            std::vector<double> knots(size_t(std::max(count, 0)) + 1);
            if (count < 1 || !curve.GetSpanVector(knots.data())) return;
            for (double x : knots) {
                const double f = curve.Domain().NormalizedParameterAt(x);
                for (const double g : {f, f - 1e-9, f + 1e-9}) {
                    if (g >= 0.0 && g <= 1.0) fractions.push_back(reversed ? 1.0 - g : g);
                }
            }
        };
        aroundSpans(edge, false);
        for (const ON_BrepTrim* trim : trims) aroundSpans(*trim, trim->m_bRev3d);
        std::sort(fractions.begin(), fractions.end());
        const SeamPoints seam(edge, trims);
        for (double s : fractions) {
            const ON_3dPoint e = edge.PointAt(ed.ParameterAt(s));
            size = std::max(size, Largest(e));
            apart = std::max(apart, seam.Edge(s).DistanceTo(e));
            for (size_t i = 0; i < trims.size(); ++i) {
                const ON_BrepTrim& trim = *trims[i];
                const ON_3dPoint uv = trim.PointAt(trim.Domain().ParameterAt(trim.m_bRev3d ? 1.0 - s : s));
                apart = std::max(apart, seam.Face(i, s).DistanceTo(trim.SurfaceOf()->PointAt(uv.x, uv.y)));
            }
        }
    }
    return apart;
}

TEST_F(FilletSeamProbeOnResults, EveryEdgeOfRealResultsIsWalkedThroughTheHostsPoints) {
    using Holder = HevKrTopFilletOperator::ObjectHolder;
    struct Case {
        const char* what;
        fillet_pairs::Supports pair;
        double radius;
        int continuity;
    } cases[] = {{"bicubic patches, r 3", fillet_pairs::BicubicPatches(), 3.0, 1},
                 {"bicubic patches, r 3, continuity 2", fillet_pairs::BicubicPatches(), 3.0, 2},
                 {"post on a floor, r 6", fillet_pairs::PostOnFloor(), 6.0, 1},
                 {"cylinder on a plane, r 2", fillet_pairs::CylinderOnPlane(), 2.0, 1}};
    int built = 0;
    for (Case& c : cases) {
        const Holder first(UtilityTest::SurfaceBody(c.pair.s1)), second(UtilityTest::SurfaceBody(c.pair.s2));
        fillet_feature::FeatureRun run =
            fillet_feature::RunAsTheFeature(first, second, c.pair.sign1, c.pair.sign2, c.radius, c.continuity);
        if (!run.ran) {
            std::printf("  %s: not built\n", c.what);
            continue;
        }
        Holder joined;
        run.op->GetAssembledResult(joined);
        const HevKrRefPtr<HevKrTopBody> body(joined);
        const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
        const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
        ASSERT_NE(brep, nullptr) << c.what;
        double size = 1.0;
        int edges = 0;
        const double apart = ResultApart(*brep, size, edges);
        std::printf("  %s: %d shared edges, largest difference %.3g (size %.1f)\n", c.what, edges, apart, size);
        EXPECT_GT(edges, 0) << c.what;
        EXPECT_LE(apart, 1e-12 * size) << c.what;
        ++built;
    }
    EXPECT_GE(built, 3);
}

// The contact edges' figures at the even steps that the re-lay hands on to
// the contact check, for the edges it leaves as they are: each the largest
// of the three distances between the edge's point and its two faces' at
// that fraction, taken here through the host's evaluation; none for an
// edge given a new curve.
TEST_F(FilletSeamProbeOnResults, TheReLaysFiguresForEdgesLeftAsTheyWereAreTheirSeamsAtTheEvenSteps) {
    using Holder = HevKrTopFilletOperator::ObjectHolder;
    struct Case {
        const char* what;
        fillet_pairs::Supports pair;
        double radius;
    } cases[] = {{"post on a floor, r 6", fillet_pairs::PostOnFloor(), 6.0},
                 {"cylinder on a plane, r 2", fillet_pairs::CylinderOnPlane(), 2.0},
                 {"bicubic patches, r 2", fillet_pairs::BicubicPatches(), 2.0}};
    int checked = 0;
    for (Case& c : cases) {
        const Holder first(UtilityTest::SurfaceBody(c.pair.s1)), second(UtilityTest::SurfaceBody(c.pair.s2));
        fillet_feature::FeatureRun run = fillet_feature::RunAsTheFeature(first, second, c.pair.sign1, c.pair.sign2,
                                                                         c.radius, 1);
        if (!run.ran) continue;
        Holder joined;
        run.op->GetAssembledResult(joined);
        const HevKrRefPtr<HevKrTopBody> body(joined), one(first), two(second);
        const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
        ASSERT_TRUE(impl != nullptr && impl->GetBrep().object != nullptr) << c.what;
        const ON_Brep* supports[2] = {one->GetBodyImpl()->GetBrep().object, two->GetBodyImpl()->GetBrep().object};
        // With a limit above every seam no edge is laid again; with one far
        // below them the re-lay tries every edge and keeps what halves its
        // seam.
        for (const double limit : {1.0, 1e-9}) {
            ON_Brep brep(*impl->GetBrep().object);
            // The fillet's faces: those on neither support's surface.
            std::vector<char> faces(size_t(brep.m_F.Count()), 1);
            for (const ON_Brep* support : supports) {
                const std::vector<char> on = fillet_contact::FilletFacesOf(brep, *support);
                for (size_t f = 0; f < faces.size(); ++f) faces[f] = faces[f] && !on[f];
            }
            const std::vector<char> contacts = fillet_contact::ContactAndCutEdges(brep, faces, {}, true);
            std::vector<int> curveBefore;
            for (int ei = 0; ei < brep.m_E.Count(); ++ei) curveBefore.push_back(brep.m_E[ei].m_c3i);
            std::vector<std::vector<double>> measured;
            fillet_contact::ContactsLaidOnTheFillet(brep, faces, contacts, limit, 5.0 * limit, &measured);
            ASSERT_EQ(measured.size(), size_t(brep.m_E.Count())) << c.what;
            int count = 0, laid = 0;
            for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
                const ON_BrepEdge& edge = brep.m_E[ei];
                const std::vector<double>& each = measured[size_t(ei)];
                if (!contacts[size_t(ei)] || edge.m_ti.Count() != 2) {
                    EXPECT_TRUE(each.empty()) << c.what << ", edge " << ei;
                    continue;
                }
                if (edge.m_c3i != curveBefore[size_t(ei)]) {
                    EXPECT_TRUE(each.empty()) << c.what << ", edge " << ei << " laid again";
                    ++laid;
                    continue;
                }
                ASSERT_EQ(each.size(), size_t(fillet_contact::kSeamSteps) + 1) << c.what << ", edge " << ei;
                const ON_BrepTrim &A = brep.m_T[edge.m_ti[0]], &B = brep.m_T[edge.m_ti[1]];
                double size = 1.0, apart = 0.0;
                for (int k = 0; k <= fillet_contact::kSeamSteps; ++k) {
                    const double s = double(k) / fillet_contact::kSeamSteps;
                    const ON_3dPoint e = edge.PointAt(edge.Domain().ParameterAt(s));
                    const ON_3dPoint ua = A.PointAt(A.Domain().ParameterAt(A.m_bRev3d ? 1.0 - s : s));
                    const ON_3dPoint ub = B.PointAt(B.Domain().ParameterAt(B.m_bRev3d ? 1.0 - s : s));
                    const ON_3dPoint pa = A.SurfaceOf()->PointAt(ua.x, ua.y), pb = B.SurfaceOf()->PointAt(ub.x, ub.y);
                    const double d = std::max({pa.DistanceTo(pb), pa.DistanceTo(e), pb.DistanceTo(e)});
                    size = std::max(size, Largest(e));
                    apart = std::max(apart, std::fabs(each[size_t(k)] - d));
                }
                EXPECT_LE(apart, 1e-12 * size) << c.what << ", edge " << ei;
                ++checked;
                ++count;
            }
            std::printf("  %s, limit %g: %d contact edges left as they were, %d laid again\n", c.what, limit, count, laid);
        }
    }
    EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace seam_probe
