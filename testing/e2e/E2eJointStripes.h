// What the flange and matching runs read of the highlight stripes across a
// joint that is a side of a surface (the flange's base curve is the panel's
// boundary, the matched edge the reference's): 50 points of that side, and
// the largest difference of the highlight mapping at them, interpolated on
// the render meshes of the objects on both sides of the joint.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/host/document/rhinoSdk.h"
#include "testing/e2e/E2eJointPoints.h"
#include "testing/e2e/E2eRailStripes.h"

namespace orvane_e2e {

// 50 points of the side V = end (vEnd) or V = start of the object's first
// surface, at the middles of 50 equal steps of U.
inline std::vector<ON_3dPoint> E2eSurfaceSidePoints(const CRhinoObject* object, bool vEnd)
{
    std::vector<ON_3dPoint> out;
    const ON_Brep* brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (!brep || brep->m_S.Count() == 0 || !brep->m_S[0]) return out;
    const ON_Surface* s = brep->m_S[0];
    const ON_Interval u = s->Domain(0), v = s->Domain(1);
    for (int k = 0; k < 50; ++k) out.push_back(s->PointAt(u.ParameterAt((k + 0.5) / 50.0), vEnd ? v.Max() : v.Min()));
    return out;
}

// The largest difference of the mapping at the points, the first object's
// meshes against the second's; -1 when either object has no textured mesh,
// there are no points, or a point has no mesh within the reach on either
// side.
inline double E2eJointMappingGap(const std::map<const CRhinoObject*, std::vector<E2eShadedMesh>>& meshes,
                                 const CRhinoObject* first, const CRhinoObject* second,
                                 const std::vector<ON_3dPoint>& points, double reach = 0.05)
{
    const auto a = meshes.find(first);
    const auto b = meshes.find(second);
    if (first == nullptr || second == nullptr || a == meshes.end() || b == meshes.end() || points.empty()) return -1.0;
    double worst = 0.0;
    for (const ON_3dPoint& p : points) {
        ON_2dPoint onFirst, onSecond;
        if (!E2eMappingAt(a->second, p, reach, onFirst) || !E2eMappingAt(b->second, p, reach, onSecond)) return -1.0;
        worst = std::max({worst, std::fabs(onFirst.x - onSecond.x), std::fabs(onFirst.y - onSecond.y)});
    }
    return worst;
}

}  // namespace orvane_e2e

namespace orvane_e2e {

// The largest difference of the mapping at the points between the render
// meshes of one object that reach them (the faces on both sides of a joint
// inside the object); -1 when the object has no textured mesh, there are no
// points, or fewer than two of its meshes reach a point within 0.05.
inline double E2eInnerJointMappingGap(const std::map<const CRhinoObject*, std::vector<E2eShadedMesh>>& meshes,
                                      const CRhinoObject* object, const std::vector<ON_3dPoint>& points)
{
    const auto found = meshes.find(object);
    if (object == nullptr || found == meshes.end() || points.empty()) return -1.0;
    double worst = 0.0;
    for (const ON_3dPoint& p : points) {
        std::vector<ON_2dPoint> at;
        for (const E2eShadedMesh& m : found->second) {
            ON_2dPoint mapping;
            if (E2eMappingAt({m}, p, 0.05, mapping)) at.push_back(mapping);
        }
        if (at.size() < 2) return -1.0;
        for (const ON_2dPoint& a : at) {
            for (const ON_2dPoint& b : at) {
                worst = std::max({worst, std::fabs(a.x - b.x), std::fabs(a.y - b.y)});
            }
        }
    }
    return worst;
}

}  // namespace orvane_e2e
