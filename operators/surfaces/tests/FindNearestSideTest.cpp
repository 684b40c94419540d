// The nearest side of a unit square patch to an edge, against the distances
// of the edge's middle point to the four sides known in closed form: the
// patch (u, v) -> (u, v, 0) has side 0 on x = 0, 1 on y = 0, 2 on y = 1 and
// 3 on x = 1.
#include "operators/surfaces/HevKrFindNearestSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

HevKrRefPtr<HevKrTopEdge> SideTestEdge(const Krx3DPoint& a, const Krx3DPoint& b) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({a, b});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    return edges.size() == 1 ? edges[0] : HevKrRefPtr<HevKrTopEdge>();
}

// The side nearest to the point by the closed-form distances to the four
// border segments of the unit square (the lower side on ties).
int ClosedFormSide(const Krx3DPoint& p) {
    auto clamp = [](double t) { return std::min(1.0, std::max(0.0, t)); };
    const double x = p[0], y = p[1], z = p[2];
    const double d[4] = {std::hypot(x, y - clamp(y), z), std::hypot(x - clamp(x), y, z),
                         std::hypot(x - clamp(x), y - 1.0, z), std::hypot(x - 1.0, y - clamp(y), z)};
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (d[k] < d[best]) best = k;
    return best;
}

class FindNearestSideTest : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FindNearestSideTest, EdgesNearEachSideAndBetweenTwo) {
    const auto square = UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    struct Case {
        Krx3DPoint a, b;  // the edge; its middle point decides
        int side;
    };
    const Case cases[] = {
        // near one side, inside, outside and above the patch
        {{0.1, 0.3, 0}, {0.1, 0.7, 0}, 0},
        {{0.3, 0.05, 0}, {0.7, 0.05, 0}, 1},
        {{0.2, 0.9, 0}, {0.6, 0.9, 0}, 2},
        {{0.95, 0.2, 0}, {0.95, 0.8, 0}, 3},
        {{-0.5, 0.4, 0.2}, {-0.5, 0.6, 0.2}, 0},
        {{0.4, 1.3, -1}, {0.6, 1.3, -1}, 2},
        {{1.25, 0.5, 0}, {1.75, 0.5, 0}, 3},
        // a slanted edge whose ends are nearer to other sides than its middle
        {{0.05, 0.5, 0}, {0.55, -0.3, 0}, 1},
        // equally far from two sides: the lower side number
        {{0.25, 0.0, 0}, {0.25, 0.5, 0}, 0},   // middle (0.25, 0.25): sides 0 and 1
        {{0.75, 0.5, 0}, {0.75, 1.0, 0}, 2},   // (0.75, 0.75): sides 2 and 3
        {{0.5, 0.25, 0}, {1.0, 0.25, 0}, 1},   // (0.75, 0.25): sides 1 and 3
        {{0.0, 0.75, 0}, {0.5, 0.75, 0}, 0},   // (0.25, 0.75): sides 0 and 2
        {{0.5, 0.0, 0.5}, {0.5, 1.0, 0.5}, 0},  // (0.5, 0.5, 0.5): all four sides
    };
    for (const Case& c : cases) {
        const Krx3DPoint m(0.5 * (c.a[0] + c.b[0]), 0.5 * (c.a[1] + c.b[1]), 0.5 * (c.a[2] + c.b[2]));
        SCOPED_TRACE(testing::Message() << "middle " << m[0] << " " << m[1] << " " << m[2]);
        const int expected = c.side;
        EXPECT_EQ(ClosedFormSide(m), expected);
        const HevKrRefPtr<HevKrTopEdge> edge = SideTestEdge(c.a, c.b);
        ASSERT_TRUE(edge);
        EXPECT_EQ(FindNearestSide(square.Get(), edge.Get()), expected);
    }
}

// Without an edge the answer is -1 whatever the surface; without a surface
// or with an edge that has no geometry, -1 too.
TEST_F(FindNearestSideTest, MissingInputAnswersMinusOne) {
    const auto square = UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    const auto tilted = UtilityTest::Bilinear({0, 0, 0}, {2, 0, 1}, {0, 3, 0}, {2, 3, 5});
    EXPECT_EQ(FindNearestSide(square.Get(), nullptr), -1);
    EXPECT_EQ(FindNearestSide(tilted.Get(), nullptr), -1);
    const HevKrRefPtr<HevKrTopEdge> edge = SideTestEdge({0.1, 0.3, 0}, {0.1, 0.7, 0});
    ASSERT_TRUE(edge);
    EXPECT_EQ(FindNearestSide(nullptr, edge.Get()), -1);
    const HevKrRefPtr<HevKrTopEdge> empty = HevKrMakeRef<HevKrTopEdge>();
    EXPECT_EQ(FindNearestSide(square.Get(), empty.Get()), -1);
}
