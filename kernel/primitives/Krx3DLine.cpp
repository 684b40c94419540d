/*
 * Measures how near a bounded line comes to a point or to another line, and draws the line in the
 * temporary display. Both line-to-line methods solve for the closest pair in length units, which
 * needs unit directions, and divide by the lengths only when writing parameters back.
 */
#include "kernel/primitives/Krx3DLine.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/HevKrTmpDataElement.h"

bool Krx3DLine::IsPointNear(const Krx3DPoint& q, double& t, double tolerance, double tmin, double tmax) const {
    // With length 10 and a foot 12 units along, t is 1.2; a tmax of 1 clamps it, so the distance
    // is then taken to the end point. t is written even when the result is false.
    t = (q - m_point).Dot(m_direction) / m_length;
    if (tmin > t) {
        t = tmin;
    } else if (t > tmax) {
        t = tmax;
    }
    Krx3DPoint foot;
    PointAt(t, foot);
    return q.SquaredDistanceTo(foot) < tolerance * tolerance;
}

double Krx3DLine::DistanceToLine(const Krx3DLine& other, double& tOther, double& tThis, int& status) const {
    tOther = 0.0;
    tThis = 0.0;
    const Krx3DVector& u = m_direction;
    const Krx3DVector& v = other.m_direction;
    const double a = u.Dot(v);
    const Krx3DVector w = m_point - other.m_point;
    if (std::fabs(std::fabs(a) - 1.0) < 1e-15) {
        // v has unit length, so the cross product's length is the perpendicular distance itself.
        const double distance = w.Cross(v).Length();
        status = distance < 1e-15 ? 2 : 0;
        return distance;
    }
    // Feet of the common perpendicular, in length units along each line.
    const double k = 1.0 - a * a;
    const double wv = w.Dot(v);
    const double wu = w.Dot(u);
    const double r = (wv - a * wu) / k;
    const double s = (a * wv - wu) / k;
    tOther = r / other.m_length;
    tThis = s / m_length;
    status = 1;
    // Parallel lines have already returned, so n is not divided by a vanishing length here.
    const Krx3DVector n = v.Cross(u);
    return std::fabs(w.Dot(n)) / n.Length();
}

int Krx3DLine::IntersectWithTolerance(const Krx3DLine& other, double otherMin, double otherMax, double thisMin,
                                      double thisMax, double tolerance, double& tOther, double& tThis) const {
    const Krx3DVector& u = m_direction;
    const Krx3DVector& v = other.m_direction;
    const double a = v.Dot(u);
    // Near 1 doubles are about 1e-16 apart, so this holds only when a * a is exactly 1;
    // overlapping parallel lines also give 0.
    if (std::fabs(a * a - 1.0) <= 1e-24) {
        return 0;
    }
    const Krx3DVector w = m_point - other.m_point;
    const double k = 1.0 - a * a;
    const double wv = w.Dot(v);
    const double wu = w.Dot(u);
    double r = (wv - a * wu) / k;
    double s = (a * wv - wu) / k;
    // Each parameter is clamped on its own; the tolerance test decides.
    const double lo = other.m_length;
    const double lt = m_length;
    // Limits are fractions, r a length: for length 4 and limits 0 to 1, r = 5 becomes 4.
    if (lo * otherMin > r) {
        r = lo * otherMin;
    } else {
        r = std::min(lo * otherMax, r);
    }
    if (s < lt * thisMin) {
        s = lt * thisMin;
    } else {
        s = std::min(lt * thisMax, s);
    }
    const Krx3DPoint onOther = other.m_point + v * r;
    const Krx3DPoint onThis = m_point + u * s;
    // The negated comparison also rejects NaN.
    if (!(onOther.SquaredDistanceTo(onThis) < tolerance * tolerance)) {
        return 0;
    }
    tOther = r / lo;
    tThis = s / lt;
    return 1;
}

void Krx3DLine::ShowTmp(int color) const {
    Krx3DPoint end;
    PointAt(1.0, end);
    HevKrTmpShow::Line(m_point, end, color);
}

void Krx3DLine::ShowTmp(int color, int lineWidth) const {
    Krx3DPoint end;
    PointAt(1.0, end);
    HevKrTmpShow::Line(m_point, end, color, lineWidth);
}

void Krx3DLine::ShowTmpArrow(int color, double scale) const {
    HevKrTmpShow::Arrow(m_point, m_direction, scale * m_length, color);
}
