/*
 * Gives the view tests their documents, probes and scenes, so that OpenGL and raster pictures are
 * held to the same expectations. A world point goes through Pixel to a place in a grabbed picture,
 * and InkNear or a direct colour read then says what was drawn there. The scenes open a document
 * and set up what is to be drawn in their constructors, so they come before the grab, and their
 * Expect judges the result. Conduits owned by a scene draw while the scene lives. Failures inside
 * the helpers are recorded and the test goes on.
 */
#include "zorhost/views/tests/support/ViewTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QPointF>
#include <gtest/gtest.h>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_viewport.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "zorhost/views/RasterReplay.h"

namespace zorhost_test {

// The tests count on this order in a new document: 0 is the perspective view, 1 Top and 2 Front. i
// must name an existing view. The array holds pointers, so the view outlives it.
CRhinoView* ViewOf(CRhinoDoc& doc, int i)
{
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    return views[i];
}

CRhinoDoc& OpenDemoDocument()
{
    CRhinoDoc* doc = zh::App::NewDocument();
    std::string error;
    EXPECT_TRUE(orvane_demo::BuildDemoDocument(*doc, &error)) << error;
    return *doc;
}

// Looks at the square of 2r + 1 pixels a side around the rounded point and returns at the first
// pixel with one channel further from the background than the tolerance. With r 2 that is 25
// pixels. A channel exactly at the tolerance is still background.
bool InkNear(const QImage& image, double x, double y, int r, const QColor& background, int tolerance)
{
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    for (int j = cy - r; j <= cy + r; ++j)
        for (int i = cx - r; i <= cx + r; ++i) {
            // Places outside the picture are skipped, so a point that projects off the image
            // counts as no ink and not as an error.
            if (i < 0 || j < 0 || i >= image.width() || j >= image.height()) continue;
            const QColor c = image.pixelColor(i, j);
            if (std::abs(c.red() - background.red()) > tolerance || std::abs(c.green() - background.green()) > tolerance ||
                std::abs(c.blue() - background.blue()) > tolerance) {
                return true;
            }
        }
    return false;
}

double ShareUnlike(const QImage& image, const QColor& color, int tolerance)
{
    // A null picture has no pixels to divide by. The answer 0 makes the tests' lower limits fail,
    // as they should for a missing frame.
    if (image.isNull()) return 0.0;
    long long unlike = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const QColor c = image.pixelColor(i, j);
            if (std::abs(c.red() - color.red()) > tolerance || std::abs(c.green() - color.green()) > tolerance ||
                std::abs(c.blue() - color.blue()) > tolerance) {
                ++unlike;
            }
        }
    return static_cast<double>(unlike) / (static_cast<double>(image.width()) * image.height());
}

}  // namespace zorhost_test


namespace zorhost_test {

// bgra has to hold exactly 4 * width * height bytes with the bottom row first, which is what a
// positive height means in a bitmap header. Rows of 32-bit pixels end on a four-byte boundary by
// themselves, so no padding is added.
std::vector<std::uint8_t> Bmp32(int width, int height, const std::vector<std::uint8_t>& bgra)
{
    std::vector<std::uint8_t> b;
    const auto u16 = [&](unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
    const auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
    const unsigned bytes = static_cast<unsigned>(4 * width * height);
    b.push_back('B');
    b.push_back('M');
    u32(14 + 40 + bytes);
    u32(0);
    u32(14 + 40);
    u32(40);
    u32(static_cast<unsigned>(width));
    u32(static_cast<unsigned>(height));
    u16(1);
    u16(32);
    u32(0);
    u32(bytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    b.insert(b.end(), bgra.begin(), bgra.end());
    return b;
}

ON_Mesh SquareMesh(double x0, double y0, double x1, double y1, double height)
{
    ON_Mesh m;
    // Counter-clockwise seen from above when x0 < x1 and y0 < y1, so the face points to +z. The
    // texture test appends its coordinates in this same order, so a change here would turn its
    // picture as well.
    m.SetVertex(0, ON_3dPoint(x0, y0, height));
    m.SetVertex(1, ON_3dPoint(x1, y0, height));
    m.SetVertex(2, ON_3dPoint(x1, y1, height));
    m.SetVertex(3, ON_3dPoint(x0, y1, height));
    m.SetQuad(0, 0, 1, 2, 3);
    return m;
}

QPointF Pixel(const ON_Viewport& vp, const QImage& image, const ON_3dPoint& p)
{
    double x = 0.0, y = 0.0;
    // The image's size serves as the port, so image must be a picture of the very view vp belongs
    // to.
    EXPECT_TRUE(zorhost::ProjectToPixel(vp, image.width(), image.height(), p, x, y));
    return QPointF(x, y);
}

void ExpectDemoTopView(const QImage& image, const ON_Viewport& vp, const char* what)
{
    using L = orvane_demo::DemoLayout;
    const QColor background = image.pixelColor(image.width() - 3, image.height() - 3);
    struct Probe {
        ON_3dPoint at;
        bool ink;
        const char* name;
    };
    const double px = L::kPatchX0, ps = L::kPatchSize;
    const Probe probes[] = {
        {{L::kLength * 0.25, 0.0, 0.0}, true, "the L's edge on the x axis"},
        {{L::kLength, L::kDepth * 0.25, 0.0}, true, "the floor's far edge"},
        {{L::kLength * 0.25, L::kDepth, 0.0}, true, "the floor's back edge"},
        {{L::kLength * 0.25, L::kDepth * 0.25, 0.0}, false, "inside a floor quarter"},
        {{L::kLength * 0.75, L::kDepth * 0.75, 0.0}, false, "inside another floor quarter"},
        {{px, ps * 0.25, 0.0}, true, "the patch's left edge"},
        {{px + ps * 0.5, ps * 0.2, 0.0}, true, "the patch's middle isocurve along y"},
        {{px + ps * 0.2, ps * 0.5, 0.0}, true, "the patch's middle isocurve along x"},
        {{px + ps * 0.25, ps * 0.25, 0.0}, false, "inside a patch quarter"},
        {{0.0, L::kCurveY, 0.0}, true, "the curve's start"},
        {{60.0, L::kCurveY, 0.0}, true, "the curve's end"},
        {{L::kPointX, L::kPointY, L::kPointZ}, true, "the point"},
    };
    for (const Probe& p : probes) {
        const QPointF at = Pixel(vp, image, p.at);
        // Ink may be up to two pixels off its computed place, while an empty place needs a clear
        // block of 7 x 7 pixels.
        EXPECT_EQ(InkNear(image, at.x(), at.y(), p.ink ? 2 : 3, background), p.ink)
            << what << ": " << p.name << " at pixel " << at.x() << ", " << at.y();
    }
}

}  // namespace zorhost_test

namespace zorhost_test {

namespace {
CRhinoView* ViewAt(CRhinoDoc& doc, int i)
{
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    return views[i];
}

const ON_3dPoint kFar[4] = {{-20, -5, 0}, {-10, -5, 0}, {-10, 5, 0}, {-20, 5, 0}};
const ON_3dPoint kNear[4] = {{-17, -2, 5}, {-13, -2, 5}, {-13, 2, 5}, {-17, 2, 5}};
}  // namespace

ShadedScene::ShadedScene() : m_doc(zh::App::NewDocument())
{
    m_conduit = std::make_unique<FunctionConduit>(
        CRhinoDisplayConduit::SC_POSTDRAWOBJECTS, [](CRhinoDisplayPipeline& pl, unsigned int) {
            pl.DrawPolygon(kFar, 4, ON_Color(255, 0, 0), true);
            pl.DrawPolygon(kNear, 4, ON_Color(0, 0, 255), true);
            ON_3dPoint f2[4], n2[4];
            for (int k = 0; k < 4; ++k) {
                f2[k] = kFar[k] + ON_3dVector(0, 15, 0);
                n2[k] = kNear[k] + ON_3dVector(0, 15, 0);
            }
            // The second pair, 15 units along y, is drawn in the opposite order, near before far.
            // Without a depth test the red square would cover the blue one here, while the first
            // pair would come out right by order alone.
            pl.DrawPolygon(n2, 4, ON_Color(0, 0, 255), true);
            pl.DrawPolygon(f2, 4, ON_Color(255, 0, 0), true);
        });
    EXPECT_NE(m_doc->AddMeshObject(SquareMesh(0, -5, 10, 5, 0)), nullptr);
    ViewAt(*m_doc, 1)->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
}

void ShadedScene::Expect(const QImage& image, const char* what) const
{
    const ON_Viewport& vp = ViewAt(*m_doc, 1)->ActiveViewport().VP();
    const QPointF centre = Pixel(vp, image, ON_3dPoint(5, 0, 0));
    const QColor lit = image.pixelColor(static_cast<int>(centre.x()), static_cast<int>(centre.y()));
    EXPECT_NEAR(lit.red(), 200, 2) << what;
    EXPECT_NEAR(lit.green(), 200, 2) << what;
    EXPECT_NEAR(lit.blue(), 200, 2) << what;
    for (double y : {0.0, 15.0}) {
        const QPointF n = Pixel(vp, image, ON_3dPoint(-15, y, 5));
        EXPECT_EQ(image.pixelColor(static_cast<int>(n.x()), static_cast<int>(n.y())), QColor(0, 0, 255))
            << what << " near square at y " << y;
        // x -19 is on the far square, which runs from -20 to -10, but clear of the near one from
        // -17 to -13.
        const QPointF f = Pixel(vp, image, ON_3dPoint(-19, y, 0));
        EXPECT_EQ(image.pixelColor(static_cast<int>(f.x()), static_cast<int>(f.y())), QColor(255, 0, 0))
            << what << " far square at y " << y;
    }
}

StrokeScene::StrokeScene()
{
    zh::App::NewDocument();
    m_conduit = std::make_unique<FunctionConduit>(
        CRhinoDisplayConduit::SC_DRAWFOREGROUND, [](CRhinoDisplayPipeline& pl, unsigned int) {
            pl.Draw2dText(ON_wString(u"Orvane"), ON_Color(0, 0, 0), ON_2dPoint(100, 100), false, 20);
            pl.Draw2dLine(ON_2dPoint(20, 200), ON_2dPoint(300, 200), ON_Color(255, 0, 0), 5.0f);
            // Half of the pattern's 32 bits are set, so about half of the 280 pixels should be
            // blue, which is the 140 expected later.
            pl.Draw2dLine(ON_2dPoint(20, 240), ON_2dPoint(300, 240), ON_Color(0, 0, 255), 1.0f, 0x0000FFFFu);
            pl.DrawPoint(ON_3dPoint(0, 0, 0), 11, 0, ON_Color(0, 0, 0));
            pl.DrawPoint(ON_3dPoint(10, 0, 0), 11, 1, ON_Color(0, 0, 0));
        });
}

void StrokeScene::Expect(const QImage& image, const ON_Viewport& vp, const char* what) const
{
    // Both points ink their middle; only the square one its corners.
    for (int k = 0; k < 2; ++k) {
        const QPointF c = Pixel(vp, image, ON_3dPoint(10.0 * k, 0, 0));
        const int x = static_cast<int>(std::floor(c.x())), y = static_cast<int>(std::floor(c.y()));
        EXPECT_EQ(image.pixelColor(x, y), QColor(0, 0, 0)) << what << " point " << k;
        int corners = 0;
        // A point of size 11 reaches 5.5 from its middle. The offset (4, 4) is 5.66 away, just
        // outside a disc of that radius but inside the square.
        for (int dx : {-4, 4})
            for (int dy : {-4, 4}) corners += image.pixelColor(x + dx, y + dy) == QColor(0, 0, 0);
        EXPECT_EQ(corners, k == 0 ? 4 : 0) << what << " point " << k;
    }
    const QColor bg(160, 160, 160);
    // Text in the 20-pixel font just above and right of its point, nothing below it.
    EXPECT_TRUE(InkNear(image, 110, 92, 8, bg)) << what;
    EXPECT_FALSE(InkNear(image, 110, 130, 6, bg)) << what;
    // The five-pixel line: red across five rows.
    int red_rows = 0;
    for (int y = 190; y < 210; ++y) red_rows += image.pixelColor(150, y) == QColor(255, 0, 0);
    EXPECT_EQ(red_rows, 5) << what;
    // The dashed line: alternating runs of blue and background along it.
    int changes = 0;
    int blue_pixels = 0;
    bool last = image.pixelColor(20, 240) == QColor(0, 0, 255);
    for (int x = 21; x < 300; ++x) {
        const bool blue = image.pixelColor(x, 240) == QColor(0, 0, 255);
        changes += blue != last;
        blue_pixels += blue;
        last = blue;
    }
    EXPECT_GE(changes, 10) << what;
    EXPECT_NEAR(blue_pixels, 140, 30) << what;  // half of the length is on
}

}  // namespace zorhost_test

namespace zorhost_test {

ClippingScene::ClippingScene() : m_doc(&OpenDemoDocument())
{
    ON_ClippingPlaneInfo cut;
    // The plane x = 35 has to fall between the probed spot on the L and the patch, because Expect
    // wants one kept and the other cut.
    cut.m_plane_equation = ON_PlaneEquation(1, 0, 0, -35);
    cut.m_bEnabled = true;
    ViewAt(*m_doc, 1)->ActiveViewport().ClippingPlanes().Append(cut);
}

// Switches the scene's plane off halfway and leaves it off, so a second call on the same scene
// would find the patch uncut and fail.
void ClippingScene::Expect(const std::function<QImage()>& grab, const char* what)
{
    using L = orvane_demo::DemoLayout;
    const QColor bg(160, 160, 160);
    CRhinoView* top = ViewAt(*m_doc, 1);
    const QImage image = grab();
    const ON_Viewport& vp = top->ActiveViewport().VP();
    const QPointF patch_iso = Pixel(vp, image, ON_3dPoint(L::kPatchX0 + L::kPatchSize * 0.5, L::kPatchSize * 0.2, 0));
    const QPointF patch_edge = Pixel(vp, image, ON_3dPoint(L::kPatchX0 + L::kPatchSize, L::kPatchSize * 0.5, 0));
    EXPECT_FALSE(InkNear(image, patch_iso.x(), patch_iso.y(), 2, bg)) << what;
    EXPECT_FALSE(InkNear(image, patch_edge.x(), patch_edge.y(), 2, bg)) << what;
    const QPointF l_edge = Pixel(vp, image, ON_3dPoint(L::kLength * 0.25, 0, 0));
    EXPECT_TRUE(InkNear(image, l_edge.x(), l_edge.y(), 2, bg)) << what;
    top->ActiveViewport().ClippingPlanes()[0].m_bEnabled = false;
    const QImage uncut = grab();
    // The same two places now show ink, so the plane and not a missing patch made them blank. The
    // pixels computed before still hold, as the camera has not moved.
    EXPECT_TRUE(InkNear(uncut, patch_iso.x(), patch_iso.y(), 2, bg)) << what;
    EXPECT_TRUE(InkNear(uncut, patch_edge.x(), patch_edge.y(), 2, bg)) << what;
}

}  // namespace zorhost_test
