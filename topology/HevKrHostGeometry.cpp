/*
 * Wraps the host's brep, curve and mesh operations so that null input is answered without a host
 * call and new objects come back in owning references, and adds geometry helpers of its own. The
 * list-returning wrappers share one pattern: the host fills a raw pointer array, which TakeBreps
 * or TakeCurves then moves into the caller's vector whether the call succeeded or not. The
 * trimmed-face functions build on each other: IsTrimmedFace decides whether trims matter,
 * IsPointOnFace tests a parameter point, FindTrimCrossing walks to the trim border, and
 * CurveIntervalsOnFace combines them along a curve. The remaining functions make polylines and
 * meshes or do small box and vector computations.
 */
#include "topology/HevKrHostGeometry.h"

#include "topology/HevKrONConversions.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surfaceproxy.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <cmath>

namespace {

// Sampling of the face operations: curve samples, and the step limit of the
// crossing search; the factor by which that search divides its step.
constexpr int kFaceSamples = 30;
constexpr double kCrossingStepDivisor = 5.0;
constexpr double kOnFaceTolerance = 0.01;
// Starting value for nearest-distance searches, larger than a distance in any real model.
// BoxLineDistance also returns it when the box yields no corners.
constexpr double kFarAway = 1e59;

bool Finite(double x) { return std::isfinite(x); }
bool Finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Hands the host's new breps to owning references and replaces out.
void TakeBreps(ON_SimpleArray<ON_Brep*>& made, std::vector<GeometryRef<ON_Brep>>& out)
{
    // The old content of out goes in any case, so an empty made array leaves an empty list.
    out = BrepArrayToVector(made);
    // Empty only forgets the raw pointers and does not delete the objects, which the references in
    // out now own.
    made.Empty();
}

void TakeCurves(ON_SimpleArray<ON_Curve*>& made, std::vector<GeometryRef<ON_Curve>>& out)
{
    out = CurveArrayToVector(made);
    made.Empty();
}

ON_SimpleArray<const ON_Brep*> ConstBrepArray(const std::vector<GeometryRef<ON_Brep>>& refs)
{
    // An array of ON_Brep* does not convert to an array of const ON_Brep*, so the pointers are
    // copied one by one. They are borrowed: refs must outlive the returned array.
    ON_SimpleArray<ON_Brep*> raw = RefVectorToBrepArray(refs);
    ON_SimpleArray<const ON_Brep*> out(raw.Count());
    for (int i = 0; i < raw.Count(); ++i) out.Append(raw[i]);
    return out;
}

// Deletes the objects and then forgets the pointers. Null entries are allowed, since deleting null
// does nothing; OffsetBrep relies on this to keep one object back.
template <class T>
void DeleteAll(ON_SimpleArray<T*>& a)
{
    for (int i = 0; i < a.Count(); ++i) delete a[i];
    a.Empty();
}

// Appends iv and joins it with the previous interval when they touch.
void AppendMerged(ON_SimpleArray<ON_Interval>& intervals, const ON_Interval& iv)
{
    intervals.Append(iv);
    const int n = intervals.Count();
    // Only the last interval is compared, so callers must append in increasing order. Appending 1
    // to 2 after 0 to 1 leaves the single interval 0 to 2.
    if (n >= 2 && std::fabs(intervals[n - 1][0] - intervals[n - 2][1]) < 1e-15) {
        const ON_Interval joined(intervals[n - 2][0], intervals[n - 1][1]);
        intervals.Remove();
        intervals[n - 2] = joined;
    }
}

}  // namespace

// ---- wrappers

bool BrepClosestPoint(const ON_Brep* brep, ON_3dPoint point, ON_COMPONENT_INDEX* ci, double* s, double* t,
                      ON_3dPoint* closestPoint, double maximumDistance)
{
    // On this early return none of the output arguments is written.
    if (!brep || !Finite(point)) return false;
    return RhinoBrepClosestPoint(*brep, point, ci, s, t, closestPoint, maximumDistance);
}

bool SplitBrepWithBrep(const ON_Brep* brep, const ON_Brep* cutter, double tolerance,
                       std::vector<GeometryRef<ON_Brep>>& pieces, bool* raisedTolerance)
{
    ON_SimpleArray<ON_Brep*> made;
    const bool ok = brep && cutter && RhinoBrepSplit(*brep, *cutter, tolerance, made, raisedTolerance);
    // Also runs after a failure: pieces then loses its old content, and anything the host did
    // create still gets an owner.
    TakeBreps(made, pieces);
    return ok;
}

int TrimBrepWithBrep(const ON_Brep* brep, const ON_Brep* cutter, double tolerance,
                     std::vector<GeometryRef<ON_Brep>>& pieces, ON_ClassArray<ON_SimpleArray<int>>* faceIndices,
                     ON_ClassArray<ON_SimpleArray<int>>* cutterIndices)
{
    ON_SimpleArray<ON_Brep*> made;
    // A missing brep or cutter counts as 0 pieces, and the index arrays are then left as they
    // came.
    const int count =
        brep && cutter ? RhinoBrepTrim(*brep, *cutter, tolerance, made, faceIndices, cutterIndices) : 0;
    TakeBreps(made, pieces);
    return count;
}

int TrimBrepWithPlane(const ON_Brep* brep, const ON_Plane& plane, double tolerance,
                      std::vector<GeometryRef<ON_Brep>>& pieces, ON_ClassArray<ON_SimpleArray<int>>* faceIndices,
                      ON_ClassArray<ON_SimpleArray<int>>* cutterIndices)
{
    ON_SimpleArray<ON_Brep*> made;
    const int count = brep ? RhinoBrepTrim(*brep, plane, tolerance, made, faceIndices, cutterIndices) : 0;
    TakeBreps(made, pieces);
    return count;
}

bool IntersectCurveWithBrep(const ON_Curve* curve, const ON_Brep* brep, double tolerance,
                            std::vector<GeometryRef<ON_Curve>>& curves, ON_3dPointArray& points)
{
    ON_SimpleArray<ON_Curve*> made;
    // points is passed straight to the host, so unlike curves it is not replaced when curve or
    // brep is null.
    const bool ok = curve && brep && RhinoCurveBrepIntersect(*curve, *brep, tolerance, made, points);
    TakeCurves(made, curves);
    return ok;
}

bool IntersectBrepWithBrep(const ON_Brep* brep0, const ON_Brep* brep1, double tolerance,
                           std::vector<GeometryRef<ON_Curve>>& curves, ON_3dPointArray* points)
{
    ON_SimpleArray<ON_Curve*> made;
    const bool ok = brep0 && brep1 && RhinoIntersectBreps(*brep0, *brep1, tolerance, made, points);
    TakeCurves(made, curves);
    return ok;
}

// u and v are in-out references that the host may rewrite. A caller that needs the tested
// parameters again should pass copies, as ClosestPointOnTrimmedFace does.
bool IsPointOnFace(const ON_BrepFace* face, double tolerance, bool boundaryCounts, double& u, double& v)
{
    if (!face) return false;
    return RhinoIsPointOnFace(*face, tolerance, boundaryCounts, u, v);
}

ON_Brep* JoinBrepCopies(const std::vector<GeometryRef<ON_Brep>>& breps, double tolerance)
{
    // The host may take over the breps it joins, so it gets duplicates and the referenced breps
    // stay with their owners. The result is a raw pointer that the caller has to delete.
    ON_SimpleArray<ON_Brep*> copies;
    for (const GeometryRef<ON_Brep>& ref : breps)
        if (ref.object) copies.Append(ref.object->Duplicate());
    if (copies.Count() == 0) return nullptr;
    ON_Brep* joined = RhinoJoinBreps(copies, tolerance);
    // A host that consumes joined entries removes them from the array; whatever
    // is still there is ours to delete.
    DeleteAll(copies);
    return joined;
}

ON_Brep* JoinBreps(const std::vector<GeometryRef<ON_Brep>>& breps, double tolerance)
{
    ON_SimpleArray<ON_Brep*> raw = RefVectorToBrepArray(breps);
    if (raw.Count() == 0) return nullptr;
    return RhinoJoinBreps(raw, tolerance);
}

bool JoinBrepsToList(const std::vector<GeometryRef<ON_Brep>>& breps, std::vector<GeometryRef<ON_Brep>>& joined,
                     double tolerance)
{
    ON_SimpleArray<ON_Brep*> raw = RefVectorToBrepArray(breps);
    ON_SimpleArray<ON_Brep*> made;
    // Without any input brep the host is not called, and joined still ends up empty rather than
    // keeping old entries.
    const bool ok = raw.Count() > 0 && RhinoJoinBreps(raw, made, tolerance);
    TakeBreps(made, joined);
    return ok;
}

bool JoinBrepInto(ON_Brep* target, const ON_Brep* brepToAdd, double tolerance, bool compact)
{
    // The join changes target itself, while brepToAdd is only read. With either one missing,
    // target stays as it is.
    if (!target || !brepToAdd) return false;
    return RhinoJoinBreps(*target, *brepToAdd, tolerance, compact);
}

bool MergeCurves(const std::vector<GeometryRef<ON_Curve>>& curves, std::vector<GeometryRef<ON_Curve>>& merged,
                 double tolerance, bool preserveDirection, ON_SimpleArray<int>* key)
{
    ON_SimpleArray<const ON_Curve*> raw = RefVectorToCurveArray(curves);
    ON_SimpleArray<ON_Curve*> made;
    // With no input curves the host call is skipped: merged is emptied, key is left alone and the
    // result is false.
    const int count = raw.Count() > 0 ? RhinoMergeCurves(raw, made, tolerance, preserveDirection, key) : 0;
    TakeCurves(made, merged);
    return count != 0;
}

GeometryRef<ON_Brep> OffsetBrep(const ON_Brep* brep, double distance, double tolerance)
{
    if (!brep) return {};
    ON_SimpleArray<ON_Brep*> out, blends, walls;
    const bool ok = RhinoOffsetBrep(*brep, distance, tolerance, false, true, out, blends, walls);
    // Only the first offset is wanted; the other offsets, the blends and the walls are dropped.
    ON_Brep* first = nullptr;
    if (ok && out.Count() > 0) {
        first = out[0];
        // Clearing the slot takes the first offset out of reach of DeleteAll below, which would
        // otherwise delete the brep being returned.
        out[0] = nullptr;
    }
    // All three arrays are cleaned up even when the host reports failure, since it may have filled
    // them partly. first is null in that case.
    DeleteAll(out);
    DeleteAll(blends);
    DeleteAll(walls);
    return GeometryRef<ON_Brep>::Owning(first);
}

bool ProjectCurvesToBreps(const std::vector<GeometryRef<ON_Brep>>& breps,
                          const std::vector<GeometryRef<ON_Curve>>& curves, const ON_3dVector& direction,
                          std::vector<GeometryRef<ON_Curve>>& projected, ON_SimpleArray<int>& brepIndices,
                          ON_SimpleArray<int>& curveIndices, double tolerance)
{
    ON_SimpleArray<const ON_Brep*> targets = ConstBrepArray(breps);
    ON_SimpleArray<const ON_Curve*> raw = RefVectorToCurveArray(curves);
    ON_SimpleArray<ON_Curve*> made;
    // If either list is empty the host is not called and the index arrays keep what they held,
    // while projected is still replaced by an empty list.
    const bool ok = targets.Count() > 0 && raw.Count() > 0 &&
                    RhinoProjectCurvesToBreps(targets, raw, direction, made, brepIndices, curveIndices, tolerance);
    TakeCurves(made, projected);
    return ok;
}

bool ProjectCurvesToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes,
                           const std::vector<GeometryRef<ON_Curve>>& curves, const ON_3dVector& direction,
                           std::vector<GeometryRef<ON_Curve>>& projected, ON_SimpleArray<int>& meshIndices,
                           ON_SimpleArray<int>& curveIndices, double tolerance)
{
    ON_SimpleArray<const ON_Curve*> raw = RefVectorToCurveArray(curves);
    ON_SimpleArray<ON_Curve*> made;
    // The meshes are borrowed raw pointers and stay the caller's; only the resulting curves get
    // owning references.
    const bool ok = meshes.Count() > 0 && raw.Count() > 0 &&
                    RhinoProjectCurvesToMeshes(meshes, raw, direction, made, meshIndices, curveIndices, tolerance);
    TakeCurves(made, projected);
    return ok;
}

bool ProjectPointsToBreps(const std::vector<GeometryRef<ON_Brep>>& breps, const ON_3dPointArray& points,
                          const ON_3dVector& direction, ON_3dPointArray& projected,
                          ON_SimpleArray<int>& pointIndices, double tolerance)
{
    ON_SimpleArray<const ON_Brep*> targets = ConstBrepArray(breps);
    // Here the early return leaves projected and pointIndices untouched, whereas the curve
    // projections empty their result list.
    if (targets.Count() == 0) return false;
    return RhinoProjectPointsToBreps(targets, points, direction, projected, pointIndices, tolerance);
}

bool ProjectPointsToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_3dPointArray& points,
                           const ON_3dVector& direction, ON_3dPointArray& projected,
                           ON_SimpleArray<int>& pointIndices, double tolerance)
{
    if (meshes.Count() == 0) return false;
    return RhinoProjectPointsToMeshes(meshes, points, direction, projected, pointIndices, tolerance);
}

GeometryRef<ON_Brep> RetrimSurface(const ON_BrepFace* face, const ON_Surface* surface, double tolerance)
{
    if (!face || !surface) return {};
    // The retrimmed brep is new and belongs to the caller; a not-owned
    // reference would leave nobody to delete it, so the reference owns it.
    return GeometryRef<ON_Brep>::Owning(RhinoRetrimSurface(*face, *surface, tolerance));
}

// ---- references and factories

GeometryRef<ON_CurveOnSurface> MakeDependentCurveOnSurfaceRef(ON_PolylineCurve* curve2d, ON_PolylineCurve* curve3d,
                                                              ON_SurfaceProxy* proxy,
                                                              GeometryRef<ON_Surface>&& surface)
{
    // This function owns all its arguments from the start. Moving the surface reference into a
    // local releases it on every return path, and on bad input the three raw objects are deleted,
    // which is harmless for those that are null.
    GeometryRef<ON_Surface> taken(std::move(surface));
    if (!curve2d || !curve3d || !proxy || !taken) {
        delete curve2d;
        delete curve3d;
        delete proxy;
        return {};
    }
    GeometryRef<ON_CurveOnSurface> ref = MakeCurveOnSurfaceRef(curve2d, curve3d, proxy);
    // The proxy refers to the surface without owning it. Tying the surface's holder to the new
    // reference keeps the surface alive as long as the curve that evaluates on it.
    if (ref.holder) ref.holder->AddDependent(taken.holder);
    return ref;
}

GeometryRef<ON_CurveOnSurface> CurveOnSurfaceFromUVPoints(const GeometryRef<ON_Surface>& surface,
                                                          const ON_SimpleArray<ON_2dPoint>& uvPoints)
{
    if (!surface || uvPoints.Count() < 2) return {};
    ON_3dPointArray uv(uvPoints.Count());
    ON_3dPointArray xyz(uvPoints.Count());
    for (int i = 0; i < uvPoints.Count(); ++i) {
        const ON_2dPoint& p = uvPoints[i];
        // All points are checked before anything is allocated, so these early returns have nothing
        // to free.
        if (!p.IsValid()) return {};
        const ON_3dPoint q = surface->PointAt(p.x, p.y);
        if (!Finite(q)) return {};
        uv.Append(ON_3dPoint(p.x, p.y, 0.0));
        xyz.Append(q);
    }
    auto* curve2d = new ON_PolylineCurve(uv);
    // A polyline curve built from 3d points has dimension 3, but a curve in a surface's parameter
    // space must have dimension 2.
    curve2d->ChangeDimension(2);
    // Filled in step with curve2d, so vertex i here is the surface point at the parameters of
    // vertex i there.
    auto* curve3d = new ON_PolylineCurve(xyz);
    auto* proxy = new ON_SurfaceProxy(surface.object);
    // A copy of the reference is handed over, so the caller's own reference stays usable.
    return MakeDependentCurveOnSurfaceRef(curve2d, curve3d, proxy, GeometryRef<ON_Surface>(surface));
}

ON_Mesh* NewONMesh() { return new ON_Mesh(); }

ON_Polyline* NewONPolyline(int capacity)
{
    auto* p = new ON_Polyline();
    // This reserves memory only; the polyline still has no points. The caller owns the returned
    // object.
    if (capacity > 0) p->Reserve(capacity);
    return p;
}

// ---- polylines and meshes

bool CurveToPolyline(const ON_Curve* curve, int n, ON_Polyline& polyline)
{
    if (!curve || curve->SpanCount() < 1 || n < 2) return false;
    const ON_Interval d = curve->Domain();
    const double t0 = d[0], t1 = d[1];
    if (!Finite(t0) || !Finite(t1)) return false;

    // A trim's points are parameter points of its face: evaluate them there.
    const ON_BrepFace* face = nullptr;
    const ON_ClassId* trimId = ON_ClassId::ClassId("ON_BrepTrim");
    if (trimId && curve->IsKindOf(trimId)) {
        // A trim without a face leaves face null, and its points are then kept as plain parameter
        // points.
        if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(curve)) face = trim->Face();
    }

    // Points are collected in a local polyline, so a failed evaluation halfway leaves the caller's
    // polyline unchanged.
    ON_Polyline points;
    points.Reserve(n);
    for (int k = 0; k < n; ++k) {
        // The last point uses t1 itself, free of rounding. For a domain of 0 to 1 and n = 5 the
        // parameters are 0, 0.25, 0.5, 0.75 and 1.
        const double t = k == n - 1 ? t1 : t0 + k * (t1 - t0) / (n - 1);
        ON_3dPoint p = curve->PointAt(t);
        if (face) p = face->PointAt(p.x, p.y);
        if (!Finite(p)) return false;
        points.Append(p);
    }
    polyline = points;
    return true;
}

ON_Polyline* ArcPolyline(int n, const ON_Plane& plane, double radius, double startAngle, double endAngle)
{
    // n counts segments here, while CurveToPolyline counts points. The negated comparisons also
    // refuse NaN values.
    if (n < 2 || !(radius >= 1e-15) || !(endAngle > startAngle) || !Finite(radius) || !Finite(startAngle) ||
        !Finite(endAngle))
        return nullptr;
    auto* p = new ON_Polyline();
    p->Reserve(n + 1);
    const double step = (endAngle - startAngle) / n;
    // Both ends are included, giving n + 1 points: n = 4 from 0 to pi yields points at 0, 45, 90,
    // 135 and 180 degrees.
    for (int k = 0; k <= n; ++k) {
        const double a = startAngle + k * step;
        p->Append(plane.PointAt(radius * std::cos(a), radius * std::sin(a)));
    }
    return p;
}

ON_Mesh* ConeMesh(const ON_Plane& plane, double height, double radius, int n)
{
    // At least three sides are required. The height may be negative, which puts the apex on the
    // other side of the plane. Only the side surface is built, without a base.
    if (n <= 2 || !(radius >= 1e-15) || !Finite(radius) || !Finite(height)) return nullptr;
    ON_3dVector normal = plane.Normal();
    if (!normal.Unitize()) return nullptr;

    ON_3dPointArray rim(n + 1);
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * ON_PI * k / n;
        rim.Append(plane.PointAt(radius * std::cos(a), radius * std::sin(a)));
    }
    // The last rim point is the first one: angle 2 pi computed in floating point
    // lands a rounding error away from angle 0 and would leave the cone open.
    rim.Append(rim[0]);
    const ON_3dPoint apex = plane.Origin() + normal * height;

    // Each side is a triangle with three vertices of its own, which are merged afterwards. For n =
    // 4 that makes 12 vertices at first and 5 after merging: 4 on the rim and the apex.
    auto* mesh = new ON_Mesh(n, 3 * n, false, false);
    for (int k = 0; k < n; ++k) {
        mesh->SetVertex(3 * k, rim[k]);
        mesh->SetVertex(3 * k + 1, apex);
        mesh->SetVertex(3 * k + 2, rim[k + 1]);
        mesh->SetTriangle(k, 3 * k, 3 * k + 1, 3 * k + 2);
    }
    // Merges vertices at identical positions, which is why the closing rim point has to be an
    // exact copy of the first.
    mesh->CombineIdenticalVertices(true, true);
    mesh->Compact();
    // Done after merging, so that neighbouring triangles share one normal at a common vertex and
    // the cone shades smoothly.
    if (!mesh->HasVertexNormals()) mesh->ComputeVertexNormals();
    return mesh;
}

// ---- trimmed faces

bool IsTrimmedFace(const ON_BrepFace* face)
{
    if (!face) return false;
    // More than one loop means that the face has holes. With a single loop the brep is asked
    // whether the face covers its whole surface. A face without a brep counts as untrimmed.
    if (face->LoopCount() > 1) return true;
    const ON_Brep* brep = face->Brep();
    return brep && !brep->FaceIsSurface(face->m_face_index);
}

// The cast gives null for an object that is not a face, so such an object counts as untrimmed.
bool IsTrimmedFaceObject(const ON_Object* object) { return IsTrimmedFace(ON_BrepFace::Cast(object)); }

GeometryRef<ON_BrepFace> FaceParameterBox(const GeometryRef<ON_Surface>& surface, ON_Interval& uInterval,
                                          ON_Interval& vInterval)
{
    if (!surface) return {};
    // Both intervals are set for any valid surface, even when the returned reference is empty
    // because the surface is not a trimmed face.
    uInterval = surface->Domain(0);
    vInterval = surface->Domain(1);
    const ON_BrepFace* face = ON_BrepFace::Cast(surface.object);
    if (!IsTrimmedFace(face)) return {};
    if (const ON_BrepLoop* loop = face->OuterLoop()) {
        ON_BoundingBox box;
        // Trim curves live in the face's parameter space, so the loop's box can be compared
        // directly with the domains.
        if (loop->GetBoundingBox(box) && box.IsValid()) {
            const double tol = 0.001;
            // On a domain of 0 to 10, a box from 0.0005 to 9.9995 counts as the full domain. If
            // one side differs by more than 0.001, both intervals are taken from the box.
            if (std::fabs(box.m_min.x - uInterval[0]) > tol || std::fabs(box.m_max.x - uInterval[1]) > tol ||
                std::fabs(box.m_min.y - vInterval[0]) > tol || std::fabs(box.m_max.y - vInterval[1]) > tol) {
                uInterval = ON_Interval(box.m_min.x, box.m_max.x);
                vInterval = ON_Interval(box.m_min.y, box.m_max.y);
            }
        }
    }
    return CastGeometryRef<ON_BrepFace>(surface);
}

ON_SimpleArray<ON_Interval> CurveIntervalsOnFace(const ON_Curve* curve, const ON_Object* object, double tolerance)
{
    ON_SimpleArray<ON_Interval> intervals;
    if (!curve) return intervals;
    const ON_Interval domain = curve->Domain();
    const ON_BrepFace* face = ON_BrepFace::Cast(object);
    // Without trims there is nothing to cut away, so the whole domain is returned, also for an
    // object that is not a face.
    if (!IsTrimmedFace(face)) {
        intervals.Append(domain);
        return intervals;
    }
    const double t0 = domain[0], t1 = domain[1];
    if (!Finite(t0) || !Finite(t1)) return intervals;

    const int segments = kFaceSamples - 1;
    for (int i = 0; i < segments; ++i) {
        const double a = t0 + i * (t1 - t0) / segments;
        // The end of one segment and the start of the next come from the same formula, so they are
        // equal to the last bit and AppendMerged can join them. The last segment ends at t1
        // itself.
        const double b = i == segments - 1 ? t1 : t0 + (i + 1) * (t1 - t0) / segments;
        ON_2dPoint first, second;
        // The curve is judged by its closest point on the surface; its distance from the surface
        // is not tested. If no closest point is found, the segment is skipped.
        if (!face->GetClosestPoint(curve->PointAt(a), &first.x, &first.y)) continue;
        if (!face->GetClosestPoint(curve->PointAt(b), &second.x, &second.y)) continue;
        // Tested through copies, because first and second are needed unchanged for the crossing
        // search.
        double u = first.x, v = first.y;
        const bool onA = IsPointOnFace(face, tolerance, true, u, v);
        u = second.x;
        v = second.y;
        const bool onB = IsPointOnFace(face, tolerance, true, u, v);
        if (onA && onB) {
            AppendMerged(intervals, ON_Interval(a, b));
        } else if (onA != onB) {
            ON_2dPoint crossing;
            if (!FindTrimCrossing(face, first, second, tolerance, crossing)) continue;
            // The crossing's curve parameter, searched within the segment: a curve
            // that passes the same place twice must not jump to its other pass.
            const ON_Interval segment(a, b);
            double t = a;
            if (!curve->GetClosestPoint(face->PointAt(crossing.x, crossing.y), &t, 0.0, &segment)) continue;
            // Keeps the side whose end lies on the face. For a segment from 3 to 4 with the
            // crossing at 3.4, this is 3 to 3.4 if the start is on the face, else 3.4 to 4.
            AppendMerged(intervals, onA ? ON_Interval(a, t) : ON_Interval(t, b));
        }
    }
    return intervals;
}

bool FindTrimCrossing(const ON_BrepFace* face, const ON_2dPoint& first, const ON_2dPoint& second, double tolerance,
                      ON_2dPoint& crossing)
{
    if (!face || !first.IsValid() || !second.IsValid()) return false;
    auto onFace = [&](const ON_2dPoint& p) {
        double u = p.x, v = p.y;
        return IsPointOnFace(face, tolerance, true, u, v);
    };
    // The search needs one end on the face and the other off it; with equal answers there is no
    // border to walk to.
    if (onFace(first) == onFace(second)) return false;

    ON_2dPoint current = first;
    double du = (second.x - first.x) / kCrossingStepDivisor;
    double dv = (second.y - first.y) / kCrossingStepDivisor;
    // Walks from first towards second in fifths and refines at each change of side. From 0 to 1
    // with the border at 0.5 it goes 0, 0.2, 0.4, then by 0.04 to 0.48, then by 0.008 to 0.496.
    // Advances and refinements share the same limit of steps; when it runs out, the result is
    // false.
    for (int i = 0; i < kFaceSamples; ++i) {
        const bool here = onFace(current);
        const ON_2dPoint next(current.x + du, current.y + dv);
        if (onFace(next) != here) {
            // The step is measured in model space, not in parameters, so the tolerance means the
            // same on any parameterisation. The returned point is the first one past the change of
            // side and may lie on or off the face.
            if (face->PointAt(current.x, current.y).DistanceTo(face->PointAt(next.x, next.y)) <= tolerance) {
                crossing = next;
                return true;
            }
            // Step back (stay at current) with a finer step.
            du /= kCrossingStepDivisor;
            dv /= kCrossingStepDivisor;
        } else {
            current = next;
        }
    }
    return false;
}

ON_3dPoint ClosestPointOnTrimmedFace(const ON_3dPoint& point, const ON_BrepFace* face)
{
    if (!face || !Finite(point)) return point;
    double u = 0.0, v = 0.0;
    // When the surface gives no closest point, the input point comes back unchanged, so callers
    // cannot tell this from a point already on the face.
    if (!face->GetClosestPoint(point, &u, &v)) return point;
    double uu = u, vv = v;
    if (IsPointOnFace(face, kOnFaceTolerance, true, uu, vv)) return face->PointAt(u, v);

    // Off the trimmed face: the nearest point along its trims.
    ON_3dPoint best = point;
    double bestDistance = kFarAway;
    // Trims are curves in the parameter plane, so the search along them starts from the
    // parameters, with z set to 0.
    const ON_3dPoint uv(u, v, 0.0);
    for (int li = 0; li < face->LoopCount(); ++li) {
        const ON_BrepLoop* loop = face->Loop(li);
        if (!loop) continue;
        for (int lti = 0; lti < loop->TrimCount(); ++lti) {
            const ON_BrepTrim* trim = loop->Trim(lti);
            if (!trim) continue;
            double t = 0.0;
            if (!trim->GetClosestPoint(uv, &t)) continue;
            const ON_3dPoint q = trim->PointAt(t);
            const ON_3dPoint candidate = face->PointAt(q.x, q.y);
            // Within one trim the nearest place is found in parameter space, but the trims are
            // compared by true distance to the point, since parameter lengths need not match model
            // lengths.
            const double d = candidate.DistanceTo(point);
            if (d < bestDistance) {
                bestDistance = d;
                best = candidate;
            }
        }
    }
    return best;
}

bool IsNearDomainBoundary(const ON_Surface* surface, double u, double v, double tolerance)
{
    if (!surface) return false;
    const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
    // The tolerance is in parameter units. Parameters outside the domain by more than the
    // tolerance do not count as near.
    return std::fabs(u - du[0]) <= tolerance || std::fabs(u - du[1]) <= tolerance ||
           std::fabs(v - dv[0]) <= tolerance || std::fabs(v - dv[1]) <= tolerance;
}

// ---- other operations

bool IsBezierCurve(const ON_NurbsCurve* curve)
{
    // A single span with as many control points as the order is one polynomial piece: a cubic
    // needs exactly 4. Rational curves are refused, and so is null.
    return curve && !curve->IsRational() && curve->SpanCount() <= 1 && curve->CVCount() == curve->Degree() + 1;
}

bool IsBezierSurface(const ON_NurbsSurface* surface)
{
    if (!surface || surface->IsRational()) return false;
    for (int dir = 0; dir < 2; ++dir)
        if (surface->SpanCount(dir) > 1 || surface->CVCount(dir) != surface->Degree(dir) + 1) return false;
    return true;
}

bool MeshFaceNormal(const ON_Mesh* mesh, int faceIndex, ON_3dVector& normal)
{
    if (!mesh || faceIndex < 0 || faceIndex >= mesh->m_F.Count()) return false;
    ON_3dVector n;
    // Stored normals are preferred; otherwise the normal is computed from the corners. Either way
    // it is brought to unit length below.
    if (mesh->HasFaceNormals() && faceIndex < mesh->m_FN.Count()) {
        n = ON_3dVector(mesh->m_FN[faceIndex]);
    } else {
        const ON_MeshFace& f = mesh->m_F[faceIndex];
        const int vertexCount = mesh->m_V.Count();
        ON_3dPoint p[4];
        for (int k = 0; k < 4; ++k) {
            // A corner index outside the vertex array rejects the face before the array is read.
            if (f.vi[k] < 0 || f.vi[k] >= vertexCount) return false;
            p[k] = ON_3dPoint(mesh->m_V[f.vi[k]]);
        }
        // A triangle is stored with its third index repeated as the fourth. A quad uses the cross
        // product of its diagonals, which also suits corners that are not in one plane: for the
        // unit square (1, 1, 0) x (-1, 1, 0) = (0, 0, 2), normal z.
        if (f.vi[2] == f.vi[3])
            n = ON_CrossProduct(p[1] - p[0], p[2] - p[0]);
        else
            n = ON_CrossProduct(p[2] - p[0], p[3] - p[1]);
    }
    // A face without area has no direction and gives false, leaving normal untouched.
    if (!n.IsValid() || !n.Unitize()) return false;
    normal = n;
    return true;
}

void GrowBox(double box[6], double margin)
{
    if (!box) return;
    // The box holds the three minima first and then the three maxima. A negative margin shrinks
    // it.
    for (int k = 0; k < 3; ++k) {
        box[k] -= margin;
        box[k + 3] += margin;
    }
}

void SnapBoxToStep(double box[6], double step)
{
    // Refuses a step that is zero, negative, NaN or too small to divide by; the box then stays
    // unchanged.
    if (!box || !(step >= 1e-15)) return;
    // Rounds towards zero, not down: with step 0.5, 1.3 becomes 1.0 and -1.3 becomes -1.0.
    for (int k = 0; k < 6; ++k) box[k] = std::trunc(box[k] / step) * step;
}

double BoxLineDistance(const ON_BoundingBox& box, const ON_Line& line)
{
    ON_3dPoint corners[8];
    if (!box.GetCorners(corners)) return kFarAway;
    double best = kFarAway;
    // Measures from the eight corners only. For a cube of edge 2 around the origin and the z axis
    // as line the result is about 1.41, although the line passes through the cube.
    for (const ON_3dPoint& c : corners) {
        const double d = line.DistanceTo(c);
        if (d < best) best = d;
    }
    return best;
}

ON_3dVector DirectionInPlane(const ON_3dVector& v, const ON_Plane& plane)
{
    ON_3dVector unit = v;
    if (!unit.Unitize()) return ON_3dVector(0.0, 0.0, 0.0);
    // Projecting both ends of a long vector and subtracting cancels the plane's offset from the
    // origin. For v = (1, 0, 1) and the plane z = 0 the ends land at (0, 0, 0) and about (7071, 0,
    // 0), giving (1, 0, 0).
    const ON_3dPoint a = plane.ClosestPointTo(ON_3dPoint(0.0, 0.0, 0.0));
    const ON_3dPoint b = plane.ClosestPointTo(ON_3dPoint(0.0, 0.0, 0.0) + unit * 10000.0);
    ON_3dVector d = b - a;
    // A vector along the normal projects to (almost) one point: what is left is
    // rounding noise, whose direction means nothing.
    if (d.Length() <= 1e-9 * 10000.0 || !d.Unitize()) return ON_3dVector(0.0, 0.0, 0.0);
    return d;
}

ON_3dVector DirectionAlong(const ON_3dVector& p, const ON_3dVector& q)
{
    const ON_3dPoint origin(0.0, 0.0, 0.0);
    const ON_Line line(origin, origin + q * 10000.0);
    double t = 0.0;
    // Projects p onto the line along q, so the result is the unit vector of q or its opposite. For
    // q = (2, 0, 0), p = (1, 1, 0) gives t = 0.5 and (1, 0, 0), while p = (-1, 0, 0) gives t =
    // -0.5 and (-1, 0, 0).
    if (!line.ClosestPointTo(origin + p * 10000.0, &t)) return ON_3dVector(0.0, 0.0, 0.0);
    ON_3dVector d = line.PointAt(t) - origin;
    // A p perpendicular to q lands on the origin, where no direction is left, and gives the zero
    // vector.
    if (!d.Unitize()) return ON_3dVector(0.0, 0.0, 0.0);
    return d;
}
