// The distance of a point to a triangle mesh: the foot point on the mesh and
// whether it is the perpendicular foot inside a triangle. The operator
// delegates to a generation object:
// - KrxSTLModelOperatorDistVer1, a local walk: the nearest vertex through the
//   vertex tree, the triangles around it, then across neighbouring triangles
//   towards the foot; it tries the triangle of the last inside foot first.
//   A walk can stop at a local minimum (a triangle that is not the nearest),
//   so its answer is not always the distance to the mesh.
// - KrxSTLModelOperatorDistVer2, exact: the point-to-triangle distance over
//   the face tree, best first by box distance.
// The operator answers with the exact generation: the deviation readings
// built on it must be the true distance. The older walk stays available by
// handing it to the operator.
//
// Distances are computed in single precision, as the mesh is stored. A
// negative result (-1) means no foot was found: no mesh, no vertex, no face.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DFloat.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class KrxSTLModel;
class KrxSTLFaceTree;
class KrxSTLFaceTreeNode;
class KrxSTLVertexTree;

// The process-wide stamp counter of the local walks: every search takes the
// next value; after 654321 it restarts at 22 and counts one more round, so
// that marks left from the last round can be cleared before they are read.
struct KrxSTLQueryCounter {
    int value = 21;
    unsigned rounds = 0;
    int Next() {
        if (++value > 654321) {
            value = 22;
            ++rounds;
        }
        return value;
    }
};

// The marks and the remembered face of one local walk over one mesh.
struct KrxSTLWalkState {
    std::vector<std::int32_t> vertexMarks;
    std::vector<std::int32_t> faceMarks;
    std::int32_t lastFace = -1;
    unsigned rounds = 0;  // the counter round the marks belong to

    // Sizes the marks to the mesh (new entries 0, others kept).
    void Resize(const KrxSTLModel& model);
    // Takes the next stamp of the counter, clearing the marks first when the
    // counter has restarted since they were written.
    int NextStamp(KrxSTLQueryCounter& counter);
};

// The local walk from the nearest vertex with the given stamp; -1 when no
// vertex was taken (foot and inside then unchanged).
float KrxSTLWalkDistance(const KrxSTLModel& model, KrxSTLWalkState& state, int stamp, Krx3DFPoint& foot,
                         bool& inside, const Krx3DFPoint& q);

// The closest point of a triangle to a point and its squared distance (a
// triangle without area is measured over its edges).
float KrxSTLClosestOnTriangle(const Krx3DFPoint& v0, const Krx3DFPoint& v1, const Krx3DFPoint& v2,
                              const Krx3DFPoint& q, Krx3DFPoint& closest);

// The edge analysis of a point P in the plane of the triangle V[0..2]: per
// edge i (V[i] to V[i+1]) a parameter in [0, 1] (the foot or end on the
// edge), -1 (no candidate) or -2 (the opposite vertex), and the distance to
// that candidate (-1 for none). True when all three parameters are in [0, 1].
bool KrxSTLEdgeAnalysis(const Krx3DFPoint* v, const Krx3DFPoint& p, float* parameters, float* distances,
                        Krx3DFPoint* candidates);

// The generations answer type queries as the root object does.
// The first generation's projection of q onto face f with the bound d:
// true when the plane foot is inside the face (d := its height, c := the
// foot). Otherwise, unless the face is cut off by the bound, the nearest
// edge candidate: e the edge, s its in-plane distance, m its parameter (-2
// for the opposite vertex), w the end vertex it snapped to (-1 for none),
// c the candidate and d := |q - c|.
bool KrxSTLProjectOntoFace(const KrxSTLModel& model, int f, const Krx3DFPoint& q, float& d, Krx3DFPoint& c, int& e,
                           float& s, int& w, float& m);

class KrxSTLModelOperatorDistVerBase : public HevKrBaseUnknown {
public:
    virtual void Prepare(KrxSTLModel* model) = 0;
    virtual double Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point) = 0;
};

class KrxSTLModelOperatorDistVer1 : public KrxSTLModelOperatorDistVerBase {
public:
    // Forgets the last face and sizes the marks to the mesh.
    void Prepare(KrxSTLModel* model) override;
    // -1 without a mesh or its vertex tree (nothing written), as when no
    // vertex is found.
    double Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point) override;
    // No mesh, no last face.
    void Reset();
    void ResizeMarks();
    int GetLastFace() const { return m_state.lastFace; }

    static const KrxSTLQueryCounter& GetQueryCounter();

private:
    KrxSTLModel* m_model = nullptr;
    KrxSTLWalkState m_state;
};

class KrxSTLModelOperatorDistVer2 : public KrxSTLModelOperatorDistVerBase {
public:
    void Prepare(KrxSTLModel* model) override;
    // -1 without a face tree or when no face is found (nothing written).
    double Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point) override;
    // The closest point on face `face` and its squared distance; -1 for a
    // face that is not a triangle of the mesh.
    float ClosestOnFace(int face, const Krx3DFPoint& q, Krx3DFPoint& closest) const;
    // The plane foot of q passes the edge analysis (and, with `near`, lies
    // within 0.001 of `closest`).
    bool IsInside(int face, const Krx3DFPoint& q, const Krx3DFPoint& closest, bool near) const;
    // The best-first search below a node; `found` and `best` (squared) carry
    // the state between calls.
    void SearchNode(const KrxSTLFaceTreeNode* node, const Krx3DFPoint& q, bool& found, float& best,
                    Krx3DFPoint& closest, int& face) const;

private:

    KrxSTLModel* m_model = nullptr;
    const KrxSTLFaceTree* m_faceTree = nullptr;
    // The faces of every node in runs of neighbouring faces, each run with
    // the box of its faces and each face with its own box (xmin, ymin, zmin,
    // xmax, ymax, zmax): a run or face whose box lies beyond the bound, or
    // not nearer than the best, cannot hold the nearest point and is passed
    // over. Runs of one node lie together in memory.
    struct Run {
        float box[6];
        std::size_t first;  // into m_runFaces and, times 6, m_faceBoxes
        int count;
    };
    struct NodeRuns {
        std::size_t first;  // into m_runs
        int count;
    };
    void ScanNode(const KrxSTLFaceTreeNode* node, const Krx3DFPoint& q, bool& found, float& best,
                  Krx3DFPoint& closest, int& face) const;
    std::vector<float> m_faceBoxes;
    std::vector<std::int32_t> m_runFaces;
    std::vector<Run> m_runs;
    std::unordered_map<const KrxSTLFaceTreeNode*, NodeRuns> m_nodeRuns;
    // An upper bound of the squared answer of the running query, from the
    // leaf nearest to it; nodes and faces beyond it are passed over.
    mutable float m_bound = 0.0f;
};

class KrxSTLModelOperatorDist : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSTLModelOperatorDist, HevKrBaseUnknown)
public:
    // With the exact generation.
    KrxSTLModelOperatorDist();
    // With the given generation (none: the operator answers NaN).
    explicit KrxSTLModelOperatorDist(const HevKrRefPtr<KrxSTLModelOperatorDistVerBase>& version);
    KrxSTLModelOperatorDist(KrxSTLModelOperatorDist&& other) noexcept;
    KrxSTLModelOperatorDist& operator=(KrxSTLModelOperatorDist&& other) noexcept;
    ~KrxSTLModelOperatorDist() override;

    // Keeps a reference to the mesh and prepares the generation for it
    // (null drops it).
    void SetModel(KrxSTLModel* mesh);
    void Prepare(KrxSTLModel* mesh) { SetModel(mesh); }
    KrxSTLModel* GetModel() const { return m_mesh.Get(); }
    KrxSTLModelOperatorDistVerBase* GetVersion() const { return m_version.Get(); }
    // NaN without a mesh or without a generation; -1 when no foot was found.
    double Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point);
    // The same with the inside flag as a byte (1 inside, 0 otherwise),
    // written only when a foot was found.
    double Distance(Krx3DPoint& foot, unsigned char& flag, const Krx3DPoint& point);

private:
    HevKrRefPtr<KrxSTLModel> m_mesh;
    HevKrRefPtr<KrxSTLModelOperatorDistVerBase> m_version;
};
