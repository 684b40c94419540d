/*
 * Finds the nearest vertex by one linear scan over the wire's vertex points, fetching the wire
 * from the held body on each call rather than caching it.
 */
#include "operators/profile/HevKrWireVertexOperationsImpl.h"

#include <cmath>
#include <vector>

#include "kernel/curves/KrxWire.h"

HevKrWireVertexOperationsImpl::HevKrWireVertexOperationsImpl(HevKrTopBodyImpl* object) : m_object(object) {}

HevKrWireVertexOperationsImpl::~HevKrWireVertexOperationsImpl() {
    m_reserved.Reset();
    m_object.Reset();
}

bool HevKrWireVertexOperationsImpl::Compute(const Krx3DPoint& point, Krx3DPoint& out) const {
    if (!m_object || !std::isfinite(point.GetX()) || !std::isfinite(point.GetY()) || !std::isfinite(point.GetZ())) {
        return false;
    }
    HevKrRefPtr<KrxWire> wire;
    m_object->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0) {
        return false;
    }
    std::vector<Krx3DPoint> vertices;
    wire->GetVertexPoints(vertices);
    bool found = false;
    double best = 0.0;
    for (const Krx3DPoint& vertex : vertices) {
        const double d = point.DistanceTo(vertex);
        // A damaged vertex (not a number) is never taken.
        if (!std::isfinite(d)) {
            continue;
        }
        // Since best starts at 0, found is what lets the first finite distance in; distances 5, 3,
        // 3 then pick the second vertex.
        if (!found || d < best) {
            best = d;
            out = vertex;
            found = true;
        }
    }
    // Still false if every distance was skipped, with out unchanged.
    return found;
}
