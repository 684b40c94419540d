// Knot vector: interval location and the B-spline basis functions.
//
// The basis is computed by the Cox-de Boor recurrence in its triangular form
// (de Boor): the values of degree j come from those of degree j - 1 through
// the distances of the parameter to the knots walked down (left) and up
// (right) from its interval; the k-th derivative applies the derivative step
// k times to the values of degree p - k.
#include "kernel/curves/KrxKnotVector.h"

#include "kernel/curves/KrxKnotSpanIterator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kSide = 1e-8;

// A walk that has looked at more knots than a sound vector can need takes
// its current knot for all remaining copies.
inline void StopStalledWalk(int& guard, int count, int p, int& copies) {
    if (++guard > 2 * count + p + 2) {
        copies = INT_MAX;
    }
}

// Records one copy of knot idx (shifted by whole periods) as walk entry j.
inline void TakeKnot(const std::vector<double>& knots, int idx, double shift, int j, double* values, int* indices,
                     int& copies) {
    values[j] = knots[static_cast<std::size_t>(idx)] + shift;
    if (indices != nullptr) {
        indices[j] = idx;
    }
    --copies;
}

// Knot values (and their distinct indices) walked down from interval i:
// k_i taken m_i times, then k_(i-1), ...; a clamped vector stays at k_0, a
// periodic one continues with k_(N-2) - P, k_(N-3) - P, ...
void WalkDown(const std::vector<double>& knots, const std::vector<int>& mults, int count, bool periodic, int i,
              int p, double* values, int* indices) {
    const double period = knots[static_cast<std::size_t>(count - 1)] - knots[0];
    int idx = i;
    int copies = mults[static_cast<std::size_t>(idx)];
    double shift = 0.0;
    int guard = 0;
    for (int j = 0; j < p; ++j) {
        while (copies <= 0) {
            if (idx > 0) {
                --idx;
                copies = mults[static_cast<std::size_t>(idx)];
            } else if (periodic && count >= 2) {
                idx = count - 2;
                shift -= period;
                copies = mults[static_cast<std::size_t>(idx)];
            } else {
                copies = INT_MAX;
            }
            // Damaged multiplicities (none positive) must not stall the walk.
            StopStalledWalk(guard, count, p, copies);
        }
        TakeKnot(knots, idx, shift, j, values, indices, copies);
    }
}

// Knot values walked up from interval i: k_(i+1) taken m_(i+1) times, then
// k_(i+2), ...; a clamped vector stays at k_(N-1); on a periodic one the last
// knot stands for k_0 + P, which is taken m_0 times, then k_1 + P, ...
void WalkUp(const std::vector<double>& knots, const std::vector<int>& mults, int count, bool periodic, int i,
            int p, double* values, int* indices) {
    const double period = knots[static_cast<std::size_t>(count - 1)] - knots[0];
    int idx = i + 1;
    double shift = 0.0;
    if (periodic && idx >= count - 1) {
        idx = 0;
        shift = period;
    }
    int copies = mults[static_cast<std::size_t>(idx)];
    int guard = 0;
    for (int j = 0; j < p; ++j) {
        while (copies <= 0) {
            if (periodic) {
                ++idx;
                if (idx >= count - 1) {
                    idx = 0;
                    shift += period;
                }
                copies = mults[static_cast<std::size_t>(idx)];
            } else if (idx < count - 1) {
                ++idx;
                copies = mults[static_cast<std::size_t>(idx)];
            } else {
                copies = INT_MAX;
            }
            StopStalledWalk(guard, count, p, copies);
        }
        TakeKnot(knots, idx, shift, j, values, indices, copies);
    }
}

// Interval i of e among the distinct knots k_0 .. k_(N-1) (N >= 2), with
// k_i <= e < k_(i+1): 0 below k_1, N - 2 from k_(N-2) on. The interval
// located last is tried first, so that sweeping a parameter costs O(1);
// otherwise a bisection over the whole vector whose comparisons select
// (no branches to mispredict on random parameters). For increasing knots
// this is the interval the doubling search from the interval located last
// finds; that search stays for a parameter that compares with nothing
// (NaN).
int GallopInterval(const double* k, int count, double e, int cached);

inline int SearchInterval(const double* k, int count, double e, int cached) {
    if (!(e == e)) {
        return GallopInterval(k, count, e, cached);
    }
    if (cached >= 0 && cached <= count - 2 && k[cached] <= e && e < k[cached + 1]) {
        return cached;
    }
    // Largest j in 0 .. N-2 with k_j <= e (0 when there is none).
    const double* base = k;
    int n = count - 1;
    // The bracket sizes do not depend on the comparisons, so two halvings
    // can load their three candidate knots at once: the same comparisons
    // and the same result as one halving at a time, with half the chain of
    // dependent loads.
    while (n >= 3) {
        const int half1 = n / 2;
        const int rest = n - half1;
        const int half2 = rest / 2;
        // Masks rather than conditions: a branch here would be mispredicted
        // on every other random parameter.
        const int first = -static_cast<int>(base[half1] <= e);
        const int low = -static_cast<int>(base[half2] <= e);
        const int high = -static_cast<int>(base[half1 + half2] <= e);
        const int second = low ^ ((low ^ high) & first);
        base += (half1 & first) + (half2 & second);
        n = rest - half2;
    }
    while (n > 1) {
        const int half = n / 2;
        base = base[half] <= e ? base + half : base;
        n -= half;
    }
    return static_cast<int>(base - k);
}

int GallopInterval(const double* k, int count, double e, int cached) {
    if (e < k[1]) {
        return 0;
    }
    if (e >= k[count - 2]) {
        return count - 2;
    }
    // (A parameter that is not a number passes neither test above: any
    // interval will do, but one that exists.)
    if (count < 5) {
        return count > 2 ? 1 : 0;
    }
    // Gallop away from the interval located last, then halve the bracket.
    int c = cached;
    if (c <= 1) {
        c = 2;
    }
    if (c > count - 3) {
        c = count - 3;
    }
    int lo;
    int hi;
    if (e < k[c]) {
        hi = c;
        int j = c - 1;
        int step = 1;
        for (;;) {
            if (j <= 1) {
                lo = 1;  // k_1 <= e is known here
                break;
            }
            if (k[j] <= e) {
                lo = j;
                break;
            }
            hi = j;
            j -= step;
            step *= 2;
        }
    } else {
        lo = c;
        int j = c + 1;
        int step = 1;
        for (;;) {
            if (j >= count - 2) {
                hi = count - 2;  // e < k_(N-2) is known here
                break;
            }
            if (k[j] > e) {
                hi = j;
                break;
            }
            lo = j;
            j += step;
            step *= 2;
        }
    }
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (k[mid] <= e) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// The triangle. left[j-1] = u - L_j, right[j-1] = R_j - u; D[k-1] receives
// the k-th derivatives for k = 1 .. K (K <= order - 1 chains run).
void BasisTriangle(int order, const double* left, const double* right, int K, double* N, double* const* D) {
    const int p = order - 1;
    N[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        for (int k = K; k >= 1; --k) {
            if (j < order - k) {
                continue;
            }
            double* Dk = D[k - 1];
            const double* S = (j == order - k) ? N : Dk;
            double previous = 0.0;
            for (int q = 0; q < j; ++q) {
                const double a = right[q] + left[j - q - 1];
                const double Q = S[q] / a;
                Dk[q] = j * (previous - Q);
                previous = Q;
            }
            Dk[j] = j * previous;
        }
        double saved = 0.0;
        for (int q = 0; q < j; ++q) {
            const double a = right[q] + left[j - q - 1];
            const double x = N[q] / a;
            N[q] = saved + right[q] * x;
            saved = left[j - q - 1] * x;
        }
        N[j] = saved;
    }
}

// The same triangle with one reciprocal per denominator, shared by the
// values and every derivative chain of a level. kOrder > 0 fixes the order at
// compile time (the loops unroll); 0 reads it from `runtimeOrder` (at most
// kMaxFastOrder).
constexpr int kMaxFastOrder = 16;

template <int kOrder>
inline void BasisTriangleShared(int runtimeOrder, const double* left, const double* right, int K, double* N,
                                double* const* D) {
    const int order = kOrder > 0 ? kOrder : runtimeOrder;
    const int p = order - 1;
    // With the order fixed, every reciprocal of the triangle is formed up
    // front: they depend on the distances only, and formed together the
    // divisions overlap (and pair up in vector registers) instead of
    // waiting for each row of the recurrence.
    constexpr int kAll = kOrder > 1 ? kOrder * (kOrder - 1) / 2 : 1;
    double all[kAll];
    if constexpr (kOrder > 1) {
        double denominator[kAll];
        int at = 0;
        #pragma GCC unroll 16
        for (int j = 1; j <= p; ++j) {
            #pragma GCC unroll 16
            for (int q = 0; q < j; ++q) {
                denominator[at++] = right[q] + left[j - q - 1];
            }
        }
        int m = 0;
#if defined(__SSE2__)
        #pragma GCC unroll 16
        for (; m + 1 < kAll; m += 2) {
            _mm_storeu_pd(all + m, _mm_div_pd(_mm_set1_pd(1.0), _mm_loadu_pd(denominator + m)));
        }
#endif
        #pragma GCC unroll 16
        for (; m < kAll; ++m) {
            all[m] = 1.0 / denominator[m];
        }
    }
    double inverse[kMaxFastOrder];
    N[0] = 1.0;
    #pragma GCC unroll 16
    for (int j = 1; j <= p; ++j) {
        if constexpr (kOrder > 1) {
            #pragma GCC unroll 16
            for (int q = 0; q < j; ++q) {
                inverse[q] = all[(j - 1) * j / 2 + q];
            }
        } else {
            #pragma GCC unroll 16
            for (int q = 0; q < j; ++q) {
                inverse[q] = 1.0 / (right[q] + left[j - q - 1]);
            }
        }
        #pragma GCC unroll 16
        for (int k = K; k >= 1; --k) {
            if (j < order - k) {
                continue;
            }
            double* Dk = D[k - 1];
            const double* S = (j == order - k) ? N : Dk;
            double previous = 0.0;
            #pragma GCC unroll 16
            for (int q = 0; q < j; ++q) {
                const double Q = S[q] * inverse[q];
                Dk[q] = j * (previous - Q);
                previous = Q;
            }
            Dk[j] = j * previous;
        }
        double saved = 0.0;
        #pragma GCC unroll 16
        for (int q = 0; q < j; ++q) {
            const double x = N[q] * inverse[q];
            N[q] = saved + right[q] * x;
            saved = left[j - q - 1] * x;
        }
        N[j] = saved;
    }
}

void RunTriangle(int order, const double* left, const double* right, int K, double* N, double* const* D) {
    switch (order) {
    case 2:
        BasisTriangleShared<2>(order, left, right, K, N, D);
        return;
    case 3:
        BasisTriangleShared<3>(order, left, right, K, N, D);
        return;
    case 4:
        BasisTriangleShared<4>(order, left, right, K, N, D);
        return;
    case 5:
        BasisTriangleShared<5>(order, left, right, K, N, D);
        return;
    case 6:
        BasisTriangleShared<6>(order, left, right, K, N, D);
        return;
    default:
        break;
    }
    if (order <= kMaxFastOrder) {
        BasisTriangleShared<0>(order, left, right, K, N, D);
    } else {
        BasisTriangle(order, left, right, K, N, D);
    }
}

// Distances and triangle for a fixed order and derivative count: e points
// at the last expanded copy of the interval's left knot.
template <int kOrder, int K>
inline void SpanBasisFixed(const double* e, double u, double* N, double* const* D) {
    constexpr int p = kOrder - 1;
    double left[p > 0 ? p : 1];
    double right[p > 0 ? p : 1];
    #pragma GCC unroll 16
    for (int j = 0; j < p; ++j) {
        left[j] = u - e[-j];
        right[j] = e[j + 1] - u;
    }
    // Work in locals (the outputs may alias), then copy out.
    double n[kOrder];
    double d[2][kOrder];
    double* const local[2] = {d[0], d[1]};
    BasisTriangleShared<kOrder>(kOrder, left, right, K, n, local);
#pragma GCC unroll 16
    for (int q = 0; q < kOrder; ++q) {
        N[q] = n[q];
        if (K >= 1) {
            D[0][q] = d[0][q];
        }
        if (K >= 2) {
            D[1][q] = d[1][q];
        }
    }
}

template <int kOrder>
inline bool SpanBasisByCount(int K, const double* e, double u, double* N, double* const* D) {
    switch (K) {
    case 0:
        SpanBasisFixed<kOrder, 0>(e, u, N, D);
        return true;
    case 1:
        SpanBasisFixed<kOrder, 1>(e, u, N, D);
        return true;
    case 2:
        SpanBasisFixed<kOrder, 2>(e, u, N, D);
        return true;
    default:
        return false;
    }
}

void Zero(double* values, int count) {
    if (values != nullptr) {
        std::fill(values, values + count, 0.0);
    }
}

// Derivative chains to run: the leading derivative arrays given, at most
// order - 1 (higher derivatives of a polynomial of degree order - 1 vanish).
inline int ChainCount(int order, double* const* D, int available) {
    int K = 0;
    while (K < available && K < order - 1 && D[K] != nullptr) {
        ++K;
    }
    return K;
}

// Derivatives the order cannot carry are zero (a piecewise constant basis
// has a zero first derivative too).
inline void ZeroBeyondOrder(double* const* D, int available, int order) {
    for (int k = 1; k <= available; ++k) {
        if (order < k + 1) {
            Zero(D[k - 1], order);
        }
    }
}

// No interval: nothing is non-zero.
inline void ZeroAll(double* N, double* const* D, int available, int order) {
    Zero(N, order);
    for (int k = 0; k < available; ++k) {
        Zero(D[k], order);
    }
}

// Sizes every given vector for the basis of an order.
inline void SizeForOrder(int order, std::initializer_list<std::vector<double>*> vectors) {
    const auto size = static_cast<std::size_t>(std::max(order, 0));
    for (std::vector<double>* v : vectors) {
        v->resize(size);
    }
}

}  // namespace

int KrxKnotVector::LocateKnotInterval(double t, bool side, double* u) const {
    double e = side ? t - kSide : t + kSide;
    const int count = m_knotCount;
    if (count < 2) {
        m_intervalCache = 0;
        if (u != nullptr) {
            *u = t;
        }
        return 0;
    }
    const double* k = m_knots.data();
    double offset = 0.0;
    if (m_periodic) {
        const double wrapped = WrapParameter(e);
        offset = wrapped - e;
        e = wrapped;
    }
    const int i = SearchInterval(k, count, e, m_intervalCache);
    m_intervalCache = i;
    if (u != nullptr) {
        if (m_periodic) {
            *u = t + offset;
        } else {
            *u = t;
        }
    }
    return i;
}

int KrxKnotVector::FindSpan(double t, bool side) const {
    const int i = LocateKnotInterval(t, side, nullptr);
    if (m_expandedValid && i >= 0 && i < m_spanCount) {
        return m_spanStart[static_cast<std::size_t>(i)];
    }
    if (m_spanInterval < 0 || m_spanInterval >= m_knotCount) {
        m_spanInterval = 0;
        m_spanValue = 0;
    }
    while (m_spanInterval < i) {
        ++m_spanInterval;
        m_spanValue += m_multiplicities[static_cast<std::size_t>(m_spanInterval)];
    }
    while (m_spanInterval > i) {
        m_spanValue -= m_multiplicities[static_cast<std::size_t>(m_spanInterval)];
        --m_spanInterval;
    }
    return m_spanValue;
}

void KrxKnotVector::FillWalks(int i, double u, int p) const {
    if (p <= 0) {
        return;
    }
    // The walks' buffers are sized here, where a walk first needs them.
    if (m_leftDistances.size() < static_cast<std::size_t>(p)) {
        m_leftDistances.resize(static_cast<std::size_t>(p));
        m_rightDistances.resize(static_cast<std::size_t>(p));
    }
    Distances(i, u, p, m_leftDistances.data(), m_rightDistances.data());
}

void KrxKnotVector::Distances(int i, double u, int p, double* left, double* right) const {
    if (p <= 0) {
        return;
    }
    if (m_expandedValid && i >= 0 && i < m_spanCount) {
        // Index in m_expanded of the last copy of k_i.
        const double* e = m_expanded + (p + m_multiplicities[0] + m_spanStart[static_cast<std::size_t>(i)] - 1);
        for (int j = 0; j < p; ++j) {
            left[j] = u - e[-j];
            right[j] = e[j + 1] - u;
        }
        return;
    }
    WalkDown(m_knots, m_multiplicities, m_knotCount, m_periodic, i, p, left, nullptr);
    WalkUp(m_knots, m_multiplicities, m_knotCount, m_periodic, i, p, right, nullptr);
    for (int j = 0; j < p; ++j) {
        left[j] = u - left[j];
        right[j] = right[j] - u;
    }
}

void KrxKnotVector::EvaluateBasisRaw(double t, bool side, double* N, double* D1, double* D2, double* D3,
                                     double* D4, double* D5) const {
    const int order = m_order;
    if (N == nullptr || order <= 0) {
        return;
    }
    double u = t;
    const int i = LocateKnotInterval(t, side, &u);
    double* const D[5] = {D1, D2, D3, D4, D5};
    if (m_knotCount < 2) {
        ZeroAll(N, D, 5, order);
        return;
    }
    const int K = ChainCount(order, D, 5);
    const int p = order - 1;
    if (order <= kMaxFastOrder) {
        double left[kMaxFastOrder];
        double right[kMaxFastOrder];
        Distances(i, u, p, left, right);
        RunTriangle(order, left, right, K, N, D);
    } else {
        FillWalks(i, u, p);
        BasisTriangle(order, m_leftDistances.data(), m_rightDistances.data(), K, N, D);
    }
    ZeroBeyondOrder(D, 5, order);
}

int KrxKnotVector::EvaluateSpanBasis(double t, bool side, double* N, double* D1, double* D2) const {
    const int order = m_order;
    if (N == nullptr || order <= 0 || order > kMaxFastOrder || m_knotCount < 2 || !m_expandedValid) {
        const int span = FindSpan(t, side);
        EvaluateBasisRaw(t, side, N, D1, D1 != nullptr ? D2 : nullptr);
        return span;
    }
    double u = t;
    int i;
    if (m_periodic) {
        i = LocateKnotInterval(t, side, &u);
    } else {
        // LocateKnotInterval for a clamped vector, without the call.
        i = SearchInterval(m_knots.data(), m_knotCount, side ? t - kSide : t + kSide, m_intervalCache);
        m_intervalCache = i;
    }
    if (i < 0 || i >= m_spanCount) {
        const int span = FindSpan(t, side);
        EvaluateBasisRaw(t, side, N, D1, D1 != nullptr ? D2 : nullptr);
        return span;
    }
    int K = 0;
    if (D1 != nullptr && order > 1) {
        K = (D2 != nullptr && order > 2) ? 2 : 1;
    }
    double* const D[2] = {D1, D1 != nullptr ? D2 : nullptr};
    const int p = order - 1;
    const double* e = m_expanded + (p + m_multiplicities[0] + m_spanStart[static_cast<std::size_t>(i)] - 1);
    bool done = false;
    switch (order) {
    case 3:
        done = SpanBasisByCount<3>(K, e, u, N, D);
        break;
    case 4:
        done = SpanBasisByCount<4>(K, e, u, N, D);
        break;
    case 5:
        done = SpanBasisByCount<5>(K, e, u, N, D);
        break;
    case 6:
        done = SpanBasisByCount<6>(K, e, u, N, D);
        break;
    default:
        break;
    }
    if (!done) {
        double left[kMaxFastOrder];
        double right[kMaxFastOrder];
        Distances(i, u, p, left, right);
        RunTriangle(order, left, right, K, N, D);
    }
    ZeroBeyondOrder(D, 2, order);
    return m_spanStart[static_cast<std::size_t>(i)];
}

const double* KrxKnotVector::GetSpanKnotWindow(int i, int& spanStart) const {
    const int p = m_order - 1;
    if (p < 1 || m_periodic || !m_expandedValid || m_knotCount < 2 || i < 0 ||
        i >= m_spanCount || m_multiplicities.empty()) {
        return nullptr;
    }
    spanStart = m_spanStart[static_cast<std::size_t>(i)];
    // Index in m_expanded of the last copy of k_i, as Distances reads it.
    const long long last = static_cast<long long>(p) + m_multiplicities[0] + spanStart - 1;
    if (last - (p - 1) < 0 || last + p >= static_cast<long long>(m_expandedSize)) {
        return nullptr;
    }
    return m_expanded + (last - (p - 1));
}

void KrxKnotVector::EvaluateBasis(double t, bool side, std::vector<double>& N) const {
    SizeForOrder(m_order, {&N});
    EvaluateBasisRaw(t, side, N.data());
}

void KrxKnotVector::EvaluateBasis(double t, bool side, std::vector<double>& N, std::vector<double>& D1) const {
    SizeForOrder(m_order, {&N, &D1});
    EvaluateBasisRaw(t, side, N.data(), D1.data());
}

void KrxKnotVector::EvaluateBasis(double t, bool side, std::vector<double>& N, std::vector<double>& D1,
                                  std::vector<double>& D2) const {
    SizeForOrder(m_order, {&N, &D1, &D2});
    EvaluateBasisRaw(t, side, N.data(), D1.data(), D2.data());
}

void KrxKnotVector::EvaluateBasis(double t, bool side, std::vector<double>& N, std::vector<double>& D1,
                                  std::vector<double>& D2, std::vector<double>& D3) const {
    SizeForOrder(m_order, {&N, &D1, &D2, &D3});
    EvaluateBasisRaw(t, side, N.data(), D1.data(), D2.data(), D3.data());
}

void KrxKnotVector::EvaluateBasisByIterator(double t, bool side, double* N, double* D1, double* D2,
                                            double* D3) const {
    const int order = m_order;
    if (N == nullptr || order <= 0) {
        return;
    }
    double u = t;
    const int i = LocateKnotInterval(t, side, &u);
    double* const D[3] = {D1, D2, D3};
    if (m_knotCount < 2) {
        ZeroAll(N, D, 3, order);
        return;
    }
    const int p = order - 1;
    // Expanded index of the last copy of k_i, counted from the first copy of
    // k_0: the left knots are read down from it, the right ones up from the
    // next index.
    int last = -1;
    for (int k = 0; k <= i; ++k) {
        last += m_multiplicities[static_cast<std::size_t>(k)];
    }
    if (p > 0 && m_leftDistances.size() < static_cast<std::size_t>(p)) {
        m_leftDistances.resize(static_cast<std::size_t>(p));
        m_rightDistances.resize(static_cast<std::size_t>(p));
    }
    double* left = m_leftDistances.data();
    double* right = m_rightDistances.data();
    if (p > 0) {
        KrxKnotIterator down(this, last);
        KrxKnotIterator up(this, last + 1);
        double value = 0.0;
        for (int j = 0; j < p; ++j) {
            const bool ok = (j == 0) ? down.GetValue(value) : down.Previous(value);
            left[j] = u - (ok ? value : GetFirstKnot());
        }
        for (int j = 0; j < p; ++j) {
            const bool ok = (j == 0) ? up.GetValue(value) : up.Next(value);
            right[j] = (ok ? value : GetLastKnot()) - u;
        }
    }
    BasisTriangle(order, left, right, ChainCount(order, D, 3), N, D);
    ZeroBeyondOrder(D, 3, order);
}

void KrxKnotVector::EvaluateBasisExtrapolatedRaw(double t, double base, double limit, double* N, double* D1,
                                                 double* D2, double* D3, double* D4, double* D5) const {
    const int order = m_order;
    if (N == nullptr || order <= 0) {
        return;
    }
    double* given[5] = {D1, D2, D3, D4, D5};
    int E = 0;
    while (E < 5 && given[E] != nullptr) {
        ++E;
    }
    // Missing first to third derivative arrays are replaced by local ones
    // (on the stack for the orders in use, so that nothing is allocated).
    constexpr int kStack = 32;
    std::array<double, 3 * kStack> stack{};
    std::vector<double> heap;
    double* scratch = stack.data();
    if (order > kStack) {
        heap.assign(static_cast<std::size_t>(3 * order), 0.0);
        scratch = heap.data();
    }
    double* d1 = D1 != nullptr ? D1 : scratch;
    double* d2 = (D1 != nullptr && D2 != nullptr) ? D2 : scratch + order;
    double* d3 = (D1 != nullptr && D2 != nullptr && D3 != nullptr) ? D3 : scratch + 2 * order;
    EvaluateBasisRaw(base, true, N, d1, d2, d3);

    const double h = limit - base;
    const bool transition = (base > limit) ? (t >= limit) : (t <= limit);
    if (transition) {
        const double s = t - base;
        const double s2 = s * s;
        const double s3 = s2 * s;
        const double s4 = s3 * s;
        const double s5 = s4 * s;
        const double h2 = h * h;
        const double h3 = h2 * h;
        for (int j = 0; j < order; ++j) {
            const double n0 = N[j];
            const double n1 = d1[j];
            const double n2 = d2[j];
            const double n3 = d3[j];
            N[j] = n0 + n1 * s + n2 * (s2 / 2.0 - s4 / (4.0 * h2) + s5 / (10.0 * h3)) +
                   n3 * ((s3 - s4 / h) / 6.0 + s5 / (20.0 * h2));
            if (E >= 1) {
                D1[j] = n1 + n2 * (s - s3 / h2 + s4 / (2.0 * h3)) +
                        n3 * (s2 / 2.0 - 2.0 * s3 / (3.0 * h) + s4 / (4.0 * h2));
            }
            if (E >= 2) {
                D2[j] = n2 * (1.0 - 3.0 * s2 / h2 + 2.0 * s3 / h3) + n3 * (s - 2.0 * s2 / h + s3 / h2);
            }
            if (E >= 3) {
                D3[j] = n2 * 6.0 * (s2 / h3 - s / h2) + n3 * (1.0 - 4.0 * s / h + 3.0 * s2 / h2);
            }
            if (E >= 4) {
                D4[j] = n2 * (12.0 * s / h3 - 6.0 / h2) + n3 * (6.0 * s / h2 - 4.0 / h);
            }
            if (E >= 5) {
                D5[j] = n2 * 12.0 / h3 + n3 * 6.0 / h2;
            }
        }
        return;
    }
    const double v = t - limit;
    const double h2 = h * h;
    for (int j = 0; j < order; ++j) {
        const double n0 = N[j];
        const double n1 = d1[j];
        const double n2 = d2[j];
        const double n3 = d3[j];
        N[j] = n0 + n1 * (t - base) + n2 * (h * v / 2.0 + 0.35 * h2) + n3 * (h2 * v / 12.0 + 0.05 * h2 * h);
        if (E >= 1) {
            D1[j] = n1 + n2 * h / 2.0 + n3 * h2 / 12.0;
        }
        for (int k = 2; k <= E; ++k) {
            given[k - 1][j] = 0.0;
        }
    }
}

void KrxKnotVector::EvaluateBasisExtrapolated(double t, double base, double limit, std::vector<double>& N,
                                              std::vector<double>& D1, std::vector<double>& D2,
                                              std::vector<double>& D3) const {
    SizeForOrder(m_order, {&N, &D1, &D2, &D3});
    EvaluateBasisExtrapolatedRaw(t, base, limit, N.data(), D1.data(), D2.data(), D3.data());
}

void KrxKnotVector::EvaluateBasisKnotDerivatives(double t, bool side, int* knotIndices, int count, double* N,
                                                 double* dN, double* D1, double* dD1, double* D2, double* dD2,
                                                 double* D3, double* dD3) const {
    const int order = m_order;
    if (N == nullptr || order <= 0) {
        return;
    }
    if (count < 0 || knotIndices == nullptr) {
        count = 0;
    }
    if (m_periodic && m_knotCount >= 2) {
        const int cycle = m_knotCount - 1;
        for (int s = 0; s < count; ++s) {
            int x = knotIndices[s];
            while (x < 0) {
                x += cycle;
            }
            knotIndices[s] = x % cycle;
        }
    }
    double u = t;
    const int i = LocateKnotInterval(t, side, &u);
    const auto uOrder = static_cast<std::size_t>(order);
    const auto rows = static_cast<std::size_t>(count) * uOrder;
    if (m_knotCount < 2) {
        Zero(N, order);
        Zero(D1, order);
        Zero(D2, order);
        Zero(D3, order);
        Zero(dN, static_cast<int>(rows));
        Zero(dD1, static_cast<int>(rows));
        Zero(dD2, static_cast<int>(rows));
        Zero(dD3, static_cast<int>(rows));
        return;
    }
    const int p = order - 1;
    const auto up = static_cast<std::size_t>(std::max(p, 0));
    std::vector<double> leftKnots(up), rightKnots(up), left(up), right(up);
    std::vector<int> leftIndex(up), rightIndex(up);
    if (p > 0) {
        WalkDown(m_knots, m_multiplicities, m_knotCount, m_periodic, i, p, leftKnots.data(), leftIndex.data());
        WalkUp(m_knots, m_multiplicities, m_knotCount, m_periodic, i, p, rightKnots.data(), rightIndex.data());
    }
    for (std::size_t j = 0; j < up; ++j) {
        left[j] = u - leftKnots[j];
        right[j] = rightKnots[j] - u;
    }
    // Derivatives of l_j and r_j with respect to the position of knot s:
    // every copy of the knot moves with it.
    const auto uCount = static_cast<std::size_t>(count);
    std::vector<double> dl(uCount * up, 0.0), dr(uCount * up, 0.0);
    for (std::size_t s = 0; s < uCount; ++s) {
        for (std::size_t j = 0; j < up; ++j) {
            if (leftIndex[j] == knotIndices[s]) {
                dl[s * up + j] = -1.0;
            }
            if (rightIndex[j] == knotIndices[s]) {
                dr[s * up + j] = 1.0;
            }
        }
    }
    int K = 0;
    if (order > 3 && D3 != nullptr) {
        K = 3;
    } else if (order > 2 && D2 != nullptr) {
        K = 2;
    } else if (D1 != nullptr) {
        K = 1;
    }
    std::vector<double> values(uOrder, 0.0), dValues(rows, 0.0);
    std::vector<double> chain(3 * uOrder, 0.0), dChain(3 * rows, 0.0);
    std::vector<double> carry(uCount, 0.0);
    values[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        for (int k = K; k >= 1; --k) {
            if (j < order - k) {
                continue;
            }
            double* Dk = chain.data() + static_cast<std::size_t>(k - 1) * uOrder;
            double* dDk = dChain.data() + static_cast<std::size_t>(k - 1) * rows;
            const bool first = (j == order - k);
            const double* S = first ? values.data() : Dk;
            const double* dS = first ? dValues.data() : dDk;
            double previous = 0.0;
            std::fill(carry.begin(), carry.end(), 0.0);
            for (int q = 0; q < j; ++q) {
                const auto jl = static_cast<std::size_t>(j - q - 1);
                const auto qr = static_cast<std::size_t>(q);
                const double a = right[qr] + left[jl];
                const double Q = S[q] / a;
                for (std::size_t s = 0; s < uCount; ++s) {
                    const double da = dr[s * up + qr] + dl[s * up + jl];
                    const double dQ = (dS[s * uOrder + qr] - da * Q) / a;
                    dDk[s * uOrder + qr] = j * (carry[s] - dQ);
                    carry[s] = dQ;
                }
                Dk[q] = j * (previous - Q);
                previous = Q;
            }
            Dk[j] = j * previous;
            for (std::size_t s = 0; s < uCount; ++s) {
                dDk[s * uOrder + static_cast<std::size_t>(j)] = j * carry[s];
            }
        }
        double saved = 0.0;
        std::fill(carry.begin(), carry.end(), 0.0);
        for (int q = 0; q < j; ++q) {
            const auto jl = static_cast<std::size_t>(j - q - 1);
            const auto qr = static_cast<std::size_t>(q);
            const double a = right[qr] + left[jl];
            const double x = values[qr] / a;
            for (std::size_t s = 0; s < uCount; ++s) {
                const double da = dr[s * up + qr] + dl[s * up + jl];
                const double dx = (dValues[s * uOrder + qr] - da * x) / a;
                const double next = carry[s] + dr[s * up + qr] * x + right[qr] * dx;
                carry[s] = dl[s * up + jl] * x + left[jl] * dx;
                dValues[s * uOrder + qr] = next;
            }
            values[qr] = saved + right[qr] * x;
            saved = left[jl] * x;
        }
        values[static_cast<std::size_t>(j)] = saved;
        for (std::size_t s = 0; s < uCount; ++s) {
            dValues[s * uOrder + static_cast<std::size_t>(j)] = carry[s];
        }
    }
    std::copy(values.begin(), values.end(), N);
    if (dN != nullptr) {
        std::copy(dValues.begin(), dValues.end(), dN);
    }
    double* const outD[3] = {D1, D2, D3};
    double* const outdD[3] = {dD1, dD2, dD3};
    for (int k = 1; k <= 3; ++k) {
        const auto kk = static_cast<std::size_t>(k - 1);
        if (outD[kk] != nullptr && k <= K) {
            std::copy(chain.begin() + static_cast<std::ptrdiff_t>(kk * uOrder),
                      chain.begin() + static_cast<std::ptrdiff_t>((kk + 1) * uOrder), outD[kk]);
        }
        if (outdD[kk] != nullptr && k <= K) {
            std::copy(dChain.begin() + static_cast<std::ptrdiff_t>(kk * rows),
                      dChain.begin() + static_cast<std::ptrdiff_t>((kk + 1) * rows), outdD[kk]);
        }
        if (order < k + 1) {
            Zero(outD[kk], order);
            Zero(outdD[kk], static_cast<int>(rows));
        }
    }
}

bool KrxKnotVector::GetDerivativeCoefficients(int a, int r, std::vector<double>& coefficients) const {
    const int p = m_order - 1;
    if (r < 1 || r >= m_order || a < 0 || a > m_controlPointCount - r - 1) {
        return false;
    }
    if (static_cast<int>(coefficients.size()) < r + 1) {
        coefficients.resize(static_cast<std::size_t>(r + 1));
    }
    std::vector<double>& c = coefficients;
    c[0] = 1.0;
    for (int k = 1; k <= r; ++k) {
        KrxKnotIterator first(this, a + p + k);
        KrxKnotIterator second(this, a + r);
        double uf = 0.0;
        double us = 0.0;
        first.GetValue(uf);
        second.GetValue(us);
        if (std::fabs(uf - us) < kSide) {
            return false;
        }
        double x = 1.0 / (uf - us);
        c[static_cast<std::size_t>(k)] = x * c[static_cast<std::size_t>(k - 1)];
        x = -x;
        for (int j = k - 1; j >= 1; --j) {
            first.Previous(uf);
            second.Previous(us);
            // Every difference is a denominator: coinciding knots make the
            // derivative control point undefined.
            if (std::fabs(uf - us) < kSide) {
                return false;
            }
            const double y = 1.0 / (uf - us);
            c[static_cast<std::size_t>(j)] = y * c[static_cast<std::size_t>(j - 1)] + x * c[static_cast<std::size_t>(j)];
            x = -y;
        }
        c[0] = x * c[0];
    }
    return true;
}
