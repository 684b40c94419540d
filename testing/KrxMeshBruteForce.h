// Test double of the mesh distance search: the nearest point over every
// triangle of the mesh, each measured by projection onto its plane or, when
// the projection falls outside, onto its three edges. Registered as the
// working object of the distance operators by a scope guard.
#pragma once

#include "kernel/queries/KrxSTLMeshSearch.h"
#include "kernel/queries/KrxSTLModel.h"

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

class Worker : public KrxSTLDistanceWorker {
public:
    double Distance(const KrxSTLModel& mesh, Krx3DPoint& foot, unsigned char& flag, const Krx3DPoint& point) override {
        flag = 1;
        return Nearest(mesh, point, foot);
    }
};

// Registers the brute force for the operators made while it lives.
class Registration {
public:
    Registration() {
        m_previous = KrxSTLModelOperatorDist::RegisterWorkerFactory(
            [] { return std::unique_ptr<KrxSTLDistanceWorker>(new Worker()); });
    }
    ~Registration() { KrxSTLModelOperatorDist::RegisterWorkerFactory(m_previous); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    KrxSTLModelOperatorDist::WorkerFactory m_previous;
};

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
