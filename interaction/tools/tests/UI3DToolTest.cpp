// The 3D tool base: a drag's steps through the six filters (one filter per
// step, the handle takes the filtered frame), and the modifier keys that
// switch attenuation and snapping for one drag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "model/document/HevKrGeoFeature.h"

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

namespace {

// A tool handle that only records what the tool tells it.
class ToolBaseTestHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(ToolBaseTestHandle, HevKrUI3DHandle)
    ToolBaseTestHandle(HevKrUI3DTool* tool, const char* name)
        : HevKrUI3DHandle(tool, HevKrString(name), 0, HevKrWString(), false) {}
    void SetAlternativeDrawable(bool on) override {
        looks.push_back(on);
        HevKrUI3DHandle::SetAlternativeDrawable(on);
    }
    std::vector<bool> looks;
};

Krx3DAxis ToolBaseTilted(double degrees, const Krx3DPoint& origin = Krx3DPoint()) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return Krx3DAxis(origin, Krx3DVector(1, 0, 0), Krx3DVector(0, std::cos(a), std::sin(a)));
}

}  // namespace

TEST(UI3DTool, TheMoveModeTellsTheHandlesOnlyWhenItCrossesTheNormalGroup) {
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    const auto following = HevKrMakeRef<ToolBaseTestHandle>(tool.Get(), "Following");
    const auto other = HevKrMakeRef<ToolBaseTestHandle>(tool.Get(), "Other");
    following->followsMoveMode = true;
    ASSERT_EQ(tool->GetChildCount(), 2);
    // Mode -> (entering or leaving the group Normal, Mesh, Align).
    const struct {
        int mode;
        std::vector<bool> looks;
    } steps[] = {{3, {true}}, {7, {true}}, {5, {true}}, {4, {true, false}}, {0, {true, false}}, {7, {true, false, true}}};
    for (const auto& step : steps) {
        tool->SetMoveMode(step.mode);
        EXPECT_EQ(tool->GetMoveMode(), step.mode);
        EXPECT_EQ(following->looks, step.looks) << step.mode;
    }
    EXPECT_TRUE(other->looks.empty());
    EXPECT_TRUE(following->IsAlternativeDrawable());
}

TEST(UI3DTool, TheContextMenuIsMadeOnceAndDroppedOnRequest) {
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Gauge"), 0, 0);
    EXPECT_FALSE(tool->HasContextMenu());
    tool->DropContextMenu();  // nothing held: nothing happens
    HevKrRefPtr<HevKrUIContextMenu> first;
    tool->GetContextMenu(first, HevKrString());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), HevKrString("GaugeContextMenu"));
    EXPECT_EQ(first->GetParent(), tool.Get());
    HevKrRefPtr<HevKrUIContextMenu> second;
    tool->GetContextMenu(second, HevKrString("Other"));
    EXPECT_EQ(second.Get(), first.Get());
    tool->DropContextMenu();
    EXPECT_FALSE(tool->HasContextMenu());
    // A given menu is taken and the tool becomes its parent.
    const auto given = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("Given"));
    tool->SetContextMenu(given.Get());
    tool->GetContextMenu(second, HevKrString());
    EXPECT_EQ(second.Get(), given.Get());
    EXPECT_EQ(given->GetParent(), tool.Get());
}

TEST(UI3DTool, AToolFrameChangeIsReportedAtMostOnce) {
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    // Without a kept frame nothing is reported.
    tool->SetToolFrame(ToolBaseTilted(0));
    EXPECT_FALSE(tool->HasToolFrameChanged(ToolBaseTilted(30)));
    // Kinds 4, 5, 6: the Z axes by more than 0.01 degree.
    for (const int kind : {4, 5, 6}) {
        tool->SetFrameKind(kind);
        tool->SetToolFrame(ToolBaseTilted(0));
        EXPECT_FALSE(tool->HasToolFrameChanged(ToolBaseTilted(0.009))) << kind;
        EXPECT_FALSE(tool->HasToolFrameChanged(ToolBaseTilted(0.0, Krx3DPoint(5, 5, 5)))) << kind;
        EXPECT_TRUE(tool->HasToolFrameChanged(ToolBaseTilted(0.011))) << kind;
        EXPECT_FALSE(tool->HasToolFrameChanged(ToolBaseTilted(0.011))) << kind;  // once per change
    }
    // Kind 8: the origin too, unless the geometry is fixed.
    tool->SetFrameKind(8);
    tool->SetToolFrame(ToolBaseTilted(0));
    EXPECT_FALSE(tool->HasToolFrameChanged(ToolBaseTilted(0, Krx3DPoint(0.0009, 0, 0))));
    EXPECT_TRUE(tool->HasToolFrameChanged(ToolBaseTilted(0, Krx3DPoint(0.0011, 0, 0))));
    tool->SetToolFrame(ToolBaseTilted(0));
    HevKrGeoFeature fixed;
    fixed.SetFlag(true);
    HevKrRefPtr<HevKrGeoFeatureImpl> impl;
    fixed.GetGeoImpl(impl);
    tool->TakeFixedGeometry(impl.Get());
    EXPECT_TRUE(tool->IsFixedGeometry());
    EXPECT_FALSE(tool->HasToolFrameChanged(ToolBaseTilted(40, Krx3DPoint(9, 9, 9))));
    // Another kind reports nothing.
    tool->SetFrameKind(2);
    tool->SetToolFrame(ToolBaseTilted(0));
    EXPECT_FALSE(tool->HasToolFrameChanged(ToolBaseTilted(40)));
}

TEST(UI3DTool, BoundingSphereOfPoints) {
    Krx3DPoint centre(7, 7, 7);
    double radius = -1.0;
    HevKrUI3DTool::ComputeBoundingSphere({}, centre, radius);
    EXPECT_EQ(centre, Krx3DPoint());
    EXPECT_EQ(radius, 0.0);
    HevKrUI3DTool::ComputeBoundingSphere({Krx3DPoint(1, 2, 3)}, centre, radius);
    EXPECT_EQ(centre, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(radius, 0.0);
    // The corners of a cube about (1, 1, 1): its centre, 1.1 half-diagonals.
    std::vector<Krx3DPoint> corners;
    for (int i = 0; i < 8; ++i) {
        corners.emplace_back((i & 1) ? 2.0 : 0.0, (i & 2) ? 2.0 : 0.0, (i & 4) ? 2.0 : 0.0);
    }
    HevKrUI3DTool::ComputeBoundingSphere(corners, centre, radius);
    EXPECT_NEAR(centre.DistanceTo(Krx3DPoint(1, 1, 1)), 0.0, 1e-15);
    EXPECT_NEAR(radius, 1.1 * std::sqrt(3.0), 1e-14);
    for (const Krx3DPoint& p : corners) {
        EXPECT_LT(p.DistanceTo(centre), radius);
    }
}

TEST(UI3DTool, MouseInputIsCountedAndSwitchesTheListenerAtTheEnds) {
    std::vector<bool> switched;
    HevKrUI3DTool::SetMouseInputSwitch([&](bool on) { switched.push_back(on); });
    const int before = HevKrUI3DTool::GetMouseInputUserCount();
    ASSERT_EQ(before, 0);
    HevKrUI3DTool::EnableMouseInput(true);
    HevKrUI3DTool::EnableMouseInput(true);
    HevKrUI3DTool::EnableMouseInput(false);
    EXPECT_EQ(switched, (std::vector<bool>{true}));
    HevKrUI3DTool::EnableMouseInput(false);
    // Off at zero switches off again and the count stays 0.
    HevKrUI3DTool::EnableMouseInput(false);
    EXPECT_EQ(switched, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(HevKrUI3DTool::GetMouseInputUserCount(), 0);
    HevKrUI3DTool::SetMouseInputSwitch({});
    // The special-vertex-snapping setting does not change the process-wide
    // mode; only the class operation does.
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
    HevKrUI3DTool::SetSpecialVertexSnappingMode(2);
    tool->OnSupportBool(HevKrWString(u"Special"), false, HevKrUI3DTool::kSpecialVertexSnapping);
    EXPECT_EQ(HevKrUI3DTool::GetSpecialVertexSnappingMode(), 2);
    HevKrUI3DTool::SetSpecialVertexSnappingMode(0);
}

TEST(UI3DTool, CopiesCarryTheSettingsTheFiltersAndTheMenu) {
    const auto source = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Source"), 0, 0);
    const auto target = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Target"), 0, 0);
    source->BindAttenuationFactor(HevKrWString(u"Factor"));
    source->BindStaticSwitch(HevKrWString(u"Static"));
    source->SetDiscreteSwitch(true);
    source->SetAttenuationFactor(0.5);
    HevKrRefPtr<HevKrUIContextMenu> menu;
    source->GetContextMenu(menu, HevKrString("SourceMenu"));
    source->CopyStateTo(target.Get());
    EXPECT_EQ(target->GetSettingName(HevKrUI3DTool::kAttenuationFactor), HevKrWString(u"Factor"));
    EXPECT_EQ(target->GetSettingName(HevKrUI3DTool::kStaticSwitch), HevKrWString(u"Static"));
    EXPECT_EQ(target->GetSettingName(HevKrUI3DTool::kDiscreteSwitch), HevKrWString());
    ASSERT_NE(target->GetSettingHandle(HevKrUI3DTool::kAttenuationFactor), nullptr);
    EXPECT_NE(target->GetSettingHandle(HevKrUI3DTool::kAttenuationFactor),
              source->GetSettingHandle(HevKrUI3DTool::kAttenuationFactor));
    EXPECT_EQ(target->GetSettingHandle(HevKrUI3DTool::kAttenuationFactor)->GetParent(), target.Get());
    EXPECT_EQ(target->GetSettingHandle(HevKrUI3DTool::kDiscreteSwitch), nullptr);
    // The common filter state (on/off) comes along; the factor does not.
    EXPECT_TRUE(target->GetFilter(HevKrUI3DFilter::kDiscrete)->IsEnabled());
    const auto factorOf = [](const HevKrUI3DTool& t) {
        return static_cast<const HevKrUI3DAttenuationFilter*>(t.GetFilter(HevKrUI3DFilter::kAttenuation))->GetFactor();
    };
    EXPECT_EQ(factorOf(*target), 0.25);  // its default
    ASSERT_TRUE(target->HasContextMenu());
    HevKrRefPtr<HevKrUIContextMenu> copied;
    target->GetContextMenu(copied, HevKrString());
    EXPECT_EQ(copied->GetName(), HevKrString("SourceMenu"));
    // The whole filter state with CopyFiltersFrom.
    target->CopyFiltersFrom(source.Get());
    EXPECT_EQ(factorOf(*target), 0.5);
    source->Disconnect();
    target->Disconnect();
}

namespace {

// The option group the tools read their cursor type from, set for one test.
class CursorTypeOption {
public:
    explicit CursorTypeOption(int type) {
        m_group = HevKrGlobalOptions::Instance()->GetOptionGroup(HevKrWString(u"UI3DToolConfig"));
        m_saved = m_group->GetInt(HevKrWString(u"UI3DToolCursorType"));
        m_group->SetInt(HevKrWString(u"UI3DToolCursorType"), type);
    }
    ~CursorTypeOption() { m_group->SetInt(HevKrWString(u"UI3DToolCursorType"), m_saved); }

private:
    HevKrRefPtr<HevKrParList> m_group;
    int m_saved = 0;
};

}  // namespace

TEST(UI3DTool, AToolWithoutAParentKeepsItsHandlesHiddenUntilItIsAttached) {
    // No parent: not attached, the handle stays hidden though the tool is
    // visible.
    const auto free = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("Free"), HevKrWString(u"Action"),
                                                        HevKrWString(u"Position"), HevKrWString(), HevKrString(),
                                                        false, false, 1.0, false);
    EXPECT_TRUE(free->IsVisible());
    EXPECT_FALSE(free->IsAttached());
    EXPECT_FALSE(free->GetActionHandle()->IsHandleVisible());
    free->Show(true);
    EXPECT_FALSE(free->GetActionHandle()->IsHandleVisible());
    // Without a parent the stored visibility is applied on request.
    free->ApplyStoredVisibility();
    EXPECT_TRUE(free->IsAttached());
    EXPECT_EQ(free->GetParent(), nullptr);
    EXPECT_TRUE(free->GetActionHandle()->IsHandleVisible());

    // A parent given later shows what the stored state says: a hidden tool
    // stays hidden, and shows once it is shown.
    const auto root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    const auto later = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("Later"), HevKrWString(u"Action"),
                                                         HevKrWString(u"Position"), HevKrWString(), HevKrString(),
                                                         false, false, 1.0, false);
    later->Show(false);
    later->SetParent(root.Get());
    EXPECT_TRUE(later->IsAttached());
    EXPECT_EQ(later->GetParent(), root.Get());
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_FALSE(later->GetActionHandle()->IsHandleVisible());
    later->Show(true);
    EXPECT_TRUE(later->GetActionHandle()->IsHandleVisible());

    // A visible tool given a parent shows at once.
    const auto shown = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("Shown"), HevKrWString(u"Action"),
                                                         HevKrWString(u"Position"), HevKrWString(), HevKrString(),
                                                         false, false, 1.0, false);
    shown->SetParent(root.Get());
    EXPECT_TRUE(shown->GetActionHandle()->IsHandleVisible());

    // A tool a list takes as its child has a parent: attached, so showing it
    // shows its handle. The selection tool starts hidden until shown.
    const auto selection = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("Select"), HevKrWString(u"Surface1"));
    EXPECT_FALSE(selection->IsAttached());
    selection->Show(true);
    EXPECT_FALSE(selection->GetSelectionHandle()->IsHandleVisible());
    selection->Show(false);
    ASSERT_TRUE(root->AddChild(selection.Get()));
    EXPECT_TRUE(selection->IsAttached());
    EXPECT_FALSE(selection->GetSelectionHandle()->IsHandleVisible());
    selection->Show(true);
    EXPECT_TRUE(selection->GetSelectionHandle()->IsHandleVisible());
    // The tools and their handles hold each other until disconnected.
    free->Disconnect();
    root->Disconnect();
}

TEST(UI3DTool, ConstructorsGiveEveryHandleTheCursorTypeOnce) {
    const CursorTypeOption option(2);
    const auto tool = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("Action"), HevKrWString(u"Action"),
                                                        HevKrWString(u"Position"), HevKrWString(), HevKrString(),
                                                        false, false, 1.0, false);
    EXPECT_EQ(tool->GetCursorType(), 2);
    HevKrUI3DHandle* handle = tool->GetActionHandle();
    EXPECT_TRUE(handle->IsCursorOn());
    EXPECT_TRUE(handle->IsCursorSticky());
    // The action handle is made without a 3D cursor: the type reaches it but
    // shows none.
    EXPECT_FALSE(handle->IsCursorShown());
    // Later calls change nothing.
    handle->SetCursorMode(0);
    tool->ApplyCursorType();
    EXPECT_FALSE(handle->IsCursorOn());

    // Type 0 switches the cursor off on every handle of the tool, the plane
    // tool's included.
    const CursorTypeOption off(0);
    const auto root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    const auto plane = HevKrMakeRef<HevKrUI3DPlaneTool>(root.Get(), HevKrString("PlaneTool"), HevKrWString(u"Plane"),
                                                        15.0, false, true, false, false, 0, 0);
    int handles = 0;
    for (int i = 0; i < plane->GetChildCount(); ++i) {
        if (auto* h = dynamic_cast<HevKrUI3DHandle*>(plane->GetChildAt(i))) {
            ++handles;
            EXPECT_FALSE(h->IsCursorOn()) << h->GetName().GetData();
            EXPECT_FALSE(h->IsCursorShown());
        }
    }
    EXPECT_GE(handles, 16);
    tool->Disconnect();
    root->Disconnect();
}
