/*
 * Hands each request for a sub-feature to an implementation that always answers false, so a
 * caller's loop ends before its first pass.
 */
#include "model/features/HevKrSubFeatIterator.h"

#include "model/document/HevKrFeatureInfo.h"

HevKrSubFeatIteratorImpl::HevKrSubFeatIteratorImpl(HevKrFeatureInfoImpl* reference, int mode)
    : m_mode(mode), m_source(reference) {}

bool HevKrSubFeatIteratorImpl::Next(HevKrFeatureInfoImpl*) { return false; }

HevKrSubFeatIterator::HevKrSubFeatIterator(const HevKrFeatureInfo& reference) {
    HevKrRefPtr<HevKrFeatureInfoImpl> impl;
    reference.GetImpl(impl);
    // m_impl is made even when the reference yields no implementation; the source is then null,
    // which Next never reads.
    m_impl = HevKrMakeRef<HevKrSubFeatIteratorImpl>(impl.Get(), 1);
}

HevKrSubFeatIterator::~HevKrSubFeatIterator() = default;

bool HevKrSubFeatIterator::Next(HevKrFeatureInfo& reference) {
    HevKrFeatureInfoImpl* target = reference.GetImplPtr();
    if (!m_impl || target == nullptr) {
        return false;
    }
    return m_impl->Next(target);
}
