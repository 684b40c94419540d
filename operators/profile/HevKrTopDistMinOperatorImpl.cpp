/*
 * Finds the smallest distance from a point to a body or a face, or between two curve bodies, with
 * the closest point and a direction there. The constructors store the inputs, and Run picks the
 * search from them: a point is measured against the body if there is one, otherwise against the
 * face, and without a point the two bodies are compared. Each search leaves its answer in the
 * shared members m_distance, m_closest and m_normal, which FootTest then reads, so it runs only
 * after a search has succeeded. The point searches also record where on the geometry the closest
 * point lies.
 */
#include "operators/profile/HevKrTopDistMinOperatorImpl.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFaceImpl.h"

#include "platform/host/brep/opennurbs_brep.h"

#include <cmath>

namespace {

constexpr double kFootDistance = 0.001;
// Half a degree in radians (0.5 * pi / 180), used both by the wire search and by the foot test.
constexpr double kHalfDegree = 0.00872664626;

Krx3DVector ToKrx(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }

}  // namespace

HevKrTopDistMinOperatorImpl::HevKrTopDistMinOperatorImpl(HevKrJournal* journal) : m_journal(journal) {}

HevKrTopDistMinOperatorImpl::HevKrTopDistMinOperatorImpl(HevKrTopBodyImpl* first, HevKrTopBodyImpl* second,
                                                         HevKrJournal* journal)
    : m_first(first), m_second(second), m_journal(journal) {}

// The body goes into the second slot and the first stays empty; RunPointOnBody reads only the
// second.
HevKrTopDistMinOperatorImpl::HevKrTopDistMinOperatorImpl(const Krx3DPoint& point, HevKrTopBodyImpl* body,
                                                         HevKrJournal* journal)
    : m_second(body), m_point(point), m_pointMode(true), m_journal(journal) {}

HevKrTopDistMinOperatorImpl::HevKrTopDistMinOperatorImpl(const Krx3DPoint& point, HevKrTopFaceImpl* face,
                                                         HevKrJournal* journal)
    : m_face(face), m_point(point), m_pointMode(true), m_journal(journal) {}

HevKrTopDistMinOperatorImpl::~HevKrTopDistMinOperatorImpl() = default;

bool HevKrTopDistMinOperatorImpl::Run() {
    m_foot = false;
    // A point without a body or face falls through to RunObjects, which fails because an absent
    // body counts as kind 0.
    if (m_pointMode && (m_second || m_face)) {
        // Refused before the search, as a NaN or infinite coordinate has no meaningful distance to
        // anything.
        if (!std::isfinite(m_point.GetX()) || !std::isfinite(m_point.GetY()) || !std::isfinite(m_point.GetZ())) {
            return false;
        }
        const bool found = m_second ? RunPointOnBody() : RunPointOnFace();
        if (!found) {
            return false;
        }
        FootTest();
        return true;
    }
    // Degenerate curves make the kernel's search throw: no distance then.
    try {
        if (!RunObjects()) {
            return false;
        }
    } catch (const HevKrException&) {
        return false;
    }
    FootTest();
    return true;
}

// Run before each point search, so that a search which finds no face does not show the parameters,
// tangents or ranges of the previous one.
void HevKrTopDistMinOperatorImpl::ClearLocation() {
    m_u = kUnsetParameter;
    m_v = kUnsetParameter;
    m_locationKind = -1;
    m_faceId = -1;
    m_tangents[0] = Krx3DVector();
    m_tangents[1] = Krx3DVector();
    m_ranges[0] = {0.0, 0.0};
    m_ranges[1] = {0.0, 0.0};
}

// Records a face as the place of the closest point. The kind comes from the caller: 2 for the
// inside of a face, 1 for an edge, 0 for a vertex. If the derivatives cannot be evaluated, the
// tangents stay zero from ClearLocation.
void HevKrTopDistMinOperatorImpl::LocateOnFace(const ON_BrepFace& face, double u, double v, int kind) {
    m_locationKind = kind;
    m_faceId = face.m_face_index;
    m_u = u;
    m_v = v;
    ON_3dPoint p;
    ON_3dVector du;
    ON_3dVector dv;
    if (face.Ev1Der(u, v, p, du, dv)) {
        // The cross product of the two tangents is the face's outward
        // normal: a reversed face swaps them.
        m_tangents[0] = ToKrx(face.m_bRev ? dv : du);
        // With du = (1,0,0) and dv = (0,1,0) the cross product is (0,0,1); on a reversed face the
        // order is dv, du and it becomes (0,0,-1).
        m_tangents[1] = ToKrx(face.m_bRev ? du : dv);
    }
    const ON_Interval domainU = face.Domain(0);
    const ON_Interval domainV = face.Domain(1);
    // These are the domains of the whole underlying surface; the trimmed face may cover less.
    m_ranges[0] = {domainU[0], domainU[1]};
    m_ranges[1] = {domainV[0], domainV[1]};
}

bool HevKrTopDistMinOperatorImpl::RunPointOnBody() {
    ClearLocation();
    Krx3DPoint foot;
    Krx3DVector normal;
    const double distance = m_second->ClosestPoint(m_point, &foot, &normal, m_maxDistance);
    m_distance = distance;
    // Written as a negation so that NaN is refused together with negative distances.
    if (!(distance >= 0.0)) {
        return false;
    }
    m_closest = foot;
    m_normal = normal;
    // Must come after m_distance is set, because the entity is recognised by that distance.
    LocateOnBody();
    return true;
}

// Finds again the brep entity that holds the foot: the first brep object
// whose closest point lies as near as the body's answer.
void HevKrTopDistMinOperatorImpl::LocateOnBody() {
    const ON_3dPoint query(m_point.GetX(), m_point.GetY(), m_point.GetZ());
    // The slack grows with the distance, as rounding does: 1e-9 at distance 0, 1e-6 at distance
    // 999. Without it the brep that gave the answer could be missed by a rounding error.
    const double slack = 1e-9 * (1.0 + m_distance);
    for (const GeometryRef<ON_Object>& object : m_second->GetObjects()) {
        const ON_Brep* brep = ON_Brep::Cast(object.object);
        if (brep == nullptr) {
            continue;
        }
        ON_COMPONENT_INDEX ci;
        double s = 0.0;
        double t = 0.0;
        ON_3dPoint q;
        if (!BrepClosestPoint(brep, query, &ci, &s, &t, &q, m_maxDistance) ||
            query.DistanceTo(q) > m_distance + slack) {
            continue;
        }
        // Only for a face hit are s and t taken as its u and v; for an edge the face parameters
        // are worked out separately below.
        if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
            if (const ON_BrepFace* face = brep->Face(ci.m_index)) {
                LocateOnFace(*face, s, t, 2);
            }
            return;
        }
        const bool onVertex = ci.m_type == ON_COMPONENT_INDEX::brep_vertex;
        const ON_BrepFace* face = nullptr;
        if (ci.m_type == ON_COMPONENT_INDEX::brep_edge) {
            const ON_BrepEdge* edge = brep->Edge(ci.m_index);
            // An edge shared by several faces is located on the face of its first trim.
            const ON_BrepTrim* trim = edge != nullptr && edge->TrimCount() > 0 ? edge->Trim(0) : nullptr;
            face = trim != nullptr ? trim->Face() : nullptr;
        }
        double u = 0.0;
        double v = 0.0;
        // Projects the point found onto that face to get u and v. For a vertex no face is looked
        // up, so the parameters stay unset and the face id stays -1.
        if (face != nullptr && face->GetClosestPoint(q, &u, &v)) {
            LocateOnFace(*face, u, v, 1);
        } else {
            m_locationKind = onVertex ? 0 : 1;
        }
        if (onVertex) {
            m_locationKind = 0;
        }
        return;
    }
    // A curve or point object of the body holds the foot.
    m_locationKind = m_second->GetDimensionKind() == 0 ? 0 : 1;
}

bool HevKrTopDistMinOperatorImpl::RunPointOnFace() {
    ClearLocation();
    double u = 0.0;
    double v = 0.0;
    const double distance = m_face->ClosestPoint(m_point, &u, &v);
    m_distance = distance;
    if (!(distance >= 0.0)) {
        return false;
    }
    const GeometryRef<ON_BrepFace>& face = m_face->GetFace();
    ON_3dPoint p;
    ON_3dVector n;
    if (face && face->EvNormal(u, v, p, n)) {
        m_closest = Krx3DPoint(p.x, p.y, p.z);
        // The surface normal is turned on a reversed face, so it agrees with the order of the
        // tangents set by LocateOnFace.
        m_normal = ToKrx(face->m_bRev ? -n : n);
        // A point the face does not report as inside is taken to lie on its border, kind 1.
        const bool inside = m_face->IsPointOnFace(u, v, true, false, 0.001);
        LocateOnFace(*face, u, v, inside ? 2 : 1);
    }
    return true;
}

bool HevKrTopDistMinOperatorImpl::RunObjects() {
    const int firstKind = m_first ? m_first->GetDimensionKind() : 0;
    const int secondKind = m_second ? m_second->GetDimensionKind() : 0;
    // Only two curve bodies (kind 1) are compared; every other pairing gives no distance.
    if (firstKind != 1 || secondKind != 1) {
        return false;
    }
    HevKrRefPtr<KrxWire> firstWire;
    HevKrRefPtr<KrxWire> secondWire;
    m_first->GetOrientedEdgeWire(firstWire);
    m_second->GetOrientedEdgeWire(secondWire);
    if (!firstWire || !secondWire) {
        return false;
    }
    KrxWireContacts contacts;
    const double best = WireWireDistance(firstWire.Get(), secondWire.Get(), contacts, 0.001, false,
                                         m_searchValues[0], m_searchValues[1], kHalfDegree);
    // The first entry of each list is read below, so an empty list has to be refused here along
    // with a negative distance.
    if (best < 0.0 || contacts.curves1.empty() || contacts.parameters1.empty() || contacts.curves2.empty() ||
        contacts.parameters2.empty() || contacts.measures.empty() || contacts.measures.front() < 0.0) {
        return false;
    }
    double first[3];
    double firstD1[3];
    // The contact names a curve within the wire and a parameter on that curve; both are needed to
    // evaluate the point.
    firstWire->EvaluateCurve(contacts.parameters1.front(), contacts.curves1.front(), first, firstD1);
    double second[3];
    double secondD1[3];
    double secondD2[3];
    secondWire->EvaluateCurve(contacts.parameters2.front(), contacts.curves2.front(), second, secondD1, secondD2);
    m_firstPoint = Krx3DPoint(first);
    m_firstTangent = Krx3DVector(firstD1[0], firstD1[1], firstD1[2]);
    m_closest = Krx3DPoint(second);
    m_secondTangent = Krx3DVector(secondD1[0], secondD1[1], secondD1[2]);
    // For curves the direction is the second derivative on the second wire. It is zero where that
    // curve runs straight at even speed, and FootTest then has no direction to use.
    m_normal = Krx3DVector(secondD2[0], secondD2[1], secondD2[2]);
    // The search may measure a pair by its squared distance: the distance
    // handed out is the one between the two points found.
    m_distance = m_firstPoint.DistanceTo(m_closest);
    return true;
}

// Tells whether the closest point is a true foot, that is, whether the line to it runs along the
// normal. An edge or corner can be closest without being one.
void HevKrTopDistMinOperatorImpl::FootTest() {
    // Decided before the angle, because a vector this short gives no reliable direction.
    if (m_distance < kFootDistance) {
        m_foot = true;
        return;
    }
    // Without a direction at the foot there is nothing to compare with.
    if (m_normal.SquaredLength() == 0.0) {
        // m_foot keeps the false that Run gave it at the start.
        return;
    }
    const Krx3DVector toFoot = m_closest - m_point;
    // A deviation of 0.4 degrees (about 0.0070) passes, one of 0.6 degrees (about 0.0105) does
    // not.
    m_foot = toFoot.LineAngleTo(m_normal) < kHalfDegree;
}
