// The light gizmo's drawings and handles on the host's drawables, and the
// geometry selection tools of a dialog. The drawings are checked by what
// they must satisfy: the point P = R L lies on both guide circles, the
// latitude circle lies in the plane z = R L.z, the arrows are tangent to the
// sphere at P (horizontal ones also to the latitude), and nothing is NaN
// while L runs along the vertical. A cursor arc spans min(pi/2, 20 / |v|)
// about its line, checked against OpenCASCADE's distance of a point to a
// line.
#include <gtest/gtest.h>

#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <string>

#include "analysis/shading/HevKrShadingFacades.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrCurrentLightsImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUIDlgDirectionContext.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"
#include "interaction/tools/tests/DirectionSettingsTestSupport.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdk.h"

// Named: the folder's tests are compiled as one unit.
namespace light_drawing {

constexpr double kPi = 3.14159265358979323846;

HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep* rep) {
    auto* impl = rep != nullptr ? dynamic_cast<HevKrUI3DHandleRepImpl*>(rep->GetImpl()) : nullptr;
    return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
}

const HevKrUI3DFixedArcRHN* Arc(HevKrUI3DHandleRep* rep, int index) {
    return dynamic_cast<const HevKrUI3DFixedArcRHN*>(Items(rep)->GetAt(index));
}

const HevKrUI3DFixedArrowRHN* Arrow(HevKrUI3DHandleRep* rep, int index) {
    return dynamic_cast<const HevKrUI3DFixedArrowRHN*>(Items(rep)->GetAt(index));
}

bool Finite(const Krx3DVector& v) {
    return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ());
}

Krx3DVector Unit(const Krx3DVector& v) { return v * (1.0 / v.Length()); }

// A point of the arc at the angle, in the plane of its axis.
Krx3DPoint ArcPoint(const HevKrUI3DFixedArcRHN& arc, double t) {
    const Krx3DVector s = Unit(arc.startDirection);
    const Krx3DVector u = Unit(arc.axis).Cross(s);
    return arc.centre + s * (arc.radius * std::cos(t)) + u * (arc.radius * std::sin(t));
}

Krx3DVector ZOf(const Krx3DAxis& frame) {
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    return z;
}

class LightDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        HevKrInstallUIHostServices();
        container = HevKrMakeRef<HevKrUI3DToolCont>(1, true);
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
            tool.Reset();
        }
        container.Reset();
        HevKrRemoveCurrentLights();
        HevKrRemoveUIHostServices();
    }
    HevKrRefPtr<HevKrUI3DRotateLightHandleRep> Rep(int kind, double radius = 100.0) {
        return HevKrMakeRef<HevKrUI3DRotateLightHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), radius, kind);
    }
    HevKrRefPtr<HevKrUI3DToolCont> container;
    HevKrRefPtr<HevKrUI3DLightTool> tool;
};

TEST_F(LightDrawing, PLiesOnBothGuideCirclesWhichAreAddedOnceReplacedAndRemoved) {
    const double R = 100.0;
    const auto sphere = Rep(0, R);
    ASSERT_NE(Items(sphere.Get()), nullptr);
    EXPECT_EQ(Items(sphere.Get())->GetCount(), 2);
    const Krx3DVector lights[] = {Unit(Krx3DVector(1.0, -2.0, 0.5)), Unit(Krx3DVector(-0.3, 0.2, -0.9))};
    for (const Krx3DVector& l : lights) {
        sphere->SetLight(l, true, 10, 20, 30);
        ASSERT_EQ(Items(sphere.Get())->GetCount(), 4);
        const Krx3DPoint p = Krx3DPoint() + l * R;
        const HevKrUI3DFixedArcRHN* latitude = Arc(sphere.Get(), 2);
        const HevKrUI3DFixedArcRHN* meridian = Arc(sphere.Get(), 3);
        ASSERT_NE(latitude, nullptr);
        ASSERT_NE(meridian, nullptr);
        // Whole circles, P on both, the latitude in the plane z = R L.z.
        for (const HevKrUI3DFixedArcRHN* arc : {latitude, meridian}) {
            EXPECT_NEAR(arc->endAngle - arc->startAngle, 2.0 * kPi, 1e-6);
            EXPECT_NEAR((p - arc->centre).Length(), arc->radius, 1e-4);
            EXPECT_NEAR((p - arc->centre).Dot(Unit(arc->axis)), 0.0, 1e-9);
        }
        EXPECT_NEAR(latitude->radius, std::hypot(p.GetX(), p.GetY()), 1e-4);
        EXPECT_NEAR(meridian->radius, R, 1e-4);
        EXPECT_NEAR((meridian->centre - Krx3DPoint()).Length(), 0.0, 1e-12);
        for (double t : {0.0, 1.0, 2.5, 4.0}) {
            EXPECT_NEAR(ArcPoint(*latitude, t).GetZ(), R * l.GetZ(), 1e-6);
            EXPECT_NEAR((ArcPoint(*meridian, t) - Krx3DPoint()).Length(), R, 1e-3);
        }
        // The meridian is the vertical plane through L.
        EXPECT_NEAR(Unit(meridian->axis).GetZ(), 0.0, 1e-12);
        // The symbol points to the centre, the point sits at P.
        const auto* point = dynamic_cast<const HevKrUI3DPointRHN*>(Items(sphere.Get())->GetAt(1));
        ASSERT_NE(point, nullptr);
        EXPECT_NEAR((point->position - p).Length(), 0.0, 1e-12);
        const auto* symbol = dynamic_cast<const HevKrUI3DFixedLightRHN*>(Items(sphere.Get())->GetAt(0));
        ASSERT_NE(symbol, nullptr);
        EXPECT_NEAR((symbol->direction + l).Length(), 0.0, 1e-12);
    }
    int r = 0, g = 0, b = 0;
    sphere->GetImpl()->GetAttributes().GetColor(r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    sphere->SetLight(lights[1], false, 10, 20, 30);
    EXPECT_EQ(Items(sphere.Get())->GetCount(), 2);
    EXPECT_FALSE(sphere->AreCirclesShown());

    // The arrows: tangent to the sphere at P; the horizontal ones also
    // horizontal, the vertical ones in the vertical plane through L.
    const auto horizontal = Rep(1, R);
    const auto vertical = Rep(2, R);
    const Krx3DVector l = lights[0];
    horizontal->SetLight(l, true, 0, 0, 0);
    vertical->SetLight(l, true, 0, 0, 0);
    EXPECT_EQ(Items(horizontal.Get())->GetCount(), 3);
    EXPECT_EQ(Items(vertical.Get())->GetCount(), 3);
    for (int i = 0; i < 2; ++i) {
        const Krx3DVector a = Arrow(horizontal.Get(), i)->direction;
        const Krx3DVector b2 = Arrow(vertical.Get(), i)->direction;
        EXPECT_NEAR(a.Dot(l), 0.0, 1e-12);
        EXPECT_NEAR(a.GetZ(), 0.0, 1e-12);
        EXPECT_NEAR(b2.Dot(l), 0.0, 1e-12);
        EXPECT_NEAR(b2.Dot(Krx3DVector(0, 0, 1).Cross(l)), 0.0, 1e-12);
        EXPECT_NEAR((Arrow(horizontal.Get(), i)->start - (Krx3DPoint() + l * R)).Length(), 0.0, 1e-12);
    }
    EXPECT_NEAR((Arrow(horizontal.Get(), 0)->direction + Arrow(horizontal.Get(), 1)->direction).Length(), 0.0, 1e-12);
}

// Along the vertical the horizontal tangent is undefined: the drawings keep
// the last one, so nothing they hold is NaN, and the arrows stay tangent.
TEST_F(LightDrawing, ALightAlongTheVerticalKeepsTheLastHorizontalTangent) {
    for (double sign : {1.0, -1.0}) {
        for (bool fresh : {true, false}) {
            SCOPED_TRACE(std::to_string(sign) + (fresh ? " fresh" : " after another light"));
            const auto horizontal = Rep(1);
            const auto vertical = Rep(2);
            const auto sphere = Rep(0);
            Krx3DVector kept(0.0, 1.0, 0.0);
            if (!fresh) {
                const Krx3DVector before = Unit(Krx3DVector(0.3, 0.4, 0.2));
                for (auto* rep : {horizontal.Get(), vertical.Get(), sphere.Get()}) {
                    rep->SetLight(before, false, 0, 0, 0);
                }
                kept = Unit(Krx3DVector(0, 0, 1).Cross(before));
            }
            const Krx3DVector up(0.0, 0.0, sign);
            for (auto* rep : {horizontal.Get(), vertical.Get(), sphere.Get()}) {
                rep->SetLight(up, true, 0, 0, 0);
                EXPECT_NEAR((rep->GetHorizontalTangent() - kept).Length(), 0.0, 1e-12);
            }
            for (auto* rep : {horizontal.Get(), vertical.Get()}) {
                for (int i = 0; i < 2; ++i) {
                    ASSERT_NE(Arrow(rep, i), nullptr);
                    EXPECT_TRUE(Finite(Arrow(rep, i)->direction));
                    EXPECT_NEAR(Arrow(rep, i)->direction.Length(), 1.0, 1e-12);
                    EXPECT_NEAR(Arrow(rep, i)->direction.Dot(up), 0.0, 1e-12);
                }
            }
            for (int i : {2, 3}) {
                const HevKrUI3DFixedArcRHN* arc = Arc(sphere.Get(), i);
                ASSERT_NE(arc, nullptr);
                EXPECT_TRUE(Finite(arc->axis) && arc->axis.Length() > 0.5);
                EXPECT_TRUE(Finite(arc->startDirection) && arc->startDirection.Length() > 0.5);
                EXPECT_TRUE(std::isfinite(arc->radius));
            }
            // The meridian still passes through P at the pole.
            const HevKrUI3DFixedArcRHN* meridian = Arc(sphere.Get(), 3);
            EXPECT_NEAR(((Krx3DPoint() + up * 100.0) - meridian->centre).Dot(Unit(meridian->axis)), 0.0, 1e-9);
        }
    }
}

TEST_F(LightDrawing, CursorArcsSpanAtMostTwentyAndAQuarterTurnAboutTheirLine) {
    struct Case {
        int kind;
        Krx3DPoint point;
        Krx3DVector direction;
        bool replaced;
    };
    const Case cases[] = {
        {3, Krx3DPoint(5, 0, 0), Krx3DVector(0, 0, 1), true},
        {4, Krx3DPoint(3, 40, -7), Krx3DVector(1, 0, 0), true},
        {3, Krx3DPoint(-12, 9, 4), Krx3DVector(0.3, -0.2, 0.9), true},
        {4, Krx3DPoint(0.0005, 0, 0), Krx3DVector(0, 0, 1), false},
    };
    for (const Case& c : cases) {
        const auto rep = Rep(c.kind);
        ASSERT_EQ(Items(rep.Get())->GetCount(), 1);
        const Krx3DPoint centreBefore = Arc(rep.Get(), 0)->centre;
        const float radiusBefore = Arc(rep.Get(), 0)->radius;
        const float startBefore = Arc(rep.Get(), 0)->startAngle;
        rep->SetLine(Krx3DLine(c.point, c.direction));
        rep->UpdateCursorArc();
        const HevKrUI3DFixedArcRHN* arc = Arc(rep.Get(), 0);
        ASSERT_NE(arc, nullptr);
        ASSERT_EQ(Items(rep.Get())->GetCount(), 1);
        if (!c.replaced) {
            EXPECT_EQ(arc->centre, centreBefore);
            EXPECT_EQ(arc->radius, radiusBefore);
            EXPECT_EQ(arc->startAngle, startBefore);
            continue;
        }
        const gp_Lin line(gp_Pnt(c.point.GetX(), c.point.GetY(), c.point.GetZ()),
                          gp_Dir(c.direction.GetX(), c.direction.GetY(), c.direction.GetZ()));
        const double r = line.Distance(gp::Origin());
        const double span = std::min(kPi / 2.0, 20.0 / r);
        EXPECT_NEAR(arc->radius, r, 1e-4 * r);
        EXPECT_NEAR(arc->endAngle - arc->startAngle, span, 1e-6);
        EXPECT_NEAR(c.kind == 3 ? arc->startAngle : arc->endAngle, 0.0, 1e-7);
        EXPECT_LE(arc->radius * (arc->endAngle - arc->startAngle), 20.0 + 1e-4);
        // About the line, from the centre's foot, starting at the centre.
        EXPECT_NEAR(line.Distance(gp_Pnt(arc->centre.GetX(), arc->centre.GetY(), arc->centre.GetZ())), 0.0, 1e-9);
        EXPECT_NEAR(std::fabs(Unit(arc->axis).Dot(Unit(c.direction))), 1.0, 1e-12);
        EXPECT_NEAR((ArcPoint(*arc, 0.0) - Krx3DPoint()).Length(), 0.0, 1e-4 * r);
    }
}

TEST_F(LightDrawing, SetDirectionTurnsTheFrameTheLeastAndTakesTheOtherBranchAlongY) {
    tool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("T"), HevKrWString(), 100.0,
                                           static_cast<std::uint32_t>(-1));
    HevKrUI3DLightRotateHandle* handle = tool->GetHandle(HevKrUI3DLightTool::kHorizontal);
    ASSERT_NE(handle, nullptr);
    // The handles start with X = (0, 0, 1), Y = (0, 1, 0), Z = (1, 0, 0).
    Krx3DVector x, y, z;
    handle->GetFrame().GetAxes(x, y, z);
    EXPECT_EQ(y, Krx3DVector(0, 1, 0));
    // v along Y: Y' = unit(v x X), X' = unit(Y' x v).
    handle->SetDirection(Krx3DVector(0, 2, 0));
    Krx3DVector x1, y1, z1;
    handle->GetFrame().GetAxes(x1, y1, z1);
    const Krx3DVector yExpected = Unit(Krx3DVector(0, 1, 0).Cross(x));
    EXPECT_NEAR((y1 - yExpected).Length(), 0.0, 1e-12);
    EXPECT_NEAR((x1 - Unit(yExpected.Cross(Krx3DVector(0, 1, 0)))).Length(), 0.0, 1e-12);
    EXPECT_NEAR((z1 - Krx3DVector(0, 1, 0)).Length(), 0.0, 1e-12);
    // A general v: Z along it, X' across the old Y, a right-handed frame.
    const Krx3DVector v = Unit(Krx3DVector(0.4, -0.5, 0.7));
    handle->SetDirection(v * 3.0);
    Krx3DVector x2, y2, z2;
    handle->GetFrame().GetAxes(x2, y2, z2);
    EXPECT_NEAR((z2 - v).Length(), 0.0, 1e-12);
    EXPECT_NEAR(x2.Dot(y1), 0.0, 1e-12);
    EXPECT_NEAR((x2.Cross(y2) - z2).Length(), 0.0, 1e-12);
    // No direction: (0, 0, 1).
    for (const Krx3DVector& none : {Krx3DVector(0, 0, 0), Krx3DVector(NAN, 0, 1)}) {
        handle->SetDirection(none);
        EXPECT_NEAR((ZOf(handle->GetFrame()) - Krx3DVector(0, 0, 1)).Length(), 0.0, 1e-12);
    }
}

TEST_F(LightDrawing, ReverseTurnsTheHandleAndTheHostLightFollows) {
    HevKrInstallCurrentLights();
    HevKrCurrentLights& lights = HevKrCurrentLights::GetInstance();
    ASSERT_TRUE(lights.SetLightDirection(0, Krx3DVector(-1, 0, 0)));
    tool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("T"), HevKrWString(), 100.0, 0u);
    HevKrUI3DLightRotateHandle* sphere = tool->GetHandle(HevKrUI3DLightTool::kSphere);
    EXPECT_NEAR((ZOf(sphere->GetFrame()) - Krx3DVector(1, 0, 0)).Length(), 0.0, 1e-12);
    sphere->Reverse();
    EXPECT_NEAR((ZOf(sphere->GetFrame()) - Krx3DVector(-1, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((ZOf(tool->GetFrame()) - Krx3DVector(-1, 0, 0)).Length(), 0.0, 1e-12);
    Krx3DVector d;
    ASSERT_TRUE(lights.GetLightDirection(0, d));
    EXPECT_NEAR((d - Krx3DVector(1, 0, 0)).Length(), 0.0, 1e-12);
}

// Both paths of the light's direction: a host light the tool never turned is
// read from the view's light (view coordinates mapped by the camera's axes,
// computed here from the viewport), and taking it makes the light
// world-fixed, so that after the camera orbits the gizmo is where it was;
// taking the light again and again never flips it.
TEST_F(LightDrawing, TakingTheLightReadsTheViewsLightAndKeepsItFixedInTheWorld) {
    // The display modes are the process's: this test's lights go with it.
    struct Restore {
        ~Restore() { zh::ResetDisplayAttrsMgr(); }
    } restore;
    zh::ResetDisplayAttrsMgr();
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(view->ActiveViewport().DisplayModeId());
    ASSERT_NE(desc, nullptr);
    desc->m_pAttrs->RemoveAllLights();
    ON_Light light;
    light.SetStyle(ON_Light::camera_directional_light);
    const ON_3dVector inView(0.3, -0.4, -0.866);
    light.SetDirection(inView);
    light.SetIntensity(0.6);
    desc->m_pAttrs->AddLight(light);
    HevKrInstallCurrentLights();
    tool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("T"), HevKrWString(), 100.0, 0u);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_3dVector world = vp.CameraX() * inView.x + vp.CameraY() * inView.y + vp.CameraZ() * inView.z;
    world.Unitize();
    // The host's camera light holds the direction towards the light (the
    // view draws its headlight (0, 0, 1) as coming from the camera): the
    // sphere sits on that side of the centre.
    const Krx3DVector expected(world.x, world.y, world.z);
    const Krx3DVector taken = ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame());
    EXPECT_NEAR((taken - expected).Length(), 0.0, 1e-9);
    EXPECT_TRUE(HevKrCurrentLights::GetInstance().IsWorldLight(0));
    // The sphere's grey is the light's intensity.
    int r = 0, g = 0, b = 0;
    tool->GetHandleRep(HevKrUI3DLightTool::kSphere)->GetImpl()->GetAttributes().GetColor(r, g, b);
    EXPECT_EQ(r, static_cast<int>(0.6 * 255.0));
    // The camera orbits about the vertical.
    ON_Viewport turned = vp;
    const ON_3dVector d = turned.CameraDirection();
    const double a = 50.0 * kPi / 180.0;
    ASSERT_TRUE(turned.SetCameraDirection(
        ON_3dVector(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a), d.z)));
    ASSERT_TRUE(view->ActiveViewport().SetVP(turned));
    HevKrCurrentLights::GetInstance().UpdateViewLights();
    for (int again = 0; again < 3; ++again) {
        tool->SyncFromLight();
        EXPECT_NEAR((ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame()) - expected).Length(), 0.0, 1e-9);
    }
}

// A light that cannot be read, or reads without length, leaves the gizmo;
// indices other than 0 and 1 are no host light; intensities clamp; a frame
// with NaN never reaches the drawings.
TEST_F(LightDrawing, BadLightsIndicesIntensitiesAndFramesChangeNothingUnsound) {
    tool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("T"), HevKrWString(), 100.0, 0u);
    const Krx3DVector placed = ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame());
    tool->SyncFromLight();  // no current lights installed
    EXPECT_EQ(ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame()), placed);
    HevKrInstallCurrentLights();
    HevKrCurrentLights& lights = HevKrCurrentLights::GetInstance();
    ASSERT_TRUE(lights.SetLightDirection(0, Krx3DVector(0, 0, 0)));
    tool->SyncFromLight();
    EXPECT_EQ(ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame()), placed);

    for (double request : {1.7, -0.3}) {
        tool->SetIntensity(request);
        EXPECT_EQ(lights.GetLightIntensity(0), request > 1.0 ? 1.0 : 0.0);
    }
    tool->SetIntensity(NAN);
    EXPECT_EQ(lights.GetLightIntensity(0), 0.0);
    ASSERT_TRUE(lights.SetLightIntensity(0, 0.4));
    for (std::uint32_t index : {2u, 7u, static_cast<std::uint32_t>(-1)}) {
        const auto other = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("O"), HevKrWString(), 100.0, index);
        EXPECT_FALSE(other->HasHostLight());
        EXPECT_EQ(other->GetIntensity(), 0.0);
        other->SetIntensity(0.9);
        EXPECT_EQ(lights.GetLightIntensity(0), 0.4);
        other->Disconnect();
    }

    Krx3DAxis broken;
    broken.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(NAN, 0, 1));
    int state = 2;
    tool->HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), broken, state, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Finite(tool->GetHandleRep(i)->GetLight()));
        EXPECT_TRUE(Finite(ZOf(tool->GetHandle(i)->GetFrame())));
    }
    EXPECT_TRUE(Finite(ZOf(tool->GetFrame())));
}

TEST_F(LightDrawing, HandlesShowOnlyWhileVisibleAttachedAndShownAndACloneKeepsTheTool) {
    tool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("T"), HevKrWString(u"Dir"), 50.0, 1u);
    auto shown = [&] {
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            all = all && tool->GetHandleRep(i)->IsShown();
        }
        return all;
    };
    // Not attached yet: nothing shows whatever the flags.
    tool->Show(true);
    EXPECT_FALSE(shown());
    tool->ShowAsStored();
    EXPECT_TRUE(shown());
    tool->SetHandlesShown(false);
    EXPECT_FALSE(shown());
    tool->SetHandlesShown(true);
    EXPECT_TRUE(shown());
    tool->Show(false);
    EXPECT_FALSE(shown());
    tool->SetHandleColor(1, 2, 3);
    HevKrRefPtr<HevKrUIBase> copy;
    tool->Clone(copy);
    auto* clone = dynamic_cast<HevKrUI3DLightTool*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), HevKrString("T"));
    EXPECT_EQ(clone->GetSize(), 50.0);
    EXPECT_EQ(clone->GetLightIndex(), 1u);
    int r = 0, g = 0, b = 0;
    clone->GetToolColor(r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(clone->GetHandle(HevKrUI3DLightTool::kSphere)->GetElementParameterName(), HevKrWString(u"Dir"));
    clone->Disconnect();
}

// ---------------------------------------------------------------- selection bundle

class GeoSelection : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        auto frame = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Direction"), HevKrParKindFrame);
        frame->SetDoubles({0, 0, 1, 1, 0, 0, 0, 0, 0});
        group->AddParameter(frame);
        AddDirectionContextSettings(geo.Get());
        group->AddList(geo);
        root->SetParameter(group.Get());
        tools = HevKrMakeRef<HevKrUIDlgGeoSelectionTools>(root.Get(), HevKrWString(u"Direction"), 0, false);
    }
    void TearDown() override {
        for (HevKrUIBase* element : {static_cast<HevKrUIBase*>(tools->GetPlaneTool()),
                                     static_cast<HevKrUIBase*>(tools->GetLightTool()),
                                     static_cast<HevKrUIBase*>(tools->GetDirectionContext())}) {
            if (element != nullptr) {
                element->Disconnect();
            }
        }
        tools.Reset();
        root->Disconnect();
    }
    bool LightHandlesShown() const {
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            all = all && tools->GetLightTool()->GetHandleRep(i)->IsShown();
        }
        return all;
    }
    // A choice of the dialog's direction group, as the direction context
    // takes it from the dialog.
    void Choose(int which) {
        HevKrUIDlgDirectionContext* context = tools->GetDirectionContext();
        context->UpdateDepFromUI(context->GetGroupValue(which), 0, 0, false, -1);
    }
    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParList> geo = HevKrMakeRef<HevKrParList>(HevKrWString(u"DirectionGeoCtl"));
    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> tools;
};

TEST_F(GeoSelection, TheBundleMakesItsToolsAndMenuUnderTheDialog) {
    ASSERT_NE(tools->GetPlaneTool(), nullptr);
    ASSERT_NE(tools->GetLightTool(), nullptr);
    ASSERT_NE(tools->GetDirectionContext(), nullptr);
    EXPECT_EQ(tools->GetPlaneTool()->GetName(), HevKrString("PlaneTool"));
    EXPECT_EQ(tools->GetLightTool()->GetName(), HevKrString("LightTool"));
    EXPECT_EQ(tools->GetDirectionContext()->GetName(), HevKrString("DirectionContextFrame"));
    EXPECT_EQ(tools->GetContextMenu()->GetName(), HevKrString("HevKrUIDlgGeoSelectionToolsContextMenu"));
    EXPECT_EQ(tools->GetLightTool()->GetParent(), root.Get());
    EXPECT_FALSE(tools->GetLightTool()->HasHostLight());
    EXPECT_DOUBLE_EQ(tools->GetLightTool()->GetSize(), 100.0);
    int r = 0, g = 0, b = 0;
    tools->GetLightTool()->GetToolColor(r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
    // Light manipulation starts off: its handles are hidden.
    EXPECT_FALSE(LightHandlesShown());
}

TEST_F(GeoSelection, TheGridHidesThePlaneToolAndLightManipulationShowsTheLightHandlesOnce) {
    HevKrUI3DPlaneTool* plane = tools->GetPlaneTool();
    HevKrUIDlgDirectionContext* context = tools->GetDirectionContext();
    context->SetGrid(true);
    EXPECT_FALSE(plane->IsVisible());
    Choose(HevKrUIDlgDirectionContext::kSetZ);
    context->SetGrid(false);
    EXPECT_TRUE(plane->IsVisible());

    Choose(HevKrUIDlgDirectionContext::kLightManip);
    ASSERT_TRUE(context->IsLightManipActive());
    EXPECT_TRUE(tools->IsLightManipulationShown());
    EXPECT_TRUE(LightHandlesShown());
    // Someone else hides the handles; a repeated event of the same state
    // does not call the light tool again, so they stay hidden.
    tools->GetLightTool()->SetHandlesShown(false);
    Choose(HevKrUIDlgDirectionContext::kSetX);
    ASSERT_TRUE(context->IsLightManipActive());
    EXPECT_FALSE(LightHandlesShown());
    Choose(HevKrUIDlgDirectionContext::kLightManip);
    EXPECT_FALSE(context->IsLightManipActive());
    EXPECT_FALSE(tools->IsLightManipulationShown());
    EXPECT_FALSE(LightHandlesShown());
}

TEST_F(GeoSelection, EventsOfOtherPublishersAreIgnored) {
    HevKrUIDlgDirectionContext* context = tools->GetDirectionContext();
    context->SetGrid(true);
    ASSERT_FALSE(tools->GetPlaneTool()->IsVisible());
    // The same event from another publisher: the plane tool stays hidden.
    const HevKrRefPtr<HevKrEventSubscriber> other = HevKrMakeRef<HevKrEventSubscriber>();
    HevKrEventSender sender(other);
    HevKrParModifyEvent event(false, -1);
    context->GetGroupValue(HevKrUIDlgDirectionContext::kGrid)->SetBool(false);
    tools->OnDirectionContextChanged(event, sender, 0);
    EXPECT_FALSE(tools->GetPlaneTool()->IsVisible());
    HevKrEventSender fromContext(context);
    tools->OnDirectionContextChanged(event, fromContext, 0);
    EXPECT_TRUE(tools->GetPlaneTool()->IsVisible());
}

}  // namespace light_drawing
