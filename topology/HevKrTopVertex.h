// The vertex handle: one vertex of a body (a brep vertex or a free point).
// Questions go to the vertex implementation; the handle caches a framework
// vertex at the implementation's location.
//
// Without implementation every operation answers its neutral value.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopObject.h"

class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopVertexImpl;
class HevKrVertex;

class HevKrTopVertex : public HevKrTopCell {
    HEVKR_DECLARE_CLASS(HevKrTopVertex, HevKrTopCell)
public:
    // No implementation, empty vertex cell.
    HevKrTopVertex();
    // Over a vertex implementation (a reference is added). When it is not
    // null the tag becomes 0 and the cached vertex is made.
    explicit HevKrTopVertex(HevKrTopVertexImpl* impl);
    ~HevKrTopVertex() override;

    // The vertex implementation (no reference added); null when none or of
    // another kind.
    HevKrTopVertexImpl* GetVertexImpl() const;

    // The implementation's point; untouched without implementation.
    void GetPoint(Krx3DPoint& point) const;
    // The cached vertex with a reference (null when none); made again first
    // while it is not ready.
    void GetVertex(HevKrRefPtr<HevKrVertex>& out);
    void RefreshVertex();
    // 1e30 for a null other vertex; 1e59 when either handle has no cached
    // vertex; otherwise the distance between the two cached vertices.
    double DistanceTo(const HevKrTopVertex* other);
    // From GetPoint's point (the origin without implementation).
    double DistanceToPoint(const Krx3DPoint& point) const;
    // Gap and tangent angle of two edges at this vertex (and their curvature
    // difference); every output not measured stays -1.
    void MeasureEdgePair(const HevKrTopEdge* a, const HevKrTopEdge* b, double& gap, double& angle,
                         double* curvatureDifference = nullptr) const;
    // Some edge of the body at this vertex has exactly one face.
    bool IsOnBoundaryEdge(const HevKrTopBody* body) const;
    // An edge handle without implementation when the body, its factory and
    // this vertex's implementation are there; otherwise null.
    void GetEdgeInBody(HevKrRefPtr<HevKrTopEdge>& edge, const HevKrTopBody* body) const;
    double MeasureEdge(const HevKrTopEdge* edge) const;
    bool QueryHook() const { return true; }

    bool IsVertexReady() const { return m_vertexReady != 0; }

private:
    void MakeVertex();

    HevKrRefPtr<HevKrVertex>* m_vertexCell;
    int m_vertexReady = 0;
};
