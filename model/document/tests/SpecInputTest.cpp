/*
 * Exercises HevKrSpecInput from construction through events, invalidation, cloning, assignment,
 * value copying and membership of a list. Each test builds its inputs with MakeInput, and the
 * event tests hook up a SpecRecorder before they change or publish anything, because it collects
 * what arrives after Listen. The modified flag links much of this: it decides whether the publish
 * calls send an event and whether CopyValueFrom takes an unforced source. Persist modes and update
 * modes serve as markers that show whether a copy happened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrSpecInput.h"

namespace {

// Records the class names of the events published on what it listens to.
class SpecRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(SpecInputTestRecorder, HevKrEventSubscriber)

    void Listen(HevKrEventSubscriber* publisher) { publisher->AddListener(this, HevKrEvent(), &SpecRecorder::OnAny, 0); }
    // Grows names and codes together, one entry per event, but indexes for modify events alone;
    // indexes[i] therefore need not belong to names[i] once other events are mixed in.
    void OnAny(HevKrEvent& event, HevKrEventSender&, int code) {
        names.emplace_back(event.GetTypeDescriptor()->name, event.GetTypeDescriptor()->length);
        codes.push_back(code);
        if (auto* modify = dynamic_cast<HevKrParModifyEvent*>(&event)) {
            indexes.push_back(modify->index);
        }
    }
    std::vector<std::string> names;
    std::vector<int> codes;
    std::vector<int> indexes;
};

// The defaults give an input in persist mode 2 with two nonzero ids; MakeInput(0, false) gives one
// that is not persistent and whose ids are both 0.
HevKrRefPtr<HevKrSpecInput> MakeInput(int persistMode = 2, bool withIds = true) {
    return HevKrRefPtr<HevKrSpecInput>::Adopt(new HevKrSpecInput(u"BRepFeatures", persistMode, withIds));
}

}  // namespace

TEST(SpecInput, IsKind28WithItsOwnCategoryAndIds) {
    auto input = MakeInput();
    EXPECT_EQ(input->GetKind(), 28);
    EXPECT_EQ(input->GetCategory(), 28);
    EXPECT_EQ(input->GetPersistMode(), 2);
    EXPECT_TRUE(input->IsPersistent());
    EXPECT_EQ(input->GetName(), HevKrWString(u"BRepFeatures"));
    EXPECT_NE(input->GetFirstId(), 0);
    EXPECT_NE(input->GetSecondId(), 0);
    EXPECT_TRUE(HevKrIsA<HevKrSpecInput>(input.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrParBase>(input.Get()));
    // A special input shares the parameter base but is no value parameter, so a cast to
    // HevKrParValue must not be expected to succeed.
    EXPECT_FALSE(HevKrIsA<HevKrParValue>(input.Get()));
    EXPECT_EQ(std::string(input->GetTypeDescriptor()->name), "HevKrSpecInput");

    auto plain = MakeInput(0, false);
    EXPECT_EQ(plain->GetFirstId(), 0);
    EXPECT_EQ(plain->GetSecondId(), 0);
    EXPECT_FALSE(plain->IsPersistent());
}

TEST(SpecInput, ModifyIsPublishedOnceAndClearsTheFlag) {
    auto input = MakeInput();
    auto recorder = HevKrRefPtr<SpecRecorder>::Adopt(new SpecRecorder());
    recorder->Listen(input.Get());
    input->SetModifiedFlag(true);
    ASSERT_TRUE(input->IsModified());
    input->PublishModify();
    // The first call has cleared the flag, so this one finds nothing to publish and the count
    // stays at 1.
    input->PublishModify();
    ASSERT_EQ(recorder->names.size(), 1u);
    EXPECT_EQ(recorder->names[0], "HevKrParModifyEvent");
    EXPECT_EQ(recorder->codes[0], 0);
    EXPECT_EQ(recorder->indexes[0], -1);
    EXPECT_FALSE(input->IsModified());
}

TEST(SpecInput, SyncModifiedKeepsTheFlagAndAttributesPublishNothing) {
    auto input = MakeInput();
    auto recorder = HevKrRefPtr<SpecRecorder>::Adopt(new SpecRecorder());
    recorder->Listen(input.Get());
    input->SetModifiedFlag(true);
    // Unlike PublishModify, this leaves the flag set, so a modify event could still follow.
    input->PublishSyncModified();
    input->PublishAttributeChanges();
    input->PublishDynamicAttributeChanges();
    ASSERT_EQ(recorder->names.size(), 1u);
    EXPECT_EQ(recorder->names[0], "HevKrParUISyncModified");
    EXPECT_TRUE(input->IsModified());
    EXPECT_FALSE(input->HasAttributeChanges());
    EXPECT_FALSE(input->HasDynamicAttributeChanges());
    EXPECT_FALSE(input->IsChanged());

    // With the flag down both publish calls stay silent, which is why the count remains at the one
    // sync event from above.
    input->ClearModified();
    input->PublishSyncModified();
    input->PublishModify();
    EXPECT_EQ(recorder->names.size(), 1u);
}

TEST(SpecInput, InvalidateDropsEverySubscription) {
    auto input = MakeInput();
    auto recorder = HevKrRefPtr<SpecRecorder>::Adopt(new SpecRecorder());
    recorder->Listen(input.Get());
    input->Invalidate();
    EXPECT_TRUE(input->GetListenerEntries().empty());
    // The listeners hear of the invalidation, and of nothing afterwards.
    ASSERT_EQ(recorder->names.size(), 1u);
    EXPECT_EQ(recorder->names[0], "HevKrInvalidateEvent");
    // The flag is raised again so that PublishModify has a reason to publish; without it the count
    // would stay at 1 even if the subscription had survived.
    input->SetModifiedFlag(true);
    input->PublishModify();
    EXPECT_EQ(recorder->names.size(), 1u);
}

TEST(SpecInput, CloneKeepsNameAndAttributesWithAFreshSecondId) {
    auto input = MakeInput();
    // Mode 3 is not passed to the constructor, so finding it on the clone proves that the
    // attribute was carried over.
    input->SetUpdateMode(3);
    HevKrRefPtr<HevKrParBase> clone;
    input->Clone(clone, 0);
    ASSERT_TRUE(clone);
    EXPECT_TRUE(HevKrIsA<HevKrSpecInput>(clone.Get()));
    EXPECT_EQ(clone->GetName(), input->GetName());
    EXPECT_EQ(clone->GetKind(), 28);
    EXPECT_EQ(clone->GetCategory(), 28);
    EXPECT_EQ(clone->GetPersistMode(), 2);
    EXPECT_EQ(clone->GetUpdateMode(), 3);
    EXPECT_EQ(clone->GetFirstId(), input->GetFirstId());
    EXPECT_NE(clone->GetSecondId(), input->GetSecondId());

    HevKrRefPtr<HevKrParBase> plain;
    // CreateClone with true keeps both ids, where Clone above keeps the first and gives the copy a
    // new second one.
    input->CreateClone(plain, true);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(HevKrIsA<HevKrSpecInput>(plain.Get()));
    EXPECT_EQ(plain->GetFirstId(), input->GetFirstId());
    EXPECT_EQ(plain->GetSecondId(), input->GetSecondId());
}

TEST(SpecInput, AssignTakesOnlyAnotherSpecialInput) {
    // Target and source start in different persist modes, 0 and 2, so a refused assignment can be
    // told from an accepted one.
    auto target = MakeInput(0, true);
    auto source = MakeInput(2, true);
    source->SetUpdateMode(3);

    const HevKrWString name(u"Other");
    auto value = HevKrRefPtr<HevKrParValue>::Adopt(new HevKrParValue(name, HevKrParKindInt, 1));
    target->AssignFrom(value.Get());
    EXPECT_EQ(target->GetKind(), 28);
    EXPECT_EQ(target->GetPersistMode(), 0);
    // An accepted assignment makes the second ids equal, as the last check of this test shows;
    // here they must still differ.
    EXPECT_NE(target->GetSecondId(), value->GetSecondId());
    target->AssignFrom(nullptr);
    EXPECT_EQ(target->GetPersistMode(), 0);

    target->AssignFrom(source.Get());
    EXPECT_EQ(target->GetPersistMode(), 2);
    EXPECT_EQ(target->GetUpdateMode(), 3);
    EXPECT_EQ(target->GetSecondId(), source->GetSecondId());
}

TEST(SpecInput, CopyValueFromNeedsAMarkedSourceOrForce) {
    auto target = MakeInput(0, true);
    auto source = MakeInput(2, true);
    // Cleared explicitly, so the refusal below does not depend on the state a new input starts in.
    source->ClearModified();
    target->CopyValueFrom(source.Get(), false);
    EXPECT_EQ(target->GetPersistMode(), 0);
    target->CopyValueFrom(source.Get(), true);
    EXPECT_EQ(target->GetPersistMode(), 2);

    // Mode 1 differs from the 0 and 2 used so far, so the target can have it from this source
    // alone. The raised flag stands in for force.
    auto marked = MakeInput(1, true);
    marked->SetModifiedFlag(true);
    target->CopyValueFrom(marked.Get(), false);
    EXPECT_EQ(target->GetPersistMode(), 1);
    target->CopyValueFrom(nullptr, true);
    EXPECT_EQ(target->GetPersistMode(), 1);
}

TEST(SpecInput, TakesPartInAListAndItsClone) {
    const HevKrWString name(u"Feature");
    auto list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(name.GetData(), name.GetLength()));
    auto input = MakeInput();
    ASSERT_TRUE(list->AddParameter(input));
    HevKrRefPtr<HevKrParBase> found;
    list->FindParameter(u"BRepFeatures", found);
    EXPECT_EQ(found.Get(), input.Get());
    EXPECT_EQ(input->GetParent(), list.Get());

    HevKrRefPtr<HevKrParBase> copy;
    list->Clone(copy, HevKrParCloneLinked);
    HevKrRefPtr<HevKrParList> copyList;
    // The clone arrives as a base reference and is needed as a list; the assertion stops the test
    // before an empty reference is used.
    copyList = copy;
    ASSERT_TRUE(copyList);
    HevKrRefPtr<HevKrParBase> copied;
    copyList->FindParameter(u"BRepFeatures", copied);
    ASSERT_TRUE(copied);
    // The cloned list holds an input of its own, tied to the original by the equal first id rather
    // than by sharing the object.
    EXPECT_NE(copied.Get(), input.Get());
    EXPECT_TRUE(HevKrIsA<HevKrSpecInput>(copied.Get()));
    EXPECT_EQ(copied->GetFirstId(), input->GetFirstId());
}
