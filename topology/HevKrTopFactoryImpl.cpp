/*
 * Builds the implementations behind topology handles: kernel geometry is converted to openNURBS
 * objects, which go into counted holders and then into new body, edge or vertex implementations.
 * The free functions answer through their out slot, replacing what it held, and the factory
 * argument is at most passed along, never read. Failure has two forms that callers must tell
 * apart: a null slot, or for points, lines and planes a real body without a host object. Surfaces
 * become B-reps with a face, and the large plane takes the same route. Topology input differs by
 * kind: faces are copied into a B-rep of their own, while other cells share their host object with
 * the new body.
 */
#include "topology/HevKrTopFactoryImpl.h"

#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopObjectImpl.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <memory>

namespace {

// Distance from the plane's origin to the patch border, in multiples of the plane's axis vectors.
// With unit axes the patch runs from -1e6 to +1e6 in both directions, so it is 2e6 wide.
constexpr double kLargePlaneHalfWidth = 1e6;

ON_3dPoint ToON(const Krx3DPoint& p) { return ON_3dPoint(p[0], p[1], p[2]); }

// False as soon as one coordinate is NaN or infinite. The point, line and plane builders test this
// before they make a host object.
bool IsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }
ON_3dVector ToONVector(const Krx3DVector& v) { return ON_3dVector(v[0], v[1], v[2]); }

// A new empty body given the holder (kept only when it holds an object).
template <class T>
void NewBody(HevKrRefPtr<HevKrTopBodyImpl>& out, GeometryRef<T>&& holder) {
    // The slot ends up non-null even when the holder is empty, so a builder that reports failure
    // by null has to return before it gets here.
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl());
    out->ReplaceONObjects(GeometryRef<ON_Object>(std::move(holder)));
}

}  // namespace

// The trace flag is all that this class copies itself; the base part goes through the base copy
// constructor.
HevKrTopFactoryImpl::HevKrTopFactoryImpl(const HevKrTopFactoryImpl& other) : HevKrBaseUnknown(other) {
    m_trace = other.m_trace;
}

// The object is asked for its validity but not stored, and the answer is dropped. Construction
// therefore succeeds for a null or invalid object, and the factory does not keep the object alive;
// Accepts is the call that reports validity.
HevKrTopFactoryImpl::HevKrTopFactoryImpl(HevKrTopObjectImpl* object, bool trace) : m_trace(trace) {
    if (object != nullptr) {
        (void)object->IsValid();
    }
}

// Unlike the copy constructor, this leaves the base part of the target as it was.
HevKrTopFactoryImpl& HevKrTopFactoryImpl::operator=(const HevKrTopFactoryImpl& other) {
    m_trace = other.m_trace;
    return *this;
}

// The null test must come first, since it guards the call on the object.
bool HevKrTopFactoryImpl::Accepts(HevKrTopObjectImpl* object) const {
    return object != nullptr && object->IsValid();
}

HevKrRefPtr<HevKrTopFactoryImpl> CreateTopFactoryImpl(HevKrTopObjectImpl* object, bool trace) {
    return HevKrRefPtr<HevKrTopFactoryImpl>::Adopt(new HevKrTopFactoryImpl(object, trace));
}

// A null implementation gives an empty holder, so callers can cast and test the result without a
// null check of their own.
GeometryRef<ON_Object> GetONObjectOf(HevKrTopObjectImpl* impl) {
    return impl != nullptr ? impl->GetONObject() : GeometryRef<ON_Object>();
}

// False means either that there was no implementation or that it refused the object; the caller
// cannot tell which.
bool SetONObjectOf(HevKrTopObjectImpl* impl, GeometryRef<ON_Object> holder) {
    return impl != nullptr && impl->SetONObject(holder);
}

// Null for a null object; otherwise whatever GetImpl puts into the slot.
HevKrRefPtr<HevKrTopObjectImpl> GetTopObjectImpl(const HevKrTopObject* object) {
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    if (object != nullptr) {
        object->GetImpl(impl);
    }
    return impl;
}

// ---- bodies from kernel geometry

void CreatePointBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                         const Krx3DPoint& point) {
    // A point that is not finite makes no host object: the body stays empty.
    if (!IsFinite(point)) {
        NewBody(out, GeometryRef<ON_Point>());
        return;
    }
    NewBody(out, GeometryRef<ON_Point>::Owning(new ON_Point(point[0], point[1], point[2])));
}

// A null line gives an empty body, not a null slot, in line with how a point that is not finite is
// handled.
void CreateLineBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out, const KrxLine* line) {
    if (line == nullptr) {
        NewBody(out, GeometryRef<ON_LineCurve>());
        return;
    }
    Krx3DPoint start;
    Krx3DPoint end;
    // The two null arguments stand for the tangents, which are not needed: the host line is
    // defined by its end points.
    line->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    // One bad coordinate at either end is enough: (0, 0, 0) to (1, NaN, 0) gives an empty body.
    if (!IsFinite(start) || !IsFinite(end)) {
        NewBody(out, GeometryRef<ON_LineCurve>());
        return;
    }
    NewBody(out, GeometryRef<ON_LineCurve>::Owning(new ON_LineCurve(ToON(start), ToON(end))));
}

// In contrast to points and lines, a null curve or one that does not convert leaves the slot null.
// On success the holder takes ownership of the converted curve.
void CreateCurveBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                         const KrxCurve* curve) {
    out = nullptr;
    ON_NurbsCurve* host = curve != nullptr ? KernelCurveToONNurbsCurve(curve) : nullptr;
    if (host == nullptr) {
        return;
    }
    NewBody(out, GeometryRef<ON_NurbsCurve>::Owning(host));
}

// Needs both halves of the curve, the surface and the parameter curve on it; when either is
// missing the slot stays null.
void CreatePCurveBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                          const KrxNurbsPCurve* curve) {
    out = nullptr;
    if (curve == nullptr) {
        return;
    }
    GeometryRef<ON_NurbsSurface> surface = DiParToONNurbsSurface(curve->GetSurfacePtr());
    if (!surface || curve->GetParameterCurvePtr() == nullptr) {
        return;
    }
    // The curve on surface takes a duplicate of the converted surface.
    ON_CurveOnSurface* onSurface = PCurveToONCurveOnSurface(curve->GetParameterCurvePtr(), surface.Get());
    if (onSurface == nullptr) {
        return;
    }
    NewBody(out, GeometryRef<ON_CurveOnSurface>::Owning(onSurface));
}

// Overload for callers that hold a handle; an empty handle arrives as a null pointer and gives a
// null slot.
void CreatePCurveBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                          const HevKrRefPtr<KrxNurbsPCurve>& curve) {
    CreatePCurveBodyImpl(factory, out, curve.Get());
}

// Lays the parameter curve on the surface of an existing face instead of converting a kernel
// surface. The slot stays null without a face, or when its host object is not a B-rep face with a
// surface.
void CreateCurveOnFaceBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                               HevKrTopFaceImpl* face, const KrxCurve* curve2d, bool /*flag*/) {
    out = nullptr;
    if (face == nullptr) {
        return;
    }
    // The surface pointer belongs to the face's B-rep, so this holder has to stay in scope until
    // the curve has been made.
    GeometryRef<ON_BrepFace> hostFace = CastGeometryRef<ON_BrepFace>(face->GetONObject());
    const ON_Surface* surface = hostFace ? hostFace->SurfaceOf() : nullptr;
    if (surface == nullptr) {
        return;
    }
    // From here on the slot is filled in every case: a null curve, or one that does not convert,
    // still goes through NewBody and does not give null.
    ON_CurveOnSurface* onSurface = curve2d != nullptr ? PCurveToONCurveOnSurface(curve2d, surface) : nullptr;
    NewBody(out, GeometryRef<ON_CurveOnSurface>::Owning(onSurface));
}

// Converts the surface, makes a B-rep with a face of it and gives that to a new body. The mode is
// handed on unchanged to the step that makes the face.
void CreateSurfaceBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                           const KrxNurbsDiPar* surface, int mode) {
    out = nullptr;
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface);
    if (!host) {
        return;
    }
    ON_Brep* brep = nullptr;
    CreateSurfaceFaceBrep(brep, host.Get(), mode);
    // The B-rep may have been allocated and still hold no face. No holder owns it yet, so it is
    // deleted here; deleting null does nothing.
    if (brep == nullptr || brep->FaceCount() == 0) {
        delete brep;
        return;
    }
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(
        new HevKrTopBodyImpl(GeometryRef<ON_Object>(GeometryRef<ON_Brep>::Owning(brep))));
}

// Null input ends here with a null slot, before the conversion is tried.
void CreateSurfaceBodyImplIfAny(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                                const KrxNurbsDiPar* surface, int mode) {
    out = nullptr;
    if (surface != nullptr) {
        CreateSurfaceBodyImpl(factory, out, surface, mode);
    }
}

void CreatePlaneBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                         const KrxMatPlane& plane) {
    Krx3DPoint origin;
    Krx3DVector normal;
    plane.GetOrigin(origin);
    plane.GetNormal(normal);
    ON_Plane hostPlane;
    // The normal is repacked as a point just to reuse the finite test. CreateFromNormal then
    // refuses a normal of zero length, so both cases end in an empty body. The host plane chooses
    // its own in-plane axes from the normal; the kernel plane's X and Y are not carried over.
    const bool finite = IsFinite(origin) && IsFinite(Krx3DPoint(normal[0], normal[1], normal[2]));
    if (!finite || !hostPlane.CreateFromNormal(ToON(origin), ToONVector(normal))) {
        NewBody(out, GeometryRef<ON_PlaneSurface>());
        return;
    }
    NewBody(out, GeometryRef<ON_PlaneSurface>::Owning(new ON_PlaneSurface(hostPlane)));
}

// Stands in for the unbounded plane with a big flat patch, so the result is a B-rep body with a
// face and not the plane surface that CreatePlaneBodyImpl makes.
void CreateLargePlaneBodyImpl(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                              const KrxMatPlane& plane) {
    out = nullptr;
    Krx3DPoint origin;
    Krx3DVector x;
    Krx3DVector y;
    plane.GetOrigin(origin);
    plane.GetAxes(x, y);
    const double h = kLargePlaneHalfWidth;
    // Y changes fastest: (-X, -Y), (-X, +Y), (+X, -Y), (+X, +Y).
    const Krx3DPoint corners[4] = {origin - x * h - y * h, origin - x * h + y * h, origin + x * h - y * h,
                                   origin + x * h + y * h};
    // Four corners of three coordinates make twelve numbers. For origin (0, 0, 0) and the world X
    // and Y axes they begin -1e6, -1e6, 0, -1e6, 1e6, 0. The order matters: swapping the two
    // directions would turn the patch's normal round.
    std::vector<double> values;
    for (const Krx3DPoint& p : corners) {
        values.push_back(p[0]);
        values.push_back(p[1]);
        values.push_back(p[2]);
    }
    // One knot vector serves both directions, because the corners form a two by two grid.
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    HevKrRefPtr<KrxNurbsDiPar> surface =
        HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(values, knots, knots, 3, false));
    CreateSurfaceBodyImpl(factory, out, surface.Get(), 1);
}

// The slot stays null for a null wire or when no curve converts. One converted curve gives a plain
// curve body, and two or more give a body over a wire implementation.
void CreateWireBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out, const KrxWire* wire,
                        bool /*flag*/, double value, double /*second*/) {
    out = nullptr;
    if (wire == nullptr) {
        return;
    }
    std::vector<GeometryRef<ON_Curve>> curves;
    std::vector<int> orientations;
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        ON_Curve* host = curve ? KernelCurveToONCurve(curve.Get()) : nullptr;
        // A curve that is missing or does not convert is left out without failing the rest. The
        // orientation is added together with its curve, so the two lists stay aligned by index:
        // three curves of which the second fails give two curves and the orientations 1, 1.
        if (host != nullptr) {
            curves.push_back(GeometryRef<ON_Curve>::Owning(host));
            orientations.push_back(1);
        }
    }
    if (curves.empty()) {
        return;
    }
    // A single curve is stored directly, without a wire around it, and the value argument is then
    // not used.
    if (curves.size() == 1) {
        NewBody(out, std::move(curves.front()));
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires;
    wires.push_back(HevKrRefPtr<HevKrTopWireImpl>::Adopt(new HevKrTopWireImpl(std::move(curves), orientations, value)));
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(wires));
}

// Makes a body whatever the list holds, so an empty list gives a body too and not a null slot.
void CreateBodyImplFromWires(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                             const std::vector<HevKrRefPtr<HevKrTopWireImpl>>& wires) {
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(wires));
}

void CreateBodyImplFromWire(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                            HevKrTopDomainImpl* domain) {
    out = nullptr;
    // This test is what makes the static cast below valid; a domain of another kind leaves the
    // slot null.
    if (!HevKrIsA<HevKrTopWireImpl>(domain)) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires;
    // The body refers to the caller's own wire implementation and not to a copy. The pointer is
    // borrowed, so it is wrapped with the plain constructor; Adopt is kept for objects newly made
    // here.
    wires.push_back(HevKrRefPtr<HevKrTopWireImpl>(static_cast<HevKrTopWireImpl*>(domain)));
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(wires));
}

void CreateBodyFromBrepAndWireImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                                   HevKrTopBodyImpl* body, const HevKrRefPtr<KrxWire>& wire, double trimTolerance,
                                   double joinTolerance, double halfHeight) {
    out = nullptr;
    if (body == nullptr || !wire) {
        return;
    }
    // Empty when the body holds something other than a B-rep. Otherwise it keeps the source alive
    // while it is being trimmed.
    GeometryRef<ON_Brep> brep = CastGeometryRef<ON_Brep>(body->GetONObject());
    GeometryRef<ON_Brep> piece;
    TrimBrepByWireRef(brep.Get(), wire, piece, trimTolerance, joinTolerance, halfHeight);
    // The piece alone decides the outcome: if trimming leaves it empty, the slot stays null.
    if (piece) {
        out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(GeometryRef<ON_Object>(std::move(piece))));
    }
}

// ---- bodies from topology

void CreateBodyImplFromCell(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out,
                            HevKrTopCellImpl* cell, int mode) {
    out = nullptr;
    if (cell == nullptr) {
        return;
    }
    GeometryRef<ON_Object> holder = cell->GetONObject();
    // Faces are tried first because a B-rep face depends on the B-rep it sits in and needs one of
    // its own here. The mode has an effect in this branch alone.
    if (GeometryRef<ON_BrepFace> face = CastGeometryRef<ON_BrepFace>(holder)) {
        GeometryRef<ON_Brep> copy;
        CopyFaceAsBrep(copy, face, mode);
        if (copy) {
            out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(GeometryRef<ON_Object>(std::move(copy))));
        }
        // Returns even when the copy failed. Falling through would put the bare face, still part
        // of its old B-rep, into the new body.
        return;
    }
    if (holder) {
        // Edges, vertices and curves are shared, not copied.
        out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(std::move(holder)));
    }
}

void CreateBodyImplFromCells(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopBodyImpl>& out,
                             const std::vector<HevKrRefPtr<HevKrTopCellImpl>>& cells, const std::vector<int>* modes) {
    out = nullptr;
    if (cells.empty()) {
        return;
    }
    // Modes pair with cells by index, and gaps count as 1: modes {-1} with three cells give -1, 1,
    // 1.
    auto modeOf = [modes](std::size_t i) {
        return modes != nullptr && modes->size() > i ? (*modes)[i] : 1;
    };
    CreateBodyImplFromCell(factory, out, cells[0].Get(), modeOf(0));
    // The first cell supplies the body that the others are appended to, so its failure ends the
    // whole operation with null. A later cell that gives nothing is skipped: if the second of
    // three fails, the result holds the first and the third.
    if (!out) {
        return;
    }
    for (std::size_t i = 1; i < cells.size(); ++i) {
        HevKrRefPtr<HevKrTopBodyImpl> part;
        CreateBodyImplFromCell(factory, part, cells[i].Get(), modeOf(i));
        if (part) {
            out->Append(part.Get());
        }
    }
}

// ---- cells

void CreateEdgeImplFromCurve(HevKrTopFactoryImpl* factory, HevKrRefPtr<HevKrTopEdgeImpl>& out,
                             HevKrTopEdgeImpl* /*edge*/, const KrxCurve* curve, bool /*flag*/) {
    out = nullptr;
    if (curve == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopBodyImpl> body;
    // The kind picks the converter and also makes the cast to the curve on surface valid. Other
    // kinds, such as lines, leave the body null and so give no edge.
    if (curve->GetKind() == KrxCurve::kMonoForm) {
        CreateCurveBodyImpl(factory, body, curve);
    } else if (curve->GetKind() == KrxCurve::kPCurve) {
        CreatePCurveBodyImpl(factory, body, static_cast<const KrxNurbsPCurve*>(curve));
    }
    if (!body || body->GetBrep()) {
        return;
    }
    HevKrTopBodyImpl::EdgeList edges;
    body->GetEdgesWithSenses(edges, 1);
    // With no edge or several there is no clear answer, so the slot stays null. The returned
    // handle keeps the edge implementation alive after the temporary body is gone.
    if (edges.size() == 1) {
        out = edges.front();
    }
}

// Appends to the caller's list without clearing it. An edge whose host object is not a B-rep edge,
// such as one over a free curve, adds nothing.
void GetEdgeVerticesImpl(HevKrTopFactoryImpl* /*factory*/, HevKrTopEdgeImpl* edge,
                         std::vector<HevKrRefPtr<HevKrTopVertexImpl>>& out) {
    if (edge == nullptr) {
        return;
    }
    GeometryRef<ON_BrepEdge> hostEdge = CastGeometryRef<ON_BrepEdge>(edge->GetONObject());
    if (!hostEdge) {
        return;
    }
    std::vector<GeometryRef<ON_BrepVertex>> vertices;
    GetBrepEdgeVertices(hostEdge, vertices);
    for (const auto& vertex : vertices) {
        // A missing vertex gives no handle.
        if (vertex) {
            // A new implementation is made on every call, so two implementations may stand for the
            // same host vertex; comparing their pointers does not tell whether the vertices are
            // the same.
            out.push_back(HevKrRefPtr<HevKrTopVertexImpl>::Adopt(new HevKrTopVertexImpl(vertex)));
        }
    }
}

// ---- empty entities

void CreateEmptyBodyImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopBodyImpl>& out) {
    // Bodies and vertices can exist without a host object, so their empty form is a real
    // implementation.
    out = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl());
}

void CreateEmptyVertexImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopVertexImpl>& out) {
    out = HevKrRefPtr<HevKrTopVertexImpl>::Adopt(new HevKrTopVertexImpl());
}

// Edges, faces and wires get no empty implementation: the slot is set to null, which also drops
// what it held before, and callers must expect null here.
void CreateEmptyEdgeImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopEdgeImpl>& out) { out = nullptr; }

void CreateEmptyFaceImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopFaceImpl>& out) { out = nullptr; }

void CreateEmptyWireImpl(HevKrTopFactoryImpl* /*factory*/, HevKrRefPtr<HevKrTopWireImpl>& out) { out = nullptr; }
