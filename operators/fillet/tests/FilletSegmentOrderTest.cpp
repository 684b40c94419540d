// Ordering of fillet segments cut from the kernel fillets of the wedge and of
// the cylinder's foot: the chain comes out contiguous along the trace
// whatever the input order, joints are measured against the rails evaluated
// here, and duplicates are dropped or replace their twin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/tests/FilletPairFixture.h"

namespace {

using SegmentList = HevKrTopFilletOperator::SegmentList;
using SegmentPtr = HevKrRefPtr<HevKrTopFilletSegment310>;

HevKrRefPtr<HevKrTopFilletOperator310> FilletSegmentOrderMakeOperator() {
    return HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
}

// A segment over [x0, x1] of the faces' part of the trace (relative).
SegmentPtr FilletSegmentOrderPiece(fillet_pair::Pair& s, double x0, double x1) {
    const double L = s.t1 - s.t0;
    HevKrRefPtr<HevKrTopFilletSegment> base = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    SegmentPtr seg(dynamic_cast<HevKrTopFilletSegment310*>(base.Get()));
    seg->SetRange(s.t0 + x0 * L, s.t0 + x1 * L, true);
    seg->SetFirstContactRange(s.t0, s.t1);
    seg->SetSecondContactRange(s.t0, s.t1);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    seg->UpdateLengths();
    return seg;
}

Krx3DPoint Rail(fillet_pair::Pair& s, bool first, double t) {
    double p[3];
    s.f->SetCurrentSegment(0);
    if (first) {
        s.f->EvaluateFirstRail(t, p, nullptr, nullptr);
    } else {
        s.f->EvaluateSecondRail(t, p, nullptr, nullptr);
    }
    return Krx3DPoint(p[0], p[1], p[2]);
}

struct Result {
    int closed = -5;
    std::vector<int> codes;
    std::vector<HevKrTopFilletTransition> transitions;
    double max1 = -5, normal1 = -5, max2 = -5, normal2 = -5, closing = -5;
};

Result Order(HevKrTopFilletOperator310& op, SegmentList& list) {
    Result r;
    Krx3DVector a, b;
    op.OrderSegments(list, r.closed, r.codes, r.transitions, r.max1, r.normal1, r.max2, r.normal2, r.closing, &a,
                     &b, nullptr);
    return r;
}

}  // namespace

TEST(FilletSegmentOrder, ShuffledPiecesComeOutContiguousAlongTheTrace) {
    struct Case {
        const char* name;
        fillet_pair::Pair pair;
    };
    std::vector<Case> cases;
    cases.push_back({"wedge", fillet_pair::Wedge(1.5)});
    cases.push_back({"cylinder foot", fillet_pair::CylinderBase(4.0, 1.0)});
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
    const double cuts[5] = {0.0, 0.2, 0.45, 0.7, 1.0};
    for (auto& c : cases) {
        ASSERT_TRUE(c.pair.ok) << c.name;
        for (const auto& order : orders) {
            std::vector<SegmentPtr> pieces;
            for (int k = 0; k < 4; ++k) pieces.push_back(FilletSegmentOrderPiece(c.pair, cuts[k], cuts[k + 1]));
            SegmentList list;
            for (int k : order) list.push_back(pieces[size_t(k)]);
            auto op = FilletSegmentOrderMakeOperator();
            const Result r = Order(*op, list);
            ASSERT_EQ(list.size(), 4u) << c.name;
            // Each piece in trace order (either direction of the whole chain).
            const bool forward = list.front() == pieces[0];
            for (int k = 0; k < 4; ++k) EXPECT_EQ(list[size_t(k)], pieces[size_t(forward ? k : 3 - k)]) << c.name;
            ASSERT_EQ(r.codes.size(), 3u);
            ASSERT_EQ(r.transitions.size(), 3u);
            EXPECT_EQ(r.closed, 0) << c.name;
            for (int k = 0; k < 3; ++k) {
                // The end of one piece is the start of the next on both rails.
                double a0, a1, b0, b1;
                list[size_t(k)]->GetRange(&a0, &a1);
                list[size_t(k + 1)]->GetRange(&b0, &b1);
                EXPECT_LT(Rail(c.pair, true, a1).DistanceTo(Rail(c.pair, true, b0)), 1e-9) << c.name;
                EXPECT_EQ(r.codes[size_t(k)], 2) << c.name;
                EXPECT_NEAR(r.transitions[size_t(k)].firstPointDistance, 0.0, 1e-9);
            }
            EXPECT_NEAR(r.max1, 0.0, 1e-9);
        }
    }
}

TEST(FilletSegmentOrder, SmallGapsJoinAndLargeOnesLeaveAnOpenJoint) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    struct Case {
        double gap;
        int code;
    };
    // The joint classes by the gap's size against the position tolerance.
    for (const Case& c : {Case{0.02, 0}, Case{0.4, -1}}) {
        auto a = FilletSegmentOrderPiece(s, 0.0, 0.45), b = FilletSegmentOrderPiece(s, 0.45 + c.gap, 1.0);
        SegmentList list{b, a};
        auto op = FilletSegmentOrderMakeOperator();
        const double g = Rail(s, true, s.t0 + 0.45 * L).DistanceTo(Rail(s, true, s.t0 + (0.45 + c.gap) * L));
        const double h = Rail(s, false, s.t0 + 0.45 * L).DistanceTo(Rail(s, false, s.t0 + (0.45 + c.gap) * L));
        ASSERT_EQ(c.code == 0, g < op->positionTolerance && h < op->positionTolerance) << c.gap;
        const Result r = Order(*op, list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], a);
        EXPECT_EQ(list[1], b);
        ASSERT_EQ(r.codes.size(), 1u);
        EXPECT_EQ(r.codes[0], c.code) << c.gap;
        // The running maxima are the joint's rail distances; the support
        // normals turn around the cylinder only on the wall side.
        EXPECT_NEAR(r.max1, g, 1e-7);
        EXPECT_NEAR(r.max2, h, 1e-7);
        if (c.code >= 0) {
            EXPECT_NEAR(r.normal1, 0.0, 1e-9);
            EXPECT_GT(r.normal2, 0.0);
        } else {
            EXPECT_EQ(r.normal1, 0.0);
            EXPECT_EQ(r.normal2, 0.0);
        }
        EXPECT_EQ(r.closed, 0);
    }
}

TEST(FilletSegmentOrder, DuplicatesAreDroppedOrReplaceTheirTwin) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    auto op = FilletSegmentOrderMakeOperator();
    // A piece lying inside another: it is the duplicate, one way only, and
    // is dropped.
    {
        auto w1 = FilletSegmentOrderPiece(s, 0.0, 0.5), w2 = FilletSegmentOrderPiece(s, 0.5, 0.9), inner = FilletSegmentOrderPiece(s, 0.55, 0.85);
        ASSERT_TRUE(inner->IsDuplicateOf(w2.Get()));
        ASSERT_FALSE(w2->IsDuplicateOf(inner.Get()));
        SegmentList list{inner, w2, w1};
        const Result r = Order(*op, list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], w1);
        EXPECT_EQ(list[1], w2);
        EXPECT_EQ(r.codes.size(), 1u);
    }
    // A chain piece that lies inside a later candidate is replaced by it.
    {
        auto w1 = FilletSegmentOrderPiece(s, 0.0, 0.5), shortPiece = FilletSegmentOrderPiece(s, 0.5, 0.8), longPiece = FilletSegmentOrderPiece(s, 0.5, 0.9);
        SegmentList list{w1, shortPiece, longPiece};
        const Result r = Order(*op, list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], w1);
        EXPECT_EQ(list[1], longPiece);
        ASSERT_EQ(r.codes.size(), 1u);
        EXPECT_EQ(r.codes[0], 2);
    }
}

TEST(FilletSegmentOrder, EmptyAndSingleInputs) {
    auto op = FilletSegmentOrderMakeOperator();
    SegmentList empty;
    Result r = Order(*op, empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(r.codes.empty());
    EXPECT_EQ(r.closed, 0);
    EXPECT_EQ(r.closing, -1.0);
    EXPECT_EQ(r.max1, 0.0);

    // One open piece: no joint; its ends lie far apart, so it does not close,
    // but the closing test measured them.
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    auto one = FilletSegmentOrderPiece(s, 0.1, 0.9);
    SegmentList list{one};
    r = Order(*op, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(r.codes.empty());
    EXPECT_EQ(r.closed, 0);
    const double L = s.t1 - s.t0;
    const double d = Rail(s, true, s.t0 + 0.1 * L).DistanceTo(Rail(s, true, s.t0 + 0.9 * L));
    EXPECT_NEAR(r.closing, d, 1e-7);
}

// A ring's trace (the fillet round a whole cylinder's foot) in two pieces,
// one of them shorter than twice the position tolerance on a rail (a piece
// of the contact a panel beyond a line takes beside the cylinder's seam):
// the short piece's far end is the long piece's start on both rails, so the
// chain closes, both joints good, whichever piece comes first, the short one
// at either end of the trace. The same short piece beside a long piece that
// runs only part of the way round leaves the chain open.
TEST(FilletSegmentOrder, ARingOfALongAndAShortPieceCloses) {
    fillet_pair::Pair s = fillet_pair::Ring(8.0, 1.0);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    struct Case {
        double cut, from, to;  // the pieces [from, cut] and [cut, to] of the trace
        bool closes;
    };
    for (const Case& c : {Case{0.99, 0.0, 1.0, true}, Case{0.01, 0.0, 1.0, true}, Case{0.995, 0.0, 1.0, true},
                          Case{0.7, 0.1, 0.71, false}}) {
        SCOPED_TRACE(testing::Message() << "cut at " << c.cut << " of [" << c.from << ", " << c.to << "]");
        auto a = FilletSegmentOrderPiece(s, c.from, c.cut), b = FilletSegmentOrderPiece(s, c.cut, c.to);
        auto op = FilletSegmentOrderMakeOperator();
        const double tol = op->positionTolerance;
        const auto& shorter = a->GetCenterLength(0) < b->GetCenterLength(0) ? a : b;
        ASSERT_TRUE(shorter->GetChainFirstLength() < 2.0 * tol || shorter->GetChainSecondLength() < 2.0 * tol);
        // Where the trace comes back to its start, on both rails.
        const double gap = std::max(Rail(s, true, s.t0 + c.to * L).DistanceTo(Rail(s, true, s.t0 + c.from * L)),
                                    Rail(s, false, s.t0 + c.to * L).DistanceTo(Rail(s, false, s.t0 + c.from * L)));
        ASSERT_EQ(gap < 1e-6, c.closes) << gap;
        for (const bool longFirst : {true, false}) {
            SegmentList list = longFirst == (a == shorter) ? SegmentList{b, a} : SegmentList{a, b};
            const Result r = Order(*op, list);
            ASSERT_EQ(list.size(), 2u);
            EXPECT_EQ(r.closed, c.closes ? 1 : 0);
            ASSERT_EQ(r.codes.size(), c.closes ? 2u : 1u);
            for (const int code : r.codes) EXPECT_GE(code, 0);
        }
    }
}
