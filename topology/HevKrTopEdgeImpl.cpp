/*
 * Answers geometry and topology questions about one host object: a brep edge, a trim or another
 * curve. Construction resolves the 3-D space curve behind the object, and evaluation,
 * closest-point searches and the kernel fit read it through EvaluatedCurve, while length, end
 * points and periodicity read the object itself. A cell caches a curve implementation; once it is
 * filled, by a constructor or by the first GetKernelCurve, Evaluate and GetDomain answer from it
 * instead. Vertices come from the brep edge and faces from its trims, each wrapped in a new
 * implementation made from m_object's reference.
 */
#include "topology/HevKrTopEdgeImpl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "topology/HevKrBrepTools.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertexImpl.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"

namespace {

void ToPoint(const ON_3dPoint& p, Krx3DPoint& out) {
    out.Set(p.x, p.y, p.z);
}

void ToVector(const ON_3dVector& v, Krx3DVector& out) {
    out.Set(v.x, v.y, v.z);
}

void ToPoint(const std::vector<double>& p, Krx3DPoint& out) {
    // A cached curve that filled in fewer than three values leaves the caller's point as it was.
    if (p.size() >= 3) {
        out.Set(p[0], p[1], p[2]);
    }
}

void ToVector(const std::vector<double>& v, Krx3DVector* out) {
    // An empty vector stands for a derivative that was not computed, and a null out for one that
    // was not asked for; both are passed over, so Evaluate can call this for both derivatives
    // without testing.
    if (out != nullptr && v.size() >= 3) {
        out->Set(v[0], v[1], v[2]);
    }
}

// The trim of the brep edge that lies on the face (the first in trim order);
// any first existing trim when no face is wanted.
const ON_BrepTrim* TrimOnFace(const ON_BrepEdge* edge, const ON_BrepFace* face) {
    // A seam edge has two trims on the same face. The loop stops at the first, so the other side
    // of the seam is not reached from here.
    for (int i = 0; i < edge->TrimCount(); ++i) {
        const ON_BrepTrim* trim = edge->Trim(i);
        if (trim != nullptr && (face == nullptr || trim->Face() == face)) {
            return trim;
        }
    }
    return nullptr;
}

// A face implementation without a brep face gives null too, and TrimOnFace reads null as any face.
// A caller that needs this very face must test the result first, as EvaluateOnFace does.
const ON_BrepFace* FaceOf(const HevKrTopFaceImpl* face) {
    return face != nullptr ? face->GetFace().object : nullptr;
}

}  // namespace

HevKrTopEdgeImpl::HevKrTopEdgeImpl() : m_curveCell(new HevKrRefPtr<HevKrCurveImpl>()) {}

HevKrTopEdgeImpl::HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object) : HevKrTopEdgeImpl(object, 1) {}

HevKrTopEdgeImpl::HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object, int constructionFlag)
    : m_curveCell(new HevKrRefPtr<HevKrCurveImpl>()), m_object(object), m_constructionFlag(constructionFlag) {
    // Needs m_object, which the initializer list has set by now. Constructors that delegate to
    // this one get the space curve resolved the same way.
    ResolveSpaceCurve();
    m_cachedAtConstruction = !m_curveCell->IsNull();
}

// The source is not read: the new object has no host object and an empty curve cell, so the
// questions below find nothing to answer from until one of them is set.
HevKrTopEdgeImpl::HevKrTopEdgeImpl(const HevKrTopEdgeImpl* /*source*/, int constructionFlag)
    : m_curveCell(new HevKrRefPtr<HevKrCurveImpl>()), m_constructionFlag(constructionFlag) {}

HevKrTopEdgeImpl::HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object, const GeometryRef<ON_Object>& /*second*/,
                                   int constructionFlag)
    : HevKrTopEdgeImpl(object, constructionFlag) {}

// The object is resolved first and the given curve put into the cell afterwards. When that curve
// is not null, Evaluate and GetDomain read it and not the object.
HevKrTopEdgeImpl::HevKrTopEdgeImpl(const GeometryRef<ON_Object>& object, HevKrCurveImpl* curve, int constructionFlag)
    : HevKrTopEdgeImpl(object, constructionFlag) {
    *m_curveCell = curve;
}

HevKrTopEdgeImpl::~HevKrTopEdgeImpl() {
    // What was derived goes before what it came from: the cached curve, then the space curve, then
    // the host object.
    m_curveCell->Reset();
    delete m_curveCell;
    m_curveCell = nullptr;
    m_spaceCurve.Reset();
    m_object.Reset();
}

void HevKrTopEdgeImpl::ResolveSpaceCurve() {
    const ON_Geometry* geometry = ON_Geometry::Cast(m_object.object);
    if (geometry == nullptr) {
        return;
    }
    // The dimension decides: 2 is a curve in a surface's parameter plane, whose space curve must
    // be found through its trim, and 3 is a curve that is its own space curve.
    const int dimension = geometry->Dimension();
    if (dimension == 2) {
        const ON_BrepTrim* trim = ON_BrepTrim::Cast(m_object.object);
        ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
        // A trim on a singular side of a surface has no edge. The space curve then stays empty,
        // and EvaluatedCurve falls back to the trim itself.
        if (edge != nullptr && edge->Dimension() == 3) {
            m_spaceCurve = GeometryRef<ON_Object>::Share(edge, m_object);
            // The trim runs against its brep edge. The space curve is kept in the edge's own
            // direction, and the -1 tells GetCurve to mark its result as reversed.
            if (trim->m_bRev3d) {
                m_orientation = -1;
            }
        }
    } else if (dimension == 3) {
        if (m_spaceCurve.object != m_object.object) {
            m_spaceCurve = m_object;
        }
    }
}

const ON_Curve* HevKrTopEdgeImpl::EvaluatedCurve() const {
    if (const ON_Curve* space = ON_Curve::Cast(m_spaceCurve.object)) {
        return space;
    }
    // Reached when no space curve was resolved, as for a trim without edge; the values are then
    // those of its (u, v) curve.
    return ON_Curve::Cast(m_object.object);
}

HevKrCurveImpl* HevKrTopEdgeImpl::GetCachedCurve() const {
    return m_curveCell->Get();
}

GeometryRef<ON_Object> HevKrTopEdgeImpl::GetONObject() const {
    return m_object;
}

bool HevKrTopEdgeImpl::SetONObject(const GeometryRef<ON_Object>& object) {
    // Only a curve proxy is kept, which brep edges and trims are. Any other object leaves m_object
    // empty, and the answer is false.
    m_object = GeometryRef<ON_Object>(CastGeometryRef<ON_CurveProxy>(object));
    return !m_object.IsEmpty();
}

void HevKrTopEdgeImpl::Evaluate(double t, Krx3DPoint& point, Krx3DVector* first, Krx3DVector* second) const {
    // A cached curve takes precedence over the host object. GetDomain makes the same choice, so a
    // parameter taken from its interval fits the curve evaluated here.
    if (HevKrCurveImpl* cached = m_curveCell->Get()) {
        std::vector<double> p;
        std::vector<double> d1;
        std::vector<double> d2;
        if (second != nullptr) {
            cached->EvaluateUpToSecond(t, p, d1, d2);
        } else if (first != nullptr) {
            cached->EvaluateFirst(t, p, d1);
        } else {
            cached->EvaluatePoint(t, p);
        }
        ToPoint(p, point);
        ToVector(d1, first);
        ToVector(d2, second);
        return;
    }
    if (m_object.IsEmpty()) {
        return;
    }
    const ON_Curve* curve = EvaluatedCurve();
    if (curve == nullptr) {
        return;
    }
    ON_3dPoint p;
    ON_3dVector d1;
    ON_3dVector d2;
    if (second != nullptr) {
        // A failed host evaluation returns before anything is written, so the caller's outputs are
        // either all from this call or all untouched.
        if (!curve->Ev2Der(t, p, d1, d2)) {
            return;
        }
        if (first != nullptr) {
            ToVector(d1, *first);
        }
        ToVector(d2, *second);
    } else if (first != nullptr) {
        if (!curve->Ev1Der(t, p, d1)) {
            return;
        }
        ToVector(d1, *first);
    } else if (!curve->EvPoint(t, p)) {
        return;
    }
    ToPoint(p, point);
}

// t is read only for the local search and written only with a valid distance; every -1 leaves it
// as it came.
double HevKrTopEdgeImpl::FollowClosestPoint(const Krx3DPoint& point, double& t, bool local) const {
    if (m_object.IsEmpty()) {
        return -1.0;
    }
    const ON_Curve* curve = EvaluatedCurve();
    if (curve == nullptr) {
        return -1.0;
    }
    const ON_3dPoint p(point.GetX(), point.GetY(), point.GetZ());
    if (!local) {
        double found = 0.0;
        if (!curve->GetClosestPoint(p, &found)) {
            return -1.0;
        }
        t = found;
        return p.DistanceTo(curve->PointAt(t));
    }
    // An end holds the parameter where the distance falls beyond it: that
    // end is the local minimum. Not on a closed edge: there the curve goes
    // on past the end, and the foot is the whole search's to find (whether
    // it closes is asked only there: most feet settle inside).
    const ON_Interval domain = curve->Domain();
    // A start outside the domain is moved to the nearer end: on [0, 10], t = 12 starts at 10.
    double s = std::min(std::max(t, domain[0]), domain[1]);
    // At most 12 steps are tried; a search that has not settled by then answers -1.
    for (int step = 0; step < 12; ++step) {
        ON_3dPoint q;
        ON_3dVector d1, d2;
        if (!curve->Ev2Der(s, q, d1, d2)) {
            return -1.0;
        }
        const ON_3dVector r = q - p;
        // g and h are the first and second derivatives of half the squared distance, and the foot
        // is where g becomes 0. On a unit-speed line along x from the origin, with the point (3,
        // 4, 0) and s = 1, r is (-2, -4, 0), g is -2 and h is 1. The step leads to s = 3, where g
        // is 0 and the distance 4 is returned.
        const double g = r * d1;
        const double h = d1 * d1 + r * d2;
        const double length = d1.Length();
        // With no speed there is no tangent to measure against. Written as a negated comparison,
        // the test also catches a length that is not a number.
        if (!(length > 0.0) || !std::isfinite(g) || !std::isfinite(h)) {
            return -1.0;
        }
        // At the start a positive g means the distance grows into the curve; at the end a negative
        // g means the same seen from the other side.
        const bool atEnd = (s <= domain[0] && g > 0.0) || (s >= domain[1] && g < 0.0);
        if (atEnd && curve->IsClosed()) {
            return -1.0;
        }
        const bool held = atEnd;
        // The limit scales with the curve's speed and the distance, so it does not depend on the
        // parametrization. The added 1 keeps it above zero when the point lies on the curve and r
        // vanishes.
        if (held || std::fabs(g) <= 1e-10 * length * (1.0 + r.Length())) {
            // g is 0 at a farthest point too, and h tells the two apart. On a unit circle about
            // the origin, with the point (2, 0, 0), the far side (-1, 0, 0) gives h = 1 - 3 = -2
            // and is refused. An end that holds the parameter needs no such test.
            if (!held && !(h > 0.0)) {
                return -1.0;
            }
            t = s;
            return r.Length();
        }
        // Here the Newton step would head for a maximum or divide by zero.
        if (!(h > 0.0)) {
            return -1.0;
        }
        // A step that overshoots lands on an end of the domain, and the end test of the next round
        // decides whether it stays there.
        s = std::min(std::max(s - g / h, domain[0]), domain[1]);
    }
    return -1.0;
}

double HevKrTopEdgeImpl::ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* tangent) const {
    if (m_object.IsEmpty()) {
        return -1.0;
    }
    // A 3-D point is measured against the edge's 3-D curve: for a trim that
    // is its brep edge, not the trim's (u, v) curve.
    const ON_Curve* curve = EvaluatedCurve();
    const ON_3dPoint p(point.GetX(), point.GetY(), point.GetZ());
    double t = 0.0;
    if (curve == nullptr || !curve->GetClosestPoint(p, &t)) {
        return -1.0;
    }
    ON_3dPoint q;
    ON_3dVector d1;
    // Point and derivative come from one evaluation, and foot and tangent are written only after
    // it succeeds. The tangent is the plain derivative, not scaled to unit length.
    if (!curve->Ev1Der(t, q, d1)) {
        return -1.0;
    }
    if (foot != nullptr) {
        ToPoint(q, *foot);
    }
    if (tangent != nullptr) {
        ToVector(d1, *tangent);
    }
    return p.DistanceTo(q);
}

double HevKrTopEdgeImpl::ClosestPointWithin(const Krx3DPoint& point, double reach) const {
    // The negated comparison refuses a reach that is zero, negative or not a number.
    if (m_object.IsEmpty() || !(reach > 0.0)) {
        return -1.0;
    }
    const ON_Curve* curve = EvaluatedCurve();
    const ON_3dPoint p(point.GetX(), point.GetY(), point.GetZ());
    double t = 0.0;
    // The curve's search skips every span whose hull lies beyond the reach.
    if (curve == nullptr || !curve->GetClosestPoint(p, &t, reach)) {
        return -1.0;
    }
    const ON_3dPoint q = curve->PointAt(t);
    const double d = p.DistanceTo(q);
    // The limit itself is excluded: a foot at distance 5 with reach 5 answers -1.
    return d < reach ? d : -1.0;
}

void HevKrTopEdgeImpl::GetDomain(double& start, double& end) const {
    if (HevKrCurveImpl* cached = m_curveCell->Get()) {
        start = cached->GetStartParameter();
        end = cached->GetEndParameter();
        return;
    }
    if (m_object.IsEmpty()) {
        return;
    }
    const ON_Curve* curve = EvaluatedCurve();
    if (curve != nullptr) {
        curve->GetDomain(&start, &end);
    }
}

void HevKrTopEdgeImpl::GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* startTangent,
                                    Krx3DVector* endTangent) const {
    // Reads the host object itself, not the space curve, so for a trim the helper is given the
    // trim and not its brep edge.
    const ON_Curve* curve = ON_Curve::Cast(m_object.object);
    if (curve == nullptr) {
        return;
    }
    GetCurveEndPointsAndTangents(curve, start, end, startTangent, endTangent);
}

void HevKrTopEdgeImpl::GetMidPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent) const {
    if (m_object.IsEmpty()) {
        return;
    }
    Krx3DVector direction;
    // The helper needs a vector even if the caller wants none. It starts from the caller's value,
    // so a direction the helper leaves alone comes back unchanged.
    if (tangent != nullptr) {
        direction = *tangent;
    }
    GetRepresentativePointAndDirection(m_object.object, point, direction);
    if (tangent != nullptr) {
        *tangent = direction;
    }
}

double HevKrTopEdgeImpl::GetLength() const {
    const ON_Curve* curve = ON_Curve::Cast(m_object.object);
    double length = 0.0;
    // 1.0e-8 is a relative tolerance. For a trim the result is the length in the surface's
    // parameter plane, not in space.
    if (curve == nullptr || !curve->GetLength(&length, 1.0e-8)) {
        return -1.0;
    }
    return length;
}

bool HevKrTopEdgeImpl::IsPeriodic() const {
    const ON_Curve* curve = ON_Curve::Cast(m_object.object);
    return curve != nullptr && curve->IsPeriodic();
}

int HevKrTopEdgeImpl::GetTrimCount() const {
    const ON_BrepEdge* edge = ON_BrepEdge::Cast(m_object.object);
    // Only a brep edge counts its trims. A trim object gives 0, although GetFacesWithSenses does
    // go on to its edge.
    return edge != nullptr ? edge->TrimCount() : 0;
}

void HevKrTopEdgeImpl::GetVertices(HevKrRefPtr<HevKrTopVertexImpl>& start, HevKrRefPtr<HevKrTopVertexImpl>& end) const {
    const ON_BrepEdge* edge = ON_BrepEdge::Cast(m_object.object);
    if (edge == nullptr) {
        return;
    }
    // A missing vertex (a damaged brep) leaves its output as it was.
    if (ON_BrepVertex* v0 = edge->Vertex(0)) {
        // Each call makes new implementations. On a closed edge both ends are the same brep
        // vertex, and the caller gets two implementations over it.
        start = HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(v0, m_object));
    }
    if (ON_BrepVertex* v1 = edge->Vertex(1)) {
        end = HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(v1, m_object));
    }
}

void HevKrTopEdgeImpl::GetFacesWithSenses(int /*unused*/, std::vector<HevKrRefPtr<HevKrTopFaceImpl>>& faces,
                                          std::vector<int>* senses) const {
    faces.clear();
    if (senses != nullptr) {
        senses->clear();
    }
    const ON_BrepEdge* edge = ON_BrepEdge::Cast(m_object.object);
    if (edge == nullptr) {
        // A trim leads to its edge, so the result covers the faces around the whole edge and not
        // just the trim's own.
        if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(m_object.object)) {
            edge = trim->Edge();
        }
    }
    if (edge == nullptr) {
        return;
    }
    // There is one entry per trim with no merging, so a seam face appears twice. Faces and senses
    // are filled together and share their indices; a trim without face adds to neither.
    for (int i = 0; i < edge->TrimCount(); ++i) {
        const ON_BrepTrim* trim = edge->Trim(i);
        ON_BrepFace* face = trim != nullptr ? trim->Face() : nullptr;
        if (face == nullptr) {
            continue;
        }
        faces.push_back(HevKrMakeRef<HevKrTopFaceImpl>(GeometryRef<ON_BrepFace>::Share(face, m_object)));
        if (senses != nullptr) {
            // The sense is the face's own reversal flag against its surface, not the direction in
            // which the trim runs along the edge.
            senses->push_back(face->m_bRev ? -1 : 1);
        }
    }
}

void HevKrTopEdgeImpl::EvaluateOnFace(double t, const HevKrTopFaceImpl* face, Krx2DPoint& uv) const {
    if (face == nullptr) {
        return;
    }
    const ON_BrepFace* brepFace = FaceOf(face);
    const ON_BrepTrim* trim = ON_BrepTrim::Cast(m_object.object);
    if (trim == nullptr) {
        const ON_BrepEdge* edge = ON_BrepEdge::Cast(m_object.object);
        if (edge != nullptr && brepFace != nullptr) {
            trim = TrimOnFace(edge, brepFace);
        }
    }
    // An object that is itself a trim has not been compared with the face yet, so this test turns
    // away a trim of another face.
    if (trim == nullptr || brepFace == nullptr || trim->Face() != brepFace) {
        return;
    }
    ON_3dPoint p;
    // t is taken as a parameter of the trim itself. Its curve lies in the parameter plane, so x
    // and y are u and v.
    if (trim->EvPoint(t, p)) {
        uv.Set(p.x, p.y);
    }
}

bool HevKrTopEdgeImpl::IsCurveOnSurface() const { return ON_CurveOnSurface::Cast(m_object.object) != nullptr; }

void HevKrTopEdgeImpl::GetPCurveOnFace(HevKrRefPtr<KrxNurbsPCurve>& out, const HevKrTopFaceImpl* face,
                                       bool reverse, bool anyTrimForm) const {
    // When the object is itself a trim, that trim is used and face is not compared with it.
    const ON_BrepTrim* trim = ON_BrepTrim::Cast(m_object.object);
    int sense = 1;
    if (trim == nullptr) {
        if (const ON_BrepEdge* edge = ON_BrepEdge::Cast(m_object.object)) {
            trim = TrimOnFace(edge, FaceOf(face));
            if (trim != nullptr && trim->m_bRev3d) {
                sense = -1;
            }
        } else if (const ON_CurveOnSurface* onSurface = ON_CurveOnSurface::Cast(m_object.object)) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            out = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
                ONCurveOnSurfaceToPCurve(onSurface, surface, nullptr, true, nullptr, nullptr, true));
            return;
        }
    }
    // out is not touched here, so a caller that tests it for success must pass it in empty.
    if (trim == nullptr) {
        return;
    }
    const ON_BrepFace* trimFace = trim->Face();
    const ON_Surface* surface = trimFace != nullptr ? trimFace->SurfaceOf() : nullptr;
    // A trim shows only an interval of the 2-D curve it refers to. If that curve runs over 0 to 10
    // and the interval is 2 to 5, converting without the interval would give the curve a false
    // length.
    const ON_Interval interval = trim->ProxyCurveDomain();
    const ON_Curve* trimCurve = trim->TrimCurveOf();
    // The NURBS form keeps the trim curve's parameters, so the proxy's
    // interval still cuts the same piece out of it.
    std::unique_ptr<ON_NurbsCurve> nurbsForm;
    if (anyTrimForm && trimCurve != nullptr && ON_NurbsCurve::Cast(trimCurve) == nullptr) {
        // nurbsForm owns the converted curve and must outlive the conversion below, because
        // trimCurve then points into it. If no NURBS form can be made, the original curve is used.
        nurbsForm.reset(trimCurve->NurbsCurve());
        if (nurbsForm) trimCurve = nurbsForm.get();
    }
    out = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
        ONCurvesToPCurve(trimCurve, surface, &interval, true, nullptr, nullptr, true));
    // sense is -1 only for a trim reached from its brep edge and running against it. Reversing
    // then makes the result follow the edge; an object that is itself a trim keeps its direction.
    if (out && reverse && sense == -1) {
        out->Reverse();
    }
}

void HevKrTopEdgeImpl::GetCurve(HevKrRefPtr<HevKrCurveImpl>& out) const {
    // Unlike EvaluatedCurve there is no fallback to the object: without a space curve the output
    // is null.
    const GeometryRef<ON_Curve> space = CastGeometryRef<ON_Curve>(m_spaceCurve);
    if (space.IsEmpty()) {
        out.Reset();
        return;
    }
    // The curve implementation's one flag is its reversal: the space curve
    // runs against the edge only where a trim runs against its brep edge.
    out = HevKrMakeRef<HevKrCurveImpl>(space, m_orientation == -1);
}

void HevKrTopEdgeImpl::GetKernelCurve(HevKrRefPtr<HevKrCurveImpl>& curve, HevKrRefPtr<KrxNurbsMonoForm>& kernel,
                                      bool keepRational, double tolerance) {
    HevKrCurveImpl* cached = m_curveCell->Get();
    if (cached != nullptr) {
        // The cached curve answers on its own interval within 0.001,
        // whatever the caller's tolerance.
        cached->ToKernelCurve(kernel, true, 0.001);
    }
    // kernel is read as well as written: if it comes in set, no fit is made and the cell is not
    // filled, so callers pass it empty. The fit is also reached when a cached curve gave no form.
    if (!kernel && !m_object.IsEmpty()) {
        // Fitted from the curve that evaluation and the domain read (a trim's
        // brep edge), so the kernel curve, Evaluate and GetDomain agree.
        const ON_Curve* source = EvaluatedCurve();
        HevKrRefPtr<KrxNurbsMonoForm> fitted;
        ONCurveToKernelCurve(source, fitted, keepRational, nullptr, 0, tolerance, 0, false);
        kernel = fitted;
        // The reference must share the holder the curve came from: the space curve's when one was
        // resolved, otherwise the object's own.
        const GeometryRef<ON_Object>& holder = m_spaceCurve.IsEmpty() ? m_object : m_spaceCurve;
        const GeometryRef<ON_Curve> curveRef = GeometryRef<ON_Curve>::Share(const_cast<ON_Curve*>(source), holder);
        if (!curveRef.IsEmpty()) {
            *m_curveCell = HevKrMakeRef<HevKrCurveImpl>(curveRef, false);
        }
    }
    curve = *m_curveCell;
}

bool HevKrTopEdgeImpl::GetKernelCurveWithOptions(HevKrRefPtr<KrxCurve>& out, const HevKrTopFaceImpl* face,
                                                 const HevKrBaseUnknown* further, bool keepRational, bool onFace,
                                                 double tolerance) {
    HevKrCurveImpl* cached = m_curveCell->Get();
    // Three sources are tried in turn, each only while out is still empty, so out must come in
    // empty. This first one is left out as soon as a face or a further object is given; further is
    // only compared with null.
    if (cached != nullptr && face == nullptr && further == nullptr && !out) {
        HevKrRefPtr<KrxNurbsMonoForm> form;
        // The caller's tolerance is used here, whereas GetKernelCurve asks the cached curve with a
        // fixed 0.001.
        cached->ToKernelCurve(form, true, tolerance);
        if (form) {
            out = form;
        }
    }
    if (!out && onFace) {
        HevKrRefPtr<KrxNurbsPCurve> pcurve;
        GetPCurveOnFace(pcurve, face, false);
        if (pcurve) {
            out = pcurve;
        }
    }
    if (!out) {
        HevKrRefPtr<KrxNurbsMonoForm> form;
        HevKrRefPtr<HevKrCurveImpl> unusedCurve;
        // This may fill the cell. A later call without face and further object can then be
        // answered from the cached curve, even if onFace is set.
        GetKernelCurve(unusedCurve, form, keepRational, tolerance);
        if (form) {
            out = form;
        }
    }
    return !out.IsNull();
}

void HevKrTopEdgeImpl::GetPolylinePoints(std::vector<double>& points) const {
    points.clear();
    auto appendPolyline = [&points](const ON_Curve* curve) {
        ON_SimpleArray<ON_3dPoint> vertices;
        // The host answers 0 for a curve that is not a polyline, and then nothing is added.
        if (curve == nullptr || curve->IsPolyline(&vertices) <= 0) {
            return;
        }
        for (int i = 0; i < vertices.Count(); ++i) {
            points.push_back(vertices[i].x);
            points.push_back(vertices[i].y);
            points.push_back(vertices[i].z);
        }
    };
    // The object's own kind decides. A brep edge or a trim is none of the three, so the list stays
    // empty for it, even where its shape is straight.
    if (const ON_PolylineCurve* polyline = ON_PolylineCurve::Cast(m_object.object)) {
        appendPolyline(polyline);
    } else if (const ON_LineCurve* line = ON_LineCurve::Cast(m_object.object)) {
        const ON_3dPoint a = line->m_line.from;
        const ON_3dPoint b = line->m_line.to;
        // A line from (0, 0, 0) to (1, 0, 0) gives the six numbers 0, 0, 0, 1, 0, 0.
        points.insert(points.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
    } else if (const ON_CurveOnSurface* onSurface = ON_CurveOnSurface::Cast(m_object.object)) {
        // The 3-D curve of a curve on surface is optional; the null test in appendPolyline covers
        // its absence.
        appendPolyline(onSurface->Curve3d());
    }
}

void HevKrTopEdgeImpl::GetCurvesOnFaces(const HevKrTopFaceImpl* /*a*/, const HevKrTopFaceImpl* /*b*/,
                                        HevKrRefPtr<HevKrTopEdgeImpl>& edgeA,
                                        HevKrRefPtr<HevKrTopEdgeImpl>& edgeB) const {
    edgeA.Reset();
    edgeB.Reset();
}
