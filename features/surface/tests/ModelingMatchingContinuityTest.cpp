// Matching through the control-point modelling operator with action code 4,
// as the dialog requests it: a bicubic patch's boundary pulled onto a
// neighbour patch with G0 to G3. After the run the boundary is measured on
// the OpenCASCADE twins at 41 points: distance, normal angle and curvature
// difference below the operator's tolerances, the evaluation's reported
// maxima equal to the measured ones, and the tolerance flag following them.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "framework/HevKrGlobalOptions.h"

namespace {

using namespace ModelingMatchingTest;

class ModelingMatchingContinuityTest : public Fixture, public ::testing::WithParamInterface<int> {};

TEST_P(ModelingMatchingContinuityTest, TheMatchedBoundaryMeetsTheToleranceAndTheEvaluationReportsIt) {
    const int continuity = GetParam();
    const HevKrRefPtr<KrxNurbsDiPar> patch = Patch();
    const HevKrRefPtr<KrxNurbsDiPar> reference = Reference();
    CRhinoObject* matchedObject = AddSurface(patch);
    CRhinoObject* referenceObject = AddSurface(reference);
    ASSERT_NE(matchedObject, nullptr);
    ASSERT_NE(referenceObject, nullptr);
    HevKrRefPtr<HevKrParList> element = AddMatching(matchedObject, referenceObject, continuity);
    ASSERT_TRUE(element);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    ASSERT_EQ(op->GetMatchedSlots(), std::vector<int>{0});
    ASSERT_EQ(op->GetReferenceSlots(), std::vector<int>{1});

    // Before: the V-start side faces the reference's V-end edge, half a
    // unit away; the tolerances are not met.
    EXPECT_EQ(op->GetMatchedSides()[0], 1);
    EXPECT_EQ(op->GetReferenceSides()[0], 2);
    const Maxima before = Measure(patch, 1, reference, 2);
    ASSERT_EQ(before.samples, 41);
    EXPECT_GT(before.distance, 0.4);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), before.distance, 1e-6);
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 0);

    RunMatchingAction(0);
    EXPECT_EQ(List()->GetInt(HevKrWString(u"OperatorType")), 2);
    const HevKrRefPtr<KrxNurbsDiPar> result = op->GetSlotSurface(0);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->IsEqual(*patch, 1e-9));
    // The reference does not move.
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*reference, 1e-12));

    const Maxima after = Measure(result, 1, reference, 2);
    ASSERT_EQ(after.samples, 41);
    EXPECT_LT(after.distance, op->GetPointTolerance());
    if (continuity >= 1) {
        EXPECT_LT(after.angle * 180.0 / kPi, op->GetNormalTolerance());
    }
    if (continuity >= 2) {
        EXPECT_LT(after.curvature, op->GetCurvatureTolerance());
    }

    // The evaluation on the matched slots reports the same maxima.
    op->EvaluateAllMatchings();
    EXPECT_EQ(op->GetMatchedSides()[0], 1);
    EXPECT_EQ(op->GetReferenceSides()[0], 2);
    const double reported[3] = {List()->GetDouble(HevKrWString(u"MatchResultDeviation")),
                                List()->GetDouble(HevKrWString(u"MatchResultNormalDeviation")),
                                List()->GetDouble(HevKrWString(u"MatchResultCurvatureDeviation"))};
    // The evaluation searches between its samples for the largest values:
    // never below the 41 samples measured here, within 1 % above them.
    auto expectReported = [](double value, double measured) {
        EXPECT_GE(value, measured - 1e-6);
        EXPECT_LE(value, std::max(1.01 * measured, measured + 1e-6));
    };
    expectReported(reported[0], after.distance);
    expectReported(reported[1], after.angle);
    // The curvature across the boundary is taken along one cross direction
    // for both surfaces: comparable once their tangent planes agree.
    if (continuity >= 1) {
        expectReported(reported[2], after.curvature);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(op->GetMatchResultMaximum(i), reported[i]) << i;
    }
    // The three deviations measured here are within their tolerances; the
    // flag then follows the G3 angle, which only G3 matchings check.
    const double g3Degrees = List()->GetDouble(HevKrWString(u"MatchResultG3Deviation")) * 180.0 / kPi;
    const bool g3Ok = continuity < 3 || g3Degrees <= op->GetG3Tolerance();
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), g3Ok ? 1 : 0) << g3Degrees;
}

INSTANTIATE_TEST_SUITE_P(ContinuityZeroToThree, ModelingMatchingContinuityTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
