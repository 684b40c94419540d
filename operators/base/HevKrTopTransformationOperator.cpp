/*
 * Resolves a body handle to its factory and body implementation in the constructor and builds a
 * transformation implementation from them. Execute only forwards to that implementation, and
 * GetResult lets the same factory wrap the transformed body in a new handle. Both members are
 * heap-allocated holders that exist from construction on but may stay empty, so the later methods
 * test what a holder contains, not its pointer.
 */
#include "operators/base/HevKrTopTransformationOperator.h"

#include "operators/profile/HevKrTopTransformationOperatorImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"

HevKrTopTransformationOperator::HevKrTopTransformationOperator(const KrxMatPlane& source, const KrxMatPlane& target,
                                                               const bool& scale, const double& scaleFactor,
                                                               const HevKrRefPtr<HevKrTopObject>& body,
                                                               const HevKrRefPtr<HevKrJournal>& journal)
    : m_impl(new HevKrRefPtr<HevKrTopTransformationOperatorImpl>()), m_factory(new HevKrRefPtr<HevKrTopFactory>()) {
    // Returning early leaves both holders allocated but empty, which makes Execute answer false
    // and GetResult do nothing.
    if (!body) return;
    *m_factory = GetTopFactoryFor(body.Get());
    if (!*m_factory) return;
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(m_factory->Get(), body.Get());
    // This type test is what permits the static_cast below, which checks nothing itself.
    if (!impl || !impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) return;
    HevKrJournalImpl* journalImpl = nullptr;
    if (journal) {
        HevKrJournalImpl* candidate = journal->GetImpl();
        // A journal with an implementation of another type counts as no journal; the operator is
        // still built.
        if (candidate != nullptr && candidate->IsA(HevKrJournalImpl::StaticTypeDescriptor())) journalImpl = candidate;
    }
    *m_impl = HevKrMakeRef<HevKrTopTransformationOperatorImpl>(
        source, target, scale, scaleFactor, static_cast<HevKrTopBodyImpl*>(impl.Get()), journalImpl);
}

HevKrTopTransformationOperator::~HevKrTopTransformationOperator() {
    m_factory->Reset();
    delete m_factory;
    m_impl->Reset();
    delete m_impl;
}

bool HevKrTopTransformationOperator::Execute() { return *m_impl ? (*m_impl)->Run() : false; }

void HevKrTopTransformationOperator::GetResult(HevKrRefPtr<HevKrTopObject>& result) {
    if (!*m_factory || !*m_impl) return;
    HevKrRefPtr<HevKrTopBodyImpl> body;
    (*m_impl)->GetResult(body);
    if (!body) return;
    HevKrRefPtr<HevKrTopBody> wrapped = (*m_factory)->WrapBody(body.Get());
    if (wrapped) result = HevKrRefPtr<HevKrTopObject>(wrapped);
}
