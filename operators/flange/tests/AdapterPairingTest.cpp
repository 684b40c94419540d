// The adapter's pairing rules: whether two fillets sit on the same pair of
// supports, which ends of two curves belong together, and the corner-angle
// search that splits a closed boundary into four sides.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AdapterTestSupport.h"

namespace {

using namespace AdapterTestSupport;

TEST(AdapterPairing, SameSupportPairNeedsTwoNumbersEachFoundInTheOther) {
    struct Case {
        std::vector<int> a, b;
        int expected;
    };
    const Case cases[] = {
        {{2, 5}, {5, 2}, 1}, {{2, 5}, {2, 5}, 1}, {{2, 2}, {2, 5}, 1}, {{2, 5}, {2, 2}, 0},
        {{1, 2, 3}, {1, 2, 3}, 0}, {{1}, {1}, 0}, {{}, {}, 0}, {{2, 5}, {5, 7}, 0}, {{2, 5}, {2, 5, 7}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HevKrTopAdapterOperator::IsSameSupportPair(c.a, c.b), c.expected);
    }
}

// p and q are the ends of one curve, r and s the ends of the other. The
// answer is 1 when p belongs with s and q with r.
TEST(AdapterPairing, CrossedPairingFollowsTheShorterNonCrossingJoins) {
    struct Case {
        Krx3DPoint p, q, r, s;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        // Two opposite sides of a square, r opposite p: the direct joins are
        // the other two sides.
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, "square, r opposite p"},
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 1, "square, s opposite p"},
        // A trapezoid leaning over: s is nearer p than r is.
        {{0, 0, 0}, {2, 0, 0}, {1.5, 1, 0}, {0.5, 1, 0}, 1, "narrow top, s over p"},
        {{0, 0, 0}, {2, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}, 0, "narrow top, r over p"},
        // Skew curves far apart: the short direct joins do not cross.
        {{0, 0, 0}, {1, 0, 0}, {0, 0.2, 5}, {1, -0.2, 5}, 0, "skew, direct"},
        // The direct pairing is shorter at p but its joins cross in the
        // plane: the crossed pairing is taken.
        {{0, 0, 0}, {4, 0, 0}, {0.5, 1, 0}, {-3, 1, 0}, 1, "direct joins cross"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HevKrTopAdapterOperator::IsCrossedPairing(c.p, c.q, c.r, c.s), c.expected) << c.what;
    }
}

// A splitter that answers a number of pieces from the angle and records the
// angles it was asked for.
std::vector<double> g_adapterAskedAngles;
int (*g_adapterPieceCount)(double) = nullptr;

void AdapterCountingSplitter(const ObjectRef&, ObjectList& pieces, double angle, double) {
    g_adapterAskedAngles.push_back(angle);
    pieces.assign(g_adapterPieceCount(angle), ObjectRef());
}

int AdapterSearchWith(int (*count)(double), double angle, ObjectList& pieces) {
    g_adapterAskedAngles.clear();
    g_adapterPieceCount = count;
    std::vector<int> codes{1, 2};
    const int n = OpenAdapterOperator::SplitWireIntoFourSidesWith(&AdapterCountingSplitter, ObjectRef(), pieces,
                                                                  codes, angle);
    EXPECT_TRUE(codes.empty());
    return n;
}

constexpr double kAdapterDegree = 3.14159265358979323846 / 180.0;

TEST(AdapterPairing, FourSideSearchStopsAtFourPiecesAfterNineteenTrialsOrAtFortyFiveDegrees) {
    ObjectList pieces;
    // A given angle splits once.
    EXPECT_EQ(AdapterSearchWith([](double) { return 3; }, 10.0 * kAdapterDegree, pieces), 3);
    EXPECT_EQ(g_adapterAskedAngles.size(), 1u);
    EXPECT_NEAR(g_adapterAskedAngles[0], 10.0 * kAdapterDegree, 1e-15);

    // Four pieces between 12 and 13 degrees: up in steps of 5, then 0.5.
    auto band = [](double a) { return a < 12.0 * kAdapterDegree ? 6 : (a < 13.0 * kAdapterDegree ? 4 : 2); };
    EXPECT_EQ(AdapterSearchWith(band, 0.0, pieces), 4);
    ASSERT_GE(g_adapterAskedAngles.size(), 3u);
    EXPECT_NEAR(g_adapterAskedAngles[0], 5.0 * kAdapterDegree, 1e-12);
    EXPECT_NEAR(g_adapterAskedAngles[1], 10.0 * kAdapterDegree, 1e-12);
    EXPECT_NEAR(g_adapterAskedAngles[2], 15.0 * kAdapterDegree, 1e-12);
    // Too few at 15 after too many at 10: the step shrinks to 0.5 degree.
    EXPECT_NEAR(g_adapterAskedAngles[3], 14.5 * kAdapterDegree, 1e-12);
    const double last = g_adapterAskedAngles.back();
    EXPECT_GE(last, 12.0 * kAdapterDegree);
    EXPECT_LT(last, 13.0 * kAdapterDegree);

    // Always too many: the angle climbs to 45 degrees and stops there.
    EXPECT_EQ(AdapterSearchWith([](double) { return 7; }, 0.0, pieces), 7);
    EXPECT_NEAR(g_adapterAskedAngles.back(), 45.0 * kAdapterDegree, 1e-9);
    EXPECT_LE(g_adapterAskedAngles.size(), 19u);

    // Never four, flipping between too many and too few: 19 trials, the
    // pieces of the last one remain.
    auto flip = [](double a) { return a < 12.33 * kAdapterDegree ? 5 : 3; };
    const int n = AdapterSearchWith(flip, 0.0, pieces);
    EXPECT_EQ(g_adapterAskedAngles.size(), 19u);
    EXPECT_EQ(n, flip(g_adapterAskedAngles.back()));
    // A first count below four already divides the step.
    AdapterSearchWith([](double) { return 2; }, 0.0, pieces);
    ASSERT_GE(g_adapterAskedAngles.size(), 2u);
    EXPECT_NEAR(g_adapterAskedAngles[1], 4.5 * kAdapterDegree, 1e-12);
}

// A closed rectangle of four lines splits into its four sides; a given angle
// above the corners' 90 degrees leaves it whole.
TEST(AdapterPairing, FourSideSearchOnARectangle) {
    const ObjectRef rectangle =
        PolylineBody({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {0, 0, 0}});
    ObjectList pieces;
    std::vector<int> codes;
    EXPECT_EQ(HevKrTopAdapterOperator::SplitWireIntoFourSides(rectangle, pieces, codes, 0.0), 4);
    ASSERT_EQ(pieces.size(), 4u);
    for (const ObjectRef& piece : pieces) EXPECT_TRUE(piece);
    EXPECT_LE(HevKrTopAdapterOperator::SplitWireIntoFourSides(rectangle, pieces, codes, 100.0 * kAdapterDegree), 1);
    // Not a body: nothing.
    EXPECT_EQ(HevKrTopAdapterOperator::SplitWireIntoFourSides(ObjectRef(), pieces, codes, 0.0), 0);
}

TEST(AdapterPairing, EdgesOfABoundaryThatNobodyMarkedAreNotAllMarked) {
    EXPECT_FALSE(HevKrTopAdapterOperator::AreAllEdgesMarked(ObjectRef()));
    EXPECT_FALSE(HevKrTopAdapterOperator::AreAllEdgesMarked(LineBody({0, 0, 0}, {1, 0, 0})));
}

}  // namespace
