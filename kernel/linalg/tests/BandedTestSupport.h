// Shared helpers of the banded-matrix tests: random bands with a given
// layout, the dense matrix with the same entries, dense least-squares
// references and a small clamped B-spline collocation builder.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/LinalgTestSupport.h"

namespace BandedTest {

using Values = std::vector<double>;

inline Values Random(int count, unsigned seed) { return LinalgTest::RandomValues(count, seed); }

// A band of m rows whose starts are given; values random, with a strong
// first entry so that the system is well conditioned.
inline void Fill(KrxBandedMatrix& a, const std::vector<int>& starts, unsigned seed) {
    const int m = a.GetRowCount();
    const int b = a.GetBandWidth();
    const Values v = Random(m * b, seed);
    for (int i = 0; i < m; ++i) {
        a.SetRowStart(i, starts[static_cast<size_t>(i)]);
        for (int k = 0; k < b; ++k) {
            a.GetRowData(i)[k] = v[static_cast<size_t>(i * b + k)] + (k == b / 2 ? 2.0 : 0.0);
        }
    }
}

// Evenly spread non-decreasing starts from first to last.
inline std::vector<int> SpreadStarts(int m, int first, int last) {
    std::vector<int> s(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        s[static_cast<size_t>(i)] = m == 1 ? first : first + static_cast<int>(std::floor(
                                                          static_cast<double>(i) * (last - first) / (m - 1) + 1e-9));
    }
    return s;
}

inline Values Dense(const KrxBandedMatrix& a) {
    const int m = a.GetState() == 4 ? a.GetColumnCount() : a.GetRowCount();
    Values d(static_cast<size_t>(m) * a.GetColumnCount());
    a.CopyToDense(d.data());
    return d;
}

// Least-squares solution of count right-hand sides (row-major) by the dense
// Householder solve of the other engineer's full matrix.
inline Values DenseLeastSquares(const Values& a, int m, int n, const Values& b, int count) {
    Values x(static_cast<size_t>(n) * count);
    for (int q = 0; q < count; ++q) {
        KrxFullMatrix f(m, n, a.data());
        Values col(static_cast<size_t>(std::max(m, n)));
        for (int i = 0; i < m; ++i) {
            col[static_cast<size_t>(i)] = b[static_cast<size_t>(i * count + q)];
        }
        f.SolveInPlace(col.data());
        for (int j = 0; j < n; ++j) {
            x[static_cast<size_t>(j * count + q)] = col[static_cast<size_t>(j)];
        }
    }
    return x;
}

inline Values Apply(const Values& a, int m, int n, const Values& x, int count) {
    Values y(static_cast<size_t>(m) * count, 0.0);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int q = 0; q < count; ++q) {
                y[static_cast<size_t>(i * count + q)] += a[static_cast<size_t>(i * n + j)] * x[static_cast<size_t>(j * count + q)];
            }
        }
    }
    return y;
}

inline double MaxDiff(const double* a, const double* b, int count) {
    double d = 0.0;
    for (int i = 0; i < count; ++i) {
        d = std::max(d, std::fabs(a[i] - b[i]));
    }
    return d;
}

// Clamped uniform knots of a B-spline of the given order with n control
// points on [0, 1].
inline Values ClampedKnots(int n, int order) {
    Values t;
    const int spans = n - order + 1;
    for (int i = 0; i < order; ++i) {
        t.push_back(0.0);
    }
    for (int i = 1; i < spans; ++i) {
        t.push_back(static_cast<double>(i) / spans);
    }
    for (int i = 0; i < order; ++i) {
        t.push_back(1.0);
    }
    return t;
}

// The order non-zero basis values at u (Cox-de Boor) and the index of the
// first one.
inline int Basis(const Values& t, int n, int order, double u, double* out) {
    int span = order - 1;
    while (span < n - 1 && u >= t[static_cast<size_t>(span + 1)]) {
        ++span;
    }
    std::vector<double> left(static_cast<size_t>(order)), right(static_cast<size_t>(order));
    out[0] = 1.0;
    for (int j = 1; j < order; ++j) {
        left[static_cast<size_t>(j)] = u - t[static_cast<size_t>(span + 1 - j)];
        right[static_cast<size_t>(j)] = t[static_cast<size_t>(span + j)] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double tmp = out[r] / (right[static_cast<size_t>(r + 1)] + left[static_cast<size_t>(j - r)]);
            out[r] = saved + right[static_cast<size_t>(r + 1)] * tmp;
            saved = left[static_cast<size_t>(j - r)] * tmp;
        }
        out[j] = saved;
    }
    return span - order + 1;
}

// Collocation band of m samples (uniform on [0, 1]) of a clamped B-spline
// with n control points.
inline void Collocation(KrxBandedMatrix& a, int m, int n, int order, Values* params = nullptr) {
    a.ResizeBand(m, n, order, false);
    a.ZeroValues();
    const Values t = ClampedKnots(n, order);
    for (int i = 0; i < m; ++i) {
        const double u = static_cast<double>(i) / (m - 1);
        if (params != nullptr) {
            params->push_back(u);
        }
        a.SetRowStart(i, Basis(t, n, order, u, a.GetRowData(i)));
    }
}

// Curve point and first two derivatives of a clamped B-spline (one
// coordinate per call through stride) by finite differences of the basis.
inline void CurvePoint(const Values& t, int n, int order, const double* cp, int stride, double u,
                       double* p) {
    std::vector<double> b(static_cast<size_t>(order));
    const int first = Basis(t, n, order, u, b.data());
    for (int c = 0; c < 3; ++c) {
        double s = 0.0;
        for (int k = 0; k < order; ++k) {
            s += b[static_cast<size_t>(k)] * cp[static_cast<long>(first + k) * stride + c];
        }
        p[c] = s;
    }
}

}  // namespace BandedTest
