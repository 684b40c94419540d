// The data-check tool started through the starter with a recording dialog
// factory: what it makes and asks for (OK and Apply, no Cancel), that it is
// no analysis command and stores nothing, and that an Apply runs the check
// over the model and writes its counts.
#include <gtest/gtest.h>

#include "features/other/RynTopologyOperator.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUITopologyCtrl.h"
#include "interaction/dialogs/RynTopologyCmd.h"
#include "interaction/dialogs/tests/AnalysisToolsTestSupport.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString TopoCmdW(const char16_t* text) { return HevKrWString(text); }

class TopologyCommandTest : public RecordedCommandTest::AnalysisFixture {
protected:
    void SetUp() override {
        SetUpRecording({"CmdDlgTopology"});
    }
    HevKrRefPtr<RynTopologyCmd> Start() { return StartCommand<RynTopologyCmd>(u"Topology"); }
    void AddPlane(double z) {
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)));
        surface.SetExtents(0, ON_Interval(-10, 10), true);
        surface.SetExtents(1, ON_Interval(-10, 10), true);
        ON_Brep brep;
        brep.NewFace(surface);
        ASSERT_NE(Doc()->AddBrepObject(brep), nullptr);
    }
};

TEST_F(TopologyCommandTest, TheToolMakesItsOperatorDialogAndController) {
    const HevKrRefPtr<RynTopologyCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->IsAnalysisCommand());
    EXPECT_FALSE(HevKrIsA<HevKrAnalysisCommand>(command.Get()));
    EXPECT_NE(dynamic_cast<RynTopologyOperator*>(command->GetBuildOperator()), nullptr);
    EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
    EXPECT_EQ(ToUtf8StdString(command->GetTitle()), "Data Check");
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests[0];
    EXPECT_EQ(request.qtName, "CmdDlgTopology");
    EXPECT_EQ(request.name, "ZorTopology");
    EXPECT_EQ(request.messageTable, "ZorTopologyDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/Topology.svg");
    EXPECT_EQ(request.buttons, 0x05) << "OK and Apply, no Cancel";
    auto* dialog = dynamic_cast<RynTopologyDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    EXPECT_FALSE(dialog->GetEditFlag());
    ASSERT_NE(dialog->GetTopologyController(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), TopoCmdW(u"RynTopology"));
}

// Every run is new: a second start has its own operator and list.
TEST_F(TopologyCommandTest, EveryRunIsANewCheckAndNothingIsStored) {
    HevKrRefPtr<HevKrBuildOperator> first;  // held: its address is not reused
    for (HevKrUiDlgButton end : {HevKrUiDlgButton::OK, HevKrUiDlgButton::Cancel}) {
        const HevKrRefPtr<RynTopologyCmd> command = Start();
        ASSERT_TRUE(command);
        // The pick the dialog started is over, as a person's pick would be.
        for (const auto& agent : m_agents) {
            agent->running = false;
        }
        EXPECT_NE(command->GetBuildOperator(), first.Get());
        first = HevKrRefPtr<HevKrBuildOperator>(command->GetBuildOperator());
        const bool taken = Press(*command, end);
        EXPECT_TRUE(taken);
        EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
    }
}

// The check over the whole model: with the order test on and the other
// tests off, Apply writes the order count and leaves the others at "NN".
TEST_F(TopologyCommandTest, ApplyRunsTheCheckAndWritesItsCounts) {
    ASSERT_NO_FATAL_FAILURE(AddPlane(0));
    ASSERT_NO_FATAL_FAILURE(AddPlane(5));
    const HevKrRefPtr<RynTopologyCmd> command = Start();
    ASSERT_TRUE(command);
    HevKrParList* list = command->GetParameterList();
    list->SetBool(TopoCmdW(u"InputAll"), true);
    list->SetBool(TopoCmdW(u"Order"), true);
    list->SetInt(TopoCmdW(u"MaxOrder"), 2);
    EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Apply));
    EXPECT_EQ(ToUtf8StdString(list->GetWString(TopoCmdW(u"InvalidOrder"))), "0") << "planes are of order 2";
    EXPECT_EQ(ToUtf8StdString(list->GetWString(TopoCmdW(u"InvalidArea"))), "NN");
    EXPECT_EQ(ToUtf8StdString(list->GetWString(TopoCmdW(u"InvalidDoubles"))), "NN");
}

}  // namespace
