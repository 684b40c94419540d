// Every command the plug-in offers, in zorhost with ZorPlugin.so beside it:
// no host command of either mode's list and no UI command of the registry
// that is a function or a host command's wrapper answers "not available
// yet", and every step of zorhost's load report ran or was skipped.
//
// Each command runs in a zorhost of its own, from a macro written for it:
// what one command leaves behind (an error box that stops the macro, a tool
// still waiting, the workbench put up) would hide the next one's answer. A
// host command is started by its name and cancelled ("!"); a UI command is
// executed as a click on its menu entry does ("action <path>"), then
// cancelled likewise. The registry's paths are read from the plug-in loaded
// here as its library loads it (a child process; the plug-in loads once per
// process), and a path zorhost does not know fails the run.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "testing/e2e/E2eRun.h"

namespace {

const char* const kNotAvailable = "not available yet";

struct ZorhostRun {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;
};

enum class Mode { Full, FullWithUi, Reduced };

// zorhost's environment for the mode: offscreen, a settings folder of its
// own (the options one run writes at its end never reach another), no
// trace unless a folder is given.
QProcessEnvironment ZorhostEnvironment(Mode mode, const QString& settings, const QString& traceFolder = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("APPDATA", settings);
    env.remove("ZOR_SRC_DIR");
    if (!traceFolder.isEmpty()) env.insert("ZOR_SRC_DIR", traceFolder + "/");
    env.remove("ORVANE_LIGHT");
    env.remove("START_ORVANE_UI");
    if (mode == Mode::Reduced) env.insert("ORVANE_LIGHT", "1");
    if (mode == Mode::FullWithUi) env.insert("START_ORVANE_UI", "1");
    return env;
}

ZorhostRun RunZorhost(const QStringList& args, const QProcessEnvironment& env)
{
    ZorhostRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(ORVANE_E2E_ZORHOST, args);
    run.finished = process.waitForFinished(90000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The plug-in's host commands zorhost lists in the mode, in its order.
std::vector<std::string> PlugInCommands(Mode mode, const QString& settings)
{
    const ZorhostRun run = RunZorhost({"--list-commands"}, ZorhostEnvironment(mode, settings));
    EXPECT_TRUE(run.finished && !run.crashed && run.exitCode == 0) << run.err.toStdString();
    std::vector<std::string> names;
    const QRegularExpression line("^(Zor\\S+) [0-9a-fA-F-]{36}$");
    for (const QString& text : run.out.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch()) names.push_back(m.captured(1).toStdString());
    }
    return names;
}

// The names that answered "not available yet" in the text ("<name>: not
// available yet"), each once.
std::set<std::string> NotAvailableNames(const QString& text)
{
    std::set<std::string> names;
    const QRegularExpression said("([^\\n]*): not available yet");
    for (auto it = said.globalMatch(text); it.hasNext();) names.insert(it.next().captured(1).trimmed().toStdString());
    return names;
}

// Runs the macro in a zorhost of the mode; what went wrong goes to the
// report under the label. The macro's first line starts the command: a
// message about that line means it was refused or found nothing to run.
void RunOneCommand(Mode mode, const std::string& label, const std::string& macro, const std::string& startedEcho,
                   orvane_e2e::E2eReport& report)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/command.zhm";
    {
        std::ofstream file(path.toStdString(), std::ios::binary);
        file << macro;
    }
    const QString settings = dir.path() + "/appdata";
    std::filesystem::create_directories(settings.toStdString());
    const ZorhostRun run = RunZorhost({"--script", path, "--exit-after-script", "--time-limit", "60"},
                                      ZorhostEnvironment(mode, settings));
    const std::string said = "\n--- out:\n" + run.out.toStdString() + "--- err:\n" + run.err.toStdString();
    // Exit code 1 is a script that logged a message (a cancel with nothing
    // waiting); a run cut off by the time limit has not ended by itself.
    report.Check(run.finished && !run.crashed && (run.exitCode == 0 || run.exitCode == 1) &&
                     !run.err.contains("the time limit of"),
                 label + ": zorhost did not end normally (exit code " + std::to_string(run.exitCode) + ")" + said);
    report.Check(startedEcho.empty() || run.out.contains(QString::fromStdString(startedEcho)),
                 label + ": not started" + said);
    report.Check(!run.out.contains("command.zhm:1: ") && !run.err.contains("command.zhm:1: "),
                 label + ": its start was refused" + said);
    // No command may answer that it is not available yet.
    for (const std::string& name : NotAvailableNames(run.out + "\n" + run.err)) {
        report.Check(false, label + ": \"" + name + ": " + kNotAvailable + "\"" + said);
    }
}

void CheckHostCommands(Mode mode, std::size_t expected)
{
    QTemporaryDir dir;
    const std::vector<std::string> names = PlugInCommands(mode, dir.path());
    ASSERT_EQ(names.size(), expected);
    orvane_e2e::E2eReport report;
    for (const std::string& name : names) {
        RunOneCommand(mode, name, "!" + name + "\n!\n", "Command: !" + name, report);
    }
    EXPECT_TRUE(report.text.empty()) << report.text;
}

// The registry's paths whose command is a function or a host command's
// wrapper, but "program/exit", one a line in the file.
[[noreturn]] void WriteRegistryPathsChild(Mode mode, const std::string& file)
{
    orvane_e2e::E2eFreshFolder("zor-every-command-");
    if (mode == Mode::Reduced) ::setenv("ORVANE_LIGHT", "1", 1);
    orvane_e2e::E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    orvane_e2e::E2eLoadPlugIn(plugIn, report);
    std::ofstream out(file, std::ios::binary);
    const HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    for (auto walk = registry.begin(); walk != registry.end(); ++walk) {
        const HevKrRefPtr<HevKrUiCommand>& command = walk.GetCommand();
        if (!command) continue;
        const bool function = command->IsA(HevKrUiCommandFunct::StaticTypeDescriptor());
        const bool wrapper = command->IsA(CommandoCommand::StaticTypeDescriptor());
        if ((function || wrapper) && command->GetPath() != "program/exit") out << command->GetPath() << "\n";
    }
    out.close();
    report.Check(out.good(), "the paths could not be written to " + file);
    orvane_e2e::E2eFinish(report);
}

std::vector<std::string> RegistryPaths(Mode mode)
{
    QTemporaryDir dir;
    const std::string file = (dir.path() + "/paths.txt").toStdString();
    EXPECT_EXIT(WriteRegistryPathsChild(mode, file), ::testing::ExitedWithCode(0), "");
    std::vector<std::string> paths;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) paths.push_back(line);
    }
    return paths;
}

void CheckUiCommands(Mode mode)
{
    const std::vector<std::string> paths = RegistryPaths(mode);
    // The wrappers of the mode's own list at least, and the table's functions.
    ASSERT_GT(paths.size(), mode == Mode::Reduced ? 22u : 63u);
    orvane_e2e::E2eReport report;
    for (const std::string& path : paths) {
        RunOneCommand(mode, path, "action \"" + path + "\"\n!\n", std::string(), report);
    }
    EXPECT_TRUE(report.text.empty()) << report.text;
}

// The load report's lines ("Load step <n>: <state>: <text>") of a zorhost
// start in the mode: every step 1 to 27 once, each ran or skipped.
void CheckLoadReport(Mode mode)
{
    QTemporaryDir dir;
    const QString settings = dir.path() + "/appdata";
    std::filesystem::create_directories(settings.toStdString());
    const ZorhostRun run = RunZorhost({"--list-commands"}, ZorhostEnvironment(mode, settings, dir.path()));
    ASSERT_TRUE(run.finished && !run.crashed && run.exitCode == 0) << run.err.toStdString();
    std::ifstream in((dir.path() + "/_ZOR_TraceFile_R6.txt").toStdString());
    std::map<int, std::vector<std::string>> steps;
    const QRegularExpression line("^Load step ([0-9]+): (ran in part|ran|declared|skipped): ");
    std::string all;
    for (std::string text; std::getline(in, text);) {
        all += text + "\n";
        const QRegularExpressionMatch m = line.match(QString::fromStdString(text));
        if (m.hasMatch()) steps[m.captured(1).toInt()].push_back(m.captured(2).toStdString());
    }
    ASSERT_FALSE(all.empty()) << "no trace file";
    for (int step = 1; step <= 27; ++step) {
        const auto found = steps.find(step);
        ASSERT_NE(found, steps.end()) << "step " << step << " left no line:\n" << all;
        ASSERT_EQ(found->second.size(), 1u) << "step " << step << ":\n" << all;
        const std::string& state = found->second.front();
        EXPECT_TRUE(state == "ran" || state == "skipped") << "step " << step << " " << state << ":\n" << all;
    }
    EXPECT_EQ(steps.size(), 27u) << all;
}

}  // namespace

TEST(EveryCommandRun, NoHostCommandOfTheFullListAnswersNotAvailable)
{
    CheckHostCommands(Mode::Full, 71);
}

TEST(EveryCommandRun, NoHostCommandOfTheReducedListAnswersNotAvailable)
{
    CheckHostCommands(Mode::Reduced, 24);
}

TEST(EveryCommandRun, NoFunctionOrWrapperOfTheRegistryAnswersNotAvailable)
{
    CheckUiCommands(Mode::Full);
}

TEST(EveryCommandRun, NoFunctionOrWrapperOfTheReducedRegistryAnswersNotAvailable)
{
    CheckUiCommands(Mode::Reduced);
}

TEST(EveryCommandRun, EveryLoadStepRanOrWasSkippedInEachMode)
{
    for (const Mode mode : {Mode::Full, Mode::FullWithUi, Mode::Reduced}) {
        SCOPED_TRACE(mode == Mode::Full ? "full" : mode == Mode::FullWithUi ? "full, START_ORVANE_UI" : "reduced");
        CheckLoadReport(mode);
    }
}
