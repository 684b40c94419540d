// Radius shading: colours the analysed surfaces by the radius of their
// sections with planes parallel to the "Direction" plane, in bands
// "RadiusIncrement" wide, and can label the band borders on three section
// curves. The operation finds the radius range, derives the increment from a
// band count when asked, and fills the 4096-texel texture.
//
// The highlights command creates it on the analysis parameter list with
//     HevKrMakeRef<HevKrRadiusOperation>(parameters)
// (slot "ShadingType" 6), hands it a progress factory with SetProgressFactory,
// and creates its mapping with HevKrRadiusMapping::Create().
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "analysis/shading/HevKrRadiusMapping.h"
#include "analysis/shading/HevKrShadingOperation.h"
#include "framework/HevKrCallback.h"

class HevKrRadiusOperation : public HevKrShadingOperation {
    HEVKR_DECLARE_CLASS(HevKrRadiusOperation, HevKrShadingOperation)

    using ProgressFactory = std::function<std::unique_ptr<HevKrProgressCallbackInterface>()>;

    explicit HevKrRadiusOperation(const HevKrRefPtr<HevKrParList>& parameters);

    void UpdateMapping(int unused, bool dynamicUpdate) override;
    void Deactivate(bool keepOutputListeners) override;
    void UpdateOutput() override;
    void KeepComputedValues() override { m_keepComputedValues = true; }

    // A new texture for every special material.
    void RebuildTextures();
    // The radius range of the materials' meshes into "RadiusMinValue" and
    // "RadiusMaxValue" (and the increment from the band count); the mapping's
    // last range when keep is set.
    void ComputeRange(bool keep);
    void SetProgressFactory(ProgressFactory factory) { m_progressFactory = std::move(factory); }

    // The texture of n texels from the parameters (three bytes per texel,
    // rgb resized); the band borders into borders.
    void FillTexture(int n, std::vector<unsigned char>& rgb, std::vector<double>& borders) const;
    // The increment for a band count over [minimum, maximum]: at least 1,
    // rounded down to a multiple of 10 above 10 and of 100 above 100.
    static double IncrementForBands(double minimum, double maximum, int bands);

    const std::vector<double>& GetBorders() const { return m_borders; }
    bool GetKeepComputedValues() const { return m_keepComputedValues; }

private:
    HevKrRadiusMapping* GetRadiusMapping() const;

    bool m_keepComputedValues = false;
    double m_radiusLimit = 10000.0;
    std::vector<double> m_borders;
    ProgressFactory m_progressFactory;
};
