// What a move of a control net must keep: fixed rows and columns, planar
// rows and columns in their planes (checked against OpenCASCADE's plane of
// the points), and the mirror symmetry of a symmetric net.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/tests/MeshNetMovesTestSupport.h"

#include <GProp_PEquation.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <string>

using namespace netmoves_test;

namespace {

const Krx3DVector kKeepIncrement(1.1, -2.4, 3.3);

// The largest distance of the points from their own plane, fitted by the
// peer; -1 when the peer finds the points not planar within 1e-6.
double PeerPlaneDeviation(const std::vector<Krx3DPoint>& lane) {
    TColgp_Array1OfPnt arr(1, static_cast<int>(lane.size()));
    for (size_t k = 0; k < lane.size(); ++k) {
        arr.SetValue(static_cast<int>(k) + 1, gp_Pnt(lane[k][0], lane[k][1], lane[k][2]));
    }
    GProp_PEquation equation(arr, 1e-6);
    if (!equation.IsPlanar()) {
        return -1.0;
    }
    const gp_Pln plane = equation.Plane();
    double worst = 0.0;
    for (size_t k = 0; k < lane.size(); ++k) {
        worst = std::max(worst, plane.Distance(arr.Value(static_cast<int>(k) + 1)));
    }
    return worst;
}

std::vector<Krx3DPoint> Lane(const std::vector<Krx3DPoint>& pts, int rows, int columns, bool rowLane, int index) {
    std::vector<Krx3DPoint> out;
    const int count = rowLane ? columns : rows;
    for (int a = 0; a < count; ++a) {
        out.push_back(pts[static_cast<size_t>(rowLane ? index * columns + a : a * columns + index)]);
    }
    return out;
}

// A curved net whose row 2 lies in the tilted plane y = 20 + 0.1 x (curved
// in it) and whose column 3 lies in the plane x = 31 + 0.05 y.
std::vector<Krx3DPoint> NetWithPlanarLanes(int rows, int columns) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            double x = 10.0 * j + 0.4 * i * i + 0.3 * std::sin(2.1 * i + j);
            double y = 10.0 * i + std::sin(1.3 * j + i);
            const double z = 3.0 * std::sin(0.5 * j + 0.2 * i) + 0.2 * i * j + 0.1 * j * j;
            if (i == 2) {
                y = 20.0 + 0.1 * x;
            }
            if (j == 3) {
                x = 31.0 + 0.05 * y;
                if (i == 2) {
                    // on both planes
                    y = (20.0 + 0.1 * 31.0) / (1.0 - 0.1 * 0.05);
                    x = 31.0 + 0.05 * y;
                }
            }
            pts.emplace_back(x, y, z);
        }
    }
    return pts;
}

}  // namespace

// Fixed rows and columns stay put under every law pair, for point moves with
// everything selected and for line moves in both directions; a refused fix
// count changes nothing of that.
TEST(MeshNetMovesConstraints, FixedRowsAndColumnsNeverMove) {
    const int rows = 6;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    for (int lawAlong = 0; lawAlong <= 5; ++lawAlong) {
        for (int lawAcross = 0; lawAcross <= 5; ++lawAcross) {
            for (int kind = 0; kind < 3; ++kind) {
                HevKrUI3DMeshManipData data;
                data.SetNet(rows, columns, pts);
                data.SetFixedRowsStart(1);
                data.SetFixedRowsEnd(2);
                data.SetFixedColumnsStart(1);
                data.SetFixedColumnsEnd(1);
                // Counts that would leave nothing free are refused.
                data.SetFixedRowsStart(rows);
                data.SetFixedColumnsEnd(columns);
                ASSERT_EQ(data.fixedRowsStart, 1);
                ASSERT_EQ(data.fixedColumnsEnd, 1);
                data.SetLaw(true, lawAlong);
                data.SetLaw(false, lawAcross);
                data.edgeCondition = lawAcross % 3;
                const bool point = kind == 0;
                const bool alongRow = kind != 2;
                if (point) {
                    data.SetSelection(AllSelected(rows, columns));
                }
                const size_t picked = static_cast<size_t>(2 * columns + 2);
                data.SetPick(point, alongRow, 2, 2, pts[picked], 0.7);
                data.Move(pts[picked] + kKeepIncrement, true, false);
                bool anyFreeMoved = false;
                for (int i = 0; i < rows; ++i) {
                    for (int j = 0; j < columns; ++j) {
                        const size_t k = static_cast<size_t>(i * columns + j);
                        const bool fixed = i < 1 || i > rows - 3 || j < 1 || j > columns - 2;
                        if (fixed && !(point && k == picked)) {
                            EXPECT_TRUE(data.points[k] == pts[k])
                                << "laws " << lawAlong << "/" << lawAcross << " kind " << kind << " point (" << i
                                << "," << j << ")";
                        } else if (!(data.points[k] == pts[k])) {
                            anyFreeMoved = true;
                        }
                    }
                }
                EXPECT_TRUE(anyFreeMoved);
            }
        }
    }
}

TEST(MeshNetMovesConstraints, DetectionFlagsCurvedPlanarLanesOnlyAndMovesKeepThem) {
    const int rows = 5;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = NetWithPlanarLanes(rows, columns);
    ASSERT_GE(PeerPlaneDeviation(Lane(pts, rows, columns, true, 2)), 0.0);
    ASSERT_GE(PeerPlaneDeviation(Lane(pts, rows, columns, false, 3)), 0.0);
    for (int kind = 0; kind < 3; ++kind) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        data.EnablePlanarKeeping();
        ASSERT_TRUE(data.IsPlanarKeepingOn());
        std::vector<char> rowFlags;
        std::vector<char> columnFlags;
        data.GetPlanarFlags(rowFlags, columnFlags);
        for (int i = 0; i < rows; ++i) {
            EXPECT_EQ(rowFlags[static_cast<size_t>(i)] != 0, i == 2) << "row " << i;
        }
        for (int j = 0; j < columns; ++j) {
            EXPECT_EQ(columnFlags[static_cast<size_t>(j)] != 0, j == 3) << "column " << j;
        }
        data.SetLaw(true, 2 + kind);
        data.SetLaw(false, 2);
        const bool point = kind == 0;
        if (point) {
            data.SetSelection(AllSelected(rows, columns));
        }
        data.SetPick(point, kind != 2, 2, 2, pts[12], 0.4);
        data.Move(pts[12] + kKeepIncrement, true, false);
        data.SetReferencePoint(pts[12] + kKeepIncrement);
        data.Move(pts[12] + kKeepIncrement * 1.5, false, false);
        EXPECT_FALSE(data.points[11] == pts[11]);
        for (bool rowLane : {true, false}) {
            const std::vector<Krx3DPoint> lane = Lane(data.points, rows, columns, rowLane, rowLane ? 2 : 3);
            const double deviation = PeerPlaneDeviation(lane);
            EXPECT_GE(deviation, 0.0) << "kind " << kind;
            EXPECT_LE(deviation, 1e-9) << "kind " << kind;
            // and in the same plane as before the drag
            for (const Krx3DPoint& p : lane) {
                const double off = rowLane ? p[1] - (20.0 + 0.1 * p[0]) : p[0] - (31.0 + 0.05 * p[1]);
                EXPECT_NEAR(off, 0.0, 1e-9) << "kind " << kind;
            }
        }
    }
}

// Switched through the picked line, a row that is not planar gets the plane
// fitted to it and is put into it; a row of two points cannot be switched.
TEST(MeshNetMovesConstraints, PickedLineSwitchesItsRowPlanar) {
    const int rows = 4;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    data.keepPlanar = true;
    data.SetPick(false, true, 1, 1, pts[6], 0.3);
    data.SetPickedLinePlanar(true);
    EXPECT_TRUE(data.IsPickedLinePlanar());
    data.SetLaw(true, 2);
    data.SetLaw(false, 2);
    data.Move(pts[6] + kKeepIncrement, true, false);
    const double deviation = PeerPlaneDeviation(Lane(data.points, rows, columns, true, 1));
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, 1e-9);

    HevKrUI3DMeshManipData narrow;
    narrow.SetNet(4, 2, CurvedNet(4, 2));
    narrow.SetPick(false, true, 1, 0, Krx3DPoint(), 0.3);
    narrow.SetPickedLinePlanar(true);
    EXPECT_FALSE(narrow.IsPickedLinePlanar());
}

TEST(MeshNetMovesConstraints, StraightRowIsNeverDetectedPlanar) {
    const int rows = 4;
    const int columns = 4;
    std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    for (int j = 0; j < columns; ++j) {
        pts[static_cast<size_t>(columns + j)] = Krx3DPoint(3.0 * j * j, 7.0 + 0.5 * j * j, 1.0 - j * j);
    }
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    data.rowPlanar[1] = 1;
    data.DetectPlanarRows();
    EXPECT_EQ(data.rowPlanar[1], 0);
}

// A flat net: every row and column is planar with the one plane of the net,
// and a move out of it slides every point back into it along the viewing
// direction (the default view looks along z).
TEST(MeshNetMovesConstraints, FlatNetStaysInItsPlane) {
    const int rows = 4;
    const int columns = 5;
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const double x = 10.0 * j + i;
            const double y = 7.0 * i + 0.3 * j * j;
            pts.emplace_back(x, y, 0.2 * x - 0.1 * y + 4.0);
        }
    }
    for (bool point : {true, false}) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        data.EnablePlanarKeeping();
        for (char f : data.rowPlanar) {
            EXPECT_EQ(f, 1);
        }
        for (char f : data.columnPlanar) {
            EXPECT_EQ(f, 1);
        }
        if (point) {
            data.SetSelection(AllSelected(rows, columns));
        }
        data.SetPick(point, true, 1, 2, pts[7], 0.5);
        const Krx3DVector outOfPlane(0.5, 0.7, 3.0);
        data.Move(pts[7] + outOfPlane, true, false);
        for (size_t k = 0; k < pts.size(); ++k) {
            const Krx3DPoint& p = data.points[k];
            EXPECT_NEAR(p[2], 0.2 * p[0] - 0.1 * p[1] + 4.0, 1e-9) << k;
        }
        // The picked point slid along z: it keeps its x and y.
        if (point) {
            EXPECT_NEAR(data.points[7][0], pts[7][0] + 0.5, 1e-9);
            EXPECT_NEAR(data.points[7][1], pts[7][1] + 0.7, 1e-9);
        }
    }
}

TEST(MeshNetMovesConstraints, FlatNetOfTwoColumnsKeepsItsRowFlagsWhenSwitchedOff) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            pts.emplace_back(5.0 * j, 3.0 * i + j, 2.0);
        }
    }
    HevKrUI3DMeshManipData data;
    data.SetNet(4, 2, pts);
    data.EnablePlanarKeeping();
    EXPECT_EQ(data.rowPlanar, std::vector<char>(4, 1));
    EXPECT_EQ(data.columnPlanar, std::vector<char>(2, 1));
    data.DisablePlanarKeeping();
    EXPECT_FALSE(data.IsPlanarKeepingOn());
    EXPECT_EQ(data.rowPlanar, std::vector<char>(4, 1));
    EXPECT_EQ(data.columnPlanar, std::vector<char>(2, 0));
}

// In Rotation keeping only finds the planes again: the turned lanes are
// planar in their turned planes.
TEST(MeshNetMovesConstraints, RotationRedetectsThePlanes) {
    const int rows = 5;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = NetWithPlanarLanes(rows, columns);
    HevKrUI3DMeshManipData data;
    data.SetNet(rows, columns, pts);
    data.EnablePlanarKeeping();
    data.moveMode = 8;
    data.sideTestOn = false;
    data.SetLaw(true, 0);
    data.SetSelection(AllSelected(rows, columns));
    data.SetRotationAxis(Krx3DLine(Krx3DPoint(0, 0, -5), Krx3DPoint(1, 0, -5)));
    const Krx3DPoint from = pts[12];
    const double a = 0.3;
    const double dy = from[1];
    const double dz = from[2] + 5.0;
    const Krx3DPoint to(from[0], dy * std::cos(a) - dz * std::sin(a), -5.0 + dy * std::sin(a) + dz * std::cos(a));
    data.SetPick(true, true, 2, 2, from, 0.0);
    data.Move(to, true, false);
    EXPECT_EQ(data.rowPlanar[2], 1);
    EXPECT_EQ(data.columnPlanar[3], 1);
    Krx3DVector n;
    data.rowPlanes[2].GetNormal(n);
    // The row plane's normal turned with the net: (−0.1, 1, 0) about x.
    const Krx3DVector expected = Krx3DVector(-0.1, std::cos(a), std::sin(a)) / std::sqrt(1.01);
    EXPECT_NEAR(std::fabs(n.Dot(expected)), 1.0, 1e-9);
    EXPECT_LE(PeerPlaneDeviation(Lane(data.points, rows, columns, true, 2)), 1e-9);
}

namespace {

// A net mirror symmetric at x = 0 (columns mirrored) or at y = 0 (rows).
std::vector<Krx3DPoint> MirroredNet(int rows, int columns, bool acrossColumns) {
    std::vector<Krx3DPoint> pts;
    const double xs[] = {-23.0, -14.0, -6.0, 0.0, 6.0, 14.0, 23.0};
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            if (acrossColumns) {
                const int m = j < columns / 2 ? j : columns - 1 - j;
                const double x = (j < columns / 2 ? -1.0 : 1.0) * (columns % 2 == 1 && j == columns / 2 ? 0.0 : xs[m]);
                pts.emplace_back(x, 9.0 * i + 0.5 * i * i, 2.0 * std::cos(0.2 * x) + 0.3 * i);
            } else {
                const int m = i < rows / 2 ? i : rows - 1 - i;
                const double y = (i < rows / 2 ? -1.0 : 1.0) * (rows % 2 == 1 && i == rows / 2 ? 0.0 : xs[m]);
                pts.emplace_back(8.0 * j + 0.7 * j * j, y, 2.0 * std::cos(0.2 * y) + 0.3 * j);
            }
        }
    }
    return pts;
}

}  // namespace

// With the automatic plane a symmetric net stays symmetric through point and
// line moves on either half: plane A (x = 0, columns mirrored) and plane B
// (y = 0, rows mirrored); the middle lane of an odd net stays on the plane.
TEST(MeshNetMovesConstraints, SymmetricNetStaysSymmetric) {
    struct SymmetryCase {
        int rows;
        int columns;
        bool acrossColumns;
        int r;
        int c;
    };
    const SymmetryCase cases[] = {
        {4, 5, true, 1, 3}, {4, 5, true, 2, 1}, {4, 6, true, 1, 4},
        {5, 4, false, 1, 2}, {5, 4, false, 3, 1}, {6, 3, false, 4, 1},
    };
    for (const SymmetryCase& sc : cases) {
        const std::vector<Krx3DPoint> pts = MirroredNet(sc.rows, sc.columns, sc.acrossColumns);
        for (int kind = 0; kind < 3; ++kind) {
            HevKrUI3DMeshManipData data;
            data.SetNet(sc.rows, sc.columns, pts);
            ASSERT_TRUE(data.IsNetSymmetric());
            data.UseAutomaticSymmetryPlane();
            data.SetSymmetryOn(true);
            EXPECT_EQ(data.symmetryMirrorsColumns, sc.acrossColumns);
            data.SetLaw(true, 2 + kind);
            data.SetLaw(false, 3);
            const bool point = kind == 0;
            if (point) {
                data.SetSelection(AllSelected(sc.rows, sc.columns));
            }
            const size_t picked = static_cast<size_t>(sc.r * sc.columns + sc.c);
            data.SetPick(point, kind != 2, sc.r, sc.c, pts[picked], 0.3);
            data.Move(pts[picked] + kKeepIncrement, true, false);
            const std::string where = std::to_string(sc.rows) + "x" + std::to_string(sc.columns) + " kind " +
                                      std::to_string(kind);
            EXPECT_FALSE(data.points[picked] == pts[picked]) << where;
            for (int i = 0; i < sc.rows; ++i) {
                for (int j = 0; j < sc.columns; ++j) {
                    const Krx3DPoint& p = data.points[static_cast<size_t>(i * sc.columns + j)];
                    const int pi = sc.acrossColumns ? i : sc.rows - 1 - i;
                    const int pj = sc.acrossColumns ? sc.columns - 1 - j : j;
                    const Krx3DPoint& q = data.points[static_cast<size_t>(pi * sc.columns + pj)];
                    const Krx3DPoint image = sc.acrossColumns ? Krx3DPoint(-q[0], q[1], q[2])
                                                              : Krx3DPoint(q[0], -q[1], q[2]);
                    EXPECT_NEAR(p.DistanceTo(image), 0.0, 1e-9) << where << " point (" << i << "," << j << ")";
                    if (pi == i && pj == j) {
                        EXPECT_NEAR(sc.acrossColumns ? p[0] : p[1], 0.0, 1e-9) << where << " middle";
                    }
                }
            }
            EXPECT_TRUE(data.IsNetSymmetric()) << where;
        }
    }
}

// Both candidate planes fit equally: plane B, rows mirrored.
TEST(MeshNetMovesConstraints, EqualMirrorErrorsChooseRows) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            pts.emplace_back(-9.0 + 6.0 * j, -9.0 + 6.0 * i, 1.0);
        }
    }
    HevKrUI3DMeshManipData data;
    data.SetNet(4, 4, pts);
    data.symmetryMirrorsColumns = true;
    data.UseAutomaticSymmetryPlane();
    EXPECT_FALSE(data.symmetryMirrorsColumns);
    Krx3DVector n;
    data.symmetryPlane.GetNormal(n);
    EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-12);
    EXPECT_NEAR(data.symmetryPlane.DistanceTo(Krx3DPoint(5, 0, 7)), 0.0, 1e-12);
}

TEST(MeshNetMovesConstraints, AutomaticPlaneAskedBeforeTheNetComesWithIt) {
    HevKrUI3DMeshManipData data;
    data.UseAutomaticSymmetryPlane();
    EXPECT_TRUE(data.symmetryPlanePending);
    data.SetNet(4, 5, MirroredNet(4, 5, true));
    EXPECT_FALSE(data.symmetryPlanePending);
    EXPECT_TRUE(data.symmetryMirrorsColumns);
    EXPECT_NEAR(data.symmetryPlane.DistanceTo(Krx3DPoint(0, 3, -2)), 0.0, 1e-12);
    EXPECT_NEAR(data.symmetryPlane.DistanceTo(Krx3DPoint(1, 3, -2)), 1.0, 1e-12);
}

// A given plane: the orientation is chosen from the net's position to it,
// and a net off the plane is not symmetric.
TEST(MeshNetMovesConstraints, GivenPlaneChoosesTheMirroredIndex) {
    const std::vector<Krx3DPoint> pts = MirroredNet(4, 5, true);
    HevKrUI3DMeshManipData data;
    data.SetNet(4, 5, pts);
    data.symmetryMirrorsColumns = false;
    data.SetSymmetryPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0)));
    EXPECT_FALSE(data.symmetryAutomatic);
    data.ChooseMirrorOrientation();
    EXPECT_TRUE(data.symmetryMirrorsColumns);
    const Krx3DPoint image = data.MirrorPoint(Krx3DPoint(3, 4, 5));
    EXPECT_NEAR(image.DistanceTo(Krx3DPoint(-3, 4, 5)), 0.0, 1e-12);

    std::vector<Krx3DPoint> bent = pts;
    bent[3] += Krx3DVector(0, 0, 1e-3);
    data.SetNet(4, 5, bent);
    EXPECT_FALSE(data.IsNetSymmetric());
    HevKrUI3DMeshManipData empty;
    EXPECT_FALSE(empty.IsNetSymmetric());
}

// A flat net seen edge-on (its plane holds the viewing direction): a point
// moved off the plane cannot slide back along the view and is projected
// orthogonally instead.
TEST(MeshNetMovesConstraints, FlatNetSeenEdgeOnIsProjectedOrthogonally) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            pts.emplace_back(10.0 * j + 0.5 * i * i, 0.0, 6.0 * i + 0.2 * j * j);
        }
    }
    HevKrUI3DMeshManipData data;
    data.SetNet(4, 4, pts);
    data.EnablePlanarKeeping();
    data.SetSelection(AllSelected(4, 4));
    data.SetLaw(true, 2);
    data.SetPick(true, true, 1, 1, pts[5], 0.0);
    const Krx3DVector drag(0.4, 2.5, -0.3);
    data.Move(pts[5] + drag, true, false);
    for (size_t k = 0; k < pts.size(); ++k) {
        EXPECT_NEAR(data.points[k][1], 0.0, 1e-9) << k;
    }
    EXPECT_NEAR(data.points[5][0], pts[5][0] + 0.4, 1e-9);
    EXPECT_NEAR(data.points[5][2], pts[5][2] - 0.3, 1e-9);
}
