/*
 * Wraps a projection run so that callers deal only in topology handles. Each constructor finds the
 * factory of one input and builds the implementation from it; if either step is impossible the
 * implementation reference stays empty, and the methods that need it test for that first. Execute
 * has to come before the result getters, which only read what the implementation holds and wrap it
 * with the same factory.
 */
#include "operators/profile/HevKrTopProjectOperator.h"

#include "operators/profile/HevKrTopProjectOperatorImpl.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObjectImpl.h"

namespace {

// The type test guards the static_cast: an object whose implementation is not a body gives an
// empty reference, just as a null object does.
HevKrRefPtr<HevKrTopBodyImpl> BodyImplOf(HevKrTopFactory* factory, const HevKrTopObject* object) {
    HevKrRefPtr<HevKrTopBodyImpl> out;
    if (object == nullptr) return out;
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(factory, object);
    if (HevKrIsA<HevKrTopBodyImpl>(impl.Get())) out = static_cast<HevKrTopBodyImpl*>(impl.Get());
    return out;
}

HevKrRefPtr<HevKrJournalImpl> JournalImplOf(const HevKrJournal* journal) {
    HevKrRefPtr<HevKrJournalImpl> out;
    if (journal != nullptr) out = journal->GetImpl();
    return out;
}

}  // namespace

HevKrTopProjectOperator::HevKrTopProjectOperator(HevKrTopObject* curves, HevKrTopObject* support,
                                                 HevKrJournal* journal, bool normal,
                                                 const Krx3DDirection& direction) {
    if (curves == nullptr) return;
    m_factory = GetTopFactoryFor(curves);
    if (!m_factory) return;
    HevKrRefPtr<HevKrTopBodyImpl> curveImpl = BodyImplOf(m_factory.Get(), curves);
    // The support is not tested here. A null one, or one that is no body, goes in as null and
    // makes Run return false later.
    HevKrRefPtr<HevKrTopBodyImpl> supportImpl = BodyImplOf(m_factory.Get(), support);
    HevKrRefPtr<HevKrJournalImpl> journalImpl = JournalImplOf(journal);
    m_impl = HevKrRefPtr<HevKrTopProjectOperatorImpl>::Adopt(new HevKrTopProjectOperatorImpl(
        curveImpl.Get(), supportImpl.Get(), journalImpl.Get(), normal, direction));
}

HevKrTopProjectOperator::HevKrTopProjectOperator(const Krx3DPoint& point, HevKrTopObject* support,
                                                 HevKrJournal* /*journal*/, bool normal,
                                                 const Krx3DDirection& direction) {
    // The curve constructor takes its factory from the curves; here the support is the only object
    // that can supply one.
    if (support == nullptr) return;
    m_factory = GetTopFactoryFor(support);
    if (!m_factory) return;
    m_impl = HevKrRefPtr<HevKrTopProjectOperatorImpl>::Adopt(new HevKrTopProjectOperatorImpl(point, direction, normal));
}

HevKrTopProjectOperator::~HevKrTopProjectOperator() = default;

bool HevKrTopProjectOperator::Execute() {
    // Set before the early return, so a failed run leaves 1 even when an earlier run had left 0.
    m_status = 1;
    if (!m_impl) return false;
    const bool ok = m_impl->Run();
    if (ok) m_status = 0;
    return ok;
}

int HevKrTopProjectOperator::GetStatus() { return m_status; }

void HevKrTopProjectOperator::GetResult(HevKrRefPtr<HevKrTopObject>& result) {
    result.Reset();
    if (!m_impl || !m_factory) return;
    HevKrRefPtr<HevKrTopBodyImpl> single;
    m_impl->GetSingleResult(single);
    if (!single) return;
    result = m_factory->WrapBody(single.Get());
}

int HevKrTopProjectOperator::GetResultCount() const { return m_impl ? m_impl->GetResultCount() : 0; }

void HevKrTopProjectOperator::GetResultAt(int index, HevKrRefPtr<HevKrTopObject>& result) const {
    result.Reset();
    if (!m_impl || !m_factory) return;
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    // The implementation does not touch the reference for an index out of range, so the fresh
    // local stays empty and signals the miss. With two results, index 2 leaves the caller's slot
    // empty.
    m_impl->GetResult(index, impl);
    if (!impl) return;
    result = m_factory->WrapBody(impl.Get());
}

double HevKrTopProjectOperator::GetResultAndDistance(HevKrRefPtr<HevKrTopObject>& result) const {
    if (!m_factory) return 1e30;
    result.Reset();
    return 1e30;
}

void HevKrTopProjectOperator::ReleaseResults() {
    if (m_impl) m_impl->Reset();
}

void HevKrTopProjectOperator::SetPoint(const Krx3DPoint& point) {
    if (m_impl) m_impl->SetPointMode(point);
}

bool HevKrTopProjectOperator::GetFootObject(HevKrRefPtr<HevKrTopObject>& /*result*/) const { return false; }

void HevKrTopProjectOperator::GetProjectedPoint(Krx3DPoint& point) const {
    // Without an implementation the caller's point keeps its old value.
    if (m_impl) point = m_impl->GetProjectedPoint();
}
