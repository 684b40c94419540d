// Traced lines (split lines, inflections, reflections) as display polylines:
// every traced body becomes one polyline of 40 points per edge, evenly
// spaced in each edge's own parameter, both ends included (a joint of two
// edges is therefore present twice), optionally followed by copies mirrored
// at a symmetry plane; every polyline is then wrapped into a new body.
#pragma once

#include <vector>

#include "operators/base/HevKrSectionGeometry.h"
#include "operators/base/HevKrSectionServices.h"
#include "platform/host/base/opennurbs_xform.h"

class HevKrTopBody;
class KrxMatPlane;

// Samples the bodies (SampleTracedLines), appends mirrored copies after the
// unmirrored ones when mirrorOn, and appends one new body per polyline to
// `out` (never cleared). True when `out` holds an entry afterwards.
bool TracedLinesToBodies(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, bool mirrorOn,
                         const KrxMatPlane& mirrorPlane, HevKrTopObjectList& out);

// Clears the list, then appends one polyline per non-empty body in input
// order (a body without edges gives a polyline without points). Points that
// are not numbers are left out. Always true.
bool SampleTracedLines(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, SharedPolylineList& polylines);

// Clears `mirrored`, then appends a transformed copy of every polyline, each
// in a holder of its own.
void MirrorPolylineCurves(const SharedPolylineList& polylines, const ON_Xform& transformation,
                          SharedPolylineList& mirrored);
