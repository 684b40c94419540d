// The 3D tool base: a drag's steps through the six filters (one filter per
// step, the handle takes the filtered frame), and the modifier keys that
// switch attenuation and snapping for one drag.
#include <gtest/gtest.h>

#include <vector>

#include "interaction/tools/HevKrUI3DTool.h"

namespace {

class DragHandle : public HevKrUI3DFilterHandle {
    HEVKR_DECLARE_CLASS(DragHandle, HevKrUI3DFilterHandle)
    bool HasFilterFlag(int) const override { return true; }
    void GetConstraintState(bool& plane, bool& line, KrxMatPlane&, Krx3DDirection& d, Krx3DLine&) const override {
        plane = line = false;
        d = Krx3DDirection(1, 0, 0);
    }
    double GetHandleValue() const override { return 0.5; }
    bool SetNumericValue(bool, double) override { return false; }
    void SetSnapActive(bool) override {}
    void ResetSnap() override {}
    bool PickObject(bool) override { return false; }
    void WriteParameterValues(bool, int, int, int, int, double, double) override {}
    void SetSnapState(int state) override { snapStates.push_back(state); }
    int GetDirectionMode() const override { return 0; }
    HevKrUI3DPointSnapContext* GetPointSnapContext() override { return nullptr; }
    HevKrUI3DDirSnapContext* GetDirSnapContext() override { return nullptr; }
    void SetFrame(const Krx3DAxis& frame) override { frames.push_back(frame); }
    std::vector<int> snapStates;
    std::vector<Krx3DAxis> frames;
};

Krx3DPoint Origin(const Krx3DAxis& a) {
    Krx3DPoint o;
    a.GetOrigin(o);
    return o;
}

TEST(UI3DTool, EachStepRunsOneFilterAndTheHandleTakesItsFrame) {
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    const auto h = HevKrMakeRef<DragHandle>();
    Krx3DAxis frame;
    int state = 1;
    ASSERT_TRUE(tool->HandleDrag(h.Get(), frame, state, 0));
    // The step filter alone: 1.2 becomes 1.0 in steps of the handle's 0.5.
    frame = Krx3DAxis(Krx3DPoint(1.2, 0, 0));
    state = 2;
    tool->HandleDrag(h.Get(), frame, state, 0);
    EXPECT_NEAR((Origin(frame) - Krx3DPoint(1.0, 0, 0)).Length(), 0.0, 1e-12);
    ASSERT_EQ(h->frames.size(), 1u);
    EXPECT_EQ(Origin(h->frames[0]), Origin(frame));
    // With the discrete switch on (static value 2: steps of 2) the discrete
    // filter applies and the step filter stands aside.
    tool->OnSupportBool(HevKrWString(u"Discrete"), true, HevKrUI3DTool::kDiscreteSwitch);
    tool->OnSupportDouble(HevKrWString(u"Value"), 2.0, HevKrUI3DTool::kStaticValue);
    frame = Krx3DAxis(Krx3DPoint(1.2, 0, 0));
    tool->HandleDrag(h.Get(), frame, state, 0);
    EXPECT_NEAR((Origin(frame) - Krx3DPoint(2.0, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_FALSE(tool->GetFilter(HevKrUI3DFilter::kStep)->IsActive());
    // The static switch: the value's negation along Z at the end of the drag.
    tool->OnSupportBool(HevKrWString(u"Discrete"), false, HevKrUI3DTool::kDiscreteSwitch);
    tool->OnSupportBool(HevKrWString(u"Static"), true, HevKrUI3DTool::kStaticSwitch);
    EXPECT_TRUE(tool->IsStaticSwitchOn());
    frame = Krx3DAxis(Krx3DPoint(5, 5, 5));
    state = 3;
    tool->HandleDrag(h.Get(), frame, state, 0);
    EXPECT_EQ(Origin(frame), Krx3DPoint(0, 0, -2));
    EXPECT_EQ(state, 0);  // the static move ends the drag as a plain step
}

TEST(UI3DTool, CtrlSwitchesAttenuationAndSnappingForOneDrag) {
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    const auto h = HevKrMakeRef<DragHandle>();
    Krx3DAxis frame;
    int state = 1;
    tool->HandleDrag(h.Get(), frame, state, 0);
    frame = Krx3DAxis(Krx3DPoint(4, 0, 0));
    state = 2;
    tool->HandleDrag(h.Get(), frame, state, HevKrUI3DFilter::kCtrl);
    EXPECT_TRUE(tool->IsAttenuationByKeyOn());
    EXPECT_TRUE(tool->IsSnappingByKeyOn());
    EXPECT_TRUE(tool->GetFilter(HevKrUI3DFilter::kAttenuation)->IsEnabled());
    EXPECT_TRUE(tool->GetFilter(HevKrUI3DFilter::kGeo)->IsEnabled());
    // Ctrl starts snapping (-1) and holds the Ctrl state (-1); the direction
    // filter's first use asks for state 1.
    EXPECT_EQ(h->snapStates, (std::vector<int>{-1, -1, 1}));
    // Snapping found nothing (no snap context); attenuation took the step
    // from where Ctrl went down: no move yet.
    EXPECT_EQ(Origin(frame), Krx3DPoint(4, 0, 0));
    frame = Krx3DAxis(Krx3DPoint(8, 0, 0));
    tool->HandleDrag(h.Get(), frame, state, HevKrUI3DFilter::kCtrl);
    EXPECT_NEAR((Origin(frame) - Krx3DPoint(5, 0, 0)).Length(), 0.0, 1e-12);
    // The end of the drag switches both off again.
    state = 3;
    tool->HandleDrag(h.Get(), frame, state, 0);
    EXPECT_FALSE(tool->IsAttenuationByKeyOn());
    EXPECT_FALSE(tool->IsSnappingByKeyOn());
    EXPECT_FALSE(tool->GetFilter(HevKrUI3DFilter::kAttenuation)->IsEnabled());
    EXPECT_FALSE(tool->GetFilter(HevKrUI3DFilter::kGeo)->IsEnabled());
}

TEST(UI3DTool, SnappingByKeyOnlyWhileDraggingWaitsForAMove) {
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    tool->SetSnappingByKeyOnlyWhileDragging(true);
    tool->SetAttenuationByKey(false);
    const auto h = HevKrMakeRef<DragHandle>();
    Krx3DAxis frame;
    int state = 1;
    tool->HandleDrag(h.Get(), frame, state, HevKrUI3DFilter::kCtrl);
    EXPECT_FALSE(tool->IsSnappingByKeyOn());
    EXPECT_FALSE(tool->IsAttenuationByKeyOn());
    state = 2;
    tool->HandleDrag(h.Get(), frame, state, HevKrUI3DFilter::kCtrl);
    EXPECT_TRUE(tool->IsSnappingByKeyOn());
    // Shift alone, in another tool: snapping with the snap state 1.
    const auto other = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Other"), 0, 0);
    const auto h2 = HevKrMakeRef<DragHandle>();
    state = 2;
    other->HandleDrag(h2.Get(), frame, state, HevKrUI3DFilter::kShift);
    EXPECT_TRUE(other->IsSnappingByKeyOn());
    EXPECT_EQ(h2->snapStates, (std::vector<int>{1, 1}));  // Shift, then the direction filter's first use
}

}  // namespace
