// A fillet gap whose gap rails cross: the inner corner of an L-shaped wall
// (walls y = 0 and x = 0 bounding the region x < 0, y > 0) standing on a
// floor z = 0. Fillet A runs along the wall y = 0 towards the corner, fillet
// B leaves it along the wall x = 0; both have radius r. Their wall rails meet
// at the corner (0, 0, r); their floor rails y = r and x = -r run through each
// other and cross at (-r, r, 0). Neither corner lies on a support candidate,
// but the plane bisecting the corner holds the crossing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFactory.h"

namespace {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

// A straight strip of radius r between the floor and an upright wall: the
// wall's foot runs from `start` along the unit `along`, the fillet lies
// towards the unit `into`; everything lifted by `lift` in z.
struct StripShape {
    double start[2], along[2], into[2];
    double r = 1.5, lift = 0.0;
    // Floor rail (offset r into the fillet) and wall rail (height r) at u.
    void FloorRail(double u, double* p) const {
        p[0] = start[0] + u * along[0] + r * into[0];
        p[1] = start[1] + u * along[1] + r * into[1];
        p[2] = lift;
    }
    void WallRail(double u, double* p) const {
        p[0] = start[0] + u * along[0];
        p[1] = start[1] + u * along[1];
        p[2] = lift + r;
    }
    // The exact quarter circle strip over [u0, u1]; v runs from the floor to
    // the wall, or from the wall to the floor when flipped.
    SurfaceRef Surface(double u0, double u1, bool flipped) const {
        const double w = std::sqrt(0.5);
        // (offset into the fillet, height, weight)
        double section[3][3] = {{r, 0, 1}, {0, 0, w}, {0, r, 1}};
        if (flipped) std::swap(section[0], section[2]);
        std::vector<double> net;
        for (double u : {u0, u1}) {
            for (const auto& q : section) {
                const double x = start[0] + u * along[0] + q[0] * into[0];
                const double y = start[1] + u * along[1] + q[0] * into[1];
                const double z = lift + q[1];
                net.insert(net.end(), {q[2] * x, q[2] * y, q[2] * z, q[2]});
            }
        }
        return SurfaceRef::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, u0, u1),
                                                   fillet_test::BezierKnots(3, 0.0, 1.0), 4, true));
    }
};

// A kernel fillet whose rails are the strip's, the floor rail first (or the
// wall rail first when flipped, matching the flipped surface).
class StripFillet : public KrxGeoFillet {
public:
    StripFillet(const StripShape& shape, bool flipped) : m_shape(shape), m_flipped(flipped) { AddSegment(); }
    void SetTolerance(double) override {}
    bool Compute() override { return true; }
    void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) override { Contact(t, 0.0, uv, d1, d2); }
    void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) override { Contact(t, 1.0, uv, d1, d2); }
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override { Rail(!m_flipped, t, p, d1, d2); }
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override { Rail(m_flipped, t, p, d1, d2); }
    void EvaluateCenter(double t, double* c, double* d1) override {
        m_shape.FloorRail(t, c);
        c[2] += m_shape.r;
        if (d1) d1[0] = m_shape.along[0], d1[1] = m_shape.along[1], d1[2] = 0.0;
    }
    double GetChord(double) override { return m_shape.r * std::sqrt(2.0); }
    const std::vector<double>& GetResultFlags(bool* startFlag, bool* endFlag) override {
        *startFlag = *endFlag = false;
        return m_flags;
    }

private:
    static void Contact(double t, double v, double* uv, double* d1, double* d2) {
        uv[0] = t, uv[1] = v;
        if (d1) d1[0] = 1.0, d1[1] = 0.0;
        if (d2) d2[0] = d2[1] = 0.0;
    }
    void Rail(bool floor, double t, double* p, double* d1, double* d2) const {
        if (floor) {
            m_shape.FloorRail(t, p);
        } else {
            m_shape.WallRail(t, p);
        }
        if (d1) d1[0] = m_shape.along[0], d1[1] = m_shape.along[1], d1[2] = 0.0;
        if (d2) d2[0] = d2[1] = d2[2] = 0.0;
    }
    StripShape m_shape;
    bool m_flipped;
    std::vector<double> m_flags;
};

// The owner's rebuild: the exact strip of the segment over the range asked,
// or a refusal.
struct StripRebuilds : HevKrFilletSegmentRebuilder {
    struct Call {
        HevKrTopFilletSegment* segment;
        double u0, u1;
    };
    std::map<HevKrTopFilletSegment*, StripShape> shapes;
    HevKrTopFilletSegment* refused = nullptr;
    bool flipped = false;
    std::vector<Call> calls;
    HevKrRefPtr<KrxNurbsDiPar> RebuildSegment(HevKrTopFilletSegment* segment, double uStart, double uEnd,
                                              HevKrTopFilletDiagnosis&, int) override {
        calls.push_back({segment, uStart, uEnd});
        if (segment == refused || !shapes.count(segment)) return {};
        return shapes[segment].Surface(uStart, uEnd, flipped);
    }
};

// Runs no closing, but keeps what the corner handed to them.
class WatchedGap : public HevKrTopFilletGapSegment210 {
public:
    using HevKrTopFilletGapSegment210::HevKrTopFilletGapSegment210;
    bool sawThreeSided = false, sawNeighbours = false;
    double cornerA[2] = {0, 0}, cornerB[2] = {0, 0};
    HevKrFilletGapMeasures measures;
    bool ComputeThreeSidedPatch(const double*, const double*, const double* a, const double* b, const double*,
                                const double*, bool* spherical, KrxNurbsDiPar&) override {
        sawThreeSided = true;
        std::copy(a, a + 2, cornerA);
        std::copy(b, b + 2, cornerB);
        *spherical = false;
        return false;
    }
    bool ComputeOverNeighbours(const HevKrFilletGapMeasures& m) override {
        sawNeighbours = true;
        measures = m;
        return false;
    }
};

SurfaceRef VerticalPlane(double offset) {
    // x + y = offset, spanned by (-1, 1, 0) / sqrt 2 and z.
    const double o[3] = {offset / 2, offset / 2, -20}, du[3] = {-std::sqrt(0.5), std::sqrt(0.5), 0},
                 dv[3] = {0, 0, 1};
    return fillet_test::MakePlane(o, du, dv, -20, 20, 0, 40);
}

struct CrossingCorner {
    bool flipped = false;  // v from the wall to the floor: the gap rail is v = 1, side -1
    double liftB = 0.0;
    StripShape a{{-10, 0}, {1, 0}, {0, 1}};
    StripShape b{{0, 0}, {0, 1}, {-1, 0}};
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 10);
    HevKrRefPtr<StripFillet> fa, fb;
    HevKrRefPtr<HevKrTopFilletSegment> sa, sb;
    SurfaceRef A, B;
    StripRebuilds rebuilds;
    HevKrRefPtr<WatchedGap> gap;

    CrossingCorner(bool flip, double lift, const std::vector<SurfaceRef>& candidates) : flipped(flip), liftB(lift) {
        b.lift = liftB;
        fa = HevKrRefPtr<StripFillet>::Adopt(new StripFillet(a, flipped));
        fb = HevKrRefPtr<StripFillet>::Adopt(new StripFillet(b, flipped));
        sa = Segment(fa.Get());
        sb = Segment(fb.Get());
        A = a.Surface(0, 10, flipped);
        B = b.Surface(0, 10, flipped);
        rebuilds.shapes[sa.Get()] = a;
        rebuilds.shapes[sb.Get()] = b;
        rebuilds.flipped = flipped;
        gap = HevKrRefPtr<WatchedGap>::Adopt(new WatchedGap(GetBoundTopFactory(nullptr).Get(), sa.Get(), nullptr,
                                                            sb.Get(), nullptr, nullptr, flipped ? -1 : 1, nullptr,
                                                            config.Get()));
        gap->SetFirstSurface(A.Get(), 0);
        gap->SetSecondSurface(B.Get(), 0);
        gap->SetSupportCandidates(candidates);
        gap->SetRebuilder(&rebuilds);
    }
    HevKrRefPtr<HevKrTopFilletSegment> Segment(KrxGeoFillet* fillet) {
        auto s = CreateTopFilletSegment(fillet, 0, 0.1, nullptr, config.Get());
        s->SetRange(0, 10, true);
        s->SetFirstContactRange(0, 10);
        s->SetSecondContactRange(0, 10);
        s->SetLimits(0, 10);
        return s;
    }
    double GapV(const KrxNurbsDiPar& s) const {
        double u0, u1, v0, v1;
        s.GetDomain(u0, u1, v0, v1);
        return flipped ? v1 : v0;
    }
};

Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    std::vector<double> S;
    const double uv[2] = {u, v};
    s.EvaluatePoint(uv, S);
    return Krx3DPoint(S[0], S[1], S[2]);
}

class FilletGapRailCrossing : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace

TEST_F(FilletGapRailCrossing, BothStripsAreCutBackToTheCrossingAndItsPlaneBecomesTheSupport) {
    // Candidates: a plane parallel to the bisector 5 / sqrt 2 away, the
    // bisector, and a copy of it (the first of two equal ones is taken).
    // Neither corner lies near any of them, so only the crossing finds one.
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "gap rail at v = 1" : "gap rail at v = 0");
        const std::vector<SurfaceRef> candidates = {VerticalPlane(5.0), VerticalPlane(0.0), VerticalPlane(0.0)};
        CrossingCorner c(flipped, 0.0, candidates);
        c.gap->Compute();
        const double r = c.a.r;
        const Krx3DPoint crossing(-r, r, 0.0);

        EXPECT_EQ(c.gap->GetSupport(), candidates[1].Get());
        int first = -2, second = -2;
        c.gap->GetSupportIndices(&first, &second);
        EXPECT_EQ(flipped ? second : first, 1);
        EXPECT_EQ(flipped ? first : second, -1);

        // One rebuild each: A from its start to the crossing, B from the
        // crossing to its end.
        ASSERT_EQ(c.rebuilds.calls.size(), 2u);
        EXPECT_EQ(c.rebuilds.calls[0].segment, c.sa.Get());
        EXPECT_EQ(c.rebuilds.calls[0].u0, 0.0);
        EXPECT_EQ(c.rebuilds.calls[1].segment, c.sb.Get());
        EXPECT_EQ(c.rebuilds.calls[1].u1, 10.0);

        // Both rebuilt surfaces are handed out and end at the crossing on
        // their gap rail.
        HevKrRefPtr<KrxNurbsDiPar> left, right;
        c.gap->GetModifiedSurfaces(&left, &right);
        ASSERT_TRUE(left);
        ASSERT_TRUE(right);
        EXPECT_EQ(left.Get(), c.gap->GetFirstSurface());
        EXPECT_EQ(right.Get(), c.gap->GetSecondSurface());
        double u0, u1, v0, v1;
        left->GetDomain(u0, u1, v0, v1);
        EXPECT_LT(At(*left, u1, c.GapV(*left)).DistanceTo(crossing), 0.001);
        right->GetDomain(u0, u1, v0, v1);
        EXPECT_LT(At(*right, u0, c.GapV(*right)).DistanceTo(crossing), 0.001);

        // The closing works on the cut strips: their corners are the
        // crossing, and so are the gap-rail ends it measures.
        ASSERT_TRUE(c.gap->sawNeighbours);
        EXPECT_LT(Krx3DPoint(c.gap->measures.aEnd).DistanceTo(crossing), 0.001);
        EXPECT_LT(Krx3DPoint(c.gap->measures.bStart).DistanceTo(crossing), 0.001);
        ASSERT_TRUE(c.gap->sawThreeSided);
        EXPECT_LT(At(*left, c.gap->cornerA[0], c.gap->cornerA[1]).DistanceTo(crossing), 0.001);
        EXPECT_LT(At(*right, c.gap->cornerB[0], c.gap->cornerB[1]).DistanceTo(crossing), 0.001);
    }
}

TEST_F(FilletGapRailCrossing, WithoutACrossingOnACandidateThereIsNoSupportAndNothingIsRebuilt) {
    // B lifted so that the floor rails pass 0.005 apart (near enough to be
    // found as closest approach, too far for a crossing) or 0.05 apart; or
    // the rails cross, but no candidate holds the crossing.
    struct Case {
        double liftB;
        bool bisector;
    };
    for (const Case& k : {Case{0.005, true}, Case{0.05, true}, Case{0.0, false}}) {
        for (const bool flipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lift " << k.liftB << " bisector " << k.bisector << " flipped "
                                            << flipped);
            std::vector<SurfaceRef> candidates = {VerticalPlane(5.0)};
            if (k.bisector) candidates.push_back(VerticalPlane(0.0));
            CrossingCorner c(flipped, k.liftB, candidates);
            EXPECT_FALSE(c.gap->Compute());
            EXPECT_EQ(c.gap->GetSupport(), nullptr);
            EXPECT_TRUE(c.rebuilds.calls.empty());
            int first = -2, second = -2;
            c.gap->GetSupportIndices(&first, &second);
            EXPECT_EQ(first, -1);
            EXPECT_EQ(second, -1);
            HevKrRefPtr<KrxNurbsDiPar> left, right;
            c.gap->GetModifiedSurfaces(&left, &right);
            EXPECT_FALSE(left);
            EXPECT_FALSE(right);
            EXPECT_EQ(c.gap->GetFirstSurface(), c.A.Get());
            EXPECT_EQ(c.gap->GetSecondSurface(), c.B.Get());
            EXPECT_FALSE(c.gap->sawThreeSided || c.gap->sawNeighbours);
        }
    }
}

TEST_F(FilletGapRailCrossing, ARefusedRebuildKeepsThatSurfaceAndTakesNoSupport) {
    for (const int refuse : {0, 1}) {
        SCOPED_TRACE(refuse == 0 ? "A refused" : "B refused");
        CrossingCorner c(false, 0.0, {VerticalPlane(0.0)});
        c.rebuilds.refused = refuse == 0 ? c.sa.Get() : c.sb.Get();
        EXPECT_FALSE(c.gap->Compute());
        EXPECT_EQ(c.gap->GetSupport(), nullptr);
        EXPECT_EQ(c.rebuilds.calls.size(), 2u);
        HevKrRefPtr<KrxNurbsDiPar> left, right;
        c.gap->GetModifiedSurfaces(&left, &right);
        // The rebuild that was made stands, the refused surface is kept.
        EXPECT_EQ(bool(left), refuse == 1);
        EXPECT_EQ(bool(right), refuse == 0);
        EXPECT_EQ(c.gap->GetFirstSurface() == c.A.Get(), refuse == 0);
        EXPECT_EQ(c.gap->GetSecondSurface() == c.B.Get(), refuse == 1);
        int first = -2, second = -2;
        c.gap->GetSupportIndices(&first, &second);
        EXPECT_EQ(first, -1);
        EXPECT_FALSE(c.gap->sawThreeSided || c.gap->sawNeighbours);
    }
}
