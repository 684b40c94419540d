// The full-window workbench entered and left in zorhost, with zorhost's window
// code and the real plug-in in this process, under xvfb-run (a test that has
// no display fails). Each test runs in a child process of its own: the
// plug-in loads once per process, and its workbench, settings and recent
// files reach no other test.
//
// What a person sees is checked as zorhost shows it: zorhost's main window
// (geometry, flags, visibility), its menu bar, dock bars and command line,
// the viewport-tabs flag, the object-snap switch, the host settings as the
// plug-in's backup writer writes them, and a picture of the window, all
// given back as they were; inside, zorhost's window sits in the workbench's
// window host with 3 pixels cut off on every side.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/host/ui/zh_window.h"
#include "platform/qtwin/qwinhost.h"
#include "platform/win/win_api.h"
#include "platform/win/win_window.h"
#include "testing/OrvaneGoldenImage.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/QtInputDriver.h"
#include "zorhost/tests/TestSupport.h"
#include "zorhost/tests/gl/ZorhostWorkbenchProbe.h"

namespace {

using ZwsProfileBytesFn = void (*)(std::string&);
using ZwsGeometryFn = void (*)(std::string&);
using ZwsSetGeometryFn = void (*)(const std::string&);
using ZwsUiIsRunningFn = int (*)();

// The probe's calls, found once zorhost has loaded the plug-in.
struct ZwsProbe {
    // The four pointers stay null until ZwsLoadProbe has filled them, and Profile and Geometry
    // call through them without a test. They may be used only when the fault text is empty.
    ZwsProfileBytesFn profileBytes = nullptr;
    ZwsGeometryFn geometry = nullptr;
    ZwsSetGeometryFn setGeometry = nullptr;
    ZwsUiIsRunningFn uiIsRunning = nullptr;
    // Empty means that the plug-in was loaded, the module opened and all four exports were found.
    // ZwsStart ends the child on any other value, so the tests themselves need not look at it.
    std::string fault;

    // The result goes through a string of the caller's because the export has C linkage and hands
    // its bytes back by reference. The bytes describe the settings at the moment of the call, so
    // two calls around a change can be compared.
    std::string Profile() const
    {
        std::string bytes;
        profileBytes(bytes);
        return bytes;
    }
    // An empty answer has two causes the caller can't tell apart: the option holds no text, or the
    // plug-in has no such option. The probe clears the string first in both cases.
    std::string Geometry() const
    {
        std::string text;
        geometry(text);
        return text;
    }
};

// Must run after the host has started. It finds the plug-in, opens the probe module and looks up
// its exports; the first step that fails leaves its reason in the fault text and ends the search.
ZwsProbe ZwsLoadProbe()
{
    ZwsProbe probe;
    // The plug-in first: the probe's calls bind to the one zorhost loaded.
    void* plugIn = dlopen(ZH_ORVANE_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing: it answers a handle only when the library is in the process
    // already. Without this test, opening the probe, which is linked against the plug-in, would
    // pull in the plug-in by itself and its calls would reach state that zorhost had not set up.
    if (plugIn == nullptr) {
        probe.fault = "zorhost has not loaded the plug-in";
        return probe;
    }
    // The successful dlopen above added a reference to the library. This gives that one back;
    // zorhost's own reference keeps the plug-in loaded.
    dlclose(plugIn);
    // The module's handle is not closed again, so the function pointers taken from it stay valid
    // until the child ends. RTLD_LOCAL keeps its names out of later symbol searches; they are
    // reached by dlsym on this handle.
    void* module = dlopen(ZH_WORKBENCH_PROBE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror may answer null and clears its text when read, so it is read once and kept.
        const char* why = dlerror();
        probe.fault = std::string("the workbench probe does not load: ") + (why ? why : "?");
        return probe;
    }
    // dlsym answers an untyped address, and the cast alone gives it a signature. The names come
    // from the probe's header, but the function types are written out in this file, so a changed
    // export signature has to be changed here as well.
    probe.profileBytes = reinterpret_cast<ZwsProfileBytesFn>(dlsym(module, kZwpProfileBytesName));
    probe.geometry = reinterpret_cast<ZwsGeometryFn>(dlsym(module, kZwpGeometryOptionName));
    probe.setGeometry = reinterpret_cast<ZwsSetGeometryFn>(dlsym(module, kZwpSetGeometryOptionName));
    probe.uiIsRunning = reinterpret_cast<ZwsUiIsRunningFn>(dlsym(module, kZwpUiIsRunningName));
    if (!probe.profileBytes || !probe.geometry || !probe.setGeometry || !probe.uiIsRunning) {
        probe.fault = "the workbench probe lacks an export";
    }
    return probe;
}

// Runs the event loop for the time given (what the window system and the
// zero-delay timers have queued is handled).
void ZwsSpin(int ms)
{
    // The loop tests the time after the work, so even a time of 0 gives one full pass. Each
    // processEvents call is limited to 20 ms, which means a busy queue can carry the whole wait
    // somewhat past the time asked for.
    QElapsedTimer t;
    t.start();
    do {
        QGuiApplication::sync();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (t.elapsed() < ms);
}

// The workbench's main window: the shown top-level window of its class.
QWidget* ZwsWorkbenchWindow()
{
    // The exact class name is compared, so this file needs no header of the plug-in's. A hidden
    // window does not count: null therefore means "the workbench is not up", and the tests use it
    // in that sense after leaving.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QString(w->metaObject()->className()) == "OrvaneMainWindow") return w;
    }
    return nullptr;
}

// Every action the workbench's widgets show for the UI command path (menus,
// tool bars, command bars carry the path as the action's drag data).
QAction* ZwsWorkbenchAction(QWidget* workbench, const QString& path)
{
    if (workbench == nullptr) return nullptr;
    // findChildren does not include the widget it is called on, so the workbench itself is put in
    // front; otherwise actions attached directly to the main window would be passed over.
    QList<QWidget*> widgets = workbench->findChildren<QWidget*>();
    widgets.prepend(workbench);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Tool bars and command bars may float as windows of their own. Those belonging to the
        // workbench are recognised by their parent, and their children are searched too. A widget
        // may enter the list twice, which costs time but changes no result, as the first match is
        // answered.
        if (top->parentWidget() == workbench || workbench->isAncestorOf(top)) widgets << top->findChildren<QWidget*>();
    }
    for (QWidget* w : widgets) {
        // A menu may fill itself only when it is about to open. Sending the signal before reading
        // its actions gives such a menu its entries without showing it on the screen.
        if (auto* menu = qobject_cast<QMenu*>(w)) emit menu->aboutToShow();
        for (QAction* a : w->actions()) {
            if (a->property("DragMimeData").toString() == path) return a;
        }
    }
    return nullptr;
}

// A menu of the workbench by the titles leading to it ("File", "Recent
// Files"), each opened as a person opens it.
QMenu* ZwsWorkbenchMenu(QWidget* workbench, const QStringList& titles)
{
    QMenuBar* bar = nullptr;
    // A null workbench gives an empty list and so a null answer. A menu bar without actions is
    // passed over; among several with actions the last one found is used.
    for (QMenuBar* b : workbench ? workbench->findChildren<QMenuBar*>() : QList<QMenuBar*>()) {
        if (!b->actions().isEmpty()) bar = b;
    }
    if (bar == nullptr) return nullptr;
    QList<QAction*> actions = bar->actions();
    QMenu* menu = nullptr;
    // Walks down one level per title. For {"File", "Recent Files"} the first turn searches the
    // bar's actions and takes the File menu's entries as the next list, and the second turn finds
    // Recent Files among them. A title without a submenu ends the walk with null.
    for (const QString& title : titles) {
        menu = nullptr;
        for (QAction* a : actions) {
            // The ampersand marks the shortcut letter in a title, so "&File" has to match "File".
            // text() answers a copy, and removing the ampersand from it leaves the action as it
            // was.
            if (a->menu() != nullptr && a->text().remove('&') == title) menu = a->menu();
        }
        if (menu == nullptr) return nullptr;
        // Comes before the entries are read, since a menu built on opening would otherwise give an
        // old or empty list. It is sent for the last menu too, so the caller gets that one filled.
        emit menu->aboutToShow();
        actions = menu->actions();
    }
    return menu;
}

// A picture of the window as the screen shows it, every view drawn first.
QImage ZwsPicture(QWidget* window)
{
    // update() only asks for a repaint; the painting happens while the event loop turns. Three
    // rounds of 60 ms let a repaint that causes another one settle before the screen is read.
    for (int i = 0; i < 3; ++i) {
        window->update();
        for (QWidget* w : window->findChildren<QWidget*>()) w->update();
        ZwsSpin(60);
    }
    // The grab is taken from the screen, not from the widget, with the frame's screen coordinates.
    // Native views are thus included, but so is whatever other window lies over that rectangle.
    const QRect r = window->frameGeometry();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return QImage();
    // Both pictures of a comparison pass through here and get the same pixel format, without an
    // alpha channel that could differ.
    return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What leaving the workbench must give back.
struct ZwsHostState {
    // The frame and the geometry are kept apart because a window system may add a border: a window
    // could come back with the right frame and still have a different client area, or the other
    // way round.
    QRect geometry;
    QRect frame;
    int flags = 0;
    bool visible = false;
    bool windowParentless = false;
    bool menuBar = false;
    // Title and visibility in the order findChildren gives them. The comparison is of the whole
    // list, so a dock bar that was added, lost or moved in that order counts as a difference, not
    // just one shown or hidden.
    std::vector<std::pair<QString, bool>> docks;
    bool commandLine = false;
    bool tabs = false;
    bool snaps = false;
    // Compared byte for byte, so it also catches a changed setting that has no field of its own in
    // this struct.
    std::string profile;
    QImage picture;
};

// Reads the host through its window, the application settings and the probe, and changes none of
// these. Called before entering and again after leaving; ZwsCompare then sets the two results
// against each other.
ZwsHostState ZwsRecord(zorhost::Host& host, const ZwsProbe& probe, bool withPicture)
{
    ZwsHostState s;
    zorhost::MainWindow* w = host.Window();
    s.geometry = w->geometry();
    s.frame = w->frameGeometry();
    s.flags = static_cast<int>(w->windowFlags());
    s.visible = w->isVisible();
    s.windowParentless = w->parentWidget() == nullptr;
    // menuWidget() is asked instead of menuBar() because QMainWindow::menuBar() creates an empty
    // bar when the window has none, and recording must not alter what it records.
    s.menuBar = w->menuWidget() != nullptr && w->menuWidget()->isVisible();
    for (QDockWidget* d : w->findChildren<QDockWidget*>()) s.docks.emplace_back(d->windowTitle(), d->isVisible());
    s.commandLine = w->Commands()->isVisible();
    s.tabs = RhinoApp().AppSettings().AppearanceSettings().ViewportTabsVisibleAtStart();
    s.snaps = RhinoApp().AppSettings().ObjectSnap();
    s.profile = probe.Profile();
    // Taken last: ZwsPicture turns the event loop for at least 180 ms, and the values above should
    // all describe the moment before that.
    if (withPicture) s.picture = ZwsPicture(w);
    return s;
}

// For messages only, in the form "x,y WxH": QRect(60, 40, 1000, 720) gives "60,40 1000x720".
std::string ZwsRectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Each difference between the state before entering and after leaving.
void ZwsCompare(const ZwsHostState& before, const ZwsHostState& after, const std::string& when,
                zhtest::ChildReport& report)
{
    // Every field has a check of its own, and one that fails does not keep the later ones from
    // running. A single run can therefore name all the differences at once.
    report.Check(after.geometry == before.geometry, when + ": geometry " + ZwsRectText(after.geometry) + ", was " +
                                                        ZwsRectText(before.geometry));
    report.Check(after.frame == before.frame, when + ": frame " + ZwsRectText(after.frame) + ", was " +
                                                  ZwsRectText(before.frame));
    report.Check(after.flags == before.flags, when + ": window flags " + std::to_string(after.flags) + ", were " +
                                                  std::to_string(before.flags));
    report.Check(after.visible == before.visible, when + ": visibility");
    report.Check(after.windowParentless == before.windowParentless, when + ": the window has a parent");
    report.Check(after.menuBar == before.menuBar, when + ": menu bar visibility");
    report.Check(after.docks == before.docks, when + ": dock bar visibility");
    report.Check(after.commandLine == before.commandLine, when + ": command line visibility");
    report.Check(after.tabs == before.tabs, when + ": viewport tabs flag");
    report.Check(after.snaps == before.snaps, when + ": object-snap switch");
    report.Check(after.profile == before.profile, when + ": the settings profile's bytes differ");
    // Skipped only when neither state has a picture. If just one of them has, the comparison still
    // runs, so a grab that failed on one side is not passed over.
    if (!before.picture.isNull() || !after.picture.isNull()) {
        const orvane_golden::ImageDifference d = orvane_golden::CompareImages(after.picture, before.picture);
        if (!d.PassesRule()) {
            // Both pictures are kept for looking at after a failure. The text in "when" becomes
            // part of the name: "leaving (1)" gives workbench-switch-leaving-(1).png, so the
            // rounds do not overwrite each other's after picture.
            const QString out = orvane_golden::FailureFolder();
            before.picture.save(out + "/workbench-switch-before.png");
            after.picture.save(out + "/workbench-switch-" + QString::fromStdString(when).replace(' ', '-') + ".png");
        }
        report.Check(d.PassesRule(), when + ": the picture differs (share within " + std::to_string(d.shareWithin) +
                                         ", mean " + std::to_string(d.mean) + ")");
    }
}

// One child's zorhost: its own application data, the fillet model, the
// 1024 x 768 window, the probe.
struct ZwsSession {
    // Declared first and therefore destroyed last: the host, which has its application data and
    // model in this folder, is gone before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<zorhost::Host> host;
    ZwsProbe probe;
    QString backupPath;
};

// Starts zorhost; ends the child with 1 when it cannot.
void ZwsStart(ZwsSession& s, bool withModel)
{
    // The tests grab the screen and move native windows, so an offscreen Qt platform will not do.
    // _Exit ends the child with code 1, which the parent's expectation of code 0 turns into a
    // failed test.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != "xcb") {
        std::fprintf(stderr, "needs an X display: run under xvfb-run\n");
        std::_Exit(1);
    }
    const QString appdata = s.dir.path() + "/appdata";
    QDir().mkpath(appdata + "/ZorSettings");
    // Has to be set before the host is made and the plug-in loaded, so that their application data
    // goes to this child's own folder. The backup path below is built from the same folder and
    // must follow it.
    qputenv("APPDATA", appdata.toUtf8());
    s.backupPath = appdata + "/ZorSettings/rhinoSettingsBackup.ini";
    zorhost::HostOptions options;
    options.plugin = ZH_ORVANE_PLUGIN;
    if (withModel) {
        const std::string model = (s.dir.path() + "/post-on-floor.zh3dm").toStdString();
        // The model is written by a separate program. The single quotes keep a space in the
        // temporary folder's path from splitting the argument in the shell.
        const std::string command = std::string(ZH_WRITE_DEMO) + " --post-on-floor '" + model + "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "the demo model was not written\n");
            std::_Exit(1);
        }
        options.model = model;
    }
    options.width = 1024;
    options.height = 768;
    // A hang ends the child with a failure.
    options.timeLimit = 150.0;
    // Takes the running application object, so the QApplication must exist before a child starts a
    // session.
    s.host = std::make_unique<zorhost::Host>(*qApp, options);
    // LoadFailed is asked only after Start has succeeded. Either failure ends the child here, and
    // the code after it can rely on a running host with its plug-in.
    if (!s.host->Start() || s.host->LoadFailed()) {
        std::fprintf(stderr, "zorhost did not start with the plug-in\n");
        std::_Exit(1);
    }
    // Up to 10 seconds for the window to be exposed. The tests record geometry and pictures, which
    // have no meaning before the window system has shown the window.
    if (!QTest::qWaitForWindowExposed(s.host->Window(), 10000)) {
        std::fprintf(stderr, "zorhost's window is not shown\n");
        std::_Exit(1);
    }
    ZwsSpin(300);
    // Only now, since the probe insists on finding the plug-in already loaded.
    s.probe = ZwsLoadProbe();
    if (!s.probe.fault.empty()) {
        std::fprintf(stderr, "%s\n", s.probe.fault.c_str());
        std::_Exit(1);
    }
}

// Enters as a person does it, typing the command in zorhost's command line;
// answers the workbench's main window once it is shown.
QWidget* ZwsEnter(ZwsSession& s)
{
    // The answer is null when no workbench window came up, and the callers check for that. A
    // window that is there but not exposed in 10 seconds is reported on stderr and still answered,
    // so the checks that follow show what is wrong with it.
    s.host->Window()->Commands()->Submit("ZorOrvane");
    ZwsSpin(200);
    QWidget* workbench = ZwsWorkbenchWindow();
    if (workbench != nullptr && !QTest::qWaitForWindowExposed(workbench, 10000)) {
        std::fprintf(stderr, "the workbench's window is not exposed\n");
    }
    ZwsSpin(200);
    return workbench;
}

// Leaves through the workbench's own entry ("program/changeWorkbench"), as
// a macro's action item clicks it; answers whether it was clicked.
bool ZwsLeave()
{
    // RunMacro's answer is handed on. Nothing is waited for here: callers that need the
    // workbench's windows gone turn the event loop themselves, and one test depends on looking at
    // the state before that turn.
    return zh::RunMacro("action program/changeWorkbench\n", "workbench test");
}

// Asks the disk on every call, so the same path can be tested for presence inside the workbench
// and for absence after it.
bool ZwsFileExists(const QString& path) { return QFile::exists(path); }

// ---------------------------------------------------------------------------

[[noreturn]] void ZwsEnterAndLeaveChild()
{
    // The report lives outside the inner block and the session inside it. The session is thus
    // destroyed, and its temporary folder removed, before Finish ends the process; nothing after
    // Finish would run.
    zhtest::ChildReport report;
    {
        ZwsSession s;
        ZwsStart(s, true);
        zorhost::MainWindow* hostWindow = s.host->Window();
        // Taken before entering, to be compared inside with the handle the window host holds: the
        // workbench must take over this very window and not a new one.
        const HWND hostHandle = zh::WindowHandle(hostWindow);
        // A host set up otherwise than the workbench wants it: a dock bar
        // shown, the snaps off, the tabs on, the middle button panning.
        hostWindow->Commands()->Submit("ZorDockbar");
        // Each setting made here is the opposite of what is checked inside: snaps off against on,
        // tabs on against hidden, panning against a macro. A workbench that left one alone fails
        // inside, and one that did not restore it fails after leaving.
        RhinoApp().AppSettings().EnableOsnaps(false);
        // Settings are read into a local copy, changed there and handed back whole. Changing the
        // copy alone has no effect on the host.
        CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
        appearance.SetViewportTabsVisibleAtStart(true);
        RhinoApp().AppSettings().SetAppearanceSettings(appearance);
        CRhinoAppGeneralSettings general = RhinoApp().AppSettings().GeneralSettings();
        general.m_middle_mouse_mode = CRhinoAppGeneralSettings::pan;
        general.m_middle_mouse_macro = ON_wString(u"");
        RhinoApp().AppSettings().SetGeneralSettings(general);
        ZwsSpin(300);
        // Recorded after the setup and its 300 ms of event loop, so the changed settings and the
        // dock bar are part of what must come back.
        const ZwsHostState before = ZwsRecord(*s.host, s.probe, true);
        report.Check(before.visible && before.menuBar && before.commandLine, "zorhost's window and bars shown at first");
        // If no dock bar were shown, the checks that they are hidden inside and shown again later
        // would pass without testing anything.
        bool someDockShown = false;
        for (const auto& d : before.docks) someDockShown |= d.second;
        report.Check(someDockShown, "a dock bar shown before entering");
        report.Check(!before.picture.isNull(), "a picture of zorhost's window");

        // Both rounds are compared with the one state recorded before the first. A small shift
        // left by round 1 shows there, and one that adds up only on a second entry shows in round
        // 2.
        for (int round = 1; round <= 2; ++round) {
            const std::string when = "leaving (" + std::to_string(round) + ")";
            QWidget* workbench = ZwsEnter(s);
            report.Check(workbench != nullptr, "the workbench's main window shows (" + std::to_string(round) + ")");
            if (workbench == nullptr) break;
            // Inside: zorhost's window is the child of the workbench's window
            // host, 3 pixels larger on every side.
            auto* holder = qobject_cast<QWinHost*>(hostWindow->parentWidget());
            report.Check(holder != nullptr, "zorhost's window sits in a QWinHost");
            if (holder != nullptr) {
                report.Check(holder->window() == hostHandle, "the host holds zorhost's window handle");
                report.Check(workbench->isAncestorOf(holder), "the QWinHost is the workbench's");
                // A window host of 800 x 600 expects the window at -3,-3 with 806 x 606. The 6 is
                // 3 pixels for each of two opposite sides; the host clips what sticks out, which
                // hides the window's own edge.
                const QRect expected(-3, -3, holder->width() + 6, holder->height() + 6);
                report.Check(hostWindow->geometry() == expected,
                             "zorhost's window at " + ZwsRectText(hostWindow->geometry()) + ", the host's grown by 3 " +
                                 ZwsRectText(expected));
                report.Check(holder->width() > 100 && holder->height() > 100, "the window host has room");
            }
            report.Check(!hostWindow->isWindow(), "zorhost's window is a child");
            // No menu widget at all is accepted as hidden, because what counts is that none shows
            // inside.
            report.Check(hostWindow->menuWidget() == nullptr || !hostWindow->menuWidget()->isVisible(),
                         "zorhost's menu bar hidden inside");
            for (QDockWidget* d : hostWindow->findChildren<QDockWidget*>()) {
                report.Check(!d->isVisible(), "dock bar " + d->windowTitle().toStdString() + " hidden inside");
            }
            report.Check(!hostWindow->Commands()->isVisible(), "zorhost's command line hidden inside");
            const CRhinoAppGeneralSettings& inside = RhinoApp().AppSettings().GeneralSettings();
            // Mode and macro are checked together, since the macro's text has no effect while the
            // button is set to pan. CompareNoCase answers 0 for equal texts, so capitals do not
            // matter.
            report.Check(inside.m_middle_mouse_mode == CRhinoAppGeneralSettings::run_macro &&
                             ON_wString(inside.m_middle_mouse_macro).CompareNoCase(u"ZorUndoRedoToggle") == 0,
                         "the middle button runs ZorUndoRedoToggle inside");
            report.Check(RhinoApp().AppSettings().ObjectSnap(), "the snaps on inside");
            report.Check(!RhinoApp().AppSettings().AppearanceSettings().ViewportTabsVisibleAtStart(),
                         "the viewport tabs hidden inside");
            report.Check(ZwsFileExists(s.backupPath), "the settings backup is written inside");
            // Compared with 1 and not just tested for non-zero: the probe answers -1 when the
            // controller has no such value, and that must fail too.
            report.Check(s.probe.uiIsRunning() == 1, "OrvaneUiIsRunning inside");

            // A QPointer becomes null by itself when its widget is destroyed, so it can be asked
            // after the workbench is gone, where the plain pointer would dangle.
            const QPointer<QWidget> guarded(workbench);
            report.Check(ZwsLeave(), "the workbench's entry program/changeWorkbench was clicked");
            // The host window is back at once; the workbench's Qt objects go
            // on the next turn of the event loop.
            report.Check(hostWindow->isWindow() && hostWindow->parentWidget() == nullptr,
                         "zorhost's window has no parent once left (" + std::to_string(round) + ")");
            // Must stay ahead of the event loop calls below. The leaving action is started from
            // one of the workbench's own entries, and a window deleted within that call would be
            // destroyed while its code may still be on the stack.
            report.Check(!guarded.isNull(), "the workbench's main window lives until the next turn");
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            report.Check(guarded.isNull(), "the workbench's main window is deleted one turn later");
            ZwsSpin(300);
            const ZwsHostState after = ZwsRecord(*s.host, s.probe, true);
            ZwsCompare(before, after, when, report);
            report.Check(!ZwsFileExists(s.backupPath), when + ": the backup file is removed");
            report.Check(s.probe.uiIsRunning() == 0, when + ": OrvaneUiIsRunning false");
        }
        // The host is shut down while the session still owns it; the end of the block then
        // destroys it.
        s.host->Shutdown();
    }
    report.Finish();
}

// The geometry of the workbench: the first use covers the host window's
// rectangle, leaving stores it, entering again restores it.
[[noreturn]] void ZwsGeometryChild()
{
    zhtest::ChildReport report;
    {
        ZwsSession s;
        ZwsStart(s, false);
        zorhost::MainWindow* hostWindow = s.host->Window();
        // Away from the screen's corner, so that every side of the rule shows.
        hostWindow->setGeometry(QRect(60, 40, 1000, 720));
        ZwsSpin(300);
        // The first-use rule applies only without a stored geometry. This check shows that the
        // child starts with none, so the frame compared below really comes from that rule.
        report.Check(s.probe.Geometry().empty(), "OrvaneUiGeometry empty at the first use");
        // Read after the event loop has turned, since a window system may place a window a little
        // differently from what setGeometry asked for. Every later comparison uses this measured
        // frame.
        const QRect hostFrame = hostWindow->frameGeometry();
        QWidget* workbench = ZwsEnter(s);
        report.Check(workbench != nullptr, "the workbench shows");
        if (workbench != nullptr) {
            report.Check(workbench->frameGeometry() == hostFrame, "the first use's frame " +
                                                                     ZwsRectText(workbench->frameGeometry()) +
                                                                     " covers the host's " + ZwsRectText(hostFrame));
            // Each edge is moved by a different amount, so that swapped or forgotten values can't
            // cancel out. A window at 60,40 of 1000 x 720 becomes 100,70 with 890 x 640: 40 + 70
            // less in width, 30 + 50 less in height.
            workbench->setGeometry(workbench->geometry().adjusted(40, 30, -70, -50));
            ZwsSpin(300);
        }
        // The geometry the window really took after the move. It must be read before leaving,
        // because the workbench's window is deleted afterwards.
        const QRect moved = workbench ? workbench->geometry() : QRect();
        ZwsLeave();
        ZwsSpin(300);
        report.Check(hostWindow->frameGeometry() == hostFrame,
                     "the host window where it was after the first use: " + ZwsRectText(hostWindow->frameGeometry()));
        const std::string stored = s.probe.Geometry();
        report.Check(!stored.empty(), "leaving stores OrvaneUiGeometry");
        {
            // A widget that is not shown serves as decoder: Qt reads the stored bytes into it and
            // its geometry can be compared, without this test knowing the layout of Qt's format.
            QWidget decoded;
            const bool restored = decoded.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(stored)));
            report.Check(restored, "OrvaneUiGeometry is Base64 of a saved geometry");
            // When decoding failed, the check above has reported it already; this one then passes
            // instead of comparing a rectangle that means nothing.
            report.Check(!restored || decoded.geometry() == moved,
                         "the stored geometry " + ZwsRectText(decoded.geometry()) + " is the window's as it was left " +
                             ZwsRectText(moved));
        }
        workbench = ZwsEnter(s);
        report.Check(workbench != nullptr && workbench->geometry() == moved,
                     "entering again restores " + ZwsRectText(moved) + ", got " +
                         ZwsRectText(workbench ? workbench->geometry() : QRect()));
        ZwsLeave();
        ZwsSpin(200);
        report.Check(hostWindow->frameGeometry() == hostFrame,
                     "the host window where it was: " + ZwsRectText(hostWindow->frameGeometry()));

        // A stored geometry that is garbage, cut short or of no geometry at
        // all leaves the first-use rule.
        const std::string half = stored.substr(0, stored.size() / 2);
        // Four ways to be wrong: text with characters outside Base64, a real value cut in half,
        // valid Base64 that decodes to three zero bytes, and raw bytes that are no text. The last
        // one gives its length explicitly.
        for (const std::string& bad : {std::string("not base64 at all!"), half, std::string("AAAA"),
                                       std::string("\x01\xff\x7f", 3)}) {
            // Set anew in every round because leaving stores the workbench's geometry again and so
            // replaces the bad value of the round before.
            s.probe.setGeometry(bad);
            workbench = ZwsEnter(s);
            report.Check(workbench != nullptr && workbench->frameGeometry() == hostFrame,
                         "with OrvaneUiGeometry \"" + bad + "\" the frame " +
                             ZwsRectText(workbench ? workbench->frameGeometry() : QRect()) + " covers the host's " +
                             ZwsRectText(hostFrame));
            ZwsLeave();
            ZwsSpin(200);
        }
        s.host->Shutdown();
    }
    report.Finish();
}

// The capture window of a held mouse button: the button-ups it receives,
// with the host window's calls made before the first one.
struct ZwsCaptureRecord {
    // The button-ups in order of arrival, each with its WPARAM; the cursor places in the next list
    // have the same index. The test relies on that order: left first, then right.
    std::vector<std::pair<UINT, WPARAM>> messages;
    std::vector<LPARAM> where;
    std::vector<std::string> hostCallsBefore;
    HWND hostHandle = nullptr;
};
// A window procedure takes no extra argument, so the record reaches it through this pointer. It
// points to a local variable of the running child and is null outside that test; the procedure
// checks it before use.
ZwsCaptureRecord* ZwsCapture = nullptr;

// The call log covers all windows, so it is filtered by handle. What remains are the operation
// names of one window in the order they were made.
std::vector<std::string> ZwsHostCalls(HWND host)
{
    std::vector<std::string> out;
    for (const zh::WindowCall& call : zh::WindowCalls()) {
        if (call.window == host) out.push_back(call.operation);
    }
    return out;
}

// Notes button-ups and passes every message on to the default handling, so the window behaves as
// it would without the recording.
LRESULT ZwsCaptureProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ZwsCapture != nullptr && (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP)) {
        // The log is copied at the first button-up only, while the leaving is still under way.
        // Copied at the second one, or after ZwsLeave, it could hold calls that came later, and
        // the test of the order would say nothing.
        if (ZwsCapture->messages.empty()) ZwsCapture->hostCallsBefore = ZwsHostCalls(ZwsCapture->hostHandle);
        ZwsCapture->messages.emplace_back(message, wParam);
        ZwsCapture->where.push_back(lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Checks an order of events inside one call: ZwsLeave must first send the button-ups to the
// capturing window and only then change the host window. The capture window's procedure takes the
// evidence in the middle of that call.
[[noreturn]] void ZwsHeldButtonChild()
{
    zhtest::ChildReport report;
    {
        ZwsSession s;
        ZwsStart(s, true);
        ZwsCaptureRecord record;
        record.hostHandle = zh::WindowHandle(s.host->Window());
        ZwsCapture = &record;
        QWidget* workbench = ZwsEnter(s);
        report.Check(workbench != nullptr, "the workbench shows");
        if (workbench != nullptr) {
            workbench->activateWindow();
            report.Check(QTest::qWaitForWindowActive(workbench, 5000), "the workbench's window is active");
            // The left and the right button held over the workbench, the
            // mouse captured by a window of the host.
            const QPoint over = workbench->mapToGlobal(QPoint(workbench->width() / 2, workbench->height() / 2));
            // The cursor is put in the middle of the workbench, since the place is part of what is
            // checked: the messages must carry it.
            QCursor::setPos(over);
            ZwsSpin(100);
            const HWND capture = zh::CreateWindowHandle(nullptr, 0, &ZwsCaptureProcedure);
            SetCapture(capture);
            zh::SetKeyDown(VK_LBUTTON, true);
            zh::SetKeyDown(VK_RBUTTON, true);
            // The log is emptied right before leaving. Entering the workbench gave the host window
            // a new parent too, and that SetParent would otherwise count as one made by the
            // leaving.
            zh::ClearWindowCalls();
            ZwsLeave();
            report.Check(record.messages.size() == 2, "two button-ups, got " + std::to_string(record.messages.size()));
            // The elements are read only when there are exactly two, so a wrong count gives a
            // failed check and not an access past the end.
            if (record.messages.size() == 2) {
                report.Check(record.messages[0] == std::make_pair(static_cast<UINT>(WM_LBUTTONUP), static_cast<WPARAM>(1)),
                             "the left button's up first, its flag MK_LBUTTON");
                report.Check(record.messages[1] == std::make_pair(static_cast<UINT>(WM_RBUTTONUP), static_cast<WPARAM>(2)),
                             "then the right button's, its flag MK_RBUTTON");
                const QPoint cursor = QCursor::pos();
                // Mouse messages carry x in the low 16 bits and y in the high 16. A cursor at
                // 512,384 gives 384 * 65536 + 512 = 25166336. The masks keep a negative coordinate
                // from spilling into the other half.
                const LPARAM at = static_cast<LPARAM>((static_cast<unsigned>(cursor.x()) & 0xFFFFu) |
                                                      ((static_cast<unsigned>(cursor.y()) & 0xFFFFu) << 16));
                report.Check(record.where[0] == at, "at the cursor's place");
            }
            // Before the host window was given back: no style, parent or
            // placement of it was set yet.
            for (const std::string& op : record.hostCallsBefore) {
                report.Check(op != "SetWindowLongW" && op != "SetParent" && op != "SetWindowPlacement" &&
                                 op != "ShowWindow",
                             "the host window's " + op + " came before the button-up");
            }
            // The full log after leaving. Finding SetParent here and not in the earlier copy shows
            // that the window was given back, and that it happened after the button-up.
            const std::vector<std::string> after = ZwsHostCalls(record.hostHandle);
            bool parentSet = false;
            for (const std::string& op : after) parentSet |= op == "SetParent";
            report.Check(parentSet, "the host window was given back afterwards");
            report.Check(GetCapture() == nullptr, "the capture is released");
            // Key states set by hand stay as they are until set again, so both are put back to up
            // before the session goes on.
            zh::SetKeyDown(VK_LBUTTON, false);
            zh::SetKeyDown(VK_RBUTTON, false);
            DestroyWindow(capture);
        }
        // Cleared before the record goes out of scope, so that the procedure has no dangling
        // pointer to write through.
        ZwsCapture = nullptr;
        ZwsSpin(200);
        s.host->Shutdown();
    }
    report.Finish();
}

// Stored floating-window values of the wrong type: the windows take their
// default places, as on a first use.
[[noreturn]] void ZwsWrongSettingTypesChild()
{
    zhtest::ChildReport report;
    {
        ZwsSession s;
        ZwsStart(s, false);
        struct Place {
            QString name;
            QRect geometry;
            bool visible;
        };
        auto places = [](QWidget* workbench) {
            std::vector<Place> out;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // Keeps the named top-level windows whose parent is the workbench. The name is
                // what the two lists are matched by, so a window without one could not be
                // compared.
                if (top == workbench || top->objectName().isEmpty() || top->parentWidget() != workbench) continue;
                // Relative to the main window: where it stands comes from
                // the stored geometry, not from the floating windows' values.
                out.push_back({top->objectName(), top->frameGeometry().translated(-workbench->geometry().topLeft()),
                               top->isVisible()});
            }
            // topLevelWidgets gives no promised order, and the two lists are compared index by
            // index. Sorting by name puts the same window at the same index in both.
            std::sort(out.begin(), out.end(), [](const Place& a, const Place& b) { return a.name < b.name; });
            return out;
        };
        QWidget* workbench = ZwsEnter(s);
        report.Check(workbench != nullptr, "the workbench shows");
        const std::vector<Place> first = workbench ? places(workbench) : std::vector<Place>();
        report.Check(!first.empty(), "the workbench has floating windows");
        // The command bar centred, its bottom 15 pixels above the bottom of
        // the main window.
        for (const Place& p : first) {
            if (p.name != "OrvaneCommandBar" || !workbench) continue;
            // The places are relative to the main window, so its own rectangle starts at 0,0. Only
            // its size matters here.
            const QRect main(QPoint(0, 0), workbench->size());
            // QRect's centre is rounded to a whole pixel, so an odd width in an even one can miss
            // the middle by one without being off centre.
            report.Check(std::abs(p.geometry.center().x() - main.center().x()) <= 1,
                         "the command bar centred: " + ZwsRectText(p.geometry) + " in " + ZwsRectText(main));
            // QRect::bottom() is the last row inside the rectangle, on both sides of the
            // comparison. A main window 768 high has its bottom at 767, so the bar must end at
            // 752.
            report.Check(p.geometry.bottom() == main.bottom() - 15,
                         "the command bar's bottom 15 above the window's: " + ZwsRectText(p.geometry) + " in " +
                             ZwsRectText(main));
        }
        ZwsLeave();
        ZwsSpin(300);
        // Every stored value of every floating window becomes one of the
        // wrong kind.
        {
            // The settings object lives in a block of its own: its destructor writes pending
            // changes out, and that happens before the workbench is entered again and reads them.
            QSettings settings;
            const QStringList keys = settings.allKeys();
            report.Check(!keys.isEmpty(), "leaving stored the floating windows");
            int n = 0;
            for (const QString& key : keys) {
                // A key is left alone only when none of the four tests fits. "toolbars/a/size" is
                // taken for its start and "a/position" for its contents, while "a/size" stays as
                // stored.
                if (!key.startsWith("dialogs/") && !key.startsWith("toolbars/") && !key.contains("position") &&
                    !key.contains("visible")) {
                    continue;
                }
                // The counter goes up only for keys that are changed, so the four kinds take turns
                // without gaps: a list, a text, a size, raw bytes, and the fifth key gets a list
                // again. It also tells afterwards whether any key was changed.
                switch (n++ % 4) {
                case 0: settings.setValue(key, QStringList({"1", "2"})); break;
                case 1: settings.setValue(key, QString("garbage")); break;
                case 2: settings.setValue(key, QVariant(QSize(3, 4))); break;
                default: settings.setValue(key, QByteArray("\x00\xff", 2)); break;
                }
            }
            report.Check(n > 0, "floating window keys found among " + keys.join(", ").toStdString());
        }
        workbench = ZwsEnter(s);
        report.Check(workbench != nullptr, "the workbench shows with the wrong types");
        const std::vector<Place> again = workbench ? places(workbench) : std::vector<Place>();
        report.Check(again.size() == first.size(), "the same floating windows");
        // Runs to the shorter length, so different counts are reported by the check above and do
        // not lead to an access past the end.
        for (std::size_t i = 0; i < std::min(first.size(), again.size()); ++i) {
            // A hidden window is placed when it is shown next.
            report.Check(again[i].name == first[i].name && again[i].visible == first[i].visible &&
                             (!first[i].visible || again[i].geometry == first[i].geometry),
                         first[i].name.toStdString() + " at " + ZwsRectText(again[i].geometry) + ", default " +
                             ZwsRectText(first[i].geometry));
        }
        ZwsLeave();
        ZwsSpin(200);
        s.host->Shutdown();
    }
    report.Finish();
}

// The prompt window's history (the workbench's command prompt window).
QString ZwsPromptHistory(QWidget* workbench)
{
    // Joins the text of every text field in every prompt window of this workbench. Without such a
    // window the answer is empty, which a search for a message then simply does not match.
    QString text;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->parentWidget() != workbench) continue;
        if (QString(top->metaObject()->className()) != "OrvaneRhinoCommandPromptWindow") continue;
        for (QPlainTextEdit* e : top->findChildren<QPlainTextEdit*>()) text += e->toPlainText();
    }
    return text;
}

// The recent files: one gone since, and none at all.
[[noreturn]] void ZwsRecentFilesChild(bool empty)
{
    zhtest::ChildReport report;
    {
        ZwsSession s;
        // Without the model no file is opened, so the same code serves both cases: the empty list
        // and the list with a file that is gone.
        ZwsStart(s, !empty);
        QString gone;
        if (!empty) {
            // A second file, opened, then the model again, then the second
            // file removed: it stays in the list.
            gone = s.dir.path() + "/gone.zh3dm";
            report.Check(QFile::copy(s.dir.path() + "/post-on-floor.zh3dm", gone), "a second file");
            report.Check(zh::RunMacro("!_-Open \"" + gone.toStdString() + "\" _Enter\n", "test"), "opened");
            // Opening the model again makes it the current document, so the file removed next is
            // just an entry of the recent list and not the one in use.
            report.Check(zh::RunMacro("!_-Open \"" + (s.dir.path() + "/post-on-floor.zh3dm").toStdString() +
                                          "\" _Enter\n",
                                      "test"),
                         "the model opened again");
            report.Check(QFile::remove(gone), "the second file removed");
        }
        QWidget* workbench = ZwsEnter(s);
        report.Check(workbench != nullptr, "the workbench shows");
        QMenu* recent = ZwsWorkbenchMenu(workbench, {"File", "Recent Files"});
        report.Check(recent != nullptr, "File > Recent Files");
        if (recent != nullptr && empty) {
            // The menu must exist and be empty. A missing submenu is reported by the check before
            // this one, so the two cases stay apart.
            report.Check(recent->actions().isEmpty(), "an empty recent list gives an empty submenu");
        }
        if (recent != nullptr && !empty) {
            QAction* entry = nullptr;
            QStringList texts;
            for (QAction* a : recent->actions()) {
                texts << a->text();
                // The entry's text has to be the full path. All texts are gathered as well, so a
                // failure shows what the menu held instead.
                if (a->text() == gone) entry = a;
            }
            report.Check(entry != nullptr, "the gone file listed: " + texts.join(" | ").toStdString());
            if (entry != nullptr) {
                // A question on the way (the document's unsaved changes) is
                // answered No, as a person would.
                QStringList questions;
                // Triggering the entry may open a modal question, and the call would then not
                // return until it is answered. A timer keeps firing in the dialog's own event loop
                // and can answer it from there, looking every 50 ms.
                QTimer answer;
                answer.setInterval(50);
                QObject::connect(&answer, &QTimer::timeout, [&questions] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (box == nullptr) return;
                    questions << box->text();
                    // A box without a No button is closed by rejecting it, so that a plain message
                    // can't block the test either. Its text is noted in both cases.
                    if (QAbstractButton* no = box->button(QMessageBox::No)) {
                        no->click();
                    } else {
                        box->reject();
                    }
                });
                answer.start();
                entry->trigger();
                ZwsSpin(300);
                // The host's idle work is run by hand between two waits: the first lets the click
                // take effect, the second lets through whatever the idle work has started.
                zh::App::RunIdle();
                ZwsSpin(500);
                const QString expected = "Open: \"" + gone + "\" cannot be opened";
                const QString history = ZwsPromptHistory(workbench);
                const QString hostHistory = s.host->Window()->Commands()->History()->toPlainText();
                // The message may stand in the workbench's prompt window or in zorhost's own
                // history; either will do, and both texts are printed on failure.
                report.Check(history.contains(expected) || hostHistory.contains(expected),
                             "the host's open message: " + history.toStdString() + " / " + hostHistory.toStdString());
                answer.stop();
                report.Check(questions.size() <= 1, "asked once: " + questions.join(" | ").toStdString());
                // The same pointer is compared, so a workbench that closed and came up again as a
                // new window would not pass.
                report.Check(ZwsWorkbenchWindow() == workbench, "the workbench stays");
                report.Check(s.probe.uiIsRunning() == 1, "the workbench runs on");
            }
        }
        ZwsLeave();
        ZwsSpin(200);
        s.host->Shutdown();
    }
    report.Finish();
}

// The workbench toggled while a getter of a command waits: the fillet
// started from the workbench's entry waits for its first surface, and the
// workbench's switch is clicked then.
[[noreturn]] void ZwsToggleWhileWaitingChild()
{
    zhtest::ChildReport report;
    {
        ZwsSession s;
        ZwsStart(s, true);
        QWidget* workbench = ZwsEnter(s);
        report.Check(workbench != nullptr, "the workbench shows");
        // Both entries are looked up before the fillet starts, since the search opens menus and
        // should not run while a command waits for input.
        QAction* fillet = ZwsWorkbenchAction(workbench, "zorCmd/surfaces/Fillet");
        QAction* toggle = ZwsWorkbenchAction(workbench, "program/changeWorkbench");
        report.Check(fillet != nullptr && toggle != nullptr, "the fillet's and the switch's entries");
        if (fillet != nullptr && toggle != nullptr) {
            // Once the fillet waits, the switch is clicked; a while later what
            // happened is noted and, if the getter still waits, it is
            // answered with a cancel from zorhost's own input.
            const QPointer<QAction> guardedToggle(toggle);
            // 0 until the getter waits, 1 once the switch has been clicked, 2 after the outcome
            // was noted. The values only go up, so the click and the cancel are each made at most
            // once.
            int phase = 0;
            // Stays -1 when the fillet never waited, and the check for at least 1 then fails.
            // Otherwise the test could pass without having met the case it is about.
            int waitingAtToggle = -1;
            int waitingLater = -1;
            bool leftLater = false;
            bool hostBackLater = false;
            // Starts as true because no cancel is needed when leaving has already ended the
            // getter. Only a cancel that was sent and refused makes it false.
            bool cancelTaken = true;
            QElapsedTimer since;
            QTimer watch;
            watch.setInterval(20);
            // The triggered fillet waits for its surface in a nested event loop, so the code after
            // the trigger may not run until it ends. The steps are therefore taken from a timer,
            // which that inner loop serves too.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                zorhost::QtInputDriver& driver = s.host->Driver();
                if (phase == 0 && driver.WaitingLoops() >= 1 && guardedToggle) {
                    // The phase and the clock are set before the click. The click may turn the
                    // event loop itself, and a timer tick arriving in there must find phase 1 and
                    // a started clock, not click a second time.
                    phase = 1;
                    waitingAtToggle = driver.WaitingLoops();
                    since.start();
                    guardedToggle->trigger();
                } else if (phase == 1 && since.elapsed() > 1500) {
                    phase = 2;
                    waitingLater = driver.WaitingLoops();
                    leftLater = ZwsWorkbenchWindow() == nullptr;
                    hostBackLater = s.host->Window()->isWindow() && s.host->Window()->isVisible();
                    if (waitingLater > 0) {
                        zh::InputItem cancel;
                        cancel.kind = zh::InputKind::Cancel;
                        cancelTaken = driver.Deliver(cancel);
                    }
                }
            });
            watch.start();
            // May return only after the whole exchange, or at once; the loop below covers both.
            fillet->trigger();
            QElapsedTimer waited;
            waited.start();
            // Ends when the outcome is noted and no getter waits, at the latest after 8 seconds.
            // With a switch clicked at 0.1 s the notes are made at about 1.6 s, and a getter still
            // waiting is cancelled then.
            while (waited.elapsed() < 8000 && (phase < 2 || s.host->Driver().WaitingLoops() > 0)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            watch.stop();
            ZwsSpin(300);
            report.Check(waitingAtToggle >= 1, "the switch clicked while the fillet waited");
            report.Check(leftLater, "the workbench is left while the getter waited");
            report.Check(hostBackLater, "zorhost's window is back");
            report.Check(cancelTaken, "a getter still waiting takes zorhost's cancel");
            report.Check(ZwsWorkbenchWindow() == nullptr, "the workbench stays left");
            report.Check(s.host->Driver().WaitingLoops() == 0, "no getter waits in the end");
            report.Check(RhinoApp().InCommand(false) == 0, "no command runs in the end");
            // The workbench enters and leaves as before.
            workbench = ZwsEnter(s);
            // A second entry and exit shows that the interrupted command left nothing behind that
            // keeps the workbench from working.
            report.Check(workbench != nullptr, "the workbench enters again");
            report.Check(ZwsLeave(), "and leaves");
            ZwsSpin(200);
        }
        s.host->Shutdown();
    }
    report.Finish();
}

}  // namespace

TEST(ZorhostWorkbench, EnteringAndLeavingTwiceGivesZorhostBackAsItWas)
{
    // In this style googletest starts the test program afresh for the child instead of going on in
    // a forked copy. The child so gets its own connection to the display and its own Qt
    // application, and a plug-in that has not been loaded yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZwsEnterAndLeaveChild(), ::testing::ExitedWithCode(0), "");
}

TEST(ZorhostWorkbench, TheFirstUseCoversTheHostWindowAndTheStoredGeometryComesBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 is the only one accepted, so a failed start, which ends with 1, and a crash both
    // fail the test.
    EXPECT_EXIT(ZwsGeometryChild(), ::testing::ExitedWithCode(0), "");
}

TEST(ZorhostWorkbench, AHeldButtonIsReleasedToTheCaptureWindowBeforeTheHostWindowIsGivenBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZwsHeldButtonChild(), ::testing::ExitedWithCode(0), "");
}

TEST(ZorhostWorkbench, FloatingWindowSettingsOfTheWrongTypeGiveTheDefaultPlaces)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZwsWrongSettingTypesChild(), ::testing::ExitedWithCode(0), "");
}

TEST(ZorhostWorkbench, ARecentFileThatIsGoneGivesTheHostsMessageAndTheWorkbenchStays)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZwsRecentFilesChild(false), ::testing::ExitedWithCode(0), "");
}

TEST(ZorhostWorkbench, AnEmptyRecentListGivesAnEmptySubmenu)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZwsRecentFilesChild(true), ::testing::ExitedWithCode(0), "");
}

TEST(ZorhostWorkbench, TogglingWhileAGetterWaitsNeverHangs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A hang can't stall the parent for good: the child's own loop stops after 8 seconds, and the
    // host's time limit ends a child that is stuck elsewhere.
    EXPECT_EXIT(ZwsToggleWhileWaitingChild(), ::testing::ExitedWithCode(0), "");
}

// Runs in the parent and again in every restarted child, so whatever is set up here, such as the
// application object ZwsStart relies on, is there for both.
int main(int argc, char** argv) { return zorhost_test::ZwrRunGlTests(argc, argv); }
