// The host side of the geometry-feature factory: turns a kernel frame into a
// host plane and adds it as a named construction plane (work plane) through
// the construction-planes manager. The plane goes into the manager's
// document (the host's active document); the part document the factory was
// made for is kept but not consulted.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrPartDocumentImpl;
class Krx3DAxis;

class HevKrGeoFeatFactoryImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrGeoFeatFactoryImpl, HevKrBaseUnknown)

    // Shares the part document implementation (null allowed).
    explicit HevKrGeoFeatFactoryImpl(HevKrPartDocumentImpl* partDocument);
    ~HevKrGeoFeatFactoryImpl() override;
    HevKrGeoFeatFactoryImpl(const HevKrGeoFeatFactoryImpl&) = delete;
    HevKrGeoFeatFactoryImpl& operator=(const HevKrGeoFeatFactoryImpl&) = delete;

    // The frame's origin, X axis and Y axis make a host plane as the host's
    // plane constructor makes it from a point and two in-plane vectors (X
    // unitised, Y made perpendicular to it within their plane); the plane is
    // added as a construction plane. Answers its work-plane index, or -1:
    // without active document, and for a frame from which no plane can be
    // made (a zero or non-finite axis, parallel axes, a non-finite origin),
    // which adds nothing.
    int CreatePlaneFromAxis(const Krx3DAxis& frame);

    const HevKrRefPtr<HevKrPartDocumentImpl>& GetPartDocument() const { return m_partDocument; }

private:
    HevKrRefPtr<HevKrPartDocumentImpl> m_partDocument;
};
