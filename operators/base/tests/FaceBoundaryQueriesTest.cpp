// Face and boundary queries on plates whose sides are known by construction.
#include "operators/base/HevKrFaceBoundaryQueries.h"

#include <gtest/gtest.h>

#include <vector>

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {


// Releases the shared topology factory before and after each test, so a test neither inherits a
// factory from an earlier one nor leaves its own behind.
class FaceBoundaryQueries : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // x = 4 u, y = 3 v on [0, 1]^2.
    static HevKrRefPtr<KrxNurbsDiPar> Plate() { return UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}); }

    // Gives null for a body without faces, so the callers assert on the result before using it.
    static HevKrRefPtr<HevKrTopFace> FaceOf(const HevKrRefPtr<HevKrTopBody>& body) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        return faces.empty() ? nullptr : faces.front();
    }
};

// The midpoints of the sides 0 U start, 1 V start, 2 V end, 3 U end.
const Krx3DPoint kSideMid[4] = {{0, 1.5, 0}, {2, 0, 0}, {2, 3, 0}, {4, 1.5, 0}};

// Recognises a boundary curve by geometry alone: each midpoint lies on just one side of the plate,
// so the first one within 1e-9 of the body names the side. A curve that is no side of the plate
// gives -1.
int SideOf(const HevKrRefPtr<HevKrTopBody>& body) {
    for (int s = 0; s < 4; ++s)
        if (body->ClosestPoint(kSideMid[s], nullptr, nullptr, 0.0) < 1e-9) return s;
    return -1;
}

// The point (0, 0, 1) stands above a corner, at distance 1 from both U start and V start, and the
// tie goes to side 0. Marking side 0 as used moves the answer to side 1. With all four sides used
// the choice begins again at 0. The last three points are each clearly nearest to one side, for
// example (2, 2.9, 0) at 0.1 from V end.
TEST_F(FaceBoundaryQueries, NearestBoundaryFollowsTheSideOrderAndTheUsedSides) {
    struct Case {
        Krx3DPoint point;
        std::vector<int> used;
        int side;
    } cases[] = {
        {{0, 0, 1}, {}, 0},          {{0, 0, 1}, {0}, 1},       {{0, 0, 1}, {0, 1}, 3},
        {{0, 0, 1}, {0, 1, 3}, 2},   {{0, 0, 1}, {0, 1, 2, 3}, 0}, {{2, 2.9, 0}, {}, 2},
        {{3.9, 1.5, -2}, {}, 3},     {{2, 0.1, 0}, {}, 1},
    };
    for (const Case& c : cases) {
        // The query appends its choice to the list, so each case works on a copy; the expected
        // size is the old one plus one, even when the side was already in it.
        std::vector<int> used = c.used;
        HevKrRefPtr<HevKrTopBody> out;
        GetNearestBoundaryCurve(nullptr, Plate(), c.point, out, &used);
        ASSERT_TRUE(out);
        EXPECT_EQ(SideOf(out), c.side);
        EXPECT_EQ(used.size(), c.used.size() + 1);
        EXPECT_EQ(used.back(), c.side);
    }
    HevKrRefPtr<HevKrTopBody> out;
    // Without a surface there is no curve, and the list of used sides may be null.
    GetNearestBoundaryCurve(nullptr, HevKrRefPtr<KrxNurbsDiPar>(), Krx3DPoint(0, 0, 0), out, nullptr);
    EXPECT_FALSE(out);
}

// The answer is 0 for a line running along v, 1 along u, -2 for one that turns back and -1 for
// unusable input. The side is 0 at the start of the domain, 1 at its end and -1 elsewhere. For a
// slanted line the larger extent decides: 0.3 in u against 0.8 in v gives 0, and equal extents
// give 1.
TEST_F(FaceBoundaryQueries, ClassifiesParameterPolylines) {
    HevKrRefPtr<HevKrTopFace> face = FaceOf(UtilityTest::SurfaceBody(Plate()));
    ASSERT_TRUE(face);
    struct Case {
        std::vector<double> uv;
        int answer;
        bool iso;
        int side;
    } cases[] = {
        {{1.0, 0.0, 1.0, 0.5, 1.0, 1.0}, 0, true, 1},          // on u end, along v
        {{0.0, 0.2, 0.0, 0.8}, 0, true, 0},                    // on u start
        {{0.1, 1.0, 0.5, 1.0, 0.9, 1.0}, 1, true, 1},          // on v end, along u
        {{0.1, 0.5, 0.9, 0.5}, 1, true, -1},                   // along u inside
        {{0.1, 0.1, 0.3, 0.6, 0.4, 0.9}, 0, false, -1},        // taller than wide
        {{0.0, 0.0, 0.5, 0.1, 1.0, 0.2}, 1, false, -1},        // wider than tall
        {{0.0, 0.0, 0.5, 0.5, 0.1, 0.1}, 1, false, -1},        // three points never turn back
        {{0.0, 0.0, 0.5, 0.5, 0.6, 0.6, 0.1, 0.1}, -2, false, -1},
    };
    for (const Case& c : cases) {
        // Both outputs start at values the case does not expect, so a query that leaves them
        // unwritten fails.
        bool iso = !c.iso;
        int side = 7;
        const int n = static_cast<int>(c.uv.size() / 2);
        EXPECT_EQ(ClassifyUVPolyline(n, c.uv.data(), face, iso, side), c.answer) << n;
        EXPECT_EQ(iso, c.iso);
        EXPECT_EQ(side, c.side);
    }
    bool iso = true;
    int side = 3;
    const double one[2] = {0.5, 0.5};
    EXPECT_EQ(ClassifyUVPolyline(1, one, face, iso, side), -1);
    // The array holds one point although the count says two: a missing face has to be refused
    // before any coordinate is read.
    EXPECT_EQ(ClassifyUVPolyline(2, one, HevKrRefPtr<HevKrTopFace>(), iso, side), -1);
    EXPECT_FALSE(iso);
    EXPECT_EQ(side, -1);
}

// On this plate u = x / 4 and v = y / 3, so the line y = 1 keeps v at 1/3 and the line x = 2 keeps
// u at 0.5. The diagonal changes both.
TEST_F(FaceBoundaryQueries, EdgeAlongAnIsoLineOfTheNearestFace) {
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(Plate());
    EXPECT_EQ(IsEdgeAlongIsoLine(UtilityTest::PolylineBody({{0.5, 1, 0}, {3.5, 1, 0}}), plate), 1);
    EXPECT_EQ(IsEdgeAlongIsoLine(UtilityTest::PolylineBody({{2, 0.5, 0}, {2, 2.5, 0}}), plate), 1);
    EXPECT_EQ(IsEdgeAlongIsoLine(UtilityTest::PolylineBody({{0.5, 0.5, 0}, {3.5, 2.5, 0}}), plate), 0);
    // Two edges are never one iso-line.
    EXPECT_EQ(IsEdgeAlongIsoLine(UtilityTest::PolylineBody({{0.5, 1, 0}, {2, 1, 0}, {3.5, 1, 0}}), plate), 0);
    EXPECT_EQ(IsEdgeAlongIsoLine(HevKrRefPtr<HevKrTopBody>(), plate), 0);
}

TEST_F(FaceBoundaryQueries, AFaceIsChangedUnlessAnIdenticalFaceExists) {
    HevKrRefPtr<HevKrTopFace> face = FaceOf(UtilityTest::SurfaceBody(Plate()));
    ASSERT_TRUE(face);
    EXPECT_FALSE(IsFaceChanged(face, UtilityTest::SurfaceBody(Plate())));
    // Trimmed smaller: its middle moved.
    EXPECT_TRUE(IsFaceChanged(face, UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}))));
    // Same middle, other outline.
    EXPECT_TRUE(IsFaceChanged(face, UtilityTest::SurfaceBody(UtilityTest::Bilinear({1, 0.5, 0}, {3, 0.5, 0}, {1, 2.5, 0}, {3, 2.5, 0}))));
    // A missing face or a missing body counts as unchanged, even though no identical face was
    // found.
    EXPECT_FALSE(IsFaceChanged(HevKrRefPtr<HevKrTopFace>(), UtilityTest::SurfaceBody(Plate())));
    EXPECT_FALSE(IsFaceChanged(face, HevKrRefPtr<HevKrTopBody>()));
}

TEST_F(FaceBoundaryQueries, NoInnerEdgesOnASingleFace) {
    // The list starts with two null entries, so an empty result shows that it was cleared and not
    // merely left alone.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges(2);
    GetInnerEdges(UtilityTest::SurfaceBody(Plate()), edges);
    EXPECT_TRUE(edges.empty());
    edges.resize(1);
    GetInnerEdges(HevKrRefPtr<HevKrTopBody>(), edges);
    EXPECT_TRUE(edges.empty());
}


// Two plates joined along x = 4: the shared edge is the one inner edge, the
// six outline edges are not.
TEST_F(FaceBoundaryQueries, TheSharedEdgeOfTwoJoinedFacesIsInner) {
    // The second plate starts on the first one's U end and rises from z = 0 to z = 1, so the two
    // meet only along x = 4, z = 0.
    std::vector<HevKrRefPtr<HevKrTopObject>> plates{
        UtilityTest::SurfaceBody(Plate()), UtilityTest::SurfaceBody(UtilityTest::Bilinear({4, 0, 0}, {7, 0, 1}, {4, 3, 0}, {7, 3, 1}))};
    HevKrTopAssembleOperator assemble(plates, nullptr);
    ASSERT_TRUE(assemble.Execute());
    HevKrRefPtr<HevKrTopObject> joined;
    assemble.GetResult(joined);
    HevKrRefPtr<HevKrTopBody> body;
    body = joined;
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetNumberOfFaces(), 2);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    GetInnerEdges(body, edges);
    ASSERT_EQ(edges.size(), 1u);
    Krx3DPoint start, end;
    edges[0]->GetEndPoints(start, end);
    // Both ends are checked against the same line, so the direction of the edge does not matter;
    // the length of 3 then shows that it is the whole side.
    for (const Krx3DPoint& p : {start, end}) {
        EXPECT_NEAR(p[0], 4.0, 1e-9);
        EXPECT_NEAR(p[2], 0.0, 1e-9);
    }
    EXPECT_NEAR(start.DistanceTo(end), 3.0, 1e-9);
}

}  // namespace
