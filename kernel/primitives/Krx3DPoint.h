// Double-precision position in space: the plain value that every geometry
// routine passes around (evaluation results, control points, pick positions,
// corners, origins). A point with three quiet-NaN coordinates is the
// undefined point: a position not given.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrException.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

class HevKrString;
class HevKrWString;
class HevKrFile;

class Krx3DPoint {
public:
    Krx3DPoint() : m_p{0.0, 0.0, 0.0} {}
    Krx3DPoint(double x, double y, double z) : m_p{x, y, z} {}
    explicit Krx3DPoint(const double* a) : m_p{a[0], a[1], a[2]} {}
    // Throws HevKrException when the sequence holds fewer than three values.
    explicit Krx3DPoint(const std::vector<double>& values);
    Krx3DPoint(const Krx3DPoint&) = default;
    Krx3DPoint& operator=(const Krx3DPoint&) = default;
    virtual ~Krx3DPoint() = default;

    // The undefined point: all three coordinates quiet NaN.
    static Krx3DPoint MakeUndefined() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan};
    }

    Krx3DPoint operator=(const double* a) {
        Vec3Copy(a, m_p);
        return *this;
    }

    // --- arithmetic
    Krx3DPoint operator+(const Krx3DVector& v) const { return {m_p[0] + v[0], m_p[1] + v[1], m_p[2] + v[2]}; }
    Krx3DPoint operator-(const Krx3DVector& v) const { return {m_p[0] - v[0], m_p[1] - v[1], m_p[2] - v[2]}; }
    // The vector from q to this point.
    Krx3DVector operator-(const Krx3DPoint& q) const {
        return {m_p[0] - q.m_p[0], m_p[1] - q.m_p[1], m_p[2] - q.m_p[2]};
    }
    // Coordinate sums, for accumulating sums of points.
    Krx3DPoint operator+(const Krx3DPoint& q) const {
        return {m_p[0] + q.m_p[0], m_p[1] + q.m_p[1], m_p[2] + q.m_p[2]};
    }
    Krx3DPoint operator*(double s) const { return {m_p[0] * s, m_p[1] * s, m_p[2] * s}; }
    // No test of the divisor: a zero gives infinite or NaN coordinates.
    Krx3DPoint operator/(double s) const { return {m_p[0] / s, m_p[1] / s, m_p[2] / s}; }
    void operator+=(const Krx3DVector& v) { Vec3AddInPlace(m_p, v.GetData()); }
    void operator*=(double s) { Vec3ScaleInPlace(m_p, s); }

    // --- comparison and measures (exact, no tolerance)
    bool operator==(const Krx3DPoint& q) const {
        return m_p[0] == q.m_p[0] && m_p[1] == q.m_p[1] && m_p[2] == q.m_p[2];
    }
    bool operator!=(const Krx3DPoint& q) const { return !(*this == q); }
    double SquaredDistanceTo(const Krx3DPoint& q) const { return Vec3SquaredDistance(m_p, q.m_p); }
    double DistanceTo(const Krx3DPoint& q) const { return std::sqrt(SquaredDistanceTo(q)); }
    bool IsDefined() const { return !std::isnan(m_p[0]) && !std::isnan(m_p[1]) && !std::isnan(m_p[2]); }

    // --- access
    double GetX() const { return m_p[0]; }
    double GetY() const { return m_p[1]; }
    double GetZ() const { return m_p[2]; }
    void SetX(double x) { m_p[0] = x; }
    void SetY(double y) { m_p[1] = y; }
    void SetZ(double z) { m_p[2] = z; }
    void Get(double& x, double& y, double& z) const {
        x = m_p[0];
        y = m_p[1];
        z = m_p[2];
    }
    void Set(double x, double y, double z) {
        m_p[0] = x;
        m_p[1] = y;
        m_p[2] = z;
    }
    void GetCoordinates(double* a) const { Vec3Copy(m_p, a); }
    void SetCoordinates(const double* a) { Vec3Copy(a, m_p); }
    double* GetData() { return m_p; }
    const double* GetData() const { return m_p; }
    double& operator[](int i) { return m_p[i]; }
    const double& operator[](int i) const { return m_p[i]; }

    // --- text and inspection
    // "\n  %12f  %12f  %12f  %s" to standard output.
    void Print(const char* label) const;
    // "(x;y;z)" with "%f".
    HevKrString ToString() const;
    void WriteDump(const HevKrRefPtr<HevKrFile>& file) const;
    // Leaves the point unchanged, one line consumed, on another block's header.
    void ReadDump(const HevKrRefPtr<HevKrFile>& file);

    // --- temporary display: each adds one element at the point to the
    // process-wide container. A colour is a palette index 0 to 16 or a packed
    // colour from 256 on; a direction (or none) is used with text kind 6.
    void ShowTmp(int color) const;
    void ShowTmpText(const HevKrWString& text, int color, double size, int kind,
                     const Krx3DDirection* direction = nullptr) const;
    // The flag is handed to the element's switch.
    void ShowTmpText(int color, const HevKrString& text, double size, int kind,
                     const Krx3DDirection* direction = nullptr, bool switchOn = false) const;
    // "%6d" as a text of kind 4.
    void ShowTmpInteger(int value, int color) const;
    // "%6d, %6d" as a text of kind 4.
    void ShowTmpIntegerPair(int first, int second, int color) const;
    // With digits other than 0 a numeric element, else "%6.3f" as a text.
    void ShowTmpNumber(double value, int color, int digits, int kind, const Krx3DDirection* direction,
                       double size) const;

private:
    double m_p[3];
};

inline Krx3DPoint operator*(double s, const Krx3DPoint& p) { return p * s; }
