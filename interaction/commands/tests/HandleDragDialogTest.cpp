// A handle of a dialog's 3D tool dragged by mouse items: every step reaches
// the dialog's controller as a change from the UI with the drag state as its
// mode, the controller's undo step at the release reaches the command as one
// implicit Apply, and a value put back (as a local undo does) draws the
// handle where it was before the drag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/HevKrEventsPar.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// Writes the X of its frame into "Radius" and stands at the radius's X.
class RadiusHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(RadiusHandle, HevKrUI3DHandle)
    explicit RadiusHandle(HevKrUI3DTool* tool)
        : HevKrUI3DHandle(tool, HevKrString("Radius"), 13, nullptr, HevKrWString(u"Radius"), 1, false, true, false,
                          false) {}
    void UpdateFromValue(HevKrParValue* value) override {
        HevKrUI3DHandle::UpdateFromValue(value);
        if (value != nullptr) {
            SetAxis(Krx3DAxis(Krx3DPoint(value->GetDouble(), 0, 0)));
        }
    }
    void NotifyEditState(const HevKrUI3DEditState& edit) override {
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(GetElementParameterName(), found, -1);
        if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
            Krx3DAxis frame;
            GetAxis(frame);
            Krx3DPoint o;
            frame.GetOrigin(o);
            value->SetDouble(o.GetX());
            CommitParChange(value, edit, false);
        }
        HevKrUI3DHandle::NotifyEditState(edit);
    }
};

TEST(HandleDragDialog, ADragIsOneStepOfTheCommandAndItsUndoRedrawsTheHandle) {
    zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    RhinoApp().ActiveDoc()->GetViewList(views);
    CRhinoView* top = nullptr;
    for (int i = 0; i < views.Count(); ++i) {
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        if (vp.IsParallelProjection() && vp.CameraDirection().z < -0.99) {
            top = views[i];
        }
    }
    ASSERT_NE(top, nullptr);
    RhinoApp().ActiveDoc()->SetActiveView(top);
    HevKrInstallUIHostServices();
    HevKrMouseEventListenerRHN::GetInstance().Enable();
    HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int, int,
                                     int) { return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new TestHandleHost()); });
    {
        DialogTest::TestDialog d;
        d.dialog->Setup(false, nullptr, false);
        d.Group()->SetOkEnabled(true, true);
        const double before = d.Group()->GetDouble(HevKrWString(u"Radius"));
        // The tool drags along X; the controller asks for an undo step when
        // a change arrives with the drag's end.
        const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("RadiusTool"), 0, 0);
        d.dialog->GetElements()->AddChild(tool.Get());
        tool->SetMoveMode(1);
        const auto handle = HevKrMakeRef<RadiusHandle>(tool.Get());
        handle->InitFromParameter();
        handle->UpdateConstraint(1);
        std::vector<int> modes;
        d.control->reaction = [&](bool changed, int id, HevKrParBase*) {
            if (changed && id >= 0) {
                modes.push_back(d.Group()->lastChangeKind);
                if (d.Group()->lastChangeKind == 3) {
                    d.control->MarkUndoStep();
                }
            }
        };
        d.command->heard.clear();
        ON_Xform w2s;
        top->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint s = w2s * ON_3dPoint(before, 0, 0);
        const int x = static_cast<int>(std::lround(s.x)), y = static_cast<int>(std::lround(s.y));
        auto item = [](const char* a, int px, int py) {
            return std::string("mouse ") + a + " left " + std::to_string(px) + " " + std::to_string(py) + "\n";
        };
        ASSERT_TRUE(zh::RunMacro(item("move", x, y) + item("down", x, y) + item("move", x + 20, y + 7) +
                                     item("move", x + 45, y - 3) + item("move", x + 60, y + 1) +
                                     item("up", x + 60, y + 1) + item("move", x + 300, y + 300),
                                 "drag"));
        // One change per step, each with its drag state.
        EXPECT_EQ(modes, (std::vector<int>{1, 2, 2, 2, 3}));
        const double dropped = d.Group()->GetDouble(HevKrWString(u"Radius"));
        EXPECT_GT(dropped, before + 1e-3);
        // The step at the release: one implicit Apply with the drag's end.
        const auto applies = d.command->Of("HevKrUIApplyEvent");
        ASSERT_EQ(applies.size(), 1u);
        EXPECT_TRUE(applies[0].secondFlag);
        EXPECT_EQ(applies[0].mode, 3);
        // The value as before the drag (what the command's local undo puts
        // back) reaches the handle through the dialog: it stands there again.
        HevKrRefPtr<HevKrParBase> radius = d.Group()->FindParameter(HevKrWString(u"Radius"), -1);
        auto* value = dynamic_cast<HevKrParValue*>(radius.Get());
        ASSERT_NE(value, nullptr);
        value->SetDouble(before);
        value->PublishModify();
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint o;
        frame.GetOrigin(o);
        EXPECT_DOUBLE_EQ(o.GetX(), before);
        tool->Disconnect();
    }
    HevKrUI3DHandle::SetHostMaker(nullptr);
    HevKrMouseEventListenerRHN::GetInstance().Disable();
    HevKrRemoveUIHostServices();
    zh::ResetInputState();
}

}  // namespace
