// Stands in for the host SDK: single-precision points and vectors (ON_2fPoint,
// ON_3fPoint, ON_3fVector), the storage type of mesh vertices, normals and
// texture coordinates. Conversions to and from the double types are explicit
// where they lose precision (double to float) and implicit where they do not.
#pragma once

#include "platform/host/base/opennurbs_point.h"

#include <cmath>

// Holds coordinates in single precision and hands them to the double types for real geometry.
// Widening to double is implicit, so a float value can be passed where its double counterpart is
// expected, while narrowing has to be spelled out. Length and DistanceTo widen first and reuse the
// double code, and the equality operators compare floats exactly, without a tolerance.
class ON_2fPoint {
public:
    float x = 0.0f, y = 0.0f;
    ON_2fPoint() = default;
    ON_2fPoint(float xx, float yy) : x(xx), y(yy) {}
    explicit ON_2fPoint(const ON_2dPoint& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}
    operator ON_2dPoint() const { return ON_2dPoint(x, y); }
    bool IsValid() const { return std::isfinite(x) && std::isfinite(y); }
    bool operator==(const ON_2fPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const ON_2fPoint& p) const { return !(*this == p); }
};

class ON_3fPoint {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ON_3fPoint() = default;
    ON_3fPoint(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // Narrowing rounds to the nearest float, so a round trip can change a value: 16777217.0 is
    // stored as 16777216.0f. Compare in one precision only.
    explicit ON_3fPoint(const ON_3dPoint& p)
        : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}
    operator ON_3dPoint() const { return ON_3dPoint(x, y, z); }
    float operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }
    // Index 1 is y and 2 is z; every other index, even one out of range, reaches x.
    float& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }
    // Finiteness is the whole test because ON_UNSET_VALUE, about -1.2e308, is beyond the range of
    // a float and cannot be stored here.
    bool IsValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // Subtracting after widening keeps coordinates near the float limit from overflowing in the
    // difference.
    double DistanceTo(const ON_3fPoint& p) const { return ON_3dPoint(*this).DistanceTo(ON_3dPoint(p)); }
    bool operator==(const ON_3fPoint& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(const ON_3fPoint& p) const { return !(*this == p); }
};

class ON_3fVector {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ON_3fVector() = default;
    ON_3fVector(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    explicit ON_3fVector(const ON_3dVector& v)
        : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
    operator ON_3dVector() const { return ON_3dVector(x, y, z); }
    float operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }
    float& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }
    bool IsValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    double Length() const { return ON_3dVector(*this).Length(); }
    bool operator==(const ON_3fVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const ON_3fVector& v) const { return !(*this == v); }
};
