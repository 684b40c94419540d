// The program commands with the plug-in's Qt user interface, offscreen: the
// options entry opens the options dialog (the same dialog "ZorOptions"
// opens), and "Help" and its entry bring an open help window forward and
// active without changing the page it shows. The plug-in is linked into the
// program and loads once per process: the run is a child.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorPlugInTrace.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/dialogs/CmdDlgOptions.h"
#include "testing/e2e/E2eRun.h"

namespace {

using orvane_e2e::E2eReport;

std::vector<CmdDlgOptions*> ShownOptionsDialogs()
{
    std::vector<CmdDlgOptions*> shown;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<CmdDlgOptions*>(widget); dialog != nullptr && dialog->isVisible()) {
            shown.push_back(dialog);
        }
    }
    return shown;
}

// Ends the running options tool and lets its dialog go.
void EndOptions()
{
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Options"), true);
    zh::App::RunIdle();
    QCoreApplication::processEvents();
}

[[noreturn]] void ProgramCommandsQtChild()
{
    orvane_e2e::E2eFreshFolder("zor-program-commands-");
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    orvane_e2e::E2eLoadPlugIn(plugIn, report);
    zh::App::NewDocument();
    zh::App::ClearPrintedTexts();
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();

    // The options: from the entry, then typed, one dialog each time.
    report.Check(ShownOptionsDialogs().empty(), "an options dialog before the entry");
    const HevKrRefPtr<HevKrUiCommand> options = registry.FindCommand("program/options");
    report.Check(bool(options), "no \"program/options\"");
    if (options) options->Execute();
    QCoreApplication::processEvents();
    report.Check(ShownOptionsDialogs().size() == 1,
                 "the entry showed " + std::to_string(ShownOptionsDialogs().size()) + " options dialogs");
    EndOptions();
    report.Check(ShownOptionsDialogs().empty(), "the options dialog stayed after the tool ended");
    report.Check(zh::RunCommandByName(u"ZorOptions") == CRhinoCommand::success, "ZorOptions failed");
    QCoreApplication::processEvents();
    report.Check(ShownOptionsDialogs().size() == 1, "ZorOptions showed no options dialog");
    EndOptions();

    // The help window over the collection an installed plug-in finds beside
    // itself, on a page of its own, then behind another window.
    ZorSetFrameworkPlugInFolder(u"" ORVANE_E2E_PLUGIN_FOLDER);
    OrvaneHelpWindow& help = OrvaneHelpWindow::GetInstance();
    report.Check(zh::RunCommandByName(u"ZorHelp") == CRhinoCommand::success, "ZorHelp failed");
    QCoreApplication::processEvents();
    report.Check(help.isVisible(), "ZorHelp did not show the help window");
    report.Check(help.browser() != nullptr && help.engine() != nullptr,
                 "no help collection at " + OrvaneHelpWindow::CollectionFile().toStdString());
    const QString page = QStringLiteral("The page the designer reads");
    if (help.browser() != nullptr) help.browser()->setPlainText(page);
    const QUrl source = help.browser() != nullptr ? help.browser()->source() : QUrl();
    QWidget other;
    other.setWindowTitle(QStringLiteral("in front"));
    other.show();
    for (const auto& [what, bringForward] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"ZorHelp",
              [&] { report.Check(zh::RunCommandByName(u"ZorHelp") == CRhinoCommand::success, "ZorHelp failed"); }},
             {"help/orvaneHelpWindow", [&] { registry.FindCommand("help/orvaneHelpWindow")->Execute(); }}}) {
        other.raise();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
        bringForward();
        QCoreApplication::processEvents();
        report.Check(help.isVisible(), what + ": the help window is not shown");
        report.Check(QApplication::activeWindow() == &help, what + ": the help window is not the active window");
        report.Check(help.browser() != nullptr && help.browser()->toPlainText() == page &&
                         help.browser()->source() == source,
                     what + ": the help window's page changed: " +
                         (help.browser() ? help.browser()->toPlainText().left(80).toStdString() + " at " +
                                               help.browser()->source().toString().toStdString()
                                         : std::string("no browser")));
    }
    // Hidden, it comes back.
    help.hide();
    registry.FindCommand("help/orvaneHelpWindow")->Execute();
    QCoreApplication::processEvents();
    report.Check(help.isVisible(), "the entry did not show the hidden help window");
    report.Check(zh::App::PrintedTexts().empty(), "the commands printed: " +
                                                      (zh::App::PrintedTexts().empty()
                                                           ? std::string()
                                                           : zh::Utf16ToUtf8(zh::App::PrintedTexts().front())));
    help.hide();
    zh::UnloadPlugIns();
    orvane_e2e::E2eFinish(report);
}

}  // namespace

TEST(ProgramCommandsRun, OptionsEntryOpensTheOptionsDialogAndHelpComesForwardOnItsPage)
{
    EXPECT_EXIT(ProgramCommandsQtChild(), ::testing::ExitedWithCode(0), "");
}
