// Stands in for the host SDK: ON_ClippingPlaneInfo, one clipping record of a
// viewport. A viewport clips away what lies on the positive side of each
// enabled record's plane equation (ValueAt > 0); the records are kept in the
// order added, and the host never changes them on its own.
#pragma once

#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_uuid.h"

class ON_ClippingPlaneInfo {
public:
    ON_PlaneEquation m_plane_equation;
    ON_UUID m_plane_id;
    bool m_bEnabled = false;
    // Distance to look past the plane before clipping starts (0: at the plane).
    double m_depth = 0.0;
};
