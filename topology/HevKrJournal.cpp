#include "topology/HevKrJournal.h"

#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"

#include <utility>

namespace {

// The handle's implementation through the factory bound to it. The binding
// is forced, so afterwards the factory is bound exactly when this handle has
// an implementation.
HevKrRefPtr<HevKrTopObjectImpl> ResolveImpl(const HevKrTopObject* handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(handle);
    return GetTopObjectImpl(factory.Get(), handle);
}

HevKrJournalImpl::ObjectImplList ResolveAll(const HevKrJournal::ObjectList& handles) {
    HevKrJournalImpl::ObjectImplList impls;
    impls.reserve(handles.size());
    for (const HevKrRefPtr<HevKrTopObject>& handle : handles) {
        HevKrRefPtr<HevKrTopObjectImpl> impl = ResolveImpl(handle.Get());
        if (impl) {
            impls.push_back(std::move(impl));
        }
    }
    return impls;
}

HevKrTopBodyImpl* BodyImplOf(const HevKrTopBody* body) {
    return body != nullptr ? body->GetBodyImpl() : nullptr;
}

template <class Handle>
void AppendAll(std::vector<HevKrRefPtr<Handle>>& from, HevKrJournal::ObjectList& to) {
    for (HevKrRefPtr<Handle>& handle : from) {
        to.push_back(HevKrRefPtr<HevKrTopObject>::Adopt(handle.Detach()));
    }
    from.clear();
}

// One history query of one kind: empty the output, resolve the object's cell
// implementation, ask the implementation and wrap what it answers.
template <class ImplList, class HandleList, class Query, class Wrap>
void QueryKind(HevKrJournalImpl* journal, const HevKrTopObject* object, HandleList& out, Query query, Wrap wrap) {
    out.clear();
    if (object == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(object);
    if (!factory || journal == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(factory.Get(), object);
    HevKrTopCellImpl* cell = dynamic_cast<HevKrTopCellImpl*>(impl.Get());
    ImplList impls;
    (journal->*query)(cell, impls);
    ((*factory).*wrap)(impls, out);
}

}  // namespace

HevKrJournal::HevKrJournal() : m_impl(HevKrMakeRef<HevKrJournalImpl>()) {}

HevKrJournal::HevKrJournal(HevKrRefPtr<HevKrJournalImpl>& impl) : m_impl(std::move(impl)) {}

HevKrJournal::~HevKrJournal() = default;

HevKrJournalImpl* HevKrJournal::GetImpl() const { return m_impl.Get(); }

void HevKrJournal::Record(bool flag, const ObjectList& inputs, const ObjectList& results, int /*tag*/) {
    if (!m_impl) {
        return;
    }
    const HevKrJournalImpl::ObjectImplList inputImpls = ResolveAll(inputs);
    const HevKrJournalImpl::ObjectImplList resultImpls = ResolveAll(results);
    // The implementation's record takes no tag: callers' tags (an index, a
    // counter) carry no meaning the implementation could keep.
    m_impl->Record(flag ? 1 : 0, inputImpls, resultImpls);
}

void HevKrJournal::RecordOne(bool flag, const HevKrRefPtr<HevKrTopObject>& input,
                             const HevKrRefPtr<HevKrTopObject>& result, int tag) {
    ObjectList inputs;
    ObjectList results;
    if (input) {
        inputs.push_back(input);
    }
    if (result) {
        results.push_back(result);
    }
    Record(flag, inputs, results, tag);
}

void HevKrJournal::RecordReplaced(const HevKrRefPtr<HevKrTopBody>& oldBody, const HevKrRefPtr<HevKrTopBody>& newBody,
                                  bool flag) {
    (void)oldBody;
    (void)newBody;
    (void)flag;
}

void HevKrJournal::Finish(int mode) { (void)mode; }

void HevKrJournal::RecordCreated(const HevKrRefPtr<HevKrTopBody>& body) {
    if (!m_impl || !body) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    const ObjectList none;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        Record(false, none, ObjectList{HevKrRefPtr<HevKrTopObject>(face.Get())}, -1);
    }
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        Record(false, none, ObjectList{HevKrRefPtr<HevKrTopObject>(edge.Get())}, -1);
    }
}

void HevKrJournal::RecordBody(const HevKrRefPtr<HevKrTopBody>& body, bool flag) {
    if (m_impl && body) {
        m_impl->MarkBody(BodyImplOf(body.Get()), flag ? 1 : 0);
    }
}

void HevKrJournal::SetBody(const HevKrRefPtr<HevKrTopBody>& body) {
    if (m_impl && body) {
        m_impl->AttachBody(BodyImplOf(body.Get()));
    }
}

void HevKrJournal::RecordBodyPair(const HevKrRefPtr<HevKrTopObject>& object, const HevKrRefPtr<HevKrTopBody>& body) {
    if (!m_impl || !object || !body) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> objectImpl = ResolveImpl(object.Get());
    m_impl->RecordBodyPair(dynamic_cast<HevKrTopBodyImpl*>(objectImpl.Get()), BodyImplOf(body.Get()));
}

void HevKrJournal::RecordReplacement(const HevKrRefPtr<HevKrTopObject>& object,
                                     const HevKrRefPtr<HevKrTopObjectImpl>& impl) {
    if (!m_impl || !object || !impl) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> objectImpl = ResolveImpl(object.Get());
    m_impl->RecordReplacement(objectImpl.Get(), impl.Get());
}

void HevKrJournal::AddJournal(const HevKrRefPtr<HevKrJournal>& other) {
    if (m_impl && other && other->GetImpl() != nullptr) {
        m_impl->Merge(other->GetImpl());
    }
}

void HevKrJournal::AddJournalCopy(const HevKrRefPtr<HevKrJournal>& other) {
    if (m_impl && other && other->GetImpl() != nullptr) {
        m_impl->MergeCopy(other->GetImpl());
    }
}

void HevKrJournal::AddJournalWithFlag(const HevKrRefPtr<HevKrJournal>& other, bool flag) {
    if (m_impl && other && other->GetImpl() != nullptr) {
        m_impl->MergeWithFlag(other->GetImpl(), flag);
    }
}

void HevKrJournal::Clear(int /*ignored*/) {
    if (m_impl) {
        m_impl->Clear();
    }
}

void HevKrJournal::Reset() {
    if (m_impl) {
        m_impl->Reset();
    }
}

void HevKrJournal::Flush() {
    if (m_impl) {
        m_impl->Flush();
    }
}

void HevKrJournal::GetResultsOf(const HevKrRefPtr<HevKrTopObject>& object, ObjectList& out, int kind) {
    out.clear();
    if (!object) {
        return;
    }
    if (kind == kKindFaces || kind == kKindAll) {
        FaceList faces;
        GetResultFacesOf(object, faces);
        AppendAll(faces, out);
    }
    if (kind == kKindEdges || kind == kKindAll) {
        EdgeList edges;
        GetResultEdgesOf(object, edges);
        AppendAll(edges, out);
    }
    if (kind == kKindVertices || kind == kKindAll) {
        VertexList vertices;
        GetResultVerticesOf(object, vertices);
        AppendAll(vertices, out);
    }
}

void HevKrJournal::GetResultFacesOf(const HevKrRefPtr<HevKrTopObject>& object, FaceList& out) {
    QueryKind<HevKrJournalImpl::FaceImplList>(m_impl.Get(), object.Get(), out, &HevKrJournalImpl::GetResultFaces,
                                              &HevKrTopFactory::WrapFaces);
}

void HevKrJournal::GetResultEdgesOf(const HevKrRefPtr<HevKrTopObject>& object, EdgeList& out) {
    QueryKind<HevKrJournalImpl::EdgeImplList>(m_impl.Get(), object.Get(), out, &HevKrJournalImpl::GetResultEdges,
                                              &HevKrTopFactory::WrapEdges);
}

void HevKrJournal::GetResultVerticesOf(const HevKrRefPtr<HevKrTopObject>& object, VertexList& out) {
    QueryKind<HevKrJournalImpl::VertexImplList>(m_impl.Get(), object.Get(), out,
                                                &HevKrJournalImpl::GetResultVertices, &HevKrTopFactory::WrapVertices);
}

void HevKrJournal::GetSourcesOf(const HevKrRefPtr<HevKrTopObject>& object, ObjectList& out, int kind) {
    out.clear();
    if (!object) {
        return;
    }
    if (kind == kKindFaces || kind == kKindAll) {
        FaceList faces;
        GetSourceFacesOf(object, faces);
        AppendAll(faces, out);
    }
    if (kind == kKindEdges || kind == kKindAll) {
        EdgeList edges;
        GetSourceEdgesOf(object, edges);
        AppendAll(edges, out);
    }
    if (kind == kKindVertices || kind == kKindAll) {
        VertexList vertices;
        GetSourceVerticesOf(object, vertices);
        AppendAll(vertices, out);
    }
}

void HevKrJournal::GetSourceFacesOf(const HevKrRefPtr<HevKrTopObject>& object, FaceList& out) {
    QueryKind<HevKrJournalImpl::FaceImplList>(m_impl.Get(), object.Get(), out, &HevKrJournalImpl::GetRelatedFaces,
                                              &HevKrTopFactory::WrapFaces);
}

void HevKrJournal::GetSourceEdgesOf(const HevKrRefPtr<HevKrTopObject>& object, EdgeList& out) {
    QueryKind<HevKrJournalImpl::EdgeImplList>(m_impl.Get(), object.Get(), out, &HevKrJournalImpl::GetRelatedEdges,
                                              &HevKrTopFactory::WrapEdges);
}

void HevKrJournal::GetSourceVerticesOf(const HevKrRefPtr<HevKrTopObject>& object, VertexList& out) {
    QueryKind<HevKrJournalImpl::VertexImplList>(m_impl.Get(), object.Get(), out,
                                                &HevKrJournalImpl::GetRelatedVertices, &HevKrTopFactory::WrapVertices);
}

bool HevKrJournal::IsRecorded(const HevKrRefPtr<HevKrTopCell>& cell) const {
    if (!cell || !m_impl) {
        return false;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl = ResolveImpl(cell.Get());
    return m_impl->IsRecordedCell(dynamic_cast<HevKrTopCellImpl*>(impl.Get()));
}

bool HevKrJournal::HasBody(const HevKrRefPtr<HevKrTopBody>& body) const {
    if (!m_impl || !body) {
        return false;
    }
    return m_impl->ContainsBody(BodyImplOf(body.Get()));
}

void HevKrJournal::Dump(int level, bool prepare) const {
    if (!m_impl) {
        return;
    }
    if (prepare) {
        m_impl->BeginDump();
    }
    m_impl->Dump(level);
}

void HevKrJournal::DumpDetails(int level) const {
    if (!m_impl) {
        return;
    }
    m_impl->BeginDump();
    m_impl->DumpDetails(level);
}
