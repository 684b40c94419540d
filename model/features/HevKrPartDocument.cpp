#include "model/features/HevKrPartDocument.h"

HevKrPartDocument::HevKrPartDocument(HevKrPartDocumentImpl* impl) : m_impl(impl) {}

HevKrPartDocument::HevKrPartDocument(const HevKrRefPtr<HevKrPartDocumentImpl>& impl) : m_impl(impl) {}

HevKrPartDocument::~HevKrPartDocument() = default;

HevKrRefPtr<HevKrPartDocument> HevKrPartDocument::GetCurrent() {
    return HevKrMakeRef<HevKrPartDocument>(HevKrPartDocumentImpl::GetActive());
}

HevKrString HevKrPartDocument::GetName() const { return m_impl ? m_impl->GetName() : HevKrString(); }

bool HevKrPartDocument::IsSameDocument(const HevKrPartDocument* other) const {
    if (other == nullptr || !m_impl || !other->m_impl) {
        return false;
    }
    return m_impl->IsSameDocument(other->m_impl.Get());
}
