// Stands in for the host SDK: ON_Mesh building, editing and normals.
#include "platform/host/mesh/opennurbs_mesh.h"

#include "platform/host/base/opennurbs_xform.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

// Stores and edits a mesh as parallel arrays and derives normals, boxes and closest points from
// them. Edits that move vertices or change faces end in DestroyTree, so the next closest-point
// query rebuilds the search tree through MeshTree. The mutex covers only that cached tree, not the
// arrays, so edits must not run alongside queries. Code that reads vertices through face indices
// first tests those indices, because SetQuad accepts vertices that do not exist yet. Compact and
// CombineIdenticalVertices each compute an index mapping and leave the renumbering to
// RemapVertices.
ON_OBJECT_IMPLEMENT(ON_Mesh, ON_Geometry)

bool ON_MeshFace::IsValid(int vertex_count) const
{
    // A triangle stores its third index twice, so the duplicate test stops at three corners: with
    // ten vertices (4, 7, 9, 9) passes and the quad (4, 7, 4, 9) fails.
    const int n = IsTriangle() ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        if (vi[i] < 0 || vi[i] >= vertex_count) return false;
        for (int j = 0; j < i; ++j)
            if (vi[i] == vi[j]) return false;
    }
    return true;
}

// Only capacity is set aside; all counts stay 0, so the mesh has no normals or texture coordinates
// until they are appended.
ON_Mesh::ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity, bool has_vertex_normals,
                 bool has_vertex_texture_coordinates)
{
    m_F.Reserve(initial_face_array_capacity);
    m_V.Reserve(initial_vertex_array_capacity);
    if (has_vertex_normals) m_N.Reserve(initial_vertex_array_capacity);
    if (has_vertex_texture_coordinates) m_T.Reserve(initial_vertex_array_capacity);
}

// The tree and its mutex are left out: the copy starts with no tree and builds its own on first
// use. An array added to the class must be added here, in operator=, and in Destroy.
ON_Mesh::ON_Mesh(const ON_Mesh& src)
    : ON_Geometry(src), m_V(src.m_V), m_F(src.m_F), m_N(src.m_N), m_FN(src.m_FN), m_S(src.m_S), m_T(src.m_T)
{
}

ON_Mesh& ON_Mesh::operator=(const ON_Mesh& src)
{
    if (this != &src) {
        ON_Geometry::operator=(src);
        m_V = src.m_V;
        m_F = src.m_F;
        m_N = src.m_N;
        m_FN = src.m_FN;
        m_S = src.m_S;
        m_T = src.m_T;
        // The old tree describes the coordinates just replaced, and equal counts would otherwise
        // let MeshTree keep serving it.
        DestroyTree();
    }
    return *this;
}

ON_Mesh::~ON_Mesh() = default;

void ON_Mesh::Destroy()
{
    m_V.Destroy();
    m_F.Destroy();
    m_N.Destroy();
    m_FN.Destroy();
    m_S.Destroy();
    m_T.Destroy();
    DestroyTree();
}

// Pointers handed out earlier by MeshTree dangle after this call, since the mesh owns the tree.
void ON_Mesh::DestroyTree()
{
    std::lock_guard<std::mutex> lock(m_tree_lock);
    m_tree.reset();
    m_tree_vcount = m_tree_fcount = -1;
}

const ON_MeshTree* ON_Mesh::MeshTree() const
{
    // The lock is held through the build, so concurrent first queries build one tree. The mutex is
    // not recursive: nothing called from here may call MeshTree or DestroyTree on the same mesh.
    std::lock_guard<std::mutex> lock(m_tree_lock);
    // Only the counts are compared, so a vertex moved directly in m_V goes unnoticed here.
    if (m_tree && m_tree_vcount == m_V.Count() && m_tree_fcount == m_F.Count()) return m_tree.get();
    m_tree.reset();
    m_tree_vcount = m_tree_fcount = -1;
    if (m_F.Count() == 0) return nullptr;
    std::unique_ptr<ON_MeshTree> t(new ON_MeshTree);
    // A failed build is not remembered; a mesh whose faces are all invalid tries again at each
    // call.
    if (!t->Create(*this)) return nullptr;
    m_tree = std::move(t);
    m_tree_vcount = m_V.Count();
    m_tree_fcount = m_F.Count();
    return m_tree.get();
}

bool ON_Mesh::GetClosestPoint(const ON_3dPoint& P, ON_MESH_POINT* Q, double maximum_distance) const
{
    if (!P.IsValid()) return false;
    const ON_MeshTree* tree = MeshTree();
    if (!tree) return false;
    ON_MESH_POINT mp;
    // The search fills a local point, so Q stays untouched when nothing is found within the
    // distance.
    if (!tree->GetClosestPoint(P, &mp, maximum_distance)) return false;
    mp.m_mesh = this;
    if (Q) *Q = mp;
    return true;
}

bool ON_Mesh::GetClosestPoint(const ON_3dPoint& P, ON_3dPoint* Q, int* face_index, double maximum_distance) const
{
    ON_MESH_POINT mp;
    if (!GetClosestPoint(P, &mp, maximum_distance)) return false;
    if (Q) *Q = mp.m_P;
    if (face_index) *face_index = mp.m_face_index;
    return true;
}

int ON_Mesh::TriangleCount() const
{
    int n = 0;
    for (int i = 0; i < m_F.Count(); ++i)
        if (m_F[i].IsTriangle()) ++n;
    return n;
}

// Everything that is not a triangle counts as a quad, invalid faces included.
int ON_Mesh::QuadCount() const { return m_F.Count() - TriangleCount(); }

ON_3dPoint ON_Mesh::Vertex(int vertex_index) const
{
    const ON_3fPoint* p = m_V.At(vertex_index);
    return p ? ON_3dPoint(*p) : ON_3dPoint::UnsetPoint;
}

bool ON_Mesh::SetVertex(int vertex_index, const ON_3fPoint& p)
{
    // An index equal to the count is allowed and appends, so vertices must be added without gaps:
    // with 3 vertices, index 3 appends and index 4 is refused.
    if (vertex_index < 0 || vertex_index > m_V.Count()) return false;
    if (vertex_index == m_V.Count()) m_V.Append(p);
    else m_V[vertex_index] = p;
    DestroyTree();
    return true;
}

bool ON_Mesh::SetVertex(int vertex_index, const ON_3dPoint& p) { return SetVertex(vertex_index, ON_3fPoint(p)); }

bool ON_Mesh::SetVertexNormal(int vertex_index, const ON_3dVector& n)
{
    // The range is that of m_N, not of m_V: on a mesh with four vertices and no normals, the
    // normals must be set from index 0 upwards. The tree is kept, since normals do not affect it.
    if (vertex_index < 0 || vertex_index > m_N.Count()) return false;
    if (vertex_index == m_N.Count()) m_N.Append(ON_3fVector(n));
    else m_N[vertex_index] = ON_3fVector(n);
    return true;
}

bool ON_Mesh::SetQuad(int face_index, int a, int b, int c, int d)
{
    // Vertex indices are checked only for being negative; the upper bound is left to IsValid and
    // FacesInRange.
    if (face_index < 0 || face_index > m_F.Count() || a < 0 || b < 0 || c < 0 || d < 0) return false;
    ON_MeshFace f;
    f.vi[0] = a;
    f.vi[1] = b;
    f.vi[2] = c;
    f.vi[3] = d;
    if (face_index == m_F.Count()) m_F.Append(f);
    else m_F[face_index] = f;
    DestroyTree();
    return true;
}

// Repeating c in the fourth slot is what marks the face as a triangle.
bool ON_Mesh::SetTriangle(int face_index, int a, int b, int c) { return SetQuad(face_index, a, b, c, c); }

// Weaker than ON_MeshFace::IsValid: repeated corners pass, because they can be renumbered without
// trouble. RemapVertices relies on this test, as it indexes its table with every stored corner.
bool ON_Mesh::FacesInRange() const
{
    const int nv = m_V.Count();
    for (int i = 0; i < m_F.Count(); ++i)
        for (int k = 0; k < 4; ++k)
            if (m_F[i].vi[k] < 0 || m_F[i].vi[k] >= nv) return false;
    return true;
}

bool ON_Mesh::IsValid(ON_TextLog* text_log) const
{
    const int nv = m_V.Count(), nf = m_F.Count();
    // Reports to the log when there is one and always returns false, so each check can return its
    // result directly.
    auto fail = [&](const char* what, int index) {
        if (text_log) text_log->Print("ON_Mesh: %s (%d).\n", what, index);
        return false;
    };
    if (nf < 1) return fail("no faces", nf);
    if (nv < 3) return fail("fewer than three vertices", nv);
    for (int i = 0; i < nf; ++i)
        if (!m_F[i].IsValid(nv)) return fail("face with an index outside the vertices or repeated corners", i);
    for (int i = 0; i < nv; ++i)
        if (!m_V[i].IsValid()) return fail("vertex not finite", i);
    if (m_N.Count() != 0 && m_N.Count() != nv) return fail("vertex normal count differs from the vertex count", m_N.Count());
    for (int i = 0; i < m_N.Count(); ++i)
        if (!m_N[i].IsValid()) return fail("vertex normal not finite", i);
    if (m_FN.Count() != 0 && m_FN.Count() != nf) return fail("face normal count differs from the face count", m_FN.Count());
    for (int i = 0; i < m_FN.Count(); ++i)
        if (!m_FN[i].IsValid()) return fail("face normal not finite", i);
    if (m_S.Count() != 0 && m_S.Count() != nv) return fail("surface parameter count differs from the vertex count", m_S.Count());
    if (m_T.Count() != 0 && m_T.Count() != nv) return fail("texture coordinate count differs from the vertex count", m_T.Count());
    return true;
}

void ON_Mesh::Dump(ON_TextLog& text_log) const
{
    text_log.Print("ON_Mesh: %d vertices, %d faces (%d quads)\n", VertexCount(), FaceCount(), QuadCount());
}

bool ON_Mesh::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax) return false;
    ON_BoundingBox b;
    if (bGrowBox) {
        b.m_min = ON_3dPoint(boxmin);
        b.m_max = ON_3dPoint(boxmax);
        // An invalid starting box is dropped, so growing from it gives the same result as not
        // growing.
        if (!b.IsValid()) b = ON_BoundingBox();
    }
    const int nv = m_V.Count();
    bool any = false;
    for (int i = 0; i < m_F.Count(); ++i) {
        const ON_MeshFace& f = m_F[i];
        if (!f.IsValid(nv)) continue;
        for (int k = 0; k < 4; ++k)
            if (m_V[f.vi[k]].IsValid()) {
                b.Set(ON_3dPoint(m_V[f.vi[k]]), true);
                any = true;
            }
    }
    // Without one finite corner of a valid face, all finite vertices count, so a bare vertex list
    // still has a box.
    if (!any)
        for (int i = 0; i < nv; ++i)
            if (m_V[i].IsValid()) b.Set(ON_3dPoint(m_V[i]), true);
    // With bGrowBox and nothing to add, a valid incoming box is returned as it was; otherwise an
    // empty result fails and leaves the outputs unwritten.
    if (!b.IsValid()) return false;
    for (int c = 0; c < 3; ++c) {
        boxmin[c] = b.m_min[c];
        boxmax[c] = b.m_max[c];
    }
    return true;
}

bool ON_Mesh::Transform(const ON_Xform& xform)
{
    if (!xform.IsValid()) return false;
    for (int i = 0; i < m_V.Count(); ++i) m_V[i] = ON_3fPoint(xform * ON_3dPoint(m_V[i]));
    if (m_N.Count() > 0 || m_FN.Count() > 0) {
        // Normals map by the inverse transpose of the linear part.
        ON_Xform lin = xform;
        // Translation and the projective row are cleared, since a direction must not be shifted by
        // them.
        for (int r = 0; r < 3; ++r) lin[r][3] = 0.0;
        lin[3][0] = lin[3][1] = lin[3][2] = 0.0;
        lin[3][3] = 1.0;
        ON_Xform inv = lin;
        // A singular map, such as a flattening onto a plane, has no inverse to carry normals
        // through, so they are dropped; ComputeVertexNormals and ComputeFaceNormals can make new
        // ones.
        if (!inv.Invert()) {
            m_N.Destroy();
            m_FN.Destroy();
        } else {
            auto map = [&inv](ON_3fVector& n) {
                const ON_3dVector v(n);
                // Indexing inv by column first applies its transpose. With x scaled by 2,
                // inv[0][0] is 0.5 and the direction (1, 1, 0) becomes (0.5, 1, 0) before
                // unitising, still perpendicular to the stretched surface.
                ON_3dVector w(inv[0][0] * v.x + inv[1][0] * v.y + inv[2][0] * v.z,
                              inv[0][1] * v.x + inv[1][1] * v.y + inv[2][1] * v.z,
                              inv[0][2] * v.x + inv[1][2] * v.y + inv[2][2] * v.z);
                w.Unitize();
                n = ON_3fVector(w);
            };
            for (int i = 0; i < m_N.Count(); ++i) map(m_N[i]);
            for (int i = 0; i < m_FN.Count(); ++i) map(m_FN[i]);
        }
    }
    DestroyTree();
    return true;
}

namespace {
// The face's area-weighted normal (twice the area for a triangle), zero for an invalid face.
ON_3dVector FaceCross(const ON_Mesh& m, const ON_MeshFace& f)
{
    // Must come before the vertex reads below, which use the face's indices unchecked.
    if (!f.IsValid(m.m_V.Count())) return ON_3dVector::ZeroVector;
    const ON_3dPoint P0 = m.m_V[f.vi[0]], P1 = m.m_V[f.vi[1]], P2 = m.m_V[f.vi[2]], P3 = m.m_V[f.vi[3]];
    // The diagonals of a quad also give twice the area when it is flat: for the unit square, (1,
    // 1, 0) x (-1, 1, 0) is (0, 0, 2).
    const ON_3dVector n = f.IsTriangle() ? ON_CrossProduct(P1 - P0, P2 - P0) : ON_CrossProduct(P2 - P0, P3 - P1);
    return n.IsValid() ? n : ON_3dVector::ZeroVector;
}
}  // namespace

bool ON_Mesh::ComputeFaceNormals()
{
    if (m_F.Count() == 0) return false;
    m_FN.SetCount(m_F.Count());
    for (int i = 0; i < m_F.Count(); ++i) {
        ON_3dVector n = FaceCross(*this, m_F[i]);
        // Invalid and degenerate faces still fill their slot, which keeps m_FN parallel to m_F.
        if (!n.Unitize()) n = ON_3dVector::ZeroVector;
        m_FN[i] = ON_3fVector(n);
    }
    return true;
}

bool ON_Mesh::ComputeVertexNormals()
{
    if (m_F.Count() == 0 || m_V.Count() == 0) return false;
    std::vector<ON_3dVector> sum(static_cast<size_t>(m_V.Count()));
    for (int i = 0; i < m_F.Count(); ++i) {
        const ON_MeshFace& f = m_F[i];
        const ON_3dVector n = FaceCross(*this, f);
        // This also skips invalid faces, for which FaceCross returns zero; their indices could lie
        // outside sum.
        if (n.IsZero()) continue;
        const int corners = f.IsTriangle() ? 3 : 4;
        // Adding the cross product before unitising weights by area: triangles of area 3 and 1
        // contribute lengths 6 and 2. Stopping at three corners keeps a triangle's third vertex
        // from being counted twice.
        for (int k = 0; k < corners; ++k) sum[static_cast<size_t>(f.vi[k])] += n;
    }
    m_N.SetCount(m_V.Count());
    for (int i = 0; i < m_V.Count(); ++i) {
        ON_3dVector n = sum[static_cast<size_t>(i)];
        if (!n.Unitize()) n = ON_3dVector::ZeroVector;
        m_N[i] = ON_3fVector(n);
    }
    return true;
}

bool ON_Mesh::UnitizeVertexNormals()
{
    for (int i = 0; i < m_N.Count(); ++i) {
        ON_3dVector n(m_N[i]);
        if (!n.Unitize()) n = ON_3dVector::ZeroVector;
        m_N[i] = ON_3fVector(n);
    }
    // False means there were no normals to work on, not that one had zero length.
    return m_N.Count() > 0;
}

void ON_Mesh::RemapVertices(const std::vector<int>& remap, int new_count, const std::vector<int>& source)
{
    // source[j]: the old index of new vertex j; remap[i]: the new index of old vertex i.
    auto pick = [&](auto& arr) {
        // An optional array that does not run parallel to the vertices is left as it is, since
        // source could index past its end.
        if (arr.Count() != m_V.Count()) return;
        std::remove_reference_t<decltype(arr)> out;
        out.Reserve(new_count);
        for (int j = 0; j < new_count; ++j) out.Append(arr[source[static_cast<size_t>(j)]]);
        arr.Swap(out);
    };
    pick(m_N);
    pick(m_S);
    pick(m_T);
    // m_V goes last because pick compares each array with the vertex count; swapping it earlier
    // would make the others look mismatched and be skipped.
    pick(m_V);
    // No corner may map to -1; callers leave that value only for vertices no face uses.
    for (int i = 0; i < m_F.Count(); ++i)
        for (int k = 0; k < 4; ++k) m_F[i].vi[k] = remap[static_cast<size_t>(m_F[i].vi[k])];
    DestroyTree();
}

bool ON_Mesh::Compact()
{
    if (!FacesInRange()) return false;
    const int nv = m_V.Count();
    std::vector<char> used(static_cast<size_t>(nv), 0);
    for (int i = 0; i < m_F.Count(); ++i)
        for (int k = 0; k < 4; ++k) used[static_cast<size_t>(m_F[i].vi[k])] = 1;
    std::vector<int> remap(static_cast<size_t>(nv), -1), source;
    for (int i = 0; i < nv; ++i)
        if (used[static_cast<size_t>(i)]) {
            // With five vertices of which faces use 0, 2 and 4, remap becomes {0, -1, 1, -1, 2}
            // and source {0, 2, 4}.
            remap[static_cast<size_t>(i)] = static_cast<int>(source.size());
            source.push_back(i);
        }
    // When every vertex is used nothing is touched, and the tree survives. A mesh without faces
    // loses all its vertices.
    if (static_cast<int>(source.size()) != nv) RemapVertices(remap, static_cast<int>(source.size()), source);
    return true;
}

bool ON_Mesh::CombineIdenticalVertices(bool bIgnoreVertexNormals, bool bIgnoreTextureCoordinates)
{
    if (!FacesInRange()) return false;
    const int nv = m_V.Count();
    // An attribute takes part only when it is stored for every vertex; otherwise the key holds a
    // default value in its place.
    const bool useN = !bIgnoreVertexNormals && m_N.Count() == nv;
    const bool useT = !bIgnoreTextureCoordinates && m_T.Count() == nv;
    const bool useS = !bIgnoreTextureCoordinates && m_S.Count() == nv;
    // Exact comparison of the stored values; the key orders them, the first index found wins.
    using Key = std::tuple<float, float, float, float, float, float, float, float, double, double>;
    std::map<Key, int> first;
    std::vector<int> remap(static_cast<size_t>(nv), -1), source;
    for (int i = 0; i < nv; ++i) {
        const ON_3fPoint& p = m_V[i];
        const ON_3fVector n = useN ? m_N[i] : ON_3fVector();
        const ON_2fPoint t = useT ? m_T[i] : ON_2fPoint();
        const ON_2dPoint s = useS ? m_S[i] : ON_2dPoint();
        // NaN never equals itself: such a vertex is kept on its own.
        const bool comparable = p.IsValid() && n.IsValid() && t.IsValid() && s.IsValid();
        // Values that are not valid stay out of the map as well because a NaN in a key would break
        // the strict ordering std::map needs.
        if (comparable) {
            // +0 and -0 are the same value.
            auto z = [](float x) { return x == 0.0f ? 0.0f : x; };
            auto zd = [](double x) { return x == 0.0 ? 0.0 : x; };
            const Key key{z(p.x), z(p.y), z(p.z), z(n.x), z(n.y), z(n.z), z(t.x), z(t.y), zd(s.x), zd(s.y)};
            auto it = first.find(key);
            if (it != first.end()) {
                // For vertices A, B, A, remap becomes {0, 1, 0} and source {0, 1}.
                remap[static_cast<size_t>(i)] = it->second;
                continue;
            }
            // The size is read before the push_back below, so it is the new index this vertex is
            // about to get.
            first.emplace(key, static_cast<int>(source.size()));
        }
        remap[static_cast<size_t>(i)] = static_cast<int>(source.size());
        source.push_back(i);
    }
    // Merging can leave a face with repeated corners: if 0 and 1 of the quad (0, 1, 2, 3)
    // coincide, it becomes (0, 0, 1, 2), which IsValid rejects and Cleanup can turn into a
    // triangle.
    if (static_cast<int>(source.size()) != nv) RemapVertices(remap, static_cast<int>(source.size()), source);
    return true;
}

bool ON_Mesh::Cleanup(bool bRemoveNgons, bool bRemoveDegenerateFaces, bool bCompact)
{
    (void)bRemoveNgons;
    if (bRemoveDegenerateFaces) {
        const int nv = m_V.Count();
        // Face normals are filtered along with the faces only when there is one for each;
        // otherwise they cannot be matched and are dropped below.
        const bool keepFN = m_FN.Count() == m_F.Count();
        ON_SimpleArray<ON_MeshFace> faces;
        ON_SimpleArray<ON_3fVector> normals;
        for (int i = 0; i < m_F.Count(); ++i) {
            const ON_MeshFace& f = m_F[i];
            bool ok = true;
            // The range test comes first in the chain, so m_V is never read with a bad index.
            for (int k = 0; k < 4 && ok; ++k) ok = f.vi[k] >= 0 && f.vi[k] < nv && m_V[f.vi[k]].IsValid();
            if (!ok) continue;
            // Distinct corners in order, by index and by coordinates.
            int c[4], n = 0;
            const int corners = f.IsTriangle() ? 3 : 4;
            for (int k = 0; k < corners; ++k) {
                bool dup = false;
                // Of corners at the same place the first index is kept, so the quad (5, 6, 6, 7)
                // gives c = {5, 6, 7} and is stored as (5, 6, 7, 7).
                for (int j = 0; j < n && !dup; ++j) dup = c[j] == f.vi[k] || m_V[c[j]] == m_V[f.vi[k]];
                if (!dup) c[n++] = f.vi[k];
            }
            if (n < 3) continue;
            ON_MeshFace g;
            g.vi[0] = c[0];
            g.vi[1] = c[1];
            g.vi[2] = c[2];
            g.vi[3] = n == 4 ? c[3] : c[2];
            faces.Append(g);
            if (keepFN) normals.Append(m_FN[i]);
        }
        m_F.Swap(faces);
        if (keepFN) m_FN.Swap(normals);
        else m_FN.Destroy();
        DestroyTree();
    }
    // Compacting after the removal also drops vertices that only removed faces used. Without the
    // removal, a face out of range makes Compact refuse.
    if (bCompact && !Compact()) return false;
    return IsValid();
}

ON_Mesh* ON_Mesh::From3dPolygon(const ON_SimpleArray<ON_3dPoint>& polygon, double tolerance, ON_Mesh* mesh)
{
    // Written as a negated comparison so that NaN also falls back to 0.
    if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) tolerance = 0.0;
    std::vector<ON_3dPoint> pts;
    for (int i = 0; i < polygon.Count(); ++i) {
        const ON_3dPoint& p = polygon[i];
        if (!p.IsValid()) return nullptr;
        // The distance is taken from the last point kept, not the last one read: with tolerance
        // 0.1 and x at 0, 0.06 and 0.12, only 0.06 is dropped.
        if (!pts.empty() && pts.back().DistanceTo(p) <= tolerance) continue;
        pts.push_back(p);
    }
    while (pts.size() > 1 && pts.front().DistanceTo(pts.back()) <= tolerance) pts.pop_back();
    const int n = static_cast<int>(pts.size());
    if (n < 3) return nullptr;
    // Newell's normal and the centroid give the plane.
    ON_3dVector normal(0, 0, 0);
    ON_3dPoint c(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const ON_3dPoint& a = pts[static_cast<size_t>(i)];
        const ON_3dPoint& b = pts[static_cast<size_t>((i + 1) % n)];
        // Each edge adds to twice the projected area. For the counter-clockwise unit square in the
        // xy plane, the sum in z is 2, so the normal points up.
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
        c = c + a;
    }
    c = c / n;
    // Fails when the enclosed area cancels to zero, as for collinear points.
    if (!normal.Unitize()) return nullptr;
    ON_3dVector xaxis;
    if (!xaxis.PerpendicularTo(normal)) return nullptr;
    // This order makes xaxis, yaxis and normal right-handed, which keeps counter-clockwise
    // polygons counter-clockwise in u and v. The axes need not be unit vectors, since only signs
    // of areas are used later.
    const ON_3dVector yaxis = ON_CrossProduct(normal, xaxis);
    std::vector<double> u(static_cast<size_t>(n)), v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const ON_3dVector d = pts[static_cast<size_t>(i)] - c;
        // The normal has unit length here, so the product is the signed distance from the plane
        // through the centroid.
        if (std::fabs(d * normal) > tolerance) return nullptr;
        u[static_cast<size_t>(i)] = d * xaxis;
        v[static_cast<size_t>(i)] = d * yaxis;
    }
    // Seen from the normal the polygon runs counter-clockwise (Newell's normal says so).
    auto cross = [&](int a, int b, int p) {
        const size_t A = static_cast<size_t>(a), B = static_cast<size_t>(b), P = static_cast<size_t>(p);
        // Twice the signed area of a, b, p in the plane: positive when p lies to the left of the
        // line from a to b.
        return (u[B] - u[A]) * (v[P] - v[A]) - (v[B] - v[A]) * (u[P] - u[A]);
    };
    std::vector<int> ring(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = i;
    std::vector<int> tris;
    // Each pass cuts one ear and shortens the ring by one, so the loop ends after at most n - 3
    // cuts.
    while (ring.size() > 3) {
        const int m = static_cast<int>(ring.size());
        bool clipped = false;
        for (int k = 0; k < m && !clipped; ++k) {
            const int a = ring[static_cast<size_t>((k + m - 1) % m)], b = ring[static_cast<size_t>(k)],
                      e = ring[static_cast<size_t>((k + 1) % m)];
            if (!(cross(a, b, e) > 0.0)) continue;  // reflex or straight corner
            bool empty = true;
            for (int q = 0; q < m && empty; ++q) {
                const int p = ring[static_cast<size_t>(q)];
                if (p == a || p == b || p == e) continue;
                // A point on the ear's border blocks it too. For (0,0), (4,0), (1,1), (0,4), the
                // corner at point 0 is refused because (1,1) lies inside it; the corner at point 1
                // is cut instead, leaving the triangle 0, 2, 3.
                if (cross(a, b, p) >= 0.0 && cross(b, e, p) >= 0.0 && cross(e, a, p) >= 0.0) empty = false;
            }
            if (!empty) continue;
            tris.insert(tris.end(), {a, b, e});
            ring.erase(ring.begin() + k);
            clipped = true;
        }
        if (!clipped) return nullptr;  // crosses itself
    }
    if (!(cross(ring[0], ring[1], ring[2]) > 0.0)) {
        // After earlier cuts, a last triple without positive area is left out instead of failing
        // the call; its points still become vertices.
        if (tris.empty()) return nullptr;  // three collinear points
    } else {
        tris.insert(tris.end(), {ring[0], ring[1], ring[2]});
    }
    // Nothing is allocated or cleared until all checks have passed, so the failure returns above
    // neither leak nor alter mesh. A mesh created here belongs to the caller.
    ON_Mesh* out = mesh ? mesh : new ON_Mesh;
    out->Destroy();
    for (int i = 0; i < n; ++i) {
        // After Destroy each i equals the current count, so both calls append, and the ring
        // indices in tris are vertex indices as they stand.
        out->SetVertex(i, pts[static_cast<size_t>(i)]);
        out->SetVertexNormal(i, normal);
    }
    for (size_t t = 0; t + 2 < tris.size(); t += 3) out->SetTriangle(out->FaceCount(), tris[t], tris[t + 1], tris[t + 2]);
    return out;
}
