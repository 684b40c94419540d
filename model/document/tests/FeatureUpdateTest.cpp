/*
 * Exercises how the feature manager rebuilds features whose inputs are results of other features.
 * A test makes a feature stale, either by saving a new object over an input or by setting its
 * status by hand, and then lets the manager update. It checks the outcome through the build log,
 * the statuses (0 up to date, 1 pending, 2 failed) and the live result objects. Manager, document
 * and build log are shared through the fixture, so the stored update level, the automatic flag and
 * the log have to be set or cleared before the step under test. Small event subscribers act in the
 * middle of an update.
 */
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrLayerImpl.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Sets a global bool option for the life of the object.
class OptionScope {
public:
    // An option that cannot be found leaves m_option null, and then constructor and destructor
    // both do nothing.
    OptionScope(const char16_t* key, bool value)
        : m_option(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key))) {
        if (m_option) {
            // The old value has to be read before the new one is set, or the destructor would
            // restore the wrong value.
            m_previous = m_option->GetBool();
            m_option->SetBool(value);
        }
    }
    ~OptionScope() {
        if (m_option) {
            m_option->SetBool(m_previous);
        }
    }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_previous = false;
};

// Builds the chain x -> A -> B -> C, in which each feature takes the live result of the one
// before. B and C are made with the extra true argument and A without it; the tests expect the
// results of A and B to be hidden as inputs, while x is not.
class FeatureChain : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        x = AddSegment(0);
        a = MakeFeature("A", x, AddSegment(10));
        b = MakeFeature("B", Live(a), AddSegment(20), true);
        c = MakeFeature("C", Live(b), AddSegment(30), true);
        // Later comparisons expect the exact log, so nothing from the set-up may remain in it.
        FeatureTreeTest::BuildLog().clear();
    }

    // The system replaces the input of A, as a command saving its result
    // over it would.
    void ReplaceRootInput() {
        // With automatic update on, the rebuild has already run when this helper returns. A failed
        // ASSERT leaves only the helper, not the calling test, and newInput then keeps its earlier
        // value.
        CRhinoObject* y = AddSegment(5);
        HevKrRefPtr<HevKrTopObject> body = Ref(y)->GetTopObject();
        ASSERT_TRUE(body);
        // The reference goes in pointing at x, and SaveResult redirects it to the object that
        // takes the place of x. The check below relies on that change.
        HevKrRefPtr<HevKrFeatureInfo> cell = Ref(x);
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
        ASSERT_TRUE(cell && cell->GetObject() != x);
        newInput = cell;
    }

    // Every definition's result is a live object, and each child's input is
    // its parent's current result.
    void ExpectConsistent() {
        for (const auto& definition : Manager().GetDefinitions()) {
            EXPECT_NE(Live(definition), nullptr);
        }
        // Deletion tests take C out of the manager, so a link is compared only while the features
        // it needs are still registered.
        if (Manager().Contains(b.Get())) {
            ASSERT_NE(FirstInput(b), nullptr);
            EXPECT_TRUE(FirstInput(b)->IsSameObject(a->GetResult().Get()));
        }
        if (Manager().Contains(c.Get()) && Manager().Contains(b.Get())) {
            ASSERT_NE(FirstInput(c), nullptr);
            EXPECT_TRUE(FirstInput(c)->IsSameObject(b->GetResult().Get()));
        }
    }

    CRhinoObject* x = nullptr;
    HevKrRefPtr<HevKrFeatureInfo> newInput;
    HevKrRefPtr<HevKrFeatureDefinition> a, b, c;
};

TEST_F(FeatureChain, TreeRelationsFollowTheInputs) {
    EXPECT_EQ(Manager().FindFeature(a->GetResult().Get()), a.Get());
    HevKrFeatureManager::DefinitionList children;
    // Collects direct children only: for A's result the list holds B but not C, although C
    // descends from A as well.
    Manager().CollectChildren(a->GetResult().Get(), children);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].Get(), b.Get());
    // The relation has a direction: C's result descends from A, but A's result does not descend
    // from C.
    EXPECT_TRUE(Manager().IsDescendantResult(c->GetResult().Get(), a.Get()));
    EXPECT_FALSE(Manager().IsDescendantResult(a->GetResult().Get(), c.Get()));
    EXPECT_FALSE(Manager().HasUpdateCycle(a.Get()));
    EXPECT_TRUE(Manager().IsHiddenInput(a->GetResult().Get()));
    EXPECT_FALSE(Manager().IsHiddenInput(x == nullptr ? nullptr : Ref(x).Get()));
}

TEST_F(FeatureChain, AutomaticUpdateWithoutUpdateAllRebuildsOnlyTheRoot) {
    // Must be in force before the input is replaced, because the update runs inside that call.
    OptionScope updateAll(u"UpdateAll", false);
    const CRhinoObject* oldA = Live(a);
    ReplaceRootInput();
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (Log{"A"}));
    // With UpdateAll off the stored level ends at 1, and B and C are left pending. With it on, the
    // next test finds level 0 and a finished chain.
    EXPECT_EQ(Manager().GetUpdateLevel(), 1);
    EXPECT_EQ(a->GetStatus(), 0);
    EXPECT_EQ(b->GetStatus(), 1);
    EXPECT_EQ(c->GetStatus(), 1);
    EXPECT_EQ(Op(a)->lastMode, 3);
    // A follows its new input and has a new result object; B already uses it.
    ASSERT_NE(FirstInput(a), nullptr);
    EXPECT_TRUE(FirstInput(a)->IsSameObject(newInput.Get()));
    EXPECT_NE(Live(a), oldA);
    ExpectConsistent();
    // B is ready (its parent is up to date); C waits for B.
    EXPECT_EQ(Manager().GetUpdateState(b.Get()), 1);
    EXPECT_EQ(Manager().GetUpdateState(c.Get()), 2);
    EXPECT_TRUE(Manager().HasPendingFeatures(-1));
    // B's result, hidden as C's input, is shown as an alert: it is next to
    // update. C waits, so its result shows no alert.
    ASSERT_NE(GetObjectFeatureStatusData(Live(b)), nullptr);
    // The status data attached to the result objects carries the same values as GetUpdateState: 1
    // for B, 2 for C.
    EXPECT_EQ(GetObjectFeatureStatusData(Live(b))->upstreamState, 1);
    EXPECT_EQ(GetObjectFeatureStatusData(Live(c))->upstreamState, 2);
    EXPECT_TRUE(Ref(Live(b))->IsUpdateAlert());
    EXPECT_TRUE(Live(b)->IsVisible());
    EXPECT_FALSE(Ref(Live(c))->IsUpdateAlert());

    // Once B is rebuilt its new result goes back into hiding, and C, now
    // ready, is hidden by nobody: no alert to raise.
    Manager().SetUpdateLevel(2);
    Manager().UpdateFeatures(true, 3);
    EXPECT_EQ(b->GetStatus(), 0);
    EXPECT_FALSE(Ref(Live(b))->IsUpdateAlert());
    EXPECT_FALSE(Live(b)->IsVisible());
    EXPECT_EQ(GetObjectFeatureStatusData(Live(c))->upstreamState, 1);
}

TEST_F(FeatureChain, AutomaticUpdateWithUpdateAllRebuildsTheChainInOrder) {
    OptionScope updateAll(u"UpdateAll", true);
    ReplaceRootInput();
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (Log{"A", "B", "C"}));
    // A pass rebuilds what is ready when it begins, so a chain of three takes three passes: A,
    // then B, then C.
    EXPECT_EQ(Manager().GetLastPassCount(), 3);
    EXPECT_EQ(Manager().GetUpdateLevel(), 0);
    for (const auto& definition : {a, b, c}) {
        EXPECT_EQ(definition->GetStatus(), 0);
    }
    EXPECT_FALSE(Manager().HasPendingFeatures(-1));
    ExpectConsistent();
}

// A full update (idle, dialog) with the stored level: passes and rebuilds.
TEST_F(FeatureChain, FullUpdateFollowsTheStoredLevel) {
    struct Case {
        int level;
        Log rebuilt;
        int passes;
    };
    // From 2 upwards a level allows one pass less than its number: 3 gives two passes, so A and B
    // are rebuilt and C stays pending. Level 1 also gives one pass, while 0 and -1 run until the
    // chain is done.
    const Case cases[] = {
        {0, {"A", "B", "C"}, 3}, {1, {"A"}, 1}, {2, {"A"}, 1}, {3, {"A", "B"}, 2},
        {4, {"A", "B", "C"}, 3}, {-1, {"A", "B", "C"}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.level);
        // Replacing the input with automatic update off marks the chain pending without building
        // it. Switching it on again does not start a build either, as the status checks below
        // confirm.
        Manager().SetAutomaticUpdate(false);
        ReplaceRootInput();
        Manager().SetAutomaticUpdate(true);
        ASSERT_EQ(a->GetStatus(), 1);
        ASSERT_EQ(c->GetStatus(), 1);
        FeatureTreeTest::BuildLog().clear();
        Manager().SetUpdateLevel(test.level);
        Manager().UpdateFeatures(true, 3);
        EXPECT_EQ(FeatureTreeTest::BuildLog(), test.rebuilt);
        EXPECT_EQ(Manager().GetLastPassCount(), test.passes);
        // The update reads the stored level and leaves it unchanged.
        EXPECT_EQ(Manager().GetUpdateLevel(), test.level);
        EXPECT_EQ(c->GetStatus(), test.rebuilt.size() == 3 ? 0 : 1);
        ExpectConsistent();
        // Finish the chain before the next case.
        Manager().SetUpdateLevel(0);
        Manager().UpdateFeatures(true, 3);
        ASSERT_FALSE(Manager().HasPendingFeatures(-1));
        // The next round replaces whatever x names, so x has to follow the object that now feeds
        // A. Otherwise the round would start from an object already replaced.
        x = const_cast<CRhinoObject*>(newInput->GetObject());
    }
}

TEST_F(FeatureChain, JoinRuleRebuildsFailedJoinsAfterALevelledUpdate) {
    CRhinoObject* join = AddSegment(40);
    auto joined = MakeFeature("J", Live(c), join, false, u"HevKrJoin");
    // Makes the operator's build fail. The attempt is still logged, so an empty log later means
    // that no build was tried at all.
    Op(joined)->fail = true;
    Manager().SetUpdateLevel(0);
    Manager().UpdateFeature(joined.Get());  // status 0: nothing to do
    EXPECT_TRUE(FeatureTreeTest::BuildLog().empty());
    joined->SetStatus(1);
    Manager().UpdateFeatures(true, 3);
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (Log{"J"}));
    EXPECT_EQ(joined->GetStatus(), 2);
    EXPECT_NE(Live(joined), nullptr);  // the previous result stays

    // Nothing pending, level 0: the join is not touched; level -1: it is.
    FeatureTreeTest::BuildLog().clear();
    Manager().UpdateFeatures(true, 3);
    EXPECT_TRUE(FeatureTreeTest::BuildLog().empty());
    Op(joined)->fail = false;
    // A failed feature has status 2 and does not count as pending, which is why level 0 passed it
    // over. Level -1 tries failed joins again even when nothing is pending.
    Manager().SetUpdateLevel(-1);
    Manager().UpdateFeatures(true, 3);
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (Log{"J"}));
    EXPECT_EQ(joined->GetStatus(), 0);
}

// Counts the messages the queue shows.
class MessageListener : public HevKrEventSubscriber {
public:
    // Adds the number of messages in the event, not one per event, so a single event with three
    // messages raises the count by three.
    void On(HevKrErrorMessageEvent& event, HevKrEventSender&, int) { shown += event.GetMessages().size(); }
    std::size_t shown = 0;
};

// Posts an error when a definition takes the failed status, as an operator
// posts its message when its build fails.
class PostOnFailure : public HevKrEventSubscriber {
public:
    void On(HevKrFeatureManagerEvent& event, HevKrEventSender&, int) {
        // The status is read from the definition, so this depends on it being set before the event
        // is sent.
        if (event.kind == 4 && event.definition && event.definition->GetStatus() == 2) {
            PostErrorMessageText(HevKrWString(u"B failed"), 3);
        }
    }
};

TEST_F(FeatureChain, FailedRebuildKeepsTheResultAndShowsItsMessages) {
    Op(b)->fail = true;
    // Holds the rebuild back until both subscribers are in place; otherwise B would fail before
    // anyone listened.
    Manager().SetAutomaticUpdate(false);
    ReplaceRootInput();
    const CRhinoObject* oldB = Live(b);
    // Messages left from earlier work would be added to the count expected below.
    HevKrErrorMsgHandler::Instance()->ClearMessages();

    auto listener = HevKrMakeRef<MessageListener>();
    listener->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &MessageListener::On, 0);
    auto poster = HevKrMakeRef<PostOnFailure>();
    poster->Subscribe(&Manager(), HevKrFeatureManagerEvent(), &PostOnFailure::On, 0);
    Manager().SetUpdateLevel(0);
    Manager().UpdateFeatures(true, 3);
    poster->UnsubscribeAll();
    listener->UnsubscribeAll();

    EXPECT_EQ(b->GetStatus(), 2);
    EXPECT_EQ(Live(b), oldB);
    EXPECT_EQ(a->GetStatus(), 0);
    // A failed parent does not hold its children back: C was rebuilt from
    // B's previous result.
    EXPECT_EQ(c->GetStatus(), 0);
    ASSERT_NE(FirstInput(c), nullptr);
    EXPECT_EQ(FirstInput(c)->GetObject(), oldB);
    // B fails once and posts one message. It is shown by the time the update ends, and the queue
    // is empty afterwards.
    EXPECT_EQ(listener->shown, 1u);
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
}

TEST_F(FeatureChain, HostUndoAndRedoOfAnUpdateKeepTheTreeConsistent) {
    // Keeps the replacement of the input apart from the rebuild, so that the single Undo below
    // takes back the rebuild alone.
    Manager().SetAutomaticUpdate(false);
    ReplaceRootInput();
    Manager().SetAutomaticUpdate(true);
    // Taken after the input was replaced but before the rebuild: this is the state Undo has to
    // return to.
    const CRhinoObject* beforeA = Live(a);
    const CRhinoObject* beforeB = Live(b);
    Manager().SetUpdateLevel(0);
    Manager().UpdateFeatures(true, 3);
    ASSERT_NE(Live(a), beforeA);
    const CRhinoObject* afterA = Live(a);
    const CRhinoObject* afterB = Live(b);
    ExpectConsistent();

    // One step reverts the rebuilds of A and B together. The pointers are compared, so the very
    // same objects must come back, not equal copies.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Live(a), beforeA);
    EXPECT_EQ(Live(b), beforeB);
    ExpectConsistent();

    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Live(a), afterA);
    EXPECT_EQ(Live(b), afterB);
    ExpectConsistent();
}

TEST_F(FeatureChain, DeletingAResultTakesItsFeatureOutAndUndoBringsItBack) {
    const CRhinoObject* resultB = Live(b);
    ASSERT_FALSE(resultB->IsVisible());  // hidden as input of C
    const CRhinoObject* resultC = Live(c);
    // The record encloses the deletion, so one Undo restores the object and, with it, the feature
    // and the hiding of its input.
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(resultC)));
    Doc()->EndUndoRecord(record);

    EXPECT_FALSE(Manager().Contains(c.Get()));
    EXPECT_EQ(Manager().FindFeature(Ref(resultC).Get()), nullptr);
    // The input C hid is shown again now that C's result is gone.
    EXPECT_TRUE(resultB->IsVisible());
    EXPECT_FALSE(Ref(resultB)->IsHiddenBySystem());

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_TRUE(Manager().Contains(c.Get()));
    // C was created last, so it has to return to the end of the list and not just be present
    // somewhere in it.
    EXPECT_EQ(Manager().GetDefinitions().back().Get(), c.Get());
    EXPECT_EQ(Live(c), resultC);
    // And C's input is hidden again, as before the deletion.
    EXPECT_FALSE(resultB->IsVisible());
    ExpectConsistent();

    ASSERT_TRUE(Doc()->Redo());
    EXPECT_FALSE(Manager().Contains(c.Get()));
    EXPECT_TRUE(Manager().Contains(b.Get()));
    EXPECT_TRUE(resultB->IsVisible());
    ExpectConsistent();

    // Twice over: the same again.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_FALSE(resultB->IsVisible());
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_TRUE(resultB->IsVisible());
}

// A loses its parametric link but stays registered. Its status remains 0, so the missing input
// does not leave it pending for a rebuild.
TEST_F(FeatureChain, DeletingTheOnlyInputMakesAFeatureReusable) {
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(x)));
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(a->GetCreateFeatureMode(), 3);
    EXPECT_EQ(a->GetStatus(), 0);
    EXPECT_FALSE(a->IsParametric());
    EXPECT_TRUE(Manager().Contains(a.Get()));
}

// Deletes victim from inside the update, at the moment trigger reaches status 0. The pointers are
// not owned, and the test must set them before subscribing.
class DeleteDuringUpdate : public HevKrEventSubscriber {
public:
    void On(HevKrFeatureManagerEvent& event, HevKrEventSender&, int) {
        if (done || event.kind != 4 || event.definition.Get() != trigger || event.definition->GetStatus() != 0) {
            return;
        }
        // Set before the deletion, so that an event raised by the deletion itself cannot start a
        // second one.
        done = true;
        const unsigned int record = doc->BeginUndoRecordEx(u"Delete");
        doc->DeleteObject(CRhinoObjRef(victim));
        doc->EndUndoRecord(record);
    }
    HevKrFeatureDefinition* trigger = nullptr;
    CRhinoDoc* doc = nullptr;
    const CRhinoObject* victim = nullptr;
    bool done = false;
};

// Change events arriving while an update runs are handled after it.
TEST_F(FeatureChain, DeletionDuringAnUpdateIsNotLost) {
    Manager().SetAutomaticUpdate(false);
    ReplaceRootInput();
    auto deleter = HevKrMakeRef<DeleteDuringUpdate>();
    deleter->trigger = a.Get();
    deleter->doc = Doc();
    deleter->victim = Live(c);
    deleter->Subscribe(&Manager(), HevKrFeatureManagerEvent(), &DeleteDuringUpdate::On, 0);
    // Level 2 stops after A. C is not rebuilt in this update, so victim is still its live result
    // when the deletion happens.
    Manager().SetUpdateLevel(2);
    Manager().UpdateFeatures(true, 3);
    deleter->UnsubscribeAll();
    // Without this check the test could go on although the deletion never ran.
    ASSERT_TRUE(deleter->done);
    EXPECT_FALSE(Manager().IsUpdating());
    EXPECT_FALSE(Manager().Contains(c.Get()));
    ExpectConsistent();
}

}  // namespace

namespace {

// Uses the plain fixture without the ready-made chain; each test builds the features it needs.
class FeatureUpdateMore : public FeatureTreeTest::FeatureTreeFixture {};

TEST_F(FeatureUpdateMore, AnOperatorThrowingInsideAnUpdateFailsOnlyItsFeature) {
    CRhinoObject* x = AddSegment(0);
    auto a = MakeFeature("A", x, AddSegment(1));
    auto b = MakeFeature("B", Live(a), AddSegment(2));
    // The operator throws instead of reporting failure. The manager has to treat both alike:
    // status 2, with the previous result kept.
    Op(a)->raise = true;
    const CRhinoObject* before = Live(a);
    a->SetStatus(1);
    b->SetStatus(1);
    Manager().SetUpdateLevel(0);
    const int records = Doc()->UndoRecordCount();
    Manager().UpdateFeatures(true, 3);
    EXPECT_EQ(a->GetStatus(), 2);
    EXPECT_EQ(Live(a), before);
    EXPECT_EQ(b->GetStatus(), 0);  // built from A's previous result
    EXPECT_FALSE(Manager().IsUpdating());
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    // The whole update adds exactly one undo record, and that record is closed even though a build
    // threw.
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
}

TEST_F(FeatureUpdateMore, LayerUpdateRebuildsOnlyThatLayer) {
    ON_3dmObjectAttributes onOne = Attributes(true, 0);
    const int second = Doc()->LayerTable().AddLayer(ON_Layer());
    ASSERT_GE(second, 0);
    ON_3dmObjectAttributes onTwo = Attributes(true, second);
    // The layer is given to the result objects only: A's lies on layer 0 and B's on the new layer,
    // and this decides which feature UpdateLayer picks.
    auto a = MakeFeature("A", AddSegment(0), AddLine(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0), &onOne));
    auto b = MakeFeature("B", AddSegment(2), AddLine(ON_3dPoint(3, 0, 0), ON_3dPoint(3, 1, 0), &onTwo));
    a->SetStatus(1);
    b->SetStatus(1);
    EXPECT_TRUE(Manager().HasPendingFeatures(second));
    auto layer = HevKrMakeRef<HevKrLayer>(HevKrMakeRef<HevKrLayerImpl>(second, &Doc()->LayerTable()));
    EXPECT_TRUE(Manager().UpdateLayer(layer.Get()));
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(a->GetStatus(), 1);
    EXPECT_FALSE(Manager().HasPendingFeatures(second));
    // Returns false when the layer has nothing pending. A null layer means no restriction, so the
    // next call reaches A and returns true.
    EXPECT_FALSE(Manager().UpdateLayer(layer.Get()));
    EXPECT_TRUE(Manager().UpdateLayer(nullptr));
    EXPECT_EQ(a->GetStatus(), 0);
}

TEST_F(FeatureUpdateMore, EditedFeatureIsRebuiltAfterItsAncestors) {
    auto a = MakeFeature("A", AddSegment(0), AddSegment(1));
    auto b = MakeFeature("B", Live(a), AddSegment(2));
    auto c = MakeFeature("C", Live(b), AddSegment(3));
    a->SetStatus(1);
    // Carries the pending status down the chain to C, two steps below A.
    Manager().MarkDescendants(a.Get(), 1);
    ASSERT_EQ(c->GetStatus(), 1);
    // B's input comes from the stale A, so A is built first and B after it.
    Manager().UpdateEditedFeature(b.Get());
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(c->GetStatus(), 1);  // no cascade below the edited feature
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    Manager().UpdateEditedFeature(b.Get());  // up to date: nothing
    // The log was not cleared in between, so a size of 2 means the second call built nothing.
    EXPECT_EQ(FeatureTreeTest::BuildLog().size(), 2u);
}

// Both features take x as input. When x is replaced with automatic update off, the join is rebuilt
// at once, while the plain feature is only marked pending.
TEST_F(FeatureUpdateMore, JoinsFollowSystemChangesWithoutAutomaticUpdate) {
    Manager().SetAutomaticUpdate(false);
    CRhinoObject* x = AddSegment(0);
    auto join = MakeFeature("J", x, AddSegment(1), false, u"HevKrJoin");
    auto plain = MakeFeature("P", x, AddSegment(2));
    CRhinoObject* y = AddSegment(5);
    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(x);
    ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(Ref(y)->GetTopObject().Get(), cell, 0,
                                                             HevKrWString(u"Move")));
    EXPECT_EQ(FeatureTreeTest::BuildLog(), (std::vector<std::string>{"J"}));
    EXPECT_EQ(join->GetStatus(), 0);
    EXPECT_EQ(plain->GetStatus(), 1);
}

}  // namespace
