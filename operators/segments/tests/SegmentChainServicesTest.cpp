// What the chain clean-up asks of a segment, on computed kernel fillets: the
// wedge of two half planes at 90 degrees (straight rails) and the fillet
// around the base of a quarter cylinder (circular rails). Points are checked
// against the supports, junctions against the geometry of the two halves of
// one strip, and the range limits against the rules in chain direction.
#include "operators/segments/HevKrTopFilletSegment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/tests/FilletPairFixture.h"

namespace {

HevKrRefPtr<HevKrTopFilletSegment310> Piece(fillet_pair::Pair& s, double a, double b) {
    HevKrRefPtr<HevKrTopFilletSegment> base = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    HevKrRefPtr<HevKrTopFilletSegment310> seg(dynamic_cast<HevKrTopFilletSegment310*>(base.Get()));
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(a, b);
    seg->SetSecondContactRange(a, b);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

// A segment whose orientation the test chooses.
class SegmentChainServicesOriented : public HevKrTopFilletSegment310 {
public:
    explicit SegmentChainServicesOriented(int orientation) : HevKrTopFilletSegment310(nullptr, 0, 0.1, nullptr, nullptr) {
        SetRange(2, 8, true);
        SetFirstContactRange(1, 9);
        SetSecondContactRange(1, 9);
        m_orientation = orientation;
    }
};

}  // namespace

TEST(SegmentChainServices, LimitsInChainDirection) {
    struct Case {
        int orientation;
        bool end;
        double x;
        bool extendOnly;
        double range[2];
        double contactEnd, contactStart;
    };
    // Range [2, 8], contacts [1, 9].
    const Case cases[] = {
        {1, true, 9.0, false, {2, 9}, 9, 1},  {1, true, 6.0, false, {2, 6}, 6, 1},
        {1, true, 6.0, true, {2, 8}, 9, 1},   {1, false, 1.5, true, {1.5, 8}, 9, 1},
        {1, false, 4.0, false, {4, 8}, 9, 4}, {1, false, 4.0, true, {2, 8}, 9, 1},
        // Against the parameter: the end in chain direction is the start.
        {-1, true, 3.0, true, {3, 8}, 9, 1},  {-1, true, 1.0, false, {2, 8}, 9, 1},
        {-1, false, 7.0, true, {2, 7}, 9, 1}, {-1, false, 9.5, false, {2, 8}, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << (c.end ? " end " : " start ") << c.x);
        HevKrRefPtr<SegmentChainServicesOriented> seg = HevKrRefPtr<SegmentChainServicesOriented>::Adopt(new SegmentChainServicesOriented(c.orientation));
        if (c.end) {
            seg->LimitEnd(c.x, c.extendOnly);
        } else {
            seg->LimitStart(c.x, c.extendOnly);
        }
        double a, b, f0, f1, s0, s1;
        seg->GetRange(&a, &b);
        seg->GetFirstContactRange(&f0, &f1);
        seg->GetSecondContactRange(&s0, &s1);
        EXPECT_EQ(a, c.range[0]);
        EXPECT_EQ(b, c.range[1]);
        EXPECT_EQ(f1, c.contactEnd);
        EXPECT_EQ(s1, c.contactEnd);
        EXPECT_EQ(f0, c.contactStart);
        EXPECT_EQ(s0, c.contactStart);
    }
}

TEST(SegmentChainServices, EndPointsLieOnTheSupportsAndHalvesMeetWithoutATransition) {
    for (bool wedge : {true, false}) {
        SCOPED_TRACE(wedge ? "wedge" : "cylinder base");
        fillet_pair::Pair s = wedge ? fillet_pair::Wedge(2.0) : fillet_pair::CylinderBase(10.0, 2.0);
        ASSERT_TRUE(s.ok);
        const double mid = 0.5 * (s.t0 + s.t1);
        auto first = Piece(s, s.t0, mid);
        auto second = Piece(s, mid, s.t1);
        for (bool atEnd : {false, true}) {
            Krx3DPoint p1, p2;
            Krx3DVector t1, t2;
            ASSERT_TRUE(first->GetContactPoint(true, atEnd, false, p1, &t1));
            ASSERT_TRUE(first->GetContactPoint(false, atEnd, false, p2, &t2));
            // Support 1 is the plane z = 0 in both cases (the kernel fillet
            // runs on over the supports' extensions); support 2 the plane
            // y = 0, or the cylinder of radius 10 about the z axis.
            EXPECT_NEAR(p1[2], 0.0, 1e-6);
            const double off2 = wedge ? std::fabs(p2[1]) : std::fabs(std::hypot(p2[0], p2[1]) - 10.0);
            EXPECT_LT(off2, 1e-6);
            EXPECT_NEAR(t1.Length(), 1.0, 1e-12);
            // The tangent against a finite difference of the rail.
            Krx3DPoint q;
            const double t = atEnd ? mid : s.t0;
            const double h = 1e-5;
            auto probe = Piece(s, t + h, t + 2 * h);
            probe->GetContactPoint(true, false, false, q, nullptr);
            Krx3DVector diff = q - p1;
            diff = diff * (1.0 / diff.Length());
            EXPECT_GT(diff.Dot(t1), 1.0 - 1e-6);
        }
        double centre, d1, ta1, n1, d2, ta2, n2, k1, k2;
        ASSERT_TRUE(first->ComputeJunction(second.Get(), centre, d1, ta1, n1, d2, ta2, n2, nullptr, nullptr, k1, k2));
        EXPECT_LT(centre, 1e-9);
        EXPECT_LT(d1, 1e-9);
        EXPECT_LT(d2, 1e-9);
        EXPECT_LT(ta1, 1e-6);
        EXPECT_LT(ta2, 1e-6);
        EXPECT_LT(n1, 1e-6);
        EXPECT_LT(n2, 1e-6);

        // The two halves meet where they were split; a far piece meets
        // neither.
        int side = -1;
        double ta = 0.0, tb = 0.0;
        Krx3DPoint point;
        ASSERT_TRUE(first->Intersect(second.Get(), side, ta, tb, point));
        EXPECT_EQ(side, 0);
        EXPECT_NEAR(ta, mid, 1e-4);
        EXPECT_NEAR(tb, mid, 1e-4);
        auto far = Piece(s, s.t0 + 0.8 * (s.t1 - s.t0), s.t1);
        EXPECT_FALSE(first->Intersect(far.Get(), side, ta, tb, point));

        // Covering: a piece of a segment lies on it, not the other way.
        auto whole = Piece(s, s.t0, s.t1);
        EXPECT_TRUE(first->IsCoveredBy(whole.Get()));
        EXPECT_FALSE(whole->IsCoveredBy(first.Get()));
        EXPECT_FALSE(far->IsCoveredBy(first.Get()));

        // A fillet that rolls along smoothly is not twisted.
        HevKrRefPtr<HevKrTopFilletSegment310> split;
        int twistSide = 0, kind = -1;
        EXPECT_EQ(whole->FindInnerTwist(split, twistSide, kind), 0);
        EXPECT_EQ(kind, 0);
        EXPECT_FALSE(split);
        EXPECT_FALSE(whole->IsTwistedAtStart());
        EXPECT_FALSE(whole->IsTwistedAtEnd());
        EXPECT_EQ(whole->CutOffPotentialTwist(true, true, true, split, twistSide), 0);

        // Lengths: the longer contact curve, from dense polylines.
        double length1 = 0.0, length2 = 0.0;
        Krx3DPoint previous1, previous2;
        constexpr int kSamples = 2000;
        for (int i = 0; i <= kSamples; ++i) {
            auto at = Piece(s, s.t0 + (s.t1 - s.t0) * i / kSamples, s.t1);
            Krx3DPoint p, q;
            at->GetContactPoint(true, false, false, p, nullptr);
            at->GetContactPoint(false, false, false, q, nullptr);
            if (i > 0) {
                length1 += p.DistanceTo(previous1);
                length2 += q.DistanceTo(previous2);
            }
            previous1 = p;
            previous2 = q;
        }
        const double polyline = std::max(length1, length2);
        EXPECT_NEAR(whole->GetLength(0), polyline, 1e-3 * polyline);
    }
}

// The two halves of a ring meet end to end at both ends, so each one's ends
// lie on the other's traces; neither lies on the other. Pieces of one half
// still lie on it, and a piece reaching past the half's end does not.
TEST(SegmentChainServices, TheHalvesOfARingDoNotCoverEachOther) {
    fillet_pair::Pair s = fillet_pair::Ring(10.0, 2.0);
    ASSERT_TRUE(s.ok);
    auto point = [&](double t) {
        Krx3DPoint p;
        Piece(s, t, s.t1)->GetContactPoint(true, false, false, p, nullptr);
        return p;
    };
    // Once round: the trace comes back to where it starts.
    ASSERT_LT(point(s.t0).DistanceTo(point(s.t1 - 1e-9)), 1e-4);
    const double mid = 0.5 * (s.t0 + s.t1), span = s.t1 - s.t0;
    auto first = Piece(s, s.t0, mid);
    auto second = Piece(s, mid, s.t1);
    EXPECT_FALSE(first->IsCoveredBy(second.Get()));
    EXPECT_FALSE(second->IsCoveredBy(first.Get()));
    auto inner = Piece(s, s.t0 + 0.1 * span, mid - 0.1 * span);
    EXPECT_TRUE(inner->IsCoveredBy(first.Get()));
    EXPECT_FALSE(inner->IsCoveredBy(second.Get()));
    auto across = Piece(s, mid - 0.1 * span, mid + 0.1 * span);
    EXPECT_FALSE(across->IsCoveredBy(first.Get()));
    EXPECT_FALSE(across->IsCoveredBy(second.Get()));
}

TEST(SegmentChainServices, JoinsLinkTheNeighbourAtTheRightEnd) {
    fillet_pair::Pair s = fillet_pair::Wedge(2.0);
    ASSERT_TRUE(s.ok);
    const double mid = 0.5 * (s.t0 + s.t1);
    auto a = Piece(s, s.t0, mid);
    auto b = Piece(s, mid, s.t1);
    auto c = Piece(s, s.t0, mid);
    a->Join(b.Get(), 0, 0, 0);
    EXPECT_EQ(a->GetEndNeighbour(), b.Get());
    EXPECT_EQ(a->GetEndLinkCode(), 0);
    b->JoinBefore(c.Get(), 2, 0, 0);
    EXPECT_EQ(b->GetStartNeighbour(), c.Get());
    EXPECT_EQ(b->GetStartLinkCode(), 2);
    // Joining itself changes nothing.
    a->JoinBefore(a.Get(), 0, 0, 0);
    EXPECT_EQ(a->GetStartNeighbour(), nullptr);
}
