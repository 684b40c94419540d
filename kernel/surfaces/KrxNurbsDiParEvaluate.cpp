// Evaluation of a surface: the tensor-product kernel, the rational quotient
// rule, directional derivatives and the typed wrappers.
//
// Raw arrays are addressed by index (a + b)(a + b + 1) / 2 + b for the
// derivative taken a times in u and b times in v.
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParEvalKernels.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

// Computes points, partial derivatives and directional derivatives of a NURBS surface at a
// parameter pair. Calls run from the vector and object forms through EvaluateRaw or the
// directional forms to EvaluateNonRationalCore, which blends the control points under the current
// span. For a rational net the result is homogeneous, weight last, and the quotient rule then
// turns it into coordinates. The number of leading non-null output pointers selects the derivative
// level, so callers choose the work by what they pass. Basis values and row sums go into member
// buffers that the next evaluation reuses, even though the methods are const.
constexpr int kMaxLevel = 5;
// First array index of each total order.
constexpr int kOrderStart[kMaxLevel + 2] = {0, 1, 3, 6, 10, 15, 21};
// Row n, column k holds n over k, for example kBinomial[5][2] = 10. The general quotient rule uses
// one factor for the u order and one for the v order.
constexpr int kBinomial[kMaxLevel + 1][kMaxLevel + 1] = {
    {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {1, 2, 1, 0, 0, 0},
    {1, 3, 3, 1, 0, 0}, {1, 4, 6, 4, 1, 0}, {1, 5, 10, 10, 5, 1}};

// Within a total order the index rises with the number of v derivatives: (2, 1) gives 6 + 1 = 7,
// which is Suuv in the argument lists below. The sum a + b must not exceed kMaxLevel.
inline int ArrayIndex(int a, int b) { return kOrderStart[a + b] + b; }

// Counts the arrays of the orders 0 to level: level 2 gives 6, S to Svv. Level 5 reads the last
// table entry, 21, which is why kOrderStart has one entry more than there are orders.
inline int ArrayCount(int level) { return kOrderStart[level + 1]; }

// Raises a zero, negative or tiny weight to the minimal one before it divides. Only the divisor is
// clamped; derivatives of the weight enter the quotient rules unchanged.
inline double SafeWeight(double w) { return std::max(w, KrxNurbsDiPar::kMinimalWeight); }

// The knot vectors, the storage dimension and the net sizes agree, so that
// every control point an evaluation reads exists.
inline bool NetFits(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension, int size1, int size2,
                    int size3) {
    const int nU = knotsU.GetNumberOfControlPoints();
    const int nV = knotsV.GetNumberOfControlPoints();
    // Each direction needs at least as many control points as its order, otherwise not even one
    // span has its full set. The last three tests tie the stored net to the knot vectors, since
    // the index arithmetic of the kernels relies on both.
    return dimension > 0 && knotsU.GetOrder() >= 1 && knotsV.GetOrder() >= 1 && knotsU.GetNumberOfKnots() >= 2 &&
           knotsV.GetNumberOfKnots() >= 2 && nU >= knotsU.GetOrder() && nV >= knotsV.GetOrder() && size1 == nU &&
           size2 == nV && size3 == dimension;
}

// Sizes the basis buffers of derivative orders 0 to level (0 .. 5): U
// buffers to orderU values, V buffers to orderV values.
inline void SizeBasisBuffers(KrxNurbsDiPar::BasisBuffer* buffers, int level, int orderU, int orderV) {
    // A negative order is taken as zero before the cast, because converted directly to unsigned it
    // would request an enormous buffer.
    const std::uint64_t kU = static_cast<std::uint64_t>(std::max(orderU, 0));
    const std::uint64_t kV = static_cast<std::uint64_t>(std::max(orderV, 0));
    // Buffer 2k holds the U basis of derivative order k and buffer 2k + 1 the V basis, so level 2
    // touches buffers 0 to 5. Buffers of higher orders keep their former size.
    for (int k = 0; k <= level; ++k) {
        // A buffer already of the size keeps it (Resize would change nothing).
        if (buffers[2 * k].Size() != kU) {
            buffers[2 * k].Resize(kU);
        }
        if (buffers[2 * k + 1].Size() != kV) {
            buffers[2 * k + 1].Resize(kV);
        }
    }
}

// The highest order k such that every array of the orders 1 to k is given.
inline int LevelOfArrays(double* const* arrays) {
    // The common requests first.
    if (arrays[1] == nullptr || arrays[2] == nullptr) {
        // An order counts only when it is complete: Su without Sv is level 0, and the in-domain
        // kernel then leaves Su unwritten.
        return 0;
    }
    if (arrays[3] == nullptr || arrays[4] == nullptr || arrays[5] == nullptr) {
        return 1;
    }
    int level = 2;
    // The search ends at the first gap. With Svvv (index 9) null the level stays 2, even if arrays
    // of the fourth order are given.
    for (int k = 3; k <= kMaxLevel; ++k) {
        for (int i = kOrderStart[k]; i < kOrderStart[k + 1]; ++i) {
            if (arrays[i] == nullptr) {
                return level;
            }
        }
        level = k;
    }
    return level;
}

}  // namespace

// ------------------------------------------------------------ helpers

int KrxNurbsDiPar::LevelOf(double* const* arrays) { return LevelOfArrays(arrays); }

// Applies the same size test as EvaluateNonRationalCore, which answers a net that fails it with
// zeros inside the domain. A caller can use this to tell such zeros from a real result.
bool KrxNurbsDiPar::IsNetEvaluable() const {
    return NetFits(m_knotsU, m_knotsV, m_dimension, m_net.GetSize1(), m_net.GetSize2(), m_net.GetSize3());
}

// Sizes the member buffers for a caller that fills them itself. A level outside 1 to 5 is treated
// as 0, so the buffers of the plain basis values are sized in any case.
void KrxNurbsDiPar::PrepareBasisBuffers(int level) const {
    if (level < 1 || level > kMaxLevel) {
        level = 0;
    }
    SizeBasisBuffers(m_basisBuffers, level, m_knotsU.GetOrder(), m_knotsV.GetOrder());
}

// ----------------------------------------------------- in-domain kernel

void KrxNurbsDiPar::EvaluateNonRational(const double* uv, bool sideU, bool sideV, double* S, double* Su,
                                        double* Sv, double* Suu, double* Suv, double* Svv, double* Suuu,
                                        double* Suuv, double* Suvv, double* Svvv, double* Suuuu, double* Suuuv,
                                        double* Suuvv, double* Suvvv, double* Svvvv, double* Suuuuu,
                                        double* Suuuuv, double* Suuuvv, double* Suuvvv, double* Suvvvv,
                                        double* Svvvvv) const {
    // The order of this list is the index formula written out: by total order, then by rising
    // number of v derivatives. Moving an entry would send a derivative to the wrong output.
    double* const arrays[kRawArrayCount] = {S,     Su,    Sv,    Suu,    Suv,    Svv,    Suuu,
                                            Suuv,  Suvv,  Svvv,  Suuuu,  Suuuv,  Suuvv,  Suvvv,
                                            Svvvv, Suuuuu, Suuuuv, Suuuvv, Suuvvv, Suvvvv, Svvvvv};
    EvaluateNonRationalCore(uv, sideU, sideV, arrays);
}

// Blends the control points without dividing by a weight, so on a rational surface the outputs are
// homogeneous and need room for m_dimension values each. Parameters outside the domain go to
// EvaluateExtrapolatedCore; inside it, the kernel finds the span, evaluates the basis and sums
// with a fixed-size kernel or the general loops. Both ways give the same doubles, so the choice
// affects speed only.
void KrxNurbsDiPar::EvaluateNonRationalCore(const double* uv, bool sideU, bool sideV, double* const* arrays) const {
    // The point array is required, because the derivative rules build on it; without it nothing is
    // written.
    if (arrays[0] == nullptr) {
        return;
    }
    const double u = uv[0];
    const double v = uv[1];
    // The domain is spanned by the first and last knots.
    const int codeU = u < m_knotsU.GetFirstKnot() ? 1 : (u > m_knotsU.GetLastKnot() ? 2 : 0);
    // Code 1 means before the first knot, 2 beyond the last and 0 inside. A parameter equal to
    // either end knot is inside and does not extrapolate.
    const int codeV = v < m_knotsV.GetFirstKnot() ? 1 : (v > m_knotsV.GetLastKnot() ? 2 : 0);
    if (codeU != 0 || codeV != 0) {
        EvaluateExtrapolatedCore(uv, sideU, sideV, codeU, codeV, arrays);
        return;
    }
    const int dim = m_dimension;
    const int level = LevelOfArrays(arrays);
    const int count = ArrayCount(level);
    // Covers just the arrays of the level found, which LevelOfArrays has shown to be non-null.
    // Arrays beyond that level are not touched.
    auto zeroOutputs = [&]() {
        for (int k = 0; k < count; ++k) {
            std::fill(arrays[k], arrays[k] + std::max(dim, 0), 0.0);
        }
    };
    // The net's sizes are read once (each is a call).
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    if (!NetFits(m_knotsU, m_knotsV, dim, nU, nV, m_net.GetSize3())) {
        zeroOutputs();
        return;  // sizes that disagree: zeros instead of reads outside the net
    }
    const int kU = m_knotsU.GetOrder();
    const int kV = m_knotsV.GetOrder();
    SizeBasisBuffers(m_basisBuffers, level, kU, kV);  // PrepareBasisBuffers, inline
    // Row sums need one run of dim values for each of the kU rows. Resizing a member vector keeps
    // its capacity, so repeated evaluations do not allocate again.
    std::vector<double>& rows = m_scratch[0];
    rows.resize(static_cast<std::size_t>(kU) * static_cast<std::size_t>(dim));

    double* NU[kMaxLevel + 1] = {};
    double* NV[kMaxLevel + 1] = {};
    // The pointers are taken after the buffers are sized, since resizing may move the storage.
    // Entries above the level stay null and tell the basis functions which orders to leave out.
    for (int k = 0; k <= level; ++k) {
        NU[k] = m_basisBuffers[2 * k].Data();
        NV[k] = m_basisBuffers[2 * k + 1].Data();
    }
    int iU;
    int iV;
    if (level <= KrxSurfaceEvalKernels::kMaxFixedLevel) {
        // One interval search per direction gives the span and its basis.
        iU = m_knotsU.EvaluateSpanBasis(u, sideU, NU[0], NU[1], NU[2]);
        iV = m_knotsV.EvaluateSpanBasis(v, sideV, NV[0], NV[1], NV[2]);
    } else {
        // EvaluateSpanBasis delivers orders up to 2 only. For higher levels the spans are found
        // first, and the basis follows below once the span is known to fit the net.
        iU = m_knotsU.FindSpan(u, sideU);
        iV = m_knotsV.FindSpan(v, sideV);
    }
    // The kernel reads kU rows from iU and kV points from iV. With 6 control points and order 4
    // the last usable start is 2, as 2 + 4 = 6; a start of 3 would read past the row.
    if (iU < 0 || iV < 0 || iU + kU > nU || iV + kV > nV) {
        zeroOutputs();
        return;
    }
    const double* net = m_net.GetData();
    // V runs fastest in the net: point (i, j) starts at (i * nV + j) * dim. With nV = 5 and dim =
    // 4 a row is 20 values, so the span start (2, 1) lies at 2 * 20 + 4 = 44.
    const std::size_t rowStride = static_cast<std::size_t>(nV) * static_cast<std::size_t>(dim);
    const double* first = net + static_cast<std::size_t>(iU) * rowStride + static_cast<std::size_t>(iV) * dim;
    if (level <= KrxSurfaceEvalKernels::kMaxFixedLevel) {
        // The fixed kernels store their results, so no zeroing is needed before them. When none
        // matches the orders and dimension, control falls through to the general loops with the
        // basis already evaluated.
        if (const KrxSurfaceEvalKernels::TensorSumFunction sum = KrxSurfaceEvalKernels::FindTensorSum(kU, kV, dim)) {
            sum(first, rowStride, level, NU, NV, arrays);
            return;
        }
    } else {
        m_knotsU.EvaluateBasisRaw(u, sideU, NU[0], NU[1], NU[2], NU[3], NU[4], NU[5]);
        m_knotsV.EvaluateBasisRaw(v, sideV, NV[0], NV[1], NV[2], NV[3], NV[4], NV[5]);
    }
    // The general loops add into the outputs, so these must start from zero.
    zeroOutputs();
    double* R = rows.data();
    // The row sums for one v order serve every u order combined with it, so the control points are
    // read once per v order and not once per derivative. R is overwritten on each pass.
    for (int b = 0; b <= level; ++b) {
        const double* Nb = NV[b];
        // Row sums over V: R_i = sum_j NV_b[j] P(iU + i, iV + j).
        for (int i = 0; i < kU; ++i) {
            const double* run = net + static_cast<std::size_t>(iU + i) * rowStride + static_cast<std::size_t>(iV) * dim;
            double* Ri = R + static_cast<std::size_t>(i) * dim;
            // The common storage dimensions sum in registers.
            if (dim == 3) {
                double x = 0.0, y = 0.0, z = 0.0;
                for (int j = 0; j < kV; ++j) {
                    const double w = Nb[j];
                    const double* P = run + 3 * j;
                    x += w * P[0];
                    y += w * P[1];
                    z += w * P[2];
                }
                Ri[0] = x;
                Ri[1] = y;
                Ri[2] = z;
            } else if (dim == 4) {
                double x = 0.0, y = 0.0, z = 0.0, h = 0.0;
                for (int j = 0; j < kV; ++j) {
                    const double w = Nb[j];
                    const double* P = run + 4 * j;
                    x += w * P[0];
                    y += w * P[1];
                    z += w * P[2];
                    h += w * P[3];
                }
                Ri[0] = x;
                Ri[1] = y;
                Ri[2] = z;
                Ri[3] = h;
            } else {
                // Any other dimension gives the same sums, accumulated in the scratch row, which
                // still holds the sums of the previous v order and must be cleared first.
                for (int c = 0; c < dim; ++c) {
                    Ri[c] = 0.0;
                }
                for (int j = 0; j < kV; ++j) {
                    const double w = Nb[j];
                    const double* P = run + static_cast<std::size_t>(j) * dim;
                    for (int c = 0; c < dim; ++c) {
                        Ri[c] += w * P[c];
                    }
                }
            }
        }
        // Combinations over U for every a with a + b <= level.
        for (int a = 0; a + b <= level; ++a) {
            const double* Na = NU[a];
            // At level 2 with b = 1, a = 0 fills index 2 (Sv) and a = 1 fills index 4 (Suv).
            double* out = arrays[ArrayIndex(a, b)];
            for (int i = 0; i < kU; ++i) {
                const double w = Na[i];
                const double* Ri = R + static_cast<std::size_t>(i) * dim;
                for (int c = 0; c < dim; ++c) {
                    out[c] += w * Ri[c];
                }
            }
        }
    }
}

// ------------------------------------------------------ rational division

void KrxNurbsDiPar::EvaluateRaw(const double* uv, bool sideU, bool sideV, double* S, double* Su, double* Sv,
                                double* Suu, double* Suv, double* Svv, double* Suuu, double* Suuv, double* Suvv,
                                double* Svvv, double* Suuuu, double* Suuuv, double* Suuvv, double* Suvvv,
                                double* Svvvv, double* Suuuuu, double* Suuuuv, double* Suuuvv, double* Suuvvv,
                                double* Suvvvv, double* Svvvvv) const {
    double* const arrays[kRawArrayCount] = {S,     Su,    Sv,    Suu,    Suv,    Svv,    Suuu,
                                            Suuv,  Suvv,  Svvv,  Suuuu,  Suuuv,  Suuvv,  Suvvv,
                                            Svvvv, Suuuuu, Suuuuv, Suuuvv, Suuvvv, Suvvvv, Svvvvv};
    // Rational surfaces write one value fewer per array than m_dimension, because the weight is
    // divided out.
    if (m_rational) {
        EvaluateRationalCore(uv, sideU, sideV, arrays);
    } else {
        EvaluateNonRationalCore(uv, sideU, sideV, arrays);
    }
}

// Evaluates the homogeneous arrays into temporary storage and divides by the weight function. The
// caller's arrays receive m_dimension - 1 values each and never see the weight. They also serve as
// input, since each derivative is built from the finished ones of lower order.
void KrxNurbsDiPar::EvaluateRationalCore(const double* uv, bool sideU, bool sideV, double* const* arrays) const {
    if (arrays[0] == nullptr) {
        return;
    }
    const int dim = m_dimension;
    if (dim < 1) {
        return;
    }
    int level = LevelOfArrays(arrays);
    // Homogeneous values: fixed local storage up to four values per
    // derivative; larger dimensions allocate for the call (level at most 3).
    double local[kRawArrayCount * 4];
    std::vector<double> heap;
    double* store = local;
    if (dim > 4) {
        level = std::min(level, 3);
        heap.resize(static_cast<std::size_t>(ArrayCount(level)) * static_cast<std::size_t>(dim));
        store = heap.data();
    }
    const int count = ArrayCount(level);
    // Only the first count pointers are set. EvaluateNonRationalCore derives its level from these
    // pointers, so the null rest makes it work at the same level as the division below.
    double* A[kRawArrayCount] = {};
    for (int k = 0; k < count; ++k) {
        A[k] = store + static_cast<std::size_t>(k) * dim;
    }
    EvaluateNonRationalCore(uv, sideU, sideV, A);

    const int wi = dim - 1;
    // If the kernel answered with zeros, the weight is zero as well; the clamp then makes the
    // quotients zero rather than NaN.
    const double w = SafeWeight(A[0][wi]);
    if (dim == 4 && level <= 2) {
        // The usual homogeneous points: the same rule with fixed sizes.
        switch (level) {
        case 0:
            KrxSurfaceEvalKernels::RationalQuotient3<0>(A, w, arrays);
            return;
        case 1:
            KrxSurfaceEvalKernels::RationalQuotient3<1>(A, w, arrays);
            return;
        default:
            KrxSurfaceEvalKernels::RationalQuotient3<2>(A, w, arrays);
            return;
        }
    }
    const int geo = dim - 1;
    // The total order must increase, because the rule for (a, b) reads outputs of lower total
    // order.
    for (int total = 0; total <= level; ++total) {
        for (int b = 0; b <= total; ++b) {
            const int a = total - b;
            double* out = arrays[ArrayIndex(a, b)];
            const double* Aab = A[ArrayIndex(a, b)];
            for (int c = 0; c < geo; ++c) {
                double value = Aab[c];
                for (int i = 0; i <= a; ++i) {
                    for (int j = 0; j <= b; ++j) {
                        if (i == 0 && j == 0) {
                            continue;
                        }
                        const double wij = A[ArrayIndex(i, j)][wi];
                        // For Suv the terms subtracted are w^(0,1) Su, w^(1,0) Sv and w^(1,1) S.
                        // The index (a - i, b - j) always has a lower total order, as i = j = 0 is
                        // skipped.
                        value -= kBinomial[a][i] * kBinomial[b][j] * wij * arrays[ArrayIndex(a - i, b - j)][c];
                    }
                }
                // With A = 6, w = 2, A' = 5 and w' = 1 in one coordinate, the point is 6 / 2 = 3
                // and the first derivative (5 - 1 * 3) / 2 = 1.
                out[c] = value / w;
            }
        }
    }
}

// ------------------------------------------------- directional derivatives

namespace {

// Partial derivatives of up to third order into a temporary block: stack
// storage for up to four values per array.
struct PartialStore {
    // Points p[0] to p[9] at consecutive runs of dim values, one for each derivative up to third
    // order. The pointers lead into the object's own storage, so a copy would still refer to the
    // source object.
    explicit PartialStore(int dim) {
        if (dim > 4) {
            heap.resize(static_cast<std::size_t>(10) * static_cast<std::size_t>(dim));
            data = heap.data();
        } else {
            data = local;
        }
        for (int k = 0; k < 10; ++k) {
            p[k] = data + static_cast<std::size_t>(k) * std::max(dim, 0);
        }
    }
    // Ten arrays of up to four values.
    double local[40];
    std::vector<double> heap;
    double* data;
    double* p[10];
};

}  // namespace

// Evaluates the partial derivatives and combines them by the chain rule along the line uv + t *
// direction. On a rational surface the results are homogeneous, which EvaluateAlongDirectionRaw
// relies on. S and D1 are required; D3 is served only together with D2.
void KrxNurbsDiPar::EvaluateAlongDirectionNonRational(const double* uv, const Krx2DVector& direction, double* S,
                                                      double* D1, double* D2, double* D3) const {
    if (S == nullptr || D1 == nullptr) {
        return;
    }
    const int dim = m_dimension;
    const int level = D2 != nullptr ? (D3 != nullptr ? 3 : 2) : 1;
    PartialStore t(dim);
    double* arrays[kRawArrayCount] = {};
    arrays[0] = S;
    // The point goes straight to the caller's S, so slot 0 of the store stays unused and slot k
    // matches raw index k.
    for (int k = 1; k < ArrayCount(level); ++k) {
        arrays[k] = t.p[k];
    }
    EvaluateNonRationalCore(uv, true, true, arrays);
    double du = 0.0;
    double dv = 0.0;
    direction.Get(du, dv);
    for (int c = 0; c < dim; ++c) {
        // The components are not normalized here, so the results scale with them: du = 2, dv = 0
        // gives D1 = 2 Su and D2 = 4 Suu.
        D1[c] = du * t.p[1][c] + dv * t.p[2][c];
    }
    if (level >= 2) {
        for (int c = 0; c < dim; ++c) {
            // The factor 2 counts Suv and Svu together: du = 1, dv = 2 gives Suu + 4 Suv + 4 Svv.
            D2[c] = du * du * t.p[3][c] + 2.0 * du * dv * t.p[4][c] + dv * dv * t.p[5][c];
        }
    }
    if (level >= 3) {
        for (int c = 0; c < dim; ++c) {
            D3[c] = du * du * du * t.p[6][c] + 3.0 * du * du * dv * t.p[7][c] + 3.0 * du * dv * dv * t.p[8][c] +
                    dv * dv * dv * t.p[9][c];
        }
    }
}

// Takes the derivatives of the homogeneous curve along the direction first and divides afterwards,
// so the quotient rule needs one variable only instead of all the mixed partials. On a rational
// surface each output receives m_dimension - 1 values.
void KrxNurbsDiPar::EvaluateAlongDirectionRaw(const double* uv, const Krx2DVector& direction, double* S, double* D1,
                                              double* D2, double* D3) const {
    if (!m_rational) {
        EvaluateAlongDirectionNonRational(uv, direction, S, D1, D2, D3);
        return;
    }
    if (S == nullptr || D1 == nullptr) {
        return;
    }
    const int dim = m_dimension;
    if (dim < 1) {
        return;
    }
    // The third derivative is computed from D2, so without D2 it cannot be formed and the request
    // is dropped.
    if (D2 == nullptr) {
        D3 = nullptr;
    }
    PartialStore h(dim);  // p[0..3]: A, A', A'', A'''
    EvaluateAlongDirectionNonRational(uv, direction, h.p[0], h.p[1], D2 != nullptr ? h.p[2] : nullptr,
                                      D3 != nullptr ? h.p[3] : nullptr);
    const int wi = dim - 1;
    const double w = SafeWeight(h.p[0][wi]);
    const double w1 = h.p[1][wi];
    // Slots that were not requested hold no value, so their weights are read only when the
    // derivative exists.
    const double w2 = D2 != nullptr ? h.p[2][wi] : 0.0;
    const double w3 = D3 != nullptr ? h.p[3][wi] : 0.0;
    // Within a coordinate the order S, D1, D2, D3 matters, as each quotient uses the ones before
    // it.
    for (int c = 0; c < wi; ++c) {
        S[c] = h.p[0][c] / w;
        D1[c] = (h.p[1][c] - w1 * S[c]) / w;
        if (D2 != nullptr) {
            D2[c] = (h.p[2][c] - 2.0 * w1 * D1[c] - w2 * S[c]) / w;
        }
        if (D3 != nullptr) {
            // Solves A''' = w S''' + 3 w' S'' + 3 w'' S' + w''' S for S'''; D2 and D1 follow the
            // same pattern with fewer terms.
            D3[c] = (h.p[3][c] - 3.0 * w1 * D2[c] - 3.0 * w2 * D1[c] - w3 * S[c]) / w;
        }
    }
}

// Gives first and second derivatives along two directions, including the mixed one, from a single
// level 2 evaluation. If any output is null, nothing is written.
void KrxNurbsDiPar::EvaluateAlongTwoDirectionsNonRational(const double* uv, const Krx2DVector& a,
                                                          const Krx2DVector& b, double* S, double* Da, double* Db,
                                                          double* Daa, double* Dab, double* Dbb) const {
    if (S == nullptr || Da == nullptr || Db == nullptr || Daa == nullptr || Dab == nullptr || Dbb == nullptr) {
        return;
    }
    const int dim = m_dimension;
    PartialStore t(dim);
    double* arrays[kRawArrayCount] = {};
    arrays[0] = S;
    for (int k = 1; k < ArrayCount(2); ++k) {
        arrays[k] = t.p[k];
    }
    EvaluateNonRationalCore(uv, true, true, arrays);
    double au = 0.0;
    double av = 0.0;
    double bu = 0.0;
    double bv = 0.0;
    a.Get(au, av);
    b.Get(bu, bv);
    const double* Su = t.p[1];
    const double* Sv = t.p[2];
    const double* Suu = t.p[3];
    const double* Suv = t.p[4];
    const double* Svv = t.p[5];
    for (int c = 0; c < dim; ++c) {
        Da[c] = au * Su[c] + av * Sv[c];
        Db[c] = bu * Su[c] + bv * Sv[c];
        Daa[c] = au * au * Suu[c] + 2.0 * au * av * Suv[c] + av * av * Svv[c];
        Dbb[c] = bu * bu * Suu[c] + 2.0 * bu * bv * Suv[c] + bv * bv * Svv[c];
        // The mixed derivative is bilinear in the two directions. With a = (1, 0) and b = (0, 1)
        // it reduces to Suv, and with a equal to b it equals Daa.
        Dab[c] = au * bu * Suu[c] + (au * bv + av * bu) * Suv[c] + av * bv * Svv[c];
    }
}

// Rational counterpart: the homogeneous derivatives along both directions come first, then the
// division. All six outputs are required here too.
void KrxNurbsDiPar::EvaluateAlongTwoDirectionsRaw(const double* uv, const Krx2DVector& a, const Krx2DVector& b,
                                                  double* S, double* Da, double* Db, double* Daa, double* Dab,
                                                  double* Dbb) const {
    if (!m_rational) {
        EvaluateAlongTwoDirectionsNonRational(uv, a, b, S, Da, Db, Daa, Dab, Dbb);
        return;
    }
    if (S == nullptr || Da == nullptr || Db == nullptr || Daa == nullptr || Dab == nullptr || Dbb == nullptr) {
        return;
    }
    const int dim = m_dimension;
    if (dim < 1) {
        return;
    }
    PartialStore h(dim);  // A, Aa, Ab, Aaa, Aab, Abb
    // The slots follow the order of the call, so the mixed derivative is in slot 4 and the second
    // one along b in slot 5.
    EvaluateAlongTwoDirectionsNonRational(uv, a, b, h.p[0], h.p[1], h.p[2], h.p[3], h.p[4], h.p[5]);
    const int wi = dim - 1;
    const double w = SafeWeight(h.p[0][wi]);
    const double wa = h.p[1][wi];
    const double wb = h.p[2][wi];
    const double waa = h.p[3][wi];
    const double wab = h.p[4][wi];
    const double wbb = h.p[5][wi];
    for (int c = 0; c < wi; ++c) {
        S[c] = h.p[0][c] / w;
        Da[c] = (h.p[1][c] - wa * S[c]) / w;
        Db[c] = (h.p[2][c] - wb * S[c]) / w;
        Daa[c] = (h.p[3][c] - 2.0 * wa * Da[c] - waa * S[c]) / w;
        Dbb[c] = (h.p[5][c] - 2.0 * wb * Db[c] - wbb * S[c]) / w;
        // Comes from A_ab = w S_ab + wa S_b + wb S_a + wab S, so Da and Db of this coordinate must
        // already be divided.
        Dab[c] = (h.p[4][c] - wa * Db[c] - wb * Da[c] - wab * S[c]) / w;
    }
}

// ---------------------------------------------------------- vector forms

namespace {

// Resizes the vector and returns its storage as an output array. Several calls stand in one
// argument list, so the vectors passed must be distinct objects; a shared one would have its
// values overwritten.
inline double* Sized(std::vector<double>& v, int n) {
    v.resize(static_cast<std::size_t>(std::max(n, 0)));
    return v.data();
}

}  // namespace

void KrxNurbsDiPar::EvaluateUpToThird(const double* uv, std::vector<double>& S, std::vector<double>& Su,
                                      std::vector<double>& Sv, std::vector<double>& Suu, std::vector<double>& Suv,
                                      std::vector<double>& Svv, std::vector<double>& Suuu,
                                      std::vector<double>& Suuv, std::vector<double>& Suvv,
                                      std::vector<double>& Svvv) const {
    // The size must cover what the evaluators write: m_dimension values, or one fewer on a
    // rational surface.
    const int n = GetDimension();
    // Ten arrays are passed, which makes this a level 3 evaluation.
    EvaluateRaw(uv, true, true, Sized(S, n), Sized(Su, n), Sized(Sv, n), Sized(Suu, n), Sized(Suv, n), Sized(Svv, n),
                Sized(Suuu, n), Sized(Suuv, n), Sized(Suvv, n), Sized(Svvv, n));
}

void KrxNurbsDiPar::EvaluateUpToSecond(const double* uv, std::vector<double>& S, std::vector<double>& Su,
                                       std::vector<double>& Sv, std::vector<double>& Suu, std::vector<double>& Suv,
                                       std::vector<double>& Svv) const {
    const int n = GetDimension();
    EvaluateRaw(uv, true, true, Sized(S, n), Sized(Su, n), Sized(Sv, n), Sized(Suu, n), Sized(Suv, n),
                Sized(Svv, n));
}

void KrxNurbsDiPar::EvaluateFirst(const double* uv, std::vector<double>& S, std::vector<double>& Su,
                                  std::vector<double>& Sv) const {
    const int n = GetDimension();
    // Passing Su and Sv together is what raises the level to 1.
    EvaluateRaw(uv, true, true, Sized(S, n), Sized(Su, n), Sized(Sv, n));
}

void KrxNurbsDiPar::EvaluatePoint(const double* uv, std::vector<double>& S) const {
    EvaluateRaw(uv, true, true, Sized(S, GetDimension()));
}

// The number of vectors selects the highest derivative: this overload forms the third, the two
// below stop at the second and the first.
void KrxNurbsDiPar::EvaluateAlongDirection(const double* uv, const Krx2DVector& direction, std::vector<double>& S,
                                           std::vector<double>& D1, std::vector<double>& D2,
                                           std::vector<double>& D3) const {
    const int n = GetDimension();
    EvaluateAlongDirectionRaw(uv, direction, Sized(S, n), Sized(D1, n), Sized(D2, n), Sized(D3, n));
}

void KrxNurbsDiPar::EvaluateAlongDirection(const double* uv, const Krx2DVector& direction, std::vector<double>& S,
                                           std::vector<double>& D1, std::vector<double>& D2) const {
    const int n = GetDimension();
    EvaluateAlongDirectionRaw(uv, direction, Sized(S, n), Sized(D1, n), Sized(D2, n));
}

void KrxNurbsDiPar::EvaluateAlongDirection(const double* uv, const Krx2DVector& direction, std::vector<double>& S,
                                           std::vector<double>& D1) const {
    const int n = GetDimension();
    EvaluateAlongDirectionRaw(uv, direction, Sized(S, n), Sized(D1, n));
}

// ---------------------------------------------------------- object forms

namespace {

// Up to three values go into the object; a surface of higher dimension is
// evaluated into a temporary and its first three values kept.
struct ObjectTarget {
    ObjectTarget(double* object, int dim) : object(object), dim(dim) {
        // Up to three values are written directly into the object. With fewer than three, the
        // remaining coordinates keep what the object held before.
        if (dim > 3) {
            temp.resize(static_cast<std::size_t>(dim));
            out = temp.data();
        } else {
            out = object;
        }
    }
    // Must follow the evaluation, because above three dimensions the object receives its values
    // only here.
    void Finish() {
        if (dim > 3) {
            std::memcpy(object, out, 3 * sizeof(double));
        }
    }
    double* object;
    int dim;
    std::vector<double> temp;
    // Points either into the caller's object or into temp, so a copied target would write to the
    // storage of its source.
    double* out;
};

}  // namespace

// Single-point form; the grid evaluation falls back to it for points that its shared way does not
// cover.
void KrxNurbsDiPar::EvaluatePointTo(const double* uv, Krx3DPoint& point) const {
    ObjectTarget p(point.GetData(), GetDimension());
    EvaluateRaw(uv, true, true, p.out);
    p.Finish();
}

// Point (i, j) goes to points[i * nv + j], so the caller provides nu * nv entries. The basis of
// each parameter is evaluated once and shared along its row or column: a 100 by 100 grid takes 200
// basis evaluations instead of 20000. The results match those of separate point evaluations.
void KrxNurbsDiPar::EvaluatePointGridTo(const double* u, int nu, const double* v, int nv, Krx3DPoint* points) const {
    if (u == nullptr || v == nullptr || points == nullptr || nu <= 0 || nv <= 0) {
        return;
    }
    auto one = [&](int i, int j) {
        const double uv[2] = {u[i], v[j]};
        EvaluatePointTo(uv, points[static_cast<std::size_t>(i) * nv + j]);
    };
    // The shared way holds where EvaluatePointTo is this class's and ends in
    // a fixed tensor kernel writing the point itself: a non-rational 3-D net
    // or a rational one in four values. Elsewhere each point goes alone.
    const int dim = m_dimension;
    const int kU = m_knotsU.GetOrder();
    const int kV = m_knotsV.GetOrder();
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    const KrxSurfaceEvalKernels::TensorSumFunction sum =
        typeid(*this) == typeid(KrxNurbsDiPar) && (m_rational ? dim == 4 : dim == 3) &&
                NetFits(m_knotsU, m_knotsV, dim, nU, nV, m_net.GetSize3())
            ? KrxSurfaceEvalKernels::FindTensorSum(kU, kV, dim)
            : nullptr;
    if (sum == nullptr) {
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                one(i, j);
            }
        }
        return;
    }
    // Each parameter's span and basis as the point evaluation finds them;
    // -1 where that evaluation would not reach the kernel (outside the
    // domain, a span beyond the net): such points go alone.
    auto spans = [](const KrxKnotVector& knots, const double* t, int n, int order, int size, std::vector<double>& basis,
                    std::vector<int>& first) {
        // The basis values of parameter i start at i * order, in one block for all parameters.
        basis.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(order));
        first.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            int s = -1;
            // Written as negated comparisons to agree with EvaluateNonRationalCore for NaN as
            // well: both comparisons are false there, so both ways treat it as inside.
            if (!(t[i] < knots.GetFirstKnot()) && !(t[i] > knots.GetLastKnot())) {
                s = knots.EvaluateSpanBasis(t[i], true, basis.data() + static_cast<std::size_t>(i) * order, nullptr,
                                            nullptr);
                // Same bound as in the single-point kernel: the span's last control point must
                // still lie in the net.
                if (s < 0 || s + order > size) {
                    s = -1;
                }
            }
            first[static_cast<std::size_t>(i)] = s;
        }
    };
    std::vector<double> basisU, basisV;
    std::vector<int> firstU, firstV;
    spans(m_knotsU, u, nu, kU, nU, basisU, firstU);
    spans(m_knotsV, v, nv, kV, nV, basisV, firstV);
    const double* net = m_net.GetData();
    const std::size_t rowStride = static_cast<std::size_t>(nV) * static_cast<std::size_t>(dim);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const int iU = firstU[static_cast<std::size_t>(i)];
            const int iV = firstV[static_cast<std::size_t>(j)];
            if (iU < 0 || iV < 0) {
                one(i, j);
                continue;
            }
            // Only order 0 is set; the level 0 kernel reads no other entry.
            const double* NU[kMaxLevel + 1] = {basisU.data() + static_cast<std::size_t>(i) * kU};
            const double* NV[kMaxLevel + 1] = {basisV.data() + static_cast<std::size_t>(j) * kV};
            const double* first = net + static_cast<std::size_t>(iU) * rowStride + static_cast<std::size_t>(iV) * dim;
            double* point = points[static_cast<std::size_t>(i) * nv + j].GetData();
            if (!m_rational) {
                double* const arrays[kRawArrayCount] = {point};
                sum(first, rowStride, 0, NU, NV, arrays);
                continue;
            }
            // The kernel writes four values here, one more than the point takes, so they go into a
            // local array before the division.
            double homogeneous[4];
            double* const A[kRawArrayCount] = {homogeneous};
            sum(first, rowStride, 0, NU, NV, A);
            double* const arrays[kRawArrayCount] = {point};
            // Uses the same weight clamp and division as EvaluateRationalCore, which keeps grid
            // points and single points equal.
            KrxSurfaceEvalKernels::RationalQuotient3<0>(A, SafeWeight(homogeneous[3]), arrays);
        }
    }
}

// The point is evaluated only because the kernels return without it; it is dropped, so its target
// needs no Finish.
void KrxNurbsDiPar::EvaluateFirstTo(const double* uv, Krx3DVector& Su, Krx3DVector& Sv) const {
    const int dim = GetDimension();
    Krx3DPoint point;
    ObjectTarget p(point.GetData(), dim);
    ObjectTarget a(Su.GetData(), dim);
    ObjectTarget b(Sv.GetData(), dim);
    EvaluateRaw(uv, true, true, p.out, a.out, b.out);
    a.Finish();
    b.Finish();
}

// The first derivatives must be requested although they are discarded: without them LevelOfArrays
// would report level 0 and the second derivatives would not be computed.
void KrxNurbsDiPar::EvaluateSecondTo(const double* uv, Krx3DVector& Suu, Krx3DVector& Suv, Krx3DVector& Svv) const {
    const int dim = GetDimension();
    Krx3DPoint point;
    Krx3DVector su;
    Krx3DVector sv;
    ObjectTarget p(point.GetData(), dim);
    ObjectTarget a(su.GetData(), dim);
    ObjectTarget b(sv.GetData(), dim);
    ObjectTarget aa(Suu.GetData(), dim);
    ObjectTarget ab(Suv.GetData(), dim);
    ObjectTarget bb(Svv.GetData(), dim);
    EvaluateRaw(uv, true, true, p.out, a.out, b.out, aa.out, ab.out, bb.out);
    aa.Finish();
    ab.Finish();
    bb.Finish();
}

void KrxNurbsDiPar::EvaluateNormal(const double* uv, Krx3DVector& normal) const {
    Krx3DPoint point;
    // The point is a by-product that the combined evaluation requires as an argument; only the
    // normal is passed on.
    EvaluatePointNormalTo(uv, point, normal, nullptr, nullptr);
}
