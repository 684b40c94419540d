#include "host/plugin/ZorQtServices.h"

#include <memory>

#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include "host/plugin/ZorSettingsBackup.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/services/HevKrEventHandlerRHN.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "host/services/HevKrUI3DViewCompassImpl.h"
#include "host/services/HevKrUI3DViewManipulatorRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrGlobalOptionController.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrSystemController.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_window.h"
#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/app/RynVersionInfo.h"
#include "qtui/app/ZorAboutDialog.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/app/ZorUiDlgParentWidget.h"
#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "platform/host/ui/rhinoSdkDockBar.h"
#include "qtui/app/HevKrDockbarViewOptions.h"
#include "qtui/app/HevKrRadialMenu.h"
#include "qtui/app/ZorRadialMenu.h"
#include "qtui/app/HevKrUiServiceAdapters.h"
#include "qtui/app/OrvaneHelpWindow.h"

namespace {

// "help/aboutOrvane": the About dialog with this build's version
// information; an open one is shown again.
bool ShowAbout() {
    ShowAboutDialog(RynVersionInfo());
    return true;
}

// "program/exit": the system controller asks its save question and, when
// the quit goes ahead, has the host quit on its next idle call.
bool QuitThroughSystemController() {
    HevKrSystemController::Instance().Quit();
    return true;
}

// "zorCmd/repeatLastCommand": the starter's last command again, when it
// holds one; nothing otherwise.
bool RepeatLastCommand() {
    HevKrCommandStarter::Instance().RestartLast();
    return true;
}

// Without a screen nobody could answer a message box: a headless run would
// hang on the first question or message. Boxes then go to the command line
// (questions answer 0); under a macro the macro answers them either way.
bool HasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Step 4: questions as message boxes.
bool InstallUserInteraction() {
    SetModalBoxesShown(HasScreen());
    HevKrUIDlgUserInteractionInterface::Install(std::make_unique<HevKrUIDlgUserInteractionQt>());
    return true;
}

// Step 7: texts through the Qt catalogues, and posted messages as boxes.
bool InstallTranslatorAndNotifier() {
    static ZorQtTranslator translator;
    SetTranslator(&translator);
    static HevKrRefPtr<ZorQtNotify> notifier;
    if (!notifier) {
        notifier = HevKrMakeRef<ZorQtNotify>();
    }
    return true;
}

// Step 12: the edit-value window of the value handles and the factories of
// the vector, plane and progress windows.
bool InstallToolWindows() {
    SetEditValueWindow(new HevKrEditValueWidget());
    InstallQtWindowFactories();
    return true;
}

// Step 18: the factory of the Qt radial menus, and the option controller's
// rebuilding of the three menus of the mouse buttons through it.
bool InstallRadialMenuFactory() {
    SetRadialMenuFactory(new HevKrSimpleFabricForwardArg<HevKrRadialMenuInterface, HevKrRadialMenu>());
    HevKrGlobalOptionController::SetRadialMenuCommands(
        [](int menu, const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) {
            SetRadialMenuCommands(menu, commands);
        });
    return true;
}

// Step 22: the renderer of the icons the display draws.
bool InstallGuiIconProvider() {
    static ZorQtGetGuiIcon provider;
    SetGuiIconProvider(&provider);
    return true;
}

// Steps 26 and 27: the dock bar, created hidden on the right, and the check
// mark of "zorCmd/other/Dockbar" following its visibility. A bar made by an
// earlier load of the plug-in in this process is taken again.
bool CreateDockBar() {
    CRhinoUiDockBarManager& manager = RhinoUiDockBarManager();
    CRhinoUiDockBar* bar = manager.FindDockBar(HevKrDockbarViewOptions::ID());
    if (bar == nullptr) {
        bar = manager.CreateRhinoDockBar(RUNTIME_CLASS(HevKrDockbarViewOptions), GetPlugInUuid(), false, 0xE81D,
                                         0xF000, nullptr, 0x1434);
    }
    auto* options = dynamic_cast<HevKrDockbarViewOptions*>(bar);
    if (options == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand("zorCmd/other/Dockbar");
    if (command) {
        command->SetCheckable(true);
        command->PublishChange();
        options->SetVisibilityCallback([command](bool visible) {
            command->SetChecked(visible);
            command->PublishChange();
        });
    }
    return true;
}

}  // namespace

void ZorInstallQtServices() {
    HevKrInstallUIHostServices();
    // The context menus of the 3D tools pop up as the host's native popup
    // menus over its main window.
    HevKrUIContextMenuMFC::Install();
    // Step 14 and unload: the host input of the views.
    SetStartupService(ZorService::MouseListenerOn, [] {
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        return true;
    });
    SetStartupService(ZorService::MouseListenerOff, [] {
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        return true;
    });
    SetStartupService(ZorService::ViewManipulatorOn, [] {
        HevKrUI3DViewManipulatorRHN::GetInstance().SetEnabled(true);
        return true;
    });
    SetStartupService(ZorService::ViewManipulatorOff, [] {
        HevKrUI3DViewManipulatorRHN::GetInstance().SetEnabled(false);
        return true;
    });
    // Step 24, full mode: the view compass, made once at load with the size
    // 7 and switched on; the view controller switches it from then on. The
    // symmetry visualisation and the current lights come with the shading
    // host of step 14.
    SetStartupService(ZorService::FullModeViewServices, [] {
        HevKrUI3DViewCompassImpl* compass = HevKrUI3DViewCompassImpl::CreateInstance(7.0);
        if (compass == nullptr) {
            return false;
        }
        compass->SetActive(true);
        return true;
    });
    SetStartupService(ZorService::QtApplication, [] {
        InitQtApplication(InitQtEventWatcherHolder::Instance());
        return true;
    });
    SetDialogFactoryMaker([](bool reduced) -> std::shared_ptr<HevKrUiDlgFactory> {
        if (reduced) {
            return std::make_shared<UiDlgFactoryLiteQt>();
        }
        return std::make_shared<UiDlgFactoryQt>();
    });
    // Functions of the UI command table whose parts are built.
    SetStartupService(ZorService::ShowAbout, ShowAbout);
    SetStartupService(ZorService::ProgramExit, QuitThroughSystemController);
    SetStartupService(ZorService::RepeatLastCommand, RepeatLastCommand);
    SetStartupService(ZorService::UserInteraction, InstallUserInteraction);
    SetStartupService(ZorService::MessageWindow, [] { return HevKrEventHandlerRHN::GetInstance().CreateHostDialog(); });
    SetStartupService(ZorService::TranslatorAndNotifier, InstallTranslatorAndNotifier);
    SetStartupService(ZorService::ToolWindows, InstallToolWindows);
    SetStartupService(ZorService::RadialMenuFactory, InstallRadialMenuFactory);
    SetStartupService(ZorService::GuiIconProvider, InstallGuiIconProvider);
    SetStartupService(ZorService::DockBar, CreateDockBar);
    SetStartupService(ZorService::SettingsBackup, ZorSetUpSettingsBackup);
    // The help hook opens the help window on its current page; the widget
    // kit's What's This, tool tips and F1 read and open the same window.
    SetStartupService(ZorService::ShowHelp, [] {
        ShowHelpTopic(nullptr, nullptr);
        return true;
    });
    InstallHelpWindowService();
}

void ZorRemoveQtServices() {
    for (const char* name : {ZorService::MouseListenerOn, ZorService::MouseListenerOff, ZorService::ViewManipulatorOn,
                             ZorService::ViewManipulatorOff, ZorService::FullModeViewServices}) {
        SetStartupService(name, {});
    }
    HevKrUI3DViewCompassImpl::DestroyInstance();
    HevKrUIContextMenuMFC::Uninstall();
    SetStartupService(ZorService::QtApplication, {});
    SetStartupService(ZorService::ShowAbout, {});
    SetStartupService(ZorService::ProgramExit, {});
    SetStartupService(ZorService::RepeatLastCommand, {});
    SetStartupService(ZorService::UserInteraction, {});
    SetStartupService(ZorService::MessageWindow, {});
    SetStartupService(ZorService::TranslatorAndNotifier, {});
    SetStartupService(ZorService::ToolWindows, {});
    SetStartupService(ZorService::RadialMenuFactory, {});
    SetStartupService(ZorService::GuiIconProvider, {});
    SetStartupService(ZorService::DockBar, {});
    SetStartupService(ZorService::SettingsBackup, {});
    SetStartupService(ZorService::ShowHelp, {});
    HevKrGlobalOptionController::SetRadialMenuCommands(nullptr);
    SetRadialMenuFactory(nullptr);
    HevKrRadialMenuStarter::Instance().Clear();
    ZorUiQt::ParameterHelpService::install(nullptr);
    SetDialogFactoryMaker({});
    HevKrRemoveUIHostServices();
}
