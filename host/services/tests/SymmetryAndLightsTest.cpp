// The symmetry visualisation read from the recorded frame (objects drawn
// twice, mirrored about the XZ plane; the scene box holding the mirrored
// half; no dynamic transform left after an in-place frame) and the current
// lights checked against the viewport's own camera frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/services/HevKrCurrentLightsImpl.h"
#include "host/services/HevKrCurrentViewImpl.h"
#include "host/services/HevKrVisSymManipImpl.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

namespace {

// The mirror about the plane through the origin with normal Y, by hand.
ON_3dPoint MirrorXZ(const ON_3dPoint& p) { return ON_3dPoint(p.x, -p.y, p.z); }

class Symmetry : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        first = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(1, 2, 0), ON_3dPoint(3, 5, 1)));
        second = doc->AddPointObject(ON_3dPoint(-2, 4, 2));
        ON_3dmObjectAttributes off;
        off.SetVisible(false);
        hidden = doc->AddPointObject(ON_3dPoint(0, 9, 0), &off);
        ASSERT_TRUE(first && second && hidden);
        impl.SetPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0)));
    }
    // One frame of the active view; the recorded object draws.
    ON_BoundingBox Frame(CRhinoDisplayPipeline& pipeline) {
        return zh::DrawViewFrame(*RhinoApp().ActiveView(), pipeline);
    }
    std::vector<zh::DrawCall> ObjectDraws(const CRhinoDisplayPipeline& pipeline, const CRhinoObject* object) {
        std::vector<zh::DrawCall> calls;
        for (const zh::DrawCall& c : zh::DrawCalls(pipeline)) {
            if (c.kind == zh::DrawCall::object && c.object_ptr == object) calls.push_back(c);
        }
        return calls;
    }
    static void ExpectMirror(const ON_Xform& x, bool mirrored) {
        for (const ON_3dPoint& p : {ON_3dPoint(1, 2, 3), ON_3dPoint(-4, 0.5, 7), ON_3dPoint(0, -3, 0)}) {
            const ON_3dPoint got = x * p;
            const ON_3dPoint want = mirrored ? MirrorXZ(p) : p;
            EXPECT_NEAR(got.DistanceTo(want), 0.0, 1e-12);
        }
    }
    CRhinoObject* first = nullptr;
    CRhinoObject* second = nullptr;
    CRhinoObject* hidden = nullptr;
    HevKrVisSymManipImpl impl;
};

TEST_F(Symmetry, CopyModeDrawsEveryVisibleObjectTwiceAndWidensTheScene) {
    CRhinoDisplayPipeline plain(RhinoApp().ActiveView()->ActiveViewport());
    const ON_BoundingBox before = Frame(plain);

    impl.SetMode(1);
    impl.SetVisible(true);
    CRhinoDisplayPipeline pipeline(RhinoApp().ActiveView()->ActiveViewport());
    const ON_BoundingBox scene = Frame(pipeline);
    impl.SetVisible(false);

    for (const CRhinoObject* object : {static_cast<const CRhinoObject*>(first), static_cast<const CRhinoObject*>(second)}) {
        const auto draws = ObjectDraws(pipeline, object);
        ASSERT_EQ(draws.size(), 2u);
        ExpectMirror(draws[0].model_transform, false);
        ExpectMirror(draws[1].model_transform, true);
        EXPECT_EQ(draws[1].channel, CRhinoDisplayConduit::SC_POSTDRAWOBJECTS);
    }
    EXPECT_TRUE(ObjectDraws(pipeline, hidden).empty());
    // Zoom-extents sees the mirrored half: the mirrored end points lie in
    // the scene box, which the plain frame did not reach.
    for (const ON_3dPoint& p : {ON_3dPoint(1, 2, 0), ON_3dPoint(3, 5, 1), ON_3dPoint(-2, 4, 2)}) {
        const ON_3dPoint m = MirrorXZ(p);
        EXPECT_TRUE(scene.m_min.y <= m.y + 1e-12 && m.y <= scene.m_max.y + 1e-12);
        EXPECT_TRUE(scene.m_min.x <= m.x + 1e-12 && m.x <= scene.m_max.x + 1e-12);
    }
    EXPECT_GT(before.m_min.y, -2.0);
    EXPECT_LE(scene.m_min.y, -5.0);
}

TEST_F(Symmetry, InPlaceModeDrawsOnlyTheMirrorAndLeavesNoTransform) {
    impl.SetMode(0);
    impl.SetVisible(true);
    CRhinoDisplayPipeline pipeline(RhinoApp().ActiveView()->ActiveViewport());
    Frame(pipeline);
    for (const CRhinoObject* object : {static_cast<const CRhinoObject*>(first), static_cast<const CRhinoObject*>(second)}) {
        const auto draws = ObjectDraws(pipeline, object);
        ASSERT_EQ(draws.size(), 1u);
        ExpectMirror(draws[0].model_transform, true);
        ON_Xform x;
        EXPECT_FALSE(object->GetDynamicTransform(x));
    }
    EXPECT_FALSE(impl.IsDrawingMirror());

    // Disabled, or in a mode that draws no mirror, nothing is mirrored.
    for (int mode : {0, 5}) {
        impl.SetMode(mode);
        impl.SetVisible(mode == 5);
        CRhinoDisplayPipeline again(RhinoApp().ActiveView()->ActiveViewport());
        Frame(again);
        const auto draws = ObjectDraws(again, first);
        ASSERT_EQ(draws.size(), 1u);
        ExpectMirror(draws[0].model_transform, false);
    }
    impl.SetVisible(false);
}

class Lights : public ::testing::Test {
protected:
    void SetUp() override {
        zh::ResetDisplayAttrsMgr();
        zh::App::NewDocument();
        view = RhinoApp().ActiveView();
        ASSERT_NE(view, nullptr);
        desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(view->ActiveViewport().DisplayModeId());
        ASSERT_NE(desc, nullptr);
        desc->m_pAttrs->RemoveAllLights();
        for (int i = 0; i < 3; ++i) {
            ON_Light light;
            light.SetStyle(i == 2 ? ON_Light::world_point_light : ON_Light::camera_directional_light);
            light.SetDirection(ON_3dVector(0.0, 0.0, -1.0));
            light.SetIntensity(0.25 * (i + 1));
            desc->m_pAttrs->AddLight(light);
        }
        HevKrCurrentViewImpl::GetShared(true);
    }
    void TearDown() override {
        HevKrCurrentViewImpl::ReleaseShared();
        zh::ResetDisplayAttrsMgr();
    }
    // The world direction a host light travels: the host holds the
    // direction towards the light in view coordinates; mapped by the
    // viewport's own camera frame and negated.
    ON_3dVector WorldOfHostLight(int i) const {
        const ON_Viewport& vp = view->ActiveViewport().VP();
        const ON_3dVector h = desc->m_pAttrs->Light(i).Direction();
        return -(vp.CameraX() * h.x + vp.CameraY() * h.y + vp.CameraZ() * h.z);
    }
    void Orbit(double degrees) {
        ON_Viewport vp = view->ActiveViewport().VP();
        const double a = degrees * M_PI / 180.0;
        const ON_3dVector d = vp.CameraDirection();
        const ON_3dVector turned(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a), d.z);
        ASSERT_TRUE(vp.SetCameraDirection(turned));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
    // The first light with another direction, its style kept.
    void ChangeFirstLight(const ON_3dVector& direction) {
        std::vector<ON_Light> lights;
        for (int i = 0; i < desc->m_pAttrs->LightCount(); ++i) lights.push_back(desc->m_pAttrs->Light(i));
        lights[0].SetDirection(direction);
        desc->m_pAttrs->RemoveAllLights();
        for (const ON_Light& light : lights) desc->m_pAttrs->AddLight(light);
    }
    CRhinoView* view = nullptr;
    DisplayAttrsMgrListDesc* desc = nullptr;
};

TEST_F(Lights, WorldFixedLightKeepsItsWorldDirectionWhileTheCameraOrbits) {
    HevKrCurrentLightsImpl lights;
    EXPECT_EQ(desc->m_pAttrs->m_nLightingScheme, CDisplayPipelineAttributes::lighting_custom);
    lights.SetCameraLight(0, false);
    const Krx3DVector d(0.48, -0.6, -0.64);
    ASSERT_TRUE(lights.SetDirection(0, d));
    for (double step : {0.0, 30.0, 75.0, -140.0}) {
        SCOPED_TRACE(step);
        Orbit(step);
        lights.Reapply();
        const ON_3dVector w = WorldOfHostLight(0);
        EXPECT_NEAR(w.x, d[0], 1e-9);
        EXPECT_NEAR(w.y, d[1], 1e-9);
        EXPECT_NEAR(w.z, d[2], 1e-9);
    }
    // A camera light is written as given (towards the light, so negated)
    // and turns with the camera.
    ASSERT_TRUE(lights.SetDirection(1, Krx3DVector(0, 0.6, -0.8)));
    Orbit(40.0);
    lights.Reapply();
    EXPECT_NEAR(desc->m_pAttrs->Light(1).Direction().y, -0.6, 1e-12);
    EXPECT_NEAR(desc->m_pAttrs->Light(1).Direction().z, 0.8, 1e-12);
    EXPECT_TRUE(lights.IsCameraLight(1));
    EXPECT_FALSE(lights.IsCameraLight(0));
}

// The host's headlight, (0, 0, 1) in view coordinates, comes from the camera
// (the view draws it so): it travels along the camera's direction.
TEST_F(Lights, TheHeadlightTravelsAlongTheCamerasDirection) {
    ChangeFirstLight(ON_3dVector(0.0, 0.0, 1.0));
    HevKrCurrentLightsImpl lights;
    Krx3DVector read;
    ASSERT_TRUE(lights.GetDirection(0, read));
    ON_3dVector d = view->ActiveViewport().VP().CameraDirection();
    ASSERT_TRUE(d.Unitize());
    EXPECT_NEAR(read[0], d.x, 1e-9);
    EXPECT_NEAR(read[1], d.y, 1e-9);
    EXPECT_NEAR(read[2], d.z, 1e-9);
}

TEST_F(Lights, BothReadPathsAnswerTheDirectionAsItWasSet) {
    const Krx3DVector d(0.0, 0.6, -0.8);
    {
        HevKrCurrentLightsImpl lights;
        lights.SetCameraLight(0, false);
        ASSERT_TRUE(lights.SetDirection(0, d));
        Krx3DVector stored;
        ASSERT_TRUE(lights.GetDirection(0, stored));
        EXPECT_NEAR((stored - d).Length(), 0.0, 1e-12);
    }
    // A fresh implementation knows nothing stored: it reads the host light
    // and maps it back to the world, in the same sense.
    HevKrCurrentLightsImpl fresh;
    Krx3DVector read;
    ASSERT_TRUE(fresh.GetDirection(0, read));
    EXPECT_NEAR((read - d).Length(), 0.0, 1e-9);

    // A light of another style: success, output unchanged.
    Krx3DVector untouched(7, 8, 9);
    EXPECT_TRUE(fresh.GetDirection(2, untouched));
    EXPECT_EQ(untouched[0], 7.0);
    EXPECT_EQ(untouched[2], 9.0);
}

TEST_F(Lights, InvalidIndicesAndModeIdsAreRefused) {
    HevKrCurrentLightsImpl lights;
    const std::vector<ON_Light> before = [&] {
        std::vector<ON_Light> v;
        for (int i = 0; i < desc->m_pAttrs->LightCount(); ++i) v.push_back(desc->m_pAttrs->Light(i));
        return v;
    }();
    Krx3DVector out(1, 2, 3);
    for (int index : {-1, 3, 8, 9, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(lights.SetDirection(index, Krx3DVector(1, 0, 0)));
        EXPECT_FALSE(lights.GetDirection(index, out));
        EXPECT_EQ(lights.GetIntensity(index), 0.0);
        EXPECT_FALSE(lights.SetIntensity(index, 1.0));
        lights.SetCameraLight(index, false);
        EXPECT_FALSE(lights.IsCameraLight(index));
    }
    lights.Reapply();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(desc->m_pAttrs->Light(static_cast<int>(i)) == before[i]);
    EXPECT_EQ(lights.GetIntensity(1), 0.5);
    EXPECT_TRUE(lights.SetIntensity(1, 0.9));
    EXPECT_EQ(desc->m_pAttrs->Light(1).Intensity(), 0.9);

    // An 80-character id keeps 65; an unknown mode makes every light
    // operation fail; none returns to the active view's mode.
    lights.SetDisplayModeId(std::string(80, 'a').c_str());
    EXPECT_EQ(lights.GetDisplayModeId(), std::string(65, 'a'));
    EXPECT_FALSE(lights.SetDirection(0, Krx3DVector(1, 0, 0)));
    EXPECT_EQ(lights.GetLightCount(), -1);
    lights.SetDisplayModeId(nullptr);
    EXPECT_EQ(lights.GetLightCount(), 3);
}

// Light numbers 8 and 9 (of 0 to 9) are beyond the eight the host holds:
// asked for in a mode full of lights, they are refused and write nothing,
// whatever is set, re-applied or orbited; light 7 is written.
TEST_F(Lights, LightsEightAndNineAreNeverTouched) {
    ON_Light extra;
    extra.SetStyle(ON_Light::camera_directional_light);
    extra.SetDirection(ON_3dVector(0.0, 0.6, -0.8));
    extra.SetIntensity(0.3);
    while (desc->m_pAttrs->AddLight(extra)) {
    }
    ASSERT_EQ(desc->m_pAttrs->LightCount(), CDisplayPipelineAttributes::kMaxLights);
    HevKrCurrentLightsImpl lights;
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(index);
        lights.SetCameraLight(index, false);
        EXPECT_EQ(lights.SetDirection(index, Krx3DVector(0.0, 0.0, -1.0)), index < 8);
        EXPECT_EQ(lights.SetIntensity(index, 0.7), index < 8);
    }
    const CDisplayPipelineAttributes written = *desc->m_pAttrs;
    for (int index : {8, 9}) {
        lights.SetDirection(index, Krx3DVector(1.0, 0.0, 0.0));
        lights.SetIntensity(index, 0.1);
        lights.SetCameraLight(index, true);
    }
    EXPECT_TRUE(*desc->m_pAttrs == written);
    for (double step : {25.0, -60.0}) {
        Orbit(step);
        lights.Reapply();
    }
    EXPECT_EQ(desc->m_pAttrs->LightCount(), CDisplayPipelineAttributes::kMaxLights);
    EXPECT_EQ(desc->m_pAttrs->Light(7).Intensity(), 0.7);
}

TEST_F(Lights, FrameLightsFollowTheWorldFixedLight) {
    HevKrCurrentLightsImpl lights;
    lights.SetCameraLight(0, false);
    const Krx3DVector d(1.0, 0.0, 0.0);
    ASSERT_TRUE(lights.SetDirection(0, d));
    Orbit(65.0);
    CDisplayPipelineAttributes frame = *desc->m_pAttrs;
    lights.UpdateFrameLights(frame);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    const ON_3dVector h = frame.Light(0).Direction();
    const ON_3dVector w = -(vp.CameraX() * h.x + vp.CameraY() * h.y + vp.CameraZ() * h.z);
    EXPECT_NEAR(w.x, 1.0, 1e-9);
    EXPECT_NEAR(w.y, 0.0, 1e-9);
    EXPECT_NEAR(w.z, 0.0, 1e-9);
}

}  // namespace
