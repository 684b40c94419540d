// The explorer's command started through the starter with a recording
// dialog factory: a fresh feature manager operator on every start (also
// while a feature is being edited), the title "Command" of its message
// table, the dialog it asks for (Close only), its controller's group, and an
// end through Close that stores no analysis.
#include <gtest/gtest.h>

#include "features/surface/RynBlendOperator.h"
#include "features/other/RynFeatureManagerOperator.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIFeatureManagerCtrl.h"
#include "interaction/dialogs/RynFeatureManagerCmd.h"
#include "interaction/dialogs/tests/AnalysisToolsTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {

class FeatureManagerCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(analysis_tools_test::ShippedMessages());
        HevKrAnalysisManager::Instance().Clear();
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgExplorer"});
    }
    void TearDown() override {
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
        HevKrAnalysisManager::Instance().Clear();
    }
    HevKrRefPtr<RynFeatureManagerCmd> Start() {
        HevKrRefPtr<RynFeatureManagerCmd> made;
        auto factory = m_factory;
        auto creator = std::make_unique<CommandTest::StubCreator>(u"FeatureManager", [&made, factory] {
            made = HevKrMakeRef<RynFeatureManagerCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

TEST_F(FeatureManagerCommandTest, TheCommandMakesItsOperatorTheExplorerDialogAndItsController) {
    const HevKrRefPtr<RynFeatureManagerCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->IsAnalysisCommand());
    EXPECT_TRUE(HevKrIsA<HevKrAnalysisCommand>(command.Get()));
    EXPECT_NE(dynamic_cast<RynFeatureManagerOperator*>(command->GetBuildOperator()), nullptr);
    EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
    EXPECT_EQ(ToUtf8StdString(command->GetTitle()), "Explorer");
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests[0];
    EXPECT_EQ(request.qtName, "CmdDlgExplorer");
    EXPECT_EQ(request.name, "ZorFeatureManager");
    EXPECT_EQ(request.messageTable, "ZorFeatureManagerDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/FeatureManager.svg");
    EXPECT_EQ(request.buttons, 0x10) << "Close only";
    EXPECT_EQ(request.title, u"Explorer");
    auto* dialog = dynamic_cast<RynFeatureManagerDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    EXPECT_FALSE(dialog->GetEditFlag());
    ASSERT_NE(dialog->GetFeatureManagerController(), nullptr);
    ASSERT_NE(dialog->GetGroup(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(u"RynFeatureManager"));
    // The controller's group is the one the Qt dialog was handed.
    EXPECT_EQ(request.dialog, static_cast<const void*>(dialog));
}

// The manager takes nothing over: a feature being edited keeps its
// operator, and the title stays the command's own.
TEST_F(FeatureManagerCommandTest, StartingWhileAFeatureIsEditedStillMakesANewOperator) {
    auto stored = HevKrMakeRef<RynBlendOperator>();
    HevKrRefPtr<HevKrParList> list;
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Blend 3"), HevKrWString(u"HevKrXBlend"));
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    const HevKrRefPtr<RynFeatureManagerCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_NE(dynamic_cast<RynFeatureManagerOperator*>(command->GetBuildOperator()), nullptr);
    EXPECT_NE(command->GetParameterList(), list.Get());
    EXPECT_EQ(ToUtf8StdString(command->GetTitle()), "Explorer");
}

// Every start is new; Close ends the command and leaves the analysis
// manager as it was.
TEST_F(FeatureManagerCommandTest, CloseEndsTheCommandAndStoresNoAnalysis) {
    HevKrRefPtr<HevKrBuildOperator> first;  // held: its address is not reused
    for (int run = 0; run < 2; ++run) {
        const HevKrRefPtr<RynFeatureManagerCmd> command = Start();
        ASSERT_TRUE(command);
        EXPECT_NE(command->GetBuildOperator(), first.Get());
        first = HevKrRefPtr<HevKrBuildOperator>(command->GetBuildOperator());
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetPresenter(), nullptr);
        EXPECT_TRUE(dialog->GetPresenter()->PostButton(HevKrUiDlgButton::Close));
        zh::App::RunIdle();
        EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty()) << "run " << run;
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
    }
}

// The German table gives the title too.
TEST_F(FeatureManagerCommandTest, TheGermanMessageTableTitlesTheCommand) {
    SetNlsFolder(analysis_tools_test::ShippedMessages("german"));
    const HevKrRefPtr<RynFeatureManagerCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_EQ(ToUtf8StdString(command->GetTitle()), "Explorer");
    HevKrWString question;
    ASSERT_TRUE(GetNlsText("ZorFeatureManagerDlgWnd", "SelectedLayerIsNotEmpty", question));
    EXPECT_EQ(ToUtf8StdString(question), "Der Layer enthält Objekte. Den Layer mit seinen Objekten löschen?");
}

}  // namespace
