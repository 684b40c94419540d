/*
 * Picks which violated test rows to activate by walking down a stack of levels, where level j
 * holds a full copy of the problem with j rows already factored. Search copies its input into
 * level 0, then on each pass either enters one more row, accepts the current level, or steps back
 * to the one above. Entering a row goes through KrxInEqPivotStep, which extends the triangular
 * factor; a forward substitution step then updates the remaining residuals. The visited marks
 * persist while levels are overwritten, so stepping back needs no undo and leads to a different
 * choice.
 */
#include "kernel/queries/KrxInEqSolSimp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/HevKrNumberText.h"
#include "kernel/linalg/KrxFullMatrix.h"

// The pivot row must not also appear in rows, because its old entries serve as the reflection
// vector until those rows are finished. A caller that passes tauOut must pass vectorOut too, while
// alphasOut is independent of both.
double KrxInEqPivotStep(double* pivotRow, double* const* rows, int rowCount, const int* cols, int colCount,
                        const int* shear, int shearCount, double negligible, double* tauOut,
                        double* vectorOut, double* alphasOut) {
    if (tauOut != nullptr) {
        *tauOut = 0.0;
    }
    // Zeroed up front so that the early returns below still leave usable shear factors, which
    // replay as no operation.
    if (alphasOut != nullptr) {
        std::fill(alphasOut, alphasOut + shearCount, 0.0);
    }
    if (colCount < 1) {
        return 0.0;
    }
    const int p = cols[0];
    double s = 0.0;
    for (int i = 0; i < colCount; ++i) {
        s += pivotRow[cols[i]] * pivotRow[cols[i]];
    }
    const double d = std::sqrt(s);
    // Written as a negated comparison so that a NaN norm also takes this exit. The pivot row is
    // left exactly as it was.
    if (!(d > negligible)) {
        return pivotRow[p];
    }
    const double f = pivotRow[p];
    // Taking the sign opposite to f keeps f - beta free of cancellation. For the entries (3, 4): d
    // = 5, beta = -5, tau = 1.6, scale = 1/8 and v = (1, 0.5); v.x is 5, so w = 8 and the row
    // becomes (-5, 0).
    const double beta = f < 0.0 ? d : -d;
    // v = (1, x_2 / (f - beta), ...), tau = (beta - f) / beta: H x = x - tau (v.x) v.
    const double tau = (beta - f) / beta;
    const double scale = 1.0 / (f - beta);
    if (tauOut != nullptr) {
        *tauOut = tau;
        vectorOut[0] = 1.0;
        for (int i = 1; i < colCount; ++i) {
            vectorOut[i] = pivotRow[cols[i]] * scale;
        }
    }
    for (int r = 0; r < rowCount; ++r) {
        double* row = rows[r];
        // w gathers v.row with the implicit leading 1 of v, then is scaled by tau.
        double w = row[p];
        for (int i = 1; i < colCount; ++i) {
            w += pivotRow[cols[i]] * scale * row[cols[i]];
        }
        w *= tau;
        if (w == 0.0) {
            continue;
        }
        row[p] -= w;
        for (int i = 1; i < colCount; ++i) {
            row[cols[i]] -= w * pivotRow[cols[i]] * scale;
        }
    }
    // Overwritten only now, since the loop above still read the vector from these entries.
    pivotRow[p] = beta;
    for (int i = 1; i < colCount; ++i) {
        pivotRow[cols[i]] = 0.0;
    }
    for (int i = 0; i < shearCount; ++i) {
        const int c = shear[i];
        // The shear runs after the reflection because it subtracts multiples of the already
        // reflected pivot column.
        const double alpha = pivotRow[c] / beta;
        if (alphasOut != nullptr) {
            alphasOut[i] = alpha;
        }
        if (alpha == 0.0) {
            continue;
        }
        for (int r = 0; r < rowCount; ++r) {
            rows[r][c] -= alpha * rows[r][p];
        }
        pivotRow[c] = 0.0;
    }
    return beta;
}

KrxInEqSolSimp::~KrxInEqSolSimp() = default;

// The flag array is indexed by the subset's bit pattern itself; the hash set replaces it when 2^k
// flags would be too many.
bool KrxInEqSolSimp::IsVisited(std::uint64_t subset) const {
    return m_useSet ? m_visitedSet.count(subset) != 0 : m_visited[subset] != 0;
}

void KrxInEqSolSimp::MarkVisited(std::uint64_t subset) {
    if (m_useSet) {
        m_visitedSet.insert(subset);
    } else {
        m_visited[subset] = 1;
    }
}

// The search works on copies in m_levels, so testValues changes only when a level is accepted. The
// exits that return 0 leave order as the identity.
int KrxInEqSolSimp::Search(KrxFullMatrix& testRows, double* testValues, int freeCount, int* order,
                           double tolerance, bool trace) {
    if (trace) {
        HevKrFprintfC(stdout, "\n\n ----------KrxInEqSolSimp-------------\n");
    }
    // Cleared before any early return, so the list never shows subsets of a previous search.
    m_entered.clear();
    const int k = testRows.GetRowCount();
    const int e = testRows.GetColumnCount();
    for (int i = 0; i < k; ++i) {
        order[i] = i;
    }
    if (k < 1) {
        return 0;
    }
    if (k > kRowLimit) {
        testRows.Resize(0, e, true);
        return 0;
    }
    // A free group of zero columns or of all e columns is treated as no group at all, and f then
    // equals e.
    const bool hasFree = freeCount > 0 && freeCount < e;
    const int f = hasFree ? freeCount : e;
    const double tol = tolerance;

    // Sized for k + 1 levels before the loop, so the references to levels taken there stay valid
    // while the search descends.
    if (static_cast<int>(m_levels.size()) < k + 1) {
        m_levels.resize(static_cast<std::size_t>(k) + 1);
    }
    m_weights.assign(static_cast<std::size_t>(k), 0);
    for (int r = 0; r < k; ++r) {
        // One bit per row, so a sum of distinct weights identifies a subset. With k = 3 the
        // weights are 4, 2, 1, and rows 0 and 2 give 5. The row limit keeps the sums within 64
        // bits.
        m_weights[r] = std::uint64_t{1} << (k - 1 - r);
    }
    m_useSet = k > 20;
    if (m_useSet) {
        m_visitedSet.clear();
    } else {
        m_visited.assign(std::size_t{1} << k, 0);
    }

    // Squared row norms over the columns not yet used by a pivot; the free part stays zero once
    // from has reached f.
    auto normsOf = [&](Level& level, int from) {
        for (int q = 0; q < k; ++q) {
            const double* row = level.rows.data() + static_cast<std::size_t>(q) * e;
            double full = 0.0, part = 0.0;
            for (int c = from; c < e; ++c) {
                full += row[c] * row[c];
                if (c < f) {
                    part += row[c] * row[c];
                }
            }
            level.norms[q] = full;
            level.freeNorms[q] = part;
        }
    };

    Level& root = m_levels[0];
    root.values.assign(testValues, testValues + k);
    root.order.resize(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
        root.order[i] = i;
    }
    root.rows.assign(testRows.GetData(), testRows.GetData() + static_cast<std::size_t>(k) * e);
    root.norms.assign(static_cast<std::size_t>(k), 0.0);
    root.freeNorms.assign(static_cast<std::size_t>(k), 0.0);
    normsOf(root, 0);

    // The copies come before the shrink to j rows because they write all k rows.
    auto accept = [&](int j) {
        Level& level = m_levels[j];
        std::copy(level.values.begin(), level.values.end(), testValues);
        std::copy(level.rows.begin(), level.rows.end(), testRows.GetData());
        std::copy(level.order.begin(), level.order.end(), order);
        testRows.Resize(j, e, true);
        return j;
    };

    std::uint64_t subset = 0;
    int j = 0;
    int entered = 0;
    std::vector<double*> later;
    for (;;) {
        Level& level = m_levels[j];
        // Selection at level j.
        bool final = true;
        int choice = -1;
        // A candidate has to beat this floor. The score is the residual relative to the row's
        // remaining length: a residual of 2 with norm 1 beats a residual of 3 with norm 3. The
        // small term in the divisor avoids dividing by zero.
        double best = 0.99 * tol;
        if (j < k && j >= e) {
            // No column is left for another row: a violated one makes this
            // subset unusable.
            for (int q = j; q < k; ++q) {
                if (level.values[q] > tol) {
                    final = false;
                }
            }
        } else if (j < k) {
            for (int q = j; q < k; ++q) {
                const double r = level.values[q];
                if (!(r > tol)) {
                    continue;
                }
                const double norm = std::sqrt(hasFree && j < f ? level.freeNorms[q] : level.norms[q]);
                const double score = r / (norm + 0.001 * tol);
                if (score > best) {
                    // A violated row whose subset was already tried cannot be entered, yet it
                    // still keeps this level from being accepted.
                    if (IsVisited(subset + m_weights[level.order[q]])) {
                        final = false;
                        continue;
                    }
                    choice = q;
                    best = score;
                }
            }
        }
        if (choice >= 0) {
            // Counts entries over the whole search, including those later backtracked, which
            // bounds the total work.
            if (++entered > kSubsetLimit) {
                testRows.Resize(0, e, true);
                return 0;
            }
            // The chosen row is not in the subset yet, so the addition sets a clear bit.
            subset += m_weights[level.order[choice]];
            MarkVisited(subset);
            m_entered.push_back(subset);
            Level& next = m_levels[j + 1];
            // The whole level is copied so that the parent stays intact for backtracking.
            next.values = level.values;
            next.order = level.order;
            next.norms = level.norms;
            next.freeNorms = level.freeNorms;
            next.rows = level.rows;
            // The chosen row moves to position j, the rows between shift down.
            for (int q = choice; q > j; --q) {
                std::swap(next.values[q], next.values[q - 1]);
                std::swap(next.order[q], next.order[q - 1]);
                std::swap(next.norms[q], next.norms[q - 1]);
                std::swap(next.freeNorms[q], next.freeNorms[q - 1]);
                std::swap_ranges(next.rows.begin() + static_cast<std::ptrdiff_t>(q) * e,
                                 next.rows.begin() + static_cast<std::ptrdiff_t>(q + 1) * e,
                                 next.rows.begin() + static_cast<std::ptrdiff_t>(q - 1) * e);
            }
            double* pivot = next.rows.data() + static_cast<std::size_t>(j) * e;
            later.clear();
            for (int q = j + 1; q < k; ++q) {
                later.push_back(next.rows.data() + static_cast<std::size_t>(q) * e);
            }
            std::vector<int> cols, shear;
            // While j is inside the free group the reflection stays within it and the other
            // columns are sheared. With e = 5 and f = 2, j = 0 reflects columns 0 and 1 and shears
            // 2 to 4, while j = 2 reflects 2 to 4 and shears none.
            const int stop = hasFree && j < f ? f : e;
            for (int c = j; c < stop; ++c) {
                cols.push_back(c);
            }
            for (int c = stop; c < e; ++c) {
                shear.push_back(c);
            }
            // Squared size of the factored rows plus the new one; it makes the negligible
            // threshold relative to the data.
            double running = 0.0;
            for (int q = 0; q <= j; ++q) {
                const double* row = next.rows.data() + static_cast<std::size_t>(q) * e;
                for (int c = 0; c < e; ++c) {
                    running += row[c] * row[c];
                }
            }
            const double diagonal =
                KrxInEqPivotStep(pivot, later.data(), static_cast<int>(later.size()), cols.data(),
                                 static_cast<int>(cols.size()), shear.data(), static_cast<int>(shear.size()),
                                 1e-15 * std::sqrt(running));
            // One step of forward substitution. A value of 2 over a diagonal of -4 gives y = -0.5,
            // so a later row with 3 in column j has its residual raised by 1.5. A vanishing
            // diagonal contributes y = 0.
            const double y = std::fabs(diagonal) > 1e-15 ? next.values[j] / diagonal : 0.0;
            next.values[j] = y;
            for (int q = j + 1; q < k; ++q) {
                next.values[q] -= next.rows[static_cast<std::size_t>(q) * e + j] * y;
            }
            normsOf(next, j + 1);
            ++j;
            continue;
        }

        // A leaf.
        if (final && j == 0) {
            testRows.Resize(0, e, true);
            std::copy(level.order.begin(), level.order.end(), order);
            return 0;
        }
        if (final) {
            // The multipliers solve the transposed triangular system with the solution values as
            // right-hand side; components in free columns enter as zero.
            m_multipliers.assign(level.values.begin(), level.values.begin() + j);
            if (hasFree) {
                for (int i = 0; i < std::min(j, f); ++i) {
                    m_multipliers[i] = 0.0;
                }
            }
            double yNorm = 0.0;
            for (double v : m_multipliers) {
                yNorm += v * v;
            }
            yNorm = std::sqrt(yNorm);
            // A solution this close to zero is accepted without computing multipliers.
            if (yNorm < tol) {
                return accept(j);
            }
            double factorNorm = 0.0;
            for (int q = 0; q < j; ++q) {
                for (int c = 0; c <= q; ++c) {
                    const double v = level.rows[static_cast<std::size_t>(q) * e + c];
                    factorNorm += v * v;
                }
            }
            factorNorm = std::sqrt(factorNorm);
            bool singular = false;
            // Back substitution by rows of the factor. With rows (2, 0) and (1, 4) and values (3,
            // 8), the last multiplier is 8 / 4 = 2, the first value drops to 3 - 2 = 1, and the
            // first multiplier is 0.5.
            for (int i = j - 1; i >= 0; --i) {
                const double lii = level.rows[static_cast<std::size_t>(i) * e + i];
                // The separate zero test matters when factorNorm is itself zero, as the strict
                // comparison would then fail.
                if (std::fabs(lii) < 1e-15 * factorNorm || lii == 0.0) {
                    m_multipliers[i] = 0.0;
                    singular = true;
                    continue;
                }
                m_multipliers[i] /= lii;
                for (int c = 0; c < i; ++c) {
                    m_multipliers[c] -= m_multipliers[i] * level.rows[static_cast<std::size_t>(i) * e + c];
                }
            }
            if (trace) {
                if (singular) {
                    HevKrFprintfC(stdout, "\n SINGULAR I ");
                }
                HevKrFprintfC(stdout, "\n Simple solver Lambda :  ");
                for (double v : m_multipliers) {
                    HevKrFprintfC(stdout, "  %f ", v);
                }
            }
            // Slightly negative multipliers pass, with an allowance that grows with the solution:
            // yNorm = 3 and tol = 1e-6 give a limit of -4e-6.
            const double limit = -(yNorm + 1.0) * tol;
            bool ok = true;
            for (double v : m_multipliers) {
                if (v < limit) {
                    ok = false;
                    break;
                }
            }
            if (ok) {
                if (trace) {
                    HevKrFprintfC(stdout, "\n and XX :                ");
                    for (int q = 0; q < k; ++q) {
                        HevKrFprintfC(stdout, "  %f ", level.values[q]);
                    }
                }
                return accept(j);
            }
        }
        // Backtrack: every extension of this subset by one of the remaining
        // rows counts as visited, and the level above selects again.
        for (int q = j; q < k; ++q) {
            MarkVisited(subset + m_weights[level.order[q]]);
        }
        if (j == 0) {
            // Nothing consistent was found: end with no re-activated row.
            testRows.Resize(0, e, true);
            std::copy(m_levels[0].order.begin(), m_levels[0].order.end(), order);
            return 0;
        }
        --j;
        // The sum is rebuilt from the parent's first j rows; the subset just left stays marked, so
        // selection there cannot enter it again.
        subset = 0;
        for (int q = 0; q < j; ++q) {
            subset += m_weights[m_levels[j].order[q]];
        }
    }
}
