/*
 * Tests the projection operator's defaults, setters, end tangent helpers and deviation measures on
 * geometry small enough to work out by hand. Each operator comes from one helper that builds it
 * over a fresh config. The tangent helpers are static and work on the caller's vectors or on a
 * recording subclass of the fitting. The surface and face measures return their value, while the
 * tangent measure keeps its largest value in a field of the operator, so the order of calls in
 * that test matters.
 */
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"

#include "framework/HevKrConfig.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Angles are kept in radians, so the expected values convert from degrees: 0.5 degrees is about
// 0.008727.
constexpr double kProjectionTopOperatorPi = 3.14159265358979323846;

HevKrRefPtr<HevKrProjectionTopOperator> ProjectionTopOperatorMake() {
    HevKrRefPtr<HevKrProjectionTopOperator> op;
    auto config = HevKrMakeRef<HevKrConfig>();
    CreateProjectionTopOperator(op, config.Get());
    return op;
}

// The cast gives null for a curve of another kind, so the caller asserts the holder before using
// it.
HevKrRefPtr<KrxNurbsMonoForm> MonoForm(const HevKrRefPtr<KrxCurve>& curve) {
    return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
}

TEST(ProjectionTopOperator, MakeFunctionGivesTheRevisionWithEveryDefault) {
    auto op = ProjectionTopOperatorMake();
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<HevKrProjectionTopOperator210>(op.Get()));
    EXPECT_NE(op->GetConfig(), nullptr);
    EXPECT_EQ(op->resultSegments, 0);
    EXPECT_EQ(op->deviation, 0.0);
    EXPECT_EQ(op->surfaceDeviation, 0.0);
    EXPECT_EQ(op->tangentDeviation, 0.0);
    EXPECT_TRUE(op->IsNormal());
    EXPECT_FALSE(op->UsesDirection());
    EXPECT_EQ(op->GetOrder(), 6);
    EXPECT_EQ(op->GetApproximationTolerance(), 0.005);
    // The angles are products that may round differently, so they are compared within a few units
    // in the last place; the plain literals above are compared exactly.
    EXPECT_DOUBLE_EQ(op->GetNormalTolerance(), 0.5 * kProjectionTopOperatorPi / 180.0);
    EXPECT_DOUBLE_EQ(op->GetInitialAngleTolerance(), 0.01 * kProjectionTopOperatorPi / 180.0);
    EXPECT_DOUBLE_EQ(op->GetAngleCorrectionLimit(), 20.0 * kProjectionTopOperatorPi / 180.0);
    EXPECT_DOUBLE_EQ(op->GetAngleParameterLimit(), 80.0 * kProjectionTopOperatorPi / 180.0);
    EXPECT_EQ(op->GetMinPointsPerSegment(), 120);
    EXPECT_EQ(op->GetMinimumOrder(), 4);
    // Without its run the revision hands out nothing.
    HevKrRefPtr<HevKrTopObject> result(UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)}).Get());
    // The holder starts out filled, so an empty one afterwards proves that a failed run clears it.
    EXPECT_FALSE(op->Run(result));
    EXPECT_FALSE(result);
}

TEST(ProjectionTopOperator, ModeAndTolerancesAreKept) {
    auto op = ProjectionTopOperatorMake();
    // With the first two arguments false the given direction counts; with both true, as in the
    // second call, it no longer does.
    op->SetProjectionMode(false, false, Krx3DDirection(0, 0, 1), true, 1, 5, true);
    EXPECT_TRUE(op->UsesDirection());
    EXPECT_FALSE(op->IsNormalOrNearest());
    EXPECT_EQ(op->GetDirection()[2], 1.0);
    EXPECT_TRUE(op->IsResult2D());
    EXPECT_EQ(op->GetOrderType(), 1);
    op->SetProjectionMode(true, true, Krx3DDirection(1, 0, 0), false, 0, 6, true);
    EXPECT_FALSE(op->UsesDirection());
    EXPECT_TRUE(op->IsNormalOrNearest());
    // The first three values differ from each other, so two swapped tolerances would show. The
    // final true follows two false flags for the same reason.
    op->SetTolerances(0.01, 0.002, 0.4, 0.02, 0.001, 0.5, false, false, true);
    EXPECT_EQ(op->GetApproximationTolerance(), 0.01);
    EXPECT_EQ(op->GetSurfaceDeviationTolerance(), 0.002);
    EXPECT_EQ(op->GetSegmentTolerance(), 0.4);
    EXPECT_FALSE(op->GetAdaptTangents());
    EXPECT_TRUE(op->GetLastToleranceFlag());
}

TEST(ProjectionTopOperator, ReverseEndTangentsOnlyForAReversedCurve) {
    // The container keeps a reference of its own: the test's holders give
    // theirs back.
    auto forwardImpl = HevKrMakeRef<HevKrCurveImpl>(
        GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))), false);
    // Same line as before; only the flag makes this curve reversed.
    auto reversedImpl = HevKrMakeRef<HevKrCurveImpl>(
        GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))), true);
    HevKrCurve forward(forwardImpl.Get());
    HevKrCurve reversed(reversedImpl.Get());
    ASSERT_TRUE(reversed.IsReversed());
    struct Case {
        const HevKrCurve* curve;
        std::vector<double> start, end, wantStart, wantEnd;
    };
    // Reversing swaps the two tangents and negates them: start (1,0,0) and end (0,1,0) become
    // start (0,-1,0) and end (-1,0,0). A tangent without exactly three values comes out empty on
    // the other side. A null curve counts as not reversed.
    const std::vector<Case> cases = {
        {&forward, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {nullptr, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {&reversed, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}},
        {&reversed, {}, {0, 1, 0}, {0, -1, 0}, {}},
        {&reversed, {1, 0}, {0, 1, 0}, {0, -1, 0}, {}},
        {&reversed, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // The function edits its vectors in place, so it gets copies of the constant case.
        std::vector<double> start = c.start;
        std::vector<double> end = c.end;
        HevKrProjectionTopOperator::ReverseEndTangents(c.curve, start, end);
        EXPECT_EQ(start, c.wantStart);
        EXPECT_EQ(end, c.wantEnd);
    }
}

// Records what the operator hands to the fitting. An empty optional means that a null pointer came
// in, which a zero tangent could not express.
class RecordingFitting : public KrxMonoFormFitting {
public:
    RecordingFitting() : KrxMonoFormFitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, 0, {}, {}, 0) {}
    void SetEndCondition1(const double* start, const double* end) override {
        calls++;
        // Three values are read whatever the vector behind the pointer held, so a shorter tangent
        // has to arrive as null.
        if (start != nullptr) startSeen = std::vector<double>(start, start + 3);
        if (end != nullptr) endSeen = std::vector<double>(end, end + 3);
    }
    int calls = 0;
    std::optional<std::vector<double>> startSeen, endSeen;
};

TEST(ProjectionTopOperator, FittingEndTangentsPassOnlyThreeValueTangents) {
    RecordingFitting fitting;
    // The call is still made when one side is missing; that side is null.
    HevKrProjectionTopOperator::SetFittingEndTangents({}, {0, 0, 1}, fitting);
    EXPECT_EQ(fitting.calls, 1);
    EXPECT_FALSE(fitting.startSeen);
    ASSERT_TRUE(fitting.endSeen);
    EXPECT_EQ(*fitting.endSeen, std::vector<double>({0, 0, 1}));
    RecordingFitting both;
    HevKrProjectionTopOperator::SetFittingEndTangents({1, 0, 0}, {0, 1}, both);
    ASSERT_TRUE(both.startSeen);
    EXPECT_FALSE(both.endSeen);
}

TEST(ProjectionTopOperator, TangentDeviationAtSmoothJointsOnly) {
    // 0.3 degrees is 0.005236 radians, the angle between the first line along x and the second
    // one.
    const double a = 0.3 * kProjectionTopOperatorPi / 180.0;
    auto first = UtilityTest::PolylineBody({Krx3DPoint(-1, 0, 0), Krx3DPoint(0, 0, 0)});
    auto second = UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(std::cos(a), std::sin(a), 0)});
    ASSERT_TRUE(first && second);
    const std::vector<HevKrRefPtr<HevKrTopObject>> results{HevKrRefPtr<HevKrTopObject>(first.Get()),
                                                           HevKrRefPtr<HevKrTopObject>(second.Get())};
    auto op = ProjectionTopOperatorMake();
    // Flag 0 marks the joint as not smooth, so the same bend adds nothing. This runs first, while
    // the field still holds its initial zero.
    op->SetJointFlags({0});
    op->ComputeTangentDeviation(results);
    EXPECT_EQ(op->tangentDeviation, 0.0);
    op->SetJointFlags({1});
    op->SetDisplayTangentDeviation(true, false);
    op->ComputeTangentDeviation(results);
    EXPECT_NEAR(op->tangentDeviation, 0.005236, 1e-6);
    // Never lowered; a missing flag, a single result or nulls add nothing.
    op->SetJointFlags({});
    op->ComputeTangentDeviation(results);
    op->SetJointFlags({-1, -1});
    // One result has no neighbour and therefore no joint to measure.
    op->ComputeTangentDeviation({results[0]});
    op->ComputeTangentDeviation({nullptr, nullptr, nullptr});
    op->ComputeTangentDeviation({});
    EXPECT_NEAR(op->tangentDeviation, 0.005236, 1e-6);
}

TEST(ProjectionTopOperator, SurfaceDeviationIsTheLargestSampleDistance) {
    auto op = ProjectionTopOperatorMake();
    // The plate spans x from -1 to 3 and y from -1 to 1, so the arch from x = 0 to 2 lies wholly
    // above it and each distance is simply its height.
    auto plane = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(-1, -1, 0), Krx3DPoint(3, -1, 0),
                                                                Krx3DPoint(-1, 1, 0), Krx3DPoint(3, 1, 0)));
    ASSERT_TRUE(plane);
    // z(t) = 4 t (1 - t) * 0.5: largest 0.5 at t = 0.5, a sample of the
    // quadratic's Greville abscissae.
    auto arch = MonoForm(UtilityTest::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 1), Krx3DPoint(2, 0, 0)}));
    ASSERT_TRUE(arch);
    EXPECT_EQ(op->ComputeSurfaceDeviation(arch.Get()), 0.0);  // no support yet
    // The second argument supplies the support; the same arch now measures 0.5 instead of 0.
    op->SetInput(nullptr, plane.Get(), nullptr);
    EXPECT_NEAR(op->ComputeSurfaceDeviation(arch.Get()), 0.5, 1e-6);
    EXPECT_EQ(op->ComputeSurfaceDeviation(nullptr), 0.0);

    // Face points under a 2-D line, measured against a parallel plane 0.3 above.
    auto lifted = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(-1, -1, 0.3), Krx3DPoint(3, -1, 0.3),
                                                                 Krx3DPoint(-1, 1, 0.3), Krx3DPoint(3, 1, 0.3)));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    plane->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    // The control values are u, v pairs, so the line runs from (0.1, 0.2) to (0.9, 0.7) in the
    // face's parameters. Every sample lands on z = 0 and is 0.3 below the lifted plate.
    auto line2D = HevKrMakeRef<KrxNurbsMonoForm>(std::vector<double>{0.1, 0.2, 0.9, 0.7},
                                                 KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
    const std::vector<double> parameters{0.0, 0.25, 0.5, 1.0};
    EXPECT_NEAR(op->ComputeCurveOnFaceDeviation(parameters, line2D.Get(), faces[0].Get(), lifted), 0.3, 1e-6);
    // A missing curve, face or support, or an empty parameter list, gives zero and not an error.
    EXPECT_EQ(op->ComputeCurveOnFaceDeviation(parameters, nullptr, faces[0].Get(), lifted), 0.0);
    EXPECT_EQ(op->ComputeCurveOnFaceDeviation(parameters, line2D.Get(), nullptr, lifted), 0.0);
    EXPECT_EQ(op->ComputeCurveOnFaceDeviation(parameters, line2D.Get(), faces[0].Get(), nullptr), 0.0);
    EXPECT_EQ(op->ComputeCurveOnFaceDeviation({}, line2D.Get(), faces[0].Get(), lifted), 0.0);
}

}  // namespace
