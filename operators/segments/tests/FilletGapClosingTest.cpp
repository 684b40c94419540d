// The four-sided closing of a fillet gap over neighbouring segments. Two
// vertical fillet strips stand between the support z = 0 (their v = 0 rail)
// and the second support z = 2 (v = 1): A along the x axis ending at x = -1,
// B leaving (1, 0) at 60 degrees. The four-sided blend itself is a double
// here that rules a patch between the two rail curves it is given, so the
// checks see where the closing put the sections and the rail curves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

double Angle(const double* a, const double* b) {
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    const double c = std::acos(std::max(-1.0, std::min(1.0, d / (na * nb))));
    return std::min(c, M_PI - c);
}

struct Scene {
    HevKrRefPtr<KrxNurbsDiPar> support, second, A, B;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 10);
    HevKrFilletGapMeasures measures;
};

// B starts at (bx, 0) and runs at the given angle to the x axis.
Scene MakeScene(double bx = 1.0, double angle = M_PI / 3) {
    Scene s;
    const double o0[3] = {-20, -20, 0}, o2[3] = {-20, -20, 2}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    s.support = fillet_test::MakePlane(o0, x, y, 0, 40, 0, 40);
    s.second = fillet_test::MakePlane(o2, x, y, 0, 40, 0, 40);
    const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 2};
    s.A = fillet_test::MakePlane(origin, x, up, -10, -1, 0, 1);
    const double bo[3] = {bx, 0, 0}, bd[3] = {std::cos(angle), std::sin(angle), 0};
    s.B = fillet_test::MakePlane(bo, bd, up, 0, 9, 0, 1);
    HevKrFilletGapMeasures& m = s.measures;
    const double aEnd[3] = {-1, 0, 0}, aInner[3] = {-1, 0, 2}, bInner[3] = {bx, 0, 2};
    std::copy(aEnd, aEnd + 3, m.aEnd);
    std::copy(bo, bo + 3, m.bStart);
    std::copy(aInner, aInner + 3, m.aInnerEnd);
    std::copy(bInner, bInner + 3, m.bInnerStart);
    m.gapWidth = std::fabs(bx + 1);
    m.innerEndDistance = std::fabs(bx + 1);
    m.smallerChordA = m.smallerChordB = 9.0;
    return s;
}

// Rules a patch between the blend's two rail curves (sides 2 and 3), sampled
// at 41 stations; folds the net the first `folds` times.
class RuledGap : public HevKrTopFilletGapSegment210 {
public:
    using HevKrTopFilletGapSegment210::HevKrTopFilletGapSegment210;

    int status = 1;
    int folds = 0;
    bool throws = false;
    std::vector<double> tolerances;
    int continuities[4] = {0, 0, 0, 0};
    bool keepExact[4] = {false, false, false, false};
    std::vector<std::vector<double>> sides[4];

protected:
    int RunFourSidedBlend(Krx4SideBlend& blend, KrxNurbsDiPar& patch) override {
        tolerances.push_back(blend.GetPositionTolerance());
        for (int k = 0; k < 4; ++k) {
            continuities[k] = blend.GetContinuity(k);
            keepExact[k] = blend.GetKeepExact(k);
            sides[k].clear();
            KrxCurve* c = blend.GetCurve(k);
            double t0, t1;
            c->GetDomain(t0, t1);
            for (int i = 0; i <= 10; ++i) {
                std::vector<double> p(3), d(3);
                c->Evaluate(t0 + (t1 - t0) * i / 10.0, p.data(), d.data());
                p.insert(p.end(), d.begin(), d.end());
                sides[k].push_back(p);
            }
        }
        if (throws) throw HevKrException();
        if (status < 1 || status > 3) return status;
        const int n = 41;
        std::vector<double> net;
        for (int i = 0; i < n; ++i) {
            for (int k : {2, 3}) {
                KrxCurve* c = blend.GetCurve(k);
                double t0, t1, p[3];
                c->GetDomain(t0, t1);
                c->Evaluate(t0 + (t1 - t0) * i / (n - 1.0), p);
                net.insert(net.end(), p, p + 3);
            }
        }
        if (folds > 0) {
            --folds;
            for (int c = 0; c < 6; ++c) std::swap(net[6 * 10 + c], net[6 * 12 + c]);
        }
        std::vector<double> knots;
        std::vector<int> mult;
        for (int i = 0; i < n; ++i) {
            knots.push_back(i / (n - 1.0));
            mult.push_back(i == 0 || i == n - 1 ? 2 : 1);
        }
        patch = KrxNurbsDiPar(net, KrxKnotVector(2, n, knots.data(), mult.data()),
                              fillet_test::BezierKnots(2, 0.0, 1.0), 3, false);
        return status;
    }
};

struct Rebuilds : HevKrFilletSegmentRebuilder {
    struct Call {
        HevKrTopFilletSegment* segment;
        double u0, u1;
    };
    std::vector<Call> calls;
    HevKrRefPtr<KrxNurbsDiPar> RebuildSegment(HevKrTopFilletSegment* segment, double uStart, double uEnd,
                                              HevKrTopFilletDiagnosis&, int) override {
        calls.push_back({segment, uStart, uEnd});
        return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*surfaceFor[calls.size() - 1]));
    }
    KrxNurbsDiPar* surfaceFor[2] = {nullptr, nullptr};
};

HevKrRefPtr<HevKrTopFilletSegment> SegmentOn(Scene& s) {
    auto seg = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, s.config.Get());
    seg->SetSupports(s.support.Get(), nullptr, s.second.Get(), nullptr, nullptr);
    return seg;
}

HevKrRefPtr<RuledGap> MakeGap(Scene& s, HevKrTopFilletSegment* a = nullptr, HevKrTopFilletSegment* b = nullptr) {
    auto gap = HevKrRefPtr<RuledGap>::Adopt(new RuledGap(GetBoundTopFactory(nullptr).Get(), a, nullptr, b, nullptr,
                                                         s.support.Get(), 1, nullptr, s.config.Get()));
    gap->SetSecondSupport(s.second.Get());
    gap->SetFirstSurface(s.A.Get(), 0);
    gap->SetSecondSurface(s.B.Get(), 0);
    return gap;
}

void PatchPoint(const KrxNurbsDiPar& patch, double u, double v, double* p) {
    std::vector<double> S;
    const double uv[2] = {u, v};
    patch.EvaluatePoint(uv, S);
    std::copy(S.begin(), S.begin() + 3, p);
}

}  // namespace

TEST(FilletGapClosing, ThePatchSpansTheGapBetweenBothSectionsOnBothSupports) {
    Scene s = MakeScene();
    auto gap = MakeGap(s);
    ASSERT_TRUE(gap->ComputeOverNeighbours(s.measures));
    HevKrRefPtr<KrxNurbsDiPar> patch;
    HevKrRefPtr<HevKrTopBody> trim1, trim2;
    int join = -1, made = 0;
    double curvature = -1;
    HevKrRefPtr<HevKrTopBody> body = gap->GetResults(&patch, &trim1, &trim2, &join, &made, &curvature);
    ASSERT_TRUE(patch);
    EXPECT_TRUE(body);
    EXPECT_TRUE(trim1);
    EXPECT_TRUE(trim2);
    EXPECT_EQ(join, 0);
    EXPECT_EQ(made, 1);
    EXPECT_GE(curvature, 0.0);
    // Corners: A's end section at x = -1, B's start section at (1, 0).
    double u0, u1, v0, v1, p[3];
    patch->GetDomain(u0, u1, v0, v1);
    EXPECT_EQ(v0, 0.0);
    EXPECT_EQ(v1, 1.0);
    const double corners[4][5] = {{0, 0, -1, 0, 0}, {0, 1, -1, 0, 2}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 2}};
    for (const auto& c : corners) {
        PatchPoint(*patch, c[0] == 0 ? u0 : u1, c[1], p);
        EXPECT_NEAR(p[0], c[2], 1e-9);
        EXPECT_NEAR(p[1], c[3], 1e-9);
        EXPECT_NEAR(p[2], c[4], 1e-9);
    }
    // The rails lie on their supports.
    for (int i = 0; i <= 20; ++i) {
        const double u = u0 + (u1 - u0) * i / 20.0;
        PatchPoint(*patch, u, 0.0, p);
        EXPECT_NEAR(p[2], 0.0, 1e-9);
        PatchPoint(*patch, u, 1.0, p);
        EXPECT_NEAR(p[2], 2.0, 1e-9);
    }
    // The section sides lie on the fillet surfaces' ends.
    for (const auto& q : gap->sides[0]) {
        EXPECT_NEAR(q[0], -1.0, 1e-9);
        EXPECT_NEAR(q[1], 0.0, 1e-9);
    }
    for (const auto& q : gap->sides[1]) {
        EXPECT_NEAR(q[0], 1.0, 1e-9);
        EXPECT_NEAR(q[1], 0.0, 1e-9);
    }
    // A runs on along the chord, so its direction is imposed on both rails;
    // B leaves at 60 degrees, beyond 30, so its end follows the chord.
    const double alongA[3] = {1, 0, 0}, alongB[3] = {0.5, std::sqrt(0.75), 0};
    for (int k : {2, 3}) {
        EXPECT_LT(Angle(&gap->sides[k].front()[3], alongA), 1e-9);
        EXPECT_NEAR(Angle(&gap->sides[k].back()[3], alongB), M_PI / 3, 1e-9);
    }
    // Fillet sides curvature continuous and kept exact; rails as asked.
    EXPECT_EQ(gap->continuities[0], 2);
    EXPECT_EQ(gap->continuities[1], 2);
    EXPECT_EQ(gap->continuities[2], 1);
    EXPECT_EQ(gap->continuities[3], 1);
    EXPECT_TRUE(gap->keepExact[0]);
    EXPECT_TRUE(gap->keepExact[1]);
    EXPECT_FALSE(gap->keepExact[2]);
    EXPECT_FALSE(gap->keepExact[3]);
    // Nothing rebuilt.
    HevKrRefPtr<KrxNurbsDiPar> m1, m2;
    gap->GetModifiedSurfaces(&m1, &m2);
    EXPECT_FALSE(m1);
    EXPECT_FALSE(m2);
}

// A corner on a sharp edge of an operator support: B's corner on the second
// rail (1, 0, 2) lies on the edge where the second support's plane z = 2
// meets a face rising at 28 degrees beyond x = 1. B's side keeps tangency
// only and no side is held exactly; A's side, away from the edge, stays
// curvature continuous. Without the sharp edge (both faces in z = 2) both
// sides are curvature continuous and held exactly.
TEST(FilletGapClosing, ACornerOnASharpSupportEdgeLowersOnlyThatSidesContinuity) {
    for (const double rise : {10.0, 0.0}) {
        SCOPED_TRACE(rise);
        Scene s = MakeScene();
        auto gap = MakeGap(s);
        std::vector<HevKrRefPtr<HevKrTopObject>> faces{
            HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(UtilityTest::Bilinear(
                Krx3DPoint(-20, -20, 2), Krx3DPoint(1, -20, 2), Krx3DPoint(-20, 20, 2), Krx3DPoint(1, 20, 2)))),
            HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(UtilityTest::Bilinear(
                Krx3DPoint(1, -20, 2), Krx3DPoint(20, -20, 2 + rise), Krx3DPoint(1, 20, 2),
                Krx3DPoint(20, 20, 2 + rise))))};
        HevKrTopAssembleOperator join(faces, nullptr);
        join.SetTolerances(0.01, 0.001);
        ASSERT_TRUE(join.Execute());
        HevKrRefPtr<HevKrTopObject> joined;
        int pieces = 0;
        join.GetResultInfo(joined, pieces);
        HevKrRefPtr<HevKrTopBody> second;
        second = joined;
        ASSERT_TRUE(second);
        gap->SetSupports(UtilityTest::SurfaceBody(s.support).Get(), second.Get());
        ASSERT_TRUE(gap->ComputeOverNeighbours(s.measures));
        const bool sharp = rise > 0.0;
        EXPECT_EQ(gap->continuities[0], 2);
        EXPECT_EQ(gap->continuities[1], sharp ? 1 : 2);
        EXPECT_EQ(gap->keepExact[0], !sharp);
        EXPECT_EQ(gap->keepExact[1], !sharp);
    }
}

TEST(FilletGapClosing, ShortRollingNeighboursAreAbsorbedOnlyWhileTheRatioHoldsStrictly) {
    struct Case {
        double inner;
        int join;
    };
    // Gap width 2: the ratio must lie strictly between 0.6 and 1/0.6.
    for (const Case& c : {Case{1.2, 0}, Case{1.21, 3}, Case{2.0, 3}, Case{2.0 / 0.6, 0}, Case{3.3, 3}}) {
        Scene s = MakeScene();
        auto a = SegmentOn(s), b = SegmentOn(s);
        auto gap = MakeGap(s, a.Get(), b.Get());
        s.measures.rollingA = s.measures.rollingB = true;
        s.measures.smallerChordA = s.measures.smallerChordB = 1.5;
        s.measures.innerEndDistance = c.inner;
        ASSERT_TRUE(gap->ComputeOverNeighbours(s.measures)) << c.inner;
        HevKrRefPtr<KrxNurbsDiPar> patch;
        HevKrRefPtr<HevKrTopBody> t1, t2;
        int join = -1, made = 0;
        gap->GetResults(&patch, &t1, &t2, &join, &made, nullptr);
        EXPECT_EQ(join, c.join) << c.inner;
        ASSERT_TRUE(patch);
        // Absorbed, the patch runs from A's start (x = -10) to B's end.
        // Not absorbed, the sections may only have widened into A and B.
        double u0, u1, v0, v1, p[3];
        patch->GetDomain(u0, u1, v0, v1);
        PatchPoint(*patch, u0, 0.0, p);
        if (c.join == 3) {
            EXPECT_NEAR(p[0], -10.0, 1e-9) << c.inner;
        } else {
            EXPECT_LE(p[0], -1.0) << c.inner;
            EXPECT_GE(p[0], -10.0) << c.inner;
        }
        EXPECT_NEAR(p[1], 0.0, 1e-9);
        PatchPoint(*patch, u1, 0.0, p);
        if (c.join == 3) {
            EXPECT_NEAR(p[0], 1.0 + 4.5, 1e-9) << c.inner;
        } else {
            EXPECT_GE(p[0], 1.0) << c.inner;
        }
        EXPECT_NEAR(p[1], std::sqrt(3.0) * (p[0] - 1.0), 1e-9);
    }
}

TEST(FilletGapClosing, SectionsTooCloseOrABlendWithoutPatchFail) {
    // B starts where A ends on both rails: no room, no patch.
    {
        Scene s = MakeScene(-1.0);
        s.measures.gapWidth = s.measures.innerEndDistance = 0.0;
        auto gap = MakeGap(s);
        EXPECT_FALSE(gap->ComputeOverNeighbours(s.measures));
        EXPECT_TRUE(gap->tolerances.empty());
    }
    // Status 0 (no patch), above 3, or an exception: false and nothing kept.
    for (int mode : {0, 4, -1}) {
        Scene s = MakeScene();
        auto gap = MakeGap(s);
        if (mode < 0) {
            gap->throws = true;
        } else {
            gap->status = mode;
        }
        EXPECT_FALSE(gap->ComputeOverNeighbours(s.measures)) << mode;
        HevKrRefPtr<KrxNurbsDiPar> patch;
        HevKrRefPtr<HevKrTopBody> t1, t2;
        int join = -1, made = 0;
        EXPECT_FALSE(gap->GetResults(&patch, &t1, &t2, &join, &made, nullptr));
        EXPECT_FALSE(patch);
        EXPECT_EQ(made, 0);
    }
}

TEST(FilletGapClosing, AFoldedPatchIsRecomputedWithTighterTolerancesDownToTheLimit) {
    struct Case {
        int folds;
        bool ok;
        int runs;
    };
    for (const Case& c : {Case{1, true, 2}, Case{2, true, 3}, Case{3, false, 3}}) {
        Scene s = MakeScene();
        auto gap = MakeGap(s);
        gap->folds = c.folds;
        EXPECT_EQ(gap->ComputeOverNeighbours(s.measures), c.ok) << c.folds;
        ASSERT_EQ(gap->tolerances.size(), static_cast<size_t>(c.runs));
        for (int i = 0; i < c.runs; ++i) EXPECT_NEAR(gap->tolerances[i], 0.01 * std::pow(0.1, i), 1e-15);
    }
}

TEST(FilletGapClosing, OverlappingRollingSegmentsAreShortenedToTheWidenedSections) {
    Scene s = MakeScene();
    auto a = SegmentOn(s), b = SegmentOn(s);
    auto gap = MakeGap(s, a.Get(), b.Get());
    Rebuilds rebuilds;
    rebuilds.surfaceFor[0] = s.A.Get();
    rebuilds.surfaceFor[1] = s.B.Get();
    gap->SetRebuilder(&rebuilds);
    s.measures.rollingA = s.measures.rollingB = true;
    s.measures.mode = 1;
    s.measures.overlap[0] = -3.0;
    s.measures.overlap[1] = 4.0;
    ASSERT_TRUE(gap->ComputeOverNeighbours(s.measures));
    ASSERT_EQ(rebuilds.calls.size(), 2u);
    EXPECT_EQ(rebuilds.calls[0].segment, a.Get());
    EXPECT_EQ(rebuilds.calls[1].segment, b.Get());
    // A keeps [its start, the section]; B [the section, its end]. The
    // sections started at the overlap and could only move apart.
    EXPECT_EQ(rebuilds.calls[0].u0, -10.0);
    EXPECT_LE(rebuilds.calls[0].u1, -3.0);
    EXPECT_GE(rebuilds.calls[1].u0, 4.0);
    EXPECT_EQ(rebuilds.calls[1].u1, 9.0);
    // The patch starts on A at its new end and ends on B at its new start.
    HevKrRefPtr<KrxNurbsDiPar> patch;
    HevKrRefPtr<HevKrTopBody> t1, t2;
    int join = -1, made = 0;
    gap->GetResults(&patch, &t1, &t2, &join, &made, nullptr);
    double u0, u1, v0, v1, p[3];
    patch->GetDomain(u0, u1, v0, v1);
    PatchPoint(*patch, u0, 0.0, p);
    EXPECT_NEAR(p[0], rebuilds.calls[0].u1, 1e-9);
    EXPECT_NEAR(p[1], 0.0, 1e-9);
    PatchPoint(*patch, u1, 1.0, p);
    EXPECT_NEAR(p[0], 1.0 + 0.5 * rebuilds.calls[1].u0, 1e-9);
    EXPECT_NEAR(p[1], std::sqrt(0.75) * rebuilds.calls[1].u0, 1e-9);
    EXPECT_NEAR(p[2], 2.0, 1e-9);
    // Both rebuilt surfaces are handed out as modified.
    HevKrRefPtr<KrxNurbsDiPar> m1, m2;
    gap->GetModifiedSurfaces(&m1, &m2);
    EXPECT_TRUE(m1);
    EXPECT_TRUE(m2);
    EXPECT_NE(m1.Get(), s.A.Get());
}

TEST(FilletGapClosing, MakeFunctionGivesTheRevisionAndCopiesShareEverything) {
    Scene s = MakeScene();
    auto a = SegmentOn(s);
    const int before = a->GetRefCount();
    {
        auto gap = CreateTopFilletGapSegment(HevKrTopFactory::Instance().Get(), a.Get(), nullptr, nullptr, nullptr,
                                             s.support.Get(), -1, nullptr, s.config.Get());
        ASSERT_TRUE(gap);
        EXPECT_TRUE(HevKrIsA<HevKrTopFilletGapSegment210>(gap.Get()));
        EXPECT_EQ(a->GetRefCount(), before + 1);
        EXPECT_EQ(gap->GetSide(), -1);
        EXPECT_EQ(gap->GetSupport(), s.support.Get());
        EXPECT_FALSE(gap->HasEndFace());
        gap->SetChainIndex(4);
        gap->SetSupportIndices(2, 3);
        HevKrTopFilletGapSegment copy(*gap);
        EXPECT_EQ(a->GetRefCount(), before + 2);
        EXPECT_EQ(copy.GetChainIndex(), 4);
        int i0, i1;
        copy.GetSupportIndices(&i0, &i1);
        EXPECT_EQ(i0, 2);
        EXPECT_EQ(i1, 3);
        EXPECT_EQ(copy.GetFirstSegment(), a.Get());
        // Without surfaces no closing runs.
        EXPECT_FALSE(gap->Compute());
    }
    EXPECT_EQ(a->GetRefCount(), before);
}

TEST(FilletGapClosing, AgainstAnEndFaceThePatchRunsFromTheEndFaceToTheSupport) {
    // The floor is the end face (end rail v = 0), the plane z = 2 the
    // support of the other rail.
    for (int status : {1, 0, 5}) {
        Scene s = MakeScene();
        auto factory = GetBoundTopFactory(nullptr);
        auto gap = HevKrRefPtr<RuledGap>::Adopt(new RuledGap(factory.Get(), nullptr, nullptr, nullptr, nullptr,
                                                             s.second.Get(), 1, nullptr, s.config.Get()));
        gap->SetFirstSurface(s.A.Get(), 1);
        gap->SetSecondSurface(s.B.Get(), 1);
        HevKrRefPtr<HevKrTopBody> floor = factory->CreateBodyFromSurface(s.config.Get(), s.support, 1);
        ASSERT_TRUE(floor);
        gap->SetEndFace(floor.Get(), 1, nullptr, 0, 0, nullptr, 0, 0);
        gap->status = status;
        // Compute hands a gap with an end face to the four-sided closing.
        const bool ok = gap->Compute();
        HevKrRefPtr<KrxNurbsDiPar> patch;
        HevKrRefPtr<HevKrTopBody> t1, t2;
        int join = -1, made = -1;
        HevKrRefPtr<HevKrTopBody> body = gap->GetResults(&patch, &t1, &t2, &join, &made, nullptr);
        ASSERT_EQ(gap->tolerances.size(), 1u) << status;
        if (status != 1) {
            // No patch from the blend is a failure, not a success.
            EXPECT_FALSE(ok) << status;
            EXPECT_FALSE(patch);
            EXPECT_EQ(made, 0);
            continue;
        }
        ASSERT_TRUE(ok);
        ASSERT_TRUE(patch);
        EXPECT_TRUE(body);
        EXPECT_EQ(made, 1);
        double u0, u1, v0, v1, p[3];
        patch->GetDomain(u0, u1, v0, v1);
        for (int i = 0; i <= 20; ++i) {
            PatchPoint(*patch, u0 + (u1 - u0) * i / 20.0, 0.0, p);
            EXPECT_NEAR(p[2], 0.0, 1e-9);
            PatchPoint(*patch, u0 + (u1 - u0) * i / 20.0, 1.0, p);
            EXPECT_NEAR(p[2], 2.0, 1e-9);
        }
        PatchPoint(*patch, u0, 0.0, p);
        EXPECT_NEAR(p[0], -1.0, 1e-9);
        PatchPoint(*patch, u1, 1.0, p);
        EXPECT_NEAR(p[0], 1.0, 1e-9);
        // Both rail curves leave A along its run and reach B along its run.
        const double alongA[3] = {1, 0, 0}, alongB[3] = {0.5, std::sqrt(0.75), 0};
        for (int k : {2, 3}) {
            EXPECT_LT(Angle(&gap->sides[k].front()[3], alongA), 1e-9);
            EXPECT_LT(Angle(&gap->sides[k].back()[3], alongB), 1e-9);
        }
        // The fillet boundaries are A's end and B's start.
        EXPECT_NEAR(gap->sides[0].front()[0], -1.0, 1e-9);
        EXPECT_NEAR(gap->sides[1].front()[0], 1.0, 1e-9);
        EXPECT_EQ(gap->continuities[0], 2);
        EXPECT_EQ(gap->continuities[1], 2);
    }
    // Without an end face's factory or surfaces: false.
    Scene s = MakeScene();
    auto gap = HevKrRefPtr<RuledGap>::Adopt(
        new RuledGap(nullptr, nullptr, nullptr, nullptr, nullptr, s.second.Get(), 1, nullptr, s.config.Get()));
    gap->SetFirstSurface(s.A.Get(), 1);
    gap->SetSecondSurface(s.B.Get(), 1);
    EXPECT_FALSE(gap->ComputeAgainstEndFace());
}
