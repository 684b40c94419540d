// Least-squares solving of the sparse matrix: LSQR (Paige and Saunders) on
// the weighted, column-scaled and damped system, over a selection of rows and
// variables.
#include <algorithm>
#include <cmath>

#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/linalg/KrxVectorNorm.h"

namespace {

// Multiplies the first n values of v by s in place; RunLSQR uses it both to normalise a vector and
// to prepare it for the next accumulated product.
void ScaleBy(double* v, int n, double s) {
    for (int i = 0; i < n; ++i) {
        v[i] *= s;
    }
}

}  // namespace

// The saved copies are cleared together with the current values, so a later RestoreSelection finds
// nothing of an earlier solve. The norm, map and row flag arrays keep their contents; the fields
// reset here say that they no longer apply.
void KrxSparseMatrix::ClearState() {
    m_activeRows = 0;
    m_activeColumns = 0;
    m_solveOpen = 0;
    m_columnScaling = 0;
    m_savedColumnScaling = 0;
    m_savedActiveRows = 0;
    m_savedActiveColumns = 0;
    m_hasColumnMap = false;
    m_hasSavedColumnMap = false;
}

int KrxSparseMatrix::ClearSelection() {
    ClearState();
    return 0;
}

// The copying has to come before CloseSolve, which zeroes the current values. The arrays behind
// the selection are left alone, so RestoreSelection can reopen it from these few fields.
void KrxSparseMatrix::SaveSelection() {
    m_savedColumnScaling = m_columnScaling;
    m_savedActiveRows = m_activeRows;
    m_savedActiveColumns = m_activeColumns;
    m_hasSavedColumnMap = m_hasColumnMap;
    CloseSolve();
}

void KrxSparseMatrix::CloseSolve() {
    m_activeRows = 0;
    m_activeColumns = 0;
    m_solveOpen = 0;
    m_columnScaling = 0;
    m_hasColumnMap = false;
}

// Setting m_solveOpen makes the next SolveSelected or SolveLeastSquares take the restored
// selection and scaling as they are instead of clearing the state first.
void KrxSparseMatrix::RestoreSelection() {
    m_columnScaling = m_savedColumnScaling;
    m_activeRows = m_savedActiveRows;
    m_activeColumns = m_savedActiveColumns;
    m_hasColumnMap = m_hasSavedColumnMap;
    m_solveOpen = 1;
}

// A zero m_activeRows stands for no row selection, not for no rows, so every row counts as active
// then. A row number outside the flags also answers 1.
int KrxSparseMatrix::IsRowActive(int row) const {
    if (m_activeRows > 0 && row >= 0 && row < static_cast<int>(m_rowFlags.size())) {
        return m_rowFlags[row];
    }
    return 1;
}

void KrxSparseMatrix::ComputeColumnScaling(const double* rowWeights) {
    // The norms of an open solve must not change under it, since its variables are already scaled
    // by them. OpenSelectedSolve therefore calls this before it sets m_solveOpen.
    if (m_solveOpen != 0) {
        return;
    }
    const int n = ActiveVariableCount();
    Grow(m_norms, n);
    Grow(m_inverseNorms, n);
    Grow(m_scaledInput, n);
    std::fill(m_norms.begin(), m_norms.begin() + n, 0.0);
    const int* map = HasColumnSelection() ? m_columnMap.data() : nullptr;
    for (int i = 0; i < m_rows; ++i) {
        if (!IsRowIncluded(i)) {
            continue;
        }
        const double w2 = rowWeights != nullptr ? rowWeights[i] * rowWeights[i] : 1.0;
        const double* vals = m_rowValues[i];
        const int* cols = m_rowColumns[i];
        for (int k = 0; k < m_rowCounts[i]; ++k) {
            // The map holds 1-based compact numbers with 0 for an unselected column, so
            // subtracting 1 gives the compact index, or -1 for an entry to skip.
            const int index = map != nullptr ? map[cols[k]] - 1 : cols[k];
            if (index >= 0) {
                m_norms[index] += w2 * vals[k] * vals[k];
            }
        }
    }
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        m_norms[k] = std::sqrt(m_norms[k]);
        sum += m_norms[k];
    }
    // The floor is one hundredth of the mean norm and keeps an empty or tiny column from getting a
    // huge inverse. Norms 10, 0 and 2 have the mean 4, so the floor is 0.04 and the empty column
    // gets the inverse norm 25.
    const double floor = n > 0 ? 0.01 * sum / n : 0.0;
    for (int k = 0; k < n; ++k) {
        if (floor > 0.0) {
            if (m_norms[k] < floor) {
                m_norms[k] = floor;
            }
        } else {
            // Every selected column is empty: there is nothing to scale, and a
            // zero floor would give infinite inverse norms.
            m_norms[k] = 1.0;
        }
        m_inverseNorms[k] = 1.0 / m_norms[k];
    }
    m_columnScaling = 1;
    m_savedColumnScaling = 1;
}

// The caller's columnFlags are overwritten with compact numbers: {1, 0, 5, 0} becomes {1, 0, 2,
// 0}. Nonzero flags stay nonzero, so the same array can be passed again. The answer is 0 for no
// selected column, 2 for all columns and 1 for a proper subset; only for a proper subset are
// rowFlags and activeRows written.
int KrxSparseMatrix::AnalyseSelection(int* rowFlags, int* activeRows, int* columnFlags,
                                      int* activeColumns) {
    int k = 0;
    for (int j = 0; j < m_columns; ++j) {
        columnFlags[j] = columnFlags[j] != 0 ? ++k : 0;
    }
    m_columnMap.assign(columnFlags, columnFlags + m_columns);
    m_hasColumnMap = true;
    if (k == 0 || k == m_columns) {
        *activeColumns = 0;
        m_savedActiveRows = 0;
        m_savedActiveColumns = 0;
        return k == 0 ? 0 : 2;
    }
    *activeColumns = k;
    int count = 0;
    for (int i = 0; i < m_rows; ++i) {
        // A row takes part when at least one of its stored entries lies in a selected column; any
        // other row would be a zero row of the reduced system. When all rows take part the count
        // is given as 0, which IsRowActive reads as no selection.
        int flag = 0;
        const int* cols = m_rowColumns[i];
        for (int e = 0; e < m_rowCounts[i]; ++e) {
            if (columnFlags[cols[e]] != 0) {
                flag = 1;
                break;
            }
        }
        rowFlags[i] = flag;
        count += flag;
    }
    *activeRows = count == m_rows ? 0 : count;
    m_savedActiveRows = *activeRows;
    m_savedActiveColumns = k;
    return 1;
}

// Turns the scaled compact variables back into plain ones at their original places. With separate
// arrays the entries of unselected columns in full keep their values; in place they become 0.
void KrxSparseMatrix::ExpandSolution(const double* compact, double* full) {
    if (m_solveOpen == 0) {
        return;
    }
    const bool scaled = m_columnScaling != 0;
    if (!HasColumnSelection()) {
        double* target = full != nullptr ? full : const_cast<double*>(compact);
        for (int k = 0; k < m_columns; ++k) {
            const double value = compact[k];
            target[k] = scaled ? value * m_inverseNorms[k] : value;
        }
        return;
    }
    const bool inPlace = full == nullptr;
    double* target = inPlace ? const_cast<double*>(compact) : full;
    // In place the loop has to run downwards. The compact index k - 1 is never above j, so a write
    // at j hits only values already read: with the map {0, 1, 0, 2}, compact[1] goes to place 3
    // first and compact[0] to place 1 later.
    for (int j = m_columns - 1; j >= 0; --j) {
        const int k = m_columnMap[j];
        if (k != 0) {
            const double value = compact[k - 1];
            target[j] = scaled ? value * m_inverseNorms[k - 1] : value;
        } else if (inPlace) {
            target[j] = 0.0;
        }
    }
}

void KrxSparseMatrix::CompressVector(const double* full, double* compact) {
    if (m_solveOpen == 0) {
        return;
    }
    const bool scaled = m_columnScaling != 0;
    double* target = compact != nullptr ? compact : const_cast<double*>(full);
    if (!HasColumnSelection()) {
        for (int k = 0; k < m_columns; ++k) {
            const double value = full[k];
            target[k] = scaled ? value * m_norms[k] : value;
        }
        return;
    }
    // This loop runs upwards, opposite to ExpandSolution, because each value moves to its own
    // place or a lower one, which keeps the in-place use correct.
    for (int j = 0; j < m_columns; ++j) {
        const int k = m_columnMap[j];
        if (k != 0) {
            const double value = full[j];
            target[k - 1] = scaled ? value * m_norms[k - 1] : value;
        }
    }
}

// The selection and the weights play no part here. Unselected variables therefore enter the
// right-hand side of a reduced solve with their current values.
void KrxSparseMatrix::ComputeResidual(const double* b, const double* x, double* r) const {
    for (int i = 0; i < m_rows; ++i) {
        double s = b[i];
        const double* vals = m_rowValues[i];
        const int* cols = m_rowColumns[i];
        for (int k = 0; k < m_rowCounts[i]; ++k) {
            s -= vals[k] * x[cols[k]];
        }
        r[i] = s;
    }
}

int KrxSparseMatrix::OpenSelectedSolve(const double* b, const double* x, double* residual,
                                       int* columnFlags, const double* rowWeights,
                                       bool scaleColumns) {
    ComputeResidual(b, x, residual);
    const int answer = AnalyseSelection(m_rowFlags.data(), &m_activeRows, columnFlags,
                                        &m_activeColumns);
    if (answer == 0) {
        SaveSelection();
        return 0;
    }
    if (scaleColumns) {
        ComputeColumnScaling(rowWeights);
    }
    m_solveOpen = 1;
    return answer;
}

int KrxSparseMatrix::SolveSelected(const double* b, int* columnFlags, double* x,
                                   const double* rowWeights, double damping, bool scaleColumns,
                                   double tolerance, double conditionLimit, int iterationLimit) {
    if (m_solveOpen != 0) {
        return SolveLeastSquares(b, x, true, rowWeights, damping, scaleColumns, tolerance,
                                 conditionLimit, -1);
    }
    // No solve is open past this point, so the selection is built anew from columnFlags.
    ClearState();
    Grow(m_u, m_rows);
    m_rowFlags.resize(static_cast<size_t>(std::max<int>(m_rows, m_rowFlags.size())), 0);
    double* u = m_u.data();
    const int answer = OpenSelectedSolve(b, x, u, columnFlags, rowWeights, scaleColumns);
    if (answer == 0) {
        return 0;
    }
    if (m_packedSolves) {
        PackActiveEntries();
    }
    int result = 0;
    if (answer == 2) {
        // The whole-system solve works in scaled variables while the scaling
        // is in effect: its start is D x, so that the residual is taken at x
        // itself and the damping keeps the solution near the start.
        const bool scaled = m_columnScaling != 0;
        if (scaled) {
            for (int k = 0; k < m_columns; ++k) {
                x[k] *= m_norms[k];
            }
        }
        result = SolveLeastSquares(b, x, true, rowWeights, damping, false, tolerance,
                                   conditionLimit, iterationLimit);
        if (scaled) {
            for (int k = 0; k < m_columns; ++k) {
                x[k] *= m_inverseNorms[k];
            }
        }
    } else {
        const int n = m_activeColumns;
        Grow(m_v, n);
        Grow(m_w, n);
        Grow(m_solution, n);
        // The reduced solve looks for a correction to x, starting from zero, against the residual
        // at x. Damping thus limits the size of the correction, not that of x.
        std::fill(m_solution.begin(), m_solution.begin() + n, 0.0);
        // The residual in u is unweighted and still indexed by original row, so the weights have
        // to be applied before the rows are packed together.
        if (rowWeights != nullptr) {
            for (int i = 0; i < m_rows; ++i) {
                u[i] *= rowWeights[i];
            }
        }
        if (m_activeRows > 0) {
            int position = 0;
            for (int i = 0; i < m_rows; ++i) {
                if (m_rowFlags[i] == 1) {
                    // The position never passes i, so packing forwards in place loses nothing:
                    // with flags {1, 0, 1}, the values {a, b, c} become {a, c, c}, of which the
                    // first two count.
                    u[position++] = u[i];
                }
            }
        }
        result = RunLSQR(IncludedRowCount(), n, m_solution.data(), rowWeights, damping,
                         tolerance, conditionLimit, iterationLimit < 0 ? n : iterationLimit);
        const bool scaled = m_columnScaling != 0;
        for (int j = 0; j < m_columns; ++j) {
            const int k = m_columnMap[j];
            if (k != 0) {
                const double delta = m_solution[k - 1];
                x[j] += scaled ? delta * m_inverseNorms[k - 1] : delta;
            }
        }
    }
    // The packed copies serve this solve only.
    m_packed = false;
    SaveSelection();
    return result;
}

// With a solve open, x is read and returned in the variables of that solve, and closing it is left
// to the caller. Otherwise any selection is dropped, the whole system is solved and x is scaled
// and unscaled here.
int KrxSparseMatrix::SolveLeastSquares(const double* b, double* x, bool useStart,
                                       const double* rowWeights, double damping,
                                       bool scaleColumns, double tolerance,
                                       double conditionLimit, int iterationLimit) {
    const bool open = m_solveOpen != 0;
    if (!open) {
        ClearState();
    }
    Grow(m_u, m_rows);
    Grow(m_v, m_columns);
    Grow(m_w, m_columns);
    const int m = IncludedRowCount();
    const int n = ActiveVariableCount();
    double* u = m_u.data();
    // A null b means that m_u already holds the weighted right-hand side, packed to the included
    // rows.
    if (b != nullptr) {
        int position = 0;
        for (int i = 0; i < m_rows; ++i) {
            if (IsRowIncluded(i)) {
                u[position++] = rowWeights != nullptr ? rowWeights[i] * b[i] : b[i];
            }
        }
    }
    // The start has to be subtracted before ComputeColumnScaling takes effect, while x still holds
    // plain variables; only afterwards is x multiplied by the norms.
    if (useStart) {
        ApplyOperator(x, u, rowWeights, -1);
    } else {
        std::fill(x, x + n, 0.0);
    }
    if (scaleColumns && !open) {
        ComputeColumnScaling(rowWeights);
        if (useStart) {
            for (int k = 0; k < n; ++k) {
                x[k] *= m_norms[k];
            }
        }
    }
    const int result = RunLSQR(m, n, x, rowWeights, damping, tolerance, conditionLimit,
                               iterationLimit < 0 ? n : iterationLimit);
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

// On entry m_u holds the weighted residual at the x passed in, and each step adds to x, so any
// start works as long as the two agree. The answer is 1 when the residual is small enough, 2 at a
// least-squares solution, 3 when the condition estimate passes its limit and 4 when the iterations
// run out.
int KrxSparseMatrix::RunLSQR(int m, int n, double* x, const double* rowWeights,
                             double damping, double tolerance, double conditionLimit,
                             int iterationLimit) {
    Grow(m_u, m);
    Grow(m_v, n);
    Grow(m_w, n);
    double* u = m_u.data();
    double* v = m_v.data();
    double* w = m_w.data();

    const double beta2 = [&] {
        double s = 0.0;
        for (int i = 0; i < m; ++i) {
            s += u[i] * u[i];
        }
        return s;
    }();
    // The squared length is compared, so with a tolerance of 1e-6 a start whose residual is
    // shorter than 1e-11 is accepted unchanged.
    if (beta2 < tolerance * 1e-16) {
        return 1;
    }
    const double beta1 = std::sqrt(beta2);
    double beta = beta1;
    ScaleBy(u, m, 1.0 / beta);

    ApplyTransposedOperator(u, v, rowWeights, false);
    double alpha = KrxNorm2(v, n);
    if (alpha == 0.0) {
        // A^T b = 0: the start already is a least-squares solution.
        return 2;
    }
    ScaleBy(v, n, 1.0 / alpha);
    std::copy(v, v + n, w);

    const double lambda2 = damping * damping;
    double phibar = beta1;
    double rhobar = alpha;
    double anorm2 = 0.0;
    double dd = 0.0;
    double res2 = 0.0;
    double xx = 0.0;
    double z = 0.0;
    double c2 = -1.0;
    double s2 = 0.0;

    for (int itn = 0; itn < iterationLimit; ++itn) {
        // Continue the bidiagonalisation. A vector that becomes exactly zero
        // ends the Krylov space; it is left unnormalised, and the rotations
        // below then finish the solve through the stopping tests.
        ScaleBy(u, m, -alpha);
        ApplyOperator(v, u, rowWeights, 1);
        beta = KrxNorm2(u, m);
        if (beta > 0.0) {
            ScaleBy(u, m, 1.0 / beta);
        }
        // This sum is the running estimate of the squared matrix norm. It needs the alpha of the
        // previous step and so has to stand before alpha is recomputed.
        anorm2 += alpha * alpha + beta * beta + lambda2;
        ScaleBy(v, n, -beta);
        ApplyTransposedOperator(u, v, rowWeights, true);
        alpha = KrxNorm2(v, n);
        if (alpha > 0.0) {
            ScaleBy(v, n, 1.0 / alpha);
        }

        // Eliminate the damping, then the subdiagonal.
        double rhobar1 = rhobar;
        // The rotation moves the part of the residual caused by damping into res2. With rhobar 3,
        // damping 4 and phibar 10, rhobar1 is 5, psi is 8, phibar becomes 6 and res2 grows by 64.
        if (damping != 0.0) {
            rhobar1 = std::sqrt(rhobar * rhobar + lambda2);
            const double c1 = rhobar / rhobar1;
            const double s1 = damping / rhobar1;
            const double psi = s1 * phibar;
            phibar = c1 * phibar;
            res2 += psi * psi;
        }
        const double rho = std::sqrt(rhobar1 * rhobar1 + beta * beta);
        if (rho == 0.0) {
            return 2;
        }
        const double c = rhobar1 / rho;
        const double s = beta / rho;
        const double theta = s * alpha;
        rhobar = -c * alpha;
        const double phi = c * phibar;
        phibar = s * phibar;

        // Update the solution and the search direction.
        double wnorm2 = 0.0;
        // The length is taken before w is replaced below, since dd sums the squared lengths of the
        // directions actually used, each divided by rho squared.
        for (int k = 0; k < n; ++k) {
            wnorm2 += w[k] * w[k];
        }
        dd += wnorm2 / (rho * rho);
        const double t1 = phi / rho;
        const double t2 = -theta / rho;
        for (int k = 0; k < n; ++k) {
            x[k] += t1 * w[k];
            w[k] = v[k] + t2 * w[k];
        }

        // Estimate of |x| by a second plane rotation.
        const double delta = s2 * rho;
        const double gammabar = -c2 * rho;
        const double rhs = phi - delta * z;
        const double zbar = gammabar != 0.0 ? rhs / gammabar : 0.0;
        const double xnorm = std::sqrt(xx + zbar * zbar);
        const double gamma = std::sqrt(gammabar * gammabar + theta * theta);
        if (gamma != 0.0) {
            c2 = gammabar / gamma;
            s2 = theta / gamma;
            z = rhs / gamma;
        } else {
            z = 0.0;
        }
        xx += z * z;

        // The sign of phibar can change because rhobar is set to -c * alpha, hence the absolute
        // value.
        const double rnorm = damping == 0.0 ? std::fabs(phibar) : std::sqrt(phibar * phibar + res2);
        const double anorm = std::sqrt(anorm2);
        if (rnorm < tolerance * (anorm * xnorm + beta1)) {
            return 1;
        }
        // This is the size of A^T r relative to |A| |r|. Without damping phibar stands in both
        // parts and cancels, which leaves the shorter form.
        const double test2 = damping == 0.0 ? std::fabs(c) * alpha / anorm
                                             : std::fabs(s * phi * alpha) / (rnorm * anorm);
        if (test2 < tolerance) {
            return 2;
        }
        // The product is the square of the condition estimate, so the limit is squared as well.
        // The first step is exempt from this test.
        if (itn >= 1 && dd * anorm2 > conditionLimit * conditionLimit) {
            return 3;
        }
    }
    return 4;
}
