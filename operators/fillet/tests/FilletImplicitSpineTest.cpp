// The implicit spine: the merging of the ordered chain into pieces, and the
// spine of the planes at 90 degrees, which must be the line of the fillet's
// centres, equally far from both planes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The piece sizes after merging a chain of single segments.
std::vector<int> Pieces(std::vector<int> flags, int count, int closed) {
    std::vector<int> pieces(size_t(count), 1);
    HevKrTopFilletOperator310::PlanSpineMerges(flags, count, closed, [&](int k) {
        pieces[size_t(k)] += pieces[size_t(k + 1)];
        pieces.erase(pieces.begin() + k + 1);
    });
    EXPECT_EQ(flags.size() + (closed ? 0u : 1u), pieces.size());
    return pieces;
}

class FilletImplicitSpine : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace

TEST(FilletSpineMerges, AChainMergesIntoQuartersAndKeepsItsOpenJunctions) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        int count, closed;
        std::vector<int> pieces;
    } cases[] = {
        {"ten mergeable", std::vector<int>(9, 1), 10, 0, {3, 4, 3}},
        {"sixteen mergeable", std::vector<int>(15, 2), 16, 0, {5, 5, 5, 1}},
        {"two mergeable", {1}, 2, 0, {1, 1}},
        {"a fifth junction that does not merge", {1, 1, 1, 1, 0, 1, 1, 1, 1}, 10, 0, {3, 2, 5}},
        {"nothing mergeable", {0, -1, 0}, 4, 0, {1, 1, 1, 1}},
        {"one segment", {}, 1, 0, {1}},
        // The closing junction (the last flag) never merges.
        {"closed chain of three", {1, 1, 1}, 3, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(c.flags, c.count, c.closed), c.pieces) << c.name;
    }
}

TEST_F(FilletImplicitSpine, ThePlanesGiveTheLineOfCentres) {
    fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    // A law fillet without a spine asks for the implicit one.
    op->SetRadii(5.0, 8.0, 1.5, 0);
    op->filletKind = 1;
    HevKrTopFilletOperator310::RunLists lists;
    fillet_pairs::ComputeChain(*op, lists);
    ASSERT_TRUE(op->spineWire);
    EXPECT_EQ(op->spineSource, 2);
    const double a = 0.0, b = op->spineWire->GetEndParameter();
    ASSERT_GT(b - a, 20.0);
    for (int i = 0; i <= 40; ++i) {
        double q[3], d[3], dd[3];
        op->spineWire->Evaluate(a + (b - a) * i / 40.0, q, d, dd);
        // The constant fillet of the smaller radius has its centres at
        // (x, 5, 5): equally far from both planes, along the edge.
        EXPECT_NEAR(q[1], q[2], op->approxTolerance) << i;
        EXPECT_NEAR(q[1], 5.0, op->approxTolerance) << i;
        EXPECT_NEAR(std::fabs(d[0]) / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0, 1e-6) << i;
    }
}

TEST_F(FilletImplicitSpine, FarSupportsGiveNoSpineAndKeepTheOldOne) {
    fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
    const double o[3] = {0, 500, 500}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
    p.s2 = fillet_test::MakePlane(o, du, dv, 0.0, 10.0, 0.0, 10.0);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    HevKrTopFilletOperator310::RunLists lists;
    fillet_pairs::ComputeChain(*op, lists);  // prepares the faces
    EXPECT_TRUE(lists.segments.empty());
    HevKrRefPtr<KrxWire> old = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{
        UtilityTest::Segment(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0))});
    HevKrRefPtr<KrxWire> holder = old;
    op->ComputeImplicitSpine(holder, false);
    EXPECT_EQ(holder.Get(), old.Get());
    op->ComputeImplicitSpine(holder, true);
    EXPECT_EQ(holder.Get(), old.Get());
}
