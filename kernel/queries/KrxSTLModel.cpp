/*
 * Holds a triangle mesh, links its faces edge to edge, and finds the mesh point nearest to a query
 * point across several meshes. Vertices and faces are added first; the topology pass then derives
 * neighbours and normals from the face lists the vertices already carry. Both search trees are
 * built over the slightly enlarged box of the finite vertices, and each is kept once built. The
 * distance set holds one operator per mesh, matched by index, and the nearest-point search asks
 * them in turn and keeps the smallest distance.
 */
#include "kernel/queries/KrxSTLModel.h"

#include "kernel/queries/KrxSTLMeshSearch.h"
#include "kernel/queries/KrxSTLModelOperatorDist.h"

#include <cmath>

namespace {

bool IsFinite(const Krx3DFPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The negated comparison also catches a NaN length, so zero, NaN and infinite lengths all give the
// default vector instead of a division by them.
Krx3DFVector UnitOrZero(const Krx3DFVector& v) {
    const double len = std::sqrt(static_cast<double>(v.Dot(v)));
    if (!(len > 0.0) || !std::isfinite(len)) {
        return Krx3DFVector();
    }
    return Krx3DFVector(static_cast<float>(v[0] / len), static_cast<float>(v[1] / len),
                        static_cast<float>(v[2] / len));
}

}  // namespace

// ---------------------------------------------------------------- KrxSTLModel

KrxSTLModel::KrxSTLModel(int vertexCount, int faceCount) {
    if (vertexCount > 0) {
        m_vertices.reserve(static_cast<std::size_t>(vertexCount));
    }
    if (faceCount > 0) {
        m_faces.reserve(static_cast<std::size_t>(faceCount));
    }
}

KrxSTLModel::~KrxSTLModel() = default;

// The vertex is stored even when its position is not finite, because faces refer to vertices by
// index and skipping one would shift all later ones.
void KrxSTLModel::AddVertex(const KrxSTLVertex& vertex) {
    m_vertices.push_back(vertex);
    // A position that is not a number would poison the box and the trees.
    if (IsFinite(vertex.position)) {
        m_box.AddPoint(vertex.position);
    }
}

void KrxSTLModel::AddFace(const KrxSTLFace& face) { m_faces.push_back(face); }

void KrxSTLModel::BuildTopology() {
    const int nv = GetVertexCount();
    const int nf = GetFaceCount();
    auto valid = [nv](std::int32_t v) { return v >= 0 && v < nv; };

    // Clearing every link first lets -1 mean "not linked yet" below, and makes a repeated call
    // start afresh.
    for (KrxSTLFace& f : m_faces) {
        f.neighbourEdges.assign(f.vertices.size(), -1);
        f.neighbourFaces.assign(f.vertices.size(), -1);
    }

    for (KrxSTLFace& f : m_faces) {
        if (f.vertices.size() != 3 || !valid(f.vertices[0]) || !valid(f.vertices[1]) || !valid(f.vertices[2])) {
            continue;
        }
        const Krx3DFPoint& p0 = m_vertices[f.vertices[0]].position;
        const Krx3DFVector e1 = UnitOrZero(m_vertices[f.vertices[1]].position - p0);
        const Krx3DFVector e2 = UnitOrZero(m_vertices[f.vertices[2]].position - p0);
        // The cross product of two unit edges has the sine of the angle at the first corner as its
        // length, so the stored normal is not unit length: a 30 degree corner gives 0.5.
        Krx3DFVector n = e1.Cross(e2);
        const float len2 = n.SquaredLength();
        // Written as a negation so that a NaN also takes the fallback, as do collapsed or
        // collinear triangles.
        if (!(len2 >= 1e-30f)) {
            n = Krx3DFVector(0.0f, 0.0f, 1.0f);
        }
        f.normal = n;
    }

    for (int i = 0; i < nf; ++i) {
        const int count = static_cast<int>(m_faces[i].vertices.size());
        for (int j = 0; j < count; ++j) {
            // Already linked from the other side, since a match fills in both faces at once.
            if (m_faces[i].neighbourFaces[j] != -1) {
                continue;
            }
            const std::int32_t a = m_faces[i].vertices[j];
            const std::int32_t b = m_faces[i].vertices[(j + 1) % count];
            if (!valid(a) || !valid(b)) {
                continue;
            }
            bool found = false;
            // Only faces listed at the edge's start vertex are candidates. With face 0 = (0,1,2)
            // and face 1 = (2,1,3), edge 1 of face 0 runs 1 to 2 and edge 0 of face 1 runs 2 to 1,
            // so these two edges are linked. The first free match wins; a third face on the same
            // edge stays at -1.
            for (const std::int32_t m : m_vertices[a].faces) {
                if (m == i || m < 0 || m >= nf) {
                    continue;
                }
                KrxSTLFace& other = m_faces[m];
                const int oc = static_cast<int>(other.vertices.size());
                for (int l = 0; l < oc; ++l) {
                    // The same edge run the other way round: a consistently
                    // oriented neighbour.
                    if (other.vertices[l] == b && other.vertices[(l + 1) % oc] == a &&
                        other.neighbourFaces[l] == -1) {
                        m_faces[i].neighbourEdges[j] = l;
                        m_faces[i].neighbourFaces[j] = m;
                        other.neighbourEdges[l] = j;
                        other.neighbourFaces[l] = i;
                        found = true;
                        break;
                    }
                }
                if (found) {
                    break;
                }
            }
        }
    }

    // Must follow the face normals, which are summed here at their stored lengths.
    for (KrxSTLVertex& v : m_vertices) {
        Krx3DFVector sum;
        for (const std::int32_t f : v.faces) {
            if (f >= 0 && f < nf) {
                sum += m_faces[f].normal;
            }
        }
        v.normal = UnitOrZero(sum);
    }

    m_vertices.shrink_to_fit();
    m_faces.shrink_to_fit();
}

// Edge e runs from corner e to the next, wrapping at the end: edge 2 of a triangle joins corners 2
// and 0. On false, a and b are untouched.
bool KrxSTLModel::GetEdgeVertices(int face, int edge, KrxSTLVertex& a, KrxSTLVertex& b) const {
    if (face < 0 || face >= GetFaceCount()) {
        return false;
    }
    const KrxSTLFace& f = m_faces[face];
    const int count = static_cast<int>(f.vertices.size());
    if (edge < 0 || edge >= count) {
        return false;
    }
    const std::int32_t ia = f.vertices[edge];
    const std::int32_t ib = f.vertices[(edge + 1) % count];
    if (ia < 0 || ia >= GetVertexCount() || ib < 0 || ib >= GetVertexCount()) {
        return false;
    }
    a = m_vertices[ia];
    b = m_vertices[ib];
    return true;
}

Krx3DFBox KrxSTLModel::InflatedBox() const {
    Krx3DFBox box = m_box;
    if (!box.IsEmpty()) {
        // The margin is a thousandth of the diagonal, 0.2 for a diagonal of 200. It gives a flat
        // mesh's box some thickness, which the octant choice divides by.
        box.Inflate(0.001f * box.GetDiagonalLength());
    }
    return box;
}

bool KrxSTLModel::BuildDistanceSearch() {
    // Both results are taken before they are combined, so a failed vertex tree would not keep the
    // face tree from being built.
    const bool vertices = BuildVertexTree();
    const bool faces = BuildFaceTree();
    return vertices && faces;
}

bool KrxSTLModel::BuildVertexTree() {
    // An existing tree is returned as it is; vertices added after the first build do not enter it.
    if (m_vertexTree) {
        return true;
    }
    m_vertexTree = std::make_unique<KrxSTLVertexTree>(InflatedBox(), 4);
    for (int i = 0; i < GetVertexCount(); ++i) {
        if (IsFinite(m_vertices[i].position)) {
            m_vertexTree->Insert(m_vertices[i].position, i);
        }
    }
    return true;
}

bool KrxSTLModel::BuildFaceTree() {
    if (m_faceTree) {
        return true;
    }
    auto tree = std::make_unique<KrxSTLFaceTree>(InflatedBox(), 1000);
    // Fails for an empty box or a face naming a vertex that does not exist. The member is set only
    // on success, so a later call tries again.
    if (!tree->Build(m_faces, m_vertices)) {
        return false;
    }
    m_faceTree = std::move(tree);
    return true;
}

// ---------------------------------------------------------------- distance set

KrxSTLModelOperatorsDist::KrxSTLModelOperatorsDist() = default;

KrxSTLModelOperatorsDist::KrxSTLModelOperatorsDist(const KrxSTLModelOperatorsDist& other)
    : HevKrBaseUnknown(other) {
    *this = other;
}

KrxSTLModelOperatorsDist& KrxSTLModelOperatorsDist::operator=(const KrxSTLModelOperatorsDist& other) {
    if (this == &other) {
        return *this;
    }
    // Operators keep search state: a copy gets its own, over the same meshes.
    std::vector<KrxSTLModel*> models;
    // The mesh pointers are gathered before the clear below, which lets go of the operators that
    // know them.
    for (const auto& op : other.m_operators) {
        models.push_back(op ? op->GetModel() : nullptr);
    }
    // Without this, SetModels would reuse the existing operators along with their search state.
    m_operators.clear();
    SetModels(models);
    return *this;
}

KrxSTLModelOperatorsDist::~KrxSTLModelOperatorsDist() = default;

void KrxSTLModelOperatorsDist::SetModels(const std::vector<KrxSTLModel*>& models) {
    if (m_operators.size() > models.size()) {
        m_operators.resize(models.size());
    }
    while (m_operators.size() < models.size()) {
        m_operators.push_back(HevKrRefPtr<KrxSTLModelOperatorDist>::Adopt(new KrxSTLModelOperatorDist()));
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        // A null entry still has its operator, so indices keep matching the mesh list, but that
        // operator's model is left as it was.
        if (models[i] != nullptr) {
            m_operators[i]->SetModel(models[i]);
        }
    }
}

KrxSTLModelOperatorDist* KrxSTLModelOperatorsDist::GetOperator(int i) {
    if (i < 0 || i >= GetOperatorCount()) {
        return nullptr;
    }
    return m_operators[i].Get();
}

// A negative keptMinimum means nothing has been found yet, and foundFlag is only ever set, so the
// caller initialises both and may carry them through several calls.
void FindNearestMeshPoint(double& keptMinimum, unsigned char& flag, unsigned char& foundFlag,
                          const Krx3DPoint& point, Krx3DPoint& foot, const std::vector<KrxSTLModel*>& meshes,
                          KrxSTLModelOperatorsDist& operators) {
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (meshes[i] == nullptr) {
            continue;
        }
        KrxSTLModelOperatorDist* op = operators.GetOperator(static_cast<int>(i));
        if (op == nullptr) {
            continue;
        }
        Krx3DPoint candidate;
        unsigned char candidateFlag = 0;
        const double d = op->Distance(candidate, candidateFlag, point);
        // Rejects negative, NaN and infinite results before they can replace a kept one.
        if (!(d >= 0.0) || !std::isfinite(d)) {
            continue;
        }
        // Strictly smaller wins: starting from -1, distances 5, 3, 3 keep the second mesh's foot
        // point.
        if (keptMinimum < 0.0 || keptMinimum > d) {
            flag = candidateFlag;
            keptMinimum = d;
            foot = candidate;
            foundFlag = 1;
        }
    }
}
