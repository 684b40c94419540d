/*
 * Checks how a parameter list is cloned, assigned, copied by value and matched with another list.
 * Parameters carry two ids: the first says which parameter a copy stands for, the second tells
 * copies apart. Clone keeps the first and takes a fresh second, while CreateClone keeps both.
 * Assignment updates the child objects in place when the structures match and replaces them when
 * they differ, whereas value copies and subscriptions pair parameters by first id at any depth.
 * Most tests start from one small sample list and clear its flags where they later check what was
 * marked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "ParTestSupport.h"


namespace {

HevKrRefPtr<HevKrParList> ParListCopyMakeList(const char16_t* name) {
    const HevKrWString text(name);
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength());
}

HevKrRefPtr<HevKrParValue> MakeInt(const char16_t* name, int value, int persistMode = 0) {
    auto v = HevKrMakeRef<HevKrParValue>(HevKrWString(name), HevKrParKindInt, persistMode);
    v->SetInt(value);
    return v;
}

// Answers null when the child at this position is a list or an array, so callers pass positions
// they know to hold a value.
HevKrParValue* ValueAt(const HevKrParList& list, int position) {
    return dynamic_cast<HevKrParValue*>(list.GetChildAt(position));
}

// Takes the direct children in walk order, so comparing two of these vectors checks identity and
// order at once. Children of sub-lists are not included.
std::vector<int> FirstIds(const HevKrParList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetChildCount(); ++i) {
        ids.push_back(list.GetChildAt(i)->GetFirstId());
    }
    return ids;
}


// A template-like list: two values, a sub-list with one value, in this order.
struct Sample {
    // The members keep their own references to the original objects. Tests can therefore compare
    // pointers with what the list holds later, and look at children that the list has given up.
    HevKrRefPtr<HevKrParList> list = ParListCopyMakeList(u"Sample");
    HevKrRefPtr<HevKrParValue> tolerance = MakeInt(u"Tolerance", 3);
    HevKrRefPtr<HevKrParValue> mode = MakeInt(u"Mode", 1);
    HevKrRefPtr<HevKrParList> sub = ParListCopyMakeList(u"Sub");
    HevKrRefPtr<HevKrParValue> inner = MakeInt(u"Inner", 7);

    Sample() {
        list->AddParameter(tolerance);
        list->AddParameter(mode);
        sub->AddParameter(inner);
        // The list now has three direct children: Tolerance at 0, Mode at 1 and Sub at 2. Inner is
        // at position 0 of Sub, so tests use it to see whether an operation goes down into
        // sub-lists.
        list->AddParameter(sub);
    }
};

// Building and editing a list can leave marks behind. Clearing them first ties a mark seen later
// to the step under test.
void ClearAllFlags(HevKrParList& list) {
    list.ClearModified();
    list.ClearChanged();
    list.SetModifiedFlag(false);
}

// Listens to parameters and records the codes its handler receives.
class ModifyListener : public HevKrEventSubscriber {
public:
    // The code is the number given when subscribing, or the parameter's first id when the
    // subscription came from SubscribeMatching. It tells the tests which parameter published.
    void OnModify(HevKrParModifyEvent&, HevKrEventSender&, int code) { codes.push_back(code); }
    std::vector<int> codes;
};

}  // namespace

// ---------------------------------------------------------------------------
// Copies

TEST(ParListCopy, CopyConstructionWithAndWithoutChildren) {
    Sample s;
    s.list->Lock();
    HevKrParList bare(*s.list, false);
    // Without children the copy still takes over both ids, so it counts as the same list.
    EXPECT_EQ(bare.GetChildCount(), 0);
    EXPECT_EQ(bare.GetFirstId(), s.list->GetFirstId());
    EXPECT_TRUE(bare.HasSameId(s.list.Get()));
    EXPECT_TRUE(bare.IsLocked());

    // This sample is left unlocked. That its copy is locked all the same shows that the lock does
    // not depend on the state of the source.
    Sample open;
    HevKrParList full(*open.list, true);
    EXPECT_EQ(FirstIds(full), FirstIds(*open.list));
    EXPECT_TRUE(full.IsLocked());
    for (int i = 0; i < full.GetChildCount(); ++i) {
        EXPECT_NE(full.GetChildAt(i), open.list->GetChildAt(i));
        // The copied children must name the new list as their parent, not the list they were
        // copied from.
        EXPECT_EQ(full.GetChildAt(i)->GetParent(), &full);
    }
}

TEST(ParListCopy, CloneKeepsFirstIdsAndOrderTakesFreshSecondIdsAndNoAttachedObject) {
    Sample s;
    // Enough children that a hashed walk would not keep the order of addition.
    for (int i = 0; i < 40; ++i) {
        // All forty have the same name but ids of their own. A copy that went by name would end up
        // with fewer children.
        s.list->AddParameter(MakeInt(u"Extra", i));
    }
    // Set so that the missing object on the clone below means something.
    s.list->SetAttachedObject(HevKrMakeRef<HevKrEventSubscriber>());
    HevKrRefPtr<HevKrParBase> out;
    s.list->Clone(out, 0);
    auto* clone = dynamic_cast<HevKrParList*>(out.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetFirstId(), s.list->GetFirstId());
    // The first ids are equal, as checked just above, so this difference comes from the second id.
    EXPECT_FALSE(clone->HasSameId(s.list.Get()));
    EXPECT_EQ(FirstIds(*clone), FirstIds(*s.list));
    EXPECT_FALSE(clone->GetAttachedObject());
    EXPECT_FALSE(clone->IsUICopy());
    for (int i = 0; i < clone->GetChildCount(); ++i) {
        HevKrParBase* child = clone->GetChildAt(i);
        EXPECT_NE(child, s.list->GetChildAt(i));
        EXPECT_FALSE(child->HasSameId(s.list->GetChildAt(i)));
        EXPECT_EQ(child->GetName(), s.list->GetChildAt(i)->GetName());
        EXPECT_EQ(child->GetParent(), clone);
    }
    ASSERT_EQ(clone->GetSubListCount(), 1);
    HevKrParList* sub = clone->GetSubListAt(0);
    EXPECT_NE(sub, s.sub.Get());
    ASSERT_EQ(sub->GetChildCount(), 1);
    EXPECT_EQ(ValueAt(*sub, 0)->GetInt(), 7);
    // Inner keeps its first id although it sits one level down, so it can be paired with its
    // original later.
    EXPECT_EQ(ValueAt(*sub, 0)->GetFirstId(), s.inner->GetFirstId());
}

TEST(ParListCopy, CloneOptionsChooseUIValuesAndLinks) {
    struct Case {
        std::uint16_t options;
        bool ui;
        bool linked;
    };
    // Bit 0x100 links the copied values to their originals, bit 0x001 makes them UI values, and 0
    // asks for neither.
    for (const Case& c : {Case{0x100, false, true}, Case{0x001, true, false}, Case{0x000, false, false}}) {
        SCOPED_TRACE(c.options);
        Sample s;
        HevKrRefPtr<HevKrParBase> out;
        s.list->Clone(out, c.options);
        auto* clone = dynamic_cast<HevKrParList*>(out.Get());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->IsUICopy(), c.ui);
        // Pairs the copies with their originals by position. The third pair goes through the
        // sub-list and so shows that the options reach nested values.
        const std::vector<std::pair<HevKrParBase*, HevKrParValue*>> pairs = {
            {ValueAt(*clone, 0), s.tolerance.Get()},
            {ValueAt(*clone, 1), s.mode.Get()},
            {ValueAt(*clone->GetSubListAt(0), 0), s.inner.Get()}};
        for (const auto& [copy, source] : pairs) {
            auto* value = dynamic_cast<HevKrParValue*>(copy);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(dynamic_cast<HevKrParUIValue*>(copy) != nullptr, c.ui);
            EXPECT_EQ(value->GetInt(), source->GetInt());
            // A linked copy names the very object it was made from, and the others have no source.
            EXPECT_EQ(value->GetSource(), c.linked ? source : nullptr);
        }
    }
}

TEST(ParListCopy, CreateCloneKeepsBothIdsAndSharesTheAttachedObject) {
    Sample s;
    auto attached = HevKrMakeRef<HevKrEventSubscriber>();
    s.list->SetAttachedObject(attached);
    HevKrRefPtr<HevKrParBase> out;
    s.list->CreateClone(out, false);
    auto* copy = dynamic_cast<HevKrParList*>(out.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->HasSameId(s.list.Get()));
    // The attached object is shared by reference, where Clone leaves it out.
    EXPECT_EQ(copy->GetAttachedObject().Get(), attached.Get());
    EXPECT_EQ(FirstIds(*copy), FirstIds(*s.list));
    for (int i = 0; i < copy->GetChildCount(); ++i) {
        EXPECT_TRUE(copy->GetChildAt(i)->HasSameId(s.list->GetChildAt(i)));
        // Equal in both ids, yet separate objects: changing the copy leaves the original alone.
        EXPECT_NE(copy->GetChildAt(i), s.list->GetChildAt(i));
    }
}

// ---------------------------------------------------------------------------
// Assignment

TEST(ParListCopy, AssigningAListToItselfChangesNothing) {
    Sample s;
    ClearAllFlags(*s.list);
    const std::vector<int> before = FirstIds(*s.list);
    EXPECT_EQ(s.list->AssignListFrom(s.list.Get()), s.list.Get());
    EXPECT_EQ(FirstIds(*s.list), before);
    // Assignment from another list locks the target, so an unlocked list here shows that
    // self-assignment ended before doing anything.
    EXPECT_FALSE(s.list->IsLocked());
    EXPECT_FALSE(s.list->GetModifiedFlag());
    EXPECT_EQ(s.tolerance->GetParent(), s.list.Get());
}

TEST(ParListCopy, AssigningACloneBackKeepsTheChildObjectsAndMarksOnlyRealChanges) {
    // One round without a difference, one with a changed nested value and one with a new attached
    // object.
    enum Change { None, Value, Attached };
    for (Change change : {None, Value, Attached}) {
        SCOPED_TRACE(change);
        Sample s;
        HevKrRefPtr<HevKrParBase> out;
        s.list->Clone(out, 0);
        auto* clone = dynamic_cast<HevKrParList*>(out.Get());
        ASSERT_NE(clone, nullptr);
        ClearAllFlags(*s.list);
        ClearAllFlags(*clone);
        if (change == Value) {
            // Setting by name on the outer list reaches Inner inside the sub-list.
            clone->SetInt(HevKrWString(u"Inner"), 42);
        } else if (change == Attached) {
            clone->SetAttachedObject(HevKrMakeRef<HevKrEventSubscriber>());
        }
        // The clone renames a child: the source finds its own child under the new name.
        ValueAt(*clone, 1)->SetName(HevKrWString(u"Renamed"));

        // Both lists have the same structure, so the children stay the same objects and pointers
        // held elsewhere remain valid.
        s.list->AssignListFrom(clone);
        EXPECT_TRUE(s.list->IsLocked());
        EXPECT_EQ(s.list->GetChildAt(0), s.tolerance.Get());
        EXPECT_EQ(s.list->GetChildAt(1), s.mode.Get());
        EXPECT_EQ(s.list->GetSubListAt(0), s.sub.Get());
        EXPECT_EQ(s.sub->GetChildAt(0), s.inner.Get());
        EXPECT_EQ(s.inner->GetInt(), change == Value ? 42 : 7);
        // The rename happens in all three rounds, and in the first one the flag stays down: a new
        // name alone does not count as a change.
        EXPECT_EQ(s.list->GetModifiedFlag(), change != None);
        HevKrRefPtr<HevKrParBase> found;
        s.list->FindChild(HevKrWString(u"Renamed"), found);
        EXPECT_EQ(found.Get(), s.mode.Get());
        EXPECT_EQ(s.list->GetAttachedObject().Get(), clone->GetAttachedObject().Get());
        // The second ids come from the clone's children.
        EXPECT_TRUE(s.tolerance->HasSameId(ValueAt(*clone, 0)));
    }
}

TEST(ParListCopy, AListPublishingAtOncePublishesTheAssignedValuesAndKeepsTheSetting) {
    Sample s;
    HevKrRefPtr<HevKrParBase> out;
    s.list->Clone(out, 0);
    auto* clone = dynamic_cast<HevKrParList*>(out.Get());
    ASSERT_NE(clone, nullptr);
    s.list->ClearModified();
    clone->ClearModified();
    // Mode goes from 1 to 5 while Tolerance keeps 3, so one of the two subscriptions below has
    // something to report.
    clone->SetInt(HevKrWString(u"Mode"), 5);
    s.list->SetPublishAtOnce(true);
    ModifyListener listener;
    listener.Subscribe(s.mode.Get(), HevKrParModifyEvent(), &ModifyListener::OnModify, 77);
    listener.Subscribe(s.tolerance.Get(), HevKrParModifyEvent(), &ModifyListener::OnModify, 78);

    s.list->AssignListFrom(clone);
    EXPECT_EQ(s.mode->GetInt(), 5);
    // A single 77 means that Mode was published once and the unchanged Tolerance not at all.
    EXPECT_EQ(listener.codes, std::vector<int>{77});
    EXPECT_TRUE(s.list->IsPublishAtOnce());
    // Publishing takes the mark off the value, so nothing is left to publish later.
    EXPECT_FALSE(s.mode->IsModified());
}

TEST(ParListCopy, AssigningAnotherTemplateReplacesEveryChildByAPlainCopy) {
    Sample s;
    // An array of the old structure, there to show that arrays are replaced along with values and
    // sub-lists.
    auto oldArray = HevKrMakeRef<ParTest::ElementArray>(u"Old");
    s.list->AddParameter(oldArray);

    auto other = ParListCopyMakeList(u"Other");
    auto angleValue = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Angle"), HevKrParKindDouble);
    angleValue->SetDouble(0.5);
    other->AddParameter(angleValue);
    auto otherSub = ParListCopyMakeList(u"Nested");
    otherSub->AddParameter(MakeInt(u"Depth", 4));
    other->AddParameter(otherSub);
    auto otherArray = HevKrMakeRef<ParTest::ElementArray>(u"Rows");
    other->AddParameter(otherArray);
    auto attached = HevKrMakeRef<HevKrEventSubscriber>();
    other->SetAttachedObject(attached);
    ClearAllFlags(*s.list);

    s.list->AssignListFrom(other.Get());
    EXPECT_TRUE(s.list->IsLocked());
    EXPECT_TRUE(s.list->GetModifiedFlag());
    // The list takes over the first id of the other template, not just its children.
    EXPECT_EQ(s.list->GetFirstId(), other->GetFirstId());
    EXPECT_EQ(FirstIds(*s.list), FirstIds(*other));
    EXPECT_EQ(s.list->GetAttachedObject().Get(), attached.Get());
    auto* angle = s.list->GetChildAt(0);
    EXPECT_NE(angle, angleValue.Get());
    ASSERT_NE(dynamic_cast<HevKrParValue*>(angle), nullptr);
    EXPECT_EQ(dynamic_cast<HevKrParValue*>(angle)->GetDouble(), 0.5);
    ASSERT_EQ(s.list->GetSubListCount(), 1);
    // The walks over sub-lists and arrays must lead to the same objects as the walk over all
    // children; a leftover from the old structure would show up here or in the counts.
    EXPECT_EQ(s.list->GetSubListAt(0), s.list->GetChildAt(1));
    EXPECT_NE(s.list->GetSubListAt(0), otherSub.Get());
    // The name lookup finds Depth inside the copied sub-list.
    EXPECT_EQ(s.list->GetInt(HevKrWString(u"Depth")), 4);
    ASSERT_EQ(s.list->GetArrayCount(), 1);
    EXPECT_EQ(s.list->GetArrayAt(0), s.list->GetChildAt(2));
    // Both ids match, so children taken over from another structure are copied as CreateClone does
    // it, without fresh second ids.
    EXPECT_TRUE(s.list->GetArrayAt(0)->HasSameId(otherArray.Get()));
    // The old children are no longer children of the list.
    for (HevKrParBase* old : {static_cast<HevKrParBase*>(s.tolerance.Get()), static_cast<HevKrParBase*>(s.sub.Get()),
                              static_cast<HevKrParBase*>(oldArray.Get())}) {
        // The test still holds references to the old children, so they are alive and their parent
        // can be read.
        EXPECT_EQ(old->GetParent(), nullptr);
    }
    HevKrRefPtr<HevKrParBase> gone;
    // The lookup by name must have forgotten the old children as well.
    s.list->FindParameter(HevKrWString(u"Tolerance"), gone);
    EXPECT_FALSE(gone);
}

TEST(ParListCopy, AssigningFromOwnSubListCopiesItsChildrenSafely) {
    Sample s;
    // The source is itself one of the children being replaced. It has to supply its copies before
    // it goes, and afterwards it has no parent.
    s.list->AssignListFrom(s.sub.Get());
    ASSERT_EQ(s.list->GetChildCount(), 1);
    EXPECT_NE(s.list->GetChildAt(0), s.inner.Get());
    EXPECT_EQ(ValueAt(*s.list, 0)->GetInt(), 7);
    EXPECT_EQ(s.sub->GetParent(), nullptr);

    // The other way round: a sub-list takes the structure of the list holding it.
    Sample t;
    // The target sits inside its source here. It ends up with three children, copies of Tolerance,
    // Mode and the sub-list, while the outer list keeps its own three.
    t.sub->AssignListFrom(t.list.Get());
    EXPECT_TRUE(t.sub->IsLocked());
    EXPECT_EQ(FirstIds(*t.sub), FirstIds(*t.list));
    // The lookup goes by the first id of the original Tolerance, which its copy shares.
    EXPECT_EQ(t.sub->GetInt(t.tolerance->GetFirstId()), 3);
}

// ---------------------------------------------------------------------------
// Copying values

TEST(ParListCopy, CopyValueFromTakesMarkedOrForcedValuesByFirstId) {
    struct Case {
        bool marked;
        bool force;
        bool copied;
    };
    // A value is copied when it is marked as modified or when the copy is forced; with neither,
    // the target keeps its own.
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true},
                          Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.marked << c.force);
        Sample s;
        HevKrRefPtr<HevKrParBase> out;
        s.list->CreateClone(out, false);
        auto* copy = dynamic_cast<HevKrParList*>(out.Get());
        ASSERT_NE(copy, nullptr);
        // Setting a value marks it as modified. The ClearModified below takes the marks away but
        // leaves 30 and 70 in place, so the rounds differ in the marks alone.
        copy->SetInt(HevKrWString(u"Tolerance"), 30);
        copy->SetInt(HevKrWString(u"Inner"), 70);
        if (!c.marked) {
            copy->ClearModified();
        }
        auto attached = HevKrMakeRef<HevKrEventSubscriber>();
        copy->SetAttachedObject(attached);
        s.list->CopyValueFrom(copy, c.force);
        EXPECT_EQ(s.tolerance->GetInt(), c.copied ? 30 : 3);
        EXPECT_EQ(s.inner->GetInt(), c.copied ? 70 : 7);
        // The attached object comes over in all four rounds, also in the one where no value is
        // copied.
        EXPECT_EQ(s.list->GetAttachedObject().Get(), attached.Get());
    }
}

TEST(ParListCopy, CopyValueFromFindsCounterpartsInsideSubListsAndArrays) {
    Sample s;
    auto other = ParListCopyMakeList(u"Other");
    // Same first ids, but nested differently: one in a sub-list, one in an array element.
    auto nested = ParListCopyMakeList(u"Nested");
    HevKrRefPtr<HevKrParBase> copy;
    // CreateClone keeps the first id, which is what pairs this copy with Tolerance although it has
    // another place in the other list.
    s.tolerance->CreateClone(copy, false);
    nested->AddParameter(copy);
    other->AddParameter(nested);
    auto array = HevKrMakeRef<ParTest::ElementArray>(u"Rows");
    // Reusing the pointer is fine: the nested list holds its own reference to the first copy.
    s.mode->CreateClone(copy, false);
    array->element->AddParameter(copy);
    other->AddParameter(array);
    // Both calls go to the outer list, one by id into the sub-list and one by name into the array
    // element, and both mark the value they change.
    other->SetInt(s.tolerance->GetFirstId(), 11);
    other->SetInt(HevKrWString(u"Mode"), 12);
    // A parameter without counterpart is left alone.
    auto lonely = MakeInt(u"Lonely", 5);
    s.list->AddParameter(lonely);

    s.list->CopyValueFrom(other.Get(), false);
    EXPECT_EQ(s.tolerance->GetInt(), 11);
    EXPECT_EQ(s.mode->GetInt(), 12);
    // Inner has no counterpart in the other list either, so it keeps its 7 just as the lonely
    // value keeps its 5.
    EXPECT_EQ(s.inner->GetInt(), 7);
    EXPECT_EQ(lonely->GetInt(), 5);
}

TEST(ParListCopy, CopyValueFromSomethingElseThanAListTakesNothing) {
    Sample s;
    // The value has the name of a child of the list, yet even a forced copy takes nothing from a
    // source that is not a list.
    auto value = MakeInt(u"Tolerance", 99);
    s.list->CopyValueFrom(value.Get(), true);
    s.list->CopyValueFrom(nullptr, true);
    s.list->CopyValueFrom(s.list.Get(), true);
    EXPECT_EQ(s.tolerance->GetInt(), 3);
    EXPECT_EQ(s.inner->GetInt(), 7);
}

// ---------------------------------------------------------------------------
// Matching subscriptions

TEST(ParListCopy, SubscribeMatchingFollowsEveryCounterpartOnceWithItsFirstId) {
    Sample op;
    auto opArray = HevKrMakeRef<ParTest::ElementArray>(u"Rows");
    auto opRow = MakeInt(u"Row", 1);
    opArray->element->AddParameter(opRow);
    op.list->AddParameter(opArray);

    HevKrRefPtr<HevKrParBase> out;
    op.list->Clone(out, HevKrParCloneAsUI);
    auto* dialog = dynamic_cast<HevKrParList*>(out.Get());
    ASSERT_NE(dialog, nullptr);
    // The clone of the array in this test is an array with an empty element;
    // give it the element's parameter the way the array layer would.
    auto* dialogArray = dynamic_cast<ParTest::ElementArray*>(dialog->GetArrayAt(0));
    ASSERT_NE(dialogArray, nullptr);
    HevKrRefPtr<HevKrParBase> rowCopy;
    opRow->Clone(rowCopy, HevKrParCloneAsUI);
    // The copied row has the first id of the operator's row, which is what the matching below
    // looks for.
    dialogArray->element->AddParameter(rowCopy);
    // Only on the dialog side: no subscription.
    dialog->AddChild(MakeInt(u"DialogOnly", 0));

    ModifyListener listener;
    // The dialog's parameters choose what to follow, but the subscriptions go to their
    // counterparts in the operator's list, which the loop below changes.
    dialog->SubscribeMatching(&listener, op.list.Get(), &ModifyListener::OnModify, HevKrParModifyEvent());
    // Tolerance, Mode, Inner and Row make four. The sub-list and the array get no subscription of
    // their own, and neither does the parameter that exists in the dialog alone.
    EXPECT_EQ(listener.GetSubscriptionEntries().size(), 4u);

    op.list->ClearModified();
    for (HevKrParValue* v : {op.tolerance.Get(), op.mode.Get(), op.inner.Get(), opRow.Get()}) {
        // Emptied for each value, so the comparison below also catches a parameter that was
        // subscribed twice or that reports for another one.
        listener.codes.clear();
        v->SetInt(v->GetInt() + 1);
        v->PublishModify();
        EXPECT_EQ(listener.codes, std::vector<int>{v->GetFirstId()});
    }
}

TEST(ParListCopy, SubscribeMatchingWithoutCounterpartsOrListenerSubscribesNothing) {
    Sample a;
    // Both samples use the same names, so an empty result shows that names play no part in the
    // matching.
    Sample b;  // another template: no first id in common
    ModifyListener listener;
    a.list->SubscribeMatching(&listener, b.list.Get(), &ModifyListener::OnModify, HevKrParModifyEvent());
    a.list->SubscribeMatching(&listener, nullptr, &ModifyListener::OnModify, HevKrParModifyEvent());
    // Here the two lists match fully, so the missing listener is the one reason to subscribe
    // nothing.
    a.list->SubscribeMatching(nullptr, a.list.Get(), &ModifyListener::OnModify, HevKrParModifyEvent());
    EXPECT_TRUE(listener.GetSubscriptionEntries().empty());
}

// ---------------------------------------------------------------------------
// Changed definition parameters

TEST(ParListCopy, HasChangedParametersCountsOnlyPersistentModeOne) {
    struct Case {
        int persistMode;
        bool nested;
        bool expected;
    };
    // Mode 1 counts at the top level and inside a sub-list; modes 0 and 2 do not count even though
    // the value changed.
    for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{2, false, false}, Case{1, true, true},
                          Case{2, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.persistMode << c.nested);
        auto list = ParListCopyMakeList(u"Definition");
        auto sub = ParListCopyMakeList(u"Sub");
        // Has the mode that counts but is never changed after the clearing, so its presence alone
        // must not turn the answer to true.
        list->AddParameter(MakeInt(u"Quiet", 1, 1));
        list->AddParameter(sub);
        auto value = MakeInt(u"Changed", 1, c.persistMode);
        (c.nested ? sub : list)->AddParameter(value);
        // The values were set while the list was built. After this call the SetInt below is the
        // one change left to find.
        list->ClearChanged();
        EXPECT_FALSE(list->HasChangedParameters());
        value->SetInt(2);
        EXPECT_EQ(list->HasChangedParameters(), c.expected);
    }
}

TEST(ParListCopy, ACopyAndAnAssignmentCarryTheAttachedObjectWhateverTheListHolds) {
    // Lists of plain values only, with a sub-list, and assignments between
    // lists of the same and of another structure.
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        auto list = ParListCopyMakeList(u"L");
        list->AddParameter(MakeInt(u"A", 1));
        if (shape % 2 == 1) {
            auto sub = ParListCopyMakeList(u"Sub");
            sub->AddParameter(MakeInt(u"Inner", 2));
            list->AddParameter(sub);
        }
        EXPECT_FALSE(list->GetAttachedObject());
        auto attached = HevKrMakeRef<HevKrEventSubscriber>();
        list->SetAttachedObject(attached);
        EXPECT_EQ(list->GetAttachedObject().Get(), attached.Get());

        HevKrRefPtr<HevKrParBase> out;
        list->CreateClone(out, false);
        auto* copy = dynamic_cast<HevKrParList*>(out.Get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetAttachedObject().Get(), attached.Get());

        // The other structure: its children are replaced by copies of ours.
        auto target = ParListCopyMakeList(u"T");
        if (shape >= 2) {
            target->AddParameter(MakeInt(u"B", 3));
            target->AddParameter(MakeInt(u"C", 4));
            target->AddParameter(MakeInt(u"D", 5));
            target->SetAttachedObject(HevKrMakeRef<HevKrEventSubscriber>());
        }
        // The target's own attached object, where it has one, must give way to the one of the
        // source.
        target->AssignFrom(list.Get());
        EXPECT_EQ(target->GetAttachedObject().Get(), attached.Get());
        // In shape 2 three children become one, and in shape 0 an empty list gains one.
        EXPECT_EQ(target->GetChildCount(), list->GetChildCount());

        // The same structure, from a list that carries nothing.
        auto bare = ParListCopyMakeList(u"L");
        out.Reset();
        list->CreateClone(out, false);
        auto* twin = dynamic_cast<HevKrParList*>(out.Get());
        ASSERT_NE(twin, nullptr);
        twin->SetAttachedObject(HevKrRefPtr<HevKrBaseUnknown>());
        EXPECT_FALSE(twin->GetAttachedObject());
        copy->AssignFrom(twin);
        EXPECT_FALSE(copy->GetAttachedObject());
        copy->AssignFrom(list.Get());
        EXPECT_EQ(copy->GetAttachedObject().Get(), attached.Get());
        // This value was made separately and so has a first id of its own. The attached object is
        // expected to come over although the values are not copies of each other.
        bare->AddParameter(MakeInt(u"A", 9));
        bare->CopyValueFrom(list.Get(), true);
        EXPECT_EQ(bare->GetAttachedObject().Get(), attached.Get());
    }
}
