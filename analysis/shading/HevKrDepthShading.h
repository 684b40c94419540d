// Depth shading: colours the analysed surfaces by their depth along the
// normal of the "Direction" plane (above the lowest vertex, or to a
// reference surface) in five bands and an overflow colour, and can turn the
// plane to the direction in which the geometry is thinnest.
//
// The highlights command creates it on the analysis parameter list with
//     HevKrMakeRef<HevKrDepthOperation>(parameters)
// (slot "ShadingType" 5) and its mapping with HevKrDepthMapping::Create().
#pragma once

#include <vector>

#include "analysis/shading/HevKrDepthMapping.h"
#include "analysis/shading/HevKrShadingOperation.h"

class HevKrDepthOperation : public HevKrShadingOperation {
    HEVKR_DECLARE_CLASS(HevKrDepthOperation, HevKrShadingOperation)

    explicit HevKrDepthOperation(const HevKrRefPtr<HevKrParList>& parameters);

    void UpdateMapping(int unused, bool dynamicUpdate) override;
    void Deactivate(bool keepOutputListeners) override;
    void UpdateOutput() override;

    // The texture of n texels for the band limits (three bytes per texel,
    // rgb resized): colour k up to int(Dk / D5 x 5/6 x n), the overflow
    // colour beyond int(5/6 n). colours: the five band colours, then the
    // overflow colour.
    static void FillTexture(int n, const double distances[5], const unsigned char colours[6][3],
                            std::vector<unsigned char>& rgb);

private:
    HevKrDepthMapping* GetDepthMapping() const;
    int m_bandCount = 6;
};
