/*
 * Checks how a parameter list behaves as the inner node of a tree: it takes children in, finds
 * them by name or id, and passes requests down and changes up. The tests build small trees of
 * lists, values and arrays through the helpers below, act on one node and look at the result on
 * another. Spies and recorders stand at the ends of those paths to catch what arrives. There is no
 * fixture, so the objects are local to a test, and several tests depend on the scope in which the
 * last reference goes away. Order matters inside many tests, because new parameters start as
 * modified and some answers are fixed by the first question.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "ParTestSupport.h"


namespace {

// Goes through the constructor that takes a pointer and a length and leaves the later arguments at
// their defaults. The local string owns the characters, so it has to live until the list has been
// constructed.
HevKrRefPtr<HevKrParList> ParListMakeList(const char16_t* name) {
    const HevKrWString text(name);
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength());
}

// The kind defaults to int, so tests that only need something to call SetInt on can leave it out.
HevKrRefPtr<HevKrParValue> ParListMakeValue(const char16_t* name, int kind = HevKrParKindInt) {
    return HevKrMakeRef<HevKrParValue>(HevKrWString(name), kind);
}

HevKrRefPtr<HevKrParUIValue> MakeUIValue(const char16_t* name, int kind = HevKrParKindInt) {
    return HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
}


// A value that counts how often it is asked whether it is modified.
class CountingValue : public HevKrParValue {
public:
    explicit CountingValue(const char16_t* name) : HevKrParValue(HevKrWString(name), HevKrParKindInt) {}
    // Counts first and then hands back the base class's answer, so the list sees an ordinary value
    // and only the number of questions is added.
    bool IsModified() const override {
        ++asked;
        return HevKrParValue::IsModified();
    }
    // Mutable because IsModified is const and still has to count.
    mutable int asked = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction and adding

TEST(ParList, ANewListIsEmptyAndOpen) {
    // The number after the name is its length in characters, 13 for GlobalOptions. It has to
    // follow any change of the literal.
    auto list = HevKrMakeRef<HevKrParList>(u"GlobalOptions", 13, HevKrParKindList, 0, true, false, HevKrWString(),
                                           HevKrWString());
    EXPECT_EQ(list->GetName(), HevKrWString(u"GlobalOptions"));
    EXPECT_EQ(list->GetKind(), HevKrParKindList);
    EXPECT_EQ(list->GetCategory(), HevKrParKindList);
    EXPECT_EQ(list->GetChildCount(), 0);
    EXPECT_FALSE(list->IsLocked());
    EXPECT_FALSE(list->IsModified());
    EXPECT_FALSE(list->IsChanged());

    auto untyped = HevKrMakeRef<HevKrParList>(HevKrWString(u"Plain"));
    EXPECT_EQ(untyped->GetKind(), HevKrParKindUntyped);
    EXPECT_EQ(untyped->GetFirstId(), 0);
}

TEST(ParList, FeatureNamesAreTwoChildValues) {
    auto feature = HevKrMakeRef<HevKrParList>(u"Fillet", 6, HevKrParKindList, 1, true, true, HevKrWString(u"Fillet 3"),
                                              HevKrWString(u"Part"));
    // The two feature names occupy child positions 0 and 1, so children added by a caller start at
    // position 2.
    ASSERT_EQ(feature->GetChildCount(), 2);
    EXPECT_EQ(feature->GetChildAt(0)->GetName(), HevKrWString(u"FeatureName"));
    EXPECT_EQ(feature->GetChildAt(1)->GetName(), HevKrWString(u"RootFeatureName"));
    EXPECT_EQ(feature->GetFullName(), HevKrWString(u"Fillet 3"));
    EXPECT_EQ(feature->GetContextName(), HevKrWString(u"Part"));

    // Any parameter below answers with the nearest feature name above it and
    // the root's context name.
    auto inner = ParListMakeList(u"Inner");
    auto value = ParListMakeValue(u"Radius", HevKrParKindDouble);
    inner->AddParameter(value);
    feature->AddList(inner);
    EXPECT_EQ(value->GetFullName(), HevKrWString(u"Fillet 3"));
    EXPECT_EQ(value->GetContextName(), HevKrWString(u"Part"));
    // Without a parent there is no root to ask, and the context name comes back empty.
    EXPECT_EQ(ParListMakeValue(u"Loose")->GetContextName().GetLength(), 0);
}

TEST(ParList, AddParameterRegistersByNameAndIdAndBecomesTheParent) {
    auto list = ParListMakeList(u"L");
    auto value = ParListMakeValue(u"Tolerance", HevKrParKindDouble);
    auto sub = ParListMakeList(u"Group");
    auto ui = MakeUIValue(u"Shown");
    EXPECT_TRUE(list->AddParameter(value));
    EXPECT_TRUE(list->AddList(sub));
    EXPECT_TRUE(list->AddParameter(ui));
    EXPECT_EQ(value->GetParent(), list.Get());
    EXPECT_EQ(sub->GetParent(), list.Get());
    EXPECT_EQ(list->GetChildCount(), 3);
    // The sub-list is counted twice, as one of the three children and in the separate count of
    // sub-lists. Values appear only among the children.
    EXPECT_EQ(list->GetSubListCount(), 1);
    EXPECT_EQ(list->GetSubListAt(0), sub.Get());
    EXPECT_EQ(list->GetArrayCount(), 0);

    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"Tolerance"), found);
    EXPECT_EQ(found.Get(), value.Get());
    list->FindChildById(value->GetFirstId(), found);
    EXPECT_EQ(found.Get(), value.Get());
    HevKrRefPtr<HevKrParList> asList;
    list->FindChildList(HevKrWString(u"Group"), asList);
    EXPECT_EQ(asList.Get(), sub.Get());
    list->FindChildListById(sub->GetFirstId(), asList);
    EXPECT_EQ(asList.Get(), sub.Get());
    HevKrRefPtr<HevKrParValue> asValue;
    // Group exists but is a list, so the search for a value reports nothing instead of handing out
    // an object of another class.
    list->FindChildValue(HevKrWString(u"Group"), asValue);
    EXPECT_TRUE(asValue.IsNull());
    list->FindChildValueById(value->GetFirstId(), asValue);
    EXPECT_EQ(asValue.Get(), value.Get());

    // A null reference is refused with false and leaves no empty slot behind, which the unchanged
    // count of 3 shows.
    EXPECT_FALSE(list->AddParameter(HevKrRefPtr<HevKrParValue>()));
    EXPECT_EQ(list->GetChildCount(), 3);
}

TEST(ParList, TheWalkVisitsChildrenInTheOrderOfAddition) {
    auto list = ParListMakeList(u"L");
    std::vector<HevKrRefPtr<HevKrParValue>> values;
    // The names are out of alphabetical order on purpose: a walk sorted by name would put a at
    // position 0, where c is expected.
    for (const char16_t* name : {u"c", u"a", u"b", u"d"}) {
        values.push_back(ParListMakeValue(name));
        list->AddParameter(values.back());
    }
    ASSERT_EQ(list->GetChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->GetChildAt(i), values[i].Get());
    }
}

TEST(ParList, TheLastChildOfANameWinsTheNameButTheFirstStaysAChild) {
    auto list = ParListMakeList(u"L");
    auto first = ParListMakeValue(u"Twin");
    auto second = ParListMakeValue(u"Twin");
    list->AddParameter(first);
    list->AddParameter(second);
    // The name leads to one child only, the latest. Both twins have ids of their own, so the first
    // can still be reached by id and goes on counting as a child.
    EXPECT_EQ(list->FindParameter(HevKrWString(u"Twin")).Get(), second.Get());
    HevKrRefPtr<HevKrParBase> found;
    list->FindById(first->GetFirstId(), found);
    EXPECT_EQ(found.Get(), first.Get());
    EXPECT_EQ(list->GetChildCount(), 2);
    // Forwarding still reaches the hidden child.
    second->ClearModified();
    // The second twin has just been cleared, so the true answer can only come from the first,
    // which is still modified because it is new.
    EXPECT_TRUE(list->IsModified());
    list->ClearModified();
    EXPECT_FALSE(first->IsModified());
}

TEST(ParList, ClosedListsRefuseAdditionsAllTheWayDown) {
    auto root = ParListMakeList(u"Root");
    auto group = ParListMakeList(u"Group");
    auto deeper = ParListMakeList(u"Deeper");
    auto value = ParListMakeValue(u"Value");
    group->AddList(deeper);
    root->AddList(group);
    root->AddParameter(value);
    // The tree has to be complete before this call, since closing the root also closes Group and,
    // through it, Deeper.
    root->CloseForAdding();
    EXPECT_TRUE(root->IsLocked());
    EXPECT_TRUE(group->IsLocked());
    EXPECT_TRUE(deeper->IsLocked());

    for (HevKrParList* list : {root.Get(), group.Get(), deeper.Get()}) {
        // The counts are taken for each list before the attempts, because they differ: root has 2
        // children and 1 sub-list, group 1 and 1, deeper none.
        const int children = list->GetChildCount();
        const int subLists = list->GetSubListCount();
        auto late = ParListMakeValue(u"Late");
        EXPECT_FALSE(list->AddParameter(late));
        EXPECT_FALSE(list->AddList(ParListMakeList(u"LateGroup")));
        EXPECT_EQ(list->GetChildCount(), children);
        EXPECT_EQ(list->GetSubListCount(), subLists);
        EXPECT_EQ(late->GetParent(), nullptr);
        // A refused value is left as it was. One reference means only the local variable holds it,
        // so the list kept none.
        EXPECT_EQ(late->GetRefCount(), 1);
        EXPECT_TRUE(list->FindParameter(HevKrWString(u"Late")).IsNull());
    }
    // Values in a closed list still change.
    value->SetInt(4);
    EXPECT_EQ(root->GetInt(HevKrWString(u"Value")), 4);
    // The list's own constructors and copies still add through AddChild.
    EXPECT_TRUE(root->AddChild(ParListMakeValue(u"Internal")));
    // Three children are Group, Value and Internal: AddChild does not look at the lock, so closing
    // a list restrains only AddParameter and AddList.
    EXPECT_EQ(root->GetChildCount(), 3);
}

// ---------------------------------------------------------------------------
// Deep searches

TEST(ParList, FindParameterLooksAtOwnChildrenThenArraysThenSubLists) {
    auto root = ParListMakeList(u"Root");
    auto sub = ParListMakeList(u"Sub");
    auto laterSub = ParListMakeList(u"LaterSub");
    auto array = HevKrMakeRef<ParTest::ElementArray>(u"Corners");
    // Sub goes in before the array so that the Offset check below can tell the two rules apart. If
    // the order of addition decided, Sub's Offset would win over the array's.
    root->AddList(sub);
    root->AddParameter(array);
    root->AddList(laterSub);
    EXPECT_EQ(root->GetArrayCount(), 1);
    EXPECT_EQ(root->GetSubListCount(), 2);
    EXPECT_EQ(array->GetParent(), root.Get());

    // Own child beats the same name in a sub-list.
    auto ownRadius = ParListMakeValue(u"Radius");
    auto subRadius = ParListMakeValue(u"Radius");
    root->AddParameter(ownRadius);
    sub->AddParameter(subRadius);
    EXPECT_EQ(root->FindParameter(HevKrWString(u"Radius")).Get(), ownRadius.Get());

    // Array beats sub-list, whatever the order of addition.
    auto inArray = ParListMakeValue(u"Offset");
    auto inSub = ParListMakeValue(u"Offset");
    array->element->AddParameter(inArray);
    sub->AddParameter(inSub);
    EXPECT_EQ(root->FindParameter(HevKrWString(u"Offset")).Get(), inArray.Get());

    // The earlier-added sub-list wins, and the search goes deep.
    auto deep = ParListMakeList(u"Deep");
    auto deepValue = ParListMakeValue(u"Angle");
    deep->AddParameter(deepValue);
    // Angle now lies two levels down in Sub and one level down in LaterSub. The expected result is
    // the deeper one, so the search finishes the whole branch of Sub before it turns to LaterSub.
    // A search level by level would return laterValue.
    sub->AddList(deep);
    auto laterValue = ParListMakeValue(u"Angle");
    laterSub->AddParameter(laterValue);
    EXPECT_EQ(root->FindParameter(HevKrWString(u"Angle")).Get(), deepValue.Get());

    // An own child that is an array answers through the array.
    EXPECT_EQ(root->FindParameter(HevKrWString(u"Corners")).Get(), array.Get());
    // Only a lower bound is checked, as earlier searches from the root may have passed through the
    // array too.
    EXPECT_GE(array->searches, 1);

    // Nothing found: the output is emptied. Names compare exactly.
    HevKrRefPtr<HevKrParBase> out(ownRadius);
    root->FindParameter(HevKrWString(u"radius"), out);
    EXPECT_TRUE(out.IsNull());

    // By id, the same order.
    HevKrRefPtr<HevKrParBase> byId;
    root->FindById(inArray->GetFirstId(), byId);
    EXPECT_EQ(byId.Get(), inArray.Get());
    root->FindById(deepValue->GetFirstId(), byId);
    EXPECT_EQ(byId.Get(), deepValue.Get());
    // A search by name would end at deepValue, which is also called Angle and comes first. Getting
    // laterValue shows that the name alone does not decide the match.
    root->FindMatching(laterValue.Get(), byId);
    EXPECT_EQ(byId.Get(), laterValue.Get());
}

TEST(ParList, TypedFindsKeepOnlyTheirClass) {
    auto root = ParListMakeList(u"Root");
    auto group = ParListMakeList(u"Group");
    auto plain = ParListMakeValue(u"Plain");
    auto ui = MakeUIValue(u"Shown");
    group->AddParameter(plain);
    group->AddParameter(ui);
    root->AddList(group);

    HevKrRefPtr<HevKrParValue> value;
    root->FindValue(HevKrWString(u"Group"), value);
    EXPECT_TRUE(value.IsNull());
    HevKrRefPtr<HevKrParList> list;
    root->FindList(HevKrWString(u"Group"), list);
    EXPECT_EQ(list.Get(), group.Get());
    HevKrRefPtr<HevKrParUIValue> uiValue;
    // The name exists, but its value is not a UI value, so the typed search gives null. The other
    // direction works: GetValue below accepts a UI value as well as a plain one.
    root->FindUIValue(HevKrWString(u"Plain"), uiValue);
    EXPECT_TRUE(uiValue.IsNull());
    EXPECT_EQ(root->GetUIValue(HevKrWString(u"Shown")).Get(), ui.Get());
    EXPECT_EQ(root->GetValue(HevKrWString(u"Shown")).Get(), ui.Get());
    EXPECT_EQ(root->GetValue(HevKrWString(u"Plain")).Get(), plain.Get());
    root->FindUIValueById(ui->GetFirstId(), uiValue);
    EXPECT_EQ(uiValue.Get(), ui.Get());
    root->FindValueById(group->GetFirstId(), value);
    EXPECT_TRUE(value.IsNull());
}

// ---------------------------------------------------------------------------
// Forwarding

TEST(ParList, IsModifiedStopsAtTheFirstModifiedChildAndClearModifiedReachesAll) {
    auto root = ParListMakeList(u"Root");
    EXPECT_FALSE(root->IsModified());
    auto a = HevKrMakeRef<CountingValue>(u"A");
    auto b = HevKrMakeRef<CountingValue>(u"B");
    auto group = ParListMakeList(u"Group");
    auto c = ParListMakeValue(u"C");
    root->AddParameter(a);
    root->AddParameter(b);
    group->AddParameter(c);
    root->AddList(group);

    EXPECT_TRUE(root->IsModified());  // new parameters count as modified
    // Both counters are read right after the single question to the root, before the direct
    // IsModified calls further down raise them. A answered yes, so B was never asked.
    EXPECT_EQ(a->asked, 1);
    EXPECT_EQ(b->asked, 0);

    // Unlike the question, clearing must not stop early: it has to pass B and go into Group to
    // reach C, or the root would stay modified.
    root->ClearModified();
    EXPECT_FALSE(a->IsModified());
    EXPECT_FALSE(b->IsModified());
    EXPECT_FALSE(c->IsModified());
    EXPECT_FALSE(root->IsModified());

    // C sits below Group, so the root can only learn of this change by asking through the
    // sub-list.
    c->SetInt(3);
    EXPECT_TRUE(root->IsModified());
    EXPECT_TRUE(root->IsChanged());
    // Changed and modified are two marks with separate clearing calls, and this one also goes down
    // to C.
    root->ClearChanged();
    EXPECT_FALSE(c->IsChanged());
}

TEST(ParList, ChangesTravelUpWithTheIdOfTheChangedValueAndTheElementIndex) {
    auto top = HevKrMakeRef<ParTest::ParentSpy>();
    auto element = ParListMakeList(u"Element");
    auto value = ParListMakeValue(u"V");
    element->AddParameter(value);
    top->AddList(element);
    element->SetElementIndex(2);

    value->SetInt(8);
    // Exactly one call is expected after SetInt, so neither adding the children nor setting the
    // element index was reported to the spy.
    ASSERT_EQ(top->calls.size(), 1u);
    // The report names two different objects: the child is the direct child of the receiver, here
    // Element, while the id remains that of the value that changed. The index 2 comes from Element
    // on the way up.
    EXPECT_EQ(top->calls[0].child, element.Get());
    EXPECT_EQ(top->calls[0].firstId, value->GetFirstId());
    EXPECT_EQ(top->calls[0].elementIndex, 2);
}

TEST(ParList, PublishModifyIsForwardedAndSyncIsOneEventOnTheList) {
    auto root = ParListMakeList(u"Root");
    auto a = ParListMakeValue(u"A");
    auto b = MakeUIValue(u"B");
    root->AddParameter(a);
    root->AddParameter(b);
    ParTest::Recorder onRoot(root.Get());
    ParTest::Recorder onA(a.Get());
    ParTest::Recorder onB(b.Get());

    root->PublishSyncModified();
    // The sync event is raised on the list itself and is not passed down, so the recorder on A
    // stays empty.
    EXPECT_EQ(onRoot.Names(), (std::vector<std::string>{"HevKrParUISyncModified"}));
    EXPECT_TRUE(onA.entries.empty());

    // A and B are new and so still modified. Publishing sends one event on each and clears the
    // mark, which is why the second PublishModify below finds nothing to send and the count stays
    // at 1.
    root->PublishModify();
    EXPECT_EQ(onA.Count("HevKrParModifyEvent"), 1);
    EXPECT_EQ(onB.Count("HevKrParModifyEvent"), 1);
    EXPECT_FALSE(root->IsModified());
    root->PublishModify();
    EXPECT_EQ(onA.Count("HevKrParModifyEvent"), 1);

    b->SetEnabled(false);
    root->PublishAttributeChanges();
    EXPECT_EQ(onB.Count("HevKrParUIChangeEnable"), 1);
}

TEST(ParList, DynamicAttributesAreComputedOnce) {
    auto empty = ParListMakeList(u"Empty");
    // This first question fixes the answer for this list. The dynamic value added afterwards no
    // longer alters it, so a list has to be filled before it is asked.
    EXPECT_FALSE(empty->HasDynamicAttributes());
    auto ui = MakeUIValue(u"Dyn");
    ui->SetDynamic(true);
    empty->AddParameter(ui);
    EXPECT_FALSE(empty->HasDynamicAttributes());

    auto fresh = ParListMakeList(u"Fresh");
    fresh->AddParameter(ui);
    // Same value, but here the first question comes after the addition, and the answer is true.
    EXPECT_TRUE(fresh->HasDynamicAttributes());
}

TEST(ParList, ResetToDefaultIsForwarded) {
    auto root = ParListMakeList(u"Root");
    auto group = ParListMakeList(u"Group");
    auto tolerance = MakeUIValue(u"PointTolerance", HevKrParKindDouble);
    // Sets the value and its default together. SetDouble, as used for the other parameter, gives
    // no default.
    tolerance->SetDoubleAndDefault(0.001);
    auto plain = MakeUIValue(u"PointContTolerance", HevKrParKindDouble);
    plain->SetDouble(0.01);
    group->AddParameter(tolerance);
    root->AddParameter(plain);
    root->AddList(group);
    root->CloseForAdding();

    tolerance->SetDouble(0.5);
    // The tolerance goes from 0.5 back to 0.001 although it lies one level down in Group. The
    // plain value has no default to return to and drops from 0.01 to 0.0.
    root->ResetToDefault(false);
    EXPECT_EQ(tolerance->GetDouble(), 0.001);
    EXPECT_EQ(plain->GetDouble(), 0.0);  // no default: the type's value
}

TEST(ParList, DestroyingTheListClearsTheParentLinks) {
    auto value = ParListMakeValue(u"Survivor");
    {
        auto list = ParListMakeList(u"Short");
        list->AddParameter(value);
        EXPECT_EQ(value->GetParent(), list.Get());
    }
    // The list's only reference ended with the block, while the value lives on through the outer
    // variable. The destructor has to reset the parent pointer, since a later SetInt reports to
    // the parent and would otherwise use freed memory.
    EXPECT_EQ(value->GetParent(), nullptr);
    EXPECT_EQ(value->GetRefCount(), 1);
    value->SetInt(2);  // no parent to tell, nothing dangles
    EXPECT_EQ(value->GetInt(), 2);
}

// ---------------------------------------------------------------------------
// Typed access

TEST(ParList, TypedAccessByNameAndById) {
    auto root = ParListMakeList(u"Root");
    auto group = ParListMakeList(u"Group");
    auto i = ParListMakeValue(u"Count");
    auto d = ParListMakeValue(u"Size", HevKrParKindDouble);
    auto b = ParListMakeValue(u"On", HevKrParKindBool);
    auto w = ParListMakeValue(u"Label", HevKrParKindWString);
    auto s = ParListMakeValue(u"Narrow", HevKrParKindString);
    auto l = ParListMakeValue(u"Numbers", HevKrParKindDoubles);
    auto n = ParListMakeValue(u"Ints", HevKrParKindInts);
    // The reference count is kept in the object, so wrapping the raw pointer in a second reference
    // shares the count with the first one.
    for (auto* v : {i.Get(), d.Get(), b.Get(), w.Get(), s.Get(), l.Get(), n.Get()}) {
        group->AddParameter(HevKrRefPtr<HevKrParValue>(v));
    }
    // The values hang below Group, not below the root, so each typed call on the root has to
    // search deeper than its own children.
    root->AddList(group);

    root->SetInt(HevKrWString(u"Count"), 4);
    root->SetDouble(HevKrWString(u"Size"), 2.5);
    root->SetBool(HevKrWString(u"On"), false);
    root->SetWString(HevKrWString(u"Label"), HevKrWString(u"text"));
    root->SetString(HevKrWString(u"Narrow"), "bytes");
    // Writing to position 2 of an empty list of numbers makes it grow to three entries, as the
    // count below confirms. The int list grows the same way when position 1 is written.
    root->SetDoubleAt(HevKrWString(u"Numbers"), 2, 1.5);
    root->SetIntAt(HevKrWString(u"Ints"), 1, 7);
    EXPECT_EQ(root->GetInt(HevKrWString(u"Count")), 4);
    EXPECT_EQ(root->GetDouble(HevKrWString(u"Size")), 2.5);
    EXPECT_FALSE(root->GetBool(HevKrWString(u"On")));
    EXPECT_EQ(root->GetWString(HevKrWString(u"Label")), HevKrWString(u"text"));
    EXPECT_EQ(root->GetString(HevKrWString(u"Narrow")), "bytes");
    EXPECT_EQ(root->GetDoubleAt(HevKrWString(u"Numbers"), 2), 1.5);
    EXPECT_EQ(l->GetCount(), 3);
    EXPECT_EQ(root->GetIntAt(HevKrWString(u"Ints"), 1), 7);

    // The same accessors exist with an id in place of the name, and an int argument selects them.
    root->SetInt(i->GetFirstId(), 9);
    EXPECT_EQ(root->GetInt(i->GetFirstId()), 9);
    root->SetDouble(d->GetFirstId(), 0.5);
    EXPECT_EQ(root->GetDouble(d->GetFirstId()), 0.5);
    root->SetBool(b->GetFirstId(), true);
    EXPECT_TRUE(root->GetBool(b->GetFirstId()));
    root->SetWString(w->GetFirstId(), HevKrWString(u"id"));
    EXPECT_EQ(root->GetWString(w->GetFirstId()), HevKrWString(u"id"));
    root->SetIntAt(n->GetFirstId(), 0, 3);
    EXPECT_EQ(root->GetIntAt(n->GetFirstId(), 0), 3);
    root->SetDoubleAt(l->GetFirstId(), 0, 4.0);
    EXPECT_EQ(root->GetDoubleAt(l->GetFirstId(), 0), 4.0);

    // Clears the mark left by the writes above. Count then goes from 9 to 5, so the second answer
    // comes from that one write.
    root->ClearChanged();
    EXPECT_FALSE(root->IsParameterChanged(HevKrWString(u"Count")));
    root->SetInt(HevKrWString(u"Count"), 5);
    EXPECT_TRUE(root->IsParameterChanged(HevKrWString(u"Count")));
}

TEST(ParList, TypedAccessToAMissingNameReadsNeutralAndWritesNothing) {
    auto root = ParListMakeList(u"Root");
    auto group = ParListMakeList(u"Group");
    root->AddList(group);
    EXPECT_EQ(root->GetInt(HevKrWString(u"Missing")), 0);
    EXPECT_EQ(root->GetDouble(HevKrWString(u"Missing")), 0.0);
    EXPECT_FALSE(root->GetBool(HevKrWString(u"Missing")));
    EXPECT_EQ(root->GetWString(HevKrWString(u"Missing")).GetLength(), 0);
    EXPECT_FALSE(root->IsParameterChanged(HevKrWString(u"Missing")));
    root->SetInt(HevKrWString(u"Missing"), 3);
    root->SetInt(HevKrWString(u"Group"), 3);  // a list, not a value
    root->SetEnabled(HevKrWString(u"Missing"), false);
    root->SetMagnitude(HevKrWString(u"Missing"), 4);
    // Writing to an unknown name creates no parameter: Group is still the only child. Reads of an
    // unknown name or id give the type's neutral value instead of failing.
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetInt(12345678), 0);
}

TEST(ParList, PublishAtOncePublishesEachTypedSet) {
    auto root = ParListMakeList(u"Root");
    auto value = ParListMakeValue(u"V");
    root->AddParameter(value);
    // A new value counts as modified, so the mark is removed before recording starts.
    value->ClearModified();
    ParTest::Recorder recorder(value.Get());
    root->SetInt(HevKrWString(u"V"), 1);
    EXPECT_TRUE(recorder.entries.empty());
    root->SetPublishAtOnce(true);
    root->SetInt(HevKrWString(u"V"), 2);
    // The first set was left pending without an event. With publishing at once switched on, the
    // second set produces a single event, after which nothing is pending.
    EXPECT_EQ(recorder.Count("HevKrParModifyEvent"), 1);
    EXPECT_FALSE(value->IsModified());
}

TEST(ParList, MagnitudeAndUIAttributesByName) {
    auto root = ParListMakeList(u"Root");
    auto ui = MakeUIValue(u"Angle", HevKrParKindDouble);
    root->AddParameter(ui);
    ui->ClearModified();
    ParTest::Recorder recorder(ui.Get());

    root->SetMagnitude(HevKrWString(u"Angle"), 5);
    EXPECT_EQ(ui->GetMagnitude(), 5);
    EXPECT_TRUE(ui->IsModified());
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::MagnitudeChanged"), 1);
    // Setting the magnitude it already has raises no second event, so the count stays at 1.
    root->SetMagnitude(HevKrWString(u"Angle"), 5);
    EXPECT_EQ(recorder.Count("HevKrEventParUIValue::MagnitudeChanged"), 1);

    root->SetRange(HevKrWString(u"Angle"), -1.0, 1.0, 0.1);
    EXPECT_EQ(ui->GetMinimum(), -1.0);
    EXPECT_EQ(ui->GetMaximum(), 1.0);
    EXPECT_EQ(ui->GetStepSize(), 0.1);
    root->SetMinMax(HevKrWString(u"Angle"), 0.0, 2.0);
    EXPECT_EQ(ui->GetMinimum(), 0.0);
    EXPECT_EQ(ui->GetMaximum(), 2.0);
    root->SetEnabled(HevKrWString(u"Angle"), false);
    EXPECT_FALSE(ui->IsEnabled());
}

TEST(ParList, ParametersInsideAnArrayKnowIt) {
    auto root = ParListMakeList(u"Root");
    auto array = HevKrMakeRef<ParTest::ElementArray>(u"Segments");
    auto value = ParListMakeValue(u"Length", HevKrParKindDouble);
    // The value gets its place in the element before the array joins the root. Whether it is
    // inside an array follows from its own ancestors, so the root, which merely contains one,
    // answers no.
    array->element->AddParameter(value);
    root->AddParameter(array);
    EXPECT_TRUE(array->IsArray());
    EXPECT_TRUE(value->IsInsideArray());
    EXPECT_FALSE(root->IsInsideArray());
    EXPECT_EQ(value->GetElementIndex(), 0);
    EXPECT_FALSE(value->IsInsideDialogList());
}

TEST(ParList, InvalidateReachesEveryChildThenTheList) {
    auto root = ParListMakeList(u"Root");
    auto value = ParListMakeValue(u"V");
    root->AddParameter(value);
    HevKrSubscriberPtr<HevKrParValue> weakValue(value.Get());
    HevKrSubscriberPtr<HevKrParList> weakList(root.Get());
    root->Invalidate();
    // Both objects are still held by references here. The subscriber pointers become null because
    // of Invalidate, not because anything was destroyed.
    EXPECT_TRUE(weakValue.IsNull());
    EXPECT_TRUE(weakList.IsNull());
    EXPECT_TRUE(value->GetListenerEntries().empty());
    EXPECT_TRUE(root->GetListenerEntries().empty());
}

namespace {

class DependencySpy : public HevKrParList {
public:
    DependencySpy() : HevKrParList(u"Top", 3) {}
    // Records the call and does not pass it on, which makes this list the end of the path.
    void UpdateDependencies(int firstId, bool fromUI) override {
        ids.push_back(firstId);
        flags.push_back(fromUI);
    }
    std::vector<int> ids;
    std::vector<bool> flags;
};

}  // namespace

TEST(ParList, UpdateDependenciesIsPassedUpToTheTop) {
    auto top = HevKrMakeRef<DependencySpy>();
    auto middle = ParListMakeList(u"Middle");
    auto value = ParListMakeValue(u"V");
    middle->AddParameter(value);
    top->AddList(middle);
    value->UpdateDependencies(value->GetFirstId(), true);
    ASSERT_EQ(top->ids.size(), 1u);
    // The id is still that of the value where the call began. Middle hands it on unchanged and
    // does not put its own in its place.
    EXPECT_EQ(top->ids[0], value->GetFirstId());
    EXPECT_TRUE(top->flags[0]);
    ParListMakeValue(u"Loose")->UpdateDependencies(1, false);  // no parent: nothing
}

TEST(ParList, AChildPushedOutOfBothIndexesOrOutlivingTheListKeepsNoParent) {
    auto first = ParListMakeValue(u"Same");
    auto halfReplaced = ParListMakeValue(u"Half");
    {
        auto list = ParListMakeList(u"L");
        list->AddParameter(first);
        list->AddParameter(halfReplaced);
        // Same first id and same name: the first is gone from both indexes.
        auto second = ParListMakeValue(u"Same");
        // The id is set before the addition, so that the new child collides with the first one in
        // both the id index and the name index.
        second->SetFirstId(first->GetFirstId());
        list->AddParameter(second);
        EXPECT_EQ(first->GetParent(), nullptr);
        // The two are halfReplaced and second. The first can no longer be reached by name or id,
        // so it stopped being a child and lost its parent link at that moment.
        EXPECT_EQ(list->GetChildCount(), 2);
        // Same id only: the first stays in the name index, still a child.
        auto sameId = ParListMakeValue(u"Other");
        sameId->SetFirstId(halfReplaced->GetFirstId());
        list->AddParameter(sameId);
        EXPECT_EQ(halfReplaced->GetParent(), list.Get());
    }
    // This child was left in the name index only. Had the destructor gone through the id index
    // alone, the child would still point to the destroyed list.
    EXPECT_EQ(halfReplaced->GetParent(), nullptr);
    halfReplaced->SetInt(3);  // tells nobody, touches no freed list
    EXPECT_EQ(halfReplaced->GetRefCount(), 1);
}

TEST(ParList, AChildTakingAnotherIdIsFoundUnderTheIdItWasAddedWith) {
    // Small lists are walked, large ones get a table; ids change by each way
    // a parameter takes one (set, renewed, copied from another parameter),
    // before and after the list fitted its room and after a search made its
    // table.
    for (int count : {3, 9, 40, 70, 300}) {
        for (int when = 0; when < 3; ++when) {
            SCOPED_TRACE(testing::Message() << count << " children, change " << when);
            auto list = ParListMakeList(u"L");
            std::vector<HevKrRefPtr<HevKrParValue>> children;
            std::vector<int> added;  // the id each child was added with
            for (int i = 0; i < count; ++i) {
                // One differing character per child keeps the names unique, up to 0x22B for the
                // last of 300, so no child pushes another out of the name index.
                auto child = ParListMakeValue((u"C" + std::u16string(1, static_cast<char16_t>(0x100 + i))).c_str());
                list->AddParameter(child);
                children.push_back(child);
                added.push_back(child->GetFirstId());
            }
            if (when >= 1) {
                list->FitCapacity();
            }
            HevKrRefPtr<HevKrParBase> found;
            if (when == 2) {
                // Searches for a middle child, position 4 of 9 for example, so that the table
                // exists before any id changes.
                list->FindChildById(added[count / 2], found);
                ASSERT_EQ(found.Get(), children[count / 2].Get());
            }
            auto donor = ParListMakeValue(u"Donor");
            for (int i = 0; i < count; i += 2) {
                // Only even positions change, and the remainder picks the way: 0 sets, 2 copies, 4
                // renews, 6 sets again. With 3 children only setting and copying occur; renewing
                // needs at least 5.
                switch (i % 3) {
                    case 0:
                        children[i]->SetFirstId(added[i] + 1000000);
                        break;
                    case 1:
                        children[i]->RenewFirstId();
                        break;
                    default:
                        // All children on this branch copy from one donor, so several of them can
                        // carry the same new id.
                        children[i]->CopyAttributesFrom(donor.Get());
                        break;
                }
                // Without a real change of id, the lookups below would prove nothing, so the test
                // stops here.
                ASSERT_NE(children[i]->GetFirstId(), added[i]);
            }
            // One more child after the changes is found under its own id.
            auto late = ParListMakeValue(u"Late");
            list->AddParameter(late);
            children.push_back(late);
            added.push_back(late->GetFirstId());
            ASSERT_EQ(list->GetChildCount(), count + 1);
            // Runs up to and including count, because the late child sits at that position.
            for (int i = 0; i <= count; ++i) {
                EXPECT_EQ(list->GetChildAt(i), children[i].Get()) << i;
                // The id given at the time of addition remains the key for as long as the child is
                // in the list, whatever id the child itself reports now.
                list->FindChildById(added[i], found);
                EXPECT_EQ(found.Get(), children[i].Get()) << i;
                // The new id is looked up only for children whose id changed, and only if no child
                // was added under that same id. In that case the list would rightly find the other
                // child.
                if (children[i]->GetFirstId() != added[i] &&
                    std::find(added.begin(), added.end(), children[i]->GetFirstId()) == added.end()) {
                    list->FindChildById(children[i]->GetFirstId(), found);
                    // The variable still holds the child from the previous search, so null shows
                    // that the failed search emptied it.
                    EXPECT_EQ(found.Get(), nullptr) << i;
                }
            }
        }
    }
}
