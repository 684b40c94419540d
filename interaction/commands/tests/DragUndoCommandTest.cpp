// The undo of a drag under a real command: the length line of a tension tool
// in the command's dialog is dragged by scripted mouse items, the value goes
// through to the operator, Apply records the step, and one local undo gives
// the value from before the drag back to the dialog, where the handle stands
// again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/handles/HevKrUI3DTensionHandles.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace CommandTest {
namespace {

// A command whose dialog is built as a dialog definition builds it, with a
// tension tool on the operator's "Offset".
class DragUndoCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS(DragUndoCommand, HevKrCommand)
    explicit DragUndoCommand(const HevKrRefPtr<FeatureTreeTest::CopyOperator>& op)
        : HevKrCommand(HevKrWString(u"DragUndo")) {
        SetBuildOperator(op);
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorDragUndo"), HevKrWString(u"DragUndo"), false);
        // The dialog's copy of the operator's offset.
        control = HevKrMakeRef<DialogTest::TestControl>(
            op->GetParameterList(), [](DialogTest::TestControl& c, HevKrParUI&, HevKrParList& operatorList) {
                c.LinkParameter(&operatorList, HevKrWString(u"Offset"));
            });
        dialog->SetController(control);
        dialog->SetParameterGroup(control->GetParameterList());
        presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
        HevKrUiDlgHeadless::Install(*presenter);
        dialog->SetPresenter(presenter);
        dialog->LoadSettings();
        tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString("OffsetTool"), HevKrWString(u"Offset"), HevKrWString(),
                                                  HevKrWString(), 1, false, false, true, true, true);
        dialog->GetElements()->AddChild(tool.Get());
        DialogCell() = dialog;
        Connect();
        dialog->FinishSetup();
    }
    HevKrRefPtr<HevKrUIDialogModel> dialog;
    HevKrRefPtr<DialogTest::TestControl> control;
    HevKrRefPtr<HevKrUiDlgBase> presenter;
    HevKrRefPtr<HevKrUI3DTensionTool> tool;
};

class DragUndoCommandTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        ON_SimpleArray<CRhinoView*> views;
        RhinoApp().ActiveDoc()->GetViewList(views);
        for (int i = 0; i < views.Count(); ++i) {
            const ON_Viewport& vp = views[i]->ActiveViewport().VP();
            if (vp.IsParallelProjection() && vp.CameraDirection().z < -0.99) {
                m_top = views[i];
            }
        }
        ASSERT_NE(m_top, nullptr);
        RhinoApp().ActiveDoc()->SetActiveView(m_top);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int,
                                         int, int) { return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new TestHandleHost()); });
    }
    void TearDown() override {
        CommandFixture::TearDown();
        HevKrUI3DHandle::SetHostMaker(nullptr);
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    HevKrRefPtr<DragUndoCommand> StartDragUndo() {
        HevKrRefPtr<DragUndoCommand> made;
        auto op = MakeOperator();
        // The line's end away from its support point.
        op->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 2.0);
        auto creator = std::make_unique<StubCreator>(u"DragUndo", [&made, op] {
            made = HevKrMakeRef<DragUndoCommand>(op);
            return HevKrRefPtr<HevKrCommand>(made);
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    void Screen(const Krx3DPoint& p, int& x, int& y) const {
        ON_Xform w2s;
        m_top->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint s = w2s * ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
        x = static_cast<int>(std::lround(s.x));
        y = static_cast<int>(std::lround(s.y));
    }
    CRhinoView* m_top = nullptr;
};

TEST_F(DragUndoCommandTest, OneLocalUndoAfterADragGivesTheValueBackAndTheHandleStandsThere) {
    HevKrRefPtr<DragUndoCommand> command = StartDragUndo();
    ASSERT_TRUE(command);
    HevKrParUI* group = command->dialog->GetGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->FindParameter(HevKrWString(u"Offset")));
    group->SetOkEnabled(true, true);
    const double before = group->GetDouble(HevKrWString(u"Offset"));
    const size_t transactions = command->GetModelAccess()->GetTransactions().size();
    HevKrUI3DLengthHandle* handle = command->tool->GetLengthHandle();
    ASSERT_NE(handle, nullptr);
    Krx3DPoint end;
    handle->GetLengthPoint(end);
    EXPECT_NEAR(end.GetX(), before, 1e-12);
    // The drag: right along the line by 60 px.
    int x, y;
    Screen(end, x, y);
    auto item = [](const char* a, int px, int py) {
        return std::string("mouse ") + a + " left " + std::to_string(px) + " " + std::to_string(py) + "\n";
    };
    ASSERT_TRUE(zh::RunMacro(item("move", x, y) + item("down", x, y) + item("move", x + 20, y + 4) +
                                 item("move", x + 60, y - 2) + item("up", x + 60, y - 2) +
                                 item("move", x + 300, y + 300),
                             "drag"));
    const double dragged = group->GetDouble(HevKrWString(u"Offset"));
    ASSERT_GT(dragged, before + 1e-3);
    EXPECT_DOUBLE_EQ(command->GetParameterList()->GetDouble(HevKrWString(u"Offset")), dragged);
    // The drag itself records nothing; the Apply after it is one step.
    EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), transactions);
    ASSERT_TRUE(zh::RunMacro("dialog Apply\n", "apply"));
    EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), transactions + 1);
    // One local undo: the value from before the drag, and the handle there.
    HevKrCmdCtrlBaseImpl* impl = command->GetController()->GetImplementation()->Get();
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->PublishLocalUndo(0));
    EXPECT_DOUBLE_EQ(command->GetParameterList()->GetDouble(HevKrWString(u"Offset")), before);
    EXPECT_DOUBLE_EQ(group->GetDouble(HevKrWString(u"Offset")), before);
    handle->GetLengthPoint(end);
    EXPECT_NEAR(end.GetX(), before, 1e-12);
    Krx3DAxis frame;
    handle->GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    EXPECT_NEAR(origin.GetX(), before, 1e-12);
}

}  // namespace
}  // namespace CommandTest
