// The blend dialog's radial menu as the loaded plug-in makes it: a real Qt
// radial menu from the plug-in's factory, kept by the starter as the dialog's
// menu while the blend runs. Its ring offers the four continuity entries
// round the repeat of the last command; running "Continuity 2" from the Qt
// item sets the dialog's "Edge1Continuity"; the menu goes when the blend
// ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/dialogs/RynBlendDlg.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "qtui/app/ZorRadialMenu.h"

namespace {

// The Qt item of that caption in any ring of the menu; null when none.
ZorQPieAction* BlendRadialQtItem(ZorRadialMenu& menu, const std::string& caption) {
    for (int ring = 0; ring < menu.ringCount(); ++ring) {
        for (int item = 0; menu.actionAt(ring, item) != nullptr; ++item) {
            if (menu.actionAt(ring, item)->caption() == caption) {
                return menu.actionAt(ring, item);
            }
        }
    }
    return nullptr;
}

// The radial menus among the top-level widgets that hold a continuity item.
std::vector<ZorRadialMenu*> BlendRadialQtMenus() {
    std::vector<ZorRadialMenu*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<ZorRadialMenu*>(w); menu != nullptr && BlendRadialQtItem(*menu, "Continuity 0")) {
            found.push_back(menu);
        }
    }
    return found;
}

[[noreturn]] void BlendRadialQtChild() {
    PlugInTest::FreshQtChildEnvironment("zplug-blend-radial");
    ::unsetenv("ORVANE_LIGHT");
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) report += what + "\n";
    };
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication hostApp(argc, argv);

    ZorInstallQtServices();
    // As the plug-in's module does before the load.
    ZorInstallToolCommands();
    ZorPlugIn plugIn;
    check(zh::LoadPlugIn(plugIn).loaded, "loaded");
    zh::App::NewDocument();
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    check(starter.GetDialogMenu() == nullptr, "no dialog menu before the blend");
    check(BlendRadialQtMenus().empty(), "no continuity menu before the blend");

    check(zh::RunCommandByName(u"ZorBlend") == CRhinoCommand::success, "ZorBlend started");
    {
        // Held in this block only: the command must be able to go.
        const HevKrRefPtr<HevKrCommand> blend =
            HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Blend"));
        auto* dialog = blend ? dynamic_cast<RynBlendDlg*>(blend->GetDialog()) : nullptr;
        check(dialog != nullptr, "the blend runs with its dialog definition");
        check(starter.GetDialogMenu() != nullptr && starter.GetMenuDialog() == dialog,
              "the dialog menu is the blend's");
        const std::vector<ZorRadialMenu*> menus = BlendRadialQtMenus();
        check(menus.size() == 1, "one Qt menu holds the continuity entries, not " + std::to_string(menus.size()));
        if (menus.size() == 1 && dialog != nullptr) {
            ZorRadialMenu& menu = *menus.front();
            check(!menu.isVisible(), "the dialog menu is not opened by itself");
            for (const char* caption : {"Continuity 0", "Continuity 1", "Continuity 2", "Continuity 3"}) {
                check(BlendRadialQtItem(menu, caption) != nullptr, std::string("item ") + caption);
            }
            check(menu.actionAt(0, 0) != nullptr &&
                      menu.actionAt(0, 0)->command() ==
                          HevKrUiCommandList::GetInstance().FindCommand("zorCmd/repeatLastCommand"),
                  "repeat last command in the centre");
            HevKrParUI* group = dialog->GetGroup();
            for (const auto& pick : {std::make_pair("Continuity 2", 2), std::make_pair("Continuity 0", 0)}) {
                ZorQPieAction* item = BlendRadialQtItem(menu, pick.first);
                if (item != nullptr && group != nullptr) {
                    item->trigger();
                    check(group->GetInt(HevKrWString(u"Edge1Continuity")) == pick.second,
                          std::string(pick.first) + " set Edge1Continuity to " +
                              std::to_string(group->GetInt(HevKrWString(u"Edge1Continuity"))));
                }
            }
        }
    }
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Blend"), true);
    zh::App::RunIdle();
    QCoreApplication::processEvents();
    check(starter.GetDialogMenu() == nullptr, "the dialog menu went with the blend");
    check(zh::App::PrintedTexts().empty() ||
              std::none_of(zh::App::PrintedTexts().begin(), zh::App::PrintedTexts().end(),
                           [](const std::u16string& t) { return t.find(u"not available") != std::u16string::npos; }),
          "nothing said to be missing");
    zh::UnloadPlugIns();
    ZorRemoveQtServices();
    PlugInTest::FinishChild(report);
}

TEST(PlugInBlendRadialMenu, TheBlendDialogLeavesAQtRadialMenuOfItsContinuities) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(BlendRadialQtChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
