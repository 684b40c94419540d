// Three small facades through which the shading analyses and the 3D tools
// reach host services: the re-tessellation of the analysis meshes, the
// lights of the active view and the fixed colours of a few colour kinds.
#pragma once

#include <memory>

#include "analysis/shading/HevKrShadingHost.h"
#include "analysis/shading/HevKrSpecialMaterial.h"
#include "framework/HevKrBaseUnknown.h"

// One update step's tessellation: built with a sag (the display re-creates
// the analysis meshes), given its values and materials, marked modified,
// released at the end of the step.
class HevKrGlobalTessellation : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrGlobalTessellation, HevKrBaseUnknown)

    explicit HevKrGlobalTessellation(double sag);
    HevKrGlobalTessellation(const HevKrGlobalTessellation&) = delete;
    HevKrGlobalTessellation& operator=(const HevKrGlobalTessellation&) = delete;
    // When this is the last holder of the implementation, it detaches itself
    // from its materials.
    ~HevKrGlobalTessellation() override;

    void SetLightValue(double value);
    void SetControlRadius(double radius);
    // Empties the implementation's materials, then attaches every material of
    // the list in order (none for an empty cell).
    void SetMaterials(const HevKrRefPtr<HevKrSpecialMaterialList>& list);
    void SetModified();
    HevKrGlobalTessellationImplInterface* GetImpl() const { return m_impl.Get(); }

private:
    HevKrRefPtr<HevKrGlobalTessellationImplInterface> m_impl;
};

// The lights of the active view. Indices must be below the view's light
// count and below 8; other indices, or no implementation, answer false or 0.
class HevKrCurrentLights : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentLights, HevKrBaseUnknown)

    static constexpr int kMaxLights = 8;

    static HevKrCurrentLights& GetInstance();
    // Takes the implementation over (the pointer is emptied) and deletes the
    // one held before.
    void InstallImplementation(std::unique_ptr<HevKrCurrentLightsImplInterface>& impl);

    bool IsWorldLight(int index) const;
    bool GetLightDirection(int index, Krx3DVector& direction) const;
    double GetLightIntensity(int index) const;
    bool SetLightDirection(int index, const Krx3DVector& direction);
    bool SetLightIntensity(int index, double intensity);
    void SetWorldLight(int index, bool world);
    bool UpdateViewLights();

    HevKrCurrentLights() = default;

private:
    bool Usable(int index) const;
    std::unique_ptr<HevKrCurrentLightsImplInterface> m_impl;
};

// The process-wide colour-map implementation; it holds no state: the
// colours of the kinds are fixed.
class HevKrCurrentColorMapImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentColorMapImpl, HevKrBaseUnknown)

public:
    // Kind 4: (255, 127, 39); kind 9: (100, 100, 100); any other (0, 0, 0).
    static void GetColor(int kind, unsigned char& red, unsigned char& green, unsigned char& blue);
};

class HevKrCurrentColorMap : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentColorMap, HevKrBaseUnknown)

    HevKrCurrentColorMap();
    HevKrCurrentColorMap(const HevKrCurrentColorMap&) = delete;
    HevKrCurrentColorMap& operator=(const HevKrCurrentColorMap&) = delete;
    // Releases the process-wide implementation as well.
    ~HevKrCurrentColorMap() override;

    // Kind 4: (255, 127, 39); kind 9: (100, 100, 100); every other kind black.
    void GetColor(int kind, unsigned& red, unsigned& green, unsigned& blue) const;
    HevKrCurrentColorMapImpl* GetImpl() const { return m_impl.Get(); }
    // The process-wide implementation, or null when none exists.
    static HevKrCurrentColorMapImpl* GetSharedImpl();

private:
    HevKrRefPtr<HevKrCurrentColorMapImpl> m_impl;
};
