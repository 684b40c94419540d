// Flat spots: the result of the flat-spot search shown on the render meshes.
// Faces the search has not analysed (or whose mesh changed since) stay grey,
// recorded flat points with a flatness above 1 turn red, the rest of an
// analysed face green, and a face flat as a whole turns red entirely. The
// search itself fills the process-wide HevKrTopFlatPoints store; this
// analysis only re-tessellates finely enough and colours by the store.
//
// The highlight command creates the mapping with HevKrFlatSpotMapping::Create()
// for "ShadingType" 2 and the operation with
// HevKrMakeRef<HevKrFlatSpotOperation>(parameters).
#pragma once

#include "analysis/shading/HevKrShadingOperation.h"
#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"

class HevKrTopFlatPoints;

class HevKrFlatSpotMapping : public HevKrDspMapping {
    HEVKR_DECLARE_CLASS(HevKrFlatSpotMapping, HevKrDspMapping)

    static HevKrRefPtr<HevKrFlatSpotMapping> Create();

    // Takes hold of the process-wide store (on the user-interface thread),
    // so that the shading calls read it without touching its count.
    HevKrFlatSpotMapping();
    ~HevKrFlatSpotMapping() override;

    bool HasClassFlag() const override { return true; }
    // The curvature (or the face's stored results) is measured on the
    // face's surface: mesh objects are left unshaded.
    bool NeedsSurfaces() const override { return true; }

    // Every mode: (0.1, 0) grey for a face without record or a mesh without
    // surface parameters, (0.9, 0) for a face flat as a whole; a mesh of the
    // vertex count the search saw gets (0.4, 0) and, at each recorded vertex
    // index below the count, the flatness coordinate; any other mesh grey.
    // Reads only the store, which no one changes while the display maps, and
    // writes only the caller's array.
    void computeMapping(int mode, int normalCount, const float* normals, int vertexCount, const float* vertices,
                        int parameterCount, const double* parameters, float* textureCoordinates, int faceIndex,
                        HevKrTopFace* face) override;

    // min(0.9, max(0, max(x, 0.5) x 8/15 + 2/15)): up to 0.5 green 0.4, 1 at
    // the green-red border 2/3, from 1.4375 on red 0.9. A flatness that is not
    // a number counts as 0.5.
    static double FlatnessCoordinate(double flatness);
    // 3003 texels: grey (100, 100, 100) to n/3 - 1, green (0, 255, 0) to
    // 2n/3, red (255, 0, 0) after.
    static HevKrRefPtr<HevKrDspTexture> BuildTexture();

private:
    HevKrRefPtr<HevKrTopFlatPoints> m_store;
};

class HevKrFlatSpotOperation : public HevKrShadingOperation {
    HEVKR_DECLARE_CLASS(HevKrFlatSpotOperation, HevKrShadingOperation)

    explicit HevKrFlatSpotOperation(const HevKrRefPtr<HevKrParList>& parameters);
    ~HevKrFlatSpotOperation() override;

    void UpdateMapping(int unused, bool dynamicUpdate) override;
    void Deactivate(bool keepOutputListeners) override;

    // Every material attached since activation.
    const HevKrRefPtr<HevKrSpecialMaterialList>& GetAttachedMaterials() const { return m_attached; }
    // The sag of the flat-spot tessellation: max(0.0011, control radius / 500).
    static double TessellationSag(double controlRadius);

private:
    void Tessellate();

    HevKrRefPtr<HevKrSpecialMaterialList> m_attached;
};
