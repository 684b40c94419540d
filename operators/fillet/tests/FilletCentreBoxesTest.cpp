// The boxes of the ball centres that cull face pairs before a fillet is
// traced: every centre of a ball touching the surface lies in them (the
// normal measured by finite differences of the surface's points), and on
// supports split into strips across the fillet only neighbouring strips
// keep their pair, while every pair that carries a fillet, found by running
// the kernel fillet on all pairs, is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrFilletCellBoxes.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using fillet_test::BezierKnots;
using fillet_test::MakePlane;

bool Holds(const HevKrFilletBox& box, const Krx3DPoint& p) {
    for (int k = 0; k < 3; ++k) {
        if (p[k] < box.lo[k] || p[k] > box.hi[k]) return false;
    }
    return true;
}

// A bicubic patch with bumps over [0, 20] x [0, 15].
HevKrRefPtr<KrxNurbsDiPar> BumpyPatch() {
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.insert(net.end(), {20.0 * i / 3.0, 15.0 * j / 3.0, 1.5 * std::sin(1.3 * i + 0.7 * j)});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false));
}

// A quadratic B-spline of three spans by two, a saddle with uneven knots.
HevKrRefPtr<KrxNurbsDiPar> SaddleSplines() {
    const double ku[4] = {0.0, 1.0, 3.0, 6.0}, kv[3] = {0.0, 2.0, 5.0};
    const int mu[4] = {3, 1, 1, 3}, mv[3] = {3, 1, 3};
    const KrxKnotVector knotsU(3, 4, ku, mu), knotsV(3, 3, kv, mv);
    std::vector<double> net;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 3.0 * i, y = 2.5 * j;
            net.insert(net.end(), {x, y, 0.08 * (x - 6.0) * (y - 4.0) + (i == 2 && j == 1 ? 2.0 : 0.0)});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, knotsU, knotsV, 3, false));
}

HevKrRefPtr<KrxNurbsDiPar> Strip(bool wall, double x0, double x1, double angle) {
    const double o[3] = {x0, 0, 0}, du[3] = {1, 0, 0};
    const double dv[3] = {0, wall ? std::cos(angle) : 1.0, wall ? std::sin(angle) : 0.0};
    return MakePlane(o, du, dv, 0.0, x1 - x0, 0.0, 40.0);
}

}  // namespace

TEST(FilletCentreBoxes, HoldEveryBallCentreOfTheSurface) {
    const double o[3] = {1, 2, 3}, du[3] = {0.6, 0.8, 0}, dv[3] = {0, 0, 1};
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
    };
    const Case cases[] = {{"tilted plane", MakePlane(o, du, dv, 0.0, 7.0, -2.0, 9.0)},
                          {"bumpy bicubic", BumpyPatch()},
                          {"saddle of several spans", SaddleSplines()},
                          {"rational quarter cylinder", fillet_test::QuarterCylinder(10.0, 8.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrxNurbsDiPar& s = *c.surface;
        for (double radius : {0.5, 5.0}) {
            const HevKrFilletCentreBoxes boxes = HevKrFilletBallCentres(s, radius, 0.0);
            double u0, u1, v0, v1;
            s.GetDomain(u0, u1, v0, v1);
            const double h = 1e-6 * std::max(u1 - u0, v1 - v0);
            for (int i = 0; i <= 24; ++i) {
                for (int j = 0; j <= 24; ++j) {
                    const double u = u0 + (u1 - u0) * i / 24.0, v = v0 + (v1 - v0) * j / 24.0;
                    auto at = [&](double a, double b) {
                        const double uv[2] = {std::min(u1, std::max(u0, a)), std::min(v1, std::max(v0, b))};
                        Krx3DPoint p;
                        s.EvaluatePointTo(uv, p);
                        return p;
                    };
                    const Krx3DPoint p = at(u, v);
                    const Krx3DVector su = (at(u + h, v) - at(u - h, v)), sv = (at(u, v + h) - at(u, v - h));
                    Krx3DVector n = su.Cross(sv);
                    if (!(n.Length() > 0.0)) continue;
                    n.Normalize();
                    // 1e-6 of the radius: the finite differences' own error.
                    const Krx3DPoint plus = p + n * (radius * (1.0 - 1e-6)), minus = p - n * (radius * (1.0 - 1e-6));
                    const bool held = (Holds(boxes.side[0], plus) && Holds(boxes.side[1], minus)) ||
                                      (Holds(boxes.side[1], plus) && Holds(boxes.side[0], minus));
                    EXPECT_TRUE(held) << radius << " at " << u << ", " << v;
                }
            }
        }
    }
}

TEST(FilletCentreBoxes, OnAPlaneAreTheOffsetPlanesBoxes) {
    // The floor strip x in [3, 5], y in [0, 40]: the centres lie on z = +-r.
    // The strip's parameters are lengths: the parameter margin of a contact
    // adds 0.002 to the slack.
    const HevKrFilletCentreBoxes boxes = HevKrFilletBallCentres(*Strip(false, 3.0, 5.0, 0.0), 5.0, 0.01);
    const double grow = 0.012;
    for (const HevKrFilletBox& b : boxes.side) {
        EXPECT_NEAR(b.lo[0], 3.0 - grow, 1e-9);
        EXPECT_NEAR(b.hi[0], 5.0 + grow, 1e-9);
        EXPECT_NEAR(std::fabs(b.lo[2] + b.hi[2]) / 2, 5.0, 1e-9);
        EXPECT_NEAR(b.hi[2] - b.lo[2], 2.0 * grow, 1e-9);
    }
    EXPECT_NEAR(std::fabs(boxes.side[0].lo[2] - boxes.side[1].lo[2]), 10.0, 1e-9);
}

class FilletCentreBoxesOnStrips : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// Floor and wall each split into n strips across the fillet: the kernel
// fillet is run on every pair, and the pairs that give a segment on both
// faces must be kept by the boxes; of the rest, the boxes keep only
// neighbours (the strips sharing an end of their x ranges).
TEST_F(FilletCentreBoxesOnStrips, KeepEveryPairThatCarriesAFilletAndOnlyNeighbours) {
    const double radius = 5.0;
    const int n = 8;
    for (double degrees : {60.0, 90.0, 135.0}) {
        SCOPED_TRACE(degrees);
        const double angle = degrees * M_PI / 180.0;
        HevKrRefPtr<HevKrTopFilletOperator310> op(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        op->SetRadii(radius, radius, 1.5, 0);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> floor, wall;
        std::vector<HevKrRefPtr<HevKrTopFace>> floorFaces, wallFaces;
        for (int k = 0; k < n; ++k) {
            const double x0 = 40.0 * k / n, x1 = 40.0 * (k + 1) / n;
            floor.push_back(Strip(false, x0, x1, angle));
            wall.push_back(Strip(true, x0, x1, angle));
            for (bool isWall : {false, true}) {
                HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(isWall ? wall.back() : floor.back());
                std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                body->GetFaces(faces);
                ASSERT_EQ(faces.size(), 1u);
                (isWall ? wallFaces : floorFaces).push_back(faces[0]);
            }
        }
        // The fillet lies above the floor and on the floor's side of the wall.
        const double up[3] = {0, 0, 1}, towardsFloor[3] = {0, std::sin(angle), -std::cos(angle)};
        int sign1 = fillet_test::KeepsSide(*floor[0], 1, 1, up) ? 1 : -1;
        int sign2 = fillet_test::KeepsSide(*wall[0], 1, 1, towardsFloor) ? 1 : -1;
        int carrying = 0;
        for (int i = 0; i < n; ++i) {
            const HevKrFilletCentreBoxes a = HevKrFilletBallCentres(*floor[size_t(i)], radius, 0.03);
            for (int j = 0; j < n; ++j) {
                const HevKrFilletCentreBoxes b = HevKrFilletBallCentres(*wall[size_t(j)], radius, 0.03);
                const bool kept = a.Meet(b);
                if (std::abs(i - j) > 1) {
                    EXPECT_FALSE(kept) << i << ", " << j;
                }
                if (i == j) {
                    EXPECT_TRUE(kept) << i;
                }
                HevKrTopFilletOperator::SegmentList found;
                int index1 = i, index2 = j, count = 0;
                double total = 0.0, empty = 0.0;
                op->ComputeOneGeoFillet(nullptr, {}, index1, index2, count, total, empty, sign1,
                                        floor[size_t(i)].Get(), floorFaces[size_t(i)], nullptr, sign2,
                                        wall[size_t(j)].Get(), wallFaces[size_t(j)], nullptr, found);
                if (found.empty()) continue;
                ++carrying;
                EXPECT_TRUE(kept) << "a pair with a fillet culled: " << i << ", " << j;
            }
        }
        EXPECT_GE(carrying, n);
    }
}
