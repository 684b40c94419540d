// The command table and the command line: finding commands, running them
// from scripts and macros, the host's own commands, idle between items,
// prompt, captured prints, and macros that go wrong.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/tests/UiTestSupport.h"

namespace {

class CommandLine : public UiTest::Fixture {};

// Records command and idle events in one list, so their order shows.
struct EventLog : CRhinoEventWatcher, CRhinoIsIdle {
    std::vector<std::string> events;
    EventLog() : CRhinoIsIdle(ON_UuidFromString("3b1d9e27-6c4a-4f08-9e2d-7a5c1b3f8e61"))
    {
        CRhinoEventWatcher::Register();
        CRhinoIsIdle::Register();
    }
    ~EventLog() override
    {
        CRhinoEventWatcher::UnRegister();
        CRhinoIsIdle::UnRegister();
    }
    void OnBeginCommand(const CRhinoCommand& c, const CRhinoCommandContext&) override
    {
        events.push_back("begin " + ON_wString(c.EnglishCommandName()).ToUtf8());
    }
    void OnEndCommand(const CRhinoCommand& c, const CRhinoCommandContext&, CRhinoCommand::result rc) override
    {
        events.push_back("end " + ON_wString(c.EnglishCommandName()).ToUtf8() + " " + std::to_string(rc));
    }
    void Notify(const CRhinoIsIdle::CParameters&) override { events.push_back("idle"); }
};

// A command that asks for two points and adds a line between them, as a
// person would draw one.
class LineCommand : public CRhinoCommand {
public:
    LineCommand() : CRhinoCommand(u"TestLine", ON_UuidFromString("8e2a4c61-3d5f-4b7a-9c1e-2f4a6b8d0c11"), u"Linie") {}
    std::vector<std::string> prompts;
    int inCommand = -1;
    result RunCommand(const CRhinoCommandContext& context) override
    {
        inCommand = RhinoApp().InCommand();
        CRhinoGetPoint first;
        first.SetCommandPrompt(u"Start of line");
        if (first.GetPoint() != CRhinoGet::point) return first.CommandResult();
        CRhinoGetPoint second;
        second.SetCommandPrompt(u"End of line");
        if (second.GetPoint() != CRhinoGet::point) return second.CommandResult();
        CRhinoDoc* doc = context.Document();
        const unsigned int record = doc->BeginUndoRecordEx(u"Line");
        doc->AddCurveObject(ON_LineCurve(first.Point(), second.Point()));
        doc->EndUndoRecord(record);
        return success;
    }
};

TEST_F(CommandLine, TableFindsByEitherNameAndRefusesADuplicate)
{
    LineCommand line;
    LineCommand again;
    EXPECT_TRUE(line.IsInCommandTable());
    EXPECT_FALSE(again.IsInCommandTable());
    CRhinoCommandManager& m = RhinoApp().CommandManager();
    EXPECT_EQ(m.FindCommand(u"TestLine"), &line);
    EXPECT_EQ(m.FindCommand(u"testline"), &line);
    EXPECT_EQ(m.FindCommand(u"Linie"), &line);
    EXPECT_EQ(m.FindCommand(u"Nope"), nullptr);
    ON_ClassArray<ON_wString> names;
    ON_ClassArray<ON_wString> local;
    ASSERT_EQ(m.GetCommandNames(names, false, true), m.GetCommandNames(local, true, true));
    // The host's commands come first, in their order, then ours.
    const char16_t* host[] = {u"New", u"Open", u"Save", u"SaveAs", u"Undo", u"Redo",
                              u"ViewportTabs", u"SetDisplayMode", u"Zoom"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(names[i].ToUtf8(), ON_wString(host[i]).ToUtf8());
    EXPECT_EQ(names[names.Count() - 1].ToUtf8(), "TestLine");
    EXPECT_EQ(local[local.Count() - 1].ToUtf8(), "Linie");
}

TEST_F(CommandLine, MacroRunsACommandWithIdleBetweenItemsOnly)
{
    LineCommand line;
    EventLog log;
    const int objects = static_cast<int>(doc->ObjectTable().size());
    EXPECT_TRUE(zh::RunMacro("_TestLine\npoint 0,0,0\npoint 1,0,0\nidle\n", "m"));
    EXPECT_EQ(static_cast<int>(doc->ObjectTable().size()), objects + 1);
    EXPECT_EQ(line.inCommand, 1);
    EXPECT_EQ(RhinoApp().InCommand(), 0);
    // One idle after the command (its points were read inside it), one for
    // the "idle" item and one after it.
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin TestLine", "end TestLine 0", "idle", "idle", "idle"}));
}

// The listener sees each of the macro's items before it is used, those the
// command's getters take included, while the command runs.
TEST_F(CommandLine, MacroItemListenerSeesEveryItemBeforeItIsUsed)
{
    LineCommand line;
    std::vector<std::string> seen;
    zh::SetMacroItemListener([&seen, this](const zh::InputItem& item) {
        seen.push_back(item.Describe() + " @" + std::to_string(item.line) + " objects " +
                       std::to_string(doc->ObjectTable().size()) + " in " + std::to_string(RhinoApp().InCommand()));
    });
    const size_t objects = doc->ObjectTable().size();
    const bool ok = zh::RunMacro("_TestLine\npoint 0,0,0\npoint 1,0,0\nidle\n", "m");
    zh::SetMacroItemListener(nullptr);
    EXPECT_TRUE(ok);
    ASSERT_EQ(seen.size(), 4u);
    const std::string count = std::to_string(objects);
    EXPECT_EQ(seen[0].substr(seen[0].find(" @")), " @1 objects " + count + " in 0") << seen[0];
    EXPECT_EQ(seen[1].substr(seen[1].find(" @")), " @2 objects " + count + " in 1") << seen[1];
    EXPECT_EQ(seen[2].substr(seen[2].find(" @")), " @3 objects " + count + " in 1") << seen[2];
    // The line was added before the last item was handed out.
    EXPECT_EQ(seen[3].substr(seen[3].find(" @")), " @4 objects " + std::to_string(objects + 1) + " in 0") << seen[3];
    // Removed, it is told nothing more.
    EXPECT_TRUE(zh::RunMacro("idle\n", "m"));
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(CommandLine, ScriptArgumentsAreTheCommandsFirstInput)
{
    LineCommand line;
    const int objects = static_cast<int>(doc->ObjectTable().size());
    EXPECT_TRUE(RhinoApp().RunScript(0, u"_-Linie 0,0,0 \"2,0,0\" _Undo", 0));
    // The line was drawn and undone by the token left after it.
    EXPECT_EQ(static_cast<int>(doc->ObjectTable().size()), objects);
    EXPECT_EQ(doc->RedoRecordCount(), 1);
}

TEST_F(CommandLine, AStringPromptTakesTheScriptsPathArgument)
{
    struct StartByPath : CRhinoCommand {
        StartByPath() : CRhinoCommand(u"ZorTestStart", ON_UuidFromString("7b9d1f35-6a8c-4e0f-b2d4-5e7f9a1b3c71")) {}
        std::string path;
        result RunCommand(const CRhinoCommandContext&) override
        {
            CRhinoGetString gs;
            gs.SetCommandPrompt(u"Enter Orvane command name");
            if (gs.GetString() != CRhinoGet::string) return gs.CommandResult();
            path = ON_wString(gs.String()).ToUtf8();
            return success;
        }
    } command;
    EventLog log;
    EXPECT_TRUE(RhinoApp().RunScript(u"!ZorTestStart zorCmd/surfaces/Fillet"));
    EXPECT_EQ(command.path, "zorCmd/surfaces/Fillet");
    // Without the argument the prompt reads the macro's next item.
    EXPECT_TRUE(zh::RunMacro("!ZorTestStart\nstring \"a b/c\"\n"));
    EXPECT_EQ(command.path, "a b/c");
    // And a cancel there ends the command with cancel.
    EXPECT_TRUE(zh::RunMacro("!ZorTestStart\n!\n"));
    EXPECT_EQ(log.events[log.events.size() - 2], "end ZorTestStart 1");
}

TEST_F(CommandLine, UnknownCommandPrintsAndAnswersNothing)
{
    EXPECT_EQ(zh::RunCommandByName(u"NoSuchCommand"), CRhinoCommand::nothing);
    ASSERT_FALSE(zh::App::PrintedTexts().empty());
    EXPECT_NE(zh::Utf16ToUtf8(zh::App::PrintedTexts().back()).find("Unknown command: NoSuchCommand"),
              std::string::npos);
    EXPECT_FALSE(RhinoApp().RunScript(u"!_Bogus"));
    EXPECT_TRUE(LogHas("Unknown command: Bogus"));
}

TEST_F(CommandLine, UndoAndRedoTakeOneRecordEach)
{
    for (int i = 0; i < 2; ++i) {
        const unsigned int r = doc->BeginUndoRecordEx(u"Add");
        doc->AddPointObject(ON_3dPoint(i, 0, 0));
        doc->EndUndoRecord(r);
    }
    const size_t objects = doc->ObjectTable().size();
    EventLog log;
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Undo"));
    EXPECT_EQ(doc->ObjectTable().size(), objects - 1);
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Undo"));
    EXPECT_EQ(doc->ObjectTable().size(), objects - 2);
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Redo"));
    EXPECT_EQ(doc->ObjectTable().size(), objects - 1);
    EXPECT_EQ(log.events.front(), "begin Undo");
    EXPECT_EQ(log.events[1], "end Undo 0");
    // Nothing left to redo after one more: nothing (2).
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Redo"));
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Redo"));
    EXPECT_EQ(log.events.back(), "end Redo 2");
}

TEST_F(CommandLine, NewSaveAsAndOpen)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zh_ui_command_line";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "two words.zh3dm").string();
    const size_t objects = doc->ObjectTable().size();
    EXPECT_TRUE(RhinoApp().RunScript(zh::Utf8ToUtf16("!_SaveAs \"" + file + "\"").c_str()));
    ASSERT_TRUE(std::filesystem::exists(file));
    // The new document may reuse the old one's memory: tell them apart by serial number.
    const unsigned int oldSerial = doc->RuntimeSerialNumber();
    EXPECT_TRUE(RhinoApp().RunScript(u"!_New"));
    CRhinoDoc* fresh = RhinoApp().ActiveDoc();
    EXPECT_NE(fresh->RuntimeSerialNumber(), oldSerial);
    EXPECT_TRUE(fresh->ObjectTable().empty());
    // Save of a document never saved has no name: cancel, nothing written.
    EventLog log;
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Save"));
    EXPECT_EQ(log.events.back(), "end Save 1");
    EXPECT_TRUE(zh::RunMacro("!_Open \"" + file + "\"\n"));
    EXPECT_EQ(RhinoApp().ActiveDoc()->ObjectTable().size(), objects);
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Save"));
    EXPECT_EQ(log.events.back(), "end Save 0");
    // Without a path headless answers cancel.
    EXPECT_TRUE(RhinoApp().RunScript(u"!_Open"));
    EXPECT_EQ(log.events.back(), "end Open 1");
    EXPECT_TRUE(RhinoApp().RunScript(u"!_SaveAs"));
    EXPECT_EQ(log.events.back(), "end SaveAs 1");
    std::filesystem::remove_all(dir);
}

TEST_F(CommandLine, ViewScripts)
{
    EXPECT_TRUE(RhinoApp().RunScript(u"_ViewportTabs _Hide"));
    EXPECT_FALSE(RhinoApp().AppSettings().AppearanceSettings().ViewportTabsVisibleAtStart());
    EXPECT_TRUE(RhinoApp().RunScript(u"_ViewportTabs _Show"));
    EXPECT_TRUE(RhinoApp().AppSettings().AppearanceSettings().ViewportTabsVisibleAtStart());

    EXPECT_TRUE(RhinoApp().RunScript(u"_SetDisplayMode _Viewport=_Active _Mode=_Shaded"));
    EXPECT_TRUE(RhinoApp().ActiveView()->ActiveViewport().DisplayModeIsShaded());
    EXPECT_TRUE(RhinoApp().RunScript(u"_SetDisplayMode _Viewport=_Active _Mode=Wireframe"));
    EXPECT_FALSE(RhinoApp().ActiveView()->ActiveViewport().DisplayModeIsShaded());

    // The active view by its name; an unknown name keeps it and is logged.
    EXPECT_TRUE(RhinoApp().RunScript(u"_SetActiveViewport _Top"));
    EXPECT_EQ(ON_wString(RhinoApp().ActiveView()->ActiveViewport().Name()), ON_wString(u"Top"));
    const size_t logged = zh::InputLog().size();
    RhinoApp().RunScript(u"_SetActiveViewport Side");
    EXPECT_EQ(ON_wString(RhinoApp().ActiveView()->ActiveViewport().Name()), ON_wString(u"Top"));
    EXPECT_GT(zh::InputLog().size(), logged);
    EXPECT_TRUE(RhinoApp().RunScript(u"_SetActiveViewport Perspective"));

    // Zoom Extents: every corner of the objects' box is seen inside the port.
    EXPECT_TRUE(RhinoApp().RunScript(u"'_Zoom _Extents"));
    const ON_Viewport& vp = RhinoApp().ActiveView()->ActiveViewport().VP();
    ON_Xform toScreen;
    ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::screen_cs, toScreen));
    int l, r, b, t;
    ASSERT_TRUE(vp.GetScreenPort(&l, &r, &b, &t));
    ON_3dPoint corners[8];
    ASSERT_TRUE(doc->TightBoundingBox(true).GetCorners(corners));
    for (const ON_3dPoint& c : corners) {
        const ON_3dPoint s = toScreen * c;
        EXPECT_GE(s.x, std::min(l, r));
        EXPECT_LE(s.x, std::max(l, r));
        EXPECT_GE(s.y, std::min(b, t));
        EXPECT_LE(s.y, std::max(b, t));
    }
    EXPECT_FALSE(RhinoApp().RunScript(u"_NoSuchHostCommand"));
    EXPECT_TRUE(LogHas("Unknown command: NoSuchHostCommand"));
}

TEST_F(CommandLine, CapturedPrintsAndPrompt)
{
    RhinoApp().CaptureCommandWindowPrint(true);
    RhinoApp().Print("first\n");
    RhinoApp().Print(u"second %d\n", 2);
    ON_ClassArray<ON_wString> lines;
    ASSERT_EQ(RhinoApp().CommandWindowCapturedStrings(lines, false), 2);
    EXPECT_EQ(lines[1], ON_wString(u"second 2\n"));
    ASSERT_EQ(RhinoApp().CommandWindowCapturedStrings(lines, true), 2);
    EXPECT_EQ(RhinoApp().CommandWindowCapturedStrings(lines, true), 0);
    RhinoApp().CaptureCommandWindowPrint(false);
    RhinoApp().Print("not kept\n");
    EXPECT_EQ(RhinoApp().CommandWindowCapturedStrings(lines, true), 0);

    struct Asking : CRhinoCommand {
        Asking() : CRhinoCommand(u"TestAsk", ON_UuidFromString("1c3e5a79-2b4d-4f6a-8c0e-3d5f7a9b1c21")) {}
        ON_wString prompt;
        int inCommand = 0;
        result RunCommand(const CRhinoCommandContext&) override
        {
            struct Probe : CRhinoGetString {
                ON_wString* prompt;
                int* inCommand;
            } gs;
            gs.SetCommandPrompt(u"Name");
            gs.prompt = &prompt;
            gs.inCommand = &inCommand;
            // Read the prompt as the command window would while it waits:
            // from a dialog item handled inside the wait.
            struct Reader : zh::DialogTarget {
                ON_wString* prompt;
                int* inCommand;
                bool OnDialogItem(const zh::InputItem&) override
                {
                    RhinoApp().GetCommandPrompt(*prompt);
                    *inCommand = RhinoApp().InCommand();
                    return true;
                }
            } reader;
            reader.prompt = &prompt;
            reader.inCommand = &inCommand;
            zh::RegisterDialogTarget(&reader);
            const CRhinoGet::result r = gs.GetString();
            zh::UnregisterDialogTarget(&reader);
            return r == CRhinoGet::string ? success : cancel;
        }
    } ask;
    EXPECT_TRUE(zh::RunMacro("!TestAsk\ndialog Preview\nstring \"x\""));
    EXPECT_EQ(ask.prompt, ON_wString(u"Name"));
    EXPECT_EQ(ask.inCommand, 1);
}

// A line the reader cannot read ends the macro there, as a line a dialog
// refuses does: the lines before it ran, none after it, and the run failed.
TEST_F(CommandLine, AnUnreadableLineEndsTheMacroThere)
{
    const struct {
        const char* macro;
        const char* logged;
    } cases[] = {
        {"_SelAll\ndialog Bogus\n_SelAll\n", "m:2: dialog Bogus: "},
        {"_SelAll\npoint 1,2\n_SelAll\nbogus\n", "m:2: point 1,2: "},
        {"_SelAll\nscreenshot a/b\n_SelAll\n", "m:2: screenshot a/b: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.macro);
        zh::ClearInputLog();
        zh::App::ClearPrintedTexts();
        EXPECT_FALSE(zh::RunMacro(c.macro, "m"));
        int runs = 0;
        for (const std::u16string& t : zh::App::PrintedTexts()) runs += zh::Utf16ToUtf8(t).find("selected") != std::string::npos;
        EXPECT_EQ(runs, 1) << "the line before ran, none after";
        ASSERT_EQ(LogCount(), 1);
        EXPECT_EQ(zh::InputLog()[0].rfind(c.logged, 0), 0u) << zh::InputLog()[0];
        EXPECT_NE(zh::InputLog()[0].find("; the macro stops"), std::string::npos);
    }
}

TEST_F(CommandLine, MacroFilesThatGoWrong)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zh_ui_macros";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string self = (dir / "self.macro").string();
    {
        std::ofstream out(self, std::ios::binary);
        out << "pick Rail\r\n_ReadCommandFile \"" << self << "\"\r\nbogus 1\r\n";
    }
    EXPECT_FALSE(zh::RunMacroFile(self));
    EXPECT_TRUE(LogHas("self.macro:1: pick \"Rail\": no command waits for input"));
    EXPECT_TRUE(LogHas("it starts itself"));
    EXPECT_TRUE(LogHas("self.macro:3: bogus 1: unknown keyword \"bogus\"; the macro stops"));
    EXPECT_FALSE(zh::RunMacroFile((dir / "missing.macro").string()));
    EXPECT_TRUE(LogHas("cannot read the macro file"));
    // A cancel at top level is dropped; so is a dialog item without a dialog.
    zh::ClearInputLog();
    EXPECT_FALSE(zh::RunMacro("!\ndialog OK\n"));
    EXPECT_EQ(LogCount(), 2);
    std::filesystem::remove_all(dir);
}

TEST_F(CommandLine, ACommandThatRunsItselfStops)
{
    struct Recursive : CRhinoCommand {
        Recursive() : CRhinoCommand(u"TestRecursive", ON_UuidFromString("5e7a9c13-4f6b-4d8e-a0b2-3c5d7e9f1a51")) {}
        int runs = 0;
        result RunCommand(const CRhinoCommandContext&) override
        {
            ++runs;
            RhinoApp().RunScript(u"_TestRecursive");
            return success;
        }
    } command;
    EXPECT_TRUE(RhinoApp().RunScript(u"_TestRecursive"));
    EXPECT_EQ(command.runs, 32);
    EXPECT_EQ(RhinoApp().InCommand(), 0);
    EXPECT_TRUE(LogHas("nested too deep"));
}

TEST_F(CommandLine, EmptyQueueInsideACommandCancelsIt)
{
    LineCommand line;
    EventLog log;
    EXPECT_FALSE(zh::RunMacro("_TestLine\npoint 0,0,0\n"));
    EXPECT_EQ(log.events[1], "end TestLine 1");
    EXPECT_TRUE(LogHas("no more input"));
}

// The scripts a plug-in types to open a named file and to quit: every call
// is kept in the record with its serial and echo mode, a quoted path is one
// argument, the closing Enter is no argument, and Exit asks the host to quit.
TEST_F(CommandLine, OpenByQuotedPathAndExitThroughScripts)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zh_ui_open_exit";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a door.zh3dm").string();
    ASSERT_TRUE(zh::App::SaveDocumentFile(zh::Utf8ToUtf16(path)));
    zh::App::NewDocument();
    zh::ClearScriptRecord();
    zh::ClearQuitRequests();
    int handled = 0;
    zh::SetQuitHandler([&handled] { ++handled; });
    EXPECT_TRUE(RhinoApp().RunScript(0, zh::Utf8ToUtf16("_-Open \"" + path + "\" _Enter").c_str(), 0));
    EXPECT_EQ(RhinoApp().ActiveDoc()->GetPathName().ToUtf8(), path);
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    RhinoApp().RunScript(0, u"!\n", 0);
    EXPECT_TRUE(RhinoApp().RunScript(7, u"!_Exit", 1));
    EXPECT_EQ(zh::QuitRequestCount(), 1);
    EXPECT_EQ(handled, 1);
    zh::SetQuitHandler(nullptr);
    EXPECT_TRUE(RhinoApp().RunScript(u"_Exit"));
    EXPECT_EQ(zh::QuitRequestCount(), 2);
    EXPECT_EQ(handled, 1);
    const std::vector<zh::ScriptRun>& record = zh::ScriptRecord();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0].script, zh::Utf8ToUtf16("_-Open \"" + path + "\" _Enter"));
    EXPECT_EQ(record[1].script, u"!\n");
    EXPECT_EQ(record[2].script, u"!_Exit");
    EXPECT_EQ(record[2].documentSerial, 7u);
    EXPECT_EQ(record[2].echoMode, 1);
    EXPECT_EQ(record[3].echoMode, 1);
    zh::ClearScriptRecord();
    zh::ClearQuitRequests();
    EXPECT_TRUE(zh::ScriptRecord().empty());
    std::filesystem::remove_all(dir);
}

// An open line built around a file name that holds a quote or a line break
// is not well formed: the whole script is refused, so no second command runs
// out of it and the document stays. Each line is the dash form with the name
// between quotes and the closing Enter, as a plug-in types it.
TEST_F(CommandLine, AMalformedOpenLineRunsNothing)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zh_ui_malformed_open";
    std::filesystem::create_directories(dir);
    const std::string door = (dir / "door.zh3dm").string();
    ASSERT_TRUE(zh::App::SaveDocumentFile(zh::Utf8ToUtf16(door)));
    CRhinoDoc* kept = zh::App::NewDocument();
    zh::ClearQuitRequests();
    int quits = 0;
    zh::SetQuitHandler([&quits] { ++quits; });
    const std::string names[] = {
        door + "\" _Exit \"x",       // the quote closes early, _Exit stands alone
        door + "\" _Exit",           // the last quote is left open
        door + "\"_Exit \"",         // a quoted text glued to the next word
        door + "\n_Exit",            // a line break inside the quotes
        door + "\r_Exit",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        zh::ClearInputLog();
        const std::string line = "_-Open \"" + name + "\" _Enter";
        EXPECT_FALSE(RhinoApp().RunScript(0, zh::Utf8ToUtf16(line).c_str(), 0));
        EXPECT_TRUE(LogHas("is refused"));
        EXPECT_EQ(RhinoApp().ActiveDoc(), kept);
        EXPECT_TRUE(RhinoApp().ActiveDoc()->GetPathName().IsEmpty());
    }
    // A quote inside an unquoted word is refused the same way.
    EXPECT_FALSE(RhinoApp().RunScript(0, zh::Utf8ToUtf16("_-Open " + door + "\" _Exit").c_str(), 0));
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    EXPECT_EQ(quits, 0);
    // The well-formed line still opens the file; Enter is no argument.
    EXPECT_TRUE(RhinoApp().RunScript(0, zh::Utf8ToUtf16("_-Open \"" + door + "\" _Enter").c_str(), 0));
    EXPECT_EQ(RhinoApp().ActiveDoc()->GetPathName().ToUtf8(), door);
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    zh::SetQuitHandler(nullptr);
    zh::ClearQuitRequests();
    zh::ClearScriptRecord();
    std::filesystem::remove_all(dir);
}

}  // namespace
