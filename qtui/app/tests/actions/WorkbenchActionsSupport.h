// What the tests of the workbench's action registry share: the Qt
// application made the way the plug-in makes it, the plug-in's host commands
// and UI command table, and a guard that keeps the host's snap settings.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdint>

#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorStartupServices.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "qtui/app/ZorQtApplication.h"
#include "testing/OrvaneQtTestSettings.h"

namespace WorkbenchActionsTest {

// The Qt application, the host commands of full mode and the UI command
// table, made once per process as the plug-in's load makes them.
inline void EnsurePlugInTables() {
    static const bool once = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        UseProcessOwnSettingsFolder();
        ::unsetenv("ORVANE_LIGHT");
        EnsureQtApplication();
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        ZorCreateUiCommandsZorPlugin::GetInstance();
        return true;
    }();
    (void)once;
}

// Runs what queued connections and zero-delay timers left for the loop.
inline void Settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Keeps the host's object-snap mode, snap switch and grid snap as a test
// found them.
class SnapSettingsGuard {
public:
    SnapSettingsGuard()
        : m_mode(Settings().OsnapMode()), m_switch(Settings().ObjectSnap()), m_grid(Settings().GridSnap()) {}
    ~SnapSettingsGuard() {
        SetMode(m_mode);
        Settings().EnableOsnaps(m_switch);
        Settings().EnableGridSnap(m_grid);
    }
    static CRhinoAppSettings& Settings() { return RhinoApp().AppSettings(); }
    static void SetMode(std::uint32_t mode) {
        Settings().SetOsnapMode(0xFFFFFFFFu, false);
        Settings().SetOsnapMode(mode, true);
    }

private:
    std::uint32_t m_mode;
    bool m_switch;
    bool m_grid;
};

}  // namespace WorkbenchActionsTest
