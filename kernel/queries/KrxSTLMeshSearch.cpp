#include "kernel/queries/KrxSTLMeshSearch.h"

#include "kernel/queries/KrxSTLModel.h"

#include <algorithm>
#include <cmath>

namespace {

bool MeshSearchIsFiniteBox(const Krx3DFBox& box) {
    float lo[3];
    float hi[3];
    box.GetCorners(lo, hi);
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) {
            return false;
        }
    }
    return true;
}

// The plane test of the vertex tree: a corner on the other side of the
// plane than the minimum corner (corners on the plane do not count).
bool MeshSearchPlaneCuts(const Krx3DFBox& box, const Krx3DFPoint& point, const Krx3DFVector& normal) {
    float lo[3];
    float hi[3];
    box.GetCorners(lo, hi);
    const float offset = normal.Dot(point.GetData());
    float first = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Krx3DFVector c((i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]);
        const float value = normal.Dot(c) - offset;
        if (i == 0) {
            first = value;
        } else if (first * value < 0.0f) {
            return true;
        }
    }
    return false;
}

void MeshSearchShowFaceBoxes(const KrxSTLFaceTreeNode* node, int color) {
    if (node == nullptr) {
        return;
    }
    node->box.ShowTmp(color);
    if (node->children) {
        for (const auto& child : *node->children) {
            MeshSearchShowFaceBoxes(child.get(), color);
        }
    }
}

void MeshSearchShowVertexBoxes(const KrxSTLVertexTreeNode* node, int color) {
    if (node == nullptr) {
        return;
    }
    node->box.ShowTmp(color);
    for (const auto& child : node->children) {
        MeshSearchShowVertexBoxes(child.get(), color);
    }
}

// True when the child's box strictly contains every vertex of the face.
bool MeshSearchFits(const Krx3DFBox& box, const KrxSTLFace& face, const std::vector<KrxSTLVertex>& vertices) {
    if (face.vertices.empty()) {
        return false;
    }
    for (const std::int32_t v : face.vertices) {
        if (!box.ContainsStrictly(vertices[static_cast<std::size_t>(v)].position)) {
            return false;
        }
    }
    return true;
}

// The largest extent of the face's box on any axis, and that box.
Krx3DFBox MeshSearchFaceBox(const KrxSTLFace& face, const std::vector<KrxSTLVertex>& vertices) {
    Krx3DFBox box;
    for (const std::int32_t v : face.vertices) {
        box.AddPoint(vertices[static_cast<std::size_t>(v)].position);
    }
    return box;
}

// Whether the face is small against the cell: its largest extent at most
// half the cell's largest, so that it can be given to the cell of its
// centre and the cell's box grown over it while the cells below still
// halve towards the faces' size (a thin cell of a flat sheet takes faces
// larger than its thickness).
bool MeshSearchSmallFor(const Krx3DFBox& face, const Krx3DFBox& cell) {
    float f[6];
    float c[6];
    face.Get(f[0], f[1], f[2], f[3], f[4], f[5]);
    cell.Get(c[0], c[1], c[2], c[3], c[4], c[5]);
    float faceSize = 0.0f;
    float cellSize = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        faceSize = std::max(faceSize, f[2 * axis + 1] - f[2 * axis]);
        cellSize = std::max(cellSize, c[2 * axis + 1] - c[2 * axis]);
    }
    return faceSize <= 0.5f * cellSize;
}

// Deeper splits stop here whatever the faces (a cluster of faces at one
// point would otherwise split until the cells vanish).
constexpr int kMeshSearchMaxDepth = 40;

// Offers the node's faces to eight new children over the octants of the
// node's cell. A face strictly inside an octant goes to it; a face that
// straddles the octants' planes goes to the octant of its centre when it is
// small against that octant, and the child's box grows over it; larger
// faces stay with the node. So a node's box bounds its own faces and every
// face below it, and few faces stay in the upper nodes, where every query
// along a line through them tests them all. Keeps the children that
// received faces with their cells; false (node unchanged) when no face moved.
bool MeshSearchDistribute(KrxSTLFaceTreeNode& node, const Krx3DFBox& cell, const std::vector<KrxSTLFace>& faces,
                          const std::vector<KrxSTLVertex>& vertices, std::array<Krx3DFBox, 8>& cells) {
    auto children = std::make_unique<KrxSTLFaceTreeNode::Children>();
    for (int i = 0; i < 8; ++i) {
        cells[static_cast<std::size_t>(i)] = KrxSTLOctantBox(cell, i);
        (*children)[i] = std::make_unique<KrxSTLFaceTreeNode>(&node, cells[static_cast<std::size_t>(i)]);
    }
    std::vector<std::int32_t> stay;
    bool moved = false;
    for (const std::int32_t f : node.faces) {
        // The octant boxes do not overlap inside: only the octant of the
        // first vertex can strictly contain the whole face.
        const KrxSTLFace& face = faces[static_cast<std::size_t>(f)];
        int slot = -1;
        if (!face.vertices.empty()) {
            const int i = KrxSTLOctantOf(cell, vertices[static_cast<std::size_t>(face.vertices[0])].position);
            if (MeshSearchFits(cells[static_cast<std::size_t>(i)], face, vertices)) {
                slot = i;
            } else {
                const Krx3DFBox box = MeshSearchFaceBox(face, vertices);
                const int centre = KrxSTLOctantOf(cell, box.GetCenter());
                if (MeshSearchSmallFor(box, cells[static_cast<std::size_t>(centre)])) {
                    slot = centre;
                    (*children)[centre]->box.Union(box);
                }
            }
        }
        if (slot < 0) {
            stay.push_back(f);
        } else {
            (*children)[slot]->faces.push_back(f);
            moved = true;
        }
    }
    if (!moved) {
        return false;
    }
    for (auto& child : *children) {
        if (child->faces.empty()) {
            child.reset();
        } else {
            child->faces.shrink_to_fit();
        }
    }
    stay.shrink_to_fit();
    node.faces.swap(stay);
    node.children = std::move(children);
    return true;
}

// Splits the node over its cell while it holds more than the limit; its box
// then grows over its children's.
void MeshSearchSplit(KrxSTLFaceTreeNode& node, const Krx3DFBox& cell, const std::vector<KrxSTLFace>& faces,
                     const std::vector<KrxSTLVertex>& vertices, int limit, int depth) {
    if (node.children || static_cast<int>(node.faces.size()) <= limit || depth >= kMeshSearchMaxDepth) {
        return;
    }
    std::array<Krx3DFBox, 8> cells;
    if (!MeshSearchDistribute(node, cell, faces, vertices, cells)) {
        return;
    }
    for (int i = 0; i < 8; ++i) {
        if (auto& child = (*node.children)[i]) {
            MeshSearchSplit(*child, cells[static_cast<std::size_t>(i)], faces, vertices, limit, depth + 1);
            node.box.Union(child->box);
        }
    }
}

void MeshSearchCollectLine(const KrxSTLFaceTreeNode* node, const Krx3DFPoint& point, const Krx3DFVector& direction,
                           KrxSTLNodeDistanceList& list) {
    // A node's box bounds every face below it: a line that misses it
    // meets nothing there.
    if (!node->box.LineHits(point, direction, 0.0f)) {
        return;
    }
    list.Append(node, node->box.SquaredDistanceTo(point));
    if (node->children) {
        for (const auto& child : *node->children) {
            if (child) {
                MeshSearchCollectLine(child.get(), point, direction, list);
            }
        }
    }
}

void MeshSearchStatistics(const KrxSTLFaceTreeNode* node, int depth, int& maxDepth, int& count) {
    ++count;
    maxDepth = std::max(maxDepth, depth);
    if (node->children) {
        for (const auto& child : *node->children) {
            if (child) {
                MeshSearchStatistics(child.get(), depth + 1, maxDepth, count);
            }
        }
    }
}

void MeshSearchDumpNode(const KrxSTLFaceTreeNode* node, int depth, HevKrWString& out) {
    out += HevKrWString("Tiefe: ") + HevKrWString(depth, "%d") + HevKrWString("   FaceAmount: ") +
           HevKrWString(static_cast<int>(node->faces.size()), "%d") + HevKrWString("\n");
    if (node->children) {
        for (int i = 0; i < 8; ++i) {
            if ((*node->children)[i]) {
                out += HevKrWString("Index: ") + HevKrWString(i, "%d") + HevKrWString("   ");
                MeshSearchDumpNode((*node->children)[i].get(), depth + 1, out);
            }
        }
    }
}

}  // namespace

int KrxSTLOctantOf(const Krx3DFBox& box, const Krx3DFPoint& p) {
    float lo[3];
    float hi[3];
    box.GetCorners(lo, hi);
    int upper[3];
    for (int i = 0; i < 3; ++i) {
        upper[i] = (p[i] - lo[i]) / (hi[i] - lo[i]) > 0.5f ? 1 : 0;
    }
    return 2 * upper[0] + 4 * upper[1] + upper[2];
}

Krx3DFBox KrxSTLOctantBox(const Krx3DFBox& box, int octant) {
    float lo[3];
    float hi[3];
    box.GetCorners(lo, hi);
    const bool upper[3] = {(octant & 2) != 0, (octant & 4) != 0, (octant & 1) != 0};
    float a[3];
    float b[3];
    for (int i = 0; i < 3; ++i) {
        const float mid = (lo[i] + hi[i]) / 2.0f;
        a[i] = upper[i] ? mid : lo[i];
        b[i] = upper[i] ? hi[i] : mid;
    }
    Krx3DFBox out;
    out.Set(a, b);
    return out;
}

// ---------------------------------------------------------------- vertex tree

void KrxSTLVertexTree::Reset(const Krx3DFBox& box, int depth) {
    m_depth = depth;
    m_root = std::make_unique<KrxSTLVertexTreeNode>(nullptr, box);
}

bool KrxSTLVertexTree::Insert(const Krx3DFPoint& point, int index) {
    if (!m_root || m_depth <= 0) {
        return true;
    }
    KrxSTLVertexTreeNode* node = m_root.get();
    for (int level = 1; level <= m_depth; ++level) {
        const int octant = KrxSTLOctantOf(node->box, point);
        if (!node->children[octant]) {
            node->children[octant] =
                std::make_unique<KrxSTLVertexTreeNode>(node, KrxSTLOctantBox(node->box, octant));
        }
        node = node->children[octant].get();
    }
    node->items.push_back(index);
    return true;
}

bool KrxSTLVertexTree::FindLeaf(const Krx3DFPoint& point, const KrxSTLVertexTreeNode*& node) const {
    if (!m_root) {
        return false;
    }
    const KrxSTLVertexTreeNode* current = m_root.get();
    for (;;) {
        const KrxSTLVertexTreeNode* child = current->children[KrxSTLOctantOf(current->box, point)].get();
        if (child == nullptr) {
            break;
        }
        current = child;
        if (!current->items.empty()) {
            break;
        }
    }
    node = current;
    return true;
}

bool KrxSTLVertexTree::CollectHitByLine(const Krx3DFPoint& point, const Krx3DFVector& direction,
                                        const KrxSTLVertexTreeNode* start,
                                        std::vector<const KrxSTLVertexTreeNode*>& nodes) const {
    const KrxSTLVertexTreeNode* node = start != nullptr ? start : m_root.get();
    if (node == nullptr || !node->box.LineHits(point, direction, 1e-5f)) {
        return false;
    }
    if (!node->items.empty()) {
        nodes.push_back(node);
        return true;
    }
    for (const auto& child : node->children) {
        if (child) {
            CollectHitByLine(point, direction, child.get(), nodes);
        }
    }
    return true;
}

bool KrxSTLVertexTree::CollectCutByPlane(const Krx3DFPoint& point, const Krx3DFVector& normal,
                                         const KrxSTLVertexTreeNode* start,
                                         std::vector<const KrxSTLVertexTreeNode*>& nodes) const {
    const KrxSTLVertexTreeNode* node = start != nullptr ? start : m_root.get();
    if (node == nullptr || !MeshSearchPlaneCuts(node->box, point, normal)) {
        return false;
    }
    if (!node->items.empty()) {
        nodes.push_back(node);
        return true;
    }
    for (const auto& child : node->children) {
        if (child) {
            CollectCutByPlane(point, normal, child.get(), nodes);
        }
    }
    return true;
}

int KrxSTLVertexTree::CountItems(const KrxSTLVertexTreeNode* node) const {
    if (node == nullptr) {
        return 0;
    }
    if (!node->items.empty()) {
        return static_cast<int>(node->items.size());
    }
    int sum = 0;
    for (const auto& child : node->children) {
        sum += CountItems(child.get());
    }
    return sum;
}

void KrxSTLVertexTree::ShowTmp(int color) const { MeshSearchShowVertexBoxes(m_root.get(), color); }

// ---------------------------------------------------------------- node list

KrxSTLNodeDistanceList::KrxSTLNodeDistanceList(int capacity, bool zeroOnRemove) : m_zeroOnRemove(zeroOnRemove) {
    if (capacity > 0) {
        m_entries.reserve(static_cast<std::size_t>(capacity));
    }
}

void KrxSTLNodeDistanceList::Append(const KrxSTLFaceTreeNode* node, float distance) {
    m_entries.push_back(KrxSTLNodeDistance{node, distance});
}

void KrxSTLNodeDistanceList::InsertAt(int index, const KrxSTLFaceTreeNode* node, float distance) {
    const int at = std::max(0, std::min(index, GetCount()));
    m_entries.insert(m_entries.begin() + at, KrxSTLNodeDistance{node, distance});
}

void KrxSTLNodeDistanceList::RemoveAt(int index) {
    if (index >= 0 && index < GetCount()) {
        m_entries.erase(m_entries.begin() + index);
    }
}

void KrxSTLNodeDistanceList::Clear() {
    m_entries.clear();
    if (m_zeroOnRemove) {
        m_entries.shrink_to_fit();
    }
}

void KrxSTLNodeDistanceList::Sort() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const KrxSTLNodeDistance& a, const KrxSTLNodeDistance& b) { return a.distance < b.distance; });
}

// ---------------------------------------------------------------- face tree

void KrxSTLFaceTreeNode::CollectChildrenByDistance(const Krx3DFPoint& point, KrxSTLNodeDistanceList& list) const {
    if (!children) {
        return;
    }
    for (const auto& child : *children) {
        if (child) {
            list.Append(child.get(), child->box.SquaredDistanceTo(point));
        }
    }
    list.Sort();
}

int KrxSTLFaceTreeNode::GetDepth() const {
    int depth = 0;
    for (const KrxSTLFaceTreeNode* p = parent; p != nullptr; p = p->parent) {
        ++depth;
    }
    return depth;
}

int KrxSTLFaceTreeNode::GetFaceCount() const {
    int count = static_cast<int>(faces.size());
    if (children) {
        for (const auto& child : *children) {
            if (child) {
                count += child->GetFaceCount();
            }
        }
    }
    return count;
}

bool KrxSTLFaceTree::Build(const Krx3DFBox& box, const std::vector<KrxSTLFace>& faces,
                           const std::vector<KrxSTLVertex>& vertices, int limit) {
    m_root.reset();
    m_box = box;
    m_leafLimit = limit;
    if (box.IsEmpty() || !MeshSearchIsFiniteBox(box)) {
        return false;
    }
    const auto count = static_cast<std::int32_t>(vertices.size());
    for (const KrxSTLFace& f : faces) {
        for (const std::int32_t v : f.vertices) {
            if (v < 0 || v >= count) {
                return false;
            }
        }
    }
    m_root = std::make_unique<KrxSTLFaceTreeNode>(nullptr, box);
    const int n = static_cast<int>(faces.size());
    m_root->faces.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        m_root->faces[static_cast<std::size_t>(j)] = j;
    }
    // The root splits like every other node; one that holds no more than
    // the limit, or whose faces fit no octant, keeps them all in order.
    MeshSearchSplit(*m_root, box, faces, vertices, limit, 0);
    return m_root->GetFaceCount() == n;
}

bool KrxSTLFaceTree::CollectHitByLine(const Krx3DFPoint& point, const Krx3DFVector& direction,
                                      KrxSTLNodeDistanceList& list) const {
    if (!m_root) {
        return false;
    }
    const int before = list.GetCount();
    MeshSearchCollectLine(m_root.get(), point, direction, list);
    if (list.GetCount() == before) {
        return false;
    }
    list.Sort();
    return true;
}

int KrxSTLFaceTree::GetMaxDepth() const {
    if (!m_root) {
        return 0;
    }
    int depth = 0;
    int count = 0;
    MeshSearchStatistics(m_root.get(), 0, depth, count);
    return depth;
}

int KrxSTLFaceTree::GetNodeCount() const {
    if (!m_root) {
        return 0;
    }
    int depth = 0;
    int count = 0;
    MeshSearchStatistics(m_root.get(), 0, depth, count);
    return count;
}

HevKrWString KrxSTLFaceTree::Dump() const {
    HevKrWString out = HevKrWString("Depth: ") + HevKrWString(GetMaxDepth(), "%d") + HevKrWString("\n") +
                       HevKrWString("NodeAmount: ") + HevKrWString(GetNodeCount(), "%d") + HevKrWString("\n") +
                       HevKrWString("FaceAmount: ") + HevKrWString(GetFaceCount(), "%d") + HevKrWString("\n");
    if (m_root) {
        MeshSearchDumpNode(m_root.get(), 0, out);
    }
    return out;
}

void KrxSTLFaceTree::ShowTmp(int color) const { MeshSearchShowFaceBoxes(m_root.get(), color); }
