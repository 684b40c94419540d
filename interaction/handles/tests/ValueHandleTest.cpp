// The value handle: its label for each unit selector, that a drag never moves
// it, and that its edit event opens the edit-value window on its parameter.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DValueHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace value_handle_test {

// The edit-value window, recording what it was given.
class RecordingValueWindow : public HevKrEditValueWindowInterface {
public:
    void SetValue(HevKrParUIValue* v) override { value = v; }
    // Counts hiding calls too, so a count of one in a test proves a single Show call of either
    // kind.
    void Show(bool show) override {
        shown = show;
        ++showCalls;
    }
    HevKrParUIValue* value = nullptr;
    bool shown = false;
    int showCalls = 0;
};

// Fixture with one dialog group holding two doubles: value, a UI parameter, and plain, which is
// not one. The tool is a child of root, and the recording window takes the place of the edit-value
// window while a test runs.
class ValueHandle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(StartTopViewWithTestHandles(), nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Length"), HevKrParKindDouble);
        group->AddParameter(value);
        plain = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Plain"), HevKrParKindDouble);
        group->AddParameter(plain);
        root->SetParameter(group.Get());
        tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 6, 0);
        tool->SetParent(root.Get());
        // The plain pointer is kept so that the tests can read the record; TearDown takes the
        // window out before the tool and the root are disconnected.
        window = new RecordingValueWindow();
        HevKrUIDlgEditValueWindow::SetWindow(window);
    }
    void TearDown() override {
        HevKrUIDlgEditValueWindow::SetWindow(nullptr);
        tool->Disconnect();
        root->Disconnect();
        StopTestHandles();
    }
    // Puts a text into the tool's container, hangs a value handle with the given unit selector on
    // the tool, then connects the tool and loads the parameters. Loading comes last, so a caller
    // sets the parameter first and can read the finished label as soon as this returns.
    HevKrRefPtr<HevKrUI3DValueHandle> Make(const char16_t* parameter, int selector,
                                           HevKrRefPtr<HevKrUI3DTextHandleRep>& text) {
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        text = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, 1, true, false);
        // A starting text that equals none of the labels expected below, so a matching label must
        // have been written by the handle.
        text->SetLabel(HevKrString("1.0"));
        auto handle = HevKrMakeRef<HevKrUI3DValueHandle>(tool.Get(), HevKrString("ValueHandle"), text.Get(),
                                                         HevKrWString(parameter), selector);
        tool->Connect(group.Get());
        tool->InitFromParameter();
        return handle;
    }

    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> value;
    HevKrRefPtr<HevKrParValue> plain;
    const HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUI3DTool> tool;
    RecordingValueWindow* window = nullptr;
};

// Labels start with a space and carry two decimals. Selectors 0 and 2 add mm and 3 turns radians
// into degrees, while 1, 7 and -1 give the bare number. The value -3.126 rounds to -3.13, and 1e9
// is written out without an exponent.
TEST_F(ValueHandle, EachUnitSelectorLabelsTheValueWithItsUnit) {
    struct Case {
        int selector;
        double value;
        const char* label;
    };
    // 0.5 rad = 28.6479 deg; 12.5 rad = 716.197 deg.
    const Case cases[] = {{0, 12.5, " 12.50 mm"}, {1, 12.5, " 12.50"},      {2, 12.5, " 12.50 mm"},
                          {3, 0.5, " 28.65 deg"}, {3, 12.5, " 716.20 deg"}, {7, 12.5, " 12.50"},
                          {-1, -3.126, " -3.13"}, {0, 1e9, " 1000000000.00 mm"}};
    for (const Case& c : cases) {
        value->SetDouble(c.value);
        HevKrRefPtr<HevKrUI3DTextHandleRep> text;
        auto handle = Make(u"Length", c.selector, text);
        // The handle and its text representation must hold the same string, so both are read.
        EXPECT_EQ(std::string(handle->GetShownText().GetData()), c.label) << c.selector;
        EXPECT_EQ(std::string(text->GetMainText().GetData()), c.label) << c.selector;
        // The handle's value stays in the parameter's own unit: for 0.5 with selector 3 it is
        // still 0.5, although the label reads 28.65 deg.
        EXPECT_DOUBLE_EQ(handle->GetValue(), c.value);
        // Make adds a new handle to the same tool in each round, so the old one is taken off and
        // disconnected before the next case.
        tool->RemoveChild(handle.Get());
        handle->Disconnect();
    }
}

// Tries both ways a drag can arrive: DragTo on the handle itself, which must answer false, and
// HandleDrag on the tool.
TEST_F(ValueHandle, ADragNeverMovesIt) {
    value->SetDouble(2.0);
    HevKrRefPtr<HevKrUI3DTextHandleRep> text;
    auto handle = Make(u"Length", 0, text);
    handle->PlaceAt(Krx3DPoint(1, 2, 3));
    EXPECT_EQ(text->GetPosition(), Krx3DPoint(1, 2, 3));
    for (int state : {1, 2, 3}) {
        // Built anew for each state, so nothing done to the frame in one round can carry over into
        // the next.
        Krx3DAxis moved(Krx3DPoint(9, -4, 7));
        EXPECT_FALSE(handle->DragTo(moved));
        tool->HandleDrag(handle.Get(), moved, state, 0);
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint origin;
        frame.GetOrigin(origin);
        EXPECT_EQ(origin, Krx3DPoint(1, 2, 3)) << state;
    }
    // The text is placed apart from the handle's frame, so its position is checked too, once all
    // three states have run.
    EXPECT_EQ(text->GetPosition(), Krx3DPoint(1, 2, 3));
}

TEST_F(ValueHandle, ItsEditEventOpensTheEditValueWindowOnAUIValueOnly) {
    HevKrRefPtr<HevKrUI3DTextHandleRep> text;
    auto handle = Make(u"Length", 3, text);
    auto* host = dynamic_cast<TestHandleHost*>(handle->GetHost());
    ASSERT_NE(host, nullptr);
    // The event is published on the handle's host directly, so no mouse script or hit test is
    // involved.
    host->Publish(HevKrUIEditEvent(), 0);
    EXPECT_EQ(window->value, value.Get());
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(window->showCalls, 1);

    // A parameter that is not a UI value opens nothing.
    auto other = HevKrMakeRef<HevKrUI3DValueHandle>(tool.Get(), HevKrString("PlainValue"), text.Get(),
                                                    HevKrWString(u"Plain"), 0);
    // Cleared first, because it still points to the value from the first half and would hide
    // whether the second event set anything. The count of Show calls must stay at one as well.
    window->value = nullptr;
    auto* otherHost = dynamic_cast<TestHandleHost*>(other->GetHost());
    ASSERT_NE(otherHost, nullptr);
    otherHost->Publish(HevKrUIEditEvent(), 0);
    EXPECT_EQ(window->value, nullptr);
    EXPECT_EQ(window->showCalls, 1);
    other->Disconnect();
}

}  // namespace value_handle_test
