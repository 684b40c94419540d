// Stands in for the host SDK: ON_Xform, a 4x4 matrix acting on column vectors
// (a point p maps to M (p, 1), divided by the fourth coordinate).
#pragma once

#include "platform/host/base/opennurbs_point.h"

class ON_Plane;

class ON_Xform {
public:
    double m_xform[4][4];

    // The zero matrix.
    ON_Xform();
    // Diagonal d, d, d, 1.
    explicit ON_Xform(double d);
    // Columns X, Y, Z and P, bottom row (0, 0, 0, 1): maps the unit frame onto (P, X, Y, Z).
    ON_Xform(const ON_3dPoint& P, const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z);

    static const ON_Xform IdentityTransformation;
    static const ON_Xform ZeroTransformation;

    double* operator[](int i) { return m_xform[i < 0 ? 0 : (i > 3 ? 3 : i)]; }
    const double* operator[](int i) const { return m_xform[i < 0 ? 0 : (i > 3 ? 3 : i)]; }

    bool IsValid() const;
    bool IsIdentity(double tol = 0.0) const;
    double Determinant() const;
    // Inverts in place; false (unchanged) for a singular matrix.
    bool Invert();
    ON_Xform Inverse() const;
    ON_Xform operator*(const ON_Xform& b) const;
    ON_3dPoint operator*(const ON_3dPoint& p) const;
    // Vectors ignore the translation column.
    ON_3dVector operator*(const ON_3dVector& v) const;

    static ON_Xform TranslationTransformation(const ON_3dVector& d);
    static ON_Xform ScaleTransformation(const ON_3dPoint& fixed, double s);
    static ON_Xform ScaleTransformation(const ON_3dPoint& fixed, double sx, double sy, double sz);
    // Rotation by angle (radians) about the axis through center.
    static ON_Xform RotationTransformation(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
    // Reflection in the plane through point with the given normal.
    static ON_Xform MirrorTransformation(const ON_3dPoint& point, const ON_3dVector& normal);

    // The rigid map taking plane0's frame onto plane1's frame.
    void Rotation(const ON_Plane& plane0, const ON_Plane& plane1);
    void Scale(const ON_3dPoint& fixed, double s) { *this = ScaleTransformation(fixed, s); }
    void Mirror(const ON_3dPoint& point, const ON_3dVector& normal) { *this = MirrorTransformation(point, normal); }
};
