// Householder factorisation of the dense matrix (column and row forms, with
// optional pivoting and numerical rank), the application of its reflectors
// and permutation, and the least-squares / minimum-norm solves built on it.
//
// The storage is row-major, so the column-form factorisation is arranged by
// rows, and each step reads and writes the trailing block once: the rank-one
// update of a reflector is delayed to the next step's sweep, which applies it
// row by row and, while the row is at hand, adds the row's terms to the dot
// products of the next reflector with the trailing columns. Every value is
// still formed by the same operations in the same order as in the plain
// column-by-column loops (each dot product adds its terms in increasing row
// order), so the results are theirs bit for bit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"

namespace {
constexpr double kStopRatio = 1e-30;      // against the squared Frobenius norm
constexpr double kIdentityRatio = 1e-15;  // against the norm

// A remaining column (row) too small to pivot on ends the factorisation. A
// part that is exactly zero always counts, so that a zero matrix (whose
// norm is zero as well) has rank 0 rather than one reflector of nothing.
inline bool BelowRankThreshold(double s, double total) { return s < kStopRatio * total || s == 0.0; }

// Two doubles handled by one instruction where the target has one. Each
// lane is rounded exactly as the scalar operation would be, so results do
// not depend on it.
typedef double Lanes __attribute__((vector_size(16)));

inline Lanes LoadLanes(const double* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void StoreLanes(double* p, Lanes v) { std::memcpy(p, &v, sizeof(v)); }

inline Lanes Broadcast(double x) { return Lanes{x, x}; }

// One step i of the column-form sweep over rows i ... m-1 of the row-major
// matrix a (n columns):
// - columns i and best (the pivot) are exchanged in every row; the caller
//   has exchanged them in the rows above i and in `pending`;
// - kUpdate: the delayed update of reflector i-1 (vector in column i-1 below
//   the diagonal, tau-scaled dot products in `pending`) is applied to
//   columns i ... n-1 of every row;
// - column i becomes reflector i: beta on the diagonal, the updated values
//   times `scale` below it;
// - kAccumulate: dot[j] = A[i][j] + sum_{r>i} v_r A[r][j] for j > i, with
//   the terms added in increasing row order.
// Four rows share one pass over the dot products.
template <bool kUpdate, bool kAccumulate>
void SweepColumnStep(double* a, int m, int n, int i, int best, const double* pending,
                     double* dot, double beta, double scale) {
    const int first = i + 1;
    const bool exchange = best != i;
    {
        double* row = a + static_cast<size_t>(i) * n;
        if (exchange) {
            std::swap(row[i], row[best]);
        }
        if (kUpdate) {
            const double u = row[i - 1];
            for (int j = first; j < n; ++j) {
                row[j] -= pending[j] * u;
            }
        }
        row[i] = beta;
        if (kAccumulate) {
            for (int j = first; j < n; ++j) {
                dot[j] = row[j];
            }
        }
    }
    const double pi = kUpdate ? pending[i] : 0.0;
    // First the two columns of every row below: the exchange, the delayed
    // update's value on column i and the reflector's entry. The rows whose
    // multipliers (the previous reflector's entry u and the new one v) are
    // both zero, most of a sparse system's rows early in the sweep, would
    // only have zero products subtracted from them and added to the dot
    // products (all values finite): the trailing columns are then swept
    // over the other rows alone, in increasing row order as before, so
    // every value is formed as in the full sweep.
    static thread_local std::vector<int> active;
    active.clear();
    for (int r = i + 1; r < m; ++r) {
        double* row = a + static_cast<size_t>(r) * n;
        if (exchange) {
            std::swap(row[i], row[best]);
        }
        double u = 0.0;
        if (kUpdate) {
            u = row[i - 1];
            row[i] -= pi * u;
        }
        const double v = row[i] * scale;
        row[i] = v;
        if ((kUpdate || kAccumulate) && (u != 0.0 || v != 0.0)) {
            active.push_back(r);
        }
    }
    if (!kUpdate && !kAccumulate) {
        return;
    }
    const int count = static_cast<int>(active.size());
    int q = 0;
    for (; q + 3 < count; q += 4) {
        double* r0 = a + static_cast<size_t>(active[q]) * n;
        double* r1 = a + static_cast<size_t>(active[q + 1]) * n;
        double* r2 = a + static_cast<size_t>(active[q + 2]) * n;
        double* r3 = a + static_cast<size_t>(active[q + 3]) * n;
        const double u0 = kUpdate ? r0[i - 1] : 0.0;
        const double u1 = kUpdate ? r1[i - 1] : 0.0;
        const double u2 = kUpdate ? r2[i - 1] : 0.0;
        const double u3 = kUpdate ? r3[i - 1] : 0.0;
        const double v0 = r0[i], v1 = r1[i], v2 = r2[i], v3 = r3[i];
        const Lanes bu0 = Broadcast(u0), bu1 = Broadcast(u1), bu2 = Broadcast(u2),
                    bu3 = Broadcast(u3);
        const Lanes bv0 = Broadcast(v0), bv1 = Broadcast(v1), bv2 = Broadcast(v2),
                    bv3 = Broadcast(v3);
        int j = first;
        for (; j + 1 < n; j += 2) {
            Lanes x0 = LoadLanes(r0 + j);
            Lanes x1 = LoadLanes(r1 + j);
            Lanes x2 = LoadLanes(r2 + j);
            Lanes x3 = LoadLanes(r3 + j);
            if (kUpdate) {
                const Lanes p = LoadLanes(pending + j);
                x0 -= p * bu0;
                x1 -= p * bu1;
                x2 -= p * bu2;
                x3 -= p * bu3;
                StoreLanes(r0 + j, x0);
                StoreLanes(r1 + j, x1);
                StoreLanes(r2 + j, x2);
                StoreLanes(r3 + j, x3);
            }
            if (kAccumulate) {
                Lanes t = LoadLanes(dot + j);
                t += bv0 * x0;
                t += bv1 * x1;
                t += bv2 * x2;
                t += bv3 * x3;
                StoreLanes(dot + j, t);
            }
        }
        for (; j < n; ++j) {
            double x0 = r0[j], x1 = r1[j], x2 = r2[j], x3 = r3[j];
            if (kUpdate) {
                const double p = pending[j];
                x0 -= p * u0;
                x1 -= p * u1;
                x2 -= p * u2;
                x3 -= p * u3;
                r0[j] = x0;
                r1[j] = x1;
                r2[j] = x2;
                r3[j] = x3;
            }
            if (kAccumulate) {
                double t = dot[j];
                t += v0 * x0;
                t += v1 * x1;
                t += v2 * x2;
                t += v3 * x3;
                dot[j] = t;
            }
        }
    }
    for (; q < count; ++q) {
        double* row = a + static_cast<size_t>(active[q]) * n;
        const double u = kUpdate ? row[i - 1] : 0.0;
        const double v = row[i];
        for (int j = first; j < n; ++j) {
            if (kUpdate) {
                row[j] -= pending[j] * u;
            }
            if (kAccumulate) {
                dot[j] += v * row[j];
            }
        }
    }
}
}  // namespace

void KrxFullMatrix::FactorQR(bool pivot) {
    const int m = m_rows;
    const int n = m_columns;
    const int k = std::min(m, n);
    double* partial = EnsureScale(n);
    GetColumnNorms(partial);
    double total = 0.0;
    for (int j = 0; j < n; ++j) {
        partial[j] *= partial[j];
        total += partial[j];
    }
    m_norm = std::sqrt(total);
    m_pivoted = pivot;
    int* perm = nullptr;
    if (pivot) {
        perm = EnsurePermutation(2 * n);
        for (int j = 0; j < n; ++j) {
            perm[j] = j;
        }
    }
    if (static_cast<int>(m_sweep.size()) < 2 * n) {
        m_sweep.resize(static_cast<size_t>(2 * n));
    }
    // The tau-scaled dot products of the reflector whose update is still
    // to be applied to the rows below it, and those being accumulated.
    double* pending = m_sweep.data();
    double* dot = pending + n;
    bool hasPending = false;
    double* a = m_values;
    int computed = 0;
    for (int i = 0; i < k; ++i) {
        int best = i;
        if (pivot) {
            for (int j = i + 1; j < n; ++j) {
                if (partial[j] > partial[best]) {
                    best = j;
                }
            }
        }
        // Sum of squares of the chosen column below row i as it is after the
        // delayed update; its first value is the element on the diagonal.
        double s = 0.0;
        double g = 0.0;
        {
            const double pb = hasPending ? pending[best] : 0.0;
            for (int r = i; r < m; ++r) {
                const double* row = a + static_cast<size_t>(r) * n;
                double v = row[best];
                if (hasPending) {
                    v -= pb * row[i - 1];
                }
                if (r == i) {
                    g = v;
                }
                s += v * v;
            }
        }
        if (pivot) {
            if (BelowRankThreshold(s, total)) {
                break;
            }
            if (best > i) {
                std::swap(perm[i], perm[best]);
                partial[best] = partial[i];
                // Rows i on are exchanged by the sweep below. The delayed
                // update acts column by column: its factors follow their
                // columns.
                for (int r = 0; r < i; ++r) {
                    double* row = a + static_cast<size_t>(r) * n;
                    std::swap(row[i], row[best]);
                }
                std::swap(pending[i], pending[best]);
            }
        }
        const double h = std::sqrt(s);
        const double beta = g < 0.0 ? h : -h;
        double scale = 0.0;
        double tau = 0.0;
        if (h > kIdentityRatio * m_norm) {
            scale = 1.0 / (g - beta);
            tau = 1.0 - g / beta;
        }
        partial[i] = tau;
        const bool accumulate = tau != 0.0 && i + 1 < n;
        if (hasPending) {
            if (accumulate) {
                SweepColumnStep<true, true>(a, m, n, i, best, pending, dot, beta, scale);
            } else {
                SweepColumnStep<true, false>(a, m, n, i, best, pending, dot, beta, scale);
            }
        } else if (accumulate) {
            SweepColumnStep<false, true>(a, m, n, i, best, pending, dot, beta, scale);
        } else {
            SweepColumnStep<false, false>(a, m, n, i, best, pending, dot, beta, scale);
        }
        hasPending = false;
        double* rowI = a + static_cast<size_t>(i) * n;
        if (accumulate) {
            for (int j = i + 1; j < n; ++j) {
                dot[j] *= tau;
            }
            for (int j = i + 1; j < n; ++j) {
                rowI[j] -= dot[j];
            }
            std::swap(pending, dot);
            hasPending = true;
        }
        if (pivot) {
            for (int j = i + 1; j < n; ++j) {
                partial[j] -= rowI[j] * rowI[j];
            }
        }
        computed = i + 1;
    }
    // A pivoted loop that stopped early still owes the rows and columns from
    // there on the update of its last reflector (after a complete loop no
    // row is left below it).
    if (hasPending) {
        for (int r = computed; r < m; ++r) {
            double* row = a + static_cast<size_t>(r) * n;
            const double u = row[computed - 1];
            for (int j = computed; j < n; ++j) {
                row[j] -= pending[j] * u;
            }
        }
    }
    // Reflectors not computed (a pivoted factorisation that stopped early)
    // are identities, so that applying all of them stays well defined.
    for (int i = computed; i < k; ++i) {
        partial[i] = 0.0;
    }
    if (pivot) {
        for (int j = 0; j < n; ++j) {
            perm[n + perm[j]] = j;
        }
        for (int j = 0; j < n; ++j) {
            perm[j] = j;
        }
        m_rank = computed;
    }
    m_state = 4;
}

void KrxFullMatrix::FactorLQ(bool pivot) {
    const int m = m_rows;
    const int n = m_columns;
    const int k = std::min(m, n);
    double* partial = EnsureScale(m);
    double total = 0.0;
    for (int i = 0; i < m; ++i) {
        const double* row = m_values + i * n;
        double s = 0.0;
        for (int c = 0; c < n; ++c) {
            s += row[c] * row[c];
        }
        partial[i] = s;
        total += s;
    }
    m_norm = std::sqrt(total);
    m_pivoted = pivot;
    int* perm = nullptr;
    if (pivot) {
        perm = EnsurePermutation(2 * m);
        for (int i = 0; i < m; ++i) {
            perm[i] = i;
        }
    }
    double* a = m_values;
    int computed = 0;
    for (int i = 0; i < k; ++i) {
        double s = 0.0;
        if (pivot) {
            int best = i;
            for (int j = i + 1; j < m; ++j) {
                if (partial[j] > partial[best]) {
                    best = j;
                }
            }
            const double* row = a + best * n;
            for (int c = i; c < n; ++c) {
                s += row[c] * row[c];
            }
            if (BelowRankThreshold(s, total)) {
                break;
            }
            if (best > i) {
                std::swap(perm[i], perm[best]);
                partial[best] = partial[i];
                std::swap_ranges(a + i * n, a + (i + 1) * n, a + best * n);
            }
        } else {
            const double* row = a + i * n;
            for (int c = i; c < n; ++c) {
                s += row[c] * row[c];
            }
        }
        double* rowI = a + i * n;
        const double g = rowI[i];
        const double h = std::sqrt(s);
        const double beta = g < 0.0 ? h : -h;
        rowI[i] = beta;
        double scale = 0.0;
        double tau = 0.0;
        if (h > kIdentityRatio * m_norm) {
            scale = 1.0 / (g - beta);
            tau = 1.0 - g / beta;
        }
        partial[i] = tau;
        for (int c = i + 1; c < n; ++c) {
            rowI[c] *= scale;
        }
        if (tau != 0.0) {
            for (int l = i + 1; l < m; ++l) {
                double* row = a + l * n;
                double w = row[i];
                for (int c = i + 1; c < n; ++c) {
                    w += rowI[c] * row[c];
                }
                const double wt = w * tau;
                for (int c = i + 1; c < n; ++c) {
                    row[c] -= wt * rowI[c];
                }
                row[i] -= wt;
            }
        }
        if (pivot) {
            for (int l = i + 1; l < m; ++l) {
                const double v = a[l * n + i];
                partial[l] -= v * v;
            }
        }
        computed = i + 1;
    }
    for (int i = computed; i < k; ++i) {
        partial[i] = 0.0;
    }
    if (pivot) {
        for (int j = 0; j < m; ++j) {
            perm[m + perm[j]] = j;
        }
        for (int j = 0; j < m; ++j) {
            perm[j] = j;
        }
        m_rank = computed;
    }
    m_state = 4;
}

// ---------------------------------------------------------------- reflectors

void KrxFullMatrix::ApplyColumnReflector(int i, double* x, int stride) const {
    const int m = m_rows;
    const int n = m_columns;
    const double tau = m_scale[i];
    if (tau == 0.0) {
        return;
    }
    double d = x[i * stride];
    for (int r = i + 1; r < m; ++r) {
        d += m_values[r * n + i] * x[r * stride];
    }
    d *= tau;
    x[i * stride] -= d;
    for (int r = i + 1; r < m; ++r) {
        x[r * stride] -= d * m_values[r * n + i];
    }
}

void KrxFullMatrix::ApplyQTransposed(double* block, int count) const {
    const int reflectors = std::min(m_columns, m_rows);
    for (int c = 0; c < count; ++c) {
        for (int i = 0; i < reflectors; ++i) {
            ApplyColumnReflector(i, block + c, count);
        }
    }
}

void KrxFullMatrix::ApplyQ(double* block, int count) const {
    const int reflectors = std::min(m_columns, m_rows);
    for (int c = 0; c < count; ++c) {
        for (int i = reflectors - 1; i >= 0; --i) {
            ApplyColumnReflector(i, block + c, count);
        }
    }
}

void KrxFullMatrix::ApplyRowReflectors(double* vectors, int count, double* squaredNorms) const {
    const int n = m_columns;
    for (int v = 0; v < count; ++v) {
        double* x = vectors + v * n;
        for (int j = 0; j < m_rows; ++j) {
            const double* row = m_values + j * n;
            double d = x[j];
            for (int c = j + 1; c < n; ++c) {
                d += row[c] * x[c];
            }
            d *= m_scale[j];
            x[j] -= d;
            for (int c = j + 1; c < n; ++c) {
                x[c] -= d * row[c];
            }
            if (squaredNorms != nullptr) {
                squaredNorms[v] -= x[j] * x[j];
            }
        }
    }
}

void KrxFullMatrix::ApplyRowReflectorsPartial(double* vectors, int limit, int count) const {
    const int n = m_columns;
    for (int v = 0; v < count; ++v) {
        double* x = vectors + v * n;
        for (int j = 0; j < m_rows; ++j) {
            const double* row = m_values + j * n;
            const int stop = j < limit ? limit : n;
            double d = x[j];
            for (int c = j + 1; c < stop; ++c) {
                d += row[c] * x[c];
            }
            d *= m_scale[j];
            x[j] -= d;
            for (int c = j + 1; c < n; ++c) {
                x[c] -= d * row[c];
            }
        }
    }
}

void KrxFullMatrix::ApplyRowReflectorReverse(int j, double* x, int stride, int from,
                                             int to) const {
    // Reflector j over components j ... to-1, the update of the components
    // after j limited to from ... to-1 (from = j + 1 for the full update).
    const double* row = m_values + j * m_columns;
    double d = x[j * stride];
    for (int c = j + 1; c < m_columns; ++c) {
        d += row[c] * x[c * stride];
    }
    d *= m_scale[j];
    x[j * stride] -= d;
    for (int c = from; c < to; ++c) {
        x[c * stride] -= d * row[c];
    }
}

void KrxFullMatrix::ApplyRowReflectorsReverse(double* vector, bool zeroTail) const {
    if (zeroTail) {
        for (int c = m_rows; c < m_columns; ++c) {
            vector[c] = 0.0;
        }
    }
    for (int j = m_rows - 1; j >= 0; --j) {
        ApplyRowReflectorReverse(j, vector, 1, j + 1, m_columns);
    }
}

void KrxFullMatrix::ApplyRowReflectorsReversePartial(double* vector, int limit,
                                                     bool zeroTail) const {
    if (zeroTail) {
        for (int c = m_rows; c < m_columns; ++c) {
            vector[c] = 0.0;
        }
    }
    for (int j = m_rows - 1; j >= 0; --j) {
        ApplyRowReflectorReverse(j, vector, 1, j + 1, j < limit ? limit : m_columns);
    }
}

// ---------------------------------------------------------------- permutations

void KrxFullMatrix::PermuteVector(double* values, int* permutation, int n, bool toPivoted) {
    int* scratch = permutation;
    const int* position = permutation + n;
    if (toPivoted) {
        for (int i = 0; i < n; ++i) {
            scratch[position[i]] = i;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            scratch[i] = position[i];
        }
    }
    // new[i] = old[scratch[i]], cycle by cycle; visited entries go back to
    // the identity.
    for (int i = 0; i < n; ++i) {
        if (scratch[i] == i) {
            continue;
        }
        const double first = values[i];
        int j = i;
        while (scratch[j] != i) {
            const int k = scratch[j];
            values[j] = values[k];
            scratch[j] = j;
            j = k;
        }
        values[j] = first;
        scratch[j] = j;
    }
}

void KrxFullMatrix::ApplyPivotPermutation(double* values, bool toPivoted, int* permutation,
                                          int n) const {
    if (!m_pivoted) {
        return;
    }
    PermuteVector(values, permutation != nullptr ? permutation : m_perm,
                  n != 0 ? n : m_columns, toPivoted);
}

void KrxFullMatrix::PermuteColumnsOf(KrxMatrix& other, bool toPivoted) const {
    if (!m_pivoted || other.GetKind() != 1) {
        return;
    }
    KrxFullMatrix& target = static_cast<KrxFullMatrix&>(other);
    const int n = m_columns;
    for (int r = 0; r < target.m_rows; ++r) {
        PermuteVector(target.m_values + r * n, m_perm, n, toPivoted);
    }
}

void KrxFullMatrix::TrailingLeastSquares(double* rhs, double* rowsOut, int count) {
    if (m_state == 1) {
        FactorQR(false);
    }
    const int m = m_rows;
    const int n = m_columns;
    const int first = n - count;
    auto backSubstitute = [&](double* y, int stride) {
        for (int t = count - 1; t >= 0; --t) {
            const double* row = m_values + (first + t) * n + first;
            double s = y[t * stride];
            for (int u = t + 1; u < count; ++u) {
                s -= row[u] * y[u * stride];
            }
            y[t * stride] = s / row[t];
        }
    };
    if (rhs != nullptr) {
        ApplyQTransposed(rhs, 1);
        for (int t = 0; t < count; ++t) {
            rhs[t] = rhs[first + t];
        }
        backSubstitute(rhs, 1);
    }
    if (rowsOut != nullptr) {
        for (int t = 0; t < count; ++t) {
            double* v = rowsOut + t * m;
            std::fill(v, v + m, 0.0);
            v[first + t] = 1.0;
        }
        // Column t of the count x count block (components first ... n-1 of
        // the vectors) is solved with R22, leaving R22^-1 row t in vector t.
        for (int t = 0; t < count; ++t) {
            backSubstitute(rowsOut + first + t, m);
        }
        for (int t = 0; t < count; ++t) {
            ApplyQ(rowsOut + t * m, 1);
        }
    }
}

// ---------------------------------------------------------------- solves

int KrxFullMatrix::SolveQR(double* b, double* nullBasis, bool admitRankDeficient,
                           double* rhsOut) {
    if (m_state == 2 || m_state == 3 || m_rows < 1 || m_columns < 1) {
        return 0;
    }
    const int m = m_rows;
    const int n = m_columns;
    if (m_state == 1) {
        if (m < n) {
            FactorLQ(true);
            if (admitRankDeficient && m_rank < m) {
                const int r = m_rank;
                KrxFullMatrix& second = PrepareAttached(m, r);
                for (int d = 0; d < m; ++d) {
                    for (int c = 0; c < r; ++c) {
                        second.m_values[d * r + c] = c < std::min(r, d + 1) ? m_values[d * n + c] : 0.0;
                    }
                }
                second.FactorQR(false);
                m_state = 5;
            }
        } else {
            FactorQR(true);
            if (admitRankDeficient && m_rank < n) {
                const int r = m_rank;
                KrxFullMatrix& second = PrepareAttached(r, n);
                for (int i = 0; i < r; ++i) {
                    for (int c = 0; c < n; ++c) {
                        second.m_values[i * n + c] = c < i ? 0.0 : m_values[i * n + c];
                    }
                }
                second.FactorLQ(false);
                m_state = 5;
            }
        }
    }
    const int r = m_rank;
    int result;
    if (m < n) {
        if (r < m) {
            if (m_state != 5) {
                return 0;
            }
            result = r - m;
        } else {
            result = 1;
        }
        if (b != nullptr) {
            if (rhsOut != nullptr) {
                std::memcpy(rhsOut, b, sizeof(double) * m);
            }
            if (m_pivoted) {
                PermuteVector(b, m_perm, m, true);
            }
            if (r < m) {
                const KrxFullMatrix& second = *m_attached;
                second.ApplyQTransposed(b, 1);
                for (int i = r - 1; i >= 0; --i) {
                    double s = b[i];
                    for (int k = i + 1; k < r; ++k) {
                        s -= second.m_values[i * r + k] * b[k];
                    }
                    b[i] = s / second.m_values[i * r + i];
                }
            } else {
                for (int i = 0; i < m; ++i) {
                    const double* row = m_values + i * n;
                    double s = b[i];
                    for (int k = 0; k < i; ++k) {
                        s -= row[k] * b[k];
                    }
                    b[i] = s / row[i];
                }
            }
            for (int c = r; c < n; ++c) {
                b[c] = 0.0;
            }
            for (int i = r - 1; i >= 0; --i) {
                ApplyRowReflectorReverse(i, b, 1, i + 1, n);
            }
        }
        if (nullBasis != nullptr) {
            const int d = n - r;
            std::fill(nullBasis, nullBasis + n * d, 0.0);
            for (int k = 0; k < d; ++k) {
                nullBasis[(r + k) * d + k] = 1.0;
                for (int i = r - 1; i >= 0; --i) {
                    ApplyRowReflectorReverse(i, nullBasis + k, d, i + 1, n);
                }
            }
        }
        return result;
    }

    if (r < n) {
        if (m_state != 5) {
            return 0;
        }
        result = r - n;
    } else {
        result = 1;
    }
    if (b != nullptr) {
        for (int i = 0; i < r; ++i) {
            ApplyColumnReflector(i, b, 1);
        }
        if (rhsOut != nullptr) {
            std::memcpy(rhsOut, b, sizeof(double) * n);
        }
        if (r < n) {
            const KrxFullMatrix& second = *m_attached;
            for (int i = 0; i < r; ++i) {
                const double* row = second.m_values + i * n;
                double s = b[i];
                for (int k = 0; k < i; ++k) {
                    s -= row[k] * b[k];
                }
                b[i] = s / row[i];
            }
            for (int c = r; c < n; ++c) {
                b[c] = 0.0;
            }
            for (int i = r - 1; i >= 0; --i) {
                second.ApplyRowReflectorReverse(i, b, 1, i + 1, n);
            }
            if (m_pivoted) {
                PermuteVector(b, m_perm, n, false);
            }
        } else {
            // A zeroed tiny pivot cannot happen after the pivoted
            // factorisation above: its rank test uses the same bound.
            SolveUpper(b, 0.0);
        }
    }
    if (nullBasis != nullptr && r < n) {
        const int d = n - r;
        double* vectors = EnsureWork1(n * d);
        const KrxFullMatrix& second = *m_attached;
        for (int k = 0; k < d; ++k) {
            double* v = vectors + k * n;
            std::fill(v, v + n, 0.0);
            v[r + k] = 1.0;
            for (int i = r - 1; i >= 0; --i) {
                second.ApplyRowReflectorReverse(i, v, 1, i + 1, n);
            }
            if (m_pivoted) {
                PermuteVector(v, m_perm, n, false);
            }
            for (int j = 0; j < n; ++j) {
                nullBasis[j * d + k] = v[j];
            }
        }
    }
    return result;
}

int KrxFullMatrix::SolveInPlace(double* bx) { return SolveQR(bx, nullptr, false, nullptr); }

int KrxFullMatrix::Solve(const double* b, double* x) {
    if (m_columns >= m_rows) {
        std::memcpy(x, b, sizeof(double) * m_rows);
        return SolveQR(x, nullptr, false, nullptr);
    }
    if (m_state == 1) {
        FactorQR(true);
    }
    if (m_rank < m_columns) {
        return 0;
    }
    double* buffer = EnsureWork2(m_rows);
    std::memcpy(buffer, b, sizeof(double) * m_rows);
    const int result = SolveQR(buffer, nullptr, false, nullptr);
    std::memcpy(x, buffer, sizeof(double) * m_columns);
    return result;
}

int KrxFullMatrix::SolveColumns(double* block, int count) {
    const int size = std::max(m_rows, m_columns);
    double* buffer = EnsureWork2(size);
    int result = 0;
    const bool wide = m_rows < m_columns;
    for (int t = 0; t < count; ++t) {
        const int c = wide ? count - 1 - t : t;
        for (int i = 0; i < m_rows; ++i) {
            buffer[i] = block[i * count + c];
        }
        result = SolveQR(buffer, nullptr, false, nullptr);
        if (result == 0) {
            return 0;
        }
        for (int j = 0; j < m_columns; ++j) {
            block[j * count + c] = buffer[j];
        }
    }
    return result;
}

int KrxFullMatrix::SolveColumnsInto(const double* rhs, double* x, int count) {
    std::vector<double> buffer(static_cast<size_t>(std::max(m_rows, m_columns)));
    int result = 0;
    for (int c = 0; c < count; ++c) {
        for (int i = 0; i < m_rows; ++i) {
            buffer[i] = rhs[i * count + c];
        }
        result = SolveQR(buffer.data(), nullptr, false, nullptr);
        if (result == 0) {
            break;
        }
        for (int j = 0; j < m_columns; ++j) {
            x[j * count + c] = buffer[j];
        }
    }
    return result;
}

bool KrxFullMatrix::SolveUpper(double* x, double tolerance) const {
    const int n = m_columns;
    const double bound = std::max(1e-15, tolerance) * m_norm;
    bool ok = true;
    for (int i = n - 1; i >= 0; --i) {
        const double pivot = m_values[i * n + i];
        if (bound > std::fabs(pivot)) {
            x[i] = 0.0;
            ok = false;
            continue;
        }
        x[i] /= pivot;
        const double xi = x[i];
        for (int k = 0; k < i; ++k) {
            x[k] -= xi * m_values[k * n + i];
        }
    }
    if (m_pivoted) {
        PermuteVector(x, m_perm, n, false);
    }
    return ok;
}

bool KrxFullMatrix::SolveLower(double* x, double tolerance) const {
    const int m = m_rows;
    const int n = m_columns;
    if (m_pivoted) {
        PermuteVector(x, m_perm, m, true);
    }
    const double bound = std::max(1e-15, tolerance) * m_norm;
    bool ok = true;
    for (int i = 0; i < m; ++i) {
        const double* row = m_values + i * n;
        double s = x[i];
        for (int k = 0; k < i; ++k) {
            s -= row[k] * x[k];
        }
        if (bound > std::fabs(row[i])) {
            x[i] = 0.0;
            ok = false;
            continue;
        }
        x[i] = s / row[i];
    }
    return ok;
}

bool KrxFullMatrix::SolveLowerTransposed(double* x, double tolerance) const {
    const int m = m_rows;
    const int n = m_columns;
    const double bound = std::max(1e-15, tolerance) * m_norm;
    bool ok = true;
    for (int i = m - 1; i >= 0; --i) {
        const double* row = m_values + i * n;
        if (bound > std::fabs(row[i])) {
            x[i] = 0.0;
            ok = false;
            continue;
        }
        x[i] /= row[i];
        const double xi = x[i];
        for (int k = 0; k < i; ++k) {
            x[k] -= xi * row[k];
        }
    }
    if (m_pivoted) {
        PermuteVector(x, m_perm, m, false);
    }
    return ok;
}

bool KrxFullMatrix::SolveTransposedTriangular(double* x, double tolerance) {
    const int n = m_columns;
    if (m_pivoted) {
        PermuteVector(x, m_perm, n, true);
    }
    const double bound = std::max(1e-15, tolerance) * m_norm;
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        const double* row = m_values + i * n;
        if (bound > std::fabs(row[i])) {
            x[i] = 0.0;
            ok = false;
            continue;
        }
        x[i] /= row[i];
        const double xi = x[i];
        for (int k = i + 1; k < n; ++k) {
            x[k] -= xi * row[k];
        }
    }
    return ok;
}

bool KrxFullMatrix::IsRankDeficient() const { return m_rank < std::min(m_rows, m_columns); }
