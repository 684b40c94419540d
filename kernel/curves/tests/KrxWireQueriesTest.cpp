// Wire queries: projection and distances, the box test, end points and
// junctions (gaps, kinks, curvature jumps, steps), shape measures and the
// evaluation of wires of curves on surfaces.
#include "testing/KrxTestCurves.h"
#include "kernel/curves/KrxWire.h"

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxVec3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

using Curves = std::vector<HevKrRefPtr<KrxCurve>>;

HevKrRefPtr<KrxCurve> Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    return HevKrMakeRef<KrxLine>(Krx3DPoint(x0, y0, z0), Krx3DPoint(x1, y1, z1));
}

// Lines through the points in order; closed when the last point is the
// first (tangent test off).
HevKrRefPtr<KrxWire> Polyline(const std::vector<Krx3DPoint>& points) {
    Curves curves;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        curves.push_back(HevKrMakeRef<KrxLine>(points[i], points[i + 1]));
    }
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(curves));
    const bool closed = wire->UpdateClosed(1e-9, 2.0 * kPi);
    wire->BuildFullParametrisation(closed, false);
    return wire;
}

// (0, 0, 0) - (3, 0, 0) - (3, 4, 0).
HevKrRefPtr<KrxWire> LWire() { return Polyline({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}); }

HevKrRefPtr<KrxCurve> Polynomial(const std::vector<double>& points, int order) {
    return KrxTestCurves::Polynomial(points, order);
}

// Exact arc of radius r about (cx, cy, cz) in a plane z = cz from angle a0 over a quarter turn
// or less (rational quadratic, one span on [0, 1]).
HevKrRefPtr<KrxCurve> WireQueriesArc(double r, double cx, double cy, double a0, double sweep, double cz = 0.0) {
    const double a1 = a0 + sweep;
    const double h = std::cos(0.5 * sweep);
    const double am = a0 + 0.5 * sweep;
    const double rc = r / h;  // the corner where the end tangents meet
    const std::vector<double> values = {cx + r * std::cos(a0),       cy + r * std::sin(a0),       cz,     1.0,
                                        h * (cx + rc * std::cos(am)), h * (cy + rc * std::sin(am)), h * cz, h,
                                        cx + r * std::cos(a1),       cy + r * std::sin(a1),       cz,     1.0};
    const std::vector<double> knots = {0.0, 1.0};
    const std::vector<int> mult = {3, 3};
    KrxKnotVector kv(3, 2, knots.data(), mult.data());
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(values, kv, 4, 1, true));
}

// A winding cubic, then a line that leaves it with a kink, then an arc that
// continues the line tangentially (a curvature jump).
HevKrRefPtr<KrxWire> MixedWire() {
    std::vector<double> p;
    for (int i = 0; i < 8; ++i) {
        p.push_back(1.0 * i);
        p.push_back(0.8 * std::sin(0.9 * i));
        p.push_back(0.3 * std::cos(0.5 * i));
    }
    HevKrRefPtr<KrxCurve> cubic = Polynomial(p, 4);
    double e[3];
    cubic->Evaluate(cubic->GetEndParameter(), e);
    Curves curves = {cubic, Line(e[0], e[1], e[2], e[0], e[1] + 2.0, e[2])};
    // Along +y at x = e0; an arc of radius 2 about (e0 - 2, e1 + 2) turns left.
    curves.push_back(WireQueriesArc(2.0, e[0] - 2.0, e[1] + 2.0, 0.0, kPi / 2.0, e[2]));
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(curves));
    wire->BuildFullParametrisation(false, false);
    return wire;
}

// Nearest point of the wire by dense sampling (squared distance).
double SampledDistance(KrxWire& wire, const double* q) {
    const double length = wire.GetEndParameter();
    double best = 1e300;
    for (int i = 0; i <= 4000; ++i) {
        double p[3];
        wire.Evaluate(length * i / 4000.0, p);
        best = std::min(best, Vec3Distance(p, q));
    }
    return best;
}

// Number of temporary display elements that `show` adds.
template <class Show>
int AddedElements(Show show) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    container->SetLocked(false);
    const int before = container->GetElementCount();
    show();
    return container->GetElementCount() - before;
}

}  // namespace

TEST(KrxWireQueries, ClosestParameterOnTheLWire) {
    HevKrRefPtr<KrxWire> wire = LWire();
    struct Case {
        double x, y;
        double w;
    };
    // The foot at (1, 0, 0); before the start (clamped to the start); beyond
    // the end (clamped to the end).
    const Case cases[] = {{1, 1, 1}, {-2, 1, 0}, {3, 6, 7}, {4, 2, 5}, {2.5, 0.2, 2.5}};
    for (const Case& c : cases) {
        const double q[3] = {c.x, c.y, 0.0};
        double w = -1.0;
        EXPECT_TRUE(wire->ClosestParameter(q, w)) << c.x << " " << c.y;
        EXPECT_NEAR(w, c.w, 1e-9) << c.x << " " << c.y;
    }
}

TEST(KrxWireQueries, FeetOutsideTheStretchLieOnTheTangentExtensions) {
    HevKrRefPtr<KrxWire> wire = LWire();
    // The stretch from 1 on the first line to 3 on the second.
    ASSERT_TRUE(wire->BuildParametrisation(0, 1.0, 1, 3.0, false, true));
    ASSERT_NEAR(wire->GetEndParameter(), 5.0, 1e-9);
    double w = 0.0;
    const double before[3] = {0.5, 1.0, 0.0};
    EXPECT_FALSE(wire->ClosestParameter(before, w));
    EXPECT_NEAR(w, -0.5, 1e-9);
    const double after[3] = {3.0, 6.0, 0.0};
    EXPECT_FALSE(wire->ClosestParameter(after, w));
    EXPECT_NEAR(w, 8.0, 1e-9);
    const double inside[3] = {2.0, -1.0, 0.0};
    EXPECT_TRUE(wire->ClosestParameter(inside, w));
    EXPECT_NEAR(w, 1.0, 1e-9);
    // Mapped like every wire parameter.
    wire->SetScale(2.0);
    EXPECT_FALSE(wire->ClosestParameter(before, w));
    EXPECT_NEAR(w, -1.0, 1e-9);
}

TEST(KrxWireQueries, DistancesOnTheLWire) {
    HevKrRefPtr<KrxWire> wire = LWire();
    int index = -1;
    double t = -1.0;
    EXPECT_NEAR(wire->DistanceToPoint(Krx3DPoint(1, 1, 0), index, t), 1.0, 1e-12);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(t, 1.0, 1e-12);  // the line parameter of (1, 0, 0)
    double w = 0.0;
    EXPECT_NEAR(wire->DistanceAndParameter(Krx3DPoint(5, 2, 0), w), 2.0, 1e-12);
    EXPECT_NEAR(w, 5.0, 1e-12);
    Krx3DPoint foot;
    Krx3DVector d1;
    EXPECT_NEAR(wire->DistanceAndFoot(Krx3DPoint(5, 2, 0), &foot, d1), 2.0, 1e-12);
    EXPECT_NEAR(foot.DistanceTo(Krx3DPoint(3, 2, 0)), 0.0, 1e-12);
    EXPECT_NEAR(d1[1], 1.0, 1e-12);
}

TEST(KrxWireQueries, FeetAreNormalToTheWireOrAtItsEnds) {
    HevKrRefPtr<KrxWire> wire = MixedWire();
    // Curve ends: the wire's ends and its junctions.
    std::vector<Krx3DPoint> ends;
    wire->GetJunctionPoints(ends);
    int checked = 0;
    for (int i = 0; i < 60; ++i) {
        const Krx3DPoint q(-1.0 + 0.17 * i, -1.5 + 0.11 * ((i * 7) % 40), 0.4 * std::sin(1.3 * i));
        Krx3DPoint foot;
        Krx3DVector d1;
        const double distance = wire->DistanceAndFoot(q, &foot, d1);
        ASSERT_GE(distance, 0.0);
        EXPECT_NEAR(distance, q.DistanceTo(foot), 1e-12);
        // The nearest point: no sample of the wire is closer.
        EXPECT_LE(distance, SampledDistance(*wire, q.GetData()) + 1e-9) << i;
        const Krx3DVector r = q - foot;
        bool atEnd = false;
        for (const Krx3DPoint& e : ends) {
            atEnd = atEnd || foot.DistanceTo(e) < 1e-9;
        }
        if (!atEnd) {
            EXPECT_LT(std::fabs(r.Dot(d1)), 1e-6 * d1.Length() * std::max(1.0, distance)) << i;
            ++checked;
        }
        // The wire parameter of the foot evaluates to the foot.
        double w = 0.0;
        ASSERT_GE(wire->DistanceAndParameter(q, w), 0.0);
        double p[3];
        wire->Evaluate(w, p);
        EXPECT_LT(Vec3Distance(p, foot.GetData()), 1e-5) << i;
    }
    EXPECT_GT(checked, 30);
}

TEST(KrxWireQueries, ProjectionOverACurveRange) {
    HevKrRefPtr<KrxWire> wire = LWire();
    const double q[3] = {1.0, 1.0, 0.0};
    double t = 0.0;
    int index = -1;
    // Only the second line: the foot (3, 1, 0) on it.
    ASSERT_TRUE(wire->ProjectPoint(q, t, index, 1, 1));
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(t, 1.0, 1e-12);
    // Beyond its start the second line's nearest point is its start.
    const double low[3] = {1.0, -1.0, 0.0};
    ASSERT_TRUE(wire->ProjectPoint(low, t, index, 1, 1));
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(t, 0.0, 1e-12);
    ASSERT_TRUE(wire->ProjectPoint(q, t, index, 1, 0));
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(t, 1.0, 1e-12);
}

// The nearest point of a wire is the nearest of its curves' own nearest
// points, searched one curve at a time: over a closed loop of lines, exact
// arcs and bowed cubics (some leaving the plane), at points inside, outside,
// above and near its joints, the search of the whole loop and of every run
// of its curves (a wire of those curves alone, as a loop opened elsewhere
// keeps them) gives the curve and parameter the curves' single answers give
// in the run's order, with the squared distance handed out being that of the
// foot; the foot is no farther than the nearest of 4,000 samples a curve.
TEST(KrxWireQueries, NearestPointOfARunIsTheNearestOfItsCurvesAnswers) {
    Curves loop{Line(0, 0, 0, 4, 0, 0),
                WireQueriesArc(1.0, 4.0, 1.0, -0.5 * kPi, 0.5 * kPi),
                Polynomial({5, 1, 0, 5.6, 1.7, 0.4, 4.6, 2.3, -0.3, 5, 3, 0}, 4),
                WireQueriesArc(1.0, 4.0, 3.0, 0.0, 0.5 * kPi),
                Line(4, 4, 0, 0, 4, 0),
                Polynomial({0, 4, 0, -0.8, 2.9, 0.7, 0.6, 1.2, -0.5, 0, 0, 0}, 4)};
    const int n = static_cast<int>(loop.size());
    auto curvePoint = [](const KrxCurve& c, double t, double* p) {
        double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const_cast<KrxCurve&>(c).Evaluate(t, v);
        p[0] = v[0];
        p[1] = v[1];
        p[2] = v[2];
    };
    const std::vector<Krx3DPoint> points{{2.0, 2.0, 0.0},  {2.0, -1.0, 0.3}, {6.0, 2.0, -0.5}, {4.9, 0.2, 0.0},
                                         {4.1, 4.1, 1.0},  {-1.0, 2.0, 0.2}, {0.05, 0.02, 0.0}, {4.0, 0.0, 2.0},
                                         {5.2, 2.1, 0.35}, {-0.3, 3.0, 0.6}, {2.0, 4.0, 0.0},  {3.0, 1.5, -2.0}};
    for (const Krx3DPoint& q : points) {
        SCOPED_TRACE(testing::Message() << "point " << q.GetX() << " " << q.GetY() << " " << q.GetZ());
        // Each curve's own answer, from a wire of the whole loop.
        auto whole = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(loop));
        std::vector<double> ts(static_cast<std::size_t>(n)), squares(static_cast<std::size_t>(n));
        std::vector<bool> founds(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            double t = 0.0, squared = -1.0;
            int index = -1;
            founds[std::size_t(i)] = whole->ProjectPoint(q.GetData(), t, index, i, i, &squared);
            EXPECT_EQ(index, i);
            ts[std::size_t(i)] = t;
            squares[std::size_t(i)] = squared;
            // The squared distance is the foot's; the foot is the curve's
            // nearest point, against dense samples.
            double foot[3];
            curvePoint(*loop[std::size_t(i)], t, foot);
            EXPECT_NEAR(squared, Vec3SquaredDistance(foot, q.GetData()), 1e-12 * (1.0 + squared));
            const double a = loop[std::size_t(i)]->GetStartParameter(), b = loop[std::size_t(i)]->GetEndParameter();
            double least = HUGE_VAL;
            for (int k = 0; k <= 4000; ++k) {
                double p[3];
                curvePoint(*loop[std::size_t(i)], a + (b - a) * k / 4000.0, p);
                least = std::min(least, Vec3SquaredDistance(p, q.GetData()));
            }
            EXPECT_LE(squared, least + 1e-9);
        }
        // Every run of the loop, from every curve on, one curve up to all.
        for (int from = 0; from < n; ++from) {
            for (int count = 1; count <= n; ++count) {
                Curves run;
                for (int k = 0; k < count; ++k) run.push_back(loop[std::size_t((from + k) % n)]);
                auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(run));
                double t = 0.0, squared = -1.0;
                int index = -1;
                const bool found = wire->ProjectPoint(q.GetData(), t, index, 1, 0, &squared);
                int best = -1;
                for (int k = 0; k < count; ++k) {
                    const int i = (from + k) % n;
                    if (best < 0 || squares[std::size_t(i)] < squares[std::size_t(best)]) best = i;
                }
                ASSERT_GE(best, 0);
                EXPECT_EQ(found, bool(founds[std::size_t(best)])) << from << " " << count;
                EXPECT_EQ((from + index) % n, best) << from << " " << count;
                EXPECT_EQ(t, ts[std::size_t(best)]) << from << " " << count;
                EXPECT_EQ(squared, squares[std::size_t(best)]) << from << " " << count;
            }
        }
    }
}

TEST(KrxWireQueries, EmptyWireFindsNothing) {
    KrxWire wire;
    const double q[3] = {1.0, 1.0, 0.0};
    double t = 0.0;
    int index = 0;
    EXPECT_FALSE(wire.ProjectPoint(q, t, index, 1, 0));
    EXPECT_EQ(wire.DistanceToPoint(Krx3DPoint(q), index, t), -1.0);
    Krx3DVector d1;
    EXPECT_EQ(wire.DistanceAndFoot(Krx3DPoint(q), nullptr, d1), -1.0);
    double w = 0.0;
    EXPECT_FALSE(wire.ClosestParameter(q, w));
    EXPECT_EQ(wire.DistanceAndParameter(Krx3DPoint(q), w), -1.0);
    std::vector<Krx3DPoint> points;
    wire.GetJunctionPoints(points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(wire.GetStartPointAndTangent().DistanceTo(Krx3DPoint(0, 0, 0)), 0.0);
}

TEST(KrxWireQueries, BoxesNearAndFar) {
    HevKrRefPtr<KrxWire> wire = MixedWire();
    ASSERT_TRUE(wire->BuildSampleLocator(0.05));
    const double margin = 0.3;
    int near = 0;
    int far = 0;
    for (int i = 0; i < 80; ++i) {
        const double c[3] = {-1.0 + 0.13 * i, -1.0 + 0.09 * ((i * 11) % 50), 0.5 * std::cos(0.7 * i)};
        const double half = 0.05 + 0.02 * (i % 5);
        const Krx3DBox box(c[0] - half, c[0] + half, c[1] - half, c[1] + half, c[2] - half, c[2] + half);
        const double radius = std::sqrt(3.0) * half;
        const double gap = SampledDistance(*wire, c) - radius;
        // Clear cases only: the sampled distance overestimates a little.
        if (gap > margin + 0.01) {
            EXPECT_TRUE(wire->IsFarFromBox(margin, box, false)) << i;
            EXPECT_TRUE(wire->IsFarFromBox(margin, box, true)) << i;
            ++far;
        } else if (gap < margin - 0.01) {
            EXPECT_FALSE(wire->IsFarFromBox(margin, box, false)) << i;
            EXPECT_FALSE(wire->IsFarFromBox(margin, box, true)) << i;
            ++near;
        }
    }
    EXPECT_GT(near, 5);
    EXPECT_GT(far, 5);
    EXPECT_TRUE(wire->IsFarFromBox(margin, Krx3DBox(), false));
}

TEST(KrxWireQueries, ApproximateParameterFollowsTheLocator) {
    HevKrRefPtr<KrxWire> wire = LWire();
    const Krx3DPoint q(3.5, 2.0, 0.0);
    // Without a locator the exact projection answers.
    EXPECT_NEAR(wire->ApproximateParameter(q), 5.0, 1e-9);
    ASSERT_TRUE(wire->BuildSampleLocator(0.1));
    EXPECT_NEAR(wire->ApproximateParameter(q), 5.0, 1e-9);
    EXPECT_FALSE(wire->BuildSampleLocator(-1.0));
}

TEST(KrxWireQueries, EndAndJunctionPoints) {
    HevKrRefPtr<KrxWire> wire = LWire();
    Krx3DPoint p;
    Krx3DVector d;
    wire->GetEndPointAndTangent(p, &d);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(3, 4, 0)), 0.0);
    EXPECT_NEAR(d[1], 1.0, 1e-12);
    std::vector<Krx3DPoint> points;
    wire->GetJunctionPoints(points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].DistanceTo(Krx3DPoint(3, 0, 0)), 0.0);
    double xyz[3];
    wire->GetStartPointCoordinates(xyz);
    EXPECT_EQ(xyz[0], 0.0);
    // A reversed wire starts at the stretch's end.
    wire->SetReversed(true);
    wire->GetStartPointCoordinates(xyz);
    EXPECT_EQ(xyz[1], 4.0);
    wire->GetEndPointCoordinates(xyz);
    EXPECT_EQ(xyz[1], 0.0);
    wire->GetCurveMidPoint(1, p);
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(3, 2, 0)), 0.0, 1e-12);
}

TEST(KrxWireQueries, TangentBreaks) {
    HevKrRefPtr<KrxWire> wire = LWire();
    std::vector<double> breaks;
    wire->FindTangentBreaks(breaks, 0.1);
    ASSERT_EQ(breaks.size(), 3u);
    EXPECT_EQ(breaks[0], 0.0);
    EXPECT_NEAR(breaks[1], 3.0 / 7.0, 1e-12);
    EXPECT_EQ(breaks[2], 1.0);
    wire->FindTangentBreaks(breaks, 2.0);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0}));
    // Positions stay fractions of the wire under a reparametrisation.
    wire->SetDomain(10.0, 24.0);
    wire->FindTangentBreaks(breaks, 0.1);
    ASSERT_EQ(breaks.size(), 3u);
    EXPECT_NEAR(breaks[1], 3.0 / 7.0, 1e-12);
}

TEST(KrxWireQueries, JunctionsWithGapKinkAndCurvatureJump) {
    HevKrRefPtr<KrxWire> wire = MixedWire();
    double tb[3], ta[3], kb[3], ka[3], rb[3], ra[3];
    // Junction 0: a kink between the cubic and the line.
    ASSERT_TRUE(wire->GetJunctionDerivatives(0, tb, ta));
    EXPECT_NEAR(Vec3Length(tb), 1.0, 1e-12);
    EXPECT_NEAR(Vec3Length(ta), 1.0, 1e-12);
    EXPECT_GT(Vec3Angle(tb, ta), 0.1);
    // Junction 1: tangent continuous, the curvature jumps from 0 to 1/2.
    ASSERT_TRUE(wire->GetJunctionDerivatives(1, tb, ta, kb, ka, rb, ra));
    EXPECT_NEAR(Vec3Angle(tb, ta), 0.0, 1e-9);
    EXPECT_NEAR(Vec3Length(kb), 0.0, 1e-12);
    EXPECT_NEAR(ka[2], 0.5, 1e-9);  // turning left in the XY plane
    EXPECT_NEAR(Vec3Length(ra), 0.0, 1e-9);
    EXPECT_FALSE(wire->GetJunctionDerivatives(2, tb, ta));
    EXPECT_FALSE(wire->GetJunctionDerivatives(-1, tb, ta));

    double b0[3], a0[3];
    ASSERT_TRUE(wire->GetJunctionDerivatives(0, b0, a0));
    double maxGap = -1.0;
    double maxAngle = -1.0;
    wire->CheckJunctions(maxGap, maxAngle, 1e-6, 0.01, false, false, 0.0, 0.0, nullptr);
    EXPECT_NEAR(maxGap, 0.0, 1e-12);
    EXPECT_NEAR(maxAngle, Vec3Angle(b0, a0), 1e-9);

    // A gap of 0.25 between two collinear lines.
    HevKrRefPtr<KrxWire> gapped =
        HevKrRefPtr<KrxWire>::Adopt(new KrxWire(Curves{Line(0, 0, 0, 1, 0, 0), Line(1, 0.25, 0, 2, 0.25, 0)}));
    gapped->CheckJunctions(maxGap, maxAngle, 1e-6, 0.01, true, true, 0.0, 0.0, nullptr);
    EXPECT_NEAR(maxGap, 0.25, 1e-12);
    EXPECT_NEAR(maxAngle, 0.0, 1e-12);
}

TEST(KrxWireQueries, CurvatureRateMatchesFiniteDifferences) {
    // Two cubics meeting at a point; compare the arc-length derivative of
    // the curvature binormal at the end of the first with a difference
    // quotient of the same quantity.
    const std::vector<double> p = {0, 0, 0, 1, 0.5, 0.2, 2, -0.3, 0.6, 3, 0.4, 0.1, 4, 1.0, -0.2};
    HevKrRefPtr<KrxCurve> a = Polynomial(p, 4);
    double e[3];
    a->Evaluate(1.0, e);
    const std::vector<double> q = {e[0], e[1], e[2], e[0] + 1, e[1] + 1, e[2], e[0] + 2, e[1], e[2] + 1,
                                   e[0] + 3, e[1] + 0.5, e[2]};
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(Curves{a, Polynomial(q, 4)}));
    double tb[3], ta[3], kb[3], ka[3], rb[3], ra[3];
    ASSERT_TRUE(wire->GetJunctionDerivatives(0, tb, ta, kb, ka, rb, ra));
    auto binormal = [&](double t, double* out) {
        double d1[3], d2[3], pt[3];
        a->Evaluate(t, pt, d1, d2);
        double c[3];
        Vec3Cross(d1, d2, c);
        Vec3Scale(c, 1.0 / std::pow(Vec3Length(d1), 3), out);
        return Vec3Length(d1);
    };
    const double h = 1e-4;
    double b0[3], b1[3], b2[3];
    const double speed = binormal(1.0, b0);
    binormal(1.0 - h, b1);
    binormal(1.0 - 2.0 * h, b2);
    EXPECT_NEAR(Vec3Distance(b0, kb), 0.0, 1e-9);
    for (int c = 0; c < 3; ++c) {
        const double fd = (3.0 * b0[c] - 4.0 * b1[c] + b2[c]) / (2.0 * h * speed);
        EXPECT_NEAR(rb[c], fd, 1e-5) << c;
    }
}

TEST(KrxWireQueries, ClosedSquareAndSteps) {
    HevKrRefPtr<KrxWire> square = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    ASSERT_TRUE(square->IsClosed());
    double maxGap = -1.0;
    double maxAngle = -1.0;
    square->CheckJunctions(maxGap, maxAngle, 1e-6, 0.01, false, false, 0.0, 0.0, nullptr);
    EXPECT_NEAR(maxGap, 0.0, 1e-15);
    EXPECT_NEAR(maxAngle, kPi / 2.0, 1e-12);
    double tb[3], ta[3];
    EXPECT_TRUE(square->GetJunctionDerivatives(3, tb, ta));  // last to first

    // A zig-zag whose middle line (0.5 long) turns by 90 degrees twice.
    HevKrRefPtr<KrxWire> zigzag = Polyline({{0, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {4, 0.5, 0}});
    std::vector<int> steps = {99};
    zigzag->CheckJunctions(maxGap, maxAngle, 1e-6, 0.01, true, true, 1.0, 1.0, &steps);
    EXPECT_EQ(steps, std::vector<int>{1});
    // A middle line longer than the step length is no step.
    zigzag->CheckJunctions(maxGap, maxAngle, 1e-6, 0.01, false, false, 0.4, 1.0, &steps);
    EXPECT_TRUE(steps.empty());
}

TEST(KrxWireQueries, ChainOrder) {
    EXPECT_TRUE(LWire()->IsChainOrdered());
    auto reversed =
        HevKrRefPtr<KrxWire>::Adopt(new KrxWire(Curves{Line(0, 0, 0, 3, 0, 0), Line(3, 4, 0, 3, 0, 0)}));
    EXPECT_FALSE(reversed->IsChainOrdered());
}

TEST(KrxWireQueries, OrderCurvatureAndPlane) {
    auto lines = HevKrRefPtr<KrxWire>::Adopt(
        new KrxWire(Curves{Line(0, 0, 0, 1, 0, 0), HevKrMakeRef<KrxCircle>(), Line(1, 0, 0, 1, 1, 0)}));
    EXPECT_EQ(lines->GetMaxOrder(), 2);
    HevKrRefPtr<KrxWire> mixed = MixedWire();
    EXPECT_EQ(mixed->GetMaxOrder(), 4);

    // The last curve counts too: the arc of radius 2 is the most curved.
    auto arcOnly = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(Curves{WireQueriesArc(2.0, 0, 0, 0.3, 1.0)}));
    double maximum = 0.0;
    Krx3DPoint where;
    arcOnly->GetMaxCurvature(maximum, &where);
    EXPECT_NEAR(maximum, 0.5, 1e-9);
    EXPECT_NEAR(where.DistanceTo(Krx3DPoint(0, 0, 0)), 2.0, 1e-9);

    // The best-fit plane of a wire in a tilted plane.
    const Krx3DVector n = Krx3DVector(1.0, -2.0, 2.0) / 3.0;
    const Krx3DVector u = Krx3DVector(2.0, 2.0, 1.0) / 3.0;  // perpendicular to n
    const Krx3DVector v = n.Cross(u);
    std::vector<Krx3DPoint> ring;
    for (int i = 0; i <= 5; ++i) {
        const double a = 2.0 * kPi * i / 5.0;
        ring.push_back(Krx3DPoint(1, 2, 3) + u * (2.0 * std::cos(a)) + v * std::sin(a));
    }
    KrxMatPlane plane;
    ASSERT_TRUE(Polyline(ring)->FitPlane(plane));
    Krx3DVector normal;
    plane.GetNormal(normal);
    EXPECT_NEAR(std::fabs(normal.Dot(n)), 1.0, 1e-9);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    EXPECT_NEAR((origin - Krx3DPoint(1, 2, 3)).Dot(n), 0.0, 1e-9);
    KrxWire empty;
    EXPECT_FALSE(empty.FitPlane(plane));
}

TEST(KrxWireQueries, WiresOfCurvesOnSurfaces) {
    // A closed square path on the plane (u, v, 0), 0.8 a side.
    KrxNurbsDiPar surface = PCurveTestSupport::Plane();
    const double c[5][2] = {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}, {0.1, 0.1}};
    Curves curves;
    for (int i = 0; i < 4; ++i) {
        const KrxNurbsMonoForm segment = PCurveTestSupport::Segment2D(c[i][0], c[i][1], c[i + 1][0], c[i + 1][1]);
        curves.push_back(HevKrMakeRef<KrxNurbsPCurve>(segment, surface));
    }
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(curves));
    ASSERT_TRUE(wire->UpdateClosed(1e-9, 2.0 * kPi));
    wire->BuildFullParametrisation(true, false);
    const double length = wire->GetEndParameter();
    ASSERT_NEAR(length, 3.2, 1e-9);

    double w = 2.5 * length;
    double point[3], normal[3], d1[3], dN[3], d2[3];
    ASSERT_TRUE(wire->EvaluateWithSurfaceFrame(w, point, normal, d1, dN, d2));
    EXPECT_NEAR(w, 0.5 * length, 1e-12);
    // 1.6: the corner after the second side.
    const double corner[3] = {0.9, 0.9, 0.0};
    EXPECT_NEAR(Vec3Distance(point, corner), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
    EXPECT_NEAR(Vec3Length(d1), 1.0, 1e-9);  // unit speed
    EXPECT_NEAR(Vec3Length(d2), 0.0, 1e-9);
    EXPECT_NEAR(Vec3Length(dN), 0.0, 1e-9);

    double block[6];
    ASSERT_TRUE(wire->EvaluateSurfaceData(-0.125 * length, point, normal, block, d1, d2));
    // -0.4 wraps to 2.8, the middle of the fourth side running towards -v.
    const double middleOfFourth[3] = {0.1, 0.5, 0.0};
    EXPECT_NEAR(Vec3Distance(point, middleOfFourth), 0.0, 1e-9);
    EXPECT_NEAR(d1[1], -1.0, 1e-9);

    // A scaled wire divides the derivatives by the scale.
    wire->SetScale(2.0);
    w = 1.0;
    ASSERT_TRUE(wire->EvaluateWithSurfaceFrame(w, point, normal, d1));
    EXPECT_NEAR(Vec3Length(d1), 0.5, 1e-9);

    // A mixed wire refuses and leaves the outputs alone.
    HevKrRefPtr<KrxWire> mixed = LWire();
    double untouched[3] = {7.0, 7.0, 7.0};
    w = 1.0;
    EXPECT_FALSE(mixed->EvaluateWithSurfaceFrame(w, untouched, normal));
    EXPECT_FALSE(mixed->EvaluateSurfaceData(1.0, untouched, normal, block));
    EXPECT_EQ(untouched[0], 7.0);
    EXPECT_EQ(w, 1.0);
}

TEST(KrxWireQueries, DisplayOfJunctionsAndOfTheWire) {
    double maxGap = 0.0;
    double maxAngle = 0.0;
    // One gap above the tolerance, no angle.
    auto gapped = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(Curves{Line(0, 0, 0, 1, 0, 0), Line(1, 0.25, 0, 2, 0.25, 0)}));
    EXPECT_EQ(AddedElements([&] { gapped->CheckJunctions(maxGap, maxAngle, 0.1, 0.01, true, true, 0, 0, nullptr); }), 1);
    EXPECT_EQ(AddedElements([&] { gapped->CheckJunctions(maxGap, maxAngle, 0.3, 0.01, true, true, 0, 0, nullptr); }), 0);
    // Two kinks shown; the step as a line and its label.
    HevKrRefPtr<KrxWire> zigzag = Polyline({{0, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {4, 0.5, 0}});
    EXPECT_EQ(AddedElements([&] { zigzag->CheckJunctions(maxGap, maxAngle, 0.1, 0.01, false, true, 0, 0, nullptr); }),
              2);
    EXPECT_EQ(AddedElements([&] { zigzag->CheckJunctions(maxGap, maxAngle, 0.1, 0.01, true, false, 1, 1, nullptr); }),
              2);
    // The start marker is one line more.
    const int plain = AddedElements([&] { zigzag->DisplayTmp(-1, 2, 3, false, false, 0.0); });
    EXPECT_GE(plain, 3);  // at least the three curve labels
    EXPECT_EQ(AddedElements([&] { zigzag->DisplayTmp(-1, 2, 3, false, true, 0.0); }), plain + 1);
}

// Curves of other dimensions are read through their first three
// coordinates (missing ones 0): a plane curve and a five-coordinate curve
// whose last two coordinates are noise.
TEST(KrxWireQueries, CurvesOfOtherDimensionsAreReadAsSpaceCurves) {
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {2, 2};
    const KrxKnotVector kv(2, 2, knots, mult);
    const std::vector<double> plane = {0.0, 0.0, 4.0, 0.0};
    const std::vector<double> wide = {4.0, 0.0, 0.0, 7.0, -9.0, 4.0, 3.0, 0.0, 11.0, 13.0};
    KrxWire wire;
    wire.AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(plane, kv, 2, 1, false)));
    wire.AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(wide, kv, 5, 1, false)));
    // (Lengths are measured in each curve's own dimension.)
    ASSERT_TRUE(wire.BuildFullParametrisation(false, false));

    Krx3DPoint end;
    Krx3DVector tangent;
    wire.GetEndPointAndTangent(end, &tangent);
    EXPECT_NEAR(end.DistanceTo(Krx3DPoint(4.0, 3.0, 0.0)), 0.0, 1e-12);
    const double point[3] = {5.0, 1.5, 2.0};
    double w = 0.0;
    ASSERT_TRUE(wire.ClosestParameter(point, w));
    double foot[3];
    wire.Evaluate(w, foot, nullptr, nullptr, nullptr);
    EXPECT_NEAR(Vec3Distance(foot, point), std::sqrt(5.0), 1e-7);
    int index = -1;
    double t = 0.0;
    EXPECT_NEAR(wire.DistanceToPoint(Krx3DPoint(5.0, 1.5, 2.0), index, t), std::sqrt(5.0), 1e-7);
    EXPECT_EQ(index, 1);
}
