// The material a shading analysis puts on an analysed object: a platform-free
// facade over the host-side implementation, the ordered list of one
// analysis' materials, and the platform-free rules the host side reuses
// (clamping and repeat check of the lighting values, the host material
// derived from them, HSL of a colour, reading a texture image).
#pragma once

#include <string>
#include <vector>

#include "analysis/shading/HevKrShadingHost.h"
#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrColor.h"

class HevKrDspMapping;
class HevKrDspTexture;
class HevKrFeatureInfo;

// Lighting values and colour of a material, as the host material is made
// from them. Values are clamped to [0, 1]; a non-finite value counts as 0.
struct HevKrMaterialLighting {
    double ambient = 0.1;
    double diffuse = 0.5;
    double specular = 0.6;
    double roughness = 0.2;
    double transparency = 0.0;
    double reflection = 0.0;
    HevKrColor colour{12, 22, 126};

    // Clamps and stores the values; false (nothing changed) when the clamped
    // values and the colour equal the stored ones, so that a repeat is not
    // forwarded to the host material.
    bool Set(double ambientValue, double diffuseValue, double specularValue, double roughnessValue,
             double transparencyValue, double reflectionValue, const HevKrColor& colourValue);
    static double Clamp(double value);
};

// The host material's values. Colours are 0..255 per channel.
struct HevKrHostMaterialValues {
    HevKrColor ambient;
    HevKrColor diffuse;
    HevKrColor specular;
    double shine = 0.0;
    double reflectivity = 0.0;
    double transparency = 0.0;
};

// The host material of a special material: with colours (material-colours or
// texture-mode flag) the ambient colour is the colour at HSV value ambient,
// the diffuse colour the colour at HSV value 1, the specular colour white at
// value specular, shine 10^(1.5 - 4 roughness), reflectivity reflection;
// without colours the diffuse colour is white and reflectivity 0. Diffuse is
// kept but does not enter the host material.
HevKrHostMaterialValues HevKrComputeHostMaterial(const HevKrMaterialLighting& lighting, bool withColours);
// The colour with its HSV value replaced (value clamped to [0, 1]).
HevKrColor HevKrColorWithHsvValue(const HevKrColor& colour, double value);
// The HSV value of a colour, 0..1.
double HevKrHsvValue(const HevKrColor& colour);
// Roughness back from shine: (1.5 - log10(shine)) x 0.25 (0 for shine <= 0).
double HevKrRoughnessFromShine(double shine);

// Reads an image file (any format Qt reads) into the texture: 4 bytes per
// pixel (red, green, blue, alpha), row 0 the image's bottom row (as
// HevKrDspTexture::WriteBmp writes). With square the image is cut to
// min(width, height) on both sides, keeping its lower left corner. Refused
// (false, texture unchanged): no texture, a path that is not a regular file,
// an unreadable or truncated file, or an image of more pixels than
// maxTextureSize squared (16384 squared when maxTextureSize <= 0), which is
// found from the header before anything is decoded. error receives the reason.
bool HevKrReadTextureImage(HevKrDspTexture* texture, const std::string& path, bool square, int maxTextureSize,
                           std::string* error = nullptr);

class HevKrSpecialMaterial : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrSpecialMaterial, HevKrBaseUnknown)

    // Bound to the object (allObjects: to its document) through the installed
    // host services; without them the material has no implementation.
    HevKrSpecialMaterial(const HevKrRefPtr<HevKrFeatureInfo>& info, bool allObjects);
    HevKrSpecialMaterial(const HevKrSpecialMaterial& other);
    HevKrSpecialMaterial& operator=(const HevKrSpecialMaterial&) = delete;
    ~HevKrSpecialMaterial() override;

    bool HasImpl() const { return !m_impl.IsNull(); }
    HevKrSpecialMaterialImplInterface* GetImpl() const { return m_impl.Get(); }

    void GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const;
    bool IsFor(const HevKrRefPtr<HevKrFeatureInfo>& info) const;
    bool AppliesToAllObjects() const;
    void Attach(bool dynamicUpdate);
    void Detach(int unused);
    void Rebind(const HevKrRefPtr<HevKrFeatureInfo>& info, bool keepAttached, bool allObjects);
    void SetQuick(bool quick);
    void SetMaterialColours(bool on);
    void SetTextureMode(bool on);
    void SetRenderingMode(bool on);
    void SetMixWithMaterial(bool on);
    void SetLighting(double ambient, double diffuse, double specular, double roughness, double transparency,
                     double reflection, const HevKrColor& colour);
    bool GetLighting(double& ambient, double& diffuse, double& specular, double& roughness, double& transparency,
                     double& reflection, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    void SetMapping(const HevKrRefPtr<HevKrDspMapping>& mapping, bool mappingFlag);
    void SetTextureWrap(bool wrap);
    void SetTexture(const HevKrRefPtr<HevKrDspTexture>& texture, bool force);
    // Without a texture writes "error on read image %s\n" to standard output
    // (the texture's name) and answers false.
    bool LoadTexture(const HevKrRefPtr<HevKrDspTexture>& texture, bool square);
    void Refresh();
    void SetShown(bool shown, bool unused);
    void ComputeMappingNow(int passCode, void* progress = nullptr);
    void UpdateMappings(HevKrProgressCallbackInterface* progress);
    void ReactivateMapping();

    // HSL of a colour: hue in degrees, lightness and saturation in percent;
    // answers the saturation.
    static double RgbToHsl(unsigned char red, unsigned char green, unsigned char blue, double& hue,
                           double& lightness, double& saturation);

private:
    HevKrRefPtr<HevKrSpecialMaterialImplInterface> m_impl;
};

class HevKrSpecialMaterialList : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrSpecialMaterialList, HevKrBaseUnknown)

    HevKrSpecialMaterialList() = default;
    HevKrSpecialMaterialList(const HevKrSpecialMaterialList&) = delete;
    HevKrSpecialMaterialList& operator=(const HevKrSpecialMaterialList&) = delete;
    // Detaches every material, then releases it.
    ~HevKrSpecialMaterialList() override;

    void Append(const HevKrRefPtr<HevKrSpecialMaterial>& material);
    void AppendAll(const HevKrSpecialMaterialList& other);
    // False for an index out of range.
    bool RemoveAt(int index);
    void Clear();
    // Detaches every material in order, lets the display refresh all its
    // materials, then Clear.
    void DetachAll();
    void SetShown(bool shown, bool unused);
    void ReactivateMappings();

    int GetCount() const { return static_cast<int>(m_materials.size()); }
    HevKrRefPtr<HevKrSpecialMaterial> GetAt(int index) const;
    const std::vector<HevKrRefPtr<HevKrSpecialMaterial>>& GetMaterials() const { return m_materials; }

private:
    std::vector<HevKrRefPtr<HevKrSpecialMaterial>> m_materials;
};
