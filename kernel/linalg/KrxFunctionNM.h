// A vector function f: R^n -> R^m whose squared norm a least-squares
// minimiser drives down. Concrete functions supply the evaluation and the
// kind of matrix their Jacobian is kept in; the base supplies numerical
// Jacobians (forward differences for the iteration, central differences to
// check an analytic one) and the hooks by which a function can stop the
// minimiser.
#pragma once

#include "kernel/linalg/KrxMatrix.h"
#include "kernel/linalg/KrxNDVector.h"

class KrxFunctionNM {
public:
    KrxFunctionNM() = default;
    KrxFunctionNM(int residualCount, int unknownCount)
        : m_unknownCount(unknownCount), m_residualCount(residualCount) {}
    virtual ~KrxFunctionNM() = default;

    // A new matrix of the kind the function wants for its Jacobian; the
    // caller owns it. The base has no preference and answers null.
    virtual KrxMatrix* CreateJacobianMatrix() { return nullptr; }
    // Writes the m residuals at x into f.
    virtual void Evaluate(const double* x, KrxNDVector& f) = 0;
    // The m x n Jacobian at x into J through KrxMatrix::Set. The base uses
    // forward differences with the absolute step 1e-7 (n + 1 evaluations);
    // J must already have at least m rows and n columns.
    virtual void ComputeJacobian(const double* x, KrxMatrix& jacobian);
    virtual void ReservedHook() {}
    // Asked after each evaluation; true stops the minimiser at once.
    virtual bool IsInterrupted() { return false; }
    // Asked after each step; true ends the minimisation.
    virtual bool IsDone() { return false; }

    int GetResidualCount() const { return m_residualCount; }
    int GetUnknownCount() const { return m_unknownCount; }
    void SetResidualCount(int m) { m_residualCount = m; }
    void SetUnknownCount(int n) { m_unknownCount = n; }

    // Central differences with the step h (2n evaluations), into J.
    void ComputeJacobianCentral(const double* x, KrxMatrix& jacobian, double h);

private:
    int m_unknownCount = 0;
    int m_residualCount = 0;
};
