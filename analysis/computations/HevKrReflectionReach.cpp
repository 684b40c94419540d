/*
 * Mirrors sight lines from an eye point at a grid of surface points and collects where they meet
 * the plane through the origin with the given normal. The hits of all faces are pooled, then
 * reduced to a middle point and a near and far offset along y, using ranks rather than extremes so
 * that a few stray rays matter little.
 */
#include "analysis/computations/HevKrReflectionReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"

namespace {

// Intervals per direction, which makes 25 by 25, or 625, rays per face at most.
constexpr int kReachGrid = 24;

}  // namespace

ReflectionReach ComputeReflectionReach(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                       const Krx3DPoint& origin, const Krx3DVector& normal, const Krx3DVector& y,
                                       const Krx3DPoint& eye) {
    ReflectionReach reach;
    const double nl = normal.Length(), yl = y.Length();
    // The negated tests also catch NaN lengths; the result then goes back as constructed.
    if (!(nl > 0.0) || !(yl > 0.0)) return reach;
    const Krx3DVector n = normal * (1.0 / nl), offset = y * (1.0 / yl);
    std::vector<double> met[3], offsets;
    for (const HevKrRefPtr<HevKrTopBody>& body : bodies) {
        if (!body) continue;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (!face || !face->GetSurface(surface, true) || !surface) continue;
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            for (int i = 0; i <= kReachGrid; ++i) {
                for (int j = 0; j <= kReachGrid; ++j) {
                    const double uv[2] = {u0 + (u1 - u0) * i / kReachGrid, v0 + (v1 - v0) * j / kReachGrid};
                    Krx3DPoint p;
                    Krx3DVector m;
                    surface->EvaluatePointNormalTo(uv, p, m);
                    const double ml = m.Length();
                    Krx3DVector d = p - eye;
                    const double dl = d.Length();
                    // A point at the eye gives no ray direction, and a normal shorter than 0.5 is
                    // not used.
                    if (!(ml > 0.5) || !(dl > 0.0) || !std::isfinite(ml) || !std::isfinite(dl)) continue;
                    d = d * (1.0 / dl);
                    m = m * (1.0 / ml);
                    // The ray from the eye, mirrored at the surface.
                    const Krx3DVector r = d - m * (2.0 * d.Dot(m));
                    // How fast the mirrored ray moves along the plane normal; near zero it runs
                    // parallel and the division below would blow up.
                    const double across = r.Dot(n);
                    if (std::fabs(across) < 1e-12) continue;
                    // With the plane 6 ahead along the normal and across at 0.5, s is 12. A
                    // negative s means the plane lies behind the ray.
                    const double s = (origin - p).Dot(n) / across;
                    if (!(s > 0.0) || !std::isfinite(s)) continue;
                    const Krx3DPoint h = p + r * s;
                    offsets.push_back((h - origin).Dot(offset));
                    for (int k = 0; k < 3; ++k) met[k].push_back(h[k]);
                    ++reach.hits;
                }
            }
        }
    }
    if (reach.hits == 0) return reach;
    // Picks the value at a rounded rank: of 101 values, 0.05 takes index 5 and 0.95 index 95. The
    // vector gets reordered, which later picks from it tolerate. It must not be empty, or size() -
    // 1 would wrap.
    const auto at = [](std::vector<double>& values, double share) {
        const std::size_t k = static_cast<std::size_t>(share * (values.size() - 1) + 0.5);
        std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
        return values[k];
    };
    // Each coordinate has its own median, so the centre need not be an actual hit.
    reach.centre = Krx3DPoint(at(met[0], 0.5), at(met[1], 0.5), at(met[2], 0.5));
    reach.nearest = at(offsets, 0.05);
    reach.farthest = at(offsets, 0.95);
    return reach;
}
