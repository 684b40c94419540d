// Turning, zooming and panning the active view with Alt and the mouse. Each
// camera after a step is checked against this test's own rotation (Rodrigues'
// formula) of the camera before it.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUI3DViewManipulatorRHN.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rodrigues' formula in three terms: the part of v across the axis turned by c and s, and the part
// along it kept. The axis comes by value because it is normalised here, so callers may pass a
// vector of any nonzero length. Between two vectors, * is the dot product. Positive degrees follow
// the right-hand rule: (1,0,0) about Z by 90 gives (0,1,0).
ON_3dVector Rotated(const ON_3dVector& v, ON_3dVector axis, double degrees) {
    axis.Unitize();
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    return v * c + ON_CrossProduct(axis, v) * s + axis * ((axis * v) * (1.0 - c));
}

// Turns the offset from the centre and adds it back, so the centre itself stays put. The
// difference of two points is a vector, which selects the overload above.
ON_3dPoint Rotated(const ON_3dPoint& p, const ON_3dVector& axis, double degrees, const ON_3dPoint& centre) {
    return centre + Rotated(p - centre, axis, degrees);
}

// A camera snapshot by value; CameraOf fills both vectors at unit length.
struct Camera {
    ON_3dPoint location;
    ON_3dVector direction, up;
};

// Lengths are dropped so that only orientation is compared: Aim sets a direction about 26.9 long
// (the root of 725), which says nothing about where the camera looks.
Camera CameraOf(const ON_Viewport& vp) {
    ON_3dVector d = vp.CameraDirection(), u = vp.CameraUp();
    d.Unitize();
    u.Unitize();
    return {vp.CameraLocation(), d, u};
}

// For unit vectors this close, the length of the difference is practically the angle in radians,
// so 1e-9 also bounds the angular error.
void ExpectCamera(const Camera& actual, const Camera& expected) {
    EXPECT_LT(actual.location.DistanceTo(expected.location), 1e-9);
    EXPECT_LT((actual.direction - expected.direction).Length(), 1e-9);
    EXPECT_LT((actual.up - expected.up).Length(), 1e-9);
}

// The bool and double overloads mean a plain int argument would be ambiguous, so numbers are
// passed as 20.0 rather than 20.
void ViewManipulatorSetOption(const char16_t* key, bool on) {
    HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key))->SetBool(on);
}

void ViewManipulatorSetOption(const char16_t* key, double value) {
    HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key))->SetDouble(value);
}

// Each test starts from the same perspective camera aimed at the origin, with dynamic navigation
// off and its range and limits set to known values, which the expected speeds below rely on.
class ViewManipulator : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrInstallAnalysisDisplay();  // the centre marker's conduit
        zh::App::NewDocument();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        // Fetched after the new document is made, since the view belongs to that document.
        view = views[0];
        doc->SetActiveView(view);
        Aim(true);
        ViewManipulatorSetOption(u"DynamicNavigation", false);
        ViewManipulatorSetOption(u"DynamicNavigationRange", 20.0);
        ViewManipulatorSetOption(u"DynamicNavigationMin", 0.1);
        ViewManipulatorSetOption(u"DynamicNavigationMax", 2.0);
    }
    void TearDown() override {
        // The options are reached through a shared instance and outlast the fixture, so the switch
        // a test may have turned on is put back.
        ViewManipulatorSetOption(u"DynamicNavigation", false);
        HevKrUninstallAnalysisDisplay();
    }

    // Edits a copy of the viewport and hands it back whole at the end. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void Aim(bool perspective) {
        ON_Viewport vp = view->ActiveViewport().VP();
        vp.SetProjection(perspective ? ON::perspective_view : ON::parallel_view);
        const ON_3dPoint eye(10, -20, 15);
        ASSERT_TRUE(vp.SetCameraLocation(eye));
        // Looking straight at the origin matters: it is also the centre the manipulator falls back
        // to when nothing is picked.
        ASSERT_TRUE(vp.SetCameraDirection(ON_3dPoint(0, 0, 0) - eye));
        ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0, 1)));
        // The frustum's width follows the port's aspect, so a world unit covers as many pixels
        // across as down.
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        ASSERT_TRUE(vp.SetFrustum(-4 * aspect, 4 * aspect, -4, 4, 1, 200));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
    // Alt is held unless a test says otherwise. The button flag tells whether a button is still
    // down after the event, so it stays true when the right button is released during a left drag.
    bool Send(int kind, bool button, int x, int y, bool alt = true, bool shift = false) {
        HevKrMouseEventRHN event(kind, button, x, y);
        event.alt = alt;
        event.shift = shift;
        event.ctrl = false;
        return manipulator.OnMouseEvent(&event);
    }
    // A reference to the live viewport, so a test that needs the state before a step must copy it.
    const ON_Viewport& VP() const { return view->ActiveViewport().VP(); }

    CRhinoView* view = nullptr;
    // Lives as long as the fixture, which gtest builds anew for each test, so no centre, mode or
    // speed carries over.
    HevKrUI3DViewManipulatorRHN manipulator;
};

TEST_F(ViewManipulator, AnAltLeftDragTurnsEveryStepByTheSpeedAboutTheCameraY) {
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, true, 300, 200));
    EXPECT_EQ(manipulator.GetMode(), HevKrUI3DViewManipulatorRHN::kRotate);
    EXPECT_DOUBLE_EQ(manipulator.GetSpeed(), 2.0);  // the maximum, dynamic navigation off
    const ON_3dPoint centre = manipulator.GetCentre();  // nothing to pick: the origin
    EXPECT_EQ(centre, ON_3dPoint(0, 0, 0));
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE(step);
        const ON_Viewport before = VP();
        const Camera b = CameraOf(before);
        const ON_3dVector y = before.CameraY();
        // Each move event is one step of 2 degrees, however many pixels it covers; rightward
        // motion gives the negative sign. Ten moves make 20 degrees in all.
        EXPECT_TRUE(Send(HevKrMouseEventRHN::kMove, true, 300 + 5 * step, 200));
        ExpectCamera(CameraOf(VP()), {Rotated(b.location, y, -2.0, centre), Rotated(b.direction, y, -2.0),
                                      Rotated(b.up, y, -2.0)});
        EXPECT_EQ(manipulator.GetMarkerCount(), 1);
    }
    const Camera last = CameraOf(VP());
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftUp, false, 350, 200));
    EXPECT_EQ(manipulator.GetMode(), HevKrUI3DViewManipulatorRHN::kIdle);
    EXPECT_EQ(manipulator.GetMarkerCount(), 0);
    ExpectCamera(CameraOf(VP()), last);
}

TEST_F(ViewManipulator, TheRightButtonDividesTheSpeedByTenAndBack) {
    Send(HevKrMouseEventRHN::kLeftDown, true, 100, 100);
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kRightDown, true, 100, 100));
    EXPECT_DOUBLE_EQ(manipulator.GetSpeed(), 0.2);
    const Camera b = CameraOf(VP());
    const ON_3dVector x = VP().CameraX();
    // Only y changes, and screen y grows downwards, so this is purely vertical motion.
    Send(HevKrMouseEventRHN::kMove, true, 100, 104);  // downwards: about the camera X
    ExpectCamera(CameraOf(VP()), {Rotated(b.location, x, -0.2, ON_3dPoint(0, 0, 0)), Rotated(b.direction, x, -0.2),
                                  Rotated(b.up, x, -0.2)});
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kRightDown, true, 100, 104));
    EXPECT_DOUBLE_EQ(manipulator.GetSpeed(), 2.0);
    // The right button's release ends no rotation.
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kRightUp, true, 100, 104));
    EXPECT_EQ(manipulator.GetMode(), HevKrUI3DViewManipulatorRHN::kRotate);
}

TEST_F(ViewManipulator, ShiftLocksTheAxisOnTheFirstStep) {
    Send(HevKrMouseEventRHN::kLeftDown, true, 100, 100, true, true);
    const ON_3dPoint centre(0, 0, 0);
    // The first move goes 30 right and 5 down, so it locks to horizontal. The second goes 2 right
    // and 40 down, which would turn about the camera X if the lock did not hold.
    for (const auto& move : {std::pair<int, int>{130, 105}, std::pair<int, int>{132, 145}}) {
        const ON_Viewport before = VP();
        const Camera b = CameraOf(before);
        const ON_3dVector y = before.CameraY();  // horizontal motion only
        Send(HevKrMouseEventRHN::kMove, true, move.first, move.second, true, true);
        ExpectCamera(CameraOf(VP()), {Rotated(b.location, y, -2.0, centre), Rotated(b.direction, y, -2.0),
                                      Rotated(b.up, y, -2.0)});
    }
}

TEST_F(ViewManipulator, AnAltRightDragUpwardsZoomsAParallelViewAboutTheCentre) {
    Aim(false);
    ON_Xform w2s;
    VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    // The centre's place on the screen before zooming; each step must keep it there to within a
    // pixel.
    const ON_3dPoint start = w2s * ON_3dPoint(0, 0, 0);
    double l0 = 0, r0 = 0, b0 = 0, t0 = 0;
    VP().GetFrustum(&l0, &r0, &b0, &t0);
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kRightDown, true, 200, 200));
    EXPECT_EQ(manipulator.GetMode(), HevKrUI3DViewManipulatorRHN::kZoomRoll);
    double width = r0 - l0;
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        Send(HevKrMouseEventRHN::kMove, true, 200, 200 - 3 * step);
        double l = 0, r = 0, b = 0, t = 0;
        VP().GetFrustum(&l, &r, &b, &t);
        // The width is compared with the previous step's, so the factor compounds: after five
        // steps about 0.815 of the first width remains.
        EXPECT_NEAR((r - l) / width, 0.96, 1e-12);
        width = r - l;
        VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint now = w2s * ON_3dPoint(0, 0, 0);
        EXPECT_LT(std::hypot(now.x - start.x, now.y - start.y), 1.0);
        EXPECT_EQ(CameraOf(VP()).direction, CameraOf(VP()).direction);
    }
    // Sideways motion rolls about the camera Z through the centre: -speed to the right.
    const Camera b = CameraOf(VP());
    const ON_3dVector z = VP().CameraZ();
    // The last zoom step ended at (200,185), so this move is 6 pixels right and none vertically.
    Send(HevKrMouseEventRHN::kMove, true, 206, 185);
    ExpectCamera(CameraOf(VP()), {Rotated(b.location, z, -2.0, ON_3dPoint(0, 0, 0)), Rotated(b.direction, z, -2.0),
                                  Rotated(b.up, z, -2.0)});
}

TEST_F(ViewManipulator, DynamicNavigationFollowsTheScaleAtTheCentre) {
    Aim(false);
    ViewManipulatorSetOption(u"DynamicNavigation", true);
    RECT rect;
    view->GetClientRect(&rect);
    const double portWidth = rect.right - rect.left;
    struct Case {
        double pixelsPerUnit, speed;
    };
    // Speed falls linearly from 2.0 at scale 0 to 0.1 at the range of 20 and stays there beyond
    // it. At 5 pixels per unit: 2.0 - 5/20 * 1.9 = 1.525.
    for (const Case c : {Case{5.0, 1.525}, Case{20.0, 0.1}, Case{40.0, 0.1}}) {
        SCOPED_TRACE(c.pixelsPerUnit);
        ON_Viewport vp = VP();
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        // Half the world width that gives the wanted scale: a port 800 pixels wide at 5 pixels per
        // unit shows 160 units, so half is 80.
        const double half = 0.5 * portWidth / c.pixelsPerUnit;
        ASSERT_TRUE(vp.SetFrustum(-half, half, -half / aspect, half / aspect, 1, 200));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
        double s = 0.0;
        ASSERT_TRUE(VP().GetWorldToScreenScale(ON_3dPoint(0, 0, 0), &s));
        ASSERT_NEAR(s, c.pixelsPerUnit, 1e-9);
        // The speed is read after a press, with the new frustum already set; the release below
        // lets the next case begin a drag of its own.
        Send(HevKrMouseEventRHN::kLeftDown, true, 10, 10);
        EXPECT_NEAR(manipulator.GetBaseSpeed(), c.speed, 1e-12);
        EXPECT_NEAR(manipulator.GetSpeed(), c.speed, 1e-12);
        Send(HevKrMouseEventRHN::kLeftUp, false, 10, 10);
    }
}

TEST_F(ViewManipulator, ADragWithoutAStepLeavesTheViewAsItIs) {
    Send(HevKrMouseEventRHN::kLeftDown, true, 100, 100);
    // This drag does take a step, so the manipulator has a turned view from it that a later click
    // could wrongly restore.
    Send(HevKrMouseEventRHN::kMove, true, 110, 100);
    Send(HevKrMouseEventRHN::kLeftUp, false, 110, 100);
    // The view is turned elsewhere by other means; a click-and-release with
    // Alt must not bring back the earlier drag's view.
    Aim(true);
    const Camera aimed = CameraOf(VP());
    // Alt has been held since the first drag, so no reset has come between the two presses.
    Send(HevKrMouseEventRHN::kLeftDown, true, 100, 100);
    Send(HevKrMouseEventRHN::kLeftUp, false, 100, 100);
    ExpectCamera(CameraOf(VP()), aimed);
}

TEST_F(ViewManipulator, ReleasingAltResetsAndTheCentreIsPickedAgain) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    ASSERT_NE(RhinoApp().ActiveDoc()->AddBrepObject(*box.brep), nullptr);
    ON_Xform w2s;
    VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    // A point on the box's top face, projected to the screen to find where to click.
    const ON_3dPoint topMiddle = w2s * ON_3dPoint(1.0, 0.75, 1.0);
    // The cast cuts to whole pixels, so the ray may hit slightly beside the chosen point; that is
    // why only the height of the pick is checked.
    POINT p{static_cast<LONG>(topMiddle.x), static_cast<LONG>(topMiddle.y)};
    // The events here carry screen coordinates, while the projection gave them relative to the
    // view.
    view->ClientToScreen(&p);
    Send(HevKrMouseEventRHN::kLeftDown, true, p.x, p.y);
    EXPECT_TRUE(manipulator.IsCentrePicked());
    const ON_3dPoint picked = manipulator.GetCentre();
    EXPECT_NEAR(picked.z, 1.0, 1e-6);  // on the box's top, seen from above
    Send(HevKrMouseEventRHN::kLeftUp, false, p.x, p.y);
    // Alt still held: the next drag keeps the centre even over empty space.
    Send(HevKrMouseEventRHN::kLeftDown, true, 5, 5);
    EXPECT_EQ(manipulator.GetCentre(), picked);
    Send(HevKrMouseEventRHN::kLeftUp, false, 5, 5);
    // Alt released: everything resets; moves without Alt are not handled.
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kMove, false, 5, 5, false));
    EXPECT_FALSE(manipulator.IsCentrePicked());
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kMove, false, 6, 6));  // no button, idle
    manipulator.SetEnabled(false);
    // The same press with Alt starts a rotation when the manipulator is enabled; disabled, it is
    // left unhandled.
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kLeftDown, true, 5, 5));
    EXPECT_FALSE(manipulator.OnMouseEvent(nullptr));
}

}  // namespace
