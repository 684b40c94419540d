// Storage, element access, products and norms of the sparse matrix.
#include "kernel/linalg/KrxSparseMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Manages the row arrays of the sparse matrix and evaluates its products and norms. Set inserts
// and removes entries so that column order holds, and Get and the insertion search rely on that
// order to stop early. The public products are thin wrappers: the work is done in ApplyOperator
// and ApplyTransposedOperator, which take the selection, the column scaling and the packed copies
// from member state. While a solve is open, the same calls therefore work on compact vectors. The
// in-place products and the solves share the work vectors m_solution and m_u, so a later call
// overwrites what an earlier one left there.
KrxSparseMatrix::KrxSparseMatrix() = default;

KrxSparseMatrix::KrxSparseMatrix(int rows, int columns, int rowCapacity) {
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    m_columnCapacity = m_columns;
    if (m_rows > 0) {
        m_rowValues.assign(m_rows, nullptr);
        m_rowColumns.assign(m_rows, nullptr);
        m_rowCounts.assign(m_rows, 0);
        m_rowCapacities.assign(m_rows, 0);
        if (rowCapacity > 0) {
            for (int i = 0; i < m_rows; ++i) {
                ResetRowArrays(i, rowCapacity);
            }
        }
    }
}

KrxSparseMatrix::KrxSparseMatrix(const KrxMatrix& other) { Assign(other); }

KrxSparseMatrix::KrxSparseMatrix(const KrxSparseMatrix& other) : KrxMatrix() { Assign(other); }

KrxSparseMatrix::~KrxSparseMatrix() { FreeRows(); }

KrxSparseMatrix& KrxSparseMatrix::operator=(const KrxMatrix& other) {
    if (&other != this) {
        Assign(other);
    }
    return *this;
}

KrxSparseMatrix& KrxSparseMatrix::operator=(const KrxSparseMatrix& other) {
    if (&other != this) {
        Assign(other);
    }
    return *this;
}

// Runs over all row slots rather than m_rows, because SetRowCount keeps the arrays of rows beyond
// a lowered count. The pointers are nulled so that a second call deletes nothing twice; counts and
// capacities keep their old values.
void KrxSparseMatrix::FreeRows() {
    for (size_t i = 0; i < m_rowValues.size(); ++i) {
        delete[] m_rowValues[i];
        delete[] m_rowColumns[i];
        m_rowValues[i] = nullptr;
        m_rowColumns[i] = nullptr;
    }
}

// Discards the row's old contents and leaves the new arrays uninitialised. m_rowCounts is not
// touched, so the caller has to make the count match what it then writes.
void KrxSparseMatrix::ResetRowArrays(int row, int capacity) {
    delete[] m_rowValues[row];
    delete[] m_rowColumns[row];
    m_rowValues[row] = nullptr;
    m_rowColumns[row] = nullptr;
    m_rowCapacities[row] = 0;
    if (capacity > 0) {
        m_rowValues[row] = new double[capacity];
        m_rowColumns[row] = new int[capacity];
        m_rowCapacities[row] = capacity;
    }
}

// Never shrinks, so the vector may be longer than the current problem; callers must take lengths
// from the matrix and not from size().
void KrxSparseMatrix::Grow(std::vector<double>& v, int n) {
    if (static_cast<int>(v.size()) < n) {
        v.resize(static_cast<size_t>(n), 0.0);
    }
}

KrxMatrix* KrxSparseMatrix::CloneWithExtraRows(int) const { return nullptr; }

KrxMatrix* KrxSparseMatrix::Clone() const { return new KrxSparseMatrix(*this); }

bool KrxSparseMatrix::Set(int row, int column, double value) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
        return false;
    }
    int count = m_rowCounts[row];
    int* cols = m_rowColumns[row];
    double* vals = m_rowValues[row];
    int pos = 0;
    // Stops at the first column not below the requested one, which is either the entry itself or
    // the place where it has to be inserted.
    while (pos < count && cols[pos] < column) {
        ++pos;
    }
    const bool found = pos < count && cols[pos] == column;
    if (value == 0.0) {
        if (found) {
            // Closes the gap by shifting the tail left: columns 1, 4, 7 without 4 become 1, 7 with
            // count 2. The capacity stays, so a later insertion need not allocate.
            for (int k = pos; k + 1 < count; ++k) {
                cols[k] = cols[k + 1];
                vals[k] = vals[k + 1];
            }
            m_rowCounts[row] = count - 1;
        }
        return true;
    }
    if (found) {
        vals[pos] = value;
        return true;
    }
    if (count + 1 > m_rowCapacities[row]) {
        // Growing by about half keeps repeated insertions from reallocating each time, and a row
        // needs no more room than the column count. A full row of 4 grows to 5 * 3 / 2 + 1 = 8 in
        // a matrix of 100 columns, but to 6 in one of 6 columns.
        int capacity = std::min(m_columns, (count + 1) * 3 / 2 + 1);
        // Rows filled directly may hold more than the rule expects.
        capacity = std::max(capacity, count + 1);
        double* newVals = new double[capacity];
        int* newCols = new int[capacity];
        // The new entry is placed during the copy, so the tail moves once. The old arrays are
        // still being read here and can be deleted only after both loops; for a row without arrays
        // they are null, which delete[] accepts.
        for (int k = 0; k < pos; ++k) {
            newVals[k] = vals[k];
            newCols[k] = cols[k];
        }
        newVals[pos] = value;
        newCols[pos] = column;
        for (int k = pos; k < count; ++k) {
            newVals[k + 1] = vals[k];
            newCols[k + 1] = cols[k];
        }
        delete[] vals;
        delete[] cols;
        m_rowValues[row] = newVals;
        m_rowColumns[row] = newCols;
        m_rowCapacities[row] = capacity;
    } else {
        // Shifts from the end backwards, so that no entry is overwritten before it has been moved.
        for (int k = count; k > pos; --k) {
            vals[k] = vals[k - 1];
            cols[k] = cols[k - 1];
        }
        vals[pos] = value;
        cols[pos] = column;
    }
    m_rowCounts[row] = count + 1;
    return true;
}

double KrxSparseMatrix::Get(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
        return 0.0;
    }
    const int count = m_rowCounts[row];
    const int* cols = m_rowColumns[row];
    for (int k = 0; k < count; ++k) {
        // Columns ascend, so the first one not below the requested column settles the answer.
        if (cols[k] >= column) {
            return cols[k] == column ? m_rowValues[row][k] : 0.0;
        }
    }
    return 0.0;
}

double KrxSparseMatrix::ComputeNorm() {
    // Scaling brings columns to norm 1, so each contributes 1 to the sum of squares; 9 columns
    // give 3 without reading an entry.
    if (m_columnScaling != 0) {
        return std::sqrt(static_cast<double>(m_columns));
    }
    double s = 0.0;
    for (int i = 0; i < m_rows; ++i) {
        const double* vals = m_rowValues[i];
        for (int k = 0; k < m_rowCounts[i]; ++k) {
            s += vals[k] * vals[k];
        }
    }
    return std::sqrt(s);
}

double KrxSparseMatrix::ComputeWeightedNorm(const double* rowWeights) const {
    if (m_columnScaling != 0) {
        return std::sqrt(static_cast<double>(m_columns));
    }
    double s = 0.0;
    for (int i = 0; i < m_rows; ++i) {
        const double* vals = m_rowValues[i];
        double r = 0.0;
        for (int k = 0; k < m_rowCounts[i]; ++k) {
            r += vals[k] * vals[k];
        }
        // A row weight multiplies every entry of its row, hence its square here: the row (3, 4)
        // with weight 2 contributes 25 * 4 = 100. Null weights count as 1.
        if (rowWeights != nullptr) {
            r *= rowWeights[i] * rowWeights[i];
        }
        s += r;
    }
    return std::sqrt(s);
}

void KrxSparseMatrix::GetRowSquaredNorms(double* out, int first, int last) const {
    // This test must come before the clamping: first 0 with last -1 asks for all rows, and first 5
    // with last 2 for row 5 to the end. Elements of out outside the clamped range are not written.
    if (last < first) {
        last = m_rows - 1;
    }
    first = std::max(first, 0);
    last = std::min(last, m_rows - 1);
    for (int i = first; i <= last; ++i) {
        const double* vals = m_rowValues[i];
        double r = 0.0;
        for (int k = 0; k < m_rowCounts[i]; ++k) {
            r += vals[k] * vals[k];
        }
        out[i] = r;
    }
}

void KrxSparseMatrix::Multiply(const double* x, double* y) const {
    ApplyOperator(x, y, nullptr, 0);
}

void KrxSparseMatrix::MultiplyAdd(const double* x, double* y) const {
    ApplyOperator(x, y, nullptr, 1);
}

void KrxSparseMatrix::MultiplyTransposed(const double* x, double* y) const {
    ApplyTransposedOperator(x, y, nullptr, false);
}

void KrxSparseMatrix::MultiplyTransposedAdd(const double* x, double* y) const {
    ApplyTransposedOperator(x, y, nullptr, true);
}

void KrxSparseMatrix::MultiplyInPlace(double* x) {
    const int n = std::max(m_rows, m_columns);
    // The product reads x while it writes its result, so it needs a separate target. Using
    // m_solution for this replaces the correction that GetSolutionWork would return.
    Grow(m_solution, n);
    ApplyOperator(x, m_solution.data(), nullptr, 0);
    // The result has one value per included row, which can be fewer than x holds; the rest of x
    // keeps its input values.
    const int outCount = IncludedRowCount();
    std::memcpy(x, m_solution.data(), sizeof(double) * static_cast<size_t>(outCount));
}

void KrxSparseMatrix::MultiplyTransposedInPlace(double* x) {
    const int n = std::max(m_rows, m_columns);
    Grow(m_solution, n);
    ApplyTransposedOperator(x, m_solution.data(), nullptr, false);
    const int outCount = ActiveVariableCount();
    std::memcpy(x, m_solution.data(), sizeof(double) * static_cast<size_t>(outCount));
}

int KrxSparseMatrix::Solve(const double* b, double* x) {
    return SolveLeastSquares(b, x, false, nullptr, 0.0, true, 1e-8, 1e8, -1);
}

int KrxSparseMatrix::SolveInPlace(double* bx) {
    // The right-hand side is moved to m_u because bx also receives the solution. The null b passed
    // below tells the solve that m_u is already filled.
    Grow(m_u, m_rows);
    std::memcpy(m_u.data(), bx, sizeof(double) * static_cast<size_t>(m_rows));
    return SolveLeastSquares(nullptr, bx, false, nullptr, 0.0, true, 1e-8, 1e8, -1);
}

int KrxSparseMatrix::FactorAndSolve(double*, double*) { return 0; }

// Does nothing in this kind: x, stepNorm and lmParameter keep the values the caller passed in.
int KrxSparseMatrix::ComputeLevenbergMarquardtStep(const double*, double*, double*, double,
                                                   double*, double) {
    return 0;
}

void KrxSparseMatrix::GetColumnNorms(double*) const {}

void KrxSparseMatrix::GetColumnNorms(KrxNDVector&) const {}

void KrxSparseMatrix::DivideColumns(const KrxNDVector&) {}

void KrxSparseMatrix::Print(const char*, int, int, int, int) const {}

void KrxSparseMatrix::SetRowCount(int n) {
    m_rows = std::max(n, 0);
    const int slots = static_cast<int>(m_rowCounts.size());
    // Compares with the slots, not the former row count. Going from 10 rows to 4 and then to 8
    // brings rows 4 to 7 back with their old entries.
    if (m_rows > slots) {
        m_rowValues.resize(static_cast<size_t>(m_rows), nullptr);
        m_rowColumns.resize(static_cast<size_t>(m_rows), nullptr);
        m_rowCounts.resize(static_cast<size_t>(m_rows), 0);
        m_rowCapacities.resize(static_cast<size_t>(m_rows), 0);
    }
}

// Stored entries are not examined. Whoever lowers the count must make sure that no row holds a
// column at or beyond it, since the products use column indices directly as vector positions.
int KrxSparseMatrix::SetColumnCount(int n) {
    m_columns = std::max(n, 0);
    m_columnCapacity = std::max(m_columnCapacity, m_columns);
    return m_columns;
}

void KrxSparseMatrix::SetRowSize(int row, int n, bool keep) {
    if (row < 0 || row >= m_rows) {
        return;
    }
    n = std::max(n, 0);
    if (m_rowCapacities[row] < n) {
        // The old count is below n here as long as it fits the old capacity, so the copy fits.
        // Entries from the old count up to n stay unset.
        if (keep && m_rowCapacities[row] > 0) {
            double* newVals = new double[n];
            int* newCols = new int[n];
            const int count = m_rowCounts[row];
            std::memcpy(newVals, m_rowValues[row], sizeof(double) * static_cast<size_t>(count));
            std::memcpy(newCols, m_rowColumns[row], sizeof(int) * static_cast<size_t>(count));
            delete[] m_rowValues[row];
            delete[] m_rowColumns[row];
            m_rowValues[row] = newVals;
            m_rowColumns[row] = newCols;
            m_rowCapacities[row] = n;
        } else {
            ResetRowArrays(row, n);
        }
    }
    // The count becomes n before the new entries have values, so the caller must fill them before
    // calling Get, Set or a product.
    m_rowCounts[row] = n;
}

// ---- The operators of the solves ----

void KrxSparseMatrix::ApplyOperator(const double* y, double* out, const double* rowWeights,
                                    int mode) const {
    const bool selected = HasColumnSelection();
    const int n = ActiveVariableCount();
    const double* z = y;
    // D^-1 acts first, on a copy, since y belongs to the caller. The copy lives in a mutable
    // member, so two products running at once on one scaled matrix would disturb each other, even
    // though the method is const.
    if (m_columnScaling != 0) {
        Grow(m_scaledInput, n);
        for (int k = 0; k < n; ++k) {
            m_scaledInput[k] = y[k] * m_inverseNorms[k];
        }
        z = m_scaledInput.data();
    }
    // The packed copies already use compact numbering but contain no scaling, so they take the
    // scaled input z and replace the whole loop below.
    if (m_packed) {
        ApplyPackedOperator(z, out, rowWeights, mode);
        return;
    }
    const int* map = selected ? m_columnMap.data() : nullptr;
    // Counts included rows only. With rows 0 and 2 of three active, row 2 writes out[1] but takes
    // rowWeights[2], because weights are indexed by matrix row.
    int position = 0;
    for (int i = 0; i < m_rows; ++i) {
        if (!IsRowIncluded(i)) {
            continue;
        }
        const double* vals = m_rowValues[i];
        const int* cols = m_rowColumns[i];
        const int count = m_rowCounts[i];
        double s = 0.0;
        if (map == nullptr) {
            for (int k = 0; k < count; ++k) {
                s += vals[k] * z[cols[k]];
            }
        } else {
            for (int k = 0; k < count; ++k) {
                // The map is 1-based so that 0 can mark an inactive column: a column mapped to 2
                // reads z[1].
                const int index = map[cols[k]];
                if (index != 0) {
                    s += vals[k] * z[index - 1];
                }
            }
        }
        if (rowWeights != nullptr) {
            s *= rowWeights[i];
        }
        if (mode == 0) {
            out[position] = s;
        } else if (mode > 0) {
            out[position] += s;
        } else {
            out[position] -= s;
        }
        ++position;
    }
}

void KrxSparseMatrix::ApplyTransposedOperator(const double* u, double* out,
                                              const double* rowWeights, bool accumulate) const {
    const bool selected = HasColumnSelection();
    const int n = ActiveVariableCount();
    const bool scaled = m_columnScaling != 0;
    if (!accumulate) {
        std::fill(out, out + n, 0.0);
    } else if (scaled) {
        // The last loop multiplies all of out by the inverse norms, old contents included, so
        // these are scaled up first to cancel that. With norm 4, an old value 3 and a new sum 8: 3
        // * 4 + 8 = 20, and 20 * 0.25 = 5, which is 3 + 8 / 4.
        for (int k = 0; k < n; ++k) {
            out[k] *= m_norms[k];
        }
    }
    if (m_packed) {
        ApplyPackedTransposedOperator(u, out, rowWeights);
    } else {
        ApplyScatteredTransposedProduct(u, out, rowWeights, selected);
    }
    if (scaled) {
        for (int k = 0; k < n; ++k) {
            out[k] *= m_inverseNorms[k];
        }
    }
}

void KrxSparseMatrix::ApplyScatteredTransposedProduct(const double* u, double* out, const double* rowWeights,
                                                      bool selected) const {
    // Adds multiples of the stored rows to out, which avoids any access by column. The caller must
    // have initialised out, because nothing is cleared here.
    const int* map = selected ? m_columnMap.data() : nullptr;
    int position = 0;
    for (int i = 0; i < m_rows; ++i) {
        if (!IsRowIncluded(i)) {
            continue;
        }
        // The position advances for included rows only, since u is compact while rowWeights still
        // goes by matrix row.
        double c = u[position++];
        if (rowWeights != nullptr) {
            c *= rowWeights[i];
        }
        const double* vals = m_rowValues[i];
        const int* cols = m_rowColumns[i];
        const int count = m_rowCounts[i];
        if (map == nullptr) {
            for (int k = 0; k < count; ++k) {
                out[cols[k]] += c * vals[k];
            }
        } else {
            for (int k = 0; k < count; ++k) {
                const int index = map[cols[k]];
                if (index != 0) {
                    out[index - 1] += c * vals[k];
                }
            }
        }
    }
}
