// The Qt services the plug-in library installs before its load: the host's
// QApplication is taken over (no second one), and each mode gets its dialog
// factory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorStartupServices.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_window.h"
#include "qtui/app/ZorAboutDialog.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "PlugInTestSupport.h"

namespace {

[[noreturn]] void QtServicesChild(bool reduced) {
    const std::filesystem::path folder = PlugInTest::FreshFolder("zplug-qt");
    ::setenv("APPDATA", (folder / "appdata").c_str(), 1);
    std::filesystem::create_directories(folder / "appdata" / "ZorSettings");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    ::unsetenv("ZOR_SRC_DIR");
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
        // dialog above the host window, and Exit closes the host window
        // once the command has returned.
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
        HevKrUiCommandList::GetInstance().FindCommand("program/exit")->Execute();
        check(hostWindow.isVisible(), "the host window closes only after the command");
        QCoreApplication::processEvents();
        check(!hostWindow.isVisible(), "Exit closed the host window");
        check(zh::App::PrintedTexts().empty(), "nothing said to be missing");
        zh::RegisterWindow(RhinoApp().MainWnd(), nullptr);
    }
    zh::UnloadPlugIns();
    ZorRemoveQtServices();
    check(!HasStartupService(ZorService::QtApplication), "service removed");
    check(!HasStartupService(ZorService::ShowAbout) && !HasStartupService(ZorService::ProgramExit),
          "table functions removed");
    PlugInTest::FinishChild(report);
}

TEST(PlugInQtServices, HostApplicationIsTakenOverAndEachModeGetsItsFactory) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(QtServicesChild(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(QtServicesChild(true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
