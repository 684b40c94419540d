// The coupling support handle tells its tool where the point went after
// every store: a listening tool gets the stored point, any other tool a drag
// step of state 0 with the handle's frame at the position.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DCouplingSupportHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"

namespace {

// A tool without a listener: it records the drag steps it is given.
class DragRecordingTool : public HevKrUI3DTool {
public:
    DragRecordingTool() : HevKrUI3DTool(HevKrString("Flange"), 0, 0) {}
    // The step is recorded before the base class runs, because frame and state are passed by
    // reference and may be changed by it.
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override {
        steps.push_back({handle, frame, state, modifiers});
        return HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    }
    using HevKrUI3DTool::HandleDrag;
    struct Step {
        HevKrUI3DHandle* handle;
        Krx3DAxis frame;
        int state;
        int modifiers;
    };
    std::vector<Step> steps;
};

// A listening tool: it records the stored points and the drag steps.
class ListeningTool : public DragRecordingTool, public HevKrUI3DPositionStoredListener {
public:
    // Keeps the handle pointer along with a copy of the point, so a test can check who reported as
    // well as what.
    void OnPositionStored(HevKrUI3DCouplingSupportHandle* handle, const Krx3DPoint& point) override {
        stored.push_back({handle, point});
    }
    struct Stored {
        HevKrUI3DCouplingSupportHandle* handle;
        Krx3DPoint point;
    };
    std::vector<Stored> stored;
};

template <class Tool>
struct SupportDialog {
    // The order matters: the host maker is set before a handle exists, and the parameter is in the
    // bound group before the handle looks for it by name. Steps recorded during the set-up are
    // dropped at the end, so a test counts just its own; stored points are not, which is why the
    // listening tests clear them themselves.
    explicit SupportDialog(int kind) {
        HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int,
                                         int, int) { return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new TestHandleHost()); });
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Support"), kind, true, false, false, 0);
        // A frame has nine numbers: normal, X axis, origin. This one is the world frame, with
        // normal (0, 0, 1), X axis (1, 0, 0) and origin zero.
        if (kind == HevKrParKindFrame) {
            value->SetDoubles({0, 0, 1, 1, 0, 0, 0, 0, 0});
        } else {
            value->SetDoubles({0.0, 0.0, 0.0});
        }
        group->AddParameter(value);
        tool->Bind(group.Get());
        handle = HevKrMakeRef<HevKrUI3DCouplingSupportHandle>(tool.Get(), HevKrString("Support"), nullptr,
                                                               HevKrWString(u"Support"));
        tool->steps.clear();
    }
    // The host maker is shared by all handles, so it is reset here; otherwise the next test would
    // inherit this one.
    ~SupportDialog() {
        tool->Disconnect();
        HevKrUI3DHandle::SetHostMaker(nullptr);
    }
    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParUIValue> value;
    HevKrRefPtr<Tool> tool = HevKrMakeRef<Tool>();
    HevKrRefPtr<HevKrUI3DCouplingSupportHandle> handle;
};

// Tests compare this with exactly 0.0 where coordinates are expected to be handed through
// unchanged; axes, which may be computed, get a tolerance of 1e-15 instead.
double Gap(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

TEST(CouplingSupportHandle, AStoredPositionBecomesAStateZeroDragStepOfAToolThatDoesNotListen) {
    SupportDialog<DragRecordingTool> d(HevKrParKindPoint);
    EXPECT_TRUE(d.handle->IsFixed());
    d.value->SetDoubles({1.5, -2.0, 3.25});
    d.handle->UpdateFromValue(d.value.Get());
    // One update must give exactly one step; a second would mean that the tool was told twice
    // about the same move.
    ASSERT_EQ(d.tool->steps.size(), 1u);
    const auto& step = d.tool->steps[0];
    EXPECT_EQ(step.handle, d.handle.Get());
    EXPECT_EQ(step.state, 0);
    EXPECT_EQ(step.modifiers, 0);
    Krx3DPoint o;
    step.frame.GetOrigin(o);
    EXPECT_EQ(Gap(o, Krx3DPoint(1.5, -2.0, 3.25)), 0.0);
    // Without a frame of its own the handle's axes are the world's.
    Krx3DVector x, y, z;
    step.frame.GetAxes(x, y, z);
    EXPECT_LT((x - Krx3DVector(1, 0, 0)).Length(), 1e-15);
    EXPECT_LT((z - Krx3DVector(0, 0, 1)).Length(), 1e-15);
}

TEST(CouplingSupportHandle, AFrameValueGivesTheToolTheValuesFrame) {
    SupportDialog<DragRecordingTool> d(HevKrParKindFrame);
    // Normal along world X, X axis along world Y, at (1, 2, 3).
    d.value->SetDoubles({1, 0, 0, 0, 1, 0, 1, 2, 3});
    d.handle->UpdateFromValue(d.value.Get());
    // Only the last step is examined, so a frame update may report more than once as long as it
    // ends in the right frame.
    ASSERT_FALSE(d.tool->steps.empty());
    const auto& step = d.tool->steps.back();
    Krx3DPoint o;
    Krx3DVector x, y, z;
    step.frame.GetOrigin(o);
    step.frame.GetAxes(x, y, z);
    EXPECT_EQ(Gap(o, Krx3DPoint(1, 2, 3)), 0.0);
    // Z must be the value's normal and X its second triple, so swapped axes or a frame left at the
    // world axes would fail here.
    EXPECT_LT((z - Krx3DVector(1, 0, 0)).Length(), 1e-15);
    EXPECT_LT((x - Krx3DVector(0, 1, 0)).Length(), 1e-15);
}

TEST(CouplingSupportHandle, AListeningToolGetsTheStoredPointAndNoDragStep) {
    SupportDialog<ListeningTool> d(HevKrParKindPoint);
    // Constructing the handle may already have stored a point, which must not be counted.
    d.tool->stored.clear();
    // A drag step: the frame's origin is written and stored.
    d.handle->SetAxis(Krx3DAxis(Krx3DPoint(4, 5, 6)));
    HevKrUI3DEditState edit;
    // State 2 is the drag step. Nothing but the handle's frame says where the point went, so the
    // value can reach (4, 5, 6) only through NotifyEditState.
    edit.state = 2;
    d.handle->NotifyEditState(edit);
    ASSERT_EQ(d.tool->stored.size(), 1u);
    EXPECT_EQ(d.tool->stored[0].handle, d.handle.Get());
    EXPECT_EQ(Gap(d.tool->stored[0].point, Krx3DPoint(4, 5, 6)), 0.0);
    // The dialog value and the point given to the listener must agree, and the listener call must
    // replace the drag step, not come on top of it.
    EXPECT_EQ(d.value->GetDoubles(), (std::vector<double>{4, 5, 6}));
    EXPECT_TRUE(d.tool->steps.empty());
}

TEST(CouplingSupportHandle, AfterDisconnectAStoreTellsNobody) {
    SupportDialog<ListeningTool> d(HevKrParKindPoint);
    d.tool->stored.clear();
    d.handle->Disconnect();
    // The store is called directly, so the test does not depend on whether an update would still
    // lead to one. Both records must stay empty: neither the listener call nor the drag step may
    // happen.
    d.handle->StorePosition();
    EXPECT_TRUE(d.tool->stored.empty());
    EXPECT_TRUE(d.tool->steps.empty());
}

}  // namespace
