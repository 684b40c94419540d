// The seam measure (`fillet_contact::WidestSeam`) on edges built here, two
// faces along one edge: a straight edge between planes with a trim set off
// by a known distance, a circular edge on a rational cylinder beside a
// plane whose trim runs on a circle of another radius, a curved edge on a
// bicubic surface, a reversed trim, and a trim whose gap rises in a narrow
// bump inside a short span between two of the even steps. Each figure is
// checked against an independent scan written here (the host's own
// evaluation, no span polynomials, plain distances): never below that
// scan at the measure's own even steps, never above the true largest gap
// (a scan 64 times denser, with the bump's span sampled finely), and
// within 1 % of it; and its point lies on the edge where the gap is that
// figure. Also the in-line distance of the walks against the host's, to
// the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "operators/fillet/HevKrFilletContactSeams.h"
#include "operators/fillet/HevKrFilletSeamProbe.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

// A namespace of its own: the folder's tests are built joined.
namespace widest_seam {
namespace {

// A clamped NURBS curve of the given order through its control points
// (homogeneous where weights are given), knots as given.
std::unique_ptr<ON_NurbsCurve> Curve(int dim, int order, const std::vector<ON_3dPoint>& points,
                                     const std::vector<double>& knots, const std::vector<double>& weights = {}) {
    const bool rational = !weights.empty();
    auto curve = std::make_unique<ON_NurbsCurve>(dim, rational, order, static_cast<int>(points.size()));
    for (size_t k = 0; k < knots.size(); ++k) curve->SetKnot(static_cast<int>(k), knots[k]);
    for (size_t i = 0; i < points.size(); ++i) {
        const ON_3dPoint p = points[i];
        if (rational) {
            // Homogeneous: the coordinates of the dimension, then the weight.
            const double w = weights[i];
            const double cv[4] = {p.x * w, p.y * w, dim > 2 ? p.z * w : w, w};
            curve->SetCV(static_cast<int>(i), ON::homogeneous_rational, cv);
        } else {
            curve->SetCV(static_cast<int>(i), p);
        }
    }
    return curve;
}

// Clamped knots of the order over [0, 1] with the given interior knots.
std::vector<double> Clamped(int order, const std::vector<double>& inner) {
    std::vector<double> knots(size_t(order - 1), 0.0);
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.insert(knots.end(), size_t(order - 1), 1.0);
    return knots;
}

// The plane z = 0 over [-50, 150]^2 as a bilinear patch, its parameters
// the coordinates.
std::unique_ptr<ON_NurbsSurface> Plane() {
    auto s = std::make_unique<ON_NurbsSurface>(3, false, 2, 2, 2, 2);
    for (int d = 0; d < 2; ++d) {
        s->SetKnot(d, 0, -50.0);
        s->SetKnot(d, 1, 150.0);
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) s->SetCV(i, j, ON_3dPoint(i ? 150.0 : -50.0, j ? 150.0 : -50.0, 0.0));
    }
    return s;
}

// A quarter of the cylinder x^2 + y^2 = r^2 (rational quadratic in u, the
// angle's quarter; linear in v, the height over [0, 20]).
std::unique_ptr<ON_NurbsSurface> Cylinder(double r) {
    auto s = std::make_unique<ON_NurbsSurface>(3, true, 3, 2, 3, 2);
    const double knotsU[] = {0.0, 0.0, 1.0, 1.0}, knotsV[] = {0.0, 20.0};
    for (int k = 0; k < 4; ++k) s->SetKnot(0, k, knotsU[k]);
    for (int k = 0; k < 2; ++k) s->SetKnot(1, k, knotsV[k]);
    const ON_3dPoint ring[] = {ON_3dPoint(r, 0.0, 0.0), ON_3dPoint(r, r, 0.0), ON_3dPoint(0.0, r, 0.0)};
    const double w[] = {1.0, std::sqrt(0.5), 1.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const ON_3dPoint p(ring[i].x, ring[i].y, 20.0 * j);
            s->SetCV(i, j, ON_4dPoint(p.x * w[i], p.y * w[i], p.z * w[i], w[i]));
        }
    }
    return s;
}

// A bicubic bump over [0, 100]^2 in x and y (its parameters the unit
// square), heights from a formula.
std::unique_ptr<ON_NurbsSurface> Bicubic() {
    const int n = 6;
    auto s = std::make_unique<ON_NurbsSurface>(3, false, 4, 4, n, n);
    const std::vector<double> knots = Clamped(4, {0.35, 0.7});
    for (int d = 0; d < 2; ++d) {
        for (size_t k = 0; k < knots.size(); ++k) s->SetKnot(d, static_cast<int>(k), knots[k]);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 100.0 * i / (n - 1), y = 100.0 * j / (n - 1);
            s->SetCV(i, j, ON_3dPoint(x, y, 8.0 * std::sin(0.05 * x) * std::cos(0.03 * y) + 0.02 * x));
        }
    }
    return s;
}

// One side of the seam: a surface and the trim's curve on it, over the
// trim's own domain, reversed where it runs against the edge.
struct Side {
    std::unique_ptr<ON_NurbsSurface> surface;
    std::unique_ptr<ON_NurbsCurve> trim;
    bool reversed = false;
};

struct SeamCase {
    std::string name;
    std::unique_ptr<ON_NurbsCurve> edge;
    Side a, b;
    // Where the gap is, in fractions of the edge, for the fine scan: a
    // narrow bump's span (empty for none).
    double bumpFrom = 0.0, bumpTo = 0.0;
};

// The brep of the case: two faces, each a loop of one trim along the edge
// (all the measure reads).
std::unique_ptr<ON_Brep> BrepOf(const SeamCase& c) {
    auto brep = std::make_unique<ON_Brep>();
    const int sa = brep->AddSurface(new ON_NurbsSurface(*c.a.surface));
    const int sb = brep->AddSurface(new ON_NurbsSurface(*c.b.surface));
    const int c3 = brep->AddEdgeCurve(new ON_NurbsCurve(*c.edge));
    const int ca = brep->AddTrimCurve(new ON_NurbsCurve(*c.a.trim));
    const int cb = brep->AddTrimCurve(new ON_NurbsCurve(*c.b.trim));
    const int v0 = brep->NewVertex(c.edge->PointAtStart(), 0.0).m_vertex_index;
    const int v1 = brep->NewVertex(c.edge->PointAtEnd(), 0.0).m_vertex_index;
    const int ei = brep->NewEdge(brep->m_V[v0], brep->m_V[v1], c3).m_edge_index;
    const int fa = brep->NewFace(sa).m_face_index;
    const int fb = brep->NewFace(sb).m_face_index;
    const int la = brep->NewLoop(ON_BrepLoop::outer, brep->m_F[fa]).m_loop_index;
    brep->NewTrim(brep->m_E[ei], c.a.reversed, brep->m_L[la], ca);
    const int lb = brep->NewLoop(ON_BrepLoop::outer, brep->m_F[fb]).m_loop_index;
    brep->NewTrim(brep->m_E[ei], c.b.reversed, brep->m_L[lb], cb);
    return brep;
}

double Plain(const ON_3dPoint& p, const ON_3dPoint& q) {
    const double x = p.x - q.x, y = p.y - q.y, z = p.z - q.z;
    return std::sqrt(x * x + y * y + z * z);
}

// The gap at fraction s of the edge as a reader takes it, by the host's
// own evaluation: the largest distance between the edge's point and each
// face's point at its trim's same fraction, and between the faces' points.
double GapAt(const SeamCase& c, double s) {
    const ON_3dPoint e = c.edge->PointAt(c.edge->Domain().ParameterAt(s));
    auto face = [&](const Side& side) {
        const ON_3dPoint uv = side.trim->PointAt(side.trim->Domain().ParameterAt(side.reversed ? 1.0 - s : s));
        return side.surface->PointAt(uv.x, uv.y);
    };
    const ON_3dPoint pa = face(c.a), pb = face(c.b);
    return std::max({Plain(pa, e), Plain(pb, e), Plain(pa, pb)});
}

// The largest gap over `steps` even steps, and over `fine` steps of the
// bump's stretch where there is one.
double Scan(const SeamCase& c, int steps, int fine, double* at = nullptr) {
    double largest = -1.0;
    auto look = [&](double s) {
        const double d = GapAt(c, s);
        if (d > largest) {
            largest = d;
            if (at != nullptr) *at = s;
        }
    };
    for (int k = 0; k <= steps; ++k) look(double(k) / steps);
    if (c.bumpTo > c.bumpFrom) {
        for (int k = 0; k <= fine; ++k) look(c.bumpFrom + (c.bumpTo - c.bumpFrom) * k / fine);
    }
    return largest;
}

std::vector<SeamCase> Cases() {
    std::vector<SeamCase> cases;
    // A straight edge along y = 0 on the plane; one trim on the line, the
    // other the same line set off by 0.004 in y: the gap is 0.004 at every
    // point (closed form).
    {
        SeamCase c;
        c.name = "straight edge, a trim set off";
        c.edge = Curve(3, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, 10.0});
        c.a = {Plane(), Curve(2, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, 1.0}), false};
        c.b = {Plane(), Curve(2, 2, {ON_3dPoint(100, 0.004, 0), ON_3dPoint(0, 0.004, 0)}, {2.0, 3.0}), true};
        cases.push_back(std::move(c));
    }
    // A straight edge, one trim a cubic running at its own pace along the
    // line (the same path, another parameter): apart at one parameter.
    {
        SeamCase c;
        c.name = "straight edge, a trim out of pace";
        c.edge = Curve(3, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, 1.0});
        c.a = {Plane(), Curve(2, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, 1.0}), false};
        c.b = {Plane(),
               Curve(2, 4, {ON_3dPoint(0, 0, 0), ON_3dPoint(30.0, 0, 0), ON_3dPoint(68.0, 0, 0), ON_3dPoint(100, 0, 0)},
                     Clamped(4, {})),
               false};
        cases.push_back(std::move(c));
    }
    // A circular edge of radius 10 (rational), on the rational cylinder's
    // iso-line at the height 5 and beside the plane z = 5 shifted to that
    // height; the plane's trim a circle of radius 10.003 (rational): the
    // gap is 0.003 (closed form) where both run at the same angle.
    {
        SeamCase c;
        c.name = "circular edge on a rational cylinder";
        const double w = std::sqrt(0.5);
        c.edge = Curve(3, 3, {ON_3dPoint(10, 0, 5), ON_3dPoint(10, 10, 5), ON_3dPoint(0, 10, 5)}, {0, 0, 1, 1},
                       {1.0, w, 1.0});
        c.a = {Cylinder(10.0), Curve(2, 2, {ON_3dPoint(0, 5, 0), ON_3dPoint(1, 5, 0)}, {0.0, 1.0}), false};
        auto plane = Plane();
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) plane->SetCV(i, j, ON_3dPoint(i ? 150.0 : -50.0, j ? 150.0 : -50.0, 5.0));
        }
        const double r = 10.003;
        c.b = {std::move(plane),
               Curve(2, 3, {ON_3dPoint(r, 0, 0), ON_3dPoint(r, r, 0), ON_3dPoint(0, r, 0)}, {0, 0, 1, 1}, {1.0, w, 1.0}),
               false};
        cases.push_back(std::move(c));
    }
    // A curved edge on a bicubic surface: the edge a cubic through the
    // surface's points along a diagonal-ish path, one trim that path, the
    // other face the same surface with its trim bent off the path by a
    // smooth swell in the middle.
    {
        SeamCase c;
        c.name = "curved edge on a bicubic surface";
        const auto surface = Bicubic();
        std::vector<ON_3dPoint> uv = {ON_3dPoint(0.1, 0.2, 0), ON_3dPoint(0.35, 0.3, 0), ON_3dPoint(0.6, 0.55, 0),
                                      ON_3dPoint(0.9, 0.7, 0)};
        std::vector<ON_3dPoint> lifted;
        for (const ON_3dPoint& p : uv) lifted.push_back(surface->PointAt(p.x, p.y));
        c.edge = Curve(3, 4, lifted, Clamped(4, {}));
        // The edge's own trim: the same control points' path is not the
        // lifted curve, so the edge and its trims part by the surface's
        // bend between them.
        c.a = {Bicubic(), Curve(2, 4, uv, Clamped(4, {})), false};
        std::vector<ON_3dPoint> swell = uv;
        swell[1].y += 0.0004;
        swell[2].y -= 0.0003;
        c.b = {Bicubic(), Curve(2, 4, swell, Clamped(4, {})), false};
        cases.push_back(std::move(c));
    }
    // A smooth swell beside steps that meet: the edge straight in 32 even
    // spans, so that its spans' quarter points fall on every other even
    // step; one trim on the line, the other a cubic of 64 even spans (its
    // quarter points on every even step) standing off the line by a swell
    // 0.01 wide whose top lies between two of those steps, nearer the one
    // where three steps meet.
    {
        SeamCase c;
        c.name = "a swell beside steps that meet";
        std::vector<ON_3dPoint> line;
        for (int i = 0; i <= 32; ++i) line.emplace_back(100.0 * i / 32, 0, 0);
        std::vector<double> edgeKnots;
        for (int i = 0; i <= 32; ++i) edgeKnots.push_back(double(i) / 32);
        std::vector<double> flat = {0.0};
        flat.insert(flat.end(), edgeKnots.begin(), edgeKnots.end());
        flat.push_back(1.0);
        c.edge = Curve(3, 2, line, edgeKnots);
        c.a = {Plane(), Curve(2, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, 1.0}), false};
        std::vector<double> inner;
        for (int i = 1; i < 64; ++i) inner.push_back(double(i) / 64);
        const std::vector<double> knots = Clamped(4, inner);
        std::vector<ON_3dPoint> points;
        const double top = 0.97851;
        for (int i = 0; i < 67; ++i) {
            const double g = (knots[size_t(i)] + knots[size_t(i) + 1] + knots[size_t(i) + 2]) / 3.0;
            points.emplace_back(100.0 * g, 0.001 * std::exp(-std::pow((g - top) / 0.01, 2)), 0.0);
        }
        c.b = {Plane(), Curve(2, 4, points, knots), false};
        c.bumpFrom = 0.97;
        c.bumpTo = 0.99;
        cases.push_back(std::move(c));
    }
    // A narrow bump: the edge straight, one trim on it, the other trim of
    // order 3 along the same line with a span of a thousandth of the
    // domain between the even steps 100 and 101 (fractions 0.3910 ..
    // 0.3920) over which one control point stands off the line by 0.01
    // (its top three quarters of that, in the stretch's middle).
    {
        SeamCase c;
        c.name = "a narrow bump between two even steps";
        c.edge = Curve(3, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, 1.0});
        c.a = {Plane(), Curve(2, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, 1.0}), false};
        const double lo = 0.3910, hi = 0.3920;
        // Order 3, knots 0 0 lo a b hi 1 1 (a, b at the thirds of the
        // bump's stretch): points at the Greville abscissae on the line (so
        // that it runs along the edge at the edge's pace), the one whose
        // basis lives on [lo, hi] alone lifted.
        const std::vector<double> knots = {0.0, 0.0, lo, lo + (hi - lo) / 3.0, lo + 2.0 * (hi - lo) / 3.0, hi, 1.0, 1.0};
        std::vector<ON_3dPoint> points;
        for (int i = 0; i < 7; ++i) {
            const double g = 0.5 * (knots[size_t(i)] + knots[size_t(i) + 1]);
            points.emplace_back(100.0 * g, 0.0, 0.0);
        }
        points[3].y = 0.01;
        c.b = {Plane(), Curve(2, 3, points, knots), false};
        c.bumpFrom = 0.385;
        c.bumpTo = 0.398;
        cases.push_back(std::move(c));
    }
    // A spike at a corner of the edge's pace: the edge straight, its pace
    // turning at a knot of it (a C0 join of two linear pieces); one trim
    // running at the edge's pace but for ten tents set off across the line
    // by nine tenths of the spike, each topped at an even step; the other
    // on the line at the edge's pace but for one span across the knot,
    // over which it runs straight at a pace between: the faces part in a
    // tent topped at the knot, two thousandths of the edge wide, whose
    // flanks the spans' points take at no more than four fifths of its top,
    // below the ten tents.
    {
        SeamCase c;
        c.name = "a spike where the edge's pace turns at a knot";
        const double k = 0.010055, reach = 0.3, before = 0.00075, after = 0.00125;
        const auto along = [&](double s) { return s <= k ? reach * s / k : reach + (100.0 - reach) * (s - k) / (1.0 - k); };
        c.edge = Curve(3, 2, {ON_3dPoint(0, 0, 0), ON_3dPoint(reach, 0, 0), ON_3dPoint(100, 0, 0)}, {0.0, k, 1.0});
        const double top = before * after * ((100.0 - reach) / (1.0 - k) - reach / k) / (before + after);
        std::vector<double> knotsA = {0.0, k};
        std::vector<ON_3dPoint> pointsA = {ON_3dPoint(0, 0, 0), ON_3dPoint(reach, 0, 0)};
        for (int j = 40; j <= 220; j += 20) {
            for (int m = -2; m <= 2; m += 2) {
                const double s = double(j + m) / fillet_contact::kSeamSteps;
                knotsA.push_back(s);
                pointsA.emplace_back(along(s), m == 0 ? 0.9 * top : 0.0, 0.0);
            }
        }
        knotsA.push_back(1.0);
        pointsA.emplace_back(100, 0, 0);
        c.a = {Plane(), Curve(2, 2, pointsA, knotsA), false};
        c.b = {Plane(),
               Curve(2, 2,
                     {ON_3dPoint(0, 0, 0), ON_3dPoint(along(k - before), 0, 0), ON_3dPoint(along(k + after), 0, 0),
                      ON_3dPoint(100, 0, 0)},
                     {0.0, k - before, k + after, 1.0}),
               false};
        // The fine scan takes the knot itself.
        c.bumpFrom = k - 0.001;
        c.bumpTo = k + 0.001;
        cases.push_back(std::move(c));
    }
    return cases;
}

TEST(FilletWidestSeam, FigureIsTheLargestGapAgainstAnIndependentScan) {
    for (const SeamCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ON_Brep> brep = BrepOf(c);
        ON_3dPoint where;
        const double figure = fillet_contact::WidestSeam(*brep, where, HUGE_VAL);
        const double even = Scan(c, fillet_contact::kSeamSteps, 0);
        double at = 0.0;
        const double truth = Scan(c, 64 * fillet_contact::kSeamSteps, 20000, &at);
        const double rounding = 1e-12 * 200.0;
        EXPECT_GE(figure, even - rounding);
        EXPECT_LE(figure, truth * 1.0000001 + rounding);
        EXPECT_GE(figure, 0.99 * truth);
        // The point named is the edge's where the gap is the figure: the
        // gap at the nearest of the dense scan's points.
        double nearest = HUGE_VAL, gap = 0.0;
        auto near = [&](double s) {
            const double d = Plain(c.edge->PointAt(c.edge->Domain().ParameterAt(s)), where);
            if (d < nearest) nearest = d, gap = GapAt(c, s);
        };
        for (int k = 0; k <= 64 * fillet_contact::kSeamSteps; ++k) near(double(k) / (64 * fillet_contact::kSeamSteps));
        for (int k = 0; c.bumpTo > c.bumpFrom && k <= 20000; ++k) near(c.bumpFrom + (c.bumpTo - c.bumpFrom) * k / 20000);
        EXPECT_LE(nearest, 0.01);
        EXPECT_NEAR(gap, figure, 0.01 * figure + 1e-12);
        EXPECT_NEAR(GapAt(c, at), truth, 1e-15);
    }
}

// The closed forms: the trim set off and the circle of another radius part
// from their edges by exactly that much everywhere.
TEST(FilletWidestSeam, ClosedFormGaps) {
    const std::vector<SeamCase> cases = Cases();
    const double expected[] = {0.004, -1.0, 0.003};
    for (size_t k = 0; k < 3; ++k) {
        if (expected[k] < 0.0) continue;
        SCOPED_TRACE(cases[k].name);
        const std::unique_ptr<ON_Brep> brep = BrepOf(cases[k]);
        ON_3dPoint where;
        EXPECT_NEAR(fillet_contact::WidestSeam(*brep, where, HUGE_VAL), expected[k], 1e-12);
    }
}

// Where an even step and the spans' points of the edge and a trim fall on
// one fraction next to the top of a smooth swell, the measure still
// refines to the top (it stopped at the even step, a tenth of a per cent
// short).
TEST(FilletWidestSeam, ASwellBesideStepsThatMeetIsRefinedToItsTop) {
    const std::vector<SeamCase> cases = Cases();
    const SeamCase& c = cases[cases.size() - 3];
    ASSERT_EQ(c.name, "a swell beside steps that meet");
    const std::unique_ptr<ON_Brep> brep = BrepOf(c);
    // Measured against the tolerance of a hundredth, as the run measures
    // (its peaks are refined where they come within reach of it), with the
    // even steps' figures handed in as the re-lay hands them: a hair above
    // the same points taken afresh (the rounding of another walk), so that
    // of the steps at one fraction the even step is the highest.
    std::vector<double> evenSteps;
    for (int k = 0; k <= fillet_contact::kSeamSteps; ++k) {
        evenSteps.push_back(GapAt(c, double(k) / fillet_contact::kSeamSteps) + 1e-13);
    }
    ON_3dPoint where;
    const double figure = fillet_contact::WidestSeam(*brep, where, 0.01, nullptr, nullptr, &evenSteps);
    const double truth = Scan(c, 64 * fillet_contact::kSeamSteps, 20000);
    const double even = Scan(c, fillet_contact::kSeamSteps, 0);
    EXPECT_LT(even, (1.0 - 1e-3) * truth);
    EXPECT_GE(figure, (1.0 - 1e-6) * truth);
    EXPECT_LE(figure, truth * 1.0000001 + 1e-12);
}

// The bump lies between two even steps: the even steps alone see nearly
// nothing of it, the measure finds its top.
TEST(FilletWidestSeam, NarrowBumpBetweenEvenStepsIsFound) {
    const std::vector<SeamCase> cases = Cases();
    const SeamCase& c = cases[cases.size() - 2];
    ASSERT_EQ(c.name, "a narrow bump between two even steps");
    const std::unique_ptr<ON_Brep> brep = BrepOf(c);
    ON_3dPoint where;
    const double figure = fillet_contact::WidestSeam(*brep, where, HUGE_VAL);
    const double even = Scan(c, fillet_contact::kSeamSteps, 0);
    const double truth = Scan(c, 64 * fillet_contact::kSeamSteps, 20000);
    EXPECT_LT(even, 0.1 * truth);
    EXPECT_GE(figure, 0.99 * truth);
    EXPECT_LE(figure, truth * 1.0000001 + 1e-12);
    EXPECT_NEAR(where.x, 39.15, 0.1);
}

// The faces part most at a knot where the edge's pace turns, in a spike
// far narrower than the even steps, whose flanks the spans' points see
// lower than ten tents elsewhere on the edge: the figure is the spike's
// top (the knot taken itself), at the knot's point.
TEST(FilletWidestSeam, ASpikeWhereTheEdgesPaceTurnsAtAKnotIsFound) {
    const std::vector<SeamCase> cases = Cases();
    const SeamCase& c = cases.back();
    ASSERT_EQ(c.name, "a spike where the edge's pace turns at a knot");
    const std::unique_ptr<ON_Brep> brep = BrepOf(c);
    const double even = Scan(c, fillet_contact::kSeamSteps, 0);
    double at = 0.0;
    const double truth = Scan(c, 64 * fillet_contact::kSeamSteps, 20000, &at);
    EXPECT_LT(even, 0.95 * truth);
    EXPECT_NEAR(at, 0.010055, 1e-6);
    // Measured as the run measures (against the tolerance) and as a
    // figure alone.
    for (const double enough : {0.5 * truth, HUGE_VAL}) {
        ON_3dPoint where;
        const double figure = fillet_contact::WidestSeam(*brep, where, enough);
        EXPECT_GE(figure, (1.0 - 1e-9) * truth) << enough;
        EXPECT_LE(figure, truth * (1.0 + 1e-9)) << enough;
        if (enough == HUGE_VAL) { EXPECT_NEAR(where.x, 0.3, 1e-3); }
    }
}

// Where the measure stops: `enough` ends the walk at the first edge beyond
// it, and `only` leaves the unmarked edges out.
TEST(FilletWidestSeam, OnlyTheMarkedEdgesAreMeasured) {
    const std::vector<SeamCase> cases = Cases();
    const std::unique_ptr<ON_Brep> brep = BrepOf(cases[0]);
    ON_3dPoint where;
    const std::vector<char> none = {0};
    EXPECT_EQ(fillet_contact::WidestSeam(*brep, where, HUGE_VAL, &none), 0.0);
    const std::vector<char> one = {1};
    EXPECT_NEAR(fillet_contact::WidestSeam(*brep, where, HUGE_VAL, &one), 0.004, 1e-12);
    // A place passing gaps up to 0.005 within 3 * 0.005 of the start: the
    // points there are passed, the rest still count.
    const std::vector<fillet_contact::SeamExcuse> excused = {{ON_3dPoint(0, 0, 0), 0.005}};
    EXPECT_NEAR(fillet_contact::WidestSeam(*brep, where, HUGE_VAL, &one, &excused), 0.004, 1e-12);
    EXPECT_GT(where.x, 0.015 - 1e-9);
    // Passing 0.005 everywhere along the edge (a place in its middle
    // reaching it all): nothing is left.
    const std::vector<fillet_contact::SeamExcuse> all = {{ON_3dPoint(50, 0, 0), 20.0}};
    EXPECT_EQ(fillet_contact::WidestSeam(*brep, where, HUGE_VAL, &one, &all), 0.0);
}

// The walks' in-line distance gives the host's DistanceTo to the bit: at
// random, at very large and very small scales, with infinities and NaNs.
TEST(FilletWidestSeam, InLineDistanceIsTheHostsToTheBit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), scale(-300.0, 300.0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<ON_3dPoint> points = {ON_3dPoint(0, 0, 0), ON_3dPoint(inf, 0, 0), ON_3dPoint(-inf, 1, 2),
                                      ON_3dPoint(nan, 0, 0), ON_3dPoint(0, 0, nan), ON_3dPoint(1e308, -1e308, 1e308),
                                      ON_3dPoint(1e-310, 0, -1e-310)};
    for (int k = 0; k < 4000; ++k) {
        const double m = std::pow(10.0, scale(random));
        points.emplace_back(m * unit(random), m * unit(random), m * unit(random));
    }
    auto bits = [](double x) {
        std::uint64_t b = 0;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const ON_3dPoint& p = points[i];
        const ON_3dPoint& q = points[(i * 7919 + 13) % points.size()];
        const double host = p.DistanceTo(q), ours = fillet_contact::PointsApart(p, q);
        if (std::isnan(host)) {
            EXPECT_TRUE(std::isnan(ours));
        } else {
            EXPECT_EQ(bits(host), bits(ours)) << host << " " << ours;
        }
    }
}

}  // namespace
}  // namespace widest_seam
