// Dense stripes on a surface seen at a grazing angle. Run under xvfb-run
// with Mesa's software renderer (CTest label gl).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_viewport.h"
#include "zorhost/views/GlReplay.h"
#include "zorhost/views/ViewPanel.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

// The highlight stripe image at density 200 under a largest texture edge of
// 8192: one row of 200 periods of 40 pixels, each half white, half black.
constexpr int kStripes = 200;
constexpr int kPeriod = 40;

std::vector<std::uint8_t> StripeBmp()
{
    const int w = kStripes * kPeriod;
    std::vector<std::uint8_t> row;
    for (int x = 0; x < w; ++x) {
        const std::uint8_t v = (x % kPeriod) < kPeriod / 2 ? 255 : 0;
        row.insert(row.end(), {v, v, v, 255});
    }
    return zorhost_test::Bmp32(w, 1, row);
}

// Mean and variance of the red channel over rows [r0, r1) and columns [c0, c1).
struct Spread {
    double mean = 0.0;
    double variance = 0.0;
};

Spread SpreadOf(const QImage& image, int r0, int r1, int c0, int c1)
{
    double s = 0.0, s2 = 0.0;
    long long n = 0;
    for (int y = r0; y < r1; ++y)
        for (int x = c0; x < c1; ++x) {
            const double v = image.pixelColor(x, y).red();
            s += v;
            s2 += v * v;
            ++n;
        }
    Spread out;
    if (n == 0) return out;
    out.mean = s / n;
    out.variance = s2 / n - out.mean * out.mean;
    return out;
}

// The frame replayed in a context of the test's own, into a framebuffer of
// the size.
QImage Replay(const zorhost::FrameBatches& frame, const ON_Viewport& vp, int w, int h, bool mip_mapped)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QOpenGLContext context;
    context.setFormat(format);
    EXPECT_TRUE(context.create());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    EXPECT_TRUE(context.makeCurrent(&surface));
    QImage image;
    {
        QOpenGLFramebufferObject fbo(w, h, QOpenGLFramebufferObject::Depth);
        EXPECT_TRUE(fbo.bind());
        zorhost::GlReplay replay(mip_mapped);
        QString error;
        EXPECT_TRUE(replay.Initialize(&error)) << error.toStdString();
        replay.Draw(frame, vp, w, h);
        replay.Release();
        image = fbo.toImage();
        fbo.release();
    }
    context.doneCurrent();
    return image;
}

// A floor z = 0 with stripes across the view (one per unit of y), seen from
// 3 above it looking almost level along +y: near the bottom of the view a
// stripe spans many pixels, toward the horizon a fraction of one. Where it
// spans less than one, the mip-mapped drawing shows the stripes' mean grey;
// the drawing from the base level alone picks texels and shows moire, with
// most of the stripes' own contrast.
TEST(GlStripes, StripesNarrowerThanAPixelFadeToTheirMeanGrey)
{
    CRhinoDoc& doc = *zh::App::NewDocument();
    CRhinoDib dib;
    const std::vector<std::uint8_t> bmp = StripeBmp();
    ASSERT_TRUE(dib.ReadFromMemory(bmp.data(), bmp.size()));
    ASSERT_EQ(dib.Width(), kStripes * kPeriod);
    const double y0 = 5.0, y1 = 400.0;
    ON_Mesh mesh = zorhost_test::SquareMesh(-200, y0, 200, y1, 0);
    // u counts the texture's width (200 stripes) per 200 units of y.
    const float u0 = static_cast<float>(y0 / kStripes), u1 = static_cast<float>(y1 / kStripes);
    const float uv[4][2] = {{u0, 0.5f}, {u0, 0.5f}, {u1, 0.5f}, {u1, 0.5f}};
    for (const auto& t : uv) mesh.m_T.Append(ON_2fPoint(t[0], t[1]));
    CDisplayPipelineMaterial white;
    white.m_FrontMaterial.m_diffuse = ON_Color(255, 255, 255);
    white.m_BackMaterial.m_diffuse = ON_Color(255, 255, 255);
    zorhost_test::FunctionConduit conduit(CRhinoDisplayConduit::SC_POSTDRAWOBJECTS,
                                          [&](CRhinoDisplayPipeline& pl, unsigned int) {
                                              pl.DrawShadedMesh(mesh, &white, &dib);
                                          });
    // Unlit, so that the pixels show the texture itself.
    DisplayAttrsMgrListDesc* mode = CRhinoDisplayAttrsMgr::AppendNewEntry();
    ASSERT_NE(mode, nullptr);
    mode->m_pAttrs->m_bShadeSurface = true;
    mode->m_pAttrs->m_bShowIsocurves = false;
    mode->m_pAttrs->m_nLightingScheme = CDisplayPipelineAttributes::lighting_none;
    ASSERT_TRUE(CRhinoDisplayAttrsMgr::UpdateAttributes(*mode));
    CRhinoView* persp = zorhost_test::ViewOf(doc, 0);
    persp->ActiveViewport().SetDisplayModeId(mode->m_pAttrs->Id());
    ON_Viewport vp = persp->ActiveViewport().VP();
    ASSERT_TRUE(vp.SetProjection(ON::perspective_view));
    ASSERT_TRUE(vp.SetCameraLocation(ON_3dPoint(0, 0, 3)));
    ASSERT_TRUE(vp.SetCameraDirection(ON_3dVector(0, 1, -0.03)));
    ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0.03, 1)));
    ASSERT_TRUE(vp.SetFrustum(-0.4, 0.4, -0.3, 0.3, 1.0, 1000.0));
    persp->ActiveViewport().SetVP(vp);

    zorhost_test::Panel p(1600, 1200);
    const QImage shown = p.panel.GrabView(0);
    const int w = shown.width(), h = shown.height();
    ASSERT_GT(w, 700);
    ASSERT_GT(h, 500);
    const ON_Viewport& drawn = persp->ActiveViewport().VP();
    const zorhost::FrameBatches frame = p.panel.Controller(0).Record(0, 0, w, h);
    const QImage trilinear = Replay(frame, drawn, w, h, true);
    const QImage base_level = Replay(frame, drawn, w, h, false);

    // The rows where one stripe spans 0.2 to 0.7 pixels, and those where it
    // spans more than 8, from the projection of the stripes' edges.
    int fine0 = h, fine1 = 0, wide0 = h, wide1 = 0;
    for (double y = 10.0; y < y1 - 1.0; y += 0.5) {
        const double a = zorhost_test::Pixel(drawn, shown, ON_3dPoint(0, y, 0)).y();
        const double b = zorhost_test::Pixel(drawn, shown, ON_3dPoint(0, y + 1.0, 0)).y();
        const double span = a - b;
        const int row = static_cast<int>(std::lround(a));
        if (row < 0 || row >= h) continue;
        if (span > 0.2 && span < 0.7) {
            fine0 = std::min(fine0, row);
            fine1 = std::max(fine1, row);
        }
        if (span > 8.0) {
            wide0 = std::min(wide0, row);
            wide1 = std::max(wide1, row);
        }
    }
    ASSERT_GT(fine1 - fine0, 20) << "the view shows too few rows of fine stripes";
    ASSERT_GT(wide1 - wide0, 50) << "the view shows too few rows of wide stripes";
    const int c0 = 40, c1 = w - 40;
    // The stripes' own spread: half 255, half 0.
    const double contrast = 255.0 * 255.0 / 4.0;
    const double bound = 0.03 * contrast;
    for (const auto& [image, what] : {std::make_pair(&shown, "view"), std::make_pair(&trilinear, "trilinear")}) {
        const Spread fine = SpreadOf(*image, fine0, fine1, c0, c1);
        const Spread wide = SpreadOf(*image, wide0, wide1, c0, c1);
        std::printf("%s: fine stripes mean %.1f variance %.1f; wide stripes variance %.1f\n", what, fine.mean,
                    fine.variance, wide.variance);
        EXPECT_LT(fine.variance, bound) << what;
        EXPECT_NEAR(fine.mean, 127.5, 12.0) << what;
        EXPECT_GT(wide.variance, 0.5 * contrast) << what << ": stripes wider than a pixel keep their contrast";
    }
    const Spread aliased = SpreadOf(base_level, fine0, fine1, c0, c1);
    std::printf("base level: fine stripes mean %.1f variance %.1f (bound %.1f)\n", aliased.mean, aliased.variance,
                bound);
    EXPECT_GT(aliased.variance, 10.0 * bound) << "the drawing without mip-maps is the moire the bound rules out";
}

}  // namespace
