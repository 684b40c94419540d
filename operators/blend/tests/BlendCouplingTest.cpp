// The coupling of the blend's two rails: which vertices of the two edge
// wires get a straight coupling line, by relative arc length, by index and
// by minimum distance, and what the temporary display receives.
//
// The wires are chains of straight pieces through given vertices; the edge
// chains that the distances are measured to are polylines through the same
// vertices.
#include "operators/blend/HevKrTopBlendOperator310.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace blend_coupling_test {

using Holder = HevKrRefPtr<HevKrTopObject>;
using Points = std::vector<Krx3DPoint>;

HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(3, 10); }

// A wire of straight pieces through the points; closed when asked (the last
// point then equals the first).
HevKrRefPtr<KrxWire> WireThrough(const Points& points, bool closed = false) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        curves.push_back(HevKrMakeRef<KrxLine>(points[i], points[i + 1]));
    }
    HevKrRefPtr<KrxWire> wire = HevKrMakeRef<KrxWire>(std::move(curves));
    if (closed) {
        EXPECT_TRUE(wire->UpdateClosed(1e-9, 3.0));
    }
    return wire;
}

Holder PolylineBody(const Points& points) {
    ON_3dPointArray array;
    for (const Krx3DPoint& p : points) array.Append(ON_3dPoint(p[0], p[1], p[2]));
    return Holder(OperatorTest::BodyOver(new ON_PolylineCurve(array)));
}

bool Same(const Krx3DPoint& a, const Krx3DPoint& b) { return a.DistanceTo(b) < 1e-9; }

// The lines as (side-1 point, side-2 point) pairs.
struct Line {
    Krx3DPoint p;
    Krx3DPoint q;
};

class BlendCouplingTest : public UtilityTest::FreshFactoryTest {
protected:
    void SetUp() override {
        FreshFactoryTest::SetUp();
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    }
    void TearDown() override {
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        FreshFactoryTest::TearDown();
    }

    std::vector<Line> Couple(const Points& side1, const Points& side2, int mode, bool closed = false, int sense2 = 1,
                             int show = 0, bool withChains = true) {
        auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
        HevKrTopBlendOperator::CouplingList list;
        Points railOrder2 = side2;
        if (sense2 == -1) std::reverse(railOrder2.begin(), railOrder2.end());
        const Holder chain1 = withChains ? PolylineBody(side1) : Holder();
        const Holder chain2 = withChains ? PolylineBody(railOrder2) : Holder();
        blend->ComputeCoupling(WireThrough(side1, closed), chain1, 1, WireThrough(railOrder2, closed), chain2, sense2,
                               1.2, mode, list, show);
        std::vector<Line> lines;
        for (const auto& object : list) {
            EXPECT_TRUE(object);
            if (object) lines.push_back({object->point1, object->point2});
        }
        return lines;
    }
};

TEST_F(BlendCouplingTest, WireVertexPointsAreTheCurveEndsInOrder) {
    const Points points = {{0, 0, 0}, {1, 2, 0}, {4, 2, 1}, {5, 5, 5}};
    Points out = {{9, 9, 9}};
    WireThrough(points)->GetVertexPoints(out);
    ASSERT_EQ(out.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(Same(out[i], points[i])) << i;
    KrxWire empty(std::vector<HevKrRefPtr<KrxCurve>>{});
    empty.GetVertexPoints(out);
    EXPECT_TRUE(out.empty());
}

// Relative arc length: side 1 has its vertices at 0, 0.5 and 1 of its
// length, side 2 at 0, 0.2, 0.45, 0.7 and 1. The one interior vertex of the
// shorter list pairs with the vertex of the nearest fraction (0.45), whichever
// side is listed first and whichever way side 2 runs.
TEST_F(BlendCouplingTest, ArcLengthPairsTheNearestFractionOnce) {
    const Points three = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const Points five = {{0, 5, 0}, {2, 5, 0}, {4.5, 5, 0}, {7, 5, 0}, {10, 5, 0}};
    struct Case {
        const Points* side1;
        const Points* side2;
        int sense2;
        Krx3DPoint p;
        Krx3DPoint q;
    };
    const Case cases[] = {
        {&three, &five, 1, {5, 0, 0}, {4.5, 5, 0}},
        {&three, &five, -1, {5, 0, 0}, {4.5, 5, 0}},
        {&five, &three, 1, {4.5, 5, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Line> lines = Couple(*c.side1, *c.side2, 0, false, c.sense2);
        ASSERT_EQ(lines.size(), 1u) << "sense " << c.sense2;
        EXPECT_TRUE(Same(lines[0].p, c.p));
        EXPECT_TRUE(Same(lines[0].q, c.q));
    }
}

TEST_F(BlendCouplingTest, ClosedWiresWithEqualCountsGetNoLines) {
    const Points square1 = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    const Points square2 = {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}, {0, 0, 5}};
    EXPECT_TRUE(Couple(square1, square2, 0, true).empty());
    // Open, the same wires pair their inner vertices by index.
    EXPECT_EQ(Couple(square1, square2, 0, false).size(), 3u);
}

// By index: vertex 0 sets the ratio of gap to distance (here 1), the last
// vertex gets no line, and an inner vertex gets one only while its pair
// stays within ratio x factor x its distance to the other chain.
TEST_F(BlendCouplingTest, IndexPairingKeepsThePairsWithinTheFirstGapRatio) {
    const Points side1 = {{0, 0, 0}, {2.5, 0, 0}, {5, 0, 0}, {7.5, 0, 0}, {10, 0, 0}};
    // Vertex 2 of side 2 lies 4 further along: its pair is 5.66 long where
    // the chains are 4 apart (above 1.2 x 4).
    const Points side2 = {{0, 4, 0}, {2.5, 4, 0}, {9, 4, 0}, {7.5, 4, 0}, {10, 4, 0}};
    const std::vector<Line> lines = Couple(side1, side2, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Same(lines[0].p, side1[1]) && Same(lines[0].q, side2[1]));
    EXPECT_TRUE(Same(lines[1].p, side1[3]) && Same(lines[1].q, side2[3]));
    // Mode 2 with equal counts couples nothing itself.
    EXPECT_TRUE(Couple(side1, side2, 2).empty());
}

// Minimum distance, N1 = 3 against N2 = 4: the closest non-crossing inner
// pair is (5, 0, 0) with (4, 1, 0), 1.41 long where the smaller distance to
// the other chain is 1. With the end gap at 0.0005 the acceptance factor is
// 1.3 and the pair is refused; with an end gap of 0.002 the factor is
// 1.2 x 5 / 0.002 and the pair gets its line.
TEST_F(BlendCouplingTest, MinimumDistanceFactorFollowsTheEndGap) {
    const Points side1 = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    auto side2 = [](double endGap) { return Points{{0, 5, 0}, {4, 1, 0}, {5, 3, 0}, {10, endGap, 0}}; };
    EXPECT_TRUE(Couple(side1, side2(0.0005), 2).empty());
    const std::vector<Line> lines = Couple(side1, side2(0.002), 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Same(lines[0].p, Krx3DPoint(5, 0, 0)));
    EXPECT_TRUE(Same(lines[0].q, Krx3DPoint(4, 1, 0)));
    // Without edge chains there is no distance to accept a line against.
    EXPECT_TRUE(Couple(side1, side2(0.002), 2, false, 1, 0, false).empty());
}

// Vertices closer than the segment tolerance (0.1) to the last kept one take
// no part in the minimum distance, and the wire's last vertex takes the
// place of a kept one that close to it: the lines are those of the wire
// without the near vertices.
TEST_F(BlendCouplingTest, MinimumDistanceIgnoresVerticesWithinTheSegmentTolerance) {
    const Points side2 = {{0, 5, 0}, {4, 1, 0}, {5, 3, 0}, {10, 0.002, 0}};
    const Points plain = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const Points crowded = {{0, 0, 0}, {5, 0, 0}, {5.05, 0, 0}, {9.95, 0, 0}, {10, 0, 0}};
    const std::vector<Line> expected = Couple(plain, side2, 2);
    const std::vector<Line> got = Couple(crowded, side2, 2);
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(Same(got[0].p, expected[0].p) && Same(got[0].q, expected[0].q));
}

// The show flag adds the end pairs and every line to the temporary display
// and changes nothing else.
TEST_F(BlendCouplingTest, ShowFlagOnlyFeedsTheDisplay) {
    const Points side1 = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const Points side2 = {{0, 5, 0}, {4, 1, 0}, {5, 3, 0}, {10, 0.002, 0}};
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    const int before = display->GetElementCount();
    const std::vector<Line> quiet = Couple(side1, side2, 2, false, 1, 0);
    EXPECT_EQ(display->GetElementCount(), before);
    const std::vector<Line> shown = Couple(side1, side2, 2, false, 1, 1);
    ASSERT_EQ(quiet.size(), shown.size());
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        EXPECT_TRUE(Same(quiet[i].p, shown[i].p) && Same(quiet[i].q, shown[i].q));
    }
    // The start pair, the end pair and the one line.
    ASSERT_EQ(display->GetElementCount(), before + 3);
    HevKrRefPtr<HevKrTmpDataElement> last;
    display->GetElement(display->GetElementCount() - 1, last);
    auto* line = dynamic_cast<HevKrTmpDataLine*>(last.Get());
    ASSERT_NE(line, nullptr);
    Krx3DPoint a, b;
    line->GetPoints(a, b);
    EXPECT_TRUE(Same(a, Krx3DPoint(5, 0, 0)) && Same(b, Krx3DPoint(4, 1, 0)));
}

TEST(BlendCouplingCross, CrossingIsInsideBothWithEndsMovedApart) {
    const Krx3DPoint a(0, 0, 0);
    const Krx3DPoint b(0, 10, 0);
    struct Case {
        Krx3DPoint p;
        Krx3DPoint q;
        bool doesNotCross;
    };
    const Case cases[] = {
        {{1, 8, 0}, {-1, 2, 0}, false},  // crosses the start pair, ends moved apart
        {{-1, 8, 0}, {1, 2, 0}, false},  // the same the other way round
        {{1, 1, 0}, {-1, 12, 0}, true},  // crosses, both ends moved the same way along it
        {{3, 0, 0}, {3, 10, 0}, true},   // parallel
        {{5, 5, 0}, {1, 5, 0}, true},    // would cross beyond its own end
        {{1, 0, 0}, {-1, 0, 0}, true},   // touches the start pair at its end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DoesNotCross(a, b, c.p, c.q), c.doesNotCross) << c.p[0] << " " << c.p[1];
    }
}

// A range all of whose inner pairs cross its start pair gets no line.
TEST_F(BlendCouplingTest, RangeWhoseEveryPairCrossesGetsNoLine) {
    const Points p = {{0, 0, 0}, {1, 8, 0}, {2, 9, 0}, {0, 20, 0}};
    const Points q = {{0, 10, 0}, {-1, 2, 0}, {-2, 1, 0}, {0, 30, 0}};
    auto coupling = HevKrMakeRef<HevKrMinDistCoupling>(p, PolylineBody(p), q, PolylineBody(q), 0, 1e6);
    coupling->Couple();
    HevKrTopBlendOperator::CouplingList lines{MakeCouplingLine(Krx3DPoint(), Krx3DPoint(), false)};
    coupling->GetLines(lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_STREQ(coupling->GetTypeDescriptor()->name, "HevKrMinDistCoupling");
}

// In a run, the coupling line cuts both rails: the provisional result's
// patches meet along it, so one patch starts at its two ends.
TEST_F(BlendCouplingTest, RunCutsTheRailsAtTheCouplingLine) {
    const Points three = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const Points five = {{0, 5, 0}, {2, 5, 0}, {4.5, 5, 0}, {7, 5, 0}, {10, 5, 0}};
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> patches;
    blend->SetApproximationMaker([&patches](HevKrRefPtr<HevKrBlendApprox>& out,
                                            const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& given,
                                            const std::vector<int>&, const std::vector<int>&,
                                            const std::vector<int>&, const std::vector<int>&,
                                            const HevKrBlendSideData&, int, const HevKrBlendSideData&, int,
                                            const HevKrRefPtr<HevKrConfig>&) {
        patches = given;
        out.Reset();
    });
    blend->SetInputs(PolylineBody(three), PolylineBody(five), Holder(), Holder(), Holder(), Holder(),
                     HevKrRefPtr<HevKrJournal>());
    blend->couplingMode = 0;
    Holder out;
    blend->Run(out, 0);
    ASSERT_GE(patches.size(), 2u);
    auto corner = [](const KrxNurbsDiPar& surface, int i, int j) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        surface.GetDomain(u0, u1, v0, v1);
        const double uv[2] = {i == 0 ? u0 : u1, j == 0 ? v0 : v1};
        Krx3DPoint p;
        surface.EvaluatePointTo(uv, p);
        return p;
    };
    auto hasCorner = [&](const KrxNurbsDiPar& surface, const Krx3DPoint& point) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                if (corner(surface, i, j).DistanceTo(point) < 1e-6) return true;
        return false;
    };
    int meeting = 0;
    for (const auto& patch : patches) {
        ASSERT_TRUE(patch);
        if (hasCorner(*patch, Krx3DPoint(5, 0, 0)) && hasCorner(*patch, Krx3DPoint(4.5, 5, 0))) ++meeting;
    }
    // The patch before the line and the one after it.
    EXPECT_EQ(meeting, 2);
}

}  // namespace blend_coupling_test
