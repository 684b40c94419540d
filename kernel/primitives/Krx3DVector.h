// Double-precision displacement in space, and the unit-length direction built
// on it. Both are plain values passed through all geometry code; the vector
// also carries the kernel's shared tolerances for parallel and perpendicular.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrException.h"
#include "kernel/primitives/KrxVec3.h"

class HevKrString;
class HevKrFile;
class Krx3DFVector;

class Krx3DVector {
public:
    Krx3DVector() : m_v{0.0, 0.0, 0.0} {}
    Krx3DVector(double x, double y, double z) : m_v{x, y, z} {}
    explicit Krx3DVector(const double* a) : m_v{a[0], a[1], a[2]} {}
    // Throws HevKrException when the sequence holds fewer than three values.
    explicit Krx3DVector(const std::vector<double>& values);
    // Widened from single precision (defined with the single-precision types).
    explicit Krx3DVector(const Krx3DFVector& v);
    Krx3DVector(const Krx3DVector&) = default;
    Krx3DVector& operator=(const Krx3DVector&) = default;
    virtual ~Krx3DVector() = default;

    Krx3DVector operator=(const double* a) {
        Vec3Copy(a, m_v);
        return *this;
    }

    // --- arithmetic with vectors
    Krx3DVector operator+(const Krx3DVector& o) const { return {m_v[0] + o.m_v[0], m_v[1] + o.m_v[1], m_v[2] + o.m_v[2]}; }
    Krx3DVector operator-(const Krx3DVector& o) const { return {m_v[0] - o.m_v[0], m_v[1] - o.m_v[1], m_v[2] - o.m_v[2]}; }
    Krx3DVector operator-() const { return {-m_v[0], -m_v[1], -m_v[2]}; }
    Krx3DVector operator*(double s) const { return {m_v[0] * s, m_v[1] * s, m_v[2] * s}; }
    // Refuses divisors below 1e-15 in absolute value.
    Krx3DVector operator/(double s) const {
        Krx3DVector r;
        Vec3Divide(m_v, s, r.m_v);
        return r;
    }
    void operator+=(const Krx3DVector& o) { Vec3AddInPlace(m_v, o.m_v); }
    void operator-=(const Krx3DVector& o) { Vec3SubtractInPlace(m_v, o.m_v); }
    void operator*=(double s) { Vec3ScaleInPlace(m_v, s); }
    void operator/=(double s) { Vec3DivideInPlace(m_v, s); }
    double Dot(const Krx3DVector& o) const { return Vec3Dot(m_v, o.m_v); }
    Krx3DVector Cross(const Krx3DVector& o) const {
        Krx3DVector r;
        Vec3Cross(m_v, o.m_v, r.m_v);
        return r;
    }

    // --- arithmetic with arrays of three doubles
    Krx3DVector operator+(const double* a) const { return {m_v[0] + a[0], m_v[1] + a[1], m_v[2] + a[2]}; }
    Krx3DVector operator-(const double* a) const { return {m_v[0] - a[0], m_v[1] - a[1], m_v[2] - a[2]}; }
    void operator+=(const double* a) { Vec3AddInPlace(m_v, a); }
    void operator-=(const double* a) { Vec3SubtractInPlace(m_v, a); }
    double Dot(const double* a) const { return Vec3Dot(m_v, a); }
    Krx3DVector Cross(const double* a) const {
        Krx3DVector r;
        Vec3Cross(m_v, a, r.m_v);
        return r;
    }

    // --- assignment from arrays; each returns a copy of the new value
    Krx3DVector SetSum(const double* a, const double* b) {
        Vec3Add(a, b, m_v);
        return *this;
    }
    Krx3DVector SetSum(const double* a, const double* b, const double* c) {
        Vec3Sum(a, b, c, m_v);
        return *this;
    }
    Krx3DVector SetSum(const double* a, const double* b, const double* c, const double* d) {
        Vec3Sum(a, b, c, d, m_v);
        return *this;
    }
    Krx3DVector SetSum(const double* a, const double* b, const double* c, const double* d, const double* e) {
        Vec3Sum(a, b, c, d, e, m_v);
        return *this;
    }
    Krx3DVector SetDifference(const double* a, const double* b) {
        Vec3Subtract(a, b, m_v);
        return *this;
    }
    Krx3DVector SetCross(const double* a, const double* b) {
        Vec3Cross(a, b, m_v);
        return *this;
    }
    Krx3DVector SetNegated(const double* a) {
        Vec3NegateTo(a, m_v);
        return *this;
    }
    Krx3DVector SetScaled(double s, const double* a) {
        Vec3Scale(s, a, m_v);
        return *this;
    }
    Krx3DVector SetScaled(const double* a, double s) {
        Vec3Scale(s, a, m_v);
        return *this;
    }
    // Refuses |s| < 1e-15 (the vector is unchanged then).
    Krx3DVector SetQuotient(const double* a, double s) {
        Vec3Divide(a, s, m_v);
        return *this;
    }
    // a made unit; a unchanged when its length is exactly 0; throws for a
    // non-zero length below 1e-15.
    Krx3DVector SetUnit(const double* a);
    // s times the unit vector of a; a itself when its length is exactly 0.
    Krx3DVector SetScaledUnit(double s, const double* a);

    // --- measures and relations
    double Length() const { return Vec3Length(m_v); }
    double SquaredLength() const { return Vec3SquaredLength(m_v); }
    // In [0, π]; 0 when either vector is zero.
    double AngleTo(const Krx3DVector& o) const { return Vec3Angle(m_v, o.m_v); }
    // Angle between the lines of the two vectors, in [0, π/2].
    double LineAngleTo(const Krx3DVector& o) const {
        const double m = std::fabs(AngleTo(o));
        const double n = std::fabs(m - 3.14159265358979323846);
        return m < n ? m : n;
    }
    // (a·b)² ≥ |a|²·|b|²·(1 − 2·√1e-15): about 2.5e-4 radians between the
    // lines; a zero vector is parallel to everything.
    bool IsParallelTo(const Krx3DVector& o) const {
        const double d = Dot(o);
        return d * d >= SquaredLength() * o.SquaredLength() * ParallelFactor();
    }
    // A zero (or relatively negligible) vector is perpendicular to everything.
    bool IsPerpendicularTo(const Krx3DVector& o) const {
        const double a = SquaredLength();
        const double b = o.SquaredLength();
        if (a <= 1e-24 || b <= 1e-24 || a / b < 1e-24 || b / a < 1e-24) {
            return true;
        }
        const double d = Dot(o);
        return d * d <= 1e-15 * a * b;
    }
    bool operator==(const Krx3DVector& o) const {
        return m_v[0] == o.m_v[0] && m_v[1] == o.m_v[1] && m_v[2] == o.m_v[2];
    }
    bool operator!=(const Krx3DVector& o) const { return !(*this == o); }

    // --- normalisation: nothing happens to a zero or an already unit vector
    void Normalize() {
        const double s = SquaredLength();
        if (std::fabs(s - 1.0) < 1e-24 || s == 0.0) {
            return;
        }
        Vec3ScaleInPlace(m_v, 1.0 / std::sqrt(s));
    }
    Krx3DVector GetNormalized() const {
        Krx3DVector r(*this);
        r.Normalize();
        return r;
    }

    // --- access
    double GetX() const { return m_v[0]; }
    double GetY() const { return m_v[1]; }
    double GetZ() const { return m_v[2]; }
    void SetX(double x) { m_v[0] = x; }
    void SetY(double y) { m_v[1] = y; }
    void SetZ(double z) { m_v[2] = z; }
    void Get(double& x, double& y, double& z) const {
        x = m_v[0];
        y = m_v[1];
        z = m_v[2];
    }
    void Set(double x, double y, double z) {
        m_v[0] = x;
        m_v[1] = y;
        m_v[2] = z;
    }
    void GetCoordinates(double* a) const { Vec3Copy(m_v, a); }
    void SetCoordinates(const double* a) { Vec3Copy(a, m_v); }
    void SetZero() { Vec3Fill(0.0, m_v); }
    double* GetData() { return m_v; }
    const double* GetData() const { return m_v; }
    double& operator[](int i) { return m_v[i]; }
    const double& operator[](int i) const { return m_v[i]; }

    // --- text: "(x;y,z)" and the three-line dump block
    HevKrString ToString() const;
    void WriteDump(const HevKrRefPtr<HevKrFile>& file) const;
    void ReadDump(const HevKrRefPtr<HevKrFile>& file);

protected:
    double m_v[3];

private:
    // 1 − 2·√1e-15 = 0.9999999367544468, formed once.
    static double ParallelFactor() {
        static const double factor = 1.0 - 2.0 * std::sqrt(1e-15);
        return factor;
    }
};

inline Krx3DVector operator*(double s, const Krx3DVector& v) { return v * s; }

inline Krx3DVector operator+(const double* a, const Krx3DVector& v) {
    return {a[0] + v[0], a[1] + v[1], a[2] + v[2]};
}
inline Krx3DVector operator-(const double* a, const Krx3DVector& v) {
    return {a[0] - v[0], a[1] - v[1], a[2] - v[2]};
}
inline void operator+=(double* a, const Krx3DVector& v) { Vec3AddInPlace(a, v.GetData()); }
inline void operator-=(double* a, const Krx3DVector& v) { Vec3SubtractInPlace(a, v.GetData()); }
inline double Dot(const double* a, const Krx3DVector& v) { return Vec3Dot(a, v.GetData()); }
inline Krx3DVector Cross(const double* a, const Krx3DVector& v) {
    Krx3DVector r;
    Vec3Cross(a, v.GetData(), r.GetData());
    return r;
}

// A vector that its own constructors and setters keep at unit length, or
// (1, 0, 0) when the input has length exactly 0. The inherited vector
// operations do not re-normalise it.
class Krx3DDirection : public Krx3DVector {
public:
    Krx3DDirection() : Krx3DVector(1.0, 0.0, 0.0) {}
    Krx3DDirection(const Krx3DVector& v) { Assign(v[0], v[1], v[2]); }
    Krx3DDirection(double x, double y, double z) { Assign(x, y, z); }
    explicit Krx3DDirection(const double* a) { Assign(a[0], a[1], a[2]); }
    Krx3DDirection(const Krx3DDirection&) = default;
    Krx3DDirection& operator=(const Krx3DDirection&) = default;
    ~Krx3DDirection() override = default;

    void Set(double x, double y, double z) { Assign(x, y, z); }
    void SetCoordinates(const double* a) { Assign(a[0], a[1], a[2]); }
    void SetX(double x) { Assign(x, m_v[1], m_v[2]); }
    void SetY(double y) { Assign(m_v[0], y, m_v[2]); }
    void SetZ(double z) { Assign(m_v[0], m_v[1], z); }
    using Krx3DVector::Get;
    using Krx3DVector::GetCoordinates;

private:
    void Assign(double x, double y, double z) {
        const double len = std::sqrt(x * x + y * y + z * z);
        if (len == 0.0) {
            m_v[0] = 1.0;
            m_v[1] = 0.0;
            m_v[2] = 0.0;
            return;
        }
        m_v[0] = x / len;
        m_v[1] = y / len;
        m_v[2] = z / len;
    }
};
