// The host side of the current lights: reads and writes the directional
// lights of the display mode in use, and keeps a light fixed in the world
// while the camera moves although the host's camera lights follow the
// camera.
//
// Directions, on every path, are the direction the light travels, as it was
// set, in world coordinates: what GetDirection answers can be given back to
// SetDirection unchanged, whether it comes from the stored direction or is
// read back from the host light. The host's camera lights hold the opposite
// direction, towards the light, in view coordinates (the view draws the
// headlight (0, 0, 1) as coming from the camera).
#pragma once

#include <string>

#include "analysis/shading/HevKrShadingHost.h"
#include "kernel/primitives/Krx3DVector.h"

class CDisplayPipelineAttributes;
class DisplayAttrsMgrListDesc;

class HevKrCurrentLightsImpl : public HevKrCurrentLightsImplInterface {
public:
    static constexpr int kMaxLights = 8;
    static constexpr size_t kMaxModeIdLength = 65;

    // Looks up the active view's display mode; when found, its lighting
    // becomes the mode's own list and the view frame is computed.
    HevKrCurrentLightsImpl();

    bool IsCameraLight(int index) const;
    void SetCameraLight(int index, bool follows);
    bool GetDirection(int index, Krx3DVector& direction) const;
    double GetIntensity(int index) const;
    bool SetDirection(int index, const Krx3DVector& direction);
    bool SetIntensity(int index, double value);
    // Writes every world-fixed light again for the current camera.
    void Reapply();
    // The display mode to work on (cut to 65 characters); null or empty
    // means the active view's.
    void SetDisplayModeId(const char* modeId);
    const std::string& GetDisplayModeId() const { return m_displayModeId; }
    // Called while a frame sets up its lights: writes the world-fixed lights
    // into that frame's attributes.
    void UpdateFrameLights(CDisplayPipelineAttributes& attrs);

    // The facade's interface.
    int GetLightCount() const override;
    bool IsWorldLight(int index) const override { return Valid(index) && m_worldFixed[index]; }
    bool GetLightDirection(int index, Krx3DVector& direction) const override {
        return GetDirection(index, direction);
    }
    double GetLightIntensity(int index) const override { return GetIntensity(index); }
    bool SetLightDirection(int index, const Krx3DVector& direction) override {
        return SetDirection(index, direction);
    }
    bool SetLightIntensity(int index, double intensity) override;
    void SetWorldLight(int index, bool world) override { SetCameraLight(index, !world); }
    bool UpdateViewLights() override;

private:
    DisplayAttrsMgrListDesc* FindDisplayMode() const;
    bool Valid(int index) const;
    bool Valid(int index, const CDisplayPipelineAttributes& attrs) const;
    void UpdateViewFrame() const;
    Krx3DVector ViewToWorld(const Krx3DVector& v) const;
    Krx3DVector WorldToView(const Krx3DVector& v) const;
    // Writes the world-fixed lights of attrs for the current frame.
    void WriteWorldFixed(CDisplayPipelineAttributes& attrs) const;

    std::string m_displayModeId;
    bool m_worldFixed[kMaxLights] = {};
    bool m_directionSet[kMaxLights] = {};
    Krx3DVector m_direction[kMaxLights];
    // The view plane's axes (the columns of the view-to-world rotation).
    mutable Krx3DVector m_frameX{1.0, 0.0, 0.0};
    mutable Krx3DVector m_frameY{0.0, 1.0, 0.0};
    mutable Krx3DVector m_frameZ{0.0, 0.0, 1.0};
};

// Gives the current-lights facade a host side over the active view (made
// now), and takes it away again.
void HevKrInstallCurrentLights();
void HevKrRemoveCurrentLights();
