// Equation sets of the surface smoothing system: point rows, control-net
// regularity rows and boundary continuity rows. Entries are checked against
// finite differences of plain evaluation, and the normals and curvature
// tensors against values computed here from the fundamental forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/continuity/KrxRegularNetOfCPEQ.h"
#include "kernel/continuity/KrxSmoothGn.h"
#include "kernel/continuity/KrxSurfSmoothBaseEQ.h"
#include "kernel/continuity/tests/KrxEquationTestSupport.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceCurvature.h"

namespace {

using krx_equation_test::MovedControlPoint;
using krx_equation_test::RowEntry;

// Weight expected on entries 1, 3 and 4 of the six curvature tensor values. A symmetric 3x3 tensor
// stores each off-diagonal value once; scaled by the square root of 2, the six squares add up to
// the squared sum of all nine entries, since (sqrt(2) t)^2 = 2 t^2.
constexpr double kSurfaceSmoothingEquationsSqrt2 = 1.4142135623730951;

// The inner values are fractions of [a, b], given in ascending order, and become simple knots.
// Both ends get the full multiplicity, so the surface meets its corner control points. The net has
// order + inner.size() control points in this direction: Knots(4, {0.3, 0.55}) has 6.
KrxKnotVector Knots(int order, std::vector<double> inner, double a = 0.0, double b = 1.0) {
    std::vector<double> knots = {a};
    std::vector<int> mult = {order};
    for (double k : inner) {
        knots.push_back(a + (b - a) * k);
        mult.push_back(1);
    }
    knots.push_back(b);
    mult.push_back(order);
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

// A curved, slightly irregular surface with control points near the Greville
// positions.
KrxNurbsDiPar CurvedSurface(const KrxKnotVector& ku, const KrxKnotVector& kv, unsigned seed, double noise = 0.05) {
    // The net depends on the seed alone, so two seeds on the same knots give two comparable
    // surfaces. Each control point takes three draws in a fixed order; adding or reordering a draw
    // changes every later point. The distribution may map the draws differently in another
    // standard library, so no test should rely on exact coordinates.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> net;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double u = ku.GetGrevilleAbscissa(i), v = kv.GetGrevilleAbscissa(j);
            net.push_back(u + noise * unit(rng));
            net.push_back(v + 0.2 * u + noise * unit(rng));
            net.push_back(0.4 * std::sin(2.0 * u) * std::cos(1.3 * v) + 0.3 * u * u + noise * unit(rng));
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

// Plain evaluation that the matrix entries and right-hand sides are compared with. P must have
// room for three values.
void Point(const KrxNurbsDiPar& s, double u, double v, double* P) {
    const double uv[2] = {u, v};
    s.EvaluateRaw(uv, true, true, P);
}


// The comparison is strict, so a column stored twice in one row fails as well as a wrong order. A
// row with no entry or a single one passes.
bool ColumnsAscending(const KrxSparseMatrix& m, int row) {
    for (int e = 1; e < m.GetRowEntryCount(row); ++e) {
        if (m.GetRowColumns(row)[e] <= m.GetRowColumns(row)[e - 1]) {
            return false;
        }
    }
    return true;
}

// Samples the target on the product grid: layer 0 of params holds u, layer 1 holds v, and points
// holds the target's point at exactly that pair. Rows built from both arrays therefore compare two
// surfaces at equal parameters, with no projection in between.
void FillGrid(const KrxNurbsDiPar& target, const std::vector<double>& us, const std::vector<double>& vs,
              Krx3AxesArray& params, Krx3AxesArray& points) {
    params.Resize(static_cast<int>(us.size()), static_cast<int>(vs.size()), 2, false);
    points.Resize(static_cast<int>(us.size()), static_cast<int>(vs.size()), 3, false);
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < vs.size(); ++j) {
            double P[3];
            Point(target, us[i], vs[j], P);
            params.Set(us[i], static_cast<int>(i), static_cast<int>(j), 0);
            params.Set(vs[j], static_cast<int>(i), static_cast<int>(j), 1);
            points.SetVector(P, static_cast<int>(i), static_cast<int>(j));
        }
    }
}

// Uneven but strictly ascending parameters: neighbours differ by at least 1 - 2 * 0.3 = 0.4 of an
// even step, so no sample is repeated.
std::vector<double> Spread(int n, double a, double b) {
    std::vector<double> out;
    for (int k = 0; k < n; ++k) {
        out.push_back(a + (b - a) * (k + 0.3 * std::sin(3.0 * k)) / (n - 1));
    }
    // The sine term also shifts the last value; with n = 5 it would end at about 0.96 of the
    // range. Setting both ends puts them exactly on the boundary. For n = 1 the quotient above is
    // 0/0, and these two lines replace it, leaving b.
    out.front() = a;
    out.back() = b;
    return out;
}

}  // namespace

// ---------------------------------------------------------------- point rows

TEST(KrxSurfSmoothBaseEQ, PointRowsAreTheNegatedBasisAndTheResidual) {
    const KrxKnotVector ku = Knots(4, {0.3, 0.55});
    const KrxKnotVector kv = Knots(3, {0.4});
    const KrxNurbsDiPar surface = CurvedSurface(ku, kv, 3);
    const KrxNurbsDiPar other = CurvedSurface(ku, kv, 4);
    Krx3AxesArray params, points;
    FillGrid(other, Spread(6, 0.0, 1.0), Spread(5, 0.0, 1.0), params, points);
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxSurfSmoothBaseEQ eq(&matrix, &rhs);
    int row = 0;
    eq.AddPointRows(&surface, &params, &points, row, 0, kinds);
    // Only interior samples of the 6 by 5 grid get rows: 4 by 3 samples with one row per
    // coordinate, 36 in all. The call advances row to the next free one.
    ASSERT_EQ(row, 3 * 4 * 3);
    const int nV = kv.GetNumberOfControlPoints();
    int r = 0;
    for (int i = 1; i < 5; ++i) {
        for (int j = 1; j < 4; ++j) {
            const double u = params.Get(i, j, 0), v = params.Get(i, j, 1);
            double S[3];
            Point(surface, u, v, S);
            for (int c = 0; c < 3; ++c, ++r) {
                EXPECT_EQ(kinds[r], 1);
                // A sample is touched by 4 * 3 basis functions (order 4 in u, order 3 in v), and
                // each row stores all three coordinates of those control points. Two thirds of the
                // 36 entries are therefore stored zeros, which is why the count of non-zero
                // entries below is bounded by 12.
                EXPECT_EQ(matrix.GetRowEntryCount(r), 4 * 3 * 3);
                EXPECT_TRUE(ColumnsAscending(matrix, r));
                // Both sides of the equation carry a minus sign: the entries are the negated basis
                // and this is the negated gap to the target. The solution is then the move to add
                // to the control points.
                EXPECT_NEAR(rhs[r], -(points.Get(i, j, c) - S[c]), 1e-14);
                // Every control coordinate: the entry is minus the change of
                // this coordinate of the surface point per unit move.
                int nonZero = 0;
                for (int pi = 0; pi < ku.GetNumberOfControlPoints(); ++pi) {
                    for (int pj = 0; pj < nV; ++pj) {
                        for (int pc = 0; pc < 3; ++pc) {
                            double M[3];
                            // The surface is not rational, so its points depend linearly on the
                            // control points. A full unit move gives the exact derivative, and the
                            // tolerance only has to cover rounding.
                            Point(MovedControlPoint(surface, pi, pj, pc, 1.0), u, v, M);
                            // Column layout shared by the equation sets in these tests: u index
                            // first, then v index, then coordinate. With nV = 4, the y coordinate
                            // of control point (2, 1) is column 3 * (2 * 4 + 1) + 1 = 28.
                            const double entry = RowEntry(matrix, r, 3 * (pi * nV + pj) + pc);
                            EXPECT_NEAR(entry, -(M[c] - S[c]), 1e-12);
                            nonZero += entry != 0.0;
                        }
                    }
                }
                EXPECT_LE(nonZero, 4 * 3);
            }
        }
    }
}

TEST(KrxSurfSmoothBaseEQ, SolvingThePointRowsReachesTheTargetSurface) {
    // Targets sampled from another surface on the same knots: the corrected
    // net is that surface's net.
    const KrxKnotVector ku = Knots(4, {0.5});
    const KrxKnotVector kv = Knots(4, {0.35, 0.7});
    const KrxNurbsDiPar surface = CurvedSurface(ku, kv, 8);
    const KrxNurbsDiPar target = CurvedSurface(ku, kv, 9);
    Krx3AxesArray params, points;
    // The 12 by 14 grid has 10 * 12 = 120 interior samples, so 360 rows meet 5 * 6 * 3 = 90
    // unknowns. The system is overdetermined but consistent, because the target lies in the same
    // spline space; that is what lets the solution be compared with the target's net itself.
    FillGrid(target, Spread(12, 0.0, 1.0), Spread(14, 0.0, 1.0), params, points);
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxSurfSmoothBaseEQ eq(&matrix, &rhs);
    int row = 0;
    eq.AddPointRows(&surface, &params, &points, row, 0, kinds);
    const int columns = 3 * ku.GetNumberOfControlPoints() * kv.GetNumberOfControlPoints();
    matrix.SetColumnCount(columns);
    // Every column is marked, since all control coordinates, boundary ones included, have to move
    // to reach the target net.
    std::vector<int> flags(static_cast<std::size_t>(columns), 1);
    std::vector<double> x(static_cast<std::size_t>(columns), 0.0);
    matrix.SolveSelected(rhs.data(), flags.data(), x.data(), nullptr, 0.0, true, 1e-14, 1e12, 2000);
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            double a[3], b[3];
            surface.GetControlPointRaw(i, j, a);
            target.GetControlPointRaw(i, j, b);
            for (int c = 0; c < 3; ++c) {
                // x holds corrections and not positions: it started at zero and is added to the
                // old control point.
                EXPECT_NEAR(a[c] + x[static_cast<std::size_t>(3 * (i * kv.GetNumberOfControlPoints() + j) + c)], b[c],
                            1e-8);
            }
        }
    }
}

TEST(KrxSurfSmoothBaseEQ, GridsWithoutInteriorSamplesGiveNoRows) {
    const KrxNurbsDiPar surface = CurvedSurface(Knots(4, {}), Knots(4, {}), 1);
    // Two samples in a direction are both boundary samples, and a single one leaves no interior
    // either, so each of these sizes has nothing to contribute.
    for (auto sizes : {std::pair<int, int>{2, 5}, {5, 2}, {1, 1}}) {
        Krx3AxesArray params, points;
        FillGrid(surface, Spread(sizes.first, 0.0, 1.0), Spread(sizes.second, 0.0, 1.0), params, points);
        KrxSparseMatrix matrix;
        std::vector<double> rhs;
        std::vector<int> kinds;
        KrxSurfSmoothBaseEQ eq(&matrix, &rhs);
        // Starting at 7 instead of 0 tells a counter left alone from one that was reset.
        int row = 7;
        eq.AddPointRows(&surface, &params, &points, row, 0, kinds);
        EXPECT_EQ(row, 7);
        eq.AddPointAndCurvatureRows(&surface, &params, &points, row, 0, kinds);
        EXPECT_EQ(row, 7);
    }
}

TEST(KrxSurfSmoothBaseEQ, CurvatureRowsVanishOnAPlaneAndStartCleared) {
    // A flat surface has the curvature tensor 0 everywhere: every curvature
    // right-hand side is 0 although the vector held other values before.
    const KrxKnotVector ku = Knots(4, {0.4, 0.6});
    const KrxKnotVector kv = Knots(4, {0.5});
    std::vector<double> net;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double u = ku.GetGrevilleAbscissa(i), v = kv.GetGrevilleAbscissa(j);
            const double x = u + 0.3 * u * u, y = v + 0.2 * u * v;
            // The third coordinate is a linear function of the first two, so all control points
            // lie in one plane and so does the surface. The quadratic terms keep the
            // parametrisation uneven: second derivatives are non-zero, yet the curvature must
            // still come out as 0.
            net.insert(net.end(), {x, y, 0.5 * x - 0.25 * y});
        }
    }
    const KrxNurbsDiPar plane(net, ku, kv, 3, false);
    Krx3AxesArray params, points;
    FillGrid(plane, Spread(6, 0.0, 1.0), Spread(5, 0.0, 1.0), params, points);
    KrxSparseMatrix matrix;
    // Longer than needed and filled with 99, so that a right-hand side which is added to instead
    // of set shows up as a value near 99.
    std::vector<double> rhs(500, 99.0);
    std::vector<int> kinds;
    KrxSurfSmoothBaseEQ eq(&matrix, &rhs);
    int row = 0;
    eq.AddPointAndCurvatureRows(&plane, &params, &points, row, 0, kinds);
    // The 4 by 3 interior samples have 21 rows each: 3 for the point, then 18 for the curvature,
    // 252 in all. Within a block the point rows come first, which the r % 21 test relies on.
    ASSERT_EQ(row, 21 * 4 * 3);
    for (int r = 0; r < row; ++r) {
        const bool point = r % 21 < 3;
        EXPECT_EQ(kinds[r], point ? 1 : 20) << r;
        EXPECT_NEAR(rhs[r], 0.0, 1e-12) << r;
        EXPECT_TRUE(ColumnsAscending(matrix, r));
        if (!point) {
            // Curvature entries come in whole coordinate triples, one triple per control point.
            EXPECT_EQ(matrix.GetRowEntryCount(r) % 3, 0);
            EXPECT_GT(matrix.GetRowEntryCount(r), 0);
        }
    }
    // Row 252 is the first one behind the block. Its old value must survive, so the call neither
    // clears nor shortens the rest of the vector.
    EXPECT_EQ(rhs[row], 99.0);
}

// ---------------------------------------------------------------- regularity rows

namespace {

// A net whose coordinates are given functions of the Greville offsets.
template <class F>
KrxNurbsDiPar NetOfPositions(const KrxKnotVector& ku, const KrxKnotVector& kv, F f, bool rational = false) {
    // The offsets start at 0 at the first control point, like the positions the equation set works
    // with. In the rational form a varying weight follows the three coordinates, which are not
    // multiplied by it; the test below expects the same right-hand sides with and without weights.
    std::vector<double> net;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double u = ku.GetGrevilleAbscissa(i) - ku.GetGrevilleAbscissa(0);
            const double v = kv.GetGrevilleAbscissa(j) - kv.GetGrevilleAbscissa(0);
            double p[3];
            f(u, v, p);
            net.insert(net.end(), p, p + 3);
            if (rational) {
                net.push_back(0.5 + 0.1 * i + 0.05 * j);
            }
        }
    }
    return KrxNurbsDiPar(net, ku, kv, rational ? 4 : 3, rational);
}

}  // namespace

TEST(KrxRegularNetOfCPEQ, FourByFourGivesTwelveRowsOfSixteen) {
    const KrxNurbsDiPar s = CurvedSurface(Knots(4, {}), Knots(4, {}), 5);
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxRegularNetOfCPEQ eq(&matrix, &rhs);
    // Two rows are taken as already used, so the block must be appended from row 2 on and end at
    // 14.
    int row = 2;
    eq.AddRegularityRows(&s, false, false, false, false, row, 0, kinds);
    EXPECT_EQ(row, 14);
    for (int r = 2; r < 14; ++r) {
        // One entry for each control point of the 4 by 4 block, all in the row's own coordinate.
        // The 12 rows are four third derivatives times three coordinates.
        EXPECT_EQ(matrix.GetRowEntryCount(r), 16);
        EXPECT_EQ(kinds[r], 10);
        EXPECT_TRUE(ColumnsAscending(matrix, r));
    }
    // Each 4 by 4 window of the net gives 12 rows, and a 7 by 5 net has (7 - 3) * (5 - 3) = 8
    // windows. With only 3 control points in one direction no window fits, hence 0.
    EXPECT_EQ(KrxRegularNetOfCPEQ::CountRegularityRows(7, 5), 12 * 4 * 2);
    EXPECT_EQ(KrxRegularNetOfCPEQ::CountRegularityRows(3, 9), 0);
}

TEST(KrxRegularNetOfCPEQ, ThirdDerivativesOfThePositionsAreMeasured) {
    const KrxKnotVector ku = Knots(4, {0.3, 0.5, 0.8});
    const KrxKnotVector kv = Knots(3, {0.25, 0.6});
    const int nU = ku.GetNumberOfControlPoints(), nV = kv.GetNumberOfControlPoints();
    // Quadratic nets: every right-hand side 0. x = u^3: the uuu rows of x
    // read 6 (right-hand side -6), every other row 0. y = u v^2: uvv rows.
    struct Case {
        void (*f)(double, double, double*);
        int op;       // operator with a non-zero value (-1: none)
        int coord;    // coordinate of that value
        double value; // right-hand side expected there
    };
    // Operators are numbered 0 to 3 for uuu, uuv, uvv and vvv. The mixed derivative of u v^2 is 2,
    // but its row expects 2 * sqrt(3): a mixed third derivative occurs three times in the full
    // set, and the root of 3 gives its square that weight. The sign is negative because the
    // right-hand side is what must be cancelled.
    const Case cases[] = {
        {[](double u, double v, double* p) { p[0] = 1 + u + 2 * v + u * u; p[1] = u * v - v * v; p[2] = 3 * u * v; },
         -1, 0, 0.0},
        {[](double u, double v, double* p) { p[0] = u * u * u; p[1] = v; p[2] = u * v; }, 0, 0, -6.0},
        {[](double u, double v, double* p) { p[0] = u; p[1] = u * v * v; p[2] = 0.0; }, 2, 1, -2.0 * 1.7320508075688772},
        {[](double u, double v, double* p) { p[0] = u; p[1] = v; p[2] = v * v * v; }, 3, 2, -6.0},
    };
    for (const Case& c : cases) {
        for (bool rational : {false, true}) {
            const KrxNurbsDiPar s = NetOfPositions(ku, kv, c.f, rational);
            KrxSparseMatrix matrix;
            std::vector<double> rhs;
            std::vector<int> kinds;
            KrxRegularNetOfCPEQ eq(&matrix, &rhs);
            int row = 0;
            // The four flags select Greville offsets as positions, the same values the net
            // functions were sampled at. With chord lengths the cubic nets would be measured
            // against other positions and would not give the round values above.
            eq.AddRegularityRows(&s, true, true, true, true, row, 0, kinds);
            ASSERT_EQ(row, 12 * (nU - 3) * (nV - 3));
            for (int r = 0; r < row; ++r) {
                // Rows of a window run by operator, then by coordinate. Row 19 is 7 within its
                // window: operator 7 / 3 = 2 and coordinate 19 % 3 = 1, the uvv row of y.
                const int op = (r % 12) / 3;
                const int coord = r % 3;
                const double expected = (op == c.op && coord == c.coord) ? c.value : 0.0;
                EXPECT_NEAR(rhs[r], expected, 1e-8) << "row " << r << " rational " << rational;
            }
        }
    }
}

TEST(KrxRegularNetOfCPEQ, PositionsFollowTheFlags) {
    const KrxKnotVector ku = Knots(4, {0.3, 0.5});
    const KrxKnotVector kv = Knots(4, {0.6});
    const KrxNurbsDiPar s = CurvedSurface(ku, kv, 12, 0.1);
    const int nU = ku.GetNumberOfControlPoints(), nV = kv.GetNumberOfControlPoints();
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxRegularNetOfCPEQ eq(&matrix, &rhs);
    int row = 0;
    eq.AddRegularityRows(&s, true, true, true, true, row, 0, kinds);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            double u, v;
            // The positions are state left behind by the last AddRegularityRows call, so this
            // query is only meaningful after it, and another call with other flags changes the
            // answer.
            eq.ComputePosition(i, j, u, v);
            EXPECT_NEAR(u, ku.GetGrevilleAbscissa(i) - ku.GetGrevilleAbscissa(0), 1e-14);
            EXPECT_NEAR(v, kv.GetGrevilleAbscissa(j) - kv.GetGrevilleAbscissa(0), 1e-14);
        }
    }
    // Chord lengths: cumulative, scaled to the Greville range.
    row = 0;
    eq.AddRegularityRows(&s, false, false, false, false, row, 0, kinds);
    const std::vector<double>& first = eq.GetUAlongFirstColumn();
    double total = 0.0;
    std::vector<double> chord = {0.0};
    for (int i = 1; i < nU; ++i) {
        double a[3], b[3];
        s.GetControlPointRaw(i - 1, 0, a);
        s.GetControlPointRaw(i, 0, b);
        total += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
        chord.push_back(total);
    }
    // Chord lengths are brought to the length of the Greville range, so the last position equals
    // that range whatever the size of the surface.
    const double range = ku.GetGrevilleAbscissa(nU - 1) - ku.GetGrevilleAbscissa(0);
    for (int i = 0; i < nU; ++i) {
        EXPECT_NEAR(first[i], chord[i] / total * range, 1e-13);
    }
    // Each position lies on both of its lines.
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            double u, v;
            eq.ComputePosition(i, j, u, v);
            // U and V are the ends of the first column and first row; the lines below are
            // interpolated over them.
            const double U = first[nU - 1], V = eq.GetVAlongFirstRow()[nV - 1];
            // A position is where two lines cross: one joins the u values of the first and last
            // column, the other the v values of the first and last row. Each coordinate depends on
            // the other, so the test checks both line equations instead of solving them. With U =
            // V = 1, b = 0.4, db = 0.1, e = 0.5 and de = 0, the crossing is u = 0.45, v = 0.5.
            const double b = first[i], db = eq.GetUAlongLastColumn()[i] - b;
            const double e = eq.GetVAlongFirstRow()[j], de = eq.GetVAlongLastRow()[j] - e;
            EXPECT_NEAR(u, b + db * v / V, 1e-12);
            EXPECT_NEAR(v, e + de * u / U, 1e-12);
        }
    }
}

TEST(KrxRegularNetOfCPEQ, RefreshedRightHandSidesMatchFreshRows) {
    const KrxKnotVector ku = Knots(4, {0.3, 0.5, 0.7});
    const KrxKnotVector kv = Knots(4, {0.5, 0.6});
    const KrxNurbsDiPar s = CurvedSurface(ku, kv, 13);
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxRegularNetOfCPEQ eq(&matrix, &rhs);
    int row = 0;
    eq.AddRegularityRows(&s, false, false, false, false, row, 0, kinds);
    const int count = row;
    // The rows ask the third derivatives of the corrected net to vanish:
    // after moving the net the refreshed right-hand side is -(row . net).
    KrxNurbsDiPar moved = MovedControlPoint(MovedControlPoint(s, 3, 2, 2, 0.3), 4, 3, 0, -0.2);
    // Only right-hand sides are refreshed here. They must fit the coefficients stored in the
    // matrix, although chord positions taken from the moved net would differ from those of the
    // first net.
    eq.UpdateRegularityRightHandSides(&moved, 0, 0, kinds);
    const int nV = kv.GetNumberOfControlPoints();
    for (int r = 0; r < count; ++r) {
        double sum = 0.0;
        for (int e = 0; e < matrix.GetRowEntryCount(r); ++e) {
            const int k = matrix.GetRowColumns(r)[e];
            double p[3];
            // Undoes the column layout: k % 3 is the coordinate, k / 3 the control point. With nV
            // = 6, column 64 is point 21, that is (3, 3), coordinate y.
            moved.GetControlPointRaw(k / 3 / nV, (k / 3) % nV, p);
            sum += matrix.GetRowValues(r)[e] * p[k % 3];
        }
        EXPECT_NEAR(rhs[r], -sum, 1e-12);
    }
}

TEST(KrxRegularNetOfCPEQ, ChordRows) {
    // A flat, evenly spaced net: every chord row vanishes on it.
    const KrxKnotVector ku = Knots(3, {0.5, 0.75});
    const KrxKnotVector kv = Knots(3, {0.5});
    const int nU = ku.GetNumberOfControlPoints(), nV = kv.GetNumberOfControlPoints();
    std::vector<double> net;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            net.insert(net.end(), {0.5 * i + 0.1 * j, 0.3 * j, 0.2 * i});
        }
    }
    const KrxNurbsDiPar grid(net, ku, kv, 3, false);
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxRegularNetOfCPEQ eq(&matrix, &rhs);
    int row = 0;
    eq.AddChordRows(&grid, row, 0, kinds);
    // Six rows for each inner control point and three for each cell of the net: 6 * 3 * 2 + 3 * 4
    // * 3 = 72 for this 5 by 4 net. The inner point rows come first, which cellRow below relies
    // on.
    ASSERT_EQ(row, 6 * (nU - 2) * (nV - 2) + 3 * (nU - 1) * (nV - 1));
    for (int r = 0; r < row; ++r) {
        EXPECT_EQ(kinds[r], 12);
        // Compared exactly, unlike the product with the net below, which may carry rounding: the
        // right-hand side has to be a plain zero and not a computed residual.
        EXPECT_EQ(rhs[r], 0.0);
        EXPECT_TRUE(ColumnsAscending(matrix, r));
        double sum = 0.0;
        for (int e = 0; e < matrix.GetRowEntryCount(r); ++e) {
            const int k = matrix.GetRowColumns(r)[e];
            sum += matrix.GetRowValues(r)[e] * net[static_cast<std::size_t>(k)];
        }
        EXPECT_NEAR(sum, 0.0, 1e-12) << r;
    }
    // Coincident control points give the capped weights.
    std::vector<double> collapsed(net.size(), 1.0);
    const KrxNurbsDiPar point(collapsed, ku, kv, 3, false);
    // Starting again at row 0 replaces the rows of the flat net, so the entries read below belong
    // to the collapsed one.
    row = 0;
    eq.AddChordRows(&point, row, 0, kinds);
    EXPECT_EQ(matrix.GetRowValues(0)[1], -1000.0);
    const int cellRow = 6 * (nU - 2) * (nV - 2);
    EXPECT_EQ(matrix.GetRowValues(cellRow)[0], 1000.0 * 0.5);
}

TEST(KrxRegularNetOfCPEQ, ClosestPointsOfLines) {
    const double A[3] = {0, 0, 0}, D[3] = {2, 0, 0}, B[3] = {0.5, -1, 1}, C[3] = {0.7, 3, 1.5};
    double s = 0, t = 0;
    // The arguments go around a quadrilateral: the first line runs from A to D and the second from
    // B to C, with s and t measured from A and from B. Passing the points pairwise would measure
    // other lines.
    KrxRegularNetOfCPEQ::ClosestPointsOfLines(A, B, C, D, s, t);
    double P[3], Q[3], d1[3], d2[3];
    for (int c = 0; c < 3; ++c) {
        P[c] = (1 - s) * A[c] + s * D[c];
        Q[c] = (1 - t) * B[c] + t * C[c];
        d1[c] = D[c] - A[c];
        d2[c] = C[c] - B[c];
    }
    // At the closest points the connecting vector is perpendicular to both directions, which
    // checks s and t without repeating the formula.
    const double w[3] = {P[0] - Q[0], P[1] - Q[1], P[2] - Q[2]};
    EXPECT_NEAR(w[0] * d1[0] + w[1] * d1[1] + w[2] * d1[2], 0.0, 1e-12);
    EXPECT_NEAR(w[0] * d2[0] + w[1] * d2[1] + w[2] * d2[2], 0.0, 1e-12);
    // Almost parallel lines: they really meet, but at s = t = -1e12, far outside the segments. The
    // expected answer is the middle of both, exactly 0.5, instead of such a far solution.
    const double E[3] = {0, 1, 0}, F[3] = {2, 1 + 1e-12, 0};
    KrxRegularNetOfCPEQ::ClosestPointsOfLines(A, E, F, D, s, t);
    EXPECT_EQ(s, 0.5);
    EXPECT_EQ(t, 0.5);
}

// ---------------------------------------------------------------- boundary rows

TEST(KrxSmoothGn, RowCountsAndEntryCounts) {
    const KrxKnotVector ku = Knots(4, {0.4, 0.7});
    const KrxKnotVector kv = Knots(3, {0.3, 0.5, 0.8});
    const KrxNurbsDiPar s = CurvedSurface(ku, kv, 17);
    const int nU = ku.GetNumberOfControlPoints(), nV = kv.GetNumberOfControlPoints();
    for (int order = 1; order <= 2; ++order) {
        KrxSparseMatrix matrix;
        std::vector<double> rhs;
        std::vector<int> kinds;
        KrxSmoothGn gn(&matrix, &rhs);
        gn.SetReference(&s);
        // The reference has to be set before its samples can be mapped onto the surface, and the
        // mapping precedes the rows that use it.
        ASSERT_TRUE(gn.UpdateEdgeParameters(&s));
        int row = 0;
        gn.AddBoundaryRows(&s, order, row, 0, kinds);
        // Order 1 asks for the normal only, three rows per sample; order 2 adds the six tensor
        // entries.
        const int perSample = order == 2 ? 9 : 3;
        // A side along n control points has 2 n - 2 samples with rows. Over four sides that is 4 *
        // (nU + nV - 2), here 40 samples, so 120 rows for order 1 and 360 for order 2.
        ASSERT_EQ(row, perSample * 4 * (nU + nV - 2));
        EXPECT_EQ(gn.CountBoundaryRows(&s, order), row);
        // U sides first (samples along v: 2 nV - 2 each), then the V sides.
        for (int r = 0; r < row; ++r) {
            const bool uSide = r < 2 * perSample * (2 * nV - 2);
            // The order along the side, not across it: a U side runs in v, which has order 3, and
            // a V side runs in u, which has order 4.
            const int other = uSide ? 3 : 4;
            const bool normal = (r % perSample) < 3;
            EXPECT_EQ(kinds[r], normal ? 4 : 5);
            // The normal depends on the two control point rings next to the side and the tensor on
            // three, each with three coordinates. That gives 18 and 27 entries on the U sides, 24
            // and 36 on the V sides.
            EXPECT_EQ(matrix.GetRowEntryCount(r), (normal ? 6 : 9) * other) << r;
            EXPECT_TRUE(ColumnsAscending(matrix, r));
            // The surface is its own reference: nothing to correct.
            EXPECT_NEAR(rhs[r], 0.0, 1e-9) << r;
        }
    }
}

TEST(KrxSmoothGn, EntriesAreDerivativesOfNormalAndTensor) {
    const KrxKnotVector ku = Knots(4, {0.4, 0.7});
    const KrxKnotVector kv = Knots(4, {0.5});
    const KrxNurbsDiPar s = CurvedSurface(ku, kv, 19);
    const KrxNurbsDiPar reference = CurvedSurface(ku, kv, 20, 0.08);
    const int nU = ku.GetNumberOfControlPoints(), nV = kv.GetNumberOfControlPoints();
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxSmoothGn gn(&matrix, &rhs);
    gn.SetReference(&reference);
    ASSERT_TRUE(gn.UpdateEdgeParameters(&s));
    int row = 0;
    gn.AddBoundaryRows(&s, 2, row, 0, kinds);
    // Check one sample on each of the four sides.
    struct Probe {
        int firstRow;
        double u, v;
    };
    // The sample lists include both corners, but corners get no rows, so two are taken off.
    const int uSideSamples = static_cast<int>(gn.GetSamplesVAtUStart().size()) - 2;
    const int vSideSamples = static_cast<int>(gn.GetSamplesUAtVStart().size()) - 2;
    // The sides follow in the order u = 0, u = 1, v = 0, v = 1. Because the first corner is
    // skipped, block k of a side belongs to sample k + 1: the first probe reads block 2 and sample
    // 3. With 8 and 10 samples per side the last probe is block 2 * 8 + 10 + 6 = 32.
    const Probe probes[] = {
        {9 * 2, 0.0, gn.GetSamplesVAtUStart()[3]},
        {9 * (uSideSamples + 4), 1.0, gn.GetSamplesVAtUEnd()[5]},
        {9 * (2 * uSideSamples + 1), gn.GetSamplesUAtVStart()[2], 0.0},
        {9 * (2 * uSideSamples + vSideSamples + 6), gn.GetSamplesUAtVEnd()[7], 1.0},
    };
    for (const Probe& p : probes) {
        double n0[3], T0[6];
        KrxSurfaceCurvature::NormalAndTensor(s, p.u, p.v, n0, T0);
        // Right-hand sides: the reference's normal and tensor at the mapped
        // boundary point minus the surface's.
        double P[3];
        Point(s, p.u, p.v, P);
        for (int e = 0; e < 9; ++e) {
            EXPECT_EQ(kinds[p.firstRow + e], e < 3 ? 4 : 5);
        }
        // Normal and tensor are not linear in the control points, so a small central difference is
        // needed here instead of a unit move.
        const double h = 1e-6;
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                for (int c = 0; c < 3; ++c) {
                    double n1[3], T1[6], n2[3], T2[6];
                    KrxSurfaceCurvature::NormalAndTensor(MovedControlPoint(s, i, j, c, h), p.u, p.v, n1, T1);
                    KrxSurfaceCurvature::NormalAndTensor(MovedControlPoint(s, i, j, c, -h), p.u, p.v, n2, T2);
                    const int column = 3 * (i * nV + j) + c;
                    for (int q = 0; q < 3; ++q) {
                        const double fd = (n1[q] - n2[q]) / (2 * h);
                        const double entry = RowEntry(matrix, p.firstRow + q, column);
                        // The normal rows act on the two rings nearest the
                        // side only; the third ring does not move the normal.
                        EXPECT_NEAR(entry, fd, 1e-6 * (1 + std::fabs(fd))) << i << " " << j << " " << c;
                    }
                    for (int q = 0; q < 6; ++q) {
                        const double f = (q == 1 || q == 3 || q == 4) ? kSurfaceSmoothingEquationsSqrt2 : 1.0;
                        const double fd = f * (T1[q] - T2[q]) / (2 * h);
                        const double entry = RowEntry(matrix, p.firstRow + 3 + q, column);
                        // Ten times looser than for the normal: the tensor uses second
                        // derivatives, in which the rounding of the difference weighs more.
                        EXPECT_NEAR(entry, fd, 1e-5 * (1 + std::fabs(fd))) << i << " " << j << " " << c << " q " << q;
                    }
                }
            }
        }
    }
}

TEST(KrxSmoothGn, MappingAndTargets) {
    // The reference is the surface moved slightly: its boundary samples map
    // to foot points on the surface's boundaries, and the right-hand sides
    // are the reference's normals and tensors minus the surface's there.
    const KrxKnotVector ku = Knots(4, {0.4, 0.7});
    const KrxKnotVector kv = Knots(4, {0.5});
    const KrxNurbsDiPar s = CurvedSurface(ku, kv, 23);
    const KrxNurbsDiPar reference = CurvedSurface(ku, kv, 24, 0.06);
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxSmoothGn gn(&matrix, &rhs);
    gn.SetReference(&reference);
    // Has to be a copy. UpdateEdgeParameters rewrites this list, and a reference would make before
    // and after the same values.
    const std::vector<double> before = gn.GetSamplesVAtUStart();
    ASSERT_TRUE(gn.UpdateEdgeParameters(&s));
    const std::vector<double>& after = gn.GetSamplesVAtUStart();
    // The corners are not projected; they keep their parameters exactly.
    EXPECT_EQ(after.front(), before.front());
    EXPECT_EQ(after.back(), before.back());
    int row = 0;
    gn.AddBoundaryRows(&s, 2, row, 0, kinds);
    for (std::size_t j = 1; j + 1 < after.size(); ++j) {
        // Foot point: the chord to the reference point is perpendicular to
        // the boundary curve u = 0 of the surface.
        double R[3], S[3], S2[3];
        Point(reference, 0.0, before[j], R);
        Point(s, 0.0, after[j], S);
        Point(s, 0.0, after[j] + 1e-6, S2);
        const double t[3] = {S2[0] - S[0], S2[1] - S[1], S2[2] - S[2]};
        const double d[3] = {R[0] - S[0], R[1] - S[1], R[2] - S[2]};
        const double tl = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        // The tangent is a difference over 1e-6 and therefore tiny. Without dividing by its length
        // the product would be below the tolerance whatever the angle.
        EXPECT_NEAR((d[0] * t[0] + d[1] * t[1] + d[2] * t[2]) / tl, 0.0, 1e-6);
        double nr[3], Tr[6], ns[3], Ts[6];
        // The two parameters must not be mixed up: the reference is read at its original sample,
        // the surface at the foot point found for it.
        KrxSurfaceCurvature::NormalAndTensor(reference, 0.0, before[j], nr, Tr);
        KrxSurfaceCurvature::NormalAndTensor(s, 0.0, after[j], ns, Ts);
        // The first corner has no rows, so sample 1 starts at row 0 and sample j at 9 * (j - 1).
        const int r = 9 * static_cast<int>(j - 1);
        for (int q = 0; q < 3; ++q) {
            EXPECT_NEAR(rhs[r + q], nr[q] - ns[q], 1e-9);
        }
        for (int q = 0; q < 6; ++q) {
            const double f = (q == 1 || q == 3 || q == 4) ? kSurfaceSmoothingEquationsSqrt2 : 1.0;
            EXPECT_NEAR(rhs[r + 3 + q], f * (Tr[q] - Ts[q]), 1e-7);
        }
    }
}

TEST(KrxSmoothGn, UnclampedSidesGiveNoRows) {
    const KrxKnotVector ku = Knots(4, {0.4, 0.7});
    const KrxKnotVector kv = Knots(4, {0.5});
    const KrxNurbsDiPar clamped = CurvedSurface(ku, kv, 29);
    const int nU = ku.GetNumberOfControlPoints(), nV = kv.GetNumberOfControlPoints();
    // The same net on knot vectors whose start (or end) knot has a
    // multiplicity below the order.
    auto open = [](std::vector<double> knots, std::vector<int> mult) {
        return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), mult.data());
    };
    // The asserted counts equal the sum of the multiplicities after the first knot: 1 + 1 + 4 = 6
    // here, whatever the start multiplicity is. A lower end multiplicity does cost control points,
    // so the vectors open at the end carry extra inner knots to fit the same net.
    const KrxKnotVector openU = open({0.0, 0.4, 0.7, 1.0}, {2, 1, 1, 4});
    const KrxKnotVector openV = open({0.0, 0.5, 1.0}, {2, 1, 4});
    const KrxKnotVector openUEnd = open({0.0, 0.2, 0.4, 0.6, 0.8, 1.0}, {4, 1, 1, 1, 1, 2});
    const KrxKnotVector openVEnd = open({0.0, 0.3, 0.5, 0.75, 1.0}, {4, 1, 1, 1, 2});
    ASSERT_EQ(openU.GetNumberOfControlPoints(), nU);
    ASSERT_EQ(openV.GetNumberOfControlPoints(), nV);
    ASSERT_EQ(openVEnd.GetNumberOfControlPoints(), nV);
    ASSERT_EQ(openUEnd.GetNumberOfControlPoints(), nU);
    std::vector<double> net;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            double p[3];
            clamped.GetControlPointRaw(i, j, p);
            net.insert(net.end(), p, p + 3);
        }
    }
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxSmoothGn gn(&matrix, &rhs);
    gn.SetReference(&clamped);
    // A U side is sampled along v, so its row count comes from nV: 3 * 8 = 24, against 3 * 10 = 30
    // for a V side.
    const int uSide = 3 * (2 * nV - 2);
    const int vSide = 3 * (2 * nU - 2);
    struct Case {
        KrxKnotVector u, v;
        int rows;
    };
    const Case cases[] = {{ku, kv, 2 * uSide + 2 * vSide},
                          {openU, kv, 2 * vSide},
                          {openUEnd, kv, uSide + 2 * vSide},
                          {ku, openV, 2 * uSide + vSide},
                          {ku, openVEnd, 2 * uSide + vSide}};
    for (const Case& c : cases) {
        // The same net on other knots is another surface, which does not matter here since only
        // row counts are compared.
        const KrxNurbsDiPar s(net, c.u, c.v, 3, false);
        int row = 0;
        gn.AddBoundaryRows(&s, 1, row, 0, kinds);
        EXPECT_EQ(row, c.rows);
        // The count must apply the same test for clamped sides as the call that adds the rows, or
        // storage planned from it would not fit.
        EXPECT_EQ(gn.CountBoundaryRows(&s, 1), c.rows);
    }
}

TEST(KrxSmoothGn, OwnBoundaryDataOfAnUnchangedSurfaceAsksForNothing) {
    const KrxKnotVector ku = Knots(4, {0.4, 0.7});
    const KrxKnotVector kv = Knots(3, {0.5});
    const KrxNurbsDiPar s = CurvedSurface(ku, kv, 31);
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    KrxSmoothGn gn(&matrix, &rhs);
    // Without a reference no row is added.
    int row = 0;
    gn.AddBoundaryRows(&s, 2, row, 0, kinds);
    EXPECT_EQ(row, 0);
    // Takes its targets from the surface passed in, so it works although no reference was set. All
    // four sides contribute, 9 * 4 * (6 + 4 - 2) = 288 rows.
    gn.AddOwnBoundaryRows(&s, 2, row, 0, kinds);
    EXPECT_EQ(row, 9 * 4 * (ku.GetNumberOfControlPoints() + kv.GetNumberOfControlPoints() - 2));
    for (int r = 0; r < row; ++r) {
        EXPECT_NEAR(rhs[r], 0.0, 1e-10);
    }
}

TEST(SurfaceSmoothingEquations, CollapsedEdgeGivesFiniteRows) {
    // The U start edge collapsed to one point: no chord length along the
    // first column and no tangent plane along that side.
    const KrxKnotVector ku = Knots(4, {0.3, 0.6});
    const KrxKnotVector kv = Knots(4, {0.5});
    KrxNurbsDiPar s = CurvedSurface(ku, kv, 37);
    const double pole[3] = {0.1, 0.2, 0.3};
    // Only the first row of control points is moved to the pole, so the rest of the net stays
    // regular.
    for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
        s.SetControlPointRaw(0, j, pole);
    }
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    int row = 0;
    KrxRegularNetOfCPEQ regular(&matrix, &rhs);
    regular.AddRegularityRows(&s, false, false, false, false, row, 0, kinds);
    for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
        // The chords between these coinciding points add up to 0 and cannot be scaled to a range.
        // The positions must fall back to Greville offsets even though the flags ask for chord
        // lengths.
        EXPECT_NEAR(regular.GetVAlongFirstRow()[j], kv.GetGrevilleAbscissa(j) - kv.GetGrevilleAbscissa(0), 1e-14);
    }
    KrxSmoothGn gn(&matrix, &rhs);
    gn.SetReference(&s);
    // The result is not asserted, unlike in the other tests: on a side of length zero the mapping
    // need not succeed, but the rows added afterwards must still be finite.
    gn.UpdateEdgeParameters(&s);
    gn.AddBoundaryRows(&s, 2, row, 0, kinds);
    Krx3AxesArray params, points;
    FillGrid(s, Spread(7, 0.0, 1.0), Spread(6, 0.0, 1.0), params, points);
    KrxSurfSmoothBaseEQ base(&matrix, &rhs);
    // The three equation sets share one matrix, one right-hand side and one running row, so the
    // loop below covers the rows of all of them.
    base.AddPointAndCurvatureRows(&s, &params, &points, row, 0, kinds);
    ASSERT_GT(row, 0);
    for (int r = 0; r < row; ++r) {
        EXPECT_TRUE(std::isfinite(rhs[r])) << r;
        for (int e = 0; e < matrix.GetRowEntryCount(r); ++e) {
            EXPECT_TRUE(std::isfinite(matrix.GetRowValues(r)[e])) << r;
        }
    }
}
