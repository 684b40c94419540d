#include "kernel/primitives/Krx3DFLine.h"

#include <cmath>

#include "kernel/primitives/HevKrTmpDataElement.h"

Krx3DFLine::Krx3DFLine(const Krx3DFPoint& start, const Krx3DFPoint& end) : Krx3DFLine(start, end - start) {}

Krx3DFLine::Krx3DFLine(const Krx3DFPoint& start, const Krx3DFVector& v)
    : m_direction(), m_point(start), m_length(v.Length()) {
    if (static_cast<double>(m_length) > 1e-6) {
        m_direction = v * (1.0f / m_length);
    }
}

float Krx3DFLine::DistanceToLine(const Krx3DFLine& other, float& tOther, float& tThis) const {
    int status = 0;
    return DistanceToLine(other, tOther, tThis, status);
}

float Krx3DFLine::DistanceToLine(const Krx3DFLine& other, float& tOther, float& tThis, int& status) const {
    tOther = 0.0f;
    tThis = 0.0f;
    const Krx3DFVector& d1 = m_direction;
    const Krx3DFVector& d2 = other.m_direction;
    const float a = d2.Dot(d1);
    const Krx3DFVector delta = m_point - other.m_point;
    if (std::fabs(std::fabs(static_cast<double>(a)) - 1.0) < 1e-6) {
        const float distance = delta.Cross(d2).Length();
        status = static_cast<double>(distance) < 1e-6 ? 2 : 0;
        return distance;
    }
    const float h = delta.Dot(d2);
    const float l = delta.Dot(d1);
    const float g = 1.0f - a * a;
    tOther = (h - a * l) / (g * other.m_length);
    tThis = (a * h - l) / (g * m_length);
    status = 1;
    const Krx3DFVector normal = d2.Cross(d1);
    return std::fabs(delta.Dot(normal)) / normal.Length();
}

bool Krx3DFLine::IsPointNear(const Krx3DFPoint& p, float& t, float tol, float tMin, float tMax) const {
    t = (p - m_point).Dot(m_direction) / m_length;
    if (tMin > t) {
        t = tMin;
    } else if (t > tMax) {
        t = tMax;
    }
    const Krx3DFPoint q = m_point + m_direction * (t * m_length);
    return (q - p).SquaredLength() < tol * tol;
}

bool Krx3DFLine::IntersectSegments(const Krx3DFLine& other, float tMinOther, float tMaxOther, float tMinThis,
                                   float tMaxThis, float tol, float& tOther, float& tThis) const {
    const Krx3DFVector& d1 = m_direction;
    const Krx3DFVector& d2 = other.m_direction;
    const float a = d2.Dot(d1);
    const float g = a * a - 1.0f;
    if (!(std::fabs(static_cast<double>(g)) > 1e-24)) {
        return false;
    }
    const Krx3DFVector delta = m_point - other.m_point;
    const float h = delta.Dot(d2);
    const float l = delta.Dot(d1);
    const float l2 = other.m_length;
    const float l1 = m_length;
    const float r = (l * a - h) / g;
    const float o = l2 * tMinOther > r ? l2 * tMinOther : std::fmin(r, l2 * tMaxOther);
    const float s = (l - h * a) / g;
    const float u = l1 * tMinThis > s ? l1 * tMinThis : std::fmin(s, l1 * tMaxThis);
    const Krx3DFPoint q2 = other.m_point + d2 * o;
    const Krx3DFPoint q1 = m_point + d1 * u;
    if (!((q2 - q1).SquaredLength() < tol * tol)) {
        return false;
    }
    tOther = o / l2;
    tThis = u / l1;
    return true;
}

void Krx3DFLine::Reverse() {
    m_point = m_point + m_direction * m_length;
    m_direction = m_direction * -1.0f;
}

bool Krx3DFLine::SetVector(const Krx3DFVector& v) {
    const float length = v.Length();
    if (!(static_cast<double>(length) > 1e-6)) {
        return false;
    }
    m_direction = v * (1.0f / length);
    m_length = length;
    return true;
}

bool Krx3DFLine::SetLength(float length) {
    if (static_cast<double>(length) > 1e-6) {
        m_length = length;
        return true;
    }
    if (static_cast<double>(length) < -1e-6) {
        m_length = -length;
        m_direction = m_direction * -1.0f;
        return true;
    }
    return false;
}

void Krx3DFLine::ShowTmp(int color) const {
    const Krx3DFPoint end = m_point + m_direction * m_length;
    HevKrTmpShow::Line(Krx3DPoint(m_point.GetX(), m_point.GetY(), m_point.GetZ()),
                       Krx3DPoint(end.GetX(), end.GetY(), end.GetZ()), color);
}
