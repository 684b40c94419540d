// Drags of a control point and of a net segment by scripted mouse items in
// an oblique perspective view, for every move mode: the constraint the mode
// gives for the pick, and the last drag frame where the last cursor line
// meets that constraint (through the picked point, shifted by where the
// first cursor line met it), both computed here with OpenCASCADE's lines and
// planes; a dragged point ends on that frame.
#include "interaction/cphandles/tests/MeshPosHandleTestSupport.h"

#include "interaction/tools/HevKrUIFacades.h"

namespace {

using namespace mesh_pos_test;

// 0 plane, 1 direction, 2 line.
struct ModeRow {
    int mode;
    int kind;
    const char* expect;  // "camera", "facing", "tool", "z", "row", "free"
};

Krx3DVector ViewFacingNormal(const Krx3DVector& v) {
    const double a[3] = {std::fabs(v.GetX()), std::fabs(v.GetY()), std::fabs(v.GetZ())};
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (a[i] > a[best]) {
            best = i;
        }
    }
    return Krx3DVector(best == 0, best == 1, best == 2);
}

class MeshPosHandleConstraints : public MeshPosFixture {
protected:
    Krx3DVector CameraDirection() const {
        const ON_3dVector look = view->ActiveViewport().VP().CameraDirection();
        return Krx3DVector(look.x, look.y, look.z);
    }
    // The frame the drag ends on: the picked point moved by the difference
    // of the two cursor lines' points on the constraint through it.
    gp_Pnt ExpectedFrame(int kind, const Krx3DPoint& start, const Krx3DVector& got, const Krx3DLine& line,
                         const std::vector<std::pair<int, int>>& pts) const {
        const gp_Lin first = FrustumLine(pts.front().first, pts.front().second);
        const gp_Lin last = FrustumLine(pts.back().first, pts.back().second);
        gp_Pnt p0, p1;
        if (kind == 0) {
            const gp_Pln pln(Gp(start), Gp(got));
            IntAna_IntConicQuad a(first, pln, 1e-12), b(last, pln, 1e-12);
            EXPECT_TRUE(a.IsDone() && b.IsDone() && a.NbPoints() == 1 && b.NbPoints() == 1);
            if (!(a.IsDone() && b.IsDone() && a.NbPoints() == 1 && b.NbPoints() == 1)) {
                return Gp(start);
            }
            p0 = a.Point(1);
            p1 = b.Point(1);
        } else {
            Krx3DPoint o = start;
            Krx3DVector d = got;
            if (kind == 2) {
                line.PointAt(0.0, o);
                line.GetDirection(d);
            }
            const gp_Lin constraint(Gp(o), Gp(d));
            Extrema_ExtElC a(constraint, first, 1e-12), b(constraint, last, 1e-12);
            EXPECT_TRUE(a.IsDone() && b.IsDone() && a.NbExt() == 1 && b.NbExt() == 1);
            if (!(a.IsDone() && b.IsDone() && a.NbExt() == 1 && b.NbExt() == 1)) {
                return Gp(start);
            }
            Extrema_POnCurv c0, c1;
            a.Points(1, c0, c1);
            p0 = c0.Value();
            b.Points(1, c0, c1);
            p1 = c0.Value();
        }
        return gp_Pnt(start.GetX() + p1.X() - p0.X(), start.GetY() + p1.Y() - p0.Y(), start.GetZ() + p1.Z() - p0.Z());
    }

    void CheckRow(const ModeRow& row, bool onPoint) {
        SCOPED_TRACE(std::to_string(row.mode) + (onPoint ? " point" : " segment"));
        const Krx3DPoint cp = original[1 * kColumns + 2];
        int x = 0, y = 0;
        if (onPoint) {
            Pixel(cp, x, y);
        } else {
            // 40 % along the row segment from (1, 1) to (1, 2): the segment is
            // picked, its nearer end (1, 1) is the hover point.
            const Krx3DPoint a = original[1 * kColumns + 1];
            Pixel(a + (cp - a) * 0.4, x, y);
        }
        const auto pts = DragFrom(x, y);
        ASSERT_EQ(tool->states, (std::vector<int>{1, 2, 2, 2, 3}));
        EXPECT_EQ(handle->IsOnPoint(), onPoint);
        EXPECT_EQ(handle->GetPickRow(), 1);
        EXPECT_EQ(handle->GetPickColumn(), onPoint ? 2 : 1);
        // On a segment the drag starts at the net's point under the cursor,
        // which lies on the segment.
        const Krx3DPoint start = onPoint ? cp : handle->GetHoverPoint();
        if (!onPoint) {
            const Krx3DPoint a = original[1 * kColumns + 1];
            const Krx3DVector ab = cp - a;
            const double t = (start - a).Dot(ab) / ab.Dot(ab);
            EXPECT_GE(t, 0.0);
            EXPECT_LE(t, 1.0);
            EXPECT_LT(Gp(a + ab * t).Distance(Gp(start)), 1e-9);
            EXPECT_TRUE(handle->IsAlongRow());
        }
        EXPECT_LT(Gp(host->GetDragOrigin()).Distance(Gp(start)), 1e-12);

        bool isPlane = false, isLine = false;
        KrxMatPlane plane;
        Krx3DVector direction;
        Krx3DLine line;
        handle->GetConstraintState(isPlane, isLine, plane, direction, line);
        const int kind = isPlane ? 0 : (isLine ? 2 : 1);
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(host->GetConstraintKind(), kind);
        const Krx3DVector got = kind == 0 ? host->GetNormal() : host->GetDirection();
        const std::string e = row.expect;
        Krx3DVector want(0, 0, 1);
        if (e == "camera") {
            want = CameraDirection();
        } else if (e == "facing") {
            want = ViewFacingNormal(CameraDirection());
        } else if (e == "tool") {
            want = tool->tangentNormal;
        }
        if (e == "row") {
            // The rotation axis runs from the first to the last point of the
            // picked row.
            Krx3DPoint a, b;
            host->GetLine().PointAt(0.0, a);
            host->GetLine().PointAt(1.0, b);
            EXPECT_LT(Gp(a).Distance(Gp(original[1 * kColumns])), 1e-9);
            EXPECT_LT(Gp(b).Distance(Gp(original[1 * kColumns + 3])), 1e-9);
        } else if (e != "free") {
            EXPECT_NEAR(std::fabs(got.Dot(want)) / (got.Length() * want.Length()), 1.0, 1e-9);
        }

        const gp_Pnt expected = ExpectedFrame(kind, start, got, host->GetLine(), pts);
        EXPECT_LT(Gp(tool->lastFrame).Distance(expected), 1e-9);
        EXPECT_GT(Gp(tool->lastFrame).Distance(Gp(start)), 0.01);
        if (onPoint) {
            // The dragged control point ends on the frame, in the parameter too.
            EXPECT_LT(Gp(handle->GetNetPoint(1, 2)).Distance(expected), 1e-9);
            const std::vector<Krx3DPoint> written = ParameterPoints();
            ASSERT_EQ(written.size(), original.size());
            EXPECT_LT(Gp(written[1 * kColumns + 2]).Distance(expected), 1e-9);
        }
    }
};

const std::vector<ModeRow> kModeRows = {
    {0, 0, "camera"}, {1, 0, "facing"}, {2, 1, "tool"},  {3, 1, "tool"},    {4, 0, "tool"},
    {5, 0, "tool"},   {6, 0, "z"},      {7, 1, "free"},  {8, 2, "row"},     {9, 0, "tool"},
    {10, 0, "tool"},  {11, 0, "facing"}, {12, 0, "tool"}, {13, 1, "z"},
};

TEST_F(MeshPosHandleConstraints, EveryMoveModeOnAPickedPoint) {
    for (const ModeRow& row : kModeRows) {
        FreshTool();
        tool->SetMoveMode(row.mode);
        WritePoints(original);
        MakeHandle();
        handle->SetMoveMode(row.mode);
        if (row.mode == 13) {
            // Rows and columns lie in their planes: the point moves along the
            // line where the row's plane meets the column's.
            handle->SetImplicitFixOnPlane(true);
        }
        CheckRow(row, true);
    }
}

TEST_F(MeshPosHandleConstraints, MoveModesOnAPickedSegment) {
    const std::vector<ModeRow> rows = {{0, 0, "camera"}, {1, 0, "facing"}, {3, 1, "tool"},
                                       {4, 0, "tool"},   {5, 0, "tool"},   {6, 0, "z"}};
    for (const ModeRow& row : rows) {
        FreshTool();
        tool->SetMoveMode(row.mode);
        WritePoints(original);
        MakeHandle(kRows, kColumns, true);
        handle->SetMoveMode(row.mode);
        CheckRow(row, false);
    }
}

}  // namespace
