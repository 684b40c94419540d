/*
 * Forwards plane creation to a host-bound factory that the constructor makes; a plane is first
 * turned into a frame, so both creation calls end in CreatePlaneFromAxis.
 */
#include "model/features/HevKrGeoFeatFactory.h"

#include "model/document/HevKrGeoFeatFactoryImpl.h"
#include "model/features/HevKrPartDocument.h"

#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/KrxMatPlane.h"

HevKrGeoFeatFactory::HevKrGeoFeatFactory(const HevKrRefPtr<HevKrPartDocument>& document) : m_document(document) {
    if (m_document && m_document->GetImpl()) {
        m_hostFactory = HevKrMakeRef<HevKrGeoFeatFactoryImpl>(m_document->GetImpl().Get());
    }
}

HevKrGeoFeatFactory::~HevKrGeoFeatFactory() = default;

int HevKrGeoFeatFactory::CreatePlaneFromAxis(const Krx3DAxis& frame) {
    // Stays null for good when the document had no implementation at construction; it is not
    // looked up again.
    if (!m_hostFactory) {
        return -1;
    }
    return m_hostFactory->CreatePlaneFromAxis(frame);
}

int HevKrGeoFeatFactory::CreatePlane(const KrxMatPlane& plane) { return CreatePlaneFromAxis(Krx3DAxis(plane)); }
