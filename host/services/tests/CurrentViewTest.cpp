// The host side of the current view: screen boxes checked against a
// projection computed from the frustum and port alone, zoom to a box, view
// plane, alignment, cursor and the view events.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrEventsCmd.h"
#include "host/services/HevKrCurrentViewImpl.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/tests/ViewportProjection.h"
#include "platform/win/win_api.h"

namespace {

// Gives each test a new document, its active view and a newly made shared service. Expected
// projects through the fixture's view while the service is asked separately, so a test that
// changes the active view must update the member too.
class CurrentView : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        view = RhinoApp().ActiveView();
        ASSERT_NE(view, nullptr);
        impl = HevKrCurrentViewImpl::GetShared(true);
    }
    // Drops the shared instance so the next test does not inherit it; the fixture's own pointer
    // lasts until the fixture is destroyed.
    void TearDown() override { HevKrCurrentViewImpl::ReleaseShared(); }
    // The screen extent of the box's corners by the independent projection.
    void Expected(const Krx3DBox& box, double& x0, double& y0, double& x1, double& y1) const {
        double lo[3], hi[3];
        box.GetCorners(lo, hi);
        // Starting with an inverted, huge extent lets the first corner set all four limits.
        x0 = y0 = 1e300;
        x1 = y1 = -1e300;
        for (int c = 0; c < 8; ++c) {
            const ON_3dPoint p((c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]);
            // Projects with the viewport as it is at the time of the call, so the same box gives
            // different results before and after a zoom.
            const auto s = viewport_projection::Project(view->ActiveViewport().VP(), p);
            x0 = std::min(x0, s.x);
            y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x);
            y1 = std::max(y1, s.y);
        }
    }
    CRhinoView* view = nullptr;
    std::shared_ptr<HevKrCurrentViewImpl> impl;
};

// Runs once in the view that is active after SetUp and once in a parallel view, since the two
// kinds of projection take different arithmetic.
TEST_F(CurrentView, ScreenBoxMatchesAnIndependentProjection) {
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        if (v == 1) {
            ON_SimpleArray<CRhinoView*> views;
            RhinoApp().ActiveDoc()->GetViewList(views);
            RhinoApp().ActiveDoc()->SetActiveView(views[1]);  // a parallel view
            // Read again because Expected would otherwise still project through the first view.
            view = RhinoApp().ActiveView();
        }
        const Krx3DBox box(-3, 4, -2, 5, -1, 1.5);
        Krx2DPoint min, max;
        impl->GetScreenBox(box, min, max);
        double x0, y0, x1, y1;
        Expected(box, x0, y0, x1, y1);
        EXPECT_NEAR(min[0], x0, 1e-6);
        EXPECT_NEAR(min[1], y0, 1e-6);
        EXPECT_NEAR(max[0], x1, 1e-6);
        EXPECT_NEAR(max[1], y1, 1e-6);
        // A box of one point gives min equal to max.
        const Krx3DBox point(1, 1, 2, 2, 0.5, 0.5);
        impl->GetScreenBox(point, min, max);
        // Compared exactly: all eight corners are the same point and give the same result.
        EXPECT_EQ(min[0], max[0]);
        EXPECT_EQ(min[1], max[1]);
        // World to screen and back along the same screen point.
        Krx2DPoint s;
        impl->WorldToScreen(Krx3DPoint(1, 2, 0.5), s);
        Krx3DPoint w;
        // A screen point carries no depth, so w need not be (1, 2, 0.5) again. Only its projection
        // has to land on the same pixel position.
        impl->ScreenToWorld(s, w);
        Krx2DPoint again;
        impl->WorldToScreen(w, again);
        EXPECT_NEAR(again[0], s[0], 1e-6);
        EXPECT_NEAR(again[1], s[1], 1e-6);
    }
}

TEST_F(CurrentView, ZoomToBoxFillsThePortWithTheGrownBox) {
    const Krx3DBox box(0, 6, 0, 8, 0, 0);  // diagonal 10: grown by 1 all round
    const Krx3DBox grown(-1, 7, -1, 9, -1, 1);
    double b0, c0, b1, c1;
    // Taken before the zoom, because the old pixel size of the box gives the magnification used in
    // the tolerances below.
    Expected(grown, b0, c0, b1, c1);
    impl->ZoomToBox(box);
    double x0, y0, x1, y1;
    Expected(grown, x0, y0, x1, y1);
    int pl, pr, pb, pt;
    view->ActiveViewport().VP().GetScreenPort(&pl, &pr, &pb, &pt);
    // The rectangle was rounded to whole pixels before the zoom: half a
    // pixel then, magnified by the zoom, now.
    const double tx = 0.5 * std::abs(pr - pl) / (b1 - b0) + 1e-6;
    // If the box was 100 pixels high and the port is 600, the zoom magnifies six times and half a
    // pixel becomes 3.
    const double ty = 0.5 * std::abs(pt - pb) / (c1 - c0) + 1e-6;
    // The port's edges may come in either order, so they are sorted before comparing. Checking all
    // four edges requires the box to fill the port in both directions.
    EXPECT_NEAR(x0, std::min(pl, pr), tx);
    EXPECT_NEAR(x1, std::max(pl, pr), tx);
    EXPECT_NEAR(y0, std::min(pb, pt), ty);
    EXPECT_NEAR(y1, std::max(pb, pt), ty);
    EXPECT_FALSE(zh::App::RedrawRequests().empty());
}

TEST_F(CurrentView, ViewPlaneAndAlignment) {
    KrxMatPlane plane;
    impl->GetViewPlane(plane);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    Krx3DPoint o;
    plane.GetOrigin(o);
    double l, r, b, t, n, f;
    vp.GetFrustum(&l, &r, &b, &t, &n, &f);
    // The plane's origin is expected on the camera's axis, midway through the depth range: with
    // near 1 and far 9 it lies 5 units ahead. Dividing by the length makes the direction a unit
    // vector first.
    const ON_3dPoint expected = vp.CameraLocation() + vp.CameraDirection() / vp.CameraDirection().Length() * ((n + f) / 2);
    EXPECT_NEAR(o[0], expected.x, 1e-9);
    EXPECT_NEAR(o[2], expected.z, 1e-9);

    // The axes are world Y and world Z, so the plane's normal, their cross product, is world +X.
    const KrxMatPlane target(Krx3DPoint(10, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    impl->AlignViewToPlane(target);
    KrxMatPlane after;
    // Read back through the getter checked above, so the alignment has to bring the middle of the
    // depth range to the target's origin as well as turn the camera.
    impl->GetViewPlane(after);
    Krx3DPoint ao;
    Krx3DVector ax, ay;
    after.GetOrigin(ao);
    after.GetXAxis(ax);
    after.GetYAxis(ay);
    EXPECT_NEAR((ao - Krx3DPoint(10, 0, 0)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((ax - Krx3DVector(0, 1, 0)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((ay - Krx3DVector(0, 0, 1)).Length(), 0.0, 1e-9);
}

TEST_F(CurrentView, CameraCursorAndScreenSize) {
    Krx3DPoint camera;
    EXPECT_TRUE(impl->GetCameraLocation(camera));  // the perspective view
    double w = 0, h = 0;
    impl->GetScreenSize(w, h);
    RECT client;
    view->GetClientRect(&client);
    EXPECT_EQ(w, client.right - client.left);
    EXPECT_EQ(h, client.bottom - client.top);
    // The client area's corner in screen coordinates. Offsetting the cursor from it shows that the
    // service reports client coordinates, wherever the window stands.
    POINT corner{0, 0};
    view->ClientToScreen(&corner);
    SetCursorPos(corner.x + 12, corner.y + 34);
    // Values the cursor cannot have here, so outputs left unwritten fail the test.
    int x = -1, y = -1;
    impl->GetCursorPosition(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

// A caller may still hold an instance after a newer one has taken its place and the shared one has
// been released. Its shared pointer keeps it alive, and both must project through the same active
// view, hence the exact comparison.
TEST_F(CurrentView, AnOlderInstanceStillWorks) {
    const std::shared_ptr<HevKrCurrentViewImpl> first = HevKrCurrentViewImpl::GetShared(false);
    const std::shared_ptr<HevKrCurrentViewImpl> second = HevKrCurrentViewImpl::GetShared(true);
    EXPECT_NE(first.get(), second.get());
    HevKrCurrentViewImpl::ReleaseShared();
    Krx2DPoint a, b;
    first->WorldToScreen(Krx3DPoint(1, 1, 1), a);
    second->WorldToScreen(Krx3DPoint(1, 1, 1), b);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
}

TEST(ViewManip, EventsReachListeners) {
    struct Listener : HevKrEventSubscriber {
        int stretched = 0, changed = 0, zoomed = 0;
        void OnStretched(HevKrUIViewStretchedEvent&, HevKrEventSender&, int) { ++stretched; }
        void OnChange(HevKrUIViewChangeEvent&, HevKrEventSender&, int) { ++changed; }
        void OnZoom(HevKrUIEndAreaZoomEvent&, HevKrEventSender&, int) { ++zoomed; }
    } listener;
    HevKrViewManipImpl manip;
    listener.Subscribe(&manip, HevKrUIViewStretchedEvent(), &Listener::OnStretched, 0);
    listener.Subscribe(&manip, HevKrUIViewChangeEvent(), &Listener::OnChange, 0);
    listener.Subscribe(&manip, HevKrUIEndAreaZoomEvent(), &Listener::OnZoom, 0);
    manip.PublishViewStretched(3);
    manip.PublishViewChange();
    manip.PublishEndAreaZoom();
    // Nothing subscribes to this one; the counts staying at 1 show that it does not arrive as one
    // of the other three events.
    manip.PublishViewerUpdate();
    EXPECT_EQ(listener.stretched, 1);
    EXPECT_EQ(listener.changed, 1);
    EXPECT_EQ(listener.zoomed, 1);
    manip.SetHighDefinition(true);
    // Set through an instance but read through the class, so the setting is shared and has to be
    // switched off again for later tests.
    EXPECT_TRUE(HevKrViewManipImpl::IsHighDefinition());
    EXPECT_EQ(HevKrViewManipImpl::GetHighDefinitionTolerance(), 0.001);
    manip.SetHighDefinition(false);
    // Locals are destroyed in reverse order, so manip goes before listener; unsubscribing here
    // happens while both still exist.
    listener.UnsubscribeAll();
}

}  // namespace
