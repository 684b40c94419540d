/*
 * Narrows shared object references to concrete geometry types and wraps newly allocated curves and
 * meshes in references that own them. The host headers are included here because creating these
 * objects needs their complete types.
 */
#include "operators/base/HevKrSharedGeometry.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

GeometryRef<ON_Brep> CastSharedToBrep(const GeometryRef<ON_Object>& ref) { return CastGeometryRef<ON_Brep>(ref); }

GeometryRef<ON_CurveOnSurface> CastSharedToCurveOnSurface(const GeometryRef<ON_Object>& ref) {
    return CastGeometryRef<ON_CurveOnSurface>(ref);
}

GeometryRef<ON_Mesh> CastSharedToMesh(const GeometryRef<ON_Object>& ref) { return CastGeometryRef<ON_Mesh>(ref); }

GeometryRef<ON_Curve> CastSharedToCurve(const GeometryRef<ON_Object>& ref) { return CastGeometryRef<ON_Curve>(ref); }

GeometryRef<ON_LineCurve> MakeSharedLineCurve(const ON_Line& line) {
    return GeometryRef<ON_LineCurve>::Owning(new ON_LineCurve(line.from, line.to));
}

// The new mesh is a separate object, so later edits to the source do not show in it.
GeometryRef<ON_Mesh> MakeSharedMeshCopy(const ON_Mesh& mesh) {
    return GeometryRef<ON_Mesh>::Owning(new ON_Mesh(mesh));
}

GeometryRef<ON_PolylineCurve> MakeSharedPolylineCurveCopy(const ON_PolylineCurve& curve) {
    return GeometryRef<ON_PolylineCurve>::Owning(new ON_PolylineCurve(curve));
}

GeometryRef<ON_PolylineCurve> MakeSharedPolylineCurve(const ON_3dPointArray& points) {
    return GeometryRef<ON_PolylineCurve>::Owning(NewPolylineCurve(points));
}

// Returns a bare pointer that the caller must delete or hand to an owning reference, as
// MakeSharedPolylineCurve does; wrapping it in two owners would free it twice.
ON_PolylineCurve* NewPolylineCurve(const ON_3dPointArray& points) { return new ON_PolylineCurve(points); }
