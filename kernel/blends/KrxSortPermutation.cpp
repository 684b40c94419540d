/*
 * Sorts by index rather than by value, then reorders arrays in place from the resulting
 * permutation. Setting values runs a stable insertion sort over indices, and setting a permutation
 * copies the given one; both then split it into cycles, recorded as a start and a number of moves.
 * The Apply methods only walk those cycles, so one order can be replayed on many parallel arrays
 * or on the lines of a table. An order must be set first: until then, or when it was rejected,
 * there are no cycles and arrays stay unchanged.
 */
#include "kernel/blends/KrxSortPermutation.h"

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <utility>

void SortIndices(int count, const double* values, int* indices, bool ascending) {
    for (int k = 0; k < count; ++k) {
        indices[k] = k;
    }
    for (int i = 0; i + 1 < count; ++i) {
        // Positions 0 to i are already in order here; the entry at i + 1 sinks until its left
        // neighbour no longer has to follow it. Sorted input costs one comparison per pass,
        // reversed input a quadratic number of swaps.
        for (int j = i; j >= 0; --j) {
            const double a = values[indices[j]];
            const double b = values[indices[j + 1]];
            // Strict comparisons: equal values and NaN never swap.
            const bool outOfOrder = ascending ? a > b : b > a;
            if (!outOfOrder) {
                break;
            }
            std::swap(indices[j], indices[j + 1]);
        }
    }
}

void SortValues(int count, double* values, bool ascending) {
    KrxSortPermutation p(count, values, ascending);
    p.Apply(values);
}

KrxSortPermutation::KrxSortPermutation(const std::vector<double>& values, bool ascending) {
    if (values.size() > 1) {
        SetValues(values, ascending);
    }
}

KrxSortPermutation::KrxSortPermutation(int count, const double* values, bool ascending) {
    if (count > 0) {
        SetValues(count, values, ascending);
    }
}

KrxSortPermutation::KrxSortPermutation(int count, const int* permutation) {
    if (count > 0) {
        SetPermutation(count, permutation);
    }
}

void KrxSortPermutation::SetValues(const std::vector<double>& values, bool ascending) {
    SetValues(static_cast<int>(values.size()), values.data(), ascending);
}

void KrxSortPermutation::SetValues(int count, const double* values, bool ascending) {
    // Fewer than two entries or a null pointer count as no order; the old cycles are still
    // cleared, so an earlier order cannot be applied by mistake.
    m_count = count < 2 || values == nullptr ? 0 : count;
    m_cycleStarts.clear();
    m_cycleMoves.clear();
    if (m_count == 0) {
        return;
    }
    // The buffers only grow, so after a smaller order the entries from m_count on are leftovers;
    // read the permutation only up to the count.
    if (static_cast<int>(m_permutation.size()) < m_count) {
        m_permutation.resize(static_cast<std::size_t>(m_count));
        m_visited.resize(static_cast<std::size_t>(m_count));
    }
    SortIndices(m_count, values, m_permutation.data(), ascending);
    BuildCycles();
}

void KrxSortPermutation::SetPermutation(int count, const int* permutation) {
    m_count = count < 2 || permutation == nullptr ? 0 : count;
    m_cycleStarts.clear();
    m_cycleMoves.clear();
    if (m_count == 0) {
        return;
    }
    if (static_cast<int>(m_permutation.size()) < m_count) {
        m_permutation.resize(static_cast<std::size_t>(m_count));
        m_visited.resize(static_cast<std::size_t>(m_count));
    }
    for (int k = 0; k < m_count; ++k) {
        m_permutation[static_cast<std::size_t>(k)] = permutation[k];
    }
    BuildCycles();
}

// For values 3, 1, 2 ascending the permutation is 1, 2, 0: the walk 0, 1, 2, 0 gives a single
// cycle with start 0 and 2 moves. Fixed entries are not recorded.
void KrxSortPermutation::BuildCycles() {
    for (int k = 0; k < m_count; ++k) {
        m_visited[static_cast<std::size_t>(k)] = 0;
    }
    // The last index needs no turn: in a permutation it is either fixed or part of a cycle begun
    // at a lower index.
    for (int i = 0; i + 1 < m_count; ++i) {
        if (m_visited[static_cast<std::size_t>(i)] != 0 || m_permutation[static_cast<std::size_t>(i)] == i) {
            continue;
        }
        int moves = 0;
        int p = m_permutation[static_cast<std::size_t>(i)];
        m_visited[static_cast<std::size_t>(i)] = 1;
        // A permutation that is not one (a repeated or out-of-range entry)
        // would loop for ever; the walk stops at the count.
        while (p != i && p >= 0 && p < m_count && moves < m_count) {
            m_visited[static_cast<std::size_t>(p)] = 1;
            p = m_permutation[static_cast<std::size_t>(p)];
            ++moves;
        }
        // The walk never came back to its start, so the whole order is dropped, including cycles
        // already found.
        if (p != i) {
            m_count = 0;
            m_cycleStarts.clear();
            m_cycleMoves.clear();
            return;
        }
        m_cycleStarts.push_back(i);
        m_cycleMoves.push_back(moves);
    }
}

template <typename T>
void KrxSortPermutation::ApplyTo(T* values) const {
    for (std::size_t c = 0; c < m_cycleStarts.size(); ++c) {
        int k = m_cycleStarts[c];
        T saved = values[k];
        for (int m = 0; m < m_cycleMoves[c]; ++m) {
            const int n = m_permutation[static_cast<std::size_t>(k)];
            values[k] = values[n];
            k = n;
        }
        // The last place of the cycle takes the start's value, which the first move overwrote.
        // With 3, 1, 2 the moves give 1, 2, 2 and this store makes it 1, 2, 3.
        values[k] = saved;
    }
}

void KrxSortPermutation::Apply(std::vector<double>& values) const {
    // A vector shorter than the count is silently left alone; in a longer one the elements past
    // the count keep their places.
    if (static_cast<int>(values.size()) >= m_count) {
        ApplyTo(values.data());
    }
}
// No length is known here: the caller must supply at least m_count elements.
void KrxSortPermutation::Apply(double* values) const {
    ApplyTo(values);
}
void KrxSortPermutation::Apply(std::vector<int>& values) const {
    if (static_cast<int>(values.size()) >= m_count) {
        ApplyTo(values.data());
    }
}
void KrxSortPermutation::Apply(int* values) const {
    ApplyTo(values);
}
void KrxSortPermutation::Apply(std::vector<unsigned char>& values) const {
    if (static_cast<int>(values.size()) >= m_count) {
        ApplyTo(values.data());
    }
}
void KrxSortPermutation::Apply(unsigned char* values) const {
    ApplyTo(values);
}
void KrxSortPermutation::Apply(Krx3DPoint* points) const {
    ApplyTo(points);
}
void KrxSortPermutation::Apply(Krx3DVector* vectors) const {
    ApplyTo(vectors);
}

bool KrxSortPermutation::ApplyToColumns(Krx2AxesArray& table) {
    if (m_count == 0) {
        return true;
    }
    if (table.GetColumnCount() != m_count) {
        return false;
    }
    // The table is stored row by row, so neighbouring columns are 1 apart and a column's entries
    // m_count apart: with 3 columns, row 1 of column 2 is v[2 + 1 * 3].
    ApplyToLines(table.GetData(), table.GetRowCount(), 1, m_count);
    return true;
}

bool KrxSortPermutation::ApplyToRows(Krx2AxesArray& table) {
    if (m_count == 0) {
        return true;
    }
    if (table.GetRowCount() != m_count) {
        return false;
    }
    const int cols = table.GetColumnCount();
    ApplyToLines(table.GetData(), cols, cols, 1);
    return true;
}

void KrxSortPermutation::ApplyToLines(double* v, int length, int lineStep, int entryStep) {
    // The scratch line is a member kept between calls, so these table methods are not const and
    // one object cannot serve two threads at once.
    if (static_cast<int>(m_line.size()) < length) {
        m_line.resize(static_cast<std::size_t>(length));
    }
    for (std::size_t c = 0; c < m_cycleStarts.size(); ++c) {
        int k = m_cycleStarts[c];
        for (int e = 0; e < length; ++e) {
            m_line[static_cast<std::size_t>(e)] = v[k * lineStep + e * entryStep];
        }
        for (int m = 0; m < m_cycleMoves[c]; ++m) {
            const int n = m_permutation[static_cast<std::size_t>(k)];
            for (int e = 0; e < length; ++e) {
                v[k * lineStep + e * entryStep] = v[n * lineStep + e * entryStep];
            }
            k = n;
        }
        for (int e = 0; e < length; ++e) {
            v[k * lineStep + e * entryStep] = m_line[static_cast<std::size_t>(e)];
        }
    }
}
