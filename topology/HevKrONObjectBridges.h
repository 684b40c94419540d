// Crossing between topology handles and the host's openNURBS objects: read
// the object behind a handle as a shared holder of the expected class, store
// a shared object into a handle, make bodies and cell handles around shared
// objects, narrow holders to a derived class, and build host planes.
//
// Nothing here reports an error: a missing input, a missing factory or
// implementation, or a class that does not fit gives an empty holder, an
// empty list, no handle, or false. A holder that was to be moved stays with
// the caller when its cast fails. Handles come back as new references.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

#include <type_traits>
#include <vector>

class HevKrTopObject;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopVertex;
class KrxMatPlane;
class ON_3dPoint;
class ON_3dVector;
class ON_Brep;
class ON_BrepEdge;
class ON_BrepFace;
class ON_BrepTrim;
class ON_BrepVertex;
class ON_Curve;
class ON_Mesh;
class ON_NurbsCurve;
class ON_Plane;
class ON_Point;
class ON_PolyCurve;

// ---- holders

// A copy of the holder (the shared count plus one).
template <class T>
GeometryRef<T> CopyGeometryRef(const GeometryRef<T>& holder) {
    return holder;
}
// When the object is an ON_BrepEdge the source is emptied into the result;
// otherwise the result is empty and the source unchanged.
GeometryRef<ON_BrepEdge> MoveCastToBrepEdge(GeometryRef<ON_Object>& source);
// The same with ON_BrepFace.
GeometryRef<ON_BrepFace> MoveCastToBrepFace(GeometryRef<ON_Object>& source);
// A holder sharing the node (count plus one) when the cast succeeds, else empty.
GeometryRef<ON_NurbsCurve> CastToNurbsCurve(const GeometryRef<ON_Object>& holder);
GeometryRef<ON_PolyCurve> CastToPolyCurve(const GeometryRef<ON_Object>& holder);

// ---- host planes (owned by the caller)

ON_Plane* NewONPlane(const ON_3dPoint& origin, const ON_3dVector& xDirection, const ON_3dVector& yDirection);
ON_Plane* NewONPlaneFromKrxPlane(const KrxMatPlane& plane);

// ---- reading the object behind a handle

// The handle's openNURBS object. When the process-wide factory is not yet
// bound, it is bound to the handle first.
GeometryRef<ON_Object> GetONObjectOf(const HevKrTopObject* handle);
template <class H, class = std::enable_if_t<std::is_base_of<HevKrTopObject, H>::value>>
GeometryRef<ON_Object> GetONObjectOf(const HevKrRefPtr<H>& handle) {
    return GetONObjectOf(static_cast<const HevKrTopObject*>(handle.Get()));
}
GeometryRef<ON_Brep> GetONBrepOf(const HevKrTopObject* handle);
// An ON_NurbsCurve, else an ON_PolyCurve; empty when neither fits.
GeometryRef<ON_Curve> GetONCurveOf(const HevKrTopObject* handle);
GeometryRef<ON_BrepEdge> GetONBrepEdgeOf(const HevKrTopObject* handle);
GeometryRef<ON_BrepFace> GetONBrepFaceOf(const HevKrTopObject* handle);
GeometryRef<ON_Mesh> GetONMeshOf(const HevKrTopObject* handle);
// The edge implementation's object as a curve; empty (and no binding made)
// when the factory is not bound.
GeometryRef<ON_Curve> GetEdgeONCurve(const HevKrTopEdge* edge);
// Every object of the body that is a curve, in order; empty (and no binding
// made) when the factory is not bound.
std::vector<GeometryRef<ON_Curve>> GetBodyONCurves(const HevKrTopBody* body);

// ---- storing into a handle

// The handle's implementation receives a copy (the caller's holder is left
// as it was); false when the object does not fit the implementation.
bool SetONBrepOf(HevKrTopObject* handle, const GeometryRef<ON_Brep>& brep);
bool SetONMeshOf(HevKrTopObject* handle, const GeometryRef<ON_Mesh>& mesh);
// Takes the holder by value and hands it over; it is released after the
// call when nothing was stored.
bool SetONObjectOf(HevKrTopObject* handle, GeometryRef<ON_Object> object);

// ---- new bodies and cells around objects

// A new body holding the object; no body for an empty holder or without a
// factory. The body also comes back when the object did not fit.
HevKrRefPtr<HevKrTopBody> MakeBodyFromBrep(const GeometryRef<ON_Brep>& brep);
HevKrRefPtr<HevKrTopBody> MakeBodyFromMesh(const GeometryRef<ON_Mesh>& mesh);
HevKrRefPtr<HevKrTopBody> MakeBodyFromObject(const GeometryRef<ON_Object>& object);
HevKrRefPtr<HevKrTopBody> MakeBodyFromObject(const GeometryRef<ON_Point>& point);
// A new body holding the objects in order (shared, not copied); empty
// holders are skipped. No body when none is left or without a factory.
HevKrRefPtr<HevKrTopBody> MakeBodyFromObjects(const std::vector<GeometryRef<ON_Object>>& objects);
// An object with a B-rep form gives a body over that B-rep (sharing the
// holder's node); a valid curve or point a body holding it; anything else
// no body.
HevKrRefPtr<HevKrTopBody> MakeBodyFromGeometry(const GeometryRef<ON_Object>& object);
HevKrRefPtr<HevKrTopEdge> MakeEdgeFromCurveProxy(const GeometryRef<ON_BrepEdge>& edge);
HevKrRefPtr<HevKrTopEdge> MakeEdgeFromCurveProxy(const GeometryRef<ON_BrepTrim>& trim);
HevKrRefPtr<HevKrTopFace> MakeFaceFromBrepFace(const GeometryRef<ON_BrepFace>& face);
HevKrRefPtr<HevKrTopVertex> MakeVertexFromBrepVertex(const GeometryRef<ON_BrepVertex>& vertex);
