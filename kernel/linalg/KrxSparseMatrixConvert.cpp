// Conversions between the sparse and the other matrix kinds, the band
// profile, and the elimination of constrained variables from the columns.
#include <algorithm>
#include <cstring>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxBlockReduction.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxSparseMatrix.h"

// Fills the sparse rows from another matrix, reads dense blocks and a band profile out of them,
// and rewrites the rows when groups of columns are replaced by fewer variables. Assign picks a
// path by the kind of the source and leaves banded sources to AssignBanded, which stores through
// AppendEntry. The row arrays and their counts and capacities are the shared state: a row is given
// enough capacity before it is written. Columns ascend within a row, and ExtractBlock and
// ComputeBandProfile depend on that order.
bool KrxSparseMatrix::Assign(const KrxMatrix& other) {
    if (&other == this) {
        return true;
    }
    int rows = other.GetRowCount();
    const int otherColumns = other.GetColumnCount();
    m_columnCapacity = otherColumns;
    m_columns = std::max(otherColumns, 0);
    m_columnCapacity = std::max(m_columnCapacity, 0);
    if (rows < 1) {
        m_rows = 0;
    } else {
        m_rows = rows;
        // Row arrays are reused when there are enough of them. Otherwise all are freed, and the
        // zero capacities make the code below allocate each row that receives entries.
        if (static_cast<int>(m_rowCounts.size()) < rows) {
            FreeRows();
            m_rowValues.assign(static_cast<size_t>(rows), nullptr);
            m_rowColumns.assign(static_cast<size_t>(rows), nullptr);
            m_rowCounts.assign(static_cast<size_t>(rows), 0);
            m_rowCapacities.assign(static_cast<size_t>(rows), 0);
        }
        const int kind = other.GetKind();
        if (kind == 1) {
            const auto* full = dynamic_cast<const KrxFullMatrix*>(&other);
            for (int i = 0; i < rows; ++i) {
                const double* source = full != nullptr ? full->GetData() + i * m_columns : nullptr;
                int count = 0;
                for (int j = 0; j < m_columns; ++j) {
                    const double value = source != nullptr ? source[j] : other.Get(i, j);
                    // A NaN compares unequal to 0 and to itself; the second test states that it
                    // counts as an entry and is not dropped as empty. The filling loop must use
                    // the same condition, since the capacity rests on this count.
                    if (value != 0.0 || value != value) {
                        ++count;
                    }
                }
                if (m_rowCapacities[i] < count) {
                    ResetRowArrays(i, count);
                }
                int position = 0;
                for (int j = 0; j < m_columns; ++j) {
                    const double value = source != nullptr ? source[j] : other.Get(i, j);
                    if (value != 0.0 || value != value) {
                        m_rowValues[i][position] = value;
                        m_rowColumns[i][position] = j;
                        ++position;
                    }
                }
                m_rowCounts[i] = count;
            }
        } else if (kind == 3) {
            const auto* sparse = dynamic_cast<const KrxSparseMatrix*>(&other);
            for (int i = 0; i < rows; ++i) {
                const int count = sparse != nullptr ? std::max(sparse->m_rowCounts[i], 0) : 0;
                if (m_rowCapacities[i] < count) {
                    ResetRowArrays(i, count);
                }
                // Empty rows are skipped because their array pointers may still be null. A
                // positive count also implies that the cast succeeded.
                if (count > 0) {
                    std::memcpy(m_rowValues[i], sparse->m_rowValues[i],
                                sizeof(double) * static_cast<size_t>(count));
                    std::memcpy(m_rowColumns[i], sparse->m_rowColumns[i],
                                sizeof(int) * static_cast<size_t>(count));
                }
                m_rowCounts[i] = count;
            }
        } else if (kind == 2) {
            AssignBanded(other);
        } else {
            // The diagonal and combined kinds give only their dimensions.
            // Reused rows are emptied so the copy holds nothing of the
            // matrix's former contents.
            for (int i = 0; i < rows; ++i) {
                m_rowCounts[i] = 0;
            }
        }
    }
    ClearState();
    return true;
}

// Appends at the end of the row without checking capacity or order: the caller must have reserved
// the space, reset the count and pass columns in ascending order. Exact zeros are dropped, NaN is
// kept.
void KrxSparseMatrix::AppendEntry(int row, int column, double value) {
    if (value != 0.0 || value != value) {
        m_rowValues[row][m_rowCounts[row]] = value;
        m_rowColumns[row][m_rowCounts[row]] = column;
        ++m_rowCounts[row];
    }
}

void KrxSparseMatrix::AssignBanded(const KrxMatrix& other) {
    const int rows = m_rows;
    const int n = m_columns;
    const auto* band = dynamic_cast<const KrxBandedMatrix*>(&other);
    if (band == nullptr || band->GetState() > 1) {
        // A factorised band (or another reader of the banded kind) is read
        // element by element.
        for (int i = 0; i < rows; ++i) {
            // Each of the n columns may turn out nonzero, so the full row width is reserved before
            // appending.
            if (m_rowCapacities[i] < n) {
                ResetRowArrays(i, n);
            }
            m_rowCounts[i] = 0;
            for (int j = 0; j < n; ++j) {
                AppendEntry(i, j, other.Get(i, j));
            }
        }
        return;
    }
    const int b = band->GetBandWidth();
    const bool cyclic = band->IsCyclic();
    for (int i = 0; i < rows; ++i) {
        if (m_rowCapacities[i] < b) {
            ResetRowArrays(i, b);
        }
        m_rowCounts[i] = 0;
        const int start = band->GetRowStart(i);
        const double* v = band->GetRowData(i);
        if (start < 0) {
            // The band begins left of column 0: its tail first, then, on a
            // closed band, its head at the last columns.
            for (int t = -start; t < b && start + t < n; ++t) {
                AppendEntry(i, start + t, v[t]);
            }
            if (cyclic) {
                for (int t = 0; t < -start && t < b; ++t) {
                    AppendEntry(i, n + start + t, v[t]);
                }
            }
        } else if (start + b <= n) {
            for (int t = 0; t < b; ++t) {
                AppendEntry(i, start + t, v[t]);
            }
        } else {
            // The band runs past the last column: on a closed band that part
            // continues at column 0, otherwise it is dropped.
            if (cyclic) {
                // The wrapped part comes first, again for ascending columns: with n = 10, b = 4
                // and start = 8, v[2] and v[3] go to columns 0 and 1 before v[0] and v[1] go to 8
                // and 9.
                for (int t = n - start; t < b; ++t) {
                    AppendEntry(i, start + t - n, v[t]);
                }
            }
            for (int t = 0; t < n - start; ++t) {
                AppendEntry(i, start + t, v[t]);
            }
        }
    }
}

// Writes the block densely, row after row, with both bounds inclusive; a negative last index means
// the last row or column. Columns 2 to 4 give a width of 3, so column 3 of the second row lands in
// out[4]. Requested rows outside the matrix come out as zeros.
void KrxSparseMatrix::ExtractBlock(double* out, int firstRow, int lastRow, int firstColumn,
                                   int lastColumn) const {
    if (lastRow < 0) {
        lastRow = m_rows - 1;
    }
    if (lastColumn < 0) {
        lastColumn = m_columns - 1;
    }
    const int width = lastColumn - firstColumn + 1;
    if (width <= 0) {
        return;
    }
    double* target = out;
    for (int i = firstRow; i <= lastRow; ++i, target += width) {
        std::fill(target, target + width, 0.0);
        if (i < 0 || i >= m_rows) {
            continue;
        }
        const double* vals = m_rowValues[i];
        const int* cols = m_rowColumns[i];
        for (int k = 0; k < m_rowCounts[i]; ++k) {
            const int c = cols[k];
            // Ending the row here relies on ascending columns; in an unsorted row later entries of
            // the block would be missed.
            if (c > lastColumn) {
                break;
            }
            if (c >= firstColumn) {
                target[c - firstColumn] = vals[k];
            }
        }
    }
}

// Works from the last row upwards, so that no row starts to the right of the row below it. A
// negative start denotes a band that wraps around the last column. If the width would exceed h,
// about half the columns, the profile is given up and each row gets start 0 and width n.
void KrxSparseMatrix::ComputeBandProfile(int* rowStarts, int* bandWidth) const {
    const int n = m_columns;
    const int h = (n + 1) / 2;
    const int t = n / 3;
    // Overwrites all starts, including those already set for lower rows, so a half-built profile
    // is never returned.
    auto fallBack = [&]() {
        for (int i = 0; i < m_rows; ++i) {
            rowStarts[i] = 0;
        }
        *bandWidth = n;
    };
    if (n <= 2 || m_rows < 1) {
        fallBack();
        return;
    }
    const int last = m_rows - 1;
    // An empty last row is placed at the last column.
    rowStarts[last] = m_rowCounts[last] > 0 ? m_rowColumns[last][0] : n - 1;
    // The last row is measured to the last column, whatever its own last entry is. With n = 10, h
    // is 5, so a last row starting before column 5 leads to the fallback.
    int width = n - rowStarts[last];
    if (width > h) {
        fallBack();
        return;
    }
    for (int i = last - 1; i >= 0; --i) {
        const int e = rowStarts[i + 1];
        const int count = m_rowCounts[i];
        if (count <= 0) {
            // An empty row keeps the start of the row below and adds no width.
            rowStarts[i] = e;
            continue;
        }
        const int* cols = m_rowColumns[i];
        const int f = cols[0];
        const int l = cols[count - 1];
        // Taking the smaller of the row's first column and the start below keeps the starts
        // ordered, at the price of a possibly wider band.
        const int g = std::min(e, f);
        int w = l - g + 1;
        if (w <= h) {
            rowStarts[i] = g;
            width = std::max(width, w);
            continue;
        }
        // Only a row reaching into about the first third of the columns is considered as wrapped.
        if (g > t) {
            fallBack();
            return;
        }
        int p = f;
        int q = f;
        if (count > 1) {
            int prev = g;
            int gap = -1;
            for (int k = 1; k < count; ++k) {
                if (cols[k] - prev > h) {
                    gap = k;
                    break;
                }
                prev = cols[k];
            }
            if (gap < 0) {
                fallBack();
                return;
            }
            p = cols[gap];
            q = prev;
        }
        // Subtracting n moves the right-hand part in front of column 0. For n = 10, columns 0, 1,
        // 8, 9 and a start of 0 below, the gap lies before 8: the start becomes -2 and the width 1
        // + 2 + 1 = 4.
        rowStarts[i] = std::min(p - n, e);
        w = q - rowStarts[i] + 1;
        if (w > h) {
            fallBack();
            return;
        }
        width = std::max(width, w);
    }
    *bandWidth = width;
}

void KrxSparseMatrix::ApplyConstraintElimination(const KrxBlockReduction& e) {
    const int k = e.GetBlockCount();
    if (k < 1) {
        return;
    }
    std::vector<int> firstColumns(static_cast<size_t>(k));
    for (int j = 0; j < k; ++j) {
        firstColumns[static_cast<size_t>(j)] = e.GetOffset(j);
    }
    // The address of the first block is used as the start of an array, so the k blocks must lie
    // one after another in memory.
    ApplyConstraintElimination(k, e.GetBlock(0), firstColumns.data());
}

// Replaces the old columns of each group by the columns of its block, so a row's entries are
// multiplied by the matching block rows. A block has one row per old column and one column per new
// one. The groups must be ordered by first column, and a negative first column means that a group
// begins at the end of the matrix and wraps.
void KrxSparseMatrix::ApplyConstraintElimination(int groupCount, const KrxFullMatrix* groups,
                                                 const int* firstColumns) {
    if (groupCount < 1 || groups == nullptr || firstColumns == nullptr) {
        return;
    }
    const int n = m_columns;
    // Shifts: sigma[j] is the renumbering of the old columns just before
    // group j; sigma[groupCount] that of the columns after the last group.
    std::vector<int> sigma(static_cast<size_t>(groupCount) + 1);
    sigma[0] = std::min(firstColumns[0], 0);
    for (int j = 0; j < groupCount; ++j) {
        // Each group removes its row count less its column count. With n = 10 and one 4 by 2 block
        // at column 3, sigma is 0, 2 and 8 columns remain: old columns 3 to 6 become 3 and 4, and
        // old column 7 becomes 5.
        sigma[j + 1] = sigma[j] + groups[j].GetRowCount() - groups[j].GetColumnCount();
    }
    const int newColumns = n + sigma[0] - sigma[groupCount];

    // Per old column: its group (or -1) and its position in the group, or
    // its new column. The transformation work holds both, two per column.
    if (static_cast<int>(m_transformWork.size()) < 2 * n) {
        m_transformWork.resize(static_cast<size_t>(2 * n));
    }
    int* groupOf = m_transformWork.data();
    int* target = groupOf + n;
    {
        int j = 0;
        for (int o = 0; o < n; ++o) {
            groupOf[o] = -1;
        }
        for (j = 0; j < groupCount; ++j) {
            const int r = groups[j].GetRowCount();
            for (int l = 0; l < r; ++l) {
                int o = firstColumns[j] + l;
                // A wrapped group is folded back: with first column -1 and n = 10, its position 0
                // is old column 9 and position 1 is column 0.
                if (o < 0) {
                    o += n;
                }
                if (o >= 0 && o < n) {
                    groupOf[o] = j;
                    target[o] = l;
                }
            }
        }
        j = 0;
        for (int o = 0; o < n; ++o) {
            if (groupOf[o] >= 0) {
                continue;
            }
            // j only moves forward, since o ascends and the groups are ordered, so one sweep
            // numbers all remaining columns.
            while (j < groupCount && o >= firstColumns[j] + groups[j].GetRowCount()) {
                ++j;
            }
            // Old columns of a wrapped tail belong to group 0 and were placed
            // above; everything else lies before group j.
            target[o] = o - sigma[j];
        }
    }

    Grow(m_w, newColumns + 1);
    // A row is summed in the dense array work, while touched marks the slots in use and order
    // lists them. Only listed slots are reset afterwards, so the effort per row follows its
    // entries and not the matrix width.
    std::vector<char> touched(static_cast<size_t>(std::max(newColumns, 1)), 0);
    std::vector<char> fromGroup(static_cast<size_t>(std::max(newColumns, 1)), 0);
    std::vector<int> order;
    double* work = m_w.data();
    for (int i = 0; i < m_rows; ++i) {
        const int count = m_rowCounts[i];
        if (count <= 0 || !IsRowIncluded(i)) {
            continue;
        }
        const double* vals = m_rowValues[i];
        const int* cols = m_rowColumns[i];
        order.clear();
        for (int k = 0; k < count; ++k) {
            const int o = cols[k];
            if (o < 0 || o >= n) {
                continue;
            }
            const int j = groupOf[o];
            if (j < 0) {
                const int c = target[o];
                if (!touched[c]) {
                    touched[c] = 1;
                    work[c] = 0.0;
                    order.push_back(c);
                }
                work[c] += vals[k];
                continue;
            }
            const KrxFullMatrix& block = groups[j];
            const int l = target[o];
            const int first = firstColumns[j] - sigma[j];
            for (int c = 0; c < block.GetColumnCount(); ++c) {
                const int nc = first + c;
                if (!touched[nc]) {
                    touched[nc] = 1;
                    work[nc] = 0.0;
                    order.push_back(nc);
                }
                fromGroup[nc] = 1;
                // Several old columns of one group feed the same new column, so the contributions
                // are summed.
                work[nc] += vals[k] * block.Get(l, c);
            }
        }
        // Group columns can arrive after higher ones, for instance from a wrapped group, so
        // sorting restores the ascending order that other readers need.
        std::sort(order.begin(), order.end());
        int length = 0;
        for (int c : order) {
            // Only a zero produced by a group is dropped, whether from cancellation or a zero
            // coefficient. A zero stored in an ordinary column stays an entry. The writing loop
            // repeats this test and must match it.
            if (!(fromGroup[c] && work[c] == 0.0)) {
                ++length;
            }
        }
        if (length > m_rowCapacities[i]) {
            // Leaves room for later growth: a length of 12 gives a capacity of 62 with 200 columns
            // and 22 with 10. The old arrays may be replaced here because the whole row is already
            // summed in work.
            const int capacity = length + std::min(n, 50);
            ResetRowArrays(i, capacity);
        }
        int position = 0;
        for (int c : order) {
            if (!(fromGroup[c] && work[c] == 0.0)) {
                m_rowValues[i][position] = work[c];
                m_rowColumns[i][position] = c;
                ++position;
            }
            // Both marks must be cleared for dropped columns too; a leftover touched mark would
            // make the next row add to a stale sum and miss the column in order.
            touched[c] = 0;
            fromGroup[c] = 0;
        }
        m_rowCounts[i] = length;
    }
    m_columns = newColumns;
}
