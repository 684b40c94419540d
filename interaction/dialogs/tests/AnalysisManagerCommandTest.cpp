// The analysis manager started through the starter with a recording dialog
// factory: what it makes and asks for (Close only), its title, that every
// run has a new operator, that closing it stores no analysis, and that the
// manager's lists are filled from the document's analyses when it opens.
#include <gtest/gtest.h>

#include "features/other/RynAnalysisManagerOperator.h"
#include "features/other/tests/AnalysisManagerTestSupport.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIAnalysisManagerCtrl.h"
#include "interaction/dialogs/RynAnalysisManagerCmd.h"
#include "interaction/dialogs/tests/AnalysisToolsTestSupport.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"

namespace analysis_manager_command_test {

HevKrWString AnManCmdW(const char16_t* text) { return HevKrWString(text); }

// Runs the command against a recording factory that is set up for this one Qt dialog name, so a
// test can read what was asked for without a real window.
class AnalysisManagerCommandTest : public RecordedCommandTest::AnalysisFixture {
protected:
    void SetUp() override {
        SetUpRecording({"CmdDlgAnalysisManager"});
    }
    HevKrRefPtr<RynAnalysisManagerCmd> Start() { return StartCommand<RynAnalysisManagerCmd>(u"AnalysisManager"); }
};

TEST_F(AnalysisManagerCommandTest, TheManagerMakesItsOperatorDialogAndController) {
    const HevKrRefPtr<RynAnalysisManagerCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->IsAnalysisCommand());
    EXPECT_NE(dynamic_cast<RynAnalysisManagerOperator*>(command->GetBuildOperator()), nullptr);
    // Compares pointers: command and operator must share one list, not hold two equal ones, or
    // edits in the dialog would miss the operator.
    EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
    EXPECT_EQ(ToUtf8StdString(command->GetTitle()), "Analysis Manager");
    // An assertion rather than an expectation, because the next line reads element 0. Exactly one
    // request also shows that the dialog was not asked for twice.
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests[0];
    EXPECT_EQ(request.qtName, "CmdDlgAnalysisManager");
    EXPECT_EQ(request.name, "ZorAnalysisManager");
    EXPECT_EQ(request.messageTable, "ZorAnalysisManagerDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/AnalysisManager.svg");
    EXPECT_EQ(request.buttons, 0x10) << "Close only";
    auto* dialog = dynamic_cast<RynAnalysisManagerDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    // A manager edits no stored definition, so its dialog must not be in edit mode.
    EXPECT_FALSE(dialog->GetEditFlag());
    ASSERT_NE(dialog->GetAnalysisManagerController(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), AnManCmdW(u"RynAnalysisManager"));
}

TEST_F(AnalysisManagerCommandTest, OpeningListsTheAnalysesAndClosingStoresNothing) {
    analysis_manager_test::AddAnalysis(u"Section.1", analysis_manager_test::Kind::Section);
    HevKrRefPtr<HevKrBuildOperator> first;  // held: its address is not reused
    // Run 0 compares its operator with null, so the check there means that one exists. Run 1
    // compares with the operator of run 0, which is still held, so an equal address could only
    // mean the same object.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const HevKrRefPtr<RynAnalysisManagerCmd> command = Start();
        ASSERT_TRUE(command);
        // Marks the recorded agents as stopped before Close is pressed, in each run.
        for (const auto& agent : m_agents) {
            agent->running = false;
        }
        EXPECT_NE(command->GetBuildOperator(), first.Get());
        // Replaces the held operator only after the comparison, so the earlier one lives long
        // enough to be compared.
        first = HevKrRefPtr<HevKrBuildOperator>(command->GetBuildOperator());
        auto* dialog = dynamic_cast<RynAnalysisManagerDlg*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        HevKrParUIValue* names =
            dynamic_cast<HevKrParUIValue*>(dialog->GetGroup()->FindParameter(AnManCmdW(u"ObjectNameList")).Get());
        ASSERT_NE(names, nullptr);
        // Compares the whole list, so in run 1 it also fails if the first run left a second entry
        // behind.
        EXPECT_EQ(names->GetWStrings(), std::vector<HevKrWString>{AnManCmdW(u"Section.1")});
        EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Close));
        // The command must be gone from the starter before the next run starts it again.
        EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
        // The count stays at the one analysis added before the loop. If closing stored one as
        // well, it would already be 2 after run 0.
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 1);
    }
}

}  // namespace analysis_manager_command_test
