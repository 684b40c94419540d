/*
 * Moves the four values in and out as scalars or column vectors and does closed-form arithmetic on
 * them. Member functions work directly on the stored numbers, while the operators read their
 * operands through the accessors and return new objects. Storage runs by rows, so each column
 * function takes one number from either row.
 */
#include "kernel/linalg/Krx2x2Matrix.h"

#include <cmath>

void Krx2x2Matrix::Set(double a11, double a12, double a21, double a22) {
    m_a11 = a11;
    m_a12 = a12;
    m_a21 = a21;
    m_a22 = a22;
}

void Krx2x2Matrix::GetValues(double* a11, double* a12, double* a21, double* a22) const {
    *a11 = m_a11;
    *a12 = m_a12;
    *a21 = m_a21;
    *a22 = m_a22;
}

void Krx2x2Matrix::SetColumn1(const Krx2DVector& v) {
    m_a11 = v.GetX();
    m_a21 = v.GetY();
}

void Krx2x2Matrix::SetColumn2(const Krx2DVector& v) {
    m_a12 = v.GetX();
    m_a22 = v.GetY();
}

void Krx2x2Matrix::SetColumns(const Krx2DVector& c1, const Krx2DVector& c2) {
    SetColumn1(c1);
    SetColumn2(c2);
}

void Krx2x2Matrix::GetColumn1(Krx2DVector& out) const { out = Krx2DVector(m_a11, m_a21); }

void Krx2x2Matrix::GetColumn2(Krx2DVector& out) const { out = Krx2DVector(m_a12, m_a22); }

void Krx2x2Matrix::GetColumns(Krx2DVector& c1, Krx2DVector& c2) const {
    GetColumn1(c1);
    GetColumn2(c2);
}

double Krx2x2Matrix::Determinant() const { return m_a11 * m_a22 - m_a21 * m_a12; }

double Krx2x2Matrix::Trace() const { return m_a22 + m_a11; }

void Krx2x2Matrix::GetTransposed(Krx2x2Matrix& out) const {
    // The arguments are evaluated before Set writes, so out may be this matrix itself.
    out.Set(m_a11, m_a21, m_a12, m_a22);
}

bool Krx2x2Matrix::Invert(Krx2x2Matrix& out) const {
    const double det = m_a11 * m_a22 - m_a12 * m_a21;
    // The bound does not scale with the entries: diag(1e-8, 1e-8) has determinant 1e-16 and is
    // refused.
    if (std::fabs(det) <= 1e-15) {
        return false;
    }
    const double r = 1.0 / det;
    // The diagonal values change places, the others change sign, and all are divided by the
    // determinant. Rows 2 1 and 1 1 have determinant 1 and give rows 1 -1 and -1 2.
    out.Set(m_a22 * r, -m_a12 * r, -m_a21 * r, m_a11 * r);
    return true;
}

// Rows of a times columns of b: applied to a vector, a * b acts as b first and a second.
Krx2x2Matrix operator*(const Krx2x2Matrix& a, const Krx2x2Matrix& b) {
    return Krx2x2Matrix(a.A11() * b.A11() + a.A12() * b.A21(), a.A11() * b.A12() + a.A12() * b.A22(),
                        a.A21() * b.A11() + a.A22() * b.A21(), a.A21() * b.A12() + a.A22() * b.A22());
}

Krx2x2Matrix operator*(const Krx2x2Matrix& a, double s) {
    return Krx2x2Matrix(a.A11() * s, a.A12() * s, a.A21() * s, a.A22() * s);
}

Krx2x2Matrix operator*(double s, const Krx2x2Matrix& a) { return a * s; }

Krx2x2Matrix operator/(const Krx2x2Matrix& a, double s) {
    return Krx2x2Matrix(a.A11() / s, a.A12() / s, a.A21() / s, a.A22() / s);
}

Krx2x2Matrix operator+(const Krx2x2Matrix& a, const Krx2x2Matrix& b) {
    return Krx2x2Matrix(a.A11() + b.A11(), a.A12() + b.A12(), a.A21() + b.A21(), a.A22() + b.A22());
}

Krx2x2Matrix operator-(const Krx2x2Matrix& a, const Krx2x2Matrix& b) {
    return Krx2x2Matrix(a.A11() - b.A11(), a.A12() - b.A12(), a.A21() - b.A21(), a.A22() - b.A22());
}

Krx2DVector operator*(const Krx2x2Matrix& m, const Krx2DVector& v) {
    return Krx2DVector(m.A11() * v.GetX() + m.A12() * v.GetY(), m.A21() * v.GetX() + m.A22() * v.GetY());
}
