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

using Obj = HevKrRefPtr<HevKrTopObject>;
using Handles = std::vector<Obj>;

inline HevKrRefPtr<KrxNurbsMonoForm> Line(const Krx3DPoint& a, const Krx3DPoint& b) {
    return KrxTestCurves::Polynomial({a[0], a[1], a[2], b[0], b[1], b[2]}, 2);
}

inline Obj CurveBody(const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
    return Obj(GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve.Get()), false));
}

inline Obj LineBody(const Krx3DPoint& a, const Krx3DPoint& b) { return CurveBody(Line(a, b)); }

inline Obj SurfaceBody(const KrxNurbsDiPar& surface) {
    HevKrRefPtr<KrxNurbsDiPar> copy = HevKrMakeRef<KrxNurbsDiPar>();
    copy->CopyFrom(surface);
    return Obj(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, copy, 1));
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
    Obj result;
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

namespace HFillTest {

// A bumpy bicubic dome over about 30 x 30 (one Bezier patch on [0, 1]^2).
inline std::vector<double> DomeNet() {
    const double h[4][4] = {{0, 2, 2, 0}, {2, 8, 7, 1}, {2, 7, 9, 2}, {0, 1, 2, 0}};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) net.insert(net.end(), {10.0 * i + 0.5 * j, 10.0 * j - 0.3 * i, h[i][j]});
    }
    return net;
}

// The control points of the cubic Bezier piece on [a, b] by blossoming:
// point k is the blossom at (a^(3-k), b^k).
inline void CubicPiece(const double* p, int stride, double a, double b, double* out) {
    for (int k = 0; k < 4; ++k) {
        double t[3];
        for (int m = 0; m < 3; ++m) t[m] = m < 3 - k ? a : b;
        double level[4][3];
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c) level[i][c] = p[i * stride + c];
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 3 - r; ++i)
                for (int c = 0; c < 3; ++c) level[i][c] = (1 - t[r]) * level[i][c] + t[r] * level[i + 1][c];
        for (int c = 0; c < 3; ++c) out[k * 3 + c] = level[0][c];
    }
}

// The piece [ua, ub] x [va, vb] of the dome as a bicubic Bezier patch on
// [0, 1]^2 (the same surface there, by the blossom of each row and column).
inline KrxNurbsDiPar DomePiece(double ua, double ub, double va, double vb,
                               const std::vector<double>& net = DomeNet()) {
    std::vector<double> rows(48), piece(48);
    for (int j = 0; j < 4; ++j) {  // along u for every v index
        double column[12], out[12];
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c) column[i * 3 + c] = net[(i * 4 + j) * 3 + c];
        CubicPiece(column, 3, ua, ub, out);
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c) rows[(i * 4 + j) * 3 + c] = out[i * 3 + c];
    }
    for (int i = 0; i < 4; ++i) {
        double out[12];
        CubicPiece(&rows[i * 12], 3, va, vb, out);
        for (int k = 0; k < 12; ++k) piece[i * 12 + k] = out[k];
    }
    const KrxKnotVector k = PCurveTestSupport::Knots(4, {0, 1}, {4, 4});
    return KrxNurbsDiPar(piece, k, k, 3, false);
}

// The hole of the dome's 3 x 3 split: the middle piece is removed, the four
// pieces beside it are the supports, and each boundary is the support's edge
// along the hole.
struct DomeHole {
    KrxNurbsDiPar middle;
    KrxNurbsDiPar neighbours[4];
    Handles supports;
    Handles boundaries;
};

inline DomeHole MakeDomeHole(const std::vector<double>& net = DomeNet()) {
    const double a = 1.0 / 3.0, b = 2.0 / 3.0;
    DomeHole hole;
    hole.middle = DomePiece(a, b, a, b, net);
    // Around the hole head to tail: below (v < a), right, above, left.
    hole.neighbours[0] = DomePiece(a, b, 0.0, a, net);
    hole.neighbours[1] = DomePiece(b, 1.0, a, b, net);
    hole.neighbours[2] = DomePiece(a, b, b, 1.0, net);
    hole.neighbours[3] = DomePiece(0.0, a, a, b, net);
    // The middle piece's boundary midpoints in the same order.
    const Krx3DPoint mids[4] = {At(hole.middle, 0.5, 0.0), At(hole.middle, 1.0, 0.5), At(hole.middle, 0.5, 1.0),
                                At(hole.middle, 0.0, 0.5)};
    for (int s = 0; s < 4; ++s) {
        Obj support = SurfaceBody(hole.neighbours[s]);
        hole.supports.push_back(support);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        dynamic_cast<HevKrTopBody*>(support.Get())->GetEdges(edges);
        HevKrRefPtr<HevKrTopEdge> best;
        double bestDistance = 1e300;
        for (const auto& e : edges) {
            Krx3DPoint m;
            e->GetMidPointAndTangent(m);
            if (m.DistanceTo(mids[s]) < bestDistance) {
                bestDistance = m.DistanceTo(mids[s]);
                best = e;
            }
        }
        hole.boundaries.push_back(
            Obj(GetBoundTopFactory(nullptr)->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(best.Get()), 1)));
    }
    return hole;
}

inline double NewNormalTolerance() { return 0.0017453292519943296; }

}  // namespace HFillTest

namespace HFillTest {

// The surface triangulated on an n x n grid of its domain (null for n 0:
// a mesh without triangles).
inline HevKrRefPtr<KrxSTLModel> MeshOf(const KrxNurbsDiPar& s, int n) {
    HevKrRefPtr<KrxSTLModel> mesh = HevKrRefPtr<KrxSTLModel>::Adopt(new KrxSTLModel((n + 1) * (n + 1), 2 * n * n));
    if (n <= 0) return mesh;
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    std::vector<std::vector<std::int32_t>> faces((n + 1) * (n + 1));
    std::vector<KrxSTLFace> triangles;
    auto index = [n](int i, int j) { return i * (n + 1) + j; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const std::int32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            for (const auto& tri : {std::vector<std::int32_t>{a, b, c}, std::vector<std::int32_t>{a, c, d}}) {
                KrxSTLFace f;
                f.vertices = tri;
                const Krx3DVector nn = NormalAt(s, u0 + (u1 - u0) * (i + 0.5) / n, v0 + (v1 - v0) * (j + 0.5) / n);
                f.normal = Krx3DFVector(float(nn[0]), float(nn[1]), float(nn[2]));
                for (std::int32_t v : tri) faces[v].push_back(static_cast<std::int32_t>(triangles.size()));
                triangles.push_back(f);
            }
        }
    }
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const Krx3DPoint p = At(s, u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n);
            KrxSTLVertex v;
            v.position = Krx3DFPoint(float(p[0]), float(p[1]), float(p[2]));
            v.faces = faces[index(i, j)];
            mesh->AddVertex(v);
        }
    }
    for (const KrxSTLFace& f : triangles) mesh->AddFace(f);
    mesh->BuildTopology();
    return mesh;
}

}  // namespace HFillTest

namespace HFillTest {
// Corners of a planar quadrilateral, head to tail.
inline const Krx3DPoint kA(0, 0, 0), kB(10, 0, 0), kC(12, 8, 0), kD(-1, 9, 0);
}  // namespace HFillTest
