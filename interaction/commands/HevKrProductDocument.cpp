#include "interaction/commands/HevKrProductDocument.h"

#include "model/document/HevKrFeatureInfo.h"

bool HevKrProductDocumentImpl::Contains(const HevKrFeatureInfoImpl&, int, int) const {
    return true;
}

HevKrProductDocument::HevKrProductDocument(const HevKrRefPtr<HevKrProductDocumentImpl>& impl)
    : m_impl(new HevKrRefPtr<HevKrProductDocumentImpl>(impl)) {}

HevKrProductDocument::~HevKrProductDocument() {
    delete m_impl;
}

bool HevKrProductDocument::IsSameAs(const HevKrProductDocument& other) const {
    const HevKrProductDocumentImpl* a = m_impl->Get();
    const HevKrProductDocumentImpl* b = other.m_impl->Get();
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return *a == *b;
}

bool HevKrProductDocument::Contains(const HevKrRefPtr<HevKrFeatureInfo>& object, int a, int b) const {
    if (!object || !*m_impl) {
        return false;
    }
    const HevKrFeatureInfoImpl* impl = object->GetImplPtr();
    if (impl == nullptr) {
        return false;
    }
    return (*m_impl)->Contains(*impl, a, b);
}

HevKrString HevKrProductDocument::GetName() const {
    return *m_impl ? (*m_impl)->GetName() : HevKrString();
}
