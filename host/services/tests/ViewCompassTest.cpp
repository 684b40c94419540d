// The view compass in an oblique perspective view: clicks on its arrows,
// marker body, labels and projection icon turn the view as its table says,
// Control picks the opposite part, and hovering highlights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrDspTexture.h"
#include "framework/HevKrGetGuiIcon.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DViewCompassImpl.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

// Each test starts from a new document, the same oblique camera, an icon service that records its
// requests and an active compass. Parts are named by number: 0 is +X and 1 its opposite, 2 is +Y,
// 4 and 5 are +Z and -Z, 6 and 7 the marker body and its opposite, 8 the projection icon, and -1
// means nothing was hit.
class ViewCompass : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        view = views[0];
        doc->SetActiveView(view);
        Aim();
        // Installed before the compass is created, because creation is when the icons are
        // requested. The lambda fills each byte with the icon's width, so a test can tell from one
        // pixel which size it got. It captures this, so TearDown has to clear it before the
        // fixture goes.
        HevKrSetGuiIconService([this](const std::string& resource, int w, int h, std::vector<std::uint8_t>& pixels,
                                      int& bytes) {
            requested.push_back(resource + " " + std::to_string(w) + "x" + std::to_string(h));
            bytes = 3;
            pixels.assign(static_cast<size_t>(w * h * 3), static_cast<std::uint8_t>(w));
            return true;
        });
        compass = HevKrUI3DViewCompassImpl::CreateInstance(7.0);
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        compass->SetActive(true);
    }
    // The compass, the listener and the icon service all outlive a fixture object, so each is put
    // back here or the next test would start with this one's state.
    void TearDown() override {
        HevKrUI3DViewCompassImpl::DestroyInstance();
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrSetGuiIconService({});
    }
    // Edits a copy of the viewport and writes it back with SetVP. Tests call it again after a
    // click has turned the view, so that the next click starts from the same camera.
    void Aim() {
        ON_Viewport vp = view->ActiveViewport().VP();
        vp.SetProjection(ON::perspective_view);
        const ON_3dPoint eye(30, -60, 45);
        ASSERT_TRUE(vp.SetCameraLocation(eye));
        ASSERT_TRUE(vp.SetCameraDirection(ON_3dPoint(0, 0, 0) - eye));
        ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0, 1)));
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        // The half-height is 0.4 at near distance 1, a vertical angle of about 43.6 degrees.
        // Scaling the width by the port's aspect keeps the picture undistorted.
        ASSERT_TRUE(vp.SetFrustum(-0.4 * aspect, 0.4 * aspect, -0.4, 0.4, 1, 400));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
    // The screen position of a point of the tripod (or of the marker).
    POINT ScreenOf(const ON_3dPoint& local, bool marker = false) const {
        // The compass is laid out in a parallel copy of the view even when the view is in
        // perspective, so a point must go through that same copy to land on the pixel where the
        // part is picked.
        const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(view->ActiveViewport().VP());
        const ON_Xform x = marker ? HevKrUI3DFixedViewCompassRHN::MarkerTransform(vp)
                                  : HevKrUI3DFixedViewCompassRHN::TripodTransform(vp);
        ON_Xform w2s;
        vp.GetXform(ON::world_cs, ON::screen_cs, w2s);
        // Applied right to left: from the compass's own coordinates to the world, then to client
        // pixels. Rounding moves the point by up to half a pixel on each axis, so tests aim well
        // inside a part.
        const ON_3dPoint s = w2s * (x * local);
        POINT p{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
        view->ClientToScreen(&p);
        return p;
    }
    // The offsets are client pixels with y growing downwards, so (-55, 55) lies left of and below
    // the compass's centre. The result is in screen coordinates, as Send expects.
    POINT Centre(double dx = 0, double dy = 0) const {
        double cx = 0, cy = 0;
        HevKrUI3DFixedViewCompassRHN::GetCentre(view->ActiveViewport().VP(), cx, cy);
        POINT p{static_cast<LONG>(cx + dx), static_cast<LONG>(cy + dy)};
        view->ClientToScreen(&p);
        return p;
    }
    bool Send(int kind, POINT at, bool ctrl = false) {
        HevKrMouseEventRHN event(kind, kind != HevKrMouseEventRHN::kMove, at.x, at.y);
        // All three modifiers are set here, so the outcome depends on the test's argument alone.
        event.ctrl = ctrl;
        event.alt = false;
        event.shift = false;
        return HevKrMouseEventListenerRHN::GetInstance().Dispatch(event);
    }
    // Compares unit vectors, so lengths play no part. The difference of two nearly equal unit
    // vectors is about their angle in radians, while a view turned the wrong way round would give
    // 2.
    void ExpectLookingAlong(const ON_3dVector& direction, const ON_3dVector& up) const {
        const ON_Viewport& vp = view->ActiveViewport().VP();
        ON_3dVector d = vp.CameraDirection(), u = vp.CameraUp();
        d.Unitize();
        u.Unitize();
        ON_3dVector e = direction, f = up;
        e.Unitize();
        f.Unitize();
        EXPECT_LT((d - e).Length(), 1e-9);
        EXPECT_LT((u - f).Length(), 1e-9);
    }
    // The tripod's unit of length: the arrow's tip is at 0.85 L, so a point at 0.7 L falls in its
    // head.
    double L() const { return compass->GetDrawable().GetScale(); }

    // Both pointers are borrowed: the view comes from the active document, and the compass lives
    // until DestroyInstance.
    CRhinoView* view = nullptr;
    HevKrUI3DViewCompassImpl* compass = nullptr;
    std::vector<std::string> requested;
};

TEST_F(ViewCompass, ThePlusZArrowLooksFromAboveAndWithControlFromBelow) {
    EXPECT_NEAR(L(), 27.3, 1e-12);
    const ON_3dPoint onCone(0, 0, 0.7 * L());
    // The target (the middle of the frustum's depth) stays put; the camera
    // keeps its distance from it.
    const Krx3DPoint t = HevKrUI3DScreen::TargetPoint(view->ActiveViewport().VP());
    const ON_3dPoint target(t.GetX(), t.GetY(), t.GetZ());
    // Target and distance are taken before the click, because the click moves the camera they are
    // measured from.
    const double distance = view->ActiveViewport().VP().CameraLocation().DistanceTo(target);
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, ScreenOf(onCone)));
    EXPECT_EQ(compass->GetLastClickedPart(), 4);
    // Looking along Z, the Z axis cannot serve as up, so +Y takes its place.
    ExpectLookingAlong(ON_3dVector(0, 0, -1), ON_3dVector(0, 1, 0));
    const ON_Viewport& vp = view->ActiveViewport().VP();
    EXPECT_LT(vp.CameraLocation().DistanceTo(target + ON_3dVector(0, 0, distance)), 1e-9);

    // The first click left the camera looking straight down the Z axis; aiming again restores the
    // oblique view, in which the arrow is seen from the side.
    Aim();
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, ScreenOf(onCone), true));
    // The pointer is on the same +Z arrow, part 4; Control alone turns it into part 5.
    EXPECT_EQ(compass->GetLastClickedPart(), 5);
    ExpectLookingAlong(ON_3dVector(0, 0, 1), ON_3dVector(0, 1, 0));
}

TEST_F(ViewCompass, TheMarkerBodyLooksFromMinusOneMinusOneOne) {
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, ScreenOf(ON_3dPoint(0, 0, 0), true)));
    EXPECT_EQ(compass->GetLastClickedPart(), 6);
    ExpectLookingAlong(ON_3dVector(1, 1, -1), ON_3dVector(0, 0, 1));
    const ON_3dPoint camera = view->ActiveViewport().VP().CameraLocation();
    const Krx3DPoint t = HevKrUI3DScreen::TargetPoint(view->ActiveViewport().VP());
    ON_3dVector from = camera - ON_3dPoint(t.GetX(), t.GetY(), t.GetZ());
    from.Unitize();
    ON_3dVector expected(-1, -1, 1);
    expected.Unitize();
    // The camera must stand opposite to the way it looks: a view along (1, 1, -1) puts it at (-1,
    // -1, 1) from the target.
    EXPECT_LT((from - expected).Length(), 1e-9);
    // With Control the opposite, which has no geometry of its own.
    Aim();
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, ScreenOf(ON_3dPoint(0, 0, 0), true), true));
    EXPECT_EQ(compass->GetLastClickedPart(), 7);
    ExpectLookingAlong(ON_3dVector(-1, -1, 1), ON_3dVector(0, 0, 1));
}

TEST_F(ViewCompass, TheIconTogglesParallelAndPerspectiveWithLensFifty) {
    ASSERT_TRUE(view->ActiveViewport().VP().IsPerspectiveProjection());
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, Centre(-55, 55)));
    EXPECT_EQ(compass->GetLastClickedPart(), 8);
    EXPECT_TRUE(view->ActiveViewport().VP().IsParallelProjection());
    // The box is 26 pixels wide, 13 to each side of its centre, so 12 pixels off on both axes
    // still hits. The icon is found at the same place in the parallel view.
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, Centre(-55 + 12, 55 - 12)));
    ASSERT_TRUE(view->ActiveViewport().VP().IsPerspectiveProjection());
    double lens = 0.0;
    ASSERT_TRUE(view->ActiveViewport().VP().GetCamera35mmLensLength(&lens));
    EXPECT_NEAR(lens, 50.0, 1e-9);
    // Outside the 26-pixel box nothing is hit there.
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kLeftDown, Centre(-55 + 20, 55 + 20)));
    // A miss overwrites the 8 left by the earlier clicks.
    EXPECT_EQ(compass->GetLastClickedPart(), -1);
}

TEST_F(ViewCompass, ControlOverPlusXHighlightsMinusXAndLeavingClearsIt) {
    const POINT plusX = ScreenOf(ON_3dPoint(0.7 * L(), 0, 0));
    // A move returns false even over a part, unlike a click. The hovered part is the one under the
    // pointer, 0; the highlighted one has Control applied to it, 1.
    EXPECT_FALSE(Send(HevKrMouseEventRHN::kMove, plusX, true));
    EXPECT_EQ(compass->GetHoveredPart(), 0);
    EXPECT_EQ(compass->GetConduit().GetHighlightedPart(), 1);
    // Releasing Control over it flips the highlight back.
    HevKrKeyboardEvent release(VK_CONTROL, false, false, false);
    // No mouse move is sent, so the new highlight must come from the key event and the remembered
    // hovered part.
    HevKrKeyboardEventHandler::Instance()->Dispatch(release);
    EXPECT_EQ(compass->GetConduit().GetHighlightedPart(), 0);
    // Empty space inside the box, then outside it.
    Send(HevKrMouseEventRHN::kMove, Centre(60, 60));
    EXPECT_EQ(compass->GetHoveredPart(), -1);
    EXPECT_EQ(compass->GetConduit().GetHighlightedPart(), -1);
    // Highlights +X again, so that leaving the box has something to clear.
    Send(HevKrMouseEventRHN::kMove, plusX);
    EXPECT_EQ(compass->GetConduit().GetHighlightedPart(), 0);
    Send(HevKrMouseEventRHN::kMove, Centre(-300, 300));
    EXPECT_EQ(compass->GetConduit().GetHighlightedPart(), -1);
}

TEST_F(ViewCompass, LabelsArePickedWithinEightPixels) {
    const auto& axes = compass->GetDrawable().GetAxes();
    const POINT label = ScreenOf(axes.at(2).anchor);
    POINT near = label;
    // Seven pixels on both axes is 9.9 in a straight line, yet it counts as a hit: the limit of
    // eight holds for each axis separately.
    near.x += 7;
    near.y -= 7;
    POINT client = near;
    // LabelHit takes client coordinates, while Send takes screen coordinates, so both forms of the
    // point are kept.
    view->ScreenToClient(&client);
    const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(view->ActiveViewport().VP());
    EXPECT_EQ(compass->GetDrawable().LabelHit(vp, client.x, client.y), 2);
    // 7 + 3 = 10 pixels in x is past the limit, though y is still within it.
    EXPECT_EQ(compass->GetDrawable().LabelHit(vp, client.x + 3, client.y), -1);
    EXPECT_TRUE(Send(HevKrMouseEventRHN::kLeftDown, near));
    EXPECT_EQ(compass->GetLastClickedPart(), 2);
    ExpectLookingAlong(ON_3dVector(0, -1, 0), ON_3dVector(0, 0, 1));
    // Only the positive axes carry labels.
    EXPECT_EQ(axes.at(0).squareLabel, u"[X]");
    EXPECT_EQ(axes.at(4).roundLabel, u"(Z)");
    EXPECT_TRUE(axes.at(1).label.empty());
}

TEST_F(ViewCompass, GeometryIconsAndGroups) {
    const HevKrUI3DFixedViewCompassRHN& drawable = compass->GetDrawable();
    ASSERT_EQ(drawable.GetAxes().size(), 6u);
    EXPECT_EQ(drawable.GetAxes().at(0).polygons.size(), 96u);   // shaft, cone and base disk
    EXPECT_EQ(drawable.GetAxes().at(1).polygons.size(), 288u);  // three capped dashes
    EXPECT_EQ(drawable.GetMarker().size(), 8u);
    EXPECT_EQ(drawable.GetKind(), 15);
    // The arrow reaches 0.85 L; every point of the dashes stays within 5 L/6.
    double reach = 0.0;
    for (const auto& polygon : drawable.GetAxes().at(0).polygons) {
        for (const ON_3dPoint& p : polygon.points) {
            reach = std::max(reach, p.x);
        }
    }
    EXPECT_NEAR(reach, 0.85 * L(), 1e-12);
    // Icons from the service: 3-byte pixels get an opaque alpha.
    EXPECT_EQ(requested.size(), 4u);
    const auto& icon = drawable.GetIcon(true, true);
    ASSERT_EQ(icon.rgba.size(), 30u * 30u * 4u);
    // The service filled the large icon with its width, 30.
    EXPECT_EQ(icon.rgba[0], 30);
    EXPECT_EQ(icon.rgba[3], 255);
    // Highlighting +X paints its facing polygons orange.
    compass->GetConduit().SetHoverCode(0);
    const auto groups = drawable.GroupVisible(view->ActiveViewport().VP());
    bool orange = false;
    for (const auto& g : groups) {
        // A group of the right colour is not enough; it must also hold polygons.
        orange = orange || (g.colour == ON_Color(255, 165, 0) && !g.polygons.empty());
    }
    EXPECT_TRUE(orange);
    // The bounding box holds the tripod's world position.
    const ON_BoundingBox box = drawable.GetBoundingBox(view->ActiveViewport().VP());
    EXPECT_TRUE(box.IsValid());
    // A frame draws the compass in the active view.
    const int before = compass->GetConduit().GetDrawCount();
    CRhinoDisplayPipeline pipeline(view->ActiveViewport());
    const ON_BoundingBox frameBox = zh::DrawViewFrame(*view, pipeline);
    EXPECT_GT(compass->GetConduit().GetDrawCount(), before);
    EXPECT_TRUE(frameBox.IsValid());
    // Inactive, it draws nothing.
    compass->SetActive(false);
    CRhinoDisplayPipeline again(view->ActiveViewport());
    zh::DrawViewFrame(*view, again);
    // Exactly one more than before: the active frame drew once and the inactive one added nothing.
    EXPECT_EQ(compass->GetConduit().GetDrawCount(), before + 1);
}

TEST(ViewCompassAlone, WithoutAnIconServiceOrAViewNothingBreaks) {
    HevKrSetGuiIconService({});
    HevKrUI3DViewCompassImpl* compass = HevKrUI3DViewCompassImpl::CreateInstance(7.0);
    EXPECT_TRUE(compass->GetDrawable().GetIcon(false, false).IsEmpty());
    // The icon and "nothing" are their own opposites, so Control leaves them as they are, while 6
    // pairs with 7.
    EXPECT_EQ(HevKrUI3DViewCompassImpl::OppositeViewPart(8), 8);
    EXPECT_EQ(HevKrUI3DViewCompassImpl::OppositeViewPart(-1), -1);
    EXPECT_EQ(HevKrUI3DViewCompassImpl::OppositeViewPart(6), 7);
    EXPECT_FALSE(HevKrUI3DViewCompassImpl::SetViewDirection(nullptr, 3));
    EXPECT_EQ(HevKrUI3DViewCompassImpl::GetInstance(), compass);
    HevKrUI3DViewCompassImpl::DestroyInstance();
    EXPECT_EQ(HevKrUI3DViewCompassImpl::GetInstance(), nullptr);
}

// The user interface's icon renderer, as the Qt services install it: a
// texture whose rows run from the bottom; the top row here is red, the
// others blue.
class CompassIconRenderer : public HevKrGetGuiIcon {
public:
    HevKrRefPtr<HevKrDspTexture> GetIcon(const char* path, int width, int height) override {
        paths.emplace_back(path);
        auto texture = HevKrMakeRef<HevKrDspTexture>(width, height, 2, 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = texture->GetData() + 4 * (y * width + x);
                const bool top = y == height - 1;
                p[0] = top ? 255 : 0;
                p[1] = 0;
                p[2] = top ? 0 : 255;
                // An alpha other than 255 shows whether the compass keeps the texture's own alpha
                // or fills in an opaque one.
                p[3] = 200;
            }
        }
        texture->SetValid(true);
        return texture;
    }
    std::vector<std::string> paths;
};

// Without a service of its own the compass rasterises its icons through the
// installed renderer, top row first.
TEST(ViewCompassAlone, WithoutItsOwnServiceTheIconsComeFromTheInstalledRenderer) {
    HevKrSetGuiIconService({});
    CompassIconRenderer renderer;
    SetGuiIconProvider(&renderer);
    HevKrUI3DViewCompassImpl* compass = HevKrUI3DViewCompassImpl::CreateInstance(7.0);
    // The renderer is a local object, so its pointer must not stay installed after the test.
    // Removing it straight after creation also shows that the icons are fetched then and kept.
    SetGuiIconProvider(nullptr);
    EXPECT_EQ(renderer.paths.size(), 4u);
    for (bool parallel : {true, false}) {
        for (bool large : {true, false}) {
            const auto& icon = compass->GetDrawable().GetIcon(parallel, large);
            const int size = large ? 30 : 26;
            ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
            EXPECT_EQ(icon.rgba[0], 255);  // the top row first
            EXPECT_EQ(icon.rgba[2], 0);
            EXPECT_EQ(icon.rgba[3], 200);
            EXPECT_EQ(icon.rgba[4 * size * (size - 1) + 2], 255);  // the bottom row last
        }
    }
    HevKrUI3DViewCompassImpl::DestroyInstance();
}

}  // namespace
