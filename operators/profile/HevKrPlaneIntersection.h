// Where a group of edges of a two-plane section (HevKrPlanePairSection)
// crosses one of its bounding planes: whether an edge of the group meets the
// plane, and if so which edge, where and in which direction; or whether the
// group needs no meeting because each of its edges has an end point between
// the two planes. Both flags false: the group neither meets the plane nor
// lies between the planes.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrPlaneIntersection {
public:
    // A meeting at the origin with a zero tangent; the caller sets the
    // flags, the edge index and the parameter.
    HevKrPlaneIntersection() = default;
    HevKrPlaneIntersection(bool found, bool inside, int edgeIndex, double parameter, const Krx3DPoint& point,
                           const Krx3DVector& tangent)
        : m_found(found),
          m_inside(inside),
          m_edgeIndex(edgeIndex),
          m_parameter(parameter),
          m_point(point),
          m_tangent(tangent) {}

    bool IsFound() const { return m_found; }
    bool IsInside() const { return m_inside; }
    // Index of the edge in the section object's edge list.
    int GetEdgeIndex() const { return m_edgeIndex; }
    // Parameter of the meeting point on that edge.
    double GetParameter() const { return m_parameter; }
    const Krx3DPoint& GetPoint() const { return m_point; }
    // Unit tangent of the edge at the meeting point.
    const Krx3DVector& GetTangent() const { return m_tangent; }

private:
    bool m_found = false;
    bool m_inside = false;
    int m_edgeIndex = -1;
    double m_parameter = 0.0;
    Krx3DPoint m_point;
    Krx3DVector m_tangent;
};
