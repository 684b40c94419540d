// The display-list manager: new lists with unique names and one active list,
// showing one list, applying the visible lists to objects and layers, moving
// objects between lists, following document changes told by the document
// event watcher and the feature manager, and the reset on document close.
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrView.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrDisplayListManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Ref = HevKrRefPtr<HevKrFeatureInfo>;
using Refs = std::vector<Ref>;

// The manager takes feature-info references, not host pointers, so the tests wrap a host object
// here before passing it on.
Ref Whole(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }
std::string Narrow(const HevKrWString& text) { return HevKrString(text).ToStdString(); }

// A change-objects event that carries another event code.
struct OtherCodeEvent : HevKrChangeObjectsEvent {
    // The base type stays a change-objects event, so it can be handed to OnChangeObjects; only the
    // code in m_code differs. That lets a test show that the handler goes by the code and not by
    // the type.
    OtherCodeEvent() { m_code = HevKrDocEvCloseDocument; }
};

// Runs each test against the one manager instance of the process. Lists would otherwise survive
// from test to test, so the manager is emptied both before and after. Tests build lists with
// ListOf when they need exact contents and with NewList when they need the document's state.
class DisplayListManagerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The watcher runs and the manager is subscribed before a test body adds its first object,
        // so later host changes can reach the lists.
        HevKrDocumentEventWatcher::Instance().Start();
        Manager().SubscribeToDocumentEvents();
        // Lists left in the shared instance are dropped and ids start at 1 again. Tests that
        // compare ids with literal numbers depend on this.
        Close();
    }
    void TearDown() override {
        Close();
        HevKrDocumentEventWatcher::Instance().Stop();
    }
    void Close() {
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
    }
    static HevKrDisplayListManager& Manager() { return HevKrDisplayListManager::GetInstance(); }

    // A list holding exactly the given objects and the default layer 0,
    // visible and inactive.
    int ListOf(const std::vector<CRhinoObject*>& objects, bool visible = true) {
        // Unlike NewList, this takes nothing over from the document, so the objects added below
        // are the whole membership. The list is already known to the manager, which is why
        // SetLayers can find it by id.
        HevKrRefPtr<HevKrDisplayList> list = Manager().CreateEmptyList();
        for (CRhinoObject* object : objects) {
            list->AddVisibleObject(*Whole(object), true);
        }
        list->SetVisible(visible);
        SetLayers(list->GetId(), {0});
        return list->GetId();
    }
    // Replaces the layers of a list by writing its "VisibleLayers" parameter; an empty vector
    // leaves the list with no layer. The id must belong to an existing list, because the result of
    // FindList is used unchecked.
    static void SetLayers(int id, const std::vector<std::int32_t>& layers) {
        HevKrRefPtr<HevKrParValue> value;
        Manager().FindList(id)->GetOperator()->GetParameterList()->FindChildValue(HevKrWString(u"VisibleLayers"),
                                                                                  value);
        // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(value);
        value->SetInts(layers);
    }
    // Whether the host shows the object (read from the host object itself).
    static bool Shown(const CRhinoObject* object) { return object->Attributes().IsVisible(); }
    bool LayerShown(int index) const { return Doc()->LayerTable()[index].IsVisible(); }
    int AddLayer() {
        ON_Layer layer;
        return Doc()->LayerTable().AddLayer(layer);
    }
    void SetLayerShown(int index, bool visible) {
        // Works on a copy and hands it back through ModifyLayer, since the layer table entry is
        // only read here. Both visibility flags get the same value so that they cannot disagree.
        ON_Layer layer(Doc()->LayerTable()[index]);
        layer.SetVisible(visible);
        layer.SetPersistentVisibility(visible);
        ASSERT_TRUE(Doc()->LayerTable().ModifyLayer(layer, index, true));
    }

    HevKrEventSender m_sender;
};

TEST_F(DisplayListManagerTest, NewListsGetUniqueNamesAndTheLastIsTheOnlyActiveOne) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    const int first = Manager().NewList(HevKrWString(u"List"));
    // The first id after the reset in SetUp is 1, and the number in the name starts at 1 too.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Narrow(Manager().FindList(first)->GetListName()), "List.1");
    EXPECT_TRUE(Manager().IsListActive(first));
    // The list holds the document's state.
    EXPECT_TRUE(Manager().ListContainsObject(first, *Whole(a)));
    // A new list takes over the current layer as well as the objects.
    EXPECT_TRUE(Manager().FindList(first)->IsLayerVisible(Doc()->LayerTable().CurrentLayerIndex()));

    const int second = Manager().NewList(HevKrWString(u"List"));
    EXPECT_EQ(second, 2);
    EXPECT_EQ(Narrow(Manager().FindList(second)->GetListName()), "List.2");
    EXPECT_FALSE(Manager().IsListActive(first));
    EXPECT_TRUE(Manager().IsListActive(second));
    EXPECT_TRUE(Manager().FindList(first)->IsVisible());
    EXPECT_TRUE(Manager().FindList(second)->IsVisible());
    // The active index is a zero-based position, not an id: the list with id 2 is at index 1.
    EXPECT_EQ(Manager().GetActiveIndex(), 1);

    // Numbering goes by base name. Two lists exist, but none is called "Other", so the suffix is 1
    // and not 3.
    EXPECT_EQ(Narrow(Manager().MakeUniqueName(HevKrWString(u"Other"))), "Other.1");
    std::vector<HevKrDisplayListInfo> infos;
    Manager().GetListInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(Narrow(infos[0].name), "List.1");
    EXPECT_TRUE(infos[0].visible);
    EXPECT_FALSE(infos[0].active);
    EXPECT_TRUE(infos[1].active);
    // Nothing was applied: the object is still shown.
    EXPECT_TRUE(Shown(a));
}

TEST_F(DisplayListManagerTest, ShowOnlyListShowsExactlyItsObjects) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* b = AddPoint(1, 0, 0);
    CRhinoObject* loose = AddPoint(2, 0, 0);
    const int listA = ListOf({a});
    const int listB = ListOf({b});

    // Only b is in the list. Object a goes because its list is switched off, and loose goes
    // because it is in no list at all.
    EXPECT_TRUE(Manager().ShowOnlyList(listB));
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(loose));
    // The other list loses its visible flag too, so a later apply does not bring a back.
    EXPECT_FALSE(Manager().FindList(listA)->IsVisible());

    // Already the only visible list: nothing changes and nothing is applied.
    Whole(a)->SetVisible(true);
    EXPECT_FALSE(Manager().ShowOnlyList(listB));
    // Object a was shown by hand just before. Applying list B once more would have hidden it, so
    // its staying visible proves that the call stopped early.
    EXPECT_TRUE(Shown(a));

    // An unknown id changes nothing at all.
    EXPECT_FALSE(Manager().ShowOnlyList(99));
    EXPECT_TRUE(Manager().FindList(listB)->IsVisible());
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(b));

    // With no lists at all, nothing either.
    Manager().ClearLists();
    // The id was valid until ClearLists, so this also covers a caller that kept an id too long.
    EXPECT_FALSE(Manager().ShowOnlyList(listA));
}

TEST_F(DisplayListManagerTest, ShowingAnEmptyListHidesEveryObject) {
    // The fourth object starts hidden, to check that showing a list does not turn it on by
    // accident.
    ON_3dmObjectAttributes hidden = Attributes(false);
    std::vector<CRhinoObject*> objects = {AddPoint(0, 0, 0), AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)),
                                          AddMesh(), AddPoint(3, 0, 0, &hidden)};
    ListOf({objects[0]});
    // Created switched off, so that ShowOnlyList has a change to make.
    const int empty = ListOf({}, false);
    // Takes away layer 0, which ListOf gives to each list it makes.
    SetLayers(empty, {});
    EXPECT_TRUE(Manager().ShowOnlyList(empty));
    for (CRhinoObject* object : objects) {
        EXPECT_FALSE(Shown(object));
    }
    // The list holds no layer either, so the layers went too; showing them
    // again brings back no object.
    EXPECT_FALSE(LayerShown(0));
    // Turning the layer on again rules it out as the reason why the objects below are not visible.
    SetLayerShown(0, true);
    for (CRhinoObject* object : objects) {
        EXPECT_FALSE(object->IsVisible());
    }
}

TEST_F(DisplayListManagerTest, ApplyVisibleListsSetsLayersOnlyForASingleVisibleList) {
    const int one = AddLayer();
    const int two = AddLayer();
    CRhinoObject* a = AddPoint(0, 0, 0);
    ON_3dmObjectAttributes hidden = Attributes(false);
    // Object b starts hidden and c starts shown, so the apply has to work in both directions: b
    // must appear and c must disappear.
    CRhinoObject* b = AddPoint(1, 0, 0, &hidden);
    CRhinoObject* c = AddPoint(2, 0, 0);

    // List 1: layers 0 and "one", current "one". List 2: layer "two" only.
    const int first = ListOf({a});
    // Stored in the list only; the document's current layer stays 0 until the list is applied as
    // the single visible one.
    Manager().FindList(first)->GetOperator()->GetParameterList()->SetInt(HevKrWString(u"ActiveLayer"), one);
    SetLayers(first, {0, one});
    const int second = ListOf({b});
    SetLayers(second, {two});

    // Two visible lists: layers untouched, objects set.
    Manager().ApplyVisibleLists(true);
    EXPECT_TRUE(LayerShown(0));
    EXPECT_TRUE(LayerShown(one));
    EXPECT_TRUE(LayerShown(two));
    // With two visible lists there is no single answer for the layers, so the active layer stored
    // in list 1 is not used either.
    EXPECT_EQ(Doc()->LayerTable().CurrentLayerIndex(), 0);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(c));

    // One visible list: its layers exactly, its active layer current.
    EXPECT_TRUE(Manager().SetListVisible(second, false));
    // Now list 1 stands alone: layers 0 and "one" stay on, "two" goes off, and the current layer
    // moves from 0 to "one".
    Manager().ApplyVisibleLists(true);
    EXPECT_TRUE(LayerShown(0));
    EXPECT_TRUE(LayerShown(one));
    EXPECT_FALSE(LayerShown(two));
    EXPECT_EQ(Doc()->LayerTable().CurrentLayerIndex(), one);
    EXPECT_TRUE(Shown(a));
    // Object b is only in the list just switched off, so it goes with it.
    EXPECT_FALSE(Shown(b));

    // Without layers asked for, layers stay.
    SetLayerShown(two, true);
    // List 1 is still the single visible list and does not hold layer "two". Passing true would
    // therefore turn that layer off again; passing false leaves it on.
    Manager().ApplyVisibleLists(false);
    EXPECT_TRUE(LayerShown(two));
    EXPECT_FALSE(Manager().SetListVisible(99, true));
}

TEST_F(DisplayListManagerTest, ApplyListVisibilityShowsOrHidesOneListsObjects) {
    const int layer = AddLayer();
    // The layer starts hidden, so the check at the end shows that it was really switched on.
    SetLayerShown(layer, false);
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* shared = AddPoint(1, 0, 0);
    CRhinoObject* other = AddPoint(2, 0, 0);
    // The two lists overlap in one object: target holds a and shared, the second list holds shared
    // and other.
    const int target = ListOf({a, shared});
    ListOf({shared, other});
    SetLayers(target, {0, layer});

    // Switched off: its objects go, unless another visible list shows them.
    Manager().SetListVisible(target, false);
    Manager().ApplyListVisibility(target);
    EXPECT_FALSE(Shown(a));
    // The second list is still visible and holds this object, so hiding the target must not take
    // it away.
    EXPECT_TRUE(Shown(shared));
    EXPECT_TRUE(Shown(other));
    EXPECT_FALSE(LayerShown(layer));

    // Switched on: hidden objects and layers of the list come back; nothing
    // else changes.
    Whole(shared)->SetVisible(false);
    Manager().SetListVisible(target, true);
    Manager().ApplyListVisibility(target);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(shared));
    // This object is not in the target list, so neither call may touch it.
    EXPECT_TRUE(Shown(other));
    EXPECT_TRUE(LayerShown(layer));
    Manager().ApplyListVisibility(99);  // nothing to apply
}

TEST_F(DisplayListManagerTest, MoveObjectsLeavesHiddenListsAlone) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    const int target = ListOf({});
    const int visibleSource = ListOf({a});
    const int hiddenSource = ListOf({a}, false);

    // Object a starts in one visible and one hidden list. The move takes it out of the visible
    // one, adds it to the target and leaves the hidden one as it was.
    EXPECT_TRUE(Manager().MoveObjectsToList(target, {Whole(a)}));
    EXPECT_TRUE(Manager().ListContainsObject(target, *Whole(a)));
    EXPECT_FALSE(Manager().ListContainsObject(visibleSource, *Whole(a)));
    EXPECT_TRUE(Manager().ListContainsObject(hiddenSource, *Whole(a)));
    // The hidden list still holds a, but it does not count as a source. The target already has the
    // object, so the call reports no change.
    EXPECT_FALSE(Manager().MoveObjectsToList(target, {Whole(a)}));  // nothing left to move

    // An unknown target id takes the object out of no list.
    const int again = ListOf({a});
    // The list "again" is visible and would give the object up in a valid move. The target
    // therefore has to be checked before anything is removed, or the object would be lost from its
    // list.
    EXPECT_FALSE(Manager().MoveObjectsToList(99, {Whole(a)}));
    EXPECT_TRUE(Manager().ListContainsObject(again, *Whole(a)));
    EXPECT_TRUE(Manager().ListContainsObject(target, *Whole(a)));
}

TEST_F(DisplayListManagerTest, MembershipQueries) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* b = AddPoint(1, 0, 0);
    CRhinoObject* c = AddPoint(2, 0, 0);
    const int shown = ListOf({a, b});
    const int hidden = ListOf({b, c}, false);

    EXPECT_FALSE(Manager().AddObjectsToList(shown, {Whole(a)}));
    // One new object is enough for true: b is already in the list, only a is added. The call
    // before it adds nothing and gives false.
    EXPECT_TRUE(Manager().AddObjectsToList(hidden, {Whole(a), Whole(b)}));
    EXPECT_FALSE(Manager().AddObjectsToList(99, {Whole(a)}));
    // Takes a out again, so that the table below sees it in the shown list only.
    EXPECT_TRUE(Manager().FindList(hidden)->RemoveVisibleObject(*Whole(a)));

    // The manager is asked while this table is being filled, so the values belong to the lists as
    // they stand here. The last argument of IsOnlyInList, when true, leaves hidden lists out of
    // account: b is in both lists, so false gives false and true gives true.
    const struct {
        const char* what;
        bool actual;
        bool expected;
    } cases[] = {
        {"a in a visible list", Manager().IsInVisibleList(*Whole(a)), true},
        {"c only in a hidden list", Manager().IsInVisibleList(*Whole(c)), false},
        {"a only in the shown list", Manager().IsOnlyInList(shown, *Whole(a), false), true},
        {"b also in the hidden list", Manager().IsOnlyInList(shown, *Whole(b), false), false},
        {"b in no other visible list", Manager().IsOnlyInList(shown, *Whole(b), true), true},
        {"c not in the shown list", Manager().IsOnlyInList(shown, *Whole(c), true), false},
        {"unknown list", Manager().IsOnlyInList(99, *Whole(a), false), false},
        {"contains, unknown list", Manager().ListContainsObject(99, *Whole(a)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

TEST_F(DisplayListManagerTest, LayersOfVisibleLists) {
    const int first = ListOf({});
    const int second = ListOf({}, false);
    // The query goes by the numbers stored in the lists; this test adds no layers to the document
    // for them.
    SetLayers(first, {2});
    SetLayers(second, {3});
    EXPECT_TRUE(Manager().IsLayerInVisibleList(2));
    EXPECT_FALSE(Manager().IsLayerInVisibleList(3));
    HevKrDisplayListManager::ListVector visible(3);  // emptied first
    Manager().GetVisibleLists(visible);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->GetId(), first);
}

TEST_F(DisplayListManagerTest, ActiveListRenameCameraAndDelete) {
    const int a = Manager().NewList(HevKrWString(u"L"));
    const int b = Manager().NewList(HevKrWString(u"L"));
    Manager().SetListVisible(a, false);
    // List b became active when it was created, as the newest list.
    EXPECT_FALSE(Manager().SetActiveList(b));  // already active
    EXPECT_TRUE(Manager().SetActiveList(a));
    EXPECT_TRUE(Manager().IsListActive(a));
    EXPECT_TRUE(Manager().FindList(a)->IsVisible());  // an active list is shown
    EXPECT_FALSE(Manager().IsListActive(b));
    EXPECT_FALSE(Manager().SetActiveList(99));  // unknown: the active list stays
    EXPECT_TRUE(Manager().IsListActive(a));

    // List b now has the same name as a, which MakeUniqueName would have avoided.
    EXPECT_TRUE(Manager().RenameList(b, HevKrWString(u"L.1")));  // no uniqueness check
    // With two lists of one name, the earlier one in the order of the lists is found.
    EXPECT_EQ(Manager().FindListByName(HevKrWString(u"L.1"))->GetId(), a);
    EXPECT_FALSE(Manager().RenameList(99, HevKrWString(u"X")));

    HevKrViewCamera camera;
    // A list has no camera until one is set, and the call says so by returning false.
    EXPECT_FALSE(Manager().GetListCamera(a, camera));
    camera.location[0] = 4.0;
    camera.frustum[5] = 9.0;
    Manager().SetListCamera(a, camera);
    // A fresh camera is filled, so the values checked below can only come from the list.
    HevKrViewCamera read;
    EXPECT_TRUE(Manager().GetListCamera(a, read));
    EXPECT_EQ(read.location[0], 4.0);
    EXPECT_EQ(read.frustum[5], 9.0);
    EXPECT_FALSE(Manager().GetListCamera(99, read));

    // A third list makes b the middle one, so deleting it shows that the others keep their order.
    const int c = Manager().NewList(HevKrWString(u"L"));
    EXPECT_FALSE(Manager().DeleteList(99));
    EXPECT_TRUE(Manager().DeleteList(b));
    ASSERT_EQ(Manager().GetListCount(), 2);
    EXPECT_EQ(Manager().GetLists()[0]->GetId(), a);
    EXPECT_EQ(Manager().GetLists()[1]->GetId(), c);
}

TEST_F(DisplayListManagerTest, HostChangesReachEveryListAndAdditionsOnlyTheActiveOne) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    zh::App::RunIdle();  // the addition is told before the lists exist
    const int inactive = ListOf({a});
    const int active = ListOf({a});
    ASSERT_TRUE(Manager().SetActiveList(active));

    // The replacement and the addition share one undo record. No idle run follows, so the lists
    // have to be up to date once the record has ended.
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
    CRhinoObject* moved = Doc()->ReplaceObject(CRhinoObjRef(a), ON_3dPoint(0, 5, 0));
    ASSERT_NE(moved, nullptr);
    CRhinoObject* added = AddPoint(9, 9, 9);
    Doc()->EndUndoRecord(record);

    for (int id : {inactive, active}) {
        // Both lists held a, so both must now hold its replacement, active or not.
        EXPECT_TRUE(Manager().ListContainsObject(id, *Whole(moved))) << id;
    }
    // A new object replaces nothing in a list, so only the active list takes it in.
    EXPECT_FALSE(Manager().ListContainsObject(inactive, *Whole(added)));
    EXPECT_TRUE(Manager().ListContainsObject(active, *Whole(added)));
}

TEST_F(DisplayListManagerTest, AutomaticUpdatesOfTheFeatureManagerAreFollowed) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* b = AddPoint(1, 0, 0);
    const int id = ListOf({a});
    HevKrAutomaticUpdateEvent update(0);
    update.AddObject(HevKrModificationInfo(HevKrModReplaced, Whole(a), Whole(b)));
    // This goes through the feature manager and not through a host change, so it checks the
    // manager's other source of events.
    HevKrFeatureManager::Instance().Publish(update, 0);
    EXPECT_TRUE(Manager().ListContainsObject(id, *Whole(b)));
    EXPECT_FALSE(Manager().ListContainsObject(id, *Whole(a)));

    // An event of another code is not taken.
    OtherCodeEvent other;
    // The reverse record: if the event were taken, a would return to the list and b would leave
    // it.
    other.AddObject(HevKrModificationInfo(HevKrModReplaced, Whole(b), Whole(a)));
    HevKrEventSender sender;
    Manager().OnChangeObjects(other, sender, 0);
    EXPECT_TRUE(Manager().ListContainsObject(id, *Whole(b)));
}

TEST_F(DisplayListManagerTest, ClosingTheDocumentEmptiesTheManagerAndRestartsIds) {
    Manager().NewList(HevKrWString(u"List"));
    Manager().NewList(HevKrWString(u"List"));
    HevKrView::ResetIdCounter();
    HevKrView view;
    // Read after one view has been made, so the value to compare with is not just that of a fresh
    // reset.
    const int viewCounter = HevKrView::GetIdCounter();

    zh::App::NewDocument();  // the host closes the open document first
    EXPECT_EQ(Manager().GetListCount(), 0);
    EXPECT_EQ(Manager().GetActiveIndex(), -1);
    // Two lists existed before, so without a restart the next id would be 3.
    EXPECT_EQ(Manager().NewList(HevKrWString(u"List")), 1);
    EXPECT_EQ(HevKrView::GetIdCounter(), viewCounter);
}

TEST_F(DisplayListManagerTest, RestoredListsKeepTheirIdsAndAnExhaustedCounterStillGivesUniqueIds) {
    HevKrRefPtr<HevKrDisplayList> read = Manager().CreateEmptyList();
    // Stands for a list read from a document, which brings its own id instead of the one it was
    // created with.
    EXPECT_TRUE(read->SetId(57));
    EXPECT_EQ(Manager().FindList(57), read);
    // New ids continue after the largest one in use: 57 gives 58.
    EXPECT_EQ(Manager().NewList(HevKrWString(u"List")), 58);

    // One more than this does not fit in an int, so the next id cannot be the largest plus one.
    // The manager has to find free positive numbers instead.
    EXPECT_TRUE(read->SetId(INT_MAX));
    const int a = Manager().NewList(HevKrWString(u"List"));
    const int b = Manager().NewList(HevKrWString(u"List"));
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    // The list with id 58 still exists, so that number must not be given out a second time.
    EXPECT_NE(a, 58);
    EXPECT_NE(b, 58);
    EXPECT_EQ(Manager().FindList(a)->GetId(), a);
}

}  // namespace
