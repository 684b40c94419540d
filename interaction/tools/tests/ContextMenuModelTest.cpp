// The context menu model on its own, shown through a presenter that records
// what it is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"

namespace {

std::string Narrow(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// The log lives outside the presenters because the model replaces and destroys them while a test
// goes on reading it; made counts the presenters built, so a rebuild after a first Show gives 2.
struct Calls {
    std::vector<std::string> lines;
    int made = 0;
};

// Writes each call down as one line of text, so a single vector comparison checks both order and
// arguments. The number after # is the item's index in the model's list.
class RecordingPresenter : public HevKrUIContextMenuPresenter {
public:
    RecordingPresenter(Calls& calls, HevKrUIContextMenuImpl* model, int choice)
        : m_calls(calls), m_model(model), m_choice(choice) {}
    void AddKeyedItem(int kind, const HevKrString& key, const HevKrString& group, int index) override {
        Add("keyed " + std::to_string(kind) + " " + Narrow(key) + "@" + Narrow(group) + " #" + std::to_string(index));
    }
    void AddTextItem(const HevKrWString& text, int index) override {
        Add("text " + std::to_string(text.GetLength()) + " #" + std::to_string(index));
    }
    void AddCommandItem(const HevKrString& name, int value, int index) override {
        Add("command " + Narrow(name) + " " + std::to_string(value) + " #" + std::to_string(index));
    }
    void AddSeparator() override { Add("separator"); }
    void SetItemChecked(int index, bool checked) override {
        Add("check #" + std::to_string(index) + (checked ? " on" : " off"));
    }
    void SetItemEnabled(int index, bool enabled) override {
        Add("enable #" + std::to_string(index) + (enabled ? " on" : " off"));
    }
    void Clear() override { Add("clear"); }
    int Track(int x, int y) override {
        Add("track " + std::to_string(x) + "," + std::to_string(y));
        // The choice is reported from inside Track, while the model is still in Show. A choice of
        // -1 does go to the model; the fixture's default of -2 sends nothing.
        if (m_choice >= -1) {
            m_model->OnItemChosen(m_choice);
        }
        return 7;
    }

private:
    void Add(const std::string& line) { m_calls.lines.push_back(line); }
    Calls& m_calls;
    HevKrUIContextMenuImpl* m_model;
    int m_choice;
};

class Listener : public HevKrEventSubscriber {
public:
    // An activate event runs onActivate before returning, so a test can change the model in the
    // middle of Show. Events of other types leave no entry.
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (auto* item = dynamic_cast<HevKrUIContextItemEvent*>(&event)) {
            seen.push_back("item " + std::to_string(item->itemId));
        } else if (auto* cmd = dynamic_cast<HevKrUIContextCmdCreateEvent*>(&event)) {
            seen.push_back("cmd " + Narrow(cmd->commandName) + " " + std::to_string(cmd->itemId));
        } else if (dynamic_cast<HevKrUIContextActivateEvent*>(&event) != nullptr) {
            seen.push_back("activate");
            if (onActivate) {
                onActivate();
            }
        }
    }
    std::vector<std::string> seen;
    std::function<void()> onActivate;
};

struct ModelFixture {
    // Declared before the model and so destroyed after it: the model clears its popup when it
    // dies, and that still writes a line here.
    Calls calls;
    // Copied into a presenter when it is made, so it has to be set before the Show that makes one.
    int choice = -2;  // below -1: the popup closes without a choice
    HevKrRefPtr<HevKrUIContextMenuImpl> model = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("Ctx"));
    HevKrRefPtr<Listener> listener = HevKrMakeRef<Listener>();

    ModelFixture() {
        // The maker is static and keeps this fixture's address, so two fixtures must not be alive
        // at once.
        HevKrUIContextMenuImpl::SetPresenterMaker([this](const HevKrString& context, HevKrUIContextMenuImpl* m) {
            ++calls.made;
            calls.lines.push_back("make " + Narrow(context));
            return std::unique_ptr<HevKrUIContextMenuPresenter>(new RecordingPresenter(calls, m, choice));
        });
        model->AddListenerEvent(listener.Get(), HevKrUIContextItemEvent());
        model->AddListenerEvent(listener.Get(), HevKrUIContextCmdCreateEvent());
        model->AddListenerEvent(listener.Get(), HevKrUIContextActivateEvent());
    }
    ~ModelFixture() {
        if (model) {
            model->RemoveAllListeners();
        }
        // Left installed, the maker would write to a fixture that no longer exists.
        HevKrUIContextMenuImpl::SetPresenterMaker({});
    }
    std::vector<std::string> Without(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : calls.lines) {
            if (line.compare(0, prefix.size(), prefix) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }
};

TEST(ContextMenuModel, AHiddenItemKeepsItsIndexInThePopup) {
    ModelFixture f;
    f.model->AddPlainItem("A", "G", 10);
    f.model->AddPlainItem("B", "G", 11);
    f.model->AddPlainItem("C", "G", 12);
    f.model->SetVisible(false, 11, 1);
    EXPECT_TRUE(f.model->IsVisibilityChanged());
    EXPECT_EQ(f.model->Show(3, 4, false), 7);
    // C stays at #2 although it is the popup's second entry, so a chosen index can be looked up in
    // the model's list as it is. Kind 41 gets an enable line but no check line.
    const std::vector<std::string> expected{"make Ctx",          "keyed 41 A@G #0", "enable #0 on",
                                            "keyed 41 C@G #2",   "enable #2 on",    "track 3,4"};
    EXPECT_EQ(f.calls.lines, expected);
    EXPECT_EQ(f.listener->seen, (std::vector<std::string>{"activate"}));
}

TEST(ContextMenuModel, FillingFollowsTheKindOfEachItem) {
    ModelFixture f;
    f.model->AddRadioItem("R", "G", 1);
    f.model->AddRadioItemText(HevKrWString(u"abc"), 2);
    // Marks the item added last, the text item at #1. The separator is not an item itself, so the
    // command that follows gets #2.
    f.model->SetSeparatorAfterLast();
    f.model->AddCommandItem("RynFillet", 5, 3);
    f.model->AddToggleItem("T", "G", 4);
    f.model->SetChecked(2, true);
    f.model->SetChecked(4, true);
    f.model->SetEnabled(3, false);
    f.model->Show(0, 0, true);
    // Each item is added, then checked or unchecked if its kind can be, then enabled or disabled,
    // and its separator comes after that. The text item is logged by its length, 3 for "abc".
    const std::vector<std::string> expected{
        "make Ctx",          "keyed 40 R@G #0", "check #0 off", "enable #0 on", "text 3 #1",    "check #1 on",
        "enable #1 on",      "separator",       "command RynFillet 5 #2",       "enable #2 off", "keyed 43 T@G #3",
        "check #3 on",       "enable #3 on",    "track 0,0"};
    EXPECT_EQ(f.calls.lines, expected);
}

TEST(ContextMenuModel, ChoicesBecomeEventsAndOutOfRangeChoicesPublishNothing) {
    ModelFixture f;
    f.model->AddToggleItem("T", "G", 20);
    f.model->AddCommandItem("RynRuler", 1, 21);
    for (int index : {-1, 2, 1000}) {
        f.model->OnItemChosen(index);
    }
    EXPECT_TRUE(f.listener->seen.empty());
    // No popup is needed for this: the model finds the item by index and publishes an event with
    // its id, or with the command's name and id for a command.
    f.model->OnItemChosen(0);
    f.model->OnItemChosen(1);
    EXPECT_EQ(f.listener->seen, (std::vector<std::string>{"item 20", "cmd RynRuler 21"}));
    // A choice made while the popup tracks reaches the listeners too.
    f.choice = 1;
    f.model->Show(1, 1, false);
    // Show publishes its activate event first, so only a choice made during Track can leave a
    // command line at the end.
    EXPECT_EQ(f.listener->seen.back(), "cmd RynRuler 21");
}

TEST(ContextMenuModel, StatesReachOnlyTheFirstItemOfAnIdAndOnlyCheckableKinds) {
    ModelFixture f;
    f.model->AddPlainItem("P", "G", 1);
    f.model->AddCommandItem("C", 0, 2);
    f.model->AddToggleItem("T1", "G", 3);
    f.model->AddToggleItem("T2", "G", 3);
    f.model->SetChecked(1, true);
    f.model->SetChecked(2, true);
    f.model->SetChecked(3, true);
    f.model->SetEnabled(3, false);
    f.model->SetChecked(99, true);  // no such id: nothing
    const auto& items = f.model->GetItems();
    EXPECT_FALSE(items[0].checked);
    EXPECT_FALSE(items[1].checked);
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(items[2].enabled);
    // T2 shares id 3 with T1, and the search ends at T1, so T2 keeps its initial state.
    EXPECT_FALSE(items[3].checked);
    EXPECT_TRUE(items[3].enabled);
}

TEST(ContextMenuModel, VisibilityStopsAtTheEndAndAnUnchangedValueRebuildsNothing) {
    ModelFixture f;
    for (int id = 0; id < 3; ++id) {
        f.model->AddPlainItem("K", "G", id);
    }
    f.model->Show(0, 0, false);
    ASSERT_EQ(f.calls.made, 1);
    f.model->SetVisible(true, 0, 10);  // already visible
    EXPECT_FALSE(f.model->IsVisibilityChanged());
    f.model->RebuildIfChanged();
    EXPECT_EQ(f.calls.made, 1);

    f.model->SetVisible(false, 1, 10);  // stops at the end of the list
    EXPECT_FALSE(f.model->GetItems()[0].visible == false);
    EXPECT_FALSE(f.model->GetItems()[1].visible);
    EXPECT_FALSE(f.model->GetItems()[2].visible);
    f.calls.lines.clear();
    // Makes a second presenter and fills it with the one item still visible. It does not track, so
    // a rebuild never opens the popup by itself.
    f.model->RebuildIfChanged();
    EXPECT_EQ(f.calls.made, 2);
    EXPECT_EQ(f.calls.lines, (std::vector<std::string>{"make Ctx", "keyed 41 K@G #0", "enable #0 on"}));
    EXPECT_FALSE(f.model->IsVisibilityChanged());
}

TEST(ContextMenuModel, StateChangesReachAnOpenPopupUnlessShownFromAHandle) {
    ModelFixture f;
    f.model->AddToggleItem("T", "G", 1);
    f.model->Show(0, 0, false);
    f.calls.lines.clear();
    f.model->SetChecked(1, true);
    f.model->SetEnabled(1, false);
    EXPECT_EQ(f.calls.lines, (std::vector<std::string>{"check #0 on", "enable #0 off"}));

    f.model->Show(0, 0, true);
    // Shown with true, the model takes the changes but does not pass them to the popup.
    f.calls.lines.clear();
    f.model->SetChecked(1, false);
    f.model->SetEnabled(1, true);
    EXPECT_TRUE(f.calls.lines.empty());
    // The next Show rebuilds the popup from the model.
    f.model->Show(0, 0, true);
    // The log was empty before this Show, so both lines can only come from the new fill.
    EXPECT_NE(std::find(f.calls.lines.begin(), f.calls.lines.end(), "check #0 off"), f.calls.lines.end());
    EXPECT_NE(std::find(f.calls.lines.begin(), f.calls.lines.end(), "enable #0 on"), f.calls.lines.end());
}

TEST(ContextMenuModel, ShowLetsListenersUpdateTheItemsBeforeTheFill) {
    ModelFixture f;
    f.model->AddToggleItem("T", "G", 1);
    f.model->AddPlainItem("P", "G", 2);
    f.listener->onActivate = [&] {
        f.model->SetChecked(1, true);
        f.model->SetVisible(false, 2, 1);
    };
    f.model->Show(0, 0, true);
    // P is missing and T is checked in the only fill there is, so the activate event goes out
    // before the items are added.
    EXPECT_EQ(f.Without("enable"),
              (std::vector<std::string>{"make Ctx", "keyed 43 T@G #0", "check #0 on", "track 0,0"}));
}

TEST(ContextMenuModel, AnEmptyMenuShowsAnEmptyPopupWithoutActivation) {
    ModelFixture f;
    EXPECT_EQ(f.model->Show(5, 6, false), 7);
    // With no items there is no activate event, so a listener cannot use it to fill an empty menu
    // at the last moment.
    EXPECT_TRUE(f.listener->seen.empty());
    EXPECT_EQ(f.calls.lines, (std::vector<std::string>{"make Ctx", "track 5,6"}));
    f.model->SetSeparatorAfterLast();  // nothing to mark
    EXPECT_TRUE(f.model->GetItems().empty());
}

TEST(ContextMenuModel, ClosingAndDestroyingClearThePopup) {
    ModelFixture f;
    f.model->AddPlainItem("P", "G", 1);
    f.model->RenewPresenter();  // none yet: nothing made
    EXPECT_EQ(f.calls.made, 0);
    f.model->Show(0, 0, false);
    f.model->RenewPresenter();
    EXPECT_EQ(f.calls.made, 2);
    f.calls.lines.clear();
    f.model->ClosePresenter();
    EXPECT_EQ(f.calls.lines, (std::vector<std::string>{"clear"}));
    EXPECT_EQ(f.model->GetPresenter(), nullptr);
    f.model->Show(0, 0, false);
    f.calls.lines.clear();
    // Done here because the fixture's destructor skips it once the model is null.
    f.model->RemoveAllListeners();
    f.model.Reset();
    EXPECT_EQ(f.calls.lines, (std::vector<std::string>{"clear"}));
}

TEST(ContextMenuModel, WithoutAPresenterNothingIsShown) {
    // No fixture here, since its constructor would install a maker.
    HevKrUIContextMenuImpl::SetPresenterMaker({});
    auto model = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("Ctx"));
    model->AddPlainItem("P", "G", 1);
    EXPECT_EQ(model->Show(0, 0, false), 0);
    model->FillPresenter();
    model->SetChecked(1, true);
    EXPECT_EQ(model->GetPresenter(), nullptr);
}

}  // namespace
