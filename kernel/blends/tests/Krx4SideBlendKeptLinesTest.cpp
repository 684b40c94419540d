// Straight sides kept exactly: a kept edge of order 2 is raised so the patch
// still has a net to fair, whichever sides are kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"

namespace {

HevKrRefPtr<KrxNurbsMonoForm> KeptLine(double x0, double y0, double x1, double y1) {
    return KrxTestCurves::Polynomial({x0, y0, 0.0, x1, y1, 0.0}, 2);
}

// Distance from p to the segment a-b in the plane z = 0.
double ToSegment(const double* p, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    const double ex = p[0] - (ax + t * dx), ey = p[1] - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey + p[2] * p[2]);
}

}  // namespace

TEST(Krx4SideBlendKeptLines, EveryChoiceOfKeptStraightSidesGivesThePlanarQuadrilateral) {
    // A trapezoid in z = 0 (sides 0 and 1 along v, 2 and 3 along u), every
    // one of the 16 keep-exact choices.
    const double c[4][2] = {{0, 0}, {0, 3}, {4, 0}, {3.5, 3}};  // 0-0, 0-1, 1-0, 1-1
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        auto s0 = KeptLine(c[0][0], c[0][1], c[1][0], c[1][1]);
        auto s1 = KeptLine(c[2][0], c[2][1], c[3][0], c[3][1]);
        auto s2 = KeptLine(c[0][0], c[0][1], c[2][0], c[2][1]);
        auto s3 = KeptLine(c[1][0], c[1][1], c[3][0], c[3][1]);
        Krx4SideBlend blend(s0.Get(), s1.Get(), s2.Get(), s3.Get(), nullptr);
        blend.SetKeepExact(mask & 1, mask & 2, mask & 4, mask & 8, false, false);
        KrxNurbsDiPar patch;
        int detail = -1;
        ASSERT_EQ(blend.Compute(patch, &detail), 1);
        EXPECT_EQ(detail, 0);
        double u0, u1, v0, v1;
        patch.GetDomain(u0, u1, v0, v1);
        std::vector<double> S;
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / 20.0, v0 + (v1 - v0) * j / 20.0};
                patch.EvaluatePoint(uv, S);
                // In the plane and inside the trapezoid: left of x = 0 never,
                // right of the side from (4, 0) to (3.5, 3) never.
                EXPECT_NEAR(S[2], 0.0, 1e-9);
                EXPECT_GE(S[1], -1e-6);
                EXPECT_LE(S[1], 3.0 + 1e-6);
                EXPECT_GE(S[0], -1e-6);
                EXPECT_LE(S[0], 4.0 - S[1] / 6.0 + 1e-6);
                // The border lies on its side.
                if (i == 0) {
                    EXPECT_LT(ToSegment(S.data(), 0, 0, 0, 3), 1e-3);
                }
                if (i == 20) {
                    EXPECT_LT(ToSegment(S.data(), 4, 0, 3.5, 3), 1e-3);
                }
                if (j == 0) {
                    EXPECT_LT(ToSegment(S.data(), 0, 0, 4, 0), 1e-3);
                }
                if (j == 20) {
                    EXPECT_LT(ToSegment(S.data(), 0, 3, 3.5, 3), 1e-3);
                }
            }
        }
    }
}
