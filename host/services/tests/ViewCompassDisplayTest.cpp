// How the compass draws: a recorded frame per case, read for the compass's
// calls (its icon, its label texts, its shaded groups and the transforms
// they are drawn under), against what the test works out from the camera
// frame and the standard views' table. Also its mesh helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/services/HevKrUI3DViewCompassImpl.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

constexpr double kCompassPi = 3.14159265358979323846;

// Each test gets a fresh document with two views, icons of a plain colour and its own compass. The
// compass, the icon service and the planes manager are shared by the whole process, so TearDown
// puts them back, or one test's state would leak into the next.
class CompassDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        ASSERT_GE(views.Count(), 2);
        view = views[0];
        other = views[1];
        doc->SetActiveView(view);
        // Icons of a plain colour, so that they exist.
        HevKrSetGuiIconService([](const std::string&, int w, int h, std::vector<std::uint8_t>& pixels, int& bytes) {
            bytes = 4;
            pixels.assign(static_cast<size_t>(w * h * 4), 90);
            return true;
        });
        compass = HevKrUI3DViewCompassImpl::CreateInstance(7.0);
        compass->SetActive(true);
        HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
        int viewPlanes = 0;
        planes.ListPlanes(savedVisibility, viewPlanes);
        savedCurrent = planes.GetCurrentIndex();
        savedShow = planes.GetShowPlanes();
    }
    void TearDown() override {
        // A plane added by a test goes before the state is put back, so that the saved visibility
        // list, taken before it was added, meets the same set of planes.
        if (plane >= 0) {
            HevKrCPlanesManagerImpl::Instance().Remove(plane);
        }
        // The manager's state as it was.
        HevKrCPlanesManagerImpl::Instance().SetState(savedCurrent, savedVisibility, savedShow);
        HevKrUI3DViewCompassImpl::DestroyInstance();
        HevKrSetGuiIconService({});
        zh::App::NewDocument();
    }
    // Looks at the origin from the eye, up +Z (or +Y from straight above).
    void Look(const ON_3dPoint& eye, bool perspective, const ON_3dVector& up = ON_3dVector(0, 0, 1)) {
        // The viewport is changed as a copy and handed back by SetVP at the end; until then the
        // view keeps its old camera. A failed ASSERT ends this helper only, and the calling test
        // goes on.
        ON_Viewport vp = view->ActiveViewport().VP();
        vp.SetProjection(perspective ? ON::perspective_view : ON::parallel_view);
        ASSERT_TRUE(vp.SetCameraLocation(eye));
        ASSERT_TRUE(vp.SetCameraDirection(ON_3dPoint(0, 0, 0) - eye));
        // The up vector must not run along the line of sight, which is why a look from straight
        // above passes +Y instead of the default +Z.
        ASSERT_TRUE(vp.SetCameraUp(up));
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        // The frustum's half-height is measured on the near plane, at distance 1. In perspective
        // 0.4 there widens to about 32 at the origin for the eye (30, -60, 45), which is 80.8
        // away; in parallel it stays 20 at any depth.
        const double h = perspective ? 0.4 : 20.0;
        ASSERT_TRUE(vp.SetFrustum(-h * aspect, h * aspect, -h, h, 1, 400));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
    // One frame of the view; the calls made in the foreground channel.
    std::vector<zh::DrawCall> Frame(CRhinoView& of) {
        CRhinoDisplayPipeline pipeline(of.ActiveViewport());
        zh::DrawViewFrame(of, pipeline);
        std::vector<zh::DrawCall> out;
        // The calls are copied out, since the recording pipeline ends with this method. Other
        // channels are dropped, so that the scene's own drawing does not mix with the compass's
        // calls.
        for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
            if (c.channel == CRhinoDisplayConduit::SC_DRAWFOREGROUND) {
                out.push_back(c);
            }
        }
        return out;
    }
    static std::vector<zh::DrawCall> OfKind(const std::vector<zh::DrawCall>& calls, zh::DrawCall::Kind kind) {
        std::vector<zh::DrawCall> out;
        for (const zh::DrawCall& c : calls) {
            if (c.kind == kind) {
                out.push_back(c);
            }
        }
        return out;
    }
    int PortWidth() const {
        int l = 0, r = 0, b = 0, t = 0;
        view->ActiveViewport().VP().GetScreenPort(&l, &r, &b, &t);
        return std::abs(r - l);
    }
    ON_Viewport Parallel() const { return HevKrUI3DFixedViewCompassRHN::ParallelCopy(view->ActiveViewport().VP()); }
    static void ExpectSameXform(const ON_Xform& a, const ON_Xform& b, double tol) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
            }
        }
    }

    CRhinoView* view = nullptr;
    CRhinoView* other = nullptr;
    HevKrUI3DViewCompassImpl* compass = nullptr;
    // Index of the plane the test added, or -1 for none; TearDown removes it, so a test must keep
    // it up to date.
    int plane = -1;
    int savedCurrent = -1;
    std::vector<bool> savedVisibility;
    bool savedShow = true;
};

TEST_F(CompassDisplay, AViewThatIsNotTheActiveOneShowsNoCompass) {
    Look(ON_3dPoint(30, -60, 45), true);
    const int before = compass->GetConduit().GetDrawCount();
    const auto calls = Frame(*other);
    for (auto kind : {zh::DrawCall::shaded_mesh, zh::DrawCall::screen_bitmap, zh::DrawCall::string_2d,
                      zh::DrawCall::push_model_transform, zh::DrawCall::push_projection}) {
        EXPECT_TRUE(OfKind(calls, kind).empty()) << kind;
    }
    EXPECT_EQ(compass->GetConduit().GetDrawCount(), before);
    // The active view does show it.
    EXPECT_FALSE(OfKind(Frame(*view), zh::DrawCall::shaded_mesh).empty());
}

TEST_F(CompassDisplay, PerspectiveViewsDrawAParallelCopyWithTheCentralIcon) {
    for (bool perspective : {true, false}) {
        SCOPED_TRACE(perspective);
        Look(ON_3dPoint(30, -60, 45), perspective);
        const auto calls = Frame(*view);
        const auto pushed = OfKind(calls, zh::DrawCall::push_projection);
        // A parallel view can be drawn with its own projection, so a replacement is pushed, and
        // popped again, in perspective only.
        if (perspective) {
            ASSERT_EQ(pushed.size(), 1u);
            ON_Xform expected;
            ASSERT_TRUE(Parallel().GetXform(ON::world_cs, ON::clip_cs, expected));
            ExpectSameXform(pushed[0].xform, expected, 1e-12);
            EXPECT_EQ(OfKind(calls, zh::DrawCall::pop_projection).size(), 1u);
        } else {
            EXPECT_TRUE(pushed.empty());
        }
        const auto icons = OfKind(calls, zh::DrawCall::screen_bitmap);
        ASSERT_EQ(icons.size(), 1u);
        // The first argument tells a parallel view from a perspective one, the second the hovered
        // state. Addresses are compared, so the very bitmap kept by the drawable must have been
        // drawn.
        EXPECT_EQ(icons[0].texture, &compass->GetDrawable().GetIcon(!perspective, false).bitmap);
        // 26 pixels centred at (width - 155, 155).
        EXPECT_EQ(icons[0].size, 26);
        // The recorded point is the upper left corner: in a port 800 wide the icon starts at 800 -
        // 155 - 13 = 632 and at 155 - 13 = 142.
        EXPECT_EQ(icons[0].points[0].x, PortWidth() - 155 - 13);
        EXPECT_EQ(icons[0].points[0].y, 155 - 13);
        // The transforms are balanced.
        EXPECT_EQ(OfKind(calls, zh::DrawCall::push_model_transform).size(),
                  OfKind(calls, zh::DrawCall::pop_model_transform).size());
    }
}

TEST_F(CompassDisplay, HoverEightDrawsTheThirtyPixelIcon) {
    Look(ON_3dPoint(30, -60, 45), false);
    // Code 8 stands for the central icon; the codes 0 to 7 belong to the standard views.
    compass->GetConduit().SetHoverCode(8);
    const auto icons = OfKind(Frame(*view), zh::DrawCall::screen_bitmap);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].size, 30);
    EXPECT_EQ(icons[0].texture, &compass->GetDrawable().GetIcon(true, true).bitmap);
    EXPECT_EQ(icons[0].points[0].x, PortWidth() - 155 - 15);
    EXPECT_EQ(icons[0].points[0].y, 155 - 15);
}

TEST_F(CompassDisplay, ThePointerOverTheProjectionIconShowsItsToolTipInTheMessageFilesLanguage) {
    // The tip says what a click on the icon does, in the language of the
    // message files in use, on a pale box just below the icon; nothing of it
    // shows without the pointer over the icon.
    const char* data = std::getenv("ORVANE_TEST_DATA");
    // The tests folder is the parent of the data folder named by the environment, or else the
    // folder of this source file. From either one the message files are reached three levels
    // further up, under Resources.
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    const std::filesystem::path messages = tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
    const std::filesystem::path before = GetNlsFolder();
    struct Case {
        const char* language;
        bool perspective;
        const char16_t* tip;
    };
    // The tip names the projection a click leads to, so a perspective view offers the parallel one
    // and the other way round.
    const Case cases[] = {{"english", true, u"Switch to parallel projection"},
                          {"english", false, u"Switch to perspective projection"},
                          {"german", true, u"Zur Parallelprojektion wechseln"},
                          {"german", false, u"Zur Zentralprojektion wechseln"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.perspective ? " perspective" : " parallel"));
        SetNlsFolder(messages / c.language);
        Look(ON_3dPoint(30, -60, 45), c.perspective);
        compass->GetConduit().SetHoverCode(0);
        for (const zh::DrawCall& call : Frame(*view)) {
            EXPECT_FALSE(call.kind == zh::DrawCall::string_2d && call.text == ON_wString(c.tip));
        }
        compass->GetConduit().SetHoverCode(8);
        const std::vector<zh::DrawCall> calls = Frame(*view);
        const auto icons = OfKind(calls, zh::DrawCall::screen_bitmap);
        ASSERT_EQ(icons.size(), 1u);
        int tips = 0;
        for (const zh::DrawCall& call : OfKind(calls, zh::DrawCall::string_2d)) {
            if (call.text != ON_wString(c.tip)) continue;
            ++tips;
            EXPECT_TRUE(call.backed);
            EXPECT_GE(zh::ContrastRatio(call.color, call.second_color), 4.5);
            // Centred under the icon, below its lower edge.
            EXPECT_NEAR(call.points[0].x, icons[0].points[0].x + icons[0].size / 2.0, 1.0);
            EXPECT_GT(call.points[0].y, icons[0].points[0].y + icons[0].size);
        }
        EXPECT_EQ(tips, 1);
    }
    SetNlsFolder(before);
}

TEST_F(CompassDisplay, HoverFourDrawsTheBodyFromAboveFifteenThirteenthsLarger) {
    Look(ON_3dPoint(30, -60, 45), true);
    const ON_Viewport vp = Parallel();
    const ON_Xform marker = HevKrUI3DFixedViewCompassRHN::MarkerTransform(vp);
    // F: the camera frame's axes as columns.
    ON_Xform F = ON_Xform::IdentityTransformation;
    const ON_3dVector axes[3] = {vp.CameraX(), vp.CameraY(), vp.CameraZ()};
    for (int j = 0; j < 3; ++j) {
        ON_3dVector a = axes[j];
        a.Unitize();
        F[0][j] = a.x;
        F[1][j] = a.y;
        F[2][j] = a.z;
    }
    // R for code 4 (v = (0, 0, 1), w = (0, 1, 0)): z' = v, x' = w x z' =
    // (1, 0, 0), y' = z' x x' = (0, 1, 0): the identity.
    const ON_Xform R = ON_Xform::IdentityTransformation;
    ON_Xform S = ON_Xform::IdentityTransformation;
    S[0][0] = S[1][1] = S[2][2] = 15.0 / 13.0;
    // Read from the right: the body is scaled, turned to the hovered standard view by R, turned
    // into the camera's axes by F, and then placed by the marker transform. F cancels the camera's
    // own turn, which is why the roof faces the viewer although the eye is off to the side.
    const ON_Xform expected = marker * F * R * S;

    compass->GetConduit().SetHoverCode(4);
    const auto meshes = OfKind(Frame(*view), zh::DrawCall::shaded_mesh);
    // Counts the meshes drawn under the expected transform. The frame may hold other meshes with
    // other transforms, so the body is searched for and not taken by position.
    int body = 0;
    bool roofStraightOn = false;
    for (const zh::DrawCall& c : meshes) {
        bool same = true;
        for (int i = 0; i < 4 && same; ++i) {
            for (int j = 0; j < 4 && same; ++j) {
                same = std::fabs(c.model_transform[i][j] - expected[i][j]) <= 1e-9 * (1.0 + std::fabs(expected[i][j]));
            }
        }
        if (same) {
            ++body;
            // Seen from above the roof faces the viewer squarely: its grey
            // (200) is not lightened.
            roofStraightOn = roofStraightOn || c.Material().m_FrontMaterial.m_diffuse == ON_Color(200, 200, 200);
        }
    }
    EXPECT_GT(body, 0);
    EXPECT_TRUE(roofStraightOn);
    // Unlit groups: ambient 111, no emission, no specular.
    ASSERT_FALSE(meshes.empty());
    EXPECT_EQ(meshes[0].Material().m_FrontMaterial.m_ambient, ON_Color(111, 111, 111));
    EXPECT_EQ(meshes[0].Material().m_FrontMaterial.m_specular, ON_Color(0, 0, 0));
    EXPECT_EQ(meshes[0].Material().m_FrontMaterial.m_emission, ON_Color(0, 0, 0));

    // Without a standard view under the cursor the body is drawn as the
    // view sees it, also for codes outside every table; nothing else runs.
    const ON_3dPoint camera = view->ActiveViewport().VP().CameraLocation();
    // -1 is no hover and 8 the icon; 12 and -7 lie outside the codes altogether and must not be
    // used as an index into a table.
    for (int code : {-1, 8, 12, -7}) {
        SCOPED_TRACE(code);
        compass->GetConduit().SetHoverCode(code);
        const auto calls = Frame(*view);
        bool plain = false;
        for (const zh::DrawCall& c : OfKind(calls, zh::DrawCall::shaded_mesh)) {
            bool same = true;
            for (int i = 0; i < 4 && same; ++i) {
                for (int j = 0; j < 4 && same; ++j) {
                    same = std::fabs(c.model_transform[i][j] - marker[i][j]) <= 1e-9 * (1.0 + std::fabs(marker[i][j]));
                }
            }
            plain = plain || same;
        }
        EXPECT_TRUE(plain);
        EXPECT_EQ(OfKind(calls, zh::DrawCall::screen_bitmap).size(), 1u);
        // Drawing with a hover code must leave the camera alone; turning the view is the work of
        // SetViewDirection, tried next, and it refuses these codes.
        EXPECT_LT(view->ActiveViewport().VP().CameraLocation().DistanceTo(camera), 1e-12);
        // Turning the view to such a code does nothing either.
        EXPECT_FALSE(HevKrUI3DViewCompassImpl::SetViewDirection(view, code));
        EXPECT_LT(view->ActiveViewport().VP().CameraLocation().DistanceTo(camera), 1e-12);
    }
}

TEST_F(CompassDisplay, TheScreenBoxIs136PixelsAroundTheCentre) {
    Look(ON_3dPoint(30, -60, 45), true);
    const ON_BoundingBox box = compass->GetConduit().GetScreenBox(view->ActiveViewport().VP());
    ASSERT_TRUE(box.IsValid());
    const double w = PortWidth();
    // The box is centred at (width - 100, 100) with a half side of 68. For a width of 800 it runs
    // from 632 to 768 and from 32 to 168, so the plain icon, which starts at 632 and ends at 155 +
    // 13 = 168, just touches its left and lower edges.
    EXPECT_DOUBLE_EQ(box.m_min.x, w - 100 - 68);
    EXPECT_DOUBLE_EQ(box.m_max.x, w - 100 + 68);
    EXPECT_DOUBLE_EQ(box.m_min.y, 100 - 68);
    EXPECT_DOUBLE_EQ(box.m_max.y, 100 + 68);
    // Without a compass: empty, and a frame draws nothing of it.
    HevKrUI3DDisplayViewCompassRHN bare;
    EXPECT_FALSE(bare.GetScreenBox(view->ActiveViewport().VP()).IsValid());
    bare.SetHoverCode(4);
    EXPECT_EQ(bare.GetHighlightedPart(), -1);
}

TEST_F(CompassDisplay, LabelsAlongTheLineOfSightAreYellowAndNameTheConstructionPlanesSide) {
    // Without a current construction plane no text.
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visibility;
    int viewPlanes = 0;
    planes.ListPlanes(visibility, viewPlanes);
    planes.SetState(-1, visibility, planes.GetShowPlanes());
    ON_Plane none;
    ASSERT_FALSE(planes.GetCurrentPlane(none));
    Look(ON_3dPoint(0, 0, 80), false, ON_3dVector(0, 1, 0));
    EXPECT_TRUE(OfKind(Frame(*view), zh::DrawCall::string_2d).empty());

    // A plane z = 5: normal along Z, its origin on the positive side.
    plane = HevKrCPlanesManagerImpl::Instance().AddPlane(ON_Plane(ON_3dPoint(0, 0, 5), ON_3dVector(0, 0, 1)));
    // The index already sits in the fixture's member, so TearDown removes the plane even when an
    // assertion ends the test early.
    ASSERT_GE(plane, 0);
    ASSERT_TRUE(HevKrCPlanesManagerImpl::Instance().Select(plane, false));
    struct Case {
        double tiltDegrees;
        bool zYellow;
    };
    // Looking down, then tilted by half a degree (still along), then by two.
    for (const Case& c : {Case{0.0, true}, Case{0.5, true}, Case{2.0, false}}) {
        SCOPED_TRACE(c.tiltDegrees);
        const double a = c.tiltDegrees * kCompassPi / 180.0;
        // The eye moves on a circle of radius 80 in the Y-Z plane, so the angle between the line
        // of sight and the Z axis is the tilt itself: at 2 degrees the eye is at about (0, -2.79,
        // 79.95). The three cases put the limit for yellow somewhere between 0.5 and 2 degrees.
        Look(ON_3dPoint(0, -80 * std::sin(a), 80 * std::cos(a)), false, ON_3dVector(0, 1, 0));
        const auto texts = OfKind(Frame(*view), zh::DrawCall::string_2d);
        ASSERT_EQ(texts.size(), 3u);
        std::set<std::string> seen;
        for (const zh::DrawCall& t : texts) {
            const std::u16string text(t.text.Array(), static_cast<size_t>(t.text.Length()));
            seen.insert(std::string(text.begin(), text.end()));
            EXPECT_EQ(t.size, 16);
            EXPECT_TRUE(t.flag);
            const bool isZ = text == u"(Z)";
            // Only the label of the axis along the sight turns yellow; X and Y lie across it and
            // stay grey in all three cases.
            const ON_Color expected = isZ && c.zYellow ? ON_Color(255, 255, 0) : ON_Color(220, 220, 220);
            EXPECT_EQ(t.color, expected) << std::string(text.begin(), text.end());
        }
        EXPECT_EQ(seen, (std::set<std::string>{"X", "Y", "(Z)"}));
    }
    // The plane z = -5 lies on the negative side: "[Z]".
    HevKrCPlanesManagerImpl::Instance().Remove(plane);
    // The old plane had to go first, because this overwrites its index and TearDown, which removes
    // one index, would leave it in the manager.
    plane = HevKrCPlanesManagerImpl::Instance().AddPlane(ON_Plane(ON_3dPoint(0, 0, -5), ON_3dVector(0, 0, 1)));
    ASSERT_TRUE(HevKrCPlanesManagerImpl::Instance().Select(plane, false));
    Look(ON_3dPoint(0, 0, 80), false, ON_3dVector(0, 1, 0));
    std::set<std::string> seen;
    for (const zh::DrawCall& t : OfKind(Frame(*view), zh::DrawCall::string_2d)) {
        const std::u16string text(t.text.Array(), static_cast<size_t>(t.text.Length()));
        seen.insert(std::string(text.begin(), text.end()));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"X", "Y", "[Z]"}));
}

// ---- the mesh helpers ---------------------------------------------------

// Distance along the unit axis from the base.
double CompassAlongAxis(const ON_3dPoint& p, const ON_3dPoint& base, const ON_3dVector& a) {
    return ON_DotProduct(p - base, a);
}

TEST(CompassMeshes, DashedShaftsCoverTheirIntervals) {
    const ON_3dPoint P(1, 2, 3);
    const ON_3dVector a(0, 0.6, 0.8), u(1, 0, 0), v(0, 0.8, -0.6);  // orthonormal
    const double s = 3.0;
    struct Case {
        int n;
        std::vector<std::pair<double, double>> dashes;  // in units of s
    };
    // At s = 3 the case n = 2 means dashes from 0 to 0.75 and from 1.5 to 2.25, with a gap of the
    // same length between them; n = 0 gives one unbroken shaft from 0 to 1.5.
    for (const Case& c : {Case{0, {{0.0, 0.5}}}, Case{2, {{0.0, 0.25}, {0.5, 0.75}}}}) {
        SCOPED_TRACE(c.n);
        const auto polygons = BuildDashedShaftMesh(P, a, u, v, c.n, s);
        // The shaft has 32 segments around and each takes 3 polygons per dash, so 96 for the one
        // dash and 192 for two.
        ASSERT_EQ(polygons.size(), 32u * 3u * c.dashes.size());
        std::set<long> ends;
        for (const auto& polygon : polygons) {
            // Every polygon lies within one dash.
            double lo = 1e9, hi = -1e9;
            for (const ON_3dPoint& p : polygon) {
                const double t = CompassAlongAxis(p, P, a);
                lo = std::min(lo, t);
                hi = std::max(hi, t);
                ends.insert(std::lround(t / s * 1e6));
                // On the axis or on the shaft's radius.
                const double r = (p - (P + a * t)).Length();
                // What is left after taking off the part along the axis is the distance from it:
                // 0.15 on the surface for s = 3, and 0 at the centre of a dash's end.
                EXPECT_TRUE(r < 1e-12 || std::fabs(r - 0.05 * s) < 1e-12) << r;
            }
            bool inOne = false;
            for (const auto& [from, to] : c.dashes) {
                inOne = inOne || (lo >= from * s - 1e-12 && hi <= to * s + 1e-12);
            }
            EXPECT_TRUE(inOne) << lo << " " << hi;
        }
        std::set<long> expected;
        for (const auto& [from, to] : c.dashes) {
            expected.insert(std::lround(from * 1e6));
            expected.insert(std::lround(to * 1e6));
        }
        // Equal sets work both ways: each dash end is reached by some vertex, and no vertex lies
        // anywhere else along the axis.
        EXPECT_EQ(ends, expected);
    }
}

TEST(CompassMeshes, TheArrowsFirstSegmentIsShaftConeAndBase) {
    const ON_3dPoint P(0, 0, 0);
    const ON_3dVector a(1, 0, 0), u(0, 1, 0), v(0, 0, 1);
    const double s = 2.0, t1 = 2.0 * kCompassPi / 32.0;
    const auto polygons = BuildArrowMesh(P, a, u, v, s);
    ASSERT_EQ(polygons.size(), 96u);
    auto r = [&](double t, double radius) { return (u * std::cos(t) + v * std::sin(t)) * radius; };
    const std::vector<std::vector<ON_3dPoint>> first = {
        {P + r(t1, 0.1), P + r(t1, 0.1) + a, P + r(0, 0.1) + a, P + r(0, 0.1)},  // 0.05 s, 0.5 s
        {P + r(t1, 0.2) + a, P + a * 1.7, P + r(0, 0.2) + a},                        // 0.1 s, 0.85 s
        {P + r(t1, 0.2) + a, P + r(0, 0.2) + a, P + a}};
    for (size_t k = 0; k < first.size(); ++k) {
        ASSERT_EQ(polygons[k].size(), first[k].size());
        for (size_t i = 0; i < first[k].size(); ++i) {
            // The vertices are compared index by index, so the order around each polygon, and with
            // it the side it faces, is fixed as well.
            EXPECT_LT(polygons[k][i].DistanceTo(first[k][i]), 1e-12) << k << " " << i;
        }
    }
    // Seen from the tip's side (camera direction -a) the cone shows and its
    // base does not: the normals point into the arrow.
    auto normal = [](const std::vector<ON_3dPoint>& p) { return ON_CrossProduct(p[2] - p[0], p[1] - p[0]); };
    // The cross product takes p2 - p0 before p1 - p0, which gives the reverse of the usual
    // counterclockwise normal. For the cone polygon its part along -a is 0.04 * sin(11.25 degrees)
    // = 0.0078, for the base the same with a minus sign.
    EXPECT_GT(ON_DotProduct(normal(polygons[1]), -a), 0.0);
    EXPECT_LT(ON_DotProduct(normal(polygons[2]), -a), 0.0);
}

TEST(CompassMeshes, StandardViewRotationsTurnTheirDirectionTowardsTheViewer) {
    // Each row holds the direction towards the viewer for that code, then the up vector. For code
    // 0 these are (1, 0, 0) and (0, 0, 1), and the rotation takes them to (0, 0, 1) and (0, 1, 0).
    const double table[8][6] = {{1, 0, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1},  {0, -1, 0, 0, 0, 1},
                                {0, 0, 1, 0, 1, 0},  {0, 0, -1, 0, 1, 0}, {-1, -1, 1, 0, 0, 1}, {1, 1, -1, 0, 0, 1}};
    for (int code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        const ON_Xform* R = StandardViewRotation(code);
        ASSERT_NE(R, nullptr);
        ON_3dVector v(table[code][0], table[code][1], table[code][2]);
        // Rows 6 and 7 are diagonals of length 1.732 and have to be brought to length 1 before the
        // comparison with a unit vector.
        v.Unitize();
        const ON_3dVector w(table[code][3], table[code][4], table[code][5]);
        const ON_3dVector rv = (*R) * v, rw = (*R) * w;
        EXPECT_LT((rv - ON_3dVector(0, 0, 1)).Length(), 1e-12);
        EXPECT_NEAR(rw.x, 0.0, 1e-12);  // up stays in the view's y-z plane, upwards
        // The up vector is perpendicular to the direction in codes 0 to 5, where y becomes 1. For
        // the two diagonals it leans, and y is about 0.816, so only the sign is checked.
        EXPECT_GT(rw.y, 0.0);
        // Orthonormal rows.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double dot = 0.0;
                for (int k = 0; k < 3; ++k) {
                    dot += (*R)[i][k] * (*R)[j][k];
                }
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
            }
        }
    }
    // 8 is one past the last code, so it has no rotation and a caller must test for null.
    EXPECT_EQ(StandardViewRotation(8), nullptr);
    EXPECT_EQ(StandardViewRotation(-1), nullptr);
}

}  // namespace
