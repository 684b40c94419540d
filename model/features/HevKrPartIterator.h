// Walks the host objects of a part document (curves, B-reps or meshes,
// optionally only visible, selected or on one layer) and hands each one out
// as a reference. The walk itself, with its state and filters, lives in the
// implementation; an iterator made without a document has none and answers
// false.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrFeatureInfo;
class HevKrPartDocument;
class HevKrPartIteratorImpl;

class HevKrPartIterator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrPartIterator, HevKrBaseUnknown)

    // Over the normal and locked objects of the document; no walk for a null
    // document.
    explicit HevKrPartIterator(const HevKrPartDocument* document);
    explicit HevKrPartIterator(const HevKrRefPtr<HevKrPartDocument>& document);
    HevKrPartIterator(const HevKrPartIterator&) = delete;
    HevKrPartIterator& operator=(const HevKrPartIterator&) = delete;
    ~HevKrPartIterator() override;

    bool HasImpl() const { return bool(m_impl); }
    // The first object that passes the filters; false (info unchanged)
    // without walk, for an info without implementation, or when none passes.
    bool GetFirst(HevKrFeatureInfo& info);
    // The next one; the first after construction or a restart.
    bool GetNext(HevKrFeatureInfo& info);
    // Restarts. Without visibleOnly the walk is remade over the normal,
    // locked and hidden objects of the current document; with it only
    // visible objects pass. selectedOnly passes only selected objects.
    void Reset(bool visibleOnly, bool selectedOnly);
    // Restarts and passes only objects of that layer (or its sublayers).
    void SetLayer(int layerIndex);
    // Restarts and sets the host object-type filter: typeBits shifted left
    // by 4 (12 bits kept; 1 selects B-reps), plus the curve bit 4 and the
    // mesh bit 32 on request. A filter of 0 lets every type pass.
    void SetObjectFilter(int typeBits, bool curves, bool meshes);

    // The host type mask SetObjectFilter sets.
    static unsigned int ObjectFilterMask(int typeBits, bool curves, bool meshes);

private:
    HevKrRefPtr<HevKrPartIteratorImpl> m_impl;
};
