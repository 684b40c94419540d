// Oriented plane with an in-plane coordinate system: an origin and two
// orthonormal axes X and Y; the normal is X × Y. Degenerate construction
// input falls back to the world XY axes through the given origin.
#pragma once

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrString;

class KrxMatPlane {
public:
    // World XY plane through the origin.
    KrxMatPlane() : m_x(1.0, 0.0, 0.0), m_y(0.0, 1.0, 0.0), m_origin() {}
    // Through the origin o; X towards p1, Y in the plane of p2 on its side.
    KrxMatPlane(const Krx3DPoint& o, const Krx3DPoint& p1, const Krx3DPoint& p2);
    // From two axis vectors: X along x, Y the part of y perpendicular to x.
    KrxMatPlane(const Krx3DPoint& o, const Krx3DVector& x, const Krx3DVector& y);
    // From a normal: the in-plane axes are derived from the world axes.
    KrxMatPlane(const Krx3DPoint& o, const Krx3DVector& normal);
    KrxMatPlane(const KrxMatPlane&) = default;
    KrxMatPlane& operator=(const KrxMatPlane&) = default;
    virtual ~KrxMatPlane() = default;

    void GetOrigin(Krx3DPoint& o) const { o = m_origin; }
    void GetXAxis(Krx3DVector& x) const { x = m_x; }
    void GetYAxis(Krx3DVector& y) const { y = m_y; }
    void GetAxes(Krx3DVector& x, Krx3DVector& y) const {
        x = m_x;
        y = m_y;
    }
    void GetNormal(Krx3DVector& n) const { n = m_x.Cross(m_y); }
    void SetOrigin(const Krx3DPoint& o) { m_origin = o; }
    // X := unit x, Y := the unit part of y perpendicular to x; false, plane
    // unchanged, when x and y are (nearly) parallel or one is zero.
    bool SetAxes(const Krx3DVector& x, const Krx3DVector& y);
    // Keeps X where possible; false, plane unchanged, for a (nearly) zero normal.
    bool SetNormal(const Krx3DVector& n);

    double SignedDistanceTo(const Krx3DPoint& p) const { return m_x.Cross(m_y).Dot(p - m_origin); }
    double DistanceTo(const Krx3DPoint& p) const;
    bool IsOnPositiveSide(const Krx3DPoint& p) const { return SignedDistanceTo(p) > 0.0; }
    bool IsOnNegativeSide(const Krx3DPoint& p) const { return SignedDistanceTo(p) < 0.0; }
    bool IsOnPlane(const Krx3DPoint& p, double tolerance) const;
    void GetPlaneCoordinates(const Krx3DPoint& p, double& u, double& v) const {
        const Krx3DVector w = p - m_origin;
        u = w.Dot(m_x);
        v = w.Dot(m_y);
    }
    void PointAt(double u, double v, Krx3DPoint& out) const { out = m_origin + m_x * u + m_y * v; }
    void ProjectPoint(const Krx3DPoint& p, Krx3DPoint& out) const {
        const Krx3DVector w = p - m_origin;
        out = m_origin + m_x * w.Dot(m_x) + m_y * w.Dot(m_y);
    }
    // 1: the line meets the plane at line parameter t and plane coordinates
    // (u, v); 2: the line lies in the plane; 0: parallel and apart (2 and 0
    // write zeros).
    int IntersectLine(const Krx3DLine& line, double& t, double& u, double& v) const;
    // 1: the planes meet in the output line (unit direction, length 1, start
    // nearest the world origin); 2: the same plane; 0: parallel and apart
    // (2 and 0 leave the line untouched).
    int IntersectPlane(const KrxMatPlane& other, Krx3DLine& line) const;

    bool operator==(const KrxMatPlane& o) const { return m_origin == o.m_origin && m_x == o.m_x && m_y == o.m_y; }
    bool operator!=(const KrxMatPlane& o) const { return !(*this == o); }

    // X, three blanks, Y, three blanks, origin.
    HevKrString ToString() const;
    // Temporary display: the outline of the square of side 2·size about the
    // origin (as eight half-sides), the four half-axes and the normal, as
    // thirteen line elements.
    void ShowTmp(int color, double size) const;

private:
    Krx3DVector m_x;
    Krx3DVector m_y;
    Krx3DPoint m_origin;
};
