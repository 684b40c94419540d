// The display-lists and named-views operators on the stand-in document and
// its active view: their templates, the names they give, the lists' objects
// and layers, the cameras they capture from the host viewport and give back
// to it (read back from the viewport itself), rows out of range, and the
// lists and views kept through a save and reopen of the document file.
#include "features/other/RynDisplayListsOperator.h"
#include "features/other/RynViewsOperator.h"

#include "features/other/tests/FeatureDocumentSupport.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrView.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/document/zh_document_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string LvNarrow(const HevKrWString& text) { return HevKrString(text).ToStdString(); }

// Keeps the order of the texts, so a comparison with a list of expected names also checks which
// row each name sits in.
std::vector<std::string> LvNarrow(const std::vector<HevKrWString>& texts) {
    std::vector<std::string> out;
    for (const HevKrWString& text : texts) out.push_back(LvNarrow(text));
    return out;
}

// A camera as the host viewport states it, read field by field from the
// viewport (not through the camera record).
struct LvViewportCamera {
    bool perspective = false;
    // Stays 0.0 for a parallel view, which has no lens length to read, so two parallel cameras
    // compare equal here.
    double lens = 0.0;
    ON_3dPoint location;
    ON_3dVector direction;
    ON_3dVector up;
    // In the order GetFrustum gives them: left, right, bottom, top, near, far. The index printed
    // by a failed comparison follows that order.
    double frustum[6] = {0, 0, 0, 0, 0, 0};

    static LvViewportCamera Of(const ON_Viewport& vp) {
        LvViewportCamera c;
        c.perspective = vp.IsPerspectiveProjection();
        if (c.perspective) vp.GetCamera35mmLensLength(&c.lens);
        c.location = vp.CameraLocation();
        c.direction = vp.CameraDirection();
        c.up = vp.CameraUp();
        vp.GetFrustum(&c.frustum[0], &c.frustum[1], &c.frustum[2], &c.frustum[3], &c.frustum[4], &c.frustum[5]);
        return c;
    }
};

// A tolerance of 0.0 asks for identical values and suits a viewport nothing has written to; 1e-9
// leaves room for rounding after a camera was stored and set again. Directions are compared as
// full vectors, so a change of length counts as well as a turn.
void LvExpectSameCamera(const LvViewportCamera& a, const LvViewportCamera& b, double tolerance) {
    EXPECT_EQ(a.perspective, b.perspective);
    EXPECT_NEAR(a.lens, b.lens, tolerance);
    EXPECT_LE(a.location.DistanceTo(b.location), tolerance);
    EXPECT_LE((a.direction - b.direction).Length(), tolerance);
    EXPECT_LE((a.up - b.up).Length(), tolerance);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.frustum[i], b.frustum[i], tolerance) << "frustum " << i;
}

// The managers are singletons and outlive a test, while both operators are made anew for each one.
// The tests drive the operators and look at the managers behind them for the outcome.
class DisplayListsViewsOperatorTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        // Empties what an earlier test may have left in the managers, since names and row numbers
        // below are expected to start from nothing.
        PlugInStreamTest::ResetStoredManagers();
        Lists().SubscribeToDocumentEvents();
        Views().SubscribeToDocumentEvents();
        m_lists = HevKrMakeRef<RynDisplayListsOperator>();
        HevKrRefPtr<HevKrParList> list;
        // The parameter list comes back through the reference and is not yet the operator's own;
        // SetParameterList has to follow before SetRow or Pick can reach it through
        // GetParameterList.
        m_lists->CreateParameterList(list);
        ASSERT_TRUE(list);
        m_lists->SetParameterList(list);
        m_views = HevKrMakeRef<RynViewsOperator>();
        HevKrRefPtr<HevKrParList> views;
        m_views->CreateParameterList(views);
        ASSERT_TRUE(views);
        m_views->SetParameterList(views);
    }
    void TearDown() override {
        // Done before the base fixture ends, so the managers give up their lists and views ahead
        // of its own teardown.
        PlugInStreamTest::ResetStoredManagers();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }
    static HevKrDisplayListManager& Lists() { return HevKrDisplayListManager::GetInstance(); }
    static HevKrViewManager& Views() { return HevKrViewManager::GetInstance(); }
    static CRhinoView& ActiveView() { return *RhinoApp().ActiveView(); }

    // Gives the active view a camera of its own: perspective or parallel,
    // looking from the location towards the origin.
    static void SetViewCamera(bool perspective, const ON_3dPoint& location, double near, double far,
                              double halfWidth) {
        // Works on a copy, and the view changes at the SetVP at the end. A failed assertion leaves
        // this helper but not the calling test, which then goes on with the old camera.
        ON_Viewport vp(ActiveView().ActiveViewport().VP());
        // Parallel first, so that the frustum is set under the same projection whatever the view
        // had before; the wanted projection follows it.
        ASSERT_TRUE(vp.SetProjection(ON::parallel_view));
        // The height is three quarters of the width: a halfWidth of 2.5 gives -2.5 to 2.5 across
        // and -1.875 to 1.875 up.
        ASSERT_TRUE(vp.SetFrustum(-halfWidth, halfWidth, -0.75 * halfWidth, 0.75 * halfWidth, near, far));
        ASSERT_TRUE(vp.SetProjection(perspective ? ON::perspective_view : ON::parallel_view));
        ASSERT_TRUE(vp.SetCameraLocation(location));
        // From (40, -70, 35) this is (-40, 70, -35). The location must not be the origin, where
        // the vector is zero, nor lie on the z axis, where it would be parallel to the up vector
        // set next.
        ASSERT_TRUE(vp.SetCameraDirection(ON_3dPoint(0, 0, 0) - location));
        ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0, 1)));
        ASSERT_TRUE(ActiveView().ActiveViewport().SetVP(vp, true));
    }
    static LvViewportCamera Camera() { return LvViewportCamera::Of(ActiveView().ActiveViewport().VP()); }

    // The names read here are dropped. The calls are made so that the entry caches, which the
    // tests index by row, match what the managers hold now.
    void Refresh() {
        std::vector<HevKrWString> names;
        std::vector<std::uint8_t> shown;
        m_lists->GetListEntries(names, shown, true);
        std::vector<HevKrWString> viewNames;
        m_views->GetViewNames(viewNames, true);
    }
    // Writes the parameter and nothing more; the operator turns the row into a list or view when
    // one of its methods is called. Taking the base class lets both operators share it.
    void SetRow(HevKrBuildOperator& op, const char16_t* name, int row) {
        op.GetParameterList()->SetInt(HevKrWString(name), row);
    }
    int RowOfList(int id) const {
        const auto& cache = m_lists->GetEntryCache();
        for (std::size_t i = 0; i < cache.size(); ++i)
            if (cache[i].id == id) return static_cast<int>(i);
        return -1;
    }
    // The list at the row made the explicit one; its id.
    int Select(int row) {
        // Refreshed first, so that the row is looked up among the present lists. The id returned
        // is not the row, and is 0 when the row names no list.
        Refresh();
        SetRow(*m_lists, u"ExplicitObject", row);
        return m_lists->GetExplicitListId();
    }
    // Adds to what the input already holds. A test that picks twice has to clear the input in
    // between, or the earlier objects take part again.
    void Pick(const char16_t* input, const std::vector<const CRhinoObject*>& objects) {
        HevKrFeatureInput* in = HevKrFindFeatureInput(m_lists->GetParameterList(), input);
        ASSERT_NE(in, nullptr);
        for (const CRhinoObject* object : objects) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(Ref(object).Get());
            ASSERT_TRUE(in->AddBRepAccess(item.Get()));
        }
    }
    // Reads the object's own visibility attribute; the state of its layer is asked from the layer
    // table instead.
    static bool Shown(const CRhinoObject* object) { return object->Attributes().IsVisible(); }
    // Starts from empty vectors, so the result is empty when there are no lists, although
    // GetListEntries leaves its outputs alone in that case.
    std::vector<std::string> ListNames() {
        std::vector<HevKrWString> names;
        std::vector<std::uint8_t> shown;
        m_lists->GetListEntries(names, shown, true);
        return LvNarrow(names);
    }
    std::vector<std::string> ViewNames() {
        std::vector<HevKrWString> names;
        m_views->GetViewNames(names, true);
        return LvNarrow(names);
    }

    HevKrRefPtr<RynDisplayListsOperator> m_lists;
    HevKrRefPtr<RynViewsOperator> m_views;
};

// ---------------------------------------------------------------- templates

TEST_F(DisplayListsViewsOperatorTest, TheTemplatesHoldTheDialogValuesAndBuildNothing) {
    struct Row {
        // Borrowed from the fixture's references, which outlive the table.
        HevKrBuildOperator* op;
        const char* type;
        std::vector<std::pair<const char16_t*, int>> values;
    };
    const Row rows[] = {
        {m_lists.Get(), "ZorDisplayLists",
         {{u"ObjectTable", HevKrParKindBool},
          {u"ExplicitObject", HevKrParKindInt},
          {u"WorkingObject", HevKrParKindInt},
          {u"CurrentDisplyListIndex", HevKrParKindInt},
          {u"ObjectNameList", HevKrParKindWStrings},
          {u"ObjectVisibleList", HevKrParKindBools},
          {u"ListModification", HevKrParKindBool},
          {u"AddView", HevKrParKindBool},
          {u"MoveSelection", HevKrParKindFeatureInput},
          {u"CopySelection", HevKrParKindFeatureInput}}},
        {m_views.Get(), "ZorViews",
         {{u"ObjectTable", HevKrParKindBool},
          {u"ExplicitObject", HevKrParKindInt},
          {u"WorkingObject", HevKrParKindInt},
          {u"ObjectNameList", HevKrParKindWStrings},
          {u"ObjectVisibleList", HevKrParKindBools},
          {u"ListModification", HevKrParKindBool}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(LvNarrow(row.op->GetFeatureType()), row.type);
        // Neither operator builds anything, so Execute answers 0, and the inputs count as complete
        // although no object has been picked.
        EXPECT_EQ(row.op->Execute(3), 0);
        EXPECT_TRUE(row.op->HasRequiredInputs());
        const HevKrParList* list = row.op->GetParameterList();
        for (const auto& [name, kind] : row.values) {
            // Looked up by name and checked for its kind, so a parameter that is renamed or
            // changes its type fails here with its name in the message.
            const HevKrRefPtr<HevKrParBase> value = list->FindParameter(HevKrWString(name));
            ASSERT_TRUE(value) << LvNarrow(HevKrWString(name));
            EXPECT_EQ(value->GetKind(), kind) << LvNarrow(HevKrWString(name));
        }
        // A fresh operator points at no row: -1 is outside the table, and a method asked to act on
        // it finds no list or view.
        EXPECT_EQ(list->GetInt(HevKrWString(u"ExplicitObject")), -1);
        EXPECT_EQ(list->GetInt(HevKrWString(u"WorkingObject")), -1);
    }
}

// ---------------------------------------------------------------- display lists

TEST_F(DisplayListsViewsOperatorTest, ListNamesStartAtOneAndTheFirstFreeNumberIsTakenAgain) {
    std::vector<HevKrWString> names{HevKrWString(u"untouched")};
    // 7 is neither 0 nor 1, so a flag written by mistake would show.
    std::vector<std::uint8_t> shown{7};
    // The result is the row of the active list, hence -1 while there is none.
    EXPECT_EQ(m_lists->GetListEntries(names, shown, true), -1);
    EXPECT_EQ(LvNarrow(names), std::vector<std::string>{"untouched"}) << "no lists: the outputs stay";
    EXPECT_EQ(shown, std::vector<std::uint8_t>{7});

    ASSERT_TRUE(m_lists->CreateList());
    ASSERT_TRUE(m_lists->CreateList());
    ASSERT_TRUE(m_lists->CreateList());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"List.1", "List.2", "List.3"}));
    // Deleting List.1 frees its number for the next list.
    SetRow(*m_lists, u"ExplicitObject", 0);
    // Row 0 is List.1, as read by the ListNames call just before.
    ASSERT_TRUE(m_lists->DeleteExplicitList());
    ASSERT_TRUE(m_lists->CreateList());
    // With 2 and 3 in use the lowest free number is 1. The number is reused but the place is not:
    // the new list goes to the end.
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"List.2", "List.3", "List.1"}));
}

TEST_F(DisplayListsViewsOperatorTest, ANewListIsTheActiveAndAVisibleOneAndNoOtherIsActive) {
    ASSERT_TRUE(m_lists->CreateList());
    ASSERT_TRUE(m_lists->CreateList());
    std::vector<HevKrWString> names;
    std::vector<std::uint8_t> shown;
    // Rows count from zero, so the second list, being the active one, gives 1.
    EXPECT_EQ(m_lists->GetListEntries(names, shown, true), 1);
    EXPECT_EQ(m_lists->GetActiveListIndex(), 1);
    EXPECT_EQ(shown[1], 1);
    const auto& cache = m_lists->GetEntryCache();
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_FALSE(cache[0].active);
    EXPECT_TRUE(cache[1].active);
    // The same question is asked of both rows, as the answer depends on the explicit row and not
    // just on some list being active.
    SetRow(*m_lists, u"ExplicitObject", 1);
    EXPECT_TRUE(m_lists->IsExplicitListActive());
    SetRow(*m_lists, u"ExplicitObject", 0);
    EXPECT_FALSE(m_lists->IsExplicitListActive());
}

TEST_F(DisplayListsViewsOperatorTest, MovingIntoBTakesTheObjectOutOfAShownListButNotOutOfAHiddenOne) {
    CRhinoObject* object = AddSegment(0);
    // A and C hold the object; C is hidden; B is empty.
    ASSERT_TRUE(m_lists->CreateList());
    ASSERT_TRUE(m_lists->CreateList());
    ASSERT_TRUE(m_lists->CreateList());
    Refresh();
    const int a = m_lists->GetEntryCache()[0].id;
    const int b = m_lists->GetEntryCache()[1].id;
    const int c = m_lists->GetEntryCache()[2].id;
    const HevKrRefPtr<HevKrFeatureInfo> ref = Ref(object);
    // Nothing was picked: a list made by CreateList takes in the objects visible at that moment,
    // so all three start with the segment.
    ASSERT_TRUE(Lists().ListContainsObject(a, *ref));
    ASSERT_TRUE(Lists().ListContainsObject(c, *ref));
    // B captured the object like the others and has to be emptied by hand, or the move would have
    // nothing to add.
    Lists().FindList(b)->RemoveVisibleObject(*ref);
    Lists().SetListVisible(c, false);
    ASSERT_FALSE(Lists().ListContainsObject(b, *ref));

    // Confirms that row 1 still stands for B after the changes above, since the move goes to the
    // explicit row.
    ASSERT_EQ(Select(1), b);
    Pick(u"MoveSelection", {object});
    // Before the move A and C hold the object and B does not; afterwards B and the hidden C hold
    // it and A does not.
    m_lists->MoveSelectionToList();
    EXPECT_TRUE(Lists().ListContainsObject(b, *ref));
    EXPECT_FALSE(Lists().ListContainsObject(a, *ref)) << "a shown list gives the object up";
    EXPECT_TRUE(Lists().ListContainsObject(c, *ref)) << "a hidden list keeps it";
}

TEST_F(DisplayListsViewsOperatorTest, CopyingAddsOnlyWhatTheListLacks) {
    CRhinoObject* held = AddSegment(0);
    CRhinoObject* other = AddSegment(1);
    ASSERT_TRUE(m_lists->CreateList());
    const int id = Select(0);
    // Both segments were captured, so one is taken out again: held is then the object already
    // there and other the one lacking.
    Lists().FindList(id)->RemoveVisibleObject(*Ref(other));
    // Membership alone can't tell one entry from two for the same object, so the entries are
    // counted in the list's own parameters. A missing value gives -1, apart from an empty one.
    const auto count = [&] {
        HevKrRefPtr<HevKrParValue> objects;
        Lists().FindList(id)->GetOperator()->GetParameterList()->FindChildValue(HevKrWString(u"VisibleObjects"),
                                                                              objects);
        return objects ? objects->GetCount() : -1;
    };
    const int before = count();
    Pick(u"CopySelection", {held});
    m_lists->CopySelectionToList();
    EXPECT_EQ(count(), before) << "the object was there already";
    HevKrFeatureInput* input = HevKrFindFeatureInput(m_lists->GetParameterList(), u"CopySelection");
    // Pick adds to the input, so without this the second copy would offer held again along with
    // other.
    input->RemoveAllBRepAccesses();
    Pick(u"CopySelection", {other});
    m_lists->CopySelectionToList();
    EXPECT_TRUE(Lists().ListContainsObject(id, *Ref(other)));
    EXPECT_TRUE(Lists().ListContainsObject(id, *Ref(held)));
}

TEST_F(DisplayListsViewsOperatorTest, RowsOutsideTheTableDesignateNoListAndChangeNothing) {
    ASSERT_TRUE(m_lists->CreateList());
    Refresh();
    // Below the table, one past its single row, and far beyond it.
    for (const int row : {-1, 1, 1000}) {
        SCOPED_TRACE(row);
        SetRow(*m_lists, u"ExplicitObject", row);
        SetRow(*m_lists, u"WorkingObject", row);
        // Id 0 stands for no list. ShowOnlyList at the end of the loop is given that id directly
        // and has to refuse it too.
        EXPECT_EQ(m_lists->GetExplicitListId(), 0);
        EXPECT_EQ(m_lists->GetWorkingListId(), 0);
        EXPECT_FALSE(m_lists->DeleteExplicitList());
        EXPECT_FALSE(m_lists->RenameExplicitList(HevKrWString(u"x")));
        EXPECT_FALSE(m_lists->UpdateExplicitList());
        EXPECT_FALSE(m_lists->AddAllObjectsToExplicitList());
        EXPECT_FALSE(m_lists->SetExplicitListVisible(false));
        EXPECT_FALSE(m_lists->SetWorkingListVisible(false));
        EXPECT_FALSE(m_lists->IsExplicitListActive());
        EXPECT_FALSE(m_lists->ShowOnlyList(0));
    }
    // Read after all refused calls: the one list still exists under its old name, is still active
    // and is still visible.
    EXPECT_EQ(ListNames(), std::vector<std::string>{"List.1"});
    EXPECT_EQ(m_lists->GetActiveListIndex(), 0);
    EXPECT_TRUE(m_lists->GetEntryCache()[0].visible);
}

TEST_F(DisplayListsViewsOperatorTest, ShowingAListWithAddViewRestoresEveryCameraFieldOfItsViewport) {
    for (const bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "parallel");
        // Drops the list of the first pass, so that row 0 is the one made in this pass.
        PlugInStreamTest::ResetStoredManagers();
        SetViewCamera(perspective, ON_3dPoint(40, -70, 35), 3.0, 900.0, 2.5);
        const LvViewportCamera captured = Camera();
        ASSERT_TRUE(m_lists->CreateList());
        const int id = Select(0);
        // The user turns the camera: another projection, place and frustum.
        SetViewCamera(!perspective, ON_3dPoint(-5, 12, 80), 1.0, 300.0, 7.0);
        const LvViewportCamera turned = Camera();
        // Three cases follow. With AddView off the camera stays as turned; with AddView on and
        // true as the second argument it stays too; with AddView on and false the stored camera
        // comes back.
        m_lists->GetParameterList()->SetBool(HevKrWString(u"AddView"), false);
        m_lists->ShowList(id, false);
        LvExpectSameCamera(Camera(), turned, 0.0);
        m_lists->GetParameterList()->SetBool(HevKrWString(u"AddView"), true);
        m_lists->ShowList(id, true);
        LvExpectSameCamera(Camera(), turned, 0.0);
        m_lists->ShowList(id, false);
        // The projections differ by design: in the first pass a parallel view has to become
        // perspective again, in the second the reverse, so restoring the position alone would not
        // pass.
        LvExpectSameCamera(Camera(), captured, 1e-9);
    }
}

TEST_F(DisplayListsViewsOperatorTest, AListWithoutCameraOrACameraTheViewRefusesLeavesTheViewAsItWas) {
    SetViewCamera(true, ON_3dPoint(40, -70, 35), 3.0, 900.0, 2.5);
    const LvViewportCamera before = Camera();
    // Made without capture (as with no active view): no camera stored.
    const int bare = Lists().NewList(HevKrWString(u"List"));
    // Switched on, so that the unchanged view is owed to the absent camera and not to the option.
    m_lists->GetParameterList()->SetBool(HevKrWString(u"AddView"), true);
    HevKrViewCamera none;
    EXPECT_FALSE(m_lists->GetListView(bare, none));
    m_lists->ShowList(bare, false);
    LvExpectSameCamera(Camera(), before, 0.0);
    // A stored camera with a zero direction, or one not finite, is refused whole.
    HevKrViewCamera broken = HevKrViewCamera::FromViewport(ActiveView().ActiveViewport().VP());
    broken.direction[0] = broken.direction[1] = broken.direction[2] = 0.0;
    // A location far away makes a partial change visible: had it been applied before the zero
    // direction was refused, the comparison below would fail.
    broken.location[0] = 1e6;
    Lists().SetListCamera(bare, broken);
    m_lists->ShowList(bare, false);
    LvExpectSameCamera(Camera(), before, 0.0);
    // Asked directly as well, to see the refusal itself and not just its effect on the view.
    EXPECT_FALSE(RynDisplayListsOperator::ApplyCamera(broken));
    HevKrViewCamera infinite = HevKrViewCamera::FromViewport(ActiveView().ActiveViewport().VP());
    // A single infinite entry is enough for refusal, although the rest was just read from a
    // working viewport.
    infinite.frustum[5] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(RynDisplayListsOperator::ApplyCamera(infinite));
    LvExpectSameCamera(Camera(), before, 0.0);
}

TEST_F(DisplayListsViewsOperatorTest, ShowingAListMakesTheLayersVisibleAgainThatWereVisibleAtItsCapture) {
    ON_Layer extra;
    const int layer = Doc()->LayerTable().AddLayer(extra);
    // The line is put on the new layer, so that its visibility can be followed together with the
    // layer's.
    ON_3dmObjectAttributes attributes = Attributes(true, layer);
    CRhinoObject* onLayer = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1), &attributes);
    ASSERT_TRUE(m_lists->CreateList());
    const int id = Select(0);
    // The layer goes off afterwards, and the object with it.
    ON_Layer off(Doc()->LayerTable()[layer]);
    // Changed on a copy and written back through ModifyLayer. The assertion after it makes sure
    // the layer is really off, or the check at the end would prove nothing.
    off.SetVisible(false);
    off.SetPersistentVisibility(false);
    ASSERT_TRUE(Doc()->LayerTable().ModifyLayer(off, layer, true));
    ASSERT_FALSE(Doc()->LayerTable()[layer].IsVisible());
    m_lists->SetExplicitListVisible(true);
    // The second argument is true, with which the camera is left alone; the layer has to come back
    // even so.
    m_lists->ShowList(id, true);
    EXPECT_TRUE(Doc()->LayerTable()[layer].IsVisible());
    EXPECT_TRUE(Shown(onLayer));
}

TEST_F(DisplayListsViewsOperatorTest, AListWhoseObjectsWereDeletedIsShownWithoutThem) {
    CRhinoObject* kept = AddSegment(0);
    CRhinoObject* gone = AddSegment(1);
    ASSERT_TRUE(m_lists->CreateList());
    const int id = Select(0);
    // Deleted after the capture, so the list was made with an object that is no longer in the
    // document when it is shown.
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(gone)));
    // Each way of showing the list is run in turn, and the remaining object must be visible and
    // still listed after all of them.
    m_lists->SetExplicitListVisible(true);
    m_lists->ShowList(id, false);
    m_lists->ShowOnlyList(id);
    EXPECT_TRUE(Shown(kept));
    EXPECT_TRUE(Lists().ListContainsObject(id, *Ref(kept)));
}

// ---------------------------------------------------------------- named views

TEST_F(DisplayListsViewsOperatorTest, ViewNamesStartAtOneAndTheFirstFreeNumberIsTakenAgain) {
    std::vector<HevKrWString> names{HevKrWString(u"untouched")};
    m_views->GetViewNames(names, true);
    EXPECT_EQ(LvNarrow(names), std::vector<std::string>{"untouched"});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_views->CreateView());
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"View.1", "View.2", "View.3"}));
    EXPECT_EQ(m_views->GetActiveViewIndex(), 2) << "the new view is the active one";
    // Row 1 is View.2; deleting it leaves 1 and 3 in use, so the next view is named View.2 and
    // stands last.
    SetRow(*m_views, u"ExplicitObject", 1);
    ASSERT_TRUE(m_views->DeleteExplicitView());
    ASSERT_TRUE(m_views->CreateView());
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"View.1", "View.3", "View.2"}));
}

TEST_F(DisplayListsViewsOperatorTest, RestoringMakesAViewTheOnlyActiveOneAndAnswersFalseWithoutCamera) {
    ASSERT_TRUE(m_views->CreateView());
    // Made straight through the manager, which stores no camera. Being second it takes row 1 and
    // the name View.2.
    const int bare = Views().NewView(HevKrWString(u"View"));
    ASSERT_TRUE(m_views->CreateView());
    Refresh();
    const int first = m_views->GetEntryCache()[0].id;
    EXPECT_FALSE(m_views->RestoreView(bare)) << "no camera: nothing applied";
    // The false answer concerns the camera alone: the view still becomes the active one, and the
    // one active before gives that up.
    EXPECT_EQ(m_views->GetActiveViewIndex(), 1);
    EXPECT_TRUE(Views().IsViewActive(bare));
    EXPECT_FALSE(Views().IsViewActive(first));
    EXPECT_TRUE(m_views->RestoreView(first));
    EXPECT_EQ(m_views->GetActiveViewIndex(), 0);
    EXPECT_FALSE(Views().IsViewActive(bare));
    // No view has id 0, so there is nothing to restore.
    EXPECT_FALSE(m_views->RestoreView(0));
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"View.1", "View.2", "View.3"})) << "applying keeps the order";
}

TEST_F(DisplayListsViewsOperatorTest, AViewGivesBackTheCameraItWasSavedFromAndSavingTakesTheNewOne) {
    SetViewCamera(true, ON_3dPoint(10, 20, 30), 2.0, 500.0, 1.5);
    const LvViewportCamera first = Camera();
    ASSERT_TRUE(m_views->CreateView());
    Refresh();
    const int id = m_views->GetEntryCache()[0].id;
    // Differs from the first camera in projection, place and frustum, so the restore that follows
    // has to change all of them.
    SetViewCamera(false, ON_3dPoint(-60, 5, 9), 1.0, 200.0, 9.0);
    const LvViewportCamera second = Camera();
    ASSERT_TRUE(m_views->RestoreView(id));
    LvExpectSameCamera(Camera(), first, 1e-9);
    // Saving stores the view's camera again.
    SetViewCamera(false, ON_3dPoint(-60, 5, 9), 1.0, 200.0, 9.0);
    SetRow(*m_views, u"ExplicitObject", 0);
    m_views->UpdateExplicitView();
    // A third camera, unlike both saved ones, so that the comparison after the restore can't pass
    // by the view having stayed as it was.
    SetViewCamera(true, ON_3dPoint(1, 1, 1), 0.5, 50.0, 0.4);
    ASSERT_TRUE(m_views->RestoreView(id));
    LvExpectSameCamera(Camera(), second, 1e-9);
    // Rows out of range.
    SetRow(*m_views, u"ExplicitObject", 5);
    EXPECT_EQ(m_views->GetExplicitViewId(), 0);
    EXPECT_FALSE(m_views->RenameExplicitView(HevKrWString(u"x")));
    EXPECT_FALSE(m_views->DeleteExplicitView());
    EXPECT_FALSE(m_views->IsExplicitViewActive());
    // Back from row 5 to the single view, which has to have kept its place through the refused
    // calls.
    SetRow(*m_views, u"ExplicitObject", 0);
    EXPECT_TRUE(m_views->RenameExplicitView(HevKrWString(u"Front left")));
    EXPECT_EQ(ViewNames(), std::vector<std::string>{"Front left"});
}

// ---------------------------------------------------------------- the document file

TEST_F(DisplayListsViewsOperatorTest, ListsAndViewsWithTheirCamerasComeBackFromTheDocumentFile) {
    CRhinoObject* object = AddSegment(0);
    SetViewCamera(true, ON_3dPoint(40, -70, 35), 3.0, 900.0, 2.5);
    ASSERT_TRUE(m_lists->CreateList());
    ASSERT_TRUE(m_views->CreateView());
    const int list = Select(0);
    // A letter outside ASCII checks that names pass through the file unharmed; it is compared as
    // wide text afterwards, without narrowing.
    ASSERT_TRUE(m_lists->RenameExplicitList(HevKrWString(u"Gr\u00fcn")));
    HevKrViewCamera listCamera;
    // Copied out now, because the managers are emptied before the file is read and the comparison
    // needs the values.
    ASSERT_TRUE(Lists().GetListCamera(list, listCamera));
    // The object pointer belongs to the first document. Reading makes a new object in another
    // document, which is found again by this id.
    const ON_UUID objectId = object->ModelObjectId();

    // Registered ahead of both the writing and the reading.
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), file));
    // Whatever the managers hold after the reading must then come from the bytes and not from
    // memory.
    PlugInStreamTest::ResetStoredManagers();
    CRhinoDoc* reopened = zh::App::NewDocument();
    zh::DocumentFileReport report;
    ASSERT_TRUE(zh::ReadDocumentBytes(*reopened, file.data(), file.size(), report));
    EXPECT_TRUE(report.messages.empty());
    {
        std::vector<HevKrWString> names;
        std::vector<std::uint8_t> shown;
        m_lists->GetListEntries(names, shown, true);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0] == HevKrWString(u"Gr\u00fcn"));
    }
    EXPECT_EQ(ViewNames(), std::vector<std::string>{"View.1"});
    // Taken from the table again instead of reusing the id from before the save, which the
    // reopened list need not share.
    const int back = m_lists->GetEntryCache()[0].id;
    HevKrViewCamera stored;
    ASSERT_TRUE(Lists().GetListCamera(back, stored));
    // Compared exactly, as the stored numbers should pass through the file unchanged. The check on
    // the viewport further down allows 1e-9, because there the camera has been set into a view and
    // read back.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stored.location[i], listCamera.location[i]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stored.frustum[i], listCamera.frustum[i]);
    const CRhinoObject* reread = feature_document_support::FindLive(reopened, objectId);
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(Lists().ListContainsObject(back, *Ref(reread)));
    // Shown in the reopened document the list gives its camera to the view.
    SetViewCamera(false, ON_3dPoint(-5, 12, 80), 1.0, 300.0, 7.0);
    m_lists->GetParameterList()->SetBool(HevKrWString(u"AddView"), true);
    m_lists->ShowList(back, false);
    const HevKrViewCamera now = HevKrViewCamera::FromViewport(RhinoApp().ActiveView()->ActiveViewport().VP());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(now.location[i], listCamera.location[i], 1e-9);
    // Written after the view was turned and given its camera back, and still expected to match the
    // first file byte for byte.
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(zh::WriteDocumentBytes(*reopened, again));
    EXPECT_TRUE(again == file) << "save -> open -> save gives the same bytes";
}

}  // namespace
