// Stands in for the host SDK: implementation of opennurbs_xform.h.
#include "platform/host/base/opennurbs_xform.h"

#include "platform/host/base/opennurbs_plane.h"

#include <cmath>

// Builds, combines and applies 4x4 matrices with the translation in the last column. The scale,
// rotation and mirror factories start from the identity and choose that column so that the fixed
// point, axis or mirror plane stays where it is. A product applies its right factor first, which
// Rotation uses to go from plane0 into local coordinates and on to plane1. Inverse runs Invert on
// a copy and reports a singular matrix as the zero matrix.
const ON_Xform ON_Xform::IdentityTransformation(1.0);
const ON_Xform ON_Xform::ZeroTransformation;

ON_Xform::ON_Xform()
{
    for (auto& r : m_xform)
        for (double& x : r) x = 0.0;
}

ON_Xform::ON_Xform(double d) : ON_Xform()
{
    m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = d;
    m_xform[3][3] = 1.0;
}

ON_Xform::ON_Xform(const ON_3dPoint& P, const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z)
    : ON_Xform()
{
    for (int i = 0; i < 3; ++i) {
        m_xform[i][0] = X[i];
        m_xform[i][1] = Y[i];
        m_xform[i][2] = Z[i];
        m_xform[i][3] = P[i];
    }
    m_xform[3][3] = 1.0;
}

bool ON_Xform::IsValid() const
{
    for (const auto& r : m_xform)
        for (double x : r)
            if (!std::isfinite(x)) return false;
    return true;
}

bool ON_Xform::IsIdentity(double tol) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(m_xform[i][j] - (i == j ? 1.0 : 0.0)) > tol) return false;
    return true;
}

double ON_Xform::Determinant() const
{
    // Gaussian elimination with partial pivoting on a copy.
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) a[i][j] = m_xform[i][j];
    double det = 1.0;
    for (int c = 0; c < 4; ++c) {
        // Taking the largest remaining entry as pivot keeps each factor f at or below 1 in size,
        // which limits the growth of rounding errors.
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        // The test is exact: a nearly singular matrix gives a small determinant, not 0.
        if (a[p][c] == 0.0) return 0.0;
        if (p != c) {
            for (int j = 0; j < 4; ++j) std::swap(a[p][j], a[c][j]);
            // Each row swap flips the sign of the determinant; the row subtractions below leave it
            // unchanged.
            det = -det;
        }
        det *= a[c][c];
        for (int r = c + 1; r < 4; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int j = c; j < 4; ++j) a[r][j] -= f * a[c][j];
        }
    }
    return det;
}

bool ON_Xform::Invert()
{
    // Gauss-Jordan with partial pivoting.
    double a[4][8];
    // The right half starts as the identity. The row steps that turn the left half into the
    // identity turn the right half into the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m_xform[i][j];
            a[i][4 + j] = i == j ? 1.0 : 0.0;
        }
    double scale = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) scale = std::fmax(scale, std::fabs(m_xform[i][j]));
    if (!(scale > 0.0) || !std::isfinite(scale)) return false;
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        // The limit is relative to the largest entry, so small units alone do not make a matrix
        // singular: with 1e-20 all along the diagonal, the pivot 1e-20 is compared with 1e-35.
        if (std::fabs(a[p][c]) <= 1e-15 * scale) return false;
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        const double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            // The pivot row must be skipped, as subtracting it from itself would wipe it out.
            if (r == c || a[r][c] == 0.0) continue;
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    // The member is written only after every pivot has passed, so a false return leaves the matrix
    // as it was.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_xform[i][j] = a[i][4 + j];
    return true;
}

ON_Xform ON_Xform::Inverse() const
{
    ON_Xform r(*this);
    // The zero matrix is never the inverse of anything, so a caller can recognise the failure by
    // it.
    if (!r.Invert()) return ZeroTransformation;
    return r;
}

ON_Xform ON_Xform::operator*(const ON_Xform& b) const
{
    ON_Xform r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += m_xform[i][k] * b.m_xform[k][j];
            r.m_xform[i][j] = s;
        }
    return r;
}

ON_3dPoint ON_Xform::operator*(const ON_3dPoint& p) const
{
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = m_xform[i][0] * p.x + m_xform[i][1] * p.y + m_xform[i][2] * p.z + m_xform[i][3];
    // With a fourth coordinate of 0 there is nothing to divide by, and the first three are
    // returned as they are.
    if (v[3] != 1.0 && v[3] != 0.0) return ON_3dPoint(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
    return ON_3dPoint(v[0], v[1], v[2]);
}

ON_3dVector ON_Xform::operator*(const ON_3dVector& v) const
{
    return ON_3dVector(m_xform[0][0] * v.x + m_xform[0][1] * v.y + m_xform[0][2] * v.z,
                       m_xform[1][0] * v.x + m_xform[1][1] * v.y + m_xform[1][2] * v.z,
                       m_xform[2][0] * v.x + m_xform[2][1] * v.y + m_xform[2][2] * v.z);
}

ON_Xform ON_Xform::TranslationTransformation(const ON_3dVector& d)
{
    ON_Xform r(1.0);
    r.m_xform[0][3] = d.x;
    r.m_xform[1][3] = d.y;
    r.m_xform[2][3] = d.z;
    return r;
}

ON_Xform ON_Xform::ScaleTransformation(const ON_3dPoint& fixed, double s)
{
    return ScaleTransformation(fixed, s, s, s);
}

ON_Xform ON_Xform::ScaleTransformation(const ON_3dPoint& fixed, double sx, double sy, double sz)
{
    ON_Xform r(1.0);
    const double s[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i) {
        r.m_xform[i][i] = s[i];
        // The shift cancels the movement of the fixed point: with fixed 1 and factor 3 it is -2,
        // so 1 stays at 1 and 2 goes to 4.
        r.m_xform[i][3] = fixed[i] - s[i] * fixed[i];
    }
    return r;
}

ON_Xform ON_Xform::RotationTransformation(double angle, const ON_3dVector& axis, const ON_3dPoint& center)
{
    ON_3dVector a = axis;
    // The axis may have any length but zero; without a direction the result is the identity.
    if (!a.Unitize()) return IdentityTransformation;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    ON_Xform r(1.0);
    const double R[3][3] = {{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
                            {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
                            {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}};
    for (int i = 0; i < 3; ++i) {
        // The shift is center - R * center. For a quarter turn about z through (1, 0, 0), R moves
        // the center to (0, 1, 0) and the shift (1, -1, 0) brings it back.
        double shift = center[i];
        for (int j = 0; j < 3; ++j) {
            r.m_xform[i][j] = R[i][j];
            shift -= R[i][j] * center[j];
        }
        r.m_xform[i][3] = shift;
    }
    return r;
}

ON_Xform ON_Xform::MirrorTransformation(const ON_3dPoint& point, const ON_3dVector& normal)
{
    ON_3dVector n = normal;
    if (!n.Unitize()) return IdentityTransformation;
    ON_Xform r(1.0);
    const double d = ON_3dVector(point) * n;
    for (int i = 0; i < 3; ++i) {
        // Subtracting twice the part along n reflects a point through the origin's plane; 2 * d *
        // n then moves the result to the plane through point.
        for (int j = 0; j < 3; ++j) r.m_xform[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * n[i] * n[j];
        r.m_xform[i][3] = 2.0 * d * n[i];
    }
    return r;
}

void ON_Xform::Rotation(const ON_Plane& plane0, const ON_Plane& plane1)
{
    const ON_Xform to1(plane1.origin, plane1.xaxis, plane1.yaxis, plane1.zaxis);
    // plane0's frame is orthonormal: its inverse is the transpose.
    ON_Xform from0(1.0);
    for (int j = 0; j < 3; ++j) {
        from0.m_xform[0][j] = plane0.xaxis[j];
        from0.m_xform[1][j] = plane0.yaxis[j];
        from0.m_xform[2][j] = plane0.zaxis[j];
    }
    const ON_3dVector o(plane0.origin);
    // With the transpose in place, this column sends plane0's origin to (0, 0, 0), so from0 yields
    // coordinates within plane0, and to1 reads them as coordinates in plane1.
    from0.m_xform[0][3] = -(plane0.xaxis * o);
    from0.m_xform[1][3] = -(plane0.yaxis * o);
    from0.m_xform[2][3] = -(plane0.zaxis * o);
    *this = to1 * from0;
}
