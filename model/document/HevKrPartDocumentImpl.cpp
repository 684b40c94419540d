#include "model/document/HevKrPartDocumentImpl.h"

#include "platform/host/document/rhinoSdk.h"

HevKrPartDocumentImpl::HevKrPartDocumentImpl(CRhinoDoc* document) : m_document(document) {
    if (document != nullptr) {
        // The model name narrowed character by character.
        const ON_wString& wide = document->ModelName();
        std::string narrow;
        narrow.reserve(static_cast<size_t>(wide.Length()));
        for (int i = 0; i < wide.Length(); ++i) {
            narrow.push_back(static_cast<char>(wide[i]));
        }
        m_name = HevKrString(narrow.c_str(), static_cast<int>(narrow.size()));
    }
}

HevKrRefPtr<HevKrPartDocumentImpl> HevKrPartDocumentImpl::GetActive() {
    return HevKrMakeRef<HevKrPartDocumentImpl>(RhinoApp().ActiveDoc());
}

bool HevKrPartDocumentImpl::IsSameDocument(const HevKrPartDocumentImpl* other) const {
    return other != nullptr && m_name == other->m_name;
}
