// The distance between the nearest ends of two real edges and their junction
// point, against the ends known in closed form: free segments and curves,
// and the edges of a trimmed face on a tilted plane (trims whose own curves
// lie in the parameter plane, not in space).
#include "operators/profile/HevKrEdgeEndDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

HevKrRefPtr<HevKrTopEdge> EndTestEdgeOf(const HevKrRefPtr<HevKrTopBody>& body) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    return edges.size() == 1 ? edges[0] : HevKrRefPtr<HevKrTopEdge>();
}

HevKrRefPtr<HevKrTopEdge> EndTestCurveEdge(const std::vector<Krx3DPoint>& controls) {
    return EndTestEdgeOf(UtilityTest::WireBody({UtilityTest::Bezier(controls)}));
}

class EdgeEndDistanceTest : public UtilityTest::FreshFactoryTest {};

}  // namespace

// Each pairing of ends is the nearest one in some case: the distance is that
// pairing's, the junction half-way between the two ends.
TEST_F(EdgeEndDistanceTest, NearestEndsOfFreeEdges) {
    struct Case {
        std::vector<Krx3DPoint> a, b;
        double distance;
        Krx3DPoint junction;
    };
    const Case cases[] = {
        // end of a to start of b
        {{{0, 0, 0}, {1, 0, 0}}, {{1, 0.2, 0}, {2, 1, 0}}, 0.2, {1, 0.1, 0}},
        // end of a to end of b
        {{{0, 0, 0}, {1, 0, 0}}, {{3, 3, 3}, {1, 0, 0.4}}, 0.4, {1, 0, 0.2}},
        // start of a to start of b
        {{{0, 0, 0}, {1, 0, 0}}, {{0, -0.3, 0}, {0, -5, 0}}, 0.3, {0, -0.15, 0}},
        // start of a to end of b, a cubic arch whose middle comes closer than any end
        {{{0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0}}, {{2, 2.5, 0}, {-0.6, 0, 0.8}}, 1.0, {-0.3, 0, 0.4}},
        // touching
        {{{0, 0, 0}, {1, 1, 1}}, {{1, 1, 1}, {2, 0, 0}}, 0.0, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const HevKrRefPtr<HevKrTopEdge> a = EndTestCurveEdge(c.a), b = EndTestCurveEdge(c.b);
        ASSERT_TRUE(a && b);
        double distance = -1.0;
        Krx3DPoint junction(9, 9, 9);
        ASSERT_TRUE(EdgeEndDistance(distance, a.Get(), b.Get(), junction));
        EXPECT_NEAR(distance, c.distance, 1e-12);
        EXPECT_LT(junction.DistanceTo(c.junction), 1e-12);
        // Symmetric.
        double back = -1.0;
        Krx3DPoint junctionBack;
        ASSERT_TRUE(EdgeEndDistance(back, b.Get(), a.Get(), junctionBack));
        EXPECT_NEAR(back, distance, 1e-15);
        EXPECT_LT(junctionBack.DistanceTo(junction), 1e-12);
    }
}

// The four edges of a face trimmed to a (u, v) quadrilateral on a tilted,
// stretched plane: consecutive edges meet at the quadrilateral's corners in
// space (distance 0, junction the corner), opposite ones are as far apart as
// their nearest corners.
TEST_F(EdgeEndDistanceTest, EdgesOfATrimmedFaceMeetAtTheirCornersInSpace) {
    // (u, v) -> (3u, 2v, u + v).
    auto surface = UtilityTest::Bilinear({0, 0, 0}, {3, 0, 1}, {0, 2, 1}, {3, 2, 2});
    const Krx2DPoint uv[4] = {Krx2DPoint(0.2, 0.1), Krx2DPoint(0.8, 0.2), Krx2DPoint(0.7, 0.9),
                              Krx2DPoint(0.1, 0.6)};
    auto space = [](const Krx2DPoint& p) { return Krx3DPoint(3 * p.GetX(), 2 * p.GetY(), p.GetX() + p.GetY()); };
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (int i = 0; i < 4; ++i) {
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(
            new KrxNurbsPCurve(KrxNurbsMonoForm(Krx2DLine(uv[i], uv[(i + 1) % 4])), surface.Get())));
    }
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateFaceBodyFromWire(nullptr, surface, wire, 1);
    ASSERT_TRUE(body);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    faces[0]->GetOuterLoopEdges(edges);
    ASSERT_EQ(edges.size(), 4u);

    // Each edge between two corners, found by its middle point.
    std::vector<int> first(4, -1);
    for (int e = 0; e < 4; ++e) {
        Krx3DPoint middle;
        edges[static_cast<std::size_t>(e)]->GetMidPointAndTangent(middle);
        for (int i = 0; i < 4; ++i) {
            const Krx3DPoint a = space(uv[i]), b = space(uv[(i + 1) % 4]);
            const Krx3DPoint m(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2]));
            if (middle.DistanceTo(m) < 1e-6) first[static_cast<std::size_t>(e)] = i;
        }
        ASSERT_GE(first[static_cast<std::size_t>(e)], 0) << "edge " << e;
    }
    for (int e = 0; e < 4; ++e) {
        for (int f = e + 1; f < 4; ++f) {
            const int i = first[static_cast<std::size_t>(e)], j = first[static_cast<std::size_t>(f)];
            double expected = std::numeric_limits<double>::infinity();
            Krx3DPoint corner;
            for (int ci : {i, (i + 1) % 4}) {
                for (int cj : {j, (j + 1) % 4}) {
                    const double d = space(uv[ci]).DistanceTo(space(uv[cj]));
                    if (d < expected) {
                        expected = d;
                        corner = space(uv[ci]);
                    }
                }
            }
            double distance = -1.0;
            Krx3DPoint junction;
            ASSERT_TRUE(EdgeEndDistance(distance, edges[static_cast<std::size_t>(e)].Get(),
                                        edges[static_cast<std::size_t>(f)].Get(), junction));
            EXPECT_NEAR(distance, expected, 1e-6) << e << " " << f;
            if (expected == 0.0) {
                EXPECT_LT(junction.DistanceTo(corner), 1e-6) << e << " " << f;
            }
        }
    }
}

// A missing edge, or an edge without implementation: false, outputs as they were.
TEST_F(EdgeEndDistanceTest, MissingEdgesAnswerFalse) {
    const HevKrRefPtr<HevKrTopEdge> a = EndTestCurveEdge({{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(a);
    const HevKrRefPtr<HevKrTopEdge> empty = HevKrMakeRef<HevKrTopEdge>();
    double distance = 7.0;
    Krx3DPoint junction(1, 2, 3);
    EXPECT_FALSE(EdgeEndDistance(distance, a.Get(), nullptr, junction));
    EXPECT_FALSE(EdgeEndDistance(distance, nullptr, a.Get(), junction));
    EXPECT_FALSE(EdgeEndDistance(distance, a.Get(), empty.Get(), junction));
    EXPECT_EQ(distance, 7.0);
    EXPECT_EQ(junction.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
}
