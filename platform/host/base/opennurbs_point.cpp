// Stands in for the host SDK: implementation of opennurbs_point.h.
#include "platform/host/base/opennurbs_point.h"

#include <cmath>

const ON_3dPoint ON_3dPoint::Origin(0.0, 0.0, 0.0);
const ON_3dPoint ON_3dPoint::UnsetPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
const ON_3dVector ON_3dVector::ZeroVector(0.0, 0.0, 0.0);
const ON_3dVector ON_3dVector::XAxis(1.0, 0.0, 0.0);
const ON_3dVector ON_3dVector::YAxis(0.0, 1.0, 0.0);
const ON_3dVector ON_3dVector::ZAxis(0.0, 0.0, 1.0);
const ON_Interval ON_Interval::EmptyInterval;

ON_3dPoint::ON_3dPoint(const ON_3dVector& v) : x(v.x), y(v.y), z(v.z) {}

double ON_3dPoint::DistanceTo(const ON_3dPoint& p) const
{
    return (*this - p).Length();
}

ON_3dPoint& ON_3dPoint::operator+=(const ON_3dVector& v)
{
    x += v.x; y += v.y; z += v.z;
    return *this;
}

ON_3dPoint& ON_3dPoint::operator-=(const ON_3dVector& v)
{
    x -= v.x; y -= v.y; z -= v.z;
    return *this;
}

ON_3dPoint ON_3dPoint::operator+(const ON_3dVector& v) const { return ON_3dPoint(x + v.x, y + v.y, z + v.z); }
ON_3dPoint ON_3dPoint::operator-(const ON_3dVector& v) const { return ON_3dPoint(x - v.x, y - v.y, z - v.z); }
ON_3dVector ON_3dPoint::operator-(const ON_3dPoint& p) const { return ON_3dVector(x - p.x, y - p.y, z - p.z); }

double ON_3dVector::Length() const
{
    // A comparison with NaN is false, so the scaling maximum below would skip
    // a NaN component and report the length of the others: a vector that is
    // not a number has no length.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return std::nan("");
    // Scaled so that very large or very small components neither overflow nor underflow.
    double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    double m = ax > ay ? ax : ay;
    if (az > m) m = az;
    if (m == 0.0 || !std::isfinite(m)) return m;
    ax /= m; ay /= m; az /= m;
    return m * std::sqrt(ax * ax + ay * ay + az * az);
}

bool ON_3dVector::Unitize()
{
    const double len = Length();
    if (!(len > 0.0) || !std::isfinite(len)) return false;
    x /= len; y /= len; z /= len;
    return true;
}

double ON_3dVector::LengthAndUnitize()
{
    const double len = Length();
    return Unitize() ? len : 0.0;
}

bool ON_3dVector::IsTiny(double tol) const
{
    return std::fabs(x) <= tol && std::fabs(y) <= tol && std::fabs(z) <= tol;
}

bool ON_3dVector::PerpendicularTo(const ON_3dVector& v)
{
    // Cross with the axis least aligned with v.
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    ON_3dVector axis = ax <= ay && ax <= az ? XAxis : (ay <= az ? YAxis : ZAxis);
    ON_3dVector p = ON_CrossProduct(v, axis);
    if (!p.Unitize()) return false;
    *this = p;
    return true;
}

double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b)
{
    return ON_3dVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double ON_Interval::NormalizedParameterAt(double t) const
{
    const double len = m_t[1] - m_t[0];
    if (len == 0.0 || !ON_IsValid(t)) return ON_UNSET_VALUE;
    return (t - m_t[0]) / len;
}

bool ON_Interval::Includes(double t, bool bTestOpenInterval) const
{
    if (!IsValid() || !ON_IsValid(t)) return false;
    return bTestOpenInterval ? (Min() < t && t < Max()) : (Min() <= t && t <= Max());
}
