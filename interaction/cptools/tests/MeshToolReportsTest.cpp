// What the control-net tool tells its listeners and its handles after a menu
// choice or a value edit: a plane adjustment or plane fix of an unbound tool
// as one change report, a match request for a boundary line of a bound
// tool, and the value edits of the handles (the change report of an unbound
// tool, "ExtrapolationMode" switched off by a bound one).
#include <vector>

#include "MeshToolEditTestSupport.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"

using namespace mesh_edit_test;

namespace {

class Listener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(Listener, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* tool) {
        Subscribe(tool, HevKrMeshChangeEvent(), &Listener::OnChange, 0);
        Subscribe(tool, HevKrMeshRequestMatchEvent(), &Listener::OnMatch, 0);
    }
    void OnChange(HevKrMeshChangeEvent& e, HevKrEventSender&, int) { changes.push_back(e.state); }
    void OnMatch(HevKrMeshRequestMatchEvent& e, HevKrEventSender&, int) { matches.push_back(e); }

    std::vector<int> changes;
    std::vector<HevKrMeshRequestMatchEvent> matches;
};

class MeshToolReports : public MeshEditFixture {};

TEST_F(MeshToolReports, AnUnboundToolReportsPlaneAdjustmentsAndPlaneFixesAsChanges) {
    Prepare(Net6x5Orders43(), false);
    const auto listener = HevKrMakeRef<Listener>();
    listener->Listen(tool.Get());
    PickLine(2, 1, true);
    // The frame fixes the net on its plane before it adjusts it: two reports.
    Choose(u"PlaneAdjustOneRow");
    EXPECT_EQ(listener->changes, (std::vector<int>{0, 0}));
    EXPECT_TRUE(listener->matches.empty());
    // Matching needs the tool's own surface.
    Choose(u"MatchRow");
    EXPECT_TRUE(listener->matches.empty());
}

TEST_F(MeshToolReports, AMatchOfABoundaryLineAsksForItsSide) {
    Prepare(Net6x5Orders43());
    const auto listener = HevKrMakeRef<Listener>();
    listener->Listen(tool.Get());
    // A line across the first rows, picked nearer its inner end, lies next
    // to the U start.
    PickLine(0, 2, false, 0.75);
    const int side = net->GetPickedBoundaryEdge();
    ASSERT_EQ(side, 0);
    Choose(u"MatchBothTan");
    ASSERT_EQ(listener->matches.size(), 1u);
    EXPECT_TRUE(listener->matches[0].sideGiven);
    EXPECT_EQ(listener->matches[0].side, side);
    EXPECT_EQ(listener->matches[0].row, -1);
    EXPECT_EQ(listener->matches[0].column, -1);
    EXPECT_EQ(listener->matches[0].mode, 1);
    EXPECT_TRUE(listener->matches[0].both);
}

TEST_F(MeshToolReports, ValueEditsOfTheHandles) {
    // Unbound: every edit is a change report, the point handle's own too.
    Prepare(Net6x5Orders43(), false);
    auto listener = HevKrMakeRef<Listener>();
    listener->Listen(tool.Get());
    HevKrUIEditState edit;
    edit.state = 2;
    tool->OnHandleEditState(net, edit);
    edit.state = 3;
    tool->OnHandleEditState(nullptr, edit);
    EXPECT_EQ(listener->changes, (std::vector<int>{2, 3}));
    TearDown();
    SetUp();

    // Bound: "ExtrapolationMode" goes off, and nothing is reported.
    Prepare(Net6x5Orders43());
    listener = HevKrMakeRef<Listener>();
    listener->Listen(tool.Get());
    HevKrParNurbsDiParAccess access(surface);
    access.SetExtrapolationMode(true);
    const std::vector<double> before = Stored();
    edit.state = 3;
    tool->OnHandleEditState(tool->GetOrderHandle(true), edit);
    EXPECT_FALSE(access.GetExtrapolationMode());
    EXPECT_TRUE(listener->changes.empty());
    EXPECT_EQ(Stored(), before);
}

}  // namespace

namespace {

class MeshToolBoundReports : public MeshEditFixture {
protected:
    HevKrRefPtr<HevKrParUIValue> Add(const char16_t* name, int kind) {
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        group->AddParameter(value);
        return value;
    }
};

TEST_F(MeshToolBoundReports, TheMarkerSymbolAndThePlaneFixReachTheirDialogParameters) {
    const auto symbol = Add(u"MeshMarker", HevKrParKindInt);
    symbol->SetInt(11);
    const auto fix = Add(u"MeshFix2D", HevKrParKindBool);
    Prepare(Net6x5Orders43());
    tool->BindMarkerSymbol(HevKrWString(u"MeshMarker"));
    tool->BindImplicitFixOnPlane(HevKrWString(u"MeshFix2D"));
    HevKrUI3DMeshToolContext* frame = tool->GetContextFrame();
    frame->GetValue(HevKrWString(u"MarkerSymbol"))->SetInt(10);
    Choose(u"MarkerSymbol");
    EXPECT_EQ(symbol->GetInt(), 10);
    EXPECT_EQ(tool->GetMarkerSymbol(), 10);
    // The toggle turns the plane fix on: the parameter, the tool and the
    // entry follow.
    Choose(u"Force2D");
    EXPECT_TRUE(fix->GetBool());
    EXPECT_TRUE(tool->IsImplicitFixOnPlane());
}

TEST_F(MeshToolBoundReports, AnArrowEditWithoutScalingMarksTheListAsExtrapolated) {
    const auto noScale = Add(u"MeshNoScale", HevKrParKindBool);
    noScale->SetBool(true);
    Prepare(Net6x5Orders43());
    tool->BindExtrapolNoScaleMode(HevKrWString(u"MeshNoScale"));
    root->InitFromParameter();
    ASSERT_TRUE(tool->IsExtrapolNoScaleMode());
    HevKrParNurbsDiParAccess access(surface);
    HevKrUIEditState edit;
    edit.state = 3;
    tool->OnHandleEditState(tool->GetExtrapolHandle(1), edit);
    EXPECT_TRUE(access.GetExtrapolationMode());
    // Any other edit clears it.
    tool->OnHandleEditState(tool->GetFixHandle(0), edit);
    EXPECT_FALSE(access.GetExtrapolationMode());
}

}  // namespace
