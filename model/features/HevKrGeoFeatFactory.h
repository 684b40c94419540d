// Places construction planes (work planes) in the host document from frames
// and planes computed on the kernel side. Bound to a part document; when that
// document has a host side, a host-bound factory does the work, adding the
// plane to the construction planes of the active document. Without host side
// both create operations answer -1 and add nothing. No message is shown.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrGeoFeatFactoryImpl;
class HevKrPartDocument;
class Krx3DAxis;
class KrxMatPlane;

class HevKrGeoFeatFactory : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrGeoFeatFactory, HevKrBaseUnknown)

    // Keeps the document (null allowed); makes the host-bound factory when
    // the document has an implementation.
    explicit HevKrGeoFeatFactory(const HevKrRefPtr<HevKrPartDocument>& document);
    ~HevKrGeoFeatFactory() override;
    HevKrGeoFeatFactory(const HevKrGeoFeatFactory&) = delete;
    HevKrGeoFeatFactory& operator=(const HevKrGeoFeatFactory&) = delete;

    // The work-plane index of the new construction plane made from the
    // frame's origin, X axis and Y axis; -1 without host factory, without
    // active document, or for a frame that makes no plane.
    int CreatePlaneFromAxis(const Krx3DAxis& frame);
    // The frame of the plane (origin, X, Y, and Z = X x Y), then as
    // CreatePlaneFromAxis.
    int CreatePlane(const KrxMatPlane& plane);
    bool HasHostFactory() const { return bool(m_hostFactory); }

    const HevKrRefPtr<HevKrPartDocument>& GetPartDocument() const { return m_document; }

private:
    HevKrRefPtr<HevKrPartDocument> m_document;
    HevKrRefPtr<HevKrGeoFeatFactoryImpl> m_hostFactory;
};
