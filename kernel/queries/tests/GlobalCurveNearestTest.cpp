// The curve queries without a start answer the nearest point of the whole
// search range. Every answer is checked against a brute-force minimum found
// independently: a dense grid of plain evaluations, each grid minimum refined
// by golden-section search on the distance. A miss is an answer farther than
// that minimum by more than max(1e-9 d, 1e-12).
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxCurveBruteForce.h"
#include "RandomCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// Builds random and special curves from seeded generators, asks them for the nearest parameter,
// evaluates the curve there and compares the distance with the brute-force one. Judging by
// distance rather than by parameter accepts either answer when two places are equally near. The
// same check is applied to single curves, reused projectors, curves on surfaces, wires and surface
// sides. Within a test the generator is passed along from builder to builder, so an extra draw
// changes the inputs that follow. Further tests cover the reported foot kind, edits made between
// two queries, and input that has no answer.
constexpr double kGlobalCurveNearestPi = 3.14159265358979323846;

// Points near the curve (a curve point moved a little) and far from it.
std::vector<Krx3DPoint> QueryPoints(std::mt19937& rng, const KrxCurve& curve, int count) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> offset(-0.3, 0.3);
    std::uniform_real_distribution<double> far(-20.0, 20.0);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < count; ++i) {
        // Even indices give points near the curve and odd ones far points, so a count of 6 yields
        // three of each. An offset of up to 0.3 on each axis keeps a near point within about 0.52
        // of the curve.
        if (i % 2 == 0) {
            double c[3];
            EvaluateCurve3(curve, curve.GetStartParameter() + unit(rng) * (curve.GetEndParameter() - curve.GetStartParameter()), c);
            points.emplace_back(c[0] + offset(rng), c[1] + offset(rng), c[2] + offset(rng));
        } else {
            // The order in which the three draws are made is left open by C++, so the coordinates
            // can be swapped between compilers. No check depends on particular points.
            points.emplace_back(far(rng), far(rng), far(rng));
        }
    }
    return points;
}

// Copies the representation of a double into an integer, so that equality means identical bits.
// Comparing the doubles themselves would take 0.0 and -0.0 for the same answer. The copy through
// memcpy is the well-defined way to read these bits.
std::uint64_t GlobalCurveNearestBits(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Covers orders 2 to 8, polynomial and rational, with three continuity settings: 42 curves with 6
// points each. Each point is asked twice, once through the curve and once through a projector,
// which makes 504 counted queries.
TEST(GlobalCurveNearest, RandomFamiliesOfEveryOrderHaveNoMiss) {
    std::mt19937 rng(20261217);
    int misses = 0;
    int queries = 0;
    for (int order = 2; order <= 8; ++order) {
        for (const bool rational : {false, true}) {
            for (const int continuity : {0, 1, 2}) {
                const int spans = 1 + static_cast<int>(rng() % 6);
                auto curve = RandomCurve(rng, order, spans, rational, continuity);
                // One projector serves all the points of a curve. Anything it wrongly carried over
                // from the point before would show up as a miss in its answer.
                KrxNormalProjOnCrv reused(curve.Get());
                for (const Krx3DPoint& p : QueryPoints(rng, *curve, 6)) {
                    const double reference = KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0);
                    // The start value lies outside the domain, so an answer that was not written
                    // fails the range checks before it is used for an evaluation.
                    double t = -7.0;
                    curve->ClosestParameter(p, t);
                    ASSERT_GE(t, 0.0);
                    ASSERT_LE(t, 1.0);
                    const double d = KrxCurveBruteForce::Distance(*curve, p, t);
                    double s = -7.0;
                    reused.ProjectPoint(p, s);
                    const double e = KrxCurveBruteForce::Distance(*curve, p, s);
                    EXPECT_NE(reused.GetFootKind(), kFootNotFound);
                    // Each miss adds 1, so the total at the end tells how widespread a failure is,
                    // while the expectation below describes the single case.
                    misses += KrxCurveBruteForce::IsMiss(d, reference) + KrxCurveBruteForce::IsMiss(e, reference);
                    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(d, reference)) << "order " << order << " rational " << rational << " d "
                                                        << d << " ref " << reference << " t " << t << " kind "
                                                        << reused.GetFootKind() << " spans " << spans << " cont "
                                                        << continuity;
                    // A second run answers the same bits.
                    double again = -7.0;
                    curve->ClosestParameter(p, again);
                    EXPECT_EQ(GlobalCurveNearestBits(again), GlobalCurveNearestBits(t));
                    queries += 2;
                }
            }
        }
    }
    EXPECT_EQ(misses, 0) << "of " << queries;
}

// The brute-force range of 0 to 4 is written out by hand and has to match the domain of the
// periodic knots.
TEST(GlobalCurveNearest, ClosedPeriodicFamiliesHaveNoMiss) {
    // Knots of multiplicity 1 at both ends make a periodic family.
    std::mt19937 rng(31);
    for (const int order : {3, 4, 5}) {
        const KrxKnotVector kv = PeriodicKnots(order);
        ASSERT_TRUE(kv.IsPeriodic());
        auto curve = RandomPolynomialCurve(rng, kv);
        for (const Krx3DPoint& p : QueryPoints(rng, *curve, 8)) {
            double t = -1.0;
            curve->ClosestParameter(p, t);
            EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 4.0)));
        }
    }
}

TEST(GlobalCurveNearest, SingleSpanThreePointCurve) {
    // One span of order 3: the answer is the foot nearest to the point, not
    // the middle of the domain where an iteration gave up.
    auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(
        std::vector<double>{0, 0, 0, 10, 30, 0, 20, 0, 0},
        KrxKnotVector(3, 2, std::vector<double>{0.0, 1.0}.data(), std::vector<int>{3, 3}.data()), 3, 1, false));
    // The curve is x = 20t, y = 60t(1 - t), symmetric about x = 10 with its top at height 15. For
    // (10, -3, 0) the middle of the domain is a stationary point at distance 18, yet there are two
    // equally near feet close to the ends at about 10.4. The search must not settle for the
    // middle.
    for (const Krx3DPoint& p : {Krx3DPoint(-2.0, -1.2, 0.5), Krx3DPoint(21.0, 1.0, 0.0), Krx3DPoint(10.0, -3.0, 0.0),
                                Krx3DPoint(10.0, 40.0, 1.0)}) {
        double t = 0.5;
        curve->ClosestParameter(p, t);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0)));
    }
    // Before the start the start is the answer, on the bound.
    double t = 0.5;
    // False here does not mean failure: t is still written, and the result says that the answer is
    // a bound and not a perpendicular foot. The bound is returned exactly, hence the comparison
    // without tolerance.
    EXPECT_FALSE(curve->ClosestParameter(Krx3DPoint(-2.0, -1.2, 0.5), t));
    EXPECT_EQ(t, 0.0);
}

TEST(GlobalCurveNearest, QuarterArcAnswersItsNearerEnd) {
    const double centre[3] = {0, 0, 0};
    const double x[3] = {1, 0, 0};
    const double y[3] = {0, 1, 0};
    auto arc = HevKrRefPtr<KrxCircle>::Adopt(new KrxCircle(centre, 1.0, x, y, true, 0.0, kGlobalCurveNearestPi / 2.0));
    // The point lies at radius 2 and angle pi + 0.1, so the nearest place on the full circle is
    // outside the quarter arc and an end must answer. The end at pi/2 is sqrt(5 + 4 sin 0.1),
    // about 2.324, away; the start is about 2.997 away.
    const Krx3DPoint p(2.0 * std::cos(kGlobalCurveNearestPi + 0.1), 2.0 * std::sin(kGlobalCurveNearestPi + 0.1), 0.0);
    double t = 1.0;
    EXPECT_FALSE(arc->ClosestParameter(p, t));
    EXPECT_NEAR(t, arc->GetEndParameter(), 1e-15);
    EXPECT_NEAR(KrxCurveBruteForce::Distance(*arc, p, t), 2.324, 5e-4);
    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*arc, p, t), KrxCurveBruteForce::BruteDistance(*arc, p, arc->GetStartParameter(), arc->GetEndParameter())));
    double u = 0.0;
    EXPECT_NEAR(PointCurveDistance(arc.Get(), p, u, false, 0.0), 2.324, 5e-4);
    // Points whose foot lies on the arc keep the closed form.
    const Krx3DPoint q(2.0 * std::cos(0.7), 2.0 * std::sin(0.7), 0.3);
    KrxNormalProjOnCrv projector(arc.Get());
    EXPECT_TRUE(projector.ProjectPoint(q, t));
    EXPECT_EQ(projector.GetFootKind(), kFootInside);
    EXPECT_NEAR(KrxCurveBruteForce::Distance(*arc, q, t), std::hypot(1.0, 0.3), 1e-12);
}

// With a margin of 0.25 the search may answer from -0.25 to 1.25. The foot kind and the return
// value must agree: a foot inside or beyond the domain returns true, an answer on the outer limit
// returns false.
TEST(GlobalCurveNearest, MarginsSearchTheDomainGloballyAndBeyondLocally) {
    std::mt19937 rng(77);
    for (int order = 2; order <= 6; ++order) {
        auto curve = RandomCurve(rng, order, 3, order % 2 == 0, 2);
        KrxNormalProjOnCrv projector(curve.Get());
        projector.SetSearchMargin(0.25);
        for (const Krx3DPoint& p : QueryPoints(rng, *curve, 6)) {
            double t = 0.5;
            const bool ok = projector.ProjectPoint(p, t);
            const KrxFootKind kind = projector.GetFootKind();
            ASSERT_NE(kind, kFootNotFound);
            ASSERT_GE(t, -0.25);
            ASSERT_LE(t, 1.25);
            // Never farther than the domain's own nearest point.
            EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0)));
            if (kind == kFootBeyond) {
                EXPECT_TRUE(ok);
                EXPECT_TRUE(t < 0.0 || t > 1.0);
            } else if (kind == kFootOnBound) {
                EXPECT_FALSE(ok);
                // The limit has to be returned exactly, not merely approached by an iteration.
                EXPECT_TRUE(t == -0.25 || t == 1.25);
            } else {
                EXPECT_TRUE(ok);
                EXPECT_GE(t, 0.0);
                EXPECT_LE(t, 1.0);
            }
        }
    }
    // A point straight beyond the end of a line-like cubic: the foot lies
    // beyond the domain, within the margin.
    auto straight = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(
        std::vector<double>{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0},
        KrxKnotVector(4, 2, std::vector<double>{0.0, 1.0}.data(), std::vector<int>{4, 4}.data()), 3, 1, false));
    double t = 0.5;
    double distance = PointCurveDistance(straight.Get(), Krx3DPoint(3.3, 1.0, 0.0), t, false, 0.5);
    // The control points are evenly spaced, so x = 3t and the foot at x = 3.3 lies at t = 1.1. The
    // distance that remains is the offset of 1 in y.
    EXPECT_NEAR(t, 1.1, 1e-6);
    EXPECT_NEAR(distance, 1.0, 1e-9);
    KrxNormalProjOnCrv projector(straight.Get());
    projector.SetSearchMargin(0.5);
    EXPECT_TRUE(projector.ProjectPoint(Krx3DPoint(3.3, 1.0, 0.0), t));
    EXPECT_EQ(projector.GetFootKind(), kFootBeyond);
    // Beyond the margin the bound answers.
    EXPECT_FALSE(projector.ProjectPoint(Krx3DPoint(9.0, 1.0, 0.0), t));
    EXPECT_EQ(projector.GetFootKind(), kFootOnBound);
    EXPECT_DOUBLE_EQ(t, 1.5);
    // Bounds inside the domain limit the search.
    projector.SetSearchBounds(0.2, 0.6);
    EXPECT_FALSE(projector.ProjectPoint(Krx3DPoint(3.3, 1.0, 0.0), t));
    EXPECT_DOUBLE_EQ(t, 0.6);
    EXPECT_EQ(projector.GetFootKind(), kFootOnBound);
    EXPECT_TRUE(projector.ProjectPoint(Krx3DPoint(1.2, 1.0, 0.0), t));
    EXPECT_NEAR(t, 0.4, 1e-9);
}

TEST(GlobalCurveNearest, EditsRebuildTheBounds) {
    std::mt19937 rng(5);
    auto curve = RandomCurve(rng, 4, 3, false, 2);
    const Krx3DPoint p(1.0, 2.0, 3.0);
    double t = 0.0;
    // This first query matters although its result is not checked. It lets the curve build
    // whatever it keeps for searching, so that the queries after the edits can reveal stale data.
    curve->ClosestParameter(p, t);
    // Move a control point far towards the point, then edit the knots
    // through the knot vector itself.
    curve->SetControlPoint(0, 2, Krx3DPoint(1.0, 2.0, 3.2));
    curve->ClosestParameter(p, t);
    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0)));
    // This edit goes to the knot vector and not through a method of the curve, so the next query
    // has to notice it by itself. The domain becomes 0 to 2, and the brute-force range follows.
    curve->GetKnotVector()->SetDomain(0.0, 2.0);
    curve->ClosestParameter(p, t);
    EXPECT_LE(t, 2.0);
    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 2.0)));
    // Scaling moves the curve but not the point and leaves the domain at 0 to 2, so an answer
    // based on the old shape would be too far away.
    curve->Scale(Krx3DPoint(0, 0, 0), 2.0, Krx3DVector(0, 0, 0));
    curve->ClosestParameter(p, t);
    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 2.0)));
}

TEST(GlobalCurveNearest, BadInputGetsADefinedAnswer) {
    std::mt19937 rng(11);
    auto curve = RandomCurve(rng, 4, 3, true, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A point that is not finite: nothing found, t untouched.
    KrxNormalProjOnCrv projector(curve.Get());
    // 0.375 is exact in binary and lies inside the domain. The equality checks below thus prove
    // that a failed query left the caller's value alone.
    double t = 0.375;
    EXPECT_FALSE(projector.ProjectPoint(Krx3DPoint(nan, 0, 0), t));
    EXPECT_EQ(projector.GetFootKind(), kFootNotFound);
    EXPECT_EQ(t, 0.375);
    EXPECT_FALSE(curve->ClosestParameter(Krx3DPoint(0, std::numeric_limits<double>::infinity(), 0), t));
    EXPECT_EQ(t, 0.375);
    // A distance cannot be negative, so -1 marks the failure without a separate flag.
    EXPECT_EQ(PointCurveDistance(curve.Get(), Krx3DPoint(0, 0, nan), t, false, 0.0), -1.0);
    EXPECT_EQ(t, 0.375);
    // A control point that is not finite spoils the spans around it; the
    // answer comes from the others.
    auto spoiled = RandomCurve(rng, 3, 6, false, 2);
    // A control point acts on at most as many spans as the order, here three of the six, so some
    // spans remain that can be searched.
    spoiled->SetControlPoint(0, 0, Krx3DPoint(nan, 0, 0));
    t = -1.0;
    spoiled->ClosestParameter(Krx3DPoint(0, 0, 0), t);
    EXPECT_TRUE(std::isfinite(t));
    // Every control point not finite: no foot.
    for (int i = 0; i < spoiled->GetNumberOfControlPoints(); ++i) {
        // Once no usable span is left, the search has to report that it found nothing instead of
        // returning a parameter.
        spoiled->SetControlPoint(0, i, Krx3DPoint(nan, nan, nan));
    }
    t = 0.25;
    KrxNormalProjOnCrv none(spoiled.Get());
    EXPECT_FALSE(none.ProjectPoint(Krx3DPoint(0, 0, 0), t));
    EXPECT_EQ(none.GetFootKind(), kFootNotFound);
    EXPECT_EQ(t, 0.25);
    // Weights at the evaluators' floor: a finite answer on the domain.
    auto light = RandomCurve(rng, 4, 2, true, 2);
    std::vector<double> row;
    light->GetControlPoint(0, 2, row);
    // Scaling the whole row keeps the control point in place and changes its weight alone, to
    // 1e-8. The weight must come last in the row: the three coordinates are scaled with the old
    // row[3], and changing it first would make their factor 1.
    for (double& v : row) {
        v *= 1e-8 / row[3];
    }
    light->SetControlPoint(0, 2, row);
    for (const Krx3DPoint& p : QueryPoints(rng, *light, 4)) {
        t = -1.0;
        light->ClosestParameter(p, t);
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*light, p, t), KrxCurveBruteForce::BruteDistance(*light, p, 0.0, 1.0)));
    }
    // A span collapsed to a point (order coincident control points).
    auto collapsed = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(
        std::vector<double>{0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 2, 0, 0},
        KrxKnotVector(3, 5, std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}.data(),
                      std::vector<int>{3, 1, 1, 1, 3}.data()),
        3, 1, false));
    // Control points 1 to 4 coincide at (1, 1, 0), so the two middle spans, from 0.25 to 0.75, are
    // a single point with zero derivative. Any parameter between them is equally right, which is
    // why just the distance is checked.
    for (const Krx3DPoint& p : {Krx3DPoint(1, 1, 1), Krx3DPoint(1, 3, 0), Krx3DPoint(0.2, -1, 0)}) {
        t = -1.0;
        collapsed->ClosestParameter(p, t);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*collapsed, p, t), KrxCurveBruteForce::BruteDistance(*collapsed, p, 0.0, 1.0)));
    }
}

// ---- curves on surfaces

KrxNurbsDiPar RandomSurface(std::mt19937& rng, int orderU, int orderV, bool rational) {
    const KrxKnotVector ku = RandomKnots(rng, orderU, 2, 2);
    const KrxKnotVector kv = RandomKnots(rng, orderV, 2, orderV > 2 ? 1 : 2);
    const int nu = ku.GetNumberOfControlPoints();
    const int nv = kv.GetNumberOfControlPoints();
    std::uniform_real_distribution<double> height(-1.5, 1.5);
    std::uniform_real_distribution<double> weight(0.3, 3.0);
    std::vector<double> net;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double w = rational ? weight(rng) : 1.0;
            // Control points lie on an even grid from 0 to 4 in x and y with a random height, and
            // V runs fastest in the list. The divisors need at least two points in each direction,
            // which order 2 and above ensures. Rational points are stored multiplied by their
            // weight.
            net.insert(net.end(), {w * 4.0 * i / (nu - 1), w * 4.0 * j / (nv - 1), w * height(rng)});
            if (rational) {
                net.push_back(w);
            }
        }
    }
    return KrxNurbsDiPar(net, ku, kv, rational ? 4 : 3, rational);
}

TEST(GlobalCurveNearest, CurvesOnSurfacesHaveNoMiss) {
    std::mt19937 rng(303);
    int misses = 0;
    for (int k = 0; k < 9; ++k) {
        // U and V get different orders in each round, cycling through 2 and 3, 3 and 4, 4 and 2.
        // The odd rounds use a rational surface.
        KrxNurbsDiPar surface = RandomSurface(rng, 2 + k % 3, 2 + (k + 1) % 3, k % 2 == 1);
        // 2-D curves of orders 2 to 5 with C0, C1 and smooth knots, some rational.
        const int order = 2 + k % 4;
        const bool rational = k % 4 == 3;
        const KrxKnotVector knots = RandomKnots(rng, order, 2, k % 3);
        // With positive weights a curve stays within the hull of its control points, so these
        // limits keep the parameter curve between 0.05 and 0.95 in both directions.
        std::uniform_real_distribution<double> uv(0.05, 0.95);
        std::uniform_real_distribution<double> weight(0.5, 2.0);
        std::vector<double> values;
        for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
            const double w = rational ? weight(rng) : 1.0;
            values.push_back(w * uv(rng));
            values.push_back(w * uv(rng));
            if (rational) {
                values.push_back(w);
            }
        }
        KrxNurbsMonoForm parameterCurve(values, knots, rational ? 3 : 2, 1, rational);
        auto curve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameterCurve, surface));
        KrxNormalProjOnCrv projector(curve.Get());
        for (const Krx3DPoint& p : QueryPoints(rng, *curve, 6)) {
            const double reference = KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0, 3000);
            double t = -1.0;
            projector.ProjectPoint(p, t);
            misses += KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), reference);
            EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), reference)) << KrxCurveBruteForce::Distance(*curve, p, t) << " " << reference;
            double s = -1.0;
            curve->ClosestParameter(p, s);
            // The curve's own query gets no message of its own; its misses surface through the
            // total below.
            misses += KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, s), reference);
        }
    }
    EXPECT_EQ(misses, 0);
}

TEST(GlobalCurveNearest, CurveOnSurfaceNoticesEditsOfItsSurface) {
    std::mt19937 rng(9);
    KrxNurbsDiPar original = RandomSurface(rng, 3, 3, false);
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(original));
    KrxNurbsMonoForm parameterCurve(std::vector<double>{0.1, 0.1, 0.5, 0.9, 0.9, 0.2},
                                    KrxKnotVector(3, 2, std::vector<double>{0.0, 1.0}.data(),
                                                  std::vector<int>{3, 3}.data()),
                                    2, 1, false);
    // The curve is given a pointer to the surface, and the test keeps editing that same surface
    // afterwards. The curve itself is not touched between the two queries.
    auto curve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameterCurve, surface.Get()));
    const Krx3DPoint p(2.0, 2.0, 30.0);
    double t = 0.0;
    curve->ClosestParameter(p, t);
    // Lift the middle of the shared surface towards the point.
    for (int i = 0; i < surface->GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < surface->GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint q;
            surface->GetControlPoint(i, j, q);
            // The comparison counts as 1 for the control point (2, 2) and as 0 elsewhere, so a
            // single point rises by 25. That pulls the surface towards the query point at height
            // 30 and changes which part of the curve is nearest.
            surface->SetControlPoint(i, j, Krx3DPoint(q[0], q[1], q[2] + 25.0 * (i == 2 && j == 2)));
        }
    }
    curve->ClosestParameter(p, t);
    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(KrxCurveBruteForce::Distance(*curve, p, t), KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0, 3000)));
}

// ---- wires and surface sides

TEST(GlobalCurveNearest, WiresOfRandomCurvesHaveNoMiss) {
    std::mt19937 rng(4242);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (int i = 0; i < 4; ++i) {
        // The four curves have orders 2, 4, 6 and 8, alternately polynomial and rational.
        auto c = RandomCurve(rng, 2 + 2 * i, 2, i % 2 == 1, i % 3);
        curves.push_back(HevKrRefPtr<KrxCurve>(c.Get()));
    }
    KrxWire wire(curves);
    int misses = 0;
    for (const Krx3DPoint& p : QueryPoints(rng, *curves[1], 12)) {
        double reference = std::numeric_limits<double>::infinity();
        for (const auto& c : curves) {
            // The reference for the wire is the smallest of the separate minima, so choosing the
            // wrong curve counts as a miss even if the foot on it is right.
            reference = std::min(reference, KrxCurveBruteForce::BruteDistance(*c, p, 0.0, 1.0));
        }
        int index = -1;
        double t = 0.0;
        const double d = wire.DistanceToPoint(p, index, t);
        // Stops the test before a negative index could be used as a subscript in the next check,
        // which confirms that distance, index and parameter belong together.
        ASSERT_GE(index, 0);
        EXPECT_NEAR(d, KrxCurveBruteForce::Distance(*curves[static_cast<std::size_t>(index)], p, t), 1e-12);
        misses += KrxCurveBruteForce::IsMiss(d, reference);
    }
    EXPECT_EQ(misses, 0);
    // An empty wire has no foot.
    KrxWire empty;
    int index = -1;
    double t = 0.0;
    EXPECT_EQ(empty.DistanceToPoint(Krx3DPoint(1, 2, 3), index, t), -1.0);
    Krx3DVector derivative;
    // The foot output is null here, and the call must still return -1 for the empty wire.
    EXPECT_EQ(empty.DistanceAndFoot(Krx3DPoint(1, 2, 3), nullptr, derivative), -1.0);
    EXPECT_EQ(wire.DistanceToPoint(Krx3DPoint(std::nan(""), 2, 3), index, t), -1.0);
}

TEST(GlobalCurveNearest, SurfaceSidesHaveNoMiss) {
    std::mt19937 rng(808);
    int misses = 0;
    for (int k = 0; k < 4; ++k) {
        KrxNurbsDiPar surface = RandomSurface(rng, 2 + k, 4 - k % 2, k % 2 == 0);
        double u0, u1, v0, v1;
        surface.GetDomain(u0, u1, v0, v1);
        std::uniform_real_distribution<double> coordinate(-3.0, 7.0);
        for (int i = 0; i < 6; ++i) {
            // The points surround the surface: x and y range from -3 to 7 about the net's 0 to 4,
            // and z from -5 to 5 about heights of at most 1.5.
            const Krx3DPoint p(coordinate(rng), coordinate(rng), coordinate(rng) - 2.0);
            for (int side = 0; side < 4; ++side) {
                const bool fixedU = side == 1 || side == 3;
                // Sides 0 and 2 hold V at its start and end, sides 1 and 3 hold U at its start and
                // end. The other parameter is the one searched.
                const double fixed = side == 0 ? v0 : side == 1 ? u0 : side == 2 ? v1 : u1;
                // The squared distance has its minimum at the same place as the distance, so the
                // brute-force search can work on it directly.
                auto f = [&](double x) {
                    const double at[2] = {fixedU ? fixed : x, fixedU ? x : fixed};
                    double s[4] = {0, 0, 0, 0};
                    surface.EvaluateRaw(at, KrxCurveBruteForce::SpanHoldingSide(surface.GetKnotVectorU(), at[0]),
                                        KrxCurveBruteForce::SpanHoldingSide(surface.GetKnotVectorV(), at[1]), s);
                    return Krx3DPoint(s).SquaredDistanceTo(p);
                };
                const double reference = KrxCurveBruteForce::BruteMinimum(f, fixedU ? v0 : u0, fixedU ? v1 : u1, 1500);
                double uv[2] = {0, 0};
                const double d = PointBoundaryDistance(side, &surface, p, uv, 1);
                ASSERT_GE(d, 0.0);
                // The coordinate held constant must come back exactly as the domain limit, with no
                // rounding.
                EXPECT_EQ(fixedU ? uv[0] : uv[1], fixed);
                // Both values are squared distances. The roots are taken first because the miss
                // tolerance is meant for distances.
                misses += KrxCurveBruteForce::IsMiss(std::sqrt(d), std::sqrt(reference));
            }
        }
    }
    EXPECT_EQ(misses, 0);
}

}  // namespace
