// Small value type for 2 x 2 linear algebra in parameter space: the matching
// and continuity code builds a symmetric 2 x 2 system from derivatives,
// inverts it and applies the inverse to a 2-D vector. Row-major values:
// A11 A12 on the first row, A21 A22 on the second.
#pragma once

#include "kernel/primitives/Krx2D.h"

class Krx2x2Matrix {
public:
    // Identity.
    Krx2x2Matrix() = default;
    // Diagonal matrix diag(d1, d2).
    Krx2x2Matrix(double d1, double d2) : m_a11(d1), m_a22(d2) {}
    Krx2x2Matrix(double a11, double a12, double a21, double a22)
        : m_a11(a11), m_a12(a12), m_a21(a21), m_a22(a22) {}
    Krx2x2Matrix(const Krx2x2Matrix&) = default;
    Krx2x2Matrix& operator=(const Krx2x2Matrix&) = default;
    virtual ~Krx2x2Matrix() = default;

    void Set(double a11, double a12, double a21, double a22);
    void GetValues(double* a11, double* a12, double* a21, double* a22) const;

    void SetColumn1(const Krx2DVector& v);
    void SetColumn2(const Krx2DVector& v);
    void SetColumns(const Krx2DVector& c1, const Krx2DVector& c2);
    void GetColumn1(Krx2DVector& out) const;
    void GetColumn2(Krx2DVector& out) const;
    void GetColumns(Krx2DVector& c1, Krx2DVector& c2) const;

    double Determinant() const;
    double Trace() const;
    void GetTransposed(Krx2x2Matrix& out) const;
    // False (out untouched) when |det| <= 1e-15: the bound is absolute.
    bool Invert(Krx2x2Matrix& out) const;

    double A11() const { return m_a11; }
    double A12() const { return m_a12; }
    double A21() const { return m_a21; }
    double A22() const { return m_a22; }

private:
    double m_a11 = 1.0;
    double m_a12 = 0.0;
    double m_a21 = 0.0;
    double m_a22 = 1.0;
};

Krx2x2Matrix operator*(const Krx2x2Matrix& a, const Krx2x2Matrix& b);
Krx2x2Matrix operator*(const Krx2x2Matrix& a, double s);
Krx2x2Matrix operator*(double s, const Krx2x2Matrix& a);
// No test for a zero divisor.
Krx2x2Matrix operator/(const Krx2x2Matrix& a, double s);
Krx2x2Matrix operator+(const Krx2x2Matrix& a, const Krx2x2Matrix& b);
Krx2x2Matrix operator-(const Krx2x2Matrix& a, const Krx2x2Matrix& b);
Krx2DVector operator*(const Krx2x2Matrix& m, const Krx2DVector& v);
