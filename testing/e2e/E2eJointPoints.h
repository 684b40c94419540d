// Points along the joints of surfaces that the sweep and matching runs read
// the highlight stripes at: a side of a surface, and the edges two faces of
// one object share. Geometry only, for the headless run and zorhost's.
#pragma once

#include <vector>

#include "platform/host/document/rhinoSdk.h"

namespace orvane_e2e {

// `count` points of side `side` (0 U start, 1 V start, 2 V end, 3 U end) of
// the object's first surface, at the middles of equal steps along it.
inline std::vector<ON_3dPoint> E2eSurfaceSidePointsOf(const CRhinoObject* object, int side, int count = 50)
{
    std::vector<ON_3dPoint> out;
    const ON_Brep* brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (!brep || brep->m_S.Count() == 0 || !brep->m_S[0] || side < 0 || side > 3) return out;
    const ON_Surface* s = brep->m_S[0];
    const ON_Interval u = s->Domain(0), v = s->Domain(1);
    for (int k = 0; k < count; ++k) {
        const double t = (k + 0.5) / count;
        if (side == 0 || side == 3) {
            out.push_back(s->PointAt(side == 0 ? u.Min() : u.Max(), v.ParameterAt(t)));
        } else {
            out.push_back(s->PointAt(u.ParameterAt(t), side == 1 ? v.Min() : v.Max()));
        }
    }
    return out;
}

// Per edge of the object's brep that two faces share (a joint inside the
// object), `count` points at the middles of equal steps of its curve.
inline std::vector<std::vector<ON_3dPoint>> E2eInnerJointPoints(const CRhinoObject* object, int count = 50)
{
    std::vector<std::vector<ON_3dPoint>> out;
    const ON_Brep* brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (!brep) return out;
    for (int e = 0; e < brep->m_E.Count(); ++e) {
        const ON_BrepEdge& edge = brep->m_E[e];
        const ON_Curve* c = edge.EdgeCurveOf();
        if (edge.m_ti.Count() != 2 || c == nullptr) continue;
        std::vector<ON_3dPoint> points;
        const ON_Interval d = edge.Domain();
        for (int k = 0; k < count; ++k) points.push_back(edge.PointAt(d.ParameterAt((k + 0.5) / count)));
        out.push_back(points);
    }
    return out;
}

}  // namespace orvane_e2e
