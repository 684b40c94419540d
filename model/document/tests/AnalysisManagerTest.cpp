/*
 * Exercises HevKrAnalysisManager, a single shared list of analysis definitions, against a document
 * with points, segments and features. Definitions enter through the creator or AddAnalysis,
 * compute a result per input object and then follow the document's changes, undo and redo
 * included. A log records what the manager tells its listeners: M1 added, M2 removed, M3 shown, M4
 * hidden, M5 colour changed and E for an edit request. A recording conduit holds what the results
 * draw. The manager outlives each test, so set-up and tear-down empty it and set or drop its
 * creator.
 */
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/tests/AnalysisTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;
using Infos = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

class AnalysisManagerTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        Analyses().SubscribeToWatcher();
        Analyses().Clear();
        Analyses().SetAnalysisCreator(HevKrMakeRef<AnalysisTest::TestAnalysisCreator>());
        // The log is attached last, so whatever emptying the list reports does not appear in a
        // test's lines.
        log.ListenToManager(Analyses());
    }
    void TearDown() override {
        // The log leaves first, so it hears nothing of the clean-up. The list is emptied while the
        // conduit, whose address the operators hold, still exists.
        log.UnsubscribeAll();
        Analyses().Clear();
        Analyses().SetAnalysisCreator(nullptr);
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    static HevKrAnalysisManager& Analyses() { return HevKrAnalysisManager::Instance(); }

    // A section analysis of every point of the document, added through the
    // creator as the reader adds it, drawn through the recording conduit.
    HevKrRefPtr<HevKrAnalysisDefinition> AddPointSection() {
        HevKrRefPtr<HevKrAnalysisDefinition> definition =
            Analyses().CreateAnalysis(HevKrWString(u"Points"), HevKrWString(u"Section"));
        // A function that returns a value cannot use the ASSERT macros. The failure is recorded
        // and the empty reference handed back, which the caller has to expect.
        EXPECT_TRUE(definition);
        if (!definition) {
            return definition;
        }
        AnalysisTest::SectionOperator* op = AnalysisTest::Section(definition);
        op->GetParameterList()->SetBool(HevKrWString(u"InputAll"), true);
        op->UpdateInputMode();
        // Kind 0 selects points and kind 1 curves; with 0, segments added by a test get no result.
        op->SetObjectKind(0);
        // Set before Execute, because computing also draws the visible results.
        op->conduit = &conduit;
        definition->PrepareOperator();
        // Mode 3 is also the mode in which ExecuteAllAnalyses runs an operator.
        definition->Execute(3);
        return definition;
    }

    // The analysed objects of the definition's results, by runtime serial
    // number, and whether each is shown.
    static std::vector<std::pair<int, bool>> Results(const HevKrRefPtr<HevKrAnalysisDefinition>& definition) {
        // The pairs keep the order of the results, and the tests compare whole vectors, so a
        // result in the wrong place fails too. A result without an object counts as serial number
        // 0.
        std::vector<std::pair<int, bool>> out;
        HevKrAnalysisDefinition::ResultList results;
        definition->GetResults(results, false);
        for (const auto& result : results) {
            out.emplace_back(result->GetObject() ? result->GetObject()->GetRuntimeSerialNumber() : 0,
                             result->IsVisible());
        }
        return out;
    }

    // Every visible result has a drawable of its object in the conduit.
    void ExpectDrawnAsShown(const HevKrRefPtr<HevKrAnalysisDefinition>& definition) {
        HevKrAnalysisDefinition::ResultList results;
        definition->GetResults(results, false);
        int shown = 0;
        for (const auto& result : results) {
            // A hidden result must have given up its drawable, which its id of -1 shows.
            if (!result->IsVisible()) {
                EXPECT_EQ(result->GetDisplayId(), -1);
                continue;
            }
            ++shown;
            ASSERT_TRUE(conduit.Contains(result->GetDisplayId()));
            // The cast is unchecked, so only drawables of the test operator may be in this
            // conduit.
            const auto* drawable = static_cast<const AnalysisTest::ResultDrawable*>(conduit.GetAt(result->GetDisplayId()));
            ASSERT_NE(drawable, nullptr);
            EXPECT_EQ(drawable->objectSerial, result->GetObject()->GetRuntimeSerialNumber());
        }
        // Equal counts rule out drawables left behind by results that are gone. This holds only
        // while the given definition is the only one drawing into the conduit.
        EXPECT_EQ(conduit.GetCount(), shown);
    }

    // The host's number is converted to int so that it can be compared with the pairs from
    // Results.
    static int S(const CRhinoObject* object) { return static_cast<int>(object->RuntimeSerialNumber()); }

    AnalysisTest::EventLog log;
    AnalysisTest::RecordingConduit conduit;
};

TEST_F(AnalysisManagerTest, CreateAnalysisMakesOnlyAnalysesOfKnownTypes) {
    HevKrRefPtr<HevKrAnalysisDefinition> kept = AddPointSection();
    // AddPointSection has already caused an M1, which would otherwise count against the refused
    // creations.
    log.lines.clear();
    // A creator that answers null or a plain build operator: nothing is made,
    // nothing else changes, and the next creation works.
    EXPECT_FALSE(Analyses().CreateAnalysis(HevKrWString(u"A"), HevKrWString(u"Copy")));
    EXPECT_FALSE(Analyses().CreateAnalysis(HevKrWString(u"B"), HevKrWString(u"Newer")));
    EXPECT_EQ(Analyses().GetAnalysisCount(), 1);
    EXPECT_TRUE(log.lines.empty());

    HevKrRefPtr<HevKrAnalysisDefinition> made =
        Analyses().CreateAnalysis(HevKrWString(u"Section.2"), HevKrWString(u"Section"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), HevKrWString(u"Section.2"));
    EXPECT_EQ(made->GetTypeName(), HevKrWString(u"Section"));
    // The new analysis gets a higher serial number than the older one and goes to the end of the
    // list.
    EXPECT_GT(made->GetSerialNumber(), kept->GetSerialNumber());
    EXPECT_EQ(Analyses().GetAnalyses().back().Get(), made.Get());
    // CreateAnalysis lists what it makes, so one M1 is due without a separate AddAnalysis.
    EXPECT_EQ(log.lines, (Lines{"M1"}));
    EXPECT_EQ(Analyses().GetCommandName(made.Get()), HevKrWString(u"EditSection"));
    EXPECT_TRUE(Analyses().IsStoredType(HevKrWString(u"Section")));
    EXPECT_FALSE(Analyses().IsStoredType(HevKrWString(u"Newer")));

    // Creation, stored types and command names all depend on the creator and fail or come out
    // empty without it. The two analyses already listed are not affected.
    Analyses().SetAnalysisCreator(nullptr);
    EXPECT_FALSE(Analyses().CreateAnalysis(HevKrWString(u"C"), HevKrWString(u"Section")));
    EXPECT_FALSE(Analyses().IsStoredType(HevKrWString(u"Section")));
    EXPECT_EQ(Analyses().GetCommandName(made.Get()), HevKrWString());
    EXPECT_EQ(Analyses().GetAnalysisCount(), 2);
}

TEST_F(AnalysisManagerTest, AnAnalysisIsListedOnceAndForgottenWhenRemoved) {
    auto definition = AnalysisTest::MakeSection({});
    // Lowered by hand, so that the raised flag below can only stem from the add. The same is done
    // before the removal.
    Doc()->SetModifiedFlag(false);
    EXPECT_TRUE(Analyses().AddAnalysis(definition.Get()));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_FALSE(Analyses().AddAnalysis(definition.Get()));
    auto twin = AnalysisTest::MakeSection({});
    // Another object with the same number: on adding, the number decides whether an analysis is
    // already listed.
    ASSERT_TRUE(twin->SetSerialNumber(definition->GetSerialNumber()));
    EXPECT_FALSE(Analyses().AddAnalysis(twin.Get())) << "equal serial numbers are the same analysis";
    EXPECT_FALSE(Analyses().AddAnalysis(nullptr));
    EXPECT_EQ(log.lines, (Lines{"M1"}));

    // Listing an analysis also starts listening to it, which is why its own colour change arrives
    // as M5.
    AnalysisTest::Section(definition)->PublishColorChange();
    EXPECT_EQ(log.lines, (Lines{"M1", "M5"}));

    Doc()->SetModifiedFlag(false);
    // twin was never listed, yet its number leads to definition, which is the one removed and
    // named in the event.
    EXPECT_TRUE(Analyses().RemoveAnalysis(twin.Get())) << "found by its serial number";
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Analyses().GetAnalysisCount(), 0);
    EXPECT_EQ(log.lines, (Lines{"M1", "M5", "M2"}));
    EXPECT_EQ(log.definitions.back().Get(), definition.Get());
    EXPECT_FALSE(Analyses().RemoveAnalysis(definition.Get()));

    // A removed analysis is no longer told about.
    AnalysisTest::Section(definition)->PublishColorChange();
    AnalysisTest::Section(definition)->SetVisible(false);
    // While it was listed, the colour change and the hiding would have been reported. The
    // unchanged log shows that the manager has stopped listening.
    definition->Execute(3);
    EXPECT_EQ(log.lines, (Lines{"M1", "M5", "M2"}));
}

TEST_F(AnalysisManagerTest, RemovalKeepsTheOrderOfTheOthers) {
    auto a = AnalysisTest::MakeSection({}, u"A");
    auto b = AnalysisTest::MakeSection({}, u"B");
    auto c = AnalysisTest::MakeSection({}, u"C");
    for (const auto& definition : {a, b, c}) {
        ASSERT_TRUE(Analyses().AddAnalysis(definition.Get()));
    }
    // The middle one is removed, since closing the gap by moving the last entry into it would go
    // unnoticed with an end entry.
    ASSERT_TRUE(Analyses().RemoveAnalysis(b.Get()));
    ASSERT_EQ(Analyses().GetAnalysisCount(), 2);
    EXPECT_EQ(Analyses().GetAnalyses()[0].Get(), a.Get());
    EXPECT_EQ(Analyses().GetAnalyses()[1].Get(), c.Get());
    // Type and name must both match: B is gone, and A exists but not under the type Other.
    EXPECT_EQ(Analyses().FindAnalysis(HevKrWString(u"Section"), HevKrWString(u"C")), c.Get());
    EXPECT_EQ(Analyses().FindAnalysis(HevKrWString(u"Section"), HevKrWString(u"B")), nullptr);
    EXPECT_EQ(Analyses().FindAnalysis(HevKrWString(u"Other"), HevKrWString(u"A")), nullptr);
}

TEST_F(AnalysisManagerTest, VisibilityAndColourSwitchesAreTold) {
    HevKrRefPtr<HevKrAnalysisDefinition> definition = AddPointSection();
    AddPoint(1, 0, 0);
    definition->Execute(3);
    log.lines.clear();

    // Hidden through its "FeatureVisible" parameter and recomputed.
    AnalysisTest::Section(definition)->GetParameterList()->SetBool(HevKrWString(u"FeatureVisible"), false);
    definition->Execute(3);
    EXPECT_EQ(log.lines, (Lines{"M4"}));
    EXPECT_EQ(conduit.GetCount(), 0) << "a hidden analysis draws nothing";

    AnalysisTest::Section(definition)->GetParameterList()->SetBool(HevKrWString(u"FeatureVisible"), true);
    definition->Execute(3);
    EXPECT_EQ(log.lines, (Lines{"M4", "M3"}));
    ExpectDrawnAsShown(definition);

    definition->SetColor(HevKrColor(0, 0, 255));
    // SetColor and this event together must yield a single M5.
    AnalysisTest::Section(definition)->PublishColorChange();
    EXPECT_EQ(log.lines, (Lines{"M4", "M3", "M5"}));
    EXPECT_EQ(log.definitions.back().Get(), definition.Get());
    HevKrColor color;
    definition->GetColor(color);
    EXPECT_EQ(color, HevKrColor(0, 0, 255));
}

TEST_F(AnalysisManagerTest, EditingAHiddenAnalysisShowsItFirst) {
    HevKrRefPtr<HevKrAnalysisDefinition> definition = AddPointSection();
    CRhinoObject* point = AddPoint(1, 0, 0);
    definition->SetVisible(false, true);
    log.lines.clear();

    // Nobody starts a command: the request is answered 0.
    EXPECT_FALSE(Analyses().EditAnalysis(definition.Get()));
    EXPECT_EQ(log.lines, (Lines{"M3", "E"}));
    // Status 2 is what an edit request leaves; elsewhere in these tests 0 means up to date and 1
    // needing an update.
    EXPECT_EQ(definition->GetStatus(), 2);
    EXPECT_TRUE(definition->IsVisible());
    EXPECT_EQ(Results(definition).size(), 1u) << "shown and recomputed";

    // A starter takes it: the selection goes.
    ASSERT_GT(point->Select(true), 0);
    log.lines.clear();
    // The log answers the request with this number, and a non-zero answer makes EditAnalysis
    // return true.
    log.editAnswer = 1;
    EXPECT_TRUE(Analyses().EditAnalysis(definition.Get()));
    EXPECT_EQ(log.lines, (Lines{"E"})) << "a visible analysis is not shown again";
    EXPECT_EQ(point->IsSelected(), 0);

    // An analysis that is not listed is refused just like null.
    EXPECT_FALSE(Analyses().EditAnalysis(AnalysisTest::MakeSection({}).Get())) << "not in the list";
    EXPECT_FALSE(Analyses().EditAnalysis(nullptr));
}

TEST_F(AnalysisManagerTest, UniqueNamesCountPerType) {
    auto one = AnalysisTest::MakeSection({}, u"Section.1");
    auto two = AnalysisTest::MakeSection({}, u"Section.2");
    auto foreign = HevKrMakeRef<HevKrAnalysisDefinition>();
    // Set up by hand to get a different type name with the same kind of operator, as only the type
    // name matters for this test.
    foreign->Init(HevKrMakeRef<AnalysisTest::SectionOperator>(), HevKrWString(u"Section.3"), HevKrWString(u"Deviation"));
    for (const auto& definition : {one, two, foreign}) {
        ASSERT_TRUE(Analyses().AddAnalysis(definition.Get()));
    }
    // Numbers 1 and 2 are taken within the type Section, so 3 is next. The Section.3 of the type
    // Deviation does not block it.
    EXPECT_EQ(Analyses().MakeUniqueAnalysisName(HevKrWString(u"Section"), HevKrWString(u"Section")),
              HevKrWString(u"Section.3"));
    // Under Deviation only number 3 is in use, so the lowest free number is 1, not 4.
    EXPECT_EQ(Analyses().MakeUniqueAnalysisName(HevKrWString(u"Section"), HevKrWString(u"Deviation")),
              HevKrWString(u"Section.1"));
    // A gap is filled first.
    ASSERT_TRUE(Analyses().RemoveAnalysis(one.Get()));
    EXPECT_EQ(Analyses().MakeUniqueAnalysisName(HevKrWString(u"Section"), HevKrWString(u"Section")),
              HevKrWString(u"Section.1"));
}

TEST_F(AnalysisManagerTest, ResultsFollowAddedReplacedAndDeletedObjectsThroughUndoAndRedo) {
    HevKrRefPtr<HevKrAnalysisDefinition> definition = AddPointSection();
    ASSERT_TRUE(Results(definition).empty());

    // One record around all three additions makes them a single undo step.
    unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    AddSegment(5);  // a curve: not analysed
    Doc()->EndUndoRecord(record);
    // Execute is not called here: the results must have followed the document by the time the
    // record is closed.
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(a), true}, {S(b), true}}));
    EXPECT_EQ(definition->GetStatus(), 0);
    ExpectDrawnAsShown(definition);

    record = Doc()->BeginUndoRecordEx(u"Move");
    // Replacing gives a new object, so the result reports S(moved) instead of S(a), but it has to
    // keep its first place.
    CRhinoObject* moved = Doc()->ReplaceObject(CRhinoObjRef(a), ON_3dPoint(1, 1, 0));
    ASSERT_NE(moved, nullptr);
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(moved), true}, {S(b), true}}));
    EXPECT_GE(AnalysisTest::Section(definition)->updates, 1) << "the result followed its object";

    record = Doc()->BeginUndoRecordEx(u"Delete");
    Doc()->DeleteObject(CRhinoObjRef(b));
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(moved), true}}));
    ExpectDrawnAsShown(definition);

    // This takes back the deletion, and b returns with its old serial number in second place.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(moved), true}, {S(b), true}}));
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(moved), true}}));
    // Undoing the move brings the first object's result back in its place.
    ASSERT_TRUE(Doc()->Undo());
    ASSERT_TRUE(Doc()->Undo());
    ASSERT_EQ(Results(definition).size(), 2u);
    EXPECT_EQ(Results(definition)[0].first, S(a));
    ExpectDrawnAsShown(definition);
}

// An analysis of chosen objects keeps an object that an undo takes back
// and a redo brings again (a command's result): the object leaves its input
// and its result goes while it is deleted; it comes back into the input, in
// its place, with its result when the object comes back.
TEST_F(AnalysisManagerTest, AnObjectTakenBackAndBroughtAgainStaysAnalysed) {
    // Added outside the record below, so undoing the command takes back the other point only.
    CRhinoObject* kept = AddPoint(1, 0, 0);
    unsigned int record = Doc()->BeginUndoRecordEx(u"Command");
    CRhinoObject* made = AddPoint(2, 0, 0);
    Doc()->EndUndoRecord(record);
    HevKrRefPtr<HevKrAnalysisDefinition> definition =
        Analyses().CreateAnalysis(HevKrWString(u"Points"), HevKrWString(u"Section"));
    ASSERT_TRUE(definition);
    AnalysisTest::SectionOperator* op = AnalysisTest::Section(definition);
    op->conduit = &conduit;
    // The younger object is put first on purpose: after the redo it must stand before kept again,
    // and merely appending it would give the opposite order.
    op->input->SetFeatureInfos({Ref(made), Ref(kept)});
    definition->PrepareOperator();
    definition->Execute(3);
    const auto both = std::vector<std::pair<int, bool>>{{S(made), true}, {S(kept), true}};
    ASSERT_EQ(Results(definition), both);
    // op is captured as a plain pointer that belongs to definition, which outlives the lambda. An
    // empty entry is reported as null instead of being skipped, so it would fail the comparisons.
    const auto inputObjects = [op] {
        std::vector<const CRhinoObject*> out;
        for (const auto& info : op->input->GetFeatureInfos(false, false)) out.push_back(info ? info->GetObject() : nullptr);
        return out;
    };

    ASSERT_TRUE(Doc()->Undo());  // the command: its point goes
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(kept), true}}));
    // The object leaves the input as well as the results, although the analysis was told to use
    // exactly these two.
    EXPECT_EQ(inputObjects(), (std::vector<const CRhinoObject*>{kept}));
    ASSERT_TRUE(Doc()->Redo());  // and comes again, analysed in its place
    EXPECT_EQ(inputObjects(), (std::vector<const CRhinoObject*>{made, kept}));
    ASSERT_EQ(Results(definition).size(), 2u);
    EXPECT_EQ(definition->GetStatus(), 0);
    ExpectDrawnAsShown(definition);
    // Deleted for good, it leaves the input as before.
    record = Doc()->BeginUndoRecordEx(u"Delete");
    Doc()->DeleteObject(CRhinoObjRef(made));
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(inputObjects(), (std::vector<const CRhinoObject*>{kept}));
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(kept), true}}));
}

TEST_F(AnalysisManagerTest, AHiddenAnalysisWaitsAndCatchesUpWhenShown) {
    HevKrRefPtr<HevKrAnalysisDefinition> definition = AddPointSection();
    // Hidden before the point is added, so the change meets an analysis that does not compute.
    definition->SetVisible(false, true);
    unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1, 0, 0);
    Doc()->EndUndoRecord(record);
    // The missed change is remembered as status 1, while the results stay as they were, here
    // empty.
    EXPECT_EQ(definition->GetStatus(), 1);
    EXPECT_TRUE(Results(definition).empty());

    // Showing is enough to catch up; no separate Execute is needed.
    definition->SetVisible(true, true);
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(a), true}}));
}

TEST_F(AnalysisManagerTest, HidingAnObjectHidesItsResult) {
    HevKrRefPtr<HevKrAnalysisDefinition> definition = AddPointSection();
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    definition->Execute(3);
    // A copy of the attributes is changed and handed back to the document. The same copy serves to
    // show the object again further down.
    ON_3dmObjectAttributes attributes = a->Attributes();
    attributes.SetVisible(false);
    ASSERT_TRUE(Doc()->ModifyObjectAttributes(CRhinoObjRef(a), attributes));
    // The result is kept and only switched to invisible, so it holds its place and number until
    // the object is shown again.
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(a), false}, {S(b), true}}));
    ExpectDrawnAsShown(definition);

    attributes.SetVisible(true);
    ASSERT_TRUE(Doc()->ModifyObjectAttributes(CRhinoObjRef(a), attributes));
    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(a), true}, {S(b), true}}));
    ExpectDrawnAsShown(definition);
}

TEST_F(AnalysisManagerTest, AFeatureUpdateMovesTheAnalysisToTheNewResultAtOnce) {
    CRhinoObject* x = AddSegment(0);
    auto feature = MakeFeature("A", x, AddSegment(10));
    const CRhinoObject* oldResult = Live(feature);
    // The input is the feature's result alone, not the whole document, so the analysis has to be
    // led from the old result to the new one.
    HevKrRefPtr<HevKrAnalysisDefinition> definition = AnalysisTest::MakeSection({Ref(oldResult)});
    ASSERT_TRUE(Analyses().AddAnalysis(definition.Get()));
    ASSERT_TRUE(definition->Execute(3));
    ASSERT_EQ(Results(definition).size(), 1u);

    // The system replaces the feature's input: the feature rebuilds and
    // replaces its result.
    CRhinoObject* y = AddSegment(5);
    // The geometry of y is stored in the place of x, the feature's input, which makes the feature
    // rebuild.
    HevKrRefPtr<HevKrTopObject> body = Ref(y)->GetTopObject();
    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(x);
    ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
    const CRhinoObject* newResult = Live(feature);
    ASSERT_NE(newResult, nullptr);
    // The rebuilt result must be a different object; otherwise the checks below would pass with
    // nothing having moved.
    ASSERT_NE(newResult, oldResult);

    EXPECT_EQ(Results(definition), (std::vector<std::pair<int, bool>>{{S(newResult), true}}));
    // The input must have moved on too. If only the result had, the next computation would look
    // for the old object.
    EXPECT_TRUE(AnalysisTest::Section(definition)->input->IsReferenced(Ref(newResult).Get()));
    EXPECT_EQ(definition->GetStatus(), 0);
}

TEST_F(AnalysisManagerTest, SymmetryChangesReachEveryOperator) {
    HevKrRefPtr<HevKrAnalysisDefinition> first = AddPointSection();
    HevKrRefPtr<HevKrAnalysisDefinition> second = AddPointSection();
    // Never initialised, so it has no operator. It is listed to make sure the manager passes over
    // such an entry when it hands out the symmetry.
    auto without = HevKrMakeRef<HevKrAnalysisDefinition>();
    ASSERT_TRUE(Analyses().AddAnalysis(without.Get()));
    const int before = AnalysisTest::Section(first)->computes;

    // Its mode is 3 but it is not active, so the operators must keep mode 0 and compute nothing.
    DisplayAttributeEvent inactive;
    inactive.mode = 3;
    HevKrDocumentEventWatcher::Instance().Publish(inactive, 0);
    EXPECT_EQ(AnalysisTest::Section(first)->GetSymmetryMode(), 0);
    EXPECT_EQ(AnalysisTest::Section(first)->computes, before);

    DisplayAttributeEvent active;
    active.active = true;
    active.mode = 3;
    // The plane passes through (0,4,0), away from the world origin, so a plane left at its default
    // would be noticed below.
    active.plane = KrxMatPlane(Krx3DPoint(0, 4, 0), Krx3DVector(0, 1, 0));
    HevKrDocumentEventWatcher::Instance().Publish(active, 0);
    for (const auto& definition : {first, second}) {
        EXPECT_EQ(AnalysisTest::Section(definition)->GetSymmetryMode(), 3);
        Krx3DPoint origin;
        AnalysisTest::Section(definition)->GetSymmetryPlane().GetOrigin(origin);
        EXPECT_EQ(origin, Krx3DPoint(0, 4, 0));
    }
    // Mode and plane arrive together and cost a single computation.
    EXPECT_EQ(AnalysisTest::Section(first)->computes, before + 1);
}

TEST_F(AnalysisManagerTest, ExecuteAllComputesEveryAnalysisOnce) {
    HevKrRefPtr<HevKrAnalysisDefinition> first = AddPointSection();
    HevKrRefPtr<HevKrAnalysisDefinition> second = AddPointSection();
    // AddPointSection has already computed each analysis, so the tests compare with counts taken
    // here instead of with fixed numbers.
    const int a = AnalysisTest::Section(first)->computes;
    const int b = AnalysisTest::Section(second)->computes;
    Analyses().ExecuteAllAnalyses();
    EXPECT_EQ(AnalysisTest::Section(first)->computes, a + 1);
    EXPECT_EQ(AnalysisTest::Section(second)->computes, b + 1);
    EXPECT_EQ(AnalysisTest::Section(second)->lastMode, 3);
}

TEST_F(AnalysisManagerTest, ClosingTheDocumentEmptiesTheList) {
    HevKrRefPtr<HevKrAnalysisDefinition> definition = AddPointSection();
    HevKrCloseDocumentEvent close(Doc()->RuntimeSerialNumber());
    // The event is published by hand: the manager reacts as on closing, while the fixture's
    // document remains usable.
    HevKrDocumentEventWatcher::Instance().Publish(close, 0);
    EXPECT_EQ(Analyses().GetAnalysisCount(), 0);
    log.lines.clear();
    // The local reference keeps the definition alive after the list has dropped it, so it can
    // still publish and show that nobody listens.
    AnalysisTest::Section(definition)->PublishColorChange();
    EXPECT_TRUE(log.lines.empty()) << "the closed document's analyses are no longer listened to";
}

TEST_F(AnalysisManagerTest, AnAnalysisThatFailsLeavesTheOthersFollowing) {
    HevKrRefPtr<HevKrAnalysisDefinition> failing = AddPointSection();
    HevKrRefPtr<HevKrAnalysisDefinition> working = AddPointSection();
    // Without a conduit this analysis draws nothing, which leaves the recording conduit to the
    // other one.
    AnalysisTest::Section(failing)->conduit = nullptr;
    // Makes the operator's computation fail until it is switched off again. This analysis is
    // listed first, so its failure must not stop the one listed after it.
    AnalysisTest::Section(failing)->raise = true;

    unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1, 0, 0);
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(failing->GetStatus(), 1) << "left needing an update";
    EXPECT_EQ(Results(working), (std::vector<std::pair<int, bool>>{{S(a), true}}));
    // A failure does not remove the analysis from the list.
    EXPECT_EQ(Analyses().GetAnalysisCount(), 2);

    Analyses().ExecuteAllAnalyses();
    EXPECT_EQ(Results(working).size(), 1u);
    // Called directly, the failure shows as a false return and does not leave Execute as an
    // exception.
    EXPECT_FALSE(failing->Execute(3));

    // Once it computes again it catches up.
    AnalysisTest::Section(failing)->raise = false;
    EXPECT_TRUE(failing->Execute(3));
    EXPECT_EQ(Results(failing), (std::vector<std::pair<int, bool>>{{S(a), true}}));
}

TEST_F(AnalysisManagerTest, AnalysesSharingASerialNumberAreEachFoundAsThemselves) {
    auto first = AnalysisTest::MakeSection({}, u"First");
    auto second = AnalysisTest::MakeSection({}, u"Second");
    ASSERT_TRUE(Analyses().AddAnalysis(first.Get()));
    ASSERT_TRUE(Analyses().AddAnalysis(second.Get()));
    // As a damaged document could bring them.
    ASSERT_TRUE(second->SetSerialNumber(first->GetSerialNumber()));
    // Of several analyses with one number, the first in list order is found.
    EXPECT_EQ(Analyses().FindAnalysisBySerial(first->GetSerialNumber()), first.Get());

    // The listed object itself takes precedence over its number. Going by the number alone would
    // remove first.
    ASSERT_TRUE(Analyses().RemoveAnalysis(second.Get()));
    ASSERT_EQ(Analyses().GetAnalysisCount(), 1);
    EXPECT_EQ(Analyses().GetAnalyses()[0].Get(), first.Get());
    EXPECT_EQ(Analyses().FindAnalysisBySerial(-5), nullptr);
}

// The first listed analysis with the number, by walking the list.
HevKrAnalysisDefinition* FirstWithSerial(const HevKrAnalysisManager& manager, std::int32_t serial) {
    for (const auto& listed : manager.GetAnalyses()) {
        if (listed->GetSerialNumber() == serial) {
            return listed.Get();
        }
    }
    return nullptr;
}

TEST_F(AnalysisManagerTest, NumbersTakenAfterListingAreFoundInListOrder) {
    // Listed first, numbered afterwards: the reader's order of work.
    std::vector<HevKrRefPtr<HevKrAnalysisDefinition>> defs;
    for (int i = 0; i < 6; ++i) {
        defs.push_back(AnalysisTest::MakeSection({}));
        ASSERT_TRUE(Analyses().AddAnalysis(defs.back().Get()));
    }
    // Starting 100 above the counter keeps the chosen numbers clear of those the definitions were
    // given when they were made.
    const std::int32_t base = static_cast<std::int32_t>(HevKrAnalysisDefinition::GetSerialCounter()) + 100;
    const int numbers[6] = {base + 3, base + 1, base + 3, base + 2, base + 1, base + 3};
    // Renumbered out of list order so that shared numbers arrive late-first.
    for (int i : {5, 2, 4, 0, 1, 3}) {
        ASSERT_TRUE(defs[static_cast<std::size_t>(i)]->SetSerialNumber(numbers[i]));
    }
    // The range includes base and base + 4, which no entry has, so the null answers are compared
    // as well.
    for (std::int32_t serial = base; serial <= base + 4; ++serial) {
        EXPECT_EQ(Analyses().FindAnalysisBySerial(serial), FirstWithSerial(Analyses(), serial)) << serial - base;
    }
    // Each is still listed as itself.
    for (const auto& definition : defs) {
        EXPECT_TRUE(Analyses().Contains(definition.Get()));
    }
    ASSERT_TRUE(Analyses().RemoveAnalysis(defs[0].Get()));
    // Entries 2 and 5 still share the number. Entry 2 comes earlier in the list, although 5 was
    // given the number first.
    EXPECT_EQ(Analyses().FindAnalysisBySerial(base + 3), defs[2].Get());
    // A removed definition that changes its number leaves the list alone.
    ASSERT_TRUE(defs[0]->SetSerialNumber(base + 4));
    EXPECT_EQ(Analyses().FindAnalysisBySerial(base + 4), nullptr);
    EXPECT_FALSE(Analyses().Contains(defs[0].Get()));
    // A fresh definition with a listed number is refused.
    auto twin = AnalysisTest::MakeSection({});
    // defs[3] holds this number, so twin is refused now and accepted once Clear has released the
    // number.
    ASSERT_TRUE(twin->SetSerialNumber(base + 2));
    EXPECT_FALSE(Analyses().AddAnalysis(twin.Get()));
    Analyses().Clear();
    EXPECT_EQ(Analyses().FindAnalysisBySerial(base + 2), nullptr);
    EXPECT_TRUE(Analyses().AddAnalysis(twin.Get()));
}

// Removes every analysis it is told about as soon as it is added.
class Remover : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(Remover, HevKrEventSubscriber)
    void OnManager(HevKrAnalysisManagerEvent& event, HevKrEventSender&, int) {
        if (event.kind == 1) {
            // This calls back into the manager while its AddAnalysis is still telling listeners,
            // so the entry is gone before that call returns.
            HevKrAnalysisManager::Instance().RemoveAnalysis(event.definition.Get());
        }
    }
};

TEST_F(AnalysisManagerTest, AnAnalysisRemovedWhileBeingAddedIsNotListenedTo) {
    Remover remover;
    remover.Subscribe(&Analyses(), HevKrAnalysisManagerEvent(), &Remover::OnManager, 0);
    auto definition = AnalysisTest::MakeSection({});
    // The add is still answered with true although the list is empty afterwards, so the return
    // value does not promise that the analysis is still listed.
    EXPECT_TRUE(Analyses().AddAnalysis(definition.Get()));
    // Remover is a local object, and it is detached here so that the manager tells it nothing
    // more.
    remover.UnsubscribeAll();
    EXPECT_EQ(Analyses().GetAnalysisCount(), 0);
    log.lines.clear();
    AnalysisTest::Section(definition)->PublishColorChange();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AnalysisManagerTest, AFeatureUpdateGivesEachCurveOneResult) {
    CRhinoObject* x = AddSegment(0);
    auto feature = MakeFeature("A", x, AddSegment(10));
    HevKrRefPtr<HevKrAnalysisDefinition> curves = AddPointSection();
    // The helper has computed for points, so the changed kind takes effect with the Execute that
    // follows. The two curves are then x and the feature's result.
    AnalysisTest::Section(curves)->SetObjectKind(1);
    ASSERT_TRUE(curves->Execute(3));
    ASSERT_EQ(Results(curves).size(), 2u);

    CRhinoObject* y = AddSegment(5);
    HevKrRefPtr<HevKrTopObject> body = Ref(y)->GetTopObject();
    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(x);
    ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
    // Lets work put off until idle time run before the results are counted, so a late duplicate
    // would be seen too.
    zh::App::RunIdle();

    // Every live curve of the document has exactly one result.
    std::vector<int> live;
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    auto info = HevKrMakeRef<HevKrFeatureInfo>();
    // The same info object is refilled on each step, so the number is copied out rather than the
    // info kept.
    for (bool more = iterator.GetFirst(*info); more; more = iterator.GetNext(*info)) {
        if (info->GetObjectType() == 1) {
            live.push_back(info->GetRuntimeSerialNumber());
        }
    }
    std::vector<int> analysed;
    for (const auto& entry : Results(curves)) {
        analysed.push_back(entry.first);
    }
    // Document order and result order may differ, so both lists are sorted. They stay vectors
    // because a set would hide a curve that had received two results.
    std::sort(live.begin(), live.end());
    std::sort(analysed.begin(), analysed.end());
    EXPECT_EQ(analysed, live);
    EXPECT_NE(feature, nullptr);
}

}  // namespace
