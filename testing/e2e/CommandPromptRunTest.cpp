// The workbench's command line with the plug-in, offscreen: "ZorFillet"
// typed into the prompt window and Enter runs it through the host's script
// runner with echo, the fillet starts, and while its first prompt waits the
// window shows that prompt and offers no completion; the picks and the
// dialog of the fillet run then make the fillet, and the completion over the
// command names comes back. The plug-in loads once per process: the run is
// a child.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "qtui/app/OrvaneRhinoCommandPromptWindow.h"
#include "testing/OrvaneQtTestSettings.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eRun.h"

namespace {

using orvane_e2e::E2eReport;

// The fillet macro's answers, handed out as zorhost's input driver does
// while the user works on: before the first one the hook looks at the
// prompt window.
class PromptRunQueue : public zh::ScriptQueue {
public:
    bool NextItem(zh::InputItem& item) override
    {
        if (firstWait) {
            const std::function<void()> hook = std::move(firstWait);
            firstWait = nullptr;
            hook();
        }
        return zh::ScriptQueue::NextItem(item);
    }
    std::function<void()> firstWait;
};

bool PromptRunFilletRuns()
{
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        if (name == HevKrWString(u"Fillet")) return true;
    }
    return false;
}

[[noreturn]] void CommandPromptFilletChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "zor-prompt-", "post-on-floor.zh3dm",
                                                   "--post-on-floor");
    if (!doc) orvane_e2e::E2eFinish(report);
    UseProcessOwnSettingsFolder();
    orvane_e2e::E2eSetCreationMode(2, report);
    const HevKrRefPtr<HevKrUiCommand> toggle = HevKrUiCommandList::GetInstance().FindCommand("tools/commandprompt");
    report.Check(static_cast<bool>(toggle), "no \"tools/commandprompt\"");
    const std::size_t objectsBefore = orvane_e2e::E2eLiveObjects(*doc).size();

    {
        QWidget main;
        main.setGeometry(100, 100, 900, 700);
        main.show();
        OrvaneRhinoCommandPromptWindow window(&main);
        QCoreApplication::processEvents();
        // Shown by its command, as the workbench's menu entry does.
        if (toggle) toggle->Execute();
        QCoreApplication::processEvents();
        report.Check(window.isVisible() && window.isPolling(), "the command did not show the prompt window");

        PromptRunQueue queue;
        queue.AppendMacro("pick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\n"
                          "set Radius=5\ndialog OK\n",
                          "prompt-fillet.zhm");
        bool started = false;
        bool labelShown = false;
        QString label;
        QString hostsPrompt;
        bool completerAttached = true;
        bool popupShown = true;
        queue.firstWait = [&] {
            started = PromptRunFilletRuns();
            window.poll();
            labelShown = window.promptLabel()->isVisible();
            label = window.promptLabel()->text();
            ON_wString hostPrompt;
            if (RhinoApp().GetCommandPrompt(hostPrompt)) {
                hostsPrompt = QString::fromUtf16(hostPrompt.Array(), hostPrompt.Length());
            }
            completerAttached = window.inputLine()->completer() != nullptr;
            QTest::keyClicks(window.inputLine(), QStringLiteral("Zor"));
            popupShown = window.commandCompleter()->popup()->isVisible();
            window.inputLine()->clear();
        };
        zh::ClearScriptRecord();
        const std::size_t logStart = zh::InputLog().size();
        {
            zh::InputDriverScope scope(queue);
            QTest::keyClicks(window.inputLine(), QStringLiteral("ZorFillet"));
            window.commandCompleter()->popup()->hide();
            QTest::keyClick(window.inputLine(), Qt::Key_Return);
            // The fillet's dialog stays after the host command has taken
            // its picks: its items come at top level, as in a macro run.
            zh::InputItem item;
            while (queue.NextItem(item)) {
                zh::RunTopLevelItem(item);
                zh::App::RunIdle();
            }
        }
        report.Check(zh::ScriptRecord().size() == 1 && zh::ScriptRecord()[0].script == u"ZorFillet" &&
                         zh::ScriptRecord()[0].echoMode == 1,
                     "the typed line did not reach the host as the script \"ZorFillet\" with echo 1");
        report.Check(started, "the fillet did not start");
        report.Check(labelShown, "the prompt label was hidden while the fillet waited");
        report.Check(!label.isEmpty() && label == hostsPrompt,
                     "the label showed \"" + label.toStdString() + "\" while the fillet waited at \"" +
                         hostsPrompt.toStdString() + "\"");
        report.Check(!completerAttached && !popupShown, "completion was offered while the fillet waited");
        report.Check(zh::InputLog().size() == logStart,
                     "the fillet logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
        report.Check(orvane_e2e::E2eLiveObjects(*doc).size() == objectsBefore + 1 &&
                         orvane_e2e::E2eFilletObject() != nullptr,
                     "the fillet made no object through the prompt window");
        report.Check(!PromptRunFilletRuns(), "the fillet still runs after its dialog's OK");

        // The fillet has ended: no prompt, and the command names again.
        window.poll();
        report.Check(!window.promptLabel()->isVisible(), "the label stayed after the fillet ended");
        report.Check(window.inputLine()->completer() == window.commandCompleter(),
                     "the completion did not come back after the fillet ended");
        QTest::keyClicks(window.inputLine(), QStringLiteral("zorfill"));
        report.Check(window.commandCompleter()->popup()->isVisible() &&
                         window.commandCompleter()->currentCompletion().startsWith(QStringLiteral("ZorFill")),
                     "typing \"zorfill\" offered \"" + window.commandCompleter()->currentCompletion().toStdString() +
                         "\"");
        window.commandCompleter()->popup()->hide();
    }
    zh::UnloadPlugIns();
    orvane_e2e::E2eFinish(report);
}

}  // namespace

TEST(CommandPromptRun, TypedFilletRunsThroughTheHostAndShowsItsPromptWithoutCompletion)
{
    EXPECT_EXIT(CommandPromptFilletChild(), ::testing::ExitedWithCode(0), "");
}
