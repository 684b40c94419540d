// Picking and projection queries on openNURBS objects: the control point,
// curve end or curve point nearest to a pick line; the hit of a line or a
// curve on a brep, a mesh or a surface (respecting the trims of brep faces);
// whether a point projects onto a target along a direction or along the
// target's normal; and the parameter intervals of a curve whose points
// project.
//
// "Best along the line": of several hit points, the one with the largest
// parameter along the pick line (the farthest from its start). Hits on brep
// faces count when their surface parameters lie on the trimmed face within
// 0.01 (boundary included).
//
// Stateless; failures are a false answer, -1, an unchanged out point or an
// empty array. Null inputs answer that way too.
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_point.h"

class ON_Brep;
class ON_Curve;
class ON_Mesh;
class ON_PolylineCurve;
class ON_Surface;

// ---- nearest to a line

// Over the control points of every face whose surface is an ON_NurbsSurface.
bool NearestBrepControlPointToLine(const ON_Line& line, const ON_Brep* brep, ON_3dPoint& point, double& distance);
// The curve must be an ON_NurbsCurve.
bool NearestCurveControlPointToLine(const ON_Line& line, const ON_Curve* curve, ON_3dPoint& point,
                                    double& distance);
// The curve's start or end point (with segments and a poly curve: the ends of
// every segment) nearest to the line; the start wins a tie.
bool NearestCurveEndToLine(const ON_Line& line, const ON_Curve* curve, ON_3dPoint& point, double& distance,
                           bool segments);
// The curve point nearest to the line, searched on a 50-point polyline and
// refined on the curve (a trim's point evaluated on its face).
bool NearestCurvePointToLine(const ON_Line& line, const ON_Curve* curve, ON_3dPoint& point, double& distance);
// The point of the polyline (at least two vertices) nearest to the line.
bool LinePolylineClosestPoint(const ON_Line& line, const ON_PolylineCurve* polyline, ON_3dPoint& point,
                              double& distance);
// Index of the point nearest to the line, or -1.
int NearestPointIndexToLine(const ON_Line& line, const ON_SimpleArray<ON_3dPoint>& points);
// Index of the point nearest to point (only points nearer than 99999999.999), or -1.
int NearestPointIndex(const ON_3dPoint& point, const ON_SimpleArray<ON_3dPoint>& points);
// Index of the point best along the line, or -1.
int FarthestAlongLineIndex(const ON_Line& line, const ON_SimpleArray<ON_3dPoint>& points);

// ---- hits

// The index of the face hit (the hit best along the line), or -1.
int LineHitOnBrep(const ON_Line& line, const ON_Brep* brep, ON_3dPoint& point);
// The first hit on the first face (in face order) that the curve hits.
bool CurveHitOnBrep(const ON_Curve* curve, const ON_Brep* brep, ON_3dPoint& point);
// The first hit of the curve on the surface (on the trimmed face for a brep face).
bool CurveHitOnSurface(const ON_Curve* curve, const ON_Surface* surface, ON_3dPoint& point);
bool LineHitOnMesh(const ON_Line& line, const ON_Mesh* mesh, ON_3dPoint& point);
bool LineHitOnSurface(const ON_Line& line, const ON_Surface* surface, ON_3dPoint& point);

// ---- projection

// Whether point projects onto the target: along direction (both ways), or in
// normal mode along the target's normal at the point's foot (a point closer
// than 0.01 to the target projects onto its foot; a foot on a brep edge or
// vertex, or a direction more than 5 degrees from the normal, does not). hit
// receives the point hit.
bool PointProjectsOnBrep(const ON_3dPoint& point, const ON_Brep* brep, ON_3dPoint& hit, bool normalMode,
                         const ON_3dVector& direction);
bool PointProjectsOnMesh(const ON_3dPoint& point, const ON_Mesh* mesh, ON_3dPoint& hit, bool normalMode,
                         const ON_3dVector& direction);
bool PointProjectsOnSurface(const ON_3dPoint& point, const ON_Surface* surface, ON_3dPoint& hit, bool normalMode,
                            const ON_3dVector& direction);

// Between a point that projects and one that does not (either order): a point
// that projects within tolerance of the boundary between the two, by bisection
// (30 steps). Both project: true with the second point; neither: false.
bool ProjectionBoundaryOnBrep(const ON_Brep* brep, const ON_3dPoint& first, const ON_3dPoint& second,
                              bool normalMode, const ON_3dVector& direction, double tolerance, ON_3dPoint& point);
bool ProjectionBoundaryOnMesh(const ON_Mesh* mesh, const ON_3dPoint& first, const ON_3dPoint& second,
                              bool normalMode, const ON_3dVector& direction, double tolerance, ON_3dPoint& point);
bool ProjectionBoundaryOnSurface(const ON_Surface* surface, const ON_3dPoint& first, const ON_3dPoint& second,
                                 bool normalMode, const ON_3dVector& direction, double tolerance,
                                 ON_3dPoint& point);

// The parameter intervals of the curve whose points project onto the target
// (touching intervals merged), sampled on 99 segments for a brep and 29 for a
// mesh or surface.
ON_SimpleArray<ON_Interval> ProjectableIntervalsOnBrep(const ON_Curve* curve, const ON_Brep* brep, double tolerance,
                                                       bool normalMode, const ON_3dVector& direction);
ON_SimpleArray<ON_Interval> ProjectableIntervalsOnMesh(const ON_Curve* curve, const ON_Mesh* mesh, double tolerance,
                                                       bool normalMode, const ON_3dVector& direction);
ON_SimpleArray<ON_Interval> ProjectableIntervalsOnSurface(const ON_Curve* curve, const ON_Surface* surface,
                                                          double tolerance, bool normalMode,
                                                          const ON_3dVector& direction);
