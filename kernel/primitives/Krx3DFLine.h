// Single-precision bounded line of the triangle-mesh code: an edge or a ray
// through mesh vertices. A unit direction (zero for a degenerate line), a
// start point and a length; parameter t runs from 0 at the start to 1 at
// start + length * direction. Tolerances are compared after widening to double.
#pragma once

#include "kernel/primitives/Krx3DFloat.h"

class Krx3DFLine {
public:
    // From (0, 0, 0) along (1, 0, 0), length 1.
    Krx3DFLine() : m_direction(1.0f, 0.0f, 0.0f), m_point(), m_length(1.0f) {}
    // Direction zero when the length is not above 1e-6.
    Krx3DFLine(const Krx3DFPoint& start, const Krx3DFPoint& end);
    Krx3DFLine(const Krx3DFPoint& start, const Krx3DFVector& v);
    Krx3DFLine(const Krx3DFLine&) = default;
    Krx3DFLine& operator=(const Krx3DFLine&) = default;
    virtual ~Krx3DFLine() = default;

    void PointAt(float t, Krx3DFPoint& out) const { out = m_point + m_direction * (t * m_length); }
    // Divides by the length untested: a degenerate line gives inf or NaN.
    float GetParameter(const Krx3DFPoint& p, float& t) const {
        t = (p - m_point).Dot(m_direction) / m_length;
        return t;
    }
    // Foot of the perpendicular from p on the infinite line.
    void ClosestPoint(const Krx3DFPoint& p, Krx3DFPoint& out) const {
        out = m_point + m_direction * (p - m_point).Dot(m_direction);
    }
    // Distance of p from the infinite line.
    float DistanceTo(const Krx3DFPoint& p) const { return m_direction.Cross(m_point - p).Length(); }
    // Distance between the infinite lines; tThis, tOther the parameters of
    // the mutually closest points (0 for parallel lines).
    float DistanceToLine(const Krx3DFLine& other, float& tOther, float& tThis) const;
    // status: 1 not parallel, 0 parallel and apart, 2 coincident.
    float DistanceToLine(const Krx3DFLine& other, float& tOther, float& tThis, int& status) const;
    // t := the parameter of p clamped to [tMin, tMax]; true when p lies
    // closer than tol to the point at t.
    bool IsPointNear(const Krx3DFPoint& p, float& t, float tol, float tMin, float tMax) const;
    // The closest parameters of the two infinite lines, each clamped to its
    // own range; true (and the parameters written) when the two points lie
    // closer than tol. Parallel lines give false without writing.
    bool IntersectSegments(const Krx3DFLine& other, float tMinOther, float tMaxOther, float tMinThis, float tMaxThis,
                           float tol, float& tOther, float& tThis) const;
    // The same segment run the other way.
    void Reverse();

    void GetDirection(Krx3DFVector& d) const { d = m_direction; }
    void GetPoint(Krx3DFPoint& p) const { p = m_point; }
    Krx3DFVector GetDirection() const { return m_direction; }
    Krx3DFPoint GetPoint() const { return m_point; }
    float GetLength() const { return m_length; }
    void SetPoint(const Krx3DFPoint& p) { m_point = p; }
    // False, line unchanged, unless |v| > 1e-6.
    bool SetVector(const Krx3DFVector& v);
    // A negative length turns the direction round; false, line unchanged,
    // for |length| not above 1e-6.
    bool SetLength(float length);

    // A line element from the start to the end (widened to double) with the
    // colour, in the process-wide temporary display.
    void ShowTmp(int color) const;

private:
    Krx3DFVector m_direction;
    Krx3DFPoint m_point;
    float m_length;
};
