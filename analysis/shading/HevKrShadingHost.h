// What the shading analyses need of the host display, declared on this side:
// the host layer implements these interfaces and installs them at plug-in
// load (tests install recording doubles). Without an installed service every
// facade answers false, zero or does nothing.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrCallback.h"
#include "framework/HevKrColor.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrDspMapping;
class HevKrDspTexture;
class HevKrEventSubscriber;
class HevKrFeatureInfo;

// The host side of one special material: registration with the display, the
// host material, the host mapping and texture.
class HevKrSpecialMaterialImplInterface : public HevKrBaseUnknown {
public:
    ~HevKrSpecialMaterialImplInterface() override = default;

    // A copy with the settings, flags, mapping and a duplicate of the texture.
    virtual HevKrRefPtr<HevKrSpecialMaterialImplInterface> Clone() const = 0;
    virtual void GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const = 0;
    virtual bool IsFor(const HevKrFeatureInfo* info) const = 0;
    virtual bool AppliesToAllObjects() const = 0;
    virtual void Attach(bool dynamicUpdate) = 0;
    virtual void Detach(int unused) = 0;
    virtual void Rebind(const HevKrFeatureInfo* info, bool keepAttached, bool allObjects) = 0;
    virtual void SetQuick(bool quick) = 0;
    virtual void SetMaterialColours(bool on) = 0;
    virtual void SetTextureMode(bool on) = 0;
    virtual void SetRenderingMode(bool on) = 0;
    virtual void SetMixWithMaterial(bool on) = 0;
    virtual void SetLighting(double ambient, double diffuse, double specular, double roughness,
                             double transparency, double reflection, const HevKrColor& colour) = 0;
    virtual bool GetLighting(double& ambient, double& diffuse, double& specular, double& roughness,
                             double& transparency, double& reflection, unsigned char& red,
                             unsigned char& green, unsigned char& blue) const = 0;
    virtual void SetMapping(HevKrDspMapping* mapping, bool mappingFlag) = 0;
    virtual void SetTextureWrap(bool wrap) = 0;
    virtual void SetTexture(HevKrDspTexture* texture, bool force) = 0;
    virtual bool LoadTexture(HevKrDspTexture* texture, bool square) = 0;
    virtual void Refresh() = 0;
    virtual void SetShown(bool shown, bool unused) = 0;
    virtual void ComputeMappingNow(int passCode, void* progress) = 0;
    virtual void UpdateMappings(HevKrProgressCallbackInterface* progress) = 0;
    virtual void ReactivateMapping() = 0;
};

// The host side of a tessellation step (sag, light value, control radius and
// the materials attached to it).
class HevKrGlobalTessellationImplInterface : public HevKrBaseUnknown {
public:
    ~HevKrGlobalTessellationImplInterface() override = default;
    virtual void SetLightValue(double value) = 0;
    virtual void SetControlRadius(double radius) = 0;
    // Every material attached so far forgets this tessellation.
    virtual void ClearMaterials() = 0;
    virtual void AttachMaterial(HevKrSpecialMaterialImplInterface* material) = 0;
    virtual void SetModified() = 0;
};

// The lights of the active view (at most 8).
class HevKrCurrentLightsImplInterface {
public:
    virtual ~HevKrCurrentLightsImplInterface() = default;
    // Number of lights of the active view's display attributes; -1 without
    // an active view.
    virtual int GetLightCount() const = 0;
    virtual bool IsWorldLight(int index) const = 0;
    virtual bool GetLightDirection(int index, Krx3DVector& direction) const = 0;
    virtual double GetLightIntensity(int index) const = 0;
    virtual bool SetLightDirection(int index, const Krx3DVector& direction) = 0;
    virtual bool SetLightIntensity(int index, double intensity) = 0;
    virtual void SetWorldLight(int index, bool world) = 0;
    virtual bool UpdateViewLights() = 0;
};

// The process-wide host services of the shading analyses.
class HevKrShadingHostServices {
public:
    virtual ~HevKrShadingHostServices() = default;

    // A material implementation bound to the object (or its document).
    virtual HevKrRefPtr<HevKrSpecialMaterialImplInterface> CreateMaterialImpl(const HevKrFeatureInfo* info,
                                                                             bool allObjects) = 0;
    // The display redraws every registered material.
    virtual void RefreshAllMaterials() = 0;
    // Re-creates the analysis meshes of the document with the sag (progress
    // window "Create Meshes") and gives the tessellation's implementation.
    virtual HevKrRefPtr<HevKrGlobalTessellationImplInterface> CreateTessellation(double sag) = 0;
    // The update-value control, the publisher of HevKrParUIUpdateOutput;
    // null while it does not exist.
    virtual HevKrEventSubscriber* GetUpdateValueControl() = 0;
    // The update-value control drops all its listeners (publishing
    // HevKrInvalidateEvent first) and leaves every publisher.
    virtual void ResetUpdateValueControl() = 0;
    // A new progress window, or null when no progress factory is installed.
    virtual std::unique_ptr<HevKrProgressCallbackInterface> CreateProgress() = 0;
    // The largest texture edge of the display engine.
    virtual int GetMaxTextureSize() = 0;

    // The active view (all false without one).
    virtual bool WorldToView(Krx3DVector& vector) = 0;
    virtual bool ViewToWorld(Krx3DVector& vector) = 0;
    virtual bool IsPerspective(Krx3DPoint& camera) = 0;
    virtual bool GetViewPlaneNormal(Krx3DVector& normal) = 0;

    // Display properties of an object: whether it is hidden.
    virtual bool IsHidden(const HevKrFeatureInfo* info) = 0;
    // The member objects of a container object, in order; false (members
    // untouched) for an object of any other kind.
    virtual bool GetContainerMembers(const HevKrFeatureInfo* info,
                                     std::vector<HevKrRefPtr<HevKrFeatureInfo>>& members) = 0;
};

// Installs the services (the previous ones are deleted); null uninstalls.
void HevKrInstallShadingHostServices(std::unique_ptr<HevKrShadingHostServices> services);
HevKrShadingHostServices* HevKrGetShadingHostServices();
