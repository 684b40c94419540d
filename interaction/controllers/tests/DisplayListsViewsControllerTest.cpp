// The display-lists and named-views controllers over their operators on the
// stand-in document, through the changes a dialog sends: the names they link
// and add (against listings written from the dialogs' contract), the
// refills with the modification toggle, the enabling rule, renames from the
// name column, the two-step move and copy, the shown box, the cameras, and a
// controller attached to an operator of another class.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynDisplayListsOperator.h"
#include "features/other/RynViewsOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUIDisplayListsCtrl.h"
#include "interaction/controllers/RynUIViewsCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"

namespace {

// Each string is built from pointer and length, so the result compares with == against plain
// literals. The value must not be null; Names() hands over the result of its cast unchecked.
std::vector<std::u16string> DlvNames(const HevKrParUIValue* value) {
    std::vector<std::u16string> out;
    for (const HevKrWString& name : value->GetWStrings()) out.emplace_back(name.GetData(), name.GetLength());
    return out;
}

// Literals held as const char16_t* would compare by address. Turned into strings, two lists are
// equal when their texts, their count and their order agree.
std::vector<std::u16string> DlvTexts(const std::vector<const char16_t*>& names) {
    return std::vector<std::u16string>(names.begin(), names.end());
}

// Shared by the two manager controllers. SetUp only prepares the stored managers; the controller
// comes to life in Make, which a test calls itself, so that it can first put objects into the
// document or set the camera that a new list or view will take up.
template <class Control, class Operator>
class ManagerCtrlFixture : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        // The display-list manager is a single instance that outlives a test. A list left behind
        // by one test would change the row counts and the "List.1", "List.2" numbering the next
        // one expects, hence the reset here and again in TearDown.
        PlugInStreamTest::ResetStoredManagers();
        HevKrDisplayListManager::GetInstance().SubscribeToDocumentEvents();
    }
    void TearDown() override {
        // The dialog is null when a test ended before Make. It is disconnected while the document
        // and the managers behind it are still there.
        if (m_dialog) m_dialog->Disconnect();
        PlugInStreamTest::ResetStoredManagers();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }
    // Builds the chain in the order its parts need: the operator creates its list, the controller
    // is made over that same list, Assemble joins both to the dialog, and the posted set-up
    // initialises the controller. With "other" given, the dialog gets that operator instead, while
    // the list still comes from m_op, so all the linked names exist.
    void Make(const char* name, HevKrBuildOperator* other = nullptr) {
        m_op = HevKrMakeRef<Operator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString(name), HevKrWString(u"Manager"), false);
        m_control = HevKrMakeRef<Control>(m_list.Get());
        controller_dialog_test::Assemble(*m_dialog, *m_control, other != nullptr ? other : m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // The raw pointer outlives the returned reference because the group goes on holding the
    // parameter.
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(HevKrWString(name)).Get(); }
    // Null both for a name the group lacks and for a parameter of another class, so one null check
    // in a test covers the two.
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    int Int(const char16_t* name) const { return Group()->GetInt(HevKrWString(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(HevKrWString(name)); }
    bool Enabled(const char16_t* name) const { return Value(name)->IsEnabled(); }
    // A button: the value flipped, then its change as the dialog sends it.
    void Press(const char16_t* name) {
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr);
        // Repeated presses therefore send alternating values, true and false by turns. Three
        // presses of "NewObject" must still make three entries, so the controller has to act on
        // the change and not on the value being true.
        value->SetBool(!value->GetBool());
        controller_dialog_test::PostChange(Group(), value);
    }
    void Row(int row) {
        // "ExplicitObject" is the selected row, counted from 0, with -1 for none. The change has
        // to be sent as well, since the enabling of the row buttons follows from it.
        Group()->SetInt(HevKrWString(u"ExplicitObject"), row);
        controller_dialog_test::PostChange(Group(), Find(u"ExplicitObject"));
    }
    // A cell of the name column edited: the row first, then the list.
    void RenameRow(int row, const char16_t* name) {
        // Set without a change of its own. The rename itself goes by the selected row in
        // "ExplicitObject", so tests select the row before they call this, or rely on the
        // selection a new entry leaves.
        Group()->SetInt(HevKrWString(u"WorkingObject"), row);
        HevKrParUIValue* names = Value(u"ObjectNameList");
        std::vector<HevKrWString> texts = names->GetWStrings();
        // The row must exist in the column, as it indexes the copied texts directly. The whole
        // list is then written back, as an edited cell of the dialog would do.
        texts[static_cast<std::size_t>(row)] = HevKrWString(name);
        names->SetWStrings(texts);
        controller_dialog_test::PostChange(Group(), names);
    }
    std::vector<std::u16string> Names() const { return DlvNames(Value(u"ObjectNameList")); }

    HevKrRefPtr<Operator> m_op;
    // The one list shared by operator and controller. Tests look into it directly to tell the
    // operator's values from those the controller adds to its group.
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<Control> m_control;
};

class DisplayListsControllerTest : public ManagerCtrlFixture<RynUIDisplayListsCtrl, RynDisplayListsOperator> {
protected:
    void MakeLists(HevKrBuildOperator* other = nullptr) { Make("ZorDisplayLists", other); }
    static HevKrDisplayListManager& Lists() { return HevKrDisplayListManager::GetInstance(); }
    // Lists are told apart by id, while a row is just a position. Deleting a row moves the later
    // ones up, so the id is looked up afresh for each use. The row must lie within the operator's
    // cache.
    int IdAt(int row) const { return m_op->GetEntryCache()[static_cast<std::size_t>(row)].id; }
    void Pick(const char16_t* name, const std::vector<const CRhinoObject*>& objects) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(Find(name));
        ASSERT_NE(input, nullptr);
        for (const CRhinoObject* object : objects) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(Ref(object).Get());
            // Items are appended to what the input holds already, so a second pick starts clean
            // only because the controller empties the input after the first. The single change
            // after the loop stands for the finished pick.
            input->AddBRepAccess(item.Get());
        }
        controller_dialog_test::PostChange(Group(), input);
    }
    // The shown box of a row clicked: the row first, then the list.
    void Tick(int row, bool shown) {
        // Here "WorkingObject" decides which list is switched, and the selection in
        // "ExplicitObject" stays as it is. This differs from a rename, which follows the
        // selection.
        Group()->SetInt(HevKrWString(u"WorkingObject"), row);
        HevKrParUIValue* flags = Value(u"ObjectVisibleList");
        std::vector<bool> values = flags->GetBools();
        values[static_cast<std::size_t>(row)] = shown;
        flags->SetBools(values);
        controller_dialog_test::PostChange(Group(), flags);
    }
    // Reads the object's own attributes, so it shows what hiding a list did to the document and
    // not just what the list records.
    static bool Shown(const CRhinoObject* object) { return object->Attributes().IsVisible(); }
};

class ViewsControllerTest : public ManagerCtrlFixture<RynUIViewsCtrl, RynViewsOperator> {
protected:
    void MakeViews(HevKrBuildOperator* other = nullptr) { Make("ZorViews", other); }
};

// ---------------------------------------------------------------- display lists

TEST_F(DisplayListsControllerTest, TheGroupLinksTheOperatorsValuesAndAddsTheEightActions) {
    MakeLists();
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynDisplayLists"));
    // Written out by hand, so that a name dropped from the controller is noticed. The strings are
    // look-up keys: "CurrentDisplyListIndex" has to be spelled exactly as the operator's list
    // spells it.
    const std::vector<const char16_t*> linked = {u"ObjectTable",      u"ExplicitObject",    u"WorkingObject",
                                                 u"CurrentDisplyListIndex", u"ObjectNameList", u"ListModification",
                                                 u"ObjectVisibleList", u"AddView", u"MoveSelection", u"CopySelection"};
    EXPECT_EQ(DlvTexts(RynUIDisplayListsCtrl::GetLinkedNames()), DlvTexts(linked));
    for (const char16_t* name : linked) {
        EXPECT_TRUE(m_list->FindParameter(HevKrWString(name))) << "the operator lacks a linked value";
        EXPECT_NE(Find(name), nullptr);
    }
    const std::vector<const char16_t*> actions = {u"NewObject",   u"AddObject",   u"SaveObject",   u"ShowObject",
                                                  u"MoveObjects", u"CopyObjects", u"DeleteObject", u"SetActiveObject"};
    EXPECT_EQ(DlvTexts(RynUIDisplayListsCtrl::GetActionNames()), DlvTexts(actions));
    for (const char16_t* name : actions) {
        ASSERT_NE(Value(name), nullptr);
        EXPECT_EQ(Value(name)->GetKind(), HevKrParKindBool);
        // The opposite of the linked names: present in the group, absent from the operator's list.
        EXPECT_FALSE(m_list->FindParameter(HevKrWString(name))) << "an action value is the controller's own";
    }
    for (const char16_t* name : {u"MoveSelection", u"CopySelection"}) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(Find(name));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetMinimumCount(), 1);
        // A maximum of 0 sets no upper limit; with the minimum of 1, any number of objects from
        // one up completes the pick.
        EXPECT_EQ(input->GetMaximumCount(), 0);
        EXPECT_TRUE(input->GetShortcutFlag());
    }
}

TEST_F(DisplayListsControllerTest, WithoutListsNothingIsSelectedAndOnlyTheRowActionsAreDisabled) {
    MakeLists();
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(Int(u"ExplicitObject"), -1);
    EXPECT_EQ(Int(u"CurrentDisplyListIndex"), -1);
    for (const char16_t* name : {u"SaveObject", u"ShowObject", u"SetActiveObject", u"DeleteObject"})
        EXPECT_FALSE(Enabled(name));
    // These four need no selected row to be enabled, in contrast to the four above.
    for (const char16_t* name : {u"NewObject", u"AddObject", u"MoveObjects", u"CopyObjects"}) EXPECT_TRUE(Enabled(name));
    EXPECT_TRUE(Group()->okEnabled);
    // Every row action on no row does nothing.
    Press(u"AddObject");
    // Press sends the change even to a disabled button, so this reaches the controller's own
    // handling of row -1 and does not depend on the enabling.
    Press(u"SaveObject");
    Press(u"DeleteObject");
    EXPECT_EQ(Lists().GetListCount(), 0);
}

TEST_F(DisplayListsControllerTest, NewListsAreNamedFromOneAndTheActiveRowCannotBeDeleted) {
    MakeLists();
    // The toggle has to be read right before a single action: two refills would flip it back and
    // look like none.
    const bool toggle = Bool(u"ListModification");
    Press(u"NewObject");
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"List.1"});
    EXPECT_NE(Bool(u"ListModification"), toggle) << "the refill flips the toggle";
    EXPECT_EQ(Int(u"ExplicitObject"), 0);
    // A new list becomes the selected, the working and the current row at once, and starts out
    // shown.
    EXPECT_EQ(Int(u"WorkingObject"), 0);
    EXPECT_EQ(Int(u"CurrentDisplyListIndex"), 0);
    EXPECT_EQ(Value(u"ObjectVisibleList")->GetBools(), std::vector<bool>{true});
    EXPECT_FALSE(Enabled(u"DeleteObject")) << "the active list";
    EXPECT_TRUE(Enabled(u"SaveObject"));
    Press(u"NewObject");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"List.1", u"List.2"}));
    EXPECT_EQ(Int(u"ExplicitObject"), 1);
    EXPECT_EQ(Int(u"CurrentDisplyListIndex"), 1);
    // Selecting does not activate: row 0 is selected while row 1 stays the active list, which is
    // what lets the deletion through.
    Row(0);
    EXPECT_TRUE(Enabled(u"DeleteObject"));
    Press(u"DeleteObject");
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"List.2"});
    // The active "List.2" moved up from row 1 to row 0 when "List.1" went, and the selection
    // follows it there.
    EXPECT_EQ(Int(u"ExplicitObject"), 0) << "the active row after the deletion";
    Press(u"NewObject");
    // Number 1 is free again after the deletion, so the new list takes it, yet it is added at the
    // end. Names need not be in numeric order.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"List.2", u"List.1"}));
}

TEST_F(DisplayListsControllerTest, RenamingFromTheNameColumnRefillsEvenForTheSameName) {
    MakeLists();
    Press(u"NewObject");
    Press(u"NewObject");
    Row(1);
    bool toggle = Bool(u"ListModification");
    RenameRow(1, u"Doors");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"List.1", u"Doors"}));
    EXPECT_NE(Bool(u"ListModification"), toggle);
    toggle = Bool(u"ListModification");
    // The texts are the same as before, so the flipped toggle is the sole sign that the rename
    // ran.
    RenameRow(1, u"Doors");
    EXPECT_NE(Bool(u"ListModification"), toggle) << "every rename counts as a change";
    // The selected row is the one renamed; a row outside does nothing.
    Group()->SetInt(HevKrWString(u"ExplicitObject"), 7);
    toggle = Bool(u"ListModification");
    RenameRow(0, u"Other");
    EXPECT_EQ(Bool(u"ListModification"), toggle);
    // Checked in the operator's cache, because without a refill the name column still holds the
    // text typed into it.
    EXPECT_EQ(m_op->GetEntryCache()[0].name, HevKrWString(u"List.1"));
}

// Empty and repeated names are kept as typed (lists are told apart by id);
// the next new list still takes the first number no list is named with.
TEST_F(DisplayListsControllerTest, EmptyAndRepeatedNamesAreKeptAndNewNamesStillFindAFreeNumber) {
    MakeLists();
    Press(u"NewObject");
    Press(u"NewObject");
    Row(1);
    RenameRow(1, u"List.1");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"List.1", u"List.1"}));
    Row(0);
    RenameRow(0, u"");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"", u"List.1"}));
    Press(u"NewObject");
    // Number 1 is held by row 1, which was renamed to "List.1"; number 2 became free through that
    // same rename. The empty name counts for no number.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"", u"List.1", u"List.2"}));
    EXPECT_EQ(Lists().GetListCount(), 3);
}

TEST_F(DisplayListsControllerTest, UntickingAListHidesOnlyTheObjectsNoOtherShownListHolds) {
    // The segments must exist before the lists are made, as a new list takes up the objects
    // visible at that moment.
    CRhinoObject* shared = AddSegment(0);
    CRhinoObject* own = AddSegment(1);
    MakeLists();
    Press(u"NewObject");  // holds both
    Press(u"NewObject");  // holds both; then "own" taken out
    // Done on the manager directly, without a change to the dialog. Afterwards row 0 holds both
    // objects and row 1 holds "shared" alone, which is the difference the next step depends on.
    Lists().FindList(IdAt(1))->RemoveVisibleObject(*Ref(own));
    Tick(0, false);
    EXPECT_FALSE(Lists().FindList(IdAt(0))->IsVisible());
    EXPECT_TRUE(Shown(shared)) << "the other shown list holds it";
    EXPECT_FALSE(Shown(own));
    Tick(0, true);
    EXPECT_TRUE(Shown(own));
    // A row outside the list changes nothing.
    Group()->SetInt(HevKrWString(u"WorkingObject"), 9);
    // Sent by hand because Tick would index the flags with row 9, beyond the two that exist.
    controller_dialog_test::PostChange(Group(), Find(u"ObjectVisibleList"));
    EXPECT_TRUE(Lists().FindList(IdAt(0))->IsVisible());
}

TEST_F(DisplayListsControllerTest, MoveStartsThePickAndTheFinishedPickMovesIntoTheSelectedList) {
    CRhinoObject* object = AddSegment(0);
    MakeLists();
    Press(u"NewObject");
    Press(u"NewObject");
    // Leaves the object in row 0 alone. Otherwise row 1 would hold it from the start and the move
    // would prove nothing about its target.
    Lists().FindList(IdAt(1))->RemoveVisibleObject(*Ref(object));
    Row(1);
    Press(u"MoveObjects");
    auto* move = dynamic_cast<HevKrParUISelInfo*>(Find(u"MoveSelection"));
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), move) << "the button starts the pick";
    // A second press restarts the same pick; any other action ends it.
    Press(u"MoveObjects");
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), move);
    // Stands for any other action: the pick ends without a result, so the move has to be started
    // anew below.
    Press(u"SaveObject");
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), nullptr);
    Press(u"MoveObjects");
    Pick(u"MoveSelection", {object});
    EXPECT_TRUE(Lists().ListContainsObject(IdAt(1), *Ref(object)));
    // The difference from a copy: the object leaves the list that held it.
    EXPECT_FALSE(Lists().ListContainsObject(IdAt(0), *Ref(object)));
    // Needed for the next pick, which appends to the input and would otherwise bring the old
    // objects along.
    EXPECT_EQ(move->GetBRepAccessCount(), 0) << "the pick is emptied";
    // Copy back into the first list: both hold it then.
    Row(0);
    // The target is the row selected when the pick finishes, now row 0. Row 1 keeps the object.
    Press(u"CopyObjects");
    Pick(u"CopySelection", {object});
    EXPECT_TRUE(Lists().ListContainsObject(IdAt(0), *Ref(object)));
    EXPECT_TRUE(Lists().ListContainsObject(IdAt(1), *Ref(object)));
}

TEST_F(DisplayListsControllerTest, ShowingWithTheViewSwitchRestoresTheCameraAndWithoutItKeepsIt) {
    CRhinoView& view = *RhinoApp().ActiveView();
    // The viewport is copied, changed and set back as a whole. This must come before "NewObject",
    // which stores the camera in the list; from (30, -40, 20) the direction (-30, 40, -20) points
    // at the origin.
    ON_Viewport at(view.ActiveViewport().VP());
    ASSERT_TRUE(at.SetCameraLocation(ON_3dPoint(30, -40, 20)));
    ASSERT_TRUE(at.SetCameraDirection(ON_3dVector(-30, 40, -20)));
    ASSERT_TRUE(view.ActiveViewport().SetVP(at, true));
    MakeLists();
    Press(u"NewObject");
    ON_Viewport turned(view.ActiveViewport().VP());
    ASSERT_TRUE(turned.SetCameraLocation(ON_3dPoint(0, 0, 90)));
    ASSERT_TRUE(turned.SetCameraDirection(ON_3dVector(0, 0, -1)));
    // Looking straight down, the up vector may not run along z, as it would be parallel to the
    // direction; y is given instead.
    ASSERT_TRUE(turned.SetCameraUp(ON_3dVector(0, 1, 0)));
    ASSERT_TRUE(view.ActiveViewport().SetVP(turned, true));
    // Set without a change, since the switch is read when "ShowObject" is pressed.
    Group()->SetBool(HevKrWString(u"AddView"), false);
    Press(u"ShowObject");
    // The tolerance is tighter than the one after the restore, because here the camera must not
    // have been touched at all.
    EXPECT_LE(view.ActiveViewport().VP().CameraLocation().DistanceTo(ON_3dPoint(0, 0, 90)), 1e-12);
    Group()->SetBool(HevKrWString(u"AddView"), true);
    Press(u"ShowObject");
    EXPECT_LE(view.ActiveViewport().VP().CameraLocation().DistanceTo(ON_3dPoint(30, -40, 20)), 1e-9);
    // "SetActiveObject" makes the row the only shown and the active list.
    Press(u"NewObject");
    // The second list is active and selected after its creation, so row 0 has to be selected
    // before it can be made active.
    Row(0);
    Press(u"SetActiveObject");
    EXPECT_EQ(Int(u"CurrentDisplyListIndex"), 0);
    EXPECT_EQ(Value(u"ObjectVisibleList")->GetBools(), (std::vector<bool>{true, false}));
}

TEST_F(DisplayListsControllerTest, AControllerOnAnOperatorOfAnotherClassDoesNothing) {
    // The list and the group remain those of the display lists, so every look-up succeeds and the
    // operator's class is the one thing that does not fit.
    HevKrRefPtr<RynViewsOperator> other = HevKrMakeRef<RynViewsOperator>();
    MakeLists(other.Get());
    Press(u"NewObject");
    EXPECT_EQ(Lists().GetListCount(), 0);
    EXPECT_TRUE(Names().empty());
}

// ---------------------------------------------------------------- named views

TEST_F(ViewsControllerTest, TheGroupLinksTheOperatorsValuesAndAddsTheFourActions) {
    MakeViews();
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynViews"));
    for (const char16_t* name : RynUIViewsCtrl::GetLinkedNames()) EXPECT_TRUE(m_list->FindParameter(HevKrWString(name)));
    EXPECT_EQ(DlvTexts(RynUIViewsCtrl::GetActionNames()),
              (std::vector<std::u16string>{u"NewObject", u"SaveObject", u"ApplyObject", u"DeleteObject"}));
    for (const char16_t* name : RynUIViewsCtrl::GetActionNames()) {
        ASSERT_NE(Value(name), nullptr);
        EXPECT_EQ(Value(name)->GetKind(), HevKrParKindBool);
        // Reads as: an action other than "NewObject" must not be enabled.
        EXPECT_FALSE(Enabled(name) && std::u16string(name) != u"NewObject") << "no row yet";
    }
    EXPECT_TRUE(Enabled(u"NewObject"));
}

TEST_F(ViewsControllerTest, NewApplyDeleteAndTheSelectionThatFollowsTheActiveView) {
    MakeViews();
    Press(u"NewObject");
    Press(u"NewObject");
    Press(u"NewObject");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"View.1", u"View.2", u"View.3"}));
    EXPECT_EQ(Int(u"ExplicitObject"), 2);
    for (const char16_t* name : {u"SaveObject", u"ApplyObject", u"DeleteObject"}) EXPECT_TRUE(Enabled(name));
    // Applying makes the row's view active and refreshes nothing.
    Row(0);
    // Unlike showing a refilled list, applying leaves the rows as they are, so the toggle must
    // keep its value.
    const bool toggle = Bool(u"ListModification");
    Press(u"ApplyObject");
    EXPECT_EQ(m_op->GetActiveViewIndex(), 0);
    EXPECT_EQ(Bool(u"ListModification"), toggle);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"View.1", u"View.2", u"View.3"}));
    // Deleting the active view leaves no active view: nothing selected.
    Press(u"DeleteObject");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"View.2", u"View.3"}));
    EXPECT_EQ(Int(u"ExplicitObject"), -1);
    EXPECT_FALSE(Enabled(u"DeleteObject"));
    // Deleting another row selects the active view's row.
    Row(0);
    // Row 0 is "View.2" by now. With it active, deleting row 1, "View.3", brings the selection
    // back to row 0.
    Press(u"ApplyObject");
    Row(1);
    Press(u"DeleteObject");
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"View.2"});
    EXPECT_EQ(Int(u"ExplicitObject"), 0);
    Press(u"NewObject");
    // Number 1 became free with the first deletion, so the new view is "View.1", placed last.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"View.2", u"View.1"}));
}

TEST_F(ViewsControllerTest, SaveStoresTheActiveViewsCameraAndApplyGivesItBack) {
    CRhinoView& view = *RhinoApp().ActiveView();
    MakeViews();
    Press(u"NewObject");
    ON_Viewport moved(view.ActiveViewport().VP());
    ASSERT_TRUE(moved.SetCameraLocation(ON_3dPoint(5, 6, 70)));
    ASSERT_TRUE(moved.SetCameraDirection(ON_3dVector(-5, -6, -70)));
    ASSERT_TRUE(view.ActiveViewport().SetVP(moved, true));
    // Overwrites the camera stored by "NewObject" with the present one at (5, 6, 70).
    Press(u"SaveObject");
    ON_Viewport away(view.ActiveViewport().VP());
    ASSERT_TRUE(away.SetCameraLocation(ON_3dPoint(-80, 1, 2)));
    ASSERT_TRUE(away.SetCameraDirection(ON_3dVector(80, -1, -2)));
    // The camera is moved off once more; without this step it would already stand at (5, 6, 70)
    // and the check below would hold even if applying did nothing.
    ASSERT_TRUE(view.ActiveViewport().SetVP(away, true));
    Press(u"ApplyObject");
    EXPECT_LE(view.ActiveViewport().VP().CameraLocation().DistanceTo(ON_3dPoint(5, 6, 70)), 1e-9);
    // Works without selecting a row first, because the new view left row 0 selected.
    RenameRow(0, u"Dashboard");
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Dashboard"});
}

}  // namespace
