// Extrapolation and edge modelling of a surface-bound net tool: the old
// surface stays a piece of the new one (kernel's global closest point), the
// size limits of one drag, the two parameter-range modes, the working surface
// of edge modelling and the refusals of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/tests/MeshToolTestSupport.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "model/features/HevKrNurbsParameters.h"

namespace {

using mesh_tool_test::MeshToolFixture;
using mesh_tool_test::NetSpec;

// The plane z = 0 parametrised as (100 u, 100 v) on [0, 1]^2 (evenly spaced
// control points, so any continuation of it is the same plane).
NetSpec ExtrapolFlatPatch() {
    NetSpec s{4, 4, {0, 1}, {4, 4}, {0, 1}, {4, 4}, 4, 4, {}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            s.points.insert(s.points.end(), {100.0 * i / 3.0, 100.0 * j / 3.0, 0.0});
        }
    }
    return s;
}

Krx3DPoint ExtrapolAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    std::vector<double> p;
    s.EvaluatePoint(uv, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Distance of a point to a surface by the kernel's global search over the
// surface's own domain.
double ExtrapolDistanceTo(KrxNurbsDiPar& s, const Krx3DPoint& p) {
    KrxNormalProjOnSurf projection(&s);
    double uv[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    projection.ProjectPoint(p, uv);
    if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) return std::numeric_limits<double>::infinity();
    return (ExtrapolAt(s, uv[0], uv[1]) - p).Length();
}

double MaxGapOfOldOnNew(const KrxNurbsDiPar& oldSurface, KrxNurbsDiPar& newSurface) {
    double uS, uE, vS, vE;
    oldSurface.GetDomain(uS, uE, vS, vE);
    double worst = 0.0;
    for (int a = 0; a <= 10; ++a) {
        for (int b = 0; b <= 10; ++b) {
            const Krx3DPoint p = ExtrapolAt(oldSurface, uS + (uE - uS) * a / 10.0, vS + (vE - vS) * b / 10.0);
            worst = std::max(worst, ExtrapolDistanceTo(newSurface, p));
        }
    }
    return worst;
}

class MeshToolExtrapolate : public MeshToolFixture {
protected:
    void Bind(const NetSpec& net, bool keepExtendedRange) {
        mesh_tool_test::Store(surface, net, 0);
        MakeTool();
        tool->ReadSurface();
        ASSERT_NE(tool->GetSurfaceAccess(), nullptr);
        tool->GetSurfaceAccess()->SetExtrapolationMode(keepExtendedRange);
        tool->ReadSurface();
        ASSERT_TRUE(tool->GetSurface());
        before = HevKrMakeRef<KrxNurbsDiPar>(*tool->GetSurface());
    }
    HevKrRefPtr<KrxNurbsDiPar> Written() {
        tool->ReadSurface();
        return tool->GetSurface();
    }
    HevKrRefPtr<KrxNurbsDiPar> before;
};

TEST_F(MeshToolExtrapolate, OldSurfaceStaysAPieceOfTheExtendedOneOnEverySide) {
    for (const NetSpec& net : {mesh_tool_test::Patch4x4(), mesh_tool_test::Net6x5Orders43()}) {
        for (int side = 0; side < 4; ++side) {
            for (bool keepRange : {false, true}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " keep range " << keepRange);
                TearDown();
                SetUp();
                Bind(net, keepRange);
                // The extension law that continues the end spans themselves
                // (the blended law of mode 0 is refitted and only close).
                tool->SetExtrapolMode(1);
                // A target beyond the side, near the continuation of the surface.
                const double uvs[4][2] = {{-0.3, 0.5}, {0.5, 1.4}, {1.3, 0.5}, {0.5, -0.4}};
                double uS, uE, vS, vE;
                before->GetDomain(uS, uE, vS, vE);
                auto onOld = [&](double a, double b) {
                    return ExtrapolAt(*before, uS + (uE - uS) * std::min(1.0, std::max(0.0, a)),
                                      vS + (vE - vS) * std::min(1.0, std::max(0.0, b)));
                };
                const Krx3DPoint mid = onOld(0.5, 0.5);
                const Krx3DPoint edge = onOld(uvs[side][0], uvs[side][1]);
                const Krx3DPoint target = edge + (edge - mid) * 0.4;
                ASSERT_TRUE(tool->ExtrapolateToPoint(1, target, side, true, false, false));
                HevKrRefPtr<KrxNurbsDiPar> after = Written();
                EXPECT_LT(MaxGapOfOldOnNew(*before, *after), 1e-9);
                double nuS, nuE, nvS, nvE;
                after->GetDomain(nuS, nuE, nvS, nvE);
                const bool alongU = side == 0 || side == 2;
                if (keepRange) {
                    // The old range is kept inside the new one, which grew at the side only.
                    EXPECT_TRUE(alongU ? (nuE - nuS > uE - uS + 1e-6) : (nvE - nvS > vE - vS + 1e-6));
                    EXPECT_NEAR(side == 0 ? nuE : (side == 2 ? nuS : (side == 3 ? nvE : nvS)),
                                side == 0 ? uE : (side == 2 ? uS : (side == 3 ? vE : vS)), 1e-12);
                    // In the extended range the old parameters give the old points.
                    const double u = uS + 0.3 * (uE - uS), v = vS + 0.6 * (vE - vS);
                    EXPECT_LT((ExtrapolAt(*after, u, v) - ExtrapolAt(*before, u, v)).Length(), 1e-9);
                } else {
                    EXPECT_DOUBLE_EQ(nuS, uS);
                    EXPECT_DOUBLE_EQ(nuE, uE);
                    EXPECT_DOUBLE_EQ(nvS, vS);
                    EXPECT_DOUBLE_EQ(nvE, vE);
                }
                tool->ExtrapolateToPoint(3, target, side, true, false, false);
            }
        }
    }
}

struct LimitCase {
    double foot;       // u of the foot point on the U start side
    bool symmetric;
    bool accepted;
    double start, end;  // the written U range when accepted
};

TEST_F(MeshToolExtrapolate, SizeLimitOfOneDragOnTheUStartSide) {
    const LimitCase cases[] = {
        {-3.9, false, true, -3.9, 1.0},  // length 4.9 < 5
        {-4.0, false, false, 0, 0},      // length 5.0
        {-1.5, true, true, -1.5, 2.5},   // symmetric net, length 4.0
        {-2.05, true, false, 0, 0},      // symmetric net, length 5.1
        {0.85, false, false, 0, 0},      // 0.15 < 1/5
        {0.75, false, true, 0.75, 1.0},  // 0.25
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "foot " << c.foot << " symmetric " << c.symmetric);
        TearDown();
        SetUp();
        Bind(ExtrapolFlatPatch(), true);
        const std::vector<double> stored = Stored();
        const Krx3DPoint target(100.0 * c.foot, 40.0, 3.0);
        EXPECT_EQ(tool->ExtrapolateToPoint(1, target, 0, false, c.symmetric, false), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(Stored(), stored);
            continue;
        }
        HevKrRefPtr<KrxNurbsDiPar> after = Written();
        double uS, uE, vS, vE;
        after->GetDomain(uS, uE, vS, vE);
        EXPECT_NEAR(uS, c.start, 1e-9);
        EXPECT_NEAR(uE, c.end, 1e-9);
        EXPECT_NEAR(vS, 0.0, 1e-12);
        EXPECT_NEAR(vE, 1.0, 1e-12);
        // The new side passes through the foot point; the plane goes on.
        EXPECT_LT((ExtrapolAt(*after, c.foot, 0.4) - Krx3DPoint(100.0 * c.foot, 40.0, 0.0)).Length(), 1e-9);
        EXPECT_LT((ExtrapolAt(*after, c.end, 1.0) - Krx3DPoint(100.0 * c.end, 100.0, 0.0)).Length(), 1e-9);
    }
}

TEST_F(MeshToolExtrapolate, OldRangeModeMapsTheExtendedSurfaceBackOntoTheOldRange) {
    Bind(ExtrapolFlatPatch(), false);
    ASSERT_TRUE(tool->ExtrapolateToPoint(1, Krx3DPoint(100.0, 150.0, 0.0), 1, false, false, false));
    HevKrRefPtr<KrxNurbsDiPar> after = Written();
    double uS, uE, vS, vE;
    after->GetDomain(uS, uE, vS, vE);
    EXPECT_DOUBLE_EQ(vS, 0.0);
    EXPECT_DOUBLE_EQ(vE, 1.0);
    // V end reached y = 150: the old V end lies at 1 / 1.5 of the range.
    EXPECT_LT((ExtrapolAt(*after, 0.5, 1.0) - Krx3DPoint(50.0, 150.0, 0.0)).Length(), 1e-9);
    EXPECT_LT((ExtrapolAt(*after, 0.5, 1.0 / 1.5) - Krx3DPoint(50.0, 100.0, 0.0)).Length(), 1e-9);
}

TEST_F(MeshToolExtrapolate, LaterStepsOfADragStartFromThePreviousFootPoint) {
    Bind(ExtrapolFlatPatch(), true);
    EXPECT_FALSE(tool->IsLastProjectionValid());
    ASSERT_TRUE(tool->ExtrapolateToPoint(1, Krx3DPoint(130.0, 20.0, 5.0), 2, true, false, false));
    ASSERT_TRUE(tool->IsLastProjectionValid());
    double u = 0, v = 0;
    tool->GetLastProjectionParameters(u, v);
    EXPECT_NEAR(u, 1.3, 1e-9);
    EXPECT_NEAR(v, 0.2, 1e-9);
    // Every step starts from the surface of the drag's start.
    ASSERT_TRUE(tool->ExtrapolateToPoint(2, Krx3DPoint(120.0, 30.0, 5.0), 2, true, false, false));
    tool->GetLastProjectionParameters(u, v);
    EXPECT_NEAR(u, 1.2, 1e-9);
    EXPECT_NEAR(v, 0.3, 1e-9);
    double uS, uE, vS, vE;
    Written()->GetDomain(uS, uE, vS, vE);
    EXPECT_NEAR(uE, 1.2, 1e-9);
    // Without keeping, a step leaves the stored foot point as it is.
    ASSERT_TRUE(tool->ExtrapolateToPoint(2, Krx3DPoint(140.0, 30.0, 5.0), 2, false, false, false));
    tool->GetLastProjectionParameters(u, v);
    EXPECT_NEAR(u, 1.2, 1e-9);
    // The end of the drag forgets it, even when the last step is refused.
    EXPECT_FALSE(tool->ExtrapolateToPoint(3, Krx3DPoint(std::nan(""), 0.0, 0.0), 2, true, false, false));
    EXPECT_FALSE(tool->IsLastProjectionValid());
}

TEST_F(MeshToolExtrapolate, BadTargetsAndLimitsChangeNothing) {
    Bind(ExtrapolFlatPatch(), true);
    const std::vector<double> stored = Stored();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Beyond the surface's extension (the search ends at 4 lengths), NaN,
    // and a side code that is none.
    EXPECT_FALSE(tool->ExtrapolateToPoint(1, Krx3DPoint(-1000.0, 50.0, 0.0), 0, true, false, false));
    EXPECT_FALSE(tool->IsLastProjectionValid());
    EXPECT_FALSE(tool->ExtrapolateToPoint(2, Krx3DPoint(nan, 50.0, 0.0), 0, true, false, false));
    EXPECT_FALSE(tool->ExtrapolateToPoint(2, Krx3DPoint(-30.0, 50.0, std::numeric_limits<double>::infinity()), 0,
                                          true, false, false));
    EXPECT_EQ(Stored(), stored);

    for (double bad : {1.0, 0.5, -3.0, 150.0, nan, std::numeric_limits<double>::infinity()}) {
        tool->SetExtrapolationLimit(bad);
        EXPECT_DOUBLE_EQ(tool->GetExtrapolationLimit(), 5.0) << bad;
    }
    tool->SetExtrapolationLimit(100.0);
    EXPECT_DOUBLE_EQ(tool->GetExtrapolationLimit(), 100.0);
    // With the wider limit the far target is reached.
    EXPECT_TRUE(tool->ExtrapolateToPoint(1, Krx3DPoint(-1000.0, 50.0, 0.0), 0, false, false, false));
    double uS, uE, vS, vE;
    Written()->GetDomain(uS, uE, vS, vE);
    EXPECT_NEAR(uS, -10.0, 1e-9);
}

TEST_F(MeshToolExtrapolate, UnboundToolExtendsNothing) {
    mesh_tool_test::Store(surface, ExtrapolFlatPatch(), 0);
    MakeTool(false);
    EXPECT_FALSE(tool->ExtrapolateToPoint(1, Krx3DPoint(130.0, 20.0, 0.0), 2, true, false, false));
    EXPECT_FALSE(tool->ModelEdge(2, 2, {}));
}

TEST_F(MeshToolExtrapolate, EdgeCornerPointsOfTheFourSides) {
    Bind(ExtrapolFlatPatch(), true);
    struct Corner {
        int side;
        bool atStart;
        double x, y;
    } const corners[] = {{0, true, 0, 0},   {0, false, 0, 100},  {1, true, 0, 100},   {1, false, 100, 100},
                         {2, true, 100, 0}, {2, false, 100, 100}, {3, true, 0, 0},    {3, false, 100, 0}};
    for (const Corner& c : corners) {
        Krx3DPoint p(-1, -1, -1);
        tool->GetEdgeCornerPoint(c.side, c.atStart, p);
        EXPECT_LT((p - Krx3DPoint(c.x, c.y, 0.0)).Length(), 1e-9) << c.side << " " << c.atStart;
    }
}

TEST_F(MeshToolExtrapolate, EdgeModellingWorksOnASurfaceReachingTwentyPercentBeyondTheSide) {
    Bind(ExtrapolFlatPatch(), true);
    ASSERT_DOUBLE_EQ(tool->GetEdgeModelingExtrapolFactor(), 1.2);
    // A later step before any start finds no working surface.
    EXPECT_FALSE(tool->ModelEdge(2, 1, {}));
    ASSERT_TRUE(tool->ModelEdge(1, 1, {}));
    const HevKrRefPtr<KrxNurbsDiPar> working = tool->GetEdgeModelingSurface();
    ASSERT_TRUE(working);
    double uS, uE, vS, vE;
    working->GetDomain(uS, uE, vS, vE);
    EXPECT_DOUBLE_EQ(vS, 0.0);
    EXPECT_DOUBLE_EQ(vE, 1.0);
    // 20 % of the V length beyond the V end, nothing added elsewhere.
    for (double u : {0.0, 0.5, 1.0}) {
        EXPECT_LT((ExtrapolAt(*working, u, 1.0) - Krx3DPoint(100.0 * u, 120.0, 0.0)).Length(), 1e-9);
        EXPECT_LT((ExtrapolAt(*working, u, 0.0) - Krx3DPoint(100.0 * u, 0.0, 0.0)).Length(), 1e-9);
    }
    EXPECT_LT(MaxGapOfOldOnNew(*before, *working), 1e-9);
    // The state-1 step writes nothing.
    tool->ReadSurface();
    EXPECT_LT((ExtrapolAt(*tool->GetSurface(), 0.5, 1.0) - Krx3DPoint(50.0, 100.0, 0.0)).Length(), 1e-9);

    // The V end row pulled out to y = 110: the surface is trimmed along it.
    std::vector<Krx3DPoint> row;
    for (int i = 0; i < 4; ++i) row.emplace_back(100.0 * i / 3.0, 110.0, 0.0);
    EXPECT_FALSE(tool->ModelEdge(2, 1, std::vector<Krx3DPoint>(row.begin(), row.begin() + 2)));
    ASSERT_TRUE(tool->ModelEdge(2, 1, row));
    HevKrRefPtr<KrxNurbsDiPar> after = Written();
    after->GetDomain(uS, uE, vS, vE);
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const Krx3DPoint p = ExtrapolAt(*after, uS + (uE - uS) * t, vE);
        EXPECT_NEAR(p[1], 110.0, 1e-3) << t;
        EXPECT_NEAR(p[2], 0.0, 1e-9) << t;
        const Krx3DPoint q = ExtrapolAt(*after, uS + (uE - uS) * t, vS);
        EXPECT_NEAR(q[1], 0.0, 1e-3) << t;
    }
}

}  // namespace
