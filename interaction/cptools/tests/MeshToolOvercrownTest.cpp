// Overcrowning against closed forms: a crown of fixed height or relative to
// the chord is a parabola across the bent direction added to the surface; an
// arc crown lies on its circle; a radius below half the chord changes
// nothing; the crown goes to the side on which the surface bulges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/tests/MeshToolTestSupport.h"

namespace {

using mesh_tool_test::MeshToolFixture;
using mesh_tool_test::NetSpec;

// A single-span net of the given orders spanning [0, lengthU] x [0, lengthV]
// in x and y, evenly spaced (so linearly parametrised); z of the control
// point (i, j) from the function.
template <class Z>
NetSpec CrownSingleSpan(int orderU, int orderV, double lengthU, double lengthV, Z z) {
    NetSpec s{orderU, orderV, {0, 1}, {orderU, orderU}, {0, 1}, {orderV, orderV}, orderU, orderV, {}};
    for (int i = 0; i < orderU; ++i) {
        for (int j = 0; j < orderV; ++j) {
            s.points.insert(s.points.end(), {lengthU * i / (orderU - 1.0), lengthV * j / (orderV - 1.0), z(i, j)});
        }
    }
    return s;
}

Krx3DPoint CrownAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    std::vector<double> p;
    s.EvaluatePoint(uv, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

class MeshToolOvercrown : public MeshToolFixture {
protected:
    HevKrRefPtr<KrxNurbsDiPar> Surface(const NetSpec& net) {
        TearDown();
        SetUp();
        mesh_tool_test::Store(surface, net, 0);
        MakeTool();
        tool->ReadSurface();
        EXPECT_TRUE(tool->GetSurface());
        return tool->GetSurface() ? HevKrMakeRef<KrxNurbsDiPar>(*tool->GetSurface()) : nullptr;
    }
};

struct CrownParabolaCase {
    const char* name;
    bool alongRow;        // bent direction V instead of U
    int type;
    double length;
    double chord;         // extent in the bent direction
    double bulge;         // z of the two inner control points of the cubic (negative: the other side)
    double rise;          // expected crown at mid-chord, along the normal's side
};

TEST_F(MeshToolOvercrown, FixedAndRelativeHeightsAddAParabolaAcrossTheBentDirection) {
    const CrownParabolaCase cases[] = {
        // Length 5: the reduced middle point moves 10, the curve rises 5.
        {"fixed, U", false, 0, 5.0, 200.0, 0.0, 5.0},
        {"fixed, V", true, 0, 5.0, 200.0, 0.0, 5.0},
        // 0.1 of a chord of 200: the point moves 40, the middle rises 20.
        {"relative", false, 1, 0.1, 200.0, 0.0, 20.0},
        // A surface that sags below its reduced form is crowned downwards.
        {"negative side", false, 0, 5.0, 200.0, -10.0, -5.0},
        {"positive bulge", false, 0, 5.0, 200.0, 10.0, 5.0},
    };
    for (const CrownParabolaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double bulge = c.bulge;
        const bool bentU = !c.alongRow;
        const NetSpec net =
            bentU ? CrownSingleSpan(4, 2, c.chord, 50.0, [bulge](int i, int) { return (i == 1 || i == 2) ? bulge : 0.0; })
                  : CrownSingleSpan(2, 4, 50.0, c.chord, [bulge](int, int j) { return (j == 1 || j == 2) ? bulge : 0.0; });
        const HevKrRefPtr<KrxNurbsDiPar> original = Surface(net);
        ASSERT_TRUE(original);
        HevKrRefPtr<KrxNurbsDiPar> holder = HevKrMakeRef<KrxNurbsDiPar>(*original);
        ASSERT_TRUE(HevKrUI3DMeshTool::ComputeOvercrown(holder, c.alongRow, c.type, c.length));
        ASSERT_TRUE(holder);
        // Back to the orders of the surface.
        EXPECT_EQ(holder->GetOrderU(), original->GetOrderU());
        EXPECT_EQ(holder->GetOrderV(), original->GetOrderV());
        // The quadratic of the reduced net, 0 - 4 rise - 0 at its control
        // points, is 4 rise t (1 - t): the crown at t = 1/2 is the rise.
        for (int a = 0; a <= 8; ++a) {
            for (int b = 0; b <= 4; ++b) {
                const double t = a / 8.0, w = b / 4.0;
                const double u = bentU ? t : w, v = bentU ? w : t;
                const Krx3DPoint expected = CrownAt(*original, u, v) + Krx3DVector(0, 0, 4.0 * c.rise * t * (1.0 - t));
                EXPECT_LT((CrownAt(*holder, u, v) - expected).Length(), 1e-8) << t << " " << w;
            }
        }
    }
}

TEST_F(MeshToolOvercrown, ArcCrownOfAnOrderTwoSurfaceLiesOnItsCircleAndStaysOrderSix) {
    const double chord = 100.0, radius = 100.0;
    const HevKrRefPtr<KrxNurbsDiPar> original = Surface(CrownSingleSpan(2, 2, chord, 40.0, [](int, int) { return 0.0; }));
    ASSERT_TRUE(original);
    HevKrRefPtr<KrxNurbsDiPar> holder = HevKrMakeRef<KrxNurbsDiPar>(*original);
    ASSERT_TRUE(HevKrUI3DMeshTool::ComputeOvercrown(holder, false, 2, radius));
    EXPECT_EQ(holder->GetOrderU(), 6);
    EXPECT_EQ(holder->GetOrderV(), 2);
    // The circle through both ends with its centre below the chord.
    const double depth = std::sqrt(radius * radius - 0.25 * chord * chord);
    for (double w : {0.0, 0.5, 1.0}) {
        const Krx3DPoint centre(0.5 * chord, 40.0 * w, -depth);
        for (int a = 0; a <= 10; ++a) {
            const Krx3DPoint p = CrownAt(*holder, a / 10.0, w);
            EXPECT_NEAR(p[1], 40.0 * w, 1e-9);
            EXPECT_NEAR((p - centre).Length(), radius, 1e-3 * radius) << a;
        }
        // The middle lies on the arc at the sagitta.
        EXPECT_NEAR(CrownAt(*holder, 0.5, w)[2], radius - depth, 1e-6);
        EXPECT_LT((CrownAt(*holder, 0.0, w) - CrownAt(*original, 0.0, w)).Length(), 1e-9);
        EXPECT_LT((CrownAt(*holder, 1.0, w) - CrownAt(*original, 1.0, w)).Length(), 1e-9);
    }
}

TEST_F(MeshToolOvercrown, RadiusNotAboveHalfTheChordChangesNothing) {
    const NetSpec net = CrownSingleSpan(4, 3, 120.0, 40.0, [](int i, int j) { return 0.5 * i - 0.2 * j; });
    const HevKrRefPtr<KrxNurbsDiPar> original = Surface(net);
    ASSERT_TRUE(original);
    for (double radius : {50.0, 60.0, -80.0, 0.0}) {
        HevKrRefPtr<KrxNurbsDiPar> holder = HevKrMakeRef<KrxNurbsDiPar>(*original);
        EXPECT_FALSE(HevKrUI3DMeshTool::ComputeOvercrown(holder, false, 2, radius)) << radius;
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->GetOrderU(), 4);
        ASSERT_EQ(holder->GetNumberOfControlPointsU(), 4);
        ASSERT_EQ(holder->GetNumberOfControlPointsV(), 3);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                Krx3DPoint p, q;
                holder->GetControlPoint(i, j, p);
                original->GetControlPoint(i, j, q);
                EXPECT_EQ((p - q).Length(), 0.0);
            }
        }
    }
}

TEST_F(MeshToolOvercrown, EmptyHolderAndNonFiniteLengthAreRefused) {
    HevKrRefPtr<KrxNurbsDiPar> empty;
    EXPECT_FALSE(HevKrUI3DMeshTool::ComputeOvercrown(empty, false, 0, 5.0));
    EXPECT_FALSE(empty);
    const HevKrRefPtr<KrxNurbsDiPar> original = Surface(CrownSingleSpan(4, 2, 100.0, 50.0, [](int, int) { return 0.0; }));
    ASSERT_TRUE(original);
    HevKrRefPtr<KrxNurbsDiPar> holder = HevKrMakeRef<KrxNurbsDiPar>(*original);
    EXPECT_FALSE(HevKrUI3DMeshTool::ComputeOvercrown(holder, false, 0, std::nan("")));
    ASSERT_TRUE(holder);
    EXPECT_LT((CrownAt(*holder, 0.5, 0.5) - CrownAt(*original, 0.5, 0.5)).Length(), 1e-12);
}

}  // namespace
