// The extrapolation controller over a stand-in operator whose parameter list
// is made here from the extrapolation operator's parameter table, in a
// headless dialog: the group, the factor-pair rules (the U pair corrected
// below a sum of 1.1, the V pair only at 1.0 or below), the symmetry check
// with its warning, what it asks of the operator on opening, on a new input
// and after a build that failed with a changed topology, and factors the
// dialog refuses (0, negative, 10^6, NaN).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "features/other/RynExtrapolationOperatorServices.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIExtrapolationCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/tests/ExtrapolationTestOperator.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_macro.h"

namespace {

HevKrWString ExT(const char16_t* text) { return HevKrWString(text); }
// Narrows each UTF-16 unit to one char, which keeps the text right only for plain ASCII names such
// as "FactorMinU". It is used for failure messages and traces.
std::string ExN(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

using extrapolation_test::ExtrapolationTestOperator;

// Each test calls Make to build operator, list, dialog and controller, then drives them through
// Change or ChangeFromCommand. Make may run several times in one test; the previous dialog must be
// disconnected first, since TearDown only reaches the last one.
class ExtrapolationControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The message handler is shared by all tests, so it is emptied here and again in TearDown;
        // otherwise a warning left by one test would be counted in the next.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_messages = HevKrMakeRef<controller_test::ShownMessages>();
        // Subscribed before any dialog exists, so messages raised while a dialog is opening are
        // recorded too.
        m_messages->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(),
                              &controller_test::ShownMessages::On, 0);
    }
    void TearDown() override {
        // A test that never calls Make, such as the one that only reads the message files, has no
        // dialog to disconnect.
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        m_messages->UnsubscribeAll();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        StandInDocumentTest::TearDown();
    }
    // The same list goes to the operator and to the controller, so a test can read m_list to see
    // what the dialog wrote through. The ASSERT here only leaves this helper, which is why callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Make(bool withOperator = true) {
        m_op = HevKrMakeRef<ExtrapolationTestOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorExtrapolation"), ExT(u"Extrapolation"), false);
        m_control = HevKrMakeRef<RynUIExtrapolationCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorExtrapolationDlgWnd"));
        // With withOperator false the dialog gets no operator, yet m_op still exists, so a test
        // can check that nothing was asked of it.
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, withOperator ? m_op.Get() : nullptr);
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null when the name is unknown or the parameter is of another kind. The plain pointer
    // relies on the group keeping the parameter alive, so it should not be held across a new Make.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(ExT(name)).Get());
    }
    HevKrParUISelInfo* Input() const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(ExT(u"InputSurface")).Get());
    }
    double D(const char16_t* name) const { return Group()->GetDouble(ExT(name)); }
    bool B(const char16_t* name) const { return Group()->GetBool(ExT(name)); }
    // Announces a value that is already in the group, as a user's edit would. Values set on the
    // group without this call serve as preparation: the tests count on the controller's rules not
    // running for them.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(ExT(name));
        ASSERT_TRUE(parameter) << ExN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    // A change the command makes on the parameter side.
    void ChangeFromCommand(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(ExT(name));
        ASSERT_TRUE(parameter) << ExN(name);
        // Calls the controller directly with the parameter's id instead of posting a change on the
        // group, so the reaction under test is the one to the parameter side, not to a dialog
        // edit.
        m_control->OnParameterChanged(false, parameter->GetFirstId());
    }
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(ExT(name), value);
        Change(name);
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(ExT(name), value);
        Change(name);
    }
    // A brep of bilinear faces through the corner quadruples, picked into
    // "InputSurface".
    void Pick(const std::vector<std::vector<ON_3dPoint>>& faces) {
        ON_Brep brep;
        for (const auto& corners : faces) {
            // Three dimensions, not rational, order 2 and two control points in each direction:
            // degree 1 both ways, so the four corners define the whole face.
            ON_NurbsSurface surface(3, false, 2, 2, 2, 2);
            surface.MakeClampedUniformKnotVector(0);
            surface.MakeClampedUniformKnotVector(1);
            // Corners are given row by row: corner 1 is the far end in U, corner 2 the far end in
            // V, corner 3 the opposite one. Listing them around the outline instead would cross
            // the patch over itself.
            surface.SetCV(0, 0, corners[0]);
            surface.SetCV(1, 0, corners[1]);
            surface.SetCV(0, 1, corners[2]);
            surface.SetCV(1, 1, corners[3]);
            // Each quadruple becomes a face of its own in the one brep, so two quadruples give a
            // single picked object with two faces.
            brep.NewFace(surface);
        }
        const CRhinoObject* object = Doc()->AddBrepObject(brep);
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input()->AddBRepAccess(item.Get());
        // The pick only counts once it is announced; this is what makes the controller react to
        // the new input.
        Change(u"InputSurface");
    }
    static std::vector<ON_3dPoint> Plate() { return {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}; }
    // No two corners are mirror images about any plane.
    static std::vector<ON_3dPoint> Skewed() { return {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {130, 80, 25}}; }
    // Joins the messages already shown with those still waiting in the handler. One message can
    // therefore appear twice, and counting has to go by serial number.
    std::vector<HevKrRefPtr<HevKrErrorMessage>> Messages() const {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> all = m_messages->shown;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
        return all;
    }
    // Each message once, whether shown already or still waiting.
    int SymmetryWarnings() const {
        std::set<int> serials;
        for (const auto& m : Messages()) {
            // The warning is looked for under its own group, "RynExtrapolDialogWnd", not under the
            // group name that Make sets on the controller.
            if (std::string(m->GetId()) == "InputNotSymmetric" &&
                std::string(m->GetGroup()) == "RynExtrapolDialogWnd" && m->GetKind() == 2) {
                serials.insert(m->GetSerial());
            }
        }
        return static_cast<int>(serials.size());
    }

    HevKrRefPtr<ExtrapolationTestOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIExtrapolationCtrl> m_control;
    HevKrUiDlgHeadless* m_window = nullptr;
    HevKrRefPtr<controller_test::ShownMessages> m_messages;
};

TEST_F(ExtrapolationControllerTest, TheGroupLinksTheOperatorsValuesWithTheFactorRangesAndTheInput) {
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(Group()->GetName(), ExT(u"RynExtrapol"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_EQ(m_control->GetKindCode(), 0);
    // A freshly created list is the reference, so a linked name the operator does not create, or
    // one linked with another kind, is caught by name.
    HevKrRefPtr<HevKrParList> fresh;
    m_op->CreateParameterList(fresh);
    for (const char16_t* name : RynUIExtrapolationCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> source = fresh->FindParameter(ExT(name));
        ASSERT_TRUE(source) << "the operator has no value named " << ExN(name);
        HevKrRefPtr<HevKrParBase> linked = Group()->FindParameter(ExT(name));
        ASSERT_TRUE(linked) << ExN(name);
        EXPECT_EQ(linked->GetKind(), source->GetKind()) << ExN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUIExtrapolationCtrl::GetLookedUpNames());
    EXPECT_EQ(Value(u"ExtrapolationType")->GetDisplayHint(), 2);
    for (const char16_t* factor : {u"FactorMinU", u"FactorMaxU", u"FactorMinV", u"FactorMaxV"}) {
        EXPECT_DOUBLE_EQ(Value(factor)->GetMinimum(), 0.1) << ExN(factor);
        EXPECT_DOUBLE_EQ(Value(factor)->GetMaximum(), 10.0) << ExN(factor);
        EXPECT_DOUBLE_EQ(Value(factor)->GetStepSize(), 0.01) << ExN(factor);
    }
    HevKrParUISelInfo* input = Input();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPrompt(), ExT(u"InputSurface"));
    EXPECT_EQ(input->GetMinimumCount(), 1);
    EXPECT_EQ(input->GetMaximumCount(), 0);
    EXPECT_TRUE(input->IsAssembleMultiple());
    for (int type : {5, 6, 13}) {
        EXPECT_TRUE(input->IsAllowedType(type)) << type;
    }
    EXPECT_EQ(input->GetSelectionRequest(), m_control->GetSelectionRequest());
}

TEST_F(ExtrapolationControllerTest, EachFactorPairKeepsItsLeastSum) {
    // The changed factor keeps its value and the other one gives way, raised until the sum is 1.1.
    // First row: 0.3 + 0.5 = 0.8 is too small, so FactorMaxU becomes 1.1 - 0.3 = 0.8. For V the
    // correction starts only at 1.0 or below: 0.3 + 0.75 stays, while 0.2 + 0.5 = 0.7 lifts
    // FactorMinV to 0.9.
    const struct {
        const char16_t* changed;
        double value;
        const char16_t* other;
        double otherBefore;
        double otherAfter;
    } cases[] = {
        {u"FactorMinU", 0.3, u"FactorMaxU", 0.5, 0.8},
        {u"FactorMaxU", 0.9, u"FactorMinU", 0.3, 0.3},    // sum 1.2
        {u"FactorMinU", 0.3, u"FactorMaxU", 0.75, 0.8},   // U: 1.05 is below 1.1
        {u"FactorMaxU", 0.5, u"FactorMinU", 0.6, 0.6},    // U: exactly 1.1
        {u"FactorMinV", 0.3, u"FactorMaxV", 0.75, 0.75},  // V: 1.05 stays
        {u"FactorMinV", 0.3, u"FactorMaxV", 0.7, 0.8},    // V: exactly 1.0
        {u"FactorMaxV", 0.2, u"FactorMinV", 0.5, 0.9},
    };
    ASSERT_NO_FATAL_FAILURE(Make());
    controller_dialog_test::PostSetUp(Group());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ExN(c.changed) << " " << c.value << " with " << ExN(c.other) << " "
                                        << c.otherBefore);
        // The partner is set without announcing it, so the rule does not run before the change
        // under test.
        Group()->SetDouble(ExT(c.other), c.otherBefore);
        // Switched off first, so that finding it on afterwards proves this very change asked for
        // the numerical run.
        Group()->SetBool(ExT(u"RunNumerical"), false);
        SetDouble(c.changed, c.value);
        // Compared with a tolerance because 1.1 - 0.3 is not exactly 0.8 in floating point; the
        // changed factor is not computed and must match as it was typed.
        EXPECT_NEAR(D(c.other), c.otherAfter, 1e-12);
        EXPECT_DOUBLE_EQ(D(c.changed), c.value);
        EXPECT_TRUE(B(u"RunNumerical"));
        EXPECT_TRUE(m_list->GetBool(ExT(u"RunNumerical"))) << "written through to the operator";
    }
}

// Factors outside 0.1 to 10, and text that is no number, are refused by
// the dialog before they reach the controller; the value stays.
TEST_F(ExtrapolationControllerTest, TheDialogRefusesFactorsOutsideTheRangeAndNaN) {
    ASSERT_NO_FATAL_FAILURE(Make());
    controller_dialog_test::PostSetUp(Group());
    Group()->SetDouble(ExT(u"FactorMaxU"), 1.5);
    for (const char* bad : {"0", "-1", "1e6", "nan", "NaN", "inf"}) {
        // Sent as text through the dialog window, the way a typed entry arrives, because the range
        // check under test sits before the controller. SetDouble would go past it.
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.name = "FactorMaxU";
        item.value = bad;
        EXPECT_FALSE(m_window->OnDialogItem(item)) << bad;
        EXPECT_DOUBLE_EQ(D(u"FactorMaxU"), 1.5) << bad;
        // The partner shows whether the controller ever saw the value: a 0 getting through would
        // make the sum 0 + 1.0 = 1.0, below 1.1, and FactorMinU would be raised to 1.1.
        EXPECT_DOUBLE_EQ(D(u"FactorMinU"), 1.0) << bad;
    }
    zh::InputItem good;
    good.kind = zh::InputKind::Set;
    good.name = "FactorMaxU";
    // The upper limit itself is accepted, and the value arrives both in the group and in the
    // operator's list.
    good.value = "10";
    EXPECT_TRUE(m_window->OnDialogItem(good));
    EXPECT_DOUBLE_EQ(D(u"FactorMaxU"), 10.0);
    EXPECT_DOUBLE_EQ(m_list->GetDouble(ExT(u"FactorMaxU")), 10.0);
}

TEST_F(ExtrapolationControllerTest, KeepSymmetryChecksTheInputAndWarnsWhenItIsNotSymmetric) {
    // Two faces count as not symmetric even though the first of them, the plate, passes on its
    // own. With nothing selected there is nothing to check, so no warning is expected.
    const struct {
        const char* what;
        std::vector<std::vector<ON_3dPoint>> faces;
        bool symmetric;
        int warnings;
    } cases[] = {
        {"nothing selected", {}, false, 0},
        {"a symmetric plate", {Plate()}, true, 0},
        {"a skewed patch", {Skewed()}, false, 1},
        {"two faces", {Plate(), Skewed()}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row counts its own warnings, so those recorded for the row before are dropped.
        m_messages->Clear();
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(Make());
        controller_dialog_test::PostSetUp(Group());
        if (!c.faces.empty()) {
            ASSERT_NO_FATAL_FAILURE(Pick(c.faces));
        }
        SetBool(u"KeepSymmetry", true);
        // Says that a check ran and passed, so it stays off with nothing selected even though
        // KeepSymmetry itself stays on.
        EXPECT_EQ(B(u"MeshSymmetry"), c.symmetric);
        EXPECT_EQ(SymmetryWarnings(), c.warnings);
        // Nothing selected leaves the switch on; a failed check turns it off.
        EXPECT_EQ(B(u"KeepSymmetry"), c.faces.empty() || c.symmetric);
    }
}

TEST_F(ExtrapolationControllerTest, TheWarningHasItsTextInEnglishAndGerman) {
    const std::filesystem::path english = controller_test::EnglishMessages();
    for (const std::filesystem::path& folder : {english, english.parent_path() / "german"}) {
        std::ifstream file(folder / "RynExtrapolDialogWnd.ZorNls");
        ASSERT_TRUE(file) << folder;
        std::stringstream text;
        text << file.rdbuf();
        // The leading line break ties the key to the start of a line, so a longer key that merely
        // ends in the same word does not match.
        EXPECT_NE(text.str().find("\nInputNotSymmetric = \""), std::string::npos) << folder;
    }
}

TEST_F(ExtrapolationControllerTest, OpeningAndANewInputRefreshTheControlPointSurfacesAndAskForAMerge) {
    ASSERT_NO_FATAL_FAILURE(Make());
    controller_dialog_test::PostSetUp(Group());
    using U = ExtrapolationTestOperator::Update;
    // Opening asks the operator for exactly one update. The flags of this call and of the one
    // after a pick are compared as a whole, so a change in any of them fails the test.
    ASSERT_EQ(m_op->updates.size(), 1u);
    EXPECT_EQ(m_op->updates[0], (U{false, true, true, true}));
    EXPECT_FALSE(B(u"ExtrapolVisible"));
    EXPECT_FALSE(Group()->okEnabledWanted);
    // Set before the pick because the controller takes over the operator's answer while it reacts
    // to the new input; the four factors are then expected to be disabled.
    m_op->factorsEnabled = false;
    ASSERT_NO_FATAL_FAILURE(Pick({Plate()}));
    ASSERT_EQ(m_op->updates.size(), 2u);
    EXPECT_EQ(m_op->updates[1], (U{true, false, false, true}));
    EXPECT_EQ(m_op->resets, 1);
    EXPECT_TRUE(B(u"ForceMerge"));
    EXPECT_TRUE(B(u"ExtrapolVisible"));
    EXPECT_FALSE(B(u"MeshVisible"));
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_TRUE(Input()->IsHighlighted());
    for (const char16_t* factor : {u"FactorMinU", u"FactorMaxU", u"FactorMinV", u"FactorMaxV"}) {
        EXPECT_FALSE(Value(factor)->IsEnabled()) << ExN(factor);
    }
    // A new type resets the factors only for several surfaces.
    Group()->SetBool(ExT(u"ForceMerge"), false);
    Group()->SetInt(ExT(u"ExtrapolationType"), 0);
    Change(u"ExtrapolationType");
    EXPECT_EQ(m_op->resets, 1);
    EXPECT_FALSE(B(u"ForceMerge"));
    // The same change of type is repeated with the operator now reporting several surfaces: the
    // reset count goes from 1 to 2 and a merge is asked for.
    m_op->several = true;
    Group()->SetInt(ExT(u"ExtrapolationType"), 1);
    Change(u"ExtrapolationType");
    EXPECT_EQ(m_op->resets, 2);
    EXPECT_TRUE(B(u"ForceMerge"));
    // Undo and redo ask for a merge; the action and reset events do nothing.
    Group()->SetBool(ExT(u"ForceMerge"), false);
    ChangeFromCommand(u"UndoRedoToggle");
    EXPECT_TRUE(B(u"ForceMerge"));
    const std::size_t updates = m_op->updates.size();
    m_control->OnActionEvent();
    m_control->OnResetEvent();
    EXPECT_EQ(m_op->updates.size(), updates);
}

TEST_F(ExtrapolationControllerTest, AFailedBuildWithAChangedTopologyRestoresTheSurfaceFactors) {
    // Outcomes 3 and 4 leave the group needing an apply, outcome 0 does not. Only with error code
    // 6 as well is the operator asked to restore its factors, and the refresh with its merge
    // follows only if it answers true. Error 2 asks for no restore, and outcome 0 ignores the
    // error code.
    const struct {
        int outcome;
        int errorCode;
        bool restoreAnswer;
        bool needsApply;
        int restores;
        bool refreshed;
    } cases[] = {
        {3, 6, true, true, 1, true},
        {4, 6, true, true, 1, true},
        {3, 6, false, true, 1, false},
        {3, 2, true, true, 0, false},
        {0, 6, true, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "outcome " << c.outcome << ", error " << c.errorCode);
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(Make());
        controller_dialog_test::PostSetUp(Group());
        m_op->restoreAnswer = c.restoreAnswer;
        // Opening has already recorded an update, which must not be taken for one caused by the
        // failed build.
        m_op->updates.clear();
        Group()->SetBool(ExT(u"ForceMerge"), false);
        // Starts at the opposite of the expected value, so the check passes only if the controller
        // really wrote it.
        Group()->needsApply = !c.needsApply;
        // The error code has to be in place before the outcome is announced, because the reaction
        // to TransactionSuccess depends on both; the error code is not announced itself.
        Group()->SetInt(ExT(u"ErrorCode"), c.errorCode);
        Group()->SetInt(ExT(u"TransactionSuccess"), c.outcome);
        ChangeFromCommand(u"TransactionSuccess");
        EXPECT_EQ(Group()->needsApply, c.needsApply);
        EXPECT_EQ(m_op->restores, c.restores);
        EXPECT_EQ(B(u"ForceMerge"), c.refreshed);
        if (c.refreshed) {
            ASSERT_EQ(m_op->updates.size(), 1u);
            // Differs from the update on opening only in the last flag, which is false here.
            EXPECT_EQ(m_op->updates[0], (ExtrapolationTestOperator::Update{false, true, true, false}));
        } else {
            EXPECT_TRUE(m_op->updates.empty());
        }
    }
}

// Without an extrapolation operator the values still follow their rules.
TEST_F(ExtrapolationControllerTest, WithoutTheOperatorTheValuesStillReact) {
    ASSERT_NO_FATAL_FAILURE(Make(false));
    controller_dialog_test::PostSetUp(Group());
    SetDouble(u"FactorMinU", 0.3);
    Group()->SetDouble(ExT(u"FactorMaxU"), 0.5);
    // Sets the same 0.3 again: the announcement alone makes the rule run, and it now finds 0.3 +
    // 0.5 = 0.8 and raises FactorMaxU to 0.8.
    SetDouble(u"FactorMinU", 0.3);
    EXPECT_NEAR(D(u"FactorMaxU"), 0.8, 1e-12);
    ASSERT_NO_FATAL_FAILURE(Pick({Plate()}));
    // With an operator the same pick turns ExtrapolVisible on; without one it stays off, while the
    // request for a merge is still made.
    EXPECT_FALSE(B(u"ExtrapolVisible"));
    EXPECT_TRUE(B(u"ForceMerge"));
    EXPECT_TRUE(m_op->updates.empty());
}

}  // namespace
