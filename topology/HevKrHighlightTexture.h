// Highlight (reflection / zebra line) texture: the stripe image, the texture
// coordinates derived from render-mesh normals, and the bitmap file the host
// material shows.
#pragma once

#include <memory>
#include <string>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrDspTexture.h"
#include "platform/host/geometry/opennurbs_material.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

// Computes the stripe image. Fields are public settings copied from the
// highlight analysis before each computation.
class HevKrComputeHighlightsTexture {
public:
    static constexpr int kDefaultMaxTextureSize = 33554432;
    // A grid image holds size * size pixels of 4 bytes; beyond this edge it
    // would take more memory than any display can use.
    static constexpr int kMaxGridSize = 4096;

    HevKrComputeHighlightsTexture() = default;
    virtual ~HevKrComputeHighlightsTexture() = default;

    // A value below 256 keeps the default maximal size.
    void SetMaxTextureSize(int size) { m_maxTextureSize = size < 256 ? kDefaultMaxTextureSize : size; }
    int GetMaxTextureSize() const { return m_maxTextureSize; }

    // Edge of the image in pixels and the stripe period, or false when the
    // settings cannot give an image (density or rainbow density below 1, a
    // period below 2 pixels).
    bool ComputeLayout(int& size, int& period) const;

    // Replaces the referenced texture (the old one is released) by a new one
    // computed from the settings. On invalid settings (see ComputeLayout, or
    // non-finite percentages) returns false and leaves the reference alone.
    bool Compute(HevKrRefPtr<HevKrDspTexture>& texture) const;

    bool grid = false;
    bool smoothProfile = true;
    int density = 50;
    double width = 50.0;
    double sharpness = 50.0;
    double materialMix = 0.0;
    bool subdivide = false;
    bool plusRed = false;
    bool rainbowColors = false;
    int rainbowDensity = 10;
    int brightThreshold = 140;

private:
    int m_maxTextureSize = kDefaultMaxTextureSize;
};

// Texture coordinates from vertex normals: one-directional lighting, a grid
// of two directions, or a tunnel of lights around an axis.
class HevKrComputeHighlightsMapping {
public:
    HevKrComputeHighlightsMapping() = default;
    virtual ~HevKrComputeHighlightsMapping() = default;

    // Writes the light direction and its single-precision copy. A zero or
    // non-finite vector is refused (returns false, nothing changes).
    bool SetLightDirection(const Krx3DVector& direction);
    const Krx3DDirection& GetLightDirection() const { return m_light; }

    // normals and vertices are xyz triples of floats; out receives one (u, v)
    // pair per vertex in tunnel mode or when a single normal serves every
    // vertex, else one pair per normal. Returns false (out untouched) when
    // a needed array is null, a count is negative, or in tunnel mode there
    // is neither one normal per vertex nor a single normal. A normal or
    // vertex that is zero or not finite maps to (0, 0).
    bool Compute(int normalCount, const float* normals, int vertexCount, const float* vertices,
                 float* out) const;
    // Number of pairs Compute writes for these counts.
    int OutputCount(int normalCount, int vertexCount) const;

    Krx3DDirection firstAxis{1.0, 0.0, 0.0};
    Krx3DDirection secondAxis{0.0, 1.0, 0.0};
    // For a display that mirrors the texture at its edges (mirrored repeat):
    // the one-directional and grid coordinates are written without their
    // fold, n . D itself (-1 to 1) or its angle acos(n . D) x 2/pi (0 to 2).
    // Mirrored they show the folded value at every vertex, and across a
    // triangle that a fold line crosses they run linearly through the fold
    // instead of cutting off its stripes, which left a jagged band along the
    // line where the normal turns perpendicular to the light.
    bool mirroredWrap = false;
    bool angleDistribution = true;
    bool grid = false;
    Krx3DPoint tunnelAxisPoint{0.0, 0.0, 0.0};
    bool tunnelMode = false;
    double tunnelRadius = 2000.0;
    bool eyePointMode = false;
    Krx3DDirection viewDirection{0.0, 0.0, 1.0};
    Krx3DPoint eyePoint{0.0, 0.0, 2000.0};

private:
    double TunnelU(const double n[3], const double p[3]) const;

    float m_lightF[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    Krx3DDirection m_light{0.0, 0.0, 1.0};
};

// Writes the image as "HighlightsTexture.bmp" into a folder when it changed
// and describes it as a texture of the host material (a bitmap texture that
// modulates the material colour, its file by full path with forward slashes).
class HevKrUpdateRHNTexture {
public:
    static constexpr const char* kFileName = "HighlightsTexture.bmp";

    explicit HevKrUpdateRHNTexture(const HevKrWString& folder) : m_folder(folder) {}
    virtual ~HevKrUpdateRHNTexture() = default;

    // out starts empty. Without a texture, or when the texture is the one
    // last written, nothing is written and true is returned. Otherwise the
    // file is replaced as a whole and out receives a new texture. When
    // the file cannot be written, false is returned, out stays empty, the
    // error is kept for GetLastError, and the next call tries again (never a
    // texture of a missing or stale file, never an exception).
    bool Update(std::unique_ptr<ON_Texture>& out, HevKrDspTexture* texture,
                bool unfiltered);

    std::string GetPath() const;
    int GetLastSerial() const { return m_lastSerial; }
    const std::string& GetLastError() const { return m_lastError; }

private:
    int m_lastSerial = -1;
    HevKrWString m_folder;
    std::string m_lastError;
};
