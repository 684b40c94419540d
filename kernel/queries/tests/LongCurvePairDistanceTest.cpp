// The two-curve distance on long curves (hundreds of spans), where the search
// pairs runs of pieces through trees of boxes instead of every piece with
// every piece. Answers are checked against an independent brute force that
// samples every span densely and refines every near-minimal local minimum of
// the samples (nested golden section); a miss is an answer farther than that
// by more than max(1e-9 d, 1e-12).
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxCurvePairNearest.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "testing/KrxCurveBruteForce.h"
#include "LongWavyCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

double PointDistance(const KrxCurve& c1, double t1, const KrxCurve& c2, double t2) {
    double p[3], q[3];
    EvaluateCurve3(c1, t1, p);
    EvaluateCurve3(c2, t2, q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

struct LongCase {
    int spans1;
    int spans2;
    int order;
    bool rational;
    double angle;      // direction of the second curve
    double origin[3];  // start of the second curve
    double roughness;
};

// Beside each other (many near pairs of pieces along the whole length),
// across at an angle (near pairs around one crossing), far apart (every
// run of pieces dropped early), of unequal lengths and orders, rational and
// polynomial, and rough enough that the waves are irregular.
TEST(LongCurvePairDistance, LongWavyCurvesHaveNoMiss) {
    const LongCase cases[] = {
        {120, 120, 4, false, 0.02, {0.3, 0.5, 2.5}, 0.6},
        {150, 90, 4, true, 0.03, {0.0, 0.2, 1.8}, 0.8},
        {200, 200, 4, false, 1.0, {50.0, -60.0, 1.0}, 0.6},
        {80, 160, 3, false, 0.7, {20.0, -30.0, 0.5}, 1.0},
        {60, 100, 5, true, -0.4, {10.0, 20.0, -0.5}, 0.5},
        {100, 100, 4, false, 0.0, {0.0, 40.0, 30.0}, 0.6},
        {300, 40, 6, false, 1.4, {150.0, -20.0, 0.0}, 0.7},
    };
    std::mt19937 rng(7311);
    int misses = 0;
    int index = 0;
    for (const LongCase& c : cases) {
        const double origin1[3] = {0.0, 0.0, 0.0};
        const HevKrRefPtr<KrxNurbsMonoForm> a = LongWavyCurves::MakeOurs(
            LongWavyCurves::MakeWavyCurve(rng, c.order, c.spans1, c.rational, 0.0, origin1, c.roughness));
        const HevKrRefPtr<KrxNurbsMonoForm> b = LongWavyCurves::MakeOurs(
            LongWavyCurves::MakeWavyCurve(rng, c.order, c.spans2, c.rational, c.angle, c.origin, c.roughness));
        double t1 = 0.0, t2 = 0.0;
        const double squared = CurveCurveDistance(a.Get(), b.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        ASSERT_GE(squared, 0.0) << index;
        const double d = PointDistance(*a, t1, *b, t2);
        EXPECT_NEAR(std::sqrt(squared), d, 1e-12 * (1.0 + d)) << index;
        const double reference = LongWavyCurves::BruteLongPairDistance(*a, *b);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(d, reference)) << index << ": " << d << " above " << reference;
        misses += KrxCurveBruteForce::IsMiss(d, reference);
        // Deterministic: the same curves as the first call found them
        // (fresh copies) give the same answer bit for bit.
        const HevKrRefPtr<KrxNurbsMonoForm> a2 = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*a));
        const HevKrRefPtr<KrxNurbsMonoForm> b2 = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*b));
        double s1 = 0.0, s2 = 0.0;
        EXPECT_EQ(CurveCurveDistance(a2.Get(), b2.Get(), s1, s2, false, 0.0, 1, 0.0, 0.0, -1), squared) << index;
        EXPECT_EQ(s1, t1);
        EXPECT_EQ(s2, t2);
        // Asked again of the curves evaluated since (whose evaluation may
        // round differently in the last bits): the same distance within
        // that rounding, measured at its own parameters, and no miss.
        double r1 = 0.0, r2 = 0.0;
        const double again = CurveCurveDistance(a.Get(), b.Get(), r1, r2, false, 0.0, 1, 0.0, 0.0, -1);
        ASSERT_GE(again, 0.0) << index;
        const double e = PointDistance(*a, r1, *b, r2);
        EXPECT_NEAR(std::sqrt(again), e, 1e-12 * (1.0 + e)) << index;
        EXPECT_NEAR(e, d, 1e-12 * (1.0 + d)) << index;
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(e, reference)) << index << ": " << e << " above " << reference;
        ++index;
    }
    EXPECT_EQ(misses, 0);
}

// The work grows about in proportion to the length, not with its square: for
// curves beside each other and across each other, ten times the spans take
// at most fifteen times the pairs bounded and the pairs taken from the queue.
TEST(LongCurvePairDistance, WorkGrowsWithTheLengthNotItsSquare) {
    for (const bool across : {false, true}) {
        long work[2] = {0, 0};
        long visited[2] = {0, 0};
        for (int size = 0; size < 2; ++size) {
            const int spans = size == 0 ? 60 : 600;
            // The same seed for both lengths: the same kind of waves.
            for (unsigned seed = 0; seed < 3; ++seed) {
                std::mt19937 rng(1200u + seed);
                const double origin1[3] = {0.0, 0.0, 0.0};
                const double origin2[3] = {across ? 0.25 * spans : 0.3, across ? -0.3 * spans : 0.5,
                                           across ? 1.0 : 2.5};
                const HevKrRefPtr<KrxNurbsMonoForm> a = LongWavyCurves::MakeOurs(
                    LongWavyCurves::MakeWavyCurve(rng, 4, spans, false, 0.0, origin1, 0.6));
                const HevKrRefPtr<KrxNurbsMonoForm> b = LongWavyCurves::MakeOurs(
                    LongWavyCurves::MakeWavyCurve(rng, 4, spans, false, across ? 1.0 : 0.02, origin2, 0.6));
                const KrxCurvePairNearestAnswer answer = FindCurvePairNearest(
                    *a, a->GetStartParameter(), a->GetEndParameter(), *b, b->GetStartParameter(), b->GetEndParameter());
                ASSERT_TRUE(answer.found);
                ASSERT_FALSE(answer.exhausted);
                work[size] += answer.pairsBounded;
                visited[size] += answer.pairsVisited;
            }
        }
        EXPECT_LE(work[1], 15 * work[0]) << (across ? "across: " : "along: ") << work[0] << " -> " << work[1];
        EXPECT_LE(visited[1], 15 * visited[0]) << (across ? "across: " : "along: ") << visited[0] << " -> "
                                               << visited[1];
    }
}

// Sampled pieces (a circle has no Bezier form) in the trees: a long wavy
// curve wound near a circle, checked against the brute force of the plain
// pair grid.
TEST(LongCurvePairDistance, LongCurveAgainstACircleHasNoMiss) {
    std::mt19937 rng(8080);
    int misses = 0;
    for (int k = 0; k < 3; ++k) {
        const double origin1[3] = {-100.0, 0.0, 0.0};
        const HevKrRefPtr<KrxNurbsMonoForm> a =
            LongWavyCurves::MakeOurs(LongWavyCurves::MakeWavyCurve(rng, 4, 200, k % 2 == 1, 0.0, origin1, 0.6));
        const double centre[3] = {20.0 * k - 30.0, 4.0, 1.0};
        const double x[3] = {1.0, 0.0, 0.2};
        const double y[3] = {0.0, 1.0, 0.1 * k};
        const HevKrRefPtr<KrxCurve> circle =
            HevKrRefPtr<KrxCurve>::Adopt(new KrxCircle(centre, 2.0 + k, x, y, true, 0.3, 4.0));
        double t1 = 0.0, t2 = 0.0;
        const double squared = CurveCurveDistance(a.Get(), circle.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        ASSERT_GE(squared, 0.0) << k;
        const double d = PointDistance(*a, t1, *circle, t2);
        EXPECT_NEAR(std::sqrt(squared), d, 1e-12 * (1.0 + d)) << k;
        const double reference = KrxCurveBruteForce::BrutePairDistance(
            *a, a->GetStartParameter(), a->GetEndParameter(), *circle, circle->GetStartParameter(),
            circle->GetEndParameter(), 3000);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(d, reference)) << k << ": " << d << " above " << reference;
        misses += KrxCurveBruteForce::IsMiss(d, reference);
    }
    EXPECT_EQ(misses, 0);
}

}  // namespace

// A copy of a curve keeps the span bounds the curve built while it is
// unchanged (the trim copies its cut's curves for every face it crosses):
// the search on such copies gives, bit for bit, the answer on copies of
// curves made afresh from the same data, which build their own bounds; and a
// copy edited after it was made (a pole moved onto the other curve, or a
// knot inserted) is searched as a copy of a curve made afresh from the
// edited data, with no miss against the brute force.
TEST(LongCurvePairDistance, CopiesKeepingTheirCurvesBoundsAreSearchedAsCurvesMadeAfresh) {
    const LongCase cases[] = {
        {40, 40, 4, false, 0.02, {0.3, 0.5, 2.5}, 0.6},
        {60, 30, 4, true, 0.8, {10.0, -15.0, 1.0}, 0.8},
        {25, 70, 3, false, -0.5, {5.0, 12.0, -0.5}, 1.0},
        {50, 50, 6, true, 0.0, {0.0, 20.0, 8.0}, 0.5},
    };
    std::mt19937 rng(4412);
    int index = 0;
    for (const LongCase& c : cases) {
        SCOPED_TRACE(index++);
        const double origin1[3] = {0.0, 0.0, 0.0};
        const LongWavyCurves::CurveData da =
            LongWavyCurves::MakeWavyCurve(rng, c.order, c.spans1, c.rational, 0.0, origin1, c.roughness);
        const LongWavyCurves::CurveData db =
            LongWavyCurves::MakeWavyCurve(rng, c.order, c.spans2, c.rational, c.angle, c.origin, c.roughness);
        const HevKrRefPtr<KrxNurbsMonoForm> a = LongWavyCurves::MakeOurs(da), b = LongWavyCurves::MakeOurs(db);
        // The originals' bounds built by a first search, then copied.
        ASSERT_TRUE(FindCurvePairNearest(*a, a->GetStartParameter(), a->GetEndParameter(), *b,
                                         b->GetStartParameter(), b->GetEndParameter())
                        .found);
        const auto search = [](const KrxNurbsMonoForm& x, const KrxNurbsMonoForm& y) {
            return FindCurvePairNearest(x, x.GetStartParameter(), x.GetEndParameter(), y, y.GetStartParameter(),
                                        y.GetEndParameter());
        };
        const auto same = [](const KrxCurvePairNearestAnswer& p, const KrxCurvePairNearestAnswer& q, const char* what) {
            SCOPED_TRACE(what);
            EXPECT_EQ(p.found, q.found);
            EXPECT_EQ(p.t1, q.t1);
            EXPECT_EQ(p.t2, q.t2);
            EXPECT_EQ(p.distanceSq, q.distanceSq);
            EXPECT_EQ(p.pairsVisited, q.pairsVisited);
        };
        // A copy of a curve that never built its bounds builds its own.
        const auto afresh = [](const LongWavyCurves::CurveData& data) {
            return KrxNurbsMonoForm(*LongWavyCurves::MakeOurs(data));
        };
        KrxNurbsMonoForm copyA(*a), copyB(*b);
        same(search(copyA, copyB), search(afresh(da), afresh(db)), "copies");
        // A part of a copy searched, as the trim searches a cut near a face:
        // the same as the part of a fresh curve. (Copies not evaluated yet,
        // as the fresh ones: an evaluation's cache may round the next ones
        // differently in the last bits.)
        const double mid = 0.5 * (a->GetStartParameter() + a->GetEndParameter());
        const KrxCurvePairNearestAnswer part = FindCurvePairNearest(
            KrxNurbsMonoForm(*a), a->GetStartParameter(), mid, KrxNurbsMonoForm(*b), b->GetStartParameter(),
            b->GetEndParameter());
        same(part, FindCurvePairNearest(afresh(da), a->GetStartParameter(), mid, afresh(db), b->GetStartParameter(),
                                        b->GetEndParameter()), "part");
        // Edited after copying: a pole of a copy moved onto the other
        // curve's middle pole, a knot inserted in the other copy.
        KrxNurbsMonoForm editA(*a), editB(*b);
        LongWavyCurves::CurveData movedData = da;
        const std::size_t pole = movedData.weights.size() / 3, onB = db.weights.size() / 2;
        for (int j = 0; j < 3; ++j) movedData.poles[3 * pole + size_t(j)] = db.poles[3 * onB + size_t(j)] + 0.01 * (j + 1);
        Krx3DPoint target(movedData.poles[3 * pole], movedData.poles[3 * pole + 1], movedData.poles[3 * pole + 2]);
        editA.SetControlPoint(0, static_cast<int>(pole), target);
        const double knot = 0.37 * b->GetStartParameter() + 0.63 * b->GetEndParameter();
        editB.InsertKnot(knot, 1);
        KrxNurbsMonoForm movedFresh = afresh(movedData), insertedFresh = afresh(db);
        insertedFresh.InsertKnot(knot, 1);
        const KrxCurvePairNearestAnswer edited = search(editA, editB);
        same(edited, search(movedFresh, insertedFresh), "edited");
        ASSERT_TRUE(edited.found);
        const double d = PointDistance(editA, edited.t1, editB, edited.t2);
        const double reference = LongWavyCurves::BruteLongPairDistance(movedFresh, insertedFresh);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(d, reference)) << d << " above " << reference;
        // The originals keep their bounds: copies of them answer as before
        // the copies were edited.
        same(search(KrxNurbsMonoForm(*a), KrxNurbsMonoForm(*b)), search(afresh(da), afresh(db)), "originals");
    }
}
