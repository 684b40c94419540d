// Coefficients of the discrete third-order fairing energy of the gap patch,
// on non-uniform abscissae (the Greville abscissae of the patch).
#pragma once

// Third difference on four increasing abscissae x[0..3]: four coefficients
// (-k0, k0 + k1, -k1 - k2, k2) scaled by the weight 8 w. On uniform spacing h
// with w = F h^3 they are F (-1, 3, -3, 1).
void ThirdDifferenceCoefficients(const double* x, double w, double* out);

// Second difference on three abscissae s[0..2] of one direction times a
// first difference between the abscissae f[0], f[1] of the other, with
// t = 2 weight and the factor 1 / (f[1] - f[0]): six coefficients
// (-a, b, -c, a, -b, c), the first three at f[0] and the last three at f[1].
void MixedDifferenceCoefficients(const double* f, const double* s, double weight, double* out);
// The same six values interleaved by second-difference position:
// (-a, a, b, -b, -c, c), pairs at s[0], s[1], s[2] (f[0] then f[1]).
void MixedDifferenceCoefficientsInterleaved(const double* f, const double* s, double weight, double* out);
