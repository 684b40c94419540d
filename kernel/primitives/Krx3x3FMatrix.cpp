#include "kernel/primitives/Krx3x3FMatrix.h"

#include <cmath>
#include <cstdio>

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3x3Common.h"

void Krx3x3FMatrix::operator*=(const Krx3x3FMatrix& m) { *this = *this * m; }

void Krx3x3FMatrix::Multiply(const float* s, float* d) const {
    const float x = s[0], y = s[1], z = s[2];
    d[0] = A11 * x + A12 * y + A13 * z;
    d[1] = A21 * x + A22 * y + A23 * z;
    d[2] = A31 * x + A32 * y + A33 * z;
}

void Krx3x3FMatrix::MultiplyTransposed(const float* s, float* d) const {
    const float x = s[0], y = s[1], z = s[2];
    d[0] = A11 * x + A21 * y + A31 * z;
    d[1] = A12 * x + A22 * y + A32 * z;
    d[2] = A13 * x + A23 * y + A33 * z;
}

float Krx3x3FMatrix::Determinant() const {
    return A11 * A22 * A33 + A12 * A23 * A31 + A13 * A21 * A32 - A13 * A22 * A31 - A11 * A23 * A32 - A12 * A21 * A33;
}

float Krx3x3FMatrix::Norm() const {
    return std::sqrt(A11 * A11 + A12 * A12 + A13 * A13 + A21 * A21 + A22 * A22 + A23 * A23 + A31 * A31 + A32 * A32 +
                     A33 * A33);
}

bool Krx3x3FMatrix::Invert(Krx3x3FMatrix& out) const {
    const float det = Determinant();
    if (std::fabs(static_cast<double>(det)) <= 1e-15) {
        return false;
    }
    const float f = 1.0f / det;
    const Krx3x3FMatrix r((A22 * A33 - A32 * A23) * f, (A13 * A32 - A12 * A33) * f, (A12 * A23 - A13 * A22) * f,
                          (A31 * A23 - A21 * A33) * f, (A11 * A33 - A31 * A13) * f, (A13 * A21 - A23 * A11) * f,
                          (A21 * A32 - A31 * A22) * f, (A31 * A12 - A11 * A32) * f, (A11 * A22 - A21 * A12) * f);
    out = r;
    return true;
}

void Krx3x3FMatrix::Transpose() {
    std::swap(A12, A21);
    std::swap(A13, A31);
    std::swap(A23, A32);
}

void Krx3x3FMatrix::GetTransposed(Krx3x3FMatrix& target) const {
    const float t11 = A11, t12 = A21, t13 = A31;
    const float t21 = A12, t22 = A22, t23 = A32;
    const float t31 = A13, t32 = A23, t33 = A33;
    target.A11 = t11;
    target.A12 = t12;
    target.A13 = t13;
    target.A21 = t21;
    target.A22 = t22;
    target.A23 = t23;
    target.A31 = t31;
    target.A32 = t32;
    target.A33 = t33;
}

void Krx3x3FMatrix::Get(float& a11, float& a12, float& a13, float& a21, float& a22, float& a23, float& a31,
                        float& a32, float& a33) const {
    a11 = A11;
    a12 = A12;
    a13 = A13;
    a21 = A21;
    a22 = A22;
    a23 = A23;
    a31 = A31;
    a32 = A32;
    a33 = A33;
}

void Krx3x3FMatrix::Set(float a11, float a12, float a13, float a21, float a22, float a23, float a31, float a32,
                        float a33) {
    *this = Krx3x3FMatrix(a11, a12, a13, a21, a22, a23, a31, a32, a33);
}

void Krx3x3FMatrix::GetColumns(Krx3DFVector& c1, Krx3DFVector& c2, Krx3DFVector& c3) const {
    GetColumn1(c1);
    GetColumn2(c2);
    GetColumn3(c3);
}

void Krx3x3FMatrix::SetRow1(const Krx3DFVector& v) { v.Get(A11, A12, A13); }
void Krx3x3FMatrix::SetRow2(const Krx3DFVector& v) { v.Get(A21, A22, A23); }
void Krx3x3FMatrix::SetRow3(const Krx3DFVector& v) { v.Get(A31, A32, A33); }
void Krx3x3FMatrix::SetColumn1(const Krx3DFVector& v) { v.Get(A11, A21, A31); }
void Krx3x3FMatrix::SetColumn2(const Krx3DFVector& v) { v.Get(A12, A22, A32); }
void Krx3x3FMatrix::SetColumn3(const Krx3DFVector& v) { v.Get(A13, A23, A33); }

void Krx3x3FMatrix::SetColumns(const Krx3DFVector& c1, const Krx3DFVector& c2, const Krx3DFVector& c3) {
    SetColumn1(c1);
    SetColumn2(c2);
    SetColumn3(c3);
}

void Krx3x3FMatrix::SetRotationAngles(float p, float q, float r) { Krx3x3SetRotationAngles(*this, p, q, r); }

bool Krx3x3FMatrix::GetRotationAngles(float& p, float& q, float& r) const {
    return Krx3x3GetRotationAngles(*this, p, q, r);
}

void Krx3x3FMatrix::Print(const char* label) const {
    HevKrFprintfC(stdout, "\n  %12f  %12f  %12f  %s", static_cast<double>(A11), static_cast<double>(A12),
                  static_cast<double>(A13), label != nullptr ? label : "");
    HevKrFprintfC(stdout, "\n  %12f  %12f  %12f", static_cast<double>(A21), static_cast<double>(A22),
                  static_cast<double>(A23));
    HevKrFprintfC(stdout, "\n  %12f  %12f  %12f", static_cast<double>(A31), static_cast<double>(A32),
                  static_cast<double>(A33));
}

void Krx3x3FMatrix::WriteDump(const HevKrRefPtr<HevKrFile>& file) const {
    if (!file) {
        return;
    }
    file->WriteLine("Krx3x3FMatrix");
    file->WriteLine(HevKrFormatC("A11 = %14.12lg, A12 = %14.12lg, A13 = %14.12lg", static_cast<double>(A11),
                                 static_cast<double>(A12), static_cast<double>(A13)));
    file->WriteLine(HevKrFormatC("A21 = %14.12lg, A22 = %14.12lg, A23 = %14.12lg", static_cast<double>(A21),
                                 static_cast<double>(A22), static_cast<double>(A23)));
    file->WriteLine(HevKrFormatC("A31 = %14.12lg, A32 = %14.12lg, A33 = %14.12lg", static_cast<double>(A31),
                                 static_cast<double>(A32), static_cast<double>(A33)));
    file->WriteLine("End Of Krx3x3FMatrix");
}

void Krx3x3FMatrix::ReadDump(const HevKrRefPtr<HevKrFile>& file) {
    if (!file) {
        return;
    }
    HevKrString line;
    file->ReadLine(line);
    if (line != "Krx3x3FMatrix") {
        return;
    }
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "A11 = %g, A12 = %g, A13 = %g", &A11, &A12, &A13);
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "A21 = %g, A22 = %g, A23 = %g", &A21, &A22, &A23);
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "A31 = %g, A32 = %g, A33 = %g", &A31, &A32, &A33);
    file->ReadLine(line);
}

Krx3DFVector operator*(const Krx3x3FMatrix& m, const Krx3DFVector& v) { return m * v.GetData(); }

Krx3DFVector operator*(const Krx3x3FMatrix& m, const float* a) {
    float out[3];
    m.Multiply(a, out);
    return Krx3DFVector(out);
}

Krx3DFVector operator*(const float* a, const Krx3x3FMatrix& m) {
    float out[3];
    m.MultiplyTransposed(a, out);
    return Krx3DFVector(out);
}

Krx3x3FMatrix operator*(const Krx3x3FMatrix& m, const Krx3x3FMatrix& n) { return Krx3x3Product(m, n); }

Krx3x3FMatrix operator*(const Krx3x3FMatrix& m, float s) {
    return Krx3x3FMatrix(m.A11 * s, m.A12 * s, m.A13 * s, m.A21 * s, m.A22 * s, m.A23 * s, m.A31 * s, m.A32 * s,
                         m.A33 * s);
}

Krx3x3FMatrix operator*(float s, const Krx3x3FMatrix& m) { return m * s; }

Krx3x3FMatrix operator/(const Krx3x3FMatrix& m, float s) {
    return Krx3x3FMatrix(m.A11 / s, m.A12 / s, m.A13 / s, m.A21 / s, m.A22 / s, m.A23 / s, m.A31 / s, m.A32 / s,
                         m.A33 / s);
}

Krx3x3FMatrix operator+(const Krx3x3FMatrix& m, const Krx3x3FMatrix& n) {
    return Krx3x3FMatrix(m.A11 + n.A11, m.A12 + n.A12, m.A13 + n.A13, m.A21 + n.A21, m.A22 + n.A22, m.A23 + n.A23,
                         m.A31 + n.A31, m.A32 + n.A32, m.A33 + n.A33);
}

Krx3x3FMatrix operator-(const Krx3x3FMatrix& m, const Krx3x3FMatrix& n) {
    return Krx3x3FMatrix(m.A11 - n.A11, m.A12 - n.A12, m.A13 - n.A13, m.A21 - n.A21, m.A22 - n.A22, m.A23 - n.A23,
                         m.A31 - n.A31, m.A32 - n.A32, m.A33 - n.A33);
}
