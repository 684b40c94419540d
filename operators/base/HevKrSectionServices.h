// Plane sections of surface bodies, the refit of section polylines into
// smooth curves, and the intersection point of a curve body with a surface
// body: the services the section operator calls.
//
// They are computed by the section geometry (HevKrSectionGeometry.h: the face
// tracer of Sections_Surface.h, the mesh sections) and the refit of
// HevKrFitSectionCurves.h. A test double can take the place of any of the three
// through HevKrInstallSectionServices; the entry points then forward to it.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrTopObject.h"

class Krx3DPoint;
class KrxMatPlane;

using HevKrTopObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

// Appends to `pieces` the plane sections of the objects: topology bodies
// whose curves are curves on the sectioned surfaces with polyline 3-D
// curves (one body per piece of a face; a mesh gives one line per cut
// triangle). Nothing is appended when nothing is cut.
void ComputePlaneSections(HevKrTopObjectList& pieces, const HevKrTopObjectList& objects,
                          const KrxMatPlane& plane);

// Appends to `curves` one body per polyline piece of `sectionResult`, each
// refitted against `sectionedBody` within `tolerance` by a single-span curve
// of order at most `highestOrder`. Nothing when either body is null.
void FitSectionCurves(HevKrTopObjectList& curves, const HevKrTopObject* sectionResult,
                      const HevKrTopObject* sectionedBody, const KrxMatPlane& plane,
                      double tolerance, int highestOrder);

// The intersection point of a curve body with a surface body; false (and
// `point` unchanged) when either is missing or nothing is found.
bool IntersectCurveWithBody(const HevKrTopObject* curveBody, const HevKrTopObject* surfaceBody,
                            Krx3DPoint& point);

// A double for the three entry points; an empty function leaves that entry
// point to the real computation.
struct HevKrSectionServices {
    std::function<void(HevKrTopObjectList&, const HevKrTopObjectList&, const KrxMatPlane&)>
        planeSections;
    std::function<void(HevKrTopObjectList&, const HevKrTopObject*, const HevKrTopObject*,
                       const KrxMatPlane&, double, int)>
        fitSectionCurves;
    std::function<bool(const HevKrTopObject*, const HevKrTopObject*, Krx3DPoint&)>
        intersectCurveWithBody;
};

// Installs `services` and returns the provider it replaces (so a test can put
// it back). Installing a default-constructed value restores the real
// computations.
HevKrSectionServices HevKrInstallSectionServices(HevKrSectionServices services);
