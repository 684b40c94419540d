// The support's feet along a corner patch's side (see the header).
#include "operators/fillet/HevKrFilletSupportFeet.h"

#include <algorithm>
#include <cmath>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletBoundaryReach.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"

double HevKrFilletLineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double na = a.Length(), nb = b.Length();
    if (!(na > 0.0) || !(nb > 0.0)) return M_PI / 2;
    const double c = std::clamp(a.Dot(b) / (na * nb), -1.0, 1.0);
    const double angle = std::acos(c);
    return std::min(angle, M_PI - angle);
}

namespace support_feet {

bool g_auditOn = false;
HevKrFilletSupportFeet::Audit g_audit;

// The angle between two lines, accurate near zero (the angles compared
// here are the rounding of two searches).
double NormalGap(const Krx3DVector& a, const Krx3DVector& b) {
    const double cross = a.Cross(b).Length(), dot = std::fabs(a.Dot(b));
    return std::atan2(cross, dot);
}

double BoxDistance(const double* p, const double* lo, const double* hi) {
    double s = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double d = p[c] < lo[c] ? lo[c] - p[c] : (p[c] > hi[c] ? p[c] - hi[c] : 0.0);
        s += d * d;
    }
    return std::sqrt(s);
}

double PointDistance(const KrxNurbsDiPar& s, const double* uv, const Krx3DPoint& p) {
    Krx3DPoint x;
    s.EvaluatePointTo(uv, x);
    return x.DistanceTo(p);
}

}  // namespace support_feet

HevKrFilletSupportAt FilletSupportNearGlobal(const HevKrTopBody& body, const Krx3DPoint& p, double reach,
                                             double tolerance, double angle) {
    HevKrFilletSupportAt at;
    HevKrRefPtr<HevKrTopFace> face;
    const double d = body.ClosestFace(p, face);
    if (!face || !(d >= 0.0) || d > reach) return at;
    double u = 0.0, v = 0.0;
    if (face->ClosestPoint(p, &u, &v) < 0.0) return at;
    Krx3DPoint foot;
    face->EvaluatePointAndNormal(u, v, foot, at.normal);
    if (!(at.normal.Length() > 0.0)) return at;
    at.on = true;
    at.face = face;
    at.u = u;
    at.v = v;
    HevKrRefPtr<HevKrTopEdge> edge;
    const double e = face->ClosestEdge(p, edge);
    if (edge && e >= 0.0 && e <= tolerance) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        edge->GetFaces(&body, faces);
        if (faces.size() == 2) {
            at.nearEdge = true;
            const bool first = faces[0].Get() == face.Get() || faces[0]->IsEqual(face.Get());
            HevKrTopFace* other = first ? faces[1].Get() : faces[0].Get();
            double ou = 0.0, ov = 0.0;
            Krx3DPoint otherFoot;
            Krx3DVector otherNormal;
            if (other != nullptr && other->ClosestPoint(p, &ou, &ov) >= 0.0) {
                other->EvaluatePointAndNormal(ou, ov, otherFoot, otherNormal);
                at.sharpEdge = HevKrFilletLineAngle(at.normal, otherNormal) > angle;
            } else {
                at.sharpEdge = true;
            }
        }
    }
    return at;
}

HevKrFilletSupportFeet::HevKrFilletSupportFeet(const HevKrTopBody& body) : m_body(body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body.GetFaces(faces);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    m_usable = !faces.empty();
    double size = 1.0;
    for (const auto& face : faces) {
        Face f;
        f.face = face;
        if (!face || !face->GetSurfaceCached(f.surface, true) || !f.surface || !face->IsSurfaceExact()) {
            m_usable = false;
            break;
        }
        const KrxSurfaceSpanTree* tree = f.surface->GetSpanTree();
        if (tree == nullptr || !tree->IsUsable() || tree->GetNodes().empty()) {
            m_usable = false;
            break;
        }
        // The root's box bounds the surface where every span's control
        // points do (positive weights).
        f.boxed = true;
        for (const auto& patch : tree->GetPatches()) f.boxed = f.boxed && patch.bounded;
        const auto& root = tree->GetNodes().front();
        std::copy(root.lo, root.lo + 3, f.lo);
        std::copy(root.hi, root.hi + 3, f.hi);
        double diagonal = 0.0;
        for (int c = 0; c < 3; ++c) diagonal += (f.hi[c] - f.lo[c]) * (f.hi[c] - f.lo[c]);
        if (std::isfinite(diagonal)) size = std::max(size, std::sqrt(diagonal));
        m_faces.push_back(std::move(f));
    }
    for (const auto& edge : edges) {
        if (!edge) {
            m_usable = false;
            continue;
        }
        Edge e;
        e.edge = edge;
        e.boxed = HevKrFilletEdgeControlBox(*edge, e.lo, e.hi);
        m_edges.push_back(std::move(e));
    }
    // Above the body's own point-on-face reach (a few millionths of a
    // surface's size), so that whatever the global answer takes for the
    // boundary of a face is taken for it here too.
    m_slack = 1e-5 * size;
}

int HevKrFilletSupportFeet::IndexOf(const HevKrTopFace* face) const {
    if (face == nullptr) return -1;
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i].face.Get() == face || m_faces[i].face->IsEqual(face)) return static_cast<int>(i);
    }
    return -1;
}

HevKrFilletSupportAt HevKrFilletSupportFeet::Search(const Krx3DPoint& p, double reach, double tolerance,
                                                     double angle) {
    ++m_searched;
    HevKrFilletSupportAt at = FilletSupportNearGlobal(m_body, p, reach, tolerance, angle);
    m_last = at.on ? IndexOf(at.face.Get()) : -1;
    if (m_last >= 0) {
        m_lastUV[0] = at.u;
        m_lastUV[1] = at.v;
        // The face's surface as converted once for the body.
        at.surface = m_faces[size_t(m_last)].surface;
    }
    return at;
}

HevKrFilletSupportAt HevKrFilletSupportFeet::Follow(const Krx3DPoint& p, double reach, double tolerance,
                                                     bool& answered) {
    HevKrFilletSupportAt at;
    answered = false;
    // The reach a little widened: a foot about as far as the reach is left
    // to the global answer.
    const double within = reach + m_slack;
    int best = -1;
    double bestUV[2] = {0.0, 0.0};
    double bestDistance = -1.0;
    // The face of the point before: its foot followed from the foot before
    // (a Newton step or two), then held as the start of that surface's
    // global search, which drops every span that cannot come nearer.
    if (m_last >= 0 && m_last < static_cast<int>(m_faces.size())) {
        KrxNurbsDiPar& s = *m_faces[size_t(m_last)].surface;
        double uv[2] = {m_lastUV[0], m_lastUV[1]};
        double d = s.ClosestPoint(p, uv, true);
        if (d >= 0.0 && d < within) {
            const KrxSurfaceSpanTree* tree = s.GetSpanTree();
            if (m_search.Run(s, *tree, p.GetData(), s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV(), uv,
                             d) == KrxSurfaceNearestSearch::kFound) {
                best = m_last;
                bestUV[0] = uv[0];
                bestUV[1] = uv[1];
                bestDistance = support_feet::PointDistance(s, uv, p);
            }
        }
    }
    // Every other face whose spans could come as near: its nearest point
    // within that distance (none at all, for most).
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        if (static_cast<int>(i) == best) continue;
        Face& f = m_faces[i];
        const double limit = best >= 0 ? bestDistance + m_slack : within;
        if (f.boxed && support_feet::BoxDistance(p.GetData(), f.lo, f.hi) >= limit) continue;
        KrxNurbsDiPar& s = *f.surface;
        double uv[2] = {0.0, 0.0};
        double d = -1.0;
        const KrxSurfaceNearestSearch::Status status =
            m_search.RunWithin(s, *s.GetSpanTree(), p.GetData(), s.GetStartU(), s.GetEndU(), s.GetStartV(),
                               s.GetEndV(), limit, uv, d);
        if (status == KrxSurfaceNearestSearch::kNotFound) return at;
        if (status != KrxSurfaceNearestSearch::kFound) continue;
        // Two faces about as near: which one the body answers is its
        // own choice.
        if (best >= 0) return at;
        best = static_cast<int>(i);
        bestUV[0] = uv[0];
        bestUV[1] = uv[1];
        bestDistance = support_feet::PointDistance(s, uv, p);
    }
    // An edge within reach decides the face (a foot on it belongs to one of
    // its faces) and whether the point is near an edge: the global answer.
    const double edgeReach = std::max(best >= 0 ? bestDistance : within, tolerance) + m_slack;
    for (const Edge& e : m_edges) {
        // Outside its control box by more than the reach and the slack:
        // no point of the edge comes that near.
        if (e.boxed && support_feet::BoxDistance(p.GetData(), e.lo, e.hi) > edgeReach + m_slack) continue;
        if (e.edge->ClosestPointWithin(p, edgeReach) >= 0.0) return at;
    }
    if (best < 0) {
        // Nothing of the body within reach.
        answered = true;
        m_last = -1;
        return at;
    }
    if (!(bestDistance >= 0.0) || bestDistance > reach - m_slack) return at;
    Face& f = m_faces[size_t(best)];
    // The foot must lie on the face, not on the surface beyond its trims.
    if (!f.face->IsPointOnFace(bestUV[0], bestUV[1], false, true, 0.0)) return at;
    Krx3DPoint foot;
    f.face->EvaluatePointAndNormal(bestUV[0], bestUV[1], foot, at.normal);
    if (!(at.normal.Length() > 0.0)) return at;
    at.on = true;
    at.face = f.face;
    at.u = bestUV[0];
    at.v = bestUV[1];
    at.surface = f.surface;
    at.foot[0] = bestUV[0];
    at.foot[1] = bestUV[1];
    at.footDistance = bestDistance;
    at.footKnown = true;
    answered = true;
    m_last = best;
    m_lastUV[0] = bestUV[0];
    m_lastUV[1] = bestUV[1];
    return at;
}

HevKrFilletSupportAt HevKrFilletSupportFeet::Near(const Krx3DPoint& p, double reach, double tolerance, double angle) {
    bool answered = false;
    HevKrFilletSupportAt at;
    if (m_usable && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
        at = Follow(p, reach, tolerance, answered);
    }
    if (answered) {
        ++m_followed;
    } else {
        at = Search(p, reach, tolerance, angle);
    }
    if (support_feet::g_auditOn) {
        ++support_feet::g_audit.points;
        if (answered) ++support_feet::g_audit.followed;
        const HevKrFilletSupportAt global = FilletSupportNearGlobal(m_body, p, reach, tolerance, angle);
        bool same = global.on == at.on;
        if (same && at.on) {
            const double gap = support_feet::NormalGap(global.normal, at.normal);
            support_feet::g_audit.largestNormalGap = std::max(support_feet::g_audit.largestNormalGap, gap);
            same = global.face && at.face && global.face->IsEqual(at.face.Get()) && gap <= 1e-8 &&
                   global.nearEdge == at.nearEdge && global.sharpEdge == at.sharpEdge;
        }
        // A foot on the face's whole surface handed on for the curvature:
        // the surface's own nearest point.
        if (same && at.footKnown && at.surface) {
            double uv[2] = {0.0, 0.0};
            const double d = at.surface->ClosestPoint(p, uv, false);
            Krx3DPoint a, b;
            at.surface->EvaluatePointTo(uv, a);
            at.surface->EvaluatePointTo(at.foot, b);
            same = d >= 0.0 && std::fabs(d - at.footDistance) <= 1e-9 && a.DistanceTo(b) <= 1e-7;
        }
        if (!same) ++support_feet::g_audit.disagreements;
    }
    return at;
}

void HevKrFilletSupportFeet::SetAudit(bool on) {
    support_feet::g_auditOn = on;
    support_feet::g_audit = Audit();
}

HevKrFilletSupportFeet::Audit HevKrFilletSupportFeet::GetAudit() { return support_feet::g_audit; }
