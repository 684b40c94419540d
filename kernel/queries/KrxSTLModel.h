// The kernel's triangle (polygon) mesh in single precision: vertices with
// normals and the faces around them, faces with their vertex loops, normals
// and edge neighbours, the bounding box, and two search structures built on
// demand (a point tree over the vertices for distances, a box tree over the
// faces for projections). KrxSTLModelOperatorsDist keeps one point-to-mesh
// distance operator per mesh of a set, and FindNearestMeshPoint asks all of
// them for the nearest foot point of one point.
//
// Indices given by the caller (a face's vertices, a vertex's faces) are not
// trusted: entries outside the arrays are ignored by every operation here.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DFloat.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/Krx3DFBox.h"
#include "kernel/queries/KrxSTLResultDataList.h"

#include <cstdint>
#include <memory>
#include <vector>

class KrxSTLVertexTree;
class KrxSTLFaceTree;
class KrxSTLModelOperatorDist;

struct KrxSTLVertex {
    Krx3DFPoint position;
    Krx3DFVector normal;
    std::vector<std::int32_t> faces;  // the faces that use the vertex
};

struct KrxSTLFace {
    // In order around the face: edge j runs from vertex j to vertex j + 1,
    // the last edge back to vertex 0.
    std::vector<std::int32_t> vertices;
    Krx3DFVector normal;
    std::vector<std::int32_t> neighbourEdges;  // per edge; -1 for none
    std::vector<std::int32_t> neighbourFaces;  // per edge; -1 on the boundary
};

class KrxSTLModel : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSTLModel, HevKrBaseUnknown)
public:
    // Reserves room (counts below 0 reserve nothing).
    KrxSTLModel(int vertexCount, int faceCount);
    KrxSTLModel(const KrxSTLModel&) = delete;
    KrxSTLModel& operator=(const KrxSTLModel&) = delete;
    ~KrxSTLModel() override;

    // Appends a copy and grows the box by a finite position.
    void AddVertex(const KrxSTLVertex& vertex);
    void AddFace(const KrxSTLFace& face);
    // Neighbour tables, triangle normals and vertex normals.
    void BuildTopology();

    const std::vector<KrxSTLVertex>& GetVertices() const { return m_vertices; }
    const std::vector<KrxSTLFace>& GetFaces() const { return m_faces; }
    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    int GetFaceCount() const { return static_cast<int>(m_faces.size()); }
    // The two vertex records of an edge; false (outputs unchanged) when the
    // face, the edge or one of its vertices does not exist.
    bool GetEdgeVertices(int face, int edge, KrxSTLVertex& a, KrxSTLVertex& b) const;
    Krx3DBox GetBox() const { return m_box.ToDouble(); }
    const Krx3DFBox& GetFBox() const { return m_box; }

    // Build the trees once; later calls keep the existing tree. Both are
    // built over the box grown by 0.001 of its diagonal on every side: the
    // vertex tree of depth 4, the face tree with 1000 faces per leaf.
    bool BuildVertexTree();
    bool BuildFaceTree();
    const KrxSTLVertexTree* GetVertexTree() const { return m_vertexTree.get(); }
    const KrxSTLFaceTree* GetFaceTree() const { return m_faceTree.get(); }
    // The distance operators answer through the exact search over the face
    // tree; the vertex tree serves the local walk of the older search.
    bool BuildDistanceSearch();
    // The face tree, which the projections search.
    bool BuildProjectionSearch() { return BuildFaceTree(); }
    void PrepareForDistance() { BuildDistanceSearch(); }
    void PrepareForProjection() { BuildProjectionSearch(); }
    // The preparation the distance set needs.
    void Prepare() { PrepareForDistance(); }

    // ---- the store of result lists, one per key pair, in insertion order
    // (a list matches when both its keys equal the given ones; the first
    // match in store order is used)
    // Replaces the values and indices of the matching list (its objects
    // stay); without one, appends a new list with these keys and vectors.
    void StoreResult(std::int32_t key1, std::int32_t key2, const std::vector<double>& values,
                     const std::vector<std::int32_t>& indices);
    // Copies the matching list's vectors (objects) out; false, the outputs
    // unchanged, without a match.
    bool FindResult(std::int32_t key1, std::int32_t key2, std::vector<double>& values,
                    std::vector<std::int32_t>& indices) const;
    bool FindResultObjects(std::int32_t key1, std::int32_t key2,
                           std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects) const;
    // Replaces the matching list's objects; false, nothing stored, without
    // a match.
    bool StoreResultObjects(std::int32_t key1, std::int32_t key2,
                            const std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects);
    // A negative key releases every list; otherwise the lists whose key2
    // equals the key, the others keeping their order.
    void RemoveResults(std::int32_t key2);
    const std::vector<HevKrRefPtr<KrxSTLResultDataList>>& GetResultLists() const { return m_results; }

private:
    KrxSTLResultDataList* FindResultList(std::int32_t key1, std::int32_t key2) const;

    Krx3DFBox InflatedBox() const;

    std::vector<KrxSTLVertex> m_vertices;
    std::vector<KrxSTLFace> m_faces;
    Krx3DFBox m_box;
    std::unique_ptr<KrxSTLVertexTree> m_vertexTree;
    std::unique_ptr<KrxSTLFaceTree> m_faceTree;
    std::vector<HevKrRefPtr<KrxSTLResultDataList>> m_results;
};

// One distance operator per mesh of a set, in the order of the meshes.
class KrxSTLModelOperatorsDist : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSTLModelOperatorsDist, HevKrBaseUnknown)
public:
    KrxSTLModelOperatorsDist();
    KrxSTLModelOperatorsDist(const KrxSTLModelOperatorsDist& other);
    KrxSTLModelOperatorsDist& operator=(const KrxSTLModelOperatorsDist& other);
    ~KrxSTLModelOperatorsDist() override;

    // One operator per entry: surplus operators are dropped from the end,
    // missing ones appended; each operator gets its mesh, a null entry
    // leaves its operator without one.
    void SetModels(const std::vector<KrxSTLModel*>& models);
    int GetOperatorCount() const { return static_cast<int>(m_operators.size()); }
    // Null for an index outside the set.
    KrxSTLModelOperatorDist* GetOperator(int i);

private:
    std::vector<HevKrRefPtr<KrxSTLModelOperatorDist>> m_operators;
};

// The nearest foot point of one point over the meshes of the list. The
// caller sets keptMinimum to -1 before each point and clears foundFlag; null
// entries are skipped; a mesh replaces the kept foot only when its distance
// is strictly smaller (the first of equal minima stays). An answer that is
// not a distance (NaN, or -1 for a search that found no vertex) is never
// kept, so found stays clear when no mesh could measure.
void FindNearestMeshPoint(double& keptMinimum, unsigned char& flag, unsigned char& foundFlag,
                          const Krx3DPoint& point, Krx3DPoint& foot, const std::vector<KrxSTLModel*>& meshes,
                          KrxSTLModelOperatorsDist& operators);
