// The blend-curve controller over a blend-curve operator on a stand-in
// document: the group it builds (against the operator's own list, so a
// misspelt name fails instead of switching a rule off), the coupling of the
// two ends' factors through the modifier keys, the continuity and
// overcrowning rules, the tension directions taken from where the curves
// were picked, and the tools placed on the blend's control polygon.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "features/surface/RynBlendCrvOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUIBlendCrvCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

std::string BlendCrvCtrlNarrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

class BlendCrvControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        zh::ResetInputState();
        m_op = HevKrMakeRef<RynBlendCrvOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
    }
    void TearDown() override {
        zh::ResetInputState();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
    }
    void Make() {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorBlendCrv"), HevKrWString(u"BlendCrv"), false);
        m_control = HevKrMakeRef<RynUIBlendCrvCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorBlendCrvDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(HevKrWString(name)).Get(); }
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    double Double(const char16_t* name) const { return Group()->GetDouble(HevKrWString(name)); }
    int Int(const char16_t* name) const { return Group()->GetInt(HevKrWString(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(HevKrWString(name)); }
    // The value set, then its change as the dialog sends it.
    void ChangeDouble(const char16_t* name, double value) {
        Group()->SetDouble(HevKrWString(name), value);
        controller_dialog_test::PostChange(Group(), Find(name));
    }
    void ChangeInt(const char16_t* name, int value) {
        Group()->SetInt(HevKrWString(name), value);
        controller_dialog_test::PostChange(Group(), Find(name));
    }
    void ChangeBool(const char16_t* name, bool value) {
        Group()->SetBool(HevKrWString(name), value);
        controller_dialog_test::PostChange(Group(), Find(name));
    }
    // The object picked into the group's input at the point.
    void Pick(const char16_t* name, const CRhinoObject* object, const ON_3dPoint& at) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Find(name));
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
        input->SetItemPickPoint(Krx3DPoint(at.x, at.y, at.z), input->GetBRepAccessCount() - 1);
        controller_dialog_test::PostChange(Group(), input);
    }

    HevKrRefPtr<RynBlendCrvOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIBlendCrvCtrl> m_control;
};

}  // namespace

TEST_F(BlendCrvControllerTest, TheGroupHoldsEveryNameTheReactionsUseAndTheOperatorHasThem) {
    Make();
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynBlendCrv"));
    for (const char16_t* name : RynUIBlendCrvCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> child;
        m_list->FindChild(HevKrWString(name), child);
        EXPECT_TRUE(child) << "the operator has no " << BlendCrvCtrlNarrow(name);
    }
    for (const char16_t* name : RynUIBlendCrvCtrl::GetLookedUpNames()) {
        EXPECT_NE(Find(name), nullptr) << "the group has no " << BlendCrvCtrlNarrow(name);
    }
    // The tools start hidden; the factors have their ranges.
    for (const char16_t* name : {u"TensionSupport1", u"TensionSupport2", u"TenG2Support1", u"TenG2Support2"}) {
        ASSERT_NE(Value(name), nullptr);
        EXPECT_FALSE(Value(name)->IsVisible()) << BlendCrvCtrlNarrow(name);
    }
    EXPECT_DOUBLE_EQ(Value(u"TensionFactor1")->GetMinimum(), 0.01);
    EXPECT_DOUBLE_EQ(Value(u"TensionCrvFac2")->GetMinimum(), -100.0);
    EXPECT_DOUBLE_EQ(Value(u"TensionCrvFac2")->GetMaximum(), 100.0);
    EXPECT_DOUBLE_EQ(Value(u"ToolPosPar1")->GetMaximum(), 10000.0);
}

// Changing a factor of one end from 1.0 to 1.5 while its partner is 2.0:
// Shift shifts the partner by the change, Ctrl gives it the same value, no
// key leaves it.
TEST_F(BlendCrvControllerTest, TheModifierKeysCoupleTheFactorsOfTheTwoEnds) {
    const struct {
        const char16_t* changed;
        const char16_t* partner;
        bool shift;
        bool ctrl;
        double expected;
    } cases[] = {
        {u"TensionFactor1", u"TensionFactor2", true, false, 2.5},
        {u"TensionFactor1", u"TensionFactor2", false, true, 1.5},
        {u"TensionFactor1", u"TensionFactor2", true, true, 1.5},
        {u"TensionFactor1", u"TensionFactor2", false, false, 2.0},
        {u"TensionFactor2", u"TensionFactor1", true, false, 2.5},
        {u"TensionCrvFac1", u"TensionCrvFac2", true, false, 2.5},
        {u"TensionCrvFac2", u"TensionCrvFac1", false, true, 1.5},
    };
    Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(BlendCrvCtrlNarrow(c.changed) + (c.shift ? " shift" : "") + (c.ctrl ? " ctrl" : ""));
        // The snapshot the coupling shifts from: the values as last changed.
        ChangeDouble(c.partner, 2.0);
        ChangeDouble(c.changed, 1.0);
        controller_test::HeldKeys keys(c.shift, c.ctrl);
        ChangeDouble(c.changed, 1.5);
        EXPECT_NEAR(Double(c.partner), c.expected, 1e-12);
    }
}

TEST_F(BlendCrvControllerTest, OneContinuityFollowsTheOtherUnlessTheyAreIndividual) {
    Make();
    ChangeBool(u"IndividualContinuities", false);
    ChangeInt(u"BlendCrvEdgeCond2", 2);
    EXPECT_EQ(Int(u"BlendCrvEdgeCond1"), 2);
    ChangeInt(u"BlendCrvEdgeCond1", 3);
    EXPECT_EQ(Int(u"BlendCrvEdgeCond2"), 3);
    ChangeBool(u"IndividualContinuities", true);
    ChangeInt(u"BlendCrvEdgeCond1", 1);
    EXPECT_EQ(Int(u"BlendCrvEdgeCond2"), 3);
    // Clearing the switch makes the second the first again.
    ChangeBool(u"IndividualContinuities", false);
    EXPECT_EQ(Int(u"BlendCrvEdgeCond2"), 1);
}

TEST_F(BlendCrvControllerTest, OvercrowningSetsTheEndsToPositionAndTheFactorsToItsDefaults) {
    Make();
    ChangeInt(u"BlendCrvEdgeCond1", 2);
    ChangeBool(u"OvercrowningChecked", true);
    EXPECT_EQ(Int(u"BlendCrvEdgeCond1"), 0);
    EXPECT_EQ(Int(u"BlendCrvEdgeCond2"), 0);
    EXPECT_DOUBLE_EQ(Double(u"TensionFactor1"), 0.1);
    EXPECT_DOUBLE_EQ(Double(u"TensionFactor2"), 0.1);
    EXPECT_DOUBLE_EQ(Double(u"TensionCrvFac1"), 0.2);
    EXPECT_DOUBLE_EQ(Double(u"TensionCrvFac2"), 0.2);
    ChangeInt(u"BlendCrvEdgeCond1", 1);
    ChangeBool(u"OvercrowningChecked", false);
    for (const char16_t* name : {u"TensionFactor1", u"TensionFactor2", u"TensionCrvFac1", u"TensionCrvFac2"}) {
        EXPECT_DOUBLE_EQ(Double(name), 1.0) << BlendCrvCtrlNarrow(name);
    }
    EXPECT_EQ(Int(u"BlendCrvEdgeCond1"), 1) << "switching off leaves the continuities";
}

// Where a curve was picked decides which way the blend leaves it: at an end
// (the pick snapped there, the curves far apart) away from the curve, in
// between (crossing curves, no snapping) the side of the chord.
TEST_F(BlendCrvControllerTest, ThePickDecidesTheTensionDirections) {
    const struct {
        const char* what;
        ON_3dPoint a0, a1, pickA;
        ON_3dPoint b0, b1, pickB;
        bool invert1, invert2;
        double position1, position2;
    } cases[] = {
        // A ends at x = 40, B starts at x = 60: A's end, B's start.
        {"end to start", {0, 80, 0}, {40, 80, 0}, {38, 80, 0}, {60, 100, 0}, {100, 100, 0}, {62, 100, 0},
         false, true, 1.0, 0.0},
        // A picked at its start, B at its end.
        {"start to end", {0, 80, 0}, {40, 80, 0}, {1, 80, 0}, {60, 100, 0}, {100, 100, 0}, {99, 100, 0},
         true, false, 0.0, 1.0},
        // Crossing at (20, 0): picks inside both, chord (10, 5, 0).
        {"inside", {0, 0, 0}, {40, 0, 0}, {10, 0, 0}, {20, -10, 0}, {20, 10, 0}, {20, 5, 0},
         false, true, 0.25, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_op = HevKrMakeRef<RynBlendCrvOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
        Make();
        Pick(u"BlendCrvInput1", AddLine(c.a0, c.a1), c.pickA);
        Pick(u"BlendCrvInput2", AddLine(c.b0, c.b1), c.pickB);
        EXPECT_EQ(Bool(u"TensionInvert1"), c.invert1);
        EXPECT_EQ(Bool(u"TensionInvert2"), c.invert2);
        EXPECT_NEAR(Double(u"ToolPosPar1"), c.position1, 1e-9);
        EXPECT_NEAR(Double(u"ToolPosPar2"), c.position2, 1e-9);
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
}

// The tension tools sit at the blend's ends, along its first and last legs,
// their size the leg divided by the factor; an end of position continuity
// gets size 0; the second-order tools sit on the second points.
TEST_F(BlendCrvControllerTest, TheToolsSitOnTheBlendsControlPolygon) {
    Make();
    Pick(u"BlendCrvInput1", AddLine(ON_3dPoint(0, 80, 0), ON_3dPoint(40, 80, 0)), ON_3dPoint(38, 80, 0));
    Pick(u"BlendCrvInput2", AddLine(ON_3dPoint(60, 100, 0), ON_3dPoint(100, 100, 0)), ON_3dPoint(62, 100, 0));
    for (int cond1 : {0, 2}) {
        SCOPED_TRACE(cond1);
        ChangeBool(u"IndividualContinuities", true);
        ChangeInt(u"BlendCrvEdgeCond1", cond1);
        ChangeInt(u"BlendCrvEdgeCond2", 2);
        ChangeDouble(u"TensionFactor1", 1.0);
        ChangeDouble(u"TensionFactor2", 2.0);
        m_control->UpdateTensionTools();
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        ASSERT_TRUE(m_op->ComputeBlendCurve(curve));
        const int n = curve->GetNumberOfControlPoints();
        ASSERT_GT(n, 3);
        Krx3DPoint c0, c1, cn2, cn1;
        curve->GetControlPoint(0, 0, c0);
        curve->GetControlPoint(0, 1, c1);
        curve->GetControlPoint(0, n - 2, cn2);
        curve->GetControlPoint(0, n - 1, cn1);
        HevKrParValueAccess tool1(Group(), HevKrWString(u"TensionSupport1"));
        HevKrParValueAccess tool2(Group(), HevKrWString(u"TensionSupport2"));
        Krx3DPoint p;
        Krx3DDirection d;
        double size = -1.0;
        tool1.GetPointDirectionValue(p, d, size);
        EXPECT_NEAR((p - c0).Length(), 0.0, 1e-9);
        EXPECT_NEAR(d.Dot(c1 - c0), (c1 - c0).Length(), 1e-9);
        EXPECT_NEAR(size, cond1 == 0 ? 0.0 : (c1 - c0).Length(), 1e-9);
        tool2.GetPointDirectionValue(p, d, size);
        EXPECT_NEAR((p - cn1).Length(), 0.0, 1e-9);
        EXPECT_NEAR(size, (cn2 - cn1).Length() / 2.0, 1e-9);
        HevKrParValueAccess second2(Group(), HevKrWString(u"TenG2Support2"));
        second2.GetPointDirectionValue(p, d, size);
        EXPECT_NEAR((p - cn2).Length(), 0.0, 1e-9);
        m_control->UpdateToolVisibility();
        EXPECT_TRUE(Value(u"TensionSupport1")->IsVisible());
        EXPECT_EQ(Value(u"TenG2Support1")->IsVisible(), cond1 > 1);
        EXPECT_TRUE(Value(u"TenG2Support2")->IsVisible());
    }
    // Overcrowning of type 2 hides the tension tools and shows the plane.
    ChangeBool(u"OvercrowningChecked", true);
    Group()->SetInt(HevKrWString(u"OvercrowningType"), 2);
    m_control->UpdateToolVisibility();
    EXPECT_FALSE(Value(u"TensionSupport1")->IsVisible());
    EXPECT_FALSE(Value(u"TensionSupport2")->IsVisible());
    EXPECT_TRUE(Value(u"OvercrowningDirection")->IsVisible());
}
