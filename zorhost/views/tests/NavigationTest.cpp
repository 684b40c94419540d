/*
 * Checks the camera arithmetic behind fitting, framing, zooming, orbiting and panning a view,
 * without a widget or a picture. The tests take copies of a new document's viewports, already
 * fitted to one port size, change a copy through a navigation function and mostly project known
 * points to pixels to see where they land. Fitting and projecting have to use the same port size,
 * or the expected pixel positions would be wrong. Refused input is covered too: for an empty port
 * or an empty box the call must return false and leave the frustum or the camera as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/document/rhinoSdk.h"
#include "zorhost/views/RasterReplay.h"
#include "zorhost/views/ViewNavigation.h"

namespace {

constexpr int kW = 400, kH = 300;

// The four standard views of a fresh document, fitted to a 400 x 300 port.
std::vector<ON_Viewport> StandardViewports()
{
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    std::vector<ON_Viewport> out;
    for (int i = 0; i < views.Count(); ++i) {
        // A copy: the tests move this camera and leave the document's own view alone.
        ON_Viewport vp = views[i]->ActiveViewport().VP();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // be used in a function that returns one.
        EXPECT_TRUE(zorhost::FitViewToPort(vp, kW, kH));
        out.push_back(vp);
    }
    return out;
}

bool Pixel(const ON_Viewport& vp, const ON_3dPoint& p, double& x, double& y)
{
    return zorhost::ProjectToPixel(vp, kW, kH, p, x, y);
}

TEST(Navigation, FitViewToPortTakesThePortsAspectAndKeepsTheHeight)
{
    for (ON_Viewport vp : StandardViewports()) {
        double l0, r0, b0, t0;
        ASSERT_TRUE(vp.GetFrustum(&l0, &r0, &b0, &t0));
        ASSERT_TRUE(zorhost::FitViewToPort(vp, 500, 100));
        double l, r, b, t;
        ASSERT_TRUE(vp.GetFrustum(&l, &r, &b, &t));
        // 500 by 100 is an aspect of 5. The width alone gives way: the height and the middle of
        // the frustum stay.
        EXPECT_NEAR((r - l) / (t - b), 5.0, 1e-12);
        EXPECT_DOUBLE_EQ(t - b, t0 - b0);
        EXPECT_NEAR(0.5 * (l + r), 0.5 * (l0 + r0), 1e-12);
        EXPECT_FALSE(zorhost::FitViewToPort(vp, 0, 100));
        double l2, r2;
        vp.GetFrustum(&l2, &r2, nullptr, nullptr);
        EXPECT_EQ(l2, l);
    }
}

TEST(Navigation, ZoomExtentsShowsEveryCornerOfTheBoxInEveryStandardView)
{
    // A box away from the origin, longer in one direction.
    ON_BoundingBox box(ON_3dPoint(100, -40, 5), ON_3dPoint(180, -30, 25));
    for (ON_Viewport vp : StandardViewports()) {
        ON_3dPoint target;
        ASSERT_TRUE(zorhost::ZoomExtents(vp, box, target));
        EXPECT_NEAR(target.DistanceTo(box.Center()), 0.0, 1e-9);
        ON_3dPoint corners[8];
        box.GetCorners(corners);
        // The limits start at the opposite ends of the port, so a corner at x -3 pulls min_x below
        // 0 and one at 405 pushes max_x above 400; either fails the checks after the loop.
        double min_x = kW, max_x = 0, min_y = kH, max_y = 0;
        for (const ON_3dPoint& c : corners) {
            double x, y;
            ASSERT_TRUE(Pixel(vp, c, x, y));
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            // Between the near and far planes too.
            ON_Xform w2c;
            ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::clip_cs, w2c));
            const ON_3dPoint clip = w2c * c;
            EXPECT_GT(clip.z, -1.0);
            EXPECT_LT(clip.z, 1.0);
        }
        EXPECT_GE(min_x, 0.0);
        EXPECT_LE(max_x, kW);
        EXPECT_GE(min_y, 0.0);
        EXPECT_LE(max_y, kH);
        // Framed, not lost in a corner: the box spans a good part of the view.
        EXPECT_GT(std::max((max_x - min_x) / kW, (max_y - min_y) / kH), 0.25);
        double cx, cy;
        ASSERT_TRUE(Pixel(vp, box.Center(), cx, cy));
        EXPECT_NEAR(cx, kW / 2.0, 1e-6);
        EXPECT_NEAR(cy, kH / 2.0, 1e-6);
    }
}

TEST(Navigation, ZoomExtentsOfAnEmptyBoxChangesNothing)
{
    ON_Viewport vp = StandardViewports()[0];
    const ON_3dPoint before = vp.CameraLocation();
    ON_3dPoint target(1, 2, 3);
    EXPECT_FALSE(zorhost::ZoomExtents(vp, ON_BoundingBox(), target));
    EXPECT_EQ(vp.CameraLocation().DistanceTo(before), 0.0);
    EXPECT_EQ(target.x, 1.0);
}

TEST(Navigation, WheelZoomScalesWhatTheTargetShows)
{
    for (ON_Viewport vp : StandardViewports()) {
        const ON_3dPoint target = zorhost::DefaultTarget(vp);
        // A point one unit beside the target along the camera's x axis.
        const ON_3dPoint beside = target + vp.CameraX();
        double x0, y0, x1, y1;
        ASSERT_TRUE(Pixel(vp, target, x0, y0));
        ASSERT_TRUE(Pixel(vp, beside, x1, y1));
        const double before = std::hypot(x1 - x0, y1 - y0);
        ASSERT_TRUE(zorhost::ZoomView(vp, target, 0.5));
        ASSERT_TRUE(Pixel(vp, target, x0, y0));
        ASSERT_TRUE(Pixel(vp, beside, x1, y1));
        // Factor 0.5 halves the stretch of the model that fits the view, so one unit beside the
        // target covers twice as many pixels.
        EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0) / before, 2.0, 1e-6);
        for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) EXPECT_FALSE(zorhost::ZoomView(vp, target, bad));
    }
}

TEST(Navigation, OrbitKeepsTheTargetInTheMiddleAndTheDistance)
{
    ON_Viewport vp = StandardViewports()[0];
    const ON_3dPoint target(3, 4, 5);
    ASSERT_TRUE(zorhost::ZoomView(vp, target, 1.0));
    // Look at the target first.
    vp.SetCameraDirection(target - vp.CameraLocation());
    const double dist = vp.CameraLocation().DistanceTo(target);
    // The moves add up: each starts from the camera the one before left, so an error that grows
    // with every orbit would show.
    const struct {
        double dx, dy;
    } moves[] = {{40, 0}, {0, 25}, {-90, 60}, {720, -10}};
    for (const auto& m : moves) {
        ASSERT_TRUE(zorhost::OrbitView(vp, target, m.dx, m.dy));
        EXPECT_NEAR(vp.CameraLocation().DistanceTo(target), dist, 1e-9 * dist);
        double x, y;
        ASSERT_TRUE(Pixel(vp, target, x, y));
        EXPECT_NEAR(x, kW / 2.0, 1e-6);
        EXPECT_NEAR(y, kH / 2.0, 1e-6);
    }
}

TEST(Navigation, PanMovesWhatIsAtTheTargetWithTheMouse)
{
    for (ON_Viewport vp : StandardViewports()) {
        ON_3dPoint target = zorhost::DefaultTarget(vp);
        // PanView shifts target along with the camera, so the starting point is kept here to
        // follow it on the screen.
        const ON_3dPoint fixed = target;
        double x0, y0;
        ASSERT_TRUE(Pixel(vp, fixed, x0, y0));
        ASSERT_TRUE(zorhost::PanView(vp, target, 30.0, -12.0));
        double x1, y1;
        ASSERT_TRUE(Pixel(vp, fixed, x1, y1));
        // The old target begins in the middle, at (200, 150), and has to end at (230, 138), having
        // gone exactly as far as the mouse.
        EXPECT_NEAR(x1 - x0, 30.0, 1e-6);
        EXPECT_NEAR(y1 - y0, -12.0, 1e-6);
        // The target moved with the camera: it is still in the middle.
        double xt, yt;
        ASSERT_TRUE(Pixel(vp, target, xt, yt));
        EXPECT_NEAR(xt, kW / 2.0, 1e-6);
        EXPECT_NEAR(yt, kH / 2.0, 1e-6);
    }
}

}  // namespace
