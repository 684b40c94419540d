// A pinched fillet corner: the outer corner of a box whose top z = 0 lies
// over x, y < 0, rounded along its two top edges with radius r but not along
// the upright edge between its sides y = 0 and x = 0. Fillet A runs along the
// edge on y = 0 towards the corner, fillet B leaves it along the edge on
// x = 0. Their rails on the sides (v = 0, the gap rail) both end at the
// upright edge's point (0, 0, -r); their rails on the top (v = 1) cross at
// (-r, -r, 0). The two strips meet along their crossing in the corner's
// bisecting plane x = y and need cutting there, not a patch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

// Exact circular strip of radius r rounding a convex edge: u along the edge
// from `start` in direction `along` over `length`, v = 0 on the side (offset
// -r in z from the edge), the arc turning by `turn` about its centre towards
// the top (offset r along `into`, the top's direction away from the edge);
// a turn of 90 degrees reaches the top at v = 1.
SurfaceRef EdgeStrip(const double* start, const double* along, const double* into, double length, double r,
                     double turn = 0.5 * M_PI) {
    const double h = 0.5 * turn, w = std::cos(h);
    // (offset along `into`, height) about the edge, and the weight
    const double section[3][3] = {{0.0, -r, 1.0},
                                  {r - r * std::cos(h) / w, -r + r * std::sin(h) / w, w},
                                  {r - r * std::cos(turn), -r + r * std::sin(turn), 1.0}};
    std::vector<double> net;
    for (double u : {0.0, length}) {
        for (const auto& q : section) {
            const double x = start[0] + u * along[0] + q[0] * into[0];
            const double y = start[1] + u * along[1] + q[0] * into[1];
            const double z = start[2] + u * along[2] + q[1];
            net.insert(net.end(), {q[2] * x, q[2] * y, q[2] * z, q[2]});
        }
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0.0, length),
                                               fillet_test::BezierKnots(3, 0.0, 1.0), 4, true));
}

// Counts the closings the corner asks for instead of running them.
class Recording : public HevKrTopFilletGapSegment210 {
public:
    using HevKrTopFilletGapSegment210::HevKrTopFilletGapSegment210;
    int closings = 0;
    bool ComputeThreeSidedPatch(const double*, const double*, const double*, const double*, const double*,
                                const double*, bool* spherical, KrxNurbsDiPar&) override {
        ++closings;
        *spherical = false;
        return false;
    }
    bool ComputeOverNeighbours(const HevKrFilletGapMeasures&) override {
        ++closings;
        return false;
    }
};

struct PinchedCorner {
    double r = 2.0;
    SurfaceRef A, B, side;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 10);
    explicit PinchedCorner(double radius = 2.0, double length = 10.0) : r(radius) {
        const double a0[3] = {-length, 0, 0}, ax[3] = {1, 0, 0}, ay[3] = {0, -1, 0};
        const double b0[3] = {0, 0, 0}, by[3] = {0, -1, 0}, bx[3] = {-1, 0, 0};
        A = EdgeStrip(a0, ax, ay, length, r);
        B = EdgeStrip(b0, by, bx, length, r);
        const double o[3] = {-20, 0, -20}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
        side = fillet_test::MakePlane(o, x, z, 0, 40, 0, 40);
    }
    HevKrRefPtr<HevKrTopFilletGapSegment> Gap() {
        auto gap = CreateTopFilletGapSegment(GetBoundTopFactory(nullptr).Get(), nullptr, nullptr, nullptr, nullptr,
                                             side.Get(), 1, nullptr, config.Get());
        gap->SetFirstSurface(A.Get(), 0);
        gap->SetSecondSurface(B.Get(), 0);
        return gap;
    }
};

struct Sampled {
    Krx3DPoint start, end;
    double offPlane = 0.0, offSurface = 0.0;
};

// 21 points of the curve body by length: their largest distance from the
// plane x = y and from the surface (its own closest point), and its ends.
Sampled Sample(const HevKrRefPtr<HevKrTopBody>& curve, KrxNurbsDiPar* surface) {
    Sampled s;
    for (int k = 0; k <= 20; ++k) {
        Krx3DPoint p;
        EvaluateAtRelativePositionOnWire(curve, k / 20.0, p);
        if (k == 0) s.start = p;
        if (k == 20) s.end = p;
        s.offPlane = std::max(s.offPlane, std::fabs(p.GetX() - p.GetY()) / std::sqrt(2.0));
        double uv[2] = {0, 0};
        s.offSurface = std::max(s.offSurface, PointSurfaceDistance(surface, p, uv, false));
    }
    return s;
}

class FilletPinchedCorner : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace

TEST_F(FilletPinchedCorner, BothStripsAreCutInTheBisectingPlaneAndNoPatchIsBuilt) {
    PinchedCorner c;
    auto gap = c.Gap();
    ASSERT_TRUE(gap->Compute());
    HevKrRefPtr<KrxNurbsDiPar> patch;
    HevKrRefPtr<HevKrTopBody> first, second;
    int join = -1, made = -1;
    const HevKrRefPtr<HevKrTopBody> body = gap->GetResults(&patch, &first, &second, &join, &made, nullptr);
    EXPECT_FALSE(body);
    EXPECT_FALSE(patch);
    EXPECT_EQ(join, 0);
    EXPECT_EQ(made, 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);

    // Each cut lies on its own strip and in the plane x = y, and spans the
    // strip from the side's corner (0, 0, -r) to the tops' crossing
    // (-r, -r, 0). The gap rail is v = 0 here: A's runs from the corner to
    // the crossing and B's back, so that each strip keeps the side before
    // the corner (left of the cut in its parameters).
    const Krx3DPoint corner(0, 0, -c.r), crossing(-c.r, -c.r, 0);
    const Sampled a = Sample(first, c.A.Get());
    const Sampled b = Sample(second, c.B.Get());
    // The plane holds the curve exactly; the curve follows the strip within
    // the section's fitting tolerance.
    for (const Sampled* s : {&a, &b}) {
        EXPECT_LT(s->offPlane, 0.001);
        EXPECT_LT(s->offSurface, 0.01);
    }
    EXPECT_LT(a.start.DistanceTo(corner), 0.001);
    EXPECT_LT(a.end.DistanceTo(crossing), 0.001);
    EXPECT_LT(b.start.DistanceTo(crossing), 0.001);
    EXPECT_LT(b.end.DistanceTo(corner), 0.001);
}

TEST_F(FilletPinchedCorner, ACornerNotPinchedGoesOnToTheClosings) {
    // Each case spoils one of the three conditions: B starts 0.01 off the
    // corner along its edge (the side rails end apart), the support lies
    // 0.01 off both corners, or B's arc turns by 80 degrees only and stops
    // short of the top (the inner rails no longer meet). The pinched corner
    // itself asks for no closing.
    struct Case {
        double bStart, sideOffset, bTurn;
        bool pinched;
    };
    const double full = 0.5 * M_PI, short80 = 80.0 * M_PI / 180.0;
    for (const Case& k : {Case{0.0, 0.0, full, true}, Case{0.01, 0.0, full, false}, Case{0.0, 0.01, full, false},
                          Case{0.0, 0.0, short80, false}}) {
        PinchedCorner c;
        const double b0[3] = {0, -k.bStart, 0}, by[3] = {0, -1, 0}, bx[3] = {-1, 0, 0};
        c.B = EdgeStrip(b0, by, bx, 10.0, c.r, k.bTurn);
        const double o[3] = {-20, k.sideOffset, -20}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
        c.side = fillet_test::MakePlane(o, x, z, 0, 40, 0, 40);
        auto gap = HevKrRefPtr<Recording>::Adopt(new Recording(GetBoundTopFactory(nullptr).Get(), nullptr, nullptr,
                                                                nullptr, nullptr, c.side.Get(), 1, nullptr,
                                                                c.config.Get()));
        gap->SetFirstSurface(c.A.Get(), 0);
        gap->SetSecondSurface(c.B.Get(), 0);
        const bool ok = gap->Compute();
        EXPECT_EQ(gap->closings == 0, k.pinched) << k.bStart << " " << k.sideOffset << " " << k.bTurn;
        EXPECT_EQ(ok, k.pinched);
        HevKrRefPtr<HevKrTopBody> first, second;
        HevKrRefPtr<KrxNurbsDiPar> patch;
        int join = -1, made = -1;
        gap->GetResults(&patch, &first, &second, &join, &made, nullptr);
        EXPECT_EQ(bool(first), k.pinched);
        EXPECT_EQ(bool(second), k.pinched);
    }
}

TEST_F(FilletPinchedCorner, TheCutsRunOnTheStripsFromRailToRailAndCutThemAtTheBisectingPlane) {
    // Radii from a half to ten, strips four radii and 40 long, each ending
    // where the corner lies. Each cut lies on its strip and in the plane
    // x = y and ends on both rails (the corner and the crossing, exactly);
    // cut along it, each strip keeps exactly
    // its own side of the plane: every point of a 41 x 11 grid inside the
    // strip clearly on the near side (x < y for A, y < x for B) lies on the cut
    // face, and none clearly beyond.
    for (double r : {0.5, 1.0, 4.0, 10.0}) {
        for (double length : {4.0 * r, 40.0}) {
            SCOPED_TRACE(testing::Message() << "radius " << r << ", strips " << length << " long");
            PinchedCorner c(r, length);
            auto gap = c.Gap();
            ASSERT_TRUE(gap->Compute());
            HevKrRefPtr<KrxNurbsDiPar> patch;
            HevKrRefPtr<HevKrTopBody> first, second;
            int join = -1, made = -1;
            gap->GetResults(&patch, &first, &second, &join, &made, nullptr);
            ASSERT_TRUE(first);
            ASSERT_TRUE(second);
            const Krx3DPoint corner(0, 0, -r), crossing(-r, -r, 0);
            const Sampled a = Sample(first, c.A.Get());
            const Sampled b = Sample(second, c.B.Get());
            for (const Sampled* s : {&a, &b}) {
                EXPECT_LT(s->offPlane, 0.001);
                EXPECT_LT(s->offSurface, 0.01);
            }
            EXPECT_LT(a.start.DistanceTo(corner), 1e-6);
            EXPECT_LT(a.end.DistanceTo(crossing), 1e-6);
            EXPECT_LT(b.start.DistanceTo(crossing), 1e-6);
            EXPECT_LT(b.end.DistanceTo(corner), 1e-6);

            HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
            for (int k = 0; k < 2; ++k) {
                const SurfaceRef& strip = k == 0 ? c.A : c.B;
                HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(c.config.Get(), strip, 1);
                ASSERT_TRUE(body);
                HevKrTopTrimBodyAtWire cut(body, k == 0 ? first : second, nullptr, c.config.Get(), true, false,
                                           false);
                cut.SetTolerances(0.01, 0.01);
                ASSERT_TRUE(cut.Execute()) << "strip " << k;
                HevKrRefPtr<HevKrTopObject> result;
                cut.GetResult(result);
                HevKrRefPtr<HevKrTopBody> trimmed(result);
                ASSERT_TRUE(trimmed);
                std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                trimmed->GetFaces(faces);
                ASSERT_EQ(faces.size(), 1u);
                double u0, u1, v0, v1;
                strip->GetDomain(u0, u1, v0, v1);
                int wrong = 0, near = 0;
                for (int i = 0; i < 41; ++i) {
                    for (int j = 0; j < 11; ++j) {
                        const double uv[2] = {u0 + (u1 - u0) * (i + 0.5) / 41.0, v0 + (v1 - v0) * (j + 0.5) / 11.0};
                        Krx3DPoint p;
                        strip->EvaluatePointTo(uv, p);
                        const double beyond = (k == 0 ? p.GetX() - p.GetY() : p.GetY() - p.GetX()) / std::sqrt(2.0);
                        if (std::fabs(beyond) < 0.01 * r) continue;
                        const bool on = faces[0]->IsPointOnFace(uv[0], uv[1], false, true, 0.0);
                        if (beyond < 0.0) ++near;
                        if (on != (beyond < 0.0)) ++wrong;
                    }
                }
                EXPECT_GT(near, 100) << "strip " << k;
                EXPECT_EQ(wrong, 0) << "strip " << k;
            }
        }
    }
}
