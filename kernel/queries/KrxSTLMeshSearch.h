// The search structures of a triangle mesh and its point distance operator,
// as far as the mesh model and its users rely on them: a point tree over the
// vertices, a box tree over the faces, and the operator that measures the
// distance of a point to a mesh through a working object.
//
// The trees here hold what they were built from (box, bucket size or leaf
// limit, the inserted entries); their spatial subdivision and the search of
// the working object are not part of this kernel yet. Without a working
// object the distance operator answers NaN. A working object comes from the
// registered factory: the product registers none, tests register their own
// (a brute force over every triangle, for instance).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DFloat.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KrxSTLModel;
struct KrxSTLFace;
struct KrxSTLVertex;

class KrxSTLVertexTree {
public:
    KrxSTLVertexTree(const Krx3DBox& box, int bucketSize);
    void Insert(const Krx3DFPoint& position, int index);
    const Krx3DBox& GetBox() const { return m_box; }
    int GetBucketSize() const { return m_bucketSize; }
    int GetCount() const { return static_cast<int>(m_indices.size()); }

private:
    Krx3DBox m_box;
    int m_bucketSize;
    std::vector<Krx3DFPoint> m_points;
    std::vector<int> m_indices;
};

class KrxSTLFaceTree {
public:
    KrxSTLFaceTree(const Krx3DBox& box, int leafLimit);
    // False when a face refers to a vertex that does not exist, or the box
    // is empty or not finite.
    bool Build(const std::vector<KrxSTLFace>& faces, const std::vector<KrxSTLVertex>& vertices);
    const Krx3DBox& GetBox() const { return m_box; }
    int GetLeafLimit() const { return m_leafLimit; }
    int GetFaceCount() const { return m_faceCount; }

private:
    Krx3DBox m_box;
    int m_leafLimit;
    int m_faceCount = 0;
};

// The search behind one distance operator: distance of the point to the mesh,
// its foot point, and the flag byte (1 at the start of a search, 0 on the
// paths that end it otherwise); -1 when no vertex was found.
class KrxSTLDistanceWorker {
public:
    virtual ~KrxSTLDistanceWorker() = default;
    virtual double Distance(const KrxSTLModel& mesh, Krx3DPoint& foot, unsigned char& flag,
                            const Krx3DPoint& point) = 0;
};

class KrxSTLModelOperatorDist : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSTLModelOperatorDist, HevKrBaseUnknown)
public:
    using WorkerFactory = std::function<std::unique_ptr<KrxSTLDistanceWorker>()>;

    // Creates its working object from the registered factory, if any.
    KrxSTLModelOperatorDist();
    ~KrxSTLModelOperatorDist() override;

    // The operator keeps a reference to the mesh (null drops it).
    void SetModel(KrxSTLModel* mesh);
    KrxSTLModel* GetModel() const { return m_mesh.Get(); }
    bool HasWorker() const { return m_worker != nullptr; }
    // NaN without a mesh or without a working object.
    double Distance(Krx3DPoint& foot, unsigned char& flag, const Krx3DPoint& point);

    // The factory of the working objects of operators made from now on; an
    // empty function removes it. Returns the previous one.
    static WorkerFactory RegisterWorkerFactory(WorkerFactory factory);

private:
    HevKrRefPtr<KrxSTLModel> m_mesh;
    std::unique_ptr<KrxSTLDistanceWorker> m_worker;
};
