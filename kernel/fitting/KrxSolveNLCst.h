// Small non-linear least-squares problems whose variables may move only
// inside a linear search space rebuilt at every linearisation (typically the
// tangent space of constraints that the derived class keeps satisfied by
// projecting the variables back onto them).
//
// The objective is |A x - t|^2 + |f(x)|^2: optional linear rows A x - t and
// optional non-linear residuals f supplied by the derived class. The
// variables are written x = x0 + Z y, Z an n x r basis of the search space,
// and KrxLMMinimize minimises over the search coordinates y. After every
// accepted step the chart moves to the new point (x0 = x, y = 0), so Z and
// the projection always refer to the current point.
//
// Calling order: construct the derived solver, optionally project the start
// point, call Solve once with the start point, read the result from the same
// array, destroy the solver (through its own type: the destructor is not
// virtual).
#pragma once

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/linalg/KrxLMMinimize.h"

class KrxSolveNLCst {
public:
    // Linear rows A (m1 x n, dense row-major values, not owned) with targets
    // t (m1 values, not owned) and m2 non-linear residuals.
    KrxSolveNLCst(KrxFullMatrix* linearRows, const double* targets, int residualCount,
                  int searchDimension, bool useConstraintMatrix);
    // Linear rows only.
    KrxSolveNLCst(KrxFullMatrix* linearRows, const double* targets, int searchDimension,
                  bool useConstraintMatrix);
    // Non-linear residuals only: m2 residuals over n variables.
    KrxSolveNLCst(int residualCount, int variableCount, int searchDimension,
                  bool useConstraintMatrix);
    KrxSolveNLCst(const KrxSolveNLCst&) = delete;
    KrxSolveNLCst& operator=(const KrxSolveNLCst&) = delete;

    // ---- Hooks, in slot order ----
    // May change the full point x (n values) in place, e.g. to put it back
    // onto non-linear constraints; the corrected values are evaluated and kept.
    virtual void ProjectVariables(double* x) = 0;
    // The m2 non-linear residuals at the current point (the point of the
    // last ProjectVariables).
    virtual void ComputeResiduals(double* residuals);
    // Fills the m2 x n Jacobian of the residuals (already sized) by x.
    virtual void ComputeResidualJacobian(KrxFullMatrix& jacobian);
    // Fills the (n - r) x n rows (reset and sized) whose null space is the
    // search space; used with the use-constraint-matrix flag.
    virtual void ComputeConstraintMatrix(KrxFullMatrix& constraints);
    // Fills r columns (n x r, sized) spanning the search space at the
    // current point; used without the use-constraint-matrix flag.
    virtual void ComputeSearchBasis(KrxFullMatrix& basis);

    // Minimises from x (n values; start in, result out). 1 at once when r is
    // 0 (x untouched); otherwise the termination code of
    // KrxLMMinimize::Minimize: 0 iteration limit, 1 residual norm below the
    // tolerance, 2, 3, 4 step or reduction criteria, 5 stagnation. The
    // minimiser is never interrupted here, so 6 does not occur. x holds the
    // point of the last residual evaluation in every case.
    int Solve(double* x);

    // Whether a code of Solve means that the minimiser converged by one of
    // its tests (1 to 4). 0 (iteration limit), 5 (stagnation) and 6
    // (interrupted) are not convergence: a caller that wants the last point
    // anyway reads it from its array, but must not report it as converged.
    static bool IsConvergedCode(int code) { return code >= 1 && code <= 4; }

    // ---- Used by the adapter ----
    // Residuals at the search coordinates y into f (m values).
    void EvaluateResiduals(const double* y, KrxNDVector& f);
    // Moves the chart to the current point, resets the r entries of y to 0
    // and, when J is given, fills J (m x r) at the current point.
    void EvaluateJacobian(double* y, KrxMatrix* jacobian);

    // ---- Fields ----
    int GetVariableCount() const { return m_variableCount; }
    int GetSearchDimension() const { return m_searchDimension; }
    int GetResidualCount() const { return m_residualCount; }
    int GetLinearRowCount() const { return m_linearRowCount; }
    int GetNonLinearResidualCount() const { return m_nonLinearCount; }
    bool IsReduced() const { return m_reduced; }
    bool UsesConstraintMatrix() const { return m_useConstraintMatrix; }
    const KrxFullMatrix& GetSearchBasis() const { return m_searchBasis; }
    const KrxFullMatrix& GetConstraintMatrix() const { return m_constraintMatrix; }
    const KrxFullMatrix& GetResidualJacobian() const { return m_residualJacobian; }
    const double* GetChartOrigin() const { return m_chartOrigin; }

protected:
    ~KrxSolveNLCst();

private:
    KrxFullMatrix* m_linearRows = nullptr;
    KrxFullMatrix m_searchBasis;
    KrxFullMatrix m_constraintMatrix;
    KrxFullMatrix m_residualJacobian;
    bool m_useConstraintMatrix = false;
    bool m_hasLinearRows = false;
    bool m_hasNonLinear = false;
    bool m_reduced = false;
    int m_searchDimension = 0;
    double* m_current = nullptr;
    double* m_chartOrigin = nullptr;
    double* m_step = nullptr;
    const double* m_targets = nullptr;
    int m_residualCount = 0;
    int m_variableCount = 0;
    int m_codimension = 0;
    int m_linearRowCount = 0;
    int m_nonLinearCount = 0;
    int m_linearBlockSize = 0;
};

// The function of the search coordinates that KrxSolveNLCst::Solve hands to
// the minimiser: m residuals over r variables, forwarding to its owner.
class KrxSolveNLCstFunc : public KrxFunctionNM {
public:
    KrxSolveNLCstFunc(KrxSolveNLCst* owner, int residualCount, int variableCount);
    // A new m x r full matrix, owned by the caller.
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* y, KrxNDVector& f) override;
    // Resets y to 0 in place (the chart moves to the current point).
    void ComputeJacobian(const double* y, KrxMatrix& jacobian) override;

private:
    KrxSolveNLCst* m_owner = nullptr;
    int m_residualCount = 0;
    int m_variableCount = 0;
};
