// The fillet run up to the fitted surfaces: it refuses missing supports and
// supports that give no segment, hands the ordered chain to the fitting,
// keeps the domain the indicator asks for, and answers true only when the
// stages after the fitting leave a result.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

using SegmentList = HevKrTopFilletOperator::SegmentList;

// Stand-ins for the stages after the chain: a fitting that gives one
// surface per segment and a finish that answers as told.
class RecordingRun : public HevKrTopFilletOperator310 {
public:
    RecordingRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void FitSegmentsSingly(RunLists& lists) override {
        ++fits;
        fitted = lists.segments;
        fittedFlags = lists.junctionFlags;
        lists.surfaces.clear();
        if (!giveSurfaces) return;
        for (size_t k = 0; k < lists.segments.size(); ++k) lists.surfaces.push_back(support1FaceSurfaces[0]);
    }
    bool FinishRun(RunLists& lists, int& trimStatus) override {
        ++finishes;
        finishedSurfaces = lists.surfaces.size();
        trimStatus = 3;
        if (makeResult) filletResult = support1;
        return finishAnswer;
    }
    int fits = 0, finishes = 0;
    size_t finishedSurfaces = 0;
    bool giveSurfaces = true, makeResult = true, finishAnswer = true;
    SegmentList fitted;
    std::vector<int> fittedFlags;
};

void SetWedge(RecordingRun& op) {
    using namespace fillet_test;
    auto s1 = FirstHalfPlane(10.0, 10.0), s2 = SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    op.SetRadii(5.0, 5.0, 1.5, 0);
    op.support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(s1));
    op.support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(s2));
    op.support1Orientation = Keep(*s1, 0, 0, 1) ? 1 : -1;
    op.support2Orientation = Keep(*s2, 0, 1, 0) ? 1 : -1;
    op.firstAttempt = true;
}

class FilletRun : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletRun, MissingOrUnreachableSupportsGiveFalseWithoutFitting) {
    RecordingRun op;
    int trimmed = 7;
    EXPECT_FALSE(op.Run(trimmed));
    EXPECT_EQ(trimmed, 0);
    SetWedge(op);
    op.support2 = HevKrTopFilletOperator::ObjectHolder();
    EXPECT_FALSE(op.Run(trimmed));
    // A second support far beyond the radius: no segment, no fitting.
    RecordingRun far;
    SetWedge(far);
    const double o[3] = {0, 500, 500}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
    far.support2 =
        HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, dv, 0, 10, 0, 10)));
    trimmed = 7;
    EXPECT_FALSE(far.Run(trimmed));
    EXPECT_EQ(trimmed, 0);
    EXPECT_EQ(far.fits, 0);
    EXPECT_FALSE(far.filletResult);
}

TEST_F(FilletRun, TheChainGoesToTheFittingAndTheAnswerFollowsTheResult) {
    struct Case {
        const char* name;
        bool surfaces, result, answer;
        bool expected;
        int trimmed;
    } cases[] = {
        {"result", true, true, true, true, 3},
        {"no fitted surface", false, true, true, false, 0},
        // A finish that answers true but leaves no result is no success.
        {"no result", true, false, true, false, 0},
        {"finish fails", true, true, false, false, 0},
    };
    for (const Case& c : cases) {
        RecordingRun op;
        SetWedge(op);
        op.giveSurfaces = c.surfaces;
        op.makeResult = c.result;
        op.finishAnswer = c.answer;
        int trimmed = -1;
        EXPECT_EQ(op.Run(trimmed), c.expected) << c.name;
        EXPECT_EQ(trimmed, c.trimmed) << c.name;
        EXPECT_EQ(op.fits, 1) << c.name;
        ASSERT_FALSE(op.fitted.empty()) << c.name;
        EXPECT_EQ(op.fittedFlags.size() + 1, op.fitted.size()) << c.name;
        EXPECT_EQ(op.finishes, c.surfaces ? 1 : 0) << c.name;
        if (c.surfaces) {
            EXPECT_EQ(op.finishedSurfaces, op.fitted.size()) << c.name;
        }
    }
}

TEST_F(FilletRun, TheDomainIndicatorKeepsOneDomain) {
    // Three domains of one fillet's trace, of lengths 0.1, 0.3 and 0.2 of it,
    // parted by joints that do not meet.
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto piece = [&](double a, double b) {
        HevKrRefPtr<HevKrTopFilletSegment> base = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
        HevKrRefPtr<HevKrTopFilletSegment310> seg(dynamic_cast<HevKrTopFilletSegment310*>(base.Get()));
        seg->SetLimits(s.t0, s.t1);
        seg->SetRange(s.t0 + a * L, s.t0 + b * L, true);
        seg->SetFirstContactRange(s.t0 + a * L, s.t0 + b * L);
        seg->SetSecondContactRange(s.t0 + a * L, s.t0 + b * L);
        seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
        return seg;
    };
    const double cuts[3][2] = {{0.0, 0.1}, {0.2, 0.5}, {0.6, 0.8}};
    struct Case {
        int indicator;
        int kept;  // -1: all
    } cases[] = {{0, -1}, {1, 1}, {2, 2}, {3, 0}, {4, 1}, {7, 1}};
    for (const Case& c : cases) {
        RecordingRun op;
        HevKrTopFilletOperator310::RunLists lists;
        for (const auto& cut : cuts) lists.segments.push_back(piece(cut[0], cut[1]));
        lists.junctionFlags = {-1, -1};
        lists.transitions.resize(2);
        const SegmentList all = lists.segments;
        std::vector<int> ends, order;
        ASSERT_EQ(op.SortFilletDomains(lists, ends, order), 3);
        EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
        op.domainIndicator = c.indicator;
        op.ChooseDomain(lists);
        EXPECT_EQ(op.resultDomains, 3);
        if (c.kept < 0) {
            EXPECT_EQ(lists.segments, all) << c.indicator;
            EXPECT_EQ(lists.junctionFlags.size(), 2u);
        } else {
            ASSERT_EQ(lists.segments.size(), 1u) << c.indicator;
            EXPECT_EQ(lists.segments[0], all[size_t(c.kept)]) << c.indicator;
            EXPECT_TRUE(lists.junctionFlags.empty());
            EXPECT_TRUE(lists.transitions.empty());
            EXPECT_EQ(lists.closed, 0);
        }
    }
}

TEST_F(FilletRun, DomainsOfAlikeLengthsAreOrderedByWidthOrBySectionRadius) {
    // Two domains from fillets of radius 1.5 and 2.0 over the same stretch of
    // the wedge: equal lengths. A radius fillet puts the wider first, a chord
    // fillet the smaller section first; a shorter domain always goes first
    // when the lengths differ by more than 1 %.
    fillet_pair::Pair narrow = fillet_pair::Wedge(1.5), wide = fillet_pair::Wedge(2.0);
    ASSERT_TRUE(narrow.ok && wide.ok);
    auto piece = [](fillet_pair::Pair& s, double a, double b) {
        HevKrRefPtr<HevKrTopFilletSegment> base = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
        HevKrRefPtr<HevKrTopFilletSegment310> seg(dynamic_cast<HevKrTopFilletSegment310*>(base.Get()));
        seg->SetLimits(s.t0, s.t1);
        seg->SetRange(a, b, true);
        seg->SetFirstContactRange(a, b);
        seg->SetSecondContactRange(a, b);
        return seg;
    };
    struct Case {
        const char* name;
        double narrowEnd;  // the narrow domain over [2, narrowEnd] of x
        int kind;
        std::vector<int> order;
    } cases[] = {
        {"radius, equal", 6.0, 0, {1, 0}},
        {"chord, equal", 6.0, 2, {0, 1}},
        {"radius, narrow longer", 7.0, 0, {1, 0}},
        {"radius, narrow shorter", 5.0, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        RecordingRun op;
        op.filletKind = c.kind;
        SegmentList segments{piece(narrow, 2.0, c.narrowEnd), piece(wide, 2.0, 6.0)};
        const std::vector<int> flags{-1};
        std::vector<int> ends, order, removed;
        std::vector<double> lengths;
        ASSERT_EQ(op.SortFilletDomains(segments, flags, ends, order, removed, lengths), 2) << c.name;
        EXPECT_EQ(ends, (std::vector<int>{0, 1})) << c.name;
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_TRUE(removed.empty());
        ASSERT_EQ(lengths.size(), 2u);
        // The lengths of the straight contact lines, in sorting order.
        const double expected[2] = {c.narrowEnd - 2.0, 4.0};
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(lengths[size_t(k)], expected[order[size_t(k)]], 1e-6) << c.name;
    }
}
