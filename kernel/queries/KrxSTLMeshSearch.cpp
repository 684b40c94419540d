#include "kernel/queries/KrxSTLMeshSearch.h"

#include "kernel/queries/KrxSTLModel.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

KrxSTLModelOperatorDist::WorkerFactory& Factory() {
    static KrxSTLModelOperatorDist::WorkerFactory factory;
    return factory;
}

bool IsFiniteBox(const Krx3DBox& box) {
    double lo[3];
    double hi[3];
    box.GetCorners(lo, hi);
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

KrxSTLVertexTree::KrxSTLVertexTree(const Krx3DBox& box, int bucketSize) : m_box(box), m_bucketSize(bucketSize) {}

void KrxSTLVertexTree::Insert(const Krx3DFPoint& position, int index) {
    m_points.push_back(position);
    m_indices.push_back(index);
}

KrxSTLFaceTree::KrxSTLFaceTree(const Krx3DBox& box, int leafLimit) : m_box(box), m_leafLimit(leafLimit) {}

bool KrxSTLFaceTree::Build(const std::vector<KrxSTLFace>& faces, const std::vector<KrxSTLVertex>& vertices) {
    if (m_box.IsEmpty() || !IsFiniteBox(m_box)) {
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
    m_faceCount = static_cast<int>(faces.size());
    return true;
}

KrxSTLModelOperatorDist::KrxSTLModelOperatorDist() {
    if (Factory()) {
        m_worker = Factory()();
    }
}

KrxSTLModelOperatorDist::~KrxSTLModelOperatorDist() = default;

void KrxSTLModelOperatorDist::SetModel(KrxSTLModel* mesh) { m_mesh = mesh; }

double KrxSTLModelOperatorDist::Distance(Krx3DPoint& foot, unsigned char& flag, const Krx3DPoint& point) {
    if (!m_mesh || !m_worker) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return m_worker->Distance(*m_mesh, foot, flag, point);
}

KrxSTLModelOperatorDist::WorkerFactory KrxSTLModelOperatorDist::RegisterWorkerFactory(WorkerFactory factory) {
    WorkerFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}
