// The two search trees of a triangle mesh, octrees over single-precision
// boxes: the vertex tree of fixed depth, whose deepest nodes hold vertex
// indices, and the face tree, which splits a node while it holds more faces
// than a limit, each face moving into the child whose box strictly contains
// all its vertices. The node list orders face-tree nodes by a (squared)
// distance for the best-first searches.
//
// Octants: a box is halved at its midpoints; a point goes to the upper half
// of an axis when (p - min) / (max - min) > 0.5 (exactly 0.5 stays below,
// points outside go to the nearer side); octant = 2 xUpper + 4 yUpper + zUpper.
#pragma once

#include "framework/HevKrString.h"
#include "kernel/queries/Krx3DFBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KrxSTLModel;
struct KrxSTLFace;
struct KrxSTLVertex;

// The octant of a point in a box, and the box of octant i.
int KrxSTLOctantOf(const Krx3DFBox& box, const Krx3DFPoint& p);
Krx3DFBox KrxSTLOctantBox(const Krx3DFBox& box, int octant);

// ---------------------------------------------------------------- vertex tree

class KrxSTLVertexTreeNode {
public:
    KrxSTLVertexTreeNode(KrxSTLVertexTreeNode* parent, const Krx3DFBox& box) : parent(parent), box(box) {}

    KrxSTLVertexTreeNode* parent;
    std::unique_ptr<KrxSTLVertexTreeNode> children[8];
    Krx3DFBox box;
    std::vector<std::int32_t> items;
};

class KrxSTLVertexTree {
public:
    KrxSTLVertexTree() = default;
    KrxSTLVertexTree(const Krx3DFBox& box, int depth) { Reset(box, depth); }

    // Sets the depth and starts over with an empty root over the box.
    void Reset(const Krx3DFBox& box, int depth);
    // Stores the index at the tree's depth (nothing with depth 0 or less).
    bool Insert(const Krx3DFPoint& point, int index);
    // The node to search first for the point: the first occupied node on its
    // octant path, else the last existing one; false without a root.
    bool FindLeaf(const Krx3DFPoint& point, const KrxSTLVertexTreeNode*& node) const;
    // Appends the index-holding nodes below `start` (the root when null)
    // whose boxes the infinite line meets; true when the start box is met.
    bool CollectHitByLine(const Krx3DFPoint& point, const Krx3DFVector& direction, const KrxSTLVertexTreeNode* start,
                          std::vector<const KrxSTLVertexTreeNode*>& nodes) const;
    // The same for the boxes the plane through the point cuts.
    bool CollectCutByPlane(const Krx3DFPoint& point, const Krx3DFVector& normal, const KrxSTLVertexTreeNode* start,
                           std::vector<const KrxSTLVertexTreeNode*>& nodes) const;
    // The node's own count when it holds any, else the sum over its children.
    int CountItems(const KrxSTLVertexTreeNode* node) const;

    const KrxSTLVertexTreeNode* GetRoot() const { return m_root.get(); }
    int GetDepth() const { return m_depth; }
    Krx3DFBox GetBox() const { return m_root ? m_root->box : Krx3DFBox(); }
    int GetCount() const { return m_root ? CountItems(m_root.get()) : 0; }
    void ShowTmp(int color) const;

private:
    std::unique_ptr<KrxSTLVertexTreeNode> m_root;
    int m_depth = 0;
};

// ---------------------------------------------------------------- face tree

class KrxSTLFaceTreeNode;
class KrxSTLNodeDistanceList;

struct KrxSTLNodeDistance {
    const KrxSTLFaceTreeNode* node = nullptr;
    float distance = 0.0f;
};

// Entries kept in insertion order until sorted; the sort is stable and
// ascending, so entries of equal distance keep their order.
class KrxSTLNodeDistanceList {
public:
    KrxSTLNodeDistanceList(int capacity, bool zeroOnRemove);

    void Append(const KrxSTLFaceTreeNode* node, float distance);
    void InsertAt(int index, const KrxSTLFaceTreeNode* node, float distance);
    void RemoveAt(int index);
    void Clear();
    void Sort();
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // index must be below GetCount.
    const KrxSTLNodeDistance& GetAt(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    bool GetZeroOnRemove() const { return m_zeroOnRemove; }

private:
    std::vector<KrxSTLNodeDistance> m_entries;
    bool m_zeroOnRemove;
};

class KrxSTLFaceTreeNode {
public:
    using Children = std::array<std::unique_ptr<KrxSTLFaceTreeNode>, 8>;

    KrxSTLFaceTreeNode(KrxSTLFaceTreeNode* parent, const Krx3DFBox& box) : parent(parent), box(box) {}

    // Appends the existing children with their squared box distance from the
    // point, in slot order, and sorts the list; nothing for a leaf.
    void CollectChildrenByDistance(const Krx3DFPoint& point, KrxSTLNodeDistanceList& list) const;
    int GetDepth() const;
    // Faces held by the node and all its descendants.
    int GetFaceCount() const;
    bool IsLeaf() const { return children == nullptr; }

    KrxSTLFaceTreeNode* parent;
    std::unique_ptr<Children> children;  // none for a leaf; slots may be empty
    Krx3DFBox box;
    std::vector<std::int32_t> faces;  // held by this node itself
};

class KrxSTLFaceTree {
public:
    KrxSTLFaceTree() = default;
    // Keeps the box and the limit for Build (faces, vertices).
    KrxSTLFaceTree(const Krx3DFBox& box, int leafLimit) : m_box(box), m_leafLimit(leafLimit) {}

    // Builds over the box with the leaf limit; true when every face ended up
    // in the tree exactly once. A face that names a vertex that does not
    // exist, or a box that is empty or not finite, is refused (false, no root).
    bool Build(const Krx3DFBox& box, const std::vector<KrxSTLFace>& faces, const std::vector<KrxSTLVertex>& vertices,
               int limit);
    bool Build(const std::vector<KrxSTLFace>& faces, const std::vector<KrxSTLVertex>& vertices) {
        return Build(m_box, faces, vertices, m_leafLimit);
    }
    // Every node whose box the infinite line meets (parents before children,
    // slot order), with its squared box distance from the point, sorted;
    // true when any was collected.
    bool CollectHitByLine(const Krx3DFPoint& point, const Krx3DFVector& direction,
                          KrxSTLNodeDistanceList& list) const;

    const KrxSTLFaceTreeNode* GetRoot() const { return m_root.get(); }
    int GetMaxDepth() const;
    int GetNodeCount() const;
    int GetFaceCount() const { return m_root ? m_root->GetFaceCount() : 0; }
    const Krx3DFBox& GetBox() const { return m_box; }
    int GetLeafLimit() const { return m_leafLimit; }
    // "Depth: ", "NodeAmount: ", "FaceAmount: " and the node texts.
    HevKrWString Dump() const;
    void ShowTmp(int color) const;

private:
    std::unique_ptr<KrxSTLFaceTreeNode> m_root;
    Krx3DFBox m_box;
    int m_leafLimit = 1000;
};
