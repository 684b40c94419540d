// The Qt services the plug-in library installs before its load: the host's
// QApplication is taken over (no second one), and each mode gets its dialog
// factory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaObject>
#include <QStyle>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorStartupServices.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_window.h"
#include "qtui/app/ZorRadialMenu.h"
#include "qtui/app/ZorAboutDialog.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "PlugInTestSupport.h"

namespace {

[[noreturn]] void QtServicesChild(bool reduced) {
    PlugInTest::FreshQtChildEnvironment("zplug-qt");
    ::unsetenv("ZOR_LOAD_L18N");
    if (reduced) {
        ::setenv("ORVANE_LIGHT", "1", 1);
    } else {
        ::unsetenv("ORVANE_LIGHT");
    }
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) report += what + "\n";
    };
    // The host's own application, made before the plug-in loads.
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication hostApp(argc, argv);

    ZorInstallQtServices();
    ZorPlugIn plugIn;
    check(zh::LoadPlugIn(plugIn).loaded, "loaded");
    bool step3 = false;
    for (const ZorLoadStepRecord& r : plugIn.LoadSteps()) {
        step3 = step3 || (r.step == 3 && r.state == ZorLoadStepState::Ran);
    }
    check(step3, "step 3 ran");
    check(QCoreApplication::instance() == &hostApp && CreatedQtApplication() == nullptr, "the host's application kept");
    check(QCoreApplication::applicationName() == "Orvane", "application name");
    check(!hostApp.styleSheet().isEmpty(), "style sheet applied");
    // A tool's context menu pops up through the native popup window.
    {
        const auto menu = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("Ctx"));
        menu->AddPlainItem("Entry", "NoSuchTable", 1);
        menu->Show(0, 0, true);
        check(dynamic_cast<HevKrUIContextMenuMFC*>(menu->GetPresenter()) != nullptr, "native context menu window");
        menu->ClosePresenter();
    }
    const std::shared_ptr<HevKrUiDlgFactory> factory = GetCommandDialogFactory();
    if (reduced) {
        check(RequestedDialogFactory() == "UiDlgFactoryLiteQt" &&
                  dynamic_cast<UiDlgFactoryLiteQt*>(factory.get()) != nullptr,
              "reduced factory");
    } else {
        check(RequestedDialogFactory() == "UiDlgFactoryQt" && dynamic_cast<UiDlgFactoryQt*>(factory.get()) != nullptr,
              "full factory");
    }
    if (!reduced) {
        // The table's functions whose parts are built run them: the About
        // dialog above the host window, and Exit quits through the system
        // controller: the host's Exit runs on the next idle call and closes
        // the host window (queued, as zorhost does).
        QWidget hostWindow;
        zh::RegisterWindow(RhinoApp().MainWnd(), static_cast<QWidget*>(&hostWindow));
        hostWindow.show();
        zh::App::ClearPrintedTexts();
        HevKrUiCommandList::GetInstance().FindCommand("help/aboutOrvane")->Execute();
        int abouts = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            abouts += dynamic_cast<ZorUiQt::AboutDialog*>(w) != nullptr && w->isVisible();
        }
        check(abouts == 1, "one About dialog shown, not " + std::to_string(abouts));
        HevKrUiCommandList::GetInstance().FindCommand("zorCmd/repeatLastCommand")->Execute();
        RhinoApp().ActiveDoc()->SetModifiedFlag(false);
        zh::ClearQuitRequests();
        zh::SetQuitHandler([&hostWindow] { QMetaObject::invokeMethod(&hostWindow, "close", Qt::QueuedConnection); });
        HevKrUiCommandList::GetInstance().FindCommand("program/exit")->Execute();
        check(zh::QuitRequestCount() == 0, "the host quits only on the next idle call");
        zh::App::RunIdle();
        check(zh::QuitRequestCount() == 1 && !zh::ScriptRecord().empty() &&
                  zh::ScriptRecord().back().script == u"!_Exit",
              "Exit ran as the host's script");
        check(hostWindow.isVisible(), "the host window closes only after the command");
        QCoreApplication::processEvents();
        check(!hostWindow.isVisible(), "Exit closed the host window");
        zh::SetQuitHandler(nullptr);
        // (The cancel that goes before the host's Exit is logged by the
        // host: nothing to cancel.)
        std::string printed;
        for (const std::u16string& text : zh::App::PrintedTexts()) printed += zh::Utf16ToUtf8(text);
        check(printed.find("not available") == std::string::npos, "nothing said to be missing: " + printed);
        zh::RegisterWindow(RhinoApp().MainWnd(), nullptr);
    }
    zh::UnloadPlugIns();
    ZorRemoveQtServices();
    check(!HasStartupService(ZorService::QtApplication), "service removed");
    check(!HasStartupService(ZorService::ShowAbout) && !HasStartupService(ZorService::ProgramExit),
          "table functions removed");
    PlugInTest::FinishChild(report);
}

// The visible radial menus among the top-level widgets.
std::vector<ZorRadialMenu*> QtServicesShownRadialMenus() {
    std::vector<ZorRadialMenu*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<ZorRadialMenu*>(w); menu != nullptr && menu->isVisible()) {
            shown.push_back(menu);
        }
    }
    return shown;
}

// The load with the Qt services installed runs every step that needs no
// later part, and the three radial menus of the mouse buttons are real Qt
// menus: Ctrl+Alt+right in a view opens menu 3, with the commands of its
// option round the redo in the centre, and the release closes it.
[[noreturn]] void QtServicesRadialChild() {
    PlugInTest::FreshQtChildEnvironment("zplug-radial");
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
    ZorPlugIn plugIn;
    check(zh::LoadPlugIn(plugIn).loaded, "loaded");
    std::map<int, ZorLoadStepRecord> steps;
    for (const ZorLoadStepRecord& r : plugIn.LoadSteps()) {
        steps.emplace(r.step, r);
    }
    check(steps.size() == 27, "27 steps recorded");
    // Step 1 is skipped (no trace folder); 14 and 24 wait for the host
    // input services.
    for (int step : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27}) {
        check(steps.count(step) == 1 && steps.at(step).state == ZorLoadStepState::Ran,
              "step " + std::to_string(step) + " ran: " + (steps.count(step) ? steps.at(step).text : ""));
    }
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    check(starter.GetMenu(1) && starter.GetMenu(2) && starter.GetMenu(3), "three menus made at load");
    check(QtServicesShownRadialMenus().empty(), "no menu shown at load");

    // A new list in the option rebuilds menu 3 through the Qt factory.
    HevKrGlobalOptions::Instance()
        ->GetOption(HevKrWString(u"RadialMenuCommands3"))
        ->SetStdStrings({"zorCmd/other/Dockbar", "help/aboutOrvane"});
    HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableRadialMenu"))->SetBool(true);
    zh::App::NewDocument();
    zh::InputItem down;
    down.kind = zh::InputKind::Mouse;
    down.mouseAction = zh::MouseAction::Down;
    down.mouseButton = zh::MouseButton::Right;
    down.x = 60;
    down.y = 60;
    down.ctrl = true;
    down.alt = true;
    std::string why;
    check(zh::DeliverInputMessage(down, &why), "press delivered " + why);
    const std::vector<ZorRadialMenu*> shown = QtServicesShownRadialMenus();
    check(shown.size() == 1 && starter.IsShown() && starter.GetMenu(3) && starter.GetMenu(3)->IsShown(), "menu 3 opened");
    if (shown.size() == 1) {
        ZorRadialMenu* menu = shown.front();
        std::vector<std::string> ring;
        for (int item = 0; menu->actionAt(menu->ringCount() - 1, item) != nullptr; ++item) {
            ring.push_back(menu->actionAt(menu->ringCount() - 1, item)->command()->GetPath());
        }
        check(ring == std::vector<std::string>{"zorCmd/other/Dockbar", "help/aboutOrvane"}, "the option's ring");
        check(menu->actionAt(0, 0) != nullptr &&
                  menu->actionAt(0, 0)->command() == HevKrUiCommandList::GetInstance().FindCommand("document/redo"),
              "redo in the centre");
    }
    zh::InputItem up = down;
    up.mouseAction = zh::MouseAction::Up;
    check(zh::DeliverInputMessage(up, &why), "release delivered " + why);
    check(QtServicesShownRadialMenus().empty() && !starter.IsShown(), "the release closed the menu");

    zh::UnloadPlugIns();
    check(starter.GetMenu(3) == nullptr, "the menus went with the unload");
    ZorRemoveQtServices();
    check(!HasStartupService(ZorService::RadialMenuFactory), "factory service removed");
    PlugInTest::FinishChild(report);
}

TEST(PlugInQtServices, LoadRunsItsStepsAndControlAltRightOpensTheQtRadialMenuThree) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(QtServicesRadialChild(), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInQtServices, HostApplicationIsTakenOverAndEachModeGetsItsFactory) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(QtServicesChild(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(QtServicesChild(true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
