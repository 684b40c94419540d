// The two-curve distance queries answer the global minimum. Every answer is
// checked against a brute-force minimum found independently with plain
// evaluation (a dense grid on both curves, its minima refined by golden
// section); a miss is an answer farther than that minimum by more than
// max(1e-9 d, 1e-12).
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/queries/KrxCurvePairNearest.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "RandomCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using CurveRef = HevKrRefPtr<KrxNurbsMonoForm>;

// Returns the raw bit pattern, so that two results can be compared for exact identity. Comparing
// with == would treat 0.0 and -0.0 as equal and a NaN as different from itself.
std::uint64_t Bits(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Measures by evaluating both curves directly, without using the distance the query returned. The
// tests use it to prove that reported parameters and the reported measure belong together.
double PointDistance(const KrxCurve& c1, double t1, const KrxCurve& c2, double t2) {
    double p[3], q[3];
    EvaluateCurve3(c1, t1, p);
    EvaluateCurve3(c2, t2, q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Moves the curve by the translation after scaling it about the origin.
void Place(KrxNurbsMonoForm& curve, double scale, const Krx3DVector& translation) {
    curve.Transform(Krx3x3Matrix(scale, scale, scale), translation);
}

// A segment as an order-2 curve on [0, 1].
CurveRef Segment(const double* a, const double* b) {
    const double knots[2] = {0.0, 1.0};
    // Multiplicity equal to the order clamps the curve to its end points. The four knots, counted
    // with multiplicity, match two control points plus order 2, so parameter t gives a + t (b -
    // a). Tests rely on this to read parameters as fractions of the segment.
    const int mult[2] = {2, 2};
    const std::vector<double> v = {a[0], a[1], a[2], b[0], b[1], b[2]};
    return CurveRef::Adopt(new KrxNurbsMonoForm(v, KrxKnotVector(2, 2, knots, mult), 3, 1, false));
}

// A circle of the given radius about the z axis at height z as rational
// quadratic quarter spans: the half over the angles [0, pi] (two spans) or
// the whole circle (four).
CurveRef Circle(double radius, double z, bool whole) {
    // The weight of the middle control point of a quarter circle is cos(45 degrees), which is
    // sqrt(0.5).
    const double w = std::sqrt(0.5);
    // Even entries lie on the circle and odd entries are corners of the square around it. The
    // ninth repeats the first to close the circle; the half circle stops after five, at (-radius,
    // 0, z).
    const double pts[9][3] = {{radius, 0, z},   {radius, radius, z},   {0, radius, z},
                              {-radius, radius, z}, {-radius, 0, z},   {-radius, -radius, z},
                              {0, -radius, z},  {radius, -radius, z},  {radius, 0, z}};
    const int count = whole ? 9 : 5;
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        const double weight = i % 2 == 1 ? w : 1.0;
        for (int c = 0; c < 3; ++c) {
            // Coordinates are stored already multiplied by their weight, which follows as the
            // fourth value. With radius 2 and z 0 the corner (2, 2, 0) becomes about (1.414,
            // 1.414, 0, 0.707).
            v.push_back(weight * pts[i][c]);
        }
        v.push_back(weight);
    }
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    // The multiplicities must add up to control points plus order: 3+2+2+2+3 = 12 = 9 + 3 here,
    // and 3+2+3 = 8 = 5 + 3 for the half circle below. Changing the point count means changing
    // these too.
    const int mult[5] = {3, 2, 2, 2, 3};
    if (whole) {
        return CurveRef::Adopt(new KrxNurbsMonoForm(v, KrxKnotVector(3, 5, knots, mult), 4, 1, true));
    }
    const double halfKnots[3] = {0.0, 0.5, 1.0};
    const int halfMult[3] = {3, 2, 3};
    return CurveRef::Adopt(new KrxNurbsMonoForm(v, KrxKnotVector(3, 3, halfKnots, halfMult), 4, 1, true));
}

CurveRef HalfCircle(double radius, double z) { return Circle(radius, z, false); }

// Tally shared by successive CheckPair calls of one test. A pair is counted only after the fatal
// assertions have passed, so pairs can be lower than the number of calls.
struct PairCheck {
    int misses = 0;
    int pairs = 0;
};

// Runs CurveCurveDistance without end check over the curves widened by the
// extensions and compares with the brute force over the same ranges.
void CheckPair(const KrxNurbsMonoForm& c1, const KrxNurbsMonoForm& c2, double startExtension, double endExtension,
               PairCheck& check) {
    // Rebuilds the range the query is expected to search: the extensions are fractions of the
    // domain length, not parameter distances. A domain [0, 1] with extensions 0.3 and 0.25 becomes
    // [-0.3, 1.25].
    auto widened = [&](const KrxCurve& c, double& a, double& b) {
        c.GetDomain(a, b);
        const double length = b - a;
        a -= length * startExtension;
        b += length * endExtension;
    };
    double a1, b1, a2, b2;
    widened(c1, a1, b1);
    widened(c2, a2, b2);
    // Start values far below the ranges searched, so that an output the query leaves unwritten
    // fails the range assertions instead of passing as an answer.
    double t1 = -99.0, t2 = -99.0;
    const double squared = CurveCurveDistance(const_cast<KrxNurbsMonoForm*>(&c1), const_cast<KrxNurbsMonoForm*>(&c2),
                                              t1, t2, false, 0.0, 1, startExtension, endExtension, -1);
    // The query signals failure with -1, which must be stopped before the square root. A fatal
    // assertion returns from this function only; the caller's loop goes on with its next pair.
    ASSERT_GE(squared, 0.0);
    ASSERT_GE(t1, a1);
    ASSERT_LE(t1, b1);
    ASSERT_GE(t2, a2);
    ASSERT_LE(t2, b2);
    // The measure is the squared distance of the points it reports.
    const double d = PointDistance(c1, t1, c2, t2);
    // The tolerance is absolute for small distances and relative for large ones, so touching
    // curves and curves far apart can share one test.
    EXPECT_NEAR(std::sqrt(squared), d, 1e-12 * (1.0 + d));
    const double reference = KrxCurveBruteForce::BrutePairDistance(c1, a1, b1, c2, a2, b2);
    // The reference is a true distance between curve points: never above an
    // answer by more than its own accuracy.
    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(reference, d)) << "reference " << reference << " answer " << d;
    ++check.pairs;
    // Here the arguments are the other way round from the check above: the answer is tested
    // against the reference. The failure is not fatal, so one run lists each missed pair and still
    // reaches the final count.
    if (KrxCurveBruteForce::IsMiss(d, reference)) {
        ++check.misses;
        ADD_FAILURE() << "miss: " << d << " above the minimum " << reference;
    }
}

TEST(CurvePairDistance, RandomPairsOfEveryKindHaveNoMiss) {
    std::mt19937 rng(1712);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PairCheck check;
    // Seven orders, two rational settings, three continuities and five placements give 210 pairs.
    for (int order = 2; order <= 8; ++order) {
        for (const bool rational : {false, true}) {
            for (const int continuity : {0, 1, 2}) {
                for (int placement = 0; placement < 5; ++placement) {
                    const int spans1 = 1 + static_cast<int>(rng() % 4);
                    const int spans2 = 1 + static_cast<int>(rng() % 4);
                    const int order2 = 2 + static_cast<int>(rng() % 7);
                    CurveRef c1 = RandomCurve(rng, order, spans1, rational, continuity);
                    CurveRef c2 = RandomCurve(rng, order2, spans2, rng() % 3 == 0, static_cast<int>(rng() % 3));
                    double p[3], q[3];
                    // Picks one point on each curve for the placements below. The draws are made
                    // even for placements that do not use them, which keeps the number of draws
                    // here the same in each round.
                    const double s = unit(rng), t = unit(rng);
                    EvaluateCurve3(*c1, s, p);
                    EvaluateCurve3(*c2, t, q);
                    switch (placement) {
                        case 0:  // skew, as they come
                            break;
                        case 1:  // crossing: a point of each made to coincide
                            // The translation p - q carries the second curve's point at t onto the
                            // first curve's point at s, so the true minimum is zero up to
                            // rounding.
                            Place(*c2, 1.0, Krx3DVector(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
                            break;
                        case 2:  // near: a point of each a little apart
                            // The chosen points end up sqrt(0.05^2 + 0.02^2), about 0.054, apart.
                            // That only bounds the minimum from above; the curves may come closer
                            // elsewhere.
                            Place(*c2, 1.0, Krx3DVector(p[0] - q[0] + 0.05, p[1] - q[1], p[2] - q[2] - 0.02));
                            break;
                        case 3:  // far
                            Place(*c2, 1.0, Krx3DVector(60.0, -40.0, 25.0));
                            break;
                        default:  // one curve much longer than the other
                            // Scaling happens first, so the shift of 3 is not multiplied by 25.
                            Place(*c2, 25.0, Krx3DVector(3.0, 0.0, 0.0));
                            break;
                    }
                    CheckPair(*c1, *c2, 0.0, 0.0, check);
                }
            }
        }
    }
    // Each miss has already been reported by CheckPair; this line adds the total and the number of
    // pairs that were compared.
    EXPECT_EQ(check.misses, 0) << "of " << check.pairs;
}

TEST(CurvePairDistance, WidenedRangesAreSearchedWhole) {
    std::mt19937 rng(4242);
    PairCheck check;
    for (int k = 0; k < 30; ++k) {
        const int order = 2 + k % 6;
        CurveRef c1 = RandomCurve(rng, order, 1 + k % 3, k % 4 == 3, k % 3);
        // The second order is three steps from the first in a cycle of six, so the two always
        // differ: k = 0 pairs orders 2 and 5. The first span count changes with each k and this
        // one with each third k, so k = 0 to 8 meets the nine span combinations.
        CurveRef c2 = RandomCurve(rng, 2 + (k + 3) % 6, 1 + (k / 3) % 3, false, 2);
        if (k % 5 == 4) {
            // Extended by the tangent blend instead of the end span's polynomial.
            c1->SetExtensionMode(1);
        }
        // The two conditions run through four cases: k = 0 widens only the start, k = 1 only the
        // end, k = 2 both, and k = 3 neither.
        const double start = k % 2 == 0 ? 0.3 : 0.0;
        const double end = k % 3 != 0 ? 0.25 : 0.0;
        CheckPair(*c1, *c2, start, end, check);
    }
    EXPECT_EQ(check.misses, 0) << "of " << check.pairs;
}

TEST(CurvePairDistance, ClosedPeriodicFamiliesHaveNoMiss) {
    // Knots of multiplicity 1 at both ends make a periodic family.
    std::mt19937 rng(32);
    PairCheck check;
    for (const int order : {3, 4, 5}) {
        const KrxKnotVector kv = PeriodicKnots(order);
        // Without this the test could pass on ordinary clamped curves and say nothing about
        // periodic ones.
        ASSERT_TRUE(kv.IsPeriodic());
        const CurveRef closed = RandomPolynomialCurve(rng, kv);
        for (int k = 0; k < 3; ++k) {
            CurveRef other = RandomCurve(rng, 2 + (order + k) % 6, 1 + k, k == 1, k);
            // The closed curve is passed first and then second, because the query has to find the
            // minimum whichever argument is the closed one.
            CheckPair(*closed, *other, 0.0, 0.0, check);
            // For k = 2 the extension of 0.2 applies to both curves, so the closed one is also
            // searched before the start of its domain.
            CheckPair(*other, *closed, k == 2 ? 0.2 : 0.0, 0.0, check);
        }
    }
    EXPECT_EQ(check.misses, 0) << "of " << check.pairs;
}

TEST(CurvePairDistance, SegmentsWhoseNearestPointIsAnEnd) {
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {3, -1, 1}, d[3] = {2, 2, 1};
    CurveRef first = Segment(a, b);
    CurveRef second = Segment(c, d);
    // The nearest points: the end (1, 0, 0) and its foot on the second
    // segment, (2.5, 0.5, 1): distance sqrt(3.5).
    double t1 = 0.0, t2 = 0.0;
    // The foot follows from projecting (1, 0, 0) on the second segment's direction (-1, 3, 0): 5 /
    // 10 = 0.5. The squared distance is 1.5^2 + 0.5^2 + 1^2 = 3.5. The foot's x of 2.5 lies beyond
    // the first segment, which is why its end is nearest.
    const double squared = CurveCurveDistance(first.Get(), second.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
    EXPECT_NEAR(squared, 3.5, 1e-12);
    EXPECT_NEAR(t1, 1.0, 1e-12);
    EXPECT_NEAR(t2, 0.5, 1e-12);
    const Krx3DLine line{Krx3DPoint(a), Krx3DPoint(b)};
    double s1 = 0.0, s2 = 0.0;
    // The same answer is required through the line overload, this time with the end check on. Its
    // first parameter runs from 0 at the line's first point to 1 at its second.
    EXPECT_NEAR(LineCurveDistance(line, second.Get(), s1, s2, true, 1e-6), 3.5, 1e-12);
    EXPECT_NEAR(s1, 1.0, 1e-12);
}

TEST(CurvePairDistance, ContinuaOfMinimaGiveOneOfThemTheSameEveryTime) {
    // Two curves and their known distance, which is plain and not squared; the query's result
    // needs a square root before it is compared.
    struct Case {
        CurveRef first;
        CurveRef second;
        double distance;
    };
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {1, 0.5, 0}, d[3] = {7, 0.5, 0};
    const double e[3] = {6, 0.5, 0}, f[3] = {-2, 0.5, 0};
    std::vector<Case> cases;
    // The segments overlap for x from 1 to 4, and each pair of points with equal x there is 0.5
    // apart, so no single parameter pair is the right one.
    cases.push_back({Segment(a, b), Segment(c, d), 0.5});    // parallel, overlapping in part
    // The second segment runs backwards from x = 6 to x = -2, so the matching parameters move in
    // opposite directions: t1 = 0 pairs with t2 = 0.75, and t1 = 1 with t2 = 0.25.
    cases.push_back({Segment(a, b), Segment(e, f), 0.5});    // antiparallel
    cases.push_back({HalfCircle(2.0, 0.0), HalfCircle(3.0, 0.0), 1.0});  // a curve and its offset
    cases.push_back({HalfCircle(2.0, 0.0), HalfCircle(2.0, 0.0), 0.0});  // a curve and itself
    cases.push_back({HalfCircle(2.0, 0.0), HalfCircle(2.0, 0.7), 0.7});
    cases.push_back({Circle(2.0, 0.0, true), Circle(3.0, 0.0, true), 1.0});
    // The tolerance below comes to 1e-9 * 0.001 + 1e-12 = 2e-12 on curves of radius 20, so the
    // answer must be good to nearly the last digits of a double.
    cases.push_back({Circle(20.0, 0.0, true), Circle(20.001, 0.0, true), 0.001});  // far below the size
    cases.push_back({Circle(1.0, 0.0, true), Circle(30.0, 0.0, true), 29.0});
    for (const Case& k : cases) {
        double t1 = 0.0, t2 = 0.0;
        const double squared = CurveCurveDistance(k.first.Get(), k.second.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        ASSERT_GE(squared, 0.0);
        EXPECT_NEAR(std::sqrt(squared), k.distance, 1e-9 * k.distance + 1e-12);
        // Which of the equal minima is returned is left open. The test asks only that the reported
        // parameters attain the distance.
        EXPECT_NEAR(PointDistance(*k.first, t1, *k.second, t2), k.distance, 1e-9 * k.distance + 1e-12);
        // The second call starts from the same output values as the first. Comparing bits demands
        // the same choice among equal minima, with no tolerance for drift.
        double u1 = 0.0, u2 = 0.0;
        const double again = CurveCurveDistance(k.first.Get(), k.second.Get(), u1, u2, false, 0.0, 1, 0.0, 0.0, -1);
        EXPECT_EQ(Bits(again), Bits(squared));
        EXPECT_EQ(Bits(u1), Bits(t1));
        EXPECT_EQ(Bits(u2), Bits(t2));
    }
}

TEST(CurvePairDistance, NearCopiesOfACurveHaveNoMiss) {
    // A curve against a copy of itself moved a little, its control points
    // disturbed or not: long shallow valleys of nearly equal distances.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> disturbance(-1e-3, 1e-3);
    int misses = 0;
    for (int k = 0; k < 16; ++k) {
        const int order = 2 + k % 7;
        // The generator's state is copied before the first curve is drawn, so the second call,
        // with equal arguments, repeats the same draws and yields the same curve. Taking the copy
        // after that draw would give two unrelated curves.
        std::mt19937 same = rng;
        CurveRef c1 = RandomCurve(rng, order, 1 + k % 4, k % 3 == 0, k % 3);
        CurveRef c2 = RandomCurve(same, order, 1 + k % 4, k % 3 == 0, k % 3);
        if (k % 2 == 1) {
            for (int i = 0; i < c2->GetKnotVectorConst().GetNumberOfControlPoints(); ++i) {
                // Four values leave room for the weight of a rational curve. Only the first three
                // are disturbed; the fourth is written back as it was read.
                std::vector<double> values(4, 1.0);
                c2->GetControlPointRaw(0, i, values.data());
                for (int c = 0; c < 3; ++c) {
                    values[static_cast<std::size_t>(c)] += disturbance(rng);
                }
                c2->SetControlPointRaw(0, i, values.data());
            }
        }
        // The lift is 0, 0.01, 0.02 or 0.03. When k is a multiple of 4 the copy is neither lifted
        // nor disturbed, so the two curves coincide and the minimum is zero along their whole
        // length.
        Place(*c2, 1.0, Krx3DVector(0.0, 0.0, (k % 4) * 0.01));
        double t1 = 0.0, t2 = 0.0;
        const double squared = CurveCurveDistance(c1.Get(), c2.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        ASSERT_GE(squared, 0.0);
        const double d = PointDistance(*c1, t1, *c2, t2);
        const double reference = KrxCurveBruteForce::BrutePairDistance(*c1, 0.0, 1.0, *c2, 0.0, 1.0);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(d, reference)) << k << ": " << d << " above " << reference;
        misses += KrxCurveBruteForce::IsMiss(d, reference);
    }
    EXPECT_EQ(misses, 0);
}

TEST(CurvePairDistance, CurvesOnSurfacesAndArcsHaveNoMiss) {
    std::mt19937 rng(6060);
    std::uniform_real_distribution<double> uv(0.05, 0.95);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int misses = 0;
    for (int k = 0; k < 60; ++k) {
        CurveRef other = RandomCurve(rng, 2 + k % 5, 1 + k % 3, k % 4 == 1, k % 3);
        HevKrRefPtr<KrxCurve> curve;
        // Even rounds build a curve lying on a surface, odd rounds a circular arc. Neither is the
        // NURBS type of the other curve, so the query is exercised through the general curve
        // interface.
        if (k % 2 == 0) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = 2 + k % 3;
            spec.orderV = 2 + (k / 2) % 3;
            spec.spansU = 1 + k % 2;
            spec.spansV = 2;
            spec.rational = k % 4 == 2;
            const KrxNurbsDiPar surface = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            const KrxKnotVector knots = RandomKnots(rng, 2 + k % 3, 2, k % 3);
            std::vector<double> values;
            // Two values per control point, each between 0.05 and 0.95. A polynomial spline stays
            // within the hull of its control points, so the whole parameter curve stays in that
            // square.
            for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
                values.push_back(uv(rng));
                values.push_back(uv(rng));
            }
            const KrxNurbsMonoForm parameterCurve(values, knots, 2, 1, false);
            curve = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(parameterCurve, surface));
        } else {
            const double centre[3] = {unit(rng), unit(rng), unit(rng)};
            // The two directions need not be perpendicular or of unit length, but they can never
            // be parallel: the first component is 1 in one and 0 in the other.
            const double x[3] = {1.0, unit(rng), 0.0};
            const double y[3] = {0.0, 1.0, unit(rng)};
            curve = HevKrRefPtr<KrxCurve>::Adopt(new KrxCircle(centre, 1.0 + 3.0 * unit(rng), x, y, true, 0.3, 4.0));
        }
        // The other curve moved so that a point of each comes near.
        double p[3], q[3];
        // The arc's domain need not be [0, 1], so both the sample point and the brute-force range
        // are taken from the curve itself.
        const double a = curve->GetStartParameter(), b = curve->GetEndParameter();
        EvaluateCurve3(*curve, a + unit(rng) * (b - a), p);
        EvaluateCurve3(*other, unit(rng), q);
        // The chosen points end up 0.1 apart along x, so the minimum is at most about 0.1.
        Place(*other, 1.0, Krx3DVector(p[0] - q[0] + 0.1, p[1] - q[1], p[2] - q[2]));
        double t1 = 0.0, t2 = 0.0;
        const double squared = CurveCurveDistance(curve.Get(), other.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        ASSERT_GE(squared, 0.0);
        const double d = PointDistance(*curve, t1, *other, t2);
        EXPECT_NEAR(std::sqrt(squared), d, 1e-12 * (1.0 + d));
        const double reference = KrxCurveBruteForce::BrutePairDistance(*curve, a, b, *other, 0.0, 1.0, 300);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(d, reference)) << k << ": " << d << " above " << reference;
        misses += KrxCurveBruteForce::IsMiss(d, reference);
    }
    EXPECT_EQ(misses, 0);
}

TEST(CurvePairDistance, SegmentsAgainstRandomCurvesHaveNoMiss) {
    std::mt19937 rng(9090);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    int misses = 0;
    for (int k = 0; k < 40; ++k) {
        CurveRef curve = RandomCurve(rng, 2 + k % 7, 1 + k % 4, k % 3 == 1, k % 3);
        double a[3], b[3];
        for (int c = 0; c < 3; ++c) {
            a[c] = coordinate(rng);
            b[c] = coordinate(rng);
        }
        // The random end points are drawn first and then replaced, so this case does not shift the
        // random sequence of later rounds. Both ends of the curve lie 0.1 from the matching
        // segment end, which sets up two competing near minima.
        if (k % 5 == 0) {
            // Parallel to the curve's end chord, close by.
            EvaluateCurve3(*curve, 0.0, a);
            EvaluateCurve3(*curve, 1.0, b);
            a[2] += 0.1;
            b[2] += 0.1;
        }
        const Krx3DLine line{Krx3DPoint(a), Krx3DPoint(b)};
        double t1 = -1.0, t2 = -1.0;
        const double squared = LineCurveDistance(line, curve.Get(), t1, t2, false, 0.0);
        ASSERT_GE(squared, 0.0);
        ASSERT_GE(t1, 0.0);
        ASSERT_LE(t1, 1.0);
        // The line's parameter must mean the same as the segment's, a fraction of the way from a
        // to b. Evaluating the segment at t1 would expose a different convention.
        CurveRef segment = Segment(a, b);
        const double d = PointDistance(*segment, t1, *curve, t2);
        EXPECT_NEAR(std::sqrt(squared), d, 1e-12 * (1.0 + d));
        const double reference = KrxCurveBruteForce::BrutePairDistance(*segment, 0.0, 1.0, *curve, 0.0, 1.0);
        misses += KrxCurveBruteForce::IsMiss(d, reference);
    }
    EXPECT_EQ(misses, 0);
}

TEST(CurvePairDistance, WiresAnswerTheSmallestPairMinimum) {
    std::mt19937 rng(777);
    int misses = 0;
    for (int k = 0; k < 16; ++k) {
        std::vector<CurveRef> a, b;
        for (int i = 0; i < 2 + k % 2; ++i) {
            a.push_back(RandomCurve(rng, 2 + (k + i) % 6, 1 + i % 3, (k + i) % 3 == 0, (k + i) % 3));
        }
        for (int i = 0; i < 2; ++i) {
            b.push_back(RandomCurve(rng, 3 + (k + i) % 5, 1 + (k + i) % 3, false, 2));
        }
        // The references are converted to the base curve type in the same order. The curve numbers
        // in the contacts index these two vectors.
        std::vector<HevKrRefPtr<KrxCurve>> ca(a.begin(), a.end()), cb(b.begin(), b.end());
        KrxWire w1(ca);
        KrxWire w2(cb);
        KrxWireContacts contacts;
        const double m = WireWireDistance(&w1, &w2, contacts, 1e-9, false, 0.0, 0.0, 0.01);
        ASSERT_GE(m, 0.0);
        // Infinity lets the first pair set the minimum. The result over the pairs is the wire
        // distance, since a wire is the union of its curves.
        double reference = std::numeric_limits<double>::infinity();
        for (const CurveRef& x : a) {
            for (const CurveRef& y : b) {
                reference = std::min(reference, KrxCurveBruteForce::BrutePairDistance(*x, 0.0, 1.0, *y, 0.0, 1.0, 120));
            }
        }
        // The wire query returns a squared distance as well, while the reference is a plain one.
        misses += KrxCurveBruteForce::IsMiss(std::sqrt(m), reference);
        // Every contact's measure is that of its points.
        for (std::size_t c = 0; c < contacts.measures.size(); ++c) {
            const double d = PointDistance(*ca[static_cast<std::size_t>(contacts.curves1[c])], contacts.parameters1[c],
                                           *cb[static_cast<std::size_t>(contacts.curves2[c])], contacts.parameters2[c]);
            EXPECT_NEAR(std::sqrt(contacts.measures[c]), d, 1e-9 * (1.0 + d));
        }
    }
    EXPECT_EQ(misses, 0);
}

TEST(CurvePairDistance, SurfaceBoundariesHaveNoMiss) {
    std::mt19937 rng(2468);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int misses = 0;
    for (int trial = 0; trial < 32; ++trial) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        // The two orders cycle at different rates, so sixteen successive trials meet the sixteen
        // combinations of orders. The two sides below do the same: trial 5 takes side 1 of the
        // first surface and side 2 of the second.
        spec.orderU = 2 + trial % 4;
        spec.orderV = 2 + (trial / 4) % 4;
        spec.spansU = 1 + trial % 3;
        spec.spansV = 1 + (trial / 3) % 3;
        spec.rational = trial % 2 == 1;
        spec.kink = (trial / 2) % 3;
        KrxNurbsDiPar a = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        KrxNurbsDiPar b = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        b.Transform(Krx3x3Matrix(), Krx3DVector(2.0 * unit(rng) - 1.0, 1.0 + 2.0 * unit(rng), 2.0 * unit(rng) - 1.0));
        const int sideA = trial % 4;
        const int sideB = (trial / 4 + trial) % 4;
        double uvA[2], uvB[2];
        const double squared = BoundaryBoundaryDistance(sideA, &a, sideB, &b, uvA, uvB);
        ASSERT_GE(squared, 0.0);
        // The boundary point of a side at x in [0, 1], by surface evaluation.
        auto side = [](const KrxNurbsDiPar& s, int which, double x, double* P) {
            const double u = s.GetStartU() + x * (s.GetEndU() - s.GetStartU());
            const double v = s.GetStartV() + x * (s.GetEndV() - s.GetStartV());
            double uv[2];
            // Sides 0 and 2 run along u at the start and end of v; sides 1 and 3 run along v at
            // the start and end of u. The parity test on the reported parameters further down
            // depends on this numbering.
            switch (which) {
                case 0: uv[0] = u; uv[1] = s.GetStartV(); break;
                case 1: uv[0] = s.GetStartU(); uv[1] = v; break;
                case 2: uv[0] = u; uv[1] = s.GetEndV(); break;
                default: uv[0] = s.GetEndU(); uv[1] = v; break;
            }
            double out[8] = {};
            s.EvaluateRaw(uv, KrxSurfaceBruteForce::SpanHoldingSide(s.GetKnotVectorU(), uv[0]),
                          KrxSurfaceBruteForce::SpanHoldingSide(s.GetKnotVectorV(), uv[1]), out);
            std::copy(out, out + 3, P);
        };
        auto distance = [&](double x, double y) {
            double P[3], Q[3];
            side(a, sideA, x, P);
            side(b, sideB, y, Q);
            return std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) +
                             (P[2] - Q[2]) * (P[2] - Q[2]));
        };
        // The inner search finds the nearest point of side B for a fixed x, and the outer one
        // minimises that over x. Together they cover the whole square of parameter pairs.
        const double reference = KrxCurveBruteForce::BruteMinimum(
            [&](double x) { return KrxCurveBruteForce::BruteMinimum([&](double y) { return distance(x, y); }, 0.0, 1.0, 100); }, 0.0,
            1.0, 100);
        // The reported parameters lie on the two sides and give the measure.
        double P[8] = {}, Q[8] = {};
        a.EvaluateRaw(uvA, true, true, P);
        b.EvaluateRaw(uvB, true, true, Q);
        const double d = std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) +
                                   (P[2] - Q[2]) * (P[2] - Q[2]));
        EXPECT_NEAR(std::sqrt(squared), d, 1e-12 * (1.0 + d));
        // The fixed coordinate must equal the side's bound exactly, with no tolerance. For side 2
        // that means uvA[1] is the end of v; for side 1, uvA[0] is the start of u.
        EXPECT_TRUE(sideA % 2 == 0 ? uvA[1] == (sideA == 0 ? a.GetStartV() : a.GetEndV())
                                   : uvA[0] == (sideA == 1 ? a.GetStartU() : a.GetEndU()));
        misses += KrxCurveBruteForce::IsMiss(d, reference);
    }
    EXPECT_EQ(misses, 0);
}

TEST(CurvePairDistance, BadInputGivesADefinedAnswer) {
    std::mt19937 rng(31);
    CurveRef good = RandomCurve(rng, 4, 2, false, 2);
    // Values no failing call would write by chance, so the checks below can tell that the outputs
    // were left alone.
    double t1 = 0.25, t2 = 0.75;
    // A control point that is not finite: no distance, outputs untouched.
    {
        const double knots[2] = {0.0, 1.0};
        const int mult[2] = {3, 3};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const std::vector<double> v = {0, 0, 0, nan, 1, 0, 2, 0, 0};
        CurveRef broken = CurveRef::Adopt(new KrxNurbsMonoForm(v, KrxKnotVector(3, 2, knots, mult), 3, 1, false));
        // The broken curve is tried in both argument positions, with and without the end check,
        // before the outputs are examined.
        for (const bool endCheck : {false, true}) {
            EXPECT_EQ(CurveCurveDistance(broken.Get(), good.Get(), t1, t2, endCheck, 1e-3, 1, 0.0, 0.0, -1), -1.0);
            EXPECT_EQ(CurveCurveDistance(good.Get(), broken.Get(), t1, t2, endCheck, 1e-3, 1, 0.0, 0.0, -1), -1.0);
        }
        EXPECT_EQ(t1, 0.25);
        EXPECT_EQ(t2, 0.75);
    }
    // An infinite extension leaves no finite range to search; a NaN one is
    // not above 0 and widens nothing.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(CurveCurveDistance(good.Get(), good.Get(), t1, t2, false, 0.0, 1, inf, 0.0, -1), -1.0);
    const double nanExtension = CurveCurveDistance(good.Get(), good.Get(), t1, t2, false, 0.0, 1, 0.0,
                                                   std::numeric_limits<double>::quiet_NaN(), -1);
    // The NaN extension leaves a curve measured against itself, so the answer must be a valid
    // near-zero square: below 1e-24, a distance below 1e-12.
    EXPECT_GE(nanExtension, 0.0);
    EXPECT_LT(nanExtension, 1e-24);
    // A zero-length curve is a point: the distance to the other curve.
    {
        const double p[3] = {1.0, 2.0, 3.0};
        CurveRef point = Segment(p, p);
        const double squared = CurveCurveDistance(point.Get(), good.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        ASSERT_GE(squared, 0.0);
        const double reference = KrxCurveBruteForce::BruteDistance(*good, Krx3DPoint(p), 0.0, 1.0);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(std::sqrt(squared), reference));
        // The same point as a line of zero length has no direction to project on, yet it must give
        // the same distance as the collapsed segment.
        const Krx3DLine line{Krx3DPoint(p), Krx3DPoint(p)};
        const double viaLine = LineCurveDistance(line, good.Get(), t1, t2, false, 0.0);
        ASSERT_GE(viaLine, 0.0);
        EXPECT_FALSE(KrxCurveBruteForce::IsMiss(std::sqrt(viaLine), reference));
    }
    // A curve against itself, and against a part of itself.
    {
        EXPECT_NEAR(CurveCurveDistance(good.Get(), good.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1), 0.0, 1e-24);
        // Clone and Split hand back raw pointers, which are released by hand below, unlike the
        // counted references elsewhere. The second piece may be null and is tested before its
        // release.
        KrxCurve* part = nullptr;
        good->Clone(part);
        KrxCurve* rest = nullptr;
        part->Split(0.6, false, rest);
        EXPECT_NEAR(CurveCurveDistance(good.Get(), part, t1, t2, false, 0.0, 1, 0.0, 0.0, -1), 0.0, 1e-24);
        part->Release();
        if (rest != nullptr) {
            rest->Release();
        }
    }
    // Empty wires.
    {
        KrxWire empty;
        KrxWire one(*good);
        KrxWireContacts contacts;
        EXPECT_EQ(WireWireDistance(&empty, &one, contacts, 0.01, false, 0.0, 0.0, 0.01), -1.0);
        EXPECT_EQ(WireWireDistance(&one, &empty, contacts, 0.01, false, 0.0, 0.0, 0.01), -1.0);
        EXPECT_TRUE(contacts.measures.empty());
    }
}

TEST(CurvePairDistance, SearchReportsItsWorkAndFailsForRangesNotFiniteOrOutOfWork) {
    std::mt19937 rng(5);
    CurveRef c1 = RandomCurve(rng, 6, 4, true, 0);
    CurveRef c2 = RandomCurve(rng, 5, 3, false, 1);
    const KrxCurvePairNearestAnswer answer = FindCurvePairNearest(*c1, 0.0, 1.0, *c2, 0.0, 1.0);
    ASSERT_TRUE(answer.found);
    EXPECT_FALSE(answer.exhausted);
    // A successful search reports how many pairs it visited; a count of zero would mean an answer
    // without any work.
    EXPECT_GT(answer.pairsVisited, 0);
    EXPECT_NEAR(answer.distanceSq, std::pow(PointDistance(*c1, answer.t1, *c2, answer.t2), 2), 1e-12);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(FindCurvePairNearest(*c1, nan, 1.0, *c2, 0.0, 1.0).found);
    EXPECT_FALSE(FindCurvePairNearest(*c1, 0.0, 1.0, *c2, 0.0, std::numeric_limits<double>::infinity()).found);
    // Out of work: reported, with no answer.
    const KrxCurvePairNearestAnswer starved = FindCurvePairNearest(*c1, 0.0, 1.0, *c2, 0.0, 1.0, 2);
    // The last argument, 2, caps the work. Running out must show in the exhausted flag, and a best
    // value found so far must not be passed off as the minimum.
    EXPECT_TRUE(starved.exhausted);
    EXPECT_FALSE(starved.found);
}

}  // namespace
