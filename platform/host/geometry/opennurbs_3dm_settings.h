// Stands in for the host SDK: ON_3dmConstructionPlane, a view's construction
// plane with its grid settings.
#pragma once

#include "platform/host/base/opennurbs_base.h"

class ON_3dmConstructionPlane {
public:
    ON_3dmConstructionPlane() = default;
    explicit ON_3dmConstructionPlane(const ON_Plane& plane) : m_plane(plane) {}

    void Default() { *this = ON_3dmConstructionPlane(); }

    ON_Plane m_plane = ON_Plane::World_xy;
    double m_grid_spacing = 1.0;
    double m_snap_spacing = 1.0;
    int m_grid_line_count = 70;
    int m_grid_thick_frequency = 5;
    bool m_bDepthBuffer = true;
    ON_wString m_name;
};
