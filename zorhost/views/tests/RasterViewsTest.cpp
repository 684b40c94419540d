/*
 * Checks the views as drawn without OpenGL, on Qt's offscreen platform. The tests open a document
 * or a scene, put a panel of four views over it, and then grab pictures or send the widgets mouse,
 * wheel and key events and read the document's cameras back. Panel and document work on the same
 * viewports, so a camera moved by an event is seen through the document, and one set there is seen
 * in the next grab. While a panel lives it provides the view backend, so redraw requests reach its
 * widgets; after its end they are merely recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QTest>

#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_view_backend.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "zorhost/views/RasterReplay.h"
#include "zorhost/views/ViewPanel.h"
#include "zorhost/views/tests/support/ViewTestSupport.h"

namespace {

TEST(RasterViews, OffscreenMakesRasterViewsThatAreNeverBlack)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p;
    EXPECT_FALSE(p.panel.UsesOpenGl());
    for (int i = 0; i < 4; ++i) {
        const QImage image = p.panel.GrabView(i);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), p.panel.ViewWidget(i)->size());
        // The wireframe mode's grey background, with the model drawn over some of it.
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(160, 160, 160)) << i;
        const double ink = zorhost_test::ShareUnlike(image, QColor(160, 160, 160));
        EXPECT_GT(ink, 0.003) << i;
        EXPECT_LT(ink, 0.2) << i;
    }
    // Indexes just outside 0 to 3 are answered and not treated as errors: a null widget for 4, a
    // null picture for -1.
    EXPECT_EQ(p.panel.ViewWidget(4), nullptr);
    EXPECT_TRUE(p.panel.GrabView(-1).isNull());
}

TEST(RasterViews, DemoEdgesAndIsocurvesAppearWhereTheyProject)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p;
    const QImage top = p.panel.GrabView(1);
    zorhost_test::ExpectDemoTopView(top, zorhost_test::ViewOf(doc, 1)->ActiveViewport().VP(), "raster Top");
    // In the perspective view: the curve's middle and the wall's top corner.
    const QImage persp = p.panel.GrabView(0);
    const ON_Viewport& vp = zorhost_test::ViewOf(doc, 0)->ActiveViewport().VP();
    const QColor bg(160, 160, 160);
    const CRhinoObject* curve = nullptr;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->Attributes().Name() == ON_wString(u"Curve")) curve = o;
    }
    ASSERT_NE(curve, nullptr);
    const ON_Curve* c = ON_Curve::Cast(curve->Geometry());
    // The middle of the curve's parameter range, which lies on the curve but need not be halfway
    // along its length.
    const QPointF mid = zorhost_test::Pixel(vp, persp, c->PointAt(c->Domain().ParameterAt(0.5)));
    EXPECT_TRUE(zorhost_test::InkNear(persp, mid.x(), mid.y(), 2, bg));
    using L = orvane_demo::DemoLayout;
    const QPointF corner = zorhost_test::Pixel(vp, persp, ON_3dPoint(L::kLength, 0, L::kHeight));
    EXPECT_TRUE(zorhost_test::InkNear(persp, corner.x(), corner.y(), 2, bg));
}

TEST(RasterViews, EachViewRecordsItsFrameThroughTheConduits)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    int calls_in_foreground = 0;
    zorhost_test::FunctionConduit conduit(CRhinoDisplayConduit::SC_DRAWFOREGROUND,
                                          [&](CRhinoDisplayPipeline&, unsigned int) { ++calls_in_foreground; });
    zorhost_test::Panel p;
    for (int i = 0; i < 4; ++i) p.panel.GrabView(i);
    // At least four and not exactly four, because a widget may paint more often than it is
    // grabbed.
    EXPECT_GE(calls_in_foreground, 4);
    const std::vector<const CRhinoObject*>& objects = p.panel.Controller(1).LastObjects();
    // Equal counts together with every document object being found mean that the view listed the
    // document's objects and no others; their order is left open.
    EXPECT_EQ(objects.size(), doc.ObjectTable().size());
    for (const CRhinoObject* o : doc.ObjectTable())
        EXPECT_NE(std::find(objects.begin(), objects.end(), o), objects.end());
    // The view was sized to its widget: port and client area.
    RECT rect;
    zorhost_test::ViewOf(doc, 1)->GetClientRect(&rect);
    EXPECT_EQ(rect.right, p.panel.ViewWidget(1)->width());
    EXPECT_EQ(rect.bottom, p.panel.ViewWidget(1)->height());
}

TEST(RasterViews, RedrawRequestsRepaintTheViewsWhileThePanelLives)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    {
        zorhost_test::Panel p;
        EXPECT_NE(zh::GetViewBackend(), nullptr);
        // Paint events left over from opening the panel are worked off first, so they are not
        // counted as an answer to the redraw request.
        QApplication::processEvents();
        const int before = p.panel.Controller(2).Frames();
        // Redraw just asks; the new frame comes when the event loop runs, hence the processEvents
        // before the count is read.
        doc.Redraw();
        QApplication::processEvents();
        EXPECT_GT(p.panel.Controller(2).Frames(), before);
        // Texture size: raster views answer the headless value.
        EXPECT_EQ(zorhost_test::Engine().MaxTextureSize(), 8192);
    }
    EXPECT_EQ(zh::GetViewBackend(), nullptr);
    doc.Redraw();  // no panel: recorded only
    // With no backend to take them the requests stay recorded in the application, so they are
    // cleared here and not left to later tests.
    zh::App::ClearRedrawRequests();
}

TEST(RasterViews, ShadedMeshShowsItsLitMaterialAndNearSurfacesHideFarOnes)
{
    zorhost_test::ShadedScene scene;
    zorhost_test::Panel p;
    scene.Expect(p.panel.GrabView(1), "raster");
}

TEST(RasterViews, ClippingPlanesCutWhatLiesBeyondThem)
{
    zorhost_test::ClippingScene scene;
    zorhost_test::Panel p;
    scene.Expect([&] { return p.panel.GrabView(1); }, "raster");
}

TEST(RasterViews, TextsAndLinesKeepTheirScreenSizeAndPattern)
{
    zorhost_test::StrokeScene scene;
    zorhost_test::Panel p;
    const QImage image = p.panel.GrabView(2);
    scene.Expect(image, zorhost_test::ViewOf(*RhinoApp().ActiveDoc(), 2)->ActiveViewport().VP(), "raster");
}

TEST(RasterViews, MouseAndWheelMoveTheCamera)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p;
    // Wheel forward in the Top view narrows its frustum.
    CRhinoView* top = zorhost_test::ViewOf(doc, 1);
    double l0, r0;
    top->ActiveViewport().VP().GetFrustum(&l0, &r0, nullptr, nullptr);
    QWidget* w = p.panel.ViewWidget(1);
    // An angle delta of 120 is one notch of an ordinary wheel. The frustum must shrink to 1 / 1.2
    // of its width, about 0.833.
    QWheelEvent wheel(QPointF(50, 50), QPointF(w->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    double l1, r1;
    top->ActiveViewport().VP().GetFrustum(&l1, &r1, nullptr, nullptr);
    EXPECT_NEAR((r1 - l1) / (r0 - l0), 1.0 / 1.2, 1e-9);
    // Right-drag in the perspective view orbits, Shift+right-drag pans.
    CRhinoView* persp = zorhost_test::ViewOf(doc, 0);
    QWidget* pw = p.panel.ViewWidget(0);
    const ON_3dVector dir0 = persp->ActiveViewport().VP().CameraDirection();
    // The press gives the drag its starting point; the move after it is then 40 pixels to the
    // right.
    QTest::mousePress(pw, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 100), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(pw, &move);
    const ON_3dVector dir1 = persp->ActiveViewport().VP().CameraDirection();
    // Both directions are brought to unit length first, so a mere change of length does not count
    // as a turn. The difference of 0.1 stands for an angle of about 5.7 degrees.
    EXPECT_GT((dir1 * (1.0 / dir1.Length()) - dir0 * (1.0 / dir0.Length())).Length(), 0.1);
    const ON_3dPoint loc1 = persp->ActiveViewport().VP().CameraLocation();
    // Still the same drag, with Shift now held: 10 pixels right and 10 down from the last
    // position. The camera must move while its direction stays.
    QMouseEvent pan(QEvent::MouseMove, QPointF(150, 110), Qt::NoButton, Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(pw, &pan);
    const ON_Viewport& after = persp->ActiveViewport().VP();
    EXPECT_GT(after.CameraLocation().DistanceTo(loc1), 0.0);
    EXPECT_NEAR((after.CameraDirection() * (1.0 / after.CameraDirection().Length()) -
                 dir1 * (1.0 / dir1.Length())).Length(), 0.0, 1e-12);
    // A left click makes the view active.
    QTest::mouseClick(p.panel.ViewWidget(3), Qt::LeftButton);
    EXPECT_EQ(doc.ActiveView(), zorhost_test::ViewOf(doc, 3));
}

TEST(RasterViews, HomeFramesTheModel)
{
    CRhinoDoc& doc = zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p;
    CRhinoView* front = zorhost_test::ViewOf(doc, 2);
    ON_Viewport far_away = front->ActiveViewport().VP();
    // The Front view looks along y, so a shift of 500 in x and z slides the model sideways out of
    // the picture.
    far_away.SetCameraLocation(far_away.CameraLocation() + ON_3dVector(500, 0, 500));
    front->ActiveViewport().SetVP(far_away);
    QTest::keyClick(p.panel.ViewWidget(2), Qt::Key_Home);
    const QImage image = p.panel.GrabView(2);
    const ON_BoundingBox box = doc.TightBoundingBox();
    ON_3dPoint corners[8];
    box.GetCorners(corners);
    for (const ON_3dPoint& c : corners) {
        const QPointF at = zorhost_test::Pixel(front->ActiveViewport().VP(), image, c);
        EXPECT_GE(at.x(), 0.0);
        EXPECT_LE(at.x(), image.width());
        EXPECT_GE(at.y(), 0.0);
        EXPECT_LE(at.y(), image.height());
    }
    // The corners above are pure projection; the ink shows that the model was really painted.
    EXPECT_GT(zorhost_test::ShareUnlike(image, QColor(160, 160, 160)), 0.003);
}

TEST(RasterViews, ViewsFollowANewActiveDocument)
{
    zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p;
    EXPECT_GT(zorhost_test::ShareUnlike(p.panel.GrabView(1), QColor(160, 160, 160)), 0.003);
    zh::App::NewDocument();  // empty
    const QImage empty = p.panel.GrabView(1);
    // Only the view's name remains on the background.
    EXPECT_LT(zorhost_test::ShareUnlike(empty, QColor(160, 160, 160)), 0.002);
    EXPECT_FALSE(zorhost_test::InkNear(empty, empty.width() / 2.0, empty.height() / 2.0, 20, QColor(160, 160, 160)));
}

}  // namespace

namespace {

TEST(RasterViews, ViewAreaForTheMainWindowGrabsItsFourViewsInPlace)
{
    zorhost_test::OpenDemoDocument();
    QWidget window;
    QWidget* area = zorhost::CreateViewArea(&window);
    // Also what makes the static_cast further down valid.
    ASSERT_NE(qobject_cast<zorhost::ViewPanel*>(area), nullptr);
    // The window has no layout and so does not size its children; both get the same size by hand.
    area->resize(640, 480);
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    const QImage all = zorhost::GrabViewArea(area);
    ASSERT_EQ(all.size(), QSize(640, 480));
    auto* panel = static_cast<zorhost::ViewPanel*>(area);
    for (int i = 0; i < 4; ++i) {
        const QRect g = panel->ViewWidget(i)->geometry();
        const QImage view = panel->GrabView(i);
        // The view's own pixels sit at its place in the area's picture.
        EXPECT_EQ(all.copy(g), view.convertToFormat(all.format())) << i;
    }
    EXPECT_TRUE(zorhost::GrabViewArea(nullptr).isNull());
}

}  // namespace

// A floating tool window over a view's top-left corner (a workbench's side
// bar) does not cover the view's name: the name moves right, past it; and
// is drawn there.
TEST(RasterViews, AViewsNameMovesClearOfAToolWindowOverIt)
{
    zorhost_test::OpenDemoDocument();
    zorhost_test::Panel p;
    QWidget* front = p.panel.ViewWidget(2);
    ASSERT_NE(front, nullptr);
    const QRect alone = zorhost::ViewLabelRect(*front, QStringLiteral("Front"));
    EXPECT_EQ(alone.left(), 6);
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    bar.setGeometry(QRect(front->mapToGlobal(QPoint(-20, -30)), QSize(60, 200)));
    bar.show();
    QApplication::processEvents();
    // In the view's coordinates the bar spans x -20 to 39 and y -30 to 169, so it lies over the
    // name's usual place at x 6. To be clear of it on the right, the name has to start at 40 or
    // later.
    const QRect cover(front->mapFromGlobal(bar.frameGeometry().topLeft()), bar.frameGeometry().size());
    const QRect moved = zorhost::ViewLabelRect(*front, QStringLiteral("Front"));
    EXPECT_FALSE(moved.intersects(cover));
    EXPECT_GT(moved.left(), cover.right());
    EXPECT_EQ(moved.top(), alone.top());
    // The name's ink is where the rectangle says, none where it was.
    const QImage shot = p.panel.GrabView(2);
    EXPECT_GT(zorhost_test::ShareUnlike(shot.copy(moved), QColor(160, 160, 160)), 0.05);
    bar.hide();
    QApplication::processEvents();
    // The place is worked out afresh from the windows now showing, so with the bar hidden the name
    // returns.
    EXPECT_EQ(zorhost::ViewLabelRect(*front, QStringLiteral("Front")).left(), 6);
}
