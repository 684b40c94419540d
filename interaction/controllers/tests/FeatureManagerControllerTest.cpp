// The feature manager controller over the explorer operator on the stand-in
// document: the names it links and the actions it answers (against a
// listing written out by hand), the opening refresh, the throttle of
// document events, and the actions guarded by a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynFeatureManagerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIFeatureManagerCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrLayerImpl.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrLayer.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Drives the controller through its parameter group, with no window: Make builds operator,
// parameter list, dialog model and controller and then posts the opening event, after which a test
// writes values into the group and Press reports one of them as changed. Results are read back
// from the group, from the operator's lists and from the document. A rebuild shows up as a flipped
// boolean, so tests compare it with an earlier reading rather than with a fixed value. Document
// events come through the watcher started in SetUp, and deferred work runs at RunIdle, so it
// matters on which side of an idle call a check stands.
HevKrWString W(const char16_t* text) { return HevKrWString(text); }
std::string N(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

// The 43 actions of the explorer, written out from its action table.
const std::set<std::u16string> kActions = {
    u"ActiveLayer", u"DeleteLayer", u"DeleteObject", u"EditFeature", u"ExplicitChild", u"ExplicitLayer",
    u"ExplicitParent", u"HideAllLayer", u"HideAllObjects", u"HideSelectedObjects", u"HideSubLayer",
    u"InvertVisiblityOfAllObjects", u"InvertVisiblityOfSubLayers", u"IsolateAll", u"IsolateFeature",
    u"LayerGetObjectsToggle", u"LayerMoveInputId", u"LayerNameList", u"LayerObjectSelection", u"LayerColorList",
    u"LayerVisibilityList", u"NewLayer", u"NewSubLayer", u"ObjectEditPushList", u"ObjectNameList",
    u"ObjectSelection", u"ObjectSelectionList", u"ObjectUpdatePushList", u"ObjectVisibilityList",
    u"ReplaceInputFeature", u"ReplaceSelection", u"SelectObject", u"ShowAllLayer", u"ShowAllObjects",
    u"ShowGrandChildsAndParents", u"ShowLayerExclusive", u"ShowSelectedObjects", u"ShowSubLayer",
    u"UdpateFeature", u"UpdateLayer", u"ZoomInObject", u"EditObjectName", u"EditLayerName",
};

class FeatureManagerControllerTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    // The base fixture comes first because it sets up the document whose events the watcher is
    // then started for.
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        HevKrDocumentEventWatcher::Instance().Start();
    }
    // Order matters: the dialog is disconnected first, then one idle call lets queued work run
    // while the document of the base fixture still exists, and the base is torn down last. With
    // the idle call left out, a refresh queued by one test could still be pending when the next
    // one starts.
    void TearDown() override {
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        zh::App::RunIdle();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }
    // Builds everything and opens the dialog. The argument is the layer row stored in the
    // operator's list before the controller is created from that list, so it plays the part of a
    // value kept from earlier; -1 stands for no row chosen. A test may call this twice, and each
    // call replaces operator, dialog and controller.
    void Make(int explicitLayer = -1) {
        m_op = HevKrMakeRef<RynFeatureManagerOperator>();
        HevKrRefPtr<HevKrParList> list;
        m_op->CreateParameterList(list);
        m_op->SetParameterList(list);
        list->SetInt(W(u"ExplicitLayer"), explicitLayer);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorFeatureManager"), W(u"Features"), false);
        m_control = HevKrMakeRef<RynUIFeatureManagerCtrl>(list.Get());
        m_control->SetMessageGroup(HevKrString("ZorFeatureManagerDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        // Read after assembly but before the opening event, so that a later comparison sees the
        // flips made by the opening and none made earlier. Moving this below PostSetUp would hide
        // them.
        m_flipsBefore = Group()->GetBool(W(u"LayerModification"));
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // The cast gives null both for a missing name and for a parameter of another class. Callers
    // use the result unchecked, so pass names that the group holds as plain values.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(W(name)).Get());
    }
    // Reports the parameter as changed without altering it. An action that reads its own value,
    // such as LayerMoveInputId, therefore needs that value written first. The group is held by a
    // reference of its own for the length of the call.
    void Press(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(W(name));
        ASSERT_TRUE(parameter) << N(name);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter.Get(), 0, 0, 0, false);
    }
    // Writes the selected rows but posts no change, so anything derived from the selection stays
    // as it was until a test presses ObjectSelectionList or calls UpdateActionStates.
    void Select(const std::vector<int>& rows) {
        Value(u"ObjectSelectionList")->SetInts(std::vector<std::int32_t>(rows.begin(), rows.end()));
    }
    // Returns the index of the layer in the document, which is not its row in the list; LayerRow
    // translates one into the other. Call it before Make if the opening should already list the
    // layer.
    int NewLayer(const char16_t* name) {
        const int index = HevKrLayer::AddLayer();
        HevKrMakeRef<HevKrLayer>(HevKrMakeRef<HevKrLayerImpl>(index, &Doc()->LayerTable()))->SetName(W(name));
        return index;
    }
    // Searches the operator's layer list as it was last built, so after a deletion BuildLayerList
    // has to run first or the old row is still found. Rows without a layer are passed over, and -1
    // means that no row has this index.
    int LayerRow(int index) const {
        for (std::size_t row = 0; row < m_op->GetLayerList().size(); ++row) {
            const auto& layer = m_op->GetLayerList()[row].layer;
            if (layer && layer->GetIndex() == index) return static_cast<int>(row);
        }
        return -1;
    }

    HevKrRefPtr<RynFeatureManagerOperator> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIFeatureManagerCtrl> m_control;
    // LayerModification as it stood just before the opening event. One flip leaves the group's
    // value different from this, two flips leave it equal.
    bool m_flipsBefore = false;
};

TEST_F(FeatureManagerControllerTest, LinkedNamesExistAndEveryActionHasItsValue) {
    Make();
    HevKrRefPtr<HevKrParList> list;
    // A second, fresh list is made so that the names are checked against what the operator itself
    // creates, apart from the list the controller was given.
    m_op->CreateParameterList(list);
    for (const char16_t* name : RynUIFeatureManagerCtrl::GetLinkedNames()) {
        EXPECT_TRUE(list->FindParameter(W(name))) << "the operator has no value named " << N(name);
        EXPECT_TRUE(Group()->FindParameter(W(name))) << N(name);
    }
    std::set<std::u16string> actions;
    for (const char16_t* name : RynUIFeatureManagerCtrl::GetActionNames()) {
        actions.insert(name);
        EXPECT_TRUE(Group()->FindParameter(W(name))) << "no value triggers " << N(name);
    }
    // Comparing whole sets catches an action too many as well as one too few, though a name listed
    // twice would go unnoticed. Names are compared letter by letter, so UdpateFeature and
    // InvertVisiblityOfAllObjects have to be spelt as the controller spells them.
    EXPECT_EQ(actions, kActions);
    EXPECT_EQ(Group()->GetName(), W(u"RynFeatureManager"));
    EXPECT_EQ(Value(u"ShowLayerExclusive")->GetDisplayHint(), 2);
    EXPECT_EQ(Value(u"IsolateDisassemble")->GetDisplayHint(), 2);
    EXPECT_EQ(Value(u"ShowGrandChildsAndParents")->GetDisplayHint(), 2);
    EXPECT_EQ(Value(u"ObjectListId")->GetString(), HevKrString("ObjectList"));
}

// Both openings end at row 0, and the flips tell them apart. Starting from -1 there are two, so
// the boolean is back at its first value; starting from 0 there is one, so it differs. The check
// sees only whether the number of flips is odd or even.
TEST_F(FeatureManagerControllerTest, OpeningSelectsLayerRowZeroAndFlipsOnceOnlyWhenItMoved) {
    AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    Make(-1);
    EXPECT_EQ(Group()->GetInt(W(u"ExplicitLayer")), 0);
    // The layer rebuild flips once, the move to row 0 once more.
    EXPECT_EQ(Group()->GetBool(W(u"LayerModification")), m_flipsBefore);
    EXPECT_FALSE(Value(u"ObjectNameList")->GetWStrings().empty());
    // The first dialog is disconnected and released here because the second Make overwrites the
    // member, and TearDown disconnects only the dialog it finds there.
    m_dialog->Disconnect();
    m_dialog.Reset();
    Make(0);
    EXPECT_EQ(Group()->GetInt(W(u"ExplicitLayer")), 0);
    EXPECT_NE(Group()->GetBool(W(u"LayerModification")), m_flipsBefore) << "only the rebuild flipped it";
}

// Events 1 to 8 each refresh a row, the eighth also suspends further events, and events 9 and 10
// are dropped. The next idle call makes up for the dropped ones with a full rebuild, sets the
// counter back to zero and lets events through again.
TEST_F(FeatureManagerControllerTest, TenChangeEventsBeforeAnIdleCall) {
    std::vector<CRhinoObject*> objects;
    for (int i = 0; i < 10; ++i) {
        objects.push_back(AddLine(ON_3dPoint(i, 0, 0), ON_3dPoint(i, 1, 0)));
    }
    Make();
    // Settle: the additions reach the controller at the first idle call,
    // its own refresh runs at the second.
    zh::App::RunIdle();
    zh::App::RunIdle();
    // The counter must start from zero, since the limit of eight is counted from here. Events left
    // over from adding the ten lines would bring the suspension forward and shift the expectations
    // in the loop.
    ASSERT_EQ(m_control->GetEventCounter(), 0);
    ASSERT_EQ(static_cast<int>(m_op->GetObjectList().size()), 10);
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    const bool rebuiltBefore = Group()->GetBool(W(u"ListModification"));
    for (int i = 0; i < 10; ++i) {
        // A modification of object i (change kind 3) names its row.
        HevKrChangeObjectsEvent event;
        const HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(objects[static_cast<std::size_t>(i)]);
        event.AddObject(HevKrModificationInfo(3, info, info));
        // The range is set to -1 before each event, so a row of 0 or more can only come from this
        // event, and a remaining -1 shows that the event was ignored. Without the reset, the row
        // of event 8 would still stand there at event 9.
        Value(u"ListModificationRange")->SetInts({-1});
        watcher.Publish(event, 0);
        const std::vector<std::int32_t> range = Value(u"ListModificationRange")->GetInts();
        if (i < 8) {
            ASSERT_EQ(range.size(), 1u);
            EXPECT_GE(range.front(), 0) << "event " << i + 1 << " refreshed its row";
            // Suspension begins with the eighth event (i == 7), which is itself still handled; for
            // i from 0 to 6 the flag must be false.
            EXPECT_EQ(m_control->AreDocumentEventsSuspended(), i == 7);
        } else {
            EXPECT_EQ(range, std::vector<std::int32_t>{-1}) << "event " << i + 1 << " is ignored";
        }
    }
    EXPECT_TRUE(m_control->IsIdleRefreshQueued());
    EXPECT_EQ(Group()->GetBool(W(u"ListModification")), rebuiltBefore) << "no full rebuild yet";
    zh::App::RunIdle();
    EXPECT_FALSE(m_control->AreDocumentEventsSuspended());
    EXPECT_FALSE(m_control->IsIdleRefreshQueued());
    EXPECT_EQ(m_control->GetEventCounter(), 0);
    EXPECT_NE(Group()->GetBool(W(u"ListModification")), rebuiltBefore) << "one rebuild at the idle call";
    // Events are taken again.
    HevKrChangeObjectsEvent again;
    const HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(objects[0]);
    again.AddObject(HevKrModificationInfo(3, info, info));
    Value(u"ListModificationRange")->SetInts({-1});
    watcher.Publish(again, 0);
    EXPECT_GE(Value(u"ListModificationRange")->GetInts().front(), 0);
}

// The question is put because the layer holds a line. Declining it has to leave the undo records,
// the object and the layer as they were.
TEST_F(FeatureManagerControllerTest, DeletingANonEmptyLayerAnsweredNoChangesNothing) {
    const int layer = NewLayer(u"Parts");
    ON_3dmObjectAttributes attributes = Attributes(true, layer);
    CRhinoObject* object = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), &attributes);
    Make();
    const int row = LayerRow(layer);
    // Rules out two cases at once: -1, the layer is not listed, and 0, a row that does not stand
    // for a layer that can be edited.
    ASSERT_GT(row, 0);
    Group()->SetInt(W(u"ExplicitLayer"), row);
    const int steps = Doc()->UndoRecordCount();
    const std::size_t layers = m_op->GetLayerList().size();
    std::vector<std::u16string> asked;
    {
        // The simulated user answers for the length of this block and writes each question into
        // the vector, so the number of entries tells how often the action asked.
        DialogTest::ScopedUser no(4, &asked);
        Press(u"DeleteLayer");
    }
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Doc()->UndoRecordCount(), steps);
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(object)->IsDeleted());
    // The list is built again from the document before it is compared; without this the check
    // would look at the rows from before the press and pass whatever had happened.
    m_op->BuildLayerList();
    EXPECT_EQ(m_op->GetLayerList().size(), layers);
    EXPECT_EQ(LayerRow(layer), row);
}

TEST_F(FeatureManagerControllerTest, AnEmptyLayerIsDeletedWithoutAQuestion) {
    const int layer = NewLayer(u"Empty");
    Make();
    const int row = LayerRow(layer);
    ASSERT_GT(row, 0);
    Group()->SetInt(W(u"ExplicitLayer"), row);
    std::vector<std::u16string> asked;
    {
        // The user would decline here too. A question asked by mistake would therefore show twice:
        // as an entry in the vector and as a layer that is still listed.
        DialogTest::ScopedUser no(4, &asked);
        Press(u"DeleteLayer");
    }
    EXPECT_TRUE(asked.empty());
    m_op->BuildLayerList();
    EXPECT_EQ(LayerRow(layer), -1);
}

TEST_F(FeatureManagerControllerTest, IsolateAllAnsweredNoOpensNoUndoRecord) {
    AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    Make();
    const int steps = Doc()->UndoRecordCount();
    std::vector<std::u16string> asked;
    {
        DialogTest::ScopedUser no(4, &asked);
        Press(u"IsolateAll");
    }
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Doc()->UndoRecordCount(), steps);
    // Declining must also leave the controller listening; if events stayed suspended, later
    // changes in the document would not reach the lists.
    EXPECT_FALSE(m_control->AreDocumentEventsSuspended());
}

TEST_F(FeatureManagerControllerTest, NameEditsNeedOneRowAndARealLayer) {
    AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    AddLine(ON_3dPoint(2, 0, 0), ON_3dPoint(3, 0, 0));
    Make();
    // -7 cannot be a row, so finding it unchanged proves that no edit was started. With rows 0 and
    // 1 selected the press is refused; with row 1 alone the value becomes 1. The layer half does
    // the same with row 0, which cannot be renamed.
    Value(u"StartEditObjectName")->SetInt(-7);
    Select({0, 1});
    Press(u"EditObjectName");
    EXPECT_EQ(Group()->GetInt(W(u"StartEditObjectName")), -7);
    Select({1});
    Press(u"EditObjectName");
    EXPECT_EQ(Group()->GetInt(W(u"StartEditObjectName")), 1);
    Value(u"StartEditLayerName")->SetInt(-7);
    Group()->SetInt(W(u"ExplicitLayer"), 0);
    Press(u"EditLayerName");
    EXPECT_EQ(Group()->GetInt(W(u"StartEditLayerName")), -7);
}

TEST_F(FeatureManagerControllerTest, ActionStatesFollowRowsAndSelection) {
    Make();
    // No object rows: the all-object actions are off, and so is everything
    // that needs a selection.
    for (const char16_t* name : {u"ShowAllObjects", u"HideAllObjects", u"InvertVisiblityOfAllObjects",
                                 u"ShowSelectedObjects", u"DeleteObject", u"EditObjectName", u"EditLayerName"}) {
        EXPECT_FALSE(Value(name)->IsEnabled()) << N(name);
    }
    AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    // The line was added after the opening, and its event waits for an idle call, so the rows are
    // rebuilt by hand. The states are then refreshed by hand as well, because Select posts no
    // change.
    m_control->RebuildObjectList(1);
    Select({0});
    m_control->UpdateActionStates();
    for (const char16_t* name : {u"ShowAllObjects", u"ShowSelectedObjects", u"DeleteObject", u"EditObjectName",
                                 u"ReplaceInputFeature"}) {
        EXPECT_TRUE(Value(name)->IsEnabled()) << N(name);
    }
    EXPECT_FALSE(Value(u"IsolateFeature")->IsEnabled()) << "a plain object has no feature";
}

// The drop names the list it comes from. ChildrenList is refused, with no undo record and the
// object left on its layer, while ObjectList, the text the group holds in ObjectListId, is
// accepted and adds exactly one undo record.
TEST_F(FeatureManagerControllerTest, DroppingFromAnotherListMovesNothing) {
    const int layer = NewLayer(u"Target");
    CRhinoObject* object = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    Make();
    Select({0});
    Group()->SetInt(W(u"LayerMoveInputRow"), LayerRow(layer));
    const int steps = Doc()->UndoRecordCount();
    Value(u"LayerMoveInputId")->SetString(HevKrString("ChildrenList"));
    Press(u"LayerMoveInputId");
    EXPECT_EQ(Doc()->UndoRecordCount(), steps);
    EXPECT_NE(object->Attributes().m_layer_index, layer);
    Value(u"LayerMoveInputId")->SetString(HevKrString("ObjectList"));
    Press(u"LayerMoveInputId");
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
}

// Listens to the edit requests of the feature manager.
class EditRequests : public HevKrEventSubscriber {
public:
    // Keeps bare pointers for comparing identity and holds no reference, so the test has to keep
    // the definitions alive while it looks at them.
    void On(HevKrFeatureEditEvent& event, HevKrEventSender&, int) { edited.push_back(event.definition.Get()); }
    std::vector<const HevKrFeatureDefinition*> edited;
};

// The row picked in the list (a click, or the object picked in a view) is
// the row the row actions work on: Edit edits that row's feature without
// ActionObject being written first; the status column says each feature's
// state.
TEST_F(FeatureManagerControllerTest, APickedRowIsTheRowEditedAndItsStatusIsShown) {
    // The status texts compared below come from the language files, so the English folder is set
    // for this test and the earlier one put back at its end.
    const std::filesystem::path folder = GetNlsFolder();
    // Climbs from this source file's folder through controllers and interaction to the root that
    // holds Resources. Moving the file to another depth means changing the number of steps up.
    SetNlsFolder(std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "Resources" / "NlsFiles" /
                 "english");
    const auto named = [this](const char16_t* name, double y) {
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(name), true);
        return AddLine(ON_3dPoint(0, y, 0), ON_3dPoint(1, y, 0), &attributes);
    };
    CRhinoObject* input = named(u"Input", 0);
    auto first = MakeFeature("First", input, named(u"First", 5));
    auto second = MakeFeature("Second", input, named(u"Second", 9));
    second->SetStatus(1);
    Make();
    const std::vector<HevKrWString> names = Value(u"ObjectNameList")->GetWStrings();
    // Finds a row by the name shown in it, which is why the three lines carry different names. The
    // cast is there because the definition arrives as const while GetName is called on a non-const
    // one.
    const auto rowOf = [&names](const HevKrFeatureDefinition& d) {
        for (std::size_t row = 0; row < names.size(); ++row) {
            if (names[row] == const_cast<HevKrFeatureDefinition&>(d).GetName()) return static_cast<int>(row);
        }
        return -1;
    };
    const int row = rowOf(*second);
    ASSERT_GE(row, 0);
    const std::vector<HevKrWString> statuses = Value(u"ObjectStatusList")->GetWStrings();
    // Names and statuses are parallel lists; equal length has to be certain before a row found in
    // one is used as an index into the other.
    ASSERT_EQ(statuses.size(), names.size());
    EXPECT_TRUE(statuses[static_cast<std::size_t>(row)] == W(u"Needs update"));
    EXPECT_TRUE(statuses[static_cast<std::size_t>(rowOf(*first))] == W(u"Up to date"));
    EXPECT_TRUE(statuses[0].GetLength() == 0) << "a plain object has no status";

    auto requests = HevKrMakeRef<EditRequests>();
    requests->Subscribe(&Manager(), HevKrFeatureEditEvent(), &EditRequests::On, 0);
    Select({row});
    // Posting the selection is what carries the row into ActionObject; Select alone would leave it
    // unset, and the edit below would have no row to work on.
    Press(u"ObjectSelectionList");
    EXPECT_EQ(Group()->GetInt(W(u"ActionObject")), row);
    Value(u"EditFeature")->SetBool(true);
    Press(u"EditFeature");
    // Unsubscribed before the assertions, so a failing one cannot leave the test with the
    // subscription still in place.
    requests->UnsubscribeAll();
    ASSERT_EQ(requests->edited.size(), 1u);
    EXPECT_EQ(requests->edited.front(), second.Get());
    second->EndEdit();
    SetNlsFolder(folder);
}

}  // namespace
