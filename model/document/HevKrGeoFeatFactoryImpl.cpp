#include "model/document/HevKrGeoFeatFactoryImpl.h"

#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrPartDocumentImpl.h"

#include "kernel/primitives/Krx3DAxis.h"
#include "platform/host/base/opennurbs_plane.h"

HevKrGeoFeatFactoryImpl::HevKrGeoFeatFactoryImpl(HevKrPartDocumentImpl* partDocument)
    : m_partDocument(partDocument) {}

HevKrGeoFeatFactoryImpl::~HevKrGeoFeatFactoryImpl() = default;

int HevKrGeoFeatFactoryImpl::CreatePlaneFromAxis(const Krx3DAxis& frame) {
    Krx3DPoint origin;
    Krx3DVector x;
    Krx3DVector y;
    frame.GetOrigin(origin);
    frame.GetXAxis(x);
    frame.GetYAxis(y);
    const ON_Plane plane(ON_3dPoint(origin.GetX(), origin.GetY(), origin.GetZ()),
                         ON_3dVector(x.GetX(), x.GetY(), x.GetZ()), ON_3dVector(y.GetX(), y.GetY(), y.GetZ()));
    // The host's constructor answers the unset plane for a frame it cannot
    // make a plane of. Its coordinates are finite, so the manager would take
    // it and add a construction plane far outside any model: refuse it here.
    if (!plane.IsValid()) {
        return -1;
    }
    return HevKrCPlanesManagerImpl::Instance().AddPlane(plane);
}
