// Scenes for the tests of the flange curves: plane supports as face bodies,
// polynomial curves and chains of them as curve bodies, and a flange
// operator whose flange points follow a closed form (base point plus a
// length along a fixed direction), so that the edge-curve step can be judged
// on its own.
#pragma once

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
