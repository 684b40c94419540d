// Stands in for the host SDK: the global closest-point search of one NURBS
// surface asked many times (the feet walked along an edge).
#pragma once

#include <vector>

#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_closest.h"

namespace zh {

// ON_NurbsSurface::GetClosestPoint with the surface's Bezier pieces made once
// instead of at every call: each answer is that search's, bit for bit. It
// keeps a copy of what it reads, made when it is made: the answers are those
// of the surface as it was then.
class SurfaceClosestPoints {
public:
    explicit SurfaceClosestPoints(const ON_NurbsSurface& surface);

    // As surface.GetClosestPoint(p, u, v, maximum_distance).
    bool GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance = 0.0) const;

private:
    // One span pair: the hull points of its control points, its Bezier net
    // and domain, and whether the net was made (a net that cannot be made
    // fails the search that reaches it, as the surface's own search does).
    struct Span {
        int iu = 0, iv = 0;
        bool made = false;
        BezierPatchDomain domain{};
    };
    bool m_valid = false;
    int m_ou = 0, m_ov = 0;
    double m_scale = 1.0;
    std::vector<Span> m_spans;
    std::vector<double> m_hulls;  // ou * ov * 3 per span
    std::vector<double> m_nets;   // ou * ov * 4 per span
};

}  // namespace zh
