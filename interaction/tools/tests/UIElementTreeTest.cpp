/*
 * Checks how elements take their place in a UI tree and how parameter changes pass through it in
 * both directions. An element built with a parent files itself in that list by name, and the first
 * tests cover order, duplicates, removal and which side is destroyed first. Later tests send
 * changes down to the elements whose parameter is concerned, and send lookups and edits up to the
 * root, which publishes them. Deferred commit is a static mode shared by all elements, so the test
 * that turns it on also flushes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIBase.h"
#include "interaction/tools/HevKrUIElement.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// A root that records what reaches it from below.
class UIElementTreeRecordingRoot : public HevKrUIList {
public:
    explicit UIElementTreeRecordingRoot(const char* name) : HevKrUIList(name) {}
    // Records on arrival and then lets the base go on, so the answer a test sees is the base's
    // own.
    bool PostEvent(HevKrEvent& event, int code) override {
        events.push_back(event.GetTypeDescriptor()->name);
        codes.push_back(code);
        return HevKrUIList::PostEvent(event, code);
    }
    // Keeps the arguments as they arrive at the root, after the elements below have had their
    // chance to change the item index. The base then does the publishing.
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override {
        ++updates;
        lastUpdated = parameter;
        lastState = state;
        lastItemIndex = itemIndex;
        HevKrUIList::UpdateDepFromUI(parameter, state, modifiers, onObject, itemIndex);
    }
    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) override {
        askedIndexes.push_back(index);
        HevKrUIList::FindParameter(name, out, index);
    }
    std::vector<std::string> events;
    std::vector<int> codes;
    int updates = 0;
    HevKrParBase* lastUpdated = nullptr;
    int lastState = 0;
    // Starts at -2 because -1 is a real argument, meaning no item; the two cases stay
    // distinguishable.
    int lastItemIndex = -2;
    std::vector<int> askedIndexes;
};

// A leaf that records the update hooks it receives.
class RecordingLeaf : public HevKrUIElement {
public:
    // Building the leaf with a parent is enough to put it into that list.
    RecordingLeaf(HevKrUIList* parent, const char* name, const char16_t* parameterName)
        : HevKrUIElement(parent, name, 13, nullptr, HevKrWString(parameterName)) {}
    void UpdateFromValue(HevKrParValue*) override { hooks.push_back("value"); }
    void UpdateUIAttr(HevKrParUIValue*) override { hooks.push_back("uiattr"); }
    void UpdateVisible(HevKrParBase*) override { hooks.push_back("visible"); }
    void UpdateEnable(HevKrParBase*) override { hooks.push_back("enable"); }
    void UpdateVariant(HevKrParBase*) override { hooks.push_back("variant"); }
    // "enabled" marks this follow-up call and "enable" the update itself, so both can be told
    // apart in the recorded order.
    void OnEnableUpdated(HevKrParBase*) override { hooks.push_back("enabled"); }
    std::vector<std::string> hooks;
};

// Counts the modification events a parameter publishes.
class ModifyCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(ModifyCounter, HevKrEventSubscriber, "ModifyCounter")
public:
    // One subscriber serves three kinds of event and sorts them by type; any other kind leaves the
    // records as they are. What arrives depends on what it was registered for with
    // AddListenerEvent.
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            ++count;
        }
        if (auto* mesh = dynamic_cast<HevKrMeshChangeEvent*>(&event)) {
            meshStates.push_back(mesh->state);
            meshModifiers.push_back(mesh->modifiers);
        }
        if (auto* fromUI = dynamic_cast<HevKrParUIUpdateDepFromUI*>(&event)) {
            // value1 carries the edit state: an update sent with state 1 is recorded here as 1.
            fromUIStates.push_back(fromUI->value1);
        }
    }
    int count = 0;
    std::vector<int> meshStates;
    std::vector<int> meshModifiers;
    std::vector<int> fromUIStates;
};

std::vector<std::string> VisitNames(HevKrUIList& list) {
    std::vector<std::string> names;
    HevKrRefPtr<HevKrUIBase> child;
    // child is both cursor and result. FirstChild leaves it empty for an empty list, and NextChild
    // empties it after the last child, which ends the loop.
    for (list.FirstChild(child); child; list.NextChild(child)) {
        names.emplace_back(child->GetName().GetData(), static_cast<size_t>(child->GetName().GetLength()));
    }
    return names;
}

TEST(UIElementTree, ChildrenAreVisitedInByteOrderOfTheirNames) {
    const auto list = HevKrMakeRef<HevKrUIList>("Tools");
    HevKrRefPtr<HevKrUIBase> none;
    list->FirstChild(none);
    EXPECT_FALSE(none);

    for (const char* name : {"Zeta", "Alpha", "Mid"}) {
        // The returned reference is dropped at once, so the element survives only because the list
        // holds it.
        HevKrMakeRef<HevKrUIBase>(list.Get(), HevKrString(name), 13);
    }
    EXPECT_EQ(VisitNames(*list), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
    HevKrRefPtr<HevKrUIBase> child;
    list->FirstChild(child);
    list->NextChild(child);
    list->NextChild(child);
    // Steps past Zeta, the last name. Stepping on from an empty cursor must leave it empty and not
    // start over at Alpha.
    list->NextChild(child);
    EXPECT_FALSE(child);
    list->NextChild(child);
    EXPECT_FALSE(child);

    // Many names, with prefixes and bytes above 127, against a sort of our
    // own over unsigned bytes; enough of them to make the map grow.
    std::mt19937 random(7);
    std::vector<std::string> names;
    const auto big = HevKrMakeRef<HevKrUIList>("Big");
    for (int i = 0; i < 57; ++i) {
        std::string name;
        // Lengths from 1 to 4. The short ones make it likely that one name is the beginning of
        // another, which must sort first.
        const int length = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < length; ++k) {
            const char pool[] = {'a', 'b', 'B', '\xe9', '0'};
            name += pool[random() % 5];
        }
        // Random names can repeat, and the list refuses a name it already has, so the expected
        // names keep one of each.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
        // Built for repeated names as well. Such an element is refused and nobody here holds it,
        // so the list must also cope with it going away.
        HevKrMakeRef<HevKrUIBase>(big.Get(), HevKrString(name.c_str()), 13);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Compares as unsigned bytes, since plain char may be signed. The byte e9 would then be
        // -23 and sort before '0', which is 48; as unsigned it is 233 and comes after 'b', which
        // is 98.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    EXPECT_EQ(VisitNames(*big), names);
    EXPECT_EQ(big->GetChildCount(), static_cast<int>(names.size()));
}

TEST(UIElementTree, ADuplicateNameStaysOutsideTheMapButReportsUpwards) {
    const auto root = HevKrMakeRef<UIElementTreeRecordingRoot>("Dialog");
    const auto first = HevKrMakeRef<HevKrUIBase>(root.Get(), HevKrString("Radius"), 13);
    const auto second = HevKrMakeRef<HevKrUIBase>(root.Get(), HevKrString("Radius"), 21);
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetChildAt(0), first.Get());
    // The refused element still has the list as its parent, which is the way its events reach the
    // root below.
    EXPECT_EQ(second->GetParent(), root.Get());

    HevKrUIApplyEvent apply;
    EXPECT_TRUE(second->PostEvent(apply, 4));
    ASSERT_EQ(root->codes.size(), 1u);
    EXPECT_EQ(root->codes[0], 4);

    // Removal goes by name: the second element takes the first one out.
    EXPECT_EQ(root->RemoveChildNamed(second.Get()), 0);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(root->RemoveChildNamed(second.Get()), -1);
}

TEST(UIElementTree, AListThatGoesClearsTheParentOfItsRefusedChild) {
    // Declared outside the block so that the refused element outlives its list.
    HevKrRefPtr<HevKrUIBase> outside;
    {
        const auto list = HevKrMakeRef<HevKrUIList>("Menu");
        HevKrMakeRef<HevKrUIBase>(list.Get(), HevKrString("Entry"), 41);
        outside = HevKrMakeRef<HevKrUIBase>(list.Get(), HevKrString("Entry"), 43);
        EXPECT_EQ(outside->GetParent(), list.Get());
    }
    // Under AddressSanitizer a dangling parent would be read here.
    EXPECT_EQ(outside->GetParent(), nullptr);
    HevKrUIApplyEvent apply;
    EXPECT_TRUE(outside->PostEvent(apply, 0));
    EXPECT_EQ(outside->GetRoot(), outside.Get());

    // The other way round: the refused child goes first, the list stays sound.
    const auto list = HevKrMakeRef<HevKrUIList>("Menu");
    HevKrMakeRef<HevKrUIBase>(list.Get(), HevKrString("Entry"), 41);
    // Refused, and released at the end of this statement while the list lives on.
    HevKrMakeRef<HevKrUIBase>(list.Get(), HevKrString("Entry"), 43);
    EXPECT_EQ(list->GetChildCount(), 1);
}

TEST(UIElementTree, SetParentToASecondListLeavesTheFirstListingIt) {
    const auto first = HevKrMakeRef<HevKrUIList>("First");
    const auto second = HevKrMakeRef<HevKrUIList>("Second");
    const auto menu = HevKrMakeRef<HevKrUIBase>(first.Get(), HevKrString("Menu"), 38);
    // Enters the element in the second list and changes its parent, but does not take it out of
    // the first. An element that is to leave the first list has to be removed from it separately.
    menu->SetParent(second.Get());
    EXPECT_EQ(first->GetChildCount(), 1);
    EXPECT_EQ(second->GetChildCount(), 1);
    EXPECT_EQ(menu->GetParent(), second.Get());
}

TEST(UIElementTree, ParameterIdsOfElementsWithAndWithoutName) {
    const auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorBlend"));
    const auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    group->AddParameter(radius);
    const auto root = HevKrMakeRef<UIElementTreeRecordingRoot>("Dialog");
    // The leaves resolve their parameter names through the root, so it has to be bound to the
    // group before an id is asked for.
    root->SetParameter(group.Get());
    const auto named = HevKrMakeRef<RecordingLeaf>(root.Get(), "RadiusTool", u"Radius");
    const auto unnamed = HevKrMakeRef<RecordingLeaf>(root.Get(), "Label", u"");
    const auto missing = HevKrMakeRef<RecordingLeaf>(root.Get(), "Ghost", u"Nowhere");

    // An empty name means no parameter and gives -1. A non-empty name starts as
    // HevKrUIUnresolvedId, which says that it has not been found yet.
    EXPECT_EQ(unnamed->GetRawParameterId(), -1);
    EXPECT_EQ(unnamed->GetParameterId(), -1);
    EXPECT_EQ(named->GetRawParameterId(), HevKrUIUnresolvedId);
    // Unlike the raw getter above, this one looks the name up and answers with the parameter's
    // first id. A name the group lacks stays unresolved, as the next line shows.
    EXPECT_EQ(named->GetParameterId(), radius->GetFirstId());
    EXPECT_EQ(missing->GetParameterId(), HevKrUIUnresolvedId);

    // Routing reaches only the element of the changed parameter.
    root->RouteVisibility(radius.Get());
    EXPECT_EQ(named->hooks, (std::vector<std::string>{"visible"}));
    EXPECT_TRUE(unnamed->hooks.empty());
    EXPECT_TRUE(missing->hooks.empty());

    unnamed->ResetParameterId();
    // After a reset even an element without a name reads as unresolved, not as -1.
    EXPECT_EQ(unnamed->GetRawParameterId(), HevKrUIUnresolvedId);
}

TEST(UIElementTree, InitialisingShowsTheParameterAndMarksItBound) {
    const auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorBlend"));
    const auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    group->AddParameter(radius);
    const auto root = HevKrMakeRef<UIElementTreeRecordingRoot>("Dialog");
    root->SetParameter(group.Get());
    const auto leaf = HevKrMakeRef<RecordingLeaf>(root.Get(), "RadiusTool", u"Radius");
    root->InitFromParameter();
    // The raw id now equals the parameter's: initialising has stored the result of the lookup in
    // the element.
    EXPECT_EQ(leaf->GetRawParameterId(), radius->GetFirstId());
    // The order counts: the value comes first, then the UI attributes, visibility and enabling,
    // and the follow-up to enabling last.
    EXPECT_EQ(leaf->hooks, (std::vector<std::string>{"value", "uiattr", "visible", "enable", "enabled"}));
    EXPECT_EQ(radius->GetStatus(), 2);

    // The broadcast form picks the element's own parameter out of the group;
    // an unmodified one is shown only when forced.
    leaf->hooks.clear();
    // Without this the parameter might still count as modified, and the unforced call below would
    // not prove that unmodified ones are skipped.
    radius->ClearModified();
    root->OnParModify(group.Get(), false);
    EXPECT_TRUE(leaf->hooks.empty());
    root->OnParModify(group.Get(), true);
    EXPECT_EQ(leaf->hooks, (std::vector<std::string>{"value"}));

    // No dynamic attributes among the children: nothing reaches them.
    leaf->hooks.clear();
    root->OnChangeDynAttr(group.Get(), true);
    EXPECT_TRUE(leaf->hooks.empty());
}

TEST(UIElementTree, AnItemAsksWithItsIndexAndOthersPassMinusOne) {
    const auto root = HevKrMakeRef<UIElementTreeRecordingRoot>("Dialog");
    const auto array = HevKrMakeRef<HevKrUIBase>(root.Get(), HevKrString("Points"), 12);
    // Built without a parent so that its owner array and index are set before it enters the list.
    const auto item = HevKrMakeRef<HevKrUIBase>(HevKrString("Points00003"));
    item->SetOwnerArray(array.Get(), 3);
    item->SetParent(root.Get());
    const auto plain = HevKrMakeRef<HevKrUIBase>(root.Get(), HevKrString("Plain"), 13);

    HevKrRefPtr<HevKrParBase> out;
    item->FindParameter(HevKrWString(u"Point"), out, -1);
    plain->FindParameter(HevKrWString(u"Point"), out, -1);
    // Both calls passed -1. The item replaced it with its own index 3, and the plain element
    // passed it on unchanged.
    EXPECT_EQ(root->askedIndexes, (std::vector<int>{3, -1}));
    EXPECT_FALSE(out);
    EXPECT_TRUE(item->IsInsideUIArray());
    EXPECT_FALSE(plain->IsInsideUIArray());

    // A change from the item carries its index up.
    item->UpdateDepFromUI(nullptr, 2, 0, false, -1);
    // The index was -1 in the call too, so the 3 was put in by the item on the way up.
    EXPECT_EQ(root->lastItemIndex, 3);

    // Nothing bound and no parent: nothing found.
    const auto lone = HevKrMakeRef<HevKrUIBase>(HevKrString("Lone"));
    lone->FindParameter(HevKrWString(u"Point"), out, -1);
    EXPECT_FALSE(out);
}

TEST(UIElementTree, TwoCommitsInOneDeferredStepCommitOnlyTheSecond) {
    const auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorBlend"));
    const auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    const auto angle = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Angle"), HevKrParKindDouble);
    group->AddParameter(radius);
    group->AddParameter(angle);
    const auto root = HevKrMakeRef<UIElementTreeRecordingRoot>("Dialog");
    const auto handle = HevKrMakeRef<HevKrUIBase>(root.Get(), HevKrString("Handle"), 13);
    const auto counter = HevKrMakeRef<ModifyCounter>();
    radius->AddListenerEvent(counter.Get(), HevKrParModifyEvent());
    angle->AddListenerEvent(counter.Get(), HevKrParModifyEvent());
    // Both parameters are flagged as modified, so the single event counted below cannot be
    // explained by one of them having nothing to publish.
    radius->SetModifiedFlag(true);
    angle->SetModifiedFlag(true);

    HevKrUIEditState edit;
    edit.state = 2;
    // The mode is static and holds for every element until a flush, so leaving it on would carry
    // over into later tests.
    HevKrUIBase::SetDeferredCommitMode(true);
    handle->CommitParChange(radius.Get(), edit, false);
    // The deferred step has room for one commit: this one replaces the commit for radius, which is
    // never carried out.
    handle->CommitParChange(angle.Get(), edit, false);
    EXPECT_EQ(root->updates, 0);
    // Carries out the waiting commit and switches the mode off.
    HevKrUIBase::FlushDeferredCommit();
    EXPECT_FALSE(HevKrUIBase::IsDeferredCommitMode());
    EXPECT_EQ(root->updates, 1);
    EXPECT_EQ(root->lastUpdated, angle.Get());
    EXPECT_EQ(counter->count, 1);
    // The event that reaches the root uses the id of the committed parameter as its code.
    EXPECT_EQ(root->codes, (std::vector<int>{angle->GetFirstId()}));
    EXPECT_FALSE(handle->IsBusy());

    // With the mode off a flush changes nothing; a suppressed edit commits nothing.
    HevKrUIBase::FlushDeferredCommit();
    edit.suppress = true;
    handle->CommitParChange(radius.Get(), edit, false);
    // Still 1: the suppressed edit got no further than the element.
    EXPECT_EQ(root->updates, 1);
    edit.suppress = false;
    handle->CommitParChange(radius.Get(), edit, true);
    // With the mode off the commit runs at once, without a flush, and both counters move from 1 to
    // 2.
    EXPECT_EQ(root->updates, 2);
    EXPECT_EQ(counter->count, 2);
}

TEST(UIElementTree, TheRootPublishesAChangeByWhatItIsBoundTo) {
    // Bound to a plain value: a mesh change with the state and modifiers.
    const auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Size"), HevKrParKindDouble);
    const auto tool = HevKrMakeRef<HevKrUIList>("Tool");
    tool->SetParameter(value.Get());
    const auto handle = HevKrMakeRef<HevKrUIBase>(tool.Get(), HevKrString("Handle"), 13);
    const auto listener = HevKrMakeRef<ModifyCounter>();
    // The event passed in is a sample of the type to listen for. Its default fields do not filter,
    // since the change that arrives has state 3 and modifiers 8.
    tool->AddListenerEvent(listener.Get(), HevKrMeshChangeEvent());
    handle->UpdateDepFromUI(value.Get(), 3, 8, false, -1);
    EXPECT_EQ(listener->meshStates, (std::vector<int>{3}));
    EXPECT_EQ(listener->meshModifiers, (std::vector<int>{8}));

    // Bound to a dialog's list: the list publishes the change from the UI.
    const auto dialogList = HevKrMakeRef<HevKrParUI>(u"ZorBlend", 8);
    const auto dialog = HevKrMakeRef<HevKrUIList>("Dialog");
    dialog->SetParameter(dialogList.Get());
    const auto entry = HevKrMakeRef<HevKrUIBase>(dialog.Get(), HevKrString("Entry"), 41);
    // The listener is registered on the parameter list, not on the UI root, because here the list
    // is what publishes.
    dialogList->AddListenerEvent(listener.Get(), HevKrParUIUpdateDepFromUI());
    entry->UpdateDepFromUI(nullptr, 1, 0, false, 5);
    EXPECT_EQ(listener->fromUIStates, (std::vector<int>{1}));
    // The entry belongs to no array, so the index 5 given in the call arrives as it was.
    EXPECT_EQ(dialogList->lastElementIndex, 5);

    // Unbound root: nothing, no crash.
    const auto bare = HevKrMakeRef<HevKrUIBase>(HevKrString("Bare"));
    // With no parent and no parameter there is nobody to publish to; the call just has to return.
    bare->UpdateDepFromUI(nullptr, 1, 0, false, -1);
}

}  // namespace
