// (a) The search-space Levenberg-Marquardt solver used without constraints
// (all variables searched, non-linear residuals only) against Eigen's
// LevenbergMarquardt (unsupported NonLinearOptimization module) on
// Rosenbrock, Powell's singular function and Freudenstein-Roth, each from
// the same start with analytic Jacobians on both sides. Freudenstein-Roth has
// a local minimum |f|^2 = 48.98 near (11.41, -0.897) beside its zero at
// (5, 4); it runs from (0.5, -2) and from (6, 3).
// (b) The constrained least-squares solve on fitting-sized problems: the
// least-distance stage on the primal active-set solver (KrxInEqSol) and on
// the dual non-negative least-squares solver kept as a reference
// (KrxLeastDistanceSolver), on the same transformed rows.
// After the runs the tables give the minima reached and the time ratios
// (fastest repetition of each side; run with --benchmark_repetitions=5).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unsupported/Eigen/NonLinearOptimization>
#include <vector>

#include "kernel/fitting/KrxSolveNLCst.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/queries/KrxInEqSol.h"

namespace {

// ---------------------------------------------------------------- test functions

struct TestFunction {
    // Part of the key under which the minima and codes are kept, so it has to differ between
    // entries, even between two that share the same functions.
    const char* name;
    int m;
    int n;
    std::vector<double> start;
    void (*f)(const double* x, double* out);
    void (*jacobian)(const double* x, double* out);  // m x n, row-major
};

// Both residuals vanish at (1, 1). At the start (-1.2, 1) they are 10 * (1 - 1.44) = -4.4 and 2.2,
// so |f|^2 begins at 24.2.
void RosenbrockF(const double* x, double* f) {
    f[0] = 10.0 * (x[1] - x[0] * x[0]);
    f[1] = 1.0 - x[0];
}
void RosenbrockJ(const double* x, double* j) {
    j[0] = -20.0 * x[0];
    j[1] = 10.0;
    j[2] = -1.0;
    j[3] = 0.0;
}
// The zero is at the origin, where the two squared residuals also have zero gradients. The
// Jacobian therefore loses rank at the solution, which slows the last steps of a Gauss-Newton type
// method.
void PowellF(const double* x, double* f) {
    f[0] = x[0] + 10.0 * x[1];
    f[1] = std::sqrt(5.0) * (x[2] - x[3]);
    f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
    f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
}
void PowellJ(const double* x, double* j) {
    // Only 8 of the 16 entries are written below; the rest must be cleared because the caller's
    // buffer may hold anything.
    std::fill(j, j + 16, 0.0);
    j[0] = 1.0;
    j[1] = 10.0;
    j[6] = std::sqrt(5.0);
    j[7] = -std::sqrt(5.0);
    // Residual 2 is a * a, so its derivatives are 2a by x[1] and -4a by x[2]. At the start (3, -1,
    // 0, 1) a is -1, which gives -2 and 4.
    const double a = x[1] - 2.0 * x[2];
    j[9] = 2.0 * a;
    j[10] = -4.0 * a;
    const double b = x[0] - x[3];
    j[12] = 2.0 * std::sqrt(10.0) * b;
    j[15] = -2.0 * std::sqrt(10.0) * b;
}
// The cubics in x[1] are in Horner form. At (5, 4) the first gives -13 + 5 + (1 * 4 - 2) * 4 = 0
// and the second -29 + 5 + (5 * 4 - 14) * 4 = 0.
void FreudensteinF(const double* x, double* f) {
    f[0] = -13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1];
    f[1] = -29.0 + x[0] + ((x[1] + 1.0) * x[1] - 14.0) * x[1];
}
void FreudensteinJ(const double* x, double* j) {
    j[0] = 1.0;
    // Derivative of the expanded cubic 5y^2 - y^3 - 2y with y = x[1]; at y = 4 it is 40 - 48 - 2 =
    // -10.
    j[1] = 10.0 * x[1] - 3.0 * x[1] * x[1] - 2.0;
    j[2] = 1.0;
    j[3] = 3.0 * x[1] * x[1] + 2.0 * x[1] - 14.0;
}

// The position in this list is the benchmark argument, and PrintTable rebuilds the run names from
// it. An added entry also needs a higher bound in FunctionArgs, or it is never run and its row is
// skipped. The list is static, so references to its entries stay valid for the whole run.
const std::vector<TestFunction>& Functions() {
    static const std::vector<TestFunction> functions = {
        {"Rosenbrock", 2, 2, {-1.2, 1.0}, RosenbrockF, RosenbrockJ},
        {"PowellSingular", 4, 4, {3.0, -1.0, 0.0, 1.0}, PowellF, PowellJ},
        {"FreudensteinRoth_0.5_-2", 2, 2, {0.5, -2.0}, FreudensteinF, FreudensteinJ},
        {"FreudensteinRoth_6_3", 2, 2, {6.0, 3.0}, FreudensteinF, FreudensteinJ},
    };
    return functions;
}

// Evaluates the residuals again at the point reached, so that both solvers are judged by the same
// function and not by a norm they report themselves.
double SquaredNorm(const TestFunction& tf, const double* x) {
    std::vector<double> f(static_cast<std::size_t>(tf.m));
    tf.f(x, f.data());
    double s = 0.0;
    for (double v : f) {
        s += v * v;
    }
    return s;
}

// Ours: every variable searched (r = n), residuals only.
class Unconstrained : public KrxSolveNLCst {
public:
    explicit Unconstrained(const TestFunction& tf) : KrxSolveNLCst(tf.m, tf.n, tf.n, false), m_tf(tf) {}
    ~Unconstrained() = default;
    // With r = n the search variables are the variables themselves, so only the pointer is kept.
    // The residuals and the Jacobian are taken at this point, so this call has to come before them
    // and the array has to stay alive until they are done.
    void ProjectVariables(double* x) override { m_x = x; }
    void ComputeResiduals(double* f) override { m_tf.f(m_x, f); }
    // The Jacobian functions write row by row straight into the matrix's own storage, so this
    // relies on that storage being row-major.
    void ComputeResidualJacobian(KrxFullMatrix& j) override { m_tf.jacobian(m_x, j.GetData()); }

private:
    const TestFunction& m_tf;
    const double* m_x = nullptr;
};

struct EigenFunctor {
    using Scalar = double;
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;
    // Eigen reads these constants from the functor; Dynamic makes it take the sizes from inputs()
    // and values() at run time.
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
    const TestFunction* tf;
    int inputs() const { return tf->n; }
    int values() const { return tf->m; }
    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
        // The return value is a status for Eigen: a negative one would stop the minimisation, zero
        // lets it go on.
        tf->f(x.data(), f.data());
        return 0;
    }
    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& j) const {
        // The shared Jacobian functions write row-major, while Eigen::MatrixXd is column-major by
        // default, so the values go through a buffer and are copied by index.
        std::vector<double> v(static_cast<std::size_t>(tf->m) * tf->n);
        tf->jacobian(x.data(), v.data());
        for (int r = 0; r < tf->m; ++r) {
            for (int c = 0; c < tf->n; ++c) {
                j(r, c) = v[static_cast<std::size_t>(r) * tf->n + c];
            }
        }
        return 0;
    }
};

// Keys are "ours/" or "eigen/" followed by the function's name. Each run of a benchmark overwrites
// its entry, so the table shows the last one.
std::map<std::string, double> g_minimum;  // per run name: |f|^2 reached
std::map<std::string, int> g_code;

void BM_Ours(benchmark::State& state) {
    const TestFunction& tf = Functions()[static_cast<std::size_t>(state.range(0))];
    std::vector<double> x;
    int code = 0;
    for (auto _ : state) {
        // The solve leaves its result in x, so the start is restored each time; otherwise later
        // iterations would begin at the minimum and time almost nothing. The solver is made inside
        // the loop here as on Eigen's side, so both times include construction.
        x = tf.start;
        Unconstrained solver(tf);
        code = solver.Solve(x.data());
        benchmark::DoNotOptimize(x.data());
    }
    state.SetLabel(tf.name);
    g_minimum[std::string("ours/") + tf.name] = SquaredNorm(tf, x.data());
    g_code[std::string("ours/") + tf.name] = code;
    state.counters["f2"] = SquaredNorm(tf, x.data());
}

void BM_EigenLM(benchmark::State& state) {
    const TestFunction& tf = Functions()[static_cast<std::size_t>(state.range(0))];
    EigenFunctor functor{&tf};
    Eigen::VectorXd x(tf.n);
    int code = 0;
    for (auto _ : state) {
        for (int i = 0; i < tf.n; ++i) {
            x(i) = tf.start[i];
        }
        Eigen::LevenbergMarquardt<EigenFunctor> lm(functor);
        code = lm.minimize(x);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetLabel(tf.name);
    g_minimum[std::string("eigen/") + tf.name] = SquaredNorm(tf, x.data());
    g_code[std::string("eigen/") + tf.name] = code;
    state.counters["f2"] = SquaredNorm(tf, x.data());
}

// One argument for each entry of Functions(), in its order.
void FunctionArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < 4; ++i) {
        b->Arg(i);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Ours)->Apply(FunctionArgs);
BENCHMARK(BM_EigenLM)->Apply(FunctionArgs);

// ---------------------------------------------------------------- constrained least squares

// A fitting-sized constrained least-squares problem: m = 3n rows, four
// equalities, two-sided bounds on every fourth variable set inside the
// unconstrained solution's range so that about half bind, and n/10 general
// one-sided rows. The least-distance rows are those the constraint block
// hands to its solver.
struct LeastDistance {
    // Zero marks a cache entry that has not been built yet.
    int n = 0;
    KrxFullMatrix e;
    std::vector<double> eValues;
    KrxFullMatrix g;
    // One bound for each row of g, followed by twoSided further entries.
    std::vector<double> d;
    int twoSided = 0;
    int freeCount = 0;
};

// Builds the problem for size n once and hands the same one to both solvers. The benchmarks call
// it before their timed loops, so the construction is not measured. References into a std::map
// survive later insertions, so an earlier problem stays valid when another size is added.
const LeastDistance& GetLeastDistance(int n) {
    static std::map<int, LeastDistance> cache;
    LeastDistance& p = cache[n];
    if (p.n != 0) {
        return p;
    }
    // The seed depends only on n, so each size gives the same problem on every run. All random
    // values come from this one sequence: an added or moved draw changes everything drawn after
    // it.
    std::mt19937 gen(20261217u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int m = 3 * n;
    std::vector<double> a(static_cast<std::size_t>(m) * n), b(static_cast<std::size_t>(m));
    for (double& v : a) v = u(gen);
    for (double& v : b) v = 3.0 * u(gen);
    // The unconstrained solution, to place the bounds.
    KrxFullMatrix free(m, n, a.data());
    // SolveQR works in place: the right side goes in with m entries and the solution is read from
    // the first n.
    std::vector<double> x0(b);
    free.SolveQR(x0.data(), nullptr, true, nullptr);
    const int bounds = n / 4;
    const int general = std::max(1, n / 10);
    const int equalities = 4;
    // For n = 40 this is 4 equalities, 4 general rows and 10 bounds, 18 rows in all.
    const int k = equalities + general + bounds;
    KrxFullMatrix c(k, n);
    // The bound rows below set a single coefficient each and rely on the others being zero.
    c.SetZero();
    Krx2AxesArray limits(k, 2);
    int row = 0;
    for (int i = 0; i < equalities; ++i, ++row) {
        double value = 0.0;
        for (int j = 0; j < n; ++j) {
            c.Set(row, j, u(gen));
            value += c.Get(row, j) * x0[j];
        }
        // Equal lower and upper limits make the row an equality. The target lies 0.1 off the row's
        // value at x0, so the unconstrained solution violates it and the constraint has work to
        // do.
        limits.Set(value + 0.1, row, 0);
        limits.Set(value + 0.1, row, 1);
    }
    for (int i = 0; i < general; ++i, ++row) {
        double value = 0.0;
        for (int j = 0; j < n; ++j) {
            c.Set(row, j, u(gen));
            value += c.Get(row, j) * x0[j];
        }
        // The lower limit lies within 0.2 of the row's value at x0, on either side; where the draw
        // is positive, x0 violates the row.
        limits.Set(value + 0.2 * u(gen), row, 0);
        limits.Set(1e300, row, 1);
    }
    for (int i = 0; i < bounds; ++i, ++row) {
        // Takes variables 1, 5, 9 and so on; for n = 40 the last is 37, so the index stays below
        // n.
        const int j = 4 * i + 1;
        c.Set(row, j, 1.0);
        const double width = 0.1 + 0.2 * (u(gen) + 1.0);
        // The half-width lies between 0.1 and 0.5 and the centre is up to 0.5 away from x0. With
        // width 0.3 and a shift of 0.4 the range is x0 + 0.1 to x0 + 0.7, which leaves x0 outside;
        // with a shift of 0.2 it lies inside.
        const double centre = x0[j] + 0.5 * u(gen);
        limits.Set(centre - width, row, 0);
        limits.Set(centre + width, row, 1);
    }
    KrxLinearConstraints block;
    KrxFullMatrix work(m, n, a.data());
    block.SetScale(work.ComputeNorm());
    block.SetFromBounds(c, limits, 0);
    std::vector<double> x(b);
    // Run for its side effect: the transformed rows copied below are read from the block after
    // this solve, and the solution x itself is not kept.
    block.SolveFull(work, x.data());
    p.n = n;
    p.e = block.GetWorkEqualities();
    p.g = block.GetWorkInequalities();
    // The values are copied because the block ends with this function. The row counts come from
    // p.e, p.g and p.twoSided, so those have to be set before the arrays that use them.
    p.eValues.assign(block.GetWorkEqualityValues(), block.GetWorkEqualityValues() + p.e.GetRowCount());
    p.twoSided = block.GetTwoSidedCount();
    p.d.assign(block.GetWorkBounds(), block.GetWorkBounds() + p.g.GetRowCount() + p.twoSided);
    return p;
}

// Solutions and solver results by problem size, kept for the comparison in the second table.
std::map<int, std::vector<double>> g_newSolution;
std::map<int, std::vector<double>> g_oldSolution;
std::map<int, int> g_newActive;
std::map<int, int> g_oldActive;

void BM_InEqSol(benchmark::State& state) {
    const LeastDistance& p = GetLeastDistance(static_cast<int>(state.range(0)));
    // Made once outside the loop, as in BM_PresentLeastDistance, so construction is timed on
    // neither side.
    KrxInEqSol solver;
    std::vector<double> z(static_cast<std::size_t>(p.n));
    int result = 0;
    for (auto _ : state) {
        result = solver.Solve(&p.e, p.eValues.data(), &p.g, p.d.data(), p.twoSided, p.freeCount, z.data(), false);
        benchmark::DoNotOptimize(z.data());
    }
    g_newSolution[p.n] = z;
    g_newActive[p.n] = result;
    state.counters["active"] = result;
}

void BM_PresentLeastDistance(benchmark::State& state) {
    const LeastDistance& p = GetLeastDistance(static_cast<int>(state.range(0)));
    KrxLeastDistanceSolver solver;
    std::vector<double> z(static_cast<std::size_t>(p.n));
    int result = 0;
    for (auto _ : state) {
        // The same rows, bounds and counts as BM_InEqSol passes, so the two solutions can be
        // compared entry by entry.
        result = solver.Solve(p.e, p.eValues.data(), p.g, p.d.data(), p.twoSided, p.freeCount, z.data(), false);
        benchmark::DoNotOptimize(z.data());
    }
    g_oldSolution[p.n] = z;
    g_oldActive[p.n] = result;
    state.counters["active"] = result;
}

void FittingSizes(benchmark::internal::Benchmark* b) {
    // PrintTable goes through the same four sizes; a size added only here would run but not appear
    // in the table.
    for (int n : {40, 100, 200, 400}) {
        b->Arg(n);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_InEqSol)->Apply(FittingSizes);
BENCHMARK(BM_PresentLeastDistance)->Apply(FittingSizes);

// Joins the times the base class collected with the minima and solutions the benchmark bodies left
// in the maps, so the tables can only be printed after the runs.
class Reporter : public BenchTableReporter {
public:
    Reporter() : BenchTableReporter(Clock::Real, false) {}


    void PrintTable() const override {
        std::printf("\nUnconstrained: minimum |f|^2 reached and time (us), ours against Eigen LevenbergMarquardt\n");
        std::printf("%-26s %12s %12s %6s %5s %10s %10s %8s\n", "function", "ours |f|^2", "Eigen |f|^2",
                    "<=", "code", "ours", "Eigen", "ratio");
        for (std::size_t i = 0; i < Functions().size(); ++i) {
            const std::string name = Functions()[i].name;
            // The benchmark library names a run by function and argument, so the second function's
            // run is "BM_Ours/1".
            const std::string arg = "/" + std::to_string(i);
            const double* ours = FastestOf("BM_Ours" + arg);
            const double* peer = FastestOf("BM_EigenLM" + arg);
            const auto om = g_minimum.find("ours/" + name);
            const auto pm = g_minimum.find("eigen/" + name);
            // A run left out by a benchmark filter has no time and no minimum; its row is skipped.
            if (ours == nullptr || peer == nullptr || om == g_minimum.end() || pm == g_minimum.end()) {
                continue;
            }
            // "tol": higher than Eigen's, but with |f| below the residual
            // tolerance 1e-8 at which our minimiser stops by design.
            const bool noHigher = om->second <= pm->second * (1.0 + 1e-9) + 1e-20;
            // For example, |f|^2 = 1e-18 against 1e-30 gives |f| = 1e-9 and reads "tol", while
            // 1e-14 gives 1e-7 and reads "NO".
            const char* verdict = noHigher ? "yes" : (std::sqrt(om->second) < 1e-8 ? "tol" : "NO");
            std::printf("%-26s %12.4e %12.4e %6s %5d %10.2f %10.2f %8.2f\n", name.c_str(), om->second,
                        pm->second, verdict, g_code.at("ours/" + name), *ours, *peer,
                        *ours / *peer);
        }
        std::printf("\nLeast-distance stage of the constrained least-squares solve (us)\n");
        std::printf("%-6s %8s %8s %12s %12s %8s %12s\n", "n", "active", "present", "KrxInEqSol", "present",
                    "ratio", "max |dz|");
        for (int n : {40, 100, 200, 400}) {
            const double* ours = FastestOf("BM_InEqSol/" + std::to_string(n));
            const double* old = FastestOf("BM_PresentLeastDistance/" + std::to_string(n));
            if (ours == nullptr || old == nullptr || g_newSolution.count(n) == 0 || g_oldSolution.count(n) == 0) {
                continue;
            }
            // A least-distance problem has one minimiser, so two solvers that both reach it differ
            // only by rounding; a large value here means that they disagree.
            double difference = 0.0;
            for (std::size_t j = 0; j < g_newSolution.at(n).size(); ++j) {
                difference = std::max(difference, std::fabs(g_newSolution.at(n)[j] - g_oldSolution.at(n)[j]));
            }
            std::printf("%-6d %8d %8d %12.1f %12.1f %8.2f %12.2e\n", n, g_newActive.at(n), g_oldActive.at(n),
                        *ours, *old, *ours / *old, difference);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Reporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
