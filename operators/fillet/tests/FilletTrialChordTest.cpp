// The chord of a trial fillet: on the planes at 90 degrees a trial radius r
// gives contacts r * sqrt(2) apart; sub-chains parted by open junctions give
// the largest of their chords and the section radius of the smallest.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

class FilletTrialChord : public UtilityTest::FreshFactoryTest {};

// A segment over the relative stretch [a, b] of a wedge fillet's trace.
HevKrRefPtr<HevKrTopFilletSegment310> FilletTrialChordPiece(fillet_pair::Pair& s, double a, double b,
                                            HevKrTopFilletOperator310* op) {
    const double L = s.t1 - s.t0;
    HevKrRefPtr<HevKrTopFilletSegment310> seg(
        dynamic_cast<HevKrTopFilletSegment310*>(CreateTopFilletSegment(s.f.Get(), 0, 0.1, op, nullptr).Get()));
    seg->SetRange(s.t0 + a * L, s.t0 + b * L, true);
    seg->SetFirstContactRange(s.t0, s.t1);
    seg->SetSecondContactRange(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

}  // namespace

TEST_F(FilletTrialChord, TheChordOfRightAngledPlanesIsTheRadiusTimesRootTwo) {
    fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    // Through the chain computation, as a chord fillet asks for it: the
    // chord replaces the radius.
    op->filletKind = 2;
    op->chordalType = 1;
    HevKrTopFilletOperator310::RunLists lists;
    fillet_pairs::ComputeChain(*op, lists);
    EXPECT_FALSE(lists.segments.empty());
    EXPECT_NEAR(op->startRadius, 5.0 * std::sqrt(2.0) + 0.001, op->approxTolerance);
    // Directly, on the prepared faces, with and without the section radius.
    op->SetRadii(5.0, 5.0, 1.5, 0);
    op->filletKind = 2;
    const double chord = op->ComputeGeoFillet(nullptr);
    EXPECT_NEAR(chord, 5.0 * std::sqrt(2.0), op->approxTolerance);
    EXPECT_EQ(op->filletKind, 2);
    double sectionRadius = -7.0;
    EXPECT_DOUBLE_EQ(op->ComputeGeoFillet(&sectionRadius), chord);
    // The section is the quarter circle of radius 5 (fitted to the
    // tolerance): its tightest bend is the radius.
    EXPECT_NEAR(sectionRadius, 5.0, 0.05);
    EXPECT_EQ(op->filletKind, 2);
}

TEST_F(FilletTrialChord, MissingOrUnreachableSupportsGiveNoChordAndKeepTheKind) {
    fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    op->filletKind = 3;
    op->support2 = HevKrTopFilletOperator::ObjectHolder();
    double sectionRadius = 2.0;
    EXPECT_EQ(op->ComputeGeoFillet(&sectionRadius), -1.0);
    EXPECT_EQ(sectionRadius, 2.0);
    EXPECT_EQ(op->filletKind, 3);
    // A second plane far away: no pair comes close, no chord.
    const double o[3] = {0, 500, 500}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
    fillet_pairs::Supports far = p;
    far.s2 = fillet_test::MakePlane(o, du, dv, 0.0, 10.0, 0.0, 10.0);
    op = fillet_pairs::MakeOperator(far, 5.0);
    op->filletKind = 2;
    op->chordalType = 1;
    HevKrTopFilletOperator310::RunLists lists;
    fillet_pairs::ComputeChain(*op, lists);
    EXPECT_TRUE(lists.segments.empty());
    EXPECT_EQ(op->startRadius, 5.0);
    EXPECT_EQ(op->ComputeGeoFillet(nullptr), -1.0);
    EXPECT_EQ(op->filletKind, 2);
}

TEST_F(FilletTrialChord, OnlyAnOpenJunctionPartsTheSubChains) {
    // Trial radii whose chords are 6 and 4.
    fillet_pair::Pair wide = fillet_pair::Wedge(6.0 / std::sqrt(2.0));
    fillet_pair::Pair narrow = fillet_pair::Wedge(4.0 / std::sqrt(2.0));
    ASSERT_TRUE(wide.ok && narrow.ok);
    struct Case {
        int flag;
        double radius;  // expected section radius
    } cases[] = {{-1, 4.0 / std::sqrt(2.0)}, {-2, 6.0 / std::sqrt(2.0)}, {0, 6.0 / std::sqrt(2.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        fillet_pairs::Supports p = fillet_pairs::Planes(10.0);
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        op->startBoundaryActive = false;
        op->endBoundaryActive = false;
        HevKrTopFilletOperator::SegmentList segments{FilletTrialChordPiece(wide, 0.1, 0.4, op.Get()), FilletTrialChordPiece(narrow, 0.5, 0.9, op.Get())};
        std::vector<int> flags{c.flag};
        std::vector<HevKrTopFilletTransition> transitions(1);
        double sectionRadius = -1.0;
        EXPECT_NEAR(op->MeasureTrialChord(segments, flags, transitions, 0, &sectionRadius), 6.0, 0.01);
        EXPECT_NEAR(sectionRadius, c.radius, 0.05);
        // Without the out value the chord is the same.
        EXPECT_NEAR(op->MeasureTrialChord(segments, flags, transitions, 0, nullptr), 6.0, 0.01);
    }
}
