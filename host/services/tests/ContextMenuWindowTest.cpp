// The native popup of a context menu model: identifiers handed out only to
// the entries shown, the choice mapped back to the model's entry, the menu's
// items against the model's entries, and a window that may be closed or
// replaced while its popup is open or its own command runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/win/win_menu.h"
#include "platform/win/win_window.h"

namespace {

// The person in front of the popup: reads what it shows, may act while it is
// open, then chooses an identifier or dismisses it.
class Person : public zh::MenuPresenter {
public:
    void MenuBarChanged() override {}
    bool TrackPopup(HMENU menu, int x, int y, UINT& chosen) override {
        ++popups;
        at = POINT{x, y};
        zh::GetMenuItems(menu, shown);
        if (whileOpen) {
            whileOpen();
        }
        if (!choose) {
            return false;
        }
        chosen = choice;
        return true;
    }
    bool choose = false;
    UINT choice = 0;
    std::function<void()> whileOpen;
    std::vector<zh::MenuItem> shown;
    int popups = 0;
    POINT at{0, 0};
};

class ItemListener : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (auto* item = dynamic_cast<HevKrUIContextItemEvent*>(&event)) {
            items.push_back(item->itemId);
            if (onItem) {
                onItem();
            }
        } else if (dynamic_cast<HevKrUIContextCmdCreateEvent*>(&event) != nullptr) {
            ++commands;
        }
    }
    std::vector<int> items;
    int commands = 0;
    std::function<void()> onItem;
};

class ContextMenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        windowsBefore = zh::LiveWindowCount();
        menusBefore = zh::LiveMenuCount();
        zh::SetMenuPresenter(&person);
        HevKrUIContextMenuMFC::Install();
        model->AddListenerEvent(listener.Get(), HevKrUIContextItemEvent());
        model->AddListenerEvent(listener.Get(), HevKrUIContextCmdCreateEvent());
    }
    void TearDown() override {
        listener->onItem = nullptr;
        if (model) {
            model->RemoveAllListeners();
            model.Reset();
        }
        HevKrUIContextMenuMFC::Uninstall();
        zh::SetMenuPresenter(nullptr);
        // Every window and menu a showing made is gone with its model.
        EXPECT_EQ(zh::LiveWindowCount(), windowsBefore);
        EXPECT_EQ(zh::LiveMenuCount(), menusBefore);
    }
    HevKrUIContextMenuMFC* Window() const { return dynamic_cast<HevKrUIContextMenuMFC*>(model->GetPresenter()); }

    Person person;
    HevKrRefPtr<HevKrUIContextMenuImpl> model = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("Ctx"));
    HevKrRefPtr<ItemListener> listener = HevKrMakeRef<ItemListener>();
    int windowsBefore = 0;
    int menusBefore = 0;
};

std::vector<UINT> Ids(const std::vector<zh::MenuItem>& items) {
    std::vector<UINT> ids;
    for (const zh::MenuItem& item : items) {
        if (item.kind == zh::MenuItem::String) {
            ids.push_back(item.id);
        }
    }
    return ids;
}

// Entries 0, 1, 2 of which the middle one adds nothing to the popup.
TEST_F(ContextMenuWindow, IdentifiersCountOnlyTheEntriesShownAndMapBackToTheEntry) {
    struct Case {
        const char* what;
        std::function<void(HevKrUIContextMenuImpl&)> middle;
    };
    const std::vector<Case> cases{
        {"a command entry", [](HevKrUIContextMenuImpl& m) { m.AddCommandItem("RynRuler", 1, 11); }},
        {"a hidden entry",
         [](HevKrUIContextMenuImpl& m) {
             m.AddPlainItem("One", "NoSuchTable", 11);
             m.SetVisible(false, 11, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("Ctx"));
        model->AddListenerEvent(listener.Get(), HevKrUIContextItemEvent());
        model->AddListenerEvent(listener.Get(), HevKrUIContextCmdCreateEvent());
        listener->items.clear();
        model->AddPlainItem("Zero", "NoSuchTable", 10);
        c.middle(*model);
        model->AddToggleItem("Two", "NoSuchTable", 12);

        person.choose = true;
        person.choice = 1;
        // The host's answer: a popup tracked for its owner window.
        EXPECT_EQ(model->Show(30, 40, false), TRUE);
        EXPECT_EQ(person.at.x, 30);
        EXPECT_EQ(person.at.y, 40);
        EXPECT_EQ(Ids(person.shown), (std::vector<UINT>{0, 1}));
        ASSERT_EQ(person.shown.size(), 2u);
        // A key the table lacks shows as itself.
        EXPECT_EQ(person.shown[0].text, u"Zero");
        EXPECT_EQ(person.shown[1].text, u"Two");
        ASSERT_NE(Window(), nullptr);
        const std::vector<std::pair<std::int32_t, std::int32_t>> pairs{{0, 0}, {1, 2}};
        EXPECT_EQ(Window()->GetEntryMap(), pairs);
        // Identifier 1 is entry 2, whose item the model publishes.
        EXPECT_EQ(listener->items, std::vector<int>{12});
        EXPECT_EQ(listener->commands, 0);
        model->RemoveAllListeners();
    }
}

TEST_F(ContextMenuWindow, DismissingThePopupPublishesNothing) {
    model->AddPlainItem("Zero", "NoSuchTable", 10);
    model->AddToggleItem("One", "NoSuchTable", 11);
    person.choose = false;
    EXPECT_EQ(model->Show(5, 6, false), TRUE);
    EXPECT_EQ(person.popups, 1);
    EXPECT_EQ(person.shown.size(), 2u);
    EXPECT_TRUE(listener->items.empty());
}

// The popup's items, checks and enabled states read back from the host menu
// against the model's entries, at the showing and after later state changes.
TEST_F(ContextMenuWindow, ThePopupHoldsTheModelsEntriesAsTheyStand) {
    // A keyed entry shows the key's text in its message table.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "orvane-menu-window";
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder / "OrvaneMenuWindowTest.ZorNls", std::ios::binary);
        file << "Menu window test\n\nTool.Move = \"Move the tool\"\n";
    }
    const std::filesystem::path before = GetNlsFolder();
    SetNlsFolder(folder);
    model->AddPlainItem("Tool.Move", "OrvaneMenuWindowTest", 1);
    model->SetEnabled(1, false);
    model->SetSeparatorAfterLast();
    model->AddToggleItem("Snap", "NoSuchTable", 2);
    model->SetChecked(2, true);
    model->AddRadioItemText(HevKrWString(u"Third"), 3);
    model->SetChecked(3, true);
    model->AddRadioItem("Fourth", "NoSuchTable", 4);
    model->AddCommandItem("RynFillet", 0, 5);
    model->SetSeparatorAfterLast();
    model->AddToggleItem("Hidden", "NoSuchTable", 6);
    model->SetVisible(false, 6, 1);
    model->AddPlainItem("Last", "NoSuchTable", 7);

    struct Row {
        zh::MenuItem::Kind kind;
        const char16_t* text;
        bool checked;
        bool disabled;
    };
    auto expect = [](const std::vector<zh::MenuItem>& items, const std::vector<Row>& rows) {
        ASSERT_EQ(items.size(), rows.size());
        UINT id = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].kind, rows[i].kind);
            if (rows[i].kind != zh::MenuItem::String) {
                continue;
            }
            EXPECT_EQ(items[i].id, id++);
            EXPECT_EQ(items[i].text, rows[i].text);
            EXPECT_EQ(items[i].checked, rows[i].checked);
            EXPECT_EQ(items[i].disabled, rows[i].disabled);
            // Disabled, never greyed.
            EXPECT_FALSE(items[i].grayed);
        }
    };
    const auto S = zh::MenuItem::String;
    const auto Sep = zh::MenuItem::Separator;
    EXPECT_EQ(model->Show(0, 0, false), TRUE);
    // The command entry adds nothing but keeps its separator.
    SetNlsFolder(before);
    expect(person.shown, {{S, u"Move the tool", false, true},
                          {Sep, u"", false, false},
                          {S, u"Snap", true, false},
                          {S, u"Third", true, false},
                          {S, u"Fourth", false, false},
                          {Sep, u"", false, false},
                          {S, u"Last", false, false}});

    // Shown from a dialog, later state changes reach the open window.
    model->SetChecked(2, false);
    model->SetChecked(4, true);
    model->SetEnabled(1, true);
    model->SetEnabled(7, false);
    // An entry the window never got changes nothing.
    model->SetEnabled(6, false);
    model->SetChecked(6, true);
    std::vector<zh::MenuItem> now;
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(zh::GetMenuItems(Window()->GetMenuHandle(), now));
    expect(now, {{S, u"Move the tool", false, false},
                 {Sep, u"", false, false},
                 {S, u"Snap", false, false},
                 {S, u"Third", true, false},
                 {S, u"Fourth", true, false},
                 {Sep, u"", false, false},
                 {S, u"Last", false, true}});
}

TEST_F(ContextMenuWindow, AfterCloseMenuEveryCallDoesNothing) {
    auto window = std::make_unique<HevKrUIContextMenuMFC>(model.Get());
    EXPECT_EQ(GetParent(window->GetSafeHwnd()), RhinoApp().MainWnd());
    EXPECT_EQ(zh::WindowStyle(window->GetSafeHwnd()), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    window->AppendItemText(HevKrWString(u"A"), 0);
    window->AppendItemText(HevKrWString(u"B"), 1);
    const HMENU menu = window->GetMenuHandle();
    ASSERT_TRUE(IsMenu(menu));
    window->CloseMenu();
    EXPECT_EQ(window->GetMenuHandle(), nullptr);
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_TRUE(window->GetEntryMap().empty());
    const int menus = zh::LiveMenuCount();
    window->SetItemCheck(0, true);
    window->SetItemEnabled(1, false);
    window->AppendItem("C", "NoSuchTable", 2);
    window->AppendItemText(HevKrWString(u"D"), 3);
    window->AppendSeparator();
    EXPECT_EQ(zh::LiveMenuCount(), menus);
    EXPECT_EQ(window->ShowAt(1, 1), 0);
    EXPECT_EQ(person.popups, 0);
    // A late command, also once the model is gone, reports nothing.
    window->SendMessage(WM_COMMAND, MAKEWPARAM(0, 0), 0);
    model->RemoveAllListeners();
    model.Reset();
    window->SendMessage(WM_COMMAND, MAKEWPARAM(1, 0), 0);
    EXPECT_TRUE(listener->items.empty());
}

// A window whose default procedure tells what reached it.
class ProbedWindow : public HevKrUIContextMenuMFC {
public:
    using HevKrUIContextMenuMFC::HevKrUIContextMenuMFC;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM) override {
        seen.emplace_back(message, LOWORD(wParam));
        return 0;
    }
    std::vector<std::pair<UINT, UINT>> seen;
};

TEST_F(ContextMenuWindow, ACommandInNoPairReachesOnlyTheDefaultProcedure) {
    model->AddPlainItem("Zero", "NoSuchTable", 10);
    model->AddPlainItem("One", "NoSuchTable", 11);
    ProbedWindow window(model.Get());
    window.AddKeyedItem(HevKrUIContextMenuImpl::kPlain, "Zero", "NoSuchTable", 0);
    window.AddKeyedItem(HevKrUIContextMenuImpl::kPlain, "One", "NoSuchTable", 1);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(7, 0), 0);
    EXPECT_TRUE(listener->items.empty());
    // Only the low 16 bits name the command.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(1, 3), 0);
    EXPECT_EQ(listener->items, std::vector<int>{11});
    window.SendMessage(WM_PAINT, 1, 0);
    EXPECT_EQ(listener->items, std::vector<int>{11});
    const std::vector<std::pair<UINT, UINT>> expected{{WM_COMMAND, 7}, {WM_COMMAND, 1}, {WM_PAINT, 1}};
    EXPECT_EQ(window.seen, expected);
}

// The tool goes away while the person still looks at its menu: the window
// closes under the open popup and a late choice reaches nobody.
TEST_F(ContextMenuWindow, AToolDisconnectedWhileItsPopupIsOpenLeavesNothingBehind) {
    model->AddPlainItem("Zero", "NoSuchTable", 10);
    person.choose = true;
    person.choice = 0;
    HevKrUIContextMenuImpl* shown = model.Get();
    person.whileOpen = [this] {
        model->ClosePresenter();
        model->RemoveAllListeners();
        model.Reset();
    };
    EXPECT_EQ(shown->Show(2, 2, true), TRUE);
    EXPECT_TRUE(listener->items.empty());
}

// The choice's own handler replaces or closes the window that delivered it.
TEST_F(ContextMenuWindow, AChoiceMayCloseOrReplaceTheWindowThatDeliveredIt) {
    model->AddPlainItem("Zero", "NoSuchTable", 10);
    model->AddPlainItem("One", "NoSuchTable", 11);
    for (int replace = 0; replace < 2; ++replace) {
        SCOPED_TRACE(replace);
        listener->items.clear();
        person.choose = true;
        person.choice = 1;
        listener->onItem = [this, replace] {
            person.choose = false;
            if (replace != 0) {
                model->Show(9, 9, false);
            } else {
                model->ClosePresenter();
            }
        };
        EXPECT_EQ(model->Show(1, 1, false), TRUE);
        EXPECT_EQ(listener->items, std::vector<int>{11});
        listener->onItem = nullptr;
    }
}

}  // namespace
