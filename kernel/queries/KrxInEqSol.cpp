/*
 * Finds the x whose penalised coordinates have the least length under equalities, lower-limited
 * rows and rows limited on both sides, by a dual active-set method. Solve pivots the equalities
 * first, then keeps adding a violated row and removing rows whose multiplier turned negative until
 * no violation is left. Column operations keep the active rows triangular and are applied to the
 * waiting rows too. For active rows m_value holds solved coordinates, for waiting rows the
 * residual (limit minus row times solution). Ordering, rows, pivots and values must therefore
 * change together. BackTransform finally replays the logged operations.
 */
#include "kernel/queries/KrxInEqSol.h"
#include "kernel/primitives/KrxFinite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/HevKrNumberText.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

// A row with less than this length beyond the factor counts as linearly dependent on the rows
// already in it.
constexpr double kSmallRow = 1e-5;
// Smallest diagonal that is divided by, and the relative share below which a pivot counts as zero.
constexpr double kTiny = 1e-15;
// Largest change of a limit accepted to make dependent rows agree; beyond it the system counts as
// inconsistent.
constexpr double kMaxAdjust = 1e-3;
// A free part below this share of a row's norm counts as none: the row then
// pivots on the penalised columns.
constexpr double kFreeShare = 1e-10;

}  // namespace

// The test matrix is owned through a raw pointer and freed in the destructor; Removal resizes it
// for each round of tests.
KrxInEqSol::KrxInEqSol() : m_testRows(new KrxFullMatrix()) {}

KrxInEqSol::~KrxInEqSol() { delete m_testRows; }

void KrxInEqSol::Reset() {
    m_status = 0;
    m_n = m_k = m_m = m_a = 0;
    m_rank = m_active = m_used = 0;
    m_removalCount = m_searchCount = 0;
    m_switched.clear();
    m_fixed.clear();
    m_ordering.clear();
    m_adjusted.clear();
}

// The two-sided rows are the last m_a inequalities. Example: with m_k = 2, m_m = 5 and m_a = 2,
// ids 5 and 6 map to 0 and 1, while id 4 gives -1.
int KrxInEqSol::TwoSidedIndex(int id) const {
    if (id < m_k) {
        return -1;
    }
    const int j = id - m_k;
    return j >= m_m - m_a ? j - (m_m - m_a) : -1;
}

// Lower limit minus upper limit, so it is negative for a proper interval. For a row with residual
// r, Width - r is the residual of its opposite side, whichever side is current.
double KrxInEqSol::Width(int t) const { return m_limit[m_k + m_m - m_a + t] - m_upper[t]; }

// A switched row is stored negated, which turns row * x <= upper into -row * x >= -upper; hence
// the negated upper limit.
double KrxInEqSol::CurrentLimit(int id) const {
    const int t = TwoSidedIndex(id);
    if (t >= 0 && m_switched[t]) {
        return -m_upper[t];
    }
    return m_limit[id];
}

// Lowers the current limit by delta. For a switched row that limit is -m_upper, so the upper value
// has to rise by the same amount.
void KrxInEqSol::ShiftCurrentLimit(int id, double delta) {
    const int t = TwoSidedIndex(id);
    if (t >= 0 && m_switched[t]) {
        m_upper[t] += delta;
    } else {
        m_limit[id] -= delta;
    }
}

bool KrxInEqSol::IsFixed(int j) const {
    const std::size_t id = static_cast<std::size_t>(m_k) + static_cast<std::size_t>(j);
    return j >= 0 && j < m_m && id < m_fixed.size() && m_fixed[id] != 0;
}

bool KrxInEqSol::IsUpperSideActive(int t) const {
    return t >= 0 && t < static_cast<int>(m_switched.size()) && m_switched[t] != 0;
}

// Rows fixed by Dependence are flagged besides the active ones, but the return value counts only
// the active block behind the equalities. The buffer needs m_m entries; with a null pointer only
// the count is given.
int KrxInEqSol::GetActiveFlags(unsigned char* out) const {
    const int count = std::max(m_active - m_rank, 0);
    if (out != nullptr) {
        for (int j = 0; j < m_m; ++j) {
            out[j] = IsFixed(j) ? 1 : 0;
        }
        for (int p = m_rank; p < m_active; ++p) {
            out[m_ordering[p] - m_k] = 1;
        }
    }
    return count;
}

int KrxInEqSol::GetActiveFlags(char* out) const {
    return GetActiveFlags(reinterpret_cast<unsigned char*>(out));
}

// Holds squared lengths over the columns without a pivot, that is, what each waiting row still has
// beyond the factor. It must run after any change of the active set, because the choice of the
// next row and the dependence test read these values.
void KrxInEqSol::ComputeNorms() {
    for (int p = m_active; p < m_used; ++p) {
        const int id = m_ordering[p];
        const double* row = Row(id);
        double full = 0.0, part = 0.0;
        for (int c = 0; c < m_n; ++c) {
            if (m_factor.pivoted[c]) {
                continue;
            }
            const double v = row[c] * row[c];
            full += v;
            if (m_factor.free[c]) {
                part += v;
            }
        }
        m_factor.norm[id] = full;
        m_factor.freeNorm[id] = part;
    }
}

// Takes row `id` (at position m_active) into the factor: pivot column, the
// reflection and shears applied to every row not yet in the factor and to
// the transform. Returns the diagonal, or NaN when no column is left.
double KrxInEqSol::Pivot(int id) {
    double* row = Row(id);
    m_cols.clear();
    m_shear.clear();
    double full = 0.0, part = 0.0;
    for (int c = 0; c < m_n; ++c) {
        if (m_factor.pivoted[c]) {
            continue;
        }
        full += row[c] * row[c];
        if (m_factor.free[c]) {
            part += row[c] * row[c];
        }
    }
    bool anyFree = false, anyPenalised = false;
    for (int c = 0; c < m_n; ++c) {
        if (!m_factor.pivoted[c]) {
            (m_factor.free[c] ? anyFree : anyPenalised) = true;
        }
    }
    if (!anyFree && !anyPenalised) {
        return std::nan("");
    }
    // Free columns cost nothing and are used first. The row goes to the penalised ones only when
    // its free part is at most 1e-10 of its length, or when no free column is left.
    const bool onFree = anyFree && (std::sqrt(part) > kFreeShare * std::sqrt(full) || !anyPenalised);
    for (int c = 0; c < m_n; ++c) {
        if (m_factor.pivoted[c]) {
            continue;
        }
        if (m_factor.free[c] == (onFree ? 1 : 0)) {
            m_cols.push_back(c);
        } else if (onFree) {
            // With a free pivot the row's penalised entries are cleared by shears that change only
            // the free coordinate, so the penalised length being minimised is not distorted. A
            // reflection across both kinds would mix them.
            m_shear.push_back(c);
        } else {
            // A free part this small is rounding: dropped so that free and
            // penalised coordinates never mix.
            row[c] = 0.0;
        }
    }
    // Sums the squared lengths of the rows taken in during this solve. A removal does not reduce
    // it, so the thresholds derived from it never shrink within a solve.
    m_factor.running += full;
    // Every row that is not in the factor.
    m_pointers.clear();
    // The row must already stand at position m_active; the rows behind it receive the same column
    // operations, or their residuals and later pivots would refer to different coordinates.
    for (int p = m_active + 1; p < m_used; ++p) {
        m_pointers.push_back(Row(m_ordering[p]));
    }
    const std::size_t colCount = m_cols.size();
    const std::size_t shearCount = m_shear.size();
    m_work.resize(colCount + shearCount);
    double tau = 0.0;
    const double beta = KrxInEqPivotStep(row, m_pointers.data(), static_cast<int>(m_pointers.size()),
                                         m_cols.data(), static_cast<int>(colCount), m_shear.data(),
                                         static_cast<int>(shearCount), kTiny * std::sqrt(m_factor.running), &tau,
                                         m_work.data(), m_work.data() + colCount);
    // The log is what allows x to be recovered, so every operation applied to the rows must be
    // recorded in the order of its use. The shears follow the reflection because they work with
    // its pivot column.
    if (tau != 0.0) {
        LogReflection(m_cols.data(), static_cast<int>(colCount), tau, m_work.data());
        if (shearCount > 0) {
            LogShears(m_cols[0], m_shear.data(), static_cast<int>(shearCount), m_work.data() + colCount);
        }
    }
    // A negligible row got no reflection: what it has beyond its pivot is
    // rounding and is dropped to keep the factor triangular.
    for (std::size_t i = 1; i < m_cols.size(); ++i) {
        row[m_cols[i]] = 0.0;
    }
    for (int c : m_shear) {
        row[c] = 0.0;
    }
    // The active count is not raised here: the caller first runs ForwardStep at this position and
    // then increments it.
    m_factor.pivot[m_active] = m_cols[0];
    m_factor.pivoted[m_cols[0]] = 1;
    return beta;
}

// Solves the coordinate of the row at this position and takes its share out of every later row,
// which turns their values into residuals against the extended solution. Example: residual 6 with
// diagonal 2 gives y = 3, and a later row with 0.5 in that column loses 1.5.
void KrxInEqSol::ForwardStep(int position) {
    const int id = m_ordering[position];
    const int column = m_factor.pivot[position];
    const double diagonal = Row(id)[column];
    const double y = std::fabs(diagonal) > kTiny ? m_value[id] / diagonal : 0.0;
    m_value[id] = y;
    for (int q = position + 1; q < m_used; ++q) {
        const int other = m_ordering[q];
        m_value[other] -= Row(other)[column] * y;
    }
}

// Needed after limits have moved. Active rows hold solved coordinates instead of residuals, so all
// values are reloaded from the limits before the forward steps run again in order. The rows
// themselves are already transformed and stay as they are.
void KrxInEqSol::RecomputeAll() {
    for (int p = 0; p < m_used; ++p) {
        const int id = m_ordering[p];
        m_value[id] = CurrentLimit(id);
    }
    for (int p = 0; p < m_active; ++p) {
        ForwardStep(p);
    }
}

void KrxInEqSol::MovePosition(int from, int to) { std::swap(m_ordering[from], m_ordering[to]); }

// Solves the transposed triangular system for the multipliers and returns the position of the most
// negative one that may leave, or -1. With tests, the rows tried by Removal are treated as if they
// stood behind the active block.
int KrxInEqSol::Multipliers(bool withTests) {
    const int count = m_active;
    const int tests = withTests ? m_testAccepted : 0;
    m_work.assign(static_cast<std::size_t>(count + tests), 0.0);
    double* b = m_work.data();
    for (int i = 0; i < count; ++i) {
        // The cost is the length of the penalised coordinates alone, so a free pivot contributes
        // nothing to the right-hand side.
        b[i] = m_factor.free[m_factor.pivot[i]] ? 0.0 : m_value[m_ordering[i]];
    }
    const int e = m_testRows->GetColumnCount();
    for (int t = 0; t < tests; ++t) {
        b[count + t] = t < m_testFree ? 0.0 : m_testValues[t];
    }
    double norm = 0.0;
    for (int i = 0; i < count + tests; ++i) {
        norm += b[i] * b[i];
    }
    norm = std::sqrt(norm);
    std::vector<double> bCopy;
    if (m_trace) {
        bCopy.assign(b, b + count + tests);
    }
    // With no penalised length there is no cost to lower, so no row needs to leave.
    if (norm < m_tolerance) {
        return -1;
    }
    const double t = m_tolerance;
    bool singular = false;
    if (tests > 0) {
        const double* rows = m_testRows->GetData();
        double* lt = b + count;
        // Test rows come last in the stacked triangle, so the back substitution starts with them.
        // A negligible diagonal gets multiplier 0 instead of a division.
        for (int i = tests - 1; i >= 0; --i) {
            const double lii = rows[static_cast<std::size_t>(i) * e + i];
            if (std::fabs(lii) < t || lii == 0.0) {
                lt[i] = 0.0;
                singular = true;
                continue;
            }
            lt[i] /= lii;
            for (int c = 0; c < i; ++c) {
                lt[c] -= lt[i] * rows[static_cast<std::size_t>(i) * e + c];
            }
        }
        // The test rows also have entries in the active pivot columns, and these must be taken off
        // before the active multipliers are solved.
        for (int q = 0; q < tests; ++q) {
            const double* row = Row(m_testIds[m_testOrder[q]]);
            for (int i = 0; i < count; ++i) {
                b[i] -= row[m_factor.pivot[i]] * lt[q];
            }
        }
    }
    const double bound = tests > 0 ? t : kTiny * std::sqrt(m_factor.running);
    for (int i = count - 1; i >= 0; --i) {
        const double* row = Row(m_ordering[i]);
        const double lii = row[m_factor.pivot[i]];
        if (std::fabs(lii) < bound || lii == 0.0) {
            b[i] = 0.0;
            singular = true;
            continue;
        }
        b[i] /= lii;
        for (int c = 0; c < i; ++c) {
            b[c] -= b[i] * row[m_factor.pivot[c]];
        }
    }
    if (m_trace && singular) {
        HevKrFprintfC(stdout, "\n SINGULAR I ");
    }
    // The threshold grows with the solution's length so that rounding does not trigger a removal.
    // Example: norm 3, m_w 2 and t = 2e-12 give -(1.5 + 1) * 2e-12 = -5e-12.
    const double theta = -(norm / (m_w > 0.0 ? m_w : 1.0) + 1.0) * t;
    double mu = -0.9 * t;
    int removal = -1;
    for (int i = 0; i < count; ++i) {
        const int id = m_ordering[i];
        // An equality may have a multiplier of either sign, and fixed rows were tied together by
        // adjusted limits, so neither is offered for removal.
        if (IsEquality(id) || m_fixed[id]) {
            continue;
        }
        if (b[i] < theta && b[i] < mu) {
            mu = b[i];
            removal = i;
        }
    }
    if (m_trace) {
        HevKrFprintfC(stdout, "\n\n Lagrange Multipliers:  ");
        for (int i = 0; i < count + tests; ++i) {
            HevKrFprintfC(stdout, "  %f ", b[i]);
            if (i < count && m_fixed[m_ordering[i]]) {
                HevKrFprintfC(stdout, " fixed ");
            }
        }
        HevKrFprintfC(stdout, "\n and iX:                ");
        for (double v : bCopy) {
            HevKrFprintfC(stdout, "  %f ", v);
        }
    }
    return mu <= -t ? removal : -1;
}

// Removes active position ri: the rows behind it move up one position, the
// triangular shape is restored by rotations of adjacent pivot columns (a
// shear where a free and a penalised column meet), and the removed row ends
// as the first inactive one with its residual. Returns its id.
int KrxInEqSol::RemoveOne(int ri) {
    const int count = m_active;
    const int removed = m_ordering[ri];
    // The solved coordinates are kept by position in y during the exchange, since the ordering,
    // and for mixed columns the pivots too, change underneath them.
    std::vector<double> y(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        y[j] = m_value[m_ordering[j]];
    }
    for (int j = ri; j < count - 1; ++j) {
        m_ordering[j] = m_ordering[j + 1];
    }
    m_ordering[count - 1] = removed;
    // After the shift each row behind the gap has one entry too many, in the pivot column of the
    // next position; each pass clears one of them.
    for (int j = ri; j < count - 1; ++j) {
        const int p = m_factor.pivot[j];
        const int q = m_factor.pivot[j + 1];
        double* row = Row(m_ordering[j]);
        const double a = row[p];
        const double b = row[q];
        m_pointers.clear();
        for (int k = j + 1; k < m_used; ++k) {
            m_pointers.push_back(Row(m_ordering[k]));
        }
        if (m_factor.free[p] == m_factor.free[q]) {
            double c = 1.0, s = 0.0;
            if (std::fabs(b) >= 1e-30) {
                // Dividing by the larger entry keeps the ratio at most 1 and avoids overflow.
                // Example: a = 3, b = 4 gives ratio 0.75, s = 0.8, c = 0.6 and a new diagonal of
                // 5.
                if (std::fabs(b) > std::fabs(a)) {
                    const double ratio = a / b;
                    s = 1.0 / std::sqrt(1.0 + ratio * ratio);
                    if (b < 0.0) {
                        s = -s;
                    }
                    c = s * ratio;
                } else {
                    const double ratio = b / a;
                    c = 1.0 / std::sqrt(1.0 + ratio * ratio);
                    if (a < 0.0) {
                        c = -c;
                    }
                    s = c * ratio;
                }
            }
            row[p] = c * a + s * b;
            row[q] = 0.0;
            LogRotation(p, q, c, s);
            for (double* other : m_pointers) {
                const double u = other[p];
                const double v = other[q];
                other[p] = c * u + s * v;
                other[q] = -s * u + c * v;
            }
            // The coordinates turn with the columns, so the product of each row with y is
            // unchanged and the remaining active rows stay exactly met.
            const double yp = y[j], yq = y[j + 1];
            y[j] = c * yp + s * yq;
            y[j + 1] = -s * yp + c * yq;
        } else {
            // A free and a penalised column: the row pivots on the free one
            // while it has a free part, the penalised column taking a
            // multiple of the free one (only the free coordinate changes);
            // otherwise it pivots on the penalised column and its rounding
            // in the free one is dropped.
            const int fc = m_factor.free[p] ? p : q;
            const int pc = m_factor.free[p] ? q : p;
            const int fi = m_factor.free[p] ? j : j + 1;
            const int pi = m_factor.free[p] ? j + 1 : j;
            const double fa = row[fc];
            const double pa = row[pc];
            int pivotColumn;
            if (pa == 0.0 || std::fabs(fa) > kFreeShare * std::fabs(pa)) {
                // Example: fa = 2, pa = 1 and coordinates 3 (free) and 4 (penalised) give alpha =
                // 0.5. The free coordinate becomes 5, and the row's product stays 2 * 3 + 1 * 4 =
                // 2 * 5 = 10.
                const double alpha = pa != 0.0 ? pa / fa : 0.0;
                row[pc] = 0.0;
                if (alpha != 0.0) {
                    for (double* other : m_pointers) {
                        other[pc] -= alpha * other[fc];
                    }
                    LogShears(fc, &pc, 1, &alpha);
                }
                y[fi] += alpha * y[pi];
                pivotColumn = fc;
            } else {
                row[fc] = 0.0;
                pivotColumn = pc;
            }
            // The row may have kept the column that belonged to the next position; pivots and
            // coordinates are then swapped together.
            if (pivotColumn != m_factor.pivot[j]) {
                std::swap(m_factor.pivot[j], m_factor.pivot[j + 1]);
                std::swap(y[j], y[j + 1]);
            }
        }
    }
    for (int j = 0; j < count - 1; ++j) {
        m_value[m_ordering[j]] = y[j];
    }
    const int last = m_factor.pivot[count - 1];
    const double yLast = y[count - 1];
    // The row was met exactly, so giving up the last coordinate leaves just that term as its
    // residual: diagonal 2 and yLast 1.5 leave 3. The waiting rows get back their share in the
    // same way.
    m_value[removed] = Row(removed)[last] * yLast;
    for (int p = count; p < m_used; ++p) {
        const int id = m_ordering[p];
        m_value[id] += Row(id)[last] * yLast;
    }
    m_factor.pivoted[last] = 0;
    m_active = count - 1;
    ++m_removalCount;
    return removed;
}

// Removes rows until no multiplier asks for it. After each removal the rows taken out earlier in
// this call, and the pending candidate if there is one, are tried again, since they may be needed
// once another row is gone. The accepted ones enter the factor at the end.
int KrxInEqSol::Removal(int ri, int pending) {
    if (m_trace) {
        HevKrFprintfC(stdout, "\n RI = %d, EI = %d, _Q = %d ", ri, m_active - 1, 0);
    }
    std::vector<int> removed;
    m_testAccepted = 0;
    m_testIds.clear();
    while (ri >= 0) {
        if (m_trace) {
            HevKrFprintfC(stdout, "\n **** removal Index: %d", m_ordering[ri] - m_k);
        }
        const int id = RemoveOne(ri);
        // Copied before the new id is added to the list, so the row just taken out is not tested
        // against its own removal.
        m_testIds = removed;
        if (pending >= 0) {
            m_testIds.push_back(pending);
        }
        removed.push_back(id);
        m_testAccepted = 0;
        if (!m_testIds.empty()) {
            // Test rows over the free columns left, then the penalised ones.
            m_testColumns.clear();
            for (int c = 0; c < m_n; ++c) {
                if (!m_factor.pivoted[c] && m_factor.free[c]) {
                    m_testColumns.push_back(c);
                }
            }
            m_testFree = static_cast<int>(m_testColumns.size());
            for (int c = 0; c < m_n; ++c) {
                if (!m_factor.pivoted[c] && !m_factor.free[c]) {
                    m_testColumns.push_back(c);
                }
            }
            // One test row per id, reduced to the columns without a pivot. The active coordinates
            // are already accounted for in the residuals copied from m_value.
            const int kt = static_cast<int>(m_testIds.size());
            const int e = static_cast<int>(m_testColumns.size());
            m_testRows->ResetState();
            m_testRows->Resize(kt, e, false);
            m_testValues.resize(static_cast<std::size_t>(kt));
            m_testOrder.resize(static_cast<std::size_t>(kt));
            double* data = m_testRows->GetData();
            for (int q = 0; q < kt; ++q) {
                const double* row = Row(m_testIds[q]);
                for (int c = 0; c < e; ++c) {
                    data[static_cast<std::size_t>(q) * e + c] = row[m_testColumns[c]];
                }
                m_testValues[q] = m_value[m_testIds[q]];
            }
            if (e > 0) {
                m_testAccepted = m_search.Search(*m_testRows, m_testValues.data(),
                                                 m_testFree > 0 && m_testFree < e ? m_testFree : 0,
                                                 m_testOrder.data(), m_tolerance, m_trace);
                ++m_searchCount;
            }
            // The search pivots its first rows on the free columns (all of
            // them when no penalised column is left): those values cost
            // nothing in the multiplier rule.
            m_testFree = m_testFree >= e ? m_testAccepted : std::min(m_testFree, m_testAccepted);
            if (m_testAccepted > 0) {
                m_status = 1;
                if (m_trace && m_testAccepted > 1) {
                    HevKrFprintfC(stdout, "\n _NbTestRows = %d and NbReActivated = %d", kt, m_testAccepted);
                }
            }
        }
        // The multipliers now include the accepted test rows, so the next removal is judged as if
        // those rows were active again.
        ri = Multipliers(m_testAccepted > 0);
    }
    if (m_testAccepted > 0) {
        if (m_trace) {
            HevKrFprintfC(stdout, "\n OrderingA Reinstalled: ");
        }
        // The search worked on copies, so the real rows still have to be pivoted in. m_testOrder
        // gives the order in which they were accepted.
        for (int t = 0; t < m_testAccepted; ++t) {
            const int id = m_testIds[m_testOrder[t]];
            for (int p = m_active; p < m_used; ++p) {
                if (m_ordering[p] == id) {
                    MovePosition(p, m_active);
                    break;
                }
            }
            if (m_trace) {
                HevKrFprintfC(stdout, " %d  ", id - m_k);
            }
            // Without a column left the remaining rows stay outside with their residuals, and the
            // main loop can choose them again.
            if (std::isnan(Pivot(id))) {
                break;
            }
            ForwardStep(m_active);
            ++m_active;
        }
    }
    m_testAccepted = 0;
    ComputeNorms();
    return 0;
}

// The candidate at position m_active has (almost) nothing beyond the factor.
// -1 inconsistent, 1 trade against an active row (its position in m_work[0]
// as a double), 0 or 2 add as usual, 3 made consistent, not added.
int KrxInEqSol::Dependence(int position) {
    const int count = m_active;
    const int candidate = m_ordering[position];
    const double* cand = Row(candidate);
    std::vector<double> g(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        g[i] = cand[m_factor.pivot[i]];
    }
    std::vector<double> coef(g);
    // Writes the candidate as a combination of the active rows by back substitution; coef[i] is
    // the share of the row at position i.
    for (int i = count - 1; i >= 0; --i) {
        const double* row = Row(m_ordering[i]);
        const double lii = row[m_factor.pivot[i]];
        coef[i] = std::fabs(lii) > kTiny ? coef[i] / lii : 0.0;
        for (int c = 0; c < i; ++c) {
            coef[c] -= coef[i] * row[m_factor.pivot[c]];
        }
    }
    int trade = -1;
    double largest = m_tolerance;
    double positive = 0.0;
    for (int i = 0; i < count; ++i) {
        const int id = m_ordering[i];
        if (IsEquality(id) || m_fixed[id]) {
            continue;
        }
        // Only rows that may leave are counted. A positive share means that the row can give way
        // to the candidate; if there is none, the candidate works against the active rows and no
        // exchange can satisfy both.
        if (coef[i] > 0.0) {
            positive += coef[i] * coef[i];
        }
        if (coef[i] > largest) {
            largest = coef[i];
            trade = i;
        }
    }
    const double s = std::sqrt(m_factor.norm[candidate] + positive);
    // Enough positive share, or enough length of its own, means that an exchange or a plain
    // addition can work, so the limits need no adjustment.
    if (s >= kSmallRow) {
        m_work.assign(1, static_cast<double>(trade));
        return trade >= 0 ? 1 : 0;
    }
    // Least-squares residual of the limits over the stacked rows.
    std::vector<double> delta(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        delta[i] = CurrentLimit(m_ordering[i]);
    }
    delta[count] = CurrentLimit(candidate);
    if (count > 0) {
        KrxFullMatrix stacked(count + 1, count);
        double* v = stacked.GetData();
        for (int i = 0; i < count; ++i) {
            const double* row = Row(m_ordering[i]);
            for (int c = 0; c < count; ++c) {
                v[static_cast<std::size_t>(i) * count + c] = c <= i ? row[m_factor.pivot[c]] : 0.0;
            }
        }
        for (int c = 0; c < count; ++c) {
            v[static_cast<std::size_t>(count) * count + c] = g[c];
        }
        // Projects the limits onto what the stacked rows cannot reproduce: the first count entries
        // of Q^T d are the reachable part and are zeroed. Taking the remainder off the limits
        // makes the equations agree.
        stacked.FactorQR(false);
        stacked.ApplyQTransposed(delta.data(), 1);
        std::fill(delta.begin(), delta.begin() + count, 0.0);
        stacked.ApplyQ(delta.data(), 1);
    }
    // Measures how close the candidate is to having no positive share. With positive = 0 it is 1
    // and the full correction applies; with positive = 1e-15 it is 0.5 and the correction is
    // scaled by 0.5 / 0.99, about 0.505.
    const double h = 1e-15 / (1e-15 + positive);
    if (h <= 0.99) {
        for (double& d : delta) {
            d *= h / 0.99;
        }
    }
    for (double d : delta) {
        // The negated test also rejects a NaN. Nothing has been shifted yet, so a rejection leaves
        // the limits as they were.
        if (!(std::fabs(d) <= kMaxAdjust)) {
            return -1;
        }
    }
    if (m_trace) {
        HevKrFprintfC(stdout, "\n\n LINEAR DEPENDENCE: ADJUST CST-LIMITS");
    }
    for (int i = 0; i < count; ++i) {
        ShiftCurrentLimit(m_ordering[i], delta[i]);
    }
    ShiftCurrentLimit(candidate, delta[count]);
    if (h > 0.99) {
        for (int i = 0; i < count; ++i) {
            const int id = m_ordering[i];
            // Rows that took a real part in the conflict are pinned: they hold the candidate at
            // its limit, and letting one go would bring the conflict back.
            if (!IsEquality(id) && std::fabs(delta[i]) > 1e-6 * std::fabs(delta[count])) {
                m_fixed[id] = 1;
            }
        }
    }
    RecomputeAll();
    if (h > 0.99) {
        // The candidate is met through the pinned rows and stays outside the factor. The strongly
        // negative residual keeps it from being chosen again, and moving the opposite limit away
        // by twice m_w does the same for its other side.
        m_value[candidate] = -m_w;
        const int t = TwoSidedIndex(candidate);
        if (t >= 0) {
            if (m_switched[t]) {
                m_limit[candidate] -= 2.0 * m_w;
            } else {
                m_upper[t] += 2.0 * m_w;
            }
        }
        return 3;
    }
    return 2;
}

void KrxInEqSol::LogReflection(const int* cols, int count, double tau, const double* vector) {
    // The fields are kind, p, q, offset, count, c and s. Kind 0 keeps tau in c, kind 1 its pivot
    // in p, and kind 2 needs no entries in the shared column and value arrays.
    m_factor.steps.push_back({0, 0, 0, static_cast<int>(m_factor.stepColumns.size()), count, tau, 0.0});
    m_factor.stepColumns.insert(m_factor.stepColumns.end(), cols, cols + count);
    m_factor.stepValues.insert(m_factor.stepValues.end(), vector, vector + count);
}

void KrxInEqSol::LogShears(int pivot, const int* cols, int count, const double* alphas) {
    m_factor.steps.push_back({1, pivot, 0, static_cast<int>(m_factor.stepColumns.size()), count, 0.0, 0.0});
    m_factor.stepColumns.insert(m_factor.stepColumns.end(), cols, cols + count);
    m_factor.stepValues.insert(m_factor.stepValues.end(), alphas, alphas + count);
}

void KrxInEqSol::LogRotation(int p, int q, double c, double s) {
    m_factor.steps.push_back({2, p, q, 0, 0, c, s});
}

// x = G_1 ... G_k y, y holding the active values at their pivot columns.
void KrxInEqSol::BackTransform(double* x) {
    // Columns without a pivot stay 0, which gives the shortest solution among those that meet the
    // active rows.
    std::fill(x, x + m_n, 0.0);
    for (int p = 0; p < m_active; ++p) {
        x[m_factor.pivot[p]] = m_value[m_ordering[p]];
    }
    // The last operation on the columns is the first to be undone on the solution, hence the
    // reverse walk.
    for (auto it = m_factor.steps.rbegin(); it != m_factor.steps.rend(); ++it) {
        const KrxInEqSolStep& op = *it;
        const int* cols = m_factor.stepColumns.data() + op.offset;
        const double* values = m_factor.stepValues.data() + op.offset;
        if (op.kind == 0) {
            double d = 0.0;
            for (int i = 0; i < op.count; ++i) {
                d += values[i] * x[cols[i]];
            }
            d *= op.c;
            for (int i = 0; i < op.count; ++i) {
                x[cols[i]] -= d * values[i];
            }
        } else if (op.kind == 1) {
            // G = I - alpha e_p e_s^T for each shear.
            double d = 0.0;
            for (int i = 0; i < op.count; ++i) {
                d += values[i] * x[cols[i]];
            }
            x[op.p] -= d;
        } else {
            // The signs of s are opposite to those used on the rows: the rows were multiplied by
            // the rotation from the right, the solution takes it from the left.
            const double u = x[op.p];
            const double v = x[op.q];
            x[op.p] = op.c * u - op.s * v;
            x[op.q] = op.s * u + op.c * v;
        }
    }
}

// Returns the number of active inequalities, or -1 when the system is inconsistent, holds values
// that are not finite, or does not settle. The matrices are copied, so the caller's data stay
// untouched. The first freeCount columns are free; 0 or n leaves every column penalised.
int KrxInEqSol::Solve(const KrxFullMatrix* equalities, const double* equalityRhs,
                      const KrxFullMatrix* inequalities, const double* limits, int twoSidedCount, int freeCount,
                      double* x, bool trace) {
    m_status = 0;
    m_trace = trace;
    m_removalCount = 0;
    m_searchCount = 0;
    m_k = equalities != nullptr ? equalities->GetRowCount() : 0;
    m_m = inequalities != nullptr ? inequalities->GetRowCount() : 0;
    m_n = 0;
    if (equalities != nullptr) {
        m_n = equalities->GetColumnCount();
    }
    if (inequalities != nullptr && (m_n == 0 || m_k == 0)) {
        m_n = std::max(m_n, inequalities->GetColumnCount());
    }
    // A mismatch of the column counts ends here, before x is written.
    if (m_k > 0 && m_m > 0 && equalities->GetColumnCount() != inequalities->GetColumnCount()) {
        m_active = m_rank = 0;
        m_m = 0;
        return -1;
    }
    m_a = std::max(0, std::min(twoSidedCount, m_m));
    m_active = 0;
    m_rank = 0;
    m_used = 0;
    m_factor.running = 0.0;
    const int n = m_n;
    const int total = m_k + m_m;
    m_factor.rows.assign(static_cast<std::size_t>(total) * n, 0.0);
    m_factor.steps.clear();
    m_factor.stepColumns.clear();
    m_factor.stepValues.clear();
    if (m_k > 0) {
        std::copy(equalities->GetData(), equalities->GetData() + static_cast<std::size_t>(m_k) * n, m_factor.rows.begin());
    }
    if (m_m > 0) {
        std::copy(inequalities->GetData(), inequalities->GetData() + static_cast<std::size_t>(m_m) * n,
                  m_factor.rows.begin() + static_cast<std::ptrdiff_t>(m_k) * n);
    }
    m_ordering.assign(static_cast<std::size_t>(total), 0);
    m_value.assign(static_cast<std::size_t>(total), 0.0);
    m_limit.assign(static_cast<std::size_t>(total), 0.0);
    m_upper.assign(static_cast<std::size_t>(m_a), 0.0);
    m_switched.assign(static_cast<std::size_t>(m_a), 0);
    m_fixed.assign(static_cast<std::size_t>(total), 0);
    m_factor.pivot.assign(static_cast<std::size_t>(std::max(total, 1)), 0);
    m_factor.pivoted.assign(static_cast<std::size_t>(n), 0);
    m_factor.free.assign(static_cast<std::size_t>(n), 0);
    m_factor.norm.assign(static_cast<std::size_t>(total), 0.0);
    m_factor.freeNorm.assign(static_cast<std::size_t>(total), 0.0);
    for (int i = 0; i < m_k; ++i) {
        m_limit[i] = equalityRhs[i];
    }
    for (int j = 0; j < m_m; ++j) {
        m_limit[m_k + j] = limits[j];
    }
    // The upper limits follow the m_m lower ones. Example: five inequalities, two of them
    // two-sided, need seven limits, and limits[5] and limits[6] belong to rows 3 and 4.
    for (int t = 0; t < m_a; ++t) {
        m_upper[t] = limits[m_m + t];
    }
    // Common exit for failures from here on: x is zeroed and the active block is cut back to the
    // equalities, so the count of active inequalities reads 0.
    auto fail = [&]() {
        std::fill(x, x + n, 0.0);
        m_active = m_rank;
        return -1;
    };
    if (n < 1) {
        // Rows without coefficients: 0 = beq and 0 >= d must hold as they are.
        for (int i = 0; i < m_k; ++i) {
            if (!(std::fabs(m_limit[i]) <= kMaxAdjust)) {
                return -1;
            }
        }
        for (int j = 0; j < m_m; ++j) {
            if (!(m_limit[m_k + j] <= kMaxAdjust)) {
                return -1;
            }
        }
        for (int t = 0; t < m_a; ++t) {
            if (!(m_upper[t] >= -kMaxAdjust)) {
                return -1;
            }
        }
        return 0;
    }
    if (!KrxAllFinite(m_factor.rows.data(), static_cast<std::size_t>(total) * n) ||
        !KrxAllFinite(m_limit.data(), m_limit.size()) || !KrxAllFinite(m_upper.data(), m_upper.size())) {
        return fail();
    }
    if (freeCount > 0 && freeCount < n) {
        for (int c = 0; c < freeCount; ++c) {
            m_factor.free[c] = 1;
        }
    }

    // Equalities: the row with the largest part beyond the factor first; a
    // row with (almost) nothing left is dependent and must agree with the
    // others to 1e-3.
    std::vector<int> remaining;
    for (int i = 0; i < m_k; ++i) {
        remaining.push_back(i);
    }
    while (!remaining.empty()) {
        int best = -1;
        double bestNorm = -1.0;
        for (std::size_t r = 0; r < remaining.size(); ++r) {
            const double* row = Row(remaining[r]);
            double s = 0.0;
            for (int c = 0; c < n; ++c) {
                if (!m_factor.pivoted[c]) {
                    s += row[c] * row[c];
                }
            }
            if (s > bestNorm) {
                bestNorm = s;
                best = static_cast<int>(r);
            }
        }
        // The largest remainder is already negligible, so the same holds for all the others. They
        // do not enter the factor, and m_rank counts only the independent equalities.
        if (std::sqrt(bestNorm) < kSmallRow) {
            for (int id : remaining) {
                const double* row = Row(id);
                double r = m_limit[id];
                for (int p = 0; p < m_active; ++p) {
                    r -= row[m_factor.pivot[p]] * m_value[m_ordering[p]];
                }
                if (!(std::fabs(r) <= kMaxAdjust)) {
                    return fail();
                }
                // Removes the small disagreement, so that the stored limit matches what the
                // independent rows imply.
                m_limit[id] -= r;
            }
            break;
        }
        const int id = remaining[best];
        remaining.erase(remaining.begin() + best);
        // The rows not yet in the factor: the other equalities and every
        // inequality, placed behind the active block for the step.
        m_ordering[m_active] = id;
        int used = m_active + 1;
        for (int other : remaining) {
            m_ordering[used++] = other;
        }
        // The inequalities must take part in every equality step, since they are later read in the
        // transformed columns.
        for (int j = 0; j < m_m; ++j) {
            m_ordering[used++] = m_k + j;
        }
        m_used = used;
        double r = m_limit[id];
        const double* row = Row(id);
        for (int p = 0; p < m_active; ++p) {
            r -= row[m_factor.pivot[p]] * m_value[m_ordering[p]];
        }
        if (std::isnan(Pivot(id))) {
            return fail();
        }
        const double diagonal = Row(id)[m_factor.pivot[m_active]];
        m_value[id] = std::fabs(diagonal) > kTiny ? r / diagonal : 0.0;
        m_fixed[id] = 1;
        ++m_active;
    }
    m_rank = m_active;
    m_used = m_rank + m_m;
    for (int j = 0; j < m_m; ++j) {
        m_ordering[m_rank + j] = m_k + j;
    }
    // The values of the inequalities were not carried along during the equality steps, so
    // everything is rebuilt from the limits before the search starts.
    RecomputeAll();
    ComputeNorms();
    double w2 = 0.0;
    for (int j = 0; j < m_m; ++j) {
        w2 += m_factor.norm[m_k + j];
    }
    // Overall size of the inequalities beyond the equalities. The tolerance follows it, so scaling
    // all the rows does not change which violations count.
    m_w = std::sqrt(w2);
    m_tolerance = m_w * 1e-12;

    // The first phase lasts while free columns remain unused and prefers rows that can be
    // satisfied with them, at no cost.
    bool phase = false;
    for (int c = 0; c < n; ++c) {
        if (m_factor.free[c] && !m_factor.pivoted[c]) {
            phase = true;
        }
    }
    const double t = m_tolerance;
    // Bound against cycling. Example: 10 inequalities and 4 columns allow 50 * 14 + 100 = 800
    // passes.
    const long long limit = 50LL * (m_m + n) + 100;
    long long iteration = 0;
    bool success = false;
    while (!success) {
        if (++iteration > limit) {
            return fail();
        }
        if (m_active - m_rank >= m_m) {
            break;
        }
        bool anyFree = false;
        for (int c = 0; c < n; ++c) {
            if (m_factor.free[c] && !m_factor.pivoted[c]) {
                anyFree = true;
                break;
            }
        }
        double best = 0.9 * t;
        double phaseMax = 0.9 * t;
        int candidate = -1;
        bool sideSwitch = false;
        for (int p = m_active; p < m_used; ++p) {
            const int id = m_ordering[p];
            const double r = m_value[id];
            const double pn = std::sqrt(m_factor.norm[id]);
            // The small addition keeps the division defined for a row with nothing left beyond the
            // factor.
            const double pp = (anyFree ? std::sqrt(m_factor.freeNorm[id]) : pn) + m_w * 1e-15;
            const int ts = TwoSidedIndex(id);
            const double width = ts >= 0 ? Width(ts) : 0.0;
            double q = pp;
            if (phase) {
                if (ts < 0 && r > t) {
                    phaseMax = std::max(phaseMax, r / pp);
                }
                if (ts >= 0 && -width > t) {
                    phaseMax = std::max(phaseMax, -r / pp);
                }
                // Penalises a small free part. With m_w = 1 and pn = 1, a free part of 1e-3 gives
                // about 1.001, but one of 1e-9 gives about 1001, so the second row ranks a
                // thousand times lower for the same violation.
                q = m_w * 1e-6 / pp + pn;
            }
            if (r > t && r / q > best) {
                candidate = p;
                best = r / q;
                sideSwitch = false;
            }
            // The opposite side of a two-sided row is violated when Width - r is positive.
            // Choosing it means that the row has to be negated before it enters.
            if (ts >= 0 && width - r > t && -r / q > best) {
                candidate = p;
                best = -r / q;
                sideSwitch = true;
            }
        }
        if (candidate < 0) {
            // Nothing qualified under the weighted measure although a violation is left, so the
            // selection is repeated with the plain one; the first phase does not come back.
            if (phase && phaseMax > t) {
                phase = false;
                continue;
            }
            break;
        }
        const int id = m_ordering[candidate];
        const int ts = TwoSidedIndex(id);
        if (m_trace) {
            HevKrFprintfC(stdout, "\n\n ADD INDEX = %d", id - m_k);
            if (ts >= 0) {
                HevKrFprintfC(stdout, m_switched[ts] ? " INDEX IS SHIFTED" : " INDEX IS NOT SHIFTED");
                if (sideSwitch) {
                    HevKrFprintfC(stdout, " BUT WILL SWITCH");
                }
            }
        }
        MovePosition(candidate, m_active);
        // Flag, residual and row signs must turn together. Example: limits 1 and 3 with row * x =
        // 5 have r = -4 and width -2, so the new residual is -2 + 4 = 2, the amount above the
        // upper limit.
        if (sideSwitch) {
            const double width = Width(ts);
            m_switched[ts] = m_switched[ts] ? 0 : 1;
            m_value[id] = width - m_value[id];
            double* row = Row(id);
            for (int c = 0; c < n; ++c) {
                row[c] = -row[c];
            }
        }
        if (std::sqrt(m_factor.norm[id]) < kSmallRow) {
            const int code = Dependence(m_active);
            if (code == -1) {
                if (m_trace) {
                    HevKrFprintfC(stdout, "\n\n NO REMOVAL INDEX, EMPTY!! ");
                }
                return fail();
            }
            if (code == 1) {
                // Read before Removal is called, because Multipliers reuses m_work.
                const int ri = static_cast<int>(m_work[0]);
                if (m_trace) {
                    HevKrFprintfC(stdout, "\n\n REMOVAL INDEX DUE TO LINEAR DEP = %d", m_ordering[ri] - m_k);
                }
                // Taking the row out gives the candidate a column to pivot on; as the pending row
                // it is tried within the same call.
                Removal(ri, id);
                continue;
            }
            if (code == 3) {
                // The active count was not raised, so the candidate remains among the waiting
                // rows.
                continue;
            }
        }
        if (std::isnan(Pivot(id))) {
            return fail();
        }
        ForwardStep(m_active);
        ++m_active;
        ComputeNorms();
        // A new row can turn the multipliers of older ones negative, so this check follows each
        // plain addition.
        const int ri = Multipliers(false);
        if (ri >= 0) {
            if (m_trace) {
                HevKrFprintfC(stdout, "\n\n REMOVAL INDEX IN MAIN LOOP = %d", m_ordering[ri] - m_k);
            }
            Removal(ri, -1);
        }
    }
    BackTransform(x);
    if (!KrxAllFinite(x, static_cast<std::size_t>(n))) {
        return fail();
    }
    if (m_trace) {
        HevKrFprintfC(stdout, "\n Old Local Solution: ");
        for (int i = 0; i < n; ++i) {
            HevKrFprintfC(stdout, " %f ", x[i]);
        }
    }
    // Has the same layout as the limits passed in, lower ones first, and shows the values actually
    // used after any shifts by Dependence.
    m_adjusted.assign(static_cast<std::size_t>(m_m + m_a), 0.0);
    for (int j = 0; j < m_m; ++j) {
        m_adjusted[j] = m_limit[m_k + j];
    }
    for (int tt = 0; tt < m_a; ++tt) {
        m_adjusted[m_m + tt] = m_upper[tt];
    }
    return m_active - m_rank;
}
