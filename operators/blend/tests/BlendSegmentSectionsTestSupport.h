// Segments between two supports for the tests of the section net and its end
// conditions, and independent measures on the net's rows read as Bezier
// curves (de Casteljau evaluation, derivatives by finite differences).
//
// Side 1: a patch on x <= 0 whose rail is its edge u = 0 along +y,
//   S1(u, v) = (-L u, W v + b (L u)^2, a (L u)^2 + c3 (L u)^3)
// so that its cross iso-line y = const bends out of the tangent plane with
// normal curvature 2a and rate 6 c3 at the rail, and within the tangent
// plane with curvature 2b. Its own normal points down; orientation -1 makes
// it point up.
// Side 2: the plate through (20 + skew v, W v, 5) rising away from the gap at
// 30 degrees; orientation -1 turns its normal toward the gap's lower side,
// as the blend's second side expects.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"

namespace SegsecTest {

constexpr double kL = 10.0;
constexpr double kW = 10.0;
constexpr double kPi = 3.14159265358979323846;

struct Side1Shape {
    double a = 0.0;   // z = a x^2
    double b = 0.0;   // y = W v + b x^2
    double c3 = 0.0;  // z += c3 x^3
};

// Bernstein coefficients (degree 3) of 1, u, u^2 and u^3.
inline double Bern3(int power, int i) {
    static const double one[4] = {1.0, 1.0, 1.0, 1.0};
    static const double lin[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    static const double sq[4] = {0.0, 0.0, 1.0 / 3.0, 1.0};
    static const double cube[4] = {0.0, 0.0, 0.0, 1.0};
    switch (power) {
    case 0:
        return one[i];
    case 1:
        return lin[i];
    case 2:
        return sq[i];
    default:
        return cube[i];
    }
}

inline HevKrRefPtr<KrxNurbsDiPar> MakeSide1(const Side1Shape& shape) {
    const KrxKnotVector ku(4, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double x = -kL * Bern3(1, i);
            const double y = kW * j + shape.b * kL * kL * Bern3(2, i);
            const double z = shape.a * kL * kL * Bern3(2, i) - shape.c3 * kL * kL * kL * Bern3(3, i);
            s->SetControlPoint(i, j, Krx3DPoint(x, y, z));
        }
    }
    return s;
}

// The plate of side 2; skew moves its rail along x with v (a widening gap).
inline HevKrRefPtr<KrxNurbsDiPar> MakeSide2(double skew = 0.0, double tiltDegrees = 30.0) {
    const KrxKnotVector ku(2, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    const double c = std::cos(tiltDegrees * kPi / 180.0);
    const double sn = std::sin(tiltDegrees * kPi / 180.0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            s->SetControlPoint(i, j, Krx3DPoint(20.0 + skew * j + 10.0 * c * i, kW * j, 5.0 + 10.0 * sn * i));
        }
    }
    return s;
}

inline HevKrRefPtr<HevKrBlendPoint> MakeStation(const HevKrRefPtr<KrxNurbsDiPar>& s1, double v1,
                                                const HevKrRefPtr<KrxNurbsDiPar>& s2, double v2, double parameter,
                                                int tangentLengthMode = 1) {
    const double uv1[2] = {0.0, v1};
    const double uv2[2] = {0.0, v2};
    Krx3DPoint p1, p2;
    Krx3DVector n1, n2;
    s1->EvaluatePointTo(uv1, p1);
    s1->EvaluateNormal(uv1, n1);
    s2->EvaluatePointTo(uv2, p2);
    s2->EvaluateNormal(uv2, n2);
    HevKrRefPtr<HevKrBlendPoint> handle;
    MakeBlendPoint(handle, parameter, s1.Get(), uv1, p1, Krx3DVector(0.0, kW, 0.0), n1, kW, 0.0, Krx3DVector(),
                   nullptr, v1, s2.Get(), uv2, p2, Krx3DVector(0.0, kW, 0.0), n2, kW, 0.0, Krx3DVector(), nullptr, v2,
                   tangentLengthMode);
    return handle;
}

struct SegmentSpec {
    Side1Shape shape;
    double skew = 0.0;
    double tilt = 30.0;  // of plate 2, degrees
    int count = 5;
    // Rail positions of the stations (v of both contacts); empty: evenly
    // from 0.1 to 0.9.
    std::vector<double> stations;
    // All side-1 contacts at this v when not negative.
    double side1At = -1.0;
};

inline HevKrRefPtr<HevKrBlendSegment> MakeSegment(const SegmentSpec& spec) {
    auto segment = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(1));
    auto s1 = MakeSide1(spec.shape);
    auto s2 = MakeSide2(spec.skew, spec.tilt);
    segment->SetInputs(nullptr, s1, s2, -1, -1);
    std::vector<double> v = spec.stations;
    if (v.empty()) {
        for (int k = 0; k < spec.count; ++k) {
            v.push_back(spec.count == 1 ? 0.5 : 0.1 + 0.8 * k / (spec.count - 1));
        }
    }
    for (double vk : v) {
        segment->AddPoint(MakeStation(s1, spec.side1At >= 0.0 ? spec.side1At : vk, s2, vk, vk));
    }
    return segment;
}

// The section call of the approximation run with the usual defaults.
struct SectionCall {
    int tangentLengthMode = 1;
    int sideMode1 = 2;
    int sideMode2 = 2;
    double tension1 = 1.0;
    double tension2 = 1.0;
    int continuity1 = 1;
    int continuity2 = 1;
    double edgeTolerance = 0.01;
    bool harmoniseTangents = false;
    bool harmoniseCurvatures = false;
};

struct SectionNet {
    int formsCount = -1;
    int sectionCount = -1;
    std::vector<double> coordinates;
    std::vector<double> normals;

    Krx3DPoint Point(int row, int index) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(formsCount) * row + index);
        return Krx3DPoint(coordinates[at], coordinates[at + 1], coordinates[at + 2]);
    }
    std::vector<Krx3DPoint> Row(int row) const {
        std::vector<Krx3DPoint> r;
        for (int i = 0; i < formsCount; ++i) {
            r.push_back(Point(row, i));
        }
        return r;
    }
};

inline SectionNet Compute(HevKrBlendSegment& segment, const SectionCall& call, bool withNormals = false) {
    SectionNet net;
    segment.ComputeSections(call.tangentLengthMode, call.sideMode1, call.sideMode2, call.tension1, call.tension2,
                            call.continuity1, call.continuity2, net.formsCount, net.sectionCount, net.coordinates,
                            withNormals ? &net.normals : nullptr, call.edgeTolerance, nullptr, nullptr,
                            call.harmoniseTangents, call.harmoniseCurvatures);
    return net;
}

// De Casteljau evaluation of the Bezier curve with the given control points.
inline Krx3DPoint Bezier(const std::vector<Krx3DPoint>& control, double t) {
    std::vector<Krx3DPoint> p = control;
    for (std::size_t level = 1; level < p.size(); ++level) {
        for (std::size_t i = 0; i + level < p.size(); ++i) {
            p[i] = p[i] * (1.0 - t) + p[i + 1] * t;
        }
    }
    return p.front();
}

// One-sided finite differences at the curve's start (t = 0) or end (t = 1,
// derivatives with respect to t as usual): first and second derivative.
inline void EndDerivatives(const std::vector<Krx3DPoint>& control, bool atStart, Krx3DVector& d1, Krx3DVector& d2) {
    const double h = 1e-4;
    const double s = atStart ? 1.0 : -1.0;
    const double t0 = atStart ? 0.0 : 1.0;
    const Krx3DPoint f0 = Bezier(control, t0);
    const Krx3DPoint f1 = Bezier(control, t0 + s * h);
    const Krx3DPoint f2 = Bezier(control, t0 + s * 2 * h);
    const Krx3DPoint f3 = Bezier(control, t0 + s * 3 * h);
    // Second-order accurate one-sided formulas.
    d1 = ((f1 - f0) * 4.0 - (f2 - f0) - (f0 - f0) * 3.0) * (s / (2.0 * h));
    d2 = ((f0 - f0) * 2.0 - (f1 - f0) * 5.0 + (f2 - f0) * 4.0 - (f3 - f0)) * (1.0 / (h * h));
}

// Signed curvature of a curve lying in a plane with the unit normal axis,
// at parameter t, by central differences.
inline double PlaneCurvature(const std::vector<Krx3DPoint>& control, const Krx3DVector& axis, double t) {
    const double h = 1e-4;
    const Krx3DPoint a = Bezier(control, t - h);
    const Krx3DPoint m = Bezier(control, t);
    const Krx3DPoint b = Bezier(control, t + h);
    const Krx3DVector d1 = (b - a) * (1.0 / (2.0 * h));
    const Krx3DVector d2 = ((b - m) - (m - a)) * (1.0 / (h * h));
    const double speed = d1.Length();
    return d1.Cross(d2).Dot(axis) / (speed * speed * speed);
}

inline double MaxDistance(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) {
        return 1e300;
    }
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        d = std::max(d, std::fabs(a[i] - b[i]));
    }
    return d;
}

inline bool AllFinite(const std::vector<double>& a) {
    for (double x : a) {
        if (!std::isfinite(x)) {
            return false;
        }
    }
    return true;
}

}  // namespace SegsecTest
