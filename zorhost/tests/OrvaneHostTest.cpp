// zorhost in this process with the real plug-in: its "Orvane" menu in the
// menu bar, as a person opens it. Each test runs in a child process of its
// own, so the plug-in's commands reach no other test.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/ui/rhinoSdkDockBar.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/QtInputDriver.h"
#include "platform/host/ui/zh_input.h"

namespace {

// Collects the texts of the entries that open a submenu, in menu order. Plain entries such as
// "About Orvane" carry no menu and are skipped, so they don't disturb the list the test compares.
QStringList Titles(const QMenu& menu)
{
    QStringList titles;
    for (QAction* a : menu.actions()) {
        if (a->menu() != nullptr) titles << a->text();
    }
    return titles;
}

// Finds a submenu by its exact text and returns null when none has it, so callers test the result
// before using it. The menu keeps ownership.
QMenu* Submenu(const QMenu& menu, const QString& title)
{
    for (QAction* a : menu.actions()) {
        if (a->menu() != nullptr && a->text() == title) return a->menu();
    }
    return nullptr;
}

// The result of the last command that ended.
class CommandResults : public CRhinoEventWatcher {
public:
    // Each ended command overwrites the one before, so a caller must read the fields before
    // another command ends.
    void OnEndCommand(const CRhinoCommand& command, const CRhinoCommandContext&, CRhinoCommand::result rc) override
    {
        name = command.EnglishCommandName();
        result = rc;
    }
    std::u16string name;
    // Holds -1 until a command ends, so a command that never ended isn't taken for a success.
    int result = -1;
};

// Body of a death test's child process. It never returns: it ends through Finish, or through
// _Exit(1) when the host does not start, and the parent test accepts only exit code 0.
[[noreturn]] void OrvaneMenuChild()
{
    QTemporaryDir dir;
    // Set before the host starts, because the plug-in loads during the start. Its settings then go
    // to a temporary folder and not to those of the user running the test.
    setenv("APPDATA", dir.path().toUtf8().constData(), 1);
    // An inherited ORVANE_LIGHT would load the plug-in in its reduced mode, which has fewer
    // commands.
    unsetenv("ORVANE_LIGHT");
    zhtest::ChildReport report;
    {
        zorhost::HostOptions options;
        options.plugin = ZH_ORVANE_PLUGIN;
        options.width = 800;
        options.height = 600;
        // Lives in the inner block so that its destructor runs before Finish, which does not
        // return and would otherwise skip it.
        zorhost::Host host(*qApp, options);
        if (!host.Start() || host.LoadFailed()) {
            std::fprintf(stderr, "zorhost did not start with the plug-in\n");
            // Leaves at once, without running destructors or exit handlers; the message is already
            // out, as stderr is unbuffered.
            std::_Exit(1);
        }
        const auto& menus = host.Window()->PlugInMenus();
        report.Check(menus.size() == 1 && menus[0] != nullptr, "one plug-in menu");
        // A failed Check is recorded and the run goes on, so the condition is tested again before
        // the pointer is used.
        if (menus.size() == 1 && menus[0] != nullptr) {
            QMenu& orvane = *menus[0];
            report.Check(orvane.title() == "Orvane", "titled Orvane");
            // Qt emits this signal when a menu pops up. No popup is opened here, so it is emitted
            // by hand to let anything that fills or updates the menu on opening run first.
            emit orvane.aboutToShow();
            // List equality covers order as well as content: the same six titles in another order
            // fail.
            report.Check(Titles(orvane) ==
                      QStringList({"Surfaces", "Curves", "Analyses", "Tools", "Services", "Display"}),
                  "submenus: " + Titles(orvane).join(", ").toStdString());
            QMenu* surfaces = Submenu(orvane, "Surfaces");
            report.Check(surfaces != nullptr, "Surfaces submenu");
            // Choosing a surface tool in the menu runs its host command,
            // which starts the tool.
            if (surfaces != nullptr) {
                emit surfaces->aboutToShow();
                report.Check(!surfaces->actions().isEmpty(), "surface commands listed");
                QAction* blend = nullptr;
                for (QAction* a : surfaces->actions()) {
                    if (a->text() == "Blend") blend = a;
                }
                report.Check(blend != nullptr, "Blend in Surfaces");
                if (blend != nullptr) {
                    // The blend starts by asking for its first edge; a wait
                    // that begins gives up, and Cancel then ends the tool.
                    QTimer giveUp;
                    giveUp.setInterval(50);
                    QObject::connect(&giveUp, &QTimer::timeout, [&host] {
                        // Closes only when a wait is open, so ticks that come before the prompt do
                        // nothing and a later tick ends it.
                        if (host.Driver().WaitingLoops() >= 1) host.Driver().CloseAll();
                    });
                    // Must run before the trigger: if the command waits inside trigger(), the
                    // lines after it are not reached until the wait ends, and only this timer,
                    // served by the nested event loop, can end it.
                    giveUp.start();
                    blend->trigger();
                    QElapsedTimer waited;
                    waited.start();
                    // Gives a tool that starts from a queued event time to reach its prompt. With
                    // a 50 ms interval the timer can fire about ten times within these 500 ms.
                    while (waited.elapsed() < 500) {
                        QApplication::processEvents(QEventLoop::AllEvents, 50);
                    }
                    // Stopped before the steps below, so that it can't close a wait that belongs
                    // to them.
                    giveUp.stop();
                    host.Window()->Commands()->Refresh();
                    const QString history = host.Window()->Commands()->History()->toPlainText();
                    // The stand-in reports the prompt that gave up.
                    report.Check(history.contains("waits; cancelled"),
                                 "the menu started Blend, which asked for its first edge: " + history.toStdString());
                    report.Check(!history.contains("not available yet"), "Blend is available");
                    // The dialog outlasts the prompt that gave up; without this the blend would
                    // still be running when the next steps begin.
                    report.Check(zh::RunMacro("dialog Cancel\n", "menu"), "the blend's dialog took Cancel");
                }
            }
        }
        // "About Orvane" shows the About dialog.
        if (menus.size() == 1 && menus[0] != nullptr) {
            QAction* about = nullptr;
            for (QAction* a : menus[0]->actions()) {
                if (a->text() == "About Orvane") about = a;
            }
            report.Check(about != nullptr, "About Orvane in the menu");
            if (about != nullptr) {
                // The search below works only because trigger() returns with the dialog still
                // open.
                about->trigger();
                QWidget* shown = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    // Compares the class name from Qt's meta-object, namespace included, so the
                    // test needs no header of the plug-in's dialog. Renaming or moving that class
                    // breaks the match.
                    if (w->isVisible() && QString(w->metaObject()->className()) == "ZorUiQt::AboutDialog") shown = w;
                }
                report.Check(shown != nullptr, "the About dialog is shown");
                if (shown != nullptr) shown->close();
            }
        }
        // Typed on the command line, a tool starts its command object: every
        // tool of the table has one now, so none answers "not available yet".
        CommandResults results;
        // Registered before the command is submitted, or its end would be missed, and unregistered
        // before the host shuts down.
        results.Register();
        host.Window()->Commands()->Submit("ZorConvert");
        // Read straight after Submit, so the command has to have ended by the time Submit returns.
        report.Check(results.name == u"ZorConvert" && results.result == CRhinoCommand::success,
              "typed ZorConvert answered " + std::to_string(results.result));
        results.UnRegister();
        host.Shutdown();
        report.Check(zh::PlugInMenuBar().empty(), "menu gone at exit");
    }
    report.Finish();
}


// The dock bar in the main window: full mode makes it hidden on the right,
// its menu command carries the check mark of its visibility, and a user's
// closing reaches the host; reduced mode makes none.
[[noreturn]] void DockBarChild(bool reduced)
{
    QTemporaryDir dir;
    setenv("APPDATA", dir.path().toUtf8().constData(), 1);
    // Both branches set the variable's state outright, since the child inherits the environment of
    // whoever runs the tests.
    if (reduced) {
        setenv("ORVANE_LIGHT", "1", 1);
    } else {
        unsetenv("ORVANE_LIGHT");
    }
    zhtest::ChildReport report;
    {
        zorhost::HostOptions options;
        options.plugin = ZH_ORVANE_PLUGIN;
        options.width = 800;
        options.height = 600;
        zorhost::Host host(*qApp, options);
        if (!host.Start() || host.LoadFailed()) {
            std::fprintf(stderr, "zorhost did not start with the plug-in\n");
            std::_Exit(1);
        }
        const QList<QDockWidget*> docks = host.Window()->findChildren<QDockWidget*>();
        if (reduced) {
            // Checks the Qt window and the plug-in side's manager separately, as either could hold
            // a bar the other lacks.
            report.Check(docks.isEmpty() && RhinoUiDockBarManager().DockBarCount() == 0, "no dock bar in reduced mode");
        } else {
            report.Check(docks.size() == 1, "one dock bar");
            report.Check(RhinoUiDockBarManager().DockBarCount() == 1, "one bar in the manager");
        }
        if (!reduced && docks.size() == 1) {
            QDockWidget* dock = docks[0];
            report.Check(dock->windowTitle() == "Display Options", "titled " + dock->windowTitle().toStdString());
            // isHidden() tells the dock's own state; isVisible() would also depend on the main
            // window being shown.
            report.Check(dock->isHidden(), "created hidden");
            report.Check(host.Window()->dockWidgetArea(dock) == Qt::RightDockWidgetArea, "on the right");
            // The object name is "DockBar_" followed by the bar's id, so dropping the first 8
            // characters leaves the text to parse. The manager calls below depend on this naming.
            const ON_UUID id =
                ON_UuidFromString(dock->objectName().mid(QStringLiteral("DockBar_").size()).toLatin1().constData());
            // The "View Display Options" entry of the Display menu follows
            // the bar.
            QAction* entry = nullptr;
            const auto& menus = host.Window()->PlugInMenus();
            if (menus.size() == 1 && menus[0] != nullptr) {
                emit menus[0]->aboutToShow();
                if (QMenu* display = Submenu(*menus[0], "Display")) {
                    emit display->aboutToShow();
                    for (QAction* a : display->actions()) {
                        if (a->text().contains("Display Options")) entry = a;
                    }
                }
            }
            report.Check(entry != nullptr, "the dock bar's entry in the Display menu");
            if (entry != nullptr) report.Check(!entry->isChecked(), "unchecked at start");
            report.Check(RhinoUiDockBarManager().ShowDockBar(id, true, false), "shown by id");
            report.Check(!dock->isHidden(), "the dock widget is shown");
            if (entry != nullptr) {
                // The menus are opened again and the entry looked up afresh, since opening may
                // update or replace the actions. menus[0] is valid here because an entry is only
                // found through it.
                emit menus[0]->aboutToShow();
                if (QMenu* display = Submenu(*menus[0], "Display")) {
                    emit display->aboutToShow();
                    for (QAction* a : display->actions()) {
                        if (a->text().contains("Display Options")) entry = a;
                    }
                }
                report.Check(entry->isChecked(), "checked once shown");
            }
            // Closes the widget itself and not through the manager, so the next check shows that
            // the change travels from Qt to the manager.
            dock->close();
            report.Check(!RhinoUiDockBarManager().IsDockBarVisible(id), "closing the dock hides the bar");
            // "ZorDockbar" shows the hidden bar; run twice it leaves the bar
            // as it was.
            host.Window()->Commands()->Submit("ZorDockbar");
            report.Check(RhinoUiDockBarManager().IsDockBarVisible(id) && !dock->isHidden(), "ZorDockbar shows the bar");
            host.Window()->Commands()->Submit("ZorDockbar");
            host.Window()->Commands()->Submit("ZorDockbar");
            report.Check(RhinoUiDockBarManager().IsDockBarVisible(id), "ZorDockbar twice leaves the bar shown");
        }
        host.Shutdown();
    }
    report.Finish();
}

TEST(OrvaneHost, TheOrvaneMenuIsInTheMenuBarAndRunsTheCommands)
{
    // In this style the child starts the test binary anew and runs just this test up to the
    // EXPECT_EXIT, so it has its own QApplication and not a forked copy. GoogleTest restores flags
    // after each test, which is why each one sets it again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A child that is killed by a signal fails this too, as only a normal exit with code 0
    // matches.
    EXPECT_EXIT(OrvaneMenuChild(), ::testing::ExitedWithCode(0), "");
}

TEST(OrvaneHost, FullModeDocksTheDisplayOptionsBarHiddenOnTheRight)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DockBarChild(false), ::testing::ExitedWithCode(0), "");
}

TEST(OrvaneHost, ReducedModeMakesNoDockBar)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DockBarChild(true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
