// Fixed-size kernels of curve evaluation: the row sums of the order control
// rows that carry a point, for a given order, value count (3 or 4) and
// derivative count (0 to 2), optionally followed by the division of a single
// rational form by its weight. Every loop bound is known at compile time so
// that the sums stay in registers (SSE2 registers where available, two
// values to one); the kernel for a case is picked from a table, so a call
// costs one indirect jump instead of a chain of switches.
//
// Each sum starts from zero and adds the rows in increasing index order, and
// the quotient rule takes its terms in the same order as the general one, so
// the kernels give the same doubles as the general loops.
//
// Private to the evaluation code of KrxNurbsMonoForm.
#pragma once

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KrxCurveEvalKernels {

// Largest order with its own kernel; larger orders up to kMaxOrder share
// one with the order read at run time.
constexpr int kMaxFixedOrder = 8;
constexpr int kMaxOrder = 16;
// Highest derivative the kernels serve.
constexpr int kMaxLevel = 2;
// Smallest weight a rational form is divided by.
constexpr double kWeightFloor = 1e-8;

// One row times its basis values added to the sums of R derivatives.
template <int C, int R>
inline void AddRow(const double* values, double c0, double c1, double c2, double* s0, double* s1, double* s2) {
#pragma GCC unroll 8
    for (int v = 0; v < C; ++v) {
        s0[v] += c0 * values[v];
        if (R >= 1) {
            s1[v] += c1 * values[v];
        }
        if (R >= 2) {
            s2[v] += c2 * values[v];
        }
    }
}

// out[j] (j <= R) from the rows span .. span + order - 1 of `data` (rows of
// `rowStride` values, `rows` of them; row indices past the last wrap to the
// first, as on a periodic knot vector), C values a row. With Q the C values
// are one homogeneous form (weight last) and out[j] receives its C - 1
// geometric values.
#if defined(__SSE2__)
// RowSums for 3 or 4 values a row in SSE2 registers: values 0 and 1 (and 2
// and 3) of a row share one register; with 3 values the third is summed
// alone. Each lane adds its products in row order like the scalar loop.
template <int C, int R>
inline void RowSumsVector(const double* values, int rowStride, int order, const double* b0, const double* b1,
                          const double* b2, double* s0, double* s1, double* s2) {
    static_assert(C == 3 || C == 4, "three or four values a row");
    __m128d a0 = _mm_setzero_pd();
    __m128d a1 = _mm_setzero_pd();
    __m128d a2 = _mm_setzero_pd();
    __m128d c0 = _mm_setzero_pd();
    __m128d c1 = _mm_setzero_pd();
    __m128d c2 = _mm_setzero_pd();
    double z0 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;
#pragma GCC unroll 16
    for (int i = 0; i < order; ++i) {
        const __m128d lo = _mm_loadu_pd(values);
        const __m128d w0 = _mm_set1_pd(b0[i]);
        a0 = _mm_add_pd(a0, _mm_mul_pd(w0, lo));
        if constexpr (R >= 1) {
            a1 = _mm_add_pd(a1, _mm_mul_pd(_mm_set1_pd(b1[i]), lo));
        }
        if constexpr (R >= 2) {
            a2 = _mm_add_pd(a2, _mm_mul_pd(_mm_set1_pd(b2[i]), lo));
        }
        if constexpr (C == 4) {
            const __m128d hi = _mm_loadu_pd(values + 2);
            c0 = _mm_add_pd(c0, _mm_mul_pd(w0, hi));
            if constexpr (R >= 1) {
                c1 = _mm_add_pd(c1, _mm_mul_pd(_mm_set1_pd(b1[i]), hi));
            }
            if constexpr (R >= 2) {
                c2 = _mm_add_pd(c2, _mm_mul_pd(_mm_set1_pd(b2[i]), hi));
            }
        } else {
            const double z = values[2];
            z0 += b0[i] * z;
            if constexpr (R >= 1) {
                z1 += b1[i] * z;
            }
            if constexpr (R >= 2) {
                z2 += b2[i] * z;
            }
        }
        values += rowStride;
    }
    _mm_storeu_pd(s0, a0);
    _mm_storeu_pd(s1, a1);
    _mm_storeu_pd(s2, a2);
    if constexpr (C == 4) {
        _mm_storeu_pd(s0 + 2, c0);
        _mm_storeu_pd(s1 + 2, c1);
        _mm_storeu_pd(s2 + 2, c2);
    } else {
        s0[2] = z0;
        s1[2] = z1;
        s2[2] = z2;
    }
}
#endif

template <int K, int C, int R, bool Q>
void RowKernel(const double* data, int rowStride, int rows, int span, int runtimeOrder,
               const double (*basis)[kMaxOrder], double* const* out) {
    const int order = K > 0 ? K : runtimeOrder;
    double s0[C];
    double s1[C];
    double s2[C];
#pragma GCC unroll 8
    for (int v = 0; v < C; ++v) {
        s0[v] = 0.0;
        s1[v] = 0.0;
        s2[v] = 0.0;
    }
    const double* b0 = basis[0];
    const double* b1 = basis[R >= 1 ? 1 : 0];
    const double* b2 = basis[R >= 2 ? 2 : 0];
    if (span >= 0 && span + order <= rows) {
        const double* values = data + static_cast<std::size_t>(span) * rowStride;
#if defined(__SSE2__)
        RowSumsVector<C, R>(values, rowStride, K > 0 ? K : order, b0, b1, b2, s0, s1, s2);
#else
#pragma GCC unroll 16
        for (int i = 0; i < order; ++i) {
            AddRow<C, R>(values, b0[i], b1[i], b2[i], s0, s1, s2);
            values += rowStride;
        }
#endif
    } else {
        for (int i = 0; i < order; ++i) {
            int row = span + i;
            if (row >= rows) {
                row %= rows;
            }
            AddRow<C, R>(data + static_cast<std::size_t>(row) * rowStride, b0[i], b1[i], b2[i], s0, s1, s2);
        }
    }
    if constexpr (Q) {
        // The quotient rule of the general division, term for term.
        constexpr int g = C - 1;
        const double w1 = R >= 1 ? s1[g] : 0.0;
        const double w2 = R >= 2 ? s2[g] : 0.0;
        const double W = std::max(s0[g], kWeightFloor);
#pragma GCC unroll 4
        for (int c = 0; c < g; ++c) {
            const double p = s0[c] / W;
            out[0][c] = p;
            if constexpr (R >= 1) {
                const double d1 = (s1[c] - w1 * p) / W;
                out[1][c] = d1;
                if constexpr (R >= 2) {
                    out[2][c] = (s2[c] - 2.0 * w1 * d1 - w2 * p) / W;
                }
            }
        }
    } else {
#pragma GCC unroll 8
        for (int v = 0; v < C; ++v) {
            out[0][v] = s0[v];
            if (R >= 1) {
                out[1][v] = s1[v];
            }
            if (R >= 2) {
                out[2][v] = s2[v];
            }
        }
    }
}

using RowKernelFunction = void (*)(const double*, int, int, int, int, const double (*)[kMaxOrder], double* const*);

namespace detail {

// Kernels of one order: [value count 3 / 4][derivatives 0 .. 2][divided].
template <int K>
struct OrderKernels {
    static constexpr RowKernelFunction kTable[2][kMaxLevel + 1][2] = {
        {{&RowKernel<K, 3, 0, false>, &RowKernel<K, 3, 0, true>},
         {&RowKernel<K, 3, 1, false>, &RowKernel<K, 3, 1, true>},
         {&RowKernel<K, 3, 2, false>, &RowKernel<K, 3, 2, true>}},
        {{&RowKernel<K, 4, 0, false>, &RowKernel<K, 4, 0, true>},
         {&RowKernel<K, 4, 1, false>, &RowKernel<K, 4, 1, true>},
         {&RowKernel<K, 4, 2, false>, &RowKernel<K, 4, 2, true>}}};
};

// Index 0 serves the orders without a kernel of their own.
constexpr const RowKernelFunction (*kOrders[kMaxFixedOrder + 1])[kMaxLevel + 1][2] = {
    OrderKernels<0>::kTable, OrderKernels<1>::kTable, OrderKernels<2>::kTable,
    OrderKernels<3>::kTable, OrderKernels<4>::kTable, OrderKernels<5>::kTable,
    OrderKernels<6>::kTable, OrderKernels<7>::kTable, OrderKernels<8>::kTable};

}  // namespace detail

// The kernel for an order (1 .. kMaxOrder), a value count of 3 or 4 and 0 to
// kMaxLevel derivatives; `divide` asks for the division of one rational
// form. Callers check the ranges.
inline RowKernelFunction FindRowKernel(int order, int count, int derivatives, bool divide) {
    const int o = order <= kMaxFixedOrder ? order : 0;
    return detail::kOrders[o][count == 4 ? 1 : 0][derivatives][divide ? 1 : 0];
}

}  // namespace KrxCurveEvalKernels
