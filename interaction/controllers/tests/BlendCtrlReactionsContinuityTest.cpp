// The blend controller's reactions that keep continuities, cross-section law,
// trims, tolerances and overcrowning consistent, and its reactions to the
// command-state values and the edge extensions.
#include "interaction/controllers/tests/BlendCtrlReactionsTestSupport.h"

#include <string>

namespace {

namespace BN = RynBlendName;

class BlendContinuityReactionsTest : public BlendReactionsTest {
protected:
    // A continuity changed by the user, with its consequences (overcrowning,
    // boundaries) and its coupling to the other side, as the dispatch runs
    // them one after the other.
    void ChangeContinuity(const char16_t* name, int value) {
        PutInt(name, value);
        Prepare();
        Probe().ContinuityConsequences(true, Find(name));
        Probe().OvercrowningAndContinuities(Find(name));
    }
};

TEST_F(BlendContinuityReactionsTest, TheInitialAngleToleranceNeverExceedsTheNormalTolerance) {
    constexpr double kTenth = 0.001745329252;
    struct Case {
        double normal;
        double initial;
        double expected;
    } cases[] = {
        {0.0005, 0.001, 0.0005},  // finer than the initial one: taken over
        {0.0005, 0.0002, 0.0002},
        {0.01, 0.0002, kTenth},   // a tenth of a degree or more: a tenth of a degree
        {0.01, 0.5, kTenth},
        {kTenth, 0.0, kTenth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.normal) + " " + std::to_string(c.initial));
        MakeDialog();
        PutDouble(BN::InitialAngleTolerance, c.initial);
        PutDouble(BN::NewNormalTolerance, c.normal);
        React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, BN::NewNormalTolerance);
        EXPECT_DOUBLE_EQ(Double(BN::InitialAngleTolerance), c.expected);
    }
}

TEST_F(BlendContinuityReactionsTest, TheToleranceButtonTakesTheGlobalTolerances) {
    MakeDialog();
    PutDouble(BN::ApproxTolerance, 0.5);
    PutDouble(BN::NewNormalTolerance, 0.02);
    PutDouble(BN::SegmentTolerance, 7.0);
    React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, BN::ApproxTolerance);
    EXPECT_TRUE(Value(BN::GetTolerances)->IsEnabled());
    React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, BN::GetTolerances);
    EXPECT_DOUBLE_EQ(Double(BN::ApproxTolerance), Double(BN::GlobalPointTolPar));
    EXPECT_DOUBLE_EQ(Double(BN::NewNormalTolerance), Double(BN::GlobalNormalTolPar));
    EXPECT_DOUBLE_EQ(Double(BN::SegmentTolerance), Double(BN::GlobalWidthTolPar));
    EXPECT_FALSE(Value(BN::GetTolerances)->IsEnabled());
}

TEST_F(BlendContinuityReactionsTest, TheOrderMarksItsStepsAtTheStartAndEndOfItsToolsDrag) {
    MakeDialog();
    for (int drag : {0, 1, 2, 3}) {
        React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, BN::ApproxOrder, drag);
        EXPECT_EQ(UndoStepAsked(), drag == 1 || drag == 3) << drag;
    }
    React(&RynUIBlendCtrlReactionsProbe::LinksTolerancesContinuityTools, BN::OrderDefMode);
    EXPECT_TRUE(UndoStepAsked());
}

TEST_F(BlendContinuityReactionsTest, TheTangentToPositionLawGivesTheSidesDifferentContinuities) {
    struct Case {
        int start1;
        int start2;
        int expected1;
        int expected2;
    } cases[] = {{2, 2, 1, 0}, {1, 3, 1, 0}, {2, 1, 0, 1}, {0, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start1) + " " + std::to_string(c.start2));
        MakeDialog();
        PutBool(BN::IndividualContinuities, false);
        PutInt(BN::CLCType, 7);
        PutInt(BN::Edge1Continuity, c.start1);
        PutInt(BN::Edge2Continuity, c.start2);
        Value(BN::Edge2Continuity)->SetEnabled(false);
        ChangeBool(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::CLCOn, true);
        EXPECT_EQ(Int(BN::Edge1Continuity), c.expected1);
        EXPECT_EQ(Int(BN::Edge2Continuity), c.expected2);
        EXPECT_TRUE(Bool(BN::IndividualContinuities));
        EXPECT_TRUE(Value(BN::Edge2Continuity)->IsEnabled());
        EXPECT_EQ(Int(BN::CLCMode), 7);
    }
    // Then one side at position makes the other tangent, and back.
    MakeDialog();
    PutInt(BN::CLCType, 7);
    PutInt(BN::Edge1Continuity, 2);
    PutInt(BN::Edge2Continuity, 2);
    ChangeBool(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::CLCOn, true);
    ChangeContinuity(BN::Edge1Continuity, 0);
    EXPECT_EQ(Int(BN::Edge2Continuity), 1);
    ChangeContinuity(BN::Edge2Continuity, 0);
    EXPECT_EQ(Int(BN::Edge1Continuity), 1);
    ChangeContinuity(BN::Edge1Continuity, 2);
    EXPECT_EQ(Int(BN::Edge2Continuity), 0);
    // Coupling the continuities again leaves the law.
    PutBool(BN::IndividualContinuities, false);
    React(&RynUIBlendCtrlReactionsProbe::OvercrowningAndContinuities, BN::IndividualContinuities);
    EXPECT_EQ(Int(BN::CLCMode), 0);
}

TEST_F(BlendContinuityReactionsTest, AnotherLawLeavesTheContinuitiesAsTheyAre) {
    for (int type : {1, 3, 5}) {
        SCOPED_TRACE(type);
        MakeDialog();
        PutBool(BN::IndividualContinuities, false);
        PutInt(BN::CLCType, type);
        PutInt(BN::Edge1Continuity, 2);
        PutInt(BN::Edge2Continuity, 2);
        ChangeBool(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::CLCOn, true);
        EXPECT_EQ(Int(BN::Edge1Continuity), 2);
        EXPECT_EQ(Int(BN::Edge2Continuity), 2);
        EXPECT_FALSE(Bool(BN::IndividualContinuities));
        EXPECT_GT(Int(BN::CLCMode), 0);
    }
}

TEST_F(BlendContinuityReactionsTest, TheDialogsCrossSectionAndTrimChoicesMapOntoTheOperatorsValues) {
    // "CLCMode" 3 and 5 stand for the types 5 and 3.
    struct ClcCase {
        int mode;
        bool on;
        int type;
    } clc[] = {{3, true, 5}, {5, true, 3}, {7, true, 7}, {0, false, 4}};
    for (const ClcCase& c : clc) {
        SCOPED_TRACE(c.mode);
        MakeDialog();
        PutInt(BN::CLCType, 4);
        ChangeInt(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::CLCMode, c.mode);
        EXPECT_EQ(Bool(BN::CLCOn), c.on);
        EXPECT_EQ(Int(BN::CLCType), c.type);
        // And back from the operator's values.
        ChangeInt(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::CLCType, c.type);
        EXPECT_EQ(Int(BN::CLCMode), c.mode);
    }
    struct TrimCase {
        bool global;
        int mode;
        bool base1;
        bool base2;
    } trims[] = {{true, 0, true, false}, {true, 1, false, true}, {true, 2, true, true},
                 {true, 3, false, false}, {false, 2, false, false}};
    for (const TrimCase& c : trims) {
        SCOPED_TRACE(std::to_string(c.global) + " " + std::to_string(c.mode));
        MakeDialog();
        PutBool(BN::TrimBase, !c.base1);
        PutBool(BN::TrimBase2, !c.base2);
        PutBool(BN::GlobalTrim, c.global);
        ChangeInt(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::TrimMode, c.mode);
        EXPECT_EQ(Bool(BN::TrimBase), c.base1);
        EXPECT_EQ(Bool(BN::TrimBase2), c.base2);
    }
    // Both boxes cleared: no trim, and the mode of both.
    MakeDialog();
    PutBool(BN::GlobalTrim, true);
    ChangeInt(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::TrimMode, 3);
    React(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::TrimBase2);
    EXPECT_FALSE(Bool(BN::GlobalTrim));
    EXPECT_EQ(Int(BN::TrimMode), 2);
    ChangeBool(&RynUIBlendCtrlReactionsProbe::ClcAndTrim, BN::TrimBase2, true);
    EXPECT_TRUE(Bool(BN::GlobalTrim));
    EXPECT_EQ(Int(BN::TrimMode), 1);
}

TEST_F(BlendContinuityReactionsTest, ATangentSideSwitchesOvercrowningOffAndAPositionSideItsBoundaries) {
    struct Case {
        const char* what;
        bool clc;
        int continuity;
        int order;  // "OvercrowningOrder" after
        int boundaries;
    } cases[] = {
        {"raised to 1, CLC off", false, 1, 99, 2},
        {"raised to 1, CLC on", true, 1, 0, 2},
        {"lowered to 0", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        PutBool(BN::IndividualContinuities, true);
        PutBool(BN::CLCOn, c.clc);
        PutInt(BN::CLCType, 1);
        PutInt(BN::OvercrowningOrder, 0);
        m_control->OvercrowningSwitchesFromOrder();
        ASSERT_TRUE(Bool(BN::OvercrowningChecked));
        PutInt(BN::Edge1Boundary, 2);
        PutInt(BN::Edge1Boundary2, 2);
        PutInt(BN::Edge2Boundary, 2);
        ChangeContinuity(BN::Edge1Continuity, c.continuity);
        EXPECT_EQ(Int(BN::OvercrowningOrder), c.order);
        EXPECT_EQ(Bool(BN::OvercrowningChecked), c.order != 99);
        EXPECT_EQ(Int(BN::Edge1Boundary), c.boundaries);
        EXPECT_EQ(Int(BN::Edge1Boundary2), c.boundaries);
        EXPECT_EQ(Int(BN::Edge2Boundary), 2);
    }
    // A recompute request checks both sides, whatever changed.
    MakeDialog();
    PutInt(BN::Edge1Continuity, 0);
    PutInt(BN::Edge2Continuity, 0);
    PutInt(BN::Edge1Boundary, 1);
    PutInt(BN::Edge2Boundary2, 1);
    Prepare();
    Flags().recomputeRequest = true;
    Probe().ContinuityConsequences(false, Find(BN::TabPage));
    EXPECT_EQ(Int(BN::Edge1Boundary), 0);
    EXPECT_EQ(Int(BN::Edge2Boundary2), 0);
}

TEST_F(BlendContinuityReactionsTest, CoupledContinuitiesFollowEachOtherUnlessASideHasNoSupport) {
    struct Case {
        const char* what;
        const char16_t* changed;
        int filledSide;  // the side without support: 0 none
        int expected1;
        int expected2;
    } cases[] = {
        {"side 1 raised", BN::Edge1Continuity, 0, 2, 2},
        {"side 2 raised", BN::Edge2Continuity, 0, 2, 2},
        {"side 1 raised, side 2 without support", BN::Edge1Continuity, 2, 2, 0},
        {"side 2 raised, side 1 without support", BN::Edge2Continuity, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        PutBool(BN::IndividualContinuities, false);
        for (const char16_t* name : {BN::Edge1Boundary, BN::Edge1Boundary2, BN::Edge2Boundary, BN::Edge2Boundary2}) {
            PutInt(name, 1);
        }
        PutInt(BN::Edge1Continuity, 1);
        PutInt(BN::Edge2Continuity, 1);
        if (c.filledSide != 0) {
            Probe().SetSideFilled(c.filledSide, false);
        }
        ChangeContinuity(c.changed, 2);
        EXPECT_EQ(Int(BN::Edge1Continuity), c.expected1);
        EXPECT_EQ(Int(BN::Edge2Continuity), c.expected2);
        // A side pushed to position loses its boundary continuities.
        EXPECT_EQ(Int(BN::Edge1Boundary2), c.expected1 < 1 ? 0 : 1);
        EXPECT_EQ(Int(BN::Edge2Boundary), c.expected2 < 1 ? 0 : 1);
    }
    // Individual continuities stay apart.
    MakeDialog();
    PutBool(BN::IndividualContinuities, true);
    PutInt(BN::Edge2Continuity, 3);
    ChangeContinuity(BN::Edge1Continuity, 1);
    EXPECT_EQ(Int(BN::Edge2Continuity), 3);
}

TEST_F(BlendContinuityReactionsTest, OvercrowningPutsTangentSidesBackToPosition) {
    struct Case {
        const char* what;
        const char16_t* changed;
        int order;
        bool clc;
        int expected;
    } cases[] = {
        {"order 0, CLC off", BN::OvercrowningOrder, 0, false, 0},
        {"order 1, CLC off", BN::OvercrowningOrder, 1, false, 0},
        {"order 99", BN::OvercrowningOrder, 99, false, 2},
        {"order 0, CLC on", BN::OvercrowningOrder, 0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        PutBool(BN::CLCOn, c.clc);
        PutInt(BN::CLCType, 1);
        PutInt(BN::Edge1Continuity, 2);
        PutInt(BN::Edge2Continuity, 2);
        PutInt(BN::Edge2Boundary, 1);
        ChangeInt(&RynUIBlendCtrlReactionsProbe::OvercrowningAndContinuities, c.changed, c.order);
        EXPECT_EQ(Int(BN::Edge1Continuity), c.expected);
        EXPECT_EQ(Int(BN::Edge2Continuity), c.expected);
        EXPECT_EQ(Int(BN::Edge2Boundary), c.expected == 0 ? 0 : 1);
    }
    // Checking or unchecking overcrowning itself does so too.
    for (bool checked : {true, false}) {
        MakeDialog();
        PutInt(BN::Edge1Continuity, 2);
        PutInt(BN::Edge2Continuity, 1);
        ChangeBool(&RynUIBlendCtrlReactionsProbe::OvercrowningChecked, BN::OvercrowningChecked, checked);
        EXPECT_EQ(Int(BN::Edge1Continuity), 0) << checked;
        EXPECT_EQ(Int(BN::Edge2Continuity), 0) << checked;
    }
}

TEST_F(BlendContinuityReactionsTest, AFailedTransactionLeavesTheResultOutdatedAndASideWithoutSupportAtPosition) {
    struct Case {
        const char* what;
        int success;
        bool picked;    // "Support2Input" holds an object
        bool implicit;  // the operator implies the support
        bool outdated;
        int continuity2;
    } cases[] = {
        {"3, empty support", 3, false, false, true, 0},
        {"4, empty support", 4, false, false, true, 0},
        {"0, empty support", 0, false, false, false, 0},
        {"3, implicit support", 3, false, true, true, 2},
        {"3, picked support", 3, true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDialog();
        if (c.picked) {
            PickInto(Input(BN::Support2Input), AddPlate(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))));
        }
        Input(BN::Support2Input)->SetImplicit(c.implicit);
        PutInt(BN::CurrentEdge2Continuity, 0);
        PutInt(BN::Edge1Continuity, 0);
        PutInt(BN::Edge2Continuity, 2);
        PutInt(BN::Edge2Boundary, 1);
        PutInt(BN::Edge2Boundary2, 1);
        PutInt(BN::TransactionSuccess, c.success);
        Group()->needsApply = false;
        React(&RynUIBlendCtrlReactionsProbe::CommandState, BN::TransactionSuccess);
        EXPECT_EQ(Group()->needsApply, c.outdated);
        EXPECT_EQ(Int(BN::Edge2Continuity), c.continuity2);
        EXPECT_EQ(Int(BN::Edge2Boundary), c.continuity2 == 0 ? 0 : 1);
        EXPECT_EQ(Int(BN::Edge2Boundary2), c.continuity2 == 0 ? 0 : 1);
        // The tool colours follow at once: red while the side falls short.
        EXPECT_EQ(Colour(BN::ContToolAction2),
                  c.continuity2 == 0 ? (std::vector<int>{0, 255, 0}) : (std::vector<int>{255, 0, 0}));
    }
}

TEST_F(BlendContinuityReactionsTest, TheOutdatedStateAtTheTransactionDecidesTheTrimDisplay) {
    for (bool outdated : {false, true}) {
        SCOPED_TRACE(outdated);
        MakeDialog();
        m_control->SetBaseTrimmed(1, false);
        m_control->SetBaseTrimmed(2, false);
        Group()->needsApply = outdated;
        React(&RynUIBlendCtrlReactionsProbe::DependencyUpdate, BN::TransactionSuccess);
        EXPECT_EQ(m_control->GetResultOutdatedCopy(), outdated);
        Group()->needsApply = !outdated;
        PutInt(BN::ResultTrimDone, 3);
        React(&RynUIBlendCtrlReactionsProbe::DependencyUpdate, BN::ResultTrimDone);
        EXPECT_EQ(m_control->IsBaseTrimmed(1), outdated);
        EXPECT_EQ(m_control->IsBaseTrimmed(2), outdated);
    }
}

TEST_F(BlendContinuityReactionsTest, AnEdgeExtensionEnablesItsValue) {
    MakeDialog();
    for (bool on : {true, false}) {
        ChangeBool(&RynUIBlendCtrlReactionsProbe::CommandState, BN::Edge1Extend, on);
        EXPECT_EQ(Value(BN::Edge1ExtendValue)->IsEnabled(), on);
        ChangeBool(&RynUIBlendCtrlReactionsProbe::CommandState, BN::Edge2Extend, on);
        EXPECT_EQ(Value(BN::Edge2ExtendValue)->IsEnabled(), on);
    }
}

TEST_F(BlendContinuityReactionsTest, UndoAndRedoRefreshTheSegmentationAndTheToolColours) {
    MakeDialog();
    PutInt(BN::Segmentation, 1);
    PutDouble(BN::TensionFactorA1, 3.0);
    React(&RynUIBlendCtrlReactionsProbe::UndoRedoToggle, BN::UndoRedoToggle);
    EXPECT_TRUE(Flags().undoRedoToggle);
    EXPECT_EQ(Int(BN::Segmentation), 5);
    EXPECT_DOUBLE_EQ(m_control->GetRememberedFactor(false, RynUIBlendCtrl::kCornerA1), 3.0);
    // Another value is not the toggle.
    React(&RynUIBlendCtrlReactionsProbe::UndoRedoToggle, BN::TabPage);
    EXPECT_FALSE(Flags().undoRedoToggle);
}

TEST_F(BlendContinuityReactionsTest, TheSegmentationSetsTheParametrisationAndTheOrderMode) {
    struct Case {
        int segmentation;
        int parametrisation;
        int orderMode;
    } cases[] = {{0, 0, -1}, {2, 1, 1}, {4, 2, 2}, {3, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segmentation);
        MakeDialog();
        ChangeInt(&RynUIBlendCtrlReactionsProbe::Segmentation, BN::Segmentation, c.segmentation);
        EXPECT_EQ(Int(BN::Parametrisierung), c.parametrisation);
        EXPECT_EQ(Int(BN::OrderDefMode), c.orderMode);
    }
    MakeDialog();
    ChangeInt(&RynUIBlendCtrlReactionsProbe::Segmentation, BN::Parametrisierung, 2);
    EXPECT_EQ(Int(BN::OrderDefMode), 2);
}

}  // namespace
