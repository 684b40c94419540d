// Curvature where a surface's tangent plane collapses (a pole, a collapsed
// edge, the apex of a degenerate patch): Su x Sv vanishes there, so the
// normal and the fundamental forms cannot be formed, while the surface
// itself is smooth and has a curvature. Every analysis that reads curvature
// takes it there as the limit from inside: the quantities are evaluated at
// four evenly spaced points on the way from the point towards an inner point
// (the middle of the domain) and extrapolated back to the point by the cubic
// through them, which leaves an error of the fourth power of the step. The
// first step, a thousandth of the way, balances that error against the
// rounding of curvatures taken close to the collapse.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernel/primitives/Krx3DVector.h"

namespace KrxCurvatureLimitDetail {

// Below this share of max(|Su|, |Sv|)^2, |Su x Sv| counts as collapsed: the
// curvature taken from the derivatives there keeps less than about eight
// digits.
constexpr double kCollapsedShare = 1e-4;
// A quantity whose values on the way in grow towards the point at least as
// steeply as d^-kGrowingPower (d the distance) is taken as the reciprocal
// of the limit of its reciprocal: a curvature that grows like 1 / d near a
// cone's apex is then exact, also at points near the apex, where the cubic
// through the values would fall far short. A reciprocal limit below
// kUnboundedShare of the reciprocal's first value is 0: the quantity has no
// bound at the point.
constexpr double kGrowingPower = 0.3;
constexpr double kUnboundedShare = 1e-6;
// Shares of the way to the inner point tried for the first of the three
// points, until one lies where the tangent plane no longer collapses.
constexpr double kFirstSteps[] = {1e-3, 1e-2};

inline double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace KrxCurvatureLimitDetail

// Whether the tangent plane spanned by Su and Sv collapses (not for values
// that are not numbers: those go the ordinary way and fail there).
inline bool KrxTangentPlaneCollapses(const double* su, const double* sv) {
    using namespace KrxCurvatureLimitDetail;
    const double c[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2],
                         su[0] * sv[1] - su[1] * sv[0]};
    const double scale = std::max(Dot3(su, su), Dot3(sv, sv));
    return Dot3(c, c) <= kCollapsedShare * kCollapsedShare * scale * scale;
}

inline bool KrxTangentPlaneCollapses(const Krx3DVector& su, const Krx3DVector& sv) {
    return KrxTangentPlaneCollapses(su.GetData(), sv.GetData());
}

// max(|k1|, |k2|) from the partial derivatives, without the principal
// directions: half the magnitude of the shape operator's trace plus half the
// root of its discriminant, taken as (h11 - h22)^2 + 4 h12 h21 so that it
// stays exact at an umbilic. 0 where Su x Sv vanishes.
inline double KrxLargestAbsoluteCurvature(const double* su, const double* sv, const double* suu, const double* suv,
                                          const double* svv) {
    using namespace KrxCurvatureLimitDetail;
    const double n[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2],
                         su[0] * sv[1] - su[1] * sv[0]};
    const double area = std::sqrt(Dot3(n, n));
    if (!(area > 0.0)) {
        return area == 0.0 ? 0.0 : area;
    }
    const double E = Dot3(su, su), F = Dot3(su, sv), G = Dot3(sv, sv);
    const double L = Dot3(n, suu) / area, M = Dot3(n, suv) / area, N = Dot3(n, svv) / area;
    const double det = E * G - F * F;
    const double h11 = (G * L - F * M) / det, h12 = (G * M - F * N) / det;
    const double h21 = (E * M - F * L) / det, h22 = (E * N - F * M) / det;
    const double d = h11 - h22;
    return 0.5 * std::fabs(h11 + h22) + 0.5 * std::sqrt(std::max(d * d + 4.0 * h12 * h21, 0.0));
}

// Whether values at 1, 2, 3 and 4 steps from a point grow towards it like a
// negative power of the distance of at least kGrowingPower, keeping one sign.
inline bool KrxGrowsTowardsThePoint(double q1, double q2, double q3, double q4) {
    using namespace KrxCurvatureLimitDetail;
    if (!(q1 * q4 > 0.0) || !(q2 * q4 > 0.0) || !(q3 * q4 > 0.0)) {
        return false;
    }
    const double ratio = q1 / q4;
    return std::isfinite(ratio) && ratio >= std::pow(4.0, kGrowingPower) && std::fabs(q1) > std::fabs(q2) &&
           std::fabs(q2) > std::fabs(q3) && std::fabs(q3) > std::fabs(q4);
}

// The limit at (u, v) of N quantities, approached along the way to (uc, vc)
// (the points at 1, 2, 3 and 4 steps). With `unbounded` a quantity that grows
// steeply towards the point is extrapolated through its reciprocal (see
// kGrowingPower) and may be an infinity of its sign: the cubic through the
// values assumes a finite limit.
// quantity(u, v, out) evaluates them at a parameter point and answers 0 when
// it cannot, 1 when it did, 2 when it did but the tangent plane still
// collapses there. False (out untouched) when no point on the way can be
// evaluated.
template <int N, class Quantity>
bool KrxLimitFromInside(double u, double v, double uc, double vc, double* out, Quantity&& quantity,
                        bool unbounded = false) {
    using namespace KrxCurvatureLimitDetail;
    const double du = uc - u, dv = vc - v;
    if (!(std::fabs(du) + std::fabs(dv) > 0.0)) {
        return false;
    }
    double q[4][N];
    double step = 0.0;
    for (double share : kFirstSteps) {
        double trial[N];
        const int answer = quantity(u + share * du, v + share * dv, trial);
        if (answer == 0) {
            continue;
        }
        if (step == 0.0 || answer == 1) {
            step = share;
            std::copy(trial, trial + N, q[0]);
        }
        if (answer == 1) {
            break;
        }
    }
    for (int k = 1; k < 4; ++k) {
        if (step == 0.0 || quantity(u + (k + 1) * step * du, v + (k + 1) * step * dv, q[k]) == 0) {
            return false;
        }
    }
    for (int i = 0; i < N; ++i) {
        if (unbounded && KrxGrowsTowardsThePoint(q[0][i], q[1][i], q[2][i], q[3][i])) {
            const double r[4] = {1.0 / q[0][i], 1.0 / q[1][i], 1.0 / q[2][i], 1.0 / q[3][i]};
            const double reciprocal = 4.0 * r[0] - 6.0 * r[1] + 4.0 * r[2] - r[3];
            if (!(reciprocal * r[0] > 0.0) || std::fabs(reciprocal) <= kUnboundedShare * std::fabs(r[0])) {
                out[i] = q[0][i] > 0.0 ? HUGE_VAL : -HUGE_VAL;
            } else {
                out[i] = 1.0 / reciprocal;
            }
            continue;
        }
        const double limit = 4.0 * q[0][i] - 6.0 * q[1][i] + 4.0 * q[2][i] - q[3][i];
        if (!std::isfinite(limit)) {
            return false;
        }
        out[i] = limit;
    }
    return true;
}
