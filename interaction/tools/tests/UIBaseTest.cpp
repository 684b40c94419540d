/*
 * Checks the tree of UI elements and lists, and the presenter between a dialog and its window.
 * Events and action requests climb from an element through its parents to the root, while
 * visibility, enabling, binding and parameter changes are sent down from a list to the elements
 * below it. Most tests build the same small Tree, connect it to a Group where parameters matter,
 * and read what the recording classes stored. Dispatch switched off at any place on the upward
 * path stops an event there and leaves a note. The presenter tests replace the window with one
 * that logs its calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIBase.h"
#include "interaction/tools/HevKrUIElement.h"
#include "interaction/tools/HevKrUiDlgBase.h"

namespace {

// A root that keeps what reached it along the event path.
class RecordingRoot : public HevKrUIList {
public:
    explicit RecordingRoot(const char* name) : HevKrUIList(name) {}
    // With dispatch on, this is the end of the path: the event is recorded and answered true
    // without the base. With dispatch off the base has to take the call, since it notes the missed
    // event, and nothing is recorded.
    bool PostEvent(HevKrEvent& event, int code) override {
        if (!IsDispatching()) {
            return HevKrUIList::PostEvent(event, code);
        }
        // Keeps the type's name rather than the event, which belongs to the caller and may be gone
        // when the test looks.
        events.push_back(event.GetTypeDescriptor()->name);
        codes.push_back(code);
        return true;
    }
    // Folds name and kind into one string, so a request for "ZorFillet" with kind 4 is stored as
    // "ZorFillet/4". The base is not called; the request ends here.
    void RequestAction(const HevKrString& name, int kind, HevKrBaseUnknown*) override {
        actions.push_back(std::string(name.GetData()) + "/" + std::to_string(kind));
    }
    std::vector<std::string> events;
    std::vector<int> codes;
    std::vector<std::string> actions;
};

// An element that records the routing hooks it receives.
class RecordingElement : public HevKrUIBase {
public:
    // Made without a parent, so it has to be put into a list with AddChild. The parameter name is
    // resolved later, by Connect.
    RecordingElement(const char* name, const char16_t* parameter) : HevKrUIBase(name, HevKrWString(parameter)) {}
    // This hook and the next just record. The visibility, enable and variant hooks also call the
    // base, because the tests read the state it sets on the element.
    void OnParModify(HevKrParBase*) override { hooks.push_back("modify"); }
    void OnParAttributes(HevKrParBase*) override { hooks.push_back("attributes"); }
    void OnParVisibility(HevKrParBase* p) override {
        hooks.push_back("visibility");
        HevKrUIBase::OnParVisibility(p);
    }
    void OnParEnable(HevKrParBase* p) override {
        hooks.push_back("enable");
        HevKrUIBase::OnParEnable(p);
    }
    void OnParVariant(HevKrParBase* p) override {
        hooks.push_back("variant");
        HevKrUIBase::OnParVariant(p);
    }
    // Stores every call, repeats included, so a test can tell one suppression from several that
    // end in the same state.
    void Suppress(bool suppressed) override {
        suppressions.push_back(suppressed);
        HevKrUIBase::Suppress(suppressed);
    }
    std::vector<std::string> hooks;
    std::vector<bool> suppressions;
};

// The parameters a Tree connects to; their names are the ones its elements ask for. The separate
// references let a test change a parameter or compare its address without a lookup.
struct Group {
    HevKrRefPtr<HevKrParList> list = HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorBlend"));
    HevKrRefPtr<HevKrParUIValue> radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    HevKrRefPtr<HevKrParUIValue> flip = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Flip"), HevKrParKindBool);
    Group() {
        list->AddParameter(radius);
        list->AddParameter(flip);
    }
};

// root: [radiusTool, sub: [flipTool, radiusLabel]]
struct Tree {
    // The Tree holds its elements in addition to the lists, so they can still be examined after a
    // Disconnect has taken them out.
    HevKrRefPtr<RecordingRoot> root = HevKrMakeRef<RecordingRoot>("ZorBlend");
    HevKrRefPtr<RecordingElement> radiusTool = HevKrMakeRef<RecordingElement>("RadiusTool", u"Radius");
    HevKrRefPtr<HevKrUIList> sub = HevKrMakeRef<HevKrUIList>("Tools");
    HevKrRefPtr<RecordingElement> flipTool = HevKrMakeRef<RecordingElement>("FlipTool", u"Flip");
    // Shares Radius with radiusTool but sits one level deeper, so a routing for that parameter
    // must reach two elements at different depths.
    HevKrRefPtr<RecordingElement> radiusLabel = HevKrMakeRef<RecordingElement>("RadiusLabel", u"Radius");
    Tree() {
        // EXPECT is used because the ASSERT macros return from the function and cannot be used in
        // a constructor. A failure here is still reported for the running test.
        EXPECT_TRUE(root->AddChild(radiusTool.Get()));
        EXPECT_TRUE(root->AddChild(sub.Get()));
        EXPECT_TRUE(sub->AddChild(flipTool.Get()));
        EXPECT_TRUE(sub->AddChild(radiusLabel.Get()));
    }
};

TEST(UIBase, EventsTravelToTheRootWithTheirCode) {
    Tree tree;
    HevKrUIApplyEvent apply;
    // The event passes through the Tools list on its way, and the code 7 must arrive unchanged.
    EXPECT_TRUE(tree.radiusLabel->PostEvent(apply, 7));
    ASSERT_EQ(tree.root->events.size(), 1u);
    EXPECT_EQ(tree.root->events[0], "HevKrUIApplyEvent");
    EXPECT_EQ(tree.root->codes[0], 7);

    // A lone element is its own root: the event ends there, answered true.
    const auto lone = HevKrMakeRef<HevKrUIBase>("Lone");
    EXPECT_TRUE(lone->PostEvent(apply, 0));
    EXPECT_EQ(lone->GetRoot(), lone.Get());
    EXPECT_EQ(tree.radiusLabel->GetRoot(), tree.root.Get());
}

TEST(UIBase, DispatchOffAnywhereOnThePathMissesTheEvent) {
    struct Case {
        const char* where;
        // One flag is set per row. Together the rows cover the three stops on the path from
        // radiusLabel: the element, its list and the root.
        bool offAtElement;
        bool offAtList;
        bool offAtRoot;
    } cases[] = {{"element", true, false, false}, {"list", false, true, false}, {"root", false, false, true}};
    for (const Case& c : cases) {
        // A new tree per row, since a missed-event note lasts until it is cleared and would spill
        // into the next row.
        Tree tree;
        // The flags say "off" while SetDispatching takes "on", hence the negation.
        tree.radiusLabel->SetDispatching(!c.offAtElement);
        tree.sub->SetDispatching(!c.offAtList);
        tree.root->SetDispatching(!c.offAtRoot);
        HevKrUIOKEvent ok;
        EXPECT_FALSE(tree.radiusLabel->PostEvent(ok, 0)) << c.where;
        EXPECT_TRUE(tree.root->events.empty()) << c.where;
        // Only the place that stopped the event notes it. With the list off, the element has
        // already passed the event on and the root does not see it, so neither has a note.
        EXPECT_EQ(tree.radiusLabel->HasMissedEvent(), c.offAtElement) << c.where;
        EXPECT_EQ(tree.sub->HasMissedEvent(), c.offAtList) << c.where;
        EXPECT_EQ(tree.root->HasMissedEvent(), c.offAtRoot) << c.where;
    }
    // Dispatching back on: the next event is delivered; the note stays until cleared.
    Tree tree;
    tree.root->SetDispatching(false);
    HevKrUIOKEvent ok;
    tree.flipTool->PostEvent(ok, 0);
    tree.root->SetDispatching(true);
    EXPECT_TRUE(tree.flipTool->PostEvent(ok, 0));
    // Two events were posted and one arrived: the refused one is lost, not kept back for when
    // dispatch returns.
    EXPECT_EQ(tree.root->events.size(), 1u);
    EXPECT_TRUE(tree.root->HasMissedEvent());
    tree.root->ClearMissedEvent();
    EXPECT_FALSE(tree.root->HasMissedEvent());
}

TEST(UIBase, ActionRequestsReachTheRoot) {
    Tree tree;
    // The request starts two levels down; the null stands for no accompanying object.
    tree.flipTool->RequestAction("ZorFillet", 4, nullptr);
    EXPECT_EQ(tree.root->actions, (std::vector<std::string>{"ZorFillet/4"}));
}

TEST(UIBase, HidingSuppressesDrawablesShowingRestoresThem) {
    Tree tree;
    tree.root->Show(false);
    EXPECT_FALSE(tree.root->IsVisible());
    EXPECT_TRUE(tree.flipTool->IsSuppressed());
    EXPECT_TRUE(tree.radiusTool->IsSuppressed());
    // The children keep their own visible flag: only their drawables went.
    EXPECT_TRUE(tree.flipTool->IsVisible());
    tree.root->Show(true);
    EXPECT_FALSE(tree.flipTool->IsSuppressed());
    // One call each way. The nested tool is reached once when the root hides and once when it
    // shows.
    EXPECT_EQ(tree.flipTool->suppressions, (std::vector<bool>{true, false}));
}

TEST(UIBase, EnablingAListEnablesEveryChildWithoutHiding) {
    Tree tree;
    tree.root->Enable(false);
    // The casts give the entries one common type, without which the braced list has no element
    // type to deduce.
    for (HevKrUIBase* e : {static_cast<HevKrUIBase*>(tree.root.Get()), static_cast<HevKrUIBase*>(tree.sub.Get()),
                           static_cast<HevKrUIBase*>(tree.flipTool.Get()),
                           static_cast<HevKrUIBase*>(tree.radiusLabel.Get())}) {
        EXPECT_FALSE(e->IsEnabled()) << e->GetName().GetData();
        EXPECT_TRUE(e->IsVisible()) << e->GetName().GetData();
        EXPECT_FALSE(e->IsSuppressed()) << e->GetName().GetData();
    }
    // Enabling works downwards from the list it is called on. The tool inside Tools comes back,
    // while radiusTool hangs directly under the root and stays off.
    tree.sub->Enable(true);
    EXPECT_TRUE(tree.flipTool->IsEnabled());
    EXPECT_FALSE(tree.radiusTool->IsEnabled());
}

TEST(UIBase, ConnectBindsEachElementToItsNamedParameter) {
    Group group;
    Tree tree;
    const auto stray = HevKrMakeRef<RecordingElement>("Stray", u"NoSuchValue");
    // Added before Connect, because that is the call that binds. A name the group does not hold
    // leaves the element unbound and does not disturb the others.
    tree.sub->AddChild(stray.Get());
    tree.root->Connect(group.list.Get());
    // The lists bind to the group itself, the nested one to the same group as the root, while the
    // elements bind to single parameters in it.
    EXPECT_EQ(tree.root->GetBoundParameter(), group.list.Get());
    EXPECT_EQ(tree.sub->GetBoundParameter(), group.list.Get());
    EXPECT_EQ(tree.radiusTool->GetBoundParameter(), group.radius.Get());
    EXPECT_EQ(tree.radiusLabel->GetBoundParameter(), group.radius.Get());
    EXPECT_EQ(tree.flipTool->GetBoundParameter(), group.flip.Get());
    EXPECT_EQ(stray->GetBoundParameter(), nullptr);
    EXPECT_TRUE(tree.flipTool->IsConnected());

    // Binding to nothing clears every binding.
    tree.root->Bind(nullptr);
    EXPECT_EQ(tree.radiusTool->GetBoundParameter(), nullptr);
    EXPECT_EQ(tree.root->GetBoundParameter(), nullptr);
}

TEST(UIBase, RoutingsReachOnlyTheElementsBoundToTheChangedParameter) {
    Group group;
    Tree tree;
    tree.root->Connect(group.list.Get());
    // Two different routings, so the recorded hooks also show that they arrive separately and in
    // the order sent.
    tree.root->RouteParModify(group.radius.Get());
    tree.root->RouteAttributes(group.radius.Get());
    EXPECT_EQ(tree.radiusTool->hooks, (std::vector<std::string>{"modify", "attributes"}));
    EXPECT_EQ(tree.radiusLabel->hooks, (std::vector<std::string>{"modify", "attributes"}));
    EXPECT_TRUE(tree.flipTool->hooks.empty());

    // A null source (an event without one) reaches nobody.
    tree.root->RouteParModify(nullptr);
    EXPECT_EQ(tree.radiusTool->hooks.size(), 2u);

    // An unbound parameter of the same name in another list is not ours.
    const auto other = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    tree.root->RouteParModify(other.Get());
    EXPECT_EQ(tree.radiusTool->hooks.size(), 2u);
}

TEST(UIBase, VisibilityEnableAndVariantRoutingsFollowTheParameter) {
    Group group;
    Tree tree;
    tree.root->Connect(group.list.Get());
    group.flip->SetVisible(false);
    // The routing carries the parameter and no new state, so the parameter must be changed first;
    // the hook then reads it. The same order holds for enable and variant below.
    tree.root->RouteVisibility(group.flip.Get());
    EXPECT_FALSE(tree.flipTool->IsVisible());
    EXPECT_TRUE(tree.flipTool->IsSuppressed());
    EXPECT_TRUE(tree.radiusTool->IsVisible());

    group.radius->SetEnabled(false, true);
    tree.root->RouteEnable(group.radius.Get());
    EXPECT_FALSE(tree.radiusTool->IsEnabled());
    EXPECT_FALSE(tree.radiusLabel->IsEnabled());
    EXPECT_TRUE(tree.flipTool->IsEnabled());

    group.radius->SetVariant(3);
    tree.root->RouteVariant(group.radius.Get());
    EXPECT_EQ(tree.radiusLabel->GetVariant(), 3);
    // The 0 is the untouched starting variant, which shows that the 3 did not spread to an element
    // bound to another parameter.
    EXPECT_EQ(tree.flipTool->GetVariant(), 0);
}

TEST(UIBase, EnableOkPreviewAndSetupArePerElement) {
    Tree tree;
    // The OK and preview flags are on at the start and belong to one element; clearing them here
    // must not affect its neighbours.
    tree.flipTool->EnableOK(false);
    tree.flipTool->EnablePreview(false);
    EXPECT_FALSE(tree.flipTool->IsOKEnabled());
    EXPECT_FALSE(tree.flipTool->IsPreviewEnabled());
    EXPECT_TRUE(tree.radiusTool->IsOKEnabled());
    tree.flipTool->OnDialogSetup();  // nothing to do in the base
    EXPECT_TRUE(tree.flipTool->hooks.empty());
}

TEST(UIBase, DisconnectEmptiesTheTreeAndEndsEveryBinding) {
    Group group;
    Tree tree;
    tree.root->Connect(group.list.Get());
    tree.root->Disconnect();
    EXPECT_EQ(tree.root->GetChildCount(), 0);
    // The nested list is emptied too, not just detached whole. The checks below work because the
    // Tree still holds the elements.
    EXPECT_EQ(tree.sub->GetChildCount(), 0);
    EXPECT_EQ(tree.flipTool->GetParent(), nullptr);
    EXPECT_EQ(tree.sub->GetParent(), nullptr);
    EXPECT_EQ(tree.flipTool->GetBoundParameter(), nullptr);
    EXPECT_EQ(tree.root->GetBoundParameter(), nullptr);
    EXPECT_FALSE(tree.root->IsConnected());
    // The parameters are not touched: routings now reach nobody.
    tree.root->RouteParModify(group.radius.Get());
    EXPECT_TRUE(tree.radiusTool->hooks.empty());
}

TEST(UIBase, ChildrenHaveOneParentAndNoCycles) {
    Tree tree;
    const auto other = HevKrMakeRef<HevKrUIList>("Other");
    EXPECT_FALSE(other->AddChild(tree.flipTool.Get()));  // has a parent already
    // Accepting an ancestor as a child would close a loop of parents, and the climb to the root
    // would never end.
    EXPECT_FALSE(tree.sub->AddChild(tree.root.Get()));   // its own ancestor
    EXPECT_FALSE(tree.sub->AddChild(tree.sub.Get()));
    EXPECT_FALSE(tree.sub->AddChild(nullptr));
    // An element has to leave its list before another may take it. The second attempt fails
    // because it is no longer a child, and the other list then accepts it.
    EXPECT_TRUE(tree.sub->RemoveChild(tree.flipTool.Get()));
    EXPECT_FALSE(tree.sub->RemoveChild(tree.flipTool.Get()));
    EXPECT_TRUE(other->AddChild(tree.flipTool.Get()));
    EXPECT_EQ(tree.flipTool->GetParent(), other.Get());
    // Indexes past the end and below zero both answer null.
    EXPECT_EQ(tree.sub->GetChildAt(5), nullptr);
    EXPECT_EQ(tree.sub->GetChildAt(-1), nullptr);
}

TEST(UIBase, AChildOutlivingItsListHasNoParent) {
    HevKrRefPtr<HevKrUIBase> child = HevKrMakeRef<HevKrUIBase>("Child");
    {
        // The list lives just for this block while the child is held outside it. As the list goes
        // it has to clear the child's parent pointer, or the child would be left pointing at freed
        // memory.
        const auto list = HevKrMakeRef<HevKrUIList>("List");
        list->AddChild(child.Get());
    }
    EXPECT_EQ(child->GetParent(), nullptr);
    HevKrUIApplyEvent apply;
    // Without a parent the child is its own root again, so the event ends there and is answered
    // true.
    EXPECT_TRUE(child->PostEvent(apply, 0));
}

// An element refused for its name still reports to the list; disconnected
// and released first, it leaves that list's watch, so the list outliving it
// touches nothing freed (the AddressSanitizer build checks the access).
class UIBaseTwinElement : public HevKrUIElement {
public:
    // The name is fixed, so a second element built for the same list is a duplicate. The update
    // hooks below are empty because only parents and lists matter here.
    explicit UIBaseTwinElement(HevKrUIList* parent)
        : HevKrUIElement(parent, HevKrString("Twin"), 13, nullptr, HevKrWString()) {}
    void UpdateFromValue(HevKrParValue*) override {}
    void UpdateVisible(HevKrParBase*) override {}
    void UpdateEnable(HevKrParBase*) override {}
    void UpdateVariant(HevKrParBase*) override {}
    void OnEnableUpdated(HevKrParBase*) override {}
};

TEST(UIBase, ARefusedElementDisconnectedBeforeItsListLeavesNothingBehind) {
    const auto list = HevKrMakeRef<HevKrUIList>("List");
    const auto listed = HevKrMakeRef<UIBaseTwinElement>(list.Get());
    {
        const auto refused = HevKrMakeRef<UIBaseTwinElement>(list.Get());
        // Refused as a child, as the unchanged count of 1 shows, and yet the list is its parent.
        // That is why the list has to keep track of it.
        EXPECT_EQ(refused->GetParent(), list.Get());
        EXPECT_EQ(list->GetChildCount(), 1);
        refused->Disconnect();
        EXPECT_EQ(refused->GetParent(), nullptr);
    }
    EXPECT_EQ(list->GetChildAt(0), listed.Get());
    // The refused element has been released by now. If the list still watched it, this call would
    // reach freed memory.
    list->Disconnect();
}

TEST(UIBase, SameListNameComparesListsByName) {
    const auto a = HevKrMakeRef<HevKrUIList>("ZorBlend");
    const auto b = HevKrMakeRef<HevKrUIList>("ZorBlend");
    const auto c = HevKrMakeRef<HevKrUIList>("ZorFillet");
    const auto plain = HevKrMakeRef<HevKrUIBase>("ZorBlend");
    EXPECT_TRUE(a->HasSameListName(b.Get()));
    EXPECT_TRUE(a->HasSameListName(a.Get()));
    EXPECT_FALSE(a->HasSameListName(c.Get()));
    // Equal names are not enough: this element is no list, so the comparison fails.
    EXPECT_FALSE(a->HasSameListName(plain.Get()));
    EXPECT_FALSE(a->HasSameListName(nullptr));
}

// ---- the presenter

class RecordingWindow : public HevKrUiDlgInterface {
public:
    explicit RecordingWindow(std::vector<std::string>& log) : m_log(log) {}
    void SetVisible(bool v) override { m_log.push_back(v ? "visible" : "hidden"); }
    void SetEnabled(bool e) override { m_log.push_back(e ? "enabled" : "disabled"); }
    void Raise() override { m_log.push_back("raise"); }

private:
    // A reference, so the test can read the log after the presenter has dropped the window. The
    // log has to live as long as the window writes to it.
    std::vector<std::string>& m_log;
};

TEST(UiDlgBase, ForwardsToItsWindowAndDoesNothingWithoutOne) {
    const auto root = HevKrMakeRef<RecordingRoot>("Dlg");
    const auto presenter = HevKrMakeRef<HevKrUiDlgBase>(root.Get());
    presenter->SetVisible(true);  // no window yet: nothing, no crash
    presenter->Raise();
    std::vector<std::string> log;
    // The window passes into the presenter's ownership. The two calls made before this are not
    // replayed, so the log starts with "visible".
    presenter->SetInterface(std::make_unique<RecordingWindow>(log));
    presenter->SetVisible(true);
    presenter->SetEnabled(false);
    presenter->Raise();
    presenter->SetVisible(false);
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "disabled", "raise", "hidden"}));
    presenter->SetInterface(nullptr);
    presenter->Raise();
    // The window is gone, so the last Raise adds no fifth entry.
    EXPECT_EQ(log.size(), 4u);
}

TEST(UiDlgBase, ButtonsPostTheirEventsOnTheDialogsPath) {
    const auto root = HevKrMakeRef<RecordingRoot>("Dlg");
    const auto presenter = HevKrMakeRef<HevKrUiDlgBase>(root.Get());
    // The spellings mix upper and lower case, as in "apply" and "CANCEL", so the lookup has to
    // ignore case.
    const struct {
        const char* name;
        const char* event;
    } table[] = {{"OK", "HevKrUIOKEvent"},           {"apply", "HevKrUIApplyEvent"},
                 {"Preview", "HevKrUIPreviewEvent"}, {"CANCEL", "HevKrUICancelEvent"},
                 {"Close", "HevKrUIDlgCloseEvent"}};
    for (const auto& row : table) {
        HevKrUiDlgButton button;
        // Must stop the test on failure: button has no value until the lookup succeeds, and the
        // next line uses it.
        ASSERT_TRUE(HevKrUiDlgBase::ButtonFromName(row.name, button)) << row.name;
        EXPECT_TRUE(presenter->PostButton(button)) << row.name;
        // Guards the back() below, which must not be called on an empty vector.
        ASSERT_FALSE(root->events.empty());
        EXPECT_EQ(root->events.back(), row.event) << row.name;
    }
    HevKrUiDlgButton button = HevKrUiDlgButton::OK;
    // Near misses: nothing at all, a longer word starting with OK, an unknown word and an inner
    // space. The whole name has to match.
    for (const char* bad : {"", "Okay", "Undo", "O K"}) {
        EXPECT_FALSE(HevKrUiDlgBase::ButtonFromName(bad, button)) << bad;
    }
    // Dispatch off: the press is refused and noted as missed.
    root->SetDispatching(false);
    EXPECT_FALSE(presenter->PostButton(HevKrUiDlgButton::Apply));
    EXPECT_TRUE(root->HasMissedEvent());
    // Without a dialog the presenter posts nowhere.
    presenter->DetachDialog();
    EXPECT_FALSE(presenter->PostButton(HevKrUiDlgButton::OK));
}

}  // namespace
