// Entering and leaving the full-window workbench offscreen, against a bare
// Qt window of the same size: the workbench's main window with one action per
// UI command path of the plug-in, its floating windows and tool bars, the
// style sheet applied and the host window (a plain widget registered behind
// the host's main window handle) embedded; the bare build a QMainWindow with
// as many QActions in its menus, as many tool buttons and as many frameless
// tool windows as the workbench shows, with the same style sheet set on it.
// Goals: entering and leaving at most twice the bare build, entering under
// 300 ms.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "bench/BenchTiming.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/mfc/afxwin.h"
#include "platform/qtwin/qwinwidget.h"
#include "qtui/app/OrvaneMainWindow.h"
#include "qtui/app/OrvaneRhinoUi.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorQtApplication.h"
#include "testing/OrvaneQtTestSettings.h"

namespace {

// The commands of the full mode and their UI commands, as the load makes
// them, and a widget standing for the host's main window.
QWidget& HostWindow() {
    static QWidget* host = [] {
        ::unsetenv("ORVANE_LIGHT");
        UseProcessOwnSettingsFolder();
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        ZorCreateUiCommandsZorPlugin::GetInstance();
        auto* w = new QWidget();
        w->resize(1280, 900);
        w->show();
        zh::RegisterQtWindow(GetHostMainWindow()->GetSafeHwnd(), w);
        return w;
    }();
    return *host;
}

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

std::unique_ptr<OrvaneRhinoUi> Enter() {
    auto workbench = std::make_unique<OrvaneRhinoUi>(std::make_unique<OrvaneCallBacksRhino>(),
                                                     std::unique_ptr<OrvaneWindowCallBackInterface>());
    Settle();
    return workbench;
}

void Leave(std::unique_ptr<OrvaneRhinoUi>& workbench) {
    workbench.reset();
    Settle();
}

// What the workbench shows, counted once: the registry's actions, the tool
// buttons in its windows, its frameless tool windows, and the style sheet.
struct WorkbenchFigures {
    int actions = 0;
    int toolButtons = 0;
    int toolWindows = 0;
    QString styleSheet;
};

const WorkbenchFigures& Figures() {
    static const WorkbenchFigures figures = [] {
        HostWindow();
        WorkbenchFigures f;
        // The first run registers the workbench's own entries (the pop-ups'
        // actions) in the registry; counted on the second, as every later
        // run has them.
        auto workbench = Enter();
        Leave(workbench);
        workbench = Enter();
        OrvaneMainWindow* window = workbench->mainWindow();
        f.actions = window && window->actions() ? static_cast<int>(window->actions()->actionsByPath().size()) : 0;
        std::set<QToolButton*> buttons;
        for (QToolButton* b : window->findChildren<QToolButton*>()) buttons.insert(b);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->parentWidget() != window) continue;
            if ((top->windowFlags() & Qt::FramelessWindowHint) && (top->windowType() == Qt::Tool)) ++f.toolWindows;
            for (QToolButton* b : top->findChildren<QToolButton*>()) buttons.insert(b);
        }
        f.toolButtons = static_cast<int>(buttons.size());
        f.styleSheet = qApp->styleSheet();
        Leave(workbench);
        return f;
    }();
    return figures;
}

// The bare window: as many actions in menus of twenty, as many tool buttons
// in rows of the central widget and frameless tool windows (the buttons
// shared among them), shown, then deleted.
void BareBuild(const WorkbenchFigures& f) {
    auto* window = new QMainWindow();
    window->setStyleSheet(f.styleSheet);
    window->resize(1280, 900);
    QList<QAction*> actions;
    QMenu* menu = nullptr;
    for (int i = 0; i < f.actions; ++i) {
        if (i % 20 == 0) menu = window->menuBar()->addMenu(QString("Menu %1").arg(i / 20));
        QAction* a = menu->addAction(QString("Action %1").arg(i));
        a->setCheckable(i % 3 == 0);
        actions << a;
    }
    auto* central = new QWidget(window);
    auto* rows = new QVBoxLayout(central);
    std::vector<QWidget*> tools;
    for (int i = 0; i < f.toolWindows; ++i) {
        auto* tool = new QWidget(window, Qt::Tool | Qt::FramelessWindowHint);
        new QHBoxLayout(tool);
        tools.push_back(tool);
    }
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < f.toolButtons; ++i) {
        auto* b = new QToolButton();
        if (!actions.isEmpty()) b->setDefaultAction(actions[i % actions.size()]);
        if (!tools.empty() && i % 2 == 1) {
            tools[static_cast<std::size_t>(i / 2) % tools.size()]->layout()->addWidget(b);
        } else {
            if (i % 30 == 0) rows->addLayout(row = new QHBoxLayout());
            row->addWidget(b);
        }
    }
    window->setCentralWidget(central);
    window->show();
    for (QWidget* tool : tools) tool->show();
    Settle();
    delete window;
    Settle();
}

void BM_WorkbenchEnterAndLeave(benchmark::State& state) {
    HostWindow();
    for (auto _ : state) {
        auto workbench = Enter();
        Leave(workbench);
    }
}
BENCHMARK(BM_WorkbenchEnterAndLeave)->Unit(benchmark::kMillisecond);

void BM_BareWindowOfTheSameSize(benchmark::State& state) {
    const WorkbenchFigures& f = Figures();
    for (auto _ : state) BareBuild(f);
}
BENCHMARK(BM_BareWindowOfTheSameSize)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EnsureQtApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const WorkbenchFigures& f = Figures();
    std::unique_ptr<OrvaneRhinoUi> running;
    const double enter = 1000.0 * BenchTiming::SecondsOverHalfASecond([&running] {
        running = Enter();
        running.reset();
        Settle();
    });
    // Entering alone: the leave outside the clock.
    double enterOnly = 0.0;
    int runs = 0;
    while (runs < 10) {
        enterOnly += 1000.0 * BenchTiming::SecondsPerRun([&running] { running = Enter(); }, 1);
        Leave(running);
        ++runs;
    }
    enterOnly /= runs;
    // What one more enter and leave leaves behind (nothing, when every Qt
    // object of the workbench goes).
    const int widgetsBefore = static_cast<int>(QApplication::allWidgets().size());
    for (int i = 0; i < 3; ++i) {
        running = Enter();
        Leave(running);
    }
    const int widgetsAfter = static_cast<int>(QApplication::allWidgets().size());
    const double bare = 1000.0 * BenchTiming::SecondsOverHalfASecond([&f] { BareBuild(f); });
    std::printf("workbench: %d actions, %d tool buttons, %d frameless tool windows, style sheet of %d characters\n",
                f.actions, f.toolButtons, f.toolWindows, static_cast<int>(f.styleSheet.size()));
    std::printf("enter and leave %.1f ms, bare build %.1f ms: %.2fx (goal at most 2x: %s)\n", enter, bare,
                bare > 0 ? enter / bare : 0.0, enter <= 2.0 * bare ? "met" : "missed");
    std::printf("widgets alive: %d before three more enters and leaves, %d after\n", widgetsBefore, widgetsAfter);
    std::printf("enter alone %.1f ms (goal under 300 ms: %s)\n", enterOnly, enterOnly < 300.0 ? "met" : "missed");
    return 0;
}
