// Chains of fillet segments on computed kernel fillets: extensions measured
// against dense polylines of the rails, links, and positions by arc length.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

double DenseRailLength(KrxGeoFillet& f, int rail, double a, double b, int n = 20000) {
    f.SetCurrentSegment(0);
    double prev[3] = {0, 0, 0};
    double len = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = a + (b - a) * i / n;
        double p[3];
        if (rail == 0) {
            f.EvaluateFirstRail(t, p, nullptr, nullptr);
        } else {
            f.EvaluateSecondRail(t, p, nullptr, nullptr);
        }
        if (i > 0) {
            len += std::sqrt((p[0] - prev[0]) * (p[0] - prev[0]) + (p[1] - prev[1]) * (p[1] - prev[1]) +
                             (p[2] - prev[2]) * (p[2] - prev[2]));
        }
        std::copy(p, p + 3, prev);
    }
    return len;
}

// A segment over the middle of the fillet whose first contact reaches back to
// the fillet's start and whose second contact goes on to its end.
HevKrRefPtr<HevKrTopFilletSegment> Staggered(fillet_pair::Pair& s, double* a, double* b) {
    const double L = s.t1 - s.t0;
    *a = s.t0 + 0.3 * L;
    *b = s.t0 + 0.7 * L;
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    seg->SetRange(*a, *b, true);
    seg->SetFirstContactRange(s.t0, *b);
    seg->SetSecondContactRange(*a, s.t1);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

}  // namespace

TEST(FilletSegmentChain, ContactLengthsAgreeWithDensePolylines) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    double a, b;
    auto seg = Staggered(s, &a, &b);
    for (int rail : {0, 1}) {
        const double measured = rail == 0 ? seg->ContactLengthOnFirst(a, b) : seg->ContactLengthOnSecond(a, b);
        EXPECT_NEAR(measured, DenseRailLength(*s.f, rail, a, b), 1e-6 * measured) << rail;
    }
    // Cut to the limits.
    EXPECT_NEAR(seg->ContactLengthOnFirst(s.t0 - 5.0, a), DenseRailLength(*s.f, 0, s.t0, a), 1e-5);
    EXPECT_EQ(seg->ContactLengthOnFirst(b, a), 0.0);
    // The polygon length of 4 samples is a lower bound of the arc length.
    EXPECT_LE(seg->GetFirstContactLength(0), seg->ContactLengthOnFirst(a, b) + 1e-12);
    EXPECT_GT(seg->GetFirstContactLength(0), 0.95 * seg->ContactLengthOnFirst(a, b));
    // Modes 1 and 3 start at the contact hull; 2 and 3 end there.
    EXPECT_GT(seg->GetSecondContactLength(3), seg->GetSecondContactLength(0));
    EXPECT_EQ(seg->GetContactLength(0), std::max(seg->GetFirstContactLength(0), seg->GetSecondContactLength(0)));
}

TEST(FilletSegmentChain, ExtensionOfExactlyTheMaximumLengthIsAttached) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    double a, b;
    auto seg = Staggered(s, &a, &b);
    const double startLength = seg->ContactLengthOnFirst(s.t0, a);
    const int data[4] = {1, 0, 0, 0};
    EXPECT_FALSE(seg->AttachNeighbour(true, std::nextafter(startLength, 0.0), data));
    EXPECT_EQ(seg->GetStartNeighbour(), nullptr);
    EXPECT_EQ(seg->GetStartLinkCode(), 0);
    ASSERT_TRUE(seg->AttachNeighbour(true, startLength, data));
    EXPECT_EQ(seg->GetStartLinkCode(), 1);  // the first contact reaches further back
    double n0, n1;
    seg->GetStartNeighbour()->GetRange(&n0, &n1);
    EXPECT_EQ(n0, s.t0);
    EXPECT_EQ(n1, a);
    // At the end the second contact goes on: code 1.
    ASSERT_TRUE(seg->AttachNeighbour(false, 100.0, data));
    EXPECT_EQ(seg->GetEndLinkCode(), 1);
    seg->GetEndNeighbour()->GetRange(&n0, &n1);
    EXPECT_EQ(n0, b);
    EXPECT_EQ(n1, s.t1);
    EXPECT_EQ(seg->GetNeighbourSides(), 3);
    // A second call goes to the neighbour already there (which has no longer
    // contact to extend: its extension has length 0).
    ASSERT_TRUE(seg->AttachNeighbour(true, 100.0, data));
    EXPECT_NE(seg->GetStartNeighbour()->GetStartNeighbour(), nullptr);
}

TEST(FilletSegmentChain, EqualContactStartsExtendOnTheSecondContact) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    const double m = 0.5 * (s.t0 + s.t1);
    seg->SetRange(m, s.t1, true);
    seg->SetFirstContactRange(s.t0, s.t1);
    seg->SetSecondContactRange(s.t0, s.t1);
    seg->SetLimits(s.t0, s.t1);
    ASSERT_TRUE(seg->AttachNeighbour(true, 100.0, nullptr));
    EXPECT_EQ(seg->GetStartLinkCode(), 2);
}

TEST(FilletSegmentChain, LocateOnChainWalksByArcLengthIntoTheExtensions) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    double a, b;
    auto seg = Staggered(s, &a, &b);
    ASSERT_TRUE(seg->AttachNeighbour(true, 100.0, nullptr));
    ASSERT_TRUE(seg->AttachNeighbour(false, 100.0, nullptr));
    seg->UpdateLengths();
    double own1, total1, own2, total2;
    seg->GetLengths(&own1, &total1, &own2, &total2);
    EXPECT_NEAR(own1, DenseRailLength(*s.f, 0, a, b), 1e-6 * own1);
    EXPECT_NEAR(total1, DenseRailLength(*s.f, 0, s.t0, b), 1e-6 * total1);
    EXPECT_NEAR(total2, DenseRailLength(*s.f, 1, a, s.t1), 1e-6 * total2);

    // x = 0 on the first contact: the point at the start extension's length
    // before the own start, inside the start neighbour.
    double p1, p2;
    HevKrTopFilletSegment* g1 = nullptr;
    HevKrTopFilletSegment* g2 = nullptr;
    seg->LocateOnChain(0.0, &p1, &g1, &p2, &g2);
    EXPECT_EQ(g1, seg->GetStartNeighbour());
    EXPECT_NEAR(p1, s.t0, 1e-6 * (s.t1 - s.t0));
    // The second contact has no extension before the start: the linear map.
    EXPECT_EQ(g2, seg.Get());
    EXPECT_NEAR(p2, a, 1e-12);

    // Interior positions: the arc length from the chain start measured by
    // dense sampling equals x times the chain length.
    for (double x : {0.2, 0.5, 0.85, 1.0}) {
        seg->LocateOnChain(x, &p1, &g1, &p2, &g2);
        const double want1 = x * total1;
        EXPECT_NEAR(DenseRailLength(*s.f, 0, s.t0, p1), want1, 1e-6 * total1) << x;
        // Second contact: from -0 to own + end length.
        const double want2 = x * total2;
        EXPECT_NEAR(DenseRailLength(*s.f, 1, a, p2), want2, 1e-6 * total2) << x;
    }
    // Plain relative positions with no offset stay linear in the parameter.
    HevKrTopFilletSegment* g = nullptr;
    EXPECT_NEAR(seg->LocateOnFirstContact(0.25, 0.0, &g), a + 0.25 * (b - a), 1e-12);
}

TEST(FilletSegmentChain, LinksAndChainsOfSegments) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    const double L = s.t1 - s.t0;
    auto make = [&](double a, double b) {
        auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
        seg->SetRange(a, b, true);
        seg->SetFirstContactRange(a, b);
        seg->SetSecondContactRange(a, b);
        seg->SetLimits(s.t0, s.t1);
        return seg;
    };
    auto first = make(s.t0, s.t0 + 0.5 * L);
    auto second = make(s.t0 + 0.5 * L, s.t1);
    second->SetSecondContactRange(s.t0 + 0.5 * L, s.t1 + 0.0);
    second->SetFirstContactRange(s.t0 + 0.5 * L, s.t1 - 0.1 * L);
    second->SetRange(s.t0 + 0.5 * L, s.t1 - 0.2 * L, true);

    first->LinkAtEnd(first.Get(), 0, nullptr);  // itself: nothing
    EXPECT_EQ(first->GetEndNeighbour(), nullptr);
    first->LinkAtEnd(nullptr, 0, nullptr);
    EXPECT_EQ(first->GetEndNeighbour(), nullptr);

    const int data[4] = {5, 6, 7, 8};
    first->LinkAtEnd(second.Get(), 0, data);
    EXPECT_EQ(first->GetEndNeighbour(), second.Get());
    EXPECT_EQ(first->GetChainLast(), second.Get());
    EXPECT_EQ(first->GetNeighbourSides(), 0);
    // An extension at the far end of the chain of two is reported.
    ASSERT_TRUE(second->AttachNeighbour(false, 100.0, nullptr));
    EXPECT_EQ(first->GetNeighbourSides(), 2);
    EXPECT_EQ(first->GetChainLast(), second->GetEndNeighbour());

    // A segment with a start chain: its head comes first.
    auto third = make(s.t0, s.t1);
    auto head = make(s.t0, s.t0 + 0.1 * L);
    third->LinkAtStart(head.Get(), 0, nullptr);
    EXPECT_EQ(third->GetChainFirst(), head.Get());
    auto lead = make(s.t0, s.t0 + 0.05 * L);
    lead->LinkAtEnd(third.Get(), 0, nullptr);
    EXPECT_EQ(lead->GetEndNeighbour(), head.Get());
    EXPECT_EQ(head->GetEndNeighbour(), third.Get());
    EXPECT_EQ(third->GetStartNeighbour(), nullptr);

    // Detaching the head of a start chain.
    auto x = make(s.t0, s.t1);
    auto y = make(s.t0, s.t1);
    auto z = make(s.t0, s.t1);
    x->LinkAtStart(y.Get(), 0, nullptr);
    y->LinkAtStart(z.Get(), 0, nullptr);
    auto detached = x->DetachStartHead();
    EXPECT_EQ(detached.Get(), z.Get());
    EXPECT_EQ(y->GetStartNeighbour(), nullptr);
    EXPECT_EQ(x->GetStartNeighbour(), y.Get());
    EXPECT_FALSE(z->DetachStartHead());
}
