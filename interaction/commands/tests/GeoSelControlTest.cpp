// The choices group of a direction value: its values, their kinds and
// initial states, closed for additions, and a chooser's edits reaching the
// subscribers of the group as changes from the user interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// What a direction chooser hears: every value changed from the UI.
class Chooser : public HevKrEventSubscriber {
public:
    void OnChange(HevKrParUIUpdateDepFromUI&, HevKrEventSender& sender, int) {
        // The cast is unchecked and holds because a chooser is subscribed only to a parameter
        // group.
        auto* group = static_cast<HevKrParUI*>(sender.Get());
        for (int i = 0; i < group->GetChildCount(); ++i) {
            HevKrParBase* child = group->GetChildAt(i);
            // The handler does not read the value from the event; it finds what changed by the
            // modified marks.
            if (child->IsModified()) {
                chosen.push_back(ToUtf8StdString(child->GetName()));
                // Without this, a later change of another value would list this one again.
                child->ClearModified();
            }
        }
    }
    // Names in the order heard, with repeats kept, so two changes of one value give two entries.
    std::vector<std::string> chosen;
};

}  // namespace

TEST(GeoSelControl, HoldsSixteenChoicesInOrderWithTheirInitialStates) {
    const HevKrRefPtr<HevKrGeoSelControl> control = HevKrMakeRef<HevKrGeoSelControl>(HevKrWString(u"DirectionGeoCtl"));
    HevKrParUI* group = control->GetParameterList();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ToUtf8StdString(group->GetName()), "DirectionGeoCtl");
    // Rows stand in the group's own order, since they are compared by index. The bool column
    // counts only for kind 0; "Custom" is checked as an integer 0 instead.
    const struct {
        const char* name;
        int kind;
        bool value;
    } expected[] = {{"Grid", 0, false},     {"SetX", 0, true},       {"SetY", 0, true},
                    {"SetZ", 0, true},      {"SetC", 0, true},       {"SetV", 0, true},
                    {"SetCPlane", 0, true}, {"SetAX", 0, true},      {"SetAY", 0, true},
                    {"SetAZ", 0, true},     {"SetNormal", 0, true},  {"VDep", 0, false},
                    {"LightManip", 0, false}, {"Custom", 1, false},  {"EditComponents", 0, true},
                    {"IsNormal", 0, false}};
    // Stops the test on a wrong count, because the loop below indexes both the group and the table
    // up to 15.
    ASSERT_EQ(group->GetChildCount(), 16);
    for (int i = 0; i < 16; ++i) {
        auto* value = dynamic_cast<HevKrParUIValue*>(group->GetChildAt(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(ToUtf8StdString(value->GetName()), expected[i].name);
        EXPECT_EQ(value->GetKind(), expected[i].kind) << expected[i].name;
        if (expected[i].kind == 0) {
            EXPECT_EQ(value->GetBool(), expected[i].value) << expected[i].name;
        } else {
            EXPECT_EQ(value->GetInt(), 0);
        }
    }
    // The group is closed: adding a seventeenth value must report false and also leave the count
    // at 16.
    EXPECT_FALSE(group->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Extra"), 0, true)));
    EXPECT_EQ(group->GetChildCount(), 16);
}

TEST(GeoSelControl, EveryInversionOfAChoiceReachesTheChooser) {
    const HevKrRefPtr<HevKrGeoSelControl> control = HevKrMakeRef<HevKrGeoSelControl>(HevKrWString(u"DirectionGeoCtl"));
    HevKrParUI* group = control->GetParameterList();
    // Marks left from building the group would otherwise be taken for choices at the first
    // notification.
    group->ClearModified();
    const HevKrRefPtr<Chooser> chooser = HevKrMakeRef<Chooser>();
    chooser->Subscribe(group, HevKrParUIUpdateDepFromUI(), &Chooser::OnChange, 0);
    const HevKrRefPtr<HevKrParUIValue> setX = group->GetUIValue(HevKrWString(u"SetX"));
    // "SetX" starts true, so the two passes take it to false and back to true. The final value
    // equals the first, and only the notifications show that both changes were heard.
    for (int i = 0; i < 2; ++i) {
        // The selection widget's action inverts the value.
        setX->SetBool(!setX->GetBool());
        // Chooser::OnChange has run by the time this returns, so each pass is recorded and its
        // mark cleared before the next inversion.
        group->UpdateDependencies(setX->GetFirstId(), true);
    }
    EXPECT_EQ(chooser->chosen, (std::vector<std::string>{"SetX", "SetX"}));
    EXPECT_TRUE(setX->GetBool());
    // Ends the subscription while the group still exists; the control that holds it is released
    // after the chooser.
    chooser->UnsubscribeAll();
}
