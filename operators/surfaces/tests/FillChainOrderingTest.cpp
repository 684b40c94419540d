// The chain ordering and corner count of a fill boundary on real edges:
// straight segments whose ends, junction gaps and junction angles are known
// in closed form, so the expected chain orders and corner counts follow from
// the geometry, not from the code.
#include "operators/surfaces/HevKrFillChainOrdering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

HevKrRefPtr<HevKrTopEdge> ChainEdge(const Krx3DPoint& a, const Krx3DPoint& b) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({a, b});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    return edges.size() == 1 ? edges[0] : HevKrRefPtr<HevKrTopEdge>();
}

// The point at distance `length` from `from` in the xy-plane, at `degrees`
// from the x-axis.
Krx3DPoint Towards(const Krx3DPoint& from, double length, double degrees) {
    const double a = degrees * kPi / 180.0;
    return Krx3DPoint(from[0] + length * std::cos(a), from[1] + length * std::sin(a), from[2]);
}

// Do consecutive edges of the order share an end (brute force over the four
// end pairings)?
bool ConsecutiveEdgesTouch(const HevKrEdgeList& ordered, double tolerance) {
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        Krx3DPoint a0, a1, b0, b1;
        ordered[i - 1]->GetEndPoints(a0, a1);
        ordered[i]->GetEndPoints(b0, b1);
        const double d = std::min(std::min(a0.DistanceTo(b0), a0.DistanceTo(b1)),
                                  std::min(a1.DistanceTo(b0), a1.DistanceTo(b1)));
        if (!(d < tolerance)) return false;
    }
    return true;
}

class FillChainOrdering : public UtilityTest::FreshFactoryTest {};

}  // namespace

// The four sides of a square, given shuffled and some reversed: they are
// chained so that each edge touches the next, every edge once. The chain of
// four sides has three junctions, all right-angle corners: not a two-corner
// chain. An open U of three sides is.
TEST_F(FillChainOrdering, ShuffledSidesAreChainedEndToEnd) {
    const Krx3DPoint p0(0, 0, 0), p1(2, 0, 0), p2(2, 2, 0), p3(0, 2, 0);
    const HevKrEdgeList edges = {ChainEdge(p2, p3), ChainEdge(p1, p0), ChainEdge(p3, p0), ChainEdge(p1, p2)};
    for (const auto& e : edges) ASSERT_TRUE(e);
    std::vector<int> chain;
    ASSERT_TRUE(OrderEdgeChain(0.001, chain, edges));
    ASSERT_EQ(chain.size(), 4u);
    std::vector<int> seen(4, 0);
    for (int k : chain) ++seen[static_cast<std::size_t>(k)];
    EXPECT_EQ(seen, std::vector<int>(4, 1));
    HevKrEdgeList ordered;
    ReorderByIndices(ordered, edges, chain);
    ASSERT_EQ(ordered.size(), 4u);
    EXPECT_TRUE(ConsecutiveEdgesTouch(ordered, 1e-12));

    const JunctionTolerances record = MakeJunctionTolerances(0.001, 0.1 * kPi / 180.0);
    EXPECT_NEAR(record.smoothAngle, 0.1, 1e-12);
    EXPECT_EQ(record.cornerAngle, 45.0);
    int corners = -1, smooth = -1;
    ASSERT_TRUE(CountJunctions(record, corners, smooth, ordered));
    EXPECT_EQ(corners, 3);
    EXPECT_EQ(smooth, 0);
    EXPECT_FALSE(IsTwoCornerChain(record, ordered));

    // Without the top side: an open U, two corners.
    const HevKrEdgeList u = {ChainEdge(p1, p2), ChainEdge(p3, p0), ChainEdge(p1, p0)};
    chain.clear();
    ASSERT_TRUE(OrderEdgeChain(0.001, chain, u));
    HevKrEdgeList orderedU;
    ReorderByIndices(orderedU, u, chain);
    EXPECT_TRUE(ConsecutiveEdgesTouch(orderedU, 1e-12));
    EXPECT_TRUE(IsTwoCornerChain(record, orderedU));
    // Out of order the middle junction has a gap of the whole side: no count.
    EXPECT_FALSE(IsTwoCornerChain(record, u));
}

// A gap at or above the tolerance leaves an edge out of the chain; a single
// edge is a chain of one but never a two-corner chain; no edge, no chain; a
// missing edge stops the ordering at its distance.
TEST_F(FillChainOrdering, GapsSingleAndMissingEdges) {
    const HevKrEdgeList gap = {ChainEdge({0, 0, 0}, {1, 0, 0}), ChainEdge({1.01, 0, 0}, {2, 0, 0})};
    std::vector<int> chain;
    EXPECT_FALSE(OrderEdgeChain(0.001, chain, gap));
    EXPECT_EQ(chain, std::vector<int>({0}));
    chain.clear();
    EXPECT_TRUE(OrderEdgeChain(0.02, chain, gap));
    EXPECT_EQ(chain.size(), 2u);
    // A gap of exactly the tolerance is not below it.
    chain.clear();
    EXPECT_FALSE(OrderEdgeChain(0.5, chain, {ChainEdge({0, 0, 0}, {1, 0, 0}), ChainEdge({1.5, 0, 0}, {2, 0, 0})}));

    const HevKrEdgeList one = {ChainEdge({0, 0, 0}, {1, 0, 0})};
    chain.clear();
    EXPECT_TRUE(OrderEdgeChain(0.001, chain, one));
    EXPECT_EQ(chain, std::vector<int>({0}));
    const JunctionTolerances record = MakeJunctionTolerances(0.001, 0.1 * kPi / 180.0);
    EXPECT_FALSE(IsTwoCornerChain(record, one));

    chain.clear();
    EXPECT_FALSE(OrderEdgeChain(0.001, chain, HevKrEdgeList()));
    const HevKrEdgeList withNull = {ChainEdge({0, 0, 0}, {1, 0, 0}), HevKrRefPtr<HevKrTopEdge>(),
                                    ChainEdge({1, 0, 0}, {2, 0, 0})};
    EXPECT_FALSE(OrderEdgeChain(0.001, chain, withNull));
    EXPECT_FALSE(IsTwoCornerChain(record, withNull));

    // A chain of another length than the edge list reorders nothing.
    HevKrEdgeList ordered;
    ReorderByIndices(ordered, gap, std::vector<int>({0}));
    EXPECT_TRUE(ordered.empty());
}

// Two free edges at exactly the same distance from the chain's first edge:
// the lower index is taken first (at the front), the other goes to the back.
TEST_F(FillChainOrdering, EqualDistancesTakeTheLowerIndex) {
    // Edges 1 and 2 start 0.5 above and below the end of edge 0; from each
    // other they are 1.0 apart, not below the tolerance 1.0.
    const HevKrEdgeList edges = {ChainEdge({0, 0, 0}, {1, 0, 0}), ChainEdge({1, 0.5, 0}, {2, 0.5, 0}),
                                 ChainEdge({1, -0.5, 0}, {2, -0.5, 0})};
    std::vector<int> chain;
    ASSERT_TRUE(OrderEdgeChain(1.0, chain, edges));
    EXPECT_EQ(chain, std::vector<int>({1, 0, 2}));
}

// Junctions between two straight edges at a known angle, inside an open U
// whose two other junctions are right-angle corners; the kinked side is made
// of two edges meeting at the middle, the second edge running forwards or
// backwards. With a smooth tolerance of 0.1°, a kink of 0.05° is smooth
// either way (tangents at 0.05° or at 179.95°): two corners. A kink of 0.2°
// is a third corner.
TEST_F(FillChainOrdering, JunctionAnglesAgainstTheSmoothTolerance) {
    const JunctionTolerances record = MakeJunctionTolerances(0.001, 0.1 * kPi / 180.0);
    struct Case {
        double kinkDegrees;
        bool reversed;
        int corners;
        int smooth;
    };
    const Case cases[] = {{0.05, false, 2, 1}, {0.05, true, 2, 1}, {0.2, false, 3, 0}, {0.2, true, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kinkDegrees << (c.reversed ? " reversed" : ""));
        const Krx3DPoint a(0, 2, 0), b(0, 0, 0), m(1, 0, 0);
        const Krx3DPoint e = Towards(m, 1.0, c.kinkDegrees);
        const Krx3DPoint top = Towards(e, 2.0, 90.0);
        const HevKrEdgeList edges = {ChainEdge(a, b), ChainEdge(b, m), c.reversed ? ChainEdge(e, m) : ChainEdge(m, e), ChainEdge(e, top)};
        for (const auto& edge : edges) ASSERT_TRUE(edge);

        // The tangents at the middle junction, measured on the edges' ends.
        Krx3DPoint s0, s1, t0, t1;
        Krx3DVector ds0, ds1, dt0, dt1;
        edges[1]->GetEndPoints(s0, s1, &ds0, &ds1);
        edges[2]->GetEndPoints(t0, t1, &dt0, &dt1);
        const double measured = ds1.AngleTo(c.reversed ? dt1 : dt0) * 180.0 / kPi;
        EXPECT_NEAR(measured, c.reversed ? 180.0 - c.kinkDegrees : c.kinkDegrees, 1e-9);

        std::vector<int> chain;
        ASSERT_TRUE(OrderEdgeChain(0.001, chain, edges));
        HevKrEdgeList ordered;
        ReorderByIndices(ordered, edges, chain);
        int corners = -1, smooth = -1;
        ASSERT_TRUE(CountJunctions(record, corners, smooth, ordered));
        EXPECT_EQ(corners, c.corners);
        EXPECT_EQ(smooth, c.smooth);
        EXPECT_EQ(IsTwoCornerChain(record, ordered), c.corners == 2);
    }
}
