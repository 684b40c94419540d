// The plug-in's "Orvane" menu in the host's menu bar, read back through the
// host's menu model: layout, ids, check marks, toggles and dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorRhMenu.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/win/win_menu.h"
#include "PlugInTestSupport.h"

namespace {

struct Found {
    std::vector<UINT> ids;  // in menu order, depth first
};

void CollectIds(HMENU menu, std::vector<UINT>& ids) {
    std::vector<zh::MenuItem> items;
    zh::GetMenuItems(menu, items);
    for (const zh::MenuItem& item : items) {
        if (item.kind == zh::MenuItem::String) ids.push_back(item.id);
        if (item.kind == zh::MenuItem::Popup) CollectIds(item.popup, ids);
    }
}

// The popup with the title among the menu's items; null when none.
HMENU PopupNamed(HMENU menu, const std::u16string& title) {
    std::vector<zh::MenuItem> items;
    zh::GetMenuItems(menu, items);
    for (const zh::MenuItem& item : items) {
        if (item.kind == zh::MenuItem::Popup && item.text == title) return item.popup;
    }
    return nullptr;
}

// The id of the item with the text in the menu (not below); 0 when none.
UINT IdOfText(HMENU menu, const std::u16string& text) {
    std::vector<zh::MenuItem> items;
    zh::GetMenuItems(menu, items);
    for (const zh::MenuItem& item : items) {
        if (item.kind == zh::MenuItem::String && item.text == text) return item.id;
    }
    return 0;
}

bool Checked(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

void PrepareEnvironment(const char* stem) {
    const std::filesystem::path folder = PlugInTest::FreshFolder(stem);
    ::setenv("APPDATA", (folder / "appdata").c_str(), 1);
    std::filesystem::create_directories(folder / "appdata" / "ZorSettings");
    ::unsetenv("ZOR_SRC_DIR");
    ::unsetenv("ORVANE_LIGHT");
    ::unsetenv("ZOR_LOAD_L18N");
}

[[noreturn]] void MenuChild() {
    PrepareEnvironment("zplug-menu");
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) report += what + "\n";
    };
    ZorPlugIn plugIn;
    if (!zh::LoadPlugIn(plugIn).loaded) PlugInTest::FinishChild("load failed");

    const std::vector<zh::PlugInMenu> bar = zh::PlugInMenuBar();
    check(bar.size() == 1 && bar[0].plugin == &plugIn, "one plug-in menu in the bar");
    if (bar.size() != 1) PlugInTest::FinishChild(report);
    const HMENU root = bar[0].menu;
    std::vector<zh::MenuItem> top;
    zh::GetMenuItems(root, top);
    check(top.size() == 1 && top[0].kind == zh::MenuItem::Popup && top[0].text == u"Orvane", "the Orvane popup");
    const HMENU orvane = PopupNamed(root, u"Orvane");

    // The popups of the Orvane menu, in order.
    std::vector<zh::MenuItem> items;
    zh::GetMenuItems(orvane, items);
    std::vector<std::u16string> popups;
    for (const zh::MenuItem& item : items) {
        if (item.kind == zh::MenuItem::Popup) popups.push_back(item.text);
    }
    check(popups == std::vector<std::u16string>{u"Surfaces", u"Curves", u"Analyses", u"Tools", u"Services", u"Display"},
          "popup order");

    // Ids: every one distinct, together exactly 100 up to the last one
    // handed out; the Display entries were made first, then Services.
    std::vector<UINT> ids;
    CollectIds(root, ids);
    std::set<UINT> distinct(ids.begin(), ids.end());
    check(!ids.empty() && distinct.size() == ids.size(), "ids distinct");
    check(!ids.empty() && *distinct.begin() == 100 && *distinct.rbegin() == 100 + ids.size() - 1 &&
              ZorRhMenuNextId() == 100 + ids.size(),
          "ids from 100 without a gap");
    std::vector<UINT> displayIds, servicesIds, surfacesIds;
    CollectIds(PopupNamed(orvane, u"Display"), displayIds);
    CollectIds(PopupNamed(orvane, u"Services"), servicesIds);
    CollectIds(PopupNamed(orvane, u"Surfaces"), surfacesIds);
    check(!displayIds.empty() && !servicesIds.empty() && !surfacesIds.empty(), "entries in Display, Services, Surfaces");
    if (!displayIds.empty() && !servicesIds.empty() && !surfacesIds.empty()) {
        check(*std::max_element(displayIds.begin(), displayIds.end()) <
                      *std::min_element(servicesIds.begin(), servicesIds.end()) &&
                  *std::max_element(servicesIds.begin(), servicesIds.end()) <
                      *std::min_element(surfacesIds.begin(), surfacesIds.end()),
              "ids in build order");
    }

    // The surfaces popup holds an entry per surface command of the list
    // (and of each linked partner), captioned as its UI command.
    std::size_t surfaceEntries = 0;
    for (ZorBaseCommand* command : ZorCommandList()) {
        if (command->CommandCategory() != 3) continue;
        for (ZorBaseCommand* c : {command, command->GetPartner()}) {
            if (!c) continue;
            const HevKrRefPtr<HevKrUiCommand> ui = HevKrUiCommandList::GetInstance().FindCommand(c->CategoryPath());
            if (!ui) continue;
            ++surfaceEntries;
            check(IdOfText(PopupNamed(orvane, u"Surfaces"), zh::Utf8ToUtf16(ui->GetCaption())) != 0,
                  "surface entry " + c->CategoryPath());
        }
    }
    check(surfaceEntries > 0 && surfaceEntries == surfacesIds.size(), "one entry per surface command");

    // An id of no entry is not handled.
    check(!zh::DispatchPlugInMenuCommand(root, 99), "id below the range");
    check(!zh::DispatchPlugInMenuCommand(root, ZorRhMenuNextId()), "id past the range");

    // The dock bar entry's check mark follows its command.
    auto* dockbar =
        dynamic_cast<ZorCheckableUiCommand*>(HevKrUiCommandList::GetInstance().FindCommand("zorCmd/other/Dockbar").Get());
    if (dockbar != nullptr) {
        const UINT id = IdOfText(PopupNamed(orvane, u"Display"), zh::Utf8ToUtf16(dockbar->GetCaption()));
        check(id != 0, "dock bar entry");
        dockbar->SetChecked(true);
        check(Checked(root, id) == dockbar->IsCheckable(), "checked with its command");
        dockbar->SetChecked(false);
        check(!Checked(root, id), "unchecked with its command");
    }

    // A global option's toggle is there exactly when the option is, and
    // choosing it flips the option and the check mark together.
    const HevKrRefPtr<HevKrParUIValue> all = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableAll"));
    const UINT allId = IdOfText(PopupNamed(orvane, u"Services"), u"Enable Services");
    check((allId != 0) == static_cast<bool>(all), "toggle present with its option");
    if (all && allId != 0) {
        const bool before = all->GetBool();
        check(Checked(root, allId) == before, "toggle starts as its option");
        check(zh::DispatchPlugInMenuCommand(root, allId), "toggle handled");
        check(all->GetBool() == !before && Checked(root, allId) == !before, "toggle flipped");
        // A change made elsewhere reaches the check mark.
        all->SetBool(before);
        check(Checked(root, allId) == before, "check mark follows the option");
    }

    // A rebuilt menu takes new ids.
    const UINT next = ZorRhMenuNextId();
    {
        const HevKrRefPtr<ZorRhMenu> again = HevKrRefPtr<ZorRhMenu>::Adopt(new ZorRhMenu());
        check(!again->Entries().empty() && again->Entries().begin()->first == next, "rebuilt menu continues the ids");
    }

    // Unloading takes the menu out of the bar.
    zh::UnloadPlugIns();
    check(zh::PlugInMenuBar().empty(), "menu gone after unload");
    PlugInTest::FinishChild(report);
}

TEST(PlugInMenu, OrvaneMenuInTheHostsBar) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(MenuChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
