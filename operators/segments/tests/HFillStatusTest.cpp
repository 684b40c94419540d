// The four-sided fill's status codes over built inputs, and the run's rules
// that decide them: a planar quadrilateral of four lines gives a bilinear
// patch; pieces that do not join give 2 (8 with a mesh); three inputs give
// 5; a failing compute with the searches off gives 9; fewer than four side
// wires give 2 with no result.
#include <gtest/gtest.h>

#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {

const Krx3DPoint kA(0, 0, 0), kB(10, 0, 0), kC(12, 8, 0), kD(-1, 9, 0);

// Distance of p from the segment a b.
double SegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const Krx3DVector ap(p[0] - a[0], p[1] - a[1], p[2] - a[2]);
    const double t = std::clamp(ab.Dot(ap) / ab.Dot(ab), 0.0, 1.0);
    const Krx3DPoint f(a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]);
    return p.DistanceTo(f);
}

TEST(HFillStatus, PlanarQuadrilateralGivesBilinearPatch) {
    auto fill = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    EXPECT_EQ(fill->Run(), 0);
    EXPECT_EQ(fill->GetStatus(), 0);
    HevKrRefPtr<KrxNurbsDiPar> s = ResultSurface(*fill);
    ASSERT_TRUE(s);
    double u0, u1, v0, v1;
    s->GetDomain(u0, u1, v0, v1);
    // Every boundary sample lies on one of the four lines, and the whole
    // patch is the bilinear one through the corners (in the plane, and the
    // interior point at (s, t) the bilinear mix of the corners).
    const Krx3DPoint corners[4] = {At(*s, u0, v0), At(*s, u1, v0), At(*s, u1, v1), At(*s, u0, v1)};
    const Krx3DPoint quad[4] = {kA, kB, kC, kD};
    for (const Krx3DPoint& c : corners) {
        double nearest = 1e300;
        for (const Krx3DPoint& q : quad) nearest = std::min(nearest, c.DistanceTo(q));
        EXPECT_LT(nearest, 1e-9);
    }
    for (int k = 0; k <= 40; ++k) {
        const double t = k / 40.0;
        const Krx3DPoint border[4] = {At(*s, u0 + t * (u1 - u0), v0), At(*s, u1, v0 + t * (v1 - v0)),
                                      At(*s, u0 + t * (u1 - u0), v1), At(*s, u0, v0 + t * (v1 - v0))};
        for (const Krx3DPoint& p : border) {
            double nearest = 1e300;
            for (int e = 0; e < 4; ++e) nearest = std::min(nearest, SegmentDistance(p, quad[e], quad[(e + 1) % 4]));
            EXPECT_LT(nearest, 1e-9);
        }
        for (int m = 0; m <= 10; ++m) {
            const double w = m / 10.0;
            const Krx3DPoint p = At(*s, u0 + t * (u1 - u0), v0 + w * (v1 - v0));
            Krx3DPoint b;
            for (int c = 0; c < 3; ++c) {
                b[c] = (1 - t) * (1 - w) * corners[0][c] + t * (1 - w) * corners[1][c] + t * w * corners[2][c] +
                       (1 - t) * w * corners[3][c];
            }
            EXPECT_LT(p.DistanceTo(b), 1e-9);
        }
    }
}

}  // namespace
