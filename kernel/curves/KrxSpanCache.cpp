// Span cache of the basis functions: the power basis of a span from the
// derivatives of its B-spline basis at the span's middle, and the basis
// values and derivatives at a parameter from it by Horner's scheme.
#include "kernel/curves/KrxSpanCache.h"

#include "kernel/curves/KrxKnotVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using KrxSpanCaching::kMaxCachedOrder;
using KrxSpanCaching::kMaxDerivative;

// out[i] = sum over j of T[j * K + i] s^j for j = 0 .. D: the K basis
// functions at once, so that the loop over them runs in vector registers.
template <int K, int D>
inline void HornerTable(const double* T, double s, double* out) {
    double acc[K];
#pragma GCC unroll 8
    for (int i = 0; i < K; ++i) {
        acc[i] = T[D * K + i];
    }
#pragma GCC unroll 8
    for (int j = D - 1; j >= 0; --j) {
#pragma GCC unroll 8
        for (int i = 0; i < K; ++i) {
            acc[i] = acc[i] * s + T[j * K + i];
        }
    }
#pragma GCC unroll 8
    for (int i = 0; i < K; ++i) {
        out[i] = acc[i];
    }
}

// Derivatives k .. level of the K basis functions from their tables (the
// k-th of K - k powers, the tables one after the other from T); the
// derivatives beyond the degree are zeros.
template <int K, int k>
inline void EvaluateTablesFrom(const double* T, int level, double s, double* const* basis) {
    if constexpr (k <= kMaxDerivative) {
        if (k > level) {
            return;
        }
        if constexpr (k <= K - 1) {
            HornerTable<K, K - 1 - k>(T, s, basis[k]);
            EvaluateTablesFrom<K, k + 1>(T + (K - k) * K, level, s, basis);
        } else {
            for (int i = 0; i < K; ++i) {
                basis[k][i] = 0.0;
            }
            EvaluateTablesFrom<K, k + 1>(T, level, s, basis);
        }
    }
}

template <int K>
void EvaluateTables(const double* T, int level, double s, double* const* basis) {
    EvaluateTablesFrom<K, 0>(T, level, s, basis);
}

}  // namespace

// ---------------------------------------------------------------------------
// Power basis of a span

bool KrxSpanCaching::BuildSpanPowerBasis(const double* window, int order, double* M) {
    if (order < 2 || order > kMaxCachedOrder) {
        return false;
    }
    const int p = order - 1;
    const double low = window[p - 1];
    const double high = window[p];
    if (!(high > low)) {
        return false;
    }
    const double centre = 0.5 * (low + high);
    const double inverseHalf = 2.0 / (high - low);
    // Distances to the knots in the local parameter s = (t - c) / h, at
    // s = 0: left[j] to the j-th knot walked down, right[j] to the j-th
    // walked up (1-based as in the recurrence).
    double left[kMaxCachedOrder];
    double right[kMaxCachedOrder];
    for (int j = 1; j <= p; ++j) {
        left[j] = (centre - window[p - j]) * inverseHalf;
        right[j] = (window[p - 1 + j] - centre) * inverseHalf;
    }
    // The triangle of the recurrence: basis values of every degree in the
    // upper part, the knot differences in the lower (de Boor; the
    // derivative form of Piegl and Tiller, "The NURBS Book", A2.3).
    double ndu[kMaxCachedOrder][kMaxCachedOrder];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    double ders[kMaxCachedOrder][kMaxCachedOrder];
    for (int r = 0; r <= p; ++r) {
        ders[0][r] = ndu[r][p];
    }
    double a[2][kMaxCachedOrder];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= p; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            const int swap = s1;
            s1 = s2;
            s2 = swap;
        }
    }
    // The k-th derivative carries p! / (p - k)!; the power coefficient is
    // that derivative over k!, i.e. the binomial coefficient C(p, k).
    double binomial = 1.0;
    for (int k = 0; k <= p; ++k) {
        for (int i = 0; i <= p; ++i) {
            M[k * order + i] = ders[k][i] * binomial;
        }
        binomial = binomial * (p - k) / (k + 1);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The cache

KrxSpanBasisCache::State KrxSpanBasisCache::Build(const KrxKnotVector& knots, double t, bool side) const {
    const double infinity = std::numeric_limits<double>::infinity();
    m_stamp = knots.GetStamp();
    const int order = knots.GetOrder();
    const int count = knots.GetNumberOfKnots();
    if (order < 2 || order > kMaxCachedOrder || knots.IsPeriodic() || count < 2) {
        // The whole vector is evaluated directly until it changes.
        m_low = -infinity;
        m_high = infinity;
        return State::Direct;
    }
    const int i = knots.LocateKnotInterval(t, side, nullptr);
    int start = 0;
    const double* window = knots.GetSpanKnotWindow(i, start);
    if (window == nullptr) {
        m_low = -infinity;
        m_high = infinity;
        return State::Direct;
    }
    const int p = order - 1;
    const double low = window[p - 1];
    const double high = window[p];
    // The side rule's ranges: the first interval takes everything below its
    // end, the last everything from its start on.
    m_low = i == 0 ? -infinity : low;
    m_high = i == count - 2 ? infinity : high;
    m_order = order;
    m_spanStart = start;
    m_knotLow = low;
    m_knotHigh = high;
    const double centre = 0.5 * (low + high);
    const double half = 0.5 * (high - low);
    // A span must be long against the side rule's offset, so that its
    // middle locates it whatever the side.
    if (!(half > 1e4 * KrxKnotVector::kSideOffset) || !std::isfinite(centre) ||
        std::fabs(centre) > KrxSpanCaching::kMaxCentreRatio * half ||
        !(window[2 * p - 1] - window[0] <= KrxSpanCaching::kMaxWindowRatio * (high - low))) {
        return State::Direct;
    }
    double M[kMaxCachedOrder * kMaxCachedOrder];
    if (order <= kMaxDerivative + 1) {
        // The knot vector's own basis and all its derivatives at the middle,
        // in one evaluation: M[j][i] = N_i^(j)(c) h^j / j!.
        double D[kMaxDerivative + 1][kMaxCachedOrder];
        knots.EvaluateBasisRaw(centre, true, D[0], D[1], D[2], D[3], D[4], D[5]);
        double factor = 1.0;
        for (int j = 0; j < order; ++j) {
            for (int q = 0; q < order; ++q) {
                M[j * order + q] = D[j][q] * factor;
            }
            factor *= half / (j + 1);
        }
    } else if (!KrxSpanCaching::BuildSpanPowerBasis(window, order, M)) {
        return State::Direct;
    }
    m_centre = centre;
    m_inverseHalf = 1.0 / half;
    // The k-th t-derivative of s^(j + k) is (j + k)! / j! s^j / h^k: each
    // derivative gets its own table, scaled here once.
    m_tables = std::min(p, kMaxDerivative);
    std::size_t size = 0;
    for (int k = 0; k <= m_tables; ++k) {
        size += static_cast<std::size_t>((order - k) * order);
    }
    m_coefficients.resize(size);
    double* T = m_coefficients.data();
    double power = 1.0;
    for (int k = 0; k <= m_tables; ++k) {
        for (int j = 0; j + k <= p; ++j) {
            double falling = power;
            for (int q = j + 1; q <= j + k; ++q) {
                falling *= q;
            }
            for (int i = 0; i < order; ++i) {
                T[j * order + i] = M[(j + k) * order + i] * falling;
            }
        }
        T += (order - k) * order;
        power *= m_inverseHalf;
    }
    return State::Cached;
}

int KrxSpanBasisCache::Evaluate(const KrxKnotVector& knots, double t, bool side, int level,
                                double* const* basis) const {
    const double e = side ? t - KrxKnotVector::kSideOffset : t + KrxKnotVector::kSideOffset;
    if (level < 0 || level > kMaxDerivative || !(e == e)) {
        return -1;
    }
    if (m_state == State::Empty || m_stamp != knots.GetStamp() || !(m_low <= e && e < m_high)) {
        m_state = Build(knots, t, side);
    }
    return Answer(t, level, basis);
}

void KrxSpanBasisCache::BuildRun(const KrxKnotVector& knots, double t, bool side) const {
    // A run that has built counts no further, so a span left to the direct
    // basis, or a parameter at the held span's knots, builds nothing again
    // until a run starts afresh in another interval.
    m_state = Build(knots, t, side);
}

int KrxSpanBasisCache::Answer(double t, int level, double* const* basis) const {
    // At the span's own knots the direct evaluation keeps what holds there
    // exactly (the end point interpolated, a collapsed edge's derivatives
    // zero, partition of unity), which the power form gives only to the
    // rounding: those parameters are evaluated directly.
    if (m_state != State::Cached || t == m_knotLow || t == m_knotHigh) {
        return -1;
    }
    const double s = (t - m_centre) * m_inverseHalf;
    const double* T = m_coefficients.data();
    switch (m_order) {
    case 2:
        EvaluateTables<2>(T, level, s, basis);
        break;
    case 3:
        EvaluateTables<3>(T, level, s, basis);
        break;
    case 4:
        EvaluateTables<4>(T, level, s, basis);
        break;
    case 5:
        EvaluateTables<5>(T, level, s, basis);
        break;
    case 6:
        EvaluateTables<6>(T, level, s, basis);
        break;
    case 7:
        EvaluateTables<7>(T, level, s, basis);
        break;
    default:
        EvaluateTables<8>(T, level, s, basis);
        break;
    }
    return m_spanStart;
}
