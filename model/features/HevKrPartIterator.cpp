/*
 * Forwards each step of the walk to the implementation in m_impl, which is created only when the
 * constructor gets a document. Without it the two Get calls answer false and the setters do
 * nothing. SetObjectFilter first folds its three arguments into one mask through ObjectFilterMask.
 */
#include "model/features/HevKrPartIterator.h"

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartIteratorImpl.h"
#include "model/features/HevKrPartDocument.h"

HevKrPartIterator::HevKrPartIterator(const HevKrPartDocument* document) {
    if (document != nullptr) {
        m_impl = HevKrRefPtr<HevKrPartIteratorImpl>::Adopt(new HevKrPartIteratorImpl(document->GetImpl().Get()));
    }
}

HevKrPartIterator::HevKrPartIterator(const HevKrRefPtr<HevKrPartDocument>& document)
    : HevKrPartIterator(document.Get()) {}

HevKrPartIterator::~HevKrPartIterator() = default;

bool HevKrPartIterator::GetFirst(HevKrFeatureInfo& info) {
    HevKrFeatureInfoImpl* reference = info.GetImplPtr();
    return m_impl && reference != nullptr && m_impl->GetFirst(reference);
}

bool HevKrPartIterator::GetNext(HevKrFeatureInfo& info) {
    HevKrFeatureInfoImpl* reference = info.GetImplPtr();
    return m_impl && reference != nullptr && m_impl->GetNext(reference);
}

void HevKrPartIterator::Reset(bool visibleOnly, bool selectedOnly) {
    if (m_impl) {
        m_impl->Reset(visibleOnly, selectedOnly);
    }
}

void HevKrPartIterator::SetLayer(int layerIndex) {
    if (m_impl) {
        m_impl->SetLayerFilter(layerIndex);
    }
}

unsigned int HevKrPartIterator::ObjectFilterMask(int typeBits, bool curves, bool meshes) {
    // The cast comes before the shift, so a negative typeBits is shifted as unsigned. typeBits 1
    // gives 16, and with curves and meshes 16 + 4 + 32 = 52. typeBits 2 already gives 32, the mesh
    // bit, even with meshes false.
    unsigned int mask = (static_cast<unsigned int>(typeBits) << 4) & 0xFFFu;
    if (curves) {
        mask |= 4u;
    }
    if (meshes) {
        mask |= 32u;
    }
    return mask;
}

void HevKrPartIterator::SetObjectFilter(int typeBits, bool curves, bool meshes) {
    if (m_impl) {
        m_impl->SetObjectFilter(ObjectFilterMask(typeBits, curves, meshes));
    }
}
