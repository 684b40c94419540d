// The light gizmo dragged by scripted mouse items with the UI host services
// and the current lights installed, in an oblique perspective view. The
// turns are checked against closed forms computed here with OpenCASCADE
// from the picked points: the sphere handle turns the light by the rotation
// that takes the press's point on the sphere to the last cursor line's; the
// horizontal handle keeps the light's height and turns its azimuth by the
// angle between the two picked points about the world's vertical; the
// vertical handle keeps the azimuth. After every turn the host light shines
// along -Z of the sphere handle's frame, read back through the current
// lights, and taking the light again leaves the sphere where the drag put
// it. A Shift drag changes the intensity by 1 per 300 pixels upwards.
#include <gtest/gtest.h>

#include <gp_Ax1.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Trsf.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <IntAna_Quadric.hxx>

#include <cmath>
#include <string>

#include "analysis/shading/HevKrShadingFacades.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrCurrentLightsImpl.h"
#include "host/services/tests/HostCursorLineTestSupport.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/win/win_api.h"

// Named: the folder's tests are compiled as one unit.
namespace light_tool_drag {

gp_Pnt Gp(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
gp_Vec GpV(const Krx3DVector& v) { return gp_Vec(v.GetX(), v.GetY(), v.GetZ()); }

Krx3DVector ZOf(const Krx3DAxis& frame) {
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    return z;
}

double Distance(const gp_Vec& a, const Krx3DVector& b) { return (a - GpV(b)).Magnitude(); }

HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep* rep) {
    auto* impl = rep != nullptr ? dynamic_cast<HevKrUI3DHandleRepImpl*>(rep->GetImpl()) : nullptr;
    return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
}

class LightToolDrag : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_test::StartObliqueView(view));
        const ON_3dVector dir = -view->ActiveViewport().VP().CameraDirection();
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        HevKrInstallCurrentLights();
        // The gizmo keeps its size on the screen, four pixels a unit: a
        // light from near the camera puts the sphere's point on the screen.
        const Krx3DVector towards = Krx3DVector(dir.x, dir.y, dir.z) + Krx3DVector(0.05, 0.03, -0.04);
        start = towards * (-1.0 / towards.Length());
        towardsCamera = start * -1.0;
        ASSERT_TRUE(HevKrCurrentLights::GetInstance().SetLightDirection(0, start));
        ASSERT_TRUE(HevKrCurrentLights::GetInstance().SetLightIntensity(0, 0.2));
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
            tool.Reset();
        }
        HevKrRemoveCurrentLights();
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        HevKrUI3DHandle::SetGlobalModifiers(0);
        zh::ResetInputState();
    }
    void MakeTool(std::uint32_t index) {
        tool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("LightTool1"), HevKrWString(), 100.0, index);
        tool->ShowAsStored();
        tool->SyncFromLight();
        Frame();
    }
    void Frame() const {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
    }
    void Pixel(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    gp_Lin CursorLine(int x, int y) const {
        return host_test::CursorLineOf(*view, x, y);
    }
    static std::string Item(const char* action, int x, int y, const char* mods = "") {
        return host_test::LeftMouseItem(action, x, y, mods);
    }
    // Where the handle is grabbed, as drawn in the last frame: the sphere's
    // point, or two thirds along an arrow's shaft.
    Krx3DPoint GrabPoint(int index) const {
        HevKrUI3DContRepRHN* items = Items(tool->GetHandleRep(index));
        EXPECT_NE(items, nullptr);
        if (index == HevKrUI3DLightTool::kSphere) {
            const auto* point = dynamic_cast<const HevKrUI3DPointRHN*>(items->GetAt(1));
            EXPECT_NE(point, nullptr);
            return point->lastDrawn;
        }
        const auto* arrow = dynamic_cast<const HevKrUI3DFixedArrowRHN*>(items->GetAt(0));
        EXPECT_TRUE(arrow != nullptr && arrow->lastShaft.size() >= 2);
        return arrow->lastShaft[0] + (arrow->lastShaft[1] - arrow->lastShaft[0]) * (2.0 / 3.0);
    }
    // The host's picked point of the press on the handle.
    Krx3DPoint PressPoint(int index) const {
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(tool->GetHandle(index)->GetHost());
        EXPECT_NE(host, nullptr);
        return host->GetImpl()->GetPrimary()->GetHitPoint();
    }
    Krx3DVector HostLight() const {
        Krx3DVector d;
        EXPECT_TRUE(HevKrCurrentLights::GetInstance().GetLightDirection(0, d));
        return d;
    }

    CRhinoView* view = nullptr;
    Krx3DVector start;
    Krx3DVector towardsCamera;
    HevKrRefPtr<HevKrUI3DLightTool> tool;
};

// Nearest to the reference among the line's crossings with a quadric or a
// plane.
template <class Surface>
bool Crossing(const gp_Lin& line, const Surface& surface, const gp_Pnt& near, gp_Pnt& out) {
    IntAna_IntConicQuad x(line, IntAna_Quadric(surface));
    if (!x.IsDone() || x.NbPoints() == 0) {
        return false;
    }
    out = x.Point(1);
    for (int i = 2; i <= x.NbPoints(); ++i) {
        if (x.Point(i).Distance(near) < out.Distance(near)) {
            out = x.Point(i);
        }
    }
    return true;
}

TEST_F(LightToolDrag, EachHandleTurnsTheLightAsItsClosedFormSays) {
    for (int index : {HevKrUI3DLightTool::kSphere, HevKrUI3DLightTool::kHorizontal, HevKrUI3DLightTool::kVertical}) {
        SCOPED_TRACE("handle " + std::to_string(index));
        ASSERT_TRUE(HevKrCurrentLights::GetInstance().SetLightDirection(0, start));
        MakeTool(0);
        const Krx3DVector before = ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame());
        ASSERT_LT((before + start).Length(), 1e-9);
        int x0 = 0, y0 = 0;
        Pixel(GrabPoint(index), x0, y0);
        ASSERT_TRUE(zh::RunMacro(Item("move", x0, y0) + Item("down", x0, y0), "press"));
        const gp_Pnt press = Gp(PressPoint(index));
        const int x1 = x0 - 34, y1 = y0 + 21;
        const std::string moves = Item("move", x0 - 11, y0 + 7) + Item("move", x0 - 23, y0 + 14) + Item("move", x1, y1);
        ASSERT_TRUE(zh::RunMacro(moves, "turn"));
        // While dragging, every drawing shows its guide circles; the release
        // takes them away.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Items(tool->GetHandleRep(i))->GetCount(), i == HevKrUI3DLightTool::kSphere ? 4 : 3);
        }
        ASSERT_TRUE(zh::RunMacro(Item("up", x1, y1), "release"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Items(tool->GetHandleRep(i))->GetCount(), 2);
        }

        const gp_Lin last = CursorLine(x1, y1);
        const gp_Vec l0 = GpV(before);
        gp_Trsf turn;
        if (index == HevKrUI3DLightTool::kSphere) {
            gp_Pnt q;
            ASSERT_TRUE(Crossing(last, gp_Sphere(gp_Ax3(gp::Origin(), gp::DZ()), press.Distance(gp::Origin())), press, q));
            const gp_Vec u1(gp::Origin(), press), u2(gp::Origin(), q);
            const gp_Vec axis = u1.Crossed(u2);
            ASSERT_GT(axis.Magnitude(), 1e-6);
            turn.SetRotation(gp_Ax1(gp::Origin(), gp_Dir(axis)), u1.Angle(u2));
        } else {
            const gp_Dir n = index == HevKrUI3DLightTool::kHorizontal ? gp::DZ() : gp_Dir(l0.Y(), -l0.X(), 0.0);
            const gp_Lin axisLine(gp::Origin(), n);
            // The circle of the press about the axis, and the last cursor
            // line's point in its plane.
            const gp_Pnt c = gp::Origin().Translated(gp_Vec(n) * gp_Vec(gp::Origin(), press).Dot(gp_Vec(n)));
            gp_Pnt q;
            ASSERT_TRUE(Crossing(last, gp_Pln(c, n), c, q));
            const double angle = gp_Vec(c, press).AngleWithRef(gp_Vec(c, q), gp_Vec(n));
            EXPECT_GT(std::fabs(angle), 0.01);
            turn.SetRotation(axisLine.Position(), angle);
        }
        const gp_Vec expected = l0.Transformed(turn);
        const Krx3DVector after = ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame());
        EXPECT_LT(Distance(expected, after), 1e-6);
        EXPECT_GT((after - before).Length(), 0.01);
        if (index == HevKrUI3DLightTool::kHorizontal) {
            EXPECT_NEAR(after.GetZ(), before.GetZ(), 1e-9);
        } else if (index == HevKrUI3DLightTool::kVertical) {
            EXPECT_NEAR(std::atan2(after.GetY(), after.GetX()), std::atan2(before.GetY(), before.GetX()), 1e-9);
        }
        // Every handle went along, and the light shines towards the centre,
        // fixed in the world.
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT((ZOf(tool->GetHandle(i)->GetFrame()) - after).Length(), 1e-12);
        }
        EXPECT_LT((HostLight() + after).Length(), 1e-9);
        EXPECT_TRUE(HevKrCurrentLights::GetInstance().IsWorldLight(0));
        // Taking the light again leaves the sphere where the drag put it.
        tool->SyncFromLight();
        EXPECT_LT((ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame()) - after).Length(), 1e-9);
        tool->Disconnect();
        tool.Reset();
        zh::RunMacro(Item("move", x1 + 300, y1 + 200), "away");
    }
}

TEST_F(LightToolDrag, ShiftDragsChangeTheIntensityOnlyAndClampIt) {
    struct Case {
        double from;
        int upwards;
        double expected;
    };
    for (const Case& c : {Case{0.2, 150, 0.7}, Case{0.2, 0, 0.2}, Case{0.8, 150, 1.0}, Case{0.2, -150, 0.0}}) {
        SCOPED_TRACE(std::to_string(c.from) + " up " + std::to_string(c.upwards));
        ASSERT_TRUE(HevKrCurrentLights::GetInstance().SetLightIntensity(0, c.from));
        MakeTool(0);
        const Krx3DVector before = ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame());
        int x0 = 0, y0 = 0;
        Pixel(GrabPoint(HevKrUI3DLightTool::kSphere), x0, y0);
        std::string macro = Item("move", x0, y0) + Item("down", x0, y0, " +shift");
        macro += Item("move", x0 + 3, y0 - c.upwards / 2, " +shift") + Item("move", x0 + 5, y0 - c.upwards, " +shift");
        ASSERT_TRUE(zh::RunMacro(macro, "intensity"));
        // The handles follow the pointer freely while the intensity changes.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(tool->GetHandle(i)->IsConstraintEnabled());
        }
        ASSERT_TRUE(zh::RunMacro(Item("up", x0 + 5, y0 - c.upwards, " +shift"), "release"));
        EXPECT_NEAR(HevKrCurrentLights::GetInstance().GetLightIntensity(0), c.expected, 1e-6);
        // The light did not turn, and the sphere shows the new grey.
        EXPECT_LT((ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame()) - before).Length(), 1e-12);
        EXPECT_LT((HostLight() + before).Length(), 1e-9);
        int r = 0, g = 0, b = 0;
        tool->GetHandleRep(HevKrUI3DLightTool::kSphere)->GetImpl()->GetAttributes().GetColor(r, g, b);
        const int grey = static_cast<int>(HevKrCurrentLights::GetInstance().GetLightIntensity(0) * 255.0);
        EXPECT_EQ(r, grey);
        EXPECT_EQ(g, grey);
        EXPECT_EQ(b, grey);
        EXPECT_FALSE(tool->IsIntensityDrag());
        // A plain drag afterwards has its constraint again.
        ASSERT_TRUE(zh::RunMacro(Item("move", x0 + 300, y0 + 200), "away"));
        Frame();
        Pixel(GrabPoint(HevKrUI3DLightTool::kSphere), x0, y0);
        ASSERT_TRUE(zh::RunMacro(Item("move", x0, y0) + Item("down", x0, y0), "plain"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(tool->GetHandle(i)->IsConstraintEnabled());
        }
        ASSERT_TRUE(zh::RunMacro(Item("up", x0, y0) + Item("move", x0 + 300, y0 + 200), "release"));
        tool->Disconnect();
        tool.Reset();
    }
}

// Without a host light the tool is a direction input: its drags write the
// bound setting and never touch the host lights, also with Shift, and the
// sphere has the tool's colour.
TEST_F(LightToolDrag, WithoutAHostLightADragWritesTheSettingOnly) {
    const auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    const auto direction = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Direction"), HevKrParKindDirection);
    direction->SetDoubles({towardsCamera.GetX(), towardsCamera.GetY(), towardsCamera.GetZ()});
    group->AddParameter(direction);
    const auto parent = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    parent->SetParameter(group.Get());
    tool = HevKrMakeRef<HevKrUI3DLightTool>(parent.Get(), HevKrString("LightTool"), HevKrWString(u"Direction"), 100.0,
                                           static_cast<std::uint32_t>(-1));
    tool->InitFromParameter();
    tool->SetHandleColor(0, 255, 0);
    EXPECT_FALSE(tool->HasHostLight());
    Frame();
    // The setting placed the sphere.
    EXPECT_LT((ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame()) - towardsCamera).Length(), 1e-12);
    const Krx3DVector hostBefore = HostLight();
    const double intensityBefore = HevKrCurrentLights::GetInstance().GetLightIntensity(0);
    for (const char* mods : {"", " +shift"}) {
        int x0 = 0, y0 = 0;
        Pixel(GrabPoint(HevKrUI3DLightTool::kSphere), x0, y0);
        std::string macro = Item("move", x0, y0) + Item("down", x0, y0, mods) + Item("move", x0 - 6, y0 - 20, mods) +
                            Item("move", x0 - 12, y0 - 40, mods);
        ASSERT_TRUE(zh::RunMacro(macro, "drag"));
        // Each step's commit echoes back through the setting: a turn keeps
        // its guide circles all the same (a Shift drag turns nothing).
        EXPECT_EQ(Items(tool->GetHandleRep(HevKrUI3DLightTool::kSphere))->GetCount(), *mods == '\0' ? 4 : 2);
        ASSERT_TRUE(zh::RunMacro(Item("up", x0 - 12, y0 - 40, mods) + Item("move", x0 + 300, y0 + 200), "release"));
        EXPECT_EQ(Items(tool->GetHandleRep(HevKrUI3DLightTool::kSphere))->GetCount(), 2);
        Frame();
        int r = 0, g = 0, b = 0;
        tool->GetHandleRep(HevKrUI3DLightTool::kSphere)->GetImpl()->GetAttributes().GetColor(r, g, b);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(g, 255);
        EXPECT_EQ(b, 0);
    }
    const Krx3DVector z = ZOf(tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame());
    EXPECT_GT((z - towardsCamera).Length(), 0.01);
    const std::vector<double> written = direction->GetDoubles();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_LT((Krx3DVector(written[0], written[1], written[2]) - z).Length(), 1e-9);
    EXPECT_LT((HostLight() - hostBefore).Length(), 1e-12);
    EXPECT_EQ(HevKrCurrentLights::GetInstance().GetLightIntensity(0), intensityBefore);
    EXPECT_EQ(tool->GetIntensity(), 0.0);
    tool->SetIntensity(0.9);
    EXPECT_EQ(HevKrCurrentLights::GetInstance().GetLightIntensity(0), intensityBefore);
}

}  // namespace light_tool_drag
