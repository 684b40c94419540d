#include "host/plugin/ZorQtServices.h"

#include <memory>

#include <QMetaObject>
#include <QWidget>

#include "host/plugin/ZorStartupServices.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_window.h"
#include "qtui/app/HevKrUiDlgFactory.h"
#include "qtui/app/RynVersionInfo.h"
#include "qtui/app/ZorAboutDialog.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/app/ZorUiDlgParentWidget.h"

namespace {

// "help/aboutOrvane": the About dialog with this build's version
// information, above the host window, gone when closed.
bool ShowAboutDialog() {
    const RynVersionInfo info;
    auto* dialog = new ZorUiQt::AboutDialog(info, ZorUiQt::UiDlgParentWidget::dialogParent());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    return true;
}

// "program/exit": until the system controller asks its save question, the
// host's main window is closed as its own close button would; queued, so
// the menu or command that asked returns first.
bool CloseHostWindow() {
    auto* window = static_cast<QWidget*>(zh::WindowWidget(RhinoApp().MainWnd()));
    if (window == nullptr) {
        return false;
    }
    return QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

// "zorCmd/repeatLastCommand": the starter's last command again, when it
// holds one; nothing otherwise.
bool RepeatLastCommand() {
    HevKrCommandStarter::Instance().RestartLast();
    return true;
}

}  // namespace

void ZorInstallQtServices() {
    HevKrInstallUIHostServices();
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
    SetStartupService(ZorService::ShowAbout, ShowAboutDialog);
    SetStartupService(ZorService::ProgramExit, CloseHostWindow);
    SetStartupService(ZorService::RepeatLastCommand, RepeatLastCommand);
}

void ZorRemoveQtServices() {
    SetStartupService(ZorService::QtApplication, {});
    SetStartupService(ZorService::ShowAbout, {});
    SetStartupService(ZorService::ProgramExit, {});
    SetStartupService(ZorService::RepeatLastCommand, {});
    SetDialogFactoryMaker({});
    HevKrRemoveUIHostServices();
}
