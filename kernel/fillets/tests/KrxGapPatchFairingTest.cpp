// Fairing coefficients: differences annihilate the polynomials below their
// order on any abscissae, and on uniform ones reduce to the plain stencils.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/fillets/KrxGapPatchFairing.h"

namespace {

TEST(GapPatchFairing, ThirdDifferencesAnnihilateQuadratics) {
    const double grids[][4] = {{0, 1, 2, 3}, {0, 0.1, 0.5, 0.6}, {-1, 0.2, 0.3, 2.5}};
    for (const auto& x : grids) {
        double k[4];
        ThirdDifferenceCoefficients(x, 0.7, k);
        for (int p = 0; p <= 2; ++p) {
            double s = 0.0, scale = 0.0;
            for (int i = 0; i < 4; ++i) {
                s += k[i] * std::pow(x[i], p);
                scale += std::fabs(k[i] * std::pow(x[i], p));
            }
            EXPECT_NEAR(s, 0.0, 1e-12 * scale) << p;
        }
        double cubic = 0.0;
        for (int i = 0; i < 4; ++i) {
            cubic += k[i] * x[i] * x[i] * x[i];
        }
        EXPECT_GT(std::fabs(cubic), 0.0);
    }
    // Uniform spacing h and w = F h^3: F (-1, 3, -3, 1).
    const double h = 0.25, F = 1.7, u[4] = {0, h, 2 * h, 3 * h};
    double k[4];
    ThirdDifferenceCoefficients(u, F * h * h * h, k);
    const double want[4] = {-F, 3 * F, -3 * F, F};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(k[i], want[i], 1e-12);
    }
}

TEST(GapPatchFairing, MixedDifferencesAreSecondTimesFirstDifferences) {
    const double f[2] = {0.2, 0.45}, s[3] = {0.0, 0.3, 0.4};
    double a[6], b[6];
    MixedDifferenceCoefficients(f, s, 0.9, a);
    MixedDifferenceCoefficientsInterleaved(f, s, 0.9, b);
    // Applied to g(x, y) = x y^2 (x along the first difference): the second
    // difference of y^2 is constant, the first difference of x is 1.
    auto apply = [&](const double* k, bool interleaved) {
        double sum = 0.0;
        for (int side = 0; side < 2; ++side) {
            for (int m = 0; m < 3; ++m) {
                const double coef = interleaved ? k[2 * m + side] : k[3 * side + m];
                sum += coef * f[side] * s[m] * s[m];
            }
        }
        return sum;
    };
    EXPECT_NEAR(apply(a, false), apply(b, true), 1e-12);
    // Annihilates functions linear in y or constant in x.
    double lin = 0.0, flat = 0.0;
    for (int side = 0; side < 2; ++side) {
        for (int m = 0; m < 3; ++m) {
            lin += a[3 * side + m] * f[side] * (2.0 + 3.0 * s[m]);
            flat += a[3 * side + m] * s[m] * s[m];
        }
    }
    EXPECT_NEAR(lin, 0.0, 1e-12);
    EXPECT_NEAR(flat, 0.0, 1e-12);
    // Uniform: sqrt(3) F times (-1, 2, -1) with t = 2 sqrt(3) F hu hv^2.
    const double h = 0.1, F = 2.0, fu[2] = {0, h}, sv[3] = {0, h, 2 * h};
    double c[6];
    MixedDifferenceCoefficients(fu, sv, std::sqrt(3.0) * F * h * h * h, c);
    const double r3 = std::sqrt(3.0) * F;
    const double want[6] = {-r3, 2 * r3, -r3, r3, -2 * r3, r3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(c[i], want[i], 1e-12);
    }
}

}  // namespace
