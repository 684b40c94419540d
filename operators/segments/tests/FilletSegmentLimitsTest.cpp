// Limits, trim parameters, joins and joint comparisons of fillet segments.
// The unusable intervals and listed parameters a kernel fillet reports are
// hard to provoke on purpose, so the limit checks run on a kernel fillet
// that evaluates a computed wedge fillet but reports lists given by the
// test; everything geometric is measured on the real rails.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/fillets/KrxHoldCurveFillet.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "kernel/curves/KrxWire.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/HevKrTopFilletSegmentSections.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "topology/HevKrTopFace.h"

namespace {

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Evaluates a computed fillet, reports the lists it is given.
class ListedFillet : public KrxGeoFillet {
public:
    explicit ListedFillet(KrxGeoFillet* inner) : m_inner(inner) {}
    void SetTolerance(double) override {}
    bool Compute() override { return true; }
    void GetDomain(double* a, double* b) override { m_inner->GetDomain(a, b); }
    void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) override {
        m_inner->EvaluateFirstContact(t, uv, d1, d2);
    }
    void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) override {
        m_inner->EvaluateSecondContact(t, uv, d1, d2);
    }
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override {
        m_inner->EvaluateFirstRail(t, p, d1, d2);
    }
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override {
        m_inner->EvaluateSecondRail(t, p, d1, d2);
        // A contact that runs backwards past the given parameter.
        if (d1 != nullptr && t > twistAfter) {
            for (int k = 0; k < 3; ++k) d1[k] = -d1[k];
        }
    }
    void EvaluateCenter(double t, double* c, double* d1) override { m_inner->EvaluateCenter(t, c, d1); }
    double GetChord(double t) override { return m_inner->GetChord(t); }
    bool GetResultCurves(std::vector<int>& c, std::vector<double>& p, std::vector<int>& s,
                         std::vector<double>& i) override {
        c = marks;
        p = parameters;
        s = sides;
        i = intervals;
        return clean;
    }
    const std::vector<double>& GetResultFlags(bool* a, bool* b) override {
        *a = *b = false;
        return marked;
    }

    bool clean = false;
    std::vector<int> marks;
    std::vector<double> parameters;
    std::vector<int> sides;
    std::vector<double> intervals;
    std::vector<double> marked;
    double twistAfter = 1e300;

private:
    HevKrRefPtr<KrxGeoFillet> m_inner;
};

// Segment of the base class or of the revision over [a, b] with contacts
// and limits over [c0, c1].
HevKrRefPtr<HevKrTopFilletSegment> MakeSegment(KrxGeoFillet* f, bool revision, double a, double b, double c0,
                                               double c1, double minimum = 0.1) {
    HevKrRefPtr<HevKrTopFilletSegment> seg =
        revision ? CreateTopFilletSegment(f, 0, minimum, nullptr, nullptr)
                 : HevKrRefPtr<HevKrTopFilletSegment>::Adopt(new HevKrTopFilletSegment(f, 0, minimum, nullptr, nullptr));
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(c0, c1);
    seg->SetSecondContactRange(c0, c1);
    seg->SetLimits(c0, c1);
    return seg;
}

// Test access to the orientation, which the operator sets from the spine.
class Oriented : public HevKrTopFilletSegment310 {
public:
    using HevKrTopFilletSegment310::HevKrTopFilletSegment310;
    void SetOrientation(int o) { m_orientation = o; }
};

}  // namespace

TEST(FilletSegmentLimits, CheckLimitsFollowsTheReportedListsAndFlags) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    struct Case {
        const char* name;
        bool clean;
        int limitFlags;
        std::vector<int> marks;
        std::vector<double> parameters;
        std::vector<int> sides;
        std::vector<double> intervals;  // in fractions of the fillet
        int result, code;
        double start, end;  // expected range afterwards, fractions
        bool startOnLimit, endOnLimit, startOverlap, endOverlap, splitOff;
    };
    const std::vector<Case> cases = {
        {"clean, no flags", true, 0, {}, {}, {}, {}, 0, 0, 0.2, 0.8, false, false, false, false, false},
        {"clean, start flag", true, 1, {}, {}, {}, {}, 1, 1, 0.2, 0.8, false, false, false, false, false},
        {"clean, end flag", true, 2, {}, {}, {}, {}, 1, 2, 0.2, 0.8, false, false, false, false, false},
        {"clean, both flags", true, 3, {}, {}, {}, {}, 2, 3, 0.2, 0.8, false, false, false, false, false},
        {"start mark, odd flags", false, 1, {1, 0}, {}, {}, {}, 1, 1, 0.2, 0.8, true, false, false, false, false},
        {"end mark past the limit", false, 2, {0, 1}, {}, {}, {}, 1, 2, 0.2, 0.8, false, true, false, false, false},
        {"both marks", false, 3, {1, 1}, {}, {}, {}, 2, 3, 0.2, 0.8, true, true, false, false, false},
        {"start mark off the limit", false, 0, {1, 0}, {}, {}, {}, 0, 0, 0.2, 0.8, false, false, false, false, false},
        {"inner interval", false, 0, {0, 0}, {}, {1}, {0.45, 0.55}, 1, 2, 0.2, 0.45, false, false, false, false, true},
        {"interval touching the start", false, 0, {0, 0}, {}, {0}, {0.2, 0.3}, 0, 0, 0.2, 0.8, false, false, false,
         false, false},
        {"interval across the end", false, 0, {0, 0}, {}, {0}, {0.7, 0.9}, 1, 2, 0.2, 0.75, false, false, false, false,
         false},
        {"interval across the start", false, 0, {0, 0}, {}, {0}, {0.1, 0.3}, 1, 1, 0.25, 0.8, false, false, false,
         false, false},
        {"interval after the end", false, 0, {0, 0}, {}, {0}, {0.85, 0.9}, 0, 0, 0.2, 0.8, false, false, false, true,
         false},
        {"interval before the start", false, 0, {0, 0}, {}, {0}, {0.05, 0.1}, 0, 0, 0.2, 0.8, false, false, true,
         false, false},
        {"covering interval", false, 0, {0, 0}, {}, {0}, {0.1, 0.9}, 2, 0, 0.2, 0.8, false, false, false, false,
         false},
        // Four end marks and no intervals: the inner parameters pair up.
        {"intervals from the marks", false, 0, {0, 1, 1, 0}, {0.0, 0.4, 0.5, 1.0}, {}, {}, 1, 2, 0.2, 0.4, false,
         false, false, false, true},
    };
    for (const Case& c : cases) {
        auto listed = HevKrMakeRef<ListedFillet>(s.f.Get());
        listed->clean = c.clean;
        listed->marks = c.marks;
        for (double p : c.parameters) listed->parameters.push_back(P(p));
        listed->sides = c.sides;
        for (double p : c.intervals) listed->intervals.push_back(P(p));
        auto seg = MakeSegment(listed.Get(), false, P(0.2), P(0.8), P(0.0), P(1.0));
        seg->SetLimitFlags(c.limitFlags);
        if (c.limitFlags >= 2) seg->SetLimits(P(0.0), P(0.8));
        if (std::string(c.name) == "start mark, odd flags" || std::string(c.name) == "both marks") {
            seg->SetLimits(P(0.2), P(0.8));
        }
        HevKrRefPtr<HevKrTopFilletSegment> split;
        int side = 0, code = -1;
        EXPECT_EQ(seg->CheckLimits(&split, &side, &code), c.result) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        double a = 0, b = 0;
        seg->GetRange(&a, &b);
        EXPECT_NEAR(a, P(c.start), 1e-12) << c.name;
        EXPECT_NEAR(b, P(c.end), 1e-12) << c.name;
        EXPECT_EQ(seg->IsStartOnLimit(), c.startOnLimit) << c.name;
        EXPECT_EQ(seg->IsEndOnLimit(), c.endOnLimit) << c.name;
        EXPECT_EQ(seg->HasStartOverlap(), c.startOverlap) << c.name;
        EXPECT_EQ(seg->HasEndOverlap(), c.endOverlap) << c.name;
        EXPECT_EQ(bool(split), c.splitOff) << c.name;
        if (split) {
            // The piece beyond the interval, with the interval's side.
            double sa = 0, sb = 0;
            split->GetRange(&sa, &sb);
            const double hi = c.intervals.empty() ? 0.5 : c.intervals[1];
            EXPECT_NEAR(sa, P(hi), 1e-12) << c.name;
            EXPECT_NEAR(sb, P(0.8), 1e-12) << c.name;
            EXPECT_EQ(side, 1) << c.name;
            double ca = 0, cb = 0;
            seg->GetFirstContactRange(&ca, &cb);
            EXPECT_LE(cb, b) << c.name;
        }
    }
}

TEST(FilletSegmentLimits, ASplitOffPieceOfExactlyTheMinimumLengthIsHandedOut) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    auto listed = HevKrMakeRef<ListedFillet>(s.f.Get());
    listed->marks = {0, 0};
    listed->sides = {0};
    listed->intervals = {P(0.6), P(0.7)};
    // The piece [0.7, 0.8] measured the way the check measures it.
    const double pieceLength = MakeSegment(listed.Get(), false, P(0.7), P(0.8), P(0), P(1))->GetCenterLength(0);
    for (bool exact : {true, false}) {
        const double minimum = exact ? pieceLength : std::nextafter(pieceLength, 1e9);
        auto seg = MakeSegment(listed.Get(), false, P(0.2), P(0.8), P(0), P(1), minimum);
        HevKrRefPtr<HevKrTopFilletSegment> split;
        int side = 0, code = 0;
        EXPECT_EQ(seg->CheckLimits(&split, &side, &code), 1);
        EXPECT_EQ(code, 2);
        EXPECT_EQ(bool(split), exact);
        EXPECT_EQ(side, exact ? -1 : 0);
        double a = 0, b = 0;
        seg->GetRange(&a, &b);
        EXPECT_NEAR(b, P(0.6), 1e-12);
    }
    // This side shorter than the minimum, the piece long enough: this
    // segment becomes the piece, code 1, nothing handed out.
    auto near = HevKrMakeRef<ListedFillet>(s.f.Get());
    near->marks = {0, 0};
    near->sides = {1};
    near->intervals = {P(0.25), P(0.3)};
    const double shortSide = MakeSegment(near.Get(), false, P(0.2), P(0.25), P(0), P(1))->GetCenterLength(0);
    auto seg = MakeSegment(near.Get(), false, P(0.2), P(0.8), P(0), P(1), 1.5 * shortSide);
    HevKrRefPtr<HevKrTopFilletSegment> split;
    int side = 0, code = 0;
    EXPECT_EQ(seg->CheckLimits(&split, &side, &code), 1);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(split);
    double a = 0, b = 0;
    seg->GetRange(&a, &b);
    EXPECT_NEAR(a, P(0.3), 1e-12);
    EXPECT_NEAR(b, P(0.8), 1e-12);
}

TEST(FilletSegmentLimits, OpposedContactTangentsAtTheEndGiveFourAndATwistedRevision) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto listed = HevKrMakeRef<ListedFillet>(s.f.Get());
    listed->clean = true;
    listed->twistAfter = s.t0 + 0.7 * L;
    auto seg = MakeSegment(listed.Get(), true, s.t0 + 0.2 * L, s.t0 + 0.8 * L, s.t0, s.t1);
    int code = -1;
    EXPECT_EQ(seg->CheckLimits(nullptr, nullptr, &code), 4);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seg->IsTwisted());
    listed->twistAfter = s.t0 + 0.1 * L;
    EXPECT_EQ(seg->CheckLimits(nullptr, nullptr, &code), 3);
    listed->twistAfter = 1e300;
    EXPECT_EQ(seg->CheckLimits(nullptr, nullptr, &code), 0);
    EXPECT_FALSE(seg->IsTwisted());
    // Problem intervals make the revision's strip twisted too.
    listed->clean = false;
    EXPECT_TRUE(seg->IsTwisted());
    // Without a kernel fillet nothing is twisted.
    auto bare = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, nullptr);
    EXPECT_FALSE(bare->IsTwisted());
    EXPECT_EQ(bare->CheckLimits(nullptr, nullptr, &code), 0);
}

TEST(FilletSegmentLimits, RevisionCutsAtListedParametersAndPullsItsAllowedRangeIn) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    auto listed = HevKrMakeRef<ListedFillet>(s.f.Get());
    listed->marks = {0, 0};
    listed->sides = {0};
    // Across the end with a listed parameter past the interval's start.
    listed->intervals = {P(0.7), P(0.9)};
    listed->parameters = {P(0.1), P(0.72), P(0.76)};
    {
        auto seg = MakeSegment(listed.Get(), true, P(0.2), P(0.8), P(0), P(1));
        int code = 0;
        EXPECT_EQ(seg->CheckLimits(nullptr, nullptr, &code), 1);
        EXPECT_EQ(code, 2);
        double a = 0, b = 0;
        seg->GetRange(&a, &b);
        EXPECT_NEAR(b, P(0.72), 1e-12);
    }
    // The first listed parameter past it lies beyond the end: the range
    // stays, the limits come in.
    listed->parameters = {P(0.85)};
    {
        auto seg = MakeSegment(listed.Get(), true, P(0.2), P(0.8), P(0), P(1));
        int code = -1;
        EXPECT_EQ(seg->CheckLimits(nullptr, nullptr, &code), 0);
        EXPECT_EQ(code, 0);
        double a = 0, b = 0;
        seg->GetRange(&a, &b);
        EXPECT_NEAR(b, P(0.8), 1e-12);
        seg->GetLimitsPair(&a, &b);
        EXPECT_NEAR(b, P(0.85), 1e-12);
        seg->GetFirstContactRange(&a, &b);
        EXPECT_NEAR(b, P(0.85), 1e-12);
    }
    // Across the start, no listed parameter below the interval's end: the
    // middle.
    listed->intervals = {P(0.1), P(0.3)};
    listed->parameters = {P(0.5)};
    {
        auto seg = MakeSegment(listed.Get(), true, P(0.2), P(0.8), P(0), P(1));
        int code = 0;
        EXPECT_EQ(seg->CheckLimits(nullptr, nullptr, &code), 1);
        EXPECT_EQ(code, 1);
        double a = 0, b = 0;
        seg->GetRange(&a, &b);
        EXPECT_NEAR(a, P(0.25), 1e-12);
    }
    // Beyond the range: the allowed range (as the revision reports it) is
    // pulled to 0.1 / 0.9 of the way, then to a listed, then to a marked
    // parameter in between.
    struct Case {
        std::vector<double> parameters, marked;
        double baseEnd;
    };
    const Case cases[] = {{{}, {}, 0.1 * 0.8 + 0.9 * 0.9},
                          {{0.82, 0.84}, {}, 0.84},
                          {{0.84}, {0.83, 0.81}, 0.81}};
    for (const Case& c : cases) {
        listed->intervals = {P(0.9), P(0.95)};
        listed->parameters.clear();
        listed->marked.clear();
        for (double p : c.parameters) listed->parameters.push_back(P(p));
        for (double p : c.marked) listed->marked.push_back(P(p));
        auto seg = MakeSegment(listed.Get(), true, P(0.2), P(0.8), P(0), P(1));
        EXPECT_EQ(seg->CheckLimits(nullptr, nullptr, nullptr), 0);
        double a = 0, b = 0;
        seg->GetLimits(&a, &b);
        EXPECT_NEAR(b, P(c.baseEnd), 1e-12) << c.baseEnd;
        EXPECT_NEAR(a, P(0.0), 1e-12);
        EXPECT_TRUE(seg->HasEndOverlap());
    }
}

TEST(FilletSegmentLimits, TrimParameterPullsBackAlongTheContactFromAnObtuseExit) {
    const double r = 1.5;
    fillet_pair::Pair s = fillet_pair::Wedge(r);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    // The first contact starts earlier and ends later: it decides both ends.
    auto make = [&](int orientation) {
        auto seg = HevKrRefPtr<Oriented>::Adopt(new Oriented(s.f.Get(), 0, 0.1, nullptr, nullptr));
        seg->SetRange(P(0.4), P(0.6), true);
        seg->SetFirstContactRange(P(0.3), P(0.7));
        seg->SetSecondContactRange(P(0.35), P(0.65));
        seg->SetLimits(P(0.0), P(1.0));
        seg->SetOrientation(orientation);
        return seg;
    };
    double p0[3], d0[3], q0[3], p1[3], d1[3];
    s.f->SetCurrentSegment(0);
    s.f->EvaluateFirstRail(P(0.3), p0, d0, nullptr);
    s.f->EvaluateSecondRail(P(0.35), q0, nullptr, nullptr);
    s.f->EvaluateFirstRail(P(0.7), p1, d1, nullptr);
    const double l0 = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1] + d0[2] * d0[2]);
    const double T[3] = {d0[0] / l0, d0[1] / l0, d0[2] / l0};
    // In the floor, across the fillet toward the wall: -y.
    const double A[3] = {0, -1, 0};
    double chord[3] = {q0[0] - p0[0], q0[1] - p0[1], q0[2] - p0[2]};
    const double lc = std::sqrt(chord[0] * chord[0] + chord[1] * chord[1] + chord[2] * chord[2]);
    for (double& v : chord) v /= lc;
    struct Case {
        double degrees;
        bool pulled;
    };
    const Case cases[] = {{90.0, false}, {180.0, false}, {120.0, true}, {150.0, true}};
    for (const Case& c : cases) {
        const double a = c.degrees * M_PI / 180.0;
        // Exit at the angle from the contact's tangent, in the floor.
        const Krx3DVector exitStart(std::cos(a) * T[0] + std::sin(a) * A[0], std::cos(a) * T[1] + std::sin(a) * A[1],
                                    0.0);
        // At the end the same exit mirrored (pi minus the angle there).
        const Krx3DVector exitEnd(-exitStart.GetX(), exitStart.GetY(), 0.0);
        for (int orientation : {1, -1}) {
            auto seg = make(orientation);
            seg->SetFirstExits(exitStart, exitEnd);
            const double lo = seg->ComputeTrimParameter(true);
            const double hi = seg->ComputeTrimParameter(false);
            double plo[3], phi[3];
            s.f->SetCurrentSegment(0);
            s.f->EvaluateFirstRail(lo, plo, nullptr, nullptr);
            s.f->EvaluateFirstRail(hi, phi, nullptr, nullptr);
            if (!c.pulled) {
                EXPECT_NEAR(lo, P(0.3), 1e-9) << c.degrees << " " << orientation;
                EXPECT_NEAR(hi, P(0.7), 1e-9) << c.degrees << " " << orientation;
                continue;
            }
            // tan(angle - 90) times a quarter of the width times the exit's
            // share along the chord, along the straight rail.
            const double cShare =
                std::max(0.25, exitStart.GetX() * chord[0] + exitStart.GetY() * chord[1] + exitStart.GetZ() * chord[2]);
            const double pull = std::tan(a - M_PI / 2) * (r * std::sqrt(2.0) / 4.0) * cShare;
            EXPECT_NEAR(Distance(plo, p0), pull, 1e-6) << c.degrees << " " << orientation;
            EXPECT_NEAR(Distance(phi, p1), pull, 1e-6) << c.degrees << " " << orientation;
            EXPECT_LT(lo, P(0.3));
            EXPECT_GT(hi, P(0.7));
        }
    }
    // Without a kernel fillet: the contact hull's ends.
    auto bare = HevKrRefPtr<Oriented>::Adopt(new Oriented(nullptr, 0, 0.1, nullptr, nullptr));
    bare->SetFirstContactRange(0.2, 0.7);
    bare->SetSecondContactRange(0.3, 0.9);
    for (int orientation : {1, -1}) {
        bare->SetOrientation(orientation);
        EXPECT_EQ(bare->ComputeTrimParameter(true), 0.2);
        EXPECT_EQ(bare->ComputeTrimParameter(false), 0.9);
    }
}

TEST(FilletSegmentLimits, TrimParameterKeepsTheBlendAcrossTheEndOnTheStrip) {
    // Both exits given: the blend from contact to contact along them may not
    // reach past the result; every inner control point's nearest fillet
    // point lies inside it.
    const double r = 1.5;
    fillet_pair::Pair s = fillet_pair::Wedge(r);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    seg->SetRange(P(0.4), P(0.6), true);
    seg->SetFirstContactRange(P(0.3), P(0.7));
    seg->SetSecondContactRange(P(0.3), P(0.7));
    seg->SetLimits(P(0.0), P(1.0));
    double d[3], p[3];
    s.f->SetCurrentSegment(0);
    s.f->EvaluateFirstRail(P(0.3), p, d, nullptr);
    const double sx = d[0] > 0 ? 1.0 : -1.0;
    // Exits leaning back along the fillet by 30 degrees on both supports.
    const double lean = std::tan(M_PI / 6);
    seg->SetFirstExits(Krx3DVector(-sx * lean, -1, 0), Krx3DVector(sx * lean, -1, 0));
    seg->SetSecondExits(Krx3DVector(-sx * lean, 0, 1), Krx3DVector(sx * lean, 0, 1));
    const double lo = seg->ComputeTrimParameter(true);
    const double hi = seg->ComputeTrimParameter(false);
    EXPECT_LT(lo, P(0.3));
    EXPECT_GT(hi, P(0.7));
    // The leaning blend reaches back by about a third of its tangent legs:
    // its control points stand in front of the planes x = x(lo) and x(hi).
    double plo[3], phi[3];
    s.f->EvaluateFirstRail(lo, plo, nullptr, nullptr);
    s.f->EvaluateFirstRail(hi, phi, nullptr, nullptr);
    EXPECT_LT(sx * (plo[0] - p[0]), -1e-3);
    double pe[3];
    s.f->EvaluateFirstRail(P(0.7), pe, nullptr, nullptr);
    EXPECT_GT(sx * (phi[0] - pe[0]), 1e-3);
}

TEST(FilletSegmentLimits, JoinOfTwoFilletsIsWhereTheirFloorContactsCross) {
    // Two fillets on one floor against two walls 30 degrees apart: their
    // floor contacts are straight lines that cross once.
    const double r = 1.0;
    auto floor = [] {
        const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        return fillet_test::MakePlane(o, du, dv, -20, 20, -20, 20);
    }();
    auto fillet = [&](double angle, fillet_pair::Pair& s) {
        s.a = floor;
        const double o[3] = {0, 0, 0}, du[3] = {std::cos(angle), std::sin(angle), 0}, dv[3] = {0, 0, 1};
        s.b = fillet_test::MakePlane(o, du, dv, -15, 15, -1, 10);
        s.f->SetFirstSurface(s.a.Get(), fillet_test::Keep(*s.a, 0, 0, 1) ? 1 : -1);
        s.f->SetSecondSurface(s.b.Get(), fillet_test::Keep(*s.b, -std::sin(angle), std::cos(angle), 0) ? 1 : -1);
        fillet_pair::Finish(s, r);
    };
    fillet_pair::Pair A, B;
    fillet(0.0, A);
    fillet(M_PI / 6, B);
    ASSERT_TRUE(A.ok && B.ok);
    auto sa = MakeSegment(A.f.Get(), true, A.t0, A.t1, A.t0, A.t1);
    auto sb = MakeSegment(B.f.Get(), true, B.t0, B.t1, B.t0, B.t1);
    sa->SetSupports(A.a.Get(), nullptr, A.b.Get(), nullptr, nullptr);
    sb->SetSupports(B.a.Get(), nullptr, B.b.Get(), nullptr, nullptr);
    bool firstSide = false;
    double ta = 0, tb = 0, point[3];
    ASSERT_TRUE(sa->FindJoinWith(sb.Get(), &firstSide, &ta, &tb, point));
    EXPECT_TRUE(firstSide);
    // The lines y = r and the line at distance r from the wall through the
    // origin at 30 degrees: -sin30 x + cos30 y = r.
    const double s30 = 0.5, c30 = std::sqrt(0.75);
    const double y = r, x = (c30 * y - r) / s30;
    EXPECT_NEAR(point[0], x, 1e-6);
    EXPECT_NEAR(point[1], y, 1e-6);
    EXPECT_NEAR(point[2], 0.0, 1e-9);
    double q[3];
    B.f->SetCurrentSegment(0);
    B.f->EvaluateFirstRail(tb, q, nullptr, nullptr);
    EXPECT_LT(Distance(point, q), 1e-4);
    // Ends on their limits are cut back to the join.
    auto sc = MakeSegment(A.f.Get(), true, A.t0, A.t1, A.t0, A.t1);
    sc->SetSupports(A.a.Get(), nullptr, A.b.Get(), nullptr, nullptr);
    // Traces that never meet: a fillet against a parallel wall.
    fillet_pair::Pair C;
    {
        C.a = floor;
        const double o[3] = {0, 5, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
        C.b = fillet_test::MakePlane(o, du, dv, -15, 15, -1, 10);
        C.f->SetFirstSurface(C.a.Get(), fillet_test::Keep(*C.a, 0, 0, 1) ? 1 : -1);
        C.f->SetSecondSurface(C.b.Get(), fillet_test::Keep(*C.b, 0, 1, 0) ? 1 : -1);
        fillet_pair::Finish(C, r);
        ASSERT_TRUE(C.ok);
    }
    auto sd = MakeSegment(C.f.Get(), true, C.t0, C.t1, C.t0, C.t1);
    sd->SetSupports(C.a.Get(), nullptr, C.b.Get(), nullptr, nullptr);
    EXPECT_FALSE(sc->FindJoinWith(sd.Get(), &firstSide, &ta, &tb, point));
    EXPECT_FALSE(sc->FindJoinWith(nullptr, &firstSide, &ta, &tb, point));
}

TEST(FilletSegmentLimits, CompareWithNextMeasuresTheJointAroundTheCylindersFoot) {
    const double R = 4.0, r = 1.0;
    fillet_pair::Pair s = fillet_pair::CylinderBase(R, r);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    for (double gap : {0.0, 0.1}) {
        auto a = MakeSegment(s.f.Get(), true, P(0.2), P(0.5), P(0), P(1));
        auto b = MakeSegment(s.f.Get(), true, P(0.5 + gap), P(0.8), P(0), P(1));
        a->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
        b->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
        double center = -1, d1 = -1, t1 = -1, n1 = -1, d2 = -1, t2 = -1, n2 = -1, v1[3], v2[3], k1 = -1, k2 = -1;
        a->CompareWithNext(b.Get(), &center, &d1, &t1, &n1, &d2, &t2, &n2, v1, v2, &k1, &k2);
        double pa[3], pb[3], qa[3], qb[3];
        s.f->SetCurrentSegment(0);
        s.f->EvaluateFirstRail(P(0.5), pa, nullptr, nullptr);
        s.f->EvaluateFirstRail(P(0.5 + gap), pb, nullptr, nullptr);
        s.f->EvaluateSecondRail(P(0.5), qa, nullptr, nullptr);
        s.f->EvaluateSecondRail(P(0.5 + gap), qb, nullptr, nullptr);
        // The floor contact runs on the circle of radius R + r, the wall
        // contact on the cylinder: both turn by the angle between the
        // contact points seen from the axis.
        const double turn = std::fabs(std::atan2(pb[1], pb[0]) - std::atan2(pa[1], pa[0]));
        EXPECT_NEAR(std::hypot(pa[0], pa[1]), R + r, 1e-6);
        EXPECT_NEAR(d1, Distance(pa, pb), 1e-6) << gap;
        EXPECT_NEAR(d2, Distance(qa, qb), 1e-6) << gap;
        EXPECT_NEAR(t1, turn, 1e-6) << gap;
        EXPECT_NEAR(t2, turn, 1e-6) << gap;
        EXPECT_NEAR(n1, 0.0, 1e-9) << gap;
        EXPECT_NEAR(n2, turn, 1e-6) << gap;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(v1[k], pb[k] - pa[k], 1e-6);
            EXPECT_NEAR(v2[k], qb[k] - qa[k], 1e-6);
        }
        // Floor flat, cylinder alike on both sides of the joint.
        EXPECT_EQ(k1, 0.0);
        EXPECT_EQ(k2, 0.0);
    }
    // Nothing is written without a next segment.
    auto a = MakeSegment(s.f.Get(), true, P(0.2), P(0.5), P(0), P(1));
    a->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    double center = -7;
    a->CompareWithNext(nullptr, &center, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    EXPECT_EQ(center, -7);
}

TEST(FilletSegmentRevision, DuplicatesNeedBothContactsWithinTheSmallerDistance) {
    // Wedges of radius 1.5 and 1.5 + d: each rail lies d from the other's,
    // so the two sides add up to 2 d at each end.
    fillet_pair::Pair base = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(base.ok);
    auto seg = MakeSegment(base.f.Get(), true, base.t0 + 1.0, base.t1 - 1.0, base.t0, base.t1);
    EXPECT_TRUE(seg->IsDuplicateOf(seg.Get()));
    EXPECT_FALSE(seg->IsDuplicateOf(nullptr));
    struct Case {
        double d;
        bool duplicate;
    };
    // 0.006 on both contacts is 0.012, not below 0.01; the base rule (0.1)
    // would take 0.03 as a duplicate.
    const Case cases[] = {{0.002, true}, {0.004, true}, {0.006, false}, {0.03, false}};
    for (const Case& c : cases) {
        fillet_pair::Pair other = fillet_pair::Wedge(1.5 + c.d);
        ASSERT_TRUE(other.ok);
        auto o = MakeSegment(other.f.Get(), true, other.t0, other.t1, other.t0, other.t1);
        EXPECT_EQ(seg->IsDuplicateOf(o.Get()), c.duplicate) << c.d;
    }
    // Ends beyond the other's range project onto its ends: two short
    // segments side by side, ends 0.001 apart, are no duplicates.
    const double L = base.t1 - base.t0;
    auto left = MakeSegment(base.f.Get(), true, base.t0 + 0.1 * L, base.t0 + 0.4 * L, base.t0, base.t1);
    auto right = MakeSegment(base.f.Get(), true, base.t0 + 0.6 * L, base.t0 + 0.9 * L, base.t0, base.t1);
    EXPECT_FALSE(left->IsDuplicateOf(right.Get()));
    auto bare = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, nullptr);
    EXPECT_FALSE(bare->IsDuplicateOf(seg.Get()));
    EXPECT_FALSE(seg->IsDuplicateOf(bare.Get()));
}

TEST(FilletSegmentRevision, MarkedParametersAreNearOnlyInsideTheMargin) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    auto listed = HevKrMakeRef<ListedFillet>(s.f.Get());
    auto seg = MakeSegment(listed.Get(), true, s.t0, s.t1, s.t0, s.t1);
    EXPECT_FALSE(seg->IsNearSpecialParameter(0.1));
    listed->marked = {0.1, 3.0};
    EXPECT_FALSE(seg->IsNearSpecialParameter(0.0));  // exactly the margin away
    EXPECT_TRUE(seg->IsNearSpecialParameter(1e-9));
    EXPECT_TRUE(seg->IsNearSpecialParameter(3.05));
    EXPECT_FALSE(seg->IsNearSpecialParameter(1.5));
    // The segment's own special parameters are not the marked ones.
    seg->SetSpecialParameters({1.5});
    EXPECT_FALSE(seg->IsNearSpecialParameter(1.5));
}

TEST(FilletSegmentRevision, OverlapIsUndecidedWhenTheMiddlesProjectOntoEnds) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto a = MakeSegment(s.f.Get(), true, s.t0 + 0.1 * L, s.t0 + 0.3 * L, s.t0, s.t1);
    auto b = MakeSegment(s.f.Get(), true, s.t0 + 0.6 * L, s.t0 + 0.8 * L, s.t0, s.t1);
    // Any wire will do: the answer is decided before it is read.
    auto spine = HevKrMakeRef<KrxWire>();
    EXPECT_EQ(a->CompareOverlap(b.Get(), spine.Get()), -1);
    EXPECT_EQ(a->CompareOverlap(b.Get(), nullptr), -1);
    EXPECT_EQ(a->CompareOverlap(nullptr, spine.Get()), -1);
}

TEST(FilletSegmentRevision, CenterLengthStartsAndEndsAtTheContactHullByMode) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    auto seg = MakeSegment(s.f.Get(), true, P(0.3), P(0.6), P(0.1), P(0.9));
    seg->SetSecondContactRange(P(0.2), P(0.8));
    auto centre = [&](double t, double* c) {
        double d[3];
        s.f->SetCurrentSegment(0);
        s.f->EvaluateCenter(t, c, d);
    };
    // The wedge's centre curve is straight: the polygon is the chord.
    double c1[3], c3[3], c6[3], c9[3];
    centre(P(0.1), c1);
    centre(P(0.3), c3);
    centre(P(0.6), c6);
    centre(P(0.9), c9);
    EXPECT_NEAR(seg->GetCenterLength(0), Distance(c3, c6), 1e-9);
    EXPECT_NEAR(seg->GetCenterLength(1), Distance(c1, c6), 1e-9);
    EXPECT_NEAR(seg->GetCenterLength(2), Distance(c3, c9), 1e-9);
    EXPECT_NEAR(seg->GetCenterLength(3), Distance(c1, c9), 1e-9);
    // The allowed range the operator set, even after a check narrowed it.
    double a = 0, b = 0;
    seg->GetLimits(&a, &b);
    EXPECT_EQ(a, P(0.1));
    EXPECT_EQ(b, P(0.9));
    EXPECT_EQ(seg->GetContactHull(&a, &b), P(0.3));
    EXPECT_EQ(b, P(0.6));
}

TEST(FilletSegmentRevision, SectionDataSamplesTheCentreOverTheExtendedChain) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    auto head = MakeSegment(s.f.Get(), true, P(0.2), P(0.5), P(0.1), P(0.9));
    auto tail = MakeSegment(s.f.Get(), true, P(0.5), P(0.8), P(0.1), P(0.9));
    head->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    tail->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    const int none[4] = {0, 0, 0, 0};
    tail->LinkAtStart(head.Get(), 0, none);
    std::vector<double> points, parameters;
    double t0[3], t1[3];
    const int count = tail->BuildSectionData(true, true, points, parameters, t0, t1);
    // Planes have two control points along the fillet: 30 per segment.
    EXPECT_EQ(count, 60);
    ASSERT_EQ(parameters.size(), 60u);
    ASSERT_EQ(points.size(), 180u);
    // Extended to the contact hull at the chain's first and last end; the
    // second half continues the first half's parameters.
    EXPECT_NEAR(parameters.front(), P(0.1), 1e-12);
    EXPECT_NEAR(parameters[29], P(0.5), 1e-12);
    EXPECT_NEAR(parameters[30], P(0.5), 1e-12);
    EXPECT_NEAR(parameters.back(), P(0.9), 1e-12);
    for (int i = 0; i < 60; ++i) {
        double c[3], d[3];
        s.f->SetCurrentSegment(0);
        s.f->EvaluateCenter(parameters[i], c, d);
        EXPECT_LT(Distance(&points[3 * i], c), 1e-12) << i;
    }
    double c[3], d[3];
    s.f->EvaluateCenter(P(0.1), c, d);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t0[k], d[k], 1e-12);
    s.f->EvaluateCenter(P(0.9), c, d);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t1[k], d[k], 1e-12);
}

TEST(FilletSegmentRevision, IsoDirectionsFollowTheParameterThatRuns) {
    // Wedge: both traces run along u at constant v. Cylinder foot: the wall
    // trace runs along the arc (u) at constant height.
    {
        fillet_pair::Pair s = fillet_pair::Wedge(1.5);
        ASSERT_TRUE(s.ok);
        auto seg = MakeSegment(s.f.Get(), true, s.t0, s.t1, s.t0, s.t1);
        seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
        EXPECT_EQ(seg->ComputeIsoDirections(), 1);
        int d1 = -2, d2 = -2, f1 = -2, f2 = -2;
        seg->GetIsoDirections(&d1, &d2);
        seg->GetIsoDirectionsForced(&f1, &f2);
        EXPECT_EQ(d1, 1);
        EXPECT_EQ(d2, 1);
        EXPECT_EQ(f1, 1);
        EXPECT_EQ(f2, 1);
    }
    {
        fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
        ASSERT_TRUE(s.ok);
        auto seg = MakeSegment(s.f.Get(), true, s.t0, s.t1, s.t0, s.t1);
        seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
        EXPECT_EQ(seg->ComputeIsoDirections(), 1);
        int d1 = -2, d2 = -2, f1 = -2, f2 = -2;
        seg->GetIsoDirections(&d1, &d2);
        seg->GetIsoDirectionsForced(&f1, &f2);
        EXPECT_EQ(d2, 1);
        EXPECT_EQ(f2, 1);
        // The floor trace is a quarter circle: both coordinates run, and
        // neither clearly more (not forced).
        EXPECT_EQ(f1, 0);
    }
}

TEST(FilletSegmentRevision, JoinSectionsRefuseSegmentsOfOtherClasses) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto P = [&](double x) { return s.t0 + x * L; };
    auto seg = MakeSegment(s.f.Get(), true, P(0.4), P(0.8), P(0.1), P(0.8));
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    HevKrFilletSection out;
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    EXPECT_EQ(seg->ComputeJoinSections(0.5, profile.Get(), false, 1, 1, 1, 0, out, 2), 0);
    EXPECT_EQ(out.count, 6);
    // A start extension of the base class on the first contact: positions
    // that land on it are refused.
    auto other = HevKrRefPtr<HevKrTopFilletSegment>::Adopt(new HevKrTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr));
    other->SetRange(P(0.1), P(0.4), true);
    other->SetFirstContactRange(P(0.1), P(0.4));
    other->SetSecondContactRange(P(0.1), P(0.4));
    other->SetLimits(s.t0, s.t1);
    other->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    const int data[4] = {0, 0, 0, 0};
    seg->LinkAtStart(other.Get(), 1, data);
    seg->UpdateLengths();
    EXPECT_EQ(seg->ComputeJoinSections(0.0, profile.Get(), false, 1, 1, 1, 0, out, 2), 2);
    EXPECT_EQ(seg->ComputeJoinSections(1.0, profile.Get(), false, 1, 1, 1, 0, out, 2), 0);
}

TEST(FilletSegmentBoundaries, NearestFaceBoundaryAndItsCurvature) {
    // The quarter cylinder as a face: near its foot the nearest boundary is
    // the arc of radius R, bending toward the axis with 1/R.
    const double R = 4.0;
    fillet_pair::Pair s = fillet_pair::CylinderBase(R, 1.0);
    ASSERT_TRUE(s.ok);
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(s.b);
    ASSERT_TRUE(body);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    auto seg = MakeSegment(s.f.Get(), true, s.t0, s.t1, s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), faces[0].Get(), nullptr);
    for (double angle : {0.3, 0.8, 1.2}) {
        const double point[3] = {R * std::cos(angle), R * std::sin(angle), 0.2};
        double foot[3], d1[3], d2[3];
        ASSERT_TRUE(seg->EvaluateSecondFaceBoundary(point, foot, d1, d2)) << angle;
        EXPECT_NEAR(foot[0], R * std::cos(angle), 1e-6);
        EXPECT_NEAR(foot[1], R * std::sin(angle), 1e-6);
        EXPECT_NEAR(foot[2], 0.0, 1e-9);
        double k[3];
        const double along = seg->GetSecondBoundaryCurvature(point, k);
        EXPECT_NEAR(k[0], -std::cos(angle) / R, 1e-6) << angle;
        EXPECT_NEAR(k[1], -std::sin(angle) / R, 1e-6) << angle;
        EXPECT_NEAR(k[2], 0.0, 1e-9);
        // The face normal is radial: the whole curvature lies along it.
        EXPECT_NEAR(std::fabs(along), 1.0 / R, 1e-6) << angle;
    }
    // No first face: nothing.
    const double p[3] = {0, 0, 0};
    double foot[3] = {7, 7, 7}, k[3];
    EXPECT_FALSE(seg->EvaluateFirstFaceBoundary(p, foot, nullptr, nullptr));
    EXPECT_EQ(foot[0], 7.0);
    EXPECT_EQ(seg->GetFirstBoundaryCurvature(p, k), 0.0);
}

TEST(FilletSegmentRevision, SegmentsHeldOnOneCurveAreDuplicatesWhereTheirRangesCoverEachOther) {
    // Two fillets held on the line y = 5 of the floor, against walls 0.012
    // apart: the wall contacts lie too far apart for the distance rule, but
    // on one shared held curve the ranges decide.
    auto floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    auto line = fillet_test::CurveOn(floor.Get(), {1.0, 5.0, 9.0, 5.0});
    auto copy = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(*line));
    const double z[3] = {0, 0, 1}, n[3] = {0, 1, 0};
    auto held = [&](KrxNurbsPCurve* curve, double wallY, double* range) {
        const double o[3] = {0, wallY, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
        auto wall = fillet_test::MakePlane(o, du, dv, 0.0, 10.0, 0.0, 10.0);
        auto f = HevKrRefPtr<KrxHoldCurveFillet>::Adopt(new KrxHoldCurveFillet());
        f->SetFirstHoldCurve(curve, fillet_test::KeepsSide(*floor, 5, 5, z) ? 1 : -1);
        f->SetSecondSurface(wall.Get(), fillet_test::KeepsSide(*wall, 5, 5, n) ? 1 : -1);
        f->SetTolerance(1e-7);
        EXPECT_TRUE(f->Compute());
        f->SetCurrentSegment(0);
        // Between the held line's start and end.
        for (int k = 0; k < f->GetBoundaryCrossingCount(); ++k) {
            int code = -1;
            double t = 0.0;
            f->GetBoundaryCrossing(k, &code, &t);
            if (code == 8) range[0] = t;
            if (code == 9) range[1] = t;
        }
        if (range[0] > range[1]) std::swap(range[0], range[1]);
        return HevKrRefPtr<KrxGeoFillet>(f.Get());
    };
    double ra[2] = {0, 0}, rb[2] = {0, 0}, rc[2] = {0, 0};
    auto fa = held(line.Get(), 0.0, ra);
    auto fb = held(line.Get(), -0.012, rb);
    auto fc = held(copy.Get(), -0.012, rc);
    const double w = 0.2 * (ra[1] - ra[0]);
    auto a = MakeSegment(fa.Get(), true, ra[0] + w, ra[1] - w, ra[0], ra[1]);
    auto b = MakeSegment(fb.Get(), true, rb[0], rb[1], rb[0], rb[1]);
    auto c = MakeSegment(fc.Get(), true, rc[0], rc[1], rc[0], rc[1]);
    // The wall contacts are about 0.012 apart at both ends.
    double pa[3], d[3];
    fa->SetCurrentSegment(0);
    fa->EvaluateSecondRail(ra[0] + w, pa, d, nullptr);
    double foot = 0.0;
    fb->SetCurrentSegment(0);
    const double range[2] = {rb[0], rb[1]};
    const double gap = DistancePointToFilletTrace(false, fb.Get(), 0, pa, range, &foot, 1);
    EXPECT_GT(gap, 0.01);
    EXPECT_LT(gap, 0.02);
    // Shared held curve, a's range inside b's: duplicates. The same line as
    // a separate curve object: no.
    EXPECT_TRUE(a->IsDuplicateOf(b.Get()));
    EXPECT_FALSE(a->IsDuplicateOf(c.Get()));
    // b's range reaches beyond a's: only overlapping on the curve, and the
    // chords there (5 sqrt 2 and about as much) differ by far less than half.
    EXPECT_FALSE(b->IsDuplicateOf(a.Get()));
}
