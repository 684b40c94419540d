// Stands in for the host SDK: helpers shared by the ON_Brep stand-in's sources
// (trim sampling, boxes, iso flags, loop areas and measured tolerances).
#pragma once

#include "platform/host/brep/opennurbs_brep.h"

#include <vector>

namespace zh {

// Parameters at which a curve is sampled densely enough for polygon work: the span
// ends plus `per_span` points inside each span (at least `min_total` overall).
std::vector<double> CurveSampleParameters(const ON_Curve& c, int per_span, int min_total = 0);

// Box in (u, v, 0) of the trim's part of the 2-D curve c (the whole curve when the trim
// does not view it).
ON_BoundingBox TrimBox(const ON_Curve* c, const ON_BrepTrim& trim);

// The iso flag a trim deserves from its 2-D curve and its face's surface domain.
ON_BrepTrim::ISO TrimIsoFlag(const ON_Brep& brep, const ON_BrepTrim& trim);

// Signed area in (u, v) enclosed by the loop's trims (positive counter-clockwise).
double LoopSignedArea(const ON_Brep& brep, const ON_BrepLoop& loop);

// Largest distance, over samples, between the edge and the surface along each of its
// trims (0 when nothing can be measured).
double EdgeDeviation(const ON_Brep& brep, const ON_BrepEdge& edge);

// Largest distance from the vertex to the edge ends and trim images that meet it.
double VertexDeviation(const ON_Brep& brep, const ON_BrepVertex& vertex);

// Transforms the curve or surface in the slot; one that cannot take the map itself (an
// arc under a non-uniform scale, a plane surface under a shear) is replaced by its
// transformed NURBS form over the same domain. False when neither works (the slot is
// unchanged).
bool TransformCurveSlot(ON_Curve*& slot, const ON_Xform& xf);
bool TransformSurfaceSlot(ON_Surface*& slot, const ON_Xform& xf);

// Points the proxy at another curve over the same real domain, keeping its own domain
// and direction.
void RepointCurveProxy(ON_CurveProxy& proxy, const ON_Curve* c);

// Applies an affine map of (u, v) to the 2-D curves of the face's trims (copying a curve
// that other faces' trims share) and to the trim and loop boxes. False, with nothing
// changed, when a curve cannot be mapped.
bool TransformFaceTrims(ON_Brep& brep, ON_BrepFace& face, const ON_Xform& xf);

}  // namespace zh
