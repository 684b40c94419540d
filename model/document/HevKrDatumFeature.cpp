#include "model/document/HevKrDatumFeature.h"

#include "model/document/HevKrFeatureImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrPartDocument.h"

namespace {

// The host-bound part document of the current model, when it reaches a host
// document; null otherwise.
HevKrRefPtr<HevKrPartDocumentImpl> CurrentPartDocumentImpl() {
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::Instance();
    if (!access) {
        return nullptr;
    }
    const HevKrRefPtr<HevKrPartDocument>& document = access->GetPartDocument();
    if (!document) {
        return nullptr;
    }
    HevKrRefPtr<HevKrPartDocumentImpl> impl = document->GetImpl();
    // A part document without host document has nowhere to put a datum: it
    // is treated as no part document at all, so the caller is not handed a
    // reference that can never denote anything.
    if (!impl || impl->GetDocument() == nullptr) {
        return nullptr;
    }
    return impl;
}

}  // namespace

void HevKrDatumFeature::CreateDatum(const HevKrTopObject* body, std::uint32_t /*flags*/, InfoList& output) {
    output.clear();
    HevKrRefPtr<HevKrPartDocumentImpl> partDocument = CurrentPartDocumentImpl();
    if (!partDocument) {
        return;
    }
    auto feature = HevKrMakeRef<HevKrFeatureImpl>(HevKrWString(), partDocument.Get(), false);
    HevKrFeatureImpl::ImplList created;
    feature->CreateResult(body, created);
    for (const HevKrRefPtr<HevKrFeatureInfoImpl>& reference : created) {
        output.push_back(HevKrMakeRef<HevKrFeatureInfo>(reference));
    }
}

void HevKrDatumFeature::ModifyDatum(HevKrFeatureInfo* reference, const HevKrTopObject* body, bool /*flag*/) {
    if (reference == nullptr) {
        return;
    }
    HevKrFeatureInfoImpl* impl = reference->GetImplPtr();
    if (impl == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrPartDocumentImpl> partDocument = CurrentPartDocumentImpl();
    if (!partDocument) {
        return;
    }
    partDocument->ReplaceResultGeometry(impl, body);
}
