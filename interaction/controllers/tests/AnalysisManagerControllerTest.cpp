// The analysis manager controller over its operator and real analyses of
// the stand-in document: the names it links and adds, the opening refill,
// the colour and visibility cells (alone and by type), hide/show all, the
// guarded delete, the rename from the name column, the edit request with
// and without closing the manager, and events from elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/other/RynAnalysisManagerOperator.h"
#include "features/other/tests/AnalysisManagerTestSupport.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIAnalysisManagerCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrParUI.h"

namespace analysis_manager_controller_test {

using analysis_manager_test::AddAnalysis;
using analysis_manager_test::ColorOf;
using analysis_manager_test::IndividualColor;
using analysis_manager_test::Kind;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }
// Narrows each UTF-16 unit to one char, which is enough for the ASCII parameter names that the
// tests put into failure messages.
std::string N(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

// Counts the implicit OKs the group asks for and the edit requests.
class Requests : public HevKrEventSubscriber {
public:
    void OnOk(HevKrParUIImplicitOK&, HevKrEventSender&, int) { ++oks; }
    // Keeps a reference to the definition, so a test can compare it with its analysis after the
    // press. TearDown clears the list.
    void OnEdit(HevKrAnalysisEditEvent& event, HevKrEventSender&, int) {
        edited.push_back(event.definition);
        event.result = 1;
    }
    int oks = 0;
    std::vector<HevKrRefPtr<HevKrAnalysisDefinition>> edited;
};

// Runs the controller in a headless dialog over the real operator. The analysis manager is a
// single shared instance, so it is cleared before and after each test. A test usually adds its
// analyses first and then calls Make(), because the opening fills the table from what the manager
// holds by then.
class AnalysisManagerControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrAnalysisManager::Instance().Clear();
    }
    void TearDown() override {
        // The subscriptions go first, so that nothing sent while the dialog is taken apart reaches
        // the counters. The dialog is then disconnected while control and operator still exist.
        // The null test is needed because a test may end without having called Make().
        requests.UnsubscribeAll();
        requests.edited.clear();
        if (m_dialog) m_dialog->Disconnect();
        m_control.Reset();
        m_dialog.Reset();
        m_op.Reset();
        HevKrAnalysisManager::Instance().Clear();
    }
    void Make() {
        m_op = HevKrMakeRef<RynAnalysisManagerOperator>();
        HevKrRefPtr<HevKrParList> list;
        // The operator's list must exist before the controller is built, since the controller
        // links its values from that list.
        m_op->CreateParameterList(list);
        m_op->SetParameterList(list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorAnalysisManager"), W(u"Analyses"), false);
        m_control = HevKrMakeRef<RynUIAnalysisManagerCtrl>(list.Get());
        m_control->SetMessageGroup(HevKrString("ZorAnalysisManagerDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        requests.Subscribe(Group(), HevKrParUIImplicitOK(0, HevKrWString()), &Requests::OnOk, 0);
        requests.Subscribe(&HevKrAnalysisManager::Instance(), HevKrAnalysisEditEvent(), &Requests::OnEdit, 0);
        // Saved before the opening runs, so a test can tell from the flipped value that the
        // opening has filled the table.
        toggle = Group()->GetBool(W(u"ListModification"));
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null when the name is missing or the parameter is of another type. The helpers below
    // use the result unchecked, so they need names that the group really has.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(W(name)).Get());
    }
    void Post(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(W(name));
        // A failed assertion here leaves this helper but not the calling test, which goes on to
        // its next statement.
        ASSERT_TRUE(parameter) << N(name);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter.Get(), 0, 0, 0, false);
    }
    // A button: the dialog flips the value.
    void Press(const char16_t* name) {
        // Flipping makes each press a real change; with a fixed value, the second of several
        // presses would change nothing.
        Value(name)->SetBool(!Value(name)->GetBool());
        Post(name);
    }
    void SelectRow(int row) {
        // The value is written before the post, which reports the change but does not carry the
        // new row.
        Value(u"ExplicitObject")->SetInt(row);
        Post(u"ExplicitObject");
    }
    // A cell edit: the row goes to "WorkingObject" first, then the list.
    void EditColor(int row, std::uint32_t argb) {
        Value(u"WorkingObject")->SetInt(row);
        std::vector<std::int32_t> colors = Value(u"ObjectColorList")->GetInts();
        // The list holds signed numbers, so the cast keeps the bits and not the value: 0xFF00FF00
        // is stored as -16711936 and gives 0xFF00FF00 again when cast back. The row must lie
        // within the column, as the index is not checked.
        colors[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(argb);
        Value(u"ObjectColorList")->SetInts(colors);
        Post(u"ObjectColorList");
    }
    // The flag is what the list will say, not the state in which the analysis ends up.
    void ClickVisible(int row, bool shown) {
        Value(u"WorkingObject")->SetInt(row);
        std::vector<bool> flags = Value(u"ObjectVisibleList")->GetBools();
        flags[static_cast<std::size_t>(row)] = shown;
        Value(u"ObjectVisibleList")->SetBools(flags);
        Post(u"ObjectVisibleList");
    }
    void EditName(int row, const char16_t* text) {
        Value(u"WorkingObject")->SetInt(row);
        std::vector<HevKrWString> names = Value(u"ObjectNameList")->GetWStrings();
        names[static_cast<std::size_t>(row)] = W(text);
        Value(u"ObjectNameList")->SetWStrings(names);
        Post(u"ObjectNameList");
    }
    std::vector<bool> Visible() const { return Value(u"ObjectVisibleList")->GetBools(); }
    bool Toggle() const { return Value(u"ListModification")->GetBool(); }
    bool Enabled(const char16_t* name) const { return Value(name)->IsEnabled(); }

    HevKrRefPtr<RynAnalysisManagerOperator> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIAnalysisManagerCtrl> m_control;
    Requests requests;
    bool toggle = false;
};

TEST_F(AnalysisManagerControllerTest, GroupLinksTheOperatorValuesAndAddsThreeActions) {
    Make();
    EXPECT_EQ(Group()->GetName(), W(u"RynAnalysisManager"));
    const std::vector<std::u16string> linked = {u"ExplicitObject", u"WorkingObject", u"ObjectNameList",
                                                u"ObjectColorList", u"ObjectVisibleList", u"ObjectTypeList",
                                                u"ListModification", u"SameType"};
    // Stops the test on a different size, since the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(RynUIAnalysisManagerCtrl::GetLinkedNames().size(), linked.size());
    for (std::size_t i = 0; i < linked.size(); ++i) {
        EXPECT_EQ(std::u16string(RynUIAnalysisManagerCtrl::GetLinkedNames()[i]), linked[i]);
        // The name must be found twice: in the operator's own list and, through Value(), in the
        // controller's group.
        EXPECT_TRUE(m_op->GetParameterList()->FindParameter(W(linked[i].c_str()))) << N(linked[i].c_str());
        EXPECT_NE(Value(linked[i].c_str()), nullptr) << N(linked[i].c_str());
    }
    for (const char16_t* action : {u"EditObject", u"ShowHideAll", u"DeleteObject"}) {
        ASSERT_NE(Value(action), nullptr) << N(action);
        EXPECT_EQ(Value(action)->GetKind(), 0) << N(action);
    }
    EXPECT_EQ(Value(u"SameType")->GetDisplayHint(), 2);
    EXPECT_TRUE(Group()->storeSettings);
}

TEST_F(AnalysisManagerControllerTest, OpeningFillsTheColumnsAndEnablesOnlyShowHideWithoutARow) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    AddAnalysis(u"Curvature.1", Kind::Curvature, false);
    a->SetColor(HevKrColor(1, 2, 3));
    Make();
    EXPECT_EQ(Value(u"ObjectNameList")->GetWStrings(), (std::vector<HevKrWString>{W(u"Section.1"), W(u"Curvature.1")}));
    EXPECT_EQ(Value(u"ObjectTypeList")->GetWStrings(), (std::vector<HevKrWString>{W(u"Section"), W(u"Curvature")}));
    // The colour is packed with 0xFF in the top byte and the three components below it in order,
    // so (1, 2, 3) becomes 0xFF010203.
    EXPECT_EQ(static_cast<std::uint32_t>(Value(u"ObjectColorList")->GetInts()[0]), 0xFF010203u);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false}));
    // The switch carries no meaning of its own; a value other than the saved one shows that the
    // table was told to reload.
    EXPECT_NE(Toggle(), toggle);
    EXPECT_TRUE(Group()->okEnabled);
    EXPECT_FALSE(Enabled(u"EditObject"));
    EXPECT_FALSE(Enabled(u"DeleteObject"));
    // Hiding or showing all needs no selected row, unlike the other two actions.
    EXPECT_TRUE(Enabled(u"ShowHideAll"));
    SelectRow(1);
    EXPECT_TRUE(Enabled(u"EditObject"));
    EXPECT_TRUE(Enabled(u"DeleteObject"));
}

// "HevKrSection" has 12 letters; without the first five, the 7 letters of "Section" remain.
TEST_F(AnalysisManagerControllerTest, ShownTypeDropsTheFiveLetterPrefix) {
    EXPECT_EQ(RynUIAnalysisManagerCtrl::ShownTypeName(W(u"HevKrSection")), W(u"Section"));
    EXPECT_EQ(RynUIAnalysisManagerCtrl::ShownTypeName(W(u"HevKrConnectChecker")), W(u"ConnectChecker"));
    EXPECT_EQ(RynUIAnalysisManagerCtrl::ShownTypeName(W(u"HevKr")), W(u""));
}

TEST_F(AnalysisManagerControllerTest, SameTypeColourReachesEveryAnalysisOfThatTypeOnly) {
    auto s1 = AddAnalysis(u"Section.1", Kind::Section);
    auto c1 = AddAnalysis(u"Curvature.1", Kind::Curvature);
    auto s2 = AddAnalysis(u"Section.2", Kind::Section);
    // Read before the dialog exists, so the later comparison is against a colour the controller
    // cannot have touched.
    const HevKrColor curvature = ColorOf(*c1);
    Make();
    Value(u"SameType")->SetBool(true);
    Post(u"SameType");
    // Row 2 is Section.2, so the colour must also reach Section.1 in row 0 and pass over
    // Curvature.1 in row 1. The helper writes cell 2 alone, which means that the green found later
    // in cell 0 comes from the refill.
    EditColor(2, 0xFF00FF00u);
    for (const auto& s : {s1, s2}) {
        EXPECT_EQ(ColorOf(*s), HevKrColor(0, 255, 0));
        EXPECT_TRUE(IndividualColor(*s));
    }
    EXPECT_EQ(ColorOf(*c1), curvature);
    EXPECT_FALSE(IndividualColor(*c1));
    // The table was refilled from the analyses.
    EXPECT_EQ(static_cast<std::uint32_t>(Value(u"ObjectColorList")->GetInts()[0]), 0xFF00FF00u);
}

// Both clicks put the same false into the list, so the two different outcomes can only come from
// the state of the analysis.
TEST_F(AnalysisManagerControllerTest, TheVisibilityBoxInvertsTheAnalysisNotTheList) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    Make();
    // The list already says hidden; the analysis is visible: it gets hidden.
    ClickVisible(0, false);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(Visible(), (std::vector<bool>{false}));
    // The list says hidden again; the analysis is hidden: it gets shown.
    ClickVisible(0, false);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(Visible(), (std::vector<bool>{true}));
}

TEST_F(AnalysisManagerControllerTest, ShowHideAllThreeTimesKeepsTheHiddenOneHidden) {
    auto shown = AddAnalysis(u"Section.1", Kind::Section);
    auto hidden = AddAnalysis(u"Section.2", Kind::Section, false);
    Make();
    // The first press hides, the second shows again and the third hides. The second is the telling
    // one: it must bring back the analysis that the action hid and leave alone the one that was
    // hidden beforehand.
    for (bool expected : {false, true, false}) {
        Press(u"ShowHideAll");
        EXPECT_EQ(shown->IsVisible(), expected);
        EXPECT_FALSE(hidden->IsVisible());
        EXPECT_EQ(Visible(), (std::vector<bool>{expected, false}));
    }
}

// Each analysis shown or hidden sends its own manager event; the action
// refills the table once, after all of them.
TEST_F(AnalysisManagerControllerTest, OneActionRefillsTheTableOnce) {
    // With four analyses, a refill for each manager event would count 4 instead of 1. An even
    // number of flips would also bring the switch back to its old value, so the switch alone could
    // not show how many there were.
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) AddAnalysis(name, Kind::Section);
    Make();
    int refills = 0;
    bool last = Toggle();
    struct Counter : HevKrEventSubscriber {
        void On(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) { ++*count; }
        int* count = nullptr;
    } counter;
    // Set before subscribing, because the handler writes through this pointer without a test.
    counter.count = &refills;
    counter.Subscribe(Value(u"ListModification"), HevKrEventParUIValue::ValueChanged(), &Counter::On, 0);
    Press(u"ShowHideAll");
    EXPECT_EQ(Visible(), (std::vector<bool>(4, false)));
    EXPECT_NE(Toggle(), last);
    EXPECT_EQ(refills, 1);
    // The count restarts before "SameType" is switched on, so the 1 expected below covers that
    // switch and the colour edit together.
    refills = 0;
    Value(u"SameType")->SetBool(true);
    Post(u"SameType");
    EditColor(0, 0xFF102030u);
    EXPECT_EQ(refills, 1);
    // The counter and the number it points to end with this test, while the group lives on until
    // TearDown.
    counter.UnsubscribeAll();
}

TEST_F(AnalysisManagerControllerTest, DeleteAskedYesRemovesTheRowAnsweredNoKeepsIt) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    Make();
    SelectRow(0);
    std::vector<std::u16string> asked;
    {
        // The block ends this user's answer before the next user is set up. Both write to the same
        // list of questions, hence 1 entry after the first press and 2 after the second.
        DialogTest::ScopedUser no(4, &asked);
        Press(u"DeleteObject");
    }
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(HevKrAnalysisManager::Instance().Contains(a.Get()));
    // A refused delete leaves the selected row as it was, not only the analysis.
    EXPECT_EQ(Value(u"ExplicitObject")->GetInt(), 0);
    {
        DialogTest::ScopedUser yes(3, &asked);
        Press(u"DeleteObject");
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(HevKrAnalysisManager::Instance().Contains(a.Get()));
    EXPECT_TRUE(Value(u"ObjectNameList")->GetWStrings().empty());
    // The one row is gone, so both row values fall back to -1, and the actions that need a row are
    // disabled with them.
    EXPECT_EQ(Value(u"ExplicitObject")->GetInt(), -1);
    EXPECT_EQ(Value(u"WorkingObject")->GetInt(), -1);
    EXPECT_FALSE(Enabled(u"EditObject"));
    EXPECT_FALSE(Enabled(u"DeleteObject"));
    EXPECT_TRUE(Enabled(u"ShowHideAll"));
}

TEST_F(AnalysisManagerControllerTest, RenameToTheSameNameDoesNotRefill) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    Make();
    SelectRow(0);
    const bool before = Toggle();
    // The edit is posted like any other, yet the switch must stay as it was; the second edit shows
    // that a real change does flip it.
    EditName(0, u"Section.1");
    EXPECT_EQ(Toggle(), before);
    EditName(0, u"Front");
    EXPECT_EQ(a->GetName(), W(u"Front"));
    EXPECT_NE(Toggle(), before);
}

TEST_F(AnalysisManagerControllerTest, RenameOfARowOutsideTheListDoesNothing) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    Make();
    // The list has one row, so index 4 lies outside it. EditName sets "WorkingObject" to the valid
    // row 0, which shows that the rename goes by the explicit row. The value is set without a
    // post, so the controller meets it only during the rename.
    Value(u"ExplicitObject")->SetInt(4);
    const bool before = Toggle();
    EditName(0, u"Other");
    EXPECT_EQ(a->GetName(), W(u"Section.1"));
    EXPECT_EQ(Toggle(), before);
}

TEST_F(AnalysisManagerControllerTest, EditStartsTheAnalysisAndClosesUnlessTheOptionSaysNo) {
    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(W(u"CloseManagerOnFeatureEdit"));
    ASSERT_TRUE(option);
    // The option is global and outlives the test, so its value is kept here and put back at the
    // end.
    const bool before = option->GetBool();
    for (bool close : {true, false}) {
        SCOPED_TRACE(close);
        option->SetBool(close);
        auto a = AddAnalysis(u"Section.1", Kind::Section, false);
        Make();
        SelectRow(0);
        // TearDown empties the list of edits but does not reset this counter, so the second pass
        // has to compare with its own starting value.
        const int oks = requests.oks;
        Press(u"EditObject");
        ASSERT_EQ(requests.edited.size(), 1u);
        EXPECT_TRUE(requests.edited.back()->IsSameDefinition(a.Get()));
        // A hidden analysis is shown for its edit.
        EXPECT_TRUE(a->IsVisible());
        EXPECT_EQ(requests.oks, oks + (close ? 1 : 0));
        // Gives the second pass an empty manager and a new dialog, so that again exactly one edit
        // request is expected. The SetUp after the last pass leaves a prepared fixture for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
    option->SetBool(before);
}

TEST_F(AnalysisManagerControllerTest, AnAnalysisAddedElsewhereIsListedAtOnce) {
    AddAnalysis(u"Section.1", Kind::Section);
    Make();
    // Added after the opening and without any post from the dialog, so the new row can only come
    // from the controller following the manager.
    AddAnalysis(u"Curvature.1", Kind::Curvature);
    EXPECT_EQ(Value(u"ObjectNameList")->GetWStrings().size(), 2u);
    // Selects the last of two rows. Once that analysis is removed, only index 0 is left, so row 1
    // must become -1 rather than point past the end.
    Value(u"ExplicitObject")->SetInt(1);
    HevKrAnalysisManager::Instance().RemoveAnalysis(HevKrAnalysisManager::Instance().GetAnalyses()[1].Get());
    EXPECT_EQ(Value(u"ObjectNameList")->GetWStrings().size(), 1u);
    EXPECT_EQ(Value(u"ExplicitObject")->GetInt(), -1);
}

TEST_F(AnalysisManagerControllerTest, WithAnotherOperatorEveryActionDoesNothing) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    Make();
    // Puts an operator of another type in place after a normal opening, so the table is filled and
    // row 0 can still be selected.
    m_control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynSectionOperator>().Get()));
    SelectRow(0);
    std::vector<std::u16string> asked;
    {
        // The user would agree to a delete, so a kept analysis is not due to a refusal. The empty
        // list of questions shows that the action stops before it asks.
        DialogTest::ScopedUser yes(3, &asked);
        Press(u"DeleteObject");
        Press(u"ShowHideAll");
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(HevKrAnalysisManager::Instance().Contains(a.Get()));
    EXPECT_TRUE(a->IsVisible());
}

}  // namespace analysis_manager_controller_test
