// The light gizmo: a sphere handle dragged about the gizmo's centre, and a
// horizontal and a vertical handle that turn the light direction about the
// world's vertical or about the horizontal axis across it. With a host light
// (index 0 or 1) every drag turns that light of the active view, and a drag
// started with Shift changes its intensity instead (300 pixels up add 1);
// without one the tool is a plain direction input written into the setting
// its sphere handle is bound to. The handles and their drawings live in the
// tool's own container.
#pragma once

#include <cstdint>

#include "interaction/tools/HevKrUI3DTool.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DAxis.h"

class HevKrUI3DLightRotateHandle;
class HevKrUI3DRotateLightHandleRep;

class HevKrUI3DLightTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DLightTool, HevKrUI3DTool)
    enum HandleIndex { kSphere = 0, kHorizontal = 1, kVertical = 2 };
    static constexpr int kKind = 27;

    // lightIndex 0 and 1 are host lights; any other value (the dialogs pass
    // -1) means none. A parent attaches the tool; without one it waits for
    // ApplyStoredVisibility (or ShowAsStored).
    HevKrUI3DLightTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& parameterName, double size,
                       std::uint32_t lightIndex);
    ~HevKrUI3DLightTool() override;

    // The handles take the host light's direction (nothing without a host
    // light or when it cannot be read); the light becomes world-fixed.
    void SyncFromLight();
    // For a tool without a parent: attached from now on, then shown as its
    // stored visible flag says.
    void ShowAsStored() { ApplyStoredVisibility(); }
    void SetHandlesShown(bool shown);
    bool AreHandlesShown() const { return m_handlesShown; }
    // The host light's intensity (0 without one); the setter clamps to
    // [0, 1] and does nothing without a host light.
    double GetIntensity() const;
    void SetIntensity(double value);

    // ---- element and tool overrides ----
    void Show(bool visible) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    void SetHandleColor(int red, int green, int blue) override;
    virtual void HighlightHandles(bool active);
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void Redraw() override;
    void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) override;

    // ---- state ----
    bool HasHostLight() const { return m_lightIndex == 0 || m_lightIndex == 1; }
    std::uint32_t GetLightIndex() const { return m_lightIndex; }
    double GetSize() const { return m_size; }
    const Krx3DAxis& GetFrame() const { return m_frame; }
    const Krx3DVector& GetStartDirection() const { return m_startDirection; }
    bool IsIntensityDrag() const { return m_intensityDrag; }
    bool IsHighlighted() const { return m_highlight; }
    void GetToolColor(int& red, int& green, int& blue) const {
        red = m_color[0];
        green = m_color[1];
        blue = m_color[2];
    }
    HevKrUI3DLightRotateHandle* GetHandle(int index) const;
    HevKrUI3DRotateLightHandleRep* GetHandleRep(int index) const;
    void GetOwnContainer(HevKrRefPtr<HevKrUI3DToolCont>& out) const { out = m_ownContainer; }

private:
    // The drag constraints of the three handles about the frame's origin.
    void PlaceConstraints(const Krx3DAxis& frame);
    // The sphere's grey from the host light, else the tool colour.
    void SphereColor(int& red, int& green, int& blue) const;
    // The horizontal axis across L (the last one while L is vertical).
    Krx3DVector AcrossAxis(const Krx3DVector& light);

    double m_size;
    double m_savedIntensity = 0.0;
    std::uint32_t m_lightIndex;
    bool m_highlight = true;
    bool m_intensityDrag = false;
    Krx2DPoint m_startScreen;
    int m_color[3] = {127, 127, 127};
    HevKrRefPtr<HevKrUI3DLightRotateHandle> m_handles[3];
    HevKrRefPtr<HevKrUI3DRotateLightHandleRep> m_reps[3];
    HevKrWString m_parameterName;
    Krx3DAxis m_frame;
    Krx3DVector m_startDirection{0.0, 0.0, 1.0};
    bool m_handlesShown = true;
    HevKrRefPtr<HevKrUI3DToolCont> m_ownContainer;
    Krx3DVector m_across{0.0, 1.0, 0.0};
};
