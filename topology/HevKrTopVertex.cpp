/*
 * Answers questions about one vertex by passing them to the vertex implementation, and keeps a
 * framework vertex made at the implementation's location. MakeVertex fills that cached vertex,
 * from the constructor or from GetVertex while the ready flag is 0. DistanceTo compares cached
 * vertices, whereas GetPoint and DistanceToPoint ask the implementation on each call, so a changed
 * location reaches DistanceTo only after RefreshVertex. Questions about edges and faces also need
 * the body.
 */
#include "topology/HevKrTopVertex.h"

#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrVertex.h"

#include <vector>

namespace {

// Two different sentinels, so a caller can tell a missing other vertex (1e30) from a handle
// without a cached vertex (1e59).
constexpr double kNoOtherVertex = 1e30;
constexpr double kNoCachedVertex = 1e59;

}  // namespace

HevKrTopVertex::HevKrTopVertex() : m_vertexCell(new HevKrRefPtr<HevKrVertex>()) {}

HevKrTopVertex::HevKrTopVertex(HevKrTopVertexImpl* impl)
    : HevKrTopCell(HevKrRefPtr<HevKrTopCellImpl>(impl)), m_vertexCell(new HevKrRefPtr<HevKrVertex>()) {
    if (impl != nullptr) {
        SetTag(0);
        MakeVertex();
    }
}

HevKrTopVertex::~HevKrTopVertex() { delete m_vertexCell; }

HevKrTopVertexImpl* HevKrTopVertex::GetVertexImpl() const {
    HevKrTopCellImpl* impl = GetCellImpl();
    return HevKrIsA<HevKrTopVertexImpl>(impl) ? static_cast<HevKrTopVertexImpl*>(impl) : nullptr;
}

void HevKrTopVertex::MakeVertex() {
    HevKrTopVertexImpl* impl = GetVertexImpl();
    if (impl == nullptr) {
        return;
    }
    // CreateVertex replaces the cached vertex even when it answers false, so a filled cell does
    // not mean ready: the flag stays 0 and the next GetVertex tries again.
    m_vertexReady = impl->CreateVertex(*m_vertexCell) ? 1 : 0;
}

void HevKrTopVertex::GetPoint(Krx3DPoint& point) const {
    if (HevKrTopVertexImpl* impl = GetVertexImpl()) {
        impl->GetPoint(point);
    }
}

void HevKrTopVertex::GetVertex(HevKrRefPtr<HevKrVertex>& out) {
    if (m_vertexReady == 0 && GetVertexImpl() != nullptr) {
        MakeVertex();
    }
    out = *m_vertexCell;
}

void HevKrTopVertex::RefreshVertex() {
    m_vertexReady = 0;
    HevKrRefPtr<HevKrVertex> temporary;
    GetVertex(temporary);
}

double HevKrTopVertex::DistanceTo(const HevKrTopVertex* other) {
    if (other == nullptr) {
        return kNoOtherVertex;
    }
    const HevKrVertex* mine = m_vertexCell->Get();
    const HevKrVertex* theirs = other->m_vertexCell->Get();
    // A handle without cached vertex has no location to measure from.
    if (mine == nullptr || theirs == nullptr) {
        return kNoCachedVertex;
    }
    return (mine->GetPoint() - theirs->GetPoint()).Length();
}

double HevKrTopVertex::DistanceToPoint(const Krx3DPoint& point) const {
    Krx3DPoint location;
    GetPoint(location);
    return (location - point).Length();
}

void HevKrTopVertex::MeasureEdgePair(const HevKrTopEdge* a, const HevKrTopEdge* b, double& gap, double& angle,
                                     double* curvatureDifference) const {
    // Set before the first early return. CompareEdgesAtVertex writes nothing when it cannot
    // measure, so -1 then reaches the caller, a value no real gap can have.
    gap = -1.0;
    angle = -1.0;
    if (curvatureDifference != nullptr) {
        *curvatureDifference = -1.0;
    }
    HevKrTopVertexImpl* impl = GetVertexImpl();
    if (impl == nullptr || a == nullptr || b == nullptr) {
        return;
    }
    const HevKrTopEdgeImpl* first = a->GetEdgeImpl();
    const HevKrTopEdgeImpl* second = b->GetEdgeImpl();
    if (first == nullptr || second == nullptr) {
        return;
    }
    impl->CompareEdgesAtVertex(first, second, gap, angle, curvatureDifference);
}

bool HevKrTopVertex::IsOnBoundaryEdge(const HevKrTopBody* body) const {
    HevKrTopVertexImpl* impl = GetVertexImpl();
    if (body == nullptr || impl == nullptr) {
        return false;
    }
    // This method is const, so the body is asked through a second handle over the same
    // implementation, released when probe goes out of scope.
    const auto probe = HevKrRefPtr<HevKrTopVertex>::Adopt(new HevKrTopVertex(impl));
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesOfVertex(probe.Get(), edges);
    for (const auto& edge : edges) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFacesOfEdge(edge.Get(), faces);
        // An edge shared by two faces is interior, and an edge without faces does not count
        // either. With edges of 2, 2 and 1 faces at the vertex, the third one gives true.
        if (faces.size() == 1) {
            return true;
        }
    }
    return false;
}

void HevKrTopVertex::GetEdgeInBody(HevKrRefPtr<HevKrTopEdge>& edge, const HevKrTopBody* body) const {
    // Emptied first, so the early return hands back null and not the edge the caller passed in.
    edge.Reset();
    HevKrTopVertexImpl* impl = GetVertexImpl();
    if (body == nullptr || impl == nullptr || body->GetImplCell() == nullptr || !*body->GetImplCell()) {
        return;
    }
    // The implementation supplies no edge: the handle made over it has none.
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl;
    impl->GetEdgeInBody(edgeImpl);
    edge = HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(edgeImpl.Get()));
}

double HevKrTopVertex::MeasureEdge(const HevKrTopEdge*) const { return 0.0; }
