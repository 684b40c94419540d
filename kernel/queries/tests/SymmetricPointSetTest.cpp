// The mirror plane of a net and the symmetry test of its points, against
// nets built mirrored at a known plane.
#include "kernel/queries/KrxControlNetSymmetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

// A 4 x 5 net mirrored at the plane through (2, 0, 0) with normal
// (1, 1, 0) / sqrt 2: point (r, 4 - c) is the image of (r, c).
std::vector<Krx3DPoint> NetMirroredAtDiagonal() {
    const Krx3DVector n = Krx3DVector(1, 1, 0) / std::sqrt(2.0);
    const Krx3DPoint origin(2, 0, 0);
    std::vector<Krx3DPoint> pts(20);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            // c = 2 is the middle: on the plane
            const double off = c == 2 ? 0.0 : (3.0 - c) * 4.0 + 0.3 * r;
            const Krx3DVector inPlane = Krx3DVector(-1, 1, 0) / std::sqrt(2.0) * (5.0 * r + c) +
                                        Krx3DVector(0, 0, 1) * std::sin(1.0 * r + c);
            const Krx3DPoint p = origin + inPlane + n * off;
            pts[static_cast<size_t>(r * 5 + c)] = p;
            pts[static_cast<size_t>(r * 5 + 4 - c)] = p - n * (2.0 * off);
        }
    }
    return pts;
}

}  // namespace

TEST(SymmetricPointSet, FindsTheMirrorPlaneOfASymmetricNet) {
    const std::vector<Krx3DPoint> pts = NetMirroredAtDiagonal();
    KrxMatPlane plane;
    bool mirrorsColumns = false;
    ChooseSymmetryPlane(pts, 4, 5, plane, &mirrorsColumns);
    EXPECT_TRUE(mirrorsColumns);
    Krx3DVector n;
    plane.GetNormal(n);
    EXPECT_NEAR(std::fabs(n.Dot(Krx3DVector(1, 1, 0) / std::sqrt(2.0))), 1.0, 1e-12);
    EXPECT_NEAR(plane.DistanceTo(Krx3DPoint(2, 0, 5)), 0.0, 1e-12);
    KrxMatPlane out;
    EXPECT_TRUE(IsPointGridSymmetric(pts, out, 4, 5));
    EXPECT_NEAR(out.DistanceTo(Krx3DPoint(0, 2, -3)), 0.0, 1e-12);
}

TEST(SymmetricPointSet, ToleranceIsOneMillionth) {
    struct Case {
        double shift;
        bool symmetric;
    };
    for (const Case& cs : {Case{5e-7, true}, Case{2e-6, false}}) {
        std::vector<Krx3DPoint> pts = NetMirroredAtDiagonal();
        pts[6] += Krx3DVector(0, 0, cs.shift);  // (1, 1), not a corner of the candidates
        KrxMatPlane plane;
        EXPECT_EQ(IsPointGridSymmetric(pts, plane, 4, 5), cs.symmetric) << cs.shift;
    }
}

TEST(SymmetricPointSet, RefusesEmptyAndMismatchedNets) {
    KrxMatPlane plane;
    const KrxMatPlane before = plane;
    bool mirrorsColumns = true;
    EXPECT_FALSE(IsPointGridSymmetric({}, plane, 0, 0));
    ChooseSymmetryPlane(NetMirroredAtDiagonal(), 4, 4, plane, &mirrorsColumns);
    EXPECT_TRUE(mirrorsColumns);
    EXPECT_TRUE(plane == before);
}
