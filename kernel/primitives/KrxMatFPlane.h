// Single-precision plane of the triangle-mesh code: an origin and two
// in-plane axes, unit and perpendicular after the constructors and SetAxes.
// The normal X x Y is never stored; distances are true distances while the
// axes are orthonormal.
#pragma once

#include "kernel/primitives/Krx3DFLine.h"
#include "kernel/primitives/Krx3DFloat.h"

class HevKrString;

class KrxMatFPlane {
public:
    // Origin (0, 0, 0), X (1, 0, 0), Y (0, 1, 0).
    KrxMatFPlane() : m_x(1.0f, 0.0f, 0.0f), m_y(0.0f, 1.0f, 0.0f), m_origin() {}
    // Through the origin and two further points; collinear points keep the
    // default axes.
    KrxMatFPlane(const Krx3DFPoint& origin, const Krx3DFPoint& p1, const Krx3DFPoint& p2);
    // From two axis vectors; parallel or zero axes keep the default axes.
    KrxMatFPlane(const Krx3DFPoint& origin, const Krx3DFVector& x, const Krx3DFVector& y);
    // From a normal; a zero normal gives zero axes.
    KrxMatFPlane(const Krx3DFPoint& origin, const Krx3DFVector& normal);
    KrxMatFPlane(const KrxMatFPlane&) = default;
    KrxMatFPlane& operator=(const KrxMatFPlane&) = default;
    virtual ~KrxMatFPlane() = default;

    bool operator==(const KrxMatFPlane& o) const { return m_origin == o.m_origin && m_x == o.m_x && m_y == o.m_y; }
    bool operator!=(const KrxMatFPlane& o) const { return !(*this == o); }

    float SignedDistance(const Krx3DFPoint& p) const { return GetNormal().Dot(p - m_origin); }
    float DistanceTo(const Krx3DFPoint& p) const;
    bool IsAbove(const Krx3DFPoint& p) const { return SignedDistance(p) > 0.0f; }
    bool IsBelow(const Krx3DFPoint& p) const { return SignedDistance(p) < 0.0f; }
    // Strictly closer than the tolerance.
    bool IsOn(const Krx3DFPoint& p, float tolerance) const;
    void PointAt(float u, float v, Krx3DFPoint& out) const { out = m_origin + m_x * u + m_y * v; }
    void GetParameters(const Krx3DFPoint& p, float& u, float& v) const;
    void ProjectPoint(const Krx3DFPoint& p, Krx3DFPoint& out) const;
    // Along the direction d; false (out untouched) when d runs within 1e-6
    // of parallel to the plane.
    bool ProjectAlong(Krx3DFPoint& out, const Krx3DFPoint& p, const Krx3DFVector& d) const;
    // 1: the line meets the plane at t (fraction of the line's length) and
    // plane coordinates u, v; 2: the line lies in the plane; 0: parallel and
    // apart. t, u, v are 0 unless the result is 1.
    int IntersectLine(const Krx3DFLine& line, float& t, float& u, float& v) const;
    // 1: the intersection line (unit direction, length 1, start nearest the
    // world origin); for normals within about 2.6 degrees of each other the
    // line is not written and the result is 2 (same plane) or 0.
    int IntersectPlane(const KrxMatFPlane& other, Krx3DFLine& line) const;

    Krx3DFPoint GetOrigin() const { return m_origin; }
    Krx3DFVector GetXAxis() const { return m_x; }
    Krx3DFVector GetYAxis() const { return m_y; }
    void GetAxes(Krx3DFVector& x, Krx3DFVector& y) const {
        x = m_x;
        y = m_y;
    }
    Krx3DFVector GetNormal() const { return m_x.Cross(m_y); }
    void SetOrigin(const Krx3DFPoint& origin) { m_origin = origin; }
    // X := unit x, Y := the unit part of y perpendicular to X; false (plane
    // unchanged) for parallel or zero vectors.
    bool SetAxes(const Krx3DFVector& x, const Krx3DFVector& y);

    // X, three blanks, Y, three blanks, the origin.
    HevKrString ToString() const;
    // Four squares of side size around the origin and the normal, as line
    // elements of the temporary display.
    void ShowTmp(int color, float size) const;

private:
    Krx3DFVector m_x;
    Krx3DFVector m_y;
    Krx3DFPoint m_origin;
};
