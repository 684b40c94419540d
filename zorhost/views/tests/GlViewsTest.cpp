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

#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/document/rhinoSdk.h"
#include "zorhost/views/ViewPanel.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

CRhinoView* ViewOf(CRhinoDoc& doc, int i)
{
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    return views[i];
}

struct Panel {
    Panel(int w, int h, zorhost::ViewRendering r = zorhost::ViewRendering::automatic) : panel(nullptr, r)
    {
        panel.resize(w, h);
        panel.show();
        QApplication::processEvents();
    }
    zorhost::ViewPanel panel;
};

class Engine : public CRhinoDisplayEngine_OGL {
public:
    bool StartDrawing() override { return true; }
    bool EndDrawing() override { return true; }
};

// Pixels compared channel by channel.
struct Difference {
    double share_within = 0.0;  // of pixels whose channels all differ by at most the tolerance
    double mean = 0.0;          // mean absolute channel difference
    QImage image;               // the differences, amplified
};

Difference Compare(const QImage& a, const QImage& b, int tolerance)
{
    Difference d;
    if (a.size() != b.size()) return d;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    d.image = QImage(x.size(), QImage::Format_RGB32);
    long long within = 0;
    double sum = 0.0;
    for (int j = 0; j < x.height(); ++j) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        QRgb* o = reinterpret_cast<QRgb*>(d.image.scanLine(j));
        for (int i = 0; i < x.width(); ++i) {
            const int dr = std::abs(qRed(p[i]) - qRed(q[i]));
            const int dg = std::abs(qGreen(p[i]) - qGreen(q[i]));
            const int db = std::abs(qBlue(p[i]) - qBlue(q[i]));
            within += dr <= tolerance && dg <= tolerance && db <= tolerance;
            sum += dr + dg + db;
            o[i] = qRgb(std::min(255, dr * 4), std::min(255, dg * 4), std::min(255, db * 4));
        }
    }
    const double n = static_cast<double>(x.width()) * x.height();
    d.share_within = within / n;
    d.mean = sum / (3.0 * n);
    return d;
}

TEST(GlViews, AnXServerGivesOpenGlViews)
{
    ASSERT_TRUE(zorhost::OpenGlAvailable()) << "no OpenGL 2.1 context: is this running under xvfb-run?";
    zorhost_test::OpenDemoDocument();
    Panel p(800, 600);
    ASSERT_TRUE(p.panel.UsesOpenGl());
    for (int i = 0; i < 4; ++i) {
        auto* gl = qobject_cast<zorhost::GlViewWidget*>(p.panel.ViewWidget(i));
        ASSERT_NE(gl, nullptr);
        const QImage image = p.panel.GrabView(i);
        EXPECT_TRUE(gl->GlError().isEmpty()) << gl->GlError().toStdString();
        ASSERT_EQ(image.size(), gl->size());
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(160, 160, 160)) << i;
        const double ink = zorhost_test::ShareUnlike(image, QColor(160, 160, 160));
        EXPECT_GT(ink, 0.003) << i;
        EXPECT_LT(ink, 0.2) << i;
    }
}

TEST(GlViews, TextureSizeIsTheContextsOwn)
{
    zorhost_test::OpenDemoDocument();
    Panel p(400, 300);
    p.panel.GrabView(0);
    // Asked independently of the views, in a context of our own.
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    GLint size = 0;
    context.functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    context.doneCurrent();
    EXPECT_GE(size, 1024);
    EXPECT_EQ(p.panel.MaxTextureSize(), size);
    EXPECT_EQ(Engine().MaxTextureSize(), size);
}

TEST(GlViews, DemoEdgesAndIsocurvesAppearWhereTheyProject)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    Panel p(800, 600);
    zorhost_test::ExpectDemoTopView(p.panel.GrabView(1), ViewOf(doc, 1)->ActiveViewport().VP(), "GL Top");
}

TEST(GlViews, ShadedMeshShowsItsLitMaterialAndTheDepthBufferHidesFarSurfaces)
{
    zorhost_test::ShadedScene scene;
    Panel p(800, 600);
    scene.Expect(p.panel.GrabView(1), "GL");
}

TEST(GlViews, TextsAndLinesKeepTheirScreenSizeAndPattern)
{
    zorhost_test::StrokeScene scene;
    Panel p(800, 600);
    scene.Expect(p.panel.GrabView(2), "GL");
}

TEST(GlViews, GlAndRasterReplaysDrawTheSameLines)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    QImage gl, raster;
    {
        Panel p(800, 600, zorhost::ViewRendering::opengl);
        gl = p.panel.GrabView(0);
    }
    {
        Panel p(800, 600, zorhost::ViewRendering::raster);
        raster = p.panel.GrabView(0);
    }
    (void)doc;
    ASSERT_EQ(gl.size(), raster.size());
    // Every inked pixel of one has ink of the other within two pixels (the
    // view's name aside, whose glyphs are rasterised differently).
    const QColor bg(160, 160, 160);
    for (const auto& pair : {std::make_pair(&gl, &raster), std::make_pair(&raster, &gl)}) {
        long long ink = 0, matched = 0;
        for (int y = 24; y < pair.first->height(); ++y)
            for (int x = 0; x < pair.first->width(); ++x) {
                if (!zorhost_test::InkNear(*pair.first, x, y, 0, bg)) continue;
                ++ink;
                matched += zorhost_test::InkNear(*pair.second, x, y, 2, bg);
            }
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
    Panel p(1024, 768);
    ASSERT_TRUE(p.panel.UsesOpenGl());
    const QImage actual = p.panel.GrabViews();
    ASSERT_EQ(actual.size(), QSize(1024, 768));
    const QString golden_path = QStringLiteral(ORVANE_GOLDEN_DIR "/demo_views.png");
    if (qEnvironmentVariableIntValue("ORVANE_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(actual.save(golden_path));
        std::printf("golden written to %s\n", golden_path.toUtf8().constData());
    }
    const QImage golden(golden_path);
    ASSERT_FALSE(golden.isNull()) << "no golden at " << golden_path.toStdString();
    const Difference d = Compare(actual, golden, 16);
    const bool match = golden.size() == actual.size() && d.share_within >= 0.995 && d.mean <= 1.0;
    if (!match) {
        QString out = qEnvironmentVariable("ORVANE_GOLDEN_OUT", QDir::tempPath());
        QDir().mkpath(out);
        actual.save(out + QStringLiteral("/demo_views.actual.png"));
        if (!d.image.isNull()) d.image.save(out + QStringLiteral("/demo_views.diff.png"));
        ADD_FAILURE() << "the views differ from the golden: " << d.share_within * 100.0
                      << " % of the pixels within 16, mean difference " << d.mean << "; actual and difference in "
                      << out.toStdString();
    }
}

}  // namespace
