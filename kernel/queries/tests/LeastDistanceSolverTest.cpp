// The least-distance solver with equality, one-sided and two-sided rows and
// a free group, and its re-activation search. Results are checked against a
// brute-force enumeration of active sets (small cases), against the dual
// non-negative least-squares solver of the linear-algebra subsystem, and
// against the constraints themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/queries/KrxInEqSol.h"
#include "kernel/queries/KrxInEqSolSimp.h"

namespace {

using Vec = std::vector<double>;

struct Problem {
    int n = 0;
    int free = 0;
    int twoSided = 0;
    std::vector<Vec> eq;
    Vec eqRhs;
    std::vector<Vec> ineq;  // rows; the last twoSided are two-sided
    Vec lower;
    Vec upper;  // per two-sided row
};

KrxFullMatrix ToMatrix(const std::vector<Vec>& rows, int n) {
    KrxFullMatrix m(static_cast<int>(rows.size()), n);
    if (!rows.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (int j = 0; j < n; ++j) {
                m.Set(static_cast<int>(i), j, rows[i][j]);
            }
        }
    } else {
        m.Resize(0, n, false);
    }
    return m;
}

Vec Limits(const Problem& p) {
    Vec d = p.lower;
    d.insert(d.end(), p.upper.begin(), p.upper.end());
    return d;
}

int SolveNew(KrxInEqSol& solver, const Problem& p, Vec& x) {
    KrxFullMatrix e = ToMatrix(p.eq, p.n);
    KrxFullMatrix c = ToMatrix(p.ineq, p.n);
    const Vec d = Limits(p);
    x.assign(static_cast<std::size_t>(p.n), 0.0);
    return solver.Solve(&e, p.eqRhs.data(), &c, d.data(), p.twoSided, p.free, x.data(), false);
}

int SolveOld(const Problem& p, Vec& x) {
    KrxFullMatrix e = ToMatrix(p.eq, p.n);
    KrxFullMatrix c = ToMatrix(p.ineq, p.n);
    const Vec d = Limits(p);
    x.assign(static_cast<std::size_t>(p.n), 0.0);
    KrxLeastDistanceSolver solver;
    return solver.Solve(e, p.eqRhs.data(), c, d.data(), p.twoSided, p.free, x.data(), false);
}

double LeastDistanceSolverDot(const Vec& a, const Vec& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        s += a[i] * b[i];
    }
    return s;
}

double Penalised(const Problem& p, const Vec& x) {
    double s = 0.0;
    for (int i = p.free; i < p.n; ++i) {
        s += x[i] * x[i];
    }
    return s;
}

// Largest violation of any row by x.
double Violation(const Problem& p, const Vec& x) {
    double v = 0.0;
    for (std::size_t i = 0; i < p.eq.size(); ++i) {
        v = std::max(v, std::fabs(LeastDistanceSolverDot(p.eq[i], x) - p.eqRhs[i]));
    }
    const int m = static_cast<int>(p.ineq.size());
    for (int i = 0; i < m; ++i) {
        const double value = LeastDistanceSolverDot(p.ineq[i], x);
        v = std::max(v, p.lower[i] - value);
        const int t = i - (m - p.twoSided);
        if (t >= 0) {
            v = std::max(v, value - p.upper[t]);
        }
    }
    return v;
}

// Minimum-norm solution of M x = r by the normal equations (Gaussian
// elimination with partial pivoting); false when M M^T is singular.
bool MinimumNorm(const std::vector<Vec>& rows, const Vec& rhs, int n, Vec& x) {
    const int k = static_cast<int>(rows.size());
    std::vector<Vec> g(static_cast<std::size_t>(k), Vec(static_cast<std::size_t>(k) + 1));
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            g[i][j] = LeastDistanceSolverDot(rows[i], rows[j]);
        }
        g[i][k] = rhs[i];
    }
    for (int c = 0; c < k; ++c) {
        int best = c;
        for (int r = c + 1; r < k; ++r) {
            if (std::fabs(g[r][c]) > std::fabs(g[best][c])) {
                best = r;
            }
        }
        if (std::fabs(g[best][c]) < 1e-10) {
            return false;
        }
        std::swap(g[c], g[best]);
        for (int r = 0; r < k; ++r) {
            if (r != c) {
                const double f = g[r][c] / g[c][c];
                for (int j = c; j <= k; ++j) {
                    g[r][j] -= f * g[c][j];
                }
            }
        }
    }
    x.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < k; ++i) {
        const double lambda = g[i][k] / g[i][i];
        for (int j = 0; j < n; ++j) {
            x[j] += lambda * rows[i][j];
        }
    }
    return true;
}

// The nearest feasible point to the origin (no free group): the smallest of
// the minimum-norm points of every face (each subset of inequality sides
// held as equalities) that is feasible. Returns false when none is.
bool BruteForce(const Problem& p, Vec& best) {
    const int m = static_cast<int>(p.ineq.size());
    std::vector<Vec> sides;
    Vec sideRhs;
    std::vector<int> owner;
    for (int i = 0; i < m; ++i) {
        sides.push_back(p.ineq[i]);
        sideRhs.push_back(p.lower[i]);
        owner.push_back(i);
        const int t = i - (m - p.twoSided);
        if (t >= 0) {
            sides.push_back(p.ineq[i]);
            sideRhs.push_back(p.upper[t]);
            owner.push_back(i);
        }
    }
    const int s = static_cast<int>(sides.size());
    double bestNorm = 1e300;
    for (int mask = 0; mask < (1 << s); ++mask) {
        std::vector<Vec> rows = p.eq;
        Vec rhs = p.eqRhs;
        for (int i = 0; i < s; ++i) {
            if (mask & (1 << i)) {
                rows.push_back(sides[i]);
                rhs.push_back(sideRhs[i]);
            }
        }
        if (static_cast<int>(rows.size()) > p.n) {
            continue;
        }
        Vec x;
        if (!MinimumNorm(rows, rhs, p.n, x)) {
            continue;
        }
        if (Violation(p, x) > 1e-9) {
            continue;
        }
        const double norm = LeastDistanceSolverDot(x, x);
        if (norm < bestNorm) {
            bestNorm = norm;
            best = x;
        }
    }
    return bestNorm < 1e300;
}

Vec UnitRow(std::mt19937& rng, int n) {
    std::normal_distribution<double> normal(0.0, 1.0);
    Vec r(static_cast<std::size_t>(n));
    for (double& v : r) {
        v = normal(rng);
    }
    const double s = std::sqrt(LeastDistanceSolverDot(r, r));
    for (double& v : r) {
        v /= s;
    }
    return r;
}

Problem RandomProblem(std::mt19937& rng, int n, int k, int m, int twoSided, int free) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Problem p;
    p.n = n;
    p.free = free;
    p.twoSided = twoSided;
    // Limits around a known feasible point keep the problem feasible.
    Vec z(static_cast<std::size_t>(n));
    for (double& v : z) {
        v = 2.0 * u(rng);
    }
    for (int i = 0; i < k; ++i) {
        p.eq.push_back(UnitRow(rng, n));
        p.eqRhs.push_back(LeastDistanceSolverDot(p.eq.back(), z));
    }
    for (int i = 0; i < m; ++i) {
        p.ineq.push_back(UnitRow(rng, n));
        const double value = LeastDistanceSolverDot(p.ineq.back(), z);
        p.lower.push_back(value - 0.5 * (u(rng) + 1.0));
    }
    for (int t = 0; t < twoSided; ++t) {
        const int i = m - twoSided + t;
        p.upper.push_back(LeastDistanceSolverDot(p.ineq[i], z) + 0.3 * (u(rng) + 1.0));
    }
    return p;
}

TEST(LeastDistanceSolver, MatchesTheBruteForceEnumerationOfActiveSets) {
    std::mt19937 rng(20261217);
    struct Shape {
        int n, k, m, twoSided;
    };
    const Shape shapes[] = {{2, 0, 3, 0}, {3, 0, 4, 0}, {3, 1, 3, 0}, {4, 1, 4, 2},
                            {4, 2, 3, 1}, {5, 0, 6, 2}, {5, 2, 5, 3}, {3, 0, 5, 5}};
    int compared = 0;
    int removals = 0;
    int searches = 0;
    KrxInEqSol solver;
    for (const Shape& shape : shapes) {
        for (int trial = 0; trial < 25; ++trial) {
            Problem p = RandomProblem(rng, shape.n, shape.k, shape.m, shape.twoSided, 0);
            Vec expected;
            ASSERT_TRUE(BruteForce(p, expected));
            Vec x;
            const int result = SolveNew(solver, p, x);
            ASSERT_GE(result, 0) << "n " << shape.n << " trial " << trial;
            EXPECT_LT(Violation(p, x), 1e-9);
            for (int i = 0; i < p.n; ++i) {
                EXPECT_NEAR(x[i], expected[i], 1e-8) << "n " << shape.n << " trial " << trial;
            }
            // The active rows reported hold with equality.
            std::vector<unsigned char> flags(p.ineq.size());
            EXPECT_EQ(solver.GetActiveFlags(flags.data()), result);
            const int m = static_cast<int>(p.ineq.size());
            for (int i = 0; i < m; ++i) {
                if (!flags[i]) {
                    continue;
                }
                const double value = LeastDistanceSolverDot(p.ineq[i], x);
                const int t = i - (m - p.twoSided);
                const double target = t >= 0 && solver.IsUpperSideActive(t) ? p.upper[t] : p.lower[i];
                EXPECT_NEAR(value, target, 1e-9);
            }
            removals += solver.GetRemovalCount();
            searches += solver.GetSearchCount();
            ++compared;
        }
    }
    EXPECT_EQ(compared, 200);
    // The cases exercise removals and the re-activation search too.
    EXPECT_GT(removals, 0);
    EXPECT_GT(searches, 0);
}

TEST(LeastDistanceSolver, AgreesWithThePresentSolverWithAndWithoutAFreeGroup) {
    std::mt19937 rng(77);
    struct Shape {
        int n, k, m, twoSided, free;
    };
    const Shape shapes[] = {{6, 0, 8, 0, 0}, {6, 2, 8, 3, 0}, {8, 0, 10, 2, 3},
                            {8, 2, 10, 4, 3}, {12, 3, 20, 5, 5}, {10, 1, 6, 0, 4}};
    KrxInEqSol solver;
    for (const Shape& shape : shapes) {
        for (int trial = 0; trial < 15; ++trial) {
            Problem p = RandomProblem(rng, shape.n, shape.k, shape.m, shape.twoSided, shape.free);
            Vec x, y;
            const int result = SolveNew(solver, p, x);
            ASSERT_GE(SolveOld(p, y), 0);
            ASSERT_GE(result, 0) << "shape n " << shape.n << " trial " << trial;
            EXPECT_LT(Violation(p, x), 1e-9);
            // The penalised norm is the objective; with a free group the
            // free coordinates are not unique.
            EXPECT_NEAR(Penalised(p, x), Penalised(p, y), 1e-8 * (1.0 + Penalised(p, y)))
                << "shape n " << shape.n << " trial " << trial;
            if (shape.free == 0) {
                for (int i = 0; i < p.n; ++i) {
                    EXPECT_NEAR(x[i], y[i], 1e-7);
                }
            }
        }
    }
}

TEST(LeastDistanceSolver, EdgeCasesOfTheActiveSetMethod) {
    KrxInEqSol solver;
    Vec x;
    {
        // No inequality rows: the minimum-norm point of the equalities.
        Problem p;
        p.n = 3;
        p.eq = {{1.0, 1.0, 0.0}};
        p.eqRhs = {2.0};
        EXPECT_EQ(SolveNew(solver, p, x), 0);
        EXPECT_NEAR(x[0], 1.0, 1e-14);
        EXPECT_NEAR(x[1], 1.0, 1e-14);
        EXPECT_NEAR(x[2], 0.0, 1e-14);
    }
    {
        // Nothing violated: x = 0.
        Problem p;
        p.n = 2;
        p.ineq = {{1.0, 0.0}};
        p.lower = {-1.0};
        EXPECT_EQ(SolveNew(solver, p, x), 0);
        EXPECT_EQ(x[0], 0.0);
        EXPECT_EQ(x[1], 0.0);
    }
    {
        // One violated unit row: x is the row times its limit.
        Problem p;
        p.n = 3;
        const double s = 1.0 / std::sqrt(3.0);
        p.ineq = {{s, s, s}};
        p.lower = {2.0};
        EXPECT_EQ(SolveNew(solver, p, x), 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(x[i], 2.0 * s, 1e-14);
        }
    }
    {
        // Two parallel violated rows: the larger limit is active.
        Problem p;
        p.n = 2;
        p.ineq = {{0.0, 1.0}, {0.0, 1.0}};
        p.lower = {1.0, 3.0};
        EXPECT_EQ(SolveNew(solver, p, x), 1);
        EXPECT_NEAR(x[1], 3.0, 1e-14);
        unsigned char flags[2];
        solver.GetActiveFlags(flags);
        EXPECT_EQ(flags[0], 0);
        EXPECT_EQ(flags[1], 1);
    }
    {
        // A two-sided row whose value lies above its upper limit.
        Problem p;
        p.n = 2;
        p.twoSided = 1;
        p.eq = {{1.0, 0.0}};
        p.eqRhs = {5.0};
        const double s = 1.0 / std::sqrt(2.0);
        p.ineq = {{s, s}};
        p.lower = {-1.0};
        p.upper = {1.0};
        EXPECT_EQ(SolveNew(solver, p, x), 1);
        EXPECT_TRUE(solver.IsUpperSideActive(0));
        EXPECT_NEAR(s * x[0] + s * x[1], 1.0, 1e-13);
        EXPECT_NEAR(x[0], 5.0, 1e-13);
    }
    {
        // Inconsistent equalities.
        Problem p;
        p.n = 2;
        p.eq = {{1.0, 0.0}, {1.0, 0.0}};
        p.eqRhs = {0.0, 1.0};
        EXPECT_EQ(SolveNew(solver, p, x), -1);
    }
    {
        // a and -a with limits that almost agree: both corrected by half of
        // the gap, a fixed, -a not added.
        Problem p;
        p.n = 2;
        p.ineq = {{1.0, 0.0}, {-1.0, 0.0}};
        const double gap = 4e-4;
        p.lower = {0.5, -0.5 + gap};
        EXPECT_EQ(SolveNew(solver, p, x), 1);
        EXPECT_TRUE(solver.IsFixed(0));
        EXPECT_NEAR(solver.GetAdjustedLimits()[0], 0.5 - gap / 2, 1e-14);
        EXPECT_NEAR(solver.GetAdjustedLimits()[1], -0.5 + gap / 2, 1e-14);
        EXPECT_NEAR(x[0], 0.5 - gap / 2, 1e-13);
        unsigned char flags[2];
        solver.GetActiveFlags(flags);
        EXPECT_EQ(flags[0], 1);
        // A gap of 1 cannot be closed.
        p.lower = {0.5, 0.5};
        EXPECT_EQ(SolveNew(solver, p, x), -1);
    }
    {
        // A free group of two coordinates meets two violated rows that reach
        // into it with free coordinates only.
        Problem p;
        p.n = 5;
        p.free = 2;
        const double s = 1.0 / std::sqrt(3.0);
        p.ineq = {{s, 0.0, s, s, 0.0}, {0.0, s, 0.0, s, s}};
        p.lower = {1.0, 2.0};
        EXPECT_GE(SolveNew(solver, p, x), 1);
        EXPECT_LT(Violation(p, x), 1e-12);
        for (int i = 2; i < 5; ++i) {
            EXPECT_NEAR(x[i], 0.0, 1e-12);
        }
    }
    {
        // An equality without any free part beside a free group: it takes a
        // penalised coordinate, the rows with a free part take free ones.
        Problem p;
        p.n = 4;
        p.free = 2;
        p.eq = {{0.0, 0.0, 1.0, 0.0}};
        p.eqRhs = {0.5};
        const double s = 1.0 / std::sqrt(2.0);
        p.ineq = {{0.0, 0.0, 0.0, 1.0}, {s, 0.0, s, 0.0}};
        p.lower = {1.0, 3.0 * s};
        EXPECT_EQ(SolveNew(solver, p, x), 2);
        EXPECT_LT(Violation(p, x), 1e-12);
        EXPECT_NEAR(x[2], 0.5, 1e-13);
        EXPECT_NEAR(x[3], 1.0, 1e-13);
        EXPECT_NEAR(x[0], 2.5, 1e-12);
    }
    {
        // A row without any free part while a free group exists is met with
        // the penalised coordinates, not treated as dependent.
        Problem p;
        p.n = 3;
        p.free = 1;
        p.ineq = {{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}};
        p.lower = {2.0, 3.0};
        EXPECT_EQ(SolveNew(solver, p, x), 2);
        EXPECT_NEAR(x[0], 3.0, 1e-13);
        EXPECT_NEAR(x[1], 2.0, 1e-13);
        EXPECT_NEAR(x[2], 0.0, 1e-13);
    }
}

TEST(LeastDistanceSolver, RepeatedSolvesAndBadValues) {
    std::mt19937 rng(5);
    Problem p = RandomProblem(rng, 7, 2, 9, 3, 2);
    KrxInEqSol solver;
    Vec x1, x2;
    const int r1 = SolveNew(solver, p, x1);
    // Something else in between must leave no trace.
    Problem other = RandomProblem(rng, 4, 1, 3, 0, 0);
    Vec scratch;
    SolveNew(solver, other, scratch);
    const int r2 = SolveNew(solver, p, x2);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(x1, x2);

    Problem bad = p;
    bad.lower[3] = std::nan("");
    EXPECT_EQ(SolveNew(solver, bad, x1), -1);
    for (double v : x1) {
        EXPECT_EQ(v, 0.0);
    }
    bad = p;
    bad.ineq[1][2] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SolveNew(solver, bad, x1), -1);
}

// ------------------------------------------------------------ search

TEST(ReactivationSearch, SingleRowsAndASatisfiedNeighbour) {
    KrxInEqSolSimp search;
    int order[3];
    {
        KrxFullMatrix rows(1, 2);
        rows.Set(0, 0, 1.0);
        rows.Set(0, 1, 0.0);
        double values[1] = {-0.5};
        EXPECT_EQ(search.Search(rows, values, 0, order, 1e-12, false), 0);
        EXPECT_EQ(order[0], 0);
    }
    {
        KrxFullMatrix rows(1, 2);
        rows.Set(0, 0, 0.6);
        rows.Set(0, 1, 0.8);
        double values[1] = {2.0};
        EXPECT_EQ(search.Search(rows, values, 0, order, 1e-12, false), 1);
        EXPECT_NEAR(values[0] * rows.Get(0, 0), 2.0, 1e-14);  // y = value / diagonal
        EXPECT_NEAR(std::fabs(rows.Get(0, 0)), 1.0, 1e-14);
    }
    {
        // Adding the more violated row satisfies the other one.
        KrxFullMatrix rows(2, 2);
        const double s = 1.0 / std::sqrt(2.0);
        rows.Set(0, 0, s);
        rows.Set(0, 1, s);
        rows.Set(1, 0, 1.0);
        rows.Set(1, 1, 0.0);
        double values[2] = {0.5, 2.0};
        EXPECT_EQ(search.Search(rows, values, 0, order, 1e-12, false), 1);
        EXPECT_EQ(order[0], 1);
        EXPECT_LE(values[1], 0.0);
    }
}

TEST(ReactivationSearch, FindsTheNearestPointOfTheTestRowsAndVisitsNoSubsetTwice) {
    // Random sets of test rows: the entered subsets never repeat, and the
    // accepted rows give the nearest point to the origin of all test rows
    // (brute force over every face), which violates none of them.
    KrxInEqSolSimp search;
    std::mt19937 rng(11);
    std::normal_distribution<double> normal(0.0, 1.0);
    int backtracked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int k = 2 + trial % 6;
        const int e = 2 + trial % 4;
        Problem p;
        p.n = e;
        KrxFullMatrix rows(k, e);
        for (int i = 0; i < k; ++i) {
            Vec row = UnitRow(rng, e);
            for (int j = 0; j < e; ++j) {
                rows.Set(i, j, row[j]);
            }
            p.ineq.push_back(row);
        }
        Vec values(static_cast<std::size_t>(k));
        for (double& v : values) {
            v = normal(rng);
        }
        p.lower = values;
        Vec nearest;
        if (!BruteForce(p, nearest)) {
            continue;
        }
        std::vector<int> order(static_cast<std::size_t>(k));
        const int r = search.Search(rows, values.data(), 0, order.data(), 1e-12, false);
        const auto& entered = search.GetEnteredSubsets();
        EXPECT_EQ(std::set<std::uint64_t>(entered.begin(), entered.end()).size(), entered.size())
            << "trial " << trial;
        if (static_cast<int>(entered.size()) > r) {
            ++backtracked;
        }
        // The point has the first r values in the factor's (orthogonal)
        // coordinates: its norm is the nearest distance.
        double norm = 0.0;
        for (int j = 0; j < r; ++j) {
            norm += values[j] * values[j];
        }
        EXPECT_NEAR(norm, LeastDistanceSolverDot(nearest, nearest), 1e-8 * (1.0 + norm)) << "trial " << trial;
        for (int q = r; q < k; ++q) {
            EXPECT_LE(values[q], 1e-12) << "trial " << trial;
        }
    }
    EXPECT_GT(backtracked, 0);
}

}  // namespace
