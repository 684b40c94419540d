// The connection-check controller over the operator's own list, in a
// headless dialog: every name it reaches exists with the kind it is used as,
// a new check starts from the global tolerances with "GetTolerances"
// disabled, an edited one keeps its own, every change re-runs the check
// through the implicit apply, and values outside the ranges are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "features/other/RynConnectCheckerOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIConnectCheckerCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"

namespace {

// Drives the connection-check controller the way a dialog does and checks what comes back. The
// fixture's Make builds the operator, its list, the controller, the dialog and a listener in that
// order. The tests then write a value into the controller's group, post the change as a widget
// would, and read the result from the group, from the operator's list or from the recorded dialog
// events. Make has to run before the other helpers, because they reach through m_control and
// m_listener without a check. The last test needs no dialog and calls the controller directly.
HevKrWString ConnectCtrlW(const char16_t* text) { return HevKrWString(text); }
// Narrows each UTF-16 unit to one char, which is right only for plain ASCII names such as the
// parameter names used here. The result goes into failure messages and into the name of a typed
// dialog item.
std::string ConnectCtrlN(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}
// One degree in radians (pi / 180). The ranges of G1Tolerance and G3Tolerance are written as
// multiples of it, so 10 degrees is about 0.1745.
constexpr double kConnectDegree = 0.017453292519943295;

// The option found is dereferenced without a check, so the key has to exist. For the options
// paired with tolerances, the first test asserts that they do.
double GlobalOption(const char16_t* key) {
    return HevKrGlobalOptions::Instance()->GetOption(ConnectCtrlW(key))->GetDouble();
}

// Holds one controller set-up at a time. A test that calls Make again has to disconnect the
// previous dialog and listener itself, since TearDown only reaches the latest ones.
class ConnectCheckerControllerTest : public StandInDocumentTest {
protected:
    // Each member is tested first because a fatal failure inside Make can leave the later ones
    // null. The base class comes last, so the dialog is disconnected while the document fixture is
    // still up.
    void TearDown() override {
        if (m_listener) {
            m_listener->UnsubscribeAll();
        }
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        StandInDocumentTest::TearDown();
    }
    // The operator's list (changed by `before`), the controller made with
    // the edit flag, the dialog assembled and set up.
    void Make(bool editMode, const std::function<void(HevKrParList&)>& before = {}) {
        m_op = HevKrMakeRef<RynConnectCheckerOperator>();
        m_op->CreateParameterList(m_list);
        // A fatal assertion only leaves Make, not the test that called it. That is why callers
        // wrap Make in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        // Runs before the controller is built, so the controller meets the changed values from its
        // construction on, as it would with a stored list.
        if (before) {
            before(*m_list);
        }
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorConnectChecker"), ConnectCtrlW(u"Connections"),
                                                    editMode);
        // The controller is handed the bare list pointer, while m_list keeps a reference to the
        // list for the length of the test. The edit flag has to match the one given to the dialog
        // above.
        m_control = HevKrMakeRef<RynUIConnectCheckerCtrl>(m_list.Get(), editMode);
        m_control->SetMessageGroup(HevKrString("ZorConnectCheckerDlgWnd"));
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        // Listening starts before the set-up is posted, so events raised by the set-up are
        // recorded too. The test of the input's first pick relies on this.
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Null both when the name is missing and when the parameter is of another class, so tests
    // assert the result before using it where a name is under test.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(ConnectCtrlW(name)).Get());
    }
    // Only announces a change. The new value has to be in the group already, as it is when a
    // widget sends the event.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(ConnectCtrlW(name));
        ASSERT_TRUE(parameter) << ConnectCtrlN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    double D(const char16_t* name) const { return Group()->GetDouble(ConnectCtrlW(name)); }
    // Counts the apply events whose second flag is set, from the moment listening began. The total
    // grows over a whole test, so callers compare it with an earlier reading.
    int ImplicitApplies() const {
        int n = 0;
        for (const auto& h : m_listener->Of("HevKrUIApplyEvent")) {
            n += h.secondFlag ? 1 : 0;
        }
        return n;
    }

    HevKrRefPtr<RynConnectCheckerOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIConnectCheckerCtrl> m_control;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
    // Owned by the presenter that Assemble makes, so it is never released here.
    HevKrUiDlgHeadless* m_window = nullptr;
};

// The tolerant look-ups find nothing to complain about: a misspelt name
// would silently drop a rule.
TEST_F(ConnectCheckerControllerTest, EveryNameTheControllerUsesExistsWithItsKind) {
    ASSERT_NO_FATAL_FAILURE(Make(false));
    // A second list straight from the operator gives the reference kinds, independent of the list
    // the controller has already been linked to.
    HevKrRefPtr<HevKrParList> fresh;
    m_op->CreateParameterList(fresh);
    for (const char16_t* name : RynUIConnectCheckerCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> source = fresh->FindParameter(ConnectCtrlW(name));
        ASSERT_TRUE(source) << "the operator has no value named " << ConnectCtrlN(name);
        HevKrRefPtr<HevKrParBase> linked = Group()->FindParameter(ConnectCtrlW(name));
        ASSERT_TRUE(linked) << "the group has no value named " << ConnectCtrlN(name);
        EXPECT_EQ(linked->GetKind(), source->GetKind()) << ConnectCtrlN(name);
    }
    // An equal kind does not prove the class, and the rules for the input need the selection class
    // itself.
    EXPECT_NE(dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(ConnectCtrlW(u"Input")).Get()), nullptr);
    for (const char16_t* name : RynUIConnectCheckerCtrl::GetLookedUpNames()) {
        ASSERT_NE(Value(name), nullptr) << ConnectCtrlN(name);
        EXPECT_EQ(Value(name)->GetKind(), HevKrParKindBool) << ConnectCtrlN(name);
    }
    // Each tolerance is compared with and filled from its global option, so both sides of a pair
    // have to exist and be doubles.
    for (const auto& level : RynUIConnectCheckerCtrl::GetToleranceOptions()) {
        ASSERT_NE(Value(level.tolerance), nullptr) << ConnectCtrlN(level.tolerance);
        EXPECT_EQ(Value(level.tolerance)->GetKind(), HevKrParKindDouble) << ConnectCtrlN(level.tolerance);
        const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(ConnectCtrlW(level.option));
        ASSERT_TRUE(option) << "no global option " << ConnectCtrlN(level.option);
        EXPECT_EQ(option->GetKind(), HevKrParKindDouble) << ConnectCtrlN(level.option);
    }
}

TEST_F(ConnectCheckerControllerTest, TheGroupHoldsItsRangesStorageAndInput) {
    ASSERT_NO_FATAL_FAILURE(Make(false));
    EXPECT_EQ(Group()->GetName(), ConnectCtrlW(u"RynConnectChecker"));
    EXPECT_TRUE(Group()->storeSettings);
    // The tolerances expect hint 1 and the other values hint 2. The G1 and G3 limits are in
    // radians: 0.01 to 10 degrees is about 0.000175 to 0.1745.
    const struct {
        const char16_t* name;
        double minimum, maximum, step;  // minimum < 0: not checked
        int storage;
    } listing[] = {
        {u"NumberPoints", 5, 100, 1, 2},
        {u"MaxGap", 0.1, 5, 0.1, 2},
        {u"Continuity", 0, 3, 1, 2},
        {u"OneContinuity", -1, 0, 0, 2},
        {u"DisplayOption", -1, 0, 0, 2},
        {u"CombDisplay", -1, 0, 0, 2},
        {u"G0Tolerance", 0.0001, 10, 0.001, 1},
        {u"G1Tolerance", 0.01 * kConnectDegree, 10 * kConnectDegree, 0.1 * kConnectDegree, 1},
        {u"G2Tolerance", 0.01, 10, 1, 1},
        {u"G3Tolerance", 0.01 * kConnectDegree, 10 * kConnectDegree, kConnectDegree, 1},
    };
    for (const auto& e : listing) {
        HevKrParUIValue* value = Value(e.name);
        ASSERT_NE(value, nullptr) << ConnectCtrlN(e.name);
        // Zero is a real lower limit (Continuity runs from 0 to 3), so only a negative minimum
        // marks a row without a range.
        if (e.minimum >= 0) {
            EXPECT_DOUBLE_EQ(value->GetMinimum(), e.minimum) << ConnectCtrlN(e.name);
            EXPECT_DOUBLE_EQ(value->GetMaximum(), e.maximum) << ConnectCtrlN(e.name);
            EXPECT_DOUBLE_EQ(value->GetStepSize(), e.step) << ConnectCtrlN(e.name);
        }
        EXPECT_EQ(value->GetDisplayHint(), e.storage) << ConnectCtrlN(e.name);
    }
    auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(ConnectCtrlW(u"Input")).Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPrompt(), ConnectCtrlW(u"SelectInput"));
    EXPECT_EQ(input->GetMinimumCount(), 1);
    EXPECT_EQ(input->GetMaximumCount(), 0);
    for (int type : {2, 3, 5, 6, 13}) {
        EXPECT_TRUE(input->IsAllowedType(type)) << type;
    }
    EXPECT_FALSE(input->IsAllowedType(1));
    EXPECT_TRUE(input->IsItemMarkingOff());
    EXPECT_TRUE(input->GetShortcutFlag());
    EXPECT_FALSE(input->GetSelectionFlag());
    // The input has to be registered with the controller's own selection request, not merely
    // present in the group.
    EXPECT_EQ(input->GetSelectionRequest(), m_control->GetSelectionRequest());
    // An empty input starts its pick when the dialog opens.
    int starts = 0;
    // The comparison adds 1 for each select event that carries this input's id. Exactly one is
    // expected, so a second start during the set-up would fail as well.
    for (const auto& h : m_listener->Of("HevKrUIDlgSelectEvent")) {
        starts += h.code == input->GetFirstId();
    }
    EXPECT_EQ(starts, 1);
}

TEST_F(ConnectCheckerControllerTest, ANewCheckStartsFromTheGlobalTolerancesAndGetTolerancesRestoresThem) {
    ASSERT_NO_FATAL_FAILURE(Make(false, [](HevKrParList& list) {
        // What an earlier check left in a list does not matter to a new one.
        list.SetDouble(ConnectCtrlW(u"G0Tolerance"), 0.5);
        list.SetDouble(ConnectCtrlW(u"G2Tolerance"), 7.0);
    }));
    // Compared exactly, without a tolerance: the values are to be the global ones themselves, so
    // the 0.5 and 7.0 written above must be gone.
    for (const auto& level : RynUIConnectCheckerCtrl::GetToleranceOptions()) {
        EXPECT_EQ(D(level.tolerance), GlobalOption(level.option)) << ConnectCtrlN(level.tolerance);
    }
    HevKrParUIValue* button = Value(u"GetTolerances");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    // The steps build on each other and have to run in this order. The button is enabled while
    // some tolerance differs from its global option: editing G2 enables it, pressing it copies the
    // options back and disables it, and G1 does the same by being edited and then typed back to
    // the global value.
    const struct {
        const char* what;
        std::function<void()> change;
        bool enabled;
    } steps[] = {
        {"G2 edited", [&] { Group()->SetDouble(ConnectCtrlW(u"G2Tolerance"), 3.0); Change(u"G2Tolerance"); }, true},
        {"GetTolerances pressed", [&] { Group()->SetBool(ConnectCtrlW(u"GetTolerances"), true); Change(u"GetTolerances"); }, false},
        {"G1 edited", [&] { Group()->SetDouble(ConnectCtrlW(u"G1Tolerance"), 0.01); Change(u"G1Tolerance"); }, true},
        {"G1 edited back", [&] { Group()->SetDouble(ConnectCtrlW(u"G1Tolerance"), GlobalOption(u"NewNormalTolerance")); Change(u"G1Tolerance"); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(button->IsEnabled(), step.enabled);
    }
    // After the last step each tolerance is global again, which also shows that the press restored
    // G2 and that no other tolerance was disturbed.
    for (const auto& level : RynUIConnectCheckerCtrl::GetToleranceOptions()) {
        EXPECT_EQ(D(level.tolerance), GlobalOption(level.option)) << ConnectCtrlN(level.tolerance);
        // The dialog edits the operator's own values.
        EXPECT_EQ(m_list->GetDouble(ConnectCtrlW(level.tolerance)), GlobalOption(level.option));
    }
}

TEST_F(ConnectCheckerControllerTest, AnEditedCheckKeepsItsOwnTolerances) {
    // A g0 of -1 is no tolerance but marks the row that leaves G0Tolerance at its global value.
    const struct {
        const char* what;
        double g0;
        bool enabled;
    } cases[] = {
        {"own tolerances", 0.05, true},
        {"the global ones", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On the second pass the first dialog is still connected. It is taken down here because
        // Make is about to replace the members that refer to it.
        if (m_dialog) {
            m_listener->UnsubscribeAll();
            m_dialog->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(Make(true, [&c](HevKrParList& list) {
            // Starting from the global values leaves G0Tolerance as the only one that can differ,
            // so the button's state depends on that value alone.
            for (const auto& level : RynUIConnectCheckerCtrl::GetToleranceOptions()) {
                list.SetDouble(ConnectCtrlW(level.tolerance), GlobalOption(level.option));
            }
            if (c.g0 > 0) {
                list.SetDouble(ConnectCtrlW(u"G0Tolerance"), c.g0);
            }
        }));
        // In edit mode the stored 0.05 has to survive the set-up, where a new check would have
        // overwritten it.
        EXPECT_EQ(D(u"G0Tolerance"), c.g0 > 0 ? c.g0 : GlobalOption(u"PointTolerance"));
        EXPECT_EQ(Value(u"GetTolerances")->IsEnabled(), c.enabled);
    }
}

// Every change, the tolerances and the copy of the global ones included,
// runs the check again through one implicit apply.
TEST_F(ConnectCheckerControllerTest, EveryChangeRerunsTheCheck) {
    ASSERT_NO_FATAL_FAILURE(Make(false));
    // The changes pile up on one dialog. GetTolerances comes last, when G0Tolerance and
    // G3Tolerance have been edited, so the press has values to copy back.
    const struct {
        const char16_t* name;
        std::function<void(HevKrParUI&)> set;
    } changes[] = {
        {u"NumberPoints", [](HevKrParUI& g) { g.SetInt(ConnectCtrlW(u"NumberPoints"), 30); }},
        {u"Continuity", [](HevKrParUI& g) { g.SetInt(ConnectCtrlW(u"Continuity"), 3); }},
        {u"OneContinuity", [](HevKrParUI& g) { g.SetBool(ConnectCtrlW(u"OneContinuity"), true); }},
        {u"DisplayOption", [](HevKrParUI& g) { g.SetBool(ConnectCtrlW(u"DisplayOption"), true); }},
        {u"CombDisplay", [](HevKrParUI& g) { g.SetBool(ConnectCtrlW(u"CombDisplay"), true); }},
        {u"MaxGap", [](HevKrParUI& g) { g.SetDouble(ConnectCtrlW(u"MaxGap"), 2.0); }},
        {u"G0Tolerance", [](HevKrParUI& g) { g.SetDouble(ConnectCtrlW(u"G0Tolerance"), 0.2); }},
        {u"G3Tolerance", [](HevKrParUI& g) { g.SetDouble(ConnectCtrlW(u"G3Tolerance"), 0.1); }},
        {u"GetTolerances", [](HevKrParUI& g) { g.SetBool(ConnectCtrlW(u"GetTolerances"), true); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(ConnectCtrlN(c.name));
        // Read before the value is set, so an apply caused by the setting itself would be counted
        // along with the one from the posted change.
        const int before = ImplicitApplies();
        c.set(*Group());
        Change(c.name);
        // Exactly one: pressing GetTolerances rewrites several tolerances but must not run the
        // check once for each.
        EXPECT_EQ(ImplicitApplies(), before + 1);
    }
}

// A value typed outside its range is refused, the group unchanged; the
// ends of each range are taken.
TEST_F(ConnectCheckerControllerTest, ValuesOutsideTheRangesAreRefused) {
    ASSERT_NO_FATAL_FAILURE(Make(false));
    ASSERT_NE(m_window, nullptr);
    // The rows sit at or just beyond the limits: 4 is refused and 5 taken for NumberPoints. For
    // G1Tolerance, in radians, 0.0001 lies below the minimum of about 0.000175 and 0.2 above the
    // maximum of about 0.1745, while 0.1 fits. A "nan" compares false with both limits, so a plain
    // below-or-above test would let it through.
    const struct {
        const char16_t* name;
        const char* text;
        bool taken;
    } cases[] = {
        {u"NumberPoints", "0", false},       {u"NumberPoints", "1000000000", false}, {u"NumberPoints", "4", false},
        {u"NumberPoints", "5", true},        {u"NumberPoints", "100", true},          {u"Continuity", "7", false},
        {u"Continuity", "-1", false},        {u"Continuity", "3", true},              {u"MaxGap", "0", false},
        {u"MaxGap", "5.1", false},           {u"MaxGap", "0.1", true},                {u"G1Tolerance", "-0.01", false},
        {u"G1Tolerance", "0.0001", false},   {u"G1Tolerance", "0.2", false},          {u"G1Tolerance", "0.1", true},
        {u"G0Tolerance", "nan", false},      {u"G2Tolerance", "10.5", false},
    };
    int line = 0;
    for (const auto& c : cases) {
        const std::string what = ConnectCtrlN(c.name) + "=" + c.text;
        HevKrParUIValue* value = Value(c.name);
        ASSERT_NE(value, nullptr) << what;
        // Reads an integer parameter through GetInt and the others through GetDouble, so one
        // comparison serves both kinds.
        auto number = [value]() {
            return value->GetKind() == HevKrParKindInt ? static_cast<double>(value->GetInt()) : value->GetDouble();
        };
        // Values that were taken stay for the following rows, so the reference is read afresh each
        // time.
        const double before = number();
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.source = "connect-ranges";
        item.line = ++line;
        item.name = ConnectCtrlN(c.name);
        item.value = c.text;
        EXPECT_EQ(m_window->OnDialogItem(item), c.taken) << what;
        // Only the chosen branch is evaluated, so std::stod never parses a refused text. For "nan"
        // that matters, since not-a-number equals nothing, not even itself.
        EXPECT_DOUBLE_EQ(number(), c.taken ? std::stod(c.text) : before) << what;
    }
}

}  // namespace

namespace {

// A stored check whose tolerances are not numbers offers the global ones,
// and taking them gives numbers again.
TEST_F(ConnectCheckerControllerTest, NotANumberToleranceOffersTheGlobalOnes) {
    // Edit mode keeps the stored not-a-number value through the set-up. The other tolerances are
    // global, so the button's state can only come from G1Tolerance.
    ASSERT_NO_FATAL_FAILURE(Make(true, [](HevKrParList& list) {
        for (const auto& level : RynUIConnectCheckerCtrl::GetToleranceOptions()) {
            list.SetDouble(ConnectCtrlW(level.tolerance), GlobalOption(level.option));
        }
        list.SetDouble(ConnectCtrlW(u"G1Tolerance"), std::nan(""));
    }));
    EXPECT_TRUE(Value(u"GetTolerances")->IsEnabled());
    Group()->SetBool(ConnectCtrlW(u"GetTolerances"), true);
    Change(u"GetTolerances");
    EXPECT_EQ(D(u"G1Tolerance"), GlobalOption(u"NewNormalTolerance"));
    EXPECT_FALSE(Value(u"GetTolerances")->IsEnabled());
}

// A list without the check's entries (or none at all) gives a group without
// them: the controller sets up, initialises and reacts without failing, and
// "GetTolerances" stays enabled, as nothing equals the global tolerances.
TEST(ConnectCheckerControllerLists, AListWithoutTheEntriesLeavesTheirRulesOut) {
    auto bare = HevKrMakeRef<HevKrParList>(ConnectCtrlW(u"Bare"));
    // The cast gives both elements the same type, without which the braced list has no single
    // element type to deduce.
    for (HevKrParList* list : {bare.Get(), static_cast<HevKrParList*>(nullptr)}) {
        SCOPED_TRACE(list != nullptr ? "bare list" : "no list");
        for (bool editMode : {false, true}) {
            auto control = HevKrMakeRef<RynUIConnectCheckerCtrl>(list, editMode);
            HevKrRefPtr<HevKrParUI> group = control->GetParameterList();
            ASSERT_TRUE(group);
            EXPECT_FALSE(group->FindParameter(ConnectCtrlW(u"G0Tolerance")));
            // There is no dialog here to post the set-up, so its code -1 is passed to the
            // controller directly.
            control->OnParameterChanged(true, -1);
            control->ApplyGlobalTolerances();
            control->UpdateGetTolerancesEnabled();
            HevKrRefPtr<HevKrParUIValue> button;
            // The button is found even with no list at all, so it does not depend on the
            // operator's entries.
            group->FindUIValue(ConnectCtrlW(u"GetTolerances"), button, -1);
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->IsEnabled());
            // Presses the button when there are no tolerances to copy into. The two calls after it
            // pass ids that are not taken from any parameter of the group, and these have to be
            // ignored without failing.
            control->OnParameterChanged(true, button->GetFirstId());
            control->OnParameterChanged(true, 123456);
            control->OnParameterChanged(false, -2);
        }
    }
}

}  // namespace
