/*
 * Carries out the larger operations of the double matrix: products, inversion, transposition,
 * angles and text output. The product and the rotation angles are handed to helper functions,
 * while the rest works directly on the nine entries. Inversion and transposition into a target
 * pass their results through Set, whose by-value arguments are complete before the first entry is
 * stored. WriteDump and ReadDump share one text layout, so labels and line order must change in
 * both together.
 */
#include "kernel/primitives/Krx3x3Matrix.h"

#include <cstdio>
#include <utility>

#include "framework/HevKrString.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "kernel/primitives/Krx3x3Common.h"

Krx3x3Matrix operator*(const Krx3x3Matrix& m, const Krx3x3Matrix& n) { return Krx3x3Product(m, n); }

// The product is a separate value before it is assigned, so n may be this matrix itself.
void Krx3x3Matrix::operator*=(const Krx3x3Matrix& n) { *this = *this * n; }

bool Krx3x3Matrix::Invert(Krx3x3Matrix& out) const {
    // Written as a negated "greater than", the test below also turns away a NaN determinant.
    // Because the limit is absolute, diag(1e-6, 1e-6, 1e-6) with determinant 1e-18 is refused
    // although it has an inverse.
    const double det = Determinant();
    // Absolute threshold: the matrices met here are of unit scale (rotations,
    // frames, unit normals).
    if (!(std::fabs(det) > 1e-15)) {
        return false;
    }
    const double f = 1.0 / det;
    // Adjugate times 1/det: each entry is a cofactor from the transposed position. For diag(2, 4,
    // 5), det is 40 and the first entry is 20 / 40 = 0.5. The target may be this matrix.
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

void Krx3x3Matrix::SetRotationAngles(double p, double q, double r) { Krx3x3SetRotationAngles(*this, p, q, r); }

bool Krx3x3Matrix::GetRotationAngles(double& p, double& q, double& r) const {
    return Krx3x3GetRotationAngles(*this, p, q, r);
}

void Krx3x3Matrix::Print(const char* label) const {
    const double rows[3][3] = {{A11, A12, A13}, {A21, A22, A23}, {A31, A32, A33}};
    for (int i = 0; i < 3; ++i) {
        // The line break leads each row, so the output ends without one.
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
    // Twelve significant digits are kept, so a dump and reload may change the last bits: 1/3 comes
    // back as 0.333333333333.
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
    // Consumes the end line, so the next read starts after this block.
    file->ReadLine(line);
}
