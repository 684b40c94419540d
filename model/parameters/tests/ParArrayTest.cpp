/*
 * Exercises an array whose elements are parameter lists built from one prototype, through adding,
 * removing, searching, copying, cloning and binding. An edit inside an element travels up to the
 * array, which passes it on to the mirrored current element or to a bound array. Logged removals
 * wait in the array until PublishModify replays them to listeners ahead of the modification.
 * Copying and binding match parameters by first id, so arrays that work together are cloned from
 * one another and not built separately. Two positions are kept apart throughout: the active index
 * that searches use, and the current index of the mirrored element.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "framework/tests/ParTestSupport.h"
#include "model/parameters/HevKrParArray.h"

namespace {

HevKrRefPtr<HevKrParList> ParArrayMakeList(const char16_t* name) {
    const HevKrWString text(name);
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength());
}

HevKrRefPtr<HevKrParValue> MakeInt(const char16_t* name, int value) {
    auto v = HevKrMakeRef<HevKrParValue>(HevKrWString(name), HevKrParKindInt);
    v->SetInt(value);
    return v;
}

// A prototype list "Corner" holding an int "Radius" and an int "Count".
HevKrRefPtr<HevKrParList> MakeCornerPrototype() {
    auto list = ParArrayMakeList(u"Corner");
    list->AddParameter(MakeInt(u"Radius", 5));
    list->AddParameter(MakeInt(u"Count", 1));
    // SetInt leaves marks of modification behind; they are cleared here so that the prototype
    // starts out unmodified.
    list->ClearModified();
    return list;
}

// The array is named Corners while its prototype is named Corner. The search test relies on that
// difference when it looks the array up by its own name.
HevKrRefPtr<HevKrParArray> ParArrayMakeArray(const char16_t* name = u"Corners") {
    return HevKrMakeRef<HevKrParArray>(HevKrWString(name), HevKrRefPtr<HevKrParBase>(MakeCornerPrototype()), true, 0);
}

// Gives a borrowed pointer that is valid while the element stays in the array, or null if the
// position, the list or the name isn't there. Most callers use the result directly, so the element
// must exist before they ask.
HevKrParValue* ValueIn(const HevKrParArray& array, int index, const char16_t* name) {
    HevKrRefPtr<HevKrParList> element;
    // Both halves are needed: GetElement returns true with a null output when the position is
    // valid but the element is of another class.
    if (!array.GetElement(index, element) || !element) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParValue> value;
    element->FindChildValue(HevKrWString(name), value);
    return value.Get();
}

// The rule for every insert and removal: each element knows its own position and has the array as
// parent. Elements behind the changed place must be renumbered. The ASSERT leaves only this
// helper, so the calling test goes on after a failure.
void CheckPositions(const HevKrParArray& array) {
    for (int i = 0; i < array.GetCount(); ++i) {
        HevKrRefPtr<HevKrParBase> element;
        ASSERT_TRUE(array.GetElementParameter(i, element));
        EXPECT_EQ(element->GetOwnElementIndex(), i);
        EXPECT_EQ(element->GetParent(), &array);
    }
}

TEST(ParArray, AppendInsertAndOutOfRangeIndexes) {
    auto array = ParArrayMakeArray();
    EXPECT_EQ(array->GetKind(), HevKrParKindArray);
    // The first argument is the position, with -1 for the end, and the second is the element's
    // key, with -1 for none.
    array->AddElement(-1, -1, false);
    array->AddElement(-1, -1, false);
    ValueIn(*array, 0, u"Radius")->SetInt(10);
    ValueIn(*array, 1, u"Radius")->SetInt(11);
    // Adding an element makes it the active one: two appends end at index 1, and the insert in
    // front below moves the index to 0.
    EXPECT_EQ(array->GetActiveIndex(), 1);

    array->AddElement(0, -1, false);  // insert in front
    ASSERT_EQ(array->GetCount(), 3);
    EXPECT_EQ(array->GetActiveIndex(), 0);
    EXPECT_EQ(ValueIn(*array, 0, u"Radius")->GetInt(), 5);  // the prototype's value
    EXPECT_EQ(ValueIn(*array, 1, u"Radius")->GetInt(), 10);
    EXPECT_EQ(ValueIn(*array, 2, u"Radius")->GetInt(), 11);
    CheckPositions(*array);

    array->AddElement(5, -1, false);  // beyond the count: nothing
    EXPECT_EQ(array->GetCount(), 3);

    // Elements share first ids with the prototype: a parameter is found in
    // every element by the prototype's id.
    HevKrRefPtr<HevKrParBase> prototype;
    array->GetPrototype(prototype);
    HevKrRefPtr<HevKrParBase> protoRadius = static_cast<HevKrParList*>(prototype.Get())->FindParameter(HevKrWString(u"Radius"));
    HevKrRefPtr<HevKrParBase> found;
    // The same id occurs in all three elements, so the index is what decides which Radius comes
    // back.
    array->FindById(protoRadius->GetFirstId(), found, 2);
    EXPECT_EQ(found.Get(), ValueIn(*array, 2, u"Radius"));

    HevKrRefPtr<HevKrParList> out;
    EXPECT_FALSE(array->GetElement(3, out));
    EXPECT_FALSE(array->GetElement(-1, out));
    HevKrRefPtr<HevKrParValue> asValue;
    EXPECT_TRUE(array->GetElementValue(0, asValue));  // another class: true, null
    EXPECT_FALSE(asValue);
}

TEST(ParArray, RemovalsKeepActiveIndexAndNotifyOnlyWhenSomethingGoes) {
    // The spy is declared before the array and so is destroyed after it; the array holds a plain
    // pointer to it as parent.
    ParTest::ParentSpy spy;
    auto array = ParArrayMakeArray();
    array->SetParent(&spy);
    array->RemoveElements(true, true);  // empty: nothing logged, nobody told
    EXPECT_TRUE(array->GetRemovalLog().empty());
    EXPECT_TRUE(spy.calls.empty());

    // Only an active index on the last position follows a removal down.
    struct Case {
        int active;
        int remove;
        int expectedActive;
    };
    // Each case starts with elements 0, 1 and 2. In {2, 0, 1} the active index 2 would lie past
    // the two that remain, so it drops to 1. In {1, 0, 1} it stays 1 and now names the element
    // that was at 2. Positions 3 and -1 don't exist, so those cases change nothing.
    for (const Case& c : {Case{2, 2, 1}, Case{2, 0, 1}, Case{0, 2, 0}, Case{1, 0, 1}, Case{0, 1, 0}, Case{2, 3, 2},
                          Case{2, -1, 2}}) {
        // One array serves all cases, so it is emptied first. The active index has to be set after
        // the three appends, because each append moves it.
        array->RemoveElements(false, false);
        for (int i = 0; i < 3; ++i) {
            array->AddElement(-1, -1, false);
        }
        array->SetActiveIndex(c.active);
        array->RemoveElementAt(c.remove, false, false);
        EXPECT_EQ(array->GetActiveIndex(), c.expectedActive) << "removing " << c.remove;
        EXPECT_EQ(array->GetCount(), (c.remove >= 0 && c.remove < 3) ? 2 : 3);
        CheckPositions(*array);
    }
    spy.calls.clear();
    array->RemoveElementAt(0, true, true);
    ASSERT_EQ(spy.calls.size(), 0u);  // the array passes nothing up to its parent
    // Of the removals that took something out, only this one passed true as its last argument,
    // which asks for a log entry. The log therefore holds just its position, 0.
    EXPECT_EQ(array->GetRemovalLog(), std::vector<std::int32_t>{0});
    array->SetParent(nullptr);
}

TEST(ParArray, PublishModifyReplaysRemovalLogThenModification) {
    auto array = ParArrayMakeArray();
    for (int i = 0; i < 3; ++i) {
        array->AddElement(-1, -1, false);
    }
    array->ClearModified();
    ParTest::Recorder recorder(array.Get());
    // Logged positions count in the array as it was at that moment. From A, B, C, removing 1
    // leaves A, C, and removing 0 then leaves C. A listener that still holds all three must replay
    // 1 and then 0 in that order to end with the same element.
    array->RemoveElementAt(1, false, true);
    array->RemoveElementAt(0, false, true);
    ValueIn(*array, 0, u"Radius")->SetInt(42);
    array->PublishModify();
    // Two entries flagged as removals come first, with their positions, followed by one unflagged
    // entry with index -1 for the changed Radius. Publishing also empties the log and resets the
    // modified state.
    ASSERT_EQ(recorder.entries.size(), 3u);
    EXPECT_TRUE(recorder.entries[0].flag);
    EXPECT_EQ(recorder.entries[0].index, 1);
    EXPECT_TRUE(recorder.entries[1].flag);
    EXPECT_EQ(recorder.entries[1].index, 0);
    EXPECT_FALSE(recorder.entries[2].flag);
    EXPECT_EQ(recorder.entries[2].index, -1);
    EXPECT_TRUE(array->GetRemovalLog().empty());
    EXPECT_FALSE(array->IsModified());

    recorder.Clear();
    array->AddElement(-1, -1, false);
    array->RemoveElementAt(0, false, true);
    array->RemoveElements(false, true);  // everything: the log is just -1
    array->PublishModify();
    // The earlier entry for position 0 is gone, since removing everything makes it pointless. No
    // modification entry follows either, although an element had been added in between.
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_TRUE(recorder.entries[0].flag);
    EXPECT_EQ(recorder.entries[0].index, -1);
}

TEST(ParArray, SearchWithExplicitIndexMovesActiveOnlyInsideRange) {
    auto array = ParArrayMakeArray();
    array->AddElement(-1, -1, false);
    array->AddElement(-1, -1, false);
    array->SetActiveIndex(0);
    HevKrRefPtr<HevKrParBase> out;
    // There are two elements, so 2 is out of range: nothing is found and the active index keeps
    // its value.
    array->FindParameter(HevKrWString(u"Radius"), out, 2);
    EXPECT_FALSE(out);
    EXPECT_EQ(array->GetActiveIndex(), 0);
    // Index 1 is valid, so it becomes active even though the name is not found. The next search,
    // with -1, therefore looks in element 1.
    array->FindParameter(HevKrWString(u"Missing"), out, 1);
    EXPECT_FALSE(out);
    EXPECT_EQ(array->GetActiveIndex(), 1);
    array->FindParameter(HevKrWString(u"Radius"), out, -1);  // the active element
    EXPECT_EQ(out.Get(), ValueIn(*array, 1, u"Radius"));
    array->FindParameter(HevKrWString(u"Corners"), out, -1);  // the array itself
    EXPECT_EQ(out.Get(), array.Get());
    // With -1 there is no active element, and a search that relies on it finds nothing.
    array->SetActiveIndex(-1);
    array->FindParameter(HevKrWString(u"Radius"), out, -1);
    EXPECT_FALSE(out);
}

TEST(ParArray, CopyValuesAppendsMissingAsUIAndKeepsSurplus) {
    // Arrays copied from one original share the prototype's ids.
    auto original = ParArrayMakeArray();
    auto copyOf = [&] {
        HevKrRefPtr<HevKrParBase> copy;
        original->CreateClone(copy, false);
        // The result takes a reference of its own, because the local one ends with the lambda.
        return HevKrRefPtr<HevKrParArray>(dynamic_cast<HevKrParArray*>(copy.Get()));
    };
    auto source = copyOf();
    for (int i = 0; i < 3; ++i) {
        source->AddElement(-1, -1, false);
        ValueIn(*source, i, u"Radius")->SetInt(100 + i);
    }
    auto target = copyOf();
    target->AddElement(-1, -1, false);
    // The target has one element and the source three: element 0 is overwritten, and elements 1
    // and 2 are appended.
    target->CopyValueFrom(source.Get(), true);
    ASSERT_EQ(target->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ValueIn(*target, i, u"Radius")->GetInt(), 100 + i);
    }
    // The prototype holds plain values, so this UI value stems from the copy, which was called
    // with true.
    EXPECT_NE(dynamic_cast<HevKrParUIValue*>(ValueIn(*target, 2, u"Radius")), nullptr);
    CheckPositions(*target);

    auto shorter = copyOf();
    shorter->AddElement(-1, -1, false);
    ValueIn(*shorter, 0, u"Radius")->SetInt(7);
    // A shorter source shortens nothing: element 0 becomes 7, while 101 and 102 stay behind it.
    target->CopyValueFrom(shorter.Get(), true);
    ASSERT_EQ(target->GetCount(), 3);
    EXPECT_EQ(ValueIn(*target, 0, u"Radius")->GetInt(), 7);
    EXPECT_EQ(ValueIn(*target, 2, u"Radius")->GetInt(), 102);

    // The source's removal log is replayed here and handed over.
    source->RemoveElementAt(0, false, true);
    // The source now holds 101, 102 and a log of {0}, the target 7, 101, 102. Replaying the log
    // first drops the 7, and the values then line up. A copy by position alone would give 101,
    // 102, 102, as surplus elements are kept.
    target->CopyValueFrom(source.Get(), true);
    // The entry moves to the target, so that the target can report the removal to its own
    // listeners when it publishes.
    EXPECT_TRUE(source->GetRemovalLog().empty());
    EXPECT_EQ(target->GetRemovalLog(), std::vector<std::int32_t>{0});
    ASSERT_EQ(target->GetCount(), 2);
    EXPECT_EQ(ValueIn(*target, 0, u"Radius")->GetInt(), 101);
}

TEST(ParArray, KeysCarryCurrentIndexAcrossInsertAndRemove) {
    auto array = ParArrayMakeArray();
    array->AddElement(-1, 10, false);
    array->AddElement(-1, 20, false);
    ValueIn(*array, 1, u"Radius")->SetInt(20);
    array->MakeCurrentElement(0);
    // Key 20 belongs to the second element, so the current index becomes 1 and the mirror takes
    // over its Radius of 20.
    EXPECT_TRUE(array->SetCurrentByKey(20));
    EXPECT_EQ(array->GetCurrentIndex(), 1);
    HevKrRefPtr<HevKrParBase> current;
    array->GetCurrentElement(current);
    ASSERT_TRUE(current);
    HevKrRefPtr<HevKrParValue> radius;
    static_cast<HevKrParList*>(current.Get())->FindChildValue(HevKrWString(u"Radius"), radius);
    EXPECT_EQ(radius->GetInt(), 20);

    // The insert pushes key 20 from position 1 to 2, and the current index goes with it; the
    // removal brings both back to 1. The current index follows its element, whereas an insert sets
    // the active index to the new one.
    array->AddElement(0, 5, false);
    EXPECT_EQ(array->GetCurrentIndex(), 2);
    array->RemoveElementAt(0, false, false);
    EXPECT_EQ(array->GetCurrentIndex(), 1);
    // No element has key 99. Negative numbers are not accepted as keys at all, since -1 stands for
    // an element without one.
    EXPECT_FALSE(array->SetCurrentByKey(99));
    EXPECT_FALSE(array->SetCurrentByKey(-1));
    EXPECT_EQ(array->FindElementIndexByKey(-3), -1);
    EXPECT_TRUE(array->SelectByKey(10));
    EXPECT_EQ(array->GetActiveIndex(), 0);

    // Editing the current element writes into the element it mirrors.
    radius->SetInt(33);
    // The mirror was fetched before the insert and the removal, so the write also shows that it
    // stayed tied to the element with key 20.
    EXPECT_EQ(ValueIn(*array, 1, u"Radius")->GetInt(), 33);
}

TEST(ParArray, CloneIsIndependentWithSameIds) {
    auto array = ParArrayMakeArray();
    array->AddElement(-1, -1, false);
    array->AddElement(-1, -1, false);
    ValueIn(*array, 1, u"Radius")->SetInt(9);
    HevKrRefPtr<HevKrParBase> copy;
    array->Clone(copy, 0);
    auto* clone = dynamic_cast<HevKrParArray*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetCount(), 2);
    EXPECT_EQ(clone->GetFirstId(), array->GetFirstId());
    EXPECT_EQ(ValueIn(*clone, 1, u"Radius")->GetInt(), 9);
    // The ids agree down to the values inside the elements, yet the values are separate objects:
    // setting 1 in the clone leaves the 9 in the original.
    EXPECT_EQ(ValueIn(*clone, 1, u"Radius")->GetFirstId(), ValueIn(*array, 1, u"Radius")->GetFirstId());
    CheckPositions(*clone);
    ValueIn(*clone, 1, u"Radius")->SetInt(1);
    EXPECT_EQ(ValueIn(*array, 1, u"Radius")->GetInt(), 9);
}

// An operator's list holding an array, and a dialog copy bound to it.
struct BoundPair {
    HevKrRefPtr<HevKrParList> opRoot = ParArrayMakeList(u"Operator");
    HevKrRefPtr<HevKrParArray> opArray = ParArrayMakeArray();
    HevKrRefPtr<HevKrParList> dlgRoot = ParArrayMakeList(u"Dialog");
    HevKrRefPtr<HevKrParArray> dlgArray;

    // Fills the operator's array with Radius 0, 1, 2 and so on, then binds a clone to it. The
    // array must be in its root before ResolveReferences, which looks there for the partner. Marks
    // are cleared last, so a test sees only the changes it makes itself.
    explicit BoundPair(int count) {
        for (int i = 0; i < count; ++i) {
            opArray->AddElement(-1, -1, false);
            ValueIn(*opArray, i, u"Radius")->SetInt(i);
        }
        opRoot->AddParameter(opArray);
        HevKrRefPtr<HevKrParBase> copy;
        opArray->CreateClone(copy, false);
        dlgArray = dynamic_cast<HevKrParArray*>(copy.Get());
        dlgRoot->AddParameter(dlgArray);
        dlgArray->ResolveReferences(opRoot.Get());
        opArray->ClearModified();
        dlgArray->ClearModified();
    }
    ~BoundPair() {
        // Ends the dialog array's listening and writing through before the members are destroyed.
        dlgArray->Invalidate();
    }
};

TEST(ParArray, DialogChangesAreWrittenIntoTheBoundArray) {
    BoundPair pair(3);
    ASSERT_EQ(pair.dlgArray->GetBoundArray(), pair.opArray.Get());
    ValueIn(*pair.dlgArray, 1, u"Radius")->SetInt(77);
    EXPECT_EQ(ValueIn(*pair.opArray, 1, u"Radius")->GetInt(), 77);
    // A value written from the dialog side isn't marked as modified, so the operator's array has
    // nothing to publish back.
    EXPECT_FALSE(ValueIn(*pair.opArray, 1, u"Radius")->IsModified());

    // A new dialog element appears in the bound array too.
    pair.dlgArray->AddElement(-1, -1, false);
    EXPECT_EQ(pair.opArray->GetCount(), 4);

    // A mirrored removal is not logged there and leaves the moved elements clear.
    pair.opArray->ClearModified();
    pair.dlgArray->RemoveElementAt(0, true, true);
    ASSERT_EQ(pair.opArray->GetCount(), 3);
    EXPECT_TRUE(pair.opArray->GetRemovalLog().empty());
    for (int i = 0; i < pair.opArray->GetCount(); ++i) {
        HevKrRefPtr<HevKrParBase> element;
        pair.opArray->GetElementParameter(i, element);
        EXPECT_FALSE(element->GetModifiedFlag());
    }
    // The 77 was at position 1 and has moved to 0 in the bound array as well. Only the dialog's
    // array, where the removal began, keeps it in its log.
    EXPECT_EQ(ValueIn(*pair.opArray, 0, u"Radius")->GetInt(), 77);
    EXPECT_EQ(pair.dlgArray->GetRemovalLog(), std::vector<std::int32_t>{0});
}

TEST(ParArray, PublishedChangesOfTheBoundArrayAreReplayed) {
    BoundPair pair(3);
    // The Radius values go from 0, 1, 2 to 1, 2 and then to 1, 55. Publishing replays the removal
    // before the change, so the 55 reaches the right element on the dialog side.
    pair.opArray->RemoveElementAt(0, false, true);
    ValueIn(*pair.opArray, 1, u"Radius")->SetInt(55);
    pair.opArray->PublishModify();
    ASSERT_EQ(pair.dlgArray->GetCount(), 2);
    EXPECT_EQ(ValueIn(*pair.dlgArray, 0, u"Radius")->GetInt(), 1);
    EXPECT_EQ(ValueIn(*pair.dlgArray, 1, u"Radius")->GetInt(), 55);

    // The log now holds only -1, which the bound array replays by removing all its elements.
    pair.opArray->RemoveElements(false, true);
    pair.opArray->PublishModify();
    EXPECT_EQ(pair.dlgArray->GetCount(), 0);
}

TEST(ParArray, ArraysBoundToEachOtherDoNotEchoChanges) {
    BoundPair pair(2);
    // The binding now runs both ways, so each change could travel back to where it came from. Both
    // arrays must end with the same values, and with three elements after a single add.
    pair.opArray->ResolveReferences(pair.dlgRoot.Get());
    ASSERT_EQ(pair.opArray->GetBoundArray(), pair.dlgArray.Get());
    ValueIn(*pair.dlgArray, 0, u"Radius")->SetInt(8);
    EXPECT_EQ(ValueIn(*pair.opArray, 0, u"Radius")->GetInt(), 8);
    ValueIn(*pair.opArray, 1, u"Radius")->SetInt(9);
    EXPECT_EQ(ValueIn(*pair.dlgArray, 1, u"Radius")->GetInt(), 9);
    pair.opArray->AddElement(-1, -1, false);
    EXPECT_EQ(pair.dlgArray->GetCount(), 3);
    EXPECT_EQ(pair.opArray->GetCount(), 3);
    // This array is bound as well now, but the pair's destructor invalidates only the dialog's
    // one.
    pair.opArray->Invalidate();
}

TEST(ParArray, InvalidatingTheDialogSideKeepsOtherListenersOfTheBoundArray) {
    BoundPair pair(1);
    ParTest::Recorder recorder(pair.opArray.Get());
    // The recorder and the dialog's array listen to the same publisher, and only the latter may
    // drop out. The pair's destructor invalidates it a second time, so a repeated call has to be
    // harmless.
    pair.dlgArray->Invalidate();
    pair.opArray->RemoveElementAt(0, false, true);
    pair.opArray->PublishModify();
    EXPECT_EQ(recorder.Count("HevKrParModifyEvent"), 1);
    EXPECT_EQ(pair.dlgArray->GetCount(), 1);  // no longer listening
    // The operator's array is empty by now. This write must neither reach it nor bring an element
    // back.
    ValueIn(*pair.dlgArray, 0, u"Radius")->SetInt(4);  // nor writing through
    EXPECT_EQ(pair.opArray->GetCount(), 0);
}

}  // namespace
