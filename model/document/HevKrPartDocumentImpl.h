// The host side of a part document: the host document it works on and that
// document's model name. Made for the active document of the host
// application, or for a given document (the document of a referenced
// object). Without a host document every operation answers its neutral value.
//
// Only what the part iterator and the feature info need is here; the saving,
// naming and undo work of the part document comes with the feature core.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

class CRhinoDoc;

class HevKrPartDocumentImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrPartDocumentImpl, HevKrBaseUnknown)

    // Over the document (null allowed: no document).
    explicit HevKrPartDocumentImpl(CRhinoDoc* document);
    // A new implementation over the host application's active document
    // (without document when the host has none).
    static HevKrRefPtr<HevKrPartDocumentImpl> GetActive();

    CRhinoDoc* GetDocument() const { return m_document; }
    const HevKrString& GetName() const { return m_name; }
    // Document names equal (two empty names are equal).
    bool IsSameDocument(const HevKrPartDocumentImpl* other) const;

private:
    HevKrString m_name;
    CRhinoDoc* m_document = nullptr;
};
