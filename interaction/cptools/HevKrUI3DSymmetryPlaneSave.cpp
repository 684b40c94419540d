/*
 * Runs a plane through a short-lived feature factory over the active document and returns the
 * factory's result unchanged.
 */
#include "interaction/cptools/HevKrUI3DSymmetryPlaneSave.h"

#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrGeoFeatFactory.h"
#include "model/features/HevKrPartDocument.h"

int SaveSymmetryPlaneAsWorkPlane(const KrxMatPlane& plane) {
    const HevKrRefPtr<HevKrPartDocumentImpl> active = HevKrPartDocumentImpl::GetActive();
    if (!active) {
        return -1;  // no document to keep the plane in
    }
    // The factory takes a document wrapper, built only after the check above rules out a null
    // implementation.
    HevKrGeoFeatFactory factory(HevKrMakeRef<HevKrPartDocument>(active));
    return factory.CreatePlane(plane);
}
