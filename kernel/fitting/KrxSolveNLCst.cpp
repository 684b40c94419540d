/*
 * Solves least-squares problems that stack linear rows on top of nonlinear residuals, optionally
 * searching just a subspace of the variables. The unknowns y of the minimiser are local
 * coordinates: x is the chart origin plus y, or plus the search basis times y in reduced mode.
 * Solve sets up the storage and runs the minimiser on a KrxSolveNLCstFunc, which forwards its
 * calls to EvaluateResiduals and EvaluateJacobian. The Jacobian step moves the origin to the
 * current x and sets y back to zero, so the two methods share state and depend on the order of
 * calls.
 */
#include "kernel/fitting/KrxSolveNLCst.h"

#include <algorithm>
#include <vector>

// Linear rows and nonlinear residuals together. The variable count comes from the columns of the
// linear matrix; a null matrix gives zero variables and zero linear rows.
KrxSolveNLCst::KrxSolveNLCst(KrxFullMatrix* linearRows, const double* targets, int residualCount,
                             int searchDimension, bool useConstraintMatrix)
    : m_linearRows(linearRows),
      m_useConstraintMatrix(useConstraintMatrix),
      m_hasLinearRows(true),
      m_hasNonLinear(true),
      m_searchDimension(searchDimension),
      m_targets(targets),
      m_variableCount(linearRows != nullptr ? linearRows->GetColumnCount() : 0),
      m_linearRowCount(linearRows != nullptr ? linearRows->GetRowCount() : 0),
      m_nonLinearCount(residualCount) {}

// Linear rows alone: with a nonlinear count of 0 the residual hooks are never called.
KrxSolveNLCst::KrxSolveNLCst(KrxFullMatrix* linearRows, const double* targets,
                             int searchDimension, bool useConstraintMatrix)
    : m_linearRows(linearRows),
      m_useConstraintMatrix(useConstraintMatrix),
      m_hasLinearRows(true),
      m_hasNonLinear(false),
      m_searchDimension(searchDimension),
      m_targets(targets),
      m_variableCount(linearRows != nullptr ? linearRows->GetColumnCount() : 0),
      m_linearRowCount(linearRows != nullptr ? linearRows->GetRowCount() : 0),
      m_nonLinearCount(0) {}

// Nonlinear residuals alone: there is no matrix to read the variable count from, so the caller
// passes it.
KrxSolveNLCst::KrxSolveNLCst(int residualCount, int variableCount, int searchDimension,
                             bool useConstraintMatrix)
    : m_useConstraintMatrix(useConstraintMatrix),
      m_hasLinearRows(false),
      m_hasNonLinear(true),
      m_searchDimension(searchDimension),
      m_variableCount(variableCount),
      m_linearRowCount(0),
      m_nonLinearCount(residualCount) {}

// Frees the two work arrays allocated by Solve; the linear matrix and the targets are not deleted
// here.
KrxSolveNLCst::~KrxSolveNLCst() {
    delete[] m_chartOrigin;
    delete[] m_step;
}

// Receives a pointer just past the linear residuals and has m_nonLinearCount entries to fill.
void KrxSolveNLCst::ComputeResiduals(double* /*residuals*/) {}

// The matrix arrives zeroed, with one row per nonlinear residual and one column per variable, so
// an implementation needs to write just the nonzero derivatives with respect to x, not y.
void KrxSolveNLCst::ComputeResidualJacobian(KrxFullMatrix& /*jacobian*/) {}

// Called in reduced mode with the constraint matrix option. The zeroed matrix has m_codimension
// rows, and the search runs in its null space.
void KrxSolveNLCst::ComputeConstraintMatrix(KrxFullMatrix& /*constraints*/) {}

// The alternative to constraints: fills the basis directly, with one row per variable and one
// column per search direction.
void KrxSolveNLCst::ComputeSearchBasis(KrxFullMatrix& /*basis*/) {}

// A search dimension of 0 returns 1 and leaves x untouched. A value from 1 to n - 1 selects
// reduced mode: 6 variables with dimension 4 give codimension 2. A negative value, or one of at
// least n, means a full search, and the member is overwritten with n. Evaluations write into the
// caller's x through m_current, which is valid just during this call.
int KrxSolveNLCst::Solve(double* x) {
    if (m_searchDimension == 0) {
        return 1;
    }
    const int n = m_variableCount;
    m_residualCount = m_linearRowCount + m_nonLinearCount;
    if (m_searchDimension >= 0 && m_searchDimension < n) {
        m_reduced = true;
    } else {
        m_reduced = false;
        m_searchDimension = n;
    }
    const int r = m_searchDimension;
    m_codimension = n - r;
    m_linearBlockSize = m_linearRowCount * r;
    if (m_hasNonLinear) {
        m_residualJacobian.ResetState();
        m_residualJacobian.Resize(m_nonLinearCount, n, false);
    }
    m_current = x;
    // The arrays are allocated on the first call and reused later, which relies on the variable
    // count staying the same.
    if (m_chartOrigin == nullptr) {
        m_chartOrigin = new double[std::max(n, 1)];
        m_step = new double[std::max(n, 1)];
    }
    std::copy(x, x + n, m_chartOrigin);
    if (m_reduced) {
        if (m_useConstraintMatrix) {
            m_constraintMatrix.ResetState();
            m_constraintMatrix.Resize(m_codimension, n, false);
            m_searchBasis.Resize(n, n, false);
        }
        m_searchBasis.Resize(n, r, false);
        // The first evaluation comes before the first Jacobian fills the
        // basis: at y = 0 it must give the base itself, whatever the fresh
        // storage held (a NaN there times 0 is still NaN).
        m_searchBasis.SetZero();
    }

    int code;
    {
        KrxSolveNLCstFunc function(this, m_residualCount, r);
        // Starting at y = 0 means starting at the caller's x, which was copied into the chart
        // origin above.
        KrxNDVector y(r, 0.0);
        KrxLMMinimize minimiser(&function);
        code = minimiser.Minimize(y);
    }
    m_current = nullptr;
    return code;
}

// Turns y into x and fills f with the linear residuals first and the nonlinear ones after them;
// with 2 linear rows the nonlinear part starts at f[2]. EvaluateJacobian uses the same row order,
// and the two must stay in step.
void KrxSolveNLCst::EvaluateResiduals(const double* y, KrxNDVector& f) {
    const int n = m_variableCount;
    double* x = m_current;
    if (m_reduced) {
        m_searchBasis.Multiply(y, m_step);
        for (int i = 0; i < n; ++i) {
            x[i] = m_chartOrigin[i] + m_step[i];
        }
    } else {
        for (int i = 0; i < n; ++i) {
            x[i] = m_chartOrigin[i] + y[i];
        }
    }
    // Runs before any residual is formed, so both blocks are computed from the same adjusted
    // variables.
    ProjectVariables(x);
    double* values = f.GetData();
    if (m_hasLinearRows && m_linearRowCount > 0) {
        m_linearRows->Multiply(x, values);
        for (int i = 0; i < m_linearRowCount; ++i) {
            values[i] -= m_targets[i];
        }
    }
    if (m_hasNonLinear) {
        ComputeResiduals(values + m_linearRowCount);
    }
}

// Differentiates with respect to y. Since x = origin + Z y, the reduced Jacobian is the full one
// times Z. The variables evaluated last become the new origin, and y is zeroed to match, so x
// itself does not jump. A null jacobian re-centres the chart and does nothing more.
void KrxSolveNLCst::EvaluateJacobian(double* y, KrxMatrix* jacobian) {
    const int n = m_variableCount;
    const int r = m_searchDimension;
    std::copy(m_current, m_current + n, m_chartOrigin);
    std::fill(y, y + r, 0.0);
    if (jacobian == nullptr) {
        return;
    }
    jacobian->ResetState();
    jacobian->Resize(m_residualCount, r, false);
    if (m_hasNonLinear) {
        m_residualJacobian.ResetState();
        m_residualJacobian.Resize(m_nonLinearCount, n, false);
        m_residualJacobian.SetZero();
        ComputeResidualJacobian(m_residualJacobian);
    }
    const int m1 = m_hasLinearRows ? m_linearRowCount : 0;
    const int m2 = m_hasNonLinear ? m_nonLinearCount : 0;
    if (m_reduced) {
        if (m_useConstraintMatrix) {
            m_constraintMatrix.ResetState();
            m_constraintMatrix.Resize(m_codimension, n, false);
            m_constraintMatrix.SetZero();
            ComputeConstraintMatrix(m_constraintMatrix);
            // The null space of C. With C of full row rank it has exactly r
            // dimensions; a rank-deficient C has a larger one, of which the
            // first r orthonormal directions are kept so that the search
            // keeps its dimension.
            std::vector<double> nullBasis(static_cast<std::size_t>(n) * n, 0.0);
            m_constraintMatrix.SolveQR(nullptr, nullBasis.data(), true, nullptr);
            // Capping the rank at m_codimension keeps d at least r. With n = 6, r = 4 and a rank
            // of 1 instead of 2, d is 5.
            const int rank = std::min(m_constraintMatrix.GetRank(), m_codimension);
            const int d = n - rank;
            m_searchBasis.Resize(n, r, false);
            double* z = m_searchBasis.GetData();
            for (int i = 0; i < n; ++i) {
                for (int k = 0; k < r; ++k) {
                    // The null space basis is stored with d values per row and the search basis
                    // with r, so the two strides differ whenever the rank is deficient.
                    z[i * r + k] = k < d ? nullBasis[static_cast<std::size_t>(i) * d + k] : 0.0;
                }
            }
        } else {
            m_searchBasis.Resize(n, r, false);
            m_searchBasis.SetZero();
            ComputeSearchBasis(m_searchBasis);
        }
        const double* z = m_searchBasis.GetData();
        for (int i = 0; i < m1; ++i) {
            const double* a = m_linearRows->GetData() + static_cast<std::size_t>(i) * n;
            for (int k = 0; k < r; ++k) {
                double s = 0.0;
                for (int j = 0; j < n; ++j) {
                    // Entry (i, k) is the change of residual i along direction k. A row (1, 2) and
                    // a direction (2, -1) give 0, so that step leaves the residual alone.
                    s += a[j] * z[j * r + k];
                }
                jacobian->Set(i, k, s);
            }
        }
        const double* jn = m_residualJacobian.GetData();
        for (int i = 0; i < m2; ++i) {
            const double* a = jn + static_cast<std::size_t>(i) * n;
            for (int k = 0; k < r; ++k) {
                double s = 0.0;
                for (int j = 0; j < n; ++j) {
                    s += a[j] * z[j * r + k];
                }
                jacobian->Set(m1 + i, k, s);
            }
        }
    } else {
        // In the full search the basis is the identity, so both blocks are copied without a
        // product.
        for (int i = 0; i < m1; ++i) {
            const double* a = m_linearRows->GetData() + static_cast<std::size_t>(i) * n;
            for (int j = 0; j < n; ++j) {
                jacobian->Set(i, j, a[j]);
            }
        }
        const double* jn = m_residualJacobian.GetData();
        for (int i = 0; i < m2; ++i) {
            for (int j = 0; j < n; ++j) {
                jacobian->Set(m1 + i, j, jn[static_cast<std::size_t>(i) * n + j]);
            }
        }
    }
}

// The variable count passed here is the search dimension r, not the number of variables of the
// owner.
KrxSolveNLCstFunc::KrxSolveNLCstFunc(KrxSolveNLCst* owner, int residualCount, int variableCount)
    : KrxFunctionNM(residualCount, variableCount),
      m_owner(owner),
      m_residualCount(residualCount),
      m_variableCount(variableCount) {}

// Returns a newly allocated matrix with one row per residual and one column per search coordinate;
// the caller takes it over.
KrxMatrix* KrxSolveNLCstFunc::CreateJacobianMatrix() {
    return new KrxFullMatrix(m_residualCount, m_variableCount);
}

void KrxSolveNLCstFunc::Evaluate(const double* y, KrxNDVector& f) {
    m_owner->EvaluateResiduals(y, f);
}

// On return y holds zeros, so a step computed from this Jacobian starts at the new origin.
void KrxSolveNLCstFunc::ComputeJacobian(const double* y, KrxMatrix& jacobian) {
    // The minimiser hands its own (non-constant) vector of search
    // coordinates: re-centring the chart resets it in place.
    m_owner->EvaluateJacobian(const_cast<double*>(y), &jacobian);
}
