#include "kernel/primitives/Krx3x3Matrix.h"

#include <cstdio>
#include <utility>

#include "framework/HevKrString.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"

namespace {

// The double nearest π/2, and π.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;

}  // namespace

Krx3x3Matrix operator*(const Krx3x3Matrix& m, const Krx3x3Matrix& n) {
    return {m.A11 * n.A11 + m.A12 * n.A21 + m.A13 * n.A31, m.A11 * n.A12 + m.A12 * n.A22 + m.A13 * n.A32,
            m.A11 * n.A13 + m.A12 * n.A23 + m.A13 * n.A33, m.A21 * n.A11 + m.A22 * n.A21 + m.A23 * n.A31,
            m.A21 * n.A12 + m.A22 * n.A22 + m.A23 * n.A32, m.A21 * n.A13 + m.A22 * n.A23 + m.A23 * n.A33,
            m.A31 * n.A11 + m.A32 * n.A21 + m.A33 * n.A31, m.A31 * n.A12 + m.A32 * n.A22 + m.A33 * n.A32,
            m.A31 * n.A13 + m.A32 * n.A23 + m.A33 * n.A33};
}

void Krx3x3Matrix::operator*=(const Krx3x3Matrix& n) { *this = *this * n; }

bool Krx3x3Matrix::Invert(Krx3x3Matrix& out) const {
    const double det = Determinant();
    // Absolute threshold: the matrices met here are of unit scale (rotations,
    // frames, unit normals).
    if (!(std::fabs(det) > 1e-15)) {
        return false;
    }
    const double f = 1.0 / det;
    out.Set((A22 * A33 - A32 * A23) * f, (A13 * A32 - A12 * A33) * f, (A12 * A23 - A13 * A22) * f,
            (A31 * A23 - A21 * A33) * f, (A11 * A33 - A31 * A13) * f, (A13 * A21 - A23 * A11) * f,
            (A21 * A32 - A31 * A22) * f, (A31 * A12 - A11 * A32) * f, (A11 * A22 - A21 * A12) * f);
    return true;
}

void Krx3x3Matrix::Transpose() {
    std::swap(A12, A21);
    std::swap(A13, A31);
    std::swap(A23, A32);
}

void Krx3x3Matrix::GetTransposed(Krx3x3Matrix& out) const {
    out.Set(A11, A21, A31, A12, A22, A32, A13, A23, A33);
}

void Krx3x3Matrix::Get(double& a11, double& a12, double& a13, double& a21, double& a22, double& a23,
                       double& a31, double& a32, double& a33) const {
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

void Krx3x3Matrix::Set(double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                       double a32, double a33) {
    A11 = a11;
    A12 = a12;
    A13 = a13;
    A21 = a21;
    A22 = a22;
    A23 = a23;
    A31 = a31;
    A32 = a32;
    A33 = a33;
}

void Krx3x3Matrix::SetRotationAngles(double p, double q, double r) {
    const double sp = std::sin(p), cp = std::cos(p);
    const double sq = std::sin(q), cq = std::cos(q);
    const double sr = std::sin(r), cr = std::cos(r);
    Set(cq * cr, cq * sr, -sq,                                      //
        sp * sq * cr - cp * sr, sp * sq * sr + cp * cr, sp * cq,  //
        cp * sq * cr + sp * sr, cp * sq * sr - sp * cr, cp * cq);
}

bool Krx3x3Matrix::GetRotationAngles(double& p, double& q, double& r) const {
    if (!(std::fabs(A13) <= 1.0)) {
        return false;
    }
    q = -std::asin(A13);
    if (-kHalfPi < q && q < kHalfPi) {
        p = A33 == 0.0 ? kHalfPi : std::atan(A23 / A33);
        r = A11 == 0.0 ? kHalfPi : std::atan(A12 / A11);
        if (A11 < 0.0) {
            r = r < 0.0 ? r + kPi : r - kPi;
        }
        if (A33 < 0.0) {
            p = p < 0.0 ? p + kPi : p - kPi;
        }
        return true;
    }
    // Gimbal position: only p + r (at q = −π/2) or p − r (at q = +π/2) is
    // determined. p is set to 0 and r taken with its quadrant, so that
    // SetRotationAngles(0, q, r) rebuilds the matrix at both positions.
    p = 0.0;
    r = std::atan2(-A21, A22);
    return true;
}

void Krx3x3Matrix::Print(const char* label) const {
    const double rows[3][3] = {{A11, A12, A13}, {A21, A22, A23}, {A31, A32, A33}};
    for (int i = 0; i < 3; ++i) {
        HevKrString text("\n  ");
        for (int j = 0; j < 3; ++j) {
            text += HevKrString(rows[i][j], "%12f");
            if (j < 2) {
                text += "  ";
            }
        }
        if (i == 0) {
            text += "  ";
            text += label != nullptr ? label : "";
        }
        std::fputs(text.GetData(), stdout);
    }
}

// Dump block: header, three row lines, end line. Only the header is checked
// on reading; entries the scans do not reach keep theirs.
void Krx3x3Matrix::WriteDump(const HevKrRefPtr<HevKrFile>& file) const {
    if (!file) {
        return;
    }
    file->WriteLine(std::string_view("Krx3x3Matrix"));
    file->WriteLine(HevKrFormatC("A11 = %14.12lg, A12 = %14.12lg, A13 = %14.12lg", A11, A12, A13));
    file->WriteLine(HevKrFormatC("A21 = %14.12lg, A22 = %14.12lg, A23 = %14.12lg", A21, A22, A23));
    file->WriteLine(HevKrFormatC("A31 = %14.12lg, A32 = %14.12lg, A33 = %14.12lg", A31, A32, A33));
    file->WriteLine(std::string_view("End Of Krx3x3Matrix"));
}

void Krx3x3Matrix::ReadDump(const HevKrRefPtr<HevKrFile>& file) {
    if (!file) {
        return;
    }
    HevKrString line;
    file->ReadLine(line);
    if (line != "Krx3x3Matrix") {
        return;
    }
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "A11 = %lg, A12 = %lg, A13 = %lg", &A11, &A12, &A13);
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "A21 = %lg, A22 = %lg, A23 = %lg", &A21, &A22, &A23);
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "A31 = %lg, A32 = %lg, A33 = %lg", &A31, &A32, &A33);
    file->ReadLine(line);
}
