// The UI switches: defaults, change events only on a change, one object per
// name, and a group closed for additions.
#include <gtest/gtest.h>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiController.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Exercises the process-wide switch controller: default values, events on change, and a group
// fixed at three entries. Because the tests share that one instance, a switch changed in one is
// seen by the others and must be put back.
TEST(UiController, SwitchesStartAtTheirDefaults) {
    const HevKrUiController& c = HevKrUiController::GetInstance();
    ASSERT_TRUE(c.GetValue(HevKrWString(u"DragActionEnabled")));
    EXPECT_FALSE(c.GetValue(HevKrWString(u"DragActionEnabled"))->GetBool());
    EXPECT_FALSE(c.GetValue(HevKrWString(u"OrvaneUiIsRunning"))->GetBool());
    EXPECT_TRUE(c.GetValue(HevKrWString(u"ParametricEnabled"))->GetBool());
    EXPECT_EQ(c.GetValue(HevKrWString(u"ParametricEnabled")).Get(),
              c.GetValue(HevKrWString(u"ParametricEnabled")).Get());
    // An unknown name gives an empty reference, so callers must test it before use.
    EXPECT_FALSE(c.GetValue(HevKrWString(u"NoSuchSwitch")));
}

TEST(UiController, OnlyAChangePublishes) {
    struct Listener : HevKrEventSubscriber {
        int changes = 0;
        void OnChange(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) { ++changes; }
    } listener;
    const HevKrRefPtr<HevKrParValue> running = HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"));
    listener.Subscribe(running.Get(), HevKrEventParUIValue::ValueChanged(), &Listener::OnChange, 0);
    // Writing back the current value must stay silent; the flip after it counts as one change.
    running->SetBool(running->GetBool());
    EXPECT_EQ(listener.changes, 0);
    running->SetBool(!running->GetBool());
    EXPECT_EQ(listener.changes, 1);
    // Restores the default that the first test expects, whichever order the tests run in.
    running->SetBool(false);
    listener.UnsubscribeAll();
}

TEST(UiController, TheGroupTakesNoFourthSwitch) {
    const HevKrRefPtr<HevKrParUI> group = HevKrUiController::GetInstance().GetParameterList();
    ASSERT_TRUE(group);
    // The refusal shows in the return value, and the count stays at 3.
    EXPECT_FALSE(group->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Fourth"), HevKrParKindBool)));
    EXPECT_EQ(group->GetChildCount(), 3);
}

}  // namespace
