// Closest points and lengths over part of the domain, for every curve class:
// answers inside the part, checked against dense plain evaluation; parts
// that miss the domain or are not numbers are refused.
#include "ZhGeometryTestUtil.h"

#include "platform/host/geometry/opennurbs_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Named {
    std::string name;
    const ON_Curve* curve;
};

// Length over [a, b] of the polygons through n + 1 evenly spaced points of each
// span (spans apart: kinks and gaps between pieces are not bridged).
double ChordLength(const ON_Curve& c, double a, double b, int n)
{
    std::vector<double> sv(static_cast<size_t>(c.SpanCount() + 1));
    if (!c.GetSpanVector(sv.data())) return std::nan("");
    double total = 0.0;
    for (size_t s = 0; s + 1 < sv.size(); ++s) {
        const double lo = std::fmax(a, sv[s]), hi = std::fmin(b, sv[s + 1]);
        if (!(lo < hi)) continue;
        // Inside the span, so a piece boundary is never evaluated from the wrong side.
        ON_3dPoint prev;
        for (int i = 0; i <= n; ++i) {
            double v[3];
            const double t = i == n ? hi : lo + (hi - lo) * i / n;
            if (!c.Evaluate(t, 0, 3, v, i == n ? -1 : 1)) return std::nan("");
            const ON_3dPoint p(v[0], v[1], v[2]);
            if (i > 0) total += p.DistanceTo(prev);
            prev = p;
        }
    }
    return total;
}

// Smallest distance from p over n + 1 evenly spaced points of [a, b].
double SampledDistance(const ON_Curve& c, const ON_3dPoint& p, double a, double b, int n)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= n; ++i) best = std::fmin(best, c.PointAt(i == n ? b : a + (b - a) * i / n).DistanceTo(p));
    return best;
}

class CurveSubDomain : public testing::Test {
protected:
    void SetUp() override
    {
        std::mt19937 rng(51);
        m_nurbs = zhtest::RandomCurve(rng, 4, true, {1, 2}, 0.0, 1.0);
        m_line = ON_LineCurve(ON_3dPoint(0, 1, 2), ON_3dPoint(3, -1, 0));
        m_line.SetDomain(2.0, 5.0);
        m_arc = ON_ArcCurve(ON_Arc(ON_Circle(ON_Plane(ON_3dPoint(1, 0, 0), ON_3dVector(1, 2, 3)), 1.5),
                                   ON_Interval(0.2, 4.5)));
        m_arc.SetDomain(-1.0, 3.0);
        ON_3dPointArray pts;
        const double xyz[5][3] = {{0, 0, 0}, {1, 0.5, 0}, {1.5, 2, 1}, {3, 2, 0.5}, {3.5, 0, 0}};
        for (const auto& q : xyz) pts.Append(ON_3dPoint(q[0], q[1], q[2]));
        m_polyline = ON_PolylineCurve(pts);
        m_polyline.SetDomain(1.0, 2.0);
        m_poly.Append(m_nurbs.Duplicate());
        m_poly.Append(m_arc.Duplicate());
        m_poly.Append(m_line.Duplicate());
        m_poly.SetDomain(0.0, 10.0);
        m_proxy.SetProxyCurve(&m_nurbs, ON_Interval(0.15, 0.85));
        m_proxy.Reverse();
        m_proxy.SetDomain(-3.0, 4.0);
    }

    std::vector<Named> Curves() const
    {
        return {{"nurbs", &m_nurbs}, {"line", &m_line},   {"arc", &m_arc},
                {"polyline", &m_polyline}, {"polycurve", &m_poly}, {"proxy", &m_proxy}};
    }

    ON_NurbsCurve m_nurbs;
    ON_LineCurve m_line;
    ON_ArcCurve m_arc;
    ON_PolylineCurve m_polyline;
    ON_PolyCurve m_poly;
    ON_CurveProxy m_proxy;
};

TEST_F(CurveSubDomain, ClosestPointStaysInThePartAndBeatsDenseSampling)
{
    std::mt19937 rng(52);
    std::uniform_real_distribution<double> co(-2.0, 2.0), part(0.0, 1.0);
    for (const Named& c : Curves()) {
        SCOPED_TRACE(c.name);
        const ON_Interval d = c.curve->Domain();
        ASSERT_TRUE(d.IsIncreasing());
        for (int q = 0; q < 8; ++q) {
            double a = d.ParameterAt(part(rng)), b = d.ParameterAt(part(rng));
            if (a > b) std::swap(a, b);
            // A part reaching past the end of the domain is clipped to it.
            if (q == 7) b = d[1] + 1.0;
            const ON_Interval sub(a, b);
            const ON_3dPoint p = c.curve->PointAt(d.ParameterAt(part(rng))) + ON_3dVector(co(rng), co(rng), co(rng));
            double t = std::nan("");
            ASSERT_TRUE(c.curve->GetClosestPoint(p, &t, 0.0, &sub));
            const double hi = std::fmin(b, d[1]);
            // The proxy maps parameters there and back: allow their rounding.
            const double slack = 1e-14 * (1.0 + std::fabs(a) + std::fabs(hi));
            EXPECT_GE(t, a - slack);
            EXPECT_LE(t, hi + slack);
            EXPECT_LE(c.curve->PointAt(t).DistanceTo(p), SampledDistance(*c.curve, p, a, hi, 4000) + 1e-12);
        }
    }
}

TEST_F(CurveSubDomain, LengthOfAPartMatchesItsChords)
{
    for (const Named& c : Curves()) {
        SCOPED_TRACE(c.name);
        const ON_Interval d = c.curve->Domain();
        const ON_Interval sub(d.ParameterAt(0.2), d.ParameterAt(0.65));
        double whole = 0.0, part = 0.0;
        ASSERT_TRUE(c.curve->GetLength(&whole));
        ASSERT_TRUE(c.curve->GetLength(&part, 1e-10, &sub));
        const double chords = ChordLength(*c.curve, sub[0], sub[1], 4000);
        EXPECT_NEAR(part, chords, 1e-6 * chords);
        EXPECT_LT(part, whole);
    }
}

TEST_F(CurveSubDomain, PartsOutsideTheDomainAreRefused)
{
    const double nan = std::nan("");
    for (const Named& c : Curves()) {
        SCOPED_TRACE(c.name);
        const ON_Interval d = c.curve->Domain();
        const ON_Interval outside(d[1] + 1.0, d[1] + 2.0);
        const ON_Interval notANumber(nan, d[1]);
        const ON_3dPoint p = c.curve->PointAt(d.Mid());
        double t = 12345.0, length = 12345.0;
        EXPECT_FALSE(c.curve->GetClosestPoint(p, &t, 0.0, &outside));
        EXPECT_FALSE(c.curve->GetClosestPoint(p, &t, 0.0, &notANumber));
        EXPECT_EQ(t, 12345.0);
        EXPECT_FALSE(c.curve->GetLength(&length, 1e-8, &outside));
        EXPECT_FALSE(c.curve->GetLength(&length, 1e-8, &notANumber));
        EXPECT_EQ(length, 12345.0);
        // Domains that are not increasing and finite are refused, and nothing changes.
        std::unique_ptr<ON_Curve> copy(c.curve->Duplicate());
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->SetDomain(2.0, 2.0));
        EXPECT_FALSE(copy->SetDomain(nan, 2.0));
        EXPECT_FALSE(copy->SetDomain(0.0, std::numeric_limits<double>::infinity()));
        EXPECT_EQ(copy->Domain(), d);
    }
}

}  // namespace

// A proxy whose range reaches past its curve's domain (as a damaged brep can
// give) still writes exactly SpanCount() + 1 knots, increasing from the
// proxy's start to its end.
TEST(CurveProxySpans, SpanVectorFitsTheCountForAnyRange)
{
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    const ON_Interval ranges[] = {{-1.0, 0.5}, {0.5, 3.0}, {-2.0, -1.0}, {2.0, 3.0}, {0.25, 0.75}, {-1.0, 2.0}};
    for (const ON_Interval& range : ranges) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::to_string(range[0]) + " " + std::to_string(range[1]) + (reversed ? " reversed" : ""));
            ON_CurveProxy proxy(&line, range);
            if (reversed) proxy.Reverse();
            const int n = proxy.SpanCount();
            if (n == 0) {
                continue;
            }
            // A guard cell past the end catches a write beyond the count.
            std::vector<double> knots(static_cast<size_t>(n + 2), 12345.0);
            ASSERT_TRUE(proxy.GetSpanVector(knots.data()));
            EXPECT_EQ(knots[static_cast<size_t>(n + 1)], 12345.0);
            EXPECT_EQ(knots.front(), proxy.Domain()[0]);
            EXPECT_EQ(knots[static_cast<size_t>(n)], proxy.Domain()[1]);
            for (int i = 0; i < n; ++i) EXPECT_LT(knots[static_cast<size_t>(i)], knots[static_cast<size_t>(i + 1)]);
        }
    }
}
