// Stands in for the host SDK: ON_PlaneEquation and ON_Plane (an origin and a
// right-handed orthonormal frame; the plane's parameters (s, t) run along
// xaxis and yaxis).
#pragma once

#include "platform/host/base/opennurbs_point.h"

class ON_Xform;

class ON_PlaneEquation {
public:
    double x = 0.0, y = 0.0, z = 0.0, d = 0.0;
    ON_PlaneEquation() = default;
    ON_PlaneEquation(double a, double b, double c, double dd) : x(a), y(b), z(c), d(dd) {}
    // Plane through p with unit normal n.
    bool Create(const ON_3dPoint& p, const ON_3dVector& n);
    // Signed distance when (x, y, z) is a unit vector.
    double ValueAt(const ON_3dPoint& p) const { return x * p.x + y * p.y + z * p.z + d; }
};

class ON_Plane {
public:
    ON_3dPoint origin{0.0, 0.0, 0.0};
    ON_3dVector xaxis{1.0, 0.0, 0.0};
    ON_3dVector yaxis{0.0, 1.0, 0.0};
    ON_3dVector zaxis{0.0, 0.0, 1.0};
    ON_PlaneEquation plane_equation{0.0, 0.0, 1.0, 0.0};

    ON_Plane() = default;
    ON_Plane(const ON_3dPoint& o, const ON_3dVector& normal);
    // Frame from the origin and two directions: x unitized, y made perpendicular to it.
    ON_Plane(const ON_3dPoint& o, const ON_3dVector& x, const ON_3dVector& y);

    static const ON_Plane World_xy;
    static const ON_Plane World_yz;
    static const ON_Plane World_zx;
    static const ON_Plane UnsetPlane;

    bool CreateFromNormal(const ON_3dPoint& o, const ON_3dVector& normal);
    bool CreateFromFrame(const ON_3dPoint& o, const ON_3dVector& x, const ON_3dVector& y);
    bool IsValid() const;
    const ON_3dPoint& Origin() const { return origin; }
    const ON_3dVector& Xaxis() const { return xaxis; }
    const ON_3dVector& Yaxis() const { return yaxis; }
    const ON_3dVector& Normal() const { return zaxis; }
    void SetOrigin(const ON_3dPoint& o);
    ON_3dPoint PointAt(double s, double t) const { return origin + xaxis * s + yaxis * t; }
    ON_3dPoint PointAt(double s, double t, double c) const { return origin + xaxis * s + yaxis * t + zaxis * c; }
    // Foot of p on the plane; s, t its parameters (either may be null).
    bool ClosestPointTo(const ON_3dPoint& p, double* s, double* t) const;
    ON_3dPoint ClosestPointTo(const ON_3dPoint& p) const;
    // Signed distance (positive on the normal's side).
    double DistanceTo(const ON_3dPoint& p) const { return (p - origin) * zaxis; }
    bool Transform(const ON_Xform& xform);
    // Exchanges x and y and reverses the normal.
    void Flip();
    bool UpdateEquation();
};

namespace zh {
// The image of a plane's frame under an affine transformation that keeps its
// two axes perpendicular: out gets the image origin and the unit images of
// the axes, sx and sy how much each axis is stretched. False (out untouched)
// for a projective or singular transformation and for one that shears the
// plane, whose image has no orthonormal frame with the same parameters.
bool TransformPlaneFrame(const ON_Xform& xform, const ON_Plane& plane, ON_Plane* out, double* sx, double* sy);
}  // namespace zh

