// Stands in for the host SDK: ON_X_EVENT, the result of the curve/surface and
// line/surface intersections (ON_Curve::IntersectSurface, ON_Line::IntersectSurface).
// Conventions chosen here:
// - ON_Line::IntersectSurface intersects the finite segment from..to (the picking code
//   passes a probe segment long enough to cross its target); the event's curve
//   parameter is the ON_Line::PointAt parameter, in [0, 1].
// - An intersection_tolerance of 0, or one below what double arithmetic resolves at
//   the size of the input (1e-10 times its bounding box diagonal), is raised to that
//   floor: a point event's curve and surface points lie within it of each other.
// - Events are appended sorted by curve parameter; the same point found from several
//   starts is reported once. Where the curve runs inside the surface (within the larger
//   of the two tolerances) for longer than 1e-4 of the input's size, one overlap event
//   spans that stretch, its ends where the curve leaves the surface (by bisection).
// - Surfaces and curves without an exact NURBS form (offset surfaces, curves on
//   surfaces without a 3-D curve) and invalid or non-finite input give no events.
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_surface.h"

class ON_X_EVENT {
public:
    enum TYPE {
        no_x_event = 0,
        ccx_point = 1,    // curve/curve point
        ccx_overlap = 2,  // curve/curve overlap
        csx_point = 3,    // curve/surface point
        csx_overlap = 4   // curve/surface overlap
    };

    TYPE m_type = no_x_event;
    // Points on the curve (first object) and on the surface (second object): index 0 the
    // event's start, index 1 its end (equal to the start for a point event).
    ON_3dPoint m_A[2];
    ON_3dPoint m_B[2];
    // Curve parameters of m_A[0] and m_A[1].
    double m_a[2] = {ON_UNSET_VALUE, ON_UNSET_VALUE};
    // Surface parameters: (m_b[0], m_b[1]) = (u, v) of m_B[0], (m_b[2], m_b[3]) of m_B[1];
    // for a curve/curve event, m_b[0] and m_b[1] are the second curve's parameters.
    double m_b[4] = {ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE};

    bool IsPointEvent() const { return m_type == ccx_point || m_type == csx_point; }
    bool IsOverlapEvent() const { return m_type == ccx_overlap || m_type == csx_overlap; }
    bool IsCSXEvent() const { return m_type == csx_point || m_type == csx_overlap; }
};
