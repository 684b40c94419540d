// Fixed-size kernels of surface evaluation: the tensor-product sums for a
// given pair of orders and storage dimension, and the rational quotient rule
// for three coordinates, with every loop bound known at compile time so that
// the sums stay in registers.
//
// The sums run in exactly the order of the general kernel (row sums over V
// with j ascending, then combinations over U with i ascending, each started
// from zero), so both give the same doubles.
//
// Private to the evaluation code of KrxNurbsDiPar.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KrxSurfaceEvalKernels {

// Smallest and largest order with a fixed-size kernel.
constexpr int kMinFixedOrder = 2;
constexpr int kMaxFixedOrder = 6;
// Highest derivative level the fixed kernels serve.
constexpr int kMaxFixedLevel = 2;

// Index of the array of the derivative taken a times in u and b times in v.
constexpr int ArrayIndex(int a, int b) { return (a + b) * (a + b + 1) / 2 + b; }

// S^(a,b) = sum over i < KU, j < KV of NU[a][i] NV[b][j] P(i, j) for
// a + b <= LEVEL. `net` points at the first control point used,
// `rowStride` is the distance between two U indices. The row sums of every
// V order are formed in one pass over the control points.
template <int KU, int KV, int D, int LEVEL>
inline void TensorSumLevel(const double* net, std::size_t rowStride, const double* const* NU,
                           const double* const* NV, double* const* arrays) {
    double R[LEVEL + 1][KU][D];
#pragma GCC unroll 8
    for (int i = 0; i < KU; ++i) {
        const double* run = net + static_cast<std::size_t>(i) * rowStride;
        double acc[LEVEL + 1][D];
#pragma GCC unroll 8
        for (int b = 0; b <= LEVEL; ++b) {
#pragma GCC unroll 8
            for (int c = 0; c < D; ++c) {
                acc[b][c] = 0.0;
            }
        }
#pragma GCC unroll 8
        for (int j = 0; j < KV; ++j) {
#pragma GCC unroll 8
            for (int b = 0; b <= LEVEL; ++b) {
                const double w = NV[b][j];
#pragma GCC unroll 8
                for (int c = 0; c < D; ++c) {
                    acc[b][c] += w * run[j * D + c];
                }
            }
        }
#pragma GCC unroll 8
        for (int b = 0; b <= LEVEL; ++b) {
#pragma GCC unroll 8
            for (int c = 0; c < D; ++c) {
                R[b][i][c] = acc[b][c];
            }
        }
    }
#pragma GCC unroll 8
    for (int b = 0; b <= LEVEL; ++b) {
#pragma GCC unroll 8
        for (int a = 0; a + b <= LEVEL; ++a) {
            const double* Na = NU[a];
            double acc[D];
#pragma GCC unroll 8
            for (int c = 0; c < D; ++c) {
                acc[c] = 0.0;
            }
#pragma GCC unroll 8
            for (int i = 0; i < KU; ++i) {
                const double w = Na[i];
#pragma GCC unroll 8
                for (int c = 0; c < D; ++c) {
                    acc[c] += w * R[b][i][c];
                }
            }
            double* out = arrays[ArrayIndex(a, b)];
#pragma GCC unroll 8
            for (int c = 0; c < D; ++c) {
                out[c] = acc[c];
            }
        }
    }
}

#if defined(__SSE2__)
// The same sums for three coordinates in SSE2 registers: x and y of a row
// share one register, the z of two neighbouring rows another. Every value
// is still the sum, from zero and in the same order, of the same products,
// so the results are those of the scalar kernel.
template <int KU, int KV, int LEVEL>
inline void TensorSumLevel3(const double* net, std::size_t rowStride, const double* const* NU,
                            const double* const* NV, double* const* arrays) {
    constexpr int kPairs = (KU + 1) / 2;
    __m128d rowXY[LEVEL + 1][KU];
    __m128d rowZ[LEVEL + 1][kPairs];  // (z of row 2p, z of row 2p + 1)
    // One V order at a time keeps the accumulators in registers.
#pragma GCC unroll 8
    for (int b = 0; b <= LEVEL; ++b) {
        const double* Nb = NV[b];
#pragma GCC unroll 8
        for (int pair = 0; pair < kPairs; ++pair) {
            const int i0 = 2 * pair;
            const bool two = i0 + 1 < KU;
            const double* run0 = net + static_cast<std::size_t>(i0) * rowStride;
            const double* run1 = two ? run0 + rowStride : run0;
            __m128d xy0 = _mm_setzero_pd();
            __m128d xy1 = _mm_setzero_pd();
            __m128d z = _mm_setzero_pd();
#pragma GCC unroll 8
            for (int j = 0; j < KV; ++j) {
                const __m128d w = _mm_set1_pd(Nb[j]);
                xy0 = _mm_add_pd(xy0, _mm_mul_pd(w, _mm_loadu_pd(run0 + 3 * j)));
                if (two) {
                    xy1 = _mm_add_pd(xy1, _mm_mul_pd(w, _mm_loadu_pd(run1 + 3 * j)));
                }
                const __m128d pz = _mm_loadh_pd(_mm_load_sd(run0 + 3 * j + 2), run1 + 3 * j + 2);
                z = _mm_add_pd(z, _mm_mul_pd(w, pz));
            }
            rowXY[b][i0] = xy0;
            if (two) {
                rowXY[b][i0 + 1] = xy1;
            }
            rowZ[b][pair] = z;
        }
    }
#pragma GCC unroll 8
    for (int b = 0; b <= LEVEL; ++b) {
#pragma GCC unroll 8
        for (int a = 0; a + b <= LEVEL; ++a) {
            const double* Na = NU[a];
            __m128d xy = _mm_setzero_pd();
            double z = 0.0;
#pragma GCC unroll 8
            for (int i = 0; i < KU; ++i) {
                const double w = Na[i];
                xy = _mm_add_pd(xy, _mm_mul_pd(_mm_set1_pd(w), rowXY[b][i]));
                const double zi = (i % 2) == 0 ? _mm_cvtsd_f64(rowZ[b][i / 2])
                                               : _mm_cvtsd_f64(_mm_unpackhi_pd(rowZ[b][i / 2], rowZ[b][i / 2]));
                z += w * zi;
            }
            double* out = arrays[ArrayIndex(a, b)];
            _mm_storeu_pd(out, xy);
            out[2] = z;
        }
    }
}
#endif

template <int KU, int KV, int D, int LEVEL>
inline void TensorSumAt(const double* net, std::size_t rowStride, const double* const* NU, const double* const* NV,
                        double* const* arrays) {
#if defined(__SSE2__)
    if (D == 3) {
        TensorSumLevel3<KU, KV, LEVEL>(net, rowStride, NU, NV, arrays);
        return;
    }
#endif
    TensorSumLevel<KU, KV, D, LEVEL>(net, rowStride, NU, NV, arrays);
}

// The kernel for a derivative level from 0 to kMaxFixedLevel.
template <int KU, int KV, int D>
void TensorSumFixed(const double* net, std::size_t rowStride, int level, const double* const* NU,
                    const double* const* NV, double* const* arrays) {
    switch (level) {
    case 0:
        TensorSumAt<KU, KV, D, 0>(net, rowStride, NU, NV, arrays);
        return;
    case 1:
        TensorSumAt<KU, KV, D, 1>(net, rowStride, NU, NV, arrays);
        return;
    default:
        TensorSumAt<KU, KV, D, 2>(net, rowStride, NU, NV, arrays);
        return;
    }
}

using TensorSumFunction = void (*)(const double*, std::size_t, int, const double* const*, const double* const*,
                                   double* const*);

namespace detail {

template <int KU, int D, int... KV>
struct RowOfKernels {
    static constexpr TensorSumFunction kTable[sizeof...(KV)] = {&TensorSumFixed<KU, KV, D>...};
};

template <int D>
struct KernelTable {
    static constexpr const TensorSumFunction* kRows[kMaxFixedOrder - kMinFixedOrder + 1] = {
        RowOfKernels<2, D, 2, 3, 4, 5, 6>::kTable, RowOfKernels<3, D, 2, 3, 4, 5, 6>::kTable,
        RowOfKernels<4, D, 2, 3, 4, 5, 6>::kTable, RowOfKernels<5, D, 2, 3, 4, 5, 6>::kTable,
        RowOfKernels<6, D, 2, 3, 4, 5, 6>::kTable};
};

}  // namespace detail

// The fixed kernel for the orders and storage dimension, or null when there
// is none (orders outside 2 .. 6, dimension other than 3 or 4).
inline TensorSumFunction FindTensorSum(int orderU, int orderV, int dimension) {
    if (orderU < kMinFixedOrder || orderU > kMaxFixedOrder || orderV < kMinFixedOrder ||
        orderV > kMaxFixedOrder) {
        return nullptr;
    }
    const int row = orderU - kMinFixedOrder;
    const int column = orderV - kMinFixedOrder;
    if (dimension == 3) {
        return detail::KernelTable<3>::kRows[row][column];
    }
    if (dimension == 4) {
        return detail::KernelTable<4>::kRows[row][column];
    }
    return nullptr;
}

// The quotient rule for homogeneous arrays A of four values (weight last)
// into arrays of three, for every derivative up to LEVEL, in increasing
// total order: S^(a,b) = (A^(a,b) - sum C(a,i) C(b,j) w^(i,j) S^(a-i,b-j)) / w
// over (i, j) != (0, 0), with the clamped weight w. Terms are taken in the
// same order as the general rule.
template <int LEVEL>
void RationalQuotient3(const double* const* A, double w, double* const* out) {
    constexpr int kBinomial[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 1}};
#pragma GCC unroll 4
    for (int total = 0; total <= LEVEL; ++total) {
#pragma GCC unroll 4
        for (int b = 0; b <= total; ++b) {
            const int a = total - b;
            const double* Aab = A[ArrayIndex(a, b)];
            double* o = out[ArrayIndex(a, b)];
#pragma GCC unroll 4
            for (int c = 0; c < 3; ++c) {
                double value = Aab[c];
#pragma GCC unroll 4
                for (int i = 0; i <= a; ++i) {
#pragma GCC unroll 4
                    for (int j = 0; j <= b; ++j) {
                        if (i == 0 && j == 0) {
                            continue;
                        }
                        const double wij = A[ArrayIndex(i, j)][3];
                        value -= kBinomial[a][i] * kBinomial[b][j] * wij * out[ArrayIndex(a - i, b - j)][c];
                    }
                }
                o[c] = value / w;
            }
        }
    }
}

}  // namespace KrxSurfaceEvalKernels
