// Scenes for the tests of the flange curves: plane supports as face bodies,
// polynomial curves and chains of them as curve bodies, and a flange
// operator whose flange points follow a closed form (base point plus a
// length along a fixed direction), so that the edge-curve step can be judged
// on its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/tests/FlangeLawsTestSupport.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace FlangeCurvesTestSupport {

// The shared scene helpers of the flange tests.
using FlangeLawsTestSupport::Bezier;
using FlangeLawsTestSupport::CurveBody;

// An arc of radius r about the origin on the floor z = 0, from angle 0 to
// `turn` (2 pi: the closed circle), exact rational quadratic in pieces of at
// most a quarter turn.
inline HevKrRefPtr<KrxNurbsMonoForm> FloorArc(double r, double turn) {
    const double quarter = 2.0 * std::atan(1.0);
    const int pieces = std::max(1, static_cast<int>(std::ceil(turn / quarter - 1e-9)));
    const double step = turn / pieces, w = std::cos(0.5 * step);
    std::vector<double> values, knots;
    std::vector<int> mults;
    for (int k = 0; k <= 2 * pieces; ++k) {
        const double a = 0.5 * step * k;
        const double wi = k % 2 == 1 ? w : 1.0, ri = k % 2 == 1 ? r / w : r;
        values.insert(values.end(), {wi * ri * std::cos(a), wi * ri * std::sin(a), 0.0, wi});
    }
    for (int k = 0; k <= pieces; ++k) {
        knots.push_back(static_cast<double>(k) / pieces);
        mults.push_back(k == 0 || k == pieces ? 3 : 2);
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, pieces + 1, knots.data(), mults.data()), 4, 1,
                                          true);
}

// The largest of a distance from the law over flange surfaces: every face
// at 401 points along each of 9 cross lines, the largest of each line
// refined by golden section. The distance is asked of the part of the law's
// section between `from` and `to` along the length: the base edge's of its
// start, the free edge's of its end, the lines between of all of it.
inline double DenseLawDeviation(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, double length,
                                const std::function<double(const Krx3DPoint&, double, double)>& fromLaw) {
    double off = 0.0;
    for (const auto& s : surfaces) {
        for (int j = 0; j <= 8; ++j) {
            const double v = s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 8.0;
            auto at = [&](double u) {
                const double uv[2] = {std::min(std::max(u, s->GetStartU()), s->GetEndU()), v};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                return fromLaw(p, j == 8 ? length : 0.0, j == 0 ? 0.0 : length);
            };
            const int n = 400;
            const double h = (s->GetEndU() - s->GetStartU()) / n;
            int best = 0;
            double bestValue = -1.0;
            for (int i = 0; i <= n; ++i) {
                const double value = at(s->GetStartU() + h * i);
                if (value > bestValue) {
                    bestValue = value;
                    best = i;
                }
            }
            double lo = s->GetStartU() + h * (best - 1), hi = s->GetStartU() + h * (best + 1);
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            for (int k = 0; k < 60; ++k) {
                const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                if (at(x1) > at(x2)) hi = x2; else lo = x1;
            }
            off = std::max({off, bestValue, at(0.5 * (lo + hi))});
        }
    }
    return off;
}

// Along an arc about z on the floor, one length and one angle: the law's
// flange is a surface of revolution whose meridian is the segment from
// (r, 0) along (-sin angle, cos angle) in (radius, z), so a point's distance
// from it is its distance from that segment in its own meridian plane.
inline double RevolvedLawDeviation(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, double radius,
                                   double angle, double length) {
    const double dr = -std::sin(angle), dz = std::cos(angle);
    return DenseLawDeviation(surfaces, length, [&](const Krx3DPoint& p, double from, double to) {
        const double wr = std::hypot(p[0], p[1]) - radius, wz = p[2];
        const double s = std::min(std::max(wr * dr + wz * dz, from), to);
        return std::hypot(wr - s * dr, wz - s * dz);
    });
}

// Along any curve on the floor at angle 0: the law's flange is the upright
// wall over the curve, a point's distance from it the hypotenuse of its
// plan distance from the curve (brute force) and its height beyond the part.
inline double WallLawDeviation(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const KrxCurve& curve,
                               double length) {
    double a = 0.0, b = 0.0;
    curve.GetDomain(a, b);
    return DenseLawDeviation(surfaces, length, [&](const Krx3DPoint& p, double from, double to) {
        const double plan = KrxCurveBruteForce::BruteDistance(curve, Krx3DPoint(p[0], p[1], 0.0), a, b, 100);
        return std::hypot(plan, p[2] - std::min(std::max(p[2], from), to));
    });
}

// A curve of the given order with `spans` uniform spans whose control points
// lie on y = amplitude sin(x) over [0, length] (z = 0).
inline HevKrRefPtr<KrxNurbsMonoForm> Wave(int order, int spans, double length, double amplitude) {
    const KrxKnotVector kv = KrxTestCurves::UniformKnots(order, spans + order - 1);
    const int n = kv.GetNumberOfControlPoints();
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        const double x = length * i / (n - 1);
        values.insert(values.end(), {x, amplitude * std::sin(x), 0.0});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 3, 1, false);
}

// The plane origin + s du + t dv over [0, 1] x [0, 1] (orders 2 and 2).
inline HevKrRefPtr<KrxNurbsDiPar> Plane(const Krx3DPoint& origin, const Krx3DVector& du, const Krx3DVector& dv) {
    const KrxKnotVector k(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(k, k, 3, false);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) s->SetControlPoint(i, j, origin + du * double(i) + dv * double(j));
    }
    return s;
}

// A bicubic Bezier panel over x in [0, 40], y in [-20, 0] whose control
// points lie at the height the function gives at their place.
template <typename Height>
inline HevKrRefPtr<KrxNurbsDiPar> HeightPanel(Height height) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 40.0 * i / 3.0, y = -20.0 + 20.0 * j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, height(x, y)));
        }
    }
    return s;
}

inline HevKrRefPtr<HevKrTopBody> FaceBody(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    return GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, surface, 1);
}

// One body holding the curves as one chain.
inline HevKrRefPtr<HevKrTopBody> ChainBody(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves) {
    std::vector<HevKrRefPtr<KrxCurve>> list;
    for (const auto& c : curves) list.emplace_back(c.Get());
    auto wire = HevKrMakeRef<KrxWire>(list);
    return GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, true, 0.001, 0.001);
}

inline Krx3DPoint PointOf(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

// Length of the curve between a and b as a fine polyline.
inline double PolylineLength(const KrxCurve& curve, double a, double b, int n = 4000) {
    double length = 0.0;
    Krx3DPoint before = PointOf(curve, a);
    for (int i = 1; i <= n; ++i) {
        const Krx3DPoint p = PointOf(curve, a + (b - a) * i / n);
        length += p.DistanceTo(before);
        before = p;
    }
    return length;
}

// Distance from the point to the curve over its whole domain, by dense
// sampling and refinement.
inline double BruteDistance(const KrxCurve& curve, const Krx3DPoint& q) {
    return KrxCurveBruteForce::BruteDistance(curve, q, curve.GetStartParameter(), curve.GetEndParameter(), 2000);
}

// A flange operator whose flange point is the curve point plus `length`
// along `up` (the normal), whose law is linear over the total length and
// whose law knots are the positions scaled to that length. Hooks may change
// the point of a curve or make it fail; every evaluation and every law built
// is counted.
class ClosedFormFlange : public HevKrTopFlangeOperator {
public:
    ClosedFormFlange() : HevKrTopFlangeOperator(HevKrMakeRef<HevKrConfig>()) {}

    int ComputeFlangePoint(const Krx3DVector*, double t, Krx3DPoint* basePoint, Krx3DPoint& flangePoint,
                           Krx3DVector& normal, Krx3DVector& flangeDirection, const double*, FaceHolder& face,
                           int& sense, int, double& supportDistance, double& reserved, Krx2DPoint& supportUV,
                           Krx2DPoint*, HevKrRefPtr<KrxNurbsDiPar>& targetSurface, const FaceHolder&, const int*,
                           Krx3DVector*, double* lengthOut, double* angleOut, Krx3DPoint* basePointCopy, Krx3DVector*,
                           Krx3DVector*, Krx3DVector* curveTangent) override {
        ++evaluations;
        if (!law) return 1;
        const KrxCurve* curve = currentSegmentCurve.Get();
        double p[3];
        double d1[3];
        curve->Evaluate(t, p, d1);
        const Krx3DPoint base(p);
        Krx3DVector direction = up;
        if (flip && flip(curve, t)) direction = -direction;
        flangePoint = base + direction * length;
        if (pointHook) pointHook(curve, t, flangePoint);
        normal = up;
        flangeDirection = direction;
        face = nullptr;
        sense = 1;
        supportDistance = -1.0;
        reserved = 0.0;
        supportUV = Krx2DPoint(0.0, 0.0);
        targetSurface = nullptr;
        if (basePoint != nullptr) *basePoint = base;
        if (basePointCopy != nullptr) *basePointCopy = base;
        if (lengthOut != nullptr) *lengthOut = length;
        if (angleOut != nullptr) *angleOut = 0.0;
        if (curveTangent != nullptr) *curveTangent = Krx3DVector(d1);
        return 0;
    }
    void BuildLaw(double totalLength, const std::vector<double>* positions) override {
        builtTotals.push_back(totalLength);
        const std::vector<double>& p = positions != nullptr ? *positions : lawPositions;
        knotsOfLaw.clear();
        if (p.size() >= 2) {
            for (double x : p) knotsOfLaw.push_back(totalLength * (x - p.front()) / (p.back() - p.front()));
        }
        law.reset(new KrxNurbsBlendLaw(0.0, totalLength));
    }
    void GetLawKnots(std::vector<double>& knots) const override { knots = knotsOfLaw; }
    void GetPositionRange(double& first, double& last) const override {
        first = 0.0;
        last = 1.0;
        if (lawPositions.size() >= 2) {
            first = lawPositions.front();
            last = lawPositions.back();
        }
    }

    Krx3DVector up = Krx3DVector(0.0, 0.0, 1.0);
    double length = 5.0;
    std::function<bool(const KrxCurve*, double)> flip;
    std::function<void(const KrxCurve*, double, Krx3DPoint&)> pointHook;
    int evaluations = 0;
    std::vector<double> builtTotals;
    std::vector<double> knotsOfLaw;
};

}  // namespace FlangeCurvesTestSupport
