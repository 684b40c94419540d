// Free functions on raw arrays of three doubles (x, y, z). The numeric code
// keeps points and vectors inside larger buffers (control nets, evaluation
// results, Jacobian columns) and computes on them in place with these, without
// wrapping them in value types.
//
// Conventions: inputs are read-only; functions named InPlace, and Normalize,
// Negate, SetLength and Rotate, change their first argument; outputs come
// last. Nothing allocates. Degenerate input gives false (bool functions) or
// HevKrException (the few throwing ones); the hot paths use the bool forms.
#pragma once

#include <cmath>

#include "framework/HevKrException.h"

// ---------------------------------------------------------------------------
// Copying and filling

inline void Vec3Set(double x, double y, double z, double* out) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline void Vec3Fill(double s, double* out) {
    out[0] = s;
    out[1] = s;
    out[2] = s;
}

inline void Vec3Copy(const double* a, double* out) {
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

inline void Vec3Swap(double* a, double* b) {
    for (int i = 0; i < 3; ++i) {
        const double t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

inline void Vec3Negate(double* a) {
    a[0] = -a[0];
    a[1] = -a[1];
    a[2] = -a[2];
}

inline void Vec3NegateTo(const double* a, double* out) {
    out[0] = -a[0];
    out[1] = -a[1];
    out[2] = -a[2];
}

// ---------------------------------------------------------------------------
// Sums and linear combinations

inline void Vec3Add(const double* p, const double* q, double* out) {
    out[0] = p[0] + q[0];
    out[1] = p[1] + q[1];
    out[2] = p[2] + q[2];
}

inline void Vec3AddInPlace(double* p, const double* q) {
    p[0] += q[0];
    p[1] += q[1];
    p[2] += q[2];
}

inline void Vec3Sum(const double* a, const double* b, const double* c, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + b[i] + c[i];
    }
}

inline void Vec3Sum(const double* a, const double* b, const double* c, const double* d, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + b[i] + c[i] + d[i];
    }
}

inline void Vec3Sum(const double* a, const double* b, const double* c, const double* d, const double* e,
                    double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + b[i] + c[i] + d[i] + e[i];
    }
}

inline void Vec3AddSumInPlace(double* p, const double* a, const double* b) {
    for (int i = 0; i < 3; ++i) {
        p[i] += a[i] + b[i];
    }
}

inline void Vec3AddSumInPlace(double* p, const double* a, const double* b, const double* c) {
    for (int i = 0; i < 3; ++i) {
        p[i] += a[i] + b[i] + c[i];
    }
}

inline void Vec3AddSumInPlace(double* p, const double* a, const double* b, const double* c, const double* d) {
    for (int i = 0; i < 3; ++i) {
        p[i] += a[i] + b[i] + c[i] + d[i];
    }
}

inline void Vec3Subtract(const double* p, const double* q, double* out) {
    out[0] = p[0] - q[0];
    out[1] = p[1] - q[1];
    out[2] = p[2] - q[2];
}

inline void Vec3SubtractInPlace(double* p, const double* q) {
    p[0] -= q[0];
    p[1] -= q[1];
    p[2] -= q[2];
}

inline void Vec3ScaledDifference(const double* p, const double* q, double s, double* out) {
    out[0] = s * (p[0] - q[0]);
    out[1] = s * (p[1] - q[1]);
    out[2] = s * (p[2] - q[2]);
}

inline void Vec3Scale(double s, const double* v, double* out) {
    out[0] = s * v[0];
    out[1] = s * v[1];
    out[2] = s * v[2];
}

inline void Vec3Scale(const double* v, double s, double* out) { Vec3Scale(s, v, out); }

inline void Vec3ScaleInPlace(double* v, double s) {
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}

// Division refuses divisors below 1e-15 in absolute value; nothing is written then.
inline void Vec3Divide(const double* v, double s, double* out) {
    if (std::fabs(s) < 1e-15) {
        throw HevKrException();
    }
    out[0] = v[0] / s;
    out[1] = v[1] / s;
    out[2] = v[2] / s;
}

inline void Vec3DivideInPlace(double* v, double s) { Vec3Divide(v, s, v); }

inline void Vec3AddScaled(const double* p, double s, const double* v, double* out) {
    out[0] = p[0] + s * v[0];
    out[1] = p[1] + s * v[1];
    out[2] = p[2] + s * v[2];
}

inline void Vec3AddScaledInPlace(double* p, double s, const double* v) {
    p[0] += s * v[0];
    p[1] += s * v[1];
    p[2] += s * v[2];
}

inline void Vec3SubtractScaledInPlace(double* p, double s, const double* v) {
    p[0] -= s * v[0];
    p[1] -= s * v[1];
    p[2] -= s * v[2];
}

inline void Vec3Combine2(double a, const double* u, double b, const double* v, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a * u[i] + b * v[i];
    }
}

inline void Vec3Combine3(double a, const double* u, double b, const double* v, double c, const double* w,
                         double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a * u[i] + b * v[i] + c * w[i];
    }
}

inline void Vec3Combine4(double a, const double* u, double b, const double* v, double c, const double* w,
                         double d, const double* x, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a * u[i] + b * v[i] + c * w[i] + d * x[i];
    }
}

inline void Vec3Combine5(double a, const double* u, double b, const double* v, double c, const double* w,
                         double d, const double* x, double e, const double* y, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a * u[i] + b * v[i] + c * w[i] + d * x[i] + e * y[i];
    }
}

inline void Vec3AddCombine2InPlace(double* p, double a, const double* u, double b, const double* v) {
    for (int i = 0; i < 3; ++i) {
        p[i] += a * u[i] + b * v[i];
    }
}

inline void Vec3AddCombine3InPlace(double* p, double a, const double* u, double b, const double* v, double c,
                                   const double* w) {
    for (int i = 0; i < 3; ++i) {
        p[i] += a * u[i] + b * v[i] + c * w[i];
    }
}

inline void Vec3MidPoint(const double* p, const double* q, double* out) {
    out[0] = 0.5 * (p[0] + q[0]);
    out[1] = 0.5 * (p[1] + q[1]);
    out[2] = 0.5 * (p[2] + q[2]);
}

inline void Vec3Lerp(const double* p, double t, const double* q, double* out) {
    const double s = 1.0 - t;
    out[0] = s * p[0] + t * q[0];
    out[1] = s * p[1] + t * q[1];
    out[2] = s * p[2] + t * q[2];
}

// ---------------------------------------------------------------------------
// Products and measures

inline double Vec3Dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline double Vec3DotDifference(const double* n, const double* p, const double* q) {
    return n[0] * (p[0] - q[0]) + n[1] * (p[1] - q[1]) + n[2] * (p[2] - q[2]);
}

// out may be one of the inputs.
inline void Vec3Cross(const double* u, const double* v, double* out) {
    const double x = u[1] * v[2] - u[2] * v[1];
    const double y = u[2] * v[0] - u[0] * v[2];
    const double z = u[0] * v[1] - u[1] * v[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline double Vec3TripleProduct(const double* a, const double* b, const double* c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

inline void Vec3TripleCross(const double* a, const double* b, const double* c, double* out) {
    const double ac = Vec3Dot(a, c);
    const double ab = Vec3Dot(a, b);
    for (int i = 0; i < 3; ++i) {
        out[i] = ac * b[i] - ab * c[i];
    }
}

inline void Vec3TripleCrossCoefficients(const double* a, const double* b, const double* c, double* out) {
    out[0] = Vec3Dot(a, c);
    out[1] = -Vec3Dot(a, b);
}

inline double Vec3SquaredLength(const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

inline double Vec3Length(const double* v) { return std::sqrt(Vec3SquaredLength(v)); }

inline double Vec3SquaredDistance(const double* p, const double* q) {
    const double dx = p[0] - q[0];
    const double dy = p[1] - q[1];
    const double dz = p[2] - q[2];
    return dx * dx + dy * dy + dz * dz;
}

inline double Vec3Distance(const double* p, const double* q) { return std::sqrt(Vec3SquaredDistance(p, q)); }

inline double Vec3Angle(const double* u, const double* v) {
    if (Vec3SquaredLength(u) == 0.0 || Vec3SquaredLength(v) == 0.0) {
        return 0.0;
    }
    double c[3];
    Vec3Cross(u, v, c);
    return std::atan2(Vec3Length(c), Vec3Dot(u, v));
}

// ---------------------------------------------------------------------------
// Normalising

inline bool Vec3Normalize(double* v) {
    const double len = Vec3Length(v);
    if (len < 1e-12) {
        return false;
    }
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
    return true;
}

inline bool Vec3Unit(const double* v, double* out) {
    const double len = Vec3Length(v);
    if (len < 1e-12) {
        return false;
    }
    out[0] = v[0] / len;
    out[1] = v[1] / len;
    out[2] = v[2] / len;
    return true;
}

// On false, out keeps the raw cross product.
inline bool Vec3UnitCross(const double* u, const double* v, double* out) {
    Vec3Cross(u, v, out);
    return Vec3Normalize(out);
}

inline bool Vec3SetLength(double* v, double length) {
    const double len = Vec3Length(v);
    if (len < 1e-12) {
        return false;
    }
    const double f = length / len;
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
    return true;
}

inline bool Vec3UnitDifference(const double* p, const double* q, double* out) {
    Vec3Subtract(p, q, out);
    return Vec3Normalize(out);
}

inline bool Vec3NormalizedDifference(const double* p, const double* q, double* out) {
    Vec3Subtract(p, q, out);
    const double sq = Vec3SquaredLength(out);
    if (sq == 0.0) {
        return false;
    }
    Vec3ScaleInPlace(out, 1.0 / std::sqrt(sq));
    return true;
}

// ---------------------------------------------------------------------------
// Projections and parameters

inline bool Vec3Reject(const double* p, const double* d, double* out) {
    const double dd = Vec3SquaredLength(d);
    if (dd < 1e-24) {
        return false;
    }
    const double f = Vec3Dot(p, d) / dd;
    out[0] = p[0] - f * d[0];
    out[1] = p[1] - f * d[1];
    out[2] = p[2] - f * d[2];
    return true;
}

inline bool Vec3RejectInPlace(double* p, const double* d) { return Vec3Reject(p, d, p); }

// u must be of unit length; nothing tests it.
inline void Vec3RemoveUnitComponent(const double* v, const double* u, double* out) {
    const double f = Vec3Dot(u, v);
    out[0] = v[0] - f * u[0];
    out[1] = v[1] - f * u[1];
    out[2] = v[2] - f * u[2];
}

inline void Vec3RemoveUnitComponentInPlace(double* v, const double* u) { Vec3RemoveUnitComponent(v, u, v); }

// Projection of p onto the plane through o with the unit normal n.
inline void Vec3ProjectOntoPlaneInPlace(double* p, const double* o, const double* n) {
    const double f = Vec3DotDifference(n, p, o);
    Vec3SubtractScaledInPlace(p, f, n);
}

inline double Vec3ProjectionParameter(const double* p, const double* d) {
    const double dd = Vec3SquaredLength(d);
    if (!(dd > 1e-24)) {
        throw HevKrException();
    }
    return Vec3Dot(p, d) / dd;
}

inline bool Vec3TryProjectionParameter(const double* p, const double* d, double& out) {
    const double dd = Vec3SquaredLength(d);
    if (dd < 1e-24) {
        return false;
    }
    out = Vec3Dot(p, d) / dd;
    return true;
}

// p is the vector from a line's point to a plane's point, n the plane normal,
// d the line direction: the line parameter of the meeting point.
inline double Vec3LinePlaneParameter(const double* p, const double* n, const double* d) {
    const double nd = Vec3Dot(n, d);
    if (!(std::fabs(nd) > 1e-12)) {
        throw HevKrException();
    }
    return Vec3Dot(n, p) / nd;
}

inline bool Vec3TryLinePlaneParameter(const double* p, const double* n, const double* d, double& out) {
    const double nd = Vec3Dot(n, d);
    if (std::fabs(nd) < 1e-12) {
        return false;
    }
    out = Vec3Dot(n, p) / nd;
    return true;
}

// Moves p along d onto the plane through the origin with normal n.
inline bool Vec3MoveAlongToPlane(const double* p, const double* n, const double* d, double* out) {
    const double nd = Vec3Dot(n, d);
    if (std::fabs(nd) < 1e-12) {
        return false;
    }
    const double t = -Vec3Dot(p, n) / nd;
    Vec3AddScaled(p, t, d, out);
    return true;
}

inline bool Vec3MoveAlongToPlaneInPlace(double* p, const double* n, const double* d) {
    return Vec3MoveAlongToPlane(p, n, d, p);
}

// ---------------------------------------------------------------------------
// Tests. These array tests are stricter than the vector class's relations: a
// zero array is parallel to nothing here.

inline bool Vec3IsParallel(const double* u, const double* v) {
    double c[3];
    Vec3Cross(u, v, c);
    return Vec3Length(u) * 1e-15 * Vec3Length(v) > Vec3Length(c);
}

inline bool Vec3IsPerpendicular(const double* u, const double* v) {
    const double uu = Vec3SquaredLength(u);
    const double vv = Vec3SquaredLength(v);
    if (uu < 1e-24 || vv < 1e-24 || uu < 1e-24 * vv || vv < 1e-24 * uu) {
        return true;
    }
    const double d = Vec3Dot(u, v);
    return d * d < 1e-15 * uu * vv;
}

inline bool Vec3AreBothPerpendicular(const double* a, const double* b, const double* n) {
    return Vec3IsPerpendicular(a, n) && Vec3IsPerpendicular(b, n);
}

inline bool Vec3AreCoplanar(const double* a, const double* b, const double* c) {
    const double product = Vec3SquaredLength(a) * Vec3SquaredLength(b) * Vec3SquaredLength(c);
    if (product == 0.0) {
        return true;
    }
    const double t = Vec3TripleProduct(a, b, c);
    return t * t < 1e-24 * product;
}

// ---------------------------------------------------------------------------
// Solvers, frames, rotation and output

// Coefficients with a = out[0]·b + out[1]·c + out[2]·d; false when the basis
// is (nearly) flat.
bool Vec3SolveBasis3(const double* a, const double* b, const double* c, const double* d, double* out);
// Only the coefficients of c and d, into out[0] and out[1].
bool Vec3SolveBasis3Last2(const double* a, const double* b, const double* c, const double* d, double* out);
// Dual basis; any output may be null.
bool Vec3ReciprocalBasis(const double* a, const double* b, const double* c, double* outA, double* outB,
                         double* outC);
// Least-squares (s, t) with p ≈ s·u + t·v, into out[0], out[1].
bool Vec3SolveLeastSquares2(const double* p, const double* u, const double* v, double* out);
// out1·p and out2·p give the least-squares coefficients of any p.
bool Vec3PseudoInverse2(const double* u, const double* v, double* out1, double* out2);
// (s, t) of the unit vector s·u + t·v perpendicular to a·u + b·v, into out.
bool Vec3InPlanePerpendicular(double a, const double* u, double b, const double* v, double* out);
// A point on both planes: through p1 with unit normal n, through p2 with normal d.
bool Vec3PlanePairPoint(const double* p1, const double* n, const double* p2, const double* d, double* out);
// Completes n to the right-handed orthonormal frame (out1, out2, n/|n|).
bool Vec3OrthonormalPair(const double* n, double* out1, double* out2);
// The same for a unit n, without normalising or testing it.
void Vec3OrthonormalPairOfUnit(const double* n, double* out1, double* out2);

// Rotates v about the unit axis k by the angle with the given sine and cosine.
inline void Vec3Rotate(double* v, const double* k, double sinAngle, double cosAngle) {
    const double c = Vec3Dot(k, v);
    double kv[3];
    Vec3Cross(k, v, kv);
    for (int i = 0; i < 3; ++i) {
        v[i] = kv[i] * sinAngle + (v[i] - c * k[i]) * cosAngle + c * k[i];
    }
}

// "\n  %12f  %12f  %12f  %s" to standard output.
void Vec3Print(const double* a, const char* label);
