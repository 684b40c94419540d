// Curvature shading: colours the analysed surfaces by their smallest radius
// of curvature in three bands (up to "CurvRadius1", up to "CurvRadius2",
// larger), or marks the places a head sphere can touch. The operation reads
// the parameters, collects the faces for the mapping and fills the
// 2048-texel ramp.
//
// The highlights command creates it on the analysis parameter list with
//     HevKrMakeRef<HevKrCurvatureOperation>(parameters)
// (slot "ShadingType" 3) and its mapping with HevKrCurvatureMapping::Create().
#pragma once

#include <vector>

#include "analysis/shading/HevKrCurvatureMapping.h"
#include "analysis/shading/HevKrShadingOperation.h"

class HevKrTopBody;
class HevKrTopFace;

class HevKrCurvatureOperation : public HevKrShadingOperation {
    HEVKR_DECLARE_CLASS(HevKrCurvatureOperation, HevKrShadingOperation)

    explicit HevKrCurvatureOperation(const HevKrRefPtr<HevKrParList>& parameters);

    void UpdateMapping(int unused, bool dynamicUpdate) override;
    void Deactivate(bool keepOutputListeners) override;
    void UpdateOutput() override;

    // The ramp of n texels: texels up to int(n Y) "CurvRGB1", up to int(n/2)
    // "CurvRGB2", the rest "CurvRGBOK"; Y = radius 1 / (2 radius 2) when
    // radius 2 > 0.001 and head impact is off, else 0.25. Three bytes per
    // texel into rgb (resized).
    static void FillRamp(int n, double radius1, double radius2, bool headImpact, const unsigned char colour1[3],
                         const unsigned char colour2[3], const unsigned char colourOk[3],
                         std::vector<unsigned char>& rgb);

    // The faces of "Surface" (surfaces, else solids) and the single object
    // when there is exactly one.
    static void CollectFaces(const HevKrParList& parameters, std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                             HevKrRefPtr<HevKrTopBody>& body);

private:
    HevKrCurvatureMapping* GetCurvatureMapping() const;
    void RebuildTextures();
};

// The re-tessellation step the curvature, split-line, depth and radius
// shadings share (run unless dynamicUpdate is set): answers whether the own
// tessellation is in use afterwards.
bool HevKrShadingReTessellate(HevKrShadingOperation& operation, HevKrParList& parameters, bool typeChanged,
                              bool inputChanged, double secondLightValue);
