// The journal keeps no history: recording drops everything, queries answer
// empty lists (releasing what the caller's list held) and tests answer false.
// These tests watch the reference counts, since a journal that is inert but
// leaks or over-releases would corrupt every operator that uses one.
#include "topology/HevKrJournal.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"

#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A body over the test box, through the shared holder of its B-rep.
HevKrRefPtr<HevKrTopBody> MakeBoxBody() {
    // The B-rep passes from the box to the holder, then from the holder to the implementation. The
    // local handle on the implementation goes away on return, so the returned body has to hold a
    // reference of its own to keep it alive.
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    GeometryRef<ON_Object> holder = GeometryRef<ON_Object>::Owning(box.brep.release());
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(std::move(holder));
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

// Raises the object's count by exactly the number of copies. The prototype handle adds one more
// only while the vector is being filled. An object at count 1 listed three times therefore stands
// at 4 once this returns.
template <class T>
std::vector<HevKrRefPtr<T>> ListHolding(T* object, int copies) {
    return std::vector<HevKrRefPtr<T>>(static_cast<std::size_t>(copies), HevKrRefPtr<T>(object));
}

}  // namespace

// Each block fills a list with extra references to one object, runs a query on it and expects the
// count back at 1. A list emptied without releasing would leave the count high, and a double
// release would bring it below 1.
TEST(JournalImplTest, QueriesEmptyTheOutputAndReleaseItsReferences) {
    auto journal = HevKrMakeRef<HevKrJournalImpl>();
    auto face = HevKrMakeRef<HevKrTopFaceImpl>();
    auto edge = HevKrMakeRef<HevKrTopEdgeImpl>();
    auto vertex = HevKrMakeRef<HevKrTopVertexImpl>();
    // The face is seen here through its cell base, the type the queries take. In the first block
    // it is both the object asked about and the content of the output, so the query must give up
    // only the references in the list.
    HevKrTopCellImpl* asked = face.Get();

    {
        auto faces = ListHolding(face.Get(), 3);
        // One reference is held by the local handle and three by the list.
        ASSERT_EQ(face->GetRefCount(), 4);
        journal->GetResultFaces(asked, faces);
        EXPECT_TRUE(faces.empty());
        EXPECT_EQ(face->GetRefCount(), 1);
        // The same vector is filled again, this time with two references, so the second query also
        // starts from a list that has something to release.
        faces = ListHolding(face.Get(), 2);
        // Asking about null must still empty the list: the clearing may not depend on having a
        // valid object.
        journal->GetRelatedFaces(nullptr, faces);
        EXPECT_TRUE(faces.empty());
        EXPECT_EQ(face->GetRefCount(), 1);
    }
    {
        auto edges = ListHolding(edge.Get(), 2);
        journal->GetResultEdges(asked, edges);
        EXPECT_TRUE(edges.empty());
        EXPECT_EQ(edge->GetRefCount(), 1);
        edges = ListHolding(edge.Get(), 2);
        // The edge asked about is also the one in the list. It survives the clearing because the
        // local handle still holds it.
        journal->GetRelatedEdges(edge.Get(), edges);
        EXPECT_TRUE(edges.empty());
        EXPECT_EQ(edge->GetRefCount(), 1);
    }
    {
        auto vertices = ListHolding(vertex.Get(), 2);
        journal->GetResultVertices(vertex.Get(), vertices);
        EXPECT_TRUE(vertices.empty());
        EXPECT_EQ(vertex->GetRefCount(), 1);
        vertices = ListHolding(vertex.Get(), 2);
        journal->GetRelatedVertices(asked, vertices);
        EXPECT_TRUE(vertices.empty());
        EXPECT_EQ(vertex->GetRefCount(), 1);
    }
}

TEST(JournalImplTest, RecordsNothingAndAnswersFalseForWhatWasRecorded) {
    auto journal = HevKrMakeRef<HevKrJournalImpl>();
    auto other = HevKrMakeRef<HevKrJournalImpl>();
    auto body = HevKrMakeRef<HevKrTopBodyImpl>();
    auto face = HevKrMakeRef<HevKrTopFaceImpl>();
    auto edge = HevKrMakeRef<HevKrTopEdgeImpl>();

    // Each object enters exactly one list, which takes its count from 1 to 2. The checks below
    // rely on this, so adding an object to a second list changes the expected numbers.
    const HevKrJournalImpl::ObjectImplList inputs{HevKrRefPtr<HevKrTopObjectImpl>(face.Get()),
                                                  HevKrRefPtr<HevKrTopObjectImpl>(body.Get())};
    const HevKrJournalImpl::ObjectImplList results{HevKrRefPtr<HevKrTopObjectImpl>(edge.Get())};
    journal->Record(1, inputs, results);
    journal->RecordReplacement(body.Get());
    journal->RecordReplacement(face.Get(), edge.Get());
    // The same body stands on both sides of the pair, so a journal that kept either side would
    // show up in the body's count.
    journal->RecordBodyPair(body.Get(), body.Get());
    journal->AttachBody(body.Get());
    journal->MarkBody(body.Get(), 1);
    // The lists are swapped here, so the journal merged below has been given the same objects in
    // opposite roles.
    other->Record(0, results, inputs);
    journal->Merge(other.Get());
    journal->MergeCopy(other.Get());
    journal->MergeWithFlag(other.Get(), true);

    // Only the two lists above hold the extra references: nothing was kept.
    EXPECT_EQ(face->GetRefCount(), 2);
    EXPECT_EQ(body->GetRefCount(), 2);
    EXPECT_EQ(edge->GetRefCount(), 2);
    // This journal is in neither list, so its count is just the local handle: none of the three
    // merges kept a reference to their source.
    EXPECT_EQ(other->GetRefCount(), 1);

    // The body was recorded, attached and marked above, and the answer is still false.
    EXPECT_FALSE(journal->ContainsBody(body.Get()));
    EXPECT_FALSE(journal->ContainsBody(nullptr));
    EXPECT_FALSE(journal->IsRecordedCell(face.Get()));
    EXPECT_FALSE(journal->IsRecordedCell(edge.Get()));
    EXPECT_FALSE(journal->IsRecordedCell(nullptr));

    // Both merged journals answer empty.
    for (HevKrJournalImpl* j : {journal.Get(), other.Get()}) {
        // These lists start out empty, so this part checks only that no entries are added. The
        // release of old contents is covered by the test before.
        HevKrJournalImpl::EdgeImplList edges;
        j->GetResultEdges(face.Get(), edges);
        EXPECT_TRUE(edges.empty());
        HevKrJournalImpl::FaceImplList faces;
        j->GetRelatedFaces(edge.Get(), faces);
        EXPECT_TRUE(faces.empty());
    }
}

TEST(JournalTest, ConstructionOverAnImplementationTakesTheHoldersReference) {
    auto impl = HevKrMakeRef<HevKrJournalImpl>();
    HevKrJournalImpl* raw = impl.Get();
    // Without this extra reference the implementation would be destroyed together with the
    // journal, and reading its count afterwards would touch freed memory.
    raw->AddRef();  // our own observation reference
    ASSERT_EQ(raw->GetRefCount(), 2);
    {
        // The constructor empties the handle it is given. The count stays at 2 because the
        // handle's reference moves into the journal, leaving that one and the observation
        // reference.
        HevKrJournal journal(impl);
        EXPECT_TRUE(impl.IsNull());
        EXPECT_EQ(journal.GetImpl(), raw);
        EXPECT_EQ(raw->GetRefCount(), 2);  // taken over, not added
    }
    EXPECT_EQ(raw->GetRefCount(), 1);  // released with the journal
    // Gives back the observation reference, which is the last one, so the raw pointer must not be
    // used after this.
    raw->Release();

    // Unlike construction over a null handle, default construction creates an implementation,
    // which the journal alone holds.
    HevKrJournal fresh;
    ASSERT_NE(fresh.GetImpl(), nullptr);
    EXPECT_EQ(fresh.GetImpl()->GetRefCount(), 1);
    EXPECT_TRUE(HevKrIsA<HevKrJournalImpl>(fresh.GetImpl()));
    EXPECT_STREQ(fresh.GetTypeDescriptor()->name, "HevKrJournal");
    EXPECT_STREQ(fresh.GetImpl()->GetTypeDescriptor()->name, "HevKrJournalImpl");
}

TEST(JournalTest, EveryQueryOfARecordedBoxFaceIsEmptyAndReleasesTheOutput) {
    HevKrRefPtr<HevKrTopBody> body = MakeBoxBody();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    // The size is asserted because the indices 0 to 2 are used below: faces 0 and 1 are recorded,
    // while face 2 only ever serves as content of the output lists.
    ASSERT_EQ(faces.size(), 6u);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    ASSERT_FALSE(edges.empty());

    auto journal = HevKrMakeRef<HevKrJournal>();
    const HevKrRefPtr<HevKrTopObject> face(faces[0].Get());
    const HevKrRefPtr<HevKrTopObject> edge(edges[0].Get());
    journal->Record(false, {face}, {edge, HevKrRefPtr<HevKrTopObject>(faces[1].Get())}, 10);
    journal->RecordOne(true, face, edge, -1);
    journal->RecordCreated(body);
    journal->RecordBody(body, true);
    journal->SetBody(body);
    journal->RecordBodyPair(HevKrRefPtr<HevKrTopObject>(body.Get()), body);

    HevKrTopFace* watched = faces[2].Get();
    // A baseline is used instead of a fixed number, since this test does not control how many
    // references already exist. Only the difference matters: two list entries give before + 2, and
    // the query must bring it back to before.
    const int before = watched->GetRefCount();
    for (const HevKrRefPtr<HevKrTopObject>& object : {face, edge}) {
        for (int kind : {-1, 0, 1, 2, 3}) {
            SCOPED_TRACE("kind " + std::to_string(kind));
            HevKrJournal::ObjectList out(2, HevKrRefPtr<HevKrTopObject>(watched));
            ASSERT_EQ(watched->GetRefCount(), before + 2);
            journal->GetResultsOf(object, out, kind);
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(watched->GetRefCount(), before);

            // The result query left the list empty, so it is refilled, now with three entries, to
            // give the source query references of its own to release.
            out.assign(3, HevKrRefPtr<HevKrTopObject>(watched));
            journal->GetSourcesOf(object, out, kind);
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(watched->GetRefCount(), before);
        }
        HevKrJournal::FaceList faceOut(1, faces[2]);
        journal->GetResultFacesOf(object, faceOut);
        EXPECT_TRUE(faceOut.empty());
        faceOut.assign(1, faces[2]);
        journal->GetSourceFacesOf(object, faceOut);
        EXPECT_TRUE(faceOut.empty());
        EXPECT_EQ(watched->GetRefCount(), before);

        HevKrJournal::EdgeList edgeOut(1, edges[0]);
        journal->GetResultEdgesOf(object, edgeOut);
        EXPECT_TRUE(edgeOut.empty());
        edgeOut.assign(1, edges[0]);
        journal->GetSourceEdgesOf(object, edgeOut);
        EXPECT_TRUE(edgeOut.empty());

        // The list is the only owner of this new vertex, so there is no count left to read once it
        // is cleared. Only the emptiness is checked.
        HevKrJournal::VertexList vertexOut(1, HevKrMakeRef<HevKrTopVertex>());
        journal->GetResultVerticesOf(object, vertexOut);
        EXPECT_TRUE(vertexOut.empty());
        vertexOut.assign(1, HevKrMakeRef<HevKrTopVertex>());
        journal->GetSourceVerticesOf(object, vertexOut);
        EXPECT_TRUE(vertexOut.empty());
    }

    // A null object empties the output as well.
    HevKrJournal::ObjectList out(1, HevKrRefPtr<HevKrTopObject>(watched));
    journal->GetResultsOf(nullptr, out, -1);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(watched->GetRefCount(), before);

    // The loop includes faces 0 and 1, which were recorded above.
    for (const HevKrRefPtr<HevKrTopFace>& f : faces) {
        EXPECT_FALSE(journal->IsRecorded(HevKrRefPtr<HevKrTopCell>(f.Get())));
    }
    for (const HevKrRefPtr<HevKrTopEdge>& e : edges) {
        EXPECT_FALSE(journal->IsRecorded(HevKrRefPtr<HevKrTopCell>(e.Get())));
    }
    EXPECT_FALSE(journal->IsRecorded(nullptr));
    EXPECT_FALSE(journal->HasBody(body));
}

TEST(JournalTest, RecordingKeepsNoReferenceOfHandlesOrImplementations) {
    HevKrRefPtr<HevKrTopBody> body = MakeBoxBody();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_FALSE(faces.empty());
    HevKrTopBodyImpl* bodyImpl = body->GetBodyImpl();
    ASSERT_NE(bodyImpl, nullptr);
    // All three baselines are read before any recording. The handles built for the calls below are
    // temporaries that end with their statement, so a count above its baseline afterwards means
    // that the journal kept something.
    const int bodyImplCount = bodyImpl->GetRefCount();
    const int faceCount = faces[0]->GetRefCount();
    const int bodyCount = body->GetRefCount();

    // Null handles and handles without implementation sit among the inputs.
    auto bare = HevKrMakeRef<HevKrTopFace>();
    HevKrJournal journal;
    // Nulls stand first among the inputs and last among the results, so neither position may be
    // dereferenced.
    journal.Record(true,
                   {nullptr, HevKrRefPtr<HevKrTopObject>(bare.Get()), HevKrRefPtr<HevKrTopObject>(faces[0].Get())},
                   {HevKrRefPtr<HevKrTopObject>(body.Get()), nullptr}, 3);
    journal.RecordOne(false, nullptr, nullptr, -1);
    journal.RecordReplacement(HevKrRefPtr<HevKrTopObject>(body.Get()), HevKrRefPtr<HevKrTopObjectImpl>(bodyImpl));
    journal.RecordCreated(body);
    journal.RecordCreated(nullptr);

    EXPECT_EQ(bodyImpl->GetRefCount(), bodyImplCount);
    EXPECT_EQ(faces[0]->GetRefCount(), faceCount);
    EXPECT_EQ(body->GetRefCount(), bodyCount);
    EXPECT_EQ(bare->GetRefCount(), 1);
}

TEST(JournalTest, AJournalWithoutImplementationDoesNothing) {
    HevKrRefPtr<HevKrJournalImpl> none;
    // The constructor takes its handle by modifiable reference, so a named null handle is passed.
    // The journal then stays without an implementation and does not create one.
    HevKrJournal journal(none);
    ASSERT_EQ(journal.GetImpl(), nullptr);
    HevKrRefPtr<HevKrTopBody> body = MakeBoxBody();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_FALSE(faces.empty());
    const HevKrRefPtr<HevKrTopObject> face(faces[0].Get());

    // There is nothing to compare after these calls: the test is that each returns without
    // touching the absent implementation.
    journal.Record(true, {face}, {face}, 0);
    journal.RecordCreated(body);
    journal.RecordBody(body, false);
    journal.SetBody(body);
    journal.AddJournal(HevKrMakeRef<HevKrJournal>());
    journal.Clear(5);
    journal.Reset();
    journal.Flush();

    // The output rule holds here too. Callers may pass a filled list and get it back empty even
    // though no implementation is there to clear it.
    HevKrJournal::ObjectList out(2, face);
    journal.GetResultsOf(face, out, -1);
    EXPECT_TRUE(out.empty());
    HevKrJournal::FaceList faceOut(1, faces[0]);
    journal.GetSourceFacesOf(face, faceOut);
    EXPECT_TRUE(faceOut.empty());
    EXPECT_FALSE(journal.IsRecorded(HevKrRefPtr<HevKrTopCell>(faces[0].Get())));
    EXPECT_FALSE(journal.HasBody(body));

    // Merging into a journal from one without implementation, and the other way.
    HevKrJournal full;
    auto empty = HevKrMakeRef<HevKrJournal>(none);
    full.AddJournal(empty);
    full.AddJournalCopy(empty);
    full.AddJournalWithFlag(empty, true);
    full.AddJournal(nullptr);
    // The only reference left is the journal's own, after merging three times from a journal
    // without implementation and once from a null handle.
    EXPECT_EQ(full.GetImpl()->GetRefCount(), 1);
}

TEST(JournalTest, MergingJournalsLeavesBothEmptyAndSharesNothing) {
    auto first = HevKrMakeRef<HevKrJournal>();
    auto second = HevKrMakeRef<HevKrJournal>();
    HevKrRefPtr<HevKrTopBody> body = MakeBoxBody();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_FALSE(faces.empty());
    const HevKrRefPtr<HevKrTopObject> face(faces[0].Get());
    // Gives the source journal a recorded pair first, so that the merges below have something they
    // could carry over.
    second->RecordOne(false, face, face, 1);

    first->AddJournal(second);
    first->AddJournalCopy(second);
    first->AddJournalWithFlag(second, false);
    // Both layers are checked, since a merge could keep either the source's implementation or the
    // journal object around it.
    EXPECT_EQ(second->GetImpl()->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);

    for (HevKrJournal* journal : {first.Get(), second.Get()}) {
        HevKrJournal::ObjectList out;
        journal->GetResultsOf(face, out, -1);
        EXPECT_TRUE(out.empty());
        journal->GetSourcesOf(face, out, -1);
        EXPECT_TRUE(out.empty());
    }
}

TEST(JournalTest, DumpsWriteNothing) {
    HevKrJournal journal;
    // Capturing has to start before the first dump, and both streams are covered because a dump
    // could write to either.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int level : {0, 1, 5}) {
        journal.Dump(level, true);
        journal.Dump(level, false);
        journal.DumpDetails(level);
        journal.GetImpl()->Dump(level);
        journal.GetImpl()->DumpDetails(level);
    }
    journal.GetImpl()->BeginDump();
    // Both captures are ended before the expectations run, so a failure message goes to the real
    // output and not into the captured text.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(err.empty());
}
