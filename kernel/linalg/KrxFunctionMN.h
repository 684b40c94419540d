// Base of the small non-linear least-squares systems of the kernel: n
// variables, m residuals, and a trust-region Levenberg-Marquardt iteration
// that works on the caller's variables in place. A subclass supplies the
// residuals and, where it can, the Jacobian; the base supplies a
// central-difference Jacobian, owns the Jacobian matrix and the work arrays.
//
// Jacobian kinds: 1 full, 2 banded, 4 combined; any other value means no
// Jacobian matrix (such an object answers 0 from Solve without a step). A
// banded Jacobian is resized to m x n with the band width before every
// evaluation (the full width when the band width is not positive); the
// subclass writes its row starts and values.
//
// Stop codes of Solve:
//   0 iteration limit, IsDone, or no usable Jacobian
//   1 residual norm below the tolerance
//   2 negligible gradient, or negligible predicted reduction at par = 0
//   3 trust radius negligible against the scaled variables
//   4 negligible predicted reduction at par > 0
//   5 stagnation
//   6 IsInterrupted
#pragma once

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"

class KrxFunctionMN {
public:
    KrxFunctionMN(int m, int n, int kind, int bandWidth);
    KrxFunctionMN(const KrxFunctionMN&) = delete;
    KrxFunctionMN& operator=(const KrxFunctionMN&) = delete;
    virtual ~KrxFunctionMN();

    // The m residuals at the n variables x into f.
    virtual void Evaluate(const double* x, double* f) = 0;
    // Full Jacobian at x (central differences with step 1e-6 by default).
    virtual void ComputeJacobian(const double* x, KrxFullMatrix& j);
    // Combined Jacobian: the subclass adds and finalises the blocks.
    virtual void ComputeJacobian(const double* x, KrxCombinedMatrix& j);
    virtual void ComputeJacobian(const double* x, KrxBandedMatrix& j);
    virtual void ReservedHook() {}
    // Asked after every evaluation made by the solver: true ends it with 6.
    virtual bool IsInterrupted() { return false; }
    // Asked after every trust-region step: true ends the solve with 0.
    virtual bool IsDone() { return false; }
    // Given every trial point before it is evaluated: a system whose
    // variables live in a bounded domain moves the point back into it, so
    // that no step leaves the region where the residuals can be evaluated.
    // Nothing here.
    virtual void KeepInDomain(double* /*x*/) {}

    // scale = s, trust factor = 0.05 s, tolerance = t, or 1e-10 s (1e-5 s
    // without a Jacobian matrix) when t is 0.
    void SetTolerances(double s, double t);
    // Runs the iteration on x in place; the stop code (see above).
    int Solve(double* x);
    // Central differences: column i from the residuals at x -/+ h/2 in
    // entry i, stored through Set. The matrix must hold m x n entries.
    void ComputeNumericJacobian(const double* x, KrxMatrix& j, double h);
    // Brings the active Jacobian up to date at x.
    void EvaluateJacobian(const double* x);

    int GetResidualCount() const { return m_m; }
    int GetVariableCount() const { return m_n; }
    int GetKind() const { return m_kind; }
    double GetTolerance() const { return m_tolerance; }
    double GetScale() const { return m_scale; }
    double GetTrustFactor() const { return m_trustFactor; }
    // Euclidean norm of the residuals of the last evaluation by the solver.
    double GetResidualNorm() const { return m_residualNorm; }
    KrxMatrix* GetActiveJacobian() const { return m_active; }
    KrxFullMatrix& GetFullJacobian() { return m_full; }
    KrxBandedMatrix& GetBandedJacobian() { return m_banded; }
    KrxCombinedMatrix& GetCombinedJacobian() { return m_combined; }

    // Array routines of the solver.
    static double Norm(const double* a, int k);
    static double SquaredNorm(const double* a, int k);
    static void MultiplyArrays(double* a, const double* b, int k);
    static void MaxArrays(double* a, const double* b, int k);
    static void FloorArray(double* a, double v, int k);
    static void SubtractStep(double* x, const double* p, const double* d, int k);
    static void CopyArray(double* to, const double* from, int k);
    // Ratio and radius factor of one trial (ftsq, fsq: squared residual
    // norms after and before; t1 = jpsq / fsq; t2 = par pnorm^2 / fsq).
    static void UpdateTrustRadius(double ftsq, double fsq, double t1, double t2, double* ratio,
                                  double* factor);

    // Settings a caller may change between construction and solve.
    int iterationLimit = 35;
    bool jacobianCheck = false;
    bool columnScaling = true;

private:
    void AllocateSolverArrays();
    double ProductSquaredNorm(const double* p);

    int m_m;
    int m_n;
    int m_bandWidth;
    KrxFullMatrix m_full;
    KrxBandedMatrix m_banded;
    KrxCombinedMatrix m_combined;
    KrxMatrix* m_active = nullptr;
    int m_kind;
    // Numeric Jacobian: residuals at x - h/2 and x + h/2, perturbed point.
    double* m_fMinus = nullptr;
    double* m_fPlus = nullptr;
    double* m_xPerturbed = nullptr;
    // Solver: gradient, trial point, step, column scale (n each); J p,
    // residuals, trial residuals, right-hand side (m each, or n when larger).
    double* m_gradient = nullptr;
    double* m_trial = nullptr;
    double* m_step = nullptr;
    double* m_columnScale = nullptr;
    double* m_product = nullptr;
    double* m_residuals = nullptr;
    double* m_trialResiduals = nullptr;
    double* m_rhs = nullptr;
    double m_tolerance;
    double m_scale = 100.0;
    double m_trustFactor = 5.0;
    bool m_allocated = false;
    bool m_noMatrix;
    double m_residualNorm = 0.0;
};
