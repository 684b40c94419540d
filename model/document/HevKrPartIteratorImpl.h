// The host side of the part iterator: walks the objects of a host document
// with the host's visibility, selection and object-type filters and an
// optional layer filter, and hands each object out as a reference.
//
// Made without a host document it has no host iterator: the walk answers
// false and the filters do nothing but restart it.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <memory>
#include <unordered_set>

class CRhinoObject;
class CRhinoObjectIterator;
class HevKrFeatureInfoImpl;
class HevKrPartDocumentImpl;

class HevKrPartIteratorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrPartIteratorImpl, HevKrBaseUnknown)

    // A host iterator over the normal and locked objects of the active
    // category of the document's host document; none without document.
    explicit HevKrPartIteratorImpl(const HevKrPartDocumentImpl* document);
    ~HevKrPartIteratorImpl() override;
    HevKrPartIteratorImpl(const HevKrPartIteratorImpl&) = delete;
    HevKrPartIteratorImpl& operator=(const HevKrPartIteratorImpl&) = delete;

    // Restarts the walk and puts the first accepted object into the
    // reference; false (reference unchanged) when there is none, without host
    // iterator or for a null reference.
    bool GetFirst(HevKrFeatureInfoImpl* reference);
    // The next accepted object; the first one when nothing was handed out
    // since the last restart.
    bool GetNext(HevKrFeatureInfoImpl* reference);
    // Without visibleOnly the walk is remade over the normal, locked and
    // hidden objects of the host's active document; then the host's visible
    // and selected filters are set. Restarts the walk.
    void Reset(bool visibleOnly, bool selectedOnly);
    // Restarts the walk and sets the host's object-type filter (host type
    // bits; 0 lets every type pass).
    void SetObjectFilter(unsigned int typeMask);
    // Restarts the walk and passes only objects on the layer or on one of its
    // sublayers at any depth (layers of the host's active document, read
    // now; later changes of the layer table are not seen). An index that
    // names no live layer passes nothing.
    void SetLayerFilter(int layerIndex);
    // Restarts the walk (the next GetNext gives the first object).
    void ClearStarted() { m_started = false; }
    bool HasHostIterator() const { return m_iterator != nullptr; }

private:
    bool Accepts(const CRhinoObject* object) const;
    bool HandOut(const CRhinoObject* object, HevKrFeatureInfoImpl* reference);

    bool m_started = false;
    bool m_hasLayerFilter = false;
    int m_filterLayer = -1;
    // The layers below the filter layer, at any depth.
    std::unordered_set<int> m_layersBelow;
    unsigned int m_documentSerial = 0;
    std::unique_ptr<CRhinoObjectIterator> m_iterator;
};
