/*
 * Answers geometric and topological queries over two stores: a list of shared host objects and a
 * list of wires. Most queries read the objects first and turn to the wires when there are none,
 * and GetONObject, on which GetBrep and the counts rest, reduces both stores to a single object.
 * Distance queries carry a running best that starts at -1 or 1e59 and go on past an object, edge
 * or face that gives no answer. Cell queries wrap parts of a brep in new implementation objects
 * that share the reference to the whole. Methods fill output parameters, and whether a list is
 * emptied first or appended to differs from method to method.
 */
#include "topology/HevKrTopBodyImpl.h"

#include "topology/HevKrBrepTools.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrFaceChains.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_geometry.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <cmath>
#include <memory>

namespace {

ON_3dPoint ToON(const Krx3DPoint& p) {
    return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
}

void ToKrx(const ON_3dPoint& p, Krx3DPoint& out) {
    out.Set(p.x, p.y, p.z);
}

void ToKrx(const ON_3dVector& v, Krx3DVector& out) {
    out.Set(v.x, v.y, v.z);
}

// The face's normal at (u, v), against the surface's normal for a reversed
// face; false when the host cannot evaluate it.
bool FaceNormal(const ON_BrepFace* face, double u, double v, ON_3dVector& normal) {
    // EvNormal also wants a point to write to; the point is dropped here, as callers already have
    // their foot.
    ON_3dPoint point;
    if (face == nullptr || !face->EvNormal(u, v, point, normal)) {
        return false;
    }
    // The host evaluates the normal of the underlying surface, which knows nothing of the face's
    // reversal flag. A surface normal of (0, 0, 1) on a reversed face leaves here as (0, 0, -1).
    if (face->m_bRev) {
        normal = -normal;
    }
    return true;
}

// The face's normal at the point of its surface nearest to `onFace`, a point
// of one of its edges or vertices; false when the face does not answer.
bool FaceNormalNear(const ON_BrepFace* face, const ON_3dPoint& onFace, ON_3dVector& normal) {
    // The 0.1 limits the search: a point farther than that from the face's surface gets no normal.
    // Points handed in lie on an edge or vertex of the face, so they should miss the surface by no
    // more than the brep's tolerance.
    double u = 0.0;
    double v = 0.0;
    return face != nullptr && face->GetClosestPoint(onFace, &u, &v, 0.1) && FaceNormal(face, u, v, normal);
}

// The normal at a foot on an edge: that of the face of the edge's first trim.
bool EdgeFootNormal(const ON_BrepEdge* edge, const ON_3dPoint& foot, ON_3dVector& normal) {
    // Testing the trim count first keeps an edge without trims, such as a loose one, away from
    // Trim(0). Both faces of a shared edge could answer; taking the first trim makes the choice
    // repeatable.
    const ON_BrepTrim* trim = edge != nullptr && edge->TrimCount() > 0 ? edge->Trim(0) : nullptr;
    return trim != nullptr && FaceNormalNear(trim->Face(), foot, normal);
}

// The normal at a foot on a vertex: that of the first of its edges that has
// a face, as the foot on that edge would get it next to the vertex. Callers
// tell sides by the sign of (point - foot) . normal, so a corner of the body
// must answer with a face normal as well as its faces and edges do.
bool VertexFootNormal(const ON_Brep* brep, const ON_BrepVertex* vertex, ON_3dVector& normal) {
    // The vertex stores indices into the brep's edge list, so the edges can't be reached without
    // the brep.
    if (brep == nullptr || vertex == nullptr) {
        return false;
    }
    // An edge that gives no normal does not end the search. With three edges of which the first
    // has no trims, the second edge's face answers.
    for (int i = 0; i < vertex->EdgeCount(); ++i) {
        if (EdgeFootNormal(brep->Edge(vertex->m_ei[i]), vertex->Point(), normal)) {
            return true;
        }
    }
    return false;
}

// A face is a part inside its brep, so the reference is made with Share from the part and the
// reference to the whole. Owning, which Append and Duplicate use, is for objects created with new.
HevKrRefPtr<HevKrTopFaceImpl> NewFaceImpl(ON_BrepFace* face, const GeometryRef<ON_Object>& whole) {
    return HevKrMakeRef<HevKrTopFaceImpl>(GeometryRef<ON_BrepFace>::Share(face, whole));
}

// As NewFaceImpl, for a part that serves as an edge, such as a segment of a polycurve.
HevKrRefPtr<HevKrTopEdgeImpl> NewEdgeImpl(ON_Object* part, const GeometryRef<ON_Object>& whole, int flag = 1) {
    return HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>::Share(part, whole), flag);
}

// The host's dimension kind of one object, the later casts deciding.
int DimensionKindOf(const ON_Object* object) {
    // Stays -1 for null and for a kind that none of the casts knows. Brep parts are judged by
    // their base class: a face is a surface and gives 2, an edge or trim is a curve and gives 1, a
    // brep vertex is a point and gives 0.
    int kind = -1;
    if (ON_Brep::Cast(object) != nullptr) {
        kind = 2;
    }
    if (ON_BrepLoop::Cast(object) != nullptr) {
        kind = 1;
    }
    if (ON_Surface::Cast(object) != nullptr) {
        kind = 2;
    }
    if (ON_Curve::Cast(object) != nullptr) {
        kind = 1;
    }
    if (ON_Point::Cast(object) != nullptr) {
        kind = 0;
    }
    if (ON_Mesh::Cast(object) != nullptr) {
        kind = 2;
    }
    return kind;
}

void WriteBox(const ON_BoundingBox& bbox, Krx3DBox& box) {
    const ON_3dPoint& mn = bbox.Min();
    const ON_3dPoint& mx = bbox.Max();
    // The kernel box takes its limits axis by axis, minimum then maximum, where the host box keeps
    // two corner points. Corners (0, 0, 0) and (1, 2, 3) become 0, 1, 0, 2, 0, 3.
    box.Set(mn.x, mx.x, mn.y, mx.y, mn.z, mx.z);
}

}  // namespace

// The wire list exists from construction on, even when it holds nothing. The methods dereference
// m_wires without testing it, so a further constructor has to allocate it too.
HevKrTopBodyImpl::HevKrTopBodyImpl() : m_wires(new std::vector<HevKrRefPtr<HevKrTopWireImpl>>()) {}

// Copies the list but shares the wires in it: later changes to the caller's list do not reach the
// body, while a change to one of the wires does.
HevKrTopBodyImpl::HevKrTopBodyImpl(const std::vector<HevKrRefPtr<HevKrTopWireImpl>>& wires)
    : m_wires(new std::vector<HevKrRefPtr<HevKrTopWireImpl>>(wires)) {}

// An empty reference gives a body without objects. This constructor, SetONObject, TakeONObject,
// AddONObject, Append and Duplicate all keep empty references out of m_objects, so the loops below
// cast its entries without testing for emptiness first.
HevKrTopBodyImpl::HevKrTopBodyImpl(GeometryRef<ON_Object>&& object) : HevKrTopBodyImpl() {
    GeometryRef<ON_Object> taken(std::move(object));
    if (!taken.IsEmpty()) {
        m_objects.push_back(std::move(taken));
    }
}

// Lets go of the wires before the host objects, whatever order the members are declared in.
HevKrTopBodyImpl::~HevKrTopBodyImpl() {
    m_wires->clear();
    m_wires.reset();
    m_objects.clear();
}

// ---- object access

GeometryRef<ON_Object> HevKrTopBodyImpl::GetONObject() const {
    // The first object stands for the whole body. GetBrep and the face, edge and vertex counts go
    // through here, so a body holding two breps of 6 and 4 faces reports 6 faces, whereas
    // GetEdgesWithSenses visits both breps.
    if (!m_objects.empty()) {
        return m_objects.front();
    }
    // The first wire's object stands in when no object is held; with neither, the reference
    // returned is empty.
    if (!m_wires->empty() && m_wires->front()) {
        return m_wires->front()->GetONObject();
    }
    return GeometryRef<ON_Object>();
}

bool HevKrTopBodyImpl::SetONObject(const GeometryRef<ON_Object>& object) {
    // Copy first: the reference may be one of ours.
    GeometryRef<ON_Object> kept(object);
    // The old objects go even when the new reference is empty; the body then holds no object and
    // the answer is false. The wires are left as they are.
    m_objects.clear();
    if (kept.IsEmpty()) {
        return false;
    }
    m_objects.push_back(std::move(kept));
    return true;
}

std::vector<GeometryRef<ON_Object>> HevKrTopBodyImpl::GetONObjects() const {
    // A copy of the list, so the caller may change it; the host objects themselves stay shared.
    std::vector<GeometryRef<ON_Object>> objects(m_objects);
    // Adds one entry for the first wire after all held objects, whether or not that wire's
    // reference is empty. Further wires are not represented.
    if (!m_wires->empty() && m_wires->front()) {
        objects.push_back(m_wires->front()->GetONObject());
    }
    return objects;
}

bool HevKrTopBodyImpl::TakeONObject(GeometryRef<ON_Object>&& object) {
    // Moved into a local before the list is cleared, since the argument may be an element of that
    // list. As in SetONObject, an empty reference still clears the list and answers false.
    GeometryRef<ON_Object> taken(std::move(object));
    m_objects.clear();
    if (taken.IsEmpty()) {
        return false;
    }
    m_objects.push_back(std::move(taken));
    return true;
}

// Adds at the end without looking for duplicates, so an object added twice is visited twice by the
// loops over m_objects. The order matters to GetEndPoints and GetONObject.
bool HevKrTopBodyImpl::AddONObject(const GeometryRef<ON_Object>& object) {
    if (object.IsEmpty()) {
        return false;
    }
    m_objects.push_back(object);
    return true;
}

// ---- body queries

bool HevKrTopBodyImpl::HasSameObjects(const HevKrTopBodyImpl* other) const {
    // The wires take no part in the comparison, and the order of the objects counts: lists A, B
    // and B, A differ.
    if (other == nullptr || other->m_objects.size() != m_objects.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        // Addresses are compared, not geometry. A body made by Duplicate holds new host objects
        // and so answers false against its source.
        if (m_objects[i].object != other->m_objects[i].object) {
            return false;
        }
    }
    return true;
}

namespace {

// The union of the boxes of the geometry that `select` picks from each held
// object (null skips it), written into box.
template <class Select>
void UnionOfBoxes(const std::vector<GeometryRef<ON_Object>>& objects, Select select, Krx3DBox& box) {
    ON_BoundingBox bbox;
    // The first box found is taken over as it stands instead of being united with the
    // default-constructed one, so the result depends on the selected geometry alone. When nothing
    // is selected, the default box is what gets written.
    bool first = true;
    for (const GeometryRef<ON_Object>& ref : objects) {
        const ON_Geometry* geometry = select(ref.object);
        if (geometry == nullptr) {
            continue;
        }
        const ON_BoundingBox b = geometry->BoundingBox();
        if (first) {
            bbox = b;
            first = false;
        } else {
            bbox.Union(b);
        }
    }
    WriteBox(bbox, box);
}

}  // namespace

void HevKrTopBodyImpl::GetBoundingBox(Krx3DBox& box) const {
    // The cast gives null for an object that is not geometry, which leaves it out of the union.
    UnionOfBoxes(m_objects, [](const ON_Object* object) { return ON_Geometry::Cast(object); }, box);
}

void HevKrTopBodyImpl::GetEdgesBoundingBox(Krx3DBox& box) const {
    UnionOfBoxes(
        m_objects,
        [](const ON_Object* object) -> const ON_Geometry* {
            // A trim is a curve in the parameter plane of its face, so its own box would mix
            // parameter values with model coordinates. Its 3D edge is measured instead; a trim
            // without an edge, as at a surface's pole, gives null and is skipped.
            if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(object)) {
                return trim->Edge();
            }
            return ON_Geometry::Cast(object);
        },
        box);
}

void HevKrTopBodyImpl::GetRepresentativePoint(Krx3DPoint& point, Krx3DVector& direction) const {
    if (!m_objects.empty()) {
        // The middle of the list by index, not by position in space: of one object number 0, of
        // three number 1, of four number 2.
        GetRepresentativePointAndDirection(m_objects[m_objects.size() / 2].object, point, direction);
        return;
    }
    // Without objects, the middle curve of the middle wire answers. Both outputs stay as the
    // caller set them when there are no wires, or when that wire is null or has no curves.
    if (m_wires->empty()) {
        return;
    }
    const HevKrTopWireImpl* wire = (*m_wires)[m_wires->size() / 2].Get();
    if (wire == nullptr || wire->GetCurves().empty()) {
        return;
    }
    const std::vector<GeometryRef<ON_Curve>>& curves = wire->GetCurves();
    GetRepresentativePointAndDirection(curves[curves.size() / 2].object, point, direction);
}

void HevKrTopBodyImpl::GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* tangent, int /*wireFlag*/) const {
    if (!m_objects.empty()) {
        // The first object decides: when it is not a curve, nothing is written, even if curves
        // follow it.
        const ON_Curve* firstCurve = ON_Curve::Cast(m_objects.front().object);
        if (firstCurve == nullptr) {
            return;
        }
        if (m_objects.size() == 1) {
            GetCurveEndPointsAndTangents(firstCurve, start, end, tangent, nullptr);
            return;
        }
        // With several objects the list is taken as a path: the start comes from the first curve,
        // the end from the last, and the inner ends go into locals that are dropped. Curves
        // running from A to B and from B to C give A and C. The tangent is asked of the first
        // curve only.
        Krx3DPoint firstEnd;
        GetCurveEndPointsAndTangents(firstCurve, start, firstEnd, tangent, nullptr);
        if (const ON_Curve* lastCurve = ON_Curve::Cast(m_objects.back().object)) {
            Krx3DPoint lastStart;
            GetCurveEndPointsAndTangents(lastCurve, lastStart, end, nullptr, nullptr);
        }
        return;
    }
    if (!m_wires->empty() && m_wires->front()) {
        m_wires->front()->GetEndPoints(start, end, tangent, nullptr);
    }
}

namespace {

// The brep's answer (found by `search`) offered against the best so far.
template <class Search>
void OfferBrepFoot(const ON_Brep* brep, const ON_3dPoint& p, Search search, double& best, Krx3DPoint* foot,
                   Krx3DVector* vector) {
    ON_COMPONENT_INDEX ci;
    // The meaning of s and t depends on the component found: surface parameters for a face, the
    // curve parameter in s for an edge. Neither is used for a vertex.
    double s = ON_UNSET_VALUE;
    double t = ON_UNSET_VALUE;
    ON_3dPoint q;
    if (!search(&ci, &s, &t, &q)) {
        return;
    }
    const double d = p.DistanceTo(q);
    // A negative best means that nothing has been found so far, so the first answer is accepted.
    // An equal distance does not replace the earlier one: with best at 2.0, a foot at 2.0 is
    // passed over and one at 1.9 is taken.
    if (!(best < 0.0 || d < best)) {
        return;
    }
    // Distance and foot are stored before the normal is looked for. When no normal can be
    // evaluated the foot still counts, and the vector keeps the value it had.
    best = d;
    if (foot != nullptr) {
        ToKrx(q, *foot);
    }
    if (vector == nullptr) {
        return;
    }
    // All three kinds of component end in a face normal. An edge or corner has none of its own, so
    // it borrows that of an adjoining face, turned for reversal in the same way.
    if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
        ON_3dVector normal;
        if (FaceNormal(brep->Face(ci.m_index), s, t, normal)) {
            ToKrx(normal, *vector);
        }
    } else if (ci.m_type == ON_COMPONENT_INDEX::brep_edge) {
        const ON_BrepEdge* edge = brep->Edge(ci.m_index);
        ON_3dPoint e;
        ON_3dVector normal;
        if (edge != nullptr && edge->EvPoint(s, e) && EdgeFootNormal(edge, e, normal)) {
            ToKrx(normal, *vector);
        }
    } else if (ci.m_type == ON_COMPONENT_INDEX::brep_vertex) {
        ON_3dVector normal;
        if (VertexFootNormal(brep, brep->Vertex(ci.m_index), normal)) {
            ToKrx(normal, *vector);
        }
    }
}

// A curve's foot (a trim's edge's, for a trim) offered against the best so far.
void OfferCurveFoot(const ON_Curve* curve, const ON_3dPoint& p, double maximumDistance, double& best,
                    Krx3DPoint* foot, Krx3DVector* vector) {
    // A trim's curve has two dimensions, the surface parameters, so a 3D distance to it would mean
    // nothing. The search moves to the trim's edge when there is one with three dimensions.
    if (curve->Dimension() == 2) {
        const ON_BrepTrim* trim = ON_BrepTrim::Cast(curve);
        const ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
        if (edge != nullptr && edge->Dimension() == 3) {
            curve = edge;
        }
    }
    double t = 0.0;
    // A maximum distance of 0 sets no limit. With a positive one, a curve lying farther away gives
    // no answer and best stays unchanged.
    if (!curve->GetClosestPoint(p, &t, maximumDistance)) {
        return;
    }
    ON_3dPoint q;
    ON_3dVector d1;
    if (!curve->Ev1Der(t, q, d1)) {
        return;
    }
    const double d = p.DistanceTo(q);
    if (best < 0.0 || d < best) {
        best = d;
        if (foot != nullptr) {
            ToKrx(q, *foot);
        }
        if (vector != nullptr) {
            // For a curve the vector is the first derivative at the foot, not a normal and not
            // scaled to unit length. In a body that mixes breps and curves, its meaning follows
            // whichever object is nearest.
            ToKrx(d1, *vector);
        }
    }
}

}  // namespace

double HevKrTopBodyImpl::ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* vector,
                                      double maximumDistance) const {
    double best = -1.0;
    const ON_3dPoint p = ToON(point);
    if (!m_objects.empty()) {
        // One best runs through all objects, so foot and vector end up belonging to the nearest.
        // Points, meshes and other kinds are not measured; a body holding nothing else answers -1.
        for (const GeometryRef<ON_Object>& ref : m_objects) {
            if (const ON_Brep* brep = ON_Brep::Cast(ref.object)) {
                OfferBrepFoot(
                    brep, p,
                    [&](ON_COMPONENT_INDEX* ci, double* s, double* t, ON_3dPoint* q) {
                        return BrepClosestPoint(brep, p, ci, s, t, q, maximumDistance);
                    },
                    best, foot, vector);
            } else if (const ON_Curve* curve = ON_Curve::Cast(ref.object)) {
                OfferCurveFoot(curve, p, maximumDistance, best, foot, vector);
            }
        }
        return best;
    }
    // Wires are asked when no objects are held, and the maximum distance is not passed on to them.
    return WiresClosestPoint(point, foot, vector);
}

double HevKrTopBodyImpl::WiresClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* vector) const {
    double best = -1.0;
    for (const HevKrRefPtr<HevKrTopWireImpl>& wire : *m_wires) {
        if (!wire) {
            continue;
        }
        Krx3DPoint q;
        Krx3DVector d1;
        const double d = wire->ClosestPoint(point, &q, &d1);
        // The first clause lets any answer replace "nothing yet"; the second keeps a wire's
        // failure from displacing a real distance. Answers of -1, 5, -1 and 3 take best through
        // -1, 5, 5 and 3.
        if (best < 0.0 || (d >= 0.0 && d < best)) {
            best = d;
            // A wire that found nothing has no foot to report.
            if (d < 0.0) {
                continue;
            }
            if (foot != nullptr) {
                *foot = q;
            }
            if (vector != nullptr) {
                *vector = d1;
            }
        }
    }
    return best;
}

// Builds a search index for each held brep up front, for callers that ask about many points. It
// keeps a plain pointer to the body, which therefore has to outlive it, and expects the body's
// objects to stay in place meanwhile.
HevKrBodyClosestPoints::HevKrBodyClosestPoints(const HevKrTopBodyImpl& body) : m_impl(&body) {
    for (const GeometryRef<ON_Object>& ref : m_impl->GetObjects()) {
        const ON_Brep* brep = ON_Brep::Cast(ref.object);
        // Objects that are not breps get a null slot, so slot k belongs to object k.
        m_breps.push_back(brep != nullptr ? std::make_unique<RhinoBrepClosestPointIndex>(*brep) : nullptr);
    }
}

// Defaulted here, where the index type is complete: the unique_ptr elements need that to delete
// their objects.
HevKrBodyClosestPoints::~HevKrBodyClosestPoints() = default;

double HevKrBodyClosestPoints::ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector* vector) const {
    const std::vector<GeometryRef<ON_Object>>& objects = m_impl->GetObjects();
    // A changed number of objects means the slots no longer line up with the list, so the plain
    // search without indexes answers. The count is all that is compared.
    if (objects.size() != m_breps.size()) {
        return m_impl->ClosestPoint(point, foot, vector, 0.0);
    }
    if (objects.empty()) {
        return m_impl->WiresClosestPoint(point, foot, vector);
    }
    double best = -1.0;
    const ON_3dPoint p = ToON(point);
    for (size_t k = 0; k < objects.size(); ++k) {
        if (const ON_Brep* brep = ON_Brep::Cast(objects[k].object)) {
            const RhinoBrepClosestPointIndex* index = m_breps[k].get();
            OfferBrepFoot(
                brep, p,
                [&](ON_COMPONENT_INDEX* ci, double* s, double* t, ON_3dPoint* q) {
                    // Does the work of BrepClosestPoint in HevKrTopBodyImpl::ClosestPoint.
                    // OfferBrepFoot treats both answers alike, so the indexed and the plain search
                    // keep the same rules for ties and normals. The 0.0 sets no distance limit.
                    return index->ClosestPoint(p, ci, s, t, q, 0.0);
                },
                best, foot, vector);
        } else if (const ON_Curve* curve = ON_Curve::Cast(objects[k].object)) {
            OfferCurveFoot(curve, p, 0.0, best, foot, vector);
        }
    }
    return best;
}

int HevKrTopBodyImpl::GetNumberOfWires() const {
    // A body without stored wires counts as one, matching the wire that GetWire builds from a
    // single held curve. The count is 1 even where GetWire then returns null, as for a held brep.
    return m_wires->empty() ? 1 : static_cast<int>(m_wires->size());
}

int HevKrTopBodyImpl::GetNumberOfFaces() const {
    const GeometryRef<ON_Brep> brep = GetBrep();
    // A body whose first object is not a brep has 0 faces here, whatever else it holds; the edge
    // and vertex counts work the same way.
    return brep ? brep->FaceCount() : 0;
}

int HevKrTopBodyImpl::GetNumberOfEdges() const {
    const GeometryRef<ON_Brep> brep = GetBrep();
    return brep ? brep->EdgeCount() : 0;
}

int HevKrTopBodyImpl::GetNumberOfVertices() const {
    const GeometryRef<ON_Brep> brep = GetBrep();
    return brep ? brep->VertexCount() : 0;
}

int HevKrTopBodyImpl::GetDimensionKind() const {
    // A body of wires alone has the dimension of a curve; -2 is reserved for one that holds
    // nothing at all.
    if (m_objects.empty()) {
        return m_wires->empty() ? -2 : 1;
    }
    // The highest kind wins: a curve and a brep give 1 and 2, so 2. Starting at -2 lets an object
    // of unknown kind, which gives -1, still be told apart from an empty body.
    int kind = -2;
    for (const GeometryRef<ON_Object>& ref : m_objects) {
        const int k = DimensionKindOf(ref.object);
        if (k > kind) {
            kind = k;
        }
    }
    return kind;
}

GeometryRef<ON_Brep> HevKrTopBodyImpl::GetBrep() const {
    // Empty when the object from GetONObject is not a brep; callers test the reference before
    // using it.
    return CastGeometryRef<ON_Brep>(GetONObject());
}

// ---- construction

void HevKrTopBodyImpl::Append(const HevKrTopObjectImpl* other) {
    if (other == nullptr) {
        return;
    }
    // Just one object is taken from the other side, the one its GetONObject returns.
    const GeometryRef<ON_Object> theirs = other->GetONObject();
    if (theirs.IsEmpty()) {
        return;
    }
    const GeometryRef<ON_Object> ours = GetONObject();
    const ON_Brep* theirBrep = ON_Brep::Cast(theirs.object);
    ON_Brep* ourBrep = ON_Brep::Cast(ours.object);
    if (ourBrep != nullptr && theirBrep != nullptr) {
        // A brep owned by the references is grown in place, so whoever else holds it sees the
        // added faces too. One that is not owned is copied first, and the copy replaces the first
        // entry of this body alone.
        if (ours.holder != nullptr && ours.holder->notOwned != 0) {
            // A brep we do not own (a document's object) is never edited in
            // place: the body goes on with its own grown copy.
            GeometryRef<ON_Brep> copy = GeometryRef<ON_Brep>::Owning(new ON_Brep(*ourBrep));
            copy->Append(*theirBrep);
            m_objects.front() = GeometryRef<ON_Object>(std::move(copy));
        } else {
            ourBrep->Append(*theirBrep);
        }
        return;
    }
    if (!ours.IsEmpty()) {
        SetONObject(theirs);
        return;
    }
    m_objects.push_back(theirs);
}

void HevKrTopBodyImpl::Duplicate(HevKrRefPtr<HevKrTopBodyImpl>& out, const HevKrJournal* /*journal*/,
                                 bool /*flag*/) const {
    // Starts from null and creates the new body with the first copy that succeeds. Breps and
    // curves are copied; a body with neither, such as one made of wires, leaves out null, so
    // callers must test it.
    out.Reset();
    for (const GeometryRef<ON_Object>& ref : m_objects) {
        GeometryRef<ON_Object> copy;
        if (const ON_Brep* brep = ON_Brep::Cast(ref.object)) {
            copy = GeometryRef<ON_Object>(GeometryRef<ON_Brep>::Owning(new ON_Brep(*brep)));
        } else if (const ON_Curve* curve = ON_Curve::Cast(ref.object)) {
            copy = GeometryRef<ON_Object>(GeometryRef<ON_Curve>::Owning(curve->DuplicateCurve()));
        }
        if (copy.IsEmpty()) {
            continue;
        }
        if (!out) {
            out = HevKrMakeRef<HevKrTopBodyImpl>();
        }
        out->m_objects.push_back(std::move(copy));
    }
}

void HevKrTopBodyImpl::Duplicate(HevKrRefPtr<HevKrTopBodyImpl>& out, bool flag) const {
    Duplicate(out, nullptr, flag);
}

bool HevKrTopBodyImpl::MergeWires() {
    // With fewer than two wires there is nothing to merge; the list stays untouched and the answer
    // is false.
    if (m_wires->size() < 2) {
        return false;
    }
    std::vector<GeometryRef<ON_Curve>> curves;
    std::vector<int> senses;
    for (const HevKrRefPtr<HevKrTopWireImpl>& wire : *m_wires) {
        if (!wire) {
            continue;
        }
        GeometryRef<ON_Curve> curve = CastGeometryRef<ON_Curve>(wire->GetONObject());
        // A wire whose object is not a curve drops out of the merged wire. Curve and sense are
        // pushed together so that the two lists keep the same length.
        if (!curve.IsEmpty()) {
            curves.push_back(std::move(curve));
            senses.push_back(1);
        }
    }
    // The old wires go after their curves have been collected; the references in `curves` carry
    // the geometry into the single new wire. Every curve enters with sense 1, in the order of the
    // old wires.
    m_wires->clear();
    m_wires->push_back(HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), senses, 0.001));
    return true;
}

// Counts the edges where the two adjoining faces lie folded back on each other. At each edge both
// sides are compared by their normal and by a direction lying in the face, square to the edge.
int HevKrTopBodyImpl::CountFoldedEdges() const {
    const GeometryRef<ON_Brep> brep = GetBrep();
    if (!brep) {
        return 0;
    }
    int count = 0;
    std::vector<GeometryRef<ON_BrepEdge>> brepEdges;
    GetBrepEdges(brep, brepEdges);
    for (const GeometryRef<ON_BrepEdge>& edgeRef : brepEdges) {
        const ON_BrepEdge* edge = edgeRef.object;
        // An edge of one trim has no second side to compare, and with three or more there is no
        // single pair; both are passed over.
        if (edge == nullptr || edge->TrimCount() != 2) {
            continue;
        }
        ON_3dVector normals[2];
        ON_3dVector directions[2];
        bool usable = true;
        for (int k = 0; k < 2 && usable; ++k) {
            const ON_BrepTrim* trim = edge->Trim(k);
            const ON_BrepFace* face = trim != nullptr ? trim->Face() : nullptr;
            if (face == nullptr) {
                usable = false;
                break;
            }
            // The middle of the trim in the face's parameters, so that the normal is taken on the
            // edge about halfway along it.
            double uv[2] = {0.0, 0.0};
            GetCurveMidPoint2d(trim, uv);
            Krx3DPoint point;
            Krx3DVector tangent;
            GetRepresentativePointAndDirection(trim, point, tangent);
            ON_3dPoint p;
            ON_3dVector n;
            if (!face->EvNormal(uv[0], uv[1], p, n)) {
                usable = false;
                break;
            }
            const ON_3dVector t(tangent.GetX(), tangent.GetY(), tangent.GetZ());
            // The cross product of normal and tangent: it lies in the face's tangent plane, square
            // to the edge. A normal (0, 0, 1) with tangent (1, 0, 0) gives (0, 1, 0). It uses the
            // normal before the reversal flag is applied, whereas the stored normal has it
            // applied.
            directions[k] = ON_3dVector(n.y * t.z - n.z * t.y, n.z * t.x - n.x * t.z, n.x * t.y - n.y * t.x);
            normals[k] = face->m_bRev ? -n : n;
        }
        if (!usable) {
            continue;
        }
        const double nn = normals[0].x * normals[1].x + normals[0].y * normals[1].y + normals[0].z * normals[1].z;
        const double dd = directions[0].x * directions[1].x + directions[0].y * directions[1].y +
                          directions[0].z * directions[1].z;
        // Both products must be negative. With normals (0, 0, 1) and (0, 0, -1), tangent (1, 0, 0)
        // on both sides and neither face reversed, the directions are (0, 1, 0) and (0, -1, 0):
        // both products are -1 and the edge counts. Faces at a right angle give 0 for the normals
        // and do not count.
        if (nn < 0.0 && dd < 0.0) {
            ++count;
        }
    }
    return count;
}

void HevKrTopBodyImpl::DisplayTmp(int colour, bool flag) const {
    for (std::size_t i = 0; i < m_wires->size(); ++i) {
        const HevKrTopWireImpl* wire = (*m_wires)[i].Get();
        if (wire == nullptr) {
            continue;
        }
        // A negative colour asks for numbering: two or more wires take their index as colour. A
        // single wire is passed the negative value itself.
        const int c = (colour < 0 && m_wires->size() >= 2) ? static_cast<int>(i) : colour;
        wire->DisplayTmp(c, flag ? 1 : 0);
    }
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        // Objects are numbered under a negative colour even when there is just one. The numbers
        // start at 0 again, so the first object and the first of several wires get the same
        // colour.
        DisplayONObjectTmp(m_objects[i].object, colour >= 0 ? colour : static_cast<int>(i), flag ? 1 : 0, false);
    }
}

// ---- cell lists

void HevKrTopBodyImpl::AppendEdges(EdgeList& edges) const {
    std::vector<int> unused;
    // GetEdgesWithSenses empties the list it fills. Collecting into an own list first is what
    // keeps the entries the caller already had.
    EdgeList own;
    GetEdgesWithSenses(own, 0, &unused);
    for (HevKrRefPtr<HevKrTopEdgeImpl>& edge : own) {
        edges.push_back(std::move(edge));
    }
}

// The one place that turns the body into edges; the edge, cell, boundary and wire queries here
// build on it. The senses, when asked for, run parallel to the edges.
void HevKrTopBodyImpl::GetEdgesWithSenses(EdgeList& edges, int /*unused*/, std::vector<int>* senses) const {
    edges.clear();
    if (senses != nullptr) {
        senses->clear();
    }
    // Each edge goes in through here, so that a null edge is left out of both lists and entry i of
    // one still matches entry i of the other.
    auto add = [&edges, senses](HevKrRefPtr<HevKrTopEdgeImpl>&& edge, int sense) {
        if (!edge) {
            return;
        }
        edges.push_back(std::move(edge));
        if (senses != nullptr) {
            senses->push_back(sense);
        }
    };
    // Held objects take precedence: with at least one, the wires are not looked at, even when the
    // objects give no edges, as with points or meshes.
    if (!m_objects.empty()) {
        for (const GeometryRef<ON_Object>& ref : m_objects) {
            // Tested before the general curve case, because a polycurve is a curve as well and
            // would otherwise come out as one edge. A polycurve of three segments gives three
            // edges.
            if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(ref.object)) {
                for (int s = 0; s < poly->Count(); ++s) {
                    if (ON_Curve* segment = poly->SegmentCurve(s)) {
                        add(NewEdgeImpl(segment, ref), 1);
                    }
                }
            } else if (ON_Curve::Cast(ref.object) != nullptr) {
                add(HevKrMakeRef<HevKrTopEdgeImpl>(ref), 1);
            } else if (ON_Brep::Cast(ref.object) != nullptr) {
                std::vector<GeometryRef<ON_BrepEdge>> brepEdges;
                std::vector<int> walkSenses;
                // The edges come in the order of the brep walk, along with the sense in which the
                // walk passes each; loose curves and segments get 1.
                GetBrepEdges(CastGeometryRef<ON_Brep>(ref), brepEdges, &walkSenses);
                for (std::size_t i = 0; i < brepEdges.size(); ++i) {
                    add(HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(brepEdges[i])), walkSenses[i]);
                }
            }
        }
        return;
    }
    for (const HevKrRefPtr<HevKrTopWireImpl>& wire : *m_wires) {
        if (!wire) {
            continue;
        }
        EdgeList wireEdges;
        std::vector<int> wireSenses;
        wire->GetEdges(this, wireEdges, wireSenses);
        for (std::size_t i = 0; i < wireEdges.size(); ++i) {
            add(std::move(wireEdges[i]), wireSenses[i]);
        }
    }
}

void HevKrTopBodyImpl::GetEdges(EdgeList& edges) const {
    // Appends, unlike GetEdgesWithSenses, which replaces the list.
    AppendEdges(edges);
}

void HevKrTopBodyImpl::GetFaces(FaceList& faces, std::vector<int>* senses) const {
    faces.clear();
    if (senses != nullptr) {
        senses->clear();
    }
    std::vector<GeometryRef<ON_BrepFace>> brepFaces;
    std::vector<int> faceSenses;
    // Reads the single object from GetONObject, so faces come from the first held object even when
    // several breps are held.
    GetBrepFaces(CastGeometryRef<ON_Brep>(GetONObject()), brepFaces, &faceSenses);
    for (std::size_t i = 0; i < brepFaces.size(); ++i) {
        faces.push_back(HevKrMakeRef<HevKrTopFaceImpl>(std::move(brepFaces[i])));
        // The senses are copied one by one beside the faces to keep both lists parallel.
        if (senses != nullptr) {
            senses->push_back(faceSenses[i]);
        }
    }
}

void HevKrTopBodyImpl::GetCells(int dimension, CellList& cells) const {
    cells.clear();
    if (dimension == 0) {
        // Dimension 0 means held point objects, not the corners of a brep. A plain box held as one
        // brep gives no cells for 0, its 12 edges for 1 and its 6 faces for 2.
        for (const GeometryRef<ON_Object>& ref : m_objects) {
            if (ON_Point::Cast(ref.object) == nullptr) {
                continue;
            }
            HevKrRefPtr<HevKrTopVertexImpl> vertex = HevKrMakeRef<HevKrTopVertexImpl>();
            vertex->SetONObject(ref);
            cells.push_back(vertex);
        }
    } else if (dimension == 1) {
        EdgeList edges;
        GetEdgesWithSenses(edges);
        // Assigned through iterators because the cell list holds references to the base class. A
        // dimension other than 0, 1 or 2 leaves the list empty.
        cells.assign(edges.begin(), edges.end());
    } else if (dimension == 2) {
        FaceList faces;
        GetFaces(faces);
        cells.assign(faces.begin(), faces.end());
    }
}

void HevKrTopBodyImpl::GetBoundaryCells(int dimension, CellList& cells) const {
    cells.clear();
    if (dimension != 1) {
        return;
    }
    EdgeList edges;
    GetEdgesWithSenses(edges);
    for (const HevKrRefPtr<HevKrTopEdgeImpl>& edge : edges) {
        // One trim means that just one face side uses the edge, so it lies on an open border of
        // the body.
        if (edge->GetTrimCount() == 1) {
            cells.push_back(edge);
        }
    }
}

void HevKrTopBodyImpl::GetInnerCells(int dimension, CellList& cells) const {
    cells.clear();
    if (dimension != 1) {
        return;
    }
    EdgeList edges;
    GetEdgesWithSenses(edges);
    for (const HevKrRefPtr<HevKrTopEdgeImpl>& edge : edges) {
        // More than one trim includes a seam, where a closed face meets itself: the single face
        // uses the edge twice. An edge with no trims appears neither here nor among the boundary
        // cells.
        if (edge->GetTrimCount() > 1) {
            cells.push_back(edge);
        }
    }
}

namespace {

// The boundary edges with their distance to the brep's first loop, in the
// order of the boundary walk. Empty without brep or loop.
std::vector<std::pair<HevKrRefPtr<HevKrTopEdgeImpl>, double>> BoundaryEdgeDistances(const HevKrTopBodyImpl& body) {
    std::vector<std::pair<HevKrRefPtr<HevKrTopEdgeImpl>, double>> result;
    const GeometryRef<ON_Brep> brep = body.GetBrep();
    // The first loop of the first brep is the reference for every boundary edge; without it,
    // neither GetOuterLoopEdges nor GetHoleEdges finds anything.
    const ON_BrepLoop* loop = brep ? brep->Loop(0) : nullptr;
    if (loop == nullptr) {
        return result;
    }
    HevKrTopBodyImpl::CellList candidates;
    body.GetBoundaryCells(1, candidates);
    for (const HevKrRefPtr<HevKrTopCellImpl>& cell : candidates) {
        HevKrRefPtr<HevKrTopEdgeImpl> edge;
        edge = cell;
        if (!edge || ON_BrepEdge::Cast(edge->GetEdgeObject().object) == nullptr) {
            continue;
        }
        Krx3DPoint point;
        Krx3DVector direction;
        // One point stands for the whole edge, so an edge counts as lying on the loop when its
        // representative point does.
        GetRepresentativePointAndDirection(edge->GetEdgeObject().object, point, direction);
        ON_3dPoint closest;
        const double d = FindClosestLoopTrim(ToON(point), loop, closest, nullptr, false);
        result.emplace_back(edge, d);
    }
    return result;
}

}  // namespace

void HevKrTopBodyImpl::GetOuterLoopEdges(EdgeList& edges) const {
    edges.clear();
    for (auto& entry : BoundaryEdgeDistances(*this)) {
        // An edge within 0.01 of the first loop is taken to lie on it. A negative distance, the
        // mark of no answer, is excluded: 0.004 is in, 2.5 and -1 are out.
        if (entry.second >= 0.0 && entry.second < 0.01) {
            edges.push_back(entry.first);
        }
    }
}

void HevKrTopBodyImpl::GetHoleEdges(EdgeList& edges) const {
    edges.clear();
    for (auto& entry : BoundaryEdgeDistances(*this)) {
        // The counterpart of the test in GetOuterLoopEdges, for boundary edges away from the first
        // loop. Negative distances fail here as well, and exactly 0.01 falls into neither list.
        if (entry.second > 0.01) {
            edges.push_back(entry.first);
        }
    }
}

void HevKrTopBodyImpl::GetSharpEdges(EdgeList& edges, double gapBound, double angleBound) const {
    edges.clear();
    for (const GeometryRef<ON_Object>& ref : m_objects) {
        // Every held brep is searched, not just the first as in the counts; other objects are
        // skipped.
        const GeometryRef<ON_Brep> brep = CastGeometryRef<ON_Brep>(ref);
        if (!brep) {
            continue;
        }
        std::vector<GeometryRef<ON_BrepEdge>> crease;
        GetCreaseEdges(brep, crease, gapBound, angleBound);
        for (const GeometryRef<ON_BrepEdge>& edge : crease) {
            if (!edge.IsEmpty()) {
                edges.push_back(HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(edge)));
            }
        }
    }
}

void HevKrTopBodyImpl::GetEdgesOfVertex(const HevKrTopVertexImpl* vertex, EdgeList& edges) const {
    edges.clear();
    if (vertex == nullptr) {
        return;
    }
    const GeometryRef<ON_BrepVertex>& ref = vertex->GetBrepVertex();
    const GeometryRef<ON_Brep> brep = GetBrep();
    // The vertex must refer to a brep vertex and the body must hold a brep, or the list stays
    // empty.
    if (!ref || !brep) {
        return;
    }
    std::vector<GeometryRef<ON_BrepEdge>> found;
    GetVertexEdges(ref.object, brep, found);
    for (const GeometryRef<ON_BrepEdge>& edge : found) {
        if (!edge.IsEmpty()) {
            edges.push_back(HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(edge), 1));
        }
    }
}

void HevKrTopBodyImpl::GetFacesOfEdge(const HevKrTopEdgeImpl* edge, FaceList& faces) const {
    faces.clear();
    if (edge == nullptr) {
        return;
    }
    // The faces are reached through the edge itself; the body's own objects are not consulted. The
    // face objects share the reference the edge holds.
    const GeometryRef<ON_Object> object = edge->GetONObject();
    const ON_BrepEdge* brepEdge = ON_BrepEdge::Cast(object.object);
    if (brepEdge == nullptr) {
        return;
    }
    // One entry for each trim with a face, duplicates kept: a border edge gives one face, and a
    // seam gives the same face twice.
    for (int i = 0; i < brepEdge->TrimCount(); ++i) {
        const ON_BrepTrim* trim = brepEdge->Trim(i);
        ON_BrepFace* face = trim != nullptr ? trim->Face() : nullptr;
        if (face != nullptr) {
            faces.push_back(NewFaceImpl(face, object));
        }
    }
}

void HevKrTopBodyImpl::MeasureEdgeContinuity(const HevKrTopEdgeImpl* edge, const HevKrTopFaceImpl* face0,
                                             const HevKrTopFaceImpl* face1, double& gap, double& angle,
                                             double* third) const {
    // All outputs are preset to -1, so a caller can tell "not measured" from a true gap or angle
    // of 0 when one of the inputs is null.
    gap = -1.0;
    angle = -1.0;
    if (third != nullptr) {
        *third = -1.0;
    }
    if (edge == nullptr || face0 == nullptr || face1 == nullptr) {
        return;
    }
    const ON_BrepEdge* brepEdge = ON_BrepEdge::Cast(edge->GetEdgeObject().object);
    // Measured into a local because the measuring function always wants a place to write to, while
    // the caller may pass no third output.
    double measuredThird = -1.0;
    MeasureEdgeGapAndAngle(face0->GetFace().object, face1->GetFace().object, brepEdge, gap, angle, measuredThird);
    if (third != nullptr) {
        *third = measuredThird;
    }
}

int HevKrTopBodyImpl::GetFaceSense(const HevKrTopFaceImpl* face) const {
    // Here 0 means that no sense can be given, unlike GetCellSense, which falls back to 1.
    if (!GetBrep() || face == nullptr) {
        return 0;
    }
    const ON_BrepFace* brepFace = face->GetFace().object;
    if (brepFace == nullptr) {
        return 0;
    }
    return brepFace->m_bRev ? -1 : 1;
}

int HevKrTopBodyImpl::GetCellSense(const HevKrTopCellImpl* cell) const {
    // The cast gives null for a null cell and for an edge or vertex; those, and faces that are not
    // reversed, answer 1.
    const HevKrTopFaceImpl* face = dynamic_cast<const HevKrTopFaceImpl*>(cell);
    if (face != nullptr && face->GetFace() && face->GetFace()->m_bRev) {
        return -1;
    }
    return 1;
}

void HevKrTopBodyImpl::GetWire(HevKrRefPtr<HevKrTopWireImpl>& out, int number) const {
    out.Reset();
    if (m_wires->empty()) {
        // A lone curve is presented as a wire of one forward curve. The wire is built anew on each
        // call, so two calls give different wire objects over the same curve.
        if (m_objects.size() == 1) {
            GeometryRef<ON_Curve> curve = CastGeometryRef<ON_Curve>(m_objects.front());
            if (!curve.IsEmpty()) {
                std::vector<GeometryRef<ON_Curve>> curves;
                curves.push_back(std::move(curve));
                out = HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1}, 0.001);
            }
        }
        return;
    }
    if (number >= 0 && number < static_cast<int>(m_wires->size())) {
        // A stored wire is handed out by reference, not copied, so the caller shares it with the
        // body.
        out = (*m_wires)[static_cast<std::size_t>(number)];
    }
}

void HevKrTopBodyImpl::GetEdgesNearPoint(const Krx3DPoint& point, EdgeList& edges, double distance) const {
    EdgeList all;
    GetEdgesWithSenses(all);
    edges.clear();
    for (HevKrRefPtr<HevKrTopEdgeImpl>& edge : all) {
        const double d = edge->ClosestPoint(point);
        // The bound is strict: an edge exactly at `distance` is left out, and a distance of 0
        // finds nothing. Negative answers mean the edge could not be measured.
        if (d >= 0.0 && d < distance) {
            edges.push_back(std::move(edge));
        }
    }
}

double HevKrTopBodyImpl::GetClosestEdges(const Krx3DPoint& point, EdgeList& edges, double tolerance) const {
    edges.clear();
    EdgeList all;
    GetEdgesWithSenses(all);
    // Larger than any distance expected in a model; it is also the answer when there are no edges
    // or none can be measured.
    double best = 1e59;
    for (HevKrRefPtr<HevKrTopEdgeImpl>& edge : all) {
        if (!edge) {
            continue;
        }
        const double d = edge->ClosestPoint(point);
        // An edge whose distance cannot be measured is passed over.
        if (d < 0.0) {
            continue;
        }
        // Better by more than the tolerance starts the list afresh; within the tolerance either
        // way the edge joins it. With tolerance 0.1, distances 5, 3, 3.05 and 2.95 leave the last
        // three edges and the answer 2.95.
        if (d < best - tolerance) {
            edges.clear();
            edges.push_back(std::move(edge));
            best = d;
        } else if (d < best + tolerance) {
            edges.push_back(std::move(edge));
            // The best may sink without anything being dropped, so edges taken earlier can end up
            // slightly more than the tolerance above the final answer.
            best = std::min(best, d);
        }
    }
    return best;
}

double HevKrTopBodyImpl::ClosestFace(const Krx3DPoint& point, HevKrRefPtr<HevKrTopFaceImpl>& face,
                                     std::pair<double, double>* parameters, double maximumDistance) const {
    double best = -1.0;
    const ON_3dPoint p = ToON(point);
    // The nearest face is remembered as plain pointers and wrapped once at the end. They stay
    // valid because the loop does not change m_objects.
    ON_BrepFace* candidate = nullptr;
    const GeometryRef<ON_Object>* candidateHolder = nullptr;
    double cu = 0.0;
    double cv = 0.0;
    for (const GeometryRef<ON_Object>& ref : m_objects) {
        ON_Brep* brep = ON_Brep::Cast(ref.object);
        if (brep == nullptr) {
            continue;
        }
        ON_COMPONENT_INDEX ci;
        double s = ON_UNSET_VALUE;
        double t = ON_UNSET_VALUE;
        ON_3dPoint q;
        if (!BrepClosestPoint(brep, p, &ci, &s, &t, &q, maximumDistance)) {
            continue;
        }
        const double d = p.DistanceTo(q);
        if (!(best < 0.0 || d < best)) {
            continue;
        }
        // The foot lies inside a face, so s and t are already its surface parameters.
        if (ci.m_type == ON_COMPONENT_INDEX::brep_face && brep->Face(ci.m_index) != nullptr) {
            candidate = brep->Face(ci.m_index);
            candidateHolder = &ref;
            cu = s;
            cv = t;
        } else if (ci.m_type == ON_COMPONENT_INDEX::brep_edge || ci.m_type == ON_COMPONENT_INDEX::brep_vertex) {
            // A foot on an edge or at a corner: the face of the edge's first
            // trim (at a corner, of the vertex's first edge) holds it.
            const ON_BrepEdge* edge = nullptr;
            // At a corner the foot itself is used; on an edge, EvPoint overwrites it with the
            // edge's point at parameter s.
            ON_3dPoint e = q;
            bool evaluated = false;
            if (ci.m_type == ON_COMPONENT_INDEX::brep_edge) {
                edge = brep->Edge(ci.m_index);
                evaluated = edge != nullptr && edge->EvPoint(s, e);
            } else if (const ON_BrepVertex* vertex = brep->Vertex(ci.m_index)) {
                // Stops at the first edge that has a trim, as an edge without one leads to no
                // face.
                for (int k = 0; k < vertex->m_ei.Count() && edge == nullptr; ++k) {
                    const ON_BrepEdge* candidateEdge = brep->Edge(vertex->m_ei[k]);
                    if (candidateEdge != nullptr && candidateEdge->TrimCount() > 0) {
                        edge = candidateEdge;
                    }
                }
                evaluated = edge != nullptr;
            }
            if (edge != nullptr && edge->TrimCount() > 0 && evaluated) {
                const ON_BrepTrim* trim = edge->Trim(0);
                ON_BrepFace* trimFace = trim != nullptr ? trim->Face() : nullptr;
                double u = 0.0;
                double v = 0.0;
                // s and t do not give a position on the surface here, so the parameters come from
                // projecting the edge or corner point onto the face.
                if (trimFace != nullptr && trimFace->GetClosestPoint(e, &u, &v)) {
                    candidate = trimFace;
                    candidateHolder = &ref;
                    cu = u;
                    cv = v;
                }
            }
        }
        best = d;
    }
    // With no face found, `face` and `parameters` keep what the caller put in them.
    if (candidate != nullptr) {
        face = NewFaceImpl(candidate, *candidateHolder);
        if (parameters != nullptr) {
            *parameters = {cu, cv};
        }
    }
    return best;
}

double HevKrTopBodyImpl::ProjectPointAlongDirection(const Krx3DPoint& point, const Krx3DVector& direction,
                                                    HevKrRefPtr<HevKrTopFaceImpl>& face,
                                                    std::pair<double, double>* parameters) const {
    std::vector<GeometryRef<ON_Brep>> breps;
    for (const GeometryRef<ON_Object>& ref : m_objects) {
        GeometryRef<ON_Brep> brep = CastGeometryRef<ON_Brep>(ref);
        if (brep) {
            breps.push_back(std::move(brep));
        }
    }
    // The projection works on arrays; this one holds a single point, so the first result is the
    // hit.
    ON_3dPointArray points;
    points.Append(ToON(point));
    ON_3dPointArray projected;
    ON_SimpleArray<int> indices;
    const ON_3dVector dir(direction.GetX(), direction.GetY(), direction.GetZ());
    if (!ProjectPointsToBreps(breps, points, dir, projected, indices, 0.01) || projected.Count() < 1) {
        return -1.0;
    }
    const ON_3dPoint hit = projected[0];
    Krx3DPoint hitPoint;
    ToKrx(hit, hitPoint);
    // The projection gives a point but not the face it lies on, so a closest-face search around
    // the hit supplies face and parameters. The hit lies on a brep, so 0.02 is reach enough and
    // keeps distant faces out.
    ClosestFace(hitPoint, face, parameters, 0.02);
    // The distance runs from the given point to the hit, not from the hit to the face.
    return ToON(point).DistanceTo(hit);
}

void HevKrTopBodyImpl::GetFacesAtPoint(const Krx3DPoint& point, FaceList& faces, std::vector<double>& distances,
                                       std::vector<std::pair<double, double>>* parameters, double tolerance) const {
    FaceList all;
    GetFaces(all);
    double best = 1e59;
    for (HevKrRefPtr<HevKrTopFaceImpl>& face : all) {
        if (!face) {
            continue;
        }
        double u = 0.0;
        double v = 0.0;
        const double d = face->ClosestPoint(point, &u, &v);
        // A face whose distance cannot be measured is passed over.
        if (d < 0.0) {
            continue;
        }
        // Works as in GetClosestEdges, with faces, distances and parameters cleared and filled
        // together so that entry i of each describes the same face. With tolerance 0.01, distances
        // 1.0, 1.005 and 0.5 leave just the third. The first measured face clears what the caller
        // passed in; when none can be measured, the old contents stay.
        if (d < best - tolerance) {
            faces.clear();
            distances.clear();
            if (parameters != nullptr) {
                parameters->clear();
            }
        } else if (!(d < best + tolerance)) {
            continue;
        }
        faces.push_back(std::move(face));
        distances.push_back(d);
        if (parameters != nullptr) {
            parameters->emplace_back(u, v);
        }
        best = std::min(best, d);
    }
}

double HevKrTopBodyImpl::ClosestVertex(const Krx3DPoint& point, HevKrRefPtr<HevKrTopVertexImpl>& vertex) const {
    const GeometryRef<ON_Brep> brep = GetBrep();
    if (!brep) {
        return -1.0;
    }
    double best = -1.0;
    const ON_3dPoint p = ToON(point);
    // A point that is not finite is near no vertex: the answer is the
    // failure answer, as for the other distance queries.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        return -1.0;
    }
    for (int vi = 0; vi < brep->VertexCount(); ++vi) {
        ON_BrepVertex* v = brep->Vertex(vi);
        // A negative index marks a vertex deleted from the brep but still in its array.
        if (v == nullptr || v->m_vertex_index < 0) {
            continue;
        }
        const double d = p.DistanceTo(v->Point());
        // A damaged vertex (a point that is not a number) is not a candidate:
        // taken first, its distance would stay the best, as nothing compares
        // below it.
        if (std::isnan(d)) {
            continue;
        }
        // On equal distances the vertex with the lower index stays. `vertex` is written only when
        // a candidate is taken, so it is unchanged when the answer is -1.
        if (best < 0.0 || d < best) {
            vertex = HevKrMakeRef<HevKrTopVertexImpl>(GeometryRef<ON_BrepVertex>::Share(v, brep));
            best = d;
        }
    }
    return best;
}

void HevKrTopBodyImpl::GetSurfaces(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) const {
    surfaces.clear();
    const GeometryRef<ON_Brep> brep = GetBrep();
    if (!brep) {
        return;
    }
    std::vector<GeometryRef<ON_Surface>> found;
    GetBrepSurfaces(brep, found);
    for (const GeometryRef<ON_Surface>& surface : found) {
        HevKrRefPtr<KrxNurbsDiPar> converted;
        ONSurfaceToDiPar(surface.object, converted, nullptr, nullptr, true, false);
        // A surface that does not convert is dropped, so the list can be shorter than the one
        // found and its positions do not identify faces. SelectFaces and GetFaceStrip push null
        // instead.
        if (converted) {
            surfaces.push_back(std::move(converted));
        }
    }
}

void HevKrTopBodyImpl::SelectFaces(FaceList& faces, std::vector<HevKrRefPtr<KrxNurbsDiPar>>* surfaces,
                                   std::vector<int>* orientations, std::vector<int>* directions,
                                   std::vector<int>* continuity, bool* closed) const {
    faces.clear();
    const GeometryRef<ON_Brep> brep =
        m_objects.empty() ? GeometryRef<ON_Brep>() : CastGeometryRef<ON_Brep>(m_objects.front());
    std::vector<GeometryRef<ON_BrepFace>> chainFaces;
    std::vector<GeometryRef<ON_Surface>> chainSurfaces;
    std::vector<int> chainOrientations;
    std::vector<int> chainClasses;
    std::vector<int> chainDirections;
    std::vector<int> isoFlags;
    bool chainClosed = false;
    GetFaceChain(brep, {}, chainFaces, chainSurfaces, chainOrientations, chainClasses, chainDirections, chainClosed,
                 isoFlags, false, 0.001, 0.01, 0.1, 0, 0);
    // The optional lists are appended to without being emptied, while `faces` is cleared above.
    // Surfaces get an entry for each face, null where nothing converts, to stay in step with the
    // chain.
    for (std::size_t i = 0; i < chainFaces.size(); ++i) {
        if (surfaces != nullptr) {
            HevKrRefPtr<KrxNurbsDiPar> converted;
            if (i < chainSurfaces.size() && chainSurfaces[i]) {
                ONSurfaceToDiPar(chainSurfaces[i].object, converted, nullptr, nullptr, true, false);
            }
            surfaces->push_back(std::move(converted));
        }
        if (orientations != nullptr && i < chainOrientations.size()) {
            orientations->push_back(chainOrientations[i]);
        }
        if (directions != nullptr && i < chainDirections.size()) {
            directions->push_back(chainDirections[i]);
        }
        // Entry i - 1 describes the join between faces i - 1 and i, so n faces give at most n - 1
        // entries. For a closed chain of four faces with four joins, three are passed on;
        // GetFaceStrip also hands out the one that closes the ring.
        if (continuity != nullptr && i >= 1 && i - 1 < chainClasses.size()) {
            continuity->push_back(chainClasses[i - 1]);
        }
    }
    if (closed != nullptr) {
        *closed = chainClosed;
    }
    for (const GeometryRef<ON_BrepFace>& face : chainFaces) {
        if (!face.IsEmpty()) {
            faces.push_back(HevKrMakeRef<HevKrTopFaceImpl>(GeometryRef<ON_BrepFace>(face)));
        }
    }
}

void HevKrTopBodyImpl::GetOrientedEdgeWire(HevKrRefPtr<KrxWire>& wire) const {
    EdgeList edges;
    std::vector<int> senses;
    GetEdgesWithSenses(edges, 0, &senses);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) {
            continue;
        }
        HevKrRefPtr<HevKrCurveImpl> curveImpl;
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        // Brings the edge into kernel form with a tolerance of 0.01. An edge that gives no curve
        // is skipped, which can leave a gap in the chain.
        edges[i]->GetKernelCurve(curveImpl, curve, true, 0.01);
        if (!curve) {
            continue;
        }
        // Edges passed backwards are turned so that each curve runs in the direction of the walk.
        // This comes before the split, because reversing changes the knots.
        if (i < senses.size() && senses[i] == -1) {
            curve->Reverse();
        }
        // Break knots: distinct interior knots of multiplicity at least
        // order - 1, in increasing order.
        std::vector<double> breaks;
        {
            const KrxKnotVector* knots = curve->GetKnotVector();
            const int order = knots->GetOrder();
            const int count = knots->GetNumberOfKnots();
            for (int k = 1; k <= count - 2; ++k) {
                // At such a knot the curve is merely continuous and may have a corner. For a
                // cubic, order 4, an inner knot of multiplicity 3 is a break and one of
                // multiplicity 2 is not. The loop bounds leave out the first and last knot.
                if (knots->GetMultiplicity(k) >= order - 1) {
                    breaks.push_back(knots->GetKnot(k));
                }
            }
        }
        // The breaks were collected beforehand because splitting changes the curve whose knots
        // they came from. Each split hands over a part and goes on with the rest, so the breaks
        // must rise: breaks 0.3 and 0.7 on a curve from 0 to 1 give three pieces in order.
        for (double t : breaks) {
            KrxNurbsMonoForm* part = nullptr;
            curve->SplitForms(t, true, part);
            if (part != nullptr) {
                curves.push_back(HevKrRefPtr<KrxCurve>::Adopt(part));
            }
        }
        // What remains after the last split is the final piece, or the whole curve when there were
        // no breaks.
        curves.push_back(HevKrRefPtr<KrxCurve>(curve.Get()));
    }
    // `wire` is left as it was, so a caller has to start with a null reference to notice that
    // nothing was built.
    if (curves.empty()) {
        return;
    }
    wire = HevKrMakeRef<KrxWire>(std::move(curves));
    wire->UpdateClosed(0.01, 6.283185307179586);
}

bool HevKrTopBodyImpl::IsMesh() const {
    // The first object decides; a mesh further down the list does not count.
    return !m_objects.empty() && ON_Mesh::Cast(m_objects.front().object) != nullptr;
}

void HevKrTopBodyImpl::GetEdgeFaces(const HevKrTopEdgeImpl* /*edge*/, FaceList& faces) const {
    // Empties the list and adds nothing; GetFacesOfEdge is the query that collects an edge's
    // faces.
    faces.clear();
}
