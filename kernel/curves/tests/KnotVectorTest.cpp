/*
 * Checks KrxKnotVector, which stores the distinct knots and multiplicities of a B-spline basis,
 * and KrxKnotIterator, which walks the same knots repeated by multiplicity. A typical case builds
 * a vector with KnotVectorMake, applies an edit and passes the result to ExpectKnots, which
 * compares the knots and also re-derives the control-point count and the span lookup. The cases
 * share no state and fall into construction, queries, editing, text dump and iteration. Many
 * expected values rest on a minimal knot spacing of 0.001, and on a vector counting as periodic
 * when its end multiplicity is below the order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxKnotSpanIterator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "testing/OrvaneTesting.h"

namespace {

// The count comes from knots alone, so mults must hold at least as many entries. Both vectors die
// on return, so the tests rely on the constructor copying the arrays. No spacing is passed, which
// leaves the default of 0.001 in force.
KrxKnotVector KnotVectorMake(int order, std::vector<double> knots, std::vector<int> mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// n is the sum of all multiplicities but the first.
int SumButFirst(const KrxKnotVector& kv) {
    // For multiplicities {4, 1, 4} this gives 1 + 4 = 5. In a clamped vector the first
    // multiplicity equals the order, so leaving it out is the usual "knot total minus order".
    int sum = 0;
    for (int i = 1; i < kv.GetNumberOfKnots(); ++i) {
        sum += kv.GetMultiplicity(i);
    }
    return sum;
}

// mults must be as long as knots. The ASSERT on the count leaves this helper before any index can
// run past the shorter side, but it does not stop the calling test, which goes on with its next
// line.
void ExpectKnots(const KrxKnotVector& kv, const std::vector<double>& knots, const std::vector<int>& mults) {
    ASSERT_EQ(kv.GetNumberOfKnots(), static_cast<int>(knots.size()));
    for (std::size_t i = 0; i < knots.size(); ++i) {
        EXPECT_NEAR(kv.GetKnot(static_cast<int>(i)), knots[i], 1e-12) << "knot " << i;
        EXPECT_EQ(kv.GetMultiplicity(static_cast<int>(i)), mults[i]) << "multiplicity " << i;
    }
    EXPECT_EQ(kv.GetNumberOfControlPoints(), SumButFirst(kv));
    // The first control point of every interval, swept up and down (the
    // span found last is kept between calls and must follow every edit).
    for (int pass = 0; pass < 2; ++pass) {
        // There is one interval fewer than there are knots, so an empty vector or a single knot
        // skips the loop.
        for (int k = 0; k + 1 < kv.GetNumberOfKnots(); ++k) {
            // The second pass mirrors the index: with 4 knots, k = 0 gives interval 2 and k = 2
            // gives interval 0.
            const int i = pass == 0 ? k : kv.GetNumberOfKnots() - 2 - k;
            // The span index grows by the multiplicity of each knot passed. With {4, 1, 2, 4} the
            // intervals 0, 1 and 2 have spans 0, 1 and 3.
            int span = 0;
            for (int j = 1; j <= i; ++j) {
                span += kv.GetMultiplicity(j);
            }
            // The midpoint lies strictly between two knots, so the question of which side of a
            // knot to take does not enter the expected span.
            EXPECT_EQ(kv.FindSpan(0.5 * (kv.GetKnot(i) + kv.GetKnot(i + 1)), true), span) << "interval " << i;
        }
    }
}

// Returns an owning string, so a c_str() taken from the caller's local stays valid while the file
// is open.
std::string Path(const OrvaneTesting::TempDir& dir, const char* name) { return dir.File(name).string(); }

}  // namespace

// ---------------------------------------------------------------- construction

TEST(KnotVectorConstruction, ArrayConstructorRaisesKnotsToTheMinimalSpacing) {
    // 0.0005 is closer to its predecessor than 0.001 and is raised to 0.001. The knot at 1.0
    // already has room and stays.
    const KrxKnotVector kv = KnotVectorMake(4, {0.0, 0.0005, 1.0}, {4, 1, 4});
    ExpectKnots(kv, {0.0, 0.001, 1.0}, {4, 1, 4});
    EXPECT_EQ(kv.GetNumberOfControlPoints(), 5);
    EXPECT_FALSE(kv.IsPeriodic());
    EXPECT_EQ(kv.GetOrder(), 4);
    EXPECT_EQ(kv.GetNumberOfSpans(), 2);
}

// Input is not sorted. Each knot is compared with its already corrected predecessor, so 1.0 after
// 2.0 becomes 2.001, and 1.5 then becomes 2.002. Multiplicities stay at their index.
TEST(KnotVectorConstruction, UnsortedKnotsArePushedUpInIndexOrder) {
    const KrxKnotVector kv = KnotVectorMake(3, {0.0, 2.0, 1.0, 1.5}, {3, 1, 1, 3});
    ExpectKnots(kv, {0.0, 2.0, 2.001, 2.002}, {3, 1, 1, 3});
    for (int i = 1; i < kv.GetNumberOfKnots(); ++i) {
        EXPECT_GT(kv.GetKnot(i), kv.GetKnot(i - 1));
    }
}

TEST(KnotVectorConstruction, PeriodicFlagFollowsTheFirstMultiplicity) {
    EXPECT_TRUE(KnotVectorMake(4, {0, 1, 2, 3}, {1, 1, 1, 1}).IsPeriodic());
    EXPECT_FALSE(KnotVectorMake(2, {0, 1, 2}, {2, 1, 2}).IsPeriodic());
}

TEST(KnotVectorConstruction, NullOrEmptyArraysGiveAnEmptyVector) {
    // A positive count with null arrays and, below, a negative count with valid arrays both end as
    // an empty vector.
    const KrxKnotVector a(4, 3, nullptr, nullptr);
    EXPECT_EQ(a.GetNumberOfKnots(), 0);
    EXPECT_EQ(a.GetNumberOfControlPoints(), 0);
    const double k[] = {0.0, 1.0};
    const int m[] = {2, 2};
    const KrxKnotVector b(2, -1, k, m);
    EXPECT_EQ(b.GetNumberOfKnots(), 0);
    // Index 0 is already out of range here; the getters answer 0 instead of reading storage.
    EXPECT_EQ(b.GetKnot(0), 0.0);
    EXPECT_EQ(b.GetMultiplicity(0), 0);
}

TEST(KnotVectorConstruction, VectorConstructorTakesTheSpacingAndCutsAWrongCount) {
    // With a spacing of 0.01 the middle knot 0.0001 rises to 0.01, ten times as far as the default
    // would move it.
    KrxKnotVector kv(3, 3, std::vector<double>{0.0, 0.0001, 1.0}, std::vector<int>{3, 1, 3}, 0.01);
    ExpectKnots(kv, {0.0, 0.01, 1.0}, {3, 1, 3});
    EXPECT_DOUBLE_EQ(kv.GetMinimalSpacing(), 0.01);

    // A count beyond what the vectors hold is cut to them.
    KrxKnotVector longer(3, 7, std::vector<double>{0.0, 1.0}, std::vector<int>{3, 3, 1}, 0.001);
    // The count 7 meets 2 knots and 3 multiplicities, so the shorter vector decides: 2 knots
    // remain and the spare multiplicity 1 is ignored.
    ExpectKnots(longer, {0.0, 1.0}, {3, 3});
    // A smaller count uses the first knots only.
    KrxKnotVector shorter(2, 2, std::vector<double>{0.0, 1.0, 2.0}, std::vector<int>{2, 2, 2}, 0.001);
    ExpectKnots(shorter, {0.0, 1.0}, {2, 2});
}

TEST(KnotVectorConstruction, BezierConstructorKeepsTheDomainOpen) {
    // Two knots of full multiplicity make a single span, so the number of control points equals
    // the order, here 3.
    const KrxKnotVector kv(3, 2.0, 5.0, 0.001);
    ExpectKnots(kv, {2.0, 5.0}, {3, 3});
    EXPECT_EQ(kv.GetNumberOfControlPoints(), 3);
    // The end 1.0 lies below the start 2.0. The start is kept and the end becomes start plus
    // spacing, 2.0 + 0.25 = 2.25; equal ends are treated the same way below.
    const KrxKnotVector degenerate(3, 2.0, 1.0, 0.25);
    ExpectKnots(degenerate, {2.0, 2.25}, {3, 3});
    const KrxKnotVector equal(2, 1.0, 1.0, 0.001);
    ExpectKnots(equal, {1.0, 1.001}, {2, 2});
}

TEST(KnotVectorConstruction, ReversalDescribesTheSameCurveBackwards) {
    const KrxKnotVector kv = KnotVectorMake(4, {0.0, 1.0, 3.0}, {4, 1, 4});
    // A knot t maps to first + last - t, which keeps the domain: 0 + 3 - 1 = 2. Doing it twice
    // therefore restores the input.
    const KrxKnotVector reversed(kv, true);
    ExpectKnots(reversed, {0.0, 2.0, 3.0}, {4, 1, 4});
    const KrxKnotVector twice(reversed, true);
    EXPECT_TRUE(twice.IsEqual(kv));

    // Uneven multiplicities show that they are mirrored along with the knots: 4.0 (1) goes to 1 +
    // 5 - 4 = 2.0 and 1.5 (2) goes to 4.5, so the inner pair 2, 1 becomes 1, 2.
    const KrxKnotVector uneven = KnotVectorMake(3, {1.0, 1.5, 4.0, 5.0}, {3, 2, 1, 3});
    const KrxKnotVector back(uneven, true);
    ExpectKnots(back, {1.0, 2.0, 4.5, 5.0}, {3, 1, 2, 3});
}

TEST(KnotVectorConstruction, CopyResetsTheSpacingAndReenforcesIt) {
    KrxKnotVector fine(3, 3, std::vector<double>{0.0, 0.0002, 1.0}, std::vector<int>{3, 1, 3}, 0.0001);
    // The copy constructor does not carry over the spacing of 0.0001. It goes back to 0.001 and
    // raises the knot 0.0002 to match, so a copy of a finely spaced vector can differ from its
    // source.
    const KrxKnotVector copy(fine);
    EXPECT_DOUBLE_EQ(copy.GetMinimalSpacing(), 0.001);
    EXPECT_DOUBLE_EQ(copy.GetKnot(1), 0.001);
    KrxKnotVector assigned;
    assigned.CopyFrom(fine);  // CopyFrom keeps the values and the spacing
    EXPECT_DOUBLE_EQ(assigned.GetKnot(1), 0.0002);
    EXPECT_DOUBLE_EQ(assigned.GetMinimalSpacing(), 0.0001);
}

TEST(KnotVectorConstruction, MoveLeavesAnEmptySource) {
    KrxKnotVector source = KnotVectorMake(3, {0, 1, 2}, {3, 1, 3});
    KrxKnotVector moved(std::move(source));
    ExpectKnots(moved, {0, 1, 2}, {3, 1, 3});
    // Reading the source after the move is intended: it has to be a valid empty vector, not merely
    // an unspecified one.
    EXPECT_EQ(source.GetNumberOfKnots(), 0);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.GetKnot(0), 0.0);
    KrxKnotVector target;
    // MoveFrom takes a plain lvalue, so nothing at the call warns that moved is emptied by it.
    target.MoveFrom(moved);
    ExpectKnots(target, {0, 1, 2}, {3, 1, 3});
    EXPECT_EQ(moved.GetNumberOfKnots(), 0);
    // Evaluating an emptied vector is harmless.
    std::vector<double> n;
    // The contents of n are not checked; the call just has to return with no knots to work on.
    moved.EvaluateBasis(0.5, true, n);
}

TEST(KnotVectorConstruction, IdentityAndReferenceCount) {
    // The object is made with new and given up through Release, not delete. It starts with one
    // reference, so a single Release brings the count to 0 and the pointer must not be used
    // afterwards.
    KrxKnotVector* kv = new KrxKnotVector(2, 0.0, 1.0, 0.001);
    EXPECT_TRUE(HevKrIsA<KrxKnotVector>(kv));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(kv));
    EXPECT_STREQ(kv->GetTypeDescriptor()->name, "KrxKnotVector");
    EXPECT_EQ(kv->GetRefCount(), 1);
    EXPECT_EQ(kv->Release(), 0);
}

// ---------------------------------------------------------------- queries and equality

TEST(KnotVectorQueries, DomainParametersAndLookup) {
    const KrxKnotVector kv = KnotVectorMake(3, {2.0, 3.0, 6.0}, {3, 2, 3});
    EXPECT_DOUBLE_EQ(kv.GetFirstKnot(), 2.0);
    EXPECT_DOUBLE_EQ(kv.GetLastKnot(), 6.0);
    EXPECT_DOUBLE_EQ(kv.GetLength(), 4.0);
    // (3 - 2) / 4 = 0.25, and the next line goes back by 2 + 0.25 * 4 = 3.
    EXPECT_DOUBLE_EQ(kv.NormalizeParameter(3.0), 0.25);
    EXPECT_DOUBLE_EQ(kv.DenormalizeParameter(0.25), 3.0);
    // Index 3 is one past the last knot. Out-of-range reads give 0, which is also a possible knot
    // value, so the result alone cannot tell a caller that the index was bad.
    EXPECT_EQ(kv.GetKnot(3), 0.0);
    EXPECT_EQ(kv.GetKnot(-1), 0.0);
    EXPECT_EQ(kv.GetMultiplicity(3), 0);
    // 3.0005 is 0.0005 away from knot 1 and within the tolerance. In the next line the nearest
    // knot to 4.0 is 1.0 away, more than 0.5, which gives -1.
    EXPECT_EQ(kv.FindKnotNear(3.0005, 0.001), 1);
    EXPECT_EQ(kv.FindKnotNear(4.0, 0.5), -1);
    EXPECT_DOUBLE_EQ(kv.WrapParameter(9.0), 9.0);  // clamped: unchanged
}

TEST(KnotVectorQueries, PeriodicWrapBringsParametersIntoTheDomain) {
    const KrxKnotVector kv = KnotVectorMake(3, {0.0, 1.0, 2.0, 4.0}, {1, 1, 1, 1});
    // The period is 4 - 0 = 4, so 5 becomes 1 and -1 becomes 3. The upper end itself is not folded
    // to 0: 4.0 stays 4.0.
    EXPECT_DOUBLE_EQ(kv.WrapParameter(5.0), 1.0);
    EXPECT_DOUBLE_EQ(kv.WrapParameter(-1.0), 3.0);
    EXPECT_DOUBLE_EQ(kv.WrapParameter(4.0), 4.0);
    // This parameter is a billion periods out. Doubles near 4e9 are about 5e-7 apart, hence the
    // loose tolerance.
    EXPECT_NEAR(kv.WrapParameter(4e9 + 1.0), 1.0, 1e-5);  // far away: no endless stepping
    // NaN and infinity belong to no period; they have to come back as they are, without hanging
    // the reduction.
    EXPECT_TRUE(std::isnan(kv.WrapParameter(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isinf(kv.WrapParameter(std::numeric_limits<double>::infinity())));
}

TEST(KnotVectorQueries, EqualityRules) {
    const KrxKnotVector a = KnotVectorMake(3, {0.0, 1.0, 2.0}, {3, 1, 3});
    // An offset of 5e-9 still counts as equal under the default tolerance, while the 0.1 of the
    // next vector does not.
    const KrxKnotVector near = KnotVectorMake(3, {0.0, 1.0 + 5e-9, 2.0}, {3, 1, 3});
    const KrxKnotVector far = KnotVectorMake(3, {0.0, 1.1, 2.0}, {3, 1, 3});
    const KrxKnotVector doubled = KnotVectorMake(3, {0.0, 1.0, 2.0}, {3, 2, 3});
    EXPECT_TRUE(a.IsEqual(a));
    EXPECT_FALSE(a.IsDifferent(a));
    EXPECT_TRUE(a.IsEqual(near));
    EXPECT_FALSE(a.IsEqual(far));
    EXPECT_TRUE(a.IsDifferent(far));
    // The knot values are identical here; the middle multiplicity alone makes the vectors unequal.
    EXPECT_FALSE(a.IsEqual(doubled));
    // The middle knots differ by 0.1, which 0.2 covers and 0.05 does not. The tolerance applies to
    // knot values: even 1.0 does not excuse n = 4 against n = 5 below.
    EXPECT_TRUE(a.IsEqualWithTolerance(far, 0.2));
    EXPECT_FALSE(a.IsEqualWithTolerance(far, 0.05));
    EXPECT_FALSE(a.IsEqualWithTolerance(doubled, 1.0));  // n differs
}

// ---------------------------------------------------------------- editing

TEST(KnotVectorEditing, InsertKnotCases) {
    // One InsertKnot call with the returned knot index, -1 for a refusal, and the whole vector
    // expected afterwards. A refused row repeats the starting knots to show that nothing changed.
    struct Case {
        double t;
        int count;
        int expectedIndex;
        std::vector<double> knots;
        std::vector<int> mults;
    };
    const std::vector<Case> cases = {
        {0.5, 1, 1, {0, 0.5, 1, 2}, {4, 1, 2, 4}},      // new knot
        {0.5, 9, 1, {0, 0.5, 1, 2}, {4, 3, 2, 4}},      // multiplicity cut to order - 1
        {1.0005, 1, 1, {0, 1, 2}, {4, 3, 4}},            // existing knot grows
        {1.0, 5, 1, {0, 1, 2}, {4, 3, 4}},               // grows to order - 1 at most
        {0.0, 1, -1, {0, 1, 2}, {4, 2, 4}},              // clamped end knot
        {2.0, 1, -1, {0, 1, 2}, {4, 2, 4}},              // clamped end knot
        {-0.5, 1, -1, {0, 1, 2}, {4, 2, 4}},             // below the domain
        {2.5, 1, -1, {0, 1, 2}, {4, 2, 4}},              // above the domain
    };
    for (const Case& c : cases) {
        // Each row needs a fresh vector, since an accepted insertion changes it. Inner knot 1
        // starts at multiplicity 2, so it has room for just one more below order 4.
        KrxKnotVector kv = KnotVectorMake(4, {0, 1, 2}, {4, 2, 4});
        // The tolerance argument is 0.0, yet 1.0005 has to meet knot 1 instead of creating a
        // neighbour 0.0005 away, which the minimal spacing would not allow.
        EXPECT_EQ(kv.InsertKnot(c.t, c.count, 0.0), c.expectedIndex) << "t = " << c.t;
        ExpectKnots(kv, c.knots, c.mults);
    }
    KrxKnotVector full = KnotVectorMake(4, {0, 1, 2}, {4, 3, 4});
    // The knot already has order - 1 = 3. The call still returns its index, so a non-negative
    // result does not prove that the multiplicity grew.
    EXPECT_EQ(full.InsertKnot(1.0, 1, 0.0), 1);
    ExpectKnots(full, {0, 1, 2}, {4, 3, 4});
    // A larger tolerance catches a farther knot.
    KrxKnotVector wide = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
    // 1.2 is 0.2 from knot 1, inside 0.25, so the multiplicity goes from 1 to 2 and no knot
    // appears at 1.2.
    EXPECT_EQ(wide.InsertKnot(1.2, 1, 0.25), 1);
    ExpectKnots(wide, {0, 1, 2}, {4, 2, 4});
}

TEST(KnotVectorEditing, InsertKnotOnAPeriodicVectorWrapsAndMayGrowTheEnds) {
    KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2, 3}, {1, 1, 1, 1});
    EXPECT_EQ(kv.InsertKnot(4.5, 1, 0.0), 2);  // 4.5 wraps to 1.5
    ExpectKnots(kv, {0, 1, 1.5, 2, 3}, {1, 1, 1, 1, 1});
    // On a periodic vector the first and last knot are the same point of the closed curve, so both
    // grow to 2. That is still below order 3, and the vector stays periodic.
    EXPECT_EQ(kv.InsertKnot(0.0, 1, 0.0), 0);
    ExpectKnots(kv, {0, 1, 1.5, 2, 3}, {2, 1, 1, 1, 2});
    EXPECT_TRUE(kv.IsPeriodic());
}

TEST(KnotVectorEditing, ChangeMultiplicityAtTheEndsChangesBothAndThePeriodicFlag) {
    KrxKnotVector kv = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
    // The change is relative: 4 - 2 = 2. Either end index edits both ends, as the call on index 2
    // shows when it brings them back to 4.
    EXPECT_TRUE(kv.ChangeMultiplicity(0, -2));
    ExpectKnots(kv, {0, 1, 2}, {2, 1, 2});
    EXPECT_TRUE(kv.IsPeriodic());
    EXPECT_TRUE(kv.ChangeMultiplicity(2, 2));
    ExpectKnots(kv, {0, 1, 2}, {4, 1, 4});
    EXPECT_FALSE(kv.IsPeriodic());
    // 1 + 3 = 4 would equal the order. Inner knots are limited to 1 through order - 1, whereas the
    // ends may reach the order itself.
    EXPECT_FALSE(kv.ChangeMultiplicity(1, 3));   // inner reaches order
    EXPECT_FALSE(kv.ChangeMultiplicity(1, -1));  // inner reaches 0
    EXPECT_FALSE(kv.ChangeMultiplicity(0, 1));   // end above order
    // Index 3 is one past the end. Like the other refusals it returns false and leaves the
    // multiplicities alone, which the final comparison confirms.
    EXPECT_FALSE(kv.ChangeMultiplicity(3, 1));
    EXPECT_FALSE(kv.ChangeMultiplicity(-1, 1));
    ExpectKnots(kv, {0, 1, 2}, {4, 1, 4});
}

TEST(KnotVectorEditing, RemoveKnotOnlyTakesInnerKnots) {
    KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2, 3}, {3, 2, 1, 3});
    // The whole knot goes at once, whatever its multiplicity, and the return value is the number
    // of knots left: 4 - 1 = 3.
    EXPECT_EQ(kv.RemoveKnot(1), 3);
    ExpectKnots(kv, {0, 2, 3}, {3, 1, 3});
    // Ends and bad indices are ignored but still return the current count, so success shows only
    // by comparing with the count before the call.
    EXPECT_EQ(kv.RemoveKnot(0), 3);
    EXPECT_EQ(kv.RemoveKnot(2), 3);
    EXPECT_EQ(kv.RemoveKnot(7), 3);
    ExpectKnots(kv, {0, 2, 3}, {3, 1, 3});
}

TEST(KnotVectorEditing, SetKnotMovesWithinItsNeighboursUnlessForced) {
    KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2}, {3, 1, 3});
    // The gap would be 2 - 1.9995 = 0.0005, below 0.001. The refusal covers the whole call: the
    // multiplicity 2 asked for here is not taken either.
    kv.SetKnot(1, 1.9995, 2, false);  // too close to the next knot
    ExpectKnots(kv, {0, 1, 2}, {3, 1, 3});
    kv.SetKnot(1, 1.5, 2, false);
    ExpectKnots(kv, {0, 1.5, 2}, {3, 2, 3});
    // Forcing skips the gap check, so the vector may hold knots closer than its spacing. A
    // multiplicity of 0 means keep the present one, here 2.
    kv.SetKnot(1, 1.9995, 0, true);
    ExpectKnots(kv, {0, 1.9995, 2}, {3, 2, 3});
    // 1.9995 - 1.9991 = 0.0004 is too small a gap, so the end knot stays at 0.
    kv.SetKnot(0, 1.9991, 0, false);  // the first knot must stay below the second
    EXPECT_DOUBLE_EQ(kv.GetKnot(0), 0.0);
    // End knots have a neighbour on one side only and may move outwards freely, which widens the
    // domain.
    kv.SetKnot(0, -1.0, 0, false);
    kv.SetKnot(2, 3.0, 0, false);
    ExpectKnots(kv, {-1, 1.9995, 3}, {3, 2, 3});
    // An end multiplicity sets both ends; the control-point count follows.
    kv.SetKnot(2, 3.0, 2, false);
    ExpectKnots(kv, {-1, 1.9995, 3}, {2, 2, 2});
    EXPECT_TRUE(kv.IsPeriodic());
    kv.SetKnot(9, 0.0, 3, false);  // no knot moves, the ends take the multiplicity
    ExpectKnots(kv, {-1, 1.9995, 3}, {3, 2, 3});
    EXPECT_FALSE(kv.IsPeriodic());
}

TEST(KnotVectorEditing, SetOrderRaisesAndLowersMultiplicities) {
    KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2, 3}, {3, 1, 2, 3});
    // Multiplicities shift by the change in order, here +2, so inner 1 and 2 become 3 and 4. Order
    // minus multiplicity stays the same, and with it the continuity at each knot.
    EXPECT_TRUE(kv.SetOrder(5));
    ExpectKnots(kv, {0, 1, 2, 3}, {5, 3, 4, 5});
    EXPECT_TRUE(kv.SetOrder(3));
    ExpectKnots(kv, {0, 1, 2, 3}, {3, 1, 2, 3});
    // The shift of -1 takes knot 1 from 1 to 0 and removes it, so lowering the order can lose
    // knots that raising it again would not bring back.
    EXPECT_TRUE(kv.SetOrder(2));  // knot 1 drops to 0 and goes
    ExpectKnots(kv, {0, 2, 3}, {2, 1, 2});
    // 2 is the lowest order accepted here; a refusal keeps the current order.
    EXPECT_FALSE(kv.SetOrder(1));
    EXPECT_EQ(kv.GetOrder(), 2);

    KrxKnotVector periodic = KnotVectorMake(3, {0, 1, 2, 3}, {1, 1, 1, 1});
    // The ends shift like the inner knots, from 1 to 2, instead of jumping to full multiplicity,
    // so 2 < 4 leaves the vector periodic.
    EXPECT_TRUE(periodic.SetOrder(4));
    ExpectKnots(periodic, {0, 1, 2, 3}, {2, 2, 2, 2});
    EXPECT_TRUE(periodic.IsPeriodic());
}

TEST(KnotVectorEditing, EndMultiplicitiesAndClamp) {
    KrxKnotVector kv = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
    kv.SetEndMultiplicities(2);  // c = 4 + 2 - 4
    ExpectKnots(kv, {0, 1, 2}, {2, 1, 2});
    EXPECT_TRUE(kv.IsPeriodic());
    kv.SetEndMultiplicities(-5);  // c out of range: nothing
    ExpectKnots(kv, {0, 1, 2}, {2, 1, 2});
    // Clamp sets both ends to the order, 4, and leaves the knot values and inner multiplicities as
    // they were.
    kv.Clamp();
    ExpectKnots(kv, {0, 1, 2}, {4, 1, 4});
    EXPECT_FALSE(kv.IsPeriodic());
}

TEST(KnotVectorEditing, DomainChanges) {
    KrxKnotVector kv = KnotVectorMake(3, {2, 3, 6}, {3, 1, 3});
    // Knots keep their relative place: (3 - 2) / 4 = 0.25.
    kv.SetDomain(0.0, 1.0);
    ExpectKnots(kv, {0, 0.25, 1}, {3, 1, 3});
    kv.SetDomain(5.0, 5.0005);  // shorter than the spacing: nothing
    ExpectKnots(kv, {0, 0.25, 1}, {3, 1, 3});
    EXPECT_FALSE(kv.SetDomainChecked(0.0, 0.0009));
    // The domain itself is long enough, but the first gap would shrink to 0.25 * 0.003 = 0.00075.
    EXPECT_FALSE(kv.SetDomainChecked(0.0, 0.003));  // neighbours would come closer than 0.001
    ExpectKnots(kv, {0, 0.25, 1}, {3, 1, 3});
    // The inner knot lands at -4 + 0.25 * 8 = -2.
    EXPECT_TRUE(kv.SetDomainChecked(-4.0, 4.0));
    ExpectKnots(kv, {-4, -2, 4}, {3, 1, 3});
}

TEST(KnotVectorEditing, FreeParameterFunctions) {
    std::vector<double> v{1.0, 2.0, 5.0};
    // The middle value becomes (2 - 1) / 4 * 8 = 2, so it happens to keep its number while the
    // ends move.
    EXPECT_TRUE(RescaleParameterVector(v, 0.0, 8.0));
    EXPECT_DOUBLE_EQ(v[1], 2.0);
    EXPECT_DOUBLE_EQ(v[2], 8.0);
    double a[] = {0.0, 0.0005};
    // The values span just 0.0005, too short to stretch; the array must come back unchanged.
    EXPECT_FALSE(RescaleParameterArray(2, a, 0.0, 1.0));
    EXPECT_DOUBLE_EQ(a[1], 0.0005);
    std::vector<double> w{0.0, 1.0, 2.0};
    // The source range is given explicitly instead of being read from the vector: 10 + (1 - 0) *
    // 10 / 2 = 15.
    EXPECT_TRUE(MapParameterVector(w, 0.0, 2.0, 10.0, 20.0));
    EXPECT_DOUBLE_EQ(w[1], 15.0);
    // A source range of zero length has no scale factor, since it would mean dividing by zero.
    EXPECT_FALSE(MapParameterVector(w, 1.0, 1.0, 0.0, 1.0));
}

TEST(KnotVectorEditing, RestrictCutsTheDomain) {
    KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2, 3, 4}, {3, 1, 2, 1, 3});
    // The new ends get full multiplicity. Knot 3 lies 0.0005 below the new end, closer than the
    // spacing, so the end at 3.0005 takes its place instead of sitting beside it.
    EXPECT_TRUE(kv.Restrict(0.5, 3.0005));
    ExpectKnots(kv, {0.5, 1, 2, 3.0005}, {3, 1, 2, 3});
    EXPECT_FALSE(kv.IsPeriodic());
    EXPECT_FALSE(kv.Restrict(-1.0, 10.0));  // nothing moves inwards
    // Both limits are inside the domain, but the rest would be 0.0005 long, so the call refuses
    // and changes nothing.
    EXPECT_FALSE(kv.Restrict(2.0, 2.0005));
    ExpectKnots(kv, {0.5, 1, 2, 3.0005}, {3, 1, 2, 3});
}

TEST(KnotVectorEditing, AppendJoinsAtTheLastKnot) {
    KrxKnotVector kv = KnotVectorMake(4, {0, 1}, {4, 4});
    const KrxKnotVector other = KnotVectorMake(4, {5, 6, 7}, {4, 1, 4});
    double joint = -1.0;
    // The other vector is shifted by 1 - 5 = -4 so that its first knot meets the last one here: 6
    // and 7 become 2 and 3. A joint multiplicity of 0 selects order - 1 = 3.
    EXPECT_EQ(kv.Append(other, joint, 0), 0);
    // joint receives the parameter of the seam in the joined vector.
    EXPECT_DOUBLE_EQ(joint, 1.0);
    ExpectKnots(kv, {0, 1, 2, 3}, {4, 3, 1, 4});
    EXPECT_EQ(kv.GetNumberOfControlPoints(), 4 + 5 - 1);

    // A joint multiplicity below order - 1 keeps the count of control points
    // the sum of the multiplicities.
    KrxKnotVector low = KnotVectorMake(4, {0, 1}, {4, 4});
    EXPECT_EQ(low.Append(other, joint, 1), 0);
    ExpectKnots(low, {0, 1, 2, 3}, {4, 1, 1, 4});

    KrxKnotVector different = KnotVectorMake(3, {0, 1}, {3, 3});
    // Return code 1 is a refusal. Orders have to match, and a periodic vector, tried below, has no
    // open end to append to.
    EXPECT_EQ(different.Append(other, joint, 0), 1);
    ExpectKnots(different, {0, 1}, {3, 3});
    KrxKnotVector periodic = KnotVectorMake(4, {0, 1, 2}, {1, 1, 1});
    EXPECT_EQ(periodic.Append(other, joint, 0), 1);
}

TEST(KnotVectorEditing, SplitKeepsOneSideAndHandsTheOtherBack) {
    // Order 4 with n = 1 + 2 + 4 = 7. The blocks below work on copies because Split edits the
    // vector it is called on.
    const KrxKnotVector original = KnotVectorMake(4, {0, 1, 2, 3}, {4, 1, 2, 4});
    {
        KrxKnotVector kv(original);
        KrxKnotVector* part = nullptr;
        // With false the vector keeps the part below the cut and the part above goes to the
        // pointer; true swaps the two. The last argument says whether the second part is wanted at
        // all.
        EXPECT_EQ(kv.Split(1.5, false, part, true), 1);
        ExpectKnots(kv, {0, 1, 1.5}, {4, 1, 4});
        ASSERT_NE(part, nullptr);
        // This piece has 2 + 4 = 6 control points and the kept one 1 + 4 = 5, together 11 = 7 + 4.
        ExpectKnots(*part, {1.5, 2, 3}, {4, 2, 4});
        // The cut knot gets full multiplicity on both sides: the pieces share
        // no control point, so together they hold n + order.
        EXPECT_EQ(kv.GetNumberOfControlPoints() + part->GetNumberOfControlPoints(),
                  original.GetNumberOfControlPoints() + 4);
        // The piece belongs to the caller, who has to release it.
        part->Release();
    }
    {
        KrxKnotVector kv(original);
        KrxKnotVector* part = nullptr;
        // Cutting at knot 2 adds no new knot: its multiplicity 2 is raised to 4 and it becomes the
        // end of both pieces.
        EXPECT_EQ(kv.Split(2.0, true, part, true), 1);  // at an existing knot
        ExpectKnots(kv, {2, 3}, {4, 4});
        ASSERT_NE(part, nullptr);
        ExpectKnots(*part, {0, 1, 2}, {4, 1, 4});
        part->Release();
    }
    {
        KrxKnotVector kv(original);
        KrxKnotVector* part = nullptr;
        // When the second part is not wanted the pointer stays null, and there is nothing to
        // release.
        EXPECT_EQ(kv.Split(1.5, true, part, false), 1);
        EXPECT_EQ(part, nullptr);
        ExpectKnots(kv, {1.5, 2, 3}, {4, 2, 4});
    }
    // The first two cuts lie 0.0005 from an end and would leave a piece shorter than the spacing;
    // the other two lie outside, and a clamped vector does not wrap them. All return 0.
    for (double t : {0.0005, 2.9995, -1.0, 4.0}) {
        KrxKnotVector kv(original);
        KrxKnotVector* part = nullptr;
        EXPECT_EQ(kv.Split(t, false, part, true), 0) << t;
        EXPECT_EQ(part, nullptr);
        EXPECT_TRUE(kv.IsEqual(original));
    }
}

TEST(KnotVectorEditing, SplitOfAPeriodicVectorOpensIt) {
    KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2, 3}, {1, 1, 1, 1});
    KrxKnotVector* part = nullptr;
    // Opening the vector already counts as success, so a return of 1 does not promise a piece;
    // callers must test the pointer.
    EXPECT_EQ(kv.Split(3.0, false, part, true), 1);  // at the seam: no piece
    EXPECT_EQ(part, nullptr);
    EXPECT_FALSE(kv.IsPeriodic());
    ExpectKnots(kv, {0, 1, 2, 3}, {3, 1, 1, 3});

    KrxKnotVector inner = KnotVectorMake(3, {0, 1, 2, 3}, {1, 1, 1, 1});
    // 4.5 - 3 = 1.5. Besides the full multiplicity at the cut, the old ends rise from 1 to 3, so
    // both pieces come out clamped.
    EXPECT_EQ(inner.Split(4.5, false, part, true), 1);  // wraps to 1.5
    ExpectKnots(inner, {0, 1, 1.5}, {3, 1, 3});
    ASSERT_NE(part, nullptr);
    ExpectKnots(*part, {1.5, 2, 3}, {3, 1, 3});
    part->Release();
}

TEST(KnotVectorEditing, SplitKeepReplacesThePreviousPiece) {
    KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2, 3}, {3, 1, 1, 3});
    KrxKnotVector* part = nullptr;
    // The vector keeps {0, 1, 2, 2.5}, and the second cut below works on that shortened domain.
    EXPECT_EQ(kv.SplitKeep(2.5, false, part), 1);
    ASSERT_NE(part, nullptr);
    ExpectKnots(*part, {2.5, 3}, {3, 3});
    // part still holds the first piece on entry, so it must be null or an owned piece, never an
    // uninitialised pointer. Releasing it before this call as well would give up the same
    // reference twice.
    EXPECT_EQ(kv.SplitKeep(0.5, true, part), 1);  // the first piece is released
    ASSERT_NE(part, nullptr);
    ExpectKnots(*part, {0, 0.5}, {3, 3});
    ExpectKnots(kv, {0.5, 1, 2, 2.5}, {3, 1, 1, 3});
    part->Release();
}

TEST(KnotVectorEditing, MergeOfEqualVectorsChangesNothing) {
    const KrxKnotVector a = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
    KrxKnotVector other(a);
    EXPECT_EQ(a.GetNumberOfControlPoints(), 5);
    KrxKnotVector self(a);
    // Merging a vector with itself is rejected with -1, distinct from 0, which says that neither
    // side needs a change.
    EXPECT_EQ(self.Merge(self, 0, 0, -1), -1);
    KrxKnotVector mergeSource(a);
    EXPECT_EQ(mergeSource.Merge(other, 0.0, 2.0, -1.0), 0);
    EXPECT_TRUE(other.IsEqual(a));
}

// The result is a sum of bits: 1 and 2 say this vector needs a reparametrisation or knot
// insertion, 4 and 8 say the same of the argument. The common vector is expected in the argument.
// An equal start and end, 0 and 0, select this vector's own domain, and a tolerance of -1 selects
// the default.
TEST(KnotVectorEditing, MergeCodesTellWhatEachSideNeeds) {
    // Same knots, other domain: the other needs only a reparametrisation.
    {
        KrxKnotVector a = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
        KrxKnotVector b = KnotVectorMake(4, {10, 15, 20}, {4, 1, 4});
        // The argument's knot 15 is halfway through [10, 20] and lands on 1, where the other side
        // already has a knot, so no insertion bit is set.
        EXPECT_EQ(a.Merge(b, 0, 0, -1), 4);
        ExpectKnots(b, {0, 1, 2}, {4, 1, 4});
    }
    // The target domain differs from this vector's: code 1, and the other's
    // too (it had [0, 2] as well).
    {
        KrxKnotVector a = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
        KrxKnotVector b = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
        // Both vectors stretch by a factor of 2, which takes the inner knot from 1 to 2.
        EXPECT_EQ(a.Merge(b, 0.0, 4.0, -1), 1 + 4);
        ExpectKnots(b, {0, 2, 4}, {4, 1, 4});
    }
    // Different inner knots: both need insertion.
    {
        KrxKnotVector a = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
        KrxKnotVector b = KnotVectorMake(4, {0, 0.5, 2}, {4, 2, 4});
        // The result is the union of the knots: this side lacks 0.5 and the argument lacks 1.
        EXPECT_EQ(a.Merge(b, 0, 0, -1), 2 + 8);
        ExpectKnots(b, {0, 0.5, 1, 2}, {4, 2, 1, 4});
    }
    // Order raise: the raised multiplicities reach both sides.
    {
        KrxKnotVector a = KnotVectorMake(3, {0, 1, 2}, {3, 1, 3});
        KrxKnotVector b = KnotVectorMake(4, {0, 1, 2}, {4, 1, 4});
        // Raising order 3 to 4 lifts this side's inner multiplicity from 1 to 2. The larger of 2
        // and 1 wins, so the argument needs an insertion although its order was already 4.
        EXPECT_EQ(a.Merge(b, 0, 0, -1), 2 + 8);
        ExpectKnots(b, {0, 1, 2}, {4, 2, 4});
        EXPECT_EQ(b.GetOrder(), 4);
    }
    // Knots closer than the tolerance meet at their mean.
    {
        KrxKnotVector a = KnotVectorMake(3, {0, 1.0, 2}, {3, 1, 3});
        KrxKnotVector b = KnotVectorMake(3, {0, 1.0004, 2}, {3, 2, 3});
        // (1.0 + 1.0004) / 2 = 1.0002, and the larger multiplicity, 2, is kept. Only this side
        // gains a multiplicity, so the code is 2; the small shift of the argument's knot sets no
        // bit.
        EXPECT_EQ(a.Merge(b, 0, 0, -1), 2);
        ExpectKnots(b, {0, 1.0002, 2}, {3, 2, 3});
    }
}

// ---------------------------------------------------------------- dump

TEST(KnotVectorDump, RoundTripKeepsSixteenDigits) {
    OrvaneTesting::TempDir dir;
    const std::string path = Path(dir, "kv.txt");
    // 1/3 and 2.718281828459045 need all their digits to survive the text form. The header count
    // checked below is 1 + 3 + 4 = 8.
    const KrxKnotVector kv = KnotVectorMake(4, {0.1, 1.0 / 3.0, 2.718281828459045, 3.0}, {4, 1, 3, 4});
    {
        // The inner scope destroys the writer before the file is read back, so its output is
        // complete by then.
        HevKrFile file(path.c_str(), false, false, false);
        kv.Write(file);
    }
    const std::string text = OrvaneTesting::ReadFileBytes(path);
    EXPECT_NE(text.find("KrxKnotVector\nOrder = 4\nNumberOfKnots = 4\nNumberOfControlPoints = 8\nPeriodic = 0\n"),
              std::string::npos);
    EXPECT_NE(text.find("knot 1 =   0.3333333333333333, mult = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("End Of KrxKnotVector\n"), std::string::npos);

    HevKrFile in(path.c_str(), true, false, false);
    KrxKnotVector back;
    EXPECT_TRUE(back.Read(in));
    EXPECT_TRUE(back.IsEqual(kv));
    // IsEqual would already accept an error of 5e-9, so this tighter bound is what proves that the
    // digits were kept.
    EXPECT_NEAR(back.GetKnot(2), 2.718281828459045, 1e-15);
}

TEST(KnotVectorDump, RoundTripUnderACommaDecimalLocale) {
    // A comma is also the separator in "knot 1 = 1.25, mult = 1", so a decimal comma would make
    // the line ambiguous. Writing and reading both happen while the guard lives.
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    const std::string path = Path(dir, "kv.txt");
    // End multiplicity 2 is below order 3, so this round trip also covers the periodic flag.
    const KrxKnotVector kv = KnotVectorMake(3, {0.5, 1.25, 7.75}, {2, 1, 2});
    {
        HevKrFile file(path.c_str(), false, false, false);
        kv.Write(file);
    }
    const std::string text = OrvaneTesting::ReadFileBytes(path);
    EXPECT_NE(text.find("1.25"), std::string::npos) << text;
    EXPECT_EQ(text.find("1,25"), std::string::npos) << text;
    HevKrFile in(path.c_str(), true, false, false);
    KrxKnotVector back;
    EXPECT_TRUE(back.Read(in));
    EXPECT_TRUE(back.IsEqual(kv));
    EXPECT_TRUE(back.IsPeriodic());
}

TEST(KnotVectorDump, WrongKeyLineConsumesOnlyThatLine) {
    OrvaneTesting::TempDir dir;
    const std::string path = Path(dir, "kv.txt");
    OrvaneTesting::WriteFileBytes(path, "KrxLine\nOrder = 3\n");
    HevKrFile in(path.c_str(), true, false, false);
    KrxKnotVector kv = KnotVectorMake(2, {0, 1}, {2, 2});
    // A foreign first line is consumed and nothing after it, so the reader's position stays
    // predictable for the caller, who finds the order line next.
    EXPECT_FALSE(kv.Read(in));
    ExpectKnots(kv, {0, 1}, {2, 2});
    HevKrString next;
    in.ReadLine(next);
    EXPECT_TRUE(next == HevKrString("Order = 3"));
}

TEST(KnotVectorDump, NullFilePointerDoesNothing) {
    KrxKnotVector kv = KnotVectorMake(2, {0, 1}, {2, 2});
    HevKrFile* none = nullptr;
    // The pointer forms accept null: writing does nothing, and reading reports false without
    // touching the vector.
    kv.WriteTo(none);
    EXPECT_FALSE(kv.ReadFrom(none));
    ExpectKnots(kv, {0, 1}, {2, 2});
}

TEST(KnotVectorDump, DamagedBlocksAreRefusedAndLeaveTheVector) {
    // The intact counterpart, read last, with n = 1 + 3 = 4. It shows that the refusals come from
    // the damage and not from the block layout.
    const std::string good =
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 3\nNumberOfControlPoints = 4\nPeriodic = 0\n"
        "knot 0 = 0, mult = 3\nknot 1 = 1, mult = 1\nknot 2 = 2, mult = 3\nEnd Of KrxKnotVector\n";
    const std::vector<std::string> damaged = {
        // order 0 and negative order
        "KrxKnotVector\nOrder = 0\nNumberOfKnots = 2\nNumberOfControlPoints = 0\nPeriodic = 1\n"
        "knot 0 = 0, mult = 0\nknot 1 = 1, mult = 0\nEnd Of KrxKnotVector\n",
        "KrxKnotVector\nOrder = -4\nNumberOfKnots = 2\nNumberOfControlPoints = 2\nPeriodic = 0\n"
        "knot 0 = 0, mult = 2\nknot 1 = 1, mult = 2\nEnd Of KrxKnotVector\n",
        // a huge order that would ask for huge work storage
        "KrxKnotVector\nOrder = 2000000000\nNumberOfKnots = 2\nNumberOfControlPoints = 2000000000\n"
        "Periodic = 0\nknot 0 = 0, mult = 2000000000\nknot 1 = 1, mult = 2000000000\nEnd Of KrxKnotVector\n",
        // negative and huge knot counts with too few lines
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = -5\nNumberOfControlPoints = 4\nPeriodic = 0\n"
        "End Of KrxKnotVector\n",
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2000000000\nNumberOfControlPoints = 4\nPeriodic = 0\n"
        "knot 0 = 0, mult = 3\nknot 1 = 1, mult = 3\nEnd Of KrxKnotVector\n",
        // a knot line that does not match
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2\nNumberOfControlPoints = 3\nPeriodic = 0\n"
        "knot 0 = zero, mult = 3\nknot 1 = 1, mult = 3\nEnd Of KrxKnotVector\n",
        // decreasing knots, a count that disagrees, a multiplicity above the order
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2\nNumberOfControlPoints = 3\nPeriodic = 0\n"
        "knot 0 = 1, mult = 3\nknot 1 = 0, mult = 3\nEnd Of KrxKnotVector\n",
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2\nNumberOfControlPoints = 7\nPeriodic = 0\n"
        "knot 0 = 0, mult = 3\nknot 1 = 1, mult = 3\nEnd Of KrxKnotVector\n",
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2\nNumberOfControlPoints = 5\nPeriodic = 0\n"
        "knot 0 = 0, mult = 5\nknot 1 = 1, mult = 5\nEnd Of KrxKnotVector\n",
        // a periodic flag that contradicts the multiplicities; non-finite knots
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2\nNumberOfControlPoints = 3\nPeriodic = 1\n"
        "knot 0 = 0, mult = 3\nknot 1 = 1, mult = 3\nEnd Of KrxKnotVector\n",
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2\nNumberOfControlPoints = 3\nPeriodic = 0\n"
        "knot 0 = 0, mult = 3\nknot 1 = inf, mult = 3\nEnd Of KrxKnotVector\n",
        // cut short
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 3\n",
        "KrxKnotVector\n",
    };
    OrvaneTesting::TempDir dir;
    const std::string path = Path(dir, "kv.txt");
    for (const std::string& text : damaged) {
        OrvaneTesting::WriteFileBytes(path, text);
        HevKrFile in(path.c_str(), true, false, false);
        // The starting knots 5 and 6 and the order 2 occur as such in none of the texts, so a read
        // that fails halfway and leaves something behind would show.
        KrxKnotVector kv = KnotVectorMake(2, {5, 6}, {2, 2});
        EXPECT_FALSE(kv.Read(in)) << text;
        ExpectKnots(kv, {5, 6}, {2, 2});
        EXPECT_EQ(kv.GetOrder(), 2);
        std::vector<double> n;
        // Evaluating afterwards checks that the internal work storage still fits the old order.
        // Order 2 has two basis functions per span, each 0.5 at 5.5, and they must add up to 1.
        kv.EvaluateBasis(5.5, true, n);
        EXPECT_NEAR(n[0] + n[1], 1.0, 1e-12);
    }
    OrvaneTesting::WriteFileBytes(path, good);
    HevKrFile in(path.c_str(), true, false, false);
    KrxKnotVector kv;
    EXPECT_TRUE(kv.Read(in));
    ExpectKnots(kv, {0, 1, 2}, {3, 1, 3});
}

TEST(KnotVectorDump, MissingContentLinesKeepTheFieldsOfTheTarget) {
    // The order line does not match: the target's order is kept, and the
    // block is usable with it.
    OrvaneTesting::TempDir dir;
    const std::string path = Path(dir, "kv.txt");
    OrvaneTesting::WriteFileBytes(path,
                                  "KrxKnotVector\nOrder: three\nNumberOfKnots = 2\nNumberOfControlPoints = 3\n"
                                  "Periodic = 0\nknot 0 = 0, mult = 3\nknot 1 = 4, mult = 3\nEnd Of KrxKnotVector\n"
                                  "next\n");
    HevKrFile in(path.c_str(), true, false, false);
    // The target's order has to be 3: it stands in for the unreadable line and must fit the
    // multiplicities 3 of the block.
    KrxKnotVector kv = KnotVectorMake(3, {1, 2}, {3, 3});
    EXPECT_TRUE(kv.Read(in));
    ExpectKnots(kv, {0, 4}, {3, 3});
    HevKrString next;
    in.ReadLine(next);
    EXPECT_TRUE(next == HevKrString("next"));  // the end line was consumed
}

// ---------------------------------------------------------------- knot iterator

// The strip above a kink: parameters the side rule still evaluates by the
// span below, checked against the interval search itself.
TEST(KnotVector, KinkStripIsWhereTheSideRuleStillTakesTheSpanBelow) {
    // Order 4: 3 is a kink, 2 a C1 knot.
    const KrxKnotVector kv = KnotVectorMake(4, {0.0, 0.4, 0.7, 1.0}, {4, 3, 2, 4});
    // The end of the strip is inclusive: that exact value still belongs to interval 0, and the
    // next larger double is the first one in interval 1.
    const double end = KrxKnotVector::SideStripEnd(0.4);
    EXPECT_GT(end, 0.4);
    EXPECT_EQ(kv.LocateKnotInterval(end, true, nullptr), 0);
    EXPECT_EQ(kv.LocateKnotInterval(std::nextafter(end, 1.0), true, nullptr), 1);
    double knot = -1.0;
    // Samples the first double above the knot, a point inside and the inclusive end. The knot
    // reported must be exactly the stored 0.4, so the comparison uses no tolerance.
    for (const double t : {std::nextafter(0.4, 1.0), 0.4 + 0.5e-8, end}) {
        EXPECT_TRUE(kv.IsInKinkStrip(t, knot)) << t;
        EXPECT_EQ(knot, 0.4);
    }
    // Not on the knot itself, not past the strip, not below the knot, not
    // above a C1 knot or the domain's ends.
    for (const double t : {0.4, std::nextafter(end, 1.0), 0.4 - 0.5e-8, 0.7 + 0.5e-8, 0.5e-8, 1.0 + 0.5e-8}) {
        // Knot 0.7 has multiplicity 2, below order - 1 = 3, so it is no kink and has no strip,
        // just like the two domain ends.
        EXPECT_FALSE(kv.IsInKinkStrip(t, knot)) << t;
    }
}

TEST(KnotIterator, ClampedSequence) {
    const KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2}, {3, 1, 3});
    // Each knot is repeated by its multiplicity, 3 + 1 + 3 = 7 entries, and the iterator's
    // position counts these entries, not the distinct knots.
    const double expected[] = {0, 0, 0, 1, 2, 2, 2};
    for (int x = 0; x < 7; ++x) {
        KrxKnotIterator it(&kv, x);
        double value = -1.0;
        EXPECT_TRUE(it.GetValue(value)) << x;
        EXPECT_DOUBLE_EQ(value, expected[x]) << x;
    }
    KrxKnotIterator past(&kv, 7);
    double value = -1.0;
    // Past the end the output is overwritten with 0, not left at -1. A negative start, by
    // contrast, is taken as position 0.
    EXPECT_FALSE(past.GetValue(value));
    EXPECT_EQ(value, 0.0);
    KrxKnotIterator before(&kv, -3);
    EXPECT_TRUE(before.GetValue(value));
    EXPECT_DOUBLE_EQ(value, 0.0);

    KrxKnotIterator walk(&kv, 0);
    for (int x = 1; x < 7; ++x) {
        // Next moves first and then reads, so the walk from position 0 begins with entry 1.
        EXPECT_TRUE(walk.Next(value));
        EXPECT_DOUBLE_EQ(value, expected[x]);
    }
    // The failed step still moves to the position past the end. That is why Previous can then
    // deliver all seven entries, beginning with the last one.
    EXPECT_FALSE(walk.Next(value));
    for (int x = 6; x >= 0; --x) {
        EXPECT_TRUE(walk.Previous(value)) << x;
        EXPECT_DOUBLE_EQ(value, expected[x]) << x;
    }
}

TEST(KnotIterator, PeriodicSequenceContinuesByWholePeriods) {
    const KrxKnotVector kv = KnotVectorMake(3, {0, 1, 2, 3}, {1, 1, 1, 1});
    // One period holds three entries and spans 3, so entry x has the value x. For example x = -7
    // is entry 2 of cycle -3: 2 - 9 = -7.
    for (int x = -7; x <= 9; ++x) {
        KrxKnotIterator it(&kv, x);
        double value = 0.0;
        EXPECT_TRUE(it.GetValue(value));
        EXPECT_DOUBLE_EQ(value, x) << x;
    }
    KrxKnotIterator walk(&kv, 2);
    double value = 0.0;
    for (int x = 1; x >= -5; --x) {
        EXPECT_TRUE(walk.Previous(value));
        EXPECT_DOUBLE_EQ(value, x);
    }
    // The direction is reversed at -5 without a new iterator, so the first value upwards must be
    // -4, neither repeated nor skipped.
    for (int x = -4; x <= 8; ++x) {
        EXPECT_TRUE(walk.Next(value));
        EXPECT_DOUBLE_EQ(value, x);
    }
}

TEST(KnotIterator, PeriodicWithMultipleKnots) {
    // Period 4: knots 0 (2), 1 (1), 3 (1), 4 (2): one period is 0 0 1 3.
    const KrxKnotVector kv = KnotVectorMake(4, {0, 1, 3, 4}, {2, 1, 1, 2});
    const double period[] = {0, 0, 1, 3};
    for (int x = -8; x < 12; ++x) {
        // Integer division truncates towards zero, so negative positions need rounding down by
        // hand: x = -5 gives cycle -((5 + 3) / 4) = -2 and k = 3, hence the value 3 - 8 = -5.
        const int cycle = (x >= 0) ? x / 4 : -((-x + 3) / 4);
        const int k = x - 4 * cycle;
        KrxKnotIterator it(&kv, x);
        double value = 0.0;
        EXPECT_TRUE(it.GetValue(value));
        EXPECT_DOUBLE_EQ(value, period[k] + 4.0 * cycle) << x;
        double back = 0.0;
        double forth = 0.0;
        // One step back and one forward must return to the same entry, also across a period seam
        // and inside the double knot.
        it.Previous(back);
        it.Next(forth);
        EXPECT_DOUBLE_EQ(forth, value) << x;
    }
}

TEST(KnotIterator, HoldsAReferenceOnTheKnotVector) {
    KrxKnotVector* kv = new KrxKnotVector(2, 0.0, 1.0, 0.001);
    {
        KrxKnotIterator it(kv, 0);
        // The iterator takes its own reference and gives it back at the end of the scope, so the
        // vector cannot disappear under a living iterator.
        EXPECT_EQ(kv->GetRefCount(), 2);
    }
    EXPECT_EQ(kv->GetRefCount(), 1);
    kv->Release();
    // A null vector is allowed; reading and stepping then simply report false.
    KrxKnotIterator none(nullptr, 0);
    double value = 1.0;
    EXPECT_FALSE(none.GetValue(value));
    EXPECT_FALSE(none.Next(value));
}

TEST(KnotVectorDump, AnUnterminatedRestEndsTheBlock) {
    // An in-memory reader hands out an unterminated rest again and again; a
    // damaged knot count must not make the reader take it millions of times.
    HevKrFileReadBuffer buffer(std::string(
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2000000000\nNumberOfControlPoints = 3\nPeriodic = 0\n"
        "knot 0 = 0, mult = 3"));
    KrxKnotVector kv = KnotVectorMake(2, {5, 6}, {2, 2});
    // The text promises two billion knots but ends in an unterminated first knot line, so the read
    // has to stop there and leave the vector as it was.
    EXPECT_FALSE(kv.Read(buffer));
    ExpectKnots(kv, {5, 6}, {2, 2});

    HevKrFileReadBuffer complete(std::string(
        "KrxKnotVector\nOrder = 3\nNumberOfKnots = 2\nNumberOfControlPoints = 3\nPeriodic = 0\n"
        "knot 0 = 0, mult = 3\nknot 1 = 2, mult = 3\nEnd Of KrxKnotVector"));
    // A missing line break after the end line is no damage. The same vector that refused the first
    // text now takes the new order and knots.
    EXPECT_TRUE(kv.Read(complete));
    ExpectKnots(kv, {0, 2}, {3, 3});
}
