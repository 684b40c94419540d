// The data-check controller over the operator's own list, in a headless
// dialog: every name it reaches exists with its kind, the limits' ranges and
// stored switches, the pick that starts unless the whole model is checked,
// a pick switching "InputAll" off, the automatic re-run that stops while the
// area or doubles test is on, and the limits enabled by their tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "features/other/RynTopologyOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUITopologyCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"

namespace {

HevKrWString TopoCtrlW(const char16_t* text) { return HevKrWString(text); }
// Narrows each char16_t to one char, which keeps the text only for plain ASCII names. These do for
// failure messages and for the item name typed into the headless dialog below.
std::string TopoCtrlN(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// Each test calls Make() first, changes values through SetBool() or Change() as the dialog would,
// then reads the group's state or the events the listener has heard.
class TopologyControllerTest : public StandInDocumentTest {
protected:
    // The listener lets go before the dialog is disconnected, and both go before the base class
    // tears down the document. The null checks cover a test that stopped before Make() had created
    // them.
    void TearDown() override {
        if (m_listener) {
            m_listener->UnsubscribeAll();
        }
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        StandInDocumentTest::TearDown();
    }
    // The callback runs after the operator has filled its list and before the controller is built
    // from it, so its values count as the state the dialog opens with. The ASSERT lines return
    // only from Make() itself, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Make(const std::function<void(HevKrParList&)>& before = {}) {
        m_op = HevKrMakeRef<RynTopologyOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        if (before) {
            before(*m_list);
        }
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorTopology"), TopoCtrlW(u"Data Check"), false);
        m_control = HevKrMakeRef<RynUITopologyCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorTopologyDlgWnd"));
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        // The listener must be attached before PostSetUp(), because the pick that starts on
        // opening is sent during that set-up and StartsOfInput() would otherwise miss it.
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null both for a missing name and for a parameter of another class, so one null check
    // covers existence and type.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(TopoCtrlW(name)).Get());
    }
    HevKrParUISelInfo* Input() const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(TopoCtrlW(u"Input")).Get());
    }
    // Only reports a change. The new value has to be stored first, as SetBool() does, or the
    // controller would react to the old state.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(TopoCtrlW(name));
        ASSERT_TRUE(parameter) << TopoCtrlN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(TopoCtrlW(name), value);
        Change(name);
    }
    bool B(const char16_t* name) const { return Group()->GetBool(TopoCtrlW(name)); }
    // Counts the apply events whose second flag is set. The total grows from the moment the
    // listener is attached, so a test interested in one step has to compare the counts before and
    // after it.
    int ImplicitApplies() const {
        int n = 0;
        for (const auto& h : m_listener->Of("HevKrUIApplyEvent")) {
            n += h.secondFlag ? 1 : 0;
        }
        return n;
    }
    // A select event counts only when its code is the first id of "Input"; the comparison adds 1
    // or 0. Clearing the listener's heard events starts the count afresh.
    int StartsOfInput() const {
        int n = 0;
        for (const auto& h : m_listener->Of("HevKrUIDlgSelectEvent")) {
            n += h.code == Input()->GetFirstId();
        }
        return n;
    }
    // A plane face picked into "Input", as the pick leaves it.
    void Pick() {
        // The face is a 20 by 20 square in the plane z = 0, from -10 to 10 both ways. The last
        // argument of SetExtents keeps the parameter domain equal to the extents.
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
        surface.SetExtents(0, ON_Interval(-10, 10), true);
        surface.SetExtents(1, ON_Interval(-10, 10), true);
        ON_Brep brep;
        brep.NewFace(surface);
        const CRhinoObject* object = Doc()->AddBrepObject(brep);
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        // The item goes in before the change is posted, so the controller already finds one pick
        // when it decides about "InputAll" and Preview.
        Input()->AddBRepAccess(item.Get());
        Change(u"Input");
    }

    HevKrRefPtr<RynTopologyOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUITopologyCtrl> m_control;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
    // A plain pointer handed back by Assemble(): the fixture neither keeps the window alive nor
    // deletes it.
    HevKrUiDlgHeadless* m_window = nullptr;
};

TEST_F(TopologyControllerTest, EveryNameTheControllerUsesExistsWithItsKind) {
    ASSERT_NO_FATAL_FAILURE(Make());
    // A second list straight from the operator serves as the reference, untouched by the
    // controller that was built over the first one.
    HevKrRefPtr<HevKrParList> fresh;
    m_op->CreateParameterList(fresh);
    // Fixing the count keeps the loop from passing on an empty list, and makes adding or dropping
    // a linked name a deliberate change here too.
    ASSERT_EQ(RynUITopologyCtrl::GetLinkedNames().size(), 20u);
    for (const char16_t* name : RynUITopologyCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> source = fresh->FindParameter(TopoCtrlW(name));
        ASSERT_TRUE(source) << "the operator has no value named " << TopoCtrlN(name);
        HevKrRefPtr<HevKrParBase> linked = Group()->FindParameter(TopoCtrlW(name));
        ASSERT_TRUE(linked) << "the group has no value named " << TopoCtrlN(name);
        EXPECT_EQ(linked->GetKind(), source->GetKind()) << TopoCtrlN(name);
    }
    for (const auto& pair : RynUITopologyCtrl::GetEnabledBy()) {
        ASSERT_NE(Value(pair.value), nullptr) << TopoCtrlN(pair.value);
        ASSERT_NE(Value(pair.switchName), nullptr) << TopoCtrlN(pair.switchName);
        EXPECT_EQ(Value(pair.switchName)->GetKind(), HevKrParKindBool) << TopoCtrlN(pair.switchName);
    }
    for (const char16_t* name : {u"Area", u"Doubles", u"InputAll"}) {
        ASSERT_NE(Value(name), nullptr) << TopoCtrlN(name);
        EXPECT_EQ(Value(name)->GetKind(), HevKrParKindBool) << TopoCtrlN(name);
    }
    EXPECT_NE(Input(), nullptr);
}

TEST_F(TopologyControllerTest, TheGroupHoldsItsRangesStorageAndInput) {
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(Group()->GetName(), TopoCtrlW(u"RynTopology"));
    EXPECT_TRUE(Group()->storeSettings);
    const struct {
        const char16_t* name;
        double minimum, maximum, step;
    } ranges[] = {
        {u"MaxOrder", 2, 16, 1}, {u"MaxSegments", 1, 1.0e6, 1}, {u"MinEdges", 0, 1.0e6, 1}, {u"MinArea", 0, 1.0e10, 1},
    };
    for (const auto& r : ranges) {
        HevKrParUIValue* value = Value(r.name);
        ASSERT_NE(value, nullptr) << TopoCtrlN(r.name);
        EXPECT_DOUBLE_EQ(value->GetMinimum(), r.minimum) << TopoCtrlN(r.name);
        EXPECT_DOUBLE_EQ(value->GetMaximum(), r.maximum) << TopoCtrlN(r.name);
        EXPECT_DOUBLE_EQ(value->GetStepSize(), r.step) << TopoCtrlN(r.name);
    }
    for (const char16_t* name : RynUITopologyCtrl::GetLinkedNames()) {
        const std::u16string text(name);
        // "Input" is a selection and not a plain value, so it has its own checks further down.
        if (text == u"Input") {
            continue;
        }
        // Results are never stored; every switch and limit is.
        const int expected = text.rfind(u"Invalid", 0) == 0 ? 1 : 2;
        // A search limited to position 0 matches only a prefix: "InvalidArea" expects hint 1,
        // while "MinArea" and "Area" expect 2.
        EXPECT_EQ(Value(name)->GetDisplayHint(), expected) << TopoCtrlN(name);
    }
    for (const char16_t* name : {u"InvalidOrder", u"InvalidSegments", u"InvalidEdges", u"InvalidArea", u"InvalidDoubles"}) {
        EXPECT_EQ(Group()->GetWString(TopoCtrlW(name)), TopoCtrlW(u"NN")) << TopoCtrlN(name);
    }
    HevKrParUISelInfo* input = Input();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPrompt(), TopoCtrlW(u"SelectInput"));
    EXPECT_EQ(input->GetMinimumCount(), 1);
    EXPECT_EQ(input->GetMaximumCount(), 0);
    for (int type : {2, 3, 5, 6, 13}) {
        EXPECT_TRUE(input->IsAllowedType(type)) << type;
    }
    EXPECT_TRUE(input->IsItemMarkingOff());
    EXPECT_FALSE(input->GetSelectionFlag());
    // The input must belong to the controller's own selection request, not merely to some request.
    EXPECT_EQ(input->GetSelectionRequest(), m_control->GetSelectionRequest());
}

TEST_F(TopologyControllerTest, OpeningStartsThePickUnlessTheWholeModelIsChecked) {
    const struct {
        bool inputAll;
        int starts;
        bool preview;
    } cases[] = {{false, 1, false}, {true, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputAll ? "InputAll on" : "InputAll off");
        // The second round builds a new dialog over the same members, so the first one is released
        // here; TearDown() would reach only the last. In the first round there is nothing to
        // release yet.
        if (m_dialog) {
            m_listener->UnsubscribeAll();
            m_dialog->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(Make([&c](HevKrParList& list) { list.SetBool(TopoCtrlW(u"InputAll"), c.inputAll); }));
        EXPECT_EQ(StartsOfInput(), c.starts);
        EXPECT_EQ(Group()->previewEnabledWanted, c.preview);
        // OK is wanted in both cases: unlike Preview, it does not wait for a pick or for
        // "InputAll".
        EXPECT_TRUE(Group()->okEnabledWanted);
    }
}

TEST_F(TopologyControllerTest, APickSwitchesInputAllOffAndInputAllOnClearsThePicks) {
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"InputAll", true);
    EXPECT_TRUE(Value(u"Hidden")->IsEnabled());
    ASSERT_NO_FATAL_FAILURE(Pick());
    EXPECT_FALSE(B(u"InputAll"));
    EXPECT_FALSE(Value(u"Hidden")->IsEnabled());
    EXPECT_EQ(Input()->GetBRepAccessCount(), 1);
    EXPECT_TRUE(Group()->previewEnabledWanted) << "an object is picked";
    // Opening with "InputAll" off has already started one pick. Forgetting it lets the next
    // counts, 0 and then 1, speak only for the two switches that follow.
    m_listener->heard.clear();
    SetBool(u"InputAll", true);
    EXPECT_EQ(Input()->GetBRepAccessCount(), 0);
    EXPECT_EQ(StartsOfInput(), 0);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    SetBool(u"InputAll", false);
    EXPECT_EQ(StartsOfInput(), 1);
    EXPECT_FALSE(Group()->previewEnabledWanted) << "nothing picked, not the whole model";
}

// The automatic run stops while the area or the doubles test is on: later
// changes wait for Apply; switching both off runs it again at once.
TEST_F(TopologyControllerTest, AreaOrDoublesStopTheAutomaticRun) {
    // With the whole model checked there is something to run on from the start, without any pick.
    ASSERT_NO_FATAL_FAILURE(Make([](HevKrParList& list) { list.SetBool(TopoCtrlW(u"InputAll"), true); }));
    // The steps build on each other, so their order matters. Switching the area test off still
    // gives 0 because doubles is on; only "doubles off" removes the last hold and gives 1.
    const struct {
        const char* what;
        std::function<void()> change;
        int applies;
    } steps[] = {
        {"order on", [&] { SetBool(u"Order", true); }, 1},
        {"max order", [&] { Group()->SetInt(TopoCtrlW(u"MaxOrder"), 5); Change(u"MaxOrder"); }, 1},
        {"area on", [&] { SetBool(u"Area", true); }, 0},
        {"max order with area", [&] { Group()->SetInt(TopoCtrlW(u"MaxOrder"), 6); Change(u"MaxOrder"); }, 0},
        {"doubles on", [&] { SetBool(u"Doubles", true); }, 0},
        {"area off, doubles on", [&] { SetBool(u"Area", false); }, 0},
        {"edges with doubles", [&] { SetBool(u"Edges", true); }, 0},
        {"doubles off", [&] { SetBool(u"Doubles", false); }, 1},
        {"segments", [&] { SetBool(u"Segments", true); }, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = ImplicitApplies();
        step.change();
        EXPECT_EQ(ImplicitApplies() - before, step.applies);
    }
}

TEST_F(TopologyControllerTest, EachLimitIsEnabledOnlyWhileItsTestIsOn) {
    ASSERT_NO_FATAL_FAILURE(Make());
    for (const auto& pair : RynUITopologyCtrl::GetEnabledBy()) {
        SCOPED_TRACE(TopoCtrlN(pair.value));
        EXPECT_FALSE(Value(pair.value)->IsEnabled());
        SetBool(pair.switchName, true);
        EXPECT_TRUE(Value(pair.value)->IsEnabled());
        // Switching the test off again before the next pair keeps a limit from being enabled by a
        // switch left on earlier.
        SetBool(pair.switchName, false);
        EXPECT_FALSE(Value(pair.value)->IsEnabled());
    }
}

TEST_F(TopologyControllerTest, LimitsOutsideTheirRangesAreRefused) {
    // Limits are enabled only while their tests are on, so all four are on from the opening and a
    // refusal below concerns the range.
    ASSERT_NO_FATAL_FAILURE(Make([](HevKrParList& list) {
        for (const char16_t* name : {u"Order", u"Segments", u"Edges", u"Area"}) {
            list.SetBool(TopoCtrlW(name), true);
        }
    }));
    ASSERT_NE(m_window, nullptr);
    // The rows sit on and just beyond the bounds, which are themselves allowed: for 2 to 16, "1"
    // and "17" are refused, "2" and "16" taken.
    const struct {
        const char16_t* name;
        const char* text;
        bool taken;
    } cases[] = {
        {u"MaxOrder", "1", false},     {u"MaxOrder", "17", false},       {u"MaxOrder", "2", true},
        {u"MaxOrder", "16", true},     {u"MaxSegments", "0", false},     {u"MaxSegments", "1", true},
        {u"MinEdges", "-1", false},    {u"MinEdges", "0", true},         {u"MinArea", "10000000000", true},
        {u"MinArea", "11000000000", false}, {u"MinArea", "-5", false},
    };
    int line = 0;
    for (const auto& c : cases) {
        const std::string what = TopoCtrlN(c.name) + "=" + c.text;
        HevKrParUIValue* value = Value(c.name);
        ASSERT_NE(value, nullptr) << what;
        auto number = [value]() {
            return value->GetKind() == HevKrParKindInt ? static_cast<double>(value->GetInt()) : value->GetDouble();
        };
        const double before = number();
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.source = "topology-ranges";
        item.line = ++line;
        item.name = TopoCtrlN(c.name);
        item.value = c.text;
        EXPECT_EQ(m_window->OnDialogItem(item), c.taken) << what;
        // A refused entry must leave the value of the row before. "MinArea" takes 10000000000,
        // then refuses 11000000000 and -5, and so still reads 10000000000 at the end.
        EXPECT_DOUBLE_EQ(number(), c.taken ? std::stod(c.text) : before) << what;
    }
}

}  // namespace

namespace {

TEST(TopologyControllerLists, AListWithoutTheEntriesLeavesTheirRulesOut) {
    auto bare = HevKrMakeRef<HevKrParList>(TopoCtrlW(u"Bare"));
    // The cast gives both entries the same pointer type, without which the braced list could not
    // be deduced.
    for (HevKrParList* list : {bare.Get(), static_cast<HevKrParList*>(nullptr)}) {
        SCOPED_TRACE(list != nullptr ? "bare list" : "no list");
        auto control = HevKrMakeRef<RynUITopologyCtrl>(list);
        HevKrRefPtr<HevKrParUI> group = control->GetParameterList();
        ASSERT_TRUE(group);
        EXPECT_FALSE(group->FindParameter(TopoCtrlW(u"MaxOrder")));
        // Nothing is asserted inside the loop: each code, with either flag, only has to return
        // without a crash when the entries are absent.
        for (const int code : {-1, -2, -3, 0, 123456}) {
            control->OnParameterChanged(true, code);
            control->OnParameterChanged(false, code);
        }
        EXPECT_FALSE(group->previewEnabledWanted) << "nothing to check";
    }
}

}  // namespace
