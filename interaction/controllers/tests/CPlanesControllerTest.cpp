// The construction-plane manager's controller over its operator on the
// stand-in document (four views: three view planes, then the named planes):
// the names it links and the actions it makes, the refresh, the selection
// and the visibility that follows it, the two-press show/hide, renames that
// the manager refuses, deletions, a plane made elsewhere, the direction tool
// and "SetView", checked on the active viewport's camera and frustum.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynCPlanesOperator.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrCurrentViewImpl.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUICPlanesCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "interaction/controllers/tests/ViewportTestSupport.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_file.h"

namespace {

// Wraps a UTF-16 literal in the string type that parameter lookups take.
HevKrWString W(const char16_t* text) { return HevKrWString(text); }
// Narrows unit by unit, so only ASCII text comes through unchanged. That is enough for the names
// compared here and for failure messages.
std::string N(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }
std::string N(const HevKrWString& text) { return HevKrString(text).GetData(); }

// The x axis is (1, 0, 1) scaled to length 1 and the y axis is (0, 1, 0), so the normal is (-1, 0,
// 1) / sqrt(2). The tilt keeps the plane off the world axes, so a view or a copy that merely falls
// back to a world plane can't match it.
ON_Plane CpTestPlane(double x) {
    ON_3dVector xaxis(1, 0, 1);
    xaxis.Unitize();
    return ON_Plane(ON_3dPoint(x, 2, 3), xaxis, ON_3dVector(0, 1, 0));
}

// Each test fills the document with named planes, opens the dialog through Make, then acts as a
// user would: it writes a value in the group and posts the change. Results are read back from four
// places that have to agree: the group's values, the operator's "WorkPlanes" elements, the manager
// and the document. Rows count the three view planes first, so row r of the dialog is named plane
// r - 3 of the document; row 4 is named plane 1.
class CPlanesControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // Set before Make creates the controller, and replaced by an empty set in TearDown.
        HevKrCurrentView::SetServices(
            {[]() -> std::shared_ptr<HevKrCurrentViewHost> { return HevKrCurrentViewImpl::GetShared(true); },
             [] { HevKrCurrentViewImpl::ReleaseShared(); }, nullptr, nullptr});
        // The manager is a single instance that outlives each test. Its current plane and flags
        // are cleared first and only then is the new document read, or rows chosen by an earlier
        // test would leak into this one.
        Manager().SetState(-1, {}, true);
        Manager().Reload();
    }
    // Some tests call this in the middle of a loop, or release the dialog themselves, so it has to
    // work when no dialog was made. The dialog is disconnected while the controller still exists;
    // only then are both references dropped.
    void TearDown() override {
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        m_control.Reset();
        m_dialog.Reset();
        HevKrCurrentView::SetServices({});
        // The manager is the process's: leave its drawing on, as a closed
        // dialog does.
        Manager().SetShowPlanes(true);
        // Runs pending idle work now, so that it does not run in the middle of the next test.
        zh::App::RunIdle();
    }
    static HevKrCPlanesManagerImpl& Manager() { return HevKrCPlanesManagerImpl::Instance(); }

    // Named planes at x = 0, 10, ... (each tilted), then the dialog opened.
    void Make(int namedPlanes, int current) {
        // Plane i gets the name "Named" plus the letter 'A' + i and the origin (10 * i, 2, 3). For
        // i = 1 that is "NamedB" at x = 10, shown in row 4.
        for (int i = 0; i < namedPlanes; ++i) {
            ON_3dmConstructionPlane cplane(CpTestPlane(10.0 * i));
            cplane.m_name = (u"Named" + std::u16string(1, char16_t(u'A' + i))).c_str();
            Doc()->Properties().AddNamedConstructionPlane(cplane);
        }
        std::vector<bool> flags;
        int views = 0;
        // The planes were added straight to the document, so the manager lists them before a row
        // such as 4 is selected. The flags and the view count it hands back are not used.
        Manager().ListPlanes(flags, views);
        // A current of -1 stands for no current plane.
        Manager().Select(current, false);
        m_op = HevKrMakeRef<RynCPlanesOperator>();
        HevKrRefPtr<HevKrParList> list;
        // One list serves both sides: the operator takes it as its parameters and the controller
        // is built over it.
        m_op->CreateParameterList(list);
        m_op->SetParameterList(list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorCPlanes"), W(u"CPlanes"), false);
        m_control = HevKrMakeRef<RynUICPlanesCtrl>(list.Get());
        m_control->SetMessageGroup(HevKrString("ZorCPlanesDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        // Comes last, once dialog, controller and operator have been joined.
        controller_dialog_test::PostSetUp(Group());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null both for an unknown name and for a parameter that is not a UI value. Press and
    // the first test check for that; the other helpers use the result directly, so the names they
    // pass must exist.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(W(name)).Get());
    }
    // A change from the dialog, with the row the context menu acted on.
    void Change(const char16_t* name, int row = -1) {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it, so
        // the test's later checks still run.
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(W(name));
        ASSERT_TRUE(parameter) << N(name);
        // The counted reference keeps the group alive until PostUIChange has returned, whatever
        // the handlers release meanwhile.
        HevKrRefPtr<HevKrParUI> hold(Group());
        // Must be set before the post, because the context menu actions take their row from here.
        // The default of -1 means no row.
        hold->lastElementIndex = row;
        hold->PostUIChange(parameter.Get(), 0, 0, 0, false);
    }
    // Flips the value instead of setting it to true, so a second press of the same button is again
    // a change of value.
    void Press(const char16_t* name, int row = -1) {
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr) << N(name);
        value->SetBool(!value->GetBool());
        Change(name, row);
    }
    // Selects as a click in the list does: the row goes into "ExplicitObject" and the change is
    // posted without a context menu row.
    void SelectRow(int row) {
        Value(u"ExplicitObject")->SetInt(row);
        Change(u"ExplicitObject");
    }
    std::vector<int> Visible() const {
        const std::vector<std::int32_t>& ints = Value(u"PlaneVisibleList")->GetInts();
        return std::vector<int>(ints.begin(), ints.end());
    }
    // Replaces the whole list, one flag per row, so the caller passes as many flags as there are
    // rows. The post is what carries them on to the manager.
    void SetVisible(const std::vector<int>& flags) {
        Value(u"PlaneVisibleList")->SetInts(std::vector<std::int32_t>(flags.begin(), flags.end()));
        Change(u"PlaneVisibleList");
    }
    std::vector<HevKrWString> Names() const { return Value(u"PlaneNameList")->GetWStrings(); }
    // The "WorkPlaneSelected" flags of the operator's elements.
    std::vector<bool> Selected() const {
        std::vector<bool> flags;
        HevKrParArray* array = m_op->GetWorkPlanes();
        for (int i = 0; array != nullptr && i < array->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element;
            array->GetElement(i, element);
            flags.push_back(element && element->GetBool(W(u"WorkPlaneSelected")));
        }
        return flags;
    }
    // Gives -1 when the group has no such array, which keeps that case apart from an array with no
    // elements (0).
    int GroupArrayCount() const {
        HevKrRefPtr<HevKrParBase> found;
        Group()->FindChild(W(u"WorkPlanes"), found);
        auto* array = dynamic_cast<HevKrParArray*>(found.Get());
        return array != nullptr ? array->GetCount() : -1;
    }

    HevKrRefPtr<RynCPlanesOperator> m_op;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUICPlanesCtrl> m_control;
};

TEST_F(CPlanesControllerTest, LinkedNamesExistAndEveryActionHasItsValue) {
    Make(0, -1);
    HevKrRefPtr<HevKrParList> list;
    // A second, fresh list is made so that the names are looked up in what the operator itself
    // creates, not in a list the controller has already worked on.
    m_op->CreateParameterList(list);
    for (const char16_t* name : RynUICPlanesCtrl::GetLinkedNames()) {
        EXPECT_TRUE(list->FindParameter(W(name))) << "the operator has no value named " << N(name);
        EXPECT_TRUE(Value(name) != nullptr) << N(name);
    }
    const std::vector<std::u16string> actions = {u"EditObject",    u"ShowHideAll", u"DeleteObject",
                                                 u"HideWorkPlane", u"EditWorkPlane", u"CopyPlane",
                                                 u"SetCurrentWorkPlane", u"DeletePlane", u"SetView"};
    // The sizes are compared first because the loop indexes both lists together; the order of the
    // names counts as well as their presence.
    ASSERT_EQ(RynUICPlanesCtrl::GetActionNames().size(), actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(std::u16string(RynUICPlanesCtrl::GetActionNames()[i]), actions[i]);
        HevKrParUIValue* value = Value(actions[i].c_str());
        ASSERT_NE(value, nullptr) << N(actions[i].c_str());
        EXPECT_EQ(value->GetKind(), 0);
    }
    EXPECT_EQ(Group()->GetName(), W(u"RynCPlanes"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_EQ(m_control->GetKindCode(), 0);
}

TEST_F(CPlanesControllerTest, ARefreshGivesOneElementPerPlaneAndOneSelectedWhenThereIsACurrentPlane) {
    const struct {
        int named;
        int current;
    } cases[] = {{0, -1}, {0, 1}, {2, -1}, {2, 4}, {3, 3}};
    // The cases cover no current plane, a current view plane (row 1) and a current named plane.
    // For {2, 4} there are 3 + 2 = 5 rows and row 4 is the last one, "NamedB".
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.named << " named, current " << c.current);
        // Each case needs a new document and a reset manager, as named planes would otherwise add
        // up from case to case. On the first pass no dialog exists yet, which TearDown allows.
        TearDown();
        SetUp();
        Make(c.named, c.current);
        const int rows = 3 + c.named;
        ASSERT_EQ(static_cast<int>(Names().size()), rows);
        EXPECT_EQ(N(Names()[0]), "X = 0");
        EXPECT_EQ(static_cast<int>(Visible().size()), rows);
        EXPECT_EQ(m_control->GetStandardPlaneCount(), 3);
        const std::vector<bool> selected = Selected();
        ASSERT_EQ(static_cast<int>(selected.size()), rows);
        EXPECT_EQ(GroupArrayCount(), rows);
        int count = 0;
        for (int i = 0; i < rows; ++i) {
            count += selected[static_cast<size_t>(i)] ? 1 : 0;
            // The row test catches a flag on the wrong row and the count below states the rule
            // itself: one flag when there is a current plane, none otherwise.
            EXPECT_EQ(selected[static_cast<size_t>(i)], i == c.current) << i;
        }
        EXPECT_EQ(count, c.current >= 0 ? 1 : 0);
        EXPECT_EQ(Group()->GetInt(W(u"ExplicitObject")), c.current);
        EXPECT_EQ(Group()->GetInt(W(u"CurrentPlaneIndex")), c.current);
        // Edit and delete only for a current named plane.
        EXPECT_EQ(Value(u"EditObject")->IsEnabled(), c.current >= 3);
        EXPECT_EQ(Value(u"DeleteObject")->IsEnabled(), c.current >= 3);
        // The dialog's tools draw the planes; the manager's own drawing is off.
        EXPECT_FALSE(Manager().GetShowPlanes());
        // The direction tool's value stays hidden until an edit starts, even when a named plane is
        // current.
        EXPECT_FALSE(Value(u"Direction")->IsVisible());
    }
}

TEST_F(CPlanesControllerTest, DeletingTheCurrentPlaneLeavesNoneSelectedAndDisablesEditAndDelete) {
    Make(2, 4);
    // The table change is signalled by flipping this value, not by setting it to true. The test
    // therefore keeps the value from before the press and expects the opposite.
    const bool toggle = Group()->GetBool(W(u"PlaneTableModification"));
    // Row 4 is current, which is named plane 4 - 3 = 1, so "NamedB" goes and "NamedA" stays. No
    // neighbouring row becomes current in its place.
    Press(u"DeleteObject");
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_EQ(N(Doc()->Properties().NamedConstructionPlane(0)->m_name.Array()), "NamedA");
    ASSERT_EQ(Names().size(), 4u);
    EXPECT_EQ(Manager().GetCurrentIndex(), -1);
    EXPECT_EQ(Group()->GetInt(W(u"ExplicitObject")), -1);
    EXPECT_EQ(Group()->GetInt(W(u"WorkingObject")), -1);
    EXPECT_FALSE(Value(u"EditObject")->IsEnabled());
    EXPECT_FALSE(Value(u"DeleteObject")->IsEnabled());
    for (bool s : Selected()) {
        EXPECT_FALSE(s);
    }
    EXPECT_NE(Group()->GetBool(W(u"PlaneTableModification")), toggle);
}

TEST_F(CPlanesControllerTest, TheContextMenusDeleteOfAViewPlaneDoesNothingAndOfANamedPlaneRemovesIt) {
    Make(2, 3);
    // Row 1 is a view plane, which has no entry in the document to remove; the current row 3 must
    // also stay as it was.
    Press(u"DeletePlane", 1);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 2);
    EXPECT_EQ(Names().size(), 5u);
    EXPECT_EQ(Manager().GetCurrentIndex(), 3);
    // The row of the menu decides, not the selection: row 3 is current, yet row 4 is deleted.
    Press(u"DeletePlane", 4);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_EQ(N(Doc()->Properties().NamedConstructionPlane(0)->m_name.Array()), "NamedA");
    EXPECT_EQ(Names().size(), 4u);
    // The selection is cleared although the deleted row was not the current one.
    EXPECT_EQ(Group()->GetInt(W(u"ExplicitObject")), -1);
}

TEST_F(CPlanesControllerTest, RenamesThatTheManagerRefusesAreRevertedAtOnce) {
    Make(2, 3);
    const struct {
        int row;
        const char16_t* text;
        bool taken;
    } cases[] = {
        {0, u"Mine", false},    // a view plane keeps its name
        {4, u"Other", false},   // not the current plane
        {3, u"Front", true},    // the current named plane
    };
    // The cases run one after another on the same dialog, so each starts from the names the
    // previous one left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.row == 0) {
            SelectRow(0);
        } else {
            // For the row 4 case row 3 is selected on purpose: a named plane that is not current
            // has to refuse the new name.
            SelectRow(3);
        }
        std::vector<HevKrWString> names = Names();
        // Copied before the list is changed, since a refused rename is compared with it.
        const HevKrWString before = names[static_cast<size_t>(c.row)];
        names[static_cast<size_t>(c.row)] = W(c.text);
        // Names the row being renamed but posts nothing; only the change of the name list below
        // starts the rename.
        Value(u"WorkingObject")->SetInt(c.row);
        Value(u"PlaneNameList")->SetWStrings(names);
        Change(u"PlaneNameList");
        EXPECT_EQ(N(Names()[static_cast<size_t>(c.row)]), c.taken ? N(c.text) : N(before));
    }
    // The document is checked as well as the dialog: only the accepted name may have reached it.
    EXPECT_EQ(N(Doc()->Properties().NamedConstructionPlane(0)->m_name.Array()), "Front");
    EXPECT_EQ(N(Doc()->Properties().NamedConstructionPlane(1)->m_name.Array()), "NamedB");
}

TEST_F(CPlanesControllerTest, VisibilityFollowsTheSelectionUnlessOtherPlanesAreShown) {
    const struct {
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        // Only the old current plane shown: it is hidden, the new one shown.
        {{0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}},
        // Another plane shown as well: the old one stays.
        {{1, 0, 0, 1, 0}, {1, 0, 0, 1, 1}},
        // Nothing shown: the new one only.
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
    };
    // Each case starts with row 3 current and then selects row 4. Flags 0 to 2 belong to the view
    // planes, 3 to the old current plane and 4 to the new one.
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Make(2, 3);
        SetVisible(c.before);
        // Setting the flags alone must not start the follow rule; they have to stand as written
        // until a row is selected.
        ASSERT_EQ(Visible(), c.before);
        SelectRow(4);
        EXPECT_EQ(Visible(), c.after);
        EXPECT_EQ(Manager().GetCurrentIndex(), 4);
        EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, false, true}));
        EXPECT_TRUE(Value(u"EditObject")->IsEnabled());
        // The manager holds the same flags.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Manager().GetVisibilities()[static_cast<size_t>(i)], c.after[static_cast<size_t>(i)] != 0) << i;
        }
    }
    // Selecting a view plane disables edit and delete.
    SelectRow(1);
    EXPECT_FALSE(Value(u"EditObject")->IsEnabled());
    EXPECT_FALSE(Value(u"DeleteObject")->IsEnabled());
}

TEST_F(CPlanesControllerTest, ShowHideAllShowsEveryPlaneThenRestoresWhatWasShown) {
    Make(2, 3);
    // A mixed pattern, with a view plane and a named plane shown, so that a restore can be told
    // from "hide all" and from "show only the current one".
    SetVisible({0, 1, 0, 1, 0});
    Press(u"ShowHideAll");
    EXPECT_EQ(Visible(), (std::vector<int>{1, 1, 1, 1, 1}));
    Press(u"ShowHideAll");
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 0, 1, 0}));
    // Every plane shown without an earlier press that showed all: all hidden.
    TearDown();
    // A new controller is needed here: the one above has been through a press that showed all, and
    // this half must start without remembered flags.
    SetUp();
    Make(1, 3);
    SetVisible({1, 1, 1, 1});
    Press(u"ShowHideAll");
    EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(CPlanesControllerTest, HideFromTheContextMenuHidesThatPlaneOnly) {
    Make(2, 3);
    SetVisible({1, 1, 1, 1, 1});
    // Row 3 is current, so the result shows that the menu's row is hidden and not the selected
    // one.
    Press(u"HideWorkPlane", 4);
    EXPECT_EQ(Visible(), (std::vector<int>{1, 1, 1, 1, 0}));
    // A row outside the list hides nothing.
    Press(u"HideWorkPlane", 9);
    EXPECT_EQ(Visible(), (std::vector<int>{1, 1, 1, 1, 0}));
}

TEST_F(CPlanesControllerTest, APlaneMadeElsewhereIsListedAtOnceAndCopyMakesANamedPlane) {
    Make(1, 3);
    ASSERT_EQ(Names().size(), 4u);
    // The call goes to the manager and nothing is posted from the dialog, so the longer list below
    // shows that the controller refreshes when the manager changes. The new plane is row 4: three
    // view planes and "NamedA" come before it.
    const int added = Manager().AddPlane(ON_Plane(ON_3dPoint(0, 0, 7), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
    ASSERT_EQ(added, 4);
    ASSERT_EQ(Names().size(), 5u);
    // The plane has no name of its own given here; origin (0, 0, 7) with a normal along z yields
    // "Z = 7".
    EXPECT_EQ(N(Names()[4]), "Z = 7");
    EXPECT_EQ(Selected().size(), 5u);
    // Copy of view plane 2 ("Z = 0" here): a new named plane in that plane.
    Press(u"CopyPlane", 2);
    ASSERT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 3);
    EXPECT_EQ(Names().size(), 6u);
    // The document held "NamedA" and the "Z = 7" plane, so the copy is appended as named plane 2.
    const ON_Plane copy = Doc()->Properties().NamedConstructionPlane(2)->m_plane;
    KrxMatPlane source;
    ASSERT_TRUE(Manager().GetPlane(2, source));
    Krx3DPoint o;
    source.GetOrigin(o);
    EXPECT_NEAR(copy.origin.DistanceTo(ON_3dPoint(o.GetX(), o.GetY(), o.GetZ())), 0.0, 1e-12);
    // A negative row copies nothing.
    Press(u"CopyPlane", -1);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 3);
}

TEST_F(CPlanesControllerTest, ADragOfTheDirectionToolWritesTheEditedNamedPlaneAndItsElement) {
    // Row 4 is "NamedB" with its origin at x = 10, so the 10.0 expected below can't come from
    // "NamedA" at x = 0.
    Make(2, 4);
    Press(u"EditObject");
    ASSERT_TRUE(m_control->IsEditing());
    EXPECT_EQ(m_control->GetEditedPlane(), 4);
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    // "Direction" starts on the edited plane.
    {
        HevKrParValueAccess access(Group(), W(u"Direction"));
        Krx3DPoint o;
        access.GetPlane().GetOrigin(o);
        EXPECT_NEAR(o.GetX(), 10.0, 1e-12);
    }
    // The tool moves it: origin (5, 6, 7), normal along y.
    const KrxMatPlane moved(Krx3DPoint(5, 6, 7), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    {
        HevKrParValueAccess access(Group(), W(u"Direction"));
        // This only writes the value, as the tool would; the document changes when the change of
        // "Direction" is posted.
        access.SetPlane(moved);
    }
    Change(u"Direction");
    const ON_Plane stored = Doc()->Properties().NamedConstructionPlane(1)->m_plane;
    EXPECT_NEAR(stored.origin.DistanceTo(ON_3dPoint(5, 6, 7)), 0.0, 1e-12);
    // The normal is the cross product of the axes given above: (1, 0, 0) x (0, 0, 1) = (0, -1, 0),
    // so it points along negative y.
    EXPECT_NEAR((stored.zaxis - ON_3dVector(0, -1, 0)).Length(), 0.0, 1e-12);
    // The other named plane is untouched.
    EXPECT_NEAR(Doc()->Properties().NamedConstructionPlane(0)->m_plane.origin.DistanceTo(ON_3dPoint(0, 2, 3)), 0.0, 1e-12);
    HevKrRefPtr<HevKrParList> element;
    // The element is found by row (4), the document's plane by its named index (1). Both mean the
    // same plane and must hold the same position.
    ASSERT_TRUE(m_op->GetWorkPlanes()->GetElement(4, element));
    HevKrParValueAccess plane(element.Get(), W(u"WorkPlanePlane"));
    Krx3DPoint o;
    plane.GetPlane().GetOrigin(o);
    EXPECT_NEAR(o.GetX(), 5.0, 1e-12);
    EXPECT_NEAR(o.GetZ(), 7.0, 1e-12);
    // The edit button again ends the edit.
    Press(u"EditObject");
    EXPECT_FALSE(m_control->IsEditing());
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
}

TEST_F(CPlanesControllerTest, EditingAViewPlaneIsRefused) {
    // Row 1 is current, a view plane, so the edit button has nothing it may edit.
    Make(1, 1);
    Press(u"EditObject");
    EXPECT_FALSE(m_control->IsEditing());
    // The value is set to true for both rows instead of being flipped, so the two posts differ
    // only in the row: 0 is refused and 3 is accepted.
    Value(u"EditWorkPlane")->SetBool(true);
    Change(u"EditWorkPlane", 0);
    EXPECT_FALSE(m_control->IsEditing());
    EXPECT_FALSE(Value(u"Direction")->IsVisible());
    // The named plane's context menu edits it.
    Value(u"EditWorkPlane")->SetBool(true);
    Change(u"EditWorkPlane", 3);
    EXPECT_TRUE(m_control->IsEditing());
    EXPECT_EQ(m_control->GetEditedPlane(), 3);
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    // The button was off while view plane 1 was current, so this also shows that editing row 3
    // changed what the dialog treats as current.
    EXPECT_TRUE(Value(u"EditObject")->IsEnabled());
    // Selecting a row ends it.
    SelectRow(2);
    EXPECT_FALSE(m_control->IsEditing());
    EXPECT_EQ(m_control->GetEditedPlane(), -1);
}

TEST_F(CPlanesControllerTest, SetViewPutsThePlaneIntoTheViewPlaneAtHalfTheFrustumDepth) {
    Make(2, 3);
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    // Row 4 is "NamedB", the plane of CpTestPlane(10.0), while row 3 is current: the view follows
    // the menu's row.
    Press(u"SetView", 4);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_3dPoint middle;
    ON_3dVector direction;
    ASSERT_TRUE(viewport_test::FrustumMiddle(vp, middle, direction));
    const ON_Plane target = CpTestPlane(10.0);
    // The middle of the frustum lies on the plane, the view looks along its
    // normal, and the view's up and right are the plane's axes.
    EXPECT_NEAR(target.DistanceTo(middle), 0.0, 1e-9);
    // The dot product of two unit vectors is 1 or -1 when they are parallel. The absolute value
    // accepts both, since this check is about the line of sight and not its side.
    EXPECT_NEAR(std::fabs(direction * target.zaxis), 1.0, 1e-9);
    // Stricter than the distance to the plane above: the middle has to be the plane's origin, not
    // just some point on it.
    EXPECT_NEAR(middle.DistanceTo(target.origin), 0.0, 1e-9);
    ON_3dPoint location;
    ON_3dVector x, y, z;
    ASSERT_TRUE(vp.GetCameraFrame(location, x, y, z));
    // No absolute value here: the axes must point the same way, so a view that is mirrored or
    // turned by 180 degrees fails. With right and up both matching, the camera's own z axis equals
    // the plane's normal and the view looks against it.
    EXPECT_NEAR(y * target.yaxis, 1.0, 1e-9);
    EXPECT_NEAR(x * target.xaxis, 1.0, 1e-9);
}

TEST_F(CPlanesControllerTest, RowsOutOfRangeChangeNothing) {
    Make(1, 3);
    const std::vector<HevKrWString> names = Names();
    // There are four rows, 0 to 3, so 17 and the 40 used below are past the end.
    SelectRow(17);
    EXPECT_EQ(Manager().GetCurrentIndex(), 3);
    EXPECT_EQ(Names(), names);
    Press(u"SetCurrentWorkPlane", 40);
    EXPECT_EQ(Manager().GetCurrentIndex(), 3);
    Press(u"DeletePlane", 40);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    // Nothing is compared after this press; it only has to return without harm for a row of -1.
    Press(u"SetView", -1);
    // The same action with a valid row works, which shows that the earlier press was refused for
    // its row and that the dialog still responds.
    Press(u"SetCurrentWorkPlane", 0);
    EXPECT_EQ(Manager().GetCurrentIndex(), 0);
}

TEST_F(CPlanesControllerTest, APlaneDeletedElsewhereWhileTheDialogIsOpenIsDroppedAtTheNextRefresh) {
    Make(2, 4);
    // Removes "NamedB" directly from the document, so the dialog goes on showing it as the current
    // row 4.
    Doc()->Properties().RemoveNamedConstructionPlane(1);
    // The row still shown acts on nothing that is gone: the delete button
    // removes no other plane, and the list is read again.
    Press(u"DeleteObject");
    // The count is 1 because of the removal above, not because of the button. Had the stale row
    // been mapped to a remaining plane, "NamedA" would be gone and the count 0.
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_EQ(N(Doc()->Properties().NamedConstructionPlane(0)->m_name.Array()), "NamedA");
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(Selected().size(), 4u);
    EXPECT_EQ(Group()->GetInt(W(u"ExplicitObject")), -1);
}

TEST_F(CPlanesControllerTest, OKGivesTheDrawingBackToTheManager) {
    Make(1, 3);
    EXPECT_FALSE(Manager().GetShowPlanes());
    // Checked right after the event, because TearDown turns the manager's drawing on in any case.
    m_control->OnOKEvent();
    EXPECT_TRUE(Manager().GetShowPlanes());
}

TEST_F(CPlanesControllerTest, WithoutItsOperatorTheControllerChangesNothing) {
    Make(1, 3);
    // Takes the operator away from an open dialog. Buttons and selection must then leave both the
    // document and the manager alone, so the current row stays 3.
    m_control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>());
    Press(u"DeleteObject");
    Press(u"CopyPlane", 3);
    SelectRow(1);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_EQ(Manager().GetCurrentIndex(), 3);
}

// What the dialog changed belongs to the model: the renamed, moved and
// copied named planes come back from a save and reopen of the document file,
// and saving the reopened document gives the same bytes.
TEST_F(CPlanesControllerTest, EditedPlanesSurviveASaveAndReopen) {
    // The steps traced by row: 3 is renamed and moved, 2 is copied to the end as row 5, and 4
    // ("NamedB") is deleted. That leaves two named planes, "Renamed" and the copy of "Z = 0".
    Make(2, 3);
    std::vector<HevKrWString> names = Names();
    // Row 3 is current, which the manager requires before it takes a new name.
    names[3] = W(u"Renamed");
    Value(u"PlaneNameList")->SetWStrings(names);
    Change(u"PlaneNameList");
    Press(u"EditObject");
    {
        HevKrParValueAccess access(Group(), W(u"Direction"));
        access.SetPlane(KrxMatPlane(Krx3DPoint(5, 6, 7), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1)));
    }
    Change(u"Direction");
    Press(u"CopyPlane", 2);
    Press(u"DeletePlane", 4);
    ASSERT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 2);
    // Binary mode keeps line-end translation out, so the two files are compared exactly as stored.
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("cplanes-roundtrip-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path first = folder / "first.zh3dm";
    const std::filesystem::path second = folder / "second.zh3dm";
    std::string error;
    ASSERT_TRUE(zh::App::SaveDocumentFile(ON_wString(first.string().c_str()).Str(), &error)) << error;
    zh::DocumentFileReport report;
    // The dialog is closed before another document is opened, so no controller is left working on
    // the old one. TearDown later finds the empty references and skips them.
    m_dialog->Disconnect();
    m_dialog.Reset();
    m_control.Reset();
    CRhinoDoc* reopened = zh::App::OpenDocumentFile(ON_wString(first.string().c_str()).Str(), &report);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(report.refused);
    const CRhinoDocProperties& planes = reopened->Properties();
    ASSERT_EQ(planes.NamedConstructionPlaneCount(), 2);
    EXPECT_EQ(std::u16string(planes.NamedConstructionPlane(0)->m_name.Array()), u"Renamed");
    EXPECT_NEAR(planes.NamedConstructionPlane(0)->m_plane.origin.DistanceTo(ON_3dPoint(5, 6, 7)), 0.0, 1e-12);
    EXPECT_NEAR((planes.NamedConstructionPlane(0)->m_plane.zaxis - ON_3dVector(0, -1, 0)).Length(), 0.0, 1e-12);
    // The copy carries the name its source row showed in the dialog.
    EXPECT_EQ(std::u16string(planes.NamedConstructionPlane(1)->m_name.Array()), u"Z = 0");
    ASSERT_TRUE(zh::App::SaveDocumentFile(ON_wString(second.string().c_str()).Str(), &error)) << error;
    // Holds only if reading loses nothing and writing adds nothing that changes from one save to
    // the next.
    EXPECT_EQ(bytes(first), bytes(second));
    std::filesystem::remove_all(folder);
}

}  // namespace
