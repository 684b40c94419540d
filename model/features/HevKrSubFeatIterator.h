// Walks the sub-features of a referenced host object: the further host
// elements that belong to it. The host of this system has none, so every walk
// ends at once and callers work with the objects themselves.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrFeatureInfo;
class HevKrFeatureInfoImpl;

class HevKrSubFeatIteratorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrSubFeatIteratorImpl, HevKrBaseUnknown)

    HevKrSubFeatIteratorImpl(HevKrFeatureInfoImpl* reference, int mode);
    // The next sub-feature written into the reference; this host has none:
    // false, nothing written.
    bool Next(HevKrFeatureInfoImpl* reference);
    int GetMode() const { return m_mode; }

private:
    int m_mode = 0;
    HevKrRefPtr<HevKrFeatureInfoImpl> m_source;
};

class HevKrSubFeatIterator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrSubFeatIterator, HevKrBaseUnknown)

    // Over the reference's implementation (none for an empty reference), mode 1.
    explicit HevKrSubFeatIterator(const HevKrFeatureInfo& reference);
    ~HevKrSubFeatIterator() override;
    HevKrSubFeatIterator(const HevKrSubFeatIterator&) = delete;
    HevKrSubFeatIterator& operator=(const HevKrSubFeatIterator&) = delete;

    // Fills the reference with the next sub-feature; false at the end, for a
    // reference without implementation, or without iterator implementation.
    bool Next(HevKrFeatureInfo& reference);

private:
    HevKrRefPtr<HevKrSubFeatIteratorImpl> m_impl;
};
