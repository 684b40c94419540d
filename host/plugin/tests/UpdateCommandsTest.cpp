// The update commands through the host's command line and option prompt,
// headless: the answers come from the script queue as a person would type
// them.
#include <gtest/gtest.h>

#include <string>

#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorUiCommands.h"
#include "host/plugin/ZorUpdateCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "PlugInTestSupport.h"

namespace {

// Drives the update commands with scripted answers and compares the update level that the feature
// manager holds afterwards. The queue of answers and the manager are shared by the process, so the
// queue is emptied around each test and the level is set before each run. Answers must be queued
// before the command starts, because its prompt reads them while it runs. The levels used are -1
// for Full, 0 for Off and 1 to 5 for a number of steps.
class UpdateCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        zh::HeadlessQueue().Clear();
    }
    void TearDown() override { zh::HeadlessQueue().Clear(); }
    static HevKrFeatureManager& Manager() { return HevKrFeatureManager::Instance(); }
    // Sets the starting level first, so the result shows whether the command stored something or
    // left the level alone.
    static CRhinoCommand::result Level(int start, const std::string& answers) {
        Manager().SetUpdateLevel(start);
        zh::HeadlessQueue().AppendMacro(answers);
        return zh::RunCommandByName(u"ZorUpdateLevel");
    }
};

TEST_F(UpdateCommands, UpdateLevelFollowsTheAnswers) {
    struct Row {
        const char* name;
        int start;
        const char* answers;
        CRhinoCommand::result result;
        // The level expected after the command, also for a cancelled run, where it equals the
        // start.
        int level;
    };
    // Choosing Level without a number stores 1. A number typed without choosing Level first is not
    // stored, so a start of 2 stays 2. Full and Off from Full have no "enter" line, as the choice
    // itself ends the command.
    const Row rows[] = {
        {"Level then 3", 0, "option Update=Level\noption Level=3\nenter\n", CRhinoCommand::success, 3},
        {"Level alone", 0, "option Update=Level\nenter\n", CRhinoCommand::success, 1},
        {"typed 4 without choosing", 2, "option Level=4\nenter\n", CRhinoCommand::success, 2},
        {"Full", 2, "option Update=Full\n", CRhinoCommand::success, -1},
        {"Off from Off", 0, "option Update=Off\n", CRhinoCommand::success, 0},
        {"Off from Full", -1, "option Update=Off\n", CRhinoCommand::success, 0},
        {"Enter at once", 4, "enter\n", CRhinoCommand::success, 4},
        {"cancel", 2, "option Update=Level\n!\n", CRhinoCommand::cancel, 2},
        // Numbers outside 1 to 5 are refused; the next answer is taken.
        {"refused 9 then 5", 0, "option Update=Level\noption Level=9\noption Level=0\noption Level=5\nenter\n",
         CRhinoCommand::success, 5},
        // Level then Off: the mark stays set, so Off is stored.
        {"Level then Off", 0, "option Update=Level\noption Update=Off\n", CRhinoCommand::success, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Level(row.start, row.answers), row.result);
        EXPECT_EQ(Manager().GetUpdateLevel(), row.level);
        // Answers a command did not use would be read by the next row, so they are dropped here.
        zh::HeadlessQueue().Clear();
    }
}

TEST_F(UpdateCommands, UpdatesKeepTheLevelAndTheUiCommandsActAlike) {
    // One value of each kind: Full, Off and a number of steps. Running an update must not change
    // the setting in any of them.
    for (int level : {-1, 0, 3}) {
        SCOPED_TRACE(level);
        Manager().SetUpdateLevel(level);
        EXPECT_EQ(zh::RunCommandByName(u"ZorUpdate"), CRhinoCommand::success);
        EXPECT_EQ(Manager().GetUpdateLevel(), level);
        EXPECT_EQ(zh::RunCommandByName(u"ZorUpdateAll"), CRhinoCommand::success);
        EXPECT_EQ(Manager().GetUpdateLevel(), level);
    }
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    for (const char* path : {"parametric/updateAll", "parametric/updateStep"}) {
        SCOPED_TRACE(path);
        HevKrRefPtr<HevKrUiCommand> command = registry.FindCommand(path);
        ASSERT_TRUE(command);
        EXPECT_NE(dynamic_cast<HevKrUiCommandFunct*>(command.Get()), nullptr);
        // Set again for each path, so the second entry is not judged by what the first one left
        // behind.
        Manager().SetUpdateLevel(-1);
        command->Execute();
        EXPECT_EQ(Manager().GetUpdateLevel(), -1);
    }
    EXPECT_EQ(registry.FindCommand("parametric/updateAll")->GetCaption(), "Update All");
    EXPECT_EQ(registry.FindCommand("parametric/updateStep")->GetCaption(), "Update");
}

}  // namespace
