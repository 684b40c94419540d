/*
 * Drives a context menu whose entries are bound by name to a group of parameters, from adding an
 * entry to the value a choice writes. Entries sit in frames and take a run of ids, and the menu's
 * implementation holds the items under those ids. Choosing an item writes the parameter and
 * commits it upward to the tool, whose overrides record the commit. In the other direction, a test
 * that changes a parameter itself routes the change down through the tool before it reads the
 * items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIContextMenuEntry.h"

namespace {

// A tool that counts the commits reaching it from its menus.
class ToolRoot : public HevKrUIList {
public:
    ToolRoot() : HevKrUIList("FlangeTool") {}
    // Records first and then hands on to the base class, so the tool still handles the event as it
    // would without the recording.
    bool PostEvent(HevKrEvent& event, int code) override {
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            modifyCodes.push_back(code);
        }
        return HevKrUIList::PostEvent(event, code);
    }
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override {
        updates.push_back(parameter);
        HevKrUIList::UpdateDepFromUI(parameter, state, modifiers, onObject, itemIndex);
    }
    std::vector<int> modifyCodes;
    // Borrowed pointers, compared for identity; the fixture's references keep the parameters
    // alive.
    std::vector<HevKrParBase*> updates;
};

struct MenuFixture {
    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorFlange"));
    HevKrRefPtr<HevKrParUIValue> check = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Check"), HevKrParKindInt);
    HevKrRefPtr<HevKrParUIValue> mode = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Mode"), HevKrParKindInt);
    HevKrRefPtr<HevKrParUIValue> insert = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Insert"), HevKrParKindBool);
    HevKrRefPtr<ToolRoot> tool = HevKrMakeRef<ToolRoot>();
    HevKrRefPtr<HevKrUIContextMenu> menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("Menu"));

    MenuFixture() {
        // 5 is neither 0 nor 1, so the tests can see that it counts as checked and that two flips
        // give 0 and then 1, not 5 again.
        check->SetInt(5);
        mode->SetInt(0);
        insert->SetBool(false);
        group->AddParameter(check);
        group->AddParameter(mode);
        group->AddParameter(insert);
        // The group is filled and the tool made the parent before a test adds entries, so names
        // such as Check have something to be looked up in.
        tool->SetParameter(group.Get());
        menu->SetParent(tool.Get());
    }
    ~MenuFixture() { tool->Disconnect(); }

    // Callers dereference the result unchecked, so ask only for ids the menu holds.
    const HevKrUIContextMenuImpl::Item* ItemOf(int id) const { return menu->GetImplementation()->FindItem(id); }
    std::vector<int> ItemIds() const {
        std::vector<int> ids;
        for (const auto& item : menu->GetImplementation()->GetItems()) {
            ids.push_back(item.id);
        }
        return ids;
    }
};

std::string Text(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

TEST(ContextMenu, ACustomFrameNumbersItsEntriesAndAChoiceWritesTheRadio) {
    MenuFixture f;
    f.menu->SetMessageTable("ZorFlangeDlgWnd");
    f.menu->AddCheckEntry("Check", HevKrWString(u"Check"));
    f.menu->AddRadioGroup("Mode", HevKrWString(u"Mode"));
    // A choice added with -99999 takes its position in the group as its value: First is 0, Second
    // 1 and Third 3, because the separator occupies position 2.
    f.menu->AddRadioKeyChoice("First", -99999);
    f.menu->AddRadioKeyChoice("Second", -99999);
    f.menu->AddSeparator();
    f.menu->AddRadioKeyChoice("Third", -99999);

    // Check takes id 0, First 1 and Second 2; the separator uses up 3 without making an item, so
    // Third is 4.
    EXPECT_EQ(f.ItemIds(), (std::vector<int>{0, 1, 2, 4}));
    const auto& items = f.menu->GetImplementation()->GetItems();
    EXPECT_EQ(items[0].kind, 43);
    EXPECT_EQ(Text(items[0].key), "Menu.Check");
    EXPECT_EQ(Text(items[0].messageTable), "ZorFlangeDlgWnd");
    EXPECT_EQ(items[1].kind, 40);
    EXPECT_EQ(Text(items[1].key), "Menu.Mode.First");
    EXPECT_FALSE(items[1].separatorAfter);
    EXPECT_TRUE(items[2].separatorAfter);
    EXPECT_EQ(f.menu->GetFrameCount(), 1);
    EXPECT_EQ(Text(f.menu->GetFrame(0)->GetName()), "CustomFrame");
    // The check entry on an int holding 5 is shown checked; radio value 0 is
    // the first choice.
    EXPECT_TRUE(f.ItemOf(0)->checked);
    EXPECT_TRUE(f.ItemOf(1)->checked);

    // Id 4 less the group's first id, 1, is position 3, and that is also the value written.
    EXPECT_TRUE(f.menu->GetImplementation()->ChooseItem(4));
    EXPECT_EQ(f.mode->GetInt(), 3);
    EXPECT_EQ(f.tool->modifyCodes, (std::vector<int>{f.mode->GetFirstId()}));
    ASSERT_EQ(f.tool->updates.size(), 1u);
    EXPECT_EQ(f.tool->updates[0], f.mode.Get());

    // An id the menu lacks is refused and writes nothing.
    EXPECT_FALSE(f.menu->GetImplementation()->ChooseItem(3));
    EXPECT_FALSE(f.menu->GetImplementation()->ChooseItem(99));
    EXPECT_EQ(f.tool->updates.size(), 1u);
}

TEST(ContextMenu, ACheckEntryOnAnIntFlipsToZeroThenOne) {
    MenuFixture f;
    f.menu->AddCheckEntry("Check", HevKrWString(u"Check"));
    auto* toggle = dynamic_cast<HevKrUIContextMenuToggle*>(f.menu->GetFrame(0)->GetEntries()[0]->element.Get());
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetKind(), 43);
    EXPECT_TRUE(toggle->Flip());
    EXPECT_EQ(f.check->GetInt(), 0);
    f.tool->RouteParModify(f.check.Get());
    EXPECT_FALSE(f.ItemOf(0)->checked);
    EXPECT_TRUE(toggle->Flip());
    EXPECT_EQ(f.check->GetInt(), 1);
    f.tool->RouteParModify(f.check.Get());
    EXPECT_TRUE(f.ItemOf(0)->checked);
    // One commit for each Flip; routing a modification down to the items adds none.
    EXPECT_EQ(f.tool->updates.size(), 2u);
}

TEST(ContextMenu, ACommandEntryAlternatesItsBoolAndCommitsEachPick) {
    MenuFixture f;
    f.menu->AddCommandEntry("InsertAfter", HevKrWString(u"Insert"));
    EXPECT_EQ(f.ItemOf(0)->kind, 41);
    EXPECT_TRUE(f.menu->GetImplementation()->ChooseItem(0));
    EXPECT_TRUE(f.insert->GetBool());
    EXPECT_TRUE(f.menu->GetImplementation()->ChooseItem(0));
    EXPECT_FALSE(f.insert->GetBool());
    // The second pick sets the bool back to false and is still committed, so the tool has to react
    // to the commit and not to the value being true.
    EXPECT_EQ(f.tool->updates.size(), 2u);
    EXPECT_EQ(f.tool->modifyCodes.size(), 2u);
    EXPECT_FALSE(f.ItemOf(0)->checked);  // a command carries no mark
}

TEST(ContextMenu, RadioValuesPositionsAndCommitsOnlyOnChange) {
    MenuFixture f;
    const auto frame = HevKrMakeRef<HevKrUIContextMenuFrame>(nullptr, HevKrString("ModeFrame"));
    frame->SetParent(f.tool.Get());
    frame->AddRadioGroup("Mode", HevKrWString(u"Mode"));
    frame->AddRadioKeyChoice("A", -99999);
    frame->AddRadioKeyChoice("B", -99999);
    frame->AddSeparator();
    frame->AddRadioKeyChoice("C", 10);
    auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(frame->GetEntries()[0]->element.Get());
    ASSERT_NE(radio, nullptr);
    // The separator keeps its place in the list with -1, so positions and values stay aligned; C
    // was given 10 and does not use its position, 3.
    EXPECT_EQ(radio->GetValues(), (std::vector<int>{0, 1, -1, 10}));

    EXPECT_FALSE(radio->SelectChoice(0));  // already 0
    EXPECT_TRUE(f.tool->updates.empty());
    // The argument is a position, not a value: position 3 holds C, whose value is 10.
    EXPECT_TRUE(radio->SelectChoice(3));
    EXPECT_EQ(f.mode->GetInt(), 10);
    EXPECT_EQ(f.tool->updates.size(), 1u);
    EXPECT_FALSE(radio->SelectChoice(4));
    EXPECT_FALSE(radio->SelectChoice(-1));

    // Two choices with the value the parameter holds: only the first is marked.
    f.mode->SetInt(1);
    f.menu->AddRadioGroup("Twice", HevKrWString(u"Mode"));
    f.menu->AddRadioKeyChoice("One", 1);
    f.menu->AddRadioKeyChoice("Again", 1);
    // Ids start at 0 here because the frame built above was never added to this menu.
    EXPECT_TRUE(f.ItemOf(0)->checked);
    EXPECT_FALSE(f.ItemOf(1)->checked);
    // A value no choice carries unchecks them all.
    f.mode->SetInt(7);
    f.tool->RouteParModify(f.mode.Get());
    EXPECT_FALSE(f.ItemOf(0)->checked);
    EXPECT_FALSE(f.ItemOf(1)->checked);
}

TEST(ContextMenu, ADisabledParameterDisablesItemsWhateverTheAvailability) {
    MenuFixture f;
    f.menu->AddRadioGroup("Mode", HevKrWString(u"Mode"));
    f.menu->AddRadioKeyChoice("A", 0);
    f.menu->AddRadioKeyChoice("B", 1);
    f.mode->SetEnabled(false);
    f.tool->RouteEnable(f.mode.Get());
    EXPECT_FALSE(f.ItemOf(0)->enabled);
    EXPECT_FALSE(f.ItemOf(1)->enabled);
    // Availability and the parameter's own state must both allow an item; making the entries
    // available cannot enable one whose parameter is disabled.
    f.menu->GetFrame(0)->SetEntriesAvailable(true);
    EXPECT_FALSE(f.ItemOf(0)->enabled);
    f.mode->SetEnabled(true);
    f.tool->RouteEnable(f.mode.Get());
    EXPECT_TRUE(f.ItemOf(1)->enabled);
    f.menu->GetFrame(0)->SetEntriesAvailable(false);
    EXPECT_FALSE(f.ItemOf(1)->enabled);
}

// With plain keys an item's key is the entry's name alone, InsertAfter, where other frames put the
// name of the menu in front, as in Menu.Check.
class PlainKeyFrame : public HevKrUIContextMenuFrame {
public:
    PlainKeyFrame() : HevKrUIContextMenuFrame(nullptr, HevKrString("ToolContext")) { SetPlainKeys(true); }
};

TEST(ContextMenu, FramesAddedLaterMoveTheirIdsAndKeysMayBePlain) {
    MenuFixture f;
    // A first frame of five entries brings the next id to 5.
    const auto first = HevKrMakeRef<HevKrUIContextMenuFrame>(nullptr, HevKrString("Options"));
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        first->AddCheckEntry(name, HevKrWString(u"Check"));
    }
    f.menu->AddFrame(first.Get());
    EXPECT_EQ(f.menu->GetNextId(), 5);
    EXPECT_EQ(f.menu->GetCurrentFrame(), -1);

    const auto plain = HevKrMakeRef<PlainKeyFrame>();
    plain->SetParent(f.menu.Get());
    plain->AddCommandEntry("InsertAfter", HevKrWString(u"Insert"));
    plain->AddCheckEntry("Check", HevKrWString(u"Check"));
    // Until it joins a menu, a frame numbers its entries from 0; AddFrame then moves them up by
    // the menu's next id, here from 0 and 1 to 5 and 6.
    EXPECT_EQ(plain->GetEntries()[0]->firstId, 0);
    f.menu->AddFrame(plain.Get());
    EXPECT_EQ(plain->GetEntries()[0]->firstId, 5);
    EXPECT_EQ(plain->GetEntries()[1]->firstId, 6);
    EXPECT_EQ(f.menu->GetNextId(), 7);
    EXPECT_EQ(Text(f.ItemOf(5)->key), "InsertAfter");
    EXPECT_TRUE(f.menu->GetImplementation()->ChooseItem(5));
    EXPECT_TRUE(f.insert->GetBool());

    // The custom frame made afterwards starts at the menu's next id, which
    // it does not move.
    f.menu->AddCheckEntry("Late", HevKrWString(u"Check"));
    EXPECT_EQ(f.menu->GetFrame(2)->GetEntries()[0]->firstId, 7);
    EXPECT_EQ(f.menu->GetNextId(), 7);
}

TEST(ContextMenu, CopiesGiveTextChoicesTheirPositionAndClearingGoesByName) {
    MenuFixture f;
    f.menu->SetMessageTable("ZorFlangeDlgWnd");
    f.menu->AddRadioGroup("Mode", HevKrWString(u"Mode"));
    f.menu->AddRadioKeyChoice("Key", 4);
    f.menu->GetFrame(0)->AddRadioChoice(HevKrWString(u"Seven"), 7);

    const auto copy = HevKrMakeRef<HevKrUIContextMenu>(f.tool.Get(), HevKrString("Copy"));
    f.menu->CopyItemsTo(copy.Get());
    ASSERT_EQ(copy->GetFrameCount(), 1);
    auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(copy->GetFrame(0)->GetEntries()[0]->element.Get());
    ASSERT_NE(radio, nullptr);
    // The key choice keeps its value 4, while the text choice, 7 in the source menu, gets its
    // position 1.
    EXPECT_EQ(radio->GetValues(), (std::vector<int>{4, 1}));
    EXPECT_EQ(Text(copy->GetFrame(0)->GetMessageTable()), "ZorFlangeDlgWnd");
    EXPECT_EQ(copy->GetImplementation()->GetItems().size(), 2u);
    EXPECT_TRUE(copy->GetImplementation()->FindItem(1)->hasText);

    // A different object with the same name is enough to clear the menu, since the frames are
    // compared by name and not by identity.
    const auto sameName = HevKrMakeRef<HevKrUIContextMenuFrame>(nullptr, HevKrString("CustomFrame"));
    f.menu->ClearIfOnlyFrame(sameName.Get());
    EXPECT_TRUE(f.menu->IsEmpty());
}

}  // namespace
