// Feet of points on host objects along a direction, and the parts of a curve
// that lie over an object: the measuring services of the distance polylines.
//
// A foot "along a direction" is the hit nearest to the point of the line
// through it along the direction, the line reaching three times the object's
// box diagonal to both sides. With the closest-point test on, the object's
// closest point C is tried first: within 0.01 of the point it is the foot at
// once; otherwise the point must stand over C (C inside a face, the direction
// from C to the point within 5 degrees of the normal there or its opposite),
// and that direction replaces the given one. A point beside a surface or a
// mesh, whose closest point lies on the boundary with the point off to the
// side, therefore has no foot.
//
// Bad input answers false or an empty list: no object, no faces, a point or
// a direction that is not finite, a zero direction. Nothing is logged.
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_point.h"

class ON_Brep;
class ON_Curve;
class ON_Mesh;
class ON_Surface;

// The foot of point on the brep's faces (hits outside the trims, tolerance
// 0.01, are ignored). With the closest-point test the closest point must lie
// strictly inside a face.
bool ProjectPointToBrep(const ON_3dPoint& point, const ON_Brep* brep, ON_3dPoint& foot, bool closestPointTest,
                        const ON_3dVector& direction);
// The same on a surface. For a brep face the hits must lie on the trimmed
// face; when the closest point lies outside it, the given direction stays in
// use (no 5-degree test).
bool ProjectPointToSurface(const ON_3dPoint& point, const ON_Surface* surface, ON_3dPoint& foot,
                           bool closestPointTest, const ON_3dVector& direction);
// The same on a mesh's faces (through its face tree); the closest-point test
// asks the closest point's face normal.
bool IntersectMeshAlongDirection(const ON_3dPoint& point, const ON_Mesh* mesh, ON_3dPoint& foot,
                                 bool closestPointTest, const ON_3dVector& direction);

// The parts of the curve's domain whose points have a foot on the object (the
// projections above with the closest-point test on, direction z): the domain
// in 99 equal pieces, a piece covered when both ends project; where only one
// end does, the border is bisected along the piece's chord to within
// tolerance and taken back to the curve by its closest point. Adjacent parts
// are merged; parts of no length are left out. In increasing order.
ON_SimpleArray<ON_Interval> CurveIntervalsOverBrep(const ON_Curve* curve, const ON_Brep* brep, double tolerance);
ON_SimpleArray<ON_Interval> CurveIntervalsOverMesh(const ON_Curve* curve, const ON_Mesh* mesh, double tolerance);
ON_SimpleArray<ON_Interval> CurveIntervalsOverSurface(const ON_Curve* curve, const ON_Surface* surface,
                                                      double tolerance);

// The crossing of the curve with the plane of smallest curve parameter
// (within tolerance of the plane); false when the curve does not reach it.
bool FirstCurvePlaneIntersection(const ON_Curve* curve, const ON_Plane& plane, double tolerance, ON_3dPoint& point);
