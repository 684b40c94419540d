// The switch between the host's window and the full-window workbench: the
// toggle command's caption and icon, entering and leaving with the host's
// settings given back byte for byte, the quit that ends a running
// workbench first, and a start that fails at any of its steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "qtui/app/OrvaneCallBackInterface.h"
#include "host/plugin/ZorChangeWorkbench.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorSettingsBackup.h"
#include "interaction/commands/HevKrUiController.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace fs = std::filesystem;

namespace {

// What the host's settings profile writes, as the backup writer collects it:
// the independent record of "the host settings as they were".
std::string SwitchProfileBytes() {
    BackupWriter writer;
    RhinoApp().AppSettings().SaveProfile(writer);
    return writer.FileBytes();
}

bool SwitchRunningFlag() {
    return HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"))->GetBool();
}

std::u16string SwitchMiddleMacro() {
    return RhinoApp().AppSettings().GeneralSettings().m_middle_mouse_macro.Str();
}

// A workbench that records what it was given and what held when it went.
struct SwitchSeen {
    int made = 0;
    int destroyed = 0;
    std::size_t categories = 0;
    std::size_t snapOptions = 0;
    bool listener = false;
    bool runningWhenDestroyed = true;
    std::u16string macroWhileInside;
    std::u16string macroWhenDestroyed;
};

class SwitchFakeWorkbench : public HevKrEventSubscriber {
public:
    explicit SwitchFakeWorkbench(SwitchSeen& seen) : m_seen(seen) {}
    ~SwitchFakeWorkbench() override {
        ++m_seen.destroyed;
        m_seen.runningWhenDestroyed = SwitchRunningFlag();
        m_seen.macroWhenDestroyed = SwitchMiddleMacro();
    }

private:
    SwitchSeen& m_seen;
};

class WorkbenchSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlugInUuid(kZorPlugInGuid);
        m_dir = fs::temp_directory_path() / ("zor_switch_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_savedPath = BackupFilePath();
        BackupFilePath() = zh::Utf8ToUtf16((m_dir / "rhinoSettingsBackup.ini").string());
        m_general = RhinoApp().AppSettings().GeneralSettings();
        // A user's own middle button, which the workbench replaces.
        CRhinoAppGeneralSettings general = m_general;
        general.m_middle_mouse_macro = u"_Zoom _Extents";
        RhinoApp().AppSettings().SetGeneralSettings(general);
        HevKrDocumentEventWatcher::Instance().Start();
        zh::App::NewDocument();
        ::unsetenv("ORVANE_LIGHT");
        RegisterCommands();
        RhinoToggle::SetWorkbenchFactory([this](std::unique_ptr<OrvaneCallBackInterface> callbacks,
                                                std::unique_ptr<OrvaneWindowCallBackInterface> listener) {
            ++m_seen.made;
            m_seen.categories = callbacks ? callbacks->m_categories.size() : 0;
            m_seen.snapOptions = callbacks ? callbacks->m_snapOptions.size() : 0;
            m_seen.listener = listener != nullptr;
            m_seen.macroWhileInside = SwitchMiddleMacro();
            return HevKrRefPtr<HevKrEventSubscriber>(HevKrMakeRef<SwitchFakeWorkbench>(m_seen));
        });
    }
    void TearDown() override {
        if (RhinoToggle::Instance().IsRunning()) {
            RhinoToggle::Instance().Toggle();
        }
        RhinoToggle::SetStartFaultForTest(0);
        RhinoToggle::SetWorkbenchFactory(nullptr);
        RhinoApp().AppSettings().SetGeneralSettings(m_general);
        HevKrDocumentEventWatcher::Instance().Stop();
        BackupFilePath() = m_savedPath;
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path BackupFile() const { return m_dir / "rhinoSettingsBackup.ini"; }
    static HevKrRefPtr<HevKrUiCommand> Command() {
        return HevKrUiCommandList::GetInstance().FindCommand("program/changeWorkbench");
    }

    fs::path m_dir;
    std::u16string m_savedPath;
    CRhinoAppGeneralSettings m_general;
    SwitchSeen m_seen;
};

}  // namespace

TEST_F(WorkbenchSwitch, TheCommandSaysWhatItWillDoAndIsNeverChecked) {
    const HevKrRefPtr<HevKrUiCommand> command = Command();
    ASSERT_TRUE(command);
    EXPECT_STREQ(command->GetTypeDescriptor()->name, "RhinoToggle::ToggleUiCommand");
    struct Row {
        bool running;
        const char* caption;
        const char* icon;
    };
    for (const Row& row : {Row{false, "Switch over to Orvane", ":/icons/ui/orvane_logo.svg"},
                           Row{true, "Switch over to zorhost", ":/icons/rhino/rhino.svg"},
                           Row{false, "Switch over to Orvane", ":/icons/ui/orvane_logo.svg"}}) {
        EXPECT_EQ(RhinoToggle::Instance().IsRunning(), row.running);
        EXPECT_EQ(command->GetCaption(), row.caption);
        EXPECT_EQ(command->GetIconPath(), row.icon);
        EXPECT_FALSE(command->IsCheckable());
        EXPECT_FALSE(command->IsChecked());
        command->Execute();
    }
    // The last row's execute entered once more.
    EXPECT_TRUE(RhinoToggle::Instance().IsRunning());
}

TEST_F(WorkbenchSwitch, EnteringAndLeavingGivesTheHostItsSettingsBackByteForByte) {
    const std::string before = SwitchProfileBytes();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(zh::RunCommandByName(u"ZorOrvane"), CRhinoCommand::success);
        ASSERT_TRUE(RhinoToggle::Instance().IsRunning());
        EXPECT_NE(RhinoToggle::Instance().Workbench(), nullptr);
        EXPECT_TRUE(SwitchRunningFlag());
        EXPECT_TRUE(fs::exists(BackupFile()));
        // The override is in force before the workbench is made and while it runs.
        EXPECT_EQ(m_seen.macroWhileInside, u"ZorUndoRedoToggle");
        EXPECT_EQ(SwitchMiddleMacro(), u"ZorUndoRedoToggle");
        EXPECT_GT(m_seen.categories, 0u);
        EXPECT_EQ(m_seen.snapOptions, 12u);  // eleven object snaps and the grid
        EXPECT_TRUE(m_seen.listener);

        ASSERT_EQ(zh::RunCommandByName(u"ZorOrvane"), CRhinoCommand::success);
        EXPECT_FALSE(RhinoToggle::Instance().IsRunning());
        EXPECT_EQ(RhinoToggle::Instance().Workbench(), nullptr);
        EXPECT_FALSE(SwitchRunningFlag());
        EXPECT_FALSE(fs::exists(BackupFile()));
        EXPECT_EQ(SwitchProfileBytes(), before);
        EXPECT_EQ(m_seen.made, round + 1);
        EXPECT_EQ(m_seen.destroyed, round + 1);
        // Leaving: the flag goes first, the workbench before the host's settings.
        EXPECT_FALSE(m_seen.runningWhenDestroyed);
        EXPECT_EQ(m_seen.macroWhenDestroyed, u"ZorUndoRedoToggle");
    }
}

TEST_F(WorkbenchSwitch, QuittingTheHostEndsARunningWorkbenchFirst) {
    const std::string before = SwitchProfileBytes();
    RhinoToggle::Instance().Toggle();
    ASSERT_TRUE(RhinoToggle::Instance().IsRunning());
    // What the system controller tells its listeners before it queues the exit.
    HevKrSystemController::WantQuitSystem quit;
    HevKrSystemController::Instance().Publish(quit, 0);
    EXPECT_FALSE(RhinoToggle::Instance().IsRunning());
    EXPECT_EQ(m_seen.destroyed, 1);
    EXPECT_EQ(Command()->GetCaption(), "Switch over to Orvane");
    EXPECT_FALSE(fs::exists(BackupFile()));
    EXPECT_EQ(SwitchProfileBytes(), before);
    // A quit with nothing running changes nothing.
    HevKrSystemController::Instance().Publish(quit, 0);
    EXPECT_EQ(m_seen.destroyed, 1);
}

TEST_F(WorkbenchSwitch, AStartThatFailsAtAnyStepLeavesNothingBehind) {
    const std::string before = SwitchProfileBytes();
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        m_seen = SwitchSeen();
        RhinoToggle::SetStartFaultForTest(step);
        zh::App::ClearPrintedTexts();
        RhinoToggle::Instance().Toggle();
        EXPECT_FALSE(RhinoToggle::Instance().IsRunning());
        EXPECT_FALSE(fs::exists(BackupFile()));
        EXPECT_EQ(SwitchProfileBytes(), before);
        EXPECT_FALSE(SwitchRunningFlag());
        EXPECT_EQ(Command()->GetCaption(), "Switch over to Orvane");
        // A workbench that was made is gone again.
        EXPECT_EQ(m_seen.made, m_seen.destroyed);
        EXPECT_EQ(m_seen.made, step > 6 ? 1 : 0);
        EXPECT_FALSE(zh::App::PrintedTexts().empty());
    }
    // The next start works.
    RhinoToggle::SetStartFaultForTest(0);
    RhinoToggle::Instance().Toggle();
    EXPECT_TRUE(RhinoToggle::Instance().IsRunning());
}
