/*
 * Checks the setters and small helpers of the flange operator by calling them directly and reading
 * its fields back; no flange is ever built. Each test makes its own operator, so no state passes
 * between tests and their order doesn't matter. Within a test the order of calls does matter,
 * since later calls work on what earlier ones stored. The cases concentrate on edges: orders below
 * the minimum, angles more than half a turn apart, non-number input, mismatched point counts, null
 * handles and reference counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/HevKrConfig.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/tests/FlangeLawsTestSupport.h"

namespace HevKrTopFlangeOperatorTestScope {

using namespace FlangeLawsTestSupport;


namespace {

TEST(HevKrTopFlangeOperatorTest, ApproximationOrderNeverBelowTwo) {
    for (int order : {-3, 0, 1, 2, 5}) {
        auto op = MakeOperator();
        op->SetApproximation(order, 0, 0.01, 0.001, 0, 0.1, 0.0087, 0.087, 1, 0, 0, true);
        // Orders -3, 0 and 1 are all stored as 2, while 2 and 5 come back unchanged.
        EXPECT_EQ(op->approximationOrder, std::max(order, 2)) << order;
    }
}

// The stored angles differ from the given ones by whole turns, and
// neighbours never by more than pi.
TEST(HevKrTopFlangeOperatorTest, SetLawsUnwrapsAnglesByWholeTurns) {
    // Each angle is unwrapped against its already unwrapped neighbour, not against the raw one. In
    // {0.0, 3.5, 7.0, -7.0}, 3.5 becomes about -2.78, so 7.0 has to lose two turns to reach about
    // -5.57, and -7.0 then stays as it is. The table just under pi must not be shifted, and the
    // last one drops twenty turns at once.
    const std::vector<std::vector<double>> tables = {
        {0.1, 6.2}, {5.0}, {0.0, 3.5, 7.0, -7.0}, {-6.0, 6.0, 0.5}, {1.0, 1.0 + kPi - 1e-9}, {3.0, 3.0 + 40.0 * kPi}};
    for (const std::vector<double>& angles : tables) {
        auto op = MakeOperator();
        const std::vector<double> positions(angles.size(), 0.0), lengths(angles.size(), 1.0);
        op->SetLaws(positions, lengths, angles);
        ASSERT_EQ(op->angles.size(), angles.size());
        // The first angle anchors the sequence, so it is compared exactly.
        EXPECT_EQ(op->angles.front(), angles.front());
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const double turns = (op->angles[i] - angles[i]) / (2.0 * kPi);
            EXPECT_NEAR(turns, std::round(turns), 1e-9) << i;
            if (i > 0) {
                EXPECT_LE(std::fabs(op->angles[i] - op->angles[i - 1]), kPi + 1e-12) << i;
            }
        }
    }
    auto op = MakeOperator();
    op->SetLaws({0.0, 1.0}, {1.0, 1.0}, {0.1, 6.2});
    EXPECT_DOUBLE_EQ(op->angles[0], 0.1);
    // 6.2 lies 6.1 above 0.1, more than pi, so one turn comes off and leaves about -0.083.
    EXPECT_DOUBLE_EQ(op->angles[1], 6.2 - 2.0 * kPi);
}

// The main check is that SetLaws returns at all. No number of turns brings NaN near its neighbour,
// and 1e300 - 2 pi rounds back to 1e300, so taking off one turn at a time would never finish.
TEST(HevKrTopFlangeOperatorTest, SetLawsWithANonNumberAngleEnds) {
    auto op = MakeOperator();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    op->SetLaws({0.0, 0.5, 1.0}, {1.0, 1.0, 1.0}, {0.0, nan, 7.0});
    ASSERT_EQ(op->angles.size(), 3u);
    EXPECT_TRUE(std::isnan(op->angles[1]));
    op->SetLaws({0.0, 1.0}, {1.0, 1.0}, {0.0, 1e300});
    EXPECT_EQ(op->angles.size(), 2u);
}

TEST(HevKrTopFlangeOperatorTest, SetDirectionTwiceLeavesNoTransportFrame) {
    auto op = MakeOperator();
    op->TransportedNormal(Krx3DVector(1, 0, 0));
    // Proves that the frame exists first; otherwise the checks for its absence below would pass
    // without SetDirection having cleared anything.
    ASSERT_TRUE(op->initialTangent && op->initialNormal);
    op->SetDirection(Krx3DVector(0, 0, 3), Krx3DPoint(1, 2, 3), false);
    op->TransportedNormal(Krx3DVector(1, 0, 0));
    op->SetDirection(Krx3DVector(0, 4, 0), Krx3DPoint(), true);
    EXPECT_FALSE(op->initialTangent);
    EXPECT_FALSE(op->initialNormal);
    // The given vector has length 4, so a length of 1 shows that SetDirection normalises it.
    EXPECT_NEAR(op->direction.Length(), 1.0, 1e-15);
    EXPECT_NEAR(op->direction[1], 1.0, 1e-15);
    EXPECT_TRUE(op->normalType);
}

TEST(HevKrTopFlangeOperatorTest, CopyCurveIntoFirstAndLastRow) {
    auto op = MakeOperator();
    // Three columns along u, two rows across.
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001),
                                              3, false);
    for (int i = 0; i < 3; ++i) {
        surface->SetControlPoint(i, 0, Krx3DPoint(i, 0, 0));
        surface->SetControlPoint(i, 1, Krx3DPoint(i, 1, 0));
    }
    const auto before = [&](int i, int j) { return Krx3DPoint(i, j, 0); };
    // Two control points against three columns: neither copy may change the surface, not even in
    // part.
    auto other = Bezier({Krx3DPoint(0, 0, 5), Krx3DPoint(1, 0, 5)});
    op->CopyCurveToFirstRow(*surface, *other);
    op->CopyCurveToLastRow(*surface, *other);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            Krx3DPoint p;
            surface->GetControlPoint(i, j, p);
            EXPECT_EQ(p, before(i, j)) << i << " " << j;
        }
    }
    // Three points match the three columns, so both rows are replaced. The differing y values, 7
    // and -1, show that neither copy lands in the other's row.
    auto fitting = Bezier({Krx3DPoint(0, 7, 1), Krx3DPoint(1, 7, 2), Krx3DPoint(2, 7, 3)});
    op->CopyCurveToLastRow(*surface, *fitting);
    op->CopyCurveToFirstRow(*surface, *Bezier({Krx3DPoint(0, -1, 0), Krx3DPoint(1, -1, 0), Krx3DPoint(2, -1, 0)}));
    for (int i = 0; i < 3; ++i) {
        Krx3DPoint first, last;
        surface->GetControlPoint(i, 0, first);
        surface->GetControlPoint(i, 1, last);
        EXPECT_EQ(first, Krx3DPoint(i, -1, 0));
        EXPECT_EQ(last, Krx3DPoint(i, 7, i + 1));
    }
}

TEST(HevKrTopFlangeOperatorTest, OperatorThatNeverRanReleasesItsReferences) {
    auto config = HevKrMakeRef<HevKrConfig>();
    auto curve = HevKrTopFlangeOperator::ObjectHolder(CurveBody(Line(Krx3DPoint(), Krx3DPoint(1, 0, 0))));
    // Counts are compared with these starting values, so references held elsewhere don't matter.
    const int configCount = config->GetRefCount();
    const int curveCount = curve->GetRefCount();
    {
        HevKrRefPtr<HevKrTopFlangeOperator> op;
        CreateTopFlangeOperator(op, config);
        // A count of exactly 1 means that the handle is the sole owner, so leaving the block
        // destroys the operator and must give back both references.
        EXPECT_EQ(op->GetRefCount(), 1);
        EXPECT_EQ(config->GetRefCount(), configCount + 1);
        op->SetInputs(curve, HevKrTopFlangeOperator::ObjectHolder(), HevKrTopFlangeOperator::ObjectHolder(),
                      HevKrRefPtr<HevKrJournal>());
        EXPECT_EQ(curve->GetRefCount(), curveCount + 1);
        // The same handle again is not touched.
        op->SetInputs(curve, HevKrTopFlangeOperator::ObjectHolder(), HevKrTopFlangeOperator::ObjectHolder(),
                      HevKrRefPtr<HevKrJournal>());
        op->SetConfiguration(config);
        EXPECT_EQ(curve->GetRefCount(), curveCount + 1);
        EXPECT_EQ(config->GetRefCount(), configCount + 1);
    }
    EXPECT_EQ(config->GetRefCount(), configCount);
    EXPECT_EQ(curve->GetRefCount(), curveCount);
}

TEST(HevKrTopFlangeOperatorTest, HandlesOfOneFaceDoNotDiffer) {
    auto ground = GroundPlane();
    auto other = GroundPlane();
    HevKrRefPtr<HevKrTopFace> a, b, c;
    ground->ClosestFace(Krx3DPoint(1, 1, 1), a);
    ground->ClosestFace(Krx3DPoint(2, -1, 3), b);
    other->ClosestFace(Krx3DPoint(1, 1, 1), c);
    ASSERT_TRUE(a && b && c);
    // The handles must be distinct objects, or the next check would also pass with a plain pointer
    // comparison.
    ASSERT_NE(a.Get(), b.Get());
    EXPECT_FALSE(HevKrTopFlangeOperator::AreDifferent(a.Get(), b.Get()));
    EXPECT_FALSE(HevKrTopFlangeOperator::AreDifferent(a.Get(), a.Get()));
    // The same query point on a second, equally built body gives a different face: identity
    // counts, not geometry.
    EXPECT_TRUE(HevKrTopFlangeOperator::AreDifferent(a.Get(), c.Get()));
    EXPECT_TRUE(HevKrTopFlangeOperator::AreDifferent(a.Get(), nullptr));
    EXPECT_TRUE(HevKrTopFlangeOperator::AreDifferent(nullptr, a.Get()));
    EXPECT_FALSE(HevKrTopFlangeOperator::AreDifferent(nullptr, nullptr));
    EXPECT_TRUE(HevKrTopFlangeOperator::AreDifferent(ground.Get(), other.Get()));
}

TEST(HevKrTopFlangeOperatorTest, OneSidedFlagOnlyInShaftMode) {
    struct Case {
        bool shaft;
        std::vector<double> degrees;
        bool expected;
    };
    // In shaft mode the flag holds when both angles stay below 90 degrees: 80 and 89.9 set it, 80
    // and 100 don't. Without shaft mode even 60 and 60 leave it off.
    const Case cases[] = {
        {false, {60, 60}, false}, {true, {60, 60}, true}, {true, {80, 100}, false}, {true, {80, 89.9}, true}};
    for (const Case& c : cases) {
        auto op = MakeOperator();
        std::vector<double> angles;
        for (double d : c.degrees) angles.push_back(Degrees(d));
        op->SetLaws({0.0, 1.0}, {10.0, 10.0}, angles);
        op->SetFlangeParameters(2.0, 0.5, 2, true, Krx3DVector(0, 0, 1), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1, 1,
                                c.shaft, 0.6, true);
        // Called after both setters, because the result depends on the angles as well as on the
        // shaft argument.
        op->UpdateOneSidedFlag();
        EXPECT_EQ(op->oneSidedAngleLaw, c.expected) << c.shaft << " " << c.degrees[1];
    }
}

}  // namespace

}  // namespace HevKrTopFlangeOperatorTestScope
