// Independent measures of a triangle mesh for tests: the nearest point over
// every triangle in double precision, each measured by projection onto its
// plane or, when the projection falls outside, onto its three edges; and
// meshes of grid functions.
#pragma once

#include "kernel/queries/KrxSTLModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace MeshBruteForce {

inline Krx3DPoint ToPoint(const Krx3DFPoint& p) { return Krx3DPoint(p[0], p[1], p[2]); }

inline Krx3DPoint ClosestOnSegment(const Krx3DPoint& q, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab = b - a;
    const double len2 = ab.SquaredLength();
    if (!(len2 > 0.0)) {
        return a;
    }
    double t = (q - a).Dot(ab) / len2;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return a + ab * t;
}

inline Krx3DPoint ClosestOnTriangle(const Krx3DPoint& q, const Krx3DPoint& a, const Krx3DPoint& b,
                                    const Krx3DPoint& c) {
    const Krx3DVector n = (b - a).Cross(c - a);
    const double n2 = n.SquaredLength();
    if (n2 > 0.0) {
        const Krx3DPoint p = q - n * ((q - a).Dot(n) / n2);
        // Inside when p lies on the inner side of all three edges.
        const double s0 = (b - a).Cross(p - a).Dot(n);
        const double s1 = (c - b).Cross(p - b).Dot(n);
        const double s2 = (a - c).Cross(p - c).Dot(n);
        if (s0 >= 0.0 && s1 >= 0.0 && s2 >= 0.0) {
            return p;
        }
    }
    Krx3DPoint best = ClosestOnSegment(q, a, b);
    for (const Krx3DPoint& e : {ClosestOnSegment(q, b, c), ClosestOnSegment(q, c, a)}) {
        if ((e - q).Length() < (best - q).Length()) {
            best = e;
        }
    }
    return best;
}

inline double Nearest(const KrxSTLModel& mesh, const Krx3DPoint& q, Krx3DPoint& foot) {
    double best = -1.0;
    const auto& v = mesh.GetVertices();
    const int nv = mesh.GetVertexCount();
    for (const KrxSTLFace& f : mesh.GetFaces()) {
        if (f.vertices.size() != 3) {
            continue;
        }
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            ok = ok && f.vertices[k] >= 0 && f.vertices[k] < nv;
        }
        if (!ok) {
            continue;
        }
        const Krx3DPoint p = ClosestOnTriangle(q, ToPoint(v[f.vertices[0]].position),
                                               ToPoint(v[f.vertices[1]].position), ToPoint(v[f.vertices[2]].position));
        const double d = (p - q).Length();
        if (std::isfinite(d) && (best < 0.0 || d < best)) {
            best = d;
            foot = p;
        }
    }
    return best;
}

// The nearest point with its classification: `interior` when it is the
// plane foot strictly inside its triangle, `margin` the in-plane distance of
// that foot from the triangle's edges, or for a foot on the boundary the
// distance of the plane foot from it (0 for a triangle without area); and
// `second` the
// distance of the nearest other triangle, so that a caller can leave out
// the ties and the feet too close to an edge to decide.
inline double NearestClassified(const KrxSTLModel& mesh, const Krx3DPoint& q, Krx3DPoint& foot, bool& interior,
                                double& margin, double& second) {
    double best = -1.0;
    second = -1.0;
    interior = false;
    margin = 0.0;
    const auto& v = mesh.GetVertices();
    const int nv = mesh.GetVertexCount();
    for (const KrxSTLFace& f : mesh.GetFaces()) {
        if (f.vertices.size() != 3) {
            continue;
        }
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            ok = ok && f.vertices[k] >= 0 && f.vertices[k] < nv;
        }
        if (!ok) {
            continue;
        }
        const Krx3DPoint a = ToPoint(v[f.vertices[0]].position);
        const Krx3DPoint b = ToPoint(v[f.vertices[1]].position);
        const Krx3DPoint c = ToPoint(v[f.vertices[2]].position);
        const Krx3DPoint p = ClosestOnTriangle(q, a, b, c);
        const double d = (p - q).Length();
        if (!std::isfinite(d)) {
            continue;
        }
        if (best < 0.0 || d < best) {
            second = best;
            best = d;
            foot = p;
            const Krx3DVector n = (b - a).Cross(c - a);
            const double n2 = n.SquaredLength();
            bool in = false;
            double gap = 0.0;
            if (n2 > 0.0) {
                const Krx3DPoint pp = q - n * ((q - a).Dot(n) / n2);
                in = (pp - p).Length() < 1e-12 * (1.0 + (q - a).Length());
                gap = (pp - p).Length();
                if (in) {
                    gap = 1e300;
                    const Krx3DPoint* corners[3] = {&a, &b, &c};
                    for (int k = 0; k < 3; ++k) {
                        const Krx3DPoint& e0 = *corners[k];
                        const Krx3DVector e = *corners[(k + 1) % 3] - e0;
                        gap = std::min(gap, e.Cross(p - e0).Length() / e.Length());
                    }
                }
            }
            interior = in && gap > 0.0;
            margin = gap;
        } else if (second < 0.0 || d < second) {
            second = d;
        }
    }
    return best;
}

// A mesh of the grid points f(i / n, j / m) (two triangles per cell, both
// turned the same way), with the vertices' face lists filled.
template <class F>
KrxSTLModel* GridMesh(int n, int m, F f) {
    auto* mesh = new KrxSTLModel((n + 1) * (m + 1), 2 * n * m);
    std::vector<std::vector<std::int32_t>> faceLists((n + 1) * (m + 1));
    std::vector<KrxSTLFace> faces;
    auto id = [m](int i, int j) { return i * (m + 1) + j; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const int tri[2][3] = {{id(i, j), id(i + 1, j), id(i + 1, j + 1)}, {id(i, j), id(i + 1, j + 1), id(i, j + 1)}};
            for (const auto& t : tri) {
                KrxSTLFace face;
                face.vertices.assign(t, t + 3);
                for (int k = 0; k < 3; ++k) {
                    faceLists[t[k]].push_back(static_cast<std::int32_t>(faces.size()));
                }
                faces.push_back(face);
            }
        }
    }
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j) {
            const Krx3DPoint p = f(static_cast<double>(i) / n, static_cast<double>(j) / m);
            KrxSTLVertex v;
            v.position = Krx3DFPoint(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
            v.faces = faceLists[id(i, j)];
            mesh->AddVertex(v);
        }
    }
    for (const KrxSTLFace& face : faces) {
        mesh->AddFace(face);
    }
    mesh->BuildTopology();
    return mesh;
}

}  // namespace MeshBruteForce
