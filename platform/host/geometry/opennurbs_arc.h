// Stands in for the host SDK: ON_Circle and ON_Arc. An arc runs counter-clockwise
// about its plane's normal from angle m_angle[0] to m_angle[1] (radians, measured
// from the plane's x axis), 0 < length <= 2 pi.
#pragma once

#include "platform/host/base/opennurbs_base.h"

class ON_Circle {
public:
    ON_Plane plane;
    double radius = 1.0;

    ON_Circle() = default;
    ON_Circle(const ON_Plane& p, double r) : plane(p), radius(r) {}
    ON_Circle(const ON_3dPoint& center, double r) : plane(ON_Plane::World_xy), radius(r) { plane.SetOrigin(center); }
    bool IsValid() const { return plane.IsValid() && radius > 0.0 && std::isfinite(radius); }
    const ON_3dPoint& Center() const { return plane.origin; }
    ON_3dPoint PointAt(double angle) const;
};

class ON_Arc : public ON_Circle {
public:
    ON_Interval m_angle{0.0, 2.0 * ON_PI};

    ON_Arc() = default;
    ON_Arc(const ON_Circle& c, double angle_radians) : ON_Circle(c), m_angle(0.0, angle_radians) {}
    ON_Arc(const ON_Circle& c, const ON_Interval& angles) : ON_Circle(c), m_angle(angles) {}
    ON_Arc(const ON_Plane& p, double r, double angle_radians) : ON_Circle(p, r), m_angle(0.0, angle_radians) {}

    bool IsValid() const;
    double AngleRadians() const { return m_angle.Length(); }
    ON_Interval DomainRadians() const { return m_angle; }
    double Length() const { return radius * AngleRadians(); }
    ON_3dPoint StartPoint() const { return PointAt(m_angle[0]); }
    ON_3dPoint EndPoint() const { return PointAt(m_angle[1]); }
    // Same points, opposite direction (the plane's y axis and normal are reversed).
    void Reverse();
};
