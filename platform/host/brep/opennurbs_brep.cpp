// Stands in for the host SDK: ON_Brep's data, links, building calls and bookkeeping.
#include "platform/host/brep/opennurbs_brep.h"

#include "platform/host/brep/zh_brep_util.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Keeps a boundary model as arrays of vertices, edges, trims, loops and faces that name one
// another by array index, beside owning arrays of curves and surfaces. Building calls append a
// component and enter the link on both sides. Deleting sets a component's own index to -1 and
// unhooks it; Compact later drops the marked ones and renumbers the rest. Components also hold raw
// pointers to their brep and geometry, so RelinkComponents must follow copying, replacing or
// moving. SubBrepOf extracts faces by direct copy where FacesAlone allows, else by deleting and
// compacting.
ON_OBJECT_IMPLEMENT(ON_BrepVertex, ON_Point)
ON_OBJECT_IMPLEMENT(ON_BrepEdge, ON_CurveProxy)
ON_OBJECT_IMPLEMENT(ON_BrepTrim, ON_CurveProxy)
ON_OBJECT_IMPLEMENT(ON_BrepLoop, ON_Geometry)
ON_OBJECT_IMPLEMENT(ON_BrepFace, ON_SurfaceProxy)
ON_OBJECT_IMPLEMENT(ON_Brep, ON_Geometry)

// ---------------------------------------------------------------------------
// Owning arrays

ON_CurveArray::ON_CurveArray(const ON_CurveArray& src) : ON_SimpleArray<ON_Curve*>() { *this = src; }

// Deep copy: this array owns its curves, so it duplicates those of src instead of sharing pointers
// that both destructors would delete.
ON_CurveArray& ON_CurveArray::operator=(const ON_CurveArray& src)
{
    // Without this test a self-assignment would delete the curves in Destroy and then have nothing
    // left to copy.
    if (this == &src) return *this;
    Destroy();
    Reserve(src.Count());
    // A null entry is copied as null and not skipped, because edges and trims name curves by
    // position; dropping a slot would shift the later indices.
    for (int i = 0; i < src.Count(); ++i) Append(src[i] ? src[i]->Duplicate() : nullptr);
    return *this;
}

ON_CurveArray::~ON_CurveArray() { Destroy(); }

// Deletes the curves and empties the array, so that a second call, such as the destructor's after
// an explicit Destroy, finds nothing to delete. Null slots are harmless to delete.
void ON_CurveArray::Destroy()
{
    for (int i = 0; i < Count(); ++i) delete (*this)[i];
    Empty();
}

ON_SurfaceArray::ON_SurfaceArray(const ON_SurfaceArray& src) : ON_SimpleArray<ON_Surface*>() { *this = src; }

// Same deep copy as for curves: surfaces are duplicated, null slots keep their place, and the
// indices held by faces stay right.
ON_SurfaceArray& ON_SurfaceArray::operator=(const ON_SurfaceArray& src)
{
    if (this == &src) return *this;
    Destroy();
    Reserve(src.Count());
    for (int i = 0; i < src.Count(); ++i) Append(src[i] ? src[i]->Duplicate() : nullptr);
    return *this;
}

ON_SurfaceArray::~ON_SurfaceArray() { Destroy(); }

// The array owns its surfaces, so faces that still point at them must be relinked or discarded
// along with this call.
void ON_SurfaceArray::Destroy()
{
    for (int i = 0; i < Count(); ++i) delete (*this)[i];
    Empty();
}

// ---------------------------------------------------------------------------
// Components

bool ON_BrepVertex::SetPoint(const ON_3dPoint& P)
{
    // The point is stored even when it is not valid; the return value is the caller's sole notice
    // of that.
    point = P;
    return P.IsValid();
}

ON_COMPONENT_INDEX ON_BrepVertex::ComponentIndex() const
{
    return ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_vertex, m_vertex_index);
}

const ON_Curve* ON_BrepEdge::EdgeCurveOf() const { return m_brep ? m_brep->m_C3[m_c3i] : nullptr; }

// evi is 0 for the start and 1 for the end of the edge. Other values, and an edge not attached to
// a brep, give null.
ON_BrepVertex* ON_BrepEdge::Vertex(int evi) const
{
    if (!m_brep || evi < 0 || evi > 1) return nullptr;
    return m_brep->m_V.At(m_vi[evi]);
}

// eti is a position in this edge's own trim list, not an index into the brep's m_T; m_ti
// translates the one into the other.
ON_BrepTrim* ON_BrepEdge::Trim(int eti) const
{
    if (!m_brep || eti < 0 || eti >= m_ti.Count()) return nullptr;
    return m_brep->m_T.At(m_ti[eti]);
}

ON_COMPONENT_INDEX ON_BrepEdge::ComponentIndex() const
{
    return ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, m_edge_index);
}

ON_BrepLoop* ON_BrepTrim::Loop() const { return m_brep ? m_brep->m_L.At(m_li) : nullptr; }

// A trim stores no face index. The face is reached through the loop, so a trim taken out of its
// loop (m_li of -1) has no face either.
ON_BrepFace* ON_BrepTrim::Face() const
{
    const ON_BrepLoop* loop = Loop();
    return loop && m_brep ? m_brep->m_F.At(loop->m_fi) : nullptr;
}

ON_BrepEdge* ON_BrepTrim::Edge() const { return m_brep ? m_brep->m_E.At(m_ei) : nullptr; }

ON_BrepVertex* ON_BrepTrim::Vertex(int tvi) const
{
    if (!m_brep || tvi < 0 || tvi > 1) return nullptr;
    return m_brep->m_V.At(m_vi[tvi]);
}

// Goes trim, loop, face, surface; a missing link anywhere on the way ends in null.
const ON_Surface* ON_BrepTrim::SurfaceOf() const
{
    const ON_BrepFace* face = Face();
    return face ? face->SurfaceOf() : nullptr;
}

const ON_Curve* ON_BrepTrim::TrimCurveOf() const { return m_brep ? m_brep->m_C2[m_c2i] : nullptr; }

const ON_Curve* ON_BrepTrim::EdgeCurveOf() const
{
    const ON_BrepEdge* edge = Edge();
    return edge ? edge->EdgeCurveOf() : nullptr;
}

// Gives the 3d direction along the trim at parameter t and a second one pointing to its left in
// the surface's parameter plane. Neither is scaled to unit length. Either output may be null, and
// neither is written when the call fails. The face's m_bRev is not consulted.
bool ON_BrepTrim::Get3dVectorIntoFace(double t, ON_3dVector* tangent, ON_3dVector* inward) const
{
    const ON_Surface* srf = SurfaceOf();
    if (!srf || !m_real_curve || !std::isfinite(t)) return false;
    ON_3dPoint uv;
    ON_3dVector d;
    // Here uv is a point in the surface's parameter plane and d the trim's derivative there, so
    // their x and y stand for u and v.
    if (!Ev1Der(t, uv, d)) return false;
    ON_3dPoint P;
    ON_3dVector Su, Sv;
    if (!srf->Ev1Der(uv.x, uv.y, P, Su, Sv)) return false;
    // Chain rule: the 3d derivative is the u partial times du/dt plus the v partial times dv/dt.
    if (tangent) *tangent = Su * d.x + Sv * d.y;
    // The 2d derivative turned a quarter turn counterclockwise, (x, y) to (-y, x), and then mapped
    // the same way. For d = (1, 0) the tangent is Su and this vector is Sv.
    if (inward) *inward = Su * (-d.y) + Sv * d.x;
    return true;
}

ON_COMPONENT_INDEX ON_BrepTrim::ComponentIndex() const
{
    return ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_trim, m_trim_index);
}

// Reports the loop's parameter-space box, so just the first two coordinates are written and the
// caller's z is left alone. Without a valid m_pbox the caller's box is left unchanged, which
// counts as success when growing and as failure otherwise.
bool ON_BrepLoop::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax || !m_pbox.IsValid()) return bGrowBox;
    for (int k = 0; k < 2; ++k) {
        if (bGrowBox) {
            boxmin[k] = std::fmin(boxmin[k], m_pbox.m_min[k]);
            boxmax[k] = std::fmax(boxmax[k], m_pbox.m_max[k]);
        } else {
            boxmin[k] = m_pbox.m_min[k];
            boxmax[k] = m_pbox.m_max[k];
        }
    }
    return true;
}

ON_BrepFace* ON_BrepLoop::Face() const { return m_brep ? m_brep->m_F.At(m_fi) : nullptr; }

// lti counts along the loop, in the order its trims were added; m_ti turns it into an index in
// m_T.
ON_BrepTrim* ON_BrepLoop::Trim(int lti) const
{
    if (!m_brep || lti < 0 || lti >= m_ti.Count()) return nullptr;
    return m_brep->m_T.At(m_ti[lti]);
}

ON_COMPONENT_INDEX ON_BrepLoop::ComponentIndex() const
{
    return ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_loop, m_loop_index);
}

ON_BrepLoop* ON_BrepFace::Loop(int fli) const
{
    if (!m_brep || fli < 0 || fli >= m_li.Count()) return nullptr;
    return m_brep->m_L.At(m_li[fli]);
}

// Looks at the loop types and does not rely on position, though NewLoop puts an outer loop at the
// front, which makes the first step the usual hit. A face without an outer loop gives null.
ON_BrepLoop* ON_BrepFace::OuterLoop() const
{
    for (int i = 0; i < m_li.Count(); ++i) {
        ON_BrepLoop* loop = Loop(i);
        if (loop && loop->m_type == ON_BrepLoop::outer) return loop;
    }
    return nullptr;
}

const ON_Surface* ON_BrepFace::SurfaceOf() const { return m_brep ? m_brep->m_S[m_si] : nullptr; }

ON_COMPONENT_INDEX ON_BrepFace::ComponentIndex() const
{
    return ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, m_face_index);
}

// ---------------------------------------------------------------------------
// The brep: copying and linking

ON_Brep::ON_Brep(const ON_Brep& src) : ON_Geometry(src) { *this = src; }

// Copies the geometry deeply and the components with their indices unchanged, deleted ones
// included, so positions in the copy match those in src.
ON_Brep& ON_Brep::operator=(const ON_Brep& src)
{
    if (this == &src) return *this;
    ON_Geometry::operator=(src);
    m_C2 = src.m_C2;
    m_C3 = src.m_C3;
    m_S = src.m_S;
    m_V = src.m_V;
    m_E = src.m_E;
    m_T = src.m_T;
    m_L = src.m_L;
    m_F = src.m_F;
    m_border_twin = src.m_border_twin;
    m_valid_image = src.m_valid_image;
    // The indices are right as copied, but pointers to the brep, curves and surfaces have to be
    // set to this brep's own; otherwise components could reach into src, which may be gone later.
    RelinkComponents();
    return *this;
}

ON_Brep::~ON_Brep() { Destroy(); }

// Components go before the curves and surfaces they point to, so no component outlives its
// geometry.
void ON_Brep::Destroy()
{
    m_border_twin.Drop();
    m_valid_image.Drop();
    m_V.Destroy();
    m_E.Destroy();
    m_T.Destroy();
    m_L.Destroy();
    m_F.Destroy();
    m_C2.Destroy();
    m_C3.Destroy();
    m_S.Destroy();
}

// Rewrites the raw pointers from the indices, which are the lasting links. It must run whenever a
// curve or surface object is replaced or deleted, or components were copied in from elsewhere.
// Deleted components are included.
void ON_Brep::RelinkComponents()
{
    for (int i = 0; i < m_V.Count(); ++i) m_V[i].m_brep = this;
    for (int i = 0; i < m_E.Count(); ++i) {
        ON_BrepEdge& e = m_E[i];
        e.m_brep = this;
        // Just the pointer is assigned. SetProxyCurve is not used here, so an edge that runs along
        // part of its curve keeps the sub-domain it was given.
        e.m_real_curve = m_C3[e.m_c3i];
    }
    for (int i = 0; i < m_T.Count(); ++i) {
        ON_BrepTrim& t = m_T[i];
        t.m_brep = this;
        t.m_real_curve = m_C2[t.m_c2i];
    }
    for (int i = 0; i < m_L.Count(); ++i) m_L[i].m_brep = this;
    for (int i = 0; i < m_F.Count(); ++i) {
        ON_BrepFace& f = m_F[i];
        f.m_brep = this;
        f.m_surface = m_S[f.m_si];
    }
}

// Takes over the surface in every case: the caller's pointer is set to null, and the surface is
// deleted if no face can be made. The returned brep belongs to the caller.
ON_Brep* ON_Brep::Create(ON_Surface*& srf)
{
    ON_Surface* s = srf;
    srf = nullptr;
    if (!s) return nullptr;
    ON_Brep* brep = new ON_Brep();
    // NewFace copies; the copy replaces the given surface so that the brep owns it.
    ON_BrepFace* face = brep->NewFace(*s);
    if (!face) {
        delete s;
        delete brep;
        return nullptr;
    }
    // The slot number is read from the face, and the copy in that slot is deleted before the given
    // surface takes its place.
    const int si = face->m_si;
    delete brep->m_S[si];
    brep->m_S[si] = s;
    // The new face still points to the copy just deleted; relinking sends it to the surface now in
    // the slot.
    brep->RelinkComponents();
    return brep;
}

// On success the brep owns the surface and will delete it. The return value is the index to hand
// to NewFace, or -1 for null, in which case nothing is added.
int ON_Brep::AddSurface(ON_Surface* srf)
{
    if (!srf) return -1;
    m_S.Append(srf);
    return m_S.Count() - 1;
}

// Ownership passes to the brep. The index returned is the c2i that the NewTrim calls take.
int ON_Brep::AddTrimCurve(ON_Curve* c2)
{
    if (!c2) return -1;
    m_C2.Append(c2);
    return m_C2.Count() - 1;
}

// Ownership passes to the brep. The index returned is the c3i that NewEdge takes.
int ON_Brep::AddEdgeCurve(ON_Curve* c3)
{
    if (!c3) return -1;
    m_C3.Append(c3);
    return m_C3.Count() - 1;
}

// The vertex starts without edges; NewEdge fills its m_ei list. Its index equals its position,
// which is what marks a component as live throughout.
ON_BrepVertex& ON_Brep::NewVertex()
{
    ON_BrepVertex& v = m_V.AppendNew();
    v.m_vertex_index = m_V.Count() - 1;
    v.m_brep = this;
    return v;
}

ON_BrepVertex& ON_Brep::NewVertex(ON_3dPoint P, double vertex_tolerance)
{
    ON_BrepVertex& v = NewVertex();
    v.point = P;
    v.m_tolerance = vertex_tolerance;
    return v;
}

// Appends an edge along curve c3i and enters it in both end vertices' lists. The edge has no trims
// until NewTrim is called with it.
ON_BrepEdge& ON_Brep::NewEdge(ON_BrepVertex& v0, ON_BrepVertex& v1, int c3i, const ON_Interval* sub_domain,
                              double edge_tolerance)
{
    ON_BrepEdge& e = m_E.AppendNew();
    e.m_edge_index = m_E.Count() - 1;
    e.m_brep = this;
    e.m_c3i = c3i;
    e.m_tolerance = edge_tolerance;
    const ON_Curve* c = m_C3[c3i];
    if (c) {
        // The sub-domain is tried first. When none is given, or the curve does not accept it, the
        // edge takes the whole curve.
        if (!sub_domain || !e.SetProxyCurve(c, *sub_domain)) e.SetProxyCurve(c);
    }
    // Vertices belong to this brep only when they are its own.
    if (m_V.At(v0.m_vertex_index) == &v0) {
        e.m_vi[0] = v0.m_vertex_index;
        v0.m_ei.Append(e.m_edge_index);
    }
    // For a closed edge v0 and v1 are the same vertex, and that vertex then lists the edge twice.
    // RemoveValue takes out both entries when the edge is deleted.
    if (m_V.At(v1.m_vertex_index) == &v1) {
        e.m_vi[1] = v1.m_vertex_index;
        v1.m_ei.Append(e.m_edge_index);
    }
    return e;
}

// The face gets its surface but no loops; CullUnusedFaces would remove it in that state, so loops
// should be added before culling.
ON_BrepFace& ON_Brep::NewFace(int si)
{
    ON_BrepFace& f = m_F.AppendNew();
    f.m_face_index = m_F.Count() - 1;
    f.m_brep = this;
    f.m_si = si;
    f.SetProxySurface(m_S[si]);
    return f;
}

ON_BrepLoop& ON_Brep::NewLoop(ON_BrepLoop::TYPE loop_type)
{
    ON_BrepLoop& l = m_L.AppendNew();
    l.m_loop_index = m_L.Count() - 1;
    l.m_brep = this;
    l.m_type = loop_type;
    return l;
}

// A loop made with a face of another brep is still appended, but it stays without a face, and
// neither side lists the other.
ON_BrepLoop& ON_Brep::NewLoop(ON_BrepLoop::TYPE loop_type, ON_BrepFace& face)
{
    ON_BrepLoop& l = NewLoop(loop_type);
    if (m_F.At(face.m_face_index) == &face) {
        l.m_fi = face.m_face_index;
        // The outer loop comes first in the face's list.
        if (loop_type == ON_BrepLoop::outer) face.m_li.Insert(0, l.m_loop_index);
        else face.m_li.Append(l.m_loop_index);
    }
    return l;
}

namespace {

// Box of a trim curve in the parameter plane, with z forced to 0. A null curve or a failed GetBBox
// gives back the box as constructed, so callers test IsValid before using it.
ON_BoundingBox CurveBox2d(const ON_Curve* c)
{
    ON_BoundingBox box;
    if (!c) return box;
    double mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    if (!c->GetBBox(mn, mx, false)) return box;
    box.m_min = ON_3dPoint(mn[0], mn[1], 0.0);
    box.m_max = ON_3dPoint(mx[0], mx[1], 0.0);
    if (c->Dimension() >= 3) {
        box.m_min.z = 0.0;
        box.m_max.z = 0.0;
    }
    return box;
}

}  // namespace

// Works out the type from the other live trims on the same edge: none makes it boundary, one in
// the same face makes it seam, and others in different faces make it mated. Types that do not
// follow from the edge are kept. With trims A and B in face 0 and C in face 1 on one edge, A and B
// become seam and C becomes mated.
bool ON_Brep::SetTrimTypeFlag(ON_BrepTrim& trim)
{
    if (trim.m_type == ON_BrepTrim::singular || trim.m_type == ON_BrepTrim::crvonsrf ||
        trim.m_type == ON_BrepTrim::ptonsrf || trim.m_type == ON_BrepTrim::slit)
        return true;
    const ON_BrepEdge* edge = m_E.At(trim.m_ei);
    if (!edge) {
        // Without an edge, a trim that starts and ends at one vertex is marked singular. The
        // return is still false, since no type was derived from an edge.
        if (trim.m_ei < 0 && trim.m_vi[0] >= 0 && trim.m_vi[0] == trim.m_vi[1]) trim.m_type = ON_BrepTrim::singular;
        return false;
    }
    const ON_BrepLoop* loop = m_L.At(trim.m_li);
    // A trim without a loop has no known face. The value -1 keeps it from matching another
    // faceless trim as a seam, which the test fi >= 0 below enforces.
    const int fi = loop ? loop->m_fi : -1;
    ON_BrepTrim::TYPE type = ON_BrepTrim::boundary;
    for (int k = 0; k < edge->m_ti.Count(); ++k) {
        const int ti = edge->m_ti[k];
        if (ti == trim.m_trim_index) continue;
        const ON_BrepTrim* other = m_T.At(ti);
        // Deleted trims may still be in the list and must not count, or an edge with one trim left
        // would look mated.
        if (!other || other->m_trim_index < 0) continue;
        const ON_BrepLoop* ol = m_L.At(other->m_li);
        // Seam outranks mated, so the search can stop here; after a trim in another face it has to
        // go on, as a later one may lie in this face.
        if (ol && ol->m_fi == fi && fi >= 0) {
            type = ON_BrepTrim::seam;
            break;
        }
        type = ON_BrepTrim::mated;
    }
    trim.m_type = type;
    return true;
}

// Appends a trim along curve c2i to the end of the loop, so the calls must come in the order in
// which the trims follow one another. Edge, end vertices and type are left for the caller or the
// other overloads.
ON_BrepTrim& ON_Brep::NewTrim(bool bRev3d, ON_BrepLoop& loop, int c2i)
{
    ON_BrepTrim& t = m_T.AppendNew();
    t.m_trim_index = m_T.Count() - 1;
    t.m_brep = this;
    t.m_bRev3d = bRev3d;
    t.m_c2i = c2i;
    const ON_Curve* c = m_C2[c2i];
    if (c) {
        t.SetProxyCurve(c);
        t.m_pbox = CurveBox2d(c);
    }
    if (m_L.At(loop.m_loop_index) == &loop) {
        t.m_li = loop.m_loop_index;
        loop.m_ti.Append(t.m_trim_index);
        // The loop's box grows with each trim. DeleteTrim does not shrink it again.
        if (t.m_pbox.IsValid()) loop.m_pbox.Union(t.m_pbox);
    }
    return t;
}

// Makes a trim that runs along an edge, and takes its end vertices from that edge.
ON_BrepTrim& ON_Brep::NewTrim(ON_BrepEdge& edge, bool bRev3d, ON_BrepLoop& loop, int c2i)
{
    ON_BrepTrim& t = NewTrim(bRev3d, loop, c2i);
    if (m_E.At(edge.m_edge_index) == &edge) {
        t.m_ei = edge.m_edge_index;
        // A reversed trim runs against its edge, so the ends swap: on an edge from vertex 3 to
        // vertex 7 it gets 7 first and 3 second.
        t.m_vi[0] = edge.m_vi[bRev3d ? 1 : 0];
        t.m_vi[1] = edge.m_vi[bRev3d ? 0 : 1];
        edge.m_ti.Append(t.m_trim_index);
        // All trims on the edge are typed again, not just the new one: a second trim turns the
        // first from boundary into mated or seam.
        for (int k = 0; k < edge.m_ti.Count(); ++k) {
            ON_BrepTrim* other = m_T.At(edge.m_ti[k]);
            if (other) SetTrimTypeFlag(*other);
        }
    }
    return t;
}

// Makes a trim for a side of the surface that collapses to one point. It has no edge, and both
// ends are the given vertex. Setting the type here makes SetTrimTypeFlag leave it as it is.
ON_BrepTrim& ON_Brep::NewSingularTrim(const ON_BrepVertex& vertex, ON_BrepLoop& loop, ON_BrepTrim::ISO iso, int c2i)
{
    ON_BrepTrim& t = NewTrim(false, loop, c2i);
    t.m_type = ON_BrepTrim::singular;
    t.m_iso = iso;
    t.m_ei = -1;
    if (m_V.At(vertex.m_vertex_index) == &vertex) t.m_vi[0] = t.m_vi[1] = vertex.m_vertex_index;
    t.m_tolerance[0] = t.m_tolerance[1] = 0.0;
    return t;
}

// ---------------------------------------------------------------------------
// Accessors

ON_BrepVertex* ON_Brep::Vertex(ON_COMPONENT_INDEX ci) const
{
    // The component type is checked first, because the same index number means something else in
    // each array. The const_cast lets a const brep hand out a component that can be changed.
    return ci.m_type == ON_COMPONENT_INDEX::brep_vertex ? const_cast<ON_Brep*>(this)->m_V.At(ci.m_index) : nullptr;
}

ON_BrepEdge* ON_Brep::Edge(ON_COMPONENT_INDEX ci) const
{
    return ci.m_type == ON_COMPONENT_INDEX::brep_edge ? const_cast<ON_Brep*>(this)->m_E.At(ci.m_index) : nullptr;
}

ON_BrepTrim* ON_Brep::Trim(ON_COMPONENT_INDEX ci) const
{
    return ci.m_type == ON_COMPONENT_INDEX::brep_trim ? const_cast<ON_Brep*>(this)->m_T.At(ci.m_index) : nullptr;
}

ON_BrepLoop* ON_Brep::Loop(ON_COMPONENT_INDEX ci) const
{
    return ci.m_type == ON_COMPONENT_INDEX::brep_loop ? const_cast<ON_Brep*>(this)->m_L.At(ci.m_index) : nullptr;
}

ON_BrepFace* ON_Brep::Face(ON_COMPONENT_INDEX ci) const
{
    return ci.m_type == ON_COMPONENT_INDEX::brep_face ? const_cast<ON_Brep*>(this)->m_F.At(ci.m_index) : nullptr;
}

const ON_Geometry* ON_Brep::BrepComponent(ON_COMPONENT_INDEX ci) const
{
    switch (ci.m_type) {
    case ON_COMPONENT_INDEX::brep_vertex: return Vertex(ci);
    case ON_COMPONENT_INDEX::brep_edge: return Edge(ci);
    case ON_COMPONENT_INDEX::brep_face: return Face(ci);
    case ON_COMPONENT_INDEX::brep_trim: return Trim(ci);
    case ON_COMPONENT_INDEX::brep_loop: return Loop(ci);
    default: return nullptr;
    }
}

// The box comes from the faces' whole surfaces, not from their trimmed parts, so it can be larger
// than the visible shape. Vertices are used just when no live face yields a box. On failure the
// caller's numbers are not written.
bool ON_Brep::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax) return false;
    ON_BoundingBox box;
    // When growing, the caller's box is the starting value and the unions below extend it.
    if (bGrowBox) {
        box.m_min = ON_3dPoint(boxmin);
        box.m_max = ON_3dPoint(boxmax);
    }
    bool any = false;
    for (int i = 0; i < m_F.Count(); ++i) {
        const ON_BrepFace& f = m_F[i];
        // Deleted faces remain in the array until Compact and must not widen the box.
        if (f.m_face_index < 0) continue;
        const ON_Surface* s = m_S[f.m_si];
        if (!s) continue;
        ON_BoundingBox b;
        if (s->GetBoundingBox(b, false)) {
            box.Union(b);
            any = true;
        }
    }
    if (!any) {
        for (int i = 0; i < m_V.Count(); ++i)
            if (m_V[i].m_vertex_index >= 0) {
                box.Set(m_V[i].point, true);
                any = true;
            }
    }
    if (!box.IsValid()) return false;
    for (int k = 0; k < 3; ++k) {
        boxmin[k] = box.m_min[k];
        boxmax[k] = box.m_max[k];
    }
    // Growing a valid box by an empty brep succeeds and gives the same box back.
    return any || bGrowBox;
}

// Moves the 3d curves, surfaces and vertex points. The 2d trim curves live in the surfaces'
// parameter planes and are not touched.
bool ON_Brep::Transform(const ON_Xform& xform)
{
    if (!xform.IsValid()) return false;
    bool ok = true;
    // All or nothing: the new curves and surfaces are made first.
    ON_CurveArray c3(m_C3);
    // Work is done on copies, so a curve or surface that cannot be transformed leaves the brep as
    // it was.
    ON_SurfaceArray s(m_S);
    for (int i = 0; i < c3.Count(); ++i)
        if (c3[i] && !zh::TransformCurveSlot(c3[i], xform)) ok = false;
    for (int i = 0; i < s.Count(); ++i)
        if (s[i] && !zh::TransformSurfaceSlot(s[i], xform)) ok = false;
    if (!ok) return false;
    // After the swap the brep owns the transformed curves and the local array holds the old ones,
    // which it deletes on return.
    for (int i = 0; i < c3.Count(); ++i) std::swap(c3[i], m_C3[i]);
    for (int i = 0; i < s.Count(); ++i) std::swap(s[i], m_S[i]);
    for (int i = 0; i < m_V.Count(); ++i) m_V[i].point = xform * m_V[i].point;
    // Edges and faces still point at the objects swapped out above, which are deleted when the
    // local arrays go.
    RelinkComponents();
    return true;
}

// Reverses the orientation by toggling a flag on each face. No curve, trim or loop changes, and a
// second call restores the first state.
void ON_Brep::Flip()
{
    for (int i = 0; i < m_F.Count(); ++i) m_F[i].m_bRev = !m_F[i].m_bRev;
}

// ---------------------------------------------------------------------------
// Appending, deleting, compacting

void ON_Brep::Append(const ON_Brep& other_in)
{
    // Appending a brep to itself would read arrays while they grow, and the loop bounds would move
    // along with them; a copy gives a fixed source.
    if (&other_in == this) {
        const ON_Brep copy(other_in);
        Append(copy);
        return;
    }
    const ON_Brep& other = other_in;
    // The counts before appending are the offsets for the incoming indices, so they must all be
    // taken before the first Append.
    const int c2 = m_C2.Count(), c3 = m_C3.Count(), s0 = m_S.Count();
    const int v0 = m_V.Count(), e0 = m_E.Count(), t0 = m_T.Count(), l0 = m_L.Count(), f0 = m_F.Count();
    // Null slots are carried over, since skipping one would make the offset wrong for the curves
    // after it.
    for (int i = 0; i < other.m_C2.Count(); ++i) m_C2.Append(other.m_C2[i] ? other.m_C2[i]->Duplicate() : nullptr);
    for (int i = 0; i < other.m_C3.Count(); ++i) m_C3.Append(other.m_C3[i] ? other.m_C3[i]->Duplicate() : nullptr);
    for (int i = 0; i < other.m_S.Count(); ++i) m_S.Append(other.m_S[i] ? other.m_S[i]->Duplicate() : nullptr);
    // A negative index means no link, or a deleted component, and must stay so. With an offset of
    // 8, index 3 becomes 11 while -1 stays -1.
    auto shift = [](int idx, int off) { return idx >= 0 ? idx + off : idx; };
    for (int i = 0; i < other.m_V.Count(); ++i) {
        // Each component is changed in a local copy and then appended; other stays untouched.
        // Nothing is merged: vertices at the same point remain two vertices.
        ON_BrepVertex v = other.m_V[i];
        v.m_vertex_index = shift(v.m_vertex_index, v0);
        for (int k = 0; k < v.m_ei.Count(); ++k) v.m_ei[k] = shift(v.m_ei[k], e0);
        m_V.Append(v);
    }
    for (int i = 0; i < other.m_E.Count(); ++i) {
        ON_BrepEdge e = other.m_E[i];
        e.m_edge_index = shift(e.m_edge_index, e0);
        e.m_c3i = shift(e.m_c3i, c3);
        e.m_vi[0] = shift(e.m_vi[0], v0);
        e.m_vi[1] = shift(e.m_vi[1], v0);
        for (int k = 0; k < e.m_ti.Count(); ++k) e.m_ti[k] = shift(e.m_ti[k], t0);
        m_E.Append(e);
    }
    for (int i = 0; i < other.m_T.Count(); ++i) {
        ON_BrepTrim t = other.m_T[i];
        t.m_trim_index = shift(t.m_trim_index, t0);
        t.m_c2i = shift(t.m_c2i, c2);
        t.m_ei = shift(t.m_ei, e0);
        t.m_vi[0] = shift(t.m_vi[0], v0);
        t.m_vi[1] = shift(t.m_vi[1], v0);
        t.m_li = shift(t.m_li, l0);
        m_T.Append(t);
    }
    for (int i = 0; i < other.m_L.Count(); ++i) {
        ON_BrepLoop l = other.m_L[i];
        l.m_loop_index = shift(l.m_loop_index, l0);
        l.m_fi = shift(l.m_fi, f0);
        for (int k = 0; k < l.m_ti.Count(); ++k) l.m_ti[k] = shift(l.m_ti[k], t0);
        m_L.Append(l);
    }
    for (int i = 0; i < other.m_F.Count(); ++i) {
        ON_BrepFace f = other.m_F[i];
        f.m_face_index = shift(f.m_face_index, f0);
        f.m_si = shift(f.m_si, s0);
        for (int k = 0; k < f.m_li.Count(); ++k) f.m_li[k] = shift(f.m_li[k], l0);
        m_F.Append(f);
    }
    // The appended components now carry indices into this brep, but their pointers still have to
    // be set to it and to the duplicated geometry.
    RelinkComponents();
}

namespace {

// Removes all occurrences, which a closed edge listed twice at its vertex needs. Walking backward
// keeps Remove from shifting an entry not yet looked at.
void RemoveValue(ON_SimpleArray<int>& a, int value)
{
    for (int k = a.Count() - 1; k >= 0; --k)
        if (a[k] == value) a.Remove(k);
}

}  // namespace

// Deletes the vertex with the edges that end at it, and through them their trims. Like the other
// delete calls it only marks: the entry stays in the array with index -1 until Compact.
void ON_Brep::DeleteVertex(ON_BrepVertex& vertex)
{
    const int vi = vertex.m_vertex_index;
    // A vertex already deleted, or one that is not this brep's own element, is ignored.
    if (vi < 0 || m_V.At(vi) != &vertex) return;
    for (int k = vertex.m_ei.Count() - 1; k >= 0; --k) {
        ON_BrepEdge* e = m_E.At(vertex.m_ei[k]);
        if (e && e->m_edge_index >= 0) DeleteEdge(*e, false);
    }
    // Singular trims have no edge, so the deletion of edges above does not reach them; they are
    // found by their end vertices.
    for (int i = 0; i < m_T.Count(); ++i) {
        ON_BrepTrim& t = m_T[i];
        if (t.m_trim_index >= 0 && t.m_ei < 0 && (t.m_vi[0] == vi || t.m_vi[1] == vi)) DeleteTrim(t, false);
    }
    vertex.m_ei.Empty();
    vertex.m_vertex_index = -1;
}

// Deletes the edge and every live trim on it, since a trim of this kind cannot stay without its
// edge. The end vertices go as well if asked for and no other edge uses them.
void ON_Brep::DeleteEdge(ON_BrepEdge& edge, bool bDeleteEdgeVertices)
{
    const int ei = edge.m_edge_index;
    if (ei < 0 || m_E.At(ei) != &edge) return;
    for (int k = edge.m_ti.Count() - 1; k >= 0; --k) {
        ON_BrepTrim* t = m_T.At(edge.m_ti[k]);
        if (t && t->m_trim_index >= 0) {
            t->m_ei = -1;  // keep DeleteTrim from coming back here
            DeleteTrim(*t, false);
        }
    }
    edge.m_ti.Empty();
    // The edge is marked before its vertices are looked at, so a DeleteVertex called from below
    // cannot delete it again. The local ei still holds the number to remove from the vertex lists.
    edge.m_edge_index = -1;
    for (int end = 0; end < 2; ++end) {
        ON_BrepVertex* v = m_V.At(edge.m_vi[end]);
        if (!v) continue;
        RemoveValue(v->m_ei, ei);
        if (bDeleteEdgeVertices && v->m_vertex_index >= 0 && v->m_ei.Count() == 0) DeleteVertex(*v);
    }
    edge.m_vi[0] = edge.m_vi[1] = -1;
}

// Takes the trim out of its edge and its loop, and gives the trims left on the edge a new type.
// With bDeleteTrimEdges an edge left without trims goes too, along with any vertices this leaves
// without edges.
void ON_Brep::DeleteTrim(ON_BrepTrim& trim, bool bDeleteTrimEdges)
{
    const int ti = trim.m_trim_index;
    if (ti < 0 || m_T.At(ti) != &trim) return;
    // Marked first, so that the typing below does not count this trim and a nested call returns at
    // once.
    trim.m_trim_index = -1;
    ON_BrepEdge* e = m_E.At(trim.m_ei);
    if (e) {
        RemoveValue(e->m_ti, ti);
        // An edge shared by two faces has mated trims; once one is gone, the other becomes
        // boundary.
        for (int k = 0; k < e->m_ti.Count(); ++k) {
            ON_BrepTrim* other = m_T.At(e->m_ti[k]);
            if (other && other->m_trim_index >= 0) SetTrimTypeFlag(*other);
        }
        if (bDeleteTrimEdges && e->m_edge_index >= 0 && e->m_ti.Count() == 0) DeleteEdge(*e, true);
    }
    ON_BrepLoop* l = m_L.At(trim.m_li);
    if (l) RemoveValue(l->m_ti, ti);
    trim.m_ei = -1;
    trim.m_li = -1;
    trim.m_vi[0] = trim.m_vi[1] = -1;
}

// Deletes the loop and its trims and removes it from its face. The face itself stays, even with no
// loops left; CullUnusedFaces picks up such a face.
void ON_Brep::DeleteLoop(ON_BrepLoop& loop, bool bDeleteLoopEdges)
{
    const int li = loop.m_loop_index;
    if (li < 0 || m_L.At(li) != &loop) return;
    loop.m_loop_index = -1;
    for (int k = loop.m_ti.Count() - 1; k >= 0; --k) {
        ON_BrepTrim* t = m_T.At(loop.m_ti[k]);
        if (t && t->m_trim_index >= 0) {
            // Cut before the call, so that DeleteTrim does not edit the very list being walked
            // here.
            t->m_li = -1;
            DeleteTrim(*t, bDeleteLoopEdges);
        }
    }
    loop.m_ti.Empty();
    ON_BrepFace* f = m_F.At(loop.m_fi);
    if (f) RemoveValue(f->m_li, li);
    loop.m_fi = -1;
}

// Deletes the face with its loops and their trims. With bDeleteFaceEdges false the edges stay in
// place with shorter, perhaps empty, trim lists, which SubBrepOf relies on.
void ON_Brep::DeleteFace(ON_BrepFace& face, bool bDeleteFaceEdges)
{
    const int fi = face.m_face_index;
    if (fi < 0 || m_F.At(fi) != &face) return;
    face.m_face_index = -1;
    for (int k = face.m_li.Count() - 1; k >= 0; --k) {
        ON_BrepLoop* l = m_L.At(face.m_li[k]);
        if (l && l->m_loop_index >= 0) {
            // As with trims in DeleteLoop, the link up is cut so that DeleteLoop leaves this
            // face's list alone during the walk.
            l->m_fi = -1;
            DeleteLoop(*l, bDeleteFaceEdges);
        }
    }
    face.m_li.Empty();
    // The surface itself is not deleted here; Compact or CullUnusedSurfaces drops it if no live
    // face uses it.
    face.m_si = -1;
    face.SetProxySurface(nullptr);
}

namespace {

// Maps old indices to new ones after dropping the entries not kept (-1 for dropped).
std::vector<int> Renumbering(const std::vector<bool>& keep)
{
    // For keep = {yes, no, yes, yes} the map is {0, -1, 1, 2}: the order is kept and the gaps
    // close.
    std::vector<int> map(keep.size(), -1);
    int n = 0;
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i]) map[i] = n++;
    return map;
}

// No link (-1) and an index outside the map both come out as -1, so a stale reference turns into
// no link.
int MapIndex(const std::vector<int>& map, int i)
{
    return i >= 0 && static_cast<size_t>(i) < map.size() ? map[static_cast<size_t>(i)] : -1;
}

// Translates a list and drops the entries whose target is gone; the order of the rest stays, which
// matters for a loop's trims.
void MapList(const std::vector<int>& map, ON_SimpleArray<int>& a)
{
    ON_SimpleArray<int> out;
    for (int k = 0; k < a.Count(); ++k) {
        const int j = MapIndex(map, a[k]);
        if (j >= 0) out.Append(j);
    }
    a = out;
}

// A component is live when its stored index equals its position. A deleted one at position 4 holds
// -1 and fails the test.
template <class T, class IndexOf>
std::vector<bool> LiveMask(const zh::BrepComponentArray<T>& a, IndexOf index_of)
{
    std::vector<bool> keep(static_cast<size_t>(a.Count()));
    for (int i = 0; i < a.Count(); ++i) keep[static_cast<size_t>(i)] = index_of(a[i]) == i;
    return keep;
}

// Drops the components not kept and runs fix on each that stays. When something is dropped, the
// components are copied into a new array, and references held to the old ones no longer point into
// the brep.
template <class T, class Fix>
void RebuildArray(zh::BrepComponentArray<T>& a, const std::vector<bool>& keep, Fix fix)
{
    // With nothing to drop the components are renumbered where they stand:
    // references into the brep (a face or edge held elsewhere) stay valid.
    if (std::find(keep.begin(), keep.end(), false) == keep.end()) {
        for (int i = 0; i < a.Count(); ++i) fix(a[i]);
        return;
    }
    zh::BrepComponentArray<T> out;
    for (int i = 0; i < a.Count(); ++i)
        if (keep[static_cast<size_t>(i)]) {
            out.Append(a[i]);
            // The fix is applied to the stored copy, not to a[i], as the old array is discarded
            // after the swap.
            fix(out[out.Count() - 1]);
        }
    a.Swap(out);
}

// Drops the curves or surfaces not in use and returns the map from old to new index. The kept
// objects are moved as pointers and not duplicated.
template <class A>
std::vector<int> CompactOwned(A& arr, const std::vector<bool>& used)
{
    std::vector<bool> keep(static_cast<size_t>(arr.Count()));
    // A null slot is dropped even if a component names it, so that component's index becomes -1.
    for (int i = 0; i < arr.Count(); ++i) keep[static_cast<size_t>(i)] = used[static_cast<size_t>(i)] && arr[i];
    std::vector<int> map = Renumbering(keep);
    A out;
    for (int i = 0; i < arr.Count(); ++i) {
        if (keep[static_cast<size_t>(i)]) out.Append(arr[i]);
        else delete arr[i];
        // Each object must have one owner at a time. The slot is cleared once its pointer is moved
        // or deleted, because these arrays delete what they hold.
        arr[i] = nullptr;
    }
    arr.Empty();
    for (int i = 0; i < out.Count(); ++i) {
        arr.Append(out[i]);
        // Cleared for the same reason: out is destroyed at the end of this function and must not
        // take the kept objects with it.
        out[i] = nullptr;
    }
    out.Empty();
    return map;
}

}  // namespace

// Removes deleted components and geometry that no live component uses, then renumbers every link.
// Indices held by a caller are out of date afterwards if anything was dropped.
bool ON_Brep::Compact()
{
    // Components whose own index is not their position are deleted (or foreign).
    const std::vector<bool> kv = LiveMask(m_V, [](const ON_BrepVertex& v) { return v.m_vertex_index; });
    const std::vector<bool> ke = LiveMask(m_E, [](const ON_BrepEdge& e) { return e.m_edge_index; });
    const std::vector<bool> kt = LiveMask(m_T, [](const ON_BrepTrim& t) { return t.m_trim_index; });
    const std::vector<bool> kl = LiveMask(m_L, [](const ON_BrepLoop& l) { return l.m_loop_index; });
    const std::vector<bool> kf = LiveMask(m_F, [](const ON_BrepFace& f) { return f.m_face_index; });
    // All maps are made before any array is rebuilt. Each kind of component refers to others, and
    // the stored indices that LiveMask reads change during the rebuild.
    const std::vector<int> mv = Renumbering(kv), me = Renumbering(ke), mt = Renumbering(kt), ml = Renumbering(kl),
                           mf = Renumbering(kf);

    // Curves and surfaces in use by live components.
    std::vector<bool> u2(static_cast<size_t>(m_C2.Count()), false), u3(static_cast<size_t>(m_C3.Count()), false),
        us(static_cast<size_t>(m_S.Count()), false);
    // The range is tested before marking, because a live trim may have no curve (-1). Deleted
    // trims do not keep their curves alive.
    for (int i = 0; i < m_T.Count(); ++i)
        if (kt[static_cast<size_t>(i)] && m_T[i].m_c2i >= 0 && m_T[i].m_c2i < m_C2.Count())
            u2[static_cast<size_t>(m_T[i].m_c2i)] = true;
    for (int i = 0; i < m_E.Count(); ++i)
        if (ke[static_cast<size_t>(i)] && m_E[i].m_c3i >= 0 && m_E[i].m_c3i < m_C3.Count())
            u3[static_cast<size_t>(m_E[i].m_c3i)] = true;
    for (int i = 0; i < m_F.Count(); ++i)
        if (kf[static_cast<size_t>(i)] && m_F[i].m_si >= 0 && m_F[i].m_si < m_S.Count())
            us[static_cast<size_t>(m_F[i].m_si)] = true;
    // The curve and surface arrays shrink here while components still hold the old numbers; the
    // rebuilding below translates them with these maps.
    const std::vector<int> m2 = CompactOwned(m_C2, u2);
    const std::vector<int> m3 = CompactOwned(m_C3, u3);
    const std::vector<int> ms = CompactOwned(m_S, us);

    RebuildArray(m_V, kv, [&](ON_BrepVertex& v) {
        v.m_vertex_index = MapIndex(mv, v.m_vertex_index);
        MapList(me, v.m_ei);
    });
    // An edge end whose vertex was deleted gets -1 through the map, and trims that are gone leave
    // the edge's list.
    RebuildArray(m_E, ke, [&](ON_BrepEdge& e) {
        e.m_edge_index = MapIndex(me, e.m_edge_index);
        e.m_c3i = MapIndex(m3, e.m_c3i);
        e.m_vi[0] = MapIndex(mv, e.m_vi[0]);
        e.m_vi[1] = MapIndex(mv, e.m_vi[1]);
        MapList(mt, e.m_ti);
    });
    RebuildArray(m_T, kt, [&](ON_BrepTrim& t) {
        t.m_trim_index = MapIndex(mt, t.m_trim_index);
        t.m_c2i = MapIndex(m2, t.m_c2i);
        t.m_ei = MapIndex(me, t.m_ei);
        t.m_vi[0] = MapIndex(mv, t.m_vi[0]);
        t.m_vi[1] = MapIndex(mv, t.m_vi[1]);
        t.m_li = MapIndex(ml, t.m_li);
    });
    RebuildArray(m_L, kl, [&](ON_BrepLoop& l) {
        l.m_loop_index = MapIndex(ml, l.m_loop_index);
        l.m_fi = MapIndex(mf, l.m_fi);
        MapList(mt, l.m_ti);
    });
    RebuildArray(m_F, kf, [&](ON_BrepFace& f) {
        f.m_face_index = MapIndex(mf, f.m_face_index);
        f.m_si = MapIndex(ms, f.m_si);
        MapList(ml, f.m_li);
    });
    // Components may have moved and geometry may have been deleted, so the pointers are taken
    // afresh from the new indices.
    RelinkComponents();
    return true;
}

// A face is unused when it has no loops or no surface. Its edges go with it if no other face uses
// them, and the brep is then compacted, so indices may change.
bool ON_Brep::CullUnusedFaces()
{
    for (int i = 0; i < m_F.Count(); ++i) {
        ON_BrepFace& f = m_F[i];
        if (f.m_face_index >= 0 && (f.m_li.Count() == 0 || !m_S[f.m_si])) DeleteFace(f, true);
    }
    return Compact();
}

// A loop is unused when it has no trims or names no face. Deleting it can leave a face without
// loops, which this call does not remove.
bool ON_Brep::CullUnusedLoops()
{
    for (int i = 0; i < m_L.Count(); ++i) {
        ON_BrepLoop& l = m_L[i];
        if (l.m_loop_index >= 0 && (l.m_ti.Count() == 0 || !m_F.At(l.m_fi))) DeleteLoop(l, true);
    }
    return Compact();
}

// A trim belongs to the model through its loop, so one whose loop index leads nowhere is deleted,
// with its edge if that has no other trims.
bool ON_Brep::CullUnusedTrims()
{
    for (int i = 0; i < m_T.Count(); ++i) {
        ON_BrepTrim& t = m_T[i];
        if (t.m_trim_index >= 0 && !m_L.At(t.m_li)) DeleteTrim(t, true);
    }
    return Compact();
}

// An edge without trims bounds no face. Its end vertices go too when no other edge uses them, so
// wire edges do not survive this call.
bool ON_Brep::CullUnusedEdges()
{
    for (int i = 0; i < m_E.Count(); ++i) {
        ON_BrepEdge& e = m_E[i];
        if (e.m_edge_index >= 0 && e.m_ti.Count() == 0) DeleteEdge(e, true);
    }
    return Compact();
}

// Use is read from the live edges and trims themselves, not from the vertices' own edge lists. A
// singular trim therefore keeps its vertex even where no edge ends there.
bool ON_Brep::CullUnusedVertices()
{
    std::vector<bool> used(static_cast<size_t>(m_V.Count()), false);
    for (int i = 0; i < m_E.Count(); ++i)
        if (m_E[i].m_edge_index >= 0)
            for (int end = 0; end < 2; ++end)
                if (m_V.At(m_E[i].m_vi[end])) used[static_cast<size_t>(m_E[i].m_vi[end])] = true;
    for (int i = 0; i < m_T.Count(); ++i)
        if (m_T[i].m_trim_index >= 0)
            for (int end = 0; end < 2; ++end)
                if (m_V.At(m_T[i].m_vi[end])) used[static_cast<size_t>(m_T[i].m_vi[end])] = true;
    for (int i = 0; i < m_V.Count(); ++i)
        if (!used[static_cast<size_t>(i)] && m_V[i].m_vertex_index >= 0) {
            // Marking is enough here: nothing live refers to this vertex, so DeleteVertex would
            // have no edges or trims to remove.
            m_V[i].m_ei.Empty();
            m_V[i].m_vertex_index = -1;
        }
    return Compact();
}

// The curve and surface culls drop unused geometry and renumber the indices
// that refer to it; no component moves.
bool ON_Brep::CullUnused2dCurves()
{
    std::vector<bool> used(static_cast<size_t>(m_C2.Count()), false);
    for (int i = 0; i < m_T.Count(); ++i)
        if (m_T[i].m_trim_index >= 0 && m_T[i].m_c2i >= 0 && m_T[i].m_c2i < m_C2.Count())
            used[static_cast<size_t>(m_T[i].m_c2i)] = true;
    const std::vector<int> map = CompactOwned(m_C2, used);
    // Deleted trims are mapped as well, so none keeps a number that now names another curve.
    for (int i = 0; i < m_T.Count(); ++i) m_T[i].m_c2i = MapIndex(map, m_T[i].m_c2i);
    // A curve named only by a deleted trim has just been freed; relinking replaces the pointer
    // that trim still held.
    RelinkComponents();
    return true;
}

bool ON_Brep::CullUnused3dCurves()
{
    std::vector<bool> used(static_cast<size_t>(m_C3.Count()), false);
    for (int i = 0; i < m_E.Count(); ++i)
        if (m_E[i].m_edge_index >= 0 && m_E[i].m_c3i >= 0 && m_E[i].m_c3i < m_C3.Count())
            used[static_cast<size_t>(m_E[i].m_c3i)] = true;
    const std::vector<int> map = CompactOwned(m_C3, used);
    // Edges whose curve was dropped or null get -1, the others the curve's new position.
    for (int i = 0; i < m_E.Count(); ++i) m_E[i].m_c3i = MapIndex(map, m_E[i].m_c3i);
    RelinkComponents();
    return true;
}

bool ON_Brep::CullUnusedSurfaces()
{
    std::vector<bool> used(static_cast<size_t>(m_S.Count()), false);
    for (int i = 0; i < m_F.Count(); ++i)
        if (m_F[i].m_face_index >= 0 && m_F[i].m_si >= 0 && m_F[i].m_si < m_S.Count())
            used[static_cast<size_t>(m_F[i].m_si)] = true;
    const std::vector<int> map = CompactOwned(m_S, used);
    // Several faces may share one surface; they all map to the same new index.
    for (int i = 0; i < m_F.Count(); ++i) m_F[i].m_si = MapIndex(map, m_F[i].m_si);
    RelinkComponents();
    return true;
}

namespace {

// True when every live component of b is a live face's: each loop listed
// once, in its own face's list; each trim listed once, in its own loop's;
// each trim's edge live; each edge with trims of its own, all naming it.
// Anything else goes the general way in SubBrep, where the copy keeps it, so
// this one look at the whole brep cannot be left out; it reads indices only.
bool FacesAlone(const ON_Brep& b)
{
    const auto& m_E = b.m_E;
    const auto& m_T = b.m_T;
    const auto& m_L = b.m_L;
    const auto& m_F = b.m_F;
    const int ne = m_E.Count(), nt = m_T.Count(), nl = m_L.Count(), nf = m_F.Count();
    // Live means in range and at its own position, the same rule as LiveMask, with the range
    // checked first.
    auto liveLoop = [&](int li) { return li >= 0 && li < nl && m_L[li].m_loop_index == li; };
    auto liveTrim = [&](int ti) { return ti >= 0 && ti < nt && m_T[ti].m_trim_index == ti; };
    auto liveEdge = [&](int ei) { return ei >= 0 && ei < ne && m_E[ei].m_edge_index == ei; };
    // Scratch kept between calls: copying a brep's faces one by one does not
    // allocate for each.
    static thread_local std::vector<char> loopListed, trimListed;
    // Both marks are reset for this brep's sizes on each call, because the scratch still holds the
    // last brep's answers.
    loopListed.assign(static_cast<size_t>(nl), 0);
    trimListed.assign(static_cast<size_t>(nt), 0);
    for (int fi = 0; fi < nf; ++fi) {
        const ON_BrepFace& f = m_F[fi];
        if (f.m_face_index != fi) continue;
        for (int k = 0; k < f.m_li.Count(); ++k) {
            const int li = f.m_li[k];
            // Fails on a loop that is dead, names another face or was listed before. The last test
            // is what lets CopyFaceComponents collect loops without looking for duplicates.
            if (!liveLoop(li) || m_L[li].m_fi != fi || loopListed[static_cast<size_t>(li)]) return false;
            loopListed[static_cast<size_t>(li)] = 1;
        }
    }
    for (int li = 0; li < nl; ++li) {
        const ON_BrepLoop& l = m_L[li];
        if (l.m_loop_index != li) continue;
        // A live loop that no face lists would be missed by a copy that starts from the faces.
        if (!loopListed[static_cast<size_t>(li)]) return false;
        for (int k = 0; k < l.m_ti.Count(); ++k) {
            const int ti = l.m_ti[k];
            if (!liveTrim(ti) || m_T[ti].m_li != li || trimListed[static_cast<size_t>(ti)]) return false;
            trimListed[static_cast<size_t>(ti)] = 1;
        }
    }
    for (int ti = 0; ti < nt; ++ti) {
        const ON_BrepTrim& t = m_T[ti];
        if (t.m_trim_index != ti) continue;
        if (!trimListed[static_cast<size_t>(ti)]) return false;
        // A trim without an edge is accepted, as singular trims have none; a trim that names a
        // dead edge is not.
        if (t.m_ei >= 0 && !liveEdge(t.m_ei)) return false;
    }
    for (int ei = 0; ei < ne; ++ei) {
        const ON_BrepEdge& e = m_E[ei];
        if (e.m_edge_index != ei) continue;
        if (e.m_ti.Count() == 0) return false;
        for (int k = 0; k < e.m_ti.Count(); ++k) {
            const int ti = e.m_ti[k];
            if (!liveTrim(ti) || m_T[ti].m_ei != ei) return false;
        }
    }
    return true;
}

// The new index of i in a sorted list of the kept old indices; -1 for one
// not kept.
int RankIn(const std::vector<int>& kept, int i)
{
    // Works by binary search, so the list must be sorted. With kept = {2, 5, 9}, index 5 gives 1,
    // while 6 and -1 give -1.
    const auto it = std::lower_bound(kept.begin(), kept.end(), i);
    return it != kept.end() && *it == i ? static_cast<int>(it - kept.begin()) : -1;
}

void SortUnique(std::vector<int>& a)
{
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
}

// The components of the faces (sorted, live) of b, which FacesAlone passed,
// copied into work (empty), renumbered in their order in b, as the deletion
// of the other faces and the compaction leave them, with the geometry they
// use; `retyped` gets the edges (their indices in work) that lost trims of
// faces left out. Reads only what the faces reach. False, with work
// untouched, where a trim along no edge lies at a vertex left without edges:
// the deletion decides that one.
bool CopyFaceComponents(const ON_Brep& b, const std::vector<int>& faces, ON_Brep& work, std::vector<int>& retyped)
{
    const auto& m_V = b.m_V;
    const auto& m_E = b.m_E;
    const auto& m_T = b.m_T;
    const auto& m_L = b.m_L;
    const auto& m_F = b.m_F;
    const auto& m_C2 = b.m_C2;
    const auto& m_C3 = b.m_C3;
    const auto& m_S = b.m_S;
    const int nv = m_V.Count(), nt = m_T.Count();
    // With every component a face's, a live trim is kept when its loop's
    // face is, and the kept loops and trims are those the faces list.
    auto keptTrim = [&](int ti) {
        // The face is looked up through the trim's loop; FacesAlone has made sure that a live
        // trim's loop is valid. The binary search is why the faces must come sorted.
        return ti >= 0 && ti < nt && m_T[ti].m_trim_index == ti &&
               std::binary_search(faces.begin(), faces.end(), m_L[m_T[ti].m_li].m_fi);
    };
    std::vector<int> loops, trims, edges, vertices, c2, c3, srfs;
    for (int fi : faces)
        for (int k = 0; k < m_F[fi].m_li.Count(); ++k) loops.push_back(m_F[fi].m_li[k]);
    // Sorted into the order of b, which makes the new numbers match those Compact would give. No
    // duplicates can arise, as FacesAlone accepts a loop in one list just once.
    std::sort(loops.begin(), loops.end());
    for (int li : loops)
        for (int k = 0; k < m_L[li].m_ti.Count(); ++k) trims.push_back(m_L[li].m_ti[k]);
    std::sort(trims.begin(), trims.end());
    // An edge stays where one of the trims it lists stays (each names it).
    std::vector<int> along;
    for (int ti : trims)
        if (m_T[ti].m_ei >= 0) along.push_back(m_T[ti].m_ei);
    // Two trims on one edge, as at a seam, bring in the same index twice.
    SortUnique(along);
    std::vector<bool> lostTrims;
    for (int ei : along) {
        const ON_BrepEdge& e = m_E[ei];
        bool kept = false, lost = false;
        // Each listed trim sets one of the two flags. For an edge shared by faces 0 and 1 with
        // only face 0 wanted, both end up true: the edge stays and its remaining trim needs a new
        // type.
        for (int k = 0; k < e.m_ti.Count(); ++k) (keptTrim(e.m_ti[k]) ? kept : lost) = true;
        // FacesAlone does not check that a trim's edge lists the trim in return. An edge that
        // lists no kept trim is left out here, and a trim naming it gets an edge index of -1.
        if (!kept) continue;
        edges.push_back(ei);
        lostTrims.push_back(lost);
    }
    auto useVertex = [&](int vi) {
        if (vi >= 0 && vi < nv && m_V[vi].m_vertex_index == vi) vertices.push_back(vi);
    };
    for (int ei : edges) {
        useVertex(m_E[ei].m_vi[0]);
        useVertex(m_E[ei].m_vi[1]);
    }
    for (int ti : trims) {
        const ON_BrepTrim& t = m_T[ti];
        // A trim along no edge at a vertex left without any edge is
        // dropped by the general way: it decides.
        if (t.m_ei < 0) {
            // This return comes before anything is written to work, which lets SubBrepOf fall back
            // to the general way. A singular trim passes if some kept edge still ends at its
            // vertex.
            for (int vi : {t.m_vi[0], t.m_vi[1]}) {
                const ON_BrepVertex* v = m_V.At(vi);
                bool edged = false;
                for (int k = 0; v && k < v->m_ei.Count() && !edged; ++k)
                    edged = std::binary_search(edges.begin(), edges.end(), v->m_ei[k]);
                if (v && !edged) return false;
            }
        }
        useVertex(t.m_vi[0]);
        useVertex(t.m_vi[1]);
    }
    SortUnique(vertices);
    for (int ti : trims) {
        const int c = m_T[ti].m_c2i;
        // Null curves are left out, so trims naming them get -1, the same result as in
        // CompactOwned.
        if (c >= 0 && c < m_C2.Count() && m_C2[c]) c2.push_back(c);
    }
    for (int ei : edges) {
        const int c = m_E[ei].m_c3i;
        if (c >= 0 && c < m_C3.Count() && m_C3[c]) c3.push_back(c);
    }
    for (int fi : faces) {
        const int c = m_F[fi].m_si;
        if (c >= 0 && c < m_S.Count() && m_S[c]) srfs.push_back(c);
    }
    SortUnique(c2);
    SortUnique(c3);
    SortUnique(srfs);

    auto mapped = [](const std::vector<int>& kept, const ON_SimpleArray<int>& a) {
        ON_SimpleArray<int> out;
        for (int k = 0; k < a.Count(); ++k) {
            const int j = RankIn(kept, a[k]);
            if (j >= 0) out.Append(j);
        }
        return out;
    };
    // Just the ON_Geometry part and the component and geometry arrays are filled; m_border_twin
    // and m_valid_image are not carried over from b.
    work.ON_Geometry::operator=(b);
    work.m_C2.Reserve(static_cast<int>(c2.size()));
    // If Duplicate gives null the slot is still appended, so the ranks in c2 stay true; SubBrepOf
    // looks for such slots afterwards.
    for (int i : c2) work.m_C2.Append(m_C2[i]->Duplicate());
    work.m_C3.Reserve(static_cast<int>(c3.size()));
    for (int i : c3) work.m_C3.Append(m_C3[i]->Duplicate());
    work.m_S.Reserve(static_cast<int>(srfs.size()));
    for (int i : srfs) work.m_S.Append(m_S[i]->Duplicate());
    for (int n = 0; n < static_cast<int>(vertices.size()); ++n) {
        const int vi = vertices[static_cast<size_t>(n)];
        work.m_V.Append(m_V[vi]);
        ON_BrepVertex& v = work.m_V[n];
        v.m_vertex_index = n;
        // The list is translated from b's, keeping the edges that stay and their order.
        v.m_ei = mapped(edges, m_V[vi].m_ei);
    }
    for (int n = 0; n < static_cast<int>(edges.size()); ++n) {
        const int ei = edges[static_cast<size_t>(n)];
        work.m_E.Append(m_E[ei]);
        ON_BrepEdge& e = work.m_E[n];
        e.m_edge_index = n;
        e.m_c3i = RankIn(c3, e.m_c3i);
        e.m_vi[0] = RankIn(vertices, e.m_vi[0]);
        e.m_vi[1] = RankIn(vertices, e.m_vi[1]);
        // Trims of faces left out disappear from the list here, which is why the edges in retyped
        // need their trims typed again.
        e.m_ti = mapped(trims, m_E[ei].m_ti);
    }
    for (int n = 0; n < static_cast<int>(trims.size()); ++n) {
        work.m_T.Append(m_T[trims[static_cast<size_t>(n)]]);
        ON_BrepTrim& t = work.m_T[n];
        t.m_trim_index = n;
        t.m_c2i = RankIn(c2, t.m_c2i);
        t.m_ei = RankIn(edges, t.m_ei);
        t.m_vi[0] = RankIn(vertices, t.m_vi[0]);
        t.m_vi[1] = RankIn(vertices, t.m_vi[1]);
        t.m_li = RankIn(loops, t.m_li);
    }
    for (int n = 0; n < static_cast<int>(loops.size()); ++n) {
        const int li = loops[static_cast<size_t>(n)];
        work.m_L.Append(m_L[li]);
        ON_BrepLoop& l = work.m_L[n];
        l.m_loop_index = n;
        // The faces list serves as the map: with faces 2 and 5 chosen, a loop of face 5 gets face
        // index 1.
        l.m_fi = RankIn(faces, l.m_fi);
        l.m_ti = mapped(trims, m_L[li].m_ti);
    }
    for (int n = 0; n < static_cast<int>(faces.size()); ++n) {
        const int fi = faces[static_cast<size_t>(n)];
        work.m_F.Append(m_F[fi]);
        ON_BrepFace& f = work.m_F[n];
        f.m_face_index = n;
        f.m_si = RankIn(srfs, f.m_si);
        f.m_li = mapped(loops, m_F[fi].m_li);
    }
    // lostTrims runs parallel to edges, so its position n is also the edge's new index in work.
    for (size_t n = 0; n < edges.size(); ++n)
        if (lostTrims[n]) retyped.push_back(static_cast<int>(n));
    return true;
}

}  // namespace

ON_Brep* ON_Brep::SubBrep(int subfi_count, const int* sub_fi, ON_Brep* sub_brep) const
{
    return SubBrepOf(subfi_count, sub_fi, sub_brep, -1);
}

// Copies the chosen faces with their loops, trims, edges, vertices and geometry. The result goes
// into sub_brep if given, else into a new brep that the caller owns. faces_alone is the known
// answer of FacesAlone, 1 or 0, or negative to have it worked out here.
ON_Brep* ON_Brep::SubBrepOf(int subfi_count, const int* sub_fi, ON_Brep* sub_brep, int faces_alone) const
{
    if (subfi_count <= 0 || !sub_fi) return nullptr;
    std::vector<int> picked(static_cast<size_t>(subfi_count));
    for (int k = 0; k < subfi_count; ++k) {
        const int fi = sub_fi[k];
        // One bad or deleted face index rejects the whole request, before sub_brep is touched.
        if (fi < 0 || fi >= m_F.Count() || m_F[fi].m_face_index != fi) return nullptr;
        picked[static_cast<size_t>(k)] = fi;
    }
    // Repeated faces count once, and the result follows this brep's order: a request for 5 and
    // then 2 puts face 2 first.
    SortUnique(picked);
    // A brep made of faces alone (every live edge, trim and loop belongs to a
    // live face) gives the kept faces' own components and nothing else: they
    // are copied straight, without the whole brep, so that taking its faces
    // one by one costs each face and not the brep each time. (Whether it is
    // made so is a look at the whole brep: a caller copying many faces of a
    // brep that stays as it is passes the answer of one look.)
    if (faces_alone < 0 ? FacesAlone(*this) : faces_alone != 0) {
        // If the direct copy declines, the pointer frees this empty brep and the general way below
        // takes over.
        std::unique_ptr<ON_Brep> direct(new ON_Brep());
        std::vector<int> retyped;
        if (CopyFaceComponents(*this, picked, *direct, retyped)) {
            // A trim whose edge lost the trims of faces left out is typed as
            // their deletion types it: by the trims that stay on the edge.
            for (int ei : retyped) {
                const ON_BrepEdge& e = direct->m_E[ei];
                for (int k = 0; k < e.m_ti.Count(); ++k)
                    if (ON_BrepTrim* t = direct->m_T.At(e.m_ti[k])) direct->SetTrimTypeFlag(*t);
            }
            // Every vertex copied is used and every component live, so the
            // compaction drops nothing but a curve or surface that failed to
            // copy; with none it only links the components to the geometry.
            bool copied = true;
            for (int i = 0; copied && i < direct->m_C2.Count(); ++i) copied = direct->m_C2[i] != nullptr;
            for (int i = 0; copied && i < direct->m_C3.Count(); ++i) copied = direct->m_C3[i] != nullptr;
            for (int i = 0; copied && i < direct->m_S.Count(); ++i) copied = direct->m_S[i] != nullptr;
            if (copied) direct->RelinkComponents();
            else direct->CullUnusedVertices();
            if (sub_brep) {
                *sub_brep = *direct;
                // The assignment made a deep copy, so the local brep can be freed while sub_brep
                // stays whole.
                return sub_brep;
            }
            return direct.release();
        }
    }
    std::vector<bool> wanted(static_cast<size_t>(m_F.Count()), false);
    for (int fi : picked) wanted[static_cast<size_t>(fi)] = true;
    // The faces are deleted from a copy of the components alone (deleting
    // reads no geometry); only the curves and surfaces that live components
    // still use are then copied, the others left null for the compaction to
    // drop. A one-face copy of a brep of many faces costs the face, not the
    // whole brep's geometry.
    ON_Brep work;
    work.ON_Geometry::operator=(*this);
    work.m_V = m_V;
    work.m_E = m_E;
    work.m_T = m_T;
    work.m_L = m_L;
    work.m_F = m_F;
    // The faces go without their edges first, then the edges only they used,
    // then the vertices those edges left without any, with the singular
    // trims at them, as DeleteVertex takes them, but in one pass over the
    // trims instead of one per vertex.
    std::vector<int> touched;
    // The edges are noted before the faces are deleted, because DeleteTrim clears the trim's m_ei
    // and the connection would be lost.
    for (int i = 0; i < work.m_F.Count(); ++i) {
        const ON_BrepFace& f = work.m_F[i];
        if (wanted[static_cast<size_t>(i)] || f.m_face_index != i) continue;
        for (int k = 0; k < f.m_li.Count(); ++k) {
            const ON_BrepLoop* l = work.m_L.At(f.m_li[k]);
            for (int j = 0; l && l->m_loop_index >= 0 && j < l->m_ti.Count(); ++j) {
                const ON_BrepTrim* t = work.m_T.At(l->m_ti[j]);
                if (t && t->m_trim_index >= 0 && t->m_ei >= 0) touched.push_back(t->m_ei);
            }
        }
    }
    // Faces already deleted in the source are skipped inside DeleteFace by its own check.
    for (int i = 0; i < work.m_F.Count(); ++i)
        if (!wanted[static_cast<size_t>(i)]) work.DeleteFace(work.m_F[i], false);
    std::vector<char> orphan(static_cast<size_t>(work.m_V.Count()), 0);
    bool orphans = false;
    for (int ei : touched) {
        ON_BrepEdge* e = work.m_E.At(ei);
        // An edge shared by two dropped faces is noted twice; the second time its index is -1 and
        // it is passed over. Edges with trims left belong to a kept face as well.
        if (!e || e->m_edge_index != ei || e->m_ti.Count() != 0) continue;
        // The ends are saved first, since DeleteEdge sets both to -1.
        const int ends[2] = {e->m_vi[0], e->m_vi[1]};
        work.DeleteEdge(*e, false);
        for (int vi : ends) {
            const ON_BrepVertex* v = work.m_V.At(vi);
            if (v && v->m_vertex_index >= 0 && v->m_ei.Count() == 0) orphan[static_cast<size_t>(vi)] = orphans = 1;
        }
    }
    if (orphans) {
        auto orphaned = [&](int vi) { return vi >= 0 && vi < work.m_V.Count() && orphan[static_cast<size_t>(vi)]; };
        // An edgeless trim is deleted if either end is an orphaned vertex, the same rule as in
        // DeleteVertex.
        for (int i = 0; i < work.m_T.Count(); ++i) {
            ON_BrepTrim& t = work.m_T[i];
            if (t.m_trim_index >= 0 && t.m_ei < 0 && (orphaned(t.m_vi[0]) || orphaned(t.m_vi[1])))
                work.DeleteTrim(t, false);
        }
        for (int vi = 0; vi < work.m_V.Count(); ++vi) {
            if (!orphan[static_cast<size_t>(vi)]) continue;
            work.m_V[vi].m_ei.Empty();
            work.m_V[vi].m_vertex_index = -1;
        }
    }
    std::vector<bool> used2(static_cast<size_t>(m_C2.Count()), false), used3(static_cast<size_t>(m_C3.Count()), false),
        usedS(static_cast<size_t>(m_S.Count()), false);
    // work has no geometry yet, so the ranges are tested against this brep's arrays, whose
    // numbering the components still use.
    for (int i = 0; i < work.m_T.Count(); ++i) {
        const ON_BrepTrim& t = work.m_T[i];
        if (t.m_trim_index == i && t.m_c2i >= 0 && t.m_c2i < m_C2.Count()) used2[static_cast<size_t>(t.m_c2i)] = true;
    }
    for (int i = 0; i < work.m_E.Count(); ++i) {
        const ON_BrepEdge& e = work.m_E[i];
        if (e.m_edge_index == i && e.m_c3i >= 0 && e.m_c3i < m_C3.Count()) used3[static_cast<size_t>(e.m_c3i)] = true;
    }
    for (int i = 0; i < work.m_F.Count(); ++i) {
        const ON_BrepFace& f = work.m_F[i];
        if (f.m_face_index == i && f.m_si >= 0 && f.m_si < m_S.Count()) usedS[static_cast<size_t>(f.m_si)] = true;
    }
    // Unused slots are filled with null to keep the old numbering valid until the compaction
    // translates it.
    work.m_C2.Reserve(m_C2.Count());
    for (int i = 0; i < m_C2.Count(); ++i)
        work.m_C2.Append(used2[static_cast<size_t>(i)] && m_C2[i] ? m_C2[i]->Duplicate() : nullptr);
    work.m_C3.Reserve(m_C3.Count());
    for (int i = 0; i < m_C3.Count(); ++i)
        work.m_C3.Append(used3[static_cast<size_t>(i)] && m_C3[i] ? m_C3[i]->Duplicate() : nullptr);
    work.m_S.Reserve(m_S.Count());
    for (int i = 0; i < m_S.Count(); ++i)
        work.m_S.Append(usedS[static_cast<size_t>(i)] && m_S[i] ? m_S[i]->Duplicate() : nullptr);
    // Drops the vertices no kept edge or trim uses, then compacts; the
    // compaction links the components to the copied geometry.
    work.CullUnusedVertices();
    if (sub_brep) {
        *sub_brep = work;
        return sub_brep;
    }
    // work is local, so its content is copied once more into a brep the caller can own.
    return new ON_Brep(work);
}

// The second argument is ignored. The result is a new brep owned by the caller, or null for a bad
// or deleted face index.
ON_Brep* ON_Brep::DuplicateFace(int fi, bool) const { return SubBrep(1, &fi); }

// Looks at the brep once so that copying many of its faces need not repeat the check. It keeps a
// pointer and no copy, so the brep must outlive this object and its links must stay unchanged.
ON_BrepFaceCopies::ON_BrepFaceCopies(const ON_Brep& brep)
    : m_brep(&brep), m_faces_alone(FacesAlone(brep)), m_counts{brep.m_V.Count(), brep.m_E.Count(), brep.m_T.Count(),
                                                                 brep.m_L.Count(), brep.m_F.Count()}
{
}

ON_Brep* ON_BrepFaceCopies::Copy(int fi) const
{
    const ON_Brep& b = *m_brep;
    // A brep that gained or lost components since the look is looked at
    // again (the copier is for a brep that stays as it is; this is only a
    // guard against its misuse).
    const bool same = m_counts[0] == b.m_V.Count() && m_counts[1] == b.m_E.Count() && m_counts[2] == b.m_T.Count() &&
                      m_counts[3] == b.m_L.Count() && m_counts[4] == b.m_F.Count();
    // Passes the stored answer on while the counts agree, and -1 to have SubBrepOf look again when
    // they do not. Copies are new breps that the caller owns.
    return b.SubBrepOf(1, &fi, nullptr, same ? (m_faces_alone ? 1 : 0) : -1);
}

// True when the face is its whole surface, untrimmed: one outer loop whose trims run along the
// four sides of the domain and fill them. The test goes by each trim's m_iso and box and does not
// evaluate the curves.
bool ON_Brep::FaceIsSurface(int fi) const
{
    const ON_BrepFace* f = m_F.At(fi);
    if (!f || f->m_face_index != fi || f->m_li.Count() != 1) return false;
    const ON_Surface* s = m_S[f->m_si];
    const ON_BrepLoop* l = m_L.At(f->m_li[0]);
    if (!s || !l || l->m_type != ON_BrepLoop::outer || l->m_ti.Count() < 1) return false;
    const ON_Interval du = s->Domain(0), dv = s->Domain(1);
    if (!du.IsIncreasing() || !dv.IsIncreasing()) return false;
    // Every trim lies on a side of the domain and together they cover the sides.
    double covered[7] = {0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < l->m_ti.Count(); ++k) {
        const ON_BrepTrim* t = m_T.At(l->m_ti[k]);
        if (!t) return false;
        // Trims inside the domain or along no side rule the face out. The range test also bounds
        // m_iso for its use as an index into covered.
        if (t->m_iso < ON_BrepTrim::W_iso || t->m_iso > ON_BrepTrim::N_iso) return false;
        const ON_BoundingBox& b = t->m_pbox;
        if (!b.IsValid()) return false;
        const bool along_u = t->m_iso == ON_BrepTrim::S_iso || t->m_iso == ON_BrepTrim::N_iso;
        // Sides may be split into several trims, so lengths are summed. On a domain 0 to 2 in u,
        // south trims over 0 to 0.5 and 0.5 to 2 add up to 0.5 + 1.5 = 2, the full side.
        covered[t->m_iso] += along_u ? b.m_max.x - b.m_min.x : b.m_max.y - b.m_min.y;
    }
    // The tolerance grows with the size of the domain's end values, as rounding does: for a domain
    // from 0 to 10 it is 1e-9 * 11 = 1.1e-8.
    const double tu = 1e-9 * (1.0 + std::fabs(du[0]) + std::fabs(du[1]));
    const double tv = 1e-9 * (1.0 + std::fabs(dv[0]) + std::fabs(dv[1]));
    return std::fabs(covered[ON_BrepTrim::S_iso] - du.Length()) <= tu &&
           std::fabs(covered[ON_BrepTrim::N_iso] - du.Length()) <= tu &&
           std::fabs(covered[ON_BrepTrim::W_iso] - dv.Length()) <= tv &&
           std::fabs(covered[ON_BrepTrim::E_iso] - dv.Length()) <= tv;
}

// Requires exactly one live face; deleted faces still in the array are not counted, so no Compact
// is needed first.
bool ON_Brep::IsSurface() const
{
    int live = 0, fi = -1;
    for (int i = 0; i < m_F.Count(); ++i)
        if (m_F[i].m_face_index == i) {
            ++live;
            fi = i;
        }
    return live == 1 && FaceIsSurface(fi);
}
