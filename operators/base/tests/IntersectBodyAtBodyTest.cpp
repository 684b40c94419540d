// The body/body intersection operator: pieces, result and failures, through
// the host's real intersections and, for the join of curve pieces, through a
// prepared host answer.
#include <gtest/gtest.h>

#include <vector>

#include "operators/base/HevKrTopIntersectBodyAtBody.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "kernel/primitives/Krx3DBox.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>

namespace {

using IntersectionObjects = std::vector<HevKrRefPtr<HevKrTopObject>>;

// Fixture for the operator's tests. Each test builds its own operator from two bodies and a
// tolerance of 0.001, runs Execute, and only then reads GetPieces and GetResult. Set-up is
// inherited unchanged, so prepared host answers are dropped only at the end of a test.
class IntersectBodyAtBody : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        // An answer prepared but not consumed, for instance because an assertion ended the test
        // early, would otherwise be served to the next test.
        zh::ClearPreparedResults();
        // An override replaces the base version, so the factory is released only through this
        // explicit call.
        FreshFactoryTest::TearDown();
    }
    static HevKrRefPtr<HevKrTopObject> Box() {
        return UtilityTest::BrepBody(*OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep);
    }
    // A polyline of two points, hence a curve body with a single segment.
    static HevKrRefPtr<HevKrTopObject> Line(const Krx3DPoint& a, const Krx3DPoint& b) {
        return UtilityTest::PolylineBody({a, b});
    }
    static HevKrRefPtr<HevKrTopObject> Plate(double z) {
        // The plate spans x from -1 to 3 and y from -1 to 2.5 at constant height, reaching past
        // the box's x range of 0 to 2 on both sides.
        return UtilityTest::SurfaceBody(UtilityTest::Bilinear({-1, -1, z}, {3, -1, z}, {-1, 2.5, z}, {3, 2.5, z}));
    }
};

// The first vertex of a body, or a far point.
Krx3DPoint IntersectionFirstVertex(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = object ? dynamic_cast<HevKrTopBody*>(object.Get()) : nullptr;
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    if (body) body->GetVertices(vertices);
    auto* vertex = vertices.empty() ? nullptr : dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
    // The fallback stays in place for a null handle, a non-body or a body without vertices, and
    // its distance fails every tolerance check below.
    Krx3DPoint p(1e300, 1e300, 1e300);
    if (vertex) vertex->GetPoint(p);
    return p;
}

int IntersectionKindOf(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = object ? dynamic_cast<HevKrTopBody*>(object.Get()) : nullptr;
    // -99 matches neither kind expected here, 0 for points and 1 for curves, so a wrong object
    // fails the comparison instead of crashing.
    return body ? body->GetDimensionKind() : -99;
}

TEST_F(IntersectBodyAtBody, ALineThroughTheBoxGivesBothCrossingsAndTheFirstAsResult) {
    HevKrTopIntersectBodyAtBody op(Line({-1, 0.5, 0.5}, {3, 0.5, 0.5}), Box(), 0.001, nullptr);
    ASSERT_TRUE(op.Execute());
    IntersectionObjects pieces;
    op.GetPieces(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(IntersectionKindOf(pieces[0]), 0);
    // Pieces follow the line's own direction: running from x = -1 to x = 3 it enters at x = 0 and
    // leaves at x = 2.
    EXPECT_LT(IntersectionFirstVertex(pieces[0]).DistanceTo(Krx3DPoint(0, 0.5, 0.5)), 1e-6);
    EXPECT_LT(IntersectionFirstVertex(pieces[1]).DistanceTo(Krx3DPoint(2, 0.5, 0.5)), 1e-6);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    // Compares object identity: with point pieces the result is the first piece itself, neither a
    // copy nor a join.
    EXPECT_EQ(result.Get(), pieces[0].Get());
}

TEST_F(IntersectBodyAtBody, TwoCrossingSurfacesGiveOneCurveThatIsTheResult) {
    // A plate through the box's middle meets its sides in one closed curve at z = 0.5.
    HevKrTopIntersectBodyAtBody op(Box(), Plate(0.5), 0.001, nullptr);
    ASSERT_TRUE(op.Execute());
    IntersectionObjects pieces;
    op.GetPieces(pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(IntersectionKindOf(pieces[0]), 1);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    EXPECT_EQ(result.Get(), pieces[0].Get());
    Krx3DBox box;
    result->GetBoundingBox(box);
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    // Equal lowest and highest z prove the whole curve flat at the plate's height.
    EXPECT_NEAR(lo[2], 0.5, 1e-6);
    EXPECT_NEAR(hi[2], 0.5, 1e-6);
    // The box is 2 wide in x, so an extent above 1 rules out a mere fragment at one side.
    EXPECT_GT(hi[0] - lo[0], 1.0);
}

TEST_F(IntersectBodyAtBody, SeveralCurvePiecesAreJoinedAndStayAvailableSeparately) {
    zh::PreparedResult r;
    // Two segments sharing the corner (1, 0, 1) form an L, so they can be joined end to end.
    r.value = 1;
    r.curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1)));
    r.curves.Append(new ON_LineCurve(ON_3dPoint(1, 0, 1), ON_3dPoint(1, 1, 1)));
    // Must be queued before Execute, since it answers the next brep intersection; r is moved from
    // and not used again.
    zh::PrepareNextResult(zh::HostOp::IntersectBreps, std::move(r));
    HevKrTopIntersectBodyAtBody op(Box(), Plate(1.0), 0.001, nullptr);
    ASSERT_TRUE(op.Execute());
    IntersectionObjects pieces;
    op.GetPieces(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    // With several curves the result is a new body, unlike the single-curve case where the piece
    // itself is handed back.
    EXPECT_NE(result.Get(), pieces[0].Get());
    EXPECT_NE(result.Get(), pieces[1].Get());
    auto* joined = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(joined, nullptr);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    joined->GetEdges(edges);
    // Joining keeps both segments as separate edges: one edge would mean a lost or merged segment.
    EXPECT_EQ(edges.size(), 2u);
}

// Seventeen points along every edge of a body.
std::vector<Krx3DPoint> IntersectionEdgePoints(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<Krx3DPoint> out;
    auto* body = object ? dynamic_cast<HevKrTopBody*>(object.Get()) : nullptr;
    // Null and non-body objects give an empty list, which callers must check before looping over
    // the points.
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        // Both ends are included: k = 0 gives t0, k = 8 the middle of the domain and k = 16 gives
        // t1.
        for (int k = 0; k <= 16; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / 16.0, p);
            out.push_back(p);
        }
    }
    return out;
}

// Three quarters of a cylinder of radius 1 about the z axis cut by the
// tilted plane z = 1 + 0.2 x: every point of the pieces and of the result
// lies on both.
TEST_F(IntersectBodyAtBody, ATiltedPlaneThroughACylinderGivesCurvesOnBoth) {
    HevKrRefPtr<HevKrTopObject> cylinder =
        UtilityTest::BrepBody(*OrvaneTestBreps::Make(OrvaneTestBreps::Kind::CylinderWithHole).brep);
    // The corner heights follow the plane's formula: 1 + 0.2 * -3 = 0.4 and 1 + 0.2 * 3 = 1.6.
    HevKrRefPtr<HevKrTopObject> plane =
        UtilityTest::SurfaceBody(UtilityTest::Bilinear({-3, -3, 0.4}, {3, -3, 1.6}, {-3, 3, 0.4}, {3, 3, 1.6}));
    HevKrTopIntersectBodyAtBody op(cylinder, plane, 0.001, nullptr);
    ASSERT_TRUE(op.Execute());
    IntersectionObjects pieces;
    op.GetPieces(pieces);
    ASSERT_FALSE(pieces.empty());
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    // The result goes through the same checks as the pieces; if there is just one piece, it may
    // simply be checked twice.
    pieces.push_back(result);
    for (const HevKrRefPtr<HevKrTopObject>& piece : pieces) {
        EXPECT_EQ(IntersectionKindOf(piece), 1);
        const std::vector<Krx3DPoint> points = IntersectionEdgePoints(piece);
        // Without this an object with no edges would pass, as the loop below would check nothing.
        ASSERT_FALSE(points.empty());
        for (const Krx3DPoint& p : points) {
            // The allowance of 1e-3 equals the tolerance given to the operator, so the curves need
            // not be exact.
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-3);
            EXPECT_NEAR(p[2], 1.0 + 0.2 * p[0], 1e-3);
        }
    }
}

// Every failing case answers false, leaves no pieces and an empty slot.
TEST_F(IntersectBodyAtBody, FailingPairsGiveFalseAndNoPieces) {
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopObject> first, second;
    };
    // Argument order matters: the first case swaps the line and box that succeed elsewhere. The
    // two curves do cross, at (0.5, 0.5, 0), so that pair fails for its kinds and not for want of
    // a meeting point.
    const std::vector<Case> cases = {
        {"surface before curve", Box(), Line({-1, 0.5, 0.5}, {3, 0.5, 0.5})},
        {"curve missing the box", Line({-1, 5, 0.5}, {3, 5, 0.5}), Box()},
        {"surfaces apart", Box(), Plate(7.0)},
        {"two curves", Line({0, 0, 0}, {1, 1, 0}), Line({0, 1, 0}, {1, 0, 0})},
        {"no first body", nullptr, Box()},
        {"no second body", Line({-1, 0.5, 0.5}, {3, 0.5, 0.5}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrTopIntersectBodyAtBody op(c.first, c.second, 0.001, nullptr);
        EXPECT_FALSE(op.Execute());
        // Starts with one entry so that an untouched list would fail: GetPieces has to clear what
        // the caller passes in.
        IntersectionObjects pieces(1);
        op.GetPieces(pieces);
        EXPECT_TRUE(pieces.empty());
        // Likewise preloaded with a body, so GetResult must actively empty the slot after a
        // failure.
        HevKrRefPtr<HevKrTopObject> result = Box();
        op.GetResult(result);
        EXPECT_FALSE(result);
    }
}

TEST_F(IntersectBodyAtBody, ARunReplacesThePiecesOfTheRunBefore) {
    HevKrTopIntersectBodyAtBody op(Line({-1, 0.5, 0.5}, {3, 0.5, 0.5}), Box(), 0.001, nullptr);
    ASSERT_TRUE(op.Execute());
    // The second run repeats the same two crossings; if it appended to the first run's pieces
    // there would be four.
    ASSERT_TRUE(op.Execute());
    IntersectionObjects pieces;
    op.GetPieces(pieces);
    EXPECT_EQ(pieces.size(), 2u);
}

}  // namespace
