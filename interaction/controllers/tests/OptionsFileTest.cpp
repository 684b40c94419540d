// The options file: every option exported through the file dialog and read
// back, checked apart from the settings code by a small reader of its own;
// a partial file, an empty file, a broken file, an export that cannot
// write, a cancelled file dialog, and Cancel of the command after an import.
#include "interaction/controllers/tests/OptionsControllerTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "framework/HevKrErrorMessage.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParSettings.h"

namespace {

using namespace options_test;
namespace fs = std::filesystem;

// What a file dialog was given and what it shall answer. It belongs to the fixture, not to the
// dialog, because a dialog is made anew for each press and the test looks at the record
// afterwards.
struct FileDialogRecord {
    // Tells a dialog that was opened and cancelled from one that never opened.
    int made = 0;
    std::string title;
    std::string defaultSuffix;
    // An export sets 1 and an import 0, so -1 means that no dialog has been asked yet.
    int mode = -1;
    std::vector<std::string> nameFilters;
    std::string answer;  // UTF-8; empty cancels
};

class ScriptedFileDialog : public HevKrFileDialogInterface {
public:
    explicit ScriptedFileDialog(FileDialogRecord* record) : m_record(record) {}
    // The settings are copied here and not at construction, since the caller can fill them in only
    // after the factory has returned the dialog.
    HevKrWString ChooseFile() override {
        m_record->title = title;
        m_record->defaultSuffix = defaultSuffix;
        m_record->mode = mode;
        m_record->nameFilters = nameFilters;
        return HevKrWString(m_record->answer.c_str());
    }
    std::string ChooseFolder() override { return std::string(); }

private:
    FileDialogRecord* m_record;
};

class ScriptedFileDialogFactory : public HevKrFileDialogFactory {
public:
    explicit ScriptedFileDialogFactory(FileDialogRecord* record) : m_record(record) {}
    // Each call gives a new dialog, but they all write to the same record, so the record describes
    // the latest one asked.
    HevKrFileDialogInterface* Create(HevKrEditPresenterInterface*) override {
        ++m_record->made;
        return new ScriptedFileDialog(m_record);
    }

private:
    FileDialogRecord* m_record;
};

// The values that carry the options-file mark, written out: the general
// options, the radial-menu options and menus, the key lists and the 26
// colours.
const std::set<std::string> kExported = {
    "WorkingMethod", "ToleranceG0", "ToleranceG1", "ToleranceG2", "ToleranceG3", "MinimumWidth", "BezierMode",
    "Disassemble", "UpdateAutomatic", "DynamicUpdate", "MultipleSelection", "UpdateAlert", "AlertMode", "Fading",
    "FadingMinimum", "GumballSize", "AllApply", "DynamicNavigation", "DynamicNavigationMin", "DynamicNavigationMax",
    "DynamicNavigationRange", "RadialMenuOnFly", "RadialMenuDrawDelay", "RadialMenuStartHidden",
    "RadialMenuCommands1", "RadialMenuCommands2", "RadialMenuCommands3", "KeyboardCommandsModifierNone",
    "KeyboardCommandsModifierCtrl", "KeyboardCommandsModifierShiftCtrl", "ColorBackgroundWireFrame",
    "ColorBackgroundShading", "ColorControlPoints", "ColorInput", "Color2ndInput", "Color3rdInput", "ColorCurves",
    "ColorBezierSurfaces", "ColorNURBSSurfaces", "ColorFaces", "ColorJoins", "ColorMeshes", "ColorCVs",
    "ColorFeature", "ColorMorphing", "ColorUpdateLevel1", "ColorUpdateAll", "ColorUpdateFailed", "ColorSections",
    "ColorSectionsMesh", "ColorCurvatures", "ColorSplitlines", "ColorInflections", "ColorReflections",
    "ColorDeviation", "ColorDistances"};

// Read in binary so that line ends count in a comparison. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces what the file held before. Binary mode keeps the line ends as the test wrote them, and
// the stream closes on return, so an import that follows sees the whole content.
void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// name -> raw text between the outer quotes; a name seen twice is counted.
std::map<std::string, std::string> ReadEntries(const std::string& bytes, std::map<std::string, int>& seen) {
    // For a name that appears twice the later text stays here; only the count in seen reveals the
    // repetition.
    std::map<std::string, std::string> entries;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        // getline takes off the line feed but leaves the carriage return, which would hide the
        // closing quote from the check below.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The first match ends the name, so the same two characters inside a value do no harm.
        const std::size_t eq = line.find("=\"");
        if (line.empty() || eq == std::string::npos || line.back() != '"' || line[0] == '#') {
            continue;
        }
        const std::string name = line.substr(0, eq);
        // Leaves out the name, the equals sign and both outer quotes. For GumballSize="40" eq is
        // 11 and the size 16, so 2 characters are taken from position 13: 40.
        entries[name] = line.substr(eq + 2, line.size() - eq - 3);
        ++seen[name];
    }
    return entries;
}

class OptionsFileTest : public OptionsFixture {
protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        // The process id and the test's name keep test programs that run at the same time out of
        // each other's folder.
        m_dir = fs::temp_directory_path() /
                ("options_file_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a folder under the same name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Set before the settings are installed, so that a path built from this variable leads
        // into the test's own folder.
        setenv("APPDATA", m_dir.c_str(), 1);
        HevKrInstallParSettings();
        // The factory keeps a pointer to m_files, a member of this fixture, so TearDown has to
        // take it out again before the fixture is gone.
        SetFileDialogFactory(new ScriptedFileDialogFactory(&m_files));
        SetNlsFolder(controller_test::EnglishMessages());
        // Clears what earlier tests of the same process left, so that Posted reports this test's
        // messages.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_messages = HevKrMakeRef<controller_test::ShownMessages>();
        m_messages->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(),
                              &controller_test::ShownMessages::On, 0);
    }
    void TearDown() override {
        // The base goes first: it disconnects the dialog and puts the options back while the
        // message list and the file dialog factory are still in place.
        OptionsFixture::TearDown();
        m_messages->UnsubscribeAll();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        SetFileDialogFactory(nullptr);
        HevKrParSettings::SetMaker(nullptr);
        fs::remove_all(m_dir);
    }
    // The answer has to be in the record before the press, because the dialog is made and asked
    // during it. Press flips the button's bool, so pressing a second time is a change again.
    void Export(const fs::path& path) {
        m_files.answer = path.string();
        Press(u"ExportAction");
    }
    void Import(const fs::path& path) {
        m_files.answer = path.string();
        Press(u"ImportAction");
    }
    // Gives each message as its id and kind, such as InvalidFileImport/2. A message may have been
    // shown already or may still wait in the queue, so both places are read, the shown ones first.
    // A message without an id gives only the slash and the kind.
    std::vector<std::string> Posted() const {
        std::vector<std::string> ids;
        for (const auto& m : m_messages->shown) {
            ids.push_back(std::string(m->GetId() != nullptr ? m->GetId() : "") + "/" + std::to_string(m->GetKind()));
        }
        std::vector<HevKrRefPtr<HevKrErrorMessage>> queued;
        HevKrErrorMsgHandler::Instance()->CollectMessages(1, queued);
        for (const auto& m : queued) {
            ids.push_back(std::string(m->GetId() != nullptr ? m->GetId() : "") + "/" + std::to_string(m->GetKind()));
        }
        return ids;
    }
    // Every synchronised option's global value as its text.
    std::map<std::string, std::string> Snapshot() const {
        // Keyed by the name of the global option and not by the dialog's, so the point tolerance
        // is found under PointTolerance and not ToleranceG0. Needs Make first, as the
        // synchronisers belong to the controller.
        std::map<std::string, std::string> values;
        for (const auto& table : {0, 1, 2, 3}) {
            for (const auto& sync : m_control->GetTabSynchronizers(table)) {
                std::string text;
                HevKrParSettingsImpl::FormatValue(*sync->GetGlobalValue(), text);
                const HevKrWString& name = sync->GetGlobalValue()->GetName();
                values[ToUtf8StdString(name)] = text;
            }
        }
        return values;
    }

    fs::path m_dir;
    FileDialogRecord m_files;
    HevKrRefPtr<controller_test::ShownMessages> m_messages;
};

TEST_F(OptionsFileTest, ExportThenImportChangesNothingAndTheFileHoldsExactlyTheMarkedValues) {
    // Two options are moved off their defaults before the export, so that a file of mere defaults
    // would not pass.
    Global(u"GumballSize")->SetDouble(40.0);
    Global(u"GlobalColorCurves")->SetInts({1, 2, 3});
    Make();
    const fs::path file = m_dir / "options.orvane";
    Export(file);
    EXPECT_EQ(m_files.title, "Export Options");
    EXPECT_EQ(m_files.defaultSuffix, "orvane");
    EXPECT_EQ(m_files.mode, 1);
    EXPECT_TRUE(m_files.nameFilters.empty());
    const std::string first = Bytes(file);
    std::map<std::string, int> seen;
    const std::map<std::string, std::string> entries = ReadEntries(first, seen);
    std::set<std::string> names;
    for (const auto& [name, count] : seen) {
        names.insert(name);
        EXPECT_EQ(count, 1) << name;
    }
    // Compared as whole sets, so a marked value that is missing fails as much as one that should
    // not be there. An option newly marked for the file has to be added to kExported.
    EXPECT_EQ(names, kExported);
    EXPECT_EQ(std::stod(entries.at("GumballSize")), 40.0);
    // The separator follows each number, the last one included.
    EXPECT_EQ(entries.at("ColorCurves"), "1|2|3|");
    // The single keys and the menu on display are the dialog's view of lists that the file already
    // holds under their own names.
    EXPECT_EQ(entries.count("FunctionKeyCommandF1"), 0u);
    EXPECT_EQ(entries.count("RadialMenuCommands"), 0u);

    // Taken after the export and before the import, so a difference can only come from reading the
    // file.
    const std::map<std::string, std::string> before = Snapshot();
    Import(file);
    EXPECT_EQ(m_files.title, "Import Options");
    EXPECT_EQ(m_files.mode, 0);
    EXPECT_EQ(m_files.nameFilters, (std::vector<std::string>{"*.orvane"}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Posted().empty());
    // export -> import -> export: the same bytes.
    const fs::path second = m_dir / "again.orvane";
    Export(second);
    // Equal bytes also cover the order of the options and the form of the numbers, which the
    // comparison by name does not see.
    EXPECT_EQ(Bytes(second), first);
}

TEST_F(OptionsFileTest, AFileWithOnlyThePointToleranceChangesThatAlone) {
    Make();
    const std::map<std::string, std::string> before = Snapshot();
    // The bool is flipped as a signal and its value means nothing, so the test compares it with
    // the state before the import.
    const bool toggled = Group()->GetBool(W(u"ListModification"));
    const fs::path file = m_dir / "g0.orvane";
    // The file uses the dialog's name; the value ends up in the global option PointTolerance.
    Write(file, "ToleranceG0=\"0.005\"\r\n");
    Import(file);
    EXPECT_EQ(Global(u"PointTolerance")->GetDouble(), 0.005);
    std::map<std::string, std::string> after = Snapshot();
    // Taken out on both sides, so that what is left has to be equal.
    after.erase("PointTolerance");
    std::map<std::string, std::string> expected = before;
    expected.erase("PointTolerance");
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(Posted().empty());
    // The lists were refreshed all the same.
    EXPECT_NE(Group()->GetBool(W(u"ListModification")), toggled);
    // The file has no key list, so the key keeps its command.
    EXPECT_EQ(Group()->GetString(W(u"FunctionKeyCommandF1")), "help/orvaneHelpWindow");
}

TEST_F(OptionsFileTest, AFileReplacedAfterAnExportIsReadAsItIsNow) {
    Global(u"GumballSize")->SetDouble(40.0);
    Make();
    const fs::path file = m_dir / "reused.orvane";
    Export(file);
    // The earlier export wrote 40. If the import used what it remembered of that export, the size
    // would fall back from 50 to 40.
    SetDouble(u"GumballSize", 50.0);
    // The same file, rewritten outside with one option.
    Write(file, "ToleranceG0=\"0.004\"\r\n");
    Import(file);
    EXPECT_EQ(Global(u"PointTolerance")->GetDouble(), 0.004);
    EXPECT_EQ(Global(u"GumballSize")->GetDouble(), 50.0);
    // And an emptied file now holds nothing.
    Write(file, "");
    Import(file);
    // Holds exactly one message after two imports, so the first one, which found an option, posted
    // none.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"InvalidFileImport/2"}));
}

TEST_F(OptionsFileTest, AnEmptyOrUnreadableFilePostsAWarningAndChangesNothing) {
    Make();
    const std::map<std::string, std::string> before = Snapshot();
    // A line that is no option is named as well as the file that holds none.
    const std::pair<std::string, std::vector<std::string>> files[] = {
        {"", {"InvalidFileImport/2"}},
        {"garbage without any form\r\n", {"ImportSkippedLines/2", "InvalidFileImport/2"}},
        {"NoSuchOption=\"1\"\r\nAlsoNone=\"x\"\r\n", {"InvalidFileImport/2"}}};
    int n = 0;
    for (const auto& [bytes, posted] : files) {
        SCOPED_TRACE(n);
        // A path of its own for each content, bad0 to bad2, so one import cannot be mistaken for
        // another.
        const fs::path file = m_dir / ("bad" + std::to_string(n++) + ".orvane");
        Write(file, bytes);
        // Drops the messages of the round before; what Posted gives next belongs to this file.
        m_messages->Clear();
        Import(file);
        // The cases differ in what is wrong. A line without the name and quotes form is reported
        // as skipped; a well-formed line with an unknown name is not, and only the lack of a known
        // option is reported.
        EXPECT_EQ(Posted(), posted);
        EXPECT_EQ(Snapshot(), before);
    }
    // Options named but every text refused: nothing changes (the names were
    // read, so there is no warning).
    const fs::path refused = m_dir / "refused.orvane";
    // Both names exist, but the texts are neither a number nor a bool.
    Write(refused, "GumballSize=\"big\"\r\nBezierMode=\"maybe\"\r\n");
    Import(refused);
    EXPECT_EQ(Snapshot(), before);
    // A file that is not there.
    m_messages->Clear();
    // The answer is a path at which nothing was written. It ends in the same warning as a file
    // that holds no option.
    Import(m_dir / "missing.orvane");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"InvalidFileImport/2"}));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(OptionsFileTest, ABrokenFileGivesEveryReadableValueAndRefusesTheRest) {
    Make();
    std::string thousand;
    for (int i = 0; i < 1000; ++i) {
        // Gives "k/0";"k/1" and so on up to k/999. The inner quotes stand without a backslash,
        // unlike those of the Ctrl list below, so the value can only end at the last quote of the
        // line.
        thousand += (i != 0 ? ";" : "") + std::string("\"k/") + std::to_string(i) + "\"";
    }
    const fs::path file = m_dir / "broken.orvane";
    // The one plain, valid option comes last, so it is read only if the import goes on past the
    // damaged lines.
    Write(file, std::string("this line is garbage\r\n") +
                    "GumballSize=\"33\r\n" +                       // a quote missing
                    "ColorCurves=\"12 34 56\"\r\n" +                // a list without its separators
                    "BezierMode=\"often\"\r\n" +                    // a value of another kind
                    "KeyboardCommandsModifierCtrl=\"\\\"c/1\\\";\\\"c/2\\\"\"\r\n" +
                    "KeyboardCommandsModifierNone=\"" + thousand + "\"\r\n" +
                    "NotAnOption=\"5\"\r\n" +
                    "FadingMinimum=\"0.75\"\r\n");
    // Kept from before the import, because a refused text has to leave the old value and not a
    // default or half of a list.
    const std::vector<std::int32_t> curves = Global(u"GlobalColorCurves")->GetInts();
    const bool bezier = Global(u"CreateBezier")->GetBool();
    Import(file);
    EXPECT_EQ(Global(u"FadingMinimum")->GetDouble(), 0.75);
    EXPECT_EQ(Global(u"GlobalColorCurves")->GetInts(), curves);
    EXPECT_EQ(Global(u"CreateBezier")->GetBool(), bezier);
    // The global list is not cut to the number of keys.
    EXPECT_EQ(Global(u"KeyboardCommandsModifierNone")->GetStdStrings().size(), 1000u);
    // The keys show the first 57 of them.
    EXPECT_EQ(Group()->GetString(W(u"FunctionKeyCommand9")), "k/56");
    // The garbage line is named, not passed over in silence.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"ImportSkippedLines/2"}));
    // Cancel of the command undoes the import.
    m_control->RestoreUndoValues();
    // 0.2 is what the option held before the import, which had made it 0.75.
    EXPECT_EQ(Global(u"FadingMinimum")->GetDouble(), 0.2);
    EXPECT_EQ(Global(u"KeyboardCommandsModifierNone")->GetStdStrings()[0], "help/orvaneHelpWindow");
}

TEST_F(OptionsFileTest, ImportThenCancelRestoresEveryOption) {
    Make();
    const std::map<std::string, std::string> before = Snapshot();
    // A file made by another dialog with other options.
    Global(u"GumballSize")->SetDouble(70.0);
    // A number, a colour and a list are changed, so that the import and the undo are tried on
    // different kinds of value.
    Global(u"GlobalColorFeature")->SetInts({9, 9, 9});
    Global(u"RadialMenuCommands3")->SetStdStrings({"x/1", "x/2", "x/3", "x/4"});
    const fs::path file = m_dir / "other.orvane";
    Export(file);
    // Put back from elsewhere, so the dialog starts from the old options.
    Global(u"GumballSize")->SetDouble(25.0);
    Global(u"GlobalColorFeature")->SetInts({255, 0, 255});
    Global(u"RadialMenuCommands3")->ResetToDefault(false);
    // Everything has to be back before the import, or a difference found later might not come from
    // the file.
    ASSERT_EQ(Snapshot(), before);
    const bool toggled = Group()->GetBool(W(u"ListModification"));
    Import(file);
    EXPECT_EQ(Global(u"GumballSize")->GetDouble(), 70.0);
    EXPECT_EQ(Global(u"GlobalColorFeature")->GetInts(), (std::vector<std::int32_t>{9, 9, 9}));
    // The dialog's packed list has to follow as well: 9 * 65536 + 9 * 256 + 9 = 592137.
    EXPECT_EQ(Value(u"FeatureColorValues")->GetIntAt(0), 9 * 65536 + 9 * 256 + 9);
    EXPECT_FALSE(Value(u"FeatureColorResetList")->GetBoolAt(0));
    EXPECT_NE(Group()->GetBool(W(u"ListModification")), toggled);
    // Values that arrive through the dialog's own import count as edits of the dialog, so the undo
    // takes them back, unlike changes made elsewhere.
    m_control->RestoreUndoValues();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(OptionsFileTest, AnExportThatCannotWriteWarnsAndLeavesNoFile) {
    Make();
    // A folder that cannot be made: its parent is a file.
    const fs::path blocker = m_dir / "blocker";
    // A plain file in the place of a folder blocks the export for any user, whereas a
    // write-protected folder would not stop root.
    Write(blocker, "x");
    const fs::path file = blocker / "options.orvane";
    Export(file);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"ExportFailed/2"}));
    EXPECT_FALSE(fs::exists(file));
    // The failed export must not have replaced the blocking file to make room for a folder.
    EXPECT_EQ(Bytes(blocker), "x");
    // The message exists in both languages.
    for (const char* language : {"english", "german"}) {
        // The languages lie in sibling folders, so the path goes up from the English one. The next
        // test's SetUp sets English again.
        SetNlsFolder(controller_test::EnglishMessages().parent_path() / language);
        HevKrWString text;
        for (const char* key : {"Command", "QuestionRestoreCurrentTab", "InvalidFileImport", "ImportRefused",
                                "ImportSkippedLines", "ExportFailed"}) {
            // Checks that a text is found, not its wording. A message added to this dialog belongs
            // in the list of keys too.
            EXPECT_TRUE(GetNlsText("ZorOptionsDlgWnd", key, text)) << language << " " << key;
        }
    }
}

TEST_F(OptionsFileTest, ACancelledFileDialogDoesNothing) {
    Make();
    const std::map<std::string, std::string> before = Snapshot();
    // An empty answer is how the scripted dialog reports Cancel.
    m_files.answer.clear();
    Press(u"ExportAction");
    Press(u"ImportAction");
    // Both presses did open a dialog, so the missing effect comes from the cancelling and not from
    // a press that went nowhere.
    EXPECT_EQ(m_files.made, 2);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(fs::is_empty(m_dir) || !fs::exists(m_dir / "options.orvane"));
}

// Paths a user may pick that are no options file: each refused at once
// through the dialog's own Import, with a message that names the path and
// why, and no option changed; a file within the bound is read.
TEST_F(OptionsFileTest, APathThatIsNoOptionsFileIsRefusedAtOnceAndChangesNothing) {
    Make();
    constexpr std::uint64_t kBound = HevKrParSettingsImpl::kMaxFileBytes;
    const auto sized = [&](const std::string& name, std::size_t size) {
        std::string bytes = "ToleranceG0=\"0.004\"\r\n";
        const std::string line = "NoSuchOption=\"1\"\r\n";
        while (bytes.size() + line.size() <= size) bytes += line;
        bytes += std::string(size - bytes.size(), ' ');
        Write(m_dir / name, bytes);
        return m_dir / name;
    };
    fs::create_directories(m_dir / "folder.orvane");
    // Opening a pipe for reading waits until somebody opens it for writing, so the import has to
    // look at the kind of file before it opens it. Without the pipe the case would only test a
    // missing file, hence the ASSERT.
    ASSERT_EQ(::mkfifo((m_dir / "pipe.orvane").c_str(), 0600), 0);
    // The link has to be judged by its target. /dev/zero never ends and reports a size of 0, so a
    // check of the size alone would let it through.
    fs::create_symlink("/dev/zero", m_dir / "zero.orvane");
    // The first line is valid on its own, so an import that applied options while reading would
    // have set 0.004 before meeting the long line.
    Write(m_dir / "long.orvane", "ToleranceG0=\"0.004\"\r\nWorkingMethod=\"" + std::string(10'000'000, '1') + "\"\r\n");
    struct Case {
        const char* what;
        fs::path path;
        // The part of the message that gives the cause; it is searched for in the message's
        // argument.
        const char* reason;  // null: read
    };
    const Case cases[] = {
        {"a folder", m_dir / "folder.orvane", "a folder, not a file"},
        {"a pipe nobody writes", m_dir / "pipe.orvane", "not a regular file"},
        {"/dev/zero", "/dev/zero", "not a regular file"},
        {"a link to /dev/zero", m_dir / "zero.orvane", "not a regular file"},
        {"a valid line, then one of 10 MB", m_dir / "long.orvane", "larger than the largest settings file read"},
        {"just above the bound", sized("above.orvane", kBound + 1), "larger than the largest settings file read"},
        {"just below the bound", sized("below.orvane", kBound - 1), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither the default 0.001 nor the 0.004 in the files, so both an applied line and a
        // reset would show.
        Global(u"PointTolerance")->SetDouble(0.01);
        const std::map<std::string, std::string> before = Snapshot();
        m_messages->Clear();
        // The steady clock is not moved by changes of the system time. The limit of 5 seconds
        // fails an import that reads far too much before it gives up.
        const auto start = std::chrono::steady_clock::now();
        Import(c.path);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        if (c.reason == nullptr) {
            // The unknown names that fill the file cause no message, because one known option was
            // found.
            EXPECT_EQ(Global(u"PointTolerance")->GetDouble(), 0.004);
            EXPECT_TRUE(Posted().empty());
            continue;
        }
        EXPECT_EQ(Snapshot(), before);
        ASSERT_EQ(Posted(), (std::vector<std::string>{"ImportRefused/2"}));
        // Gathers from the same two places as Posted, but keeps the messages themselves, since
        // their arguments are needed here.
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages = m_messages->shown;
        HevKrErrorMsgHandler::Instance()->CollectMessages(1, messages);
        ASSERT_EQ(messages.size(), 1u);
        const std::vector<HevKrWString>& arguments = messages[0]->GetArgumentList();
        ASSERT_EQ(arguments.size(), 1u);
        const std::string said = ToUtf8StdString(arguments[0]);
        // For the link this has to be the path that was picked, zero.orvane, and not the target it
        // leads to.
        EXPECT_NE(said.find(c.path.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // The English text the user reads carries it.
        HevKrWString text;
        HevKrWString title;
        GetErrorMessageText(*messages[0], text, title);
        // The argument stands in the middle of the sentence and the full stop comes from the
        // message text, so the reason itself must not end with one.
        EXPECT_EQ(ToUtf8StdString(text), "The options file was not read: " + said + ". No option was changed.");
    }
}

}  // namespace

