// Banded matrix: least squares with linear side conditions, solved through
// the matrix's constraint block.
#include <algorithm>
#include <cstring>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"

// Solves banded least squares whose side conditions are either rows of the system itself or bounds
// on the rows of a separate matrix. Both solves need a plain matrix with at least as many rows as
// columns, and without conditions they simply factorise and back-substitute. Otherwise they
// renumber a closed band to overhang on the left only, load the conditions and the scale into the
// constraint solver kept with the matrix, run its banded solve and turn the solution back to the
// caller's column order.
KrxLinearConstraints& KrxBandedMatrix::GetConstraintSolver() {
    if (!m_constraints) {
        m_constraints.reset(new KrxLinearConstraints());
    }
    return *m_constraints;
}

// A closed band with a right overhang is renumbered so that it overhangs on
// the left only: internal column j then stands for column (j + r) mod n.
void KrxBandedMatrix::NormaliseCyclicOrder() {
    const int r = m_rightOverhang;
    if (m_wrapped == 0 || r == 0) {
        return;
    }
    for (int i = 0; i < m_rows; ++i) {
        // With n = 10 and r = 2, a row of four values starting at 8 moves to 6 .. 9, and one
        // starting at 0 moves to -2, so its first two values belong to internal columns 8 and 9.
        m_starts[i] -= r;
    }
    m_leftOverhang += r;
    m_rightOverhang = 0;
}

void KrxBandedMatrix::RestoreCyclicOrder(double* x, int r) {
    const int n = m_columns;
    if (r <= 0 || r >= n) {
        return;
    }
    // With r = 2 the values [a b c d e] become [d e a b c]: internal column 3 is column (3 + 2)
    // mod 5 = 0. The last r values are saved first because the shift overwrites them.
    double* tmp = GrowWork(r);
    std::memcpy(tmp, x + n - r, sizeof(double) * r);
    std::memmove(x + r, x, sizeof(double) * (n - r));
    std::memcpy(x, tmp, sizeof(double) * r);
}

bool KrxBandedMatrix::SolveWithConstraintRows(double* x, const std::vector<int>& rows,
                                              const std::vector<int>& kinds,
                                              std::vector<double>* multipliers) {
    if (m_state != 1 || m_rows < m_columns) {
        return false;
    }
    if (rows.empty()) {
        if (!Factorize(x, 1, 0, 1, nullptr, 0, true, nullptr, 0)) {
            return false;
        }
        return SolveFactoredMultiple(x, 1, 0, 1);
    }
    KrxLinearConstraints& solver = GetConstraintSolver();
    // Read before NormaliseCyclicOrder sets the overhang to 0, since the solution must be turned
    // back by this amount at the end.
    const int r = m_wrapped != 0 ? m_rightOverhang : 0;
    NormaliseCyclicOrder();
    const int k = static_cast<int>(rows.size());
    solver.ExtractRowsFromBanded(*this, x, k, rows.data(), kinds.empty() ? nullptr : kinds.data());
    if (m_wrapped != 0) {
        // The extraction can take out the first or last rows, so the wrap is established again
        // from the rows that remain.
        SetCyclic(true);
    }
    solver.SetScale(ComputeNorm());
    std::vector<unsigned char> flags(static_cast<size_t>(2 * k + 2), 0);
    const bool ok = solver.SolveBanded(*this, x, flags.data());
    if (multipliers != nullptr) {
        multipliers->assign(kinds.empty() ? rows.size() : kinds.size(), 0.0);
        for (size_t i = 0; i < multipliers->size(); ++i) {
            (*multipliers)[i] = flags[i];
        }
    }
    if (ok && r != 0) {
        RestoreCyclicOrder(x, r);
    }
    return ok;
}

bool KrxBandedMatrix::SolveWithConstraints(double* x, const KrxMatrix& c, const Krx2AxesArray& bounds,
                                           std::vector<double>* multipliers) {
    if (m_state != 1 || m_rows < m_columns) {
        return false;
    }
    const int k = c.GetRowCount();
    if (k == 0) {
        if (!Factorize(x, 1, 0, 1, nullptr, 0, true, nullptr, 0)) {
            return false;
        }
        return SolveFactoredMultiple(x, 1, 0, 1);
    }
    const int n = m_columns;
    if (c.GetColumnCount() != n || bounds.GetRowCount() != k || bounds.GetColumnCount() != 2) {
        return false;
    }
    KrxFullMatrix dense(k, n);
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < n; ++j) {
            dense.Set(i, j, c.Get(i, j));
        }
    }
    const int r = m_wrapped != 0 ? m_rightOverhang : 0;
    NormaliseCyclicOrder();
    KrxLinearConstraints& solver = GetConstraintSolver();
    solver.SetScale(ComputeNorm());
    // The dense copy still has the caller's column numbers while the band now uses the internal
    // ones, hence the shift r is passed along.
    if (!solver.SetFromBounds(dense, bounds, r)) {
        return false;
    }
    std::vector<unsigned char> flags(static_cast<size_t>(2 * k + 2), 0);
    const bool ok = solver.SolveBanded(*this, x, flags.data());
    if (multipliers != nullptr) {
        multipliers->assign(static_cast<size_t>(2 * k), 0.0);
        for (int i = 0; i < 2 * k; ++i) {
            (*multipliers)[static_cast<size_t>(i)] = flags[static_cast<size_t>(i)];
        }
    }
    if (ok && r != 0) {
        RestoreCyclicOrder(x, r);
    }
    return ok;
}
