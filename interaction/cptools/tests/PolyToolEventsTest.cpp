// The poly tool's attribute bindings and context-menu events: every binder
// makes the support handle of its attribute, the attribute rules (the rotate
// mode stays 2, planar modelling off in join mode, arrows of a joined
// polygon, copying between tools), the coordinate-mode steps of the point
// handle, and the curve commands behind the menu (a knot inserted into an
// order-3 curve raises it to 4 first and keeps the shape).
#include <random>
#include <string>
#include <vector>

#include "PolyDragTestSupport.h"
#include "PolyToolEntryTestSupport.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"

using namespace poly_drag_test;

namespace {

// Each row ties an attribute index to the name its support handle reports, the parameter it is
// bound to and the member function that binds it. BindAll walks the rows to bind a tool, and Name
// turns an index back into the parameter name. Most tests below feed values in under such a name,
// or publish menu entries on a subscriber passed as the context frame, and then read the outcome
// from the tool, the parameter or the stored curve.
struct PolyBinding {
    int index;
    const char* attribute;
    const char16_t* parameter;
    void (HevKrUI3DPolyTool::*bind)(const HevKrWString&);
};

// The attributes as the modelling dialog binds them (the planar mode under
// a name of the test's own).
const PolyBinding kPolyBindings[] = {
    {HevKrUI3DPolyTool::kPolyMode, "APolyMode", u"MeshModeAlong", &HevKrUI3DPolyTool::BindPolyMode},
    {HevKrUI3DPolyTool::kOrder, "AOrder", u"MeshOrderVisible", &HevKrUI3DPolyTool::BindOrder},
    {HevKrUI3DPolyTool::kCoorMode, "ACoorMode", u"MeshCoorMode", &HevKrUI3DPolyTool::BindCoorMode},
    {HevKrUI3DPolyTool::kSymmetrySwitch, "ASymmetrySwitch", u"MeshSymmetry", &HevKrUI3DPolyTool::BindSymmetrySwitch},
    {HevKrUI3DPolyTool::kSymmetryPlane, "ASymmetryPlane", u"MeshSymmetryPlaneXYZ",
     &HevKrUI3DPolyTool::BindSymmetryPlane},
    {HevKrUI3DPolyTool::kCoorModelMode, "ACoorModelMode", u"MeshCoorModelMode",
     &HevKrUI3DPolyTool::BindCoorModelMode},
    {HevKrUI3DPolyTool::kFixAreaVisible, "AFixAreaVisible", u"FixAreaVisible", &HevKrUI3DPolyTool::BindFixAreaVisible},
    {HevKrUI3DPolyTool::kExtrapolVisible, "AExtrapolVisible", u"ExtrapolVisible",
     &HevKrUI3DPolyTool::BindExtrapolVisible},
    {HevKrUI3DPolyTool::kExtrapolMode, "AExtrapolMode", u"ExtrapolMode", &HevKrUI3DPolyTool::BindExtrapolMode},
    {HevKrUI3DPolyTool::kPlanarMode, "APlanarMode", u"TestPlanarMode", &HevKrUI3DPolyTool::BindPlanarMode},
    {HevKrUI3DPolyTool::kAlignPlaneTypeMode, "AAlignPlaneTypeMode", u"MeshAlignMode",
     &HevKrUI3DPolyTool::BindAlignPlaneTypeMode},
    {HevKrUI3DPolyTool::kMarkerSymbol, "AMarkerSymbol", u"MeshMarkerSymbol", &HevKrUI3DPolyTool::BindMarkerSymbol},
    {HevKrUI3DPolyTool::kRotateMode, "ARotateMode", u"MeshRotateMode", &HevKrUI3DPolyTool::BindRotateMode},
    {HevKrUI3DPolyTool::kUsePreHighlight, "AUsePreHighlight", u"PreHighlight",
     &HevKrUI3DPolyTool::BindUsePreHighlight},
};

// A std::string must not be built from a null pointer, so a string without data is turned into an
// empty one first.
std::string BindingText(const HevKrString& s) { return s.GetData() != nullptr ? std::string(s.GetData()) : std::string(); }

class PolyToolEvents : public PolyDragFixture {
protected:
    // Binds each row through its member pointer. The tool must exist already, and values sent
    // under Name(index) find their attribute only after this call.
    void BindAll(HevKrUI3DPolyTool& t) {
        for (const PolyBinding& b : kPolyBindings) {
            (t.*b.bind)(HevKrWString(b.parameter));
        }
    }
    // Searches by the index field and not by position, so rows may be reordered freely. An index
    // without a row gives an empty name.
    static HevKrWString Name(int index) {
        for (const PolyBinding& b : kPolyBindings) {
            if (b.index == index) {
                return HevKrWString(b.parameter);
            }
        }
        return HevKrWString();
    }
};

TEST_F(PolyToolEvents, EveryBinderMakesTheSupportHandleOfItsAttribute) {
    MakeTool();
    BindAll(*tool);
    // The check runs in a second loop, after all rows are bound, so that a binder overwriting the
    // slot of an earlier one would show up here.
    for (const PolyBinding& b : kPolyBindings) {
        SCOPED_TRACE(b.attribute);
        EXPECT_TRUE(tool->GetAttributeParameterName(b.index) == HevKrWString(b.parameter));
        HevKrUI3DSupportHandle* support = tool->GetAttributeSupportHandle(b.index);
        // The next lines dereference the handle, so a missing one has to end the test instead of
        // only being recorded.
        ASSERT_NE(support, nullptr);
        EXPECT_EQ(BindingText(support->GetName()), b.attribute);
        // Five of the fourteen rows are switches and the other nine carry integers. A new boolean
        // row has to be added to this list as well, or the test expects an integer handle for it.
        const bool isBool = std::string(b.attribute) == "AOrder" || std::string(b.attribute) == "ASymmetrySwitch" ||
                            std::string(b.attribute) == "AFixAreaVisible" ||
                            std::string(b.attribute) == "AExtrapolVisible" ||
                            std::string(b.attribute) == "AUsePreHighlight";
        EXPECT_EQ(support->GetSupportKind(), isBool ? HevKrUI3DSupportHandle::kBool : HevKrUI3DSupportHandle::kInt);
    }
    // Binding again replaces the handle.
    HevKrUI3DSupportHandle* before = tool->GetAttributeSupportHandle(HevKrUI3DPolyTool::kRotateMode);
    // The reference keeps the old handle alive across the rebinding. Without it the new handle
    // could be allocated at the freed address, and the comparison of pointers would fail by
    // chance.
    const HevKrRefPtr<HevKrUI3DSupportHandle> keep(before);
    tool->BindRotateMode(HevKrWString(u"OtherRotate"));
    EXPECT_NE(tool->GetAttributeSupportHandle(HevKrUI3DPolyTool::kRotateMode), before);
}

TEST_F(PolyToolEvents, AttributeRules) {
    MakeTool();
    BindAll(*tool);
    // The rotate mode stays 2 whatever the dialog gives.
    for (int value : {0, 1, 3, 7}) {
        tool->OnSupportInt(Name(HevKrUI3DPolyTool::kRotateMode), value, -1);
        EXPECT_EQ(tool->GetRotateMode(), 2);
    }
    // A name bound to nothing changes nothing.
    tool->OnSupportInt(HevKrWString(u"Unbound"), 4, -1);
    // Mode 2 is what the tool had before the unbound name was sent. The same value 4 is then sent
    // under the bound name and does arrive, so it was the name that was refused and not the value.
    EXPECT_EQ(tool->GetPolyMode(), 2);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kPolyMode), 4, -1);
    EXPECT_EQ(tool->GetPolyMode(), 4);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kExtrapolMode), 0, -1);
    EXPECT_EQ(tool->GetExtrapolMode(), 0);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kAlignPlaneTypeMode), 6, -1);
    EXPECT_EQ(tool->GetAlignPlaneType(), 6);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kMarkerSymbol), 3, -1);
    EXPECT_EQ(tool->GetMarkerSymbol(), 3);
    // The helper gives -1 when there is no frame, so 3 shows both that the frame exists and that
    // the symbol was passed on to it.
    EXPECT_EQ(PolyFrameMarkerSymbol(*tool), 3);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kCoorMode), 5, -1);
    EXPECT_EQ(tool->GetMoveMode(), 5);

    // "APlanarMode" 2 in join mode stores 0; out of join mode it is taken.
    tool->SetJoinMode(true);
    EXPECT_EQ(tool->GetPlanarMode(), 0);
    EXPECT_FALSE(PolyForce2DChecked(*tool));
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kPlanarMode), 2, -1);
    EXPECT_EQ(tool->GetPlanarMode(), 0);
    EXPECT_FALSE(tool->IsPlanarLatched());
    // The same value 2 is sent again after join mode ends. Only the join mode differs between the
    // two attempts, so the 0 stored above is due to it.
    tool->SetJoinMode(false);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kPlanarMode), 2, -1);
    EXPECT_EQ(tool->GetPlanarMode(), 2);
    EXPECT_TRUE(PolyForce2DChecked(*tool));

    // Fix labels follow "AFixAreaVisible", the order label "AOrder".
    tool->OnSupportBool(Name(HevKrUI3DPolyTool::kFixAreaVisible), true, -1);
    EXPECT_TRUE(tool->IsFixAreaVisible());
    tool->OnSupportBool(Name(HevKrUI3DPolyTool::kOrder), true, -1);
    EXPECT_TRUE(tool->IsOrderHandleShown());
    tool->OnSupportBool(Name(HevKrUI3DPolyTool::kUsePreHighlight), false, -1);
    EXPECT_FALSE(tool->IsUsePreHighlight());
}

TEST_F(PolyToolEvents, AJoinedPolygonNeverShowsItsArrowsThroughTheAttribute) {
    MakeTool(false, true);
    BindAll(*tool);
    const HevKrWString name = Name(HevKrUI3DPolyTool::kExtrapolVisible);
    // The arrows have to be visible at the start, otherwise the first switch to false would prove
    // nothing. After that the attribute works in one direction only: false hides them, and true
    // does not bring them back.
    ASSERT_TRUE(tool->IsExtrapolVisible());
    tool->OnSupportBool(name, false, -1);
    EXPECT_FALSE(tool->IsExtrapolVisible());
    tool->OnSupportBool(name, true, -1);
    EXPECT_FALSE(tool->IsExtrapolVisible());
}

TEST_F(PolyToolEvents, CopyingAttributesKeepsTheAlignPlaneType) {
    MakeTool();
    BindAll(*tool);
    auto other = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Other"), false, true);
    BindAll(*other);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kPolyMode), 5, -1);
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kExtrapolMode), 0, -1);
    // 9 differs from the 2 expected on the other tool below, so a copied align plane type would be
    // noticed.
    tool->OnSupportInt(Name(HevKrUI3DPolyTool::kAlignPlaneTypeMode), 9, -1);
    tool->OnSupportBool(Name(HevKrUI3DPolyTool::kFixAreaVisible), true, -1);
    other->CopyAttributeStateFrom(tool.Get());
    EXPECT_EQ(other->GetPolyMode(), 5);
    EXPECT_EQ(other->GetExtrapolMode(), 0);
    EXPECT_TRUE(other->IsFixAreaVisible());
    EXPECT_EQ(other->GetAlignPlaneType(), 2);
    // A null source is accepted and leaves the state as it was, so the mode copied before is still
    // 5.
    other->CopyAttributeStateFrom(nullptr);
    EXPECT_EQ(other->GetPolyMode(), 5);
    // This second tool is local to the test and not the fixture's tool member, so the test
    // disconnects it itself.
    other->Disconnect();
}

TEST_F(PolyToolEvents, ThreeCoordinateStepsGoFromViewToPolygonToModelAndBack) {
    auto coorMode = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"MeshCoorMode"), HevKrParKindInt);
    coorMode->SetInt(0);
    // The parameter carries the same name as the coordinate-mode row of the table, and the steps
    // are read back from it below.
    group->AddParameter(coorMode);
    Store(*MakeCurve(4, SixPoints()));
    MakeTool();
    BindAll(*tool);
    auto handle = HevKrMakeRef<HevKrEventSubscriber>();
    // The subscriber goes in as the second argument here, the point handle, with no frame. The
    // menu tests pass theirs as the first argument.
    tool->SubscribeContextEvents(nullptr, handle.Get());
    std::vector<int> seen;
    for (int k = 0; k < 3; ++k) {
        handle->Publish(HevKrUIDlgChangeValueEvent(0), 0);
        seen.push_back(coorMode->GetInt());
        EXPECT_EQ(tool->GetMoveMode(), coorMode->GetInt());
    }
    // The parameter starts at 0, so three events give 5, then 1, then 0 again, which closes the
    // cycle. Inside the loop the tool's move mode has to agree with the parameter after every
    // step.
    EXPECT_EQ(seen, (std::vector<int>{5, 1, 0}));
}

TEST_F(PolyToolEvents, CurveCommandsOfAnUnboundToolChangeNothing) {
    const auto old = MakeCurve(4, SixPoints());
    Store(*old);
    MakeTool(false, true);
    auto frame = HevKrMakeRef<HevKrEventSubscriber>();
    tool->SubscribeContextEvents(frame.Get(), nullptr);
    for (const char* entry : {"InsertKnot", "InsertPoint", "RemovePoint", "Invert", "Harmonize"}) {
        HevKrPublishPolyContextEntry(*frame, HevKrString(entry), 0);
    }
    const auto now = Stored();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->GetOrder(), 4);
    for (int k = 0; k <= 10; ++k) {
        // The distance must be exactly 0, since a curve that was edited and then restored could
        // differ by rounding. The eleven samples include both ends.
        EXPECT_EQ(At(*now, k / 10.0).DistanceTo(At(*old, k / 10.0)), 0.0);
    }
}

TEST_F(PolyToolEvents, MenuEntriesActOnTheToolAndAnUnboundToolReportsItsPlaneAdjustment) {
    auto symbol = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"MeshMarkerSymbol"), HevKrParKindInt);
    symbol->SetInt(11);
    group->AddParameter(symbol);
    Store(*MakeCurve(4, SixPoints()));
    // A bound tool is expected to send no change report during the menu entries, an unbound one
    // exactly one.
    struct Case {
        bool bound;
        int changeReports;
    };
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.bound);
        // On the second pass the tool of the first is still there. It is taken off the root and
        // disconnected before MakeTool is called again.
        if (tool) {
            root->RemoveChild(tool.Get());
            tool->Disconnect();
        }
        MakeTool(c.bound, !c.bound);
        BindAll(*tool);
        auto frame = HevKrMakeRef<HevKrEventSubscriber>();
        tool->SubscribeContextEvents(frame.Get(), nullptr);
        int reports = 0;
        // A local struct cannot use the local variables of the function around it, so the count is
        // reached through a pointer that has to be set before subscribing. Each report must also
        // carry state 0 and no selected end point.
        struct Counter : HevKrEventSubscriber {
            int* count = nullptr;
            void OnChange(HevKrMeshChangeEvent& e, HevKrEventSender&, int) {
                EXPECT_EQ(e.state, 0);
                EXPECT_FALSE(e.endPointSelected);
                ++*count;
            }
        };
        auto counter = HevKrMakeRef<Counter>();
        counter->count = &reports;
        counter->Subscribe(tool.Get(), HevKrMeshChangeEvent(), &Counter::OnChange, 0);

        // "PolyForce2D" off: the polygon is kept three-dimensional.
        HevKrPublishPolyContextEntry(*frame, HevKrString("PolyForce2D"), 0);
        // The entry's value picks the mode directly: 0 gives planar mode 0 without a latch, and 1
        // gives mode 1.
        EXPECT_EQ(tool->GetPlanarMode(), 0);
        EXPECT_FALSE(tool->IsPlanarLatched());
        HevKrPublishPolyContextEntry(*frame, HevKrString("PolyForce2D"), 1);
        EXPECT_EQ(tool->GetPlanarMode(), 1);
        // A plane adjustment switches planar modelling on.
        tool->OnSupportInt(Name(HevKrUI3DPolyTool::kPlanarMode), 0, -1);
        HevKrPublishPolyContextEntry(*frame, HevKrString("PlaneAdjustAll"), 0);
        // The attribute was put to 0 just before, so the 1 can only come from the menu entry.
        EXPECT_EQ(tool->GetPlanarMode(), 1);
        EXPECT_TRUE(PolyForce2DChecked(*tool));
        // The count covers everything published so far, the two toggle entries included, so the
        // single report of the unbound tool is the total for the whole sequence.
        EXPECT_EQ(reports, c.changeReports);
        // With planarity off for the force entry it stays off.
        tool->OnSupportInt(Name(HevKrUI3DPolyTool::kPlanarMode), 2, -1);
        HevKrPublishPolyContextEntry(*frame, HevKrString("PlaneAdjustSelected"), 0);
        // Mode 2 survives the adjustment, whereas 0 was turned into 1 above.
        EXPECT_EQ(tool->GetPlanarMode(), 2);
        // The marker symbol reaches the tool and its parameter.
        HevKrPublishPolyContextEntry(*frame, HevKrString("MarkerSymbol"), 7);
        EXPECT_EQ(tool->GetMarkerSymbol(), 7);
        EXPECT_EQ(symbol->GetInt(), 7);
        // The parameter is shared by both passes. Putting 11 back makes sure the second pass does
        // not find the 7 left over from the first.
        symbol->SetInt(11);
        // Without a chosen end no match is asked for.
        int requests = 0;
        struct Requests : HevKrEventSubscriber {
            int* count = nullptr;
            void OnRequest(HevKrPolyRequestMatchEvent&, HevKrEventSender&, int) { ++*count; }
        };
        auto listener = HevKrMakeRef<Requests>();
        listener->count = &requests;
        listener->Subscribe(tool.Get(), HevKrPolyRequestMatchEvent(), &Requests::OnRequest, 0);
        HevKrPublishPolyContextEntry(*frame, HevKrString("MatchPtBoth"), 0);
        EXPECT_EQ(requests, 0);
        // Both listeners point to counters that live in this loop body, so they are unsubscribed
        // before the counters go out of scope.
        listener->UnsubscribeAll();
        counter->UnsubscribeAll();
    }
}

TEST_F(PolyToolEvents, InvertReversesTheBoundCurve) {
    const auto old = MakeCurve(4, SixPoints());
    Store(*old);
    MakeTool();
    auto frame = HevKrMakeRef<HevKrEventSubscriber>();
    tool->SubscribeContextEvents(frame.Get(), nullptr);
    HevKrPublishPolyContextEntry(*frame, HevKrString("Invert"), 0);
    const auto now = Stored();
    ASSERT_TRUE(now);
    // The stored curve is sampled over its own parameter range, which need not be 0 to 1 after the
    // command, while the old one is read from 0 to 1 backwards. For k = 5, s is 0.25 and the new
    // curve a quarter of the way in must meet the old one at 0.75.
    const double a = now->GetStartParameter();
    const double b = now->GetEndParameter();
    for (int k = 0; k <= 20; ++k) {
        const double s = k / 20.0;
        EXPECT_LT(At(*now, a + s * (b - a)).DistanceTo(At(*old, 1.0 - s)), 1e-9) << s;
    }
}

}  // namespace
