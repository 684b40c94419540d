/*
 * Answers questions about bodies, faces and edges: their separate wires, positions along a wire,
 * polynomial orders and NURBS forms, plus a flipped copy of a body. The two relative-length
 * functions share one way of parametrising the wire, so each undoes the other. The order queries
 * build on each other: the body maximum asks every face and edge, and an edge passes its curve
 * object on for inspection. Unusable input is answered with -1, 0, an empty result or untouched
 * outputs, depending on the function, so callers must check for the right one.
 */
#include "operators/base/HevKrBodyMeasuring.h"

#include <algorithm>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopWireImpl.h"

// Wires that cannot be fetched or turned into a body are skipped, so positions in out need not
// match wire numbers: if the second of three wires fails, the result is 2 and out[1] comes from
// the third.
int SplitBodyByWires(HevKrTopBodyImpl* body, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) {
    out.clear();
    if (body == nullptr) {
        return 0;
    }
    const int wires = body->GetNumberOfWires();
    // A body with one wire is not rebuilt: out holds the very same object, so a change made
    // through out[0] also changes the input.
    if (wires <= 1) {
        if (wires == 1) {
            out.emplace_back(body);
        }
        return wires;
    }
    // One factory, created from the source body, serves all wires. Without it the answer is 0 even
    // though the body has several wires.
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(body, false);
    if (!factory) {
        return 0;
    }
    for (int i = 0; i < wires; ++i) {
        HevKrRefPtr<HevKrTopWireImpl> wire;
        body->GetWire(wire, i);
        if (!wire) {
            continue;
        }
        HevKrRefPtr<HevKrTopBodyImpl> made;
        CreateBodyImplFromWire(factory.Get(), made, wire.Get());
        if (made) {
            out.push_back(made);
        }
    }
    return static_cast<int>(out.size());
}

namespace {

// Both relative-length functions get their wire here, with the same flags; giving one of them a
// different parametrisation would break the round trip between them. The result is empty for a
// null body or one that yields no wire.
HevKrRefPtr<KrxWire> ParametrisedWire(const HevKrTopBody* body) {
    HevKrRefPtr<KrxWire> wire;
    if (body != nullptr) {
        body->GetOrientedEdgeWire(wire);
    }
    if (wire) {
        wire->BuildFullParametrisation(false, true);
    }
    return wire;
}

}  // namespace

// The ratio is the closest parameter divided by the end parameter: 10 on a wire ending at 40 gives
// 0.25, and PointAtRelativeLength turns 0.25 back into 10.
void RelativeLengthOnWire(const Krx3DPoint& point, const HevKrTopBody* body, double& relative) {
    relative = 0.0;
    const HevKrRefPtr<KrxWire> wire = ParametrisedWire(body);
    if (!wire) {
        return;
    }
    const double end = wire->GetEndParameter();
    double w = 0.0;
    wire->ClosestParameter(point.GetData(), w);
    // A wire of practically no length would cause a division by zero; relative then stays 0.
    if (end > 1e-8) {
        relative = w / end;
    }
}

// Without a wire, or when the evaluation fails, point and derivative keep their old values and
// nothing is reported, so callers should preset them. The ratio is not clamped to 0..1.
void PointAtRelativeLength(const HevKrTopBody* body, double relative, Krx3DPoint& point, Krx3DVector* derivative) {
    const HevKrRefPtr<KrxWire> wire = ParametrisedWire(body);
    if (!wire) {
        return;
    }
    double p[3] = {0, 0, 0};
    double d[3] = {0, 0, 0};
    if (wire->EvaluateSide(wire->GetEndParameter() * relative, false, p, derivative != nullptr ? d : nullptr)) {
        point = Krx3DPoint(p[0], p[1], p[2]);
        if (derivative != nullptr) {
            *derivative = Krx3DVector(d[0], d[1], d[2]);
        }
    }
}

// The order is the degree plus one. A curve tied to a surface takes its order from that surface;
// other curves are judged by their own type, and anything that is not a curve gives -1.
int GetCurveObjectOrder(const ON_Object* object) {
    const ON_Curve* curve = ON_Curve::Cast(object);
    if (curve == nullptr) {
        return -1;
    }
    const ON_Surface* surface = nullptr;
    const ON_Curve* parameterCurve = nullptr;
    // Trims must be tested first: an ON_BrepTrim is itself a curve proxy, and the branch below
    // would unwrap it to its parameter curve and lose the surface.
    if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(object)) {
        surface = trim->SurfaceOf();
        parameterCurve = trim->TrimCurveOf();
    } else {
        // Brep edges are proxies too, so the real curve has to be uncovered before its type is
        // tested. This comes before the curve-on-surface test so that a wrapped one is also
        // recognised.
        if (const ON_CurveProxy* proxy = ON_CurveProxy::Cast(curve)) {
            if (proxy->ProxyCurve() != nullptr) {
                curve = proxy->ProxyCurve();
            }
        }
        if (const ON_CurveOnSurface* onSurface = ON_CurveOnSurface::Cast(curve)) {
            surface = onSurface->Surface();
            parameterCurve = onSurface->Curve2d();
        }
    }
    // The parameter curve lives in the surface's (u, v) plane, so its box compares directly with
    // the two domains: x against u, y against v.
    if (surface != nullptr && parameterCurve != nullptr) {
        double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        parameterCurve->GetBBox(lo, hi);
        const ON_Interval du = surface->Domain(0);
        const ON_Interval dv = surface->Domain(1);
        int iso = 0;
        int side = -1;
        const int along = ClassifyBoundarySide(du[0], dv[0], du[1], dv[1], lo[0], lo[1], hi[0], hi[1], iso, side, 0.001);
        // Along v (no width in u): the order in v; along u: the order in u.
        const int order = SurfaceOrderFromON(along == 0 ? 2 : 1, surface, true, nullptr, 4);
        // Where iso is 0 the surface order alone is not taken as enough, and 6 is the floor: order
        // 4 becomes 6, order 8 stays 8.
        if (iso == 0 && order < 6) {
            return 6;
        }
        return order;
    }
    // A cubic, degree 3, gives 4.
    if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve)) {
        return nurbs->Degree() + 1;
    }
    if (ON_LineCurve::Cast(curve) != nullptr) {
        return 2;
    }
    // Other curve types, such as arcs and polycurves, and proxies without a curve behind them end
    // here.
    return 6;
}

int GetEdgeOrder(const HevKrTopEdge* edge) {
    const HevKrTopEdgeImpl* impl = edge != nullptr ? edge->GetEdgeImpl() : nullptr;
    if (impl == nullptr) {
        return -1;
    }
    return GetCurveObjectOrder(impl->GetEdgeObject().object);
}

// Direction 1 is u and 2 is v. On the early -1 returns spanCount is not written.
int GetFaceOrder(int direction, const HevKrTopFace* face, bool keepOffset, int* spanCount, int minimumOrder) {
    const HevKrTopFaceImpl* impl = face != nullptr ? face->GetFaceImpl() : nullptr;
    if (impl == nullptr) {
        return -1;
    }
    const ON_Object* object = impl->GetONObject().object;
    const ON_Surface* surface = nullptr;
    // An ON_BrepFace is also an ON_Surface, so the face test comes first to reach the surface
    // beneath it; the plain cast would stop at the face.
    if (const ON_BrepFace* brepFace = ON_BrepFace::Cast(object)) {
        surface = brepFace->SurfaceOf();
    } else {
        surface = ON_Surface::Cast(object);
    }
    if (surface == nullptr) {
        return -1;
    }
    return SurfaceOrderFromON(direction, surface, keepOffset, spanCount, minimumOrder);
}

// Starting from 0 lets the -1 of an unusable face or edge drop out: orders 4, 6 and -1 give 6. A
// null or empty body gives 0.
int GetBodyMaxOrder(const HevKrTopBody* body) {
    int result = 0;
    if (body == nullptr) {
        return result;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        result = std::max(result, GetFaceOrder(1, face.Get(), true, nullptr, 4));
        result = std::max(result, GetFaceOrder(2, face.Get(), true, nullptr, 4));
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        result = std::max(result, GetEdgeOrder(edge.Get()));
    }
    return result;
}

// Converts NURBS curves, directly or behind one proxy; a line or arc leaves the list empty,
// although GetCurveObjectOrder gives an order for it.
void FitEdgeCurves(const HevKrTopEdge* edge, std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out, bool splitInHalves) {
    out.clear();
    const HevKrTopEdgeImpl* impl = edge != nullptr ? edge->GetEdgeImpl() : nullptr;
    if (impl == nullptr) {
        return;
    }
    const ON_Object* object = impl->GetEdgeObject().object;
    const ON_Curve* curve = ON_Curve::Cast(object);
    if (const ON_CurveProxy* proxy = ON_CurveProxy::Cast(curve)) {
        curve = proxy->ProxyCurve();
    }
    if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve)) {
        ONNurbsCurveToNonPeriodicForms(nurbs, out, splitInHalves);
    }
}

// Narrower than GetFaceOrder: the object must be a brep face lying on a NURBS surface, otherwise
// the list stays empty.
void FitFaceSurfaces(const HevKrTopFace* face, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& out, bool splitInHalves) {
    out.clear();
    const HevKrTopFaceImpl* impl = face != nullptr ? face->GetFaceImpl() : nullptr;
    if (impl == nullptr) {
        return;
    }
    const ON_BrepFace* brepFace = ON_BrepFace::Cast(impl->GetONObject().object);
    const ON_Surface* surface = brepFace != nullptr ? brepFace->SurfaceOf() : nullptr;
    if (ON_NurbsSurface::Cast(surface) != nullptr) {
        ONNurbsSurfaceToNonPeriodicDiPars(surface, out, splitInHalves);
    }
}

HevKrRefPtr<HevKrTopBody> MakeFlippedBrepBody(const HevKrTopBody* body) {
    if (body == nullptr) {
        return {};
    }
    const GeometryRef<ON_Brep> brep = GetONBrepOf(body);
    if (!brep) {
        return {};
    }
    // Flip changes a brep in place, so it works on a copy and the input body keeps its
    // orientation.
    GeometryRef<ON_Brep> copy = MakeSharedBrepCopy(*brep.object);
    copy.object->Flip();
    return MakeBodyFromBrep(copy);
}

GeometryRef<ON_Brep> MakeSharedBrepCopy(const ON_Brep& brep) { return GeometryRef<ON_Brep>::Owning(new ON_Brep(brep)); }

void GetLastBodyImpl(HevKrRefPtr<HevKrTopObject>& out, const std::vector<HevKrRefPtr<HevKrTopObject>>& bodies) {
    // Calling back() on an empty vector is undefined, and the reset keeps an earlier body in out
    // from passing for the last one.
    if (bodies.empty()) {
        out.Reset();
        return;
    }
    out = bodies.back();
}

void GetEmptyBodyImpl(HevKrRefPtr<HevKrTopObject>& out) { out.Reset(); }
