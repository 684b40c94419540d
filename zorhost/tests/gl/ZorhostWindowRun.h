// What zorhost's macro runs in a window share: the host's options for a run
// in the 1024 x 768 window, the pixel of a world point as macro items give
// it, double-click editing switched on through the plug-in's menu, the shown
// Qt dialog of a command, and the tests' main.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ZorhostGlEnvironment.h"
#include "platform/host/document/rhinoSdkView.h"
#include "testing/OrvaneQtTestSettings.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace zorhost_test {

// The options of a run of the plug-in on a model of the folder: the script,
// screenshots into the folder's shots/, the 1024 x 768 window, the exit once
// the script has run, within 170 s.
inline zorhost::HostOptions ZwrRunOptions(const QString& folder, const QString& model, const std::string& script)
{
    zorhost::HostOptions options;
    options.plugin = ZH_ORVANE_PLUGIN;
    options.model = (folder + "/" + model).toStdString();
    options.script = script;
    options.screenshotDir = (folder + "/shots").toStdString();
    options.width = 1024;
    options.height = 768;
    options.exitAfterScript = true;
    options.timeLimit = 170.0;
    return options;
}

// The pixel of the active view, as macro items give it, where the world
// point projects. False when it falls outside the view (or too near its
// border for a click).
inline bool ZwrViewPixel(const ON_Viewport& vp, const ON_3dPoint& world, int& x, int& y)
{
    ON_Xform toScreen;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen)) return false;
    int left = 0, right = 0, bottom = 0, top = 0;
    vp.GetScreenPort(&left, &right, &bottom, &top);
    const ON_3dPoint p = toScreen * world;
    x = static_cast<int>(std::lround(p.x)) - left;
    y = static_cast<int>(std::lround(p.y)) - std::min(top, bottom);
    return x > 2 && y > 2 && x < right - left - 3 && y < std::abs(bottom - top) - 3;
}

// Switches double-click editing on as a person does: the plug-in's menu
// "Double Click Editing" (its submenus filled as when shown).
inline bool ZwrSwitchDoubleClickEditingOn(zorhost::MainWindow& window)
{
    std::vector<QMenu*> menus;
    for (QAction* a : window.menuBar()->actions()) {
        if (a->menu()) menus.push_back(a->menu());
    }
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                menus.push_back(a->menu());
            } else if (a->text() == "Double Click Editing") {
                if (!a->isChecked()) a->trigger();
                return true;
            }
        }
    }
    return false;
}

// The shown top-level dialog of that object name (a command's Qt dialog),
// null when none shows.
inline QWidget* ZwrShownDialog(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == objectName) return w;
    }
    return nullptr;
}

// The tests' main, in the environment the goldens were made in, set before
// Qt starts (see ZorhostGlEnvironment.h); no light or translations carried
// in from the caller's environment. The dialogs store their state; a
// settings file of the process's own keeps that of earlier runs (and of
// other tests) out of the pictures.
inline int ZwrRunGlTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    qunsetenv("ORVANE_LIGHT");
    qunsetenv("ZOR_LOAD_L18N");
    if (!zhtest::UseSoftwareGlOnX()) return 1;
    QApplication app(argc, argv);
    UseProcessOwnSettingsFolder();
    return RUN_ALL_TESTS();
}

}  // namespace zorhost_test
