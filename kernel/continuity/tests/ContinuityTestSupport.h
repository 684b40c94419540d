// Curves and start measures shared by the continuity tests.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <cmath>
#include <vector>

namespace ContinuityTestSupport {

inline KrxKnotVector Knots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

inline std::vector<double> Flatten(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    return values;
}

// A Bezier curve of order points.size() on [0, 1].
inline KrxNurbsMonoForm Bezier(const std::vector<Krx3DPoint>& points) {
    const int order = static_cast<int>(points.size());
    return KrxNurbsMonoForm(Flatten(points), KrxKnotVector(order, 0.0, 1.0, 0.001), 3, 1, false);
}

// A bent, twisted space curve of the given order with inner knots.
inline KrxNurbsMonoForm SpaceCurve(int order, const std::vector<double>& inner) {
    std::vector<double> knots = {0.0};
    std::vector<int> mults = {order};
    for (double k : inner) {
        knots.push_back(k);
        mults.push_back(1);
    }
    knots.push_back(1.0);
    mults.push_back(order);
    const KrxKnotVector kv = Knots(order, knots, mults);
    std::vector<Krx3DPoint> points;
    const int n = kv.GetNumberOfControlPoints();
    for (int i = 0; i < n; ++i) {
        const double s = i / double(n - 1);
        points.emplace_back(3.0 * s, std::sin(2.5 * s) + 0.2, 0.4 * s * s - 0.3 * s);
    }
    return KrxNurbsMonoForm(Flatten(points), kv, 3, 1, false);
}

inline Krx3DPoint ControlPoint(const KrxNurbsMonoForm& curve, int index) {
    Krx3DPoint p;
    curve.GetControlPoint(0, index, p);
    return p;
}

struct StartData {
    Krx3DPoint point;
    Krx3DVector tangent;  // first derivative
    double curvature = 0.0;
    double curvatureRate = 0.0;  // arc-length derivative of curvature
    Krx3DVector binormal;  // d1 x d2
};

inline StartData AtStart(const KrxNurbsMonoForm& curve) {
    StartData d;
    const double t0 = curve.GetStartParameter();
    double p[3], d1[3], d2[3];
    curve.Evaluate(t0, p, d1, d2);
    d.point = Krx3DPoint(p);
    d.tangent = Krx3DVector(d1);
    d.binormal = Krx3DVector(d1).Cross(Krx3DVector(d2));
    double dKdt = 0.0;
    d.curvature = curve.CurvatureAt(t0, 0, &dKdt, &d.curvatureRate);
    return d;
}

// Curvature at the start signed by the side of n on which the curve bends,
// and its arc-length derivative measured along t.
inline void SignedStartCurvature(const KrxNurbsMonoForm& curve, const Krx3DVector& n, const Krx3DVector& t,
                                 double& kappa, double& kappaPrime) {
    const StartData d = AtStart(curve);
    const double t0 = curve.GetStartParameter();
    double p[3], d1[3], d2[3];
    curve.Evaluate(t0, p, d1, d2);
    const Krx3DVector tangent(d1);
    const Krx3DVector bend = Krx3DVector(d2) - tangent * (Krx3DVector(d2).Dot(tangent) / tangent.SquaredLength());
    const double side = bend.Dot(n) < 0.0 ? -1.0 : 1.0;
    const double along = tangent.Dot(t) < 0.0 ? -1.0 : 1.0;
    kappa = side * d.curvature;
    kappaPrime = side * along * d.curvatureRate;
}

}  // namespace ContinuityTestSupport
