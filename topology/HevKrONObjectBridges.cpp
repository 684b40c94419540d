/*
 * Moves openNURBS objects in and out of topology handles and builds new bodies and cells around
 * them. Reads by handle go through GetONObjectOf and writes through SetONObjectOf; both reach the
 * implementation through BoundImplOf, and the typed variants only narrow or widen the holder. The
 * shared state is the process-wide factory, whose binding BoundImplOf makes on first use.
 * GetEdgeONCurve and GetBodyONCurves never make that binding, so they find something only once
 * another call has made it. Bodies are created empty and then filled, while cells are built the
 * other way round: implementation first, then a handle wrapped around it.
 */
#include "topology/HevKrONObjectBridges.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"

#include <utility>

namespace {

// The process-wide factory, bound to the handle when no binding is in place.
HevKrTopFactory* BoundFactoryFor(const HevKrTopObject* handle) {
    HevKrTopFactory* factory = HevKrTopFactory::Instance().Get();
    // A binding already in place is kept, even when it was made through another handle. A null
    // factory is passed on, so callers have to test for it.
    if (factory != nullptr && !factory->IsBound()) {
        // Only the binding is wanted; the reference that comes back is dropped.
        GetTopFactoryFor(handle);
    }
    return factory;
}

// The handle's implementation, provided the factory is bound afterwards.
HevKrRefPtr<HevKrTopObjectImpl> BoundImplOf(const HevKrTopObject* handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    HevKrTopFactory* factory = BoundFactoryFor(handle);
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    handle->GetImpl(impl);
    // The binding attempt above may have had no effect, hence the second IsBound test. A non-null
    // result therefore tells the caller that the handle has an implementation and that the factory
    // exists and is bound.
    if (!impl || factory == nullptr || !factory->IsBound()) {
        return nullptr;
    }
    return impl;
}

// The object's B-rep form, as a new B-rep owned by the caller: a copy of a
// B-rep, or a one-face B-rep over a copy of a surface. Null for anything else.
ON_Brep* NewBrepForm(const ON_Object* object) {
    if (const ON_Brep* brep = ON_Brep::Cast(object)) {
        return brep->Duplicate();
    }
    // ON_BrepFace derives from ON_Surface, so a face also takes this branch and gives a new B-rep
    // instead of sharing the one it belongs to.
    if (const ON_Surface* surface = ON_Surface::Cast(object)) {
        // ON_Brep::Create takes ownership of the surface it is given. Handing it the caller's
        // surface would leave that surface with two owners, so it gets a duplicate.
        ON_Surface* copy = surface->DuplicateSurface();
        if (copy == nullptr) {
            return nullptr;
        }
        ON_Brep* brep = ON_Brep::Create(copy);
        delete copy;  // left non-null only when Create did not take it
        return brep;
    }
    return nullptr;
}

// Has to accept the same classes as NewBrepForm: MakeBodyFromGeometry uses this test to choose its
// path and then treats a null B-rep as a failure.
bool HasBrepForm(const ON_Object* object) {
    return ON_Brep::Cast(object) != nullptr || ON_Surface::Cast(object) != nullptr;
}

// A new empty body holding the object (the storing answer is not needed:
// the body comes back also when the object did not fit).
template <class T>
HevKrRefPtr<HevKrTopBody> NewBodyHolding(const GeometryRef<T>& object) {
    if (!object) {
        return nullptr;
    }
    HevKrTopFactory* factory = HevKrTopFactory::Instance().Get();
    if (factory == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBody> body = factory->CreateEmptyBody(false);
    if (body) {
        // The call runs through BoundImplOf, so with a factory not yet bound, the new body is the
        // handle used to bind it.
        SetONObjectOf(body.Get(), GeometryRef<ON_Object>(object));
    }
    return body;
}

// Gate for the functions that wrap cells: they need the factory's implementation, which is created
// here on demand. Unlike BoundImplOf, this does not test IsBound.
HevKrTopFactory* FactoryWithImpl() {
    HevKrTopFactory* factory = HevKrTopFactory::Instance().Get();
    if (factory == nullptr || factory->GetOrCreateImpl(true) == nullptr) {
        return nullptr;
    }
    return factory;
}

}  // namespace

GeometryRef<ON_BrepEdge> MoveCastToBrepEdge(GeometryRef<ON_Object>& source) {
    // The class is tested before the source is touched, so a failed cast leaves the caller's
    // holder as it was.
    if (ON_BrepEdge::Cast(source.Get()) == nullptr) {
        return GeometryRef<ON_BrepEdge>();
    }
    GeometryRef<ON_BrepEdge> result = CastGeometryRef<ON_BrepEdge>(source);
    // Reset comes after the cast because the result must already share the node. With a single
    // holder the count goes 1, 2, 1; resetting first would bring it to 0 and release the object.
    source.Reset();
    return result;
}

GeometryRef<ON_BrepFace> MoveCastToBrepFace(GeometryRef<ON_Object>& source) {
    if (ON_BrepFace::Cast(source.Get()) == nullptr) {
        return GeometryRef<ON_BrepFace>();
    }
    GeometryRef<ON_BrepFace> result = CastGeometryRef<ON_BrepFace>(source);
    source.Reset();
    return result;
}

GeometryRef<ON_NurbsCurve> CastToNurbsCurve(const GeometryRef<ON_Object>& holder) {
    return CastGeometryRef<ON_NurbsCurve>(holder);
}

GeometryRef<ON_PolyCurve> CastToPolyCurve(const GeometryRef<ON_Object>& holder) {
    return CastGeometryRef<ON_PolyCurve>(holder);
}

ON_Plane* NewONPlane(const ON_3dPoint& origin, const ON_3dVector& xDirection, const ON_3dVector& yDirection) {
    // The ON_Plane constructor makes the axes orthonormal, so their lengths are lost and only the
    // direction of X is kept exactly. For example, X (2,0,0) and Y (1,3,0) give the axes (1,0,0),
    // (0,1,0) and the normal (0,0,1).
    return new ON_Plane(origin, xDirection, yDirection);
}

ON_Plane* NewONPlaneFromKrxPlane(const KrxMatPlane& plane) {
    Krx3DPoint origin;
    Krx3DVector x;
    Krx3DVector y;
    plane.GetOrigin(origin);
    plane.GetAxes(x, y);
    return NewONPlane(ON_3dPoint(origin[0], origin[1], origin[2]), ON_3dVector(x[0], x[1], x[2]),
                      ON_3dVector(y[0], y[1], y[2]));
}

GeometryRef<ON_Object> GetONObjectOf(const HevKrTopObject* handle) {
    HevKrRefPtr<HevKrTopObjectImpl> impl = BoundImplOf(handle);
    return impl ? impl->GetONObject() : GeometryRef<ON_Object>();
}

GeometryRef<ON_Brep> GetONBrepOf(const HevKrTopObject* handle) {
    return CastGeometryRef<ON_Brep>(GetONObjectOf(handle));
}

GeometryRef<ON_Curve> GetONCurveOf(const HevKrTopObject* handle) {
    const GeometryRef<ON_Object> object = GetONObjectOf(handle);
    // Only these two classes are accepted. Other curves, such as a line curve or a B-rep edge,
    // give an empty holder here although they are ON_Curve objects; GetEdgeONCurve has no such
    // limit.
    if (GeometryRef<ON_NurbsCurve> nurbs = CastGeometryRef<ON_NurbsCurve>(object)) {
        return nurbs;
    }
    return CastGeometryRef<ON_PolyCurve>(object);
}

GeometryRef<ON_BrepEdge> GetONBrepEdgeOf(const HevKrTopObject* handle) {
    GeometryRef<ON_Object> object = GetONObjectOf(handle);
    // The move empties only the local holder; the object stays stored in the handle.
    return MoveCastToBrepEdge(object);
}

GeometryRef<ON_BrepFace> GetONBrepFaceOf(const HevKrTopObject* handle) {
    return CastGeometryRef<ON_BrepFace>(GetONObjectOf(handle));
}

GeometryRef<ON_Mesh> GetONMeshOf(const HevKrTopObject* handle) {
    return CastGeometryRef<ON_Mesh>(GetONObjectOf(handle));
}

GeometryRef<ON_Curve> GetEdgeONCurve(const HevKrTopEdge* edge) {
    HevKrTopFactory* factory = HevKrTopFactory::Instance().Get();
    if (edge == nullptr || factory == nullptr || !factory->IsBound()) {
        return GeometryRef<ON_Curve>();
    }
    // The const_cast is there only to call GetImplRef; the slot is read and not changed.
    HevKrRefPtr<HevKrTopCellImpl>* slot = const_cast<HevKrTopEdge*>(edge)->GetImplRef();
    // The slot is typed for cells in general, so the cast checks that this one holds an edge
    // implementation. An empty slot also gives null, as dynamic_cast of a null pointer is null.
    const HevKrTopEdgeImpl* impl = slot != nullptr ? dynamic_cast<const HevKrTopEdgeImpl*>(slot->Get()) : nullptr;
    if (impl == nullptr) {
        return GeometryRef<ON_Curve>();
    }
    return CastGeometryRef<ON_Curve>(impl->GetONObject());
}

std::vector<GeometryRef<ON_Curve>> GetBodyONCurves(const HevKrTopBody* body) {
    std::vector<GeometryRef<ON_Curve>> curves;
    HevKrTopFactory* factory = HevKrTopFactory::Instance().Get();
    if (body == nullptr || factory == nullptr || !factory->IsBound()) {
        return curves;
    }
    HevKrTopBody::ImplCell* cell = body->GetImplCell();
    const HevKrTopBodyImpl* impl = cell != nullptr ? cell->Get() : nullptr;
    if (impl == nullptr) {
        return curves;
    }
    // Objects that are not curves are left out, so an index in the result need not match the index
    // in the body: for a mesh followed by a curve, the curve comes back at index 0.
    for (const GeometryRef<ON_Object>& object : impl->GetObjects()) {
        if (GeometryRef<ON_Curve> curve = CastGeometryRef<ON_Curve>(object)) {
            curves.push_back(std::move(curve));
        }
    }
    return curves;
}

bool SetONBrepOf(HevKrTopObject* handle, const GeometryRef<ON_Brep>& brep) {
    if (handle == nullptr || !brep) {
        return false;
    }
    return SetONObjectOf(handle, GeometryRef<ON_Object>(brep));
}

bool SetONMeshOf(HevKrTopObject* handle, const GeometryRef<ON_Mesh>& mesh) {
    if (handle == nullptr || !mesh) {
        return false;
    }
    return SetONObjectOf(handle, GeometryRef<ON_Object>(mesh));
}

bool SetONObjectOf(HevKrTopObject* handle, GeometryRef<ON_Object> object) {
    // An empty holder is refused, so this function cannot be used to clear a handle.
    if (handle == nullptr || !object) {
        return false;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl = BoundImplOf(handle);
    return impl && impl->SetONObject(object);
}

HevKrRefPtr<HevKrTopBody> MakeBodyFromBrep(const GeometryRef<ON_Brep>& brep) { return NewBodyHolding(brep); }

HevKrRefPtr<HevKrTopBody> MakeBodyFromMesh(const GeometryRef<ON_Mesh>& mesh) { return NewBodyHolding(mesh); }

// Stores the caller's object itself, shared, with no validity check or conversion.
// MakeBodyFromGeometry differs: it copies surfaces and B-reps and rejects invalid curves and
// points.
HevKrRefPtr<HevKrTopBody> MakeBodyFromObject(const GeometryRef<ON_Object>& object) {
    return NewBodyHolding(object);
}

HevKrRefPtr<HevKrTopBody> MakeBodyFromObject(const GeometryRef<ON_Point>& point) { return NewBodyHolding(point); }

HevKrRefPtr<HevKrTopBody> MakeBodyFromObjects(const std::vector<GeometryRef<ON_Object>>& objects) {
    HevKrRefPtr<HevKrTopBody> body;
    for (const GeometryRef<ON_Object>& object : objects) {
        if (!object) {
            continue;
        }
        // The first holder that is not empty creates the body and the later ones are appended. For
        // empty, A, empty, B the body is made with A and then receives B; a list of empty holders
        // leaves the body null.
        if (!body) {
            body = NewBodyHolding(object);
            if (!body) {
                return nullptr;
            }
            continue;
        }
        HevKrTopBody::ImplCell* cell = body->GetImplCell();
        HevKrTopBodyImpl* impl = cell != nullptr ? cell->Get() : nullptr;
        if (impl == nullptr || !impl->AddONObject(object)) {
            // One object that cannot be added gives up the whole result: the local reference is
            // dropped, and the caller gets no partly filled body.
            return nullptr;
        }
    }
    return body;
}

HevKrRefPtr<HevKrTopBody> MakeBodyFromGeometry(const GeometryRef<ON_Object>& object) {
    if (!object) {
        return nullptr;
    }
    if (HasBrepForm(object.Get())) {
        // The B-rep form is a new object, independent of the source: it gets
        // an owning holder of its own so that it dies with its last holder.
        ON_Brep* form = NewBrepForm(object.Get());
        // A failed copy ends here and does not fall through to the curve and point path.
        if (form == nullptr) {
            return nullptr;
        }
        return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(form));
    }
    const ON_Curve* curve = ON_Curve::Cast(object.Get());
    const ON_Point* point = curve == nullptr ? ON_Point::Cast(object.Get()) : nullptr;
    // Validity is checked before the factory is asked for a body, so a rejected object creates
    // nothing. A mesh is neither a curve nor a point and gets no body here; MakeBodyFromMesh takes
    // it.
    const bool storable = (curve != nullptr && curve->IsValid()) || (point != nullptr && point->IsValid());
    if (!storable) {
        return nullptr;
    }
    HevKrTopFactory* factory = HevKrTopFactory::Instance().Get();
    if (factory == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopBody> body = factory->CreateEmptyBody(false);
    if (!body) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl = BoundImplOf(body.Get());
    // The result of storing is not passed on, so a body that comes back does not prove that it
    // holds the object.
    if (impl) {
        impl->SetONObject(object);
    }
    return body;
}

HevKrRefPtr<HevKrTopEdge> MakeEdgeFromCurveProxy(const GeometryRef<ON_BrepEdge>& edge) {
    // An empty holder skips FactoryWithImpl, so no factory implementation is created for a call
    // that cannot succeed.
    HevKrTopFactory* factory = edge ? FactoryWithImpl() : nullptr;
    if (factory == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopEdgeImpl> impl = HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(edge));
    // WrapEdge gets a raw pointer; the local reference keeps the implementation alive until the
    // call has returned.
    return factory->WrapEdge(impl.Get());
}

HevKrRefPtr<HevKrTopEdge> MakeEdgeFromCurveProxy(const GeometryRef<ON_BrepTrim>& trim) {
    HevKrTopFactory* factory = trim ? FactoryWithImpl() : nullptr;
    if (factory == nullptr) {
        return nullptr;
    }
    // The trim itself is stored, not the B-rep edge it runs along, so GetONBrepEdgeOf gives an
    // empty holder for this handle.
    HevKrRefPtr<HevKrTopEdgeImpl> impl = HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(trim));
    return factory->WrapEdge(impl.Get());
}

HevKrRefPtr<HevKrTopFace> MakeFaceFromBrepFace(const GeometryRef<ON_BrepFace>& face) {
    HevKrTopFactory* factory = face ? FactoryWithImpl() : nullptr;
    if (factory == nullptr) {
        return nullptr;
    }
    // The face implementation takes a holder typed as ON_BrepFace, where the edge one takes a
    // general ON_Object holder. The explicit copy leaves the caller's holder filled.
    HevKrRefPtr<HevKrTopFaceImpl> impl = HevKrMakeRef<HevKrTopFaceImpl>(GeometryRef<ON_BrepFace>(face));
    return factory->WrapFace(impl);
}

HevKrRefPtr<HevKrTopVertex> MakeVertexFromBrepVertex(const GeometryRef<ON_BrepVertex>& vertex) {
    HevKrTopFactory* factory = vertex ? FactoryWithImpl() : nullptr;
    if (factory == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopVertexImpl> impl = HevKrMakeRef<HevKrTopVertexImpl>(vertex);
    // As with edges, the local reference has to outlive the WrapVertex call, which gets only the
    // raw pointer.
    return factory->WrapVertex(impl.Get());
}
