/*
 * Builds stripe and grid highlight images, computes the texture coordinates that place them on a
 * mesh, and writes the image to disk with an ON_Texture describing it. The image step fills one
 * stripe row or a square grid, with a single alpha value for the whole image. The mapping step
 * turns each normal into a coordinate pair, either from its cosine with a light axis or grid axes,
 * or by following a reflected ray to a tunnel wall. The update step writes an image only when its
 * id differs from the last one written, and turns the stored alpha into the blend constant. Input
 * that cannot be used yields false or a zero coordinate, so callers need to check the results.
 */
#include "topology/HevKrHighlightTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace {

constexpr double kPi = 3.14159265358979323846;

int Trunc255(double value) {
    // The negated test also catches NaN, whose conversion to int would be undefined.
    if (!(value > 0.0)) {
        return 0;
    }
    return value >= 255.0 ? 255 : static_cast<int>(value);
}

// Profile of the classic (sharp-edged) stripe: dark band [0, m], ramps
// whose length follows the sharpness, bright band up to the period.
struct ClassicProfile {
    int period;
    // Last position of the dark band. Compute keeps it at 1 or more and below period, so neither
    // ramp divides by zero.
    int dark;
    int sharp;

    int operator()(int x) const {
        if (sharp >= 100) {
            return x <= dark ? 0 : 255;
        }
        // With period 100, dark 40 and sharp 50, e is 20 and b is 30: 0 up to x = 20, rising to
        // 255 at 40, flat up to 70, then falling towards 0 at 100. x = 30 and x = 85 both give
        // 127.
        const int e = static_cast<int>(static_cast<double>(dark) * sharp / 100.0);
        const int b = static_cast<int>(static_cast<double>(period - dark) * sharp / 100.0);
        if (x <= e) {
            return 0;
        }
        if (x <= dark) {
            return Trunc255(static_cast<double>(x - e) / (dark - e) * 255.0);
        }
        if (x <= dark + b) {
            return 255;
        }
        return Trunc255(static_cast<double>(period - x) / (period - dark - b) * 255.0);
    }
};

}  // namespace

// Picks the pixel count per side and per stripe. Density 3 without grid or rainbow asks for 300
// pixels, which rounds up to 512 if the limit allows; the period is then 170 and the size 510.
// Outputs are written only on success.
bool HevKrComputeHighlightsTexture::ComputeLayout(int& size, int& period) const {
    if (density < 1 || rainbowDensity < 1) {
        return false;
    }
    double x = grid ? density * 10.0 : density * 100.0;
    if (!grid && rainbowColors) {
        x *= rainbowDensity;
    }
    double edge = std::pow(2.0, std::ceil(std::log2(x)));
    edge = std::max(edge, 512.0);
    // The limit is applied after the floor of 512, so a smaller limit wins.
    edge = std::min(edge, static_cast<double>(m_maxTextureSize));
    if (grid) {
        edge = std::min(edge, static_cast<double>(kMaxGridSize));
    }
    const int s = static_cast<int>(edge);
    const int p = s / density;
    // Must come before the remainder below, which would divide by zero for a period of 0. Two
    // pixels are also the least that can hold one dark and one bright position.
    if (p < 2) {
        return false;  // too many stripes for the pixels available
    }
    // Cutting the size to whole periods lets the classic stripes repeat across the image border
    // without a seam.
    size = s - s % p;
    period = p;
    return true;
}

// Renders into a new image and assigns it to the caller's reference at the very end, so a failed
// call leaves the previous texture in place.
bool HevKrComputeHighlightsTexture::Compute(HevKrRefPtr<HevKrDspTexture>& texture) const {
    // NaN would slip through the min/max clamps below and reach integer conversions.
    if (!std::isfinite(width) || !std::isfinite(sharpness) || !std::isfinite(materialMix)) {
        return false;
    }
    int size = 0;
    int period = 0;
    if (!ComputeLayout(size, period)) {
        return false;
    }

    // A one-dimensional image is one row: its height is 1 so that every
    // consumer, the bitmap writer included, sees the row.
    auto image = HevKrRefPtr<HevKrDspTexture>::Adopt(
        new HevKrDspTexture(size, grid ? size : 1, grid ? 2 : 1, 4));
    std::uint8_t* data = image->GetData();
    if (data == nullptr) {
        return false;
    }
    const double mix = std::min(1.0, std::max(0.0, materialMix / 100.0));
    // A materialMix of 25 gives 0.75 * 255, stored as 191; 0 gives a fully opaque 255.
    const auto alpha = static_cast<std::uint8_t>((1.0 - mix) * 255.0);
    auto put = [&](std::size_t pixel, int r, int g, int b) {
        std::uint8_t* px = data + pixel * 4;
        px[0] = static_cast<std::uint8_t>(r);
        px[1] = static_cast<std::uint8_t>(g);
        px[2] = static_cast<std::uint8_t>(b);
        px[3] = alpha;
    };

    if (smoothProfile) {
        // Sharpness 100 would make the exponent infinite and the stripes
        // vanish; the sharpest stripe kept is that of 99 %.
        const double sharp = std::min(99.0, std::max(0.0, sharpness));
        // Sharpness 0 gives an exponent of about 0.67, 50 gives 1.33 and 99 gives 66.7. A larger
        // exponent pulls values below 1 towards 0, which narrows the bright stripe.
        const double exponent = 1.0 / ((1.0 - sharp / 100.0) * 1.5);
        const double k = width / 100.0 + 0.5;
        // Brightness by distance from the nearest stripe centre: f is folded into [0.5, 1], so the
        // power gets a base in [0, 1], 1 at whole values of t and 0 halfway between. This profile
        // runs on density and size, not on period.
        auto g = [&](int i) {
            const double t = static_cast<double>(i) / size * density;
            double f = t - std::floor(t);
            if (f < 0.5) {
                f = 1.0 - f;
            }
            return std::pow(2.0 * f - 1.0, exponent);
        };
        auto level = [&](double value) {
            // Values above brightThreshold jump to full white, which gives the stripe a flat core;
            // those below keep their soft falloff.
            int v = Trunc255(std::min(1.0, value) * 255.0);
            return v > brightThreshold ? 255 : v;
        };
        if (grid) {
            for (int row = 0; row < size; ++row) {
                const double gr = g(row) * k;
                for (int column = 0; column < size; ++column) {
                    const int v = level(gr + g(column) * k);
                    put(static_cast<std::size_t>(row) * size + column, v, v, v);
                }
            }
        } else {
            for (int i = 0; i < size; ++i) {
                const int v = level(g(i) * k);
                put(static_cast<std::size_t>(i), v, v, v);
            }
        }
    } else {
        const double darkShare = std::min(1.0, std::max(0.0, 1.0 - width / 100.0));
        int dark = static_cast<int>(darkShare * period);
        // The outer max matters for a period of 2, where period - 2 would leave no dark band at
        // all.
        dark = std::max(1, std::min(dark, period - 2));
        const int sharp =
            static_cast<int>(std::min(100.0, std::max(1.0, std::trunc(sharpness))));
        const ClassicProfile profile{period, dark, sharp};
        const int half = dark / 2;
        // Shifts the pattern by half the dark band, so the image starts in the middle of a dark
        // stripe. With dark 71, pixel 0 reads position 35.
        auto position = [&](int p) { return (p + half) % period; };
        if (grid) {
            for (int row = 0; row < size; ++row) {
                const int pr = profile(position(row));
                for (int column = 0; column < size; ++column) {
                    // The sum is capped at white, so a grid pixel is dark only where both its row
                    // and its column are dark.
                    const int v = std::min(pr + profile(position(column)), 255);
                    put(static_cast<std::size_t>(row) * size + column, v, v, v);
                }
            }
        } else {
            // The red band covers positions between r and 2r, which reaches past the dark band:
            // with dark 60 it runs from 41 to 79. t1 and t2 are the grey levels at its two ends,
            // the second held inside the period.
            const double r = 2.0 * dark / 3.0;
            const int t1 = profile(static_cast<int>(r));
            const int t2 = profile(std::min(period - 1, static_cast<int>(2.0 * r)));
            for (int p = 0; p < size; ++p) {
                const int x = position(p);
                const int v = profile(x);
                int red = v;
                int green = v;
                int blue = v;
                if (plusRed) {
                    if (x > r && x < 2.0 * r) {
                        // Green and blue blend from t1 to t2 across the band so that red joins the
                        // ramps gradually. At sharpness 100 the weight stays 0 and t1 is 0, which
                        // gives pure red.
                        const double wt = (sharp < 100 && r > 0.0) ? (x - r) / r : 0.0;
                        red = 255;
                        green = blue = Trunc255((1.0 - wt) * t1 + wt * t2);
                    }
                } else if (v < 128 && rainbowColors) {
                    // The three channels sample one sine wave about a third of a turn apart. At wr
                    // = 0.25 the colour is 255, 66, 59. Only the darker half of the grey range is
                    // coloured, so bright stripes stay as they are.
                    const double wr = static_cast<double>(x) / period * rainbowDensity;
                    auto wave = [&](double at) { return Trunc255((std::sin(2.0 * kPi * at) + 1.0) / 2.0 * 255.0); };
                    red = wave(wr);
                    green = wave(wr + 0.33);
                    blue = wave(wr + 0.66);
                } else if (v < 128 && subdivide) {
                    // Uses dark + 1 because positions 0 to dark are both inside the band. With
                    // dark 59 and rainbowDensity 4 a step is 15 wide, and position 40 falls in
                    // band 2, grey 127.
                    const double step = (dark + 1.0) / rainbowDensity;
                    const double band = std::trunc(x / step);
                    red = green = blue = Trunc255(std::trunc(band * 255.0 / rainbowDensity));
                }
                put(static_cast<std::size_t>(p), red, green, blue);
            }
        }
    }
    image->SetValid(true);
    image->SetChanged(true);
    texture = image;
    return true;
}

// A rejected direction leaves the previous light unchanged. m_light serves the tunnel and m_lightF
// the plain stripe mapping, so both must be set together.
bool HevKrComputeHighlightsMapping::SetLightDirection(const Krx3DVector& direction) {
    const double x = direction[0];
    const double y = direction[1];
    const double z = direction[2];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x * x + y * y + z * z == 0.0) {
        return false;
    }
    m_light = Krx3DDirection(x, y, z);
    m_lightF[0] = static_cast<float>(m_light[0]);
    m_lightF[1] = static_cast<float>(m_light[1]);
    m_lightF[2] = static_cast<float>(m_light[2]);
    m_lightF[3] = 0.0f;
    return true;
}

// Number of coordinate pairs Compute writes; its output buffer needs twice as many floats. A
// single normal is shared by all vertices, hence one pair per vertex.
int HevKrComputeHighlightsMapping::OutputCount(int normalCount, int vertexCount) const {
    if (tunnelMode || normalCount == 1) {
        return vertexCount;
    }
    return normalCount;
}

namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Unit copy of v; false when v is zero or not finite.
bool Unit(const double v[3], double out[3]) {
    const double len = std::sqrt(Dot(v, v));
    // Rejects zero, NaN and overflowed lengths; out is then not written.
    if (!(len > 0.0) || !std::isfinite(len)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        out[i] = v[i] / len;
    }
    return true;
}

float Clamp01(double u) {
    if (!(u > 0.0)) {
        return 0.0f;
    }
    return u >= 1.0 ? 1.0f : static_cast<float>(u);
}

// The coordinate of a cosine c between a normal and a light axis: folded,
// |c| or its angle in [0, 1]; unfolded for a mirrored texture, c in [-1, 1]
// or its angle in [0, 2].
float FoldCoordinate(double c, bool angleDistribution, bool mirrored) {
    if (!mirrored) {
        double a = std::fabs(c);
        if (angleDistribution) {
            // Rounding can push a cosine of unit vectors slightly above 1, where acos returns NaN.
            // A cosine of 0.5 is 60 degrees and gives 0.667.
            a = std::acos(std::min(1.0, a)) * 2.0 / kPi;
        }
        return Clamp01(a);
    }
    // Has to precede the clamp, because std::min(1.0, c) returns 1.0 for NaN and would pass it off
    // as a valid cosine. Unfolded, -0.5 is 120 degrees and gives 1.333.
    if (!std::isfinite(c)) {
        return 0.0f;
    }
    c = std::max(-1.0, std::min(1.0, c));
    return static_cast<float>(angleDistribution ? std::acos(c) * 2.0 / kPi : c);
}

}  // namespace

// Mirrors the view direction about the normal, follows that ray from p to the wall of a cylinder
// around the light axis, and returns the hit's angle around the axis as 0 to 1. Cases without a
// usable hit return 0.
double HevKrComputeHighlightsMapping::TunnelU(const double normal[3], const double p[3]) const {
    double n[3];
    if (!Unit(normal, n)) {
        return 0.0;
    }
    // Used as given unless eyePointMode replaces it; the mirror formula below needs it at unit
    // length.
    double v[3] = {viewDirection[0], viewDirection[1], viewDirection[2]};
    if (eyePointMode) {
        const double d[3] = {p[0] - eyePoint[0], p[1] - eyePoint[1], p[2] - eyePoint[2]};
        if (!Unit(d, v)) {
            return 0.0;  // the vertex is the eye point: no view direction
        }
    }
    // Turns the view vector to the normal's side, so the mirrored ray leaves on that side too. For
    // normal (0, 0, 1) and view (0.6, 0, -0.8) the ray becomes (0.6, 0, 0.8).
    if (Dot(v, n) < 0.0) {
        for (double& c : v) {
            c = -c;
        }
    }
    const double cosA = std::min(1.0, std::fabs(Dot(v, n)));
    double r0[3];
    for (int i = 0; i < 3; ++i) {
        r0[i] = 2.0 * cosA * n[i] - v[i];
    }
    double r[3];
    if (!Unit(r0, r)) {
        return 0.0;
    }
    const double d[3] = {m_light[0], m_light[1], m_light[2]};
    // The part of R across the axis.
    const double rd = Dot(r, d);
    const double e[3] = {r[0] - rd * d[0], r[1] - rd * d[1], r[2] - rd * d[2]};
    const double h = Dot(e, e);
    // A ray running along the axis never reaches the wall, and h is a divisor below.
    if (std::sqrt(h) <= 1e-8) {
        return 0.0;
    }
    const double pa[3] = {p[0] - tunnelAxisPoint[0], p[1] - tunnelAxisPoint[1], p[2] - tunnelAxisPoint[2]};
    const double pd = Dot(pa, d);
    const double w[3] = {pa[0] - pd * d[0], pa[1] - pd * d[1], pa[2] - pd * d[2]};
    const double ww = Dot(w, w);
    const double radius2 = tunnelRadius * tunnelRadius;
    if (!(ww < radius2)) {
        return 0.0;  // outside the tunnel (or on its wall)
    }
    // Solves |W + tE| = radius for t. Starting inside the tunnel makes the root larger than |o|,
    // so t is positive and the hit lies ahead. With W = (3, 0, 0), E = (1, 0, 0) and radius 5, o
    // is 3, g is 25 and t is 2, putting the hit at offset 5.
    const double o = Dot(e, w) / h;
    const double g = o * o - (ww - radius2) / h;
    if (!(g >= 0.0)) {
        return 0.0;  // the reflected ray meets no wall: no hit point to read
    }
    const double t = std::sqrt(g) - o;
    // Hit point H = P + t R; its offset from the axis is W + t E.
    const double off[3] = {w[0] + t * e[0], w[1] + t * e[1], w[2] + t * e[2]};
    double dir[3];
    if (!Unit(off, dir)) {
        return 0.0;
    }
    const double x[3] = {firstAxis[0], firstAxis[1], firstAxis[2]};
    const double y[3] = {secondAxis[0], secondAxis[1], secondAxis[2]};
    // Dropping the sign mirrors the two halves about firstAxis, so the coordinate has no jump at
    // 180 degrees; a hit along secondAxis gives 0.5. The angle is true only if the two axes are
    // perpendicular and of equal length.
    return std::fabs(std::atan2(Dot(dir, y), Dot(dir, x))) / kPi;
}

// Writes u, v pairs to out. vertices is read only in tunnel mode, where the result depends on
// position as well as on the normal.
bool HevKrComputeHighlightsMapping::Compute(int normalCount, const float* normals, int vertexCount,
                                            const float* vertices, float* out) const {
    if (normalCount < 0 || vertexCount < 0) {
        return false;
    }
    const int count = OutputCount(normalCount, vertexCount);
    // Checked before the pointers, so empty input succeeds even with null arrays.
    if (count == 0) {
        return true;
    }
    if (normals == nullptr || out == nullptr || normalCount == 0) {
        return false;
    }
    if (tunnelMode) {
        if (vertices == nullptr || (normalCount != 1 && normalCount != vertexCount)) {
            return false;
        }
        for (int i = 0; i < vertexCount; ++i) {
            const float* nf = normals + 3 * static_cast<std::size_t>(normalCount == 1 ? 0 : i);
            const float* pf = vertices + 3 * static_cast<std::size_t>(i);
            double u = 0.0;
            // A bad normal or vertex still gets a pair, with u = 0, which keeps the output aligned
            // with the vertices.
            if (Finite3(nf) && Finite3(pf)) {
                const double n[3] = {nf[0], nf[1], nf[2]};
                const double p[3] = {pf[0], pf[1], pf[2]};
                u = TunnelU(n, p);
            }
            out[2 * i] = Clamp01(u);
            out[2 * i + 1] = 0.0f;
        }
        return true;
    }
    // Starts from (0, 0), which stays when the normal is unusable. A grid takes u and v from the
    // two axes and ignores the light; stripes set only u, since their image is a single row.
    auto pairFor = [&](const float* nf, float& u, float& v) {
        u = 0.0f;
        v = 0.0f;
        if (!Finite3(nf)) {
            return;
        }
        const double raw[3] = {nf[0], nf[1], nf[2]};
        if (grid) {
            double n[3];
            if (!Unit(raw, n)) {
                return;
            }
            const double x[3] = {firstAxis[0], firstAxis[1], firstAxis[2]};
            const double y[3] = {secondAxis[0], secondAxis[1], secondAxis[2]};
            u = FoldCoordinate(Dot(n, x), angleDistribution, mirroredWrap);
            v = FoldCoordinate(Dot(n, y), angleDistribution, mirroredWrap);
            return;
        }
        // The normal normalised first: a mesh read from a file need not
        // carry unit normals, and the coordinate is the angle to the light.
        double n[3];
        if (!Unit(raw, n)) {
            return;
        }
        u = FoldCoordinate(n[0] * m_lightF[0] + n[1] * m_lightF[1] + n[2] * m_lightF[2], angleDistribution,
                           mirroredWrap);
    };
    if (normalCount == 1) {
        float u = 0.0f;
        float v = 0.0f;
        pairFor(normals, u, v);
        for (int i = 0; i < count; ++i) {
            out[2 * i] = u;
            out[2 * i + 1] = v;
        }
        return true;
    }
    for (int i = 0; i < count; ++i) {
        pairFor(normals + 3 * static_cast<std::size_t>(i), out[2 * i], out[2 * i + 1]);
    }
    return true;
}

// The file name is fixed, so each new image for the same folder replaces the previous one.
std::string HevKrUpdateRHNTexture::GetPath() const {
    std::string path = (std::filesystem::path(ToUtf8StdString(m_folder)) / kFileName).string();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// True with an empty out means there is nothing new to apply; true with a description means a new
// image was written. On false, m_lastError holds the reason.
bool HevKrUpdateRHNTexture::Update(std::unique_ptr<ON_Texture>& out,
                                   HevKrDspTexture* texture, bool unfiltered) {
    out.reset();
    if (texture == nullptr) {
        return true;
    }
    // This image is already on disk, so only its changed mark is cleared.
    if (texture->GetId() == m_lastSerial) {
        texture->SetChanged(false);
        return true;
    }
    if (m_folder.GetLength() == 0) {
        m_lastError = "no folder for the highlight texture";
        return false;
    }
    const std::string path = GetPath();
    // The writer replaces the file as a whole or leaves it untouched, so a
    // failure never leaves a half-written image behind a description.
    if (!texture->WriteBmp(Utf8ToWString(path))) {
        m_lastError = "cannot write the highlight texture to " + path;
        return false;
    }
    // Recorded only after a successful write, so a failed one is tried again on the next call.
    m_lastSerial = texture->GetId();
    m_lastError.clear();
    auto description = std::make_unique<ON_Texture>();
    description->m_image_file_reference.SetFullPath(ON_wString(path.c_str()));
    description->m_bOn = true;
    description->m_type = ON_Texture::TYPE::bitmap_texture;
    description->m_mode = ON_Texture::MODE::modulate_texture;
    const ON_Texture::FILTER filter = unfiltered ? ON_Texture::FILTER::nearest_filter : ON_Texture::FILTER::linear_filter;
    description->m_minfilter = filter;
    description->m_magfilter = filter;
    description->m_blend_constant_A = 1.0;
    // Compute gives every pixel the same alpha, so the first pixel speaks for the whole image: 191
    // becomes about 0.75. The size test ensures that byte 3 exists; otherwise the constant stays
    // 1.
    if (texture->IsValid() && texture->GetBytesPerSample() == 4 && texture->GetDataSize() >= 4) {
        description->m_blend_constant_A = texture->GetData()[3] / 255.0;
    }
    texture->SetChanged(false);
    out = std::move(description);
    return true;
}
