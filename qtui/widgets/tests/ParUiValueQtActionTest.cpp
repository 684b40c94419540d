/*
 * Checks an action that flips a boolean parameter when triggered. A group object builds a dialog
 * with one bool value and counts two events, the value's change and the dialog's update from the
 * user interface; the tests trigger the action and then read the value and the counters.
 * Visibility and enabling run the other way, from the parameter to the action.
 */
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiValueQtAction.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

class ParUiValueQtActionCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ActionTestCounter, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* publisher, const HevKrEvent& prototype) {
        publisher->AddListener(this, prototype, &ParUiValueQtActionCounter::OnAny, 0);
    }
    void OnAny(HevKrEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

struct ParUiValueQtActionGroup {
    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUIValue> value;
    ParUiValueQtActionCounter changes;
    ParUiValueQtActionCounter updates;
    ParUiValueQtActionGroup() {
        const HevKrWString name(u"GeoCtl");
        dialog = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"SetX"), HevKrParKindBool);
        dialog->AddParameter(value);
        dialog->Lock();
        // The start value is written before the counters listen, so the setup adds nothing to them
        // and needs no reset.
        value->SetBool(false);
        changes.Listen(value.Get(), HevKrEventParUIValue::ValueChanged());
        updates.Listen(dialog.Get(), HevKrParUIUpdateDepFromUI());
    }
};

TEST(ParUiValueQtAction, EachTriggerFlipsTheBooleanOnce)
{
    WidgetsTestApp();
    ParUiValueQtActionGroup g;
    QMenu menu;
    auto* action = new ParUiValueQtAction(g.value.Get(), &menu);
    action->setText("Model X");
    menu.addAction(action);
    EXPECT_FALSE(action->isCheckable());
    // From false the two triggers give true and then false, with one change and one update per
    // trigger, hence 2 and 2 below.
    action->trigger();
    EXPECT_TRUE(g.value->GetBool());
    action->trigger();
    EXPECT_FALSE(g.value->GetBool());
    EXPECT_EQ(g.changes.count, 2);
    EXPECT_EQ(g.updates.count, 2);
    // The value is not shown: a change from elsewhere leaves the action be.
    g.value->SetBool(true);
    EXPECT_FALSE(action->isChecked());
}

TEST(ParUiValueQtAction, StateFollowsOnlyAfterTheFirstEvent)
{
    WidgetsTestApp();
    ParUiValueQtActionGroup g;
    g.value->SetVisible(false);
    QMenu menu;
    auto* action = new ParUiValueQtAction(g.value.Get(), &menu);
    menu.addAction(action);
    // Nothing is pushed when made: Qt's defaults hold.
    EXPECT_TRUE(action->isVisible());
    // The value is already hidden, so it goes to true first; that makes the next SetVisible(false)
    // a real change.
    g.value->SetVisible(true);
    g.value->SetVisible(false);
    EXPECT_FALSE(action->isVisible());
    g.value->SetVisible(true);
    g.value->SetEnabled(false);
    EXPECT_TRUE(action->isVisible());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(menu.actions().contains(action));
}

TEST(ParUiValueQtAction, WithoutOrAfterTheParameterTriggersDoNothing)
{
    WidgetsTestApp();
    ParUiValueQtAction none(nullptr, nullptr);
    none.trigger();
    // The group is on the heap so that it can be destroyed while the action still lives.
    // parameter() must then be null, so the action may not keep the value alive.
    auto* g = new ParUiValueQtActionGroup;
    ParUiValueQtAction gone(g->value.Get(), nullptr);
    delete g;
    EXPECT_EQ(gone.parameter(), nullptr);
    gone.trigger();
}

}  // namespace
