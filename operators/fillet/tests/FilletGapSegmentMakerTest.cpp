// The operator's own gap segment maker: a gap handed over by the chain
// clean-up becomes a gap segment between the right segments, on the leading
// side, with the face indices of the request.
#include "operators/fillet/HevKrFilletGapSegmentMaker.h"

#include <gtest/gtest.h>

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Each call builds a separate segment from null pointers, so the tests tell segments apart by
// address alone, and none of them has a kernel fillet to rebuild from.
HevKrRefPtr<HevKrTopFilletSegment310> Plain() {
    return HevKrRefPtr<HevKrTopFilletSegment310>::Adopt(new HevKrTopFilletSegment310(nullptr, 0, 0.1, nullptr, nullptr));
}

class FilletGapSegmentMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cast pointer goes into op within the same expression, while the temporary returned
        // by the factory function still holds its reference. Keeping only a raw pointer past that
        // statement could leave it dangling.
        op = HevKrRefPtr<HevKrTopFilletOperator310>(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        // The cast gives null if the factory answers another operator class. A fatal failure in
        // SetUp makes gtest skip the test body, so the tests can use op without checking it.
        ASSERT_TRUE(op);
        surface = UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0});
        a = Plain();
        b = Plain();
        c = Plain();
        d = Plain();
    }
    // Describes a gap between b and c, with a and d as the outer neighbours, so the chain order is
    // a, b, gap, c, d. The pointers come from the fixture's own references, which last as long as
    // the test.
    HevKrFilletGapRequest Request(int sideSign) {
        HevKrFilletGapRequest r;
        r.neighbourBefore = a.Get();
        r.before = b.Get();
        r.after = c.Get();
        r.neighbourAfter = d.Get();
        r.surface = surface.Get();
        r.sideSign = sideSign;
        r.filletOperator = op.Get();
        r.config = op->config.Get();
        // The two indices differ so that a swap on the way into the gap segment would show.
        r.faceIndex1 = 3;
        r.faceIndex2 = 7;
        r.approxTolerance = 0.01;
        r.normalTolerance = 0.01;
        r.segmentTolerance = 0.1;
        r.continuity1 = 2;
        r.continuity2 = 1;
        r.leadingSupport = op->support1;
        r.otherSupport = op->support2;
        return r;
    }
    HevKrRefPtr<HevKrTopFilletOperator310> op;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<HevKrTopFilletSegment310> a, b, c, d;
};

TEST_F(FilletGapSegmentMakerTest, TheGapSegmentBridgesTheRequestedSegmentsOnTheLeadingSide) {
    for (int sideSign : {1, -1}) {
        // A fresh list each turn makes the size of 1 speak for this call alone.
        HevKrTopFilletOperator::GapSegmentList gaps;
        MakeFilletGapSegment(Request(sideSign), gaps);
        ASSERT_EQ(gaps.size(), 1u);
        HevKrTopFilletGapSegment210* gap = gaps[0].Get();
        ASSERT_NE(gap, nullptr);
        EXPECT_EQ(gap->GetFirstSegment(), b.Get());
        EXPECT_EQ(gap->GetSecondSegment(), c.Get());
        EXPECT_EQ(gap->GetPreviousSegment(), a.Get());
        EXPECT_EQ(gap->GetNextSegment(), d.Get());
        EXPECT_EQ(gap->GetSide(), sideSign);
        EXPECT_EQ(gap->GetSupport(), surface.Get());
        int first = -1, second = -1;
        gap->GetSupportIndices(&first, &second);
        EXPECT_EQ(first, 3);
        EXPECT_EQ(second, 7);
    }
}

TEST_F(FilletGapSegmentMakerTest, TheGapRebuildsItsNeighboursThroughTheOperatorAsFilletsOfItsType) {
    for (int kind : {0, 4}) {
        // The request has no kind set in it; the gap can take it from the operator it points to,
        // so the kind has to be set before the maker is called.
        op->filletKind = kind;
        HevKrTopFilletOperator::GapSegmentList gaps;
        MakeFilletGapSegment(Request(1), gaps);
        ASSERT_EQ(gaps.size(), 1u);
        EXPECT_NE(gaps[0]->GetRebuilder(), nullptr);
        EXPECT_EQ(gaps[0]->GetRebuilder(), op->GetSegmentRebuilder());
        EXPECT_EQ(gaps[0]->GetFilletType(), kind);
    }
    // A segment without a kernel fillet cannot be rebuilt: the operator
    // refuses and the gap gets no surface.
    HevKrTopFilletOperator::GapSegmentList gaps;
    // The loop leaves the operator at kind 4, so this gap is made with that kind.
    MakeFilletGapSegment(Request(1), gaps);
    HevKrTopFilletDiagnosis diagnosis;
    EXPECT_FALSE(gaps[0]->GetRebuilder()->RebuildSegment(b.Get(), 0.0, 1.0, diagnosis, 0));
}

TEST_F(FilletGapSegmentMakerTest, AGapWithoutBothSegmentsMakesNothing) {
    HevKrTopFilletOperator::GapSegmentList gaps;
    HevKrFilletGapRequest r = Request(1);
    r.after = nullptr;
    MakeFilletGapSegment(r, gaps);
    // The request is built anew so that only the segment before the gap is missing this time. Both
    // calls share one list, which must still be empty after the second.
    r = Request(1);
    r.before = nullptr;
    MakeFilletGapSegment(r, gaps);
    EXPECT_TRUE(gaps.empty());
}

TEST_F(FilletGapSegmentMakerTest, TheCleanUpUsesTheOperatorsMakerUntilAnotherIsInstalled) {
    // Installing none answers the maker installed at first: the operator's.
    HevKrFilletGapSegmentMaker first = InstallFilletGapSegmentMaker(nullptr);
    EXPECT_EQ(first, &MakeFilletGapSegment);
    // This expectation also does the clean-up: it puts the first maker back and gets null, because
    // none was installed in between. The installed maker is not part of the fixture, so without
    // this call later tests in the same process would run without it.
    EXPECT_EQ(InstallFilletGapSegmentMaker(first), nullptr);
}

}  // namespace
