// The fill's two-corner test on the boundary it has just run on: one
// boundary piece of several edges (a wire body, uncut by relimit mode since
// it has no neighbours), whose edges chain into one open sequence with
// exactly two corners, or not.
#include <gtest/gtest.h>

#include "kernel/curves/KrxWire.h"
#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {

// A body of one wire through the given straight pieces, in the order given.
Obj PolylineBody(const std::vector<std::pair<Krx3DPoint, Krx3DPoint>>& pieces) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (const auto& p : pieces) curves.push_back(HevKrRefPtr<KrxCurve>(Line(p.first, p.second).Get()));
    HevKrRefPtr<KrxWire> wire = HevKrMakeRef<KrxWire>(curves);
    return Obj(GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, false, 0.0, 0.0));
}

// The number of corners of a polyline by its own geometry: a junction is a
// corner when the directions of the two pieces meeting there differ by more
// than the angle (in radians) from parallel or anti-parallel.
int CornersOf(const std::vector<Krx3DPoint>& path, double angle) {
    int corners = 0;
    for (std::size_t k = 1; k + 1 < path.size(); ++k) {
        const Krx3DVector a = path[k] - path[k - 1], b = path[k + 1] - path[k];
        const double c = std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0);
        const double between = std::acos(c);
        if (between > angle && std::abs(M_PI - between) > angle) ++corners;
    }
    return corners;
}

TEST(HFillCornerChain, OpenChainWithExactlyTwoCornersIsFoundAfterARun) {
    // A U of three sides, its middle side in two collinear pieces.
    const Krx3DPoint p0(0, 20, 0), p1(0, 0, 0), p2(15, 0, 0), p3(30, 0, 0), p4(30, 20, 0), p5(40, 20, 0);
    // A chain given shuffled and partly reversed must still be ordered.
    const struct {
        const char* name;
        std::vector<std::pair<Krx3DPoint, Krx3DPoint>> pieces;
        std::vector<Krx3DPoint> path;  // the same chain as a path, for the test's own count
        bool chainCloses;              // every gap below the tolerance
    } cases[] = {
        {"U, in order", {{p0, p1}, {p1, p2}, {p2, p3}, {p3, p4}}, {p0, p1, p2, p3, p4}, true},
        {"U, shuffled and reversed", {{p2, p3}, {p1, p0}, {p4, p3}, {p1, p2}}, {p0, p1, p2, p3, p4}, true},
        {"straight, no corner",
         {{Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)}, {Krx3DPoint(10, 0, 0), Krx3DPoint(20, 0, 0)},
          {Krx3DPoint(20, 0, 0), Krx3DPoint(35, 0, 0)}},
         {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(20, 0, 0), Krx3DPoint(35, 0, 0)},
         true},
        {"one corner", {{p0, p1}, {p1, p2}, {p2, p3}}, {p0, p1, p2, p3}, true},
        {"three corners", {{p0, p1}, {p1, p2}, {p2, p3}, {p3, p4}, {p4, p5}}, {p0, p1, p2, p3, p4, p5}, true},
        {"two edges, one corner", {{p0, p1}, {p1, p3}}, {p0, p1, p3}, true},
        {"U with a gap of 0.5", {{p0, p1}, {p1, p3}, {Krx3DPoint(30, 0.5, 0), p4}}, {p0, p1, p3, p4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Obj piece = PolylineBody(c.pieces);
        ASSERT_TRUE(piece);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        dynamic_cast<HevKrTopBody*>(piece.Get())->GetEdges(edges);
        ASSERT_EQ(edges.size(), c.pieces.size());

        auto fill = MakeFill({piece}, {0});
        fill->relimitMode = true;
        // One input: no corner split gives four sides.
        fill->Run();
        std::vector<HevKrRefPtr<HevKrTopObject>> boundaries, supports;
        const bool twoCorners = fill->HasTwoCorners(boundaries, supports);
        // What the fill ran on comes out: the piece itself (nothing to cut
        // it at) and its empty support.
        ASSERT_EQ(boundaries.size(), 1u);
        EXPECT_EQ(boundaries[0].Get(), piece.Get());
        ASSERT_EQ(supports.size(), 1u);
        EXPECT_FALSE(supports[0]);

        const bool expected =
            c.chainCloses && c.pieces.size() > 2 && CornersOf(c.path, 0.1) == 2;
        EXPECT_EQ(twoCorners, expected);
    }
}

TEST(HFillCornerChain, NothingToTestBeforeARelimitRun) {
    // Without relimit mode the run keeps no boundaries to test.
    const Krx3DPoint p0(0, 20, 0), p1(0, 0, 0), p2(30, 0, 0), p3(30, 20, 0);
    auto fill = MakeFill({PolylineBody({{p0, p1}, {p1, p2}, {p2, p3}})}, {0});
    fill->Run();
    std::vector<HevKrRefPtr<HevKrTopObject>> boundaries, supports;
    EXPECT_FALSE(fill->HasTwoCorners(boundaries, supports));
    EXPECT_TRUE(boundaries.empty());
    // The same piece after a relimit run has its two corners.
    fill->relimitMode = true;
    fill->Run();
    EXPECT_TRUE(fill->HasTwoCorners(boundaries, supports));
}

}  // namespace
