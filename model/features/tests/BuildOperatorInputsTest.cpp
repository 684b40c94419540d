// The build operator's inputs: modification records applied to them, the
// collected references, the input under a result component, trim visibility
// and the expansion of feature results into their own inputs.
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrFeature.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using InfoList = HevKrBuildOperator::InfoList;

// The input belongs to no list yet. ListOperator::Add puts it into the operator's own list, while
// the array and sub-list tests put it into a prototype or a nested list themselves.
HevKrRefPtr<HevKrFeatureInput> NewInput(const char16_t* name) {
    return HevKrMakeRef<HevKrFeatureInput>(HevKrWString(name), HevKrParKindFeatureInput, 1, false, true);
}

// `index` counts from 0 within the object's B-rep; a box takes 0 to 5.
HevKrRefPtr<HevKrFeatureInfo> Face(const CRhinoObject* object, int index) {
    return HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, index));
}

// An operator over a list built by the test.
class ListOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(ListOperator, HevKrBuildOperator)

    ListOperator() { SetParameterList(HevKrMakeRef<HevKrParList>(HevKrWString(u"Inputs"))); }
    // Hands back the list the constructor set instead of building a new one, so inputs a test has
    // already added are still there when the list is asked for.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = GetParameterListCell(); }
    // Sets no result and answers 3. These tests look at the inputs and never need a build that
    // succeeds.
    int Execute(int) override { return 3; }
    // True even for an empty or half-filled list, so no test has to complete its inputs first.
    bool HasRequiredInputs() override { return true; }
    // Assignment replaces whatever `out` held. GetSupportsWithoutFeature answers for the infos
    // handed out here, in this order.
    void GetSupportInfos(InfoList& out) override { out = supports; }

    // The returned input is the one in the list, not a copy: the tests fill it after this call and
    // the operator reads those values.
    HevKrRefPtr<HevKrFeatureInput> Add(const char16_t* name) {
        auto input = NewInput(name);
        GetParameterList()->AddParameter(input);
        return input;
    }

    InfoList supports;
};

// The objects the input's items refer to, as host objects.
std::vector<const CRhinoObject*> Objects(const HevKrFeatureInput& input) {
    std::vector<const CRhinoObject*> out;
    // An item without a feature info still gives an entry, a null one, so that count and positions
    // match the input's items. The tests compare whole vectors, so both matter.
    for (const HevKrRefPtr<HevKrBRepAccess>& item : input.GetItems()) {
        out.push_back(item && item->GetFeatureInfo() != nullptr ? item->GetFeatureInfo()->GetObject() : nullptr);
    }
    return out;
}

// The same for a collected list: a null info becomes a null entry instead of being skipped, and
// the order of collection is kept.
std::vector<const CRhinoObject*> Objects(const InfoList& infos) {
    std::vector<const CRhinoObject*> out;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : infos) {
        out.push_back(info ? info->GetObject() : nullptr);
    }
    return out;
}

// Records the attribute events the document watcher publishes.
class AttributeRecorder : public HevKrEventSubscriber {
    // Stores the records of one event as one element. A single event with two records can thus be
    // told from two events with one record apiece, which the visibility test depends on.
    HEVKR_DECLARE_CLASS(AttributeRecorder, HevKrEventSubscriber)
    void OnAttribute(HevKrChangeAttributeEvent& event, HevKrEventSender&, int) { events.push_back(event.GetObjects()); }
    std::vector<HevKrModificationList> events;
};

class BuildOperatorInputsTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    const CRhinoObject* Box() { return AddBox(); }

    // A hiding input of the operator on `trimmed` that is to show `restored`
    // again, as a trim leaves its inputs.
    static HevKrRefPtr<HevKrFeatureInput> TrimInput(ListOperator& op, const CRhinoObject* trimmed,
                                                    const CRhinoObject* restored) {
        // The highlighted flag is what makes this a hiding input. Nothing changes in the document
        // yet: `trimmed` is hidden and `restored` shown when ApplyInputVisibility runs on the
        // input.
        auto input = op.Add(u"Supports");
        input->SetSingleFeatureInfo(Ref(trimmed).Get());
        input->SetHighlighted(true);
        input->SetUnhighlightInfos({Ref(restored)});
        return input;
    }

    // A recorder of the document's attribute changes, subscribed.
    static HevKrRefPtr<AttributeRecorder> RecordAttributes() {
        // Create the recorder after the test's own SetVisible calls, or their events would be
        // recorded too. The watcher is a shared instance, so a test ends with UnsubscribeAll to
        // leave no subscription behind for the next one.
        auto recorder = HevKrMakeRef<AttributeRecorder>();
        recorder->Subscribe(&HevKrDocumentEventWatcher::Instance(), HevKrChangeAttributeEvent(),
                            &AttributeRecorder::OnAttribute, 0);
        return recorder;
    }
};

// ---------------------------------------------------------------- record kinds

TEST_F(BuildOperatorInputsTest, RecordKindsAppliedToAnInput) {
    const CRhinoObject* a = AddSegment(0);
    const CRhinoObject* b = AddSegment(1);
    const CRhinoObject* c = AddSegment(2);

    // `affected` is the answer of the three queries, `applied` that of the step that rewrites the
    // items. They are separate columns because a record can concern an input without changing it.
    struct Row {
        const char* name;
        int kind;
        const CRhinoObject* oldObject;
        const CRhinoObject* newObject;
        bool acceptVisibility;
        bool acceptName;
        bool affected;
        bool applied;
        std::vector<const CRhinoObject*> after;
    };
    // The input starts as {a, b} in each row. Replacing a by c gives {c, b}, so the new object
    // takes the old one's position. Accepted visibility and name records count as applied although
    // the items stay {a, b}. The two "ignored" rows switch on the other flag, which shows that a
    // flag lets through its own kind of record and not the other.
    const std::vector<Row> rows = {
        {"added", 1, nullptr, a, true, true, false, false, {a, b}},
        {"deleted", 2, a, nullptr, false, false, true, true, {b}},
        {"deleted elsewhere", 2, c, nullptr, false, false, false, false, {a, b}},
        {"replaced", 3, a, c, false, false, true, true, {c, b}},
        // The new object is already the item's: seen, but nothing to rewrite.
        {"replaced into the input", 3, c, a, false, false, true, false, {a, b}},
        {"visibility ignored", 4, a, a, false, true, false, false, {a, b}},
        {"visibility accepted", 4, a, a, true, false, true, true, {a, b}},
        {"name ignored", 5, b, b, true, false, false, false, {a, b}},
        {"name accepted", 5, b, b, false, true, true, true, {a, b}},
    };
    for (const Row& row : rows) {
        // A new operator per row, since applying a record rewrites the input and would change the
        // starting point of the rows after it.
        auto op = HevKrMakeRef<ListOperator>();
        auto input = op->Add(u"Main");
        input->SetFeatureInfos({Ref(a), Ref(b)});
        op->SetAcceptVisibilityRecords(row.acceptVisibility);
        op->SetAcceptNameRecords(row.acceptName);
        HevKrModificationList records;
        records.emplace_back(row.kind, row.oldObject ? Ref(row.oldObject) : nullptr,
                             row.newObject ? Ref(row.newObject) : nullptr);

        // The queries have to come before ApplyModificationInfo. In the "deleted" row the item of
        // a is gone afterwards, and the same record would no longer concern the input.
        EXPECT_EQ(op->IsInputAffected(input.Get(), records), row.affected) << row.name;
        EXPECT_EQ(op->IsListAffected(op->GetParameterList(), records), row.affected) << row.name;
        // The third query gets the same record wrapped in a change event, the form in which a
        // document change arrives, and must agree with the two that take the plain list.
        HevKrChangeObjectsEvent event;
        event.AddObject(records[0]);
        EXPECT_EQ(op->IsAffectedByChange(event), row.affected) << row.name;

        HevKrModificationList applied;
        EXPECT_EQ(op->ApplyModificationInfo(input.Get(), records, &applied), row.applied) << row.name;
        // `applied` collects the records that changed something. For "replaced into the input" it
        // stays empty although the queries said the input is affected.
        EXPECT_EQ(applied.size(), row.applied ? 1u : 0u) << row.name;
        EXPECT_EQ(Objects(*input), row.after) << row.name;
    }
}

TEST_F(BuildOperatorInputsTest, DeletionRemovesEveryItemOfTheObject) {
    const CRhinoObject* box = Box();
    const CRhinoObject* other = AddSegment(3);
    auto op = HevKrMakeRef<ListOperator>();
    auto input = op->Add(u"Main");
    // Two items on the same object, told apart by their face.
    for (int face : {0, 1}) {
        // The items name the whole box as their object and differ in the replacement info. A match
        // on the object alone therefore has to find both.
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(Ref(box).Get());
        item->SetReplacementInfo(Face(box, face).Get());
        ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    }
    auto last = HevKrMakeRef<HevKrBRepAccess>();
    last->SetFeatureInfo(Ref(other).Get());
    ASSERT_TRUE(input->AddBRepAccess(last.Get()));

    HevKrModificationList records{HevKrModificationInfo(2, Ref(box), nullptr)};
    HevKrModificationList applied;
    EXPECT_TRUE(op->ApplyModificationInfoToInputs(records, &applied));
    // One record went in, two entries come out: the applied list grows per item removed, not per
    // record.
    EXPECT_EQ(applied.size(), 2u);
    EXPECT_EQ(Objects(*input), (std::vector<const CRhinoObject*>{other}));
}

TEST_F(BuildOperatorInputsTest, ReplacementFollowsWithoutTouchingCopiesOfTheList) {
    const CRhinoObject* oldBox = Box();
    const CRhinoObject* newBox = Box();
    const CRhinoObject* kept = AddSegment(5);
    auto op = HevKrMakeRef<ListOperator>();
    auto input = op->Add(u"Main");
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(Ref(oldBox).Get());
    // Replacement info and pick point are set so that the test can see them survive the change of
    // object; the second item has neither and must stay as it is.
    item->SetReplacementInfo(Face(oldBox, 2).Get());
    item->SetPickPoint(Krx3DPoint(0.25, 0.5, 0), true, false, -1);
    ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    auto plain = HevKrMakeRef<HevKrBRepAccess>();
    plain->SetFeatureInfo(Ref(kept).Get());
    ASSERT_TRUE(input->AddBRepAccess(plain.Get()));
    input->SetHighlighted(true);
    input->SetUnhighlightInfos({Ref(oldBox)});

    // A copy of the list taken before the change (as the per-object
    // parameter sets keep them).
    HevKrRefPtr<HevKrParBase> copy;
    // The copy has to be taken before ApplyReplacement. If the replacement were written into items
    // the copy shares with the list, the copy would silently move to the new object as well.
    op->GetParameterList()->Clone(copy, 0);
    HevKrRefPtr<HevKrParBase> copiedInput;
    static_cast<HevKrParList*>(copy.Get())->FindChild(HevKrWString(u"Main"), copiedInput);
    ASSERT_TRUE(copiedInput && HevKrIsA<HevKrFeatureInput>(copiedInput.Get()));

    EXPECT_TRUE(op->ApplyReplacement(Ref(oldBox), Ref(newBox)));

    // The item keeps its place, and the item of the unrelated segment is not touched.
    EXPECT_EQ(Objects(*input), (std::vector<const CRhinoObject*>{newBox, kept}));
    const HevKrRefPtr<HevKrBRepAccess> followed = input->GetBRepAccess(0);
    // The replacement keeps its face, now on the new object.
    ASSERT_NE(followed->GetReplacementInfo(), nullptr);
    // The stored info named face 2 of the old box, so it must now equal face 2 of the new box.
    // Keeping the old info would leave the item pointing at two different objects.
    EXPECT_TRUE(followed->GetReplacementInfo()->IsSameObject(Face(newBox, 2).Get()));
    Krx3DPoint pick;
    // Starts as the opposite of the stored value, so that the check below passes only if
    // GetPickPoint really wrote it.
    bool control = false;
    bool shift = true;
    ASSERT_TRUE(followed->GetPickPoint(pick, control, shift));
    EXPECT_DOUBLE_EQ(pick[0], 0.25);
    EXPECT_TRUE(control);
    // The hidden-object lists name the new object instead of the old one.
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    // The old box must be gone from both lists. An entry left behind would make a later visibility
    // step act on an object that has been replaced.
    for (const InfoList* list : {&highlight, &unhighlight}) {
        for (const auto& entry : *list) {
            EXPECT_NE(entry->GetObject(), oldBox);
        }
    }
    EXPECT_NE(std::find(Objects(unhighlight).begin(), Objects(unhighlight).end(), newBox),
              Objects(unhighlight).end());

    // The copy still refers to the old object.
    EXPECT_EQ(Objects(*static_cast<HevKrFeatureInput*>(copiedInput.Get())),
              (std::vector<const CRhinoObject*>{oldBox, kept}));
}

TEST_F(BuildOperatorInputsTest, ArraysAreTestedAndUpdatedButNotCollected) {
    const CRhinoObject* first = AddSegment(0);
    const CRhinoObject* second = AddSegment(1);
    const CRhinoObject* replacement = AddSegment(2);
    auto op = HevKrMakeRef<ListOperator>();
    auto prototype = HevKrMakeRef<HevKrParList>(HevKrWString(u"Section"));
    // The prototype describes what one array element contains. Both elements added below get a
    // "Curve" input of their own, which is why they can hold different segments.
    prototype->AddParameter(NewInput(u"Curve"));
    auto array = HevKrMakeRef<HevKrParArray>(HevKrWString(u"Sections"), HevKrRefPtr<HevKrParBase>(prototype), true, 0);
    op->GetParameterList()->AddParameter(array);
    array->AddElement(-1, -1, false);
    array->AddElement(-1, -1, false);
    // Looks the input up in the array on each call instead of keeping a pointer, so the checks
    // after an update read what the array holds then.
    auto elementInput = [&](int index) {
        HevKrRefPtr<HevKrParList> element;
        EXPECT_TRUE(array->GetElement(index, element));
        HevKrRefPtr<HevKrParBase> found;
        element->FindChild(HevKrWString(u"Curve"), found);
        return HevKrRefPtr<HevKrFeatureInput>(static_cast<HevKrFeatureInput*>(found.Get()));
    };
    elementInput(0)->SetSingleFeatureInfo(Ref(first).Get());
    elementInput(1)->SetSingleFeatureInfo(Ref(second).Get());

    HevKrModificationList secondDeleted{HevKrModificationInfo(2, Ref(second), nullptr)};
    // A query only: the second element still refers to its segment afterwards, as the last check
    // of the test expects.
    EXPECT_TRUE(op->IsListAffected(op->GetParameterList(), secondDeleted));
    InfoList collected;
    // Both elements hold a reference at this point, yet nothing is collected. Code that needs the
    // objects used inside arrays cannot get them from CollectAllInputInfos.
    op->CollectAllInputInfos(collected, false);
    EXPECT_TRUE(collected.empty());

    // A change in the first element counts as much as one in the last.
    HevKrModificationList firstReplaced{HevKrModificationInfo(3, Ref(first), Ref(replacement))};
    // A null applied list is accepted by callers that do not want the records back.
    EXPECT_TRUE(op->ApplyModificationInfoToInputs(firstReplaced, nullptr));
    EXPECT_EQ(Objects(*elementInput(0)), (std::vector<const CRhinoObject*>{replacement}));
    EXPECT_EQ(Objects(*elementInput(1)), (std::vector<const CRhinoObject*>{second}));
}

// ---------------------------------------------------------------- collecting

TEST_F(BuildOperatorInputsTest, CollectionWalksSubListsOnceEachObject) {
    const CRhinoObject* a = AddSegment(0);
    const CRhinoObject* b = AddSegment(1);
    const CRhinoObject* c = AddSegment(2);
    auto op = HevKrMakeRef<ListOperator>();
    auto main = op->Add(u"Main");
    // `b` is put into this input and into the nested one below. {a, b} followed by {b, c} must be
    // collected as {a, b, c}, with b at the place where it was met first.
    main->SetFeatureInfos({Ref(a), Ref(b)});
    auto sub = HevKrMakeRef<HevKrParList>(HevKrWString(u"Sub"));
    auto inner = NewInput(u"Inner");
    sub->AddParameter(inner);
    op->GetParameterList()->AddParameter(sub);
    inner->SetFeatureInfos({Ref(b), Ref(c)});
    inner->SetHighlighted(true);

    InfoList all;
    op->CollectAllInputInfos(all, false);
    EXPECT_EQ(Objects(all), (std::vector<const CRhinoObject*>{a, b, c}));
    InfoList hidden;
    // With true, inputs that are not highlighted are left out. Main is not, so a disappears, while
    // b is still found through the nested input.
    op->CollectAllInputInfos(hidden, true);
    EXPECT_EQ(Objects(hidden), (std::vector<const CRhinoObject*>{b, c}));
    // The feature tree's form gives the same.
    InfoList treeForm;
    op->CollectInputInfos(op->GetParameterList(), true, treeForm);
    EXPECT_EQ(Objects(treeForm), Objects(hidden));

    // `c` sits in the nested list alone, so this holds only if the search goes down into
    // sub-lists. A segment no input has, and a null reference, both give false.
    EXPECT_TRUE(op->ReferencesObject(Ref(c).Get()));
    EXPECT_FALSE(op->ReferencesObject(Ref(AddSegment(9)).Get()));
    EXPECT_FALSE(op->ReferencesObject(nullptr));
}

// ---------------------------------------------------------------- input under a result

TEST_F(BuildOperatorInputsTest, InputUnderAResultFace) {
    // The result repeats the hidden input's shape; a far segment and a
    // visible input on the same spot must not be taken.
    const CRhinoObject* far = AddSegment(40);
    // Three boxes of the same shape on the same spot. Geometry cannot tell `shown` from
    // `hiddenInput`; the highlighted flag of the input has to.
    const CRhinoObject* shown = Box();
    const CRhinoObject* hiddenInput = Box();
    const CRhinoObject* result = Box();
    auto op = HevKrMakeRef<ListOperator>();
    auto farInput = op->Add(u"Far");
    farInput->SetSingleFeatureInfo(Ref(far).Get());
    // This input is a hiding one as well, so only its distance from the result rules it out.
    farInput->SetHighlighted(true);
    // Added before the hidden input on purpose: a search that took the first box lying under the
    // face would stop here.
    op->Add(u"Shown")->SetSingleFeatureInfo(Ref(shown).Get());
    auto hidden = op->Add(u"Hidden");
    hidden->SetSingleFeatureInfo(Ref(hiddenInput).Get());
    hidden->SetHighlighted(true);

    HevKrRefPtr<HevKrFeatureInfo> found;
    op->FindInputInfoAt(found, Ref(result).Get());
    EXPECT_FALSE(found);  // a whole object names no component

    for (int face = 0; face < 6; ++face) {
        op->FindInputInfoAt(found, Face(result, face).Get());
        ASSERT_TRUE(found) << face;
        EXPECT_EQ(found->GetObject(), hiddenInput);
    }
    // Unlike FindInputInfoAt, which needs a face or another component, this call takes the whole
    // result object.
    EXPECT_EQ(op->FindHiddenInputAt(Ref(result).Get())->GetObject(), hiddenInput);
    // `found` still holds the answer for face 5. The call must clear it, not leave the old
    // reference standing.
    op->FindInputInfoAt(found, nullptr);
    EXPECT_FALSE(found);
}

TEST_F(BuildOperatorInputsTest, SupportsWithoutFeature) {
    const CRhinoObject* input = AddSegment(0);
    const CRhinoObject* result = AddSegment(1);
    const CRhinoObject* plain = AddSegment(2);
    // Registers a feature that owns `result`, which is what sets it apart from `plain` below.
    MakeFeature("F", input, result);
    auto op = HevKrMakeRef<ListOperator>();
    // Starts with one entry to show that the vector is emptied even when the operator has no
    // supports.
    std::vector<bool> flags{true};
    op->GetSupportsWithoutFeature(flags);
    EXPECT_TRUE(flags.empty());
    op->supports = {Ref(result), Ref(plain)};
    op->GetSupportsWithoutFeature(flags);
    // The flags run parallel to the supports: false for the feature's result, true for the segment
    // that belongs to no feature.
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));
}

// ---------------------------------------------------------------- trim visibility

TEST_F(BuildOperatorInputsTest, InputVisibilityHidesAndShowsWithOneEvent) {
    const CRhinoObject* trimmed = AddSegment(0);
    const CRhinoObject* restored = AddSegment(1);
    // Hidden before the input is set up, so that showing it again is a real change.
    Ref(restored)->SetVisible(false);
    auto op = HevKrMakeRef<ListOperator>();
    auto input = TrimInput(*op, trimmed, restored);
    auto recorder = RecordAttributes();

    // The same input gives no with false and yes with true, so the second argument decides the
    // answer here.
    EXPECT_FALSE(op->HasPendingVisibilityChange(input.Get(), false));
    EXPECT_TRUE(op->HasPendingVisibilityChange(input.Get(), true));
    op->ApplyInputVisibility(input.Get());

    // An object hidden this way is also marked as hidden by the system, and the mark is taken off
    // again when the object is shown.
    EXPECT_FALSE(Ref(trimmed)->IsVisible());
    EXPECT_TRUE(Ref(trimmed)->IsHiddenBySystem());
    EXPECT_TRUE(Ref(restored)->IsVisible());
    EXPECT_FALSE(Ref(restored)->IsHiddenBySystem());
    // The host tells each change on its own; the operator's one event
    // carries both.
    std::vector<HevKrModificationList> both;
    std::copy_if(recorder->events.begin(), recorder->events.end(), std::back_inserter(both),
                 [](const HevKrModificationList& records) { return records.size() == 2; });
    ASSERT_EQ(both.size(), 1u);
    // A visibility record has kind 4 and names the same object as old and new, because the object
    // is changed in place and not replaced.
    for (const HevKrModificationInfo& record : both[0]) {
        EXPECT_EQ(record.GetKind(), 4);
        EXPECT_TRUE(record.GetOld()->IsSameObject(record.GetNew().Get()));
    }
    // The order within the event is fixed: objects shown again come first, then the ones hidden.
    EXPECT_EQ(both[0][0].GetOld()->GetObject(), restored);
    EXPECT_EQ(both[0][1].GetOld()->GetObject(), trimmed);
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    // Applying uses up the pending state: the list of objects to show is emptied and the changed
    // flag reset. That is why the same question, which gave true before, now gives false.
    EXPECT_TRUE(unhighlight.empty());
    EXPECT_FALSE(input->IsHighlightChanged());
    EXPECT_FALSE(op->HasPendingVisibilityChange(input.Get(), true));
    recorder->UnsubscribeAll();
}

TEST_F(BuildOperatorInputsTest, InputVisibilityAlreadyInPlacePublishesNothing) {
    const CRhinoObject* trimmed = AddSegment(0);
    const CRhinoObject* restored = AddSegment(1);
    // The segment is hidden already but without the system's mark, and the other one carries a
    // mark that no longer fits. The visibility is as wanted, so what is left to do concerns the
    // marks.
    Ref(trimmed)->SetVisible(false);
    Ref(restored)->SetFeatureHidden(true);
    auto op = HevKrMakeRef<ListOperator>();
    auto input = TrimInput(*op, trimmed, restored);
    auto recorder = RecordAttributes();

    EXPECT_FALSE(op->HasPendingVisibilityChange(input.Get(), true));
    op->ApplyInputVisibility(input.Get());
    // Correcting the marks is not an attribute change for listeners: no event is sent. The pending
    // list is still emptied, just as when something was shown or hidden.
    EXPECT_TRUE(recorder->events.empty());
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_TRUE(unhighlight.empty());
    EXPECT_FALSE(input->IsHighlightChanged());
    EXPECT_TRUE(Ref(trimmed)->IsHiddenBySystem());
    EXPECT_FALSE(Ref(restored)->IsHiddenBySystem());

    // An input without hide flags is left alone.
    const CRhinoObject* untouched = AddSegment(2);
    auto plain = op->Add(u"Plain");
    plain->SetSingleFeatureInfo(Ref(untouched).Get());
    EXPECT_FALSE(op->HasPendingVisibilityChange(plain.Get(), true));
    op->ApplyInputVisibility(plain.Get());
    // A null input is accepted and does nothing.
    op->ApplyInputVisibility(nullptr);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(Ref(untouched)->IsVisible());
    EXPECT_FALSE(Ref(untouched)->IsHiddenBySystem());
    recorder->UnsubscribeAll();
}

TEST_F(BuildOperatorInputsTest, AnInputEmptiedOfItemsStillShowsItsObjectsAgain) {
    // Once every item of a hiding input is gone, the objects it hid must not
    // stay hidden.
    const CRhinoObject* hidden = AddSegment(0);
    auto op = HevKrMakeRef<ListOperator>();
    auto input = op->Add(u"Supports");
    // Hides the segment through a normal run first, so that it carries the system's mark and the
    // later steps have something to undo.
    input->SetSingleFeatureInfo(Ref(hidden).Get());
    input->SetHighlighted(true);
    op->ApplyInputVisibility(input.Get());
    ASSERT_FALSE(Ref(hidden)->IsVisible());
    // The items go first, then the lists are set by hand: the segment is to be shown again and
    // nothing is left to hide.
    input->RemoveAllBRepAccesses();
    input->SetUnhighlightInfos({Ref(hidden)});
    input->SetHighlightInfos({});
    ASSERT_EQ(input->GetBRepAccessCount(), 0);

    // The answer comes from the list of objects to show, not from the items, of which there are
    // none. Returning early on an empty input would leave the segment hidden for good.
    EXPECT_TRUE(op->HasPendingVisibilityChange(input.Get(), true));
    op->ApplyInputVisibility(input.Get());
    EXPECT_TRUE(Ref(hidden)->IsVisible());
    EXPECT_FALSE(Ref(hidden)->IsHiddenBySystem());
    EXPECT_FALSE(op->HasPendingVisibilityChange(input.Get(), true));
}

// ---------------------------------------------------------------- feature results among the inputs

TEST_F(BuildOperatorInputsTest, FeatureResultsBecomeTheirInputs) {
    const CRhinoObject* firstSource = AddSegment(0);
    const CRhinoObject* secondSource = AddSegment(1);
    const CRhinoObject* result = AddSegment(2);
    const CRhinoObject* unrelated = AddSegment(3);
    auto feature = MakeFeature("F", firstSource, result);
    // MakeFeature gives the feature one source; this overwrites it with two, so that one result
    // has to turn into two items.
    Op(feature)->input->SetFeatureInfos({Ref(firstSource), Ref(secondSource)});

    struct Row {
        const char16_t* type;
        bool expanded;
    };
    for (const Row& row : {Row{u"", true}, Row{u"Copy", true}, Row{u"HevKrJoin", false}}) {
        // Needed per row because a successful expansion rewrites the input, and the next row has
        // to start from {result, unrelated} again.
        auto op = HevKrMakeRef<ListOperator>();
        auto input = op->Add(u"Main");
        input->SetFeatureInfos({Ref(result), Ref(unrelated)});
        HevKrBuildOperator::DefinitionList definitions;
        EXPECT_EQ(op->ExpandFeatureResults(input.Get(), HevKrWString(row.type), definitions), row.expanded);
        if (row.expanded) {
            ASSERT_EQ(definitions.size(), 1u);
            EXPECT_EQ(definitions[0].Get(), feature.Get());
            // The first input takes the result's place, further ones follow
            // at the end.
            EXPECT_EQ(Objects(*input), (std::vector<const CRhinoObject*>{firstSource, unrelated, secondSource}));
        } else {
            // The feature does not match the type of this row, so the item with its result is kept
            // and no definition is reported.
            EXPECT_TRUE(definitions.empty());
            EXPECT_EQ(Objects(*input), (std::vector<const CRhinoObject*>{result, unrelated}));
        }
    }
}

TEST_F(BuildOperatorInputsTest, AResultFaceBecomesTheInputUnderIt) {
    // Two boxes of the same shape, so the face of the result picked below lies on the source and
    // the search for the input under it succeeds.
    const CRhinoObject* source = Box();
    const CRhinoObject* result = Box();
    auto feature = MakeFeature("F", source, result, true);
    auto op = HevKrMakeRef<ListOperator>();
    auto input = op->Add(u"Main");
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(Ref(result).Get());
    item->SetReplacementInfo(Face(result, 3).Get());
    ASSERT_TRUE(input->AddBRepAccess(item.Get()));

    HevKrBuildOperator::DefinitionList definitions;
    // False does not mean unchanged: the item now refers to the source, yet no definition is
    // reported. A caller that must know whether the list changed cannot rely on this value.
    EXPECT_FALSE(op->ExpandFeatureResults(input.Get(), HevKrWString(), definitions));
    EXPECT_TRUE(definitions.empty());
    EXPECT_EQ(Objects(*input), (std::vector<const CRhinoObject*>{source}));
    // The replacement info named a face of the result, which the item no longer refers to, so it
    // is dropped with it.
    EXPECT_EQ(input->GetBRepAccess(0)->GetReplacementInfo(), nullptr);
    // The item held before is unchanged (copies of the list share it).
    EXPECT_EQ(item->GetFeatureInfo()->GetObject(), result);
}

// ---------------------------------------------------------------- deleting a result

TEST_F(BuildOperatorInputsTest, DeleteResultObjectNeedsTheOperatorsFeature) {
    const CRhinoObject* doomed = AddSegment(0);
    auto op = HevKrMakeRef<ListOperator>();
    // Without a feature set on the operator the call does nothing and the segment survives.
    op->DeleteResultObject(Ref(doomed).Get());
    EXPECT_FALSE(Ref(doomed)->IsDeleted());
    // A bare feature is enough; the operator does not have to be registered with the document.
    op->SetFeature(HevKrMakeRef<HevKrFeature>());
    op->DeleteResultObject(nullptr);
    op->DeleteResultObject(Ref(doomed).Get());
    EXPECT_TRUE(Ref(doomed)->IsDeleted());
}

}  // namespace
