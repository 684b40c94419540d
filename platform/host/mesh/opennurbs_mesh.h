// Stands in for the host SDK: ON_Mesh (float vertices, triangle and quad faces, normals,
// surface parameters, texture coordinates), its line-intersection and closest-point tree
// (ON_MeshTree, ON_MeshTreeNode, ON_CMX_EVENT, ON_MESH_POINT), ON_IntersectLineAndTriangle
// and ON_MeshParameters. Conventions chosen here:
// - A face is four vertex indices; a triangle repeats its third index (vi[2] == vi[3]).
//   A face is valid when its indices lie in [0, vertex count) and its corners are
//   distinct. Faces are never read through an index outside the vertex array: queries
//   skip invalid faces, and the editing calls that renumber vertices refuse a mesh
//   that has faces out of range (false, the mesh unchanged).
// - A quad is split along its diagonal 0-2 into the triangles (0, 1, 2) and (0, 2, 3)
//   for intersections and closest points; its normal is the cross product of its
//   diagonals, (P2 - P0) x (P3 - P1).
// - The tree is built on first use and dropped by every mutating call, by
//   DestroyTree() and when the vertex or face count changed since it was built. A
//   caller that edits m_V or m_F in place without changing the counts calls
//   DestroyTree() (or DestroyRuntimeCache()) afterwards. The tree holds its own copy
//   of the coordinates, so a stale tree answers stale but never reads freed memory.
// - Line intersections are with the segment from..to: its PointAt parameter in [0, 1].
#pragma once

#include "platform/host/base/opennurbs_fpoint.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/geometry/opennurbs_object.h"

#include <memory>
#include <mutex>
#include <vector>

class ON_Mesh;
class ON_MeshTree;

class ON_MeshFace {
public:
    int vi[4] = {0, 0, 0, 0};

    bool IsTriangle() const { return vi[2] == vi[3]; }
    bool IsQuad() const { return vi[2] != vi[3]; }
    // Indices in [0, vertex_count) and distinct corners (three for a triangle, four for a quad).
    bool IsValid(int vertex_count) const;
};

// Tessellation settings, plain data. Defaults: chord height (sag) 0, i.e. unused,
// refine angle 20 degrees, at least 16 grid quads.
class ON_MeshParameters {
public:
    double m_tolerance = 0.0;           // maximum chord height (sag); 0: not used
    double m_relative_tolerance = 0.0;  // sag relative to the object's size; 0: not used
    double m_refine_angle = 20.0 * ON_PI / 180.0;  // radians between adjacent normals
    double m_grid_angle = 20.0 * ON_PI / 180.0;    // radians for the starting grid
    int m_grid_min_count = 16;          // minimum number of quads of the starting grid
    int m_grid_max_count = 0;           // 0: no maximum
    double m_min_edge_length = 0.0001;
    double m_max_edge_length = 0.0;     // 0: no maximum
    bool m_bRefine = true;
};

// A point on a mesh: the face and the weights of its four corners (a triangle's
// fourth weight is 0; of a quad at most three are not 0), and the point.
class ON_MESH_POINT {
public:
    const ON_Mesh* m_mesh = nullptr;
    int m_face_index = -1;
    double m_t[4] = {0.0, 0.0, 0.0, 0.0};
    ON_3dPoint m_P = ON_3dPoint::UnsetPoint;
};

// An intersection of a line with a mesh face: a point, or (cmx_overlap) the stretch of a
// line lying in a face's plane, from index 0 to 1.
class ON_CMX_EVENT {
public:
    enum TYPE { no_cmx_event = 0, cmx_point = 1, cmx_overlap = 2 };

    struct CurvePoint {
        double m_t = ON_UNSET_VALUE;  // line parameter (ON_Line::PointAt)
        ON_3dPoint m_P = ON_3dPoint::UnsetPoint;
    };

    TYPE m_type = no_cmx_event;
    CurvePoint m_C[2];
    ON_MESH_POINT m_M[2];
};

namespace zh {
// One triangle of the tree, with its own copy of the corner coordinates.
struct MeshTreeTriangle {
    double P[3][3];
    int face_index;
    int corner[3];  // which corners of the face (0..3) the triangle's corners are
};
}  // namespace zh

// A node of the mesh tree: a box holding either two child nodes or a few triangles.
class ON_MeshTreeNode {
public:
    ON_BoundingBox m_bbox;
    const ON_MeshTreeNode* m_down[2] = {nullptr, nullptr};
    int m_triangle_count = 0;
    const zh::MeshTreeTriangle* m_triangles = nullptr;

    bool IsLeaf() const { return m_down[0] == nullptr; }
    // Appends, sorted by line parameter, the intersections of the segment line.from..to
    // with the faces under this node (a hit on an edge shared by two faces once, given to
    // the lower face index). True when at least one event was appended.
    bool IntersectLine(const ON_Line& line, ON_SimpleArray<ON_CMX_EVENT>& events) const;
};

// The tree of a mesh; it is its own root node.
class ON_MeshTree : public ON_MeshTreeNode {
public:
    ON_MeshTree() = default;
    ON_MeshTree(const ON_MeshTree&) = delete;
    ON_MeshTree& operator=(const ON_MeshTree&) = delete;

    // Builds the tree over the mesh's valid faces; false (an empty tree) when there are none.
    bool Create(const ON_Mesh& mesh);
    const ON_Mesh* Mesh() const { return m_mesh; }
    int TriangleCount() const { return static_cast<int>(m_tris.size()); }
    // The nearest point of the tree's faces to P (within maximum_distance when it is > 0).
    bool GetClosestPoint(const ON_3dPoint& P, ON_MESH_POINT* Q, double maximum_distance = 0.0) const;

private:
    int Build(int first, int count, int depth);
    const ON_Mesh* m_mesh = nullptr;
    std::vector<zh::MeshTreeTriangle> m_tris;
    std::vector<ON_MeshTreeNode> m_nodes;
};

class ON_Mesh : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_Mesh)
public:
    ON_Mesh() = default;
    // Room for the given numbers of faces and vertices; the flags reserve room for vertex
    // normals and texture coordinates too.
    ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity, bool has_vertex_normals,
            bool has_vertex_texture_coordinates);
    ON_Mesh(const ON_Mesh& src);
    ON_Mesh& operator=(const ON_Mesh& src);
    ~ON_Mesh() override;

    ON_Mesh* Duplicate() const override { return new ON_Mesh(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    ON::object_type ObjectType() const override { return ON::mesh_object; }
    int Dimension() const override { return 3; }
    // At least one face and three vertices, every face valid, every vertex finite, and the
    // optional arrays either empty or of the right length with finite values.
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    void Dump(ON_TextLog& text_log) const override;
    // The box of the vertices used by valid faces (all finite vertices when there are no faces).
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
    // Vertices and surface-independent normals (by the inverse transpose, unitised).
    bool Transform(const ON_Xform& xform) override;
    void Destroy();

    int VertexCount() const { return m_V.Count(); }
    int FaceCount() const { return m_F.Count(); }
    int TriangleCount() const;
    int QuadCount() const;
    // Vertex i as a double point; ON_3dPoint::UnsetPoint outside the array.
    ON_3dPoint Vertex(int vertex_index) const;

    // vertex_index == VertexCount() appends, a smaller index replaces; false otherwise.
    bool SetVertex(int vertex_index, const ON_3dPoint& p);
    bool SetVertex(int vertex_index, const ON_3fPoint& p);
    bool SetVertexNormal(int vertex_index, const ON_3dVector& n);
    // face_index == FaceCount() appends, a smaller index replaces; false for a negative
    // face or vertex index or a face index beyond the end. Vertex indices beyond the
    // current vertex count are taken (vertices may come later) and make IsValid false
    // until they exist.
    bool SetTriangle(int face_index, int a, int b, int c);
    bool SetQuad(int face_index, int a, int b, int c, int d);

    bool HasVertexNormals() const { return m_V.Count() > 0 && m_N.Count() == m_V.Count(); }
    bool HasFaceNormals() const { return m_F.Count() > 0 && m_FN.Count() == m_F.Count(); }
    bool HasTextureCoordinates() const { return m_V.Count() > 0 && m_T.Count() == m_V.Count(); }
    bool HasSurfaceParameters() const { return m_V.Count() > 0 && m_S.Count() == m_V.Count(); }
    // Unit face normals (a triangle (P1 - P0) x (P2 - P0), a quad (P2 - P0) x (P3 - P1));
    // an invalid or degenerate face gets the zero vector. False when there are no faces.
    bool ComputeFaceNormals();
    // Unit vertex normals: the sum over the valid faces around a vertex of their area-weighted
    // normals (a vertex no face uses gets the zero vector). False when there are no faces.
    bool ComputeVertexNormals();
    bool UnitizeVertexNormals();

    // Removes the vertices no face uses, keeping the order of the others, and renumbers the
    // faces; the per-vertex arrays follow. False, the mesh unchanged, when a face has an
    // index outside the vertex array.
    bool Compact();
    // Makes a broken mesh usable: with bRemoveDegenerateFaces, faces with an index outside
    // the vertex array or a non-finite corner are removed, quads with one repeated corner
    // (by index or by coordinates) become triangles and faces with fewer than three distinct
    // corners are removed; with bCompact, Compact() follows. bRemoveNgons is accepted for
    // the host's signature: this stand-in keeps no n-gons. True when the result is valid.
    bool Cleanup(bool bRemoveNgons, bool bRemoveDegenerateFaces, bool bCompact);
    // Merges vertices with identical coordinates (and identical normals unless
    // bIgnoreVertexNormals, identical texture coordinates and surface parameters unless
    // bIgnoreTextureCoordinates): the first occurrence is kept, later ones are removed and
    // the faces renumbered. False, the mesh unchanged, when a face has an index outside the
    // vertex array.
    bool CombineIdenticalVertices(bool bIgnoreVertexNormals = false, bool bIgnoreTextureCoordinates = false);

    // This stand-in keeps no texture-coordinate box or curvature statistics: nothing to drop.
    void InvalidateTextureCoordinateBoundingBox() {}
    void InvalidateCurvatureStats() {}

    // Triangulates a simple planar polygon (ear clipping in its plane; a repeated closing
    // point and consecutive points within tolerance of each other are dropped): the
    // polygon's points become the vertices, in order, with the plane's normal (by Newell's
    // method: counter-clockwise points face it) as vertex normals. Fills mesh (or a new
    // mesh when it is null) and returns it; null, mesh untouched, for fewer than three
    // points, non-finite points, points farther than tolerance from their plane, or a
    // polygon that crosses itself.
    static ON_Mesh* From3dPolygon(const ON_SimpleArray<ON_3dPoint>& polygon, double tolerance, ON_Mesh* mesh = nullptr);

    // Appends the segments along which the plane (the zero set of the equation, whose
    // normal need not be a unit vector) cuts the valid faces: one segment per face cut,
    // in face order (a quad that is not flat, cut across both of its triangles, gives
    // one per triangle). A face touched in a single point, lying in the plane, or with a
    // non-finite corner gives none; an edge lying in the plane is given once, by the
    // face on the positive side. True when a segment was appended; false, nothing
    // appended, for a zero or non-finite equation.
    bool IntersectPlane(const ON_PlaneEquation& plane, ON_SimpleArray<ON_Line>& segments) const;

    // The tree over the valid faces, built on first use; null when there are none.
    const ON_MeshTree* MeshTree() const;
    void DestroyTree();
    void DestroyRuntimeCache(bool bDelete = true) { (void)bDelete; DestroyTree(); }

    // The global nearest point of the valid faces (within maximum_distance when it is > 0).
    bool GetClosestPoint(const ON_3dPoint& P, ON_MESH_POINT* Q, double maximum_distance = 0.0) const;
    // The same as a point and the index of its face.
    bool GetClosestPoint(const ON_3dPoint& P, ON_3dPoint* Q, int* face_index, double maximum_distance = 0.0) const;

    ON_SimpleArray<ON_3fPoint> m_V;
    ON_SimpleArray<ON_MeshFace> m_F;
    ON_SimpleArray<ON_3fVector> m_N;   // vertex normals
    ON_SimpleArray<ON_3fVector> m_FN;  // face normals
    ON_SimpleArray<ON_2dPoint> m_S;    // surface parameters per vertex
    ON_SimpleArray<ON_2fPoint> m_T;    // texture coordinates per vertex

private:
    bool FacesInRange() const;
    // Keeps the vertices with keep[i] >= 0 and gives them the new index keep[i]; faces are
    // renumbered through remap (old index -> new index).
    void RemapVertices(const std::vector<int>& remap, int new_count, const std::vector<int>& source);

    mutable std::unique_ptr<ON_MeshTree> m_tree;
    mutable int m_tree_vcount = -1, m_tree_fcount = -1;
    mutable std::mutex m_tree_lock;
};

// Intersection of the segment line.from..to with the triangle A, B, C. Answers 0 (none),
// 1 (a point: line_t[0] and the barycentric weights of A, B, C in triangle_bc[0]) or 2 (the
// segment lies in the triangle's plane and crosses it from line_t[0] to line_t[1], the
// weights at both ends in triangle_bc). tolerance > 0 widens the triangle and the segment
// by about that distance. Degenerate triangles and segments answer 0.
int ON_IntersectLineAndTriangle(const ON_3dPoint& A, const ON_3dPoint& B, const ON_3dPoint& C, const ON_Line& line,
                                double tolerance, ON_3dPoint triangle_bc[2], double line_t[2]);
