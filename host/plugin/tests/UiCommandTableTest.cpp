// The plug-in's UI commands and their table in the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUserQuestions.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorCommandNameStrategy.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"
#include "PlugInTestSupport.h"

namespace {

// Checks the registry of UI commands that the plug-in fills: paths, captions, icons, groups,
// hidden entries, and what happens when an entry is executed. The fixture registers the host
// commands and then asks for the table, and both live in singletons shared by the whole process,
// so a test that changes shared state puts it back. Small host commands declared here are run by
// name to observe what a pick does while another command is active. Deferred work shows only after
// zh::App::RunIdle(). The reduced table needs a child process, because the table is built once per
// process.
HevKrUiCommandList& UiCommandTableRoot() { return HevKrUiCommandList::GetInstance(); }

class UiTable : public ::testing::Test {
protected:
    // The environment variable has to be cleared before the first GetInstance() call, because the
    // table built then stays for the whole process. A value inherited from the shell would
    // otherwise decide the content for every later test. Printed texts are cleared last, so a test
    // sees only the lines it caused itself.
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        ZorCreateUiCommandsZorPlugin::GetInstance();
        zh::App::ClearPrintedTexts();
    }
    static std::string Caption(const char* path) {
        const HevKrRefPtr<HevKrUiCommand> command = UiCommandTableRoot().FindCommand(path);
        return command ? command->GetCaption() : "<missing " + std::string(path) + ">";
    }
    // A missing list gives a marker with its path, such as "<missing zorCmd/tools>", instead of a
    // null access. The failing comparison then names the list that was not found.
    static std::string ListCaption(const char* path) {
        const HevKrUiCommandList* list = UiCommandTableRoot().FindChildList(path);
        return list != nullptr ? list->GetCaption() : "<missing " + std::string(path) + ">";
    }
};

// A minimal host command whose name and translation the test chooses. Wrappers are built directly
// on it, so their caption, check state and execution can be tested without a real tool.
class UiCommandTableTestCommand : public ZorBaseCommand {
public:
    UiCommandTableTestCommand(std::u16string name, std::u16string translated)
        : ZorBaseCommand(std::move(name), u"x"), m_translated(std::move(translated)) {}
    // Category 2 is the one GetCommandCategoryName calls "Tools".
    int CommandCategory() const override { return 2; }
    std::u16string TranslatedName() const override { return m_translated; }
    result ExecuteCommand(const CRhinoCommandContext&) override {
        ++runs;
        return success;
    }
    // Counts the calls of the body, so a test can tell that a wrapper really reached its host
    // command.
    int runs = 0;

private:
    std::u16string m_translated;
};

}  // namespace

TEST_F(UiTable, RowsHaveTheirPathsCaptionsAndIcons) {
    // An empty icon means that the entry must report an empty icon path; it does not mean that the
    // icon goes unchecked. The paths are compared as strings, and no icon file is loaded here.
    const struct {
        const char* path;
        const char* caption;
        const char* icon;
    } rows[] = {
        {"document/new", "New", ":/icons/general/documentNew.svg"},
        {"document/saveAs", "Save as", ""},
        {"program/exit", "Exit", ""},
        // Captions that name the host program name zorhost.
        {"tools/commandprompt", "zorhost Command Prompt", ""},
        {"tools/options", "zorhost Options", ""},
        {"help/aboutCadSystem", "About zorhost", ":/icons/rhino/rhino.svg"},
        {"help/aboutOrvane", "About Orvane", ":/icons/ui/orvane_logo.svg"},
        {"view/zoomExtents", "Zoom extents", ":/icons/general/Zoom_to_and_Min-Max.svg"},
        {"view/mode/ToggleViewMode", "Swap Display Variant", ""},
        {"selection/chain", "Select chain with G1 continuity", ":/icons/general/selChainG1.svg"},
        {"zorCmd/analyses/toggleHighlights", "Toggle Highlights", ":/icons/commands/HighlightsShow.svg"},
        {"zorCmd/repeatLastCommand", "Repeat Last Command", ":/icons/commands/Repeat.svg"},
        // Wrappers of host commands: translated name, own icon or the default.
        {"zorCmd/surfaces/Fill", "Surface from Curves", ":/icons/commands/Fill.svg"},
        {"zorCmd/surfaces/EdgeFillet", "Edge Fillet", ":/icons/commands/EdgeFillet.svg"},
        {"zorCmd/other/ViewScale", "View scale", ":/icons/general/Compress_Stretch_view.svg"},
        {"zorCmd/analyses/Highlights", "Shaded Analyses", ":/icons/commands/Highlights.svg"},
    };
    for (const auto& row : rows) {
        const HevKrRefPtr<HevKrUiCommand> command = UiCommandTableRoot().FindCommand(row.path);
        // A missing entry ends the test here, because the next lines dereference the command.
        // Wrong captions or icons only record a failure, so one run reports all of them.
        ASSERT_TRUE(command) << row.path;
        EXPECT_EQ(command->GetCaption(), row.caption) << row.path;
        EXPECT_EQ(command->GetIconPath(), row.icon) << row.path;
    }
}

TEST_F(UiTable, EveryHostCommandHasAWrapperAtItsPath) {
    int wrappers = 0;
    for (auto walk = UiCommandTableRoot().begin(); walk != UiCommandTableRoot().end(); ++walk) {
        // The type check counts as 0 or 1, so the sum is the number of wrappers met on the walk.
        wrappers += HevKrIsA<CommandoCommand>(walk.GetCommand().Get());
    }
    // 63 in the own list and their 8 partners.
    EXPECT_EQ(wrappers, 71);
    // The total alone would not notice a wrapper filed under a wrong path. This loop looks up each
    // registered host command by its own category path and expects a wrapper there.
    for (const ZorBaseCommand* command : ZorCommandList()) {
        EXPECT_TRUE(HevKrIsA<CommandoCommand>(UiCommandTableRoot().FindCommand(command->CategoryPath()).Get())) << command->CategoryPath();
    }
}

TEST_F(UiTable, GroupCaptions) {
    EXPECT_EQ(ListCaption("zorCmd"), "Orvane Commands");
    EXPECT_EQ(ListCaption("zorCmd/other"), "Other commands");
    EXPECT_EQ(ListCaption("zorCmd/tools"), "Tools");
    EXPECT_EQ(ListCaption("zorCmd/surfaces"), "Surfaces");
    EXPECT_EQ(ListCaption("zorCmd/curves"), "Curves");
    EXPECT_EQ(ListCaption("zorCmd/analyses"), "Analyses");
    EXPECT_EQ(ListCaption("document"), "Document");
    EXPECT_EQ(ListCaption("view/mode"), "Display variants");
    // "parametric" holds what the update commands add, and only that: no
    // list or entry is made for a caption alone.
    const HevKrUiCommandList* parametric = UiCommandTableRoot().FindChildList("parametric");
    // The list is dereferenced below, so a missing group has to end the test here.
    ASSERT_NE(parametric, nullptr);
    std::set<std::string> names;
    for (const auto& entry : parametric->GetEntries()) names.insert(entry.first);
    // Comparing whole sets finds an extra entry as well as a missing one, and does not depend on
    // the order of the entries.
    EXPECT_EQ(names, (std::set<std::string>{"updateAll", "updateStep"}));
}

// The same table is walked twice, once with hidden entries and once without. The selection
// commands have to appear in the first walk and be absent from the second, which shows that they
// exist and are merely hidden.
TEST_F(UiTable, SelectionIsHiddenFromWalksThatSkipHidden) {
    std::set<std::string> seen;
    std::set<std::string> seenSkipping;
    for (auto walk = UiCommandTableRoot().begin(false); walk != UiCommandTableRoot().end(); ++walk) {
        seen.insert(walk.GetCommand()->GetPath());
    }
    for (auto walk = UiCommandTableRoot().begin(true); walk != UiCommandTableRoot().end(); ++walk) {
        seenSkipping.insert(walk.GetCommand()->GetPath());
    }
    for (const char* path : {"selection/chain", "selection/fence", "selection/All"}) {
        EXPECT_EQ(seen.count(path), 1u) << path;
        EXPECT_EQ(seenSkipping.count(path), 0u) << path;
    }
    // An ordinary command must survive the skipping walk. Without this check, a walk that returned
    // nothing would pass the loop above.
    EXPECT_EQ(seenSkipping.count("document/new"), 1u);
}

// SetUp has already built the table, so both calls here are repeats. The same object must come
// back, and the entry for "document/new" must be the identical command and not an equal one from a
// second build.
TEST_F(UiTable, BuiltOncePerProcess) {
    const ZorCreateUiCommandsZorPlugin* first = &ZorCreateUiCommandsZorPlugin::GetInstance();
    const HevKrRefPtr<HevKrUiCommand> before = UiCommandTableRoot().FindCommand("document/new");
    EXPECT_EQ(&ZorCreateUiCommandsZorPlugin::GetInstance(), first);
    EXPECT_EQ(UiCommandTableRoot().FindCommand("document/new"), before);
}

TEST_F(UiTable, MacroCommandRunsItsMacroOnTheCommandLine) {
    // "!ZorUndoRedoToggle" reaches the plug-in's own host command.
    // Its body alternates undo and redo: the undo-next flag flips each run.
    ASSERT_TRUE(UiCommandTableRoot().FindCommand("document/undoRedo"));
    // The flag is shared by the process and may have either value at this point, so the test
    // compares with the value it finds. The second run flips it back and leaves the state as it
    // was.
    const bool undoNext = HevKrCommand::GetUndoRedoToggle();
    UiCommandTableRoot().FindCommand("document/undoRedo")->Execute();
    EXPECT_EQ(HevKrCommand::GetUndoRedoToggle(), !undoNext);
    UiCommandTableRoot().FindCommand("document/undoRedo")->Execute();
    EXPECT_EQ(HevKrCommand::GetUndoRedoToggle(), undoNext);
}

// Executing "document/new" only queues its macro. The serial number identifies the active
// document: it stays the same right after Execute() and differs once the idle call has run the
// macro.
TEST_F(UiTable, DeferredMacroRunsAtTheNextIdle) {
    const unsigned int before = RhinoApp().ActiveDoc()->RuntimeSerialNumber();
    ASSERT_TRUE(UiCommandTableRoot().FindCommand("document/new"));
    UiCommandTableRoot().FindCommand("document/new")->Execute();
    EXPECT_EQ(RhinoApp().ActiveDoc()->RuntimeSerialNumber(), before);
    zh::App::RunIdle();
    EXPECT_NE(RhinoApp().ActiveDoc()->RuntimeSerialNumber(), before);
}

namespace {
// A command that, while it runs, has the user pick "document/new".
class PickNewWhileRunning : public ZorBaseCommand {
public:
    PickNewWhileRunning() : ZorBaseCommand(u"PickNewWhileRunning", u"PickNewWhileRunning") {}
    int CommandCategory() const override { return 2; }
    std::u16string TranslatedName() const override { return EnglishName(); }
    // The pick happens inside the running body, and the serial number is compared before the body
    // returns. A document replaced at once would be noticed here, where the caller could not tell
    // when it changed.
    result ExecuteCommand(const CRhinoCommandContext&) override {
        const unsigned int before = RhinoApp().ActiveDoc()->RuntimeSerialNumber();
        HevKrUiCommandList::GetInstance().FindCommand("document/new")->Execute();
        docKeptWhileRunning = RhinoApp().ActiveDoc()->RuntimeSerialNumber() == before;
        return success;
    }
    // Starts as false, so the test also fails if the command body never ran.
    bool docKeptWhileRunning = false;
};
}  // namespace

TEST_F(UiTable, DeferredMacroWaitsForTheRunningCommandToEnd) {
    // Constructing the object is enough for the host to find it by name, so it must exist before
    // the call below. The name on the command line carries the prefix "Zor", which the constructor
    // argument does not have.
    PickNewWhileRunning command;
    const unsigned int before = RhinoApp().ActiveDoc()->RuntimeSerialNumber();
    EXPECT_EQ(zh::RunCommandByName(u"ZorPickNewWhileRunning"), CRhinoCommand::success);
    EXPECT_TRUE(command.docKeptWhileRunning);
    // The end of the command alone does not start the macro either. The document is compared
    // during the command, after it and after the idle call, and only the last comparison may
    // differ.
    EXPECT_EQ(RhinoApp().ActiveDoc()->RuntimeSerialNumber(), before);
    zh::App::RunIdle();
    EXPECT_NE(RhinoApp().ActiveDoc()->RuntimeSerialNumber(), before);
}

namespace {
// A host command that waits for a text, as a tool waits for its input.
class WaitForText : public ZorBaseCommand {
public:
    WaitForText() : ZorBaseCommand(u"WaitForText", u"WaitForText") {}
    int CommandCategory() const override { return 2; }
    std::u16string TranslatedName() const override { return EnglishName(); }
    // GetString() blocks in the host's input loop, which is where the driver below gets its turn.
    // The getter's own result is kept beside the command result, so the test can check that the
    // cancel reached the prompt itself.
    result ExecuteCommand(const CRhinoCommandContext&) override {
        CRhinoGetString get;
        get.SetCommandPrompt(u"Text");
        answer = get.GetString();
        return get.CommandResult();
    }
    // Starts with a value other than the expected cancel, so a command that never ran cannot pass
    // the check.
    CRhinoGet::result answer = CRhinoGet::nothing;
};

// Input while the command waits: the person picks "document/open" and then
// types a text. A cancel reaches the waiting prompt the way the window's
// driver hands it on, as a cancel item in place of what comes next.
class PickOpenThenType : public zh::InputDriver {
public:
    // The listener holds a pointer to this driver. The destructor therefore clears it, as a later
    // cancel would otherwise call into a destroyed object.
    PickOpenThenType() {
        zh::SetCancelListener([this] { ++cancels; });
    }
    ~PickOpenThenType() override { zh::SetCancelListener(nullptr); }
    // The first call makes the pick and, if that raised a cancel, returns the cancel in the same
    // call: picks goes from 0 to 1, Execute() raises cancels to 1, and the next check lowers it to
    // 0 and hands out a Cancel item. If the pick raised no cancel, the typed text would be
    // delivered and the waiting command would succeed, which the test would notice.
    bool NextItem(zh::InputItem& item) override {
        if (picks == 0) {
            // Counted before Execute(), so a nested request for input during the pick cannot make
            // a second pick.
            ++picks;
            docWhilePicked = RhinoApp().ActiveDoc()->RuntimeSerialNumber();
            HevKrUiCommandList::GetInstance().FindCommand("document/open")->Execute();
            docAfterPick = RhinoApp().ActiveDoc()->RuntimeSerialNumber();
        }
        if (cancels > 0) {
            --cancels;
            item.kind = zh::InputKind::Cancel;
            return true;
        }
        item.kind = zh::InputKind::String;
        item.text = "typed after the pick";
        return true;
    }
    int picks = 0;
    int cancels = 0;
    unsigned int docWhilePicked = 0;
    // Differs from the start value of docWhilePicked on purpose. The two become equal only if the
    // pick took place and left the active document alone.
    unsigned int docAfterPick = 1;
};
}  // namespace

TEST_F(UiTable, OpenWhileACommandWaitsCancelsItAndOpensAtTheNextIdle) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zor_ui_open_while_running";
    // Removes what an interrupted earlier run may have left, so the save below starts in an empty
    // directory.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "to open.zh3dm").string();
    // Saving the current document creates the file to open later. The name contains a space, so
    // the path has to be quoted in the macro.
    ASSERT_TRUE(RhinoApp().RunScript(zh::Utf8ToUtf16("!_SaveAs \"" + file + "\"").c_str()));
    // A new document without a path replaces the saved one. Otherwise the active document would
    // already carry the expected path, and the final comparison would prove nothing.
    ASSERT_TRUE(RhinoApp().RunScript(u"!_New"));
    ASSERT_TRUE(RhinoApp().ActiveDoc()->GetPathName().IsEmpty());
    int asked = 0;
    // Stands in for the file dialog and counts how often it is asked. The lambda refers to local
    // variables, so it has to be taken out again before the test returns.
    zh::SetFileNameAsker([&](bool forSaving, std::string& path) {
        ++asked;
        if (forSaving) return false;
        path = file;
        return true;
    });

    WaitForText command;
    {
        PickOpenThenType driver;
        // Declared after the driver and so destroyed before it. The inner block ends both before
        // the idle call, which therefore runs without scripted picks.
        zh::InputDriverScope scope(driver);
        // The pick cancels the waiting command: it never gets the text.
        EXPECT_EQ(zh::RunCommandByName(u"ZorWaitForText"), CRhinoCommand::cancel);
        EXPECT_EQ(command.answer, CRhinoGet::cancel);
        EXPECT_EQ(driver.picks, 1);
        // Nothing was opened while the command ran.
        EXPECT_EQ(driver.docAfterPick, driver.docWhilePicked);
    }
    // The question for a file name is deferred together with the opening, so no dialog appears
    // while the cancelled command is still unwinding.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(RhinoApp().ActiveDoc()->GetPathName().IsEmpty());
    // The next idle call opens.
    zh::App::RunIdle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(zh::Utf16ToUtf8(RhinoApp().ActiveDoc()->GetPathName().Array()), file);
    zh::SetFileNameAsker(nullptr);
    std::filesystem::remove_all(dir);
}

// The same entry is executed without and with a service behind it. Without one it prints a line
// and does nothing else; with one it calls the service once.
TEST_F(UiTable, FunctionsRunTheirServiceOrSaySoOnTheCommandLine) {
    UiCommandTableRoot().FindCommand("program/exit")->Execute();
    ASSERT_FALSE(zh::App::PrintedTexts().empty());
    EXPECT_EQ(zh::App::PrintedTexts().back(), u"Exit: not available yet\n");
    int quits = 0;
    // The comma expression counts the call and then returns true. The service holds a reference to
    // the local counter, so it is removed at the end of the test.
    SetStartupService(ZorService::ProgramExit, [&quits] { return ++quits, true; });
    UiCommandTableRoot().FindCommand("program/exit")->Execute();
    EXPECT_EQ(quits, 1);
    SetStartupService(ZorService::ProgramExit, nullptr);
}

TEST_F(UiTable, CommandPromptTogglesItsCheck) {
    // The raw pointer stays usable after the temporary reference is gone, because the table keeps
    // holding the command.
    auto* prompt = dynamic_cast<CommandPromtCmd*>(UiCommandTableRoot().FindCommand("tools/commandprompt").Get());
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->IsCheckable());
    // The starting state is read and not assumed. Two executions flip the check and flip it back,
    // which leaves the shared command as it was found.
    const bool before = prompt->IsChecked();
    prompt->Execute();
    EXPECT_NE(prompt->IsChecked(), before);
    prompt->Execute();
    EXPECT_EQ(prompt->IsChecked(), before);
}

// The order of steps matters, since each execution depends on the mode left by the one before:
// host shaded, system wireframe, system shaded, system wireframe.
TEST_F(UiTable, ToggleViewModeSwapsTheSystemModes) {
    auto toggle = UiCommandTableRoot().FindCommand("view/mode/ToggleViewMode");
    ASSERT_TRUE(toggle);
    CRhinoViewport& viewport = RhinoApp().ActiveView()->ActiveViewport();
    // From a host mode: the system's wireframe mode.
    viewport.SetDisplayModeId(zh::DisplayModes::Shaded());
    toggle->Execute();
    EXPECT_TRUE(viewport.DisplayModeId() == HevKrDisplayManagerAttributes::GetWireframeModeId());
    toggle->Execute();
    EXPECT_TRUE(viewport.DisplayModeId() == HevKrDisplayManagerAttributes::GetShadedModeId());
    toggle->Execute();
    EXPECT_TRUE(viewport.DisplayModeId() == HevKrDisplayManagerAttributes::GetWireframeModeId());
    // The viewport is in wireframe mode at this point, so the direct command has a visible change
    // to make.
    UiCommandTableRoot().FindCommand("view/mode/orvaneShading")->Execute();
    EXPECT_TRUE(viewport.DisplayModeId() == HevKrDisplayManagerAttributes::GetShadedModeId());
}

TEST_F(UiTable, HighlightToggleSwitchesTheShadingVisibility) {
    auto* toggle = dynamic_cast<HighlightsToggleCmd*>(UiCommandTableRoot().FindCommand("zorCmd/analyses/toggleHighlights").Get());
    ASSERT_NE(toggle, nullptr);
    // The visibility belongs to a process-wide object, so the test works from the current value,
    // and the second execution restores it.
    const bool before = HevKrGlobalShadingInfo::GetInstance().IsVisible();
    toggle->Execute();
    EXPECT_NE(HevKrGlobalShadingInfo::GetInstance().IsVisible(), before);
    // No entry is shown, so the command stays unchecked either way.
    EXPECT_FALSE(toggle->IsChecked());
    toggle->Execute();
    EXPECT_EQ(HevKrGlobalShadingInfo::GetInstance().IsVisible(), before);
}

// This test does not use the fixture, so it sets the plug-in id and the name strategy itself
// before it creates a command. The wrapper counts starts minus stops and is checked while the
// count is above zero, so nested runs of one tool keep it checked until the last one stops.
TEST(UiCommandWrapper, FollowsStartsAndStopsOfItsToolByExactName) {
    SetPlugInUuid(kZorPlugInGuid);
    SetCommandNameStrategy(new ZorBaseCommandNameStrategy());
    UiCommandTableTestCommand host(u"WrapTool", u"Wrap tool");
    // The wrapper is given the address of the host command. The command is declared first, so it
    // is destroyed after the wrapper.
    const auto wrapper = HevKrMakeRef<CommandoCommand>(&host);
    EXPECT_TRUE(wrapper->IsCheckable());
    EXPECT_FALSE(wrapper->IsChecked());
    ZorToolCommandEvents& events = ZorToolCommandEvents::Instance();
    events.PublishStarted("WrapTool");
    events.PublishStarted("WrapTool");
    // Two starts and one stop leave a count of 1, so the wrapper is still checked.
    events.PublishStopped("WrapTool");
    EXPECT_TRUE(wrapper->IsChecked());
    // Another case is another name.
    events.PublishStopped("wraptool");
    EXPECT_TRUE(wrapper->IsChecked());
    events.PublishStopped("WrapTool");
    EXPECT_FALSE(wrapper->IsChecked());
    // A stop without a start goes below zero; checked waits for the starts.
    events.PublishStopped("WrapTool");
    // The stray stop took the count from 0 to -1, so this start only brings it back to 0. The next
    // one makes it 1 and sets the check.
    events.PublishStarted("WrapTool");
    EXPECT_FALSE(wrapper->IsChecked());
    events.PublishStarted("WrapTool");
    EXPECT_TRUE(wrapper->IsChecked());
    // Executing runs the host command's body.
    wrapper->Execute();
    EXPECT_EQ(host.runs, 1);
}

TEST(UiCommandWrapper, CaptionKeepsEveryCharacterOfTheTranslation) {
    SetPlugInUuid(kZorPlugInGuid);
    SetCommandNameStrategy(new ZorBaseCommandNameStrategy());
    // The translation mixes characters that take two bytes in UTF-8 with one that takes three. A
    // conversion that narrowed each UTF-16 unit to one byte would fail the comparison below.
    UiCommandTableTestCommand host(u"WrapCaption", u"F\u00fcllung \u00e4 \u5706");
    const auto wrapper = HevKrMakeRef<CommandoCommand>(&host);
    EXPECT_EQ(wrapper->GetCaption(), "F\xc3\xbcllung \xc3\xa4 \xe5\x9c\x86");
    // The icon path is formed from the command's own name, without the "Zor" prefix and not from
    // the translated caption.
    EXPECT_EQ(wrapper->GetIconPath(), ":/icons/commands/WrapCaption.svg");
}

TEST(UiCommandTable, CategoryDisplayNames) {
    // The position in the array is the category number, so the order must match the numbering. For
    // example, category 3 is "Surfaces".
    const char* names[] = {"Commands", "Other commands", "Tools", "Surfaces", "Curves", "Analyses"};
    for (int category = 0; category <= 5; ++category) {
        EXPECT_EQ(GetCommandCategoryName(category), names[category]);
    }
    // The numbers next to both ends of the valid range 0 to 5 give an empty name.
    EXPECT_EQ(GetCommandCategoryName(-1), "");
    EXPECT_EQ(GetCommandCategoryName(6), "");
}

namespace {
// Runs in the child process. The variable is set before the commands are registered and the table
// is built, since the table is not built again later. Findings are collected as text, because a
// failed EXPECT in a child would not be recorded in the parent's test result.
[[noreturn]] void ReducedTableChild() {
    ::setenv("ORVANE_LIGHT", "1", 1);
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    ZorCreateUiCommandsZorPlugin::GetInstance();
    std::string report;
    const HevKrUiCommandList* modes = HevKrUiCommandList::GetInstance().FindChildList("view/mode");
    std::set<std::string> names;
    if (modes != nullptr) {
        for (const auto& entry : modes->GetEntries()) {
            names.insert(entry.first);
        }
    }
    // A missing list leaves the set empty, which differs from the three expected names and is
    // reported as well.
    if (names != std::set<std::string>{"wireframe", "shaded", "rendered"}) {
        report += "view/mode holds other commands\n";
    }
    int wrappers = 0;
    for (auto walk = HevKrUiCommandList::GetInstance().begin(); walk != HevKrUiCommandList::GetInstance().end(); ++walk) {
        wrappers += HevKrIsA<CommandoCommand>(walk.GetCommand().Get());
    }
    // The full table has 71 wrappers; with the variable set, 24 are expected. The actual number
    // goes into the report, so a change of the table can be read from the output.
    if (wrappers != 24) {
        report += "wrappers " + std::to_string(wrappers) + "\n";
    }
    PlugInTest::FinishChild(report);
}
}  // namespace

TEST(UiCommandTable, WithoutTheSystemModesViewModeHoldsTheHostModesOnly) {
    // Must come before EXPECT_EXIT. A child that was merely forked would inherit a table already
    // built by an earlier test in this process, and setting the variable would then have no effect
    // on it.
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(ReducedTableChild(), ::testing::ExitedWithCode(0), "");
}
