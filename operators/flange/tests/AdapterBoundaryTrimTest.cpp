// The boundary trim keeps the piece of a support away from the nearer of two
// reference bodies; the tangent orientation test prefers end tangents whose
// blend curve has the shorter control polygon.
#include <gtest/gtest.h>

#include "AdapterTestSupport.h"

namespace {

using namespace AdapterTestSupport;

double AdapterTrimDistanceTo(const ObjectRef& object, const Krx3DPoint& p) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    return body ? body->ClosestPoint(p, nullptr, nullptr, 0.0) : -1.0;
}

TEST(AdapterBoundaryTrim, EmptyInputsLeaveTheResultAlone) {
    auto op = MakeOperator();
    const ObjectRef plane = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    const ObjectRef line = LineBody({5, -1, 0}, {5, 11, 0});
    const ObjectRef sentinel = LineBody({0, 0, 0}, {1, 1, 1});
    ObjectRef result = sentinel;
    op->TrimBodyAtBoundary(ObjectRef(), line, plane, plane, result, nullptr);
    EXPECT_EQ(result, sentinel);
    op->TrimBodyAtBoundary(plane, ObjectRef(), plane, plane, result, nullptr);
    EXPECT_EQ(result, sentinel);
}

// The square [0, 10]^2 is cut along x = 5. Two small plates above the two
// halves are the references; the piece away from the nearer one is kept.
TEST(AdapterBoundaryTrim, ThePieceAwayFromTheNearerReferenceIsKept) {
    const ObjectRef square = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    const ObjectRef cut = LineBody({5, -1, 0}, {5, 11, 0});
    // The side point is the wire's start (5, -1, 0).
    const ObjectRef nearPlate = PlaneBody({1, -2, 1}, {2, 0, 0}, {0, 2, 0});
    const ObjectRef farPlate = PlaneBody({7, 8, 1}, {2, 0, 0}, {0, 2, 0});
    struct Case {
        ObjectRef first, second;
        bool keepRight;
        const char* what;
    };
    // Mirror images about x = 5 are equally far from the side point: the
    // second reference then decides.
    const ObjectRef leftMirror = PlaneBody({2, 4, 3}, {1, 0, 0}, {0, 2, 0});
    const ObjectRef rightMirror = PlaneBody({7, 4, 3}, {1, 0, 0}, {0, 2, 0});
    const Case cases[] = {
        {nearPlate, farPlate, true, "first nearer, over the left half"},
        {farPlate, nearPlate, true, "second nearer, over the left half"},
        {PlaneBody({7, -2, 1}, {2, 0, 0}, {0, 2, 0}), farPlate, false, "first nearer, over the right half"},
        {leftMirror, rightMirror, false, "a tie selects the second"},
        {rightMirror, leftMirror, true, "a tie selects the second, mirrored"},
    };
    for (const Case& c : cases) {
        auto op = MakeOperator();
        ObjectRef result;
        op->TrimBodyAtBoundary(square, cut, c.first, c.second, result, nullptr);
        ASSERT_TRUE(result) << c.what;
        const Krx3DPoint left(2, 5, 0), right(8, 5, 0);
        EXPECT_NEAR(AdapterTrimDistanceTo(result, c.keepRight ? right : left), 0.0, 1e-6) << c.what;
        EXPECT_GT(AdapterTrimDistanceTo(result, c.keepRight ? left : right), 2.5) << c.what;
        // The kept piece is a valid half of the square.
        EXPECT_TRUE(PeerValid(result)) << c.what;
        EXPECT_NEAR(PeerArea(result), 50.0, 1e-6) << c.what;
    }
}

// The base support trim cuts along the boundary and keeps one side of it.
TEST(AdapterBoundaryTrim, TheBaseSupportTrimKeepsOneSideOfTheBoundary) {
    auto op = MakeOperator();
    const ObjectRef square = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    const ObjectRef cut = LineBody({5, -1, 0}, {5, 11, 0});
    const ObjectRef fillet = PlaneBody({5, 0, 0}, {0, 10, 0}, {3, 0, 3});
    ObjectRef result;
    op->TrimSupport(square, cut, fillet, result);
    ASSERT_TRUE(result);
    EXPECT_TRUE(PeerValid(result));
    EXPECT_NEAR(PeerArea(result), 50.0, 1e-6);
    ObjectRef untouched = cut;
    op->TrimSupport(ObjectRef(), cut, fillet, untouched);
    EXPECT_EQ(untouched, cut);
}

TEST(AdapterTangentOrientation, TheGivenTangentsWinWhenTheirPolygonIsNotLonger) {
    auto op = MakeOperator();
    const Krx3DPoint a(0, 0, 0), b(10, 0, 0);
    const Krx3DVector along(1, 0, 0), back(-1, 0, 0), none(0, 0, 0);
    // No tangent in use: nothing to compare with, and a curve of positive
    // polygon length is no good answer.
    EXPECT_FALSE(op->CheckTangentOrientation(0, a, none, 0, b, none));
    // One tangent: along the chord beats its reverse. The end tangent, as
    // the blend curve takes it, points from the end back into the curve.
    EXPECT_TRUE(op->CheckTangentOrientation(1, a, along, 0, b, none));
    EXPECT_FALSE(op->CheckTangentOrientation(1, a, back, 0, b, none));
    EXPECT_TRUE(op->CheckTangentOrientation(0, a, none, 1, b, back));
    EXPECT_FALSE(op->CheckTangentOrientation(0, a, none, 1, b, along));
    // Both tangents: running along the chord at both ends is never longer
    // than any reversal; both reversed is longer than the other three.
    EXPECT_TRUE(op->CheckTangentOrientation(1, a, along, 1, b, back));
    EXPECT_FALSE(op->CheckTangentOrientation(1, a, back, 1, b, along));
    // Coincident ends: whatever the blend answers, the test never fails.
    op->CheckTangentOrientation(1, a, along, 1, a, back);
}

// The base join: a blend curve from the end of one boundary to the start of
// the next, leaving and reaching them tangentially; ends closer than the
// approximation tolerance coincide.
TEST(AdapterBlendCurve, JoinsBoundaryEndsTangentially) {
    auto op = MakeOperator();
    const ObjectRef first = LineBody({0, 0, 0}, {10, 0, 0});
    const ObjectRef second = LineBody({15, 5, 0}, {15, 15, 0});
    ObjectRef curve;
    bool coincident = true, ok = false;
    ASSERT_TRUE(op->CreateBlendCurve(first, second, ObjectRef(), ObjectRef(), curve, coincident, ok));
    EXPECT_FALSE(coincident);
    EXPECT_TRUE(ok);
    HevKrRefPtr<HevKrTopBody> body;
    body = curve;
    ASSERT_TRUE(body);
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire && wire->BuildFullParametrisation(false, true));
    const double L = wire->GetEndParameter();
    double p0[3], p1[3], a[3], b[3];
    wire->Evaluate(0.0, p0);
    wire->Evaluate(L, p1);
    EXPECT_NEAR((Krx3DPoint(p0[0], p0[1], p0[2]) - Krx3DPoint(10, 0, 0)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((Krx3DPoint(p1[0], p1[1], p1[2]) - Krx3DPoint(15, 5, 0)).Length(), 0.0, 1e-9);
    // Finite differences at both ends run along the boundaries.
    const double h = 1e-4 * L;
    wire->Evaluate(h, a);
    wire->Evaluate(L - h, b);
    Krx3DVector leave(a[0] - p0[0], a[1] - p0[1], a[2] - p0[2]), arrive(p1[0] - b[0], p1[1] - b[1], p1[2] - b[2]);
    leave.Normalize();
    arrive.Normalize();
    EXPECT_NEAR(leave.Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-6);
    EXPECT_NEAR(arrive.Dot(Krx3DVector(0, 1, 0)), 1.0, 1e-6);

    op->SetParameters(6, 0, 0.01, 0.5, 0.1, 0.01, 0.01, 0);
    ASSERT_TRUE(op->CreateBlendCurve(first, LineBody({10, 0.005, 0}, {10, 8, 0}), ObjectRef(), ObjectRef(), curve,
                                     coincident, ok));
    EXPECT_TRUE(coincident);
    EXPECT_FALSE(curve);
    EXPECT_FALSE(op->CreateBlendCurve(ObjectRef(), second, ObjectRef(), ObjectRef(), curve, coincident, ok));
}

}  // namespace
