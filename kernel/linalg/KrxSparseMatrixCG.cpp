// Conjugate gradients on the damped, weighted, column-scaled normal
// equations of the sparse matrix, over the same selection as LSQR.
#include <algorithm>
#include <cmath>

#include "kernel/linalg/KrxSparseMatrix.h"

namespace {

// Solves weighted, damped least squares problems by conjugate gradients without ever forming the
// normal matrix: each iteration applies the matrix and then its transpose. The solve methods
// prepare the scaling, start and right side, hand over to RunConjugateGradients, and afterwards
// bring the result back to the caller's variables where needed. They share member work vectors:
// m_u holds the search direction, m_w the operator result, m_v the residual, m_normalWork the
// values per included row, and m_solution the right side or result of a caller. A new use of one
// of these inside the iteration would overwrite live data.
double Dot(const double* a, const double* b, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += a[i] * b[i];
    }
    return s;
}

}  // namespace

// The product passes through m_normalWork, one value per included row, so neither x nor out may
// point into that vector. The row weights are given to both passes and so act squared, as the
// damping does: 0.1 adds 0.01 * x[k].
void KrxSparseMatrix::ApplyNormalOperator(const double* x, double* out, const double* rowWeights,
                                          double damping) {
    const int m = IncludedRowCount();
    const int n = ActiveVariableCount();
    Grow(m_normalWork, m);
    ApplyOperator(x, m_normalWork.data(), rowWeights, 0);
    ApplyTransposedOperator(m_normalWork.data(), out, rowWeights, false);
    if (damping != 0.0) {
        const double l2 = damping * damping;
        for (int k = 0; k < n; ++k) {
            out[k] += l2 * x[k];
        }
    }
}

// Returns 1 when the residual falls below tolerance, 3 when it meets the looser bound, 2 when the
// limit is used up, and 0 when the curvature along the direction is exactly 0. With normalSide,
// rhs already has one value per active variable; otherwise it has one per included row.
int KrxSparseMatrix::RunConjugateGradients(const double* rhs, double* x, bool useStart,
                                           const double* rowWeights, double damping,
                                           int iterationLimit, double tolerance,
                                           int minimumIterations, double looseTolerance,
                                           bool normalSide) {
    const int m = IncludedRowCount();
    const int n = ActiveVariableCount();
    Grow(m_u, n);
    Grow(m_w, n);
    Grow(m_v, std::max(m, n));
    Grow(m_normalWork, m);
    double* d = m_u.data();
    double* q = m_w.data();
    double* r = m_v.data();
    // A limit of 0 stands for the root of the variable count, rounded down: 10 variables give 3
    // iterations.
    const int limit = iterationLimit != 0 ? iterationLimit
                                          : static_cast<int>(std::floor(std::sqrt(double(n))));

    // The right side is read completely before x is touched, so rhs and x
    // may share storage.
    if (normalSide) {
        std::copy(rhs, rhs + n, r);
    } else {
        // rhs is over the included rows in order; the weights over all rows.
        double* weighted = m_normalWork.data();
        int position = 0;
        for (int i = 0; i < m_rows && position < m; ++i) {
            if (IsRowIncluded(i)) {
                // The two indices differ once a row is left out: with rows 0 and 2 included,
                // rhs[1] is paired with rowWeights[2].
                weighted[position] =
                    rowWeights != nullptr ? rhs[position] * rowWeights[i] : rhs[position];
                ++position;
            }
        }
        // A^T with the weights gives D^-1 A^T W^2 rhs.
        ApplyTransposedOperator(weighted, r, rowWeights, false);
    }
    if (useStart) {
        // With a start, the residual is that of the start, so rho0 and both tolerances below
        // measure progress from there and not from x = 0.
        ApplyNormalOperator(x, q, rowWeights, damping);
        for (int k = 0; k < n; ++k) {
            r[k] -= q[k];
        }
    } else {
        std::fill(x, x + n, 0.0);
    }
    std::copy(r, r + n, d);
    const double rho0 = Dot(r, r, n);
    double rho = rho0;
    double rhoPrevious = rho0;
    for (int j = 0; j < limit; ++j) {
        if (j > 0) {
            // The divisor is not 0 here: a zero rho makes the direction zero as well, so delta is
            // 0 and the loop returns in that same pass.
            const double beta = rho / rhoPrevious;
            for (int k = 0; k < n; ++k) {
                d[k] = beta * d[k] + r[k];
            }
        }
        ApplyNormalOperator(d, q, rowWeights, damping);
        const double delta = Dot(d, q, n);
        // Reached when the start already solves the system, or when the matrix maps d to zero
        // without damping. Returning before the division keeps x as the earlier steps left it.
        if (delta == 0.0) {
            return 0;
        }
        const double a = rho / delta;
        for (int k = 0; k < n; ++k) {
            x[k] += a * d[k];
            r[k] -= a * q[k];
        }
        const double rhoNew = Dot(r, r, n);
        // rho is a squared norm, so the tolerance is squared too: 1e-3 asks for a drop of rho by
        // 1e-6. The comparison is strict, so a tolerance of 0 is never met.
        if (tolerance * tolerance * rho0 > rhoNew) {
            return 1;
        }
        // j counts from 0, so a minimum of 5 lets this test pass at j = 6 at the earliest, the
        // seventh iteration. A minimum of 0 switches it off.
        if (minimumIterations > 0 && j > minimumIterations &&
            rhoNew < looseTolerance * looseTolerance * rho0) {
            return 3;
        }
        rhoPrevious = rho;
        rho = rhoNew;
    }
    return 2;
}

int KrxSparseMatrix::SolveLeastSquaresCG(const double* b, double* x, bool useStart,
                                         const double* rowWeights, double damping,
                                         bool scaleColumns, int iterationLimit, double tolerance,
                                         int minimumIterations, double looseTolerance) {
    // In an open solve the selection and scaling in force are kept, and x goes in and comes out in
    // the scaled variables. State is cleared, scaled and saved only when no solve is open.
    const bool open = m_solveOpen != 0;
    if (!open) {
        ClearState();
    }
    const int n = ActiveVariableCount();
    if (scaleColumns && !open) {
        ComputeColumnScaling(rowWeights);
        if (useStart) {
            for (int k = 0; k < n; ++k) {
                // The iteration works on the scaled unknown, norm times x, so a start has to be
                // converted first; the loop after the solve converts back.
                x[k] *= m_norms[k];
            }
        }
    }
    const int result = RunConjugateGradients(b, x, useStart, rowWeights, damping, iterationLimit,
                                             tolerance, minimumIterations, looseTolerance, false);
    if (open) {
        return result;
    }
    if (m_columnScaling != 0) {
        for (int k = 0; k < n; ++k) {
            x[k] *= m_inverseNorms[k];
        }
    }
    SaveSelection();
    return result;
}

// Solves either for x itself or for a correction to it, depending on the answer of
// OpenSelectedSolve. In an open solve columnFlags is not read and x serves as the start.
int KrxSparseMatrix::SolveSelectedCG(const double* b, int* columnFlags, double* x,
                                     const double* rowWeights, double damping, bool scaleColumns,
                                     int iterationLimit, double tolerance, int minimumIterations,
                                     double looseTolerance) {
    if (m_solveOpen != 0) {
        return SolveLeastSquaresCG(b, x, true, rowWeights, damping, scaleColumns, iterationLimit,
                                   tolerance, minimumIterations, looseTolerance);
    }
    ClearState();
    Grow(m_u, m_rows);
    // The buffer holds the residual over the rows first and the correction over the columns later,
    // hence the larger of both sizes. It is grown before its pointer is taken.
    Grow(m_solution, std::max(m_rows, m_columns));
    m_rowFlags.resize(static_cast<size_t>(std::max<int>(m_rows, m_rowFlags.size())), 0);
    double* residual = m_solution.data();
    const int answer = OpenSelectedSolve(b, x, residual, columnFlags, rowWeights, scaleColumns);
    if (answer == 0) {
        return 0;
    }
    const bool scaled = m_columnScaling != 0;
    int result = 0;
    if (answer == 2) {
        if (scaled) {
            for (int k = 0; k < m_columns; ++k) {
                x[k] *= m_norms[k];
            }
        }
        result = RunConjugateGradients(b, x, true, rowWeights, damping, iterationLimit,
                                       tolerance, minimumIterations, looseTolerance, false);
        if (scaled) {
            for (int k = 0; k < m_columns; ++k) {
                x[k] *= m_inverseNorms[k];
            }
        }
    } else {
        // The weights enter once, inside the iteration (squared there): the
        // residual is only compacted to the included rows here.
        if (m_activeRows > 0) {
            int position = 0;
            for (int i = 0; i < m_rows; ++i) {
                if (m_rowFlags[i] == 1) {
                    // Compacting in place works because position never passes i, so no value is
                    // overwritten before it is read.
                    residual[position++] = residual[i];
                }
            }
        }
        const int n = m_activeColumns;
        // The same array is right side and result, which works because the iteration copies the
        // right side before it clears x.
        result = RunConjugateGradients(residual, residual, false, rowWeights, damping,
                                       iterationLimit, tolerance, minimumIterations,
                                       looseTolerance, false);
        for (int j = 0; j < m_columns; ++j) {
            const int k = m_columnMap[j];
            // The map counts from 1 and 0 marks a column that is not active: m_columnMap[4] = 2
            // adds residual[1] to x[4]. Other entries of x keep their values.
            if (k != 0 && k <= n) {
                const double delta = residual[k - 1];
                x[j] += scaled ? delta * m_inverseNorms[k - 1] : delta;
            }
        }
    }
    SaveSelection();
    return result;
}

// Solves the normal equations with g as their right side and leaves the step in m_solution. The
// slope is minus the component of the step along g: g = (3, 4) and step (1, 1) give -7 / 5 = -1.4.
// It is set to 0 when g is zero or the iteration returned 0.
int KrxSparseMatrix::SolveNormalStep(const double* g, double damping, double* slope,
                                     const double* rowWeights, int iterationLimit,
                                     double tolerance, int minimumIterations,
                                     double looseTolerance) {
    const int n = ActiveVariableCount();
    Grow(m_solution, std::max(n, 1));
    double* x = m_solution.data();
    const int result = RunConjugateGradients(g, x, false, rowWeights, damping, iterationLimit,
                                             tolerance, minimumIterations, looseTolerance, true);
    const double gnorm = std::sqrt(Dot(g, g, n));
    *slope = (result == 0 || gnorm == 0.0) ? 0.0 : -Dot(g, x, n) / gnorm;
    return result;
}
