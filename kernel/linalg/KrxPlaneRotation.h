// Plane (Givens) rotations of the banded factorisations: the row
// accumulation of the banded least-squares factor and the damped copies
// built from it rotate incoming rows into the stored factor rows with them.
// Internal to the matrix sources.
#pragma once

#include <cmath>

namespace KrxPlaneRotation {

// std::hypot(a, b) to the last bit, without the library call in the range
// every factorisation lives in. Where neither value is huge nor the smaller
// one tiny or negligible, the library's own steps are taken here one by one
// (the rounded square root of the sum of squares, then one correction from
// the exact error of that sum, all in plain double operations, no fused
// multiply-add); everything else (huge, tiny or negligible values,
// infinities, NaN) goes to std::hypot itself. The range limits are the
// library's, so a pair computed here is one the library computes the same way.
inline double Hypot(double a, double b) {
    double ax = std::fabs(a);
    double ay = std::fabs(b);
    if (ay > ax) {
        const double t = ax;
        ax = ay;
        ay = t;
    }
    if (!(ax <= 0x1p+511) || !(ay >= 0x1p-459) || ay <= ax * 0x1p-54) {
        return std::hypot(a, b);
    }
    double h = std::sqrt(ax * ax + ay * ay);
    double t1;
    double t2;
    if (h <= 2.0 * ay) {
        const double delta = h - ay;
        t1 = ax * (2.0 * delta - ax);
        t2 = (delta - 2.0 * (ax - ay)) * delta;
    } else {
        const double delta = h - ax;
        t1 = 2.0 * delta * (ax - 2.0 * ay);
        t2 = (4.0 * delta - ay) * ay + delta * delta;
    }
    h -= (t1 + t2) / (2.0 * h);
    return h;
}

// Rotation that zeroes b against a: c a + s b = r, -s a + c b = 0.
inline void Make(double a, double b, double& c, double& s) {
    const double r = Hypot(a, b);
    c = a / r;
    s = b / r;
}

// (u, v) := (c u + s v, -s u + c v) entry by entry over count values.
inline void Apply(double* u, double* v, int count, double c, double s) {
    for (int q = 0; q < count; ++q) {
        const double a = u[q];
        const double b = v[q];
        u[q] = c * a + s * b;
        v[q] = -s * a + c * b;
    }
}

// Rotates an incoming row into a stored factor row whose diagonal is its
// first band value: the band parts (count values from that column on), the
// dense tails (w values) and the further values (k values: right-hand sides,
// coupling entries) turn together, and the incoming entry at the diagonal
// becomes exactly 0.
inline void IntoFactorRow(double* row, double* incoming, int count, double* rowTail,
                          double* incomingTail, int w, double* rowRest, double* incomingRest,
                          int k) {
    double c;
    double s;
    Make(row[0], incoming[0], c, s);
    Apply(row, incoming, count, c, s);
    incoming[0] = 0.0;
    if (w > 0) {
        Apply(rowTail, incomingTail, w, c, s);
    }
    Apply(rowRest, incomingRest, k, c, s);
}

}  // namespace KrxPlaneRotation
