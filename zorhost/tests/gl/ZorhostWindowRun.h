// What zorhost's macro runs in a window share: the host's options for a run
// in the 1024 x 768 window, the probe that reads the loaded plug-in's state,
// the pixel of a world point as macro items give it, double-click editing
// switched on through the plug-in's menu, the shown Qt dialog of a command,
// a screenshot against its golden, and the tests' main.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ZorhostGlEnvironment.h"
#include "platform/host/document/rhinoSdkView.h"
#include "testing/OrvaneGoldenImage.h"
#include "testing/OrvaneQtTestSettings.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace zorhost_test {

// The options of a run of the plug-in on a model of the folder: the script,
// screenshots into the folder's shots/, the 1024 x 768 window (or one as
// wide as asked), the exit once the script has run, within 170 s.
inline zorhost::HostOptions ZwrRunOptions(const QString& folder, const QString& model, const std::string& script,
                                          int width = 1024)
{
    zorhost::HostOptions options;
    options.plugin = ZH_ORVANE_PLUGIN;
    options.model = (folder + "/" + model).toStdString();
    options.script = script;
    options.screenshotDir = (folder + "/shots").toStdString();
    options.width = width;
    options.height = 768;
    options.exitAfterScript = true;
    options.timeLimit = 170.0;
    return options;
}

// Zorhost started on the options, null (with the exit code of the failed
// start in `exitCode`) when it does not start.
inline std::unique_ptr<zorhost::Host> ZwrStartHost(const zorhost::HostOptions& options, int& exitCode)
{
    auto host = std::make_unique<zorhost::Host>(*qApp, options);
    if (host->Start()) return host;
    exitCode = host->Exec();
    return nullptr;
}

// A probe's check, found once zorhost has loaded the plug-in, and where that
// plug-in lies in memory (the check's answers must come from its code).
template <class Check>
struct ZwrProbe {
    Check check = nullptr;
    const void* plugInBase = nullptr;
    std::string fault;
};

// Loads the probe module after zorhost's load of the plug-in: the probe needs
// ZorPlugin.so, and the plug-in already loaded is what its calls bind to.
// Loaded before, it would load the plug-in itself, outside zorhost's load;
// so without the plug-in loaded it is not loaded at all. It stays loaded:
// the plug-in may still hold what its code made. The faults name the probe
// by what ("the blend probe").
template <class Check>
ZwrProbe<Check> ZwrLoadProbe(const char* modulePath, const char* checkName, const std::string& what)
{
    ZwrProbe<Check> probe;
    void* plugIn = dlopen(ZH_ORVANE_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    void* id = plugIn ? dlsym(plugIn, "RhinoPlugInId") : nullptr;
    Dl_info info{};
    if (id == nullptr || dladdr(id, &info) == 0) {
        probe.fault = "zorhost has not loaded the plug-in " ZH_ORVANE_PLUGIN;
        return probe;
    }
    probe.plugInBase = info.dli_fbase;
    dlclose(plugIn);
    dlerror();
    void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        probe.fault = what + " does not load: " + (why ? why : "?");
        return probe;
    }
    probe.check = reinterpret_cast<Check>(dlsym(module, checkName));
    if (!probe.check) probe.fault = what + " exports no " + checkName;
    return probe;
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

// The shown dialog of that object name (a command's Qt dialog, a window or
// in its panel beside the views), null when none shows.
inline QWidget* ZwrShownDialog(const char* objectName)
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible() && w->objectName() == objectName) return w;
    }
    return nullptr;
}

// The screenshot against its golden <name>.png in testing/golden/ (a failed
// comparison keeps the actual picture as zorhost-<name>). New goldens only by
// hand: with ORVANE_UPDATE_GOLDENS=1 (scripts/update-goldens.sh) the picture
// is first written as the golden. A golden that cannot be written is a fatal
// failure (callers wrap the call in ASSERT_NO_FATAL_FAILURE).
inline void ZwrCheckGolden(const QImage& image, const char* name)
{
    const QString golden = QStringLiteral(ORVANE_GOLDEN_PNG_DIR "/") + name + ".png";
    if (qEnvironmentVariableIntValue("ORVANE_UPDATE_GOLDENS") == 1) {
        ASSERT_TRUE(image.save(golden, "PNG"));
        std::printf("golden written to %s\n", golden.toUtf8().constData());
    }
    const std::string mismatch = orvane_golden::CheckAgainstGolden(image, golden, QString("zorhost-") + name);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// The start of a run in a window: an X display through xcb, then in the run's
// folder shots/ and the application data appdata/ (APPDATA points there),
// whose global options hold `settings` as an earlier session left them.
// Fatal failures (callers wrap the call in ASSERT_NO_FATAL_FAILURE).
inline void ZwrPrepareWindowRun(const QString& folder, const char* settings)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    qputenv("APPDATA", (folder + "/appdata").toUtf8());
    // The dialogs' own settings (where each panel was left, its width, a
    // list's columns) in the run's folder too: no run sees what another or
    // the person running the tests left, and none writes into theirs.
    ASSERT_TRUE(QDir().mkpath(folder + "/config"));
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + "/config");
    std::ofstream(QString(folder + "/appdata/ZorSettings/GlobalOptions.settings").toStdString(), std::ios::binary)
        << settings;
}

#ifdef ZH_WRITE_DEMO
// The model a run opens, written into the run's folder by the demo writer
// with its flag (e.g. "--patches"). Fatal failures.
inline void ZwrWriteModel(const QString& folder, const char* flag, const char* file)
{
    const std::string command = std::string(ZH_WRITE_DEMO) + " " + flag + " '" + (folder + "/" + file).toStdString() +
                                "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}
#endif

// The run's screenshots (shots/<name>.png) against their goldens.
inline void ZwrCheckGoldens(const QString& folder, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QImage image = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << "no picture " << name;
        ASSERT_NO_FATAL_FAILURE(ZwrCheckGolden(image, name));
    }
}

// Plays a run with its folder as the current folder (the macro names the
// files it saves and opens relative to it) and the caller's folder back
// afterwards, into `run`; then its exit code and faults, and prints the
// figures it noted. Fatal failures (callers wrap the call in
// ASSERT_NO_FATAL_FAILURE).
template <class Run, class Play>
void ZwrPlayInFolder(const QString& folder, Play play, Run& run)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    run = play(folder);
    QDir::setCurrent(before);
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    std::printf("%s", run.figures.c_str());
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
