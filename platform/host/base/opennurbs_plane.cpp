// Stands in for the host SDK: implementation of opennurbs_plane.h.
#include "platform/host/base/opennurbs_plane.h"

#include "platform/host/base/opennurbs_xform.h"

#include <cmath>

// Builds and moves planes, keeping an origin, a right-handed orthonormal frame and a cached
// equation in step. CreateFromNormal and CreateFromFrame test their input before they write any
// member and finish with UpdateEquation; the constructors fall back to UnsetPlane when they fail.
// Since the members are public, code that writes origin or zaxis directly must call UpdateEquation
// afterwards, or plane_equation describes the old plane.
const ON_Plane ON_Plane::World_xy;
const ON_Plane ON_Plane::World_yz(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1));
const ON_Plane ON_Plane::World_zx(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0));
// Filled member by member because the constructors that take arguments assign UnsetPlane
// themselves on failure and could not produce it.
const ON_Plane ON_Plane::UnsetPlane = [] {
    ON_Plane p;
    p.origin = ON_3dPoint::UnsetPoint;
    p.xaxis = p.yaxis = p.zaxis = ON_3dVector(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
    p.plane_equation = ON_PlaneEquation(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
    return p;
}();

bool ON_PlaneEquation::Create(const ON_3dPoint& p, const ON_3dVector& n)
{
    ON_3dVector u = n;
    if (!p.IsValid() || !u.Unitize()) return false;
    x = u.x; y = u.y; z = u.z;
    // For p = (0, 0, 5) and n = (0, 0, 2) the unit normal is (0, 0, 1) and d is -5, so ValueAt
    // gives 2 at height 7.
    d = -(u * ON_3dVector(p));
    return true;
}

ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& normal)
{
    if (!CreateFromNormal(o, normal)) *this = UnsetPlane;
}

ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& x, const ON_3dVector& y)
{
    if (!CreateFromFrame(o, x, y)) *this = UnsetPlane;
}

bool ON_Plane::CreateFromNormal(const ON_3dPoint& o, const ON_3dVector& normal)
{
    ON_3dVector z = normal;
    if (!o.IsValid() || !z.Unitize()) return false;
    ON_3dVector x;
    // The normal alone does not fix the x direction, so PerpendicularTo picks one. For the normal
    // (0, 0, 1) it gives xaxis = (0, 1, 0) and then yaxis = (-1, 0, 0), which is not the frame of
    // World_xy.
    if (!x.PerpendicularTo(z)) return false;
    origin = o;
    zaxis = z;
    xaxis = x;
    yaxis = ON_CrossProduct(zaxis, xaxis);
    yaxis.Unitize();
    return UpdateEquation();
}

bool ON_Plane::CreateFromFrame(const ON_3dPoint& o, const ON_3dVector& x, const ON_3dVector& y)
{
    ON_3dVector xu = x;
    if (!o.IsValid() || !xu.Unitize()) return false;
    // Removes the part of y that runs along x. With x = (2, 0, 0) and y = (1, 1, 0) this leaves
    // (0, 1, 0). If nothing is left, the two directions span no plane and Unitize fails.
    ON_3dVector yu = y - xu * (y * xu);
    if (!yu.Unitize()) return false;
    origin = o;
    xaxis = xu;
    yaxis = yu;
    zaxis = ON_CrossProduct(xaxis, yaxis);
    zaxis.Unitize();
    return UpdateEquation();
}

bool ON_Plane::IsValid() const
{
    if (!origin.IsValid() || !xaxis.IsValid() || !yaxis.IsValid() || !zaxis.IsValid()) return false;
    const double tol = 1e-10;
    if (std::fabs(xaxis.Length() - 1.0) > tol || std::fabs(yaxis.Length() - 1.0) > tol ||
        std::fabs(zaxis.Length() - 1.0) > tol)
        return false;
    if (std::fabs(xaxis * yaxis) > tol || std::fabs(yaxis * zaxis) > tol || std::fabs(zaxis * xaxis) > tol)
        return false;
    // Tests handedness: a left-handed frame passes the length and angle tests, but its cross
    // product is the opposite of zaxis. The cached equation is not examined here.
    return (ON_CrossProduct(xaxis, yaxis) - zaxis).Length() <= tol;
}

void ON_Plane::SetOrigin(const ON_3dPoint& o)
{
    origin = o;
    UpdateEquation();
}

bool ON_Plane::ClosestPointTo(const ON_3dPoint& p, double* s, double* t) const
{
    if (!p.IsValid()) return false;
    const ON_3dVector v = p - origin;
    if (s) *s = v * xaxis;
    if (t) *t = v * yaxis;
    return true;
}

ON_3dPoint ON_Plane::ClosestPointTo(const ON_3dPoint& p) const
{
    // The zeros remain when p is invalid, and the result is then the origin.
    double s = 0.0, t = 0.0;
    ClosestPointTo(p, &s, &t);
    return PointAt(s, t);
}

bool ON_Plane::Transform(const ON_Xform& xform)
{
    const ON_3dPoint o = xform * origin;
    // Subtracting the image of the origin cancels any translation. The normal is rebuilt from the
    // two image axes, so it stays perpendicular to them under uneven scaling; the stretch itself
    // is lost when the axes are unitized.
    const ON_3dVector x = (xform * (origin + xaxis)) - o;
    const ON_3dVector y = (xform * (origin + yaxis)) - o;
    ON_Plane p;
    if (!p.CreateFromFrame(o, x, y)) return false;
    *this = p;
    return true;
}

void ON_Plane::Flip()
{
    // Exchanging the axes alone would make the frame left-handed, so the normal is reversed with
    // them. The point that had parameters (s, t) now has (t, s).
    const ON_3dVector x = xaxis;
    xaxis = yaxis;
    yaxis = x;
    zaxis.Reverse();
    UpdateEquation();
}

bool ON_Plane::UpdateEquation()
{
    return plane_equation.Create(origin, zaxis);
}

bool zh::TransformPlaneFrame(const ON_Xform& xform, const ON_Plane& plane, ON_Plane* out, double* sx, double* sy)
{
    if (!out || !sx || !sy || !xform.IsValid() || !plane.IsValid()) return false;
    const double* last = xform.m_xform[3];
    // A last row other than 0, 0, 0, 1 is not affine, and the stretch of an axis would then vary
    // from place to place.
    if (last[0] != 0.0 || last[1] != 0.0 || last[2] != 0.0 || last[3] != 1.0) return false;
    const ON_3dVector x = xform * plane.xaxis;
    const ON_3dVector y = xform * plane.yaxis;
    const double lx = x.Length(), ly = y.Length();
    if (!(lx > 0.0) || !(ly > 0.0) || !std::isfinite(lx) || !std::isfinite(ly)) return false;
    // The bound is scaled by both lengths, so it limits the cosine of the angle between the images
    // whatever the scaling.
    if (std::fabs(ON_DotProduct(x, y)) > 1e-12 * lx * ly) return false;
    // The work is done on a local plane, so out may point to the input plane and stays untouched
    // on failure. Scaling World_xy by 2 in x and 3 in y gives sx = 2 and sy = 3, and the point at
    // (s, t) moves to (2s, 3t).
    ON_Plane p;
    if (!p.CreateFromFrame(xform * plane.origin, x, y)) return false;
    *out = p;
    *sx = lx;
    *sy = ly;
    return true;
}

