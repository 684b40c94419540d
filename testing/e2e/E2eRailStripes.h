// What the blend runs read of the highlight stripes where a blend meets its
// plates: the shaded meshes of a view's frame with their texture
// coordinates (the highlight mapping), the mapping at a point interpolated
// on the nearest triangle, and the largest difference of the mapping across
// a rail, plate against blend. Across a tangent-continuous rail the stripes
// run on, so the mapping agrees on both sides.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/document/rhinoSdk.h"

namespace orvane_e2e {

// The shaded meshes of one object in a frame of the view.
struct E2eShadedMesh {
    std::vector<ON_3dPoint> points;
    std::vector<int> faces;  // 4 per face, a triangle repeats its third
    std::vector<ON_2dPoint> mapping;
};

// The textured shaded meshes of a frame of the view, by the object drawn.
inline std::map<const CRhinoObject*, std::vector<E2eShadedMesh>> E2eShadedMeshes(const CRhinoView& view)
{
    std::map<const CRhinoObject*, std::vector<E2eShadedMesh>> out;
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    zh::DrawViewFrame(view, pipeline);
    for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
        if (c.kind != zh::DrawCall::shaded_mesh || c.object_ptr == nullptr ||
            c.texture_coordinates.size() != c.points.size()) {
            continue;
        }
        out[c.object_ptr].push_back({c.points, c.faces, c.texture_coordinates});
    }
    return out;
}

// The mapping at the point, interpolated on the triangle of the meshes
// nearest to it; false when no triangle lies within the reach.
inline bool E2eMappingAt(const std::vector<E2eShadedMesh>& meshes, const ON_3dPoint& p, double reach,
                         ON_2dPoint& mapping)
{
    double best = std::numeric_limits<double>::max();
    for (const E2eShadedMesh& m : meshes) {
        for (size_t f = 0; f + 3 < m.faces.size(); f += 4) {
            const int quad[4] = {m.faces[f], m.faces[f + 1], m.faces[f + 2], m.faces[f + 3]};
            const int triangles = quad[2] == quad[3] ? 1 : 2;
            for (int t = 0; t < triangles; ++t) {
                const int i0 = quad[0], i1 = quad[t + 1], i2 = quad[t + 2];
                const ON_3dPoint& a = m.points[i0];
                const ON_3dVector e1 = m.points[i1] - a, e2 = m.points[i2] - a, w = p - a;
                const double d11 = e1 * e1, d12 = e1 * e2, d22 = e2 * e2, w1 = w * e1, w2 = w * e2;
                const double det = d11 * d22 - d12 * d12;
                if (det <= 0.0) continue;
                double s = (w1 * d22 - w2 * d12) / det, r = (w2 * d11 - w1 * d12) / det;
                // Clamp into the triangle.
                s = std::max(0.0, s);
                r = std::max(0.0, r);
                if (s + r > 1.0) {
                    const double k = s + r;
                    s /= k;
                    r /= k;
                }
                const ON_3dPoint foot = a + s * e1 + r * e2;
                const double d = foot.DistanceTo(p);
                if (d < best) {
                    best = d;
                    const ON_2dPoint& ma = m.mapping[i0];
                    const ON_2dPoint& mb = m.mapping[i1];
                    const ON_2dPoint& mc = m.mapping[i2];
                    mapping = ON_2dPoint(ma.x + s * (mb.x - ma.x) + r * (mc.x - ma.x),
                                         ma.y + s * (mb.y - ma.y) + r * (mc.y - ma.y));
                }
            }
        }
    }
    return best <= reach;
}

// The largest difference of the mapping at 50 points of the rail x = const,
// z = 0, y over [0, width], plate against blend; -1 when either object has
// no textured mesh, or a point has no mesh within 0.05 on either side.
inline double E2eRailMappingGap(const std::map<const CRhinoObject*, std::vector<E2eShadedMesh>>& meshes,
                                const CRhinoObject* plate, const CRhinoObject* blend, double x, double width)
{
    const auto p = meshes.find(plate);
    const auto b = meshes.find(blend);
    if (plate == nullptr || blend == nullptr || p == meshes.end() || b == meshes.end()) return -1.0;
    double worst = 0.0;
    for (int k = 0; k < 50; ++k) {
        const ON_3dPoint at(x, width * (k + 0.5) / 50.0, 0.0);
        ON_2dPoint onPlate, onBlend;
        if (!E2eMappingAt(p->second, at, 0.05, onPlate) || !E2eMappingAt(b->second, at, 0.05, onBlend)) return -1.0;
        worst = std::max({worst, std::fabs(onPlate.x - onBlend.x), std::fabs(onPlate.y - onBlend.y)});
    }
    return worst;
}

// The live object of the document with the name (null when none).
inline const CRhinoObject* E2eNamedObject(const CRhinoDoc& doc, const std::string& name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

}  // namespace orvane_e2e
