#include "kernel/primitives/Krx3DFloat.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

namespace {

HevKrString Text(const std::string& text) { return HevKrString(text.c_str(), static_cast<int>(text.size())); }

float ElementOr0(const std::vector<float>& values, std::size_t i) { return i < values.size() ? values[i] : 0.0f; }

Krx3DPoint Widened(const Krx3DFPoint& p) { return Krx3DPoint(p.GetX(), p.GetY(), p.GetZ()); }

}  // namespace

// The double-precision vector widened from single precision.
Krx3DVector::Krx3DVector(const Krx3DFVector& v) : m_v{v.GetX(), v.GetY(), v.GetZ()} {}

// ---------------------------------------------------------------- vector

Krx3DFVector::Krx3DFVector(const std::vector<float>& values)
    : m_v{ElementOr0(values, 0), ElementOr0(values, 1), ElementOr0(values, 2)} {}

Krx3DFVector::Krx3DFVector(const Krx3DFPoint& a, const Krx3DFPoint& b)
    : m_v{a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ()} {}

Krx3DFVector::Krx3DFVector(const Krx3DFVector& a, const Krx3DFVector& b) : Krx3DFVector(a.GetData(), b.GetData()) {}

Krx3DFVector::Krx3DFVector(const float* a, const float* b)
    : m_v{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]} {}

Krx3DFVector Krx3DFVector::operator=(const float* a) {
    SetCoordinates(a);
    return *this;
}

Krx3DFVector Krx3DFVector::operator/(float s) const {
    if (s == 0.0f) {
        return Krx3DFVector();
    }
    return *this * (1.0f / s);
}

void Krx3DFVector::operator*=(float s) {
    m_v[0] *= s;
    m_v[1] *= s;
    m_v[2] *= s;
}

void Krx3DFVector::operator/=(float s) {
    m_v[0] /= s;
    m_v[1] /= s;
    m_v[2] /= s;
}

void Krx3DFVector::operator+=(const Krx3DFVector& o) { *this += o.m_v; }
void Krx3DFVector::operator-=(const Krx3DFVector& o) { *this -= o.m_v; }

void Krx3DFVector::operator+=(const float* a) {
    m_v[0] += a[0];
    m_v[1] += a[1];
    m_v[2] += a[2];
}

void Krx3DFVector::operator-=(const float* a) {
    m_v[0] -= a[0];
    m_v[1] -= a[1];
    m_v[2] -= a[2];
}

Krx3DFVector Krx3DFVector::Cross(const float* a) const { return Krx3DFVector(m_v, a); }

float Krx3DFVector::Length() const { return std::sqrt(SquaredLength()); }

void Krx3DFVector::Normalize() {
    const float s = SquaredLength();
    if (std::fabs(static_cast<double>(s) - 1.0) < 1e-24 || s == 0.0f) {
        return;
    }
    *this *= 1.0f / std::sqrt(s);
}

float Krx3DFVector::AngleTo(const Krx3DFVector& o) const {
    if (Length() == 0.0f || o.Length() == 0.0f) {
        return 0.0f;
    }
    return std::atan2(Cross(o).Length(), Dot(o));
}

float Krx3DFVector::LineAngleTo(const Krx3DFVector& o) const {
    const float angle = std::fabs(AngleTo(o));
    const float other = std::fabs(angle - 3.1415927f);
    return angle < other ? angle : other;
}

double Krx3DFVector::ParallelFactor() {
    static const double factor = 1.0 - 2.0 * std::sqrt(1e-6);
    return factor;
}

bool Krx3DFVector::IsParallelTo(const Krx3DFVector& o) const {
    const double d = Dot(o);
    const double a = SquaredLength();
    const double b = o.SquaredLength();
    return d * d >= a * b * ParallelFactor();
}

bool Krx3DFVector::IsPerpendicularTo(const Krx3DFVector& o) const {
    const double a = SquaredLength();
    const double b = o.SquaredLength();
    if (a <= 1e-24 || b <= 1e-24 || a / b < 1e-24 || b / a < 1e-24) {
        return true;
    }
    const double d = Dot(o);
    return d * d <= 1e-6 * a * b;
}

Krx3DFVector Krx3DFVector::SetSum(const float* a, const float* b) {
    Set(a[0] + b[0], a[1] + b[1], a[2] + b[2]);
    return *this;
}

Krx3DFVector Krx3DFVector::SetSum(const float* a, const float* b, const float* c) {
    Set(a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]);
    return *this;
}

Krx3DFVector Krx3DFVector::SetSum(const float* a, const float* b, const float* c, const float* d) {
    Set(a[0] + b[0] + c[0] + d[0], a[1] + b[1] + c[1] + d[1], a[2] + b[2] + c[2] + d[2]);
    return *this;
}

Krx3DFVector Krx3DFVector::SetSum(const float* a, const float* b, const float* c, const float* d, const float* e) {
    Set(a[0] + b[0] + c[0] + d[0] + e[0], a[1] + b[1] + c[1] + d[1] + e[1], a[2] + b[2] + c[2] + d[2] + e[2]);
    return *this;
}

Krx3DFVector Krx3DFVector::SetDifference(const float* a, const float* b) {
    Set(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    return *this;
}

Krx3DFVector Krx3DFVector::SetCross(const float* a, const float* b) {
    *this = Krx3DFVector(a, b);
    return *this;
}

Krx3DFVector Krx3DFVector::SetQuotient(const float* a, float s) {
    Set(a[0] / s, a[1] / s, a[2] / s);
    return *this;
}

Krx3DFVector Krx3DFVector::SetScaled(float s, const float* a) {
    Set(s * a[0], s * a[1], s * a[2]);
    return *this;
}

Krx3DFVector Krx3DFVector::SetScaled(const float* a, float s) { return SetScaled(s, a); }

Krx3DFVector Krx3DFVector::SetNegated(const float* a) {
    Set(-a[0], -a[1], -a[2]);
    return *this;
}

void Krx3DFVector::SetZero() { Set(0.0f, 0.0f, 0.0f); }

void Krx3DFVector::Get(float& x, float& y, float& z) const {
    x = m_v[0];
    y = m_v[1];
    z = m_v[2];
}

void Krx3DFVector::GetCoordinates(float* a) const {
    a[0] = m_v[0];
    a[1] = m_v[1];
    a[2] = m_v[2];
}

void Krx3DFVector::Set(float x, float y, float z) {
    m_v[0] = x;
    m_v[1] = y;
    m_v[2] = z;
}

void Krx3DFVector::SetCoordinates(const float* a) { Set(a[0], a[1], a[2]); }

HevKrString Krx3DFVector::ToString() const {
    return Text(HevKrFormatC("(%f;%f,%f)", static_cast<double>(m_v[0]), static_cast<double>(m_v[1]),
                             static_cast<double>(m_v[2])));
}

void Krx3DFVector::WriteDump(const HevKrRefPtr<HevKrFile>& file) const {
    if (!file) {
        return;
    }
    file->WriteLine("Krx3DFVector");
    file->WriteLine(HevKrFormatC("VX = %14.12lg, VY = %14.12lg, VZ = %14.12lg", static_cast<double>(m_v[0]),
                                 static_cast<double>(m_v[1]), static_cast<double>(m_v[2])));
    file->WriteLine("End Of Krx3DFVector");
}

void Krx3DFVector::ReadDump(const HevKrRefPtr<HevKrFile>& file) {
    if (!file) {
        return;
    }
    HevKrString line;
    file->ReadLine(line);
    if (line != "Krx3DFVector") {
        return;
    }
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "VX = %g, VY = %g, VZ = %g", &m_v[0], &m_v[1], &m_v[2]);
    file->ReadLine(line);
}

Krx3DFVector operator+(const float* a, const Krx3DFVector& v) { return {a[0] + v[0], a[1] + v[1], a[2] + v[2]}; }

Krx3DFVector operator-(const float* a, const Krx3DFVector& v) { return {a[0] - v[0], a[1] - v[1], a[2] - v[2]}; }

void operator+=(float* a, const Krx3DFVector& v) {
    a[0] += v[0];
    a[1] += v[1];
    a[2] += v[2];
}

void operator-=(float* a, const Krx3DFVector& v) {
    a[0] -= v[0];
    a[1] -= v[1];
    a[2] -= v[2];
}

float Dot(const float* a, const Krx3DFVector& v) { return v.Dot(a); }

Krx3DFVector Cross(const float* a, const Krx3DFVector& v) { return Krx3DFVector(a, v.GetData()); }

// ---------------------------------------------------------------- direction

float Krx3DFDirection::Assign(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        m_v[0] = 1.0f;
        m_v[1] = 0.0f;
        m_v[2] = 0.0f;
        return 0.0f;
    }
    m_v[0] = x / length;
    m_v[1] = y / length;
    m_v[2] = z / length;
    return length;
}

// ---------------------------------------------------------------- point

Krx3DFPoint::Krx3DFPoint(const std::vector<float>& values)
    : m_p{ElementOr0(values, 0), ElementOr0(values, 1), ElementOr0(values, 2)} {}

Krx3DFPoint Krx3DFPoint::operator=(const float* a) {
    SetCoordinates(a);
    return *this;
}

void Krx3DFPoint::operator*=(float s) {
    m_p[0] *= s;
    m_p[1] *= s;
    m_p[2] *= s;
}

void Krx3DFPoint::operator+=(const Krx3DFVector& v) {
    m_p[0] += v[0];
    m_p[1] += v[1];
    m_p[2] += v[2];
}

void Krx3DFPoint::Get(float& x, float& y, float& z) const {
    x = m_p[0];
    y = m_p[1];
    z = m_p[2];
}

void Krx3DFPoint::GetCoordinates(float* a) const {
    a[0] = m_p[0];
    a[1] = m_p[1];
    a[2] = m_p[2];
}

void Krx3DFPoint::Set(float x, float y, float z) {
    m_p[0] = x;
    m_p[1] = y;
    m_p[2] = z;
}

void Krx3DFPoint::SetCoordinates(const float* a) { Set(a[0], a[1], a[2]); }

HevKrString Krx3DFPoint::ToString() const {
    return Text(HevKrFormatC("(%f;%f;%f)", static_cast<double>(m_p[0]), static_cast<double>(m_p[1]),
                             static_cast<double>(m_p[2])));
}

void Krx3DFPoint::Print(const char* label) const {
    HevKrFprintfC(stdout, "\n  %12f  %12f  %12f  %s", static_cast<double>(m_p[0]), static_cast<double>(m_p[1]),
                  static_cast<double>(m_p[2]), label != nullptr ? label : "");
}

void Krx3DFPoint::WriteDump(const HevKrRefPtr<HevKrFile>& file) const {
    if (!file) {
        return;
    }
    file->WriteLine("Krx3DFPoint");
    file->WriteLine(HevKrFormatC("PX = %14.12lg, PY = %14.12lg, PZ = %14.12lg", static_cast<double>(m_p[0]),
                                 static_cast<double>(m_p[1]), static_cast<double>(m_p[2])));
    file->WriteLine("End Of Krx3DFPoint");
}

void Krx3DFPoint::ReadDump(const HevKrRefPtr<HevKrFile>& file) {
    if (!file) {
        return;
    }
    HevKrString line;
    file->ReadLine(line);
    if (line != "Krx3DFPoint") {
        return;
    }
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "PX = %g, PY = %g, PZ = %g", &m_p[0], &m_p[1], &m_p[2]);
    file->ReadLine(line);
}

void Krx3DFPoint::ShowTmp(int color) const { HevKrTmpShow::Point(Widened(*this), color); }

void Krx3DFPoint::ShowTmpText(const HevKrWString& text, int color) const {
    HevKrTmpShow::Text(Widened(*this), text, color, 5.0, kTmpTextPlusZ, nullptr);
}

void Krx3DFPoint::ShowTmpInteger(int value, int color) const { HevKrTmpShow::Integer(Widened(*this), value, color); }

void Krx3DFPoint::ShowTmpNumber(double value, int color, int digits, int kind) const {
    HevKrTmpShow::Number(Widened(*this), value, color, digits, kind, nullptr, 5.0);
}

// ---------------------------------------------------------------- arrays of three floats

float Vec3FDot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float Vec3FLength(const float* a) { return std::sqrt(Vec3FSquaredLength(a)); }

float Vec3FSquaredLength(const float* a) { return Vec3FDot(a, a); }

float Vec3FDotDifference(const float* n, const float* p, const float* q) {
    return n[0] * (p[0] - q[0]) + n[1] * (p[1] - q[1]) + n[2] * (p[2] - q[2]);
}

void Vec3FMidPoint(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = (a[i] + b[i]) * 0.5f;
    }
}

void Vec3FLerp(const float* a, float t, const float* b, float* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = (1.0f - t) * a[i] + t * b[i];
    }
}

bool Vec3FUnitDifference(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] - b[i];
    }
    const float s = Vec3FSquaredLength(out);
    if (s == 0.0f) {
        return false;
    }
    const float f = 1.0f / std::sqrt(s);
    for (int i = 0; i < 3; ++i) {
        out[i] *= f;
    }
    return true;
}

void Vec3FRemoveComponent(float* v, const float* n) { Vec3FRemoveComponent(v, n, v); }

void Vec3FRemoveComponent(const float* v, const float* n, float* out) {
    const float d = Vec3FDot(n, v);
    for (int i = 0; i < 3; ++i) {
        out[i] = v[i] - d * n[i];
    }
}

void Vec3FRotate(float* v, const float* a, float s, float c) {
    const float d = Vec3FDot(a, v);
    const Krx3DFVector axv(a, v);
    for (int i = 0; i < 3; ++i) {
        v[i] = axv[i] * s + (v[i] - a[i] * d) * c + a[i] * d;
    }
}

void Vec3FPerpendicularFrame(const float* n, float* u, float* v) {
    const float x = n[0];
    const float y = n[1];
    const float z = n[2];
    if (x > 0.001f) {
        const float k = 1.0f / (x + 1.0f);
        u[0] = -y;
        u[1] = 1.0f - y * y * k;
        u[2] = -y * z * k;
        v[0] = -z;
        v[1] = -y * z * k;
        v[2] = 1.0f - z * z * k;
    } else {
        const float k = 1.0f / (x - 1.0f);
        u[0] = z;
        u[1] = y * z * k;
        u[2] = 1.0f + z * z * k;
        v[0] = y;
        v[1] = 1.0f + y * y * k;
        v[2] = y * z * k;
    }
}

bool Vec3FPlaneIntersectionPoint(const float* p0, const float* n0, const float* p1, const float* n1, float* out) {
    // Worked in double and rounded once: only the resulting point matters.
    double a0[3], b0[3], a1[3], b1[3];
    for (int i = 0; i < 3; ++i) {
        a0[i] = p0[i];
        b0[i] = n0[i];
        a1[i] = p1[i];
        b1[i] = n1[i];
    }
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double c = dot(b0, b1);
    const double w[3] = {b1[0] - c * b0[0], b1[1] - c * b0[1], b1[2] - c * b0[2]};
    const auto midpoint = [&]() {
        for (int i = 0; i < 3; ++i) {
            out[i] = static_cast<float>((a0[i] + a1[i]) * 0.5);
        }
    };
    if (std::sqrt(dot(w, w)) < 1e-12) {
        const double gap[3] = {a0[0] - a1[0], a0[1] - a1[1], a0[2] - a1[2]};
        if (std::fabs(dot(b0, gap)) > 1e-12) {
            return false;
        }
        midpoint();
        return true;
    }
    // The line: direction d = unit(n0 x n1), through the point x with
    // n0.x = n0.p0, n1.x = n1.p1 and d.x = 0.
    double d[3] = {b0[1] * b1[2] - b0[2] * b1[1], b0[2] * b1[0] - b0[0] * b1[2], b0[0] * b1[1] - b0[1] * b1[0]};
    const double length = std::sqrt(dot(d, d));
    for (double& e : d) {
        e /= length;
    }
    const double e0 = dot(b0, a0);
    const double e1 = dot(b1, a1);
    const double n1xd[3] = {b1[1] * d[2] - b1[2] * d[1], b1[2] * d[0] - b1[0] * d[2], b1[0] * d[1] - b1[1] * d[0]};
    const double dxn0[3] = {d[1] * b0[2] - d[2] * b0[1], d[2] * b0[0] - d[0] * b0[2], d[0] * b0[1] - d[1] * b0[0]};
    double x[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = (e0 * n1xd[i] + e1 * dxn0[i]) / length;
    }
    double f0[3], f1[3];
    const double s0 = dot(a0, d) - dot(x, d);
    const double s1 = dot(a1, d) - dot(x, d);
    double d0 = 0.0, d1 = 0.0;
    for (int i = 0; i < 3; ++i) {
        f0[i] = x[i] + s0 * d[i];
        f1[i] = x[i] + s1 * d[i];
        d0 += (a0[i] - f0[i]) * (a0[i] - f0[i]);
        d1 += (a1[i] - f1[i]) * (a1[i] - f1[i]);
    }
    d0 = std::sqrt(d0);
    d1 = std::sqrt(d1);
    if (d0 < 1e-12 && d1 < 1e-12) {
        midpoint();
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>((f0[i] * d1 + f1[i] * d0) / (d0 + d1));
    }
    return true;
}
