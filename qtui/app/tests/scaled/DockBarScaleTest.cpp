// The dock bar on a screen of device pixel ratio 2 (the program runs with
// QT_SCALE_FACTOR=2): client sizes arrive in device pixels and the hosted
// widget takes them in its own, truncated.
#include <QApplication>

#include <gtest/gtest.h>

#include "qtui/app/HevKrDockbarViewOptions.h"

TEST(DockBarScale, DevicePixelsAreHalvedAndTruncated) {
    int argc = 1;
    char name[] = "qtui_app_scaled_tests";
    char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CRhinoUiDockBar* made = RhinoUiDockBarManager().CreateRhinoDockBar(
        RUNTIME_CLASS(HevKrDockbarViewOptions), ON_UuidFromString("11111111-2222-3333-4444-555555555555"), true,
        0xE81D, 0xF000, nullptr, 0x1434);
    auto* bar = dynamic_cast<HevKrDockbarViewOptions*>(made);
    ASSERT_NE(bar, nullptr);
    ASSERT_DOUBLE_EQ(bar->hostedWidget()->devicePixelRatioF(), 2.0)
        << "run with QT_SCALE_FACTOR=2: " << qgetenv("QT_SCALE_FACTOR").constData() << " app " << app.devicePixelRatio();
    struct Row {
        int width, height, expectWidth, expectHeight;
    };
    for (const Row& row : {Row{301, 600, 150, 300}, Row{1001, 1201, 500, 600}, Row{600, 800, 300, 400}}) {
        bar->hostedWidget()->move(7, 9);
        RhinoUiDockBarManager().ReportClientSize(HevKrDockbarViewOptions::ID(), row.width, row.height);
        EXPECT_EQ(bar->hostedWidget()->size(), QSize(row.expectWidth, row.expectHeight)) << row.width;
        EXPECT_EQ(bar->hostedWidget()->pos(), QPoint(0, 0));
        EXPECT_EQ(bar->ClientWidth(), row.width);
    }
    RhinoUiDockBarManager().DestroyAll();
}
