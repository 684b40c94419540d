// Packed copies of the active entries for the products of a selected solve
// (KrxSparseMatrix::SetPackedSolves). Every product forms exactly the sums of
// the row-wise products, term by term in the same order: the forward product
// adds a row's active entries in ascending column order, the product with the
// transpose adds to each column the contributions of the included rows in
// ascending row order, starting from what the output held. Entries stored as
// exactly 0 are left out: adding their products changes nothing but,
// possibly, the sign of a sum that is exactly 0.
#include "kernel/linalg/KrxSparseMatrix.h"

#include <algorithm>
#include <cstddef>

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

}  // namespace

void KrxSparseMatrix::PackActiveEntries() {
    m_packed = false;
    const bool selected = HasColumnSelection();
    const int* map = selected ? m_columnMap.data() : nullptr;
    const int n = ActiveVariableCount();
    std::size_t capacity = 0;
    int included = 0;
    for (int i = 0; i < m_rows; ++i) {
        if (IsRowIncluded(i)) {
            capacity += At(m_rowCounts[At(i)]);
            ++included;
        }
    }
    m_packedRowStart.resize(At(included + 1));
    m_packedRowIndex.resize(At(included));
    m_packedColumns.resize(capacity);
    m_packedValues.resize(capacity);
    int* outColumns = m_packedColumns.data();
    double* outValues = m_packedValues.data();
    int entry = 0;
    int p = 0;
    m_packedRowStart[0] = 0;
    for (int i = 0; i < m_rows; ++i) {
        if (!IsRowIncluded(i)) {
            continue;
        }
        const double* vals = m_rowValues[At(i)];
        const int* cols = m_rowColumns[At(i)];
        const int count = m_rowCounts[At(i)];
        for (int k = 0; k < count; ++k) {
            // An entry stored as exactly 0 adds nothing to either product
            // (at most the sign of a zero sum).
            const int column = map == nullptr ? cols[k] : map[cols[k]] - 1;
            if (column >= 0 && vals[k] != 0.0) {
                outColumns[entry] = column;
                outValues[entry] = vals[k];
                ++entry;
            }
        }
        m_packedRowIndex[At(p)] = i;
        m_packedRowStart[At(++p)] = entry;
    }
    m_packedColumns.resize(At(entry));
    m_packedValues.resize(At(entry));
    // By columns: a counting sort of the row-wise copy, which keeps the rows
    // of every column in ascending order.
    const std::size_t entries = m_packedColumns.size();
    m_packedColumnStart.assign(At(n + 1), 0);
    for (const int column : m_packedColumns) {
        ++m_packedColumnStart[At(column + 1)];
    }
    for (int j = 0; j < n; ++j) {
        m_packedColumnStart[At(j + 1)] += m_packedColumnStart[At(j)];
    }
    m_packedRowsOfColumn.resize(entries);
    m_packedValuesOfColumn.resize(entries);
    std::vector<int> fill(m_packedColumnStart.begin(), m_packedColumnStart.end() - 1);
    const int rows = included;
    for (p = 0; p < rows; ++p) {
        for (int e = m_packedRowStart[At(p)]; e < m_packedRowStart[At(p + 1)]; ++e) {
            const int slot = fill[At(m_packedColumns[At(e)])]++;
            m_packedRowsOfColumn[At(slot)] = p;
            m_packedValuesOfColumn[At(slot)] = m_packedValues[At(e)];
        }
    }
    m_packedFactors.resize(At(rows));
    m_packed = true;
}

void KrxSparseMatrix::ApplyPackedOperator(const double* z, double* out, const double* rowWeights, int mode) const {
    const int rows = static_cast<int>(m_packedRowIndex.size());
    const int* start = m_packedRowStart.data();
    const int* cols = m_packedColumns.data();
    const double* vals = m_packedValues.data();
    for (int p = 0; p < rows; ++p) {
        double s = 0.0;
        for (int e = start[p]; e < start[p + 1]; ++e) {
            s += vals[e] * z[cols[e]];
        }
        if (rowWeights != nullptr) {
            s *= rowWeights[m_packedRowIndex[At(p)]];
        }
        if (mode == 0) {
            out[p] = s;
        } else if (mode > 0) {
            out[p] += s;
        } else {
            out[p] -= s;
        }
    }
}

void KrxSparseMatrix::ApplyPackedTransposedOperator(const double* u, double* out, const double* rowWeights) const {
    const int rows = static_cast<int>(m_packedRowIndex.size());
    double* factors = m_packedFactors.data();
    for (int p = 0; p < rows; ++p) {
        double c = u[p];
        if (rowWeights != nullptr) {
            c *= rowWeights[m_packedRowIndex[At(p)]];
        }
        factors[p] = c;
    }
    const int n = static_cast<int>(m_packedColumnStart.size()) - 1;
    const int* start = m_packedColumnStart.data();
    const int* rowsOf = m_packedRowsOfColumn.data();
    const double* vals = m_packedValuesOfColumn.data();
    for (int j = 0; j < n; ++j) {
        double s = out[j];
        for (int e = start[j]; e < start[j + 1]; ++e) {
            s += factors[rowsOf[e]] * vals[e];
        }
        out[j] = s;
    }
}
