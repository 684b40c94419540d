/*
 * Answers questions about one host object or one component of it, turns it into topology, finds
 * points on it along a ray, and passes changes and status marks back to the host. The object
 * pointer, the geometry holder and the component index are the shared state: the setters write
 * them together, and a setter that can count as an edit compares old with new before it
 * overwrites. Topology first checks that the component exists, while picking works on the whole
 * geometry and ignores the component index. Attribute changes edit a copy of the object's
 * attributes and hand it to the document, which may refuse it. Selection changes likewise copy the
 * object's record, alter the copy and store it back.
 */
#include "model/document/HevKrFeatureInfo.h"

#include "framework/HevKrEditCounter.h"

#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_extrusion.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_subd.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrPickQueries.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopVertex.h"

#include <algorithm>
#include <cmath>

namespace {

// The pieces of a chain with gaps, in order: a run of segments between two
// gaps is one piece, a lone segment shared with the object, a longer run a
// chain of copies of its segments.
std::vector<GeometryRef<ON_Object>> PiecesOfChain(const ON_PolyCurve& chain, double tolerance,
                                                  const GeometryRef<ON_Object>& whole) {
    // With five segments and gaps after segments 1 and 2, the loop closes a piece at i = 1 (copies
    // of 0 and 1), at i = 2 (segment 2 alone, shared) and at i = 4 (copies of 3 and 4). The last
    // segment closes a piece whether or not a gap follows, so no segment is dropped. A chain
    // without segments gives an empty list.
    std::vector<GeometryRef<ON_Object>> pieces;
    int first = 0;
    for (int i = 0; i < chain.Count(); ++i) {
        if (i + 1 < chain.Count() && !chain.HasGapAt(i, tolerance)) {
            continue;
        }
        if (first == i) {
            // The shared piece points into the object's own chain, so it is tied to the whole
            // geometry's holder instead of being owned on its own.
            pieces.push_back(GeometryRef<ON_Object>::Share(chain.SegmentCurve(i), whole));
        } else {
            auto* run = new ON_PolyCurve(i - first + 1);
            for (int k = first; k <= i; ++k) {
                // The new chain takes ownership of what is appended to it, so it must get
                // duplicates; appending the object's own segments would leave them with two
                // owners.
                run->Append(chain.SegmentCurve(k)->DuplicateCurve());
            }
            pieces.push_back(GeometryRef<ON_Object>::Owning(run));
        }
        first = i + 1;
    }
    return pieces;
}

// Shortest probe segments of a pick: along edges and curves, and into faces.
constexpr double kEdgeProbeLength = 100.0;
constexpr double kFaceProbeLength = 10.0;
// Edges and curves are picked with the caller's tolerance scaled up by this.
constexpr double kCurvePickToleranceScale = 100.0;
// Slack on the reach of a probe, so that a point on the far side of the
// object's box is still inside the segment.
constexpr double kReachSlack = 1.01;

// False for NaN as well as for either infinity. The pick methods test their input with this before
// any host geometry call sees it.
bool Finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool Finite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Krx3DPoint ToKrx(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }

// The box a pick has to reach: the geometry's, grown by a B-rep's edges
// (which are all an edge-only B-rep has).
ON_BoundingBox PickBox(const ON_Object* object) {
    // The box starts empty and grows by union, so a geometry that reports no box still gets one
    // from its edges. If nothing contributes, the box stays invalid and PickReach falls back to
    // its minimum length.
    ON_BoundingBox box;
    if (const ON_Geometry* geometry = ON_Geometry::Cast(object)) {
        geometry->GetBoundingBox(box, false);
    }
    if (const ON_Brep* brep = ON_Brep::Cast(object)) {
        for (int i = 0; i < brep->m_E.Count(); ++i) {
            const ON_BrepEdge* edge = brep->Edge(i);
            if (edge != nullptr) {
                ON_BoundingBox edgeBox;
                if (edge->GetBoundingBox(edgeBox, false) && edgeBox.IsValid()) {
                    box.Union(edgeBox);
                }
            }
        }
    }
    return box;
}

HevKrWString ToWString(const ON_wString& text) {
    return text.Length() > 0 ? HevKrWString(text.Array(), text.Length()) : HevKrWString();
}

ON_wString ToONWString(const HevKrWString& text) {
    const char16_t* data = text.GetData();
    // A null buffer or a length of zero or less becomes an empty host string; without this test
    // the string constructor would read from a null pointer or take a negative length as a huge
    // unsigned one.
    if (data == nullptr || text.GetLength() <= 0) {
        return ON_wString();
    }
    return ON_wString(std::u16string(data, static_cast<size_t>(text.GetLength())));
}

}  // namespace

HevKrFeatureInfoImpl::HevKrFeatureInfoImpl() = default;

// The base is default-constructed, so nothing held there travels with the copy. No edit is counted
// either: a new reference starts unwatched, and CopyFrom does not carry the watched mark over.
HevKrFeatureInfoImpl::HevKrFeatureInfoImpl(const HevKrFeatureInfoImpl& other) : HevKrBaseUnknown() { CopyFrom(other); }

HevKrFeatureInfoImpl::~HevKrFeatureInfoImpl() = default;

HevKrFeatureInfoImpl& HevKrFeatureInfoImpl::operator=(const HevKrFeatureInfoImpl& other) {
    if (this == &other) {
        return *this;
    }
    // Must come before CopyFrom, because the edit test compares the incoming object and index with
    // the members that are about to be overwritten.
    NoteReferenceEdit(other.m_object, other.m_componentIndex);
    CopyFrom(other);
    return *this;
}

void HevKrFeatureInfoImpl::CopyFrom(const HevKrFeatureInfoImpl& other) {
    m_object = other.m_object;
    m_geometry = other.m_geometry;
    m_componentIndex = other.m_componentIndex;
    m_visible = other.m_visible;
    m_inactive = other.m_inactive;
    m_elementCode = other.m_elementCode;
    m_nurbs = other.m_nurbs;
    m_nurbsComputed = other.m_nurbsComputed;
    m_visibleComputed = other.m_visibleComputed;
    m_inactiveComputed = other.m_inactiveComputed;
    m_codeComputed = other.m_codeComputed;
    m_kindComputed = other.m_kindComputed;
    m_isTrim = other.m_isTrim;
    m_kind = other.m_kind;
    // Has to be the last step: the computed flags copied above would otherwise mark the other
    // side's answers as current here. The watched mark is left out of the copy on purpose of
    // identity, since it belongs to this reference and not to its value.
    MarkNotComputed();
}

bool HevKrFeatureInfoImpl::operator==(const HevKrFeatureInfoImpl& other) const {
    // Two empty references are equal even when their component indices differ. The early return
    // also keeps the serial number comparison below from touching a null object.
    if (m_object == nullptr || other.m_object == nullptr) {
        return m_object == nullptr && other.m_object == nullptr;
    }
    return m_object->RuntimeSerialNumber() == other.m_object->RuntimeSerialNumber() &&
           m_componentIndex == other.m_componentIndex;
}

// ---- what is referenced

void HevKrFeatureInfoImpl::NoteReferenceEdit(const CRhinoObject* object, const ON_COMPONENT_INDEX& componentIndex) const {
    // Objects are compared by pointer. On a watched reference, going from the whole object to face
    // 2 counts as an edit, while setting face 2 again does not. Each caller has to call this
    // before it changes the members.
    if (m_watched && (object != m_object || !(componentIndex == m_componentIndex))) {
        HevKrEditCounter::BumpReference();
    }
}

void HevKrFeatureInfoImpl::SetObject(const CRhinoObject* object, const ON_COMPONENT_INDEX* componentIndex) {
    // Without a given index the present one is compared with itself, so only a different object
    // can count as an edit, matching InitObject, which then keeps the index.
    NoteReferenceEdit(object, componentIndex != nullptr ? *componentIndex : m_componentIndex);
    InitObject(object, componentIndex);
}

void HevKrFeatureInfoImpl::InitObject(const CRhinoObject* object, const ON_COMPONENT_INDEX* componentIndex) {
    m_object = object;
    // The holder is emptied before the test, so a null object, or one without geometry, does not
    // keep the previous object's geometry. GetTopObject and the picks rely on an empty holder to
    // answer nothing.
    m_geometry.Reset();
    if (object != nullptr && object->Geometry() != nullptr) {
        // The document owns its objects: the holder never deletes them.
        m_geometry = GeometryRef<ON_Object>::NotOwned(const_cast<ON_Geometry*>(object->Geometry()));
    }
    if (componentIndex != nullptr) {
        m_componentIndex = *componentIndex;
    }
    MarkNotComputed();
}

void HevKrFeatureInfoImpl::SetObjectFrom(const HevKrFeatureInfoImpl& other) {
    if (this == &other) {
        return;
    }
    NoteReferenceEdit(other.m_object, m_componentIndex);
    m_object = other.m_object;
    // The holder is shared, not rebuilt, so both references look at the same geometry. GetSubInfos
    // uses this to make its face and segment references, then gives each its own index.
    m_geometry = other.m_geometry;
    MarkNotComputed();
}

void HevKrFeatureInfoImpl::SetComponentIndex(const ON_COMPONENT_INDEX& componentIndex) {
    NoteReferenceEdit(m_object, componentIndex);
    m_componentIndex = componentIndex;
}

void HevKrFeatureInfoImpl::ClearObject() {
    // Compared against null before the object is dropped, so clearing a watched reference counts
    // as an edit, and clearing one that is already empty does not.
    NoteReferenceEdit(nullptr, m_componentIndex);
    m_object = nullptr;
    m_geometry.Reset();
}

void HevKrFeatureInfoImpl::MarkNotComputed() {
    m_nurbsComputed = false;
    m_visibleComputed = false;
    m_inactiveComputed = false;
    m_codeComputed = false;
    m_kindComputed = false;
}

// ---- queries

bool HevKrFeatureInfoImpl::HasValidComponent() const {
    if (m_object == nullptr) {
        return false;
    }
    // An unset type stands for the whole object and is therefore valid. Callers that need a real
    // component must test for that separately, as MakeTopComponent does with the index.
    if (m_componentIndex.m_type == ON_COMPONENT_INDEX::invalid_type) {
        return true;
    }
    if (m_componentIndex.m_index < 0) {
        return false;
    }
    const ON_Object* geometry = m_geometry.Get();
    if (const ON_Brep* brep = ON_Brep::Cast(geometry)) {
        // The lookup answers null for an index out of range: on a B-rep with six faces, face 5 is
        // valid and face 6 is not.
        return brep->BrepComponent(m_componentIndex) != nullptr;
    }
    if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(geometry)) {
        return m_componentIndex.m_type == ON_COMPONENT_INDEX::polycurve_segment &&
               poly->SegmentCurve(m_componentIndex.m_index) != nullptr;
    }
    // Geometry other than a B-rep or a poly curve has no components here, so a face index on a
    // mesh, for example, makes the reference invalid instead of meaning the whole mesh.
    return false;
}

// An empty reference counts as deleted, so a caller that gets false may rely on there being an
// object.
bool HevKrFeatureInfoImpl::IsDeleted() const { return m_object == nullptr || m_object->IsDeleted(); }

int HevKrFeatureInfoImpl::GetObjectType() {
    if (!m_kindComputed) {
        // The result is reset before the switch, so an empty reference and an unlisted host type
        // both end at -1, and that answer is cached like the others until MarkNotComputed runs.
        m_kind = -1;
        if (m_object != nullptr) {
            switch (m_object->ObjectType()) {
            case ON::point_object:
                m_kind = 0;
                break;
            case ON::curve_object:
                m_kind = 1;
                break;
            case ON::surface_object:
            case ON::brep_object:
            case ON::mesh_object:
            case ON::subd_object:
                m_kind = 2;
                break;
            default:
                break;
            }
        }
        m_kindComputed = true;
    }
    return m_kind;
}

int HevKrFeatureInfoImpl::GetElementCode() {
    if (!m_codeComputed) {
        m_elementCode = 0;
        if (m_object != nullptr) {
            const unsigned int type = static_cast<unsigned int>(m_object->ObjectType());
            if (type == 0x40u) {
                m_elementCode = 2;
            } else if (type == static_cast<unsigned int>(ON::brep_object)) {
                m_elementCode = 5;
            }
        }
        m_codeComputed = true;
    }
    return m_elementCode;
}

bool HevKrFeatureInfoImpl::IsNurbs() {
    if (m_nurbsComputed) {
        return m_nurbs;
    }
    m_nurbs = false;
    // Recomputed from the current component, so a reference that was moved
    // off a trim does not keep answering that it is one.
    m_isTrim = false;
    // Set before the early return below, so the answer for a reference without geometry is cached
    // as well.
    m_nurbsComputed = true;
    const ON_Object* geometry = m_geometry.Get();
    if (m_object == nullptr || geometry == nullptr) {
        return m_nurbs;
    }
    if (ON_NurbsCurve::Cast(geometry) != nullptr || ON_NurbsSurface::Cast(geometry) != nullptr) {
        m_nurbs = true;
    } else if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(geometry)) {
        // HasNurbForm has three answers: 0 for none, 1 for an exact form with the same parameters,
        // 2 for a form whose parameters may differ. Only 1 counts as NURBS here and in the loops
        // below.
        m_nurbs = poly->HasNurbForm() == 1;
    }
    if (const ON_Brep* brep = ON_Brep::Cast(geometry)) {
        if (ON_BrepTrim::Cast(brep->BrepComponent(m_componentIndex)) != nullptr) {
            m_isTrim = true;
        }
        // Faces decide when there are any; edges are asked only for a B-rep without faces. A
        // single failing member settles it: if the fourth of six faces answers 2, the loop stops
        // there with false. A B-rep with neither faces nor edges is not NURBS.
        if (brep->m_F.Count() > 0) {
            m_nurbs = true;
            for (int i = 0; i < brep->m_F.Count(); ++i) {
                const ON_BrepFace* face = brep->Face(i);
                if (face == nullptr || face->HasNurbForm() != 1) {
                    m_nurbs = false;
                    break;
                }
            }
        } else if (brep->m_E.Count() > 0) {
            m_nurbs = true;
            for (int i = 0; i < brep->m_E.Count(); ++i) {
                const ON_BrepEdge* edge = brep->Edge(i);
                if (edge == nullptr || edge->HasNurbForm() != 1) {
                    m_nurbs = false;
                    break;
                }
            }
        }
    }
    return m_nurbs;
}

bool HevKrFeatureInfoImpl::IsTrim() {
    // Called for its side effect: IsNurbs works out m_isTrim along with its own answer, which is
    // not used here.
    IsNurbs();
    return m_isTrim;
}

void HevKrFeatureInfoImpl::ReadVisibility() {
    // Asks the host on each call, because visibility can change without this reference being told.
    // An empty reference, or an object with runtime serial number 0, counts as visible.
    m_visible = true;
    if (m_object != nullptr && m_object->RuntimeSerialNumber() != 0) {
        m_visible = m_object->IsVisible();
    }
    m_visibleComputed = true;
    if (!m_inactiveComputed) {
        m_inactive = false;
        m_inactiveComputed = true;
    }
}

bool HevKrFeatureInfoImpl::IsVisible() {
    ReadVisibility();
    return m_visible;
}

bool HevKrFeatureInfoImpl::IsNotHidden() {
    ReadVisibility();
    // An object can report itself as not visible for a cause outside its own attributes. In that
    // case the object's attributes decide, so IsVisible can be false while this method answers
    // true.
    if (m_visible) {
        return true;
    }
    if (m_object != nullptr && m_object->RuntimeSerialNumber() != 0) {
        const ON_3dmObjectAttributes attributes = m_object->Attributes();
        return attributes.IsVisible();
    }
    return m_visible;
}

int HevKrFeatureInfoImpl::GetRuntimeSerialNumber() const {
    // Keeps two cases apart: -1 means there is no object, while 0 is an object that was never
    // added to a document.
    return m_object != nullptr ? static_cast<int>(m_object->RuntimeSerialNumber()) : -1;
}

int HevKrFeatureInfoImpl::GetComponentNumber() const {
    if (m_object == nullptr || m_componentIndex.m_type == ON_COMPONENT_INDEX::invalid_type) {
        return -1;
    }
    return m_componentIndex.m_index;
}

int HevKrFeatureInfoImpl::GetLayerIndex() const {
    return m_object != nullptr ? m_object->Attributes().m_layer_index : -1;
}

HevKrFeatureInfoName HevKrFeatureInfoImpl::GetDisplayName() const {
    HevKrFeatureInfoName name;
    if (m_object == nullptr) {
        return name;
    }
    const ON_wString& own = m_object->Attributes().Name();
    const ON_Brep* brep = ON_Brep::Cast(m_geometry.Get());
    // An unnamed object gets a word for its type and returns at once, so a component number is
    // given only for objects with a name of their own.
    if (own.Length() == 0) {
        switch (static_cast<unsigned int>(m_object->ObjectType())) {
        case ON::point_object:
            name.text = HevKrWString(u"Point");
            break;
        case ON::curve_object:
            name.text = HevKrWString(u"Curve");
            break;
        case ON::surface_object:
            name.text = HevKrWString(u"Face");
            break;
        case ON::mesh_object:
            name.text = HevKrWString(u"Mesh");
            break;
        case ON::subd_object:
            name.text = HevKrWString(u"SubD");
            break;
        case ON::brep_object:
            if (brep != nullptr) {
                // With several faces, or none, the text is "BRep". A single face is called
                // "Surface" when the B-rep is just its untrimmed surface, and "Face" when it is
                // trimmed.
                if (brep->m_F.Count() != 1) {
                    name.text = HevKrWString(u"BRep");
                } else {
                    name.text = HevKrWString(brep->IsSurface() ? u"Surface" : u"Face");
                }
            }
            break;
        default:
            name.text = HevKrWString(u"(no name)");
            break;
        }
        return name;
    }
    name.text = ToWString(own);
    if (m_componentIndex.m_type != ON_COMPONENT_INDEX::invalid_type && m_componentIndex.m_index >= 0) {
        // The number is left out for the only face of a single-face B-rep, where it would tell
        // nothing. For an object named Box with six faces, face 2 gives the text "Box" and the
        // number 2, counted from 0.
        const bool singleFace = m_object->ObjectType() == ON::brep_object &&
                                m_componentIndex.m_type == ON_COMPONENT_INDEX::brep_face && brep != nullptr &&
                                brep->m_F.Count() == 1;
        if (!singleFace) {
            name.componentNumber = m_componentIndex.m_index;
            name.hasComponentNumber = true;
        }
    }
    return name;
}

bool HevKrFeatureInfoImpl::IsPlane() const {
    return m_object != nullptr && ON_PlaneSurface::Cast(m_geometry.Get()) != nullptr;
}

bool HevKrFeatureInfoImpl::IsPoint() const {
    return m_object != nullptr && ON_Point::Cast(m_geometry.Get()) != nullptr;
}

bool HevKrFeatureInfoImpl::IsMesh() const { return m_object != nullptr && ON_Mesh::Cast(m_geometry.Get()) != nullptr; }

bool HevKrFeatureInfoImpl::GetLine(Krx3DLine& line) const {
    const ON_LineCurve* curve = m_object != nullptr ? ON_LineCurve::Cast(m_geometry.Get()) : nullptr;
    if (curve == nullptr) {
        return false;
    }
    const ON_3dPoint a = curve->m_line.from;
    const ON_3dPoint b = curve->m_line.to;
    line = Krx3DLine(Krx3DPoint(a.x, a.y, a.z), Krx3DPoint(b.x, b.y, b.z));
    return true;
}

bool HevKrFeatureInfoImpl::GetPlane(KrxMatPlane& plane) const {
    const ON_PlaneSurface* surface = m_object != nullptr ? ON_PlaneSurface::Cast(m_geometry.Get()) : nullptr;
    if (surface == nullptr) {
        return false;
    }
    // The conversion writes to a local plane first, so the caller's plane is unchanged when the
    // conversion fails.
    KrxMatPlane read;
    if (!ONPlaneToMatPlane(surface->Plane(), read)) {
        return false;
    }
    plane = read;
    return true;
}

bool HevKrFeatureInfoImpl::GetPoint(Krx3DPoint& point) const {
    const ON_Point* p = m_object != nullptr ? ON_Point::Cast(m_geometry.Get()) : nullptr;
    if (p == nullptr) {
        return false;
    }
    point = Krx3DPoint(p->point.x, p->point.y, p->point.z);
    return true;
}

// Fills whichever cached answers are not computed and re-reads the visibility. Type and element
// code that are already computed stay as they are, and the result is true even for an empty
// reference.
bool HevKrFeatureInfoImpl::Refresh() {
    GetElementCode();
    ReadVisibility();
    GetObjectType();
    return true;
}

bool HevKrFeatureInfoImpl::GetMeshData(int& faceCount, std::vector<int>& faceData, int& vertexCount,
                                       std::vector<Krx3DPoint>& vertices) const {
    const ON_Mesh* mesh = m_object != nullptr ? ON_Mesh::Cast(m_geometry.Get()) : nullptr;
    if (mesh == nullptr) {
        return false;
    }
    const int nv = mesh->VertexCount();
    const int nf = mesh->FaceCount();
    // Built aside first: a face naming a vertex the mesh does not have leaves
    // the caller's lists as they were.
    std::vector<int> faces;
    // Five entries per face is the most a face can need: the corner count plus four vertex
    // numbers.
    faces.reserve(static_cast<size_t>(nf) * 5u);
    for (int f = 0; f < nf; ++f) {
        const ON_MeshFace& face = mesh->m_F[f];
        const int corners = face.IsTriangle() ? 3 : 4;
        faces.push_back(corners);
        for (int c = 0; c < corners; ++c) {
            const int vi = face.vi[c];
            if (vi < 0 || vi >= nv) {
                return false;
            }
            // Host vertices count from 0, the output from 1. A triangle 0, 1, 2 followed by a quad
            // 1, 3, 4, 2 gives 3, 1, 2, 3, 4, 2, 4, 5, 3. The numbers refer to this mesh's own
            // vertices and take no account of points already in the caller's list.
            faces.push_back(vi + 1);
        }
    }
    faceData.insert(faceData.end(), faces.begin(), faces.end());
    vertices.reserve(vertices.size() + static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        vertices.push_back(ToKrx(mesh->Vertex(i)));
    }
    faceCount = nf;
    vertexCount = nv;
    return true;
}

bool HevKrFeatureInfoImpl::GetMidPoint(Krx3DPoint& point) const {
    HevKrRefPtr<HevKrTopObject> top = GetTopObject();
    // The cast gives null both when no topology was made and when the topology is not a body, so
    // one test covers the two cases and the point stays untouched.
    const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(top.Get());
    if (body == nullptr) {
        return false;
    }
    Krx3DVector direction;
    body->GetMidPoint(point, direction);
    return true;
}

HevKrRefPtr<HevKrPartDocumentImpl> HevKrFeatureInfoImpl::GetPartDocumentImpl() const {
    if (m_object == nullptr || m_object->Document() == nullptr) {
        return nullptr;
    }
    return HevKrMakeRef<HevKrPartDocumentImpl>(m_object->Document());
}

// ---- topology

HevKrRefPtr<HevKrTopObject> HevKrFeatureInfoImpl::GetTopObject() const {
    // A deleted object, or one that never entered a document, is no longer
    // (or not yet) model geometry: it gives no topology.
    if (m_object == nullptr || m_object->RuntimeSerialNumber() == 0 || m_object->IsDeleted() || !m_geometry) {
        return nullptr;
    }
    // A component that is not there gives nothing (not the whole object).
    if (!HasValidComponent()) {
        return nullptr;
    }
    GeometryRef<ON_Object> geometry = m_geometry;
    if (const ON_Brep* brep = ON_Brep::Cast(geometry.Get())) {
        // Null, or the B-rep itself, means that no single component is named, and the whole B-rep
        // becomes the body. Otherwise the geometry is narrowed to the component, which stays tied
        // to the object's holder because it lives inside the object's B-rep.
        const ON_Geometry* component = brep->BrepComponent(m_componentIndex);
        if (component != nullptr && component != brep) {
            geometry = GeometryRef<ON_Object>::Share(const_cast<ON_Geometry*>(component), m_geometry);
        } else {
            return MakeBodyFromBrep(GeometryRef<ON_Brep>::Share(const_cast<ON_Brep*>(brep), m_geometry));
        }
    }
    const ON_Object* object = geometry.Get();
    // A component chosen above continues through these tests by its own class: edges and trims are
    // curves and are taken here, a vertex is a point, and a face has its own branch further down.
    // A loop matches none of them and gives null.
    if (const ON_Curve* curve = ON_Curve::Cast(object)) {
        const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve);
        if (poly != nullptr && m_componentIndex.m_type == ON_COMPONENT_INDEX::polycurve_segment &&
            m_componentIndex.m_index >= 0) {
            const ON_Curve* segment = poly->SegmentCurve(m_componentIndex.m_index);
            if (segment == nullptr) {
                return nullptr;
            }
            geometry = GeometryRef<ON_Object>::Share(const_cast<ON_Curve*>(segment), m_geometry);
        } else if (poly != nullptr) {
            // A chain with gaps wider than the model's tolerance holds
            // separate pieces (a result of several curves is stored so): the
            // body gets them again, one object per run between gaps.
            const CRhinoDoc* document = m_object->Document();
            // Without a document the tolerance is 0, so even the smallest gap splits the chain
            // into pieces.
            const double tolerance = document != nullptr ? document->ModelAbsoluteTolerance() : 0.0;
            if (poly->HasGap(tolerance)) {
                return MakeBodyFromObjects(PiecesOfChain(*poly, tolerance, m_geometry));
            }
        }
        return MakeBodyFromObject(geometry);
    }
    if (ON_Mesh::Cast(object) != nullptr) {
        return MakeBodyFromObject(geometry);
    }
    if (const ON_Point* point = ON_Point::Cast(object)) {
        return MakeBodyFromObject(GeometryRef<ON_Point>::Share(const_cast<ON_Point*>(point), geometry));
    }
    if (const ON_BrepFace* face = ON_BrepFace::Cast(object)) {
        const ON_Brep* owner = face->Brep();
        const int faceIndex = face->m_face_index;
        // A face cannot stand without its B-rep, so a new B-rep holding just this face is made. It
        // is allocated for the caller, hence the owning holder. The body is therefore a copy,
        // unlike the handle MakeTopComponent gives for the same face.
        ON_Brep* copy = owner != nullptr ? owner->SubBrep(1, &faceIndex) : nullptr;
        if (copy == nullptr) {
            return nullptr;
        }
        return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(copy));
    }
    if (const ON_Extrusion* extrusion = ON_Extrusion::Cast(object)) {
        // The extrusion builds a new B-rep and hands it over, so the holder must own it. The body
        // does not refer to the object's extrusion any more.
        ON_Brep* form = extrusion->BrepForm();
        if (form == nullptr) {
            return nullptr;
        }
        return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(form));
    }
    if (m_object->ObjectType() == ON::subd_object && ON_SubD::Cast(object) != nullptr) {
        return MakeBodyFromObject(geometry);
    }
    return nullptr;
}

HevKrRefPtr<HevKrTopCell> HevKrFeatureInfoImpl::MakeTopComponent() const {
    // The index test is what turns away a whole-object reference: an unset component index has -1
    // there, and HasValidComponent alone would accept it.
    if (m_object == nullptr || m_object->RuntimeSerialNumber() == 0 || m_object->IsDeleted() ||
        m_componentIndex.m_index < 0 || !HasValidComponent()) {
        return nullptr;
    }
    ON_Brep* brep = const_cast<ON_Brep*>(ON_Brep::Cast(m_geometry.Get()));
    if (brep == nullptr) {
        return nullptr;
    }
    const int i = m_componentIndex.m_index;
    switch (m_componentIndex.m_type) {
    case ON_COMPONENT_INDEX::brep_vertex:
        // Every handle made here points into the object's own B-rep and shares its holder; nothing
        // is copied. The lookups by index cannot miss, because HasValidComponent has already found
        // the component.
        return MakeVertexFromBrepVertex(GeometryRef<ON_BrepVertex>::Share(brep->Vertex(i), m_geometry));
    case ON_COMPONENT_INDEX::brep_edge:
        return MakeEdgeFromCurveProxy(GeometryRef<ON_BrepEdge>::Share(brep->Edge(i), m_geometry));
    case ON_COMPONENT_INDEX::brep_face:
        return MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(brep->Face(i), m_geometry));
    case ON_COMPONENT_INDEX::brep_trim:
        // A trim is given as an edge handle too, built over the trim itself and not over the edge
        // it belongs to.
        return MakeEdgeFromCurveProxy(GeometryRef<ON_BrepTrim>::Share(brep->Trim(i), m_geometry));
    default:
        return nullptr;
    }
}

void HevKrFeatureInfoImpl::GetSubInfos(std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>>& out) const {
    out.clear();
    if (m_object == nullptr || m_componentIndex.m_type != ON_COMPONENT_INDEX::invalid_type) {
        return;
    }
    int count = 0;
    ON_COMPONENT_INDEX::TYPE type = ON_COMPONENT_INDEX::invalid_type;
    // One reference per face: a B-rep's surface list can be longer than its
    // face list (shared or unused surfaces), so faces are counted, not surfaces.
    if (const ON_Brep* brep = ON_Brep::Cast(m_geometry.Get())) {
        count = brep->m_F.Count();
        type = ON_COMPONENT_INDEX::brep_face;
    } else if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(m_geometry.Get())) {
        count = poly->SegmentCount();
        type = ON_COMPONENT_INDEX::polycurve_segment;
    } else {
        return;
    }
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto sub = HevKrMakeRef<HevKrFeatureInfoImpl>();
        // The object has to be taken over here because a new reference is empty. For a B-rep with
        // six faces the loop gives six references with face indices 0 to 5. They are unwatched, so
        // making them counts as no edit.
        sub->SetObjectFrom(*this);
        sub->SetComponentIndex(ON_COMPONENT_INDEX(type, i));
        out.push_back(std::move(sub));
    }
}

// ---- picking

double HevKrFeatureInfoImpl::PickReach(const ON_BoundingBox& box, const ON_3dPoint& origin, double minimum) {
    if (!box.IsValid() || !Finite(origin)) {
        return minimum;
    }
    ON_3dPoint corners[8];
    if (!box.GetCorners(corners)) {
        return minimum;
    }
    // The distance to a box point is largest at a corner; no point of the box
    // lies farther along any direction from the origin.
    double reach = 0.0;
    for (const ON_3dPoint& corner : corners) {
        reach = std::max(reach, corner.DistanceTo(origin));
    }
    // For a box from (0, 0, 0) to (30, 40, 0) and an origin at (0, 0, 0), the farthest corner is
    // 50 away, and the slack makes it 50.5. A face probe with minimum 10 then gets 50.5, an edge
    // probe with minimum 100 keeps 100.
    reach *= kReachSlack;
    return std::isfinite(reach) ? std::max(minimum, reach) : minimum;
}

bool HevKrFeatureInfoImpl::PickCurve(const ON_Curve* curve, const ON_3dPoint& origin, const ON_3dVector& direction,
                                     double length, double tolerance, ON_3dPoint& hit, double& distance) {
    if (curve == nullptr || !Finite(origin) || !Finite(direction) || !std::isfinite(length) ||
        !std::isfinite(tolerance)) {
        return false;
    }
    const ON_Line segment(origin, origin + direction * length);
    // Finite inputs can still overflow in the multiplication, so the finished segment is tested
    // again before the search uses it.
    if (!segment.IsValid()) {
        return false;
    }
    ON_3dPoint nearest;
    double d = 0.0;
    // Written as a negated comparison so that a NaN distance is rejected too. A distance equal to
    // the tolerance is a miss. The hit and the distance are written only after this test, so a
    // failed call leaves the caller's values alone.
    if (!NearestCurvePointToLine(segment, curve, nearest, d) || !(d < tolerance)) {
        return false;
    }
    hit = nearest;
    distance = d;
    return true;
}

bool HevKrFeatureInfoImpl::PickBrepThroughEdges(const ON_Brep* brep, const ON_3dPoint& origin,
                                                const ON_3dVector& direction, double edgeLength, double faceLength,
                                                double tolerance, std::vector<ON_3dPoint>& hits) {
    if (brep == nullptr) {
        return false;
    }
    // PickCurve accepts only distances below the tolerance, so twice the tolerance lets the first
    // edge hit through whatever its distance. From then on only a strictly nearer edge replaces
    // it, and of two equally near edges the earlier one stays.
    double best = 2.0 * tolerance;
    std::vector<const ON_BrepFace*> faces;
    for (int i = 0; i < brep->m_E.Count(); ++i) {
        const ON_BrepEdge* edge = brep->Edge(i);
        if (edge == nullptr) {
            continue;
        }
        ON_3dPoint point;
        double distance = 0.0;
        if (!PickCurve(edge, origin, direction, edgeLength, tolerance, point, distance) || !(distance < best)) {
            continue;
        }
        best = distance;
        // The faces belong to the nearest edge alone, so those of an earlier, less near edge are
        // dropped. The list has one entry per trim that has a face; a face that meets the edge
        // with two trims is listed twice.
        faces.clear();
        for (int t = 0; t < edge->TrimCount(); ++t) {
            const ON_BrepTrim* trim = edge->Trim(t);
            const ON_BrepFace* face = trim != nullptr ? trim->Face() : nullptr;
            if (face != nullptr) {
                faces.push_back(face);
            }
        }
    }
    // Also the way out for a non-finite origin or direction: PickCurve refuses these for each
    // edge, so no face is collected and the face segment is never built.
    if (faces.empty() || !std::isfinite(faceLength)) {
        return false;
    }
    const ON_Line segment(origin, origin + direction * faceLength);
    bool any = false;
    for (const ON_BrepFace* face : faces) {
        ON_3dPoint point;
        if (LineHitOnSurface(segment, face, point)) {
            hits.push_back(point);
            any = true;
        }
    }
    return any;
}

bool HevKrFeatureInfoImpl::PickBrepByProjection(const ON_Brep* brep, const ON_3dPoint& origin,
                                                const ON_3dVector& direction, double tolerance,
                                                std::vector<ON_3dPoint>& hits) {
    if (brep == nullptr || !Finite(origin) || !Finite(direction) || !std::isfinite(tolerance)) {
        return false;
    }
    ON_SimpleArray<const ON_Brep*> breps;
    breps.Append(brep);
    ON_3dPointArray points;
    points.Append(origin);
    ON_3dPointArray projected;
    ON_SimpleArray<int> from;
    // The host call takes lists, so the single B-rep and the single origin are wrapped in arrays.
    // The list of source indices is not needed, as each result can only come from the one origin.
    if (!RhinoProjectPointsToBreps(breps, points, direction, projected, from, tolerance)) {
        return false;
    }
    bool any = false;
    for (int i = 0; i < projected.Count(); ++i) {
        if (Finite(projected[i])) {
            hits.push_back(projected[i]);
            any = true;
        }
    }
    return any;
}

bool HevKrFeatureInfoImpl::CollectPicks(const Krx3DLine& ray, bool throughEdges, double tolerance,
                                        std::vector<ON_3dPoint>& hits, bool& byProjection,
                                        ON_3dPoint& origin) const {
    byProjection = false;
    const ON_Object* geometry = m_geometry.Get();
    if (m_object == nullptr || geometry == nullptr || !std::isfinite(tolerance)) {
        return false;
    }
    Krx3DPoint start;
    Krx3DVector along;
    ray.GetPoint(start);
    ray.GetDirection(along);
    origin = ON_3dPoint(start.GetX(), start.GetY(), start.GetZ());
    ON_3dVector direction(along.GetX(), along.GetY(), along.GetZ());
    // A zero direction cannot be made unit length and ends the pick. The unit length matters
    // afterwards: the probe end is origin plus direction times length, so the reach is in model
    // units only for a unit vector.
    if (!Finite(origin) || !Finite(direction) || !direction.Unitize()) {
        return false;
    }
    const ON_BoundingBox box = PickBox(geometry);
    if (const ON_Brep* brep = ON_Brep::Cast(geometry)) {
        if (throughEdges &&
            PickBrepThroughEdges(brep, origin, direction, PickReach(box, origin, kEdgeProbeLength),
                                 PickReach(box, origin, kFaceProbeLength), tolerance * kCurvePickToleranceScale,
                                 hits)) {
            return true;
        }
        // Reached when edges were not asked for or gave nothing. PickBrepThroughEdges appends only
        // when it succeeds, so the list holds projected hits alone and the flag is right for all
        // that were added.
        byProjection = true;
        return PickBrepByProjection(brep, origin, direction, tolerance, hits);
    }
    if (const ON_Curve* curve = ON_Curve::Cast(geometry)) {
        ON_3dPoint hit;
        double distance = 0.0;
        if (!PickCurve(curve, origin, direction, PickReach(box, origin, kEdgeProbeLength),
                       tolerance * kCurvePickToleranceScale, hit, distance)) {
            return false;
        }
        hits.push_back(hit);
        return true;
    }
    return false;
}

bool HevKrFeatureInfoImpl::PickPoint(const Krx3DLine& ray, Krx3DPoint& point, bool throughEdges,
                                     double tolerance) const {
    std::vector<ON_3dPoint> hits;
    bool byProjection = false;
    ON_3dPoint origin;
    if (!CollectPicks(ray, throughEdges, tolerance, hits, byProjection, origin) || hits.empty()) {
        return false;
    }
    // Through edges the last face's hit counts; of several projections the
    // one farthest from the origin.
    ON_3dPoint chosen = hits.back();
    if (byProjection) {
        chosen = hits.front();
        for (const ON_3dPoint& hit : hits) {
            // Strictly greater, so of several hits at the same distance the first one is kept.
            if (hit.DistanceTo(origin) > chosen.DistanceTo(origin)) {
                chosen = hit;
            }
        }
    }
    point = ToKrx(chosen);
    return true;
}

bool HevKrFeatureInfoImpl::PickPoints(const Krx3DLine& ray, std::vector<Krx3DPoint>& points, bool throughEdges,
                                      double tolerance) const {
    std::vector<ON_3dPoint> hits;
    bool byProjection = false;
    ON_3dPoint origin;
    if (!CollectPicks(ray, throughEdges, tolerance, hits, byProjection, origin) || hits.empty()) {
        return false;
    }
    // The hits keep the order in which the pick found them; they are not sorted by distance from
    // the origin.
    for (const ON_3dPoint& hit : hits) {
        points.push_back(ToKrx(hit));
    }
    return true;
}

// ---- changes through the host document

void HevKrFeatureInfoImpl::SetVisible(bool visible) {
    // The cached value may be out of date, so the host is asked first; the test below would
    // otherwise skip a needed change or send one that changes nothing.
    ReadVisibility();
    if (m_object == nullptr) {
        return;
    }
    if (m_visible != visible && m_object->Document() != nullptr) {
        ON_3dmObjectAttributes attributes = m_object->Attributes();
        attributes.SetVisible(visible);
        // The cached value follows only when the document accepted the change, so a refused change
        // does not leave a false answer behind.
        if (m_object->Document()->ModifyObjectAttributes(CRhinoObjRef(m_object), attributes, false)) {
            m_visible = visible;
        }
    }
    if (visible) {
        const HevKrFeatureStatusData* status = GetObjectFeatureStatusData(m_object);
        // Showing an object also removes its input-hidden mark, even if it was visible already.
        // While an update alert is shown the mark stays, which lets SetUpdateAlert show the object
        // without losing it.
        if (status == nullptr || !status->alertShown) {
            SetObjectInputHidden(HostObjectForStatus(), false);
        }
    }
}

void HevKrFeatureInfoImpl::SetAttributeVisible(bool visible) {
    if (m_object != nullptr && m_object->Document() != nullptr) {
        ON_3dmObjectAttributes attributes = m_object->Attributes();
        // Compares the object's own attribute and not its overall visibility, and leaves the
        // status marks alone; SetVisible differs in both.
        if (attributes.IsVisible() != visible) {
            attributes.SetVisible(visible);
            m_object->Document()->ModifyObjectAttributes(CRhinoObjRef(m_object), attributes, false);
        }
    }
    // Read again after the attempt, so the cached value shows what the host made of it, whether
    // the change was accepted, refused or not needed.
    ReadVisibility();
}

bool HevKrFeatureInfoImpl::SetName(const HevKrWString& name) {
    if (m_object == nullptr || m_object->Document() == nullptr) {
        return false;
    }
    ON_3dmObjectAttributes attributes = m_object->Attributes();
    // The second argument lets the host repair a name it would not accept. An empty name takes the
    // object's name away, and GetDisplayName then answers with the word for the type.
    attributes.SetName(ToONWString(name), true);
    return m_object->Document()->ModifyObjectAttributes(CRhinoObjRef(m_object), attributes, false);
}

bool HevKrFeatureInfoImpl::SetLayerIndex(int layerIndex) {
    if (m_object == nullptr || m_object->Document() == nullptr) {
        return false;
    }
    ON_3dmObjectAttributes attributes = m_object->Attributes();
    // An unchanged layer gives false without a call to the document, so false does not by itself
    // mean that the host refused.
    if (attributes.m_layer_index == layerIndex) {
        return false;
    }
    attributes.m_layer_index = layerIndex;
    return m_object->Document()->ModifyObjectAttributes(CRhinoObjRef(m_object), attributes, true);
}

void HevKrFeatureInfoImpl::DeleteObject() {
    if (m_object == nullptr || m_object->Document() == nullptr) {
        return;
    }
    // Has to run while the reference still holds the object. It also clears the input-hidden mark
    // unless an alert is shown. When the deletion is then refused, the object remains visible.
    SetVisible(true);
    // Forgotten only when it is gone: an object the host refuses to delete
    // (a locked one) stays referenced, so the caller does not lose it.
    if (m_object->Document()->DeleteObject(CRhinoObjRef(m_object), true, false) || m_object->IsDeleted()) {
        ClearObject();
    }
}

// ---- highlight

void HevKrFeatureInfoImpl::SetHighlight(bool state) {
    if (m_object != nullptr) {
        m_object->Highlight(state);
    }
}

void HevKrFeatureInfoImpl::SetComponentHighlight(bool state) {
    // The host is called only for a reference that names a component, so removing the component
    // highlight from a whole-object reference leaves the object's own highlight as it is.
    if (m_object != nullptr && m_componentIndex.m_type != ON_COMPONENT_INDEX::invalid_type &&
        m_componentIndex.m_index >= 0) {
        m_object->HighlightSubObject(m_componentIndex, state);
    }
}

void HevKrFeatureInfoImpl::RemoveComponentHighlight() { SetComponentHighlight(false); }

void HevKrFeatureInfoImpl::RemoveHighlight() { SetHighlight(false); }

// ---- status marks

ON_Object* HevKrFeatureInfoImpl::HostObjectForStatus() const {
    // The records belong to the host object, not to the reference; the host
    // lets them change on an object it hands out as const.
    return const_cast<CRhinoObject*>(m_object);
}

void HevKrFeatureInfoImpl::RemoveFeatureStatus() { RemoveObjectFeatureStatus(HostObjectForStatus()); }

void HevKrFeatureInfoImpl::RemoveWorkingObjectStatus() { RemoveObjectWorkingObjectStatus(HostObjectForStatus()); }

void HevKrFeatureInfoImpl::SetCreationMode(int mode) { SetObjectCreationMode(HostObjectForStatus(), mode); }

void HevKrFeatureInfoImpl::SetFeatureStatus(int status) { SetObjectFeatureStatus(HostObjectForStatus(), status); }

void HevKrFeatureInfoImpl::SetUpstreamState(int state) { SetObjectUpstreamState(HostObjectForStatus(), state); }

void HevKrFeatureInfoImpl::SetHiddenBySystem(bool hidden) { SetObjectInputHidden(HostObjectForStatus(), hidden); }

void HevKrFeatureInfoImpl::SetFeatureStatusData(const HevKrFeatureStatusData& data) {
    SetObjectFeatureStatusData(HostObjectForStatus(), data);
}

bool HevKrFeatureInfoImpl::IsHiddenBySystem() const {
    // An object without a status record counts as not hidden, the same as one whose record has the
    // mark cleared.
    const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(m_object);
    return data != nullptr && data->inputHidden;
}

bool HevKrFeatureInfoImpl::IsUpdateAlert() const {
    const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(m_object);
    return data != nullptr && data->alertShown;
}

void HevKrFeatureInfoImpl::SetUpdateAlert(bool raise) {
    if (raise) {
        bool option = false;
        HevKrGlobalOptions* options = HevKrGlobalOptions::Instance().Get();
        // Raising does nothing when there are no options, when the option cannot be read or when
        // it is off. Lowering does not ask the option, so an alert can be taken back after the
        // option was switched off.
        if (options == nullptr || !options->GetBool(u"UpdateAlert", option) || !option) {
            return;
        }
        // The alert mark must be set before the object is shown, because SetVisible reads it to
        // decide whether the input-hidden mark is kept. In the reverse order that mark would be
        // lost.
        SetObjectAlertShown(HostObjectForStatus(), true);
        SetVisible(true);
    } else {
        SetObjectAlertShown(HostObjectForStatus(), false);
        // Taking the alert back hides the object again, whether or not it was hidden before the
        // alert.
        SetVisible(false);
    }
}

void HevKrFeatureInfoImpl::SetSelectionMark(bool selected, int value) {
    // Starts from a fresh record, so components listed earlier are dropped in both cases.
    // MarkComponentSelection, in contrast, continues from the record the object already has.
    HevKrSelectionStatusData data;
    if (selected) {
        data.state = 1;
        data.value = value;
        data.wholeObject = true;
    }
    SetObjectSelectionStatus(HostObjectForStatus(), data);
}

void HevKrFeatureInfoImpl::MarkComponentSelection(int state, bool component, int value) {
    ON_Object* object = HostObjectForStatus();
    if (object == nullptr) {
        return;
    }
    const HevKrSelectionStatusData* current = GetObjectSelectionStatusData(object);
    HevKrSelectionStatusData data = current != nullptr ? *current : HevKrSelectionStatusData();
    // State and value are kept once per record, not per component, so the latest call decides them
    // for everything that is marked.
    data.state = state;
    data.value = value;
    if (component) {
        // A whole-object reference has no component to list.
        const bool set = m_componentIndex.m_type != ON_COMPONENT_INDEX::invalid_type;
        // Marking the same component twice lists it once. For a whole-object reference the state
        // and value still change, but nothing is added to the list.
        if (set && std::find(data.components.begin(), data.components.end(), m_componentIndex) ==
                       data.components.end()) {
            data.components.push_back(m_componentIndex);
        }
    } else {
        data.wholeObject = true;
    }
    SetObjectSelectionStatus(object, data);
}

namespace {

// A record that marks neither the object nor a component is not selected.
void SettleSelectionState(HevKrSelectionStatusData& data) {
    // With faces 2 and 5 listed, unmarking face 2 leaves face 5 and the state as it was. Unmarking
    // face 5 then empties the list, and if the whole object is not marked either, the state
    // becomes 0 and IsSelectionMarked answers false.
    if (!data.wholeObject && data.components.empty()) {
        data.state = 0;
    }
}

}  // namespace

void HevKrFeatureInfoImpl::UnmarkComponentSelection() {
    ON_Object* object = HostObjectForStatus();
    const HevKrSelectionStatusData* current = GetObjectSelectionStatusData(object);
    // Without a record there is nothing to take away, and returning here avoids attaching an empty
    // one to the object.
    if (current == nullptr) {
        return;
    }
    HevKrSelectionStatusData data = *current;
    // A component that is not in the list leaves the list unchanged. The state may still be
    // settled to 0 if the record marks nothing at all.
    data.components.erase(std::remove(data.components.begin(), data.components.end(), m_componentIndex),
                          data.components.end());
    SettleSelectionState(data);
    SetObjectSelectionStatus(object, data);
}

void HevKrFeatureInfoImpl::ClearWholeObjectSelection() {
    ON_Object* object = HostObjectForStatus();
    const HevKrSelectionStatusData* current = GetObjectSelectionStatusData(object);
    if (current == nullptr) {
        return;
    }
    HevKrSelectionStatusData data = *current;
    // Listed components stay, and while there are any the state is kept, so the object can still
    // answer as marked afterwards.
    data.wholeObject = false;
    SettleSelectionState(data);
    SetObjectSelectionStatus(object, data);
}

bool HevKrFeatureInfoImpl::IsSelectionMarked() const {
    const HevKrSelectionStatusData* data = GetObjectSelectionStatusData(m_object);
    // The record belongs to the object, so a reference to face 2 answers true when only face 5 was
    // marked. A state other than 1 counts as not marked.
    return data != nullptr && data->state == 1;
}

void HevKrFeatureInfoImpl::SetWorkingObject(bool flag) {
    // Clearing stores 0 and does not take the flag off the object; RemoveWorkingObjectStatus is
    // the call for that. IsWorkingObject answers false for a stored 0 and for a missing flag
    // alike.
    SetObjectWorkingObjectFlag(HostObjectForStatus(), flag ? 1 : 0);
}

bool HevKrFeatureInfoImpl::IsWorkingObject() const {
    const unsigned char* flag = GetObjectWorkingObjectFlag(m_object);
    return flag != nullptr && *flag != 0;
}
