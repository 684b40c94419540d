/*
 * Forwards section and intersection requests to functions installed at run time with
 * HevKrInstallSectionServices. One table shared by the calls holds them. An empty slot makes its
 * request do nothing, or answer false where there is an answer, and the caller's output is then
 * left as it was.
 */
#include "analysis/computations/HevKrSectionServices.h"

#include <utility>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

HevKrSectionServices& Installed() {
    static HevKrSectionServices services;
    return services;
}

}  // namespace

void ComputePlaneSections(HevKrTopObjectList& pieces, const HevKrTopObjectList& objects,
                          const KrxMatPlane& plane) {
    if (Installed().planeSections) {
        Installed().planeSections(pieces, objects, plane);
    }
}

void FitSectionCurves(HevKrTopObjectList& curves, const HevKrTopObject* sectionResult,
                      const HevKrTopObject* sectionedBody, const KrxMatPlane& plane,
                      double tolerance, int highestOrder) {
    if (sectionResult == nullptr || sectionedBody == nullptr) {
        return;
    }
    if (Installed().fitSectionCurves) {
        Installed().fitSectionCurves(curves, sectionResult, sectionedBody, plane, tolerance,
                                     highestOrder);
    }
}

bool IntersectCurveWithBody(const HevKrTopObject* curveBody, const HevKrTopObject* surfaceBody,
                            Krx3DPoint& point) {
    if (curveBody == nullptr || surfaceBody == nullptr || !Installed().intersectCurveWithBody) {
        return false;
    }
    // The service writes to a copy, so a failed intersection leaves the caller's point unchanged.
    Krx3DPoint found = point;
    if (!Installed().intersectCurveWithBody(curveBody, surfaceBody, found)) {
        return false;
    }
    point = found;
    return true;
}

HevKrSectionServices HevKrInstallSectionServices(HevKrSectionServices services) {
    // The old table is handed back so that the caller can install it again.
    HevKrSectionServices previous = std::move(Installed());
    Installed() = std::move(services);
    return previous;
}
