// Linear side conditions, their least-distance solve and the constrained
// least-squares solves of the full, banded and combined matrices.
#include "kernel/linalg/KrxLinearConstraints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxCombinedMatrix.h"

namespace {

// Growth rule of the block's arrays: count + count/2 + 10, contents dropped.
template <typename T>
T* Reserve(T*& p, int& capacity, int count) {
    // Nothing happens while the capacity suffices, so a count of 0 leaves a null pointer null.
    // Growth loses the old values, hence callers fill the array after this call and not before. A
    // count of 8 gives room for 8 + 4 + 10 = 22 entries, and later requests up to 22 allocate
    // nothing.
    if (count > capacity) {
        delete[] p;
        capacity = count + count / 2 + 10;
        p = new T[capacity];
    }
    return p;
}

double Dot(const double* a, const double* b, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += a[i] * b[i];
    }
    return s;
}

double MaxAbs(const double* a, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s = std::max(s, std::fabs(a[i]));
    }
    return s;
}

// Minimum-norm least-squares solution of the rows x cols system (values
// row-major) into x (cols values). Returns the numerical rank.
int MinimumNormSolve(int rows, int cols, const double* values, const double* rhs, double* x) {
    // Cleared first so that the early returns, for an empty system or a failed factorisation,
    // leave the zero vector and not stale values.
    std::fill(x, x + cols, 0.0);
    if (rows < 1 || cols < 1) {
        return 0;
    }
    KrxFullMatrix m(rows, cols, values);
    // The solve replaces the right-hand side by the solution in the same array, so it must hold
    // the longer of the two.
    std::vector<double> b(static_cast<size_t>(std::max(rows, cols)), 0.0);
    std::copy(rhs, rhs + rows, b.begin());
    const int res = m.SolveQR(b.data(), nullptr, true, nullptr);
    if (res == 0) {
        return 0;
    }
    std::copy(b.begin(), b.begin() + cols, x);
    // The code reads 1 as full rank, 0 as failure and a negative answer as the rank defect: a 4 x
    // 3 system answering -1 has rank 3 - 1 = 2.
    return res == 1 ? std::min(rows, cols) : std::min(rows, cols) + res;
}

// Orthonormal basis of the null space of the rows x n matrix as an n x nz
// row-major block; returns nz (n when there are no rows).
int NullSpaceBasis(int rows, int n, const double* values, std::vector<double>& basis) {
    // Without rows nothing is restricted, so the whole space is the null space and the identity
    // serves as its basis.
    if (rows < 1) {
        basis.assign(static_cast<size_t>(n) * n, 0.0);
        for (int i = 0; i < n; ++i) {
            basis[static_cast<size_t>(i) * n + i] = 1.0;
        }
        return n;
    }
    KrxFullMatrix m(rows, n, values);
    // The array is sized for the largest case, n basis vectors. The callers read it with nz values
    // per row, so the stride is the returned count and not n.
    basis.assign(static_cast<size_t>(n) * n, 0.0);
    const int res = m.SolveQR(nullptr, basis.data(), true, nullptr);
    const int full = std::min(rows, n);
    // A failed factorisation counts as rank 0, which gives nz = n. Two rows in five unknowns with
    // a defect of -1 give rank 1 and nz = 4.
    const int rank = res == 1 ? full : (res == 0 ? 0 : full + res);
    return n - rank;
}

// Orthonormal split of R^n by the row space of p rows (row-major, n values
// each): Householder reflections H_0 .. H_{r-1} of the rows' transposes,
// with pivoting on the largest remaining row, so that Q = H_0 ... H_{r-1}
// has the row space in its first r columns and the null space in the other
// n - r. Q is never formed: products cost O(n r), which keeps long problems
// with a few equality rows linear in n.
class RowSpaceSplit {
public:
    // Works on a copy of the rows, since the reflections overwrite them. The squared row lengths
    // serve to find the scale for the rank tolerance; the pivot search measures the remaining
    // parts afresh.
    RowSpaceSplit(int rows, int n, const double* values) : m_n(n) {
        std::vector<double> work(values, values + static_cast<size_t>(rows) * n);
        std::vector<double> norms(static_cast<size_t>(rows));
        double largest = 0.0;
        for (int i = 0; i < rows; ++i) {
            const double* row = work.data() + static_cast<size_t>(i) * n;
            norms[i] = Dot(row, row, n);
            largest = std::max(largest, norms[i]);
        }
        // The comparison is between squared lengths, so 1e-24 means that a remainder shorter than
        // about 1e-12 of the longest row counts as dependent on the rows already used.
        const double tol = 1e-24 * std::max(largest, 1e-300);
        for (int k = 0; k < std::min(rows, n); ++k) {
            // Pivot: the remaining row with the largest part outside the
            // span found so far.
            int best = -1;
            double bestNorm = 0.0;
            for (int i = k; i < rows; ++i) {
                const double* row = work.data() + static_cast<size_t>(i) * n;
                double s = 0.0;
                for (int c = k; c < n; ++c) s += row[c] * row[c];
                if (s > bestNorm) {
                    bestNorm = s;
                    best = i;
                }
            }
            if (best < 0 || bestNorm <= tol) {
                break;
            }
            // The exchange is not recorded because Q has to describe the span of the rows, and
            // that does not depend on their order.
            if (best != k) {
                std::swap_ranges(work.begin() + static_cast<size_t>(k) * n,
                                 work.begin() + static_cast<size_t>(k + 1) * n,
                                 work.begin() + static_cast<size_t>(best) * n);
            }
            double* row = work.data() + static_cast<size_t>(k) * n;
            // The sign opposite to row[k] makes the subtraction below an addition of magnitudes,
            // so no digits cancel. For the row (3, 4) alpha is -5, v is (8, 4) and beta is 2 / 80
            // = 0.025; the reflection subtracts 1 * v and leaves (-5, 0).
            const double alpha = row[k] >= 0.0 ? -std::sqrt(bestNorm) : std::sqrt(bestNorm);
            std::vector<double> v(row + k, row + n);
            v[0] -= alpha;
            const double vv = Dot(v.data(), v.data(), n - k);
            m_reflectors.push_back(std::move(v));
            m_beta.push_back(vv > 0.0 ? 2.0 / vv : 0.0);
            // The pivot row is reflected as well. Afterwards the rows below carry their part along
            // the new direction in column k, so the next search, which starts at column k + 1,
            // sees just what lies outside the span.
            for (int i = k; i < rows; ++i) {
                ApplyReflector(k, work.data() + static_cast<size_t>(i) * n);
            }
        }
    }
    int Rank() const { return static_cast<int>(m_beta.size()); }
    // x := Q^T x.
    void ApplyTransposed(double* x) const {
        // Q^T is H_{r-1} ... H_0, so the reflection built first acts first. Afterwards the first
        // Rank() entries are the row-space part and the rest the null-space part.
        for (int k = 0; k < Rank(); ++k) ApplyReflector(k, x);
    }
    // x := Q x.
    void Apply(double* x) const {
        // The reverse order undoes ApplyTransposed, because each reflection is its own inverse.
        for (int k = Rank() - 1; k >= 0; --k) ApplyReflector(k, x);
    }

private:
    // x := x - beta (v . x) v on the entries from k on; those before k stay as they are. A beta of
    // 0 stands for a zero v and makes the reflection the identity.
    void ApplyReflector(int k, double* x) const {
        const std::vector<double>& v = m_reflectors[static_cast<size_t>(k)];
        const int len = m_n - k;
        const double t = m_beta[static_cast<size_t>(k)] * Dot(v.data(), x + k, len);
        if (t != 0.0) {
            for (int c = 0; c < len; ++c) x[k + c] -= t * v[c];
        }
    }

    int m_n;
    std::vector<std::vector<double>> m_reflectors;
    std::vector<double> m_beta;
};

// Non-negative least squares, min |A u - f| subject to u >= 0 (A rows x k,
// column-major in `cols`: column i at cols + i * rows), by the active-set
// method of Lawson and Hanson. u receives k values; the passive flags mark
// the positive components.
void NonNegativeLeastSquares(int rows, int k, const std::vector<double>& cols,
                             const std::vector<double>& f, std::vector<double>& u,
                             std::vector<unsigned char>& passive) {
    // Starts at u = 0 with no passive column. The outer loop frees the column with the largest
    // dual value; the inner loop solves the unconstrained problem over the passive columns and
    // moves u towards that solution just as far as u stays non-negative.
    u.assign(static_cast<size_t>(k), 0.0);
    passive.assign(static_cast<size_t>(k), 0);
    std::vector<double> residual(f);
    std::vector<double> w(static_cast<size_t>(k));
    // Columns that were freed in vain. Without this mark the same column would have the largest
    // dual value again and the outer loop would repeat itself.
    std::vector<unsigned char> refused(static_cast<size_t>(k), 0);
    std::vector<double> sub;
    std::vector<double> zp;
    std::vector<int> index;
    // Both loops are bounded, since rounding could otherwise let columns enter and leave without
    // end. On reaching the bound the current non-negative u is the answer.
    const int outerLimit = 3 * k + 30;
    for (int outer = 0; outer < outerLimit; ++outer) {
        // Dual vector w = A^T (f - A u).
        double best = 0.0;
        int t = -1;
        for (int i = 0; i < k; ++i) {
            w[i] = Dot(cols.data() + static_cast<size_t>(i) * rows, residual.data(), rows);
            if (!passive[i] && !refused[i] && w[i] > best) {
                best = w[i];
                t = i;
            }
        }
        // No column left to free can reduce the residual noticeably: this is the optimality
        // condition of the problem, with 1e-14 as an absolute threshold.
        if (t < 0 || best <= 1e-14) {
            break;
        }
        passive[t] = 1;
        bool first = true;
        for (int inner = 0; inner < 3 * k + 30; ++inner) {
            index.clear();
            for (int i = 0; i < k; ++i) {
                if (passive[i]) {
                    index.push_back(i);
                }
            }
            const int np = static_cast<int>(index.size());
            // The passive columns are gathered afresh in each pass, and turned from column-major
            // into the row-major layout that MinimumNormSolve expects.
            sub.assign(static_cast<size_t>(rows) * np, 0.0);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < np; ++c) {
                    sub[static_cast<size_t>(r) * np + c] =
                        cols[static_cast<size_t>(index[c]) * rows + r];
                }
            }
            zp.assign(static_cast<size_t>(np), 0.0);
            MinimumNormSolve(rows, np, sub.data(), f.data(), zp.data());
            if (first) {
                first = false;
                // A column whose own component comes out non-positive cannot
                // improve the fit (rounding): refuse it for this round.
                const int pos = static_cast<int>(std::find(index.begin(), index.end(), t) - index.begin());
                // u[t] is still 0 here, so clearing the flag is enough to take the column out
                // again.
                if (zp[pos] <= 0.0) {
                    passive[t] = 0;
                    refused[t] = 1;
                    break;
                }
            }
            bool allPositive = true;
            for (int c = 0; c < np; ++c) {
                if (zp[c] <= 0.0) {
                    allPositive = false;
                }
            }
            if (allPositive) {
                for (int c = 0; c < np; ++c) {
                    u[index[c]] = zp[c];
                }
                break;
            }
            // Largest fraction of the way from u to zp that keeps u non-negative. A component
            // going from 2 to -2 gives 2 / (2 + 2) = 0.5: half the way brings it exactly to 0, and
            // the others move by half as well.
            double alpha = 1.0;
            for (int c = 0; c < np; ++c) {
                if (zp[c] <= 0.0) {
                    const double ui = u[index[c]];
                    const double a = ui / (ui - zp[c]);
                    alpha = std::min(alpha, a);
                }
            }
            for (int c = 0; c < np; ++c) {
                double& ui = u[index[c]];
                ui += alpha * (zp[c] - ui);
            }
            // At least the component that limited alpha ends at or near zero. The small threshold
            // makes it exactly zero despite rounding and takes it out of the passive set, so that
            // the next pass works with fewer columns.
            for (int c = 0; c < np; ++c) {
                double& ui = u[index[c]];
                if (ui <= 1e-15 * (1.0 + std::fabs(zp[c]))) {
                    ui = 0.0;
                    passive[index[c]] = 0;
                }
            }
        }
        // Residual f - A u.
        residual = f;
        // Recomputed from f instead of updated, so rounding does not pile up over the rounds.
        for (int i = 0; i < k; ++i) {
            if (u[i] != 0.0) {
                const double* col = cols.data() + static_cast<size_t>(i) * rows;
                for (int r = 0; r < rows; ++r) {
                    residual[r] -= u[i] * col[r];
                }
            }
        }
        // A column that did not stay passive is barred for the coming round. As soon as one stays,
        // u has changed and the earlier refusals say nothing any more, so they are cleared.
        if (t >= 0 && !passive[t]) {
            refused[t] = 1;
        } else {
            std::fill(refused.begin(), refused.end(), 0);
        }
    }
    // The flags are derived from u itself, so they agree with the result even when the iteration
    // limit ended the loop.
    for (int i = 0; i < k; ++i) {
        passive[i] = u[i] > 0.0 ? 1 : 0;
    }
}

}  // namespace

// ============================================================ least distance

int KrxLeastDistanceSolver::Solve(const KrxFullMatrix& e, const double* eValues,
                                  const KrxFullMatrix& g, const double* d, int twoSided,
                                  int freeCount, double* z, bool trace) {
    // Finds the shortest z with e z = eValues and g z >= d, where the last twoSided rows of g have
    // upper limits stored behind the q lower ones. Equalities are eliminated first, the
    // inequalities are solved through a dual non-negative problem, and the point found is checked
    // against the rows. Answers the number of active inequality rows, or -1 when no acceptable
    // point was found.
    int p = e.GetRowCount();
    const int q = g.GetRowCount();
    // A matrix without rows is not asked for its column count. With both empty n is 0 and z stays
    // untouched, which is why SolveWorkRows clears the array beforehand.
    const int n = std::max(p > 0 ? e.GetColumnCount() : 0, q > 0 ? g.GetColumnCount() : 0);
    const int t = std::max(0, std::min(twoSided, q));
    m_active.assign(static_cast<size_t>(q), 0);
    m_upperSide.assign(static_cast<size_t>(t), 0);
    if (n < 1) {
        return 0;
    }
    std::fill(z, z + n, 0.0);

    // Every inequality as a row a.z >= h; the upper sides of the two-sided
    // rows follow as -a.z >= -hi.
    const int k = q + t;
    // With q = 3 and one two-sided row, k is 4: row 2 holds the lower side, row 3 its negative
    // with h[3] = -d[3], and source[3] = 2 leads back to the given row.
    std::vector<double> rows(static_cast<size_t>(k) * n);
    std::vector<double> h(static_cast<size_t>(k));
    std::vector<int> source(static_cast<size_t>(k));
    for (int i = 0; i < q; ++i) {
        std::copy(g.GetData() + static_cast<size_t>(i) * n, g.GetData() + static_cast<size_t>(i + 1) * n,
                  rows.begin() + static_cast<size_t>(i) * n);
        h[i] = d[i];
        source[i] = i;
    }
    for (int j = 0; j < t; ++j) {
        const int r = q - t + j;
        const double* src = g.GetData() + static_cast<size_t>(r) * n;
        double* dst = rows.data() + static_cast<size_t>(q + j) * n;
        for (int c = 0; c < n; ++c) {
            dst[c] = -src[c];
        }
        h[q + j] = -d[q + j];
        source[q + j] = r;
    }

    // Equality rows without any coefficient only say 0 = e: they are met
    // when e is 0 and contradict otherwise; the others are kept.
    std::vector<double> eRows;
    std::vector<double> eVals;
    const double eScale = p > 0 ? 1.0 + MaxAbs(eValues, p) : 1.0;
    for (int i = 0; i < p; ++i) {
        const double* row = e.GetData() + static_cast<size_t>(i) * n;
        // Such a row would add nothing to the rank and would only disturb the elimination. The
        // negated comparison also turns a value that is not a number into a contradiction.
        if (MaxAbs(row, n) <= 1e-13) {
            if (!(std::fabs(eValues[i]) <= 1e-9 * eScale)) {
                return -1;
            }
            continue;
        }
        eRows.insert(eRows.end(), row, row + n);
        eVals.push_back(eValues[i]);
    }
    const int pAll = p;
    p = static_cast<int>(eVals.size());

    // Equalities: z = z0 + Z w with z0 of least norm and Z an orthonormal
    // basis of their null space.
    std::vector<double> z0(static_cast<size_t>(n), 0.0);
    std::unique_ptr<RowSpaceSplit> split;
    int nz = n;
    if (p > 0) {
        // A least-squares answer exists for contradicting rows too, so every row is checked
        // afterwards. For z = 1 together with z = 2 it yields 1.5, which misses both rows by 0.5
        // and ends in -1.
        MinimumNormSolve(p, n, eRows.data(), eVals.data(), z0.data());
        const double scale = 1.0 + MaxAbs(eVals.data(), p) + MaxAbs(z0.data(), n);
        for (int i = 0; i < p; ++i) {
            const double* row = eRows.data() + static_cast<size_t>(i) * n;
            const double rn = std::sqrt(Dot(row, row, n));
            if (!(std::fabs(Dot(row, z0.data(), n) - eVals[i]) <= 1e-9 * scale * std::max(rn, 1.0))) {
                if (trace) {
                    std::printf("least distance: equality rows contradict each other\n");
                }
                return -1;
            }
        }
        // From here on the search runs in the nz null-space coordinates, where a move cannot
        // disturb the equalities. Dependent rows lower the rank and so leave nz larger than n - p.
        split.reset(new RowSpaceSplit(p, n, eRows.data()));
        nz = n - split->Rank();
    }
    // Without equalities the basis is the identity and is not formed.
    const bool identity = p == 0;
    std::vector<double> scratch(identity ? 0 : static_cast<size_t>(n));

    // Reduced least-distance problem min |w| subject to (Z^T a) . w >= h - a.z0,
    // solved through the dual non-negative least-squares problem.
    std::vector<double> w(static_cast<size_t>(nz), 0.0);
    std::vector<unsigned char> activePseudo(static_cast<size_t>(k), 0);
    if (k > 0) {
        const int mm = nz + 1;
        std::vector<double> cols(static_cast<size_t>(mm) * k);
        std::vector<double> hr(static_cast<size_t>(k));
        double hScale = 0.0;
        for (int i = 0; i < k; ++i) {
            const double* a = rows.data() + static_cast<size_t>(i) * n;
            // The bound that remains for w once z0 has contributed its share to the row.
            hr[i] = h[i] - Dot(a, z0.data(), n);
            hScale = std::max(hScale, std::fabs(hr[i]));
        }
        // Happens when z0 meets each bound exactly; 1 avoids dividing by zero below.
        if (hScale == 0.0) {
            hScale = 1.0;
        }
        for (int i = 0; i < k; ++i) {
            const double* a = rows.data() + static_cast<size_t>(i) * n;
            double* col = cols.data() + static_cast<size_t>(i) * mm;
            if (identity) {
                std::copy(a, a + nz, col);
            } else {
                // Components of the row in the null space of the equalities.
                std::copy(a, a + n, scratch.begin());
                split->ApplyTransposed(scratch.data());
                std::copy(scratch.begin() + (n - nz), scratch.end(), col);
            }
            // Scaling the bounds to at most 1 in size keeps the last row of the dual problem
            // comparable with the coefficients. It scales w by the same factor, which is
            // multiplied back when w is read off.
            col[nz] = hr[i] / hScale;
        }
        // Each column holds a reduced row with its bound beneath, and f is the last unit vector.
        // For the single condition z >= 2 the column is (1, 1) with hScale = 2, u = 0.5, r = (0.5,
        // -0.5), and w = -0.5 / -0.5 * 2 = 2.
        std::vector<double> f(static_cast<size_t>(mm), 0.0);
        f[nz] = 1.0;
        std::vector<double> u;
        NonNegativeLeastSquares(mm, k, cols, f, u, activePseudo);
        // r = A u - f; its last entry is minus its squared norm.
        std::vector<double> r(static_cast<size_t>(mm), 0.0);
        r[nz] = -1.0;
        for (int i = 0; i < k; ++i) {
            if (u[i] != 0.0) {
                for (int c = 0; c < mm; ++c) {
                    r[c] += u[i] * cols[static_cast<size_t>(i) * mm + c];
                }
            }
        }
        // A residual of zero means that a non-negative combination of the rows says 0 >= positive.
        // With z >= 1 and -z >= 0 the multipliers (1, 1) reach f exactly, so no point satisfies
        // both. The negated form also catches a residual that is not a number.
        if (!(r[nz] < -1e-30)) {
            if (trace) {
                std::printf("least distance: the inequality rows admit no point\n");
            }
            return -1;
        }
        for (int c = 0; c < nz; ++c) {
            w[c] = -r[c] / r[nz] * hScale;
        }
    }
    if (identity) {
        std::copy(w.begin(), w.end(), z);
    } else {
        // Zeros in the row-space entries and w in the others, sent through Q, give Z w without Z
        // ever being formed.
        std::fill(scratch.begin(), scratch.end() - nz, 0.0);
        std::copy(w.begin(), w.end(), scratch.begin() + (n - nz));
        split->Apply(scratch.data());
        for (int i = 0; i < n; ++i) {
            z[i] = z0[i] + scratch[i];
        }
    }

    // Free components: primal active-set refinement of min |z_f..|^2 from the
    // feasible point found, working set = equalities + active inequalities.
    const int f = freeCount;
    // So far the whole of z was made short, but the first f components should cost nothing. For z0
    // + z1 >= 2 with f = 1 the point so far is (1, 1); sliding along the row gives (2, 0), where
    // the counted part is 0. With f = 0 or f = n this stage is skipped and the full norm stays the
    // measure.
    if (f > 0 && f < n) {
        std::vector<int> working;
        std::vector<double> a;
        // Equality rows come first and the chosen inequalities follow in the order of the set. The
        // multipliers rely on this: lambda[p + s] belongs to working[s].
        auto buildWorking = [&](const std::vector<int>& set) {
            a.assign(static_cast<size_t>(p + set.size()) * n, 0.0);
            if (p > 0) {
                std::copy(eRows.begin(), eRows.end(), a.begin());
            }
            for (size_t s = 0; s < set.size(); ++s) {
                std::copy(rows.begin() + static_cast<size_t>(set[s]) * n,
                          rows.begin() + static_cast<size_t>(set[s] + 1) * n,
                          a.begin() + (p + s) * n);
            }
        };
        auto rankOf = [&](const std::vector<int>& set) {
            buildWorking(set);
            const int nr = p + static_cast<int>(set.size());
            if (nr == 0) {
                return 0;
            }
            std::vector<double> basisTmp;
            return n - NullSpaceBasis(nr, n, a.data(), basisTmp);
        };
        // An active row joins just when it raises the rank over the rows already taken. Dependent
        // rows would make the multipliers ambiguous, and the choice of the row to release with
        // them.
        int currentRank = rankOf(working);
        for (int i = 0; i < k; ++i) {
            if (activePseudo[i]) {
                working.push_back(i);
                const int rk = rankOf(working);
                if (rk > currentRank) {
                    currentRank = rk;
                } else {
                    working.pop_back();
                }
            }
        }
        std::vector<unsigned char> inWorking(static_cast<size_t>(k), 0);
        for (int i : working) {
            inWorking[i] = 1;
        }
        std::vector<double> zb;
        std::vector<double> bm;
        std::vector<double> rhs;
        std::vector<double> y;
        std::vector<double> step(static_cast<size_t>(n));
        // Bounds the exchanges of rows in case of cycling. Stopping early leaves a point that may
        // not be the shortest, but it still goes through the check of the rows below.
        const int limit = 10 * (n + k) + 50;
        for (int iter = 0; iter < limit; ++iter) {
            buildWorking(working);
            const int nr = p + static_cast<int>(working.size());
            const int nzw = NullSpaceBasis(nr, n, a.data(), zb);
            std::fill(step.begin(), step.end(), 0.0);
            // Moves inside the null space of the working rows keep those rows fixed. With no such
            // direction left the step stays zero and the multipliers decide.
            if (nzw > 0) {
                const int pr = n - f;
                bm.assign(static_cast<size_t>(pr) * nzw, 0.0);
                rhs.assign(static_cast<size_t>(pr), 0.0);
                for (int r = 0; r < pr; ++r) {
                    for (int c = 0; c < nzw; ++c) {
                        bm[static_cast<size_t>(r) * nzw + c] = zb[static_cast<size_t>(f + r) * nzw + c];
                    }
                    rhs[r] = -z[f + r];
                }
                y.assign(static_cast<size_t>(nzw), 0.0);
                // Chooses y so that the counted components of z + Z y become as small as possible.
                // The minimum-norm answer keeps the free components from moving further than
                // needed when several y do equally well.
                MinimumNormSolve(pr, nzw, bm.data(), rhs.data(), y.data());
                for (int r = 0; r < n; ++r) {
                    double s = 0.0;
                    for (int c = 0; c < nzw; ++c) {
                        s += zb[static_cast<size_t>(r) * nzw + c] * y[c];
                    }
                    step[r] = s;
                }
            }
            const double zScale = 1.0 + MaxAbs(z, n);
            // The point is optimal for the present working set. It is the final one unless some
            // row holds z back from a shorter solution.
            if (MaxAbs(step.data(), n) <= 1e-13 * zScale) {
                if (working.empty()) {
                    break;
                }
                // Multipliers: A_W^T lambda = gradient (zero on free parts).
                std::vector<double> at(static_cast<size_t>(n) * nr);
                for (int r = 0; r < nr; ++r) {
                    for (int c = 0; c < n; ++c) {
                        at[static_cast<size_t>(c) * nr + r] = a[static_cast<size_t>(r) * n + c];
                    }
                }
                std::vector<double> grad(static_cast<size_t>(n), 0.0);
                for (int c = f; c < n; ++c) {
                    grad[c] = z[c];
                }
                std::vector<double> lambda(static_cast<size_t>(nr), 0.0);
                MinimumNormSolve(n, nr, at.data(), grad.data(), lambda.data());
                int worst = -1;
                // A negative multiplier marks a row that z could leave on its permitted side while
                // getting shorter. The most negative one below a rounding threshold is released,
                // one row per pass; the multipliers of the equalities may have either sign and are
                // not looked at.
                double worstValue = -1e-12 * (1.0 + MaxAbs(grad.data(), n));
                for (size_t s = 0; s < working.size(); ++s) {
                    if (lambda[p + s] < worstValue) {
                        worstValue = lambda[p + s];
                        worst = static_cast<int>(s);
                    }
                }
                if (worst < 0) {
                    break;
                }
                inWorking[working[worst]] = 0;
                working.erase(working.begin() + worst);
                continue;
            }
            // Follows the step in full unless a row outside the working set would be broken on the
            // way. Rows whose value rises or stays cannot block.
            double alpha = 1.0;
            int blocking = -1;
            const double stepScale = MaxAbs(step.data(), n);
            for (int i = 0; i < k; ++i) {
                if (inWorking[i]) {
                    continue;
                }
                const double* ai = rows.data() + static_cast<size_t>(i) * n;
                const double ap = Dot(ai, step.data(), n);
                if (ap < -1e-14 * stepScale) {
                    // Rounding may have put z slightly beyond the row; a slack cut off at 0
                    // prevents a negative alpha, which would walk backwards. A slack of 1 with ap
                    // = -4 limits the step to a quarter.
                    const double slack = std::max(0.0, Dot(ai, z, n) - h[i]);
                    const double ratio = slack / -ap;
                    if (ratio < alpha) {
                        alpha = ratio;
                        blocking = i;
                    }
                }
            }
            for (int c = 0; c < n; ++c) {
                z[c] += alpha * step[c];
            }
            // The row that stopped the step is now met with equality and is held from the next
            // pass on. Its value changes along the step while the working rows stay fixed, so it
            // is independent of them.
            if (blocking >= 0) {
                working.push_back(blocking);
                inWorking[blocking] = 1;
            }
        }
        // The refinement may have exchanged rows, so the flags of the dual solution are replaced
        // by the final working set.
        std::fill(activePseudo.begin(), activePseudo.end(), 0);
        for (int i : working) {
            activePseudo[i] = 1;
        }
    }

    // Never report a point that breaks the rows as a solution.
    double boundScale = 1.0 + MaxAbs(z, n);
    boundScale = std::max(boundScale, 1.0 + MaxAbs(h.data(), k));
    if (pAll > 0) {
        boundScale = std::max(boundScale, 1.0 + MaxAbs(eValues, pAll));
    }
    // One tolerance for the whole system, relative to the largest of the solution, the bounds and
    // the equality values; it is widened below for rows longer than 1.
    const double tol = 1e-8 * boundScale;
    for (int i = 0; i < pAll; ++i) {
        const double* row = e.GetData() + static_cast<size_t>(i) * n;
        const double rn = std::max(1.0, std::sqrt(Dot(row, row, n)));
        if (!(std::fabs(Dot(row, z, n) - eValues[i]) <= tol * rn)) {
            return -1;
        }
    }
    // Both sides of a two-sided row are checked, as the upper ones are rows of their own here.
    for (int i = 0; i < k; ++i) {
        const double* row = rows.data() + static_cast<size_t>(i) * n;
        const double rn = std::max(1.0, std::sqrt(Dot(row, row, n)));
        if (!(Dot(row, z, n) >= h[i] - tol * rn)) {
            if (trace) {
                std::printf("least distance: row %d violated\n", i);
            }
            return -1;
        }
    }
    int count = 0;
    // Back from the internal rows to the given ones. The two sides of a row share one entry in
    // m_active, so the row counts once even if both should be flagged.
    for (int i = 0; i < k; ++i) {
        if (activePseudo[i]) {
            m_active[source[i]] = 1;
            if (i >= q) {
                m_upperSide[i - q] = 1;
            }
        }
    }
    for (int i = 0; i < q; ++i) {
        count += m_active[i];
    }
    return count;
}

// Reports the inequality rows of the last solve; equalities are not included. A null argument asks
// for the count alone, otherwise the array needs one entry per inequality row.
int KrxLeastDistanceSolver::GetActiveFlags(unsigned char* flags) const {
    int count = 0;
    for (size_t i = 0; i < m_active.size(); ++i) {
        if (flags != nullptr) {
            flags[i] = m_active[i];
        }
        count += m_active[i];
    }
    return count;
}

// j counts the two-sided rows from 0, not the inequality rows. An index outside that range answers
// false.
bool KrxLeastDistanceSolver::IsUpperSideActive(int j) const {
    return j >= 0 && j < static_cast<int>(m_upperSide.size()) && m_upperSide[j] != 0;
}

// ============================================================ block

KrxLinearConstraints::KrxLinearConstraints() = default;

KrxLinearConstraints::KrxLinearConstraints(const KrxLinearConstraints& other) { CopyFrom(other); }

KrxLinearConstraints& KrxLinearConstraints::operator=(const KrxLinearConstraints& other) {
    if (&other != this) {
        CopyFrom(other);
    }
    return *this;
}

KrxLinearConstraints::~KrxLinearConstraints() { Release(); }

// Resetting the capacities together with the pointers keeps Reserve correct: a stale capacity
// would make it hand back a null array as large enough.
void KrxLinearConstraints::Release() {
    delete[] m_equalityValues;
    delete[] m_bounds;
    delete[] m_correction;
    delete[] m_kinds;
    delete[] m_equalityCoupling;
    delete[] m_inequalityCoupling;
    m_equalityValues = m_bounds = m_correction = nullptr;
    m_kinds = nullptr;
    m_equalityCoupling = m_inequalityCoupling = nullptr;
    m_equalityValuesCapacity = m_boundsCapacity = m_correctionCapacity = 0;
    m_kindsCapacity = m_equalityCouplingCapacity = m_inequalityCouplingCapacity = 0;
}

// Copies the definition but not the outcome of a solve: the copy has no active flags until it has
// been solved itself. The arrays are duplicated, so neither object depends on the life of the
// other.
void KrxLinearConstraints::CopyFrom(const KrxLinearConstraints& other) {
    m_equalityCount = other.m_equalityCount;
    m_inequalityCount = other.m_inequalityCount;
    m_twoSidedCount = other.m_twoSidedCount;
    m_couplingColumns = other.m_couplingColumns;
    m_zeroTolerance = other.m_zeroTolerance;
    m_infiniteBound = other.m_infiniteBound;
    m_boundsMode = other.m_boundsMode;
    m_definitionValid = other.m_definitionValid;
    m_lastSolveOk = false;
    m_solver.Reset();
    const int total = m_equalityCount + m_inequalityCount;
    // Without rows the other block's arrays may still be null, and the counts copied above already
    // describe the empty state.
    if (total == 0) {
        return;
    }
    Reserve(m_kinds, m_kindsCapacity, total);
    std::copy(other.m_kinds, other.m_kinds + total, m_kinds);
    m_equalities.ResetState();
    m_equalities = other.m_equalities;
    m_inequalities.ResetState();
    m_inequalities = other.m_inequalities;
    if (m_equalityCount > 0) {
        Reserve(m_equalityValues, m_equalityValuesCapacity, m_equalityCount);
        std::copy(other.m_equalityValues, other.m_equalityValues + m_equalityCount,
                  m_equalityValues);
    }
    // Two-sided rows have a second value, so the bounds hold more entries than there are
    // inequality rows.
    const int nd = m_inequalityCount + m_twoSidedCount;
    if (nd > 0) {
        Reserve(m_bounds, m_boundsCapacity, nd);
        std::copy(other.m_bounds, other.m_bounds + nd, m_bounds);
    }
    if (m_couplingColumns > 0) {
        const int ne = m_equalityCount * m_couplingColumns;
        const int ni = m_inequalityCount * m_couplingColumns;
        if (ne > 0 && other.m_equalityCoupling != nullptr) {
            Reserve(m_equalityCoupling, m_equalityCouplingCapacity, ne);
            std::copy(other.m_equalityCoupling, other.m_equalityCoupling + ne, m_equalityCoupling);
        }
        if (ni > 0 && other.m_inequalityCoupling != nullptr) {
            Reserve(m_inequalityCoupling, m_inequalityCouplingCapacity, ni);
            std::copy(other.m_inequalityCoupling, other.m_inequalityCoupling + ni,
                      m_inequalityCoupling);
        }
    }
}

// Both limits follow the model scale and are read by SetFromBounds, so a new scale has to be set
// before the bounds are. A scale of 100 gives 1e-10 and 1e17.
void KrxLinearConstraints::SetScale(double s) {
    m_zeroTolerance = s * 1e-12;
    m_infiniteBound = s * 1e15;
}

void KrxLinearConstraints::SetCounts(int equalities, int inequalities, int twoSided) {
    m_equalityCount = equalities;
    m_inequalityCount = inequalities;
    m_twoSidedCount = twoSided;
}

bool KrxLinearConstraints::SetFromBounds(const KrxFullMatrix& c, const Krx2AxesArray& bounds,
                                         int columnShift) {
    const int k = c.GetRowCount();
    const int n = c.GetColumnCount();
    // Two passes: the first classifies the rows and counts them, the second copies them to places
    // that depend on the final counts. A refused row leaves the counts at zero and the definition
    // invalid, and SolveFull and SolveBanded then answer false.
    m_boundsMode = true;
    m_definitionValid = false;
    m_lastSolveOk = false;
    m_equalityCount = m_inequalityCount = m_twoSidedCount = 0;
    m_couplingColumns = 0;
    Reserve(m_kinds, m_kindsCapacity, std::max(k, 1));
    const double tol = m_zeroTolerance;
    const double inf = m_infiniteBound;
    for (int i = 0; i < k; ++i) {
        const double l = bounds.Get(i, 0);
        const double u = bounds.Get(i, 1);
        const bool hasLower = l > -inf;
        const bool hasUpper = u < inf;
        int kind;
        if (hasLower && hasUpper) {
            // Limits closer than the tolerance form an equality, also when l lies above u by no
            // more than the tolerance. With a tolerance of 1e-10, the limits 1 and 1 are an
            // equality, while 2 and 1 contradict and are refused.
            if (u - l < tol) {
                if (l - u > tol) {
                    m_equalityCount = m_inequalityCount = m_twoSidedCount = 0;
                    return false;
                }
                kind = 0;
            } else {
                kind = 2;
            }
        } else if (hasLower) {
            kind = 1;
        } else if (hasUpper) {
            kind = -1;
        } else {
            m_equalityCount = m_inequalityCount = m_twoSidedCount = 0;
            return false;
        }
        m_kinds[i] = kind;
        if (kind == 0) {
            ++m_equalityCount;
        } else {
            ++m_inequalityCount;
            if (kind == 2) {
                ++m_twoSidedCount;
            }
        }
    }
    m_equalities.ResetState();
    m_equalities.Resize(m_equalityCount, n, false);
    Reserve(m_equalityValues, m_equalityValuesCapacity, m_equalityCount);
    m_inequalities.ResetState();
    m_inequalities.Resize(m_inequalityCount, n, false);
    Reserve(m_bounds, m_boundsCapacity, m_inequalityCount + m_twoSidedCount);

    // Two-sided rows go behind the one-sided ones. Two-sided, equality, upper and lower rows in
    // this order give 3 inequalities with single = 2: the upper row becomes row 0, the lower row 1
    // and the two-sided row 2, with its limits in m_bounds[2] and m_bounds[3].
    const int single = m_inequalityCount - m_twoSidedCount;
    int ie = 0;
    int is = 0;
    int it = 0;
    // The columns are rotated so that source column s becomes column 0. With n = 5 and s = 2,
    // column 2 goes to 0 and column 0 to 3; the extra + n keeps the remainder of a negative
    // difference in range.
    const int s = (columnShift > 0 && n > 0) ? columnShift % n : 0;
    auto copyRow = [&](const double* src, double* dst, double sign) {
        for (int j = 0; j < n; ++j) {
            const int target = ((j - s) % n + n) % n;
            dst[target] = sign * src[j];
        }
    };
    for (int i = 0; i < k; ++i) {
        const double* src = c.GetData() + static_cast<size_t>(i) * n;
        const double l = bounds.Get(i, 0);
        const double u = bounds.Get(i, 1);
        switch (m_kinds[i]) {
            case 0:
                copyRow(src, m_equalities.GetData() + static_cast<size_t>(ie) * n, 1.0);
                // The midpoint shares the small difference between the two limits evenly.
                m_equalityValues[ie++] = (l + u) / 2.0;
                break;
            case 1:
                copyRow(src, m_inequalities.GetData() + static_cast<size_t>(is) * n, 1.0);
                m_bounds[is++] = l;
                break;
            case -1:
                copyRow(src, m_inequalities.GetData() + static_cast<size_t>(is) * n, -1.0);
                // c.x <= u turns into -c.x >= -u, so that the one-sided rows share a single form.
                // The kind -1 remembers the turn for the flags.
                m_bounds[is++] = -u;
                break;
            default:
                copyRow(src, m_inequalities.GetData() + static_cast<size_t>(single + it) * n, 1.0);
                m_bounds[single + it] = l;
                m_bounds[m_inequalityCount + it] = u;
                ++it;
                break;
        }
    }
    m_definitionValid = true;
    return true;
}

// Prepares storage for rows taken out of a matrix. Two-sided rows do not exist in this mode, so
// the bounds hold one value per inequality. The kinds are stored before the rows arrive because
// PlaceConstraintRow and ExtractCouplingRows read them.
int KrxLinearConstraints::BeginRowMode(int k, const int* kinds, int n) {
    m_boundsMode = false;
    m_definitionValid = true;
    m_equalityCount = m_inequalityCount = m_twoSidedCount = 0;
    m_couplingColumns = 0;
    k = std::max(k, 0);
    Reserve(m_kinds, m_kindsCapacity, std::max(k, 1));
    for (int i = 0; i < k; ++i) {
        // A null list makes all rows equalities.
        m_kinds[i] = kinds != nullptr ? kinds[i] : 0;
        if (m_kinds[i] == 0) {
            ++m_equalityCount;
        } else {
            ++m_inequalityCount;
        }
    }
    m_equalities.ResetState();
    m_equalities.Resize(m_equalityCount, n, false);
    m_inequalities.ResetState();
    m_inequalities.Resize(m_inequalityCount, n, false);
    Reserve(m_equalityValues, m_equalityValuesCapacity, m_equalityCount);
    Reserve(m_bounds, m_boundsCapacity, m_inequalityCount);
    return k;
}

double* KrxLinearConstraints::PlaceConstraintRow(int index, double rhs, int& ie, int& ii,
                                                 double& sign) {
    // Hands out the place for the next row, stores its right-hand side and advances the matching
    // counter. The bound is already turned here, but the caller has to multiply the coefficients
    // by sign itself, otherwise the row and its bound would disagree.
    const int n = std::max(m_equalities.GetColumnCount(), m_inequalities.GetColumnCount());
    const int kind = m_kinds[index];
    if (kind == 0) {
        sign = 1.0;
        m_equalityValues[ie] = rhs;
        return m_equalities.GetData() + static_cast<size_t>(ie++) * n;
    }
    // An upper bound c.x <= u is kept as the lower bound -c.x >= -u.
    sign = kind > 0 ? 1.0 : -1.0;
    m_bounds[ii] = sign * rhs;
    return m_inequalities.GetData() + static_cast<size_t>(ii++) * n;
}

void KrxLinearConstraints::ExtractRowsFromFull(KrxFullMatrix& a, double* b, int k, const int* rows,
                                               const int* kinds) {
    // Moves the listed rows of the system into this block and closes the gaps in a and b. Taking
    // row 1 out of four shifts rows 2 and 3 to 1 and 2 and leaves a with three rows.
    const int m = a.GetRowCount();
    const int n = a.GetColumnCount();
    k = BeginRowMode(k, kinds, n);
    double* values = a.GetData();
    int next = 0;
    int kept = 0;
    int ie = 0;
    int ii = 0;
    for (int i = 0; i < m; ++i) {
        double* row = values + static_cast<size_t>(i) * n;
        // A single pass compares with just the next listed index, so rows has to be strictly
        // ascending and within the matrix. An index that is missed would also hold up those after
        // it.
        if (next < k && rows[next] == i) {
            double sign = 1.0;
            double* dst = PlaceConstraintRow(next++, b[i], ie, ii, sign);
            for (int j = 0; j < n; ++j) {
                dst[j] = sign * row[j];
            }
        } else {
            if (kept != i) {
                std::memmove(values + static_cast<size_t>(kept) * n, row, sizeof(double) * n);
                b[kept] = b[i];
            }
            ++kept;
        }
    }
    a.Resize(kept, n, true);
}

void KrxLinearConstraints::ExtractRowsFromBanded(KrxBandedMatrix& a, double* b, int k,
                                                 const int* rows, const int* kinds) {
    // Works like the extraction from a full matrix, but the rows taken out are stored with all n
    // columns, read through Get, while those that stay keep their band form.
    const int m = a.GetRowCount();
    const int n = a.GetColumnCount();
    const int w = a.GetBandWidth();
    k = BeginRowMode(k, kinds, n);
    int next = 0;
    int kept = 0;
    int ie = 0;
    int ii = 0;
    for (int i = 0; i < m; ++i) {
        if (next < k && rows[next] == i) {
            double sign = 1.0;
            double* dst = PlaceConstraintRow(next++, b[i], ie, ii, sign);
            for (int j = 0; j < n; ++j) {
                dst[j] = sign * a.Get(i, j);
            }
        } else {
            if (kept != i) {
                // A band row consists of its w values and its start column. Both must move
                // together, or the values would belong to other columns.
                std::memmove(a.GetRowData(kept), a.GetRowData(i), sizeof(double) * w);
                a.SetRowStart(kept, a.GetRowStart(i));
                b[kept] = b[i];
            }
            ++kept;
        }
    }
    a.ResizeBand(kept, n, w, true);
}

// Takes the shared-column parts of the rows that were extracted before. It relies on the counts
// and kinds of that call, so it has to follow it with the same ascending row list; otherwise the
// parts would be attached to the wrong rows.
void KrxLinearConstraints::ExtractCouplingRows(KrxFullMatrix& h, const int* rows) {
    const int m = h.GetRowCount();
    const int c = h.GetColumnCount();
    const int k = m_equalityCount + m_inequalityCount;
    m_couplingColumns = c;
    Reserve(m_equalityCoupling, m_equalityCouplingCapacity, std::max(1, m_equalityCount * c));
    Reserve(m_inequalityCoupling, m_inequalityCouplingCapacity, std::max(1, m_inequalityCount * c));
    double* values = h.GetData();
    int next = 0;
    int kept = 0;
    int ie = 0;
    int ii = 0;
    for (int i = 0; i < m; ++i) {
        double* row = values + static_cast<size_t>(i) * c;
        if (next < k && rows[next] == i) {
            const int kind = m_kinds[next++];
            if (kind == 0) {
                std::copy(row, row + c, m_equalityCoupling + static_cast<size_t>(ie++) * c);
            } else {
                // The same turn as for the row itself: an upper bound is kept negated, and its
                // shared part must follow.
                const double sign = kind > 0 ? 1.0 : -1.0;
                double* dst = m_inequalityCoupling + static_cast<size_t>(ii++) * c;
                for (int j = 0; j < c; ++j) {
                    dst[j] = sign * row[j];
                }
            }
        } else {
            if (kept != i) {
                std::memmove(values + static_cast<size_t>(kept) * c, row, sizeof(double) * c);
            }
            ++kept;
        }
    }
    h.Resize(kept, c, true);
}

// Gives the rows unit length and scales their bounds alike. The factor is positive, so the
// direction of the inequalities and the set of solutions stay the same, while the tolerances of
// the solver become comparable between rows.
void KrxLinearConstraints::NormalizeRows(KrxFullMatrix& m, double* bounds, int twoSided) {
    const int k = m.GetRowCount();
    const int n = m.GetColumnCount();
    for (int i = 0; i < k; ++i) {
        double* row = m.GetData() + static_cast<size_t>(i) * n;
        const double s = Dot(row, row, n);
        // Rows no longer than 1e-12 get a fixed factor, because the reciprocal of their length
        // would be huge or infinite.
        const double factor = s > 1e-24 ? 1.0 / std::sqrt(s) : 1e6;
        for (int j = 0; j < n; ++j) {
            row[j] *= factor;
        }
        bounds[i] *= factor;
        // The upper limits lie behind the k lower ones. With k = 3 and one two-sided row, row 2
        // also scales bounds[3].
        if (i >= k - twoSided) {
            bounds[k + (i - (k - twoSided))] *= factor;
        }
    }
}

void KrxLinearConstraints::GetArrays(const KrxFullMatrix** e, const double** eValues,
                                     const KrxFullMatrix** g, const double** d, int* twoSided,
                                     const double** equalityCoupling,
                                     const double** inequalityCoupling) const {
    // Lends out the block's own storage. The pointers become stale when the block is redefined or
    // destroyed, and callers must not free them. A null argument skips that item.
    if (e != nullptr) *e = &m_equalities;
    if (eValues != nullptr) *eValues = m_equalityValues;
    if (g != nullptr) *g = &m_inequalities;
    if (d != nullptr) *d = m_bounds;
    if (twoSided != nullptr) *twoSided = m_twoSidedCount;
    if (equalityCoupling != nullptr) *equalityCoupling = m_equalityCoupling;
    if (inequalityCoupling != nullptr) *inequalityCoupling = m_inequalityCoupling;
}

// The layout depends on how the block was defined: two flags per row, lower then upper, after
// SetFromBounds, and one flag per row otherwise. After a failed solve it answers false and leaves
// v as it was.
bool KrxLinearConstraints::GetActiveFlags(std::vector<unsigned char>& v) const {
    if (!m_lastSolveOk) {
        return false;
    }
    const int n = m_equalityCount + m_inequalityCount;
    std::vector<unsigned char> solverFlags(static_cast<size_t>(m_inequalityCount), 0);
    m_solver.GetActiveFlags(solverFlags.data());
    if (m_boundsMode) {
        v.assign(static_cast<size_t>(2 * n), 0);
        // The solver's flags are parked in the second half, where ExpandBoundFlags looks for them.
        // They fit, as there are no more inequalities than rows.
        std::copy(solverFlags.begin(), solverFlags.end(), v.begin() + n);
        ExpandBoundFlags(v.data());
        return true;
    }
    v.assign(static_cast<size_t>(n), 0);
    int ii = 0;
    for (int i = 0; i < n; ++i) {
        v[i] = m_kinds[i] == 0 ? 1 : solverFlags[ii++];
    }
    return true;
}

void KrxLinearConstraints::ExpandBoundFlags(unsigned char* buffer) const {
    const int n = m_equalityCount + m_inequalityCount;
    const int single = m_inequalityCount - m_twoSidedCount;
    // The input lies inside the buffer that is being written: with three rows, row 2 writes
    // entries 4 and 5 while the input starts at entry 3. Hence the copy before the loop.
    std::vector<unsigned char> flags(buffer + n, buffer + n + m_inequalityCount);
    int is = 0;
    int it = 0;
    for (int i = 0; i < n; ++i) {
        unsigned char lo = 0;
        unsigned char hi = 0;
        switch (m_kinds[i]) {
            case 0:
                lo = 1;
                break;
            case 1:
                lo = flags[is++];
                break;
            case -1:
                hi = flags[is++];
                break;
            default: {
                const unsigned char f = flags[single + it];
                // The solver reports one flag for a two-sided row; this question decides which of
                // its limits the flag belongs to. Both limits are never set together.
                if (m_solver.IsUpperSideActive(it)) {
                    hi = f;
                } else {
                    lo = f;
                }
                ++it;
                break;
            }
        }
        buffer[2 * i] = lo;
        buffer[2 * i + 1] = hi;
    }
}

// ============================================================ solves

int KrxLinearConstraints::SolveWorkRows(int n, int freeCount) {
    // The correction starts at zero because the solver leaves it alone when there are no rows at
    // all.
    Reserve(m_correction, m_correctionCapacity, std::max(n, 1));
    std::fill(m_correction, m_correction + n, 0.0);
    // The work matrices may have no rows; give them the column count so the
    // solver sees the problem's size.
    if (m_workE.GetRowCount() == 0) {
        m_workE.Resize(0, n, false);
    }
    if (m_workG.GetRowCount() == 0) {
        m_workG.Resize(0, n, false);
    }
    // Works on the transformed copies, so the stored definition keeps its own scaling and can be
    // solved again with another matrix.
    NormalizeRows(m_workE, m_workE_values.data(), 0);
    NormalizeRows(m_workG, m_workD.data(), m_twoSidedCount);
    return m_solver.Solve(&m_workE, m_workE_values.data(), &m_workG, m_workD.data(), m_twoSidedCount,
                          freeCount, m_correction, m_trace);
}

// Minimises |a x - b| under the block's rows. With the factor R and c = Q^T b, z = R x - c is the
// residual part that can be influenced, so the task is the shortest z. For R = 2, c = 4 and x >= 3
// the row becomes 0.5 z >= 1, so z = 2 and x = 6 / 2 = 3. Both a and b are overwritten; b needs
// room for the larger of m and n values.
bool KrxLinearConstraints::SolveFull(KrxFullMatrix& a, double* b) {
    if (!m_definitionValid) {
        m_lastSolveOk = false;
        return false;
    }
    m_lastSolveOk = true;
    int m = a.GetRowCount();
    const int n = a.GetColumnCount();
    // Number of directions in x that the system does not determine. They cost nothing in the fit
    // but can still help to meet the constraints.
    int f = n - m;
    bool rowForm = f > 0;
    bool rankDeficient = false;
    std::vector<int> permutation;
    if (rowForm) {
        a.FactorLQ(false);
    } else {
        a.FactorQR(true);
        a.ApplyQTransposed(b, 1);
        const int r = a.GetRank();
        // A rank below n also leaves undetermined directions. The first r rows of the factor then
        // form an r x n system of full row rank, which continues in the same way as a system with
        // too few rows.
        if (r < n) {
            rankDeficient = true;
            // Saved before the state is reset and the matrix factored anew: the permutation is
            // still needed for the constraint rows and for the final order of x.
            permutation.assign(a.GetPermutation(), a.GetPermutation() + 2 * n);
            a.ResetState();
            a.Resize(r, n, true);
            double* v = a.GetData();
            // Only the upper triangle belongs to R. What else is stored there has to go before the
            // rows are treated as a matrix of their own.
            for (int i = 1; i < r; ++i) {
                for (int j = 0; j < i; ++j) {
                    v[static_cast<size_t>(i) * n + j] = 0.0;
                }
            }
            a.FactorLQ(false);
            m = r;
            f = n - r;
            rowForm = true;
        }
    }

    const bool has = HasConstraints();
    if (has) {
        const int pe = m_equalityCount;
        const int pg = m_inequalityCount;
        m_workE.ResetState();
        m_workE.Resize(pe, n, false);
        m_workG.ResetState();
        m_workG.Resize(pg, n, false);
        // The bounds are shifted below, so the solve works on copies and the definition stays
        // usable.
        m_workE_values.assign(m_equalityValues, m_equalityValues + pe);
        m_workD.assign(m_bounds, m_bounds + pg + m_twoSidedCount);
        std::vector<double> row(static_cast<size_t>(n));
        // Rewrites a row on x as a row on z. The part of it fixed by the right-hand side moves
        // into the bound, and for a two-sided row into both limits by the same amount.
        auto transform = [&](const double* src, double* dst, double* bound, double* upper) {
            std::copy(src, src + n, row.begin());
            double shift;
            if (!rowForm) {
                // r R^-1 in the pivoted order, bound minus it times c.
                a.SolveTransposedTriangular(row.data(), 0.0);
                shift = Dot(row.data(), b, n);
                std::copy(row.begin(), row.end(), dst);
            } else {
                if (rankDeficient) {
                    // Each row gets its own copy of the permutation, so that nothing the call does
                    // to the array can reach the next row or the final reordering.
                    std::vector<int> scratch(permutation);
                    KrxFullMatrix::PermuteVector(row.data(), scratch.data(), n, true);
                }
                a.ApplyRowReflectors(row.data(), 1, nullptr);
                // Free components first, then the triangular ones.
                std::vector<double> tri(row.begin(), row.begin() + m);
                a.SolveLowerTransposed(tri.data(), 0.0);
                for (int j = 0; j < f; ++j) {
                    dst[j] = row[m + j];
                }
                for (int j = 0; j < m; ++j) {
                    dst[f + j] = tri[j];
                }
                shift = Dot(tri.data(), b, m);
            }
            *bound -= shift;
            if (upper != nullptr) {
                *upper -= shift;
            }
        };
        for (int i = 0; i < pe; ++i) {
            transform(m_equalities.GetData() + static_cast<size_t>(i) * n,
                      m_workE.GetData() + static_cast<size_t>(i) * n, &m_workE_values[i], nullptr);
        }
        for (int i = 0; i < pg; ++i) {
            double* upper = nullptr;
            if (i >= pg - m_twoSidedCount) {
                upper = &m_workD[pg + (i - (pg - m_twoSidedCount))];
            }
            transform(m_inequalities.GetData() + static_cast<size_t>(i) * n,
                      m_workG.GetData() + static_cast<size_t>(i) * n, &m_workD[i], upper);
        }
        // The undetermined directions are announced as free components, so their size is not
        // minimised. In the square or overdetermined case there are none.
        const int result = SolveWorkRows(n, rowForm ? f : 0);
        m_lastSolveOk = result >= 0;
        if (rowForm) {
            // The correction starts with the f free components, so those belonging to the
            // triangular part are found at offset f.
            for (int j = 0; j < m; ++j) {
                b[j] += m_correction[f + j];
            }
        } else {
            for (int j = 0; j < n; ++j) {
                b[j] += m_correction[j];
            }
        }
    }
    if (!m_lastSolveOk) {
        return false;
    }
    if (!rowForm) {
        // x = R^-1 (c + z); without constraints this is the ordinary least-squares solution.
        m_lastSolveOk = a.SolveUpper(b, 0.0);
        return m_lastSolveOk;
    }
    bool ok = a.SolveLower(b, 0.0);
    for (int j = 0; j < f; ++j) {
        // Without constraints the free directions stay at zero, which gives the shortest of the
        // equally good solutions.
        b[m + j] = has ? m_correction[j] : 0.0;
    }
    a.ApplyRowReflectorsReverse(b, false);
    // The second factorisation ran on permuted columns, so the result is brought back to the
    // caller's order last.
    if (rankDeficient) {
        KrxFullMatrix::PermuteVector(b, permutation.data(), n, false);
    }
    m_lastSolveOk = ok;
    return ok;
}

// Solves a banded system under the block's rows without turning the matrix into a dense one. The
// flags array, when given, needs two entries per row after SetFromBounds and one otherwise, and is
// left alone after a failure. The borders and the contents of the band are changed.
bool KrxLinearConstraints::SolveBanded(KrxMatrix& a, double* b, unsigned char* flags) {
    if (!m_definitionValid) {
        m_lastSolveOk = false;
        return false;
    }
    if (a.GetKind() != 2) {
        return SolveThroughDenseCopy(a, b, flags);
    }
    KrxBandedMatrix& band = static_cast<KrxBandedMatrix&>(a);
    m_lastSolveOk = true;
    const int n = band.GetColumnCount();
    // Constraint rows and exact border rows do not mix: the rows are solved
    // as plain least squares under the block's conditions.
    band.SetBorders(0, 0);
    // Leaves the triangular factor in the band and the transformed right-hand side in b, which the
    // rows below are shifted by. Without it there is nothing to correct.
    if (!band.Factorize(b, 1, 0, 1, nullptr, 0, true, nullptr, 0)) {
        m_lastSolveOk = false;
        return false;
    }
    if (HasConstraints()) {
        // x = R^-1 (c + z): every row r becomes r R^-1, its bound loses
        // r R^-1 c. A closed band factorised with a right overhang numbers
        // its unknowns from that overhang on; the rows follow that order.
        const int shift = band.IsCyclic() ? band.GetRightOverhang() : 0;
        auto prepare = [&](const KrxFullMatrix& src, KrxFullMatrix& dst, int count) {
            dst.ResetState();
            dst.Resize(count, n, false);
            const double* from = src.GetData();
            double* to = dst.GetData();
            for (int i = 0; i < count; ++i) {
                const double* row = from + static_cast<size_t>(i) * n;
                double* out = to + static_cast<size_t>(i) * n;
                // Rotates the columns to the left. With five columns and an overhang of 2 the
                // order becomes 2, 3, 4, 0, 1.
                if (shift > 0 && shift < n) {
                    std::copy(row + shift, row + n, out);
                    std::copy(row, row + shift, out + n - shift);
                } else {
                    std::copy(row, row + n, out);
                }
            }
        };
        const int pe = m_equalityCount;
        const int pg = m_inequalityCount;
        prepare(m_equalities, m_workE, pe);
        prepare(m_inequalities, m_workG, pg);
        m_workE_values.assign(m_equalityValues, m_equalityValues + pe);
        m_workD.assign(m_bounds, m_bounds + pg + m_twoSidedCount);
        // Equalities and inequalities go through separate calls because just the latter have upper
        // limits that must be shifted along.
        if (pe > 0) {
            band.EliminateCoupledBlock(b, pe, m_workE.GetData(), m_workE_values.data(), 0, 0,
                                       nullptr, nullptr);
        }
        if (pg > 0) {
            band.EliminateCoupledBlock(b, pg, m_workG.GetData(), m_workD.data(), m_twoSidedCount,
                                       0, nullptr, nullptr);
        }
        const int result = SolveWorkRows(n, 0);
        m_lastSolveOk = result >= 0;
        for (int j = 0; j < n; ++j) {
            b[j] += m_correction[j];
        }
    }
    // Back substitution happens after the correction has been added, as x = R^-1 (c + z). When the
    // rows could not be met it is left out, and b does not hold a solution.
    if (m_lastSolveOk) {
        m_lastSolveOk = band.SolveFactoredMultiple(b, 1, 0, 1);
    }
    CopyActiveFlags(flags);
    return m_lastSolveOk;
}

// Reads the matrix entry by entry into a full one, so any kind can be solved at the price of m x n
// storage. The matrix itself stays unchanged, while b receives the solution.
bool KrxLinearConstraints::SolveThroughDenseCopy(KrxMatrix& a, double* b, unsigned char* flags) {
    const int m = a.GetRowCount();
    const int n = a.GetColumnCount();
    KrxFullMatrix dense(m, n);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            dense.Set(i, j, a.Get(i, j));
        }
    }
    const bool ok = SolveFull(dense, b);
    CopyActiveFlags(flags);
    return ok;
}

// Passes the flags on only after a successful solve; in other cases the caller's array keeps its
// contents.
void KrxLinearConstraints::CopyActiveFlags(unsigned char* flags) const {
    std::vector<unsigned char> v;
    if (flags != nullptr && GetActiveFlags(v)) {
        std::copy(v.begin(), v.end(), flags);
    }
}

// ============================================================ combined

void KrxLinearConstraints::TransformWithFullBlock(KrxFullMatrix& factor,
                                                  const KrxFullMatrix* coupling, const double* cj) {
    // For a block with R x + C' s = c + z, a condition r.x + h.s >= d becomes (r R^-1).z + (h - r
    // R^-1 C').s >= d - r R^-1 c. With R = 2, C' = 3, c = 4, r = 1, h = 1 and d = 5 this is 0.5 z
    // - 0.5 s >= 3. The results stay in the work arrays.
    const int n = factor.GetColumnCount();
    const int k = coupling != nullptr ? coupling->GetColumnCount() : 0;
    // Shared parts of the rows themselves (zero when the rows carry none).
    const bool ownCoupling = k > 0 && m_couplingColumns == k;
    const int pe = m_equalityCount;
    const int pg = m_inequalityCount;
    m_workE.ResetState();
    m_workE.Resize(pe, n, false);
    m_workG.ResetState();
    m_workG.Resize(pg, n, false);
    m_workE_values.assign(m_equalityValues, m_equalityValues + pe);
    m_workD.assign(m_bounds, m_bounds + pg + m_twoSidedCount);
    m_workEC.assign(static_cast<size_t>(pe) * k, 0.0);
    m_workGC.assign(static_cast<size_t>(pg) * k, 0.0);
    auto transform = [&](const double* src, const double* srcCoupling, double* dst, double* dstC,
                         double* bound, double* upper) {
        std::copy(src, src + n, dst);
        // Done in place on the copied row; the shift and the shared part below both use the
        // result, so it has to come first.
        factor.SolveTransposedTriangular(dst, 0.0);
        const double shift = Dot(dst, cj, n);
        *bound -= shift;
        if (upper != nullptr) {
            *upper -= shift;
        }
        if (k > 0) {
            // h - (r R^-1) C'
            const double* cv = coupling->GetData();
            for (int s = 0; s < k; ++s) {
                double v = srcCoupling != nullptr ? srcCoupling[s] : 0.0;
                for (int r = 0; r < n; ++r) {
                    v -= dst[r] * cv[static_cast<size_t>(r) * k + s];
                }
                dstC[s] = v;
            }
        }
    };
    for (int i = 0; i < pe; ++i) {
        transform(m_equalities.GetData() + static_cast<size_t>(i) * n,
                  ownCoupling && m_equalityCoupling != nullptr ? m_equalityCoupling + static_cast<size_t>(i) * k : nullptr,
                  m_workE.GetData() + static_cast<size_t>(i) * n, m_workEC.data() + static_cast<size_t>(i) * k,
                  &m_workE_values[i], nullptr);
    }
    for (int i = 0; i < pg; ++i) {
        double* upper = nullptr;
        if (i >= pg - m_twoSidedCount) {
            // Both limits of a two-sided row lose the same shift, so the distance between them is
            // kept.
            upper = &m_workD[pg + (i - (pg - m_twoSidedCount))];
        }
        transform(m_inequalities.GetData() + static_cast<size_t>(i) * n,
                  ownCoupling && m_inequalityCoupling != nullptr ? m_inequalityCoupling + static_cast<size_t>(i) * k : nullptr,
                  m_workG.GetData() + static_cast<size_t>(i) * n, m_workGC.data() + static_cast<size_t>(i) * k,
                  &m_workD[i], upper);
    }
}

void KrxLinearConstraints::TransformWithBandedBlock(KrxBandedMatrix& factor,
                                                    const KrxFullMatrix* coupling,
                                                    const double* cj) {
    // Does for a banded factor what the full block's transform does row by row, but hands the rows
    // to the matrix in groups. The elimination works in place, therefore rows, bounds and shared
    // parts are first copied into the work arrays.
    const int n = factor.GetColumnCount();
    const int k = coupling != nullptr ? coupling->GetColumnCount() : 0;
    const bool ownCoupling = k > 0 && m_couplingColumns == k;
    const int pe = m_equalityCount;
    const int pg = m_inequalityCount;
    m_workE.ResetState();
    m_workE.Resize(pe, n, false);
    m_workG.ResetState();
    m_workG.Resize(pg, n, false);
    if (pe > 0) {
        std::copy(m_equalities.GetData(), m_equalities.GetData() + static_cast<size_t>(pe) * n,
                  m_workE.GetData());
    }
    if (pg > 0) {
        std::copy(m_inequalities.GetData(), m_inequalities.GetData() + static_cast<size_t>(pg) * n,
                  m_workG.GetData());
    }
    m_workE_values.assign(m_equalityValues, m_equalityValues + pe);
    m_workD.assign(m_bounds, m_bounds + pg + m_twoSidedCount);
    m_workEC.assign(static_cast<size_t>(pe) * k, 0.0);
    m_workGC.assign(static_cast<size_t>(pg) * k, 0.0);
    // The shared parts start from the rows' own values when these have as many shared columns as
    // the block; otherwise they start from the zeros assigned above.
    if (ownCoupling) {
        if (pe > 0 && m_equalityCoupling != nullptr) {
            std::copy(m_equalityCoupling, m_equalityCoupling + static_cast<size_t>(pe) * k,
                      m_workEC.begin());
        }
        if (pg > 0 && m_inequalityCoupling != nullptr) {
            std::copy(m_inequalityCoupling, m_inequalityCoupling + static_cast<size_t>(pg) * k,
                      m_workGC.begin());
        }
    }
    const double* cv = k > 0 ? coupling->GetData() : nullptr;
    // Both calls are skipped for an empty group, and a block without shared columns passes a null
    // coupling.
    if (pe > 0) {
        factor.EliminateCoupledBlock(cj, pe, m_workE.GetData(), m_workE_values.data(), 0, k, cv,
                                     m_workEC.data());
    }
    if (pg > 0) {
        factor.EliminateCoupledBlock(cj, pg, m_workG.GetData(), m_workD.data(), m_twoSidedCount, k,
                                     cv, m_workGC.data());
    }
}

// Second stage of the transformation: replaces the shared variables s by z, with S s = cs + z for
// the shared factor S. It continues from the shared parts and bounds left by the block's own
// transform, so that one has to run first, unless the rows live on the shared columns alone.
void KrxLinearConstraints::TransformSharedPart(KrxFullMatrix& sharedFactor, const double* cs,
                                               bool sharedOnly) {
    const int k = sharedFactor.GetColumnCount();
    const int pe = m_equalityCount;
    const int pg = m_inequalityCount;
    // Here no block transform has filled the work arrays, so they are loaded from the definition.
    // The rows become shared parts, and the block part gets zero columns.
    if (sharedOnly) {
        // The rows themselves live on the shared columns.
        m_workEC.assign(static_cast<size_t>(pe) * k, 0.0);
        m_workGC.assign(static_cast<size_t>(pg) * k, 0.0);
        if (pe > 0) {
            std::copy(m_equalities.GetData(), m_equalities.GetData() + static_cast<size_t>(pe) * k,
                      m_workEC.begin());
        }
        if (pg > 0) {
            std::copy(m_inequalities.GetData(), m_inequalities.GetData() + static_cast<size_t>(pg) * k,
                      m_workGC.begin());
        }
        m_workE_values.assign(m_equalityValues, m_equalityValues + pe);
        m_workD.assign(m_bounds, m_bounds + pg + m_twoSidedCount);
        m_workE.ResetState();
        m_workE.Resize(pe, 0, false);
        m_workG.ResetState();
        m_workG.Resize(pg, 0, false);
    }
    // Placed after the loading above, so that the work arrays are in order even when there are no
    // shared columns.
    if (k == 0) {
        return;
    }
    // Existing entries survive a resize; parts that are missing are filled with zeros, so the
    // indexing below stays within the arrays.
    m_workEC.resize(static_cast<size_t>(pe) * k, 0.0);
    m_workGC.resize(static_cast<size_t>(pg) * k, 0.0);
    auto transform = [&](double* rowC, double* bound, double* upper) {
        sharedFactor.SolveTransposedTriangular(rowC, 0.0);
        // The row has already been multiplied by the inverse factor, so its product with cs is the
        // part of the condition that the right-hand side fixes.
        const double shift = Dot(rowC, cs, k);
        *bound -= shift;
        if (upper != nullptr) {
            *upper -= shift;
        }
    };
    for (int i = 0; i < pe; ++i) {
        transform(m_workEC.data() + static_cast<size_t>(i) * k, &m_workE_values[i], nullptr);
    }
    for (int i = 0; i < pg; ++i) {
        double* upper = nullptr;
        if (i >= pg - m_twoSidedCount) {
            upper = &m_workD[pg + (i - (pg - m_twoSidedCount))];
        }
        transform(m_workGC.data() + static_cast<size_t>(i) * k, &m_workD[i], upper);
    }
}

// Gathers the transformed rows of the blocks into one dense system over all columns, with the
// conditions on shared columns alone at the end. It reads the work arrays of the blocks, so their
// transforms must have run before. Without recount the counts set earlier have to fit the blocks.
bool KrxLinearConstraints::AssembleFromBlocks(KrxCombinedMatrix& m, bool recount) {
    const int blocks = m.GetBlockCount();
    const int n = m.GetColumnCount();
    const int shared = m.GetColumnOffset(blocks);
    const int k = m.GetSharedColumnCount();
    std::vector<KrxLinearConstraints*> list;
    std::vector<int> firstColumn;
    for (int j = 0; j < blocks; ++j) {
        list.push_back(m.GetBlockConstraints(j));
        firstColumn.push_back(m.GetColumnOffset(j));
    }
    list.push_back(m.GetExtraConstraints());
    firstColumn.push_back(shared);
    // The totals are needed before the first row is copied, since the position of the two-sided
    // rows depends on them.
    if (recount) {
        int pe = 0;
        int pg = 0;
        int pt = 0;
        for (KrxLinearConstraints* c : list) {
            if (c != nullptr) {
                pe += c->m_equalityCount;
                pg += c->m_inequalityCount;
                pt += c->m_twoSidedCount;
            }
        }
        m_equalityCount = pe;
        m_inequalityCount = pg;
        m_twoSidedCount = pt;
        Reserve(m_kinds, m_kindsCapacity, std::max(1, pe + pg));
    }
    const int pe = m_equalityCount;
    const int pg = m_inequalityCount;
    const int pt = m_twoSidedCount;
    const int single = pg - pt;
    m_workE.ResetState();
    m_workE.Resize(pe, n, false);
    m_workG.ResetState();
    m_workG.Resize(pg, n, false);
    // Columns that a row does not touch are not written below, so they must be zero from the
    // start.
    if (pe > 0) m_workE.SetZero();
    if (pg > 0) m_workG.SetZero();
    m_workE_values.assign(static_cast<size_t>(pe), 0.0);
    m_workD.assign(static_cast<size_t>(pg + pt), 0.0);
    int ie = 0;
    int is = 0;
    int it = 0;
    int ik = 0;
    for (size_t b = 0; b < list.size(); ++b) {
        const KrxLinearConstraints* c = list[b];
        if (c == nullptr || !c->HasConstraints()) {
            continue;
        }
        const bool sharedOnly = b == list.size() - 1;
        // The last entry of the list has no columns of its own; its rows arrive entirely through
        // the shared parts.
        const int nb = sharedOnly ? 0 : c->m_workE.GetColumnCount();
        const int nbg = sharedOnly ? 0 : c->m_workG.GetColumnCount();
        const int col0 = firstColumn[b];
        const bool hasCoupling = k > 0 && (sharedOnly || c->m_couplingColumns > 0);
        if (recount) {
            for (int i = 0; i < c->GetConstraintCount(); ++i) {
                m_kinds[ik++] = c->m_kinds[i];
            }
        }
        for (int i = 0; i < c->m_equalityCount; ++i) {
            double* dst = m_workE.GetData() + static_cast<size_t>(ie) * n;
            for (int j = 0; j < nb; ++j) {
                dst[col0 + j] = c->m_workE.GetData()[static_cast<size_t>(i) * nb + j];
            }
            if (hasCoupling && !c->m_workEC.empty()) {
                for (int s = 0; s < k; ++s) {
                    dst[shared + s] = c->m_workEC[static_cast<size_t>(i) * k + s];
                }
            }
            m_workE_values[ie++] = c->m_workE_values[i];
        }
        const int cs = c->m_inequalityCount - c->m_twoSidedCount;
        for (int i = 0; i < c->m_inequalityCount; ++i) {
            const bool two = i >= cs;
            // Keeps the order the solver demands, one-sided rows of all blocks before the
            // two-sided ones. Two blocks with one row of either sort give pg = 4 and single = 2:
            // their one-sided rows become 0 and 1, their two-sided rows 2 and 3.
            const int target = two ? single + it : is;
            double* dst = m_workG.GetData() + static_cast<size_t>(target) * n;
            for (int j = 0; j < nbg; ++j) {
                dst[col0 + j] = c->m_workG.GetData()[static_cast<size_t>(i) * nbg + j];
            }
            if (hasCoupling && !c->m_workGC.empty()) {
                for (int s = 0; s < k; ++s) {
                    dst[shared + s] = c->m_workGC[static_cast<size_t>(i) * k + s];
                }
            }
            m_workD[target] = c->m_workD[i];
            if (two) {
                // The upper limit moves from behind the block's own lower bounds to behind those
                // of the whole system; in the example above to entries 4 and 5.
                m_workD[pg + it] = c->m_workD[c->m_inequalityCount + (i - cs)];
                ++it;
            } else {
                ++is;
            }
        }
    }
    return true;
}

// Solves the combined system from its factor: p comes in as the transformed right-hand side and
// leaves as the solution. This object serves as the collector, and its counts and kinds are
// replaced by the totals over the blocks.
bool KrxLinearConstraints::SolveCombined(KrxCombinedMatrix& m, double* p, unsigned char* flags) {
    m_lastSolveOk = true;
    const int n = m.GetColumnCount();
    int pe = 0;
    int pg = 0;
    int pt = 0;
    m.GetConstraintCounts(pe, pg, pt);
    SetCounts(pe, pg, pt);
    // Set so that GetActiveFlags reports one flag per row here, whatever way the blocks were
    // defined.
    m_boundsMode = false;
    if (pe + pg > 0) {
        m.ApplyConstraintCorrections(p);
        AssembleFromBlocks(m, true);
        // Passing n as the free count skips the solver's refinement, so the full correction is
        // made as short as possible.
        const int result = SolveWorkRows(n, n);
        m_lastSolveOk = result >= 0;
        for (int j = 0; j < n; ++j) {
            p[j] += m_correction[j];
        }
        if (m_lastSolveOk && flags != nullptr) {
            std::vector<unsigned char> v;
            if (GetActiveFlags(v)) {
                std::copy(v.begin(), v.end(), flags);
            }
        }
    }
    // The correction belongs to the transformed unknowns, so back substitution comes after it. It
    // is left out when the rows could not be met, and p then holds no solution.
    if (m_lastSolveOk) {
        m_lastSolveOk = m.BackSubstitute(p) == 0;
    }
    return m_lastSolveOk;
}
