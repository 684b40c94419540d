// The document event watcher over the stand-in host: which host happening
// reaches the subscribers as which event, and when.
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEventWatcherImpl.h"
#include "model/document/HevKrDisplayModeWatcher.h"
#include "model/document/HevKrHostUtilities.h"

#include "StandInDocument.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A null reference becomes a dash. That keeps it apart from a reference that exists but has no
// object, which would print as -1.
std::string Serial(const HevKrRefPtr<HevKrFeatureInfo>& ref) {
    if (!ref) {
        return "-";
    }
    return std::to_string(ref->GetRuntimeSerialNumber());
}

// Writes a list as kind:old>new, separated by blanks. An addition of object 16 after a replacement
// of 12 by 15 reads [3:12>15 1:->16], and a deletion of 12 reads [2:12>-]. The order of the
// records is kept, so comparing the text also checks their order.
std::string Records(const HevKrModificationList& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        text += (i ? " " : "") + std::to_string(list[i].GetKind()) + ":" + Serial(list[i].GetOld()) + ">" +
                Serial(list[i].GetNew());
    }
    return text + "]";
}

std::string Narrow(const HevKrWString& text) {
    const HevKrString narrow(text);
    // Null data gives an empty string, so that no std::string is built from a null pointer.
    return narrow.GetData() != nullptr ? std::string(narrow.GetData(), narrow.GetLength()) : std::string();
}

// Writes every event it receives from the watcher as one line of text.
class Recorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(Recorder, HevKrEventSubscriber)
    void OnAny(HevKrEvent& event, HevKrEventSender&, int) { lines.push_back(Describe(event)); }

    // Turns an event into text that the tests compare as a whole. A dynamic_cast also matches
    // derived types, so for an event that fits several tests the first one decides; keep that in
    // mind when adding a branch.
    static std::string Describe(HevKrEvent& event) {
        if (auto* e = dynamic_cast<HevKrChangeObjectsEvent*>(&event)) {
            return "Change rec=" + std::to_string(e->GetUndoRecordSerial()) + " type=" + std::to_string(e->GetSaveType()) +
                   " undo=" + std::to_string(e->IsUndoOrRedo()) + " own=" + std::to_string(e->IsOwnChange()) + " " +
                   Records(e->GetObjects());
        }
        if (auto* e = dynamic_cast<HevKrChangeAttributeEvent*>(&event)) {
            return "Attribute undo=" + std::to_string(e->IsUndoOrRedo()) + " " + Records(e->GetObjects());
        }
        if (dynamic_cast<HevKrEndTransactionEvent*>(&event)) {
            return "EndTransaction";
        }
        if (auto* e = dynamic_cast<HevKrCommandEvent*>(&event)) {
            return "Command " + std::to_string(e->GetCode()) + " doc=" + std::to_string(e->GetDocument());
        }
        // One branch serves the open, save, new and close events. The type name in front tells
        // them apart, as in "HevKrNewDocumentEvent doc=3 path=".
        if (auto* e = dynamic_cast<HevKrDocumentEvent*>(&event)) {
            return std::string(e->GetTypeDescriptor()->name) + " doc=" + std::to_string(e->GetDocument()) + " path=" +
                   Narrow(e->GetPath());
        }
        if (auto* e = dynamic_cast<HevKrLayerEvent*>(&event)) {
            return "Layer kind=" + std::to_string(e->kind) + " index=" + std::to_string(e->index) +
                   " visible=" + std::to_string(e->visible) + " changed=" + std::to_string(e->visibilityChanged);
        }
        if (auto* e = dynamic_cast<HevKrViewEventImpl*>(&event)) {
            return "View active=" + std::to_string(e->IsActiveViewChanged()) + " mode=" +
                   std::to_string(e->IsDisplayModeChanged()) + " id=" + e->GetDisplayModeId();
        }
        if (dynamic_cast<HevKrIdleEvent*>(&event)) {
            return "Idle";
        }
        // An event of no known type still leaves a line, so an unexpected one makes a comparison
        // fail instead of passing unnoticed.
        return std::string("other ") + event.GetTypeDescriptor()->name;
    }

    // Lines stay until a test clears them. Most tests clear the list after their preparations and
    // then compare it whole, so that an extra or missing event fails as well as a wrong one.
    std::vector<std::string> lines;
};

// Stops the watcher from inside its idle handler once it was called.
class IdleOnce : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(IdleOnce, HevKrEventSubscriber)
    void OnIdle(HevKrIdleEvent&, HevKrEventSender&, int) {
        ++calls;
        // Switches idle events off while one is being delivered, which the watcher has to cope
        // with.
        HevKrDocumentEventWatcher::Instance().DisableIdle();
    }
    // Counts the deliveries, which shows whether a further idle run still reached this subscriber.
    int calls = 0;
};

// Publishes the system's own save from inside the change-list handler.
class OwnPublisher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(OwnPublisher, HevKrEventSubscriber)
    void OnTransaction(HevKrEndTransactionEvent&, HevKrEventSender&, int) {
        // The handler runs at the end of every record, also when the test has given it nothing to
        // publish.
        if (list.empty()) {
            return;
        }
        // The member is emptied before publishing, so that a further call of the handler, nested
        // or later, finds nothing and does not publish the same changes again.
        HevKrModificationList copy = list;
        list.clear();
        HevKrDocumentEventWatcher::Instance().PublishChangeObjects(copy, 1);
    }
    // Filled by the test beforehand and published at the next end of a record.
    HevKrModificationList list;
};

// Starts the process-wide watcher for each test with a recorder subscribed to it, and stops it
// afterwards. Stopping detaches the subscribers, so nothing is carried over to the next test.
class DocumentEventWatcherTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        Watcher().Start();
        // Subscribes after Start and with the base event type, so that the recorder gets events of
        // every type.
        m_recorder.Subscribe(&Watcher(), HevKrEvent(), &Recorder::OnAny, 0);
    }
    void TearDown() override {
        // Stop sends its subscribers a last event, so the recorder has to exist until after this
        // call.
        Watcher().Stop();
        m_recorder.UnsubscribeAll();
    }

    static HevKrDocumentEventWatcher& Watcher() { return HevKrDocumentEventWatcher::Instance(); }
    std::vector<std::string>& Lines() { return m_recorder.lines; }
    static std::string S(const CRhinoObject* object) { return std::to_string(object->RuntimeSerialNumber()); }
    static std::string S(unsigned int serial) { return std::to_string(serial); }
    std::string D() const { return std::to_string(Doc()->RuntimeSerialNumber()); }

    // Puts a point at y = 1 in place of the given object, while the added ones have y = 0. The
    // result is the new object; the tests go on using the old pointer for its serial number.
    CRhinoObject* Replace(CRhinoObject* object, double x) {
        return Doc()->ReplaceObject(CRhinoObjRef(object), ON_3dPoint(x, 1, 0));
    }

    Recorder m_recorder;
};

using Strs = std::vector<std::string>;

// The host reports a replacement in three callbacks, for the replacement, the deletion and the
// addition. The subscribers get a single record of kind 3, and only once the undo record has
// ended.
TEST_F(DocumentEventWatcherTest, ReplaceInsideARecordIsOneChangeAfterTheRecordEnds) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    zh::App::RunIdle();  // the addition outside any record is told here
    Lines().clear();
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Replace");
    CRhinoObject* b = Replace(a, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Lines().empty()) << "nothing is published before the record ends";
    Doc()->EndUndoRecord(record);
    // The end of the record is told first and the change list after it. The list carries the
    // serial number of the undo record.
    EXPECT_EQ(Lines(), (Strs{"EndTransaction", "Change rec=" + S(record) + " type=2 undo=0 own=0 [3:" + S(a) + ">" + S(b) + "]"}));
}

// Each record gets its own list with its own serial number. The deletion in the second record is
// not set off against the addition in the first, because that list had already been published.
TEST_F(DocumentEventWatcherTest, OneChangeListPerRecord) {
    const unsigned int first = Doc()->BeginUndoRecordEx(u"First");
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = AddPoint(2, 0, 0);
    Doc()->EndUndoRecord(first);
    const unsigned int second = Doc()->BeginUndoRecordEx(u"Second");
    Doc()->DeleteObject(CRhinoObjRef(a));
    Doc()->EndUndoRecord(second);
    // A record without changes tells its end but publishes no change list.
    const unsigned int empty = Doc()->BeginUndoRecordEx(u"Nothing");
    Doc()->EndUndoRecord(empty);
    EXPECT_EQ(Lines(), (Strs{"EndTransaction", "Change rec=" + S(first) + " type=2 undo=0 own=0 [1:->" + S(a) + " 1:->" + S(b) + "]",
                              "EndTransaction", "Change rec=" + S(second) + " type=2 undo=0 own=0 [2:" + S(a) + ">-]",
                              "EndTransaction"}));
}

// A record begun inside another does not get a list of its own. The end of the inner one is told,
// while its changes wait for the outer record to close.
TEST_F(DocumentEventWatcherTest, NestedRecordsMakeOneChangeList) {
    const unsigned int outer = Doc()->BeginUndoRecordEx(u"Outer");
    CRhinoObject* a = AddPoint(1, 0, 0);
    const unsigned int inner = Doc()->BeginUndoRecordEx(u"Inner");
    CRhinoObject* b = Replace(a, 4);
    Doc()->EndUndoRecord(inner);
    // Only the inner end has been told so far; the changes are still being collected.
    EXPECT_EQ(Lines(), (Strs{"EndTransaction"}));
    // Comes after the inner record has ended and still belongs to the outer one, so it must be in
    // the same list.
    CRhinoObject* c = AddPoint(2, 0, 0);
    // Left open: the host's idle time closes it.
    zh::App::RunIdle();
    EXPECT_EQ(Lines(), (Strs{"EndTransaction", "EndTransaction",
                             "Change rec=" + S(outer) + " type=2 undo=0 own=0 [1:->" + S(a) + " 3:" + S(a) + ">" + S(b) +
                                 " 1:->" + S(c) + "]"}));
    // One step of the host's undo takes all of it back: one list again.
    Lines().clear();
    ASSERT_TRUE(Doc()->Undo());
    // One end of a record and one change list, although the undone step had a nested record.
    ASSERT_EQ(Lines().size(), 2u);
    // Searching with rfind from position 0 tests whether the line starts with the text. The
    // records behind the bracket are left open, as only the serial number and the undo flag matter
    // here.
    EXPECT_EQ(Lines()[1].rfind("Change rec=" + S(outer) + " type=2 undo=1 own=0 [", 0), 0u) << Lines()[1];
}

// Undo and redo are told under the serial number of the original record with the undo flag set.
// Undoing an addition reads as a deletion (2) and redoing it as an addition (1) of the same
// object. The record after them has the flag cleared again.
TEST_F(DocumentEventWatcherTest, UndoAndRedoSetTheFlagForTheirRecordOnly) {
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1, 0, 0);
    Doc()->EndUndoRecord(record);
    Lines().clear();
    ASSERT_TRUE(Doc()->Undo());
    ASSERT_TRUE(Doc()->Redo());
    const unsigned int next = Doc()->BeginUndoRecordEx(u"Later");
    CRhinoObject* c = AddPoint(2, 0, 0);
    Doc()->EndUndoRecord(next);
    EXPECT_EQ(Lines(), (Strs{"EndTransaction", "Change rec=" + S(record) + " type=2 undo=1 own=0 [2:" + S(a) + ">-]",
                              "EndTransaction", "Change rec=" + S(record) + " type=2 undo=1 own=0 [1:->" + S(a) + "]",
                              "EndTransaction", "Change rec=" + S(next) + " type=2 undo=0 own=0 [1:->" + S(c) + "]"}));
}

// Changes of attributes do not wait for the end of the record. Each ModifyObjectAttributes leads
// at once to one event with one record: kind 4 when the visibility changed, kind 5 when only the
// name did, and no event when neither did.
TEST_F(DocumentEventWatcherTest, AttributeChangesAreToldAtOnce) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    struct Case {
        bool visible;
        const char* name;
        const char* expected;  // the record kind, or nothing
    };
    // Starting visible without name; each case changes from the state before.
    const Case cases[] = {
        {false, "", "4"},   // visibility
        {false, "P", "5"},  // name only
        {true, "Q", "4"},   // both: one visibility record
        {true, "Q", ""},    // neither: no event
    };
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Attributes");
    // The order of the cases matters, because each starts from what the one before left. The third
    // goes from hidden "P" to visible "Q" and so changes both; the fourth repeats it and changes
    // nothing.
    for (const Case& c : cases) {
        // In the first round this also drops whatever the addition of the object and the start of
        // the record produced.
        Lines().clear();
        ON_3dmObjectAttributes attributes = a->Attributes();
        attributes.SetVisible(c.visible);
        attributes.SetName(ON_wString(c.name), false);
        ASSERT_TRUE(Doc()->ModifyObjectAttributes(CRhinoObjRef(a), attributes));
        const std::string kind = c.expected;
        // Old and new side show the same serial number, as changing attributes does not make a new
        // object.
        EXPECT_EQ(Lines(), kind.empty() ? Strs{} : (Strs{"Attribute undo=0 [" + kind + ":" + S(a) + ">" + S(a) + "]"}))
            << c.name;
    }
    Lines().clear();
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(Lines(), (Strs{"EndTransaction"})) << "attribute changes are not part of the change list";
    // Undone, the last visibility change is told with the flag set.
    Lines().clear();
    ASSERT_TRUE(Doc()->Undo());
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().front().rfind("Attribute undo=1 [", 0), 0u) << Lines().front();
}

TEST_F(DocumentEventWatcherTest, OpenSaveNewAndCloseEvents) {
    // Read before opening, since afterwards Doc() no longer stands for the document whose close
    // event is expected.
    const std::string oldDoc = D();
    // Fills the document while it is being opened, so the two additions reach the watcher before
    // the end of the read.
    CRhinoDoc* opened = zh::App::OpenDocument(u"/tmp/part.3dm", [](CRhinoDoc& doc) {
        doc.AddPointObject(ON_3dPoint(1, 2, 3));
        doc.AddPointObject(ON_3dPoint(4, 5, 6));
    });
    ASSERT_NE(opened, nullptr);
    const std::string newDoc = std::to_string(opened->RuntimeSerialNumber());
    // The objects read outside any record are told by the end-open event.
    EXPECT_EQ(Lines(), (Strs{"HevKrCloseDocumentEvent doc=" + oldDoc + " path=", "HevKrNewDocumentEvent doc=" + newDoc + " path=",
                              "HevKrEndOpenDocumentEvent doc=" + newDoc + " path=/tmp/part.3dm"}));
    Lines().clear();
    // An idle run would publish changes collected outside a record. Nothing comes, so the end of
    // the read has dropped them.
    zh::App::RunIdle();
    EXPECT_TRUE(Lines().empty()) << "the objects read stay untold";
    ASSERT_TRUE(zh::App::SaveDocument(u"/tmp/other.3dm"));
    EXPECT_EQ(Lines(), (Strs{"HevKrBeginSaveDocumentEvent doc=" + newDoc + " path=", "HevKrEndSaveDocumentEvent doc=" + newDoc + " path="}));
}

// Saving in the middle of a record tells its two events at once but does not cut the change list:
// the additions before and after the save arrive together when the record ends.
TEST_F(DocumentEventWatcherTest, SaveKeepsTheOpenChangeList) {
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1, 0, 0);
    ASSERT_TRUE(zh::App::SaveDocument(u"/tmp/saved.3dm"));
    CRhinoObject* b = AddPoint(2, 0, 0);
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(Lines(), (Strs{"HevKrBeginSaveDocumentEvent doc=" + D() + " path=", "HevKrEndSaveDocumentEvent doc=" + D() + " path=",
                              "EndTransaction", "Change rec=" + S(record) + " type=2 undo=0 own=0 [1:->" + S(a) + " 1:->" + S(b) + "]"}));
}

TEST_F(DocumentEventWatcherTest, EndOpenKeepsTheListOfAnOpenRecord) {
    HevKrDocumentEventWatcherImpl* host = Watcher().GetImpl();
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Import");
    CRhinoObject* a = AddPoint(1, 0, 0);
    // Called directly while a record is open, as for a file merged into the document. Outside a
    // record this would drop the collected changes; here they have to stay, because the list
    // belongs to the record.
    host->OnEndOpenDocument(*Doc(), u"/tmp/merged.3dm");
    CRhinoObject* b = AddPoint(2, 0, 0);
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(Lines(), (Strs{"HevKrEndOpenDocumentEvent doc=" + D() + " path=/tmp/merged.3dm", "EndTransaction",
                             "Change rec=" + S(record) + " type=2 undo=0 own=0 [1:->" + S(a) + " 1:->" + S(b) + "]"}));
}

// The watcher keeps the storage of a list it has told for the next one: each
// list, after lists of every size (told, or dropped by the end of a file
// read), holds its own changes and nothing of the earlier lists.
TEST_F(DocumentEventWatcherTest, EachListHoldsOnlyItsOwnChangesAfterListsOfAnySize) {
    HevKrDocumentEventWatcherImpl* host = Watcher().GetImpl();
    struct Case {
        int before;     // changes of the earlier list
        bool dropped;   // that list ends unpublished with the end of a read
        int after;      // changes of the list looked at
    };
    // The sizes alternate between large and small, so that leftovers of a long list would show in
    // a short one after it. In {2500, true, 3}, for instance, 2500 additions are dropped and the
    // next list must hold exactly 3. The last case has no earlier list of its own and follows the
    // one with 3000.
    const Case cases[] = {{1, false, 1}, {40, false, 2}, {3000, false, 1}, {2500, true, 3}, {1, false, 3000}, {0, false, 5}};
    double x = 0.0;
    for (const Case& c : cases) {
        Lines().clear();
        // These additions are made outside any record. Only such a list is dropped by the end of a
        // read.
        if (c.dropped) {
            for (int i = 0; i < c.before; ++i) {
                AddPoint(x += 1.0, 0, 0);
            }
            host->OnEndOpenDocument(*Doc(), u"/tmp/read.3dm");
            ASSERT_EQ(Watcher().GetOpenChangeList(), nullptr);
        } else if (c.before > 0) {
            const unsigned int earlier = Doc()->BeginUndoRecordEx(u"Earlier");
            for (int i = 0; i < c.before; ++i) {
                AddPoint(x += 1.0, 0, 0);
            }
            Doc()->EndUndoRecord(earlier);
        }
        Lines().clear();
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Looked at");
        std::string expected = "[";
        for (int i = 0; i < c.after; ++i) {
            CRhinoObject* made = AddPoint(x += 1.0, 0, 0);
            expected += (i ? " 1:->" : "1:->") + S(made);
        }
        ASSERT_NE(Watcher().GetOpenChangeList(), nullptr);
        // Looks at the list before it is published. Additions of different objects do not cancel
        // each other, so its size is the number of points added.
        EXPECT_EQ(Watcher().GetOpenChangeList()->GetObjects().size(), static_cast<std::size_t>(c.after))
            << c.before << " changes before";
        Doc()->EndUndoRecord(record);
        // The end of the record and one change list. The test stops on any other count, as the
        // next statement reads the second line.
        ASSERT_EQ(Lines().size(), 2u) << c.before << " changes before";
        EXPECT_EQ(Lines()[1], "Change rec=" + S(record) + " type=2 undo=0 own=0 " + expected + "]")
            << c.before << " changes before";
    }
}

// Closing the document while a record is open publishes what was collected so far, ahead of the
// close event, so that subscribers see the changes while the document is still there. No end of
// the record is told for it.
TEST_F(DocumentEventWatcherTest, CloseTellsTheOpenChangeListFirst) {
    const std::string oldDoc = D();
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1, 0, 0);
    // The text is made now, because the object goes with its document when the new one is created.
    const std::string added = S(a);
    CRhinoDoc* created = zh::App::NewDocument();
    EXPECT_EQ(Lines(), (Strs{"Change rec=" + S(record) + " type=2 undo=0 own=0 [1:->" + added + "]",
                              "HevKrCloseDocumentEvent doc=" + oldDoc + " path=",
                              "HevKrNewDocumentEvent doc=" + std::to_string(created->RuntimeSerialNumber()) + " path="}));
    // Nothing of the closed document is left over for the new one.
    EXPECT_EQ(Watcher().GetOpenChangeList(), nullptr);
}

TEST_F(DocumentEventWatcherTest, ChangesOutsideARecordAreToldAtTheNextBoundary) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* b = Replace(a, 3);
    EXPECT_TRUE(Lines().empty());
    zh::App::RunIdle();
    // The serial number is 0, as there was no record. An addition followed by a replacement stays
    // two records and is not merged into an addition of the new object.
    EXPECT_EQ(Lines(), (Strs{"Change rec=0 type=2 undo=0 own=0 [1:->" + S(a) + " 3:" + S(a) + ">" + S(b) + "]"}));

    // The beginning of a command is a boundary too; the command's own record
    // is told before the command ends.
    Lines().clear();
    // Made outside a record and left waiting, to be told when the command begins.
    Doc()->DeleteObject(CRhinoObjRef(b));
    CRhinoObject* c = nullptr;
    CRhinoCommand command(u"Add", ON_nil_uuid);
    zh::App::RunCommand(command, [&](const CRhinoCommandContext& context) {
        CRhinoDoc* doc = context.Document();
        const unsigned int record = doc->BeginUndoRecordEx(u"Add");
        c = doc->AddPointObject(ON_3dPoint(7, 0, 0));
        doc->EndUndoRecord(record);
        return CRhinoCommand::success;
    });
    // In order: the waiting deletion, the event before the command's work, the end of its record,
    // its change list, and the event after it.
    ASSERT_EQ(Lines().size(), 5u);
    EXPECT_EQ(Lines()[0], "Change rec=0 type=2 undo=0 own=0 [2:" + S(b) + ">-]");
    EXPECT_EQ(Lines()[1], "Command 11 doc=" + D());
    EXPECT_EQ(Lines()[2], "EndTransaction");
    // The record's serial number is known only inside the lambda, so the comparison starts at the
    // bracket.
    EXPECT_EQ(Lines()[3].substr(Lines()[3].find('[')), "[1:->" + S(c) + "]");
    EXPECT_EQ(Lines()[4], "Command 12 doc=" + D());
}

// When the system tells its own save, that change goes out at once with own=1, and its records are
// taken out of the list being collected. What the user changed before it and what came after it
// stay and are published at the end of the record.
TEST_F(DocumentEventWatcherTest, OwnPublicationKeepsTheRecordsOtherChanges) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    CRhinoObject* x = AddPoint(2, 0, 0);
    // Gets the two additions out of the way, so that the record holds only what is done inside it.
    zh::App::RunIdle();
    Lines().clear();
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Edit");
    Doc()->DeleteObject(CRhinoObjRef(x));  // the user's change
    CRhinoObject* b = Replace(a, 9);        // the system's save ...
    HevKrModificationList own;
    own.emplace_back(3, HevKrFeatureInfo::FromObject(a), HevKrFeatureInfo::FromObject(b));
    Watcher().PublishChangeObjects(own, 1);  // ... told by the system itself
    CRhinoObject* y = AddPoint(3, 0, 0);       // a later change in the same record
    Doc()->EndUndoRecord(record);
    // The own list has rec=0 although a record is open, and its type is the number given to
    // PublishChangeObjects. The second list lacks the replacement along with its deletion and
    // addition callbacks.
    EXPECT_EQ(Lines(), (Strs{"Change rec=0 type=1 undo=0 own=1 [3:" + S(a) + ">" + S(b) + "]", "EndTransaction",
                              "Change rec=" + S(record) + " type=2 undo=0 own=0 [2:" + S(x) + ">- 1:->" + S(y) + "]"}));
}

// The own list covers everything the record contains. Nothing remains to be published, so the end
// of the record comes without a change list.
TEST_F(DocumentEventWatcherTest, OwnPublicationAloneLeavesOnlyTheEndOfTheRecord) {
    CRhinoObject* a = AddPoint(1, 0, 0);
    zh::App::RunIdle();
    Lines().clear();
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Save");
    CRhinoObject* b = Replace(a, 2);
    CRhinoObject* c = AddPoint(5, 0, 0);
    HevKrModificationList own;
    own.emplace_back(3, HevKrFeatureInfo::FromObject(a), HevKrFeatureInfo::FromObject(b));
    own.emplace_back(1, HevKrRefPtr<HevKrFeatureInfo>(), HevKrFeatureInfo::FromObject(c));
    Watcher().PublishChangeObjects(own, 2);
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(Lines(), (Strs{"Change rec=0 type=2 undo=0 own=1 [3:" + S(a) + ">" + S(b) + " 1:->" + S(c) + "]", "EndTransaction"}));
}

// The publication happens while the end of the record is being told, before the record's own list
// has gone out. That list must survive the nested publication unchanged.
TEST_F(DocumentEventWatcherTest, OwnPublicationFromTheEndOfRecordHandlerKeepsTheRecordsList) {
    OwnPublisher publisher;
    publisher.Subscribe(&Watcher(), HevKrEndTransactionEvent(), &OwnPublisher::OnTransaction, 0);
    CRhinoObject* r = AddPoint(9, 0, 0);
    zh::App::RunIdle();
    Lines().clear();
    // This deletion never took place in the host, so it matches nothing in the record's list and
    // cannot take anything out of it.
    publisher.list.emplace_back(2, HevKrFeatureInfo::FromObject(r), HevKrRefPtr<HevKrFeatureInfo>());
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    CRhinoObject* a = AddPoint(1, 0, 0);
    Doc()->EndUndoRecord(record);
    // The publisher subscribed last, so it is called first: its own list
    // reaches the recorder before the end of the record does.
    EXPECT_EQ(Lines(), (Strs{"Change rec=0 type=1 undo=0 own=1 [2:" + S(r) + ">-]", "EndTransaction",
                             "Change rec=" + S(record) + " type=2 undo=0 own=0 [1:->" + S(a) + "]"}));
    // The publisher is a local object and has to be off the watcher's list before it goes out of
    // scope.
    publisher.UnsubscribeAll();
}

// Idle events are sent only after EnableIdle and until DisableIdle. Of the two idle runs after
// enabling, the first calls the handler, which switches the events off, and the second finds them
// off. Enabling again works as before.
TEST_F(DocumentEventWatcherTest, IdleOnDemand) {
    IdleOnce once;
    once.Subscribe(&Watcher(), HevKrIdleEvent(), &IdleOnce::OnIdle, 0);
    zh::App::RunIdle();
    EXPECT_EQ(once.calls, 0) << "no idle events until asked for";
    Watcher().EnableIdle();
    zh::App::RunIdle();
    zh::App::RunIdle();
    EXPECT_EQ(once.calls, 1) << "the subscriber switched them off in its handler";
    EXPECT_FALSE(Watcher().IsIdleEnabled());
    Watcher().EnableIdle();
    zh::App::RunIdle();
    EXPECT_EQ(once.calls, 2);
    once.UnsubscribeAll();
}

// Calls the host half directly, with sequences a well-behaved host would not produce. The watcher
// has to keep one open record at a time, lose no change and publish nothing twice.
TEST_F(DocumentEventWatcherTest, CallbacksInAnUnexpectedOrder) {
    HevKrDocumentEventWatcherImpl* host = Watcher().GetImpl();
    ASSERT_NE(host, nullptr);
    CRhinoObject* a = AddPoint(1, 0, 0);
    zh::App::RunIdle();
    Lines().clear();
    // An end without a beginning; a beginning told twice; a delete before
    // the add it belongs to; an end naming another record.
    host->UndoEvent(CRhinoEventWatcher::end_recording, 77);
    // Record 78 begins twice but counts once. The single end below closes it even though it names
    // 79, and the list goes out under 78.
    host->UndoEvent(CRhinoEventWatcher::begin_recording, 78);
    host->OnDeleteObject(*Doc(), *a);
    host->UndoEvent(CRhinoEventWatcher::begin_recording, 78);
    host->OnAddObject(*Doc(), *a);
    host->UndoEvent(CRhinoEventWatcher::end_recording, 79);
    // A different record beginning while one is open is taken as inside it.
    host->UndoEvent(CRhinoEventWatcher::begin_recording, 80);
    host->OnDeleteObject(*Doc(), *a);
    // Here the serial number differs from the open one, so 81 counts as nested: its end is told
    // alone, and the list waits for the end of 80.
    host->UndoEvent(CRhinoEventWatcher::begin_recording, 81);
    host->UndoEvent(CRhinoEventWatcher::end_recording, 81);
    host->UndoEvent(CRhinoEventWatcher::end_recording, 80);
    host->UndoEvent(42, 80);  // an undo event type the host does not have
    // The end of 77 gives the first line, the end of 79 the next two, the end of 81 the fourth and
    // the end of 80 the last two. The deletion and the addition of the same object stay in the
    // order in which they were reported.
    EXPECT_EQ(Lines(), (Strs{"EndTransaction", "EndTransaction", "Change rec=78 type=2 undo=0 own=0 [2:" + S(a) + ">- 1:->" + S(a) + "]",
                              "EndTransaction", "EndTransaction", "Change rec=80 type=2 undo=0 own=0 [2:" + S(a) + ">-]"}));
}

// The host reports each replacement as three callbacks (the replacement,
// the deletion of the old object, the addition of the new one), and the
// system tells its own saves besides. Over random sequences of callbacks in
// any order, with own changes told before or after the host's callbacks for
// them, the list published at the end of each record is the one a plain
// model gives: every reported record kept in order, each own change taking
// out the latest same record (or, when none came yet, the next one to
// come), then compacted.
TEST_F(DocumentEventWatcherTest, PublishedListIsThePlainCompactionOfTheReportedCallbacks) {
    HevKrDocumentEventWatcherImpl* host = Watcher().GetImpl();
    ASSERT_NE(host, nullptr);
    std::vector<CRhinoObject*> pool;
    for (int i = 0; i < 10; ++i) {
        // These points are never really replaced or deleted in this test. They only serve as
        // arguments for the callbacks, so all ten remain usable throughout.
        pool.push_back(AddPoint(i, 0, 0));
    }
    zh::App::RunIdle();
    using Ref = HevKrRefPtr<HevKrFeatureInfo>;
    // Two records are the same when the kind and both references agree.
    auto same = [](const HevKrModificationInfo& a, const HevKrModificationInfo& b) {
        return a.GetKind() == b.GetKind() && HevKrModificationInfo::SameReference(a.GetOld(), b.GetOld()) &&
               HevKrModificationInfo::SameReference(a.GetNew(), b.GetNew());
    };
    // Searches from the end, so that of several equal records the latest goes. The index is
    // lowered after the test and before its use, which lets the loop reach 0 without the unsigned
    // value wrapping.
    auto removeLatest = [&](HevKrModificationList& list, const HevKrModificationInfo& record) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (same(list[i], record)) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    };
    // Made-up record numbers. Each round takes the next one, so the prefix used below fits only
    // the list of that round.
    unsigned int serial = 500;
    // Adds up how many records fewer the watcher held than the model. Without it the test would
    // also pass if nothing had been folded before the end of the record.
    int absorbedSeen = 0;
    for (unsigned int seed = 1; seed <= 5; ++seed) {
        // The standard fixes the number sequence of mt19937 for a given seed, and taking
        // remainders adds nothing that depends on the library. A failure can therefore be repeated
        // from the seed and round in its message.
        std::mt19937 random(seed);
        auto pick = [&]() { return pool[random() % pool.size()]; };
        for (int round = 0; round < 40; ++round) {
            HevKrModificationList list;
            // The model's two lists: what has been reported, and own changes still waiting for
            // their callback. Both start empty in each round, so an own change whose callback
            // never came must not swallow one of the next record.
            HevKrModificationList own;
            // One host callback. The model is updated first: if an own change is waiting for this
            // very record, both disappear, otherwise the record is added. Then the matching
            // callback is called on the host half.
            auto reported = [&](int kind, CRhinoObject* oldObject, CRhinoObject* newObject) {
                const HevKrModificationInfo record(kind, oldObject ? HevKrFeatureInfo::FromObject(oldObject) : Ref(),
                                                   newObject ? HevKrFeatureInfo::FromObject(newObject) : Ref());
                if (!removeLatest(own, record)) {
                    list.push_back(record);
                }
                if (kind == HevKrModReplaced) {
                    host->OnReplaceObject(*Doc(), *oldObject, *newObject);
                } else if (kind == HevKrModDeleted) {
                    host->OnDeleteObject(*Doc(), *oldObject);
                } else {
                    host->OnAddObject(*Doc(), *newObject);
                }
            };
            // One change told by the system. It takes out what the host has already reported for
            // it, and whatever has not come yet is left waiting in the model's own list.
            auto told = [&](int kind, CRhinoObject* oldObject, CRhinoObject* newObject) {
                HevKrModificationList mine;
                mine.emplace_back(kind, oldObject ? HevKrFeatureInfo::FromObject(oldObject) : Ref(),
                                  newObject ? HevKrFeatureInfo::FromObject(newObject) : Ref());
                HevKrModificationList forms = mine;
                // A replacement reaches the watcher as three callbacks, so telling it has to
                // cancel the deletion and the addition as well. A told deletion or addition has
                // only its one form.
                if (kind == HevKrModReplaced) {
                    forms.emplace_back(HevKrModDeleted, mine[0].GetOld(), Ref());
                    forms.emplace_back(HevKrModAdded, Ref(), mine[0].GetNew());
                }
                for (const HevKrModificationInfo& form : forms) {
                    if (!removeLatest(list, form)) {
                        own.push_back(form);
                    }
                }
                // Only the change itself is passed on; the watcher has to work out the other two
                // forms without help.
                Watcher().PublishChangeObjects(mine, 1);
            };
            ++serial;
            Lines().clear();
            host->UndoEvent(CRhinoEventWatcher::begin_recording, serial);
            const int steps = 1 + static_cast<int>(random() % 14);
            for (int step = 0; step < steps; ++step) {
                CRhinoObject* a = pick();
                CRhinoObject* b = pick();
                // A replacement needs two different objects. If both picks are the same, the next
                // one in the pool is taken, and after index 9 the remainder leads back to index 0.
                if (a == b) {
                    b = pool[(std::find(pool.begin(), pool.end(), a) - pool.begin() + 1) % pool.size()];
                }
                // Eight equally likely values, with 0 and 1 sharing the usual order of a
                // replacement and the default standing for 7 alone.
                switch (random() % 8) {
                    case 0:
                    case 1:  // a replacement as the host reports it
                        reported(HevKrModReplaced, a, b);
                        reported(HevKrModDeleted, a, nullptr);
                        reported(HevKrModAdded, nullptr, b);
                        break;
                    case 2:  // the same in another order
                        reported(HevKrModReplaced, a, b);
                        reported(HevKrModAdded, nullptr, b);
                        reported(HevKrModDeleted, a, nullptr);
                        break;
                    case 3:  // a deletion or an addition of its own
                        if (random() % 2) {
                            reported(HevKrModDeleted, a, nullptr);
                        } else {
                            reported(HevKrModAdded, nullptr, b);
                        }
                        break;
                    case 4:  // a replacement reported in part
                        reported(HevKrModReplaced, a, b);
                        if (random() % 2) {
                            reported(HevKrModDeleted, a, nullptr);
                        }
                        break;
                    case 5:  // the system tells a replacement it saved, before or after the host
                        if (random() % 2) {
                            told(HevKrModReplaced, a, b);
                            reported(HevKrModReplaced, a, b);
                            reported(HevKrModDeleted, a, nullptr);
                            reported(HevKrModAdded, nullptr, b);
                        } else {
                            reported(HevKrModReplaced, a, b);
                            reported(HevKrModDeleted, a, nullptr);
                            reported(HevKrModAdded, nullptr, b);
                            told(HevKrModReplaced, a, b);
                        }
                        break;
                    case 6:  // the system tells a replacement the host reported earlier, or never
                        // If the host has not reported this replacement, its three forms stay in
                        // waiting and can cancel callbacks of later steps in the same record.
                        told(HevKrModReplaced, a, b);
                        break;
                    default:  // the system tells a deletion or an addition
                        if (random() % 2) {
                            told(HevKrModDeleted, a, nullptr);
                        } else {
                            told(HevKrModAdded, nullptr, b);
                        }
                        break;
                }
            }
            // This has to be read before the record ends, since publishing takes the open list
            // away. There may be none, for example when the steps so far left nothing to collect.
            if (Watcher().GetOpenChangeList() != nullptr) {
                absorbedSeen += static_cast<int>(list.size() - Watcher().GetOpenChangeList()->GetObjects().size());
            }
            host->UndoEvent(CRhinoEventWatcher::end_recording, serial);
            // The copy is needed because the compaction changes the list it is given.
            HevKrModificationList expected = list;
            // The answer tells whether any record is left. If not, the watcher must not publish a
            // list at all.
            const bool left = HevKrCompactModifications(expected);
            // Picks the record's own list out of the lines. The own publications have own=1 and
            // the ends of records have other text, so neither fits.
            const std::string prefix = "Change rec=" + S(serial) + " type=2 undo=0 own=0 ";
            std::vector<std::string> published;
            for (const std::string& line : Lines()) {
                if (line.rfind(prefix, 0) == 0) {
                    published.push_back(line.substr(prefix.size()));
                }
            }
            if (left) {
                // Comparing with a list of one text also fails if the record was published twice.
                EXPECT_EQ(published, (Strs{Records(expected)})) << "seed " << seed << " round " << round;
            } else {
                EXPECT_TRUE(published.empty()) << "seed " << seed << " round " << round;
            }
        }
    }
    // The callbacks of replacements were taken into them as they came.
    EXPECT_GT(absorbedSeen, 0);
}

// Every object change the host half reports, as the watcher receives it.
class RawChanges : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(RawChanges, HevKrEventSubscriber)
    void OnEvent(HevKrDocumentEventImpl& event, HevKrEventSender&, int) {
        // The host half sends other kinds of happenings through the same event type; only changes
        // of objects belong in the comparison.
        if (event.GetKind() != HevKrHostObjectChange) {
            return;
        }
        for (const HevKrHostModificationInfo& record : event.GetRecords()) {
            // Turns the host's form of the record into the one the watcher publishes, so that both
            // can be compacted and written in the same way.
            records.emplace_back(record);
        }
    }
    // Collects until the test clears it, which happens after each step.
    HevKrModificationList records;
};

// Records of real edits (additions, replacements, chains of replacements,
// deletions), and their undo and redo: each published list is the
// compaction of what the host reported in that step.
TEST_F(DocumentEventWatcherTest, UndoAndRedoOfReplacementsPublishThePlainCompactionOfTheReportedCallbacks) {
    HevKrDocumentEventWatcherImpl* host = Watcher().GetImpl();
    ASSERT_NE(host, nullptr);
    RawChanges raw;
    // Subscribes to the host half and not to the watcher, so the changes arrive as reported,
    // before anything is merged.
    raw.Subscribe(host, HevKrDocumentEventImpl(), &RawChanges::OnEvent, 0);
    std::vector<CRhinoObject*> live;
    for (int i = 0; i < 6; ++i) {
        live.push_back(AddPoint(i, 0, 0));
    }
    zh::App::RunIdle();
    std::mt19937 random(11);
    // The published list of the step just ended against the compaction of
    // the callbacks reported in it.
    auto check = [&](const char* step, int round) {
        HevKrModificationList expected = raw.records;
        // Compacts the copy in place; false means that the step should have published nothing.
        const bool left = HevKrCompactModifications(expected);
        std::vector<std::string> published;
        for (const std::string& line : Lines()) {
            // The searched text is seven characters long, so adding 7 leads to the opening
            // bracket. The record number and the undo flag in front are skipped, which lets the
            // same check serve edit, undo and redo.
            const std::size_t at = line.find(" own=0 ");
            if (line.rfind("Change rec=", 0) == 0 && at != std::string::npos) {
                published.push_back(line.substr(at + 7));
            }
        }
        if (left) {
            EXPECT_EQ(published, (Strs{Records(expected)})) << step << " of round " << round;
        } else {
            EXPECT_TRUE(published.empty()) << step << " of round " << round;
        }
        // Makes the next step start with nothing collected on either side.
        raw.records.clear();
        Lines().clear();
    };
    double x = 10.0;
    for (int round = 0; round < 30; ++round) {
        raw.records.clear();
        Lines().clear();
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Edit");
        const int steps = 1 + static_cast<int>(random() % 8);
        for (int step = 0; step < steps; ++step) {
            const std::size_t which = random() % live.size();
            // An addition or a deletion in one of four cases each, a replacement in two.
            switch (random() % 4) {
                case 0:
                    live.push_back(AddPoint(x += 1.0, 0, 0));
                    break;
                case 1:
                case 2: {
                    CRhinoObject* replaced = Replace(live[which], x += 1.0);
                    ASSERT_NE(replaced, nullptr);
                    // The new object takes the old one's place, so a later step of the same record
                    // can replace it again. That gives the chains of replacements.
                    live[which] = replaced;
                    break;
                }
                default:
                    // At least two objects are kept, so the remainder by the number of live
                    // objects never divides by zero.
                    if (live.size() > 2) {
                        ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(live[which])));
                        live.erase(live.begin() + static_cast<std::ptrdiff_t>(which));
                    }
                    break;
            }
        }
        Doc()->EndUndoRecord(record);
        check("edit", round);
        // Rounds 0, 3, 6 and so on keep their edit without undo, so records follow each other
        // directly as well as after a redo.
        if (round % 3 == 0) {
            continue;
        }
        // Undone and redone: the objects stay as the redo leaves them.
        ASSERT_TRUE(Doc()->Undo());
        check("undo", round);
        // Redo also restores the state the vector of live objects describes, which the following
        // rounds build on.
        ASSERT_TRUE(Doc()->Redo());
        check("redo", round);
    }
    // The subscriber is local, so it has to be detached before the test returns.
    raw.UnsubscribeAll();
}

TEST_F(DocumentEventWatcherTest, HappeningsThatReachNoSubscriber) {
    HevKrDocumentEventWatcherImpl* host = Watcher().GetImpl();
    ASSERT_NE(host, nullptr);
    CRhinoObject* a = AddPoint(1, 0, 0);
    zh::App::RunIdle();
    Lines().clear();
    // All of this happens inside a record, so a change wrongly collected would appear in a list at
    // its end, even if nothing was told at once.
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Select");
    a->Select(true);                       // selection
    host->OnSelectObject(*Doc(), *a);      // told once more, directly
    host->MaterialTableEvent(0);           // material table events
    host->MaterialTableEvent(9);
    host->LayerTableEvent(6, Doc()->LayerTable(), 0, nullptr);  // no such layer event
    host->LayerTableEvent(-1, Doc()->LayerTable(), 0, nullptr);
    host->UndoEvent(CRhinoEventWatcher::end_undo, record);
    host->UndoEvent(CRhinoEventWatcher::end_redo, record);
    host->GetEventWatcher()->OnPurgeObject(*Doc(), *a);
    // Checked before the record ends, because from then on its end is among the lines.
    EXPECT_TRUE(Lines().empty());
    Doc()->EndUndoRecord(record);
    EXPECT_EQ(Lines(), (Strs{"EndTransaction"}));
    // End of undo and redo leave the flag alone: only the end of a record
    // clears it.
    EXPECT_FALSE(host->IsUndoOrRedo());
    // The flag has to outlast end_undo, since the change list that carries it is published only
    // when the record ends.
    host->UndoEvent(CRhinoEventWatcher::begin_undo, 5);
    host->UndoEvent(CRhinoEventWatcher::end_undo, 5);
    EXPECT_TRUE(host->IsUndoOrRedo());
    host->UndoEvent(CRhinoEventWatcher::end_recording, 5);
    EXPECT_FALSE(host->IsUndoOrRedo());
}

// Hides a layer through the table and expects the event to report both the new visibility and the
// fact that it changed.
TEST_F(DocumentEventWatcherTest, LayerEvents) {
    ON_Layer layer;
    layer.SetName(u"Hidden later");
    const int index = Doc()->LayerTable().AddLayer(layer);
    ASSERT_GE(index, 0);
    Lines().clear();
    // A copy is changed and given back to the table, as ModifyLayer can only see a difference if
    // the stored layer still has the old state.
    ON_Layer changed = Doc()->LayerTable()[index];
    changed.SetVisible(false);
    ASSERT_TRUE(Doc()->LayerTable().ModifyLayer(changed, index));
    ASSERT_FALSE(Lines().empty());
    // Only the last line is compared, so other events before it would not fail the test.
    EXPECT_EQ(Lines().back(), "Layer kind=4 index=" + std::to_string(index) + " visible=0 changed=1");
}

// Stopping removes the subscriptions on both sides and tells the subscribers once. Afterwards
// neither changes in the document nor idle runs lead to an event, and EnableIdle has no effect.
TEST_F(DocumentEventWatcherTest, StopDetachesAndSilences) {
    Watcher().Stop();
    EXPECT_FALSE(Watcher().IsStarted());
    EXPECT_TRUE(m_recorder.GetSubscriptionEntries().empty());
    EXPECT_EQ(Lines(), (Strs{"other HevKrInvalidateEvent"})) << "subscribers are told they were detached";
    Lines().clear();
    // Subscribes again, because otherwise the silence below would only show that nobody was
    // listening.
    m_recorder.Subscribe(&Watcher(), HevKrEvent(), &Recorder::OnAny, 0);
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Add");
    AddPoint(1, 0, 0);
    Doc()->EndUndoRecord(record);
    Watcher().EnableIdle();
    zh::App::RunIdle();
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(Watcher().IsIdleEnabled());
    Watcher().Stop();  // twice, harmless
}

// A display-mode watcher double: records what the watcher does with it.
struct DisplayModeLog {
    std::vector<std::string> calls;
    HevKrDocumentEventWatcherImpl* bound = nullptr;
};
// Global, because the double is made and destroyed by the watcher and its last entry is written
// from the destructor, when no object is left to ask.
DisplayModeLog g_displayModeLog;

class RecordingDisplayModeWatcher : public HevKrDisplayModeWatcher {
public:
    // Records the end of the double's life, so that the test can tell whether it was unbound
    // first.
    ~RecordingDisplayModeWatcher() override { g_displayModeLog.calls.push_back("destroyed"); }
    void SetEventWatcher(HevKrDocumentEventWatcherImpl* watcher) override {
        g_displayModeLog.bound = watcher;
        // A null watcher means that the binding is taken back.
        g_displayModeLog.calls.push_back(watcher ? "bind" : "unbind");
    }
    void Register() override { g_displayModeLog.calls.push_back("register"); }
    void UnRegister() override { g_displayModeLog.calls.push_back("unregister"); }
    void Enable(bool enable) override { g_displayModeLog.calls.push_back(enable ? "enable" : "disable"); }
};

TEST_F(DocumentEventWatcherTest, DisplayModeWatcherIsMadeBoundAndStopped) {
    // The fixture has already started the watcher without a factory. It has to be stopped first,
    // as the display-mode watcher is made during Start.
    Watcher().Stop();
    Lines().clear();
    // Drops entries and the bound pointer of an earlier run.
    g_displayModeLog = DisplayModeLog();
    HevKrSetDisplayModeWatcherFactory(
        [](const ON_UUID&) -> std::unique_ptr<HevKrDisplayModeWatcher> { return std::make_unique<RecordingDisplayModeWatcher>(); });
    Watcher().Start();
    m_recorder.Subscribe(&Watcher(), HevKrEvent(), &Recorder::OnAny, 0);
    // The binding comes before the registration, so a notification from the host already finds the
    // event watcher it has to be passed to.
    EXPECT_EQ(g_displayModeLog.calls, (std::vector<std::string>{"bind", "register", "enable", "enable"}));
    ASSERT_EQ(g_displayModeLog.bound, Watcher().GetImpl());
    // What the analysis display's watcher does on a host notification.
    g_displayModeLog.bound->OnDisplayModeChanged("8f3e8c2a-6b1d-4c7e-9a0f-2d5b7e1c3a49");
    EXPECT_EQ(Lines(), (Strs{"View active=0 mode=1 id=8f3e8c2a-6b1d-4c7e-9a0f-2d5b7e1c3a49"}));
    g_displayModeLog.calls.clear();
    Watcher().Stop();
    // The factory is kept outside the fixture, so it is taken back here; later tests would
    // otherwise get the recording double too.
    HevKrSetDisplayModeWatcherFactory(nullptr);
    // The reverse of the start: no more notifications, then the binding removed, and the object
    // destroyed last.
    EXPECT_EQ(g_displayModeLog.calls, (std::vector<std::string>{"unregister", "disable", "unbind", "destroyed"}));
}

TEST_F(DocumentEventWatcherTest, ActiveViewChange) {
    ON_SimpleArray<CRhinoView*> views;
    // Switching needs a second view to switch to.
    ASSERT_GE(Doc()->GetViewList(views), 2);
    Lines().clear();
    ASSERT_TRUE(Doc()->SetActiveView(views[1]));
    // A UUID as text takes 36 characters and the closing zero, so 64 are enough.
    char id[64] = {};
    ON_UuidToString(views[1]->ActiveViewport().DisplayModeId(), id);
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(), std::string("View active=1 mode=0 id=") + id);
    Lines().clear();
    // Without an active view there is no display mode to report, and no event is sent.
    Watcher().GetImpl()->OnSetActiveView(nullptr);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
