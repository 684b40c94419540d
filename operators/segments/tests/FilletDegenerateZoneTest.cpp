// Degenerate zones of a fillet strip, on a kernel fillet double whose two
// contact curves are straight lines: the first runs at unit speed, the second
// slows down in Gaussian dips, so the contact speed ratio is known in closed
// form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

struct Dip {
    double centre;
    double depth;
    double width;
};

// Second contact speed 1 - sum depth * exp(-((t - centre) / width)^2).
class SlowContactFillet : public KrxGeoFillet {
public:
    explicit SlowContactFillet(std::vector<Dip> dips) : m_dips(std::move(dips)) { AddSegment(); }

    double SecondSpeed(double t) const {
        if (secondSpeed) return secondSpeed(t);
        double s = 1.0;
        for (const Dip& d : m_dips) s -= d.depth * std::exp(-std::pow((t - d.centre) / d.width, 2));
        return s;
    }
    double SecondPosition(double t) const {
        double x = t;
        for (const Dip& d : m_dips)
            x -= d.depth * d.width * std::sqrt(M_PI) / 2.0 * (std::erf((t - d.centre) / d.width) + 1.0);
        return x;
    }

    void SetTolerance(double) override {}
    bool Compute() override { return true; }
    void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) override {
        uv[0] = t, uv[1] = 0.0;
        if (d1) d1[0] = 1.0, d1[1] = 0.0;
        if (d2) d2[0] = d2[1] = 0.0;
    }
    void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) override {
        uv[0] = SecondPosition(t), uv[1] = 1.0;
        if (d1) d1[0] = SecondSpeed(t), d1[1] = 0.0;
        if (d2) d2[0] = d2[1] = 0.0;
    }
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override {
        p[0] = firstSpeed * t, p[1] = 0.0, p[2] = 0.0;
        if (d1) d1[0] = firstSpeed, d1[1] = 0.0, d1[2] = 0.0;
        if (d2) d2[0] = d2[1] = d2[2] = 0.0;
    }
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override {
        p[0] = SecondPosition(t), p[1] = 1.0, p[2] = 0.0;
        if (d1) d1[0] = SecondSpeed(t), d1[1] = 0.0, d1[2] = 0.0;
        if (d2) d2[0] = d2[1] = d2[2] = 0.0;
    }
    void EvaluateCenter(double t, double* c, double* d1) override {
        c[0] = t, c[1] = 0.5, c[2] = 0.5;
        if (d1) d1[0] = 1.0, d1[1] = d1[2] = 0.0;
    }
    double GetChord(double) override { return 1.0; }
    const std::vector<double>& GetResultFlags(bool* startFlag, bool* endFlag) override {
        *startFlag = *endFlag = false;
        return marked;
    }

    std::vector<double> marked;
    double firstSpeed = 1.0;
    std::function<double(double)> secondSpeed;

private:
    std::vector<Dip> m_dips;
};

struct Strip {
    HevKrRefPtr<SlowContactFillet> fillet;
    HevKrRefPtr<HevKrTopFilletSegment> segment;
    HevKrTopFilletSegment310* revision() { return static_cast<HevKrTopFilletSegment310*>(segment.Get()); }
};

Strip MakeStrip(std::vector<Dip> dips, std::vector<double> marked, double start, double end) {
    Strip s;
    s.fillet = HevKrRefPtr<SlowContactFillet>::Adopt(new SlowContactFillet(std::move(dips)));
    s.fillet->marked = std::move(marked);
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    s.segment = CreateTopFilletSegment(s.fillet.Get(), 0, 0.1, nullptr, config.Get());
    s.segment->SetRange(start, end, true);
    s.segment->SetFirstContactRange(start, end);
    s.segment->SetSecondContactRange(start, end);
    s.segment->SetLimits(start, end);
    return s;
}

int CountPosted(const char* id) {
    auto handler = HevKrErrorMsgHandler::Instance();
    int n = 0;
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        auto m = handler->GetMessage(i);
        if (m && std::strcmp(m->GetId(), id) == 0 && std::strcmp(m->GetGroup(), "ZorFilletDlgWnd") == 0 &&
            m->GetKind() == 2)
            ++n;
    }
    return n;
}

// The parameter where the speed 1 - depth exp(-x^2) rises back to level.
double Crossing(const Dip& d, double level, int sign) {
    return d.centre + sign * d.width * std::sqrt(std::log(d.depth / (1.0 - level)));
}

}  // namespace

TEST(FilletDegenerateZone, ContactSpeedRatioKeepsItsSideAndHandlesStoppedAndBackwardCurves) {
    Strip s = MakeStrip({{5.0, 0.9, 0.5}}, {}, 0.0, 10.0);
    // Undecided: the slower (second) curve is chosen; the ratio is its speed.
    int side = 0;
    EXPECT_NEAR(s.revision()->GetContactSpeedRatio(5.0, &side), 0.1, 1e-12);
    EXPECT_EQ(side, 2);
    // A side once chosen stays, even where the other curve is the slower.
    side = 1;
    EXPECT_NEAR(s.revision()->GetContactSpeedRatio(5.0, &side), 0.1 / (0.1 * 0.1), 1e-9);
    EXPECT_EQ(side, 1);

    // Both curves standing still: the raw dot product, the side untouched.
    s.fillet->firstSpeed = 1e-9;
    s.fillet->secondSpeed = [](double) { return 2e-9; };
    for (int given : {0, 1, 2}) {
        side = given;
        EXPECT_DOUBLE_EQ(s.revision()->GetContactSpeedRatio(3.0, &side), 2e-18);
        EXPECT_EQ(side, given);
    }

    // The second curve running backwards at half speed: negative on either
    // side, and the side first chosen is kept.
    s.fillet->firstSpeed = 1.0;
    s.fillet->secondSpeed = [](double) { return -0.5; };
    side = 0;
    EXPECT_NEAR(s.revision()->GetContactSpeedRatio(3.0, &side), -0.5, 1e-12);
    EXPECT_EQ(side, 2);
    side = 1;
    EXPECT_NEAR(s.revision()->GetContactSpeedRatio(3.0, &side), -2.0, 1e-12);
    EXPECT_EQ(side, 1);
}

TEST(FilletDegenerateZone, AZoneWithRoomOnBothSidesSplitsTheSegmentWhereTheRatioRecovers) {
    const Dip dip{5.0, 0.98, 0.3};
    Strip s = MakeStrip({dip}, {4.9, 5.0, 5.1}, 0.0, 10.0);
    HevKrRefPtr<HevKrTopFilletSegment> piece;
    ASSERT_EQ(s.revision()->ComputeExtrapolationLimits(false, false, false, &piece), 1);
    ASSERT_TRUE(piece);
    EXPECT_TRUE(HevKrIsA<HevKrTopFilletSegment310>(piece.Get()));
    EXPECT_EQ(piece->GetStartNeighbour(), nullptr);
    EXPECT_EQ(piece->GetEndNeighbour(), nullptr);

    double a0, a1, b0, b1, c0, c1;
    s.segment->GetRange(&a0, &a1);
    piece->GetRange(&b0, &b1);
    EXPECT_EQ(a0, 0.0);
    EXPECT_EQ(b1, 10.0);
    // Both new ends lie where the speed is back above half (the threshold,
    // since the ratio away from the zone is 1), and no further from the
    // recovery point than one probe step.
    const double before = Crossing(dip, 0.5, -1);
    const double after = Crossing(dip, 0.5, +1);
    EXPECT_GT(s.fillet->SecondSpeed(a1), 0.5);
    EXPECT_GT(s.fillet->SecondSpeed(b0), 0.5);
    EXPECT_LT(a1, before);
    EXPECT_GT(before - a1, 0.0);
    EXPECT_LT(before - a1, 0.1 * 4.9);
    EXPECT_GT(b0, after);
    EXPECT_LT(b0 - after, 0.1 * 4.9);
    // Contacts and limits follow the cut on both pieces.
    s.segment->GetFirstContactRange(&c0, &c1);
    EXPECT_EQ(c1, a1);
    s.segment->GetSecondContactRange(&c0, &c1);
    EXPECT_EQ(c1, a1);
    s.segment->GetLimitsPair(&c0, &c1);
    EXPECT_EQ(c1, a1);
    piece->GetFirstContactRange(&c0, &c1);
    EXPECT_EQ(c0, b0);
    piece->GetSecondContactRange(&c0, &c1);
    EXPECT_EQ(c0, b0);
    piece->GetLimitsPair(&c0, &c1);
    EXPECT_EQ(c0, b0);
}

TEST(FilletDegenerateZone, AZoneTooCloseToTheStartMovesTheStartOnly) {
    // The dip sits at 0.2: less than the end-cut tolerance is left before it.
    const Dip dip{0.2, 0.98, 0.3};
    for (bool atStart : {false, true}) {
        Strip s = MakeStrip({dip}, {0.15, 0.2, 0.25}, 0.0, 10.0);
        HevKrRefPtr<HevKrTopFilletSegment> piece;
        EXPECT_EQ(s.revision()->ComputeExtrapolationLimits(atStart, false, false, &piece), atStart ? -2 : 2);
        EXPECT_FALSE(piece);
        double r0, r1, c0, c1;
        s.segment->GetRange(&r0, &r1);
        EXPECT_GT(r0, 0.25);
        EXPECT_EQ(r1, 10.0);
        EXPECT_GT(s.fillet->SecondSpeed(r0), 0.5);
        EXPECT_LT(r0 - Crossing(dip, 0.5, +1), 1.0);
        s.segment->GetFirstContactRange(&c0, &c1);
        EXPECT_GE(c0, r0);
        s.segment->GetSecondContactRange(&c0, &c1);
        EXPECT_GE(c0, r0);
    }
}

TEST(FilletDegenerateZone, AZoneInsideTheStartExtensionShortensTheExtensionsWithOneWarningEach) {
    struct Case {
        double firstStart, secondStart;
        int warnings;
    };
    for (const Case& c : {Case{-3.0, -3.0, 2}, Case{-3.0, -0.5, 1}}) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        Strip s = MakeStrip({{-2.0, 0.98, 0.3}}, {-2.1, -2.0, -1.9}, 0.0, 10.0);
        s.segment->SetFirstContactRange(c.firstStart, 10.0);
        s.segment->SetSecondContactRange(c.secondStart, 10.0);
        HevKrRefPtr<HevKrTopFilletSegment> piece;
        EXPECT_EQ(s.revision()->ComputeExtrapolationLimits(true, false, true, &piece), 0);
        EXPECT_FALSE(piece);
        EXPECT_EQ(CountPosted("ExtrapolationNotUseFullAtStart"), c.warnings);
        EXPECT_EQ(CountPosted("ExtrapolationNotUseFullAtEnd"), 0);
        double r0, r1, a, b;
        s.segment->GetRange(&r0, &r1);
        EXPECT_EQ(r0, 0.0);
        EXPECT_EQ(r1, 10.0);
        // Halfway between the range start and the zone's end (-1.9).
        s.segment->GetFirstContactRange(&a, &b);
        EXPECT_DOUBLE_EQ(a, -0.95);
        s.segment->GetSecondContactRange(&a, &b);
        EXPECT_DOUBLE_EQ(a, c.secondStart < -1.9 ? -0.95 : c.secondStart);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
}

TEST(FilletDegenerateZone, WithoutAMarkedParameterInsideTheScanNothingChanges) {
    for (const std::vector<double>& marked : {std::vector<double>{}, std::vector<double>{-1.0, 10.0, 12.0}}) {
        Strip s = MakeStrip({{5.0, 0.98, 0.3}}, marked, 0.0, 10.0);
        HevKrRefPtr<HevKrTopFilletSegment> piece;
        EXPECT_EQ(s.revision()->ComputeExtrapolationLimits(true, true, false, &piece), 0);
        double r0, r1;
        s.segment->GetRange(&r0, &r1);
        EXPECT_EQ(r0, 0.0);
        EXPECT_EQ(r1, 10.0);
        EXPECT_FALSE(piece);
    }
}

TEST(FilletDegenerateZone, SplitInfoCountsMarkedParametersAndFindsTheSlowestContact) {
    using namespace fillet_test;
    const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    auto surface = MakePlane(o, du, dv, 0.0, 10.0, 0.0, 1.0);
    const std::vector<Dip> dips{{2.0, 0.98, 0.3}, {7.0, 0.5, 0.3}};

    // One segment over the whole surface: both inner marks count, the one
    // outside does not; the slowest is the deeper dip, on the second curve.
    {
        Strip s = MakeStrip(dips, {2.0, 7.0, 12.0}, 0.0, 10.0);
        int count = -1;
        double ratio = 0.0, point[3] = {0, 0, 0};
        bool net = false;
        s.revision()->GetSplitInfo(surface.Get(), &count, &ratio, point, &net, 1, nullptr, nullptr);
        EXPECT_EQ(count, 2);
        EXPECT_TRUE(net);
        EXPECT_NEAR(ratio, s.fillet->SecondSpeed(2.0), 1e-12);
        EXPECT_NEAR(point[0], s.fillet->SecondPosition(2.0), 1e-12);
        EXPECT_EQ(point[1], 1.0);
        // Without a surface nothing is counted.
        s.revision()->GetSplitInfo(nullptr, &count, &ratio, point, &net, 1, nullptr, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(net);
    }
    // Two segments of one strip, [0, 5] then [5, 10], asked from the second
    // with its chain offset: the first's mark counts, and its smaller ratio
    // is kept (the whole strip's closest approach to degenerating).
    {
        Strip first = MakeStrip(dips, {2.0, 7.0}, 0.0, 5.0);
        Strip second = MakeStrip(dips, {2.0, 7.0}, 5.0, 10.0);
        second.segment->LinkAtStart(first.segment.Get(), 0, nullptr);
        ASSERT_EQ(second.segment->GetStartNeighbour(), first.segment.Get());
        int count = 0;
        double ratio = 0.0, point[3] = {0, 0, 0};
        bool net = false;
        const double offset = 5.0;
        second.revision()->GetSplitInfo(surface.Get(), &count, &ratio, point, &net, 0, &offset, nullptr);
        EXPECT_EQ(count, 2);
        EXPECT_NEAR(ratio, first.fillet->SecondSpeed(2.0), 1e-12);
        EXPECT_NEAR(point[0], first.fillet->SecondPosition(2.0), 1e-12);
    }
    // Asked from the first segment of an end chain: the second's mark is
    // found through the end neighbour; its ratio is larger, so the first's
    // stays.
    {
        Strip first = MakeStrip(dips, {2.0, 7.0}, 0.0, 5.0);
        Strip second = MakeStrip(dips, {2.0, 7.0}, 5.0, 10.0);
        first.segment->LinkAtEnd(second.segment.Get(), 0, nullptr);
        ASSERT_EQ(first.segment->GetEndNeighbour(), second.segment.Get());
        int count = 0;
        double ratio = 0.0, point[3] = {0, 0, 0};
        bool net = false;
        const double endOffset = 5.0;
        first.revision()->GetSplitInfo(surface.Get(), &count, &ratio, point, &net, 0, nullptr, &endOffset);
        EXPECT_EQ(count, 2);
        EXPECT_NEAR(ratio, first.fillet->SecondSpeed(2.0), 1e-12);
        EXPECT_NEAR(point[0], first.fillet->SecondPosition(2.0), 1e-12);
    }
}
