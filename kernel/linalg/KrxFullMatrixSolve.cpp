// Damped and masked solves, the eliminations used by constrained solvers,
// row-form updates and constraint rows, least squares with rows that must
// hold exactly, and the pseudo-inverse of the dense matrix.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxBlockReduction.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"

// ---------------------------------------------------------------- damped and masked

bool KrxFullMatrix::SolveDampedColumns(double* block, double damping, int count) {
    // Works in place: QR factorisation, reflectors applied to the right-hand sides, damping
    // eliminated into the triangle, then back substitution column by column. block is stored by
    // rows with count numbers in each. It takes in m rows of right-hand side and gives back n rows
    // of solution, so it needs room for the larger of the two.
    if (m_state != 1) {
        return false;
    }
    const int m = m_rows;
    const int n = m_columns;
    if (m < n) {
        // Room for the n rows of the damped triangle below the m rows of R.
        Resize(n, n, true);
        // The resize is for storage alone; the row count goes back so that FactorQR sees the real
        // equations. With m = 2 and n = 3 there is room for three rows while two are factored.
        m_rows = m;
    }
    if (count > 1) {
        EnsureWork2(count);
    }
    FactorQR(true);
    for (int c = 0; c < count; ++c) {
        for (int i = 0; i < m_rank; ++i) {
            ApplyColumnReflector(i, block + c, count);
        }
    }
    if (m < n) {
        // The rows without an equation have a zero right-hand side.
        std::fill(block + m * std::max(count, 0), block + n * std::max(count, 0), 0.0);
    }
    EliminateDiagonalUpper(block, damping, std::max(count, 0));
    double* buffer = EnsureWork1(n);
    for (int c = 0; c < count; ++c) {
        for (int j = 0; j < n; ++j) {
            buffer[j] = block[j * count + c];
        }
        // A failure here leaves the earlier columns already replaced by their solutions, and the
        // matrix factored, so the call cannot simply be repeated with the same data.
        if (!SolveUpper(buffer, 0.0)) {
            return false;
        }
        for (int j = 0; j < n; ++j) {
            block[j * count + c] = buffer[j];
        }
    }
    return true;
}

// Squeezes the masked columns out of the matrix in place and drops rows that have no nonzero entry
// left, together with their right-hand sides. The row and column counts shrink, so callers must
// save the old column count first if they need to spread the solution back.
bool KrxFullMatrix::CompactMasked(double* block, const char* mask, int count) {
    const int m = m_rows;
    const int n = m_columns;
    int kept = 0;
    int place = 0;
    int free = 0;
    for (int c = 0; c < n; ++c) {
        if (mask[c] == 0) {
            ++free;
        }
    }
    for (int i = 0; i < m; ++i) {
        const double* row = m_values + i * n;
        bool any = false;
        for (int c = 0; c < n; ++c) {
            if (mask[c] == 0 && row[c] != 0.0) {
                any = true;
                break;
            }
        }
        // Such a row reads 0 = b for the free unknowns: no choice of them changes its residual, so
        // leaving it out does not alter the least squares solution.
        if (!any) {
            continue;
        }
        for (int c = 0; c < n; ++c) {
            if (mask[c] == 0) {
                // The write position never passes the entry being read, so one buffer is enough.
                // With three columns and mask 0, 1, 0, row 1 lies in slots 3 to 5 and is written
                // to slots 2 and 3.
                m_values[place++] = row[c];
            }
        }
        if (kept != i) {
            for (int t = 0; t < count; ++t) {
                block[kept * count + t] = block[i * count + t];
            }
        }
        ++kept;
    }
    m_rows = kept;
    m_columns = free;
    return true;
}

namespace {

// Solution rows of the free variables spread back over all variables, from
// the last to the first; masked variables receive zeros.
void ExpandMasked(double* block, const char* mask, int columns, int free, int count) {
    // Works within one buffer because next never exceeds c: a source row is read before its slot
    // is overwritten. For mask 0, 1, 0 with two free rows, row 1 goes to row 2, row 1 becomes zero
    // and row 0 stays. Going upwards would zero row 1 before it was moved.
    int next = free - 1;
    for (int c = columns - 1; c >= 0; --c) {
        for (int t = 0; t < count; ++t) {
            block[c * count + t] = mask[c] != 0 ? 0.0 : block[next * count + t];
        }
        if (mask[c] == 0) {
            --next;
        }
    }
}

}  // namespace

// Solves for a correction and adds it to x; masked entries of x keep their values. The matrix and
// rhs are used up as working storage, also when the solve fails, while x is changed after success
// alone. rhs must have room for the solution rows as well as the equations.
bool KrxFullMatrix::SolveMaskedAdd(double* rhs, double* x, const char* mask, int count,
                                   double damping) {
    if (m_state != 1) {
        return false;
    }
    const int columns = m_columns;
    if (mask != nullptr) {
        CompactMasked(rhs, mask, count);
    }
    // Damping up to 1e-12 is treated as none and takes the plain solve, whereas SolveMasked takes
    // the damped path for any nonzero value.
    const bool ok = damping > 1e-12 ? SolveDampedColumns(rhs, damping, count)
                                    : SolveColumns(rhs, count) != 0;
    if (!ok) {
        return false;
    }
    if (mask == nullptr) {
        for (int i = 0; i < columns * count; ++i) {
            x[i] += rhs[i];
        }
        return true;
    }
    // CompactMasked has reduced m_columns to the number of free columns, so this is the last
    // solution row. The loop pairs it with the last free variable and moves down through both.
    int next = m_columns - 1;
    for (int k = columns - 1; k >= 0; --k) {
        if (mask[k] != 0) {
            continue;
        }
        for (int t = 0; t < count; ++t) {
            x[k * count + t] += rhs[next * count + t];
        }
        --next;
    }
    return true;
}

// Solves in place and returns one row per variable, with zeros for the masked ones. block
// therefore needs room for the full column count, even though the compacted system has fewer
// unknowns. With a mask, one right-hand side and a nonzero iterations the iterative solver is
// used; otherwise a direct one.
bool KrxFullMatrix::SolveMasked(double* block, const char* mask, int count, double damping,
                                int iterations) {
    if (m_state != 1) {
        return false;
    }
    if (mask == nullptr) {
        return damping != 0.0 ? SolveDampedColumns(block, damping, count)
                              : SolveColumns(block, count) != 0;
    }
    const int columns = m_columns;
    CompactMasked(block, mask, count);
    const int free = m_columns;
    if (iterations != 0 && count == 1) {
        double* buffer = EnsureWork1(std::max(m_rows, 1));
        // block serves as the output of the iteration, so the right-hand side is moved out first.
        // The iterate then starts from zero in the free rows.
        std::memcpy(buffer, block, sizeof(double) * m_rows);
        std::fill(block, block + free, 0.0);
        // Every stop code leaves a usable iterate (the condition cut-off is
        // the intended regularisation), so the code is not a failure.
        SolveIterative(buffer, block, damping, iterations, 1e-6, 1e7);
    } else if (free > 0 && m_rows > 0) {
        const bool ok = damping != 0.0 ? SolveDampedColumns(block, damping, count)
                                       : SolveColumns(block, count) != 0;
        if (!ok) {
            return false;
        }
    }
    // The original column count is needed here, since m_columns now counts the free columns. If no
    // column is free, this step writes zeros for all variables.
    ExpandMasked(block, mask, columns, free, count);
    return true;
}

// Solves for the unmasked rows of values while the masked rows act as given data. rhs and the
// matrix are overwritten; values is written after a successful solve and keeps its content
// otherwise. mask must not be null, since it is read for each column.
bool KrxFullMatrix::SolveMaskedWithFixed(double* rhs, double* values, const char* mask,
                                         int count) {
    if (m_state != 1) {
        return false;
    }
    const int m = m_rows;
    const int n = m_columns;
    for (int i = 0; i < m; ++i) {
        for (int l = 0; l < n; ++l) {
            if (mask[l] == 0) {
                continue;
            }
            const double a = m_values[i * n + l];
            for (int t = 0; t < count; ++t) {
                // The known contribution must leave the right side before CompactMasked discards
                // the masked columns. For a row 2x + 3y = 12 with y fixed at 2, rhs becomes 6 and
                // the remaining equation gives x = 3.
                rhs[i * count + t] -= a * values[l * count + t];
            }
        }
    }
    CompactMasked(rhs, mask, count);
    if (SolveColumns(rhs, count) == 0) {
        return false;
    }
    int next = 0;
    for (int k = 0; k < n; ++k) {
        if (mask[k] != 0) {
            continue;
        }
        for (int t = 0; t < count; ++t) {
            values[k * count + t] = rhs[next * count + t];
        }
        ++next;
    }
    return true;
}

// Unlike CompactMasked this keeps all rows, even those that become zero, so row numbers such as
// the exactRows of SolveMaskedReduced stay valid. The write pointer starts level with the read
// position and falls behind it, which makes the in-place copy possible.
void KrxFullMatrix::RemoveMaskedColumns(const char* mask) {
    const int n = m_columns;
    int kept = 0;
    for (int j = 0; j < n; ++j) {
        if (mask[j] == 0) {
            ++kept;
        }
    }
    double* write = m_values;
    for (int i = 0; i < m_rows; ++i) {
        const double* row = m_values + static_cast<size_t>(i) * n;
        for (int j = 0; j < n; ++j) {
            if (mask[j] == 0) {
                *write++ = row[j];
            }
        }
    }
    m_columns = kept;
}

// Two reductions are nested: masked columns go first, then the elimination shrinks the system
// further. After the solve they are undone in the opposite order, first Expand, then the spreading
// over the mask. x carries the right-hand side in and all original variables out, with zeros for
// the masked ones.
bool KrxFullMatrix::SolveMaskedReduced(double* x, const std::vector<int>* exactRows,
                                       KrxBlockReduction* elimination, const char* mask) {
    if (m_state != 1) {
        return false;
    }
    const int fullColumns = m_columns;
    const int groups = elimination != nullptr ? elimination->GetBlockCount() : 0;
    std::vector<int> savedOffsets(static_cast<size_t>(groups));
    if (mask != nullptr && groups > 0) {
        // Each group's first column moves left by the masked columns before
        // it; the walk steps over the groups' own runs.
        int position = 0;
        // The running count relies on the groups being ordered by rising offset, and masked
        // columns inside a group's own run are not counted. For a group at offset 5 with columns 1
        // and 3 masked before it, the offset becomes 3.
        int masked = 0;
        for (int j = 0; j < groups; ++j) {
            const int offset = elimination->GetOffset(j);
            savedOffsets[static_cast<size_t>(j)] = offset;
            for (; position < offset; ++position) {
                if (mask[position] != 0) {
                    ++masked;
                }
            }
            elimination->SetOffset(j, offset - masked);
            position = std::max(position, offset + elimination->GetBlock(j)->GetRowCount());
        }
    }
    if (mask != nullptr) {
        RemoveMaskedColumns(mask);
    }
    const int freeColumns = m_columns;
    if (elimination != nullptr) {
        elimination->ReduceMatrix(*this);
    }
    const bool ok = exactRows != nullptr ? SolveWithExactRows(x, *exactRows, 1)
                                         : SolveInPlace(x) != 0;
    if (elimination != nullptr && ok) {
        // m_columns is the column count of the solved system, freeColumns the count before the
        // elimination; Expand gets both to fill in the eliminated unknowns.
        elimination->Expand(m_columns, x, freeColumns);
    }
    if (mask != nullptr && ok) {
        int from = freeColumns;
        for (int j = fullColumns - 1; j >= 0; --j) {
            // Downward order again allows one buffer: from never exceeds j, so no solution entry
            // is overwritten before it has been read.
            x[j] = mask[j] != 0 ? 0.0 : x[--from];
        }
    }
    // The elimination object belongs to the caller and describes the unmasked columns, so its
    // offsets are put back after a failed solve too.
    if (mask != nullptr) {
        for (int j = 0; j < groups; ++j) {
            elimination->SetOffset(j, savedOffsets[static_cast<size_t>(j)]);
        }
    }
    return ok;
}

// One refinement step: replaces rhs by the residual rhs - A x, solves the reduced system for a
// correction and adds it to x. The residual needs the full matrix, so it is formed before
// ReduceMatrix. rhs must also hold n entries, as Expand returns the whole correction there. On
// failure x is unchanged but rhs holds overwritten data.
bool KrxFullMatrix::SolveCorrectionReduced(double* rhs, double* x, KrxBlockReduction& elimination) {
    if (m_state != 1) {
        return false;
    }
    const int m = m_rows;
    const int n = m_columns;
    for (int i = 0; i < m; ++i) {
        const double* row = m_values + static_cast<size_t>(i) * n;
        double s = 0.0;
        for (int j = 0; j < n; ++j) {
            s += row[j] * x[j];
        }
        rhs[i] -= s;
    }
    elimination.ReduceMatrix(*this);
    if (SolveQR(rhs, nullptr, true, nullptr) == 0) {
        return false;
    }
    elimination.Expand(m_columns, rhs, n);
    for (int j = 0; j < n; ++j) {
        x[j] += rhs[j];
    }
    return true;
}

// Rewrites constraint rows v x = d in the unknowns left after the row form A = L Q. With y = Q x
// and L y1 = b + r, a constraint becomes v2 y2 + w r = d - w b, where w solves L^T w = v1. Each
// vector is stored as v2 followed by w, and sums takes the reduced right side.
bool KrxFullMatrix::EliminateRowForm(const double* values, int count, double* vectors,
                                     double* sums, int tail) {
    if (m_state != 4) {
        return false;
    }
    const int m = m_rows;
    const int n = m_columns;
    double* copy = EnsureWork1(n);
    ApplyRowReflectors(vectors, count, nullptr);
    for (int k = 0; k < count; ++k) {
        double* v = vectors + k * n;
        std::memcpy(copy, v, sizeof(double) * n);
        SolveLowerTransposed(copy, 0.0);
        // The free part, n - m entries, is put in front and the m residual coefficients behind it.
        // SolveWithExactRows reads its solution back in this same order.
        std::memcpy(v, copy + m, sizeof(double) * (n - m));
        std::memcpy(v + (n - m), copy, sizeof(double) * m);
        double dot = 0.0;
        for (int l = 0; l < m; ++l) {
            dot += copy[l] * values[l];
        }
        sums[k] -= dot;
        // The last tail vectors have their change recorded a second time behind the first count
        // sums. With count 5 and tail 2, vectors 3 and 4 also update sums[5] and sums[6], so sums
        // needs count + tail entries.
        if (k >= count - tail) {
            sums[count + (k - (count - tail))] -= dot;
        }
    }
    return true;
}

// The counterpart of EliminateRowForm for an upper triangle R: each vector v is replaced by v
// R^-1, worked out from left to right, and the matching multiple of values is taken off its sum.
// The new coefficients then act on the residual r in R x = values + r.
bool KrxFullMatrix::EliminateColumnForm(const double* values, int count, double* vectors,
                                        double* sums, int tail, int width, const double* block,
                                        double* blockOut) {
    if (m_state != 4) {
        return false;
    }
    const int n = m_columns;
    EnsureWork1(n);
    for (int i = 0; i < count; ++i) {
        double* v = vectors + i * n;
        for (int j = 0; j < n; ++j) {
            const double pivot = m_values[j * n + j];
            // A pivot of 1e-12 or less gives the coefficient 0 rather than a huge one, so that
            // column adds nothing to the sums or to later entries.
            const double dj = std::fabs(pivot) > 1e-12 ? 1.0 / pivot : 0.0;
            const double g = dj * v[j];
            v[j] = g;
            sums[i] -= g * values[j];
            if (i >= count - tail) {
                sums[tail + i] -= g * values[j];
            }
            const double* rowJ = m_values + j * n;
            for (int k = j + 1; k < n; ++k) {
                v[k] -= g * rowJ[k];
            }
            // The same elimination can be carried to a second set of right-hand sides of the given
            // width; a width of 0 or a null pointer skips it.
            if (width > 0 && block != nullptr && blockOut != nullptr) {
                for (int t = 0; t < width; ++t) {
                    blockOut[i * width + t] -= g * block[j * width + t];
                }
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- row-form updates

namespace {

// Householder reflector of row r of a row-form factorisation, from column r
// on; tau 0 (row unscaled) when the row is zero there.
double RowReflector(double* row, int r, int n, double squared, bool useful) {
    // squared is the sum of squares of the row from column r on. For a part 3, 4 it is 25, so beta
    // = -5, the 4 becomes 4 / 8 = 0.5 and tau = 1 + 3/5 = 1.6. The leading 1 of the reflector
    // vector is implied, which leaves its slot free for beta.
    const double d = std::sqrt(squared);
    const double f = row[r];
    // beta takes the sign opposite to f, so f - beta adds two magnitudes and loses no digits to
    // cancellation.
    const double beta = f < 0.0 ? d : -d;
    row[r] = beta;
    if (!useful || d == 0.0) {
        return 0.0;
    }
    const double scale = 1.0 / (f - beta);
    for (int c = r + 1; c < n; ++c) {
        row[c] *= scale;
    }
    return 1.0 - f / beta;
}

}  // namespace

// Extends a factorisation A = L Q by one row without redoing it: the earlier reflectors are
// applied to the new row, then a new reflector clears what lies right of the diagonal. From row n
// on no column is left to clear, so the factor is 0.
bool KrxFullMatrix::AppendRowToRowForm(const double* row) {
    const int m = m_rows;
    const int n = m_columns;
    Resize(m + 1, n, true);
    std::memcpy(m_values + m * n, row, sizeof(double) * n);
    if (m > 0) {
        // The row count is lowered while the old reflectors are applied, because the new row has
        // no reflector or scale factor yet.
        m_rows = m;
        ApplyRowReflectors(m_values + m * n, 1, nullptr);
        m_rows = m + 1;
    }
    GrowScale(m + 1);
    if (m < n) {
        double* r = m_values + m * n;
        double s = 0.0;
        for (int c = m; c < n; ++c) {
            s += r[c] * r[c];
        }
        m_scale[m] = RowReflector(r, m, n, s, true);
    } else {
        m_scale[m] = 0.0;
    }
    return true;
}

// Takes the row already stored at index m_rows into the factorisation and brings the rows waiting
// behind it up to date. Because each step does this, a stored row has seen the earlier reflectors
// when its turn comes. pending is an end index, not a count: with m_rows 2 and pending 5, rows 3
// and 4 are updated.
void KrxFullMatrix::AppendStoredRow(int pending, double* squaredNorms) {
    const int r = m_rows;
    const int n = m_columns;
    Resize(r + 1, n, false);
    GrowScale(r + 1);
    double* row = m_values + r * n;
    double s = 0.0;
    for (int c = r; c < n; ++c) {
        s += row[c] * row[c];
    }
    // m_norm gathers the squared norms of the remaining row parts. A part below 1e-15 of it counts
    // as zero and gets the identity reflector.
    m_norm = r > 0 ? std::sqrt(m_norm * m_norm + s) : std::sqrt(s);
    const double tau = r < n ? RowReflector(row, r, n, s, std::sqrt(s) > 1e-15 * m_norm) : 0.0;
    m_scale[r] = tau;
    if (tau != 0.0) {
        for (int j = r + 1; j < pending; ++j) {
            double* other = m_values + j * n;
            double w = other[r];
            for (int c = r + 1; c < n; ++c) {
                w += row[c] * other[c];
            }
            w *= tau;
            other[r] -= w;
            for (int c = r + 1; c < n; ++c) {
                other[c] -= w * row[c];
            }
            if (squaredNorms != nullptr) {
                // A reflection keeps the row's length, so taking away the square of the finished
                // entry leaves the squared length from column r + 1 on.
                squaredNorms[j] -= other[r] * other[r];
            }
        }
    }
    m_pivoted = false;
    m_state = 4;
}

// On entry x holds the right-hand sides of all rows including the new one, on return the n
// unknowns. It solves L y = x and then applies the reflectors in reverse order to turn y back into
// the original coordinates.
bool KrxFullMatrix::AppendRowAndSolveMinimumNorm(const double* row, double* x) {
    AppendRowToRowForm(row);
    SolveLower(x, 0.0);
    ApplyRowReflectorsReverse(x, true);
    return true;
}

// Row-form factorisation of constraint rows with row pivoting, where nearly dependent rows have
// their right-hand sides adjusted. If leading lies between 0 and n, the leading columns are used
// up first and the others come into play after them. rhs is permuted along with the rows, which
// leaves the solution itself unaffected.
bool KrxFullMatrix::FactorConstraintRows(double* rhs, int leading, double tolerance,
                                         double regularisation, double maxCorrection) {
    const int oldRows = m_rows;
    const int n = m_columns;
    // The scale array has two uses: entries of rows still to come hold the squared length left in
    // the active columns, and entries of finished rows hold their reflector factor.
    double* measure = GrowScale(std::max(oldRows, 1));
    GrowWork1(oldRows);
    double* a = m_values;
    int limit;
    if (leading > 0 && leading < n) {
        for (int i = 0; i < oldRows; ++i) {
            double s = 0.0;
            for (int c = 0; c < leading; ++c) {
                s += a[i * n + c] * a[i * n + c];
            }
            measure[i] = s;
        }
        limit = leading;
    } else {
        for (int i = 0; i < oldRows; ++i) {
            // Here the rows are taken to have unit length, which SolveWithExactRows arranges by
            // scaling them before the call.
            measure[i] = 1.0;
        }
        limit = n;
    }
    m_norm = std::sqrt(static_cast<double>(n));
    m_rank = oldRows;
    for (int i = 0; i < m_rows; ++i) {
        int k = i;
        for (int j = i + 1; j < m_rows; ++j) {
            if (measure[j] > measure[k]) {
                k = j;
            }
        }
        if (k > i) {
            std::swap(rhs[i], rhs[k]);
            std::swap(measure[i], measure[k]);
            std::swap_ranges(a + i * n, a + (i + 1) * n, a + k * n);
        }
        const double u = measure[i];
        if (u < tolerance * tolerance) {
            // v tells how much of the mismatch to remove. With regularisation 1e-15, a squared
            // length u of 1e-12 gives about 0.001, a mild adjustment; 1e-18 gives about 0.999,
            // which passes 0.99 and marks the row as dependent. As the pivot has the largest
            // measure, the rows after it are then cut off with it.
            double v = regularisation / (u + regularisation);
            bool dependent = false;
            int count = i + 1;
            if (v > 0.99) {
                dependent = true;
                m_rows = i;
                m_rank = i;
                v = 1.0;
                count = oldRows;
            }
            // The part of the right-hand sides that the rows so far cannot
            // reproduce is removed (scaled by v).
            KrxFullMatrix& mm = PrepareAttached(count, i);
            for (int l = 0; l < count; ++l) {
                for (int c = 0; c < i; ++c) {
                    double value = 0.0;
                    if (c < n) {
                        // Rows before i contribute their part of L up to the diagonal, since
                        // reflector data lies to the right of it. Rows from i on have no reflector
                        // yet, so their first i entries are all coefficients.
                        value = l < i ? (c <= l ? a[l * n + c] : 0.0) : a[l * n + c];
                    }
                    mm.m_values[l * i + c] = value;
                }
            }
            double* buffer = m_work1;
            std::memcpy(buffer, rhs, sizeof(double) * count);
            if (i > 0) {
                mm.FactorQR(false);
                mm.ApplyQTransposed(buffer, 1);
                // Clearing the first entries of Q^T b and transforming back leaves the part of b
                // outside the column space of these rows, which is what no solution can reproduce.
                std::fill(buffer, buffer + std::min(i, count), 0.0);
                mm.ApplyQ(buffer, 1);
            }
            for (int l = 0; l < count; ++l) {
                const double c = v * buffer[l];
                // A larger correction means that the constraints contradict each other beyond what
                // is accepted. The state is not set to 4 in that case, and rows and rhs are left
                // partly processed.
                if (std::fabs(c) > maxCorrection) {
                    return false;
                }
                rhs[l] -= c;
            }
            if (dependent) {
                break;
            }
        }
        double* rowI = a + i * n;
        double tau = 0.0;
        if (i < n) {
            const double d = std::sqrt(u);
            const double f = rowI[i];
            const double beta = f < 0.0 ? d : -d;
            rowI[i] = beta;
            if (d != 0.0) {
                tau = 1.0 - f / beta;
                const double scale = 1.0 / (f - beta);
                for (int c = i + 1; c < n; ++c) {
                    rowI[c] *= scale;
                }
            }
        }
        measure[i] = tau;
        // Row leading - 1 still has a reflector built from the leading columns, so its width is
        // saved before limit grows to n.
        const int stop = limit;
        bool widened = false;
        if (i + 1 == leading) {
            limit = n;
            widened = true;
        }
        if (i >= n) {
            continue;
        }
        for (int l = i + 1; l < m_rows; ++l) {
            double* rowL = a + l * n;
            double w = rowL[i];
            // The product runs over the columns the reflector was built from, while the update
            // below covers all n columns. That clears the trailing entries of row i as well,
            // without letting them influence the size of the step.
            for (int c = i + 1; c < stop; ++c) {
                w += rowI[c] * rowL[c];
            }
            w *= tau;
            rowL[i] -= w;
            for (int c = i + 1; c < n; ++c) {
                rowL[c] -= w * rowI[c];
            }
            measure[l] -= rowL[i] * rowL[i];
            // The running subtraction loses accuracy as the value nears zero, and it covers the
            // wrong columns once limit has grown. In these cases, and for the row directly below,
            // the sum is taken afresh.
            if (widened || l == i + 1 || measure[l] < 1e-6) {
                double s = 0.0;
                for (int c = i + 1; c < limit; ++c) {
                    s += rowL[c] * rowL[c];
                }
                measure[l] = s;
            }
        }
    }
    m_state = 4;
    m_pivoted = false;
    return true;
}

// Copies L from firstRow on, up to and including the diagonal. Entries to the right of it, where
// reflector vectors are kept, and the scale factors are not transferred; CopyScaleFactors handles
// the latter. Rows before firstRow must already be right in this matrix.
bool KrxFullMatrix::CopyLowerFactorRows(const KrxFullMatrix& source, int firstRow) {
    if (source.m_state < 4) {
        return false;
    }
    m_state = 4;
    Resize(source.m_rows, source.m_columns, true);
    const int n = m_columns;
    for (int i = std::max(firstRow, 0); i < m_rows; ++i) {
        for (int c = 0; c <= i && c < n; ++c) {
            m_values[i * n + c] = source.m_values[i * n + c];
        }
    }
    return true;
}

// A source without scale factors leaves those of this matrix as they are.
void KrxFullMatrix::CopyScaleFactors(const KrxFullMatrix& source) {
    if (source.m_scaleCount == 0) {
        return;
    }
    EnsureScale(source.m_scaleCount);
    std::memcpy(m_scale, source.m_scale, sizeof(double) * source.m_scaleCount);
}

// minimumCapacity lets the caller reserve more than it copies. The source's buffer must hold at
// least count entries, as its size is not checked here.
void KrxFullMatrix::CopyFirstWorkBuffer(const KrxFullMatrix& source, int count,
                                        int minimumCapacity) {
    EnsureWork1(std::max(count, minimumCapacity));
    if (count > 0) {
        std::memcpy(m_work1, source.m_work1, sizeof(double) * count);
    }
}

// ---------------------------------------------------------------- exact rows

bool KrxFullMatrix::SolveWithExactRows(double* b, const std::vector<int>& exactRows, int count) {
    // Least squares in which the listed rows must hold exactly, solved in place. exactRows must be
    // strictly rising: both the packing of rows and the single-column split walk through the list
    // in that order. Several right-hand sides use one QR factorisation of all rows; a single one
    // eliminates the ordinary rows first.
    if (m_state != 1) {
        return false;
    }
    if (count < 1) {
        return true;
    }
    const int m = m_rows;
    const int n = m_columns;
    const int k = static_cast<int>(exactRows.size());
    if (count >= 2) {
        if (m <= n || k == 0) {
            return SolveColumns(b, count) != 0;
        }
        // With at least n exact rows there is no freedom left for the others, so the solve uses
        // the exact rows alone. Rising indices mean that src is never below i, so no row is
        // overwritten before it has moved.
        if (k >= n) {
            for (int i = 0; i < k; ++i) {
                const int src = exactRows[i];
                if (src != i) {
                    std::memmove(m_values + i * n, m_values + src * n, sizeof(double) * n);
                    std::memmove(b + i * count, b + src * count, sizeof(double) * count);
                }
            }
            m_rows = k;
            m_rank = k;
            return SolveColumns(b, count) != 0;
        }
        double* column = EnsureWork2(std::max(n, count));
        FactorQR(true);
        ApplyQTransposed(b, count);
        KrxFullMatrix& t = PrepareAttached(m, k);
        t.SetZero();
        for (int i = 0; i < k; ++i) {
            // Column i of t becomes the unit vector of exact row i, and Q^T turns it into that
            // row's coordinates in the factored system.
            t.m_values[exactRows[i] * k + i] = 1.0;
        }
        ApplyQTransposed(t.m_values, k);
        // Rows n ... m-1 of Q^T E stay in the storage after the transpose of
        // the leading n rows.
        std::vector<double> tail(t.m_values + n * k, t.m_values + m * k);
        t.Resize(n, k, false);
        t.TransposeInPlace();
        bool ok = true;
        double* wv = column;  // n >= k entries
        for (int c = 0; c < count; ++c) {
            // With z = R x - c1 and c2 the rows of Q^T b from n on, an exact row requires T1^T z =
            // T2^T c2. This sum is the right side T2^T c2; t, now T1^T, gives z, and adding c1
            // leaves R x for the back substitution.
            for (int i = 0; i < k; ++i) {
                double s = 0.0;
                for (int j = n; j < m; ++j) {
                    s += tail[(j - n) * k + i] * b[j * count + c];
                }
                wv[i] = s;
            }
            if (ok) {
                ok = t.SolveInPlace(wv) != 0;
            }
            for (int j = 0; j < n; ++j) {
                wv[j] += b[j * count + c];
            }
            if (ok) {
                ok = SolveUpper(wv, 0.0);
            }
            for (int j = 0; j < n; ++j) {
                b[j * count + c] = wv[j];
            }
        }
        m_rank = m_rows;
        return ok;
    }

    if (m <= n || k == 0) {
        return SolveQR(b, nullptr, true, nullptr) != 0;
    }
    KrxFullMatrix& cm = PrepareAttached(k, n);
    double* d = GrowWork2(std::max(n, k));
    int next = 0;
    int kept = 0;
    for (int i = 0; i < m; ++i) {
        // Exact rows are copied to the attached matrix and the rest close up in place. An index
        // out of order would stop next from advancing, and the row count m - k below would no
        // longer fit.
        if (next < k && exactRows[next] == i) {
            std::memcpy(cm.m_values + next * n, m_values + i * n, sizeof(double) * n);
            d[next] = b[i];
            ++next;
        } else {
            if (kept != i) {
                std::memmove(m_values + kept * n, m_values + i * n, sizeof(double) * n);
            }
            b[kept] = b[i];
            ++kept;
        }
    }
    m_rows = m - k;
    // The number of unknowns the ordinary rows leave free. With n = 3, four ordinary rows give -1
    // and take the column form; two give 1 and take the row form.
    int c = n - m_rows;
    bool rowForm;
    bool permuteBack = false;
    if (c > 0) {
        FactorLQ(false);
        EliminateRowForm(b, k, cm.m_values, d, 0);
        rowForm = true;
    } else {
        FactorQR(true);
        ApplyQTransposed(b, 1);
        // The exact rows must follow the column order chosen by the factorisation, or their
        // coefficients would meet the wrong pivots.
        PermuteColumnsOf(cm, true);
        if (m_rank < n) {
            const int r = m_rank;
            // The rank-deficient triangle is treated as a new unfactored matrix of r rows. Entries
            // below the diagonal still hold reflector data and are zeroed, so that FactorLQ sees
            // the triangle alone.
            m_state = 1;
            Resize(r, n, true);
            for (int i = 0; i < r; ++i) {
                for (int j = 0; j < i; ++j) {
                    m_values[i * n + j] = 0.0;
                }
            }
            // The pivot permutation stays in its array: the row form below
            // does not pivot.
            FactorLQ(false);
            c = n - r;
            EliminateRowForm(b, k, cm.m_values, d, 0);
            rowForm = true;
            permuteBack = true;
        } else {
            EliminateColumnForm(b, k, cm.m_values, d, 0, 0, nullptr, nullptr);
            c = n;
            rowForm = false;
        }
    }
    for (int i = 0; i < k; ++i) {
        double* row = cm.m_values + i * n;
        double s = 0.0;
        for (int j = 0; j < n; ++j) {
            s += row[j] * row[j];
        }
        // Unit rows make the fixed tolerances of the call below relative ones. For a row shorter
        // than 1e-12 the factor is capped, which keeps it finite; the right side is scaled along
        // to preserve the equation.
        const double f = s > 1e-24 ? 1.0 / std::sqrt(s) : 1e12;
        for (int j = 0; j < n; ++j) {
            row[j] *= f;
        }
        d[i] *= f;
    }
    if (!cm.FactorConstraintRows(d, c, 1e-5, 1e-15, 1.0)) {
        return false;
    }
    cm.SolveLower(d, 0.0);
    cm.ApplyRowReflectorsReversePartial(d, c, true);
    // d holds first the c free coordinates, then the residuals of the ordinary rows. The residuals
    // shift b before L is solved, the free coordinates fill the places behind, and the reflectors
    // lead back to the original unknowns. In the column form all n entries are residuals and are
    // added before the back substitution.
    if (rowForm) {
        for (int i = 0; i < m_rows; ++i) {
            b[i] += d[c + i];
        }
        const bool g = SolveLower(b, 0.0);
        for (int i = 0; i < n - m_rows; ++i) {
            b[m_rows + i] = d[i];
        }
        ApplyRowReflectorsReverse(b, false);
        if (permuteBack) {
            PermuteVector(b, m_perm, n, false);
        }
        return g;
    }
    for (int i = 0; i < n; ++i) {
        b[i] += d[i];
    }
    return SolveUpper(b, 0.0);
}

// ---------------------------------------------------------------- pseudo-inverse

int KrxFullMatrix::Pseudoinverse() {
    // Replaces the m x n matrix by its n x m pseudo-inverse, solving once per unit vector. The
    // return value is that of the last solve, or 0 if there was nothing to solve;
    // PseudoinverseWithExactRows takes values below 1 as failure.
    const int m = m_rows;
    const int n = m_columns;
    int result = 0;
    if (m < n) {
        KrxFullMatrix t(*this);
        const int state = m_state;
        const double norm = m_norm;
        const bool pivoted = m_pivoted;
        // Row i of t is first the unit right side and then the solution, which is column i of the
        // inverse. That is why the result is transposed at the end. t starts as a copy just to
        // have the right size.
        for (int i = 0; i < m; ++i) {
            double* row = t.m_values + i * n;
            std::fill(row, row + n, 0.0);
            row[i] = 1.0;
            result = SolveQR(row, nullptr, true, nullptr);
        }
        ResetState();
        Resize(n, m, false);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < m; ++i) {
                m_values[j * m + i] = t.m_values[i * n + j];
            }
        }
        m_state = state;
        m_norm = norm;
        m_pivoted = pivoted;
        return result;
    }
    KrxFullMatrix t;
    // The pseudo-inverse of the transpose is the transpose of the pseudo-inverse. Solving with A^T
    // therefore yields the rows of the result directly: a 5 x 3 matrix becomes 3 x 5, row by row,
    // with no further transposition.
    TransposeInto(t);
    Resize(n, m, false);
    for (int i = 0; i < n; ++i) {
        double* row = m_values + i * m;
        std::fill(row, row + m, 0.0);
        row[i] = 1.0;
        result = t.SolveQR(row, nullptr, true, nullptr);
    }
    return result;
}

// ---------------------------------------------------------------- batches of stored rows

void KrxFullMatrix::AppendStoredRows(int pending, int count, int limit, double* norms,
                                     double* partialNorms) {
    // Does for count rows in turn what AppendStoredRow does for one. The rows must already be
    // stored behind the factored ones, and pending is again an end index. Storage is not resized
    // here.
    const int n = m_columns;
    const int first = m_rows;
    double running = first > 0 ? m_norm * m_norm : 0.0;
    const int needed = first + count;
    GrowScale(needed);
    for (int i = first; i < first + count; ++i) {
        m_rows = i + 1;
        double* rowI = m_values + i * n;
        // Rows before limit build their reflector from the columns below limit. With n = 6 and
        // limit = 4, rows 0 to 3 use columns up to 3 and rows 4 and 5 use the full width.
        const int stop = i < limit ? limit : n;
        double t = 0.0;
        for (int c = i; c < stop; ++c) {
            t += rowI[c] * rowI[c];
        }
        const double d = std::sqrt(t);
        running += t;
        m_norm = std::sqrt(running);
        if (i >= n) {
            m_scale[i] = 0.0;
            continue;
        }
        const double f = rowI[i];
        const double beta = f < 0.0 ? d : -d;
        rowI[i] = beta;
        // The negated comparison also catches a matrix that is zero so far, and a NaN length.
        if (!(d > 1e-15 * m_norm)) {
            // A negligible row gets the identity reflector, as in the other
            // factorisations; the rows below stay as they are.
            m_scale[i] = 0.0;
            continue;
        }
        const double tau = 1.0 - f / beta;
        m_scale[i] = tau;
        const double scale = 1.0 / (f - beta);
        for (int c = i + 1; c < n; ++c) {
            rowI[c] *= scale;
        }
        for (int j = i + 1; j < pending; ++j) {
            double* rowJ = m_values + j * n;
            double w = rowJ[i];
            for (int c = i + 1; c < stop; ++c) {
                w += rowI[c] * rowJ[c];
            }
            rowJ[i] -= w * tau;
            for (int c = i + 1; c < n; ++c) {
                rowJ[c] -= w * tau * rowI[c];
            }
            if (norms == nullptr) {
                continue;
            }
            // A reflector restricted to the columns below limit does not preserve the full row
            // length, so both sums are computed anew. After full-width steps a subtraction is
            // enough, refreshed when little is left.
            if (i < limit && stop < n) {
                double full = 0.0, part = 0.0;
                for (int c = i + 1; c < n; ++c) {
                    full += rowJ[c] * rowJ[c];
                    if (c < stop) {
                        part += rowJ[c] * rowJ[c];
                    }
                }
                norms[j] = full;
                if (partialNorms != nullptr) {
                    partialNorms[j] = part;
                }
            } else {
                norms[j] -= rowJ[i] * rowJ[i];
                if (norms[j] < 1e-6) {
                    double full = 0.0;
                    for (int c = i + 1; c < n; ++c) {
                        full += rowJ[c] * rowJ[c];
                    }
                    norms[j] = full;
                }
                if (partialNorms != nullptr) {
                    partialNorms[j] = 0.0;
                }
            }
        }
    }
    m_pivoted = false;
    m_state = 4;
}

// ---------------------------------------------------------------- null-space method

int KrxFullMatrix::SolveColumnsWithExactRows(const double* b, double* x, const int* mask,
                                             int count) {
    // Null-space method: mask marks rows, not columns, whose equations must hold exactly. With C =
    // L Q for those rows, the first coordinates follow from L, and the others from least squares
    // on the free rows. b is left as it is, while the matrix is overwritten. Returns 0 on failure.
    if (m_state != 1) {
        return 0;
    }
    if (count < 1) {
        return 1;
    }
    const int m = m_rows;
    const int n = m_columns;
    int masked = 0;
    for (int r = 0; r < m; ++r) {
        if (mask[r] != 0) {
            ++masked;
        }
    }
    if (m <= n || masked == 0) {
        return SolveColumnsInto(b, x, count);
    }
    const int i = masked;
    double* work = EnsureWork1(i > n ? count * i : count * (m - i));
    if (i >= n) {
        int t = 0;
        for (int r = 0; r < m; ++r) {
            if (mask[r] == 0) {
                continue;
            }
            // The exact rows alone fix the solution here, so they are packed to the front and the
            // free rows are dropped.
            if (t != r) {
                std::memmove(m_values + t * n, m_values + r * n, sizeof(double) * n);
            }
            std::memcpy(work + t * count, b + r * count, sizeof(double) * count);
            ++t;
        }
        Resize(i, n, false);
        return SolveColumnsInto(work, x, count);
    }
    KrxFullMatrix& c = PrepareAttached(i, n);
    int t = 0;
    for (int r = 0; r < m; ++r) {
        if (mask[r] != 0) {
            std::memcpy(c.m_values + t * n, m_values + r * n, sizeof(double) * n);
            std::memcpy(x + t * count, b + r * count, sizeof(double) * count);
            ++t;
        }
    }
    c.FactorLQ(false);
    // L y = d, column by column.
    for (int k = 0; k < i; ++k) {
        const double pivot = c.m_values[k * n + k];
        // A zero pivot means that the exact rows are linearly dependent, and the method gives up
        // even if their right sides agree.
        if (pivot == 0.0) {
            return 0;
        }
        for (int col = 0; col < count; ++col) {
            double s = x[k * count + col];
            for (int l = 0; l < k; ++l) {
                s -= c.m_values[k * n + l] * x[l * count + col];
            }
            x[k * count + col] = s / pivot;
        }
    }
    int u = 0;
    for (int r = 0; r < m; ++r) {
        if (mask[r] != 0) {
            continue;
        }
        double* row = m_values + r * n;
        // In the coordinates of Q the first i entries of a free row meet the known values and move
        // to the right side; the other n - i stay as unknowns. With n = 3 and one exact row out of
        // five, a 4 x 2 system remains.
        c.ApplyRowReflectors(row, 1, nullptr);
        for (int col = 0; col < count; ++col) {
            double s = b[r * count + col];
            for (int l = 0; l < i; ++l) {
                s -= row[l] * x[l * count + col];
            }
            work[u * count + col] = s;
        }
        // Packed rows are narrower and u never exceeds r, so free rows further down are still
        // intact. Source and target can overlap, hence memmove.
        std::memmove(m_values + u * (n - i), row + i, sizeof(double) * (n - i));
        ++u;
    }
    Resize(m - i, n - i, false);
    if (SolveColumnsInto(work, x + i * count, count) == 0) {
        return 0;
    }
    std::vector<double> column(static_cast<size_t>(n));
    for (int col = 0; col < count; ++col) {
        for (int j = 0; j < n; ++j) {
            column[j] = x[j * count + col];
        }
        // Exact and least squares coordinates now stand one above the other in x, and the reverse
        // reflectors turn each column into the original unknowns.
        c.ApplyRowReflectorsReverse(column.data(), false);
        for (int j = 0; j < n; ++j) {
            x[j * count + col] = column[j];
        }
    }
    return 1;
}

// Builds the n x m matrix that maps right-hand sides to the solution of the exact-row problem,
// with its columns in the original row order. Without exact rows, or with m <= n, it is the plain
// pseudo-inverse. On failure the matrix has already been partly overwritten.
int KrxFullMatrix::PseudoinverseWithExactRows(const int* mask) {
    if (m_state != 1) {
        return 0;
    }
    const int m = m_rows;
    const int n = m_columns;
    int masked = 0;
    for (int r = 0; r < m; ++r) {
        if (mask[r] != 0) {
            ++masked;
        }
    }
    if (m <= n || masked == 0) {
        return Pseudoinverse();
    }
    const int i = masked;
    if (i >= n) {
        std::vector<int> rowsOf;
        int t = 0;
        for (int r = 0; r < m; ++r) {
            if (mask[r] != 0) {
                if (t != r) {
                    std::memmove(m_values + t * n, m_values + r * n, sizeof(double) * n);
                }
                rowsOf.push_back(r);
                ++t;
            }
        }
        Resize(i, n, false);
        if (Pseudoinverse() < 1) {
            return 0;
        }
        // n x i: spread to n x m, zero columns for the free rows.
        std::vector<double> p(m_values, m_values + n * i);
        ResetState();
        Resize(n, m, false);
        SetZero();
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < i; ++k) {
                // Column k of the small inverse belongs to the k-th exact row, so it goes to that
                // row's original number. With exact rows 1 and 3, columns 0 and 1 move to 1 and 3.
                m_values[j * m + rowsOf[k]] = p[j * i + k];
            }
        }
        return 1;
    }
    // Masked rows C = L Q in the attached matrix; free rows in Q coordinates
    // [A1 A2]; x = Q^T [L^-1 d; pinv(A2) (b_free - A1 L^-1 d)].
    KrxFullMatrix& c = PrepareAttached(i, n);
    std::vector<int> maskedRows, freeRows;
    for (int r = 0; r < m; ++r) {
        if (mask[r] != 0) {
            std::memcpy(c.m_values + maskedRows.size() * n, m_values + r * n, sizeof(double) * n);
            maskedRows.push_back(r);
        } else {
            freeRows.push_back(r);
        }
    }
    c.FactorLQ(false);
    std::vector<double> linv(static_cast<size_t>(i * i), 0.0);  // L^-1, column by column
    for (int col = 0; col < i; ++col) {
        for (int k = 0; k < i; ++k) {
            const double pivot = c.m_values[k * n + k];
            if (pivot == 0.0) {
                return 0;
            }
            double s = k == col ? 1.0 : 0.0;
            for (int l = 0; l < k; ++l) {
                s -= c.m_values[k * n + l] * linv[l * i + col];
            }
            linv[k * i + col] = s / pivot;
        }
    }
    // With m = 4, n = 2 and one exact row, f is 3 and the reduced matrix is 3 x 1, whose
    // pseudo-inverse is 1 x 3.
    const int f = m - i;
    std::vector<double> a1(static_cast<size_t>(f * i));
    for (int u = 0; u < f; ++u) {
        double* row = m_values + freeRows[u] * n;
        c.ApplyRowReflectors(row, 1, nullptr);
        std::memcpy(a1.data() + u * i, row, sizeof(double) * i);
        std::memmove(m_values + u * (n - i), row + i, sizeof(double) * (n - i));
    }
    Resize(f, n - i, false);
    if (Pseudoinverse() < 1) {
        return 0;
    }
    const int reduced = n - i;  // this matrix is now reduced x f
    // The matrix's own storage is needed for the final n x m result, so the small inverse is kept
    // apart.
    std::vector<double> pr(m_values, m_values + reduced * f);
    std::vector<double> v(static_cast<size_t>(n));
    std::vector<double> out(static_cast<size_t>(n * m), 0.0);
    std::vector<double> t1(static_cast<size_t>(f));
    // One column per exact row: a unit right side gives L^-1 e_k in the first coordinates, and the
    // rest compensates for its effect on the free rows, hence the minus sign.
    for (int k = 0; k < i; ++k) {
        for (int l = 0; l < i; ++l) {
            v[l] = linv[l * i + k];
        }
        for (int u = 0; u < f; ++u) {
            double s = 0.0;
            for (int l = 0; l < i; ++l) {
                s += a1[u * i + l] * v[l];
            }
            t1[u] = s;
        }
        for (int j = 0; j < reduced; ++j) {
            double s = 0.0;
            for (int u = 0; u < f; ++u) {
                s += pr[j * f + u] * t1[u];
            }
            v[i + j] = -s;
        }
        c.ApplyRowReflectorsReverse(v.data(), false);
        for (int j = 0; j < n; ++j) {
            out[j * m + maskedRows[k]] = v[j];
        }
    }
    for (int u = 0; u < f; ++u) {
        // The right side of a free row does not touch the exact equations, so the first i
        // coordinates are zero. They must be cleared each time, because the reverse reflectors
        // have overwritten v.
        std::fill(v.begin(), v.begin() + i, 0.0);
        for (int j = 0; j < reduced; ++j) {
            v[i + j] = pr[j * f + u];
        }
        c.ApplyRowReflectorsReverse(v.data(), false);
        for (int j = 0; j < n; ++j) {
            out[j * m + freeRows[u]] = v[j];
        }
    }
    ResetState();
    Resize(n, m, false);
    std::memcpy(m_values, out.data(), sizeof(double) * n * m);
    return 1;
}

// ---------------------------------------------------------------- constraint workspace

KrxLinearConstraints* KrxFullMatrix::GetConstraintWorkspace() {
    // Created at first use and kept in the matrix, so later calls get the same object with its
    // settings. The matrix holds on to the pointer; callers must not delete it.
    if (m_constraints == nullptr) {
        m_constraints = new KrxLinearConstraints();
    }
    return m_constraints;
}

// Returns false and leaves active unchanged if there is no workspace yet or it has no flags to
// give. Otherwise nonzero flags become true.
bool KrxFullMatrix::GetActiveConstraints(std::vector<bool>& active) const {
    if (m_constraints == nullptr) {
        return false;
    }
    std::vector<unsigned char> flags;
    if (!m_constraints->GetActiveFlags(flags)) {
        return false;
    }
    active.assign(flags.begin(), flags.end());
    return true;
}

// Tells about the last solve of the workspace and is false as long as none has been created. It
// does not create one.
bool KrxFullMatrix::HasConstraintSolution() const {
    return m_constraints != nullptr && m_constraints->GetLastSolveResult();
}

// Solves with limits on linear combinations of the unknowns: bounds needs one row of two values
// per constraint row. Without constraints it is the plain solve. x holds the right-hand side on
// entry.
bool KrxFullMatrix::SolveWithBounds(double* x, const KrxMatrix& constraints,
                                    const Krx2AxesArray& bounds) {
    if (m_state != 1) {
        return false;
    }
    const int k = constraints.GetRowCount();
    if (k == 0) {
        return SolveColumns(x, 1) != 0;
    }
    if (constraints.GetColumnCount() != m_columns || bounds.GetRowCount() != k ||
        bounds.GetColumnCount() != 2) {
        return false;
    }
    KrxLinearConstraints* workspace = GetConstraintWorkspace();
    // The norm is taken while the matrix still holds its original values, before SolveFull gets to
    // work on it.
    workspace->SetScale(ComputeNorm());
    bool ok;
    // Kind 1 stands for the dense type, which makes the cast valid; other kinds are converted to a
    // dense copy first.
    if (constraints.GetKind() == 1) {
        ok = workspace->SetFromBounds(static_cast<const KrxFullMatrix&>(constraints), bounds, 0);
    } else {
        const KrxFullMatrix dense(constraints);
        ok = workspace->SetFromBounds(dense, bounds, 0);
    }
    if (!ok) {
        return false;
    }
    ok = workspace->SolveFull(*this, x);
    // Trace is switched off after the solve, so a request made through PrepareConstraintWorkspace
    // does not carry over to the next one.
    workspace->SetTrace(false);
    return ok;
}

// Turns the listed rows of the system itself into constraints. An empty kinds is passed on as
// null; otherwise it should have an entry for each listed row. With no rows listed it is the plain
// solve.
bool KrxFullMatrix::SolveWithConstraintRows(double* x, const std::vector<int>& rows,
                                            const std::vector<int>& kinds) {
    if (m_state != 1) {
        return false;
    }
    if (rows.empty()) {
        return SolveColumns(x, 1) != 0;
    }
    KrxLinearConstraints* workspace = GetConstraintWorkspace();
    // Computed before the matrix is handed to ExtractRowsFromFull, so that the scale covers the
    // listed rows too.
    const double scale = ComputeNorm();
    workspace->ExtractRowsFromFull(*this, x, static_cast<int>(rows.size()), rows.data(),
                                   kinds.empty() ? nullptr : kinds.data());
    workspace->SetScale(scale);
    const bool ok = workspace->SolveFull(*this, x);
    workspace->SetTrace(false);
    return ok;
}

// Lets a caller set the trace flag ahead of a solve. SolveWithBounds and SolveWithConstraintRows
// clear it again once SolveFull has run.
KrxLinearConstraints* KrxFullMatrix::PrepareConstraintWorkspace(bool flag) {
    KrxLinearConstraints* workspace = GetConstraintWorkspace();
    workspace->SetTrace(flag);
    return workspace;
}
