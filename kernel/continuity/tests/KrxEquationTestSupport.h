// What the tests of the smoothing equation sets share: a surface with one
// control coordinate moved (for finite differences of a row's residual) and
// the entry of a sparse row at a column.
#pragma once

#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace krx_equation_test {

// The surface with coordinate c of control point (i, j) moved by delta.
inline KrxNurbsDiPar MovedControlPoint(const KrxNurbsDiPar& s, int i, int j, int c, double delta) {
    KrxNurbsDiPar out(s);
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    out.GetControlPointRaw(i, j, p);
    p[c] += delta;
    out.SetControlPointRaw(i, j, p);
    return out;
}

// Entry of a row at a column (0 when absent).
inline double RowEntry(const KrxSparseMatrix& m, int row, int column) {
    for (int e = 0; e < m.GetRowEntryCount(row); ++e) {
        if (m.GetRowColumns(row)[e] == column) {
            return m.GetRowValues(row)[e];
        }
    }
    return 0.0;
}

}  // namespace krx_equation_test
