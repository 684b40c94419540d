// Part document: the handle through which the feature core reaches the host
// document. It holds no host state itself; its implementation does the host
// work. Only the making of handles is here so far; saving, naming and undo
// grouping come with the rest of the feature core.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrPartDocumentImpl.h"

class HevKrPartDocument : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrPartDocument, HevKrBaseUnknown)

    // Shares the implementation (null allowed).
    explicit HevKrPartDocument(HevKrPartDocumentImpl* impl);
    explicit HevKrPartDocument(const HevKrRefPtr<HevKrPartDocumentImpl>& impl);
    ~HevKrPartDocument() override;
    HevKrPartDocument(const HevKrPartDocument&) = delete;
    HevKrPartDocument& operator=(const HevKrPartDocument&) = delete;

    // A new handle over a new implementation for the host's active document
    // (an implementation without document when the host has none). Every
    // call makes a new handle.
    static HevKrRefPtr<HevKrPartDocument> GetCurrent();

    // The implementation reference (null when there is none).
    const HevKrRefPtr<HevKrPartDocumentImpl>& GetImpl() const { return m_impl; }
    void GetImpl(HevKrRefPtr<HevKrPartDocumentImpl>& cell) const { cell = m_impl; }
    // The host document's model name; empty without document.
    HevKrString GetName() const;
    // True when both implementations' document names are equal (two empty
    // names are equal).
    bool IsSameDocument(const HevKrPartDocument* other) const;
    bool IsOtherDocument(const HevKrPartDocument* other) const { return !IsSameDocument(other); }

private:
    HevKrRefPtr<HevKrPartDocumentImpl> m_impl;
};
