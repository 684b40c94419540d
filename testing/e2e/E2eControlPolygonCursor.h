// The control-polygon runs' reads of the plug-in's current 3D cursor, for a
// program or module that has the plug-in's code at hand (the headless run
// links it in; zorhost's probe binds to the loaded plug-in).
#pragma once

#include "host/services/HevKrUI3DHandleImpl.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "testing/e2e/E2eControlPolygon.h"

namespace orvane_e2e {

// The current cursor's frame origin and the unit world image of its X
// arrow; false when no cursor is current or it is hidden.
inline bool CpgCursorFrame(double origin[3], double xArrow[3])
{
    const HevKrUI3DCursorHandle* cursor = HevKrUI3DCursorHandle::GetCurrent();
    HevKrUI3DHandleHost* centre = cursor ? cursor->GetSubHandle(HevKrUI3DCursorHandle::kCentre) : nullptr;
    if (!cursor || !centre || !cursor->IsShown()) return false;
    Krx3DAxis frame;
    centre->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    const Krx3DVector d = cursor->LocalToWorld(cursor->GetDirection(HevKrUI3DCursorHandle::kArrowRight));
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 1e-12)) return false;
    origin[0] = o.GetX(), origin[1] = o.GetY(), origin[2] = o.GetZ();
    for (int k = 0; k < 3; ++k) xArrow[k] = d[k] / length;
    return true;
}

// Whether the current cursor's X arrow is under the mouse.
inline bool CpgXArrowHovered()
{
    const HevKrUI3DCursorHandle* cursor = HevKrUI3DCursorHandle::GetCurrent();
    auto* host = cursor ? dynamic_cast<HevKrUI3DHandleHostImpl*>(cursor->GetSubHandle(HevKrUI3DCursorHandle::kRight))
                        : nullptr;
    return host && host->GetImpl() && host->GetImpl()->IsHovered();
}

inline CpgCursorReads CpgPlugInCursorReads()
{
    CpgCursorReads reads;
    reads.frame = &CpgCursorFrame;
    reads.xArrowHovered = &CpgXArrowHovered;
    return reads;
}

}  // namespace orvane_e2e
