#include "analysis/computations/HevKrLeastDistance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "operators/base/HevKrTopIntersectBodyAtBody.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

// The tolerance of the crossing search; a crossing is a distance of 0.
constexpr double kLeastCrossingTolerance = 0.001;
// The grid over each face of the first object, and the nearest pairs of it
// that are followed down.
constexpr int kLeastGrid = 12;
constexpr std::size_t kLeastSeeds = 8;
constexpr int kLeastSteps = 50;
constexpr std::size_t kLeastPolished = 2;
constexpr double kLeastCompassEnd = 1e-10;

// The closest point of the brep or the mesh to p; false when there is none.
bool LeastClosest(const ON_Object& object, const ON_3dPoint& p, ON_3dPoint& closest) {
    if (const ON_Brep* brep = ON_Brep::Cast(&object)) {
        ON_COMPONENT_INDEX ci;
        double s = 0.0, t = 0.0;
        return RhinoBrepClosestPoint(*brep, p, &ci, &s, &t, &closest) && closest.IsValid();
    }
    if (const ON_Mesh* mesh = ON_Mesh::Cast(&object)) {
        int face = -1;
        return mesh->GetClosestPoint(p, &closest, &face) && closest.IsValid();
    }
    return false;
}

// A point of the first intersection piece of two breps that cross.
bool LeastCrossing(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& second,
                   Krx3DPoint& at) {
    HevKrTopIntersectBodyAtBody crossing(first, second, kLeastCrossingTolerance, nullptr);
    if (!crossing.Execute()) return false;
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    crossing.GetPieces(pieces);
    for (const HevKrRefPtr<HevKrTopObject>& piece : pieces) {
        auto* body = dynamic_cast<HevKrTopBody*>(piece.Get());
        if (body == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) continue;
            double t0 = 0.0, t1 = 0.0;
            edge->GetDomain(t0, t1);
            edge->Evaluate(0.5 * (t0 + t1), at);
            if (std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2])) return true;
        }
    }
    return false;
}

}  // namespace

bool LeastDistanceBetweenSurfaces(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& second,
                                  Krx3DPoint& onFirst, double& distance) {
    const GeometryRef<ON_Object> a = GetONObjectOf(first);
    const GeometryRef<ON_Object> b = GetONObjectOf(second);
    const ON_Brep* brep = a ? ON_Brep::Cast(a.object) : nullptr;
    if (brep == nullptr || !b || (ON_Brep::Cast(b.object) == nullptr && ON_Mesh::Cast(b.object) == nullptr)) {
        return false;
    }
    if (ON_Brep::Cast(b.object) != nullptr && LeastCrossing(first, second, onFirst)) {
        distance = 0.0;
        return true;
    }
    // The grid's pairs, nearest first; each knows the face and (u, v) it
    // came from.
    struct Pair {
        ON_3dPoint p, q;
        double d;
        int face;
        double u, v;
    };
    std::vector<Pair> pairs;
    for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
        const ON_Surface* surface = brep->m_F[fi].SurfaceOf();
        if (surface == nullptr) continue;
        const ON_Interval u = surface->Domain(0), v = surface->Domain(1);
        for (int i = 0; i <= kLeastGrid; ++i) {
            for (int j = 0; j <= kLeastGrid; ++j) {
                const double su = u[0] + u.Length() * i / kLeastGrid, sv = v[0] + v.Length() * j / kLeastGrid;
                ON_3dPoint onFace, q;
                // A grid point outside the trims stands for the face's point
                // nearest to it.
                if (!LeastClosest(*brep, surface->PointAt(su, sv), onFace) || !LeastClosest(*b.object, onFace, q)) {
                    continue;
                }
                pairs.push_back({onFace, q, onFace.DistanceTo(q), fi, su, sv});
            }
        }
    }
    if (pairs.empty()) return false;
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.d < y.d; });
    if (pairs.size() > kLeastSeeds) pairs.resize(kLeastSeeds);
    // Alternate closest points: quick where the two part at an angle.
    for (Pair& pair : pairs) {
        for (int step = 0; step < kLeastSteps; ++step) {
            ON_3dPoint p, q;
            ON_COMPONENT_INDEX ci;
            double s = 0.0, t = 0.0;
            if (!RhinoBrepClosestPoint(*brep, pair.q, &ci, &s, &t, &p) || !LeastClosest(*b.object, p, q)) break;
            const double d = p.DistanceTo(q);
            if (!(d < pair.d)) break;
            const bool settled = pair.d - d <= 1e-12 * (1.0 + d);
            pair.p = p;
            pair.q = q;
            pair.d = d;
            if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
                pair.face = ci.m_index;
                pair.u = s;
                pair.v = t;
            }
            if (settled) break;
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.d < y.d; });
    // Where the two touch or run side by side the steps grow small: a
    // compass search over the face's (u, v) of the distance from its point
    // to the second object finishes the nearest pairs.
    Pair best = pairs.front();
    for (std::size_t k = 0; k < std::min<std::size_t>(pairs.size(), kLeastPolished); ++k) {
        Pair pair = pairs[k];
        const ON_Surface* surface = brep->m_F[pair.face].SurfaceOf();
        const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
        auto measure = [&](double u, double v, Pair& out) {
            u = std::clamp(u, du.Min(), du.Max());
            v = std::clamp(v, dv.Min(), dv.Max());
            ON_3dPoint p, q;
            if (!LeastClosest(*brep, surface->PointAt(u, v), p) || !LeastClosest(*b.object, p, q)) return false;
            out = {p, q, p.DistanceTo(q), pair.face, u, v};
            return std::isfinite(out.d);
        };
        double stepU = du.Length() / kLeastGrid, stepV = dv.Length() / kLeastGrid;
        while (stepU > kLeastCompassEnd * du.Length()) {
            bool moved = false;
            for (int dir = 0; dir < 8; ++dir) {
                const double a = dir * 0.7853981633974483;
                Pair trial;
                if (measure(pair.u + stepU * std::cos(a), pair.v + stepV * std::sin(a), trial) && trial.d < pair.d) {
                    pair = trial;
                    moved = true;
                }
            }
            if (!moved) {
                stepU *= 0.5;
                stepV *= 0.5;
            }
        }
        if (pair.d < best.d) best = pair;
    }
    onFirst = Krx3DPoint(best.p.x, best.p.y, best.p.z);
    distance = best.d;
    return std::isfinite(distance);
}
