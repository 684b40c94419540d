#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>

#include "platform/host/document/rhinoSdk.h"
#include "zorhost/views/ViewPanel.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

TEST(RasterViews, OffscreenPanelShowsTheDemo)
{
    zorhost_test::EnsureApplication();
    zorhost_test::OpenDemoDocument();
    zorhost::ViewPanel panel;
    panel.resize(800, 600);
    panel.show();
    QApplication::processEvents();
    EXPECT_FALSE(panel.UsesOpenGl());
    for (int i = 0; i < 4; ++i) {
        const QImage image = panel.GrabView(i);
        ASSERT_FALSE(image.isNull());
        image.save(QStringLiteral("/tmp/zview_raster_%1.png").arg(i));
    }
}

}  // namespace
