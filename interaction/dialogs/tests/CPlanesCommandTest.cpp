// The construction-plane manager started through the starter with a
// recording dialog factory: what it makes and asks for (Close only), the
// builder's direction tool, work-plane menu and work-plane array (one tool
// per plane, also for a plane made while the dialog is open), and that
// closing makes no analysis and gives the planes' drawing back.
#include <gtest/gtest.h>

#include "features/other/RynCPlanesOperator.h"
#include "host/services/HevKrCurrentViewImpl.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUICPlanesCtrl.h"
#include "interaction/dialogs/RynCPlanesCmd.h"
#include "interaction/dialogs/tests/AnalysisToolsTestSupport.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DWorkPlaneTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIContextMenuEntry.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "interaction/controllers/tests/ViewportTestSupport.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString CpCmdW(const char16_t* text) { return HevKrWString(text); }

class CPlanesCommandTest : public RecordedCommandTest::AnalysisFixture {
protected:
    void SetUp() override {
        SetUpRecording({"CmdDlgCPlanesManager"});
        HevKrCPlanesManagerImpl::Instance().SetState(-1, {}, true);
    }
    HevKrRefPtr<RynCPlanesCmd> Start() { return StartCommand<RynCPlanesCmd>(u"CPlanes"); }
    void AddNamed(double x) {
        ON_3dmConstructionPlane cplane(ON_Plane(ON_3dPoint(x, 1, 2), ON_3dVector(0, 0, 1)));
        ASSERT_GE(Doc()->Properties().AddNamedConstructionPlane(cplane), 0);
    }
};

TEST_F(CPlanesCommandTest, TheCommandMakesANewOperatorItsDialogAndController) {
    const HevKrRefPtr<RynCPlanesCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->IsAnalysisCommand());
    EXPECT_NE(dynamic_cast<RynCPlanesOperator*>(command->GetBuildOperator()), nullptr);
    EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
    EXPECT_EQ(ToUtf8StdString(command->GetTitle()), "Construction Planes");
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests[0];
    EXPECT_EQ(request.qtName, "CmdDlgCPlanesManager");
    EXPECT_EQ(request.name, "ZorCPlanes");
    EXPECT_EQ(request.messageTable, "ZorCPlanesDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/CPlanes.svg");
    EXPECT_EQ(request.buttons, 0x10) << "Close only";
    auto* dialog = dynamic_cast<RynCPlanesDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetEditFlag());
    ASSERT_NE(dialog->GetCPlanesController(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), CpCmdW(u"RynCPlanes"));
}

TEST_F(CPlanesCommandTest, TheBuilderMakesTheDirectionToolAndTheWorkPlaneMenu) {
    const HevKrRefPtr<RynCPlanesCmd> command = Start();
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynCPlanesDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    auto* direction = dynamic_cast<HevKrUI3DPlaneTool*>(dialog->GetDirectionTool());
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(std::string(direction->GetName().GetData()), "DirectionTool");
    EXPECT_EQ(direction->GetParent(), dialog->GetElements());
    // The menu: six entries in order, "Edit" a toggle, the rest commands.
    HevKrUIContextMenu* menu = dialog->GetWorkPlaneMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetFrameCount(), 1);
    HevKrUIContextMenuFrame* frame = menu->GetFrame(0);
    const struct {
        const char* key;
        const char16_t* parameter;
        int kind;
    } expected[] = {{"Edit", u"EditWorkPlane", 43},     {"Copy", u"CopyPlane", 41},
                    {"SetCurrent", u"SetCurrentWorkPlane", 41}, {"SetView", u"SetView", 41},
                    {"Hide", u"HideWorkPlane", 41},     {"Delete", u"DeletePlane", 41}};
    const auto& entries = frame->GetEntries();
    ASSERT_EQ(entries.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const HevKrUIContextMenuElement& entry = *entries[static_cast<size_t>(i)];
        EXPECT_EQ(std::string(entry.name.GetData()), expected[i].key);
        EXPECT_EQ(entry.parameterName, CpCmdW(expected[i].parameter));
        EXPECT_EQ(entry.command, expected[i].kind == 41);
        ASSERT_TRUE(entry.element) << i;
        EXPECT_EQ(entry.element->GetKind(), expected[i].kind);
        // Every entry's value is one the controller made.
        EXPECT_TRUE(dialog->GetGroup()->FindParameter(CpCmdW(expected[i].parameter))) << expected[i].key;
    }
    auto* prototype = dynamic_cast<HevKrUI3DWorkPlaneTool*>(dialog->GetWorkPlaneTemplate());
    ASSERT_NE(prototype, nullptr);
    EXPECT_TRUE(prototype->HasContextMenu());
}

TEST_F(CPlanesCommandTest, EveryPlaneOfWorkPlanesGetsItsOwnWorkPlaneTool) {
    AddNamed(10);
    AddNamed(20);
    const HevKrRefPtr<RynCPlanesCmd> command = Start();
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynCPlanesDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrUIArray* array = dialog->GetWorkPlaneArray();
    ASSERT_NE(array, nullptr);
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    auto check = [&](int planes) {
        ASSERT_EQ(manager.GetPlaneCount(), planes);
        ASSERT_EQ(array->GetItemCount(), planes);
        for (int i = 0; i < planes; ++i) {
            auto* tool = dynamic_cast<HevKrUI3DWorkPlaneTool*>(array->GetItem(i));
            ASSERT_NE(tool, nullptr) << i;
            EXPECT_NE(static_cast<HevKrUIBase*>(tool), dialog->GetWorkPlaneTemplate());
            for (int j = 0; j < i; ++j) {
                EXPECT_NE(array->GetItem(j), array->GetItem(i));
            }
            KrxMatPlane expected;
            ASSERT_TRUE(manager.GetPlane(i, expected));
            Krx3DPoint a, b;
            expected.GetOrigin(a);
            tool->GetPlane().GetOrigin(b);
            EXPECT_NEAR(a.DistanceTo(b), 0.0, 1e-12) << i;
        }
    };
    check(5);
    // A plane made by another command while the dialog is open gets a tool.
    ASSERT_EQ(manager.AddPlane(ON_Plane(ON_3dPoint(0, 0, 30), ON_3dVector(0, 0, 1))), 5);
    check(6);
}

TEST_F(CPlanesCommandTest, ClosingMakesNoAnalysisAndGivesThePlanesDrawingBack) {
    AddNamed(10);
    const HevKrRefPtr<RynCPlanesCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_FALSE(HevKrCPlanesManagerImpl::Instance().GetShowPlanes()) << "the dialog's tools draw the planes";
    EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Close));
    EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
    EXPECT_TRUE(HevKrCPlanesManagerImpl::Instance().GetShowPlanes());
    // Every start makes a new operator.
    const HevKrRefPtr<HevKrBuildOperator> first(command->GetBuildOperator());
    const HevKrRefPtr<RynCPlanesCmd> second = Start();
    ASSERT_TRUE(second);
    EXPECT_NE(second->GetBuildOperator(), first.Get());
    EXPECT_TRUE(Press(*second, HevKrUiDlgButton::Close));
}

// A pick in a work plane's own menu acts on that plane: "Hide" on its row,
// "SetView" turns the active view onto it, "Delete" of a view plane does
// nothing.
TEST_F(CPlanesCommandTest, AWorkPlanesMenuActsOnItsOwnPlane) {
    HevKrCurrentView::SetServices(
        {[]() -> std::shared_ptr<HevKrCurrentViewHost> { return HevKrCurrentViewImpl::GetShared(true); },
         [] { HevKrCurrentViewImpl::ReleaseShared(); }, nullptr, nullptr});
    AddNamed(10);
    AddNamed(20);
    const HevKrRefPtr<RynCPlanesCmd> command = Start();
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynCPlanesDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrUIArray* array = dialog->GetWorkPlaneArray();
    ASSERT_EQ(array->GetItemCount(), 5);
    const auto pick = [&](int item, const char* key) {
        auto* tool = dynamic_cast<HevKrUI3DWorkPlaneTool*>(array->GetItem(item));
        ASSERT_NE(tool, nullptr);
        HevKrRefPtr<HevKrUIContextMenu> menu;
        tool->GetContextMenu(menu, HevKrString());
        ASSERT_TRUE(menu);
        ASSERT_GE(menu->GetFrameCount(), 1);
        for (const auto& entry : menu->GetFrame(0)->GetEntries()) {
            if (std::string(entry->name.GetData()) == key) {
                auto* toggle = dynamic_cast<HevKrUIContextMenuToggle*>(entry->element.Get());
                ASSERT_NE(toggle, nullptr);
                EXPECT_TRUE(toggle->Flip());
                return;
            }
        }
        ADD_FAILURE() << "no entry " << key;
    };
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    // "Show/Hide" shows every plane first.
    {
        HevKrRefPtr<HevKrParUI> group(dialog->GetGroup());
        HevKrRefPtr<HevKrParBase> showAll = group->FindParameter(CpCmdW(u"ShowHideAll"));
        ASSERT_TRUE(showAll);
        group->SetBool(CpCmdW(u"ShowHideAll"), true);
        group->PostUIChange(showAll.Get(), 0, 0, 0, false);
    }
    ASSERT_EQ(manager.GetVisibilities(), std::vector<bool>(5, true));
    pick(4, "Hide");
    EXPECT_EQ(manager.GetVisibilities(), (std::vector<bool>{true, true, true, true, false}));
    pick(1, "Delete");
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 2);
    pick(3, "SetView");
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_3dPoint middle;
    ON_3dVector direction;
    ASSERT_TRUE(viewport_test::FrustumMiddle(vp, middle, direction));
    EXPECT_NEAR(middle.DistanceTo(ON_3dPoint(10, 1, 2)), 0.0, 1e-9);
    pick(4, "Delete");
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_EQ(array->GetItemCount(), 4);
    EXPECT_TRUE(Press(*command, HevKrUiDlgButton::Close));
    HevKrCurrentView::SetServices({});
}

}  // namespace
