// Stands in for the host SDK: ON_Brep, the boundary representation, and its components.
//
// Conventions chosen here:
// - Component types of ON_COMPONENT_INDEX: 1 vertex, 2 edge, 3 face, 4 trim, 5 loop.
// - In (u, v) an outer loop runs counter-clockwise and inner loops clockwise: the
//   material lies on the left of every trim. A trim with m_bRev3d runs against its edge.
// - An ON_BrepFace evaluates as its surface and ignores m_bRev (callers flip normals).
// - An untrimmed face made by NewFace(const ON_Surface&) gets one outer loop of 4 trims
//   along the domain sides, counter-clockwise from the side v = v_min: v = v_min (S),
//   u = u_max (E), v = v_max (N), u = u_min (W). A collapsed side becomes a singular trim
//   (no edge, m_ei = -1); the two sides of a closed direction are seam trims of one edge.
// - Components live in std::deque arrays: their addresses stay put while others are
//   appended. Compact() renumbers them, and moves them only when it drops deleted ones;
//   CullUnusedSurfaces/2dCurves/3dCurves never move a component.
// - A deleted component has its own index set to -1 (m_vertex_index, m_edge_index,
//   m_trim_index, m_loop_index, m_face_index); Compact() drops deleted components
//   and the curves and surfaces nothing uses any more.
// - m_C2 holds 2-D curves, m_C3 3-D curves, m_S surfaces; the brep owns (deletes) them.
// - Array access: operator[] is meant for indices in range; out of range it answers a
//   scratch component instead of reading outside the array. At(i) answers null there.
#pragma once

#include "platform/host/base/opennurbs_base.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/geometry/opennurbs_surfaceproxy.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class ON_Brep;
class ON_BrepVertex;
class ON_BrepEdge;
class ON_BrepTrim;
class ON_BrepLoop;
class ON_BrepFace;

// Owning array of curves (null entries allowed; the array deletes what it holds).
class ON_CurveArray : public ON_SimpleArray<ON_Curve*> {
public:
    ON_CurveArray() = default;
    explicit ON_CurveArray(int capacity) : ON_SimpleArray<ON_Curve*>(capacity) {}
    // Deep copy: every curve duplicated.
    ON_CurveArray(const ON_CurveArray& src);
    ON_CurveArray& operator=(const ON_CurveArray& src);
    ~ON_CurveArray();
    // Deletes every curve and empties the array.
    void Destroy();
};

// Owning array of surfaces (null entries allowed; the array deletes what it holds).
class ON_SurfaceArray : public ON_SimpleArray<ON_Surface*> {
public:
    ON_SurfaceArray() = default;
    explicit ON_SurfaceArray(int capacity) : ON_SimpleArray<ON_Surface*>(capacity) {}
    ON_SurfaceArray(const ON_SurfaceArray& src);
    ON_SurfaceArray& operator=(const ON_SurfaceArray& src);
    ~ON_SurfaceArray();
    void Destroy();
};

namespace zh {

// Array of brep components in a std::deque, so that appending never moves the others.
template <class T>
class BrepComponentArray {
public:
    int Count() const { return static_cast<int>(m_a.size()); }
    T& operator[](int i) { return InRange(i) ? m_a[static_cast<std::size_t>(i)] : Scratch(); }
    const T& operator[](int i) const { return InRange(i) ? m_a[static_cast<std::size_t>(i)] : Scratch(); }
    T* At(int i) { return InRange(i) ? &m_a[static_cast<std::size_t>(i)] : nullptr; }
    const T* At(int i) const { return InRange(i) ? &m_a[static_cast<std::size_t>(i)] : nullptr; }
    T& AppendNew() { m_a.emplace_back(); return m_a.back(); }
    void Append(const T& x) { m_a.push_back(x); }
    void Empty() { m_a.clear(); }
    void Destroy() { std::deque<T>().swap(m_a); }
    void Swap(BrepComponentArray& o) { m_a.swap(o.m_a); }

private:
    bool InRange(int i) const { return i >= 0 && i < Count(); }
    static T& Scratch()
    {
        static thread_local T scratch;
        scratch = T();
        return scratch;
    }
    std::deque<T> m_a;
};

// What the OpenCASCADE border keeps of a brep it converted (defined there; nothing
// of it is visible here). The border checks it against the brep's content before
// each use, so edits of the public arrays need not tell it anything.
struct BorderTwin;

// Holds a brep's border twin. Copies of a brep share it (they have the same
// content); replacing it in one copy leaves the others theirs. Readers and writers
// on several threads are safe.
class BorderTwinSlot {
public:
    BorderTwinSlot() = default;
    BorderTwinSlot(const BorderTwinSlot& o) : m_twin(o.Get()) {}
    BorderTwinSlot& operator=(const BorderTwinSlot& o)
    {
        if (this != &o) Set(o.Get());
        return *this;
    }
    std::shared_ptr<const BorderTwin> Get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_twin;
    }
    void Set(std::shared_ptr<const BorderTwin> twin)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_twin.swap(twin);
    }
    void Drop() { Set(nullptr); }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const BorderTwin> m_twin;
};

// Holds the digest of a brep's content as it stood when ON_Brep::IsValid last found
// it valid in full (defined in the check; nothing of it is visible here). Copies of a
// brep share it; the check compares it with the brep's content as it stands.
class ValidImageSlot {
public:
    ValidImageSlot() = default;
    ValidImageSlot(const ValidImageSlot& o) : m_image(o.Get()) {}
    ValidImageSlot& operator=(const ValidImageSlot& o)
    {
        if (this != &o) Set(o.Get());
        return *this;
    }
    std::shared_ptr<const std::vector<std::uint64_t>> Get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_image;
    }
    void Set(std::shared_ptr<const std::vector<std::uint64_t>> image)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image.swap(image);
    }
    void Drop() { Set(nullptr); }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const std::vector<std::uint64_t>> m_image;
};

}  // namespace zh

class ON_BrepVertex : public ON_Point {
    ON_OBJECT_DECLARE(ON_BrepVertex)
public:
    ON_BrepVertex() = default;
    explicit ON_BrepVertex(int vertex_index) : m_vertex_index(vertex_index) {}

    ON_BrepVertex* Duplicate() const override { return new ON_BrepVertex(*this); }
    ON_3dPoint Point() const { return point; }
    bool SetPoint(const ON_3dPoint& P);
    int EdgeCount() const { return m_ei.Count(); }
    ON_Brep* Brep() const { return m_brep; }
    ON_COMPONENT_INDEX ComponentIndex() const;

    int m_vertex_index = -1;
    ON_SimpleArray<int> m_ei;  // edges that start or end here (a closed edge twice)
    double m_tolerance = ON_UNSET_VALUE;
    ON_Brep* m_brep = nullptr;
};

// An edge is a proxy of its 3-D curve m_C3[m_c3i], over a sub-domain of it.
class ON_BrepEdge : public ON_CurveProxy {
    ON_OBJECT_DECLARE(ON_BrepEdge)
    friend class ON_Brep;

public:
    ON_BrepEdge() = default;
    explicit ON_BrepEdge(int edge_index) : m_edge_index(edge_index) {}

    ON_Brep* Brep() const { return m_brep; }
    const ON_Curve* EdgeCurveOf() const;
    int EdgeCurveIndexOf() const { return m_c3i; }
    ON_BrepVertex* Vertex(int evi) const;
    int TrimCount() const { return m_ti.Count(); }
    ON_BrepTrim* Trim(int eti) const;
    ON_COMPONENT_INDEX ComponentIndex() const;

    int m_edge_index = -1;
    int m_c3i = -1;
    int m_vi[2] = {-1, -1};
    ON_SimpleArray<int> m_ti;
    double m_tolerance = ON_UNSET_VALUE;
    ON_Brep* m_brep = nullptr;
};

// A trim is a proxy of its 2-D curve m_C2[m_c2i]: Dimension() 2, PointAt(t) = (u, v, 0).
class ON_BrepTrim : public ON_CurveProxy {
    ON_OBJECT_DECLARE(ON_BrepTrim)
    friend class ON_Brep;

public:
    enum TYPE { unknown = 0, boundary = 1, mated = 2, seam = 3, singular = 4, crvonsrf = 5, ptonsrf = 6, slit = 7 };
    // x_iso: a 2-D line of constant u; y_iso: of constant v; W/S/E/N: the domain sides
    // u = u_min, v = v_min, u = u_max, v = v_max.
    enum ISO { not_iso = 0, x_iso = 1, y_iso = 2, W_iso = 3, S_iso = 4, E_iso = 5, N_iso = 6 };

    ON_BrepTrim() = default;
    explicit ON_BrepTrim(int trim_index) : m_trim_index(trim_index) {}

    ON_Brep* Brep() const { return m_brep; }
    ON_BrepLoop* Loop() const;
    ON_BrepFace* Face() const;
    ON_BrepEdge* Edge() const;
    ON_BrepVertex* Vertex(int tvi) const;
    const ON_Surface* SurfaceOf() const;
    const ON_Curve* TrimCurveOf() const;
    const ON_Curve* EdgeCurveOf() const;
    // At trim parameter t: tangent = Su*du + Sv*dv, inward = Su*(-dv) + Sv*du, where
    // (du, dv) is the trim's derivative (the 2-D left normal carried to 3-D). False when
    // the trim or its surface cannot be evaluated.
    bool Get3dVectorIntoFace(double t, ON_3dVector* tangent, ON_3dVector* inward) const;
    ON_COMPONENT_INDEX ComponentIndex() const;

    int m_trim_index = -1;
    int m_c2i = -1;
    int m_ei = -1;
    int m_vi[2] = {-1, -1};
    bool m_bRev3d = false;
    TYPE m_type = unknown;
    ISO m_iso = not_iso;
    int m_li = -1;
    double m_tolerance[2] = {ON_UNSET_VALUE, ON_UNSET_VALUE};
    ON_BoundingBox m_pbox;  // in (u, v, 0)
    ON_Brep* m_brep = nullptr;
};

class ON_BrepLoop : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_BrepLoop)
public:
    enum TYPE { unknown = 0, outer = 1, inner = 2, slit = 3, crvonsrf = 4, ptonsrf = 5 };

    ON_BrepLoop() = default;
    explicit ON_BrepLoop(int loop_index) : m_loop_index(loop_index) {}

    int Dimension() const override { return 2; }
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
    ON_Brep* Brep() const { return m_brep; }
    ON_BrepFace* Face() const;
    int TrimCount() const { return m_ti.Count(); }
    ON_BrepTrim* Trim(int lti) const;
    ON_COMPONENT_INDEX ComponentIndex() const;

    int m_loop_index = -1;
    ON_SimpleArray<int> m_ti;
    TYPE m_type = unknown;
    int m_fi = -1;
    ON_BoundingBox m_pbox;  // in (u, v, 0)
    ON_Brep* m_brep = nullptr;
};

// A face is a proxy of its surface m_S[m_si] and evaluates as that surface (m_bRev is
// not applied).
class ON_BrepFace : public ON_SurfaceProxy {
    ON_OBJECT_DECLARE(ON_BrepFace)
    friend class ON_Brep;

public:
    ON_BrepFace() = default;
    explicit ON_BrepFace(int face_index) : m_face_index(face_index) {}

    ON_Brep* Brep() const { return m_brep; }
    int LoopCount() const { return m_li.Count(); }
    ON_BrepLoop* Loop(int fli) const;
    ON_BrepLoop* OuterLoop() const;
    const ON_Surface* SurfaceOf() const;
    int SurfaceIndexOf() const { return m_si; }
    // Makes m_S[si] the face's surface. With bTransformTrims the trim curves and boxes
    // are mapped affinely, per direction, from the old surface domain onto the new one
    // (a trim curve shared with another face's trims is copied first). Edges are not
    // changed. False (nothing changed) for an index out of range or a bad domain.
    bool ChangeSurface(int si, bool bTransformTrims = false);
    ON_COMPONENT_INDEX ComponentIndex() const;
    // Area (and centroid) of the trimmed face: Green's theorem over the trims, with
    // F(u, v) = integral of |Su x Sv| from the domain's u_min to u by Gauss quadrature.
    bool AreaMassProperties(ON_MassProperties& mp, bool bArea = true, bool bFirstMoments = true,
                            bool bSecondMoments = false, bool bProductMoments = false,
                            double rel_tol = 1.0e-6, double abs_tol = 1.0e-6) const;

    int m_face_index = -1;
    ON_SimpleArray<int> m_li;  // m_li[0] is the outer loop
    int m_si = -1;
    bool m_bRev = false;
    ON_Brep* m_brep = nullptr;
};

using ON_BrepVertexArray = zh::BrepComponentArray<ON_BrepVertex>;
using ON_BrepEdgeArray = zh::BrepComponentArray<ON_BrepEdge>;
using ON_BrepTrimArray = zh::BrepComponentArray<ON_BrepTrim>;
using ON_BrepLoopArray = zh::BrepComponentArray<ON_BrepLoop>;
using ON_BrepFaceArray = zh::BrepComponentArray<ON_BrepFace>;

class ON_Brep : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_Brep)
public:
    ON_Brep() = default;
    // Deep copies: curves and surfaces duplicated, every component re-pointed at the copy.
    ON_Brep(const ON_Brep& src);
    ON_Brep& operator=(const ON_Brep& src);
    ~ON_Brep() override;

    static ON_Brep* New() { return new ON_Brep(); }
    ON_Brep* Duplicate() const override { return new ON_Brep(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    // A brep of one untrimmed face on srf; takes ownership of srf and sets it to null
    // (also on failure, when srf is deleted). Null on failure.
    static ON_Brep* Create(ON_Surface*& srf);
    void Destroy();

    ON::object_type ObjectType() const override { return ON::brep_object; }
    int Dimension() const override { return 3; }
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    // The union of the faces' surface boxes (of the vertices when there is no face).
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
    // Transforms 3-D curves, surfaces and vertices (2-D curves stay).
    bool Transform(const ON_Xform& xform) override;

    // The brep owns what it is given; the index of the new entry (-1 for null).
    int AddSurface(ON_Surface* srf);
    int AddTrimCurve(ON_Curve* c2);
    int AddEdgeCurve(ON_Curve* c3);

    ON_BrepVertex& NewVertex();
    ON_BrepVertex& NewVertex(ON_3dPoint P, double vertex_tolerance = ON_UNSET_VALUE);
    // An edge on m_C3[c3i] (over sub_domain when given) from v0 to v1.
    ON_BrepEdge& NewEdge(ON_BrepVertex& v0, ON_BrepVertex& v1, int c3i, const ON_Interval* sub_domain = nullptr,
                         double edge_tolerance = ON_UNSET_VALUE);
    ON_BrepFace& NewFace(int si);
    // An untrimmed face on a copy of srf (see the conventions above); null on failure
    // (nothing added).
    ON_BrepFace* NewFace(const ON_Surface& srf);
    ON_BrepLoop& NewLoop(ON_BrepLoop::TYPE loop_type, ON_BrepFace& face);
    ON_BrepLoop& NewLoop(ON_BrepLoop::TYPE loop_type);
    // A trim of edge in loop on m_C2[c2i]; its vertices follow the edge's (swapped when
    // bRev3d). Its type becomes boundary, mated or seam from the edge's other trims.
    ON_BrepTrim& NewTrim(ON_BrepEdge& edge, bool bRev3d, ON_BrepLoop& loop, int c2i = -1);
    ON_BrepTrim& NewTrim(bool bRev3d, ON_BrepLoop& loop, int c2i = -1);
    ON_BrepTrim& NewSingularTrim(const ON_BrepVertex& vertex, ON_BrepLoop& loop, ON_BrepTrim::ISO iso,
                                 int c2i = -1);

    // Adds a loop to face face_index from 3-D curves with z = 0 on the face's plane whose
    // (u, v) is world (x, y): each curve gives a 2-D trim (z dropped) and a 3-D edge;
    // joints within 0.01 are closed (the curve ends snapped to one shared vertex); a
    // larger gap answers false. A chain running against the loop type (outer:
    // counter-clockwise, inner: clockwise) is reversed. With bDuplicateCurves false the
    // brep takes the curves (as 3-D curves) when it succeeds; on failure nothing changes.
    bool NewPlanarFaceLoop(int face_index, ON_BrepLoop::TYPE loop_type, ON_SimpleArray<ON_Curve*>& boundary,
                           bool bDuplicateCurves = true);

    // Replaces the edges of the face by the surface evaluated along their trims: exact for
    // a plane surface and for an iso trim on a NURBS surface, else a cubic Hermite fit
    // refined until its deviation at span midpoints is within tolerance. Edges with trims
    // on other faces change only with bRebuildSharedEdges. With bRebuildVertices the
    // vertices move to the mean of the new edge ends.
    bool RebuildEdges(ON_BrepFace& face, double tolerance, bool bRebuildSharedEdges, bool bRebuildVertices);

    void SetTolerancesBoxesAndFlags(bool bLazy = false, bool bSetVertexTolerances = true,
                                    bool bSetEdgeTolerances = true, bool bSetTrimTolerances = true,
                                    bool bSetTrimIsoFlags = true, bool bSetTrimTypeFlags = true,
                                    bool bSetLoopTypeFlags = true, bool bSetTrimBoxes = true);
    bool SetTrimBoundingBoxes(bool bLazy = false);
    bool SetTrimIsoFlags();
    bool SetTrimTypeFlags(bool bLazy = false);

    // Marks components deleted (index -1) and unlinks them; Compact() then drops them.
    // Deleting a face deletes its loops and trims, and with bDeleteFaceEdges also the
    // edges and vertices nothing else uses.
    void DeleteVertex(ON_BrepVertex& vertex);
    void DeleteEdge(ON_BrepEdge& edge, bool bDeleteEdgeVertices);
    void DeleteTrim(ON_BrepTrim& trim, bool bDeleteTrimEdges);
    void DeleteLoop(ON_BrepLoop& loop, bool bDeleteLoopEdges);
    void DeleteFace(ON_BrepFace& face, bool bDeleteFaceEdges);

    // Drops deleted components and unused curves and surfaces; renumbers everything.
    bool Compact();
    bool CullUnusedFaces();
    bool CullUnusedLoops();
    bool CullUnusedTrims();
    bool CullUnusedEdges();
    bool CullUnusedVertices();
    bool CullUnused2dCurves();
    bool CullUnused3dCurves();
    bool CullUnusedSurfaces();

    // A new brep (or sub_brep, replaced) with copies of the listed faces, their loops,
    // trims, edges, vertices, curves and surfaces; m_bRev kept. Null for a bad list.
    ON_Brep* SubBrep(int subfi_count, const int* sub_fi, ON_Brep* sub_brep = nullptr) const;
    // SubBrep with the answer to whether the brep is made of faces alone
    // given (1 or 0, from a look at this brep as it stands) or looked up
    // (-1); the same result as SubBrep where the answer is this brep's.
    ON_Brep* SubBrepOf(int subfi_count, const int* sub_fi, ON_Brep* sub_brep, int faces_alone) const;
    // Adds copies of other's components (no joining).
    void Append(const ON_Brep& other);
    // Toggles every face's m_bRev.
    void Flip();
    // True when face fi is its whole surface: one loop whose trims run along the domain sides.
    bool FaceIsSurface(int fi) const;
    bool IsSurface() const;
    ON_Brep* DuplicateFace(int fi, bool bDuplicateMeshes) const;

    const ON_Geometry* BrepComponent(ON_COMPONENT_INDEX ci) const;

    ON_BrepVertex* Vertex(int vi) { return m_V.At(vi); }
    const ON_BrepVertex* Vertex(int vi) const { return m_V.At(vi); }
    ON_BrepEdge* Edge(int ei) { return m_E.At(ei); }
    const ON_BrepEdge* Edge(int ei) const { return m_E.At(ei); }
    ON_BrepTrim* Trim(int ti) { return m_T.At(ti); }
    const ON_BrepTrim* Trim(int ti) const { return m_T.At(ti); }
    ON_BrepLoop* Loop(int li) { return m_L.At(li); }
    const ON_BrepLoop* Loop(int li) const { return m_L.At(li); }
    ON_BrepFace* Face(int fi) { return m_F.At(fi); }
    const ON_BrepFace* Face(int fi) const { return m_F.At(fi); }
    ON_BrepVertex* Vertex(ON_COMPONENT_INDEX ci) const;
    ON_BrepEdge* Edge(ON_COMPONENT_INDEX ci) const;
    ON_BrepTrim* Trim(ON_COMPONENT_INDEX ci) const;
    ON_BrepLoop* Loop(ON_COMPONENT_INDEX ci) const;
    ON_BrepFace* Face(ON_COMPONENT_INDEX ci) const;
    int VertexCount() const { return m_V.Count(); }
    int EdgeCount() const { return m_E.Count(); }
    int TrimCount() const { return m_T.Count(); }
    int LoopCount() const { return m_L.Count(); }
    int FaceCount() const { return m_F.Count(); }

    ON_CurveArray m_C2;
    ON_CurveArray m_C3;
    ON_SurfaceArray m_S;
    ON_BrepVertexArray m_V;
    ON_BrepEdgeArray m_E;
    ON_BrepTrimArray m_T;
    ON_BrepLoopArray m_L;
    ON_BrepFaceArray m_F;

    // The OpenCASCADE border's twin of this brep (not part of its content: never
    // written, compared or transformed).
    zh::BorderTwinSlot& BorderTwin() const { return m_border_twin; }

private:
    mutable zh::BorderTwinSlot m_border_twin;
    mutable zh::ValidImageSlot m_valid_image;
    // Every check of IsValid, on the brep as it stands.
    bool IsValidInFull(ON_TextLog* text_log) const;
    // Sets every component's m_brep to this and re-points the proxies at the curves
    // and surfaces their indices name (null when an index is out of range).
    void RelinkComponents();
    bool SetTrimTypeFlag(ON_BrepTrim& trim);
};

// One-face copies of the faces of a brep, one at a time, while the brep stays
// as it is (no component added, removed or relinked between the copies):
// each copy is brep.SubBrep(1, &fi), and the look at the whole brep that
// decides how SubBrep copies is made once here, not once per face, so that
// copying every face of a brep of n faces costs the faces, not n times the
// brep.
class ON_BrepFaceCopies {
public:
    explicit ON_BrepFaceCopies(const ON_Brep& brep);
    const ON_Brep& Brep() const { return *m_brep; }
    // A new brep (the caller's) with a copy of face fi; null for a bad index.
    ON_Brep* Copy(int fi) const;

private:
    const ON_Brep* m_brep;
    bool m_faces_alone;
    int m_counts[5];
};
