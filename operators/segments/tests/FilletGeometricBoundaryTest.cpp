// Boundary pieces where one contact curve of a fillet strip runs on past the
// other: the stretch measured against dense polylines of the rails, what a
// refused piece leaves alone, and pieces added beyond linked segments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/tests/FilletPairFixture.h"

namespace {

void RailPoint(KrxGeoFillet& f, int rail, double t, double* p) {
    f.SetCurrentSegment(0);
    if (rail == 0) {
        f.EvaluateFirstRail(t, p, nullptr, nullptr);
    } else {
        f.EvaluateSecondRail(t, p, nullptr, nullptr);
    }
}

double GbDistance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The length of the longer rail from its end `from` to the foot of the
// shorter rail's end point `target` on it: a dense polyline of the longer
// rail over [lo, hi], the foot its sample nearest to the target.
double PolylineToFoot(KrxGeoFillet& f, int longerRail, double lo, double hi, bool fromLow, const double* target) {
    const int n = 40000;
    std::vector<std::array<double, 3>> points(n + 1);
    for (int i = 0; i <= n; ++i) RailPoint(f, longerRail, lo + (hi - lo) * i / n, points[size_t(i)].data());
    int foot = 0;
    for (int i = 1; i <= n; ++i) {
        if (GbDistance(points[size_t(i)].data(), target) < GbDistance(points[size_t(foot)].data(), target)) foot = i;
    }
    double length = 0.0;
    const int a = fromLow ? 0 : foot, b = fromLow ? foot : n;
    for (int i = a; i < b; ++i) length += GbDistance(points[size_t(i)].data(), points[size_t(i + 1)].data());
    return length;
}

struct GbState {
    double range[2], first[2], second[2];
    HevKrTopFilletSegment* startNeighbour;
    HevKrTopFilletSegment* endNeighbour;
    int startCode, endCode, flags, sides;
};

GbState StateOf(HevKrTopFilletSegment310& s) {
    GbState g{};
    s.GetRange(&g.range[0], &g.range[1]);
    s.GetFirstContactRange(&g.first[0], &g.first[1]);
    s.GetSecondContactRange(&g.second[0], &g.second[1]);
    g.startNeighbour = s.GetStartNeighbour();
    g.endNeighbour = s.GetEndNeighbour();
    g.startCode = s.GetStartLinkCode();
    g.endCode = s.GetEndLinkCode();
    g.flags = s.GetBoundaryPieceFlags();
    g.sides = s.GetNeighbourSides();
    return g;
}

void ExpectSameState(const GbState& a, const GbState& b) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.range[i], b.range[i]);
        EXPECT_EQ(a.first[i], b.first[i]);
        EXPECT_EQ(a.second[i], b.second[i]);
    }
    EXPECT_EQ(a.startNeighbour, b.startNeighbour);
    EXPECT_EQ(a.endNeighbour, b.endNeighbour);
    EXPECT_EQ(a.startCode, b.startCode);
    EXPECT_EQ(a.endCode, b.endCode);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.sides, b.sides);
}

// The strip over the middle of the fillet: the first contact reaches back
// to the fillet's start, the second goes on to its end, the strip's range is
// where both lie.
HevKrRefPtr<HevKrTopFilletSegment310> GbStaggered(fillet_pair::Pair& s, double* a, double* b) {
    const double L = s.t1 - s.t0;
    *a = s.t0 + 0.3 * L;
    *b = s.t0 + 0.7 * L;
    HevKrRefPtr<HevKrTopFilletSegment310> seg(CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr));
    seg->SetRange(*a, *b, true);
    seg->SetFirstContactRange(s.t0, *b);
    seg->SetSecondContactRange(*a, s.t1);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

}  // namespace

TEST(FilletGeometricBoundary, PieceBeyondTheShorterContactIsMeasuredAndLinked) {
    for (auto pair : {fillet_pair::CylinderBase(4.0, 1.0), fillet_pair::Wedge(2.0)}) {
        ASSERT_TRUE(pair.ok);
        double a, b;
        auto seg = GbStaggered(pair, &a, &b);
        // At the start the first contact runs on; the foot of the second's
        // end on it is where the piece begins.
        double target[3];
        RailPoint(*pair.f, 1, a, target);
        const double startPiece = PolylineToFoot(*pair.f, 0, pair.t0, b, true, target);
        RailPoint(*pair.f, 0, b, target);
        const double endPiece = PolylineToFoot(*pair.f, 1, a, pair.t1, false, target);
        ASSERT_GT(startPiece, 0.1);
        ASSERT_GT(endPiece, 0.1);

        ASSERT_TRUE(seg->AddGeometricBoundary(true, startPiece + 0.01, 1, 1, 0, 0));
        EXPECT_EQ(seg->GetBoundaryPieceFlags(), 1);
        HevKrTopFilletSegment* piece = seg->GetStartNeighbour();
        ASSERT_NE(piece, nullptr);
        // The piece covers the stretch of the first contact and continues it
        // alone.
        EXPECT_EQ(seg->GetStartLinkCode(), 1);
        double p0, p1;
        piece->GetRange(&p0, &p1);
        EXPECT_EQ(p0, pair.t0);
        EXPECT_EQ(p1, a);
        EXPECT_NEAR(piece->ContactLengthOnFirst(p0, p1), startPiece, 1e-3);
        int settings[4] = {-9, -9, -9, -9};
        ASSERT_TRUE(seg->GetBoundarySettings(true, settings));
        EXPECT_EQ(settings[0], 1);
        EXPECT_EQ(settings[1], 1);
        EXPECT_EQ(settings[2], 0);
        EXPECT_EQ(settings[3], 0);
        EXPECT_FALSE(seg->GetBoundarySettings(false, settings));

        // At the end the second contact runs on.
        ASSERT_TRUE(seg->AddGeometricBoundary(false, endPiece + 0.01, 0, 0, 1, 1));
        EXPECT_EQ(seg->GetBoundaryPieceFlags(), 3);
        EXPECT_EQ(seg->GetEndLinkCode(), 1);
        seg->GetEndNeighbour()->GetRange(&p0, &p1);
        EXPECT_EQ(p0, b);
        EXPECT_EQ(p1, pair.t1);
        EXPECT_NEAR(seg->GetEndNeighbour()->ContactLengthOnSecond(p0, p1), endPiece, 1e-3);
        ASSERT_TRUE(seg->GetBoundarySettings(false, settings));
        EXPECT_EQ(settings[2], 1);
        EXPECT_EQ(settings[0], 0);

        // A piece already there: its own contacts do not end apart where
        // the strip ends, so nothing more is added.
        const GbState before = StateOf(*seg);
        HevKrTopFilletSegment* startPiece0 = seg->GetStartNeighbour();
        EXPECT_FALSE(seg->AddGeometricBoundary(true, 1e9, 1, 1, 0, 0));
        ExpectSameState(before, StateOf(*seg));
        EXPECT_EQ(startPiece0->GetStartNeighbour(), nullptr);
    }
}

TEST(FilletGeometricBoundary, RefusedPiecesChangeNothing) {
    fillet_pair::Pair pair = fillet_pair::CylinderBase(4.0, 1.0);
    ASSERT_TRUE(pair.ok);
    double a, b;
    auto seg = GbStaggered(pair, &a, &b);
    double target[3];
    RailPoint(*pair.f, 1, a, target);
    const double startPiece = PolylineToFoot(*pair.f, 0, pair.t0, b, true, target);

    const GbState before = StateOf(*seg);
    // Longer than allowed, and meaningless maxima.
    for (double maximum : {startPiece - 0.01, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(maximum);
        EXPECT_FALSE(seg->AddGeometricBoundary(true, maximum, 1, 1, 0, 0));
        ExpectSameState(before, StateOf(*seg));
    }

    // Both contacts end where the strip ends.
    auto even = CreateTopFilletSegment(pair.f.Get(), 0, 0.1, nullptr, nullptr);
    HevKrRefPtr<HevKrTopFilletSegment310> flush(even);
    flush->SetRange(a, b, true);
    flush->SetFirstContactRange(a, b);
    flush->SetSecondContactRange(a, b);
    flush->SetLimits(pair.t0, pair.t1);
    const GbState evenBefore = StateOf(*flush);
    EXPECT_FALSE(flush->AddGeometricBoundary(true, 1e9, 1, 1, 0, 0));
    EXPECT_FALSE(flush->AddGeometricBoundary(false, 1e9, 1, 1, 0, 0));
    ExpectSameState(evenBefore, StateOf(*flush));

    // The strip does not end where the shorter contact does: a piece there
    // would leave part of the longer contact out.
    flush->SetFirstContactRange(pair.t0, b);
    flush->SetSecondContactRange(pair.t0 + 0.1 * (a - pair.t0), b);
    const GbState apartBefore = StateOf(*flush);
    EXPECT_FALSE(flush->AddGeometricBoundary(true, 1e9, 1, 1, 0, 0));
    ExpectSameState(apartBefore, StateOf(*flush));

    // Without a kernel fillet nothing can be measured.
    HevKrRefPtr<HevKrTopFilletSegment310> bare(CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, nullptr));
    ASSERT_TRUE(bare);
    bare->SetRange(0.3, 0.7, true);
    bare->SetFirstContactRange(0.0, 0.7);
    EXPECT_FALSE(bare->AddGeometricBoundary(true, 1e9, 1, 1, 0, 0));
    EXPECT_EQ(bare->GetStartNeighbour(), nullptr);
    EXPECT_EQ(bare->GetBoundaryPieceFlags(), 0);
}

TEST(FilletGeometricBoundary, PieceGoesBeyondTheSegmentsLinkedAtThatEnd) {
    fillet_pair::Pair pair = fillet_pair::CylinderBase(4.0, 1.0);
    ASSERT_TRUE(pair.ok);
    const double L = pair.t1 - pair.t0;
    const double a0 = pair.t0 + 0.2 * L, a = pair.t0 + 0.5 * L, b = pair.t0 + 0.8 * L;
    // The segment before: its first contact reaches back to the fillet's
    // start, its second begins with its range.
    HevKrRefPtr<HevKrTopFilletSegment310> before(CreateTopFilletSegment(pair.f.Get(), 0, 0.1, nullptr, nullptr));
    before->SetRange(a0, a, true);
    before->SetFirstContactRange(pair.t0, a);
    before->SetSecondContactRange(a0, a);
    before->SetLimits(pair.t0, pair.t1);
    HevKrRefPtr<HevKrTopFilletSegment310> seg(CreateTopFilletSegment(pair.f.Get(), 0, 0.1, nullptr, nullptr));
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(a, b);
    seg->SetSecondContactRange(a, b);
    seg->SetLimits(pair.t0, pair.t1);
    seg->JoinBefore(before.Get(), 0, 0, 0);
    ASSERT_EQ(seg->GetStartNeighbour(), before.Get());

    double target[3];
    RailPoint(*pair.f, 1, a0, target);
    const double piece = PolylineToFoot(*pair.f, 0, pair.t0, a, true, target);
    // Too long for the allowance: neither segment changes.
    const GbState segBefore = StateOf(*seg);
    const GbState linkedBefore = StateOf(*before);
    EXPECT_FALSE(seg->AddGeometricBoundary(true, piece - 0.01, 1, 1, 0, 0));
    ExpectSameState(segBefore, StateOf(*seg));
    ExpectSameState(linkedBefore, StateOf(*before));

    ASSERT_TRUE(seg->AddGeometricBoundary(true, piece + 0.01, 1, 1, 1, 1));
    EXPECT_EQ(seg->GetStartNeighbour(), before.Get());
    EXPECT_EQ(seg->GetStartLinkCode(), 0);
    HevKrTopFilletSegment* added = before->GetStartNeighbour();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(before->GetStartLinkCode(), 1);
    double p0, p1;
    added->GetRange(&p0, &p1);
    EXPECT_EQ(p0, pair.t0);
    EXPECT_EQ(p1, a0);
    EXPECT_NEAR(added->ContactLengthOnFirst(p0, p1), piece, 1e-3);
    EXPECT_EQ(seg->GetBoundaryPieceFlags(), 1);
    int settings[4] = {0, 0, 0, 0};
    ASSERT_TRUE(seg->GetBoundarySettings(true, settings));
    EXPECT_EQ(settings[2], 1);
    // The chain reaches the fillet's start on the first contact.
    EXPECT_NEAR(seg->GetChainFirstLength(), seg->ContactLengthOnFirst(pair.t0, b), 1e-3);
    EXPECT_NEAR(seg->GetChainSecondLength(), seg->ContactLengthOnSecond(a0, b), 1e-3);
}
