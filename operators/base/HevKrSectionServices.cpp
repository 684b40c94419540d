/*
 * Each of the three entry points looks at one shared set of replaceable functions on each call and
 * either forwards to the installed one or runs the real computation. The slots are tested
 * separately, so replacing one leaves the other two computing as before. Results are appended to
 * the caller's list, never written over it.
 */
#include "operators/base/HevKrSectionServices.h"

#include "operators/base/HevKrFitSectionCurves.h"
#include "operators/base/HevKrSectionGeometry.h"

#include <utility>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

// The local static is built on first use with three empty functions, so the real computations run
// until something is installed.
HevKrSectionServices& Installed() {
    static HevKrSectionServices services;
    return services;
}

}  // namespace

void ComputePlaneSections(HevKrTopObjectList& pieces, const HevKrTopObjectList& objects,
                          const KrxMatPlane& plane) {
    if (Installed().planeSections) {
        Installed().planeSections(pieces, objects, plane);
        return;
    }
    // The section operator's form: no combs, no mirror, one flag already held.
    std::vector<unsigned char> meshFlags(1, 0);
    HevKrTopObjectList combs1, combs2;
    CombExtremes extremes;
    // With combs and mirroring off, the comb lists, extremes and default mirror plane only fill
    // the argument list; the mesh flags are dropped too.
    const HevKrTopObjectList made = ComputeSectionCurves(objects, plane, meshFlags, false, kSectionCombCurvature,
                                                         nullptr, false, KrxMatPlane(), combs1, combs2, extremes);
    pieces.insert(pieces.end(), made.begin(), made.end());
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
        return;
    }
    const HevKrTopObjectList made = FitSectionPolylines(sectionResult, sectionedBody, plane, tolerance, highestOrder);
    curves.insert(curves.end(), made.begin(), made.end());
}

bool IntersectCurveWithBody(const HevKrTopObject* curveBody, const HevKrTopObject* surfaceBody,
                            Krx3DPoint& point) {
    if (curveBody == nullptr || surfaceBody == nullptr) {
        return false;
    }
    // The search works on a copy, so a miss that has already written coordinates cannot alter the
    // caller's point.
    Krx3DPoint found = point;
    const bool hit = Installed().intersectCurveWithBody
                         ? Installed().intersectCurveWithBody(curveBody, surfaceBody, found)
                         : IntersectCurveBodyWithBrep(curveBody, surfaceBody, found);
    if (!hit) {
        return false;
    }
    point = found;
    return true;
}

HevKrSectionServices HevKrInstallSectionServices(HevKrSectionServices services) {
    // Moving out leaves the stored functions in an unspecified state, so the assignment that
    // follows must come before any entry point runs.
    HevKrSectionServices previous = std::move(Installed());
    Installed() = std::move(services);
    return previous;
}
