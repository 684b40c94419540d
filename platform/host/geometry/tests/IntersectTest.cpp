// Line/surface and curve/surface intersections against OpenCASCADE's GeomAPI_IntCS on the
// twin B-spline geometry, and against the property that an event's curve and surface
// points coincide; line/line closest parameters against their defining property.
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_intersect.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/tests/ZhGeometryTestUtil.h"

#include <GeomAPI_IntCS.hxx>
#include <Standard_Failure.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

ON_NurbsCurve SegmentCurve(const ON_Line& l)
{
    ON_NurbsCurve c(3, false, 2, 2);
    c.SetKnot(0, 0.0);
    c.SetKnot(1, 1.0);
    c.SetCV(0, l.from);
    c.SetCV(1, l.to);
    return c;
}

struct OcctHit {
    ON_3dPoint P;
    double w;
};

// OpenCASCADE's intersection points of the curve twin with the surface twin; false when it
// throws or does not finish.
bool OcctHits(const ON_NurbsCurve& c, const ON_NurbsSurface& s, std::vector<OcctHit>& hits)
{
    try {
        GeomAPI_IntCS x(zhtest::ToOcct(c), zhtest::ToOcct(s));
        if (!x.IsDone()) return false;
        for (int i = 1; i <= x.NbPoints(); ++i) {
            double u, v, w;
            x.Parameters(i, u, v, w);
            const gp_Pnt p = x.Point(i);
            hits.push_back({ON_3dPoint(p.X(), p.Y(), p.Z()), w});
        }
        return true;
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}

// Properties every event must have: curve point on the curve at its parameter, surface
// point on the surface at its parameters, the two within the tolerance, sorted by curve
// parameter, no two point events at one place.
void CheckEvents(const ON_Curve& c, const ON_Surface& s, const ON_SimpleArray<ON_X_EVENT>& x, double tol)
{
    for (int i = 0; i < x.Count(); ++i) {
        const ON_X_EVENT& e = x[i];
        EXPECT_TRUE(e.IsCSXEvent());
        for (int k = 0; k < 2; ++k) {
            EXPECT_LT(e.m_A[k].DistanceTo(c.PointAt(e.m_a[k])), 1e-12 * (1 + e.m_A[k].DistanceTo(ON_3dPoint::Origin)));
            EXPECT_LT(e.m_B[k].DistanceTo(s.PointAt(e.m_b[2 * k], e.m_b[2 * k + 1])),
                      1e-12 * (1 + e.m_B[k].DistanceTo(ON_3dPoint::Origin)));
            EXPECT_LE(e.m_A[k].DistanceTo(e.m_B[k]), tol);
            EXPECT_TRUE(c.Domain().Includes(e.m_a[k]));
            EXPECT_TRUE(s.Domain(0).Includes(e.m_b[2 * k]));
            EXPECT_TRUE(s.Domain(1).Includes(e.m_b[2 * k + 1]));
        }
        if (i > 0) {
            EXPECT_LE(x[i - 1].m_a[0], e.m_a[0]);
            if (x[i - 1].IsPointEvent() && e.IsPointEvent()) {
                EXPECT_GT(x[i - 1].m_A[0].DistanceTo(e.m_A[0]), 10.0 * tol);
            }
        }
    }
}

// Each OpenCASCADE hit inside the curve's domain is found, and each event is an
// OpenCASCADE hit (when both agree on what they report).
void CompareWithOcct(const ON_NurbsCurve& c, const ON_NurbsSurface& s, const ON_SimpleArray<ON_X_EVENT>& x,
                     double match, int& compared)
{
    std::vector<OcctHit> hits;
    if (!OcctHits(c, s, hits)) return;
    const ON_Interval d = c.Domain();
    for (const OcctHit& h : hits) {
        if (h.w < d[0] - 1e-9 || h.w > d[1] + 1e-9) continue;
        bool found = false;
        for (int i = 0; i < x.Count(); ++i)
            if (x[i].m_A[0].DistanceTo(h.P) < match) found = true;
        EXPECT_TRUE(found) << "OCCT hit at w = " << h.w << " not found";
        ++compared;
    }
    for (int i = 0; i < x.Count(); ++i) {
        bool found = false;
        for (const OcctHit& h : hits)
            if (x[i].m_A[0].DistanceTo(h.P) < match) found = true;
        EXPECT_TRUE(found) << "event at t = " << x[i].m_a[0] << " not an OCCT hit";
    }
}

TEST(Intersect, RandomLinesAgainstOcct)
{
    std::mt19937 rng(31);
    int compared = 0;
    struct Shape { int ou, ov; bool rat; std::vector<int> mu, mv; };
    const Shape shapes[] = {
        {4, 4, false, {1, 2}, {1}},
        {3, 4, true, {1}, {2, 1}},
        {2, 3, false, {1, 1}, {1}},
        {5, 3, true, {}, {2}},
    };
    for (const Shape& sp : shapes) {
        const ON_NurbsSurface s = zhtest::RandomSurface(rng, sp.ou, sp.ov, sp.rat, sp.mu, sp.mv);
        const ON_BoundingBox box = s.BoundingBox();
        std::uniform_real_distribution<double> ux(box.m_min.x, box.m_max.x), uy(box.m_min.y, box.m_max.y);
        std::uniform_real_distribution<double> jitter(-1.0, 1.0);
        for (int k = 0; k < 25; ++k) {
            // Mostly steep lines through the surface's box, some grazing ones.
            const double zlo = box.m_min.z - 1.0, zhi = box.m_max.z + 1.0;
            ON_Line line(ON_3dPoint(ux(rng), uy(rng), zlo), ON_3dPoint(ux(rng), uy(rng), zhi));
            if (k % 5 == 4) line.to = ON_3dPoint(line.from.x + 3.0 * jitter(rng), line.from.y + 3.0, zhi * 0.2);
            ON_SimpleArray<ON_X_EVENT> x;
            const int n = line.IntersectSurface(&s, x);
            EXPECT_EQ(n, x.Count());
            const ON_NurbsCurve c = SegmentCurve(line);
            const double scale = box.Diagonal().Length() + line.Length();
            CheckEvents(c, s, x, 1e-9 * scale);
            // The line parameter is the ON_Line::PointAt parameter.
            for (int i = 0; i < x.Count(); ++i) EXPECT_LT(x[i].m_A[0].DistanceTo(line.PointAt(x[i].m_a[0])), 1e-12 * scale);
            CompareWithOcct(c, s, x, 1e-6 * scale, compared);
        }
    }
    EXPECT_GT(compared, 40);
}

TEST(Intersect, RandomCurvesAgainstOcct)
{
    std::mt19937 rng(8);
    int compared = 0;
    for (int k = 0; k < 12; ++k) {
        const ON_NurbsSurface s = zhtest::RandomSurface(rng, 3 + k % 2, 4, k % 3 == 0, {1}, {1, 1});
        ON_NurbsCurve c = zhtest::RandomCurve(rng, 3 + k % 3, k % 2 == 1, {1, 2}, 0.0, 2.0);
        // Stretch the curve across the surface: x along the surface, z through it.
        const ON_BoundingBox sb = s.BoundingBox();
        for (int i = 0; i < c.CVCount(); ++i) {
            ON_4dPoint h;
            c.GetCV(i, h);
            const double w = h.w;
            const double f = static_cast<double>(i) / (c.CVCount() - 1);
            h.x = w * (sb.m_min.x + f * (sb.m_max.x - sb.m_min.x));
            h.y = w * (0.5 * (sb.m_min.y + sb.m_max.y) + (h.y / w) * 1.5);
            h.z = w * (h.z / w) * 2.5;
            c.SetCV(i, h);
        }
        ON_SimpleArray<ON_X_EVENT> x;
        c.IntersectSurface(&s, x, 1e-15, 0.0);
        const double scale = sb.Diagonal().Length() + c.BoundingBox().Diagonal().Length();
        CheckEvents(c, s, x, 1e-9 * scale);
        CompareWithOcct(c, s, x, 1e-6 * scale, compared);
    }
    EXPECT_GT(compared, 10);
}

// z = x^2 + y^2 over [-1, 1]^2 as a biquadratic Bezier patch.
ON_NurbsSurface Paraboloid()
{
    ON_NurbsSurface s(3, false, 3, 3, 3, 3);
    const double k[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        s.SetKnot(0, i, k[i]);
        s.SetKnot(1, i, k[i]);
    }
    const double a[3] = {1, -1, 1};  // Bezier coefficients of x^2 on [-1, 1]
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.SetCV(i, j, ON_3dPoint(i - 1.0, j - 1.0, a[i] + a[j]));
    return s;
}

TEST(Intersect, MissTangentTouchAndCrossings)
{
    const ON_NurbsSurface s = Paraboloid();
    // The surface really is the paraboloid.
    for (double u : {-0.7, 0.1, 0.9})
        for (double v : {-0.3, 0.5}) {
            const ON_3dPoint P = s.PointAt(u, v);
            EXPECT_NEAR(P.z, P.x * P.x + P.y * P.y, 1e-14);
        }
    struct Case {
        ON_Line line;
        std::vector<ON_3dPoint> expected;
        double accuracy;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        // Above the surface everywhere: a miss.
        {ON_Line(ON_3dPoint(-1, -1, 2.5), ON_3dPoint(1, 1, 2.5)), {}, 0.0},
        // Stops short of the surface.
        {ON_Line(ON_3dPoint(0.2, 0.3, 3), ON_3dPoint(0.2, 0.3, 0.5)), {}, 0.0},
        // Tangent at the apex: one touch point.
        {ON_Line(ON_3dPoint(-1, 0, 0), ON_3dPoint(1, 0, 0)), {ON_3dPoint(0, 0, 0)}, 1e-4},
        // Tangent along a diagonal, touching at (0.5, 0.5, 0.5): z = x + y - 0.5 on the line x = y.
        {ON_Line(ON_3dPoint(0, 0, -0.5), ON_3dPoint(1, 1, 1.5)), {ON_3dPoint(0.5, 0.5, 0.5)}, 1e-4},
        // Just above the apex: two crossings 0.002 apart, not merged into one touch.
        {ON_Line(ON_3dPoint(-1, 0, 1e-6), ON_3dPoint(1, 0, 1e-6)), {ON_3dPoint(-1e-3, 0, 1e-6), ON_3dPoint(1e-3, 0, 1e-6)}, 1e-12},
        // Vertical: one crossing.
        {ON_Line(ON_3dPoint(0.3, -0.4, 2), ON_3dPoint(0.3, -0.4, -1)), {ON_3dPoint(0.3, -0.4, 0.25)}, 1e-12},
        // Horizontal at z = 0.5: two crossings at x = +-sqrt(0.5).
        {ON_Line(ON_3dPoint(-1, 0, 0.5), ON_3dPoint(1, 0, 0.5)), {ON_3dPoint(-r, 0, 0.5), ON_3dPoint(r, 0, 0.5)}, 1e-12},
    };
    const ON_NurbsCurve dummy;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        ON_SimpleArray<ON_X_EVENT> x;
        EXPECT_EQ(c.line.IntersectSurface(&s, x), static_cast<int>(c.expected.size())) << i;
        ASSERT_EQ(x.Count(), static_cast<int>(c.expected.size())) << i;
        for (int k = 0; k < x.Count(); ++k) {
            EXPECT_EQ(x[k].m_type, ON_X_EVENT::csx_point) << i;
            EXPECT_LT(x[k].m_B[0].DistanceTo(c.expected[static_cast<size_t>(k)]), c.accuracy) << i;
            EXPECT_LT(x[k].m_A[0].DistanceTo(x[k].m_B[0]), 1e-9) << i;
        }
        CheckEvents(SegmentCurve(c.line), s, x, 1e-9);
    }
}

// A rational quarter cylinder of radius 2 about the z axis, crossed by a line at closed-form points.
TEST(Intersect, RationalCylinder)
{
    ON_NurbsSurface s(3, true, 3, 2, 3, 2);
    const double ku[4] = {0, 0, 1, 1}, kv[2] = {0, 1};
    for (int i = 0; i < 4; ++i) s.SetKnot(0, i, ku[i]);
    for (int i = 0; i < 2; ++i) s.SetKnot(1, i, kv[i]);
    const double w = std::sqrt(0.5);
    const ON_3dPoint P[3] = {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const double W[3] = {1, w, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            s.SetCV(i, j, ON_4dPoint(P[i].x * W[i], P[i].y * W[i], (j * 3.0) * W[i], W[i]));
    // The line y = 1, z = 1 + x / 4 meets x^2 + y^2 = 4 at x = sqrt(3).
    const ON_Line line(ON_3dPoint(-3, 1, 1 - 0.75), ON_3dPoint(3, 1, 1 + 0.75));
    ON_SimpleArray<ON_X_EVENT> x;
    ASSERT_EQ(line.IntersectSurface(&s, x), 1);
    const ON_3dPoint expected(std::sqrt(3.0), 1, 1 + std::sqrt(3.0) / 4);
    EXPECT_LT(x[0].m_A[0].DistanceTo(expected), 1e-10);
    CheckEvents(SegmentCurve(line), s, x, 1e-9);
    int compared = 0;
    CompareWithOcct(SegmentCurve(line), s, x, 1e-7, compared);
    EXPECT_EQ(compared, 1);
}

TEST(Intersect, SeveralCrossingsSortedAlongTheLine)
{
    // A wavy surface z = 0.3 sin(x): a line along x at z = 0.05 crosses it several times.
    const int n = 25;
    ON_NurbsSurface s(3, false, 4, 2, n, 2);
    for (int i = 0; i < s.KnotCount(0); ++i) s.SetKnot(0, i, std::min(std::max(i - 2, 0), n - 3));
    s.SetKnot(1, 0, 0.0);
    s.SetKnot(1, 1, 1.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(0.6 * i, 2.0 * j - 1.0, 0.4 * std::sin(1.3 * i)));
    ASSERT_TRUE(s.IsValid());
    const ON_Line line(ON_3dPoint(-1, 0.1, 0.05), ON_3dPoint(15.5, 0.1, 0.05));
    ON_SimpleArray<ON_X_EVENT> x;
    const int count = line.IntersectSurface(&s, x);
    EXPECT_GT(count, 4);
    CheckEvents(SegmentCurve(line), s, x, 1e-9 * 20);
    // Between consecutive events the line changes side of the surface: count the sign
    // changes of the offset along the normal on a dense walk along the line, where the
    // nearest surface point is inside the domain (beyond it the side means nothing).
    int changes = 0;
    double prev = 0.0;
    const ON_Interval du = s.Domain(0);
    for (int k = 0; k <= 1500; ++k) {
        const ON_3dPoint P = line.PointAt(k / 1500.0);
        double u = 0, v = 0;
        if (!s.GetClosestPoint(P, &u, &v) || u <= du[0] + 1e-9 || u >= du[1] - 1e-9) continue;
        const ON_3dPoint Q = s.PointAt(u, v);
        const double side = (P - Q) * s.NormalAt(u, v);
        if (side * prev < 0.0) ++changes;
        if (side != 0.0) prev = side;
    }
    EXPECT_EQ(count, changes);
    int compared = 0;
    CompareWithOcct(SegmentCurve(line), s, x, 1e-6, compared);
    EXPECT_EQ(compared, count);
}

TEST(Intersect, LineInAPlaneIsOneOverlap)
{
    ON_PlaneSurface plane(ON_Plane::World_xy);
    plane.SetExtents(0, ON_Interval(0, 4), true);
    plane.SetExtents(1, ON_Interval(0, 2), true);
    // Lies in the plane from x = 0 to x = 4 (line parameters 0.2 to 0.6).
    const ON_Line line(ON_3dPoint(-2, 1, 0), ON_3dPoint(8, 1, 0));
    ON_SimpleArray<ON_X_EVENT> x;
    ASSERT_EQ(line.IntersectSurface(&plane, x), 1);
    EXPECT_EQ(x[0].m_type, ON_X_EVENT::csx_overlap);
    EXPECT_LT(x[0].m_a[0], x[0].m_a[1]);
    EXPECT_NEAR(x[0].m_a[0], 0.2, 1e-9);
    EXPECT_NEAR(x[0].m_a[1], 0.6, 1e-9);
    // The ends are where the line leaves the plane's extents, within the tolerance floor
    // (1e-10 of the input's size, here about 10).
    CheckEvents(SegmentCurve(line), plane, x, 2e-9);
    // A line crossing the plane surface once, and one missing its extents.
    x.Empty();
    ASSERT_EQ(ON_Line(ON_3dPoint(1, 1, -1), ON_3dPoint(2, 1.5, 1)).IntersectSurface(&plane, x), 1);
    EXPECT_LT(x[0].m_B[0].DistanceTo(ON_3dPoint(1.5, 1.25, 0)), 1e-12);
    EXPECT_NEAR(x[0].m_b[0], 1.5, 1e-12);
    EXPECT_NEAR(x[0].m_b[1], 1.25, 1e-12);
    x.Empty();
    EXPECT_EQ(ON_Line(ON_3dPoint(5, 1, -1), ON_3dPoint(5, 1, 1)).IntersectSurface(&plane, x), 0);
}

// An iso-curve of a surface lies in it: one overlap over the curve's whole domain.
TEST(Intersect, IsoCurveIsOneOverlap)
{
    std::mt19937 rng(4);
    const ON_NurbsSurface s = zhtest::RandomSurface(rng, 4, 3, true, {1, 2}, {1});
    ON_Curve* iso = s.IsoCurve(0, 0.37);
    ASSERT_NE(iso, nullptr);
    ON_SimpleArray<ON_X_EVENT> x;
    ASSERT_EQ(iso->IntersectSurface(&s, x), 1);
    EXPECT_EQ(x[0].m_type, ON_X_EVENT::csx_overlap);
    EXPECT_NEAR(x[0].m_a[0], iso->Domain()[0], 1e-12);
    EXPECT_NEAR(x[0].m_a[1], iso->Domain()[1], 1e-12);
    CheckEvents(*iso, s, x, 1e-9 * s.BoundingBox().Diagonal().Length());
    delete iso;
}

TEST(Intersect, ArcParametersAreTheArcsOwn)
{
    // A circle of radius 2 in the xz plane crosses the plane z = 1 (a plane surface) twice.
    ON_Plane xz(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1));
    const ON_ArcCurve arc(ON_Circle(xz, 2.0));
    ON_PlaneSurface plane(ON_Plane(ON_3dPoint(0, 0, 1), ON_3dVector(0, 0, 1)));
    plane.SetExtents(0, ON_Interval(-5, 5), true);
    plane.SetExtents(1, ON_Interval(-5, 5), true);
    ON_SimpleArray<ON_X_EVENT> x;
    ASSERT_EQ(arc.IntersectSurface(&plane, x, 1e-15, 0.0), 2);
    // Angles 30 and 150 degrees.
    EXPECT_NEAR(x[0].m_a[0], ON_PI / 6.0, 1e-9);
    EXPECT_NEAR(x[1].m_a[0], 5.0 * ON_PI / 6.0, 1e-9);
    CheckEvents(arc, plane, x, 1e-9);
}

TEST(Intersect, BadInputGivesNoEvents)
{
    const ON_NurbsSurface good = Paraboloid();
    ON_NurbsSurface bad = Paraboloid();
    const double nanPoint[3] = {std::nan(""), 0, 0};
    bad.SetCV(1, 1, ON::not_rational, nanPoint);
    ON_NurbsSurface unset(3, false, 3, 3, 3, 3);  // knots never set
    const ON_Line through(ON_3dPoint(0.1, 0.1, -1), ON_3dPoint(0.1, 0.1, 2));
    ON_SimpleArray<ON_X_EVENT> x;
    EXPECT_EQ(through.IntersectSurface(&bad, x), 0);
    EXPECT_EQ(through.IntersectSurface(&unset, x), 0);
    EXPECT_EQ(through.IntersectSurface(nullptr, x), 0);
    EXPECT_EQ(ON_Line(ON_3dPoint(0.1, 0.1, 0), ON_3dPoint(0.1, 0.1, 0)).IntersectSurface(&good, x), 0);
    EXPECT_EQ(ON_Line(ON_3dPoint(std::nan(""), 0.1, 0), ON_3dPoint(0.1, 0.1, 1)).IntersectSurface(&good, x), 0);
    ON_NurbsCurve c = SegmentCurve(through);
    c.SetKnot(1, std::nan(""));
    EXPECT_EQ(c.IntersectSurface(&good, x), 0);
    EXPECT_EQ(x.Count(), 0);
    // Events are appended: an earlier content stays.
    ON_X_EVENT first;
    x.Append(first);
    EXPECT_EQ(through.IntersectSurface(&good, x), 1);
    EXPECT_EQ(x.Count(), 2);
    EXPECT_EQ(x[0].m_type, ON_X_EVENT::no_x_event);
}

TEST(Intersect, LineLineClosestParameters)
{
    struct Case {
        ON_Line a, b;
        bool ok;
    };
    const Case cases[] = {
        // Skew.
        {ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), ON_Line(ON_3dPoint(0, 1, 1), ON_3dPoint(0, 3, 1)), true},
        {ON_Line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, -1, 2)), ON_Line(ON_3dPoint(-2, 0, 1), ON_3dPoint(0.5, 7, -3)), true},
        // Intersecting, the crossing beyond both segments.
        {ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0)), ON_Line(ON_3dPoint(5, 0, 0), ON_3dPoint(4, 1, 0)), true},
        // Parallel and antiparallel.
        {ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1)), ON_Line(ON_3dPoint(0, 1, 0), ON_3dPoint(2, 3, 2)), false},
        {ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), ON_Line(ON_3dPoint(0, 1, 0), ON_3dPoint(-1, 1, 0)), false},
        // Degenerate or not finite.
        {ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 0)), ON_Line(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0)), false},
        {ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), ON_Line(ON_3dPoint(0, HUGE_VAL, 0), ON_3dPoint(1, 1, 0)), false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        double a = -99, b = -99;
        ASSERT_EQ(ON_Intersect(c.a, c.b, &a, &b), c.ok) << i;
        if (!c.ok) {
            EXPECT_EQ(a, -99) << i;
            continue;
        }
        // The connecting vector is perpendicular to both lines.
        const ON_3dVector w = c.b.PointAt(b) - c.a.PointAt(a);
        EXPECT_NEAR(w * c.a.Direction(), 0.0, 1e-12 * (1 + w.Length()) * c.a.Length()) << i;
        EXPECT_NEAR(w * c.b.Direction(), 0.0, 1e-12 * (1 + w.Length()) * c.b.Length()) << i;
    }
    // Intersecting lines meet at their parameters: (0,0)-(1,1) and (5,0)-(4,1) cross at (2.5, 2.5).
    double a = 0, b = 0;
    ASSERT_TRUE(ON_Intersect(cases[2].a, cases[2].b, &a, &b));
    EXPECT_NEAR(a, 2.5, 1e-14);
    EXPECT_NEAR(b, 2.5, 1e-14);
    // Skew: the x axis and the line x = 0, z = 1 along y are nearest at the origin and (0, 0, 1).
    ASSERT_TRUE(ON_Intersect(cases[0].a, cases[0].b, &a, &b));
    EXPECT_NEAR(a, 0.0, 1e-15);
    EXPECT_NEAR(b, -0.5, 1e-15);
}

}  // namespace
