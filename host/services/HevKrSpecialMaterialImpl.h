// The host side of the shading analyses' materials: what a display refers to
// (one object or a whole document), the analysis material with its host
// material and texture, the tessellation record, the colour map, the
// visibility of a feature's result, and the services the analysis side
// calls (installed at plug-in load).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/shading/HevKrShadingFacades.h"
#include "analysis/shading/HevKrShadingHost.h"
#include "analysis/shading/HevKrSpecialMaterial.h"
#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/geometry/opennurbs_material.h"

class CRhinoDoc;
class CRhinoObject;
class HevKrMappingImpl;
class HevKrGlobalTessellationImpl;

// One host object (by model id, found again after a replacement) or every
// object of one document. A display with neither compares unequal to all.
class HevKrFeatureDisplayImpl {
public:
    HevKrFeatureDisplayImpl() = default;
    HevKrFeatureDisplayImpl(const HevKrFeatureInfo* info, bool allObjects) { SetFeature(info, allObjects); }
    explicit HevKrFeatureDisplayImpl(const CRhinoObject* object);

    bool IsSameDisplay(const HevKrFeatureDisplayImpl& other) const;
    bool IsOtherDisplay(const HevKrFeatureDisplayImpl& other) const { return !IsSameDisplay(other); }
    bool IsSameFeature(const HevKrFeatureInfo* info) const;
    bool IsForObject(const CRhinoObject& object) const;
    void SetFeature(const HevKrFeatureInfo* info, bool allObjects);

    bool IsDocumentWide() const { return m_docWide; }
    // The live object (null when deleted or for a document-wide display).
    const CRhinoObject* GetObject() const;
    // The display's document (the object's for an object display).
    CRhinoDoc* GetDocument() const;

private:
    ON_UUID m_objectId;
    unsigned int m_docSerial = 0;
    bool m_hasObject = false;
    bool m_docWide = false;
};

class HevKrSpecialMaterialImpl : public HevKrSpecialMaterialImplInterface {
    HEVKR_DECLARE_CLASS(HevKrSpecialMaterialImpl, HevKrSpecialMaterialImplInterface)
    HevKrSpecialMaterialImpl(const HevKrFeatureInfo* info, bool allObjects);
    // Parameters, flags and colour copied, the mapping shared, a texture of
    // its own, a new host material; inactive and not shown.
    HevKrSpecialMaterialImpl(const HevKrSpecialMaterialImpl& other);
    HevKrSpecialMaterialImpl& operator=(const HevKrSpecialMaterialImpl&) = delete;
    ~HevKrSpecialMaterialImpl() override;

    HevKrRefPtr<HevKrSpecialMaterialImplInterface> Clone() const override;
    void GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const override;
    bool IsFor(const HevKrFeatureInfo* info) const override;
    bool AppliesToAllObjects() const override { return m_display.IsDocumentWide(); }
    void Attach(bool dynamicUpdate) override;
    void Detach(int unused) override;
    void Rebind(const HevKrFeatureInfo* info, bool keepAttached, bool allObjects) override;
    void SetQuick(bool quick) override;
    void SetMaterialColours(bool on) override;
    void SetTextureMode(bool on) override;
    void SetRenderingMode(bool on) override;
    void SetMixWithMaterial(bool on) override;
    void SetLighting(double ambient, double diffuse, double specular, double roughness, double transparency,
                     double reflection, const HevKrColor& colour) override;
    bool GetLighting(double& ambient, double& diffuse, double& specular, double& roughness, double& transparency,
                     double& reflection, unsigned char& red, unsigned char& green,
                     unsigned char& blue) const override;
    void SetMapping(HevKrDspMapping* mapping, bool mappingFlag) override;
    void SetTextureWrap(bool wrap) override;
    void SetTexture(HevKrDspTexture* texture, bool force) override;
    bool LoadTexture(HevKrDspTexture* texture, bool square) override;
    void Refresh() override;
    void SetShown(bool shown, bool unused) override;
    void ComputeMappingNow(int passCode, void* progress) override;
    void UpdateMappings(HevKrProgressCallbackInterface* progress) override;
    void ReactivateMapping() override;

    const HevKrFeatureDisplayImpl& GetDisplay() const { return m_display; }
    const ON_Material& GetMaterial() const { return m_material; }
    const std::wstring& GetName() const { return m_name; }
    bool IsActive() const { return m_active; }
    bool IsShown() const { return m_shown; }
    void MarkActive() { m_active = true; }
    HevKrMappingImpl* GetMappingApplier() const { return m_applier.get(); }
    HevKrDspMapping* GetMappingSource() const { return m_mappingSource.Get(); }
    HevKrDspTexture* GetTextureSource() const { return m_texture.Get(); }
    bool GetTextureFlag() const { return m_textureFlag; }
    // Rendering mode: the texture is an environment the surface reflects,
    // drawn by the view's normals rather than by texture coordinates.
    bool IsRenderingMode() const { return m_rendering; }
    // The display values the shaded mode copies: shine factor (specular),
    // transparency, reflectivity.
    const HevKrMaterialLighting& GetLightingValues() const { return m_lighting; }
    void SetTessellation(HevKrGlobalTessellationImpl* tessellation);
    void ClearTessellation(HevKrGlobalTessellationImpl* tessellation);
    HevKrGlobalTessellationImpl* GetTessellation() const { return m_tessellation.Get(); }
    // The applier forgot its mapping (it was detached).
    void OnMappingDetached() {}
    // How many times the host material was rewritten.
    int GetMaterialUpdateCount() const { return m_materialUpdates; }

private:
    void UpdateMaterial();
    void SetFlag(bool& flag, bool on);
    void Activate();
    void Deactivate();
    void MarkForMeshUpdate();
    void RequestMeshUpdate();

    HevKrFeatureDisplayImpl m_display;
    std::unique_ptr<HevKrMappingImpl> m_applier;
    HevKrRefPtr<HevKrGlobalTessellationImpl> m_tessellation;
    int m_textureSlot = -1;
    bool m_mappingFlag = false;
    bool m_textureFlag = false;
    HevKrRefPtr<HevKrDspMapping> m_mappingSource;
    HevKrRefPtr<HevKrDspTexture> m_texture;
    bool m_colourOn = false;
    HevKrMaterialLighting m_lighting;
    bool m_textureDecal = false;
    bool m_rendering = false;
    bool m_mixed = true;
    bool m_needsMapping = true;
    bool m_active = false;
    bool m_shown = false;
    std::wstring m_name = L"HevKrMaterial";
    ON_Material m_material;
    int m_materialUpdates = 0;
};

// The materials tied to one tessellation tolerance.
class HevKrGlobalTessellationImpl : public HevKrGlobalTessellationImplInterface {
    HEVKR_DECLARE_CLASS(HevKrGlobalTessellationImpl, HevKrGlobalTessellationImplInterface)
    explicit HevKrGlobalTessellationImpl(double tolerance) : m_tolerance(tolerance) {}

    void TieMaterial(HevKrSpecialMaterialImpl* material);
    void UntieAll();
    void MarkPending() { m_pending = true; }
    void SetControlValue(double value) { m_controlValue = value; }
    void SetLightValue(double value) override { m_lightValue = value; }

    void SetControlRadius(double radius) override { SetControlValue(radius); }
    void ClearMaterials() override { UntieAll(); }
    void AttachMaterial(HevKrSpecialMaterialImplInterface* material) override;
    void SetModified() override { MarkPending(); }

    double GetTolerance() const { return m_tolerance; }
    double GetLightValue() const { return m_lightValue; }
    double GetControlValue() const { return m_controlValue; }
    bool IsPending() const { return m_pending; }
    const std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>>& GetMaterials() const { return m_materials; }

private:
    int m_int = 30;
    bool m_pending = false;
    double m_tolerance;
    double m_controlValue = 0.0;
    double m_lightValue = 0.0;
    double m_first = 30.0;
    double m_second = 300.0;
    std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>> m_materials;
};

// Rebuilds the document's analysis meshes with a new tolerance under a
// progress window titled "Create Meshes".
class HevKrMaterialDispControlImpl {
public:
    static HevKrMaterialDispControlImpl& Instance();
    void CreateMeshes(double tolerance, HevKrShadingHostServices* services);
};

// The visibility of a feature's result object.
class HevKrFeatDispPropertiesHost : public HevKrFeatDispPropertiesImpl {
public:
    explicit HevKrFeatDispPropertiesHost(const HevKrFeatureInfo* info) : m_display(info, false) {}
    bool IsVisible(bool& visible, int flag) override;
    void SetVisible(bool visible) override;
    // The host's answer; false without an object.
    bool SetVisibleChecked(bool visible);

private:
    HevKrFeatureDisplayImpl m_display;
};

// The services of the shading analyses on this host.
class HevKrShadingHostServicesImpl : public HevKrShadingHostServices {
public:
    HevKrRefPtr<HevKrSpecialMaterialImplInterface> CreateMaterialImpl(const HevKrFeatureInfo* info,
                                                                     bool allObjects) override;
    void RefreshAllMaterials() override;
    HevKrRefPtr<HevKrGlobalTessellationImplInterface> CreateTessellation(double sag) override;
    HevKrEventSubscriber* GetUpdateValueControl() override;
    void ResetUpdateValueControl() override;
    // The user interface's progress window (CreateProgressWindow).
    std::unique_ptr<HevKrProgressCallbackInterface> CreateProgress() override;
    int GetMaxTextureSize() override;
    bool WorldToView(Krx3DVector& vector) override;
    bool ViewToWorld(Krx3DVector& vector) override;
    bool IsPerspective(Krx3DPoint& camera) override;
    bool GetViewPlaneNormal(Krx3DVector& normal) override;
    bool IsHidden(const HevKrFeatureInfo* info) override;
    bool GetContainerMembers(const HevKrFeatureInfo* info,
                             std::vector<HevKrRefPtr<HevKrFeatureInfo>>& members) override;
};

// Installs the shading services and the result-visibility maker; Uninstall
// removes both and ends the shaded analysis mode.
void HevKrInstallShadingHost();
void HevKrUninstallShadingHost();
