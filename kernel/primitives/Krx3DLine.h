// Bounded straight line: start point, unit direction and length. Serves as a
// segment, an axis and a ray of nominal length. Parameters along the line are
// fractions of its length (0 the start, 1 the end); distances and closest
// points treat the line as infinite unless limits are passed.
//
// A line built from coincident points is degenerate: zero direction and its
// (tiny or zero) length. Parameter queries divide by the length untested, so
// such a line gives infinite or NaN parameters.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class Krx3DLine {
public:
    // From (0, 0, 0) along (1, 0, 0), length 1.
    Krx3DLine() : m_direction(1.0, 0.0, 0.0), m_point(), m_length(1.0) {}
    Krx3DLine(const Krx3DPoint& start, const Krx3DPoint& end) : Krx3DLine(start, end - start) {}
    // Direction and length from the vector.
    Krx3DLine(const Krx3DPoint& start, const Krx3DVector& v) : m_direction(), m_point(start), m_length(v.Length()) {
        if (m_length > 1e-15) {
            m_direction = v;
            m_direction.Normalize();
        }
    }
    Krx3DLine(const Krx3DLine&) = default;
    Krx3DLine& operator=(const Krx3DLine&) = default;
    virtual ~Krx3DLine() = default;

    void GetPoint(Krx3DPoint& p) const { p = m_point; }
    void SetPoint(const Krx3DPoint& p) { m_point = p; }
    void GetDirection(Krx3DVector& d) const { d = m_direction; }
    double GetLength() const { return m_length; }
    // False, line unchanged, when |v| is not above 1e-15.
    bool SetVector(const Krx3DVector& v) {
        const double len = v.Length();
        if (!(len > 1e-15)) {
            return false;
        }
        m_direction = v;
        m_direction.Normalize();
        m_length = len;
        return true;
    }
    // A negative length turns the line round its start point; false, line
    // unchanged, for |length| not above 1e-15.
    bool SetLength(double length) {
        if (length > 1e-15) {
            m_length = length;
            return true;
        }
        if (length < -1e-15) {
            m_length = -length;
            m_direction = -m_direction;
            return true;
        }
        return false;
    }
    // Exchanges start and end.
    void Reverse() {
        m_point = m_point + m_direction * m_length;
        m_direction = -m_direction;
    }

    void PointAt(double t, Krx3DPoint& out) const { out = m_point + m_direction * (t * m_length); }
    // Parameter of the foot of q.
    void GetParameter(const Krx3DPoint& q, double& t) const { t = (q - m_point).Dot(m_direction) / m_length; }
    // Foot of the perpendicular from q on the infinite line.
    void ClosestPoint(const Krx3DPoint& q, Krx3DPoint& out) const {
        out = m_point + m_direction * (q - m_point).Dot(m_direction);
    }
    // Distance from q to the infinite line (0 for a degenerate line).
    double DistanceTo(const Krx3DPoint& q) const { return m_direction.Cross(m_point - q).Length(); }
    // t := the parameter of q's foot clamped to [tmin, tmax]; true when q lies
    // strictly closer than the tolerance to the point at t.
    bool IsPointNear(const Krx3DPoint& q, double& t, double tolerance, double tmin, double tmax) const;
    // Distance between the two infinite lines. status: 1 skew or meeting (the
    // parameters are those of the closest pair), 0 parallel and apart, 2
    // coincident (parameters 0).
    double DistanceToLine(const Krx3DLine& other, double& tOther, double& tThis, int& status) const;
    // 1 when the points at the separately clamped parameters lie strictly
    // closer than the tolerance (parameters written), else 0 (untouched).
    int IntersectWithTolerance(const Krx3DLine& other, double otherMin, double otherMax, double thisMin,
                               double thisMax, double tolerance, double& tOther, double& tThis) const;

    // Temporary display: a line element from the start to the end.
    void ShowTmp(int color) const;
    // The same with the element's line width.
    void ShowTmp(int color, int lineWidth) const;
    // An arrow from the start along the direction ((1, 0, 0) for a degenerate
    // line), scale times the length long.
    void ShowTmpArrow(int color, double scale) const;

private:
    Krx3DVector m_direction;
    Krx3DPoint m_point;
    double m_length;
};
