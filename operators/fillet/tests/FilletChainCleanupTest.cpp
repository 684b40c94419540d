// The clean-up of the ordered segment chain on segments whose contact curves
// are straight lines in their parameter (so that meetings, distances and
// coverings are known in closed form), with scripted twist answers. The
// chain's lists are checked for one flag and one transition per junction
// after every step.
#include "operators/fillet/HevKrFilletChainCleanup.h"
#include "operators/fillet/HevKrFilletGapSegmentMaker.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <deque>
#include <functional>
#include <random>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using SegmentList = HevKrTopFilletOperator::SegmentList;

// Contact k runs along o_k + t d_k over the segment's range.
class LineSegment : public HevKrTopFilletSegment310 {
public:
    LineSegment(double a, double b, const Krx3DPoint& o1, const Krx3DVector& d1, const Krx3DPoint& o2,
                const Krx3DVector& d2)
        : HevKrTopFilletSegment310(nullptr, 0, 0.1, nullptr, nullptr), m_o1(o1), m_d1(d1), m_o2(o2), m_d2(d2) {
        SetRange(a, b, true);
        SetFirstContactRange(a, b);
        SetSecondContactRange(a, b);
    }

    Krx3DPoint At(bool first, double t) const { return first ? m_o1 + m_d1 * t : m_o2 + m_d2 * t; }
    double Start() const { return m_rangeStart; }
    double End() const { return m_rangeEnd; }

    bool GetContactPoint(bool firstSide, bool atEnd, bool atRange, Krx3DPoint& point, Krx3DVector* tangent) override {
        double t = atEnd ? m_rangeEnd : m_rangeStart;
        if (atRange) {
            t = firstSide ? (atEnd ? m_firstContactEnd : m_firstContactStart)
                          : (atEnd ? m_secondContactEnd : m_secondContactStart);
        }
        point = At(firstSide, t);
        if (tangent != nullptr) {
            const Krx3DVector& d = firstSide ? m_d1 : m_d2;
            *tangent = d * (1.0 / d.Length());
        }
        return true;
    }
    bool GetCentrePoint(bool atEnd, Krx3DPoint& point) override {
        const double t = atEnd ? m_rangeEnd : m_rangeStart;
        const Krx3DPoint p = At(true, t), q = At(false, t);
        point = Krx3DPoint(0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2]));
        return true;
    }
    // Distance from a point to one contact line over the range.
    double DistanceTo(bool first, const Krx3DPoint& p) const {
        const Krx3DPoint o = first ? m_o1 : m_o2;
        const Krx3DVector d = first ? m_d1 : m_d2;
        double t = (p - o).Dot(d) / d.Dot(d);
        t = std::max(m_rangeStart, std::min(m_rangeEnd, t));
        return p.DistanceTo(o + d * t);
    }
    bool IsCoveredBy(HevKrTopFilletSegment310* other) override {
        auto* line = dynamic_cast<LineSegment*>(other);
        if (line == nullptr || line == this) return false;
        for (bool first : {true, false}) {
            for (double t : {m_rangeStart, m_rangeEnd}) {
                if (!(line->DistanceTo(first, At(first, t)) < 0.01)) return false;
            }
        }
        return true;
    }
    int FindInnerTwist(HevKrRefPtr<HevKrTopFilletSegment310>& piece, int& side, int& kind) override {
        piece = twistPiece;
        side = twistSide;
        kind = twistKind;
        if (twistCode == 1) SetTwistMarks(kind & 1, (kind & 2) != 0);
        const int code = twistCode;
        twistCode = 0;  // answered once
        twistPiece.Reset();
        return code;
    }
    int CutOffPotentialTwist(bool gapBefore, bool gapAfter, bool boundary, HevKrRefPtr<HevKrTopFilletSegment310>& piece,
                             int& side) override {
        switches.push_back({gapBefore, gapAfter, boundary});
        side = 1;
        if (neverSettles) return -1;
        if (cutAnswers.empty()) return 0;
        const auto answer = cutAnswers.front();
        cutAnswers.pop_front();
        piece = answer.second;
        return answer.first;
    }
    bool ComputeJunction(HevKrTopFilletSegment310* next, double& centre, double& d1, double& t1, double& n1, double& d2,
                         double& t2, double& n2, Krx3DVector*, Krx3DVector*, double& k1, double& k2) override {
        auto* line = dynamic_cast<LineSegment*>(next);
        if (line == nullptr) return false;
        Krx3DPoint c0, c1;
        GetCentrePoint(true, c0);
        line->GetCentrePoint(false, c1);
        centre = c0.DistanceTo(c1);
        d1 = At(true, m_rangeEnd).DistanceTo(line->At(true, line->m_rangeStart));
        d2 = At(false, m_rangeEnd).DistanceTo(line->At(false, line->m_rangeStart));
        t1 = std::acos(std::min(1.0, m_d1.Dot(line->m_d1) / (m_d1.Length() * line->m_d1.Length())));
        t2 = std::acos(std::min(1.0, m_d2.Dot(line->m_d2) / (m_d2.Length() * line->m_d2.Length())));
        n1 = normalAngle;
        n2 = normalAngle;
        k1 = k2 = -1.0;
        return true;
    }
    // Closest points of the two contact lines within both ranges (the
    // clamped closest points of two segments).
    bool Intersect(HevKrTopFilletSegment310* other, int& side, double& tThis, double& tOther,
                   Krx3DPoint& point) override {
        auto* line = dynamic_cast<LineSegment*>(other);
        if (line == nullptr || line == this) return false;
        for (int s = 0; s < 2; ++s) {
            const bool first = s == 0;
            const Krx3DVector u = first ? m_d1 : m_d2;
            const Krx3DVector v = first ? line->m_d1 : line->m_d2;
            const Krx3DPoint p0 = At(first, 0.0), q0 = line->At(first, 0.0);
            const Krx3DVector w = p0 - q0;
            const double a = u.Dot(u), b = u.Dot(v), c = v.Dot(v), d = u.Dot(w), e = v.Dot(w);
            const double den = a * c - b * b;
            auto clampA = [&](double x) { return std::max(m_rangeStart, std::min(m_rangeEnd, x)); };
            auto clampB = [&](double x) { return std::max(line->m_rangeStart, std::min(line->m_rangeEnd, x)); };
            double sa = den > 1e-12 ? clampA((b * e - c * d) / den) : m_rangeStart;
            double tb = clampB((e + b * sa) / c);
            sa = clampA((tb * b - d) / a);
            tb = clampB((e + b * sa) / c);
            if (At(first, sa).DistanceTo(line->At(first, tb)) < 0.001) {
                side = s;
                tThis = sa;
                tOther = tb;
                point = At(first, sa);
                return true;
            }
        }
        return false;
    }
    double GetLength(int) override {
        return std::max(m_d1.Length(), m_d2.Length()) * (m_rangeEnd - m_rangeStart);
    }
    double GetSampledLength(int mode) override { return GetLength(mode); }
    void Join(HevKrTopFilletSegment310* next, int side, int, int) override {
        joins.push_back({next, side});
        if (onJoin) onJoin(next);
    }
    void JoinBefore(HevKrTopFilletSegment310* previous, int side, int, int) override {
        joinsBefore.push_back({previous, side});
        if (onJoin) onJoin(previous);
    }

    int twistCode = 0, twistKind = 0, twistSide = 1;
    HevKrRefPtr<HevKrTopFilletSegment310> twistPiece;
    std::deque<std::pair<int, HevKrRefPtr<HevKrTopFilletSegment310>>> cutAnswers;
    bool neverSettles = false;
    std::vector<std::array<bool, 3>> switches;
    double normalAngle = 0.0;
    std::vector<std::pair<HevKrTopFilletSegment310*, int>> joins, joinsBefore;
    // Called with the segment joined to this one, after the join.
    std::function<void(HevKrTopFilletSegment310*)> onJoin;

private:
    Krx3DPoint m_o1;
    Krx3DVector m_d1;
    Krx3DPoint m_o2;
    Krx3DVector m_d2;
};

// A segment along the x axis: contact 1 at (t, 0, 0), contact 2 at
// (t, 5, 5) (chord 5 sqrt 2), over [a, b].
HevKrRefPtr<LineSegment> Along(double a, double b) {
    return HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(a, b, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DPoint(0, 5, 5), Krx3DVector(1, 0, 0)));
}

bool Contains(const SegmentList& list, const HevKrTopFilletSegment310* s) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.Get() == s; });
}

struct Requests {
    std::vector<HevKrFilletGapRequest> made;
};
Requests* g_requests = nullptr;
void RecordGap(const HevKrFilletGapRequest& request, HevKrTopFilletOperator::GapSegmentList&) {
    g_requests->made.push_back(request);
}

class FilletChainCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        g_requests = &requests;
        previousMaker = InstallFilletGapSegmentMaker(&RecordGap);
        op = HevKrRefPtr<HevKrTopFilletOperator310>(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        ASSERT_TRUE(op);
        for (int k = 0; k < 4; ++k) {
            auto body = UtilityTest::SurfaceBody(
                UtilityTest::Bilinear({10.0 * k, 0, 0}, {10.0 * k + 10, 0, 0}, {10.0 * k, 10, 0}, {10.0 * k + 10, 10, 0}));
            std::vector<HevKrRefPtr<HevKrTopFace>> f;
            body->GetFaces(f);
            bodies.push_back(body);
            faces.push_back(f.front());
            surfaces.push_back(UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
        }
    }
    void TearDown() override {
        InstallFilletGapSegmentMaker(previousMaker);
        g_requests = nullptr;
        op.Reset();
        bodies.clear();
        faces.clear();
        HevKrTopFactory::ReleaseInstance();
    }
    // Faces (and their surfaces) on both supports by index.
    void OnFaces(LineSegment* s, int face1, int face2) {
        s->SetSupports(surfaces[face1].Get(), faces[face1].Get(), surfaces[face2].Get(), faces[face2].Get(), nullptr);
    }
    static void ExpectParallel(const SegmentList& s, const std::vector<int>& flags,
                               const std::vector<HevKrTopFilletTransition>& transitions, bool closed) {
        const std::size_t junctions = s.empty() ? 0 : (closed ? s.size() : s.size() - 1);
        EXPECT_EQ(flags.size(), junctions);
        EXPECT_EQ(transitions.size(), junctions);
    }

    Requests requests;
    HevKrFilletGapSegmentMaker previousMaker = nullptr;
    HevKrRefPtr<HevKrTopFilletOperator310> op;
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    // The gap segments are made by the installed maker, which here only
    // records the requests: the list stays empty. It is never destroyed, as
    // the gap segment type is not needed here.
    static HevKrTopFilletOperator::GapSegmentList& NoGaps() {
        static auto* list = new HevKrTopFilletOperator::GapSegmentList();
        return *list;
    }
    HevKrTopFilletOperator::GapSegmentList& gaps = NoGaps();
};

// ---------------------------------------------------------------- covered

TEST_F(FilletChainCleanupTest, CoveredSegmentsGoAndTheCoveringOnesStay) {
    // Identical: the first goes.
    auto a = Along(0, 10), b = Along(0, 10);
    SegmentList list{a, b};
    op->RemoveCoveredSegments(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Get(), b.Get());
    // A short one on a long one goes in either order; an apart one stays.
    for (bool shortFirst : {true, false}) {
        auto shortOne = Along(3, 4), longOne = Along(0, 10), apart = Along(20, 30);
        SegmentList l = shortFirst ? SegmentList{shortOne, longOne, apart} : SegmentList{longOne, apart, shortOne};
        op->RemoveCoveredSegments(l);
        ASSERT_EQ(l.size(), 2u);
        EXPECT_TRUE(Contains(l, longOne.Get()));
        EXPECT_TRUE(Contains(l, apart.Get()));
    }
    SegmentList empty;
    op->RemoveCoveredSegments(empty);
    EXPECT_TRUE(empty.empty());
    SegmentList one{Along(0, 1)};
    op->RemoveCoveredSegments(one);
    EXPECT_EQ(one.size(), 1u);
}

// On computed kernel fillets (the wedge's straight rails and the cylinder
// base's circular ones, in one list): random sets of pieces, many lying on
// others, some twice, some apart, answer as the plain walk over every pair
// does (kept here as the oracle): the same segments stay, in the same order.
TEST_F(FilletChainCleanupTest, CoveredSegmentsOnKernelFilletsGoAsTheWalkOverEveryPairSays) {
    fillet_pair::Pair wedge = fillet_pair::Wedge(2.0), base = fillet_pair::CylinderBase(10.0, 2.0);
    ASSERT_TRUE(wedge.ok && base.ok);
    auto piece = [](fillet_pair::Pair& s, double a, double b) {
        HevKrRefPtr<HevKrTopFilletSegment> made = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
        HevKrRefPtr<HevKrTopFilletSegment310> seg(dynamic_cast<HevKrTopFilletSegment310*>(made.Get()));
        seg->SetRange(a, b, true);
        seg->SetFirstContactRange(a, b);
        seg->SetSecondContactRange(a, b);
        seg->SetLimits(s.t0, s.t1);
        seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
        return seg;
    };
    auto oracle = [](SegmentList segments) {
        for (std::size_t j = 0; j < segments.size();) {
            bool removed = false;
            for (std::size_t k = 0; k < segments.size(); ++k) {
                if (k != j && segments[j] && segments[k] && segments[j]->IsCoveredBy(segments[k].Get())) {
                    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(j));
                    removed = true;
                    break;
                }
            }
            if (!removed) ++j;
        }
        return segments;
    };
    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int removedAll = 0, keptAll = 0;
    for (int set = 0; set < 24; ++set) {
        SCOPED_TRACE(set);
        SegmentList list;
        const int count = 4 + set % 9;
        for (int i = 0; i < count; ++i) {
            fillet_pair::Pair& s = unit(random) < 0.5 ? wedge : base;
            const double span = s.t1 - s.t0;
            double a = s.t0 + span * unit(random), b = s.t0 + span * unit(random);
            if (a > b) std::swap(a, b);
            if (b - a < 0.02 * span) b = std::min(s.t1, a + 0.02 * span);
            const double pick = unit(random);
            if (pick < 0.2 && !list.empty()) {
                // The same range as one already there (on its fillet or the other).
                double c, d;
                list[static_cast<std::size_t>(random() % list.size())]->GetRange(&c, &d);
                a = std::max(s.t0, c);
                b = std::min(s.t1, d);
                if (!(a < b)) continue;
            } else if (pick < 0.3) {
                // The whole trace on the faces.
                a = s.t0;
                b = s.t1;
            }
            list.push_back(piece(s, a, b));
        }
        const SegmentList expected = oracle(list);
        SegmentList got = list;
        op->RemoveCoveredSegments(got);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].Get(), expected[k].Get()) << k;
        removedAll += static_cast<int>(list.size() - got.size());
        keptAll += static_cast<int>(got.size());
    }
    // The sets hold both kinds of answer.
    EXPECT_GT(removedAll, 10);
    EXPECT_GT(keptAll, 10);
}

// ---------------------------------------------------------------- inner twists

TEST_F(FilletChainCleanupTest, ATwistedSegmentIsBridgedWhereItsNeighboursMeet) {
    // Both neighbours lie on the twisted segment's faces and cross each
    // other at x = 10 on both contact curves.
    auto s0 = Along(0, 12), s1 = Along(9, 11);
    auto s2 = HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(8, 20, Krx3DPoint(0, -10, 0), Krx3DVector(1, 1, 0), Krx3DPoint(0, -5, 5), Krx3DVector(1, 1, 0)));
    OnFaces(s0.Get(), 1, 2);
    OnFaces(s1.Get(), 1, 2);
    OnFaces(s2.Get(), 1, 2);
    s1->twistCode = 1;
    s1->twistKind = 1;
    SegmentList chain{s0, s1, s2};
    std::vector<int> flags{0, 0};
    std::vector<HevKrTopFilletTransition> transitions(2);
    op->transitionMaximum1 = op->transitionMaximum2 = 0.0;
    EXPECT_EQ(op->AnalyzeInnerTwists(nullptr, chain, flags, transitions, 0, gaps), 0);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].Get(), s0.Get());
    EXPECT_EQ(chain[1].Get(), s2.Get());
    ExpectParallel(chain, flags, transitions, false);
    // Both are cut at the crossing.
    EXPECT_NEAR(s0->End(), 10.0, 1e-9);
    EXPECT_NEAR(s2->Start(), 10.0, 1e-9);
    EXPECT_NEAR(s0->At(false, s0->End()).DistanceTo(s2->At(false, s2->Start())), 0.0, 1e-9);
    // They meet at 45 degrees: continuous in position, not in tangent.
    EXPECT_EQ(flags[0], 0);
    EXPECT_NEAR(transitions[0].firstTangentAngle, M_PI / 4, 1e-9);
    EXPECT_GE(transitions[0].firstPointDistance, 0.0);
    EXPECT_LT(transitions[0].firstPointDistance, 0.001);
    EXPECT_TRUE(requests.made.empty());
}

TEST_F(FilletChainCleanupTest, AMeetingBeyondTwoAndAHalfEndChordsIsIgnored) {
    // Narrow segments (chord 0.1): the later neighbour crosses the earlier
    // one's contact line 5 before its end, far beyond 0.25.
    auto narrow = [](double a, double b, const Krx3DPoint& o, const Krx3DVector& d) {
        return HevKrRefPtr<LineSegment>::Adopt(new LineSegment(a, b, o, d, o + Krx3DVector(0, 0.1, 0), d));
    };
    auto s0 = narrow(0, 10, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0));
    auto s1 = narrow(9, 11, Krx3DPoint(0, 0, 3), Krx3DVector(1, 0, 0));
    auto s2 = narrow(5, 20, Krx3DPoint(0, -5, 0), Krx3DVector(1, 1, 0));  // passes (5, 0, 0)
    OnFaces(s0.Get(), 0, 2);
    OnFaces(s1.Get(), 1, 2);
    OnFaces(s2.Get(), 0, 2);
    s1->twistCode = 1;
    s1->twistKind = 0;
    SegmentList chain{s0, s1, s2};
    std::vector<int> flags{0, 0};
    std::vector<HevKrTopFilletTransition> transitions(2);
    op->AnalyzeInnerTwists(nullptr, chain, flags, transitions, 0, gaps);
    EXPECT_EQ(chain.size(), 3u);
    EXPECT_EQ(flags, (std::vector<int>{0, 0}));
    EXPECT_DOUBLE_EQ(s0->End(), 10.0);
    EXPECT_DOUBLE_EQ(s2->Start(), 5.0);
}

TEST_F(FilletChainCleanupTest, InAClosedChainATwistAtTheFirstSegmentIsRepairedAgainstTheLast) {
    auto s0 = Along(100, 105), s1 = Along(30, 40), s2 = Along(20, 30);
    OnFaces(s0.Get(), 1, 2);
    OnFaces(s1.Get(), 0, 2);
    OnFaces(s2.Get(), 0, 2);
    s0->twistCode = 1;
    s0->twistKind = 1;
    SegmentList chain{s0, s1, s2};
    std::vector<int> flags{0, 0, 0};
    std::vector<HevKrTopFilletTransition> transitions(3);
    op->AnalyzeInnerTwists(nullptr, chain, flags, transitions, 1, gaps);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_FALSE(Contains(chain, s0.Get()));
    ExpectParallel(chain, flags, transitions, true);
    // The last segment (before the twisted first one) now ends where the
    // segment after it starts.
    EXPECT_NEAR(s2->End(), s1->Start(), 0.01);
    EXPECT_NEAR(s2->At(true, s2->End()).DistanceTo(s1->At(true, s1->Start())), 0.0, 0.001);
}

TEST_F(FilletChainCleanupTest, ASplitIntoTouchingPiecesGetsFlagMinusOneAndNoGap) {
    auto s0 = Along(0, 10), piece = Along(10, 20), s1 = Along(20, 30);
    OnFaces(s0.Get(), 0, 2);
    OnFaces(piece.Get(), 0, 2);
    OnFaces(s1.Get(), 0, 2);
    s0->twistCode = 1;
    s0->twistKind = 2;
    s0->twistPiece = piece;
    SegmentList chain{s0, s1};
    std::vector<int> flags{0};
    std::vector<HevKrTopFilletTransition> transitions(1);
    op->AnalyzeInnerTwists(nullptr, chain, flags, transitions, 0, gaps);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].Get(), piece.Get());
    ExpectParallel(chain, flags, transitions, false);
    EXPECT_EQ(flags[0], -1);
    EXPECT_TRUE(requests.made.empty());

    // Pieces 0.5 apart on support 2's side: a gap led by support 2.
    requests.made.clear();
    auto t0 = Along(0, 10);
    auto apart = HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(10, 20, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DPoint(0, 5.5, 5), Krx3DVector(1, 0, 0)));
    OnFaces(t0.Get(), 0, 2);
    OnFaces(apart.Get(), 0, 3);
    t0->twistCode = 1;
    t0->twistKind = 2;
    t0->twistSide = -1;
    t0->twistPiece = apart;
    SegmentList two{t0};
    std::vector<int> none;
    std::vector<HevKrTopFilletTransition> noTransitions;
    op->AnalyzeInnerTwists(nullptr, two, none, noTransitions, 0, gaps);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], -2);
    EXPECT_NEAR(noTransitions[0].secondPointDistance, 0.5, 1e-9);
    ASSERT_EQ(requests.made.size(), 1u);
    EXPECT_EQ(requests.made[0].before, t0.Get());
    EXPECT_EQ(requests.made[0].after, apart.Get());
    EXPECT_EQ(requests.made[0].sideSign, -1);
    EXPECT_EQ(requests.made[0].leadingSupport.Get(), op->support2.Get());
}

TEST_F(FilletChainCleanupTest, ASegmentToBeRemovedGoesUnlessItIsTheOnlyOne) {
    auto s0 = Along(0, 10);
    OnFaces(s0.Get(), 0, 2);
    s0->twistCode = 2;
    SegmentList one{s0};
    std::vector<int> flags;
    std::vector<HevKrTopFilletTransition> transitions;
    op->AnalyzeInnerTwists(nullptr, one, flags, transitions, 0, gaps);
    EXPECT_EQ(one.size(), 1u);

    // Between two gaps (not bridgeable): removed with one junction.
    auto a = Along(0, 10), b = Along(30, 40), c = Along(60, 70);
    for (auto* s : {a.Get(), b.Get(), c.Get()}) OnFaces(s, 0, 2);
    b->twistCode = 1;
    SegmentList chain{a, b, c};
    std::vector<int> f{-1, -1};
    std::vector<HevKrTopFilletTransition> t(2);
    op->AnalyzeInnerTwists(nullptr, chain, f, t, 0, gaps);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].Get(), a.Get());
    EXPECT_EQ(chain[1].Get(), c.Get());
    ExpectParallel(chain, f, t, false);
}

TEST_F(FilletChainCleanupTest, AGapThatTheSupportTestClosesHandsTheLeadingSurfacesToTheGapSegment) {
    // No twist answered, but the junction before b is a gap and the
    // supports do not separate the two (none set): b counts as twisted at
    // its start. The two cross at 45 degrees inside both ranges (a cut
    // there is justified), but the cut may only extend: a gap remains.
    auto a = Along(0, 12);
    auto b = HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(8, 20, Krx3DPoint(0, -10, 0), Krx3DVector(1, 1, 0), Krx3DPoint(0, -5, 5), Krx3DVector(1, 1, 0)));
    OnFaces(a.Get(), 0, 2);
    OnFaces(b.Get(), 1, 2);
    SegmentList chain{a, b};
    std::vector<int> flags{-1};
    std::vector<HevKrTopFilletTransition> transitions(1);
    op->AnalyzeInnerTwists(nullptr, chain, flags, transitions, 0, gaps);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_TRUE(b->IsTwistedAtStart());
    EXPECT_DOUBLE_EQ(a->End(), 12.0);
    EXPECT_DOUBLE_EQ(b->Start(), 8.0);
    EXPECT_EQ(flags[0], -2);
    ASSERT_EQ(requests.made.size(), 1u);
    const HevKrFilletGapRequest& r = requests.made[0];
    EXPECT_EQ(r.before, a.Get());
    EXPECT_EQ(r.after, b.Get());
    EXPECT_EQ(r.surface, nullptr);
    EXPECT_EQ(r.leadingSurfaces, &op->support1FaceSurfaces);
    EXPECT_EQ(r.sideSign, 1);
    EXPECT_EQ(r.neighbourBefore, nullptr);
    EXPECT_EQ(r.neighbourAfter, nullptr);
    // The measured gap: from a's end (12, 0, 0) to b's start (8, -2, 0).
    EXPECT_NEAR(transitions[0].firstPointDistance, std::sqrt(20.0), 1e-9);
}

TEST_F(FilletChainCleanupTest, WithTheOperatorsMakerTheGapBecomesAGapSegment) {
    // The gap of the support test above, made by the operator's own maker:
    // a gap segment from a to b on side 1 joins the chain's list.
    InstallFilletGapSegmentMaker(&MakeFilletGapSegment);
    auto a = Along(0, 12);
    auto b = HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(8, 20, Krx3DPoint(0, -10, 0), Krx3DVector(1, 1, 0), Krx3DPoint(0, -5, 5), Krx3DVector(1, 1, 0)));
    OnFaces(a.Get(), 0, 2);
    OnFaces(b.Get(), 1, 2);
    SegmentList chain{a, b};
    std::vector<int> flags{-1};
    std::vector<HevKrTopFilletTransition> transitions(1);
    HevKrTopFilletOperator::GapSegmentList made;
    op->AnalyzeInnerTwists(nullptr, chain, flags, transitions, 0, made);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(flags[0], -2);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetFirstSegment(), a.Get());
    EXPECT_EQ(made[0]->GetSecondSegment(), b.Get());
    EXPECT_EQ(made[0]->GetPreviousSegment(), nullptr);
    EXPECT_EQ(made[0]->GetNextSegment(), nullptr);
    EXPECT_EQ(made[0]->GetSide(), 1);
    int first = -1, second = -1;
    made[0]->GetSupportIndices(&first, &second);
    int face1 = -2, face2 = -2;
    b->GetFaceIndices(&face1, &face2);
    EXPECT_EQ(first, face1);
    EXPECT_EQ(second, face2);
}

// ---------------------------------------------------------------- potential twists

TEST_F(FilletChainCleanupTest, PotentialTwistSwitchesAndIgnoredAnswers) {
    struct Case {
        bool startActive, endActive;
        int code;
    };
    for (const Case& c : {Case{true, false, 1}, Case{false, true, 2}, Case{false, false, 3}}) {
        op->startBoundaryActive = c.startActive;
        op->endBoundaryActive = c.endActive;
        auto s = Along(0, 10);
        OnFaces(s.Get(), 0, 2);
        s->cutAnswers.push_back({c.code, nullptr});
        SegmentList chain{s};
        std::vector<int> flags;
        std::vector<HevKrTopFilletTransition> transitions;
        op->CutOffPotentialTwists(nullptr, chain, flags, transitions, 0, gaps);
        // A lone open segment: both ends free; nothing to record.
        EXPECT_EQ(chain.size(), 1u);
        EXPECT_TRUE(flags.empty());
        ASSERT_FALSE(s->switches.empty());
        EXPECT_TRUE(s->switches[0][0]);
        EXPECT_TRUE(s->switches[0][1]);
        EXPECT_EQ(s->switches[0][2], c.startActive || c.endActive);
    }
}

TEST_F(FilletChainCleanupTest, TouchingPiecesGetAGapFlagAndATransitionButNoGapSegment) {
    auto s0 = Along(0, 10), piece = Along(10, 20);
    OnFaces(s0.Get(), 0, 2);
    OnFaces(piece.Get(), 0, 2);
    s0->cutAnswers.push_back({1, piece});
    SegmentList chain{s0};
    std::vector<int> flags;
    std::vector<HevKrTopFilletTransition> transitions;
    op->CutOffPotentialTwists(nullptr, chain, flags, transitions, 0, gaps);
    ASSERT_EQ(chain.size(), 2u);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0], -2);
    EXPECT_NEAR(transitions[0].firstPointDistance, 0.0, 1e-12);
    EXPECT_TRUE(requests.made.empty());

    // Code -3 across a gap junction between two segments on the same
    // surfaces counts as a junction after the segment.
    auto a = Along(0, 10), b = Along(12, 20);
    OnFaces(a.Get(), 0, 2);
    OnFaces(b.Get(), 0, 2);
    a->cutAnswers.push_back({-3, nullptr});
    SegmentList two{a, b};
    std::vector<int> f{-1};
    std::vector<HevKrTopFilletTransition> t(1);
    op->CutOffPotentialTwists(nullptr, two, f, t, 0, gaps);
    EXPECT_EQ(f[0], -2);
    EXPECT_NEAR(t[0].firstPointDistance, 2.0, 1e-12);
    ASSERT_EQ(requests.made.size(), 1u);
    EXPECT_EQ(requests.made[0].surface, surfaces[0].Get());
}

TEST_F(FilletChainCleanupTest, CodeTwoAtTheFirstPositionIsIgnoredAndANeverSettlingSegmentIsBounded) {
    auto a = Along(0, 10), b = Along(12, 20);
    OnFaces(a.Get(), 0, 2);
    OnFaces(b.Get(), 0, 2);
    a->cutAnswers.push_back({2, nullptr});
    b->neverSettles = true;
    SegmentList chain{a, b};
    std::vector<int> flags{-1};
    std::vector<HevKrTopFilletTransition> transitions(1);
    op->unsettledTwistCuts = 0;
    op->CutOffPotentialTwists(nullptr, chain, flags, transitions, 0, gaps);
    EXPECT_EQ(flags[0], -1);
    EXPECT_EQ(op->unsettledTwistCuts, 1);
    EXPECT_EQ(chain.size(), 2u);
}

// ---------------------------------------------------------------- mini segments

TEST_F(FilletChainCleanupTest, MiniSegmentTable) {
    op->segmentTolerance = 0.1;
    op->startBoundaryActive = false;
    op->endBoundaryActive = false;
    {
        // Isolated and shorter than 0.001: removed; 0.05 isolated: stays.
        auto tiny = Along(0, 0.0005), small = Along(5, 5.05);
        SegmentList chain{tiny, small};
        std::vector<int> flags{-1};
        std::vector<HevKrTopFilletTransition> transitions(1);
        op->RemoveMiniSegments(chain, flags, transitions, 0);
        ASSERT_EQ(chain.size(), 1u);
        EXPECT_EQ(chain[0].Get(), small.Get());
        ExpectParallel(chain, flags, transitions, false);
    }
    {
        // Between two gaps flagged -2: left alone.
        auto a = Along(0, 10), m = Along(10, 10.05), b = Along(10.05, 20);
        for (auto* s : {a.Get(), m.Get(), b.Get()}) OnFaces(s, 0, 2);
        SegmentList chain{a, m, b};
        std::vector<int> flags{-2, -2};
        std::vector<HevKrTopFilletTransition> transitions(2);
        op->RemoveMiniSegments(chain, flags, transitions, 0);
        EXPECT_EQ(chain.size(), 3u);
        EXPECT_TRUE(a->joins.empty());
    }
    for (double rip : {0.05, 0.2}) {
        // Same two faces as the previous one, another face of support 1 than
        // the next: appended to the previous one, or split (side 2) when the
        // rip tolerance is above its length.
        op->ripSegmentTolerance = rip;
        auto a = Along(0, 10), m = Along(10, 10.05), b = Along(10.05, 20);
        OnFaces(a.Get(), 0, 2);
        OnFaces(m.Get(), 0, 2);
        OnFaces(b.Get(), 1, 2);
        SegmentList chain{a, m, b};
        std::vector<int> flags{0, 0};
        std::vector<HevKrTopFilletTransition> transitions(2);
        op->RemoveMiniSegments(chain, flags, transitions, 0);
        ASSERT_EQ(chain.size(), 2u);
        EXPECT_EQ(chain[0].Get(), a.Get());
        EXPECT_EQ(chain[1].Get(), b.Get());
        ExpectParallel(chain, flags, transitions, false);
        ASSERT_EQ(a->joins.size(), 1u);
        EXPECT_EQ(a->joins[0].first, m.Get());
        if (rip > 0.05) {
            EXPECT_EQ(a->joins[0].second, 2);
            ASSERT_EQ(b->joinsBefore.size(), 1u);
            EXPECT_EQ(b->joinsBefore[0].second, 2);
        } else {
            EXPECT_EQ(a->joins[0].second, 0);
            EXPECT_TRUE(b->joinsBefore.empty());
        }
    }
}

// A neighbour that takes a mini segment but hands a piece of it back in
// its place (the same short stretch on the same faces, joined to it): the
// pass, visiting the same position again after every join, would meet a
// mini segment there without end. Every round shortens the chain or moves
// on: the pass ends after one hand-back, the piece handed back stays where
// it was put, and there is one flag and one transition per junction.
TEST_F(FilletChainCleanupTest, AMiniSegmentHandedBackByItsNeighbourEndsThePass) {
    op->segmentTolerance = 0.1;
    op->ripSegmentTolerance = 0.05;
    op->startBoundaryActive = false;
    op->endBoundaryActive = false;
    for (const int closed : {0, 1}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        // The same two faces throughout and no normal angle: the mini
        // segment joins the longer neighbour after it.
        auto a = Along(0, 10), m = Along(10, 10.05), b = Along(10.05, 19);
        for (auto* s : {a.Get(), m.Get(), b.Get()}) OnFaces(s, 0, 2);
        SegmentList chain{a, m, b};
        std::vector<int> flags(closed ? 3 : 2, 0);
        std::vector<HevKrTopFilletTransition> transitions(flags.size());
        std::vector<HevKrRefPtr<LineSegment>> handedBack;
        const auto handBack = [&](HevKrTopFilletSegment310* joined) {
            // Bounded, so that a pass going round without end stops here.
            if (handedBack.size() >= 50) return;
            auto* line = dynamic_cast<LineSegment*>(joined);
            ASSERT_NE(line, nullptr);
            auto piece = Along(line->Start(), line->End());
            OnFaces(piece.Get(), 0, 2);
            handedBack.push_back(piece);
            const auto at = std::find_if(chain.begin(), chain.end(), [&](const auto& e) { return e.Get() == b.Get(); });
            ASSERT_NE(at, chain.end());
            const std::ptrdiff_t k = at - chain.begin();
            chain.insert(at, piece);
            flags.insert(flags.begin() + (k - 1), 0);
            transitions.insert(transitions.begin() + (k - 1), HevKrTopFilletTransition());
        };
        a->onJoin = handBack;
        b->onJoin = handBack;
        op->RemoveMiniSegments(chain, flags, transitions, closed);
        EXPECT_EQ(handedBack.size(), 1u);
        ASSERT_EQ(chain.size(), 3u);
        EXPECT_FALSE(Contains(chain, m.Get()));
        EXPECT_EQ(chain[0].Get(), a.Get());
        if (!handedBack.empty()) { EXPECT_EQ(chain[1].Get(), handedBack.front().Get()); }
        EXPECT_EQ(chain[2].Get(), b.Get());
        ExpectParallel(chain, flags, transitions, closed > 0);
        a->onJoin = nullptr;
        b->onJoin = nullptr;
    }
}

// ---------------------------------------------------------------- supports and ends

TEST_F(FilletChainCleanupTest, ASegmentCuttingAOneWireSupportMeetsNothing) {
    op->support1 = bodies[0];
    op->support2 = bodies[1];
    // Contact 1 on support 1 (x in [0, 10], y in [0, 10]) from edge to edge.
    auto across = HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(0, 10, Krx3DPoint(0, 5, 0), Krx3DVector(1, 0, 0), Krx3DPoint(12, 5, 0), Krx3DVector(0.5, 0, 0)));
    auto inside = HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(2, 8, Krx3DPoint(0, 5, 0), Krx3DVector(1, 0, 0), Krx3DPoint(12, 5, 0), Krx3DVector(0.5, 0, 0)));
    auto other = HevKrRefPtr<LineSegment>::Adopt(
        new LineSegment(3, 4, Krx3DPoint(0, 2, 0), Krx3DVector(1, 0, 0), Krx3DPoint(12, 2, 0), Krx3DVector(0.5, 0, 0)));
    EXPECT_FALSE(op->SegmentsMeetOnSupports(across.Get(), other.Get()));
    EXPECT_FALSE(op->SegmentsMeetOnSupports(other.Get(), across.Get()));
    EXPECT_TRUE(op->SegmentsMeetOnSupports(inside.Get(), other.Get()));
    EXPECT_TRUE(op->SegmentsMeetOnSupports(nullptr, other.Get()));
    op->support1.Reset();
    EXPECT_TRUE(op->SegmentsMeetOnSupports(across.Get(), other.Get()));
}

// A support of two wires (two separate curves joined into one body): two
// segments meet on it only when their faces lie nearest the same wire. The
// nearest wire is found here apart from the operator, by the distance from
// each face's mid point to the two straight wires.
TEST_F(FilletChainCleanupTest, OnASupportOfTwoWiresSegmentsMeetOnlyNearTheSameWire) {
    // Wire 0 below faces 0 and 1, wire 1 below faces 2 and 3 (the faces
    // stand side by side over x in [0, 40], y in [0, 10]).
    const Krx3DPoint ends[2][2] = {{Krx3DPoint(0, -3, 0), Krx3DPoint(10, -3, 0)},
                                   {Krx3DPoint(30, -3, 0), Krx3DPoint(40, -3, 0)}};
    std::vector<HevKrRefPtr<HevKrTopObject>> curves{UtilityTest::PolylineBody({ends[0][0], ends[0][1]}),
                                                    UtilityTest::PolylineBody({ends[1][0], ends[1][1]})};
    HevKrTopAssembleOperator join(curves, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    join.GetResultInfo(joined, count);
    HevKrRefPtr<HevKrTopBody> twoWires(joined);
    ASSERT_TRUE(twoWires);
    ASSERT_EQ(twoWires->GetNumberOfWires(), 2);

    auto toSegment = [](const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
        const Krx3DVector d = b - a;
        const double t = std::max(0.0, std::min(1.0, (p - a).Dot(d) / d.Dot(d)));
        return p.DistanceTo(a + d * t);
    };
    auto nearestWire = [&](int face) {
        Krx3DPoint mid;
        faces[face]->GetMidPoint(mid, true);
        return toSegment(mid, ends[0][0], ends[0][1]) < toSegment(mid, ends[1][0], ends[1][1]) ? 0 : 1;
    };
    // The two kinds of answer both occur below.
    ASSERT_EQ(nearestWire(0), nearestWire(1));
    ASSERT_NE(nearestWire(1), nearestWire(2));

    // Contacts far from every support boundary, so the one-wire support
    // never counts as cut.
    auto segment = [] {
        return HevKrRefPtr<LineSegment>::Adopt(new LineSegment(2, 8, Krx3DPoint(0, 50, 7), Krx3DVector(1, 0, 0),
                                                               Krx3DPoint(0, 60, 7), Krx3DVector(1, 0, 0)));
    };
    for (int side : {1, 2}) {
        op->support1 = side == 1 ? twoWires : bodies[1];
        op->support2 = side == 2 ? twoWires : bodies[1];
        for (int fa = 0; fa < 4; ++fa) {
            for (int fb = 0; fb < 4; ++fb) {
                SCOPED_TRACE(testing::Message() << "two wires on support " << side << ", faces " << fa << " and " << fb);
                auto a = segment(), b = segment();
                // The faces on the one-wire support play no part.
                OnFaces(a.Get(), side == 1 ? fa : 1, side == 2 ? fa : 1);
                OnFaces(b.Get(), side == 1 ? fb : 2, side == 2 ? fb : 2);
                const bool expected = nearestWire(fa) == nearestWire(fb);
                EXPECT_EQ(op->SegmentsMeetOnSupports(a.Get(), b.Get()), expected);
                EXPECT_EQ(op->SegmentsMeetOnSupports(b.Get(), a.Get()), expected);
            }
        }
    }
}

TEST_F(FilletChainCleanupTest, InactiveBoundariesOrNoBreakLeaveTheEndsAlone) {
    auto a = Along(0, 10), b = Along(10, 20);
    SegmentList chain{a, b};
    op->startBoundaryActive = false;
    op->endBoundaryActive = false;
    op->AdjustFilletEnds(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, 1.0, chain);
    EXPECT_EQ(chain[0].Get(), a.Get());
    EXPECT_EQ(chain[1].Get(), b.Get());
    // Active, but the segments have no kernel fillet to re-solve.
    op->startBoundaryActive = true;
    op->endBoundaryActive = true;
    op->AdjustFilletEnds(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, 1.0, chain);
    EXPECT_EQ(chain[0].Get(), a.Get());
    EXPECT_EQ(chain[1].Get(), b.Get());
    SegmentList empty;
    op->AdjustFilletEnds(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, 1.0, empty);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
