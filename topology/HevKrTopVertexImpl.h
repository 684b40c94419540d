// Vertex implementation: a brep vertex and/or a free point.
#pragma once

#include "topology/HevKrTopObjectImpl.h"

class HevKrTopEdgeImpl;
class HevKrVertex;
class Krx3DPoint;
class ON_BrepVertex;
class ON_Point;

class HevKrTopVertexImpl : public HevKrTopCellImpl {
    HEVKR_DECLARE_CLASS(HevKrTopVertexImpl, HevKrTopCellImpl)

    HevKrTopVertexImpl();
    // Over a brep vertex (reference copied); no point.
    explicit HevKrTopVertexImpl(const GeometryRef<ON_BrepVertex>& vertex);
    ~HevKrTopVertexImpl() override;

    // The brep vertex only (a held point is not reported).
    GeometryRef<ON_Object> GetONObject() const override;
    // Point := the object's ON_Point cast, vertex := its ON_BrepVertex cast
    // (each empty when the cast fails); true when either is now set.
    bool SetONObject(const GeometryRef<ON_Object>& object) override;

    const GeometryRef<ON_BrepVertex>& GetBrepVertex() const { return m_vertex; }
    const GeometryRef<ON_Point>& GetHeldPoint() const { return m_point; }

    // The brep vertex's location, overwritten by the held point's; the
    // output is left unchanged when neither is held.
    void GetPoint(Krx3DPoint& point) const;
    // A new framework vertex at the location found as in GetPoint (at the
    // origin when nothing is held) replaces the output; true when a brep
    // vertex or a point is held.
    bool CreateVertex(HevKrRefPtr<HevKrVertex>& vertex) const;
    // Gap between the two edges' points at this vertex, angle between their
    // tangents (radians) and, when asked, their curvature difference. Nothing
    // is written without a brep vertex or when either edge is not a brep edge.
    void CompareEdgesAtVertex(const HevKrTopEdgeImpl* first, const HevKrTopEdgeImpl* second, double& distance,
                              double& angle, double* curvatureDifference = nullptr) const;

    // Hooks behind the vertex handle, with fixed answers.
    void GetEdgeInBody(HevKrRefPtr<HevKrTopEdgeImpl>& /*edge*/) const {}
    double MeasureEdge() const { return 0.0; }
    bool VertexQuery() const { return true; }

private:
    GeometryRef<ON_BrepVertex> m_vertex;
    GeometryRef<ON_Point> m_point;
};
