// Implementation behind the topology journal. It keeps no history: recording
// drops what it is given, every query empties its output (releasing what the
// output held) and adds nothing, every test answers false, and the dumps print
// nothing. Operators can therefore run, record and query with a journal while
// history lookups find nothing.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrTopObjectImpl;
class HevKrTopCellImpl;
class HevKrTopBodyImpl;
class HevKrTopFaceImpl;
class HevKrTopEdgeImpl;
class HevKrTopVertexImpl;

class HevKrJournalImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrJournalImpl, HevKrBaseUnknown)

    using ObjectImplList = std::vector<HevKrRefPtr<HevKrTopObjectImpl>>;
    using FaceImplList = std::vector<HevKrRefPtr<HevKrTopFaceImpl>>;
    using EdgeImplList = std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>;
    using VertexImplList = std::vector<HevKrRefPtr<HevKrTopVertexImpl>>;

    HevKrJournalImpl() = default;
    ~HevKrJournalImpl() override;

    // Recording: every relation is dropped. The caller's tag is not part of a
    // record here; the facade keeps it in its own signature only.
    void Record(unsigned char relationKind, const ObjectImplList& inputs, const ObjectImplList& results);
    void RecordReplacement(HevKrTopBodyImpl* body);
    void RecordReplacement(HevKrTopObjectImpl* original, HevKrTopObjectImpl* replacement);
    void RecordBodyPair(HevKrTopBodyImpl* first, HevKrTopBodyImpl* second);
    void AttachBody(HevKrTopBodyImpl* body);
    void MarkBody(HevKrTopBodyImpl* body, unsigned char flag);

    // Merging the journal of a sub-operation into this one.
    void Merge(HevKrJournalImpl* other);
    void MergeCopy(HevKrJournalImpl* other);
    void MergeWithFlag(HevKrJournalImpl* other, bool flag);

    // Tests: false for everything.
    bool ContainsBody(HevKrTopBodyImpl* body) const;
    bool IsRecordedCell(HevKrTopCellImpl* cell) const;

    // History queries: the output is emptied (its references released).
    void GetResultFaces(HevKrTopCellImpl* cell, FaceImplList& out) const;
    void GetResultEdges(HevKrTopCellImpl* cell, EdgeImplList& out) const;
    void GetResultVertices(HevKrTopCellImpl* cell, VertexImplList& out) const;
    void GetRelatedFaces(HevKrTopCellImpl* cell, FaceImplList& out) const;
    void GetRelatedEdges(HevKrTopCellImpl* cell, EdgeImplList& out) const;
    void GetRelatedVertices(HevKrTopCellImpl* cell, VertexImplList& out) const;

    // Housekeeping and dumps: nothing to do, nothing printed.
    void Clear();
    void Reset();
    void Flush();
    void BeginDump() const;
    void DumpDetails(int level) const;
    void Dump(int level) const;
};
