// The manager list support on a group built by hand: the rows read -1 and
// every step does nothing when a contract value is missing; the toggle
// reloads from either value; the rename request only inside the name list;
// rows beyond a shrunk table dropped; action values created as bool values
// of the group, their enabled states published at once; values the group
// holds already taken as actions; equal names published only when asked.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIManagerListSupport.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Runs the list support against a parameter group that the tests build themselves, so no
// controller, operator or dialog takes part. MlsGroup makes the group with or without the four
// contract values. A test then attaches a RynUIManagerListSupport to it, or hands the group
// straight to the action calls, and reads the outcome back through both the group and the support.
// The event subscriber counts modify events, which tells a published write from a silent one.
class MlsModifyCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(MlsModifyCounter, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        // Tests the kind of the event itself, so whatever else a listener may be handed leaves the
        // count alone.
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            ++modifies;
        }
    }
    int modifies = 0;
};

// With withContract false the group exists but holds none of the four names, which is the state
// the first test needs.
HevKrRefPtr<HevKrParUI> MlsGroup(bool withContract) {
    auto group = HevKrMakeRef<HevKrParUI>(u"RynTest", 7, 26, true);
    if (withContract) {
        // Only the first entry spells out its type. The braced entries after it add nothing to the
        // deduction and are converted to that same pair.
        for (const auto& [name, kind] : {std::pair<const char16_t*, int>{u"ExplicitObject", HevKrParKindInt},
                                         {u"WorkingObject", HevKrParKindInt},
                                         {u"ObjectNameList", HevKrParKindWStrings},
                                         {u"ListModification", HevKrParKindBool}}) {
            auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true);
            group->AddParameter(value);
        }
        // The values have to be in the group before they can be set by name. -1 means no row, so a
        // fresh group has neither an explicit nor a working row.
        group->SetInt(HevKrWString(u"ExplicitObject"), -1);
        group->SetInt(HevKrWString(u"WorkingObject"), -1);
    }
    return group;
}

TEST(ManagerListSupport, WithoutTheContractValuesEveryStepDoesNothing) {
    HevKrRefPtr<HevKrParUI> group = MlsGroup(false);
    RynUIManagerListSupport list;
    list.Attach(group.Get());
    EXPECT_EQ(list.GetExplicitRow(), -1);
    EXPECT_EQ(list.GetWorkingRow(), -1);
    list.SetRows(3);
    list.WriteNames({HevKrWString(u"a")});
    list.FlipModification();
    list.DropRowsBeyond(0);
    int row = 0;
    HevKrWString name;
    EXPECT_FALSE(list.GetRenameRequest(row, name));
    // Nothing was added or held under this name, so the lookup answers null and does not create
    // the action.
    EXPECT_EQ(list.Action(u"NewObject"), nullptr);
    // SetRows(3) ran above, so this fails if a setter adds a missing value instead of passing over
    // it.
    EXPECT_FALSE(group->FindParameter(HevKrWString(u"ExplicitObject")));
}

TEST(ManagerListSupport, RowsNamesToggleAndRenameFollowTheContract) {
    HevKrRefPtr<HevKrParUI> group = MlsGroup(true);
    RynUIManagerListSupport list;
    list.Attach(group.Get());
    // These two names are rows 0 and 1, which the rename cases below index into.
    list.WriteNames({HevKrWString(u"A"), HevKrWString(u"B")});
    EXPECT_EQ(list.NameListValue()->GetWStrings().size(), 2u);
    // The toggle changes from either value: the dialog reloads each time.
    for (const bool start : {false, true}) {
        group->SetBool(HevKrWString(u"ListModification"), start);
        // Each pass sets its own start value, so the second does not depend on the first: false
        // turns to true, then true to false.
        list.FlipModification();
        EXPECT_EQ(group->GetBool(HevKrWString(u"ListModification")), !start);
    }
    // The rename request reads the selected row of the name list.
    struct Case {
        int row;
        bool asks;
        const char16_t* name;
    };
    // Two names make 0 and 1 the valid rows. 2 is the first row past the end and -1 is no row, and
    // both are refused. The empty name beside them is not compared, as there is no request.
    for (const Case& c : {Case{0, true, u"A"}, Case{1, true, u"B"}, Case{2, false, u""}, Case{-1, false, u""}}) {
        SCOPED_TRACE(c.row);
        list.SetExplicitRow(c.row);
        int row = -5;
        HevKrWString name;
        EXPECT_EQ(list.GetRenameRequest(row, name), c.asks);
        if (c.asks) {
            EXPECT_TRUE(name == HevKrWString(c.name));
        }
    }
    list.SetRows(1);
    // The argument is a row count. Row 1 fits a table of two rows and stays, but a table of one
    // row has only row 0, so the next call puts both rows back to -1.
    list.DropRowsBeyond(2);
    EXPECT_EQ(list.GetExplicitRow(), 1);
    list.DropRowsBeyond(1);
    EXPECT_EQ(list.GetExplicitRow(), -1);
    EXPECT_EQ(list.GetWorkingRow(), -1);
}

TEST(ManagerListSupport, ActionValuesAreBoolValuesOfTheGroupEnabledByTheRule) {
    HevKrRefPtr<HevKrParUI> group = MlsGroup(true);
    RynUIManagerListSupport list;
    // The value goes into the group and is remembered by the support. The pointer comparisons
    // below demand one and the same object in both places, not a copy.
    HevKrParUIValue* added = list.AddAction(group.Get(), u"DeleteObject");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetKind(), HevKrParKindBool);
    EXPECT_EQ(group->FindParameter(HevKrWString(u"DeleteObject")).Get(), added);
    EXPECT_EQ(list.Action(u"DeleteObject"), added);
    // "Unknown" is not a held action. Its entry must be passed over without keeping the one for
    // DeleteObject from taking effect.
    list.SetActionsEnabled(group.Get(), {{u"DeleteObject", false}, {u"Unknown", false}});
    EXPECT_FALSE(added->IsEnabled());
    EXPECT_FALSE(added->HasPendingAttrChange()) << "published at once";
    list.SetActionsEnabled(group.Get(), {{u"DeleteObject", true}});
    EXPECT_TRUE(added->IsEnabled());
    // A false flag yields nothing even though the id belongs to a held value, and a true flag
    // yields nothing for the id -1. Only the flag and a matching id together find the value.
    EXPECT_FALSE(RynUIManagerListSupport::FindChangedParameter(group.Get(), false, added->GetFirstId()));
    EXPECT_FALSE(RynUIManagerListSupport::FindChangedParameter(group.Get(), true, -1));
    EXPECT_EQ(RynUIManagerListSupport::FindChangedParameter(group.Get(), true, added->GetFirstId()).Get(), added);
    EXPECT_TRUE(RynUIManagerListSupport::IsNamed(added, u"DeleteObject"));
    EXPECT_FALSE(RynUIManagerListSupport::IsNamed(nullptr, u"DeleteObject"));
    // After Release the name no longer resolves in the support. The plain pointer "added" is not
    // used from here on.
    list.Release();
    EXPECT_EQ(list.Action(u"DeleteObject"), nullptr);
}

TEST(ManagerListSupport, EqualNamesArePublishedOnlyWhenTheWriteAsksForIt) {
    using Write = RynUIManagerListSupport::NamesWrite;
    struct Case {
        Write mode;
        int publications;
        bool changed;
    };
    // The numbers describe a second write of the same two names. IfChanged keeps it silent, Always
    // publishes it without the changed mark, and Forced publishes it and sets the mark.
    for (const Case& c : {Case{Write::IfChanged, 0, false}, Case{Write::Always, 1, false}, Case{Write::Forced, 1, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Built anew for each mode, so neither the changed mark nor a listener carries over from
        // the mode before.
        HevKrRefPtr<HevKrParUI> group = MlsGroup(true);
        RynUIManagerListSupport list;
        list.Attach(group.Get());
        const std::vector<HevKrWString> names = {HevKrWString(u"A"), HevKrWString(u"B")};
        list.WriteNames(names);
        // Clears what the first write may have marked, so that IsChanged below speaks of the
        // second write alone.
        list.NameListValue()->ClearChanged();
        const auto counter = HevKrMakeRef<MlsModifyCounter>();
        // The listener joins after the first write, which therefore is not counted.
        list.NameListValue()->AddListenerEvent(counter.Get(), HevKrParModifyEvent());
        list.WriteNames(names, c.mode);
        EXPECT_EQ(counter->modifies, c.publications);
        EXPECT_EQ(list.NameListValue()->IsChanged(), c.changed);
        EXPECT_FALSE(list.NameListValue()->GetModifiedFlag()) << "nothing left to publish";
        // Other names are published whatever the mode.
        list.WriteNames({HevKrWString(u"C")}, c.mode);
        // The count runs on from the equal write: 0 + 1 for IfChanged, 1 + 1 for Always and
        // Forced.
        EXPECT_EQ(counter->modifies, c.publications + 1);
        EXPECT_EQ(list.NameListValue()->GetWStrings().size(), 1u);
        // Taken off while both sides are alive. The counter is declared after the group and is
        // therefore destroyed before it.
        list.NameListValue()->RemoveListener(counter.Get());
    }
}

TEST(ManagerListSupport, ValuesTheGroupHoldsAlreadyCanBeHeldAsActions) {
    HevKrRefPtr<HevKrParUI> group = MlsGroup(true);
    auto linked = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"AssignMaterial"), HevKrParKindBool, true);
    ASSERT_TRUE(group->AddParameter(linked));
    RynUIManagerListSupport list;
    // HoldAction looks a value up and adds none: it returns the very object the group holds, and
    // null for a missing name or a null group.
    EXPECT_EQ(list.HoldAction(group.Get(), u"AssignMaterial"), linked.Get());
    EXPECT_EQ(list.HoldAction(group.Get(), u"Missing"), nullptr);
    EXPECT_EQ(list.HoldAction(nullptr, u"AssignMaterial"), nullptr);
    EXPECT_EQ(list.Action(u"AssignMaterial"), linked.Get());
    EXPECT_EQ(list.Action(u"Missing"), nullptr);
    // A held value obeys the same enabling call as one made by AddAction, although the support did
    // not create it.
    list.SetActionsEnabled(group.Get(), {{u"AssignMaterial", false}});
    EXPECT_FALSE(linked->IsEnabled());
    EXPECT_FALSE(linked->HasPendingAttrChange()) << "published at once";
    // The row must lie from 0 to count - 1. With a count of 1 only row 0 belongs, while 1 is one
    // past the end and -1 is no row.
    EXPECT_TRUE(RynUIManagerListSupport::IsRowOf(0, 1));
    EXPECT_FALSE(RynUIManagerListSupport::IsRowOf(1, 1));
    EXPECT_FALSE(RynUIManagerListSupport::IsRowOf(-1, 1));
}

}  // namespace
