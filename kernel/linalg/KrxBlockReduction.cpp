/*
 * Applies a sparse reduction matrix Z, small dense blocks on an otherwise identity diagonal, to
 * vectors, full matrices and banded matrices. A block ties r neighbouring full columns to c
 * parameters; a column outside the blocks passes through as its own parameter. The block count is
 * set before the blocks, and offsets must ascend without overlap because the routines walk columns
 * and blocks together once. A negative offset on block 0 makes it straddle the last and first
 * columns, handled by rotating the data. Reducing and expanding share one scratch buffer, while
 * the banded routines build column maps and refill each row's window from them.
 */
#include "kernel/linalg/KrxBlockReduction.h"

#include <algorithm>
#include <cstring>

#include "kernel/linalg/KrxBandedMatrix.h"

KrxBlockReduction::KrxBlockReduction(int n) { SetBlockCount(n); }

// Copies the m_count active entries and leaves out spare ones kept after a smaller count was set.
// The work buffer is not copied, since its contents matter only during a call.
KrxBlockReduction::KrxBlockReduction(const KrxBlockReduction& other)
    : m_blocks(other.m_blocks.begin(), other.m_blocks.begin() + other.m_count),
      m_offsets(other.m_offsets.begin(), other.m_offsets.begin() + other.m_count),
      m_count(other.m_count) {}

KrxBlockReduction& KrxBlockReduction::operator=(const KrxBlockReduction& other) {
    if (&other == this) {
        return *this;
    }
    // Storage grows but does not shrink here, so the vectors may stay longer than m_count. Loops
    // must therefore run to m_count and not to size().
    if (static_cast<int>(m_blocks.size()) < other.m_count) {
        m_blocks.resize(static_cast<size_t>(other.m_count));
        m_offsets.resize(static_cast<size_t>(other.m_count));
    }
    m_count = other.m_count;
    for (int k = 0; k < m_count; ++k) {
        m_blocks[k] = other.m_blocks[k];
        m_offsets[k] = other.m_offsets[k];
    }
    return *this;
}

// A negative count becomes 0. Growing past the stored size discards the blocks and offsets already
// set, so they have to be set again; a smaller or equal count keeps the old entries in place.
void KrxBlockReduction::SetBlockCount(int n) {
    n = std::max(n, 0);
    if (static_cast<int>(m_blocks.size()) < n) {
        m_blocks.clear();
        m_blocks.resize(static_cast<size_t>(n));
        m_offsets.assign(static_cast<size_t>(n), 0);
    }
    m_count = n;
}

// There is no range check: k must lie in 0 to m_count - 1.
void KrxBlockReduction::SetBlock(int k, int offset, const KrxFullMatrix& block) {
    m_blocks[k] = block;
    m_offsets[k] = offset;
}

// Full columns minus parameters, summed over the blocks. A 3x2 and a 4x1 block give 1 + 3 = 4.
int KrxBlockReduction::GetReductionCount() const {
    int d = 0;
    for (int k = 0; k < m_count; ++k) {
        d += m_blocks[k].GetRowCount() - m_blocks[k].GetColumnCount();
    }
    return d;
}

// Growing overwrites the contents with zeros and may move the buffer, so call this before taking a
// pointer from m_work.
void KrxBlockReduction::EnsureWorkCapacity(int n) {
    if (static_cast<int>(m_work.size()) < n) {
        m_work.assign(static_cast<size_t>(n), 0.0);
    }
}

// Computes row times Z and returns the reduced length. With n = 6 and one 3x2 block at offset 2,
// entries 0 and 1 are copied, entries 2 to 4 become two values, entry 5 is copied, and 5 is
// returned. With no blocks it returns n and leaves reduced unwritten, so the caller must handle
// that case.
int KrxBlockReduction::ReduceRow(int n, const double* full, double* reduced) {
    if (m_count == 0) {
        return n;
    }
    EnsureWorkCapacity(n);
    double* work = m_work.data();
    int shift = 0;
    // Rotating right by shift brings the straddling block to the front in one piece. With n = 6
    // and offset -2 the work order is 4, 5, 0, 1, 2, 3, so a three-row block reads columns 4, 5
    // and 0.
    if (m_offsets[0] < 0) {
        shift = -m_offsets[0];
        std::memcpy(work, full + n - shift, sizeof(double) * shift);
        std::memcpy(work + shift, full, sizeof(double) * (n - shift));
    } else {
        std::memcpy(work, full, sizeof(double) * n);
    }
    int read = 0;
    int write = 0;
    for (int k = 0; k < m_count; ++k) {
        // In the rotated frame block 0 starts at 0 and the later offsets move up by shift.
        const int offset = k == 0 && shift > 0 ? 0 : m_offsets[k] + shift;
        const KrxFullMatrix& block = m_blocks[k];
        const int r = block.GetRowCount();
        const int c = block.GetColumnCount();
        for (; read < offset; ++read) {
            reduced[write++] = work[read];
        }
        block.MultiplyTransposed(work + read, reduced + write);
        read += r;
        write += c;
    }
    for (; read < n; ++read) {
        reduced[write++] = work[read];
    }
    return write;
}

// Computes Z times the n parameters in values and overwrites them with the full vector, so values
// needs room for the returned length. A negative fullCount means that length is n plus the
// reduction count. With no blocks the values stay as they are.
int KrxBlockReduction::Expand(int n, double* values, int fullCount) {
    const int d = GetReductionCount();
    const int total = fullCount < 0 ? n + d : fullCount;
    if (m_count == 0) {
        return total;
    }
    // The buffer holds the n parameters first and the result behind them, which keeps the input
    // intact while values is rewritten.
    EnsureWorkCapacity(n + total);
    double* p = m_work.data();
    double* x = p + n;
    std::memcpy(p, values, sizeof(double) * n);
    const int shift = m_offsets[0] < 0 ? -m_offsets[0] : 0;
    int read = 0;
    int write = 0;
    for (int k = 0; k < m_count; ++k) {
        const int offset = k == 0 && shift > 0 ? 0 : m_offsets[k] + shift;
        const KrxFullMatrix& block = m_blocks[k];
        const int r = block.GetRowCount();
        const int c = block.GetColumnCount();
        for (; write < offset; ++write) {
            x[write] = p[read++];
        }
        block.Multiply(p + read, x + write);
        read += c;
        write += r;
    }
    for (; write < total; ++write) {
        x[write] = p[read++];
    }
    // Undoes the rotation: the first shift results belong to the last full columns, the rest start
    // at column 0.
    if (shift > 0) {
        std::memcpy(values + total - shift, x, sizeof(double) * shift);
        std::memcpy(values, x + shift, sizeof(double) * (total - shift));
    } else {
        std::memcpy(values, x, sizeof(double) * total);
    }
    return total;
}

int KrxBlockReduction::ExpandCopy(int n, const double* p, double* x, int fullCount) {
    std::memcpy(x, p, sizeof(double) * n);
    return Expand(n, x, fullCount);
}

int KrxBlockReduction::ExpandVector(std::vector<double>& v) {
    const int n = static_cast<int>(v.size());
    const int total = n + GetReductionCount();
    // The vector must hold the larger of input and output during the expansion, and is cut to the
    // final length afterwards.
    v.resize(static_cast<size_t>(std::max(total, n)), 0.0);
    Expand(n, v.data(), total);
    v.resize(static_cast<size_t>(total));
    return total;
}

void KrxBlockReduction::ReduceMatrix(KrxMatrix& a) {
    // Kind 1 is what permits the cast below; a matrix of another kind is left unchanged.
    if (m_count == 0 || a.GetKind() != 1) {
        return;
    }
    KrxFullMatrix& full = static_cast<KrxFullMatrix&>(a);
    const int rows = full.GetRowCount();
    const int c = full.GetColumnCount();
    const int reducedColumns = c - GetReductionCount();
    std::vector<double> row(static_cast<size_t>(std::max(c, 1)));
    double* values = full.GetData();
    for (int i = 0; i < rows; ++i) {
        ReduceRow(c, values + static_cast<long>(i) * c, row.data());
        // Rows are packed in place from the top with the shorter stride. As a reduced row is no
        // longer than a full one, row i lands before the still unread row i + 1.
        std::memcpy(values + static_cast<long>(i) * reducedColumns, row.data(),
                    sizeof(double) * reducedColumns);
    }
    full.Resize(rows, reducedColumns, false);
}

// Multiplies rows firstRow to endRow - 1 of block k, transposed, by v. v[0] belongs to firstRow,
// not to row 0 of the block.
void KrxBlockReduction::TransposedBlockProduct(int k, int firstRow, int endRow, const double* v,
                                               double* out) const {
    const KrxFullMatrix& block = m_blocks[k];
    const int c = block.GetColumnCount();
    for (int j = 0; j < c; ++j) {
        double s = 0.0;
        for (int t = firstRow; t < endRow; ++t) {
            s += block.Get(t, j) * v[t - firstRow];
        }
        out[j] = s;
    }
}

// Estimates the band width after reduction from the block layout. A positive period together with
// a cyclic Z lets neighbours be followed past the last block into the first.
int KrxBlockReduction::GetReducedBandWidth(int width, int period) const {
    if (m_count == 0) {
        return width;
    }
    int result = width;
    const bool cyclic = IsCyclic() && period > 0;
    for (int k = 0; k < m_count; ++k) {
        const int rk = m_blocks[k].GetRowCount();
        const int ck = m_blocks[k].GetColumnCount();
        // A window that touches one column of the block picks up its ck parameters plus at most
        // width - 1 single columns.
        result = std::max(result, ck + width - 1);
        int lambda = m_offsets[k] + rk - ck;
        const int limit = cyclic ? k + m_count : m_count;
        for (int j = k + 1; j < limit; ++j) {
            const int jj = j % m_count;
            const int oj = m_offsets[jj] + (j >= m_count ? period : 0);
            // Stops once a window of this width cannot hold both the last column of block k and
            // the first of block jj.
            if (oj - (m_offsets[k] + rk) + 1 > width - 1) {
                break;
            }
            const int cj = m_blocks[jj].GetColumnCount();
            const int rj = m_blocks[jj].GetRowCount();
            // Parameters from the start of block k to the end of block jj; lambda carries the
            // offset of k plus the columns removed so far. For a 3x2 block at 0, a 4x3 block at 3
            // and width 3, lambda is 1 and mu is 3 + 3 - 1 = 5, above the single-block value 4.
            const int mu = cj + oj - lambda;
            if (mu >= ck + width - 1) {
                result = std::max(result, mu);
                break;
            }
            lambda += rj - cj;
        }
    }
    return result;
}

// Gives the first parameter, the parameter count and the block of full column j, with block -1 and
// count 1 outside the blocks. For a 3x2 block at offset 2, column 3 gives base 2 and count 2,
// while column 5 gives base 4 because one column was removed before it.
void KrxBlockReduction::MapColumn(int j, int* base, int* count, int* block) const {
    int removed = 0;
    for (int k = 0; k < m_count; ++k) {
        const int o = m_offsets[k];
        const int r = m_blocks[k].GetRowCount();
        const int c = m_blocks[k].GetColumnCount();
        if (j < o) {
            break;
        }
        if (j < o + r) {
            *base = o - removed;
            *count = c;
            *block = k;
            return;
        }
        removed += r - c;
    }
    *base = j - removed;
    *count = 1;
    *block = -1;
}

// Reduces one band row into out. On return rowStart is still a full column index, the offset of
// the first contributing block or the first free column, and rowLength is the run length before
// clipping to outLength. With no blocks nothing is written. in and out must not overlap, because
// out is cleared before in is read.
void KrxBlockReduction::ReduceBandRow(int /*firstBlock*/, int* rowStart, int* rowLength,
                                      int outLength, int period, const double* in, double* out) {
    const int length = *rowLength;
    if (m_count == 0) {
        return;
    }
    int lo = 0;
    int hi = -1;
    int firstFull = *rowStart;
    std::fill(out, out + outLength, 0.0);
    std::vector<double> acc;
    for (int t = 0; t < length; ++t) {
        int j = *rowStart + t;
        if (period > 0) {
            j = ((j % period) + period) % period;
        }
        int base;
        int count;
        int block;
        MapColumn(j, &base, &count, &block);
        if (count == 0) {
            continue;
        }
        // hi below lo means that no parameter has been met yet, so the first contributing column
        // fixes the origin of acc.
        if (hi < lo) {
            lo = base;
            hi = base - 1;
            firstFull = block >= 0 ? m_offsets[block] : j;
            // Restores the unwrapped position of a row that begins left of column 0: with period
            // 10, column -2 was looked up as 8 and is reported as -2.
            if (period > 0 && *rowStart + t < 0) {
                firstFull -= period;
            }
        }
        const int top = base + count - 1;
        if (top > hi) {
            acc.resize(static_cast<size_t>(top - lo + 1), 0.0);
            hi = top;
        }
        if (block < 0) {
            acc[static_cast<size_t>(base - lo)] += in[t];
        } else {
            const KrxFullMatrix& z = m_blocks[block];
            const int row = j - m_offsets[block];
            for (int q = 0; q < count; ++q) {
                acc[static_cast<size_t>(base - lo + q)] += in[t] * z.Get(row, q);
            }
        }
    }
    const int written = hi >= lo ? hi - lo + 1 : 0;
    for (int q = 0; q < written && q < outLength; ++q) {
        out[q] = acc[static_cast<size_t>(q)];
    }
    *rowLength = written;
    *rowStart = firstFull;
}

// ------------------------------------------------- banded matrix times Z

bool KrxBandedMatrix::ApplyReduction(const KrxBlockReduction& z) {
    // Replaces the matrix by its product with Z. A false result comes before the values, starts
    // and sizes are touched, so the caller still holds the original matrix.
    const int count = z.GetBlockCount();
    if (count == 0) {
        return true;
    }
    const int m = m_rows;
    const int n = m_columns;
    const int b = m_bandWidth;
    const int d = z.GetReductionCount();
    const int reduced = n - d;
    // ReduceRow writes to the scratch buffer of the reduction and so is not const; the blocks and
    // offsets stay unchanged.
    KrxBlockReduction& zz = const_cast<KrxBlockReduction&>(z);
    if (b >= reduced) {
        // Full width: every row spread over the n columns and reduced.
        double* dense = GrowWork(std::max(n + reduced, 1));
        double* out = dense + n;
        for (int i = 0; i < m; ++i) {
            std::fill(dense, dense + n, 0.0);
            const double* row = m_values + static_cast<long>(i) * b;
            for (int k = 0; k < b; ++k) {
                const int c = MapColumn(m_starts[i] + k);
                if (c >= 0) {
                    // Adds instead of assigning, so band positions that map to the same column are
                    // summed.
                    dense[c] += row[k];
                }
            }
            zz.ReduceRow(n, dense, out);
            // The new stride is at most b, so writing row i does not reach the rows still to be
            // read.
            std::memcpy(m_values + static_cast<long>(i) * reduced, out, sizeof(double) * reduced);
            m_starts[i] = 0;
        }
        m_columns = reduced;
        m_bandWidth = reduced;
        m_leftOverhang = m_rightOverhang = m_wrapped = 0;
        m_norm = 0.0;
        return true;
    }
    const KrxFullMatrix* lastBlock = z.GetBlock(count - 1);
    if (m_wrapped != 0) {
        return ApplyReductionCyclic(z);
    }
    if (z.IsCyclic()) {
        return false;
    }
    // This path has no wrap-around, so the blocks must lie within columns 0 to n - 1.
    if (z.GetOffset(0) < 0 || z.GetOffset(count - 1) + lastBlock->GetRowCount() > n) {
        return false;
    }
    if (m_state == 1) {
        m_leading = m_trailing = 0;
        m_bordersActive = false;
    }
    // Reduced index of the first parameter, and of the last one, of every
    // full column.
    std::vector<int> first(static_cast<size_t>(n));
    std::vector<int> last(static_cast<size_t>(n));
    std::vector<int> owner(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        int base;
        int cnt;
        int block;
        z.MapColumn(j, &base, &cnt, &block);
        first[j] = base;
        // A block without parameters gives last = first - 1, an empty range that the loops below
        // skip.
        last[j] = base + cnt - 1;
        owner[j] = block;
    }
    // Clips row i to the real columns and returns its parameter run lo to hi. A row with no real
    // column gets hi = lo - 1. It reads m_starts[i], so it must be called before that start is
    // replaced.
    auto window = [&](int i, int& lo, int& hi) {
        const int s = std::max(m_starts[i], 0);
        const int e = std::min(m_starts[i] + b, n) - 1;
        lo = s < n ? first[s] : reduced;
        hi = e >= s ? last[e] : lo - 1;
    };
    int width = z.GetReducedBandWidth(b, n);
    for (int i = 0; i < m; ++i) {
        int lo;
        int hi;
        window(i, lo, hi);
        // The actual rows can raise the layout estimate, so that every row fits in its slice of
        // fresh.
        width = std::max(width, hi - lo + 1);
    }
    // The new width can exceed b, in which case filling in place would overwrite rows not yet
    // read.
    std::vector<double> fresh(static_cast<size_t>(m) * width, 0.0);
    for (int i = 0; i < m; ++i) {
        int lo;
        int hi;
        window(i, lo, hi);
        double* out = fresh.data() + static_cast<size_t>(i) * width;
        const double* row = m_values + static_cast<long>(i) * b;
        for (int k = 0; k < b; ++k) {
            const int j = m_starts[i] + k;
            if (j < 0 || j >= n || row[k] == 0.0) {
                continue;
            }
            const int block = owner[j];
            if (block < 0) {
                out[first[j] - lo] += row[k];
            } else {
                const KrxFullMatrix* blk = z.GetBlock(block);
                const int t = j - z.GetOffset(block);
                for (int q = first[j]; q <= last[j]; ++q) {
                    out[q - lo] += row[k] * blk->Get(t, q - first[j]);
                }
            }
        }
        // Pulls the start back so that start + width stays within the reduced columns. With 10
        // reduced columns, width 4 and lo = 8, the start becomes 6 and the values move right by 2.
        // The entries pushed out lie past the last parameter and hold zeros.
        m_starts[i] = std::min(lo, std::max(reduced - width, 0));
        if (m_starts[i] != lo) {
            // Keep the window inside the reduced columns.
            const int move = lo - m_starts[i];
            std::memmove(out + move, out, sizeof(double) * (width - move));
            std::fill(out, out + move, 0.0);
        }
    }
    GrowValues(static_cast<long>(m) * width, false);
    std::memcpy(m_values, fresh.data(), sizeof(double) * fresh.size());
    m_columns = reduced;
    m_bandWidth = width;
    m_norm = 0.0;
    return true;
}

// A closed band times Z: every row's columns, taken around the circle, map to
// a circular run of parameters (the cyclic form of Z puts the parameters of
// its first block first). The new starts are unwrapped so that they do not
// decrease, the first rows reaching left of column 0 where needed.
bool KrxBandedMatrix::ApplyReductionCyclic(const KrxBlockReduction& z) {
    const int count = z.GetBlockCount();
    const int m = m_rows;
    const int n = m_columns;
    const int b = m_bandWidth;
    const int reduced = n - z.GetReductionCount();
    const KrxFullMatrix* lastBlock = z.GetBlock(count - 1);
    // The last block must end before the columns at the far end that block 0 occupies: with offset
    // -2 and a last block ending at 8, n must be at least 10.
    if (n < z.GetOffset(count - 1) + lastBlock->GetRowCount() - std::min(z.GetOffset(0), 0) || reduced < 1) {
        return false;
    }
    const int shift = z.IsCyclic() ? -z.GetOffset(0) : 0;
    // Parameter range and block of every full column, in the rotated frame
    // of the reduction.
    std::vector<int> first(static_cast<size_t>(n));
    std::vector<int> last(static_cast<size_t>(n));
    std::vector<int> owner(static_cast<size_t>(n), -1);
    std::vector<int> place(static_cast<size_t>(n), 0);
    {
        int next = 0;
        int k = 0;
        for (int jr = 0; jr < n;) {
            const int offset = k < count ? (k == 0 && shift > 0 ? 0 : z.GetOffset(k) + shift) : n;
            // jr counts in the rotated frame and j is the real column: with n = 10 and shift 2, jr
            // = 0 stands for column 8.
            const int j = (jr - shift + n) % n;
            if (k < count && jr == offset) {
                const KrxFullMatrix* blk = z.GetBlock(k);
                for (int t = 0; t < blk->GetRowCount() && jr < n; ++t, ++jr) {
                    const int jj = (jr - shift + n) % n;
                    first[jj] = next;
                    last[jj] = next + blk->GetColumnCount() - 1;
                    owner[jj] = k;
                    place[jj] = t;
                }
                next += blk->GetColumnCount();
                ++k;
                continue;
            }
            first[j] = next;
            last[j] = next;
            ++next;
            ++jr;
        }
    }
    // The remainder in C++ takes the sign of the dividend, so p is added to bring negative values
    // into 0 to p - 1.
    auto wrap = [](int v, int p) { return ((v % p) + p) % p; };
    std::vector<int> base(static_cast<size_t>(m));
    int width = 1;
    for (int i = 0; i < m; ++i) {
        int lo = -1;
        int span = 0;
        for (int q = 0; q < b; ++q) {
            const int j = wrap(m_starts[i] + q, n);
            if (last[j] < first[j]) {
                if (lo < 0 && q == 0) {
                    // Keeps the position as a value of -2 or less, distinct from -1 for nothing
                    // found. A first of 3 is stored as -5 and decoded below as -2 + 5 = 3.
                    lo = -2 - first[j];  // placeholder until a parameter is met
                }
                continue;
            }
            if (lo < 0) {
                lo = first[j];
            }
            // Distance is measured forward around the circle: with 10 parameters, lo = 8 and last
            // = 1 give a span of 4.
            span = std::max(span, wrap(last[j] - lo, reduced) + 1);
        }
        base[static_cast<size_t>(i)] = lo >= 0 ? lo : (lo <= -2 ? -2 - lo : 0);
        width = std::max(width, span);
    }
    // A window must be shorter than the circle, otherwise one parameter could fall at two
    // positions of a row.
    if (width >= reduced) {
        return false;
    }
    // Unwrap the starts: one drop in the circular sequence at most.
    std::vector<int> start(base);
    int drop = -1;
    for (int i = 1; i < m; ++i) {
        if (start[static_cast<size_t>(i)] < start[static_cast<size_t>(i - 1)]) {
            drop = i;
            break;
        }
    }
    // Rows before the drop move one turn to the left: bases 8, 9, 0, 1 with 10 parameters become
    // -2, -1, 0, 1. A sequence that still decreases afterwards is refused.
    if (drop > 0) {
        for (int i = 0; i < drop; ++i) {
            start[static_cast<size_t>(i)] -= reduced;
        }
    }
    for (int i = 1; i < m; ++i) {
        if (start[static_cast<size_t>(i)] < start[static_cast<size_t>(i - 1)]) {
            return false;
        }
    }
    std::vector<double> fresh(static_cast<size_t>(m) * width, 0.0);
    for (int i = 0; i < m; ++i) {
        double* out = fresh.data() + static_cast<size_t>(i) * width;
        const double* row = m_values + static_cast<long>(i) * b;
        const int lo = base[static_cast<size_t>(i)];
        for (int q = 0; q < b; ++q) {
            const int j = wrap(m_starts[i] + q, n);
            if (row[q] == 0.0) {
                continue;
            }
            const int k = owner[static_cast<size_t>(j)];
            for (int p = first[static_cast<size_t>(j)]; p <= last[static_cast<size_t>(j)]; ++p) {
                const int pos = wrap(p - lo, reduced);
                if (pos >= width) {
                    continue;
                }
                const double coefficient =
                    k < 0 ? 1.0 : z.GetBlock(k)->Get(place[static_cast<size_t>(j)], p - first[static_cast<size_t>(j)]);
                out[pos] += row[q] * coefficient;
            }
        }
    }
    GrowValues(static_cast<long>(m) * width, false);
    std::memcpy(m_values, fresh.data(), sizeof(double) * fresh.size());
    // The starts are replaced only now because the fill above still needs the old ones to find the
    // full columns.
    for (int i = 0; i < m; ++i) {
        m_starts[i] = start[static_cast<size_t>(i)];
    }
    m_columns = reduced;
    m_bandWidth = width;
    m_norm = 0.0;
    if (m_state == 1) {
        m_leading = m_trailing = 0;
        m_bordersActive = false;
    }
    // Starts do not decrease, so the first and last rows show the greatest overhang. With 10
    // parameters, width 4 and starts from -2 to 7, the left overhang is 2, the right is 1 and
    // m_wrapped is 3.
    const int s0 = m_starts[0];
    const int s1 = m_starts[m - 1];
    m_leftOverhang = std::max(-s0, 0);
    m_rightOverhang = std::max(width + s1 - reduced, 0);
    m_wrapped = m_leftOverhang + m_rightOverhang;
    return true;
}
