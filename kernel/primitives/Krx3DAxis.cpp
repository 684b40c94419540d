#include "kernel/primitives/Krx3DAxis.h"

#include <cmath>

#include "kernel/primitives/KrxMatPlane.h"

bool Krx3DAxis::Orthonormalise(const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z, Krx3DVector& outX,
                               Krx3DVector& outY, Krx3DVector& outZ) {
    if (x.IsPerpendicularTo(y) && x.IsPerpendicularTo(z) && y.IsPerpendicularTo(z)) {
        outX = x;
        outY = y;
        outZ = z;
        return true;
    }
    const Krx3DVector n = x.Cross(y);
    if (std::fabs(n.Dot(z)) < 1e-15) {
        return false;
    }
    // Z follows the caller's z, so the frame may come out left-handed.
    Krx3DVector ny = n.Cross(x);
    Krx3DVector nz = n;
    if (z.Dot(nz) < 0.0) {
        nz = -nz;
    }
    ny.Normalize();
    nz.Normalize();
    outX = x;
    outY = ny;
    outZ = nz;
    return true;
}

Krx3DAxis::Krx3DAxis(const Krx3DPoint& origin, const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z)
    : m_origin(origin) {
    Krx3DVector ux = x;
    Krx3DVector uy = y;
    Krx3DVector uz = z;
    if (ux.SquaredLength() < 1e-24 && uy.SquaredLength() < 1e-24 && uz.SquaredLength() < 1e-24) {
        ux.Set(1.0, 0.0, 0.0);
        uy.Set(0.0, 1.0, 0.0);
        uz.Set(0.0, 0.0, 1.0);
    }
    ux.Normalize();
    uy.Normalize();
    uz.Normalize();
    Orthonormalise(ux, uy, uz, m_x, m_y, m_z);  // coplanar: the axes stay zero
}

Krx3DAxis::Krx3DAxis(const Krx3DPoint& origin, const Krx3DVector& x, const Krx3DVector& y)
    : Krx3DAxis(origin, x, y, Krx3DVector(0.0, 0.0, 1.0)) {}

Krx3DAxis::Krx3DAxis(const Krx3DPoint& origin, const Krx3DVector& x)
    : Krx3DAxis(origin, x, Krx3DVector(0.0, 1.0, 0.0), Krx3DVector(0.0, 0.0, 1.0)) {}

Krx3DAxis::Krx3DAxis(const KrxMatPlane& plane) {
    plane.GetOrigin(m_origin);
    plane.GetAxes(m_x, m_y);
    m_z = m_x.Cross(m_y);
}

bool Krx3DAxis::SetAxes(const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z) {
    const Krx3DVector ux = x.GetNormalized();
    const Krx3DVector uy = y.GetNormalized();
    const Krx3DVector uz = z.GetNormalized();
    // A zero axis is no frame, although it counts as perpendicular to
    // everything: refuse it rather than store it and report success.
    if (ux.SquaredLength() <= 1e-24 || uy.SquaredLength() <= 1e-24 || uz.SquaredLength() <= 1e-24) {
        return false;
    }
    Krx3DVector nx, ny, nz;
    if (!Orthonormalise(ux, uy, uz, nx, ny, nz)) {
        return false;
    }
    m_x = nx;
    m_y = ny;
    m_z = nz;
    return true;
}
