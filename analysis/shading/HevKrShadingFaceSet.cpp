/*
 * Turns a list of faces into per-face records and answers geometric questions from them:
 * evaluation, curvature, trim tests, closest points and projection along a line. Prepare fills two
 * parallel vectors, the face handles and the entries, and the queries address a member by its
 * position in both. An out-of-range member gives a failure result or an empty value. Surface
 * evaluation goes to the host face, while closest points and new bodies start from the one-face
 * brep copy. Prepare and Clear replace what the queries read, so neither may run while a query is
 * in progress.
 */
#include "analysis/shading/HevKrShadingFaceSet.h"

#include <cmath>
#include <limits>

#include "kernel/surfaces/KrxCurvatureLimit.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_intersect.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

struct HevKrShadingFaceSet::Entry {
    // Keeps the host face (and its brep) alive while the set exists.
    GeometryRef<ON_BrepFace> host;
    // The face alone, for closest points that must not reach the brep's
    // other faces.
    std::unique_ptr<ON_Brep> single;
    int index = -1;
    Krx3DBox box;
    // The middle of the surface's domain: where a curvature at a collapsed
    // point is approached from.
    double middleU = 0.0, middleV = 0.0;
};

namespace {

bool FaceSetFinite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Squared distance from the point to the box (0 inside); +infinity for an
// empty box.
double FaceSetBoxDistance2(const Krx3DBox& box, const double p[3]) {
    // An empty box has no usable corners, so it ranks behind every box with an extent.
    if (box.IsEmpty()) {
        return std::numeric_limits<double>::infinity();
    }
    double lo[3], hi[3];
    box.GetCorners(lo, hi);
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        // Per axis this is the gap to the nearer side, or 0 between the sides. With a box from 0
        // to 10 on each axis, the point (13, -4, 5) has gaps 3, 4 and 0, so the result is 25.
        const double d = p[i] < lo[i] ? lo[i] - p[i] : (p[i] > hi[i] ? p[i] - hi[i] : 0.0);
        sum += d * d;
    }
    return sum;
}

}  // namespace

HevKrShadingFaceSet::HevKrShadingFaceSet() = default;
HevKrShadingFaceSet::~HevKrShadingFaceSet() = default;

void HevKrShadingFaceSet::Prepare(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces) {
    Clear();
    m_faces = faces;
    m_entries.reserve(faces.size());
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        // An entry is made even for a null face, which keeps m_entries and m_faces equally long
        // and in step; FindMember compares both at one position.
        auto entry = std::make_unique<Entry>();
        HevKrTopFaceImpl* impl = face ? face->GetFaceImpl() : nullptr;
        if (impl != nullptr && impl->GetFace().object != nullptr) {
            entry->host = impl->GetFace();
            const ON_BrepFace* host = entry->host.object;
            entry->index = host->m_face_index;
            if (const ON_Brep* brep = host->Brep()) {
                const int fi = host->m_face_index;
                if (fi >= 0) {
                    // SubBrep returns a new brep that the entry must own. If it gives none, single
                    // stays null, and ClosestPoint and MakeSingleFaceBody refuse the member while
                    // surface evaluation still works.
                    entry->single.reset(brep->SubBrep(1, &fi));
                }
            }
            entry->middleU = host->Domain(0).Mid();
            entry->middleV = host->Domain(1).Mid();
            face->GetBoundingBox(entry->box);
            // The host's own bounding box stands in when the face handle yields none. A box that
            // is still empty makes ProjectAlong skip the face.
            if (entry->box.IsEmpty()) {
                double lo[3], hi[3];
                if (host->GetBBox(lo, hi, false)) {
                    entry->box.Set(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
                }
            }
        }
        m_entries.push_back(std::move(entry));
    }
}

void HevKrShadingFaceSet::PrepareFromBody(const HevKrTopBody* body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body != nullptr) {
        body->GetFaces(faces);
    }
    // A null body passes on an empty list, so the previous set is dropped rather than kept.
    Prepare(faces);
}

void HevKrShadingFaceSet::Clear() {
    m_entries.clear();
    m_faces.clear();
}

int HevKrShadingFaceSet::GetFaceIndex(int member) const {
    return member >= 0 && member < GetCount() ? m_entries[static_cast<std::size_t>(member)]->index : -1;
}

const Krx3DBox& HevKrShadingFaceSet::GetBox(int member) const {
    // Being static, this box outlives the call, so the reference returned for an out-of-range
    // member stays valid.
    static const Krx3DBox empty;
    return member >= 0 && member < GetCount() ? m_entries[static_cast<std::size_t>(member)]->box : empty;
}

int HevKrShadingFaceSet::FindMember(int faceIndex, const float* firstVertex) const {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    const double p[3] = {firstVertex ? firstVertex[0] : 0.0, firstVertex ? firstVertex[1] : 0.0,
                         firstVertex ? firstVertex[2] : 0.0};
    const bool usable = firstVertex != nullptr && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    for (int i = 0; i < GetCount(); ++i) {
        const Entry& entry = *m_entries[static_cast<std::size_t>(i)];
        if (entry.index != faceIndex) {
            continue;
        }
        // Without a finite vertex there is nothing to rank by, so the first member with the index
        // wins.
        if (!usable) {
            return i;
        }
        const double d = FaceSetBoxDistance2(entry.box, p);
        // The first candidate is taken whatever its distance, since an empty box gives infinity
        // and would never pass the comparison. The strict comparison keeps the earlier member on a
        // tie: squared distances 4, 0 and 0 select the second.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int HevKrShadingFaceSet::FindMember(const HevKrTopFace* face) const {
    if (face == nullptr) {
        return -1;
    }
    const HevKrTopFaceImpl* impl = face->GetFaceImpl();
    const ON_BrepFace* host = impl != nullptr ? impl->GetFace().object : nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        // Two handles can stand for one host face, so the host pointers are compared as well.
        // Without the null check, a face lacking a host would match the first member that also
        // lacks one.
        if (m_faces[static_cast<std::size_t>(i)].Get() == face ||
            (host != nullptr && m_entries[static_cast<std::size_t>(i)]->host.object == host)) {
            return i;
        }
    }
    return -1;
}

bool HevKrShadingFaceSet::EvaluateSecond(int member, double u, double v, Krx3DPoint& point, Krx3DVector& du,
                                         Krx3DVector& dv, Krx3DVector& duu, Krx3DVector& duv,
                                         Krx3DVector& dvv) const {
    if (member < 0 || member >= GetCount() || !std::isfinite(u) || !std::isfinite(v)) {
        return false;
    }
    const ON_BrepFace* face = m_entries[static_cast<std::size_t>(member)]->host.object;
    if (face == nullptr) {
        return false;
    }
    ON_3dPoint P;
    ON_3dVector Su, Sv, Suu, Suv, Svv;
    if (!face->Ev2Der(u, v, P, Su, Sv, Suu, Suv, Svv)) {
        return false;
    }
    // Everything is checked before the first output is written, so the caller's variables keep
    // their values on every false return.
    if (!FaceSetFinite(ON_3dVector(P.x, P.y, P.z)) || !FaceSetFinite(Su) || !FaceSetFinite(Sv) ||
        !FaceSetFinite(Suu) || !FaceSetFinite(Suv) || !FaceSetFinite(Svv)) {
        return false;
    }
    point = Krx3DPoint(P.x, P.y, P.z);
    du = Krx3DVector(Su.x, Su.y, Su.z);
    dv = Krx3DVector(Sv.x, Sv.y, Sv.z);
    duu = Krx3DVector(Suu.x, Suu.y, Suu.z);
    duv = Krx3DVector(Suv.x, Suv.y, Suv.z);
    dvv = Krx3DVector(Svv.x, Svv.y, Svv.z);
    return true;
}

namespace {

// Point and partial derivatives up to the second (P, Su, Sv, Suu, Suv, Svv,
// three doubles each) of the host face at (u, v), straight from its
// evaluator; false when it fails or gives values that are not finite.
bool FaceSetSecondDerivatives(const ON_BrepFace& face, double u, double v, double d[18]) {
    // The dimension must be 3 because the stride and the offsets used by the callers depend on it:
    // Su starts at d + 3, Sv at d + 6, Suu at d + 9, Suv at d + 12 and Svv at d + 15.
    if (face.Dimension() != 3 || !std::isfinite(u) || !std::isfinite(v) || !face.Evaluate(u, v, 2, 3, d)) {
        return false;
    }
    double sum = 0.0;
    for (int k = 0; k < 18; ++k) {
        // A finite value adds zero, whereas infinity times zero is already NaN. The test relies on
        // IEEE rules: a fast-math build may fold the product to 0 and lose it.
        sum += d[k] * 0.0;
    }
    // Any value that is not finite makes the sum NaN.
    return sum == 0.0;
}

}  // namespace

bool HevKrShadingFaceSet::LargestCurvature(int member, double u, double v, Krx3DPoint& point,
                                           double& curvature) const {
    if (member < 0 || member >= GetCount()) {
        return false;
    }
    const Entry& entry = *m_entries[static_cast<std::size_t>(member)];
    const ON_BrepFace* face = entry.host.object;
    double d[18];
    if (face == nullptr || !FaceSetSecondDerivatives(*face, u, v, d)) {
        return false;
    }
    // The point is set before the curvature is known, so it may have changed even when the limit
    // below fails and the result is false.
    point = Krx3DPoint(d[0], d[1], d[2]);
    // A surface curvature divides by the area that Su and Sv span, so the direct formula is used
    // only where the two span a plane.
    if (!KrxTangentPlaneCollapses(d + 3, d + 6)) {
        curvature = KrxLargestAbsoluteCurvature(d + 3, d + 6, d + 9, d + 12, d + 15);
        return true;
    }
    double limit = 0.0;
    // The stored middle of the domain tells the limit which side is inside. The callback answers 0
    // when the surface gives no finite values, 2 when the tangent plane collapses at the sample
    // too, and 1 for a regular sample.
    if (!KrxLimitFromInside<1>(u, v, entry.middleU, entry.middleV, &limit, [&](double a, double b, double* out) {
            double e[18];
            if (!FaceSetSecondDerivatives(*face, a, b, e)) {
                return 0;
            }
            out[0] = KrxLargestAbsoluteCurvature(e + 3, e + 6, e + 9, e + 12, e + 15);
            return KrxTangentPlaneCollapses(e + 3, e + 6) ? 2 : 1;
        }, true)) {
        return false;
    }
    curvature = std::fabs(limit);
    return true;
}

bool HevKrShadingFaceSet::IsOnFace(int member, double u, double v, double tolerance) const {
    if (member < 0 || member >= GetCount()) {
        return false;
    }
    const ON_BrepFace* face = m_entries[static_cast<std::size_t>(member)]->host.object;
    return face != nullptr && RhinoIsPointOnFace(*face, tolerance, true, u, v);
}

bool HevKrShadingFaceSet::ClosestPoint(int member, const Krx3DPoint& point, double maxDistance, double& distance,
                                       Krx3DPoint& foot, double& u, double& v) const {
    if (member < 0 || member >= GetCount()) {
        return false;
    }
    const Entry& entry = *m_entries[static_cast<std::size_t>(member)];
    if (!entry.single || entry.host.object == nullptr) {
        return false;
    }
    const ON_3dPoint P(point.GetX(), point.GetY(), point.GetZ());
    if (!std::isfinite(P.x) || !std::isfinite(P.y) || !std::isfinite(P.z)) {
        return false;
    }
    ON_COMPONENT_INDEX ci;
    double s = 0.0, t = 0.0;
    ON_3dPoint Q;
    // A maxDistance that is zero, negative or NaN is passed as 0, which means no limit.
    if (!RhinoBrepClosestPoint(*entry.single, P, &ci, &s, &t, &Q, maxDistance > 0.0 ? maxDistance : 0.0)) {
        return false;
    }
    // Only for a foot in the face's interior are s and t surface parameters. On an edge or vertex,
    // u and v come from a second search on the host surface, while foot and distance still come
    // from Q.
    if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
        u = s;
        v = t;
    } else if (!entry.host.object->GetClosestPoint(Q, &u, &v)) {
        return false;
    }
    foot = Krx3DPoint(Q.x, Q.y, Q.z);
    distance = P.DistanceTo(Q);
    return std::isfinite(distance);
}

HevKrRefPtr<HevKrTopBody> HevKrShadingFaceSet::MakeSingleFaceBody(int member) const {
    if (member < 0 || member >= GetCount() || !m_entries[static_cast<std::size_t>(member)]->single) {
        return HevKrRefPtr<HevKrTopBody>();
    }
    // The body receives a copy of its own, so the brep that ClosestPoint searches stays with the
    // set.
    return MakeBodyFromBrep(
        GeometryRef<ON_Brep>::Owning(new ON_Brep(*m_entries[static_cast<std::size_t>(member)]->single)));
}

bool HevKrShadingFaceSet::ProjectAlong(const Krx3DPoint& point, const Krx3DVector& direction,
                                       Krx3DPoint& foot) const {
    const double length = direction.Length();
    const double p[3] = {point.GetX(), point.GetY(), point.GetZ()};
    // The negated comparison refuses a NaN length together with zero.
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(p[0]) || !std::isfinite(p[1]) ||
        !std::isfinite(p[2])) {
        return false;
    }
    const Krx3DVector d = direction * (1.0 / length);
    bool found = false;
    double best = std::numeric_limits<double>::infinity();
    for (const std::unique_ptr<Entry>& entry : m_entries) {
        const ON_BrepFace* face = entry->host.object;
        if (face == nullptr || entry->box.IsEmpty()) {
            continue;
        }
        // A segment through the point that reaches past the face's box.
        double lo[3], hi[3];
        entry->box.GetCorners(lo, hi);
        double reach = 1.0;
        for (int c = 0; c < 8; ++c) {
            // The bits of c choose the corner: 5 gives hi x, lo y, hi z.
            const double q[3] = {c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]};
            // Half the segment is the distance to the farthest corner plus 1, so both ends lie
            // beyond the box whatever the direction. For a box from 0 to 10 on each axis and the
            // point (0, 0, 20), the farthest corner is (10, 10, 0) at about 24.5, which gives a
            // reach of about 25.5.
            reach = std::max(reach, std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                              (q[2] - p[2]) * (q[2] - p[2])) + 1.0);
        }
        const ON_Line line(ON_3dPoint(p[0] - d.GetX() * reach, p[1] - d.GetY() * reach, p[2] - d.GetZ() * reach),
                           ON_3dPoint(p[0] + d.GetX() * reach, p[1] + d.GetY() * reach, p[2] + d.GetZ() * reach));
        ON_SimpleArray<ON_X_EVENT> events;
        line.IntersectSurface(face, events);
        for (int i = 0; i < events.Count(); ++i) {
            const ON_X_EVENT& event = events[i];
            // The line is cut with the whole surface, so hits on trimmed-away parts are dropped
            // here. m_b[0] and m_b[1] are the surface parameters that belong to the point m_B[0].
            if (!event.IsCSXEvent() || !RhinoIsPointOnFace(*face, 0.01, true, event.m_b[0], event.m_b[1])) {
                continue;
            }
            const ON_3dPoint& q = event.m_B[0];
            const double distance = ON_3dPoint(p[0], p[1], p[2]).DistanceTo(q);
            // The best distance runs across all faces. foot is written only for a hit, so it stays
            // untouched when the method returns false.
            if (distance < best) {
                best = distance;
                foot = Krx3DPoint(q.x, q.y, q.z);
                found = true;
            }
        }
    }
    return found;
}
