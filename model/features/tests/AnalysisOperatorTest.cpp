/*
 * Checks how an analysis operator keeps its result list in step with the document. Each test
 * builds objects through the fixture, makes an operator, and then hands it modification records or
 * layer events directly, so the object or layer has to be changed before the record that tells of
 * it. Outcomes are read back from the operator's results, where new ones stand at the end, and
 * from the counters and event recorder of the support types. Several tests change the inputs, kind
 * or mode between records without recomputing, so earlier results stay in the list and later
 * counts build on them.
 */
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/tests/AnalysisTestSupport.h"

#include "model/document/HevKrDocumentEvents.h"
#include "platform/host/geometry/opennurbs_layer.h"

#include <gtest/gtest.h>

namespace {

using Infos = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

class AnalysisOperatorTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    // A section operator over the given objects, computed once.
    HevKrRefPtr<AnalysisTest::SectionOperator> MakeOperator(const Infos& objects) {
        // Three is simply the mode passed throughout these tests; the section operator stores it
        // and hands it to the base. An answer of 0 means the results were built, while a hidden
        // analysis answers 1.
        auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
        op->input->SetFeatureInfos(objects);
        EXPECT_EQ(op->ComputeResults(3), 0);
        return op;
    }

    // A section operator over every object of the kind, computed once.
    HevKrRefPtr<AnalysisTest::SectionOperator> MakeAllOfKind(int kind) {
        auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
        // Setting the parameter does not switch the operator by itself. UpdateInputMode copies it
        // into the operator's own flag, and both this and the object kind must be in place before
        // computing, because they decide which objects are collected.
        op->GetParameterList()->SetBool(HevKrWString(u"InputAll"), true);
        op->UpdateInputMode();
        op->SetObjectKind(kind);
        EXPECT_EQ(op->ComputeResults(3), 0);
        return op;
    }

    // Wraps one change as the list ApplyChanges takes. Callers pass a null old info for an added
    // object, a null new info for a deleted one, and the same object twice for a visibility
    // change.
    static HevKrModificationList One(int kind, const HevKrRefPtr<HevKrFeatureInfo>& oldInfo,
                                     const HevKrRefPtr<HevKrFeatureInfo>& newInfo) {
        return HevKrModificationList{HevKrModificationInfo(kind, oldInfo, newInfo)};
    }

    // The objects the results refer to, by runtime serial number.
    static std::vector<int> ResultObjects(const AnalysisTest::SectionOperator& op) {
        std::vector<int> serials;
        for (const auto& result : op.GetResults()) {
            // A result without an object is entered as 0, so the vector keeps the length and
            // positions of the result list.
            serials.push_back(result->GetObject() ? result->GetObject()->GetRuntimeSerialNumber() : 0);
        }
        return serials;
    }

    // Cast to int so that the serials compare directly with those collected by ResultObjects.
    static int SerialOf(const CRhinoObject* object) { return static_cast<int>(object->RuntimeSerialNumber()); }
};

TEST_F(AnalysisOperatorTest, HidingThroughFeatureVisibleClearsTheResultsOnce) {
    CRhinoObject* point = AddPoint(1, 0, 0);
    auto op = MakeOperator({Ref(point)});
    AnalysisTest::EventLog log;
    log.ListenTo(op.Get());
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_TRUE(log.lines.empty()) << "an analysis visible from the start tells nothing";

    // The parameter is what visibility is read from: IsVisible answers false at once, before
    // anything is recomputed.
    op->GetParameterList()->SetBool(HevKrWString(u"FeatureVisible"), false);
    EXPECT_FALSE(op->IsVisible());
    // The section operator returns as soon as the base answers nonzero, before its own
    // ClearResults, so the emptied list checked next is the work of the base.
    EXPECT_EQ(op->ComputeResults(3), 1);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"V"}));
    EXPECT_EQ(op->ComputeResults(3), 1);
    EXPECT_EQ(log.lines.size(), 1u) << "recomputing again publishes nothing";

    op->SetVisible(true);
    EXPECT_EQ(op->Execute(3), 0) << "Execute forwards to ComputeResults";
    // Showing the analysis again adds one "V" over SetVisible and Execute together. The point is
    // still in the input, so its result is built anew.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"V", "V"}));
    EXPECT_EQ(op->GetResults().size(), 1u);
    EXPECT_TRUE(op->HasRequiredInputs());
    EXPECT_TRUE(op->IsAcceptVisibilityRecords());
}

TEST_F(AnalysisOperatorTest, AddedObjectsGetAResultOnlyWhenAcceptedAndOfTheKind) {
    // Both operators are computed before the objects below exist, so a result for one of those can
    // come only from a record.
    auto points = MakeAllOfKind(0);
    auto chosen = MakeOperator({});
    CRhinoObject* point = AddPoint(2, 0, 0);
    CRhinoObject* line = AddSegment(3);
    const std::size_t before = points->GetResults().size();

    struct Case {
        AnalysisTest::SectionOperator* op;
        CRhinoObject* object;
        // Expected growth of the operator's result list from this one record.
        std::size_t added;
    };
    // The order matters, since the cases share one operator: the third adds nothing because the
    // second has already made the point's result.
    const Case cases[] = {
        {points.Get(), line, 0},   // accepted (all objects) but a curve
        {points.Get(), point, 1},  // accepted point
        {points.Get(), point, 0},  // already has its result
        {chosen.Get(), point, 0},  // not among the inputs
    };
    for (const Case& c : cases) {
        const std::size_t count = c.op->GetResults().size();
        // The answer is 0 whether or not the record led to a result, so the change shows only in
        // the count.
        EXPECT_EQ(c.op->ApplyChanges(3, One(HevKrModAdded, nullptr, Ref(c.object))), 0);
        EXPECT_EQ(c.op->GetResults().size(), count + c.added);
    }
    EXPECT_EQ(points->GetResults().size(), before + 1);
    EXPECT_EQ(ResultObjects(*points).back(), SerialOf(point));
    // Any kind: the curve is taken as well.
    points->SetObjectKind(-1);
    // Lifting the kind filter recomputes nothing. The point's result stays and the curve's is
    // appended behind it.
    points->ApplyChanges(3, One(HevKrModAdded, nullptr, Ref(line)));
    EXPECT_EQ(ResultObjects(*points).back(), SerialOf(line));
}

TEST_F(AnalysisOperatorTest, ReplacedObjectsKeepTheirResultOrGetOneWhenAccepted) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    CRhinoObject* other = AddPoint(3, 0, 0);
    auto op = MakeOperator({Ref(a)});
    ASSERT_EQ(ResultObjects(*op), (std::vector<int>{SerialOf(a)}));
    // Kept as a plain pointer to compare identity: the operator must go on using this very result,
    // not replace it with an equal new one.
    const HevKrAnalysisResult* kept = op->GetResults()[0].Get();

    // A replaced object with a result keeps that result, which follows it.
    op->ApplyChanges(3, One(HevKrModReplaced, Ref(a), Ref(b)));
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults()[0].Get(), kept);
    // Counts calls of UpdateResult. One result referred to the old object, so there is one call.
    EXPECT_EQ(op->updates, 1);
    EXPECT_EQ(ResultObjects(*op), (std::vector<int>{SerialOf(b)}));

    // One without result and not accepted gets none.
    CRhinoObject* c = AddPoint(4, 0, 0);
    // Neither object was ever an input and the old one has no result, so there is nothing to
    // update or create.
    op->ApplyChanges(3, One(HevKrModReplaced, Ref(other), Ref(c)));
    EXPECT_EQ(op->GetResults().size(), 1u);

    // Accepted old object without result: a new result for the new object.
    op->input->SetFeatureInfos({Ref(other)});
    // The inputs were changed without computing, so the result that moved from the first point to
    // the second is still there and the count goes from 1 to 2.
    op->ApplyChanges(3, One(HevKrModReplaced, Ref(other), Ref(c)));
    ASSERT_EQ(op->GetResults().size(), 2u);
    EXPECT_EQ(ResultObjects(*op).back(), SerialOf(c));

    // Only the new object is accepted: a result with accept-replacements.
    CRhinoObject* d = AddPoint(5, 0, 0);
    CRhinoObject* e = AddPoint(6, 0, 0);
    op->input->SetFeatureInfos({Ref(e)});
    // The same record is applied twice, before and after the flag is set. Acceptance of the new
    // object alone leaves the count at 2; with the flag it rises to 3.
    op->ApplyChanges(3, One(HevKrModReplaced, Ref(d), Ref(e)));
    EXPECT_EQ(op->GetResults().size(), 2u);
    op->SetAcceptReplacements(true);
    op->ApplyChanges(3, One(HevKrModReplaced, Ref(d), Ref(e)));
    ASSERT_EQ(op->GetResults().size(), 3u);
    EXPECT_EQ(ResultObjects(*op).back(), SerialOf(e));
}

TEST_F(AnalysisOperatorTest, DeletingAnObjectRemovesTheResultsOfPairsToo) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    CRhinoObject* c = AddPoint(3, 0, 0);
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    // The results are made by hand and the operator has no inputs, so finding and removing them
    // rests on the stored references alone.
    auto single = HevKrMakeRef<HevKrAnalysisResult>();
    single->SetObject(Ref(a).Get());
    auto pair = HevKrMakeRef<HevKrAnalysisResult>();
    pair->SetObject(Ref(b).Get());
    // The object deleted below is only the second one of this pair. Its first object lives on, yet
    // the result has to go.
    pair->SetSecondObject(Ref(a).Get());
    auto unrelated = HevKrMakeRef<HevKrAnalysisResult>();
    unrelated->SetObject(Ref(c).Get());
    for (const auto& result : {single, pair, unrelated}) {
        op->AddResult(result);
    }

    // Starts as true so that the false expected after FindResult shows that the call wrote it.
    bool bySecond = true;
    EXPECT_EQ(op->FindResult(Ref(a).Get(), bySecond).Get(), single.Get());
    EXPECT_FALSE(bySecond);
    // Matches come in the order the results were added: first the single result, then the pair.
    // The flag tells how the last of them matched.
    const auto both = op->FindResults(Ref(a).Get(), bySecond);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].Get(), pair.Get());
    EXPECT_TRUE(bySecond) << "the last match was by the second object";

    // The document deletes the object before the record is told, so the results must be found from
    // an info of an object that is already deleted.
    Doc()->DeleteObject(CRhinoObjRef(a));
    op->ApplyChanges(3, One(HevKrModDeleted, Ref(a), nullptr));
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults()[0].Get(), unrelated.Get());
}

TEST_F(AnalysisOperatorTest, DeletingAWholeObjectRemovesTheResultsOfItsFaces) {
    CRhinoObject* box = AddBox();
    CRhinoObject* other = AddBox();
    ASSERT_NE(other, nullptr);
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    auto face = HevKrMakeRef<HevKrAnalysisResult>();
    face->SetObject(HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 1)).Get());
    auto otherFace = HevKrMakeRef<HevKrAnalysisResult>();
    // Same face index on a different box, so a match by component number without the object would
    // wrongly remove this result too.
    otherFace->SetObject(
        HevKrFeatureInfo::FromComponent(other, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 1)).Get());
    op->AddResult(face);
    op->AddResult(otherFace);

    // Another face of the same box is not the analysed face.
    op->RemoveResultsOf(
        HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)).Get());
    // Face 0 was asked for and the result stands on face 1, so both results stay.
    EXPECT_EQ(op->GetResults().size(), 2u);

    // This record names the whole box without a component, and so covers the result on its face 1.
    op->ApplyChanges(3, One(HevKrModDeleted, Ref(box), nullptr));
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults()[0].Get(), otherFace.Get());
}

TEST_F(AnalysisOperatorTest, VisibilityRecordsFollowObjectsAndVisibleJoinInputs) {
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* joined = AddSegment(10);
    CRhinoObject* copied = AddSegment(20);
    // Both features start from the same input curve and differ in their type name. That difference
    // decides below whether the input's visibility counts for the result.
    auto join = MakeFeature("J", input, joined, false, u"HevKrJoin");
    auto copy = MakeFeature("C", input, copied, false, u"Copy");
    // The inputs are given in this order, so result 0 belongs to the joined curve and result 1 to
    // the copied one.
    auto op = MakeOperator({Ref(joined), Ref(copied)});
    ASSERT_EQ(op->GetResults().size(), 2u);

    Ref(joined)->SetVisible(false);
    Ref(copied)->SetVisible(false);
    op->ApplyChanges(3, One(HevKrModVisibility, Ref(joined), Ref(joined)));
    op->ApplyChanges(3, One(HevKrModVisibility, Ref(copied), Ref(copied)));
    EXPECT_TRUE(op->GetResults()[0]->IsVisible()) << "the join's input is still visible";
    EXPECT_FALSE(op->GetResults()[1]->IsVisible());

    Ref(input)->SetVisible(false);
    // The same record as before now gives the opposite outcome, because visibility is read from
    // the objects when the record is applied. Now the joined curve and its input are both hidden.
    op->ApplyChanges(3, One(HevKrModVisibility, Ref(joined), Ref(joined)));
    EXPECT_FALSE(op->GetResults()[0]->IsVisible());

    // An accepted object without result gets one when it becomes visible.
    op->ClearResults();
    Ref(copied)->SetVisible(true);
    // The joined curve is still an input and so accepted, but it is hidden; being accepted is not
    // enough here.
    op->ApplyChanges(3, One(HevKrModVisibility, Ref(joined), Ref(joined)));
    EXPECT_TRUE(op->GetResults().empty()) << "hidden: no result is made";
    op->ApplyChanges(3, One(HevKrModVisibility, Ref(copied), Ref(copied)));
    EXPECT_EQ(ResultObjects(*op), (std::vector<int>{SerialOf(copied)}));
    EXPECT_NE(join, nullptr);
    EXPECT_NE(copy, nullptr);
}

TEST_F(AnalysisOperatorTest, AllObjectsOfAKindTouchTheInputsThroughTheirRecords) {
    CRhinoObject* point = AddPoint(1, 0, 0);
    CRhinoObject* line = AddSegment(2);
    auto op = MakeAllOfKind(0);
    // A nested list with an input on the same point: the record is still
    // told once.
    auto nested = HevKrMakeRef<HevKrParList>(HevKrWString(u"Nested"));
    auto nestedInput =
        HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Other"), HevKrParKindFeatureInput, 1, false, true);
    nestedInput->SetSingleFeatureInfo(Ref(point).Get());
    nested->AddParameter(nestedInput);
    op->GetParameterList()->AddParameter(nested);

    const HevKrModificationList pointRecords = One(HevKrModVisibility, Ref(point), Ref(point));
    // A curve does not match kind 0, so this record must not count as touching the inputs even
    // though every object of the kind is analysed.
    const HevKrModificationList lineRecords = One(HevKrModAdded, nullptr, Ref(line));
    EXPECT_TRUE(op->UpdateListInputs(op->GetParameterList(), pointRecords));
    EXPECT_FALSE(op->UpdateListInputs(op->GetParameterList(), lineRecords));

    HevKrModificationList applied;
    EXPECT_TRUE(op->ApplyModificationInfoToInputs(pointRecords, &applied));
    // The point matches twice, through the kind and through the nested input, but its record is
    // listed once.
    EXPECT_EQ(applied.size(), 1u);
    // Emptied so that the next check speaks for the second call alone.
    applied.clear();
    EXPECT_FALSE(op->ApplyModificationInfoToInputs(lineRecords, &applied));
    EXPECT_TRUE(applied.empty());

    HevKrChangeAttributeEvent attributes;
    attributes.AddObject(pointRecords[0]);
    EXPECT_TRUE(op->TouchesInputs(attributes));
    HevKrChangeObjectsEvent changes;
    changes.AddObjects(lineRecords);
    EXPECT_FALSE(op->TouchesInputs(changes));

    // Without the mode only the inputs count; visibility records do.
    op->SetAllObjectsOfKind(false);
    // The operator's own input was never filled, so with the mode off it is the input in the
    // nested list that matches the point.
    EXPECT_TRUE(op->ApplyModificationInfoToInputs(pointRecords, &applied));
    EXPECT_EQ(applied.size(), 1u);
}

TEST_F(AnalysisOperatorTest, ColourLivesInTheNamedParameter) {
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    EXPECT_EQ(op->GetColor(), HevKrColor(255, 0, 0));
    // Building the operator may already have refreshed the display, so the check below is made
    // against this count.
    const int displays = op->displays;
    op->SetColor(HevKrColor(0, 128, 255));
    EXPECT_EQ(op->GetColor(), HevKrColor(0, 128, 255));
    // The constructor sets this flag to false; giving the analysis a colour of its own turns it
    // on.
    EXPECT_TRUE(op->GetParameterList()->GetBool(HevKrWString(u"IndColor")));
    EXPECT_EQ(op->displays, displays + 1);

    // No "IndColor" in the list: nothing is written.
    auto bare = HevKrMakeRef<AnalysisTest::SectionOperator>();
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Bare"));
    auto color = HevKrMakeRef<HevKrParValue>(HevKrWString(u"SectionColor"), HevKrParKindInts);
    color->SetInts(std::vector<std::int32_t>{1, 2, 3});
    list->AddParameter(color);
    bare->SetParameterList(list);
    bare->SetColor(HevKrColor(9, 9, 9));
    // Reading does not need "IndColor": the colour still comes from the list, where 1, 2, 3 were
    // left untouched.
    EXPECT_EQ(bare->GetColor(), HevKrColor(1, 2, 3));

    AnalysisTest::EventLog log;
    log.ListenTo(op.Get());
    op->PublishColorChange();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"C"}));
}

// The base class names no colour parameter.
class PlainAnalysis : public HevKrAnalysisOperator {
    // Only the parameter list hook is overridden, and no list is ever set, so the test below sees
    // the base's own answers for colour, acceptance and results.
    HEVKR_DECLARE_CLASS(PlainAnalysis, HevKrAnalysisOperator)
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = GetParameterListCell(); }
};

TEST_F(AnalysisOperatorTest, BaseHooksCreateNothingAndKeepBlack) {
    auto op = HevKrMakeRef<PlainAnalysis>();
    EXPECT_EQ(op->GetColor(), HevKrColor::Black);
    op->SetColor(HevKrColor(1, 1, 1));
    EXPECT_EQ(op->GetColor(), HevKrColor::Black);
    EXPECT_TRUE(op->IsVisible()) << "no list: nothing hides it";
    EXPECT_EQ(op->ComputeResults(3), 0);
    CRhinoObject* point = AddPoint(0, 0, 0);
    EXPECT_FALSE(op->CreateResult(Ref(point).Get(), false));
    EXPECT_FALSE(op->AcceptsObject(Ref(point).Get()));
    // In the base, acceptance follows from this mode alone; the section operator adds the objects
    // of its input.
    op->SetAllObjectsOfKind(true);
    EXPECT_TRUE(op->AcceptsObject(Ref(point).Get()));
    // The point is accepted now, but CreateResult gives null, and a null result must not end up in
    // the list.
    op->ApplyChanges(3, One(HevKrModAdded, nullptr, Ref(point)));
    EXPECT_TRUE(op->GetResults().empty()) << "the base makes no result";
    EXPECT_TRUE(op->GetResultVisibility(Ref(point).Get(), false) == false);

    KrxMatPlane plane(Krx3DPoint(0, 0, 5), Krx3DVector(0, 0, 1));
    op->SetSymmetryMode(2);
    op->SetSymmetryPlane(plane);
    EXPECT_EQ(op->GetSymmetryMode(), 2);
    Krx3DPoint origin;
    op->GetSymmetryPlane().GetOrigin(origin);
    EXPECT_EQ(origin, Krx3DPoint(0, 0, 5));
}

TEST_F(AnalysisOperatorTest, ResultReferencesKeepTheStoredComponent) {
    CRhinoObject* box = AddBox();
    CRhinoObject* other = AddBox();
    ASSERT_NE(box, nullptr);
    auto result = HevKrMakeRef<HevKrAnalysisResult>();
    result->SetObject(HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 2)).Get());
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();

    HevKrRefPtr<HevKrFeatureInfo> whole = Ref(other);
    // The new reference joins two sources: the object comes from the given reference, the
    // component from the result. A result on face 2 and the whole second box give face 2 of the
    // second box.
    HevKrRefPtr<HevKrFeatureInfo> made = op->MakeResultReference(result.Get(), whole.Get(), false);
    ASSERT_TRUE(made);
    EXPECT_NE(made.Get(), whole.Get());
    EXPECT_EQ(made->GetObject(), other);
    EXPECT_EQ(made->GetComponentNumber(), 2);
    EXPECT_EQ(whole->GetComponentNumber(), -1) << "the given reference is left as it was";

    // Same component, or no stored second object: the given reference.
    HevKrRefPtr<HevKrFeatureInfo> face =
        HevKrFeatureInfo::FromComponent(other, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 2));
    // The given reference already names face 2, so it is handed back itself and no copy is made.
    EXPECT_EQ(op->MakeResultReference(result.Get(), face.Get(), false).Get(), face.Get());
    // The last argument asks for the second object, which this result does not have, so there is
    // no component to carry over.
    EXPECT_EQ(op->MakeResultReference(result.Get(), whole.Get(), true).Get(), whole.Get());
    EXPECT_FALSE(op->MakeResultReference(result.Get(), nullptr, false));
}

TEST_F(AnalysisOperatorTest, LayerVisibilityShowsAndHidesTheResultsOfItsObjects) {
    ON_Layer layer;
    layer.SetName(ON_wString(u"Analysed"));
    const int index = Doc()->LayerTable().AddLayer(layer);
    ASSERT_GE(index, 0);
    // Both objects made with these attributes lie on the new layer; the other point does not.
    ON_3dmObjectAttributes onLayer = Attributes(true, index);
    CRhinoObject* a = AddPoint(1, 0, 0, &onLayer);
    CRhinoObject* elsewhere = AddPoint(2, 0, 0);
    auto op = MakeAllOfKind(0);
    ASSERT_EQ(op->GetResults().size(), 2u);
    op->ClearResults();
    // After clearing, just one object has a result. The point on the other layer is also of the
    // kind, so it shows below whether the layer is respected.
    op->AddResult(op->CreateResult(Ref(a).Get(), false));

    HevKrLayerEvent event(0, 4, index);
    event.visibilityChanged = true;
    // Edits a copy of the layer, which ModifyLayer writes back to the table. The event carries no
    // new state, so the table has to be changed before the operator is told.
    ON_Layer hidden = Doc()->LayerTable()[index];
    hidden.SetVisible(false);
    ASSERT_TRUE(Doc()->LayerTable().ModifyLayer(hidden, index));
    op->OnLayerEvent(event);
    ASSERT_EQ(op->GetResults().size(), 1u);
    // Hiding the layer keeps the result and only makes it invisible, so it can be shown again
    // later.
    EXPECT_FALSE(op->GetResults()[0]->IsVisible());

    // Added while the layer is hidden and without a record to the operator, so it has no result
    // until the layer is shown.
    CRhinoObject* b = AddPoint(3, 0, 0, &onLayer);
    ON_Layer shown = Doc()->LayerTable()[index];
    shown.SetVisible(true);
    ASSERT_TRUE(Doc()->LayerTable().ModifyLayer(shown, index));
    op->OnLayerEvent(event);
    EXPECT_TRUE(op->GetResults()[0]->IsVisible());
    // The layer's object without result gets one; the other layer's not.
    EXPECT_EQ(ResultObjects(*op), (std::vector<int>{SerialOf(a), SerialOf(b)}));
    EXPECT_NE(elsewhere, nullptr);

    // Another kind of layer event, or no visibility change: nothing.
    op->ClearResults();
    // The change flag is left unset here, and the next event sets it but has kind 1 instead of 4;
    // neither may create results.
    HevKrLayerEvent renamed(0, 4, index);
    op->OnLayerEvent(renamed);
    HevKrLayerEvent added(0, 1, index);
    added.visibilityChanged = true;
    op->OnLayerEvent(added);
    EXPECT_TRUE(op->GetResults().empty());
}

}  // namespace
