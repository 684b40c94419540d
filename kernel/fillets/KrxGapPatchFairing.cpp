/*
 * Computes the signed stencil coefficients of a discrete fairing energy into the caller's array,
 * without keeping any state.
 */
#include "kernel/fillets/KrxGapPatchFairing.h"

namespace {

// Returns magnitudes only; the callers apply the signs +, -, +. For x = 0, 1, 2 and t = 2 they are
// 1, 2, 1. Equal neighbouring abscissae divide by zero.
void SecondDifference(const double* x, double t, double& alpha, double& beta, double& gamma) {
    const double d1 = x[1] - x[0], d2 = x[2] - x[1];
    alpha = t / ((d1 + d2) * d1);
    beta = t / (d1 * d2);
    gamma = t / ((d1 + d2) * d2);
}

}  // namespace

// The four outputs sum to zero, so a constant costs nothing. For x = 0, 1, 2, 3 and w = 1, k0 = 1,
// k1 = 2 and k2 = 1 give -1, 3, -3, 1.
void ThirdDifferenceCoefficients(const double* x, double w, double* out) {
    const double weight = 8.0 * w;
    const double d1 = x[2] - x[0], d2 = x[3] - x[1], sum = d1 + d2;
    const double k0 = weight / ((x[1] - x[0]) * d1 * sum);
    const double k1 = weight / ((x[2] - x[1]) * d1 * d2);
    const double k2 = weight / ((x[3] - x[2]) * sum * d2);
    out[0] = -k0;
    out[1] = k0 + k1;
    out[2] = -k1 - k2;
    out[3] = k2;
}

void MixedDifferenceCoefficients(const double* f, const double* s, double weight, double* out) {
    double a, b, c;
    SecondDifference(s, 2.0 * weight, a, b, c);
    const double k = 1.0 / (f[1] - f[0]);
    out[0] = -a * k;
    out[1] = b * k;
    out[2] = -c * k;
    out[3] = a * k;
    out[4] = -b * k;
    out[5] = c * k;
}

void MixedDifferenceCoefficientsInterleaved(const double* f, const double* s, double weight, double* out) {
    double a, b, c;
    SecondDifference(s, 2.0 * weight, a, b, c);
    const double k = 1.0 / (f[1] - f[0]);
    out[0] = -a * k;
    out[1] = a * k;
    out[2] = b * k;
    out[3] = -b * k;
    out[4] = -c * k;
    out[5] = c * k;
}
