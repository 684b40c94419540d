// The radius-or-chord fillet inside a cup (the floor and the inside of a
// half or whole cylinder wall of radius R): a ball smaller than R is traced
// along the whole wall on the closed-form centre circle, also close to R,
// where a wandering start of the boundary solve once ended the face pair;
// a ball larger than R reaches into the wall and gives no fillet. Outside
// the wall (a post on the floor) the clearance check refuses nothing.
#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"
#include "kernel/fillets/tests/FilletCupSupports.h"

namespace {

constexpr double kCupR = 10.0, kCupH = 30.0, kCupHalf = 15.0;

struct CupFillet {
    HevKrRefPtr<KrxNurbsDiPar> floor;
    HevKrRefPtr<KrxNurbsDiPar> wall;
    HevKrRefPtr<KrxRadiusOrChordFillet> fillet = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    CupFillet(double r, bool whole, bool inside, double half = kCupHalf)
        : floor(fillet_cup::Floor(half)), wall(fillet_cup::Wall(kCupR, kCupH, whole)) {
        fillet->SetFirstSurface(floor.Get(), fillet_cup::FloorSign(*floor, half));
        fillet->SetSecondSurface(wall.Get(), fillet_cup::WallSign(*wall, kCupH, whole, inside));
        fillet->SetRadius(r);
        fillet->SetTolerance(1e-5);
        fillet->SetClearanceTolerance(0.01);
        // Starts from the sampled grids, as the fillet operator asks.
        fillet->gridSampling = true;
    }
};

}  // namespace

TEST(KrxRadiusOrChordFilletCup, BallsSmallerThanTheWallAreTracedOnTheClosedFormAlongTheWholeWall) {
    for (bool whole : {false, true}) {
        for (double ratio : {0.3, 0.7, 0.75, 0.8, 0.95}) {
            const double r = ratio * kCupR;
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " wall, r / R = " << ratio);
            CupFillet cup(r, whole, true);
            ASSERT_TRUE(cup.fillet->Compute());
            EXPECT_EQ(cup.fillet->GetClearanceRefusalCount(), 0);
            // Every section of every segment on the centre circle, touching
            // the floor and the wall; the angles reached cover the wall.
            double lowest = 1e9, highest = -1e9;
            for (int s = 0; s < cup.fillet->GetSegmentCount(); ++s) {
                cup.fillet->SetCurrentSegment(s);
                double t0 = 0.0, t1 = 0.0;
                cup.fillet->GetDomain(&t0, &t1);
                for (int k = 0; k <= 400; ++k) {
                    const double t = t0 + (t1 - t0) * k / 400.0;
                    // The sections on the wall itself (the trace runs on
                    // into its extension, which is no cylinder).
                    double uv[2];
                    cup.fillet->EvaluateSecondContact(t, uv, nullptr, nullptr);
                    if (uv[0] < cup.wall->GetStartU() || uv[0] > cup.wall->GetEndU()) continue;
                    double c[3], p1[3], p2[3];
                    cup.fillet->EvaluateCenter(t, c, nullptr);
                    cup.fillet->EvaluateFirstRail(t, p1, nullptr, nullptr);
                    cup.fillet->EvaluateSecondRail(t, p2, nullptr, nullptr);
                    EXPECT_NEAR(std::hypot(c[0], c[1]), kCupR - r, 1e-3) << t;
                    EXPECT_NEAR(c[2], r, 1e-3) << t;
                    EXPECT_NEAR(p1[2], 0.0, 1e-9);
                    EXPECT_NEAR(std::hypot(p2[0], p2[1]), kCupR, 1e-6);
                    EXPECT_NEAR(p2[2], r, 1e-3);
                    const double angle = std::atan2(p2[1], p2[0]);
                    lowest = std::min(lowest, angle);
                    highest = std::max(highest, angle);
                }
            }
            if (!whole) {
                EXPECT_LE(lowest, -M_PI / 2 + 0.02);
                EXPECT_GE(highest, M_PI / 2 - 0.02);
            } else {
                EXPECT_LE(lowest, -M_PI + 0.05);
                EXPECT_GE(highest, M_PI - 0.05);
            }
        }
    }
}

TEST(KrxRadiusOrChordFilletCup, BallsLargerThanTheWallGiveNoFillet) {
    for (bool whole : {false, true}) {
        for (double ratio : {1.05, 1.2}) {
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " wall, r / R = " << ratio);
            CupFillet cup(ratio * kCupR, whole, true);
            EXPECT_FALSE(cup.fillet->Compute());
            EXPECT_EQ(cup.fillet->GetSegmentCount(), 0);
            EXPECT_GT(cup.fillet->GetClearanceRefusalCount(), 0);
        }
    }
}

TEST(KrxRadiusOrChordFilletCup, OutsideTheWallNoSectionIsRefused) {
    for (bool whole : {false, true}) {
        for (double r : {3.0, 10.5, 12.0}) {
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " post, r = " << r);
            CupFillet post(r, whole, false, 40.0);
            ASSERT_TRUE(post.fillet->Compute());
            EXPECT_EQ(post.fillet->GetClearanceRefusalCount(), 0);
            post.fillet->SetCurrentSegment(0);
            double t0 = 0.0, t1 = 0.0;
            post.fillet->GetDomain(&t0, &t1);
            int onWall = 0;
            for (int k = 0; k <= 100; ++k) {
                const double t = t0 + (t1 - t0) * k / 100.0;
                double uv[2], c[3];
                post.fillet->EvaluateSecondContact(t, uv, nullptr, nullptr);
                if (uv[0] < post.wall->GetStartU() || uv[0] > post.wall->GetEndU()) continue;
                ++onWall;
                post.fillet->EvaluateCenter(t, c, nullptr);
                EXPECT_NEAR(std::hypot(c[0], c[1]), kCupR + r, 1e-3);
                EXPECT_NEAR(c[2], r, 1e-3);
            }
            EXPECT_GT(onWall, 10);
        }
    }
}
