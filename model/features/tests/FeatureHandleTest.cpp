// The feature handle on the stand-in host: serial numbers as relations,
// identity, the update and restore walks over parameter trees, result
// creation into the host document and the navigation event.
#include "model/features/HevKrFeature.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureImpl.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/LiveObjects.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/tests/FeatureInputTestSupport.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

using FeatureRef = HevKrRefPtr<HevKrFeature>;

// Counts the navigation events a feature publishes.
class NavigationCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(NavigationCounter, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        // The type test keeps the count to one event class, so an event of another class that
        // arrives here changes nothing.
        if (HevKrIsA<HevKrUpdateNavigEvent>(&event)) {
            ++count;
        }
    }
    int count = 0;
};

// Lets go of the feature it holds when the feature announces its results,
// as a navigation view closing on the refresh would.
class NavigationDropper : public HevKrEventSubscriber {
    // Counts first and releases second. In its test held is the only owning reference to the
    // sender, so the feature can be destroyed inside this call, and the sender argument must not
    // be used after the reset.
    HEVKR_DECLARE_CLASS(NavigationDropper, HevKrEventSubscriber)
    void OnEvent(HevKrEvent&, HevKrEventSender&) override {
        ++count;
        held.Reset();
    }
    // Set by the test before the update and empty after the first event, which is how the test
    // sees that the release took place during the notification.
    HevKrRefPtr<HevKrFeature> held;
    int count = 0;
};

// Each call copies the fixture's box into a new ON_Brep and gives ownership of the copy to the
// geometry reference, so bodies from separate calls share no geometry.
HevKrRefPtr<HevKrTopBody> BoxBody() {
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(FeatureInputTest::BoxBrep())));
}

// The persist mode decides whether a state-only update looks at the value: with value mode 0, a
// value in mode 2 is handed over and one in mode 1 is skipped.
HevKrRefPtr<HevKrParValue> IntValue(const char16_t* name, int persistMode, bool persistent = true) {
    auto value = HevKrMakeRef<HevKrParValue>(HevKrWString(name), HevKrParKindInt);
    value->SetPersistMode(persistMode);
    value->SetPersistent(persistent);
    return value;
}

// The two flags matter to CollectInputImpls, which takes an input only when both are set.
// ResetInputs and AttachInputs reach inputs whatever the flags say, so tests of those pass false.
HevKrRefPtr<HevKrFeatureInput> Input(const char16_t* name, bool collected = true, bool persistent = true) {
    auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(name), HevKrParKindFeatureInput, 1, false, true);
    input->SetPersistent(persistent);
    input->SetCollectedByFeature(collected);
    return input;
}

// Update mode 2 lets the update and restore walks enter the list, while mode 3 stops both at it.
// ResetInputs goes into lists of mode 3 as well.
HevKrRefPtr<HevKrParList> List(const char16_t* name, int updateMode = 2) {
    const HevKrWString text(name);
    auto list = HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength(), HevKrParKindList, 0, true);
    list->SetPersistent(true);
    list->SetUpdateMode(updateMode);
    return list;
}

// An array of int-list elements.
HevKrRefPtr<HevKrParArray> Array(const char16_t* name, int elements, int updateMode) {
    // The prototype describes one element: a list with a single stored int X. It holds no inputs,
    // so walking the elements gives the feature no references to work on.
    auto prototype = List(u"Element");
    prototype->AddParameter(IntValue(u"X", 2));
    auto array = HevKrMakeRef<HevKrParArray>(HevKrWString(name), prototype, true, updateMode);
    array->SetPersistent(true);
    for (int i = 0; i < elements; ++i) {
        array->AddElement(-1, -1, false);
    }
    return array;
}

class FeatureHandleTest : public FeatureInputTest::StandInDocument {
protected:
    void SetUp() override {
        // The base goes first because it provides doc, which the part document below wraps.
        FeatureInputTest::StandInDocument::SetUp();
        HevKrModelAccess::ReleaseInstance();
        partDocument = HevKrMakeRef<HevKrPartDocument>(HevKrMakeRef<HevKrPartDocumentImpl>(doc));
    }
    void TearDown() override { HevKrModelAccess::ReleaseInstance(); }

    // Every call makes a separate implementation, even for a repeated name. A second handle on an
    // existing feature is made from GetImpl() instead.
    FeatureRef NewFeature(const char16_t* name = u"HevKrXTest") {
        return HevKrMakeRef<HevKrFeature>(HevKrWString(name), partDocument.Get(), false);
    }

    // An idle model access for the document, installed as the instance.
    HevKrRefPtr<HevKrModelAccess> OpenModelAccess() { return HevKrMakeRef<HevKrModelAccess>(partDocument); }

    HevKrRefPtr<HevKrPartDocument> partDocument;
};

TEST_F(FeatureHandleTest, SerialsIncreaseAndDifferForHandlesOfOneFeature) {
    FeatureRef a = NewFeature();
    // Built from a's implementation, so a and b are two handles on one feature; only the serial
    // tells them apart.
    FeatureRef b = HevKrMakeRef<HevKrFeature>(a->GetImpl());
    // A handle made with no arguments still draws a serial, and it continues the same sequence
    // after b.
    FeatureRef c = HevKrMakeRef<HevKrFeature>();
    EXPECT_GT(a->GetSerialNumber(), 0);
    EXPECT_TRUE(HevKrFeature::IsSerialBefore(a->GetSerialNumber(), b->GetSerialNumber()));
    EXPECT_TRUE(HevKrFeature::IsSerialBefore(b->GetSerialNumber(), c->GetSerialNumber()));
    EXPECT_FALSE(HevKrFeature::IsSerialBefore(c->GetSerialNumber(), a->GetSerialNumber()));
    EXPECT_FALSE(HevKrFeature::IsSerialExhausted());
    // b is a second handle of a's feature: same feature, its own serial.
    EXPECT_NE(a->GetSerialNumber(), b->GetSerialNumber());
    EXPECT_TRUE(a->IsSameFeature(b.Get()));
    EXPECT_EQ(b->GetName().ToStdWString(), u"HevKrXTest");
}

// Zero sorts after every other serial: 5 is before 0, 0 is not before 5, and 0 is not before
// itself. Other values compare by size without wrapping, so INT_MAX is not before 1.
TEST_F(FeatureHandleTest, SerialOrderIsARelationWithZeroLast) {
    struct Case {
        int a;
        int b;
        bool before;
    };
    const Case cases[] = {
        {1, 2, true},        {2, 1, false},      {7, 7, false},     {5, 0, true},
        {0, 5, false},       {0, 0, false},      {INT_MAX - 1, INT_MAX, true}, {INT_MAX, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " before " << c.b);
        EXPECT_EQ(HevKrFeature::IsSerialBefore(c.a, c.b), c.before);
        // Antisymmetric: never both ways.
        EXPECT_FALSE(HevKrFeature::IsSerialBefore(c.a, c.b) && HevKrFeature::IsSerialBefore(c.b, c.a));
    }
}

TEST_F(FeatureHandleTest, IdentityFollowsTheImplementation) {
    FeatureRef a = NewFeature(u"Same");
    FeatureRef b = NewFeature(u"Same");
    // The cast picks the pointer overload; a bare nullptr could match more than one constructor.
    HevKrFeatureInfo empty(static_cast<HevKrFeatureInfoImpl*>(nullptr));
    FeatureRef none1 = HevKrMakeRef<HevKrFeature>(empty);
    FeatureRef none2 = HevKrMakeRef<HevKrFeature>(static_cast<HevKrFeatureImpl*>(nullptr));
    // A name without a part document yields a handle with no implementation, so this one falls
    // into the same group as none1 and none2.
    FeatureRef noDocument = HevKrMakeRef<HevKrFeature>(HevKrWString(u"X"), nullptr, false);
    ASSERT_EQ(none1->GetImpl(), nullptr);
    ASSERT_EQ(noDocument->GetImpl(), nullptr);

    EXPECT_FALSE(a->IsSameFeature(b.Get())) << "two implementations, even with one name";
    EXPECT_TRUE(a->IsOtherFeature(b.Get()));
    // Two handles without implementation count as the same feature, since the comparison is
    // between implementations and both are null.
    EXPECT_TRUE(none1->IsSameFeature(none2.Get()));
    EXPECT_TRUE(none1->IsSameFeature(noDocument.Get()));
    EXPECT_FALSE(a->IsSameFeature(none1.Get()));
    EXPECT_FALSE(none1->IsSameFeature(a.Get()));
    // A null handle is a different matter from a handle with a null implementation: nothing real
    // is the same as it, and the call has to accept it.
    EXPECT_FALSE(a->IsSameFeature(nullptr));
    EXPECT_TRUE(*a == *a);
    // No result reference of its own in this system: a reference without
    // implementation, and no reference object.
    HevKrRefPtr<HevKrFeatureInfo> result;
    a->GetFeatureInfo(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetImplPtr(), nullptr);
    // The result still holds the object from the call before, so finding it empty afterwards shows
    // that GetReferenceObject clears the caller's reference and does not just leave it alone.
    a->GetReferenceObject(result);
    EXPECT_FALSE(result);
    EXPECT_TRUE(*a != *b);
    // Neutral answers without implementation.
    EXPECT_TRUE(none1->IsUpToDate());
    // Without an implementation a feature is up to date and not pending, so nothing waits for it,
    // yet it is not valid and it reports itself as an interrupt feature.
    EXPECT_FALSE(none1->IsPending());
    EXPECT_FALSE(none1->IsValid());
    EXPECT_TRUE(none1->IsInterruptFeature());
    std::vector<int> values;
    EXPECT_FALSE(none1->HasAttribute(HevKrWString(u"CommandType"), values));
    EXPECT_FALSE(none1->SetAttribute(HevKrWString(u"GlobalUpdateActive"), true));
}

TEST_F(FeatureHandleTest, FeatureOfAResultReferenceHasNoPartDocumentAndWritesNothing) {
    // The handle comes from a reference to an object already in the document. It gets an
    // implementation, but one with no part document, no name and nowhere to write.
    FeatureRef feature = HevKrMakeRef<HevKrFeature>(*Whole(boxA));
    ASSERT_NE(feature->GetImpl(), nullptr);
    HevKrRefPtr<HevKrPartDocumentImpl> cell;
    EXPECT_FALSE(feature->GetImpl()->GetPartDocument(cell));
    EXPECT_FALSE(cell);
    EXPECT_EQ(feature->GetName().GetLength(), 0);
    EXPECT_FALSE(feature->IsValid());

    const size_t before = LiveObjects(*doc).size();
    HevKrRefPtr<HevKrTopBody> body = BoxBody();
    EXPECT_FALSE(feature->CreateDatum(1, body.Get()));
    // Starts as true so that the check below proves CreateResult sets the flag on refusal too; a
    // flag left untouched would fail.
    bool written = true;
    EXPECT_FALSE(feature->CreateResult(body.Get(), false, 1, &written));
    EXPECT_FALSE(written);
    EXPECT_EQ(LiveObjects(*doc).size(), before);
}

TEST_F(FeatureHandleTest, CreateResultAnswersWhetherItWroteAndTheFeatureIsValidAfterwards) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<HevKrTopBody> body = BoxBody();
    // A copy of the list taken before the write, used for its size only. The new object is read
    // from the end of the later list.
    const std::vector<const CRhinoObject*> before = LiveObjects(*doc);

    bool written = false;
    ASSERT_TRUE(feature->CreateResult(body.Get(), false, 1, &written));
    EXPECT_TRUE(written);
    EXPECT_TRUE(feature->IsValid());
    const std::vector<const CRhinoObject*> after = LiveObjects(*doc);
    ASSERT_EQ(after.size(), before.size() + 1);
    const ON_Brep* added = ON_Brep::Cast(after.back()->Geometry());
    ASSERT_NE(added, nullptr);
    // The face count is compared with a fresh fixture box, which ties the added object to the body
    // passed in and not to some other B-rep.
    EXPECT_EQ(added->FaceCount(), FeatureInputTest::BoxBrep().FaceCount());

    // Bit 0x20: the result is left to CreateResultAndInputs, nothing written.
    written = true;
    // The flag value is 33. Bit 1 alone was enough to write above, so it is the added 0x20 that
    // turns the call into a refusal.
    EXPECT_FALSE(feature->CreateResult(body.Get(), false, 0x20 | 1, &written));
    EXPECT_FALSE(written);
    // No body: nothing to write (and nothing deleted).
    EXPECT_FALSE(feature->CreateResult(nullptr, false, 1));
    // One count covers both refused calls: the object from the first call is still there and no
    // other has joined it.
    EXPECT_EQ(LiveObjects(*doc).size(), after.size());
}

TEST_F(FeatureHandleTest, CreateDatumWritesOnlyWithADatumFlag) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<HevKrTopBody> body = BoxBody();
    const size_t before = LiveObjects(*doc).size();
    EXPECT_FALSE(feature->CreateDatum(0, body.Get()));
    // A nonzero value is not enough: 4 and 8 together (12) write nothing, while 2 and 16 together
    // (18) below add exactly one object.
    EXPECT_FALSE(feature->CreateDatum(4 | 8, body.Get()));
    EXPECT_EQ(LiveObjects(*doc).size(), before);
    EXPECT_TRUE(feature->CreateDatum(2 | 16, body.Get()));
    EXPECT_EQ(LiveObjects(*doc).size(), before + 1);
}

TEST_F(FeatureHandleTest, UpdatePublishesTheNavigationEventOnlyForCollectedResults) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<NavigationCounter> counter = HevKrMakeRef<NavigationCounter>();
    feature->AddListenerEvent(counter.Get(), HevKrUpdateNavigEvent());
    HevKrRefPtr<HevKrTopBody> body = BoxBody();
    // Written outside any pass, so the result waits on the implementation until an update takes it
    // over.
    ASSERT_TRUE(feature->CreateResult(body.Get(), false, 1));
    const CRhinoObject* written = LiveObjects(*doc).back();

    // A state-only update begins no pass: what was written is taken over.
    EXPECT_TRUE(feature->Update(nullptr, true));
    HevKrFeature::InfoList results;
    feature->GetResultInfos(results);
    ASSERT_EQ(results.size(), 1u);
    // Identity of the pointer matters: the collected reference has to lead to the very object
    // CreateResult added, not to an equal copy.
    EXPECT_EQ(results[0]->GetObject(), written);
    EXPECT_EQ(counter->count, 1);

    // A full update begins a pass, which starts with nothing collected: the
    // earlier result list is emptied and nothing is announced.
    EXPECT_TRUE(feature->Update(nullptr));
    EXPECT_TRUE(feature->GetResultInfoList().empty());
    EXPECT_EQ(counter->count, 1);
    // Update ends the pass it began before it returns, so a later CreateResult or Update does not
    // find one still open.
    EXPECT_FALSE(feature->GetImpl()->IsUpdatePassRunning());

    // Results written while a pass runs are announced at its end.
    feature->GetImpl()->BeginUpdatePass();
    // Two results in one pass lead to a list of two but a single further event: the counter goes
    // from 1 to 2, not to 3.
    ASSERT_TRUE(feature->CreateDatum(1, body.Get()));
    ASSERT_TRUE(feature->CreateDatum(1, body.Get()));
    // State only on purpose. A full update would begin a new pass and drop the two results before
    // they could be announced.
    EXPECT_TRUE(feature->Update(nullptr, true));
    EXPECT_EQ(feature->GetResultInfoList().size(), 2u);
    EXPECT_EQ(counter->count, 2);
    // The counter is declared after the feature, so its local reference is released first; the
    // listener is taken off before that happens.
    feature->RemoveListener(counter.Get());
}

TEST_F(FeatureHandleTest, ListenerMayReleaseTheFeatureOnTheNavigationEvent) {
    HevKrRefPtr<NavigationDropper> dropper = HevKrMakeRef<NavigationDropper>();
    dropper->held = NewFeature();
    // A raw pointer, because an owning local would keep the feature alive through the event and
    // the case would no longer be tested.
    HevKrFeature* feature = dropper->held.Get();
    feature->AddListenerEvent(dropper.Get(), HevKrUpdateNavigEvent());
    HevKrRefPtr<HevKrTopBody> body = BoxBody();
    ASSERT_TRUE(feature->CreateDatum(1, body.Get()));
    // The last reference the test holds goes away inside this call. Update still has to finish and
    // return true, so it cannot count on its caller's reference for anything it touches after
    // publishing. The raw pointer must not be used from here on.
    EXPECT_TRUE(feature->Update(nullptr, true));
    EXPECT_EQ(dropper->count, 1);
    EXPECT_FALSE(dropper->held);
}

TEST_F(FeatureHandleTest, UpdateWalkFollowsModesAndTheModelAccessGate) {
    FeatureRef feature = NewFeature();
    auto stored = IntValue(u"Stored", 2);
    auto plain = IntValue(u"Plain", 1);
    auto frozen = List(u"Frozen", 3);
    // The stored inner value is what makes the case meaningful: were the list entered, the value
    // would be refused and the answer would be false, as it is for the walked list.
    frozen->AddParameter(IntValue(u"Inner", 2));
    auto walked = List(u"Walked", 2);
    walked->AddParameter(IntValue(u"Inner", 2));
    // Made by the constructor that takes no kind. It has to be recognised as a list all the same,
    // so its inner value is reached.
    auto untyped = HevKrMakeRef<HevKrParList>(HevKrWString(u"Untyped"));
    untyped->AddParameter(IntValue(u"Inner", 2));
    auto input = Input(u"Input");
    input->AddBRepAccess(WholeItem(boxA).Get());
    auto special = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Special"), HevKrParKindSpecialInput);

    // The implementation of this system refuses values and inputs (false)
    // and accepts everything it is not handed (true): the answers show what
    // the walk handed over.
    struct Case {
        const char* what;
        HevKrParBase* parameter;
        bool stateOnly;
        // Used by state-only walks to choose values: 0 takes those in persist mode 2, 1 takes
        // every value and 5 takes none.
        int valueMode;
        bool expected;
    };
    const Case cases[] = {
        {"empty holder", nullptr, false, 0, true},
        {"value handed over", plain.Get(), false, 0, false},
        {"state only: stored value handed over", stored.Get(), true, 0, false},
        {"state only: other value skipped", plain.Get(), true, 0, true},
        {"state only, every value", plain.Get(), true, 1, false},
        {"state only, no value", stored.Get(), true, 5, true},
        {"list with update mode 3 not walked", frozen.Get(), false, 0, true},
        {"list with update mode 2 walked", walked.Get(), false, 0, false},
        {"list made without kind walked as a list", untyped.Get(), true, 0, false},
        {"input handed over", input.Get(), false, 0, false},
        {"state only skips inputs", input.Get(), true, 0, true},
        {"kind without value", special.Get(), false, 0, true},
    };
    {
        // Without model access only state-only walks pass the gate.
        EXPECT_TRUE(feature->Update(plain.Get()));
        // Same value and still no model access, but false this time: the state-only walk handed
        // the value over, while the full update above answered true without reaching it.
        EXPECT_FALSE(feature->Update(plain.Get(), true, 1));
    }
    HevKrRefPtr<HevKrModelAccess> access = OpenModelAccess();
    // The full-update rows expect false only because an idle model access opens the gate. If this
    // premise fails, the test stops here instead of reporting misleading rows.
    ASSERT_TRUE(HevKrModelAccess::IsIdle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(feature->Update(c.parameter, c.stateOnly, c.valueMode), c.expected);
        // Checked after every row, so a walk that is refused or skipped must also leave no pass
        // open for the next one.
        EXPECT_FALSE(feature->GetImpl()->IsUpdatePassRunning());
    }
    // The walk leaves the input's items alone.
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
}

TEST_F(FeatureHandleTest, UpdateWalksArraysOnlyInUpdateModeZero) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<HevKrModelAccess> access = OpenModelAccess();
    struct Case {
        const char* what;
        int updateMode;
        int persistMode;
        bool stateOnly;
        // The walk steps through the elements by moving the active index and leaves it on the
        // last: 2 for three elements. An array that is not entered keeps the starting 0.
        int activeAfter;
    };
    const Case cases[] = {
        {"walked", 0, 0, false, 2},
        {"other update mode", 1, 0, false, 0},
        {"state only, not stored", 0, 0, true, 0},
        {"state only, stored", 0, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto array = Array(u"Corners", 3, c.updateMode);
        // In a state-only update the array is treated like a value: persist mode 2 lets the walk
        // in and 0 keeps it out, even when the update mode is 0.
        array->SetPersistMode(c.persistMode);
        array->SetActiveIndex(0);
        // The elements give no references here, so the array answers true.
        EXPECT_TRUE(feature->Update(array.Get(), c.stateOnly));
        EXPECT_EQ(array->GetActiveIndex(), c.activeAfter);
    }
}

TEST_F(FeatureHandleTest, RestoreWalkClearsInputStateAndKeepsItems) {
    FeatureRef feature = NewFeature();
    auto list = List(u"Feature");
    auto input = Input(u"Input");
    input->AddBRepAccess(WholeItem(boxA).Get());
    // The inputs carry nonzero counts (4, 2 and 3), so a zero afterwards can come only from the
    // walk, and the frozen input's 3 shows it was not reached.
    input->SetUnresolvedCount(4);
    input->SetAssignedBySystem(true);
    auto nested = List(u"Nested");
    auto nestedInput = Input(u"NestedInput");
    nestedInput->SetUnresolvedCount(2);
    nested->AddParameter(nestedInput);
    auto frozen = List(u"Frozen", 3);
    auto frozenInput = Input(u"FrozenInput");
    frozenInput->SetUnresolvedCount(3);
    frozen->AddParameter(frozenInput);
    list->AddParameter(input);
    list->AddParameter(nested);
    list->AddParameter(frozen);

    EXPECT_TRUE(feature->RestoreInputs(list.Get()));
    EXPECT_EQ(input->GetUnresolvedCount(), 0);
    EXPECT_FALSE(input->IsAssignedBySystem());
    EXPECT_EQ(input->GetBRepAccessCount(), 1) << "nothing restored, nothing lost";
    EXPECT_EQ(nestedInput->GetUnresolvedCount(), 0);
    EXPECT_EQ(frozenInput->GetUnresolvedCount(), 3) << "a list in update mode 3 is not walked";

    // Values are handed to the implementation, which restores nothing.
    EXPECT_FALSE(feature->RestoreInputs(IntValue(u"Value", 2).Get()));
    // Null, like a kind that carries no value, leaves nothing to restore and counts as success;
    // only something refused by the implementation gives false.
    EXPECT_TRUE(feature->RestoreInputs(nullptr));
    auto special = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Special"), HevKrParKindSpecialInput);
    EXPECT_TRUE(feature->RestoreInputs(special.Get()));
    auto array = Array(u"Corners", 2, 0);
    EXPECT_TRUE(feature->RestoreInputs(array.Get()));
    // Restoring walks the elements but neither adds nor removes any, in contrast to ResetInputs.
    EXPECT_EQ(array->GetCount(), 2);
}

TEST_F(FeatureHandleTest, ResetInputsEmptiesInputsAndArraysAtAnyDepth) {
    FeatureRef feature = NewFeature();
    // The lists are in mode 3, the deep one and both inputs are not persistent, and the array is
    // in mode 1. Each would stop some other walk, so the test shows that ResetInputs heeds none of
    // these settings.
    auto list = List(u"Feature", 3);
    auto top = Input(u"Top", false, false);
    top->AddBRepAccess(WholeItem(boxA).Get());
    auto deep = List(u"Deep", 3);
    deep->SetPersistent(false);
    auto deepInput = Input(u"DeepInput", false, false);
    deepInput->AddBRepAccess(WholeItem(boxB).Get());
    deepInput->AddBRepAccess(WholeItem(line).Get());
    auto deepArray = Array(u"DeepArray", 3, 1);
    deep->AddParameter(deepInput);
    deep->AddParameter(deepArray);
    auto value = IntValue(u"Value", 2);
    value->SetInt(7);
    list->AddParameter(top);
    list->AddParameter(deep);
    list->AddParameter(value);

    feature->ResetInputs(list.Get());
    EXPECT_EQ(top->GetBRepAccessCount(), 0);
    EXPECT_EQ(deepInput->GetBRepAccessCount(), 0);
    EXPECT_EQ(deepArray->GetCount(), 0);
    // Plain values are no inputs and keep their content; a reset is not a return to defaults.
    EXPECT_EQ(value->GetInt(), 7);
    feature->ResetInputs(nullptr);
}

TEST_F(FeatureHandleTest, CollectInputImplsTakesPersistentCollectedInputsInOrder) {
    auto list = List(u"Feature");
    auto first = Input(u"First");
    first->AddBRepAccess(WholeItem(boxA).Get());
    first->AddBRepAccess(ComponentItem(boxB, ON_COMPONENT_INDEX::brep_face, parts.face).Get());
    // This input and the next each miss exactly one of the two conditions, so a collection that
    // checked only one of them would let a line through.
    auto notCollected = Input(u"NotCollected", false);
    notCollected->AddBRepAccess(WholeItem(line).Get());
    auto notPersistent = Input(u"NotPersistent", true, false);
    notPersistent->AddBRepAccess(WholeItem(line).Get());
    // The sublist is added last, so its point comes after both items of the first input. The
    // result is three references: box A, the face of box B, the point.
    auto sub = List(u"Sub");
    auto second = Input(u"Second");
    second->AddBRepAccess(WholeItem(point).Get());
    sub->AddParameter(second);
    list->AddParameter(first);
    list->AddParameter(notCollected);
    list->AddParameter(notPersistent);
    list->AddParameter(sub);

    HevKrFeature::ImplList collected;
    HevKrFeature::CollectInputImpls(list.Get(), collected);
    // Expected independently: the effective reference of each item.
    std::vector<const HevKrFeatureInfoImpl*> expected;
    for (const HevKrFeatureInput* input : {first.Get(), second.Get()}) {
        for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
            // An item's replacement reference takes precedence over its original one, and the
            // collection has to follow the same choice.
            const HevKrFeatureInfo* effective =
                item->GetReplacementInfo() != nullptr ? item->GetReplacementInfo() : item->GetFeatureInfo();
            expected.push_back(effective->GetImplPtr());
        }
    }
    ASSERT_EQ(collected.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(collected[i].Get(), expected[i]) << i;
    }
    // Entry 1 is the face item of box B. Its component index must survive, or the reference would
    // widen from one face to the whole object.
    EXPECT_EQ(collected[1]->GetComponentIndex().m_index, parts.face);

    collected.clear();
    HevKrFeature::CollectInputImpls(nullptr, collected);
    HevKrFeature::CollectItemImpls(nullptr, collected);
    EXPECT_TRUE(collected.empty());
}

TEST_F(FeatureHandleTest, FillInputFromImplsReplacesItems) {
    auto input = Input(u"Input");
    input->AddBRepAccess(WholeItem(boxA).Get());
    // The null in the middle is skipped and leaves no gap: three entries give two items, with the
    // point at index 1. Box A, present before, is gone.
    HevKrFeature::ImplList objects{Whole(line)->GetImplPtr(), nullptr, Whole(point)->GetImplPtr()};
    HevKrFeature::FillInputFromImpls(input.Get(), objects);
    ASSERT_EQ(input->GetBRepAccessCount(), 2);
    EXPECT_EQ(input->GetBRepAccess(0)->GetFeatureInfo()->GetObject(), line);
    EXPECT_EQ(input->GetBRepAccess(1)->GetFeatureInfo()->GetObject(), point);

    // An empty list is not ignored; replacing the items with nothing empties the input.
    HevKrFeature::FillInputFromImpls(input.Get(), HevKrFeature::ImplList());
    EXPECT_EQ(input->GetBRepAccessCount(), 0);
}

TEST_F(FeatureHandleTest, CreateResultAndInputsWritesIntoTheFirstInputObject) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<HevKrTopBody> body = BoxBody();
    auto input = Input(u"Result");
    input->AddBRepAccess(WholeItem(line).Get());
    input->AddBRepAccess(WholeItem(point).Get());
    const size_t before = LiveObjects(*doc).size();

    // The flags are the ones CreateResult declines, 0x20 with 1. This call completes that route:
    // it writes the body and also redirects the input to what was written.
    ASSERT_TRUE(feature->CreateResultAndInputs(body.Get(), false, 0x20 | 1, false, input.Get()));
    // The line was replaced by the body: as many live objects as before, the
    // line gone, and the input's first item denotes the new B-rep.
    const std::vector<const CRhinoObject*> after = LiveObjects(*doc);
    EXPECT_EQ(after.size(), before);
    EXPECT_TRUE(line->IsDeleted());
    ASSERT_EQ(input->GetBRepAccessCount(), 2);
    const CRhinoObject* written = input->GetBRepAccess(0)->GetFeatureInfo()->GetObject();
    ASSERT_NE(written, nullptr);
    EXPECT_FALSE(written->IsDeleted());
    EXPECT_NE(ON_Brep::Cast(written->Geometry()), nullptr);
    // Only the first item gives its object up for the result; the point behind it stays in the
    // document and in the input.
    EXPECT_EQ(input->GetBRepAccess(1)->GetFeatureInfo()->GetObject(), point);

    // Without inputs nothing is written.
    EXPECT_FALSE(feature->CreateResultAndInputs(body.Get(), false, 0x20 | 1, true, input.Get()));
    // The only change from the successful call is the fourth argument, now true, and the document
    // keeps its object count.
    EXPECT_EQ(LiveObjects(*doc).size(), before);
}

TEST_F(FeatureHandleTest, CreateResultAndInputsWithEmptyOrDeletedInputsAddsANewObject) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<HevKrTopBody> body = BoxBody();
    struct Case {
        const char* what;
        bool deleted;
    };
    for (const Case& c : {Case{"empty input", false}, Case{"input object deleted", true}}) {
        SCOPED_TRACE(c.what);
        auto input = Input(u"Result");
        if (c.deleted) {
            CRhinoObject* doomed = doc->AddPointObject(ON_3dPoint(5, 5, 5));
            // The item is made while the point is alive and the point is deleted afterwards, so
            // the input holds a reference to a dead object, which cannot be replaced in place.
            input->AddBRepAccess(WholeItem(doomed).Get());
            ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(doomed)));
        }
        // Counted after the deletion, so the expected increase of one is the new body alone in
        // both cases.
        const size_t before = LiveObjects(*doc).size();
        ASSERT_TRUE(feature->CreateResultAndInputs(body.Get(), false, 0x20 | 1, false, input.Get()));
        EXPECT_EQ(LiveObjects(*doc).size(), before + 1);
        // Both cases end with one item: the empty input gains it, and the stale one is redirected,
        // not joined by a second.
        ASSERT_EQ(input->GetBRepAccessCount(), 1);
        const CRhinoObject* written = input->GetBRepAccess(0)->GetFeatureInfo()->GetObject();
        ASSERT_NE(written, nullptr);
        EXPECT_FALSE(written->IsDeleted());
        EXPECT_EQ(written, LiveObjects(*doc).back());
    }
    // No input at all: the object is written, nothing else happens.
    EXPECT_TRUE(feature->CreateResultAndInputs(body.Get(), false, 0x20 | 1, false, nullptr));
}

TEST_F(FeatureHandleTest, ConfigurationKeyIsMarkedOnlyWhereTheListHasIt) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<HevKrParList> withKey;
    HevKrParFactory::Instance().CreateList(withKey, u"HevKrXTest", 1, u"HevKrXTest", u"HevKrFeature");
    ASSERT_TRUE(withKey);
    // The factory's list starts with the key at 0, so the 1 below is the work of
    // SetFeatureConfigKey and not a default.
    ASSERT_EQ(withKey->GetInt(HevKrWString(u"FeatureConfigKey")), 0);
    feature->SetFeatureConfigKey(withKey.Get());
    EXPECT_EQ(withKey->GetInt(HevKrWString(u"FeatureConfigKey")), 1);

    auto without = List(u"Bare");
    without->AddParameter(IntValue(u"Other", 2));
    feature->SetFeatureConfigKey(without.Get());
    HevKrRefPtr<HevKrParBase> found;
    without->FindChild(HevKrWString(u"FeatureConfigKey"), found);
    EXPECT_FALSE(found);
    // Still one child: a list without the key does not receive one, and the unrelated value is not
    // written in its place.
    EXPECT_EQ(without->GetChildCount(), 1);
    EXPECT_EQ(without->GetInt(HevKrWString(u"Other")), 0);
    feature->SetFeatureConfigKey(nullptr);
}

TEST_F(FeatureHandleTest, PrepareJournalGivesAFreshJournalEachTime) {
    FeatureRef feature = NewFeature();
    HevKrRefPtr<HevKrJournal> journal;
    // The answer is false although a journal is delivered, so callers must look at the reference
    // and not at the return value to know whether they have one.
    EXPECT_FALSE(feature->PrepareJournal(nullptr, journal, false));
    ASSERT_TRUE(journal);
    // Keeps the first journal alive. Were it released, the second could be allocated at the same
    // address and the pointer comparison below would prove nothing.
    HevKrRefPtr<HevKrJournal> first = journal;
    EXPECT_FALSE(feature->PrepareBuild(nullptr, journal, false));
    ASSERT_TRUE(journal);
    EXPECT_NE(journal.Get(), first.Get());
}

TEST_F(FeatureHandleTest, AttachInputsMarksInputsAtAnyDepth) {
    FeatureRef feature = NewFeature();
    auto list = List(u"Feature");
    auto top = Input(u"Top", false);
    auto sub = List(u"Sub");
    // Both inputs start out not collected, and this one is not persistent either; attaching sets
    // the mark on it regardless.
    auto deep = Input(u"Deep", false, false);
    sub->AddParameter(deep);
    list->AddParameter(top);
    list->AddParameter(sub);
    feature->AttachInputs(list.Get(), false);
    EXPECT_TRUE(top->IsCollectedByFeature());
    EXPECT_TRUE(deep->IsCollectedByFeature());
}

TEST_F(FeatureHandleTest, RestoreOnFeatureLeavesItemsWithoutCounterpartUnchanged) {
    FeatureRef feature = NewFeature();
    auto list = List(u"Feature");
    auto input = Input(u"Input");
    HevKrRefPtr<HevKrBRepAccess> item = ComponentItem(boxA, ON_COMPONENT_INDEX::brep_face, parts.face);
    input->AddBRepAccess(item.Get());
    auto array = Array(u"Corners", 2, 0);
    list->AddParameter(input);
    list->AddParameter(array);
    // Kept as a raw pointer to compare identity, so putting an equal but new replacement in its
    // place would also count as a change.
    const HevKrFeatureInfo* replacement = item->GetReplacementInfo();
    // Forcing makes no difference when there is no counterpart to restore from: the face reference
    // keeps its object and its component index in both rounds.
    for (bool force : {false, true}) {
        feature->RestoreInputsOnFeature(list.Get(), force);
        EXPECT_EQ(item->GetReplacementInfo(), replacement);
        EXPECT_EQ(item->GetReplacementInfo()->GetComponentIndex(), parts.face);
    }
    feature->RestoreInputsOnFeature(nullptr, true);
}

}  // namespace
