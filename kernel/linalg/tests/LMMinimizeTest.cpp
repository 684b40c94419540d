/*
 * Runs the Levenberg-Marquardt minimiser on small problems with known answers and checks the
 * result code, the point returned, the residuals reported and how often the function was called.
 * The problems are closures wrapped in a function object that counts calls, remembers the point of
 * the last evaluation and can ask for a stop after a set number of evaluations. A test builds the
 * object, sets any limit on it, hands its address to the minimiser and calls Minimize, which
 * overwrites the start vector with the result. Residuals and gradients are then recomputed through
 * side paths that leave the counters alone, so the minimiser's own figures are compared with
 * independent ones. A banded problem checks that one Jacobian matrix serves repeated runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"

namespace {

using Residuals = std::function<void(const double*, double*)>;
using Jacobian = std::function<void(const double*, double*)>;  // row-major m x n

// A test function from closures, with an optional analytic Jacobian, that
// records its calls and checks that the Jacobian is asked for at the point
// of the latest evaluation.
class LMMinimizeTestFunction : public KrxFunctionNM {
public:
    // An omitted Jacobian leaves m_j empty; ComputeJacobian tests for that and falls back to the
    // base class.
    LMMinimizeTestFunction(int m, int n, Residuals r, Jacobian j = nullptr)
        : KrxFunctionNM(m, n), m_r(std::move(r)), m_j(std::move(j)) {}
    KrxMatrix* CreateJacobianMatrix() override {
        ++created;
        return new KrxFullMatrix(GetResidualCount(), GetUnknownCount());
    }
    // The count goes up before it is compared, so interruptAfter = 1 trips during the very first
    // evaluation. The flag is raised only after the residuals are written, which means the
    // interrupted evaluation still delivers a complete vector.
    void Evaluate(const double* x, KrxNDVector& f) override {
        ++evaluations;
        last.assign(x, x + GetUnknownCount());
        m_r(x, f.GetData());
        if (interruptAfter > 0 && evaluations >= interruptAfter) {
            interrupted = true;
        }
    }
    // The comparison with the last evaluated point is exact, with no tolerance, and comes before
    // any fallback to the base class, so nothing the base does can affect it. The break limits the
    // count to one per call, however many coordinates differ.
    void ComputeJacobian(const double* x, KrxMatrix& jac) override {
        ++jacobians;
        for (int i = 0; i < GetUnknownCount(); ++i) {
            if (last.empty() || last[i] != x[i]) {
                ++jacobianAwayFromLastEvaluation;
                break;
            }
        }
        if (!m_j) {
            KrxFunctionNM::ComputeJacobian(x, jac);
            return;
        }
        // The closure fills a plain row-major array that is then copied entry by entry through
        // Set, so the closures need not know how the matrix stores its entries. With n = 2, row 2
        // and column 1 come from values[5].
        const int m = GetResidualCount();
        const int n = GetUnknownCount();
        std::vector<double> values(static_cast<size_t>(m * n));
        m_j(x, values.data());
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < n; ++c) {
                jac.Set(r, c, values[r * n + c]);
            }
        }
    }
    // Nothing in this class clears the flag, so once raised it holds for later runs on the same
    // object.
    bool IsInterrupted() override { return interrupted; }
    bool IsDone() override {
        return doneAfterEvaluations > 0 && evaluations >= doneAfterEvaluations;
    }

    // Calls the closure directly instead of Evaluate, so checking a result changes neither the
    // counters nor the remembered point, and cannot trip an interruption.
    std::vector<double> ResidualsAt(const std::vector<double>& x) {
        std::vector<double> f(static_cast<size_t>(GetResidualCount()));
        m_r(x.data(), f.data());
        return f;
    }
    // J^T f at x, from the analytic Jacobian.
    std::vector<double> GradientAt(const std::vector<double>& x) {
        // Needs an analytic Jacobian: calling an empty std::function throws
        // std::bad_function_call. For Rosenbrock at (-1.2, 1) the residuals are (-4.4, 2.2) and
        // the Jacobian rows (24, 10) and (-1, 0), which gives g = (-107.8, -44).
        const int m = GetResidualCount();
        const int n = GetUnknownCount();
        std::vector<double> f = ResidualsAt(x);
        std::vector<double> j(static_cast<size_t>(m * n));
        m_j(x.data(), j.data());
        std::vector<double> g(static_cast<size_t>(n), 0.0);
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < n; ++c) {
                g[c] += j[r * n + c] * f[r];
            }
        }
        return g;
    }

    int created = 0;
    int evaluations = 0;
    int jacobians = 0;
    int jacobianAwayFromLastEvaluation = 0;
    // For both limits 0 means off; otherwise they are evaluation numbers counted from 1, the start
    // point included. Set them before Minimize.
    int interruptAfter = 0;
    int doneAfterEvaluations = 0;
    bool interrupted = false;
    std::vector<double> last;

private:
    Residuals m_r;
    Jacobian m_j;
};

double LMMinimizeNorm(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) {
        s += x * x;
    }
    return std::sqrt(s);
}

std::vector<double> ToVector(const KrxNDVector& v) {
    return std::vector<double>(v.GetData(), v.GetData() + v.GetSize());
}

KrxNDVector FromValues(std::vector<double> values) {
    KrxNDVector v(static_cast<int>(values.size()), 0.0);
    for (size_t i = 0; i < values.size(); ++i) {
        v[static_cast<int>(i)] = values[i];
    }
    return v;
}

// The root is (1, 1). The Jacobian's determinant is 10 at every point, so the difficulty lies in
// the curved valley and not in a singular matrix.
LMMinimizeTestFunction LMMinimizeRosenbrock() {
    return LMMinimizeTestFunction(
        2, 2,
        [](const double* x, double* f) {
            f[0] = 10.0 * (x[1] - x[0] * x[0]);
            f[1] = 1.0 - x[0];
        },
        [](const double* x, double* j) {
            j[0] = -20.0 * x[0];
            j[1] = 10.0;
            j[2] = -1.0;
            j[3] = 0.0;
        });
}

// At the root, the origin, a and b are both 0, so the last two Jacobian rows vanish and the rank
// drops from 4 to 2. This covers convergence to a singular solution. From (3, -1, 0, 1) the
// squared residuals are 49 + 5 + 1 + 160 = 215.
LMMinimizeTestFunction LMMinimizePowellSingular() {
    return LMMinimizeTestFunction(
        4, 4,
        [](const double* x, double* f) {
            f[0] = x[0] + 10.0 * x[1];
            f[1] = std::sqrt(5.0) * (x[2] - x[3]);
            f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
            f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
        },
        [](const double* x, double* j) {
            const double s5 = std::sqrt(5.0), s10 = std::sqrt(10.0);
            const double a = x[1] - 2.0 * x[2], b = x[0] - x[3];
            const double rows[16] = {1, 10, 0, 0, 0, 0, s5, -s5, 0, 2 * a, -4 * a, 0,
                                     2 * s10 * b, 0, 0, -2 * s10 * b};
            std::copy(rows, rows + 16, j);
        });
}

LMMinimizeTestFunction LMMinimizeFreudensteinRoth() {
    return LMMinimizeTestFunction(
        2, 2,
        [](const double* x, double* f) {
            f[0] = -13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1];
            f[1] = -29.0 + x[0] + ((x[1] + 1.0) * x[1] - 14.0) * x[1];
        },
        [](const double* x, double* j) {
            j[0] = 1.0;
            j[1] = 10.0 * x[1] - 3.0 * x[1] * x[1] - 2.0;
            j[2] = 1.0;
            j[3] = 3.0 * x[1] * x[1] + 2.0 * x[1] - 14.0;
        });
}

// The root is (1e6, 2e-6), so the unknowns differ by a factor of 5e11 and a step length that
// treats them alike suits neither.
LMMinimizeTestFunction BrownBadlyScaled() {
    return LMMinimizeTestFunction(
        3, 2,
        [](const double* x, double* f) {
            f[0] = x[0] - 1e6;
            f[1] = x[1] - 2e-6;
            f[2] = x[0] * x[1] - 2.0;
        },
        [](const double* x, double* j) {
            j[0] = 1.0;
            j[1] = 0.0;
            j[2] = 0.0;
            j[3] = 1.0;
            j[4] = x[1];
            j[5] = x[0];
        });
}

// theta is an angle in turns. atan only covers a quarter turn either side of zero, so half a turn
// is added for negative x[0]: the start (-1, 0, 0) has theta = 0.5 and residuals (-50, 0, 0). The
// Jacobian divides by r2 and is undefined where x[0] and x[1] are both 0.
LMMinimizeTestFunction LMMinimizeHelicalValley() {
    return LMMinimizeTestFunction(
        3, 3,
        [](const double* x, double* f) {
            const double pi = std::acos(-1.0);
            double theta = std::atan(x[1] / x[0]) / (2.0 * pi);
            if (x[0] < 0.0) {
                theta += 0.5;
            }
            f[0] = 10.0 * (x[2] - 10.0 * theta);
            f[1] = 10.0 * (std::sqrt(x[0] * x[0] + x[1] * x[1]) - 1.0);
            f[2] = x[2];
        },
        [](const double* x, double* j) {
            const double pi = std::acos(-1.0);
            const double r2 = x[0] * x[0] + x[1] * x[1];
            const double r = std::sqrt(r2);
            j[0] = 100.0 * x[1] / (2.0 * pi * r2);
            j[1] = -100.0 * x[0] / (2.0 * pi * r2);
            j[2] = 10.0;
            j[3] = 10.0 * x[0] / r;
            j[4] = 10.0 * x[1] / r;
            j[5] = 0.0;
            j[6] = 0.0;
            j[7] = 0.0;
            j[8] = 1.0;
        });
}

// Fewer residuals than unknowns: a circle and a plane in three unknowns,
// solved along a whole curve.
LMMinimizeTestFunction Underdetermined() {
    return LMMinimizeTestFunction(
        2, 3,
        [](const double* x, double* f) {
            f[0] = x[0] * x[0] + x[1] * x[1] - 1.0;
            f[1] = x[0] - x[1] + 0.5 * x[2];
        },
        [](const double* x, double* j) {
            j[0] = 2.0 * x[0];
            j[1] = 2.0 * x[1];
            j[2] = 0.0;
            j[3] = 1.0;
            j[4] = -1.0;
            j[5] = 0.5;
        });
}

// Exponential model y = a exp(b t) fitted to data that it cannot match
// exactly: a least-squares problem with a non-zero minimum.
LMMinimizeTestFunction ExponentialFit() {
    // The table t appears in both closures and must stay the same in each, or the Jacobian no
    // longer belongs to the residuals. At t = 0 the derivative by x[1] is 0, so the first sample
    // only constrains x[0].
    return LMMinimizeTestFunction(
        6, 2,
        [](const double* x, double* f) {
            const double t[6] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5};
            const double y[6] = {1.1, 1.5, 2.9, 4.2, 7.8, 11.9};
            for (int i = 0; i < 6; ++i) {
                f[i] = x[0] * std::exp(x[1] * t[i]) - y[i];
            }
        },
        [](const double* x, double* j) {
            const double t[6] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5};
            for (int i = 0; i < 6; ++i) {
                j[2 * i] = std::exp(x[1] * t[i]);
                j[2 * i + 1] = x[0] * t[i] * std::exp(x[1] * t[i]);
            }
        });
}

struct ProblemCase {
    const char* name;
    // A factory instead of a ready object gives each case fresh counters and an empty last point.
    LMMinimizeTestFunction (*make)();
    std::vector<double> start;
};

}  // namespace

// Problems whose minimum is a zero residual: the minimiser must end at a point
// with a residual small against the start and a gradient close to zero, with
// a result code that reports convergence.
TEST(LMMinimize, StandardZeroResidualProblems) {
    const ProblemCase cases[] = {
        {"Rosenbrock", &LMMinimizeRosenbrock, {-1.2, 1.0}},
        {"HelicalValley", &LMMinimizeHelicalValley, {-1.0, 0.0, 0.0}},
        {"BrownBadlyScaled", &BrownBadlyScaled, {1.0, 1.0}},
        {"PowellSingular", &LMMinimizePowellSingular, {3.0, -1.0, 0.0, 1.0}},
        {"Underdetermined", &Underdetermined, {2.0, 1.0, 1.0}},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        LMMinimizeTestFunction f = c.make();
        KrxLMMinimize lm(&f);
        KrxNDVector x = FromValues(c.start);
        // The bounds scale with the start because the problems differ so much in size: the
        // residual limit is about 5e-6 for Rosenbrock (start norm 4.92) but about 1 for
        // BrownBadlyScaled (start norm about 1e6).
        const double startNorm = LMMinimizeNorm(f.ResidualsAt(c.start));
        const int code = lm.Minimize(x);
        const std::vector<double> found = ToVector(x);
        const std::vector<double> residual = f.ResidualsAt(found);
        // Codes 0 and 6 are shut out: the tests below get 0 from an exhausted iteration limit and
        // 6 from an interruption.
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 5);
        EXPECT_LT(LMMinimizeNorm(residual), 1e-6 * startNorm);
        EXPECT_LT(LMMinimizeNorm(f.GradientAt(found)), 1e-5 * startNorm);
        EXPECT_NEAR(lm.GetResidualSquaredNorm(), LMMinimizeNorm(residual) * LMMinimizeNorm(residual), 1e-12);
        EXPECT_EQ(f.jacobianAwayFromLastEvaluation, 0);
    }
}

TEST(LMMinimize, KnownMinimaAreReached) {
    {
        LMMinimizeTestFunction f = LMMinimizeRosenbrock();
        KrxLMMinimize lm(&f);
        KrxNDVector x = FromValues({-1.2, 1.0});
        EXPECT_EQ(lm.Minimize(x), 1);
        EXPECT_NEAR(x[0], 1.0, 1e-8);
        EXPECT_NEAR(x[1], 1.0, 1e-8);
    }
    {
        LMMinimizeTestFunction f = LMMinimizeHelicalValley();
        KrxLMMinimize lm(&f);
        KrxNDVector x = FromValues({-1.0, 0.0, 0.0});
        // The code is not checked here, since the test above runs the same problem from the same
        // start and does so.
        lm.Minimize(x);
        EXPECT_NEAR(x[0], 1.0, 1e-7);
        EXPECT_NEAR(x[1], 0.0, 1e-7);
        EXPECT_NEAR(x[2], 0.0, 1e-7);
    }
    {
        LMMinimizeTestFunction f = BrownBadlyScaled();
        KrxLMMinimize lm(&f);
        KrxNDVector x = FromValues({1.0, 1.0});
        lm.Minimize(x);
        // The tolerances follow the size of each unknown: 1e-3 on 1e6 is 1e-9 relative, 1e-12 on
        // 2e-6 is 5e-7 relative.
        EXPECT_NEAR(x[0], 1e6, 1e-3);
        EXPECT_NEAR(x[1], 2e-6, 1e-12);
    }
}

// Freudenstein-Roth has a global minimum 0 at (5, 4) and a local one with
// |f|^2 = 48.9842... near (11.41, -0.8968); from the standard start a
// Levenberg-Marquardt method ends at a stationary point, one of the two.
TEST(LMMinimize, FreudensteinRothEndsAtAStationaryPoint) {
    LMMinimizeTestFunction f = LMMinimizeFreudensteinRoth();
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({0.5, -2.0});
    const int code = lm.Minimize(x);
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 5);
    const std::vector<double> found = ToVector(x);
    const double value = lm.GetResidualSquaredNorm();
    const bool global = value < 1e-12;
    const bool local = std::fabs(value - 48.98425367924) < 1e-6;
    EXPECT_TRUE(global || local) << value;
    // Stationary: the gradient is small against |J| |f|.
    const double y = found[1];
    // These are the second-column entries of the problem's Jacobian. At the local minimum both are
    // about -13.381, so the two rows coincide and the matrix is singular; a square system can only
    // be stationary with a non-zero residual where that happens.
    const double j01 = 10.0 * y - 3.0 * y * y - 2.0;
    const double j11 = 3.0 * y * y + 2.0 * y - 14.0;
    // Frobenius norm; the 2.0 is the sum of the squares of the two ones in the first column.
    const double jacobianNorm = std::sqrt(2.0 + j01 * j01 + j11 * j11);
    // The 1e-300 keeps the bound above zero when the minimiser lands exactly on the root: the
    // gradient is then 0, and 0 < 0 would fail.
    EXPECT_LT(LMMinimizeNorm(f.GradientAt(found)), 1e-5 * jacobianNorm * (std::sqrt(value) + 1e-300)) << code;
    if (local) {
        EXPECT_NEAR(found[0], 11.4128, 1e-3);
        EXPECT_NEAR(found[1], -0.896805, 1e-5);
    }
}

TEST(LMMinimize, NonZeroResidualFitIsStationary) {
    LMMinimizeTestFunction f = ExponentialFit();
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({1.0, 0.0});
    const int code = lm.Minimize(x);
    EXPECT_GE(code, 2);
    EXPECT_LE(code, 5);
    const std::vector<double> found = ToVector(x);
    const double fnorm = LMMinimizeNorm(f.ResidualsAt(found));
    // Confirms that the data really are not matched, so the run ended at a non-zero minimum and
    // not at a root.
    EXPECT_GT(fnorm, 0.1);
    EXPECT_LT(LMMinimizeNorm(f.GradientAt(found)), 1e-5 * fnorm);
    // Nearby points are not better.
    for (int i = 0; i < 2; ++i) {
        // Each probe starts from a fresh copy and moves one unknown by 1e-3 either way. The 1e-12
        // slack absorbs rounding.
        for (double h : {-1e-3, 1e-3}) {
            std::vector<double> y = found;
            y[i] += h;
            EXPECT_GE(LMMinimizeNorm(f.ResidualsAt(y)), fnorm - 1e-12);
        }
    }
}

TEST(LMMinimize, ForwardDifferenceJacobianAlsoConverges) {
    // No Jacobian closure is given, so the base class supplies the matrix. GradientAt cannot be
    // used on this object, and the position tolerance is 1e-6 instead of the 1e-8 used with the
    // analytic Jacobian.
    LMMinimizeTestFunction f(2, 2, [](const double* x, double* r) {
        r[0] = 10.0 * (x[1] - x[0] * x[0]);
        r[1] = 1.0 - x[0];
    });
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({-1.2, 1.0});
    const int code = lm.Minimize(x);
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 4);
    EXPECT_NEAR(x[0], 1.0, 1e-6);
    EXPECT_NEAR(x[1], 1.0, 1e-6);
}

TEST(LMMinimize, LinearFunctionConvergesInOneIteration) {
    // f = A x - b with A of full rank and b in its range.
    LMMinimizeTestFunction f(
        3, 2,
        [](const double* x, double* r) {
            r[0] = 2.0 * x[0] + x[1] - 3.0;
            r[1] = x[0] - x[1];
            r[2] = x[0] + 2.0 * x[1] - 3.0;
        },
        [](const double*, double* j) {
            const double a[6] = {2, 1, 1, -1, 1, 2};
            std::copy(a, a + 6, j);
        });
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({0.5, 0.2});
    // For a linear function the full Gauss-Newton step is exact, so one Jacobian and two
    // evaluations, the start and the trial, must suffice. The counts hold only while the first
    // step, about 0.94 long, is not cut by the trust radius.
    EXPECT_EQ(lm.Minimize(x), 1);
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    EXPECT_EQ(f.jacobians, 1);
    EXPECT_EQ(f.evaluations, 2);
}

TEST(LMMinimize, ConvergedStartReturnsAtOnce) {
    LMMinimizeTestFunction f = LMMinimizeRosenbrock();
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({1.0, 1.0});
    EXPECT_EQ(lm.Minimize(x), 1);
    // A zero residual must be recognised from the first evaluation, before any derivative is
    // requested. Exact comparisons below are possible because 10 * (1 - 1) and 1 - 1 have no
    // rounding error.
    EXPECT_EQ(f.jacobians, 0);
    KrxNDVector r;
    lm.GetResiduals(r);
    ASSERT_EQ(r.GetSize(), 2);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(lm.GetResidualSumAbs(), 0.0);
}

TEST(LMMinimize, StationaryStartReturnsOne) {
    // f = (x - 1, x + 1): J^T f = 0 at x = 0 while |f| = sqrt(2).
    LMMinimizeTestFunction f(
        2, 1,
        [](const double* x, double* r) {
            r[0] = x[0] - 1.0;
            r[1] = x[0] + 1.0;
        },
        [](const double*, double* j) {
            j[0] = 1.0;
            j[1] = 1.0;
        });
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({0.0});
    // The gradient is -1 + 1 = 0 exactly, so no step is taken and x can be compared without a
    // tolerance.
    EXPECT_EQ(lm.Minimize(x), 1);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_NEAR(lm.GetResidualSquaredNorm(), 2.0, 1e-15);
}

TEST(LMMinimize, ZeroJacobianIsStationary) {
    LMMinimizeTestFunction f(
        1, 2, [](const double*, double* r) { r[0] = 3.0; },
        [](const double*, double* j) {
            j[0] = 0.0;
            j[1] = 0.0;
        });
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({1.0, 2.0});
    // Both column norms and the gradient are zero although the residual is 3. The run has to
    // report a stationary point and leave x as it was, with no NaN from scaling by a zero column.
    EXPECT_EQ(lm.Minimize(x), 1);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 2.0);
}

TEST(LMMinimize, IterationLimitZeroLeavesTheStart) {
    LMMinimizeTestFunction f = LMMinimizeRosenbrock();
    KrxLMMinimize lm(&f);
    lm.SetMaximumIterations(0);
    KrxNDVector x = FromValues({-1.2, 1.0});
    EXPECT_EQ(lm.Minimize(x), 0);
    EXPECT_EQ(x[0], -1.2);
    EXPECT_EQ(x[1], 1.0);
    // The residuals reported are those of the point returned.
    const double expected = LMMinimizeNorm(f.ResidualsAt({-1.2, 1.0}));
    EXPECT_NEAR(lm.GetResidualSquaredNorm(), expected * expected, 1e-12);
}

TEST(LMMinimize, IterationLimitReportsResidualsOfTheResult) {
    LMMinimizeTestFunction f = LMMinimizePowellSingular();
    KrxLMMinimize lm(&f);
    lm.SetMaximumIterations(2);
    KrxNDVector x = FromValues({3.0, -1.0, 0.0, 1.0});
    EXPECT_EQ(lm.Minimize(x), 0);
    const double expected = LMMinimizeNorm(f.ResidualsAt(ToVector(x)));
    EXPECT_NEAR(lm.GetResidualSquaredNorm(), expected * expected, 1e-12 * (1.0 + expected));
    EXPECT_LT(expected, LMMinimizeNorm(f.ResidualsAt({3.0, -1.0, 0.0, 1.0})));
}

TEST(LMMinimize, DoneAfterFirstTrialKeepsTheStart) {
    LMMinimizeTestFunction f = LMMinimizeRosenbrock();
    f.doneAfterEvaluations = 2;  // the start and the first trial point
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({-1.2, 1.0});
    EXPECT_EQ(lm.Minimize(x), 0);
    // The trial point is the last one evaluated, yet it was not accepted. Both x and the reported
    // residuals must therefore belong to the start.
    EXPECT_EQ(x[0], -1.2);
    EXPECT_EQ(x[1], 1.0);
    const double expected = LMMinimizeNorm(f.ResidualsAt({-1.2, 1.0}));
    EXPECT_NEAR(lm.GetResidualSquaredNorm(), expected * expected, 1e-12);
}

TEST(LMMinimize, InterruptionStopsWithSix) {
    {
        LMMinimizeTestFunction f = LMMinimizeRosenbrock();
        f.interruptAfter = 1;
        KrxLMMinimize lm(&f);
        KrxNDVector x = FromValues({-1.2, 1.0});
        EXPECT_EQ(lm.Minimize(x), 6);
        EXPECT_EQ(f.jacobians, 0);
        EXPECT_EQ(x[0], -1.2);
    }
    {
        LMMinimizeTestFunction f = LMMinimizeRosenbrock();
        // Unlike the case above, this stops in mid-run: evaluation 4 raises the flag and no fifth
        // may follow.
        f.interruptAfter = 4;
        KrxLMMinimize lm(&f);
        KrxNDVector x = FromValues({-1.2, 1.0});
        EXPECT_EQ(lm.Minimize(x), 6);
        EXPECT_EQ(f.evaluations, 4);
        // The residuals are those of the last evaluation, at the point returned.
        const double expected = LMMinimizeNorm(f.ResidualsAt(ToVector(x)));
        EXPECT_NEAR(lm.GetResidualSquaredNorm(), expected * expected, 1e-9);
    }
}

TEST(LMMinimize, NoFunctionOrNoMatrixAnswersZero) {
    KrxLMMinimize none(nullptr);
    KrxNDVector x = FromValues({1.0});
    EXPECT_EQ(none.Minimize(x), 0);

    // Does not override CreateJacobianMatrix, so the base version answers. At x = 1 the residual
    // is -1, so the start is no solution, and the run must give 0 with x unchanged.
    class NoMatrix : public KrxFunctionNM {
    public:
        NoMatrix() : KrxFunctionNM(1, 1) {}
        void Evaluate(const double* x, KrxNDVector& f) override { f[0] = x[0] - 2.0; }
    } noMatrix;
    KrxLMMinimize lm(&noMatrix);
    EXPECT_EQ(lm.Minimize(x), 0);
    EXPECT_EQ(x[0], 1.0);
}

// With a Jacobian of the wrong sign every trial step goes uphill. The
// minimiser must not hand back a point worse than its start.
TEST(LMMinimize, NeverReturnsAPointWorseThanTheStart) {
    LMMinimizeTestFunction f(
        2, 2,
        [](const double* x, double* r) {
            r[0] = x[0] - 3.0;
            r[1] = 2.0 * (x[1] + 1.0);
        },
        [](const double*, double* j) {
            // The true Jacobian is diag(1, 2). From (0, 0), with residuals (-3, 2), the negated
            // one gives the full step (-3, 1), where the residuals are (-6, 4), twice as long.
            j[0] = -1.0;
            j[1] = 0.0;
            j[2] = 0.0;
            j[3] = -2.0;
        });
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({0.0, 0.0});
    const double start = LMMinimizeNorm(f.ResidualsAt({0.0, 0.0}));
    const int code = lm.Minimize(x);
    // Which stopping test ends the run is left open; only the interruption code 6 is excluded.
    EXPECT_GE(code, 0);
    EXPECT_LE(code, 5);
    const double end = LMMinimizeNorm(f.ResidualsAt(ToVector(x)));
    EXPECT_LE(end, start);
    EXPECT_NEAR(lm.GetResidualSquaredNorm(), end * end, 1e-12);
    EXPECT_EQ(f.jacobianAwayFromLastEvaluation, 0);
}

// Trial points where the function has no finite value are refused.
TEST(LMMinimize, NonFiniteTrialPointsAreRefused) {
    LMMinimizeTestFunction f(
        1, 1,
        [](const double* x, double* r) {
            // The minimum is 0.5 at x = 1. Full Gauss-Newton steps from -3 would visit about
            // -0.94, 0.16 and 0.88 and then jump to 2.99, inside the NaN region. Comparisons with
            // NaN are false, so the acceptance test must be written to refuse such a trial and not
            // let it slip through.
            r[0] = x[0] > 1.5 ? std::nan("") : (x[0] - 1.0) * (x[0] - 1.0) + 0.5;
        },
        [](const double* x, double* j) { j[0] = 2.0 * (x[0] - 1.0); });
    KrxLMMinimize lm(&f);
    KrxNDVector x = FromValues({-3.0});
    lm.Minimize(x);
    EXPECT_TRUE(std::isfinite(x[0]));
    EXPECT_LE(x[0], 1.5);
    EXPECT_TRUE(std::isfinite(lm.GetResidualSquaredNorm()));
}

TEST(LMMinimize, SettingsAndJacobianReuse) {
    LMMinimizeTestFunction f = LMMinimizeRosenbrock();
    KrxLMMinimize lm(&f);
    EXPECT_EQ(lm.GetScale(), 100.0);
    EXPECT_EQ(lm.GetTrustFactor(), 5.0);
    EXPECT_EQ(lm.GetThirdSetting(), 10.0);
    EXPECT_EQ(lm.GetMaximumIterations(), 35);
    EXPECT_EQ(lm.GetTolerance(), 1e-8);
    // The scale drives three settings in proportion: from 100 to 1 the tolerance goes from 1e-8 to
    // 1e-10, the trust factor from 5 to 0.05 and the third setting from 10 to 0.1.
    lm.SetScale(1.0);
    EXPECT_DOUBLE_EQ(lm.GetTolerance(), 1e-10);
    EXPECT_DOUBLE_EQ(lm.GetTrustFactor(), 0.05);
    EXPECT_DOUBLE_EQ(lm.GetThirdSetting(), 0.1);
    EXPECT_EQ(lm.GetScale(), 1.0);

    lm.SetCheckJacobian(true);
    KrxNDVector x = FromValues({-1.2, 1.0});
    const int code = lm.Minimize(x);
    EXPECT_GE(code, 1);
    // The check is a one-shot request: a run switches it off again.
    EXPECT_FALSE(lm.GetCheckJacobian());
    EXPECT_NEAR(x[0], 1.0, 1e-6);
    // The matrix stays available after the run. The second run has the same dimensions and must
    // use this very object, hence the pointer comparison and the single creation.
    const KrxMatrix* first = lm.GetJacobian();
    ASSERT_NE(first, nullptr);
    KrxNDVector y = FromValues({2.0, -1.0});
    lm.Minimize(y);
    EXPECT_EQ(lm.GetJacobian(), first);
    EXPECT_EQ(f.created, 1);
    EXPECT_NEAR(y[0], 1.0, 1e-6);
}

// Chained Rosenbrock residuals 1 - x_i and 10 (x_{i+1} - x_i^2) interleaved
// so that the band starts do not decrease; band width 2, minimum at all ones.
class ChainedBandFunction : public KrxFunctionNM {
public:
    // Each of the n - 1 neighbouring pairs gives two residuals and the last unknown gives one
    // more: 23 for n = 12.
    explicit ChainedBandFunction(int n) : KrxFunctionNM(2 * n - 1, n) {}
    KrxMatrix* CreateJacobianMatrix() override {
        ++created;
        return new KrxBandedMatrix(GetResidualCount(), GetUnknownCount(), 2);
    }
    void Evaluate(const double* x, KrxNDVector& f) override {
        const int n = GetUnknownCount();
        for (int i = 0; i + 1 < n; ++i) {
            f[2 * i] = 1.0 - x[i];
            f[2 * i + 1] = 10.0 * (x[i + 1] - x[i] * x[i]);
        }
        f[2 * n - 2] = 1.0 - x[n - 1];
    }
    void ComputeJacobian(const double* x, KrxMatrix& jac) override {
        // The reference cast throws std::bad_cast if the minimiser passes anything but the banded
        // matrix created above.
        auto& band = dynamic_cast<KrxBandedMatrix&>(jac);
        ++jacobians;
        // Checked on every call, so the matrix must come back in state 1 with its full dimensions
        // whatever was done to it since the previous call.
        EXPECT_EQ(band.GetState(), 1);
        EXPECT_EQ(band.GetRowCount(), GetResidualCount());
        EXPECT_EQ(band.GetColumnCount(), GetUnknownCount());
        EXPECT_EQ(band.GetBandWidth(), 2);
        const int n = GetUnknownCount();
        for (int i = 0; i + 1 < n; ++i) {
            band.SetRowStart(2 * i, i);
            band.GetRowData(2 * i)[0] = -1.0;
            // This residual depends on x[i] alone, but the row stores two entries, so the second
            // must be written as zero.
            band.GetRowData(2 * i)[1] = 0.0;
            band.SetRowStart(2 * i + 1, i);
            band.GetRowData(2 * i + 1)[0] = -20.0 * x[i];
            band.GetRowData(2 * i + 1)[1] = 10.0;
        }
        // The last residual depends only on x[n - 1], but a row of width 2 starting there would
        // run past the last column. It starts one column earlier with a leading zero: for n = 12,
        // row 22 covers columns 10 and 11. This needs n of at least 2.
        band.SetRowStart(2 * n - 2, n - 2);
        band.GetRowData(2 * n - 2)[0] = 0.0;
        band.GetRowData(2 * n - 2)[1] = -1.0;
    }
    int created = 0;
    int jacobians = 0;
};

TEST(LMMinimize, BandedJacobianIsReDimensionedNotRecreated) {
    const int n = 12;
    ChainedBandFunction f(n);
    KrxLMMinimize lm(&f);
    // Both starts go through the same minimiser and function, so the second run meets the matrix
    // left by the first.
    for (double start : {-1.2, 0.5}) {
        std::vector<double> values(static_cast<size_t>(n), start);
        KrxNDVector x = FromValues(values);
        EXPECT_GE(lm.Minimize(x), 1);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], 1.0, 1e-6) << i;
    }
    EXPECT_EQ(f.created, 1);
    // More than two requests over two runs means that at least one run asked for the Jacobian
    // repeatedly.
    EXPECT_GT(f.jacobians, 2);
}

TEST(LMMinimize, VectorHelpers) {
    KrxNDVector p = FromValues({2.0, 6.0});
    KrxNDVector x = FromValues({1.0, 1.0, 5.0});
    KrxNDVector d = FromValues({2.0, 3.0});
    // Computes x -= p / d by element: (1 - 2/2, 1 - 6/3) = (0, -1). The third entry of x has no
    // partner in p and d and stays 5.
    KrxLMMinimize::SubtractQuotient(p, x, d);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], -1.0);
    EXPECT_EQ(x[2], 5.0);
    KrxNDVector a = FromValues({1.0, 5.0});
    KrxLMMinimize::MaxElementwise(a, FromValues({3.0, 2.0}));
    EXPECT_EQ(a[0], 3.0);
    EXPECT_EQ(a[1], 5.0);
    // Continues from the (3, 5) left by the previous call, so only the first entry is raised.
    KrxLMMinimize::MaxScalar(a, 4.0);
    EXPECT_EQ(a[0], 4.0);
    EXPECT_EQ(a[1], 5.0);
}
