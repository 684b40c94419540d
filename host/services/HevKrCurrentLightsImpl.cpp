/*
 * Reads and edits the lights of one host display mode, either the mode chosen by id or that of the
 * active view. The mode is looked up anew for each operation, its light list is rewritten, and the
 * result is handed to the host's attributes manager. Directions that callers set are also kept
 * here as given. Lights marked as world-fixed are turned from that record into view coordinates
 * whenever the lights are reapplied, so they stay put in the world while the camera moves. The
 * conversions use a cached view frame, which has to be refreshed before them.
 */
#include "host/services/HevKrCurrentLightsImpl.h"

#include <vector>

#include "analysis/shading/HevKrShadingFacades.h"
#include "host/services/HevKrCurrentViewImpl.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

ON_3dVector ToOn(const Krx3DVector& v) {
    return ON_3dVector(v[0], v[1], v[2]);
}

Krx3DVector FromOn(const ON_3dVector& v) {
    return Krx3DVector(v.x, v.y, v.z);
}

// A zero vector comes back unchanged, which avoids a division by zero; (0, 3, 4) becomes (0, 0.6,
// 0.8).
Krx3DVector Normalised(const Krx3DVector& v) {
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : v;
}

// The host keeps its light list behind a read-only accessor: a light is
// changed by writing the whole list again.
template <class Change>
void ChangeLight(CDisplayPipelineAttributes& attrs, int index, Change change) {
    std::vector<ON_Light> lights;
    for (int i = 0; i < attrs.LightCount(); ++i) {
        lights.push_back(attrs.Light(i));
    }
    // The index must lie inside the list; the callers check it with Valid(index, attrs) first.
    change(lights[static_cast<size_t>(index)]);
    // The list is emptied only after all lights have been copied, and refilled in the same order,
    // so every light keeps its index.
    attrs.RemoveAllLights();
    for (const ON_Light& light : lights) {
        attrs.AddLight(light);
    }
}

}  // namespace

// Without an active view or a matching mode nothing is touched, and the object can still be used
// later because each call looks the mode up again.
HevKrCurrentLightsImpl::HevKrCurrentLightsImpl() {
    if (DisplayAttrsMgrListDesc* desc = FindDisplayMode()) {
        desc->m_pAttrs->m_nLightingScheme = CDisplayPipelineAttributes::lighting_custom;
        UpdateViewFrame();
        CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
    }
}

// Null when there is no active view, even if a mode id is stored, and when the manager knows no
// such mode.
DisplayAttrsMgrListDesc* HevKrCurrentLightsImpl::FindDisplayMode() const {
    const CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return nullptr;
    }
    const ON_UUID id = m_displayModeId.empty() ? view->ActiveViewport().DisplayModeId()
                                               : ON_UuidFromString(m_displayModeId.c_str());
    return CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(id);
}

// Checks against the fixed size of the per-light records kept here, which is enough for the flags
// but not for the host's list.
bool HevKrCurrentLightsImpl::Valid(int index) const {
    return index >= 0 && index < kMaxLights;
}

// Also requires that the light exists in the host: with two lights in the list, index 2 is
// refused.
bool HevKrCurrentLightsImpl::Valid(int index, const CDisplayPipelineAttributes& attrs) const {
    return Valid(index) && index < attrs.LightCount();
}

// Gives -1 when there is no display mode, which keeps that case apart from a mode with 0 lights.
int HevKrCurrentLightsImpl::GetLightCount() const {
    const DisplayAttrsMgrListDesc* desc = FindDisplayMode();
    return desc == nullptr ? -1 : desc->m_pAttrs->LightCount();
}

void HevKrCurrentLightsImpl::UpdateViewFrame() const {
    KrxMatPlane plane;
    HevKrCurrentViewImpl::GetShared(false)->GetViewPlane(plane);
    plane.GetAxes(m_frameX, m_frameY);
    plane.GetNormal(m_frameZ);
}

// Sums the frame axes weighted by the view coordinates. If the frame's X axis is (0, 1, 0), the
// view vector (1, 0, 0) becomes the world vector (0, 1, 0).
Krx3DVector HevKrCurrentLightsImpl::ViewToWorld(const Krx3DVector& v) const {
    return m_frameX * v[0] + m_frameY * v[1] + m_frameZ * v[2];
}

// Projects onto each axis; this undoes ViewToWorld as long as the axes are perpendicular and of
// length one.
Krx3DVector HevKrCurrentLightsImpl::WorldToView(const Krx3DVector& v) const {
    return Krx3DVector(m_frameX.Dot(v), m_frameY.Dot(v), m_frameZ.Dot(v));
}

bool HevKrCurrentLightsImpl::IsCameraLight(int index) const {
    return Valid(index) && !m_worldFixed[index];
}

// Changes the flag alone. The host's light is not rewritten until a direction is set or the lights
// are reapplied.
void HevKrCurrentLightsImpl::SetCameraLight(int index, bool follows) {
    if (Valid(index)) {
        m_worldFixed[index] = !follows;
    }
}

bool HevKrCurrentLightsImpl::GetDirection(int index, Krx3DVector& direction) const {
    const DisplayAttrsMgrListDesc* desc = FindDisplayMode();
    if (desc == nullptr || !Valid(index, *desc->m_pAttrs)) {
        return false;
    }
    // A direction set through this object takes precedence over the host's light and is returned
    // at unit length: after setting (0, 0, -2) the answer is (0, 0, -1).
    if (m_directionSet[index]) {
        direction = Normalised(m_direction[index]);
        return true;
    }
    const ON_Light& light = desc->m_pAttrs->Light(index);
    if (light.Style() == ON_Light::camera_directional_light) {
        UpdateViewFrame();
        // The host light holds, in view coordinates, the direction towards
        // the light (its headlight (0, 0, 1) points back at the camera), as
        // SetDirection writes it: mapped back and negated, so that both
        // paths answer the direction the light travels.
        direction = Normalised(ViewToWorld(FromOn(light.Direction()))) * -1.0;
    }
    return true;
}

double HevKrCurrentLightsImpl::GetIntensity(int index) const {
    const DisplayAttrsMgrListDesc* desc = FindDisplayMode();
    if (desc == nullptr || !Valid(index, *desc->m_pAttrs)) {
        return 0.0;
    }
    return desc->m_pAttrs->Light(index).Intensity();
}

// A camera light's direction is taken as view coordinates, a world-fixed one as world coordinates
// and converted. The host stores the opposite vector, towards the light, so a camera light
// travelling along (0, 0, -1) is written as (0, 0, 1).
bool HevKrCurrentLightsImpl::SetDirection(int index, const Krx3DVector& direction) {
    DisplayAttrsMgrListDesc* desc = FindDisplayMode();
    if (desc == nullptr || !Valid(index, *desc->m_pAttrs)) {
        return false;
    }
    Krx3DVector written = direction;
    if (m_worldFixed[index]) {
        UpdateViewFrame();
        written = WorldToView(direction);
    }
    // Keeps the caller's vector, not the converted one, because WriteWorldFixed has to convert it
    // again for each new camera position.
    m_direction[index] = direction;
    m_directionSet[index] = true;
    ChangeLight(*desc->m_pAttrs, index, [&](ON_Light& light) {
        light.SetStyle(ON_Light::camera_directional_light);
        light.SetDirection(ToOn(written * -1.0));
    });
    CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
    return true;
}

bool HevKrCurrentLightsImpl::SetIntensity(int index, double value) {
    DisplayAttrsMgrListDesc* desc = FindDisplayMode();
    if (desc == nullptr || !Valid(index, *desc->m_pAttrs)) {
        return false;
    }
    // Rewrites the list with one intensity changed; style and direction are copied over as they
    // are.
    ChangeLight(*desc->m_pAttrs, index, [&](ON_Light& light) { light.SetIntensity(value); });
    CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
    return true;
}

bool HevKrCurrentLightsImpl::SetLightIntensity(int index, double intensity) {
    return SetIntensity(index, intensity);
}

// Only edits the attributes it is given; telling the manager is left to the caller, as Reapply
// does.
void HevKrCurrentLightsImpl::WriteWorldFixed(CDisplayPipelineAttributes& attrs) const {
    for (int i = 0; i < kMaxLights; ++i) {
        if (!Valid(i, attrs) || !m_worldFixed[i] || !m_directionSet[i]) {
            // A light never given a world direction keeps what the host has.
            continue;
        }
        // The camera may have moved since the last call, so the frame is read anew before the
        // conversion.
        UpdateViewFrame();
        const Krx3DVector view = WorldToView(m_direction[i]);
        ChangeLight(attrs, i, [&](ON_Light& light) {
            light.SetStyle(ON_Light::camera_directional_light);
            light.SetDirection(ToOn(view * -1.0));
        });
    }
}

void HevKrCurrentLightsImpl::Reapply() {
    DisplayAttrsMgrListDesc* desc = FindDisplayMode();
    if (desc == nullptr) {
        return;
    }
    WriteWorldFixed(*desc->m_pAttrs);
    CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
}

bool HevKrCurrentLightsImpl::UpdateViewLights() {
    if (FindDisplayMode() == nullptr) {
        return false;
    }
    Reapply();
    return true;
}

void HevKrCurrentLightsImpl::SetDisplayModeId(const char* modeId) {
    // Null or empty text returns to following the active view's mode; a longer id is cut at
    // kMaxModeIdLength.
    m_displayModeId = modeId == nullptr ? std::string() : std::string(modeId).substr(0, kMaxModeIdLength);
    DisplayAttrsMgrListDesc* desc = FindDisplayMode();
    if (desc == nullptr) {
        return;
    }
    if (desc->m_pAttrs->m_nLightingScheme != CDisplayPipelineAttributes::lighting_custom) {
        desc->m_pAttrs->m_nLightingScheme = CDisplayPipelineAttributes::lighting_custom;
    }
    UpdateViewFrame();
    Reapply();
    CRhinoDisplayAttrsMgr::UpdateAttributes(*desc);
}

// Writes into the caller's attributes and, unlike Reapply, neither looks up a mode nor calls the
// manager.
void HevKrCurrentLightsImpl::UpdateFrameLights(CDisplayPipelineAttributes& attrs) {
    WriteWorldFixed(attrs);
}

void HevKrInstallCurrentLights() {
    std::unique_ptr<HevKrCurrentLightsImplInterface> lights = std::make_unique<HevKrCurrentLightsImpl>();
    HevKrCurrentLights::GetInstance().InstallImplementation(lights);
}

// Puts an empty pointer in the place of the implementation.
void HevKrRemoveCurrentLights() {
    std::unique_ptr<HevKrCurrentLightsImplInterface> none;
    HevKrCurrentLights::GetInstance().InstallImplementation(none);
}
