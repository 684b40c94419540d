// Point-triple vector and the raw-triple arithmetic.
#include "kernel/linalg/KrxP3DVector.h"

#include <cmath>
#include <cstdio>

#include "framework/HevKrNumberText.h"

KrxP3DVector KrxP3DVector::operator+(const KrxP3DVector& w) const {
    return KrxP3DVector(x + w.x, y + w.y, z + w.z);
}
KrxP3DVector KrxP3DVector::operator+(const double* t) const {
    return KrxP3DVector(x + t[0], y + t[1], z + t[2]);
}
KrxP3DVector KrxP3DVector::operator-(const KrxP3DVector& w) const {
    return KrxP3DVector(x - w.x, y - w.y, z - w.z);
}
KrxP3DVector KrxP3DVector::operator-(const double* t) const {
    return KrxP3DVector(x - t[0], y - t[1], z - t[2]);
}
KrxP3DVector KrxP3DVector::operator-() const { return KrxP3DVector(-x, -y, -z); }
KrxP3DVector KrxP3DVector::operator*(double s) const { return KrxP3DVector(x * s, y * s, z * s); }
// A zero divisor gives the zero vector here; the compound form below makes no such test.
KrxP3DVector KrxP3DVector::operator/(double s) const {
    if (s == 0.0) {
        return KrxP3DVector(0.0, 0.0, 0.0);
    }
    return KrxP3DVector(x / s, y / s, z / s);
}
double KrxP3DVector::operator*(const KrxP3DVector& w) const { return x * w.x + y * w.y + z * w.z; }
double KrxP3DVector::operator*(const double* t) const { return x * t[0] + y * t[1] + z * t[2]; }
KrxP3DVector KrxP3DVector::operator^(const KrxP3DVector& w) const { return *this ^ w.GetData(); }
// Cross product: (1, 0, 0) ^ (0, 1, 0) is (0, 0, 1). In C++ ^ binds more loosely than +, * and ==,
// so an expression that mixes them needs parentheses around the product.
KrxP3DVector KrxP3DVector::operator^(const double* t) const {
    return KrxP3DVector(y * t[2] - z * t[1], z * t[0] - x * t[2], x * t[1] - y * t[0]);
}
KrxP3DVector& KrxP3DVector::operator+=(const KrxP3DVector& w) { return *this += w.GetData(); }
KrxP3DVector& KrxP3DVector::operator+=(const double* t) {
    // All three values are read before the first write, so t may point into this vector.
    const double a = t[0], b = t[1], c = t[2];
    x += a;
    y += b;
    z += c;
    return *this;
}
KrxP3DVector& KrxP3DVector::operator-=(const KrxP3DVector& w) { return *this -= w.GetData(); }
KrxP3DVector& KrxP3DVector::operator-=(const double* t) {
    const double a = t[0], b = t[1], c = t[2];
    x -= a;
    y -= b;
    z -= c;
    return *this;
}
KrxP3DVector& KrxP3DVector::operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}
KrxP3DVector& KrxP3DVector::operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

// The result is stored here and also returned as a copy, as in the other Set methods below. A
// further call on the returned value therefore does not change this vector.
KrxP3DVector KrxP3DVector::SetSum(const double* a, const double* b) {
    KrxTripleSum(a, b, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetSum(const double* a, const double* b, const double* c) {
    KrxTripleSum(a, b, c, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetSum(const double* a, const double* b, const double* c,
                                  const double* d) {
    KrxTripleSum(a, b, c, d, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetSum(const double* a, const double* b, const double* c,
                                  const double* d, const double* e) {
    KrxTripleSum(a, b, c, d, e, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetDifference(const double* a, const double* b) {
    KrxTripleSubtract(a, b, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetCross(const double* a, const double* b) {
    KrxTripleCross(a, b, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetScaled(double s, const double* t) {
    KrxTripleScale(s, t, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetScaled(const double* t, double s) { return SetScaled(s, t); }
KrxP3DVector KrxP3DVector::SetQuotient(const double* t, double s) {
    KrxTripleDivide(t, s, GetData());
    return *this;
}
KrxP3DVector KrxP3DVector::SetNegated(const double* t) {
    KrxTripleNegate(t, GetData());
    return *this;
}
// A vector of length 0 is passed on unchanged instead of being divided by 0. The length comes from
// squares, so components around 1e-200 underflow and count as 0 too.
KrxP3DVector KrxP3DVector::SetNormalized(const double* t) {
    const double l = KrxTripleLength(t);
    if (l == 0.0) {
        Set(t);
    } else {
        KrxTripleDivide(t, l, GetData());
    }
    return *this;
}
// A negative s reverses the direction: (0, 3, 4) with s = -10 has l = 5, factor -2, and gives (0,
// -6, -8). A zero-length t stays as it is whatever s is.
KrxP3DVector KrxP3DVector::SetLength(const double* t, double s) {
    const double l = KrxTripleLength(t);
    if (l == 0.0) {
        Set(t);
    } else {
        KrxTripleScale(s / l, t, GetData());
    }
    return *this;
}

KrxP3DVector operator*(double s, const KrxP3DVector& w) { return w * s; }
double operator*(const double* t, const KrxP3DVector& w) { return w * t; }
KrxP3DVector operator+(const double* t, const KrxP3DVector& w) {
    return KrxP3DVector(t[0] + w.x, t[1] + w.y, t[2] + w.z);
}
KrxP3DVector operator-(const double* t, const KrxP3DVector& w) {
    return KrxP3DVector(t[0] - w.x, t[1] - w.y, t[2] - w.z);
}
KrxP3DVector operator^(const double* t, const KrxP3DVector& w) {
    KrxP3DVector out;
    KrxTripleCross(t, w.GetData(), out.GetData());
    return out;
}
// Adds to the three doubles that t points at; the pointer itself does not move.
double* operator+=(double* t, const KrxP3DVector& w) {
    KrxTripleAddTo(t, w.GetData());
    return t;
}
double* operator-=(double* t, const KrxP3DVector& w) {
    KrxTripleSubtractFrom(t, w.GetData());
    return t;
}

// ---------------------------------------------------------------- triples

void KrxTripleSum(const double* a, const double* b, double* out) {
    // The sums are complete before out is written, so out may overlap the inputs. KrxTripleAddTo
    // depends on this when it passes a as both input and output.
    const double x = a[0] + b[0], y = a[1] + b[1], z = a[2] + b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
void KrxTripleSum(const double* a, const double* b, const double* c, double* out) {
    const double x = a[0] + b[0] + c[0], y = a[1] + b[1] + c[1], z = a[2] + b[2] + c[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
void KrxTripleSum(const double* a, const double* b, const double* c, const double* d, double* out) {
    const double x = a[0] + b[0] + c[0] + d[0];
    const double y = a[1] + b[1] + c[1] + d[1];
    const double z = a[2] + b[2] + c[2] + d[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
void KrxTripleSum(const double* a, const double* b, const double* c, const double* d,
                  const double* e, double* out) {
    const double x = a[0] + b[0] + c[0] + d[0] + e[0];
    const double y = a[1] + b[1] + c[1] + d[1] + e[1];
    const double z = a[2] + b[2] + c[2] + d[2] + e[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
void KrxTripleAddTo(double* a, const double* b) { KrxTripleSum(a, b, a); }
void KrxTripleAddTo(double* a, const double* b, const double* c) { KrxTripleSum(a, b, c, a); }
void KrxTripleAddTo(double* a, const double* b, const double* c, const double* d) {
    KrxTripleSum(a, b, c, d, a);
}
void KrxTripleAddTo(double* a, const double* b, const double* c, const double* d, const double* e) {
    KrxTripleSum(a, b, c, d, e, a);
}
void KrxTripleSubtract(const double* a, const double* b, double* out) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
void KrxTripleSubtractFrom(double* a, const double* b) { KrxTripleSubtract(a, b, a); }
// Each component depends only on its own input, so out may be a itself, as the in-place form
// requires. An out shifted by one or two entries against a would read values already overwritten.
void KrxTripleScale(double s, const double* a, double* out) {
    out[0] = s * a[0];
    out[1] = s * a[1];
    out[2] = s * a[2];
}
void KrxTripleScale(const double* a, double s, double* out) { KrxTripleScale(s, a, out); }
void KrxTripleScaleInPlace(double* a, double s) { KrxTripleScale(s, a, a); }
// There is no test of s: a zero divisor yields infinities or NaN, so callers that can meet one
// have to check first.
void KrxTripleDivide(const double* a, double s, double* out) {
    out[0] = a[0] / s;
    out[1] = a[1] / s;
    out[2] = a[2] / s;
}
void KrxTripleDivideInPlace(double* a, double s) { KrxTripleDivide(a, s, a); }
void KrxTripleNegate(const double* a, double* out) {
    out[0] = -a[0];
    out[1] = -a[1];
    out[2] = -a[2];
}
void KrxTripleNegateInPlace(double* a) { KrxTripleNegate(a, a); }
void KrxTripleCopy(const double* a, double* out) {
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}
double KrxTripleDot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void KrxTripleCross(const double* a, const double* b, double* out) {
    // The locals are essential when out is a or b, since each component reads two entries of both
    // inputs; writing out[0] directly would spoil y and z.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
// Returns the length of the cross product before normalising: (2, 0, 0) and (0, 3, 0) give out =
// (0, 0, 1) and 6. Parallel or zero inputs return 0 and leave NaN in out, so test the result
// before using out.
double KrxTripleUnitCross(const double* a, const double* b, double* out) {
    KrxTripleCross(a, b, out);
    const double l = KrxTripleLength(out);
    KrxTripleDivideInPlace(out, l);
    return l;
}
// Signed volume a . (b x c). A cyclic change of the arguments keeps the value, while swapping two
// of them flips the sign.
double KrxTripleDeterminant(const double* a, const double* b, const double* c) {
    double bc[3];
    KrxTripleCross(b, c, bc);
    return KrxTripleDot(a, bc);
}
double KrxTripleLength(const double* a) { return std::sqrt(KrxTripleSquaredLength(a)); }
double KrxTripleSquaredLength(const double* a) { return KrxTripleDot(a, a); }
double KrxTripleDistance(const double* a, const double* b) {
    return std::sqrt(KrxTripleSquaredDistance(a, b));
}
double KrxTripleSquaredDistance(const double* a, const double* b) {
    double d[3];
    KrxTripleSubtract(a, b, d);
    return KrxTripleSquaredLength(d);
}
// Returns the former length: (0, 3, 4) becomes (0, 0.6, 0.8) and the answer is 5. A zero vector
// becomes NaN and answers 0.
double KrxTripleNormalize(double* a) {
    const double l = KrxTripleLength(a);
    KrxTripleDivideInPlace(a, l);
    return l;
}
// Returns the length before the change, not s. The input must not have zero length, because s / l
// is formed without a test.
double KrxTripleSetLength(double* a, double s) {
    const double l = KrxTripleLength(a);
    KrxTripleScaleInPlace(a, s / l);
    return l;
}
// Angle from 0 to pi, with no sign. Sine and cosine parts carry the same factor |a||b|, so the
// inputs need no normalising, and atan2 stays accurate near 0 and pi, where an arc cosine loses
// digits. (1, 0, 0) and (1, 1, 0) give atan2(1, 1) = pi / 4.
double KrxTripleAngle(const double* a, const double* b) {
    if (KrxTripleSquaredLength(a) == 0.0 || KrxTripleSquaredLength(b) == 0.0) {
        return 0.0;
    }
    double c[3];
    KrxTripleCross(a, b, c);
    return std::atan2(KrxTripleLength(c), KrxTripleDot(a, b));
}
bool KrxTripleAreOrthogonal(const double* a, const double* b) {
    const double aa = KrxTripleSquaredLength(a);
    const double bb = KrxTripleSquaredLength(b);
    // Vectors shorter than 1e-12, or 1e12 times shorter than the other one, count as orthogonal to
    // anything.
    if (aa < 1e-24 || bb < 1e-24 || aa < 1e-24 * bb || bb < 1e-24 * aa) {
        return true;
    }
    const double ab = KrxTripleDot(a, b);
    // Compares the squared cosine, which avoids square roots; the bound on the cosine is about
    // 3.2e-8. (1, 0, 0) against (1e-8, 1, 0) gives 1e-16 and passes, while (1e-7, 1, 0) gives
    // 1e-14 and does not.
    return ab * ab < 1e-15 * aa * bb;
}
// Tests a and b each against c; the angle between a and b plays no part.
bool KrxTripleBothOrthogonal(const double* a, const double* b, const double* c) {
    return KrxTripleAreOrthogonal(a, c) && KrxTripleAreOrthogonal(b, c);
}
bool KrxTripleAreParallel(const double* a, const double* b) {
    double c[3];
    KrxTripleCross(a, b, c);
    // Opposite directions count as parallel. The comparison is strict, so a zero vector gives 0 <
    // 0 and answers false, although KrxTripleAreOrthogonal answers true for it.
    return KrxTripleLength(c) < 1e-15 * KrxTripleLength(a) * KrxTripleLength(b);
}
bool KrxTripleAreCoplanar(const double* a, const double* b, const double* c) {
    // Dividing the squared determinant by p would give the squared volume spanned by the unit
    // directions, so the test does not depend on the lengths. The bound on that volume is 1e-12.
    const double p = KrxTripleSquaredLength(a) * KrxTripleSquaredLength(b) * KrxTripleSquaredLength(c);
    if (p == 0.0) {
        return true;
    }
    const double d = KrxTripleDeterminant(a, b, c);
    return d * d < 1e-24 * p;
}
// Removes the part of a along n; the plane passes through the origin. n need not have unit length
// but must not be zero: a = (1, 2, 3) with n = (0, 0, 2) gives f = 6 / 4 = 1.5 and out = (1, 2,
// 0).
void KrxTripleProjectOnPlane(const double* a, const double* n, double* out) {
    const double f = KrxTripleDot(a, n) / KrxTripleDot(n, n);
    const double x = a[0] - f * n[0], y = a[1] - f * n[1], z = a[2] - f * n[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
// The multiple of b that is the projection of a on b: (3, 4, 0) on (2, 0, 0) gives 6 / 4 = 1.5,
// that is (3, 0, 0). b must not be zero.
double KrxTripleProjectionFactor(const double* a, const double* b) {
    return KrxTripleDot(a, b) / KrxTripleDot(b, b);
}
// The t for which a - t d is perpendicular to n. With a = (0, 0, 6), n = (0, 0, 1) and d = (1, 0,
// 2) it is 3, leaving (-3, 0, 0). d must not itself be perpendicular to n.
double KrxTripleProjectionRatio(const double* a, const double* n, const double* d) {
    return KrxTripleDot(a, n) / KrxTripleDot(d, n);
}
// Finds r = x c1 + y c2 + z c3 by Cramer's rule, replacing one column at a time with r. For
// columns (2, 0, 0), (0, 1, 0), (0, 0, 4) and r = (2, 3, 8), det is 8 and the quotients are 8/8,
// 24/8 and 16/8. Dependent columns make det 0, which is not tested.
void KrxTripleSolve3x3(const double* r, const double* c1, const double* c2, const double* c3,
                       double* out) {
    const double det = KrxTripleDeterminant(c1, c2, c3);
    const double x = KrxTripleDeterminant(r, c2, c3) / det;
    const double y = KrxTripleDeterminant(c1, r, c3) / det;
    const double z = KrxTripleDeterminant(c1, c2, r) / det;
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
// Each result has product 1 with its own input vector and 0 with the other two: for (2, 0, 0), (0,
// 4, 0), (0, 0, 5) the determinant is 40 and out1 is (20, 0, 0) / 40. Null outputs are skipped.
// Results are written while a, b and c are still being read, so several outputs must not share
// storage with them.
void KrxTripleDualBasis(const double* a, const double* b, const double* c, double* out1,
                        double* out2, double* out3) {
    double d = 0.0;
    // The three determinants are equal apart from rounding. The one chosen uses the same cross
    // product as the first requested output.
    if (out1 != nullptr) {
        d = KrxTripleDeterminant(a, b, c);
    } else if (out2 != nullptr) {
        d = KrxTripleDeterminant(b, c, a);
    } else if (out3 != nullptr) {
        d = KrxTripleDeterminant(c, a, b);
    } else {
        return;
    }
    double t[3];
    if (out1 != nullptr) {
        KrxTripleCross(b, c, t);
        KrxTripleDivide(t, d, out1);
    }
    if (out2 != nullptr) {
        KrxTripleCross(c, a, t);
        KrxTripleDivide(t, d, out2);
    }
    if (out3 != nullptr) {
        KrxTripleCross(a, b, t);
        KrxTripleDivide(t, d, out3);
    }
}
// Finds where the line a - t b meets the plane spanned by c and d, as the coefficients of c and d.
// a = (1, 2, 3), b = (0, 0, 1), c = (1, 0, 0), d = (0, 1, 0) give n = (2, -1, 0), den = 1 and out
// = 1, 2. b must not lie in that plane, or den is 0. Only two entries are written.
void KrxTripleLineCoefficients(const double* a, const double* b, const double* c, const double* d,
                               double* out) {
    double n[3];
    KrxTripleCross(a, b, n);
    const double den = KrxTripleDeterminant(b, c, d);
    const double o0 = -KrxTripleDot(d, n) / den;
    const double o1 = KrxTripleDot(c, n) / den;
    out[0] = o0;
    out[1] = o1;
}
// Normalises n in place, then completes it to a right-handed orthonormal frame in which n x out1 =
// out2. The formulas hold only for a unit n, so a zero n gives NaN; the answer is 0 in every case.
int KrxTripleFrameFromNormal(double* n, double* out1, double* out2) {
    KrxTripleNormalize(n);
    const double nx = n[0], ny = n[1], nz = n[2];
    // The branch keeps the divisor's magnitude at 1 or more, where nx + 1 alone would vanish at n
    // = (-1, 0, 0). The frame jumps at nx = 0: (0, 0, 1) gives out1 = (1, 0, 0), while a slightly
    // positive nx gives nearly (0, 1, 0).
    if (nx > 0.0) {
        out1[0] = -ny;
        out1[1] = 1.0 - ny * ny / (nx + 1.0);
        out1[2] = -ny * nz / (nx + 1.0);
        out2[0] = -nz;
        out2[1] = -nz * ny / (nx + 1.0);
        out2[2] = 1.0 - nz * nz / (nx + 1.0);
    } else {
        out1[0] = nz;
        out1[1] = ny * nz / (nx - 1.0);
        out1[2] = 1.0 + nz * nz / (nx - 1.0);
        out2[0] = ny;
        out2[1] = 1.0 + ny * ny / (nx - 1.0);
        out2[2] = nz * ny / (nx - 1.0);
    }
    return 0;
}

namespace {

// The two reflections of the 3 x 2 least-squares solve: the first maps c1
// onto the x axis (sign opposite to its x), the second the y, z part of the
// reflected c2 onto the y axis (sign opposite to its y).
struct Reflections3x2 {
    double v1[3];
    double w1;  // 2 / v1.v1, 0 for no reflection
    double v2[2];
    double w2;
    // The reflected columns: c1 becomes (r11, 0, 0) and c2 becomes (r12, r22, 0).
    double r11, r12, r22;
};

// For c1 = (3, 0, 4) and c2 = (0, 5, 0): a = -5, v1 = (8, 0, 4), vv = 80, w1 = 0.025 and r11 = -5;
// c2 is unchanged by the first reflection, so r12 = 0, v2 = (10, 0), w2 = 0.02 and r22 = -5.
Reflections3x2 Build3x2(const double* c1, const double* c2) {
    Reflections3x2 h{};
    const double l1 = KrxTripleLength(c1);
    // Choosing the sign opposite to c1[0] makes the subtraction below add magnitudes, so no digits
    // cancel.
    const double a = c1[0] >= 0.0 ? -l1 : l1;
    h.v1[0] = c1[0] - a;
    h.v1[1] = c1[1];
    h.v1[2] = c1[2];
    const double vv = KrxTripleSquaredLength(h.v1);
    h.w1 = vv > 0.0 ? 2.0 / vv : 0.0;
    h.r11 = vv > 0.0 ? a : c1[0];
    double t[3] = {c2[0], c2[1], c2[2]};
    const double f = h.w1 * KrxTripleDot(h.v1, t);
    for (int i = 0; i < 3; ++i) {
        t[i] -= f * h.v1[i];
    }
    h.r12 = t[0];
    const double l2 = std::sqrt(t[1] * t[1] + t[2] * t[2]);
    const double b = t[1] >= 0.0 ? -l2 : l2;
    h.v2[0] = t[1] - b;
    h.v2[1] = t[2];
    const double ww = h.v2[0] * h.v2[0] + h.v2[1] * h.v2[1];
    h.w2 = ww > 0.0 ? 2.0 / ww : 0.0;
    h.r22 = ww > 0.0 ? b : t[1];
    return h;
}

// Applies both reflections to r and then substitutes backwards. With the columns (3, 0, 4), (0, 5,
// 0) and r = (3, 5, 4), t becomes (-5, -5, 0), so both unknowns are 1. What remains in t[2] is the
// part no combination can reach and is ignored. r11 and r22 must not be zero.
void Solve3x2With(const Reflections3x2& h, const double* r, double* out) {
    double t[3] = {r[0], r[1], r[2]};
    const double f = h.w1 * KrxTripleDot(h.v1, t);
    for (int i = 0; i < 3; ++i) {
        t[i] -= f * h.v1[i];
    }
    const double g = h.w2 * (h.v2[0] * t[1] + h.v2[1] * t[2]);
    t[1] -= g * h.v2[0];
    t[2] -= g * h.v2[1];
    const double tt = t[1] / h.r22;
    const double s = (t[0] - h.r12 * tt) / h.r11;
    out[0] = s;
    out[1] = tt;
}

}  // namespace

// The magnitude of the returned r22 is the distance of c2 from the line along c1, so a value near
// 0 tells the caller that the columns are nearly parallel and out is unreliable.
double KrxTripleSolve3x2(const double* r, const double* c1, const double* c2, double* out) {
    const Reflections3x2 h = Build3x2(c1, c2);
    Solve3x2With(h, r, out);
    return h.r22;
}

double KrxTriplePseudoInverse3x2(const double* c1, const double* c2, double* out1, double* out2) {
    const Reflections3x2 h = Build3x2(c1, c2);
    // Solving for unit vector i yields column i of the inverse, so out1 . r and out2 . r are the
    // two least-squares unknowns for any r. The factors are built once, before the outputs are
    // written.
    for (int i = 0; i < 3; ++i) {
        double e[3] = {0.0, 0.0, 0.0};
        e[i] = 1.0;
        double st[2];
        Solve3x2With(h, e, st);
        out1[i] = st[0];
        out2[i] = st[1];
    }
    return out2[0];
}

// The line break comes first, so the output line stays open afterwards. A null label prints as
// empty text, because %s must not receive a null pointer.
void KrxTriplePrint(const double* a, const char* label) {
    HevKrFprintfC(stdout, "\n  %12f  %12f  %12f  %s", a[0], a[1], a[2], label != nullptr ? label : "");
}
