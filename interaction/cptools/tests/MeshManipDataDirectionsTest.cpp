// Direction fields of a control net and the directions offered at the active
// point; the meeting lines of planes are checked against the peer's
// plane-plane intersection.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include <gtest/gtest.h>

#include <IntAna_QuadQuadGeo.hxx>
#include <gp_Dir.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <vector>

// Everything in a namespace of its own: the test sources are compiled in batches.
namespace mesh_manip_directions_test {

// A turned frame so that no expected direction is an axis of the world.
Krx3DVector Turn(const Krx3DVector& v) {
    const double a = 0.4;
    const double b = -0.7;
    // About Z by a, then about X by b.
    const Krx3DVector z(std::cos(a) * v[0] - std::sin(a) * v[1], std::sin(a) * v[0] + std::cos(a) * v[1], v[2]);
    return {z[0], std::cos(b) * z[1] - std::sin(b) * z[2], std::sin(b) * z[1] + std::cos(b) * z[2]};
}

Krx3DPoint TurnPoint(const Krx3DPoint& p) {
    const Krx3DVector t = Turn(p - Krx3DPoint());
    return Krx3DPoint(1.0, -2.0, 0.5) + t;
}

// Row r lies in the plane y = r and column c in x = c (before the turn);
// neither is a straight line.
std::vector<Krx3DPoint> GridNet(int rows, int columns) {
    std::vector<Krx3DPoint> pts;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            pts.push_back(TurnPoint(Krx3DPoint(c, r, 0.3 * c * c + 0.2 * r * r + 0.1 * r * c)));
        }
    }
    return pts;
}

Krx3DPoint P(const HevKrUI3DMeshManipData& d, int r, int c) {
    return d.points[static_cast<std::size_t>(r * d.columnCount + c)];
}

Krx3DVector Entry(const std::vector<Krx3DVector>& field, const HevKrUI3DMeshManipData& d, int r, int c) {
    return field[static_cast<std::size_t>(r * d.columnCount + c)];
}

double Gap(const Krx3DVector& a, const Krx3DVector& b) { return (a - b).Length(); }

gp_Pln PeerPlane(const Krx3DPoint& o, const Krx3DVector& n) {
    return gp_Pln(gp_Pnt(o[0], o[1], o[2]), gp_Dir(n[0], n[1], n[2]));
}

// Direction of the line where the two planes meet, by the peer.
Krx3DVector PeerMeetingDirection(const gp_Pln& a, const gp_Pln& b) {
    IntAna_QuadQuadGeo inter(a, b, 1e-12, 1e-12);
    EXPECT_TRUE(inter.IsDone());
    EXPECT_EQ(inter.NbSolutions(), 1);
    const gp_Dir d = inter.Line(1).Direction();
    return {d.X(), d.Y(), d.Z()};
}

TEST(MeshManipDataDirections, NeighbourFieldsPointToTheNeighboursAndOutwardAtTheEnds) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(4, 5);
    d.SetPoints(GridNet(4, 5));
    d.SetMoveMode(5);
    const std::size_t n = 20;
    ASSERT_EQ(d.rowBackDirections.size(), n);
    ASSERT_EQ(d.rowForwardDirections.size(), n);
    ASSERT_EQ(d.columnBackDirections.size(), n);
    ASSERT_EQ(d.columnForwardDirections.size(), n);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Krx3DVector back = c > 0 ? P(d, r, c - 1) - P(d, r, c) : P(d, r, 0) - P(d, r, 1);
            const Krx3DVector forward = c < 4 ? P(d, r, c + 1) - P(d, r, c) : P(d, r, 4) - P(d, r, 3);
            const Krx3DVector up = r > 0 ? P(d, r - 1, c) - P(d, r, c) : P(d, 0, c) - P(d, 1, c);
            const Krx3DVector down = r < 3 ? P(d, r + 1, c) - P(d, r, c) : P(d, 3, c) - P(d, 2, c);
            EXPECT_LT(Gap(Entry(d.rowBackDirections, d, r, c), back), 1e-12);
            EXPECT_LT(Gap(Entry(d.rowForwardDirections, d, r, c), forward), 1e-12);
            EXPECT_LT(Gap(Entry(d.columnBackDirections, d, r, c), up), 1e-12);
            EXPECT_LT(Gap(Entry(d.columnForwardDirections, d, r, c), down), 1e-12);
        }
    }
    // The first point's back direction continues the row outward: opposite to forward.
    EXPECT_LT(Gap(Entry(d.rowBackDirections, d, 2, 0), -Entry(d.rowForwardDirections, d, 2, 0)), 1e-12);
}

TEST(MeshManipDataDirections, ANetOfOneColumnHasZeroRowFieldsOfTheRightSize) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(4, 1);
    d.SetPoints({Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(0, 3, 1), Krx3DPoint(1, 4, 1)});
    // Filled once with another shape first: the rebuild must not keep stale entries.
    d.rowBackDirections.assign(4, Krx3DVector(5, 5, 5));
    d.SetMoveMode(5);
    ASSERT_EQ(d.rowBackDirections.size(), 4u);
    ASSERT_EQ(d.rowForwardDirections.size(), 4u);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Entry(d.rowBackDirections, d, r, 0), Krx3DVector());
        EXPECT_EQ(Entry(d.rowForwardDirections, d, r, 0), Krx3DVector());
    }
    ASSERT_EQ(d.columnForwardDirections.size(), 4u);
    EXPECT_LT(Gap(Entry(d.columnForwardDirections, d, 1, 0), Krx3DVector(0, 2, 1)), 1e-12);
    EXPECT_LT(Gap(Entry(d.columnBackDirections, d, 3, 0), Krx3DVector(-1, -1, 0)), 1e-12);
    EXPECT_LT(Gap(Entry(d.columnBackDirections, d, 0, 0), Krx3DVector(0, -1, 0)), 1e-12);
    // One row: the column fields are the zero ones.
    HevKrUI3DMeshManipData row;
    row.SetNetSize(1, 3);
    row.SetPoints({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 1, 0)});
    row.SetMoveMode(5);
    EXPECT_EQ(row.columnBackDirections, std::vector<Krx3DVector>(3));
    EXPECT_EQ(row.columnForwardDirections, std::vector<Krx3DVector>(3));
    EXPECT_LT(Gap(Entry(row.rowForwardDirections, row, 0, 1), Krx3DVector(1, 1, 0)), 1e-12);
}

TEST(MeshManipDataDirections, CoincidentNeighboursGiveTheXDirection) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(2, 4);
    std::vector<Krx3DPoint> pts = GridNet(2, 4);
    pts[2] = pts[1];                                    // (0, 1) and (0, 2) coincide
    pts[6] = pts[5] + Krx3DVector(0.0004, 0.0, 0.0005);  // (1, 1) and (1, 2) closer than 0.001
    d.SetPoints(pts);
    d.SetMoveMode(5);
    EXPECT_EQ(Entry(d.rowForwardDirections, d, 0, 1), Krx3DVector(1, 0, 0));
    EXPECT_EQ(Entry(d.rowBackDirections, d, 0, 2), Krx3DVector(1, 0, 0));
    EXPECT_EQ(Entry(d.rowForwardDirections, d, 1, 1), Krx3DVector(1, 0, 0));
    EXPECT_EQ(Entry(d.rowBackDirections, d, 1, 2), Krx3DVector(1, 0, 0));
    // The other neighbours are untouched.
    EXPECT_LT(Gap(Entry(d.rowBackDirections, d, 0, 1), pts[0] - pts[1]), 1e-12);
    EXPECT_LT(Gap(Entry(d.rowForwardDirections, d, 0, 2), pts[3] - pts[2]), 1e-12);
}

TEST(MeshManipDataDirections, TangentLinesUseTheEdgeSegmentsOfEachRowAndColumn) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(4, 4);
    d.SetPoints(GridNet(4, 4));
    d.SetMoveMode(9);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_LT(Gap(Entry(d.rowBackDirections, d, r, c), P(d, r, 0) - P(d, r, 1)), 1e-12);
            EXPECT_LT(Gap(Entry(d.rowForwardDirections, d, r, c), P(d, r, 3) - P(d, r, 2)), 1e-12);
            EXPECT_LT(Gap(Entry(d.columnBackDirections, d, r, c), P(d, 0, c) - P(d, 1, c)), 1e-12);
            EXPECT_LT(Gap(Entry(d.columnForwardDirections, d, r, c), P(d, 3, c) - P(d, 2, c)), 1e-12);
        }
    }
    for (int c = 0; c < 4; ++c) {
        EXPECT_LT(Gap(Entry(d.rowBackDirections, d, 2, c), P(d, 2, 0) - P(d, 2, 1)), 1e-12);
    }
}

TEST(MeshManipDataDirections, TheSameModeAgainDoesNotRebuildAndARebuildDoes) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 3);
    d.SetPoints(GridNet(3, 3));
    d.SetMoveMode(5);
    const std::vector<Krx3DVector> before = d.rowForwardDirections;
    std::vector<Krx3DPoint> moved = d.points;
    moved[1] = moved[1] + Krx3DVector(0, 0, 2);
    d.SetPoints(moved);
    d.SetMoveMode(5);
    EXPECT_EQ(d.rowForwardDirections, before);
    d.RebuildDirectionFields();
    EXPECT_LT(Gap(Entry(d.rowForwardDirections, d, 0, 0), moved[1] - moved[0]), 1e-12);
    // A different mode rebuilds as well.
    moved[4] = moved[4] + Krx3DVector(0, 1, 0);
    d.SetPoints(moved);
    d.SetMoveMode(3);
    EXPECT_LT(Gap(Entry(d.columnForwardDirections, d, 0, 1), moved[4] - moved[1]), 1e-12);
    // The very first mode equal to the default one builds nothing.
    HevKrUI3DMeshManipData fresh;
    fresh.SetNetSize(3, 3);
    fresh.SetPoints(GridNet(3, 3));
    fresh.SetMoveMode(0);
    EXPECT_TRUE(fresh.rowBackDirections.empty());
}

TEST(MeshManipDataDirections, AlignGivesTheMeetingLinesOfRowAndColumnPlanesAlongTheNormal) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(4, 5);
    d.SetPoints(GridNet(4, 5));
    // Normals pointing down the turned Z axis: the meeting lines are reversed to follow them.
    const Krx3DVector down = Turn(Krx3DVector(0.1, 0.05, -1));
    d.SetNormals(std::vector<Krx3DVector>(20, down));
    d.SetMoveMode(7);
    EXPECT_TRUE(d.crossDirectionsOn);
    ASSERT_EQ(d.crossDirections.size(), 20u);
    const Krx3DPoint origin = TurnPoint(Krx3DPoint());
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            const gp_Pln rowPlane = PeerPlane(origin + Turn(Krx3DVector(0, r, 0)), Turn(Krx3DVector(0, 1, 0)));
            const gp_Pln columnPlane = PeerPlane(origin + Turn(Krx3DVector(c, 0, 0)), Turn(Krx3DVector(1, 0, 0)));
            Krx3DVector expected = PeerMeetingDirection(rowPlane, columnPlane);
            if (expected.Dot(down) < 0) {
                expected = -expected;
            }
            const Krx3DVector got = d.GetCrossDirection(r, c);
            EXPECT_LT(Gap(got, expected), 1e-9) << r << "," << c;
            EXPECT_GT(got.Dot(down), 0.0);
        }
    }
    d.SetPick(true, true, 1, 3, Krx3DPoint(), 0.0);
    EXPECT_LT(Gap(d.GetPickedCrossDirection(), d.GetCrossDirection(1, 3)), 0.0 + 1e-15);
    d.hoverActive = true;
    EXPECT_LT(Gap(d.GetActiveCrossDirection(), d.GetCrossDirection(1, 3)), 1e-15);
    // Leaving Align empties them, and a rebuild outside Align keeps them empty.
    d.SetMoveMode(5);
    EXPECT_FALSE(d.crossDirectionsOn);
    EXPECT_TRUE(d.crossDirections.empty());
    d.RebuildDirectionFields();
    EXPECT_TRUE(d.crossDirections.empty());
    EXPECT_EQ(d.GetCrossDirection(1, 3), Krx3DVector(0, 0, 1));
    // In Align a rebuild recomputes them.
    d.SetMoveMode(7);
    d.crossDirections.clear();
    d.RebuildDirectionFields();
    EXPECT_EQ(d.crossDirections.size(), 20u);
}

TEST(MeshManipDataDirections, ALineOfTwoPointsTakesThePlaneThroughItsChordAndItsNormals) {
    // Two rows: every column has two points, too few for a fit.
    HevKrUI3DMeshManipData d;
    d.SetNetSize(2, 4);
    std::vector<Krx3DPoint> pts = GridNet(2, 4);
    d.SetPoints(pts);
    std::vector<Krx3DVector> normals;
    for (int i = 0; i < 8; ++i) {
        normals.push_back(Turn(Krx3DVector(0.2 * (i % 4), 0.1 * i, 1.0)));
    }
    d.SetNormals(normals);
    d.SetMoveMode(7);
    for (int c = 0; c < 4; ++c) {
        const Krx3DVector chord = pts[static_cast<std::size_t>(4 + c)] - pts[static_cast<std::size_t>(c)];
        const Krx3DVector sum = normals[static_cast<std::size_t>(c)] + normals[static_cast<std::size_t>(4 + c)];
        const gp_Pln columnPlane = PeerPlane(pts[static_cast<std::size_t>(c)], chord.Cross(sum));
        for (int r = 0; r < 2; ++r) {
            const gp_Pln rowPlane = PeerPlane(pts[static_cast<std::size_t>(4 * r)], Turn(Krx3DVector(0, 1, 0)));
            Krx3DVector expected = PeerMeetingDirection(rowPlane, columnPlane);
            const Krx3DVector normal = normals[static_cast<std::size_t>(4 * r + c)];
            if (expected.Dot(normal) < 0) {
                expected = -expected;
            }
            EXPECT_LT(Gap(d.GetCrossDirection(r, c), expected), 1e-9) << r << "," << c;
        }
    }
}

TEST(MeshManipDataDirections, ParallelRowAndColumnPlanesGiveThePointsNormal) {
    // A flat net: every row and every column lies in the same plane z = 0.
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 3);
    std::vector<Krx3DPoint> pts;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            pts.emplace_back(c + 0.2 * r * r, r + 0.3 * c * c, 0.0);
        }
    }
    d.SetPoints(pts);
    std::vector<Krx3DVector> normals;
    for (int i = 0; i < 9; ++i) {
        normals.emplace_back(0.01 * i, 0.0, 1.0);
    }
    d.SetNormals(normals);
    d.SetMoveMode(7);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(d.crossDirections[static_cast<std::size_t>(i)], normals[static_cast<std::size_t>(i)]);
    }
}

TEST(MeshManipDataDirections, TangentPlaneTakesTheTangentAtTheNearerEndAndTheEdgeTangentNearCorners) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(5, 5);
    d.SetPoints(GridNet(5, 5));
    std::vector<Krx3DVector> u;
    std::vector<Krx3DVector> v;
    for (int i = 0; i < 25; ++i) {
        u.emplace_back(1.0, 0.01 * i, 0.0);
        v.emplace_back(0.0, 1.0, 0.01 * i);
    }
    d.SetDirectionFrames(u, v, std::vector<Krx3DVector>(25, Krx3DVector(0, 0, 1)), std::vector<double>(25, 1.0));
    auto U = [&](int r, int c) { return u[static_cast<std::size_t>(r * 5 + c)]; };
    auto V = [&](int r, int c) { return v[static_cast<std::size_t>(r * 5 + c)]; };
    struct Case {
        bool point;
        int r, c;
        Krx3DVector back, forward, up, down;
    };
    // (5 - 1) / 2 = 2: columns 0 and 1 are nearer the first point of the row,
    // rows 0 and 1 nearer the first point of the column.
    const Case cases[] = {
        {true, 2, 0, -U(2, 0), U(2, 0), -V(4, 0), V(4, 0)},
        {true, 2, 3, -U(2, 4), U(2, 4), -V(4, 3), V(4, 3)},
        {true, 2, 2, -U(2, 4), U(2, 4), -V(4, 2), V(4, 2)},
        // Corners of a picked point take the edge points' tangents.
        {true, 0, 0, -U(0, 0), U(0, 0), -V(0, 0), V(0, 0)},
        {true, 1, 4, -U(0, 4), U(1, 4), -V(0, 4), V(1, 4)},
        {true, 4, 1, -U(4, 0), U(4, 1), -V(4, 0), V(4, 1)},
        {true, 3, 3, -U(3, 4), U(4, 3), -V(4, 3), V(3, 4)},
        // With a line picked the corner rule is off.
        {false, 1, 4, -U(1, 4), U(1, 4), -V(0, 4), V(0, 4)},
        {false, 3, 3, -U(3, 4), U(3, 4), -V(4, 3), V(4, 3)},
    };
    for (const Case& k : cases) {
        d.pointPicked = k.point;
        d.SetMoveMode(5);
        d.SetMoveMode(10);
        EXPECT_LT(Gap(Entry(d.rowBackDirections, d, k.r, k.c), k.back), 1e-15) << k.r << "," << k.c;
        EXPECT_LT(Gap(Entry(d.rowForwardDirections, d, k.r, k.c), k.forward), 1e-15) << k.r << "," << k.c;
        EXPECT_LT(Gap(Entry(d.columnBackDirections, d, k.r, k.c), k.up), 1e-15) << k.r << "," << k.c;
        EXPECT_LT(Gap(Entry(d.columnForwardDirections, d, k.r, k.c), k.down), 1e-15) << k.r << "," << k.c;
        // The getters recompute from the tangents and store the entry back.
        d.rowBackDirections[static_cast<std::size_t>(k.r * 5 + k.c)] = Krx3DVector(9, 9, 9);
        Krx3DVector out;
        d.GetRowBackDirection(k.r, k.c, out);
        EXPECT_LT(Gap(out, k.back), 1e-15);
        EXPECT_LT(Gap(Entry(d.rowBackDirections, d, k.r, k.c), k.back), 1e-15);
    }
    // Outside TangentPlane a getter is a plain read.
    d.SetMoveMode(5);
    d.rowBackDirections[0] = Krx3DVector(9, 9, 9);
    Krx3DVector out;
    d.GetRowBackDirection(0, 0, out);
    EXPECT_EQ(out, Krx3DVector(9, 9, 9));
}

TEST(MeshManipDataDirections, TangentPlaneNeedsTheTangentsOnly) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(2, 3);
    std::vector<Krx3DVector> u;
    std::vector<Krx3DVector> v;
    for (int i = 0; i < 6; ++i) {
        u.emplace_back(1.0, 0.0, 0.1 * i);
        v.emplace_back(0.0, 1.0, -0.1 * i);
    }
    d.SetDirectionFrames(u, v, {}, {});
    d.pointPicked = false;
    d.SetMoveMode(10);
    // (3 - 1) / 2 = 1: column 0 takes the row's first point, columns 1 and 2 its last.
    EXPECT_EQ(d.rowBackDirections[0], -u[0]);
    EXPECT_EQ(d.rowBackDirections[1], -u[2]);
    EXPECT_EQ(d.rowForwardDirections[4], u[5]);
    // (2 - 1) / 2 = 0: every row takes the column's last point.
    EXPECT_EQ(d.columnBackDirections[1], -v[4]);
    EXPECT_EQ(d.columnForwardDirections[5], v[5]);
}

TEST(MeshManipDataDirections, NetDirectionsAreTheFourFieldEntriesUnlessAPlanarLineForbidsThem) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    d.SetPoints(GridNet(3, 4));
    d.SetMoveMode(5);
    d.SetPick(true, true, 1, 2, Krx3DPoint(), 0.0);
    d.hoverActive = true;
    std::vector<Krx3DVector> out(7);
    d.GetNetDirections(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], Entry(d.rowBackDirections, d, 1, 2));
    EXPECT_EQ(out[1], Entry(d.rowForwardDirections, d, 1, 2));
    EXPECT_EQ(out[2], Entry(d.columnBackDirections, d, 1, 2));
    EXPECT_EQ(out[3], Entry(d.columnForwardDirections, d, 1, 2));
    // Planar flags alone change nothing while planarity is not kept.
    d.columnPlanar[2] = 1;
    d.GetNetDirections(out);
    EXPECT_EQ(out.size(), 4u);
    // Kept planar: a planar column forbids moves along the row, and a planar row along the column.
    d.keepPlanar = true;
    d.rowPlanes[1] = KrxMatPlane(Krx3DPoint(0, 1, 0), Krx3DVector(0, 1, 0));
    d.columnPlanes[2] = KrxMatPlane(Krx3DPoint(2, 0, 0), Krx3DVector(1, 0, 0));
    d.GetNetDirections(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Entry(d.columnBackDirections, d, 1, 2));
    d.rowPlanar[1] = 1;
    d.GetNetDirections(out);
    EXPECT_TRUE(out.empty());
    // Coinciding planes forbid nothing.
    d.rowPlanes[1] = d.columnPlanes[2];
    d.GetNetDirections(out);
    EXPECT_EQ(out.size(), 4u);
    // A pick without a point offers nothing.
    d.SetPick(true, true, -1, -1, Krx3DPoint(), 0.0);
    d.GetNetDirections(out);
    EXPECT_TRUE(out.empty());
}

TEST(MeshManipDataDirections, TangentDirectionsAreOfferedAtEdgePointsOnly) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    d.SetPoints(GridNet(3, 4));
    std::vector<Krx3DVector> u(12, Krx3DVector(3, 4, 0));
    std::vector<Krx3DVector> v(12, Krx3DVector(0, 0, -2));
    u[0] = Krx3DVector();
    d.SetDirectionFrames(u, v, {}, {});
    std::vector<Krx3DVector> out;
    d.CollectTangentDirections(out, 1, 1);
    EXPECT_TRUE(out.empty());
    d.CollectTangentDirections(out, 0, 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(Gap(out[0], Krx3DVector(-0.6, -0.8, 0)), 1e-15);
    EXPECT_LT(Gap(out[1], Krx3DVector(0.6, 0.8, 0)), 1e-15);
    d.CollectTangentDirections(out, 1, 3);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(Gap(out[1], Krx3DVector(0, 0, -1)), 1e-15);
    // A corner offers both pairs; a zero tangent becomes the X direction.
    d.CollectTangentDirections(out, 0, 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1], Krx3DVector(1, 0, 0));
    EXPECT_EQ(out[0], Krx3DVector(-1, 0, 0));
    // A line along a row offers only the row tangents, a line across only the column tangents.
    d.pointPicked = false;
    d.lineAlongRow = true;
    d.CollectTangentDirections(out, 2, 3);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(Gap(out[1], Krx3DVector(0.6, 0.8, 0)), 1e-15);
    d.lineAlongRow = false;
    d.CollectTangentDirections(out, 2, 3);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(Gap(out[1], Krx3DVector(0, 0, -1)), 1e-15);
}

TEST(MeshManipDataDirections, TangentPlaneDirectionsLeaveOutKeptPlanarLines) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 3);
    d.SetPoints(GridNet(3, 3));
    d.SetDirectionFrames(std::vector<Krx3DVector>(9, Krx3DVector(2, 0, 0)),
                         std::vector<Krx3DVector>(9, Krx3DVector(0, 5, 0)), {}, {});
    d.SetPick(true, true, 1, 1, Krx3DPoint(), 0.0);
    d.hoverActive = true;
    std::vector<Krx3DVector> out;
    d.GetTangentPlaneDirections(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], Krx3DVector(-1, 0, 0));
    EXPECT_EQ(out[3], Krx3DVector(0, 1, 0));
    d.rowPlanar[1] = 1;
    d.GetTangentPlaneDirections(out);
    EXPECT_EQ(out.size(), 4u);
    d.keepPlanar = true;
    d.GetTangentPlaneDirections(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], Krx3DVector(0, 1, 0));
    d.columnPlanar[1] = 1;
    d.GetTangentPlaneDirections(out);
    EXPECT_TRUE(out.empty());
}

TEST(MeshManipDataDirections, PlaneDirectionsFollowThePlanarLinesOfThePoint) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 3);
    d.SetPoints(GridNet(3, 3));
    const Krx3DVector normal = Turn(Krx3DVector(0.3, 0.1, 1.0));
    d.SetNormals(std::vector<Krx3DVector>(9, normal));
    const KrxMatPlane rowPlane(Krx3DPoint(0, 1, 0), Turn(Krx3DVector(0, 1, 0)));
    const KrxMatPlane columnPlane(Krx3DPoint(1, 0, 0), Turn(Krx3DVector(1, 0.2, 0)));
    d.rowPlanes[1] = rowPlane;
    d.columnPlanes[1] = columnPlane;
    const KrxMatPlane rowPlaneCopy = rowPlane;
    std::vector<Krx3DVector> out;
    // Neither line planar: nothing.
    d.CollectPlaneDirections(out, 1, 1, false, Krx3DVector());
    EXPECT_TRUE(out.empty());
    // Both planar: the meeting line, both ways.
    d.rowPlanar[1] = 1;
    d.columnPlanar[1] = 1;
    d.CollectPlaneDirections(out, 1, 1, false, Krx3DVector());
    ASSERT_EQ(out.size(), 2u);
    Krx3DVector nr;
    Krx3DVector nc;
    rowPlane.GetNormal(nr);
    columnPlane.GetNormal(nc);
    Krx3DPoint o;
    rowPlane.GetOrigin(o);
    const Krx3DVector meet = PeerMeetingDirection(PeerPlane(o, nr), PeerPlane(Krx3DPoint(1, 0, 0), nc));
    EXPECT_LT(std::abs(std::abs(out[1].Dot(meet)) - 1.0), 1e-12);
    EXPECT_LT(Gap(out[0], -out[1]), 1e-15);
    // Only the row planar: the axes of its plane turned so that Y follows the normal.
    d.columnPlanar[1] = 0;
    d.CollectPlaneDirections(out, 1, 1, false, Krx3DVector());
    ASSERT_EQ(out.size(), 4u);
    const Krx3DVector unitRowNormal = nr.GetNormalized();
    const Krx3DVector inPlane = (normal - unitRowNormal * normal.Dot(unitRowNormal)).GetNormalized();
    EXPECT_LT(std::abs(std::abs(out[3].Dot(inPlane)) - 1.0), 1e-12);
    EXPECT_LT(std::abs(out[1].Dot(normal)), 1e-12);
    EXPECT_LT(std::abs(out[1].Dot(unitRowNormal)), 1e-12);
    EXPECT_LT(Gap(out[0], -out[1]), 1e-15);
    EXPECT_LT(Gap(out[2], -out[3]), 1e-15);
    // The stored plane is not changed.
    EXPECT_EQ(d.rowPlanes[1], rowPlaneCopy);
    // With a direction: one in the plane is offered as it is.
    Krx3DVector x;
    Krx3DVector y;
    rowPlane.GetAxes(x, y);
    const Krx3DVector within = x * 2.0 - y * 0.5;
    d.CollectPlaneDirections(out, 1, 1, true, within);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(Gap(out[1], within), 1e-12);
    // One out of the plane is projected into it and made a unit vector.
    const Krx3DVector slanted = within + unitRowNormal * 3.0;
    d.CollectPlaneDirections(out, 1, 1, true, slanted);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(Gap(out[1], within.GetNormalized()), 1e-12);
    // One along the normal has no projection: nothing.
    d.CollectPlaneDirections(out, 1, 1, true, unitRowNormal * 2.0);
    EXPECT_TRUE(out.empty());
    // Only the column planar takes the column plane.
    d.rowPlanar[1] = 0;
    d.columnPlanar[1] = 1;
    d.CollectPlaneDirections(out, 1, 1, false, Krx3DVector());
    ASSERT_EQ(out.size(), 4u);
    EXPECT_LT(std::abs(out[1].Dot(nc.GetNormalized())), 1e-12);
    EXPECT_LT(std::abs(out[3].Dot(nc.GetNormalized())), 1e-12);
}

TEST(MeshManipDataDirections, AligningPlaneAxesKeepsTheNormalAndTurnsYTowardTheVector) {
    const KrxMatPlane start(Krx3DPoint(1, 2, 3), Turn(Krx3DVector(1, 0, 0)), Turn(Krx3DVector(0, 1, 0)));
    Krx3DVector n0;
    start.GetNormal(n0);
    const Krx3DVector vs[] = {Turn(Krx3DVector(1, 1, 1)), Turn(Krx3DVector(-2, 0.5, 0.1)),
                              Turn(Krx3DVector(0, 0, -1) + Krx3DVector(0.1, 0, 0))};
    for (const Krx3DVector& v : vs) {
        KrxMatPlane q = start;
        HevKrUI3DMeshManipData::AlignPlaneAxes(q, v);
        Krx3DVector n;
        Krx3DVector x;
        Krx3DVector y;
        q.GetNormal(n);
        q.GetAxes(x, y);
        EXPECT_LT(std::abs(std::abs(n.Dot(n0)) - 1.0), 1e-12);
        EXPECT_LT(std::abs(x.Dot(v)), 1e-12);
        const Krx3DVector projected = (v - n0 * v.Dot(n0)).GetNormalized();
        EXPECT_LT(std::abs(std::abs(y.Dot(projected)) - 1.0), 1e-12);
        Krx3DPoint o;
        q.GetOrigin(o);
        EXPECT_EQ(o, Krx3DPoint(1, 2, 3));
    }
    // Within one degree of the normal: unchanged.
    KrxMatPlane q = start;
    const Krx3DVector nearNormal = n0 + Turn(Krx3DVector(0.015, 0, 0));
    HevKrUI3DMeshManipData::AlignPlaneAxes(q, nearNormal);
    EXPECT_EQ(q, start);
    HevKrUI3DMeshManipData::AlignPlaneAxes(q, Krx3DVector());
    EXPECT_EQ(q, start);
}

}  // namespace mesh_manip_directions_test
