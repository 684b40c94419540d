/*
 * Tests the feature manager of a document: how it finds, adds, updates, isolates, removes and
 * restores feature definitions, and the edit requests it sends out. A typical test builds a small
 * tree by passing one feature's live result to the next as input, sets statuses by hand, calls the
 * manager, then compares statuses, visibility and the build log, which holds operator labels in
 * the order of rebuilding. Object changes made inside an undo record reach the manager when the
 * record closes, those made outside one at the next idle call, so a test must do one or the other
 * before it looks. Small listeners subscribed to the manager keep what its events carried. The
 * closing test leaves the document aside and compares the manager's set of users with a std::set.
 */
#include "model/document/tests/FeatureTreeSupport.h"

#include "model/document/HevKrLayerImpl.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/win/win_api.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts the manager's add and remove events.
class TreeListener : public HevKrEventSubscriber {
public:
    void On(HevKrFeatureManagerEvent& event, HevKrEventSender&, int) {
        // Events of another kind fall through uncounted, so they can't disturb the two totals.
        if (event.kind == 1) {
            ++added;
        } else if (event.kind == 2) {
            ++removed;
        }
    }
    int added = 0;
    int removed = 0;
};

// Adds two helpers to the shared fixture: one builds deep trees on a chosen layer, the other turns
// a layer index into the layer object the manager expects.
class FeatureManagerTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    // A chain of features, each built on the result of the previous one,
    // results on the given layer.
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> MakeChain(int count, int layer) {
        std::vector<HevKrRefPtr<HevKrFeatureDefinition>> chain;
        ON_3dmObjectAttributes attributes = Attributes(true, layer);
        // The base line lies at x = 0 and result i at x = i + 1. A chain of 3 therefore has lines
        // at x = 0 to 3 and features F0, F1 and F2. The base is on the same layer as the results.
        const CRhinoObject* input = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0), &attributes);
        for (int i = 0; i < count; ++i) {
            const CRhinoObject* result = AddLine(ON_3dPoint(i + 1, 0, 0), ON_3dPoint(i + 1, 1, 0), &attributes);
            chain.push_back(MakeFeature("F" + std::to_string(i), input, result));
            // This makes the chain: without it each feature would hang from the base line, and the
            // tree would be a fan of depth one.
            input = result;
        }
        return chain;
    }

    // The index isn't checked here, so pass one that AddLayer or AddSubLayer returned and that was
    // found to be 0 or more.
    static HevKrRefPtr<HevKrLayer> LayerAt(CRhinoDoc* doc, int index) {
        return HevKrMakeRef<HevKrLayer>(HevKrMakeRef<HevKrLayerImpl>(index, &doc->LayerTable()));
    }
};

TEST_F(FeatureManagerTest, FindFeatureAnswersTheFirstInListOrder) {
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* result = AddSegment(1);
    // Two definitions share both input and result, so a lookup by result has two candidates and
    // the list order must decide.
    auto first = MakeFeature("first", input, result);
    auto second = MakeFeature("second", input, result);
    EXPECT_EQ(Manager().FindFeature(Ref(result).Get()), first.Get());
    // The input is known to both features but is the result of neither, and the lookup goes by
    // result.
    EXPECT_EQ(Manager().FindFeature(Ref(input).Get()), nullptr);
    EXPECT_EQ(Manager().FindFeature(nullptr), nullptr);
    ASSERT_TRUE(Manager().RemoveFeature(first.Get(), false, false));
    // Removing the first definition must not take the second with it, though they name the same
    // result.
    EXPECT_EQ(Manager().FindFeature(Ref(result).Get()), second.Get());
}

TEST_F(FeatureManagerTest, AddFeatureRefusesModellingFeaturesAndDuplicates) {
    auto listener = HevKrMakeRef<TreeListener>();
    // Subscribed ahead of the first attempt, so the total at the end covers every AddFeature call
    // made while the listener is attached.
    listener->Subscribe(&Manager(), HevKrFeatureManagerEvent(), &TreeListener::On, 0);
    CRhinoObject* result = AddSegment(1);

    auto modelling = HevKrMakeRef<HevKrFeatureDefinition>();
    // Operator class and result are the same as in the accepted definition below. Apart from the
    // label, the difference is the type name, so that is what the refusal rests on.
    modelling->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("m"), Ref(result), HevKrWString(), HevKrWString(u"Modeling"));
    EXPECT_FALSE(Manager().AddFeature(modelling.Get()));

    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("d"), Ref(result), HevKrWString(), HevKrWString(u"Copy"));
    EXPECT_TRUE(Manager().AddFeature(definition.Get()));
    EXPECT_FALSE(Manager().AddFeature(definition.Get()));
    // Another definition with the same serial number counts as the same.
    auto twin = HevKrMakeRef<HevKrFeatureDefinition>();
    twin->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("t"), Ref(result), HevKrWString(), HevKrWString(u"Copy"));
    // Must come before the AddFeature call, since the number is what makes the twin a duplicate;
    // operator and definition object are both different.
    ASSERT_TRUE(twin->SetSerialNumber(definition->GetSerialNumber()));
    EXPECT_FALSE(Manager().AddFeature(twin.Get()));
    listener->UnsubscribeAll();
    // Four attempts were made, one succeeded, and so one add event is expected: a refused feature
    // must not be announced.
    EXPECT_EQ(listener->added, 1);
    EXPECT_EQ(Manager().GetFeatureCount(), 1);

    Manager().SetFeatureCreator(nullptr);
    EXPECT_FALSE(Manager().AddFeature(twin.Get()));
    // The type name "Copy" does yield a definition in the next test, where a creator is present;
    // here its absence gives an empty reference.
    EXPECT_FALSE(Manager().CreateFeatureDefinition(Ref(result), HevKrWString(), HevKrWString(u"Copy")));
}

TEST_F(FeatureManagerTest, CreateFeatureDefinitionMakesTheOperatorByTypeName) {
    CRhinoObject* result = AddSegment(1);
    auto made = Manager().CreateFeatureDefinition(Ref(result), HevKrWString(u"Fillet"), HevKrWString(u"Copy"));
    ASSERT_TRUE(made);
    // The cast is unchecked. It holds as long as the fixture's creator answers "Copy" with a
    // CopyOperator, so change both together.
    EXPECT_EQ(static_cast<FeatureTreeTest::CopyOperator*>(made->GetOperator().Get())->label, "created");
    EXPECT_EQ(made->GetStatus(), 0);
    EXPECT_TRUE(made->GetName() == u"Fillet");
    EXPECT_FALSE(Manager().Contains(made.Get()));  // the reader adds it
    // A type name the creator doesn't know gives an empty reference, not a definition without an
    // operator.
    EXPECT_FALSE(Manager().CreateFeatureDefinition(Ref(result), HevKrWString(), HevKrWString(u"Unknown")));
}

TEST_F(FeatureManagerTest, UniqueResultNamesSkipTakenNumbers) {
    EXPECT_TRUE(Manager().MakeUniqueResultName(HevKrWString(u"Fillet")) == u"Fillet.1");
    // The names are put on plain objects, with no feature involved: a number counts as taken when
    // an object bears the name.
    Ref(AddSegment(1))->SetName(HevKrWString(u"Fillet.1"));
    Ref(AddSegment(2))->SetName(HevKrWString(u"Fillet.2"));
    Ref(AddSegment(3))->SetName(HevKrWString(u"Fillet.4"));
    // With 1, 2 and 4 taken the answer is 3, the lowest free number, and not 5, one past the
    // highest.
    EXPECT_TRUE(Manager().MakeUniqueResultName(HevKrWString(u"Fillet")) == u"Fillet.3");
    // Numbers are counted per base name, so the taken Fillet numbers don't matter here.
    EXPECT_TRUE(Manager().MakeUniqueResultName(HevKrWString(u"Blend")) == u"Blend.1");
}

// No pattern of inputs makes a walk or an update go on forever.
TEST_F(FeatureManagerTest, FeaturesFeedingEachOtherAreNeverRebuilt) {
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    auto b = MakeFeature("B", Live(a), AddSegment(2));
    auto d = MakeFeature("D", Live(b), AddSegment(3));
    // Asked before the loop is closed, so that the answers after ReplaceInput can be put down to
    // the new input.
    EXPECT_FALSE(Manager().HasUpdateCycle(a.Get()));
    // A now takes B's result as input: A -> B -> A.
    ASSERT_TRUE(a->ReplaceInput(Ref(x), b->GetResult()));
    EXPECT_TRUE(Manager().HasUpdateCycle(a.Get()));
    EXPECT_TRUE(Manager().HasUpdateCycle(b.Get()));
    // D is fed by the loop but doesn't feed it. The question is whether a feature lies on a cycle,
    // not whether there is one above it.
    EXPECT_FALSE(Manager().HasUpdateCycle(d.Get()));
    // A self-feeding feature.
    CRhinoObject* own = AddSegment(4);
    // The shortest cycle there is: one object serves as both input and result.
    auto self = MakeFeature("S", own, own);
    EXPECT_TRUE(Manager().HasUpdateCycle(self.Get()));

    a->SetStatus(1);
    Manager().MarkDescendants(a.Get(), 1);
    // B, D and S get their status by hand because marking below A stops at once, A being on a
    // cycle.
    b->SetStatus(1);
    d->SetStatus(1);
    self->SetStatus(1);
    // D is pending and so are the features above it, which can't be brought up to date by a normal
    // pass. That gives state 2 and leaves D not ready.
    EXPECT_EQ(Manager().GetUpdateState(d.Get()), 2);
    EXPECT_FALSE(Manager().IsReadyForUpdate(d.Get()));

    // Whatever the update level, an automatic pass must come to an end with nothing built and with
    // the updating flag back to false. The log is cleared on each round so that a failure names
    // its own level.
    for (int level : {0, -1, 5}) {
        FeatureTreeTest::BuildLog().clear();
        Manager().SetUpdateLevel(level);
        Manager().UpdateFeatures(true, 3);
        EXPECT_TRUE(FeatureTreeTest::BuildLog().empty()) << level;
        EXPECT_FALSE(Manager().IsUpdating());
    }
    // Asking for a feature on a cycle by name doesn't get it built either, and its status stays 1,
    // so it remains pending.
    Manager().UpdateFeature(a.Get());
    Manager().UpdateFeature(self.Get());
    EXPECT_FALSE(Manager().UpdateLayer(nullptr));
    EXPECT_TRUE(FeatureTreeTest::BuildLog().empty());
    EXPECT_EQ(a->GetStatus(), 1);
    EXPECT_EQ(d->GetStatus(), 1);

    // The explicit update of D rebuilds what it can reach and ends.
    Manager().SetUpdateLevel(0);
    Manager().UpdateFeature(d.Get());
    // A and B lie above D but are on the cycle, so they are left out and D is built from the input
    // it has now.
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (std::vector<std::string>{"D"}));

    // Removing features that hide each other's results ends as well.
    static_cast<FeatureTreeTest::CopyOperator*>(a->GetOperator().Get())->CurrentInput()->SetHighlighted(true);
    static_cast<FeatureTreeTest::CopyOperator*>(b->GetOperator().Get())->CurrentInput()->SetHighlighted(true);
    EXPECT_TRUE(Manager().RemoveAllFeatures(false));
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
}

TEST_F(FeatureManagerTest, ExplicitUpdateCascadesWithAutomaticUpdate) {
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    auto b = MakeFeature("B", Live(a), AddSegment(2));
    auto c = MakeFeature("C", Live(b), AddSegment(3));
    // All three are made pending, so the order in the log shows how the manager sorts them and not
    // which ones it skips.
    for (const auto& definition : {a, b, c}) {
        definition->SetStatus(1);
    }
    Manager().SetUpdateLevel(0);
    // C first needs its ancestors: they are rebuilt before it, then nothing
    // is left below.
    Manager().UpdateFeature(c.Get());
    // One request for C gives the whole chain from the top down. Another order would build a
    // feature from a result about to be replaced.
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(Manager().HasPendingFeatures(-1));
    // The update must leave no undo record open, or later changes in the document would be drawn
    // into it.
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
}

TEST_F(FeatureManagerTest, RemoveFeatureShowsHiddenInputsOnlyWhenTheResultIsGone) {
    CRhinoObject* input = AddSegment(0);
    CRhinoObject* result = AddSegment(1);
    // The last argument makes the feature hide its input, as the next two checks confirm.
    auto definition = MakeFeature("A", input, result, true);
    ASSERT_FALSE(input->IsVisible());
    EXPECT_TRUE(Ref(input)->IsHiddenBySystem());
    // The result is still in the document at this point, so the input stays hidden although its
    // feature is gone from the list.
    ASSERT_TRUE(Manager().RemoveFeature(definition.Get(), true, false));
    EXPECT_FALSE(input->IsVisible());
    // The removed definition remembers the serial number of its result, by which it can be matched
    // when that result turns up again.
    EXPECT_EQ(definition->GetRemovalSerial(), static_cast<int>(result->RuntimeSerialNumber()));
    // A definition no longer in the list can't be removed a second time, and the call says so.
    EXPECT_FALSE(Manager().RemoveFeature(definition.Get(), true, false));

    // Back when its result reappears, at the end of the list.
    auto other = MakeFeature("B", AddSegment(5), AddSegment(6));
    // Reports the result as newly added, with no earlier object. That is enough to move the
    // definition from the removed list back to the live one.
    Manager().RestoreRemovedFeatures({HevKrModificationInfo(HevKrModAdded, nullptr, Ref(result))});
    ASSERT_EQ(Manager().GetFeatureCount(), 2);
    EXPECT_EQ(Manager().GetDefinitions().back().Get(), definition.Get());
    EXPECT_TRUE(Manager().GetRemovedDefinitions().empty());

    // With the result deleted the hidden input comes back.
    Doc()->DeleteObject(CRhinoObjRef(result));
    zh::App::RunIdle();  // changes outside a record are told at the next idle call
    // The feature goes together with its result, and this time the input is shown again, unlike
    // after the first removal.
    EXPECT_FALSE(Manager().Contains(definition.Get()));
    EXPECT_TRUE(input->IsVisible());
}

TEST_F(FeatureManagerTest, DeletingOneOfSeveralInputsArmsAnIdleUpdate) {
    CRhinoObject* first = AddSegment(0);
    CRhinoObject* second = AddSegment(1);
    auto definition = MakeFeature("A", first, AddSegment(2));
    HevKrFeatureInput* input = Op(definition)->CurrentInput();
    HevKrFeatureInput::InfoList both{Ref(first), Ref(second)};
    // Replaces the single input with two, so that deleting one still leaves the feature something
    // to be rebuilt from.
    input->SetFeatureInfos(both);
    auto child = MakeFeature("B", Live(definition), AddSegment(3));
    // Clears what the setup may have logged, so the emptiness check below speaks for the deletion
    // alone.
    FeatureTreeTest::BuildLog().clear();

    const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
    Doc()->DeleteObject(CRhinoObjRef(first));
    // Closing the record is what delivers the deletion; the checks that follow need no idle call.
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(definition->GetStatus(), 1);
    EXPECT_EQ(child->GetStatus(), 1);
    // Stays set until the rebuild, when the new result receives its own parameter set, and is
    // false again at the end of the test.
    EXPECT_TRUE(definition->GetTakeParameterSet());
    EXPECT_EQ(input->GetBRepAccessCount(), 1);
    EXPECT_TRUE(Manager().IsIdleRequestPending());
    EXPECT_EQ(Manager().GetIdleAction(), 1);
    // The deletion marks both features and asks for an idle call, but builds nothing itself.
    EXPECT_TRUE(FeatureTreeTest::BuildLog().empty());

    zh::App::RunIdle();
    EXPECT_FALSE(Manager().IsIdleRequestPending());
    // One idle call serves the whole branch, the parent before the child, and uses up the request.
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(definition->GetStatus(), 0);
    // The rebuilt result got a parameter set of its own.
    EXPECT_TRUE(definition->GetParameterSets().HasSerial(definition->GetResult()->GetRuntimeSerialNumber()));
    EXPECT_FALSE(definition->GetTakeParameterSet());
}

TEST_F(FeatureManagerTest, ParameterSetsFollowTheResultThroughReplacements) {
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    // Kept as a number because the rebuild puts another object in the result's place.
    const int first = a->GetResult()->GetRuntimeSerialNumber();
    ASSERT_TRUE(a->GetParameterSets().HasSerial(first));
    a->SetStatus(1);
    Manager().SetUpdateLevel(0);
    Manager().UpdateFeatures(true, 3);
    const int second = a->GetResult()->GetRuntimeSerialNumber();
    ASSERT_NE(first, second);
    // The rebuilt result has a set of its own, with the figures its
    // rebuild measured; the first result keeps the list it was built with,
    // for an undo of the rebuild.
    EXPECT_NE(a->GetParameterSets().FindBySerial(first), a->GetParameterSets().FindBySerial(second));
    EXPECT_TRUE(a->GetParameterSets().HasSerial(second));
    // One set for the first result and one for the rebuilt one. The rebuild adds to the list and
    // doesn't overwrite it.
    EXPECT_EQ(a->GetParameterSets().GetSets().size(), 2u);

    // The host replaces the result: the definition follows and the set of
    // the rebuilt result takes the new number.
    CRhinoObject* replaced = Doc()->ReplaceObject(CRhinoObjRef(a->GetResult()->GetObject()),
                                                  ON_LineCurve(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 2, 0)));
    ASSERT_NE(replaced, nullptr);
    // The replacement was made outside an undo record, so the definition learns of it here.
    zh::App::RunIdle();
    EXPECT_EQ(Live(a), replaced);
    // The host's new number and the number of the rebuilt result must lead to the same set, so the
    // parameters outlive a change the feature didn't make.
    EXPECT_EQ(a->GetParameterSets().FindBySerial(static_cast<int>(replaced->RuntimeSerialNumber())),
              a->GetParameterSets().FindBySerial(second));
}

TEST_F(FeatureManagerTest, IsolateTurnsAFeatureIntoPlainGeometry) {
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    const int records = Doc()->UndoRecordCount();
    ASSERT_TRUE(Manager().IsolateFeature(a.Get()));
    EXPECT_FALSE(Manager().Contains(a.Get()));
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    // Isolating is one step for the user: exactly one record is added, and it is closed on return.
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_FALSE(Manager().IsolateFeature(nullptr));

    // A definition without a result can be added, but there is no geometry to set free, so
    // isolating it fails. The last check makes sure the failed call leaves no record open.
    auto bare = HevKrMakeRef<HevKrFeatureDefinition>();
    bare->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("bare"), nullptr, HevKrWString(), HevKrWString(u"Copy"));
    ASSERT_TRUE(Manager().AddFeature(bare.Get()));
    EXPECT_FALSE(Manager().IsolateFeature(bare.Get()));
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
}

TEST_F(FeatureManagerTest, RemoveAllFeaturesKeepsTheHostUndoHistory) {
    CRhinoObject* x = AddSegment(0);
    // A hides x and B hides A's result, so two objects are hidden when the tree is taken down and
    // B's result is the one left visible.
    auto a = MakeFeature("A", x, AddSegment(1), true);
    auto b = MakeFeature("B", Live(a), AddSegment(2), true);
    const CRhinoObject* hiddenResult = Live(a);
    // An unrelated step made earlier. If the removal cleared the history, the count below could
    // not be this number plus one.
    const unsigned int earlier = Doc()->BeginUndoRecordEx(u"Earlier");
    AddSegment(9);
    Doc()->EndUndoRecord(earlier);
    const int records = Doc()->UndoRecordCount();
    ASSERT_GT(records, 0);

    // The outer record gathers the whole removal into a single step, which the one Undo call below
    // relies on.
    HevKrPartDocument::GetCurrent()->BeginUndoRecord(HevKrWString(u"Isolate"), true);
    EXPECT_TRUE(Manager().RemoveAllFeatures(false));
    HevKrPartDocument::GetCurrent()->EndUndoRecord();
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
    // The hidden inputs went, in one step the user can take back.
    EXPECT_TRUE(x->IsDeleted());
    EXPECT_TRUE(hiddenResult->IsDeleted());
    // B's result was hidden by no feature, so it survives as plain geometry.
    EXPECT_FALSE(Live(b) == nullptr);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_FALSE(x->IsDeleted());
    EXPECT_FALSE(hiddenResult->IsDeleted());
    // The definition whose result came back returns with it.
    EXPECT_TRUE(Manager().Contains(a.Get()));
    // B's result never left the document, so the undo doesn't bring it back as an added object,
    // and nothing calls B's definition back.
    EXPECT_FALSE(Manager().Contains(b.Get()));
}

TEST_F(FeatureManagerTest, DeletingALayerRemovesEveryFeatureOnIt) {
    const int layer = HevKrLayer::AddLayer();
    const int sublayer = HevKrLayer::AddSubLayer(layer);
    const int other = HevKrLayer::AddLayer();
    ASSERT_GE(layer, 0);
    ASSERT_GE(sublayer, 0);
    ASSERT_GE(other, 0);
    // Sixty features deep, so the removal has to work through a long chain in which each result is
    // the next feature's input.
    auto chain = MakeChain(60, layer);
    auto below = MakeChain(3, sublayer);
    // Built on the last result of the chain, but kept on another layer.
    ON_3dmObjectAttributes elsewhere = Attributes(true, other);
    auto outside = MakeFeature("O", Live(chain.back()),
                               AddLine(ON_3dPoint(0, 5, 0), ON_3dPoint(1, 5, 0), &elsewhere));
    // Gathered before the removal, so that the objects themselves can be asked afterwards whether
    // they were deleted.
    std::vector<const CRhinoObject*> results;
    for (const auto& definition : chain) {
        results.push_back(Live(definition));
    }

    HevKrPartDocument::GetCurrent()->BeginUndoRecord(HevKrWString(u"Delete Layer"), true);
    // The temporary layer reference lives until the call has ended, so the raw pointer is good for
    // the call and must not be stored.
    EXPECT_TRUE(Manager().RemoveLayerFeatures(LayerAt(Doc(), layer).Get()));
    HevKrPartDocument::GetCurrent()->EndUndoRecord();

    // There were 60 + 3 + 1 = 64 features; the 63 on the layer and its sublayer go and one is
    // left.
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    // O loses its input with the chain, yet stays: what counts is the layer of a feature's own
    // result, not that of its inputs.
    EXPECT_TRUE(Manager().Contains(outside.Get()));
    for (const CRhinoObject* result : results) {
        EXPECT_TRUE(result->IsDeleted());
    }
    // A layer takes its sublayers with it, so the features one level down are gone too.
    for (const auto& definition : below) {
        EXPECT_FALSE(Manager().Contains(definition.Get()));
    }
}

TEST_F(FeatureManagerTest, CloseDocumentEmptiesTheTree) {
    // The returned references are dropped at once. The count of 3 shows that the manager holds the
    // definitions by itself.
    MakeChain(3, 0);
    ASSERT_EQ(Manager().GetFeatureCount(), 3);
    // The event names the document by its runtime serial number and is sent through the watcher,
    // so the subscription is tested along with the clearing.
    HevKrCloseDocumentEvent close(static_cast<std::int32_t>(Doc()->RuntimeSerialNumber()));
    HevKrDocumentEventWatcher::Instance().Publish(close, 0);
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
}

TEST_F(FeatureManagerTest, CommandEventsCountTheRunningCommands) {
    // Read first and not taken to be 0, so the test holds for whatever depth the fixture starts
    // with.
    const int depth = Manager().GetCommandDepth();
    HevKrCommandEvent begin(HevKrDocEvBeginCommand, 0);
    HevKrCommandEvent end(HevKrDocEvEndCommand, 0);
    HevKrDocumentEventWatcher::Instance().Publish(begin, 0);
    EXPECT_EQ(Manager().GetCommandDepth(), depth + 1);
    HevKrDocumentEventWatcher::Instance().Publish(end, 0);
    HevKrDocumentEventWatcher::Instance().Publish(end, 0);
    // One begin and two ends lower the depth by one, but not below zero. From 0 it goes 1, 0, 0;
    // from 1 it goes 2, 1, 0.
    EXPECT_EQ(Manager().GetCommandDepth(), std::max(depth - 1, 0));
}

}  // namespace

namespace {

// Answers edit requests as the command starter does, remembering them.
class EditListener : public HevKrEventSubscriber {
public:
    void On(HevKrFeatureEditEvent& event, HevKrEventSender&, int) {
        ++requests;
        // Overwritten by each request, also with null. A null after a request therefore means that
        // no feature was named, as in a freeform edit.
        definition = event.definition;
        // The answer travels back in the event: the manager's edit call returns false when the
        // listener declines.
        event.result = accept ? 1 : 0;
    }
    int requests = 0;
    bool accept = true;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
};

class FeatureEditTest : public FeatureTreeTest::FeatureTreeFixture {};

TEST_F(FeatureEditTest, EditingAFeatureShowsItsHiddenResultUntilTheCommandHidesIt) {
    auto listener = HevKrMakeRef<EditListener>();
    listener->Subscribe(&Manager(), HevKrFeatureEditEvent(), &EditListener::On, 0);
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    auto b = MakeFeature("B", Live(a), AddSegment(2), true);
    const CRhinoObject* hidden = Live(a);
    ASSERT_FALSE(hidden->IsVisible());

    EXPECT_FALSE(Manager().EditFeature(nullptr, false));
    // A status other than 0, so that its return can be seen: 2 before the edit, 4 during it, 2
    // again after EndEdit.
    a->SetStatus(2);
    EXPECT_TRUE(Manager().EditFeature(a.Get(), false));
    EXPECT_EQ(listener->definition.Get(), a.Get());
    EXPECT_EQ(a->GetStatus(), 4);
    EXPECT_TRUE(hidden->IsVisible());
    EXPECT_TRUE(Manager().IsResultShown(a.Get()));
    EXPECT_FALSE(Manager().HasShownObjects());  // a feature edit, not a freeform one
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());

    a->EndEdit();
    EXPECT_EQ(a->GetStatus(), 2);
    // B's result was never brought out for an edit, so there is nothing to hide and the call
    // reports false.
    EXPECT_FALSE(Manager().HideFeatureResult(b.Get()));
    // Ending the edit doesn't hide the result. That is a separate call, made here after EndEdit.
    EXPECT_TRUE(Manager().HideFeatureResult(a.Get()));
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(Ref(hidden)->IsHiddenBySystem());
    EXPECT_FALSE(Manager().IsResultShown(a.Get()));

    // A hidden plain object is shown for a freeform edit.
    listener->accept = false;
    // The listener declines and the call returns false, but the object has been shown and selected
    // all the same, and has to be hidden again by HideShownObjects.
    EXPECT_FALSE(Manager().EditObject(Ref(hidden)));
    EXPECT_EQ(listener->definition.Get(), nullptr);
    EXPECT_TRUE(hidden->IsVisible());
    EXPECT_TRUE(Manager().HasShownObjects());
    EXPECT_TRUE(hidden->IsSelected() != 0);
    EXPECT_TRUE(Manager().HideShownObjects());
    EXPECT_FALSE(hidden->IsVisible());
    // The first call emptied the list of shown objects, so a second one finds nothing to do.
    EXPECT_FALSE(Manager().HideShownObjects());
    EXPECT_FALSE(Manager().EditObject(nullptr));
    // One request came from EditFeature on A and one from EditObject. The two calls with null are
    // turned down before an event is sent.
    EXPECT_EQ(listener->requests, 2);
    listener->UnsubscribeAll();
}

TEST_F(FeatureEditTest, FreeformEditNeedsACurveOrSurfaceWithNurbsForm) {
    ON_NurbsCurve nurbs;
    // The same kind of straight line as a plain segment, but stored as a NURBS curve. The object's
    // own form decides, since the plain segment below is refused.
    ASSERT_TRUE(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 0)).GetNurbForm(nurbs) != 0);
    CRhinoObject* curve = Doc()->AddCurveObject(nurbs);
    EXPECT_TRUE(Manager().CanEditAsFreeform(Ref(curve).Get()));
    EXPECT_FALSE(Manager().CanEditAsFreeform(Ref(AddSegment(0)).Get()));
    EXPECT_FALSE(Manager().CanEditAsFreeform(Ref(AddPoint(0, 0, 0)).Get()));
    EXPECT_FALSE(Manager().CanEditAsFreeform(nullptr));
    CRhinoObject* point = AddPoint(1, 1, 1);
    // Starts from an empty selection, so each answer below depends on what was selected since.
    Doc()->UnselectAll();
    EXPECT_FALSE(Manager().CanStartFromSelection());
    point->Select(true);
    EXPECT_FALSE(Manager().CanStartFromSelection());
    curve->Select(true);
    // The point is still selected. One suitable object among others is enough.
    EXPECT_TRUE(Manager().CanStartFromSelection());
}

// Checks the objects an undo changed.
class CheckListener : public HevKrEventSubscriber {
public:
    // Keeps the objects of the latest event, replacing any earlier ones.
    void On(HevKrObjectsCheckEvent& event, HevKrEventSender&, int) { objects = event.objects; }
    HevKrFeatureManager::InfoList objects;
};

TEST_F(FeatureEditTest, UndoPublishesTheObjectsToCheck) {
    auto listener = HevKrMakeRef<CheckListener>();
    listener->Subscribe(&Manager(), HevKrObjectsCheckEvent(), &CheckListener::On, 0);
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    const CRhinoObject* result = Live(a);
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
    Doc()->DeleteObject(CRhinoObjRef(result));
    Doc()->EndUndoRecord(record);
    // The feature must be gone before the undo, otherwise finding it afterwards would prove
    // nothing.
    ASSERT_FALSE(Manager().Contains(a.Get()));
    ASSERT_TRUE(Doc()->Undo());
    listener->UnsubscribeAll();
    EXPECT_TRUE(Manager().Contains(a.Get()));
    // Just the object the undo brought back is handed over for checking, not the untouched input.
    ASSERT_EQ(listener->objects.size(), 1u);
    EXPECT_EQ(listener->objects[0]->GetObject(), result);
}

}  // namespace

namespace {

// Sets up two hidden layers of geometry under one visible result, for picks that must choose how
// far down to go.
class PickedEditTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the manager and the segments used below depend on it.
        // TearDown runs in the opposite order.
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        // Picks react to Shift and Control, so a key left down by another test would change the
        // outcome.
        zh::ResetInputState();
        listener = HevKrMakeRef<EditListener>();
        listener->Subscribe(&Manager(), HevKrFeatureEditEvent(), &EditListener::On, 0);
        // X at x = 0 is hidden by A, whose result at x = 0.5 is hidden by B.
        x = AddSegment(0);
        a = MakeFeature("A", x, AddSegment(0.5), true);
        // The type name makes B a join, which the Shift test needs. Its result lies at x = 20,
        // away from the hidden segments.
        b = MakeFeature("B", Live(a), AddSegment(20), true, u"HevKrJoin");
    }
    void TearDown() override {
        listener->UnsubscribeAll();
        zh::ResetInputState();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }
    bool PickAt(double px) {
        // The pick is always made on B's result, whatever px is; the point and the line along z
        // through it choose the hidden object.
        return Manager().EditPickedObject(b->GetResult(), Krx3DPoint(px, 0.5, 0),
                                          Krx3DLine(Krx3DPoint(px, 0.5, -10), Krx3DPoint(px, 0.5, 10)));
    }

    HevKrRefPtr<EditListener> listener;
    CRhinoObject* x = nullptr;
    HevKrRefPtr<HevKrFeatureDefinition> a, b;
};

TEST_F(PickedEditTest, DescendsToThePlainObjectUnderThePick) {
    // X is at distance 0 and A's result at 0.5, so the walk goes from B through A down to X, which
    // has no feature of its own.
    EXPECT_TRUE(PickAt(0.0));
    EXPECT_EQ(listener->definition.Get(), nullptr);  // a freeform edit of X
    EXPECT_TRUE(x->IsVisible());
    EXPECT_TRUE(Manager().HasShownObjects());
}

TEST_F(PickedEditTest, StopsAtTheFeatureWhoseInputsMissThePick) {
    // X is 12 away and A's result 11.5, so neither input of the tree is hit and the walk doesn't
    // leave B.
    EXPECT_TRUE(PickAt(12.0));  // nothing hidden lies within reach: B itself
    EXPECT_EQ(listener->definition.Get(), b.Get());
    EXPECT_EQ(b->GetStatus(), 4);
}

TEST_F(PickedEditTest, ShiftOnAJoinEditsTheJoin) {
    // The same pick that reaches X without a key; with Shift it stops at the join.
    zh::SetKeyDown(VK_SHIFT, true);
    EXPECT_TRUE(PickAt(0.0));
    EXPECT_EQ(listener->definition.Get(), b.Get());
    EXPECT_EQ(b->GetStatus(), 4);
}

TEST_F(PickedEditTest, ControlMorphsTheFeatureAsAFreeform) {
    zh::SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(PickAt(0.0));
    EXPECT_TRUE(b->IsMorphing());
    // Status 3 marks the morph, as against 4 for a feature edit. The request names no definition
    // although B is the one concerned.
    EXPECT_EQ(b->GetStatus(), 3);
    EXPECT_EQ(listener->definition.Get(), nullptr);
    EXPECT_TRUE(Live(b)->IsSelected() != 0);
}

TEST_F(PickedEditTest, NothingWhileAHostCommandRuns) {
    HevKrCommandEvent begin(HevKrDocEvBeginCommand, 0);
    HevKrCommandEvent end(HevKrDocEvEndCommand, 0);
    HevKrDocumentEventWatcher::Instance().Publish(begin, 0);
    // The begin event raises the command depth, and the pick is refused before any request is sent
    // or any object shown.
    EXPECT_FALSE(PickAt(0.0));
    HevKrDocumentEventWatcher::Instance().Publish(end, 0);
    EXPECT_EQ(listener->requests, 0);
    EXPECT_FALSE(x->IsVisible());
}

// Marking below a feature reaches exactly the features a walk over the
// users of each result reaches. Random trees (each feature over one or two
// earlier results or base objects, chains as deep as the tree), driven by
// random steps: features set up to date by hand and walks from random
// features; after each step every status equals the one of a plain walk kept
// beside the tree.
TEST_F(FeatureManagerTest, MarkingBelowReachesWhatAWalkOverTheUsersReaches) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        // The test framework has already called SetUp once, so each round first closes the running
        // fixture and opens a new one. The last one is closed by the framework.
        TearDown();
        SetUp();
        // A fixed seed with plain remainders gives the same numbers everywhere, so a tree named in
        // a failure message can be built again.
        std::mt19937 random(seed);
        const int count = seed <= 4 ? 300 : 60;  // the first trees mostly chains, deep
        std::vector<CRhinoObject*> bases{AddSegment(0), AddSegment(1)};
        std::vector<HevKrRefPtr<HevKrFeatureDefinition>> features;
        // Entry i lists the features built on the result of feature i. This plain graph is kept
        // apart from the manager and drives the expected statuses.
        std::vector<std::vector<int>> users(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // An earlier feature's result (the last one for a deep chain) or a base.
            const auto pickParent = [&]() {
                // Here -1 stands for a base object. With i = 0 the lambda returns at this point,
                // which keeps the remainder by i further down from dividing by zero.
                if (i == 0 || random() % 8 == 0) {
                    return -1;
                }
                // For the first four seeds about 7/8 * 3/4, or two thirds, of the picks take the
                // feature just before, which gives long chains.
                if (seed <= 4 && random() % 4 != 0) {
                    return i - 1;
                }
                return static_cast<int>(random() % static_cast<std::uint32_t>(i));
            };
            const int first = pickParent();
            const CRhinoObject* firstObject =
                first < 0 ? bases[random() % 2] : Live(features[static_cast<std::size_t>(first)]);
            features.push_back(MakeFeature("F" + std::to_string(i), firstObject, AddSegment(10 + i)));
            if (first >= 0) {
                users[static_cast<std::size_t>(first)].push_back(i);
            }
            if (random() % 3 == 0) {
                const int second = pickParent();
                // A repeated parent is skipped so that it isn't entered twice. A parent's index is
                // always below i, so no cycle can arise.
                if (second >= 0 && second != first) {
                    auto item = HevKrMakeRef<HevKrBRepAccess>();
                    item->SetFeatureInfo(Ref(Live(features[static_cast<std::size_t>(second)])).Get());
                    Op(features.back())->input->AddBRepAccess(item.Get());
                    users[static_cast<std::size_t>(second)].push_back(i);
                }
            }
        }
        std::vector<int> expected(static_cast<std::size_t>(count), 0);
        // Brings the tree in line with the zeros in the expected list, whatever status the
        // building left behind.
        for (const auto& definition : features) {
            definition->SetStatus(0);
        }
        for (int step = 0; step < 80; ++step) {
            const std::size_t at = random() % static_cast<std::uint32_t>(count);
            std::string what;
            if (random() % 3 == 0) {
                // A few features set up to date by hand.
                for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k) {
                    const std::size_t reset = random() % static_cast<std::uint32_t>(count);
                    features[reset]->SetStatus(0);
                    expected[reset] = 0;
                }
                what = "reset";
            } else {
                // The walk must not stop at a feature already marked. Take F0 -> F1 -> F2 with F1
                // at 1 and F2 reset to 0 by hand: marking below F0 still has to reach F2.
                Manager().MarkDescendants(features[at].Get(), 1);
                std::vector<std::size_t> work{at};
                std::vector<bool> seen(static_cast<std::size_t>(count), false);
                while (!work.empty()) {
                    const std::size_t next = work.back();
                    work.pop_back();
                    for (int user : users[next]) {
                        const std::size_t u = static_cast<std::size_t>(user);
                        // A feature with two parents can be reached twice; it is expanded once.
                        // The start itself gets no mark, as the tree has no cycle leading back to
                        // it.
                        if (!seen[u]) {
                            seen[u] = true;
                            expected[u] = 1;
                            work.push_back(u);
                        }
                    }
                }
                what = "marked below " + std::to_string(at);
            }
            for (int i = 0; i < count; ++i) {
                // The whole tree is compared, not just the part walked, so a mark that goes too
                // far is caught as well as one that is missing.
                ASSERT_EQ(features[static_cast<std::size_t>(i)]->GetStatus(), expected[static_cast<std::size_t>(i)])
                    << "seed " << seed << ", step " << step << " (" << what << "), feature " << i;
            }
        }
    }
}

// Marking descendants stops at a feature on a cycle: nothing below it is
// marked, neither the rest of the cycle nor the features hanging from it,
// while the same walk from a feature off any cycle marks its whole
// descendance.
TEST_F(FeatureManagerTest, MarkingDescendantsDoesNotDescendFromAFeatureOnACycle) {
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    auto b = MakeFeature("B", Live(a), AddSegment(2));
    auto belowA = MakeFeature("C", Live(a), AddSegment(3));
    auto belowB = MakeFeature("D", Live(b), AddSegment(4));
    auto belowD = MakeFeature("E", Live(belowB), AddSegment(5));
    // A now takes B's result: A -> B -> A, with C below A and D, E below B.
    ASSERT_TRUE(a->ReplaceInput(Ref(x), b->GetResult()));
    ASSERT_TRUE(Manager().HasUpdateCycle(a.Get()));
    ASSERT_TRUE(Manager().HasUpdateCycle(b.Get()));
    // D is fed by the cycle without being on it, which the second half of the test relies on.
    ASSERT_FALSE(Manager().HasUpdateCycle(belowB.Get()));
    const std::vector<HevKrRefPtr<HevKrFeatureDefinition>> all = {a, b, belowA, belowB, belowD};
    // Reads the statuses in the fixed order A, B, C, D, E, the order of the expected lists below.
    auto statuses = [&all]() {
        std::vector<int> out;
        for (const auto& d : all) out.push_back(d->GetStatus());
        return out;
    };
    for (const auto& start : {a, b}) {
        for (const auto& d : all) d->SetStatus(0);
        // The start has its status set by hand, because the marking doesn't touch it.
        start->SetStatus(1);
        Manager().MarkDescendants(start.Get(), 1);
        std::vector<int> expected(all.size(), 0);
        // Just the start's own 1 remains: {1, 0, 0, 0, 0} from A and {0, 1, 0, 0, 0} from B.
        expected[start == a ? 0 : 1] = 1;
        EXPECT_EQ(statuses(), expected) << (start == a ? "from A" : "from B");
    }
    // Off the cycle the walk goes all the way down.
    for (const auto& d : all) d->SetStatus(0);
    Manager().MarkDescendants(belowB.Get(), 1);
    // E is marked and D, where the walk began, keeps its 0.
    EXPECT_EQ(statuses(), (std::vector<int>{0, 0, 0, 0, 1}));
}

}  // namespace

namespace {

// The users of an object under insertions and removals in the orders a
// tree's hand-overs, edits and rebuilds give them (ascending runs, any order,
// the same position twice, positions never held), checked after every step
// against an ordered set of the same operations: the same members, ascending.
TEST(FeatureManagerUsers, FollowAnOrderedSetThroughEveryOrderOfInsertionsAndRemovals) {
    struct Case {
        const char* name;
        // Bounds the start of a run and the single positions. A run of up to 40 can go past it:
        // with a range of 6 the highest position is 5 + 39 = 44.
        int range;
        int steps;
        unsigned seed;
        // The chance of a removal at each step, in percent.
        int removals;
    };
    // Below 50 percent removals the set tends to grow, above it to drain, so small, large and
    // nearly empty sets are all met.
    const std::vector<Case> cases = {
        {"few users", 6, 400, 1, 40},       {"a fan growing", 300, 2000, 2, 20},
        {"a fan emptying", 300, 4000, 3, 65}, {"balanced, wide", 5000, 4000, 4, 50},
        {"balanced, narrow", 40, 5000, 5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        HevKrFeatureManager::UserSet users;
        std::set<std::size_t> model;
        for (int step = 0; step < c.steps; ++step) {
            // Drawn once per step, so a run is inserted or removed as a whole.
            const int kind = std::uniform_int_distribution<int>(0, 99)(random);
            const int pattern = std::uniform_int_distribution<int>(0, 2)(random);
            // An ascending run from a random start (a hand-over in list
            // order), else single positions anywhere.
            const std::size_t start = std::uniform_int_distribution<int>(0, c.range - 1)(random);
            const int run = pattern == 0 ? std::uniform_int_distribution<int>(1, 40)(random) : 1;
            for (int r = 0; r < run; ++r) {
                const std::size_t user = pattern == 0 ? start + static_cast<std::size_t>(r)
                                                      : std::uniform_int_distribution<int>(0, c.range - 1)(random);
                if (kind < c.removals) {
                    // The position may not be held at all. Such a removal must change nothing, as
                    // in the std::set.
                    users.erase(user);
                    model.erase(user);
                } else {
                    users.insert(user);
                    model.insert(user);
                }
            }
            const std::vector<std::size_t> held(users.begin(), users.end());
            const std::vector<std::size_t> expected(model.begin(), model.end());
            // Comparing sequences checks order and duplicates along with membership.
            ASSERT_EQ(held, expected) << "step " << step;
            ASSERT_EQ(users.empty(), model.empty()) << "step " << step;
        }
        // Emptied one by one from the back, then filled again: nothing of
        // the earlier members comes back.
        for (auto it = model.rbegin(); it != model.rend(); ++it) {
            users.erase(*it);
        }
        EXPECT_TRUE(users.empty());
        EXPECT_TRUE(users.begin() == users.end());
        // Inserted as 7, 3, 11 and read back as 3, 7, 11, so the order is kept after a complete
        // emptying too.
        for (std::size_t user : {std::size_t(7), std::size_t(3), std::size_t(11)}) {
            users.insert(user);
        }
        EXPECT_EQ(std::vector<std::size_t>(users.begin(), users.end()), (std::vector<std::size_t>{3, 7, 11}));
    }
}

}  // namespace
