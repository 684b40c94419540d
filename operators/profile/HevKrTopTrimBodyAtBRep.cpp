/*
 * Puts two trim operations behind public topology handles: each constructor unwraps its arguments
 * to implementation objects, builds a worker from them and keeps a factory that can wrap the
 * worker's output again. The setters and Execute forward to that worker; after a constructor that
 * returned early they do nothing or answer false. Settings belong before Execute, because the
 * worker reads them while it runs, and results are fetched afterwards.
 */
#include "operators/profile/HevKrTopTrimBodyAtBRep.h"

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtBRepImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopObjectImpl.h"

namespace {

// The conversion to T happens in the assignment between the two pointer types, not in a
// constructor. Where the kind of object matters, callers test the answer for null.
template <class T>
HevKrRefPtr<T> ImplAs(const HevKrTopObject* object) {
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(object);
    HevKrRefPtr<T> out;
    out = impl;
    return out;
}

}  // namespace

HevKrTopTrimBodyAtBRep::HevKrTopTrimBodyAtBRep(const HevKrRefPtr<HevKrTopBody>& body,
                                               const HevKrRefPtr<HevKrTopBody>& cutter) {
    if (!body || !cutter) return;
    HevKrRefPtr<HevKrTopBodyImpl> bodyImpl = ImplAs<HevKrTopBodyImpl>(body.Get());
    HevKrRefPtr<HevKrTopBodyImpl> cutterImpl = ImplAs<HevKrTopBodyImpl>(cutter.Get());
    if (!bodyImpl || !cutterImpl) return;
    m_impl = HevKrRefPtr<HevKrTopTrimBodyAtBRepImpl>::Adopt(
        new HevKrTopTrimBodyAtBRepImpl(bodyImpl.Get(), cutterImpl.Get()));
    // Taken from the body, not the cutter, so the pieces are wrapped by the factory that goes with
    // the object being cut.
    m_factory = GetTopFactoryFor(body.Get());
}

HevKrTopTrimBodyAtBRep::~HevKrTopTrimBodyAtBRep() = default;

bool HevKrTopTrimBodyAtBRep::Execute() { return m_impl && m_impl->Run(); }

void HevKrTopTrimBodyAtBRep::SetSide(int side) {
    if (m_impl) m_impl->SetSide(side);
}

void HevKrTopTrimBodyAtBRep::SetTolerance(double tolerance) {
    if (m_impl) m_impl->SetTolerance(tolerance);
}

void HevKrTopTrimBodyAtBRep::GetResults(std::vector<HevKrRefPtr<HevKrTopObject>>& out) const {
    out.clear();
    if (!m_impl || !m_factory) return;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    m_impl->GetResults(pieces);
    for (const auto& p : pieces) {
        HevKrRefPtr<HevKrTopBody> body = m_factory->WrapBody(p.Get());
        // A piece that cannot be wrapped is skipped, so the list may be shorter than the worker's.
        if (body) out.emplace_back(body);
    }
}

void HevKrTopTrimBodyAtBRep::GetResult(HevKrRefPtr<HevKrTopObject>& out) {
    out.Reset();
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    GetResults(pieces);
    if (pieces.empty()) return;
    if (pieces.size() == 1) {
        out = pieces.front();
        return;
    }
    HevKrTopAssembleOperator assemble(pieces, m_journal.Get());
    assemble.SetTolerances(0.01, 0.001);
    // A failed join leaves the slot empty although pieces exist; GetResults still hands them out
    // one by one.
    if (!assemble.Execute()) return;
    assemble.GetResult(out);
}

HevKrTopTrimWireAtEdge::HevKrTopTrimWireAtEdge(const HevKrRefPtr<HevKrTopObject>& wire,
                                               const HevKrRefPtr<HevKrTopObject>& edge,
                                               const HevKrRefPtr<HevKrTopObject>& support, HevKrJournal* journal) {
    if (!wire || !edge) return;
    HevKrRefPtr<HevKrTopBodyImpl> wireImpl = ImplAs<HevKrTopBodyImpl>(wire.Get());
    HevKrRefPtr<HevKrTopObjectImpl> edgeImpl = GetTopObjectImpl(edge.Get());
    // Only the wire and the edge are required above; the support goes to the worker untested.
    HevKrRefPtr<HevKrTopBodyImpl> supportImpl = ImplAs<HevKrTopBodyImpl>(support.Get());
    m_impl = HevKrRefPtr<HevKrTopTrimWireAtEdgeImpl>::Adopt(
        new HevKrTopTrimWireAtEdgeImpl(wireImpl.Get(), edgeImpl.Get(), supportImpl.Get(), journal));
    // When the wire is not a body its implementation is null, and the factory then comes from the
    // edge.
    m_factory = GetTopFactoryFor(wireImpl ? wire.Get() : edge.Get());
}

HevKrTopTrimWireAtEdge::~HevKrTopTrimWireAtEdge() = default;

bool HevKrTopTrimWireAtEdge::Execute() { return m_impl && m_impl->Run(); }

void HevKrTopTrimWireAtEdge::SetTolerance(double tolerance) {
    if (m_impl) m_impl->SetTolerance(tolerance);
}

void HevKrTopTrimWireAtEdge::SetMode(int mode) {
    if (m_impl) m_impl->SetMode(mode);
}

void HevKrTopTrimWireAtEdge::GetResult(HevKrRefPtr<HevKrTopObject>& out) {
    if (!m_impl || !m_factory) return;
    HevKrRefPtr<HevKrTopBodyImpl> result;
    m_impl->GetResult(result);
    if (result) out = m_factory->WrapBody(result.Get());
}
