#include "zorhost/views/tests/support/ViewTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "platform/host/document/rhinoSdk.h"
#include "testing/demo/OrvaneDemoModel.h"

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
