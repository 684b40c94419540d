// Support handles binding tool settings to dialog values both ways, option
// handles stepping through their texts under scripted drags and clicks, and
// the handle base's modes, hover, visibility and double-click reactions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// Counts what reaches a tool from its support handles and other handles.
class SettingsTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(SettingsTool, HevKrUI3DTool)
    SettingsTool() : HevKrUI3DTool(HevKrString("Tool"), 0, 0) {}
    using HevKrUI3DTool::HandleDrag;
    // Records the index and then calls the base, which passes the setting on to the filters.
    // Without the base call the bound switches would not reach them.
    void OnSupportBool(const HevKrWString& name, bool value, int index) override {
        calls.push_back("bool " + std::to_string(index));
        HevKrUI3DTool::OnSupportBool(name, value, index);
    }
    // Records the value where the bool and double versions record the index, so an entry "int 2"
    // means a value of 2.
    void OnSupportInt(const HevKrWString& name, int value, int index) override {
        calls.push_back("int " + std::to_string(value));
        HevKrUI3DTool::OnSupportInt(name, value, index);
    }
    void OnSupportDouble(const HevKrWString& name, double value, int index) override {
        calls.push_back("double " + std::to_string(index));
        HevKrUI3DTool::OnSupportDouble(name, value, index);
    }
    // Text, point, axis and plane are only recorded and do not reach the base class.
    void OnSupportText(const HevKrWString&, const HevKrWString&, int) override { calls.push_back("text"); }
    void OnSupportPoint(const HevKrWString&, const Krx3DPoint&, int) override { calls.push_back("point"); }
    void OnSupportAxis(const HevKrWString&, const Krx3DPoint& p, const Krx3DVector& d, int) override {
        calls.push_back("axis");
        axisPoint = p;
        axisDirection = d;
    }
    void OnSupportPlane(const HevKrWString&, const KrxMatPlane&, int) override { calls.push_back("plane"); }
    void SetSpecialVertexSnapping(bool on) override { specialSnapping = on; }
    // Replaces the base behaviour with a flag, so tests can read the last state that a handle
    // sent.
    void SetToolEnabled(bool enabled, HevKrUI3DHandle*) override { toolEnabled = enabled; }
    void Redraw() override { ++redraws; }
    void PlaceAuxHandles(bool drawableOnly) override { placements.push_back(drawableOnly); }
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override {
        attributeCalls.emplace_back(attributes, handle);
    }
    // One entry per call in order of arrival; the second member is null when no handle was passed
    // along.
    std::vector<std::pair<HevKrParUIToolAttr*, HevKrUI3DHandle*>> attributeCalls;
    std::vector<bool> placements;
    std::vector<std::string> calls;
    Krx3DPoint axisPoint;
    Krx3DVector axisDirection;
    bool specialSnapping = false;
    bool toolEnabled = true;
    int redraws = 0;
};

// Tells events apart by class in a single chain, so one event raises at most one counter. A test
// subscribes it just to the events it wants counted.
class ModifyCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ModifyCounter, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            ++modifies;
        } else if (HevKrIsA<HevKrMeshChangeEvent>(&event)) {
            ++commits;
        } else if (HevKrIsA<HevKrUIQuickSelectEvent>(&event)) {
            ++quickSelects;
        } else if (HevKrIsA<HevKrCtrlPtDblClkEvent>(&event)) {
            ++controlPointClicks;
        } else if (HevKrIsA<HevKrMeshDblClkEvent>(&event)) {
            ++netClicks;
        }
    }
    int modifies = 0;
    // Counts mesh change events, which the tool sends when a value is committed.
    int commits = 0;
    int quickSelects = 0;
    int controlPointClicks = 0;
    int netClicks = 0;
};

// Creates a value of the given kind and puts it in the group. It has to run before a handle is
// bound to the name, because a handle whose name finds nothing has no value to work with.
HevKrRefPtr<HevKrParUIValue> Value(HevKrParList& group, const char16_t* name, int kind) {
    auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
    group.AddParameter(v);
    return v;
}

// Fixture with a tool bound to an empty dialog group; each test adds the values it needs. No view
// or host services are started, so changes are routed by direct calls.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        tool = HevKrMakeRef<SettingsTool>();
        tool->Bind(group.Get());
    }
    // Disconnects while the group is still alive; the members are destroyed only afterwards, the
    // tool before the group.
    void TearDown() override { tool->Disconnect(); }
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<SettingsTool> tool;
};

TEST_F(Settings, TheEightFilterSettingsReachTheFiltersThroughSupportHandles) {
    auto attSwitch = Value(*group, u"Att", HevKrParKindBool);
    auto attFactor = Value(*group, u"AttFactor", HevKrParKindDouble);
    auto staticSwitch = Value(*group, u"Static", HevKrParKindBool);
    auto staticValue = Value(*group, u"StaticValue", HevKrParKindDouble);
    auto staticDir = Value(*group, u"StaticDir", HevKrParKindInt);
    auto discrete = Value(*group, u"Discrete", HevKrParKindBool);
    auto special = Value(*group, u"Special", HevKrParKindBool);
    auto radius = Value(*group, u"Radius", HevKrParKindDouble);
    // The attenuation switch starts on and the other switches off, so both states are seen when
    // binding and both directions of change later.
    attSwitch->SetBool(true);
    staticSwitch->SetBool(false);
    discrete->SetBool(false);
    special->SetBool(false);
    attFactor->SetDouble(0.25);
    staticValue->SetDouble(2.5);
    staticDir->SetInt(2);
    radius->SetDouble(7.5);
    // The values are filled in before this point because binding reads them immediately; no change
    // has been routed when the first checks run.
    tool->BindAttenuationSwitch(HevKrWString(u"Att"));
    tool->BindAttenuationFactor(HevKrWString(u"AttFactor"));
    tool->BindStaticSwitch(HevKrWString(u"Static"));
    tool->BindDiscreteSwitch(HevKrWString(u"Discrete"));
    tool->BindStaticValue(HevKrWString(u"StaticValue"));
    tool->BindStaticDirection(HevKrWString(u"StaticDir"));
    tool->BindVertexSnapRadius(HevKrWString(u"Radius"));
    tool->BindSpecialVertexSnapping(HevKrWString(u"Special"));
    // Binding shows the values at once.
    EXPECT_TRUE(tool->GetFilter(HevKrUI3DFilter::kAttenuation)->IsEnabled());
    EXPECT_DOUBLE_EQ(static_cast<HevKrUI3DAttenuationFilter*>(tool->GetFilter(HevKrUI3DFilter::kAttenuation))
                         ->GetFactor(),
                     0.25);
    // The static filter holds the dialog value with its sign reversed: 2.5 in the dialog is -2.5
    // here. The step of the discrete filter, checked next, equals the same number without the
    // reversal.
    EXPECT_DOUBLE_EQ(static_cast<HevKrUI3DStaticFilter*>(tool->GetFilter(HevKrUI3DFilter::kStatic))->GetValue(),
                     -2.5);
    EXPECT_DOUBLE_EQ(static_cast<HevKrUI3DDiscreteFilter*>(tool->GetFilter(HevKrUI3DFilter::kDiscrete))->GetStep(),
                     2.5);
    EXPECT_EQ(static_cast<HevKrUI3DStaticFilter*>(tool->GetFilter(HevKrUI3DFilter::kStatic))->GetDirectionIndex(), 2);
    EXPECT_FALSE(tool->GetFilter(HevKrUI3DFilter::kStatic)->IsEnabled());
    // A change of a value reaches its filter.
    for (auto* v : {staticSwitch.Get(), discrete.Get(), special.Get()}) {
        v->SetBool(true);
        // Setting the value changes only the value here; this call carries the change through the
        // tool to the support handle and on to the filter.
        tool->RouteParModify(v);
    }
    attSwitch->SetBool(false);
    tool->RouteParModify(attSwitch.Get());
    EXPECT_TRUE(tool->GetFilter(HevKrUI3DFilter::kStatic)->IsEnabled());
    EXPECT_TRUE(tool->GetFilter(HevKrUI3DFilter::kDiscrete)->IsEnabled());
    EXPECT_FALSE(tool->GetFilter(HevKrUI3DFilter::kAttenuation)->IsEnabled());
    EXPECT_TRUE(tool->specialSnapping);
    // The handles carry the setting names.
    EXPECT_EQ(tool->GetSettingHandle(0)->GetName(), HevKrString("AAttenuationSwitch"));
    // Indices belong to the setting and not to the order of binding: the snap radius is bound
    // seventh but sits at 7, and the static direction is bound sixth but sits at 4.
    EXPECT_EQ(tool->GetSettingHandle(7)->GetName(), HevKrString("AVertexSnapRadius"));
    EXPECT_EQ(tool->GetSettingName(4), HevKrWString(u"StaticDir"));
    // Binding again replaces the handle.
    HevKrUI3DHandle* before = tool->GetSettingHandle(0);
    // The old pointer serves for comparing addresses only, as the handle behind it may be gone
    // after the rebind. An unchanged child count shows that the old handle left the tool when the
    // new one joined.
    const int children = tool->GetChildCount();
    tool->BindAttenuationSwitch(HevKrWString(u"Att"));
    EXPECT_NE(tool->GetSettingHandle(0), before);
    EXPECT_EQ(tool->GetChildCount(), children);
}

TEST_F(Settings, KindsIndicesAndNames) {
    auto flag = Value(*group, u"Flag", HevKrParKindBool);
    auto axis = Value(*group, u"Axis", HevKrParKindAxis);
    // Six numbers make an axis: the first three are the point, the last three the direction. The
    // direction (0, 0.6, 0.8) already has length 1, so it can be compared directly.
    axis->SetDoubles({1.0, 2.0, 3.0, 0.0, 0.6, 0.8});
    // Index -1 on a plain tool: neither index nor name is known to it.
    const auto unknown = HevKrMakeRef<HevKrUI3DSupportHandle>(tool.Get(), HevKrString("AAttenuationSwitch"),
                                                              HevKrWString(u"Flag"), 0, -1, false);
    flag->SetBool(true);
    tool->RouteParModify(flag.Get());
    // The handle bears the name of the attenuation switch, yet with index -1 the true value does
    // not switch the filter on.
    EXPECT_FALSE(tool->GetFilter(HevKrUI3DFilter::kAttenuation)->IsEnabled());
    // An axis arrives as point and direction in one call.
    tool->calls.clear();
    const auto axisHandle =
        HevKrMakeRef<HevKrUI3DSupportHandle>(tool.Get(), HevKrString("AAxis"), HevKrWString(u"Axis"), 5, -1, false);
    // No change was routed after the clear, so this entry comes from constructing the handle
    // alone.
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"axis"}));
    EXPECT_EQ(tool->axisPoint, Krx3DPoint(1, 2, 3));
    EXPECT_NEAR((tool->axisDirection - Krx3DVector(0, 0.6, 0.8)).Length(), 0.0, 1e-15);
    // Kind 7 and above update the handle only.
    tool->calls.clear();
    const auto odd =
        HevKrMakeRef<HevKrUI3DSupportHandle>(tool.Get(), HevKrString("AOdd"), HevKrWString(u"Flag"), 7, 0, false);
    tool->RouteParModify(flag.Get());
    // Counts one entry instead of expecting an empty list, because the earlier handle with index
    // -1 is bound to the same flag and still reports. An entry with index 0 could come only from
    // the kind 7 handle.
    EXPECT_EQ(std::count(tool->calls.begin(), tool->calls.end(), "bool 0"), 0);
    // A copy for another tool keeps kind, index and names.
    const auto other = HevKrMakeRef<SettingsTool>();
    // Turned on before copying so that the false found on the copy proves the setting is not
    // carried over.
    axisHandle->forwardToolAttr = true;
    const auto copy = axisHandle->CloneForTool(other.Get());
    EXPECT_EQ(copy->GetSupportKind(), 5);
    EXPECT_EQ(copy->GetSupportIndex(), -1);
    EXPECT_EQ(copy->GetName(), HevKrString("AAxis"));
    EXPECT_EQ(copy->GetElementParameterName(), HevKrWString(u"Axis"));
    EXPECT_FALSE(copy->forwardToolAttr);
    // The fixture disconnects only its own tool, so this second one has to be disconnected here.
    other->Disconnect();
}

TEST_F(Settings, WritesCommitEvenUnchangedAndNothingWithoutTheirValue) {
    auto count = Value(*group, u"Count", HevKrParKindInt);
    count->SetInt(4);
    // Every commit of the tree reaches its root, the tool, which announces it.
    const auto counter = HevKrMakeRef<ModifyCounter>();
    tool->AddListenerEvent(counter.Get(), HevKrMeshChangeEvent());
    // Notes the state of each edit and then calls the base, so the write still runs its normal
    // course.
    class Recording : public HevKrUI3DSupportHandle {
    public:
        using HevKrUI3DSupportHandle::HevKrUI3DSupportHandle;
        void NotifyEditState(const HevKrUI3DEditState& edit) override {
            notified.push_back(edit.state);
            HevKrUI3DSupportHandle::NotifyEditState(edit);
        }
        std::vector<int> notified;
    };
    const auto h = HevKrMakeRef<Recording>(tool.Get(), HevKrString("ACount"), HevKrWString(u"Count"), 1, -1, false);
    // The second argument is the edit state: it turns up in the recorded list, first 2 and then 3.
    h->WriteInt(6, 2, 1);
    EXPECT_EQ(count->GetInt(), 6);
    EXPECT_EQ(counter->commits, 1);
    h->WriteInt(6, 3, 0);  // the same value again
    // The count rises from 1 to 2 although 6 replaced 6, so listeners cannot take a commit as
    // proof that the value changed.
    EXPECT_EQ(counter->commits, 2);
    EXPECT_EQ(h->notified, (std::vector<int>{2, 3}));
    // A write whose value is missing, or is not a value, does nothing.
    const auto lost = HevKrMakeRef<Recording>(tool.Get(), HevKrString("ALost"), HevKrWString(u"Missing"), 1, -1, false);
    lost->WriteInt(9, 3, 0);
    lost->WriteDouble(9.0, 3, 0);
    // The write ends before any notification, so not even the handle's own override is called.
    EXPECT_TRUE(lost->notified.empty());
    EXPECT_EQ(counter->commits, 2);
    // The name is found this time, but it belongs to a list and not to a value, so the lookup
    // succeeds and the class check has to stop the write.
    const auto sub = HevKrMakeRef<HevKrParList>(HevKrWString(u"Sub"));
    group->AddParameter(sub);
    const auto wrongClass =
        HevKrMakeRef<Recording>(tool.Get(), HevKrString("ASub"), HevKrWString(u"Sub"), 0, -1, false);
    wrongClass->WriteBool(true, 3, 0);
    EXPECT_TRUE(wrongClass->notified.empty());
    EXPECT_EQ(counter->commits, 2);
}

TEST_F(Settings, VisibilityAndEnabledStateReachTheTool) {
    auto shown = Value(*group, u"Shown", HevKrParKindBool);
    // The last argument makes the tool follow the visibility of the value; the handle further down
    // passes false and leaves the tool visible.
    const auto follows =
        HevKrMakeRef<HevKrUI3DSupportHandle>(tool.Get(), HevKrString("AShown"), HevKrWString(u"Shown"), 0, -1, true);
    shown->SetVisible(false);
    // As with changes of value, the new visibility has to be routed before the tool shows it.
    tool->RouteVisibility(shown.Get());
    EXPECT_FALSE(tool->IsVisible());
    shown->SetVisible(true);
    tool->RouteVisibility(shown.Get());
    EXPECT_TRUE(tool->IsVisible());
    shown->SetEnabled(false);
    tool->RouteEnable(shown.Get());
    // The enabled state arrives through SetToolEnabled, which this test tool only records.
    EXPECT_FALSE(tool->toolEnabled);
    // Without following, the tool keeps its visibility.
    auto other = Value(*group, u"Other", HevKrParKindBool);
    const auto stays =
        HevKrMakeRef<HevKrUI3DSupportHandle>(tool.Get(), HevKrString("AOther"), HevKrWString(u"Other"), 0, -1, false);
    other->SetVisible(false);
    tool->RouteVisibility(other.Get());
    EXPECT_TRUE(tool->IsVisible());
    // Disconnected, the handle reaches no tool but still writes.
    stays->Disconnect();
    other->SetEnabled(true);
    // Set to false by hand while the value is enabled, so a handle that still reached the tool
    // would turn it to true. The handle for the other value does not respond to this one.
    tool->toolEnabled = false;
    tool->RouteEnable(other.Get());
    EXPECT_FALSE(tool->toolEnabled);
}

TEST_F(Settings, ToolAttributesGoToTheToolWithTheHandleOnlyWhenForwarded) {
    const auto coloured = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Coloured"), HevKrParKindBool, true, true);
    group->AddParameter(coloured);
    // The two extra true arguments create a value that has tool attributes; the rest of the test
    // needs them, hence the fatal check.
    HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*coloured);
    ASSERT_NE(attributes, nullptr);
    const auto h = HevKrMakeRef<HevKrUI3DSupportHandle>(tool.Get(), HevKrString("AColour"),
                                                        HevKrWString(u"Coloured"), 0, -1, false);
    // Drops whatever was recorded while the handle was being made, so that the sizes below count
    // only the routed calls.
    tool->attributeCalls.clear();
    tool->RouteAttributes(coloured.Get());
    ASSERT_EQ(tool->attributeCalls.size(), 1u);
    EXPECT_EQ(tool->attributeCalls[0].first, attributes);
    // The tool receives the attributes whether or not they are forwarded; the flag decides only
    // whether the handle comes with them.
    EXPECT_EQ(tool->attributeCalls[0].second, nullptr);
    h->forwardToolAttr = true;
    tool->RouteAttributes(coloured.Get());
    ASSERT_EQ(tool->attributeCalls.size(), 2u);
    EXPECT_EQ(tool->attributeCalls[1].second, h.Get());
}

TEST(HandleModes, SpecialPlaneCrossTangentsAndMeshPlane) {
    const auto tool = HevKrMakeRef<SettingsTool>();
    // Each row gives the tool's mode, four switches of the handle and the mode that results. A
    // special plane turns mode 1 into 6 but leaves 5 and 9 alone; with overriding, 5 becomes 6 as
    // well. Cross tangents give 12 and win over both the special plane and the mesh plane. A mesh
    // plane alone gives 13, and with no switch the tool's 4 stands.
    struct Row {
        int toolMode;
        bool special, overrides, cross, meshPlane;
        int expected;
    } rows[] = {
        {1, true, false, false, false, 6},  {5, true, false, false, false, 5}, {5, true, true, false, false, 6},
        {9, true, false, false, false, 9},  {5, true, false, true, false, 12}, {0, false, false, true, true, 12},
        {2, false, false, false, true, 13}, {4, false, false, false, false, 4},
    };
    for (const Row& r : rows) {
        // A new handle for each row, so that no switch of the previous row carries over.
        const auto h = HevKrMakeRef<HevKrUI3DHandle>(tool.Get(), HevKrString("H"), 12, nullptr, HevKrWString(), 2,
                                                     false, true, false, false);
        tool->SetMoveMode(r.toolMode);
        if (r.special) {
            // Called only where the row asks for it, since even a default plane counts as a
            // special plane once it is set.
            h->SetSpecialPlane(KrxMatPlane(), r.overrides);
        }
        h->SetCrossTangents(r.cross);
        h->SetMeshPlane(r.meshPlane);
        EXPECT_EQ(h->GetMoveMode(false), r.expected);
        // With true the handle's switches are ignored and the tool's own mode comes back.
        EXPECT_EQ(h->GetMoveMode(true), r.toolMode);
        tool->RemoveChild(h.Get());
    }
    tool->Disconnect();
}

TEST(HandleModes, ThePlaneFacingTheViewIsTheCoordinatePlaneOfTheMostParallelAxis) {
    // Looking along world Y: XY becomes ZX (axes Z, X).
    KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    // The absolute components decide: 0.9 along Y beats 0.2 and 0.1, and the minus sign does not
    // matter. Y becomes the normal, so the plane runs along Z and X.
    HevKrUI3DHandle::AlignPlaneToView(plane, KrxMatPlane(Krx3DPoint(), Krx3DVector(0.2, -0.9, 0.1)));
    Krx3DVector x, y, n;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    plane.GetNormal(n);
    EXPECT_NEAR((x - Krx3DVector(0, 0, 1)).Length(), 0.0, 1e-15);
    EXPECT_NEAR((y - Krx3DVector(1, 0, 0)).Length(), 0.0, 1e-15);
    Krx3DPoint o;
    plane.GetOrigin(o);
    // Only the directions are replaced; the plane stays at its own origin.
    EXPECT_EQ(o, Krx3DPoint(1, 2, 3));
    // Ties keep the earlier axis: a view along (1, 1, 0) takes X, giving YZ.
    KrxMatPlane tie(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    // X and Y both have the component 1, and Y does not displace X because it is not larger.
    HevKrUI3DHandle::AlignPlaneToView(tie, KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 1, 0)));
    tie.GetXAxis(x);
    EXPECT_NEAR((x - Krx3DVector(0, 1, 0)).Length(), 0.0, 1e-15);
}

// A top view with host services and the test host side of handles.
class ViewHandles : public ::testing::Test {
protected:
    // The view and the test host side come first because handles take their host side while being
    // built. A null view is a fatal failure, which keeps the test body from running.
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        tool = HevKrMakeRef<SettingsTool>();
        tool->Bind(group.Get());
    }
    // The tool is disconnected before the test host side stops, so its handles are not left
    // attached to a host side that has been taken down.
    void TearDown() override {
        tool->Disconnect();
        StopTestHandles();
    }
    // Projects the world origin through the active viewport and rounds to the nearest pixel. The
    // result holds only for the view as it stands, so tests ask for it instead of assuming a
    // position.
    void Origin(int& x, int& y) const {
        ON_Xform w2s;
        view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint s = w2s * ON_3dPoint(0, 0, 0);
        x = static_cast<int>(std::lround(s.x));
        y = static_cast<int>(std::lround(s.y));
    }
    static std::string Item(const char* action, int x, int y, const char* mods = "") {
        return host_test::LeftMouseItem(action, x, y, mods);
    }
    // Hover the origin, press, move up by each offset in turn, release.
    void Drag(const std::vector<int>& ups, const char* upMods = "") {
        // Puts the surviving hosts back to their starting frame, so a handle moved by an earlier
        // drag is under the cursor again. The list can contain empty entries.
        for (TestHandleHost* host : TestHandleHost::Live()) {
            if (host != nullptr) {
                host->ResetFrame();
            }
        }
        int x, y;
        Origin(x, y);
        std::string macro = Item("move", x, y) + Item("down", x, y);
        int last = 0;
        for (int up : ups) {
            // Screen y grows downwards, so moving up subtracts. Each offset is measured from the
            // press and not from the previous one: {60, 20} ends 20 pixels above the start.
            macro += Item("move", x, y - up);
            last = up;
        }
        // Releases at the last position. With no offsets that is the point of the press, which
        // makes the macro a click. The modifiers apply to the release alone.
        macro += Item("up", x, y - last, upMods);
        // Moves well away so that the hover ends and the next drag begins with a fresh one.
        macro += Item("move", x + 400, y + 300);
        // A failure here leaves only this helper; the calling test goes on to its next statement.
        ASSERT_TRUE(zh::RunMacro(macro, "option"));
    }
    // Builds a handle with fifteen options for the orders 2 to 16, so index and order differ by
    // two: index 0 is order 2 and index 14 is order 16. Each call also replaces the label that
    // shows the text.
    HevKrRefPtr<HevKrUI3DOptionHandle> Orders(const HevKrWString& parameter = HevKrWString()) {
        HevKrRefPtr<HevKrUI3DToolCont> cont;
        tool->GetContainer(cont);
        label = HevKrMakeRef<HevKrUI3DTextHandleRep>(cont.Get(), HevKrUI3DHandleAttrImpl(), 0, 1, false, false);
        auto h = HevKrMakeRef<HevKrUI3DOptionHandle>(tool.Get(), HevKrString("MeshOrderHandle"), label.Get(),
                                                     parameter);
        for (int order = 2; order <= 16; ++order) {
            char text[8];
            // Pads to two characters, so order 5 reads " 5" with a leading space, and the expected
            // texts must include it.
            std::snprintf(text, sizeof text, "%2d", order);
            h->AddOption(HevKrString(text));
        }
        return h;
    }

    // Belongs to the host application; the fixture only borrows it.
    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<SettingsTool> tool;
    HevKrRefPtr<HevKrUI3DTextHandleRep> label;
};

TEST_F(ViewHandles, OptionDragsStepByTwentyFivePixelsAndStopAtTheEnds) {
    const auto h = Orders();
    // The first option is selected without any call to choose it, and the label already shows its
    // text.
    EXPECT_EQ(h->GetCurrentIndex(), 0);
    EXPECT_EQ(label->GetMainText(), HevKrString(" 2"));
    h->SetCurrentOption(1);
    // 60 pixels hold two whole steps of 25, so index 1 becomes 3 and the remaining 10 pixels have
    // no effect.
    Drag({60});
    EXPECT_EQ(h->GetCurrentIndex(), 3);
    EXPECT_EQ(label->GetMainText(), HevKrString(" 5"));
    h->SetCurrentOption(1);
    // Steps are counted from the index at the press: 60 pixels lead to 3, and going back to 20
    // leaves no whole step and restores 1. Adding up the moves would end elsewhere.
    Drag({60, 20});
    EXPECT_EQ(h->GetCurrentIndex(), 1);
    // As far up and down as the view reaches: the ends hold.
    int x, y;
    Origin(x, y);
    RECT rect;
    view->GetClientRect(&rect);
    // Makes sure that the view has room for more than five steps on both sides. Either end is four
    // steps from its starting index, so the drags below really push past it.
    ASSERT_GT(y - 2, 25 * 5);
    ASSERT_GT(rect.bottom - y - 2, 25 * 5);
    h->SetCurrentOption(10);
    // Ends at screen y = 1, just inside the top edge. From index 10 the drag asks for more than 14
    // and is held there.
    Drag({y - 1});
    EXPECT_EQ(h->GetCurrentIndex(), 14);
    EXPECT_EQ(label->GetMainText(), HevKrString("16"));
    h->SetCurrentOption(4);
    // A negative offset moves down, here to two pixels above the bottom edge.
    Drag({-static_cast<int>(rect.bottom - y - 2)});
    EXPECT_EQ(h->GetCurrentIndex(), 0);
    // The handle itself never moves; the host drags it along the screen's
    // vertical, whatever the tool's move mode.
    auto* host = static_cast<TestHandleHost*>(h->GetHost());
    EXPECT_EQ(host->setAxisCalls, 0);
    EXPECT_EQ(host->GetConstraintKind(), TestHandleHost::kDirection);
    KrxMatPlane viewPlane;
    HevKrCurrentView().GetViewPlane(viewPlane);
    Krx3DVector up;
    // The Y axis of the view plane points up the screen, which makes it the expected drag
    // direction.
    viewPlane.GetYAxis(up);
    EXPECT_NEAR((host->GetDirection() - up).Length(), 0.0, 1e-12);
}

TEST_F(ViewHandles, OptionClicksStepForwardCtrlBackAndNotAfterADrag) {
    const auto h = Orders();
    // A press and release without movement counts as a click and steps from 0 to 1.
    Drag({});
    EXPECT_EQ(h->GetCurrentIndex(), 1);
    Drag({}, " +ctrl");
    EXPECT_EQ(h->GetCurrentIndex(), 0);
    // At the first option a step back stays put instead of wrapping round to the last; the last
    // option behaves the same way going forward.
    Drag({}, " +ctrl");
    EXPECT_EQ(h->GetCurrentIndex(), 0);
    h->SetCurrentOption(14);
    Drag({});
    EXPECT_EQ(h->GetCurrentIndex(), 14);
    // The release of a drag that chose does not step again.
    h->SetCurrentOption(5);
    // 30 pixels are one step, from 5 to 6. If the release also counted as a click, the index would
    // be 7.
    Drag({30});
    EXPECT_EQ(h->GetCurrentIndex(), 6);
}

TEST_F(ViewHandles, OptionsBoundToAnIntValueReadAndWriteTheIndex) {
    auto order = Value(*group, u"Order", HevKrParKindInt);
    // Deliberately beyond the list, whose last index is 14. Reading the value limits the index to
    // 14 rather than refusing it.
    order->SetInt(20);
    const auto h = Orders(HevKrWString(u"Order"));
    h->InitFromParameter();
    EXPECT_EQ(h->GetCurrentIndex(), 14);
    const auto counter = HevKrMakeRef<ModifyCounter>();
    // Listens on the value itself and not on the tool, so it hears the change that the click
    // writes.
    order->AddListenerEvent(counter.Get(), HevKrParModifyEvent());
    h->SetCurrentOption(2);
    Drag({});
    // The value receives the index and not the order shown: 3 stands for the text " 5".
    EXPECT_EQ(order->GetInt(), 3);
    EXPECT_GE(counter->modifies, 1);
    // An empty list: nothing selected, clicks change nothing.
    h->ClearOptions();
    EXPECT_EQ(h->GetCurrentIndex(), -1);
    Drag({});
    h->SetCurrentOption(4);
    EXPECT_EQ(h->GetCurrentIndex(), -1);
    // Numbered handles get unique names without a parameter.
    HevKrRefPtr<HevKrUI3DOptionHandle> a, b;
    HevKrUI3DOptionHandle::CreateNumbered(tool.Get(), HevKrString("MeshOrderUHandle"), nullptr, a);
    HevKrUI3DOptionHandle::CreateNumbered(tool.Get(), HevKrString("MeshOrderUHandle"), nullptr, b);
    EXPECT_NE(a->GetName(), b->GetName());
    // The given name has 16 characters, so the part that makes it unique adds five.
    EXPECT_EQ(a->GetName().GetLength(), 21);
    EXPECT_EQ(a->GetElementParameterName().GetLength(), 0);
}

TEST_F(ViewHandles, DoubleClicksQuickSelectOrPublishTheNetEvents) {
    const auto h = HevKrMakeRef<HevKrUI3DHandle>(tool.Get(), HevKrString("Net"), 12, nullptr, HevKrWString(), 2,
                                                 false, true, false, false);
    // Lets the handle answer double-clicks with the net and control point events.
    h->controlPointEdit = true;
    const auto counter = HevKrMakeRef<ModifyCounter>();
    tool->AddListenerEvent(counter.Get(), HevKrMeshDblClkEvent());
    tool->AddListenerEvent(counter.Get(), HevKrCtrlPtDblClkEvent());
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    // The global options are shared by the whole process, so this listener must be taken off again
    // at the end, or the options would keep serving it in later tests.
    options->AddListenerEvent(counter.Get(), HevKrUIQuickSelectEvent());
    const HevKrRefPtr<HevKrParUIValue> quick = options->GetOption(HevKrWString(u"QuickSelectContextID"));
    int x, y;
    Origin(x, y);
    auto click = [&](const char* mods) {
        // Leaving the handle inside the view ends its hover, so the next
        // hover reads its modifiers afresh (moves outside the view reach no
        // handle).
        ASSERT_TRUE(zh::RunMacro(Item("move", x, y, mods) + Item("dbl", x, y, mods) + Item("move", x + 150, y + 150),
                                 "dbl"));
    };
    click("");
    EXPECT_EQ(counter->netClicks, 1);
    // Ctrl together with a control point under the cursor selects the control point event in place
    // of the net event.
    h->onControlPoint = true;
    click(" +ctrl");
    EXPECT_EQ(counter->controlPointClicks, 1);
    h->onControlPoint = false;
    // With Shift the double-click sets the quick select option from the mesh mode: 2 gives 12, and
    // 3 below gives 13.
    h->meshModeAlong = 2;
    click(" +shift");
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->GetInt(), 12);
    EXPECT_EQ(counter->quickSelects, 1);
    h->meshModeAlong = 3;
    click(" +shift");
    EXPECT_EQ(quick->GetInt(), 13);
    EXPECT_EQ(counter->quickSelects, 2);
    // Still the single count from the first click, so the clicks with Ctrl and Shift did not
    // publish the net event in addition.
    EXPECT_EQ(counter->netClicks, 1);
    options->RemoveListener(counter.Get());
}

TEST_F(ViewHandles, HoverLeavingAndVisibility) {
    const auto h = HevKrMakeRef<HevKrUI3DHandle>(tool.Get(), HevKrString("H"), 12, nullptr, HevKrWString(), 2,
                                                 false, true, false, false);
    tool->SetMoveMode(1);
    h->UpdateConstraint(1);
    int x, y;
    Origin(x, y);
    ASSERT_TRUE(zh::RunMacro(Item("move", x, y) + Item("move", x + 300, y + 300), "hover"));
    // Leaving keeps the constraint of the hover: the world X direction.
    bool isPlane = true, isLine = true;
    KrxMatPlane plane;
    Krx3DVector d;
    Krx3DLine line;
    h->GetConstraintState(isPlane, isLine, plane, d, line);
    EXPECT_FALSE(isPlane);
    EXPECT_FALSE(isLine);
    EXPECT_NEAR((d - Krx3DVector(1, 0, 0)).Length(), 0.0, 1e-15);
    EXPECT_EQ(h->GetAxisLabel(), HevKrString("X"));
    // Mode MeshPlane without directions finds nothing.
    class NoDirections : public HevKrUI3DHandle {
    public:
        using HevKrUI3DHandle::HevKrUI3DHandle;
        int GetMeshPlaneConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>& dirs) override {
            dirs.clear();
            return 7;
        }
    };
    const auto none = HevKrMakeRef<NoDirections>(tool.Get(), HevKrString("N"), 12, nullptr, HevKrWString(), 2,
                                                 false, true, false, false);
    tool->SetMoveMode(13);
    // Both handles lie at the origin. Hiding the first one leaves the second to receive the hover.
    h->Show(false);
    ASSERT_TRUE(zh::RunMacro(Item("move", x, y) + Item("move", x + 300, y + 300), "hover"));
    EXPECT_FALSE(none->IsFound());
    // Suppress off on a hidden handle neither shows it nor redraws.
    const int redraws = tool->redraws;
    h->Suppress(false);
    EXPECT_EQ(tool->redraws, redraws);
    EXPECT_FALSE(static_cast<TestHandleHost*>(h->GetHost()) == nullptr);
    h->Show(true);
    h->Suppress(true);
    // Suppressing a visible handle does redraw, in contrast to lifting the suppression from a
    // hidden one.
    EXPECT_GT(tool->redraws, redraws);
    h->Suppress(false);
    EXPECT_TRUE(h->IsHandleVisible());
}

TEST_F(ViewHandles, ExtrapolationArrowSnapsShowsAndHidesItsMarker) {
    HevKrRefPtr<HevKrUI3DToolCont> cont;
    tool->GetContainer(cont);
    const auto arrow = HevKrMakeRef<HevKrUI3DExtrapolHandleRep>(cont.Get(), HevKrUI3DHandleAttrImpl());
    const auto h = HevKrMakeRef<HevKrUI3DExtrapolationHandle>(tool.Get(), HevKrString("ExtrapolMinUHandle"),
                                                              arrow.Get(), HevKrWString());
    auto* host = static_cast<TestHandleHost*>(h->GetHost());
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(h->geoFilterOn);
    EXPECT_EQ(h->GetKind(), 12);
    // Placing: the handle's point and unit direction; the arrow only.
    h->SetGeometry(Krx3DPoint(1, 0, 0), Krx3DVector(0, 0, 2), false);
    EXPECT_EQ(h->GetPosition(), Krx3DPoint(1, 0, 0));
    EXPECT_NEAR((h->GetEdgeDirection() - Krx3DVector(0, 0, 1)).Length(), 0.0, 1e-15);
    // With true only the drawn arrow moves; the position and direction of the handle keep the
    // values from the previous call.
    h->SetGeometry(Krx3DPoint(5, 5, 5), Krx3DVector(1, 0, 0), true);
    EXPECT_EQ(h->GetPosition(), Krx3DPoint(1, 0, 0));
    EXPECT_NEAR((h->GetEdgeDirection() - Krx3DVector(0, 0, 1)).Length(), 0.0, 1e-15);
    // A snap shows the marker at the snapped point; a failed one hides it
    // and answers the input.
    host->snapOn = true;
    host->snapPoint = Krx3DPoint(2, 3, 0);
    Krx3DPoint snapped;
    EXPECT_TRUE(h->TrySnap(Krx3DPoint(2.1, 3.1, 0), snapped));
    EXPECT_EQ(snapped, Krx3DPoint(2, 3, 0));
    EXPECT_TRUE(h->GetSnapMarker()->GetDisplayOption() != 0);
    Krx3DPoint at;
    h->GetSnapMarker()->GetFrame().GetOrigin(at);
    EXPECT_EQ(at, Krx3DPoint(2, 3, 0));
    // A flat marker: its circle, about the view's normal, and no lines.
    EXPECT_TRUE(h->GetSnapMarker()->IsFlat());
    // Drawables 0 to 2 are the marker's lines and 3 is its circle. A flat marker shows just the
    // circle.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(h->GetSnapMarker()->GetDrawable(i)->IsShown());
    }
    ASSERT_NE(h->GetSnapMarker()->GetDrawable(3), nullptr);
    EXPECT_TRUE(h->GetSnapMarker()->GetDrawable(3)->IsShown());
    Krx3DVector markerZ;
    h->GetSnapMarker()->GetFrame().GetZAxis(markerZ);
    // In the top view the normal runs along world Z. The absolute value is taken because either
    // sense of it will do.
    EXPECT_NEAR(std::fabs(markerZ.GetZ()), 1.0, 1e-12);
    host->snapOn = false;
    EXPECT_FALSE(h->TrySnap(Krx3DPoint(7, 7, 0), snapped));
    EXPECT_EQ(snapped, Krx3DPoint(7, 7, 0));
    EXPECT_FALSE(h->GetSnapMarker()->GetDisplayOption() != 0);
    // The end of a drag hides a shown marker.
    host->snapOn = true;
    h->TrySnap(Krx3DPoint(), snapped);
    host->snapOn = false;
    host->ResetFrame();
    // Puts the handle back at the origin, where the macro presses; the earlier placement at (1, 0,
    // 0) would not lie under the cursor.
    h->SetGeometry(Krx3DPoint(), Krx3DVector(1, 0, 0), false);
    int x, y;
    Origin(x, y);
    ASSERT_TRUE(zh::RunMacro(Item("move", x, y) + Item("down", x, y) + Item("move", x + 20, y) + Item("up", x + 20, y),
                             "extrapolate"));
    EXPECT_FALSE(h->GetSnapMarker()->GetDisplayOption() != 0);
    // Hovering re-places the tool's auxiliary handles for the view.
    EXPECT_FALSE(tool->placements.empty());
    // The first placement asks for the complete placing of the auxiliary handles and not for their
    // drawables alone.
    EXPECT_FALSE(tool->placements.front());
    // Hiding hides the arrow also while the handle is suppressed.
    h->Suppress(true);
    h->Show(false);
    EXPECT_FALSE(arrow->IsArrowShown());
    h->Show(true);
    EXPECT_TRUE(arrow->IsArrowShown());
}

TEST_F(ViewHandles, PositionHandleStoresDraggedAndTypedPoints) {
    auto point = Value(*group, u"Point", HevKrParKindPoint);
    point->SetDoubles({1.0, 2.0, 0.0});
    const auto h = HevKrMakeRef<HevKrUI3DPositionHandle>(tool.Get(), HevKrString("Pos"), nullptr,
                                                         HevKrWString(u"Point"), false, true, true);
    // The handle starts at the stored point, read while it is being constructed.
    EXPECT_EQ(h->GetPosition(), Krx3DPoint(1, 2, 0));
    EXPECT_EQ(h->GetStoredPosition(), Krx3DPoint(1, 2, 0));
    // A typed point moves the handle.
    point->SetDoubles({4.0, 0.0, 0.0});
    tool->RouteParModify(point.Get());
    EXPECT_EQ(h->GetPosition(), Krx3DPoint(4, 0, 0));
    Krx3DAxis frame;
    h->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint(4, 0, 0));
    // A drag writes the dropped point.
    static_cast<TestHandleHost*>(h->GetHost())->tolerance = 1e9;
    int x, y;
    Origin(x, y);
    ASSERT_TRUE(zh::RunMacro(Item("move", x, y) + Item("down", x, y) + Item("move", x + 30, y - 10) +
                                 Item("up", x + 30, y - 10),
                             "position"));
    h->GetAxis(frame);
    frame.GetOrigin(o);
    const std::vector<double>& written = point->GetDoubles();
    // Stops the test before the indexing below if fewer than three numbers were written.
    ASSERT_GE(written.size(), 3u);
    EXPECT_LT((Krx3DPoint(written[0], written[1], written[2]) - o).Length(), 1e-12);
    // Comparing value and frame alone would also pass if nothing had moved, so the drop must also
    // lie away from the starting point.
    EXPECT_GT((o - Krx3DPoint(4, 0, 0)).Length(), 0.01);
    // Hiding the value hides the tool.
    point->SetVisible(false);
    tool->RouteVisibility(point.Get());
    EXPECT_FALSE(tool->IsVisible());
}

TEST_F(ViewHandles, BadInputLeavesTheValueWholeAndFinite) {
    auto point = Value(*group, u"Point", HevKrParKindPoint);
    point->SetDoubles({0.0, 0.0, 0.0});
    const auto h = HevKrMakeRef<HevKrUI3DPositionHandle>(tool.Get(), HevKrString("Pos"), nullptr,
                                                         HevKrWString(u"Point"), false, true, true);
    auto* host = static_cast<TestHandleHost*>(h->GetHost());
    // A plane that every cursor line of this top view runs parallel to.
    tool->SetMoveMode(1);
    // A plane with normal X contains the direction in which the top view looks. The cursor lines
    // therefore do not cross it at a single point, and the drag cannot derive a position.
    h->SetSpecialPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 0, 0)), false);
    int x, y;
    Origin(x, y);
    const std::string drag = Item("move", x, y) + Item("down", x, y) + Item("move", x + 40, y - 30) +
                             Item("move", x + 60, y - 10) + Item("up", x + 60, y - 10);
    ASSERT_TRUE(zh::RunMacro(drag, "parallel"));
    // Reads the value anew at each call. The checked access throws if a faulty write has left
    // fewer than three numbers.
    auto written = [&] {
        const std::vector<double>& v = point->GetDoubles();
        return Krx3DPoint(v.at(0), v.at(1), v.at(2));
    };
    // The whole drag passed without a usable point, so the value still holds its starting zeros.
    EXPECT_EQ(written(), Krx3DPoint());
    // A frame without a point (a degenerate view): the step goes on from the
    // last good frame, and the host side is put back there.
    const double nan = std::nan("");
    host->ResetFrame();
    host->SetAxis(Krx3DAxis(Krx3DPoint(1, 2, 0)));
    // Plays a drag directly through the host's events: preactivation, state 1 at the good point
    // (1, 2, 0), state 2 with a frame that is not a number, then state 3. The good frame has to be
    // in place before state 1, since it is the one fallen back to.
    host->Publish(HevKrUIPreactivateEvent(), 0);
    host->Publish(HevKrUIDlgChangeValueEvent(1), 0);
    host->SetAxis(Krx3DAxis(Krx3DPoint(nan, 0, 0)));
    host->Publish(HevKrUIDlgChangeValueEvent(2), 0);
    host->Publish(HevKrUIDlgChangeValueEvent(3), 0);
    // The end of the drag writes the last good point, so the broken frame reaches neither the
    // value nor, as checked next, the host side.
    EXPECT_EQ(written(), Krx3DPoint(1, 2, 0));
    Krx3DAxis frame;
    h->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint(1, 2, 0));
    // A view cannot be given no size, so no drag step comes from one.
    ON_Viewport vp = view->ActiveViewport().VP();
    EXPECT_FALSE(vp.SetScreenPort(0, 0, 0, 0));
    // A handle whose value is missing or of another class writes nothing.
    const auto lost = HevKrMakeRef<HevKrUI3DPositionHandle>(tool.Get(), HevKrString("Lost"), nullptr,
                                                            HevKrWString(u"Nowhere"), false, true, true);
    const auto sub = HevKrMakeRef<HevKrParList>(HevKrWString(u"Sub"));
    group->AddParameter(sub);
    // Here the name is found but leads to a list, the second way in which a handle can be left
    // without a value to write.
    const auto listBound = HevKrMakeRef<HevKrUI3DOptionHandle>(tool.Get(), HevKrString("L"), nullptr,
                                                               HevKrWString(u"Sub"));
    listBound->AddOption(HevKrString("a"));
    HevKrUI3DEditState end;
    // State 3 ends an edit, the point at which a bound handle would store its result.
    end.state = 3;
    lost->NotifyEditState(end);
    listBound->NotifyEditState(end);
    // Starts at 5 so that the 0 afterwards shows that a failed read resets the output instead of
    // leaving it alone.
    int value = 5;
    EXPECT_FALSE(lost->GetIntValue(value));
    EXPECT_EQ(value, 0);
    lost->TouchParameter();
    lost->WriteParameterValues(true, 1, 2, 3, 4, 5.0, 6.0);
    // The point belongs to another handle in the same group and keeps its value, so none of the
    // failed writes went astray.
    EXPECT_EQ(written(), Krx3DPoint(1, 2, 0));
}

}  // namespace
