#include "host/plugin/ZorQtServices.h"

#include <memory>

#include "host/plugin/ZorStartupServices.h"
#include "host/services/HevKrUIHostServices.h"
#include "qtui/app/HevKrUiDlgFactory.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"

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
}

void ZorRemoveQtServices() {
    SetStartupService(ZorService::QtApplication, {});
    SetDialogFactoryMaker({});
    HevKrRemoveUIHostServices();
}
