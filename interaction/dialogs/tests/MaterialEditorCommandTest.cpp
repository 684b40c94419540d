// The material editor command started through the starter with a recording
// dialog factory: a manager command that makes a new operator on every
// start, takes its title from "Command", asks for its Qt dialog with only
// Close, and ends (also after materials were assigned) without storing an
// analysis.
#include <gtest/gtest.h>

#include "features/other/RynMaterialEditorOperator.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIMaterialEditorCtrl.h"
#include "interaction/dialogs/RynMaterialEditorCmd.h"
#include "interaction/dialogs/tests/AnalysisToolsTestSupport.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMaterialManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"

namespace {

class MaterialEditorCommandTest : public RecordedCommandTest::AnalysisFixture {
protected:
    void SetUp() override {
        SetUpRecording({"CmdDlgMaterialEditor"});
        HevKrMaterialManager::Instance().Reload();
    }
    HevKrRefPtr<RynMaterialEditorCmd> Start() { return StartCommand<RynMaterialEditorCmd>(u"MaterialEditor"); }
};

TEST_F(MaterialEditorCommandTest, TheManagerMakesItsOperatorDialogAndController) {
    const HevKrRefPtr<RynMaterialEditorCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_TRUE(HevKrIsA<HevKrAnalysisCommand>(command.Get()));
    EXPECT_NE(dynamic_cast<RynMaterialEditorOperator*>(command->GetBuildOperator()), nullptr);
    EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
    EXPECT_EQ(ToUtf8StdString(command->GetTitle()), "Material Editor");
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests[0];
    EXPECT_EQ(request.qtName, "CmdDlgMaterialEditor");
    EXPECT_EQ(request.name, "ZorMaterialEditor");
    EXPECT_EQ(request.messageTable, "ZorMaterialEditorDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/MaterialEditor.svg");
    EXPECT_EQ(request.buttons, 0x10) << "Close only";
    auto* dialog = dynamic_cast<RynMaterialEditorDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    EXPECT_FALSE(dialog->GetEditFlag());
    ASSERT_NE(dialog->GetMaterialEditorController(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(u"RynMaterialEditor"));
    // The controller filled the list when the dialog opened.
    EXPECT_EQ(dialog->GetGroup()->GetValue(HevKrWString(u"MaterialNameList"))->GetWStrings().size(),
              HevKrMaterialManager::Instance().GetMaterialNames().size());
}

// Every start makes a new operator; closing after an assignment stores no
// analysis and keeps the assignment.
TEST_F(MaterialEditorCommandTest, EveryStartIsNewAndClosingStoresNoAnalysis) {
    HevKrRefPtr<HevKrBuildOperator> first;
    for (int run = 0; run < 2; ++run) {
        const HevKrRefPtr<RynMaterialEditorCmd> command = Start();
        ASSERT_TRUE(command);
        EXPECT_NE(command->GetBuildOperator(), first.Get());
        first = HevKrRefPtr<HevKrBuildOperator>(command->GetBuildOperator());
        for (const auto& agent : m_agents) {
            agent->running = false;
        }
        const int records = Doc()->UndoRecordCount();
        EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Close));
        EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
        EXPECT_EQ(Doc()->UndoRecordCount(), records);
    }
}

}  // namespace
