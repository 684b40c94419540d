// The search-space Levenberg-Marquardt solver and the minimiser base.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/fitting/KrxSolveNLCst.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"

namespace {

// A point on the sphere |x - c| = R pulled towards q: residuals x - q, the
// search space the tangent plane at x, the point put back onto the sphere by
// a radial projection.
class SpherePull : public KrxSolveNLCst {
public:
    // Three residuals over three variables; the one sphere condition takes away one degree of
    // freedom, which leaves a search dimension of 2. The centre and target are copied, so the
    // caller's arrays need not outlive the solver.
    SpherePull(const double* c, double r, const double* q, bool useConstraintMatrix)
        : KrxSolveNLCst(3, 3, 2, useConstraintMatrix), m_r(r) {
        for (int i = 0; i < 3; ++i) {
            m_c[i] = c[i];
            m_q[i] = q[i];
        }
    }
    ~SpherePull() = default;

    // Scales the offset from the centre to length m_r. The result is also cached in m_x, because
    // the other hooks receive no point and read it from there; they are valid only after a
    // projection. A point exactly at the centre has no radial direction and would divide by zero.
    void ProjectVariables(double* x) override {
        ++projections;
        double d[3], l = 0.0;
        for (int i = 0; i < 3; ++i) {
            d[i] = x[i] - m_c[i];
            l += d[i] * d[i];
        }
        l = std::sqrt(l);
        for (int i = 0; i < 3; ++i) {
            x[i] = m_c[i] + m_r * d[i] / l;
            m_x[i] = x[i];
        }
    }
    void ComputeResiduals(double* f) override {
        for (int i = 0; i < 3; ++i) {
            f[i] = m_x[i] - m_q[i];
            // Kept so that a test can compare the array returned by Solve with the evaluated point
            // exactly, not just within a tolerance.
            lastEvaluated[i] = m_x[i];
        }
    }
    void ComputeResidualJacobian(KrxFullMatrix& j) override {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The residual is x - q, so its derivative by the full variables is the identity.
                // The restriction to the tangent plane does not belong here; it comes from the
                // search space.
                j.Set(r, c, r == c ? 1.0 : 0.0);
            }
        }
    }
    void ComputeConstraintMatrix(KrxFullMatrix& c) override {
        for (int i = 0; i < 3; ++i) {
            // The single row is the radial direction, the gradient of the sphere condition up to a
            // factor, and its null space is the tangent plane. Its length does not matter, so it
            // is not normalised.
            c.Set(0, i, m_x[i] - m_c[i]);
        }
    }
    void ComputeSearchBasis(KrxFullMatrix& z) override {
        // Two unit tangents at the current point.
        double n[3];
        for (int i = 0; i < 3; ++i) {
            // Dividing by the radius gives a unit normal only because the projection has already
            // put m_x on the sphere.
            n[i] = (m_x[i] - m_c[i]) / m_r;
        }
        double h[3] = {1.0, 0.0, 0.0};
        // The helper axis must not be nearly parallel to the normal, or the cross product below
        // would vanish. For n = (1, 0, 0) the helper becomes (0, 1, 0), giving t1 = (0, 0, 1) and
        // t2 = (0, -1, 0). With the 0.6 limit the length of t1 before scaling stays at 0.6 or
        // more.
        if (std::fabs(n[0]) > 0.6) {
            h[0] = 0.0;
            h[1] = 1.0;
        }
        double t1[3] = {n[1] * h[2] - n[2] * h[1], n[2] * h[0] - n[0] * h[2], n[0] * h[1] - n[1] * h[0]};
        const double l = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2]);
        for (double& v : t1) {
            v /= l;
        }
        // The cross product of two perpendicular unit vectors already has unit length, so t2 needs
        // no scaling.
        const double t2[3] = {n[1] * t1[2] - n[2] * t1[1], n[2] * t1[0] - n[0] * t1[2], n[0] * t1[1] - n[1] * t1[0]};
        for (int i = 0; i < 3; ++i) {
            z.Set(i, 0, t1[i]);
            z.Set(i, 1, t2[i]);
        }
    }

    int projections = 0;
    double lastEvaluated[3] = {0.0, 0.0, 0.0};

private:
    double m_c[3];
    double m_q[3];
    double m_x[3] = {0.0, 0.0, 0.0};
    double m_r;
};

// The nearest point lies on the ray from the centre to q. Here d = (5, 3, -3.5) and l is about
// 6.80, so the expected point is about (2.470, -1.118, -0.529).
TEST(ConstrainedSolver, PointOnASpherePulledTowardsAnOutsidePointReachesTheNearestPoint) {
    const double c[3] = {1.0, -2.0, 0.5};
    const double radius = 2.0;
    const double q[3] = {6.0, 1.0, -3.0};
    double d[3], l = 0.0;
    for (int i = 0; i < 3; ++i) {
        d[i] = q[i] - c[i];
        l += d[i] * d[i];
    }
    l = std::sqrt(l);
    // Both ways of describing the tangent plane, spanning columns and the null space of a
    // constraint row, must lead to the same point.
    for (bool useConstraintMatrix : {false, true}) {
        SpherePull solver(c, radius, q, useConstraintMatrix);
        // A start on the far side of the sphere, not on it.
        double x[3] = {c[0] - 1.0, c[1] - 0.5, c[2] + 0.7};
        const int code = solver.Solve(x);
        // The residual norm at the solution is l - radius, about 4.80, so convergence has to come
        // from the step or reduction criteria and not from a vanishing residual.
        EXPECT_TRUE(KrxSolveNLCst::IsConvergedCode(code)) << code;
        EXPECT_TRUE(solver.IsReduced());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(x[i], c[i] + radius * d[i] / l, 1e-7) << useConstraintMatrix;
            // The array holds the point of the last residual evaluation.
            EXPECT_EQ(x[i], solver.lastEvaluated[i]);
        }
    }
}

// With no direction to search, code 1 says nothing about the residuals. The exact comparisons and
// the zero call count show that the start is not even projected.
TEST(ConstrainedSolver, ZeroSearchDimensionAnswersOneAndLeavesTheArray) {
    class Fixed : public KrxSolveNLCst {
    public:
        Fixed() : KrxSolveNLCst(3, 3, 0, false) {}
        void ProjectVariables(double*) override { ++calls; }
        int calls = 0;
    };
    Fixed solver;
    double x[3] = {0.25, -7.0, 1e30};
    EXPECT_EQ(solver.Solve(x), 1);
    EXPECT_EQ(x[0], 0.25);
    EXPECT_EQ(x[1], -7.0);
    EXPECT_EQ(x[2], 1e30);
    EXPECT_EQ(solver.calls, 0);
}

// Linear rows A x - t only.
class LinearRows : public KrxSolveNLCst {
public:
    // The basis is a row-major n x r list, copied into the solver. The rows and targets are only
    // referenced and must outlive it.
    LinearRows(KrxFullMatrix* a, const double* t, int r, std::vector<double> basis)
        : KrxSolveNLCst(a, t, r, false), m_basis(std::move(basis)) {}
    ~LinearRows() = default;
    void ProjectVariables(double*) override {}
    void ComputeSearchBasis(KrxFullMatrix& z) override {
        for (int i = 0; i < z.GetRowCount(); ++i) {
            for (int k = 0; k < z.GetColumnCount(); ++k) {
                // With two columns, row 2 and column 1 read entry 2 * 2 + 1 = 5, the last of the
                // six values passed for the r = 2 case.
                z.Set(i, k, m_basis[static_cast<std::size_t>(i) * z.GetColumnCount() + k]);
            }
        }
    }

private:
    std::vector<double> m_basis;
};

TEST(ConstrainedSolver, ConsistentLinearRowsEndWithCodeOneBelowTheTolerance) {
    const double values[12] = {2.0, -1.0, 0.5, 1.0, 3.0, -2.0, 0.0, 1.0, 4.0, 1.5, 0.5, 0.5};
    KrxFullMatrix a(4, 3, values);
    const double solution[3] = {0.7, -1.3, 2.1};
    double t[4];
    // Four rows in three unknowns usually have no exact solution; computing the targets from a
    // known point makes them consistent, so the residual can reach zero and code 1 is attainable.
    a.Multiply(solution, t);
    struct Case {
        int r;
        bool reduced;
    };
    // r = n and r < 0 search over every variable (and r becomes n); r = 2
    // searches the plane spanned by the basis, which holds the solution.
    for (const Case& k : {Case{3, false}, Case{-1, false}, Case{2, true}}) {
        // Basis of the plane through 0 spanned by (1, 0, s0) and (0, 1, s1)
        // with the solution in it.
        const double s = solution[2] / (solution[0] + solution[1]);
        // Here s = 2.1 / (0.7 - 1.3) = -3.5, and 0.7 * (1, 0, s) - 1.3 * (0, 1, s) gives (0.7,
        // -1.3, 2.1), the solution itself.
        LinearRows solver(&a, t, k.r, {1.0, 0.0, 0.0, 1.0, s, s});
        double x[3] = {0.0, 0.0, 0.0};
        EXPECT_EQ(solver.Solve(x), 1);
        EXPECT_EQ(solver.IsReduced(), k.reduced);
        if (!k.reduced) {
            EXPECT_EQ(solver.GetSearchDimension(), 3);
        }
        double r[4];
        a.Multiply(x, r);
        double norm = 0.0;
        for (int i = 0; i < 4; ++i) {
            norm += (r[i] - t[i]) * (r[i] - t[i]);
        }
        EXPECT_LT(std::sqrt(norm), 1e-8);  // the minimiser's default tolerance
    }
}

TEST(ConstrainedSolver, AProjectedStartIsWhatTheArrayHoldsWhenTheMinimiserStopsAtOnce) {
    // The projection puts the start onto the sphere at the target itself:
    // the first residuals are zero and the minimiser stops.
    const double c[3] = {0.0, 0.0, 0.0};
    const double q[3] = {0.0, 0.0, 2.0};
    SpherePull solver(c, 2.0, q, false);
    double x[3] = {0.0, 0.0, 5.0};
    EXPECT_EQ(solver.Solve(x), 1);
    // The projection computes 0 + 2 * 5 / 5, which is exact in floating point, so equality can be
    // tested. A single projection means that no trial step was evaluated.
    EXPECT_EQ(x[2], 2.0);
    EXPECT_EQ(solver.projections, 1);
}

// ---------------------------------------------------------------- minimiser base

class Rosenbrock : public KrxFunctionNM {
public:
    Rosenbrock() : KrxFunctionNM(2, 2) {}
    KrxMatrix* CreateJacobianMatrix() override { return new KrxFullMatrix(2, 2); }
    void Evaluate(const double* x, KrxNDVector& f) override {
        // Both residuals vanish only at (1, 1). At the start (-1.2, 1) they are -4.4 and 2.2.
        f[0] = 10.0 * (x[1] - x[0] * x[0]);
        f[1] = 1.0 - x[0];
    }
    void ComputeJacobian(const double* x, KrxMatrix& j) override {
        j.Set(0, 0, -20.0 * x[0]);
        j.Set(0, 1, 10.0);
        j.Set(1, 0, -1.0);
        j.Set(1, 1, 0.0);
    }
};

class PowellSingular : public KrxFunctionNM {
public:
    PowellSingular() : KrxFunctionNM(4, 4) {}
    KrxMatrix* CreateJacobianMatrix() override { return new KrxFullMatrix(4, 4); }
    void Evaluate(const double* x, KrxNDVector& f) override {
        f[0] = x[0] + 10.0 * x[1];
        f[1] = std::sqrt(5.0) * (x[2] - x[3]);
        // This residual and the next are squares, so their gradients vanish at the origin and the
        // Jacobian there has rank 2 instead of 4.
        f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
        f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
    }
    // Forward differences of the base.
};

TEST(MinimizerBase, LevenbergMarquardtThroughTheBaseOnRosenbrockAndPowellSingular) {
    {
        Rosenbrock f;
        KrxLMMinimize lm(&f);
        KrxMinimizeNM& base = lm;
        EXPECT_EQ(base.GetFunction(), &f);
        KrxNDVector x(2);
        x[0] = -1.2;
        x[1] = 1.0;
        const int code = base.Minimize(x);
        EXPECT_TRUE(KrxSolveNLCst::IsConvergedCode(code)) << code;
        EXPECT_NEAR(x[0], 1.0, 1e-7);
        EXPECT_NEAR(x[1], 1.0, 1e-7);
    }
    {
        // The minimum 0 at the origin is singular: convergence is linear.
        PowellSingular f;
        KrxLMMinimize lm(&f);
        lm.SetMaximumIterations(500);
        KrxMinimizeNM& base = lm;
        KrxNDVector x(4);
        x[0] = 3.0;
        x[1] = -1.0;
        x[2] = 0.0;
        x[3] = 1.0;
        base.Minimize(x);
        KrxNDVector r(4);
        f.Evaluate(x.GetData(), r);
        // The bound on x is much looser than the one on the residual because two residuals are
        // quadratic: an error of about 1e-3 in x changes them only by about 1e-6.
        EXPECT_LT(r.Norm(), 1e-6);
        for (int i = 0; i < 4; ++i) {
            EXPECT_LT(std::fabs(x[i]), 1e-2);
        }
    }
}

// Interrupted after a given number of evaluations.
class Interrupting : public Rosenbrock {
public:
    void Evaluate(const double* x, KrxNDVector& f) override {
        ++m_evaluations;
        Rosenbrock::Evaluate(x, f);
    }
    // Stays true from the third evaluation on, so the minimiser sees it whenever it asks after
    // that.
    bool IsInterrupted() override { return m_evaluations >= 3; }

private:
    int m_evaluations = 0;
};

// Drives the minimiser directly, since Solve cannot produce code 6.
TEST(MinimizerBase, AnInterruptedMinimiserIsNotConvergence) {
    Interrupting f;
    KrxLMMinimize lm(&f);
    KrxNDVector x(2);
    x[0] = -1.2;
    x[1] = 1.0;
    const int code = lm.Minimize(x);
    EXPECT_EQ(code, 6);
    EXPECT_FALSE(KrxSolveNLCst::IsConvergedCode(code));
    EXPECT_FALSE(KrxSolveNLCst::IsConvergedCode(0));
    EXPECT_FALSE(KrxSolveNLCst::IsConvergedCode(5));
    for (int c = 1; c <= 4; ++c) {
        EXPECT_TRUE(KrxSolveNLCst::IsConvergedCode(c));
    }
    // The solver's own adapter never interrupts its minimiser.
    const double values[3] = {1.0, 2.0, 3.0};
    KrxFullMatrix a(1, 3, values);
    const double t[1] = {1.0};
    // The empty basis suffices because r equals n and Solve is not called; the solver serves only
    // as the adapter's owner.
    LinearRows solver(&a, t, 3, {});
    KrxSolveNLCstFunc adapter(&solver, 1, 3);
    EXPECT_FALSE(adapter.IsInterrupted());
    EXPECT_FALSE(adapter.IsDone());
}

}  // namespace
