// The workbench's command line, offscreen: the host's output in the history,
// the typed line run as a host script, the running command's prompt in the
// label with no completion meanwhile, the history following its end until
// the user scrolls up, the window's visibility carried by its UI command,
// and the stored size.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSizeGrip>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtUiTestApp.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkCommand.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"
#include "qtui/app/OrvaneRhinoCommandPromptWindow.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"
#include "qtui/app/ZorQAction.h"
#include "testing/OrvaneQtTestSettings.h"

namespace {

// The checkable UI command that carries the window's visibility, flipped
// when run as the plug-in's command is.
class PromptToggleCommand : public HevKrUiCommand {
public:
    PromptToggleCommand() : HevKrUiCommand("zorhost Command Prompt", "") { SetCheckable(true); }
    bool DoExecute() override {
        SetChecked(!IsChecked());
        return true;
    }
};

// What runs while a getter of a test command waits: the nested loop in
// which zorhost's user goes on using the workbench. No item is answered, so
// the getter cancels when the hook returns.
std::function<void()>& WhileWaiting() {
    static std::function<void()> hook;
    return hook;
}

class PromptWaitDriver : public zh::InputDriver {
public:
    bool NextItem(zh::InputItem&) override {
        ++asked;
        if (WhileWaiting()) WhileWaiting()();
        return false;
    }
    int asked = 0;
};

// A host command with one point getter and its prompt.
class PromptProbePointCommand : public CRhinoCommand {
public:
    PromptProbePointCommand() : CRhinoCommand(ON_wString(u"PromptProbePoint"), ON_CreateId()) {}
    result RunCommand(const CRhinoCommandContext&) override {
        ++runs;
        CRhinoGetPoint get;
        get.SetCommandPrompt(u"Pick the probe point");
        get.GetPoint();
        return get.CommandResult();
    }
    int runs = 0;
};

// A host command that works without asking anything.
class PromptProbeBusyCommand : public CRhinoCommand {
public:
    PromptProbeBusyCommand() : CRhinoCommand(ON_wString(u"PromptProbeBusy"), ON_CreateId()) {}
    result RunCommand(const CRhinoCommandContext&) override {
        if (WhileWaiting()) WhileWaiting()();
        return success;
    }
};

PromptProbePointCommand& ProbePoint() {
    static auto* command = new PromptProbePointCommand;
    return *command;
}
PromptProbeBusyCommand& ProbeBusy() {
    static auto* command = new PromptProbeBusyCommand;
    return *command;
}

QStringList HistoryLines(const QPlainTextEdit* history) {
    QStringList lines;
    for (QTextBlock b = history->document()->begin(); b.isValid(); b = b.next()) lines.append(b.text());
    // An empty history is one empty block.
    if (lines.size() == 1 && lines.front().isEmpty()) lines.clear();
    return lines;
}

class CommandPromptWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApp();
        UseProcessOwnSettingsFolder();
        QSettings().remove(QStringLiteral("dialogs/OrvaneRhinoCmdPrompt"));
        HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();
        m_command = HevKrMakeRef<PromptToggleCommand>();
        root.RemoveCommand(OrvaneRhinoCommandPromptWindow::kCommandPath);
        root.AddCommand(OrvaneRhinoCommandPromptWindow::kCommandPath, m_command);
        ProbePoint();
        ProbeBusy();
        zh::ClearScriptRecord();
        m_main = std::make_unique<QWidget>();
        m_main->setGeometry(100, 100, 900, 700);
        m_main->show();
    }
    void TearDown() override {
        WhileWaiting() = nullptr;
        m_window.reset();
        m_main.reset();
        HevKrUiCommandList::GetInstance().RemoveCommand(OrvaneRhinoCommandPromptWindow::kCommandPath);
        m_command = nullptr;
        zh::ClearScriptRecord();
    }

    OrvaneRhinoCommandPromptWindow& MakeWindow(bool show = true) {
        m_window = std::make_unique<OrvaneRhinoCommandPromptWindow>(m_main.get());
        QCoreApplication::processEvents();
        if (show) {
            m_window->show();
            QCoreApplication::processEvents();
        }
        return *m_window;
    }

    HevKrRefPtr<PromptToggleCommand> m_command;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<OrvaneRhinoCommandPromptWindow> m_window;
};

TEST_F(CommandPromptWindowTest, WhatTheHostPrintsAppearsInTheHistoryTrimmedOneLineEach) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    ASSERT_TRUE(window.isPolling());
    RhinoApp().Print("Fillet: not available yet\n");
    RhinoApp().Print(u"  Unknown command: Filet  \n");
    RhinoApp().Print("\n");
    // The window's own timer polls within 500 ms.
    QTRY_COMPARE_WITH_TIMEOUT(HistoryLines(window.historyView()).size(), 3, 2000);
    EXPECT_EQ(HistoryLines(window.historyView()),
              (QStringList{"Fillet: not available yet", "Unknown command: Filet", ""}));

    // Hidden, the window stops polling but the host's output is still
    // captured: it comes when the window is shown again.
    window.hide();
    EXPECT_FALSE(window.isPolling());
    RhinoApp().Print("while hidden\n");
    QTest::qWait(700);
    EXPECT_EQ(HistoryLines(window.historyView()).size(), 3);
    window.show();
    EXPECT_TRUE(window.isPolling());
    QTRY_COMPARE_WITH_TIMEOUT(HistoryLines(window.historyView()).size(), 4, 2000);
    EXPECT_EQ(HistoryLines(window.historyView()).back(), QStringLiteral("while hidden"));
}

// Leaving the workbench and entering it again makes the new window before
// the old one is deleted: the old window's end must not stop the capture
// the new one reads.
TEST_F(CommandPromptWindowTest, AWindowDeletedAfterItsSuccessorLeavesTheCaptureOn) {
    auto old = std::make_unique<OrvaneRhinoCommandPromptWindow>(m_main.get());
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    old.reset();
    RhinoApp().Print("after the old window went\n");
    window.poll();
    EXPECT_EQ(HistoryLines(window.historyView()), QStringList{"after the old window went"});
    // The last window gone, the host captures nothing more.
    m_window.reset();
    RhinoApp().Print("nobody reads this\n");
    ON_ClassArray<ON_wString> captured;
    EXPECT_EQ(RhinoApp().CommandWindowCapturedStrings(captured, true), 0);
}

TEST_F(CommandPromptWindowTest, TheTypedLineRunsAsAHostScriptWithEcho) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    const int runsBefore = ProbePoint().runs;
    QTest::keyClicks(window.inputLine(), QStringLiteral("PromptProbePoint"));
    window.commandCompleter()->popup()->hide();
    QTest::keyClick(window.inputLine(), Qt::Key_Return);
    ASSERT_EQ(zh::ScriptRecord().size(), 1u);
    EXPECT_EQ(zh::ScriptRecord()[0].script, u"PromptProbePoint");
    EXPECT_EQ(zh::ScriptRecord()[0].echoMode, 1);
    EXPECT_EQ(zh::ScriptRecord()[0].documentSerial, 0u);
    EXPECT_EQ(ProbePoint().runs, runsBefore + 1);
    EXPECT_TRUE(window.inputLine()->text().isEmpty());

    // An empty line is handed to the host as it is.
    QTest::keyClick(window.inputLine(), Qt::Key_Return);
    ASSERT_EQ(zh::ScriptRecord().size(), 2u);
    EXPECT_EQ(zh::ScriptRecord()[1].script, u"");
    EXPECT_EQ(zh::ScriptRecord()[1].echoMode, 1);
}

TEST_F(CommandPromptWindowTest, WhileACommandWaitsTheLabelShowsItsPromptAndNothingIsCompleted) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    window.poll();
    EXPECT_FALSE(window.promptLabel()->isVisible());
    EXPECT_EQ(window.inputLine()->completer(), window.commandCompleter());

    bool labelShown = false;
    QString labelText;
    bool completerAttached = true;
    bool popupShown = true;
    WhileWaiting() = [&] {
        window.poll();
        labelShown = window.promptLabel()->isVisible();
        labelText = window.promptLabel()->text();
        completerAttached = window.inputLine()->completer() != nullptr;
        // "Op" would complete to the host's "Open".
        QTest::keyClicks(window.inputLine(), QStringLiteral("Op"));
        popupShown = window.commandCompleter()->popup()->isVisible();
        window.inputLine()->clear();
    };
    PromptWaitDriver driver;
    {
        zh::InputDriverScope scope(driver);
        RhinoApp().RunScript(u"PromptProbePoint", 1);
    }
    WhileWaiting() = nullptr;
    EXPECT_EQ(driver.asked, 1);
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(labelText, QStringLiteral("Pick the probe point"));
    EXPECT_FALSE(completerAttached);
    EXPECT_FALSE(popupShown);

    // The command has ended: the completion over the host's names is back.
    window.poll();
    EXPECT_FALSE(window.promptLabel()->isVisible());
    ASSERT_EQ(window.inputLine()->completer(), window.commandCompleter());
    QTest::keyClicks(window.inputLine(), QStringLiteral("op"));
    EXPECT_TRUE(window.commandCompleter()->popup()->isVisible());
    EXPECT_EQ(window.commandCompleter()->currentCompletion(), QStringLiteral("Open"));
    window.commandCompleter()->popup()->hide();
}

TEST_F(CommandPromptWindowTest, ACommandThatGivesNoPromptShowsTheErrorText) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    QString labelText;
    bool labelShown = false;
    WhileWaiting() = [&] {
        window.poll();
        labelShown = window.promptLabel()->isVisible();
        labelText = window.promptLabel()->text();
    };
    RhinoApp().RunScript(u"PromptProbeBusy", 1);
    WhileWaiting() = nullptr;
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(labelText, QStringLiteral("Error, cant get command prompt"));
}

TEST_F(CommandPromptWindowTest, CompletionOffersTheNamesKnownAtConstructionInTheHostsOrder) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    ON_ClassArray<ON_wString> names;
    RhinoApp().CommandManager().GetCommandNames(names, false, true);
    QStringList expected;
    for (int i = 0; i < names.Count(); ++i) expected.append(QString::fromStdU16String(names[i].Array()));
    auto* model = window.commandCompleter()->model();
    QStringList offered;
    for (int row = 0; row < model->rowCount(); ++row) offered.append(model->index(row, 0).data().toString());
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(offered.contains(QStringLiteral("PromptProbePoint")));
    EXPECT_EQ(window.commandCompleter()->caseSensitivity(), Qt::CaseInsensitive);

    // A command made later is not offered.
    class PromptLaterCommand : public CRhinoCommand {
    public:
        PromptLaterCommand() : CRhinoCommand(ON_wString(u"PromptLaterMade"), ON_CreateId()) {}
    };
    PromptLaterCommand later;
    window.poll();
    QStringList now;
    for (int row = 0; row < model->rowCount(); ++row) now.append(model->index(row, 0).data().toString());
    EXPECT_FALSE(now.contains(QStringLiteral("PromptLaterMade")));
}

TEST_F(CommandPromptWindowTest, ScrollingUpStopsFollowingTheEndUntilTheEndIsReachedAgain) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    window.resize(400, 200);
    QCoreApplication::processEvents();
    QScrollBar* bar = window.historyView()->verticalScrollBar();
    for (int i = 0; i < 200; ++i) RhinoApp().Print("line %d\n", i);
    window.poll();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(window.followsOutput());

    // The user scrolls up: new output leaves the view where it is.
    bar->setValue(10);
    EXPECT_FALSE(window.followsOutput());
    for (int i = 0; i < 50; ++i) RhinoApp().Print("more %d\n", i);
    window.poll();
    EXPECT_EQ(bar->value(), 10);
    EXPECT_LT(bar->value(), bar->maximum());

    // Back at the end: it follows again.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(window.followsOutput());
    const int maximumBefore = bar->maximum();
    for (int i = 0; i < 50; ++i) RhinoApp().Print("after %d\n", i);
    window.poll();
    EXPECT_GT(bar->maximum(), maximumBefore);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(CommandPromptWindowTest, TheCommandCarriesTheVisibilityBothWays) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow(false);
    ZorQAction action(HevKrRefPtr<HevKrUiCommand>(m_command), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(m_command->IsChecked());

    // Triggering the command shows the window, raised and active, with the
    // input line focused.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    m_command->Execute();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(m_command->IsChecked());
    EXPECT_TRUE(action.isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&window), 2000);
    EXPECT_EQ(QApplication::focusWidget(), window.inputLine());

    // Closing it from its handle unchecks the command and the action.
    ZorUiQt::ZorMoveHandleFloatingWindowWidget* handle = window.moveHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->closeButton()->isVisible());
    QTest::mouseClick(handle->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(m_command->IsChecked());
    EXPECT_FALSE(action.isChecked());
    EXPECT_FALSE(window.isPolling());

    // The command again, through its action as a menu entry does.
    action.trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 2000);
    EXPECT_TRUE(m_command->IsChecked());
    action.trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 2000);
    EXPECT_FALSE(m_command->IsChecked());
}

// Minimising sends the window a hide of the window system's own (and
// restoring a show): the user chose nothing, so the command keeps its check
// and the window is not hidden for good.
TEST_F(CommandPromptWindowTest, MinimisingAndRestoringKeepTheCommandsCheck) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow(false);
    m_command->Execute();
    ASSERT_TRUE(window.isVisible());
    ASSERT_TRUE(m_command->IsChecked());
    window.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_command->IsChecked());
    EXPECT_TRUE(window.isVisible());
    window.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_command->IsChecked());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isPolling());
}

TEST_F(CommandPromptWindowTest, TheSizeGripShowsOnlyWhileTheHandleIsUnlocked) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    ZorUiQt::ZorMoveHandleFloatingWindowWidget* handle = window.moveHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window.sizeGrip()->isVisible(), !handle->isLocked());
    handle->setLocked(true);
    EXPECT_FALSE(window.sizeGrip()->isVisible());
    handle->setLocked(false);
    EXPECT_TRUE(window.sizeGrip()->isVisible());
}

TEST_F(CommandPromptWindowTest, TheSizeIsStoredReadAndReset) {
    const QString key = QStringLiteral("dialogs/OrvaneRhinoCmdPrompt/size");
    {
        OrvaneRhinoCommandPromptWindow& window = MakeWindow();
        window.resize(620, 240);
        window.writeConfig();
        EXPECT_EQ(QSettings().value(key).toSize(), QSize(620, 240));
    }
    {
        OrvaneRhinoCommandPromptWindow& window = MakeWindow();
        EXPECT_EQ(window.size(), QSize(620, 240));
        // The reset: 400 wide, 50 high or what the content needs at least.
        window.resetAll();
        EXPECT_EQ(window.width(), 400);
        EXPECT_EQ(window.height(), qMax(50, window.minimumSizeHint().height()));
    }
    // Garbage under the key: the window keeps its size.
    for (const QVariant& garbage : {QVariant(QStringLiteral("big")), QVariant(17), QVariant(QSize(-3, 90))}) {
        QSettings().setValue(key, garbage);
        OrvaneRhinoCommandPromptWindow& window = MakeWindow();
        EXPECT_EQ(window.width(), 400) << garbage.toString().toStdString();
    }
}

TEST_F(CommandPromptWindowTest, TenThousandCapturedLinesArePolledInLinearTime) {
    OrvaneRhinoCommandPromptWindow& window = MakeWindow();
    window.hide();
    const auto pollLines = [&](int count, const char* word) {
        for (int i = 0; i < count; ++i) RhinoApp().Print("%s %d: a line the host printed\n", word, i);
        QElapsedTimer clock;
        clock.start();
        window.poll();
        return clock.nsecsElapsed();
    };
    // 10,000 lines in one poll.
    const qint64 once = pollLines(10000, "once");
    EXPECT_EQ(window.historyView()->document()->blockCount(), 10000);
    EXPECT_EQ(window.historyView()->document()->lastBlock().text(), QStringLiteral("once 9999: a line the host printed"));
    EXPECT_LT(once, qint64(2000) * 1000 * 1000);

    // 10,000 more in 100 polls: the last ten polls, onto a history nearly
    // twice as long, take about as long as the first ten. A poll that
    // worked over the whole history would take several times as long. The
    // best of three rounds, so that a busy machine does not decide.
    std::string rounds;
    bool linear = false;
    for (int round = 0; round < 3 && !linear; ++round) {
        OrvaneRhinoCommandPromptWindow& fresh = MakeWindow();
        fresh.hide();
        qint64 early = 0;
        qint64 late = 0;
        for (int poll = 0; poll < 100; ++poll) {
            for (int i = 0; i < 100; ++i) RhinoApp().Print("poll %d line %d\n", poll, i);
            QElapsedTimer clock;
            clock.start();
            fresh.poll();
            const qint64 took = clock.nsecsElapsed();
            if (poll < 10) early += took;
            if (poll >= 90) late += took;
        }
        EXPECT_EQ(fresh.historyView()->document()->blockCount(), 10000);
        linear = late < 3 * early + qint64(5) * 1000 * 1000;
        rounds += " first ten " + std::to_string(early / 1000) + " us, last ten " + std::to_string(late / 1000) + " us;";
    }
    EXPECT_TRUE(linear) << rounds;
}

}  // namespace
