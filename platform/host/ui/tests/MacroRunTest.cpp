// Macros as they run: what the command line echoes of them, the message
// boxes they answer, where they run out, the files they read, and scripts of
// many tokens.
#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/tests/UiTestSupport.h"
#include "platform/host/ui/zh_file_choice.h"
#include "platform/host/ui/zh_message_box.h"

namespace {

class MacroRun : public UiTest::Fixture {
protected:
    void TearDown() override
    {
        zh::SetMaxMacroFileBytes(m_bound);
        UiTest::Fixture::TearDown();
    }
    std::string Printed() const
    {
        std::string text;
        for (const std::u16string& p : zh::App::PrintedTexts()) text += zh::Utf16ToUtf8(p);
        return text;
    }
    size_t m_bound = zh::MaxMacroFileBytes();
};

double SecondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Asks for two points, as a person draws a line.
class TwoPoints : public CRhinoCommand {
public:
    TwoPoints() : CRhinoCommand(u"TestTwoPoints", ON_UuidFromString("0b8f5e3a-7c21-4d6e-9a4f-1e2d3c4b5a61")) {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        CRhinoGetPoint first;
        first.SetCommandPrompt(u"Start of line");
        if (first.GetPoint() != CRhinoGet::point) return first.CommandResult();
        CRhinoGetPoint second;
        second.SetCommandPrompt(u"End of line");
        if (second.GetPoint() != CRhinoGet::point) return second.CommandResult();
        return success;
    }
};

// Shows one box with the buttons given and keeps the answer.
class AskCommand : public CRhinoCommand {
public:
    AskCommand() : CRhinoCommand(u"TestAsk2", ON_UuidFromString("0b8f5e3a-7c21-4d6e-9a4f-1e2d3c4b5a62")) {}
    std::vector<zh::BoxButton> buttons = {zh::BoxButton::OK};
    zh::BoxButton defaultButton = zh::BoxButton::None;
    zh::BoxButton answer = zh::BoxButton::None;
    int modalShown = 0;
    result RunCommand(const CRhinoCommandContext&) override
    {
        zh::MessageBoxRequest request;
        request.icon = zh::BoxIcon::Critical;
        request.title = "Fillet";
        request.text = "The ball cannot reach\nthe strip.";
        request.buttons = buttons;
        request.defaultButton = defaultButton;
        answer = zh::ShowMessageBox(request, [this](const zh::MessageBoxRequest&) {
            ++modalShown;
            return zh::BoxButton::Cancel;
        });
        return success;
    }
};

TEST_F(MacroRun, EachLineThatStartsACommandOrAnswersAPromptIsEchoedAfterItsPrompt)
{
    TwoPoints command;
    EXPECT_TRUE(zh::RunMacro("idle\n_TestTwoPoints\npoint 1,2,3\npoint 4,5,6\n", "m"));
    const std::string printed = Printed();
    const size_t a = printed.find("Command: _TestTwoPoints\n");
    const size_t b = printed.find("Start of line: point 1,2,3\n");
    const size_t c = printed.find("End of line: point 4,5,6\n");
    ASSERT_NE(a, std::string::npos) << printed;
    ASSERT_NE(b, std::string::npos) << printed;
    ASSERT_NE(c, std::string::npos) << printed;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Idle starts nothing and answers nothing.
    EXPECT_EQ(printed.find("idle"), std::string::npos) << printed;
}

TEST_F(MacroRun, AMacroThatRunsOutWhileAPromptWaitsNamesItsFileAndLine)
{
    TwoPoints command;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zh_ui_macro_run_out";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "short.zhm").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "# one point only\n_TestTwoPoints\npoint 0,0,0\n";
    }
    EXPECT_FALSE(zh::RunMacroFile(path));
    EXPECT_TRUE(LogHas("short.zhm:3: no more input while the prompt \"End of line\" waits; cancelled"));
    std::filesystem::remove_all(dir);
}

// A dialog that takes every item but those it is told to refuse, and keeps
// what it took.
struct PickyDialog : zh::DialogTarget {
    std::vector<std::string> refused;
    std::vector<std::string> taken;
    bool OnDialogItem(const zh::InputItem& item) override
    {
        const std::string text = item.kind == zh::InputKind::Dialog ? item.name : item.name + "=" + item.value;
        if (std::find(refused.begin(), refused.end(), text) != refused.end()) return false;
        taken.push_back(text);
        return true;
    }
};

// A person's line, typed while a macro's driver is not the innermost.
class PersonDriver : public zh::ScriptQueue {
public:
    bool PersonAnswers() const override { return true; }
};

TEST_F(MacroRun, ALineTheDialogRefusesEndsTheMacroThereAndCancelsTheDialog)
{
    // At top level and while a prompt waits (a value refused, OK while
    // picks wait for enter): the lines after the refused one never reach
    // the dialog, which gets Cancel instead; the log names the line.
    struct Case {
        const char* what;
        const char* macro;
        std::vector<std::string> refused;
        std::vector<std::string> taken;
        const char* logged;
    } cases[] = {
        {"a value at top level", "set Radius=2\nset Radius=0\ndialog OK\n_TestTwoPoints\n", {"Radius=0"},
         {"Radius=2", "Cancel"}, "test:2: set Radius=\"0\": refused by the dialog; the macro stops and the dialog is cancelled"},
        {"a value while a prompt waits", "_TestTwoPoints\npoint 0,0,0\nset Radius=-1\ndialog OK\npoint 1,0,0\n",
         {"Radius=-1"}, {"Cancel"}, "test:3: set Radius=\"-1\": refused by the dialog; the macro stops"},
        {"a button nobody has", "set Radius=2\ndialog Close\nset Radius=3\n", {"Close"}, {"Radius=2", "Cancel"},
         "test:2: dialog Close: refused by the dialog; the macro stops"},
    };
    TwoPoints command;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zh::ClearInputLog();
        PickyDialog dialog;
        dialog.refused = c.refused;
        zh::RegisterDialogTarget(&dialog);
        EXPECT_FALSE(zh::RunMacro(c.macro, "test"));
        zh::UnregisterDialogTarget(&dialog);
        EXPECT_EQ(dialog.taken, c.taken);
        EXPECT_TRUE(LogHas(c.logged));
    }
    // A person's refused line is logged and the person goes on.
    zh::ClearInputLog();
    PickyDialog dialog;
    dialog.refused = {"Radius=0"};
    zh::RegisterDialogTarget(&dialog);
    PersonDriver person;
    person.AppendMacro("set Radius=0\nset Radius=2\n", "typed");
    {
        zh::InputDriverScope scope(person);
        zh::InputItem item;
        while (person.NextItem(item)) zh::RunTopLevelItem(item);
    }
    zh::UnregisterDialogTarget(&dialog);
    EXPECT_EQ(dialog.taken, std::vector<std::string>{"Radius=2"});
    EXPECT_TRUE(LogHas("typed:1: set Radius=\"0\": refused by the dialog"));
    EXPECT_FALSE(LogHas("the macro stops"));
}

TEST_F(MacroRun, AMessageBoxTakesTheMacrosAnswerElseItsDefaultAndTheMacroStops)
{
    AskCommand ask;
    TwoPoints after;
    using B = zh::BoxButton;
    struct Row {
        std::vector<B> buttons;
        B defaultButton;
        const char* answer;  // the line after the command; "" for none
        B chosen;
        bool ok;          // the macro ran clean
        bool wentOn;      // the command after it ran
    };
    const Row rows[] = {
        {{B::OK}, B::None, "answer OK", B::OK, true, true},
        {{B::Yes, B::No}, B::None, "answer no", B::No, true, true},
        {{B::Retry, B::Cancel}, B::Cancel, "answer Retry", B::Retry, true, true},
        {{B::OK}, B::None, "", B::OK, false, false},
        {{B::Yes, B::No, B::Cancel}, B::Cancel, "", B::Cancel, false, false},
        // A button the box does not offer: its default, and the macro stops.
        {{B::Yes, B::No}, B::No, "answer OK", B::No, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        ask.buttons = row.buttons;
        ask.defaultButton = row.defaultButton;
        zh::ClearInputLog();
        zh::App::ClearPrintedTexts();
        const std::string macro =
            std::string("_TestAsk2\n") + row.answer + "\n_TestTwoPoints\npoint 0,0,0\npoint 1,0,0\n";
        EXPECT_EQ(zh::RunMacro(macro, "m"), row.ok);
        EXPECT_EQ(ask.answer, row.chosen);
        EXPECT_EQ(ask.modalShown, 0);
        const std::string printed = Printed();
        EXPECT_NE(printed.find("error box \"Fillet\""), std::string::npos) << printed;
        EXPECT_NE(printed.find("  The ball cannot reach\n  the strip.\n"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Command: _TestTwoPoints") != std::string::npos, row.wentOn) << printed;
    }
    // A person at the window gets the modal box.
    struct Person : zh::InputDriver {
        bool NextItem(zh::InputItem&) override { return false; }
        bool PersonAnswers() const override { return true; }
    } person;
    zh::InputDriverScope scope(person);
    EXPECT_EQ(RhinoApp().RunScript(u"_TestAsk2"), true);
    EXPECT_EQ(ask.modalShown, 1);
    EXPECT_EQ(ask.answer, B::Cancel);
}

// Shows the box a refused build shows and tells the host its build was
// refused (a feature command's OK, or a command that builds once as it
// runs).
void ShowRefusal()
{
    zh::MessageBoxRequest request;
    request.icon = zh::BoxIcon::Critical;
    request.title = "Fillet";
    request.text = "The corner cannot be closed\nwith curvature continuity.";
    zh::ShowMessageBox(request, nullptr);
    zh::ReportRefusedBuild();
}

// A dialog whose OK builds, refused while `refuse` is set, and whose
// Preview shows a refusal's box without refusing a final build.
struct BuildingDialog : zh::DialogTarget {
    bool refuse = true;
    std::vector<std::string> taken;
    bool OnDialogItem(const zh::InputItem& item) override
    {
        taken.push_back(item.kind == zh::InputKind::Dialog ? item.name : item.name + "=" + item.value);
        if (item.kind == zh::InputKind::Set && item.name == "Continuity") refuse = item.value == "2";
        if (item.kind == zh::InputKind::Dialog && item.name == "Preview" && refuse) {
            zh::MessageBoxRequest request;
            request.title = "Preview";
            request.text = "Not built.";
            zh::ShowMessageBox(request, nullptr);
        }
        if (item.kind == zh::InputKind::Dialog && item.name == "OK" && refuse) ShowRefusal();
        return true;
    }
};

// Builds once as it runs, refused.
class RefusedBuildCommand : public CRhinoCommand {
public:
    RefusedBuildCommand()
        : CRhinoCommand(u"TestRefusedBuild", ON_UuidFromString("0b8f5e3a-7c21-4d6e-9a4f-1e2d3c4b5a6a"))
    {
    }
    result RunCommand(const CRhinoCommandContext&) override
    {
        ShowRefusal();
        return failure;
    }
};

TEST_F(MacroRun, ARefusedFinalBuildEndsTheMacroAtTheItemThatAskedForItAsAFailedScript)
{
    // The refusal names the item's line and the box's text; nothing after
    // it runs (the two-point command stands for a save); a dialog still
    // open is cancelled. A preview's box answered, then a setting that
    // builds and a good OK, run on.
    struct Case {
        const char* what;
        const char* macro;
        bool ok;
        std::vector<std::string> taken;  // by the dialog
        const char* logged;              // "" for nothing
    } cases[] = {
        {"an OK at top level, its box answered", "set Radius=5\ndialog OK\nanswer OK\n_TestTwoPoints\npoint 0,0,0\n"
         "point 1,0,0\n", false, {"Radius=5", "OK", "Cancel"},
         "test:2: dialog OK: the build was refused (The corner cannot be closed with curvature continuity.); the "
         "macro stops and the dialog is cancelled"},
        {"an OK at top level, its box not answered", "dialog OK\n_TestTwoPoints\npoint 0,0,0\npoint 1,0,0\n", false,
         {"OK", "Cancel"}, "test:1: dialog OK: the build was refused (The corner cannot be closed"},
        {"an OK while a prompt waits", "_TestTwoPoints\npoint 0,0,0\ndialog OK\nanswer OK\npoint 1,0,0\n"
         "_TestTwoPoints\n", false, {"OK", "Cancel"}, "test:3: dialog OK: the build was refused (The corner"},
        {"a command that builds as it runs", "_TestRefusedBuild\nanswer OK\n_TestTwoPoints\npoint 0,0,0\n"
         "point 1,0,0\n", false, {"Cancel"}, "test:1: _TestRefusedBuild: the build was refused (The corner cannot"},
        {"a preview's box answered, then a good OK", "dialog Preview\nanswer OK\nset Continuity=1\ndialog OK\n"
         "_TestTwoPoints\npoint 0,0,0\npoint 1,0,0\n", true, {"Preview", "Continuity=1", "OK"}, ""},
    };
    TwoPoints command;
    RefusedBuildCommand refusing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zh::ClearInputLog();
        zh::App::ClearPrintedTexts();
        BuildingDialog dialog;
        zh::RegisterDialogTarget(&dialog);
        EXPECT_EQ(zh::RunMacro(c.macro, "test"), c.ok);
        zh::UnregisterDialogTarget(&dialog);
        EXPECT_EQ(dialog.taken, c.taken);
        const std::string printed = Printed();
        if (*c.logged) {
            EXPECT_TRUE(LogHas(c.logged)) << printed;
        }
        // The command after the refusal never ran; one asked for after a
        // good OK ran.
        EXPECT_EQ(printed.find("End of line: point 1,0,0") != std::string::npos, c.ok) << printed;
    }
    // A person at the window sees the box and goes on: nothing is logged.
    zh::ClearInputLog();
    BuildingDialog dialog;
    zh::RegisterDialogTarget(&dialog);
    PersonDriver person;
    person.AppendMacro("dialog OK\nset Radius=2\n", "typed");
    {
        zh::InputDriverScope scope(person);
        zh::InputItem item;
        while (person.NextItem(item)) EXPECT_TRUE(zh::RunTopLevelItem(item));
    }
    zh::UnregisterDialogTarget(&dialog);
    EXPECT_EQ(dialog.taken, (std::vector<std::string>{"OK", "Radius=2"}));
    EXPECT_TRUE(zh::InputLog().empty());
}

// Opens one file dialog, as an export does, and keeps what it was given.
class ChooseFileCommand : public CRhinoCommand {
public:
    ChooseFileCommand() : CRhinoCommand(u"TestChooseFile", ON_UuidFromString("0b8f5e3a-7c21-4d6e-9a4f-1e2d3c4b5a63")) {}
    zh::FileChoice choice = zh::FileChoice::Person;
    std::string path = "unset";
    result RunCommand(const CRhinoCommandContext&) override
    {
        choice = zh::ChooseFileByMacro("Export Options", path);
        return success;
    }
};

TEST_F(MacroRun, AFileDialogTakesTheMacrosPathOrCancelElseItIsCancelledAndTheMacroStops)
{
    ChooseFileCommand choose;
    TwoPoints after;
    using C = zh::FileChoice;
    struct Row {
        const char* next;  // the line after the command; "" for none
        C choice;
        const char* path;
        bool ok;      // the macro ran clean
        bool wentOn;  // the command after it ran
    };
    const Row rows[] = {
        {"string \"/tmp/opts/options.txt\"", C::Chosen, "/tmp/opts/options.txt", true, true},
        {"string \"/tmp/Größe \\\"neu\\\".txt\"", C::Chosen, "/tmp/Größe \"neu\".txt", true, true},
        {"!", C::Cancelled, "", true, true},
        // An empty path chooses nothing, as a cancelled dialog does.
        {"string \"\"", C::Cancelled, "", true, true},
        // No answer: cancelled, and the macro stops there.
        {"", C::Cancelled, "", false, false},
        {"answer OK", C::Cancelled, "", false, false},
        {"point 1,2,3", C::Cancelled, "", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.next);
        zh::ClearInputLog();
        zh::App::ClearPrintedTexts();
        const std::string macro =
            std::string("_TestChooseFile\n") + row.next + "\n_TestTwoPoints\npoint 0,0,0\npoint 1,0,0\n";
        EXPECT_EQ(zh::RunMacro(macro, "m"), row.ok);
        EXPECT_EQ(choose.choice, row.choice);
        EXPECT_EQ(choose.path, row.path);
        const std::string printed = Printed();
        EXPECT_NE(printed.find("file dialog \"Export Options\"\n"), std::string::npos) << printed;
        if (row.choice == C::Chosen) {
            EXPECT_NE(printed.find(std::string("file dialog \"Export Options\": ") + row.path + "\n"), std::string::npos)
                << printed;
        } else if (row.ok) {
            EXPECT_NE(printed.find("file dialog \"Export Options\": cancelled\n"), std::string::npos) << printed;
        } else {
            EXPECT_TRUE(LogHas("m:1: the file dialog \"Export Options\" is not answered by a \"string\" item or "
                               "\"!\"; it is cancelled and the macro stops"))
                << printed;
        }
        EXPECT_EQ(printed.find("Command: _TestTwoPoints") != std::string::npos, row.wentOn) << printed;
    }
    // Without a macro run (a person at the window, or input queued for the
    // headless getters alone) the caller shows its own dialog, and no item
    // is taken.
    struct Person : zh::InputDriver {
        bool NextItem(zh::InputItem&) override { return false; }
        bool PersonAnswers() const override { return true; }
    } person;
    {
        zh::InputDriverScope scope(person);
        EXPECT_FALSE(zh::MacroRuns());
        std::string path = "unset";
        EXPECT_EQ(zh::ChooseFileByMacro("Import", path), C::Person);
        EXPECT_TRUE(path.empty());
    }
    Queue("string \"/tmp/a.txt\"\n");
    EXPECT_FALSE(zh::MacroRuns());
    std::string path;
    EXPECT_EQ(zh::ChooseFileByMacro("Import", path), C::Person);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u) << "the queued item stays";
}

TEST_F(MacroRun, AnswerItemsNameTheBoxsButtonsAndWriteBack)
{
    struct Row {
        const char* line;
        const char* button;  // "" where the line breaks the grammar
    };
    const Row rows[] = {{"answer OK", "OK"},         {"ANSWER yes", "Yes"},  {"answer no", "No"},
                        {"answer Cancel", "Cancel"}, {"answer RETRY", "Retry"}, {"answer ignore", "Ignore"},
                        {"answer Abort", ""},        {"answer Save", ""},    {"answer", ""},
                        {"answer OK Cancel", ""},    {"answer \"OK\"", "OK"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const zh::MacroParseResult r = zh::ParseMacro(row.line, "m");
        if (*row.button == '\0') {
            EXPECT_TRUE(r.items.empty());
            ASSERT_EQ(r.messages.size(), 1u);
            EXPECT_EQ(r.messages[0].rfind("m:1: answer", 0), 0u) << r.messages[0];
            continue;
        }
        ASSERT_EQ(r.items.size(), 1u);
        EXPECT_EQ(r.items[0].kind, zh::InputKind::Answer);
        EXPECT_EQ(r.items[0].name, row.button);
        EXPECT_EQ(zh::BoxButtonNamed(r.items[0].name), zh::BoxButtonNamed(row.button));
        EXPECT_EQ(zh::WriteMacroItem(r.items[0]), std::string("answer ") + row.button);
    }
}

TEST_F(MacroRun, AnAnswerThatNoBoxWaitsForIsDropped)
{
    TwoPoints command;
    EXPECT_FALSE(zh::RunMacro("answer OK\n", "m"));
    EXPECT_TRUE(LogHas("m:1: answer OK: no message box waits for an answer; dropped"));
    zh::ClearInputLog();
    EXPECT_FALSE(zh::RunMacro("_TestTwoPoints\nanswer Yes\npoint 0,0,0\npoint 1,0,0\n", "m"));
    EXPECT_TRUE(LogHas("m:2: answer Yes: no message box waits for an answer; dropped"));
    EXPECT_EQ(LogCount(), 1);
}

TEST_F(MacroRun, WhatTheHostWaitsInNamesTheCommandAndThePrompt)
{
    EXPECT_EQ(zh::WaitingIn(), "no command");
    // Asked while the getter waits for its item.
    struct Watch : zh::ScriptQueue {
        std::vector<std::string> seen;
        bool NextItem(zh::InputItem& item) override
        {
            seen.push_back(zh::WaitingIn());
            return ScriptQueue::NextItem(item);
        }
    } watch;
    watch.AppendMacro("point 0,0,0\npoint 1,0,0\n");
    TwoPoints command;
    {
        zh::InputDriverScope scope(watch);
        EXPECT_TRUE(RhinoApp().RunScript(u"_TestTwoPoints"));
    }
    ASSERT_EQ(watch.seen.size(), 2u);
    EXPECT_EQ(watch.seen[0], "the command TestTwoPoints, the prompt \"Start of line\"");
    EXPECT_EQ(watch.seen[1], "the command TestTwoPoints, the prompt \"End of line\"");
    EXPECT_EQ(zh::WaitingIn(), "no command");
}

TEST_F(MacroRun, MacroFilesThatAreNoFilesOrTooLongAreRefusedWithAMessage)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zh_ui_macro_files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A folder, through the file reader and through the script command.
    EXPECT_FALSE(zh::RunMacroFile(dir.string()));
    EXPECT_TRUE(LogHas("is a folder, not a macro file"));
    zh::ClearInputLog();
    EXPECT_FALSE(zh::RunMacro("_ReadCommandFile \"" + dir.string() + "\"\n", "m"));
    EXPECT_TRUE(LogHas("is a folder, not a macro file"));
    // A device without end, and a pipe nobody writes to, are refused before
    // anything is read: at once, not at the bound or the time limit.
    zh::SetMaxMacroFileBytes(1 << 20);
    zh::ClearInputLog();
    double seconds = SecondsOf([&] { EXPECT_FALSE(zh::RunMacro("_ReadCommandFile /dev/zero\n", "m")); });
    EXPECT_TRUE(LogHas("/dev/zero: not a regular file (a device, pipe or socket); not run"));
    EXPECT_LT(seconds, 5.0);
    const std::string fifo = (dir / "pipe.zhm").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& macro : {"_ReadCommandFile \"" + fifo + "\"\n", std::string()}) {
        zh::ClearInputLog();
        seconds = SecondsOf([&] { EXPECT_FALSE(macro.empty() ? zh::RunMacroFile(fifo) : zh::RunMacro(macro, "m")); });
        EXPECT_TRUE(LogHas("pipe.zhm: not a regular file (a device, pipe or socket); not run")) << macro;
        EXPECT_LT(seconds, 5.0);
    }
    // A file of the bound's size runs; one byte more does not.
    const std::string path = (dir / "long.zhm").string();
    const auto write = [&](size_t bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string head = "_New\n";
        out << head << std::string(bytes - head.size(), '\n');
    };
    zh::SetMaxMacroFileBytes(100000);
    write(100000);
    zh::ClearInputLog();
    EXPECT_TRUE(zh::RunMacroFile(path));
    write(100001);
    EXPECT_FALSE(zh::RunMacroFile(path));
    EXPECT_TRUE(LogHas("long.zhm: longer than the largest macro file read (100000 bytes); not run"));
    std::filesystem::remove_all(dir);
}

TEST_F(MacroRun, RunningOutOfMemoryInAMacroFileIsReported)
{
    struct Greedy : CRhinoCommand {
        Greedy() : CRhinoCommand(u"TestGreedy", ON_UuidFromString("0b8f5e3a-7c21-4d6e-9a4f-1e2d3c4b5a63")) {}
        result RunCommand(const CRhinoCommandContext&) override { throw std::bad_alloc(); }
    } greedy;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zh_ui_macro_memory";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "greedy.zhm").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "_TestGreedy\n_New\n";
    }
    EXPECT_FALSE(zh::RunMacroFile(path));
    EXPECT_TRUE(LogHas("TestGreedy: out of memory; the command is stopped"));
    EXPECT_EQ(RhinoApp().InCommand(), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(MacroRun, AScriptLineOfManyTokensRunsInTimeLinearInItsLength)
{
    // Quadratic work would take minutes here (each command copied the
    // tokens after it: 9 s for 40,000); linear work well under a second.
    std::string undo;
    for (int i = 0; i < 200000; ++i) undo += "_Undo ";
    double seconds = SecondsOf([&] { RhinoApp().RunScript(zh::Utf8ToUtf16(undo).c_str()); });
    EXPECT_LT(seconds, 3.0);
    // 100 MB of blanks: a few passes over the text (under 2 s here).
    const std::string blanks(100u << 20, ' ');
    seconds = SecondsOf([&] { EXPECT_FALSE(RhinoApp().RunScript(zh::Utf8ToUtf16(blanks).c_str())); });
    EXPECT_LT(seconds, 20.0);
}

}  // namespace
