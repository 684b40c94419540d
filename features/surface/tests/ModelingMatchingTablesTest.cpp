// What a matching of the control-point modelling hands to the edge matching
// operator (observed on the operator's own settings), the bidirectional
// run, and the matching's bad input: a datum matched onto itself, missing
// inputs and indices out of range change nothing.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "operators/surfaces/HevKrMatchingOperator.h"

namespace {

using namespace ModelingMatchingTest;

class ModelingMatchingTablesTest : public Fixture {
protected:
    // A patch and its reference in the document with one matching read.
    void SetUpMatching(int continuity = 2) {
        patch = Patch();
        reference = Reference();
        matchedObject = AddSurface(patch);
        referenceObject = AddSurface(reference);
        ASSERT_NE(matchedObject, nullptr);
        ASSERT_NE(referenceObject, nullptr);
        element = AddMatching(matchedObject, referenceObject, continuity);
        ASSERT_TRUE(element);
        op->Refresh(false);
        ASSERT_EQ(op->GetFaceSlotCount(), 2);
    }

    // The settings of matching 0 as the edge matching operator holds them.
    HevKrRefPtr<HevKrMatchingOperator> Handed(RynModelingCmdOperator::MatchingSettings* out = nullptr) {
        RynModelingCmdOperator::MatchingSettings settings;
        EXPECT_TRUE(op->ReadMatchingSettings(0, false, settings));
        HevKrRefPtr<HevKrMatchingOperator> matcher = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        RynModelingCmdOperator::ApplyMatchingSettings(*matcher, settings);
        if (out != nullptr) *out = settings;
        return matcher;
    }

    void SetBool(const char16_t* name, bool value) { element->SetBool(HevKrWString(name), value); }
    void SetInt(const char16_t* name, int value) { element->SetInt(HevKrWString(name), value); }

    HevKrRefPtr<KrxNurbsDiPar> patch, reference;
    CRhinoObject* matchedObject = nullptr;
    CRhinoObject* referenceObject = nullptr;
    HevKrRefPtr<HevKrParList> element;
};

TEST_F(ModelingMatchingTablesTest, EveryRunHandsTheFixedTolerancesAndOrders) {
    SetUpMatching(3);
    HevKrRefPtr<HevKrMatchingOperator> m = Handed();
    EXPECT_EQ(m->Continuity, 3);
    EXPECT_FALSE(m->MatchMaxContinuity);
    EXPECT_DOUBLE_EQ(m->DistanceTolerance, 0.01);
    EXPECT_DOUBLE_EQ(m->AngleTolerance, 0.00872664626);
    EXPECT_DOUBLE_EQ(m->CurvatureTolerance, 0.1);
    EXPECT_DOUBLE_EQ(m->G3Tolerance, 0.00872664626);
    EXPECT_EQ(m->ToleranceMode, 0);
    EXPECT_EQ(m->AddMaxLongOrder, 0);
    EXPECT_EQ(m->LongOrderMode, 0);
    EXPECT_EQ(m->CrossOrderMode, 0);
    EXPECT_EQ(m->AddCrossOrder, 0);
    EXPECT_EQ(m->NumberOfIterations, 0);
    EXPECT_FALSE(m->PlaneMatchingActivated);
    // The element's plane-matching angle (a right angle by default).
    EXPECT_DOUBLE_EQ(m->PlaneMatchAngle, 0.5 * kPi);
    SetBool(u"MatchPlaneMatching", true);
    element->SetDouble(HevKrWString(u"MatchPlaneMatchingAngle"), 1.2);
    m = Handed();
    EXPECT_TRUE(m->PlaneMatchingActivated);
    EXPECT_DOUBLE_EQ(m->PlaneMatchAngle, 1.2);
}

TEST_F(ModelingMatchingTablesTest, TheBlendOptionIsMinusOneOrTenTimesTheFixedOne) {
    SetUpMatching();
    struct Case {
        bool on;
        int fixed;
        int handed;
    };
    for (const Case& c : {Case{false, 1, -1}, Case{true, 1, 10}, Case{true, 3, 30}, Case{false, 3, -1}}) {
        SetBool(u"MatchBlendOption", c.on);
        SetInt(u"MatchBlendOptionFix", c.fixed);
        EXPECT_EQ(Handed()->BlendOption, c.handed) << c.on << " " << c.fixed;
    }
}

TEST_F(ModelingMatchingTablesTest, ExactAndAlignmentChooseExactG1FactorModeAndParamFlag) {
    SetUpMatching();
    SetInt(u"MatchExactLength", 4);
    struct Case {
        bool exact, alignment;
        int exactG1, factorMode, paramFlag;
    };
    for (const Case& c : {Case{true, true, 2, 4, 3}, Case{false, true, 2, 6, 0}, Case{true, false, 1, 4, 3},
                          Case{false, false, 0, 0, 0}}) {
        SetBool(u"MatchExact", c.exact);
        SetBool(u"MatchExactAlignment", c.alignment);
        HevKrRefPtr<HevKrMatchingOperator> m = Handed();
        EXPECT_EQ(m->ExactG1, c.exactG1) << c.exact << c.alignment;
        EXPECT_EQ(m->FactorMode, c.factorMode) << c.exact << c.alignment;
        EXPECT_EQ(m->ParamFlag, c.paramFlag) << c.exact << c.alignment;
    }
}

TEST_F(ModelingMatchingTablesTest, EdgeModeFiveFollowsTheContinuityOtherModesAreExplicit) {
    SetUpMatching(2);
    SetInt(u"MatchEdgeMode1", 5);
    SetInt(u"MatchEdgeMode2", 1);
    RynModelingCmdOperator::MatchingSettings s;
    // Without "MatchEdges" neither end has a condition of its own.
    HevKrRefPtr<HevKrMatchingOperator> m = Handed(&s);
    EXPECT_EQ(m->Edge1Continuity, 0);
    EXPECT_EQ(m->Edge2Continuity, 0);
    EXPECT_EQ(s.edge1Mode, 0);
    EXPECT_EQ(s.edge2Mode, 0);
    SetBool(u"MatchEdges", true);
    m = Handed(&s);
    EXPECT_EQ(m->Edge1Continuity, 2);
    EXPECT_EQ(s.edge1Mode, 0);
    EXPECT_EQ(m->Edge2Continuity, 0);
    EXPECT_EQ(s.edge2Mode, 1);
}

TEST_F(ModelingMatchingTablesTest, AZeroDirectionSetsInsideModeZeroEvenInside) {
    SetUpMatching();
    SetBool(u"MatchInside", true);
    SetInt(u"MatchInsideExtrapol", 2);
    HevKrRefPtr<HevKrMatchingOperator> m = Handed();
    EXPECT_EQ(m->Inside, 1);
    // The operator's "Direction" starts along Z.
    EXPECT_EQ(m->InsideMode, 1);
    EXPECT_DOUBLE_EQ(m->InsideDirection[2], 1.0);
    EXPECT_EQ(m->InsideExtrapolate, 1);
    EXPECT_EQ(m->InsideRefine, 0);
    HevKrParValueAccess(List(), HevKrWString(u"Direction")).SetAxis(Krx3DPoint(1, 2, 3), Krx3DVector(0, 0, 0));
    SetInt(u"MatchInsideExtrapol", 0);
    m = Handed();
    EXPECT_EQ(m->Inside, 1);
    EXPECT_EQ(m->InsideMode, 0);
    EXPECT_EQ(m->InsideExtrapolate, 0);
    EXPECT_EQ(m->InsideRefine, 1);
}

// The edited datum is the matched one: with "MatchBiDirectional" the
// reference is matched onto it and the matched datum keeps the user's
// shape; without it the matched datum follows the reference as usual.
TEST_F(ModelingMatchingTablesTest, ABidirectionalMatchingMovesTheReferenceWhenTheMatchedDatumWasEdited) {
    SetUpMatching(1);
    List()->SetBool(HevKrWString(u"MatchBiDirectional"), true);
    RynModelingCmdOperator::MatchingSettings s;
    ASSERT_TRUE(op->ReadMatchingSettings(0, true, s));
    EXPECT_EQ(s.matchedSlot, 1);
    EXPECT_EQ(s.referenceSlot, 0);
    op->RunMatching(0, true);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-12));
    ASSERT_FALSE(op->GetSlotSurface(1)->IsEqual(*reference, 1e-9));
    // The reference's V-end side now lies on the patch's V-start side.
    const Maxima onPatch = Measure(op->GetSlotSurface(1), 2, patch, 1);
    EXPECT_LT(onPatch.distance, op->GetPointTolerance());
    EXPECT_LT(onPatch.angle * 180.0 / kPi, op->GetNormalTolerance());

    // Not inverse: the patch moves, whatever the flag says.
    op->Refresh(false);
    op->RunMatching(0, false);
    EXPECT_FALSE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-9));
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*reference, 1e-12));

    // Inverse without the flag: the matched datum moves.
    List()->SetBool(HevKrWString(u"MatchBiDirectional"), false);
    op->Refresh(false);
    op->RunMatching(0, true);
    EXPECT_FALSE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-9));
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*reference, 1e-12));
}

TEST_F(ModelingMatchingTablesTest, ADatumMatchedOntoItselfIsLeftAlone) {
    patch = Patch();
    matchedObject = AddSurface(patch);
    ASSERT_NE(matchedObject, nullptr);
    element = AddMatching(matchedObject, matchedObject, 2);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 1);
    ASSERT_EQ(op->GetMatchedSlots()[0], op->GetReferenceSlots()[0]);
    RunMatchingAction(0);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-12));
    op->EvaluateAllMatchings();
    EXPECT_EQ(op->GetMatchedSides()[0], -1);
    EXPECT_EQ(op->GetReferenceSides()[0], -1);
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), -1);
}

TEST_F(ModelingMatchingTablesTest, IndicesAndSlotsOutOfRangeChangeNothing) {
    SetUpMatching();
    // A second matching without a reference: no reference slot.
    HevKrRefPtr<HevKrParList> unresolved = AddMatching(matchedObject, nullptr, 1);
    op->Refresh(false);
    ASSERT_EQ(op->GetReferenceSlots(), (std::vector<int>{1, -1}));
    for (int index : {-1, 2, 7}) {
        op->RunMatching(index, false);
        op->RunMatching(index, true);
        op->EvaluateMatching(index);
    }
    op->RunMatching(1, false);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-12));
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*reference, 1e-12));
    RynModelingCmdOperator::MatchingSettings s;
    EXPECT_FALSE(op->ReadMatchingSettings(-1, false, s));
    EXPECT_FALSE(op->ReadMatchingSettings(2, false, s));
    Krx3DPoint p1, p2;
    Krx3DVector d1, d2;
    Krx3DVector a(0, 0, 1);
    EXPECT_FALSE(op->GetDynamicSupports(1, a, p1, p2, d1, d2));
    EXPECT_FALSE(op->GetEdgeSupports(5, p1, p2));
    HevKrRefPtr<HevKrTopObject> body;
    EXPECT_FALSE(op->GetPartlyPositions(body, -1, p1, p2));
    EXPECT_FALSE(body);
    EXPECT_EQ(RynModelingCmdOperator::MaxCurveDeviation(nullptr, nullptr, 1.0, 5), 0.0);
}

// A collapsed patch (all control points at one point) and a patch with a
// control point that is not a number, put into the matched slot: the run
// and the evaluation end without a crash, the reference untouched, and
// nothing that is not a number reaches the slot or the reported maxima.
TEST_F(ModelingMatchingTablesTest, DegenerateOrNotANumberPatchesGiveNoMatch) {
    SetUpMatching(1);
    auto collapsed = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    auto broken = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 7; ++j) collapsed->SetControlPoint(i, j, Krx3DPoint(5, 0, 0.5));
    broken->SetControlPoint(2, 0, Krx3DPoint(std::nan(""), 0, 0.5));
    for (const HevKrRefPtr<KrxNurbsDiPar>& bad : {collapsed, broken}) {
        op->SetSlotSurface(0, bad);
        RunMatchingAction(0);
        op->EvaluateAllMatchings();
        const HevKrRefPtr<KrxNurbsDiPar> slot = op->GetSlotSurface(0);
        ASSERT_TRUE(slot);
        bool finite = true;
        for (int i = 0; i < slot->GetNumberOfControlPointsU(); ++i)
            for (int j = 0; j < slot->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                slot->GetControlPoint(i, j, p);
                finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
            }
        EXPECT_TRUE(slot.Get() == bad.Get() || finite);
        EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*reference, 1e-12));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(op->GetMatchResultMaximum(i))) << i;
    }
}

// A continuity outside G0 to G3 is refused by the edge matching operator:
// the patch stays as it was.
TEST_F(ModelingMatchingTablesTest, AContinuityOutsideTheRangeLeavesThePatch) {
    SetUpMatching(7);
    RunMatchingAction(0);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-12));
    element->SetInt(HevKrWString(u"MatchContinuity"), -1);
    RunMatchingAction(0);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-12));
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*reference, 1e-12));
}

}  // namespace
