// zorhost in this process with the real plug-in: its "Orvane" menu in the
// menu bar, as a person opens it. Each test runs in a child process of its
// own, so the plug-in's commands reach no other test.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

QStringList Titles(const QMenu& menu)
{
    QStringList titles;
    for (QAction* a : menu.actions()) {
        if (a->menu() != nullptr) titles << a->text();
    }
    return titles;
}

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
    void OnEndCommand(const CRhinoCommand& command, const CRhinoCommandContext&, CRhinoCommand::result rc) override
    {
        name = command.EnglishCommandName();
        result = rc;
    }
    std::u16string name;
    int result = -1;
};

[[noreturn]] void OrvaneMenuChild()
{
    QTemporaryDir dir;
    setenv("APPDATA", dir.path().toUtf8().constData(), 1);
    unsetenv("ORVANE_LIGHT");
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) report += what + "\n";
    };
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
        const auto& menus = host.Window()->PlugInMenus();
        check(menus.size() == 1 && menus[0] != nullptr, "one plug-in menu");
        if (menus.size() == 1 && menus[0] != nullptr) {
            QMenu& orvane = *menus[0];
            check(orvane.title() == "Orvane", "titled Orvane");
            emit orvane.aboutToShow();
            check(Titles(orvane) ==
                      QStringList({"Surfaces", "Curves", "Analyses", "Tools", "Services", "Display"}),
                  "submenus: " + Titles(orvane).join(", ").toStdString());
            QMenu* surfaces = Submenu(orvane, "Surfaces");
            check(surfaces != nullptr, "Surfaces submenu");
            // Choosing a surface tool in the menu runs its host command;
            // a tool whose command object is not built says so.
            if (surfaces != nullptr) {
                emit surfaces->aboutToShow();
                check(!surfaces->actions().isEmpty(), "surface commands listed");
                QAction* blend = nullptr;
                for (QAction* a : surfaces->actions()) {
                    if (a->text() == "Blend") blend = a;
                }
                check(blend != nullptr, "Blend in Surfaces");
                if (blend != nullptr) {
                    blend->trigger();
                    host.Window()->Commands()->Refresh();
                    check(host.Window()->Commands()->History()->toPlainText().contains("Blend: not available yet"),
                          "the menu ran Blend");
                }
            }
        }
        // "About Orvane" shows the About dialog.
        if (menus.size() == 1 && menus[0] != nullptr) {
            QAction* about = nullptr;
            for (QAction* a : menus[0]->actions()) {
                if (a->text() == "About Orvane") about = a;
            }
            check(about != nullptr, "About Orvane in the menu");
            if (about != nullptr) {
                about->trigger();
                QWidget* shown = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->isVisible() && QString(w->metaObject()->className()) == "ZorUiQt::AboutDialog") shown = w;
                }
                check(shown != nullptr, "the About dialog is shown");
                if (shown != nullptr) shown->close();
            }
        }
        // Typed on the command line, a tool without its command object
        // answers failure (3) with its message.
        CommandResults results;
        results.Register();
        host.Window()->Commands()->Submit("ZorBlend");
        check(results.name == u"ZorBlend" && results.result == CRhinoCommand::failure,
              "typed ZorBlend answered " + std::to_string(results.result));
        results.UnRegister();
        host.Shutdown();
        check(zh::PlugInMenuBar().empty(), "menu gone at exit");
    }
    if (!report.empty()) {
        std::fprintf(stderr, "%s", report.c_str());
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(OrvaneHost, TheOrvaneMenuIsInTheMenuBarAndRunsTheCommands)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OrvaneMenuChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
