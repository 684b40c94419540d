// The particular cases of control-net moves: fixed columns under constant
// laws, a pick at the middle of a line, edge conditions, rotation, moves
// along the normals, and lanes of coincident points.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/tests/MeshNetMovesTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

using namespace netmoves_test;

namespace {

// The three components differ in size and one is negative, so a swapped, dropped or mirrored
// coordinate cannot go unnoticed.
const Krx3DVector kCaseIncrement(0.8, 1.9, -1.2);

// The bound is inclusive. A NaN distance compares false, so a point that has become NaN does not
// pass as equal.
bool SamePoint(const Krx3DPoint& a, const Krx3DPoint& b, double tolerance) { return a.DistanceTo(b) <= tolerance; }

}  // namespace

TEST(MeshNetMovesCases, ConstantLawsMoveOnlyThePickedRowAndKeepFixedColumns) {
    const int rows = 5;
    const int columns = 6;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    // One column fixed at either side leaves columns 1 to 4 free to move.
    data.SetFixedColumnsStart(1);
    data.SetFixedColumnsEnd(1);
    ASSERT_TRUE(data.fixAreaOn);
    // The first argument chooses the direction of the law: true is along the row, false is across
    // the rows. Law 0 along gives the free points of the picked row full weight; law 0 across
    // keeps the other rows still.
    data.SetLaw(true, 0);
    data.SetLaw(false, 0);
    const Krx3DPoint hit = pts[2 * columns + 2];
    data.SetPick(false, true, 2, 2, hit, 0.1);
    // The target is the hit point plus the increment, so the drag vector is exactly the increment.
    // The second argument is true on the first step of a drag.
    data.Move(hit + kCaseIncrement, true, false);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const size_t k = static_cast<size_t>(i * columns + j);
            // Only (2, 1) to (2, 4) move, four points of thirty. Columns 0 and 5 are fixed and
            // must stay although their row is the picked one.
            const bool moves = i == 2 && j >= 1 && j <= columns - 2;
            const Krx3DPoint expected = moves ? pts[k] + kCaseIncrement : pts[k];
            EXPECT_TRUE(SamePoint(data.points[k], expected, 1e-12)) << "point (" << i << "," << j << ")";
        }
    }
}

// At exactly 0.5 the line's start point is its reference: the ramp peaks at
// the start point, and just beyond 0.5 at the end point.
TEST(MeshNetMovesCases, LineParameterOneHalfUsesTheStartPoint) {
    const int rows = 4;
    const int columns = 4;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    // Taken from the points before the move, because a line move computes its chord parameters
    // before it changes any point.
    const std::vector<double> rp = Chords(pts, rows, columns, true);
    // The two values sit on either side of the switch, so the test pins which end belongs to
    // exactly one half.
    for (double t : {0.5, 0.5000001}) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        data.SetLaw(true, 2);
        data.SetLaw(false, 0);
        const Krx3DPoint a = pts[1 * columns + 1];
        const Krx3DPoint b = pts[1 * columns + 2];
        // The hit point lies on the segment at t, so it agrees with the parameter handed to
        // SetPick.
        const Krx3DPoint hit = a + (b - a) * t;
        data.SetPick(false, true, 1, 1, hit, t);
        data.Move(hit + kCaseIncrement, true, false);
        const int peak = t > 0.5 ? 2 : 1;
        for (int j = 0; j < columns; ++j) {
            const size_t k = static_cast<size_t>(columns + j);
            // The weight depends on the distance between two chord parameters of row 1: that of
            // the reference column and that of column j. For t = 0.5 the reference is index 4 + 1
            // = 5, just above one half it is 6.
            const double w = Ramp(rp[static_cast<size_t>(columns + peak)], rp[k]);
            const Krx3DVector moved = data.points[k] - pts[k];
            EXPECT_NEAR((moved - kCaseIncrement * w).Length(), 0.0, 1e-9) << "t " << t << " column " << j;
        }
        // The reference point itself follows fully.
        EXPECT_NEAR((data.points[static_cast<size_t>(columns + peak)] - pts[static_cast<size_t>(columns + peak)] -
                     kCaseIncrement)
                        .Length(),
                    0.0, 1e-9);
    }
}

TEST(MeshNetMovesCases, NothingSelectedWithoutEdgeConditionMovesOnlyThePickedPoint) {
    const std::vector<Krx3DPoint> pts = CurvedNet(4, 4);
    // The law must not matter here: with no selection there is nothing to spread the move to, so
    // every law from 0 to 5 has to give the same net.
    for (int law = 0; law <= 5; ++law) {
        HevKrUI3DMeshManipData data;
        data.SetNet(4, 4, pts);
        data.SetLaw(true, law);
        data.SetPick(true, true, 1, 2, pts[6], 0.0);
        const Krx3DPoint target = pts[6] + kCaseIncrement;
        data.Move(target, true, false);
        for (size_t k = 0; k < pts.size(); ++k) {
            // Exact comparison on purpose: the picked point is placed on the target itself, and
            // the others must not be touched even by rounding. Index 6 is point (1, 2) of the
            // four-column net.
            EXPECT_TRUE(data.points[k] == (k == 6 ? target : pts[k])) << "law " << law << " point " << k;
        }
    }
}

// Dragging an edge point with an edge condition: the first one (two) inner
// rows and columns next to it follow it by exactly the increment; nothing
// else moves while nothing is selected.
TEST(MeshNetMovesCases, EdgeConditionPointsFollowTheDraggedEdgePoint) {
    struct EdgeCase {
        int condition;
        int r;
        int c;
        // The points expected to move along with the picked one, which is not listed itself.
        std::set<std::pair<int, int>> followers;
    };
    const int rows = 5;
    const int columns = 5;
    // At a corner both directions apply together: condition 1 takes the rest of a 2x2 block (3
    // points), condition 2 the rest of a 3x3 block (8 points). On the last row and column the
    // count runs backwards, so a pick at (4, 4) takes (3, 4), (4, 3) and (3, 3). On a plain edge
    // the followers are one line straight inwards.
    const std::vector<EdgeCase> cases = {
        {1, 0, 2, {{1, 2}}},
        {2, 0, 2, {{1, 2}, {2, 2}}},
        {1, 0, 0, {{1, 0}, {0, 1}, {1, 1}}},
        {2, 0, 0, {{1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {1, 4, 4, {{3, 4}, {4, 3}, {3, 3}}},
        {2, 2, 0, {{2, 1}, {2, 2}}},
    };
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    for (const EdgeCase& ec : cases) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        // Law 2 falls off with distance along a row, as the ramp test above shows. The followers
        // are still expected to move by the full increment, so an edge condition must not pass
        // through this weighting.
        data.SetLaw(true, 2);
        data.edgeCondition = ec.condition;
        const size_t picked = static_cast<size_t>(ec.r * columns + ec.c);
        data.SetPick(true, true, ec.r, ec.c, pts[picked], 0.0);
        data.Move(pts[picked] + kCaseIncrement, true, false);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const size_t k = static_cast<size_t>(i * columns + j);
                const bool follows = k == picked || ec.followers.count({i, j}) > 0;
                const Krx3DPoint expected = follows ? pts[k] + kCaseIncrement : pts[k];
                EXPECT_TRUE(SamePoint(data.points[k], expected, 1e-9))
                    << "condition " << ec.condition << " pick (" << ec.r << "," << ec.c << ") point (" << i << ","
                    << j << ")";
            }
        }
    }
}

TEST(MeshNetMovesCases, RotationAngleIsSignedOnlyAboveOneThousandthOfADegree) {
    HevKrUI3DMeshManipData data;
    data.SetRotationAxis(Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 5)));
    // This point is at height 1 and the target below at height 4, so the angle has to be measured
    // around the axis, with the shift along it left out.
    const Krx3DPoint from(3, 0, 1);
    struct AngleCase {
        double turn;
        double expected;
    };
    // One thousandth of a degree is about 1.745e-5 radians. A turn of -1.7e-5 is below that and
    // comes back positive, while -1.8e-5 is above it and keeps its sign.
    const AngleCase cases[] = {
        {1e-5, 1e-5}, {-1e-5, 1e-5}, {-1.7e-5, 1.7e-5}, {-1.8e-5, -1.8e-5}, {-0.3, -0.3}, {0.3, 0.3}, {2.5, 2.5},
    };
    for (const AngleCase& ac : cases) {
        const Krx3DPoint to(3 * std::cos(ac.turn), 3 * std::sin(ac.turn), 4);
        // The tolerance is far below the smallest turn of 1e-5, so a wrong sign on the tiny angles
        // is still caught.
        EXPECT_NEAR(data.ComputeRotationAngle(from, to), ac.expected, 1e-9) << "turn " << ac.turn;
    }
}

TEST(MeshNetMovesCases, PointsNearTheAxisDoNotTurnOthersTurnRigidly) {
    HevKrUI3DMeshManipData data;
    data.SetRotationAxis(Krx3DLine(Krx3DPoint(1, 1, 0), Krx3DPoint(1, 1, 2)));
    // 0.0007 from the axis, inside the limit of 0.001, so the point must come back bit for bit
    // whatever the angle.
    const Krx3DPoint nearAxis(1.0007, 1.0, 3.0);
    EXPECT_TRUE(data.RotateAboutAxis(0, 0, nearAxis, 0.7, true, false) == nearAxis);
    // 0.0011 from the axis, just outside the limit. A quarter turn takes the offset (0.0011, 0) to
    // (0, 0.0011), which gives (1, 1.0011) at the same height.
    const Krx3DPoint outside(1.0011, 1.0, 3.0);
    const Krx3DPoint turned = data.RotateAboutAxis(0, 0, outside, kPi / 2, true, false);
    EXPECT_NEAR(turned[0], 1.0, 1e-12);
    EXPECT_NEAR(turned[1], 1.0011, 1e-12);
    EXPECT_NEAR(turned[2], 3.0, 1e-12);
    // Its height of -2 is beyond the two points that define the axis, so the axis has to act as an
    // endless line. The offset of 3 in x makes the expected result a circle of radius 3 around (1,
    // 1).
    const Krx3DPoint far(4, 1, -2);
    const double a = 0.4;
    const Krx3DPoint farTurned = data.RotateAboutAxis(0, 0, far, a, true, false);
    EXPECT_NEAR(farTurned[0], 1 + 3 * std::cos(a), 1e-12);
    EXPECT_NEAR(farTurned[1], 1 + 3 * std::sin(a), 1e-12);
    EXPECT_NEAR(farTurned[2], -2, 1e-12);
}

// A point move in Rotation with a constant law: every selected point turns
// about the axis by the angle of the drag; a point on the axis stays.
TEST(MeshNetMovesCases, RotationMoveTurnsTheSelectedPointsAboutTheAxis) {
    const int rows = 3;
    const int columns = 4;
    std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    pts[5] = Krx3DPoint(0.0, 0.0004, 7.0);  // within 0.001 of the axis
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    data.SetRotationAxis(Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1)));
    data.moveMode = 8;
    data.sideTestOn = false;
    data.SetLaw(true, 0);
    // Everything is selected and law 0 gives full weight, so each point turns by the whole angle
    // with no falloff.
    data.SetSelection(AllSelected(rows, columns));
    const size_t picked = 6;
    const Krx3DPoint from = pts[picked];
    const double angle = 0.35;
    // The picked point turned by 0.35 about the z axis at unchanged height and radius. The move
    // gets only the two positions and has to recover the angle from them.
    const Krx3DPoint to(from[0] * std::cos(angle) - from[1] * std::sin(angle),
                        from[0] * std::sin(angle) + from[1] * std::cos(angle), from[2]);
    data.SetPick(true, true, 1, 2, from, 0.0);
    data.Move(to, true, false);
    for (size_t k = 0; k < pts.size(); ++k) {
        const Krx3DPoint& p = pts[k];
        Krx3DPoint expected(p[0] * std::cos(angle) - p[1] * std::sin(angle),
                            p[0] * std::sin(angle) + p[1] * std::cos(angle), p[2]);
        // Point 5 is the one placed 0.0004 from the axis, so it keeps its position while its
        // neighbours turn.
        if (k == 5) {
            expected = p;
        }
        EXPECT_TRUE(SamePoint(data.points[k], expected, 1e-9)) << "point " << k;
    }
}

// Normal mode: every point moves along its own normal by the drag length
// times its factor (1 where the tool gave none); the sign chosen on the
// first step holds when the drag is reversed past its start.
TEST(MeshNetMovesCases, NormalModeMovesAlongEachNormalWithTheFirstStepsSign) {
    const int rows = 4;
    const int columns = 4;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    std::vector<Krx3DVector> normals;
    for (size_t k = 0; k < pts.size(); ++k) {
        // Deliberately not of unit length, so the move has to normalise them. The z component is
        // at least 1, which rules out a zero normal.
        normals.emplace_back(0.1 * k, 1.0 - 0.05 * k, 2.0 + std::sin(1.0 * k));
    }
    // Fewer factors than normals: the last points have none.
    std::vector<double> factors;
    // Gives 12 factors, from 0.5 to 1.6, for 16 normals; points 12 to 15 fall back to 1. Writing
    // the bound as k + 4 avoids a subtraction on an unsigned size.
    for (size_t k = 0; k + 4 < pts.size(); ++k) {
        factors.push_back(0.5 + 0.1 * k);
    }
    for (double sign : {1.0, -1.0}) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        data.SetMoveMode(3);
        data.SetDirectionFrames({}, {}, normals, factors);
        data.SetLaw(true, 0);
        data.SetSelection(AllSelected(rows, columns));
        const size_t picked = 5;
        Krx3DVector pickedNormal = normals[picked];
        pickedNormal /= pickedNormal.Length();
        data.SetPick(true, true, 1, 1, pts[picked], 0.0);
        // First step: mostly along (sign) the picked normal.
        const Krx3DPoint first = pts[picked] + (pickedNormal * 2.0 + Krx3DVector(0.3, 0, 0)) * sign;
        data.Move(first, true, false);
        // The next step is measured from here. Without this call its length would not match the
        // distance from first to second computed below.
        data.SetReferencePoint(first);
        const double firstLength = first.DistanceTo(pts[picked]);
        // Second step: back past the start.
        const Krx3DPoint second = pts[picked] - pickedNormal * (3.0 * sign);
        data.Move(second, false, false);
        const double secondLength = second.DistanceTo(first);
        // The picked point follows the pointer itself, not its normal, so it is checked exactly
        // and skipped in the loop.
        EXPECT_TRUE(data.points[picked] == second);
        for (size_t k = 0; k < pts.size(); ++k) {
            if (k == picked) {
                continue;
            }
            Krx3DVector unit = normals[k];
            unit /= unit.Length();
            const double factor = k < factors.size() ? factors[k] : 1.0;
            // Both lengths add up under the first step's sign, although the second step goes
            // backwards. The drags are about 2.13 and 5.12 long, so a point with factor 1 ends
            // about 7.24 along its normal, while the picked point is 3 behind its start.
            const Krx3DPoint expected = pts[k] + unit * (sign * factor * (firstLength + secondLength));
            EXPECT_TRUE(SamePoint(data.points[k], expected, 1e-9)) << "sign " << sign << " point " << k << " got " << data.points[k][0] << "," << data.points[k][1] << "," << data.points[k][2] << " want " << expected[0] << "," << expected[1] << "," << expected[2];
        }
    }
}

// A row whose points coincide has no chord length: its inner points get
// parameter 0, nothing becomes NaN, and the weights follow from that value.
TEST(MeshNetMovesCases, CoincidentLaneGetsParameterZeroAndStaysFinite) {
    const int rows = 4;
    const int columns = 5;
    for (bool coincidentRow : {true, false}) {
        std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
        if (coincidentRow) {
            for (int j = 0; j < columns; ++j) {
                // All of row 1 falls on one point, so its chord length is zero and dividing by it
                // would give NaN.
                pts[static_cast<size_t>(columns + j)] = Krx3DPoint(5, 5, 5);
            }
        } else {
            for (int i = 0; i < rows; ++i) {
                pts[static_cast<size_t>(i * columns + 3)] = Krx3DPoint(-2, 4, 1);
            }
        }
        for (int law = 0; law <= 5; ++law) {
            for (bool line : {false, true}) {
                // A point move puts the picked point (off the coincident
                // lane) on the pointer before it takes the parameters; a line
                // move along the coincident row takes them first.
                const int pr = line ? 1 : (coincidentRow ? 2 : 1);
                const size_t picked = static_cast<size_t>(pr * columns + 2);
                std::vector<Krx3DPoint> placed = pts;
                if (!line) {
                    placed[picked] += kCaseIncrement;
                }
                // The expected parameters come from the net as the move sees it, with the picked
                // point already shifted for a point move. Using the original points would give
                // other chord lengths in its row and column.
                const std::vector<double> rp = Chords(placed, rows, columns, true);
                const std::vector<double> cp = Chords(placed, rows, columns, false);
                HevKrUI3DMeshManipData data;
                data.SetNet(rows, columns, pts);
                data.SetLaw(true, law);
                data.SetLaw(false, law);
                data.SetSelection(AllSelected(rows, columns));
                data.SetPick(!line, true, pr, 2, pts[picked], 0.2);
                data.Move(pts[picked] + kCaseIncrement, true, false);
                // The loop below reads both lists at every point index, so the sizes have to be
                // settled first.
                ASSERT_EQ(data.rowParameters.size(), pts.size());
                ASSERT_EQ(data.columnParameters.size(), pts.size());
                for (size_t k = 0; k < pts.size(); ++k) {
                    // This comparison also fails for NaN, since NaN equals nothing, itself
                    // included.
                    EXPECT_DOUBLE_EQ(data.rowParameters[k], rp[k]) << k;
                    EXPECT_DOUBLE_EQ(data.columnParameters[k], cp[k]) << k;
                    for (int a = 0; a < 3; ++a) {
                        EXPECT_TRUE(std::isfinite(data.points[k][a])) << "law " << law << " point " << k;
                    }
                }
                // The coincident lane's inner parameters are 0, its last 1.
                if (coincidentRow) {
                    for (int j = 0; j < columns; ++j) {
                        EXPECT_EQ(data.rowParameters[static_cast<size_t>(columns + j)], j == columns - 1 ? 1.0 : 0.0);
                    }
                } else {
                    for (int i = 0; i < rows; ++i) {
                        EXPECT_EQ(data.columnParameters[static_cast<size_t>(i * columns + 3)], i == rows - 1 ? 1.0 : 0.0);
                    }
                }
                if (coincidentRow && line) {
                    // Every point of the coincident row but the last has
                    // parameter 0, as the line's start has: the ramp gives
                    // them full weight.
                    for (int j = 0; j + 1 < columns; ++j) {
                        // The last column is left out because its parameter is 1, not 0, so its
                        // weight depends on the law.
                        const size_t k = static_cast<size_t>(columns + j);
                        EXPECT_TRUE(SamePoint(data.points[k], pts[k] + kCaseIncrement, 1e-9)) << "law " << law << " " << j;
                    }
                }
            }
        }
    }
}

TEST(MeshNetMovesCases, MoveLeavesAMismatchedOrEmptyNetAlone) {
    HevKrUI3DMeshManipData empty;
    empty.SetPick(true, true, 0, 0, Krx3DPoint(), 0.0);
    // With no points there is nothing to pick, even at (0, 0). The move must return before it
    // looks up the picked point.
    empty.Move(Krx3DPoint(1, 2, 3), true, false);
    EXPECT_TRUE(empty.points.empty());

    const std::vector<Krx3DPoint> pts = CurvedNet(3, 3);
    HevKrUI3DMeshManipData data;
    data.SetNet(3, 3, pts);
    data.SetPick(true, true, 1, 1, pts[4], 0.0);
    // Eight points remain for a net of 3 by 3. The picked index 4 would still be valid, so it is
    // the comparison of list size with rows times columns that has to stop the move.
    data.points.pop_back();
    const std::vector<Krx3DPoint> before = data.points;
    data.Move(pts[4] + kCaseIncrement, true, false);
    EXPECT_EQ(data.points.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_TRUE(data.points[k] == before[k]);
    }
}

// Nets of one point or one row, and points that are NaN or huge: every move
// kind runs without a crash, and the one-row nets move their picked point.
TEST(MeshNetMovesCases, DegenerateNetsAndBadPointsDoNotCrash) {
    struct BadNet {
        int rows;
        int columns;
        bool nan;
        bool huge;
    };
    const BadNet nets[] = {{1, 1, false, false}, {1, 5, false, false}, {5, 1, false, false},
                           {3, 3, true, false},  {3, 4, false, true}};
    for (const BadNet& bn : nets) {
        std::vector<Krx3DPoint> pts = CurvedNet(bn.rows, bn.columns);
        if (bn.nan) {
            // The middle of the 3x3 net, so the NaN enters the chords of both row 1 and column 1.
            pts[4] = Krx3DPoint(std::nan(""), 1.0, 2.0);
        }
        if (bn.huge) {
            // Finite, but squaring 1e300 overflows a double, so lengths computed the plain way
            // become infinite.
            pts[5] = Krx3DPoint(1e300, -1e300, 1e300);
        }
        for (int mode : {0, 3, 5, 8, 9}) {
            // Kind 0 picks a point, 1 a line along the row and 2 a line across the rows.
            for (int kind = 0; kind < 3; ++kind) {
                for (int condition = 0; condition <= 2; ++condition) {
                    HevKrUI3DMeshManipData data;
                    data.SetNet(bn.rows, bn.columns, pts);
                    data.moveMode = mode;
                    data.dragDirection = 2;
                    data.edgeCondition = condition;
                    data.sideTestOn = kind != 1;
                    data.SetSelection(AllSelected(bn.rows, bn.columns));
                    data.SetRotationAxis(Krx3DLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0)));
                    // The last point of the net. A line picked from here has its end point outside
                    // the net, in both directions, so the move has to cope with a neighbour that
                    // does not exist.
                    const int r = bn.rows - 1;
                    const int c = bn.columns - 1;
                    data.SetPick(kind == 0, kind == 1, r, c, pts.back(), 0.7);
                    // The two switches ride on the condition loop: condition 1 also keeps the net
                    // planar, condition 2 also turns symmetry on, and condition 0 runs with both
                    // off.
                    data.keepPlanar = condition == 1;
                    data.symmetryOn = condition == 2;
                    data.Move(pts.back() + kCaseIncrement, true, kind == 2);
                    data.SetReferencePoint(pts.back() + kCaseIncrement);
                    data.Move(pts.back() + kCaseIncrement * 2.0, false, false);
                    ASSERT_EQ(data.points.size(), pts.size());
                    // The final position is checked only for a plain point move in mode 0 on the
                    // 1x1, 1x5 and 5x1 nets. The other combinations only have to finish with the
                    // number of points unchanged.
                    if (kind == 0 && !bn.nan && !bn.huge && mode == 0 && condition == 0) {
                        EXPECT_TRUE(data.points.back() == pts.back() + kCaseIncrement * 2.0);
                    }
                }
            }
        }
    }
    HevKrUI3DMeshManipData unpicked;
    unpicked.SetNet(3, 3, CurvedNet(3, 3));
    // A negative row together with no picked point. MoveLine and MovePoint are called directly
    // here, not through Move, so they must cope with such a pick on their own.
    unpicked.row = -1;
    unpicked.pointPicked = false;
    unpicked.MoveLine(Krx3DPoint(1, 1, 1), false);
    unpicked.MovePoint(Krx3DPoint(1, 1, 1));
    EXPECT_TRUE(unpicked.points[0] == CurvedNet(3, 3)[0]);
}

// A line of an edge row dragged with an edge condition: the first one (two)
// inner rows follow the line with its weights along even under law 0
// across, the rows beyond stay.
TEST(MeshNetMovesCases, EdgeConditionRowsFollowAnEdgeLine) {
    const int rows = 5;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    const std::vector<double> rp = Chords(pts, rows, columns, true);
    for (int condition = 1; condition <= 2; ++condition) {
        for (int r : {0, rows - 1}) {
            HevKrUI3DMeshManipData data;
            data.SetNet(rows, columns, pts);
            data.SetLaw(true, 2);
            // Law 0 across would leave the other rows still, so any movement of the inner rows
            // comes from the edge condition alone.
            data.SetLaw(false, 0);
            data.edgeCondition = condition;
            const size_t start = static_cast<size_t>(r * columns + 1);
            // The parameter 0.3 is below one half, so the start point in column 1 is the reference
            // and moves by the full increment.
            data.SetPick(false, true, r, 1, pts[start], 0.3);
            data.Move(pts[start] + kCaseIncrement, true, false);
            for (int i = 0; i < rows; ++i) {
                // Counts rows inwards from the dragged edge: with the last row picked, row 4 has
                // depth 0 and row 3 depth 1. The dragged row always passes the test below;
                // condition 2 adds depths 1 and 2.
                const int depth = r == 0 ? i : rows - 1 - i;
                const bool follows = depth <= condition;
                for (int j = 0; j < columns; ++j) {
                    const size_t k = static_cast<size_t>(i * columns + j);
                    // The weight uses the chord parameters of the dragged row r, not those of row
                    // i. A follower thus moves exactly like the edge point in its column, even
                    // where its own row has different spacing.
                    const double w = follows ? Ramp(rp[start], rp[static_cast<size_t>(r * columns + j)]) : 0.0;
                    EXPECT_NEAR((data.points[k] - pts[k] - kCaseIncrement * w).Length(), 0.0, 1e-9)
                        << "condition " << condition << " row " << r << " point (" << i << "," << j << ")";
                }
            }
        }
    }
}
