// The blend controller's change dispatch over the blend operator's own list:
// the three dialog codes, what a value id the group does not know does, when
// the result counts as outdated, the set-up of a new and of an edited blend,
// and the tool recompute against the operator's analysis of real supports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/controllers/tests/BlendCtrlTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

HevKrWString BlendDispatchTestW(const char16_t* text) { return HevKrWString(text); }

class BlendCtrlDispatchTest : public BlendCtrlOverOperatorTest {
protected:
    int IdOf(const char16_t* name) const {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(BlendDispatchTestW(name));
        return parameter ? parameter->GetFirstId() : -100;
    }
    // A change as a widget makes it: the value, then the group's UI change.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(BlendDispatchTestW(name));
        ASSERT_TRUE(parameter) << "no value to change";
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(BlendDispatchTestW(name), value);
        Change(name);
    }
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(BlendDispatchTestW(name), value);
        Change(name);
    }
    int GetInt(const char16_t* name) const { return Group()->GetInt(BlendDispatchTestW(name)); }
    double GetDouble(const char16_t* name) const { return Group()->GetDouble(BlendDispatchTestW(name)); }
    bool GetBool(const char16_t* name) const { return Group()->GetBool(BlendDispatchTestW(name)); }

};

// A new blend without inputs: the set-up writes the values of a new blend,
// finds no edge chain (no tools placed, the tension tools hidden), opens on
// the first page and leaves the result outdated.
TEST_F(BlendCtrlDispatchTest, InitialisingANewEmptyBlend) {
    OperatorList()->SetInt(BlendDispatchTestW(u"G2Alignment"), 1);
    OperatorList()->SetInt(BlendDispatchTestW(u"Boundary1Planar"), -2);
    OperatorList()->SetInt(BlendDispatchTestW(u"Boundary2Planar"), 1);
    OperatorList()->SetDouble(BlendDispatchTestW(u"Offset1Value"), 4.0);
    OperatorList()->SetDouble(BlendDispatchTestW(u"Offset1EValue"), 9.0);
    Make();
    EXPECT_EQ(GetInt(u"G2Alignment"), 3);
    EXPECT_EQ(GetInt(u"Boundary1Planar"), 0);
    EXPECT_EQ(GetInt(u"Boundary2Planar"), 0);
    EXPECT_DOUBLE_EQ(GetDouble(u"Offset1EValue"), 4.0);
    EXPECT_EQ(GetInt(u"TabPage"), 0);
    EXPECT_FALSE(m_control->AreToolsPlaced());
    EXPECT_FALSE(m_control->IsResultKnown());
    EXPECT_TRUE(Group()->needsApply);
    EXPECT_EQ(m_control->GetBlendOperator(), m_op.Get());
    for (const char16_t* name : {u"TensionSupportA1", u"TensionSupportA2", u"TensionSupportE1", u"TensionSupportE2",
                                 u"CurvatureSupportA1", u"ContToolSupport1", u"ContToolSupport2"}) {
        ASSERT_NE(Value(name), nullptr);
        EXPECT_FALSE(Value(name)->IsVisible()) << std::string(name, name + std::char_traits<char16_t>::length(name));
    }
}

TEST_F(BlendCtrlDispatchTest, TheCouplingChoiceAtSetUp) {
    struct Case {
        bool manual;
        int mode;
        int combo;
    } cases[] = {{false, 0, 1}, {false, 3, 3}, {true, 0, 5}, {true, 2, 5}};
    for (const Case& c : cases) {
        SetUp();
        OperatorList()->SetBool(BlendDispatchTestW(u"ManualCoupling"), c.manual);
        OperatorList()->SetInt(BlendDispatchTestW(u"CouplingMode"), c.mode);
        Make();
        EXPECT_EQ(GetInt(u"CouplingCombo"), c.combo) << "manual " << c.manual << ", mode " << c.mode;
        TearDown();
        m_dialog.Reset();
    }
}

// Apply or Preview shows the result figures, makes the result current and
// sets the two extension values' enabled states, nothing else; OK sets the
// same two states and the supports' trim display.
TEST_F(BlendCtrlDispatchTest, ApplyAndOkCodes) {
    Make();
    Group()->SetInt(BlendDispatchTestW(u"TabPage"), 3);
    Value(u"ResultDeviation")->SetVisible(false);
    Value(u"ResultSegments")->SetVisible(false);
    Group()->SetBool(BlendDispatchTestW(u"Edge1Extend"), true);
    Group()->SetBool(BlendDispatchTestW(u"Edge2Extend"), false);
    Value(u"Edge2ExtendValue")->SetEnabled(true);
    Value(u"InsertCenterTool")->SetEnabled(true);
    Group()->needsApply = true;
    m_control->OnParameterChanged(true, -2);
    EXPECT_TRUE(Value(u"ResultDeviation")->IsVisible());
    EXPECT_TRUE(Value(u"ResultSegments")->IsVisible());
    EXPECT_FALSE(Group()->needsApply);
    EXPECT_TRUE(Value(u"Edge1ExtendValue")->IsEnabled());
    EXPECT_FALSE(Value(u"Edge2ExtendValue")->IsEnabled());
    // Nothing else: no final refresh, the page stays.
    EXPECT_TRUE(Value(u"InsertCenterTool")->IsEnabled());
    EXPECT_EQ(GetInt(u"TabPage"), 3);

    Group()->SetBool(BlendDispatchTestW(u"Edge1Extend"), false);
    Group()->SetBool(BlendDispatchTestW(u"Edge2Extend"), true);
    Value(u"ResultDeviation")->SetVisible(false);
    m_control->OnParameterChanged(true, -3);
    EXPECT_FALSE(Value(u"Edge1ExtendValue")->IsEnabled());
    EXPECT_TRUE(Value(u"Edge2ExtendValue")->IsEnabled());
    EXPECT_FALSE(Value(u"ResultDeviation")->IsVisible());
    EXPECT_FALSE(Group()->needsApply);
    EXPECT_TRUE(Value(u"InsertCenterTool")->IsEnabled());
}

// An id the group does not know ends the handler at once: no reaction, no
// refresh, the result state as it was. A known id runs the refresh.
TEST_F(BlendCtrlDispatchTest, AnUnknownIdEndsTheHandler) {
    Make();
    Group()->SetBool(BlendDispatchTestW(u"ManualCoupling"), false);
    Value(u"InsertCenterTool")->SetEnabled(true);
    Group()->needsApply = false;
    int unknown = 1;
    HevKrRefPtr<HevKrParBase> found;
    do {
        unknown += 997;
        found.Reset();
        Group()->FindById(unknown, found, -1);
    } while (found);
    m_control->OnParameterChanged(true, unknown);
    EXPECT_FALSE(Group()->needsApply);
    EXPECT_TRUE(Value(u"InsertCenterTool")->IsEnabled());
    m_control->OnParameterChanged(true, IdOf(u"SmoothingFactor"));
    EXPECT_TRUE(Group()->needsApply);
    EXPECT_FALSE(Value(u"InsertCenterTool")->IsEnabled());
}

// A page change does not make the result outdated; any other modification
// does. A dependency update (not modified) neither outdates the result nor
// runs the final refresh.
TEST_F(BlendCtrlDispatchTest, WhatMakesTheResultOutdated) {
    Make();
    Group()->needsApply = false;
    m_control->OnParameterChanged(true, IdOf(u"TabPage"));
    EXPECT_FALSE(Group()->needsApply);
    Value(u"InsertCenterTool")->SetEnabled(true);
    m_control->OnParameterChanged(false, IdOf(u"SmoothingFactor"));
    EXPECT_FALSE(Group()->needsApply);
    EXPECT_TRUE(Value(u"InsertCenterTool")->IsEnabled());
    m_control->OnParameterChanged(true, IdOf(u"SmoothingFactor"));
    EXPECT_TRUE(Group()->needsApply);
}

// The refresh after a modification: "OrderDefMode" -1 and 0 free the order
// and its tool, other modes fix them; a missing support takes its trim away.
TEST_F(BlendCtrlDispatchTest, TheRefreshFollowsOrderModeAndSupports) {
    Make();
    struct Case {
        int mode;
        bool own;
    } cases[] = {{-1, true}, {0, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        SetInt(u"OrderDefMode", c.mode);
        EXPECT_EQ(Value(u"ApproxOrder")->IsEnabled(), c.own) << c.mode;
        EXPECT_EQ(Value(u"OrderToolSupport")->IsEnabled(), c.own) << c.mode;
    }
    Group()->SetBool(BlendDispatchTestW(u"TrimBase"), true);
    SetDouble(u"SmoothingFactor", 0.5);
    EXPECT_FALSE(GetBool(u"TrimBase"));
    EXPECT_FALSE(Value(u"TrimBase")->IsEnabled());
    // Continuity 0 on a side takes its blend mode and inversion away.
    Group()->SetBool(BlendDispatchTestW(u"IndividualContinuities"), true);
    Group()->SetInt(BlendDispatchTestW(u"Edge1Continuity"), 0);
    Group()->SetInt(BlendDispatchTestW(u"Edge2Continuity"), 2);
    SetDouble(u"SmoothingFactor", 0.25);
    EXPECT_FALSE(Value(u"BlendMode1")->IsEnabled());
    EXPECT_FALSE(Value(u"Invert1")->IsEnabled());
    EXPECT_TRUE(Value(u"BlendMode2")->IsEnabled());
    EXPECT_TRUE(Value(u"Invert2")->IsEnabled());
}

// The factor enabled states: a useful boundary curve fixes the factors of
// its corners whatever the continuities; CLC mode 4 fixes side 2's, 6 and 7
// both sides'.
TEST_F(BlendCtrlDispatchTest, FactorEnabledStatesOfTheRefresh) {
    Make();
    struct Case {
        bool useful1;
        bool useful2;
        int clc;
        bool a1, a2, e1, e2;
    } cases[] = {
        {false, false, 0, true, true, true, true},   {true, false, 0, false, false, true, true},
        {false, true, 0, true, true, false, false},  {false, false, 4, true, false, true, false},
        {false, false, 6, false, false, false, false}, {false, false, 7, false, false, false, false},
    };
    for (const Case& c : cases) {
        Group()->SetInt(BlendDispatchTestW(u"Edge1Continuity"), 2);
        Group()->SetInt(BlendDispatchTestW(u"Edge2Continuity"), 2);
        Group()->SetBool(BlendDispatchTestW(u"Boundary1Useful"), c.useful1);
        Group()->SetBool(BlendDispatchTestW(u"Boundary2Useful"), c.useful2);
        Group()->SetInt(BlendDispatchTestW(u"CLCMode"), c.clc);
        m_control->OnParameterChanged(true, IdOf(u"SmoothingFactor"));
        const std::string what = "useful " + std::to_string(c.useful1) + std::to_string(c.useful2) + ", CLC " +
                                 std::to_string(c.clc);
        EXPECT_EQ(Value(u"TensionFactorA1")->IsEnabled(), c.a1) << what;
        EXPECT_EQ(Value(u"CurvatureFactorA1")->IsEnabled(), c.a1) << what;
        EXPECT_EQ(Value(u"TensionFactorA2")->IsEnabled(), c.a2) << what;
        EXPECT_EQ(Value(u"CurvatureFactorA2")->IsEnabled(), c.a2) << what;
        EXPECT_EQ(Value(u"TensionFactorE1")->IsEnabled(), c.e1) << what;
        EXPECT_EQ(Value(u"CurvatureFactorE1")->IsEnabled(), c.e1) << what;
        EXPECT_EQ(Value(u"TensionFactorE2")->IsEnabled(), c.e2) << what;
        EXPECT_EQ(Value(u"CurvatureFactorE2")->IsEnabled(), c.e2) << what;
    }
}

}  // namespace

namespace {

// The command tells the dialog how its transaction went: "TransactionSuccess"
// 3 or 4 (through the dispatch, as a dependency update) makes the result
// outdated; other codes do not.
TEST_F(BlendCtrlDispatchTest, ATransactionOfCodeThreeOutdatesTheResult) {
    Make();
    struct Case {
        int code;
        bool outdated;
    } cases[] = {{3, true}, {4, true}, {0, false}, {1, false}};
    for (const Case& c : cases) {
        Group()->needsApply = false;
        Group()->SetInt(BlendDispatchTestW(u"TransactionSuccess"), c.code);
        m_control->OnParameterChanged(false, IdOf(u"TransactionSuccess"));
        EXPECT_EQ(Group()->needsApply, c.outdated) << c.code;
    }
}

// The normal tolerance, changed in the dialog, bounds the initial angle
// tolerance below 0.1 degree and sets it to 0.1 degree above.
TEST_F(BlendCtrlDispatchTest, TheNormalToleranceBoundsTheInitialAngle) {
    Make();
    struct Case {
        double normal;
        double initialBefore;
        double initialAfter;
    } cases[] = {{0.0005, 0.001, 0.0005}, {0.01, 0.0001, 0.001745329252}, {0.0005, 0.0002, 0.0002}};
    for (const Case& c : cases) {
        Group()->SetDouble(BlendDispatchTestW(u"InitialAngleTolerance"), c.initialBefore);
        SetDouble(u"NewNormalTolerance", c.normal);
        EXPECT_DOUBLE_EQ(GetDouble(u"NewNormalTolerance"), c.normal);
        EXPECT_NEAR(GetDouble(u"InitialAngleTolerance"), c.initialAfter, 1e-15) << c.normal;
    }
}

}  // namespace
