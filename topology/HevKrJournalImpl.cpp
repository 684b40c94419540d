/*
 * Gives each journal operation a body that holds no state: recording, merging and housekeeping
 * return at once, and tests answer false. Only the six history queries have an effect, and it
 * falls on the caller's list, through one shared helper. No call depends on an earlier one, so
 * they may come in any order.
 */
#include "topology/HevKrJournalImpl.h"

#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopVertexImpl.h"

#include <type_traits>

// The queries release what the output held: destroying the holders releases
// their references, so clear() is the whole job. The element types are
// forward-declared in the header; the emptying is written once here.
namespace {
template <class List>
void EmptyList(List& out) {
    // A list of three faces drops three references and ends at size 0; vector capacity stays, so a
    // reused list need not allocate again.
    out.clear();
}
}  // namespace

HevKrJournalImpl::~HevKrJournalImpl() = default;

// The lists are neither copied nor kept, so recording extends no entity's lifetime.
void HevKrJournalImpl::Record(unsigned char, const ObjectImplList&, const ObjectImplList&) {}
void HevKrJournalImpl::RecordReplacement(HevKrTopBodyImpl*) {}
void HevKrJournalImpl::RecordReplacement(HevKrTopObjectImpl*, HevKrTopObjectImpl*) {}
void HevKrJournalImpl::RecordBodyPair(HevKrTopBodyImpl*, HevKrTopBodyImpl*) {}
void HevKrJournalImpl::AttachBody(HevKrTopBodyImpl*) {}
void HevKrJournalImpl::MarkBody(HevKrTopBodyImpl*, unsigned char) {}

// The other journal is never dereferenced: null, or this journal itself, changes nothing.
void HevKrJournalImpl::Merge(HevKrJournalImpl*) {}
void HevKrJournalImpl::MergeCopy(HevKrJournalImpl*) {}
void HevKrJournalImpl::MergeWithFlag(HevKrJournalImpl*, bool) {}

// False even straight after AttachBody or MarkBody with the same body.
bool HevKrJournalImpl::ContainsBody(HevKrTopBodyImpl*) const { return false; }
bool HevKrJournalImpl::IsRecordedCell(HevKrTopCellImpl*) const { return false; }

// The cell is ignored, so null also yields an empty list.
void HevKrJournalImpl::GetResultFaces(HevKrTopCellImpl*, FaceImplList& out) const { EmptyList(out); }
void HevKrJournalImpl::GetResultEdges(HevKrTopCellImpl*, EdgeImplList& out) const { EmptyList(out); }
void HevKrJournalImpl::GetResultVertices(HevKrTopCellImpl*, VertexImplList& out) const { EmptyList(out); }
void HevKrJournalImpl::GetRelatedFaces(HevKrTopCellImpl*, FaceImplList& out) const { EmptyList(out); }
void HevKrJournalImpl::GetRelatedEdges(HevKrTopCellImpl*, EdgeImplList& out) const { EmptyList(out); }
void HevKrJournalImpl::GetRelatedVertices(HevKrTopCellImpl*, VertexImplList& out) const { EmptyList(out); }

void HevKrJournalImpl::Clear() {}
void HevKrJournalImpl::Reset() {}
void HevKrJournalImpl::Flush() {}
void HevKrJournalImpl::BeginDump() const {}
void HevKrJournalImpl::DumpDetails(int) const {}
void HevKrJournalImpl::Dump(int) const {}
