// The Levenberg-Marquardt minimiser's stopping codes 2 to 5, one problem
// each, built so that only the named test can end it:
//   2  the trust radius collapses (every step from a kink makes f longer),
//   3  the predicted relative reduction of a Gauss-Newton step (parameter 0)
//      is below the tolerance (a linear fit with a large residual),
//   4  the same with a Levenberg-Marquardt parameter > 0 (that fit started
//      so far away that its first step is cut to the trust radius),
//   5  stagnation (a large-residual problem on which Gauss-Newton converges
//      only linearly, with a tolerance no other test can meet).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/tests/LinalgTestSupport.h"

namespace {

using LMResultCodesValues = std::vector<double>;

// f and its Jacobian (row-major m x n) from closures, in a full matrix.
class Closure : public KrxFunctionNM {
public:
    using Residuals = std::function<void(const double*, double*)>;
    Closure(int m, int n, Residuals f, Residuals j)
        : KrxFunctionNM(m, n), m_f(std::move(f)), m_j(std::move(j)) {}
    KrxMatrix* CreateJacobianMatrix() override {
        return new KrxFullMatrix(GetResidualCount(), GetUnknownCount());
    }
    void Evaluate(const double* x, KrxNDVector& f) override { m_f(x, f.GetData()); }
    void ComputeJacobian(const double* x, KrxMatrix& jac) override {
        const int m = GetResidualCount(), n = GetUnknownCount();
        LMResultCodesValues v(static_cast<size_t>(m * n));
        m_j(x, v.data());
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < n; ++c) jac.Set(r, c, v[static_cast<size_t>(r * n + c)]);
    }
    LMResultCodesValues At(const LMResultCodesValues& x) const {
        LMResultCodesValues f(static_cast<size_t>(GetResidualCount()));
        m_f(x.data(), f.data());
        return f;
    }

private:
    Residuals m_f;
    Residuals m_j;
};

double SquaredNorm(const LMResultCodesValues& v) {
    double s = 0.0;
    for (double x : v) s += x * x;
    return s;
}

KrxNDVector Vector(const LMResultCodesValues& v) {
    KrxNDVector out(static_cast<int>(v.size()), 0.0);
    for (size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i];
    return out;
}

LMResultCodesValues ToValues(const KrxNDVector& v) { return LMResultCodesValues(v.GetData(), v.GetData() + v.GetSize()); }

// The residuals the minimiser reports are those at the point it returns.
void ExpectResidualsAt(const KrxLMMinimize& lm, const Closure& f, const KrxNDVector& x) {
    KrxNDVector r;
    lm.GetResiduals(r);
    const LMResultCodesValues expected = f.At(ToValues(x));
    ASSERT_EQ(r.GetSize(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(r[static_cast<int>(i)], expected[i], 1e-12 * (1.0 + std::fabs(expected[i])));
}

// A x - b for a 6 x 2 matrix A whose least-squares solution is xs and whose
// residual there has the given length (b = A xs + a vector normal to A's
// columns).
struct LinearFit {
    LMResultCodesValues a;
    LMResultCodesValues b;
    LMResultCodesValues xs = {0.3, -0.7};
};

LinearFit MakeFit(double residual) {
    LinearFit fit;
    fit.a = LinalgTest::RandomValues(12, 41);
    LMResultCodesValues r = LinalgTest::RandomValues(6, 42);
    // r minus its projection on the columns (normal equations, 2 x 2).
    double g[3] = {0, 0, 0}, h[2] = {0, 0};
    for (int i = 0; i < 6; ++i) {
        const double a0 = fit.a[static_cast<size_t>(2 * i)], a1 = fit.a[static_cast<size_t>(2 * i + 1)];
        g[0] += a0 * a0;
        g[1] += a0 * a1;
        g[2] += a1 * a1;
        h[0] += a0 * r[static_cast<size_t>(i)];
        h[1] += a1 * r[static_cast<size_t>(i)];
    }
    const double det = g[0] * g[2] - g[1] * g[1];
    const double c0 = (h[0] * g[2] - h[1] * g[1]) / det, c1 = (g[0] * h[1] - g[1] * h[0]) / det;
    for (int i = 0; i < 6; ++i)
        r[static_cast<size_t>(i)] -= fit.a[static_cast<size_t>(2 * i)] * c0 + fit.a[static_cast<size_t>(2 * i + 1)] * c1;
    const double scale = residual / std::sqrt(SquaredNorm(r));
    fit.b.resize(6);
    for (int i = 0; i < 6; ++i)
        fit.b[static_cast<size_t>(i)] = fit.a[static_cast<size_t>(2 * i)] * fit.xs[0] +
                                        fit.a[static_cast<size_t>(2 * i + 1)] * fit.xs[1] + scale * r[static_cast<size_t>(i)];
    return fit;
}

Closure LinearFunction(const LinearFit& fit) {
    return Closure(
        6, 2,
        [fit](const double* x, double* f) {
            for (int i = 0; i < 6; ++i)
                f[i] = fit.a[static_cast<size_t>(2 * i)] * x[0] + fit.a[static_cast<size_t>(2 * i + 1)] * x[1] -
                       fit.b[static_cast<size_t>(i)];
        },
        [fit](const double*, double* j) { std::copy(fit.a.begin(), fit.a.end(), j); });
}

}  // namespace

TEST(LMResultCodes, TrustRadiusCollapseAtAKinkEndsWithTwo) {
    // f(x) = |x - 1| + 1 from x = 1: the Jacobian (+1, the slope on the
    // right) points to a descent that does not exist; every trial is longer.
    Closure f(
        1, 1, [](const double* x, double* r) { r[0] = std::fabs(x[0] - 1.0) + 1.0; },
        [](const double* x, double* j) { j[0] = x[0] >= 1.0 ? 1.0 : -1.0; });
    KrxLMMinimize lm(&f);
    KrxNDVector x = Vector({1.0});
    EXPECT_EQ(lm.Minimize(x), 2);
    // Nothing longer was accepted: the start, the minimum, is kept.
    EXPECT_EQ(x[0], 1.0);
    ExpectResidualsAt(lm, f, x);
    EXPECT_EQ(lm.GetResidualSquaredNorm(), 1.0);
}

TEST(LMResultCodes, GaussNewtonStepOfALargeResidualFitEndsWithThree) {
    // Started near the solution, the first step is the undamped one and
    // lands on the least-squares solution; what it predicts is 1e-10 of the
    // remaining squared residual.
    const LinearFit fit = MakeFit(1e5);
    Closure f = LinearFunction(fit);
    KrxLMMinimize lm(&f);
    KrxNDVector x = Vector({fit.xs[0] + 0.5, fit.xs[1] + 0.5});
    EXPECT_EQ(lm.Minimize(x), 3);
    EXPECT_NEAR(x[0], fit.xs[0], 1e-9);
    EXPECT_NEAR(x[1], fit.xs[1], 1e-9);
    ExpectResidualsAt(lm, f, x);
    EXPECT_NEAR(lm.GetResidualSquaredNorm(), 1e10, 1e-3);
}

TEST(LMResultCodes, DampedStepOfALargeResidualFitEndsWithFour) {
    // The same fit with a larger residual, started 1000 away: the first
    // step is cut to the trust radius (parameter > 0), and even so it
    // predicts less than the tolerance of the squared residual.
    const LinearFit fit = MakeFit(1e8);
    Closure f = LinearFunction(fit);
    KrxLMMinimize lm(&f);
    const LMResultCodesValues start = {fit.xs[0] + 1000.0, fit.xs[1] - 1000.0};
    KrxNDVector x = Vector(start);
    EXPECT_EQ(lm.Minimize(x), 4);
    ExpectResidualsAt(lm, f, x);
    // A step towards the solution was taken, not the whole way.
    const double before = std::hypot(start[0] - fit.xs[0], start[1] - fit.xs[1]);
    const double after = std::hypot(x[0] - fit.xs[0], x[1] - fit.xs[1]);
    EXPECT_LT(after, before);
    EXPECT_GT(after, 1.0);
    EXPECT_LT(lm.GetResidualSquaredNorm(), SquaredNorm(f.At(start)));
}

TEST(LMResultCodes, SlowLargeResidualConvergenceStagnatesWithFive) {
    // f = (x + 1, 0.9 x^2 + x - 1): minimum 2 at x = 0, where the residual's
    // curvature makes Gauss-Newton converge only linearly (rate 0.9). With a
    // tolerance of 1e-30 neither the residual, the radius nor the predicted
    // reduction can stop it first.
    const double lambda = 0.9;
    Closure f(
        2, 1,
        [lambda](const double* x, double* r) {
            r[0] = x[0] + 1.0;
            r[1] = lambda * x[0] * x[0] + x[0] - 1.0;
        },
        [lambda](const double* x, double* j) {
            j[0] = 1.0;
            j[1] = 2.0 * lambda * x[0] + 1.0;
        });
    KrxLMMinimize lm(&f);
    lm.SetTolerance(1e-30);
    KrxNDVector x = Vector({0.05});
    EXPECT_EQ(lm.Minimize(x), 5);
    ExpectResidualsAt(lm, f, x);
    // On its way to 0, not there, and better than the start.
    EXPECT_LT(std::fabs(x[0]), 0.05);
    EXPECT_GT(std::fabs(x[0]), 1e-6);
    EXPECT_LT(lm.GetResidualSquaredNorm(), SquaredNorm(f.At({0.05})));
    EXPECT_GT(lm.GetResidualSquaredNorm(), 2.0);
}
