// The common base of the shading analyses: activation on a document, one
// special material per analysed object (or one for all), recomputation of
// the mapping when parameters change, the reaction to the result output of
// the update-value control, and deactivation. The analyses differ in how
// they read their parameters, fill the mapping and tune the materials.
#pragma once

#include <vector>

#include "analysis/shading/HevKrSpecialMaterial.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"

class HevKrFeatureInput;
class HevKrPartDocument;

// "ShadingType" of the analysis parameter list.
enum HevKrShadingType : int {
    HevKrShadingHighlights = 0,
    HevKrShadingSplitlines = 1,
    HevKrShadingFlatSpots = 2,
    HevKrShadingCurvature = 3,
    HevKrShadingRendering = 4,
    HevKrShadingDepth = 5,
    HevKrShadingRadius = 6,
};

class HevKrShadingOperation : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrShadingOperation, HevKrEventSubscriber)

    explicit HevKrShadingOperation(const HevKrRefPtr<HevKrParList>& parameters);
    HevKrShadingOperation(const HevKrShadingOperation&) = delete;
    HevKrShadingOperation& operator=(const HevKrShadingOperation&) = delete;
    ~HevKrShadingOperation() override;

    // Nothing when already active. firstActivation is not used.
    virtual void Activate(const HevKrRefPtr<HevKrPartDocument>& document, const HevKrRefPtr<HevKrDspMapping>& mapping,
                          const HevKrRefPtr<HevKrFeatureInput>& input, bool firstActivation, bool keepInput,
                          bool fullUpdate, bool dynamicUpdate);
    // Reads the parameters and recomputes the mapping and the materials.
    virtual void UpdateMapping(int unused, bool dynamicUpdate) = 0;
    virtual void Deactivate(bool keepOutputListeners);
    // Handler body of HevKrParUIUpdateOutput; empty here.
    virtual void UpdateOutput() {}
    // Called once for every new special material; empty here.
    virtual void UpdateMaterial(const HevKrRefPtr<HevKrSpecialMaterial>& material) { (void)material; }
    // Quick mode: the materials carry the quick name; the registry selects
    // (or creates) its quick entry.
    virtual void SetDisplayFlag(bool flag);
    virtual void KeepComputedValues() {}

    // Rebuilds the special materials from the input.
    void AttachMaterials(bool dynamicUpdate);
    // Marks the mapping for recomputation and refreshes the materials.
    void RefreshDisplay();
    // diffuseColour from diffuseHue (degrees), diffuseLightness and
    // diffuseSaturation (percent), the standard HSL to RGB conversion.
    void ComputeDiffuseColor();
    // The update-value control drops all its listeners and leaves every
    // publisher. The document is not used.
    static void ResetUpdateOutput(const HevKrRefPtr<HevKrPartDocument>& document);

    void OnUpdateOutput(HevKrParUIUpdateOutput& event, HevKrEventSender& sender, int code);

    bool IsActive() const { return m_active; }
    bool GetDisplayFlag() const { return m_displayFlag; }
    bool IsDynamicUpdate() const { return m_dynamicUpdate; }
    bool IsFullUpdate() const { return m_fullUpdate; }
    const HevKrRefPtr<HevKrFeatureInput>& GetInput() const { return m_input; }
    const HevKrRefPtr<HevKrDspMapping>& GetMapping() const { return m_mapping; }
    const HevKrRefPtr<HevKrSpecialMaterialList>& GetMaterials() const { return m_materials; }
    const HevKrRefPtr<HevKrParList>& GetParameters() const { return m_parameters; }
    const HevKrColor& GetDiffuseColor() const { return m_diffuseColour; }
    const HevKrRefPtr<HevKrDspTexture>& GetTexture() const { return m_texture; }
    bool GetMappingFlag() const { return m_mappingFlag; }
    bool GetTextureWrap() const { return m_textureWrap; }
    bool GetMaterialColours() const { return m_materialColours; }
    void SetDiffuseHsl(double hue, double lightness, double saturation) {
        m_diffuseHue = hue;
        m_diffuseLightness = lightness;
        m_diffuseSaturation = saturation;
    }

protected:
    // Gives every special material a texture of its own, `width` texels of
    // three bytes copied from `rgb`, with the analysis's wrap, and refreshes
    // it; m_texture is left on the last one made. Nothing without materials.
    void InstallTexture(int width, const std::vector<unsigned char>& rgb);

    HevKrRefPtr<HevKrFeatureInput> m_input;
    HevKrRefPtr<HevKrDspMapping> m_mapping;
    // The mesh objects of the input last said to be left unshaded.
    int m_unshadedMeshes = 0;
    HevKrRefPtr<HevKrSpecialMaterialList> m_materials;
    bool m_active = false;
    bool m_displayFlag = false;
    HevKrRefPtr<HevKrParList> m_parameters;
    bool m_dynamicUpdate = false;
    bool m_fullUpdate = true;
    bool m_mappingFlag = false;
    bool m_textureWrap = false;
    bool m_materialColours = false;
    double m_diffuseHue = 0.1;
    double m_diffuseLightness = 0.5;
    double m_diffuseSaturation = 0.5;
    double m_secondLightValue = 1.1;
    HevKrColor m_diffuseColour;
    HevKrRefPtr<HevKrDspTexture> m_texture;
};
