// Mirror symmetry of point grids, control nets and control polygons: the
// candidate plane each grid takes, the pairing of mirror images, the
// planarity and straightness flags, and random nets that the test mirrors
// about a random plane of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxControlNetSymmetry.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

Krx3DVector SymUnitNormal(const KrxMatPlane& plane) {
    Krx3DVector n;
    plane.GetNormal(n);
    return n * (1.0 / n.Length());
}

// The reflection of q in the plane through o with unit normal m.
Krx3DPoint SymReflect(const Krx3DPoint& q, const Krx3DPoint& o, const Krx3DVector& m) {
    const double d = (q - o).Dot(m);
    return q - m * (2.0 * d);
}

// The plane lies within tolerance of the plane through o with unit normal m:
// normals parallel (either sense) and its origin on that plane.
void SymExpectPlane(const KrxMatPlane& plane, const Krx3DPoint& o, const Krx3DVector& m, double tolerance) {
    const Krx3DVector n = SymUnitNormal(plane);
    EXPECT_NEAR(std::fabs(n.Dot(m)), 1.0, tolerance);
    EXPECT_LT(n.Cross(m).Length(), tolerance);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    EXPECT_NEAR((origin - o).Dot(m), 0.0, tolerance);
}

HevKrRefPtr<KrxNurbsDiPar> SymSurface(const std::vector<Krx3DPoint>& points, int rows, int columns) {
    auto s = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(KrxKnotVector(rows, 0.0, 1.0, 0.001),
                                                                 KrxKnotVector(columns, 0.0, 1.0, 0.001), 3, false));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            s->SetControlPoint(i, j, points[static_cast<size_t>(i * columns + j)]);
        }
    }
    return s;
}

KrxNurbsMonoForm SymCurve(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        values.push_back(p.GetX());
        values.push_back(p.GetY());
        values.push_back(p.GetZ());
    }
    const int n = static_cast<int>(points.size());
    return KrxNurbsMonoForm(values, KrxKnotVector(n, 0.0, 1.0, 0.001), 3, 1, false);
}

// 3 x 3 grids of the listed cases, with the plane each should take.
struct SymGridCase {
    const char* name;
    std::vector<Krx3DPoint> points;
    int rows;
    int columns;
    bool symmetric;
    Krx3DPoint origin;  // of the expected plane
    Krx3DVector normal;
};

std::vector<Krx3DPoint> SymGrid(int rows, int columns, Krx3DPoint (*at)(int, int)) {
    std::vector<Krx3DPoint> p;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            p.push_back(at(i, j));
        }
    }
    return p;
}

// Mirrored across the middle column only (x -> -x), the rows run unevenly.
Krx3DPoint SymColumnsOnly(int i, int j) {
    const double x = j - 1.0;
    return Krx3DPoint(x, i + 0.3 * i * i, 0.5 * x * x + 0.2 * i);
}

// Mirrored across both middles.
Krx3DPoint SymBothWays(int i, int j) {
    const double x = j - 1.0, y = i - 1.0;
    return Krx3DPoint(x, y, x * x + 2.0 * y * y);
}

std::vector<SymGridCase> SymGridCases() {
    std::vector<SymGridCase> cases;
    cases.push_back({"column plane", SymGrid(3, 3, SymColumnsOnly), 3, 3, true, Krx3DPoint(0, 0, 0),
                     Krx3DVector(1, 0, 0)});
    cases.push_back({"both directions take the row plane", SymGrid(3, 3, SymBothWays), 3, 3, true,
                     Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0)});
    std::vector<Krx3DPoint> moved = SymGrid(3, 3, SymColumnsOnly);
    moved[5] = moved[5] + Krx3DVector(0.0, 0.0, 1e-5);  // (1, 2) off its mirror position
    cases.push_back({"one point moved by 1e-5", moved, 3, 3, false, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0)});
    // A polygon as one column: the bisector plane of its first and last points.
    cases.push_back({"polygon bisector",
                     {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 1), Krx3DPoint(3, 2, 1), Krx3DPoint(4, 0, 0)},
                     4, 1, true, Krx3DPoint(2, 0, 0), Krx3DVector(1, 0, 0)});
    // Five points where the middle one pairs with nothing.
    cases.push_back({"odd polygon off its bisector",
                     {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(2.5, 3, 0), Krx3DPoint(3, 2, 0),
                      Krx3DPoint(4, 0, 0)},
                     5, 1, false, Krx3DPoint(2, 0, 0), Krx3DVector(1, 0, 0)});
    return cases;
}

TEST(ControlNetSymmetry, GridCasesTakeTheirPlaneAndPairTheirPoints) {
    for (const SymGridCase& c : SymGridCases()) {
        SCOPED_TRACE(c.name);
        KrxMatPlane chosen;
        ChooseSymmetryPlane(c.points, c.rows, c.columns, chosen);
        SymExpectPlane(chosen, c.origin, c.normal, 1e-12);
        KrxMatPlane plane;
        EXPECT_EQ(IsPointGridSymmetric(c.points, plane, c.rows, c.columns), c.symmetric);
        SymExpectPlane(plane, c.origin, c.normal, 1e-12);
    }
}

// A point mirrored onto a partner that an earlier point already claimed
// has no partner of its own.
TEST(ControlNetSymmetry, APartnerIsClaimedOnce) {
    // One row (the plane across it is x = 0): two points share one image.
    std::vector<Krx3DPoint> points = {Krx3DPoint(-1, 0, 0), Krx3DPoint(-1, 0, 0), Krx3DPoint(1, 0, 0)};
    KrxMatPlane plane;
    EXPECT_FALSE(IsPointGridSymmetric(points, plane, 1, 3));
    SymExpectPlane(plane, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), 1e-12);
    points.push_back(Krx3DPoint(1, 0, 0));  // each now has its own partner
    EXPECT_TRUE(IsPointGridSymmetric(points, plane, 1, 4));
    points.insert(points.begin() + 2, Krx3DPoint(0, 5, 2));  // on the plane: its own partner
    EXPECT_TRUE(IsPointGridSymmetric(points, plane, 1, 5));
}

TEST(ControlNetSymmetry, PlanarFlagOfNetsAndPolygons) {
    KrxMatPlane plane;
    // 2 x 2: point 2 alone against the plane through points 0, 1 and 3.
    for (double lift : {0.0, 0.0009, 0.01}) {
        SCOPED_TRACE(lift);
        const std::vector<Krx3DPoint> p = {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(1, 0, lift),
                                           Krx3DPoint(1, 1, 0)};
        bool planar = !(lift < 0.001);
        IsSurfaceNetSymmetric(SymSurface(p, 2, 2).Get(), plane, &planar);
        EXPECT_EQ(planar, lift < 0.001);
    }
    // A straight polygon of five points: with the flag, false and not planar;
    // without it, tested for symmetry alone (evenly spaced: symmetric).
    const KrxNurbsMonoForm straight = SymCurve(
        {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 1), Krx3DPoint(2, 2, 2), Krx3DPoint(3, 3, 3), Krx3DPoint(4, 4, 4)});
    bool planar = true;
    EXPECT_FALSE(IsCurvePolygonSymmetric(&straight, plane, &planar));
    EXPECT_FALSE(planar);
    EXPECT_TRUE(IsCurvePolygonSymmetric(&straight, plane));
    SymExpectPlane(plane, Krx3DPoint(2, 2, 2), Krx3DVector(1, 1, 1) * (1.0 / std::sqrt(3.0)), 1e-12);
    // A bent symmetric polygon in a plane.
    const KrxNurbsMonoForm arch =
        SymCurve({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(3, 2, 0), Krx3DPoint(4, 0, 0)});
    EXPECT_TRUE(IsCurvePolygonSymmetric(&arch, plane, &planar));
    EXPECT_TRUE(planar);
    // Three points never count as planar.
    const KrxNurbsMonoForm three = SymCurve({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(2, 0, 0)});
    planar = true;
    EXPECT_TRUE(IsCurvePolygonSymmetric(&three, plane, &planar));
    EXPECT_FALSE(planar);
}

// A polygon in a plane parallel to the world's XY plane that is not
// symmetric: the candidate across its single column has no normal and
// mirrors through the first point, so no plane of the world axes makes it
// symmetric.
TEST(ControlNetSymmetry, AFlatAsymmetricPolygonIsNotSymmetric) {
    const KrxNurbsMonoForm flat =
        SymCurve({Krx3DPoint(0, 0, 5), Krx3DPoint(1, 0, 5), Krx3DPoint(1, 3, 5), Krx3DPoint(5, 1, 5)});
    KrxMatPlane plane;
    bool planar = false;
    EXPECT_FALSE(IsCurvePolygonSymmetric(&flat, plane, &planar));
    EXPECT_TRUE(planar);
    // A closed loop is not straight: its first and last points coincide.
    const KrxNurbsMonoForm loop = SymCurve({Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(2, 2, 0),
                                            Krx3DPoint(0, 2, 0), Krx3DPoint(0, 0, 0)});
    planar = false;
    IsCurvePolygonSymmetric(&loop, plane, &planar);
    EXPECT_TRUE(planar);
}

// A rational polygon is judged by its points, not its weighted values: an
// arc symmetric about a plane away from the world origin.
TEST(ControlNetSymmetry, RationalPolygonByItsPoints) {
    const double w = std::sqrt(0.5);
    const std::vector<double> stored = {11, 0, 0, 1, 11 * w, 1 * w, 0, w, 10, 1, 0, 1};
    const KrxNurbsMonoForm arc(stored, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    KrxMatPlane plane;
    EXPECT_TRUE(IsCurvePolygonSymmetric(&arc, plane));
    SymExpectPlane(plane, Krx3DPoint(10.5, 0.5, 0), Krx3DVector(-1, 1, 0) * w, 1e-12);
}

TEST(ControlNetSymmetry, BadInputIsRefused) {
    KrxMatPlane plane;
    bool planar = true;
    EXPECT_FALSE(IsSurfaceNetSymmetric(nullptr, plane, &planar));
    EXPECT_FALSE(planar);
    planar = true;
    EXPECT_FALSE(IsCurvePolygonSymmetric(nullptr, plane, &planar));
    EXPECT_FALSE(planar);
    // Not finite.
    std::vector<Krx3DPoint> grid = SymGrid(3, 3, SymBothWays);
    grid[4] = Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    EXPECT_FALSE(IsPointGridSymmetric(grid, plane, 3, 3));
    EXPECT_FALSE(IsSurfaceNetSymmetric(SymSurface(grid, 3, 3).Get(), plane, &planar));
    grid[4] = Krx3DPoint(std::numeric_limits<double>::infinity(), 0, 0);
    EXPECT_FALSE(IsPointGridSymmetric(grid, plane, 3, 3));
    // Sizes that do not match, an empty grid.
    EXPECT_FALSE(IsPointGridSymmetric(SymGrid(3, 3, SymBothWays), plane, 2, 3));
    EXPECT_FALSE(IsPointGridSymmetric({}, plane, 0, 0));
    const KrxMatPlane before(Krx3DPoint(1, 2, 3), Krx3DVector(0, 0, 1));
    KrxMatPlane untouched = before;
    ChooseSymmetryPlane(SymGrid(3, 3, SymBothWays), 4, 3, untouched);
    EXPECT_TRUE(untouched == before);
}

// Corners that coincide give candidates without a normal: they mirror
// through the corner. Points all in one place are their own images; a closed
// loop is not symmetric through its first point, and no plane of the world
// axes stands in for the missing normal.
TEST(ControlNetSymmetry, CoincidentCornersMirrorThroughTheCorner) {
    KrxMatPlane plane;
    EXPECT_TRUE(IsPointGridSymmetric({Krx3DPoint(1, 1, 1)}, plane, 1, 1));
    EXPECT_TRUE(IsPointGridSymmetric(std::vector<Krx3DPoint>(4, Krx3DPoint(2, 0, 0)), plane, 2, 2));
    const KrxNurbsMonoForm loop = SymCurve({Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(2, 2, 0),
                                            Krx3DPoint(0, 2, 0), Krx3DPoint(0, 0, 0)});
    EXPECT_FALSE(IsCurvePolygonSymmetric(&loop, plane));
    // Symmetric through its first point: (1, 2, 3) and (-1, -2, -3) about 0.
    const std::vector<Krx3DPoint> through = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 3), Krx3DPoint(-1, -2, -3),
                                             Krx3DPoint(0, 0, 0)};
    EXPECT_TRUE(IsPointGridSymmetric(through, plane, 4, 1));
    // A curve or net of one point is no curve or net: refused.
    const KrxNurbsMonoForm point = SymCurve({Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1)});
    EXPECT_FALSE(IsCurvePolygonSymmetric(&point, plane));
    bool planar = true;
    const KrxNurbsMonoForm point5 = SymCurve(std::vector<Krx3DPoint>(5, Krx3DPoint(1, 1, 1)));
    EXPECT_FALSE(IsCurvePolygonSymmetric(&point5, plane, &planar));
    EXPECT_FALSE(planar);
}

// Random nets that the test mirrors about a random plane, across the columns
// or across the rows (and polygons, one column): symmetric, with the plane.
TEST(ControlNetSymmetry, RandomMirroredNetsFindTheirPlane) {
    std::mt19937 random(20260101);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::uniform_int_distribution<int> size(2, 7);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        Krx3DVector m(coordinate(random), coordinate(random), coordinate(random));
        m = m * (1.0 / m.Length());
        const Krx3DPoint o(coordinate(random), coordinate(random), coordinate(random));
        const int kind = trial % 3;  // 0 across the columns, 1 across the rows, 2 a polygon
        const int rows = kind == 2 ? size(random) + 2 : size(random);
        const int columns = kind == 2 ? 1 : size(random);
        const int lanes = kind == 0 ? rows : columns;
        const int length = kind == 0 ? columns : rows;
        std::vector<Krx3DPoint> points(static_cast<size_t>(rows * columns));
        auto at = [&](int lane, int k) -> Krx3DPoint& {
            const int i = kind == 0 ? lane : k, j = kind == 0 ? k : lane;
            return points[static_cast<size_t>(i * columns + j)];
        };
        for (int lane = 0; lane < lanes; ++lane) {
            for (int k = 0; k < (length + 1) / 2; ++k) {
                Krx3DPoint p(coordinate(random), coordinate(random), coordinate(random));
                if (length % 2 == 1 && k == length / 2) {
                    p = p - m * (p - o).Dot(m);  // the middle lane on the plane
                }
                at(lane, k) = p;
                at(lane, length - 1 - k) = SymReflect(p, o, m);
            }
        }
        KrxMatPlane plane;
        EXPECT_TRUE(IsPointGridSymmetric(points, plane, rows, columns));
        SymExpectPlane(plane, o, m, 1e-9);
        bool planar = false;
        if (kind == 2) {
            const KrxNurbsMonoForm curve = SymCurve(points);
            EXPECT_TRUE(IsCurvePolygonSymmetric(&curve, plane, &planar));
        } else {
            EXPECT_TRUE(IsSurfaceNetSymmetric(SymSurface(points, rows, columns).Get(), plane, &planar));
        }
        SymExpectPlane(plane, o, m, 1e-9);
        // Random points off the plane: not planar once there are enough.
        if (rows * columns > 4) {
            EXPECT_FALSE(planar);
        }
        // Moving one point that is not on the plane by 1e-5 breaks it.
        for (Krx3DPoint& p : points) {
            if (std::fabs((p - o).Dot(m)) > 1e-3) {
                p = p + m * 1e-5;
                break;
            }
        }
        EXPECT_FALSE(IsPointGridSymmetric(points, plane, rows, columns));
    }
}

}  // namespace
