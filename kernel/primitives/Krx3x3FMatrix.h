// Single-precision 3x3 matrix of the triangle-mesh code, stored row by row.
// The operations mirror the double-precision matrix, in single precision:
// products with vectors and arrays of three floats, matrix arithmetic,
// inversion, rows and columns, rotation angles and the text dump.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DFloat.h"

class HevKrFile;

class Krx3x3FMatrix {
public:
    // The identity.
    Krx3x3FMatrix() : Krx3x3FMatrix(1.0f, 1.0f, 1.0f) {}
    // Diagonal.
    Krx3x3FMatrix(float a11, float a22, float a33) : Krx3x3FMatrix(a11, 0, 0, 0, a22, 0, 0, 0, a33) {}
    // Nine entries, row by row.
    Krx3x3FMatrix(float a11, float a12, float a13, float a21, float a22, float a23, float a31, float a32, float a33)
        : A11(a11), A12(a12), A13(a13), A21(a21), A22(a22), A23(a23), A31(a31), A32(a32), A33(a33) {}
    Krx3x3FMatrix(const Krx3x3FMatrix&) = default;
    Krx3x3FMatrix& operator=(const Krx3x3FMatrix&) = default;
    virtual ~Krx3x3FMatrix() = default;

    // this := this * m.
    void operator*=(const Krx3x3FMatrix& m);
    // destination := M * source, and M^T * source (arrays of three floats).
    void Multiply(const float* source, float* destination) const;
    void MultiplyTransposed(const float* source, float* destination) const;

    float Determinant() const;
    // Frobenius norm.
    float Norm() const;
    float Trace() const { return A11 + A22 + A33; }
    // False, out untouched, when |det| (widened to double) is not above 1e-15.
    bool Invert(Krx3x3FMatrix& out) const;
    // In place.
    void Transpose();
    // target := the transpose of this matrix. Every element is read before
    // the first one is written, so the target may be this matrix itself.
    void GetTransposed(Krx3x3FMatrix& target) const;

    void Get(float& a11, float& a12, float& a13, float& a21, float& a22, float& a23, float& a31, float& a32,
             float& a33) const;
    void Set(float a11, float a12, float a13, float a21, float a22, float a23, float a31, float a32, float a33);
    void GetRow1(Krx3DFVector& v) const { v.Set(A11, A12, A13); }
    void GetRow2(Krx3DFVector& v) const { v.Set(A21, A22, A23); }
    void GetRow3(Krx3DFVector& v) const { v.Set(A31, A32, A33); }
    void GetColumn1(Krx3DFVector& v) const { v.Set(A11, A21, A31); }
    void GetColumn2(Krx3DFVector& v) const { v.Set(A12, A22, A32); }
    void GetColumn3(Krx3DFVector& v) const { v.Set(A13, A23, A33); }
    void GetColumns(Krx3DFVector& c1, Krx3DFVector& c2, Krx3DFVector& c3) const;
    void SetRow1(const Krx3DFVector& v);
    void SetRow2(const Krx3DFVector& v);
    void SetRow3(const Krx3DFVector& v);
    void SetColumn1(const Krx3DFVector& v);
    void SetColumn2(const Krx3DFVector& v);
    void SetColumn3(const Krx3DFVector& v);
    void SetColumns(const Krx3DFVector& c1, const Krx3DFVector& c2, const Krx3DFVector& c3);

    // The rotation Rx(-p) Ry(-q) Rz(-r), angles in radians.
    void SetRotationAngles(float p, float q, float r);
    // The angles back; false (nothing written) when |A13| > 1 or NaN.
    bool GetRotationAngles(float& p, float& q, float& r) const;

    // Three rows to standard output, the label after the first.
    void Print(const char* label) const;
    void WriteDump(const HevKrRefPtr<HevKrFile>& file) const;
    // A block with another header leaves the matrix unchanged (one line read).
    void ReadDump(const HevKrRefPtr<HevKrFile>& file);

    float A11, A12, A13;
    float A21, A22, A23;
    float A31, A32, A33;
};

Krx3DFVector operator*(const Krx3x3FMatrix& m, const Krx3DFVector& v);
Krx3DFVector operator*(const Krx3x3FMatrix& m, const float* a);
// a^T M: component j is a1 A1j + a2 A2j + a3 A3j.
Krx3DFVector operator*(const float* a, const Krx3x3FMatrix& m);
Krx3x3FMatrix operator*(const Krx3x3FMatrix& m, const Krx3x3FMatrix& n);
Krx3x3FMatrix operator*(const Krx3x3FMatrix& m, float s);
Krx3x3FMatrix operator*(float s, const Krx3x3FMatrix& m);
// No zero test.
Krx3x3FMatrix operator/(const Krx3x3FMatrix& m, float s);
Krx3x3FMatrix operator+(const Krx3x3FMatrix& m, const Krx3x3FMatrix& n);
Krx3x3FMatrix operator-(const Krx3x3FMatrix& m, const Krx3x3FMatrix& n);
