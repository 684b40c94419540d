// The curve offset, projection and intersection controllers over the real
// operators' parameter lists, in headless dialogs on a stand-in document:
// their groups, the selection inputs against listings written from their
// tables, every name they look up present in the operator's list, driven
// picks, Preview and OK, undo steps only while OK is on, and the edge cases
// of each: the coupled offsets and Ctrl, the parallel mode, the normal
// projection chosen by the direction, the STL warning, the ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUICrvOffsetCtrl.h"
#include "interaction/controllers/RynUIIntersectionCtrl.h"
#include "interaction/controllers/RynUIProjectionCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"

namespace {

HevKrWString CcW(const char16_t* text) { return HevKrWString(text); }

// Adds the counters steps and stepsWithoutOk to the controller under test. Make returns this type
// so that a test can read them, while the fixture holds the same object through its base class.
template <class Control>
using CcCounting = controller_test::StepCounting<Control>;

// One selection input as its table gives it.
struct CcInput {
    // Looked up in the control's group, and also printed as the label of a failed expectation.
    const char16_t* name;
    const char16_t* prompt;
    // A maximum of 0 does not forbid picking: InputCurve is listed with 1 and 0, and one picked
    // line is enough there to turn OK on.
    int minimum, maximum;
    bool countReport;
    int kind;
    bool assemble;
    // Type codes that IsAllowedType must accept, then those it must refuse. A code in neither list
    // is not checked for that input.
    std::vector<int> accepted;
    std::vector<int> refused;
    bool flag;
};

// A creator that keeps every type, so that a definition of any type can be
// listed.
class CcAnyTypeCreator : public HevKrFeatureCreator {
public:
    // Gives back a null reference, so this creator can list definitions but cannot build
    // operators. The STL test hands its definition a finished operator through Init instead.
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override { return {}; }
    int GetTypeCode(const HevKrWString&) override { return 0; }
    HevKrWString GetCommandName(const HevKrWString&) override { return {}; }
    HevKrWString GetModelingCommandName() override { return {}; }
    HevKrWString GetTypeName(int) override { return {}; }
    // The one answer here that is neither empty nor zero.
    int GetFlag(const HevKrWString&) override { return 1; }
};

// Holds one dialog at a time, with its operator, controller and listener. Two parameter lists are
// in play: m_list belongs to the operator, and Group() is the controller's own list made from it.
// A value written to one is not to be expected in the other, so tests choose the list on purpose.
class CurveControllersTest : public StandInDocumentTest {
protected:
    // Takes things down from the outside in: the listener lets go before the dialog it listens to
    // is disconnected, and the base class ends last. Both pointers are tested because some tests
    // assemble the dialog by hand and never create a listener. The message handler is a shared
    // instance, so messages left in it would reach the next test.
    void TearDown() override {
        if (m_listener) m_listener->UnsubscribeAll();
        if (m_dialog) m_dialog->Disconnect();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        StandInDocumentTest::TearDown();
    }
    // Builds the chain in the order it depends on: the operator creates its list, the controller
    // is made from that list, and the dialog is assembled around both. Values that the controller
    // must find on opening cannot be set through this method, because it runs straight through to
    // the set-up. Such tests repeat the steps themselves.
    template <class Operator, class Control>
    HevKrRefPtr<CcCounting<Control>> Make(const char* name) {
        auto op = HevKrMakeRef<Operator>();
        // Fills m_list by reference. The operator must then be given the list explicitly, and the
        // controller takes it in its constructor.
        op->CreateParameterList(m_list);
        EXPECT_TRUE(m_list);
        op->SetParameterList(m_list);
        m_op = op;
        auto control = HevKrMakeRef<CcCounting<Control>>(m_list.Get());
        m_control = control;
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString(name), CcW(u"Curves"), false);
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        // Runs last, when dialog, controller and listener are all in place, since the opening
        // rules of the controller are applied here.
        controller_dialog_test::PostSetUp(Group());
        return control;
    }
    // A bare pointer into the list that the controller owns. It needs m_control to be set and must
    // not be kept after the controller is replaced, as happens in the test that makes two dialogs.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Null both when the name is missing and when the parameter exists but is not a selection
    // input, so a test for null covers name and kind together.
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(CcW(name)).Get());
    }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(CcW(name)).Get());
    }
    // Reports a change as the dialog would, without writing a value: the new value has to be in
    // the group already. The extra reference keeps the group alive while the handlers run. A
    // failed assertion leaves only this function, so callers that depend on it wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Change(const char16_t* name, int mode = 0) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(CcW(name));
        ASSERT_TRUE(parameter) << QString::fromUtf16(name).toStdString();
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter.Get(), mode, 0, 0, false);
    }
    // Writes and then reports, as a user's edit does. Tests that call SetDouble on the group
    // directly skip the report, which lets them prepare a state before the rule they want to see
    // is triggered.
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(CcW(name), value);
        Change(name);
    }
    // Adds the object to what the input already holds and reports the change. The null check comes
    // first because the objects are usually created in the argument itself.
    void Pick(const char16_t* input, const CRhinoObject* object) {
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input(input)->AddBRepAccess(item.Get());
        Change(input);
    }
    // A horizontal square of 100 by 100 units, centred on the z axis at the given height. With the
    // last argument of SetExtents true, the surface's domain follows its extents, so parameters
    // equal lengths. NewFace copies the surface, so the local one may go out of scope.
    CRhinoObject* AddPlane(double z) {
        ON_PlaneSurface plane(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)));
        plane.SetExtents(0, ON_Interval(-50, 50), true);
        plane.SetExtents(1, ON_Interval(-50, 50), true);
        ON_Brep brep;
        brep.NewFace(plane);
        return Doc()->AddBrepObject(brep);
    }
    // The inputs as the table lists them, then every looked-up name in the
    // operator's list with its kind.
    void ExpectInputs(const std::vector<CcInput>& inputs) {
        // A missing input ends the whole check at that row, since nothing after it could be read;
        // a wrong property is only noted and the remaining rows still run.
        for (const CcInput& c : inputs) {
            const std::string what = QString::fromUtf16(c.name).toStdString();
            HevKrParUISelInfo* input = Input(c.name);
            ASSERT_NE(input, nullptr) << what;
            EXPECT_EQ(input->GetPrompt(), CcW(c.prompt)) << what;
            EXPECT_EQ(input->GetMinimumCount(), c.minimum) << what;
            EXPECT_EQ(input->GetMaximumCount(), c.maximum) << what;
            EXPECT_EQ(input->GetCountReportFlag(), c.countReport) << what;
            EXPECT_EQ(input->GetSelectionKind(), c.kind) << what;
            // No listed input allows a multiple pick, so this is the same expectation for all rows
            // rather than a column of the table.
            EXPECT_FALSE(input->IsMultiplePick()) << what;
            EXPECT_EQ(input->GetSelectionFlag(), c.flag) << what;
            for (int type : c.accepted) EXPECT_TRUE(input->IsAllowedType(type)) << what << " " << type;
            for (int type : c.refused) EXPECT_FALSE(input->IsAllowedType(type)) << what << " " << type;
        }
    }
    // Linked names must exist in the operator's list and in the group, with Approximation1_2 as
    // the one name that may be absent from the group. Looked-up names are checked in both lists
    // too, so renaming a parameter on either side shows up here and not as a failed lookup at run
    // time.
    void ExpectNamesInOperatorList(const std::vector<RynLookedUpName>& names, const std::vector<const char16_t*>& linked) {
        for (const char16_t* name : linked) {
            EXPECT_TRUE(m_list->FindParameter(CcW(name))) << QString::fromUtf16(name).toStdString();
            EXPECT_TRUE(Group()->FindParameter(CcW(name)) || CcW(name) == CcW(u"Approximation1_2"))
                << QString::fromUtf16(name).toStdString();
        }
        ExpectLookedUpNamesIn(*Group(), names);
        for (const RynLookedUpName& looked : names) {
            EXPECT_TRUE(m_list->FindParameter(CcW(looked.name), -1)) << QString::fromUtf16(looked.name).toStdString();
        }
    }

    // The operator's parameters. Tests that set opening values write here before the controller
    // exists; later edits go to Group().
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrBuildOperator> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    // Held by base class so that one fixture serves all three controllers. It also keeps the
    // controller alive in tests that ignore what Make returns.
    HevKrRefPtr<HevKrUIControl> m_control;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
};

// ---------------------------------------------------------------- curve offset

TEST_F(CurveControllersTest, TheCurveOffsetSetsUpItsGroupInputsAndRanges) {
    auto control = Make<RynCrvOffsetOperator, RynUICrvOffsetCtrl>("ZorCrvOffset");
    EXPECT_EQ(Group()->GetName(), CcW(u"RynCrvOffset"));
    EXPECT_EQ(control->GetKindCode(), 4);
    EXPECT_TRUE(Group()->storeSettings);
    // Curve and support must not take each other's objects: codes 5 and 6 are refused by the first
    // input and accepted by the second, and 2, 3 and 4 the other way round.
    ExpectInputs({{u"InputCurve", u"SelectionPromptCurve", 1, 0, false, 0, true, {2, 3, 4}, {5, 6}, true},
                  {u"Support", u"SelectionPromptSupport", 1, 0, false, 0, true, {5, 6, 13}, {2, 3, 4}, false}});
    ExpectNamesInOperatorList(RynUICrvOffsetCtrl::GetLookedUpNames(), RynUICrvOffsetCtrl::GetLinkedNames());
    // Both offsets may be negative, down to -10000. The sign is only taken away once a support is
    // picked, which a later test follows.
    const struct {
        const char16_t* name;
        double minimum, maximum;
    } ranges[] = {{u"OffsetValue1", -10000, 10000}, {u"OffsetValue2", -10000, 10000}, {u"ApproxTolerance", 0.001, 100},
                  {u"ApproxOrder", 3, 16},          {u"MinimumWidth", 0.1, 10}};
    for (const auto& r : ranges) {
        HevKrParUIValue* value = Value(r.name);
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->GetMinimum(), r.minimum) << QString::fromUtf16(r.name).toStdString();
        EXPECT_DOUBLE_EQ(value->GetMaximum(), r.maximum) << QString::fromUtf16(r.name).toStdString();
    }
    EXPECT_FALSE(Value(u"InputDirection")->IsVisible());
    EXPECT_FALSE(Value(u"OffsetPos1Tool")->IsVisible());
    // Without a curve neither Preview nor OK.
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
}

TEST_F(CurveControllersTest, OpeningWithoutACurveCopiesTheFirstOffsetIntoTheSecond) {
    // The operator's list before the dialog is made: offsets 4 and 9.
    auto op = HevKrMakeRef<RynCrvOffsetOperator>();
    op->CreateParameterList(m_list);
    op->SetParameterList(m_list);
    m_list->SetDouble(CcW(u"OffsetValue1"), 4.0);
    m_list->SetDouble(CcW(u"OffsetValue2"), 9.0);
    m_op = op;
    // The controller is made after the two values are stored, because it is the opening that must
    // act on them.
    auto control = HevKrMakeRef<CcCounting<RynUICrvOffsetCtrl>>(m_list.Get());
    m_control = control;
    m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorCrvOffset"), CcW(u"Curves"), false);
    controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
    controller_dialog_test::PostSetUp(Group());
    // From 4 and 9 the second offset becomes 4. The two are then equal, and so the dialog opens
    // coupled.
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue2")), 4.0);
    EXPECT_TRUE(control->AreOffsetsCoupled());
}

TEST_F(CurveControllersTest, CoupledOffsetsMoveTogetherAndCtrlUncouplesForOneChange) {
    auto control = Make<RynCrvOffsetOperator, RynUICrvOffsetCtrl>("ZorCrvOffset");
    ASSERT_NO_FATAL_FAILURE(Pick(u"InputCurve", AddLine({0, 0, 0}, {40, 0, 0})));
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    // Both values are made equal without a report, and the reported change that follows finds 3
    // and 3, which couples them. From there the test goes 4 and 4, then with Ctrl 6 and 4, then 6
    // and 5.
    Group()->SetDouble(CcW(u"OffsetValue1"), 3.0);
    Group()->SetDouble(CcW(u"OffsetValue2"), 3.0);
    SetDouble(u"OffsetValue1", 3.0);
    ASSERT_TRUE(control->AreOffsetsCoupled());
    SetDouble(u"OffsetValue1", 4.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue2")), 4.0);
    {
        // The key is held only within this block. The change of the second offset further down
        // therefore runs without Ctrl, and shows that the offsets stay apart because of the stored
        // state and not because of the key.
        controller_test::HeldKeys ctrl(false, true);
        SetDouble(u"OffsetValue1", 6.0);
    }
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue1")), 6.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue2")), 4.0);
    EXPECT_FALSE(control->AreOffsetsCoupled());
    // Apart, a change moves only its own offset.
    SetDouble(u"OffsetValue2", 5.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue1")), 6.0);
    EXPECT_EQ(control->stepsWithoutOk, 0);
    // Without this the line above would also pass if no undo step had been made at all.
    EXPECT_GT(control->steps, 0);
}

TEST_F(CurveControllersTest, ASupportMakesOffsetsPositiveAndTheParallelModeKeepsThemEqual) {
    auto control = Make<RynCrvOffsetOperator, RynUICrvOffsetCtrl>("ZorCrvOffset");
    ASSERT_NO_FATAL_FAILURE(Pick(u"InputCurve", AddLine({0, 0, 0}, {40, 0, 0})));
    // Set after the curve and before the support, since picking the support is what applies the
    // rule: -5 becomes 5, -7 becomes 7, and ToggleSide is cleared.
    Group()->SetDouble(CcW(u"OffsetValue1"), -5.0);
    Group()->SetDouble(CcW(u"OffsetValue2"), -7.0);
    Group()->SetBool(CcW(u"ToggleSide"), true);
    ASSERT_NO_FATAL_FAILURE(Pick(u"Support", AddPlane(0)));
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue1")), 5.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue2")), 7.0);
    EXPECT_FALSE(Group()->GetBool(CcW(u"ToggleSide")));
    // Choosing the parallel mode with 5 and 7 sets both to 7.
    Group()->SetInt(CcW(u"ParallelMode"), 1);
    Change(u"ParallelMode");
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue1")), 7.0);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue2")), 7.0);
    // In it, even with Ctrl, the other offset follows.
    {
        controller_test::HeldKeys ctrl(false, true);
        // The same key that separated the offsets in the previous test has no effect here: the
        // parallel mode needs equal offsets, so 2 goes to the first one as well.
        SetDouble(u"OffsetValue2", 2.0);
    }
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"OffsetValue1")), 2.0);
    // The fields of a curve on a support.
    EXPECT_TRUE(Value(u"ParallelMode")->IsEnabled());
    // The support now supplies the direction, so the field for it stays hidden.
    EXPECT_FALSE(Value(u"InputDirection")->IsVisible());
    EXPECT_TRUE(Value(u"OffsetPos1Tool")->IsVisible());
    // Switching the normal on disables and clears the extrapolation.
    Group()->SetBool(CcW(u"Extrapolation"), true);
    // Extrapolation was switched on just before, so that finding it off afterwards proves it was
    // cleared and not merely never set.
    Group()->SetBool(CcW(u"SurfaceNormal"), true);
    Change(u"SurfaceNormal");
    EXPECT_FALSE(Group()->GetBool(CcW(u"Extrapolation")));
    EXPECT_FALSE(Value(u"Extrapolation")->IsEnabled());
    // It was enabled a few lines earlier, so the normal has locked this field too.
    EXPECT_FALSE(Value(u"ParallelMode")->IsEnabled());
    EXPECT_EQ(control->stepsWithoutOk, 0);
}

TEST_F(CurveControllersTest, TheStartToolDraggedPastTheEndLeavesTheInterval) {
    auto control = Make<RynCrvOffsetOperator, RynUICrvOffsetCtrl>("ZorCrvOffset");
    ASSERT_NO_FATAL_FAILURE(Pick(u"InputCurve", AddLine({0, 0, 0}, {40, 0, 0})));
    Group()->SetDouble(CcW(u"EndParameter"), 0.5);
    // The end lies at 0.5, which is x = 20 on the line of length 40. It is written to both lists
    // so that controller and operator agree on the interval.
    m_list->SetDouble(CcW(u"EndParameter"), 0.5);
    // The start tool at x = 30 (three quarters of the line): past the end.
    HevKrParValueAccess(m_list.Get(), CcW(u"OffsetPos1Tool"))
        .SetPointDirectionValue(Krx3DPoint(30, 0, 0), Krx3DDirection(0, 1, 0), 1.0);
    HevKrParValueAccess(Group(), CcW(u"OffsetPos1Tool"))
        .SetPointDirectionValue(Krx3DPoint(30, 0, 0), Krx3DDirection(0, 1, 0), 1.0);
    // A tool at x = 30 stands for 30 / 40 = 0.75, beyond the end at 0.5. The call answers false
    // and StartParameter keeps its 0.
    EXPECT_FALSE(control->TakeParameterFromTool(0));
    EXPECT_DOUBLE_EQ(Group()->GetDouble(CcW(u"StartParameter")), 0.0);
    // At x = 10 it is taken: a quarter.
    HevKrParValueAccess(m_list.Get(), CcW(u"OffsetPos1Tool"))
        .SetPointDirectionValue(Krx3DPoint(10, 0, 0), Krx3DDirection(0, 1, 0), 1.0);
    HevKrParValueAccess(Group(), CcW(u"OffsetPos1Tool"))
        .SetPointDirectionValue(Krx3DPoint(10, 0, 0), Krx3DDirection(0, 1, 0), 1.0);
    EXPECT_TRUE(control->TakeParameterFromTool(0));
    // 10 / 40 = 0.25. The value is found from a point on the curve, hence a tolerance and not an
    // exact comparison.
    EXPECT_NEAR(Group()->GetDouble(CcW(u"StartParameter")), 0.25, 1e-6);
    // Index 0 reached the first offset tool; an index past the two tools is refused.
    EXPECT_FALSE(control->TakeParameterFromTool(2));
}

TEST_F(CurveControllersTest, BothReferencePointsHideTheToolsAndDisableTheOffsets) {
    Make<RynCrvOffsetOperator, RynUICrvOffsetCtrl>("ZorCrvOffset");
    ASSERT_NO_FATAL_FAILURE(Pick(u"InputCurve", AddLine({0, 0, 0}, {40, 0, 0})));
    // One reference point already fixes the offset at its end, so OffsetValue1 is locked while the
    // tool can still be shown. Only the second point hides the tools.
    ASSERT_NO_FATAL_FAILURE(Pick(u"ReferencePoint1", AddPoint(5, 3, 0)));
    EXPECT_TRUE(Value(u"OffsetPos1Tool")->IsVisible());
    EXPECT_FALSE(Value(u"OffsetValue1")->IsEnabled());
    ASSERT_NO_FATAL_FAILURE(Pick(u"ReferencePoint2", AddPoint(35, 6, 0)));
    EXPECT_FALSE(Value(u"OffsetPos1Tool")->IsVisible());
    EXPECT_FALSE(Value(u"OffsetPos2Tool")->IsVisible());
    EXPECT_FALSE(Value(u"OffsetValue1")->IsEnabled());
    EXPECT_FALSE(Value(u"OffsetValue2")->IsEnabled());
    // The normal on clears the second point.
    Group()->SetBool(CcW(u"SurfaceNormal"), true);
    Change(u"SurfaceNormal");
    // Only the second point goes; the first one keeps its single object.
    EXPECT_EQ(Input(u"ReferencePoint2")->GetBRepAccessCount(), 0);
    EXPECT_EQ(Input(u"ReferencePoint1")->GetBRepAccessCount(), 1);
}

// ---------------------------------------------------------------- projection

TEST_F(CurveControllersTest, TheProjectionSetsUpItsGroupInputsAndLimits) {
    auto control = Make<RynProjectionOperator, RynUIProjectionCtrl>("ZorProjection");
    EXPECT_EQ(Group()->GetName(), CcW(u"RynProfile"));
    EXPECT_EQ(control->GetKindCode(), 4);
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_TRUE(Group()->optionSettings);
    // The projection sets no selection flag: both keep the input's own.
    ExpectInputs({{u"InputCurve", u"CurveSelection", 1, 0, true, 0, true, {2, 3, 4}, {5, 6}, true},
                  {u"Support", u"SupportSelection", 1, 0, true, 0, true, {5, 6, 11, 13}, {2, 3, 4}, true}});
    ExpectNamesInOperatorList(RynUIProjectionCtrl::GetLookedUpNames(), RynUIProjectionCtrl::GetLinkedNames());
    // One degree in radians. The angle limits are stored in radians, so 80 degrees is compared as
    // about 1.396.
    const double degree = 0.017453292519943295;
    const struct {
        const char16_t* name;
        double minimum, maximum;
    } limits[] = {{u"AngleCorrectionLimit", degree, 80 * degree},
                  {u"AngleOrigParLimit", 50 * degree, 90 * degree},
                  {u"RelExtrapolLimit", 0.01, 1.0},
                  {u"Order", 4, 16},
                  {u"ApproxTolerance", 0.0001, 10}};
    for (const auto& l : limits) {
        HevKrParUIValue* value = Value(l.name);
        ASSERT_NE(value, nullptr);
        // The expected angles are products and carry rounding, so these limits are compared within
        // 1e-12.
        EXPECT_NEAR(value->GetMinimum(), l.minimum, 1e-12) << QString::fromUtf16(l.name).toStdString();
        EXPECT_NEAR(value->GetMaximum(), l.maximum, 1e-12) << QString::fromUtf16(l.name).toStdString();
    }
}

// The direction of the offset and of the projection is picked through a
// pick input of its own ("_Sel"): one object, no step of the selection
// sequence, its picks reaching the controller as changes of the direction.
// The offset's is enabled only without a support.
TEST_F(CurveControllersTest, EachDirectionIsPickedThroughAPickInputOfItsOwn) {
    // Both dialogs are run in one test. The projection comes first, while the fixture is still
    // empty; the offset then replaces it.
    for (const bool offset : {false, true}) {
        const char16_t* name = offset ? u"InputDirection" : u"Direction";
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        // On the second pass the first dialog is still connected. It has to be released before
        // Make overwrites the pointers to it and its listener.
        if (m_dialog) {
            m_listener->UnsubscribeAll();
            m_dialog->Disconnect();
        }
        if (offset) {
            Make<RynCrvOffsetOperator, RynUICrvOffsetCtrl>("ZorCrvOffset");
        } else {
            Make<RynProjectionOperator, RynUIProjectionCtrl>("ZorProjection");
        }
        const std::u16string pickName = std::u16string(name) + u"_Sel";
        HevKrParUISelInfo* pick = Input(pickName.c_str());
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->GetPrompt(), CcW(u"PlaneLineSelection"));
        EXPECT_EQ(pick->GetMinimumCount(), 1);
        EXPECT_EQ(pick->GetMaximumCount(), 1);
        EXPECT_EQ(pick->GetSelectionKind(), 1);
        EXPECT_FALSE(pick->GetSelectionFlag()) << "not required";
        HevKrParUISelReq* request = m_control->GetSelectionRequest();
        ASSERT_NE(request, nullptr);
        for (int i = 0; i < request->GetInputCount(); ++i) EXPECT_NE(request->GetInput(i), pick) << i;
        int id = pick->GetFirstId();
        // Changes the id in place: what comes in as the id of the pick input goes out as the id of
        // the direction. This is how a pick made there is handled as a change of the direction.
        m_control->MapSelectionId(id);
        EXPECT_EQ(id, Value(name)->GetFirstId());
        if (offset) {
            EXPECT_TRUE(pick->IsEnabled());
            ASSERT_NO_FATAL_FAILURE(Pick(u"InputCurve", AddLine({0, 0, 0}, {40, 0, 0})));
            // The curve alone leaves the pick input enabled; it is the support that disables it.
            ASSERT_NO_FATAL_FAILURE(Pick(u"Support", AddPlane(0)));
            EXPECT_FALSE(pick->IsEnabled()) << "a support gives the offset's direction";
        }
    }
}

TEST_F(CurveControllersTest, TheDirectionVectorChoosesTheNormalProjection) {
    Make<RynProjectionOperator, RynUIProjectionCtrl>("ZorProjection");
    // The default is normal: the direction's vector became (0, 0, 0).
    Krx3DPoint point;
    Krx3DVector vector;
    HevKrParValueAccess(Group(), CcW(u"Direction")).GetPointAndDirection(point, vector);
    EXPECT_TRUE(Group()->GetBool(CcW(u"Normal")));
    EXPECT_LT(vector.Length(), 1e-12);
    // The cases alternate. Normal starts on, then must go off, on and off again, so each row needs
    // a real switch and none passes on a value left from the row before.
    const struct {
        Krx3DVector vector;
        bool normal;
    } cases[] = {{Krx3DVector(0, 0, 1), false}, {Krx3DVector(0, 0, 0), true}, {Krx3DVector(1, 2, 0), false}};
    for (const auto& c : cases) {
        HevKrParValueAccess(Group(), CcW(u"Direction")).SetAxis(Krx3DPoint(0, 0, 0), c.vector);
        Change(u"Direction");
        EXPECT_EQ(Group()->GetBool(CcW(u"Normal")), c.normal) << c.vector[0] << " " << c.vector[1] << " " << c.vector[2];
    }
}

TEST_F(CurveControllersTest, OpeningWithAVeryShortDirectionSwitchesTheNormalOn) {
    auto op = HevKrMakeRef<RynProjectionOperator>();
    op->CreateParameterList(m_list);
    op->SetParameterList(m_list);
    // Normal is switched off beforehand, so finding it on after the opening can only come from the
    // length of the direction, 0.0005. The test builds its dialog by hand because both values must
    // be in the list before the controller is made.
    m_list->SetBool(CcW(u"Normal"), false);
    HevKrParValueAccess(m_list.Get(), CcW(u"Direction")).SetAxis(Krx3DPoint(1, 2, 3), Krx3DVector(0.0005, 0, 0));
    m_op = op;
    // No undo steps are read in this test, so the plain controller is enough.
    m_control = HevKrMakeRef<RynUIProjectionCtrl>(m_list.Get());
    m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorProjection"), CcW(u"Curves"), false);
    controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
    controller_dialog_test::PostSetUp(Group());
    EXPECT_TRUE(Group()->GetBool(CcW(u"Normal")));
    // Without a valid selection the direction is not shown, nor OK.
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    EXPECT_FALSE(Group()->okEnabledWanted);
}

TEST_F(CurveControllersTest, AnStlSupportUnderANormalProjectionIsWarnedOf) {
    Make<RynProjectionOperator, RynUIProjectionCtrl>("ZorProjection");
    ASSERT_NO_FATAL_FAILURE(Pick(u"InputCurve", AddLine({0, 0, 5}, {10, 0, 5})));
    // A support item whose feature reference is an STL reference.
    CRhinoObject* mesh = AddPlane(0);
    // The object is an ordinary plane. What makes it count as STL is the reference text that its
    // feature definition gives it below, not its geometry.
    ASSERT_NE(mesh, nullptr);
    HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(mesh);
    auto stl = HevKrMakeRef<HevKrFeatureDefinition>();
    // Serves only to give the definition an operator with a parameter list; nothing is intersected
    // here.
    auto scan = HevKrMakeRef<RynIntersectionOperator>();
    HevKrRefPtr<HevKrParList> scanList;
    scan->CreateParameterList(scanList);
    scan->SetParameterList(scanList);
    stl->Init(HevKrRefPtr<HevKrBuildOperator>(scan.Get()), info, CcW(u"Scan 1"),
              CcW(RynUIProjectionCtrl::kStlReference));
    // The manager is shared by all tests, so its creator is kept here and put back at the end.
    const HevKrRefPtr<HevKrFeatureCreator> creatorBefore = HevKrFeatureManager::Instance().GetFeatureCreator();
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<CcAnyTypeCreator>());
    ASSERT_TRUE(HevKrFeatureManager::Instance().AddFeature(stl.Get()));
    // Confirms the premise: adding the feature has put the STL reference into this info, the same
    // object that the support item is given next.
    ASSERT_EQ(info->GetText(), CcW(RynUIProjectionCtrl::kStlReference));
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    // The item is built here and not through Pick, which would fetch its own info from the object
    // and would also report the change of the support too early.
    item->SetFeatureInfo(info.Get());
    Input(u"Support")->AddBRepAccess(item.Get());
    // Messages from the set-up are dropped first, so that a warning found later belongs to the
    // change of the direction.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    auto shown = HevKrMakeRef<controller_test::ShownMessages>();
    shown->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(),
                     &controller_test::ShownMessages::On, 0);
    Group()->SetBool(CcW(u"Normal"), true);
    Change(u"Normal");
    // "Normal" while on reaches no rule; the direction does.
    HevKrParValueAccess(Group(), CcW(u"Direction")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 0));
    Change(u"Direction");
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all = shown->All();
    // The warning may have been shown to the subscriber or may still be waiting in the handler, so
    // both are searched.
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    bool warned = false;
    for (const auto& m : all) {
        // The id can be null, and a std::string must not be built from a null pointer.
        if (m->GetId() != nullptr && std::string(m->GetId()) == "NoNormalProjectionPossibleOnSTL") warned = true;
    }
    EXPECT_TRUE(warned);
    // The handler outlives this test's subscriber, so the link is cut here.
    shown->UnsubscribeAll();
    // A support change from the parameter side applies the STL rule.
    HevKrRefPtr<HevKrParBase> support = Group()->FindParameter(CcW(u"Support"));
    // Calls the controller directly with false, for a change from the parameter side. For an STL
    // support it sets Nearest on and locks it, and locks the extrapolation as well.
    m_control->OnParameterChanged(false, support->GetFirstId());
    EXPECT_FALSE(Value(u"Nearest")->IsEnabled());
    EXPECT_FALSE(Value(u"UseExtrapolation")->IsEnabled());
    EXPECT_TRUE(Group()->GetBool(CcW(u"Nearest")));
    // The feature is removed while the creator it was added under is still in place; only then
    // does the earlier creator return.
    HevKrFeatureManager::Instance().RemoveFeature(stl.Get(), true, false);
    HevKrFeatureManager::Instance().SetFeatureCreator(creatorBefore);
}

// ---------------------------------------------------------------- intersection

TEST_F(CurveControllersTest, TheIntersectionSetsUpItsInputsAndEndsThePickAtTheSecond) {
    auto control = Make<RynIntersectionOperator, RynUIIntersectionCtrl>("ZorIntersection");
    EXPECT_EQ(Group()->GetName(), CcW(u"RynIntersection"));
    EXPECT_EQ(control->GetKindCode(), 4);
    // The two inputs differ in two ways that matter: code 12 is refused as the first surface but
    // accepted as the second, and the second takes exactly one object.
    ExpectInputs({{u"Surface1", u"SelectionPromptSurface1", 1, 0, true, 0, true, {5, 6, 13}, {2, 3, 12}, true},
                  {u"Surface2", u"SelectionPromptSurface2", 1, 1, true, 2, false, {5, 6, 12, 13}, {2, 3}, true}});
    ExpectNamesInOperatorList(RynUIIntersectionCtrl::GetLookedUpNames(), RynUIIntersectionCtrl::GetLinkedNames());
    HevKrParUIValue* order = Value(u"Order");
    ASSERT_NE(order, nullptr);
    EXPECT_DOUBLE_EQ(order->GetMinimum(), 4);
    EXPECT_DOUBLE_EQ(order->GetMaximum(), 16);
    EXPECT_FALSE(Group()->okEnabledWanted);
    ASSERT_NO_FATAL_FAILURE(Pick(u"Surface1", AddPlane(0)));
    // One surface is not enough for OK, and no undo step may be made before OK is on.
    EXPECT_EQ(control->steps, 0);
    EXPECT_FALSE(Group()->okEnabledWanted);
    HevKrParUISelReq* request = control->GetSelectionRequest();
    // Makes the second surface the current input, so that finding no current input after its pick
    // shows that the pick ended the sequence.
    request->RequestCurrent(Input(u"Surface2"));
    ASSERT_NO_FATAL_FAILURE(Pick(u"Surface2", AddPlane(10)));
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    // The single step belongs to the second pick, the one that turned OK on.
    EXPECT_EQ(control->steps, 1);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_EQ(control->stepsWithoutOk, 0);
}

}  // namespace
