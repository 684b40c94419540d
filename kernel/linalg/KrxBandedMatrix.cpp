// Banded matrix: construction, assignment, element access, norms, products,
// conversions and the assembly operations.
#include "kernel/linalg/KrxBandedMatrix.h"

#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/linalg/KrxSparseMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps a matrix as rows of m_bandWidth doubles in one flat buffer, with m_starts[i] giving the
// column of row i's first stored entry. In state 1 the rows are read through those starts, and a
// closed band may start left of column 0 or run past the last column and wrap round. In state 4
// the object holds an upper triangle: row i begins on the diagonal, and the last m_wrapped columns
// sit in m_wrapValues. Assign and ResizeBand set up the layout, Set fills it, and the norms,
// products and conversions read it. Buffers grow on demand, so a pointer into one is stale after a
// growing call.
KrxBandedMatrix::KrxBandedMatrix() = default;

// Negative sizes are clamped to 0. The new buffers are not initialised, so both the values and the
// row starts have to be written before anything reads them.
KrxBandedMatrix::KrxBandedMatrix(int rows, int columns, int bandWidth) {
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    m_bandWidth = std::max(bandWidth, 0);
    const long count = static_cast<long>(m_rows) * m_bandWidth;
    if (count > 0) {
        GrowValues(count, false);
    }
    if (m_rows > 0) {
        GrowStarts(m_rows, false);
    }
}

KrxBandedMatrix::KrxBandedMatrix(const KrxBandedMatrix& other) : KrxMatrix() { Assign(other); }

// The base is default-constructed and Assign does the copying. Its result is dropped, so a refused
// source, such as one with fewer rows than columns, leaves the new object in its default state.
KrxBandedMatrix::KrxBandedMatrix(const KrxMatrix& other) : KrxMatrix() { Assign(other); }

KrxBandedMatrix::~KrxBandedMatrix() { ReleaseAll(); }

// Nulling the pointers and zeroing the capacities together keeps the pair consistent, so a later
// Grow call allocates afresh. m_rowWeights is not deleted here, because this class only points at
// that array.
void KrxBandedMatrix::ReleaseAll() {
    delete[] m_values;
    delete[] m_wrapValues;
    delete[] m_work;
    delete[] m_work2;
    delete[] m_starts;
    m_values = m_wrapValues = m_work = m_work2 = nullptr;
    m_starts = nullptr;
    m_valueCapacity = m_wrapCapacity = m_workCapacity = m_work2Capacity = 0;
    m_startCapacity = 0;
}

namespace {

// Grows a buffer to hold at least count elements; keep copies the old
// contents over. The fresh block is allocated before the old one is freed.
template <class T, class Count>
T* GrowBuffer(T*& data, Count& capacity, Count count, bool keep) {
    // Capacity only goes up: a smaller request returns the present block with its contents
    // untouched, whatever keep says.
    if (count > capacity) {
        T* fresh = new T[count];
        if (keep && data != nullptr && capacity > 0) {
            // Copies the whole old capacity, not just the part in use. The raw byte copy is valid
            // for trivially copyable elements; the callers here use double and int.
            std::memcpy(fresh, data, sizeof(T) * capacity);
        }
        // Comes after the allocation so that a throwing new leaves data and capacity as they were.
        delete[] data;
        data = fresh;
        capacity = count;
    }
    return data;
}

}  // namespace

double* KrxBandedMatrix::GrowValues(long count, bool keep) { return GrowBuffer(m_values, m_valueCapacity, count, keep); }

int* KrxBandedMatrix::GrowStarts(int count, bool keep) { return GrowBuffer(m_starts, m_startCapacity, count, keep); }

// Growth here discards the old contents, as keep is false; the two work buffers below behave the
// same way.
double* KrxBandedMatrix::GrowWrapValues(long count) { return GrowBuffer(m_wrapValues, m_wrapCapacity, count, false); }

double* KrxBandedMatrix::GrowWork(long count) { return GrowBuffer(m_work, m_workCapacity, count, false); }

double* KrxBandedMatrix::GrowWork2(long count) { return GrowBuffer(m_work2, m_work2Capacity, count, false); }

// Created on first use and then reused. Assign resets the block, so a reference held across an
// assignment would dangle.
KrxFullMatrix& KrxBandedMatrix::LeadingBlock() {
    if (!m_leadingBlock) {
        m_leadingBlock.reset(new KrxFullMatrix());
    }
    return *m_leadingBlock;
}

KrxFullMatrix& KrxBandedMatrix::TrailingBlock() {
    if (!m_trailingBlock) {
        m_trailingBlock.reset(new KrxFullMatrix());
    }
    return *m_trailingBlock;
}

KrxBandedMatrix& KrxBandedMatrix::Auxiliary() {
    if (!m_aux) {
        m_aux.reset(new KrxBandedMatrix());
    }
    return *m_aux;
}

// ------------------------------------------------------------- assignment

bool KrxBandedMatrix::Assign(const KrxMatrix& source) {
    // Copying onto itself would run memcpy on overlapping memory and drop the two border blocks,
    // so it ends here as a success.
    if (&source == this) {
        return true;
    }
    const int m = source.GetRowCount();
    const int n = source.GetColumnCount();
    const int kind = source.GetKind();
    // A refused source leaves this matrix as it was: a banded matrix needs
    // at least as many rows as columns.
    if (m < n || (kind != 1 && kind != 2 && kind != 3)) {
        return false;
    }
    // The kind number decides the static_cast: 2 is banded, 1 is full and 3 is sparse. A type
    // reporting the wrong number would be read through the wrong layout.
    if (kind == 2) {
        const KrxBandedMatrix& src = static_cast<const KrxBandedMatrix&>(source);
        if (src.m_constraints) {
            if (m_constraints) {
                *m_constraints = *src.m_constraints;
            } else {
                // The constraints are copied by value, so the two matrices never share one object.
                m_constraints.reset(new KrxLinearConstraints(*src.m_constraints));
            }
        }
        m_rows = m;
        m_columns = n;
        m_bandWidth = src.m_bandWidth;
        m_state = src.m_state;
        m_wrapped = src.m_wrapped;
        m_leftOverhang = src.m_leftOverhang;
        m_rightOverhang = src.m_rightOverhang;
        m_zeroPivotReference = src.m_zeroPivotReference;
        m_norm = src.m_norm;
        // Only the pointer is copied: both matrices now read the same weight array, which must
        // outlive them both.
        m_rowWeights = src.m_rowWeights;
        m_bordersActive = src.m_bordersActive;
        m_leading = src.m_leading;
        m_trailing = src.m_trailing;
        m_rank = src.m_rank;
        // The scalar fields above are taken over in any state, but the buffers are copied only in
        // the two states whose contents the accessors can read.
        if (m_state == 1 || m_state == 4) {
            const long count = static_cast<long>(m) * m_bandWidth;
            if (count > 0) {
                GrowValues(count, false);
                std::memcpy(m_values, src.m_values, sizeof(double) * count);
            }
            if (m > 0) {
                GrowStarts(m, false);
                std::memcpy(m_starts, src.m_starts, sizeof(int) * m);
            }
            if (m_state == 4 && m_wrapped > 0) {
                const long wrapCount = static_cast<long>(n) * m_wrapped;
                // Reserves more than is copied: with m = 6, n = 5, b = 3 and w = 2 the capacity is
                // 18 + 20 = 38 doubles, of which the first 10 are filled.
                GrowWrapValues(std::max(wrapCount, static_cast<long>(m) * m_bandWidth + 2 * wrapCount));
                std::memcpy(m_wrapValues, src.m_wrapValues, sizeof(double) * wrapCount);
            }
        }
        m_leadingBlock.reset();
        m_trailingBlock.reset();
        return true;
    }
    m_rows = m;
    m_columns = n;
    GrowStarts(std::max(m, 1), false);
    GrowValues(std::max(static_cast<long>(m) * n, 1L), false);
    // A full source becomes a band as wide as the matrix: every row starts at column 0 and
    // position equals column, so the values can be copied in one block.
    m_bandWidth = n;
    if (kind == 1) {
        const KrxFullMatrix& src = static_cast<const KrxFullMatrix&>(source);
        if (m * n > 0) {
            std::memcpy(m_values, src.GetData(), sizeof(double) * m * n);
        }
        for (int i = 0; i < m; ++i) {
            m_starts[i] = 0;
        }
    } else {
        // The sparse matrix gives the band layout; a row starting left of
        // column 0 holds its entries of the last columns first.
        const KrxSparseMatrix& src = static_cast<const KrxSparseMatrix&>(source);
        int width = n;
        if (m > 0) {
            src.ComputeBandProfile(m_starts, &width);
        }
        m_bandWidth = std::max(width, 1);
        const int b = m_bandWidth;
        // A sparse row lists only its stored entries, so the remaining band positions must be 0
        // beforehand.
        std::fill(m_values, m_values + static_cast<long>(m) * b, 0.0);
        for (int i = 0; i < m; ++i) {
            const int s = m_starts[i];
            const int* cols = src.GetRowColumns(i);
            const double* vals = src.GetRowValues(i);
            double* row = m_values + static_cast<long>(i) * b;
            for (int q = 0; q < src.GetRowEntryCount(i); ++q) {
                const int c = cols[q];
                // With n = 10 and s = -2, column 8 goes to position 0, column 9 to 1 and column 0
                // to 2, so the wrapped columns come first. With s >= 0 the position is simply c -
                // s.
                const int pos = s < 0 && c >= n + s ? c - (n + s) : c - s;
                // Entries that fall outside the row's band are dropped.
                if (pos >= 0 && pos < b) {
                    row[pos] = vals[q];
                }
            }
        }
    }
    m_leadingBlock.reset();
    m_trailingBlock.reset();
    m_state = 1;
    // Zero marks the norm as not yet computed; ComputeNorm fills it on demand.
    m_norm = 0.0;
    m_zeroPivotReference = 0.0;
    m_rowWeights = nullptr;
    m_bordersActive = false;
    m_leading = m_trailing = 0;
    const int b = m_bandWidth;
    const int s0 = m > 0 ? m_starts[0] : 0;
    const int s1 = m > 0 ? m_starts[m - 1] : 0;
    // Only the first and last row starts decide whether the band is closed. With n = 10, b = 4, s0
    // = -1 and s1 = 8 the left overhang is 1, the right one 4 + 8 - 10 = 2, and m_wrapped is 3. A
    // plain band from 0 to n - b passes the test too and gets 0.
    if (m > 0 && s0 >= -b && s1 <= n && s1 - s0 <= n && s0 <= 0 && s1 >= n - b) {
        m_leftOverhang = -s0;
        m_rightOverhang = b + s1 - n;
        m_wrapped = m_leftOverhang + m_rightOverhang;
    } else {
        m_leftOverhang = m_rightOverhang = m_wrapped = 0;
    }
    return true;
}

// Assign's result is not passed on: after a refused source this matrix is simply unchanged.
KrxBandedMatrix& KrxBandedMatrix::operator=(const KrxMatrix& source) {
    Assign(source);
    return *this;
}

KrxBandedMatrix& KrxBandedMatrix::operator=(const KrxBandedMatrix& source) {
    if (&source != this) {
        Assign(source);
    }
    return *this;
}

KrxBandedMatrix& KrxBandedMatrix::operator=(const KrxFullMatrix& source) {
    Assign(source);
    return *this;
}

KrxMatrix* KrxBandedMatrix::CloneWithExtraRows(int /*n*/) const { return nullptr; }

// The caller owns the returned object and must delete it.
KrxMatrix* KrxBandedMatrix::Clone() const { return new KrxBandedMatrix(*this); }

void KrxBandedMatrix::Print(const char*, int, int, int, int) const {}

// ---------------------------------------------------------- element access

bool KrxBandedMatrix::Set(int row, int column, double value) {
    // Only an assembled band can be written; once the state is above 1 the buffer no longer
    // follows m_starts. The row is not range-checked, so it must lie in 0 to m_rows - 1.
    if (m_state > 1) {
        return false;
    }
    const int s = m_starts[row];
    const int b = m_bandWidth;
    const int n = m_columns;
    int position;
    // Looks for the column's image one period to the left, then one to the right, then the column
    // itself. With n = 10 and b = 4, column 9 in a row starting at -2 is seen as -1, position 1;
    // column 1 in a row starting at 8 is seen as 11, position 3.
    if (column - n >= s && column - n < s + b) {
        position = column - n - s;
    } else if (column + n < s + b && column + n >= s) {
        position = column + n - s;
    } else if (column >= s && column < s + b) {
        position = column - s;
    } else {
        // A column outside the row's band has no storage, so the value is refused and nothing is
        // written.
        return false;
    }
    m_values[static_cast<long>(row) * b + position] = value;
    return true;
}

double KrxBandedMatrix::Get(int row, int column) const {
    const int b = m_bandWidth;
    const int n = m_columns;
    if (m_state == 1) {
        const int s = m_starts[row];
        const double* r = m_values + static_cast<long>(row) * b;
        // For a closed band the shifted images are tested before the plain column, using the same
        // positions as Set. An open band skips this, and columns outside it read as 0.
        if (m_wrapped != 0) {
            if (column - n >= s) {
                return column - n - s < b ? r[column - n - s] : 0.0;
            }
            if (column + n < s + b) {
                return column + n >= s ? r[column + n - s] : 0.0;
            }
        }
        if (column < s || column >= s + b) {
            return 0.0;
        }
        return r[column - s];
    }
    if (m_state == 4) {
        if (column < row) {
            return 0.0;
        }
        const int w = m_wrapped;
        // Tested before the band limit, because these columns are stored apart from the band and
        // may lie beyond row + b. With n = 10 and w = 3, element (2, 8) is at 2*3 + 8 - 7 = 7.
        if (column >= n - w) {
            return m_wrapValues[static_cast<long>(row) * w + column - (n - w)];
        }
        if (column >= row + b) {
            return 0.0;
        }
        return m_values[static_cast<long>(row) * b + column - row];
    }
    return 0.0;
}

// Turns a start plus offset into a real column, or -1 when there is none. With n = 10, a closed
// band maps -2 to 8 and 11 to 1; an open band gives -1 for both. Callers must test for -1 before
// indexing.
int KrxBandedMatrix::MapColumn(int c) const {
    const int n = m_columns;
    if (c >= 0 && c < n) {
        return c;
    }
    if (m_wrapped != 0) {
        if (c < 0 && c + n >= 0) {
            return c + n;
        }
        if (c >= n && c - n < n) {
            return c - n;
        }
    }
    return -1;
}

// ------------------------------------------------------------------ norms

double KrxBandedMatrix::ComputeNorm() {
    if (m_state == 1) {
        // A non-zero m_norm is returned as it stands, so changed values count only after it goes
        // back to 0, as ResizeBand and ZeroValues arrange. An all-zero matrix is summed again on
        // each call.
        if (m_norm != 0.0) {
            return m_norm;
        }
        const long count = static_cast<long>(m_rows) * m_bandWidth;
        double sum = 0.0;
        for (long i = 0; i < count; ++i) {
            sum += m_values[i] * m_values[i];
        }
        m_norm = std::sqrt(sum);
        return m_norm;
    }
    // The buffer now holds the triangle, so the norm stored earlier is returned and not
    // recomputed.
    if (m_state == 4) {
        return m_norm;
    }
    return 0.0;
}

double KrxBandedMatrix::ComputeDiagonalNorm() {
    if (m_state != 4) {
        return 0.0;
    }
    const int n = m_columns;
    const int d = m_bordersActive ? m_trailing : m_wrapped;
    const int w = m_wrapped;
    double sum = 0.0;
    for (int t = 0; t < n; ++t) {
        double r;
        if (t < n - d) {
            // Row t of the triangle begins on the diagonal, so its first stored value is the
            // diagonal element.
            r = m_values[static_cast<long>(t) * m_bandWidth];
        } else if (w > 0) {
            // With n = 10, w = 3 and no borders, t = 8 reads index 8*3 + 8 - 7 = 25, the same
            // place Get uses for element (8, 8).
            r = m_wrapValues[static_cast<long>(t) * w + t - (n - d)];
        } else {
            // Trailing border rows are not rows of R.
            continue;
        }
        sum += r * r;
    }
    // Besides being returned, the result is kept in m_zeroPivotReference, so the call changes the
    // object.
    m_zeroPivotReference = std::sqrt(sum);
    return m_zeroPivotReference;
}

void KrxBandedMatrix::GetColumnNorms(double* norms) const {
    const int n = m_columns;
    const int b = m_bandWidth;
    std::fill(norms, norms + n, 0.0);
    for (int i = 0; i < m_rows; ++i) {
        const double* r = m_values + static_cast<long>(i) * b;
        const int s = m_starts[i];
        for (int k = 0; k < b; ++k) {
            // Positions are turned into columns through m_starts, so the rows must be in the
            // assembled layout. In a closed band with n = 10, a row starting at 8 with b = 4 adds
            // to columns 8, 9, 0 and 1.
            int c = s + k;
            if (c < 0) {
                c += n;
            } else if (c >= n && m_wrapped != 0) {
                c -= n;  // a closed band's right overhang belongs to the first columns
            }
            if (c < 0 || c >= n) {
                continue;
            }
            norms[c] += r[k] * r[k];
        }
    }
    // The entries are sums of squares until this loop, so the root is taken once per column after
    // all rows are in.
    for (int j = 0; j < n; ++j) {
        norms[j] = std::sqrt(norms[j]);
    }
}

void KrxBandedMatrix::GetColumnNorms(KrxNDVector& norms) const {
    norms.Resize(m_columns, 0.0);
    if (m_columns > 0) {
        GetColumnNorms(norms.GetData());
    }
}

void KrxBandedMatrix::DivideColumns(const double* d) {
    const int n = m_columns;
    const int b = m_bandWidth;
    for (int i = 0; i < m_rows; ++i) {
        double* r = m_values + static_cast<long>(i) * b;
        const int s = m_starts[i];
        for (int k = 0; k < b; ++k) {
            int c = s + k;
            if (c < 0) {
                c += n;
            } else if (c >= n && m_wrapped != 0) {
                c -= n;  // a closed band's right overhang belongs to the first columns
            }
            if (c < 0 || c >= n) {
                continue;
            }
            // Uses the same column mapping as GetColumnNorms, so passing its norms gives columns
            // of length 1: entries 3 and 4 have norm 5 and become 0.6 and 0.8. d needs one
            // non-zero entry per column.
            r[k] /= d[c];
        }
    }
}

void KrxBandedMatrix::DivideColumns(const KrxNDVector& d) { DivideColumns(d.GetData()); }

// --------------------------------------------------------------- products

void KrxBandedMatrix::MultiplyBlocks(const double* x, double* y, int count, int slabs, int stride,
                                     int firstRow, int lastRow, bool add) const {
    // Multiplies rows firstRow to lastRow by x, whose row c holds count components. States other
    // than 1 and 4 return at once and leave y untouched, even when add is false.
    if (m_state != 1 && m_state != 4) {
        return;
    }
    const int m = m_rows;
    const int n = m_columns;
    const int b = m_bandWidth;
    if (lastRow < 0) {
        // A negative lastRow means through the last row.
        lastRow = m - 1;
    }
    const int processed = std::max(lastRow - firstRow + 1, 0);
    // Rows of x lie p doubles apart; a stride below count, such as 0, means they are packed.
    const int p = std::max(count, stride);
    if (!add) {
        const long clear = static_cast<long>(processed) * count * slabs;
        std::fill(y, y + clear, 0.0);
    }
    for (int s = 0; s < slabs; ++s) {
        const double* xs = x + static_cast<long>(s) * n * p;
        double* ys = y + static_cast<long>(s) * m * p;
        // j counts output rows from 0, so the result for firstRow lands at the beginning of y and
        // not at its own row index.
        for (int i = firstRow, j = 0; i <= lastRow; ++i, ++j) {
            const double* r = m_values + static_cast<long>(i) * b;
            const int start = m_state == 4 ? i : m_starts[i];
            double* yi = ys + static_cast<long>(j) * count;
            for (int k = 0; k < b; ++k) {
                const int c = MapColumn(start + k);
                if (c < 0) {
                    continue;
                }
                const double a = r[k];
                const double* xc = xs + static_cast<long>(c) * p;
                for (int q = 0; q < count; ++q) {
                    yi[q] += a * xc[q];
                }
            }
        }
    }
}

// One component, one slab, packed, all rows. x holds m_columns values and y holds m_rows; they
// must not overlap, since y is cleared before x is read.
void KrxBandedMatrix::Multiply(const double* x, double* y) const {
    MultiplyBlocks(x, y, 1, 1, 0, 0, -1, false);
}

// Adds to what y already holds, so the caller has to initialise it.
void KrxBandedMatrix::MultiplyAdd(const double* x, double* y) const {
    MultiplyBlocks(x, y, 1, 1, 0, 0, -1, true);
}

void KrxBandedMatrix::MultiplyInPlace(double* /*x*/) {}

void KrxBandedMatrix::MultiplyTransposedBlocks(const double* x, double* y, int count, int slabs,
                                               int xStride, bool add) const {
    // Walks the rows and scatters each one into y, so the transpose is never formed. x has m_rows
    // rows and y has m_columns rows.
    const int m = m_rows;
    const int n = m_columns;
    const int b = m_bandWidth;
    const int xs = std::max(xStride, count);
    if (!add) {
        std::fill(y, y + static_cast<long>(n) * count * slabs, 0.0);
    }
    // Reads at most n positions per row, so that wrapping cannot visit the same column twice.
    const int width = std::min(b, n);
    for (int s = 0; s < slabs; ++s) {
        const double* xsl = x + static_cast<long>(s) * m * xs;
        double* ysl = y + static_cast<long>(s) * n * count;
        for (int i = 0; i < m; ++i) {
            // With weights set the result is the transpose times W times x: a weight of 0.5, an
            // entry of 2 and an x of 3 add 3 to y.
            const double w = m_rowWeights != nullptr ? m_rowWeights[i] : 1.0;
            const double* r = m_values + static_cast<long>(i) * b;
            const int start = m_state == 4 ? i : m_starts[i];
            const double* xi = xsl + static_cast<long>(i) * xs;
            for (int k = 0; k < width; ++k) {
                const int c = MapColumn(start + k);
                if (c < 0) {
                    continue;
                }
                const double a = w * r[k];
                double* yc = ysl + static_cast<long>(c) * count;
                for (int q = 0; q < count; ++q) {
                    yc[q] += a * xi[q];
                }
            }
        }
    }
}

void KrxBandedMatrix::MultiplyTransposed(const double* x, double* y) const {
    MultiplyTransposedBlocks(x, y, 1, 1, 0, false);
}

void KrxBandedMatrix::MultiplyTransposedAdd(const double* x, double* y) const {
    MultiplyTransposedBlocks(x, y, 1, 1, 0, true);
}

void KrxBandedMatrix::MultiplyTransposedInPlace(double* /*x*/) {}

// ------------------------------------------------------------ conversions

void KrxBandedMatrix::CopyToDense(double* values) const {
    // Writes row by row: m_rows * m_columns doubles in state 1, and a square of m_columns rows in
    // state 4. In other states the output is left untouched.
    const int n = m_columns;
    const int b = m_bandWidth;
    if (m_state == 1) {
        for (int i = 0; i < m_rows; ++i) {
            double* out = values + static_cast<long>(i) * n;
            std::fill(out, out + n, 0.0);
            const double* r = m_values + static_cast<long>(i) * b;
            for (int k = 0; k < b; ++k) {
                const int c = MapColumn(m_starts[i] + k);
                if (c >= 0) {
                    out[c] = r[k];
                }
            }
        }
    } else if (m_state == 4) {
        const int w = m_wrapped;
        for (int t = 0; t < n; ++t) {
            double* out = values + static_cast<long>(t) * n;
            std::fill(out, out + n, 0.0);
            // The band stops where the separately stored columns begin. With n = 10, w = 3, b = 4
            // and t = 5 this loop writes columns 5 and 6, and the next one fills 7 to 9.
            const int end = std::min(n - w, t + b);
            for (int c = t; c < end; ++c) {
                out[c] = m_values[static_cast<long>(t) * b + c - t];
            }
            for (int k = 0; k < w; ++k) {
                out[n - w + k] = m_wrapValues[static_cast<long>(t) * w + k];
            }
        }
    }
}

// Replaces each entry by that entry times a k by k identity, so one matrix can act on interleaved
// k-component points. out must be a different matrix, because it is resized and cleared before the
// source rows are read.
void KrxBandedMatrix::ExpandByDimension(KrxBandedMatrix& out, int k) const {
    const int m = m_rows;
    const int b = m_bandWidth;
    out.m_state = 1;
    out.m_norm = 0.0;
    out.m_bandWidth = k * b;
    out.m_columns = k * m_columns;
    out.m_rows = k * m;
    const long count = static_cast<long>(k) * m * k * b;
    out.GrowValues(std::max(count, 1L), false);
    out.GrowStarts(std::max(k * m, 1), false);
    std::fill(out.m_values, out.m_values + count, 0.0);
    out.m_wrapped = out.m_leftOverhang = out.m_rightOverhang = 0;
    if (m_wrapped != 0) {
        out.m_leftOverhang = k * m_leftOverhang;
        out.m_rightOverhang = k * m_rightOverhang;
        out.m_wrapped = k * m_wrapped;
    }
    for (int i = 0; i < m; ++i) {
        const double* r = m_values + static_cast<long>(i) * b;
        for (int j = 0; j < k; ++j) {
            const int row = k * i + j;
            out.m_starts[row] = k * m_starts[i];
            double* o = out.m_values + static_cast<long>(row) * k * b;
            for (int q = 0; q < b; ++q) {
                // With k = 3, row 2 starting at 4 and j = 1, the output row is 7 and starts at 12;
                // entry q = 1 goes to offset 4, column 16, which is 3*5 + 1.
                o[k * q + j] = r[q];
            }
        }
    }
}

// --------------------------------------------------------------- assembly

void KrxBandedMatrix::ResizeBand(int rows, int columns, int bandWidth, bool keep) {
    rows = std::max(rows, 0);
    const int oldRows = m_rows;
    const long need = static_cast<long>(rows) * bandWidth;
    if (need > m_valueCapacity) {
        double* fresh = new double[need];
        if (keep && m_values != nullptr) {
            // The copy is flat, so kept rows stay aligned only if bandWidth equals the old width.
            // Added rows are left uninitialised.
            const long copy = std::min(need, std::min(static_cast<long>(oldRows) * bandWidth, m_valueCapacity));
            if (copy > 0) {
                std::memcpy(fresh, m_values, sizeof(double) * copy);
            }
        }
        delete[] m_values;
        m_values = fresh;
        m_valueCapacity = need;
    }
    if (rows > m_startCapacity) {
        int* fresh = new int[rows];
        if (keep && m_starts != nullptr) {
            const int copy = std::min(oldRows, m_startCapacity);
            if (copy > 0) {
                std::memcpy(fresh, m_starts, sizeof(int) * copy);
            }
        }
        delete[] m_starts;
        m_starts = fresh;
        m_startCapacity = rows;
    }
    // Whatever the object held before, it now counts as an assembled band, and the cached norm is
    // dropped.
    m_state = 1;
    m_bandWidth = bandWidth;
    m_columns = columns;
    m_norm = 0.0;
    m_rows = rows;
}

// Sets the layout only: the values are whatever the buffer contains, so they must be filled or
// cleared with ZeroValues.
void KrxBandedMatrix::ResetFullWidth(int rows, int columns) {
    ResizeBand(rows, columns, columns, false);
    for (int i = 0; i < m_rows; ++i) {
        m_starts[i] = 0;
    }
    m_wrapped = m_leftOverhang = m_rightOverhang = 0;
}

// Clears the entries but keeps sizes and row starts, so the same band can be assembled again.
void KrxBandedMatrix::ZeroValues() {
    if (m_state != 1 && m_state != 4) {
        return;
    }
    const long count = static_cast<long>(m_rows) * m_bandWidth;
    std::fill(m_values, m_values + count, 0.0);
    m_norm = 0.0;
}

void KrxBandedMatrix::GetRowSquaredNorms(double* out, int first, int last) const {
    if (m_state != 1) {
        return;
    }
    first = std::max(first, 0);
    // A last below first means through the last row: with 6 rows, first = 2 and last = -1, out
    // receives 4 sums for rows 2 to 5. A larger last is not clipped, so it must stay below m_rows.
    if (last < first) {
        last = m_rows - 1;
    }
    for (int i = first, k = 0; i <= last; ++i, ++k) {
        const double* r = m_values + static_cast<long>(i) * m_bandWidth;
        double sum = 0.0;
        for (int q = 0; q < m_bandWidth; ++q) {
            sum += r[q] * r[q];
        }
        out[k] = sum;
    }
}

// Multiplies each row and its right-hand side by the same factor, so the equations stay
// consistent. factors needs m_rows entries and rhs may be null. In any state but 1 it returns
// false and changes nothing.
bool KrxBandedMatrix::ScaleRows(double* rhs, int count, const double* factors, int stride) {
    if (m_state != 1) {
        return false;
    }
    // With count = 3 and stride = 4, the right-hand side of row 2 starts at 8, and the fourth
    // double of each row is left alone.
    const int s = std::max(stride, count);
    for (int i = 0; i < m_rows; ++i) {
        const double f = factors[i];
        double* r = m_values + static_cast<long>(i) * m_bandWidth;
        for (int q = 0; q < m_bandWidth; ++q) {
            r[q] *= f;
        }
        if (rhs != nullptr) {
            double* ri = rhs + static_cast<long>(i) * s;
            for (int q = 0; q < count; ++q) {
                ri[q] *= f;
            }
        }
    }
    return true;
}
