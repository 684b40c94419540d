// Shared set-up of the four-sided fill tests: boundary bodies from kernel
// curves, face bodies from surfaces, a fill made the way its callers make it,
// and independent measures of a patch (closest point by a dense grid and
// Newton refinement on the kernel surface, kernel normals).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/surfaces/HevKrHFillTopOperator305.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace HFillTest {

using Handle = HevKrRefPtr<HevKrTopObject>;
using Handles = std::vector<Handle>;

inline HevKrRefPtr<KrxNurbsMonoForm> Line(const Krx3DPoint& a, const Krx3DPoint& b) {
    return KrxTestCurves::Polynomial({a[0], a[1], a[2], b[0], b[1], b[2]}, 2);
}

inline Handle CurveBody(const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
    return Handle(GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve.Get()), false));
}

inline Handle LineBody(const Krx3DPoint& a, const Krx3DPoint& b) { return CurveBody(Line(a, b)); }

inline Handle SurfaceBody(const KrxNurbsDiPar& surface) {
    HevKrRefPtr<KrxNurbsDiPar> copy = HevKrMakeRef<KrxNurbsDiPar>();
    copy->CopyFrom(surface);
    return Handle(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, copy, 1));
}

// The four sides of the quadrilateral a b c d, head to tail.
inline Handles QuadBoundary(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, const Krx3DPoint& d) {
    return {LineBody(a, b), LineBody(b, c), LineBody(c, d), LineBody(d, a)};
}

inline HevKrRefPtr<HevKrHFillTopOperator> MakeFill(const Handles& inputs, const std::vector<int>& continuities,
                                                   const Handles& supports = {}, int project = 1) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrHFillTopOperator> fill = CreateHFillTopOperator(config.Get());
    Handles s = supports;
    s.resize(inputs.size());
    fill->SetInput(continuities, inputs, s, project);
    return fill;
}

// The single surface of a result body (null when there is none).
inline HevKrRefPtr<KrxNurbsDiPar> ResultSurface(const HevKrHFillTopOperator& fill) {
    Handle result;
    fill.GetResult(result);
    HevKrTopBody* body = dynamic_cast<HevKrTopBody*>(result.Get());
    if (body == nullptr) return {};
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    return surfaces.empty() ? HevKrRefPtr<KrxNurbsDiPar>() : surfaces[0];
}

inline Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    Krx3DPoint p;
    Krx3DVector n;
    const double uv[2] = {u, v};
    s.EvaluatePointNormalTo(uv, p, n);
    return p;
}

inline Krx3DVector NormalAt(const KrxNurbsDiPar& s, double u, double v) {
    Krx3DPoint p;
    Krx3DVector n;
    const double uv[2] = {u, v};
    s.EvaluatePointNormalTo(uv, p, n);
    return n;
}

// Global closest point of q on s: the best of a 60 x 60 grid, refined by
// a bounded Newton iteration on the squared distance (the test's own search,
// not the kernel's projector).
inline double ClosestPoint(const KrxNurbsDiPar& s, const Krx3DPoint& q, double* uOut = nullptr,
                           double* vOut = nullptr) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    const int n = 60;
    double bu = u0, bv = v0, best = std::numeric_limits<double>::max();
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * j / n;
            const double d = At(s, u, v).DistanceTo(q);
            if (d < best) {
                best = d;
                bu = u;
                bv = v;
            }
        }
    }
    // Pattern search with shrinking steps: robust at the border as well.
    double hu = (u1 - u0) / n, hv = (v1 - v0) / n;
    for (int it = 0; it < 200 && (hu > 1e-14 || hv > 1e-14); ++it) {
        bool moved = false;
        const double cand[4][2] = {{bu + hu, bv}, {bu - hu, bv}, {bu, bv + hv}, {bu, bv - hv}};
        for (const auto& c : cand) {
            const double u = std::clamp(c[0], u0, u1), v = std::clamp(c[1], v0, v1);
            const double d = At(s, u, v).DistanceTo(q);
            if (d < best) {
                best = d;
                bu = u;
                bv = v;
                moved = true;
            }
        }
        if (!moved) {
            hu *= 0.5;
            hv *= 0.5;
        }
    }
    if (uOut) *uOut = bu;
    if (vOut) *vOut = bv;
    return best;
}

inline Krx3DPoint CurveAt(const KrxCurve& c, double t) {
    double p[3] = {0, 0, 0};
    c.Evaluate(t, p);
    return Krx3DPoint(p);
}

}  // namespace HFillTest
