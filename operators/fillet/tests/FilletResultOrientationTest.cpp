// Which way the joined fillet result faces, and the scaling of fitted
// surfaces around a repeated improvement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

class FilletResultOrientation : public UtilityTest::FreshFactoryTest {};

// A 10 x 10 square in z = height whose normal points up (+1) or down (-1).
HevKrTopFilletOperator::ObjectHolder Square(double height, int facing) {
    // (1, 0, 0) x (0, -1, 0) = (0, 0, -1), so reversing the second direction turns the normal
    // down. The origin then moves to y = 10, so that the square still covers y from 0 to 10 and
    // both facings occupy the same place.
    const double du[3] = {1, 0, 0}, up[3] = {0, 1, 0}, down[3] = {0, -1, 0};
    const double origin[3] = {0, facing > 0 ? 0.0 : 10.0, height};
    return HevKrRefPtr<HevKrTopObject>(
        UtilityTest::SurfaceBody(fillet_test::MakePlane(origin, du, facing > 0 ? up : down, 0, 10, 0, 10)));
}

// +1 when the body faces up at (5, 5), -1 down.
int Facing(const HevKrTopFilletOperator::ObjectHolder& object, double height) {
    // The height has to be that of the square being asked about, since the test point is meant to
    // lie on it.
    return GetNormalSideOfBody(Krx3DPoint(5, 5, height), Krx3DVector(0, 0, 1), HevKrRefPtr<HevKrTopBody>(object),
                               nullptr);
}

}  // namespace

// When the trimmed supports agree, the joined result takes their facing and the stored orientation
// stays as it was. When they disagree or are absent, the stored orientation decides, and a stored
// 0 becomes 1. In the fourth case, for example, facings 1 and -1 with nothing stored turn a result
// facing down to face up and leave 1 stored.
TEST_F(FilletResultOrientation, TheSupportsOrTheChosenSideDecideTheFacing) {
    struct Case {
        const char* name;
        int trimmed1, trimmed2;  // facing of the trimmed supports, 0 none
        int orientation;         // the stored result orientation
        int result;              // facing of the joined result
        int expected;            // its facing afterwards
        int storedAfter;         // the result orientation afterwards
    } cases[] = {
        {"both supports see it from below", 1, 1, 0, -1, 1, 0},
        {"both supports see it from above", 1, 1, 0, 1, 1, 0},
        {"both see it against them", -1, -1, 0, 1, -1, 0},
        {"mixed, nothing chosen: up is chosen", 1, -1, 0, -1, 1, 1},
        {"mixed, down chosen", 1, -1, -1, 1, -1, -1},
        {"no trimmed supports, down chosen", 0, 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // A new operator for each case, because ReorientResult may write the stored orientation
        // and that would decide the next case.
        HevKrTopFilletOperator310 op(HevKrMakeRef<HevKrConfig>());
        op.filletResult = Square(0.0, 1);
        op.assembledResult = Square(0.0, c.result);
        op.resultOrientation = c.orientation;
        // The supports lie at different heights below the result, and a facing of 0 leaves the
        // holder empty.
        HevKrTopFilletOperator::ObjectHolder t1 = c.trimmed1 != 0 ? Square(-3.0, c.trimmed1) : nullptr;
        HevKrTopFilletOperator::ObjectHolder t2 = c.trimmed2 != 0 ? Square(-6.0, c.trimmed2) : nullptr;
        op.ReorientResult(t1, t2);
        ASSERT_TRUE(op.assembledResult) << c.name;
        EXPECT_EQ(Facing(op.assembledResult, 0.0), c.expected) << c.name;
        EXPECT_EQ(op.resultOrientation, c.storedAfter) << c.name;
    }
}

// With command kind 1 one trimmed support is enough to turn the result, whereas with none even a
// result that faces against support 1 is left alone.
TEST_F(FilletResultOrientation, AnEdgeFilletFollowsItsFirstSupport) {
    HevKrTopFilletOperator310 op(HevKrMakeRef<HevKrConfig>());
    op.commandKind = 1;
    op.filletResult = Square(0.0, 1);
    op.support1Input = Square(0.0, 1);
    HevKrTopFilletOperator::ObjectHolder none;
    // Without trimmed supports nothing changes.
    op.assembledResult = Square(0.0, -1);
    op.ReorientResult(none, none);
    EXPECT_EQ(Facing(op.assembledResult, 0.0), -1);
    HevKrTopFilletOperator::ObjectHolder trimmed = Square(0.0, 1);
    // The result still faces down from the step above, so this call has to flip it.
    op.ReorientResult(trimmed, none);
    EXPECT_EQ(Facing(op.assembledResult, 0.0), 1);
}

TEST_F(FilletResultOrientation, ScalingThenUnscalingGivesTheControlPointsBack) {
    HevKrTopFilletOperator310 op(HevKrMakeRef<HevKrConfig>());
    auto plane = fillet_test::FirstHalfPlane(4.0, 2.0);
    auto cylinder = fillet_test::QuarterCylinder(3.0, 5.0);
    // Copies the control points by value, because ScaleObjects changes the surfaces in place and
    // the earlier positions are needed for comparison.
    auto points = [](const KrxNurbsDiPar& s) {
        std::vector<Krx3DPoint> out;
        for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                s.GetControlPoint(i, j, p);
                out.push_back(p);
            }
        }
        return out;
    };
    const std::vector<Krx3DPoint> before1 = points(*plane), before2 = points(*cylinder);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{plane, cylinder};
    // Mode 0 scales the surfaces and stores the origin it used; mode 1 below needs that origin to
    // undo the step.
    op.ScaleObjects(0, surfaces);
    // The origin is the middle of the first surface's control box; the
    // points moved away from it tenfold.
    EXPECT_NEAR(op.scaleOrigin.DistanceTo(Krx3DPoint(2.0, 1.0, 0.0)), 0.0, 1e-12);
    const std::vector<Krx3DPoint> scaled = points(*plane);
    for (size_t k = 0; k < scaled.size(); ++k) {
        // The origin itself moves to zero, so a point p goes to 10 (p - origin). The corner (0, 0,
        // 0) becomes (-20, -10, 0), whose distance from zero is ten times that of (0, 0, 0) from
        // (2, 1, 0).
        EXPECT_NEAR(scaled[k].DistanceTo(Krx3DPoint(0, 0, 0)), 10.0 * before1[k].DistanceTo(op.scaleOrigin), 1e-9);
    }
    // A rational surface stays on its circle: radius 30 about the moved axis.
    const double uv[2] = {0.37, 0.5};
    Krx3DPoint onArc;
    cylinder->EvaluatePointTo(uv, onArc);
    // The cylinder's axis x = y = 0 has moved to (-20, -10), so adding ten times the origin
    // measures from the axis again, and the radius of 3 must read 30.
    EXPECT_NEAR(std::hypot(onArc[0] + 10.0 * op.scaleOrigin[0], onArc[1] + 10.0 * op.scaleOrigin[1]), 30.0, 1e-9);
    op.ScaleObjects(1, surfaces);
    const std::vector<Krx3DPoint> after1 = points(*plane), after2 = points(*cylinder);
    for (size_t k = 0; k < after1.size(); ++k) EXPECT_NEAR(after1[k].DistanceTo(before1[k]), 0.0, 1e-12);
    // The cylinder was scaled about the first surface's origin and not its own, so it only comes
    // back if both modes use that one origin for all the surfaces.
    for (size_t k = 0; k < after2.size(); ++k) EXPECT_NEAR(after2[k].DistanceTo(before2[k]), 0.0, 1e-12);
    // Points and values of the scaled frame come back the same way.
    op.ScaleObjects(0, surfaces);
    std::vector<Krx3DPoint> marks{Krx3DPoint(10, 20, 30)};
    std::vector<double> values{5.0};
    // Points are divided by ten and moved back by the origin: (10, 20, 30) gives (1, 2, 3) + (2,
    // 1, 0) = (3, 3, 3). Values are only divided, 5 to 0.5, as a length has no position.
    op.UnscalePoints(&marks, &values);
    EXPECT_NEAR(marks[0].DistanceTo(Krx3DPoint(3.0, 3.0, 3.0)), 0.0, 1e-12);
    EXPECT_NEAR(values[0], 0.5, 1e-15);
}

// Scaling and unscaling must both skip a factor of 0.5. If only one did, points would come back
// from a frame the surfaces had never been in.
TEST_F(FilletResultOrientation, AFactorBelowOneScalesNothing) {
    HevKrTopFilletOperator310 op(HevKrMakeRef<HevKrConfig>());
    op.scaleFactor = 0.5;
    auto plane = fillet_test::FirstHalfPlane(4.0, 2.0);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{plane};
    Krx3DPoint corner;
    plane->GetControlPoint(1, 1, corner);
    op.ScaleObjects(0, surfaces);
    Krx3DPoint after;
    plane->GetControlPoint(1, 1, after);
    // Exact equality, since the control point must not be touched at all, not even scaled and
    // rounded back.
    EXPECT_EQ(after.DistanceTo(corner), 0.0);
    std::vector<Krx3DPoint> marks{Krx3DPoint(10, 20, 30)};
    std::vector<double> values{5.0};
    op.UnscalePoints(&marks, &values);
    // Dividing by 0.5 would have doubled these, so unchanged numbers show that the step was
    // skipped.
    EXPECT_EQ(marks[0].DistanceTo(Krx3DPoint(10, 20, 30)), 0.0);
    EXPECT_EQ(values[0], 5.0);
}
