/*
 * Solves a cubic by shifting out its square term and choosing a cube root, hyperbolic or
 * trigonometric formula from the sign of p and the size of z, with tolerances that merge nearly
 * equal roots.
 */
#include "kernel/queries/KrxMonicCubic.h"

#include <algorithm>
#include <cmath>

int KrxSolveMonicCubic(double a, double b, double c, double* r1, double* r2, double* r3) {
    // x = y + s gives y^3 + p y + q = 0.
    const double s = -c / 3.0;
    const double p = b - c * c / 3.0;
    const double q = 2.0 * c * c * c / 27.0 - b * c / 3.0 + a;
    const double m = -q;
    // Rounding noise to expect in q, scaled by its largest term; a smaller m counts as zero.
    const double tau = (std::max({std::fabs(b * c / 3.0), std::fabs(2.0 * c * c * c / 27.0), std::fabs(a)}) + 1e-15) *
                       1e-15;
    auto cubic = [&](double x) { return ((x + c) * x + b) * x + a; };
    if (std::fabs(p) < (std::max(c * c / 3.0, std::fabs(b)) + 1e-10) * 1e-15) {
        if (m < -tau) {
            *r1 = s - std::cbrt(-m);
            return 1;
        }
        if (m > tau) {
            *r1 = std::cbrt(m) + s;
            return 1;
        }
        *r1 = *r2 = *r3 = s;
        return 3;
    }
    const double rho = 2.0 * std::sqrt(std::fabs(p) / 3.0);
    // With y = rho w the equation becomes 4w^3 + 3w = z for p > 0 and 4w^3 - 3w = z for p < 0, the
    // triple-angle forms of sinh and of cos or cosh.
    const double z = 4.0 * m / (rho * rho * rho);
    if (p > 0.0) {
        *r1 = z >= 0.0 ? s + rho * std::sinh(std::log(std::sqrt(z * z + 1.0) + z) / 3.0)
                       : s - rho * std::sinh(std::log(std::sqrt(z * z + 1.0) - z) / 3.0);
        return 1;
    }
    if (std::fabs(z) < 1.0) {
        // third lies between 0 and pi/3, which puts the roots in ascending order. For x^3 - x, z =
        // 0 and third = pi/6, giving -1, 0, 1.
        const double third = std::acos(z) / 3.0;
        const double twoPiThirds = 2.0943951023931953;
        *r1 = rho * std::cos(third + twoPiThirds) + s;
        *r2 = rho * std::cos(twoPiThirds - third) + s;
        *r3 = rho * std::cos(third) + s;
        return 3;
    }
    if (z <= -1.0) {
        if (m > -tau || z + 1.0 > -1e-10) {
            // At the double-root limit.
            const double v = s + 0.5 * rho;
            if (cubic(v) < tau) {
                *r1 = s - rho;
                *r2 = *r3 = v;
                return 3;
            }
            if (m > -tau) {
                *r1 = s - rho;
                return 1;
            }
        }
        *r1 = s - rho * std::cosh(std::log(std::sqrt(z * z - 1.0) - z) / 3.0);
        return 1;
    }
    // z >= 1 (or not a number: the root is then not a number either).
    if (m < tau || z - 1.0 < 1e-10) {
        const double v = s - 0.5 * rho;
        const double w = s + rho;
        if (cubic(v) > -tau) {
            *r1 = *r2 = v;
            *r3 = w;
            return 3;
        }
        if (m < tau) {
            *r1 = w;
            return 1;
        }
    }
    *r1 = s + rho * std::cosh(std::log(std::sqrt(z * z - 1.0) + z) / 3.0);
    return 1;
}
