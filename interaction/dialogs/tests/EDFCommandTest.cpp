// The EDF import and export tools started through the starter with a
// recording dialog factory: what they make and ask for, that neither makes
// a feature (also when an edited import definition's operator is taken
// over), that the controllers' groups hold what they link, that preview and
// OK follow "FileName", that "SelectFileAction" asks the installed
// file-dialog factory with the tool's settings (a cancelled dialog changes
// nothing), that the name and the export's switches come back from the
// settings file, and that OK runs the exchange: an export written by the
// command and imported by the command, one undo step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "features/edf/HevKrEDFEntity.h"
#include "features/edf/HevKrEDFReader.h"
#include "features/edf/operators/RynExportEDFOperator.h"
#include "features/edf/operators/RynImportEDFOperator.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIEDFCtrl.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/dialogs/RynEDFCmd.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParUI.h"

namespace {

namespace fs = std::filesystem;

HevKrWString EdfCmdW(const char16_t* text) { return HevKrWString(text); }

HevKrWString WideOf(const std::string& utf8) {
    return Utf8ToWString(utf8);
}

// What the controller asked of the file dialog, and what it answers.
struct FileDialogRecord {
    int made = 0;
    std::string title;
    std::string defaultSuffix;
    int mode = -1;
    std::vector<std::string> nameFilters;
    HevKrWString answer;
};

class RecordingFileDialog : public HevKrFileDialogInterface {
public:
    explicit RecordingFileDialog(FileDialogRecord* record) : m_record(record) {}
    HevKrWString ChooseFile() override {
        m_record->title = title;
        m_record->defaultSuffix = defaultSuffix;
        m_record->mode = mode;
        m_record->nameFilters = nameFilters;
        return m_record->answer;
    }
    std::string ChooseFolder() override { return std::string(); }

private:
    FileDialogRecord* m_record;
};

class RecordingFileDialogFactory : public HevKrFileDialogFactory {
public:
    explicit RecordingFileDialogFactory(FileDialogRecord* record) : m_record(record) {}
    HevKrFileDialogInterface* Create(HevKrEditPresenterInterface* /*presenter*/) override {
        ++m_record->made;
        return new RecordingFileDialog(m_record);
    }

private:
    FileDialogRecord* m_record;
};

class EDFCommandTest : public RecordedCommandTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        m_dir = fs::temp_directory_path() / ("edf_cmd_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const char* before = std::getenv("APPDATA");
        m_hadAppData = before != nullptr;
        m_savedAppData = before != nullptr ? before : "";
        setenv("APPDATA", m_dir.c_str(), 1);
        HevKrInstallParSettings();
        SetFileDialogFactory(new RecordingFileDialogFactory(&m_files));
        RecordDialogs({"CmdDlgImportEDF", "CmdDlgExportEDF"});
    }
    void TearDown() override {
        Fixture::TearDown();
        SetFileDialogFactory(nullptr);
        HevKrParSettings::SetMaker(nullptr);
        if (m_hadAppData) {
            setenv("APPDATA", m_savedAppData.c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    static HevKrParUI* GroupOf(HevKrCommand& command) {
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog());
        return dialog != nullptr ? dialog->GetGroup() : nullptr;
    }
    // A change as the dialog makes it: the value set, then the controller
    // told with the value's id.
    template <class Set>
    static void Edit(HevKrCommand& command, const char16_t* name, Set set) {
        HevKrParUI* group = GroupOf(command);
        ASSERT_NE(group, nullptr);
        set(*group);
        HevKrRefPtr<HevKrParBase> value = group->FindParameter(EdfCmdW(name));
        ASSERT_TRUE(value);
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog());
        ASSERT_NE(dialog->GetController(), nullptr);
        dialog->GetController()->OnParameterChanged(true, value->GetFirstId());
    }
    static void ClickSelectFile(HevKrCommand& command) {
        Edit(command, u"SelectFileAction", [](HevKrParUI& g) {
            g.SetBool(EdfCmdW(u"SelectFileAction"), !g.GetBool(EdfCmdW(u"SelectFileAction")));
        });
    }
    static void SetName(HevKrCommand& command, const HevKrWString& name) {
        Edit(command, u"FileName", [&name](HevKrParUI& g) { g.SetWString(EdfCmdW(u"FileName"), name); });
    }
    static std::string ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_dir;
    bool m_hadAppData = false;
    std::string m_savedAppData;
    FileDialogRecord m_files;
};

struct ToolCase {
    const char* what;
    bool import;
    const char* qtName;
    const char* name;
    const char* messageTable;
    const char* icon;
    int buttons;
    const char16_t* group;
};

TEST_F(EDFCommandTest, BothToolsMakeTheirOperatorDialogAndControllerAndCreateNoFeature) {
    const ToolCase cases[] = {
        {"import", true, "CmdDlgImportEDF", "ZorImportEDF", "ZorImportEDFDlgWnd", ":/icons/commands/ImportEDF.svg",
         0x03, u"RynUIImportEDFCmd"},
        {"export", false, "CmdDlgExportEDF", "ZorExportEDF", "ZorExportEDFDlgWnd", ":/icons/commands/ExportEDF.svg",
         0x07, u"RynUIExportEDFCmd"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_factory->requests.clear();
        HevKrRefPtr<HevKrCommand> command;
        if (c.import) {
            command = HevKrRefPtr<HevKrCommand>(StartCommand<RynImportEDFCmd>(u"ImportEDF").Get());
            ASSERT_TRUE(command);
            EXPECT_NE(dynamic_cast<RynImportEDFOperator*>(command->GetBuildOperator()), nullptr);
        } else {
            command = HevKrRefPtr<HevKrCommand>(StartCommand<RynExportEDFCmd>(u"ExportEDF").Get());
            ASSERT_TRUE(command);
            EXPECT_NE(dynamic_cast<RynExportEDFOperator*>(command->GetBuildOperator()), nullptr);
        }
        EXPECT_EQ(command->GetCreationMode(), 0);
        EXPECT_EQ(command->GetParameterList()->GetInt(EdfCmdW(u"CreateFeature")), 0);
        EXPECT_EQ(GroupOf(*command)->GetInt(EdfCmdW(u"CreateFeature")), 0);
        HevKrWString type;
        std::string key;
        EXPECT_TRUE(command->GetFeatureTypeNames(type, key));
        EXPECT_EQ(ToUtf8StdString(type), c.import ? "HevKrXImportEDF" : "HevKrXExportEDF");
        ASSERT_EQ(m_factory->requests.size(), 1u);
        const DialogTest::DialogRequest& request = m_factory->requests[0];
        EXPECT_EQ(request.qtName, c.qtName);
        EXPECT_EQ(request.name, c.name);
        EXPECT_EQ(request.messageTable, c.messageTable);
        EXPECT_EQ(request.iconPath, c.icon);
        EXPECT_EQ(request.buttons, c.buttons);
        EXPECT_EQ(GroupOf(*command)->GetName(), EdfCmdW(c.group));
        EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Cancel));
    }
}

// Editing an import definition: its operator and "FileName" are taken over,
// and still no feature is made.
TEST_F(EDFCommandTest, AnEditedImportOperatorIsTakenOverWithItsFileName) {
    auto op = HevKrMakeRef<RynImportEDFOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    list->SetWString(EdfCmdW(u"FileName"), EdfCmdW(u"/somewhere/model.edf"));
    list->SetInt(EdfCmdW(u"CreateFeature"), 1);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(op.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"EDF Import 1"), HevKrWString(u"HevKrXImportEDF"));
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    const HevKrRefPtr<RynImportEDFCmd> command = StartCommand<RynImportEDFCmd>(u"ImportEDF");
    HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetBuildOperator(), op.Get());
    EXPECT_EQ(command->GetParameterList(), list.Get());
    EXPECT_EQ(ToUtf8StdString(GroupOf(*command)->GetWString(EdfCmdW(u"FileName"))), "/somewhere/model.edf");
    EXPECT_EQ(list->GetInt(EdfCmdW(u"CreateFeature")), 0);
    EXPECT_EQ(command->GetCreationMode(), 0);
    EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Cancel));
}

// The groups hold what the controllers link, in order, and the names they
// reach by name with their kinds.
TEST_F(EDFCommandTest, TheControllersGroupsHoldTheirListing) {
    const std::vector<const char16_t*> importListing = {u"FileName", u"SelectFileAction"};
    const std::vector<const char16_t*> exportListing = {
        u"FileName",         u"Surfaces",       u"Curves",         u"Points",         u"Meshes",
        u"VisibleOnly",      u"ConvertNurbs",   u"ExportedSurfaces", u"ExportedCurves", u"ExportedPoints",
        u"ExportedMeshes",   u"SelectFileAction"};
    const HevKrRefPtr<RynImportEDFCmd> importer = StartCommand<RynImportEDFCmd>(u"ImportEDF");
    ASSERT_TRUE(importer);
    for (const char16_t* name : importListing) {
        EXPECT_TRUE(GroupOf(*importer)->FindParameter(EdfCmdW(name))) << ToUtf8StdString(EdfCmdW(name));
    }
    ExpectLookedUpNamesIn(*GroupOf(*importer), RynUIImportEDFCtrl::GetLookedUpNames());
    EXPECT_TRUE(Press(*importer, HevKrUiDlgButton::Cancel));
    const HevKrRefPtr<RynExportEDFCmd> exporter = StartCommand<RynExportEDFCmd>(u"ExportEDF");
    ASSERT_TRUE(exporter);
    for (const char16_t* name : exportListing) {
        EXPECT_TRUE(GroupOf(*exporter)->FindParameter(EdfCmdW(name))) << ToUtf8StdString(EdfCmdW(name));
    }
    ExpectLookedUpNamesIn(*GroupOf(*exporter), RynUIExportEDFCtrl::GetLookedUpNames());
    EXPECT_EQ(RynUIExportEDFCtrl::GetLinkedNames().size(), 11u);
    EXPECT_TRUE(Press(*exporter, HevKrUiDlgButton::Cancel));
}

// Preview and OK exactly while "FileName" is not empty; the file button asks
// the factory with the tool's settings; a cancelled dialog keeps the name.
TEST_F(EDFCommandTest, TheFileButtonAsksTheFactoryAndPreviewAndOkFollowTheName) {
    struct Case {
        const char* what;
        bool import;
        const char* title;
        const char* suffix;
        int mode;
        std::vector<std::string> filters;
    } cases[] = {
        {"import", true, "Import", "", 0, {"*.edf"}},
        {"export", false, "Export Options", "edf", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_files = FileDialogRecord();
        HevKrRefPtr<HevKrCommand> command =
            c.import ? HevKrRefPtr<HevKrCommand>(StartCommand<RynImportEDFCmd>(u"ImportEDF").Get())
                     : HevKrRefPtr<HevKrCommand>(StartCommand<RynExportEDFCmd>(u"ExportEDF").Get());
        ASSERT_TRUE(command);
        HevKrParUI* group = GroupOf(*command);
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->okEnabledWanted) << "a fresh dialog without a name";
        EXPECT_FALSE(group->previewEnabledWanted);

        m_files.answer = WideOf((m_dir / "chosen.edf").string());
        ClickSelectFile(*command);
        EXPECT_EQ(m_files.made, 1);
        EXPECT_EQ(m_files.title, c.title);
        EXPECT_EQ(m_files.defaultSuffix, c.suffix);
        EXPECT_EQ(m_files.mode, c.mode);
        EXPECT_EQ(m_files.nameFilters, c.filters);
        EXPECT_EQ(ToUtf8StdString(group->GetWString(EdfCmdW(u"FileName"))), (m_dir / "chosen.edf").string());
        EXPECT_TRUE(group->okEnabledWanted);
        EXPECT_TRUE(group->previewEnabledWanted);

        // Cancelled: the name and the state stay.
        m_files.answer = HevKrWString();
        ClickSelectFile(*command);
        EXPECT_EQ(m_files.made, 2);
        EXPECT_EQ(ToUtf8StdString(group->GetWString(EdfCmdW(u"FileName"))), (m_dir / "chosen.edf").string());
        EXPECT_TRUE(group->okEnabledWanted);

        // Cleared by hand: both off.
        SetName(*command, HevKrWString());
        EXPECT_FALSE(group->okEnabledWanted);
        EXPECT_FALSE(group->previewEnabledWanted);
        EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Cancel));
    }
}

// The name and the export's switches come back on the next start; the
// counts of a run do not.
TEST_F(EDFCommandTest, TheNameAndTheSwitchesComeBackFromTheSettingsFile) {
    const std::string path = (m_dir / "remembered.edf").string();
    {
        const HevKrRefPtr<RynExportEDFCmd> command = StartCommand<RynExportEDFCmd>(u"ExportEDF");
        ASSERT_TRUE(command);
        HevKrParUI* group = GroupOf(*command);
        SetName(*command, WideOf(path));
        for (const char16_t* name : {u"Surfaces", u"Points"}) group->SetBool(EdfCmdW(name), false);
        for (const char16_t* name : {u"VisibleOnly", u"ConvertNurbs"}) group->SetBool(EdfCmdW(name), true);
        zh::App::RunIdle();
        EXPECT_TRUE(Press(*command, HevKrUiDlgButton::OK));
        EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty()) << "OK ended the export";
    }
    EXPECT_TRUE(fs::exists(path)) << "OK wrote the file";
    const HevKrRefPtr<RynExportEDFCmd> again = StartCommand<RynExportEDFCmd>(u"ExportEDF");
    ASSERT_TRUE(again);
    HevKrParUI* group = GroupOf(*again);
    EXPECT_EQ(ToUtf8StdString(group->GetWString(EdfCmdW(u"FileName"))), path);
    EXPECT_FALSE(group->GetBool(EdfCmdW(u"Surfaces")));
    EXPECT_TRUE(group->GetBool(EdfCmdW(u"Curves")));
    EXPECT_FALSE(group->GetBool(EdfCmdW(u"Points")));
    EXPECT_TRUE(group->GetBool(EdfCmdW(u"Meshes")));
    EXPECT_TRUE(group->GetBool(EdfCmdW(u"VisibleOnly")));
    EXPECT_TRUE(group->GetBool(EdfCmdW(u"ConvertNurbs")));
    EXPECT_EQ(ToUtf8StdString(group->GetWString(EdfCmdW(u"ExportedCurves"))), "0");
    EXPECT_TRUE(group->okEnabledWanted) << "a remembered name enables OK at once";
    EXPECT_TRUE(Press(*again, HevKrUiDlgButton::Cancel));
}

// OK on the export writes the document's objects and shows the counts; OK
// on the import reads them back into the document in one undo step.
TEST_F(EDFCommandTest, OkRunsTheExportAndTheImport) {
    const std::string path = (m_dir / "doc.edf").string();
    const HevKrRefPtr<RynExportEDFCmd> exporter = StartCommand<RynExportEDFCmd>(u"ExportEDF");
    ASSERT_TRUE(exporter);
    SetName(*exporter, WideOf(path));
    EXPECT_TRUE(Press(*exporter, HevKrUiDlgButton::Apply));
    EXPECT_EQ(ToUtf8StdString(GroupOf(*exporter)->GetWString(EdfCmdW(u"ExportedCurves"))), "1")
        << "the fixture's line";
    EXPECT_TRUE(Press(*exporter, HevKrUiDlgButton::OK));
    HevKrEDFContent written;
    ASSERT_TRUE(ParseEdfText(ReadBytes(path), written));
    EXPECT_EQ(written.curves.size(), 1u);

    int live = 0;
    for (const CRhinoObject* o : Doc()->ObjectTable()) live += o->IsDeleted() ? 0 : 1;
    const int records = Doc()->UndoRecordCount();
    const HevKrRefPtr<RynImportEDFCmd> importer = StartCommand<RynImportEDFCmd>(u"ImportEDF");
    ASSERT_TRUE(importer);
    SetName(*importer, WideOf(path));
    EXPECT_TRUE(Press(*importer, HevKrUiDlgButton::OK));
    int after = 0;
    for (const CRhinoObject* o : Doc()->ObjectTable()) after += o->IsDeleted() ? 0 : 1;
    EXPECT_EQ(after, live + 1);
    EXPECT_EQ(std::u16string(Doc()->UndoRecordName().Str()), u"EDF Import");
    EXPECT_GE(Doc()->UndoRecordCount(), records + 1);
    ASSERT_TRUE(Doc()->Undo());
    int undone = 0;
    for (const CRhinoObject* o : Doc()->ObjectTable()) undone += o->IsDeleted() ? 0 : 1;
    EXPECT_EQ(undone, live);
}

}  // namespace
