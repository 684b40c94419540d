/*
 * Projects a point onto a triangle mesh, either along a line or, in nearest mode, to a nearby foot
 * on a face. One generation collects the face tree nodes the line meets and intersects their
 * triangles; the other tries a start face and its neighbours first, then falls back to a search
 * through the vertex tree or to the local walk. Both hold plain pointers into the mesh set by
 * Prepare, and without them a projection returns false. The search runs in single precision and
 * the answer is widened to double at the end. The operators own one generation each and keep that
 * pointer filled, even after a move.
 */
#include "kernel/queries/KrxSTLModelOperatorProj.h"

#include "kernel/primitives/Krx3DFLine.h"
#include "kernel/queries/KrxSTLFaceAccess.h"
#include "kernel/queries/KrxSTLMeshSearch.h"
#include "kernel/queries/KrxSTLModel.h"

#include <cmath>
#include <utility>

namespace {

// One counter serves the walks of all first generation objects, so its rounds advance for them
// together; each walk state compares rounds in NextStamp to know when its own marks are stale.
KrxSTLQueryCounter& ProjWalkCounter() {
    static KrxSTLQueryCounter counter;
    return counter;
}

Krx3DFPoint ProjToFloat(const Krx3DPoint& p) {
    return Krx3DFPoint(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

Krx3DFVector ProjToFloat(const Krx3DVector& v) {
    return Krx3DFVector(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

Krx3DPoint ProjToDouble(const Krx3DFPoint& p) { return Krx3DPoint(p[0], p[1], p[2]); }

// The parameter on the edge a -> b where the line through p along `along`
// crosses it, limited to [-10, 10] lengths along the line and [0, 1] on
// the edge; false when the two closest points lie 1e-5 or more apart.
bool ProjObliqueCoordinate(const Krx3DFPoint& p, const Krx3DFVector& along, const Krx3DFPoint& a,
                           const Krx3DFPoint& b, float& u) {
    const Krx3DFLine line(p, along);
    const Krx3DFLine edge(a, b);
    float tEdge = 0.0f;
    float tLine = 0.0f;
    if (!line.IntersectSegments(edge, 0.0f, 1.0f, -10.0f, 10.0f, 1e-5f, tEdge, tLine)) {
        return false;
    }
    u = tEdge;
    return true;
}

}  // namespace

// Solves q + t*d against the triangle without normalising, so u, v and a share one scale and are
// compared directly. With corners (0,0,0), (4,0,0), (0,4,0), q = (1,1,5) and d = (0,0,-1): n =
// (0,0,16), a = -16 becomes 16 with s = -1, u = v = 4, t = 80/16 = 5 and the hit is (1,1,0). `hit`
// is written only on true.
bool KrxSTLLineHitsTriangle(const Krx3DFPoint& q, const Krx3DFVector& d, const Krx3DFPoint& v0,
                            const Krx3DFPoint& v1, const Krx3DFPoint& v2, Krx3DFPoint& hit) {
    const Krx3DFVector e0 = q - v0;
    const Krx3DFVector e1 = v1 - v0;
    const Krx3DFVector e2 = v2 - v0;
    const Krx3DFVector n = e1.Cross(e2);
    // The product grows with the length of d and with twice the triangle's area, so 1e-6 is not a
    // pure angle limit. Its sign tells which side the line comes from; s folds both cases into
    // one, which makes triangles two-sided.
    float a = d.Dot(n);
    float s = 0.0f;
    if (a > 1e-6f) {
        s = 1.0f;
    } else if (a < -1e-6f) {
        s = -1.0f;
        a = -a;
    } else {
        return false;
    }
    const float u = d.Dot(e0.Cross(e2)) * s;
    // Written as a negated comparison so that NaN is rejected too. Zero passes, so a line through
    // an edge counts as a hit.
    if (!(u >= 0.0f)) {
        return false;
    }
    const float v = d.Dot(e1.Cross(e0)) * s;
    if (!(v >= 0.0f) || !(a >= u + v)) {
        return false;
    }
    // The sign of t is not tested: the line runs both ways, and a triangle behind q is hit as
    // well. From (1,1,-5) in the example above, t is -5 and the hit is again (1,1,0).
    hit = q + d * (-s * e0.Dot(n) / a);
    return true;
}

// ---------------------------------------------------------------- second generation

void KrxSTLModelOperatorProjVer2::Prepare(KrxSTLModel* model) {
    m_model = nullptr;
    m_faceTree = nullptr;
    ResetCounters();
    m_model = model;
    m_faceTree = model != nullptr ? model->GetFaceTree() : nullptr;
}

// Tracking is not used here: the start face and the references are ignored and hitFace is left as
// it was. Nearest mode is refused with nothing written.
bool KrxSTLModelOperatorProjVer2::ProjectTracked(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                                                 const Krx3DVector& direction, bool nearestMode, int /*startFace*/,
                                                 bool /*useReference*/, const Krx3DPoint& /*referencePoint*/,
                                                 const Krx3DPoint& /*referenceHit*/, int& /*hitFace*/) {
    if (nearestMode) {
        return false;
    }
    return ProjectAlong(result, distance, point, direction);
}

// Takes the hit closest to the point on either side of it. The outputs are written only when there
// is one.
bool KrxSTLModelOperatorProjVer2::ProjectAlong(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                                               const Krx3DVector& direction) {
    if (m_model == nullptr || m_faceTree == nullptr) {
        return false;
    }
    const Krx3DFPoint q = ProjToFloat(point);
    const Krx3DFDirection d(ProjToFloat(direction));
    KrxSTLNodeDistanceList nodes(50, true);
    if (!m_faceTree->CollectHitByLine(q, d, nodes)) {
        return false;
    }
    // Holds a squared distance; -1 marks "no hit yet", because 0 is a valid answer for a point
    // lying on the mesh.
    float best = -1.0f;
    Krx3DFPoint hit;
    for (int i = 0; i < nodes.GetCount(); ++i) {
        const KrxSTLNodeDistance& entry = nodes.GetAt(i);
        // Passes over the entry instead of ending the loop, so the result does not rest on the
        // nodes arriving in order.
        if (best >= 0.0f && entry.distance > best) {
            continue;
        }
        float nodeBest = -1.0f;
        Krx3DFPoint nodeHit;
        for (const std::int32_t f : entry.node->faces) {
            Krx3DFPoint v[3];
            Krx3DFPoint h;
            if (!KrxSTLFaceCorners(*m_model, f, v) || !KrxSTLLineHitsTriangle(q, d, v[0], v[1], v[2], h)) {
                continue;
            }
            const float d2 = (h - q).SquaredLength();
            // The first comparison drops NaN, the strict one keeps the earlier of two equally
            // distant hits.
            if (d2 >= 0.0f && (nodeBest < 0.0f || d2 < nodeBest)) {
                nodeBest = d2;
                nodeHit = h;
            }
        }
        if (nodeBest >= 0.0f && (best < 0.0f || nodeBest < best)) {
            best = nodeBest;
            hit = nodeHit;
        }
    }
    if (best < 0.0f) {
        return false;
    }
    result = ProjToDouble(hit);
    distance = std::sqrt(best);
    return true;
}

// ---------------------------------------------------------------- first generation

const KrxSTLQueryCounter& KrxSTLModelOperatorProjVer1::GetQueryCounter() { return ProjWalkCounter(); }

void KrxSTLModelOperatorProjVer1::Prepare(KrxSTLModel* model) {
    // Limits given to this generation before Prepare are lost here; set them afterwards.
    neighbourDepth = 3;
    referenceFactor = 2.0;
    m_model = nullptr;
    m_vertexTree = nullptr;
    // A face index of the previous mesh has no meaning in the next one.
    m_walk.lastFace = -1;
    ResetCounters();
    m_model = model;
    if (model != nullptr) {
        m_vertexTree = model->GetVertexTree();
        m_walk.Resize(*model);
        // Stamps kept from an earlier mesh do no harm, since m_testedStamp is not restarted here
        // and LineSearch advances it before reading them.
        m_tested.resize(static_cast<std::size_t>(model->GetFaceCount()), 0);
    }
}

void KrxSTLModelOperatorProjVer1::ResetCounters() {}

// Finds where the plane of the face is met, by the perpendicular from q or by the line, and
// accepts the point if it lies in the triangle. `foot` is written only on true.
bool KrxSTLModelOperatorProjVer1::FaceTest(const Krx3DFPoint& q, const Line& line, bool nearest, int face,
                                           Krx3DFPoint& foot) const {
    Krx3DFPoint v[3];
    if (!KrxSTLFaceCorners(*m_model, face, v)) {
        return false;
    }
    Krx3DFVector n;
    if (!KrxSTLUnitFaceNormal(*m_model, face, n)) {
        return false;
    }
    Krx3DFPoint f;
    if (nearest) {
        // Needs the unit normal: with n = (0,0,1), v[0] at height 2 and q = (1,1,5), the height is
        // 3 and the foot (1,1,2).
        f = q - n * n.Dot(q - v[0]);
    } else {
        const float across = n.Dot(line.d);
        if (!(std::fabs(across) > 0.0f)) {
            return false;
        }
        // Dividing by `across` cancels the length of line.d, so the direction need not be of unit
        // length. Only an exact zero or NaN was refused above; overflow from a nearly parallel
        // line is caught by the finite test below.
        f = line.q + line.d * (n.Dot(v[0] - line.q) / across);
    }
    if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2])) {
        return false;
    }
    float u = 0.0f;
    float w = 0.0f;
    // u and w are the coordinates of f along the two sides leaving v[0]. For (0,0), (4,0), (0,4)
    // and f = (1,2), they are 0.25 and 0.5; the sum 0.75 does not exceed 1, so f is inside.
    if (ProjObliqueCoordinate(f, v[2] - v[0], v[0], v[1], u) && u >= 0.0f &&
        ProjObliqueCoordinate(f, v[1] - v[0], v[0], v[2], w) && w >= 0.0f && u + w <= 1.0f) {
        foot = f;
        return true;
    }
    float parameters[3];
    float distances[3];
    Krx3DFPoint candidates[3];
    // A second chance for a point the coordinates did not accept, for example when a crossing
    // missed its tolerance.
    if (KrxSTLEdgeAnalysis(v, f, parameters, distances, candidates)) {
        foot = f;
        return true;
    }
    return false;
}

// Covers a point whose plane feet fall outside both triangles at a common edge, as above a ridge,
// where no FaceTest succeeds. The foot is accepted on the edge only if both faces name that same
// edge as their nearest.
bool KrxSTLModelOperatorProjVer1::Crease(const Krx3DFPoint& q, int start, Krx3DFPoint& foot, int& face) const {
    float d = 1e30f;
    Krx3DFPoint c;
    int e = -1;
    float s = -1.0f;
    int w = -1;
    float m = -1.0f;
    // The huge d keeps the bound from cutting the face off. The range of m leaves out the edge
    // ends, and also -2 for the opposite vertex.
    if (KrxSTLProjectOntoFace(*m_model, start, q, d, c, e, s, w, m) || e < 0 || m < 1e-4f || m > 0.9999f) {
        return false;
    }
    const KrxSTLFace& sf = m_model->GetFaces()[static_cast<std::size_t>(start)];
    const int n = KrxSTLNeighbourFace(*m_model, start, e);
    if (n < 0 || n == start || e >= static_cast<int>(sf.neighbourEdges.size())) {
        return false;
    }
    // The number this edge has within the neighbour, which is what the neighbour's own projection
    // must return in `en`.
    const int shared = sf.neighbourEdges[static_cast<std::size_t>(e)];
    float dn = 1e30f;
    Krx3DFPoint cn;
    int en = -1;
    float sn = -1.0f;
    int wn = -1;
    float mn = -1.0f;
    if (KrxSTLProjectOntoFace(*m_model, n, q, dn, cn, en, sn, wn, mn) || en != shared || mn < 1e-4f ||
        mn > 0.9999f) {
        return false;
    }
    foot = cn;
    face = n;
    return true;
}

// Returns the first face that accepts, not the closest. Visited faces are not marked, so depth
// alone ends the recursion: a depth of 3 means at most 1 + 3 + 9 + 27 = 40 calls with three face
// tests each. Depth 0 still tests the direct neighbours.
bool KrxSTLModelOperatorProjVer1::Neighbourhood(const Krx3DFPoint& q, const Line& line, bool nearest, int current,
                                                int depth, Krx3DFPoint& foot, int& face) const {
    for (int k = 0; k < 3; ++k) {
        const int n = KrxSTLNeighbourFace(*m_model, current, k);
        if (n >= 0 && FaceTest(q, line, nearest, n, foot)) {
            face = n;
            return true;
        }
    }
    if (nearest && Crease(q, current, foot, face)) {
        return true;
    }
    if (depth <= 0) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        const int n = KrxSTLNeighbourFace(*m_model, current, k);
        if (n >= 0 && Neighbourhood(q, line, nearest, n, depth - 1, foot, face)) {
            return true;
        }
    }
    return false;
}

// Tests the faces around vertices in the tree nodes met by the line. With a reference, r1 is the
// earlier point and r2 its hit, and the new hit may move only in proportion to the step g. With
// factor 2 and g = 0.5, vertices 2.0 or more from r2 are skipped and hits more than 1.0 away are
// refused. `best` is the bound on entry and the result on return.
bool KrxSTLModelOperatorProjVer1::LineSearch(const Krx3DFPoint& q, const Line& line, bool useReference,
                                             const Krx3DFPoint& r1, const Krx3DFPoint& r2, float& best,
                                             Krx3DFPoint& foot, int& face) {
    const float g = (q - r1).Length();
    // Without a measurable step there is no ratio to form, so the proportional limits are switched
    // off and division by zero is avoided.
    const bool free = !(g > 1e-8f);
    std::vector<const KrxSTLVertexTreeNode*> nodes;
    m_vertexTree->CollectHitByLine(q, line.d, nullptr, nodes);
    // Faces are tested once per search: a fresh stamp marks them.
    m_tested.resize(static_cast<std::size_t>(m_model->GetFaceCount()), 0);
    if (++m_testedStamp <= 0) {
        std::fill(m_tested.begin(), m_tested.end(), 0);
        m_testedStamp = 1;
    }
    const float factor = static_cast<float>(referenceFactor);
    bool hit = false;
    for (const KrxSTLVertexTreeNode* node : nodes) {
        for (const std::int32_t i : node->items) {
            if (i < 0 || i >= m_model->GetVertexCount()) {
                continue;
            }
            const KrxSTLVertex& vertex = m_model->GetVertices()[static_cast<std::size_t>(i)];
            float e = 0.0f;
            float f = 1.0f;
            if (useReference) {
                e = (vertex.position - r2).Length();
                f = free ? 1.0f : e / g;
            }
            // Without a reference e is 0 and f is 1, so this passes for any positive `best` once
            // the factor exceeds 0.5.
            if (!(best * factor > e && 2.0f * factor > f)) {
                continue;
            }
            for (const std::int32_t g2 : vertex.faces) {
                if (g2 < 0 || g2 >= m_model->GetFaceCount() || m_tested[static_cast<std::size_t>(g2)] == m_testedStamp) {
                    continue;
                }
                // Marked before the test, so a face that fails is not tried again from its other
                // corners.
                m_tested[static_cast<std::size_t>(g2)] = m_testedStamp;
                Krx3DFPoint x;
                if (!FaceTest(q, line, false, g2, x)) {
                    continue;
                }
                float h = (q - x).Length();
                if (useReference) {
                    // With a reference the hit nearest to the earlier one wins, and `best` then
                    // measures from r2, not from q.
                    h = (r2 - x).Length();
                    if (!free && (x - r2).Length() / g > factor) {
                        continue;
                    }
                }
                if (h < best) {
                    best = h;
                    foot = x;
                    face = g2;
                    hit = true;
                }
            }
        }
    }
    return hit;
}

bool KrxSTLModelOperatorProjVer1::ProjectAlong(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                                               const Krx3DVector& direction) {
    if (m_model == nullptr || m_vertexTree == nullptr) {
        return false;
    }
    const Krx3DFPoint q = ProjToFloat(point);
    const Line line{q, ProjToFloat(direction)};
    float best = 1e30f;
    Krx3DFPoint foot;
    int face = -1;
    // Passing q as both references makes the step zero. A miss still writes the outputs, with 1e30
    // as the distance.
    const bool hit = LineSearch(q, line, false, q, q, best, foot, face);
    result = ProjToDouble(foot);
    distance = best;
    return hit;
}

// Tries the cheapest source first: the start face, its neighbourhood, then a full search. A start
// face out of range, such as -1, goes straight to the search. On failure hitFace keeps its value.
bool KrxSTLModelOperatorProjVer1::ProjectTracked(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                                                 const Krx3DVector& direction, bool nearestMode, int startFace,
                                                 bool useReference, const Krx3DPoint& referencePoint,
                                                 const Krx3DPoint& referenceHit, int& hitFace) {
    if (m_model == nullptr || m_vertexTree == nullptr) {
        return false;
    }
    const Krx3DFPoint q = ProjToFloat(point);
    const Line line{q, ProjToFloat(direction)};
    Krx3DFPoint foot;
    int face = -1;
    bool hit = false;
    float h = 1e30f;
    if (startFace >= 0 && startFace < m_model->GetFaceCount()) {
        hit = FaceTest(q, line, nearestMode, startFace, foot);
        if (hit) {
            face = startFace;
        } else {
            hit = Neighbourhood(q, line, nearestMode, startFace, neighbourDepth, foot, face);
        }
        if (hit) {
            h = (q - foot).Length();
        }
    }
    if (!hit) {
        if (nearestMode) {
            // Must precede the walk, which indexes the marks by the mesh's current vertices and
            // faces.
            m_walk.Resize(*m_model);
            const int stamp = m_walk.NextStamp(ProjWalkCounter());
            bool inside = false;
            const float d = KrxSTLWalkDistance(*m_model, m_walk, stamp, foot, inside, q);
            if (d < 0.0f) {
                result = Krx3DPoint();
                distance = 1e30;
                return false;
            }
            // The walk's own distance and the face of an inside foot.
            result = ProjToDouble(foot);
            distance = d;
            // The remembered face belongs to this foot only when it is inside. Otherwise -1 is
            // reported, which sends a caller passing it back as start face to the full search.
            hitFace = inside ? m_walk.lastFace : -1;
            return true;
        }
        h = 1e30f;
        hit = LineSearch(q, line, useReference, ProjToFloat(referencePoint), ProjToFloat(referenceHit), h, foot, face);
    }
    result = hit ? ProjToDouble(foot) : Krx3DPoint();
    // After a line search with a reference, h is the distance from referenceHit; after a tracked
    // hit it is the distance from the point.
    distance = hit ? h : 1e30;
    if (hit) {
        hitFace = face;
    }
    return hit;
}

// ---------------------------------------------------------------- operators

KrxSTLModelOperatorProj::KrxSTLModelOperatorProj() : m_version(std::make_unique<KrxSTLModelOperatorProjVer2>()) {}

KrxSTLModelOperatorProj::KrxSTLModelOperatorProj(std::unique_ptr<KrxSTLModelOperatorProjVerBase> version)
    : m_version(std::move(version)) {
    // Keeps m_version non-null, which SetSearchLimits relies on when it dereferences it unchecked.
    if (!m_version) {
        m_version = std::make_unique<KrxSTLModelOperatorProjVer2>();
    }
}

KrxSTLModelOperatorProj::KrxSTLModelOperatorProj(KrxSTLModelOperatorProj&& other) noexcept
    : HevKrBaseUnknown(), m_version(std::move(other.m_version)) {
    // The source stays usable but its new generation has no mesh, so it must be prepared again
    // before it can project.
    other.m_version.reset(new KrxSTLModelOperatorProjVer2());
}

KrxSTLModelOperatorProj& KrxSTLModelOperatorProj::operator=(KrxSTLModelOperatorProj&& other) noexcept {
    // On self-assignment the reset below would replace the prepared generation with an empty one.
    if (this != &other) {
        m_version = std::move(other.m_version);
        other.m_version.reset(new KrxSTLModelOperatorProjVer2());
    }
    return *this;
}

KrxSTLModelOperatorProj::~KrxSTLModelOperatorProj() = default;

// Both values steer the first generation only; the second reads neither in its searches.
void KrxSTLModelOperatorProj::SetSearchLimits(int depth, double factor) {
    m_version->neighbourDepth = depth;
    m_version->referenceFactor = factor;
}

// Keeps one operator per model at the same index, reusing those already there. A null model still
// occupies its slot, so later indices do not shift.
void KrxSTLModelOperatorsProj::Prepare(const std::vector<KrxSTLModel*>& models) {
    if (m_operators.size() > models.size()) {
        m_operators.erase(m_operators.begin() + static_cast<std::ptrdiff_t>(models.size()), m_operators.end());
    }
    while (m_operators.size() < models.size()) {
        m_operators.emplace_back();
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (models[i] != nullptr) {
            m_operators[i].Prepare(models[i]);
        }
    }
}

// The operator remains owned by this object; do not hold the pointer across Prepare, which may
// remove it.
KrxSTLModelOperatorProj* KrxSTLModelOperatorsProj::GetAt(int index) {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return &m_operators[static_cast<std::size_t>(index)];
}
