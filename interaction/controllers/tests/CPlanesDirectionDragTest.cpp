// A mouse drag of the direction tool, made as the construction-plane
// dialog makes it (a plane tool on "Direction" under the dialog's element
// root), while the manager's controller edits a named plane: the drag
// writes "Direction", and the controller writes it into the edited named
// plane of the document and into that plane's "WorkPlanePlane".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "features/other/RynCPlanesOperator.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUICPlanesCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"

namespace {

HevKrWString CpDragW(const char16_t* text) { return HevKrWString(text); }

// Unlike a test that posts changes by hand, this one needs the mouse path itself: simulated mouse
// input goes through the listener to the handle, the tool writes "Direction", and the controller
// passes it on to the document. The fixture therefore sets up a document with an active view, the
// UI host services and the mouse listener, and takes them down again in the opposite order.
class CPlanesDirectionDrag : public ::testing::Test {
protected:
    void SetUp() override {
        CRhinoDoc* doc = zh::App::NewDocument();
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        view = views[0];
        doc->SetActiveView(view);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        // A named plane at (0, 0, 0) in world XY, the current one.
        ON_3dmConstructionPlane cplane(ON_Plane::World_xy);
        cplane.m_name = u"Edited";
        // The call returns the index of the new plane; a negative one means it was not added.
        ASSERT_GE(doc->Properties().AddNamedConstructionPlane(cplane), 0);
        HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
        // The manager is shared by the whole process, so whatever an earlier test selected is
        // cleared before the new document is read.
        manager.SetState(-1, {}, true);
        manager.Reload();
        // Rows 0 to 2 are the view planes, so the first named plane is row 3.
        ASSERT_TRUE(manager.Select(3, false));
    }
    // Goes from the inside out: the tool hangs on the element root, the root on the dialog's
    // group. Services and listener are removed after these users are gone, and the input state is
    // cleared last so no button or cursor position carries over.
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
            tool.Reset();
        }
        if (root) {
            root->Disconnect();
        }
        if (dialog) {
            dialog->Disconnect();
        }
        control.Reset();
        dialog.Reset();
        HevKrCPlanesManagerImpl::Instance().SetShowPlanes(true);
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    HevKrParUI* Group() const { return control->GetParameterList().Get(); }

    CRhinoView* view = nullptr;
    HevKrRefPtr<RynCPlanesOperator> op;
    HevKrRefPtr<HevKrUIDialogModel> dialog;
    HevKrRefPtr<RynUICPlanesCtrl> control;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPlaneTool> tool;
};

TEST_F(CPlanesDirectionDrag, ADragOfTheDirectionToolMovesTheEditedNamedPlane) {
    op = HevKrMakeRef<RynCPlanesOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorCPlanes"), CpDragW(u"CPlanes"), false);
    control = HevKrMakeRef<RynUICPlanesCtrl>(list.Get());
    controller_dialog_test::Assemble(*dialog, *control, op.Get());
    controller_dialog_test::PostSetUp(Group());
    // The edit button: the direction tool shows on the current named plane.
    HevKrRefPtr<HevKrParBase> edit = Group()->FindParameter(CpDragW(u"EditObject"));
    ASSERT_TRUE(edit);
    Group()->SetBool(CpDragW(u"EditObject"), true);
    {
        HevKrRefPtr<HevKrParUI> hold(Group());
        // Setting the value alone starts nothing; the post is what makes the controller begin the
        // edit.
        hold->PostUIChange(edit.Get(), 0, 0, 0, false);
    }
    // Has to hold before the tool is made, since "Direction" is shown and placed on the edited
    // plane only once an edit has begun.
    ASSERT_TRUE(control->IsEditing());
    // The dialog's direction tool (size 20, geometry snapping allowed) under
    // an element root over the dialog's group, as the dialog's elements are.
    root = HevKrMakeRef<HevKrUIList>(HevKrString("ZorCPlanes"));
    // The tool is given just the name "Direction", so its root must stand over the group that
    // holds this value.
    root->SetParameter(Group());
    tool = HevKrMakeRef<HevKrUI3DPlaneTool>(root.Get(), HevKrString("DirectionTool"), CpDragW(u"Direction"), 20.0,
                                            false, true, false, false, 0, 0);
    tool->InitFromParameter();

    // Looking down Z in a parallel view; drag the normal-view arrow up.
    ON_Viewport vp = view->ActiveViewport().VP();
    vp.SetProjection(ON::parallel_view);
    ASSERT_TRUE(vp.SetCameraLocation(ON_3dPoint(0, 0, 40)));
    ASSERT_TRUE(vp.SetCameraDirection(ON_3dVector(0, 0, -1)));
    ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 1, 0)));
    double aspect = 1.0;
    vp.GetScreenPortAspect(aspect);
    // The frustum is 20 units high and its width follows the port's aspect, which keeps pixels
    // square. The camera is at z = 40, so the plane at z = 0 lies at depth 40, between near 1 and
    // far 100.
    ASSERT_TRUE(vp.SetFrustum(-10 * aspect, 10 * aspect, -10, 10, 1.0, 100.0));
    ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    // Comes after the new camera is set, because the handle wanted here is the one for looking
    // along the normal.
    tool->UpdateViewFlags();
    HevKrUI3DHandle* normalView = tool->GetHandle(HevKrUI3DPlaneTool::kMoveZNormalView);
    ASSERT_NE(normalView, nullptr);
    int ox = 0, oy = 0;
    host_test::PixelOf(*view, Krx3DPoint(0, 0, 0), ox, oy);
    int x = 0, y = 0;
    bool aimed = false;
    {
        // One frame is drawn with the new camera before aiming; the scope ends the pipeline before
        // any mouse event is sent.
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
    }
    // Searches for the arrow instead of relying on its exact place: the cursor moves from the
    // origin's pixel to the lower left, about one pixel per step, until the handle reports hover.
    // At step 100 the offset is 100 / sqrt(2), rounded to 71, so the cursor is at (ox - 71, oy +
    // 71). After 400 steps it gives up and the assertion below prints the state.
    for (int step = 0; step < 400 && !aimed; ++step) {
        x = ox - static_cast<int>(std::lround(step / std::sqrt(2.0)));
        y = oy + static_cast<int>(std::lround(step / std::sqrt(2.0)));
        zh::RunMacro(host_test::LeftMouseItem("move", x, y), "aim");
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(normalView->GetHost());
        aimed = host != nullptr && host->GetImpl()->IsHovered();
    }
    ASSERT_TRUE(aimed) << "the normal-view arrow is under the cursor somewhere; tool visible " << tool->IsVisible()
                       << ", handle visible " << normalView->IsHandleVisible() << ", direction shown "
                       << Group()->GetUIValue(CpDragW(u"Direction"))->IsVisible() << ", origin pixel " << ox << " "
                       << oy;
    std::string drag = host_test::LeftMouseItem("down", x, y);
    // Pixel rows grow downwards, so y - dy moves the cursor up. It passes 4 and 7 pixels before it
    // reaches 10, where the button is released.
    for (int dy : {4, 7, 10}) drag += host_test::LeftMouseItem("move", x, y - dy);
    drag += host_test::LeftMouseItem("up", x, y - 10);
    ASSERT_TRUE(zh::RunMacro(drag, "drag"));

    // The named plane moved up along its normal, with the element.
    const ON_Plane stored = RhinoApp().ActiveDoc()->Properties().NamedConstructionPlane(0)->m_plane;
    // Just a lower bound, as the distance covered by 10 pixels depends on the size of the view.
    // The x and y checks are tight: the move has to stay on the normal.
    EXPECT_GT(stored.origin.z, 0.5);
    EXPECT_NEAR(stored.origin.x, 0.0, 1e-9);
    EXPECT_NEAR(stored.origin.y, 0.0, 1e-9);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(op->GetWorkPlanes()->GetElement(3, element));
    HevKrParValueAccess access(element.Get(), CpDragW(u"WorkPlanePlane"));
    Krx3DPoint o;
    access.GetPlane().GetOrigin(o);
    // Compared with the stored plane and not with a fixed number: the element in row 3 and named
    // plane 0 must have received the same move.
    EXPECT_NEAR(o.GetZ(), stored.origin.z, 1e-9);
}

}  // namespace
