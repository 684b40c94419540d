// The contacts of a constant-radius result against the ball asked, read on
// the joined result: along every edge where a fillet face meets a support
// face, the ball of the kernel's radius tangent to that support at the
// edge's point, on the fillet's side, must touch the other support (where
// such a ball clears its own support: where it would reach into it, as
// over a hole between the strips a patch closes, no ball touches there).
// Tries that change what the trace rolls (the ball narrowed over a hole,
// or the loops cut out of the traces and the hole closed by a patch) are
// measured so: their own figures read the result against what they
// traced, not against the ball asked.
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
    constexpr int kSteps = 128;
    double worst = 0.0;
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
        const bool first = (ka == 0 ? kb : ka) == 1;
        const auto& own = first ? support1FaceSurfaces : support2FaceSurfaces;
        const auto& other = first ? support2FaceSurfaces : support1FaceSurfaces;
        const int orientation = first ? support1Orientation : support2Orientation;
        const std::vector<int>& signs = first ? support1FaceSigns : support2FaceSigns;
        const std::vector<int>& senses = first ? support1FaceSenses : support2FaceSenses;
        const ON_Curve* curve = edge.EdgeCurveOf();
        if (curve == nullptr) continue;
        const ON_Interval domain = curve->Domain();
        for (int i = 0; i <= kSteps; ++i) {
            // The very ends left out: the contact meets a support's limit
            // or another contact there, where no one ball need touch both.
            const double t = domain.ParameterAt(std::clamp(double(i) / kSteps, 1e-3, 1.0 - 1e-3));
            const ON_3dPoint q = curve->PointAt(t);
            const Krx3DPoint p(q.x, q.y, q.z);
            Nearest foot = NearestOn(own, p);
            if (foot.face < 0 || foot.distance > onSupport) continue;
            Krx3DPoint point;
            Krx3DVector normal;
            own[size_t(foot.face)]->EvaluatePointNormalTo(foot.uv, point, normal);
            const double length = normal.Length();
            if (!(length > 0.0)) continue;
            const double sign = double(orientation * SignAt(signs, foot.face) * SignAt(senses, foot.face));
            const Krx3DVector toCentre = normal * (sign * radius / length);
            const Krx3DPoint centre(point.GetX() + toCentre.GetX(), point.GetY() + toCentre.GetY(),
                                    point.GetZ() + toCentre.GetZ());
            // A ball of that radius tangent there that reaches into its own
            // support is no ball the run could roll: the point lies where
            // its contacts jump (the hole a corner patch closes), and no
            // ball is there to measure it against.
            const Nearest back = NearestOn(own, centre);
            if (back.face >= 0 && back.distance < radius - onSupport) continue;
            const Nearest reach = NearestOn(other, centre);
            if (reach.face < 0) continue;
            const double off = std::fabs(reach.distance - radius);
            if (off > worst) worst = off, at = p;
        }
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
