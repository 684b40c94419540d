// Supports and blend points for the blend point's tests: polynomial patches
// built from closed-form control nets, and a point made between two of them.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"

namespace BlendPointTestSupport {

// Bezier patch of the given orders on [0, 1] x [0, 1]; control point (i, j)
// from the function.
inline HevKrRefPtr<KrxNurbsDiPar> BezierPatch(int orderU, int orderV,
                                              const std::function<Krx3DPoint(int, int)>& net) {
    const KrxKnotVector ku(orderU, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(orderV, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < orderU; ++i) {
        for (int j = 0; j < orderV; ++j) {
            s->SetControlPoint(i, j, net(i, j));
        }
    }
    return s;
}

// The plane through origin spanned by du (along u) and dv (along v):
// S(u, v) = origin + u du + v dv.
inline HevKrRefPtr<KrxNurbsDiPar> PlanePatch(const Krx3DPoint& origin, const Krx3DVector& du,
                                             const Krx3DVector& dv) {
    return BezierPatch(2, 2, [&](int i, int j) { return origin + du * double(i) + dv * double(j); });
}

// The graph S(u, v) = (u, v, a u^2 + b u v + c v^2) as an exact degree-2
// patch (u, v in [0, 1]).
inline HevKrRefPtr<KrxNurbsDiPar> QuadraticGraph(double a, double b, double c) {
    // Bernstein coefficients of u^2: 0, 0, 1; of u: 0, 1/2, 1; of u v:
    // products of the coefficients of u and v.
    const double lin[3] = {0.0, 0.5, 1.0};
    const double sq[3] = {0.0, 0.0, 1.0};
    return BezierPatch(3, 3, [&](int i, int j) {
        return Krx3DPoint(lin[i], lin[j], a * sq[i] + b * lin[i] * lin[j] + c * sq[j]);
    });
}

// The graph S(u, v) = (u, v, a u^3) as an exact degree-3-by-1 patch; with a
// mirror length L the patch S(u, v) = (L - u, v, a u^3) instead.
inline HevKrRefPtr<KrxNurbsDiPar> CubicGraph(double a, double mirror = 0.0) {
    const double lin[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    const double cube[4] = {0.0, 0.0, 0.0, 1.0};
    return BezierPatch(4, 2, [&](int i, int j) {
        return Krx3DPoint(mirror != 0.0 ? mirror - lin[i] : lin[i], double(j), a * cube[i]);
    });
}

// A point between the two supports at the given contacts; the contact
// points are the supports' points there (or the given ones without one).
struct PointSpec {
    HevKrRefPtr<KrxNurbsDiPar> surface1;
    double uv1[2] = {0.0, 0.0};
    Krx3DPoint point1;
    Krx3DVector tangent1{0.0, 1.0, 0.0};
    HevKrRefPtr<KrxNurbsDiPar> surface2;
    double uv2[2] = {0.0, 0.0};
    Krx3DPoint point2;
    Krx3DVector tangent2{0.0, 1.0, 0.0};
    double parameter = 0.0;
    int tangentLengthMode = 1;
};

inline HevKrRefPtr<HevKrBlendPoint> MakePoint(const PointSpec& spec) {
    Krx3DPoint p1 = spec.point1;
    Krx3DPoint p2 = spec.point2;
    Krx3DVector n1;
    Krx3DVector n2;
    if (spec.surface1) {
        spec.surface1->EvaluatePointTo(spec.uv1, p1);
        spec.surface1->EvaluateNormal(spec.uv1, n1);
    }
    if (spec.surface2) {
        spec.surface2->EvaluatePointTo(spec.uv2, p2);
        spec.surface2->EvaluateNormal(spec.uv2, n2);
    }
    HevKrRefPtr<HevKrBlendPoint> handle;
    MakeBlendPoint(handle, spec.parameter, spec.surface1.Get(), spec.uv1, p1, spec.tangent1, n1, 1.0, 0.0,
                   Krx3DVector(), nullptr, 0.0, spec.surface2.Get(), spec.uv2, p2, spec.tangent2, n2, 1.0, 0.0,
                   Krx3DVector(), nullptr, 0.0, spec.tangentLengthMode);
    return handle;
}

}  // namespace BlendPointTestSupport

namespace BlendPointTestSupport {

// Point and first three derivatives of the Bezier curve of a section polygon
// (x, y, z per control point) at t, by de Casteljau on its hodographs.
struct BezierJet {
    Krx3DVector c, d1, d2, d3;
};

inline BezierJet EvaluateBezier(const std::vector<double>& polygon, double t) {
    const int count = static_cast<int>(polygon.size() / 3);
    std::vector<Krx3DVector> pts;
    for (int i = 0; i < count; ++i) {
        pts.emplace_back(polygon[3 * i], polygon[3 * i + 1], polygon[3 * i + 2]);
    }
    auto casteljau = [t](std::vector<Krx3DVector> q) {
        if (q.empty()) {
            return Krx3DVector();
        }
        for (std::size_t r = q.size() - 1; r > 0; --r) {
            for (std::size_t i = 0; i < r; ++i) {
                q[i] = q[i] * (1.0 - t) + q[i + 1] * t;
            }
        }
        return q[0];
    };
    auto hodograph = [](const std::vector<Krx3DVector>& q) {
        std::vector<Krx3DVector> h;
        const double n = static_cast<double>(q.size()) - 1.0;
        for (std::size_t i = 0; i + 1 < q.size(); ++i) {
            h.push_back((q[i + 1] - q[i]) * n);
        }
        return h;
    };
    BezierJet jet;
    jet.c = casteljau(pts);
    auto h1 = hodograph(pts);
    jet.d1 = casteljau(h1);
    auto h2 = hodograph(h1);
    jet.d2 = casteljau(h2);
    jet.d3 = casteljau(hodograph(h2));
    return jet;
}

inline Krx3DPoint AsPoint(const Krx3DVector& v) { return Krx3DPoint(v[0], v[1], v[2]); }

inline Krx3DPoint PolygonPoint(const std::vector<double>& polygon, int i) {
    return Krx3DPoint(polygon[3 * i], polygon[3 * i + 1], polygon[3 * i + 2]);
}

inline std::vector<double> Polygon(const std::vector<Krx3DPoint>& points) {
    std::vector<double> out;
    for (const Krx3DPoint& p : points) {
        out.push_back(p[0]);
        out.push_back(p[1]);
        out.push_back(p[2]);
    }
    return out;
}

}  // namespace BlendPointTestSupport
