// The three-sided closing of a fillet gap at the outer corner of an L-shaped
// wall standing on a floor: fillet A runs along the wall y = 0 towards the
// corner, fillet B leaves it along the wall x = 0; their wall rails meet at
// the corner (0, 0, r) and their floor rails leave the corner of the floor
// open between (0, r, 0) and (r, 0, 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

// Exact fillet strip of radius r between the floor (v = 0) and a wall on
// the strip's left that leans away from the fillet by `lean` from upright,
// along u in [0, length] from start at `angle`: the section's circle touches
// the floor at t from the wall's foot and the wall at t up its slope, with
// t = r / tan(theta / 2) for the angle theta = 90 degrees + lean between
// them.
SurfaceRef LeaningWallStrip(const double* start, double angle, double length, double r, double lean) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double half = 0.5 * (0.5 * M_PI + lean), t = r / std::tan(half), w = std::sin(half);
    // (offset from the foot towards the fillet, height, weight)
    const double section[3][3] = {{t, 0, 1}, {0, 0, w}, {-t * std::sin(lean), t * std::cos(lean), 1}};
    std::vector<double> net;
    for (double u : {0.0, length}) {
        for (const auto& q : section) {
            const double x = start[0] + u * c - q[0] * s;
            const double y = start[1] + u * s + q[0] * c;
            net.insert(net.end(), {q[2] * x, q[2] * y, q[2] * q[1], q[2]});
        }
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0.0, length),
                                               fillet_test::BezierKnots(3, 0.0, 1.0), 4, true));
}

// Exact fillet strip of radius r between the floor (v = 0) and an upright
// wall on the strip's left (v = 1), along u in [0, length] from start at
// `angle`.
SurfaceRef FilletGapCornerStrip(const double* start, double angle, double length, double r) {
    return LeaningWallStrip(start, angle, length, r, 0.0);
}

SurfaceRef Floor(double z = 0.0) {
    const double o[3] = {-20, -20, z}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    return fillet_test::MakePlane(o, x, y, 0, 40, 0, 40);
}

struct Corner {
    double r = 1.5;
    SurfaceRef A, B;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 10);
    explicit Corner(double turn = -M_PI / 2) {
        const double a0[3] = {-10, 0, 0}, b0[3] = {0, 0, 0};
        A = FilletGapCornerStrip(a0, 0.0, 10.0, r);
        B = FilletGapCornerStrip(b0, turn, 10.0, r);
    }
    HevKrRefPtr<HevKrTopFilletGapSegment> Gap(KrxNurbsDiPar* support) {
        auto gap = CreateTopFilletGapSegment(GetBoundTopFactory(nullptr).Get(), nullptr, nullptr, nullptr, nullptr,
                                             support, 1, nullptr, config.Get());
        gap->SetFirstSurface(A.Get(), 0);
        gap->SetSecondSurface(B.Get(), 0);
        return gap;
    }
};

// Records the closings the corner asks for instead of running them.
class OrchestratedGap : public HevKrTopFilletGapSegment210 {
public:
    using HevKrTopFilletGapSegment210::HevKrTopFilletGapSegment210;
    std::vector<char> calls;  // 't' three-sided, 'n' over neighbours
    bool threeSided = false, overNeighbours = false;
    HevKrFilletGapMeasures seen;
    double corners[2][2] = {{0, 0}, {0, 0}}, apexes[2][2] = {{0, 0}, {0, 0}};

    bool ComputeThreeSidedPatch(const double* sA, const double* sB, const double* cornerA, const double* cornerB,
                                const double* apexA, const double* apexB, bool* spherical,
                                KrxNurbsDiPar& patch) override {
        calls.push_back('t');
        std::copy(cornerA, cornerA + 2, corners[0]);
        std::copy(cornerB, cornerB + 2, corners[1]);
        std::copy(apexA, apexA + 2, apexes[0]);
        std::copy(apexB, apexB + 2, apexes[1]);
        *spherical = false;
        if (threeSided) patch = *Floor();
        (void)sA, (void)sB;
        return threeSided;
    }
    bool ComputeOverNeighbours(const HevKrFilletGapMeasures& m) override {
        calls.push_back('n');
        seen = m;
        return overNeighbours;
    }
};

// What a gap answers after its compute.
struct GapResults {
    HevKrRefPtr<KrxNurbsDiPar> patch;
    HevKrRefPtr<HevKrTopBody> firstTrim, secondTrim, body;
    int join = -1, made = -1;
};

GapResults ResultsOf(HevKrTopFilletGapSegment& gap) {
    GapResults r;
    r.body = gap.GetResults(&r.patch, &r.firstTrim, &r.secondTrim, &r.join, &r.made, nullptr);
    return r;
}

HevKrRefPtr<OrchestratedGap> Orchestrated(Corner& c, KrxNurbsDiPar* support) {
    auto gap = HevKrRefPtr<OrchestratedGap>::Adopt(new OrchestratedGap(GetBoundTopFactory(nullptr).Get(), nullptr,
                                                                        nullptr, nullptr, nullptr, support, 1,
                                                                        nullptr, c.config.Get()));
    gap->SetFirstSurface(c.A.Get(), 0);
    gap->SetSecondSurface(c.B.Get(), 0);
    return gap;
}

// The unit normal of a surface at a parameter pair.
Krx3DVector UnitNormalAt(const KrxNurbsDiPar& s, const double* uv) {
    Krx3DVector su, sv;
    s.EvaluateFirstTo(uv, su, sv);
    Krx3DVector n = su.Cross(sv);
    n.Normalize();
    return n;
}

}  // namespace

TEST(FilletGapCorner, ACornerTriesTheThreeSidedPatchThenTheClosingOverNeighbours) {
    SurfaceRef floor = Floor();
    struct Case {
        bool threeSided, overNeighbours, ok;
        const char* calls;
    };
    for (const Case& k : {Case{true, false, true, "t"}, Case{false, true, true, "tn"}, Case{false, false, false, "tn"}}) {
        Corner c;
        auto gap = Orchestrated(c, floor.Get());
        gap->threeSided = k.threeSided;
        gap->overNeighbours = k.overNeighbours;
        EXPECT_EQ(gap->Compute(), k.ok);
        EXPECT_EQ(std::string(gap->calls.begin(), gap->calls.end()), k.calls);
        // The corners on the floor rail at the strips' ends, the apex where
        // the wall rails meet (0, 0, r).
        EXPECT_NEAR(gap->corners[0][0], 10.0, 1e-9);
        EXPECT_NEAR(gap->corners[0][1], 0.0, 1e-9);
        EXPECT_NEAR(gap->corners[1][0], 0.0, 1e-9);
        EXPECT_NEAR(gap->apexes[0][0], 10.0, 1e-6);
        EXPECT_NEAR(gap->apexes[0][1], 1.0, 1e-9);
        EXPECT_NEAR(gap->apexes[1][0], 0.0, 1e-6);
        EXPECT_NEAR(gap->apexes[1][1], 1.0, 1e-9);
        HevKrRefPtr<KrxNurbsDiPar> patch;
        HevKrRefPtr<HevKrTopBody> t1, t2;
        int join = -1, made = -1;
        HevKrRefPtr<HevKrTopBody> body = gap->GetResults(&patch, &t1, &t2, &join, &made, nullptr);
        EXPECT_EQ(static_cast<bool>(patch), k.threeSided);
        EXPECT_EQ(static_cast<bool>(body), k.threeSided);
        if (k.calls[1] == 'n') {
            // The closing over neighbours gets the corner's measures: the
            // floor rail gap between (0, r, 0) and (r, 0, 0), the wall rails
            // meeting.
            EXPECT_NEAR(gap->seen.gapWidth, 1.5 * std::sqrt(2.0), 1e-9);
            EXPECT_NEAR(gap->seen.innerEndDistance, 0.0, 1e-9);
            EXPECT_EQ(gap->seen.mode, 0);
            EXPECT_NEAR(gap->seen.smallerChordA, 10.0, 1e-9);
        }
    }
    // A strip shorter than the minimal length goes to the closing over
    // neighbours first (mode 2), then once more to the three-sided patch.
    {
        Corner c;
        const double a0[3] = {-0.05, 0, 0};
        c.A = FilletGapCornerStrip(a0, 0.0, 0.05, c.r);
        auto gap = Orchestrated(c, floor.Get());
        EXPECT_FALSE(gap->Compute());
        EXPECT_EQ(std::string(gap->calls.begin(), gap->calls.end()), "nt");
        EXPECT_EQ(gap->seen.mode, 2);
    }
}

namespace {

// A segment that reports breaks at the listed parameters, a tenth around
// each, on contact ranges of its own.
class BreakingSegment : public HevKrTopFilletSegment310 {
public:
    BreakingSegment() : HevKrTopFilletSegment310(nullptr, 0, 0.1, nullptr, nullptr) {}
    std::vector<double> breaks;
    bool IsNearSpecialParameter(double t) const override {
        for (double b : breaks) {
            if (std::fabs(b - t) < 0.1) return true;
        }
        return false;
    }
};

}  // namespace

TEST(FilletGapCorner, ABreakNextToTheCornerSendsItToTheClosingOverNeighboursFirst) {
    SurfaceRef floor = Floor();
    // A's gap rail runs over [0, 10] and its other rail over [20, 30]; B's
    // over [40, 50] and [60, 70]; on side -1 the rails change roles.
    struct Case {
        int side;
        std::vector<double> breaksA, breaksB;
        int mode;
        const char* calls;
    };
    const Case cases[] = {
        {1, {}, {}, 0, "tn"},
        {1, {10.05}, {}, 3, "nt"},   // A breaks at the end of its gap rail
        {1, {}, {39.95}, 3, "nt"},   // B at the start of its own
        {1, {0.0}, {50.0}, 0, "tn"}, // at the far ends: no
        {1, {10.2}, {39.8}, 0, "tn"}, // beyond the segments' tolerance
        {1, {30.0}, {60.0}, 0, "tn"}, // on the inner rails
        // On side -1 the floor becomes the inner rail, which gapes at the
        // corner: mode 2 without a break, and a break goes before that.
        {-1, {30.0}, {}, 3, "nt"},
        {-1, {}, {60.0}, 3, "nt"},
        {-1, {10.0}, {40.0}, 2, "nt"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.side) + " " + std::to_string(k.mode) + " " + k.calls);
        Corner c;
        auto a = HevKrRefPtr<BreakingSegment>::Adopt(new BreakingSegment());
        auto b = HevKrRefPtr<BreakingSegment>::Adopt(new BreakingSegment());
        a->SetFirstContactRange(0.0, 10.0);
        a->SetSecondContactRange(20.0, 30.0);
        b->SetFirstContactRange(40.0, 50.0);
        b->SetSecondContactRange(60.0, 70.0);
        a->breaks = k.breaksA;
        b->breaks = k.breaksB;
        auto gap = HevKrRefPtr<OrchestratedGap>::Adopt(new OrchestratedGap(
            GetBoundTopFactory(nullptr).Get(), a.Get(), nullptr, b.Get(), nullptr, floor.Get(), k.side, nullptr,
            c.config.Get()));
        gap->SetFirstSurface(c.A.Get(), 0);
        gap->SetSecondSurface(c.B.Get(), 0);
        EXPECT_FALSE(gap->Compute());
        EXPECT_EQ(std::string(gap->calls.begin(), gap->calls.end()), k.calls);
        EXPECT_EQ(gap->seen.mode, k.mode);
    }
}

TEST(FilletGapCorner, TheKernelPatchClosesTheCornerOfUprightWalls) {
    // Both sections arrive at the apex on the wall's edge along one line,
    // from opposite sides (each tangent to its upright wall): the patch has
    // no u-derivative there and its row of control points along v = 1 turns
    // back at the apex, outside the three-sided region. The patch closes the
    // gap: a face bounded by its three sides, running along both sections
    // and tangent to both fillets short of the apex, where their normals
    // part by 90 degrees. At this small radius (1.5) the patch misses the
    // tangency to the fillets near the floor corner by up to 0.72 degrees:
    // with the normal tolerance of 0.5 degrees the corner is refused, with
    // one of 1 degree it is closed.
    Corner c;
    SurfaceRef floor = Floor();
    EXPECT_FALSE(c.Gap(floor.Get())->Compute());
    auto gap = c.Gap(floor.Get());
    gap->SetTolerances(0.01, M_PI / 180.0, 0.1);
    ASSERT_TRUE(gap->Compute());
    const GapResults results = ResultsOf(*gap);
    ASSERT_TRUE(results.patch);
    ASSERT_TRUE(results.body);
    EXPECT_EQ(results.made, 0);
    EXPECT_EQ(results.join, 0);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    results.body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    KrxNurbsDiPar& patch = *results.patch;
    double u0, u1, v0, v1;
    patch.GetDomain(u0, u1, v0, v1);
    // The face is the patch's three-sided region: the middle of its base and
    // a point below the apex lie on it, the corners of the square domain
    // beside the apex do not.
    auto onFace = [&](double a, double b) {
        const double uv[2] = {u0 + a * (u1 - u0), v0 + b * (v1 - v0)};
        Krx3DPoint p;
        patch.EvaluatePointTo(uv, p);
        return faces[0]->ClosestPoint(p);
    };
    EXPECT_LT(onFace(0.5, 0.0), 1e-6);
    EXPECT_LT(onFace(0.5, 0.5), 1e-6);
    EXPECT_GT(onFace(0.0, 1.0), 0.1);
    EXPECT_GT(onFace(1.0, 1.0), 0.1);

    constexpr double kApprox = 0.01, kNormal = M_PI / 180.0;
    for (const auto& [fillet, u] : {std::pair<KrxNurbsDiPar*, double>{c.A.Get(), 10.0}, {c.B.Get(), 0.0}}) {
        double distance = 0.0, angle = 0.0;
        for (int j = 0; j <= 100; ++j) {
            const double uv[2] = {u, j / 100.0};
            Krx3DPoint p;
            fillet->EvaluatePointTo(uv, p);
            double foot[2] = {0.0, 0.0};
            distance = std::max(distance, patch.ClosestPoint(p, foot, false));
            const double cosine = std::fabs(UnitNormalAt(*fillet, uv).Dot(UnitNormalAt(patch, foot)));
            if (j <= 94) angle = std::max(angle, std::acos(std::min(1.0, cosine)));
        }
        std::printf("upright walls: section off the patch by %.2e, normals %.3f deg up to 94 %% of the way\n",
                    distance, angle * 180.0 / M_PI);
        EXPECT_LT(distance, kApprox);
        EXPECT_LT(angle, kNormal);
    }
    const double apexA[2] = {10.0, 1.0}, apexB[2] = {0.0, 1.0};
    EXPECT_NEAR(std::acos(std::fabs(UnitNormalAt(*c.A, apexA).Dot(UnitNormalAt(*c.B, apexB)))), M_PI / 2, 1e-6);
}

// The walls of the L lean outwards by 30 degrees, like the sides of a
// frustum standing on the floor: fillet A runs along the first wall's foot
// (the x axis) up to where its wall contact meets the walls' common edge,
// fillet B leaves that point along the second wall's foot (the -y
// direction). The two end sections meet on the edge at an angle, and the
// gap on the floor between their floor contacts is closed by the kernel's
// three-sided patch: a surface with a body that runs along each end section
// within the tolerance, tangent to its fillet.
TEST(FilletGapCorner, TheKernelPatchClosesTheCornerOfLeaningWalls) {
    const double r = 1.5, lean = M_PI / 6.0;
    const double t = r / std::tan(0.5 * (0.5 * M_PI + lean)), edge = -t * std::sin(lean);
    const double a0[3] = {-10.0, 0.0, 0.0}, b0[3] = {0.0, edge, 0.0};
    Corner c;
    c.A = LeaningWallStrip(a0, 0.0, 10.0 + edge, r, lean);
    c.B = LeaningWallStrip(b0, -M_PI / 2, 10.0, r, lean);
    SurfaceRef floor = Floor();
    // The patch misses the tangency to the fillets short of the apex by up
    // to 2.2 degrees: refused with the normal tolerance of 0.5 degrees,
    // closed with one of 2.5 degrees.
    EXPECT_FALSE(c.Gap(floor.Get())->Compute());
    auto gap = c.Gap(floor.Get());
    gap->SetTolerances(0.01, 2.5 * M_PI / 180.0, 0.1);
    ASSERT_TRUE(gap->Compute());
    const GapResults results = ResultsOf(*gap);
    const HevKrRefPtr<KrxNurbsDiPar>& patch = results.patch;
    ASSERT_TRUE(patch);
    ASSERT_TRUE(results.body);
    EXPECT_EQ(results.body->GetNumberOfFaces(), 1);

    // Each fillet's end section against the patch: distance by the patch's
    // global closest point, normals as lines. At the apex the two fillets'
    // own normals part by the angle between the walls there, so no surface
    // is tangent to both: the normals are compared up to 94 % of the way to
    // the apex.
    constexpr double kApprox = 0.01, kNormal = 2.5 * M_PI / 180.0;
    for (const auto& [fillet, u] : {std::pair<KrxNurbsDiPar*, double>{c.A.Get(), 10.0 + edge}, {c.B.Get(), 0.0}}) {
        double distance = 0.0, angle = 0.0;
        for (int j = 0; j <= 100; ++j) {
            const double uv[2] = {u, j / 100.0};
            Krx3DPoint p;
            fillet->EvaluatePointTo(uv, p);
            double foot[2] = {0.0, 0.0};
            distance = std::max(distance, patch->ClosestPoint(p, foot, false));
            const double cosine = std::fabs(UnitNormalAt(*fillet, uv).Dot(UnitNormalAt(*patch, foot)));
            if (j <= 94) angle = std::max(angle, std::acos(std::min(1.0, cosine)));
        }
        EXPECT_LT(distance, kApprox);
        EXPECT_LT(angle, kNormal);
    }
    const double apex[2] = {10.0 + edge, 1.0}, apexB[2] = {0.0, 1.0};
    EXPECT_GT(std::acos(std::fabs(UnitNormalAt(*c.A, apex).Dot(UnitNormalAt(*c.B, apexB)))), 30.0 * M_PI / 180.0);
    // Along its base the patch lies on the floor, tangent to it.
    double height = 0.0, tilt = 0.0;
    for (int i = 0; i <= 20; ++i) {
        const double uv[2] = {i / 20.0, 0.0};
        Krx3DPoint p;
        patch->EvaluatePointTo(uv, p);
        height = std::max(height, std::fabs(p[2]));
        tilt = std::max(tilt, std::acos(std::min(1.0, std::fabs(UnitNormalAt(*patch, uv).GetZ()))));
    }
    EXPECT_LT(height, kApprox);
    EXPECT_LT(tilt, 0.5 * M_PI / 180.0);
}

// The fillets' circular sections bend across their ends while the floor
// and the walls are flat: at the corners of the gap the curvature a strip
// asks across its end contradicts the floor curve's own, so no patch is
// curvature-continuous there. Asked for curvature continuity, the corner is
// closed at tangent continuity, the best level its patch meets, and the
// segment says so; asked for tangency it says nothing.
TEST(FilletGapCorner, ACornerThatCannotBeCurvatureContinuousIsClosedAtTangency) {
    for (const int continuity : {1, 2}) {
        SCOPED_TRACE(continuity);
        Corner c;
        SurfaceRef floor = Floor();
        auto gap = c.Gap(floor.Get());
        gap->SetContinuity(continuity, continuity);
        gap->SetTolerances(0.01, M_PI / 180.0, 0.1);
        ASSERT_TRUE(gap->Compute());
        EXPECT_EQ(gap->ClosedAtLowerContinuity(), continuity == 2);
        ASSERT_TRUE(ResultsOf(*gap).patch);
    }
}

TEST(FilletGapCorner, NoGapWhereBothRailsMeet) {
    // B goes straight on: inner and gap rails both meet.
    Corner c(0.0);
    SurfaceRef floor = Floor();
    auto gap = c.Gap(floor.Get());
    EXPECT_FALSE(gap->Compute());
    HevKrRefPtr<KrxNurbsDiPar> patch;
    HevKrRefPtr<HevKrTopBody> t1, t2;
    int join = -1, made = -1;
    EXPECT_FALSE(gap->GetResults(&patch, &t1, &t2, &join, &made, nullptr));
    EXPECT_FALSE(patch);
}

TEST(FilletGapCorner, TheSupportIsTheNearestCandidateAndOnlyANearOne) {
    struct Case {
        std::vector<double> heights;  // candidate floors
        int chosen;                   // -1: none taken
    };
    // The floor beats a far one; of two equal ones the first stays; one
    // floor too far (sum above ten tolerances) is refused.
    for (const Case& k : {Case{{-5.0, 0.0}, 1}, Case{{0.0, 0.0}, 0}, Case{{-0.5}, -1}}) {
        Corner c;
        auto gap = c.Gap(nullptr);
        std::vector<SurfaceRef> candidates;
        for (double z : k.heights) candidates.push_back(Floor(z));
        gap->SetSupportCandidates(candidates);
        gap->SetSupportIndices(-7, -7);
        const bool ok = gap->Compute();
        int first, second;
        gap->GetSupportIndices(&first, &second);
        EXPECT_EQ(second, -7);
        if (k.chosen < 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(first, -7);
            EXPECT_EQ(gap->GetSupport(), nullptr);
        } else {
            EXPECT_EQ(first, k.chosen);
            EXPECT_EQ(gap->GetSupport(), candidates[k.chosen].Get());
        }
    }
}

