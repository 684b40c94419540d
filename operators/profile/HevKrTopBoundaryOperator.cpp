/*
 * Runs the boundary search of a body and hands its loops out as public bodies. Execute unwraps the
 * input and the journal to their implementations and lets a new implementation object do the
 * search. That object is kept, and the accessors wrap its chains through the factory taken from
 * the input body. Before the first Execute the count is 0 and no boundary is handed out.
 */
#include "operators/profile/HevKrTopBoundaryOperator.h"

#include "operators/profile/HevKrTopBoundaryOperatorImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

HevKrTopBoundaryOperator::HevKrTopBoundaryOperator(HevKrJournal* journal) : m_journal(journal) {}

HevKrTopBoundaryOperator::~HevKrTopBoundaryOperator() = default;

// Only stores the body: the accessors go on answering for the last run until Execute is called
// again.
void HevKrTopBoundaryOperator::SetInput(HevKrTopBody* body) { m_body = body; }

void HevKrTopBoundaryOperator::SetTolerances(double first, double second) {
    m_firstTolerance = first;
    m_secondTolerance = second;
}

bool HevKrTopBoundaryOperator::Execute() {
    if (!m_body) return false;
    if (!m_factory) m_factory = GetTopFactoryFor(m_body.Get());
    HevKrRefPtr<HevKrTopObjectImpl> objectImpl = GetTopObjectImpl(m_body.Get());
    HevKrRefPtr<HevKrTopBodyImpl> bodyImpl;
    bodyImpl = objectImpl;
    HevKrJournalImpl* journalImpl = m_journal ? m_journal->GetImpl() : nullptr;
    // Every run gets a fresh implementation, so the chains of an earlier run are released with the
    // old object.
    m_impl = HevKrRefPtr<HevKrTopBoundaryOperatorImpl>::Adopt(
        new HevKrTopBoundaryOperatorImpl(bodyImpl.Get(), journalImpl));
    m_impl->SetTolerances(m_firstTolerance, m_secondTolerance);
    return m_impl->Run();
}

int HevKrTopBoundaryOperator::GetBoundaryCount() const { return m_impl ? m_impl->GetChainCount() : 0; }

void HevKrTopBoundaryOperator::GetBoundaries(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const {
    out.clear();
    if (!m_impl || !m_factory) return;
    HevKrTopBoundaryOperatorImpl::BodyList chains;
    m_impl->GetChains(chains);
    for (const auto& chain : chains) {
        HevKrRefPtr<HevKrTopBody> body = m_factory->WrapBody(chain.Get());
        // A chain that the factory cannot wrap is left out, so the list may be shorter than
        // GetBoundaryCount.
        if (body) out.push_back(body);
    }
}

void HevKrTopBoundaryOperator::GetOuterBoundary(HevKrRefPtr<HevKrTopBody>& out) const {
    if (!m_impl || !m_factory) return;
    HevKrRefPtr<HevKrTopBodyImpl> chain;
    m_impl->GetOuterChain(chain);
    if (!chain) return;
    HevKrRefPtr<HevKrTopBody> body = m_factory->WrapBody(chain.Get());
    if (body) out = body;
}

void HevKrTopBoundaryOperator::GetResult(HevKrRefPtr<HevKrTopObject>& /*out*/) {}
