// What the blend run does to the result surfaces before it joins them:
// the extension at the two ends of the blend and the turning of the legs
// that leave the two blend boundaries.
//
// The surfaces are pieces of the plane chamfer from the line x = 10 on the
// floor z = 0 to the line z = 10 on the wall x = 0: U along the rails
// (u = y), V across from rail 1 to rail 2, order 4 both ways.
#include "operators/blend/HevKrTopBlendOperator310.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/BlendRunTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace blend_surfaces310_test {

using SurfaceList = HevKrTopBlendOperator::SurfaceList;

HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(3, 10); }

using BlendRunTest::FloorWallChamfer;

Krx3DPoint At(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

Krx3DPoint ControlPoint(const KrxNurbsDiPar& surface, int i, int j) {
    Krx3DPoint p;
    surface.GetControlPoint(i, j, p);
    return p;
}

// The chamfer plane's unit normal (up to its sign).
const Krx3DVector kPlaneNormal(1.0 / std::sqrt(2.0), 0.0, 1.0 / std::sqrt(2.0));

// The signed angle from leg a to leg b about the plane normal.
double SignedAngle(const Krx3DVector& a, const Krx3DVector& b) {
    return std::atan2(a.Cross(b).Dot(kPlaneNormal), a.Dot(b));
}

// One surface, start extended by 10 %: its U start moves back by a tenth of
// its U span, and the surface goes on as the plane it is.
TEST(BlendOperatorSurfaces, StartExtensionOfOneSurfaceIsATenthOfItsSpan) {
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    blend->SetEdgeExtension(true, false, 10.0, 0.0);
    SurfaceList surfaces = {FloorWallChamfer(0, 10)};
    blend->ExtendAtEnds(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surfaces[0]->GetDomain(u0, u1, v0, v1);
    EXPECT_NEAR(u0, -1.0, 1e-9);
    EXPECT_NEAR(u1, 10.0, 1e-9);
    EXPECT_NEAR(v0, 0.0, 1e-12);
    EXPECT_NEAR(v1, 1.0, 1e-12);
    // On the plane, one further back along the rails.
    for (double v : {0.0, 0.3, 1.0}) {
        const Krx3DPoint p = At(*surfaces[0], -1.0, v);
        EXPECT_NEAR(p[1], -1.0, 1e-6);
        EXPECT_NEAR(p[0] + p[2], 10.0, 1e-6);
    }
}

// Two surfaces 4 and 6 long: each end moves by 10 % of the whole blend's
// length (1), not of its own surface's.
TEST(BlendOperatorSurfaces, ExtensionsMeasureAgainstTheWholeBlend) {
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    blend->SetEdgeExtension(true, true, 10.0, 10.0);
    const HevKrRefPtr<KrxNurbsDiPar> first = FloorWallChamfer(0, 4);
    const HevKrRefPtr<KrxNurbsDiPar> last = FloorWallChamfer(4, 10);
    SurfaceList surfaces = {first, last};
    blend->ExtendAtEnds(surfaces);
    ASSERT_EQ(surfaces.size(), 2u);
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surfaces[0]->GetDomain(u0, u1, v0, v1);
    EXPECT_NEAR(At(*surfaces[0], u0, 0.5)[1], -1.0, 1e-6);
    EXPECT_NEAR(At(*surfaces[0], u1, 0.5)[1], 4.0, 1e-6);
    surfaces[1]->GetDomain(u0, u1, v0, v1);
    EXPECT_NEAR(At(*surfaces[1], u0, 0.5)[1], 4.0, 1e-6);
    EXPECT_NEAR(At(*surfaces[1], u1, 0.5)[1], 11.0, 1e-6);
    // The given surfaces are not changed.
    first->GetDomain(u0, u1, v0, v1);
    EXPECT_EQ(u0, 0.0);
}

// Boundary angles a, a on side 1: the side-1 legs turn by a at the first
// row, by a / 2 and 0 towards the middle of the blend and by -a at its last
// row, about the surface normal (they stay in the plane and keep their
// length); side 2, with angles 0, keeps its legs.
TEST(BlendOperatorSurfaces, BoundaryAnglesTurnTheLegsLinearlyAlongTheBlend) {
    const double a = 0.2;
    for (int continuity1 : {1, 2}) {
        SCOPED_TRACE(continuity1);
        auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
        blend->continuityEdge1 = continuity1;
        blend->continuityEdge2 = 1;
        blend->SetCrossAngles(true, a, 0.0, a, 0.0);
        const HevKrRefPtr<KrxNurbsDiPar> given = FloorWallChamfer(0, 10);
        SurfaceList surfaces = {given};
        blend->ApplyBoundaryAngles(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        const KrxNurbsDiPar& turned = *surfaces[0];
        const double expected[5] = {a, a / 2, 0.0, -a / 2, -a};
        double firstSign = 0.0;
        for (int i = 0; i < 5; ++i) {
            const Krx3DPoint p0 = ControlPoint(turned, i, 0);
            EXPECT_LT(p0.DistanceTo(ControlPoint(*given, i, 0)), 1e-12);
            for (int j = 1; j <= 3; ++j) {
                const Krx3DVector before = ControlPoint(*given, i, j) - ControlPoint(*given, i, 0);
                const Krx3DVector after = ControlPoint(turned, i, j) - p0;
                if (j > continuity1) {
                    // Beyond the side's continuity (and the side-2 end) nothing moves.
                    EXPECT_LT(after.Cross(before).Length(), 1e-9) << i << " " << j;
                    EXPECT_NEAR(after.Length(), before.Length(), 1e-9);
                    continue;
                }
                EXPECT_NEAR(after.Length(), before.Length(), 1e-9);
                EXPECT_NEAR(after.Dot(kPlaneNormal), 0.0, 1e-9);
                const double angle = SignedAngle(before, after);
                EXPECT_NEAR(std::fabs(angle), std::fabs(expected[i]), 1e-9) << "row " << i;
                if (i == 0) firstSign = angle > 0 ? 1.0 : -1.0;
                EXPECT_NEAR(angle, firstSign * expected[i], 1e-9) << "row " << i;
            }
        }
        // The given surface is not changed.
        EXPECT_LT(ControlPoint(*given, 0, 1).DistanceTo(Krx3DPoint(10.0 - 10.0 / 3, 0, 10.0 / 3)), 1e-12);
    }
}

// Over two surfaces the angle runs on across the junction: both rows at
// the junction lie in the middle of the blend and stay unturned.
TEST(BlendOperatorSurfaces, BoundaryAnglesRunOnAcrossSurfaces) {
    const double a = 0.3;
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    blend->continuityEdge1 = 1;
    blend->continuityEdge2 = 1;
    blend->SetCrossAngles(true, 0.0, a, 0.0, a);
    const SurfaceList given = {FloorWallChamfer(0, 5), FloorWallChamfer(5, 10)};
    SurfaceList surfaces = given;
    blend->ApplyBoundaryAngles(surfaces);
    auto sideTwoAngle = [&](int s, int i) {
        const Krx3DPoint p0 = ControlPoint(*given[s], i, 3);
        return SignedAngle(ControlPoint(*given[s], i, 2) - p0, ControlPoint(*surfaces[s], i, 2) - p0);
    };
    EXPECT_NEAR(std::fabs(sideTwoAngle(0, 0)), a, 1e-9);
    EXPECT_NEAR(sideTwoAngle(0, 4), 0.0, 1e-9);
    EXPECT_NEAR(sideTwoAngle(1, 0), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(sideTwoAngle(1, 4)), a, 1e-9);
    EXPECT_NEAR(sideTwoAngle(0, 0), -sideTwoAngle(1, 4), 1e-9);
    // Side 1, with angles 0, keeps its legs.
    EXPECT_LT(ControlPoint(*surfaces[0], 0, 1).DistanceTo(ControlPoint(*given[0], 0, 1)), 1e-12);
}

}  // namespace blend_surfaces310_test
