// The least-squares machinery of the four-sided blend's solving stages: the
// unknowns are corrections of the reference net's control points, the
// border of the net stays fixed, third differences of the net keep it fair,
// and every solved correction goes to the reference patch and, through the
// basis transfer matrices, to the output patch.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/linalg/KrxSparseMatrix.h"

void Krx4SideBlend::ComputeThirdDifferenceWeights(double t0, double t1, double t2, double t3, double x,
                                                  double* w) {
    const double s = 8.0 * x * std::cbrt((t1 - t0) * (t2 - t1) * (t3 - t2));
    const double a = (t1 - t0) * (t2 - t0) * ((t3 - t1) + (t2 - t0));
    const double b = (t2 - t1) * (t2 - t0) * (t3 - t1);
    const double c = (t3 - t2) * ((t3 - t1) + (t2 - t0)) * (t3 - t1);
    w[0] = -s / a;
    w[1] = s / b + s / a;
    w[2] = -s / b - s / c;
    w[3] = s / c;
}

namespace {

// Second-difference weights of t0 < t1 < t2 with factor y.
void SecondDifferenceWeights(double t0, double t1, double t2, double y, double* e) {
    const double h1 = t1 - t0;
    const double h2 = t2 - t1;
    e[0] = y / ((h1 + h2) * h1);
    e[1] = y / (h1 * h2);
    e[2] = y / ((h1 + h2) * h2);
}

void GrevilleOf(const KrxKnotVector& knots, std::vector<double>& g, double& spacing) {
    const int n = knots.GetNumberOfControlPoints();
    g.resize(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        g[static_cast<size_t>(i)] = knots.GetGrevilleAbscissa(i);
    }
    spacing = n > 1 ? (knots.GetLastKnot() - knots.GetFirstKnot()) / (n - 1) : 0.0;
}

}  // namespace

void Krx4SideBlend::BeginLayout(bool vectorForm) {
    m_vectorForm = vectorForm;
    m_nu = m_referenceKnotsU.GetNumberOfControlPoints();
    m_nv = m_referenceKnotsV.GetNumberOfControlPoints();
    GrevilleOf(m_referenceKnotsU, m_gu, m_du);
    GrevilleOf(m_referenceKnotsV, m_gv, m_dv);
    // The border of the net is fixed, every other control point free.
    const int per = vectorForm ? 1 : 3;
    m_fixed.assign(static_cast<size_t>(m_nu * m_nv * per), 0);
    for (int i = 0; i < m_nu; ++i) {
        for (int j = 0; j < m_nv; ++j) {
            if (i == 0 || j == 0 || i == m_nu - 1 || j == m_nv - 1) {
                for (int c = 0; c < per; ++c) {
                    m_fixed[static_cast<size_t>((i * m_nv + j) * per + c)] = 1;
                }
            }
        }
    }
}

void Krx4SideBlend::BeginSystem(int rows) {
    const int unknowns = m_nu * m_nv * (m_vectorForm ? 1 : 3);
    const int columns = m_vectorForm ? 3 : 1;
    m_rowCount = rows;
    m_nextRow = 0;
    // Room for the solution of every unknown and for the correction mapped
    // onto the output patch's rows.
    const size_t needed = static_cast<size_t>(std::max(rows, unknowns) * columns);
    if (m_rhs.size() < needed) {
        m_rhs.resize(needed);
    }
    std::fill(m_rhs.begin(), m_rhs.end(), 0.0);
    // The last system's values are zero but where its rows touched them:
    // those cleared, every value is zero in any layout.
    for (size_t r = 0; r < m_rowFirst.size(); ++r) {
        if (m_rowFirst[r] <= m_rowLast[r]) {
            double* row = m_systemValues.data() + r * static_cast<size_t>(m_systemColumns);
            std::fill(row + m_rowFirst[r], row + m_rowLast[r] + 1, 0.0);
        }
    }
    m_systemColumns = unknowns;
    m_systemValues.resize(static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(unknowns, 0)), 0.0);
    m_rowFirst.assign(static_cast<size_t>(std::max(rows, 0)), std::max(unknowns, 0));
    m_rowLast.assign(static_cast<size_t>(std::max(rows, 0)), -1);
}

KrxFullMatrix& Krx4SideBlend::SystemMatrix() {
    m_systemMatrix.ResetState();
    m_systemMatrix.Resize(m_rowCount, m_systemColumns, false);
    std::copy(m_systemValues.begin(),
              m_systemValues.begin() + static_cast<size_t>(m_rowCount) * static_cast<size_t>(m_systemColumns),
              m_systemMatrix.GetData());
    return m_systemMatrix;
}

void Krx4SideBlend::AddNetRow(const int* points, const double* coefficients, int count) {
    const int rows = m_vectorForm ? 1 : 3;
    if (m_nextRow + rows > m_rowCount) {
        return;
    }
    double current[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < count; ++k) {
        const int p = points[k];
        double q[4];
        m_referencePatch.GetControlPointRaw(p / m_nv, p % m_nv, q);
        for (int c = 0; c < 3; ++c) {
            current[c] += coefficients[k] * q[c];
        }
        if (m_vectorForm) {
            AddEntry(m_nextRow, p, coefficients[k]);
        } else {
            for (int c = 0; c < 3; ++c) {
                AddEntry(m_nextRow + c, 3 * p + c, coefficients[k]);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (m_vectorForm) {
            m_rhs[static_cast<size_t>(m_nextRow) * 3 + c] = -current[c];
        } else {
            m_rhs[static_cast<size_t>(m_nextRow + c)] = -current[c];
        }
    }
    m_nextRow += rows;
}

int Krx4SideBlend::FairingRowCount(int nu, int nv) {
    if (nu < 4 || nv < 4) {
        return 0;
    }
    return 4 * nu * nv - 6 * nu - 6 * nv + 4;
}

void Krx4SideBlend::AddFairingRows(double weight) {
    const int nu = m_nu;
    const int nv = m_nv;
    if (FairingRowCount(nu, nv) == 0) {
        return;
    }
    const double pu = std::cbrt(m_du);
    const double pv = std::cbrt(m_dv);
    double w[4];
    int idx[6];
    double coef[6];
    // Third differences along u.
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i + 3 < nu; ++i) {
            ComputeThirdDifferenceWeights(m_gu[i], m_gu[i + 1], m_gu[i + 2], m_gu[i + 3], weight * m_du, w);
            for (int k = 0; k < 4; ++k) {
                idx[k] = (i + k) * nv + j;
            }
            AddNetRow(idx, w, 4);
        }
    }
    // Third differences along v.
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j + 3 < nv; ++j) {
            ComputeThirdDifferenceWeights(m_gv[j], m_gv[j + 1], m_gv[j + 2], m_gv[j + 3], weight * m_dv, w);
            for (int k = 0; k < 4; ++k) {
                idx[k] = i * nv + j + k;
            }
            AddNetRow(idx, w, 4);
        }
    }
    // Mixed: a second difference in v, differenced once in u.
    const double wv = std::sqrt(3.0) * weight * pu * pv * pv;
    for (int i = 0; i + 1 < nu; ++i) {
        const double f = 1.0 / std::pow(m_gu[i + 1] - m_gu[i], 2.0 / 3.0);
        for (int j = 0; j + 2 < nv; ++j) {
            const double h1 = m_gv[j + 1] - m_gv[j];
            const double h2 = m_gv[j + 2] - m_gv[j + 1];
            double e[3];
            SecondDifferenceWeights(m_gv[j], m_gv[j + 1], m_gv[j + 2], 2.0 * wv * std::cbrt(h1 * h2), e);
            for (int k = 0; k < 3; ++k) {
                const double sign = k == 1 ? 1.0 : -1.0;
                idx[k] = i * nv + j + k;
                coef[k] = sign * f * e[k];
                idx[3 + k] = (i + 1) * nv + j + k;
                coef[3 + k] = -sign * f * e[k];
            }
            AddNetRow(idx, coef, 6);
        }
    }
    // Mixed: a second difference in u, differenced once in v.
    const double wu = std::sqrt(3.0) * weight * pu * pu * pv;
    for (int j = 0; j + 1 < nv; ++j) {
        const double f = 1.0 / std::pow(m_gv[j + 1] - m_gv[j], 2.0 / 3.0);
        for (int i = 0; i + 2 < nu; ++i) {
            const double h1 = m_gu[i + 1] - m_gu[i];
            const double h2 = m_gu[i + 2] - m_gu[i + 1];
            double e[3];
            SecondDifferenceWeights(m_gu[i], m_gu[i + 1], m_gu[i + 2], 2.0 * wu * std::cbrt(h1 * h2), e);
            for (int k = 0; k < 3; ++k) {
                const double sign = k == 1 ? 1.0 : -1.0;
                idx[k] = (i + k) * nv + j;
                coef[k] = sign * f * e[k];
                idx[3 + k] = (i + k) * nv + j + 1;
                coef[3 + k] = -sign * f * e[k];
            }
            AddNetRow(idx, coef, 6);
        }
    }
}

void Krx4SideBlend::AddNaturalBoundaryRows(int side, double factor) {
    const int nu = m_nu;
    const int nv = m_nv;
    if (nu < 3 || nv < 3) {
        return;
    }
    int idx[3];
    double e[3];
    double coef[3];
    if (side == 0 || side == 1) {
        const double d = factor * m_du;
        const int first = side == 0 ? 0 : nu - 3;
        for (int j = 1; j + 1 < nv; ++j) {
            const double t = m_gv[j] / m_gv[nv - 1];
            SecondDifferenceWeights(m_gu[first], m_gu[first + 1], m_gu[first + 2], 2.0 * t * (1.0 - t) * d, e);
            for (int k = 0; k < 3; ++k) {
                idx[k] = (first + k) * nv + j;
                coef[k] = k == 1 ? e[k] : -e[k];
            }
            AddNetRow(idx, coef, 3);
        }
    } else {
        const double d = factor * m_dv;
        const int first = side == 2 ? 0 : nv - 3;
        for (int i = 1; i + 1 < nu; ++i) {
            const double t = m_gu[i] / m_gu[nu - 1];
            SecondDifferenceWeights(m_gv[first], m_gv[first + 1], m_gv[first + 2], 2.0 * t * (1.0 - t) * d, e);
            for (int k = 0; k < 3; ++k) {
                idx[k] = i * nv + first + k;
                coef[k] = k == 1 ? e[k] : -e[k];
            }
            AddNetRow(idx, coef, 3);
        }
    }
}

namespace {

// The free entries of the built rows, row by row: the rows without a free
// coefficient are left out (they bear on no unknown), as the dense solve
// drops them.
struct FreeRows {
    std::vector<int> start;   // per kept row, its first entry; one past the last at the end
    std::vector<int> column;  // the free unknown's index, rising along a row
    std::vector<double> value;
    std::vector<int> source;  // the kept row's index in the system
    // Per kept row, its first run of consecutive free unknowns (one past
    // the last at the end); per run, its first entry and its length.
    std::vector<int> runStart;
    std::vector<int> runEntry;
    std::vector<int> runLength;
};

// The free rows of a row-major system of n columns, each row read over
// the columns `within` gives it (first and last; all of them unless it
// narrows them).
template <typename Within>
void GatherFreeRowsOver(const double* a, int n, int m, Within within, const std::vector<int>& index, FreeRows& rows) {
    rows.start.clear();
    rows.column.clear();
    rows.value.clear();
    rows.source.clear();
    rows.runStart.clear();
    rows.runEntry.clear();
    rows.runLength.clear();
    for (int i = 0; i < m; ++i) {
        const double* row = a + static_cast<size_t>(i) * n;
        const size_t before = rows.column.size();
        const size_t runsBefore = rows.runEntry.size();
        int c0 = 0, c1 = n - 1;
        within(i, c0, c1);
        for (int c = c0; c <= c1; ++c) {
            const int f = index[static_cast<size_t>(c)];
            if (f >= 0 && row[c] != 0.0) {
                const int at = static_cast<int>(rows.column.size());
                if (rows.runEntry.size() > runsBefore && rows.column.back() + 1 == f) {
                    ++rows.runLength.back();
                } else {
                    rows.runEntry.push_back(at);
                    rows.runLength.push_back(1);
                }
                rows.column.push_back(f);
                rows.value.push_back(row[c]);
            }
        }
        if (rows.column.size() > before) {
            rows.start.push_back(static_cast<int>(before));
            rows.source.push_back(i);
            rows.runStart.push_back(static_cast<int>(runsBefore));
        }
    }
    rows.start.push_back(static_cast<int>(rows.column.size()));
    rows.runStart.push_back(static_cast<int>(rows.runEntry.size()));
}

void GatherFreeRows(const KrxFullMatrix& matrix, int m, const std::vector<int>& index, FreeRows& rows) {
    GatherFreeRowsOver(matrix.GetData(), matrix.GetColumnCount(), m, [](int, int&, int&) {}, index, rows);
}

// The same free rows from a row-major system whose row r is zero outside
// the columns first[r]..last[r]: each row read within those alone.
void GatherFreeRowsWithin(const double* a, int n, int m, const std::vector<int>& first,
                          const std::vector<int>& last, const std::vector<int>& index, FreeRows& rows) {
    GatherFreeRowsOver(
        a, n, m,
        [&](int i, int& c0, int& c1) {
            c0 = std::max(first[static_cast<size_t>(i)], 0);
            c1 = std::min(last[static_cast<size_t>(i)], n - 1);
        },
        index, rows);
}

// Two doubles handled by one instruction where the target has one; each
// lane is rounded exactly as the scalar operation would be.
typedef double Lanes __attribute__((vector_size(16)));

// y += a x over n values (the arrays apart).
void AddScaled(double* __restrict y, const double* __restrict x, double a, int n) {
    int k = 0;
    const Lanes scale = {a, a};
    for (; k + 1 < n; k += 2) {
        Lanes u, v;
        std::memcpy(&u, y + k, sizeof u);
        std::memcpy(&v, x + k, sizeof v);
        u += scale * v;
        std::memcpy(y + k, &u, sizeof u);
    }
    for (; k < n; ++k) {
        y[k] += a * x[k];
    }
}

// x := (L L^T)^-1 x for `count` interleaved columns, L in the lower
// triangle of g (free x free), its row i zero before reach[i] (the sums
// leave out only products that are zero).
void SolveWithFactor(const std::vector<double>& g, const std::vector<int>& reach, int free, int count, double* x) {
    for (int t = 0; t < count; ++t) {
        for (int i = 0; i < free; ++i) {
            const double* gi = &g[static_cast<size_t>(i) * free];
            double v = x[static_cast<size_t>(i) * count + t];
            for (int k = reach[static_cast<size_t>(i)]; k < i; ++k) {
                v -= gi[k] * x[static_cast<size_t>(k) * count + t];
            }
            x[static_cast<size_t>(i) * count + t] = v / gi[i];
        }
        for (int i = free - 1; i >= 0; --i) {
            double v = x[static_cast<size_t>(i) * count + t];
            for (int k = i + 1; k < free; ++k) {
                if (reach[static_cast<size_t>(k)] <= i) {
                    v -= g[static_cast<size_t>(k) * free + i] * x[static_cast<size_t>(k) * count + t];
                }
            }
            x[static_cast<size_t>(i) * count + t] = v / g[static_cast<size_t>(i) * free + i];
        }
    }
}

}  // namespace

// The stages' rows each hold few unknowns (fairing differences, boundary
// samples, interior points) and are far more than the unknowns: the normal
// equations, gathered row by row over each row's nonzero free entries, are
// small and quick to form and factor, where the dense QR works through every
// zero of the matrix. The normal equations square the system's condition,
// where the dense QR answers to its own rounding: their solution is taken
// on by refining it against
// the rows themselves (the residual of the least-squares problem computed
// afresh each step, the same factor reused for each correction): that
// converges to what the QR gives where the squared condition stays well
// below the inverse of the rounding unit, and where the corrections stop
// shrinking the solve is not answered here. False, the system as it was,
// where the free unknowns are not all determined well enough for the
// factor (a pivot below 1e-10 of the largest diagonal) or the refinement
// does not settle: the caller's QR decides there.
namespace {

// The free unknowns' numbering (-1 for a fixed one) and their count.
int NumberFree(const char* fixed, int n, std::vector<int>& index) {
    index.assign(static_cast<size_t>(n), -1);
    int free = 0;
    for (int c = 0; c < n; ++c) {
        if (fixed[c] == 0) {
            index[static_cast<size_t>(c)] = free++;
        }
    }
    return free;
}

// Whether the normal equations may answer the system at all.
bool NormalEquationsApply(int free, int m, int count, double damping, const std::vector<double>& rhs) {
    return count >= 1 && free > 0 && (damping != 0.0 || m >= free) && rhs.size() >= static_cast<size_t>(m) * count;
}

bool SolveFreeRowsByNormalEquations(const FreeRows& rows, int n, const std::vector<int>& index, int free,
                                    int count, double damping, std::vector<double>& rhs);

}  // namespace

bool Krx4SideBlend::SolveByNormalEquations(const KrxFullMatrix& matrix, int rowCount, const char* fixed, int count,
                                           double damping, std::vector<double>& rhs) {
    const int n = matrix.GetColumnCount();
    const int m = std::min(rowCount, matrix.GetRowCount());
    if (count < 1 || fixed == nullptr) {
        return false;
    }
    std::vector<int> index;
    const int free = NumberFree(fixed, n, index);
    if (!NormalEquationsApply(free, m, count, damping, rhs)) {
        return false;
    }
    FreeRows rows;
    GatherFreeRows(matrix, m, index, rows);
    return SolveFreeRowsByNormalEquations(rows, n, index, free, count, damping, rhs);
}

namespace {

bool SolveFreeRowsByNormalEquations(const FreeRows& rows, int n, const std::vector<int>& index, int free,
                                    int count, double damping, std::vector<double>& rhs) {
    const bool damped = damping != 0.0;
    const int kept = static_cast<int>(rows.source.size());
    // The kept rows' right-hand sides, read before the solution overwrites
    // the buffer.
    std::vector<double> target(static_cast<size_t>(kept) * count);
    for (int r = 0; r < kept; ++r) {
        for (int t = 0; t < count; ++t) {
            target[static_cast<size_t>(r) * count + t] = rhs[static_cast<size_t>(rows.source[static_cast<size_t>(r)]) * count + t];
        }
    }
    std::vector<double> g(static_cast<size_t>(free) * free, 0.0), b(static_cast<size_t>(free) * count, 0.0);
    // Each unknown's rows (the row and the entry there), rising: the normal
    // equations are formed unknown by unknown, each row of the Gram matrix
    // summed over its rows in the order of the rows, so every sum is the
    // same as row by row while one row of it is in work at a time.
    std::vector<int> byUnknown(static_cast<size_t>(free) + 1, 0);
    for (const int c : rows.column) {
        ++byUnknown[static_cast<size_t>(c) + 1];
    }
    for (int c = 0; c < free; ++c) {
        byUnknown[static_cast<size_t>(c) + 1] += byUnknown[static_cast<size_t>(c)];
    }
    std::vector<int> place(byUnknown.begin(), byUnknown.end() - 1), holder(rows.column.size()), at(rows.column.size());
    // The first unknown each unknown's rows reach: the Gram matrix, and its
    // factor, are zero before it in that unknown's row.
    std::vector<int> reach(static_cast<size_t>(free), free);
    for (int r = 0; r < kept; ++r) {
        const int e0 = rows.start[static_cast<size_t>(r)], e1 = rows.start[static_cast<size_t>(r) + 1];
        const int lowest = rows.column[static_cast<size_t>(e0)];
        for (int p = e0; p < e1; ++p) {
            const int cp = rows.column[static_cast<size_t>(p)];
            const int slot = place[static_cast<size_t>(cp)]++;
            holder[static_cast<size_t>(slot)] = r;
            at[static_cast<size_t>(slot)] = p;
            reach[static_cast<size_t>(cp)] = std::min(reach[static_cast<size_t>(cp)], lowest);
        }
    }
    for (int cp = 0; cp < free; ++cp) {
        double* gp = &g[static_cast<size_t>(cp) * free];
        double* bp = &b[static_cast<size_t>(cp) * count];
        for (int slot = byUnknown[static_cast<size_t>(cp)]; slot < byUnknown[static_cast<size_t>(cp) + 1]; ++slot) {
            const int r = holder[static_cast<size_t>(slot)];
            const int p = at[static_cast<size_t>(slot)];
            const double vp = rows.value[static_cast<size_t>(p)];
            const int r0 = rows.runStart[static_cast<size_t>(r)], r1 = rows.runStart[static_cast<size_t>(r) + 1];
            // The lower triangle only (the factor reads no other), run by
            // run of consecutive unknowns.
            for (int u = r0; u < r1; ++u) {
                const int e = rows.runEntry[static_cast<size_t>(u)];
                const int c0 = rows.column[static_cast<size_t>(e)];
                if (c0 > cp) {
                    break;
                }
                const int length = std::min(rows.runLength[static_cast<size_t>(u)], cp - c0 + 1);
                AddScaled(gp + c0, &rows.value[static_cast<size_t>(e)], vp, length);
            }
            const double* y = &target[static_cast<size_t>(r) * count];
            for (int t = 0; t < count; ++t) {
                bp[t] += vp * y[t];
            }
        }
    }
    const double s2 = damping * damping;
    if (damped) {
        for (int k = 0; k < free; ++k) {
            g[static_cast<size_t>(k) * free + k] += s2;
        }
    }
    double largest = 0.0;
    for (int k = 0; k < free; ++k) {
        largest = std::max(largest, g[static_cast<size_t>(k) * free + k]);
    }
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return false;
    }
    // Lower triangle of g becomes L (g = L L^T). Row i of L is zero before
    // reach[i], as g's is: the sums leave out only products that are zero.
    for (int k = 0; k < free; ++k) {
        double* gk = &g[static_cast<size_t>(k) * free];
        const int from = reach[static_cast<size_t>(k)];
        double d = gk[k];
        for (int t = from; t < k; ++t) {
            d -= gk[t] * gk[t];
        }
        if (!(d > 1e-10 * largest)) {
            return false;
        }
        d = std::sqrt(d);
        gk[k] = d;
        // Four rows at a time: each sum is still taken in the order of t
        // (the same values as one row at a time), the four chains of
        // subtractions no longer waiting on one another. Rows whose reach
        // lies beyond k stay zero in column k.
        int i = k + 1;
        for (; i + 3 < free; i += 4) {
            const int nearest = std::min(std::min(reach[static_cast<size_t>(i)], reach[static_cast<size_t>(i) + 1]),
                                         std::min(reach[static_cast<size_t>(i) + 2], reach[static_cast<size_t>(i) + 3]));
            if (nearest > k) {
                continue;
            }
            double* g0 = &g[static_cast<size_t>(i) * free];
            double* g1 = g0 + free;
            double* g2 = g1 + free;
            double* g3 = g2 + free;
            double v0 = g0[k], v1 = g1[k], v2 = g2[k], v3 = g3[k];
            for (int t = std::max(from, nearest); t < k; ++t) {
                const double x = gk[t];
                v0 -= g0[t] * x;
                v1 -= g1[t] * x;
                v2 -= g2[t] * x;
                v3 -= g3[t] * x;
            }
            g0[k] = v0 / d;
            g1[k] = v1 / d;
            g2[k] = v2 / d;
            g3[k] = v3 / d;
        }
        for (; i < free; ++i) {
            if (reach[static_cast<size_t>(i)] > k) {
                continue;
            }
            double* gi = &g[static_cast<size_t>(i) * free];
            double v = gi[k];
            for (int t = std::max(from, reach[static_cast<size_t>(i)]); t < k; ++t) {
                v -= gi[t] * gk[t];
            }
            gi[k] = v / d;
        }
    }
    SolveWithFactor(g, reach, free, count, b.data());
    {
        constexpr int kRefinements = 4;
        std::vector<double> residual(static_cast<size_t>(kept) * count), step(static_cast<size_t>(free) * count);
        double previous = 0.0;
        bool settled = false;
        for (int it = 0; it < kRefinements && !settled; ++it) {
            std::fill(step.begin(), step.end(), 0.0);
            for (int r = 0; r < kept; ++r) {
                const int e0 = rows.start[static_cast<size_t>(r)], e1 = rows.start[static_cast<size_t>(r) + 1];
                double* y = &residual[static_cast<size_t>(r) * count];
                for (int t = 0; t < count; ++t) {
                    y[t] = target[static_cast<size_t>(r) * count + t];
                }
                for (int p = e0; p < e1; ++p) {
                    const double* xp = &b[static_cast<size_t>(rows.column[static_cast<size_t>(p)]) * count];
                    for (int t = 0; t < count; ++t) {
                        y[t] -= rows.value[static_cast<size_t>(p)] * xp[t];
                    }
                }
                for (int p = e0; p < e1; ++p) {
                    double* sp = &step[static_cast<size_t>(rows.column[static_cast<size_t>(p)]) * count];
                    for (int t = 0; t < count; ++t) {
                        sp[t] += rows.value[static_cast<size_t>(p)] * y[t];
                    }
                }
            }
            for (size_t k = 0; k < step.size(); ++k) {
                step[k] -= s2 * b[k];
            }
            SolveWithFactor(g, reach, free, count, step.data());
            double size = 0.0, change = 0.0;
            for (size_t k = 0; k < step.size(); ++k) {
                b[k] += step[k];
                size = std::max(size, std::fabs(b[k]));
                change = std::max(change, std::fabs(step[k]));
            }
            if (!std::isfinite(size) || !std::isfinite(change)) {
                return false;
            }
            settled = change <= 1e-13 * size;
            if (!settled && it > 0 && change > 0.1 * previous) {
                // The corrections no longer shrink: accept only a solution
                // already at the level the QR would reach.
                if (change <= 1e-11 * size) {
                    settled = true;
                }
                break;
            }
            previous = change;
        }
        if (!settled) {
            return false;
        }
    }
    for (size_t k = 0; k < b.size(); ++k) {
        if (!std::isfinite(b[k])) {
            return false;
        }
    }
    if (rhs.size() < static_cast<size_t>(n) * count) {
        rhs.resize(static_cast<size_t>(n) * count, 0.0);
    }
    for (int c = 0; c < n; ++c) {
        const int f = index[static_cast<size_t>(c)];
        for (int t = 0; t < count; ++t) {
            rhs[static_cast<size_t>(c) * count + t] = f >= 0 ? b[static_cast<size_t>(f) * count + t] : 0.0;
        }
    }
    return true;
}

}  // namespace


bool Krx4SideBlend::SolveSystem(double damping, int mode) {
    const int count = m_vectorForm ? 3 : 1;
    const int n = m_systemColumns;
    if (m_fixed.size() < static_cast<size_t>(n)) {
        return SystemMatrix().SolveWithFixedUnknowns(m_rhs.data(), m_fixed.data(), count, damping, mode);
    }
    // The solves work on the rows' free entries alone, gathered as from the
    // dense matrix.
    std::vector<int> index;
    const int free = NumberFree(m_fixed.data(), n, index);
    FreeRows rows;
    GatherFreeRowsWithin(m_systemValues.data(), n, m_rowCount, m_rowFirst, m_rowLast, index, rows);
    // The iterative solve (a few steps only, of one column) is the dense
    // matrix's, on the same rows in the same order: its products form the
    // same sums in the same order over the nonzero entries, so its iterate,
    // the regularisation the stage asks for, is the same.
    if (mode != 0 && count == 1) {
        const int kept = static_cast<int>(rows.source.size());
        if (!m_freeRows) {
            m_freeRows.reset(new KrxSparseMatrix());
        }
        KrxSparseMatrix& a = *m_freeRows;
        a.SetRowCount(kept);
        a.SetColumnCount(free);
        for (int r = 0; r < kept; ++r) {
            const int e0 = rows.start[static_cast<size_t>(r)], e1 = rows.start[static_cast<size_t>(r) + 1];
            a.SetRowSize(r, e1 - e0, false);
            std::copy(rows.column.begin() + e0, rows.column.begin() + e1, a.GetRowColumns(r));
            std::copy(rows.value.begin() + e0, rows.value.begin() + e1, a.GetRowValues(r));
        }
        // The kept rows' right-hand sides moved up, as the dense solve
        // compacts them, then the solve from zero into the free unknowns.
        for (int r = 0; r < kept; ++r) {
            m_rhs[static_cast<size_t>(r)] = m_rhs[static_cast<size_t>(rows.source[static_cast<size_t>(r)])];
        }
        std::vector<double> target(m_rhs.begin(), m_rhs.begin() + kept);
        std::fill(m_rhs.begin(), m_rhs.begin() + free, 0.0);
        a.SolveIterative(target.data(), m_rhs.data(), damping, mode, 1e-6, 1e7);
        // The free unknowns' values spread back over every unknown, the
        // fixed ones 0.
        int next = free - 1;
        for (int c = n - 1; c >= 0; --c) {
            m_rhs[static_cast<size_t>(c)] = m_fixed[static_cast<size_t>(c)] != 0 ? 0.0 : m_rhs[static_cast<size_t>(next)];
            if (m_fixed[static_cast<size_t>(c)] == 0) {
                --next;
            }
        }
        return true;
    }
    // Every direct solve goes through the normal equations where they hold.
    if (NormalEquationsApply(free, m_rowCount, count, damping, m_rhs) &&
        SolveFreeRowsByNormalEquations(rows, n, index, free, count, damping, m_rhs)) {
        return true;
    }
    return SystemMatrix().SolveWithFixedUnknowns(m_rhs.data(), m_fixed.data(), count, damping, mode);
}

void Krx4SideBlend::ApplyCorrection(KrxNurbsDiPar& patch) {
    const int nu = m_nu;
    const int nv = m_nv;
    double* delta = m_rhs.data();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            double q[4];
            m_referencePatch.GetControlPointRaw(i, j, q);
            for (int c = 0; c < 3; ++c) {
                q[c] += delta[(i * nv + j) * 3 + c];
            }
            m_referencePatch.SetControlPointRaw(i, j, q);
        }
    }
    m_referencePatch.InvalidateBoundingBox();
    const int outU = patch.GetNumberOfControlPointsU();
    const int outV = patch.GetNumberOfControlPointsV();
    // An empty transfer matrix stands for the identity (reference and
    // output knots equal).
    const bool mapU = m_basisTransferU.GetRowCount() > 0;
    const bool mapV = m_basisTransferV.GetRowCount() > 0;
    if ((mapU ? m_basisTransferU.GetRowCount() != outU || m_basisTransferU.GetColumnCount() != nu : outU != nu) ||
        (mapV ? m_basisTransferV.GetRowCount() != outV || m_basisTransferV.GetColumnCount() != nv : outV != nv)) {
        return;
    }
    const size_t needed = static_cast<size_t>(std::max(nu, outU) * 3 * nv);
    if (m_rhs.size() < needed) {
        m_rhs.resize(needed, 0.0);
        delta = m_rhs.data();
    }
    if (mapU) {
        m_basisTransferU.MultiplyInterleavedInPlace(delta, 3 * nv);
    }
    std::vector<double> row(static_cast<size_t>(outV * 3));
    for (int i = 0; i < outU; ++i) {
        for (int j = 0; j < outV; ++j) {
            patch.GetControlPointRaw(i, j, &row[static_cast<size_t>(j) * 3]);
        }
        const double* di = delta + static_cast<size_t>(i) * 3 * nv;
        if (mapV) {
            m_basisTransferV.MultiplyAddInterleaved(di, row.data(), 3);
        } else {
            for (int k = 0; k < 3 * nv; ++k) {
                row[static_cast<size_t>(k)] += di[k];
            }
        }
        for (int j = 0; j < outV; ++j) {
            patch.SetControlPointRaw(i, j, &row[static_cast<size_t>(j) * 3]);
        }
    }
    patch.InvalidateBoundingBox();
}

void Krx4SideBlend::FitCurveThroughTransfer(const KrxFullMatrix& transfer, const KrxNurbsMonoForm& source,
                                            KrxNurbsMonoForm& target) {
    const int n = source.GetNumberOfControlPoints();
    const int m = target.GetNumberOfControlPoints();
    if (n == m) {
        target.CopyFrom(source);
        return;
    }
    if (transfer.GetRowCount() != n || transfer.GetColumnCount() != m || n < 2) {
        return;
    }
    m_systemMatrix = transfer;
    std::vector<double> block(static_cast<size_t>(std::max(n, m) * 3), 0.0);
    for (int k = 0; k < n; ++k) {
        source.GetControlPointRaw(0, k, &block[static_cast<size_t>(k) * 3]);
    }
    const std::vector<int> exact = {0, n - 1};
    if (!m_systemMatrix.SolveWithExactRows(block.data(), exact, 3)) {
        return;
    }
    for (int k = 0; k < m; ++k) {
        target.SetControlPointRaw(0, k, &block[static_cast<size_t>(k) * 3]);
    }
}

void Krx4SideBlend::FitReferenceNet(const KrxNurbsDiPar& source, const KrxFullMatrix& transferU,
                                    const KrxFullMatrix& transferV, KrxNurbsDiPar& target) {
    const int nuS = source.GetNumberOfControlPointsU();
    const int nvS = source.GetNumberOfControlPointsV();
    const int nu = target.GetNumberOfControlPointsU();
    const int nv = target.GetNumberOfControlPointsV();
    const bool mapU = transferU.GetRowCount() > 0;
    const bool mapV = transferV.GetRowCount() > 0;
    if ((mapU ? transferU.GetRowCount() != nuS || transferU.GetColumnCount() != nu : nuS != nu) ||
        (mapV ? transferV.GetRowCount() != nvS || transferV.GetColumnCount() != nv : nvS != nv)) {
        return;
    }
    const size_t needed = static_cast<size_t>(std::max(nuS, nu) * 3 * nvS);
    if (m_rhs.size() < needed) {
        m_rhs.resize(needed);
    }
    double* buffer = m_rhs.data();
    for (int i = 0; i < nuS; ++i) {
        for (int j = 0; j < nvS; ++j) {
            source.GetControlPointRaw(i, j, buffer + (static_cast<size_t>(i) * nvS + j) * 3);
        }
    }
    if (mapU) {
        m_systemMatrix = transferU;
        m_systemMatrix.ReplaceByPseudoInverse();
        m_systemMatrix.MultiplyInterleavedInPlace(buffer, 3 * nvS);
    }
    std::vector<double> row(static_cast<size_t>(nv * 3));
    if (mapV) {
        m_systemMatrix = transferV;
        m_systemMatrix.ReplaceByPseudoInverse();
    }
    for (int i = 0; i < nu; ++i) {
        const double* bi = buffer + static_cast<size_t>(i) * 3 * nvS;
        if (mapV) {
            m_systemMatrix.MultiplyInterleaved(bi, row.data(), 3);
        } else {
            std::copy(bi, bi + 3 * nv, row.begin());
        }
        for (int j = 0; j < nv; ++j) {
            target.SetControlPointRaw(i, j, &row[static_cast<size_t>(j) * 3]);
        }
    }
    target.InvalidateBoundingBox();
}

// ---------------------------------------------------------------- sample access

int Krx4SideBlend::SampleCount(int side) const { return m_samplePoints[side].GetRowCount(); }

void Krx4SideBlend::SideSampleParameters(int side, int i, double* uv) const {
    if (side < 2) {
        uv[0] = side == 0 ? 0.0 : (m_samplesU.empty() ? 0.0 : m_samplesU.back());
        uv[1] = m_samplesV[static_cast<size_t>(i)];
    } else {
        uv[0] = m_samplesU[static_cast<size_t>(i)];
        uv[1] = side == 2 ? 0.0 : (m_samplesV.empty() ? 0.0 : m_samplesV.back());
    }
}

void Krx4SideBlend::ReferenceBasis(const double* uv, int& firstU, int& firstV) {
    const int ou = m_referenceKnotsU.GetOrder();
    const int ov = m_referenceKnotsV.GetOrder();
    for (int k = 0; k < 3; ++k) {
        m_refBasisU[k].assign(static_cast<size_t>(ou), 0.0);
        m_refBasisV[k].assign(static_cast<size_t>(ov), 0.0);
    }
    // Left spans at the domain ends, right spans elsewhere.
    const bool sideU = uv[0] >= m_referenceKnotsU.GetLastKnot();
    const bool sideV = uv[1] >= m_referenceKnotsV.GetLastKnot();
    firstU = m_referenceKnotsU.EvaluateSpanBasis(uv[0], sideU, m_refBasisU[0].data(), m_refBasisU[1].data(),
                                                 m_refBasisU[2].data());
    firstV = m_referenceKnotsV.EvaluateSpanBasis(uv[1], sideV, m_refBasisV[0].data(), m_refBasisV[1].data(),
                                                 m_refBasisV[2].data());
}
