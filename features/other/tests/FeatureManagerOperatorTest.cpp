// The feature explorer's operator on the stand-in document: the layer tree,
// the object lists, marking, document changes, the dependency lists with
// their cycle guard and depth limit, and the layer and visibility actions.
#include "features/other/RynFeatureManagerOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrLayerImpl.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdkApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The result is copied into the std::string while the temporary HevKrString is still alive, so the
// caller never holds a pointer into released text.
std::string Narrow(const HevKrWString& text) { return HevKrString(text).GetData(); }

// Gives each test a fresh operator with a parameter list of its own. Tests play the part of the
// explorer's panel: they write row numbers into the list entries by name, call an action on the
// operator, then read the document or the operator's row lists. Those rows are snapshots, so a
// layer or object made after the last build has no row until the list is built or patched again.
class FeatureManagerOperatorTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    // GoogleTest calls just this override, so the base SetUp has to be called by hand, and first,
    // before the operator is made.
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        op = HevKrMakeRef<RynFeatureManagerOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use List()
        // without checking it for null.
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    // Asks the operator each time instead of keeping a pointer, so it stays right after a test
    // swaps in another list.
    HevKrParList* List() { return op->GetParameterList(); }

    // Makes a new wrapper over the document's layer table on each call. The state sits behind the
    // index and not in the wrapper, which is why a change made through one LayerAt(a) is seen
    // through the next.
    HevKrRefPtr<HevKrLayer> LayerAt(int index) {
        return HevKrMakeRef<HevKrLayer>(HevKrMakeRef<HevKrLayerImpl>(index, &Doc()->LayerTable()));
    }
    // A negative parent asks for a top-level layer. The index is checked with EXPECT because the
    // ASSERT macros return without a value and so cannot be used in a function that returns one.
    int NewLayer(const char16_t* name, int parent = -1) {
        const int index = parent < 0 ? HevKrLayer::AddLayer() : HevKrLayer::AddSubLayer(parent);
        EXPECT_GE(index, 0);
        LayerAt(index)->SetName(HevKrWString(name));
        return index;
    }
    // A, A1 (under A), A1a (under A1), A2 (under A), B.
    void MakeTree() {
        // Parents must come before their sub-layers: the members start at -1, and NewLayer would
        // take a parent of -1 as a request for a top-level layer.
        a = NewLayer(u"A");
        a1 = NewLayer(u"A1", a);
        a1a = NewLayer(u"A1a", a1);
        a2 = NewLayer(u"A2", a);
        b = NewLayer(u"B");
    }
    // Draws a line of length 1 at the given x. Distinct x values keep the segments of a test
    // apart.
    CRhinoObject* SegmentOn(int layer, double x, bool visible = true) {
        ON_3dmObjectAttributes attributes = Attributes(visible, layer);
        return AddLine(ON_3dPoint(x, 0, 0), ON_3dPoint(x, 1, 0), &attributes);
    }
    // Turns a layer index into its row in the operator's current list. The two numbers differ, and
    // the "ExplicitLayer" entry wants the row. Rows without a layer, such as "[All]" at row 0, are
    // passed over. A miss gives -1, which as "ExplicitLayer" means that no layer is chosen, so a
    // forgotten BuildLayerList can go unnoticed.
    int LayerRow(int index) {
        for (std::size_t row = 0; row < op->GetLayerList().size(); ++row) {
            const auto& layer = op->GetLayerList()[row].layer;
            if (layer && layer->GetIndex() == index) return static_cast<int>(row);
        }
        return -1;
    }
    // Stores the rows as they are, with no range check, so tests can select rows that do not
    // exist. Nothing is marked until HighlightSelection reads the entry. The entry must be present
    // in the list and hold a value, since the pointer is cast and used unchecked.
    void Select(const std::vector<int>& rows) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"ObjectSelectionList"), found);
        static_cast<HevKrParValue*>(found.Get())->SetInts(std::vector<std::int32_t>(rows.begin(), rows.end()));
    }
    // Compares object pointers, so an object that replaced another in the document counts as a
    // different one and has to be looked up by its new pointer.
    int RowOf(const CRhinoObject* object) {
        for (std::size_t row = 0; row < op->GetObjectList().size(); ++row) {
            if (op->GetObjectList()[row].object->GetObject() == object) return static_cast<int>(row);
        }
        return -1;
    }

    HevKrRefPtr<RynFeatureManagerOperator> op;
    int a = -1, a1 = -1, a1a = -1, a2 = -1, b = -1;
};

TEST_F(FeatureManagerOperatorTest, LayerTreeInDepthFirstOrderWithColoursAndStates) {
    MakeTree();
    // A deleted sub-layer of B: it must leave no row behind, so B ends the expected list.
    const int gone = NewLayer(u"Gone", b);
    ASSERT_TRUE(HevKrLayer::DeleteLayer(gone));
    LayerAt(a1)->SetColor(HevKrColor(10, 20, 30));
    LayerAt(a)->SetVisible(false);
    std::vector<HevKrWString> names;
    std::vector<int> levels, colors, visibility;
    // The four vectors run in parallel, one element per row. No BuildLayerList precedes this call,
    // so it also builds the rows that FindCurrentLayerRow searches below.
    op->FillLayerLists(names, levels, colors, visibility, true);
    std::vector<std::string> got;
    for (const HevKrWString& name : names) got.push_back(Narrow(name));
    // The new document's own layer comes first among the top-level layers.
    const std::vector<std::string> expected = {"[All]", "Default", "A", "A1", "A1a", "A2", "B"};
    EXPECT_EQ(got, expected);
    // Top-level layers stand at level 1 because "[All]" takes level 0. A1a is under A1 under A,
    // which gives 1 + 1 + 1 = 3.
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 2, 3, 2, 1}));
    EXPECT_EQ(colors[0], 0);
    // Row 3 is A1. Its colour (10, 20, 30) is 0A, 14, 1E in hex, packed as red, green, blue below
    // a top byte of FF. That top byte makes the int negative, hence the comparison as unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(colors[3]), 0xFF0A141Eu);
    // [All] 4; A off 1; its sub-layers on under an off parent 2; B on 0.
    EXPECT_EQ(visibility, (std::vector<int>{4, 0, 1, 2, 2, 2, 0}));
    // Adding layers does not change the current one, so it is still "Default", one row below
    // "[All]".
    EXPECT_EQ(op->FindCurrentLayerRow(), 1);
}

TEST_F(FeatureManagerOperatorTest, ObjectListFollowsTheChosenLayerWithHiddenObjects) {
    MakeTree();
    CRhinoObject* onA = SegmentOn(a, 0);
    CRhinoObject* onA1a = SegmentOn(a1a, 1, false);
    CRhinoObject* onB = SegmentOn(b, 2);
    op->BuildLayerList();
    op->BuildObjectList();
    EXPECT_EQ(op->GetObjectList().size(), 3u);  // "ExplicitLayer" -1: everything
    // With -1 the list also holds everything, yet this is not the same state as having row 0,
    // "[All]", chosen.
    EXPECT_FALSE(op->IsAllLayersRowSelected());
    List()->SetInt(u"ExplicitLayer", LayerRow(a));
    op->BuildObjectList();
    // Choosing A takes in its whole subtree: the segment on A and the hidden one on A1a two levels
    // down, but not the one on B.
    ASSERT_EQ(op->GetObjectList().size(), 2u);
    EXPECT_GE(RowOf(onA), 0);
    EXPECT_GE(RowOf(onA1a), 0);
    EXPECT_EQ(RowOf(onB), -1);
    EXPECT_FALSE(op->IsExplicitLayerEmpty());
    // Picking an object outside the chosen layer follows it.
    bool followed = false;
    int layerRow = -1;
    // The call changes state: it moves "ExplicitLayer" to B's row and rebuilds the object list for
    // it. That is why RowOf(onB), -1 a moment ago, now finds a row.
    const int row = op->FindObjectRow(HevKrFeatureInfo::FromObject(onB).Get(), followed, layerRow);
    EXPECT_TRUE(followed);
    EXPECT_EQ(layerRow, LayerRow(b));
    EXPECT_EQ(List()->GetInt(u"ExplicitLayer"), LayerRow(b));
    EXPECT_EQ(row, RowOf(onB));
    // Needed beside the comparison above, which would also hold if both sides were -1.
    EXPECT_GE(row, 0);
    // Out-of-range rows designate nothing.
    List()->SetInt(u"ExplicitLayer", 999);
    FeatureManagerLayerEntry entry;
    EXPECT_EQ(op->GetExplicitLayerEntry(entry), -1);
    EXPECT_EQ(op->GetObjectEntry(-1), nullptr);
    EXPECT_EQ(op->GetObjectEntry(99), nullptr);
}

TEST_F(FeatureManagerOperatorTest, TypeNamesAndPushFlags) {
    struct Case {
        const char16_t* type;
        const char* shown;
    };
    // A leading "HevKr" or "Ryn" is dropped together with an X that follows it, so "RynXCrvOffset"
    // becomes "CrvOffset", while "HevKrFlange" loses just "HevKr". "HevKrX" would be left with
    // nothing and is therefore shown whole. Names without such a prefix pass unchanged.
    const Case cases[] = {{u"HevKrXBlend", "Blend"},       {u"HevKrFlange", "Flange"}, {u"HevKrXFillet", "Fillet"},
                          {u"RynXCrvOffset", "CrvOffset"}, {u"RynXSticker", "Sticker"}, {u"Copy", "Copy"},
                          {u"HevKrX", "HevKrX"},           {u"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Narrow(RynFeatureManagerOperator::ShortTypeName(HevKrWString(c.type))), c.shown);
    }
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* result = AddSegment(1);
    auto feature = MakeFeature("F", input, result);
    std::vector<HevKrWString> names, types;
    std::vector<int> visibility;
    std::vector<bool> update, edit;
    // Builds the object rows too, which is what lets RowOf work right after it. As with the
    // layers, element i of each vector describes row i.
    op->FillObjectLists(names, types, visibility, update, edit, true);
    const int inputRow = RowOf(input), resultRow = RowOf(result);
    // Must be fatal: a row of -1 cast to size_t becomes a huge index, and the vector reads below
    // would run out of bounds.
    ASSERT_GE(inputRow, 0);
    ASSERT_GE(resultRow, 0);
    EXPECT_EQ(Narrow(types[static_cast<std::size_t>(inputRow)]), "");
    EXPECT_FALSE(update[static_cast<std::size_t>(inputRow)]);
    EXPECT_FALSE(edit[static_cast<std::size_t>(inputRow)]);
    EXPECT_EQ(Narrow(types[static_cast<std::size_t>(resultRow)]), "Copy");
    EXPECT_FALSE(update[static_cast<std::size_t>(resultRow)]);  // status 0
    // The edit flag depends on the object being a feature's result, the update flag on that
    // feature's status. With status 0 the result can be edited but has nothing to update.
    EXPECT_TRUE(edit[static_cast<std::size_t>(resultRow)]);
    feature->SetStatus(1);
    // The vectors are copies taken at the last fill, so the new status shows up only after filling
    // them again.
    op->FillObjectLists(names, types, visibility, update, edit, true);
    EXPECT_TRUE(update[static_cast<std::size_t>(RowOf(result))]);
    // An object that was given no name is listed under the name of its kind of geometry.
    EXPECT_EQ(Narrow(names[static_cast<std::size_t>(RowOf(input))]), "Curve");
}

TEST_F(FeatureManagerOperatorTest, MarkingFollowsTheSelection) {
    CRhinoObject* first = AddSegment(0);
    CRhinoObject* second = AddSegment(1);
    op->BuildObjectList();
    auto info = [](CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); };
    info(second)->SetHiddenBySystem(true);
    // Row 57 lies past the end of the list and is skipped, so two highlights result from three
    // selected rows.
    Select({RowOf(first), RowOf(second), 57});
    op->HighlightSelection();
    EXPECT_TRUE(info(first)->IsSelectionMarked());
    EXPECT_TRUE(info(second)->IsSelectionMarked());
    ASSERT_EQ(op->GetHighlights().size(), 2u);
    // A raw pointer is enough here, because the highlight entry itself holds the reference. It is
    // compared later to show that a row which stays selected is left alone instead of being
    // unmarked and marked again.
    const HevKrFeatureInfo* kept = op->GetHighlights().front().object.Get();
    Select({RowOf(first)});
    info(second)->SetHiddenBySystem(false);  // cleared while marked: restored on unmarking
    op->HighlightSelection();
    ASSERT_EQ(op->GetHighlights().size(), 1u);
    EXPECT_EQ(op->GetHighlights().front().object.Get(), kept);  // the same entry, not marked anew
    EXPECT_TRUE(info(first)->IsSelectionMarked());
    EXPECT_FALSE(info(second)->IsSelectionMarked());
    // Marking remembers whether the object was hidden by the system and unmarking puts that state
    // back. It was true when marked, so it returns to true although it was cleared in between.
    EXPECT_TRUE(info(second)->IsHiddenBySystem());
    // Drops the requests made by the steps above, so that the "Regen" looked for below can come
    // only from ClearHighlights.
    zh::App::ClearRedrawRequests();
    op->ClearHighlights();
    EXPECT_FALSE(info(first)->IsSelectionMarked());
    EXPECT_TRUE(op->GetHighlights().empty());
    const auto& redraws = zh::App::RedrawRequests();
    EXPECT_NE(std::find(redraws.begin(), redraws.end(), "Regen"), redraws.end());
}

TEST_F(FeatureManagerOperatorTest, DocumentChangesPatchTheObjectList) {
    MakeTree();
    CRhinoObject* kept = SegmentOn(a, 0);
    CRhinoObject* removed = SegmentOn(a, 1);
    List()->SetInt(u"ExplicitLayer", -1);
    op->BuildLayerList();
    List()->SetInt(u"ExplicitLayer", LayerRow(b));  // a layer holding none of them
    op->BuildObjectList();
    EXPECT_TRUE(op->GetObjectList().empty());
    // The pair holds whether the list was changed and the row of a changed object, -1 if there is
    // none.
    EXPECT_EQ(op->ApplyObjectChanges({}), std::make_pair(false, -1));
    List()->SetInt(u"ExplicitLayer", -1);
    op->BuildObjectList();
    const std::size_t before = op->GetObjectList().size();
    // Made after the list was built, so it has no row yet. The next two calls depend on this.
    CRhinoObject* created = SegmentOn(a, 2);
    auto ref = [](CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); };
    // A record for an object that is not listed changes nothing.
    EXPECT_EQ(op->ApplyObjectChanges({HevKrModificationInfo(2, ref(created), nullptr)}), std::make_pair(false, -1));
    // Created objects go to the end, whatever layer is chosen.
    auto result = op->ApplyObjectChanges({HevKrModificationInfo(1, nullptr, ref(created)),
                                          HevKrModificationInfo(2, ref(removed), nullptr),
                                          HevKrModificationInfo(4, ref(kept), nullptr)});
    EXPECT_TRUE(result.first);
    // The returned row holds for the list as it stands after all records are applied, not for the
    // moment its own record was handled.
    EXPECT_EQ(result.second, RowOf(kept));
    ASSERT_EQ(op->GetObjectList().size(), before);
    EXPECT_EQ(op->GetObjectList().back().object->GetObject(), created);
    EXPECT_EQ(RowOf(removed), -1);
    HevKrLayerEvent added(0, 1, a), deleted(0, 2, a), modified(0, 4, a), sorted(0, 5, a), current(0, 6, a);
    // The second event argument is the kind. Deleting (2) and sorting (5) do not count as layer
    // list events, while adding, modifying and changing the current layer do.
    EXPECT_TRUE(RynFeatureManagerOperator::IsLayerListEvent(added));
    EXPECT_FALSE(RynFeatureManagerOperator::IsLayerListEvent(deleted));
    EXPECT_TRUE(RynFeatureManagerOperator::IsLayerListEvent(modified));
    EXPECT_FALSE(RynFeatureManagerOperator::IsLayerListEvent(sorted));
    EXPECT_TRUE(RynFeatureManagerOperator::IsLayerListEvent(current));
}

// A marked object that the document replaces stays marked under its new
// reference: its row and its highlight entry follow it, the new object is
// marked (the mark of the replaced geometry is gone with it), choosing the
// row again keeps the entry, and leaving the row unmarks the new object.
TEST_F(FeatureManagerOperatorTest, AReplacedMarkedObjectStaysMarkedUnderItsNewReference) {
    CRhinoObject* first = AddSegment(0);
    AddSegment(1);
    op->BuildObjectList();
    const int row = RowOf(first);
    ASSERT_GE(row, 0);
    Select({row});
    op->HighlightSelection();
    ASSERT_EQ(op->GetHighlights().size(), 1u);
    const CRhinoObject* replaced =
        Doc()->ReplaceObject(CRhinoObjRef(first), ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 2, 0)));
    ASSERT_NE(replaced, nullptr);
    ASSERT_NE(replaced, first);
    const HevKrRefPtr<HevKrFeatureInfo> now = HevKrFeatureInfo::FromObject(replaced);
    // The replaced object can still be wrapped after the document has swapped it out. Its
    // reference finds the row and the highlight entry, and the new reference takes over both.
    auto changed = op->ApplyObjectChanges({HevKrModificationInfo(3, HevKrFeatureInfo::FromObject(first), now)});
    EXPECT_TRUE(changed.first);
    EXPECT_EQ(changed.second, row);
    EXPECT_EQ(RowOf(replaced), row);
    ASSERT_EQ(op->GetHighlights().size(), 1u);
    const HevKrFeatureInfo* entry = op->GetHighlights().front().object.Get();
    EXPECT_TRUE(entry->IsSameObject(now.Get()));
    EXPECT_TRUE(now->IsSelectionMarked());
    op->HighlightSelection();
    ASSERT_EQ(op->GetHighlights().size(), 1u);
    EXPECT_EQ(op->GetHighlights().front().object.Get(), entry);
    Select({});
    op->HighlightSelection();
    EXPECT_TRUE(op->GetHighlights().empty());
    EXPECT_FALSE(now->IsSelectionMarked());
}

TEST_F(FeatureManagerOperatorTest, ChildrenAndParentsWithRecursion) {
    CRhinoObject* o = AddSegment(0);
    auto f1 = MakeFeature("F1", o, AddSegment(1));
    // Builds the chain o, F1, F2: the result of F1 is the input of F2.
    auto f2 = MakeFeature("F2", Live(f1), AddSegment(2));
    std::vector<HevKrWString> texts;
    std::vector<int> levels;
    // The last two arguments are whether to follow the results further and the level given to the
    // first rows. Without recursion just the direct user of o, F1, is listed.
    op->BuildChildrenList(HevKrFeatureInfo::FromObject(o).Get(), texts, levels, false, 0);
    EXPECT_EQ(levels, (std::vector<int>{0}));
    texts.clear();
    levels.clear();
    op->BuildChildrenList(HevKrFeatureInfo::FromObject(o).Get(), texts, levels, true, 0);
    EXPECT_EQ(levels, (std::vector<int>{0, 1}));
    // The caller clears its own vectors, but the operator's list is replaced on each call: it
    // holds 2 entries here, not 1 + 2.
    ASSERT_EQ(op->GetChildrenList().size(), 2u);
    EXPECT_TRUE(*op->GetChildrenList()[0].object == *f1->GetResult());
    EXPECT_TRUE(*op->GetChildrenList()[1].object == *f2->GetResult());
    texts.clear();
    levels.clear();
    op->BuildParentsList(f2.Get(), texts, levels, true, 0);
    // Parents run the other way: F2's input is F1's result at level 0, and behind it comes o at
    // level 1.
    EXPECT_EQ(levels, (std::vector<int>{0, 1}));
    ASSERT_EQ(op->GetParentsList().size(), 2u);
    EXPECT_TRUE(*op->GetParentsList()[1].object == *HevKrFeatureInfo::FromObject(o));
    // An object nobody uses empties the list all the same.
    texts.clear();
    levels.clear();
    op->BuildChildrenList(HevKrFeatureInfo::FromObject(AddSegment(9)).Get(), texts, levels, true, 0);
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(op->GetChildrenList().empty());
}

TEST_F(FeatureManagerOperatorTest, UpdateCycleShowsTheMarkerAndRowsAfterItKeepTheirObjects) {
    CRhinoObject* x = AddSegment(0);
    // This local `a` hides the fixture's layer index of the same name, which this test does not
    // use.
    auto a = MakeFeature("A", x, AddSegment(1));
    auto bDef = MakeFeature("B", Live(a), AddSegment(2));
    // A plain feature over X, listed after the cycle's marker.
    auto c = MakeFeature("C", x, AddSegment(3));
    ASSERT_TRUE(a->ReplaceInput(HevKrFeatureInfo::FromObject(x), bDef->GetResult()));
    // Now A uses B's result and B uses A's: X's only remaining user is C.
    std::vector<HevKrWString> texts;
    std::vector<int> levels;
    // From A's result the way leads to B, then through B's result back to A. The marker replaces
    // the rows of that branch and has no object, so the text list has one row and GetChildrenList
    // has none.
    op->BuildChildrenList(a->GetResult().Get(), texts, levels, true, 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Narrow(texts[0]), " Update Cycle !!!");
    EXPECT_TRUE(op->GetChildrenList().empty());

    // D uses B's result (in the cycle) and X: parents list the marker, then X.
    auto d = MakeFeature("D", Live(bDef), AddSegment(4));
    auto* input = Op(d)->CurrentInput();
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(x).Get());
    // The item is added behind the input already there, so B's result comes first and X second.
    // The order of the expected rows rests on that.
    input->AddBRepAccess(item.Get());
    texts.clear();
    levels.clear();
    op->BuildParentsList(d.Get(), texts, levels, true, 0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Narrow(texts[0]), " Update Cycle !!!");
    // Two text rows stand against one object. Rows chosen in the panel count the marker, so they
    // cannot be used directly as indices into GetParentsList.
    ASSERT_EQ(op->GetParentsList().size(), 1u);
    op->BuildObjectList();
    // Both outputs start with values the call must overwrite, to prove that they are set even when
    // no row is designated.
    bool followed = true;
    int layerRow = 5;
    List()->SetInt(u"ExplicitParent", 0);  // the marker row designates nothing
    EXPECT_EQ(op->GetExplicitParentRow(followed, layerRow), -1);
    EXPECT_FALSE(followed);
    EXPECT_EQ(layerRow, -1);
    List()->SetInt(u"ExplicitParent", 1);  // the row after it designates X
    EXPECT_EQ(op->GetExplicitParentRow(followed, layerRow), RowOf(x));
    List()->SetInt(u"ExplicitParent", 2);
    EXPECT_EQ(op->GetExplicitParentRow(followed, layerRow), -1);
    (void)c;
}

TEST_F(FeatureManagerOperatorTest, AChainOf25StopsAtLevel20) {
    CRhinoObject* input = AddSegment(0);
    const CRhinoObject* first = input;
    // Feature i turns segment i into segment i + 1, so the chain is 25 levels deep when followed
    // from the first segment.
    for (int i = 0; i < 25; ++i) {
        CRhinoObject* result = AddSegment(i + 1);
        MakeFeature("F" + std::to_string(i), input, result);
        input = result;
    }
    std::vector<HevKrWString> texts;
    std::vector<int> levels;
    op->BuildChildrenList(HevKrFeatureInfo::FromObject(first).Get(), texts, levels, true, 0);
    // Levels 0 to 20 make 21 rows: the results of F0 to F20. The results of F21 to F24 are left
    // out.
    ASSERT_EQ(levels.size(), 21u);
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(levels[static_cast<std::size_t>(i)], i);
}

TEST_F(FeatureManagerOperatorTest, DeleteLayerRemovesFeaturesResultsAndObjectsInOneStep) {
    MakeTree();
    CRhinoObject* input = SegmentOn(a1, 0);
    // The feature's input and result lie on two different sub-layers of A, so both must be reached
    // through the subtree.
    CRhinoObject* result = SegmentOn(a1a, 1);
    MakeFeature("F", input, result);
    CRhinoObject* plain = SegmentOn(a, 2);
    CRhinoObject* elsewhere = SegmentOn(b, 3);
    op->BuildLayerList();
    List()->SetInt(u"ExplicitLayer", LayerRow(a));
    const int steps = Doc()->UndoRecordCount();
    EXPECT_TRUE(op->DeleteExplicitLayer());
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
    // The feature, three objects and the layers all go under a single undo record.
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    EXPECT_EQ(std::string(HevKrString(HevKrWString(Doc()->UndoRecordName().Array())).GetData()), "Delete Layer");
    for (CRhinoObject* object : {input, result, plain}) {
        EXPECT_TRUE(HevKrFeatureInfo::FromObject(object)->IsDeleted());
    }
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(elsewhere)->IsDeleted());
    // The rows still describe the tree before the deletion until the list is built again.
    op->BuildLayerList();
    EXPECT_EQ(LayerRow(a), -1);
    EXPECT_EQ(LayerRow(a1a), -1);
    EXPECT_GE(LayerRow(b), 0);
    // Without a layer nothing happens.
    List()->SetInt(u"ExplicitLayer", 0);
    EXPECT_FALSE(op->DeleteExplicitLayer());
}

TEST_F(FeatureManagerOperatorTest, RenamingLayersAndObjects) {
    MakeTree();
    op->BuildLayerList();
    List()->SetInt(u"ExplicitLayer", LayerRow(a));
    struct Case {
        const char16_t* name;
        bool renamed;
    };
    // The cases build on each other. Keeping the name "A" is no renaming, but changing just its
    // case is. By the time the empty name and "B", taken by a neighbour on the same level, are
    // refused, the layer is called "a". "ExplicitLayer" is set once before the loop, so A must
    // keep its row throughout.
    const Case cases[] = {{u"A", false}, {u"a", true}, {u"", false}, {u"B", false}, {u"Left", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(op->RenameExplicitLayer(HevKrWString(c.name)), c.renamed) << Narrow(HevKrWString(c.name));
        op->BuildLayerList();
    }
    EXPECT_EQ(Narrow(LayerAt(a)->GetName()), "Left");
    List()->SetInt(u"ExplicitLayer", -1);
    EXPECT_FALSE(op->RenameExplicitLayer(HevKrWString(u"X")));

    CRhinoObject* object = AddSegment(0);
    op->BuildObjectList();
    Select({RowOf(object)});
    EXPECT_TRUE(op->RenameSelectedObject(HevKrWString(u"Rail")));
    // No rebuild comes in between: the renaming itself updates the name shown in the row.
    EXPECT_EQ(Narrow(op->GetObjectList()[static_cast<std::size_t>(RowOf(object))].displayName), "Rail");
    EXPECT_FALSE(op->RenameSelectedObject(HevKrWString(u"Rail")));
    // Renaming needs exactly one selected entry. Two entries are refused even though both name the
    // same row.
    Select({RowOf(object), RowOf(object)});
    EXPECT_FALSE(op->RenameSelectedObject(HevKrWString(u"Other")));
}

TEST_F(FeatureManagerOperatorTest, VisibilityActions) {
    MakeTree();
    CRhinoObject* plainOnA1 = SegmentOn(a1, 0, false);
    CRhinoObject* heldHidden = SegmentOn(a1, 1);
    // The last argument makes the feature keep its input hidden, which is what sets heldHidden
    // apart from plainOnA1 below.
    MakeFeature("H", heldHidden, SegmentOn(b, 2), true);
    op->BuildLayerList();
    // Showing the objects of A1 switches A1 on first; held inputs stay hidden.
    LayerAt(a1)->SetVisible(false);
    List()->SetInt(u"ExplicitLayer", LayerRow(a1));
    // The mode is 0 to show, 1 to hide and 2 to invert.
    op->SetObjectsVisibility(0);
    EXPECT_TRUE(LayerAt(a1)->IsVisible());
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(plainOnA1)->IsNotHidden());
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(heldHidden)->IsNotHidden());
    // Hiding leaves the layer alone; inverting spares the held input too.
    op->SetObjectsVisibility(1);
    EXPECT_TRUE(LayerAt(a1)->IsVisible());
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(plainOnA1)->IsNotHidden());
    op->SetObjectsVisibility(2);
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(heldHidden)->IsNotHidden());

    // Inverting A's sub-layers under the switched-off A: A1 is on but not
    // shown, so it is switched on (stays on); A stays off.
    LayerAt(a)->SetVisible(false);
    LayerAt(a2)->SetVisible(true);
    List()->SetInt(u"ExplicitLayer", LayerRow(a));
    op->SetSubLayersVisibility(2);
    EXPECT_TRUE(LayerAt(a1)->IsVisible());
    EXPECT_TRUE(LayerAt(a2)->IsVisible());
    EXPECT_FALSE(LayerAt(a)->IsVisible());
    LayerAt(a)->SetVisible(true);
    // The same call now has the opposite effect: inverting goes by whether a layer is really
    // shown, which depends on its parent, and not by its own switch.
    op->SetSubLayersVisibility(2);  // now shown with their parent: switched off
    EXPECT_FALSE(LayerAt(a1)->IsVisible());
    EXPECT_FALSE(LayerAt(a2)->IsVisible());
    EXPECT_FALSE(op->IsChangingLayers());
    // An invalid row changes nothing and leaves the flag clear.
    List()->SetInt(u"ExplicitLayer", -1);
    op->SetSubLayersVisibility(0);
    // A1 was switched off by the inversion above, so a show that wrongly took effect would be
    // noticed here.
    EXPECT_FALSE(LayerAt(a1)->IsVisible());
    EXPECT_FALSE(op->IsChangingLayers());

    // Activating without exclusivity leaves the other layers alone.
    List()->SetInt(u"ExplicitLayer", LayerRow(b));
    EXPECT_TRUE(op->ActivateExplicitLayer());
    EXPECT_TRUE(LayerAt(b)->IsCurrent());
    EXPECT_TRUE(LayerAt(a)->IsVisible());
    List()->SetBool(u"ShowLayerExclusive", true);
    // Setting the entry alone does nothing to the layers; this call hides those other than the
    // current one, B.
    op->ApplyShowLayerExclusive();
    EXPECT_FALSE(LayerAt(a)->IsVisible());
    EXPECT_TRUE(LayerAt(b)->IsVisible());
    op->SetAllLayersVisible(true);
    EXPECT_TRUE(LayerAt(a)->IsVisible());
}

TEST_F(FeatureManagerOperatorTest, MovingCreatingAndColouring) {
    MakeTree();
    CRhinoObject* object = SegmentOn(a, 0);
    op->BuildLayerList();
    op->BuildObjectList();
    const int steps = Doc()->UndoRecordCount();
    // An empty selection makes no undo record.
    List()->SetInt(u"ExplicitLayer", LayerRow(b));
    // No object is selected yet, so the chosen target layer has no effect.
    op->MoveInputObjectsToLayer();
    EXPECT_EQ(Doc()->UndoRecordCount(), steps);
    Select({RowOf(object)});
    EXPECT_TRUE(op->MoveSelectedObjectsToLayerRow(LayerRow(b)));
    EXPECT_EQ(HevKrFeatureInfo::FromObject(object)->GetLayerIndex(), b);
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    // The move is refused although the object is still selected.
    EXPECT_FALSE(op->MoveSelectedObjectsToLayerRow(0));  // the all-layers row has no layer
    // A sub-layer asked for on the all-layers row is a top-level layer.
    List()->SetInt(u"ExplicitLayer", 0);
    const int top = op->CreateLayer(true);
    ASSERT_GE(top, 0);
    EXPECT_FALSE(LayerAt(top)->HasParent());
    List()->SetInt(u"ExplicitLayer", LayerRow(a));
    const int sub = op->CreateLayer(true);
    EXPECT_TRUE(LayerAt(a)->Contains(sub));
    // Colour from the packed list.
    std::vector<HevKrWString> names;
    std::vector<int> levels, colors, visibility;
    op->FillLayerLists(names, levels, colors, visibility, true);
    // Looked up after the refill because the new sub-layer of A is listed before B: B moves from
    // row 6 to row 7.
    const int row = LayerRow(b);
    HevKrRefPtr<HevKrParBase> found;
    List()->FindChild(HevKrWString(u"LayerColorList"), found);
    std::vector<std::int32_t> packed(colors.begin(), colors.end());
    // The packed value is too large for a signed 32-bit int, hence the cast. Just this row differs
    // from the document, and "ShowHideActionLayer" says which row ApplyLayerColor reads.
    packed[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(0xFF102030u);
    static_cast<HevKrParValue*>(found.Get())->SetInts(packed);
    List()->SetInt(u"ShowHideActionLayer", row);
    EXPECT_TRUE(op->ApplyLayerColor());
    const HevKrColor color = LayerAt(b)->GetColor();
    EXPECT_EQ(color.GetRed(), 0x10);
    EXPECT_EQ(color.GetGreen(), 0x20);
    EXPECT_EQ(color.GetBlue(), 0x30);
    List()->SetInt(u"ShowHideActionLayer", 0);
    EXPECT_FALSE(op->ApplyLayerColor());
}

}  // namespace

namespace {

TEST_F(FeatureManagerOperatorTest, RowActionsOnObjectsAndFeatures) {
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* result = AddSegment(1);
    auto feature = MakeFeature("F", input, result);
    CRhinoObject* first = AddSegment(2);
    CRhinoObject* second = AddSegment(3);
    op->BuildObjectList();

    // Toggling the action object: shown objects are hidden, switched-off
    // ones shown; an invalid row is handed back unchanged.
    List()->SetInt(u"ActionObject", RowOf(first));
    EXPECT_EQ(op->ToggleActionObjectVisibility(), RowOf(first));
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(first)->IsNotHidden());
    op->ToggleActionObjectVisibility();
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(first)->IsNotHidden());
    // The list has far fewer rows, so 77 designates no object.
    List()->SetInt(u"ActionObject", 77);
    EXPECT_EQ(op->ToggleActionObjectVisibility(), 77);

    // A feature's status change reaches its row.
    feature->SetStatus(1);
    op->ApplyFeatureChange(feature.Get(), 3);
    // The row is patched in place, without building the object list again.
    EXPECT_TRUE(op->GetObjectList()[static_cast<std::size_t>(RowOf(result))].HasUpdatePush());
    // A null feature is accepted and ignored.
    op->ApplyFeatureChange(nullptr, 3);

    // Updating with no layer chosen runs the waiting features.
    EXPECT_TRUE(op->UpdateExplicitLayer());
    EXPECT_EQ(feature->GetStatus(), 0);
    // The first call brought the status back from 1 to 0, so nothing is waiting any more and the
    // result is false.
    EXPECT_FALSE(op->UpdateExplicitLayer());

    // Deleting the selection is one undo step.
    op->BuildObjectList();
    const int steps = Doc()->UndoRecordCount();
    Select({RowOf(first), RowOf(second)});
    EXPECT_TRUE(op->DeleteSelectedObjects());
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(first)->IsDeleted());
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(second)->IsDeleted());
    Select({});
    EXPECT_FALSE(op->DeleteSelectedObjects());
}

}  // namespace

namespace {

TEST_F(FeatureManagerOperatorTest, AListMissingEntriesDesignatesNothing) {
    MakeTree();
    AddSegment(0);
    // This list has a name but none of the entries that CreateParameterList adds, so each lookup
    // by name below comes up empty.
    op->SetParameterList(HevKrMakeRef<HevKrParList>(HevKrWString(u"ZorFeatureManager")));
    op->BuildLayerList();
    op->BuildObjectList();
    // A missing "ExplicitLayer" acts like -1, so the segment is listed whatever layer it is on.
    EXPECT_EQ(op->GetObjectList().size(), 1u);
    int row = 5;
    EXPECT_EQ(op->GetActionObject(row), nullptr);
    EXPECT_EQ(op->GetSingleSelectedObject(row), nullptr);
    // The 5 must have been overwritten: a lookup that finds no object still sets the row to -1.
    EXPECT_EQ(row, -1);
    EXPECT_TRUE(op->GetSelectedObjectEntries().empty());
    EXPECT_FALSE(op->DeleteExplicitLayer());
    EXPECT_FALSE(op->RenameExplicitLayer(HevKrWString(u"X")));
    EXPECT_FALSE(op->ApplyLayerColor());
    EXPECT_FALSE(op->ToggleActionLayerVisibility());
    EXPECT_FALSE(op->ActivateExplicitLayer());
    EXPECT_FALSE(op->DeleteSelectedObjects());
    op->SetSubLayersVisibility(2);
    // The call above returns nothing, so the flag shows that it left no layer change pending.
    EXPECT_FALSE(op->IsChangingLayers());
    bool followed = true;
    int layerRow = 0;
    EXPECT_EQ(op->GetExplicitChildRow(followed, layerRow), -1);
}

}  // namespace
