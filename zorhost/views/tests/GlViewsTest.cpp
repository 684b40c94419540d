#include <gtest/gtest.h>

#include <QApplication>

#include "platform/host/document/rhinoSdk.h"
#include "zorhost/views/ViewPanel.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

TEST(GlViews, PanelUsesOpenGl)
{
    zorhost_test::OpenDemoDocument();
    zorhost::ViewPanel panel;
    panel.resize(1024, 768);
    panel.show();
    QApplication::processEvents();
    ASSERT_TRUE(panel.UsesOpenGl());
    for (int i = 0; i < 4; ++i) {
        const QImage image = panel.GrabView(i);
        ASSERT_FALSE(image.isNull());
        image.save(QStringLiteral("/tmp/zview_gl_%1.png").arg(i));
    }
    panel.GrabViews().save("/tmp/zview_gl_all.png");
}

}  // namespace
