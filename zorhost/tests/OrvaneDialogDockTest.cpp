// A command's dialog in zorhost with the real plug-in sits in a panel beside
// the views, never over them: the views narrow to make room, each keeps a
// usable size, the dialog's panel comes back where the designer left it
// (floated, or moved to the other side) the next time the command runs, and
// it goes with its dialog at once, however the dialog goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QRect>
#include <QScrollArea>
#include <QSettings>

#include <functional>
#include <string>
#include <vector>

#include "OrvaneFilletChild.h"
#include "platform/host/ui/zh_input.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

const char* const kViewNames[] = {"Perspective", "Top", "Front", "Right"};

QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
}

// The command dialog of that name shown now, null without one.
QWidget* ShownDialog(const char* name)
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    }
    return nullptr;
}

QWidget* FilletDialog() { return ShownDialog("CmdDlgFillet"); }

QDockWidget* PanelOf(QWidget* dialog)
{
    for (QWidget* w = dialog; w != nullptr; w = w->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(w)) return dock;
    }
    return nullptr;
}

// The dialog lies in its panel, no view is covered by it and every view
// keeps at least 200 x 150 pixels.
void CheckBesideTheViews(zhtest::FilletChild& run, zhtest::ChildReport& report, Qt::DockWidgetArea area,
                         const char* name = "CmdDlgFillet")
{
    QWidget* dialog = ShownDialog(name);
    report.Check(dialog != nullptr, std::string(name) + " shows");
    if (dialog == nullptr) return;
    // The panel takes its room from the views, not from beyond the window's
    // edge: the window keeps the size it was given.
    report.Check(run.Host().Window()->width() <= 1000,
                 std::string(name) + ": the window keeps its width, " + std::to_string(run.Host().Window()->width()));
    QDockWidget* panel = PanelOf(dialog);
    report.Check(panel != nullptr && !dialog->isWindow(), "the dialog lies in a panel, not a window of its own");
    if (panel == nullptr) return;
    report.Check(!panel->isFloating(), "the panel is docked");
    auto* window = qobject_cast<QMainWindow*>(run.Host().Window());
    report.Check(window != nullptr && window->dockWidgetArea(panel) == area,
                 area == Qt::LeftDockWidgetArea ? "the panel is at the left" : "the panel is at the right");
    // What the designer sees of it: a dialog wider than the room its panel
    // leaves beside the views scrolls there, drawn only within the panel.
    QRect shown = GlobalRect(dialog);
    for (QWidget* w = dialog->parentWidget(); w != nullptr && w != panel; w = w->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(w)) shown = shown.intersected(GlobalRect(scroller->viewport()));
    }
    report.Check(shown.width() >= 100 && shown.height() >= 100,
                 std::string(name) + " shows in its panel: " + Text(shown));
    for (const char* view : kViewNames) {
        QWidget* widget = run.Host().Window()->ViewArea()->findChild<QWidget*>(view);
        report.Check(widget != nullptr && widget->isVisible(), std::string("the view ") + view + " shows");
        if (widget == nullptr) continue;
        const QRect r = GlobalRect(widget);
        report.Check(!r.intersects(shown), std::string(name) + " covers nothing of " + view + ": the dialog at " +
                                               Text(shown) + ", the view at " + Text(r));
        report.Check(r.width() >= 200 && r.height() >= 150,
                     std::string(view) + " keeps its size beside " + name + ": " + std::to_string(r.width()) + " x " +
                         std::to_string(r.height()));
    }
}

// Three runs of the fillet between the demo's floor and post, each ended
// with Cancel: the first opens the dialog docked at the right and the
// designer floats its panel to (40, 60); the second opens it floating there,
// and the designer docks it at the left; the third opens it at the left.
[[noreturn]] void DockChild(const QString& model)
{
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        // From a dialog never placed before.
        QSettings().remove(QStringLiteral("dialogs/CmdDlgFillet/dock"));
        QSettings().remove(QStringLiteral("dialogs/CmdDlgFillet/dockGeometry"));
        const QPoint floatedTo(40, 60);
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<std::string> prompts;
            run.Run("ZorFillet",
                    zhtest::Steps({zhtest::PickFloorAndPost(run, prompts, zhtest::PickBy::TypedKeys),
                                   {{"the dialog where it was left",
                                     [&, pass] {
                                         if (run.Waiting()) return false;
                                         QDockWidget* panel = PanelOf(FilletDialog());
                                         report.Check(panel != nullptr, "the dialog has its panel");
                                         if (panel == nullptr) return true;
                                         auto* window = qobject_cast<QMainWindow*>(run.Host().Window());
                                         if (pass == 0) {
                                             CheckBesideTheViews(run, report, Qt::RightDockWidgetArea);
                                             panel->setFloating(true);
                                             panel->move(floatedTo);
                                         } else if (pass == 1) {
                                             report.Check(panel->isFloating(), "the panel floats as left");
                                             report.Check((panel->pos() - floatedTo).manhattanLength() <= 2,
                                                          "the panel is where it was left: " +
                                                              std::to_string(panel->pos().x()) + ", " +
                                                              std::to_string(panel->pos().y()));
                                             panel->setFloating(false);
                                             if (window != nullptr) window->addDockWidget(Qt::LeftDockWidgetArea, panel);
                                         } else {
                                             CheckBesideTheViews(run, report, Qt::LeftDockWidgetArea);
                                         }
                                         return true;
                                     }},
                                    zhtest::PressWhenDone(run, report, "Cancel", "Cancel")}}));
            QApplication::processEvents();
            report.Check(FilletDialog() == nullptr, "the dialog is gone after Cancel");
            zhtest::CheckSupportsAsBefore(run.Doc(), report);
        }
    }
    report.Finish();
}

TEST(OrvaneDialogDock, TheFilletDialogSitsBesideTheViewsAndComesBackWhereItWasLeft)
{
    zhtest::ExpectFilletChildPasses(DockChild);
}

}  // namespace

namespace {

struct DialogCommand {
    const char* command;
    const char* dialog;
    const char* button;  // the button that ends it unchanged
};

// Commands whose dialog opens at once, from the options to the explorer
// with its many columns: each docked beside the views, no view covered,
// each view at a usable size, the window no wider than it was made.
[[noreturn]] void TableChild(const QString& model)
{
    static const DialogCommand kCommands[] = {
        {"ZorOptions", "CmdDlgOptions", "Cancel"},          {"ZorDisplayLists", "CmdDlgDisplayLists", "Close"},
        {"ZorViews", "CmdDlgViews", "Close"},               {"ZorMaterialEditor", "CmdDlgMaterialEditor", "Close"},
        {"ZorCPlanes", "CmdDlgCPlanesManager", "Close"},    {"ZorAnalysisManager", "CmdDlgAnalysisManager", "Close"},
        {"ZorFeatureManager", "CmdDlgExplorer", "Close"},
    };
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        for (const DialogCommand& c : kCommands) {
            run.Run(c.command, {{std::string(c.dialog) + " beside the views",
                                 [&run, &report, &c] {
                                     if (ShownDialog(c.dialog) == nullptr) return false;
                                     CheckBesideTheViews(run, report, Qt::RightDockWidgetArea, c.dialog);
                                     return true;
                                 }},
                                zhtest::PressWhenDone(run, report, std::string("dialog ") + c.button, c.button)});
            QApplication::processEvents();
            report.Check(ShownDialog(c.dialog) == nullptr, std::string(c.dialog) + " is gone after " + c.button);
        }
    }
    report.Finish();
}

TEST(OrvaneDialogDock, EveryDialogCommandOpensBesideTheViewsAndLeavesThemAUsableSize)
{
    zhtest::ExpectFilletChildPasses(TableChild);
}

}  // namespace

namespace {

// The widths of the four views on the screen.
std::vector<int> ViewWidths(zhtest::FilletChild& run)
{
    std::vector<int> widths;
    for (const char* view : kViewNames) {
        QWidget* widget = run.Host().Window()->ViewArea()->findChild<QWidget*>(view);
        widths.push_back(widget != nullptr ? widget->width() : -1);
    }
    return widths;
}

std::string Text(const std::vector<int>& widths)
{
    std::string out;
    for (int w : widths) out += (out.empty() ? "" : ", ") + std::to_string(w);
    return out;
}

// However the fillet's dialog goes (its Cancel, its OK, or hidden on its own
// as the end of a command hides it before it is deleted later), its panel
// goes with it at once: before the event loop turns again, no panel of it
// shows and the views are as wide as before the command.
[[noreturn]] void EndingsChild(const QString& model)
{
    struct Ending {
        const char* name;
        // Ends the dialog's showing; the command may go on.
        std::function<void(QWidget& dialog, zhtest::ChildReport& report)> end;
        // What then ends the command, if anything.
        const char* button;
    };
    const Ending kEndings[] = {
        {"its Cancel", [](QWidget&, zhtest::ChildReport& r) { r.Check(zh::RunMacro("dialog Cancel\n", "test"), "Cancel taken"); },
         nullptr},
        {"hidden on its own",
         [](QWidget& dialog, zhtest::ChildReport&) { static_cast<QDialog&>(dialog).QDialog::setVisible(false); },
         "Cancel"},
        {"its OK", [](QWidget&, zhtest::ChildReport& r) { r.Check(zh::RunMacro("dialog OK\n", "test"), "OK taken"); },
         nullptr},
    };
    zhtest::ChildReport report;
    {
        zhtest::FilletChild run(model, report);
        for (const Ending& ending : kEndings) {
            const std::vector<int> before = ViewWidths(run);
            const int windowWidth = run.Host().Window()->width();
            std::vector<std::string> prompts;
            std::vector<zhtest::FilletChild::Step> steps =
                zhtest::Steps({zhtest::PickFloorAndPost(run, prompts, zhtest::PickBy::TypedKeys),
                               {{std::string("the dialog ended by ") + ending.name, [&] {
                                     if (run.Waiting()) return false;
                                     QWidget* dialog = FilletDialog();
                                     QDockWidget* panel = PanelOf(dialog);
                                     report.Check(panel != nullptr && panel->isVisible(), "the dialog shows in its panel");
                                     if (dialog == nullptr || panel == nullptr) return true;
                                     report.Check(ViewWidths(run) != before, "the views narrow beside the panel");
                                     ending.end(*dialog, report);
                                     // At once, before the event loop turns.
                                     report.Check(!panel->isVisible(),
                                                  std::string("the panel still shows after ") + ending.name);
                                     const std::vector<int> after = ViewWidths(run);
                                     report.Check(after == before, std::string("after ") + ending.name +
                                                                       " the views are " + Text(after) +
                                                                       " pixels wide, before the command " +
                                                                       Text(before));
                                     report.Check(run.Host().Window()->width() == windowWidth,
                                                  "the window keeps its width");
                                     return true;
                                 }}}});
            if (ending.button != nullptr)
                steps.push_back({std::string("the command ended by ") + ending.button, [&ending, &report] {
                                     report.Check(zh::RunMacro(std::string("dialog ") + ending.button + "\n", "test"),
                                                  std::string(ending.button) + " taken");
                                     return true;
                                 }});
            run.Run("ZorFillet", steps);
            QApplication::processEvents();
            report.Check(FilletDialog() == nullptr, std::string("no dialog shows after ") + ending.name);
        }
    }
    report.Finish();
}

TEST(OrvaneDialogDock, HoweverTheDialogGoesItsPanelGoesAtOnceAndTheViewsTakeTheirRoomBack)
{
    zhtest::ExpectFilletChildPasses(EndingsChild);
}

}  // namespace
