// Saving results through the part document: undo records by save type,
// change events, names, deletion, disassembly and the freeform series, all
// checked on the stand-in host document.
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Info = HevKrRefPtr<HevKrFeatureInfo>;
using Body = HevKrRefPtr<HevKrTopBody>;

// Records the change events the system published about its own saves.
class PartDocumentSaveOwnChanges : public HevKrEventSubscriber {
public:
    // One entry per published event. kinds repeats the GetKind() of each record in list order, so
    // a test can compare a whole event with one vector, such as {HevKrModReplaced,
    // HevKrModReplaced} for two replacements.
    struct Seen {
        int saveType = 0;
        std::vector<int> kinds;
        HevKrModificationList records;
    };

    // The watcher is a singleton that outlives the fixture, so the destructor has to take the
    // subscriber off again. Otherwise a later test's event would be sent to a destroyed object.
    PartDocumentSaveOwnChanges() { HevKrDocumentEventWatcher::Instance().AddListenerEvent(this, HevKrChangeObjectsEvent()); }
    ~PartDocumentSaveOwnChanges() override { HevKrDocumentEventWatcher::Instance().RemoveListener(this); }

    // Events of another type, and changes not marked as the system's own, are dropped. The tests
    // can therefore read an empty list as "no save was published", whatever else happened in the
    // document.
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        auto* change = dynamic_cast<HevKrChangeObjectsEvent*>(&event);
        if (change == nullptr || !change->IsOwnChange()) {
            return;
        }
        Seen seen;
        seen.saveType = change->GetSaveType();
        seen.records = change->GetObjects();
        for (const HevKrModificationInfo& record : seen.records) {
            seen.kinds.push_back(record.GetKind());
        }
        events.push_back(seen);
    }

    std::vector<Seen> events;
};

Body PartDocumentSaveBoxBody() {
    // release() gives up the smart pointer's ownership before Owning() takes the pointer. With
    // get() instead, the B-rep would have two owners and be deleted twice.
    return MakeBodyFromBrep(
        GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release()));
}

// Three faces of the box, as one B-rep.
Body ThreeFaceBody() {
    const OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const int faces[3] = {0, 1, 2};
    // SubBrep makes a new B-rep from the listed faces, which Owning() takes over. The box itself
    // stays with its local and is freed on return.
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep->SubBrep(3, faces)));
}

// The line starts at the origin and runs along x, so its length can be read back as the x of its
// end point.
Body LineBody(double length) {
    return MakeBodyFromObject(
        GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(length, 0, 0))));
}

// Three unit segments through four corner points, each starting where the one before ended. The
// count matches the three faces of ThreeFaceBody(), so the disassembly test can run both bodies
// through the same checks.
Body PolyCurveBody() {
    auto* poly = new ON_PolyCurve(3);
    const ON_3dPoint p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        // Append takes ownership of the segment, so the segments are not deleted here. They go
        // with the polycurve.
        poly->Append(new ON_LineCurve(p[i], p[i + 1]));
    }
    return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(poly));
}

// Copies into a std::u16string so that names compare with u"" literals by content, not by pointer.
// The object must not be null.
std::u16string Name(const CRhinoObject* object) { return object->Attributes().Name().Str(); }

std::u16string Text(const HevKrWString& text) { return text.ToStdWString(); }

// Each test gets its own fixture, and with it a new document, handle and event recorder. The
// recorder is constructed before SetUp() runs, so it listens from before the document is made.
class PartDocumentSave : public ::testing::Test {
protected:
    void SetUp() override {
        doc = zh::App::NewDocument();
        ASSERT_NE(doc, nullptr);
        // Asked for only after NewDocument(), so that the handle belongs to the document doc
        // points to.
        part = HevKrPartDocument::GetCurrent();
        ASSERT_TRUE(part->GetImpl());
    }

    // An empty reference gives null. A reference whose object was deleted or replaced still gives
    // that old object, which several tests use to read IsDeleted() or the id afterwards. A
    // non-null result therefore does not mean that the object is still in the document.
    const CRhinoObject* Object(const Info& info) const { return info ? info->GetObject() : nullptr; }

    CRhinoDoc* doc = nullptr;
    HevKrRefPtr<HevKrPartDocument> part;
    PartDocumentSaveOwnChanges changes;
};

// A save of type 1 opens the series' record or joins the open one and leaves it open; type 2 joins
// it and closes it. The saves 1, 1, 2 therefore give one undo step.
TEST_F(PartDocumentSave, SeriesOneOneTwoIsOneRecordNamedAfterTheFirstSave) {
    const int before = doc->UndoRecordCount();
    Info first, second;
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), first, 1, HevKrWString(u"First")));
    EXPECT_TRUE(part->IsUndoGroupOpen());
    EXPECT_TRUE(doc->UndoRecordingIsActive());
    ASSERT_TRUE(part->SaveResult(LineBody(2).Get(), second, 1, HevKrWString(u"Second")));
    // The series' record is still open for the last save, which closes it.
    EXPECT_TRUE(doc->UndoRecordingIsActive());
    // The host counts a record only once it is closed, so two saves into the series have not
    // raised the count yet.
    EXPECT_EQ(doc->UndoRecordCount(), before);
    // Taken before the third save, which puts another object in the place of this one.
    const ON_UUID firstId = Object(first)->ModelObjectId();
    // Passes first again, so this save replaces the box instead of adding a third object. That is
    // why the last expected kind below is HevKrModReplaced.
    ASSERT_TRUE(part->SaveResult(ThreeFaceBody().Get(), first, 2, HevKrWString(u"Third")));
    EXPECT_FALSE(part->IsUndoGroupOpen());
    EXPECT_FALSE(doc->UndoRecordingIsActive());
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);

    ASSERT_EQ(doc->UndoRecordCount(), before + 1);
    // The name given when the record was opened holds; "Second" and "Third" do not rename it.
    EXPECT_EQ(doc->UndoRecordName().Str(), u"First");

    // Each save published its own event with its save type and kind.
    ASSERT_EQ(changes.events.size(), 3u);
    const int types[3] = {1, 1, 2};
    const int kinds[3] = {HevKrModAdded, HevKrModAdded, HevKrModReplaced};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(changes.events[i].saveType, types[i]);
        EXPECT_EQ(changes.events[i].kinds, std::vector<int>{kinds[i]});
    }
    // The replacement kept the object's identity in the host.
    EXPECT_EQ(Object(first)->ModelObjectId(), firstId);

    // One undo step takes all three back.
    // One undo step takes all three saves back.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), firstId), nullptr);
    // second still refers to its object after the undo, so its id can be read, while the lookup by
    // id shows that the document no longer has it.
    EXPECT_EQ(CRhinoObject::FromId(doc->RuntimeSerialNumber(), Object(second)->ModelObjectId()), nullptr);
}

// Runs the save types 0, 2, 3 and 4 without a record of the caller's, then 3 and 4 inside one.
// Types 0 and 2 open and close their own record; types 3 and 4 open none and leave an open one
// alone.
TEST_F(PartDocumentSave, SaveTypesOpenAndCloseRecordsAsTheyAsk) {
    struct Case {
        int saveType;
        bool callerOpens;
        int newRecords;      // host undo steps kept afterwards
        bool stillOpen;      // a record is open after the save
        const char16_t* lastName;
    };
    // For example, {3, true, 0, true, nullptr}: the caller's record is open, the save adds no step
    // and leaves it open, and the count rises by one only when the caller ends it. In {3, false,
    // ...} no record exists before or after, so the save cannot be undone as a step.
    const Case cases[] = {
        {0, false, 1, false, u"Save"}, {2, false, 1, false, u"Save"}, {3, false, 0, false, nullptr},
        {4, false, 0, false, nullptr}, {3, true, 0, true, nullptr},   {4, true, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveType);
        SCOPED_TRACE(c.callerOpens);
        // Read anew for each case, because the cases share one document and its undo steps add up.
        const int before = doc->UndoRecordCount();
        if (c.callerOpens) {
            part->BeginUndoRecord(HevKrWString(u"Caller"), false);
            ASSERT_TRUE(doc->UndoRecordingIsActive());
        }
        Info result;
        ASSERT_TRUE(part->SaveResult(LineBody(1).Get(), result, c.saveType, HevKrWString(u"Save")));
        EXPECT_EQ(doc->UndoRecordingIsActive(), c.stillOpen);
        EXPECT_EQ(doc->UndoRecordCount(), before + c.newRecords);
        // Without a new step the latest record name still comes from an earlier case, so there is
        // nothing to compare.
        if (c.lastName != nullptr) {
            EXPECT_EQ(doc->UndoRecordName().Str(), c.lastName);
        }
        if (c.callerOpens) {
            // The caller's record holds the save once the caller closes it.
            part->EndUndoRecord();
            EXPECT_FALSE(doc->UndoRecordingIsActive());
            EXPECT_EQ(doc->UndoRecordCount(), before + 1);
            EXPECT_EQ(doc->UndoRecordName().Str(), u"Caller");
        }
        // Events pile up over the cases as well, so only the last one belongs to this save. Types
        // 3 and 4 publish too, although they open no record.
        ASSERT_FALSE(changes.events.empty());
        EXPECT_EQ(changes.events.back().saveType, c.saveType);
    }
}

// One result reference goes through add, replace and delete in turn, and each step builds on the
// state the last one left. The list is passed on uncleared: every successful save appends one
// record, so the indexes 0 to 3 follow the order of the successful saves.
TEST_F(PartDocumentSave, RecordKindsForAddReplaceDeleteAndFailures) {
    HevKrModificationList list;
    Info result;
    // Added.
    ASSERT_TRUE(part->SaveResultNoTransaction(PartDocumentSaveBoxBody().Get(), result, list, 0));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].GetKind(), HevKrModAdded);
    EXPECT_FALSE(list[0].GetOld());
    ASSERT_TRUE(list[0].GetNew());
    EXPECT_EQ(list[0].GetNew()->GetObject(), Object(result));
    // The host keeps a replaced or deleted object and only marks it, so this raw pointer can still
    // be read after the next save.
    const CRhinoObject* added = Object(result);

    // Replaced: the old side denotes the replaced object, the new side its
    // successor with the same model id.
    ASSERT_TRUE(part->SaveResultNoTransaction(LineBody(3).Get(), result, list, 0));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].GetKind(), HevKrModReplaced);
    EXPECT_EQ(list[1].GetOld()->GetObject(), added);
    EXPECT_TRUE(added->IsDeleted());
    EXPECT_EQ(Object(result)->ModelObjectId(), added->ModelObjectId());
    // The object was a box and is now a curve: a replacement may change the kind of geometry and
    // still keep the model id.
    EXPECT_EQ(ON_Curve::Cast(Object(result)->Geometry()) != nullptr, true);
    const CRhinoObject* replaced = Object(result);

    // Deleted: a null body removes the object and empties the reference.
    ASSERT_TRUE(part->SaveResultNoTransaction(nullptr, result, list, 0));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].GetKind(), HevKrModDeleted);
    EXPECT_EQ(list[2].GetOld()->GetObject(), replaced);
    EXPECT_FALSE(list[2].GetNew());
    EXPECT_FALSE(result);
    EXPECT_TRUE(replaced->IsDeleted());

    // Nothing to delete: false, nothing recorded, the cell unchanged.
    EXPECT_FALSE(part->SaveResultNoTransaction(nullptr, result, list, 0));
    EXPECT_EQ(list.size(), 3u);
    // Unlike the emptied result above, this reference is not null but denotes an object that is
    // already deleted. Both count as nothing to delete.
    Info gone = HevKrFeatureInfo::FromObject(replaced);
    EXPECT_FALSE(part->SaveResultNoTransaction(nullptr, gone, list, 0));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(gone->GetObject(), replaced);

    // A body for a reference whose object no longer exists is added anew.
    ASSERT_TRUE(part->SaveResultNoTransaction(LineBody(1).Get(), gone, list, 0));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].GetKind(), HevKrModAdded);
    EXPECT_FALSE(list[3].GetOld());
    // With no living object to take the place of, the save gets a new id instead of taking over
    // the old one.
    EXPECT_NE(Object(gone)->ModelObjectId(), replaced->ModelObjectId());

    // No event from the saves without transaction.
    EXPECT_TRUE(changes.events.empty());
}

// A null body with an empty reference has nothing to save and nothing to delete, so the save
// fails. As its type is 2, it must still close the series' record; otherwise later changes would
// end up in it.
TEST_F(PartDocumentSave, FailedSaveClosesTheRecordAndPublishesNothing) {
    const int before = doc->UndoRecordCount();
    Info none;
    Info series;
    ASSERT_TRUE(part->SaveResult(LineBody(1).Get(), series, 1, HevKrWString(u"Series")));
    // Drops the event of the successful first save, so that the emptiness check below speaks only
    // of the failed one.
    changes.events.clear();
    EXPECT_FALSE(part->SaveResult(nullptr, none, 2, HevKrWString(u"Nothing")));
    EXPECT_FALSE(doc->UndoRecordingIsActive());
    EXPECT_FALSE(part->IsUndoGroupOpen());
    EXPECT_TRUE(changes.events.empty());
    // The record is closed, not cancelled: the line saved before the failure stays as one undo
    // step under the series' name.
    EXPECT_EQ(doc->UndoRecordCount(), before + 1);
    EXPECT_EQ(doc->UndoRecordName().Str(), u"Series");
}

TEST_F(PartDocumentSave, NamesComeFromThePrefixOrTheMessageTexts) {
    HevKrWString surface, curve;
    // The expected prefixes are read from the same message texts, so the test holds in whatever
    // language they are in.
    GetNlsText("HevKrFeatureNLS", "SurfacePrefix", surface);
    GetNlsText("HevKrFeatureNLS", "CurvePrefix", curve);

    Info a, b, c;
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), a, 0, HevKrWString(u"Create")));
    ASSERT_TRUE(part->SaveResult(LineBody(1).Get(), b, 0, HevKrWString(u"Create")));
    EXPECT_EQ(Name(Object(a)), Text(surface) + u".1");
    // Numbers run separately for each prefix, so the first surface and the first curve both get 1.
    EXPECT_EQ(Name(Object(b)), Text(curve) + u".1");

    // With a prefix set, the kind of geometry no longer matters: box and line share one sequence
    // and become P.1 and P.2.
    part->SetResultNamePrefix(HevKrWString(u"P"));
    Info p1, p2, p3;
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), p1, 0, HevKrWString(u"Create")));
    ASSERT_TRUE(part->SaveResult(LineBody(1).Get(), p2, 0, HevKrWString(u"Create")));
    // A name taken by hand is skipped.
    const CRhinoObject* taken = doc->AddPointObject(ON_3dPoint(0, 0, 0));
    ON_3dmObjectAttributes attributes = taken->Attributes();
    attributes.SetName(ON_wString(u"P.3"), true);
    // The attributes are changed on a copy and handed to the host, which makes the point's name
    // P.3. The next save finds that number in use and takes P.4.
    doc->ModifyObjectAttributes(CRhinoObjRef(taken), attributes);
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), p3, 0, HevKrWString(u"Create")));
    EXPECT_EQ(Name(Object(p1)), u"P.1");
    EXPECT_EQ(Name(Object(p2)), u"P.2");
    EXPECT_EQ(Name(Object(p3)), u"P.4");

    // Empty again: the message prefixes come back.
    part->SetResultNamePrefix(HevKrWString());
    Info d;
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), d, 0, HevKrWString(u"Create")));
    // The prefixless numbering goes on after the surface that already has number 1; the P names in
    // between do not count.
    EXPECT_EQ(Name(Object(d)), Text(surface) + u".2");

    // Another handle of the same document does not share the prefix.
    part->SetResultNamePrefix(HevKrWString(u"Q"));
    // The prefix belongs to the handle and not to the document, so a handle fetched now starts
    // without one.
    EXPECT_EQ(HevKrPartDocument::GetCurrent()->GetResultNamePrefix().GetLength(), 0);
}

// Name, layer, status data and hidden state are all set on the first object. The update supplies
// only a new body, so whatever the second object shows of them was carried over by the save.
TEST_F(PartDocumentSave, ReplacementKeepsAttributesHiddenStateAndStatus) {
    ON_Layer layer;
    layer.SetName(ON_wString(u"Results"));
    const int layerIndex = doc->LayerTable().AddLayer(layer);
    ASSERT_GE(layerIndex, 0);

    Info result;
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), result, 0, HevKrWString(u"Create")));
    part->SetResultName(result.Get(), HevKrWString(u"Kept"));
    result->SetLayerIndex(layerIndex);
    HevKrFeatureStatusData status;
    status.creationMode = 2;
    status.status = 1;
    // The reference hands out a const object, but writing status data needs a mutable one.
    ASSERT_TRUE(SetObjectFeatureStatusData(const_cast<CRhinoObject*>(Object(result)), status));
    part->SetResultVisible(result.Get(), false);
    ASSERT_FALSE(Object(result)->Attributes().IsVisible());
    // Taken after the edits above, so the comparison below is with the object as it stood right
    // before the update.
    const CRhinoObject* previous = Object(result);

    ASSERT_TRUE(part->SaveResult(ThreeFaceBody().Get(), result, 0, HevKrWString(u"Update")));
    const CRhinoObject* now = Object(result);
    ASSERT_NE(now, previous);
    EXPECT_EQ(Name(now), u"Kept");
    EXPECT_EQ(now->Attributes().m_layer_index, layerIndex);
    EXPECT_FALSE(now->Attributes().IsVisible());
    const HevKrFeatureStatusData* kept = GetObjectFeatureStatusData(now);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, status);
    // Hidden: no meshes made now.
    EXPECT_TRUE(zh::ObjectMeshRequests(*now).empty());
    EXPECT_EQ(ON_Brep::Cast(now->Geometry())->FaceCount(), 3);
    // The whole update is one undo step named after the save.
    EXPECT_EQ(doc->UndoRecordName().Str(), u"Update");
}

TEST_F(PartDocumentSave, DeleteInsideItsOwnAndInsideAnOpenRecord) {
    Info a, b;
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), a, 0, HevKrWString(u"Create")));
    ASSERT_TRUE(part->SaveResult(LineBody(1).Get(), b, 0, HevKrWString(u"Create")));
    // Hidden first, so the deletion below also shows that a hidden result can be deleted.
    part->SetResultVisible(a.Get(), false);

    EXPECT_TRUE(part->DeleteResult(a.Get(), true, true));
    EXPECT_TRUE(Object(a)->IsDeleted());
    EXPECT_EQ(doc->UndoRecordName().Str(), u"Delete");
    EXPECT_FALSE(doc->UndoRecordingIsActive());
    // The object is already deleted, so a second deletion reports false.
    EXPECT_FALSE(part->DeleteResult(a.Get(), true, true));

    // A forced record inside an open one: closing it leaves the outer one
    // open, and the outer one is closed by the next end.
    const int before = doc->UndoRecordCount();
    part->BeginUndoRecord(HevKrWString(u"Outer"), false);
    EXPECT_TRUE(part->DeleteResult(b.Get(), true, true));
    EXPECT_TRUE(doc->UndoRecordingIsActive());
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 1);
    part->EndUndoRecord();
    EXPECT_FALSE(doc->UndoRecordingIsActive());
    // The inner record adds no step of its own. Only the outer one counts, under its own name, and
    // it holds the deletion.
    EXPECT_EQ(doc->UndoRecordCount(), before + 1);
    EXPECT_EQ(doc->UndoRecordName().Str(), u"Outer");
    ASSERT_TRUE(doc->Undo());
    // Looked up by id in the document, because b would hand out an object whether or not the undo
    // had brought it back.
    EXPECT_NE(CRhinoObject::FromId(doc->RuntimeSerialNumber(), Object(b)->ModelObjectId()), nullptr);
}

// Freeform changes are saved as a batch: one undo record, one event and one callback for the whole
// list. A datum that fails makes the result false but does not stop those after it.
TEST_F(PartDocumentSave, ModifyFreeformsPublishesWhatWasSavedEvenAfterAFailure) {
    int calls = 0;
    HevKrModificationList list;
    // An empty batch succeeds without calling back or publishing anything.
    EXPECT_TRUE(part->ModifyFreeforms({}, list, 0, [&calls] { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(changes.events.empty());

    Info a, c;
    // Set up without transaction, so neither an event nor an undo step of the setup disturbs the
    // counts below.
    ASSERT_TRUE(part->SaveResultNoTransaction(LineBody(1).Get(), a, list, 0));
    ASSERT_TRUE(part->SaveResultNoTransaction(LineBody(2).Get(), c, list, 0));
    list.clear();
    std::vector<HevKrRefPtr<HevKrModifiedDatum>> datums(3);
    // The vector starts with null references, so each slot needs a datum of its own before its
    // members can be set.
    for (auto& datum : datums) {
        datum = HevKrMakeRef<HevKrModifiedDatum>();
    }
    datums[0]->m_result = a;
    datums[0]->m_topology = PartDocumentSaveBoxBody();
    // The middle datum has nothing to save and nothing to delete: it fails.
    datums[2]->m_result = c;
    datums[2]->m_topology = LineBody(5);
    const CRhinoObject* aBefore = Object(a);
    const CRhinoObject* cBefore = Object(c);

    const int before = doc->UndoRecordCount();
    EXPECT_FALSE(part->ModifyFreeforms(datums, list, 0, [&calls] { ++calls; }));
    // Called once for the batch, not once per datum, and also when the batch reports a failure.
    EXPECT_EQ(calls, 1);
    // Both saves that could be done were done, recorded and published.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].GetKind(), HevKrModReplaced);
    EXPECT_EQ(list[0].GetOld()->GetObject(), aBefore);
    EXPECT_EQ(list[1].GetOld()->GetObject(), cBefore);
    EXPECT_TRUE(aBefore->IsDeleted());
    EXPECT_TRUE(cBefore->IsDeleted());
    ASSERT_EQ(changes.events.size(), 1u);
    EXPECT_EQ(changes.events[0].kinds, (std::vector<int>{HevKrModReplaced, HevKrModReplaced}));
    // The datums keep their own references.
    EXPECT_EQ(datums[0]->m_result->GetObject(), aBefore);
    // One record around the series.
    EXPECT_EQ(doc->UndoRecordCount(), before + 1);
    EXPECT_EQ(doc->UndoRecordName().Str(), u"Modify Freeforms");
    EXPECT_FALSE(doc->UndoRecordingIsActive());
}

// A drag: a series of freeform modifications (save type 1, then 0 at its
// end), with the host going idle between the steps, which closes whatever
// record was left open. Every step's replacement is still recorded: undoing
// the records the series made gives the object back as it was before the
// first step.
TEST_F(PartDocumentSave, ASeriesOfFreeformStepsStaysRecordedWhenTheHostGoesIdleBetweenThem) {
    Info line;
    HevKrModificationList list;
    // Saved outside any record and before the count is read, so undoing the series stops at this
    // line of length 1 and does not remove it.
    ASSERT_TRUE(part->SaveResultNoTransaction(LineBody(1).Get(), line, list, 0));
    const ON_UUID id = Object(line)->ModelObjectId();
    // Finds the object by id on every call, because each step replaces it and an older pointer
    // would show the old length. Gives -1, which no line here can have, if there is no object or
    // no curve.
    auto length = [&]() {
        const CRhinoObject* o = CRhinoObject::FromId(doc->RuntimeSerialNumber(), id);
        const ON_Curve* curve = o != nullptr ? ON_Curve::Cast(o->Geometry()) : nullptr;
        return curve != nullptr ? curve->PointAtEnd().x : -1.0;
    };
    const int before = doc->UndoRecordCount();
    const int types[4] = {1, 1, 1, 0};
    for (int step = 0; step < 4; ++step) {
        auto datum = HevKrMakeRef<HevKrModifiedDatum>();
        // Built anew in each step from the object the id stands for now; the reference of the step
        // before would denote a replaced object.
        datum->m_result = HevKrFeatureInfo::FromObject(CRhinoObject::FromId(doc->RuntimeSerialNumber(), id));
        // Each step has its own length, 2, 3, 4 and 5, so a step that did not take effect shows at
        // once.
        datum->m_topology = LineBody(2.0 + step);
        HevKrModificationList saved;
        ASSERT_TRUE(part->ModifyFreeforms({datum}, saved, types[step], nullptr)) << step;
        EXPECT_EQ(length(), 2.0 + step);
        zh::App::RunIdle();
        EXPECT_FALSE(doc->UndoRecordingIsActive()) << "the host closed the record at idle";
    }
    EXPECT_FALSE(part->IsUndoGroupOpen());
    // How many records the series ends up with is left open; what counts is that undoing exactly
    // those leads back to the start.
    const int made = doc->UndoRecordCount() - before;
    ASSERT_GE(made, 1);
    for (int k = 0; k < made; ++k) {
        ASSERT_TRUE(doc->Undo()) << k;
    }
    EXPECT_EQ(length(), 1.0) << "a step of the series went unrecorded";
}

// A body of several faces or segments is split into pieces named after the object with "/1", "/2"
// and so on, within one undo step. The first piece replaces the object and keeps its id.
TEST_F(PartDocumentSave, DisassemblyNamesThePiecesAfterTheObject) {
    struct Case {
        Body body;
        std::u16string name;
        bool brep;
    };
    const Case cases[] = {{ThreeFaceBody(), u"A", true}, {PolyCurveBody(), u"C", false}};
    for (const Case& c : cases) {
        // Copies the UTF-16 name character by character into a narrow string, which works because
        // the names are plain ASCII.
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        Info result;
        ASSERT_TRUE(part->SaveResult(c.body.Get(), result, 0, HevKrWString(u"Create")));
        part->SetResultName(result.Get(), HevKrWString(c.name.c_str()));
        const ON_UUID id = Object(result)->ModelObjectId();
        const int before = doc->UndoRecordCount();

        EXPECT_TRUE(part->Disassemble(result.Get(), true, true));
        EXPECT_EQ(doc->UndoRecordCount(), before + 1);
        EXPECT_EQ(doc->UndoRecordName().Str(), u"Disassemble");
        // The reference denotes the first piece, which took the object's place.
        EXPECT_EQ(Name(Object(result)), c.name + u"/1");
        EXPECT_EQ(Object(result)->ModelObjectId(), id);
        for (int i = 1; i <= 3; ++i) {
            // Builds the digit from the character code, giving "A/1" to "A/3". This works for
            // single digits only, so a case with more than nine pieces would need another
            // conversion.
            const std::u16string name = c.name + u"/" + static_cast<char16_t>(u'0' + i);
            Info piece = part->FindObjectByName(HevKrWString(name.c_str()));
            ASSERT_TRUE(piece) << i;
            const ON_Geometry* geometry = piece->GetObject()->Geometry();
            if (c.brep) {
                ASSERT_NE(ON_Brep::Cast(geometry), nullptr);
                EXPECT_EQ(ON_Brep::Cast(geometry)->FaceCount(), 1);
            } else {
                EXPECT_NE(ON_Curve::Cast(geometry), nullptr);
                // The pieces must be the plain segments; a polycurve here would mean that the
                // curve was not taken apart.
                EXPECT_EQ(ON_PolyCurve::Cast(geometry), nullptr);
            }
        }
        // No fourth name exists, so the split gave exactly three numbered pieces.
        EXPECT_FALSE(part->FindObjectByName(HevKrWString((c.name + u"/4").c_str())));
    }
    // A single-face object is not split.
    Info single;
    const OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const int face = 0;
    ASSERT_TRUE(part->SaveResult(MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep->SubBrep(1, &face))).Get(),
                                 single, 0, HevKrWString(u"Create")));
    const CRhinoObject* object = Object(single);
    const int before = doc->UndoRecordCount();
    // Having nothing to split counts as success, but the object stays the same one and no undo
    // step is made.
    EXPECT_TRUE(part->Disassemble(single.Get(), true, true));
    EXPECT_EQ(Object(single), object);
    EXPECT_EQ(doc->UndoRecordCount(), before);
}

// Covers both ways a handle can lack a document: an implementation built on a null document, and
// no implementation at all. The fixture's own document is open meanwhile, so a call that fell back
// to the current document would show up in the events or the undo state.
TEST_F(PartDocumentSave, WithoutDocumentNothingHappens) {
    HevKrPartDocument none(HevKrMakeRef<HevKrPartDocumentImpl>(nullptr));
    HevKrPartDocument empty(static_cast<HevKrPartDocumentImpl*>(nullptr));
    for (HevKrPartDocument* handle : {&none, &empty}) {
        Info result;
        HevKrModificationList list;
        EXPECT_FALSE(handle->SaveResult(PartDocumentSaveBoxBody().Get(), result, 0, HevKrWString(u"Create")));
        EXPECT_FALSE(handle->SaveResultNoTransaction(PartDocumentSaveBoxBody().Get(), result, list, 0));
        EXPECT_FALSE(result);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(handle->GetUniqueName(HevKrWString(u"P")).GetLength(), 0);
        EXPECT_FALSE(handle->FindObjectByName(HevKrWString(u"P")));
        EXPECT_FALSE(handle->AddMesh(1, {3, 1, 2, 3}, {}));
        EXPECT_FALSE(handle->IsModified());
        EXPECT_EQ(handle->GetPathName().GetLength(), 0);
        EXPECT_FALSE(handle->QueryForRecovery());
        // Even a forced record must not be counted as open here, since there is no document in
        // which it could later be closed.
        handle->BeginUndoRecord(HevKrWString(u"X"), true);
        EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);
    }
    EXPECT_TRUE(changes.events.empty());
    EXPECT_FALSE(doc->UndoRecordingIsActive());
}

TEST_F(PartDocumentSave, ModifiedFlagAndRedraws) {
    part->ClearModifiedFlag();
    EXPECT_FALSE(part->IsModified());
    HevKrPartDocument::MarkCurrentModified();
    EXPECT_TRUE(part->IsModified());
    part->ClearModifiedFlag();
    // Clearing through the handle also clears the flag of the host document itself.
    EXPECT_FALSE(doc->IsModified());

    // Empties the request list, so that the counts below start with the saves of this test.
    zh::App::ClearRedrawRequests();
    Info result;
    ASSERT_TRUE(part->SaveResult(LineBody(1).Get(), result, 1, HevKrWString(u"Series")));
    // Within a series the redraw waits.
    EXPECT_TRUE(zh::App::RedrawRequests().empty());
    // Type 0 ends the series, and the redraw held back so far comes once for both saves.
    ASSERT_TRUE(part->SaveResult(LineBody(2).Get(), result, 0, HevKrWString(u"Single")));
    EXPECT_EQ(std::count(zh::App::RedrawRequests().begin(), zh::App::RedrawRequests().end(), "DeferredRedraw"), 1);
    // The flag was cleared above, so it was the saves that set it again.
    EXPECT_TRUE(part->IsModified());
}

TEST_F(PartDocumentSave, SelectShowAndRename) {
    Info a, b;
    ASSERT_TRUE(part->SaveResult(PartDocumentSaveBoxBody().Get(), a, 0, HevKrWString(u"Create")));
    ASSERT_TRUE(part->SaveResult(LineBody(1).Get(), b, 0, HevKrWString(u"Create")));
    part->SetResultVisible(a.Get(), false);
    EXPECT_FALSE(Object(a)->IsVisible());

    // Selecting shows the object first; with unselect others only it stays
    // selected.
    ASSERT_TRUE(part->SelectResult(b.Get(), false));
    ASSERT_TRUE(part->SelectResult(a.Get(), true));
    EXPECT_TRUE(Object(a)->IsVisible());
    EXPECT_GT(Object(a)->IsSelected(), 0);
    EXPECT_EQ(Object(b)->IsSelected(), 0);
    // With the flag off the selection grows: a stays selected next to b.
    EXPECT_TRUE(part->SelectResult(b.Get(), false));
    EXPECT_GT(Object(a)->IsSelected(), 0);
    part->UnselectAll();
    EXPECT_EQ(Object(a)->IsSelected(), 0);
    EXPECT_EQ(Object(b)->IsSelected(), 0);

    part->SetResultName(b.Get(), HevKrWString(u"Renamed"));
    Info found = part->FindObjectByName(HevKrWString(u"Renamed"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetObject(), Object(b));

    // A deleted result is neither selected nor renamed.
    ASSERT_TRUE(part->DeleteResult(b.Get(), false, false));
    EXPECT_FALSE(part->SelectResult(b.Get(), false));
    part->SetResultName(b.Get(), HevKrWString(u"Ghost"));
    EXPECT_FALSE(part->FindObjectByName(HevKrWString(u"Ghost")));
}

TEST_F(PartDocumentSave, BindingTheTopologyFactory) {
    HevKrTopFactory factory;
    EXPECT_FALSE(factory.IsBound());
    part->BindTopologyFactory(&factory);
    EXPECT_NE(factory.GetImpl(), nullptr);
    EXPECT_TRUE(factory.IsBound());
    // factory is a local while part is a fixture member that outlives it, so the null call has to
    // come before the end of the test body.
    part->BindTopologyFactory(nullptr);
}

}  // namespace
