/*
 * Exercises HevKrFeatureInput, an ordered list of shared HevKrBRepAccess items that refer to whole
 * document objects or to parts such as faces and edges, along with its highlight lists, flags and
 * events. Many tests put an input under a recording parent, clear the modified flag, the changed
 * flag and the recorded calls, run one operation and then check the items against those three
 * records. The three are independent, so an operation may set one and leave another alone.
 * Clearing has to come after the setup, because adding items or parameters leaves traces in the
 * same records. Highlight lists are tested apart from object visibility, which a small helper
 * applies to the document objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/tests/ParTestSupport.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/tests/FeatureInputTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopPath.h"

namespace {

using InfoList = HevKrFeatureInput::InfoList;

// One degree in radians, pi / 180. The tests compare it with EXPECT_EQ, so the literal has to be
// the very double the input uses as its default chain angle, not just a value close to it.
constexpr double kOneDegree = 0.017453292519943295;

// Two calls give two independent inputs that share name, kind and flags, so a test can compare or
// assign between them and see differences that come from the items alone. The tests expect such an
// input to start with persist mode 1 and non-zero ids.
HevKrRefPtr<HevKrFeatureInput> MakeInput(bool highlighted = false) {
    return HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Faces"), HevKrParKindFeatureInput, 1, highlighted, true);
}

// An input that records the items its removal hook is given.
class RecordingInput : public HevKrFeatureInput {
public:
    RecordingInput() : HevKrFeatureInput(HevKrWString(u"Recorded"), HevKrParKindFeatureInput, 1, false, true) {}
    // The raw pointer is wrapped in a counted reference at once. That keeps a removed item alive
    // after the list has let go of it, so a test can still read it when no other holder is left.
    void OnBRepAccessRemoved(HevKrBRepAccess* item) override { removed.emplace_back(item); }
    std::vector<HevKrRefPtr<HevKrBRepAccess>> removed;
};

// The objects of a reference list, as runtime serial numbers.
std::vector<int> Serials(const InfoList& list) {
    // Order and repeated entries are kept, and an empty entry becomes -1, so comparing two results
    // checks length, order and duplicates together. The references themselves cannot be compared
    // by pointer, because separate instances may name the same object.
    std::vector<int> serials;
    for (const auto& info : list) {
        serials.push_back(info ? info->GetRuntimeSerialNumber() : -1);
    }
    return serials;
}

// What a build operator does with the two lists: show the objects of the
// unhighlight list again and empty it, then hide those of the highlight list
// and mark them hidden by the feature.
void ApplyInputVisibility(HevKrFeatureInput& input) {
    // The highlight-changed flag is what lets a pass run after highlighting was switched off:
    // IsHighlighted is already false then, but the objects hidden earlier still have to be shown
    // once. An input without items is skipped whatever its flags say.
    if (input.GetBRepAccessCount() == 0 || (!input.IsHighlighted() && !input.IsHighlightChanged())) {
        return;
    }
    InfoList hide;
    InfoList show;
    input.GetHighlightInfos(hide, show);
    // Showing has to come before hiding, because an object can be in both lists. With boxA in
    // both, this order shows it and then hides it again; the reverse order would leave a still
    // highlighted object visible.
    for (const auto& info : show) {
        info->SetVisible(true);
        info->SetFeatureHidden(false);
    }
    // Emptied once its objects are shown, so that a later pass does not show them a second time.
    input.ClearUnhighlightInfos();
    for (const auto& info : hide) {
        info->SetVisible(false);
        info->SetFeatureHidden(true);
    }
    // With highlighting off, clearing this flag makes the next call return at the first test,
    // until the state changes again.
    input.ClearHighlightChanged();
}

// The base supplies the document and the objects boxA, boxB, line and point, as well as the part
// indexes in parts. GoogleTest builds a new fixture for each test, so no item, flag or recorded
// call carries over from one test to the next.
class FeatureInput : public FeatureInputTest::StandInDocument {
protected:
    // An input inside a recording parent list, modified flag cleared.
    void Adopt(const HevKrRefPtr<HevKrFeatureInput>& input) {
        // A failed ASSERT in a helper leaves just the helper, not the calling test, which would
        // then go on with an input that has no parent.
        ASSERT_TRUE(parent->AddParameter(input));
        // Cleared after the input has joined the parent, so whatever joining leaves behind does
        // not count in the checks of the test. The recorded calls go last for the same reason.
        input->ClearModified();
        input->ClearChanged();
        parent->calls.clear();
    }
    // Holds a counted reference to each input added to it, and records the calls an input makes
    // when it changes, with the child, its first id and whether the call reports a removal.
    HevKrRefPtr<ParTest::ParentSpy> parent = HevKrMakeRef<ParTest::ParentSpy>();
};

// Fixes the state right after construction: no items, own ids, default chain settings and the
// highlight flag as passed in. The other tests build on these values.
TEST_F(FeatureInput, StartsWithItsDocumentedState) {
    auto input = MakeInput(true);
    EXPECT_EQ(input->GetKind(), HevKrParKindFeatureInput);
    EXPECT_EQ(input->GetCategory(), HevKrParKindFeatureInput);
    EXPECT_TRUE(input->GetName() == HevKrWString(u"Faces"));
    EXPECT_NE(input->GetFirstId(), 0);
    EXPECT_NE(input->GetSecondId(), 0);
    EXPECT_EQ(input->GetPersistMode(), 1);
    EXPECT_TRUE(input->IsA(HevKrParBase::StaticTypeDescriptor()));
    EXPECT_TRUE(HevKrIsA<HevKrFeatureInput>(input.Get()));
    EXPECT_TRUE(input->IsHighlighted());
    // A new input already counts as changed although it has no items, so a test that wants to see
    // an operation set this flag has to clear it first.
    EXPECT_TRUE(input->IsChanged());
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_FALSE(input->GetBRepAccess(0));
    EXPECT_EQ(input->GetBRepAccessBegin(), input->GetBRepAccessEnd());
    // Both values start at 0.0, which differs from the expected 0.01 and one degree, so the checks
    // below prove that GetChainSettings really writes to them.
    double tolerance = 0.0;
    double angle = 0.0;
    EXPECT_EQ(input->GetChainSettings(tolerance, angle), 0);
    EXPECT_EQ(tolerance, 0.01);
    EXPECT_EQ(angle, kOneDegree);
    EXPECT_FALSE(input->IsCollectedByFeature());
    EXPECT_FALSE(input->GetCreationOption());
    input->SetCollectedByFeature(true);
    input->SetCreationOption(true);
    EXPECT_TRUE(input->IsCollectedByFeature());
    EXPECT_TRUE(input->GetCreationOption());
    EXPECT_FALSE(input->HasAttributeChanges());
    EXPECT_FALSE(input->HasDynamicAttributeChanges());
    EXPECT_FALSE(MakeInput(false)->IsHighlighted());
    // The kind is taken as given, here 31, and with these arguments the first id stays 0 instead
    // of being assigned.
    auto noIds = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Sel"), 31, 0, false, false);
    EXPECT_EQ(noIds->GetFirstId(), 0);
    EXPECT_EQ(noIds->GetKind(), 31);
}

// An item is refused when it is null or equal to one already listed. A refusal must leave the
// count, both flags and the parent untouched, which is why all of them are checked again after the
// refused calls.
TEST_F(FeatureInput, AddRefusesEmptyAndEqualItems) {
    auto input = MakeInput();
    Adopt(input);
    EXPECT_FALSE(input->AddBRepAccess(nullptr));
    auto first = WholeItem(boxA);
    first->SetPickPoint(Krx3DPoint(0.0, 0.0, 0.0), false, false, -1);
    ASSERT_TRUE(input->AddBRepAccess(first.Get()));
    EXPECT_TRUE(input->GetModifiedFlag());
    EXPECT_TRUE(input->IsChanged());
    ASSERT_EQ(parent->calls.size(), 1u);
    EXPECT_EQ(parent->calls[0].child, input.Get());
    EXPECT_EQ(parent->calls[0].firstId, input->GetFirstId());
    EXPECT_FALSE(parent->calls[0].removal);

    input->ClearModified();
    input->ClearChanged();
    parent->calls.clear();
    // A separate item over other reference instances of the same objects,
    // with a pick point 0.0005 away: equal, refused, nothing touched.
    auto twin = HevKrMakeRef<HevKrBRepAccess>(*first);
    // The first flag differs as well, true here against false in first, and the items still count
    // as equal. So this flag takes no part in the comparison, while the distance between the pick
    // points does.
    twin->SetPickPoint(Krx3DPoint(0.0005, 0.0, 0.0), true, false, -1);
    EXPECT_FALSE(input->AddBRepAccess(twin.Get()));
    EXPECT_FALSE(input->AddBRepAccess(first.Get()));
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_FALSE(input->GetModifiedFlag());
    EXPECT_FALSE(input->IsChanged());
    EXPECT_TRUE(parent->calls.empty());

    // 0.001 away it is another item.
    twin->SetPickPoint(Krx3DPoint(0.001, 0.0, 0.0), true, false, -1);
    // The distance of exactly 0.001 is already enough to make the items differ, so the limit
    // itself lies outside the range that counts as equal. Changing the twin before this call is
    // harmless, since the list has refused it so far.
    EXPECT_TRUE(input->AddBRepAccess(twin.Get()));
    EXPECT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_EQ(input->GetBRepAccess(1).Get(), twin.Get()) << "shared, not copied";
    // An index outside 0 to count - 1 gives an empty reference instead of failing. With two items,
    // -1 and 2 are the nearest indexes on either side of the range.
    EXPECT_FALSE(input->GetBRepAccess(-1));
    EXPECT_FALSE(input->GetBRepAccess(2));
}

// Covers removal by item and by index with an input that records its hook, so that the list, the
// flags, the parent and the hook can be checked together after each step.
TEST_F(FeatureInput, RemoveTakesTheFirstEqualItemAndRefusesAbsentOnes) {
    auto input = HevKrMakeRef<RecordingInput>();
    auto a = WholeItem(boxA);
    auto b = WholeItem(boxB);
    auto c = WholeItem(line);
    for (auto* item : {a.Get(), b.Get(), c.Get()}) {
        ASSERT_TRUE(input->AddBRepAccess(item));
    }
    // The parent joins after the three items are in, and the flags and calls are cleared after
    // that, so none of this setup shows up in the counts below.
    ASSERT_TRUE(parent->AddParameter(input));
    input->ClearModified();
    input->ClearChanged();
    parent->calls.clear();

    // Not in the list: false, nothing changed, no hook, no notification.
    auto absent = WholeItem(point);
    EXPECT_FALSE(input->RemoveBRepAccess(absent.Get()));
    EXPECT_FALSE(input->RemoveBRepAccess(nullptr));
    EXPECT_EQ(input->GetBRepAccessCount(), 3);
    EXPECT_TRUE(input->removed.empty());
    EXPECT_FALSE(input->GetModifiedFlag());
    EXPECT_FALSE(input->IsChanged());
    EXPECT_TRUE(parent->calls.empty());

    // An equal item (another instance) removes the listed one; order kept.
    auto equalToB = HevKrMakeRef<HevKrBRepAccess>(*b);
    // The list is searched by equality and not by address, so a copy of b removes b itself. The
    // items before and after it, a and c, move together without changing their order.
    EXPECT_TRUE(input->RemoveBRepAccess(equalToB.Get()));
    ASSERT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_EQ(input->GetBRepAccess(0).Get(), a.Get());
    EXPECT_EQ(input->GetBRepAccess(1).Get(), c.Get());
    ASSERT_EQ(input->removed.size(), 1u);
    EXPECT_EQ(input->removed[0].Get(), equalToB.Get()) << "the hook gets the given item";
    EXPECT_TRUE(input->GetModifiedFlag());
    EXPECT_TRUE(input->IsChanged());
    EXPECT_EQ(parent->calls.size(), 1u);

    // By index: out of range refused, inside removed with the hook.
    EXPECT_FALSE(input->RemoveBRepAccessAt(-1));
    // Two items are left, so the valid indexes are 0 and 1, and 2 is the first one past the end.
    EXPECT_FALSE(input->RemoveBRepAccessAt(2));
    EXPECT_TRUE(input->RemoveBRepAccessAt(0));
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_EQ(input->GetBRepAccess(0).Get(), c.Get());
    ASSERT_EQ(input->removed.size(), 2u);
    // Removal by index has no item from the caller, so the hook gets the listed one. After a
    // removal by item it gets the object the caller passed, which may be another instance.
    EXPECT_EQ(input->removed[1].Get(), a.Get());

    // The item given is the only reference holder: removal must not leave
    // the hook with a dead item.
    HevKrBRepAccess* last = input->GetBRepAccess(0).Get();
    // Drops the test's own reference, so the list is the last holder of the item that last points
    // to. Without a reference held during removal, the item would die when it leaves the list,
    // before the hook sees it.
    c.Reset();
    EXPECT_TRUE(input->RemoveBRepAccess(last));
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    ASSERT_EQ(input->removed.size(), 3u);
    // Reads through the item after the list has let go of it, which works because the recorded
    // reference keeps it alive. The objects are compared by identity, as Whole(line) makes another
    // reference instance.
    EXPECT_TRUE(input->removed[2]->GetFeatureInfo()->IsSameObject(Whole(line).Get()));
}

// RemoveAllBRepAccesses tells the parent when items were dropped or when the modified flag is
// already set. The test covers the empty input with the flag clear, the empty input with the flag
// set, and an input that holds an item.
TEST_F(FeatureInput, SetAndRemoveAllReportTheirChanges) {
    auto input = MakeInput();
    Adopt(input);
    // Removing from an empty input whose modified flag is clear tells nobody.
    input->RemoveAllBRepAccesses();
    EXPECT_TRUE(parent->calls.empty());
    EXPECT_FALSE(input->GetModifiedFlag());
    // With the flag already set, the parent is told even without items.
    input->SetAssembleMultiple(true);
    parent->calls.clear();
    // SetAssembleMultiple has set the modified flag, and just the recorded calls were cleared
    // since. The single call counted next therefore comes from the removal, although there is no
    // item to remove.
    input->RemoveAllBRepAccesses();
    EXPECT_EQ(parent->calls.size(), 1u);
    // Neither the flag setter nor the removal from an empty list touches the changed flag, which
    // goes with changes to the items.
    EXPECT_FALSE(input->IsChanged());

    input->ClearModified();
    parent->calls.clear();
    auto a = WholeItem(boxA);
    auto b = WholeItem(boxB);
    ASSERT_TRUE(input->AddBRepAccess(a.Get()));
    // Setting an item replaces the whole list and does not append: boxA goes and boxB is left as
    // the one item.
    EXPECT_TRUE(input->SetBRepAccess(b.Get()));
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_EQ(input->GetBRepAccess(0).Get(), b.Get());
    // Setting the item already held keeps it alive.
    HevKrBRepAccess* held = b.Get();
    b.Reset();
    // The list holds the last reference at this point. If the call emptied the list before taking
    // a reference of its own, held would be destroyed and then added as a dangling pointer.
    EXPECT_TRUE(input->SetBRepAccess(held));
    EXPECT_EQ(input->GetBRepAccess(0).Get(), held);
    // A count of 1 shows that the list holds the item once and that the call has left no extra
    // reference behind.
    EXPECT_EQ(held->GetRefCount(), 1);

    input->ClearModified();
    input->ClearChanged();
    parent->calls.clear();
    input->RemoveAllBRepAccesses();
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_TRUE(input->GetModifiedFlag());
    EXPECT_TRUE(input->IsChanged());
    EXPECT_EQ(parent->calls.size(), 1u);
}

// Turns a list of object references into whole-object items. Null entries are skipped, and two
// references to the same object give one item, at the position of the first of them.
TEST_F(FeatureInput, SetFeatureInfosKeepsOneItemPerObject) {
    auto input = MakeInput();
    Adopt(input);
    // boxA named twice through different reference instances, a null entry.
    InfoList infos{Whole(boxA), Whole(boxB), nullptr, Whole(boxA), Whole(line)};
    input->SetFeatureInfos(infos);
    // Five entries give three items: the null entry and the second boxA drop out, leaving boxA,
    // boxB and line in that order.
    ASSERT_EQ(input->GetBRepAccessCount(), 3);
    EXPECT_EQ(Serials(input->GetFeatureInfos(false, false)),
              (std::vector<int>{static_cast<int>(boxA->RuntimeSerialNumber()),
                                static_cast<int>(boxB->RuntimeSerialNumber()),
                                static_cast<int>(line->RuntimeSerialNumber())}));
    // Each item holds the path of the whole body of its object.
    for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
        HevKrTopPath* path = input->GetBRepAccess(i)->GetPath();
        ASSERT_NE(path, nullptr);
        // Kind -1 is what the path of a whole object reports; the tests below get 2 for the path
        // of a face.
        EXPECT_EQ(path->GetKind(), -1);
        EXPECT_NE(path->GetBody()->Get(), nullptr);
    }
    EXPECT_TRUE(input->GetModifiedFlag());
    EXPECT_TRUE(input->IsChanged());
    EXPECT_EQ(parent->calls.size(), 1u) << "nothing to remove, one call for the new items";

    // An empty list: the old items go, no further notification.
    input->ClearModified();
    parent->calls.clear();
    input->SetFeatureInfos(InfoList{});
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    EXPECT_EQ(parent->calls.size(), 1u);
    input->ClearModified();
    parent->calls.clear();
    input->SetFeatureInfos(InfoList{nullptr});
    // The input is already empty, the list has no usable entry and the modified flag is clear, so
    // nothing has changed and the parent must hear nothing.
    EXPECT_TRUE(parent->calls.empty());
}

TEST_F(FeatureInput, ReferencesWithoutTopologyStayItems) {
    // A deleted object named twice and an object never added to a document:
    // identity still works, the paths address nothing, nothing crashes.
    auto deletedInfo = Whole(boxB);
    // The pointer boxB is used again after this call, to build another reference and to test
    // identity, so the deleted object has to stay in memory until the test ends.
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(boxB)));
    // Declared before input, so at the end of the test the input and its reference to this object
    // are destroyed before the object itself.
    CRhinoObject loose(&FeatureInputTest::BoxBrep());
    auto input = MakeInput(true);
    input->SetFeatureInfos(InfoList{deletedInfo, Whole(boxB), Whole(&loose), Whole(boxA)});
    // Four entries give three items, as the first two name the same deleted object. Item 0 is
    // boxB, item 1 the loose object and item 2 is boxA, the one with real topology, so the loop
    // below stops before index 2.
    ASSERT_EQ(input->GetBRepAccessCount(), 3);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(input->GetBRepAccess(i)->GetPath(), nullptr);
        EXPECT_EQ(input->GetBRepAccess(i)->GetPath()->GetBody()->Get(), nullptr);
    }
    EXPECT_NE(input->GetBRepAccess(2)->GetPath()->GetBody()->Get(), nullptr);
    input->RestoreBReps();
    input->RebuildHighlightInfos();
    input->UpdateHighlightInfos();
    Krx3DPoint p;
    bool control = false;
    Krx3DVector a;
    Krx3DVector b;
    // A pick point is stored first, so that the projection has a point to work with and its -1
    // comes from the lack of geometry. Evaluating item 1 reports 0 for the same reason.
    input->SetItemPickPoint(Krx3DPoint(1.0, 1.0, 1.0), 0);
    EXPECT_EQ(input->ProjectPickPoint(p, 0, control, a, b), -1);
    EXPECT_EQ(input->EvaluateItemAtCoordinates(p, 1, a), 0);
    EXPECT_FALSE(input->RemoveByTopObject(nullptr));
    // Being referenced depends on the identity of the object and not on its topology, so the
    // deleted object is still found.
    EXPECT_TRUE(input->IsReferenced(deletedInfo.Get()));
    input->ClearItemHighlights();
}

// SetSingleFeatureInfo replaces whatever the input holds with one item, or with none when given
// null.
TEST_F(FeatureInput, SingleReferenceAndHostSelection) {
    auto input = MakeInput();
    input->SetSingleFeatureInfo(nullptr);
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(boxA).Get()));
    auto info = Whole(boxB);
    input->SetSingleFeatureInfo(info.Get());
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    // Compared by address: the item keeps the very reference it was given and not a copy of it.
    EXPECT_EQ(input->GetBRepAccess(0)->GetFeatureInfo(), info.Get());
    // The host selection offers no references in this system.
    EXPECT_EQ(input->AssignFeatureInfos(true, 0), 0);
    // The old item goes even though no new one arrives, so callers cannot count on the former
    // items after a result of 0.
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
}

// Gives the source a value other than the default for each setting checked later. A copy that left
// one out would show the default and fail; the chain tolerance, for example, would be 0.01 and not
// 0.05.
TEST_F(FeatureInput, CopyKeepsItemsFlagsAndChainSettings) {
    auto source = MakeInput(true);
    ASSERT_TRUE(source->AddBRepAccess(WholeItem(boxA).Get()));
    // An item for a face carries a replacement reference and so stays out of the highlight list.
    // That is why the copied list is expected to hold boxA alone although two items are copied.
    ASSERT_TRUE(source->AddBRepAccess(ComponentItem(boxB, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    source->RebuildHighlightInfos();
    ASSERT_TRUE(source->SetChainSettings(2, 0.05, 3.0 * kOneDegree));
    source->SetAssembleMultiple(true);
    source->SetFilledFromResult(true);
    source->SetCollectedByFeature(true);
    source->SetCreationOption(true);
    source->SetUnresolvedCount(4);

    HevKrRefPtr<HevKrParBase> cloned;
    // CreateClone called this way gives a copy with the same first and second id as the source.
    source->CreateClone(cloned, false);
    auto* copy = dynamic_cast<HevKrFeatureInput*>(cloned.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFirstId(), source->GetFirstId());
    EXPECT_EQ(copy->GetSecondId(), source->GetSecondId());
    EXPECT_TRUE(copy->GetName() == source->GetName());
    EXPECT_EQ(copy->GetKind(), HevKrParKindFeatureInput);
    ASSERT_EQ(copy->GetBRepAccessCount(), 2);
    EXPECT_EQ(copy->GetBRepAccess(0).Get(), source->GetBRepAccess(0).Get()) << "items are shared";
    EXPECT_EQ(copy->GetBRepAccess(1).Get(), source->GetBRepAccess(1).Get());
    EXPECT_TRUE(copy->IsHighlighted());
    EXPECT_TRUE(copy->IsAssembleMultiple());
    EXPECT_TRUE(copy->IsFilledFromResult());
    EXPECT_TRUE(copy->IsCollectedByFeature());
    EXPECT_TRUE(copy->GetCreationOption());
    EXPECT_EQ(copy->GetUnresolvedCount(), 0) << "kept by the feature, not copied";
    double tolerance = 0.0;
    double angle = 0.0;
    EXPECT_EQ(copy->GetChainSettings(tolerance, angle), 2);
    EXPECT_EQ(tolerance, 0.05) << "the user's chain tolerances survive the copy";
    EXPECT_EQ(angle, 3.0 * kOneDegree);
    InfoList highlight;
    InfoList unhighlight;
    copy->GetHighlightInfos(highlight, unhighlight);
    EXPECT_EQ(Serials(highlight), (std::vector<int>{static_cast<int>(boxA->RuntimeSerialNumber())}));

    HevKrRefPtr<HevKrParBase> fresh;
    source->Clone(fresh, 0);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetFirstId(), source->GetFirstId());
    // Clone, in contrast to CreateClone above, keeps the first id but gives the result a second id
    // of its own.
    EXPECT_NE(fresh->GetSecondId(), source->GetSecondId());
}

// AssignFrom compares first and acts when something differs. It then takes over the items, sets
// both flags and publishes one copy event, but does not call the parent, unlike AddBRepAccess.
TEST_F(FeatureInput, AssignFromPublishesACopyEventOnlyWhenSomethingChanged) {
    auto source = MakeInput();
    ASSERT_TRUE(source->AddBRepAccess(WholeItem(boxA).Get()));
    auto target = MakeInput();
    Adopt(target);
    ParTest::Recorder recorder(target.Get());

    target->AssignFrom(source.Get());
    EXPECT_EQ(recorder.Count("HevKrParModifyByCopyEvent"), 1);
    EXPECT_TRUE(target->GetModifiedFlag());
    EXPECT_TRUE(target->IsChanged());
    EXPECT_EQ(target->GetBRepAccessCount(), 1);
    EXPECT_TRUE(parent->calls.empty()) << "assignment does not tell the parent";

    // The same again: nothing differs, the remembered flag comes back.
    target->ClearModified();
    recorder.Clear();
    target->AssignFrom(source.Get());
    EXPECT_EQ(recorder.Count("HevKrParModifyByCopyEvent"), 0);
    EXPECT_FALSE(target->GetModifiedFlag());

    // Another class of parameter, or nothing: no effect.
    HevKrParValue value(HevKrWString(u"Faces"), HevKrParKindInt);
    // The value has the same name as the target, so what rules it out is its class. The kind and
    // the item count are checked to show that nothing was taken from it.
    target->AssignFrom(&value);
    target->AssignFrom(nullptr);
    EXPECT_EQ(target->GetKind(), HevKrParKindFeatureInput);
    EXPECT_EQ(target->GetBRepAccessCount(), 1);

    // CopyValueFrom: only a modified source or with force.
    auto other = MakeInput();
    ASSERT_TRUE(other->AddBRepAccess(WholeItem(boxB).Get()));
    // Adding boxB has marked other as modified. With that cleared, CopyValueFrom without force
    // skips it and the target keeps boxA; with force it copies and the target holds boxB.
    other->ClearModified();
    target->CopyValueFrom(other.Get(), false);
    EXPECT_TRUE(target->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(Whole(boxA).Get()));
    target->CopyValueFrom(other.Get(), true);
    EXPECT_TRUE(target->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(Whole(boxB).Get()));

    // Self-assignment changes nothing.
    target->ClearModified();
    recorder.Clear();
    target->AssignFrom(target.Get());
    EXPECT_FALSE(target->GetModifiedFlag());
    // No event of any type may appear, not just no copy event, so the whole list is checked and
    // not one name.
    EXPECT_TRUE(recorder.entries.empty());
}

// Separates the two kinds of publishing: the sync event leaves the input modified, while the
// modify event uses the modified state up, so a second request has nothing left to send.
TEST_F(FeatureInput, PublishesModifyOnceAndSyncWithoutClearing) {
    auto input = MakeInput();
    ParTest::Recorder recorder(input.Get());
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(boxA).Get()));
    input->PublishSyncModified();
    EXPECT_TRUE(input->IsModified());
    // These two calls together give a single HevKrParModifyEvent, because the first to publish
    // also clears the modified state the other depends on.
    input->PublishPendingModify();
    input->PublishModify();
    EXPECT_FALSE(input->IsModified());
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"HevKrParUISyncModified", "HevKrParModifyEvent"}));
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_FALSE(recorder.entries[1].flag);
    EXPECT_EQ(recorder.entries[1].index, -1);
    // No attribute has changed, so neither call publishes and the recorder still holds its two
    // entries.
    input->PublishAttributeChanges();
    input->PublishDynamicAttributeChanges();
    EXPECT_EQ(recorder.entries.size(), 2u);

    // Invalidate drops the listeners.
    input->Invalidate();
    recorder.Clear();
    // Makes the input modified again. Otherwise PublishModify would have nothing to send, and a
    // count of 0 would not show that the listener is gone.
    input->SetAssembleMultiple(true);
    input->PublishModify();
    EXPECT_EQ(recorder.Count("HevKrParModifyEvent"), 0);
}

// CopyItemsFrom shares the items of the other input and takes over its assigned-by-system flag as
// well. The parent is told when the lists differed and left alone when they were equal or the
// source was null.
TEST_F(FeatureInput, CopyItemsFromTakesDifferingListsOnly) {
    auto input = MakeInput();
    Adopt(input);
    auto other = MakeInput();
    ASSERT_TRUE(other->AddBRepAccess(WholeItem(boxA).Get()));
    other->SetAssignedBySystem(true);
    input->CopyItemsFrom(nullptr);
    EXPECT_TRUE(parent->calls.empty());
    input->CopyItemsFrom(other.Get());
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_EQ(input->GetBRepAccess(0).Get(), other->GetBRepAccess(0).Get());
    EXPECT_TRUE(input->IsAssignedBySystem());
    EXPECT_EQ(parent->calls.size(), 1u);
    input->CopyItemsFrom(other.Get());
    EXPECT_EQ(parent->calls.size(), 1u) << "equal lists: nothing happens";
    auto empty = MakeInput();
    // An empty source differs from a list with one item, so it is copied like any other and
    // empties the input. Null, by contrast, is ignored.
    input->CopyItemsFrom(empty.Get());
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
}

// Compares two questions: HasSameReferences goes position by position and needs equal counts,
// while ContainsAll asks whether the other input's references are all present, in whatever order.
TEST_F(FeatureInput, MatchingAndContainment) {
    auto empty = MakeInput();
    auto emptyToo = MakeInput();
    // Two empty inputs do not count as having the same references, although each contains all of
    // the other. Code that uses this result to detect a change has to treat the empty case on its
    // own.
    EXPECT_FALSE(empty->HasSameReferences(emptyToo.Get()));
    EXPECT_TRUE(empty->ContainsAll(emptyToo.Get()));
    EXPECT_TRUE(empty->ContainsAll(nullptr));

    auto ab = MakeInput();
    ASSERT_TRUE(ab->AddBRepAccess(WholeItem(boxA).Get()));
    ASSERT_TRUE(ab->AddBRepAccess(WholeItem(boxB).Get()));
    auto abAgain = MakeInput();
    abAgain->SetFeatureInfos(InfoList{Whole(boxA), Whole(boxB)});
    auto ba = MakeInput();
    ba->SetFeatureInfos(InfoList{Whole(boxB), Whole(boxA)});
    auto a = MakeInput();
    a->SetFeatureInfos(InfoList{Whole(boxA)});

    EXPECT_FALSE(empty->ContainsAll(a.Get()));
    EXPECT_TRUE(ab->HasSameReferences(abAgain.Get()));
    EXPECT_FALSE(ab->HasSameReferences(ba.Get())) << "position matters";
    EXPECT_FALSE(ab->HasSameReferences(a.Get()));
    // The same two objects in reverse order pass here and fail HasSameReferences above.
    EXPECT_TRUE(ab->ContainsAll(ba.Get()));
    EXPECT_TRUE(ab->ContainsAll(a.Get()));
    EXPECT_FALSE(a->ContainsAll(ab.Get()));
    EXPECT_TRUE(a->ContainsAll(empty.Get()));

    EXPECT_TRUE(ab->IsReferenced(Whole(boxB).Get()));
    EXPECT_FALSE(ab->IsReferenced(Whole(line).Get()));
    EXPECT_FALSE(ab->IsReferenced(nullptr));
    // Index 1 is a valid item and answers false as well; -1 and 7 lie outside the two items and
    // show that a bad index gives false instead of failing.
    EXPECT_FALSE(ab->IsReferenceReadOnly(-1));
    EXPECT_FALSE(ab->IsReferenceReadOnly(1));
    EXPECT_FALSE(ab->IsReferenceReadOnly(7));
    EXPECT_FALSE(ab->HasReplacementInfo(0));
    EXPECT_FALSE(ab->HasReplacementInfo(5));

    // Items with a replacement match by path.
    auto faces = MakeInput();
    ASSERT_TRUE(faces->AddBRepAccess(ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    auto sameFace = MakeInput();
    ASSERT_TRUE(sameFace->AddBRepAccess(ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    EXPECT_TRUE(faces->HasSameReferences(sameFace.Get()));
    EXPECT_TRUE(faces->HasReplacementInfo(0));
    EXPECT_FALSE(faces->HasSameReferences(a.Get())) << "a whole object does not match its face";
    EXPECT_TRUE(faces->IsReferenced(Component(boxA, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    // The item's base reference is boxA, but its replacement names a face and takes precedence, so
    // asking for the whole box finds nothing.
    EXPECT_FALSE(faces->IsReferenced(Whole(boxA).Get())) << "the effective reference counts";
}

// The replacement reference decides: a face item gives false, although a face is itself bounded by
// trims, and one item whose replacement is a trim component is enough for true.
TEST_F(FeatureInput, ReferencesTrimSeesTrimComponents) {
    auto input = MakeInput();
    ASSERT_TRUE(input->AddBRepAccess(ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    EXPECT_FALSE(input->ReferencesTrim());
    auto trimItem = HevKrMakeRef<HevKrBRepAccess>();
    trimItem->SetFeatureInfo(Whole(boxA).Get());
    trimItem->SetReplacementInfo(Component(boxA, ON_COMPONENT_INDEX::brep_trim, 0).Get());
    ASSERT_TRUE(input->AddBRepAccess(trimItem.Get()));
    EXPECT_TRUE(input->ReferencesTrim());
}

// RetainMatching keeps the items the other input also has, RemoveMatching drops them. Both return
// the number of items removed, run the removal hook and do nothing for a null argument.
TEST_F(FeatureInput, RetainAndRemoveMatchingItems) {
    auto input = HevKrMakeRef<RecordingInput>();
    ASSERT_TRUE(parent->AddParameter(input));
    input->SetFeatureInfos(InfoList{Whole(boxA), Whole(boxB), Whole(line)});
    input->ClearModified();
    input->ClearChanged();
    parent->calls.clear();

    auto keep = MakeInput();
    // Listed in the opposite order on purpose. Matching ignores position, and the surviving items
    // keep the order of the input being reduced: boxA, then line.
    keep->SetFeatureInfos(InfoList{Whole(line), Whole(boxA)});
    EXPECT_EQ(input->RetainMatching(nullptr), 0);
    EXPECT_EQ(input->RetainMatching(keep.Get()), 1);
    EXPECT_EQ(Serials(input->GetFeatureInfos(false, false)),
              (std::vector<int>{static_cast<int>(boxA->RuntimeSerialNumber()),
                                static_cast<int>(line->RuntimeSerialNumber())}));
    ASSERT_EQ(input->removed.size(), 1u);
    EXPECT_TRUE(input->removed[0]->GetFeatureInfo()->IsSameObject(Whole(boxB).Get()));
    EXPECT_TRUE(input->GetModifiedFlag());
    EXPECT_FALSE(input->IsChanged()) << "retaining does not set changed";
    EXPECT_EQ(parent->calls.size(), 1u);

    // Against an empty input: everything goes, the former count answers.
    parent->calls.clear();
    auto none = MakeInput();
    EXPECT_EQ(input->RetainMatching(none.Get()), 2);
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
    // Two items went, and the parent was called twice; above, one removed item gave one call.
    EXPECT_EQ(parent->calls.size(), 2u);

    // Removing by path with the boundary rule: an edge item goes when the
    // other input holds a face it bounds.
    auto edges = HevKrMakeRef<RecordingInput>();
    // This edge has to be one that bounds the face added further down, as the count of 1 rests on
    // the boundary rule and not on the same component being in both inputs.
    ASSERT_TRUE(edges->AddBRepAccess(ComponentItem(boxA, ON_COMPONENT_INDEX::brep_edge, parts.edge).Get()));
    ASSERT_TRUE(edges->AddBRepAccess(WholeItem(line).Get()));
    auto faces = MakeInput();
    EXPECT_EQ(edges->RemoveMatching(faces.Get()), 0);
    ASSERT_TRUE(faces->AddBRepAccess(ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    EXPECT_EQ(edges->RemoveMatching(nullptr), 0);
    EXPECT_EQ(edges->RemoveMatching(faces.Get()), 1);
    ASSERT_EQ(edges->GetBRepAccessCount(), 1);
    EXPECT_TRUE(edges->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(Whole(line).Get()));
    EXPECT_EQ(edges->removed.size(), 1u);
    // The list being shortened is also the list being matched against, so removal must not disturb
    // the comparison. One item, the line, is left at this point, hence the result of 1.
    EXPECT_EQ(edges->RemoveMatching(edges.Get()), 1) << "an input matches itself wholly";
    EXPECT_EQ(edges->GetBRepAccessCount(), 0);
}

// Removal by a topology handle compares it with the replacement of an item. The item for the whole
// of boxA stays although the face belongs to that same box.
TEST_F(FeatureInput, RemoveByTopObjectLooksAtReplacementsOnly) {
    auto input = MakeInput();
    Adopt(input);
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(boxA).Get()));
    ASSERT_TRUE(input->AddBRepAccess(ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face).Get()));
    parent->calls.clear();
    EXPECT_FALSE(input->RemoveByTopObject(nullptr));
    // A face handle made separately for the same face.
    HevKrRefPtr<HevKrTopCell> face;
    ASSERT_TRUE(Component(boxA, ON_COMPONENT_INDEX::brep_face, parts.face)->MakeTopCell(face));
    HevKrRefPtr<HevKrTopCell> otherFace;
    // The same face index on the other box, so a match on the index alone would remove the wrong
    // item.
    ASSERT_TRUE(Component(boxB, ON_COMPONENT_INDEX::brep_face, parts.face)->MakeTopCell(otherFace));
    EXPECT_FALSE(input->RemoveByTopObject(otherFace.Get()));
    EXPECT_TRUE(parent->calls.empty());
    EXPECT_TRUE(input->RemoveByTopObject(face.Get()));
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    // The item left has no replacement, which shows that the face item was the one removed and the
    // whole-object item stayed.
    EXPECT_FALSE(input->HasReplacementInfo(0));
    EXPECT_EQ(parent->calls.size(), 1u);
    EXPECT_FALSE(input->RemoveByTopObject(face.Get())) << "whole-object items never match";
}

// The second flag of GetFeatureInfos chooses between the base references, when false, and the
// effective ones, when true. An effective reference is the replacement if there is one and the
// base reference otherwise.
TEST_F(FeatureInput, ReferencesOfTheItems) {
    auto input = MakeInput();
    auto faceItem = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    ASSERT_TRUE(input->AddBRepAccess(faceItem.Get()));
    ASSERT_TRUE(input->AddBRepAccess(WholeItem(line).Get()));
    ASSERT_TRUE(input->AddBRepAccess(HevKrMakeRef<HevKrBRepAccess>().Get())) << "an empty item is an item";

    InfoList bases;
    input->GetFeatureInfos(bases, false, false);
    ASSERT_EQ(bases.size(), 2u) << "the empty item contributes nothing";
    EXPECT_EQ(bases[0].Get(), faceItem->GetFeatureInfo()) << "shared";
    InfoList effective = input->GetFeatureInfos(false, true);
    ASSERT_EQ(effective.size(), 2u);
    EXPECT_EQ(effective[0].Get(), faceItem->GetReplacementInfo());
    // B-rep references (kind code 5) are not expanded.
    EXPECT_EQ(Serials(input->GetFeatureInfos(true, false)), Serials(bases));

    // The list starts with an unrelated entry, so the size of 1 after the call proves that
    // GetItemFeatureInfos replaces the content and does not append to it.
    InfoList own{Whole(point)};
    input->GetItemFeatureInfos(faceItem.Get(), own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].Get(), faceItem->GetReplacementInfo());
    input->GetItemFeatureInfos(input->GetBRepAccess(1).Get(), own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].Get(), input->GetBRepAccess(1)->GetFeatureInfo());
    input->GetItemFeatureInfos(nullptr, own);
    // A null item also clears the list, so no result of an earlier call can be taken for its
    // answer.
    EXPECT_TRUE(own.empty());
}

// Runs the calls that take an item index first without items and then with one. Without an item
// they report failure through their result: false for the pick point, -1 for the projection and 0
// for the evaluation.
TEST_F(FeatureInput, PickPointsAndPlanesThroughTheInput) {
    auto input = MakeInput();
    KrxMatPlane plane(Krx3DPoint(4.0, 4.0, 4.0), Krx3DVector(0.0, 1.0, 0.0));
    EXPECT_EQ(input->GetCPlaneIndex(plane), -1);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    EXPECT_EQ(origin[0], 4.0) << "the plane is left untouched";
    input->GetCPlane().GetOrigin(origin);
    EXPECT_EQ(origin[0], 0.0);

    Krx3DPoint p(9.0, 9.0, 9.0);
    EXPECT_FALSE(input->GetPickPoint(p, 0));
    input->SetItemPickPoint(Krx3DPoint(1.0, 2.0, 3.0), 0);  // no item: nothing
    bool control = false;
    Krx3DVector tangent;
    Krx3DVector surface;
    EXPECT_EQ(input->ProjectPickPoint(p, 0, control, tangent, surface), -1);
    EXPECT_EQ(input->EvaluateItemAtCoordinates(p, 0, tangent), 0);

    ASSERT_TRUE(input->AddBRepAccess(WholeItem(line).Get()));
    input->SetItemPickPoint(Krx3DPoint(5.0, 1.0, 0.0), 0);
    // Starts as true and is expected to be false, which proves that GetPickPoint writes to it. The
    // later call without the two pointers shows that they are optional.
    bool shift = true;
    EXPECT_TRUE(input->GetPickPoint(p, 0, &control, &shift));
    EXPECT_FALSE(shift);
    EXPECT_EQ(p[0], 5.0);
    EXPECT_TRUE(input->GetPickPoint(p, 0));
    EXPECT_EQ(input->ProjectPickPoint(p, 0, control, tangent, surface), 3);
    // Evaluation uses the coordinate stored in the item. With 0.5 the point on the line has x =
    // 5.0, compared within 1e-6 because it is computed and not copied.
    input->GetBRepAccess(0)->SetCoordinate(0.5);
    EXPECT_EQ(input->EvaluateItemAtCoordinates(p, 0, tangent), 2);
    EXPECT_NEAR(p[0], 5.0, 1e-6);
    EXPECT_EQ(input->GetCPlaneIndex(plane), -1);
}

TEST_F(FeatureInput, RestoreBRepsRebuildsEveryPath) {
    auto input = MakeInput();
    auto face = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    auto whole = WholeItem(boxB);
    ASSERT_TRUE(input->AddBRepAccess(face.Get()));
    ASSERT_TRUE(input->AddBRepAccess(whole.Get()));
    // Dropping both paths means that whatever is found after RestoreBReps was built anew from the
    // references kept in the items. The test holds the items itself and can inspect them directly,
    // since the input shares them.
    face->SetPath(nullptr);
    whole->SetPath(nullptr);
    input->RestoreBReps();
    ASSERT_NE(face->GetPath(), nullptr);
    ASSERT_NE(whole->GetPath(), nullptr);
    EXPECT_EQ(face->GetPath()->GetKind(), 2);
    EXPECT_NE(whole->GetPath()->GetBody()->Get(), nullptr);
}

// What the document reader does with stored references: items rebuilt from
// the references, duplicates dropped, the highlight list rebuilt.
TEST_F(FeatureInput, ItemsRestoredFromStoredReferences) {
    struct Stored {
        const CRhinoObject* object;
        int face;  // -1: whole object
    };
    // The third entry repeats the first, so four stored references are expected to give three
    // items.
    const Stored stored[] = {{boxA, parts.face}, {boxB, -1}, {boxA, parts.face}, {line, -1}};
    auto input = MakeInput(true);
    for (const Stored& s : stored) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(Whole(s.object).Get());
        if (s.face >= 0) {
            item->SetReplacementInfo(Component(s.object, ON_COMPONENT_INDEX::brep_face, s.face).Get());
        }
        EXPECT_TRUE(item->RestoreBRep());
        // The result is ignored on purpose: the repeated entry is refused here, and the count
        // checked below covers it.
        input->AddBRepAccess(item.Get());
    }
    input->RebuildHighlightInfos();
    ASSERT_EQ(input->GetBRepAccessCount(), 3);
    EXPECT_EQ(input->GetBRepAccess(0)->GetPath()->GetKind(), 2);
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    // Items with a replacement are not in the highlight list.
    EXPECT_EQ(Serials(highlight), (std::vector<int>{static_cast<int>(boxB->RuntimeSerialNumber()),
                                                    static_cast<int>(line->RuntimeSerialNumber())}));
}

// Switching highlighting on fills the highlight list from the items; switching it off moves the
// entries to the unhighlight list, so that whoever applies the lists knows which objects to show
// again.
TEST_F(FeatureInput, HighlightingOnAndOffMovesTheList) {
    auto input = MakeInput();
    Adopt(input);
    input->SetFeatureInfos(InfoList{Whole(boxA), Whole(boxB)});
    // The third item is made as a component item and is not expected in either list, so the
    // expected lists hold the two boxes alone.
    ASSERT_TRUE(input->AddBRepAccess(ComponentItem(line, ON_COMPONENT_INDEX::invalid_type, -1).Get()));
    parent->calls.clear();

    input->SetHighlighted(true);
    EXPECT_TRUE(input->IsHighlighted());
    EXPECT_TRUE(input->IsHighlightChanged());
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    const std::vector<int> both{static_cast<int>(boxA->RuntimeSerialNumber()),
                                static_cast<int>(boxB->RuntimeSerialNumber())};
    EXPECT_EQ(Serials(highlight), both);
    EXPECT_TRUE(unhighlight.empty());
    EXPECT_FALSE(parent->calls.empty());

    // Rebuilding again does not grow the list.
    input->RebuildHighlightInfos();
    input->RebuildHighlightInfos();
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_EQ(Serials(highlight), both);

    // The same state again: nothing, unless forced.
    input->ClearHighlightChanged();
    input->SetHighlighted(true);
    EXPECT_FALSE(input->IsHighlightChanged());
    input->SetHighlighted(true, true);
    EXPECT_TRUE(input->IsHighlightChanged());

    input->SetHighlighted(false);
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_TRUE(highlight.empty());
    EXPECT_EQ(Serials(unhighlight), both);
    // Rebuilding while not highlighted does nothing.
    input->RebuildHighlightInfos();
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_TRUE(highlight.empty());
}

// External and own highlighting exclude each other. References from outside are accepted just
// while the external flag is set, and switching own highlighting on clears that flag.
TEST_F(FeatureInput, ExternalHighlightExcludesOwnHighlighting) {
    auto input = MakeInput();
    input->SetFeatureInfos(InfoList{Whole(boxA)});
    input->AddHighlightInfos(InfoList{Whole(line)});
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_TRUE(highlight.empty()) << "only an external highlight takes outside references";

    input->SetExternalHighlight(true);
    EXPECT_TRUE(input->IsExternalHighlight());
    // Null and the second line are dropped, and so is the point added again by the next call,
    // which leaves line and point in the order they first came.
    input->AddHighlightInfos(InfoList{Whole(line), nullptr, Whole(line), Whole(point)});
    input->AddHighlightInfos(InfoList{Whole(point)});
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_EQ(Serials(highlight), (std::vector<int>{static_cast<int>(line->RuntimeSerialNumber()),
                                                    static_cast<int>(point->RuntimeSerialNumber())}));
    input->SetUnhighlightInfos(InfoList{Whole(boxB)});
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_EQ(unhighlight.size(), 1u);

    // Own highlighting switches external highlighting off.
    input->SetHighlighted(true);
    EXPECT_FALSE(input->IsExternalHighlight());
    input->GetHighlightInfos(highlight, unhighlight);
    // The two outside references stay in the list when own highlighting takes over, and boxA, the
    // input's own item, is appended behind them.
    EXPECT_EQ(Serials(highlight), (std::vector<int>{static_cast<int>(line->RuntimeSerialNumber()),
                                                    static_cast<int>(point->RuntimeSerialNumber()),
                                                    static_cast<int>(boxA->RuntimeSerialNumber())}));
    // And external highlighting cannot come back while it is on.
    input->SetExternalHighlight(true);
    EXPECT_FALSE(input->IsExternalHighlight());

    input->SetHighlightInfos(InfoList{Whole(boxB)});
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_EQ(Serials(highlight), (std::vector<int>{static_cast<int>(boxB->RuntimeSerialNumber())}));
    input->RefreshHighlightInfos(false);
    input->GetHighlightInfos(highlight, unhighlight);
    // SetHighlightInfos has put in boxB, which is not an item of this input. The refresh rebuilds
    // the list from the items, so boxB goes and boxA comes back.
    EXPECT_EQ(Serials(highlight), (std::vector<int>{static_cast<int>(boxA->RuntimeSerialNumber())}));
}

// Plays through hiding, removing an item while hidden, and showing again, with
// ApplyInputVisibility acting on the lists. The input keeps the lists, and the visibility of the
// objects changes when they are applied.
TEST_F(FeatureInput, HideInputFlagHidesAndShowsTheReferencedObjects) {
    auto input = MakeInput();
    input->SetFeatureInfos(InfoList{Whole(boxA), Whole(boxB), Whole(line)});
    ASSERT_TRUE(boxA->IsVisible());

    input->SetHighlighted(true);
    ApplyInputVisibility(*input);
    EXPECT_FALSE(boxA->IsVisible());
    EXPECT_FALSE(boxB->IsVisible());
    EXPECT_FALSE(line->IsVisible());
    // The point is not an item of the input and serves as the control that unrelated objects stay
    // visible.
    EXPECT_TRUE(point->IsVisible());

    // An item goes: the update puts the objects highlighted so far into the
    // unhighlight list, which the operator shows before it hides the current
    // highlight list again; the removed object ends visible.
    ASSERT_TRUE(input->RemoveBRepAccessAt(1));
    // Has to run after the removal and before the lists are applied. It takes boxB out of the
    // highlight list and puts it in the unhighlight list, which is what makes it visible again.
    input->UpdateHighlightInfos();
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_EQ(Serials(highlight), (std::vector<int>{static_cast<int>(boxA->RuntimeSerialNumber()),
                                                    static_cast<int>(line->RuntimeSerialNumber())}));
    const std::vector<int> shown = Serials(unhighlight);
    // Searched for and not compared as a whole, because the unhighlight list also holds the
    // objects that stay highlighted.
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), static_cast<int>(boxB->RuntimeSerialNumber())) !=
                shown.end());
    ApplyInputVisibility(*input);
    EXPECT_TRUE(boxB->IsVisible());
    // The reference is made anew here, yet it sees the mark set through another one, so the mark
    // belongs to the object and not to the reference instance.
    EXPECT_FALSE(Whole(boxB)->IsHiddenBySystem());
    EXPECT_FALSE(boxA->IsVisible());
    EXPECT_TRUE(Whole(boxA)->IsHiddenBySystem());
    EXPECT_FALSE(line->IsVisible());

    // Switching the flag off shows everything again.
    input->SetHighlighted(false);
    ApplyInputVisibility(*input);
    EXPECT_TRUE(boxA->IsVisible());
    EXPECT_TRUE(line->IsVisible());
    // Both lists are empty at the end: nothing is highlighted any more, and applying the lists has
    // cleared the unhighlight list.
    input->GetHighlightInfos(highlight, unhighlight);
    EXPECT_TRUE(highlight.empty());
    EXPECT_TRUE(unhighlight.empty());
}

// One item stands for a whole object and the other for a face, so highlighting has to reach the
// object in the first case and just that component in the second.
TEST_F(FeatureInput, ItemHighlightsFollowTheItems) {
    auto input = MakeInput();
    auto whole = WholeItem(boxA);
    auto face = ComponentItem(boxB, ON_COMPONENT_INDEX::brep_face, parts.face);
    ASSERT_TRUE(input->AddBRepAccess(whole.Get()));
    ASSERT_TRUE(input->AddBRepAccess(face.Get()));
    for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
        input->GetBRepAccess(i)->SetObjectHighlight(true);
    }
    const ON_COMPONENT_INDEX ci(ON_COMPONENT_INDEX::brep_face, parts.face);
    EXPECT_EQ(boxA->IsHighlighted(), 1);
    EXPECT_TRUE(boxB->IsSubObjectHighlighted(ci));
    input->ClearItemHighlights();
    // With true, IsHighlighted also looks at the parts of an object, so a face left highlighted on
    // boxB would give a result other than 0.
    EXPECT_EQ(boxA->IsHighlighted(true), 0);
    EXPECT_EQ(boxB->IsHighlighted(true), 0);
}

// Setting a flag to the value it already has must not mark the input or call the parent. Each real
// change gives one call and sets the modified flag but not the changed flag.
TEST_F(FeatureInput, FlagSettersReportOnlyChanges) {
    auto input = MakeInput();
    Adopt(input);
    input->SetAssembleMultiple(false);
    input->SetAssignedBySystem(false);
    input->SetFilledFromResult(false);
    EXPECT_TRUE(input->SetChainSettings(0, 0.01, kOneDegree));
    EXPECT_TRUE(parent->calls.empty());
    EXPECT_FALSE(input->GetModifiedFlag());

    input->SetFilledFromResult(true);
    input->SetAssignedBySystem(true);
    EXPECT_FALSE(input->IsAssignedBySystem()) << "refused while filled from the result";
    input->SetFilledFromResult(false);
    input->SetAssignedBySystem(true);
    EXPECT_TRUE(input->IsAssignedBySystem());
    // Three of these five calls change something: filled on, filled off and assigned on. The one
    // refused while the input was filled from the result sends nothing.
    EXPECT_EQ(parent->calls.size(), 3u);
    EXPECT_TRUE(input->GetModifiedFlag());
    EXPECT_FALSE(input->IsChanged()) << "flags do not set changed";

    parent->calls.clear();
    EXPECT_TRUE(input->SetChainSettings(1, 0.01, kOneDegree));
    EXPECT_EQ(parent->calls.size(), 1u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Not-a-number, infinity, a negative tolerance and the modes 4 and -1 are all refused. The
    // settings read back below are still those of the last accepted call, and the parent has heard
    // of that one alone.
    EXPECT_FALSE(input->SetChainSettings(1, nan, kOneDegree));
    EXPECT_FALSE(input->SetChainSettings(1, 0.01, inf));
    EXPECT_FALSE(input->SetChainSettings(1, -0.01, kOneDegree));
    EXPECT_FALSE(input->SetChainSettings(4, 0.01, kOneDegree));
    EXPECT_FALSE(input->SetChainSettings(-1, 0.01, kOneDegree));
    double tolerance = 0.0;
    double angle = 0.0;
    EXPECT_EQ(input->GetChainSettings(tolerance, angle), 1);
    EXPECT_EQ(tolerance, 0.01);
    EXPECT_EQ(angle, kOneDegree);
    EXPECT_EQ(parent->calls.size(), 1u);
}

// Compares reference counts before and after, so that an item or reference released too often or
// not at all shows up as a number and not as a crash elsewhere.
TEST_F(FeatureInput, ReleasesItemsAndReferencesInAnyOrder) {
    auto item = WholeItem(boxA);
    auto info = Whole(boxB);
    const int itemCount = item->GetRefCount();
    const int infoCount = info->GetRefCount();
    {
        auto input = MakeInput(true);
        ASSERT_TRUE(input->AddBRepAccess(item.Get()));
        input->SetHighlightInfos(InfoList{info});
        // The same reference goes into both lists, so the input holds it twice and has to release
        // it twice.
        input->SetUnhighlightInfos(InfoList{info});
        HevKrRefPtr<HevKrParBase> copy;
        input->CreateClone(copy, false);
        EXPECT_GT(item->GetRefCount(), itemCount);
        // The list goes first, then the input, then the copy.
        auto list = HevKrMakeRef<ParTest::ParentSpy>();
        ASSERT_TRUE(list->AddParameter(input));
        ParTest::Recorder listener(input.Get());
        // The input outlives its parent here, so its parent pointer must be reset to null when the
        // parent dies; otherwise it would point to freed memory.
        list.Reset();
        EXPECT_EQ(input->GetParent(), nullptr);
        input.Reset();
        EXPECT_GT(item->GetRefCount(), itemCount) << "the copy still shares the item";
    }
    EXPECT_EQ(item->GetRefCount(), itemCount);
    EXPECT_EQ(info->GetRefCount(), infoCount);

    // A listener that outlives its input, and an input that outlives its list.
    auto input = MakeInput();
    ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    {
        ParTest::Recorder recorder(input.Get());
        auto list = HevKrMakeRef<ParTest::ParentSpy>();
        ASSERT_TRUE(list->AddParameter(input));
        input.Reset();  // the list still holds it
        list.Reset();   // now the input dies while the recorder listens
        // The dying input sends one HevKrInvalidateEvent to its listener. The recorder is still
        // alive at that time and is destroyed afterwards, when it must no longer reach for the
        // input.
        EXPECT_EQ(recorder.Count("HevKrInvalidateEvent"), 1);
    }
    EXPECT_EQ(item->GetRefCount(), itemCount);
}

}  // namespace
