// Moves of a control net under the move modes that change the move vector or
// the weights: net directions, tangent lines, a forced linear law across,
// rotation with the dragged-side test, and the move frame and mirror choices
// that the point handle asks for.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/tests/MeshNetMovesTestSupport.h"

#include <gtest/gtest.h>

using namespace netmoves_test;

namespace {

const Krx3DVector kFieldIncrement(0.6, 1.4, -0.9);

Krx3DVector Unit(const Krx3DVector& v) { return v / v.Length(); }

}  // namespace

// Mesh mode along the row: every point moves along its own forward row
// direction by the drag length; a drag against the picked point's direction
// reverses them all.
TEST(MeshNetMovesFields, MeshModeMovesEveryPointAlongItsOwnNetDirection) {
    const int rows = 4;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    for (double sign : {1.0, -1.0}) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        data.SetMoveMode(5);
        data.dragDirection = 2;
        ASSERT_EQ(data.rowForwardDirections.size(), pts.size());
        data.SetLaw(true, 0);
        data.SetSelection(AllSelected(rows, columns));
        const size_t picked = 7;
        const Krx3DVector along = Unit(pts[8] - pts[7]);
        const Krx3DVector drag = (along * 2.0 + Krx3DVector(0, 0, 0.4)) * sign;
        data.SetPick(true, true, 1, 2, pts[picked], 0.0);
        data.Move(pts[picked] + drag, true, false);
        for (size_t k = 0; k < pts.size(); ++k) {
            if (k == picked) {
                continue;
            }
            const Krx3DVector expected = Unit(data.rowForwardDirections[k]) * (sign * drag.Length());
            EXPECT_NEAR((data.points[k] - pts[k] - expected).Length(), 0.0, 1e-9) << "sign " << sign << " " << k;
        }
    }
}

// TangentLines: the law along ramps even with law 1, and every column's
// weight is scaled by the length of its first segment across against the
// picked column's.
TEST(MeshNetMovesFields, TangentLinesScaleTheWeightsByTheFirstSegments) {
    const int rows = 4;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    data.moveMode = 9;
    data.dragDirection = 3;
    data.SetLaw(true, 1);
    data.SetSelection(AllSelected(rows, columns));
    const int r = 2;
    const int c = 2;
    const size_t picked = static_cast<size_t>(r * columns + c);
    data.SetPick(true, true, r, c, pts[picked], 0.0);
    data.Move(pts[picked] + kFieldIncrement, true, false);
    const double base = pts[static_cast<size_t>(columns + c)].DistanceTo(pts[static_cast<size_t>(c)]);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const size_t k = static_cast<size_t>(i * columns + j);
            const double ratio = pts[static_cast<size_t>(columns + j)].DistanceTo(pts[static_cast<size_t>(j)]) / base;
            const double w = k == picked ? 1.0 : ratio;
            EXPECT_NEAR((data.points[k] - pts[k] - kFieldIncrement * w).Length(), 0.0, 1e-9) << i << "," << j;
        }
    }
}

// With bit 2 of the drag's modifiers the across law is linear for the step,
// whatever law is set.
TEST(MeshNetMovesFields, ForcedLinearAcrossEqualsTheLinearLaw) {
    const int rows = 6;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    for (int law = 0; law <= 5; ++law) {
        HevKrUI3DMeshManipData forced;
        HevKrUI3DMeshManipData linear;
        for (HevKrUI3DMeshManipData* data : {&forced, &linear}) {
            data->SetNet(rows, columns, pts);
            data->SetLaw(true, 4);
            data->SetLaw(false, data == &forced ? law : 2);
            data->SetPick(false, false, 2, 3, pts[13], 0.6);
        }
        forced.Move(pts[13] + kFieldIncrement, true, true);
        linear.Move(pts[13] + kFieldIncrement, true, false);
        bool acrossMoved = false;
        for (size_t k = 0; k < pts.size(); ++k) {
            EXPECT_NEAR(forced.points[k].DistanceTo(linear.points[k]), 0.0, 1e-12) << "law " << law << " " << k;
            acrossMoved = acrossMoved || (k % columns != 3 && !(forced.points[k] == pts[k]));
        }
        EXPECT_TRUE(acrossMoved);
    }
}

// A row lying on the rotation axis splits the net: with the side test on,
// only the rows from the axis row toward the picked point turn; the axis row
// itself is within 0.001 of the axis and stays.
TEST(MeshNetMovesFields, RotationTurnsOnlyTheDraggedSideOfTheAxisRow) {
    const int rows = 5;
    const int columns = 4;
    std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    for (int j = 0; j < columns; ++j) {
        pts[static_cast<size_t>(2 * columns + j)] = Krx3DPoint(7.0 * j + 1.0, 0.0, 0.0);
    }
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    data.moveMode = 8;
    data.sideTestOn = true;
    data.SetLaw(true, 0);
    data.SetSelection(AllSelected(rows, columns));
    data.SetRotationAxis(Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)));
    bool isRow = false;
    int index = -1;
    ASSERT_TRUE(data.FindRowOrColumnOnAxis(isRow, index));
    EXPECT_TRUE(isRow);
    EXPECT_EQ(index, 2);
    const int r = 4;
    const int c = 1;
    const size_t picked = static_cast<size_t>(r * columns + c);
    const double a = -0.25;
    auto turn = [&](const Krx3DPoint& p) {
        return Krx3DPoint(p[0], p[1] * std::cos(a) - p[2] * std::sin(a), p[1] * std::sin(a) + p[2] * std::cos(a));
    };
    data.SetPick(true, true, r, c, pts[picked], 0.0);
    data.Move(turn(pts[picked]), true, false);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const size_t k = static_cast<size_t>(i * columns + j);
            const Krx3DPoint expected = i > 2 ? turn(pts[k]) : pts[k];
            EXPECT_NEAR(data.points[k].DistanceTo(expected), 0.0, 1e-9) << i << "," << j;
        }
    }
}

// The handle's move frame is turned so that its normal stays in the planar
// row's (column's) plane, or runs along the line where both planes meet.
TEST(MeshNetMovesFields, MovePlaneFollowsThePlanarLanesOfThePoint) {
    HevKrUI3DMeshManipData data;
    data.SetNet(4, 4, CurvedNet(4, 4));
    data.keepPlanar = true;
    const Krx3DVector rowNormal = Unit(Krx3DVector(0, 1, 0.3));
    const Krx3DVector columnNormal = Unit(Krx3DVector(1, 0, 0.2));
    data.rowPlanes[1] = KrxMatPlane(Krx3DPoint(0, 8, 0), rowNormal);
    data.columnPlanes[2] = KrxMatPlane(Krx3DPoint(20, 0, 0), columnNormal);
    struct FrameCase {
        bool row;
        bool column;
    };
    for (const FrameCase& fc : {FrameCase{true, false}, FrameCase{false, true}, FrameCase{true, true}}) {
        data.rowPlanar[1] = fc.row ? 1 : 0;
        data.columnPlanar[2] = fc.column ? 1 : 0;
        KrxMatPlane frame(Krx3DPoint(1, 2, 3), Krx3DVector(1, 0.2, 0), Krx3DVector(-0.1, 1, 0.1));
        data.FitMovePlaneToNet(frame, 1, 2);
        Krx3DVector n;
        frame.GetNormal(n);
        if (fc.row && fc.column) {
            EXPECT_NEAR(std::fabs(n.Dot(Unit(rowNormal.Cross(columnNormal)))), 1.0, 1e-12);
        } else {
            EXPECT_NEAR(n.Dot(fc.row ? rowNormal : columnNormal), 0.0, 1e-12);
        }
        Krx3DPoint origin;
        frame.GetOrigin(origin);
        EXPECT_TRUE(origin == Krx3DPoint(1, 2, 3));
        data.SetPick(true, true, 1, 2, Krx3DPoint(), 0.0);
        bool rowFree = false;
        bool columnFree = false;
        data.GetPlaneCrossingState(rowFree, columnFree);
        EXPECT_EQ(rowFree, !fc.column);
        EXPECT_EQ(columnFree, !fc.row);
        bool rowPlanar = false;
        bool columnPlanar = false;
        EXPECT_TRUE(data.GetActivePointPlanarity(rowPlanar, columnPlanar));
        EXPECT_EQ(rowPlanar, fc.row);
        EXPECT_EQ(columnPlanar, fc.column);
    }
    data.keepPlanar = false;
    bool rowPlanar = true;
    bool columnPlanar = true;
    EXPECT_FALSE(data.GetActivePointPlanarity(rowPlanar, columnPlanar));
    EXPECT_FALSE(rowPlanar || columnPlanar);
}

// A flat net in the given plane gives no side to choose from: the longer
// direction after projection decides which index is mirrored.
TEST(MeshNetMovesFields, MirrorOrientationFallsBackToTheLongerDirection) {
    for (bool wideRows : {true, false}) {
        std::vector<Krx3DPoint> pts;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                pts.emplace_back((wideRows ? 10.0 : 1.0) * j - 7.0, (wideRows ? 1.0 : 10.0) * i - 3.0, 0.0);
            }
        }
        HevKrUI3DMeshManipData data;
        data.SetNet(4, 4, pts);
        data.symmetryMirrorsColumns = !wideRows;
        data.SetSymmetryPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)));
        data.ChooseMirrorOrientation();
        EXPECT_EQ(data.symmetryMirrorsColumns, !wideRows);
        data.symmetryMirrorsColumns = wideRows;
        data.ChooseMirrorByLength();
        EXPECT_EQ(data.symmetryMirrorsColumns, !wideRows);
    }
}

// A line move in Rotation with own axes: every row turns about the chord
// from its first to its last point by the drag's angle about the axis.
TEST(MeshNetMovesFields, LineRotationTurnsEveryRowAboutItsOwnChord) {
    const int rows = 4;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    data.moveMode = 8;
    data.sideTestOn = false;
    data.ownAxisRotation = true;
    data.SetLaw(true, 0);
    data.SetLaw(false, 1);
    data.SetRotationAxis(Krx3DLine(Krx3DPoint(0, -10, 0), Krx3DPoint(1, -10, 0)));
    const double a = 0.2;
    const Krx3DPoint from(3, 0, 0);
    const Krx3DPoint to(3, -10 + 10 * std::cos(a), 10 * std::sin(a));
    data.SetPick(false, true, 1, 1, from, 0.3);
    data.Move(to, true, false);
    for (int i = 0; i < rows; ++i) {
        const Krx3DPoint first = pts[static_cast<size_t>(i * columns)];
        const Krx3DVector axis = Unit(pts[static_cast<size_t>(i * columns + columns - 1)] - first);
        for (int j = 0; j < columns; ++j) {
            const size_t k = static_cast<size_t>(i * columns + j);
            // Rodrigues' rotation of the point about the row's chord
            const Krx3DVector v = pts[k] - first;
            const Krx3DVector turned =
                v * std::cos(a) + axis.Cross(v) * std::sin(a) + axis * (axis.Dot(v) * (1.0 - std::cos(a)));
            EXPECT_NEAR(data.points[k].DistanceTo(first + turned), 0.0, 1e-9) << i << "," << j;
        }
    }
}

// The half law of rotation: the linear ramp across restarts at parameter 0.5,
// so the rows beyond the middle on the far side turn the other way.
TEST(MeshNetMovesFields, HalfLawRotationRestartsTheRampAtTheMiddle) {
    const int rows = 5;
    const int columns = 4;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    const std::vector<double> cp = Chords(pts, rows, columns, false);
    const double a = 0.05;
    for (int r : {1, 3}) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        data.moveMode = 8;
        data.sideTestOn = false;
        data.ownAxisRotation = false;
        data.halfLawRotation = true;
        data.SetLaw(true, 0);
        data.SetLaw(false, 2);
        data.SetRotationAxis(Krx3DLine(Krx3DPoint(0, 0, -20), Krx3DPoint(1, 0, -20)));
        const Krx3DPoint from(0, 0, 0);
        const Krx3DPoint to(0, -20 * std::sin(a), -20 + 20 * std::cos(a));
        data.SetPick(false, true, r, 1, from, 0.3);
        data.Move(to, true, false);
        int reversed = 0;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const size_t k = static_cast<size_t>(i * columns + j);
                const double item = cp[static_cast<size_t>(r * columns + j)];
                const double own = cp[k];
                double u = 1.0;
                if (i < r && item > 0.5) {
                    u = (own - 0.5) / (item - 0.5);
                } else if (i < r) {
                    u = own / item;
                } else if (i > r) {
                    const double b = item < 0.5 ? 0.5 : 1.0;
                    u = (b - own) / (b - item);
                }
                reversed += u < 0.0 ? 1 : 0;
                // turned about the x axis line at z = -20 by u times the angle
                const double angle = u * a;
                const double y = pts[k][1];
                const double z = pts[k][2] + 20.0;
                const Krx3DPoint expected(pts[k][0], y * std::cos(angle) - z * std::sin(angle),
                                          -20.0 + y * std::sin(angle) + z * std::cos(angle));
                EXPECT_NEAR(data.points[k].DistanceTo(expected), 0.0, 1e-9) << "r " << r << " " << i << "," << j;
            }
        }
        EXPECT_GT(reversed, 0) << r;
    }
}
