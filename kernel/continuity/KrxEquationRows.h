// Row bookkeeping shared by the smoothing equation builders, which append
// their rows to one sparse system owned by the smoothing driver.
#pragma once

#include <cstddef>
#include <vector>

#include "kernel/linalg/KrxSparseMatrix.h"

// Room for rows [first, first + count) in the matrix, the right-hand side
// and the row kinds; the driver normally sized them already, so this only
// grows them (new right-hand side values and kinds are 0).
inline void EnsureEquationRows(KrxSparseMatrix* matrix, std::vector<double>* rhs, std::vector<int>& kinds, int first,
                               int count) {
    const int needed = first + count;
    if (matrix->GetRowCount() < needed) {
        matrix->SetRowCount(needed);
    }
    if (static_cast<int>(rhs->size()) < needed) {
        rhs->resize(static_cast<std::size_t>(needed), 0.0);
    }
    if (static_cast<int>(kinds.size()) < needed) {
        kinds.resize(static_cast<std::size_t>(needed), 0);
    }
}

// Entries [entry, entry + 3) of a row: the three coordinate columns column,
// column + 1, column + 2 of one control point, with the values x, y, z. The
// row must already hold room for them.
inline void SetPointEntries(KrxSparseMatrix* matrix, int row, int entry, int column, double x, double y, double z) {
    double* values = matrix->GetRowValues(row) + entry;
    int* columns = matrix->GetRowColumns(row) + entry;
    values[0] = x;
    values[1] = y;
    values[2] = z;
    for (int c = 0; c < 3; ++c) {
        columns[c] = column + c;
    }
}
