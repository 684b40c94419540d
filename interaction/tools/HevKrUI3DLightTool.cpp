/*
 * Turns drags on three handles into one light direction, held as the Z axis of a shared frame, and
 * in another mode into a host light's intensity. Drag steps and SyncFromLight both run through
 * HandleDrag, which checks the frame, moves the handles to it, places their constraints anew and
 * then updates the drawings and the host light. The gizmo points to where the light comes from
 * while the host light holds the opposite vector, so the sign flips on reading and on writing.
 * State 1 must come first in a drag, since it stores the start values and picks the mode that
 * later steps use.
 */
#include "interaction/tools/HevKrUI3DLightTool.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "analysis/shading/HevKrShadingFacades.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/tools/HevKrUIFacades.h"

namespace {

// A frame a drag step may use: finite, with a Z axis of length.
bool Usable(const Krx3DAxis& frame) {
    Krx3DPoint o;
    Krx3DVector x, y, z;
    frame.GetOrigin(o);
    frame.GetAxes(x, y, z);
    // Z must have length because HandleDrag normalizes it and uses it as the light direction.
    return KrxIsFinite(o) && KrxIsFinite(x) && KrxIsFinite(y) && KrxIsFinite(z) && z.Length() > 1e-12;
}

// Maps 0..1 to 0..255 by truncation: 0.5 gives 127, 1.7 is clamped and gives 255. NaN must be
// caught first, since clamp lets it through and its cast to int is undefined.
int Grey(double intensity) {
    if (!std::isfinite(intensity)) {
        return 0;
    }
    return static_cast<int>(std::clamp(intensity, 0.0, 1.0) * 255.0);
}

// In the order of HandleIndex, which is used as the index.
const char* const kHandleNames[3] = {"RotateSphereHandle", "RotateHorHandle", "RotateVertHandle"};

}  // namespace

HevKrUI3DLightTool::HevKrUI3DLightTool(HevKrUIList* parent, const HevKrString& name,
                                       const HevKrWString& parameterName, double size, std::uint32_t lightIndex)
    : HevKrUI3DTool(name, kKind, 0), m_size(size), m_lightIndex(lightIndex), m_parameterName(parameterName) {
    if (parent != nullptr) {
        // Only the link: the handles do not exist yet; they are shown below.
        HevKrUIList::SetParent(parent);
    }
    m_ownContainer = HevKrMakeRef<HevKrUI3DToolCont>(1, true);
    m_ownContainer->SetReferencePoint(Krx3DPoint());
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    container->SetReferencePoint(Krx3DPoint());

    HevKrUI3DHandleAttrImpl arrows;
    arrows.SetColor(122, 122, 122);
    HevKrUI3DHandleAttrImpl sphere;
    sphere.SetColor(233, 233, 233);
    sphere.SetSelected(false);
    // The drawings come before the handles because each handle takes its own drawing in its
    // constructor.
    for (int i = 0; i < 3; ++i) {
        m_reps[i] = HevKrMakeRef<HevKrUI3DRotateLightHandleRep>(m_ownContainer.Get(), i == kSphere ? sphere : arrows,
                                                                m_size, i);
    }
    m_frame.SetAxes(Krx3DVector(0.0, 0.0, 1.0), Krx3DVector(0.0, 1.0, 0.0), Krx3DVector(1.0, 0.0, 0.0));
    m_startDirection = Krx3DVector(1.0, 0.0, 0.0);
    // Only the sphere gets the parameter name, so it alone is tied to the setting; the other two
    // handles merely follow its direction.
    m_handles[kSphere] = HevKrMakeRef<HevKrUI3DLightRotateHandle>(this, HevKrString(kHandleNames[kSphere]),
                                                                  m_reps[kSphere].Get(), m_parameterName);
    for (int i : {kHorizontal, kVertical}) {
        m_handles[i] = HevKrMakeRef<HevKrUI3DLightRotateHandle>(this, HevKrString(kHandleNames[i]), m_reps[i].Get());
    }
    // The sphere may have taken its direction from the bound setting.
    const Krx3DAxis start = m_handles[kSphere]->GetFrame();
    if (Usable(start)) {
        m_frame = start;
    }
    // Brings the two line handles to the sphere's start direction, so that all three agree before
    // the first drag.
    for (int i : {kHorizontal, kVertical}) {
        m_handles[i]->DragTo(m_frame);
    }
    PlaceConstraints(m_frame);
    Show(IsVisible());
    ApplyCursorType();
    // Comes last because it runs a whole HandleDrag step, which needs the handles, drawings and
    // container. A readable host light direction replaces the start direction found above.
    if (HasHostLight()) {
        SyncFromLight();
    }
}

HevKrUI3DLightTool::~HevKrUI3DLightTool() = default;

// Null for an index outside 0..2 and also after Disconnect.
HevKrUI3DLightRotateHandle* HevKrUI3DLightTool::GetHandle(int index) const {
    return index >= 0 && index < 3 ? m_handles[index].Get() : nullptr;
}

HevKrUI3DRotateLightHandleRep* HevKrUI3DLightTool::GetHandleRep(int index) const {
    return index >= 0 && index < 3 ? m_reps[index].Get() : nullptr;
}

// The cross product of the light and the world's Z axis: light (1, 0, 0) gives (0, -1, 0). For a
// nearly vertical light the product vanishes, so the last axis is kept and the vertical handle
// still has a line to turn about.
Krx3DVector HevKrUI3DLightTool::AcrossAxis(const Krx3DVector& light) {
    const Krx3DVector across(light.GetY(), -light.GetX(), 0.0);
    if (across.Length() > 1e-9) {
        m_across = across.GetNormalized();
    }
    return m_across;
}

// Must run again after each change of direction, because the vertical handle's line depends on the
// light; the other two constraints depend on the origin alone.
void HevKrUI3DLightTool::PlaceConstraints(const Krx3DAxis& frame) {
    Krx3DPoint origin;
    Krx3DVector x, y, z;
    frame.GetOrigin(origin);
    frame.GetAxes(x, y, z);
    if (m_handles[kSphere]) {
        m_handles[kSphere]->SetDragPoint(origin);
    }
    if (m_handles[kHorizontal]) {
        m_handles[kHorizontal]->SetDragLine(Krx3DLine(origin, Krx3DVector(0.0, 0.0, 1.0)));
    }
    if (m_handles[kVertical]) {
        m_handles[kVertical]->SetDragLine(Krx3DLine(origin, AcrossAxis(z.GetNormalized())));
    }
}

void HevKrUI3DLightTool::SphereColor(int& red, int& green, int& blue) const {
    if (HasHostLight()) {
        red = green = blue = Grey(GetIntensity());
        return;
    }
    red = m_color[0];
    green = m_color[1];
    blue = m_color[2];
}

double HevKrUI3DLightTool::GetIntensity() const {
    if (!HasHostLight()) {
        return 0.0;
    }
    const double value = HevKrCurrentLights::GetInstance().GetLightIntensity(static_cast<int>(m_lightIndex));
    return std::isfinite(value) ? value : 0.0;
}

// NaN is refused here because clamp would pass it on to the light; infinities simply end at 0 or
// 1.
void HevKrUI3DLightTool::SetIntensity(double value) {
    if (!HasHostLight() || std::isnan(value)) {
        return;
    }
    HevKrCurrentLights::GetInstance().SetLightIntensity(static_cast<int>(m_lightIndex), std::clamp(value, 0.0, 1.0));
}

void HevKrUI3DLightTool::SyncFromLight() {
    if (!HasHostLight() || !m_handles[kSphere]) {
        return;
    }
    Krx3DVector read;
    if (!HevKrCurrentLights::GetInstance().GetLightDirection(static_cast<int>(m_lightIndex), read)) {
        return;
    }
    // The host light shines towards the centre: the gizmo shows where it
    // comes from. A direction without length or not finite is no direction.
    if (!KrxIsFinite(read) || !(read.Length() > 1e-12)) {
        return;
    }
    // The reverse of what HandleDrag writes: a host direction of (0, 0, -2) becomes the gizmo
    // direction (0, 0, 1).
    const Krx3DVector light = (read * -1.0).GetNormalized();
    m_handles[kSphere]->SetDirection(light);
    const int g = Grey(GetIntensity());
    m_reps[kSphere]->SetLight(light, false, g, g, g);
    Krx3DAxis frame = m_handles[kSphere]->GetFrame();
    int state = 0;
    // State 0 with no handle is a step outside a drag: it moves the other handles and the
    // constraints along and leaves the stored start values alone.
    HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    Redraw();
}

void HevKrUI3DLightTool::SetHandlesShown(bool shown) {
    m_handlesShown = shown;
    Show(IsVisible());
}

// The flag keeps the wish to be visible even while the handles stay hidden, so SetHandlesShown can
// call this again later and bring them back.
void HevKrUI3DLightTool::Show(bool visible) {
    SetVisibleFlag(visible);
    const bool on = visible && IsAttached() && m_handlesShown;
    for (auto& handle : m_handles) {
        if (handle) {
            handle->Show(on);
        }
    }
    Redraw();
}

void HevKrUI3DLightTool::Disconnect() {
    // Holds a reference to the tool, so that letting go of the handles and the parent link cannot
    // destroy it before this method ends.
    const HevKrRefPtr<HevKrUI3DLightTool> keep(this);
    for (auto& handle : m_handles) {
        if (handle) {
            handle->Disconnect();
            handle.Reset();
        }
    }
    for (auto& rep : m_reps) {
        if (rep) {
            rep->RemoveDrawables();
            rep.Reset();
        }
    }
    m_ownContainer.Reset();
    HevKrUIList::Disconnect();
}

void HevKrUI3DLightTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    auto clone = HevKrMakeRef<HevKrUI3DLightTool>(GetParent(), GetName(), m_parameterName, m_size, m_lightIndex);
    CopyStateTo(clone.Get());
    clone->SetHandleColor(m_color[0], m_color[1], m_color[2]);
    // Set directly, without a Show; the Show call below applies it together with the copied
    // visible flag.
    clone->m_handlesShown = m_handlesShown;
    clone->HighlightHandles(m_highlight);
    clone->Show(clone->IsVisible());
    out = clone;
}

// Only stores the colour. The sphere takes it in the next HandleDrag step, and only when there is
// no host light.
void HevKrUI3DLightTool::SetHandleColor(int red, int green, int blue) {
    m_color[0] = red;
    m_color[1] = green;
    m_color[2] = blue;
}

void HevKrUI3DLightTool::HighlightHandles(bool active) {
    m_highlight = active;
    for (auto& handle : m_handles) {
        if (handle) {
            handle->SetHighlight(active);
        }
    }
    Redraw();
}

void HevKrUI3DLightTool::Redraw() {
    HevKrUI3DTool::Redraw();
    if (m_ownContainer) {
        // A hidden gizmo leaves the frame alone: its container takes no part
        // in the drawing passes (new drawables switch it on again).
        m_ownContainer->SetDisplayOption(IsVisible() && IsAttached() && m_handlesShown);
        m_ownContainer->Redraw();
    }
}

// Frame is both input and output: an unusable one is replaced by the last good frame, and an
// intensity drag hands back the unchanged m_frame.
bool HevKrUI3DLightTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // The filters only: where the handles go is decided below.
    HevKrUI3DTool::HandleDrag(handle != nullptr ? handle->GetFilterHandle() : nullptr, frame, state, modifiers);
    if (!Usable(frame)) {
        // A degenerate view gave no frame: the step goes on from the last.
        frame = m_frame;
    }
    Krx3DPoint origin;
    Krx3DVector x, y, z;
    frame.GetOrigin(origin);
    frame.GetAxes(x, y, z);
    z = z.GetNormalized();
    // While this is true the drawings and the light's direction are left alone, yet handles,
    // constraints and m_frame still follow a turning step.
    const bool committing = IsBusyMarked();
    if (state == 1) {
        m_startDirection = z;
        // Shift, with or without Ctrl, changes the intensity.
        m_intensityDrag = (modifiers & 2) != 0;
        // The mode is chosen once per drag, so pressing or releasing Shift midway changes nothing.
        // Constraints are off during an intensity drag and on again when a turning drag starts.
        for (auto& h : m_handles) {
            if (h) {
                h->SetConstraintEnabled(!m_intensityDrag);
            }
        }
    }
    if (m_intensityDrag) {
        HevKrCurrentView view;
        // The tip of the direction serves as the point when there is no handle to ask.
        Krx3DPoint point = origin + z * m_size;
        if (handle != nullptr) {
            handle->GetPointerPoint(point);
        }
        Krx2DPoint screen;
        view.WorldToScreen(point, screen);
        if (state == 1) {
            m_startScreen = screen;
            m_savedIntensity = GetIntensity();
        } else if (state == 2 && std::isfinite(screen.GetY())) {
            // Measured from the start of the drag, not from the last step, so steps do not add up:
            // from screen y 400 to 250 is 150 / 300 = 0.5, which takes a saved 0.3 to 0.8. Moves
            // of 0.3 pixel or less write nothing.
            const double delta = (m_startScreen.GetY() - screen.GetY()) / 300.0;
            if (std::fabs(delta) > 0.001 && HasHostLight()) {
                SetIntensity(m_savedIntensity + delta);
            }
        }
        if (!committing) {
            int r = 0, g = 0, b = 0;
            SphereColor(r, g, b);
            m_reps[kSphere]->SetColor(r, g, b);
        }
        // The gizmo stays where it was while the intensity changes.
        if (auto* light = dynamic_cast<HevKrUI3DLightRotateHandle*>(handle)) {
            light->DragTo(m_frame);
        }
        frame = m_frame;
    } else {
        // Axes are brought to unit length before the frame is shared, as m_frame is the fallback
        // for later unusable frames.
        Krx3DAxis turned = frame;
        turned.SetAxes(x.GetNormalized(), y.GetNormalized(), z);
        for (auto& h : m_handles) {
            if (h) {
                h->DragTo(turned);
            }
        }
        PlaceConstraints(turned);
        m_frame = turned;
        const bool dragging = state == 1 || state == 2;
        if (!committing) {
            int r = 0, g = 0, b = 0;
            SphereColor(r, g, b);
            m_reps[kSphere]->SetLight(z, dragging, r, g, b);
            m_reps[kHorizontal]->SetLight(z, dragging, 127, 127, 127);
            m_reps[kVertical]->SetLight(z, dragging, 127, 127, 127);
            if (HasHostLight()) {
                // The light keeps its direction in the world while the camera
                // moves, and shines towards the centre.
                const int index = static_cast<int>(m_lightIndex);
                HevKrCurrentLights::GetInstance().SetWorldLight(index, true);
                HevKrCurrentLights::GetInstance().SetLightDirection(index, z * -1.0);
            }
        }
    }
    // Cleared only after the branch above, so the last step of an intensity drag still restores
    // the frame instead of turning the light.
    if (state == 3) {
        m_intensityDrag = false;
    }
    Redraw();
    return true;
}

void HevKrUI3DLightTool::OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) {
    // The sphere's own edits stop here, otherwise they would be sent back to the sphere itself.
    if (handle == nullptr || handle == m_handles[kSphere].Get() || !m_handles[kSphere]) {
        return;
    }
    // Every edit is written through the bound sphere handle.
    HevKrUIEditState record = edit;
    record.valueWritten = false;
    m_handles[kSphere]->NotifyEditState(record);
}
