// Independent measures of a triangle mesh for tests: the nearest point over
// every triangle in double precision, each measured by projection onto its
// plane or, when the projection falls outside, onto its three edges; and
// meshes of grid functions.
#pragma once

#include "kernel/queries/KrxSTLModel.h"

#include <algorithm>
#include <array>
#include <vector>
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
        Krx3DPoint edge = ClosestOnSegment(p, a, b);
        for (const Krx3DPoint& e : {ClosestOnSegment(p, b, c), ClosestOnSegment(p, c, a)}) {
            if ((e - p).Length() < (edge - p).Length()) {
                edge = e;
            }
        }
        // A point inside lies within the inradius of the boundary: that
        // rejects the signs of a sliver, whose normal is mostly rounding.
        const double inradius = std::sqrt(n2) / ((b - a).Length() + (c - b).Length() + (a - c).Length());
        if (s0 >= 0.0 && s1 >= 0.0 && s2 >= 0.0 && (edge - p).Length() <= inradius * (1.0 + 1e-9) + 1e-300) {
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

// A face the nearest-point measures count: a triangle of existing vertices.
inline bool IsTriangleOfVertices(const KrxSTLFace& f, int vertexCount) {
    if (f.vertices.size() != 3) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (f.vertices[k] < 0 || f.vertices[k] >= vertexCount) {
            return false;
        }
    }
    return true;
}

inline double Nearest(const KrxSTLModel& mesh, const Krx3DPoint& q, Krx3DPoint& foot) {
    double best = -1.0;
    const auto& v = mesh.GetVertices();
    const int nv = mesh.GetVertexCount();
    for (const KrxSTLFace& f : mesh.GetFaces()) {
        if (!IsTriangleOfVertices(f, nv)) {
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
        if (!IsTriangleOfVertices(f, nv)) {
            continue;
        }
        const Krx3DPoint a = ToPoint(v[f.vertices[0]].position);
        // A triangle lies within the sphere about a corner through its other
        // corners: one farther away than the second best cannot count.
        if (second >= 0.0) {
            const double reach = std::max((ToPoint(v[f.vertices[1]].position) - a).Length(),
                                          (ToPoint(v[f.vertices[2]].position) - a).Length());
            if ((q - a).Length() - reach > second) {
                continue;
            }
        }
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

// A mesh of the given points and triangles, with the vertices' face lists.
inline KrxSTLModel* FromTriangles(const std::vector<Krx3DPoint>& points, const std::vector<std::array<int, 3>>& tris) {
    auto* mesh = new KrxSTLModel(static_cast<int>(points.size()), static_cast<int>(tris.size()));
    std::vector<std::vector<std::int32_t>> faceLists(points.size());
    for (std::size_t f = 0; f < tris.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const int v = tris[f][k];
            if (v >= 0 && v < static_cast<int>(points.size())) {
                faceLists[static_cast<std::size_t>(v)].push_back(static_cast<std::int32_t>(f));
            }
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        KrxSTLVertex v;
        v.position = Krx3DFPoint(static_cast<float>(points[i][0]), static_cast<float>(points[i][1]),
                                 static_cast<float>(points[i][2]));
        v.faces = faceLists[i];
        mesh->AddVertex(v);
    }
    for (const auto& t : tris) {
        KrxSTLFace face;
        face.vertices.assign(t.begin(), t.end());
        mesh->AddFace(face);
    }
    mesh->BuildTopology();
    return mesh;
}

// The first intersection by distance of the infinite line q + t d with the
// triangles (hits behind q included); -1 when the line meets none. Faces
// whose plane the line runs in are never hit. `band` widens (above 0) or
// narrows (below 0) every triangle by that much of its barycentric range,
// so that a caller can bracket the hits that graze a boundary.
inline double LineHit(const KrxSTLModel& mesh, const Krx3DPoint& q, const Krx3DVector& d, Krx3DPoint& hit,
                      double band = 0.0) {
    double best = -1.0;
    const auto& v = mesh.GetVertices();
    for (const KrxSTLFace& f : mesh.GetFaces()) {
        if (f.vertices.size() != 3) {
            continue;
        }
        const Krx3DPoint a = ToPoint(v[f.vertices[0]].position);
        const Krx3DPoint b = ToPoint(v[f.vertices[1]].position);
        const Krx3DPoint c = ToPoint(v[f.vertices[2]].position);
        const Krx3DVector n = (b - a).Cross(c - a);
        const double n2 = n.SquaredLength();
        const double dn = d.Dot(n);
        if (!(std::fabs(dn) > 0.0) || !(n2 > 0.0)) {
            continue;
        }
        const double t = (a - q).Dot(n) / dn;
        const Krx3DPoint p = q + d * t;
        // Barycentric coordinates, boundary included.
        const double s0 = (b - a).Cross(p - a).Dot(n) / n2;
        const double s1 = (c - b).Cross(p - b).Dot(n) / n2;
        const double s2 = (a - c).Cross(p - c).Dot(n) / n2;
        if (s0 < -band || s1 < -band || s2 < -band) {
            continue;
        }
        const double dist = (p - q).Length();
        if (best < 0.0 || dist < best) {
            best = dist;
            hit = p;
        }
    }
    return best;
}

// ---------------------------------------------------------------- test meshes

// A latitude-longitude sphere of 2 n m triangles (collapsed ones at the
// poles, a seam of duplicate vertices).
inline KrxSTLModel* Sphere(double r, int n, int m) {
    const double pi = 3.14159265358979323846;
    return GridMesh(n, m, [=](double u, double v) {
        return Krx3DPoint(r * std::cos(2 * pi * u) * std::sin(pi * v), r * std::sin(2 * pi * u) * std::sin(pi * v),
                          r * std::cos(pi * v));
    });
}

// Two square sheets of k x k cells, 0.5 apart, in one mesh.
inline KrxSTLModel* TwoSheets(int k) {
    std::vector<Krx3DPoint> points;
    std::vector<std::array<int, 3>> tris;
    for (int sheet = 0; sheet < 2; ++sheet) {
        const int base = static_cast<int>(points.size());
        for (int i = 0; i <= k; ++i) {
            for (int j = 0; j <= k; ++j) {
                points.emplace_back(10.0 * i / k, 10.0 * j / k, 0.5 * sheet);
            }
        }
        auto id = [&](int i, int j) { return base + i * (k + 1) + j; };
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j < k; ++j) {
                tris.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
                tris.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
            }
        }
    }
    return FromTriangles(points, tris);
}

// A deterministic value in [-1, 1] per grid node.
inline double GridNoise(int i, int j) {
    const double x = std::sin(12.9898 * i + 78.233 * j) * 43758.5453;
    return 2.0 * (x - std::floor(x)) - 1.0;
}

// A height field of k x k cells over [0, 10]^2: waves plus node noise.
inline KrxSTLModel* NoisyHeightField(int k) {
    std::vector<Krx3DPoint> points;
    std::vector<std::array<int, 3>> tris;
    for (int i = 0; i <= k; ++i) {
        for (int j = 0; j <= k; ++j) {
            const double x = 10.0 * i / k, y = 10.0 * j / k;
            points.emplace_back(x, y, 0.8 * std::sin(0.9 * x) * std::cos(0.7 * y) + 0.15 * GridNoise(i, j));
        }
    }
    auto id = [&](int i, int j) { return i * (k + 1) + j; };
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            tris.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            tris.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
    return FromTriangles(points, tris);
}

// A flat sheet of k x k cells over [0, 10]^2 with square holes of 2 x 2 cells.
inline KrxSTLModel* SheetWithHoles(int k) {
    std::vector<Krx3DPoint> points;
    std::vector<std::array<int, 3>> tris;
    for (int i = 0; i <= k; ++i) {
        for (int j = 0; j <= k; ++j) {
            points.emplace_back(10.0 * i / k, 10.0 * j / k, 0.02 * std::sin(1.3 * i));
        }
    }
    auto id = [&](int i, int j) { return i * (k + 1) + j; };
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            if ((i / 2) % 3 == 1 && (j / 2) % 3 == 1) {
                continue;
            }
            tris.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            tris.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
    return FromTriangles(points, tris);
}

// Query points around a mesh, from a fixed seed: inside the box, near
// vertices and edges, above faces, beyond the boundary and far away.
inline std::vector<Krx3DPoint> QueryPoints(const KrxSTLModel& mesh, int count, unsigned seed) {
    std::vector<Krx3DPoint> out;
    unsigned state = seed * 2654435761u + 12345u;
    auto rnd = [&]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    const Krx3DBox box = mesh.GetBox();
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    const Krx3DVector span = hi - lo;
    const double diag = span.Length();
    const auto& v = mesh.GetVertices();
    const auto& f = mesh.GetFaces();
    auto faceCorner = [&](std::size_t face, int k) { return ToPoint(v[f[face].vertices[k]].position); };
    for (int i = 0; i < count; ++i) {
        const int kind = i % 20;
        const double off = (rnd() - 0.5) * 0.1 * diag;
        Krx3DPoint p;
        if (kind < 7 || f.empty()) {
            p = Krx3DPoint(lo[0] + (1.4 * rnd() - 0.2) * span[0], lo[1] + (1.4 * rnd() - 0.2) * span[1],
                           lo[2] + (1.4 * rnd() - 0.2) * span[2]);
        } else if (kind < 10) {
            const std::size_t k = static_cast<std::size_t>(rnd() * v.size()) % v.size();
            const Krx3DFVector& n = v[k].normal;
            double local = 0.0;
            for (const auto g : v[k].faces) {
                local = std::max(local, (faceCorner(g, 1) - faceCorner(g, 0)).Length());
            }
            p = ToPoint(v[k].position) + Krx3DVector(n[0], n[1], n[2]) * (kind == 7 ? 0.0 : (rnd() - 0.5) * local);
        } else if (kind < 13) {
            const std::size_t face = static_cast<std::size_t>(rnd() * f.size()) % f.size();
            const int e = static_cast<int>(rnd() * 3) % 3;
            const Krx3DPoint a = faceCorner(face, e), b = faceCorner(face, (e + 1) % 3);
            const Krx3DFVector& n = f[face].normal;
            p = a + (b - a) * rnd() + Krx3DVector(n[0], n[1], n[2]) * (kind == 10 ? 0.0 : (rnd() - 0.5) * (b - a).Length());
        } else if (kind < 17) {
            const std::size_t face = static_cast<std::size_t>(rnd() * f.size()) % f.size();
            double w0 = rnd(), w1 = rnd();
            if (w0 + w1 > 1.0) {
                w0 = 1.0 - w0;
                w1 = 1.0 - w1;
            }
            const Krx3DPoint a = faceCorner(face, 0);
            const Krx3DFVector& n = f[face].normal;
            p = a + (faceCorner(face, 1) - a) * w0 + (faceCorner(face, 2) - a) * w1 +
                Krx3DVector(n[0], n[1], n[2]) * (kind == 16 ? off : 0.5 * (rnd() - 0.5) * (faceCorner(face, 1) - a).Length());
        } else if (kind < 19) {
            // Beyond the boundary: outside the box on one side.
            p = Krx3DPoint(lo[0] + rnd() * span[0], lo[1] + rnd() * span[1], lo[2] + rnd() * span[2]);
            const int axis = static_cast<int>(rnd() * 3) % 3;
            p[axis] = rnd() < 0.5 ? lo[axis] - 0.2 * rnd() * diag : hi[axis] + 0.2 * rnd() * diag;
        } else {
            const Krx3DVector dir(rnd() - 0.5, rnd() - 0.5, rnd() - 0.5);
            p = lo + span * 0.5 + dir * (6.0 * diag / (dir.Length() + 1e-9));
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace MeshBruteForce
