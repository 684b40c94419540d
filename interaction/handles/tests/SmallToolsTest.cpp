// The action, action-option, order and selection tools in a top view, driven
// by scripted mouse items through the host's message filter, and the frame
// handles' turns of a frame by the modifier keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "analysis/shading/HevKrShadingFacades.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// The root the tools hang below: it records the actions they ask for.
class SmallToolsRoot : public HevKrUIList {
    HEVKR_DECLARE_CLASS(SmallToolsRoot, HevKrUIList)
    SmallToolsRoot() : HevKrUIList(HevKrString("Dialog")) {}
    void RequestAction(const HevKrString& name, int kind, HevKrBaseUnknown* object) override {
        actions.push_back(std::string(name.GetData()) + " " + std::to_string(kind));
        objects.push_back(object);
    }
    std::vector<std::string> actions;
    std::vector<HevKrBaseUnknown*> objects;
};

// An action tool on the fillet's message table, arrow length 10.
class SmallToolsActionTool : public HevKrUI3DActionTool {
    HEVKR_DECLARE_CLASS(SmallToolsActionTool, HevKrUI3DActionTool)
    SmallToolsActionTool(const HevKrWString& action, const HevKrWString& position, bool arrow)
        : HevKrUI3DActionTool(HevKrString("InversionTool1"), action, position, HevKrWString(),
                              HevKrString("ZorFilletDlgWnd"), false, arrow, 10.0, false) {}
};

HevKrRefPtr<HevKrParUIValue> SmallToolsValue(HevKrParList& group, const char16_t* name, int kind) {
    auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
    group.AddParameter(v);
    return v;
}

class SmallTools : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        root = HevKrMakeRef<SmallToolsRoot>();
    }
    void TearDown() override {
        root->Disconnect();
        StopTestHandles();
    }
    void Attach(HevKrUI3DTool* tool) {
        root->AddChild(tool);
        root->Connect(group.Get());
        root->InitFromParameter();
    }
    void ScreenOf(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    static std::string Item(const char* action, int x, int y, const char* mods = "") {
        return host_test::LeftMouseItem(action, x, y, mods);
    }
    // Hover the point, press, move up by each offset in turn, release, leave.
    void DragAt(const Krx3DPoint& p, const std::vector<int>& ups, const char* mods = "") {
        int x, y;
        ScreenOf(p, x, y);
        std::string macro = Item("move", x, y) + Item("down", x, y, mods);
        int last = 0;
        for (int up : ups) {
            macro += Item("move", x, y - up, mods);
            last = up;
        }
        macro += Item("up", x, y - last, mods);
        macro += Item("move", x + 400, y + 300);
        ASSERT_TRUE(zh::RunMacro(macro, "small tools"));
    }
    void DoubleClickAt(const Krx3DPoint& p) {
        int x, y;
        ScreenOf(p, x, y);
        const std::string macro = Item("move", x, y) + Item("dbl", x, y) + Item("move", x + 400, y + 300);
        ASSERT_TRUE(zh::RunMacro(macro, "small tools"));
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<SmallToolsRoot> root;
};

}  // namespace

TEST_F(SmallTools, AnActionToolTogglesOnceAndItsHandleNeverMoves) {
    auto invert = SmallToolsValue(*group, u"FilletInversionTool1", HevKrParKindBool);
    invert->SetBool(false);
    const auto tool = HevKrMakeRef<SmallToolsActionTool>(HevKrWString(u"FilletInversionTool1"), HevKrWString(), true);
    Attach(tool.Get());
    HevKrUI3DActionHandle* handle = tool->GetActionHandle();
    ASSERT_NE(handle, nullptr);
    auto* host = dynamic_cast<TestHandleHost*>(handle->GetHost());
    ASSERT_NE(host, nullptr);
    // A drag of three moves: the bool flips at the start only.
    DragAt(Krx3DPoint(0, 0, 0), {30, 60, 90});
    EXPECT_TRUE(invert->GetBool());
    auto* arrow = dynamic_cast<HevKrUI3DArrowHandleRep*>(tool->GetActionRep());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetOrigin(), Krx3DPoint(0, 0, 0));
    EXPECT_EQ(tool->GetPosition(), Krx3DPoint(0, 0, 0));
    // With the static filter on the handle still stays: an action handle
    // passes by the static and attenuation filters.
    tool->SetStaticSwitch(true);
    tool->SetStaticValue(5.0);
    host->ResetFrame();
    DragAt(Krx3DPoint(0, 0, 0), {40});
    EXPECT_FALSE(invert->GetBool());
    EXPECT_EQ(arrow->GetOrigin(), Krx3DPoint(0, 0, 0));
    EXPECT_EQ(tool->GetPosition(), Krx3DPoint(0, 0, 0));
}

TEST_F(SmallTools, ToggleOnClickFlipsOnTheEditEventOnly) {
    auto flag = SmallToolsValue(*group, u"WorkPlaneOn", HevKrParKindBool);
    flag->SetBool(false);
    const auto tool = HevKrMakeRef<SmallToolsActionTool>(HevKrWString(u"WorkPlaneOn"), HevKrWString(), false);
    Attach(tool.Get());
    tool->GetActionHandle()->SetToggleOnClick();
    auto* host = dynamic_cast<TestHandleHost*>(tool->GetActionHandle()->GetHost());
    ASSERT_NE(host, nullptr);
    DragAt(Krx3DPoint(0, 0, 0), {30});
    EXPECT_FALSE(flag->GetBool());
    // The test host moved its drag frame along; the handle is where it was.
    host->ResetFrame();
    DoubleClickAt(Krx3DPoint(0, 0, 0));
    EXPECT_TRUE(flag->GetBool());
}

TEST_F(SmallTools, TheArrowFollowsThePositionAndAReversedToolPointsBack) {
    auto position = SmallToolsValue(*group, u"FilletInvPosDir1", HevKrParKindAxis);
    position->SetDoubles({1.0, 2.0, 3.0, 0.0, 0.6, 0.8});
    for (const bool reversed : {false, true}) {
        const auto tool =
            HevKrMakeRef<SmallToolsActionTool>(HevKrWString(u"Flag"), HevKrWString(u"FilletInvPosDir1"), true);
        tool->SetReverseArrow(reversed);
        Attach(tool.Get());
        auto* arrow = dynamic_cast<HevKrUI3DArrowHandleRep*>(tool->GetActionRep());
        ASSERT_NE(arrow, nullptr);
        const Krx3DVector expected = reversed ? Krx3DVector(0, -0.6, -0.8) : Krx3DVector(0, 0.6, 0.8);
        EXPECT_NEAR((arrow->GetArrowDirection() - expected).Length(), 0.0, 1e-15) << reversed;
        EXPECT_DOUBLE_EQ(arrow->GetLength(), 10.0);
        EXPECT_DOUBLE_EQ(arrow->GetDrawnHeadRatio(), 0.3);
        EXPECT_EQ(tool->GetPosition(), Krx3DPoint(1, 2, 3));
        root->RemoveChild(tool.Get());
        tool->Disconnect();
    }
}

// A tool placed by a frame (a split's action position) stands at the
// frame's origin and points along its x axis, not at the numbers the frame
// stores first (its normal).
TEST_F(SmallTools, AnArrowPlacedByAFrameStandsAtItsOriginAlongItsXAxis) {
    auto position = SmallToolsValue(*group, u"SplitActionPos", HevKrParKindFrame);
    // Normal +z, x axis (0.6, 0.8, 0), origin (4, 5, 6).
    position->SetDoubles({0.0, 0.0, 1.0, 0.6, 0.8, 0.0, 4.0, 5.0, 6.0});
    const auto tool = HevKrMakeRef<SmallToolsActionTool>(HevKrWString(u"Flag"), HevKrWString(u"SplitActionPos"), true);
    Attach(tool.Get());
    auto* arrow = dynamic_cast<HevKrUI3DArrowHandleRep*>(tool->GetActionRep());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(tool->GetPosition(), Krx3DPoint(4, 5, 6));
    EXPECT_NEAR((arrow->GetArrowDirection() - Krx3DVector(0.6, 0.8, 0.0)).Length(), 0.0, 1e-12);
    root->RemoveChild(tool.Get());
    tool->Disconnect();
}

TEST_F(SmallTools, ActionOptionsAppendReplaceAndChooseByValue) {
    auto option = SmallToolsValue(*group, u"BlendMode", HevKrParKindInt);
    const auto tool = HevKrMakeRef<HevKrUI3DActionOptionTool>(HevKrString("ModeTool"), HevKrWString(u"Flag"),
                                                              HevKrWString(u"BlendMode"), HevKrWString(), false);
    tool->AddOption(0, HevKrString("A"), -99999);
    tool->AddOption(1, HevKrString("B"), -99999);
    tool->AddOption(0, HevKrString("C"), 7);
    tool->AddOption(5, HevKrString("X"), 3);  // beyond the end: ignored
    EXPECT_EQ(tool->GetOptionValues(), (std::vector<int>{0, 1}));
    ASSERT_EQ(tool->GetOptionTexts().size(), 2u);
    EXPECT_EQ(tool->GetOptionTexts()[0], HevKrString("C"));
    EXPECT_EQ(tool->GetOptionTexts()[1], HevKrString("B"));
    // The value picks the first option holding it; an unknown one changes nothing.
    tool->AddOption(2, HevKrString("D"), 1);
    Attach(tool.Get());
    option->SetInt(1);
    root->RouteParModify(option.Get());
    EXPECT_EQ(tool->GetCurrentOption(), 1);
    option->SetInt(42);
    root->RouteParModify(option.Get());
    EXPECT_EQ(tool->GetCurrentOption(), 1);
    auto* label = dynamic_cast<HevKrUI3DTextHandleRep*>(tool->GetActionRep());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetMainText(), HevKrString("B"));
}

TEST_F(SmallTools, OrderChoicesWriteTheOrderAndValuesSelectClampedChoices) {
    auto order = SmallToolsValue(*group, u"ApproxOrder", HevKrParKindInt);
    order->SetInt(5);
    const auto tool = HevKrMakeRef<HevKrUI3DOrderTool>(HevKrString("OrderTool"), HevKrWString(u"ApproxOrder"),
                                                       HevKrWString());
    Attach(tool.Get());
    HevKrUI3DOptionHandle* option = tool->GetOptionHandle();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->GetOptionCount(), 15);
    EXPECT_EQ(option->GetCurrentIndex(), 3);
    EXPECT_EQ(tool->GetLabel()->GetMainText(), HevKrString(" 5"));
    // A value beyond the choices selects the last one.
    order->SetInt(20);
    root->RouteParModify(order.Get());
    EXPECT_EQ(option->GetCurrentIndex(), 14);
    EXPECT_EQ(tool->GetLabel()->GetMainText(), HevKrString("16"));
    // A drag of 50 px up from choice 1 picks choice 3, and writes order 5.
    option->SetCurrentOption(1);
    order->SetInt(3);
    DragAt(Krx3DPoint(0, 0, 0), {50});
    EXPECT_EQ(option->GetCurrentIndex(), 3);
    EXPECT_EQ(order->GetInt(), 5);
    // Disabled: drags choose nothing and the label greys.
    tool->OnSupportHighlight(false);
    DragAt(Krx3DPoint(0, 0, 0), {50});
    EXPECT_EQ(option->GetCurrentIndex(), 3);
    EXPECT_EQ(order->GetInt(), 5);
    unsigned char r = 0, g = 0, b = 0;
    HevKrCurrentColorMapImpl::GetColor(9, r, g, b);
    ASSERT_NE(tool->GetLabel()->GetImpl(), nullptr);
    int hr = -1, hg = -1, hb = -1;
    tool->GetLabel()->GetImpl()->GetAttributes().GetColor(hr, hg, hb);
    EXPECT_EQ(hr, r);
    EXPECT_EQ(hg, g);
    EXPECT_EQ(hb, b);
    tool->OnSupportHighlight(true);
    tool->GetLabel()->GetImpl()->GetAttributes().GetColor(hr, hg, hb);
    EXPECT_EQ(hr, 255);
}

// The order label on the model says what its number is, in the language of
// the message files, over the whole range of orders; the choices (and so the
// order written) stay the numbers.
TEST_F(SmallTools, TheOrderLabelNamesTheOrderInEachLanguage) {
    const std::filesystem::path before = GetNlsFolder();
    const std::filesystem::path messages =
        std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "Resources" / "NlsFiles";
    auto order = SmallToolsValue(*group, u"ApproxOrder", HevKrParKindInt);
    struct Case {
        const char* language;
        const char* word;
    };
    for (const Case& language : {Case{"english", "Order"}, Case{"german", "Ordnung"}}) {
        SetNlsFolder(messages / language.language);
        order->SetInt(2);
        const auto tool = HevKrMakeRef<HevKrUI3DOrderTool>(HevKrString("OrderTool"), HevKrWString(u"ApproxOrder"),
                                                           HevKrWString());
        Attach(tool.Get());
        for (const int value : {2, 3, 4, 6, 9, 10, 16}) {
            order->SetInt(value);
            root->RouteParModify(order.Get());
            const std::string expected = std::string(language.word) + " " + std::to_string(value);
            // What the view draws: the label's drawable, not the handle's text.
            auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(tool->GetLabel()->GetImpl());
            ASSERT_NE(impl, nullptr);
            const HevKrUI3DContRepRHN* items = impl->GetDrawableContainer();
            ASSERT_NE(items, nullptr);
            const auto* drawn = dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(items->GetAt(0));
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->text, HevKrWString(HevKrString(expected.c_str()))) << language.language << " " << value;
            char choice[8];
            std::snprintf(choice, sizeof choice, "%2d", value);
            EXPECT_EQ(tool->GetLabel()->GetMainText(), HevKrString(choice));
        }
        root->Disconnect();
        root = HevKrMakeRef<SmallToolsRoot>();
    }
    SetNlsFolder(before);
}

TEST_F(SmallTools, ASelectionLabelClickAsksToEditTheSelectedFeature) {
    auto selection = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Surface1"), HevKrParKindFeatureInput, true);
    group->AddParameter(selection);
    const auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectSurface1"), HevKrWString(u"Surface1"));
    Attach(tool.Get());
    auto* handle = tool->GetSelectionHandle();
    ASSERT_NE(handle, nullptr);
    // Hidden until shown on an attached tool.
    EXPECT_FALSE(tool->IsVisible());
    tool->Show(true);
    // An empty selection asks nothing.
    DoubleClickAt(Krx3DPoint(0, 0, 0));
    EXPECT_TRUE(root->actions.empty());
    const auto info = HevKrMakeRef<HevKrFeatureInfo>();
    const auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(info.Get());
    ASSERT_TRUE(selection->AddBRepAccess(item.Get()));
    DoubleClickAt(Krx3DPoint(0, 0, 0));
    ASSERT_EQ(root->actions, std::vector<std::string>{"Edit 3"});
    EXPECT_EQ(root->objects[0], static_cast<HevKrBaseUnknown*>(info.Get()));
    // A drag asks for nothing.
    DragAt(Krx3DPoint(0, 0, 0), {40});
    EXPECT_EQ(root->actions.size(), 1u);
}

TEST_F(SmallTools, FrameHandlesTurnTheDragFrameByTheModifierKeys) {
    const auto tool = HevKrMakeRef<SmallToolsActionTool>(HevKrWString(), HevKrWString(), false);
    Attach(tool.Get());
    HevKrRefPtr<HevKrUI3DToolCont> container;
    tool->GetContainer(container);
    auto makeHandle = [&](const char* name, int code) {
        auto rep = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, 1, false,
                                                        false);
        return HevKrMakeRef<HevKrUI3DActionHandle>(tool.Get(), HevKrString(name), code, rep.Get(), HevKrWString(),
                                                   false, true);
    };
    const auto xHandle = makeHandle("SetXHandle", HevKrUI3DActionHandle::kFrameX);
    const auto zHandle = makeHandle("SetZHandle", HevKrUI3DActionHandle::kFrameZ);
    auto axesOf = [](const Krx3DAxis& f, Krx3DVector& x, Krx3DVector& y, Krx3DVector& z) { f.GetAxes(x, y, z); };
    auto near = [](const Krx3DVector& a, const Krx3DVector& b) { return (a - b).Length() < 1e-12; };
    // Any frame: "X" without keys gives X = world Y, Y = world Z, Z = world X.
    const double c = std::cos(0.3), s = std::sin(0.3);
    Krx3DAxis frame(Krx3DPoint(1, 2, 3), Krx3DVector(c, s, 0), Krx3DVector(-s, c, 0), Krx3DVector(0, 0, 1));
    HevKrUI3DHandle::SetGlobalModifiers(0);
    EXPECT_TRUE(xHandle->ProjectDrag(frame));
    Krx3DVector x, y, z;
    axesOf(frame, x, y, z);
    EXPECT_TRUE(near(x, Krx3DVector(0, 1, 0)) && near(y, Krx3DVector(0, 0, 1)) && near(z, Krx3DVector(1, 0, 0)));
    // Twice with Ctrl: half a turn about X.
    Krx3DAxis turned(Krx3DPoint(), Krx3DVector(c, s, 0), Krx3DVector(-s, c, 0), Krx3DVector(0, 0, 1));
    HevKrUI3DHandle::SetGlobalModifiers(1);
    xHandle->ProjectDrag(turned);
    xHandle->ProjectDrag(turned);
    axesOf(turned, x, y, z);
    EXPECT_TRUE(near(x, Krx3DVector(c, s, 0)) && near(y, Krx3DVector(s, -c, 0)) && near(z, Krx3DVector(0, 0, -1)));
    // "Z" with Ctrl+Shift leaves the frame and the handle's axis, but still
    // takes the drag (the tool sees a step without a drag).
    Krx3DAxis before;
    zHandle->GetAxis(before);
    const int setsBefore = dynamic_cast<TestHandleHost*>(zHandle->GetHost())->setAxisCalls;
    HevKrUI3DHandle::SetGlobalModifiers(3);
    Krx3DAxis kept(Krx3DPoint(), Krx3DVector(c, s, 0), Krx3DVector(-s, c, 0), Krx3DVector(0, 0, 1));
    EXPECT_TRUE(zHandle->ProjectDrag(kept));
    axesOf(kept, x, y, z);
    EXPECT_TRUE(near(x, Krx3DVector(c, s, 0)) && near(z, Krx3DVector(0, 0, 1)));
    EXPECT_EQ(dynamic_cast<TestHandleHost*>(zHandle->GetHost())->setAxisCalls, setsBefore);
    // A toggle handle takes no drag over.
    HevKrUI3DHandle::SetGlobalModifiers(0);
    EXPECT_FALSE(tool->GetActionHandle()->ProjectDrag(kept));
    xHandle->Disconnect();
    zHandle->Disconnect();
}
