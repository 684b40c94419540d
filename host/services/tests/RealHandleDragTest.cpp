// A position handle dragged by scripted mouse items with the UI host services
// installed: its host side is the services' own (drawables listening through
// the views' message filter), the steps reach the handle as the edit states
// 1, 2, 2, 2, 3, the Ctrl bit of the mouse items reaches the handle, and the
// value written is the final frame, which lies where the last cursor line
// meets the drag plane, offset by where the press met it. The expected point
// is computed here with OpenCASCADE's lines and planes.
#include <gtest/gtest.h>

#include <IntAna_IntConicQuad.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/tests/HostCursorLineTestSupport.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DPositionHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// The position handle as it is, with a record of the states and modifier
// bits it is notified of and of its hover changes.
class WatchedPositionHandle : public HevKrUI3DPositionHandle {
    HEVKR_DECLARE_CLASS(WatchedPositionHandle, HevKrUI3DPositionHandle)
    WatchedPositionHandle(HevKrUI3DTool* tool, HevKrUI3DHandleRep* rep, const HevKrWString& parameter)
        : HevKrUI3DPositionHandle(tool, HevKrString("Position"), rep, parameter, false, true, false) {}
    void NotifyEditState(const HevKrUI3DEditState& edit) override {
        states.push_back(edit.state);
        modifiers.push_back(edit.modifiers);
        HevKrUI3DPositionHandle::NotifyEditState(edit);
    }
    void Preactivate(const Krx3DPoint& p, bool hover, bool noHighlight, bool moveCursor) override {
        hovers.push_back(hover);
        HevKrUI3DPositionHandle::Preactivate(p, hover, noHighlight, moveCursor);
    }
    std::vector<int> states;
    std::vector<int> modifiers;
    std::vector<bool> hovers;
};

gp_Pnt Gp(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }

class RealHandleDrag : public ::testing::Test {
protected:
    void SetUp() override {
        // An oblique perspective camera, so that no plane is the screen's.
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        position = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Position"), HevKrParKindPoint);
        position->SetDoubles({0.0, 0.0, 0.0});
        group->AddParameter(position);
        // Made after the services: its container has the host side.
        tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
        tool->Bind(group.Get());
    }
    void TearDown() override {
        tool->Disconnect();
        tool.Reset();
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        HevKrUI3DHandle::SetGlobalModifiers(0);
        zh::ResetInputState();
    }
    void Pixel(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    gp_Lin FrustumLine(int x, int y) const {
        return host_test::CursorLineOf(*view, x, y);
    }
    static std::string Item(const char* action, int x, int y, const char* mods = "") {
        return host_test::LeftMouseItem(action, x, y, mods);
    }
    // A handle drawn as a point at the origin, with the services' host side.
    HevKrRefPtr<WatchedPositionHandle> MakeHandle() {
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        rep = HevKrMakeRef<HevKrUI3DHandleRep>(container.Get(), false, HevKrUI3DHandleAttrImpl(), 0, 0);
        rep->AddPoint(Krx3DPoint());
        return HevKrMakeRef<WatchedPositionHandle>(tool.Get(), rep.Get(), HevKrWString(u"Position"));
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> position;
    HevKrRefPtr<HevKrUI3DTool> tool;
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
};

TEST_F(RealHandleDrag, MouseItemsGiveTheEditStatesAndWriteTheFrameOnThePlane) {
    const auto handle = MakeHandle();
    ASSERT_NE(dynamic_cast<HevKrUI3DHandleHostImpl*>(handle->GetHost()), nullptr);

    int x0 = 0, y0 = 0;
    Pixel(Krx3DPoint(), x0, y0);
    const std::vector<std::pair<int, int>> pts = {{x0, y0}, {x0 + 17, y0 - 5}, {x0 + 31, y0 - 22}, {x0 + 44, y0 - 9}};
    std::string macro = Item("move", x0, y0) + Item("down", x0, y0);
    for (size_t i = 1; i < pts.size(); ++i) {
        macro += Item("move", pts[i].first, pts[i].second);
    }
    macro += Item("up", pts.back().first, pts.back().second);
    macro += Item("move", x0 + 300, y0 + 200);
    EXPECT_TRUE(zh::RunMacro(macro, "drag"));

    EXPECT_EQ(handle->states, (std::vector<int>{1, 2, 2, 2, 3}));
    EXPECT_EQ(handle->modifiers, (std::vector<int>(5, 0)));
    ASSERT_FALSE(handle->hovers.empty());
    EXPECT_TRUE(handle->hovers.front());
    EXPECT_FALSE(handle->hovers.back());

    // The drag plane the handle chose, through the start at the origin.
    bool isPlane = false, isLine = false;
    KrxMatPlane plane;
    Krx3DVector direction;
    Krx3DLine line;
    handle->GetConstraintState(isPlane, isLine, plane, direction, line);
    ASSERT_TRUE(isPlane);
    Krx3DVector normal;
    plane.GetNormal(normal);
    const gp_Pln pln(gp_Pnt(0, 0, 0), gp_Dir(normal.GetX(), normal.GetY(), normal.GetZ()));
    IntAna_IntConicQuad a(FrustumLine(pts.front().first, pts.front().second), pln, 1e-12);
    IntAna_IntConicQuad b(FrustumLine(pts.back().first, pts.back().second), pln, 1e-12);
    ASSERT_TRUE(a.IsDone() && b.IsDone() && a.NbPoints() == 1 && b.NbPoints() == 1);
    const gp_Pnt want(b.Point(1).X() - a.Point(1).X(), b.Point(1).Y() - a.Point(1).Y(),
                      b.Point(1).Z() - a.Point(1).Z());

    Krx3DAxis frame;
    handle->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_LT(Gp(o).Distance(want), 1e-9);
    EXPECT_GT(Gp(o).Distance(gp_Pnt(0, 0, 0)), 0.01);  // it did move
    const std::vector<double> written = position->GetDoubles();
    ASSERT_GE(written.size(), 3u);
    EXPECT_LT(Gp(o).Distance(gp_Pnt(written[0], written[1], written[2])), 1e-9);
    handle->Disconnect();
}

// The modifier bits of each mouse item reach the handle with that item's
// step: Shift on the press only, Ctrl from the second move on.
TEST_F(RealHandleDrag, EachStepCarriesTheModifiersOfItsMouseItem) {
    const auto handle = MakeHandle();
    int x0 = 0, y0 = 0;
    Pixel(Krx3DPoint(), x0, y0);
    const std::string macro = Item("move", x0, y0) + Item("down", x0, y0, " +shift") + Item("move", x0 + 9, y0 - 4) +
                              Item("move", x0 + 15, y0 - 8, " +ctrl") + Item("move", x0 + 21, y0 - 5, " +ctrl") +
                              Item("up", x0 + 21, y0 - 5, " +ctrl") + Item("move", x0 + 300, y0 + 200);
    EXPECT_TRUE(zh::RunMacro(macro, "drag"));
    EXPECT_EQ(handle->states, (std::vector<int>{1, 2, 2, 2, 3}));
    EXPECT_EQ(handle->modifiers, (std::vector<int>{2, 0, 1, 1, 1}));
    handle->Disconnect();
}

TEST_F(RealHandleDrag, UnloadingTheServicesLeavesNewHandlesWithoutAHostSide) {
    HevKrRemoveUIHostServices();
    EXPECT_FALSE(HevKrUI3DHandle::HasHostMaker());
    HevKrInstallUIHostServices();
    EXPECT_TRUE(HevKrUI3DHandle::HasHostMaker());
}

}  // namespace
