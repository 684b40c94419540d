/*
 * Turns a list of objects into body implementations once, at construction, and then forwards the
 * work to a single implementation object. The factory found through the first non-null object is
 * kept, because it is needed again to wrap the implementation's result body into a handle.
 * Settings pass straight through to the implementation, so they belong before Execute. Execute
 * remembers whether the pieces joined; GetResult depends on that memory, while GetResultInfo asks
 * the implementation directly.
 */
#include "operators/base/HevKrTopAssembleOperator.h"

#include "operators/profile/HevKrTopAssembleOperatorImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrJournalImpl* JournalImplOf(const HevKrJournal* journal) {
    return journal != nullptr ? journal->GetImpl() : nullptr;
}

}  // namespace

HevKrTopAssembleOperator::HevKrTopAssembleOperator(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                                                   HevKrJournal* journal) {
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> bodies;
    for (const auto& object : objects) {
        if (!object) {
            continue;
        }
        // The first non-null object decides the factory, and that same factory is then asked for
        // the implementation of each later object too.
        if (!m_factory) {
            m_factory = GetTopFactoryFor(object.Get());
        }
        HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(m_factory.Get(), object.Get());
        // The type check is what permits the static_cast below.
        if (impl && impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
            bodies.emplace_back(static_cast<HevKrTopBodyImpl*>(impl.Get()));
        }
    }
    // One non-null object is enough to get an implementation, even when no entry turned out to be
    // a body and the list is empty.
    if (m_factory) {
        m_impl = HevKrMakeRef<HevKrTopAssembleOperatorImpl>(bodies, JournalImplOf(journal));
    }
}

HevKrTopAssembleOperator::~HevKrTopAssembleOperator() = default;

void HevKrTopAssembleOperator::SetTolerances(double joinTolerance, double secondTolerance) {
    if (m_impl) {
        m_impl->SetTolerances(joinTolerance, secondTolerance);
    }
}

void HevKrTopAssembleOperator::SetMergeFaces(bool merge) {
    if (m_impl) {
        m_impl->SetAlignFaces(merge);
    }
}

void HevKrTopAssembleOperator::SetJoinWhereTheyMeet(bool join) {
    if (m_impl) {
        m_impl->SetJoinWhereTheyMeet(join);
    }
}

void HevKrTopAssembleOperator::SetCloseCurveGaps(bool close) {
    if (m_impl) {
        m_impl->SetCloseCurveGaps(close);
    }
}

void HevKrTopAssembleOperator::SetMode(bool mode) {
    if (m_impl) {
        m_impl->SetMode(mode);
    }
}

void HevKrTopAssembleOperator::SetJournal(HevKrJournal* journal) {
    // A null journal leaves the one given at construction in place.
    if (m_impl && journal != nullptr) {
        m_impl->SetJournal(JournalImplOf(journal));
    }
}

bool HevKrTopAssembleOperator::Execute() {
    m_joined = m_impl ? m_impl->Run() : false;
    return m_joined;
}

void HevKrTopAssembleOperator::GetResultInfo(HevKrRefPtr<HevKrTopObject>& result, int& count, int* status,
                                             bool* flag, double* tolerance) const {
    if (!m_factory || !m_impl) {
        return;
    }
    // The optional outputs go through locals because their pointers may be null; count is handed
    // on directly.
    HevKrRefPtr<HevKrTopBodyImpl> body;
    int implStatus = 0;
    bool implFlag = false;
    double implTolerance = 0.0;
    m_impl->GetResultInfo(body, count, implStatus, implFlag, implTolerance);
    if (status != nullptr) {
        *status = implStatus;
    }
    if (flag != nullptr) {
        *flag = implFlag;
    }
    if (tolerance != nullptr) {
        *tolerance = implTolerance;
    }
    if (body) {
        result = m_factory->WrapBody(body.Get());
    }
}

void HevKrTopAssembleOperator::GetResult(HevKrRefPtr<HevKrTopObject>& out) {
    if (!m_joined) {
        return;
    }
    int count = 0;
    GetResultInfo(out, count);
}
