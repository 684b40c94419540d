// Double-precision 3x3 matrix, stored row by row: the linear part of every
// affine map, small 3x3 solves, and rotations given by three angles. Any nine
// values form a valid matrix; orthogonality is never enforced.
#pragma once

#include <cmath>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrFile;

class Krx3x3Matrix {
public:
    // The identity.
    Krx3x3Matrix() : Krx3x3Matrix(1.0, 1.0, 1.0) {}
    // Diagonal matrix.
    Krx3x3Matrix(double a11, double a22, double a33)
        : A11(a11), A12(0.0), A13(0.0), A21(0.0), A22(a22), A23(0.0), A31(0.0), A32(0.0), A33(a33) {}
    // The nine entries row by row.
    Krx3x3Matrix(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
                 double a33)
        : A11(a11), A12(a12), A13(a13), A21(a21), A22(a22), A23(a23), A31(a31), A32(a32), A33(a33) {}
    Krx3x3Matrix(const Krx3x3Matrix&) = default;
    Krx3x3Matrix& operator=(const Krx3x3Matrix&) = default;
    virtual ~Krx3x3Matrix() = default;

    // this := this·n (this on the left).
    void operator*=(const Krx3x3Matrix& n);
    // destination := M·source (the arrays may be the same).
    void Multiply(const double* source, double* destination) const {
        const double x = source[0], y = source[1], z = source[2];
        destination[0] = A11 * x + A12 * y + A13 * z;
        destination[1] = A21 * x + A22 * y + A23 * z;
        destination[2] = A31 * x + A32 * y + A33 * z;
    }
    // destination := Mᵀ·source (the arrays may be the same).
    void MultiplyTransposed(const double* source, double* destination) const {
        const double x = source[0], y = source[1], z = source[2];
        destination[0] = A11 * x + A21 * y + A31 * z;
        destination[1] = A12 * x + A22 * y + A32 * z;
        destination[2] = A13 * x + A23 * y + A33 * z;
    }

    double Determinant() const {
        return A11 * A22 * A33 + A12 * A23 * A31 + A13 * A21 * A32 - A13 * A22 * A31 - A11 * A23 * A32 -
               A12 * A21 * A33;
    }
    // Frobenius norm.
    double Norm() const {
        return std::sqrt(A11 * A11 + A12 * A12 + A13 * A13 + A21 * A21 + A22 * A22 + A23 * A23 + A31 * A31 +
                         A32 * A32 + A33 * A33);
    }
    double Trace() const { return A11 + A22 + A33; }

    // False, output untouched, when |det| ≤ 1e-15 (an absolute threshold).
    bool Invert(Krx3x3Matrix& out) const;
    void Transpose();
    void GetTransposed(Krx3x3Matrix& out) const;
    void Get(double& a11, double& a12, double& a13, double& a21, double& a22, double& a23, double& a31,
             double& a32, double& a33) const;
    void Set(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
             double a33);
    void GetRow1(Krx3DVector& v) const { v.Set(A11, A12, A13); }
    void GetRow2(Krx3DVector& v) const { v.Set(A21, A22, A23); }
    void GetRow3(Krx3DVector& v) const { v.Set(A31, A32, A33); }
    void GetColumn1(Krx3DVector& v) const { v.Set(A11, A21, A31); }
    void GetColumn2(Krx3DVector& v) const { v.Set(A12, A22, A32); }
    void GetColumn3(Krx3DVector& v) const { v.Set(A13, A23, A33); }
    void GetColumns(Krx3DVector& c1, Krx3DVector& c2, Krx3DVector& c3) const {
        GetColumn1(c1);
        GetColumn2(c2);
        GetColumn3(c3);
    }
    void SetRow1(const Krx3DVector& v) { v.Get(A11, A12, A13); }
    void SetRow2(const Krx3DVector& v) { v.Get(A21, A22, A23); }
    void SetRow3(const Krx3DVector& v) { v.Get(A31, A32, A33); }
    void SetColumn1(const Krx3DVector& v) { v.Get(A11, A21, A31); }
    void SetColumn2(const Krx3DVector& v) { v.Get(A12, A22, A32); }
    void SetColumn3(const Krx3DVector& v) { v.Get(A13, A23, A33); }
    // A matrix whose columns are a frame's axes maps frame coordinates to
    // world directions.
    void SetColumns(const Krx3DVector& c1, const Krx3DVector& c2, const Krx3DVector& c3) {
        SetColumn1(c1);
        SetColumn2(c2);
        SetColumn3(c3);
    }

    // The rotation Rx(−p)·Ry(−q)·Rz(−r), i.e. the transpose of Rz(r)·Ry(q)·Rx(p).
    void SetRotationAngles(double p, double q, double r);
    // Recovers p, q, r; false, nothing written, when |A13| > 1 or NaN.
    bool GetRotationAngles(double& p, double& q, double& r) const;

    void WriteDump(const HevKrRefPtr<HevKrFile>& file) const;
    // Leaves the matrix unchanged, one line consumed, on another block's header.
    void ReadDump(const HevKrRefPtr<HevKrFile>& file);
    void Print(const char* label) const;

    double A11, A12, A13;
    double A21, A22, A23;
    double A31, A32, A33;
};

inline Krx3DPoint operator*(const Krx3x3Matrix& m, const Krx3DPoint& p) {
    Krx3DPoint r;
    m.Multiply(p.GetData(), r.GetData());
    return r;
}

inline Krx3DVector operator*(const Krx3x3Matrix& m, const Krx3DVector& v) {
    Krx3DVector r;
    m.Multiply(v.GetData(), r.GetData());
    return r;
}

inline Krx3DVector operator*(const Krx3x3Matrix& m, const double* a) {
    Krx3DVector r;
    m.Multiply(a, r.GetData());
    return r;
}

// The array as a row vector: aᵀ·M.
inline Krx3DVector operator*(const double* a, const Krx3x3Matrix& m) {
    Krx3DVector r;
    m.MultiplyTransposed(a, r.GetData());
    return r;
}

Krx3x3Matrix operator*(const Krx3x3Matrix& m, const Krx3x3Matrix& n);

inline Krx3x3Matrix operator*(const Krx3x3Matrix& m, double s) {
    return {m.A11 * s, m.A12 * s, m.A13 * s, m.A21 * s, m.A22 * s, m.A23 * s, m.A31 * s, m.A32 * s, m.A33 * s};
}
inline Krx3x3Matrix operator*(double s, const Krx3x3Matrix& m) { return m * s; }
// No test of the divisor.
inline Krx3x3Matrix operator/(const Krx3x3Matrix& m, double s) {
    return {m.A11 / s, m.A12 / s, m.A13 / s, m.A21 / s, m.A22 / s, m.A23 / s, m.A31 / s, m.A32 / s, m.A33 / s};
}
inline Krx3x3Matrix operator+(const Krx3x3Matrix& m, const Krx3x3Matrix& n) {
    return {m.A11 + n.A11, m.A12 + n.A12, m.A13 + n.A13, m.A21 + n.A21, m.A22 + n.A22,
            m.A23 + n.A23, m.A31 + n.A31, m.A32 + n.A32, m.A33 + n.A33};
}
inline Krx3x3Matrix operator-(const Krx3x3Matrix& m, const Krx3x3Matrix& n) {
    return {m.A11 - n.A11, m.A12 - n.A12, m.A13 - n.A13, m.A21 - n.A21, m.A22 - n.A22,
            m.A23 - n.A23, m.A31 - n.A31, m.A32 - n.A32, m.A33 - n.A33};
}
