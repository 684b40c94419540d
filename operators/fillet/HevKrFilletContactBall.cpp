// The contacts of a constant-radius result against the ball asked, read on
// the joined result: along every edge where a fillet face meets a support
// face, the ball of the kernel's radius tangent to that support at the
// edge's point, on the fillet's side, must touch the other support (where
// such a ball clears its own support: where it would reach into it, as
// over a hole between the strips a patch closes, no ball touches there).
// Tries that change what the trace rolls (the ball narrowed over a hole,
// or the loops cut out of the traces and the hole closed by a patch) are
// measured so: their own figures read the result against what they
// traced, not against the ball asked. So is every run of a constant ball
// at curvature continuity: its fits read the rails against the traced
// contacts, not against the ball, and at and between sections only.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

namespace {

struct Nearest {
    int face = -1;
    double distance = -1.0;
    double uv[2] = {0.0, 0.0};
};

Nearest NearestOn(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const Krx3DPoint& p) {
    Nearest best;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        KrxNurbsDiPar* s = surfaces[i].Get();
        if (s == nullptr) continue;
        double uv[2] = {0.0, 0.0};
        const double d = PointSurfaceDistance(s, p, uv, false);
        if (d < 0.0 || (best.face >= 0 && d >= best.distance)) continue;
        best.face = int(i);
        best.distance = d;
        best.uv[0] = uv[0], best.uv[1] = uv[1];
    }
    return best;
}

int SignAt(const std::vector<int>& values, int i) {
    return i >= 0 && i < int(values.size()) ? values[size_t(i)] : 1;
}

}  // namespace

double HevKrTopFilletOperator310::ContactsOffTheBall(Krx3DPoint& at) {
    const HevKrRefPtr<HevKrTopBody> body(filletResult);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
    if (brep == nullptr || support1FaceSurfaces.empty() || support2FaceSurfaces.empty()) return -1.0;
    const double radius = GetKernelRadius(startRadius);
    if (!(radius > 0.0)) return -1.0;
    const double onSupport = 2.0 * std::max(approxTolerance, 1e-6);
    // The supports as bounded by their trims. A support face's surface runs
    // on past its trims (a side cut back by the round of an upright edge
    // runs on to the sharp edge), and a ball rolling over the round, outside
    // it, lies nearer that run on than the support it touches; a ball whose
    // foot on a support lies past the support's limits touches nothing
    // there.
    const HevKrRefPtr<HevKrTopBody> body1(support1), body2(support2);
    const HevKrTopBodyImpl* impl1 = body1 ? body1->GetBodyImpl() : nullptr;
    const HevKrTopBodyImpl* impl2 = body2 ? body2->GetBodyImpl() : nullptr;
    if (impl1 == nullptr || impl2 == nullptr) return -1.0;
    const HevKrBodyClosestPoints search1(*impl1), search2(*impl2);
    // The distance from c to the support as trimmed where its nearest point
    // there is a foot of a ball about c tangent to it; -1 where it is not
    // (the nearest point on a limit of the support, or a sharp edge).
    const auto touching = [&](const HevKrBodyClosestPoints& trimmed, const Krx3DPoint& c) {
        Krx3DPoint foot;
        Krx3DVector normal;
        const double d = trimmed.ClosestPoint(c, &foot, &normal);
        if (!(d > 0.0)) return -1.0;
        const Krx3DVector toward(c.GetX() - foot.GetX(), c.GetY() - foot.GetY(), c.GetZ() - foot.GetZ());
        const double lengths = toward.Length() * normal.Length();
        if (!(lengths > 0.0) || !(std::fabs(toward.Dot(normal)) >= lengths * (1.0 - 1e-6))) return -1.0;
        return d;
    };
    // Which support each face of the result lies on (1 or 2), read at the
    // middle of its surface's domain; 0 for the fillet's own faces.
    std::vector<int> kind(size_t(brep->m_F.Count()), 0);
    for (int f = 0; f < brep->m_F.Count(); ++f) {
        const ON_Surface* s = brep->m_F[f].SurfaceOf();
        if (s == nullptr) continue;
        const ON_3dPoint m = s->PointAt(s->Domain(0).ParameterAt(0.5), s->Domain(1).ParameterAt(0.5));
        const Krx3DPoint p(m.x, m.y, m.z);
        const Nearest n1 = NearestOn(support1FaceSurfaces, p), n2 = NearestOn(support2FaceSurfaces, p);
        if (n1.face >= 0 && n1.distance <= onSupport) {
            kind[size_t(f)] = 1;
        } else if (n2.face >= 0 && n2.distance <= onSupport) {
            kind[size_t(f)] = 2;
        }
    }
    // The contact edges, each with the support its face lies on.
    struct Contact {
        const ON_Curve* curve = nullptr;
        bool first = true;
    };
    std::vector<Contact> contacts;
    for (int e = 0; e < brep->m_E.Count(); ++e) {
        const ON_BrepEdge& edge = brep->m_E[e];
        if (edge.m_ti.Count() != 2) continue;
        const auto faceOf = [&](int ti) {
            const int li = brep->m_T[ti].m_li;
            return li >= 0 && li < brep->m_L.Count() ? brep->m_L[li].m_fi : -1;
        };
        const int fa = faceOf(edge.m_ti[0]), fb = faceOf(edge.m_ti[1]);
        if (fa < 0 || fb < 0) continue;
        const int ka = kind[size_t(fa)], kb = kind[size_t(fb)];
        if ((ka == 0) == (kb == 0)) continue;  // not a contact
        const ON_Curve* curve = edge.EdgeCurveOf();
        if (curve != nullptr) contacts.push_back({curve, (ka == 0 ? kb : ka) == 1});
    }
    // How far the ball tangent to its own support at contact c's point at
    // share s of its domain misses the other support (-1 where no ball is
    // measured there), the point to p.
    const auto missAt = [&](const Contact& c, double s, Krx3DPoint& p) {
        const auto& own = c.first ? support1FaceSurfaces : support2FaceSurfaces;
        const HevKrBodyClosestPoints& ownTrimmed = c.first ? search1 : search2;
        const HevKrBodyClosestPoints& otherTrimmed = c.first ? search2 : search1;
        const int orientation = c.first ? support1Orientation : support2Orientation;
        const std::vector<int>& signs = c.first ? support1FaceSigns : support2FaceSigns;
        const std::vector<int>& senses = c.first ? support1FaceSenses : support2FaceSenses;
        // The very ends left out: the contact meets a support's limit or
        // another contact there, where no one ball need touch both.
        const ON_Interval domain = c.curve->Domain();
        const ON_3dPoint q = c.curve->PointAt(domain.ParameterAt(std::clamp(s, 1e-3, 1.0 - 1e-3)));
        p = Krx3DPoint(q.x, q.y, q.z);
        Nearest foot = NearestOn(own, p);
        if (foot.face < 0 || foot.distance > onSupport) return -1.0;
        Krx3DPoint point;
        Krx3DVector normal;
        own[size_t(foot.face)]->EvaluatePointNormalTo(foot.uv, point, normal);
        const double length = normal.Length();
        if (!(length > 0.0)) return -1.0;
        const double sign = double(orientation * SignAt(signs, foot.face) * SignAt(senses, foot.face));
        const Krx3DVector toCentre = normal * (sign * radius / length);
        const Krx3DPoint centre(point.GetX() + toCentre.GetX(), point.GetY() + toCentre.GetY(),
                                point.GetZ() + toCentre.GetZ());
        // A ball of that radius tangent there that reaches into its own
        // support is no ball the run could roll: the point lies where its
        // contacts jump (the hole a corner patch closes), and no ball is
        // there to measure it against. (The surfaces run on past the trims,
        // so they lie no farther from it than the support does: only where
        // one lies nearer is the support itself read.)
        const Nearest near = NearestOn(own, centre);
        if (near.face >= 0 && near.distance < radius - onSupport) {
            const double back = ownTrimmed.ClosestPoint(centre, nullptr, nullptr);
            if (back >= 0.0 && back < radius - onSupport) return -1.0;
        }
        const double reach = touching(otherTrimmed, centre);
        if (reach < 0.0) return -1.0;
        return std::fabs(reach - radius);
    };
    // Each contact edge is read at 128 steps; about the steps read farther
    // off than the steps beside them, the farthest first, the farthest point
    // between their neighbours is searched (golden sections): a contact
    // rolling from a flat side onto a small round turns within a fraction
    // of a step of an edge as long as the side, and its distance from the
    // ball peaks as sharply there.
    constexpr int kSteps = 128;
    struct Peak {
        double miss;
        size_t contact;
        int step;
    };
    std::vector<Peak> peaks;
    double worst = 0.0;
    for (size_t k = 0; k < contacts.size(); ++k) {
        std::vector<double> misses(size_t(kSteps + 1), -1.0);
        for (int i = 0; i <= kSteps; ++i) {
            Krx3DPoint p;
            misses[size_t(i)] = missAt(contacts[k], double(i) / kSteps, p);
            if (misses[size_t(i)] > worst) worst = misses[size_t(i)], at = p;
        }
        for (int i = 0; i <= kSteps; ++i) {
            const double m = misses[size_t(i)];
            if (m > 0.0 && !(i > 0 && misses[size_t(i - 1)] > m) && !(i < kSteps && misses[size_t(i + 1)] > m)) {
                peaks.push_back({m, k, i});
            }
        }
    }
    std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.miss > b.miss; });
    constexpr size_t kSearched = 8;
    for (size_t n = 0; n < peaks.size() && n < kSearched && peaks[n].miss > 0.5 * worst; ++n) {
        const Contact& c = contacts[peaks[n].contact];
        const int i = peaks[n].step;
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        double a = double(std::max(i - 1, 0)) / kSteps, b = double(std::min(i + 1, kSteps)) / kSteps;
        double x = b - g * (b - a), y = a + g * (b - a);
        Krx3DPoint px, py;
        double fx = missAt(c, x, px), fy = missAt(c, y, py);
        for (int iteration = 0; iteration < 20; ++iteration) {
            if (fx > fy) {
                b = y, y = x, fy = fx, py = px;
                x = b - g * (b - a);
                fx = missAt(c, x, px);
            } else {
                a = x, x = y, fx = fy, px = py;
                y = a + g * (b - a);
                fy = missAt(c, y, py);
            }
        }
        if (fx > worst) worst = fx, at = px;
        if (fy > worst) worst = fy, at = py;
    }
    return worst;
}

bool HevKrTopFilletOperator310::ContactsOnTheBall() {
    Krx3DPoint at;
    const double off = ContactsOffTheBall(at);
    lastOffTheBall = off;
    if (!(off >= 0.0)) return true;
    resultDeviation = std::max(resultDeviation, off);
    const double tolerance = askedApproxTolerance > 0.0 ? askedApproxTolerance : approxTolerance;
    if (!(off > tolerance * (1.0 + 1e-9))) return true;
    RefuseResult(nullptr);
    const std::string figure = HevKrFormatC("%.6g", off), bound = HevKrFormatC("%.6g", tolerance);
    PostErrorMessage("FilletNotWithinTolerance", kFilletGroup, {Utf8ToWString(figure), Utf8ToWString(bound)},
                     HevKrMessageError);
    return false;
}
