// The program commands on the host's command line: "StartCommand" runs a UI
// command by its full path and nothing else, "About" and "Help" reach their
// windows, "GenerateToolbars" and its entry write the tool-bar file of the
// file dialog's choice (a cancelled dialog cancels); the three UI commands
// the host commands register; the symmetry entries of the UI command table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorGenRhToolbar.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorToolCommandStart.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrViewController.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_file_choice.h"
#include "platform/host/ui/zh_input.h"
#include "PlugInTestSupport.h"

namespace {

// Drives the program commands by two routes, the host command run by name with its prompt answers
// queued beforehand and the registry entry run through Execute, and compares what they do. The
// fixture puts a recorder in place of the tool launcher, and the tests put their own functions in
// place of file dialogs and startup services, so the evidence is recorded names, counters, printed
// texts and written files. The registry, the services and the view settings are shared by the
// whole process, so a test sets its own start values or puts back what it took out.
HevKrUiCommandList& ProgramRegistry() { return HevKrUiCommandList::GetInstance(); }

class ProgramCommands : public ::testing::Test {
protected:
    // Runs before each test, so the registration is repeated within one process. ORVANE_LIGHT is
    // unset so that a value from the calling shell does not select the reduced mode. The input
    // queue and the printed texts are emptied because leftovers would answer a prompt or break the
    // exact comparisons of Printed().
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        ZorCreateUiCommandsZorPlugin::GetInstance();
        zh::App::NewDocument();
        zh::HeadlessQueue().Clear();
        zh::App::ClearPrintedTexts();
        // The launcher stands in for the real start of a tool: it notes the name and reports
        // success. It captures the fixture, so it must not stay installed once the fixture is
        // gone.
        SetToolCommandLauncher([this](const std::u16string& name, const HevKrWString&,
                                      const std::shared_ptr<HevKrUiDlgFactory>&) {
            started.push_back(name);
            return true;
        });
    }
    // Takes out the launcher, which points to this fixture, and the file name asker, which in the
    // open test refers to local variables of a test body that has already ended.
    void TearDown() override {
        SetToolCommandLauncher(nullptr);
        zh::HeadlessQueue().Clear();
        zh::SetFileNameAsker(nullptr);
    }
    // The answers are queued before the command starts, since it takes them from the queue while
    // it runs.
    static CRhinoCommand::result Run(const char16_t* command, const std::string& script) {
        zh::HeadlessQueue().AppendMacro(script);
        return zh::RunCommandByName(command);
    }
    // The quotation marks keep blanks and an empty entry as part of the typed text, so the command
    // itself has to deal with them.
    static CRhinoCommand::result StartCommand(const std::string& typed) {
        return Run(u"ZorStartCommand", "string \"" + typed + "\"\n");
    }
    static std::vector<std::string> Printed() {
        std::vector<std::string> out;
        for (const std::u16string& text : zh::App::PrintedTexts()) {
            out.push_back(zh::Utf16ToUtf8(text));
        }
        return out;
    }
    // Tool names in the order of their starts. They are bare names, not paths:
    // "zorCmd/surfaces/Fillet" is recorded as "Fillet".
    std::vector<std::u16string> started;
};

// Counts the changes the view controller's group hears as made by the user.
class ProgramSymmetryChanges : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ProgramSymmetryChanges, HevKrEventSubscriber)
    ProgramSymmetryChanges() {
        // Subscribes to the one event type that stands for a change from the user interface.
        HevKrViewController::GetInstance().GetParameterList()->AddListener(
            this, HevKrParUIUpdateDepFromUI(), &ProgramSymmetryChanges::OnChange, 0);
    }
    // The view controller outlives this object, so the subscription has to be removed here or a
    // later change would call a destroyed listener.
    ~ProgramSymmetryChanges() override { HevKrViewController::GetInstance().GetParameterList()->RemoveListener(this); }
    void OnChange(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// Gives the live setting of the shared view controller, not one made for the test, so values set
// through it remain for whatever runs next.
HevKrRefPtr<HevKrParValue> ProgramViewSetting(const char16_t* name) {
    return HevKrViewController::GetInstance().GetParameterList()->GetValue(HevKrWString(name));
}

}  // namespace

TEST_F(ProgramCommands, HostCommandsRegisterTheirUiCommands) {
    struct Row {
        const char* path;
        const char* caption;
        const char* icon;
    };
    const Row rows[] = {
        {"program/options", "Options", ":/icons/general/preferences.svg"},
        {"help/orvaneHelpWindow", "Help", ":/icons/commands/Help.svg"},
        {"rhino/generateToolbars", "Generate Toolbars", ""},
    };
    for (const Row& row : rows) {
        // The assertion ends the test at a missing entry, because the following lines dereference
        // it.
        const HevKrRefPtr<HevKrUiCommand> command = ProgramRegistry().FindCommand(row.path);
        ASSERT_TRUE(command) << row.path;
        EXPECT_EQ(command->GetCaption(), row.caption) << row.path;
        EXPECT_EQ(command->GetIconPath(), row.icon) << row.path;
        EXPECT_FALSE(command->IsCheckable()) << row.path;
    }
    // A second registration keeps the commands that are there.
    const HevKrRefPtr<HevKrUiCommand> options = ProgramRegistry().FindCommand("program/options");
    RegisterCommands();
    // Compares addresses: an equal but newly made command would fail.
    EXPECT_EQ(ProgramRegistry().FindCommand("program/options").Get(), options.Get());
}

TEST_F(ProgramCommands, OptionsEntryStartsTheOptionsToolAsItsHostCommandDoes) {
    ProgramRegistry().FindCommand("program/options")->Execute();
    EXPECT_EQ(zh::RunCommandByName(u"ZorOptions"), CRhinoCommand::success);
    // One name comes from the entry and one from the host command, so a route that started nothing
    // would leave a single name.
    EXPECT_EQ(started, (std::vector<std::u16string>{u"Options", u"Options"}));
}

TEST_F(ProgramCommands, StartCommandRunsTheTrimmedPath) {
    EXPECT_EQ(StartCommand("  zorCmd/surfaces/Fillet  "), CRhinoCommand::success);
    EXPECT_EQ(StartCommand("\tzorCmd/surfaces/Blend"), CRhinoCommand::success);
    // Blanks at both ends and a leading tab are dropped before the lookup.
    EXPECT_EQ(started, (std::vector<std::u16string>{u"Fillet", u"Blend"}));
    EXPECT_TRUE(Printed().empty());
}

TEST_F(ProgramCommands, StartCommandRefusesWhatIsNotACommandAndRunsNothing) {
    struct Case {
        const char* typed;
        const char* message;
    };
    // Each message repeats the typed text unchanged, and text made up of blanks counts as no name.
    // The lower-case row shows that the case of the letters matters.
    const Case cases[] = {
        {"", "StartCommand: no command name given\n"},
        {"   ", "StartCommand: no command name given\n"},
        {"zorCmd/surfaces/NoSuchTool", "StartCommand: \"zorCmd/surfaces/NoSuchTool\" is not an Orvane command\n"},
        // Not completed and not translated: the full path only.
        {"Fillet", "StartCommand: \"Fillet\" is not an Orvane command\n"},
        {"ZorFillet", "StartCommand: \"ZorFillet\" is not an Orvane command\n"},
        {"zorcmd/surfaces/fillet", "StartCommand: \"zorcmd/surfaces/fillet\" is not an Orvane command\n"},
        // Command groups are not commands.
        {"zorCmd/surfaces", "StartCommand: \"zorCmd/surfaces\" is not an Orvane command\n"},
        {"zorCmd", "StartCommand: \"zorCmd\" is not an Orvane command\n"},
        {"document", "StartCommand: \"document\" is not an Orvane command\n"},
        // A character outside ASCII is not cut down to a registered path
        // ('\u017A' would end in the byte of 'z').
        {"\xC5\xBAorCmd/surfaces/Fillet", "StartCommand: \"\xC5\xBAorCmd/surfaces/Fillet\" is not an Orvane command\n"},
    };
    const unsigned int doc = RhinoApp().ActiveDoc()->RuntimeSerialNumber();
    for (const Case& c : cases) {
        // Cleared for each row, because the check expects exactly one message in the whole printed
        // output.
        zh::App::ClearPrintedTexts();
        EXPECT_EQ(StartCommand(c.typed), CRhinoCommand::failure) << c.typed;
        EXPECT_EQ(Printed(), (std::vector<std::string>{c.message})) << c.typed;
    }
    // Opening a document waits for the idle call, as the open test below shows, so the idle call
    // has to run before the checks that no tool started and the document is still the same.
    zh::App::RunIdle();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(RhinoApp().ActiveDoc()->RuntimeSerialNumber(), doc);
}

TEST_F(ProgramCommands, StartCommandCancelledAtItsPromptAnswersCancel) {
    EXPECT_EQ(Run(u"ZorStartCommand", "!\n"), CRhinoCommand::cancel);
    EXPECT_TRUE(started.empty());
}

TEST_F(ProgramCommands, StartCommandOpensAFileAsTheOpenEntryDoes) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zor_program_start_open";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "door.zh3dm").string();
    // Makes a real file for the two openings. It also gives the active document this path, which
    // is why each observation begins with a new document.
    ASSERT_TRUE(RhinoApp().RunScript(zh::Utf8ToUtf16("!_SaveAs \"" + file + "\"").c_str()));
    int asked = 0;
    zh::SetFileNameAsker([&](bool forSaving, std::string& path) {
        ++asked;
        // A question for a save name is counted and then refused, so an unexpected one would raise
        // the count above the expected 1.
        if (forSaving) return false;
        path = file;
        return true;
    });
    // What happens at once and at the next idle call: asked, then the path
    // of the active document.
    struct Seen {
        // The -1 keeps a reading that was not taken apart from a real count of 0.
        int askedAtOnce = -1;
        int askedAfterIdle = -1;
        std::string opened;
        bool operator==(const Seen& o) const {
            return askedAtOnce == o.askedAtOnce && askedAfterIdle == o.askedAfterIdle && opened == o.opened;
        }
    };
    const auto observe = [&](const std::function<void()>& start) {
        // Without the new document, the path left by the save or by the first observation would
        // pass for a successful opening.
        EXPECT_TRUE(RhinoApp().RunScript(u"!_New"));
        asked = 0;
        start();
        Seen seen;
        seen.askedAtOnce = asked;
        zh::App::RunIdle();
        seen.askedAfterIdle = asked;
        seen.opened = zh::Utf16ToUtf8(RhinoApp().ActiveDoc()->GetPathName().Array());
        return seen;
    };
    const Seen byEntry = observe([] { ProgramRegistry().FindCommand("document/open")->Execute(); });
    const Seen byName = observe([] { EXPECT_EQ(StartCommand("document/open"), CRhinoCommand::success); });
    // The entry is checked against fixed values first: 0 questions at once, 1 after the idle call,
    // then the saved path. Comparing the two routes alone would also pass if both did nothing.
    EXPECT_EQ(byEntry.askedAtOnce, 0);
    EXPECT_EQ(byEntry.askedAfterIdle, 1);
    EXPECT_EQ(byEntry.opened, file);
    EXPECT_TRUE(byName == byEntry);
    std::filesystem::remove_all(dir);
}

TEST_F(ProgramCommands, AboutRunsTheAboutCommandAndEndsNormallyWithoutIt) {
    int abouts = 0;
    // The comma expression counts the call and then returns true, the service's report of success.
    SetStartupService(ZorService::ShowAbout, [&abouts] { return ++abouts, true; });
    EXPECT_EQ(zh::RunCommandByName(u"ZorAbout"), CRhinoCommand::success);
    EXPECT_EQ(abouts, 1);

    // This reference keeps the command alive while it is out of the registry, so that the same
    // object can be put back.
    const HevKrRefPtr<HevKrUiCommand> about = ProgramRegistry().FindCommand("help/aboutOrvane");
    ASSERT_TRUE(ProgramRegistry().RemoveCommand("help/aboutOrvane"));
    EXPECT_EQ(zh::RunCommandByName(u"ZorAbout"), CRhinoCommand::success);
    // The count stays at 1: without its entry the host command still ends with success but does
    // not reach the service.
    EXPECT_EQ(abouts, 1);
    // The registry is shared with the tests that follow, so the entry has to return.
    ProgramRegistry().AddCommand("help/aboutOrvane", about);
    SetStartupService(ZorService::ShowAbout, nullptr);
    EXPECT_TRUE(Printed().empty());
}

TEST_F(ProgramCommands, HelpAndItsEntryShowTheHelpWindowOrSayItIsMissing) {
    int shown = 0;
    SetStartupService(ZorService::ShowHelp, [&shown] { return ++shown, true; });
    EXPECT_EQ(zh::RunCommandByName(u"ZorHelp"), CRhinoCommand::success);
    ProgramRegistry().FindCommand("help/orvaneHelpWindow")->Execute();
    // One call comes from the host command and one from the entry.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(Printed().empty());

    SetStartupService(ZorService::ShowHelp, nullptr);
    EXPECT_EQ(zh::RunCommandByName(u"ZorHelp"), CRhinoCommand::failure);
    ProgramRegistry().FindCommand("help/orvaneHelpWindow")->Execute();
    // Execute gives no result to check here, so the second message is the evidence for the entry's
    // route.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"Help: not available yet\n", "Help: not available yet\n"}));
}

TEST_F(ProgramCommands, GenerateToolbarsAndItsEntryWriteTheFileTheDialogChooses) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-program-toolbars-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    QString answer;
    const ZorToolbarSaveDialog previous = ZorSetToolbarSaveDialog(
        [&answer](QWidget*, const QString&, const QString&, const QString&) { return answer; });
    // A cancelled dialog writes nothing and cancels.
    EXPECT_EQ(zh::RunCommandByName(u"ZorGenerateToolbars"), CRhinoCommand::cancel);
    // A chosen file is written, by the command and by its entry alike.
    for (const char* file : {"typed.rui", "entry.rui"}) {
        answer = QString::fromStdString((folder / file).string());
        // Wrapped in std::string so that the text is compared and not the two pointers.
        if (std::string(file) == "typed.rui") {
            EXPECT_EQ(zh::RunCommandByName(u"ZorGenerateToolbars"), CRhinoCommand::success);
        } else {
            ProgramRegistry().FindCommand("rhino/generateToolbars")->Execute();
        }
        // The size check also covers a file that was not written: file_size then throws, which
        // fails the test.
        EXPECT_GT(std::filesystem::file_size(folder / file), 0u) << file;
    }
    ZorSetToolbarSaveDialog(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(ProgramCommands, SymmetryEntriesSetTheViewSwitchesAsUserChanges) {
    struct Case {
        const char* path;
        bool symmetryBefore;
        int modeBefore;
        bool symmetryAfter;
        int modeAfter;
        int userChanges;
    };
    // Deactivating sets the switch alone and keeps the mode, so (true, 1) becomes (false, 1) with
    // one user change. The other entries set switch and mode, which makes two: "mirrored" turns
    // (false, 1) into (true, 0). Rows that start at their end values expect the same counts, so a
    // set without a new value is heard too.
    const Case cases[] = {
        {"view/symmetry/deactivate", true, 1, false, 1, 1},
        {"view/symmetry/deactivate", false, 0, false, 0, 1},
        {"view/symmetry/mirrored", false, 1, true, 0, 2},
        {"view/symmetry/mirrored", true, 0, true, 0, 2},
        {"view/symmetry/both", false, 0, true, 1, 2},
        {"view/symmetry/both", true, 1, true, 1, 2},
    };
    for (const Case& c : cases) {
        ProgramViewSetting(u"Symmetry")->SetBool(c.symmetryBefore);
        ProgramViewSetting(u"SymmetryMode")->SetInt(c.modeBefore);
        // Made after the start values are set, so those are not counted, and made anew for each
        // row, so the count begins at 0.
        ProgramSymmetryChanges changes;
        ProgramRegistry().FindCommand(c.path)->Execute();
        EXPECT_EQ(ProgramViewSetting(u"Symmetry")->GetBool(), c.symmetryAfter) << c.path;
        EXPECT_EQ(ProgramViewSetting(u"SymmetryMode")->GetInt(), c.modeAfter) << c.path;
        EXPECT_EQ(changes.count, c.userChanges) << c.path;
    }
    EXPECT_TRUE(Printed().empty());
}
