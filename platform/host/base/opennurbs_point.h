// Stands in for the host SDK: points, vectors and parameter intervals.
#pragma once

#include "platform/host/base/opennurbs_defines.h"

// Supplies the double-precision points, vectors and intervals that the boxes, lines and planes
// compute with. Points and vectors are separate types so that the operators carry meaning: point
// minus point is a vector, and point plus vector is a point. Coordinates start at zero while an
// interval starts unset, so a default point is valid and a default interval is not. Equality is
// exact throughout, and the factories of directions report failure through a bool that callers
// need to test.
class ON_3dVector;

class ON_2dPoint {
public:
    double x = 0.0, y = 0.0;
    ON_2dPoint() = default;
    ON_2dPoint(double xx, double yy) : x(xx), y(yy) {}
    double operator[](int i) const { return i == 1 ? y : x; }
    // Index 1 is y and any other value is x; there is no range check.
    double& operator[](int i) { return i == 1 ? y : x; }
    // std::hypot avoids overflow in the squares, which a plain square root of the sum would not.
    double DistanceTo(const ON_2dPoint& p) const { return std::hypot(x - p.x, y - p.y); }
    bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y); }
    bool operator==(const ON_2dPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const ON_2dPoint& p) const { return !(*this == p); }
};

class ON_2dVector {
public:
    double x = 0.0, y = 0.0;
    ON_2dVector() = default;
    ON_2dVector(double xx, double yy) : x(xx), y(yy) {}
    double Length() const { return std::hypot(x, y); }
};

// A position in space. Member functions that need the layout of ON_3dVector are only declared
// here, because that class is still incomplete at this point.
class ON_3dPoint {
public:
    double x = 0.0, y = 0.0, z = 0.0;
    ON_3dPoint() = default;
    ON_3dPoint(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // Reads three consecutive doubles, so p must point to at least that many.
    explicit ON_3dPoint(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
    explicit ON_3dPoint(const ON_3dVector& v);
    // Implicit, so a 2d point can be passed where a 3d point is expected; it lands on z = 0.
    ON_3dPoint(const ON_2dPoint& p) : x(p.x), y(p.y), z(0.0) {}

    static const ON_3dPoint Origin;
    // Its coordinates are ON_UNSET_VALUE, so it fails IsValid. Use that test to recognise a
    // missing point, since (0, 0, 0) is an ordinary position.
    static const ON_3dPoint UnsetPoint;

    double operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }
    double& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }
    bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
    double DistanceTo(const ON_3dPoint& p) const;
    bool operator==(const ON_3dPoint& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(const ON_3dPoint& p) const { return !(*this == p); }
    ON_3dPoint& operator+=(const ON_3dVector& v);
    ON_3dPoint& operator-=(const ON_3dVector& v);
    ON_3dPoint& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    ON_3dPoint operator*(double s) const { return ON_3dPoint(x * s, y * s, z * s); }
    // There is no test for zero: dividing by 0 gives infinite or NaN coordinates, which IsValid
    // then rejects.
    ON_3dPoint operator/(double s) const { return ON_3dPoint(x / s, y / s, z / s); }
    // Adding two positions is meant for weighted sums, such as the centre of a box, (m_min +
    // m_max) * 0.5.
    ON_3dPoint operator+(const ON_3dPoint& p) const { return ON_3dPoint(x + p.x, y + p.y, z + p.z); }
    ON_3dPoint operator+(const ON_3dVector& v) const;
    ON_3dPoint operator-(const ON_3dVector& v) const;
    ON_3dVector operator-(const ON_3dPoint& p) const;
};

// A direction or displacement. It converts to and from ON_3dPoint only explicitly, which keeps the
// two roles from mixing unnoticed.
class ON_3dVector {
public:
    double x = 0.0, y = 0.0, z = 0.0;
    ON_3dVector() = default;
    ON_3dVector(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    explicit ON_3dVector(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
    explicit ON_3dVector(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z) {}

    static const ON_3dVector ZeroVector;
    static const ON_3dVector XAxis;
    static const ON_3dVector YAxis;
    static const ON_3dVector ZAxis;

    double operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }
    double& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }
    bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
    double Length() const;
    // Unlike Length, this does not scale first: a component of 1e200 gives infinity here, while
    // Length still returns 1e200. Callers that divide by it should test for zero and infinity.
    double LengthSquared() const { return x * x + y * y + z * z; }
    // Scales to length 1; false (and unchanged) for a zero or invalid vector.
    bool Unitize();
    // Returns the length before unitizing (0 when it cannot be unitized).
    double LengthAndUnitize();
    // An exact test; use IsTiny where rounding may have left a small remainder.
    bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
    // Compares the components one by one, so the length of a tiny vector can slightly exceed tol.
    bool IsTiny(double tol = ON_ZERO_TOLERANCE) const;
    // Makes this a unit vector perpendicular to v (false for a zero v).
    bool PerpendicularTo(const ON_3dVector& v);
    void Reverse() { x = -x; y = -y; z = -z; }
    bool operator==(const ON_3dVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const ON_3dVector& v) const { return !(*this == v); }
    ON_3dVector operator-() const { return ON_3dVector(-x, -y, -z); }
    ON_3dVector operator+(const ON_3dVector& v) const { return ON_3dVector(x + v.x, y + v.y, z + v.z); }
    ON_3dVector operator-(const ON_3dVector& v) const { return ON_3dVector(x - v.x, y - v.y, z - v.z); }
    ON_3dVector operator*(double s) const { return ON_3dVector(x * s, y * s, z * s); }
    ON_3dVector operator/(double s) const { return ON_3dVector(x / s, y / s, z / s); }
    // Between two vectors the star is the dot product, not a product by component: (1, 2, 3) * (4,
    // 5, 6) is 32.
    double operator*(const ON_3dVector& v) const { return x * v.x + y * v.y + z * v.z; }
    ON_3dVector& operator+=(const ON_3dVector& v) { x += v.x; y += v.y; z += v.z; return *this; }
    ON_3dVector& operator-=(const ON_3dVector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    ON_3dVector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
};

inline ON_3dVector operator*(double s, const ON_3dVector& v) { return v * s; }
inline ON_3dPoint operator*(double s, const ON_3dPoint& p) { return p * s; }

// Homogeneous point (x, y, z, w).
class ON_4dPoint {
public:
    // The default weight of 1 makes a default point the origin; a weight of 0 would have no finite
    // position.
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
    ON_4dPoint() = default;
    ON_4dPoint(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww) {}
    double operator[](int i) const { return i == 1 ? y : (i == 2 ? z : (i == 3 ? w : x)); }
    double& operator[](int i) { return i == 1 ? y : (i == 2 ? z : (i == 3 ? w : x)); }
};

double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b);
ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b);

// A parameter interval [m_t[0], m_t[1]]; it may be decreasing.
class ON_Interval {
public:
    // Both ends begin unset, so IsValid is false until they are assigned.
    double m_t[2] = {ON_UNSET_VALUE, ON_UNSET_VALUE};
    ON_Interval() = default;
    ON_Interval(double t0, double t1) { m_t[0] = t0; m_t[1] = t1; }

    static const ON_Interval EmptyInterval;

    double operator[](int i) const { return i <= 0 ? m_t[0] : m_t[1]; }
    // Clamps the index: 0 and below give the start, anything above gives the end.
    double& operator[](int i) { return i <= 0 ? m_t[0] : m_t[1]; }
    void Set(double t0, double t1) { m_t[0] = t0; m_t[1] = t1; }
    // Min and Max put the ends in order, so they also serve a decreasing interval, where m_t[0] is
    // the larger.
    double Min() const { return m_t[0] <= m_t[1] ? m_t[0] : m_t[1]; }
    double Max() const { return m_t[0] <= m_t[1] ? m_t[1] : m_t[0]; }
    double Mid() const { return 0.5 * (m_t[0] + m_t[1]); }
    // Signed: the interval from 5 to 2 has length -3.
    double Length() const { return m_t[1] - m_t[0]; }
    // Says nothing about direction or length; [3, 3] and [5, 2] are valid. Use IsIncreasing where
    // a proper domain is needed.
    bool IsValid() const { return ON_IsValid(m_t[0]) && ON_IsValid(m_t[1]); }
    bool IsIncreasing() const { return IsValid() && m_t[0] < m_t[1]; }
    bool IsDecreasing() const { return IsValid() && m_t[0] > m_t[1]; }
    // True only for the unset pair, so [3, 3] is not empty in this sense.
    bool IsEmptyInterval() const { return m_t[0] == ON_UNSET_VALUE && m_t[1] == ON_UNSET_VALUE; }
    // Point at the normalised parameter x (0 start, 1 end).
    double ParameterAt(double x) const { return (1.0 - x) * m_t[0] + x * m_t[1]; }
    // Normalised parameter of t (0 start, 1 end); ON_UNSET_VALUE for a zero-length interval.
    double NormalizedParameterAt(double t) const;
    // True when t lies in [Min, Max] (open ends with bTestOpenInterval).
    bool Includes(double t, bool bTestOpenInterval = false) const;
    // Exchanges the ends and so turns the direction round: [2, 5] becomes [5, 2].
    void Swap() { double t = m_t[0]; m_t[0] = m_t[1]; m_t[1] = t; }
    // Negates as well as exchanges, which keeps an increasing interval increasing: [2, 5] becomes
    // [-5, -2]. This matches replacing the parameter t by -t.
    void Reverse() { double t = m_t[0]; m_t[0] = -m_t[1]; m_t[1] = -t; }
    bool operator==(const ON_Interval& o) const { return m_t[0] == o.m_t[0] && m_t[1] == o.m_t[1]; }
    bool operator!=(const ON_Interval& o) const { return !(*this == o); }
};
