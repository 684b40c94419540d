// Shared by the combined-matrix tests: seeded random blocks (full and
// banded), the dense matrix the combined one stands for, and dense
// references for plain, damped and constrained least squares computed
// without the combined matrix's own code.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/linalg/tests/LinalgTestSupport.h"

namespace CombinedTest {

using Vec = std::vector<double>;

inline Vec Random(int n, unsigned seed) { return LinalgTest::RandomValues(n, seed); }

inline double Norm(const Vec& v) {
    double s = 0.0;
    for (double x : v) s += x * x;
    return std::sqrt(s);
}

inline void Fill(KrxFullMatrix* m, int rows, int cols, unsigned seed) {
    const Vec v = Random(rows * cols, seed);
    m->ResetState();
    m->Resize(rows, cols, false);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m->Set(i, j, v[static_cast<size_t>(i * cols + j)]);
}

// A band of `rows` x `cols`, width w, starts spread evenly from 0 to
// cols - w, values random with a dominant middle entry (well conditioned).
inline void FillBand(KrxBandedMatrix* band, int rows, int cols, int w, unsigned seed,
                     double scale = 1.0) {
    const Vec v = Random(rows * w, seed);
    band->ResizeBand(rows, cols, w, false);
    for (int r = 0; r < rows; ++r) {
        const int start = rows == 1 ? 0
                                    : static_cast<int>(static_cast<long>(r) * (cols - w) / (rows - 1));
        band->SetRowStart(r, start);
        for (int p = 0; p < w; ++p)
            band->GetRowData(r)[p] = scale * (v[static_cast<size_t>(r * w + p)] + (p == w / 2 ? 2.0 : 0.0));
    }
}

// The assembled (plain) combined matrix as a dense one, through Get.
inline KrxFullMatrix Assembled(const KrxCombinedMatrix& c) {
    const int m = c.GetRowCount();
    const int n = c.GetColumnCount();
    KrxFullMatrix d(m, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) d.Set(i, j, c.Get(i, j));
    return d;
}

// [A; s I] and [b; 0].
inline KrxFullMatrix Damped(const KrxFullMatrix& a, double s) {
    const int m = a.GetRowCount();
    const int n = a.GetColumnCount();
    KrxFullMatrix aug(m + n, n);
    aug.SetZero();
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) aug.Set(i, j, a.Get(i, j));
    for (int j = 0; j < n; ++j) aug.Set(m + j, j, s);
    return aug;
}

// Least squares of a with the listed rows (ascending) held as constraints
// of the given kinds, by the dense constrained solve.
inline bool DenseConstrained(const KrxFullMatrix& a, const Vec& b, const std::vector<int>& rows,
                             const std::vector<int>& kinds, Vec& x) {
    KrxFullMatrix dm(a);
    Vec db(b);
    db.resize(static_cast<size_t>(std::max(a.GetRowCount(), a.GetColumnCount())), 0.0);
    KrxLinearConstraints ref;
    ref.ExtractRowsFromFull(dm, db.data(), static_cast<int>(rows.size()), rows.data(), kinds.data());
    ref.SetScale(dm.ComputeNorm());
    const bool ok = ref.SolveFull(dm, db.data());
    db.resize(static_cast<size_t>(a.GetColumnCount()));
    x = db;
    return ok;
}

// Dense least squares (no constraints).
inline Vec DenseSolve(const KrxFullMatrix& a, const Vec& b) {
    Vec x;
    DenseConstrained(a, b, {}, {}, x);
    return x;
}

}  // namespace CombinedTest
