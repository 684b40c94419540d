/*
 * Holds the platform geometry behind a vertex, a brep vertex or a free point, and reads locations
 * and edge measurements from it. SetONObject decides which of the two references are filled;
 * GetPoint and CreateVertex work with either, while CompareEdgesAtVertex needs the brep vertex to
 * find which end of each edge meets it.
 */
#include "topology/HevKrTopVertexImpl.h"

#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrVertex.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

HevKrTopVertexImpl::HevKrTopVertexImpl() = default;

HevKrTopVertexImpl::HevKrTopVertexImpl(const GeometryRef<ON_BrepVertex>& vertex) : m_vertex(vertex) {}

HevKrTopVertexImpl::~HevKrTopVertexImpl() = default;

GeometryRef<ON_Object> HevKrTopVertexImpl::GetONObject() const {
    return GeometryRef<ON_Object>(m_vertex);
}

bool HevKrTopVertexImpl::SetONObject(const GeometryRef<ON_Object>& object) {
    // Both references are assigned, so whatever was held before is dropped even when both casts
    // fail. ON_BrepVertex derives from ON_Point, so a brep vertex can fill both, while a plain
    // point fills only m_point.
    m_point = CastGeometryRef<ON_Point>(object);
    m_vertex = CastGeometryRef<ON_BrepVertex>(object);
    return !m_point.IsEmpty() || !m_vertex.IsEmpty();
}

void HevKrTopVertexImpl::GetPoint(Krx3DPoint& point) const {
    if (m_vertex) {
        const ON_3dPoint p = m_vertex->Point();
        point.Set(p.x, p.y, p.z);
    }
    if (m_point) {
        const ON_3dPoint& p = m_point->point;
        point.Set(p.x, p.y, p.z);
    }
}

bool HevKrTopVertexImpl::CreateVertex(HevKrRefPtr<HevKrVertex>& vertex) const {
    Krx3DPoint location;
    GetPoint(location);
    vertex = HevKrMakeRef<HevKrVertex>(location);
    return !m_vertex.IsEmpty() || !m_point.IsEmpty();
}

namespace {

// The parameter of the edge's end at the vertex: the domain start when its
// first vertex is the vertex, the end when its second is, else 0.
double ParameterAtVertex(const ON_BrepEdge* edge, const ON_BrepVertex* vertex) {
    const ON_Interval domain = edge->Domain();
    // Ends are matched by pointer identity, not by location, so edge and vertex must belong to the
    // same brep. For a domain of [0, 5] a match on the second vertex gives 5; a closed edge with
    // the same vertex at both ends gives the start, 0.
    if (edge->Vertex(0) == vertex) {
        return domain[0];
    }
    if (edge->Vertex(1) == vertex) {
        return domain[1];
    }
    return 0.0;
}

}  // namespace

void HevKrTopVertexImpl::CompareEdgesAtVertex(const HevKrTopEdgeImpl* first, const HevKrTopEdgeImpl* second,
                                              double& distance, double& angle, double* curvatureDifference) const {
    if (!m_vertex || first == nullptr || second == nullptr) {
        return;
    }
    const ON_BrepEdge* edges[2] = {ON_BrepEdge::Cast(first->GetEdgeObject().object),
                                   ON_BrepEdge::Cast(second->GetEdgeObject().object)};
    if (edges[0] == nullptr || edges[1] == nullptr) {
        return;
    }
    ON_3dPoint points[2];
    ON_3dVector d1[2];
    ON_3dVector d2[2];
    double t[2];
    for (int i = 0; i < 2; ++i) {
        t[i] = ParameterAtVertex(edges[i], m_vertex.object);
        // Both edges must evaluate before any output is written, so a failure on the second one
        // leaves the caller's values as they were.
        if (!edges[i]->Ev2Der(t[i], points[i], d1[i], d2[i])) {
            return;
        }
    }
    distance = points[0].DistanceTo(points[1]);
    const Krx3DVector tangent0(d1[0].x, d1[0].y, d1[0].z);
    const Krx3DVector tangent1(d1[1].x, d1[1].y, d1[1].z);
    // Tangents follow each edge's own parameter direction and are not turned away from the vertex.
    // An edge ending here and one continuing it smoothly give 0; two edges that both start here
    // and leave in opposite directions give pi.
    angle = tangent0.AngleTo(tangent1);
    if (curvatureDifference != nullptr) {
        double k[2];
        for (int i = 0; i < 2; ++i) {
            const double a[3] = {d1[i].x, d1[i].y, d1[i].z};
            const double b[3] = {d2[i].x, d2[i].y, d2[i].z};
            k[i] = CurvatureFromDerivatives(a, b);
        }
        *curvatureDifference = CurvatureDifference(k[0], k[1]);
    }
}
