// The 3D ruler used with the mouse, with the UI host services installed: the
// ruler's line (as the view last drew it) takes the cursor, a drag of its
// measuring handle shows the measurement (the distance from the origin and
// the three coordinates along the view's axes) while the button is down, and
// a right click on the line opens the ruler's context menu, whose choices
// act on the ruler.
//
// The expected measurement is computed here with OpenCASCADE's lines and
// planes: in view mode the handle is dragged in the plane through the ruler's
// origin parallel to the screen, from the point of the ruler line nearest to
// the press's cursor line, by what the cursor moved in that plane.
#include <gtest/gtest.h>


#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DDrawablesRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostRulerMeasure.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/handles/HevKrUI3DRulerHandle.h"
#include "interaction/tools/HevKrUI3DRulerTool.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/zh_draw_text.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

std::string RulerMouseItem(const char* action, const char* button, int x, int y) {
    return std::string("mouse ") + action + " " + button + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The texts of the drawing's four measurement labels (distance, then the
// coordinates along X, Y, Z); empty when they are not there.
std::vector<std::string> RulerLabels(const HevKrUI3DRulerTool& tool) {
    std::vector<std::string> out;
    auto* rep = tool.GetRulerRep();
    auto* impl = rep != nullptr ? dynamic_cast<HevKrUI3DHandleRepImpl*>(rep->GetImpl()) : nullptr;
    HevKrUI3DContRepRHN* items = impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    if (items == nullptr || items->GetCount() != rep->GetRulerCount() + 8) {
        return out;
    }
    for (int i = 4; i < 8; ++i) {
        auto* text = dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(items->GetAt(rep->GetRulerCount() + i));
        std::string ascii;
        if (text != nullptr) {
            for (int k = 0; k < text->text.GetLength(); ++k) ascii.push_back(static_cast<char>(text->text.GetData()[k]));
        }
        out.push_back(ascii);
    }
    return out;
}

class RulerHideCounter : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrUI3DRulerHideEvent>(&event)) {
            ++hides;
        }
    }
    int hides = 0;
};

class RulerMouse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        zh::SetMenuPresenter(&presenter);
        HevKrUIContextMenuMFC::Install();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        auto position = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"RulerToolParameter"), HevKrParKindPoint);
        position->SetDoubles({0.0, 0.0, 0.0});
        group->AddParameter(position);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        root->SetParameter(group.Get());
        // Made after the services: its handles have their host sides.
        tool = HevKrMakeRef<HevKrUI3DRulerTool>(root.Get(), HevKrString("RulerTool"),
                                                HevKrWString(u"RulerToolParameter"));
        root->AddChild(tool.Get());
        tool->SetCoorMode(0);
        tool->SetPosition(origin);
        tool->Show(true);
        tool->HighlightHandles(true);
    }
    void TearDown() override {
        tool->Disconnect();
        tool.Reset();
        root->Disconnect();
        HevKrUIContextMenuMFC::Uninstall();
        zh::SetMenuPresenter(nullptr);
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        HevKrUI3DHandle::SetGlobalModifiers(0);
        zh::ResetInputState();
    }
    void Frame() const {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
    }
    HevKrUI3DHandleImpl* MeasuringHost() const {
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(tool->GetRulerHandle()->GetHost());
        return host != nullptr ? host->GetImpl() : nullptr;
    }
    bool Hovered() const {
        HevKrUI3DHandleImpl* impl = MeasuringHost();
        return impl != nullptr && impl->IsHovered();
    }
    // A pixel on the screen ruler along the view's Y axis, well away from the
    // origin (where the position handle sits).
    void OnVerticalRuler(int& x, int& y) const {
        host_test::PixelOf(*view, origin, x, y);
        y -= 60;
    }
    std::vector<std::string> Labels() const { return RulerLabels(*tool); }

    const Krx3DPoint origin{0.5, -0.25, 0.3};
    CRhinoView* view = nullptr;
    zh::ScriptedMenuPresenter presenter;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DRulerTool> tool;
};

TEST_F(RulerMouse, ARulerTheViewHasNotDrawnTakesNoCursor) {
    ASSERT_NE(MeasuringHost(), nullptr);
    int x = 0, y = 0;
    OnVerticalRuler(x, y);
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("move", "left", x, y), "hover"));
    EXPECT_FALSE(Hovered()) << "the ruler took the cursor before the view showed it";
    // Shown once, the same pixel finds it.
    Frame();
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("move", "left", x + 1, y) + RulerMouseItem("move", "left", x, y), "hover"));
    EXPECT_TRUE(Hovered());
    // A new type makes new rulers: not taken until they are drawn.
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("move", "left", x + 200, y + 150), "away"));
    tool->SetCoorMode(1);
    tool->SetCoorMode(0);
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("move", "left", x, y), "hover"));
    EXPECT_FALSE(Hovered());
}

TEST_F(RulerMouse, DraggingTheMeasuringHandleShowsTheMeasurementWhileTheButtonIsDown) {
    Frame();
    int x0 = 0, y0 = 0;
    OnVerticalRuler(x0, y0);
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("move", "left", x0, y0), "hover"));
    ASSERT_TRUE(Hovered()) << "the ruler line is not under the cursor";
    EXPECT_TRUE(Labels().empty());

    const int x1 = x0 + 70, y1 = y0 + 95;
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("down", "left", x0, y0) + RulerMouseItem("move", "left", x0 + 30, y0 + 40) +
                                 RulerMouseItem("move", "left", x1, y1),
                             "drag"));
    ASSERT_TRUE(tool->GetRulerRep()->IsMeasuring());

    std::array<double, 4> expected{};
    ASSERT_TRUE(host_test::ExpectedRulerMeasure(*view, origin, x0, y0, x1, y1, expected));
    ASSERT_GT(expected[0], 0.5);  // it did move

    const std::vector<std::string> labels = Labels();
    ASSERT_EQ(labels.size(), 4u);
    const std::string frame = zh::ViewFrameText(*view);
    for (int i = 0; i < 4; ++i) {
        double shown = 0.0;
        char tail[8] = {};
        ASSERT_EQ(std::sscanf(labels[static_cast<size_t>(i)].c_str(), "%lf%7s", &shown, tail), 2) << labels[i];
        EXPECT_STREQ(tail, "mm");
        // Two decimals: within half a hundredth.
        EXPECT_NEAR(shown, expected[i], 0.005 + 1e-9) << "label " << i << " \"" << labels[i] << "\"";
        EXPECT_NE(frame.find(labels[static_cast<size_t>(i)]), std::string::npos)
            << "the frame does not show \"" << labels[i] << "\"";
    }

    // Let go: the measurement leaves the drawing.
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("up", "left", x1, y1), "drop"));
    EXPECT_FALSE(tool->GetRulerRep()->IsMeasuring());
    EXPECT_TRUE(Labels().empty());
}

TEST_F(RulerMouse, ARightClickOnTheRulerOpensItsMenuAndTheChoicesActOnTheRuler) {
    auto counter = HevKrMakeRef<RulerHideCounter>();
    tool->AddListenerEvent(counter.Get(), HevKrUI3DRulerHideEvent());
    Frame();
    int x = 0, y = 0;
    OnVerticalRuler(x, y);
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("move", "left", x, y), "hover"));
    ASSERT_TRUE(Hovered());
    // The menu's entries: "SelectPosition" 0, "View" 1, "Model" 2, "Hide" 3.
    ASSERT_TRUE(zh::RunMacro("menu 2\n" + RulerMouseItem("down", "right", x, y) + RulerMouseItem("up", "right", x, y),
                             "model"));
    EXPECT_EQ(presenter.PopupCount(), 1);
    EXPECT_EQ(tool->GetCoorMode(), 1);
    EXPECT_FALSE(tool->GetRulerRep()->IsViewMode());
    EXPECT_EQ(tool->GetRulerRep()->GetRulerCount(), 3);
    EXPECT_EQ(counter->hides, 0);

    // The model rulers along the world axes; the Z one runs up the screen
    // through the origin in this view.
    Frame();
    int zx = 0, zy = 0, ox = 0, oy = 0;
    host_test::PixelOf(*view, origin + Krx3DVector(0, 0, 2.0), zx, zy);
    host_test::PixelOf(*view, origin, ox, oy);
    ASSERT_GT(oy - zy, 20);
    ASSERT_TRUE(zh::RunMacro(RulerMouseItem("move", "left", zx + 3, zy + 3) + RulerMouseItem("move", "left", zx, zy), "hover"));
    ASSERT_TRUE(Hovered());
    ASSERT_TRUE(zh::RunMacro("menu 3\n" + RulerMouseItem("down", "right", zx, zy) + RulerMouseItem("up", "right", zx, zy),
                             "hide"));
    EXPECT_EQ(presenter.PopupCount(), 2);
    EXPECT_EQ(counter->hides, 1);
    tool->RemoveAllListeners();
}

}  // namespace
