#include "zorhost/views/tests/support/ViewTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "platform/host/document/rhinoSdk.h"
#include "testing/demo/OrvaneDemoModel.h"
#include <QPointF>

namespace zorhost_test {

void EnsureApplication()
{
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "zorhost_views_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

CRhinoDoc& OpenDemoDocument()
{
    CRhinoDoc* doc = zh::App::NewDocument();
    std::string error;
    EXPECT_TRUE(orvane_demo::BuildDemoDocument(*doc, &error)) << error;
    return *doc;
}

bool InkNear(const QImage& image, double x, double y, int r, const QColor& background, int tolerance)
{
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    for (int j = cy - r; j <= cy + r; ++j)
        for (int i = cx - r; i <= cx + r; ++i) {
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

#include "platform/host/geometry/opennurbs_viewport.h"
#include "zorhost/views/RasterReplay.h"

namespace zorhost_test {

ON_Mesh SquareMesh(double x0, double y0, double x1, double y1, double height)
{
    ON_Mesh m;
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
        EXPECT_EQ(InkNear(image, at.x(), at.y(), p.ink ? 2 : 3, background), p.ink)
            << what << ": " << p.name << " at pixel " << at.x() << ", " << at.y();
    }
}

}  // namespace zorhost_test
