// Rendering: the analysed surfaces shown as a rendered material, a colour
// from hue, lightness and saturation with lighting values, and a reflected
// environment texture of 1024 x 1024 texels (a horizon gradient, neon-light
// bands or an image file). The texture's alpha carries the reflection
// strength, optionally rising towards the rim by a Fresnel term. The host's
// environment mapping of the material does the reflection, so the mapping
// only writes (0, 0).
//
// The highlight command creates the mapping with HevKrRenderingMapping::Create()
// for "ShadingType" 4 and the operation with
// HevKrMakeRef<HevKrRenderingOperation>(parameters).
#pragma once

#include <string>

#include "analysis/shading/HevKrShadingOperation.h"
#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"

class HevKrRenderingMapping : public HevKrDspMapping {
    HEVKR_DECLARE_CLASS(HevKrRenderingMapping, HevKrDspMapping)

    static HevKrRefPtr<HevKrRenderingMapping> Create();

    bool HasClassFlag() const override { return true; }

    // (0, 0) for every vertex when the normal count is 1, else for the first
    // normal-count vertices (never more than the vertex count).
    void computeMapping(int mode, int normalCount, const float* normals, int vertexCount, const float* vertices,
                        int parameterCount, const double* parameters, float* textureCoordinates, int faceIndex,
                        HevKrTopFace* face) override;
};

class HevKrRenderingOperation : public HevKrShadingOperation {
    HEVKR_DECLARE_CLASS(HevKrRenderingOperation, HevKrShadingOperation)

    static constexpr int kTextureSize = 1024;

    explicit HevKrRenderingOperation(const HevKrRefPtr<HevKrParList>& parameters);
    ~HevKrRenderingOperation() override;

    void UpdateMapping(int unused, bool dynamicUpdate) override;
    void UpdateMaterial(const HevKrRefPtr<HevKrSpecialMaterial>& material) override;

    // A new texture of the current image type. An image (type 4) is read
    // through the loader material (when given, else the first material, else
    // directly within the display's largest texture); an image that cannot
    // be read leaves the texture blank with its reflection alpha and is
    // reported once per path ("ImageNotRead" of "ZorHighlightsDlgWnd").
    void BuildEnvironmentTexture(HevKrSpecialMaterial* loader = nullptr);
    void FillHorizonTexture();
    void FillNeonTexture(int imageType);
    void ApplyReflectionAlpha();
    // The alpha byte of a texel (column, row) of a texture of side n.
    static int ReflectionAlphaByte(int column, int row, int n, double reflection, double refraction,
                                   bool distReflection);

    double GetAmbient() const { return m_ambient; }
    double GetDiffuse() const { return m_diffuse; }
    double GetSpecular() const { return m_specular; }
    double GetRoughness() const { return m_roughness; }
    double GetTransparency() const { return m_transparency; }
    double GetReflection() const { return m_reflection; }
    double GetRefraction() const { return m_refraction; }
    int GetImageType() const { return m_imageType; }
    int GetNeonLights() const { return m_neonLights; }
    bool GetDistReflection() const { return m_distReflection; }
    bool GetUseStandardColour() const { return m_useStandardColour; }

private:
    void ReadTextureParameters();
    void ReadReflectionParameters();
    void ReadLightingParameters();
    void ApplyLighting(HevKrSpecialMaterial& material);

    double m_ambient = 0.1;
    double m_diffuse = 0.5;
    double m_specular = 0.5;
    double m_roughness = 0.2;
    double m_transparency = 0.0;
    double m_reflection = 0.0;
    double m_refraction = 1.51;
    HevKrWString m_imagePath;
    int m_imageType = 0;
    int m_neonLights = 0;
    bool m_neonLightsRead = false;
    bool m_distReflection = false;
    bool m_useStandardColour = true;
    // The image path last reported as unreadable; empty after a good read.
    std::string m_reportedImage;
};
