// The topology journal: topology operators report which result entities came
// from which inputs, and later steps ask for that history. A thin facade over
// HevKrJournalImpl: handles are turned into implementation objects through the
// topology factory, and the implementation objects a query returns are turned
// back into handles. With the inert implementation every query answers empty
// and every test false.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrJournalImpl;
class HevKrTopObject;
class HevKrTopObjectImpl;
class HevKrTopCell;
class HevKrTopBody;
class HevKrTopFace;
class HevKrTopEdge;
class HevKrTopVertex;

class HevKrJournal : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrJournal, HevKrBaseUnknown)

    // Entity kinds of the queries (those of the topology factory).
    static constexpr int kKindAll = -1;
    static constexpr int kKindVertices = 0;
    static constexpr int kKindEdges = 1;
    static constexpr int kKindFaces = 2;

    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;
    using FaceList = std::vector<HevKrRefPtr<HevKrTopFace>>;
    using EdgeList = std::vector<HevKrRefPtr<HevKrTopEdge>>;
    using VertexList = std::vector<HevKrRefPtr<HevKrTopVertex>>;

    // Creates and holds a new implementation.
    HevKrJournal();
    // Takes over the holder's reference; the holder is left empty.
    explicit HevKrJournal(HevKrRefPtr<HevKrJournalImpl>& impl);
    ~HevKrJournal() override;

    // The implementation, no reference added (may be null).
    HevKrJournalImpl* GetImpl() const;

    // Recording; each does nothing without an implementation. Record is
    // virtual so that a journal keeping its relations (a test's) can stand
    // in for this one.
    virtual void Record(bool flag, const ObjectList& inputs, const ObjectList& results, int tag);
    void RecordOne(bool flag, const HevKrRefPtr<HevKrTopObject>& input, const HevKrRefPtr<HevKrTopObject>& result,
                   int tag);
    void RecordCreated(const HevKrRefPtr<HevKrTopBody>& body);
    // One body put in place of another as a whole. The implementation keeps
    // no relation of bodies; virtual so that a test's journal can see it.
    virtual void RecordReplaced(const HevKrRefPtr<HevKrTopBody>& oldBody, const HevKrRefPtr<HevKrTopBody>& newBody,
                                bool flag);
    // The end of an operator's reports; nothing is left to complete.
    void Finish(int mode);
    void RecordBody(const HevKrRefPtr<HevKrTopBody>& body, bool flag);
    void SetBody(const HevKrRefPtr<HevKrTopBody>& body);
    void RecordBodyPair(const HevKrRefPtr<HevKrTopObject>& object, const HevKrRefPtr<HevKrTopBody>& body);
    void RecordReplacement(const HevKrRefPtr<HevKrTopObject>& object, const HevKrRefPtr<HevKrTopObjectImpl>& impl);
    void AddJournal(const HevKrRefPtr<HevKrJournal>& other);
    void AddJournalCopy(const HevKrRefPtr<HevKrJournal>& other);
    void AddJournalWithFlag(const HevKrRefPtr<HevKrJournal>& other, bool flag);
    void Clear(int ignored = 0);
    void Reset();
    void Flush();

    // History queries: the output is always emptied first (its references
    // released). For kind -1 the output holds faces, then edges, then vertices.
    void GetResultsOf(const HevKrRefPtr<HevKrTopObject>& object, ObjectList& out, int kind);
    void GetResultFacesOf(const HevKrRefPtr<HevKrTopObject>& object, FaceList& out);
    void GetResultEdgesOf(const HevKrRefPtr<HevKrTopObject>& object, EdgeList& out);
    void GetResultVerticesOf(const HevKrRefPtr<HevKrTopObject>& object, VertexList& out);
    void GetSourcesOf(const HevKrRefPtr<HevKrTopObject>& object, ObjectList& out, int kind);
    void GetSourceFacesOf(const HevKrRefPtr<HevKrTopObject>& object, FaceList& out);
    void GetSourceEdgesOf(const HevKrRefPtr<HevKrTopObject>& object, EdgeList& out);
    void GetSourceVerticesOf(const HevKrRefPtr<HevKrTopObject>& object, VertexList& out);

    bool IsRecorded(const HevKrRefPtr<HevKrTopCell>& cell) const;
    bool HasBody(const HevKrRefPtr<HevKrTopBody>& body) const;

    // Dumps print nothing.
    void Dump(int level, bool prepare) const;
    void DumpDetails(int level) const;

private:
    HevKrRefPtr<HevKrJournalImpl> m_impl;
};
