// Run under xvfb-run with Mesa's software renderer (CTest label gl).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/document/rhinoSdk.h"
#include "zorhost/views/ViewPanel.h"
#include "testing/OrvaneGoldenImage.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

TEST(GlViews, AnXServerGivesOpenGlViews)
{
    ASSERT_TRUE(zorhost::OpenGlAvailable()) << "no OpenGL 2.1 context: is this running under xvfb-run?";
    zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p(800, 600);
    ASSERT_TRUE(p.panel.UsesOpenGl());
    for (int i = 0; i < 4; ++i) {
        auto* gl = qobject_cast<zorhost::GlViewWidget*>(p.panel.ViewWidget(i));
        ASSERT_NE(gl, nullptr);
        const QImage image = p.panel.GrabView(i);
        EXPECT_TRUE(gl->GlError().isEmpty()) << gl->GlError().toStdString();
        ASSERT_EQ(image.size(), gl->size());
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(160, 160, 160)) << i;
        // The share of pixels unlike the background is bounded on both sides: a blank frame falls
        // under 0.003, and a view flooded with colour goes over 0.2.
        const double ink = zorhost_test::ShareUnlike(image, QColor(160, 160, 160));
        EXPECT_GT(ink, 0.003) << i;
        EXPECT_LT(ink, 0.2) << i;
    }
}

TEST(GlViews, TextureSizeIsTheContextsOwn)
{
    zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p(400, 300);
    p.panel.GrabView(0);
    // Asked independently of the views, in a context of our own.
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    QOffscreenSurface surface;
    // The surface takes its format from the created context, because Qt needs the two to be
    // compatible for makeCurrent to succeed.
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    GLint size = 0;
    // glGetIntegerv answers for the current context, so the query has to stand between makeCurrent
    // and doneCurrent. Should it write nothing, size stays 0 and the check against 1024 fails.
    context.functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    context.doneCurrent();
    EXPECT_GE(size, 1024);
    EXPECT_EQ(p.panel.MaxTextureSize(), size);
    EXPECT_EQ(zorhost_test::Engine().MaxTextureSize(), size);
}

TEST(GlViews, DemoEdgesAndIsocurvesAppearWhereTheyProject)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p(800, 600);
    zorhost_test::ExpectDemoTopView(p.panel.GrabView(1), zorhost_test::ViewOf(doc, 1)->ActiveViewport().VP(), "GL Top");
}

TEST(GlViews, ShadedMeshShowsItsLitMaterialAndTheDepthBufferHidesFarSurfaces)
{
    // The scene comes before the panel: its constructor makes the document, registers the conduit
    // that draws the coloured squares and sets the Top view to shaded. It has to stay alive until
    // the grab, since the conduit draws during the frame.
    zorhost_test::ShadedScene scene;
    zorhost_test::Panel p(800, 600);
    scene.Expect(p.panel.GrabView(1), "GL");
}

TEST(GlViews, TextsAndLinesKeepTheirScreenSizeAndPattern)
{
    zorhost_test::StrokeScene scene;
    zorhost_test::Panel p(800, 600);
    const QImage image = p.panel.GrabView(2);
    scene.Expect(image, zorhost_test::ViewOf(*RhinoApp().ActiveDoc(), 2)->ActiveViewport().VP(), "GL");
}

TEST(GlViews, ClippingPlanesCutWhatLiesBeyondThem)
{
    zorhost_test::ClippingScene scene;
    zorhost_test::Panel p(800, 600);
    // Expect takes a function and not a picture because it grabs twice, once with the clipping
    // plane on and once after switching it off.
    scene.Expect([&] { return p.panel.GrabView(1); }, "GL");
}

TEST(GlViews, GlAndRasterReplaysDrawTheSameLines)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    QImage gl, raster;
    {
        // Each panel has a block of its own, so the OpenGL one is destroyed before the raster one
        // is made. A panel's end also takes away the view backend, which two panels alive together
        // would have to share.
        zorhost_test::Panel p(800, 600, zorhost::ViewRendering::opengl);
        gl = p.panel.GrabView(0);
    }
    {
        zorhost_test::Panel p(800, 600, zorhost::ViewRendering::raster);
        raster = p.panel.GrabView(0);
    }
    (void)doc;
    ASSERT_EQ(gl.size(), raster.size());
    // Every inked pixel of one has ink of the other within two pixels (the
    // view's name aside, whose glyphs are rasterised differently).
    const QColor bg(160, 160, 160);
    // Compared both ways round: one direction alone would pass when the second picture holds extra
    // lines that the first lacks.
    for (const auto& pair : {std::make_pair(&gl, &raster), std::make_pair(&raster, &gl)}) {
        long long ink = 0, matched = 0;
        for (int y = 24; y < pair.first->height(); ++y)
            for (int x = 0; x < pair.first->width(); ++x) {
                if (!zorhost_test::InkNear(*pair.first, x, y, 0, bg)) continue;
                ++ink;
                matched += zorhost_test::InkNear(*pair.second, x, y, 2, bg);
            }
        // Stops two nearly blank pictures from agreeing, and keeps the division below away from
        // zero.
        ASSERT_GT(ink, 500);
        EXPECT_GT(static_cast<double>(matched) / ink, 0.97);
    }
}

// The golden picture: the demo in a 1024 x 768 view area. A failure writes
// the actual picture and the difference into ORVANE_GOLDEN_OUT (or the
// temporary folder). Goldens are written only by hand: with
// ORVANE_WRITE_GOLDEN=1 the actual picture replaces the golden.
TEST(GlViews, DemoMatchesTheGoldenPicture)
{
    zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p(1024, 768);
    ASSERT_TRUE(p.panel.UsesOpenGl());
    const QImage actual = p.panel.GrabViews();
    ASSERT_EQ(actual.size(), QSize(1024, 768));
    const QString golden_path = QStringLiteral(ORVANE_GOLDEN_DIR "/demo_views.png");
    // An unset or non-numeric variable reads as 0. After a golden is written the comparison still
    // runs, now against the file just saved.
    if (qEnvironmentVariableIntValue("ORVANE_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(actual.save(golden_path));
        std::printf("golden written to %s\n", golden_path.toUtf8().constData());
    }
    const std::string mismatch = orvane_golden::CheckAgainstGolden(actual, golden_path, "demo_views");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace

namespace {

// A 2 x 2 bitmap file in memory, 32 bits, rows bottom-up: top row red,
// green; bottom row blue, white.
std::vector<std::uint8_t> CheckerBmp()
{
    // Each pixel is blue, green, red, alpha, so 255, 0, 0, 255 is opaque blue and 0, 0, 255, 255
    // opaque red.
    const std::vector<std::uint8_t> bgra = {255, 0, 0,   255, 255, 255, 255, 255,  // bottom: blue, white
                                            0,   0, 255, 255, 0,   255, 0,   255}; // top: red, green
    return zorhost_test::Bmp32(2, 2, bgra);
}

TEST(GlViews, TexturesFollowTheMeshsCoordinates)
{
    CRhinoDoc& doc = *zh::App::NewDocument();
    CRhinoDib dib;
    const std::vector<std::uint8_t> bmp = CheckerBmp();
    ASSERT_TRUE(dib.ReadFromMemory(bmp.data(), bmp.size()));
    ON_Mesh mesh = zorhost_test::SquareMesh(-10, -10, 10, 10, 0);
    // One pair per vertex, in the order SquareMesh sets them: (0, 0) goes to the corner (-10, -10)
    // and (1, 1) to (10, 10). Each of the four texels thus covers a 10 x 10 quarter of the square.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& t : uv) mesh.m_T.Append(ON_2fPoint(t[0], t[1]));
    CDisplayPipelineMaterial white;
    white.m_FrontMaterial.m_diffuse = ON_Color(255, 255, 255);
    white.m_BackMaterial.m_diffuse = ON_Color(255, 255, 255);
    // The callback captures the mesh, the material and the bitmap by reference. They are declared
    // earlier and so outlive the conduit, which may call it whenever a frame is drawn.
    zorhost_test::FunctionConduit conduit(CRhinoDisplayConduit::SC_POSTDRAWOBJECTS,
                                          [&](CRhinoDisplayPipeline& pl, unsigned int) {
                                              pl.DrawShadedMesh(mesh, &white, &dib);
                                          });
    CRhinoView* top = zorhost_test::ViewOf(doc, 1);
    top->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
    zorhost_test::Panel p(800, 600);
    const QImage image = p.panel.GrabView(1);
    const ON_Viewport& vp = top->ActiveViewport().VP();
    // The probes sit at the texels' centres, where blending between neighbours leaves a texel's
    // colour unchanged. For example (-5, -5) has texture coordinates (0.25, 0.25), the middle of
    // the bottom-left texel, which is blue; a picture read upside down would show red there.
    const struct {
        double x, y;
        QColor colour;
    } texels[] = {{-5, -5, QColor(0, 0, 255)}, {5, -5, QColor(255, 255, 255)}, {-5, 5, QColor(255, 0, 0)},
                  {5, 5, QColor(0, 255, 0)}};
    for (const auto& t : texels) {
        const QPointF at = zorhost_test::Pixel(vp, image, ON_3dPoint(t.x, t.y, 0));
        const QColor c = image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
        EXPECT_NEAR(c.red(), t.colour.red(), 3) << t.x << ", " << t.y;
        EXPECT_NEAR(c.green(), t.colour.green(), 3) << t.x << ", " << t.y;
        EXPECT_NEAR(c.blue(), t.colour.blue(), 3) << t.x << ", " << t.y;
    }
}

TEST(GlViews, DepthBiasLiftsEdgesOverSurfacesAndSinksOthersBehind)
{
    CRhinoDoc& doc = *zh::App::NewDocument();
    ASSERT_NE(doc.AddMeshObject(zorhost_test::SquareMesh(-10, -10, 10, 10, 0)), nullptr);
    zorhost_test::FunctionConduit conduit(
        CRhinoDisplayConduit::SC_POSTDRAWOBJECTS, [](CRhinoDisplayPipeline& pl, unsigned int) {
            // Both lines lie in the plane of the square, so by depth alone they would tie with it.
            // The positive mode has to bring the red line in front, the negative one has to put
            // the green line behind.
            pl.SetDepthMode(7);
            pl.DrawLine(ON_3dPoint(-8, 3, 0), ON_3dPoint(8, 3, 0), ON_Color(255, 0, 0), 3);
            pl.SetDepthMode(-3);
            pl.DrawLine(ON_3dPoint(-8, -3, 0), ON_3dPoint(8, -3, 0), ON_Color(0, 255, 0), 3);
            // The mode stays in force for later drawing calls, so it goes back to 0 before the
            // callback ends.
            pl.SetDepthMode(0);
        });
    // A perspective look, so that depths vary across the surface.
    CRhinoView* persp = zorhost_test::ViewOf(doc, 0);
    persp->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
    zorhost_test::Panel p(800, 600);
    const QImage image = p.panel.GrabView(0);
    const ON_Viewport& vp = persp->ActiveViewport().VP();
    const QPointF front = zorhost_test::Pixel(vp, image, ON_3dPoint(0, 3, 0));
    EXPECT_EQ(image.pixelColor(static_cast<int>(front.x()), static_cast<int>(front.y())), QColor(255, 0, 0));
    const QPointF behind = zorhost_test::Pixel(vp, image, ON_3dPoint(0, -3, 0));
    const QColor hidden = image.pixelColor(static_cast<int>(behind.x()), static_cast<int>(behind.y()));
    EXPECT_NE(hidden, QColor(0, 255, 0));
    EXPECT_EQ(hidden.red(), hidden.green());  // the grey surface
}

// Up to eight coloured lights with specular highlights: the shader lights a
// flat square as the CPU formula does.
TEST(GlViews, LightsOfACustomModeShadeAsTheCpuFormula)
{
    CRhinoDoc& doc = *zh::App::NewDocument();
    ASSERT_NE(doc.AddMeshObject(zorhost_test::SquareMesh(-10, -10, 10, 10, 0)), nullptr);
    DisplayAttrsMgrListDesc* mode = CRhinoDisplayAttrsMgr::AppendNewEntry();
    ASSERT_NE(mode, nullptr);
    CDisplayPipelineAttributes& a = *mode->m_pAttrs;
    a.m_bShadeSurface = true;
    a.m_bShowIsocurves = false;
    a.m_nLightingScheme = CDisplayPipelineAttributes::lighting_custom;
    a.m_AmbientColor = ON_Color(30, 30, 30);
    a.RemoveAllLights();
    const ON_Color colours[8] = {{90, 0, 0},  {0, 70, 0},   {0, 0, 80},   {40, 40, 0},
                                 {0, 30, 30}, {25, 0, 25},  {20, 20, 20}, {10, 60, 10}};
    for (int i = 0; i < 8; ++i) {
        ON_Light l;
        l.SetStyle(ON_Light::world_directional_light);
        // The lights fan out around the vertical in steps of 0.8 radians; the last stands at 5.6,
        // short of a full turn, so no two share a direction. With 0.6 sideways to 1 down, each
        // meets the square at about 31 degrees from its normal, and all of them light its upper
        // side.
        l.SetDirection(ON_3dVector(std::cos(i * 0.8) * 0.6, std::sin(i * 0.8) * 0.6, -1.0));
        l.SetDiffuse(colours[i]);
        l.SetSpecular(ON_Color(12, 12, 12));
        EXPECT_TRUE(a.AddLight(l));
    }
    a.m_pMaterial->m_FrontMaterial.m_diffuse = ON_Color(250, 220, 200);
    a.m_pMaterial->m_FrontMaterial.m_ambient = ON_Color(100, 100, 100);
    a.m_pMaterial->m_FrontMaterial.m_specular = ON_Color(255, 255, 255);
    a.m_pMaterial->m_FrontMaterial.m_shine = 20.0;
    ASSERT_TRUE(CRhinoDisplayAttrsMgr::UpdateAttributes(*mode));
    CRhinoView* top = zorhost_test::ViewOf(doc, 1);
    top->ActiveViewport().SetDisplayModeId(a.Id());
    zorhost_test::Panel p(800, 600);
    const QImage image = p.panel.GrabView(1);
    const ON_Viewport& vp = top->ActiveViewport().VP();
    const zorhost::FrameBatches frame = zorhost::BuildFrameBatches({}, a, vp, {});
    ASSERT_EQ(frame.lights.size(), 8u);
    // The formula is worked out at the origin while the pixel is read at (3, 2). The two can be
    // compared because directional lights strike a flat square alike at every point, and the
    // normal and the view direction are the same +z for both.
    const ON_Color expected = zorhost::ShadeColor(frame, *a.m_pMaterial, false, ON_3dVector(0, 0, 1),
                                                  ON_3dVector(0, 0, 1), ON_3dPoint(0, 0, 0));
    // Far from black and from white: every light counts.
    EXPECT_GT(expected.Red() + expected.Green() + expected.Blue(), 150);
    // A channel clamped at 255 would look the same with a light missing.
    EXPECT_LT(expected.Red(), 255);
    const QPointF at = zorhost_test::Pixel(vp, image, ON_3dPoint(3, 2, 0));
    const QColor got = image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
    EXPECT_NEAR(got.red(), expected.Red(), 2);
    EXPECT_NEAR(got.green(), expected.Green(), 2);
    EXPECT_NEAR(got.blue(), expected.Blue(), 2);
}

}  // namespace

namespace {

// The golden rule itself: noise within the tolerance passes, a real change
// of a small part of the picture does not.
TEST(GlViews, GoldenRuleTellsNoiseFromChange)
{
    const QImage golden(QStringLiteral(ORVANE_GOLDEN_DIR "/demo_views.png"));
    ASSERT_FALSE(golden.isNull());
    QImage noisy = golden.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            // 7 and 97 have no common factor, so each run of 97 pixels in a row holds exactly one
            // that changes. That is about 1.03 % of the picture, more than the 0.5 % that may fall
            // outside the tolerance, so the test holds only if a step of 12 counts as noise.
            if ((x * 7 + y * 13) % 97 != 0) continue;  // about one pixel in a hundred
            const QColor c = noisy.pixelColor(x, y);
            // Clamped, because QColor does not accept components outside 0 to 255.
            noisy.setPixelColor(x, y, QColor(std::min(255, c.red() + 12), c.green(), std::max(0, c.blue() - 12)));
        }
    const orvane_golden::ImageDifference small = orvane_golden::CompareImages(noisy, golden);
    EXPECT_TRUE(small.PassesRule());
    EXPECT_GE(small.shareWithin, 0.995);
    EXPECT_LE(small.mean, 1.0);
    QImage changed = golden.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&changed);
    painter.fillRect(QRect(100, 100, 80, 60), QColor(255, 255, 0));  // 0.6 % of the pixels
    painter.end();
    const orvane_golden::ImageDifference big = orvane_golden::CompareImages(changed, golden);
    // 4800 of 1024 x 768 pixels is 0.61 %, just past the 0.5 % limit, so a patch this small
    // already has to fail the rule.
    EXPECT_LT(big.shareWithin, 0.995);
    EXPECT_FALSE(big.PassesRule());
}

}  // namespace
