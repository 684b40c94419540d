// Surfaces, curves and plain-evaluation measures shared by the morphing tests.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <functional>
#include <vector>

namespace MorphTestSupport {

// Clamped knot vector on [a, b] with inner knots at the given fractions.
inline KrxKnotVector Knots(int order, double a, double b, const std::vector<double>& inner = {}) {
    std::vector<double> knots = {a};
    std::vector<int> mults = {order};
    for (double f : inner) {
        knots.push_back(a + f * (b - a));
        mults.push_back(1);
    }
    knots.push_back(b);
    mults.push_back(order);
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

using ShapeFunction = std::function<Krx3DPoint(double, double)>;

// A smooth bumpy shape over [0, 1] x [0, 1], scaled.
inline ShapeFunction Bumpy(double scale = 1.0, double phase = 0.0) {
    return [scale, phase](double s, double t) {
        return Krx3DPoint(scale * 2.0 * s, scale * (1.5 * t + 0.1 * s * s),
                          scale * (0.3 * std::sin(3.0 * s + phase) + 0.2 * std::cos(2.0 * t) + 0.1 * s * t));
    };
}

// Control point (i, j) at the shape over the normalised Greville abscissae.
inline HevKrRefPtr<KrxNurbsDiPar> Surface(const KrxKnotVector& ku, const KrxKnotVector& kv, const ShapeFunction& f) {
    const int nU = ku.GetNumberOfControlPoints();
    const int nV = kv.GetNumberOfControlPoints();
    std::vector<double> net;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double s = (ku.GetGrevilleAbscissa(i) - ku.GetFirstKnot()) / ku.GetLength();
            const double t = (kv.GetGrevilleAbscissa(j) - kv.GetFirstKnot()) / kv.GetLength();
            const Krx3DPoint p = f(s, t);
            net.insert(net.end(), {p[0], p[1], p[2]});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, ku, kv, 3, false);
}

// A copy with every control point moved by w.
inline HevKrRefPtr<KrxNurbsDiPar> Moved(const KrxNurbsDiPar& surface, const Krx3DVector& w) {
    auto copy = HevKrMakeRef<KrxNurbsDiPar>(surface);
    for (int i = 0; i < copy->GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < copy->GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            copy->GetControlPoint(i, j, p);
            copy->SetControlPoint(i, j, p + w);
        }
    }
    copy->InvalidateBoundingBox();
    return copy;
}

inline HevKrRefPtr<KrxNurbsDiPar> Elevated(const KrxNurbsDiPar& surface, int du, int dv) {
    auto copy = HevKrMakeRef<KrxNurbsDiPar>(surface);
    if (du != 0) {
        copy->ElevateOrderU(du);
    }
    if (dv != 0) {
        copy->ElevateOrderV(dv);
    }
    return copy;
}

inline Krx3DPoint At(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    double p[3];
    surface.EvaluateRaw(uv, true, true, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Unit normal from the first derivatives (Su x Sv).
inline Krx3DVector NormalAt(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    double p[3], su[3], sv[3];
    surface.EvaluateRaw(uv, true, true, p, su, sv);
    Krx3DVector n = Krx3DVector(su[0], su[1], su[2]).Cross(Krx3DVector(sv[0], sv[1], sv[2]));
    return n / n.Length();
}

inline double MapTo(double t, double a, double b, double c, double d) { return c + (t - a) * (d - c) / (b - a); }

// Largest distance between the two surfaces over an n x n grid of the
// first one's domain, the second evaluated at the same parameters.
inline double GridDistance(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, int n = 13) {
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = a.GetStartU() + (a.GetEndU() - a.GetStartU()) * i / (n - 1);
            const double v = a.GetStartV() + (a.GetEndV() - a.GetStartV()) * j / (n - 1);
            worst = std::max(worst, At(a, u, v).DistanceTo(At(b, u, v)));
        }
    }
    return worst;
}

// Largest extent of the surface's control net (scale of tolerances).
inline double Size(KrxNurbsDiPar& surface) {
    const Krx3DBox& box = surface.ComputeBoundingBox();
    Krx3DPoint low, high;
    box.GetMin(low);
    box.GetMax(high);
    return low.DistanceTo(high);
}

// A space curve of dimension 3 over the normalised Greville abscissae.
inline HevKrRefPtr<KrxNurbsMonoForm> Curve(const KrxKnotVector& knots,
                                            const std::function<Krx3DPoint(double)>& f) {
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        const Krx3DPoint p = f((knots.GetGrevilleAbscissa(i) - knots.GetFirstKnot()) / knots.GetLength());
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false);
}

inline Krx3DPoint CurveAt(const KrxCurve& curve, double t) {
    double p[3];
    curve.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

}  // namespace MorphTestSupport
