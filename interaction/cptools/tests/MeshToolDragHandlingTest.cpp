// Drags through the control-net tool's own drag handling: clicks on the fix
// labels (one boundary, or both with Shift), the order labels of a bound
// tool changing the order of the drag's start surface, the segment order
// labels and the arrows of an unbound tool reported as events, a release on
// a symmetric net that did not move, and the tool's own idle step.
#include <vector>

#include "MeshToolEditTestSupport.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUIFacades.h"

using namespace mesh_edit_test;

namespace {

class Reports : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(Reports, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* tool) {
        Subscribe(tool, HevKrMeshFixAreaEvent(), &Reports::OnFix, 0);
        Subscribe(tool, HevKrMeshOrderChangeEvent(), &Reports::OnOrder, 0);
        Subscribe(tool, HevKrMeshExtrapolateEvent(), &Reports::OnExtrapolate, 0);
    }
    void OnFix(HevKrMeshFixAreaEvent& e, HevKrEventSender&, int) { fixStates.push_back(e.state); }
    void OnOrder(HevKrMeshOrderChangeEvent& e, HevKrEventSender&, int) { orders.push_back(e); }
    void OnExtrapolate(HevKrMeshExtrapolateEvent& e, HevKrEventSender&, int) { arrows.push_back(e); }

    std::vector<int> fixStates;
    std::vector<HevKrMeshOrderChangeEvent> orders;
    std::vector<HevKrMeshExtrapolateEvent> arrows;
};

class MeshToolDragHandling : public MeshEditFixture {
protected:
    // The world point that shows the given number of pixels above the
    // handle's place on the screen.
    static Krx3DPoint Above(const Krx3DPoint& at, double pixels) {
        HevKrCurrentView view;
        Krx2DPoint s;
        view.WorldToScreen(at, s);
        Krx3DPoint out;
        view.ScreenToWorld(Krx2DPoint(s.GetX(), s.GetY() - pixels), out);
        return out;
    }
    // A press and release of a label without motion.
    void Click(const char* name, HevKrUI3DHandle* handle) {
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint at;
        frame.GetOrigin(at);
        Step(name, 1, at);
        Step(name, 3, at);
    }
    // A label dragged up (negative: down) by steps of 25 pixels.
    void DragLabel(const char* name, HevKrUI3DHandle* handle, int steps) {
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint at;
        frame.GetOrigin(at);
        Step(name, 1, at);
        const Krx3DPoint to = Above(at, 25.0 * steps + (steps > 0 ? 5.0 : -5.0));
        Step(name, 2, to);
        Step(name, 3, to);
    }
};

TEST_F(MeshToolDragHandling, AClickOnTheMaxVFixLabelStepsToThreeOnOneBoundary) {
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        Prepare(Net6x5Orders43(), bound);
        const auto reports = HevKrMakeRef<Reports>();
        reports->Listen(tool.Get());
        tool->SetFixRows(0, 0, 0, 2);
        HevKrUI3DOptionHandle* maxV = tool->GetFixHandle(3);
        ASSERT_GT(maxV->GetOptionCount(), 3);
        ASSERT_EQ(maxV->GetCurrentIndex(), 2);
        Click("FixMaxVHandle", maxV);
        EXPECT_EQ(tool->GetFixRows(3), 3);
        EXPECT_EQ(tool->GetFixRows(2), 0);
        EXPECT_EQ(tool->GetFixRows(0), 0);
        EXPECT_EQ(tool->GetFixRows(1), 0);
        if (bound) {
            HevKrParNurbsDiParAccess access(surface);
            EXPECT_EQ(access.GetFixRow(3), 3);
            EXPECT_TRUE(reports->fixStates.empty());
        } else {
            EXPECT_EQ(reports->fixStates, std::vector<int>{3});
        }
        TearDown();
        SetUp();
    }
}

TEST_F(MeshToolDragHandling, AShiftClickOnAFixLabelSetsBothBoundariesOfItsDirection) {
    // Eight rows: three fixed at each V boundary leave two free.
    Prepare(MakeNet(4, 3, 8, 5, {0, 1, 2, 3, 4, 5}, {4, 1, 1, 1, 1, 4}, {0, 1, 2, 3}, {3, 1, 1, 3}));
    tool->SetFixRows(1, 0, 0, 2);
    HevKrUI3DHandle::SetGlobalModifiers(2);
    Click("FixMaxVHandle", tool->GetFixHandle(3));
    HevKrUI3DHandle::SetGlobalModifiers(0);
    EXPECT_EQ(tool->GetFixRows(2), 3);
    EXPECT_EQ(tool->GetFixRows(3), 3);
    EXPECT_EQ(tool->GetFixHandle(2)->GetCurrentIndex(), 3);
    EXPECT_EQ(tool->GetFixRows(0), 1);
    EXPECT_EQ(tool->GetFixRows(1), 0);
    HevKrParNurbsDiParAccess access(surface);
    EXPECT_EQ(access.GetFixRow(2), 3);
    EXPECT_EQ(access.GetFixRow(3), 3);
}

TEST_F(MeshToolDragHandling, TheOrderLabelChangesTheOrderOfTheDragStartSurface) {
    // Down one step from " 4": U order 3.
    Prepare(Patch4x4());
    HevKrUI3DOptionHandle* label = tool->GetOrderHandle(true);
    ASSERT_EQ(tool->GetMinOrder(true), 2);
    ASSERT_EQ(label->GetCurrentIndex() + 2, 4);
    DragLabel("MeshOrderUHandle", label, -1);
    HevKrRefPtr<KrxNurbsDiPar> s = StoredSurface();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetOrderU(), 3);
    EXPECT_EQ(s->GetOrderV(), 4);
    TearDown();
    SetUp();

    // Up two steps: order + 2 and the shape kept.
    Prepare(Patch4x4());
    const HevKrRefPtr<KrxNurbsDiPar> before = StoredSurface();
    ASSERT_TRUE(before);
    DragLabel("MeshOrderUHandle", tool->GetOrderHandle(true), 2);
    s = StoredSurface();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetOrderU(), 6);
    EXPECT_LT(FarthestApart(*before, *s), 1e-9);
    ASSERT_TRUE(tool->GetEdgeModelingStartSurface());
    EXPECT_EQ(tool->GetEdgeModelingStartSurface()->GetOrderU(), 4);
}

TEST_F(MeshToolDragHandling, ASegmentOrderLabelOfAnUnboundToolPostsItsOrder) {
    Prepare(Net6x5Orders43(), false);
    const auto reports = HevKrMakeRef<Reports>();
    reports->Listen(tool.Get());
    tool->CreateSegmentOrderHandles({Krx3DPoint(0, 0, 0)}, {4}, {Krx3DPoint(5, 0, 0), Krx3DPoint(20, 10, 0)},
                                    {3, 4});
    HevKrUI3DOptionHandle* second = tool->GetSegmentOrderHandles(false)[1].Get();
    ASSERT_EQ(second->GetCurrentIndex(), 2);
    const std::string name = second->GetName().GetData();
    DragLabel(name.c_str(), second, 1);
    ASSERT_EQ(reports->orders.size(), 1u);
    EXPECT_FALSE(reports->orders[0].alongU);
    EXPECT_EQ(reports->orders[0].segment, 1);
    EXPECT_EQ(reports->orders[0].order, 5);
    EXPECT_EQ(reports->orders[0].state, 0);
}

TEST_F(MeshToolDragHandling, AnUnboundArrowReportsEveryStepWithItsSideAndPosition) {
    Prepare(Net6x5Orders43(), false);
    const auto reports = HevKrMakeRef<Reports>();
    reports->Listen(tool.Get());
    const std::vector<double> before = Stored();
    HevKrUI3DExtrapolationHandle* maxU = tool->GetExtrapolHandle(1);
    ASSERT_EQ(std::string(maxU->GetName().GetData()), "ExtrapolMaxUHandle");
    for (int state : {1, 2, 3}) {
        Krx3DAxis frame;
        frame.SetOrigin(Krx3DPoint(70.0 + state, 3.0, 1.0));
        int s = state;
        EXPECT_FALSE(tool->HandleDrag(maxU, frame, s, 0));
    }
    ASSERT_EQ(reports->arrows.size(), 3u);
    const HevKrMeshExtrapolateEvent& release = reports->arrows.back();
    EXPECT_EQ(release.state, 3);
    EXPECT_EQ(release.side, 2);
    const Krx3DPoint& at = maxU->GetPosition();
    EXPECT_EQ(Krx3DPoint(release.x, release.y, release.z).DistanceTo(at), 0.0);
    EXPECT_EQ(Stored(), before);
}

TEST_F(MeshToolDragHandling, AReleaseWithoutMotionOnASymmetricNetBecomesStateZero) {
    Prepare(Net6x5Orders43());
    tool->BindSymmetrySwitch(HevKrWString(u"Symmetry"));
    for (const bool symmetric : {true, false}) {
        tool->OnSupportBool(HevKrWString(u"Symmetry"), symmetric, -1);
        ASSERT_EQ(tool->IsSymmetryOn(), symmetric);
        Krx3DAxis frame;
        int state = 1;
        tool->HandleDrag(net, frame, state, 0);
        state = 3;
        tool->HandleDrag(net, frame, state, 0);
        EXPECT_EQ(state, symmetric ? 0 : 3);
        EXPECT_FALSE(tool->IsDragMoved());
    }
    // With a step in between the release stays a release.
    Krx3DAxis frame;
    int state = 1;
    tool->HandleDrag(net, frame, state, 0);
    state = 2;
    tool->HandleDrag(net, frame, state, 0);
    EXPECT_TRUE(tool->IsDragMoved());
    tool->OnSupportBool(HevKrWString(u"Symmetry"), true, -1);
    state = 3;
    tool->HandleDrag(net, frame, state, 0);
    EXPECT_EQ(state, 3);
}

TEST_F(MeshToolDragHandling, TheToolsOwnIdleStepGoesToThePointHandle) {
    Prepare(Net6x5Orders43());
    const std::vector<double> before = Stored();
    Krx3DAxis frame;
    int state = 0;
    EXPECT_TRUE(tool->HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(Stored(), before);
}

}  // namespace
