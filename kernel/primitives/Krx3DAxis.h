// Coordinate frame: an origin and three axes. The constructors and SetAxes
// orthonormalise what they are given; the third axis keeps the side of the
// caller's third axis, so the frame is right-handed only when that axis
// agrees with the cross product of the first two.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxMatPlane;

class Krx3DAxis {
public:
    // World axes at the world origin.
    Krx3DAxis() : Krx3DAxis(Krx3DPoint()) {}
    // World axes at the given origin.
    explicit Krx3DAxis(const Krx3DPoint& origin)
        : m_x(1.0, 0.0, 0.0), m_y(0.0, 1.0, 0.0), m_z(0.0, 0.0, 1.0), m_origin(origin) {}
    // Orthonormalised; coplanar axes leave all three axes zero, three zero
    // vectors give the world axes.
    Krx3DAxis(const Krx3DPoint& origin, const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z);
    // z taken as (0, 0, 1).
    Krx3DAxis(const Krx3DPoint& origin, const Krx3DVector& x, const Krx3DVector& y);
    // y taken as (0, 1, 0), z as (0, 0, 1).
    Krx3DAxis(const Krx3DPoint& origin, const Krx3DVector& x);
    // The plane's origin, X and Y, and Z := X × Y.
    explicit Krx3DAxis(const KrxMatPlane& plane);
    Krx3DAxis(const Krx3DAxis&) = default;
    Krx3DAxis& operator=(const Krx3DAxis&) = default;
    virtual ~Krx3DAxis() = default;

    void GetOrigin(Krx3DPoint& o) const { o = m_origin; }
    void SetOrigin(const Krx3DPoint& o) { m_origin = o; }
    void GetXAxis(Krx3DVector& x) const { x = m_x; }
    void GetYAxis(Krx3DVector& y) const { y = m_y; }
    void GetZAxis(Krx3DVector& z) const { z = m_z; }
    void GetAxes(Krx3DVector& x, Krx3DVector& y, Krx3DVector& z) const {
        x = m_x;
        y = m_y;
        z = m_z;
    }
    // Orthonormalises the three vectors as the constructor does; false, frame
    // unchanged, when they are coplanar or one of them is zero.
    bool SetAxes(const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z);

private:
    // Steps shared by the constructor and SetAxes on already unit (or zero)
    // copies; false where the axes are coplanar.
    static bool Orthonormalise(const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z, Krx3DVector& outX,
                               Krx3DVector& outY, Krx3DVector& outZ);

    Krx3DVector m_x;
    Krx3DVector m_y;
    Krx3DVector m_z;
    Krx3DPoint m_origin;
};
