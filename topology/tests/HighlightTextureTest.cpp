// The highlight stripe image, its texture coordinates and the bitmap file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "topology/HevKrHighlightTexture.h"

namespace {

// Spelled out because standard C++ does not guarantee M_PI in <cmath>.
constexpr double kHighlightTexturePi = 3.14159265358979323846;

using TexturePtr = HevKrRefPtr<HevKrDspTexture>;

// Computes into an empty pointer. The check is EXPECT because GoogleTest's ASSERT macros need a
// function returning void. After a failed Compute the result can therefore still be empty, which
// is why most callers assert on the pointer before they use it.
TexturePtr Make(const HevKrComputeHighlightsTexture& settings) {
    TexturePtr texture;
    EXPECT_TRUE(settings.Compute(texture));
    return texture;
}

// Reads the first of a pixel's four bytes, the red channel. That equals the grey value only while
// the three colour channels agree. The index is linear and unchecked, so grid callers pass row *
// width + column.
int Grey(const HevKrDspTexture& t, int pixel) { return t.GetData()[4 * static_cast<std::size_t>(pixel)]; }

// ---------------------------------------------------------------- layout

struct LayoutCase {
    // Goes into SCOPED_TRACE, so a failing row of the table can be told from the others.
    const char* name;
    int density;
    bool grid;
    bool rainbow;
    int maxSize;  // 0: default
    // Expected edge length in pixels, a whole multiple of the period. It can be smaller than the
    // limit.
    int size;
    // Expected pixels from one stripe centre to the next.
    int period;
};

TEST(HighlightTexture, LayoutTilesTheStripesExactly) {
    // With a limit of 300 and density 7, 300 / 7 gives a period of 42, and 7 * 42 = 294 is the
    // size. A grid can hold more periods than the density asks for: 510 / 10 is 51 at density 50,
    // and 4096 / 4 is 1024 at density 1000. A limit of 100 is ignored, so that row expects the
    // same numbers as the first.
    const LayoutCase cases[] = {
        {"one-dimensional", 50, false, false, 0, 8150, 163},
        {"grid", 50, true, false, 0, 510, 10},
        {"capped at 300", 50, false, false, 300, 300, 6},
        {"capped at 300, density 7", 7, false, false, 300, 294, 42},
        {"rainbow", 50, false, true, 0, 65500, 1310},
        {"few stripes keep 512", 1, false, false, 0, 512, 512},
        {"huge grid is bounded", 1000, true, false, 0, 4096, 4},
        {"below 256 keeps the default", 50, false, false, 100, 8150, 163},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrComputeHighlightsTexture settings;
        settings.density = c.density;
        settings.grid = c.grid;
        settings.rainbowColors = c.rainbow;
        // Zero means the setter is not called at all, so the row exercises the default limit of
        // its own mode.
        if (c.maxSize != 0) {
            settings.SetMaxTextureSize(c.maxSize);
        }
        int size = 0;
        int period = 0;
        ASSERT_TRUE(settings.ComputeLayout(size, period));
        EXPECT_EQ(c.size, size);
        EXPECT_EQ(c.period, period);
        // A remainder would cut the last stripe short and show a seam wherever the texture
        // repeats.
        EXPECT_EQ(0, size % period);
        EXPECT_LE(size, settings.GetMaxTextureSize());
    }
}

TEST(HighlightTexture, ImageShapeFollowsTheLayout) {
    HevKrComputeHighlightsTexture settings;
    TexturePtr line = Make(settings);
    ASSERT_TRUE(line);
    // Same numbers as the "one-dimensional" and "grid" rows of the layout table, so this also pins
    // the default density to 50.
    EXPECT_EQ(8150, line->GetWidth());
    EXPECT_EQ(1, line->GetDimension());
    EXPECT_EQ(1, line->GetHeight());  // one row, which the bitmap writer accepts
    EXPECT_EQ(4, line->GetBytesPerSample());
    EXPECT_TRUE(line->IsValid());

    // The same settings object is reused, and only the grid flag differs from the first image.
    settings.grid = true;
    TexturePtr grid = Make(settings);
    ASSERT_TRUE(grid);
    EXPECT_EQ(510, grid->GetWidth());
    EXPECT_EQ(510, grid->GetHeight());
    EXPECT_EQ(2, grid->GetDimension());
    EXPECT_EQ(510u * 510u * 4u, grid->GetDataSize());
}

// Compute has to reject each of these settings before it replaces the caller's pointer. A caller
// can then keep showing its old texture after a false return.
TEST(HighlightTexture, InvalidSettingsKeepTheTexture) {
    struct Bad {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*apply)(HevKrComputeHighlightsTexture&);
    };
    const Bad cases[] = {
        {"density 0", [](HevKrComputeHighlightsTexture& s) { s.density = 0; }},
        {"negative density", [](HevKrComputeHighlightsTexture& s) { s.density = -3; }},
        {"rainbow density 0", [](HevKrComputeHighlightsTexture& s) { s.rainbowDensity = 0; }},
        {"period below 2 pixels",
         [](HevKrComputeHighlightsTexture& s) {
             // 300 pixels shared by 200 stripes leave one whole pixel per period, too few for a
             // dark and a bright part. Both values are needed, since 300 is accepted with density
             // 50 elsewhere.
             s.density = 200;
             s.SetMaxTextureSize(300);
         }},
        {"NaN width", [](HevKrComputeHighlightsTexture& s) { s.width = std::nan(""); }},
        {"infinite sharpness", [](HevKrComputeHighlightsTexture& s) { s.sharpness = INFINITY; }},
        {"NaN material mix", [](HevKrComputeHighlightsTexture& s) { s.materialMix = std::nan(""); }},
    };
    TexturePtr original = Make(HevKrComputeHighlightsTexture());
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrComputeHighlightsTexture settings;
        c.apply(settings);
        // Starts out sharing the original image, so the pointer comparison below shows that a
        // refused Compute neither cleared nor swapped it.
        TexturePtr texture = original;
        EXPECT_FALSE(settings.Compute(texture));
        EXPECT_EQ(original.Get(), texture.Get());
    }
}

// Alpha falls as the mix rises. A mix of 30 leaves 70 percent of 255, which is 178.5 and must come
// out as 178, not 179. Finite values outside 0 to 100 are clamped (-20 acts as 0, 250 as 100),
// whereas NaN is refused.
TEST(HighlightTexture, AlphaFollowsTheMaterialMix) {
    const struct {
        double mix;
        int alpha;
    } cases[] = {{30.0, 178}, {0.0, 255}, {100.0, 0}, {-20.0, 255}, {250.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mix);
        HevKrComputeHighlightsTexture settings;
        settings.materialMix = c.mix;
        // Keeps the walk over every pixel short: the grid image is 300 by 300, or 90000 pixels.
        settings.SetMaxTextureSize(300);
        for (bool grid : {false, true}) {
            settings.grid = grid;
            TexturePtr t = Make(settings);
            ASSERT_TRUE(t);
            const std::size_t pixels = t->GetDataSize() / 4;
            for (std::size_t p = 0; p < pixels; ++p) {
                // The fourth byte of a pixel is alpha. It has to be the same in stripes and gaps,
                // so the mix fades the whole image evenly.
                ASSERT_EQ(c.alpha, t->GetData()[4 * p + 3]);
            }
        }
    }
}

// ---------------------------------------------------------------- profiles

// Number of dark runs (grey below 128) along a cyclic row.
int DarkRuns(const HevKrDspTexture& t) {
    // The row is treated as a ring because a stripe centred on pixel 0 has its left half at the
    // end of the row. Counted linearly, that stripe would be two runs.
    const int n = t.GetWidth();
    int runs = 0;
    for (int i = 0; i < n; ++i) {
        const bool dark = Grey(t, i) < 128;
        // Adding n before the modulo keeps the index from going negative: for i = 0 and n = 8150
        // the neighbour is pixel 8149.
        const bool prevDark = Grey(t, (i + n - 1) % n) < 128;
        // Counts the entry into a dark run, not its pixels. A row that is dark throughout has no
        // entry and yields 0, so a uniform image cannot pass as striped.
        runs += dark && !prevDark ? 1 : 0;
    }
    return runs;
}

TEST(HighlightTexture, SmoothProfileDrawsOneStripePerPeriod) {
    for (double sharpness : {0.0, 50.0, 90.0, 100.0}) {
        SCOPED_TRACE(sharpness);
        HevKrComputeHighlightsTexture settings;
        settings.sharpness = sharpness;
        TexturePtr t = Make(settings);
        ASSERT_TRUE(t);
        // Sharpness 100 must still give stripes, not a uniform image.
        EXPECT_EQ(settings.density, DarkRuns(*t));
        // The two flags make sure the full range is reached. The per-pixel check alone would also
        // accept an image that is white everywhere.
        bool sawDark = false;
        bool sawBright = false;
        for (int i = 0; i < t->GetWidth(); ++i) {
            const int g = Grey(*t, i);
            // Grey levels from 141 to 254 must not occur, since the smooth profile jumps from its
            // threshold straight to white.
            ASSERT_TRUE(g <= 140 || g == 255) << "a value above the threshold becomes full bright";
            sawDark |= g < 16;  // the darkest pixel sits within half a pixel of the stripe's centre
            sawBright |= g == 255;
        }
        EXPECT_TRUE(sawDark);
        EXPECT_TRUE(sawBright);
    }
}

// With width 50 and full sharpness, half of each period is dark. The band straddles the multiples
// of the period, so each window of 163 pixels holds the right half of one band at its start and
// the left half of the next at its end.
TEST(HighlightTexture, HardEdgedStripesHaveEqualWidthsCentredOnThePeriod) {
    HevKrComputeHighlightsTexture settings;
    settings.smoothProfile = false;
    settings.width = 50.0;
    settings.sharpness = 100.0;
    TexturePtr t = Make(settings);
    ASSERT_TRUE(t);
    // Must match the period the default layout gives, 8150 / 50 = 163. A change of default density
    // or size limit has to be carried over here.
    const int period = 163;
    for (int start = 0; start < t->GetWidth(); start += period) {
        int dark = 0;
        for (int i = start; i < start + period; ++i) {
            const int g = Grey(*t, i);
            ASSERT_TRUE(g == 0 || g == 255) << "hard edges only";
            dark += g == 0 ? 1 : 0;
            // Distance to the nearest multiple of the period decides the band.
            const int off = i % period;
            // The offset is measured to the nearer stripe centre: pixel 160 has offset 160 but
            // lies only 3 pixels before the centre at 163.
            const int distance = std::min(off, period - off);
            // 163 / 4 is 40 in integers, so distances up to 39 must be black and those from 42 on
            // white. Distances 40 and 41 are left open, because the exact edge depends on
            // rounding.
            if (distance <= period / 4 - 1) {
                ASSERT_EQ(0, g) << i;
            }
            if (distance >= period / 4 + 2) {
                ASSERT_EQ(255, g) << i;
            }
        }
        // An odd period cannot be split evenly, so 81 against 82 pixels is the best possible
        // result and a difference of 1 is allowed.
        EXPECT_LE(std::abs(dark - (period - dark)), 1);
    }
}

TEST(HighlightTexture, ClassicGridAddsRowAndColumnProfiles) {
    HevKrComputeHighlightsTexture settings;
    settings.smoothProfile = false;
    settings.grid = true;
    TexturePtr t = Make(settings);
    ASSERT_TRUE(t);
    const int n = t->GetWidth();
    // Each pixel adds its row's and column's profile: symmetric, never darker
    // than either alone, dark only where both bands cross.
    auto at = [&](int r, int c) { return Grey(*t, r * n + c); };
    // Steps of 7 and 3 share no factor with the grid's period of 10, so every offset within a
    // period is still visited in both directions while most pixels are skipped.
    for (int r = 0; r < n; r += 7) {
        for (int c = 0; c < n; c += 3) {
            ASSERT_EQ(at(r, c), at(c, r));
            // Column 0 lies on a stripe centre and adds nothing, so at(r, 0) is the row's profile
            // alone. In the same way at(0, c) is the column's.
            ASSERT_GE(at(r, c), at(r, 0));
            ASSERT_GE(at(r, c), at(0, c));
        }
    }
    // The period is 10, so index 0 is the middle of a dark band and index 5 the middle of a gap.
    // At (0, 5) the row adds 0 and the column 255, which is enough for white.
    EXPECT_EQ(0, at(0, 0));
    EXPECT_EQ(255, at(5, 5));
    EXPECT_EQ(255, at(0, 5));
}

TEST(HighlightTexture, ColouringOnlyTouchesTheDarkBands) {
    HevKrComputeHighlightsTexture plain;
    plain.smoothProfile = false;
    // 4000 pixels at density 50 give a period of 80, the number the red check further down relies
    // on.
    plain.SetMaxTextureSize(4000);
    plain.sharpness = 30.0;
    TexturePtr reference = Make(plain);
    ASSERT_TRUE(reference);

    struct Variant {
        const char* name;
        bool rainbow;
        bool subdivide;
    };
    for (const Variant& v : {Variant{"rainbow", true, false}, Variant{"subdivide", false, true}}) {
        SCOPED_TRACE(v.name);
        HevKrComputeHighlightsTexture settings = plain;
        settings.rainbowColors = v.rainbow;
        settings.subdivide = v.subdivide;
        // Rainbow changes the layout; keep it comparable with the same width.
        settings.SetMaxTextureSize(4000);
        int size = 0;
        int period = 0;
        ASSERT_TRUE(settings.ComputeLayout(size, period));
        int refSize = 0;
        int refPeriod = 0;
        ASSERT_TRUE(plain.ComputeLayout(refSize, refPeriod));
        // The images are compared pixel by pixel, so equal sizes are a precondition for the loop
        // below.
        ASSERT_EQ(refSize, size);
        TexturePtr t = Make(settings);
        ASSERT_TRUE(t);
        int coloured = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint8_t* a = reference->GetData() + 4 * i;
            const std::uint8_t* b = t->GetData() + 4 * i;
            // 128 in the plain image separates gap from band. Gap pixels must keep all three
            // colour bytes, while band pixels may change and are counted, so that a colouring
            // which does nothing fails as well.
            if (a[0] >= 128) {
                ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << i;
            } else if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
                ++coloured;
            }
        }
        EXPECT_GT(coloured, 0);
    }

    HevKrComputeHighlightsTexture red = plain;
    red.plusRed = true;
    TexturePtr t = Make(red);
    ASSERT_TRUE(t);
    int redPixels = 0;
    for (int i = 0; i < t->GetWidth(); ++i) {
        const std::uint8_t* b = t->GetData() + 4 * i;
        // Full red alone would also match white, so green has to be below 255 too.
        if (b[0] == 255 && b[1] < 255) {
            ++redPixels;
            // Red marks lie beside the dark band's centre, away from the
            // bright middle of the period (80 pixels here).
            const int off = i % 80;
            // Stripe centres are at multiples of 80 and the gap's middle is 40 away. Pixel 100 has
            // offset 20 and may be red. Pixel 158 has offset 78, which is 2 from the next centre,
            // and may not.
            ASSERT_LE(std::min(off, 80 - off), 35) << i;
            ASSERT_GE(std::min(off, 80 - off), 5) << i;
        }
    }
    EXPECT_GT(redPixels, 0);
}

// ---------------------------------------------------------------- mapping

TEST(HighlightMapping, OneDirectionRunsWithTheAngle) {
    HevKrComputeHighlightsMapping mapping;
    // The length of 2 is deliberate: the values expected below are those of a unit vector, so the
    // length has to drop out.
    ASSERT_TRUE(mapping.SetLightDirection(Krx3DVector(0.0, 0.0, 2.0)));
    const struct {
        double angle;  // between normal and light
    } cases[] = {{0.0}, {kHighlightTexturePi / 6}, {kHighlightTexturePi / 4}, {kHighlightTexturePi / 3}, {kHighlightTexturePi / 2}, {kHighlightTexturePi}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const float n[3] = {static_cast<float>(std::sin(c.angle)), 0.0f, static_cast<float>(std::cos(c.angle))};
        float uv[2] = {-1.0f, -1.0f};
        mapping.angleDistribution = true;
        ASSERT_TRUE(mapping.Compute(1, n, 1, n, uv));
        // The light counts as a line without a sign, so angles beyond 90 degrees fold back. 180
        // degrees gives 0 like 0 degrees, 90 degrees gives 1, and 30 degrees gives 30 / 90 = 1/3.
        const double lineAngle = std::min(c.angle, kHighlightTexturePi - c.angle);
        EXPECT_NEAR(lineAngle * 2.0 / kHighlightTexturePi, uv[0], 1e-5);
        EXPECT_EQ(0.0f, uv[1]);
        mapping.angleDistribution = false;
        ASSERT_TRUE(mapping.Compute(1, n, 1, n, uv));
        // The same fold for the cosine: the absolute value makes normals towards and away from the
        // light equal.
        EXPECT_NEAR(std::fabs(std::cos(c.angle)), uv[0], 1e-5);
    }
    // A normal equal to the light direction: 0 with angle distribution, 1 without.
    const float along[3] = {0.0f, 0.0f, 1.0f};
    float uv[2];
    // These two use exact comparison. An argument rounded slightly above 1 would turn an unclamped
    // acos into NaN, so the parallel case has to hit its end value precisely.
    mapping.angleDistribution = true;
    ASSERT_TRUE(mapping.Compute(1, along, 1, along, uv));
    EXPECT_EQ(0.0f, uv[0]);
    mapping.angleDistribution = false;
    ASSERT_TRUE(mapping.Compute(1, along, 1, along, uv));
    EXPECT_EQ(1.0f, uv[0]);
}

// The number of pairs written depends on both counts: one normal with four vertices gives four
// pairs, two normals with four vertices give two. Callers must size the output with OutputCount,
// since Compute receives a bare pointer. The expected values also pin the defaults, a light along
// z and angle distribution, under which a perpendicular normal gives 1 and a parallel one 0.
TEST(HighlightMapping, SingleNormalServesEveryVertexElseOnePairPerNormal) {
    HevKrComputeHighlightsMapping mapping;
    const float one[3] = {1.0f, 0.0f, 0.0f};
    // The positions are all zero because they have no influence outside tunnel mode.
    const std::vector<float> vertices(12, 0.0f);
    std::vector<float> out(8, -1.0f);
    ASSERT_EQ(4, mapping.OutputCount(1, 4));
    ASSERT_TRUE(mapping.Compute(1, one, 4, vertices.data(), out.data()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(1.0f, out[2 * i]);
    }
    const float normals[6] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    std::vector<float> pairs(4, -1.0f);
    ASSERT_EQ(2, mapping.OutputCount(2, 4));
    ASSERT_TRUE(mapping.Compute(2, normals, 4, vertices.data(), pairs.data()));
    EXPECT_EQ(0.0f, pairs[0]);
    EXPECT_EQ(1.0f, pairs[2]);
}

TEST(HighlightMapping, GridUsesBothAxes) {
    HevKrComputeHighlightsMapping mapping;
    // The axes are left at their defaults, which the expected values below take to be x for the
    // first coordinate and y for the second.
    mapping.grid = true;
    const double a = 0.3;
    const double b = 1.1;
    // Unnormalised on purpose: the grid normalises.
    const float n[3] = {static_cast<float>(3 * std::sin(b) * std::cos(a)), static_cast<float>(3 * std::sin(b) * std::sin(a)),
                        static_cast<float>(3 * std::cos(b))};
    float uv[2];
    for (bool angles : {true, false}) {
        mapping.angleDistribution = angles;
        ASSERT_TRUE(mapping.Compute(1, n, 1, n, uv));
        // Components of the unit normal, without the factor 3 used above: about 0.851 and 0.263.
        // Were the factor kept, the first would exceed 2.5 and have no arc cosine.
        const double nx = std::sin(b) * std::cos(a);
        const double ny = std::sin(b) * std::sin(a);
        const double eu = angles ? std::acos(std::fabs(nx)) * 2 / kHighlightTexturePi : std::fabs(nx);
        const double ev = angles ? std::acos(std::fabs(ny)) * 2 / kHighlightTexturePi : std::fabs(ny);
        EXPECT_NEAR(eu, uv[0], 1e-5);
        EXPECT_NEAR(ev, uv[1], 1e-5);
    }
}

// Where the reflected ray from p along r leaves a cylinder, found by marching.
double MarchedTunnelU(const double p[3], const double r[3], double radius) {
    // Brackets the exit and then halves the bracket, independently of any closed formula. It needs
    // p inside the cylinder and r not parallel to the z axis, otherwise there is no crossing to
    // enclose. From inside, the ray leaves once, so halving cannot settle on a wrong crossing.
    double lo = 0.0;
    double hi = 1.0;
    auto dist = [&](double t) { return std::hypot(p[0] + t * r[0], p[1] + t * r[1]); };
    while (dist(hi) < radius) {
        hi *= 2.0;
    }
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (dist(mid) < radius ? lo : hi) = mid;
    }
    const double hx = p[0] + lo * r[0];
    const double hy = p[1] + lo * r[1];
    // The angle around the axis, folded to 0 to 1: a hit on the +x side gives 0, on +y or -y 0.5,
    // and on -x 1.
    return std::fabs(std::atan2(hy, hx)) / kHighlightTexturePi;
}

TEST(HighlightMapping, TunnelMapsTheWallHitOfTheReflectedRay) {
    HevKrComputeHighlightsMapping mapping;
    mapping.tunnelMode = true;
    mapping.tunnelRadius = 10.0;
    // Axis along z through the origin; viewer looking down -z.
    mapping.viewDirection = Krx3DDirection(0.3, -0.2, -1.0);
    const std::vector<std::vector<double>> normals = {{0.2, 0.1, 1.0}, {-0.5, 0.4, 0.7}, {0.9, -0.3, 0.2}, {-0.1, -0.8, 0.5}};
    // Each point lies within the radius of 10, as the marching helper requires. The third one is
    // on the axis itself.
    const std::vector<std::vector<double>> points = {{1.0, 2.0, 0.0}, {-3.0, 0.5, 4.0}, {0.0, 0.0, 1.0}, {2.5, -4.0, -2.0}};
    for (std::size_t k = 0; k < normals.size(); ++k) {
        SCOPED_TRACE(k);
        double n[3];
        const double len = std::sqrt(normals[k][0] * normals[k][0] + normals[k][1] * normals[k][1] + normals[k][2] * normals[k][2]);
        for (int i = 0; i < 3; ++i) {
            n[i] = normals[k][i] / len;
        }
        double v[3] = {mapping.viewDirection[0], mapping.viewDirection[1], mapping.viewDirection[2]};
        double vn = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
        // The view vector is turned to the normal's side before it is reflected. Of the four
        // normals only the third has a positive product already (0.27 + 0.06 - 0.2 = 0.13 before
        // normalising), so both branches are run.
        if (vn < 0) {
            for (double& c : v) c = -c;
            vn = -vn;
        }
        double r[3];
        // Mirror reflection of v about the unit normal. The length of v merely scales r and leaves
        // the wall hit where it is, so the view direction need not have unit length here.
        for (int i = 0; i < 3; ++i) r[i] = 2 * vn * n[i] - v[i];
        // The raw normals are passed, not the normalised copy, so Compute has to deal with their
        // length itself.
        const float nf[3] = {static_cast<float>(normals[k][0]), static_cast<float>(normals[k][1]), static_cast<float>(normals[k][2])};
        const float pf[3] = {static_cast<float>(points[k][0]), static_cast<float>(points[k][1]), static_cast<float>(points[k][2])};
        double p[3] = {pf[0], pf[1], pf[2]};
        float uv[2] = {-1, -1};
        ASSERT_TRUE(mapping.Compute(1, nf, 1, pf, uv));
        EXPECT_NEAR(MarchedTunnelU(p, r, 10.0), uv[0], 2e-4);
        EXPECT_EQ(0.0f, uv[1]);
    }
}

// A degenerate vertex must not fail the whole call: Compute still returns true and writes 0 for
// it.
TEST(HighlightMapping, TunnelEdgeCasesGiveZero) {
    HevKrComputeHighlightsMapping mapping;
    mapping.tunnelMode = true;
    mapping.tunnelRadius = 10.0;
    float uv[2] = {-1, -1};
    // Reflected ray along the axis: no wall is met.
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float inside[3] = {1.0f, 1.0f, 0.0f};
    ASSERT_TRUE(mapping.Compute(1, up, 1, inside, uv));
    EXPECT_EQ(0.0f, uv[0]);
    // A vertex outside the tunnel, where the ray may miss the wall entirely.
    const float tilted[3] = {1.0f, 0.0f, 1.0f};
    // Reflecting a view along z about the tilted normal gives a ray along +x. Starting at x = 50
    // it moves away from a wall of radius 10, whose crossings both lie behind it.
    const float outside[3] = {50.0f, 0.0f, 0.0f};
    ASSERT_TRUE(mapping.Compute(1, tilted, 1, outside, uv));
    EXPECT_EQ(0.0f, uv[0]);
    // Eye point on the vertex, zero and non-finite normals.
    mapping.eyePointMode = true;
    // Equal to the vertex `inside`, so the vector from vertex to eye has no length and gives no
    // view direction.
    mapping.eyePoint = Krx3DPoint(1.0, 1.0, 0.0);
    ASSERT_TRUE(mapping.Compute(1, tilted, 1, inside, uv));
    EXPECT_EQ(0.0f, uv[0]);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float nan[3] = {NAN, 0.0f, 1.0f};
    // Back to the vertex at x = 50, where the eye does give a direction. That leaves the normal as
    // the one unusable input in the last two calls.
    ASSERT_TRUE(mapping.Compute(1, zero, 1, outside, uv));
    EXPECT_EQ(0.0f, uv[0]);
    ASSERT_TRUE(mapping.Compute(1, nan, 1, outside, uv));
    EXPECT_EQ(0.0f, uv[0]);
}

TEST(HighlightMapping, BadArgumentsAreRefused) {
    HevKrComputeHighlightsMapping mapping;
    const float n[6] = {0, 0, 1, 0, 0, 1};
    // The value 7 is outside the range of the coordinates, so the check after the refused calls
    // can tell that nothing was written.
    float out[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(mapping.Compute(-1, n, 1, n, out));
    EXPECT_FALSE(mapping.Compute(1, n, -1, n, out));
    EXPECT_FALSE(mapping.Compute(1, nullptr, 2, n, out));
    EXPECT_FALSE(mapping.Compute(1, n, 2, n, nullptr));
    mapping.tunnelMode = true;
    // Tunnel mode needs a position for each normal, so two normals with three vertices cannot be
    // paired and are refused. Null vertices are refused for the same reason.
    EXPECT_FALSE(mapping.Compute(2, n, 3, n, out));
    EXPECT_FALSE(mapping.Compute(1, n, 1, nullptr, out));
    EXPECT_EQ(7.0f, out[0]);
    // Empty input is a success, and with both counts at zero the null pointers are accepted.
    EXPECT_TRUE(mapping.Compute(0, nullptr, 0, nullptr, nullptr));

    const float nanNormal[3] = {NAN, 0, 0};
    mapping.tunnelMode = false;
    // A NaN normal is a matter of data, not of arguments: the call succeeds and writes zeros over
    // the 7s.
    ASSERT_TRUE(mapping.Compute(1, nanNormal, 1, nanNormal, out));
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(0.0f, out[1]);

    EXPECT_FALSE(mapping.SetLightDirection(Krx3DVector(0, 0, 0)));
    EXPECT_FALSE(mapping.SetLightDirection(Krx3DVector(NAN, 0, 1)));
    // Both refused directions must leave the earlier one in place, here the default along z.
    EXPECT_NEAR(1.0, mapping.GetLightDirection()[2], 1e-15);
}

// ---------------------------------------------------------------- file

std::filesystem::path FreshFolder(const char* name) {
    // The process id keeps test processes running at the same time apart, and the name separates
    // the tests within one process.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvane_hl_" + std::to_string(::getpid()) + "_" + name);
    // Process ids are reused, so a folder left by an aborted run could otherwise supply a stale
    // bitmap.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

HevKrWString Wide(const std::filesystem::path& p) { return HevKrWString(p.string().c_str()); }

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian, without a bounds check. The top byte is widened to unsigned first: as a
    // promoted int, a value of 0x80 or more shifted by 24 would not fit. The bytes 36 00 00 00 in
    // hex give 54.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Reads a 24-bit bitmap and compares it byte by byte with the image.
void ExpectBitmapHolds(const std::filesystem::path& file, const HevKrDspTexture& image) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int width = image.GetWidth();
    const int rows = image.GetDimension() == 2 ? image.GetHeight() : 1;
    // Bitmap lines are padded to a multiple of four bytes. A grid image 510 pixels wide has 1530
    // colour bytes per line and a stride of 1532.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    // 54 is the 14-byte file header plus the 40-byte info header. This has to be fatal, because
    // everything below indexes b without checking.
    ASSERT_EQ(54 + stride * rows, b.size());
    EXPECT_EQ('B', b[0]);
    EXPECT_EQ('M', b[1]);
    EXPECT_EQ(b.size(), U32(b, 2));
    EXPECT_EQ(54u, U32(b, 10));
    EXPECT_EQ(40u, U32(b, 14));
    EXPECT_EQ(static_cast<std::uint32_t>(width), U32(b, 18));
    // A positive height means that the lines run from bottom to top, which the row loop below
    // depends on.
    EXPECT_EQ(static_cast<std::uint32_t>(rows), U32(b, 22));
    EXPECT_EQ(1u, U16(b, 26));
    EXPECT_EQ(24u, U16(b, 28));
    EXPECT_EQ(0u, U32(b, 30));
    for (int row = 0; row < rows; ++row) {
        const std::size_t line = 54 + stride * row;  // first image row is the bottom line
        for (int c = 0; c < width; ++c) {
            const std::uint8_t* px = image.GetData() + 4 * (static_cast<std::size_t>(row) * width + c);
            // The file stores blue, green, red and the image red, green, blue, hence the crossed
            // indices. Alpha has no place in a 24-bit file and is carried by the texture
            // description instead.
            ASSERT_EQ(px[2], b[line + 3 * c]) << row << "," << c;
            ASSERT_EQ(px[1], b[line + 3 * c + 1]);
            ASSERT_EQ(px[0], b[line + 3 * c + 2]);
        }
        for (std::size_t pad = 3 * width; pad < stride; ++pad) {
            ASSERT_EQ(0, b[line + pad]);
        }
    }
}

TEST(HighlightTextureFile, WritesTheBitmapAndDescribesIt) {
    const auto dir = FreshFolder("write");
    // One writer serves both passes, so the second image has to replace the first under the same
    // file name.
    HevKrUpdateRHNTexture update(Wide(dir));
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        HevKrComputeHighlightsTexture settings;
        settings.grid = grid;
        settings.materialMix = 30.0;
        settings.smoothProfile = !grid;
        settings.plusRed = !grid;
        if (!grid) {
            settings.smoothProfile = false;
            settings.SetMaxTextureSize(1001);  // odd width: rows carry padding
        }
        TexturePtr image = Make(settings);
        ASSERT_TRUE(image);
        std::unique_ptr<ON_Texture> out;
        ASSERT_TRUE(update.Update(out, image.Get(), grid));
        ASSERT_TRUE(out);
        EXPECT_FALSE(image->IsChanged());
        const auto file = dir / "HighlightsTexture.bmp";
        const std::string fullPath = out->m_image_file_reference.FullPath().ToUtf8();
        EXPECT_EQ(std::string::npos, fullPath.find('\\'));
        // Compares the files themselves, not the spelling of the paths, so a temporary folder
        // reached through a symbolic link does not matter.
        EXPECT_TRUE(std::filesystem::equivalent(file, std::filesystem::path(fullPath)));
        EXPECT_TRUE(out->m_bOn);
        EXPECT_TRUE(out->IsValid());
        EXPECT_EQ(ON_Texture::TYPE::bitmap_texture, out->m_type);
        EXPECT_EQ(ON_Texture::MODE::modulate_texture, out->m_mode);
        // Grids are sampled with the nearest pixel and stripe rows are interpolated. The third
        // argument of Update makes the choice.
        const ON_Texture::FILTER filter = grid ? ON_Texture::FILTER::nearest_filter : ON_Texture::FILTER::linear_filter;
        EXPECT_EQ(filter, out->m_minfilter);
        EXPECT_EQ(filter, out->m_magfilter);
        // The alpha byte for a mix of 30, scaled to 0 to 1.
        EXPECT_DOUBLE_EQ(178.0 / 255.0, out->m_blend_constant_A);
        ExpectBitmapHolds(file, *image);
    }
    std::filesystem::remove_all(dir);
}

TEST(HighlightTextureFile, AnUnchangedImageIsWrittenOnce) {
    const auto dir = FreshFolder("once");
    const auto file = dir / "HighlightsTexture.bmp";
    HevKrUpdateRHNTexture update(Wide(dir));
    HevKrComputeHighlightsTexture settings;
    settings.SetMaxTextureSize(300);
    TexturePtr image = Make(settings);
    std::unique_ptr<ON_Texture> out;
    ASSERT_TRUE(update.Update(out, image.Get(), false));
    ASSERT_TRUE(out);
    // Deleting the file turns it into a probe: if it reappears, the writer has written again.
    ASSERT_TRUE(std::filesystem::remove(file));
    // Neither the changed flag nor the missing file may cause a second write of an image this
    // writer has already saved. Update then returns true with an empty description, meaning there
    // is nothing new to apply, and still clears the flag.
    image->SetChanged(true);
    ASSERT_TRUE(update.Update(out, image.Get(), false));
    EXPECT_FALSE(out);
    EXPECT_FALSE(std::filesystem::exists(file)) << "written a second time";
    EXPECT_FALSE(image->IsChanged());

    // A recomputed image is a new one and replaces the file.
    ASSERT_TRUE(settings.Compute(image));
    ASSERT_TRUE(update.Update(out, image.Get(), false));
    EXPECT_TRUE(out);
    ExpectBitmapHolds(file, *image);

    // No image counts as success too, and the description left from the previous call must be
    // cleared.
    ASSERT_TRUE(update.Update(out, nullptr, false));
    EXPECT_FALSE(out);
    std::filesystem::remove_all(dir);
}

TEST(HighlightTextureFile, AFailedWriteIsReportedAndRetried) {
    const auto dir = FreshFolder("fail");
    // The folder is not created yet and the writer does not create it, which makes the first write
    // fail.
    const auto missing = dir / "not-yet";
    HevKrUpdateRHNTexture update(Wide(missing));
    HevKrComputeHighlightsTexture settings;
    settings.SetMaxTextureSize(300);
    TexturePtr image = Make(settings);
    std::unique_ptr<ON_Texture> out;
    EXPECT_FALSE(update.Update(out, image.Get(), false));
    EXPECT_FALSE(out) << "no description of a file that was not written";
    EXPECT_FALSE(update.GetLastError().empty());
    // The flag has to survive the failure. Together with the retry below, it shows that a failed
    // image is not remembered as written.
    EXPECT_TRUE(image->IsChanged());

    std::filesystem::create_directories(missing);
    ASSERT_TRUE(update.Update(out, image.Get(), false));
    ASSERT_TRUE(out);
    // A successful call clears the message of the earlier failure, so callers can rely on it
    // describing the last attempt.
    EXPECT_TRUE(update.GetLastError().empty());
    ExpectBitmapHolds(missing / "HighlightsTexture.bmp", *image);

    // An invalid image leaves the previous file whole and returns nothing.
    TexturePtr broken = TexturePtr::Adopt(new HevKrDspTexture());
    EXPECT_FALSE(update.Update(out, broken.Get(), false));
    EXPECT_FALSE(out);
    ExpectBitmapHolds(missing / "HighlightsTexture.bmp", *image);

    // Braces are needed: with parentheses this line would declare a function instead of an object.
    HevKrUpdateRHNTexture noFolder{HevKrWString()};
    EXPECT_FALSE(noFolder.Update(out, image.Get(), false));
    std::filesystem::remove_all(dir);
}

}  // namespace

// ---------------------------------------------------------------- mirrored wrap

namespace {

// What a display with mirrored repeat samples for a coordinate: the texture
// position in [0, 1] (written from the wrap rule, not from the mapping).
double HighlightMirrorSample(double s) {
    // floor rounds downwards for negative values as well, so the fraction stays in 0 to 1: -0.25
    // splits into -1 and 0.75.
    const double whole = std::floor(s);
    const double part = s - whole;
    // Odd tiles run backwards: 1.25 samples 0.75, and -0.25 samples 0.25. The test is against 0,
    // not 1, because -1 % 2 is -1 in C++.
    return (static_cast<long long>(whole) % 2 != 0) ? 1.0 - part : part;
}

void HighlightUnitNormal(double theta, double phi, float n[3]) {
    // theta is the angle from the z axis and phi the turn around it, so with a light along z the
    // value of theta alone decides the coordinate.
    n[0] = static_cast<float>(std::sin(theta) * std::cos(phi));
    n[1] = static_cast<float>(std::sin(theta) * std::sin(phi));
    n[2] = static_cast<float>(std::cos(theta));
}

}  // namespace

// Unfolded, every coordinate shows through the mirror the folded value of
// the same normal, in each lighting the fold concerns.
TEST(HighlightMapping, MirroredCoordinatesShowTheFoldedValue) {
    for (const bool grid : {false, true}) {
        for (const bool angle : {false, true}) {
            SCOPED_TRACE(std::string(grid ? "grid" : "one direction") + (angle ? ", angle" : ", cosine"));
            HevKrComputeHighlightsMapping folded;
            ASSERT_TRUE(folded.SetLightDirection(Krx3DVector(0.3, -0.5, 0.8)));
            folded.grid = grid;
            folded.angleDistribution = angle;
            folded.firstAxis = Krx3DDirection(0.6, 0.8, 0.0);
            folded.secondAxis = Krx3DDirection(0.0, 0.0, 1.0);
            // A full copy, so the wrap flag is the one setting in which the two mappings differ.
            HevKrComputeHighlightsMapping mirrored = folded;
            mirrored.mirroredWrap = true;
            std::vector<float> normals;
            // 37 steps of 5 degrees from pole to pole times 24 steps of 15 degrees around give 888
            // normals, on both sides of each fold.
            for (int i = 0; i <= 36; ++i) {
                for (int j = 0; j < 24; ++j) {
                    float n[3];
                    HighlightUnitNormal(kHighlightTexturePi * i / 36.0, 2.0 * kHighlightTexturePi * j / 24.0, n);
                    normals.insert(normals.end(), n, n + 3);
                }
            }
            const int count = static_cast<int>(normals.size() / 3);
            std::vector<float> a(2 * static_cast<std::size_t>(count)), b(a.size());
            ASSERT_TRUE(folded.Compute(count, normals.data(), count, normals.data(), a.data()));
            ASSERT_TRUE(mirrored.Compute(count, normals.data(), count, normals.data(), b.data()));
            for (std::size_t k = 0; k < a.size(); ++k) {
                // The unfolded value b may leave 0 to 1 and is brought back by the mirror. The
                // folded value a is compared as it is.
                ASSERT_NEAR(HighlightMirrorSample(b[k]), a[k], 2e-6) << "coordinate " << k;
            }
        }
    }
}

// Along an edge whose two normals lie on either side of the line where the
// normal turns perpendicular to the light, the display interpolates the
// vertices' coordinates. Mirrored, the interpolated value matches the value
// of the surface's own normal along the edge to second order; folded
// coordinates lose the fold and miss by the edge's first-order turn.
TEST(HighlightMapping, AnEdgeAcrossTheFoldInterpolatesThroughIt) {
    for (const bool angle : {false, true}) {
        SCOPED_TRACE(angle ? "angle" : "cosine");
        HevKrComputeHighlightsMapping folded;
        ASSERT_TRUE(folded.SetLightDirection(Krx3DVector(0.0, 0.0, 1.0)));
        folded.angleDistribution = angle;
        HevKrComputeHighlightsMapping mirrored = folded;
        mirrored.mirroredWrap = true;
        // The normal turns from 80 to 100 degrees off the light (the fold
        // at 90), an edge of a fine mesh turning 20 degrees at most.
        const double from = 80.0 * kHighlightTexturePi / 180.0, to = 100.0 * kHighlightTexturePi / 180.0;
        // Two normals, three floats each. Passed with two vertices they yield two pairs, so the
        // first coordinates of the ends are at index 0 and 2 of the results.
        float ends[6];
        HighlightUnitNormal(from, 0.4, ends);
        HighlightUnitNormal(to, 0.4, ends + 3);
        float fa[4], ma[4];
        ASSERT_TRUE(folded.Compute(2, ends, 2, ends, fa));
        ASSERT_TRUE(mirrored.Compute(2, ends, 2, ends, ma));
        double worstFolded = 0.0, worstMirrored = 0.0;
        // 21 samples along the edge. The middle one, k = 10, falls on the fold at 90 degrees,
        // where the folded coordinates are furthest off.
        for (int k = 0; k <= 20; ++k) {
            const double t = k / 20.0;
            float n[3];
            HighlightUnitNormal(from + t * (to - from), 0.4, n);
            // The true value: the folded coordinate of the normal itself.
            float truth[2];
            ASSERT_TRUE(folded.Compute(1, n, 1, n, truth));
            const double shownFolded = (1 - t) * fa[0] + t * fa[2];
            // Interpolates first and mirrors afterwards, in the order a display does it. Mirroring
            // the end values before interpolating would bring the folded error back.
            const double shownMirrored = HighlightMirrorSample((1 - t) * ma[0] + t * ma[2]);
            worstFolded = std::max(worstFolded, std::fabs(shownFolded - truth[0]));
            worstMirrored = std::max(worstMirrored, std::fabs(shownMirrored - truth[0]));
        }
        // A stripe at density 50 is 0.02 wide.
        EXPECT_LT(worstMirrored, 0.002);
        // With angles both folded ends are 80 / 90 = 0.889, so the whole edge shows 0.889 where
        // the true value at the fold is 1, a miss of 0.111. With cosines both ends are 0.174 and
        // the true value is 0. This bound proves that the chosen edge really exposes the
        // difference.
        EXPECT_GT(worstFolded, 0.1);
    }
}
