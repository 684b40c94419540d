// The curve trim and untrim controllers over parameter lists made here from
// the curve trim and untrim operators' tables, in headless dialogs: the
// groups and inputs, the pick positions the curve trim keeps, its
// exclusions, OK waiting for both inputs, and the untrim's selection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "features/other/RynTrimOperatorServices.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/RynUITrimCrvCtrl.h"
#include "interaction/controllers/RynUIUntrimCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString TcT(const char16_t* text) { return HevKrWString(text); }

// Twelve parameters in all: two inputs, six flags, two flags for the pick-position inversion and
// two points. The points start as NaN, and a distance to NaN is NaN, which is not below 1e-12, so
// the distance checks in the tests fail unless a pick has really written the point.
void AddTrimCrvTable(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"TrimCrvInputCrv", 1, false, false, false, true);
    f.AddFeatureInput(list, u"TrimCrvReference", 1, false, false, false, true);
    for (const char16_t* name : {u"TrimCrvInvertInput", u"TrimCrvInvertReference", u"TrimCrvTrimReference",
                                 u"TrimCrvSplit", u"TrimCrvExtrapolate", u"TrimCrvMinimumDistance"}) {
        f.AddBoolParameter(list, name, 1, false);
    }
    f.AddBoolParameter(list, u"InvertInputByPickPos", 2, false);
    f.AddBoolParameter(list, u"InvertReferenceByPickPos", 2, false);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    f.AddPointParameter(list, u"PickPosInput", 0, Krx3DPoint(nan, nan, nan));
    f.AddPointParameter(list, u"PickPosReference", 0, Krx3DPoint(nan, nan, nan));
}

void AddUntrimTable(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"Input", 1, false, false, false, true);
    f.AddBoolParameter(list, u"Geometric", 1, false);
    f.AddBoolParameter(list, u"KeepInput", 2, false);
    f.AddDoubleParameter(list, u"Deviation", 2, 0.0, 4);
}

// A name that is missing from the list, or that belongs to another kind of parameter, makes the
// cast null and counts as holding nothing. The raw pointer relies on the list keeping the
// parameter alive after the temporary reference is gone.
bool Holds(const HevKrParList* list, const char16_t* name) {
    const auto* input = dynamic_cast<const HevKrFeatureInput*>(list->FindParameter(TcT(name)).Get());
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

// Its input check is the curve trim's: both inputs hold an item.
class TrimCrvTestOperator : public HevKrBuildOperator, public RynTrimCrvOperatorServices {
public:
    // Makes the list from the template function above; whether that worked is seen only from the
    // list, which MakeCurveTrim asserts.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override {
        HevKrParFactory::Instance().CreateFromFeatureTemplate(TcT(u"TrimCrvControllerTestType"), AddTrimCrvTable,
                                                              out);
    }
    int Execute(int) override { return 0; }
    // Reads the operator's own list afresh on each call, while the tests pick into the dialog's
    // group. A pick therefore counts here only when it has reached that list.
    bool HasRequiredInputs() override {
        return Holds(GetParameterList(), u"TrimCrvInputCrv") && Holds(GetParameterList(), u"TrimCrvReference");
    }
    // The answer is a plain flag, so a test can switch it between two changes on the same dialog.
    bool RemovesInput() override { return canModify; }
    bool canModify = false;
};

// The wrapped controller has the counter "steps", which the tests read to see whether a change
// made the controller take a step.
template <class Control>
using CountingCtrl = controller_test::StepCounting<Control>;

// Drives either controller through the same helpers. A test first calls MakeCurveTrim or
// MakeUntrim, which fills m_list, m_control, m_dialog and m_listener. Picks and flag changes then
// go into the dialog's group, and each is followed by a posted change, as that message is what the
// controller reacts to.
class TrimCrvUntrimControllerTest : public StandInDocumentTest {
protected:
    // Both pointers are still null when a test stopped before Assemble, hence the checks. The
    // listener lets go before the dialog it listens to is disconnected, and the document of the
    // base class goes last.
    void TearDown() override {
        if (m_listener) {
            m_listener->UnsubscribeAll();
        }
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        StandInDocumentTest::TearDown();
    }
    // An ASSERT leaves only the function it stands in, so the tests call this through
    // ASSERT_NO_FATAL_FAILURE; otherwise they would run on with a half-built dialog.
    void MakeCurveTrim() {
        m_crvOp = HevKrMakeRef<TrimCrvTestOperator>();
        m_crvOp->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        // The operator and the controller get the same list. That is what lets a value written
        // through by the dialog be seen by the operator's input check.
        m_crvOp->SetParameterList(m_list);
        auto control = HevKrMakeRef<CountingCtrl<RynUITrimCrvCtrl>>(m_list.Get());
        m_crvControl = control;
        Assemble(HevKrRefPtr<HevKrUIControl>(control.Get()), m_crvOp.Get(), "ZorTrimCrv");
    }
    // The untrim runs without an operator: Assemble gets null, and OK and the preview have to
    // follow from the controller and its input alone.
    void MakeUntrim() {
        ASSERT_TRUE(HevKrParFactory::Instance().CreateFromFeatureTemplate(TcT(u"UntrimControllerTestType"),
                                                                          AddUntrimTable, m_list));
        m_untrimControl = HevKrMakeRef<RynUIUntrimCtrl>(m_list.Get());
        Assemble(HevKrRefPtr<HevKrUIControl>(m_untrimControl.Get()), nullptr, "ZorUntrim");
    }
    // The qualified calls reach the shared support functions; the bare name would find this member
    // instead. The listener is attached before the set-up is posted, so it is already listening
    // while that runs.
    void Assemble(const HevKrRefPtr<HevKrUIControl>& control, HevKrBuildOperator* op, const char* name) {
        m_control = control;
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString(name), TcT(u"Trim"), false);
        controller_dialog_test::Assemble(*m_dialog, *m_control, op);
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        controller_dialog_test::PostSetUp(Group());
    }
    // The dialog's own group, not m_list. Comparing the two is how the tests tell a linked or
    // written-through value from one that stayed in the dialog.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Null when the name is unknown or the parameter is not a selection input, so tests that use
    // the result directly check it first.
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(TcT(name)).Get());
    }
    bool B(const char16_t* name) const { return Group()->GetBool(TcT(name)); }
    // Posts the change for a value that is already in the group. The order matters: set first,
    // then post, or the controller would react to the old value.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(TcT(name));
        ASSERT_TRUE(parameter);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(TcT(name), value);
        Change(name);
    }
    // Stands in for a user's pick. The item and its pick point are both in place before the change
    // is posted, because the controller reads the pick position while it handles that message. The
    // object is checked first, since the helpers that add geometry hand back a pointer.
    void Pick(const char16_t* input, const CRhinoObject* object, const Krx3DPoint& at) {
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input(input)->AddBRepAccess(item.Get());
        Input(input)->SetItemPickPoint(at, 0);
        Change(input);
    }
    Krx3DPoint PointOf(const char16_t* name) const {
        Krx3DPoint p;
        HevKrParValueAccess(Group(), TcT(name)).GetPoint(p);
        return p;
    }

    // Stays null in the untrim test, as does m_crvControl; m_untrimControl stays null in the curve
    // trim tests.
    HevKrRefPtr<TrimCrvTestOperator> m_crvOp;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    // The same object as m_crvControl or m_untrimControl, held by its base type so the helpers
    // work for both controllers.
    HevKrRefPtr<HevKrUIControl> m_control;
    HevKrRefPtr<CountingCtrl<RynUITrimCrvCtrl>> m_crvControl;
    HevKrRefPtr<RynUIUntrimCtrl> m_untrimControl;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
};

TEST_F(TrimCrvUntrimControllerTest, TheCurveTrimGroupLinksItsTenValuesAndSetsUpBothInputs) {
    ASSERT_NO_FATAL_FAILURE(MakeCurveTrim());
    EXPECT_EQ(Group()->GetName(), TcT(u"RynTrimCrv"));
    EXPECT_EQ(m_control->GetKindCode(), 0);
    // Each linked name must exist on both sides with the same kind; a name missing from the table
    // above stops the test at the first ASSERT.
    for (const char16_t* name : RynUITrimCrvCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> source = m_list->FindParameter(TcT(name));
        ASSERT_TRUE(source);
        HevKrRefPtr<HevKrParBase> linked = Group()->FindParameter(TcT(name));
        ASSERT_TRUE(linked);
        EXPECT_EQ(linked->GetKind(), source->GetKind());
    }
    ExpectLookedUpNamesIn(*Group(), RynUITrimCrvCtrl::GetLookedUpNames());
    HevKrParUISelInfo* input = Input(u"TrimCrvInputCrv");
    HevKrParUISelInfo* reference = Input(u"TrimCrvReference");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(input->GetPrompt(), TcT(u"SingleCurveSelection"));
    EXPECT_EQ(input->GetMaximumCount(), 1);
    EXPECT_TRUE(input->IsHighlighted());
    // Type code 5, refused here, is accepted by the reference below and by the untrim's input, so
    // the filter is set for each input separately.
    EXPECT_TRUE(input->IsAllowedType(2));
    EXPECT_FALSE(input->IsAllowedType(5));
    EXPECT_EQ(reference->GetPrompt(), TcT(u"ReferenceSelection"));
    EXPECT_EQ(reference->GetSelectionKind(), 2);
    for (int type : {1, 2, 3, 4, 5, 6, 12, 13}) {
        EXPECT_TRUE(reference->IsAllowedType(type)) << type;
    }
    EXPECT_TRUE(m_control->IsHiddenFeatureUpdateNeeded());
    // Nothing is picked yet, so OK has to start switched off.
    EXPECT_FALSE(Group()->okEnabledWanted);
}

// Picks one input after the other and watches what changes at each pick. After the first, the
// position is stored but OK stays off and no step is taken; after the second, OK and the preview
// come on and exactly one step is counted.
TEST_F(TrimCrvUntrimControllerTest, TheCurveTrimKeepsBothPickPositionsAndWaitsForBothInputs) {
    ASSERT_NO_FATAL_FAILURE(MakeCurveTrim());
    // Lies on the picked line, which runs from x = 0 to x = 10.
    const Krx3DPoint onInput(3, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Pick(u"TrimCrvInputCrv", AddLine({0, 0, 0}, {10, 0, 0}), onInput));
    EXPECT_LT(PointOf(u"PickPosInput").DistanceTo(onInput), 1e-12);
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_EQ(m_crvControl->steps, 0);
    const Krx3DPoint onReference(5, -2, 0);
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    // The reference is made the current input first, and the ASSERT proves it. Without that, the
    // null current input expected after the pick could simply mean that no selection was running.
    request->RequestCurrent(Input(u"TrimCrvReference"));
    ASSERT_EQ(request->GetCurrentInput(), Input(u"TrimCrvReference"));
    ASSERT_NO_FATAL_FAILURE(Pick(u"TrimCrvReference", AddLine({5, -5, 0}, {5, 5, 0}), onReference));
    EXPECT_LT(PointOf(u"PickPosReference").DistanceTo(onReference), 1e-12);
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_EQ(m_crvControl->steps, 1);
    EXPECT_EQ(request->GetCurrentInput(), nullptr) << "the pick ends the selection";
    // Read from the operator's list this time, not from the group as PointOf does.
    Krx3DPoint written;
    HevKrParValueAccess(m_list.Get(), TcT(u"PickPosReference")).GetPoint(written);
    EXPECT_LT(written.DistanceTo(onReference), 1e-12) << "written through to the operator";
}

TEST_F(TrimCrvUntrimControllerTest, TrimmingTheReferenceExcludesSplitAndMinimumDistance) {
    ASSERT_NO_FATAL_FAILURE(MakeCurveTrim());
    for (const char16_t* other : {u"TrimCrvSplit", u"TrimCrvMinimumDistance"}) {
        // Puts the group into a known state with plain writes and no posted change. In the first
        // pass split is on and minimum distance off, in the second the reverse, so each flag is
        // tested alone against trimming the reference.
        Group()->SetBool(TcT(u"TrimCrvSplit"), false);
        Group()->SetBool(TcT(u"TrimCrvMinimumDistance"), false);
        Group()->SetBool(TcT(other), true);
        SetBool(u"TrimCrvTrimReference", true);
        EXPECT_FALSE(B(u"TrimCrvSplit"));
        EXPECT_FALSE(B(u"TrimCrvMinimumDistance"));
        // The exclusion has to work the other way too. It also leaves trimming the reference off,
        // so the next pass starts as the first did.
        SetBool(other, true);
        EXPECT_FALSE(B(u"TrimCrvTrimReference"));
    }
}

// Both inputs are picked first so that the operator's requirements are met and only canModify
// differs between the two passes.
TEST_F(TrimCrvUntrimControllerTest, AnOperatorThatMayChangeItsInputsHasEveryCurveTrimChangeRebuilt) {
    ASSERT_NO_FATAL_FAILURE(MakeCurveTrim());
    ASSERT_NO_FATAL_FAILURE(Pick(u"TrimCrvInputCrv", AddLine({0, 0, 0}, {10, 0, 0}), Krx3DPoint(3, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(Pick(u"TrimCrvReference", AddLine({5, -5, 0}, {5, 5, 0}), Krx3DPoint(5, 1, 0)));
    for (bool canModify : {false, true}) {
        m_crvOp->canModify = canModify;
        // Cleared in each pass, so the value checked below comes from this pass's change. In the
        // first pass the flag is written as false, its default, but the change is still posted.
        Group()->needsApply = false;
        SetBool(u"TrimCrvExtrapolate", canModify);
        EXPECT_EQ(Group()->needsApply, canModify);
    }
}

// One pick is enough here: OK and preview are off before it and on after it, and the running
// selection ends.
TEST_F(TrimCrvUntrimControllerTest, TheUntrimEnablesOkOnceASurfaceIsPickedAndEndsTheSelection) {
    ASSERT_NO_FATAL_FAILURE(MakeUntrim());
    EXPECT_EQ(Group()->GetName(), TcT(u"RynUntrim"));
    EXPECT_EQ(m_control->GetKindCode(), 4);
    EXPECT_TRUE(Group()->storeSettings);
    for (const char16_t* name : RynUIUntrimCtrl::GetLinkedNames()) {
        EXPECT_TRUE(Group()->FindParameter(TcT(name)));
    }
    HevKrParUISelInfo* input = Input(u"Input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPrompt(), TcT(u"SelectSurface"));
    EXPECT_TRUE(input->IsAllowedType(5));
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    // Starts the selection explicitly, so that the null current input at the end shows that the
    // pick ended it.
    request->RequestCurrent(input);
    ASSERT_EQ(request->GetCurrentInput(), input);
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input", AddPlaneSurface(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))),
                                 Krx3DPoint(0, 0, 0)));
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_EQ(request->GetCurrentInput(), nullptr) << "the pick ends the selection";
}

}  // namespace
