// The hits of projecting points along a direction, shared by the mesh and
// the brep projections: per point the hits in order along its line, each
// closer than the tolerance to the one kept before dropped.
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_point.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zh {

// hits holds (position along the line, point) for the line through point
// `index`; the distinct ones are added to points, with index, in line order.
inline void KeepDistinctHits(std::vector<std::pair<double, ON_3dPoint>>& hits, int index, double tolerance,
                             std::vector<ON_3dPoint>& points, std::vector<int>& indices)
{
    std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    bool any = false;
    double last = 0.0;
    for (const auto& h : hits) {
        if (any && h.first - last <= tolerance) continue;
        points.push_back(h.second);
        indices.push_back(index);
        last = h.first;
        any = true;
    }
}

// Appends the kept hits with their point indices; false, appending nothing,
// when no point hit anything.
inline bool HandOutHits(const std::vector<ON_3dPoint>& points, const std::vector<int>& indices, ON_3dPointArray& out,
                        ON_SimpleArray<int>& point_indices)
{
    if (points.empty()) return false;
    for (size_t k = 0; k < points.size(); ++k) {
        out.Append(points[k]);
        point_indices.Append(indices[k]);
    }
    return true;
}

}  // namespace zh
