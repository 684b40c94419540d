// Stands in for the host SDK: implementation of opennurbs_arc.h.
#include "platform/host/geometry/opennurbs_arc.h"

#include <cmath>

// Places circle points by angle in the plane's own axes, and validates and reverses arcs through
// their angle interval.
ON_3dPoint ON_Circle::PointAt(double angle) const
{
    return plane.PointAt(radius * std::cos(angle), radius * std::sin(angle));
}

bool ON_Arc::IsValid() const
{
    return ON_Circle::IsValid() && m_angle.IsIncreasing() && m_angle.Length() <= 2.0 * ON_PI * (1.0 + 1e-15);
}

void ON_Arc::Reverse()
{
    plane.yaxis.Reverse();
    plane.zaxis.Reverse();
    plane.UpdateEquation();
    // Swapping as well as negating keeps the interval increasing: [0, 1] becomes [-1, 0], which
    // starts at the old end point.
    m_angle.Set(-m_angle[1], -m_angle[0]);
}
