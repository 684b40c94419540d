// The direction the active view's first light travels in the world, as the
// views draw it: a camera light's direction is given in the camera frame,
// pointing back at the camera. Header only: the end-to-end runs, headless and
// in zorhost, share it.
#pragma once

#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdk.h"

namespace orvane_test {

// The unit travel direction and the light's intensity; false without a light.
inline bool ViewLightTravel(const CRhinoView& view, double travel[3], double& intensity)
{
    const DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(view.ActiveViewport().DisplayModeId());
    if (desc == nullptr || desc->m_pAttrs->LightCount() < 1) return false;
    const ON_Light& light = desc->m_pAttrs->Light(0);
    ON_3dVector d = light.Direction();
    if (light.Style() != ON_Light::world_directional_light) {
        ON_3dPoint cam;
        ON_3dVector cx, cy, cz;
        if (!view.ActiveViewport().VP().GetCameraFrame(cam, cx, cy, cz)) return false;
        d = -(cx * d.x + cy * d.y + cz * d.z);
    }
    if (!d.Unitize()) return false;
    travel[0] = d.x;
    travel[1] = d.y;
    travel[2] = d.z;
    intensity = light.Intensity();
    return true;
}

}  // namespace orvane_test
