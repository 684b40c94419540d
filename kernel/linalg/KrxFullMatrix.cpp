// Construction, copying, storage operations, products, scalings, norms and
// the text dump of the dense matrix.
#include "kernel/linalg/KrxFullMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/HevKrNumberText.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/linalg/KrxSparseMatrix.h"

namespace {

// Calls op(element, i, j) for every element of a rows x columns matrix stored
// row by row.
template <class Op>
inline void ForEachElement(double* values, int rows, int columns, Op op) {
    for (int i = 0; i < rows; ++i) {
        double* row = values + i * columns;
        for (int j = 0; j < columns; ++j) {
            // The element goes in by reference, so op can overwrite it in place; i and j let it
            // pick the matching row or column factor.
            op(row[j], i, j);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- lifetime

KrxFullMatrix::KrxFullMatrix() = default;

KrxFullMatrix::KrxFullMatrix(int rows, int columns) {
    // Negative counts are clamped to 0. The allocated values are not initialised, so the caller
    // must fill them, for instance with SetZero or SetDiagonal.
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    if (m_rows == 0 || m_columns == 0) {
        // A zero dimension allocates nothing; the other count still holds.
        return;
    }
    const int n = m_rows * m_columns;
    m_values = new double[n];
    m_capacity = n;
}

KrxFullMatrix::KrxFullMatrix(int rows, int columns, const double* values)
    : KrxFullMatrix(rows, columns) {
    // The test skips the copy when the delegated constructor allocated nothing, so values may be
    // null for an empty matrix. Otherwise it must hold rows * columns doubles, row by row.
    if (m_capacity > 0) {
        std::memcpy(m_values, values, sizeof(double) * m_rows * m_columns);
    }
}

KrxFullMatrix::KrxFullMatrix(const KrxMatrix& other) { Assign(other); }

KrxFullMatrix::KrxFullMatrix(const KrxFullMatrix& other) : KrxMatrix(other) { Assign(other); }

KrxFullMatrix::~KrxFullMatrix() { FreeAll(); }

// The matrix owns all of these allocations, including the attached matrix and the constraint
// workspace. Copying therefore duplicates contents and must not share a pointer, or both
// destructors would delete it.
void KrxFullMatrix::FreeAll() {
    delete[] m_values;
    delete[] m_scale;
    delete[] m_perm;
    delete[] m_work1;
    delete[] m_work2;
    delete m_attached;
    delete m_constraints;
    m_values = m_scale = m_work1 = m_work2 = nullptr;
    m_perm = nullptr;
    m_attached = nullptr;
    m_constraints = nullptr;
}

KrxFullMatrix& KrxFullMatrix::operator=(const KrxMatrix& other) {
    // Assign copies the values with memcpy, which does not allow source and destination to
    // overlap, so self-assignment has to stop here.
    if (&other != this) {
        Assign(other);
    }
    return *this;
}

KrxFullMatrix& KrxFullMatrix::operator=(const KrxFullMatrix& other) {
    if (&other != this) {
        Assign(other);
    }
    return *this;
}

// Gives this matrix its own copy of the workspace, reusing the object it already has. The source
// may belong to another dense matrix or to a banded one, so the pointer itself is not taken over.
void KrxFullMatrix::CopyConstraintWorkspace(const KrxLinearConstraints* source) {
    // A workspace of this matrix stays when the source has none.
    if (source == nullptr || source == m_constraints) {
        return;
    }
    if (m_constraints != nullptr) {
        *m_constraints = *source;
    } else {
        m_constraints = new KrxLinearConstraints(*source);
    }
}

// Takes over size, values and, where there is one, the factorisation of a matrix of another kind.
// GetKind selects the path: 1 is dense, 2 banded, 3 sparse, and the remaining kinds are read
// through the virtual Get. Returns false only when the reported kind and the real type disagree.
// The storage grows when needed but does not shrink.
bool KrxFullMatrix::Assign(const KrxMatrix& other) {
    const int kind = other.GetKind();
    const KrxBandedMatrix* banded =
        kind == 2 ? dynamic_cast<const KrxBandedMatrix*>(&other) : nullptr;
    const KrxSparseMatrix* sparse =
        kind == 3 ? dynamic_cast<const KrxSparseMatrix*>(&other) : nullptr;
    // The dynamic_cast gives null when the object is not of the type its code promises. The matrix
    // is then left empty and unfactorised, and its buffer is kept for reuse.
    if ((kind == 2 && banded == nullptr) || (kind == 3 && sparse == nullptr)) {
        // A matrix that claims the banded or sparse code without being one.
        m_rows = m_columns = 0;
        m_state = 1;
        m_pivoted = false;
        return false;
    }
    m_rows = std::max(other.GetRowCount(), 0);
    m_columns = std::max(other.GetColumnCount(), 0);
    const int n = m_rows * m_columns;
    // The old values are about to be replaced, so they are dropped instead of being moved to the
    // new buffer.
    if (m_capacity < n) {
        delete[] m_values;
        m_values = new double[n];
        m_capacity = n;
    }
    if (n == 0) {
        return true;
    }
    // This path uses a static_cast, so a class may return kind 1 only if it derives from
    // KrxFullMatrix.
    if (kind == 1) {
        const KrxFullMatrix& src = static_cast<const KrxFullMatrix&>(other);
        CopyConstraintWorkspace(src.m_constraints);
        std::memcpy(m_values, src.m_values, sizeof(double) * n);
        m_state = src.m_state;
        // In states 4 and 5 the values are a factor that means little without its companions, so
        // norm, rank, column scale and permutation travel with it. For a source in another state
        // these members are not copied.
        if (m_state == 4 || m_state == 5) {
            m_norm = src.m_norm;
            m_rank = src.m_rank;
            // m_scaleCount is both the capacity of the scale array and the sign that one exists; 0
            // means there is nothing to copy.
            if (src.m_scaleCount != 0) {
                EnsureScale(src.m_scaleCount);
                std::memcpy(m_scale, src.m_scale, sizeof(double) * src.m_scaleCount);
            }
            m_pivoted = src.m_pivoted;
            // The whole permutation capacity is copied, not just one entry per column, because
            // Multiply uses two consecutive blocks of m_columns entries in the array.
            if (m_pivoted && src.m_permCapacity > 0) {
                EnsurePermutation(src.m_permCapacity);
                std::memcpy(m_perm, src.m_perm, sizeof(int) * src.m_permCapacity);
            }
        }
        // State 5 also relies on a second dense matrix, which is copied recursively into one that
        // this object owns.
        if (m_state == 5) {
            if (m_attached == nullptr) {
                m_attached = new KrxFullMatrix();
            }
            if (src.m_attached != nullptr && src.m_attached != m_attached) {
                m_attached->Assign(*src.m_attached);
            }
        }
        return true;
    }
    if (banded != nullptr) {
        // The band writes its rows (or, factorised, its triangular factor)
        // into the dense storage.
        CopyConstraintWorkspace(banded->FindConstraintSolver());
        banded->CopyToDense(m_values);
        m_state = banded->GetState();
        // The norm is computed afresh here from the dense copy; for states 4 and 5 ComputeNorm
        // uses the diagonal of the factor alone.
        if (m_state >= 4) {
            ComputeNorm();
        }
        return true;
    }
    if (sparse != nullptr) {
        sparse->ExtractBlock(m_values, 0, -1, 0, -1);
        m_state = 1;
        return true;
    }
    // Diagonal and combined kinds: element by element.
    for (int r = 0; r < m_rows; ++r) {
        // Get is a virtual call for each element, which is why the dense, banded and sparse kinds
        // have faster paths above.
        for (int c = 0; c < m_columns; ++c) {
            m_values[r * m_columns + c] = other.Get(r, c);
        }
    }
    m_state = 1;
    return true;
}

// The extra rows end up as spare capacity. The copy is first allocated and zeroed with m_rows + n
// rows, then Assign sets the row count back to m_rows and keeps the larger buffer. A later Resize
// to more rows of the same width then needs no allocation. The caller owns the result.
KrxMatrix* KrxFullMatrix::CloneWithExtraRows(int n) const {
    KrxFullMatrix* copy = new KrxFullMatrix(n > 0 ? m_rows + n : m_rows, m_columns);
    copy->SetZero();
    copy->Assign(*this);
    return copy;
}

KrxMatrix* KrxFullMatrix::Clone() const { return new KrxFullMatrix(*this); }

// ---------------------------------------------------------------- buffers

namespace {

// Makes a work array hold at least n entries: exactly n, or with the growth
// rule of the row updates (n + n/2 + 10). Contents are dropped unless keep.
template <typename T>
T* GrowArray(T*& array, int& capacity, int n, bool growthRule, bool keep) {
    // capacity refers to the member that belongs to the array, so the two stay in step and a
    // request that already fits returns the same pointer. A request that does not fit frees the
    // old array, and pointers obtained earlier become invalid.
    if (capacity < n) {
        // With the growth rule a request for 10 entries allocates 10 + 5 + 10 = 25, so a matrix
        // that gains rows one at a time does not reallocate at each step.
        const int size = growthRule ? n + n / 2 + 10 : n;
        T* fresh = new T[size];
        // Only the old entries are carried over; those beyond the old capacity are uninitialised.
        if (keep && capacity > 0) {
            std::memcpy(fresh, array, sizeof(T) * capacity);
        }
        delete[] array;
        array = fresh;
        capacity = size;
    }
    return array;
}

}  // namespace

double* KrxFullMatrix::EnsureScale(int n) { return GrowArray(m_scale, m_scaleCount, n, false, false); }

int* KrxFullMatrix::EnsurePermutation(int n) {
    return GrowArray(m_perm, m_permCapacity, n, false, false);
}

double* KrxFullMatrix::EnsureWork1(int n) { return GrowArray(m_work1, m_work1Capacity, n, false, false); }

// Unlike EnsureScale this keeps the existing factors when the array grows, so a caller only has to
// fill the new entries.
double* KrxFullMatrix::GrowScale(int n) { return GrowArray(m_scale, m_scaleCount, n, true, true); }

double* KrxFullMatrix::GrowWork1(int n) { return GrowArray(m_work1, m_work1Capacity, n, true, false); }

double* KrxFullMatrix::GrowWork2(int n) { return GrowArray(m_work2, m_work2Capacity, n, true, false); }

// Callable on a const matrix, so the buffer and its capacity have to be mutable members. The
// in-place products and MultiplyRight share this one array, so a vector passed to them must not
// point into it.
double* KrxFullMatrix::EnsureWork2(int n) const {
    return GrowArray(m_work2, m_work2Capacity, n, false, false);
}

// Returns the attached matrix with the requested size, unfactorised and with unspecified contents.
// This object keeps ownership, and the next call reuses the same matrix, so a reference held from
// before sees its size and values change.
KrxFullMatrix& KrxFullMatrix::PrepareAttached(int rows, int columns) {
    if (m_attached == nullptr) {
        m_attached = new KrxFullMatrix();
    }
    m_attached->ResetState();
    m_attached->Resize(rows, columns, false);
    return *m_attached;
}

// ---------------------------------------------------------------- storage

bool KrxFullMatrix::Set(int row, int column, double value) {
    // Both indices must lie inside the current size. They are not checked, and the matrix does not
    // grow as the diagonal kind does.
    m_values[row * m_columns + column] = value;
    return true;
}

// Declares the stored values to be a plain matrix again. Buffers for scale, permutation and work
// stay allocated for the next factorisation.
void KrxFullMatrix::ResetState() {
    m_state = 1;
    m_pivoted = false;
}

void KrxFullMatrix::Resize(int rows, int columns, bool keep) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    const int n = rows * columns;
    // An empty size changes only the counts; the buffer stays for later use.
    if (n == 0) {
        m_rows = rows;
        m_columns = columns;
        return;
    }
    // Without keep the values are unspecified afterwards, because an old buffer that is large
    // enough is simply read with a new row length.
    if (!keep) {
        if (m_capacity < n) {
            delete[] m_values;
            m_values = new double[n];
            m_capacity = n;
        }
        m_rows = rows;
        m_columns = columns;
        return;
    }
    const int oldRows = m_rows;
    const int oldColumns = m_columns;
    const int keptRows = std::min(oldRows, rows);
    const int keptColumns = std::min(oldColumns, columns);
    // Rows of the new length are laid out in a fresh zeroed buffer, so whatever lies outside the
    // kept block is already 0.
    if (m_capacity < n) {
        double* fresh = new double[n];
        std::fill(fresh, fresh + n, 0.0);
        for (int r = 0; r < keptRows; ++r) {
            std::memcpy(fresh + r * columns, m_values + r * oldColumns,
                        sizeof(double) * keptColumns);
        }
        delete[] m_values;
        m_values = fresh;
        m_capacity = n;
    } else if (columns > oldColumns) {
        // Widening in place must start at the last row, since each row moves to a higher position
        // and would otherwise overwrite rows not yet moved. From 2 x 2 to 2 x 3, row 1 goes from
        // positions 2..3 to 3..4 and position 5 is cleared; then row 0 stays and position 2 is
        // cleared.
        for (int r = keptRows - 1; r >= 0; --r) {
            std::memmove(m_values + r * columns, m_values + r * oldColumns,
                         sizeof(double) * keptColumns);
            std::fill(m_values + r * columns + keptColumns, m_values + (r + 1) * columns, 0.0);
        }
        std::fill(m_values + keptRows * columns, m_values + n, 0.0);
    } else {
        // With equal or fewer columns each row moves to a lower position or stays, so the first
        // row goes first. From 2 x 3 to 2 x 2, row 1 moves from positions 3..4 to 2..3. memmove is
        // needed because old and new place of a row can overlap.
        for (int r = 0; r < keptRows; ++r) {
            std::memmove(m_values + r * columns, m_values + r * oldColumns,
                         sizeof(double) * keptColumns);
            std::fill(m_values + r * columns + keptColumns, m_values + (r + 1) * columns, 0.0);
        }
        // Rows added below the kept ones start as zeros, whatever the spare capacity held before.
        std::fill(m_values + keptRows * columns, m_values + n, 0.0);
    }
    m_rows = rows;
    m_columns = columns;
}

// Replaces size and values but leaves m_state and the pivot flag alone, so a matrix that held a
// factor needs ResetState as well. values must not point into this matrix, because growing frees
// the old buffer before the copy.
void KrxFullMatrix::SetData(int rows, int columns, const double* values) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    const int n = rows * columns;
    if (m_capacity < n) {
        delete[] m_values;
        m_values = new double[n];
        m_capacity = n;
    }
    if (n > 0) {
        std::memcpy(m_values, values, sizeof(double) * n);
    }
    m_rows = rows;
    m_columns = columns;
}

void KrxFullMatrix::SetZero() {
    const int n = m_rows * m_columns;
    if (n > 0) {
        std::fill(m_values, m_values + n, 0.0);
    }
}

// Works for rectangular shapes too: a 2 x 3 matrix gets the value at positions 0 and 4, that is at
// (0, 0) and (1, 1).
void KrxFullMatrix::SetDiagonal(double value) {
    SetZero();
    const int k = std::min(m_rows, m_columns);
    for (int i = 0; i < k; ++i) {
        m_values[i * m_columns + i] = value;
    }
}

// ---------------------------------------------------------------- transposed products

void KrxFullMatrix::MultiplyTransposed(const double* x, double* y) const {
    // States 0 and 1 use the full matrix, state 4 just the entries on and above the diagonal; in
    // other states y is left as it was. x and y must not overlap, because y is written while x is
    // still being read.
    if (m_state <= 1) {
        std::fill(y, y + m_columns, 0.0);
        MultiplyTransposedAdd(x, y);
    } else if (m_state == 4) {
        for (int i = 0; i < m_columns; ++i) {
            double s = 0.0;
            // Column i of the triangle ends at row i, or at the last row if that comes first. In a
            // 5 x 3 factor column 1 uses rows 0 and 1.
            const int last = std::min(i, m_rows - 1);
            for (int j = 0; j <= last; ++j) {
                s += m_values[j * m_columns + i] * x[j];
            }
            y[i] = s;
        }
    }
}

void KrxFullMatrix::MultiplyTransposedAdd(const double* x, double* y) const {
    if (m_state <= 1) {
        // Runs over rows and spreads each x[r] over y, which reads the row-major storage in
        // sequence instead of jumping from row to row for each column.
        for (int r = 0; r < m_rows; ++r) {
            const double xr = x[r];
            const double* row = m_values + r * m_columns;
            for (int c = 0; c < m_columns; ++c) {
                y[c] += row[c] * xr;
            }
        }
    } else if (m_state == 4) {
        for (int i = 0; i < m_columns; ++i) {
            double s = 0.0;
            const int last = std::min(i, m_rows - 1);
            for (int j = 0; j <= last; ++j) {
                s += m_values[j * m_columns + i] * x[j];
            }
            y[i] += s;
        }
    }
}

void KrxFullMatrix::MultiplyTransposedSubtract(const double* x, double* y) const {
    if (m_state <= 1) {
        for (int r = 0; r < m_rows; ++r) {
            const double xr = x[r];
            const double* row = m_values + r * m_columns;
            for (int c = 0; c < m_columns; ++c) {
                y[c] -= row[c] * xr;
            }
        }
    } else if (m_state == 4) {
        // Same triangular sum as in MultiplyTransposedAdd, with the result taken away from y.
        for (int i = 0; i < m_columns; ++i) {
            double s = 0.0;
            const int last = std::min(i, m_rows - 1);
            for (int j = 0; j <= last; ++j) {
                s += m_values[j * m_columns + i] * x[j];
            }
            y[i] -= s;
        }
    }
}

void KrxFullMatrix::MultiplyTransposedInPlace(double* x) {
    // The input is copied first because y would overwrite it. x supplies m_rows values and
    // receives m_columns, so it must have room for the larger of the two.
    double* buffer = EnsureWork2(m_rows);
    std::memcpy(buffer, x, sizeof(double) * m_rows);
    MultiplyTransposed(buffer, x);
}

// Multiplies the transpose by count right-hand sides at once. Both blocks are stored row by row,
// so the entry for row k and side c is x[k * count + c], and y needs m_columns * count entries.
void KrxFullMatrix::MultiplyTransposedBlock(const double* x, double* y, int count) const {
    for (int j = 0; j < m_columns; ++j) {
        double* yj = y + j * count;
        std::fill(yj, yj + count, 0.0);
        // From state 2 upwards the entries below the diagonal are skipped, so column j stops after
        // row j.
        const int last = m_state >= 2 ? std::min(j + 1, m_rows) : m_rows;
        for (int k = 0; k < last; ++k) {
            const double a = m_values[k * m_columns + j];
            const double* xk = x + k * count;
            for (int c = 0; c < count; ++c) {
                yj[c] += a * xk[c];
            }
        }
    }
}

// Uses rows first to end - 1, and x is counted from the first of them: with first = 2 and end = 5,
// x holds three values and x[0] belongs to row 2. The stored values are used as they are, whatever
// the state.
void KrxFullMatrix::MultiplyRowsTransposed(int first, int end, const double* x, double* y) const {
    std::fill(y, y + m_columns, 0.0);
    MultiplyRowsTransposedAdd(first, end, x, y);
}

void KrxFullMatrix::MultiplyRowsTransposedAdd(int first, int end, const double* x,
                                              double* y) const {
    for (int k = 0; k < end - first; ++k) {
        const double xk = x[k];
        const double* row = m_values + (first + k) * m_columns;
        for (int c = 0; c < m_columns; ++c) {
            y[c] += xk * row[c];
        }
    }
}

void KrxFullMatrix::TransposeInPlace() {
    // A single row or column is stored identically after transposition, so swapping the two counts
    // at the end is enough.
    if (m_rows > 1 && m_columns > 1) {
        if (m_rows == m_columns) {
            const int n = m_rows;
            for (int i = 0; i < n; ++i) {
                // Visiting only the part below the diagonal swaps each pair once; a full loop
                // would swap everything back.
                for (int j = 0; j < i; ++j) {
                    std::swap(m_values[i * n + j], m_values[j * n + i]);
                }
            }
        } else {
            // Element e of the row-major storage moves to (e * rows) mod (N - 1);
            // follow each cycle from its smallest index.
            const long long total = static_cast<long long>(m_rows) * m_columns;
            // The first and last elements do not move, so the cycles run over positions 1 to N -
            // 2. For 2 x 3, last is 5 and position 1 goes to 2, then 4, then 8 mod 5 = 3, then 6
            // mod 5 = 1, which closes the cycle.
            const long long last = total - 1;
            std::vector<unsigned char> moved(static_cast<size_t>(last), 0);
            for (long long start = 1; start < last; ++start) {
                // Positions already handled by an earlier cycle must be skipped, or that cycle
                // would be rotated a second time.
                if (moved[start]) {
                    continue;
                }
                double carried = m_values[start];
                long long e = start;
                do {
                    // The product is formed in 64 bits, since position times row count can exceed
                    // the int range long before the element count does.
                    const long long target = (e * m_rows) % last;
                    // The swap puts the carried value in its place and picks up the one it
                    // displaces, which the next round moves on.
                    std::swap(carried, m_values[target]);
                    moved[target] = 1;
                    e = target;
                } while (e != start);
            }
        }
    }
    std::swap(m_rows, m_columns);
}

// other must be a different object, because it is resized before this matrix is read. Its buffer
// is reused when large enough.
void KrxFullMatrix::TransposeInto(KrxFullMatrix& other) const {
    other.Resize(m_columns, m_rows, false);
    for (int r = 0; r < m_rows; ++r) {
        for (int i = 0; i < m_columns; ++i) {
            other.m_values[i * m_rows + r] = m_values[r * m_columns + i];
        }
    }
    other.m_state = m_state;
    other.m_norm = m_norm;
    other.m_pivoted = m_pivoted;
    if (m_pivoted && m_state > 3 && m_permCapacity > 0) {
        other.EnsurePermutation(m_permCapacity);
        std::memcpy(other.m_perm, m_perm, sizeof(int) * m_permCapacity);
    }
}

void KrxFullMatrix::Print(const char*, int, int, int, int) const {}

// Prints the stored values for debugging, with an optional block to the right. extra is read row
// by row and needs m_rows * extraCount values. In state 4, row 1 of a 3 x 3 matrix shows two
// numbers and one star.
void KrxFullMatrix::Dump(const char* label, const double* extra, int extraCount) const {
    HevKrFprintfC(stdout, "\n The %dx%d full matrix %s in state %d:\n", m_rows, m_columns,
                label != nullptr ? label : "", m_state);
    // A factorised matrix shows its lower part row by row, padded with stars.
    // The padding stops at the shorter side so that a tall factor is never
    // read past the end of a row.
    const int width = std::min(m_rows, m_columns);
    for (int i = 0; i < m_rows; ++i) {
        const double* row = m_values + i * m_columns;
        if (m_state == 4) {
            const int shown = std::min(i, m_columns - 1);
            for (int c = 0; c <= shown; ++c) {
                HevKrFprintfC(stdout, "%14f", row[c]);
            }
            for (int c = shown + 1; c < width; ++c) {
                HevKrFprintfC(stdout, "       *      ");
            }
        } else {
            for (int c = 0; c < m_columns; ++c) {
                HevKrFprintfC(stdout, "%14f", row[c]);
            }
        }
        if (extra != nullptr && extraCount != 0) {
            HevKrFprintfC(stdout, "      ");
            for (int k = 0; k < extraCount; ++k) {
                HevKrFprintfC(stdout, "%14f", extra[i * extraCount + k]);
            }
        }
        HevKrFprintfC(stdout, "\n");
    }
    // Pushes the buffered text out at once, so the dump is visible even if the program stops soon
    // after.
    std::fflush(stdout);
}

// ---------------------------------------------------------------- products

void KrxFullMatrix::Multiply(const double* x, double* y) const {
    const int m = m_rows;
    const int n = m_columns;
    // Below state 4 the storage is treated as a full matrix, and y receives m_rows values.
    if (m_state < 4) {
        for (int i = 0; i < m; ++i) {
            const double* row = m_values + i * n;
            double s = 0.0;
            for (int j = 0; j < n; ++j) {
                s += row[j] * x[j];
            }
            y[i] = s;
        }
        return;
    }
    // A factor with fewer rows than columns keeps its triangle on and below the diagonal of the
    // first m columns, so only x[0] to x[m - 1] are read. The row permutation is applied to the
    // finished y.
    if (m < n) {
        for (int i = 0; i < m; ++i) {
            const double* row = m_values + i * n;
            double s = 0.0;
            for (int j = 0; j <= i; ++j) {
                s += row[j] * x[j];
            }
            y[i] = s;
        }
        if (m_pivoted) {
            PermuteVector(y, m_perm, m, true);
        }
        return;
    }
    if (m_pivoted) {
        // m_perm has two parts of n entries: a scratch area and, behind it, the position of each
        // column. The loop inverts the positions into the scratch area: positions 2, 0, 1 give
        // scratch 1, 2, 0, so factor column 0 takes x[1]. x itself stays unpermuted.
        int* scratch = m_perm;
        const int* position = m_perm + n;
        for (int i = 0; i < n; ++i) {
            scratch[position[i]] = i;
        }
        for (int j = 0; j < n; ++j) {
            const double* row = m_values + j * n;
            double s = 0.0;
            for (int l = j; l < n; ++l) {
                s += row[l] * x[scratch[l]];
            }
            y[j] = s;
        }
        // Puts the scratch area back to the identity, the state in which it is left between
        // products. This method therefore writes to m_perm although it is const.
        for (int i = 0; i < n; ++i) {
            scratch[i] = i;
        }
    } else {
        // A factor with at least as many rows as columns yields only m_columns values in y, one
        // for each row of its upper triangle.
        for (int j = 0; j < n; ++j) {
            const double* row = m_values + j * n;
            double s = 0.0;
            for (int l = j; l < n; ++l) {
                s += row[l] * x[l];
            }
            y[j] = s;
        }
    }
}

void KrxFullMatrix::MultiplyInPlace(double* x) {
    // x gives m_columns values and receives as many as Multiply writes, so its array must cover
    // both lengths.
    double* buffer = EnsureWork2(m_columns);
    std::memcpy(buffer, x, sizeof(double) * m_columns);
    Multiply(buffer, x);
}

void KrxFullMatrix::MultiplyAdd(const double* x, double* y) const { MultiplyAddColumns(x, y, 1); }

void KrxFullMatrix::MultiplyAddColumns(const double* x, double* y, int count) const {
    const int m = m_rows;
    const int n = m_columns;
    if (m_state < 4) {
        // The usual single vector gets its own loop, which sums each row in a local variable
        // before touching y.
        if (count == 1) {
            for (int i = 0; i < m; ++i) {
                const double* row = m_values + i * n;
                double s = 0.0;
                for (int j = 0; j < n; ++j) {
                    s += row[j] * x[j];
                }
                y[i] += s;
            }
            return;
        }
        // The sides are interleaved: with count = 2, the value for column 3 of the matrix and side
        // 1 is x[3 * 2 + 1] = x[7]. The inner loop then runs over adjacent memory.
        for (int i = 0; i < m; ++i) {
            const double* row = m_values + i * n;
            double* yi = y + i * count;
            for (int j = 0; j < n; ++j) {
                const double a = row[j];
                const double* xj = x + j * count;
                for (int c = 0; c < count; ++c) {
                    yi[c] += a * xj[c];
                }
            }
        }
        return;
    }
    if (m < n) {
        for (int i = 0; i < m; ++i) {
            const double* row = m_values + i * n;
            double s = 0.0;
            for (int j = 0; j <= i; ++j) {
                s += row[j] * x[j];
            }
            y[i] += s;
        }
        if (m_pivoted) {
            PermuteVector(y, m_perm, m, true);
        }
        return;
    }
    int* scratch = m_perm;
    // Same inversion of the column positions as in Multiply, undone after the sums.
    if (m_pivoted) {
        const int* position = m_perm + n;
        for (int i = 0; i < n; ++i) {
            scratch[position[i]] = i;
        }
    }
    for (int j = 0; j < n; ++j) {
        const double* row = m_values + j * n;
        double s = 0.0;
        for (int l = j; l < n; ++l) {
            s += row[l] * x[m_pivoted ? scratch[l] : l];
        }
        y[j] += s;
    }
    if (m_pivoted) {
        for (int i = 0; i < n; ++i) {
            scratch[i] = i;
        }
    }
}

void KrxFullMatrix::MultiplySubtractColumns(const double* x, double* y, int count) const {
    // Only a plain matrix in state 1 is subtracted; in any other state y stays unchanged and the
    // caller gets no signal.
    if (m_state != 1) {
        return;
    }
    for (int i = 0; i < m_rows; ++i) {
        const double* row = m_values + i * m_columns;
        double* yi = y + i * count;
        for (int j = 0; j < m_columns; ++j) {
            const double a = row[j];
            const double* xj = x + j * count;
            for (int c = 0; c < count; ++c) {
                yi[c] -= a * xj[c];
            }
        }
    }
}

void KrxFullMatrix::MultiplyColumnsInPlace(double* x, int count) {
    double* buffer = EnsureWork2(m_columns);
    for (int c = 0; c < count; ++c) {
        // Each side is gathered into the buffer before its results are written, as they go to the
        // same places. x needs room for count times the larger of m_rows and m_columns.
        for (int j = 0; j < m_columns; ++j) {
            buffer[j] = x[j * count + c];
        }
        for (int i = 0; i < m_rows; ++i) {
            const double* row = m_values + i * m_columns;
            double s = 0.0;
            for (int j = 0; j < m_columns; ++j) {
                s += row[j] * buffer[j];
            }
            x[i * count + c] = s;
        }
    }
}

// Overwrites c with the product of the stored values and b, ignoring the state. b and c must not
// overlap, since each row of c is cleared before b is read for it.
void KrxFullMatrix::MultiplyColumnsInto(const double* b, double* c, int count) const {
    for (int i = 0; i < m_rows; ++i) {
        double* ci = c + i * count;
        std::fill(ci, ci + count, 0.0);
        const double* row = m_values + i * m_columns;
        for (int j = 0; j < m_columns; ++j) {
            const double a = row[j];
            const double* bj = b + j * count;
            for (int k = 0; k < count; ++k) {
                ci[k] += a * bj[k];
            }
        }
    }
}

// Builds the product a * b. The column count of a must equal the row count of b, which is not
// checked here; MultiplyRight is the form that tests it. Passing b's column count as the number of
// sides lets b's row-major storage serve directly as the block of right-hand sides.
KrxFullMatrix::KrxFullMatrix(const KrxFullMatrix& a, const KrxFullMatrix& b) {
    m_rows = std::max(a.m_rows, 0);
    m_columns = std::max(b.m_columns, 0);
    const int n = m_rows * m_columns;
    if (n > 0) {
        m_values = new double[n];
        m_capacity = n;
        a.MultiplyColumnsInto(b.m_values, m_values, m_columns);
    }
}

// Builds a * d, so column j of a is multiplied by diagonal entry j. The size of d must match the
// column count of a.
KrxFullMatrix::KrxFullMatrix(const KrxFullMatrix& a, const KrxDiagonalMatrix& d) {
    m_rows = std::max(a.m_rows, 0);
    m_columns = std::max(d.GetColumnCount(), 0);
    const int n = m_rows * m_columns;
    if (n > 0) {
        m_values = new double[n];
        m_capacity = n;
        ForEachElement(m_values, m_rows, m_columns,
                       [&](double& v, int i, int j) { v = a.m_values[i * a.m_columns + j] * d.GetData()[j]; });
    }
}

// Builds d * b, so row i of b is multiplied by diagonal entry i. The size of d must match the row
// count of b.
KrxFullMatrix::KrxFullMatrix(const KrxDiagonalMatrix& d, const KrxFullMatrix& b) {
    m_rows = std::max(d.GetRowCount(), 0);
    m_columns = std::max(b.m_columns, 0);
    const int n = m_rows * m_columns;
    if (n > 0) {
        m_values = new double[n];
        m_capacity = n;
        ForEachElement(m_values, m_rows, m_columns,
                       [&](double& v, int i, int j) { v = d.GetData()[i] * b.m_values[i * b.m_columns + j]; });
    }
}

// Replaces this matrix by its product with b, row by row in its own storage. b must be a different
// matrix, because the rows change while b is still being read. False means the inner sizes differ,
// and nothing has been changed.
bool KrxFullMatrix::MultiplyRight(const KrxFullMatrix& b) {
    const int k = m_columns;
    const int n = b.m_columns;
    if (k != b.m_rows) {
        return false;
    }
    // A wider result needs its room before the rows are computed. k keeps the old column count,
    // since m_columns changes here.
    if (n > k) {
        Resize(m_rows, n, true);
    }
    if (m_rows == 0 || m_columns == 0) {
        return true;
    }
    double* buffer = EnsureWork2(k);
    for (int i = 0; i < m_rows; ++i) {
        double* row = m_values + i * m_columns;
        // The result overwrites the row it is computed from, so the k old values are set aside
        // first.
        std::memcpy(buffer, row, sizeof(double) * k);
        for (int c = 0; c < n; ++c) {
            double s = 0.0;
            for (int j = 0; j < k; ++j) {
                s += buffer[j] * b.m_values[j * n + c];
            }
            row[c] = s;
        }
    }
    // A narrower result is packed only now, as the rows were computed at the old spacing. For 2 x
    // 3 times 3 x 2 the results sit at positions 0, 1 and 3, 4 until Resize closes the gap.
    if (n < m_columns) {
        Resize(m_rows, n, true);
    }
    return true;
}

KrxFullMatrix& KrxFullMatrix::operator*=(const KrxFullMatrix& b) {
    // A size mismatch leaves the matrix unchanged without notice; call MultiplyRight directly to
    // learn about it.
    MultiplyRight(b);
    return *this;
}

// Multiplies by d from the right, in place. False means d does not have one entry per column, and
// the values are then untouched.
bool KrxFullMatrix::ScaleColumns(const KrxDiagonalMatrix& d) {
    if (d.GetRowCount() != m_columns) {
        return false;
    }
    ForEachElement(m_values, m_rows, m_columns, [&](double& v, int, int j) { v *= d.GetData()[j]; });
    return true;
}

KrxFullMatrix& KrxFullMatrix::operator*=(const KrxDiagonalMatrix& d) {
    ScaleColumns(d);
    return *this;
}

// Multiplies by d from the left, in place, with one diagonal entry per row.
bool KrxFullMatrix::ScaleRows(const KrxDiagonalMatrix& d) {
    if (d.GetRowCount() != m_rows) {
        return false;
    }
    ForEachElement(m_values, m_rows, m_columns, [&](double& v, int i, int) { v *= d.GetData()[i]; });
    return true;
}

// d must hold m_columns non-zero values; neither the length nor the values are tested.
void KrxFullMatrix::DivideColumns(const double* d) {
    ForEachElement(m_values, m_rows, m_columns, [&](double& v, int, int j) { v /= d[j]; });
}

void KrxFullMatrix::DivideColumns(const KrxNDVector& d) { DivideColumns(d.GetData()); }

void KrxFullMatrix::DivideRows(const double* d) {
    ForEachElement(m_values, m_rows, m_columns, [&](double& v, int i, int) { v /= d[i]; });
}

// Gathers the squares of all columns in a single pass over the rows, using norms itself for the
// running sums. The array needs m_columns entries, and the state plays no part.
void KrxFullMatrix::GetColumnNorms(double* norms) const {
    std::fill(norms, norms + m_columns, 0.0);
    for (int i = 0; i < m_rows; ++i) {
        const double* row = m_values + i * m_columns;
        for (int j = 0; j < m_columns; ++j) {
            norms[j] += row[j] * row[j];
        }
    }
    for (int j = 0; j < m_columns; ++j) {
        norms[j] = std::sqrt(norms[j]);
    }
}

void KrxFullMatrix::GetColumnNorms(KrxNDVector& norms) const {
    // The vector is brought to size first, because the array form writes through the raw pointer
    // and cannot grow it.
    norms.Resize(m_columns, 0.0);
    if (m_columns > 0) {
        GetColumnNorms(norms.GetData());
    }
}

void KrxFullMatrix::GetRowNorms(double* norms) const {
    for (int i = 0; i < m_rows; ++i) {
        const double* row = m_values + i * m_columns;
        double s = 0.0;
        for (int j = 0; j < m_columns; ++j) {
            s += row[j] * row[j];
        }
        norms[i] = std::sqrt(s);
    }
}

// Returns the root of the sum of squares and also stores it in m_norm. In states 4 and 5 only the
// diagonal counts: a 2 x 2 factor with diagonal 3, 4 and 7 above it gives 5, while the same values
// in state 1 give the root of 74.
double KrxFullMatrix::ComputeNorm() {
    double s = 0.0;
    if (m_state == 4 || m_state == 5) {
        const int k = std::min(m_rows, m_columns);
        for (int i = 0; i < k; ++i) {
            const double d = m_values[i * m_columns + i];
            s += d * d;
        }
    } else {
        const int n = m_rows * m_columns;
        for (int i = 0; i < n; ++i) {
            s += m_values[i] * m_values[i];
        }
    }
    m_norm = std::sqrt(s);
    return m_norm;
}
