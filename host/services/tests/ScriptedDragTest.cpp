// A scripted drag into a dialog value: mouse items through the views' hook
// and the mouse listener reach a handle's host side, whose drag steps go
// through the tool's filters and are written into the bound parameter with
// one commit per step; the last value is where the handle was dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"

namespace {

class ModifyCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ModifyCounter, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            ++count;
        }
    }
    int count = 0;
};

// The filters' view of the dragged handle: every flag set, steps too small
// to act, so the frame passes as the drag gives it.
class FreeHandle : public HevKrUI3DFilterHandle {
    HEVKR_DECLARE_CLASS(FreeHandle, HevKrUI3DFilterHandle)
    bool HasFilterFlag(int) const override { return true; }
    void GetConstraintState(bool& plane, bool& line, KrxMatPlane&, Krx3DDirection&, Krx3DLine&) const override {
        plane = line = false;
    }
    double GetHandleValue() const override { return 0.0; }
    bool SetNumericValue(bool, double) override { return false; }
    void SetSnapActive(bool) override {}
    void ResetSnap() override {}
    bool PickObject(bool) override { return false; }
    void WriteParameterValues(bool, int, int, int, int, double, double) override {}
    void SetSnapState(int) override {}
    int GetDirectionMode() const override { return 0; }
    HevKrUI3DPointSnapContext* GetPointSnapContext() override { return nullptr; }
    HevKrUI3DDirSnapContext* GetDirSnapContext() override { return nullptr; }
};

// A handle's host implementation that runs the handle's drag step: the
// tool's HandleDrag, the value written (the frame's x) and committed.
class ValueHandleImpl : public HevKrUI3DHandleImplInterface {
public:
    ValueHandleImpl(HevKrUI3DTool* tool, HevKrUIBase* element, HevKrParUIValue* value)
        : m_tool(tool), m_element(element), m_value(value), m_filterHandle(HevKrMakeRef<FreeHandle>()) {}
    HevKrUI3DHandleRHN* host = nullptr;
    std::vector<double> written;

    bool Pick(const Krx3DLine& line, double, Krx3DPoint& hit, double& score) override {
        if (line.DistanceTo(Krx3DPoint()) > 0.5) {
            return false;
        }
        hit = Krx3DPoint();
        score = 1.0;
        return true;
    }
    void Preactivate(const Krx3DPoint&, const Krx3DPoint&) override {}
    void EndPreactivate(const Krx3DPoint&, const Krx3DPoint&) override {}
    void BeginEdit(const Krx3DPoint&, const Krx3DPoint&) override { Step(1); }
    void Drag(const Krx3DPoint&, const Krx3DPoint&) override { Step(2); }
    void EndEdit(const Krx3DPoint&, const Krx3DPoint&) override { Step(3); }
    void Edit() override {}
    void ContextMenu(int, int) override {}

private:
    void Step(int state) {
        Krx3DAxis frame = host->GetAxis();
        HevKrUIBase::SetDeferredCommitMode(true);
        m_tool->HandleDrag(m_filterHandle.Get(), frame, state, HevKrUI3DHandleRHN::GetModifierState());
        Krx3DPoint origin;
        frame.GetOrigin(origin);
        m_value->SetDouble(origin.GetX());
        m_value->SetModifiedFlag(true);
        written.push_back(origin.GetX());
        HevKrUIEditState edit;
        edit.state = state;
        m_element->CommitParChange(m_value, edit, false);
        HevKrUIBase::FlushDeferredCommit();
    }
    HevKrUI3DTool* m_tool;
    HevKrUIBase* m_element;
    HevKrParUIValue* m_value;
    HevKrRefPtr<FreeHandle> m_filterHandle;
};

TEST(ScriptedDrag, MouseItemsWriteTheDroppedValueOncePerStep) {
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

    const auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    const auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    group->AddParameter(radius);
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    const auto element = HevKrMakeRef<HevKrUIBase>(tool.Get(), HevKrString("Handle"), 13);
    const auto counter = HevKrMakeRef<ModifyCounter>();
    radius->AddListenerEvent(counter.Get(), HevKrParModifyEvent());

    ValueHandleImpl impl(tool.Get(), element.Get(), radius.Get());
    const auto host = HevKrMakeRef<HevKrUI3DHandleRHN>(HevKrString("Handle"), 2, &impl);
    impl.host = host.Get();
    host->SetAxis(Krx3DAxis());

    // Client pixels of world points of the top view.
    ON_Xform w2s;
    top->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    auto pixel = [&](double x, double y) {
        const ON_3dPoint s = w2s * ON_3dPoint(x, y, 0);
        return std::to_string(std::lround(s.x)) + " " + std::to_string(std::lround(s.y));
    };
    const std::string macro = "mouse move left " + pixel(0, 0) + "\nmouse down left " + pixel(0, 0) +
                              "\nmouse move left " + pixel(2, 0) + "\nmouse move left " + pixel(5, 1) +
                              "\nmouse move left " + pixel(7, 1) + "\nmouse up left " + pixel(7, 1) + "\n";
    EXPECT_TRUE(zh::RunMacro(macro, "drag"));

    // Begin, three moves, end: five steps, one commit each.
    ASSERT_EQ(impl.written.size(), 5u);
    EXPECT_EQ(counter->count, 5);
    Krx3DPoint dropped;
    host->GetAxis().GetOrigin(dropped);
    EXPECT_NEAR(dropped.GetX(), 7.0, 0.1);
    EXPECT_EQ(radius->GetDouble(), impl.written.back());
    EXPECT_NEAR(radius->GetDouble(), dropped.GetX(), 1e-12);
    EXPECT_FALSE(HevKrUIBase::IsDeferredCommitMode());

    host->Shutdown();
    HevKrMouseEventListenerRHN::GetInstance().Disable();
    HevKrRemoveUIHostServices();
}

}  // namespace
