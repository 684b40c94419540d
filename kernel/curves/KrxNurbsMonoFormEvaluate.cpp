// Evaluation of the curve family: the B-spline sum over whole control rows,
// the division of rational forms by their weight, the blended end extension
// and the raw variants (call-local scratch, continued end spans).
//
// This is the hot path of fitting, intersection and the analyses: once the
// member work vectors are sized, no evaluator allocates. The call-local
// evaluators keep their scratch on the stack for every usual order and
// dimension and only fall back to the heap for very large ones.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsMonoFormEvalKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using KrxCurveEvalKernels::kWeightFloor;
constexpr double kBlendMinimum = 1e-8;

// Stack storage with a heap fallback: an empty vector allocates nothing.
template <int Size>
class LocalScratch {
public:
    explicit LocalScratch(int count) {
        if (count > Size) {
            m_heap.resize(static_cast<std::size_t>(count));
            m_data = m_heap.data();
        } else {
            m_data = m_stack;
        }
    }
    LocalScratch(const LocalScratch&) = delete;
    LocalScratch& operator=(const LocalScratch&) = delete;
    double* Get() { return m_data; }

private:
    double m_stack[Size];
    std::vector<double> m_heap;
    double* m_data = nullptr;
};

// Number of derivatives asked for: up to the first absent output.
int CountRequested(double* const* derivatives, int available) {
    int r = 0;
    while (r < available && derivatives[r] != nullptr) {
        ++r;
    }
    return r;
}

void ZeroOutputs(double* const* out, int requested, int count) {
    if (count <= 0) {
        return;
    }
    for (int j = 0; j <= requested; ++j) {
        std::fill(out[j], out[j] + count, 0.0);
    }
}

// out[j] = sum over the order rows starting at `span` of basis[j][i] * row,
// `count` values of each row starting at `offset`. Row indices past the last
// row wrap to the first (periodic knot vectors).
void AccumulateRows(const double* data, int rowStride, int rows, int span, int order, int offset, int count,
                    const double* const* basis, int requested, double* const* out) {
    for (int j = 0; j <= requested; ++j) {
        std::fill(out[j], out[j] + count, 0.0);
    }
    for (int i = 0; i < order; ++i) {
        int row = span + i;
        if (row >= rows) {
            row %= rows;
        }
        const double* values = data + static_cast<std::size_t>(row) * rowStride + offset;
        for (int j = 0; j <= requested; ++j) {
            const double c = basis[j][i];
            double* o = out[j];
            for (int v = 0; v < count; ++v) {
                o[v] += c * values[v];
            }
        }
    }
}

// The row sums of C values a row and R derivatives (divided by the weight
// with Q): the two common orders inline, every other one from the table.
template <int C, int R, bool Q>
inline void SumRows(const double* data, int rowStride, int rows, int span, int order,
                    const double (*basis)[KrxCurveEvalKernels::kMaxOrder], double* const* out) {
    using KrxCurveEvalKernels::RowKernel;
    switch (order) {
    case 4:
        RowKernel<4, C, R, Q>(data, rowStride, rows, span, order, basis, out);
        return;
    case 6:
        RowKernel<6, C, R, Q>(data, rowStride, rows, span, order, basis, out);
        return;
    default:
        KrxCurveEvalKernels::FindRowKernel(order, C, R, Q)(data, rowStride, rows, span, order, basis, out);
        return;
    }
}

template <int C, bool Q>
inline void SumRowsLevel(int requested, const double* data, int rowStride, int rows, int span, int order,
                         const double (*basis)[KrxCurveEvalKernels::kMaxOrder], double* const* out) {
    switch (requested) {
    case 0:
        SumRows<C, 0, Q>(data, rowStride, rows, span, order, basis, out);
        return;
    case 1:
        SumRows<C, 1, Q>(data, rowStride, rows, span, order, basis, out);
        return;
    default:
        SumRows<C, 2, Q>(data, rowStride, rows, span, order, basis, out);
        return;
    }
}

// SumRowsLevel for the family's 3 or 4 values a row, a single rational form
// divided by its weight with `divide`.
inline void SumRowsOf(int count, bool divide, int requested, const double* data, int rowStride, int rows, int span,
                      int order, const double (*basis)[KrxCurveEvalKernels::kMaxOrder], double* const* out) {
    if (count == 3) {
        if (divide) {
            SumRowsLevel<3, true>(requested, data, rowStride, rows, span, order, basis, out);
        } else {
            SumRowsLevel<3, false>(requested, data, rowStride, rows, span, order, basis, out);
        }
    } else {
        if (divide) {
            SumRowsLevel<4, true>(requested, data, rowStride, rows, span, order, basis, out);
        } else {
            SumRowsLevel<4, false>(requested, data, rowStride, rows, span, order, basis, out);
        }
    }
}

// One interval search for span and basis (up to two derivatives), then the
// fixed-size row sums of the case (with the division of a single rational
// form when `divide`); false (nothing written) when the case is not one of
// the common ones handled here.
bool EvaluateRowsFast(const KrxKnotVector& knots, double t, bool side, const double* data, int rowStride, int rows,
                      int offset, int count, int requested, bool divide, double* const* out) {
    using namespace KrxCurveEvalKernels;
    const int order = knots.GetOrder();
    if (requested > kMaxLevel || order > kMaxOrder || order < 1 || (count != 3 && count != 4)) {
        return false;
    }
    double basis[kMaxLevel + 1][kMaxOrder];
    const int span = knots.EvaluateSpanBasis(t, side, basis[0], requested >= 1 ? basis[1] : nullptr,
                                             requested >= 2 ? basis[2] : nullptr);
    data += offset;
    SumRowsOf(count, divide, requested, data, rowStride, rows, span, order, basis, out);
    return true;
}

// Where the control array can be evaluated (see IsEvaluable) its data, else
// null. The array's sizes are read once each.
inline const double* EvaluableData(const KrxKnotVector& knots, const Krx3AxesArray& control, int dimension,
                                   int forms) {
    const int k = knots.GetOrder();
    const int n = knots.GetNumberOfControlPoints();
    if (k < 1 || n < 1 || knots.GetNumberOfKnots() < 2 || dimension < 1 || forms < 1) {
        return nullptr;
    }
    if (!knots.IsPeriodic() && n < k) {
        return nullptr;
    }
    if (control.GetSize1() < n || control.GetSize2() != forms || control.GetSize3() != dimension) {
        return nullptr;
    }
    const double* data = control.GetData();
    if (data == nullptr ||
        static_cast<long long>(control.GetCount()) < static_cast<long long>(n) * forms * dimension) {
        return nullptr;
    }
    return data;
}

// The usual evaluation in one pass: an evaluable family of 3 or 4 values in
// all, inside its domain (or periodic), up to two derivatives; `divide`
// divides a single rational form by its weight. False, nothing written, for
// every other case.
inline bool EvaluateCommon(const KrxKnotVector& knots, const Krx3AxesArray& control, int dimension, int forms,
                           bool divide, double t, bool side, int requested, double* const* out) {
    const int count = forms * dimension;
    if (requested > KrxCurveEvalKernels::kMaxLevel || (count != 3 && count != 4) || (divide && forms != 1)) {
        return false;
    }
    const double* data = EvaluableData(knots, control, dimension, forms);
    if (data == nullptr) {
        return false;
    }
    if (!knots.IsPeriodic() && (t < knots.GetFirstKnot() || t > knots.GetLastKnot())) {
        return false;
    }
    return EvaluateRowsFast(knots, t, side, data, count, knots.GetNumberOfControlPoints(), 0, count, requested,
                            divide, out);
}

// Rows `offset` .. `offset + count - 1` of the family at t with up to five
// derivatives (the division of a single rational form with `divide`, up to
// two), from the basis of the span the cache holds for t and summed as the
// direct evaluation sums them; false (nothing written) where the cache does
// not hold t's span, which is then evaluated directly. The evaluators ask
// the cache's inline HoldsSpanOf first, so that a parameter outside the
// held span costs only that check. For parameters in the domain of an
// evaluable family.
inline bool EvaluateRowsHeld(const KrxSpanBasisCache& cache, const KrxKnotVector& knots, double t, bool side,
                             const double* data, int rowStride, int offset, int count, int requested, bool divide,
                             double* const* out) {
    using namespace KrxCurveEvalKernels;
    const int order = knots.GetOrder();
    const bool rowKernel = requested <= kMaxLevel && order <= kMaxOrder && (count == 3 || count == 4);
    if (order > KrxSpanCaching::kMaxCachedOrder || requested > KrxSpanCaching::kMaxDerivative ||
        (divide && !rowKernel)) {
        return false;
    }
    double basis[KrxSpanCaching::kMaxDerivative + 1][kMaxOrder];
    double* const levels[KrxSpanCaching::kMaxDerivative + 1] = {basis[0], basis[1], basis[2],
                                                                basis[3], basis[4], basis[5]};
    const int span = cache.AnswerHeld(knots, t, side, requested, levels);
    if (span < 0) {
        return false;
    }
    const int rows = knots.GetNumberOfControlPoints();
    if (!rowKernel) {
        AccumulateRows(data, rowStride, rows, span, order, offset, count, levels, requested, out);
        return true;
    }
    data += offset;
    SumRowsOf(count, divide, requested, data, rowStride, rows, span, order, basis, out);
    return true;
}

// EvaluateCommon's values from the held span (see EvaluateRowsHeld), out of
// line so that the usual evaluation stays short.
[[gnu::noinline]] bool EvaluateCommonHeld(const KrxSpanBasisCache& cache, const KrxKnotVector& knots,
                                          const Krx3AxesArray& control, int dimension, int forms, bool divide,
                                          double t, bool side, int requested, double* const* out) {
    const int count = forms * dimension;
    if (requested > KrxCurveEvalKernels::kMaxLevel || (count != 3 && count != 4) || (divide && forms != 1)) {
        return false;
    }
    const double* data = EvaluableData(knots, control, dimension, forms);
    if (data == nullptr || t < knots.GetFirstKnot() || t > knots.GetLastKnot()) {
        return false;
    }
    return EvaluateRowsHeld(cache, knots, t, side, data, count, 0, count, requested, divide, out);
}

// Quotient rule for one rational block: A[j] the homogeneous j-th derivative
// (dimension values, weight last), out[j] the dimension - 1 geometric values.
void DivideByWeight(const double* const* A, int dimension, int requested, double* const* out) {
    const int g = dimension - 1;
    double w[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int j = 0; j <= requested; ++j) {
        w[j] = A[j][g];
    }
    const double W = std::max(w[0], kWeightFloor);
    for (int c = 0; c < g; ++c) {
        const double p = A[0][c] / W;
        out[0][c] = p;
        if (requested < 1) {
            continue;
        }
        const double d1 = (A[1][c] - w[1] * p) / W;
        out[1][c] = d1;
        if (requested < 2) {
            continue;
        }
        const double d2 = (A[2][c] - 2.0 * w[1] * d1 - w[2] * p) / W;
        out[2][c] = d2;
        if (requested < 3) {
            continue;
        }
        const double d3 = (A[3][c] - 3.0 * w[1] * d2 - 3.0 * w[2] * d1 - w[3] * p) / W;
        out[3][c] = d3;
        if (requested < 4) {
            continue;
        }
        const double d4 = (A[4][c] - 4.0 * w[1] * d3 - 6.0 * w[2] * d2 - 4.0 * w[3] * d1 - w[4] * p) / W;
        out[4][c] = d4;
        if (requested < 5) {
            continue;
        }
        out[5][c] = (A[5][c] - 5.0 * w[1] * d4 - 10.0 * w[2] * d3 - 10.0 * w[3] * d2 - 5.0 * w[4] * d1 -
                     w[5] * p) /
                    W;
    }
}

// Reciprocal flat-knot differences that enter the second and third end
// derivatives of a clamped B-spline. d2, d3: distances from the end knot to
// the distinct knots two and three places inwards.
void EndKnotFactors(int knotCount, int mult1, int mult2, double d2, double d3, double w, double& O, double& v) {
    if (mult1 >= 3) {
        O = w;
        v = w;
    } else if (knotCount < 3) {
        O = 1.0;
        v = 1.0;
    } else if (mult1 == 2) {
        O = w;
        v = 1.0 / d2;
    } else if (mult1 == 1 && mult2 >= 2) {
        O = 1.0 / d2;
        v = 1.0 / d2;
    } else if (mult1 == 1 && mult2 == 1 && knotCount == 3) {
        O = 1.0 / d2;
        v = 1.0;
    } else if (mult1 == 1 && mult2 == 1) {
        O = 1.0 / d2;
        v = 1.0 / d3;
    } else {
        // Multiplicities below 1 only come from a damaged knot vector.
        O = 1.0;
        v = 1.0;
    }
}

// Common start of the blend coefficients: a blend length N too short for a
// blend zeroes the four coefficients and the optional two, and gives false;
// otherwise x is clamped into [-N, N] as c, with d = |c| / N and s its side.
inline bool BlendStart(double x, double N, double& a0, double& a1, double& a2, double& a3, double* e0, double* e1,
                       double& c, double& d, double& s) {
    if (!(N >= kBlendMinimum)) {
        a0 = a1 = a2 = a3 = 0.0;
        if (e0 != nullptr) {
            *e0 = 0.0;
            if (e1 != nullptr) {
                *e1 = 0.0;
            }
        }
        return false;
    }
    c = std::min(std::max(x, -N), N);
    d = std::fabs(c) / N;
    s = c > 0.0 ? 1.0 : -1.0;
    return true;
}

// Basis at t on the given span into the work vectors (up to `requested`
// derivatives), then the row sums over all forms.
inline void AccumulateAllForms(const KrxKnotVector& knots, std::vector<double>* work, double t, bool side, int span,
                               const double* data, int V, int requested, double* const* out) {
    double* basis[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j <= requested; ++j) {
        basis[j] = work[j].data();
    }
    knots.EvaluateBasisRaw(t, side, basis[0], basis[1], basis[2], basis[3], basis[4], basis[5]);
    AccumulateRows(data, V, knots.GetNumberOfControlPoints(), span, knots.GetOrder(), 0, V, basis, requested, out);
}

// Rows `offset` .. `offset + count - 1` of the family at t with up to three
// derivatives, the basis held on the stack.
inline void EvaluateRowsLocal(const KrxKnotVector& knots, double t, bool side, const double* data, int rowStride,
                              int offset, int count, int requested, double* const* out) {
    const int k = knots.GetOrder();
    LocalScratch<4 * 16> scratch(4 * k);
    double* basis[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j <= requested; ++j) {
        basis[j] = scratch.Get() + j * k;
    }
    if (EvaluateRowsFast(knots, t, side, data, rowStride, knots.GetNumberOfControlPoints(), offset, count, requested,
                         false, out)) {
        return;
    }
    const int span = knots.FindSpan(t, side);
    knots.EvaluateBasisRaw(t, side, basis[0], basis[1], basis[2], basis[3]);
    AccumulateRows(data, rowStride, knots.GetNumberOfControlPoints(), span, k, offset, count, basis, requested, out);
}

}  // namespace

// ---------------------------------------------------------------------------
// Blend coefficients of the end extension

void ExtensionBlendSecondDerivative(double x, double N, double& aY, double& ah, double& h, double& ag, double* M,
                                    double* L) {
    double c = 0.0;
    double d = 0.0;
    double s = 0.0;
    if (!BlendStart(x, N, aY, ah, h, ag, M, L, c, d, s)) {
        return;
    }
    aY = ((0.2 * d - 0.5) * d * d + 1.0) * c * c * 0.5;
    ah = ((0.5 * d - 1.0) * d * d + 1.0) * c;
    h = (2.0 * d - 3.0) * d * d + 1.0;
    ag = s * (d - 1.0) * (6.0 / N) * d;
    if (M != nullptr) {
        *M = (12.0 * d - 6.0) / (N * N);
        if (L != nullptr) {
            *L = 12.0 / (s * N * N * N);
        }
    }
}

void ExtensionBlendThirdDerivative(double x, double N, double& aZ, double& ai, double& aj, double& ak, double* J,
                                   double* K) {
    double c = 0.0;
    double d = 0.0;
    double s = 0.0;
    if (!BlendStart(x, N, aZ, ai, aj, ak, J, K, c, d, s)) {
        return;
    }
    aZ = ((0.3 * d - 1.0) * d + 1.0) * c * c * c / 6.0;
    ai = ((0.25 * d - 0.6666666666666666) * d + 0.5) * c * c;
    aj = ((d - 2.0) * d + 1.0) * c;
    ak = (3.0 * d - 4.0) * d + 1.0;
    if (J != nullptr) {
        *J = (6.0 * d - 4.0) / (s * N);
        if (K != nullptr) {
            *K = 6.0 / (N * N);
        }
    }
}

// ---------------------------------------------------------------------------
// Consistency and work storage

bool KrxNurbsMonoForm::IsEvaluable() const {
    return EvaluableData(m_knots, m_control, m_dimension, m_formCount) != nullptr;
}

void KrxNurbsMonoForm::PrepareBasisWork(int derivatives, int order) const {
    const int r = std::min(std::max(derivatives, 0), 5);
    const std::size_t k = static_cast<std::size_t>(std::max(order, 0));
    for (int j = 0; j <= r; ++j) {
        if (m_basis[j].size() != k) {
            m_basis[j].resize(k);
        }
    }
}

// ---------------------------------------------------------------------------
// Homogeneous evaluators

void KrxNurbsMonoForm::EvaluateFormsDirect(double t, bool side, double* P, double* D1, double* D2, double* D3,
                                           double* D4, double* D5) const {
    if (P == nullptr) {
        return;
    }
    double* out[6] = {P, D1, D2, D3, D4, D5};
    const int r = CountRequested(out + 1, 5);
    const int k = m_knots.GetOrder();
    const int V = m_formCount * m_dimension;
    if (!IsEvaluable()) {
        PrepareBasisWork(r, k);
        ZeroOutputs(out, r, V);
        return;
    }
    // A periodic family closes on itself: beyond its domain it goes round
    // again (the interval search wraps the parameter).
    if (!m_knots.IsPeriodic() && (t < m_knots.GetFirstKnot() || t > m_knots.GetLastKnot())) {
        EvaluateExtension(t, 0, true, P, D1, D2, D3, D4, D5);
        return;
    }
    if (m_spanCache.HoldsSpanOf(m_knots, t, side) &&
        EvaluateRowsHeld(m_spanCache, m_knots, t, side, m_control.GetData(), V, 0, V, r, false, out)) {
        return;
    }
    if (EvaluateRowsFast(m_knots, t, side, m_control.GetData(), V, m_knots.GetNumberOfControlPoints(), 0, V, r,
                         false, out)) {
        m_spanCache.CountDirect(m_knots, t, side);
        return;
    }
    PrepareBasisWork(r, k);
    const int span = m_knots.FindSpan(t, side);
    AccumulateAllForms(m_knots, m_basis, t, side, span, m_control.GetData(), V, r, out);
    m_spanCache.CountDirect(m_knots, t, side);
}

void KrxNurbsMonoForm::EvaluateFormsContinued(double t, bool side, double* P, double* D1, double* D2, double* D3,
                                              double* D4, double* D5) const {
    if (P == nullptr) {
        return;
    }
    double* out[6] = {P, D1, D2, D3, D4, D5};
    const int r = CountRequested(out + 1, 5);
    const int k = m_knots.GetOrder();
    PrepareBasisWork(r, k);
    const int V = m_formCount * m_dimension;
    if (!IsEvaluable()) {
        ZeroOutputs(out, r, V);
        return;
    }
    // Before the domain the first interval is searched from the start; the
    // basis at t itself then continues the first span's polynomial. A
    // periodic family is searched at t, so it wraps consistently.
    const double searchAt = m_knots.IsPeriodic() ? t : std::max(t, m_knots.GetFirstKnot());
    const int span = m_knots.FindSpan(searchAt, side);
    AccumulateAllForms(m_knots, m_basis, t, side, span, m_control.GetData(), V, r, out);
}

void KrxNurbsMonoForm::EvaluateFormsLocal(double t, bool side, double* P, double* D1, double* D2,
                                          double* D3) const {
    if (P == nullptr) {
        return;
    }
    double* out[4] = {P, D1, D2, D3};
    const int r = CountRequested(out + 1, 3);
    const int V = m_formCount * m_dimension;
    if (!IsEvaluable()) {
        ZeroOutputs(out, r, V);
        return;
    }
    if (!m_knots.IsPeriodic() && (t < m_knots.GetFirstKnot() || t > m_knots.GetLastKnot())) {
        EvaluateExtension(t, 0, true, P, r >= 1 ? D1 : nullptr, r >= 2 ? D2 : nullptr, r >= 3 ? D3 : nullptr);
        return;
    }
    EvaluateRowsLocal(m_knots, t, side, m_control.GetData(), V, 0, V, r, out);
}

void KrxNurbsMonoForm::EvaluateFormLocal(double t, bool side, int form, double* P, double* D1, double* D2,
                                         double* D3) const {
    if (P == nullptr) {
        return;
    }
    double* out[4] = {P, D1, D2, D3};
    const int r = CountRequested(out + 1, 3);
    if (!IsEvaluable() || form < 0 || form >= m_formCount) {
        ZeroOutputs(out, r, m_dimension);
        return;
    }
    if (!m_knots.IsPeriodic() && (t < m_knots.GetFirstKnot() || t > m_knots.GetLastKnot())) {
        EvaluateExtensionLocal(t, form, false, P, r >= 1 ? D1 : nullptr, r >= 2 ? D2 : nullptr,
                               r >= 3 ? D3 : nullptr);
        return;
    }
    EvaluateRowsLocal(m_knots, t, side, m_control.GetData(), m_formCount * m_dimension, form * m_dimension,
                      m_dimension, r, out);
}

// ---------------------------------------------------------------------------
// The blended end extension

void KrxNurbsMonoForm::EvaluateExtension(double t, int form, bool allForms, double* P, double* D1, double* D2,
                                         double* D3, double* D4, double* D5) const {
    if (P == nullptr) {
        return;
    }
    double* out[6] = {P, D1, D2, D3, D4, D5};
    const int r = CountRequested(out + 1, 5);
    const int count = allForms ? m_formCount * m_dimension : m_dimension;
    const int offset = allForms ? 0 : form * m_dimension;
    if (!IsEvaluable() || (!allForms && (form < 0 || form >= m_formCount))) {
        ZeroOutputs(out, r, count);
        return;
    }
    for (auto& work : m_extension) {
        if (work.size() != static_cast<std::size_t>(count)) {
            work.resize(static_cast<std::size_t>(count));
        }
    }
    ExtensionCore(t, offset, count, m_extension[0].data(), m_extension[1].data(), m_extension[2].data(), out, r);
}

void KrxNurbsMonoForm::EvaluateExtensionLocal(double t, int form, bool allForms, double* P, double* D1, double* D2,
                                              double* D3) const {
    if (P == nullptr) {
        return;
    }
    double* out[6] = {P, D1, D2, D3, nullptr, nullptr};
    const int r = CountRequested(out + 1, 3);
    const int count = allForms ? m_formCount * m_dimension : m_dimension;
    const int offset = allForms ? 0 : form * m_dimension;
    if (!IsEvaluable() || (!allForms && (form < 0 || form >= m_formCount))) {
        ZeroOutputs(out, r, count);
        return;
    }
    LocalScratch<3 * 16> scratch(3 * count);
    double* e = scratch.Get();
    ExtensionCore(t, offset, count, e, e + count, e + 2 * count, out, r);
}

void KrxNurbsMonoForm::ExtensionCore(double t, int offset, int count, double* e1, double* e2, double* e3,
                                     double* const* out, int requested) const {
    const int k = m_knots.GetOrder();
    const int n = m_knots.GetNumberOfControlPoints();
    const int m = m_knots.GetNumberOfKnots();
    const double a = m_knots.GetFirstKnot();
    const double b = m_knots.GetLastKnot();
    const int V = m_formCount * m_dimension;

    double sign = 1.0;
    int rows[4] = {0, 1, 2, 3};
    double w = 1.0;
    double O = 1.0;
    double v = 1.0;
    double N = 1.0;
    double x = 0.0;
    if (t < a) {
        w = 1.0 / (m_knots.GetKnot(1) - m_knots.GetKnot(0));
        const double d2 = m > 2 ? m_knots.GetKnot(2) - m_knots.GetKnot(0) : 0.0;
        const double d3 = m > 3 ? m_knots.GetKnot(3) - m_knots.GetKnot(0) : 0.0;
        EndKnotFactors(m, m_knots.GetMultiplicity(1), m > 2 ? m_knots.GetMultiplicity(2) : 0, d2, d3, w, O, v);
        N = (m_knots.GetGrevilleAbscissa(k - 1) - a) * m_lambda;
        x = t - a;
    } else if (t > b) {
        sign = -1.0;
        rows[0] = n - 1;
        rows[1] = n - 2;
        rows[2] = n - 3;
        rows[3] = n - 4;
        w = 1.0 / (m_knots.GetKnot(m - 1) - m_knots.GetKnot(m - 2));
        const double d2 = m > 2 ? m_knots.GetKnot(m - 1) - m_knots.GetKnot(m - 3) : 0.0;
        const double d3 = m > 3 ? m_knots.GetKnot(m - 1) - m_knots.GetKnot(m - 4) : 0.0;
        EndKnotFactors(m, m_knots.GetMultiplicity(m - 2), m > 2 ? m_knots.GetMultiplicity(m - 3) : 0, d2, d3, w,
                       O, v);
        N = (b - m_knots.GetGrevilleAbscissa(n - k)) * m_lambda;
        x = t - b;
    }

    const double* data = m_control.GetData();
    // Rows are clamped into the array: a periodic family with fewer control
    // points than four still reads inside its own rows.
    auto row = [&](int index) {
        index = std::min(std::max(index, 0), n - 1);
        return data + static_cast<std::size_t>(index) * V + offset;
    };
    const double* R0 = row(rows[0]);
    std::fill(e1, e1 + count, 0.0);
    std::fill(e2, e2 + count, 0.0);
    std::fill(e3, e3 + count, 0.0);
    if (k >= 2) {
        const double* R1 = row(rows[1]);
        const double f1 = sign * w * (k - 1);
        for (int c = 0; c < count; ++c) {
            e1[c] = f1 * (R1[c] - R0[c]);
        }
        if (k >= 3) {
            const double* R2 = row(rows[2]);
            for (int c = 0; c < count; ++c) {
                e2[c] = (k - 2) * w * ((k - 1) * O * (R2[c] - R1[c]) - sign * e1[c]);
            }
            if (k >= 4) {
                const double* R3 = row(rows[3]);
                for (int c = 0; c < count; ++c) {
                    const double inner = (k - 1) * v * (R3[c] - R2[c]) - (k - 1) * O * (R2[c] - R1[c]);
                    e3[c] = sign * w * (k - 3) * ((k - 2) * O * inner - e2[c]);
                }
            }
        }
    }

    if (N > std::fabs(x)) {
        // Blend zone: the second derivative fades to 0 with 1 - 3d^2 + 2d^3,
        // the third with (1 - d)(1 - 3d); the lower orders are their integrals.
        double aY = 0.0, ah = 0.0, h = 0.0, ag = 0.0, M = 0.0, L = 0.0;
        double aZ = 0.0, ai = 0.0, aj = 0.0, ak = 0.0, J = 0.0, K = 0.0;
        ExtensionBlendSecondDerivative(x, N, aY, ah, h, ag, &M, &L);
        ExtensionBlendThirdDerivative(x, N, aZ, ai, aj, ak, &J, &K);
        const double coefficients[6][3] = {{x, aY, aZ}, {1.0, ah, ai}, {0.0, h, aj},
                                           {0.0, ag, ak}, {0.0, M, J},   {0.0, L, K}};
        for (int j = 0; j <= requested; ++j) {
            double* o = out[j];
            const double* f = coefficients[j];
            for (int c = 0; c < count; ++c) {
                o[c] = f[0] * e1[c] + f[1] * e2[c] + f[2] * e3[c];
            }
            if (j == 0) {
                for (int c = 0; c < count; ++c) {
                    o[c] += R0[c];
                }
            }
        }
        return;
    }

    // Beyond the blend zone: a straight line along the tangent at its end.
    const double Nn = x < 0.0 ? -N : N;
    for (int c = 0; c < count; ++c) {
        const double T = e1[c] + 0.5 * Nn * e2[c] + (Nn / 3.0) * (Nn * 0.25) * e3[c];
        out[0][c] = R0[c] + Nn * e1[c] + 0.35 * Nn * Nn * e2[c] + 0.05 * Nn * Nn * Nn * e3[c] + T * (x - Nn);
        if (requested >= 1) {
            out[1][c] = T;
        }
    }
    for (int j = 2; j <= requested; ++j) {
        std::fill(out[j], out[j] + count, 0.0);
    }
}

// ---------------------------------------------------------------------------
// Geometric evaluators

namespace {

// Every case of EvaluateFormsRaw beyond the usual one, kept out of line so
// that the usual one stays short: the continued end spans, the end
// extension, higher derivatives, and several rational forms.
[[gnu::noinline]] void EvaluateFormsGeneral(const KrxNurbsMonoForm& curve, std::vector<double>& homogeneous,
                                            double t, bool side, double* const* out) {
    double* const P = out[0];
    const bool continued = curve.GetExtensionMode() != 0;
    if (!curve.IsRational()) {
        if (continued) {
            curve.EvaluateFormsContinued(t, side, P, out[1], out[2], out[3], out[4], out[5]);
        } else {
            curve.EvaluateFormsDirect(t, side, P, out[1], out[2], out[3], out[4], out[5]);
        }
        return;
    }
    const int r = CountRequested(out + 1, 5);
    const int dimension = curve.GetStorageDimension();
    const int forms = curve.GetNumberOfForms();
    const int V = forms * dimension;
    if (V <= 0 || dimension < 1) {
        return;
    }
    const std::size_t needed = static_cast<std::size_t>(V) * static_cast<std::size_t>(r + 1);
    if (homogeneous.size() < needed) {
        homogeneous.resize(needed);
    }
    double* h[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j <= r; ++j) {
        h[j] = homogeneous.data() + static_cast<std::size_t>(j) * V;
    }
    if (continued) {
        curve.EvaluateFormsContinued(t, side, h[0], h[1], h[2], h[3], h[4], h[5]);
    } else {
        curve.EvaluateFormsDirect(t, side, h[0], h[1], h[2], h[3], h[4], h[5]);
    }
    // Every requested order is divided, whatever the storage dimension: a
    // requested output is never left holding what the caller had in it.
    const int g = dimension - 1;
    for (int f = 0; f < forms; ++f) {
        const double* A[6];
        double* o[6];
        for (int j = 0; j <= r; ++j) {
            A[j] = h[j] + f * dimension;
            o[j] = out[j] + f * g;
        }
        DivideByWeight(A, dimension, r, o);
    }
}

}  // namespace

void KrxNurbsMonoForm::EvaluateFormsRaw(double t, bool side, double* P, double* D1, double* D2, double* D3,
                                        double* D4, double* D5) const {
    if (P == nullptr) {
        return;
    }
    if (m_extensionMode == 0 && (D1 == nullptr || D2 == nullptr || D3 == nullptr)) {
        double* const common[3] = {P, D1, D2};
        const int r = D1 != nullptr ? (D2 != nullptr ? 2 : 1) : 0;
        if (m_spanCache.HoldsSpanOf(m_knots, t, side) &&
            EvaluateCommonHeld(m_spanCache, m_knots, m_control, m_dimension, m_formCount, m_rational, t, side, r,
                               common)) {
            return;
        }
        if (EvaluateCommon(m_knots, m_control, m_dimension, m_formCount, m_rational, t, side, r, common)) {
            m_spanCache.CountDirect(m_knots, t, side);
            return;
        }
    }
    double* const out[6] = {P, D1, D2, D3, D4, D5};
    EvaluateFormsGeneral(*this, m_homogeneous, t, side, out);
}

void KrxNurbsMonoForm::EvaluateFormRaw(double t, bool side, int form, double* P, double* D1, double* D2,
                                       double* D3) const {
    if (P == nullptr) {
        return;
    }
    // A second derivative needs the first (computed into scratch when its
    // output is absent); a third is computed only with the second.
    const int r = D2 != nullptr ? (D3 != nullptr ? 3 : 2) : (D1 != nullptr ? 1 : 0);
    const int dim = std::max(m_dimension, 1);
    LocalScratch<4 * 16> homogeneous(4 * dim);
    double* h[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j <= r; ++j) {
        h[j] = homogeneous.Get() + j * dim;
    }
    EvaluateFormLocal(t, side, form, h[0], h[1], h[2], h[3]);
    double* out[4] = {P, D1, D2, D3};
    if (!m_rational) {
        for (int j = 0; j <= r; ++j) {
            if (out[j] != nullptr) {
                std::copy(h[j], h[j] + m_dimension, out[j]);
            }
        }
        return;
    }
    const int g = m_dimension - 1;
    if (g < 0) {
        return;
    }
    LocalScratch<4 * 16> geometric(4 * std::max(g, 1));
    double* q[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j <= r; ++j) {
        q[j] = geometric.Get() + j * std::max(g, 1);
    }
    const double* A[4] = {h[0], h[1], h[2], h[3]};
    DivideByWeight(A, m_dimension, r, q);
    for (int j = 0; j <= r; ++j) {
        if (out[j] != nullptr) {
            std::copy(q[j], q[j] + g, out[j]);
        }
    }
}

void KrxNurbsMonoForm::Evaluate(double t, double* point, double* d1, double* d2, double* d3) const {
    EvaluateFormsRaw(t, true, point, d1, d2, d3, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Vector wrappers (side flag set)

namespace {

double* DataOrNull(std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

}  // namespace

void KrxNurbsMonoForm::EvaluateForms(double t, std::vector<double>& P, std::vector<double>& D1,
                                     std::vector<double>& D2, std::vector<double>& D3) const {
    const std::size_t size = static_cast<std::size_t>(std::max(m_formCount * GetDimension(), 0));
    P.resize(size);
    D1.resize(size);
    D2.resize(size);
    D3.resize(size);
    EvaluateFormsRaw(t, true, DataOrNull(P), DataOrNull(D1), DataOrNull(D2), DataOrNull(D3), nullptr, nullptr);
}

void KrxNurbsMonoForm::EvaluateForms(double t, std::vector<double>& P, std::vector<double>& D1,
                                     std::vector<double>& D2) const {
    const std::size_t size = static_cast<std::size_t>(std::max(m_formCount * GetDimension(), 0));
    P.resize(size);
    D1.resize(size);
    D2.resize(size);
    EvaluateFormsRaw(t, true, DataOrNull(P), DataOrNull(D1), DataOrNull(D2), nullptr, nullptr, nullptr);
}

void KrxNurbsMonoForm::EvaluateForms(double t, std::vector<double>& P, std::vector<double>& D1) const {
    const std::size_t size = static_cast<std::size_t>(std::max(m_formCount * GetDimension(), 0));
    P.resize(size);
    D1.resize(size);
    EvaluateFormsRaw(t, true, DataOrNull(P), DataOrNull(D1), nullptr, nullptr, nullptr, nullptr);
}

void KrxNurbsMonoForm::EvaluateForms(double t, std::vector<double>& P) const {
    const std::size_t size = static_cast<std::size_t>(std::max(m_formCount * GetDimension(), 0));
    P.resize(size);
    EvaluateFormsRaw(t, true, DataOrNull(P), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void KrxNurbsMonoForm::EvaluateForm(double t, int form, std::vector<double>& P, std::vector<double>& D1,
                                    std::vector<double>& D2, std::vector<double>& D3) const {
    const std::size_t size = static_cast<std::size_t>(std::max(GetDimension(), 0));
    P.resize(size);
    D1.resize(size);
    D2.resize(size);
    D3.resize(size);
    EvaluateFormRaw(t, true, form, DataOrNull(P), DataOrNull(D1), DataOrNull(D2), DataOrNull(D3));
}

void KrxNurbsMonoForm::EvaluateForm(double t, int form, std::vector<double>& P, std::vector<double>& D1,
                                    std::vector<double>& D2) const {
    const std::size_t size = static_cast<std::size_t>(std::max(GetDimension(), 0));
    P.resize(size);
    D1.resize(size);
    D2.resize(size);
    EvaluateFormRaw(t, true, form, DataOrNull(P), DataOrNull(D1), DataOrNull(D2), nullptr);
}

void KrxNurbsMonoForm::EvaluateForm(double t, int form, std::vector<double>& P, std::vector<double>& D1) const {
    const std::size_t size = static_cast<std::size_t>(std::max(GetDimension(), 0));
    P.resize(size);
    D1.resize(size);
    EvaluateFormRaw(t, true, form, DataOrNull(P), DataOrNull(D1), nullptr, nullptr);
}

void KrxNurbsMonoForm::EvaluateForm(double t, int form, std::vector<double>& P) const {
    const std::size_t size = static_cast<std::size_t>(std::max(GetDimension(), 0));
    P.resize(size);
    EvaluateFormRaw(t, true, form, DataOrNull(P), nullptr, nullptr, nullptr);
}
