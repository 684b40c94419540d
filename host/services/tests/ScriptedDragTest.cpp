// A scripted drag into a dialog value: mouse items through the views' hook
// and the mouse listener reach a position handle's host side, whose drag
// steps go through the tool's filters and are written into the bound
// parameter with one commit per step; the last value is where the handle was
// dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DPositionHandle.h"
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

// The position handle as it is, with a record of the steps it was notified
// of and of the value its parameter held after each.
class RecordingPositionHandle : public HevKrUI3DPositionHandle {
    HEVKR_DECLARE_CLASS(RecordingPositionHandle, HevKrUI3DPositionHandle)
    RecordingPositionHandle(HevKrUI3DTool* tool, HevKrUI3DHandleRep* rep, HevKrParUIValue* value)
        : HevKrUI3DPositionHandle(tool, HevKrString("Handle"), rep, value->GetName(), false, true, false),
          m_value(value) {}
    void NotifyEditState(const HevKrUI3DEditState& edit) override {
        HevKrUI3DPositionHandle::NotifyEditState(edit);
        states.push_back(edit.state);
        written.push_back(m_value->GetDoubles());
    }
    // The commit of a step reaches the dependents through here.
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override {
        if (parameter == m_value) {
            commits.push_back(state);
        }
        HevKrUI3DPositionHandle::UpdateDepFromUI(parameter, state, modifiers, onObject, itemIndex);
    }
    std::vector<int> commits;
    std::vector<int> states;
    std::vector<std::vector<double>> written;

private:
    HevKrParUIValue* m_value;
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
    const auto position = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Position"), HevKrParKindPoint);
    position->SetDoubles({0.0, 0.0, 0.0});
    group->AddParameter(position);
    // Made after the services: the tool's container and the handle get their
    // host sides from them.
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    tool->Bind(group.Get());
    const auto counter = HevKrMakeRef<ModifyCounter>();
    position->AddListenerEvent(counter.Get(), HevKrParModifyEvent());

    HevKrRefPtr<HevKrUI3DToolCont> container;
    tool->GetContainer(container);
    const auto rep = HevKrMakeRef<HevKrUI3DHandleRep>(container.Get(), false, HevKrUI3DHandleAttrImpl(), 0, 0);
    rep->AddPoint(Krx3DPoint());
    const auto handle = HevKrMakeRef<RecordingPositionHandle>(tool.Get(), rep.Get(), position.Get());

    position->SetModifiedFlag(false);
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
    ASSERT_EQ(handle->states, (std::vector<int>{1, 2, 2, 2, 3}));
    EXPECT_EQ(handle->commits, (std::vector<int>{1, 2, 2, 2, 3}));
    // The value changes at the three moves only: the press writes where the
    // handle stands and the release where the last move left it.
    EXPECT_EQ(counter->count, 3);
    Krx3DAxis frame;
    handle->GetAxis(frame);
    Krx3DPoint dropped;
    frame.GetOrigin(dropped);
    EXPECT_NEAR(dropped.GetX(), 7.0, 0.1);
    EXPECT_NEAR(dropped.GetY(), 1.0, 0.1);
    EXPECT_EQ(position->GetDoubles(), handle->written.back());
    const std::vector<double> value = position->GetDoubles();
    ASSERT_EQ(value.size(), 3u);
    EXPECT_NEAR(value[0], dropped.GetX(), 1e-12);
    EXPECT_NEAR(value[1], dropped.GetY(), 1e-12);
    EXPECT_NEAR(value[2], dropped.GetZ(), 1e-12);
    EXPECT_FALSE(HevKrUIBase::IsDeferredCommitMode());

    // With the discrete filter on (steps of 1), a second drag: the handle
    // moves by whole steps in its plane, not with the cursor, and the value
    // written at each step is where the handle stands. (The tool does not
    // move its drawing with the handle, so the drag starts where it is
    // drawn.)
    tool->SetDiscreteSwitch(true);
    tool->SetStaticValue(1.0);  // the discrete step; the static filter stays off
    handle->discreteFilterOn = true;  // the handle takes discrete steps
    handle->states.clear();
    handle->written.clear();
    const Krx3DPoint start = dropped;
    const std::string steps = "mouse move left " + pixel(0, 0) + "\nmouse down left " + pixel(0, 0) +
                              "\nmouse move left " + pixel(1.3, 0.4) + "\nmouse move left " + pixel(2.4, 1.7) +
                              "\nmouse up left " + pixel(2.4, 1.7) + "\n";
    EXPECT_TRUE(zh::RunMacro(steps, "discrete"));
    ASSERT_EQ(handle->states, (std::vector<int>{1, 2, 2, 3}));
    // Cursor offsets (1.3, 0.4) and (2.4, 1.7) become whole steps; the
    // release keeps the last step.
    const double offsets[4][2] = {{0, 0}, {1, 0}, {2, 2}, {2, 2}};
    ASSERT_EQ(handle->written.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(handle->written[i][0] - start.GetX(), offsets[i][0], 1e-9) << i;
        EXPECT_NEAR(handle->written[i][1] - start.GetY(), offsets[i][1], 1e-9) << i;
    }
    handle->GetAxis(frame);
    Krx3DPoint stepped;
    frame.GetOrigin(stepped);
    EXPECT_NEAR(stepped.GetX() - start.GetX(), 2.0, 1e-9);
    EXPECT_NEAR(stepped.GetY() - start.GetY(), 2.0, 1e-9);
    EXPECT_EQ(position->GetDoubles(), (std::vector<double>{stepped.GetX(), stepped.GetY(), stepped.GetZ()}));
    EXPECT_EQ(handle->written.back(), position->GetDoubles());

    handle->Disconnect();
    tool->Disconnect();
    HevKrMouseEventListenerRHN::GetInstance().Disable();
    HevKrRemoveUIHostServices();
}

}  // namespace
