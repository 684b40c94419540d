// The headless dialog window: what the presenter asked of it, and the
// "dialog" items of macro files pressing the buttons of the innermost one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/tools/HevKrUIBase.h"
#include "platform/host/ui/zh_input.h"

namespace {

class RecordingDialog : public HevKrUIList {
public:
    explicit RecordingDialog(const char* name) : HevKrUIList(name) {}
    bool PostEvent(HevKrEvent& event, int code) override {
        if (!IsDispatching()) {
            return HevKrUIList::PostEvent(event, code);
        }
        events.push_back(event.GetTypeDescriptor()->name);
        return true;
    }
    std::vector<std::string> events;
};

struct Dialog {
    HevKrRefPtr<RecordingDialog> element;
    HevKrRefPtr<HevKrUiDlgBase> presenter;
    HevKrUiDlgHeadless* window;
    explicit Dialog(const char* name)
        : element(HevKrMakeRef<RecordingDialog>(name)), presenter(HevKrMakeRef<HevKrUiDlgBase>(element.Get())),
          window(HevKrUiDlgHeadless::Install(*presenter)) {}
};

TEST(UiDlgHeadless, RecordsWhatThePresenterForwards) {
    Dialog d("ZorBlend");
    d.presenter->SetVisible(true);
    d.presenter->Raise();
    d.presenter->SetEnabled(false);
    d.presenter->SetVisible(false);
    EXPECT_EQ(d.window->GetRecord(), (std::vector<std::string>{"show", "raise", "disable", "hide"}));
    EXPECT_FALSE(d.window->IsVisible());
    EXPECT_FALSE(d.window->IsEnabled());
    EXPECT_EQ(d.window->GetRaiseCount(), 1);
}

TEST(UiDlgHeadless, MacroDialogItemsPressTheInnermostDialogsButtons) {
    zh::ClearInputLog();
    Dialog outer("Outer");
    {
        Dialog inner("Inner");
        EXPECT_TRUE(zh::RunMacro("dialog Apply\ndialog preview\ndialog OK\n", "buttons"));
        EXPECT_EQ(inner.element->events,
                  (std::vector<std::string>{"HevKrUIApplyEvent", "HevKrUIPreviewEvent", "HevKrUIOKEvent"}));
        EXPECT_TRUE(outer.element->events.empty());
    }
    // The inner window went with its presenter: the outer one takes the items now.
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\ndialog Close\n", "buttons"));
    EXPECT_EQ(outer.element->events, (std::vector<std::string>{"HevKrUICancelEvent", "HevKrUIDlgCloseEvent"}));
    EXPECT_EQ(outer.window->GetRecord(), (std::vector<std::string>{"button Cancel", "button Close"}));
}

// A window hidden after it was shown (its command finished while the
// command object is still held) takes no more items: they reach the window
// below it, or nobody. Shown again, it is the innermost once more.
TEST(UiDlgHeadless, AWindowHiddenAfterShowingTakesNoItems) {
    zh::ClearInputLog();
    Dialog outer("Outer");
    Dialog inner("Inner");
    inner.presenter->SetVisible(true);
    inner.presenter->SetVisible(false);
    EXPECT_TRUE(zh::RunMacro("dialog OK\n", "closed"));
    EXPECT_TRUE(inner.element->events.empty());
    EXPECT_EQ(outer.element->events, (std::vector<std::string>{"HevKrUIOKEvent"}));
    outer.presenter->SetVisible(true);
    outer.presenter->SetVisible(false);
    EXPECT_FALSE(zh::RunMacro("dialog Cancel\n", "closed"));
    EXPECT_FALSE(zh::InputLog().empty());
    EXPECT_EQ(outer.element->events.size(), 1u);
    EXPECT_TRUE(inner.element->events.empty());
    inner.presenter->SetVisible(true);
    EXPECT_TRUE(zh::RunMacro("dialog Apply\n", "again"));
    EXPECT_EQ(inner.element->events, (std::vector<std::string>{"HevKrUIApplyEvent"}));
}

TEST(UiDlgHeadless, RefusedItemsAreLoggedNotLost) {
    Dialog d("ZorBlend");
    zh::ClearInputLog();
    // A dialog whose dispatching is off refuses the press: logged.
    d.element->SetDispatching(false);
    EXPECT_FALSE(zh::RunMacro("dialog OK\n", "off"));
    EXPECT_TRUE(d.element->HasMissedEvent());
    EXPECT_FALSE(zh::InputLog().empty());
    // "set" items need the group of a dialog model; this dialog has none.
    zh::ClearInputLog();
    d.element->SetDispatching(true);
    EXPECT_FALSE(zh::RunMacro("set Radius=5\n", "set"));
    EXPECT_FALSE(zh::InputLog().empty());
    EXPECT_TRUE(d.element->events.empty());
}

TEST(UiDlgHeadless, WithoutADialogWindowTheItemHasNoTaker) {
    zh::ClearInputLog();
    EXPECT_EQ(zh::InnermostDialogTarget(), nullptr);
    EXPECT_FALSE(zh::RunMacro("dialog OK\n", "none"));
    EXPECT_FALSE(zh::InputLog().empty());
}

}  // namespace
