// Display lists and their operator: the "ZorDisplayList" template, the typed
// accessors, membership by host object, capturing the document's state, the
// camera parameters, ids, and following document changes.
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrDisplayListOperator.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/document/tests/StoredParameterOrder.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace {

using Ref = HevKrRefPtr<HevKrFeatureInfo>;

Ref Whole(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }

// Fetches one stored parameter value by name, bypassing the typed accessors of the list. The
// result starts as null and the callers dereference it at once, so the name has to be one of the
// template's parameters.
HevKrRefPtr<HevKrParValue> Value(const HevKrDisplayList& list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    list.GetOperator()->GetParameterList()->FindChildValue(HevKrWString(name), value);
    return value;
}

// The runtime serial numbers of the list's items, read through the input
// itself.
std::multiset<unsigned int> ItemSerials(const HevKrDisplayList& list) {
    // A multiset keeps duplicates, so an object listed twice shows up as two equal serial numbers
    // and a comparison with the expected items fails. A set would hide it.
    HevKrRefPtr<HevKrParBase> child;
    list.GetOperator()->GetParameterList()->FindChild(HevKrWString(u"VisibleObjects"), child);
    std::multiset<unsigned int> out;
    auto* input = dynamic_cast<HevKrFeatureInput*>(child.Get());
    // A missing input, or one of another type, gives the same empty result as a list without
    // items.
    if (input == nullptr) {
        return out;
    }
    for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
        const HevKrFeatureInfo* info = input->GetBRepAccess(i)->GetFeatureInfo();
        // An item without a host object counts as 0 instead of being skipped, so the size of the
        // result is still the number of items.
        out.insert(info != nullptr && info->GetObject() != nullptr ? info->GetObject()->RuntimeSerialNumber() : 0u);
    }
    return out;
}

// Gives the tests one camera with known values. The three numbers of the location and the six of
// the frustum all differ, so two swapped positions would show in a comparison.
HevKrViewCamera SampleCamera() {
    HevKrViewCamera camera;
    camera.centralProjection = true;
    camera.lensLength = 50.0;
    // The lengths matter: GetCamera accepts three numbers for location and six for the frustum,
    // and the tests below shorten them on purpose.
    const double l[3] = {1, 2, 3}, d[3] = {0, 0, -1}, u[3] = {0, 1, 0}, f[6] = {-2, 2, -1, 1, 0.5, 900};
    std::copy(l, l + 3, camera.location);
    std::copy(d, d + 3, camera.direction);
    std::copy(u, u + 3, camera.up);
    std::copy(f, f + 6, camera.frustum);
    return camera;
}

// The id counter is static and therefore shared by all lists of the process. It is reset before
// and after each test, so that a test can expect its first list to get id 1 whatever ran earlier.
class DisplayListTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrDisplayList::ResetIdCounter();
    }
    void TearDown() override { HevKrDisplayList::ResetIdCounter(); }

    // Changes a copy of the layer and writes it back through ModifyLayer, because the edited copy
    // alone has no effect on the table. A failed ASSERT in here leaves only this helper, and the
    // calling test goes on.
    void HideLayer(int index) {
        ON_Layer layer(Doc()->LayerTable()[index]);
        layer.SetVisible(false);
        layer.SetPersistentVisibility(false);
        ASSERT_TRUE(Doc()->LayerTable().ModifyLayer(layer, index, true));
    }
    // Returns the index the table gave the new layer, which is what HideLayer and IsLayerVisible
    // take.
    int AddLayer() {
        ON_Layer layer;
        return Doc()->LayerTable().AddLayer(layer);
    }
};

TEST_F(DisplayListTest, TemplateHoldsTheStoredParametersInOrderWithTheirDefaults) {
    HevKrDisplayList list;
    HevKrRefPtr<HevKrDisplayListOperator> op = list.GetOperator();
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<HevKrBuildOperator>(op.Get()));
    EXPECT_TRUE(op->GetFeatureType() == HevKrWString(u"ZorDisplayList"));
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->Execute(3), 0);
    EXPECT_TRUE(op->HasRequiredInputs());
    EXPECT_TRUE(HevKrParFactory::Instance().HasTemplate(HevKrWString(u"ZorDisplayList")));

    // Names with kinds, in this order; every one is stored with the document.
    const HevKrParList* parameters = op->GetParameterList();
    // A null list would be dereferenced in the next statement, so the test has to stop here and
    // not merely record a failure.
    ASSERT_NE(parameters, nullptr);
    // A fatal failure inside a helper returns only from that helper. The macro around the call
    // passes it on and ends this test too.
    ASSERT_NO_FATAL_FAILURE(ExpectStoredParametersInOrder(
        *parameters, {{u"VisibleObjects", 25},       {u"ActiveLayer", 1},          {u"VisibleLayers", 19},
                      {u"ListName", 4},              {u"Visible", 0},              {u"Active", 0},
                      {u"ViewCentralProjection", 0}, {u"ViewCameraLensLength", 3}, {u"ViewCameraLocation", 20},
                      {u"ViewCameraDirection", 20},  {u"ViewCameraUp", 20},        {u"ViewFrustum", 20}}));

    // Defaults of a fresh list.
    EXPECT_TRUE(list.IsVisible());
    EXPECT_FALSE(list.IsActive());
    EXPECT_EQ(list.GetActiveLayer(), 0);
    EXPECT_EQ(list.GetListName().GetLength(), 0);
    EXPECT_TRUE(ItemSerials(list).empty());
    EXPECT_TRUE(list.GetOperator()->GetVisibleLayers().empty());
    HevKrViewCamera camera;
    // No camera has been stored yet, so GetCamera answers false and the caller learns that there
    // is nothing to apply.
    EXPECT_FALSE(list.GetCamera(camera));
}

// All setters are used on the first list, then two others are read. The second was made before the
// changes and would reveal shared parameters; the third is made after them and would reveal a
// template that was changed along the way.
TEST_F(DisplayListTest, EveryListHasItsOwnCopyOfTheTemplate) {
    HevKrDisplayList first;
    HevKrDisplayList second;
    first.SetListName(HevKrWString(u"Front"));
    first.SetVisible(false);
    first.SetActive(true);
    first.SetCamera(SampleCamera());
    // The layers are written straight into the parameter. IsLayerVisible looks them up there: with
    // {3, 4} stored it answers true for 4 and false for 5 on the first list, and false for 3 on
    // the second.
    Value(first, u"VisibleLayers")->SetInts(std::vector<std::int32_t>{3, 4});
    first.AddVisibleObject(*Whole(AddPoint(0, 0, 0)), true);

    EXPECT_EQ(second.GetListName().GetLength(), 0);
    EXPECT_TRUE(second.IsVisible());
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(second.IsLayerVisible(3));
    EXPECT_TRUE(ItemSerials(second).empty());
    HevKrViewCamera camera;
    EXPECT_FALSE(second.GetCamera(camera));
    // A third list made after the changes still starts from the defaults.
    HevKrDisplayList third;
    EXPECT_TRUE(third.IsVisible());
    EXPECT_FALSE(third.GetCamera(camera));
    EXPECT_TRUE(first.IsLayerVisible(4));
    EXPECT_FALSE(first.IsLayerVisible(5));
}

// GetCamera fills its argument step by step and checks the length of each vector as it gets there.
// The test first reads back a whole camera, then shortens one vector at a time and looks at how
// far the filling went. After a false answer the camera may be partly overwritten.
TEST_F(DisplayListTest, CameraIsStoredAndReadBackAndVectorLengthsAreChecked) {
    HevKrDisplayList list;
    const HevKrViewCamera stored = SampleCamera();
    EXPECT_TRUE(list.SetCamera(stored));
    HevKrViewCamera read;
    ASSERT_TRUE(list.GetCamera(read));
    EXPECT_TRUE(read.centralProjection);
    EXPECT_EQ(read.lensLength, 50.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.location[i], stored.location[i]);
        EXPECT_EQ(read.direction[i], stored.direction[i]);
        EXPECT_EQ(read.up[i], stored.up[i]);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(read.frustum[i], stored.frustum[i]);
    }
    // The values as the stream sees them.
    EXPECT_EQ(Value(list, u"ViewFrustum")->GetDoubles().size(), 6u);
    EXPECT_TRUE(Value(list, u"ViewCentralProjection")->GetBool());

    // A frustum of five numbers: false after location, direction and up were
    // filled; the frustum is left as it was.
    Value(list, u"ViewFrustum")->SetDoubles(std::vector<double>{1, 2, 3, 4, 5});
    HevKrViewCamera partial;
    // The 77 is a marker: it is still there after the call only if the frustum was not written at
    // all.
    partial.frustum[0] = 77.0;
    EXPECT_FALSE(list.GetCamera(partial));
    // These are the sample camera's numbers, location {1, 2, 3} and up {0, 1, 0}, so both vectors
    // were copied before the short frustum was met.
    EXPECT_EQ(partial.location[2], 3.0);
    EXPECT_EQ(partial.up[1], 1.0);
    EXPECT_EQ(partial.frustum[0], 77.0);

    // A location of two numbers stops at once: direction stays untouched.
    Value(list, u"ViewCameraLocation")->SetDoubles(std::vector<double>{1, 2});
    HevKrViewCamera early;
    early.direction[0] = 9.0;
    EXPECT_FALSE(list.GetCamera(early));
    EXPECT_EQ(early.direction[0], 9.0);
    // The projection flag is already filled in when the location fails, so it is read before the
    // vectors.
    EXPECT_TRUE(early.centralProjection);
}

// References are made anew for each call here, so contains, add and remove have to compare the
// objects behind them and not the references themselves.
TEST_F(DisplayListTest, MembershipIsByHostObject) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* b = AddPoint(1, 0, 0);
    HevKrDisplayList list;

    list.AddVisibleObject(*Whole(a), true);
    list.AddVisibleObject(*Whole(a), true);  // a second reference, same object
    EXPECT_EQ(ItemSerials(list), std::multiset<unsigned int>({a->RuntimeSerialNumber()}));
    EXPECT_TRUE(list.ContainsObject(*Whole(a)));
    EXPECT_FALSE(list.ContainsObject(*Whole(b)));

    // Removing an object that is not contained answers false and changes nothing.
    EXPECT_FALSE(list.RemoveVisibleObject(*Whole(b)));
    EXPECT_EQ(ItemSerials(list).size(), 1u);

    // The object is not contained yet, so with false it is simply added and the list holds two
    // items.
    list.AddVisibleObject(*Whole(b), false);
    EXPECT_EQ(ItemSerials(list), std::multiset<unsigned int>({a->RuntimeSerialNumber(), b->RuntimeSerialNumber()}));
    EXPECT_TRUE(list.RemoveVisibleObject(*Whole(a)));
    EXPECT_EQ(ItemSerials(list), std::multiset<unsigned int>({b->RuntimeSerialNumber()}));
    // The first removal took out the only item for this object, which also shows that adding it
    // twice had left a single one.
    EXPECT_FALSE(list.RemoveVisibleObject(*Whole(a)));
}

// A reference without an object reports the serial number -1, and two such references are taken as
// equal. The test builds a list item of that sort by hand, since AddVisibleObject is used
// elsewhere only with objects that exist.
TEST_F(DisplayListTest, UnresolvedReferencesCountAsTheSameObject) {
    HevKrDisplayList list;
    HevKrFeatureInfo unresolved;
    ASSERT_EQ(unresolved.GetRuntimeSerialNumber(), -1);
    // The list is still empty, so there is no item that an unresolved reference could equal.
    EXPECT_FALSE(list.ContainsObject(unresolved));
    // An item whose reference has no object, as a list read from a file
    // whose object is gone holds it.
    HevKrRefPtr<HevKrParBase> child;
    list.GetOperator()->GetParameterList()->FindChild(HevKrWString(u"VisibleObjects"), child);
    auto* input = dynamic_cast<HevKrFeatureInput*>(child.Get());
    ASSERT_NE(input, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    auto reference = HevKrMakeRef<HevKrFeatureInfo>();
    item->SetFeatureInfo(reference.Get());
    // The item goes in through the input itself, the same one that ItemSerials reads.
    ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    HevKrFeatureInfo other;
    // This is a different reference from the stored one, yet it is found, because neither has an
    // object.
    EXPECT_TRUE(list.ContainsObject(other));
    // A real object does not match the item without one.
    EXPECT_FALSE(list.ContainsObject(*Whole(AddPoint(0, 0, 0))));
}

// The first capture is compared with a walk over the layer table and with the objects known to be
// visible. The second capture follows after one object and the current layer were hidden, and
// shows that the earlier content is dropped and not added to.
TEST_F(DisplayListTest, CaptureStoresVisibleLayersCurrentLayerAndVisibleObjects) {
    const int shown = AddLayer();
    const int hidden = AddLayer();
    ASSERT_GT(hidden, shown);
    HideLayer(hidden);
    ON_3dmObjectAttributes invisible = Attributes(false);
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* b = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0));
    // This point is there to be left out: it is in the document but hidden, so its serial number
    // must not appear among the items.
    AddPoint(2, 0, 0, &invisible);

    HevKrDisplayList list;
    list.CaptureDocumentState();

    // Independent expectation: the table's visible layers in table order.
    std::vector<int> layers;
    const CRhinoLayerTable& table = Doc()->LayerTable();
    for (int i = 0; i < table.LayerCount(); ++i) {
        if (table[i].IsVisible()) {
            layers.push_back(i);
        }
    }
    EXPECT_EQ(list.GetOperator()->GetVisibleLayers(), layers);
    EXPECT_TRUE(list.IsLayerVisible(shown));
    EXPECT_FALSE(list.IsLayerVisible(hidden));
    EXPECT_EQ(list.GetActiveLayer(), table.CurrentLayerIndex());
    EXPECT_EQ(ItemSerials(list), std::multiset<unsigned int>({a->RuntimeSerialNumber(), b->RuntimeSerialNumber()}));

    // Capturing again replaces what was held.
    const HevKrRefPtr<HevKrFeatureInfo> bRef = Whole(b);
    // Hides the line through its reference, so that the second capture finds only the point still
    // visible.
    bRef->SetVisible(false);
    // The layer is made current while it is still visible and is hidden afterwards, which gives a
    // document whose current layer is a hidden one.
    ASSERT_TRUE(Doc()->LayerTable().SetCurrentLayerIndex(shown));
    HideLayer(shown);  // the current layer hidden
    list.CaptureDocumentState();
    // A hidden current layer is stored as -1 and not by its index, unlike the visible one captured
    // before.
    EXPECT_EQ(list.GetActiveLayer(), -1);
    EXPECT_FALSE(list.IsLayerVisible(shown));
    EXPECT_EQ(ItemSerials(list), std::multiset<unsigned int>({a->RuntimeSerialNumber()}));
}

// One object is already in the list, one is missing and one is hidden. Only the missing visible
// one may be added, and the contained one must not get a second item.
TEST_F(DisplayListTest, AddAllVisibleObjectsAddsTheMissingVisibleOnes) {
    ON_3dmObjectAttributes invisible = Attributes(false);
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* b = AddPoint(1, 0, 0);
    AddPoint(2, 0, 0, &invisible);
    HevKrDisplayList list;
    list.AddVisibleObject(*Whole(a), true);
    list.AddAllVisibleObjects();
    EXPECT_EQ(ItemSerials(list), std::multiset<unsigned int>({a->RuntimeSerialNumber(), b->RuntimeSerialNumber()}));
}

// New lists take the next number after the counter, and a restored id can only raise that counter.
// With the ids 1 and 2 given out, restoring 7 means the third list gets a number above 7, and
// restoring 1 afterwards changes nothing for the fourth.
TEST_F(DisplayListTest, IdsCountUpAndRestoredIdsRaiseTheCounter) {
    HevKrDisplayList first;
    HevKrDisplayList second;
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), 2);
    EXPECT_TRUE(first.DiffersById(second));
    EXPECT_FALSE(first.EqualsById(second));

    // A restored id above the counter: later lists get larger ids.
    EXPECT_TRUE(second.SetId(7));
    HevKrDisplayList third;
    EXPECT_GT(third.GetId(), 7);
    // An id below the counter leaves it alone.
    EXPECT_TRUE(first.SetId(1));
    HevKrDisplayList fourth;
    EXPECT_EQ(fourth.GetId(), third.GetId() + 1);
    // An id already in use is accepted. Uniqueness holds only for ids the counter hands out, so
    // two lists can be equal by id after a restore.
    EXPECT_TRUE(fourth.SetId(7));
    EXPECT_TRUE(fourth.EqualsById(second));

    HevKrDisplayList::ResetIdCounter();
    HevKrDisplayList afterReset;
    EXPECT_EQ(afterReset.GetId(), 1);
}

TEST_F(DisplayListTest, InvalidOrExhaustedIdsNeverWrapTheCounter) {
    HevKrDisplayList list;
    // The counter equals this id, as the list is the only one made since the reset, and the loop
    // below compares both with it.
    const int id = list.GetId();
    // Ids below 1 are refused: the list and the counter keep theirs.
    for (int bad : {0, -1, INT_MIN}) {
        EXPECT_FALSE(list.SetId(bad));
        EXPECT_EQ(list.GetId(), id);
        EXPECT_EQ(HevKrDisplayList::GetIdCounter(), id);
    }
    // The largest id: no later list takes a wrapped (negative or reused) id;
    // it stays unassigned, and EnsureId cannot assign one either.
    EXPECT_TRUE(list.SetId(INT_MAX));
    HevKrDisplayList after;
    // The id 0 means unassigned. Counting on from INT_MAX would overflow a signed int, so the
    // counter stays where it is and the new list goes without an id.
    EXPECT_EQ(after.GetId(), 0);
    after.EnsureId();
    EXPECT_EQ(after.GetId(), 0);
    EXPECT_EQ(HevKrDisplayList::GetIdCounter(), INT_MAX);
    // After a reset EnsureId assigns again.
    HevKrDisplayList::ResetIdCounter();
    after.EnsureId();
    EXPECT_EQ(after.GetId(), 1);
    after.EnsureId();  // only when unassigned
    EXPECT_EQ(after.GetId(), 1);
}

// Resetting gives the list a new operator and leaves the old one as it was, so whoever still holds
// the old one keeps reading the old values.
TEST_F(DisplayListTest, ResetOperatorGivesFreshDefaults) {
    HevKrDisplayList list;
    list.SetListName(HevKrWString(u"Kept?"));
    list.SetVisible(false);
    // Holding this reference keeps the old operator alive. The comparison of the two addresses
    // depends on that, since a freed operator's address could be used again for the new one.
    HevKrRefPtr<HevKrDisplayListOperator> before = list.GetOperator();
    list.ResetOperator();
    EXPECT_NE(list.GetOperator().Get(), before.Get());
    EXPECT_EQ(list.GetListName().GetLength(), 0);
    EXPECT_TRUE(list.IsVisible());
    // The old operator's state is untouched.
    EXPECT_TRUE(before->GetListName() == HevKrWString(u"Kept?"));
}

TEST_F(DisplayListTest, ListsFollowReplacementsAndOnlyActiveListsTakeAddedObjects) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* c = AddPoint(5, 0, 0);
    const unsigned int oldSerial = a->RuntimeSerialNumber();
    // Taken before the replacement, so that it refers to the old object. It serves both as the
    // item put into the lists and as the old side of the record.
    Ref oldRef = Whole(a);
    CRhinoObject* replaced = Doc()->ReplaceObject(CRhinoObjRef(a), ON_3dPoint(0, 1, 0));
    ASSERT_NE(replaced, nullptr);
    // Membership goes by serial number, so the rest of the test says something only if the
    // replacement has a new one.
    ASSERT_NE(replaced->RuntimeSerialNumber(), oldSerial);

    HevKrDisplayList inactive;
    HevKrDisplayList active;
    // A list starts inactive, so this call is the only difference between the two lists.
    active.SetActive(true);
    for (HevKrDisplayList* list : {&inactive, &active}) {
        list->AddVisibleObject(*oldRef, true);
    }
    const HevKrModificationList records = {
        HevKrModificationInfo(HevKrModReplaced, oldRef, Whole(replaced)),
        HevKrModificationInfo(HevKrModAdded, Ref(), Whole(c)),
        HevKrModificationInfo(HevKrModAdded, Ref(), Whole(c)),  // told twice: one item
    };
    // Both lists get the same records. The inactive one swaps the replaced object and ignores the
    // additions; the active one does both.
    inactive.ApplyModifications(records);
    active.ApplyModifications(records);

    EXPECT_TRUE(inactive.ContainsObject(*Whole(replaced)));
    EXPECT_FALSE(inactive.ContainsObject(*oldRef));
    EXPECT_FALSE(inactive.ContainsObject(*Whole(c)));
    EXPECT_TRUE(active.ContainsObject(*Whole(replaced)));
    // Exactly two items: the old object is gone, its replacement took over, and the addition told
    // twice is listed once.
    EXPECT_EQ(ItemSerials(active),
              std::multiset<unsigned int>({replaced->RuntimeSerialNumber(), c->RuntimeSerialNumber()}));
}

}  // namespace
