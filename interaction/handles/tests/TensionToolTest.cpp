// The tension tool in a top view: its length handle dragged by scripted mouse
// items writes the length along the support line, the support's value places
// the line, and the invert and value handles stay hidden at length 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DTensionHandles.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

class TensionTool : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        length = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
        group->AddParameter(length);
        support = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"FilletPosDirTool"), HevKrParKindAxis);
        group->AddParameter(support);
        invert = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Invert"), HevKrParKindBool);
        group->AddParameter(invert);
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
        }
        root->Disconnect();
        StopTestHandles();
    }
    void Make(bool invertShown, bool valueShown) {
        tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString("RadiusTool"), HevKrWString(u"Radius"),
                                                  HevKrWString(u"FilletPosDirTool"), HevKrWString(u"Invert"), 1, true,
                                                  false, true, invertShown, valueShown);
        // A tool shows its handles once it is attached to its dialog.
        tool->SetParent(root.Get());
        tool->Connect(group.Get());
        tool->InitFromParameter();
    }
    void ScreenOf(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    static std::string Item(const char* action, int x, int y) {
        return host_test::LeftMouseItem(action, x, y);
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> length, support, invert;
    HevKrRefPtr<HevKrUI3DTensionTool> tool;
    const HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
};

}  // namespace

TEST_F(TensionTool, TheLengthHandleWritesItsDistanceAlongTheSupportLine) {
    length->SetDouble(4.0);
    support->SetDoubles({1.0, 2.0, 0.0, 1.0, 0.0, 0.0});
    Make(true, true);
    EXPECT_EQ(tool->GetSupportPoint(), Krx3DPoint(1, 2, 0));
    Krx3DPoint end;
    tool->GetLengthHandle()->GetLengthPoint(end);
    EXPECT_NEAR((end - Krx3DPoint(5, 2, 0)).Length(), 0.0, 1e-12);
    // Drag the end along the line's direction on screen: right by 40 px.
    int x0, y0, x1, y1;
    ScreenOf(end, x0, y0);
    ScreenOf(end + Krx3DVector(1, 0, 0), x1, y1);
    const double pixelsPerUnit = x1 - x0;
    ASSERT_GT(pixelsPerUnit, 2.0);
    ASSERT_TRUE(zh::RunMacro(Item("move", x0, y0) + Item("down", x0, y0) + Item("move", x0 + 20, y0 + 5) +
                                 Item("move", x0 + 40, y0 - 3) + Item("up", x0 + 40, y0 - 3) +
                                 Item("move", x0 + 300, y0 + 300),
                             "tension"));
    // The new length is where the cursor line meets the support line, from
    // the support point: the screen offset over the pixels of one unit.
    Krx3DPoint origin;
    ON_Xform s2w;
    view->ActiveViewport().VP().GetXform(ON::screen_cs, ON::world_cs, s2w);
    const ON_3dPoint p = s2w * ON_3dPoint(x0 + 40, y0 - 3, 0);
    const double expected = p.x - 1.0;
    EXPECT_NEAR(length->GetDouble(), expected, 1e-9);
    EXPECT_NEAR(tool->GetLength(), expected, 1e-9);
    tool->GetLengthHandle()->GetLengthPoint(end);
    // The value handle stands at the end, the invert handle a third of the way.
    Krx3DAxis frame;
    tool->GetValueHandle()->GetAxis(frame);
    frame.GetOrigin(origin);
    EXPECT_NEAR((origin - end).Length(), 0.0, 1e-9);
    tool->GetInvertHandle()->GetAxis(frame);
    frame.GetOrigin(origin);
    EXPECT_NEAR((origin - (Krx3DPoint(1, 2, 0) + (end - Krx3DPoint(1, 2, 0)) * 0.33)).Length(), 0.0, 1e-9);
}

TEST_F(TensionTool, AtLengthZeroTheInvertAndValueHandlesStayHidden) {
    length->SetDouble(0.0);
    support->SetDoubles({0.0, 0.0, 0.0, 0.0, 1.0, 0.0});
    Make(true, true);
    tool->SetSupport(Krx3DPoint(), Krx3DVector(0, 1, 0), 0.0);
    EXPECT_FALSE(tool->GetInvertHandle()->IsHandleVisible());
    EXPECT_FALSE(tool->GetValueHandle()->IsHandleVisible());
    tool->SetSupport(Krx3DPoint(), Krx3DVector(0, 1, 0), 2.0);
    EXPECT_TRUE(tool->GetInvertHandle()->IsHandleVisible());
    EXPECT_TRUE(tool->GetValueHandle()->IsHandleVisible());
    tool->Show(true);
    tool->SetSupport(Krx3DPoint(), Krx3DVector(0, 1, 0), 0.0);
    EXPECT_FALSE(tool->GetInvertHandle()->IsHandleVisible());
}

TEST_F(TensionTool, ASupportFrameTurnedPastARightAngleKeepsTheLineOnItsSide) {
    length->SetDouble(3.0);
    support->SetDoubles({0.0, 0.0, 0.0, 0.0, 0.0, 1.0});
    Make(true, true);
    tool->SetSupport(Krx3DPoint(), Krx3DVector(0, 0, 1), 3.0);
    // A frame whose Z points down and a bit along X.
    const Krx3DVector z(0.6, 0.0, -0.8);
    Krx3DAxis frame(Krx3DPoint(1, 1, 1), Krx3DVector(0, 1, 0).Cross(z), Krx3DVector(0, 1, 0), z);
    int state = 0;
    tool->HandleDrag(tool->GetSupportHandle(), frame, state, 0);
    EXPECT_NEAR((tool->GetSupportDirection() - Krx3DVector(-0.6, 0.0, 0.8)).Length(), 0.0, 1e-12);
    Krx3DPoint end;
    tool->GetLengthHandle()->GetLengthPoint(end);
    EXPECT_GT((end - tool->GetSupportPoint()).Dot(Krx3DVector(0, 0, 1)), 0.0);
    EXPECT_NEAR((end - tool->GetSupportPoint()).Length(), 3.0, 1e-12);
}
