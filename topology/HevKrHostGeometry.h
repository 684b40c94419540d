// Host geometry operations: thin wrappers around the host's heavy operations
// (split, trim, join, offset, intersect, merge, project, retrim, closest point
// and point-on-face) that adapt its arrays to shared references, and small
// geometric functions on openNURBS objects (polylines from curves, a cone mesh,
// parameter boxes and on-face intervals of trimmed faces, box and vector
// helpers).
//
// Ownership. Output arrays of breps and curves made by the host come back as
// owning references (each in its own holder) and replace the caller's output
// vector. Input vectors of references are handed to the host as raw pointers;
// the references keep ownership. JoinBrepCopies, JoinBreps, NewONMesh,
// NewONPolyline, ArcPolyline and ConeMesh return new objects that the caller
// deletes. RetrimSurface's brep is new and owned by the reference it comes
// back in.
//
// Failures are the host's own answer (bool or count) or an empty result; null
// inputs give false, none or an empty list. Nothing is logged.
#pragma once

#include "topology/HevKrONObjectHolder.h"

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_point.h"

#include <vector>

class ON_Brep;
class ON_BrepFace;
class ON_Curve;
class ON_CurveOnSurface;
class ON_Mesh;
class ON_NurbsCurve;
class ON_NurbsSurface;
class ON_Object;
class ON_PolylineCurve;
class ON_Surface;
class ON_SurfaceProxy;

// ---- wrappers of the host's operations

// The point of brep nearest to point (within maximum_distance when positive).
// ci tells the component (a face: type brep_face, (s, t) its surface parameters).
bool BrepClosestPoint(const ON_Brep* brep, ON_3dPoint point, ON_COMPONENT_INDEX* ci, double* s, double* t,
                      ON_3dPoint* closestPoint, double maximumDistance);
bool SplitBrepWithBrep(const ON_Brep* brep, const ON_Brep* cutter, double tolerance,
                       std::vector<GeometryRef<ON_Brep>>& pieces, bool* raisedTolerance = nullptr);
// The host's piece count (0 on failure).
int TrimBrepWithBrep(const ON_Brep* brep, const ON_Brep* cutter, double tolerance,
                     std::vector<GeometryRef<ON_Brep>>& pieces,
                     ON_ClassArray<ON_SimpleArray<int>>* faceIndices = nullptr,
                     ON_ClassArray<ON_SimpleArray<int>>* cutterIndices = nullptr);
int TrimBrepWithPlane(const ON_Brep* brep, const ON_Plane& plane, double tolerance,
                      std::vector<GeometryRef<ON_Brep>>& pieces,
                      ON_ClassArray<ON_SimpleArray<int>>* faceIndices = nullptr,
                      ON_ClassArray<ON_SimpleArray<int>>* cutterIndices = nullptr);
bool IntersectCurveWithBrep(const ON_Curve* curve, const ON_Brep* brep, double tolerance,
                            std::vector<GeometryRef<ON_Curve>>& curves, ON_3dPointArray& points);
bool IntersectBrepWithBrep(const ON_Brep* brep0, const ON_Brep* brep1, double tolerance,
                           std::vector<GeometryRef<ON_Curve>>& curves, ON_3dPointArray* points = nullptr);
// Whether (u, v) lies on the trimmed face (callers pass 0.01 and true).
bool IsPointOnFace(const ON_BrepFace* face, double tolerance, bool boundaryCounts, double& u, double& v);
// Joins duplicates of the referenced breps (which are never touched); the new
// joined brep, owned by the caller, or null. The duplicates still in the
// array after the join are deleted (the stand-in's join never consumes them,
// so that is all of them).
ON_Brep* JoinBrepCopies(const std::vector<GeometryRef<ON_Brep>>& breps, double tolerance);
// Joins the referenced breps themselves; the new joined brep (caller owns) or null.
ON_Brep* JoinBreps(const std::vector<GeometryRef<ON_Brep>>& breps, double tolerance);
bool JoinBrepsToList(const std::vector<GeometryRef<ON_Brep>>& breps, std::vector<GeometryRef<ON_Brep>>& joined,
                     double tolerance);
bool JoinBrepInto(ON_Brep* target, const ON_Brep* brepToAdd, double tolerance, bool compact);
// True when the host merged into at least one curve.
bool MergeCurves(const std::vector<GeometryRef<ON_Curve>>& curves, std::vector<GeometryRef<ON_Curve>>& merged,
                 double tolerance, bool preserveDirection, ON_SimpleArray<int>* key = nullptr);
// The first offset brep in an owning reference; empty when the host fails or
// gives none. Every other offset, blend and wall brep the host made is deleted.
GeometryRef<ON_Brep> OffsetBrep(const ON_Brep* brep, double distance, double tolerance);
bool ProjectCurvesToBreps(const std::vector<GeometryRef<ON_Brep>>& breps,
                          const std::vector<GeometryRef<ON_Curve>>& curves, const ON_3dVector& direction,
                          std::vector<GeometryRef<ON_Curve>>& projected, ON_SimpleArray<int>& brepIndices,
                          ON_SimpleArray<int>& curveIndices, double tolerance);
bool ProjectCurvesToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes,
                           const std::vector<GeometryRef<ON_Curve>>& curves, const ON_3dVector& direction,
                           std::vector<GeometryRef<ON_Curve>>& projected, ON_SimpleArray<int>& meshIndices,
                           ON_SimpleArray<int>& curveIndices, double tolerance);
bool ProjectPointsToBreps(const std::vector<GeometryRef<ON_Brep>>& breps, const ON_3dPointArray& points,
                          const ON_3dVector& direction, ON_3dPointArray& projected,
                          ON_SimpleArray<int>& pointIndices, double tolerance);
bool ProjectPointsToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_3dPointArray& points,
                           const ON_3dVector& direction, ON_3dPointArray& projected,
                           ON_SimpleArray<int>& pointIndices, double tolerance);
// The host's new brep of the face's trims on surface, owned by the reference;
// empty on failure.
GeometryRef<ON_Brep> RetrimSurface(const ON_BrepFace* face, const ON_Surface* surface, double tolerance);

// ---- references and factories

// A new ON_CurveOnSurface owning the 2-D polyline, the 3-D polyline and the
// surface proxy, in a new owning holder whose dependents hold the surface's
// holder (taken over from `surface`), so the surface outlives the curve. Empty
// when any input is missing (the given objects are then deleted).
GeometryRef<ON_CurveOnSurface> MakeDependentCurveOnSurfaceRef(ON_PolylineCurve* curve2d, ON_PolylineCurve* curve3d,
                                                              ON_SurfaceProxy* proxy,
                                                              GeometryRef<ON_Surface>&& surface);
// The curve on the surface through the parameter points (u, v); empty without
// a surface, with fewer than two points or with a point that is not finite.
GeometryRef<ON_CurveOnSurface> CurveOnSurfaceFromUVPoints(const GeometryRef<ON_Surface>& surface,
                                                          const ON_SimpleArray<ON_2dPoint>& uvPoints);
ON_Mesh* NewONMesh();
ON_Polyline* NewONPolyline(int capacity);

// ---- polylines and meshes

// n points at equal parameter steps over the domain (a trim's points evaluated
// on its face). False for no curve, no span, n < 2 or a point that is not finite.
bool CurveToPolyline(const ON_Curve* curve, int n, ON_Polyline& polyline);
// n + 1 points of the arc of radius r in plane from startAngle to endAngle;
// null when n < 2, r < 1e-15 or endAngle <= startAngle.
ON_Polyline* ArcPolyline(int n, const ON_Plane& plane, double radius, double startAngle, double endAngle);
// A cone of n triangles from a circle in plane to the apex at height along its
// normal; shared vertices combined. Null when n <= 2 or radius < 1e-15.
ON_Mesh* ConeMesh(const ON_Plane& plane, double height, double radius, int n);

// ---- trimmed faces

// A face with more than one loop, or one that is not its whole surface.
bool IsTrimmedFace(const ON_BrepFace* face);
bool IsTrimmedFaceObject(const ON_Object* object);
// uInterval and vInterval become the surface's domains, or the outer loop's
// parameter box when that differs from the domain by more than 0.001 on any
// side. The face reference (sharing the holder) for a trimmed face, else empty.
GeometryRef<ON_BrepFace> FaceParameterBox(const GeometryRef<ON_Surface>& surface, ON_Interval& uInterval,
                                          ON_Interval& vInterval);
// The curve parameter intervals whose points lie on the trimmed face `object`;
// the whole domain when object is not a trimmed face; empty for no curve.
ON_SimpleArray<ON_Interval> CurveIntervalsOnFace(const ON_Curve* curve, const ON_Object* object, double tolerance);
// The point where the segment from first to second (in (u, v)) crosses the
// face's trims, within tolerance in 3-D. False unless exactly one of them lies
// on the face, or when 30 steps do not find it.
bool FindTrimCrossing(const ON_BrepFace* face, const ON_2dPoint& first, const ON_2dPoint& second, double tolerance,
                      ON_2dPoint& crossing);
// The point of the trimmed face nearest to point (the point itself when that fails).
ON_3dPoint ClosestPointOnTrimmedFace(const ON_3dPoint& point, const ON_BrepFace* face);
bool IsNearDomainBoundary(const ON_Surface* surface, double u, double v, double tolerance);

// ---- other operations

bool IsBezierCurve(const ON_NurbsCurve* curve);
bool IsBezierSurface(const ON_NurbsSurface* surface);
// The unit normal of face faceIndex of mesh.
bool MeshFaceNormal(const ON_Mesh* mesh, int faceIndex, ON_3dVector& normal);
// box: min x, y, z, max x, y, z.
void GrowBox(double box[6], double margin);
void SnapBoxToStep(double box[6], double step);
double BoxLineDistance(const ON_BoundingBox& box, const ON_Line& line);
ON_3dVector DirectionInPlane(const ON_3dVector& v, const ON_Plane& plane);
ON_3dVector DirectionAlong(const ON_3dVector& p, const ON_3dVector& q);
