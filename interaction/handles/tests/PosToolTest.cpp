// The position tool: a double click on its handle opens the tool-position
// window at the handle's point, a typed value reaches the setting exactly as
// typed even with geometry snapping on, a drag refreshes the open window, and
// events of anything but its own window change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DPosTool.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

class PosToolFakeWindow : public HevKrEditVectorWindowInterface {
public:
    explicit PosToolFakeWindow(HevKrEditPresenterInterface*) {}
    void SetValue(HevKrParUIValue* v) override { value = v; }
    void Show(bool show) override { visible = show; }
    bool IsVisible() override { return visible; }
    HevKrParUIValue* value = nullptr;
    bool visible = false;
};

class PosTool : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        SetEditVectorWindowFactory(new HevKrSimpleFabricForwardArg<HevKrEditVectorWindowInterface, PosToolFakeWindow,
                                                                   HevKrEditPresenterInterface*>());
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Blend"));
        point = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Support1Point"), HevKrParKindPoint);
        point->SetDoubles({1, -1, 0});
        group->AddParameter(point);
        root->SetParameter(group.Get());
        tool = HevKrMakeRef<HevKrUI3DPosTool>(root.Get(), HevKrString("Support1Point"), HevKrWString(u"Support1Point"));
        tool->Connect(group.Get());
        tool->InitFromParameter();
        tool->Show(true);
        handle = tool->GetPositionHandle();
        // Geometry snapping on, and a snap point the host side offers.
        handle->geoFilterOn = true;
        Host()->snapOn = true;
        Host()->snapPoint = Krx3DPoint(9, 9, 9);
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
        }
        root->Disconnect();
        SetEditVectorWindowFactory(nullptr);
        StopTestHandles();
    }
    TestHandleHost* Host() const { return static_cast<TestHandleHost*>(handle->GetHost()); }
    void OpenByDoubleClick() {
        ON_Xform w2s;
        view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint s = w2s * ON_3dPoint(1, -1, 0);
        const int x = static_cast<int>(std::lround(s.x)), y = static_cast<int>(std::lround(s.y));
        const std::string at = " left " + std::to_string(x) + " " + std::to_string(y) + "\n";
        ASSERT_TRUE(zh::RunMacro("mouse move" + at + "mouse dbl" + at, "open"));
    }
    static Krx3DPoint Shown(HevKrUIDlgEditToolPosWindow* window) {
        Krx3DPoint p;
        window->GetPosition(p);
        return p;
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> point;
    const HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUI3DPosTool> tool;
    HevKrUI3DCouplingSupportHandle* handle = nullptr;
};

}  // namespace

TEST_F(PosTool, ATypedPositionIsStoredExactlyAsTypedWithSnappingOn) {
    for (bool bindingBefore : {true, false}) {
        handle->SetObjectBindingAllowed(bindingBefore);
        if (tool->GetPositionWindow() == nullptr) {
            OpenByDoubleClick();
        }
        HevKrUIDlgEditToolPosWindow* window = tool->GetPositionWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsVisible());
        // Values no binary fraction holds exactly, one near the window's
        // range of 9999.
        const double x = bindingBefore ? 0.1 : 29990.0 / 3.0, y = -2.7, z = 1.0 / 3.0;
        window->SetComponents(x, y, z);
        EXPECT_EQ(point->GetDoubles(), (std::vector<double>{x, y, z})) << bindingBefore;
        EXPECT_EQ(handle->GetStoredPosition(), Krx3DPoint(x, y, z));
        EXPECT_FALSE(handle->IsOnObject());
        EXPECT_EQ(handle->IsObjectBindingAllowed(), bindingBefore);
        // The window still shows what was typed.
        EXPECT_EQ(Shown(window), Krx3DPoint(x, y, z));
    }
}

TEST_F(PosTool, TheWindowOpensAtTheHandleAndFollowsADrag) {
    OpenByDoubleClick();
    HevKrUIDlgEditToolPosWindow* window = tool->GetPositionWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Shown(window), Krx3DPoint(1, -1, 0));
    // A drag step with Ctrl held (no snapping): the window shows where the
    // handle went.
    Host()->SetAxis(Krx3DAxis(Krx3DPoint(4, 5, 6)));
    HevKrUI3DEditState edit;
    edit.state = 2;
    edit.modifiers = 1;
    handle->NotifyEditState(edit);
    EXPECT_EQ(Shown(window), Krx3DPoint(4, 5, 6));
    EXPECT_EQ(point->GetDoubles(), (std::vector<double>{4, 5, 6}));
}

TEST_F(PosTool, EventsOfAnyOtherSenderOrBeforeTheWindowChangeNothing) {
    HevKrParModifyEvent event(false, -1);
    // No window yet.
    HevKrEventSender none;
    tool->OnWindowValueChanged(event, none, 0);
    EXPECT_EQ(point->GetDoubles(), (std::vector<double>{1, -1, 0}));
    OpenByDoubleClick();
    ASSERT_NE(tool->GetPositionWindow(), nullptr);
    tool->GetPositionWindow()->SetComponents(2, 2, 2);
    ASSERT_EQ(point->GetDoubles(), (std::vector<double>{2, 2, 2}));
    // Another window of the same class, and a publisher of another class.
    const auto other = HevKrMakeRef<HevKrUIDlgEditToolPosWindow>();
    other->SetComponents(7, 7, 7);
    HevKrEventSender fromOther(other.Get());
    tool->OnWindowValueChanged(event, fromOther, 0);
    HevKrEventSender fromElsewhere(root.Get());
    tool->OnWindowValueChanged(event, fromElsewhere, 0);
    EXPECT_EQ(point->GetDoubles(), (std::vector<double>{2, 2, 2}));
}

TEST_F(PosTool, ANonFiniteTypedValueNeverReachesTheSetting) {
    OpenByDoubleClick();
    HevKrUIDlgEditToolPosWindow* window = tool->GetPositionWindow();
    ASSERT_NE(window, nullptr);
    window->SetComponents(std::numeric_limits<double>::quiet_NaN(), 2, std::numeric_limits<double>::infinity());
    // The setting holds what the window reads back, every number finite.
    Krx3DPoint read;
    window->GetPosition(read);
    const std::vector<double> v = point->GetDoubles();
    ASSERT_EQ(v.size(), 3u);
    for (double c : v) {
        EXPECT_TRUE(std::isfinite(c));
    }
    EXPECT_EQ(Krx3DPoint(v[0], v[1], v[2]), read);
    EXPECT_EQ(handle->GetStoredPosition(), read);
}

// The window outlives a tool disconnected while it is open: typing in it
// then reaches nothing. Run under AddressSanitizer.
TEST_F(PosTool, ATypedValueAfterTheToolWasDisconnectedReachesNothing) {
    OpenByDoubleClick();
    const HevKrRefPtr<HevKrUIDlgEditToolPosWindow> window(tool->GetPositionWindow());
    ASSERT_TRUE(window);
    tool->Disconnect();
    tool.Reset();
    EXPECT_FALSE(window->IsVisible());
    window->SetComponents(3, 3, 3);
    window->Cancel();
    EXPECT_EQ(point->GetDoubles(), (std::vector<double>{1, -1, 0}));
}
