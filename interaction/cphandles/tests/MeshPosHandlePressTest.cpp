// The net handle's press selection (Shift ranges, Ctrl toggles, the plain
// press that selects the pressed point or segment end), the net direction a
// directional move follows, and its compass frames.
#include "interaction/cphandles/tests/MeshPosHandleTestSupport.h"

namespace {

using namespace mesh_pos_test;

class MeshPosHandlePress : public MeshPosFixture {
protected:
    Krx3DPoint P(int r, int c) const { return original[static_cast<size_t>(r * kColumns + c)]; }
    void PressAt(const Krx3DPoint& p, const char* mods = "") {
        int x = 0, y = 0;
        Pixel(p, x, y);
        ASSERT_TRUE(Run(Item("move", x, y) + Item("down", x, y, mods) + Item("up", x, y, mods)));
    }
    std::vector<int> Selection() const {
        std::vector<char> mask;
        handle->GetManipData().GetSelection(mask);
        std::vector<int> out;
        for (size_t i = 0; i < mask.size(); ++i) {
            if (mask[i] != 0) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }
    static bool SameDirection(const Krx3DVector& a, const Krx3DVector& b) {
        return gp_Dir(Gp(a)).Angle(gp_Dir(Gp(b))) < 1e-9;
    }
};

// Shift on a point with nothing selected selects it and anchors; a second
// Shift-press two rows and three columns away selects the 3 x 4 block and
// drops the anchor; a third one (12 selected) changes nothing.
TEST_F(MeshPosHandlePress, TwoShiftPressesSelectABlock) {
    MakeHandle();
    PressAt(P(0, 0), " +shift");
    EXPECT_EQ(Selection(), (std::vector<int>{0}));
    EXPECT_EQ(handle->GetAnchorRow(), 0);
    EXPECT_EQ(handle->GetAnchorColumn(), 0);
    PressAt(P(2, 3), " +shift");
    std::vector<int> block;
    for (int r = 0; r <= 2; ++r) {
        for (int c = 0; c <= 3; ++c) {
            block.push_back(r * kColumns + c);
        }
    }
    EXPECT_EQ(Selection(), block);
    EXPECT_EQ(handle->GetAnchorRow(), -1);
    PressAt(P(3, 1), " +shift");
    EXPECT_EQ(Selection(), block);
    EXPECT_EQ(handle->GetAnchorRow(), -1);
    EXPECT_FALSE(handle->HasClickSelection());
}

// Ctrl on a selected point unselects it and clears the anchor; Ctrl right
// after a plain press starts from an empty selection.
TEST_F(MeshPosHandlePress, CtrlUnselectsAndStartsAfreshAfterAPlainPress) {
    MakeHandle();
    PressAt(P(1, 1), " +ctrl");
    PressAt(P(2, 2), " +ctrl");
    EXPECT_EQ(Selection(), (std::vector<int>{5, 10}));
    EXPECT_EQ(handle->GetAnchorRow(), 2);
    PressAt(P(2, 2), " +ctrl");
    EXPECT_EQ(Selection(), (std::vector<int>{5}));
    EXPECT_EQ(handle->GetAnchorRow(), -1);
    EXPECT_EQ(handle->GetAnchorColumn(), -1);
    // A plain press on an unselected point: only it, made by the pick.
    PressAt(P(3, 0));
    EXPECT_EQ(Selection(), (std::vector<int>{12}));
    EXPECT_TRUE(handle->HasClickSelection());
    PressAt(P(0, 3), " +ctrl");
    EXPECT_EQ(Selection(), (std::vector<int>{3}));
    EXPECT_FALSE(handle->HasClickSelection());
}

// A plain press on a segment at 0.7 selects its second end, at 0.3 its first;
// Ctrl on a segment selects its row, or clears all when all are selected.
TEST_F(MeshPosHandlePress, SegmentPressesSelectAnEndOrTheRow) {
    MakeHandle(kRows, kColumns, true);
    PressAt(P(1, 1) + (P(1, 2) - P(1, 1)) * 0.7);
    ASSERT_FALSE(handle->IsOnPoint());
    ASSERT_TRUE(handle->IsAlongRow());
    EXPECT_EQ(Selection(), (std::vector<int>{1 * kColumns + 2}));
    PressAt(P(2, 3) + (P(3, 3) - P(2, 3)) * 0.3);
    ASSERT_FALSE(handle->IsAlongRow());
    EXPECT_EQ(Selection(), (std::vector<int>{2 * kColumns + 3}));
    // The selection the plain press made goes first.
    PressAt(P(1, 1) + (P(1, 2) - P(1, 1)) * 0.5, " +ctrl");
    EXPECT_EQ(Selection(), (std::vector<int>{4, 5, 6, 7}));
    handle->GetManipData().SelectRange(0, 0, kRows - 1, kColumns - 1);
    PressAt(P(1, 1) + (P(1, 2) - P(1, 1)) * 0.5, " +ctrl");
    EXPECT_TRUE(Selection().empty());
}

// In Mesh mode a segment along a row moves across it: net direction 4 of its
// column family, or 3 when the hover lies on 4's side of the host pick
// point; TangentPlane turns the choice to the row family (2, or 1).
TEST_F(MeshPosHandlePress, SegmentDirectionsCrossTheSegment) {
    MakeHandle(kRows, kColumns, true);
    handle->RefreshDirectionData();
    struct Case {
        int mode, first, second;
    };
    for (const Case c : {Case{5, 4, 3}, Case{10, 2, 1}}) {
        SCOPED_TRACE(c.mode);
        tool->SetMoveMode(c.mode);
        handle->SetMoveMode(c.mode);
        int x = 0, y = 0;
        Pixel(P(1, 1) + (P(1, 2) - P(1, 1)) * 0.4, x, y);
        HoverAt(x, y);
        ASSERT_FALSE(handle->IsOnPoint());
        ASSERT_TRUE(handle->IsAlongRow());
        int r = -1, col = -1;
        handle->GetNearestControlPoint(r, col);
        Krx3DVector d;
        if (c.mode == 5) {
            handle->GetManipData().GetColumnForwardDirection(r, col, d);
        } else {
            handle->GetManipData().GetRowForwardDirection(r, col, d);
        }
        const Krx3DVector w = handle->GetPickOffset() * -1.0;
        Krx3DVector stored;
        const int index = handle->GetStoredAlignDirection(stored);
        EXPECT_EQ(index, w.Dot(d) > 0.0 ? c.second : c.first);
        EXPECT_TRUE(SameDirection(handle->GetMoveDirection(), stored));
    }
}

// On a point the reversed net direction nearest in angle to the way from the
// host pick point to the hover wins; TangentPlane marks the point with the
// index turned by two while the align index keeps the winner.
TEST_F(MeshPosHandlePress, PointDirectionsTakeTheNearestReversedDirection) {
    MakeHandle();
    handle->RefreshDirectionData();
    for (const int mode : {5, 10}) {
        SCOPED_TRACE(mode);
        tool->SetMoveMode(mode);
        handle->SetMoveMode(mode);
        int x = 0, y = 0;
        Pixel(P(1, 2), x, y);
        HoverAt(x + 2, y - 1);
        ASSERT_TRUE(handle->IsOnPoint());
        int r = -1, c = -1;
        handle->GetNearestControlPoint(r, c);
        ASSERT_EQ(r * 10 + c, 12);
        Krx3DVector d[4];
        HevKrUI3DMeshManipData& data = handle->GetManipData();
        data.GetRowBackDirection(r, c, d[0]);
        data.GetRowForwardDirection(r, c, d[1]);
        data.GetColumnBackDirection(r, c, d[2]);
        data.GetColumnForwardDirection(r, c, d[3]);
        const gp_Vec w(Gp(handle->GetPickOffset() * -1.0).XYZ());
        int expected = 0;
        double best = 1e30;
        for (int i = 0; i < 4; ++i) {
            const double angle = w.Magnitude() > 0.0 ? w.Angle(gp_Vec(Gp(d[i] * -1.0).XYZ())) : 0.0;
            if (angle < best) {
                best = angle;
                expected = i + 1;
            }
        }
        Krx3DVector stored;
        EXPECT_EQ(handle->GetStoredAlignDirection(stored), expected);
        EXPECT_TRUE(SameDirection(stored, d[expected - 1] * -1.0));
        const int mark = mode == 10 ? (expected + 1) % 4 + 1 : expected;
        EXPECT_EQ(handle->GetNetRep()->GetPoints()->GetPointRep(r, c)->GetPointType(), mark);
    }
}

// Compass frames on the net: "AlignCompassToRow" on a segment of the last row
// takes its third point from the row before; on a segment without "to row"
// Z runs from the nearer end to the other.
TEST_F(MeshPosHandlePress, CompassToTheRowOfTheLastRow) {
    MakeHandle(kRows, kColumns, true);
    int x = 0, y = 0;
    Pixel(P(3, 1) + (P(3, 2) - P(3, 1)) * 0.3, x, y);
    HoverAt(x, y);
    ASSERT_FALSE(handle->IsOnPoint());
    ASSERT_TRUE(handle->IsAlongRow());
    ASSERT_EQ(handle->GetPickRow(), 3);
    Krx3DAxis axis;
    handle->ComputeAlignCompassAxis(true, false, false, axis);
    Krx3DVector ax, ay, az;
    Krx3DPoint o;
    axis.GetAxes(ax, ay, az);
    axis.GetOrigin(o);
    EXPECT_LT(Gp(o).Distance(Gp(P(3, 0))), 1e-12);
    EXPECT_TRUE(SameDirection(az, P(3, 3) - P(3, 0)));
    // Y stands on the plane of the row's chord and the point of row 2; X
    // points into it towards that point.
    const gp_Pln plane(Gp(o), Gp(ay));
    EXPECT_LT(plane.Distance(Gp(P(2, 0))), 1e-9);
    EXPECT_LT(plane.Distance(Gp(P(3, 3))), 1e-9);
    EXPECT_GT(ax.Dot(P(2, 0) - P(3, 0)), 0.0);

    handle->ComputeAlignCompassAxis(false, false, false, axis);
    axis.GetAxes(ax, ay, az);
    axis.GetOrigin(o);
    const Krx3DPoint nearer = handle->GetHoverPoint().DistanceTo(P(3, 2)) < handle->GetHoverPoint().DistanceTo(P(3, 1))
                                  ? P(3, 2)
                                  : P(3, 1);
    const Krx3DPoint other = nearer.DistanceTo(P(3, 1)) < 1e-12 ? P(3, 2) : P(3, 1);
    EXPECT_LT(Gp(o).Distance(Gp(nearer)), 1e-12);
    EXPECT_TRUE(SameDirection(az, other - nearer));
}

}  // namespace
