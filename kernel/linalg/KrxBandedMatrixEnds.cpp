// Banded matrix: collocation solves with interpolated ends and prescribed
// end tangent directions. The end control points are fixed by the first and
// last data points; a tangent direction d at an end ties the next control
// point to the end point plus lambda d. The band is reduced to the interior
// control points, the tangent unknowns become coupled columns of the
// factorisation, and the small dense problem for them is solved on the
// residual rows before the interior is back-substituted.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxBlockReduction.h"
#include "kernel/primitives/KrxVec3.h"

// Solves for the control points of curves whose ends carry point, direction or curvature
// conditions, overwriting the right-hand sides with the result. The tangent solves eliminate the
// end unknowns, factorise the rest, read the tangents off the residual rows and back-substitute.
// The curvature solve starts from interpolated ends, then alternates up to five times between
// projecting the ends onto their conditions and a linear correction. Right-hand sides are
// row-major and need room for as many rows as there are control points. The matrix must be
// unfactorised on entry.
bool KrxBandedMatrix::ReduceEndsAndFactorize(double* rhs, int k, bool start, bool end,
                                             std::vector<double>& coupled, double* pFirst,
                                             double* pLast) {
    const int m = m_rows;
    const int n = m_columns;
    const int b = m_bandWidth;
    const int s = start ? 1 : 0;
    const int e = end ? 1 : 0;
    const int cc = s + e;
    std::memcpy(pFirst, rhs, sizeof(double) * k);
    std::memcpy(pLast, rhs + static_cast<long>(m - 1) * k, sizeof(double) * k);
    coupled.assign(static_cast<size_t>(m) * std::max(cc, 1), 0.0);
    // With x1 = p0 + t, the terms a0 x0 + a1 x1 become (a0 + a1) p0 + a1 t. The known part moves
    // to the right-hand side and a1 stays as the coefficient of the unknown t. For a0 = 0.25, a1 =
    // 0.5 and p0 = 8, 6 is subtracted and 0.5 is kept.
    for (int i = 1; i <= m - 2; ++i) {
        double* ri = rhs + static_cast<long>(i) * k;
        const int si = m_starts[i];
        if (start && si < 2) {
            const double a0 = Get(i, 0);
            const double a1 = Get(i, 1);
            coupled[static_cast<size_t>(i) * cc] = a1;
            for (int q = 0; q < k; ++q) {
                ri[q] -= (a0 + a1) * pFirst[q];
            }
        }
        // A row covers columns si to si + b - 1, so it reaches column n - 2 from si = n - b - 1
        // on; with n = 10 and b = 4 that is si = 5.
        if (end && si >= n - b - 1) {
            const double a2 = Get(i, n - 2);
            const double a1 = Get(i, n - 1);
            coupled[static_cast<size_t>(i) * cc + s] = a2;
            for (int q = 0; q < k; ++q) {
                ri[q] -= (a2 + a1) * pLast[q];
            }
        }
    }
    // Drop the removed rows and columns: rows s .. m-1-e become the matrix.
    const int rows = m - s - e;
    // Values, starts and coupled coefficients move up together, so that index i means the same
    // equation in each. The right-hand side stays put; Factorize gets a pointer one row further
    // on.
    if (s > 0) {
        std::memmove(m_values, m_values + b, sizeof(double) * static_cast<long>(rows) * b);
        std::memmove(m_starts, m_starts + 1, sizeof(int) * rows);
        std::memmove(coupled.data(), coupled.data() + cc, sizeof(double) * static_cast<long>(rows) * cc);
        for (int i = 0; i < rows; ++i) {
            // Old column 2 is now column 0. A row that started at 0 starts at -2, and Factorize
            // shifts its two leading entries out of an open band.
            m_starts[i] -= 2;
        }
    }
    m_rows = rows;
    m_columns = n - 2 * s - 2 * e;
    m_norm = 0.0;
    // Entries of the removed columns are not part of the reduced band.
    for (int i = 0; i < rows; ++i) {
        double* r = m_values + static_cast<long>(i) * b;
        for (int q = 0; q < b; ++q) {
            const int c = m_starts[i] + q;
            if (c >= m_columns && !(m_bordersActive && m_trailing > 0)) {
                r[q] = 0.0;
            }
        }
    }
    // The coupled columns go through the same rotations as the right-hand sides, so a row reduced
    // to zero becomes an equation in the tangents alone. A trailing border value is not copied up,
    // because it would overwrite the first residual row.
    return Factorize(rhs + static_cast<long>(s) * k, k, 0, 1, coupled.data(), cc, false, nullptr, 0);
}

// A row of rhs holds x, y, z of the curves side by side. A null direction leaves that tangent
// free, and curves between the first and the last get free tangents too, so one reduced factor
// serves all columns. When false is returned, rhs and the matrix may already be changed.
bool KrxBandedMatrix::SolveWithEndTangents(double* rhs, const double* firstStart,
                                           const double* firstEnd, const double* lastStart,
                                           const double* lastEnd, int curveCount) {
    const int K = 3 * curveCount;
    if (firstStart == nullptr && firstEnd == nullptr && lastStart == nullptr && lastEnd == nullptr) {
        if (m_state <= 1) {
            SetBorders(1, 1);
        }
        const bool factored = Factorize(rhs, K, 0, 1, nullptr, 0, true, nullptr, 0);
        const bool solved = SolveFactoredMultiple(rhs, K, 0, 1);
        return factored && solved;
    }
    // The reduction removes the end columns itself, so borders must be off. Unwrapping clips
    // entries outside the matrix before the columns are renumbered.
    if (m_state <= 1) {
        m_leading = m_trailing = 0;
        m_bordersActive = false;
    }
    SetCyclic(false);
    const int m = m_rows;
    const int n = m_columns;
    std::vector<double> coupled;
    std::vector<double> p0(static_cast<size_t>(K));
    std::vector<double> pl(static_cast<size_t>(K));
    if (!ReduceEndsAndFactorize(rhs, K, true, true, coupled, p0.data(), pl.data())) {
        return false;
    }
    const int mr = m - 2;
    const int nr = n - 4;
    // The surplus is m - n + 2 rows. With m = n = 10 there are 8 rows for 6 interior unknowns; the
    // two residual rows give six equations per curve, just enough for two free tangents. Without a
    // surplus nothing determines the tangents.
    if (mr <= nr) {
        return false;
    }
    double* v = rhs + K;  // the reduced system's right-hand side
    const int residual = mr - nr;
    std::vector<double> ts(static_cast<size_t>(K), 0.0);
    std::vector<double> te(static_cast<size_t>(K), 0.0);
    std::vector<char> covered(static_cast<size_t>(K), 0);

    // One curve with conditions: column is its x column in rhs, and ds and de are the caller's
    // directions, null where the tangent is free.
    struct Group {
        int column;
        const double* ds;
        const double* de;
    };
    std::vector<Group> groups;
    // For a single curve, a condition given twice is taken from the first pair.
    if (curveCount == 1) {
        // One curve is both the first and the last: its conditions combine.
        const double* ds = firstStart != nullptr ? firstStart : lastStart;
        const double* de = firstEnd != nullptr ? firstEnd : lastEnd;
        groups.push_back({0, ds, de});
    } else {
        if (firstStart != nullptr || firstEnd != nullptr) {
            groups.push_back({0, firstStart, firstEnd});
        }
        if (lastStart != nullptr || lastEnd != nullptr) {
            groups.push_back({K - 3, lastStart, lastEnd});
        }
    }
    // The borders are off, so the leading block is free to serve as workspace.
    KrxFullMatrix& dense = LeadingBlock();
    for (const Group& g : groups) {
        // A given direction leaves one unknown, its factor lambda; a free tangent has three, its
        // coordinates. A given start and a free end make 1 + 3 = 4.
        const int us = g.ds != nullptr ? 1 : 3;
        const int ue = g.de != nullptr ? 1 : 3;
        const int unknowns = us + ue;
        const int eq = 3 * residual;
        dense.Resize(eq, unknowns, false);
        dense.ResetState();
        dense.SetZero();
        double* a = dense.GetData();
        // The solution replaces y, so y must also hold the unknowns when they outnumber the
        // equations.
        std::vector<double> y(static_cast<size_t>(std::max(eq, unknowns)), 0.0);
        for (int q = 0; q < residual; ++q) {
            const double c0 = coupled[static_cast<size_t>(nr + q) * 2];
            const double c1 = coupled[static_cast<size_t>(nr + q) * 2 + 1];
            for (int j = 0; j < 3; ++j) {
                // Residual row q yields one equation per coordinate, c0 ts[j] + c1 te[j] = v[j].
                // With a given direction the three coordinates share lambda; a free tangent has a
                // coefficient for its own coordinate and relies on SetZero for the rest.
                double* row = a + static_cast<long>(3 * q + j) * unknowns;
                if (g.ds != nullptr) {
                    row[0] = c0 * g.ds[j];
                } else {
                    row[j] = c0;
                }
                if (g.de != nullptr) {
                    row[us] = c1 * g.de[j];
                } else {
                    row[us + j] = c1;
                }
                y[static_cast<size_t>(3 * q + j)] = v[static_cast<long>(nr + q) * K + g.column + j];
            }
        }
        if (dense.SolveInPlace(y.data()) == 0) {
            return false;
        }
        for (int j = 0; j < 3; ++j) {
            ts[static_cast<size_t>(g.column + j)] = g.ds != nullptr ? y[0] * g.ds[j] : y[static_cast<size_t>(j)];
            te[static_cast<size_t>(g.column + j)] =
                g.de != nullptr ? y[static_cast<size_t>(us)] * g.de[j] : y[static_cast<size_t>(us + j)];
            covered[static_cast<size_t>(g.column + j)] = 1;
        }
    }
    // Columns without conditions: free tangent vectors, two unknowns each.
    std::vector<int> free;
    for (int q = 0; q < K; ++q) {
        if (!covered[static_cast<size_t>(q)]) {
            free.push_back(q);
        }
    }
    // Free coordinates are independent but share the same two-column matrix, so they are solved
    // together. Row 0 of y returns the start tangents and row 1 the end tangents, hence at least
    // two rows even with one residual row.
    if (!free.empty()) {
        KrxFullMatrix& pair = TrailingBlock();
        pair.Resize(residual, 2, false);
        pair.ResetState();
        double* a = pair.GetData();
        const int cnt = static_cast<int>(free.size());
        std::vector<double> y(static_cast<size_t>(std::max(residual, 2)) * cnt, 0.0);
        for (int q = 0; q < residual; ++q) {
            a[q * 2] = coupled[static_cast<size_t>(nr + q) * 2];
            a[q * 2 + 1] = coupled[static_cast<size_t>(nr + q) * 2 + 1];
            for (int f = 0; f < cnt; ++f) {
                y[static_cast<size_t>(q) * cnt + f] = v[static_cast<long>(nr + q) * K + free[f]];
            }
        }
        if (pair.SolveColumns(y.data(), cnt) == 0) {
            return false;
        }
        for (int f = 0; f < cnt; ++f) {
            ts[static_cast<size_t>(free[f])] = y[static_cast<size_t>(f)];
            te[static_cast<size_t>(free[f])] = y[static_cast<size_t>(cnt + f)];
        }
    }
    // The factor rows read R x + c0 ts + c1 te = v. The tangent terms must move to the right
    // before back substitution, or the interior would be solved as if both tangents were zero.
    for (int w = 0; w < nr; ++w) {
        const double c0 = coupled[static_cast<size_t>(w) * 2];
        const double c1 = coupled[static_cast<size_t>(w) * 2 + 1];
        double* row = v + static_cast<long>(w) * K;
        for (int q = 0; q < K; ++q) {
            row[q] -= c0 * ts[static_cast<size_t>(q)] + c1 * te[static_cast<size_t>(q)];
        }
    }
    const bool solved = SolveFactoredMultiple(v, K, 0, 1);
    // Two control points precede the interior, which therefore moves from rows 1 to nr into rows 2
    // to nr + 1. Starting with the last row keeps rows from being overwritten before they have
    // moved.
    for (int j = nr - 1; j >= 0; --j) {
        std::memmove(rhs + static_cast<long>(j + 2) * K, rhs + static_cast<long>(j + 1) * K, sizeof(double) * K);
    }
    for (int q = 0; q < K; ++q) {
        rhs[q] = p0[static_cast<size_t>(q)];
        rhs[K + q] = p0[static_cast<size_t>(q)] + ts[static_cast<size_t>(q)];
        rhs[static_cast<long>(n - 2) * K + q] = pl[static_cast<size_t>(q)] + te[static_cast<size_t>(q)];
        rhs[static_cast<long>(n - 1) * K + q] = pl[static_cast<size_t>(q)];
    }
    return solved;
}

// An end with a direction goes through the reduction and an end without one through a one-by-one
// border, so the two do not meet at the same end. A refused factorisation ends the method early,
// with rhs reduced but not solved.
void KrxBandedMatrix::SolveWithEndDirections(double* rhs, const double* startDirection,
                                             const double* endDirection, int k, bool startInPlane,
                                             bool endInPlane) {
    const bool s = startDirection != nullptr;
    const bool e = endDirection != nullptr;
    const int m = m_rows;
    const int n = m_columns;
    if (m_state <= 1) {
        const int lead = s ? 0 : 1;
        const int trail = e ? 0 : 1;
        if (lead > 0 || trail > 0) {
            SetBorders(lead, trail);
        } else {
            m_leading = m_trailing = 0;
            m_bordersActive = false;
            SetCyclic(false);
        }
    }
    // Unit corner entries make the one-by-one borders return the data values themselves as end
    // control points.
    Set(0, 0, 1.0);
    Set(m - 1, n - 1, 1.0);
    if (!s && !e) {
        Factorize(rhs, k, 0, 1, nullptr, 0, true, nullptr, 0);
        SolveFactoredMultiple(rhs, k, 0, 1);
        return;
    }
    std::vector<double> coupled;
    std::vector<double> p0(static_cast<size_t>(k));
    std::vector<double> pl(static_cast<size_t>(k));
    const int si = s ? 1 : 0;
    const int cc = (s ? 1 : 0) + (e ? 1 : 0);
    if (!ReduceEndsAndFactorize(rhs, k, s, e, coupled, p0.data(), pl.data())) {
        return;
    }
    const int mr = m - (s ? 1 : 0) - (e ? 1 : 0);  // the factor keeps only n rows
    const int nr = m_columns;
    const int L = m_bordersActive ? m_leading : 0;
    const int T = m_bordersActive ? m_trailing : 0;
    double* v = rhs + static_cast<long>(si) * k;
    // Direction vectors: the given one, or two spanning the plane
    // perpendicular to it.
    std::vector<std::vector<double>> sdirs;
    std::vector<std::vector<double>> edirs;
    // A tangent in the plane combines two vectors and so brings two unknowns instead of one. For k
    // other than 3 the flag is ignored and d is used as given.
    auto directions = [k](const double* d, bool inPlane, std::vector<std::vector<double>>& out) {
        if (inPlane && k == 3) {
            // Zero vectors when d is too short to define a plane.
            std::vector<double> u1(3, 0.0);
            std::vector<double> u2(3, 0.0);
            Vec3OrthonormalPair(d, u1.data(), u2.data());
            out.push_back(u1);
            out.push_back(u2);
        } else {
            out.emplace_back(d, d + k);
        }
    };
    if (s) {
        directions(startDirection, startInPlane, sdirs);
    }
    if (e) {
        directions(endDirection, endInPlane, edirs);
    }
    const int ns = static_cast<int>(sdirs.size());
    const int ne = static_cast<int>(edirs.size());
    // Pivots fill the rows up to nr - T - 1 and the residual rows follow. With m = n = 10, k = 3
    // and a start direction alone, mr = 9, nr = 8 and T = 1: row 7 is the residual row, row 8 the
    // border, and there are three equations for one factor.
    const int first = nr - T;
    const int residual = std::max(mr - T - first, 0);
    const int eq = residual * k;
    const int unknowns = ns + ne;
    // An end with a direction has no border, so its block is free as workspace.
    KrxFullMatrix& dense = s ? LeadingBlock() : TrailingBlock();
    dense.Resize(eq, unknowns, false);
    dense.ResetState();
    dense.SetZero();
    double* a = dense.GetData();
    std::vector<double> y(static_cast<size_t>(std::max(eq, unknowns)), 0.0);
    for (int q = 0; q < residual; ++q) {
        const int row = first + q;
        const double cs = s ? coupled[static_cast<size_t>(row) * cc] : 0.0;
        const double ce = e ? coupled[static_cast<size_t>(row) * cc + (s ? 1 : 0)] : 0.0;
        for (int j = 0; j < k; ++j) {
            double* ar = a + static_cast<long>(q * k + j) * unknowns;
            for (int t = 0; t < ns; ++t) {
                ar[t] = cs * sdirs[t][j];
            }
            for (int t = 0; t < ne; ++t) {
                ar[ns + t] = ce * edirs[t][j];
            }
            y[static_cast<size_t>(q * k + j)] = v[static_cast<long>(row) * k + j];
        }
    }
    // The interior is solved in this case too; a zero tangent puts the neighbouring control point
    // onto the end point.
    if (eq == 0 || dense.SolveInPlace(y.data()) == 0) {
        // Without a usable tangent system the tangents stay zero.
        std::fill(y.begin(), y.end(), 0.0);
    }
    std::vector<double> ts(static_cast<size_t>(k), 0.0);
    std::vector<double> te(static_cast<size_t>(k), 0.0);
    for (int j = 0; j < k; ++j) {
        for (int t = 0; t < ns; ++t) {
            ts[static_cast<size_t>(j)] += y[static_cast<size_t>(t)] * sdirs[t][j];
        }
        for (int t = 0; t < ne; ++t) {
            te[static_cast<size_t>(j)] += y[static_cast<size_t>(ns + t)] * edirs[t][j];
        }
    }
    // A row before L holds a border value that is already a solution, so it takes no tangent term.
    for (int w = L; w < nr - T; ++w) {
        const double cs = s ? coupled[static_cast<size_t>(w) * cc] : 0.0;
        const double ce = e ? coupled[static_cast<size_t>(w) * cc + (s ? 1 : 0)] : 0.0;
        double* row = v + static_cast<long>(w) * k;
        for (int q = 0; q < k; ++q) {
            row[q] -= cs * ts[static_cast<size_t>(q)] + ce * te[static_cast<size_t>(q)];
        }
    }
    SolveFactoredMultiple(v, k, 0, 1);
    // With a start direction two control points precede the solution in v, so it moves down one
    // row. Without one, the leading border value is already in row 0.
    if (s) {
        for (int j = nr - 1; j >= 0; --j) {
            std::memmove(rhs + static_cast<long>(j + 2) * k, rhs + static_cast<long>(j + 1) * k,
                         sizeof(double) * k);
        }
        for (int q = 0; q < k; ++q) {
            rhs[q] = p0[static_cast<size_t>(q)];
            rhs[k + q] = p0[static_cast<size_t>(q)] + ts[static_cast<size_t>(q)];
        }
    }
    // The last point comes from pl in both cases, since a trailing border value need not be in row
    // n - 1 after the factorisation and the shift.
    for (int q = 0; q < k; ++q) {
        if (e) {
            rhs[static_cast<long>(n - 2) * k + q] = pl[static_cast<size_t>(q)] + te[static_cast<size_t>(q)];
        }
        rhs[static_cast<long>(n - 1) * k + q] = pl[static_cast<size_t>(q)];
    }
}

// Changes length and offset until offset * ratio / length^2 equals curvature, by adding a step to
// the length and taking it off the offset's magnitude. With curvature, ratio and length 1 and
// offset 5, f is 1.5, the root 6.25 and the step 1: length 2 and offset 4 give 4 / 4 = 1. The
// result tells whether the values passed in already met the curvature. It expects a positive ratio
// and a non-zero length.
bool KrxBandedMatrix::AdjustEndCurvature(double& length, double& offset, double curvature, double ratio) {
    // Practically zero curvature means a straight end: the offset vanishes, length stays, and the
    // division by curvature below is avoided.
    if (std::fabs(curvature) < 1e-8) {
        const double before = offset;
        offset = 0.0;
        return std::fabs(before) < 1e-8;
    }
    const double current = offset * ratio / (length * length);
    const double d = ratio / curvature;
    double f;
    // Offset and curvature need the same sign, so an offset on the other side starts from the
    // tangent line. As d takes the sign of curvature, both branches give f = |length| + |d| / 2.
    if (curvature > 0.0) {
        if (current < 0.0) {
            offset = 0.0;
        }
        f = std::fabs(length) + d / 2.0;
    } else {
        if (current > 0.0) {
            offset = 0.0;
        }
        f = std::fabs(length) - d / 2.0;
    }
    // The larger root of step^2 + 2 f step + length^2 - d offset = 0; max guards sqrt against
    // rounding below zero.
    const double root = d * offset + f * f - length * length;
    const double step = std::sqrt(std::max(root, 0.0)) - f;
    length = length > 0.0 ? std::fabs(length) + step : -(std::fabs(length) + step);
    offset = curvature > 0.0 ? offset - step : offset + step;
    return std::fabs(current - curvature) < 1e-8;
}

namespace {

// A vector shorter than 1e-12 is left as it is and reported with false.
bool Normalize3(double* v) {
    const double len = std::sqrt(Vec3Dot(v, v));
    if (len < 1e-12) {
        return false;
    }
    for (int j = 0; j < 3; ++j) {
        v[j] /= len;
    }
    return true;
}

// Unit cross product; the raw product when it is too short to normalise.
void UnitCross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
    Normalize3(out);
}

// Moves the three control points of one end onto its conditions and writes
// the block that ties their corrections to the remaining parameters. p0 is
// the end point, p1 and p2 the next ones inward. Rows of the block are
// written for p0, p1, p2 at rowOf(0), rowOf(1), rowOf(2).
bool ProjectEnd(double* p0, double* p1, double* p2, const double* t, const double* g, double kappa,
                double ratio, KrxFullMatrix& block, bool reversed) {
    double d1[3];
    double d2[3];
    for (int j = 0; j < 3; ++j) {
        d1[j] = p1[j] - p0[j];
        d2[j] = p2[j] - p0[j];
    }
    // At the far end the points are stored as p2, p1, p0, so the rows run backwards: of three
    // points, p0 gets rows 6 to 8 there and rows 0 to 2 at the near end.
    auto row = [reversed](int point, int coordinate, int points) {
        return (reversed ? points - 1 - point : point) * 3 + coordinate;
    };
    if (t == nullptr) {
        // No condition at this end: only the end point stays fixed.
        block.Resize(3, 0, false);
        return true;
    }
    double length = Vec3Dot(t, d1);
    // As t is a unit vector, length is the part of p1 - p0 along it; the part across is dropped.
    // The condition is linear and the block keeps corrections on the line, so one projection is
    // enough.
    if (g == nullptr) {
        for (int j = 0; j < 3; ++j) {
            p1[j] = p0[j] + length * t[j];
        }
        block.Resize(6, 1, false);
        block.SetZero();
        for (int j = 0; j < 3; ++j) {
            block.Set(row(1, j, 2), 0, t[j]);
        }
        return true;
    }
    double offset = Vec3Dot(g, d2);
    const bool converged = KrxBandedMatrix::AdjustEndCurvature(length, offset, kappa, ratio);
    double b[3];
    UnitCross(t, g, b);
    // p2 keeps its parts along b and t, and just the part along g is replaced. This presumes that
    // t and g are perpendicular unit vectors.
    const double beta = Vec3Dot(b, d2);
    const double tau = Vec3Dot(t, d2);
    for (int j = 0; j < 3; ++j) {
        p1[j] = p0[j] + length * t[j];
        p2[j] = p0[j] + offset * g[j] + beta * b[j] + tau * t[j];
    }
    block.Resize(9, 3, false);
    block.SetZero();
    // This is the derivative of offset = kappa length^2 / ratio by length, so parameter 0 moves p1
    // and p2 together. For kappa = ratio = 1 and length 2 it is 4: lengthening by 0.1 predicts an
    // offset of 4.4 where 4.41 is needed, which is why the ends are projected again after a
    // correction.
    const double lift = 2.0 * kappa * length / ratio;
    for (int j = 0; j < 3; ++j) {
        block.Set(row(1, j, 3), 0, t[j]);
        block.Set(row(2, j, 3), 0, lift * g[j]);
        block.Set(row(2, j, 3), 1, b[j]);
        block.Set(row(2, j, 3), 2, t[j]);
    }
    return converged;
}

}  // namespace

// Indices 0 and 1 are the start and end of the first curve, 2 and 3 those of the last. The
// caller's vectors are normalised in place, and a normal without a tangent is ignored. With a
// curvature condition the solves run on the auxiliary matrix, so this one stays available for
// later passes.
bool KrxBandedMatrix::SolveWithEndCurvatures(double* rhs, double* tangents[4], double* normals[4],
                                             const double curvatures[4], double startRatio,
                                             double endRatio, int curveCount) {
    bool anyCurvature = false;
    for (int e = 0; e < 4; ++e) {
        if (tangents[e] != nullptr) {
            Normalize3(tangents[e]);
            if (normals[e] != nullptr) {
                Normalize3(normals[e]);
                anyCurvature = true;
            }
        }
    }
    if (!anyCurvature) {
        return SolveWithEndTangents(rhs, tangents[0], tangents[1], tangents[2], tangents[3], curveCount);
    }
    const int m = m_rows;
    const int n = m_columns;
    const int k = 3 * curveCount;
    KrxBandedMatrix& aux = Auxiliary();
    aux.Assign(*this);
    // data keeps the curve's data points, because the direct solution overwrites rhs; x holds its
    // control points during the iteration.
    struct Curve {
        int column;
        int startEnd;  // indices of its two end conditions among the four
        int endEnd;
        std::vector<double> data;
        std::vector<double> x;
    };
    std::vector<Curve> curves;
    if (curveCount == 1) {
        // One curve is both the first and the last: its conditions combine.
        curves.push_back({0, tangents[0] != nullptr ? 0 : 2, tangents[1] != nullptr ? 1 : 3, {}, {}});
    } else {
        if (tangents[0] != nullptr || tangents[1] != nullptr) {
            curves.push_back({0, 0, 1, {}, {}});
        }
        if (tangents[2] != nullptr || tangents[3] != nullptr) {
            curves.push_back({k - 3, 2, 3, {}, {}});
        }
    }
    for (Curve& c : curves) {
        c.data.resize(static_cast<size_t>(m) * 3);
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < 3; ++j) {
                c.data[static_cast<size_t>(i * 3 + j)] = rhs[static_cast<long>(i) * k + c.column + j];
            }
        }
    }
    // Direct solution with interpolated end points for every curve.
    if (aux.GetState() <= 1) {
        aux.SetBorders(1, 1);
    }
    // A refused or singular direct solve, or a correction that cannot be
    // formed, is reported; the iteration itself reports nothing else.
    bool ok = aux.SolveInPlaceMultiple(rhs, k);
    if (!ok) {
        return false;
    }
    for (Curve& c : curves) {
        c.x.resize(static_cast<size_t>(n) * 3);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < 3; ++j) {
                c.x[static_cast<size_t>(i * 3 + j)] = rhs[static_cast<long>(i) * k + c.column + j];
            }
        }
    }
    // Takes 3 m fit errors going in and 3 n corrections coming out.
    std::vector<double> r(static_cast<size_t>(3 * std::max(m, n)));
    for (Curve& c : curves) {
        const int s = c.startEnd;
        const int e = c.endEnd;
        double* x = c.x.data();
        auto project = [&](KrxBlockReduction& z) {
            KrxFullMatrix startBlock;
            KrxFullMatrix endBlock;
            const bool startDone = ProjectEnd(x, x + 3, x + 6, tangents[s], normals[s], curvatures[s],
                                              startRatio, startBlock, false);
            const bool endDone = ProjectEnd(x + 3 * (n - 1), x + 3 * (n - 2), x + 3 * (n - 3), tangents[e],
                                            normals[e], curvatures[e], endRatio, endBlock, true);
            // The end block covers the last coordinates: with n = 10 a block of 9 rows starts at
            // coordinate 21.
            z.SetBlockCount(2);
            z.SetBlock(0, 0, startBlock);
            z.SetBlock(1, 3 * n - endBlock.GetRowCount(), endBlock);
            return startDone && endDone;
        };
        KrxBlockReduction z;
        bool converged = false;
        // The projection comes first in a pass because the blocks depend on the current end
        // length. The correction then reduces the fit error data - A x within the parameters the
        // blocks leave. Ends that met their conditions before being projected finish the loop
        // without another solve.
        for (int iteration = 0; iteration < 5 && !converged; ++iteration) {
            converged = project(z);
            if (converged) {
                break;
            }
            // The solve consumes aux, so each pass builds it again from this matrix, now over
            // coordinates instead of points. The end blocks take over the role of the borders.
            ExpandByDimension(aux, 3);
            aux.m_bordersActive = false;
            aux.m_leading = aux.m_trailing = 0;
            aux.Multiply(x, r.data());
            for (int i = 0; i < 3 * m; ++i) {
                r[static_cast<size_t>(i)] = c.data[static_cast<size_t>(i)] - r[static_cast<size_t>(i)];
            }
            if (!aux.ApplyReduction(z)) {
                ok = false;
                break;
            }
            if (aux.SolveInPlace(r.data()) == 0) {
                ok = false;
            }
            const int reduced = 3 * n - z.GetReductionCount();
            z.Expand(reduced, r.data(), 3 * n);
            for (int i = 0; i < 3 * n; ++i) {
                x[i] += r[static_cast<size_t>(i)];
            }
        }
        if (!converged) {
            // The last correction was linearised: put the ends back on their
            // conditions.
            project(z);
        }
        // Curves without conditions keep the direct solution already in rhs.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < 3; ++j) {
                rhs[static_cast<long>(i) * k + c.column + j] = x[i * 3 + j];
            }
        }
    }
    return ok;
}
