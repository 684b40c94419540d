// Banded matrix: orthogonal factorisation and the solves with its factor.
//
// The factorisation accumulates the rows one after the other into the
// triangular factor with plane rotations (sequential row accumulation for
// banded least squares). Because the rows arrive in the order of their band
// starts, every row meets at most b rows of the factor formed so far, so the
// cost is of order m b^2 (plus the dense columns of a closed band). Row i of
// the matrix either becomes a row of R (stored at row k of the band, the
// column of its first non-zero) or is reduced to zero, leaving a residual
// component in its right-hand sides.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/primitives/KrxFinite.h"
#include "kernel/linalg/KrxPlaneRotation.h"

namespace {

// Reduces a banded least squares system to a triangular factor R and solves with it. SetCyclic and
// SetBorders first choose between a closed band and borders that fix the outer unknowns, which
// exclude each other; CanFactorize then refuses layouts that leave a column without a pivot row.
// Factorize applies its rotations to the right-hand sides without keeping them, so later
// right-hand sides must come already transformed. m_state is 1 for an unfactorised band and 4 for
// a factor. A closed band that is not spread to full width keeps its last w columns in
// m_wrapValues, in a rotated order that back substitution undoes.
inline bool IsZeroPivot(double p) { return 10.0 + p == 10.0; }

}  // namespace

// --------------------------------------------------------- layout checks

bool KrxBandedMatrix::SetCyclic(bool wrap) {
    // With wrap set, the starts are checked and recorded as overhangs and no value is touched.
    // Without it, entries outside columns 0 to n - 1 are removed for good.
    if (m_state != 1) {
        return false;
    }
    const int m = m_rows;
    const int n = m_columns;
    const int b = m_bandWidth;
    if (wrap) {
        if (m < 1) {
            return false;
        }
        const int s0 = m_starts[0];
        const int s1 = m_starts[m - 1];
        // The first row may reach at most b columns left of column 0, the last must reach the last
        // column, and the starts may not span more than one turn. On failure the earlier layout
        // stays.
        if (-b <= s0 && s0 <= 0 && s1 <= n && s1 - s0 <= n && s1 >= n - b) {
            // With n = 10, b = 4 and starts from -1 to 8, one column hangs over on the left and 8
            // + 4 - 10 = 2 on the right, so three columns wrap.
            m_leftOverhang = -s0;
            m_rightOverhang = s1 + b - n;
            m_wrapped = m_leftOverhang + m_rightOverhang;
            m_leading = m_trailing = 0;
            m_bordersActive = false;
            return true;
        }
        return false;
    }
    for (int i = 0; i < m; ++i) {
        double* r = m_values + static_cast<long>(i) * b;
        const int s = m_starts[i];
        if (s < 0) {
            // A row with start -1 and values 1, 2, 3, 4 becomes 2, 3, 4, 0 with start 0, so kept
            // values stay in their columns. The cap b covers a row that lies wholly outside.
            const int drop = std::min(-s, b);
            std::memmove(r, r + drop, sizeof(double) * (b - drop));
            std::fill(r + b - drop, r + b, 0.0);
            m_starts[i] = 0;
        }
        const int start = m_starts[i];
        for (int k = 0; k < b; ++k) {
            if (start + k >= n) {
                r[k] = 0.0;
            }
        }
    }
    m_leftOverhang = m_rightOverhang = m_wrapped = 0;
    return true;
}

// Ignored once factorised, because the borders have been eliminated by then. Negative counts
// become zero, and an active border unwraps the band.
void KrxBandedMatrix::SetBorders(int leading, int trailing) {
    if (m_state > 1) {
        return;
    }
    m_leading = std::max(leading, 0);
    m_trailing = std::max(trailing, 0);
    if (m_leading > 0 || m_trailing > 0) {
        m_bordersActive = true;
        SetCyclic(false);
    } else {
        m_bordersActive = false;
    }
}

// Checks the layout, not the values: a matrix that passes can still be singular, which the solves
// report through zero pivots.
bool KrxBandedMatrix::CanFactorize() {
    const int m = m_rows;
    const int n = m_columns;
    const int b = m_bandWidth;
    if (m < n || m_state != 1 || m < 1) {
        return false;
    }
    const bool cyclic = m_wrapped > 0;
    int s;
    if (cyclic) {
        if (!SetCyclic(true)) {
            return false;
        }
        // s counts the rows in hand for the columns from the current start on. In a closed band
        // the last rows run past column n and cover the first columns again, so the count may
        // begin above one.
        const int idx = std::min(std::max(m - b + 1, 0), m - 1);
        s = std::max(1, m_starts[idx] + b - n - m_starts[0]);
    } else {
        if (!(m_starts[0] > -b && m_starts[m - 1] < n)) {
            return false;
        }
        s = 1;
    }
    if (!(m_starts[0] < s && m_starts[m - 1] + b >= n)) {
        return false;
    }
    // A row adds one to the count and a step of the start to the right uses one up. For b = 3 and
    // starts 0, 2 the count goes from 1 to -1 and, with the new row, to 0: column 1 has no row to
    // pivot it, so the band is refused. Decreasing starts are refused as well, since the border
    // loops rely on the order to stop early.
    for (int i = 1; i < m; ++i) {
        const int e = m_starts[i];
        const int p = m_starts[i - 1];
        if (e < p) {
            return false;
        }
        if (!cyclic) {
            if (e >= 0) {
                s -= e;
                if (p >= 0) {
                    s += p;
                }
            }
        } else {
            s -= e - p;
        }
        if (s + 1 <= 0) {
            return false;
        }
        s = std::min(b, s + 1);
    }
    if (cyclic && s + m_starts[m - 1] < n + m_starts[0]) {
        return false;
    }
    // Every column needs a row that can pivot it: the rows swept by the
    // factorisation must not start right of their own index.
    const int lead = m_bordersActive ? m_leading : 0;
    const int trail = m_bordersActive ? m_trailing : 0;
    // Factorize shifts a closed band's starts by the right overhang or spreads its rows to full
    // width, so the starts are tested as they will be then. start <= i lets a new row of R be
    // stored at or above the row being read.
    const int shift = cyclic && n >= m_wrapped + b ? m_rightOverhang : 0;
    for (int i = lead; i < m - trail && i < n - trail; ++i) {
        const int start = cyclic && n < m_wrapped + b ? 0 : std::max(m_starts[i] - shift, lead);
        if (start > i) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------- factorisation

bool KrxBandedMatrix::Factorize(double* rhs, int rhsCount, int rhsStride, int slabs,
                                double* coupled, int coupledCount, bool placeTrailing,
                                double* extra, int extraCount) {
    // Extra columns take no part in the border solves, so the borders are dropped when there are
    // any.
    if (extra != nullptr && extraCount != 0 && m_state <= 1) {
        m_leading = m_trailing = 0;
        m_bordersActive = false;
    }
    if (!CanFactorize()) {
        return false;
    }
    const int m = m_rows;
    const int n = m_columns;
    GrowWork(std::max(m, 1));
    m_borderSolveFailed = false;

    // ---- closed bands: dense last columns, or one full-width band
    if (m_wrapped > 0) {
        const int w = m_wrapped;
        const int b = m_bandWidth;
        // The w dense columns and a band of width b must not overlap. With n = 5, b = 4 and w = 3
        // they do (5 < 7), so the rows are spread to width n and the band counts as open from here
        // on.
        if (n < w + b) {
            std::vector<double> dense(static_cast<size_t>(m) * n, 0.0);
            for (int i = 0; i < m; ++i) {
                const double* r = m_values + static_cast<long>(i) * b;
                for (int k = 0; k < b; ++k) {
                    int c = m_starts[i] + k;
                    // The second modulo handles negative columns: -1 with n = 5 gives column 4.
                    // Adding allows for entries of one row that fold onto the same column.
                    c = ((c % n) + n) % n;
                    dense[static_cast<size_t>(i) * n + c] += r[k];
                }
            }
            GrowValues(static_cast<long>(m) * n, false);
            std::memcpy(m_values, dense.data(), sizeof(double) * dense.size());
            m_bandWidth = n;
            for (int i = 0; i < m; ++i) {
                m_starts[i] = 0;
            }
            m_leftOverhang = m_rightOverhang = m_wrapped = 0;
        } else {
            // Shifting the starts renumbers the columns so that the last row ends at column n - 1
            // and wrapping shows up just as negative starts. With n = 10 and b = 4, starts -1 to 8
            // become -3 to 6. RestoreColumnOrder turns the solution back.
            const int r = m_rightOverhang;
            if (r > 0) {
                for (int i = 0; i < m; ++i) {
                    m_starts[i] -= r;
                }
            }
            GrowWrapValues(static_cast<long>(m) * w);
            std::fill(m_wrapValues, m_wrapValues + static_cast<long>(m) * w, 0.0);
            for (int i = 0; i < m; ++i) {
                double* row = m_values + static_cast<long>(i) * b;
                double* wrap = m_wrapValues + static_cast<long>(i) * w;
                const int s = m_starts[i];
                if (s < 0) {
                    const int lead = std::min(-s, b);
                    for (int k = 0; k < lead; ++k) {
                        // Column s + k is negative here and stands for n + s + k. With n = 10, w =
                        // 3 and s = -3 the first value goes to index 0, which is column 7.
                        wrap[w + s + k] = row[k];
                    }
                    std::memmove(row, row + lead, sizeof(double) * (b - lead));
                    std::fill(row + b - lead, row + b, 0.0);
                    m_starts[i] = 0;
                }
                const int start = m_starts[i];
                for (int k = 0; k < b; ++k) {
                    const int c = start + k;
                    // The copies left in the band are ignored, since the sweep stops before the
                    // dense columns. A row shifted above for a negative start cannot reach these
                    // columns, thanks to the width test, so no wrapped value is overwritten.
                    if (c >= n - w && c < n) {
                        wrap[c - (n - w)] = row[k];
                    }
                }
            }
        }
    }

    const int b = m_bandWidth;
    const int w = m_wrapped;
    const int L = m_bordersActive ? m_leading : 0;
    const int T = m_bordersActive ? m_trailing : 0;
    const int slabCount = std::max(slabs, 1);
    const int rhsStrideUsed = std::max(rhsStride, rhsCount);
    const int kr = rhsCount * slabCount;
    const int kc = coupledCount > 0 && coupled != nullptr ? coupledCount : 0;
    const int ke = extraCount > 0 && extra != nullptr ? extraCount : 0;
    // A row of B holds the right-hand sides, then the coupled and the extra columns, so that one
    // rotation treats them alike.
    const int K = kr + kc + ke;

    // ---- gather every block of right-hand sides into one row-major array
    // A single block of right-hand sides stored row by row without gaps is
    // that array already: it is worked on where it stands (no copy of a
    // fine fit's wide rows, and the same arithmetic).
    const bool inPlace = rhs != nullptr && kr > 0 && kc == 0 && ke == 0 && slabs < 2 && rhsStrideUsed == rhsCount;
    if (!inPlace) {
        m_scratch.assign(static_cast<size_t>(m) * std::max(K, 1), 0.0);
    }
    double* B = inPlace ? rhs : m_scratch.data();
    auto rhsAt = [&](int i, int q) -> double& {
        // Two or more slabs are separate m by rhsCount arrays, one after another. With rhsCount =
        // 3, q = 7 is column 1 of slab 2.
        const int sl = q / std::max(rhsCount, 1);
        const int k = q - sl * rhsCount;
        if (slabs < 2) {
            return rhs[static_cast<long>(i) * rhsStrideUsed + k];
        }
        return rhs[static_cast<long>(sl) * m * rhsCount + static_cast<long>(i) * rhsCount + k];
    };
    for (int i = 0; i < m && !inPlace; ++i) {
        double* bi = B + static_cast<long>(i) * K;
        for (int q = 0; q < kr; ++q) {
            bi[q] = rhsAt(i, q);
        }
        for (int q = 0; q < kc; ++q) {
            bi[kr + q] = coupled[static_cast<long>(i) * kc + q];
        }
        for (int q = 0; q < ke; ++q) {
            bi[kr + kc + q] = extra[static_cast<long>(i) * ke + q];
        }
    }
    auto entry = [&](int i, int c) -> double {
        const int k = c - m_starts[i];
        return k >= 0 && k < b ? m_values[static_cast<long>(i) * b + k] : 0.0;
    };

    // ---- leading border: the first L rows fix the first L unknowns
    if (L > 0) {
        KrxFullMatrix& block = LeadingBlock();
        block.Resize(L, L, false);
        block.ResetState();
        double* v = block.GetData();
        for (int i = 0; i < L; ++i) {
            for (int c = 0; c < L; ++c) {
                v[i * L + c] = entry(i, c);
            }
        }
        double* x = GrowWork(std::max(m, L));
        for (int q = 0; q < kr + kc; ++q) {
            for (int i = 0; i < L; ++i) {
                x[i] = B[static_cast<long>(i) * K + q];
            }
            // A failed border does not stop the factorisation, which still returns true;
            // SolveFactoredMultiple reports it.
            if (block.SolveInPlace(x) == 0 || !KrxAllFinite(x, L)) {
                m_borderSolveFailed = true;
            }
            for (int i = 0; i < L; ++i) {
                B[static_cast<long>(i) * K + q] = x[i];
            }
            // The solved unknowns move to the right-hand side of the rows that use them. Starts do
            // not decrease, so the first row starting at L or later ends the search.
            for (int i = L; i < m; ++i) {
                const int s = m_starts[i];
                if (s >= L) {
                    break;
                }
                double sum = 0.0;
                for (int c = std::max(s, 0); c < L; ++c) {
                    sum += entry(i, c) * x[c];
                }
                B[static_cast<long>(i) * K + q] -= sum;
            }
        }
    }
    // The settled columns are shifted out so that the sweep starts at L; this also drops entries
    // left of column 0. In a closed band the wrapping step has dealt with those.
    if (w == 0) {
        for (int i = L; i < m; ++i) {
            const int s = m_starts[i];
            if (s >= L) {
                continue;
            }
            double* r = m_values + static_cast<long>(i) * b;
            const int drop = std::min(L - s, b);
            std::memmove(r, r + drop, sizeof(double) * (b - drop));
            std::fill(r + b - drop, r + b, 0.0);
            m_starts[i] = L;
        }
    }

    // ---- trailing border: the last T rows fix the last T unknowns
    if (T > 0) {
        KrxFullMatrix& block = TrailingBlock();
        block.Resize(T, T, false);
        block.ResetState();
        double* v = block.GetData();
        for (int i = 0; i < T; ++i) {
            for (int c = 0; c < T; ++c) {
                v[i * T + c] = entry(m - T + i, n - T + c);
            }
        }
        double* x = GrowWork(std::max(m, T));
        for (int q = 0; q < kr + kc; ++q) {
            for (int i = 0; i < T; ++i) {
                x[i] = B[static_cast<long>(m - T + i) * K + q];
            }
            if (block.SolveInPlace(x) == 0 || !KrxAllFinite(x, T)) {
                m_borderSolveFailed = true;
            }
            for (int i = 0; i < T; ++i) {
                B[static_cast<long>(m - T + i) * K + q] = x[i];
            }
            // Going up, the first row that ends before column n - T stops the loop, as equal
            // widths keep the row ends in the order of the starts.
            for (int i = m - T - 1; i >= L; --i) {
                const int s = m_starts[i];
                if (s + b - 1 < n - T) {
                    break;
                }
                double sum = 0.0;
                const int end = std::min(s + b, n);
                for (int c = std::max(s, n - T); c < end; ++c) {
                    sum += entry(i, c) * x[c - (n - T)];
                }
                B[static_cast<long>(i) * K + q] -= sum;
            }
        }
    }

    // ---- row accumulation over the columns L .. n-T-1
    const int d = m_bordersActive ? n - T : n - w;  // first column kept apart
    const int mEnd = m - T;
    m_present.assign(static_cast<size_t>(std::max(n, 1)), 0);
    std::vector<double> xb(static_cast<size_t>(std::max(b, 1)));
    std::vector<double> xw(static_cast<size_t>(std::max(w, 1)));
    // Rows of R in the dense columns can be formed before their storage
    // rows have been read: they are kept apart until the end of the sweep.
    std::vector<double> denseW(static_cast<size_t>(w) * std::max(w, 1), 0.0);
    std::vector<double> denseB(static_cast<size_t>(w) * std::max(K, 1), 0.0);
    // Marks rows whose content moved to the dense part of R, so that they are not taken for
    // residual rows later.
    std::vector<char> freed(static_cast<size_t>(m), 0);
    for (int i = L; i < mEnd; ++i) {
        const int s = m_starts[i];
        const int bandEnd = std::min(s + b, d);  // columns s .. bandEnd-1 held in xb
        const double* row = m_values + static_cast<long>(i) * b;
        // The row is copied because its own storage may receive the new row of R.
        for (int k = 0; k < b; ++k) {
            xb[k] = s + k < bandEnd ? row[k] : 0.0;
        }
        double* xWrap = xw.data();
        if (w > 0) {
            std::memcpy(xWrap, m_wrapValues + static_cast<long>(i) * w, sizeof(double) * w);
        }
        double* bi = B + static_cast<long>(i) * K;
        int placed = -1;
        for (int k = std::max(s, L); k < bandEnd; ++k) {
            // The first column without a row of R takes the incoming row even when its entry there
            // is zero; a later rotation can still give that row a diagonal.
            if (!m_present[k]) {
                placed = k;
                break;
            }
            const double xk = xb[k - s];
            if (xk == 0.0) {
                continue;
            }
            // The rotation clears the entry at k and works on columns from k on, so those already
            // cleared stay clear. Dense columns and right-hand sides must turn with it, or the
            // rows would no longer be valid equations.
            KrxPlaneRotation::IntoFactorRow(m_values + static_cast<long>(k) * b, xb.data() + (k - s),
                                            bandEnd - k, m_wrapValues + static_cast<long>(k) * w,
                                            xWrap, w, B + static_cast<long>(k) * K, bi, K);
        }
        // A row with nothing left in the band can still have dense entries, which are rotated into
        // a separate w by w triangle. If it fills an empty row there, its right-hand sides go
        // along and its old place is zeroed.
        if (placed < 0 && w > 0) {
            for (int k = d; k < n; ++k) {
                double* wk = denseW.data() + static_cast<long>(k - d) * w;
                double* bk = denseB.data() + static_cast<long>(k - d) * K;
                if (!m_present[k]) {
                    std::memcpy(wk, xWrap, sizeof(double) * w);
                    std::memcpy(bk, bi, sizeof(double) * K);
                    std::fill(bi, bi + K, 0.0);
                    freed[i] = 1;
                    m_present[k] = 1;
                    break;
                }
                const double xk = xWrap[k - d];
                if (xk == 0.0) {
                    continue;
                }
                double c;
                double sn;
                KrxPlaneRotation::Make(wk[k - d], xk, c, sn);
                KrxPlaneRotation::Apply(wk + (k - d), xWrap + (k - d), w - (k - d), c, sn);
                xWrap[k - d] = 0.0;
                KrxPlaneRotation::Apply(bk, bi, K, c, sn);
            }
            continue;
        }
        if (placed < 0) {
            continue;  // reduced to zero: a residual row
        }
        // The new row of R goes to storage row `placed` (at most i).
        double* rk = m_values + static_cast<long>(placed) * b;
        // R keeps its diagonal at position 0, so the values shift from start s to start placed:
        // with s = 2 and placed = 4, xb[2] becomes rk[0].
        for (int j = 0; j < b; ++j) {
            const int col = placed + j;
            rk[j] = col < bandEnd && col >= s ? xb[col - s] : 0.0;
        }
        if (w > 0) {
            std::memcpy(m_wrapValues + static_cast<long>(placed) * w, xWrap, sizeof(double) * w);
        }
        // The right-hand side follows its row, and what stood in row placed moves to row i. With b
        // = 1 and starts 0, 0, 1, row 1 is reduced to zero and leaves its residual in row 1; row 2
        // then becomes row 1 of R, and the residual moves to row 2.
        if (placed != i) {
            std::swap_ranges(bi, bi + K, B + static_cast<long>(placed) * K);
            std::swap(freed[i], freed[placed]);
        }
        m_present[placed] = 1;
    }
    // A column without any pivot keeps a zero diagonal.
    for (int k = L; k < d; ++k) {
        if (!m_present[k]) {
            // The storage may still hold an original matrix row, which back substitution would
            // take for a row of R.
            std::fill(m_values + static_cast<long>(k) * b, m_values + static_cast<long>(k + 1) * b, 0.0);
            if (w > 0) {
                std::fill(m_wrapValues + static_cast<long>(k) * w,
                          m_wrapValues + static_cast<long>(k + 1) * w, 0.0);
            }
        }
    }
    if (w > 0) {
        // Rows d .. n-1 take the dense rows of R, the residual rows follow.
        std::vector<double> residual;
        // The residual rows are gathered first, because rows d to n - 1 are about to be
        // overwritten, and are written back from row n on.
        for (int i = d; i < mEnd; ++i) {
            if (!freed[i]) {
                residual.insert(residual.end(), B + static_cast<long>(i) * K, B + static_cast<long>(i + 1) * K);
            }
        }
        std::memcpy(B + static_cast<long>(d) * K, denseB.data(), sizeof(double) * w * K);
        std::memcpy(m_wrapValues + static_cast<long>(d) * w, denseW.data(), sizeof(double) * w * w);
        const long room = static_cast<long>(mEnd - n) * K;
        std::fill(B + static_cast<long>(n) * K, B + static_cast<long>(mEnd) * K, 0.0);
        // A dense column without a pivot leaves more residual rows than fit behind the factor, so
        // the copy is cut to the room there is.
        if (!residual.empty()) {
            std::memcpy(B + static_cast<long>(n) * K, residual.data(),
                        sizeof(double) * std::min(room, static_cast<long>(residual.size())));
        }
    }

    // ---- trailing values next to the solution rows, then scatter back
    if (placeTrailing && T > 0 && n < m) {
        for (int t = 0; t < T; ++t) {
            const double* from = B + static_cast<long>(m - T + t) * K;
            double* to = B + static_cast<long>(n - T + t) * K;
            std::memcpy(to, from, sizeof(double) * (kr + kc));
        }
    }
    for (int i = 0; i < m && !inPlace; ++i) {
        const double* bi = B + static_cast<long>(i) * K;
        for (int q = 0; q < kr; ++q) {
            rhsAt(i, q) = bi[q];
        }
        for (int q = 0; q < kc; ++q) {
            coupled[static_cast<long>(i) * kc + q] = bi[kr + q];
        }
        for (int q = 0; q < ke; ++q) {
            extra[static_cast<long>(i) * ke + q] = bi[kr + kc + q];
        }
    }
    // From here the object is the n by n factor. A caller that still needs the old row count must
    // save it beforehand.
    m_state = 4;
    m_rows = n;
    for (int t = 0; t < n; ++t) {
        m_starts[t] = t;
    }
    m_zeroPivotReference = 0.0;
    return true;
}

// ----------------------------------------------------- back substitution

bool KrxBandedMatrix::SolveFactoredMultiple(double* x, int count, int stride, int slabs) {
    // On entry x holds the right-hand sides as Factorize left them. The first L and last T rows
    // are not touched, as they are solved already.
    if (m_state != 4) {
        return false;
    }
    const int n = m_columns;
    const int b = m_bandWidth;
    const int w = m_wrapped;
    const int L = m_bordersActive ? m_leading : 0;
    const int T = m_bordersActive ? m_trailing : 0;
    m_zeroPivotReference = 10.0;
    m_rank = n;
    const int dense = m_bordersActive ? T : w;
    const int g = n - dense;
    const int h = n - T - 1;
    bool ok = !m_borderSolveFailed;
    const int slabCount = std::max(slabs, 1);
    const int rowStride = slabs < 2 ? std::max(stride, count) : count;
    for (int sl = 0; sl < slabCount; ++sl) {
        double* xs = slabs < 2 ? x : x + static_cast<long>(sl) * n * count;
        for (int k = 0; k < count; ++k) {
            auto at = [&](int row) -> double& { return xs[static_cast<long>(row) * rowStride + k]; };
            // Once an unknown is found, its column is subtracted from the rows above. R(o - j, o)
            // is at position j of row o - j, so a band column touches at most b - 1 rows, while a
            // dense one reaches up to row 0.
            for (int o = h; o >= L; --o) {
                if (o < g) {
                    const double p = m_values[static_cast<long>(o) * b];
                    // A pivot counts as zero when adding it to 10 changes nothing, whatever the
                    // scale of the matrix: in double precision 1e-16 is dropped and 1e-15 kept.
                    // The unknown becomes zero and the solve goes on, so x is filled even when
                    // false is returned.
                    if (IsZeroPivot(p)) {
                        at(o) = 0.0;
                        ok = false;
                        if (k == 0) {
                            --m_rank;
                        }
                        continue;
                    }
                    const double xo = at(o) / p;
                    at(o) = xo;
                    const int reach = std::min(o - L, b - 1);
                    for (int j = 1; j <= reach; ++j) {
                        at(o - j) -= xo * m_values[static_cast<long>(o - j) * b + j];
                    }
                } else {
                    const double p = m_wrapValues[static_cast<long>(o) * w + o - (n - w)];
                    if (IsZeroPivot(p)) {
                        at(o) = 0.0;
                        ok = false;
                        continue;
                    }
                    const double xo = at(o) / p;
                    at(o) = xo;
                    for (int i = 0; i < o; ++i) {
                        at(i) -= xo * m_wrapValues[static_cast<long>(i) * w + o - (n - w)];
                    }
                }
            }
        }
    }
    RestoreColumnOrder(x, count, stride, slabs);
    return ok;
}

// Row j in the factor's order is unknown j + r, modulo n. With n = 10 and r = 2, rows 8 and 9 go
// to 0 and 1, and row 0 goes to 2. A band spread to full width has no overhang left and is
// skipped.
void KrxBandedMatrix::RestoreColumnOrder(double* x, int count, int stride, int slabs) {
    const int r = m_rightOverhang;
    if (r <= 0 || m_wrapped <= 0) {
        return;
    }
    const int n = m_columns;
    const int slabCount = std::max(slabs, 1);
    const int rowStride = slabs < 2 ? std::max(stride, count) : count;
    double* tmp = GrowWork(std::max(static_cast<long>(r) * count, 1L));
    for (int sl = 0; sl < slabCount; ++sl) {
        double* xs = slabs < 2 ? x : x + static_cast<long>(sl) * n * count;
        for (int k = 0; k < count; ++k) {
            for (int j = 0; j < r; ++j) {
                tmp[j] = xs[static_cast<long>(n - r + j) * rowStride + k];
            }
            for (int j = n - r - 1; j >= 0; --j) {
                xs[static_cast<long>(j + r) * rowStride + k] = xs[static_cast<long>(j) * rowStride + k];
            }
            for (int j = 0; j < r; ++j) {
                xs[static_cast<long>(j) * rowStride + k] = tmp[j];
            }
        }
    }
}

// Weights scale the matrix rows as well as the right-hand sides, so a weight of 2 counts a squared
// error four times. The scaling stays in the matrix.
bool KrxBandedMatrix::FactorAndSolveMultiple(const double* in, double* out, int count,
                                             const double* weights) {
    const int m = m_rows;
    if (weights != nullptr) {
        // Weighting needs the original rows; a row of R mixes several of them.
        if (m_state != 1) {
            return false;
        }
        for (int i = 0; i < m; ++i) {
            for (int q = 0; q < count; ++q) {
                out[static_cast<long>(i) * count + q] = weights[i] * in[static_cast<long>(i) * count + q];
            }
            double* r = m_values + static_cast<long>(i) * m_bandWidth;
            for (int k = 0; k < m_bandWidth; ++k) {
                r[k] *= weights[i];
            }
        }
    } else if (out != in) {
        // On a factor m already equals n, so n rows are copied and taken as transformed right-hand
        // sides.
        std::memmove(out, in, sizeof(double) * static_cast<long>(m) * count);
    }
    if (m_state == 1) {
        if (!Factorize(out, count, 0, 1, nullptr, 0, true, nullptr, 0)) {
            return false;
        }
    }
    return SolveFactoredMultiple(out, count, 0, 1);
}

// Insists on an unfactorised matrix, whereas FactorAndSolveMultiple also accepts a factor. A count
// of zero succeeds without factorising.
bool KrxBandedMatrix::SolveInPlaceMultiple(double* x, int count) {
    if (m_state != 1) {
        return false;
    }
    if (count <= 0) {
        return true;
    }
    if (!Factorize(x, count, 0, 1, nullptr, 0, true, nullptr, 0)) {
        return false;
    }
    return SolveFactoredMultiple(x, count, 0, 1);
}

// A refused factorisation leaves the state at 1, so the solve below returns false and the result
// is 0. Zero pivots give 0 too, but with x filled.
int KrxBandedMatrix::SolveInPlace(double* x) {
    if (m_state == 1) {
        Factorize(x, 1, 0, 1, nullptr, 0, true, nullptr, 0);
    }
    return SolveFactoredMultiple(x, 1, 0, 1) ? 1 : 0;
}

int KrxBandedMatrix::Solve(const double* b, double* x) {
    // The right-hand side has one value per row (per column of the factor
    // once factorised, where it is taken as Q^T b).
    const int rows = m_rows;
    const int n = m_columns;
    if (m_state != 1 && m_state != 4) {
        return 0;
    }
    // This buffer is separate from the GrowWork one, which Factorize and RestoreColumnOrder use
    // while work is still needed.
    double* work = GrowWork2(std::max(rows, 1));
    std::memcpy(work, b, sizeof(double) * rows);
    const int result = SolveInPlace(work);
    // A singular factor still hands out its solution, with zeros for the unknowns without a pivot.
    // After a refused factorisation x stays unchanged.
    if (result != 0 || m_state == 4) {
        std::memcpy(x, work, sizeof(double) * n);
    }
    return result;
}

// Solves R^T y = x in place by forward substitution. For a closed band x comes in the caller's
// column order and is first turned into the factor's, while y stays in the factor's row order. The
// tolerance is ignored in favour of the fixed pivot test.
bool KrxBandedMatrix::SolveTransposedTriangular(double* x, double /*tolerance*/) {
    if (m_state != 4) {
        return false;
    }
    const int n = m_columns;
    const int r = m_wrapped > 0 ? m_rightOverhang : 0;
    if (r > 0) {
        double* tmp = GrowWork(r);
        std::memcpy(tmp, x, sizeof(double) * r);
        std::memmove(x, x + r, sizeof(double) * (n - r));
        std::memcpy(x + n - r, tmp, sizeof(double) * r);
    }
    const int L = m_bordersActive ? m_leading : 0;
    const int T = m_bordersActive ? m_trailing : 0;
    bool ok = true;
    const int w = m_wrapped;
    const int b = m_bandWidth;
    // Row i of R is column i of R^T, so once x[i] is known that row is subtracted from the later
    // entries. A band row has band and dense entries, a dense row just the latter; in an open band
    // w is 0 and the dense loop does nothing.
    for (int i = L; i < n - T; ++i) {
        const bool band = i < n - T - w;
        const double p = band ? m_values[static_cast<long>(i) * b]
                              : m_wrapValues[static_cast<long>(i) * w + i - (n - w)];
        if (IsZeroPivot(p)) {
            x[i] = 0.0;
            ok = false;
            continue;
        }
        const double xi = x[i] / p;
        x[i] = xi;
        if (band) {
            const int end = std::min(i + b, n - T - w);
            for (int c = i + 1; c < end; ++c) {
                x[c] -= xi * m_values[static_cast<long>(i) * b + c - i];
            }
            for (int c = n - w; c < n; ++c) {
                x[c] -= xi * m_wrapValues[static_cast<long>(i) * w + c - (n - w)];
            }
        } else {
            for (int c = i + 1; c < n; ++c) {
                x[c] -= xi * m_wrapValues[static_cast<long>(i) * w + c - (n - w)];
            }
        }
    }
    return ok;
}

// Gives this matrix its own copy of the factor. The source must be factorised, as the state
// becomes 4 without a test. The border blocks are left out because the solves with a factor here
// do not read them.
void KrxBandedMatrix::CopyFactorization(const KrxBandedMatrix& source) {
    const int n = source.m_columns;
    const int b = source.m_bandWidth;
    const int w = source.m_wrapped;
    m_rows = m_columns = n;
    m_bandWidth = b;
    m_wrapped = w;
    m_leftOverhang = source.m_leftOverhang;
    m_rightOverhang = source.m_rightOverhang;
    // The last w rows of R lie wholly in the dense part, so the band part has n - w rows.
    const long bandCount = static_cast<long>(b) * (n - w);
    GrowValues(std::max(static_cast<long>(b) * n, 1L), false);
    if (bandCount > 0) {
        std::memcpy(m_values, source.m_values, sizeof(double) * bandCount);
    }
    if (w > 0) {
        const long wrapCount = static_cast<long>(n) * w;
        GrowWrapValues(2 * wrapCount + bandCount);
        std::memcpy(m_wrapValues, source.m_wrapValues, sizeof(double) * wrapCount);
    }
    m_state = 4;
    m_bordersActive = source.m_bordersActive;
    m_leading = source.m_leading;
    m_trailing = source.m_trailing;
    // Carried over so that solves with the copy still report a border that failed in the source.
    m_borderSolveFailed = source.m_borderSolveFailed;
    m_norm = 0.0;
}

// Eliminates the factor's unknowns from count further equations with coefficient rows c. For row j
// it finds y with y R = c_j, then subtracts y v from cv and y blockV from p, which leaves a Schur
// complement. With R = 2, c = 6, v = 4 and cv = 10, y is 3 and cv becomes -2. c is overwritten
// with y and must follow the factor's column order, since nothing is permuted here.
bool KrxBandedMatrix::EliminateCoupledBlock(const double* v, int count, double* c, double* cv,
                                            int tail, int width, const double* blockV, double* p) {
    if (m_state != 4) {
        return false;
    }
    const int n = m_columns;
    const int b = m_bandWidth;
    const int w = m_wrapped;
    for (int j = 0; j < count; ++j) {
        double* cj = c + static_cast<long>(j) * n;
        for (int i = 0; i < n; ++i) {
            const double rii = i < n - w ? m_values[static_cast<long>(i) * b]
                                         : m_wrapValues[static_cast<long>(i) * w + i - (n - w)];
            // Pivots are measured against 1e-12 here, not by IsZeroPivot. A smaller one gives y =
            // 0 and is passed over, and the result is still true.
            const double y = std::fabs(rii) > 1e-12 ? cj[i] / rii : 0.0;
            cj[i] = y;
            if (y == 0.0) {
                continue;
            }
            if (i < n - w) {
                const int end = std::min(i + b, n - w);
                for (int col = i + 1; col < end; ++col) {
                    cj[col] -= y * m_values[static_cast<long>(i) * b + col - i];
                }
                for (int col = n - w; col < n; ++col) {
                    cj[col] -= y * m_wrapValues[static_cast<long>(i) * w + col - (n - w)];
                }
            } else {
                for (int col = i + 1; col < n; ++col) {
                    cj[col] -= y * m_wrapValues[static_cast<long>(i) * w + col - (n - w)];
                }
            }
            cv[j] -= y * v[i];
            // The last tail rows have a second entry, so cv holds count + tail values. With count
            // = 3 and tail = 1, row 2 updates cv[2] and cv[3].
            if (j >= count - tail) {
                cv[tail + j] -= y * v[i];
            }
            for (int k = 0; k < width; ++k) {
                p[static_cast<long>(j) * width + k] -= y * blockV[static_cast<long>(i) * width + k];
            }
        }
    }
    return true;
}
