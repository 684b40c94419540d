// Plane (Givens) rotations of the banded factorisations: the row
// accumulation of the banded least-squares factor and the damped copies
// built from it rotate incoming rows into the stored factor rows with them.
// Internal to the matrix sources.
#pragma once

#include <cmath>

namespace KrxPlaneRotation {

// Rotation that zeroes b against a: c a + s b = r, -s a + c b = 0.
inline void Make(double a, double b, double& c, double& s) {
    const double r = std::hypot(a, b);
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
