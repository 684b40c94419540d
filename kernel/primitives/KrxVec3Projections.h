// Projections of plain three-double vectors that the fillet sections and
// their start values use: least-squares coefficients, removal of a
// component, and the crease point of two tangent planes.
#pragma once

// (a . b) / (b . b); throws HevKrException when b . b <= 1e-24.
double Vec3ProjectionCoefficient(const double* a, const double* b);
// The same into out; false, out untouched, when |b|^2 < 1e-24.
bool Vec3TryProjectionCoefficient(const double* a, const double* b, double* out);
// v -= ((v . t) / |t|^2) t; false, v unchanged, when |t|^2 < 1e-24.
bool Vec3ProjectOutInPlace(double* v, const double* t);
// A point X on the crease of the plane through P1 with normal N1 and the
// plane through P2 with normal N2: along the line at (a1 d2 + a2 d1) /
// (d1 + d2), a1, a2 the positions of the feet of P1 and P2 on the line and
// d1, d2 their distances from it (the middle of the feet when both are
// below 1e-12). Parallel planes: (P1 + P2) / 2 when they coincide
// (|N1 . (P1 - P2)| <= 1e-12), otherwise false.
bool TangentPlanesCreasePoint(const double* p1, const double* n1, const double* p2, const double* n2, double* x);
