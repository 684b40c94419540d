// The evaluation of the control-point modelling's matchings: sides of a
// matching without slots, the tolerance flag by continuity, the tool
// placement of a met matching, the result maxima of the explicit matching
// only, the dynamic tools and the comb display.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"

namespace {

using namespace ModelingMatchingTest;

class ModelingMatchingEvaluationTest : public Fixture {
protected:
    void SetUpMatching(int continuity) {
        patch = Patch();
        reference = Reference();
        matchedObject = AddSurface(patch);
        referenceObject = AddSurface(reference);
        ASSERT_NE(matchedObject, nullptr);
        ASSERT_NE(referenceObject, nullptr);
        element = AddMatching(matchedObject, referenceObject, continuity);
        ASSERT_TRUE(element);
        List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
        op->Refresh(false);
        ASSERT_EQ(op->GetFaceSlotCount(), 2);
    }

    void TearDown() override {
        for (auto& saved : m_savedOptions) saved.first->SetDouble(saved.second);
        m_savedOptions.clear();
        Fixture::TearDown();
    }

    // Sets a global tolerance option (restored at the end) and lets the
    // operator read the tolerances again.
    void SetOption(const char16_t* name, double value) {
        HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
        ASSERT_TRUE(option);
        m_savedOptions.emplace_back(option, option->GetDouble());
        option->SetDouble(value);
        HevKrRefPtr<HevKrParList> unused;
        op->CreateParameterList(unused);
    }

    int Flag() const { return element->GetInt(HevKrWString(u"MatchTolerancesOK")); }

    void Support(Krx3DPoint& p1, Krx3DDirection& d1, Krx3DPoint& p2, Krx3DDirection& d2) const {
        HevKrParValueAccess(element.Get(), HevKrWString(u"MatchingSupport")).GetTwoAxes(p1, d1, p2, d2);
    }

    static int LiveElements() {
        HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
        int count = 0;
        for (int i = 0; i < container->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> e;
            container->GetElement(i, e);
            if (e) ++count;
        }
        return count;
    }

    HevKrRefPtr<KrxNurbsDiPar> patch, reference;
    CRhinoObject* matchedObject = nullptr;
    CRhinoObject* referenceObject = nullptr;
    HevKrRefPtr<HevKrParList> element;
    std::vector<std::pair<HevKrRefPtr<HevKrParUIValue>, double>> m_savedOptions;
};

TEST_F(ModelingMatchingEvaluationTest, AMatchingWithoutSlotsKeepsSidesMinusOneItsFlagAndNoTools) {
    SetUpMatching(2);
    HevKrRefPtr<HevKrParList> unresolved = AddMatching(matchedObject, nullptr, 2);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 1);
    op->Refresh(false);
    EXPECT_EQ(op->GetMatchedSides()[1], -1);
    EXPECT_EQ(op->GetReferenceSides()[1], -1);
    EXPECT_EQ(unresolved->GetInt(HevKrWString(u"MatchTolerancesOK")), -1);
    HevKrParValueAccess support(unresolved.Get(), HevKrWString(u"MatchingSupport"));
    ASSERT_TRUE(support.IsValid());
    EXPECT_EQ(support.GetValue()->CountDoubles(), 0);
    // Only the explicit matching reports: this one measured nothing.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(op->GetMatchResultMaximum(i), 0.0) << i;
    // The other matching was evaluated all the same.
    EXPECT_EQ(Flag(), 0);
    EXPECT_EQ(op->GetMatchedSides()[0], 1);
}

TEST_F(ModelingMatchingEvaluationTest, ContinuityZeroChecksTheDistanceOnlyAndThreeAlsoTheG3Angle) {
    SetUpMatching(0);
    RunMatchingAction(0);
    // The normals stay about 5 degrees apart after a G0 matching.
    SetOption(u"NewNormalTolerance", 1e-9);
    op->EvaluateAllMatchings();
    EXPECT_EQ(Flag(), 1);
    EXPECT_GT(op->GetMatchResultMaximum(1) * 180.0 / kPi, 1.0);
    element->SetInt(HevKrWString(u"MatchContinuity"), 1);
    op->EvaluateAllMatchings();
    EXPECT_EQ(Flag(), 0);
}

TEST_F(ModelingMatchingEvaluationTest, OnlyAG3MatchingChecksTheG3Angle) {
    SetUpMatching(3);
    RunMatchingAction(0);
    op->EvaluateAllMatchings();
    const double g3 = op->GetMatchResultMaximum(3);
    ASSERT_GT(g3, 1e-6);
    const double degrees = g3 * 180.0 / kPi;
    SetOption(u"G3ContTolerance", 1.01 * g3);
    op->EvaluateAllMatchings();
    EXPECT_EQ(Flag(), 1) << degrees;
    SetOption(u"G3ContTolerance", 0.99 * g3);
    op->EvaluateAllMatchings();
    EXPECT_EQ(Flag(), 0) << degrees;
    // The same result judged as a G2 matching.
    element->SetInt(HevKrWString(u"MatchContinuity"), 2);
    op->EvaluateAllMatchings();
    EXPECT_EQ(Flag(), 1);
}

TEST_F(ModelingMatchingEvaluationTest, TheToolsStandOnBothBoundariesAndMeetOnceTheDistanceIsMet) {
    SetUpMatching(1);
    Krx3DPoint p1, p2;
    Krx3DDirection d1, d2;
    Support(p1, d1, p2, d2);
    // Before: the first tool on the patch's V-start side, the second on the
    // reference's V-end edge, pointing across that edge into the reference.
    const Handle(Geom_Surface) S = Twin(patch), R = Twin(reference);
    double a, b, ra, rb;
    const Handle(Geom_Curve) boundary = TwinBoundary(S, 1, a, b);
    const Handle(Geom_Curve) edge = TwinBoundary(R, 2, ra, rb);
    GeomAPI_ProjectPointOnCurve onBoundary(gp_Pnt(p1[0], p1[1], p1[2]), boundary, a, b);
    GeomAPI_ProjectPointOnCurve onEdge(gp_Pnt(p2[0], p2[1], p2[2]), edge, ra, rb);
    ASSERT_GE(onBoundary.NbPoints(), 1);
    ASSERT_GE(onEdge.NbPoints(), 1);
    EXPECT_LT(onBoundary.LowerDistance(), 1e-7);
    EXPECT_LT(onEdge.LowerDistance(), 1e-7);
    EXPECT_GT((p1 - p2).Length(), 0.4);
    gp_Pnt foot;
    gp_Vec tangent;
    edge->D1(onEdge.LowerDistanceParameter(), foot, tangent);
    const gp_Vec T(d2[0], d2[1], d2[2]);
    EXPECT_NEAR(T.Magnitude(), 1.0, 1e-12);
    EXPECT_LT(std::fabs(T.Dot(tangent.Normalized())), 1e-9);
    // Into the reference: towards its middle, y < 0.
    EXPECT_LT(T.Y(), -0.9);
    EXPECT_NEAR(d1[0], -d2[0], 1e-12);
    EXPECT_NEAR(d1[1], -d2[1], 1e-12);
    EXPECT_NEAR(d1[2], -d2[2], 1e-12);

    RunMatchingAction(0);
    op->EvaluateAllMatchings();
    ASSERT_LE(op->GetMatchResultMaximum(0), op->GetPointTolerance());
    Support(p1, d1, p2, d2);
    EXPECT_EQ((p1 - p2).Length(), 0.0);
    EXPECT_NEAR(d1.Dot(d2), -1.0, 1e-12);
}

TEST_F(ModelingMatchingEvaluationTest, OnlyTheExplicitMatchingReportsItsMaxima) {
    SetUpMatching(2);
    const Maxima before = Measure(patch, 1, reference, 2);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), before.distance, 1e-6);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultNormalDeviation")), before.angle, 1e-6);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), -1);
    op->EvaluateAllMatchings();
    for (const char16_t* name : {u"MatchResultDeviation", u"MatchResultNormalDeviation",
                                 u"MatchResultCurvatureDeviation", u"MatchResultG3Deviation"}) {
        EXPECT_EQ(List()->GetDouble(HevKrWString(name)), 0.0);
    }
    // The matching itself was still judged.
    EXPECT_EQ(Flag(), 0);
}

TEST_F(ModelingMatchingEvaluationTest, TheDynamicToolsSitAtTheEndsOfTheReferenceEdge) {
    SetUpMatching(1);
    List()->SetBool(HevKrWString(u"DynamicMatching"), true);
    op->EvaluateAllMatchings();
    Krx3DPoint starts[2];
    Krx3DDirection directions[2];
    double values[2] = {0.0, 0.0};
    HevKrParValueAccess(List(), HevKrWString(u"DynamicMatchingSupport1"))
        .GetPointDirectionValue(starts[0], directions[0], values[0]);
    HevKrParValueAccess(List(), HevKrWString(u"DynamicMatchingSupport2"))
        .GetPointDirectionValue(starts[1], directions[1], values[1]);
    // The reference's V-end edge runs from x = -1 to x = 11 at y = 0.
    Krx3DPoint c0, c1;
    reference->GetControlPoint(0, 3, c0);
    reference->GetControlPoint(4, 3, c1);
    EXPECT_LT((starts[0] - c0).Length(), 1e-9);
    EXPECT_LT((starts[1] - c1).Length(), 1e-9);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(values[e], 100.0);
        // Across the edge (the reference's V derivative), away from the
        // tool direction into the reference.
        EXPECT_GT(std::fabs(directions[e][1]), 0.9) << e;
    }
}

TEST_F(ModelingMatchingEvaluationTest, WithoutTheCombDisplayNothingIsDrawnAndWithItTheCombsGrowWithTheContinuity) {
    SetUpMatching(0);
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(container, nullptr);
    container->Clear(false, false);
    op->EvaluateAllMatchings();
    EXPECT_EQ(LiveElements(), 0);
    List()->SetBool(HevKrWString(u"MatchCombDisplay"), true);
    int counts[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        element->SetInt(HevKrWString(u"MatchContinuity"), c);
        container->Clear(false, false);
        op->EvaluateAllMatchings();
        counts[c] = LiveElements();
    }
    container->Clear(false, false);
    EXPECT_GT(counts[0], 40);
    EXPECT_GT(counts[1], counts[0]);
    EXPECT_GT(counts[2], counts[1]);
}

}  // namespace
