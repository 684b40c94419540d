/*
 * Runs a body-with-body intersection on the implementations behind two handles and wraps what it
 * finds into new body handles. Execute fills the piece list and then derives the single result
 * from it, either by taking the first piece or by joining them. GetResult and GetPieces only hand
 * out what Execute stored, so it has to run first.
 */
#include "operators/base/HevKrTopIntersectBodyAtBody.h"

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopIntersectBodyAtBodyImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrRefPtr<HevKrTopBodyImpl> IntersectionBodyImplOf(HevKrTopFactory* factory, const HevKrTopObject* object) {
    if (object == nullptr) return HevKrRefPtr<HevKrTopBodyImpl>();
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(factory, object);
    // The class descriptor is checked before the static_cast; an implementation of another kind
    // yields an empty handle.
    if (impl && impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
        return HevKrRefPtr<HevKrTopBodyImpl>(static_cast<HevKrTopBodyImpl*>(impl.Get()));
    }
    return HevKrRefPtr<HevKrTopBodyImpl>();
}

}  // namespace

HevKrTopIntersectBodyAtBody::HevKrTopIntersectBodyAtBody(const HevKrRefPtr<HevKrTopObject>& first,
                                                         const HevKrRefPtr<HevKrTopObject>& second, double tolerance,
                                                         HevKrJournal* journal)
    : m_first(first), m_second(second), m_tolerance(tolerance), m_journal(journal) {}

HevKrTopIntersectBodyAtBody::~HevKrTopIntersectBodyAtBody() {
    m_pieces.clear();
    m_result.Reset();
    m_journal.Reset();
    m_second.Reset();
    m_first.Reset();
}

bool HevKrTopIntersectBodyAtBody::Execute() {
    m_pieces.clear();
    if (!m_first || !m_second) return false;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_first.Get());
    HevKrRefPtr<HevKrTopBodyImpl> first = IntersectionBodyImplOf(factory.Get(), m_first.Get());
    HevKrRefPtr<HevKrTopBodyImpl> second = IntersectionBodyImplOf(factory.Get(), m_second.Get());
    HevKrJournalImpl* journal = m_journal ? m_journal->GetImpl() : nullptr;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> found;
    {
        // The implementation lives for this run only.
        auto run = HevKrMakeRef<HevKrTopIntersectBodyAtBodyImpl>(first.Get(), second.Get(), m_tolerance, journal);
        // Has to precede Run, which computes the pieces.
        run->SetSurfacePath(m_surfacePath);
        if (!run->Run()) return false;
        // The list holds its own references, so the pieces outlive the implementation object
        // released at the end of this block.
        run->GetResults(found);
    }
    HevKrRefPtr<HevKrTopFactory>& wrapper = HevKrTopFactory::Instance();
    for (const HevKrRefPtr<HevKrTopBodyImpl>& piece : found) {
        // A piece that cannot be wrapped is dropped; the run fails only when none is left.
        if (!piece || !wrapper) continue;
        HevKrRefPtr<HevKrTopBody> body = wrapper->WrapBody(piece.Get());
        if (body) m_pieces.push_back(HevKrRefPtr<HevKrTopObject>(body.Get()));
    }
    if (m_pieces.empty()) return false;
    auto* firstBody = dynamic_cast<HevKrTopBody*>(m_pieces.front().Get());
    // Points are not joined: three crossings give three pieces with the first as the result, while
    // two curves go on to the assembler.
    if (m_pieces.size() == 1 || (firstBody && firstBody->GetDimensionKind() == 0)) {
        m_result = m_pieces.front();
        return true;
    }
    HevKrTopAssembleOperator assemble(m_pieces, m_journal.Get());
    if (assemble.Execute()) {
        HevKrRefPtr<HevKrTopObject> joined;
        assemble.GetResult(joined);
        m_result = joined;
    }
    // A failed join still answers true, because the separate pieces remain available through
    // GetPieces.
    return true;
}

void HevKrTopIntersectBodyAtBody::GetResult(HevKrRefPtr<HevKrTopObject>& result) { result = m_result; }

void HevKrTopIntersectBodyAtBody::GetPieces(std::vector<HevKrRefPtr<HevKrTopObject>>& out) const {
    if (&out == &m_pieces) return;
    out = m_pieces;
}
