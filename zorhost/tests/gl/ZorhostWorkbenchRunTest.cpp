// zorhost's window code and the plug-in in this process play the
// full-window workbench's macro (testing/macros/workbench.zhm) on
// post-on-floor.zh3dm as a person would: under xvfb-run with Mesa's
// software renderer, a 1024 x 768 window. Checked from the screen, the
// windows and the document:
//   - the whole screen with the workbench up, and with its fillet, against
//     the goldens testing/golden/workbench.png and workbench-fillet.png;
//   - the screen after the workbench against the screen before it, by the
//     same rule, outside zorhost's views and its command history (they show
//     the fillet, the shading and the commands the run made); zorhost's
//     window at the same place and size, shown, with its menu bar;
//   - the workbench's main window up between "!ZorOrvane" and the switch's
//     action, and no window of it left after;
//   - the workbench's undo gives back every object's bytes, its redo the
//     bytes after the fillet;
//   - the fillet's dialog sits in its panel beside the views: what the
//     panel shows of it lies over no view and under none of the
//     workbench's floating windows (its tool bars);
//   - the whole macro plays without a logged message, and the window system
//     reports no error (a focus given to a window not yet shown is one).
// The headless run of the same macro compares the workbench's undo and redo
// with the host's. Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

// What zorhost's window looks like at a moment of the run: its frame on the
// screen, whether it and its menu bar show, and where on the screen its
// views and its command history lie.
struct ZwbHostLook {
    QRect frame;
    bool shown = false;
    bool menuBar = false;
    std::vector<QRect> content;
};

bool operator==(const ZwbHostLook& a, const ZwbHostLook& b)
{
    return a.frame == b.frame && a.shown == b.shown && a.menuBar == b.menuBar && a.content == b.content;
}

QRect ZwbOnScreen(const QWidget& w)
{
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

ZwbHostLook ZwbLookOf(zorhost::MainWindow& window)
{
    ZwbHostLook look;
    look.frame = window.frameGeometry();
    look.shown = window.isVisible();
    look.menuBar = window.menuBar() != nullptr && window.menuBar()->isVisible();
    for (QWidget* view : window.ViewArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (view->isVisible()) look.content.push_back(ZwbOnScreen(*view));
    }
    look.content.push_back(ZwbOnScreen(*window.Commands()->History()));
    return look;
}

std::string ZwbText(const QRect& r)
{
    return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
}

// The command dialog of that name shows in a panel beside zorhost's views:
// what the panel shows of it (a dialog wider than its panel scrolls there)
// covers no view, and no floating window of the workbench lies over it.
void ZwbCheckDialogBesideTheViews(zorhost::MainWindow* window, const char* name, std::vector<std::string>& faults,
                                  std::string& figures)
{
    QWidget* dialog = zorhost_test::ZwrShownDialog(name);
    QDockWidget* panel = nullptr;
    for (QWidget* w = dialog; w != nullptr && panel == nullptr; w = w->parentWidget())
        panel = qobject_cast<QDockWidget*>(w);
    if (dialog == nullptr || panel == nullptr || window == nullptr) {
        faults.push_back(std::string(name) + " does not show in a panel of zorhost's window");
        return;
    }
    // On the screen through the top-level window: zorhost's window inside
    // the workbench keeps the native handle it had as a window of its own.
    const auto onScreen = [](const QWidget& w) {
        const QWidget* top = w.window();
        return QRect(top->mapToGlobal(w.mapTo(top, QPoint(0, 0))), w.size());
    };
    QRect shown = onScreen(*dialog);
    for (QWidget* w = dialog->parentWidget(); w != nullptr && w != panel; w = w->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(w)) shown = shown.intersected(onScreen(*scroller->viewport()));
    }
    figures += std::string(name) + " shows at " + ZwbText(shown) + "\n";
    if (shown.width() < 100 || shown.height() < 100) faults.push_back(std::string(name) + " shows at " + ZwbText(shown));
    for (QWidget* view : window->ViewArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (view->isVisible() && onScreen(*view).intersects(shown))
            faults.push_back(std::string(name) + " at " + ZwbText(shown) + " covers the view " +
                             view->objectName().toStdString() + " at " + ZwbText(onScreen(*view)));
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == dialog->window() || w->windowType() != Qt::Tool) continue;
        if (w->frameGeometry().intersects(shown))
            faults.push_back(std::string("the floating window ") + w->metaObject()->className() + " \"" +
                             w->objectName().toStdString() + "\" at " + ZwbText(w->frameGeometry()) + " lies over " +
                             name + " at " + ZwbText(shown));
    }
}

// The workbench's main windows that show.
int ZwbShownWorkbenchWindows()
{
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("OrvaneMainWindow")) ++shown;
    }
    return shown;
}

QImage ZwbMasked(const QImage& picture, const std::vector<QRect>& content)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&out);
    for (const QRect& r : content) painter.fillRect(r, Qt::black);
    return out;
}

// What Qt's window-system code reports as errors while a run plays.
std::vector<std::string>& ZwbWindowSystemErrors()
{
    static std::vector<std::string> errors;
    return errors;
}

QtMessageHandler ZwbPreviousHandler = nullptr;

void ZwbNoteMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("XCB error"))) ZwbWindowSystemErrors().push_back(text.toStdString());
    if (ZwbPreviousHandler) ZwbPreviousHandler(type, context, text);
}

struct ZwbRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<std::string> shots;
    std::string figures;
    ZwbHostLook before, after;
};

ZwbRun ZwbRunTheMacro(const QString& folder)
{
    ZwbRun run;
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", ZH_WORKBENCH_MACRO), run.exitCode);
    if (!host) return run;
    QPointer<zorhost::MainWindow> window = host->Window();
    std::map<std::string, std::string> beforeFillet, afterFillet;
    std::function<void(CRhinoDoc&)> pending;
    int entries = 0;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (item.kind == zh::InputKind::Screenshot) run.shots.push_back(item.name);
        const int shown = ZwbShownWorkbenchWindows();
        if (what == "screenshot host-before screen") {
            if (window) run.before = ZwbLookOf(*window);
            beforeFillet = orvane_test::ObjectBytes(*doc);
            if (shown != 0) run.faults.push_back("a workbench window shows before the workbench");
        } else if (what == "screenshot workbench screen" || what == "screenshot workbench-fillet screen") {
            if (shown != 1) run.faults.push_back(what + ": " + std::to_string(shown) + " workbench windows show");
            if (window && window->isVisible() && window->isWindow())
                run.faults.push_back(what + ": zorhost's window shows on its own");
        } else if (what == "screenshot host-after screen") {
            if (window) run.after = ZwbLookOf(*window);
            if (shown != 0) run.faults.push_back("a workbench window shows after the workbench");
        } else if (what == "!ZorOrvane") {
            ++entries;
        } else if (what == "action zorCmd/surfaces/Fillet") {
            beforeFillet = orvane_test::ObjectBytes(*doc);
        } else if (what == "dialog OK") {
            ZwbCheckDialogBesideTheViews(window, "CmdDlgFillet", run.faults, run.figures);
        } else if (what == "action document/undo") {
            afterFillet = orvane_test::ObjectBytes(*doc);
            if (afterFillet.size() != beforeFillet.size() + 1)
                run.faults.push_back("the fillet made " + std::to_string(afterFillet.size() - beforeFillet.size()) +
                                     " objects");
            pending = zorhost_test::ZmrUndoCheck(beforeFillet, item.line, run.faults);
        } else if (what == "action document/redo") {
            pending = zorhost_test::ZmrRedoCheck(beforeFillet, afterFillet, item.line, run.faults);
        }
    });
    const std::size_t logged = zh::InputLog().size();
    ZwbWindowSystemErrors().clear();
    ZwbPreviousHandler = qInstallMessageHandler(ZwbNoteMessage);
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    qInstallMessageHandler(ZwbPreviousHandler);
    for (const std::string& e : ZwbWindowSystemErrors()) run.faults.push_back("the window system reported: " + e);
    if (entries != 2) run.faults.push_back("the macro entered the workbench " + std::to_string(entries) + " times");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ZwbShownWorkbenchWindows() != 0) run.faults.push_back("a workbench window is left after the run");
    host->Shutdown();
    return run;
}

TEST(ZorhostWorkbenchRun, TheWorkbenchShowsAroundTheViewsFilletsAndGivesTheHostBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    ZwbRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZwbRunTheMacro, run));
    const std::vector<std::string> expected = {"host-before", "workbench", "workbench-fillet", "host-after"};
    EXPECT_EQ(run.shots, expected) << "the run did not take the macro's screenshots in its order";
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(folder, {"workbench", "workbench-fillet"}));

    // The host as it was: its window, its menu bar, and the screen outside
    // what the run's work changed.
    EXPECT_TRUE(run.before.shown && run.before.menuBar) << "zorhost's window or menu bar did not show before";
    EXPECT_TRUE(run.after == run.before) << "zorhost's window is not back as it was: its frame "
                                         << run.after.frame.x() << " " << run.after.frame.y() << " "
                                         << run.after.frame.width() << " x " << run.after.frame.height();
    const QImage before = QImage(folder + "/shots/host-before.png");
    const QImage after = QImage(folder + "/shots/host-after.png");
    ASSERT_FALSE(before.isNull() || after.isNull()) << "no picture host-before or host-after";
    const orvane_golden::ImageDifference d =
        orvane_golden::CompareImages(ZwbMasked(after, run.before.content), ZwbMasked(before, run.before.content));
    std::printf("host-after against host-before outside %zu regions: %.3f %% of the pixels within %d, mean %.3f\n",
                run.before.content.size(), d.shareWithin * 100.0, orvane_golden::kChannelTolerance, d.mean);
    if (!d.PassesRule()) {
        const QString out = orvane_golden::FailureFolder();
        after.save(out + "/zorhost-host-after.actual.png");
        if (!d.image.isNull()) d.image.save(out + "/zorhost-host-after.diff.png");
    }
    EXPECT_TRUE(d.PassesRule()) << "host-after differs from host-before: " << d.shareWithin * 100.0
                                << " % of the pixels within " << orvane_golden::kChannelTolerance
                                << ", mean difference " << d.mean << ", the others within " << d.outside.width()
                                << " x " << d.outside.height() << " at " << d.outside.x() << "," << d.outside.y();
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
