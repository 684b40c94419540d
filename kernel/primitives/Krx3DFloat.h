// Single-precision points, vectors and unit directions of the triangle-mesh
// code, and functions on plain arrays of three floats. Arithmetic is done in
// single precision; every tolerance test widens the float values to double
// and compares them with a double constant. The tolerances (1e-6 in the
// parallel and perpendicular tests) are looser than the double types' 1e-15.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrString;
class HevKrWString;
class HevKrFile;
class Krx3DFPoint;

class Krx3DFVector {
public:
    Krx3DFVector() : m_v{0.0f, 0.0f, 0.0f} {}
    Krx3DFVector(float x, float y, float z) : m_v{x, y, z} {}
    explicit Krx3DFVector(const float* a) : m_v{a[0], a[1], a[2]} {}
    // The first three elements; missing elements read as 0.
    explicit Krx3DFVector(const std::vector<float>& values);
    // First point minus second point.
    Krx3DFVector(const Krx3DFPoint& a, const Krx3DFPoint& b);
    // The cross product first x second.
    Krx3DFVector(const Krx3DFVector& a, const Krx3DFVector& b);
    Krx3DFVector(const float* a, const float* b);
    Krx3DFVector(const Krx3DFVector&) = default;
    Krx3DFVector& operator=(const Krx3DFVector&) = default;
    virtual ~Krx3DFVector() = default;

    Krx3DFVector operator=(const float* a);
    bool operator==(const Krx3DFVector& o) const { return m_v[0] == o.m_v[0] && m_v[1] == o.m_v[1] && m_v[2] == o.m_v[2]; }
    bool operator!=(const Krx3DFVector& o) const { return !(*this == o); }
    // i must be 0, 1 or 2.
    float& operator[](int i) { return m_v[i]; }
    const float& operator[](int i) const { return m_v[i]; }

    Krx3DFVector operator*(float s) const { return {m_v[0] * s, m_v[1] * s, m_v[2] * s}; }
    // Scaled by 1/s; the zero vector when s is exactly 0.
    Krx3DFVector operator/(float s) const;
    Krx3DFVector operator+(const Krx3DFVector& o) const { return {m_v[0] + o.m_v[0], m_v[1] + o.m_v[1], m_v[2] + o.m_v[2]}; }
    Krx3DFVector operator-(const Krx3DFVector& o) const { return {m_v[0] - o.m_v[0], m_v[1] - o.m_v[1], m_v[2] - o.m_v[2]}; }
    Krx3DFVector operator+(const float* a) const { return {m_v[0] + a[0], m_v[1] + a[1], m_v[2] + a[2]}; }
    Krx3DFVector operator-(const float* a) const { return {m_v[0] - a[0], m_v[1] - a[1], m_v[2] - a[2]}; }
    // Flips the three sign bits.
    Krx3DFVector operator-() const { return {-m_v[0], -m_v[1], -m_v[2]}; }
    void operator*=(float s);
    // No zero test.
    void operator/=(float s);
    void operator+=(const Krx3DFVector& o);
    void operator-=(const Krx3DFVector& o);
    void operator+=(const float* a);
    void operator-=(const float* a);

    float Dot(const Krx3DFVector& o) const { return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1] + m_v[2] * o.m_v[2]; }
    float Dot(const float* a) const { return m_v[0] * a[0] + m_v[1] * a[1] + m_v[2] * a[2]; }
    Krx3DFVector Cross(const Krx3DFVector& o) const { return Cross(o.m_v); }
    Krx3DFVector Cross(const float* a) const;
    float Length() const;
    float SquaredLength() const { return Dot(*this); }
    // Unchanged when zero or of unit squared length.
    void Normalize();
    // In [0, pi]; 0 when either length is 0.
    float AngleTo(const Krx3DFVector& o) const;
    // Angle between the lines of the vectors, in [0, pi/2].
    float LineAngleTo(const Krx3DFVector& o) const;
    // Squared cosine at least 1 - 2 sqrt(1e-6) (0.998); a zero vector is
    // parallel to every vector.
    bool IsParallelTo(const Krx3DFVector& o) const;
    // (a.b)^2 <= 1e-6 |a|^2 |b|^2; a zero or relatively negligible vector is
    // perpendicular to every vector.
    bool IsPerpendicularTo(const Krx3DFVector& o) const;

    // this := a + b (+ c ...); each of these returns a copy of the result.
    Krx3DFVector SetSum(const float* a, const float* b);
    Krx3DFVector SetSum(const float* a, const float* b, const float* c);
    Krx3DFVector SetSum(const float* a, const float* b, const float* c, const float* d);
    Krx3DFVector SetSum(const float* a, const float* b, const float* c, const float* d, const float* e);
    Krx3DFVector SetDifference(const float* a, const float* b);
    Krx3DFVector SetCross(const float* a, const float* b);
    // No zero test.
    Krx3DFVector SetQuotient(const float* a, float s);
    Krx3DFVector SetScaled(float s, const float* a);
    Krx3DFVector SetScaled(const float* a, float s);
    Krx3DFVector SetNegated(const float* a);
    void SetZero();

    float GetX() const { return m_v[0]; }
    float GetY() const { return m_v[1]; }
    float GetZ() const { return m_v[2]; }
    void Get(float& x, float& y, float& z) const;
    void GetCoordinates(float* a) const;
    float* GetData() { return m_v; }
    const float* GetData() const { return m_v; }
    void SetX(float x) { m_v[0] = x; }
    void SetY(float y) { m_v[1] = y; }
    void SetZ(float z) { m_v[2] = z; }
    void Set(float x, float y, float z);
    void SetCoordinates(const float* a);

    // "(x;y,z)" with "%f": a semicolon after x, a comma after y.
    HevKrString ToString() const;
    void WriteDump(const HevKrRefPtr<HevKrFile>& file) const;
    // A block with another header leaves the vector unchanged (one line read).
    void ReadDump(const HevKrRefPtr<HevKrFile>& file);

    static double ParallelFactor();

protected:
    float m_v[3];
};

inline Krx3DFVector operator*(float s, const Krx3DFVector& v) { return v * s; }
Krx3DFVector operator+(const float* a, const Krx3DFVector& v);
Krx3DFVector operator-(const float* a, const Krx3DFVector& v);
void operator+=(float* a, const Krx3DFVector& v);
void operator-=(float* a, const Krx3DFVector& v);
float Dot(const float* a, const Krx3DFVector& v);
// a x v.
Krx3DFVector Cross(const float* a, const Krx3DFVector& v);

// A unit vector after every constructor and setter; a zero input gives (1, 0, 0).
class Krx3DFDirection : public Krx3DFVector {
public:
    Krx3DFDirection() : Krx3DFVector(1.0f, 0.0f, 0.0f) {}
    Krx3DFDirection(const Krx3DFVector& v) { Assign(v.GetX(), v.GetY(), v.GetZ()); }
    Krx3DFDirection(float x, float y, float z) { Assign(x, y, z); }
    explicit Krx3DFDirection(const float* a) { Assign(a[0], a[1], a[2]); }
    Krx3DFDirection(const Krx3DFDirection&) = default;
    Krx3DFDirection& operator=(const Krx3DFDirection&) = default;
    ~Krx3DFDirection() override = default;

    // Returns the input length (0 for a zero input, which gives (1, 0, 0)).
    float Set(float x, float y, float z) { return Assign(x, y, z); }
    void SetCoordinates(const float* a) { Assign(a[0], a[1], a[2]); }
    // Replace one component, keep the others, divide by the new length and
    // return it; (1, 0, 0) and 0 when it is 0.
    float SetX(float x) { return Assign(x, m_v[1], m_v[2]); }
    float SetY(float y) { return Assign(m_v[0], y, m_v[2]); }
    float SetZ(float z) { return Assign(m_v[0], m_v[1], z); }
    using Krx3DFVector::Get;
    using Krx3DFVector::GetCoordinates;

private:
    float Assign(float x, float y, float z);
};

class Krx3DFPoint {
public:
    Krx3DFPoint() : m_p{0.0f, 0.0f, 0.0f} {}
    Krx3DFPoint(float x, float y, float z) : m_p{x, y, z} {}
    explicit Krx3DFPoint(const float* a) : m_p{a[0], a[1], a[2]} {}
    // The first three elements; missing elements read as 0.
    explicit Krx3DFPoint(const std::vector<float>& values);
    Krx3DFPoint(const Krx3DFPoint&) = default;
    Krx3DFPoint& operator=(const Krx3DFPoint&) = default;
    virtual ~Krx3DFPoint() = default;

    Krx3DFPoint operator=(const float* a);
    bool operator==(const Krx3DFPoint& q) const { return m_p[0] == q.m_p[0] && m_p[1] == q.m_p[1] && m_p[2] == q.m_p[2]; }
    bool operator!=(const Krx3DFPoint& q) const { return !(*this == q); }
    // i must be 0, 1 or 2.
    float& operator[](int i) { return m_p[i]; }
    const float& operator[](int i) const { return m_p[i]; }

    Krx3DFPoint operator*(float s) const { return {m_p[0] * s, m_p[1] * s, m_p[2] * s}; }
    // No zero test: a zero gives infinities.
    Krx3DFPoint operator/(float s) const { return {m_p[0] / s, m_p[1] / s, m_p[2] / s}; }
    Krx3DFPoint operator+(const Krx3DFPoint& q) const { return {m_p[0] + q.m_p[0], m_p[1] + q.m_p[1], m_p[2] + q.m_p[2]}; }
    Krx3DFPoint operator+(const Krx3DFVector& v) const { return {m_p[0] + v[0], m_p[1] + v[1], m_p[2] + v[2]}; }
    Krx3DFPoint operator-(const Krx3DFVector& v) const { return {m_p[0] - v[0], m_p[1] - v[1], m_p[2] - v[2]}; }
    // The vector from q to this point.
    Krx3DFVector operator-(const Krx3DFPoint& q) const { return {m_p[0] - q.m_p[0], m_p[1] - q.m_p[1], m_p[2] - q.m_p[2]}; }
    void operator*=(float s);
    void operator+=(const Krx3DFVector& v);

    float SquaredDistanceTo(const Krx3DFPoint& q) const { return (*this - q).SquaredLength(); }
    float DistanceTo(const Krx3DFPoint& q) const { return (*this - q).Length(); }

    float GetX() const { return m_p[0]; }
    float GetY() const { return m_p[1]; }
    float GetZ() const { return m_p[2]; }
    void Get(float& x, float& y, float& z) const;
    void GetCoordinates(float* a) const;
    float* GetData() { return m_p; }
    const float* GetData() const { return m_p; }
    void SetX(float x) { m_p[0] = x; }
    void SetY(float y) { m_p[1] = y; }
    void SetZ(float z) { m_p[2] = z; }
    void Set(float x, float y, float z);
    void SetCoordinates(const float* a);

    // "(x;y;z)" with "%f".
    HevKrString ToString() const;
    // "\n  %12f  %12f  %12f  %s" to standard output.
    void Print(const char* label) const;
    void WriteDump(const HevKrRefPtr<HevKrFile>& file) const;
    // A block with another header leaves the point unchanged (one line read).
    void ReadDump(const HevKrRefPtr<HevKrFile>& file);

    // Debug display at this point (widened to double) through the process-wide
    // temporary display.
    void ShowTmp(int color) const;
    // Text kind 4.
    void ShowTmpText(const HevKrWString& text, int color) const;
    // "%6d", text kind 4.
    void ShowTmpInteger(int value, int color) const;
    // digits != 0: a numeric text with that digit count; 0: "%6.3f".
    void ShowTmpNumber(double value, int color, int digits, int kind) const;

private:
    float m_p[3];
};

inline Krx3DFPoint operator*(float s, const Krx3DFPoint& p) { return p * s; }

// ---------------------------------------------------------------- arrays of three floats

float Vec3FDot(const float* a, const float* b);
float Vec3FLength(const float* a);
float Vec3FSquaredLength(const float* a);
// n.(p - q).
float Vec3FDotDifference(const float* n, const float* p, const float* q);
// out := (a + b) * 0.5.
void Vec3FMidPoint(const float* a, const float* b, float* out);
// out := (1 - t) a + t b.
void Vec3FLerp(const float* a, float t, const float* b, float* out);
// out := unit(a - b); false (out zero) when a - b has squared length exactly 0.
bool Vec3FUnitDifference(const float* a, const float* b, float* out);
// v := v - (n.v) n for a unit n; in place or into out.
void Vec3FRemoveComponent(float* v, const float* n);
void Vec3FRemoveComponent(const float* v, const float* n, float* out);
// Rotates v in place about the unit axis a, with s and c the sine and cosine.
void Vec3FRotate(float* v, const float* a, float s, float c);
// For a unit n: unit u, v with u.n = v.n = u.v = 0 and u x v = n.
void Vec3FPerpendicularFrame(const float* n, float* u, float* v);
// A point on the intersection line of the planes (p0, n0) and (p1, n1) (unit
// normals): between the feet of p0 and p1 on that line, nearer to the foot of
// the point nearer to the line. Parallel planes: false when apart, else the
// midpoint of p0 and p1.
bool Vec3FPlaneIntersectionPoint(const float* p0, const float* n0, const float* p1, const float* n1, float* out);
