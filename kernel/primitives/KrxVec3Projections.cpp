/*
 * Computes projection coefficients, strips a component from a vector and finds a point on the
 * crease of two planes, all on raw three-double arrays. Dot3 supplies the squared lengths that the
 * functions test before dividing, so near-zero vectors and parallel normals leave on a separate
 * path. Nothing is stored between calls.
 */
#include "kernel/primitives/KrxVec3Projections.h"

#include <cmath>

#include "framework/HevKrException.h"

namespace {
double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

double Vec3ProjectionCoefficient(const double* a, const double* b) {
    const double bb = Dot3(b, b);
    // The negated comparison also refuses a NaN squared length, which bb <= 1e-24 would let
    // through.
    if (!(bb > 1e-24)) {
        throw HevKrException();
    }
    return Dot3(a, b) / bb;
}

bool Vec3TryProjectionCoefficient(const double* a, const double* b, double* out) {
    const double bb = Dot3(b, b);
    if (!(bb >= 1e-24)) {
        return false;
    }
    *out = Dot3(a, b) / bb;
    return true;
}

bool Vec3ProjectOutInPlace(double* v, const double* t) {
    const double tt = Dot3(t, t);
    if (!(tt >= 1e-24)) {
        return false;
    }
    const double k = Dot3(v, t) / tt;
    for (int i = 0; i < 3; ++i) {
        v[i] -= k * t[i];
    }
    return true;
}

bool TangentPlanesCreasePoint(const double* p1, const double* n1, const double* p2, const double* n2, double* x) {
    const double d[3] = {n1[1] * n2[2] - n1[2] * n2[1], n1[2] * n2[0] - n1[0] * n2[2],
                         n1[0] * n2[1] - n1[1] * n2[0]};
    const double dd = Dot3(d, d);
    const double scale = Dot3(n1, n1) * Dot3(n2, n2);
    // dd equals scale times the squared sine of the angle between the normals, so the test does
    // not depend on their lengths.
    if (!(dd > 1e-24 * scale)) {
        const double diff[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
        if (std::fabs(Dot3(n1, diff)) <= 1e-12) {
            for (int i = 0; i < 3; ++i) {
                x[i] = (p1[i] + p2[i]) / 2;
            }
            return true;
        }
        return false;
    }
    // A point of the line: the combination of the normals on both planes.
    const double h1 = Dot3(n1, p1), h2 = Dot3(n2, p2);
    const double n11 = Dot3(n1, n1), n22 = Dot3(n2, n2), n12 = Dot3(n1, n2);
    // Solves n1.x = h1 and n2.x = h2 for x = c1 n1 + c2 n2; dd is also the determinant n11 n22 -
    // n12^2.
    const double c1 = (h1 * n22 - h2 * n12) / dd, c2 = (h2 * n11 - h1 * n12) / dd;
    double l0[3], u[3];
    const double len = std::sqrt(dd);
    for (int i = 0; i < 3; ++i) {
        l0[i] = c1 * n1[i] + c2 * n2[i];
        u[i] = d[i] / len;
    }
    auto foot = [&](const double* p, double* a, double* dist) {
        const double q[3] = {p[0] - l0[0], p[1] - l0[1], p[2] - l0[2]};
        *a = Dot3(q, u);
        const double r[3] = {q[0] - *a * u[0], q[1] - *a * u[1], q[2] - *a * u[2]};
        *dist = std::sqrt(Dot3(r, r));
    };
    double a1, a2, d1, d2;
    foot(p1, &a1, &d1);
    foot(p2, &a2, &d2);
    // Each foot is weighted by the other point's distance, so the result leans towards the closer
    // point: a1 = 0, d1 = 1, a2 = 4, d2 = 3 gives 4 / 4 = 1. The midpoint branch avoids 0 / 0.
    const double at = (d1 < 1e-12 && d2 < 1e-12) ? (a1 + a2) / 2 : (a1 * d2 + a2 * d1) / (d1 + d2);
    for (int i = 0; i < 3; ++i) {
        x[i] = l0[i] + at * u[i];
    }
    return true;
}
