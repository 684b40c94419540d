// Drags through the control-net tool's own drag handling: clicks on the fix
// labels (one boundary, or both with Shift), the order labels of a bound
// tool changing the order of the drag's start surface, the segment order
// labels and the arrows of an unbound tool reported as events, a release on
// a symmetric net that did not move, and the tool's own idle step. An arrow
// drag on a symmetric net decides the mirror direction again and mirrors the
// net from the arrow's half; the point handle knows while an arrow is
// dragged; the tool hands the frames of the control points to the drag data
// and builds the point handle's cursor menu for its cursor context mode.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"

#include "MeshToolEditTestSupport.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUIFacades.h"

using namespace mesh_edit_test;

namespace {

// Each test prepares a net and a tool, drives handles with the states 1 (press), 2 (drag step) and
// 3 (release), and then compares the stored surface, the net or the posted events with expected
// values. Label and bound arrow drags go through the fixture's Step with a handle name, while
// other tests call the tool's HandleDrag directly to see its return value or the state it hands
// back. Reports collects what a tool posts, and must listen before the drag starts. Tests that
// loop over cases run TearDown and SetUp themselves, so no case inherits a tool or surface from
// the one before.
class Reports : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(Reports, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* tool) {
        Subscribe(tool, HevKrMeshFixAreaEvent(), &Reports::OnFix, 0);
        Subscribe(tool, HevKrMeshOrderChangeEvent(), &Reports::OnOrder, 0);
        Subscribe(tool, HevKrMeshExtrapolateEvent(), &Reports::OnExtrapolate, 0);
    }
    // Only the state is kept, so a test can compare the whole sequence of posts with a plain list
    // of integers.
    void OnFix(HevKrMeshFixAreaEvent& e, HevKrEventSender&, int) { fixStates.push_back(e.state); }
    void OnOrder(HevKrMeshOrderChangeEvent& e, HevKrEventSender&, int) { orders.push_back(e); }
    void OnExtrapolate(HevKrMeshExtrapolateEvent& e, HevKrEventSender&, int) { arrows.push_back(e); }

    std::vector<int> fixStates;
    // The events are stored by value, so their fields can be read after the drag that posted them
    // has ended.
    std::vector<HevKrMeshOrderChangeEvent> orders;
    std::vector<HevKrMeshExtrapolateEvent> arrows;
};

// The mirror image of a point at a plane, from the plane's own point and
// normal.
Krx3DPoint MirrorAt(const Krx3DPoint& p, const KrxMatPlane& plane) {
    Krx3DPoint o;
    Krx3DVector n;
    plane.GetOrigin(o);
    plane.GetNormal(n);
    // The distance formula below holds only for a unit normal, so a plane may come with a normal
    // of another length, but not of length zero. For the plane y = 15 a point at y = 20 lies 5
    // above it and lands at 20 - 2 * 5 = 10.
    n = n * (1.0 / n.Length());
    return p - n * (2.0 * (p - o).Dot(n));
}

// The largest distance between the mirror image of a net point and its
// partner (across the columns or across the rows).
double MirrorError(HevKrUI3DMeshPosHandle* net, const KrxMatPlane& plane, bool acrossColumns) {
    // The size is read from the net at each call, so the measure still fits after a drag that
    // changed the number of rows or columns.
    const int rows = net->GetRows(), columns = net->GetColumns();
    double worst = 0.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // With 5 columns, column 0 pairs with 4 and 1 with 3. Column 2 is its own partner, so
            // its error is twice its distance from the plane, and a middle column off the plane
            // counts as asymmetry too.
            const Krx3DPoint partner =
                acrossColumns ? net->GetNetPoint(i, columns - 1 - j) : net->GetNetPoint(rows - 1 - i, j);
            worst = std::max(worst, MirrorAt(net->GetNetPoint(i, j), plane).DistanceTo(partner));
        }
    }
    return worst;
}

// A 6 x 5 net of orders 4 x 3 that is mirror symmetric: across its columns
// at the plane y = 0, or across its rows at the plane x = 0.
NetSpec SymmetricNet(bool acrossColumns) {
    // Only the points are replaced. Sizes, orders and knots stay those of the base net, so the
    // loops must append exactly nU * nV points, with the V index running fastest.
    NetSpec s = Net6x5Orders43();
    s.points.clear();
    for (int i = 0; i < s.nU; ++i) {
        for (int j = 0; j < s.nV; ++j) {
            if (acrossColumns) {
                // b runs from -2 to 2. x and z are even in b and y is odd, so columns j and 4 - j
                // mirror each other at y = 0. In row 1, columns 0 and 4 both have x = 12, with y =
                // -16.6 and 16.6.
                const double b = j - 2.0;
                s.points.push_back(10.0 * i + 0.5 * b * b);
                s.points.push_back(8.0 * b + 0.3 * i * b);
                s.points.push_back(3.0 * std::sin(0.7 * i) * std::cos(0.4 * b));
            } else {
                // a runs from -2.5 to 2.5 over the six rows, so no row lies in the plane x = 0.
                // Here x is odd in a while y and z are even, which pairs row i with row 5 - i.
                const double a = i - 2.5;
                s.points.push_back(10.0 * a + 0.2 * a * j);
                s.points.push_back(8.0 * j + 0.5 * a * a);
                s.points.push_back(3.0 * std::cos(0.5 * a) * std::sin(0.6 * j) + 1.0);
            }
        }
    }
    return s;
}

class MeshToolDragHandling : public MeshEditFixture {
protected:
    // The world point that shows the given number of pixels above the
    // handle's place on the screen.
    static Krx3DPoint Above(const Krx3DPoint& at, double pixels) {
        HevKrCurrentView view;
        Krx2DPoint s;
        view.WorldToScreen(at, s);
        Krx3DPoint out;
        // Screen y grows downwards, so subtracting pixels moves up, and a negative count moves
        // down.
        view.ScreenToWorld(Krx2DPoint(s.GetX(), s.GetY() - pixels), out);
        return out;
    }
    // A press and release of a label without motion.
    void Click(const char* name, HevKrUI3DHandle* handle) {
        // The place is read from the handle at the time of the click, since a label may sit
        // elsewhere after an earlier change. Press and release use the same point, with no state 2
        // between them.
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
        // The extra 5 pixels carry the target past the last 25 pixel mark in either direction, so
        // rounding in the screen conversion can't lose a step. Two steps up give 55 pixels, one
        // step down gives -30.
        const Krx3DPoint to = Above(at, 25.0 * steps + (steps > 0 ? 5.0 : -5.0));
        Step(name, 2, to);
        // The release repeats the point of the drag step, so the label gets no further motion from
        // it.
        Step(name, 3, to);
    }
};

TEST_F(MeshToolDragHandling, AClickOnTheMaxVFixLabelStepsToThreeOnOneBoundary) {
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        Prepare(Net6x5Orders43(), bound);
        const auto reports = HevKrMakeRef<Reports>();
        reports->Listen(tool.Get());
        // The four counts belong to the indices 0 to 3 that GetFixRows and GetFixHandle take, so
        // only the boundary with index 3 starts with fixed rows.
        tool->SetFixRows(0, 0, 0, 2);
        HevKrUI3DOptionHandle* maxV = tool->GetFixHandle(3);
        // The click can go from 2 to 3 only if the label offers an index 3, so this is checked
        // before the click.
        ASSERT_GT(maxV->GetOptionCount(), 3);
        ASSERT_EQ(maxV->GetCurrentIndex(), 2);
        Click("FixMaxVHandle", maxV);
        EXPECT_EQ(tool->GetFixRows(3), 3);
        EXPECT_EQ(tool->GetFixRows(2), 0);
        EXPECT_EQ(tool->GetFixRows(0), 0);
        EXPECT_EQ(tool->GetFixRows(1), 0);
        // A bound tool writes the new count into the surface's parameters and posts nothing. An
        // unbound tool leaves the change to its listener and posts a single event, with the
        // release state 3, although the click has two states.
        if (bound) {
            HevKrParNurbsDiParAccess access(surface);
            EXPECT_EQ(access.GetFixRow(3), 3);
            EXPECT_TRUE(reports->fixStates.empty());
        } else {
            EXPECT_EQ(reports->fixStates, std::vector<int>{3});
        }
        // The order matters: the old case is taken down before a new one is set up. After the last
        // pass a fresh fixture is left for the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(MeshToolDragHandling, AShiftClickOnAFixLabelSetsBothBoundariesOfItsDirection) {
    // Eight rows: three fixed at each V boundary leave two free.
    Prepare(MakeNet(4, 3, 8, 5, {0, 1, 2, 3, 4, 5}, {4, 1, 1, 1, 1, 4}, {0, 1, 2, 3}, {3, 1, 1, 3}));
    // The two V boundaries start with different counts, 0 and 2, and one U boundary with 1. The
    // checks below can thus tell that both V counts became 3 and that the U counts were left
    // alone.
    tool->SetFixRows(1, 0, 0, 2);
    HevKrUI3DHandle::SetGlobalModifiers(2);
    Click("FixMaxVHandle", tool->GetFixHandle(3));
    // The modifiers are global to all handles, not part of this fixture's tool. Left set, they
    // would turn later clicks in other tests into Shift clicks.
    HevKrUI3DHandle::SetGlobalModifiers(0);
    EXPECT_EQ(tool->GetFixRows(2), 3);
    EXPECT_EQ(tool->GetFixRows(3), 3);
    // The label that was not clicked has to follow as well, or it would show a count other than
    // the one in force.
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
    // The label's index counts from the smallest order: index 2 with the minimum 2 means order 4.
    // One step down therefore gives order 3, and two steps up give order 6.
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
    // The surface is fetched before the drag as the reference for the shape comparison. Raising
    // the order can represent the same surface exactly, so the tolerance only covers rounding.
    const HevKrRefPtr<KrxNurbsDiPar> before = StoredSurface();
    ASSERT_TRUE(before);
    DragLabel("MeshOrderUHandle", tool->GetOrderHandle(true), 2);
    s = StoredSurface();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetOrderU(), 6);
    EXPECT_LT(FarthestApart(*before, *s), 1e-9);
    ASSERT_TRUE(tool->GetEdgeModelingStartSurface());
    // The start surface still has order 4 after the label went to 6, so the steps of a drag are
    // worked out from the surface at the press and do not build on each other.
    EXPECT_EQ(tool->GetEdgeModelingStartSurface()->GetOrderU(), 4);
}

TEST_F(MeshToolDragHandling, ASegmentOrderLabelOfAnUnboundToolPostsItsOrder) {
    Prepare(Net6x5Orders43(), false);
    const auto reports = HevKrMakeRef<Reports>();
    reports->Listen(tool.Get());
    // This makes one U segment of order 4 and two V segments of orders 3 and 4. Each V segment has
    // its own label place, so places and orders must match in number.
    tool->CreateSegmentOrderHandles({Krx3DPoint(0, 0, 0)}, {4}, {Krx3DPoint(5, 0, 0), Krx3DPoint(20, 10, 0)},
                                    {3, 4});
    HevKrUI3DOptionHandle* second = tool->GetSegmentOrderHandles(false)[1].Get();
    // Order 4 shows as index 2, as on the net's own order labels, so one step up must report order
    // 5.
    ASSERT_EQ(second->GetCurrentIndex(), 2);
    // The name is copied into a string that lives through the whole drag, because the pointer from
    // c_str is passed on for every step.
    const std::string name = second->GetName().GetData();
    DragLabel(name.c_str(), second, 1);
    // Press, step and release together yield one event, not three. Its segment number counts from
    // zero, so the second label reports 1.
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
        // HandleDrag takes the state by reference and may change it, so it gets a copy and the
        // loop value stays as it was.
        int s = state;
        EXPECT_FALSE(tool->HandleDrag(maxU, frame, s, 0));
    }
    ASSERT_EQ(reports->arrows.size(), 3u);
    const HevKrMeshExtrapolateEvent& release = reports->arrows.back();
    EXPECT_EQ(release.state, 3);
    // Sides are numbered differently from arrows: the arrow with index 1 reports side 2. Code that
    // handles these events must not use the side as an arrow index.
    EXPECT_EQ(release.side, 2);
    const Krx3DPoint& at = maxU->GetPosition();
    // The event carries the handle's own position after the step, so the match is exact and needs
    // no tolerance.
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
        // The tool rewrites the caller's state: with symmetry on, a press followed directly by a
        // release comes back as 0, and with symmetry off it stays 3.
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
    // Symmetry is switched on only after the drag step, so the release meets the same switch
    // setting as in the first pass above. The recorded motion alone makes it stay 3.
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
    // A null handle stands for the tool's own step. The cast gives the null pointer the handle
    // type that the call expects.
    EXPECT_TRUE(tool->HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(Stored(), before);
}

TEST_F(MeshToolDragHandling, AnArrowDragMirrorsASymmetricNetFromTheArrowsHalf) {
    // The net of an unbound tool is not symmetric: after any step of an
    // arrow the half of the arrow's side is kept and mirrored onto the
    // other, the middle column put into the plane.
    const KrxMatPlane plane(Krx3DPoint(0, 15.0, 0), Krx3DVector(0, 1, 0));
    // Arrows 0 and 2 belong to the minimum sides and keep the lower half of the columns, arrows 1
    // and 3 keep the upper half. The last case repeats arrow 1 with symmetry off, where the net
    // must not change at all.
    struct Case {
        int arrow;
        bool symmetry;
        bool fromMaximum;
    } cases[] = {{0, true, false}, {1, true, true}, {2, true, false}, {3, true, true}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrow " << c.arrow << " symmetry " << c.symmetry);
        Prepare(Net6x5Orders43(), false);
        tool->BindSymmetrySwitch(HevKrWString(u"Symmetry"));
        tool->OnSupportBool(HevKrWString(u"Symmetry"), c.symmetry, -1);
        net->SetSymmetryPlane(plane);
        ASSERT_TRUE(net->GetManipData().symmetryMirrorsColumns);
        std::vector<Krx3DPoint> before;
        net->GetNetPoints(before);
        // The net has to start clearly asymmetric, otherwise the small error after the drag would
        // prove nothing.
        ASSERT_GT(MirrorError(net, plane, true), 1.0);
        HevKrUI3DExtrapolationHandle* arrow = tool->GetExtrapolHandle(c.arrow);
        for (int state : {1, 2, 3}) {
            Krx3DAxis frame;
            frame.SetOrigin(Krx3DPoint(70.0 + state, 3.0, 1.0));
            int st = state;
            tool->HandleDrag(arrow, frame, st, 0);
        }
        std::vector<Krx3DPoint> after;
        net->GetNetPoints(after);
        ASSERT_EQ(after.size(), before.size());
        // Without symmetry the points must be exactly equal. This branch renews the fixture
        // itself, because continue skips the calls at the end of the loop.
        if (!c.symmetry) {
            EXPECT_EQ(after, before);
            TearDown();
            SetUp();
            continue;
        }
        EXPECT_LT(MirrorError(net, plane, true), 1e-9);
        const int columns = net->GetColumns();
        for (int i = 0; i < net->GetRows(); ++i) {
            for (int j = 0; j < columns; ++j) {
                const Krx3DPoint& was = before[static_cast<size_t>(i * columns + j)];
                const Krx3DPoint& is = after[static_cast<size_t>(i * columns + j)];
                // Doubling avoids halves: with 5 columns, j = 2 gives 5 and is the middle, j = 3
                // gives 7 and is in the upper half, j = 1 gives 3 and is in the lower half.
                if (2 * j + 1 == columns) {
                    // The middle: its foot on the plane.
                    EXPECT_LT(is.DistanceTo(was + (MirrorAt(was, plane) - was) * 0.5), 1e-9);
                } else if ((2 * j + 1 > columns) == c.fromMaximum) {
                    // Points of the kept half may not move even by rounding, so they are compared
                    // with zero. The other half is covered by the mirror error above.
                    EXPECT_EQ(is.DistanceTo(was), 0.0) << i << " " << j;
                }
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(MeshToolDragHandling, ABoundArrowDragDecidesTheMirrorDirectionAgainAndLeavesTheNetSymmetric) {
    struct Case {
        bool acrossColumns;
        int arrow;
        KrxMatPlane plane;
    } cases[] = {{true, 3, KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0))},
                 {false, 1, KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acrossColumns ? "across columns" : "across rows");
        const NetSpec s = SymmetricNet(c.acrossColumns);
        Prepare(s);
        tool->BindSymmetrySwitch(HevKrWString(u"Symmetry"));
        tool->OnSupportBool(HevKrWString(u"Symmetry"), true, -1);
        net->SetSymmetryPlane(c.plane);
        ASSERT_LT(MirrorError(net, c.plane, c.acrossColumns), 1e-9);
        // The side the signed distances give: the sums of the rows cancel
        // for partners across the columns, those of the columns otherwise.
        Krx3DPoint o;
        Krx3DVector n;
        c.plane.GetOrigin(o);
        c.plane.GetNormal(n);
        // Signed distances of mirror partners cancel when summed along the direction that joins
        // them. For the net across the columns each row sums to 0, while the columns' absolute
        // sums add up to 6 * 52.5 = 315. For the net across the rows the columns sum to 0 and the
        // rows add up to 9 * 52 = 468.
        double sumRows = 0.0, sumColumns = 0.0;
        for (int i = 0; i < s.nU; ++i) {
            double row = 0.0;
            for (int j = 0; j < s.nV; ++j) {
                row += (SpecPoint(s, i, j) - o).Dot(n);
            }
            sumRows += std::fabs(row);
        }
        for (int j = 0; j < s.nV; ++j) {
            double column = 0.0;
            for (int i = 0; i < s.nU; ++i) {
                column += (SpecPoint(s, i, j) - o).Dot(n);
            }
            sumColumns += std::fabs(column);
        }
        // The two sums must differ clearly, since with nearly equal ones the expected direction
        // would hang on rounding.
        ASSERT_GT(std::fabs(sumRows - sumColumns), 0.001);
        const bool expected = sumColumns > sumRows;
        ASSERT_EQ(expected, c.acrossColumns);
        // Wrong before the drag.
        net->GetManipData().symmetryMirrorsColumns = !expected;

        HevKrUI3DExtrapolationHandle* arrow = tool->GetExtrapolHandle(c.arrow);
        // Sides and arrows count differently here too: arrow 3 lies on side 1 and arrow 1 on side
        // 2, so the boundary frame must be asked for by side.
        const int side = c.arrow == 3 ? 1 : 2;
        Krx3DPoint at;
        Krx3DVector outward, second;
        tool->GetBoundaryFrame(side, at, outward, second);
        // Dividing by the length makes the pull 4 units whatever the length of the outward vector.
        // The target lies outside the net, so the arrow extends the surface.
        const Krx3DPoint target = at + outward * (4.0 / outward.Length());
        const std::vector<double> storedBefore = Stored();
        bool extended = false;
        const std::string name(arrow->GetName().GetData());
        // The press position is taken before the loop, because the arrow moves once the drag is
        // under way.
        const Krx3DPoint from = arrow->GetPosition();
        for (int state : {1, 2, 3}) {
            Step(name.c_str(), state, state == 1 ? from : target);
            // The direction must be right as early as the press, before the first step mirrors
            // anything. The check after the loop shows that the later states leave it alone.
            if (state == 1) {
                EXPECT_EQ(net->GetManipData().symmetryMirrorsColumns, expected);
            }
        }
        // This guards against a drag that did nothing: an untouched net would still be symmetric
        // and pass the mirror check below.
        extended = Stored() != storedBefore;
        EXPECT_TRUE(extended);
        EXPECT_EQ(net->GetManipData().symmetryMirrorsColumns, expected);
        EXPECT_LT(MirrorError(net, c.plane, c.acrossColumns), 1e-9);
        TearDown();
        SetUp();
    }
}

TEST_F(MeshToolDragHandling, ThePointHandleKnowsWhileAnArrowIsDragged) {
    Prepare(Net6x5Orders43(), false);
    Krx3DAxis frame;
    // Inside this test the local type hides the fixture's Step method, so the drags call
    // HandleDrag directly. Arrows alternate with other handles, which shows the flag being cleared
    // as well as set.
    struct Step {
        HevKrUI3DHandle* handle;
        bool arrow;
    } steps[] = {{tool->GetExtrapolHandle(2), true},
                 {net, false},
                 {tool->GetExtrapolHandle(0), true},
                 {tool->GetFixHandle(1), false},
                 {tool->GetExtrapolHandle(3), true},
                 {static_cast<HevKrUI3DHandle*>(nullptr), false}};
    for (const Step& step : steps) {
        int state = 1;
        tool->HandleDrag(step.handle, frame, state, 0);
        EXPECT_EQ(net->extrapolationDrag, step.arrow);
        state = 3;
        tool->HandleDrag(step.handle, frame, state, 0);
        // A release does not clear the flag. It keeps the value of the last dragged handle until
        // another handle, or the null one, is dragged.
        EXPECT_EQ(net->extrapolationDrag, step.arrow);
    }
}

TEST_F(MeshToolDragHandling, TheToolHandsTheFramesOfItsControlPointsToTheDragData) {
    Prepare(Net6x5Orders43());
    HevKrUI3DMeshManipData& data = net->GetManipData();
    const size_t n = static_cast<size_t>(spec.nU * spec.nV);
    // The arrays are sized for the whole net and filled with zero vectors, so the unit lengths
    // found later can only come from UpdateNetFrames.
    data.rowTangents.assign(n, Krx3DVector(0, 0, 0));
    data.columnTangents.assign(n, Krx3DVector(0, 0, 0));
    data.normals.assign(n, Krx3DVector(0, 0, 0));
    tool->UpdateNetFrames();
    ASSERT_EQ(data.rowTangents.size(), n);
    ASSERT_EQ(data.columnTangents.size(), n);
    ASSERT_EQ(data.normals.size(), n);
    const HevKrRefPtr<KrxNurbsDiPar> s = StoredSurface();
    ASSERT_TRUE(s);
    // There is one Greville parameter for each row and one for each column, so every control point
    // gets its own place (u, v) on the surface, where its frame is compared.
    const std::vector<double> gu = Greville(spec.uKnots, spec.uMultis, spec.orderU, spec.nU);
    const std::vector<double> gv = Greville(spec.vKnots, spec.vMultis, spec.orderV, spec.nV);
    // Difference quotients, one-sided at the ends of the domain.
    auto at = [&](double u, double v) {
        const double uv[2] = {u, v};
        Krx3DPoint p;
        s->EvaluatePointTo(uv, p);
        return p;
    };
    auto quotient = [&](double t, double lo, double hi, const std::function<Krx3DPoint(double)>& f) {
        const double h = 1e-6 * (hi - lo);
        // The interval is cut off at the domain's ends and the difference divided by its real
        // width. On a domain from 0 to 1, t = 0.5 uses a width of 2e-6 and t = 0 only 1e-6, so the
        // surface is never evaluated outside its domain.
        const double a = std::max(lo, t - h), b = std::min(hi, t + h);
        return (f(b) - f(a)) * (1.0 / (b - a));
    };
    for (int i = 0; i < spec.nU; ++i) {
        for (int j = 0; j < spec.nV; ++j) {
            SCOPED_TRACE(testing::Message() << i << " " << j);
            const double u = gu[static_cast<size_t>(i)], v = gv[static_cast<size_t>(j)];
            const Krx3DVector du = quotient(u, s->GetStartU(), s->GetEndU(), [&](double t) { return at(t, v); });
            const Krx3DVector dv = quotient(v, s->GetStartV(), s->GetEndV(), [&](double t) { return at(u, t); });
            // The frames are stored row by row: with 5 columns, row 2 and column 3 give index 13.
            const size_t k = static_cast<size_t>(i * spec.nV + j);
            EXPECT_NEAR(data.rowTangents[k].Length(), 1.0, 1e-12);
            EXPECT_NEAR(data.normals[k].Length(), 1.0, 1e-12);
            // The directions are compared with difference quotients, which are approximations,
            // hence a much wider tolerance than for the unit lengths.
            EXPECT_LT(data.rowTangents[k].AngleTo(du), 1e-5);
            EXPECT_LT(data.columnTangents[k].AngleTo(dv), 1e-5);
            EXPECT_LT(data.normals[k].LineAngleTo(du.Cross(dv)), 1e-5);
        }
    }
}

TEST_F(MeshToolDragHandling, TheCursorContextModeBuildsThePointHandlesCursorMenu) {
    // Mode 1 gives the cursor axis labels and a menu, mode 0 the labels alone, and modes 2 and -1
    // neither.
    struct Case {
        int mode;
        bool axisLabels;
        bool menu;
    } cases[] = {{1, true, true}, {0, true, false}, {2, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Prepare(Net6x5Orders43());
        tool->SetCursorContextMode(c.mode);
        HevKrRefPtr<HevKrUIBase> copy;
        // The clone is made after the mode is set, so the checks below also show that a copy has
        // the same cursor setup.
        tool->Clone(copy);
        auto* clone = dynamic_cast<HevKrUI3DMeshTool*>(copy.Get());
        ASSERT_NE(clone, nullptr);
        for (HevKrUI3DMeshTool* t : {tool.Get(), clone}) {
            HevKrUI3DCursorHandle* cursor = t->GetMeshHandle()->GetCursor();
            ASSERT_NE(cursor, nullptr);
            EXPECT_EQ(cursor->HasAxisLabels(), c.axisLabels);
            EXPECT_EQ(cursor->HasContextLabel(), c.menu);
            // This check stops the test on a mismatch, so the menu is not dereferenced below when
            // it is missing.
            ASSERT_EQ(cursor->GetMenu() != nullptr, c.menu);
            if (c.menu) {
                // The menu switches the tool's coordinate mode parameter, in
                // the Model mode the net shows now.
                const auto& entries = cursor->GetMenu()->GetFrame(0)->GetEntries();
                ASSERT_EQ(entries.size(), 1u);
                EXPECT_TRUE(entries[0]->parameterName == HevKrWString(u"MeshCoorMode"));
                if (t == tool.Get()) {
                    EXPECT_EQ(std::string(cursor->GetLabelKey(3).GetData()), "CursorMenu.MeshContextMenu.Model");
                }
            }
        }
        // The clone is a second tool next to the fixture's own, so it is disconnected here, before
        // the fixture goes down.
        clone->Disconnect();
        TearDown();
        SetUp();
    }
}

}  // namespace
