// Formulas the double- and the single-precision 3x3 matrix share. Both keep
// their entries in public members A11 ... A33 of their scalar type Real and
// compute these in that type; only the two matrices' own files include this.
#pragma once

#include <cmath>

// m := the rotation Rx(-p) Ry(-q) Rz(-r), angles in radians.
template <class Matrix, class Real>
void Krx3x3SetRotationAngles(Matrix& m, Real p, Real q, Real r) {
    const Real sp = std::sin(p), cp = std::cos(p);
    const Real sq = std::sin(q), cq = std::cos(q);
    const Real sr = std::sin(r), cr = std::cos(r);
    m.A11 = cq * cr;
    m.A12 = cq * sr;
    m.A13 = -sq;
    m.A21 = sp * sq * cr - cp * sr;
    m.A22 = sp * sq * sr + cp * cr;
    m.A23 = sp * cq;
    m.A31 = cp * sq * cr + sp * sr;
    m.A32 = cp * sq * sr - sp * cr;
    m.A33 = cp * cq;
}

// The angles of Krx3x3SetRotationAngles back; false (nothing written) when
// |A13| > 1 or NaN.
template <class Matrix, class Real>
bool Krx3x3GetRotationAngles(const Matrix& m, Real& p, Real& q, Real& r) {
    // The Real nearest π/2, and π.
    const Real halfPi = static_cast<Real>(1.5707963267948966);
    const Real pi = static_cast<Real>(3.141592653589793);
    if (!(std::fabs(m.A13) <= Real(1))) {
        return false;
    }
    q = -std::asin(m.A13);
    if (-halfPi < q && q < halfPi) {
        p = m.A33 == Real(0) ? halfPi : std::atan(m.A23 / m.A33);
        r = m.A11 == Real(0) ? halfPi : std::atan(m.A12 / m.A11);
        if (m.A11 < Real(0)) {
            r = r < Real(0) ? r + pi : r - pi;
        }
        if (m.A33 < Real(0)) {
            p = p < Real(0) ? p + pi : p - pi;
        }
        return true;
    }
    // Gimbal position: only p + r (at q = −π/2) or p − r (at q = +π/2) is
    // determined. p is set to 0 and r taken with its quadrant from the second
    // row, so that SetRotationAngles(0, q, r) rebuilds the matrix at both
    // positions.
    p = Real(0);
    r = std::atan2(-m.A21, m.A22);
    return true;
}

// m · n.
template <class Matrix>
Matrix Krx3x3Product(const Matrix& m, const Matrix& n) {
    return Matrix(m.A11 * n.A11 + m.A12 * n.A21 + m.A13 * n.A31, m.A11 * n.A12 + m.A12 * n.A22 + m.A13 * n.A32,
                  m.A11 * n.A13 + m.A12 * n.A23 + m.A13 * n.A33, m.A21 * n.A11 + m.A22 * n.A21 + m.A23 * n.A31,
                  m.A21 * n.A12 + m.A22 * n.A22 + m.A23 * n.A32, m.A21 * n.A13 + m.A22 * n.A23 + m.A23 * n.A33,
                  m.A31 * n.A11 + m.A32 * n.A21 + m.A33 * n.A31, m.A31 * n.A12 + m.A32 * n.A22 + m.A33 * n.A32,
                  m.A31 * n.A13 + m.A32 * n.A23 + m.A33 * n.A33);
}
