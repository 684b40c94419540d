// The fillet's corner patches against its supports. A patch closing a
// corner is held to the strips beside it by the joint checks; along its
// other sides it lies on a support (the floor, a side, an upright fillet
// the run takes as a support) and must meet it as the strips' rails do:
// with the support's tangent plane, and at curvature continuity with its
// curvature across the side. Nothing else in the run measures those sides
// on the support's own faces, so a patch that missed there would be handed
// out as a fillet within its tolerances.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletSupportFeet.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrFilletNormalCurvature.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// Samples along each side of a patch.
constexpr int kSideSamples = 200;
// The fewest position tolerances a side spans to be measured along.
constexpr double kShortSide = 3.0;
// The shortest side, as a share of the fillet's radius, whose curvature
// across is measured: a side far shorter than that is a corner closing to
// a point (where the strips' contacts meet on a support), and across it
// the patch turns from one of its long sides to the other, with no one
// curvature square to it, whatever the position tolerance.
constexpr double kPointSideOfRadius = 5e-3;

bool UnitNormal(const KrxNurbsDiPar& s, const double* uv, Krx3DVector& n, Krx3DVector* su = nullptr,
                Krx3DVector* sv = nullptr) {
    Krx3DVector du, dv;
    s.EvaluateFirstTo(uv, du, dv);
    n = du.Cross(dv);
    const double length = n.Length();
    if (!(length > 1e-12 * std::max(1e-300, du.Length() * dv.Length()))) return false;
    n = n * (1.0 / length);
    if (su != nullptr) *su = du;
    if (sv != nullptr) *sv = dv;
    return true;
}

Krx3DPoint PointAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// The largest normal curvature of a strip's section at u (along v).
double SectionCurvature(const KrxNurbsDiPar& s, double u) {
    double U0, U1, V0, V1;
    s.GetDomain(U0, U1, V0, V1);
    double largest = 0.0;
    for (int i = 0; i <= 100; ++i) {
        const double uv[2] = {u, V0 + (V1 - V0) * i / 100.0};
        Krx3DVector n, su, sv;
        if (!UnitNormal(s, uv, n, &su, &sv)) continue;
        double k = 0.0;
        if (FilletNormalCurvature(s, uv, sv * (1.0 / sv.Length()), n, k)) largest = std::max(largest, std::fabs(k));
    }
    return largest;
}

}  // namespace

bool HevKrTopFilletOperator310::PatchesMeetSupports(const RunLists& lists) {
    if (lists.patches.empty()) return true;
    const bool curvatureAsked = support1Continuity >= 2 || support2Continuity >= 2;
    const HevKrRefPtr<HevKrTopBody> bodies[2] = {HevKrRefPtr<HevKrTopBody>(support1),
                                                HevKrRefPtr<HevKrTopBody>(support2)};
    const int continuity[2] = {support1Continuity, support2Continuity};
    const int n = static_cast<int>(lists.surfaces.size());
    const double tolerance = std::max(approxTolerance, 1e-6);
    // A side lies on a support where its inner points do, within the
    // position tolerance the patch was made to (and a little over, for the
    // rail curves fitted onto the support).
    const double reach = 2.0 * std::max(tolerance, positionTolerance > 0.0 ? std::min(positionTolerance, 0.1) : 0.0);
    const double ball = GetMaxRadius() > 0.0 ? 1.0 / GetMaxRadius() : 0.0;
    double worstNormal = 0.0, worstCurvature = 0.0;
    Krx3DPoint normalAt, curvatureAt;
    // The supports' feet, followed along each side from the point before.
    std::unique_ptr<HevKrFilletSupportFeet> feet[2];
    for (const auto& [body, index] : lists.patches) {
        if (index < 0 || index >= n || !lists.surfaces[size_t(index)]) continue;
        const KrxNurbsDiPar& patch = *lists.surfaces[size_t(index)];
        double U0, U1, V0, V1;
        patch.GetDomain(U0, U1, V0, V1);
        // The joints' bound for this patch: a tenth of the larger of its
        // strips' largest section curvature (the sections next to it) and
        // 1 / r.
        double scale = ball;
        const Krx3DPoint middle = PointAt(patch, 0.5 * (U0 + U1), 0.5 * (V0 + V1));
        for (const int k : {index - 1, index + 1}) {
            const int j = lists.closed != 0 ? (k + n) % std::max(1, n) : k;
            if (j < 0 || j >= n || j == index || !lists.surfaces[size_t(j)]) continue;
            const KrxNurbsDiPar& strip = *lists.surfaces[size_t(j)];
            double S0, S1, T0, T1;
            strip.GetDomain(S0, S1, T0, T1);
            const double mid = 0.5 * (T0 + T1);
            const double near = PointAt(strip, S0, mid).DistanceTo(middle) < PointAt(strip, S1, mid).DistanceTo(middle)
                                    ? S0
                                    : S1;
            scale = std::max(scale, SectionCurvature(strip, near));
        }
        const double curvatureBound = 0.1 * scale;
        // The patch's face as it goes into the fillet (a patch cut to the
        // corner keeps only part of its surface): each of its edges.
        if (!body) continue;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        HevKrRefPtr<KrxNurbsDiPar> own;
        if (faces.size() == 1) faces[0]->GetSurfaceCached(own, true);
        KrxNurbsDiPar& surface = own ? *own : *lists.surfaces[size_t(index)];
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const auto& edge : edges) {
            if (!edge) continue;
            // An edge shrunk to (nearly) a point meets the support at that
            // point only, where the strips' own checks measure it: it has no
            // direction along it to measure across.
            const double length = edge->GetLength();
            if (!(length > kShortSide * tolerance)) continue;
            double t0 = 0.0, t1 = 0.0;
            edge->GetDomain(t0, t1);
            for (int s = 0; s < 2; ++s) {
                if (!bodies[s] || continuity[s] < 1) continue;
                const HevKrTopBody& support = *bodies[s];
                bool lies = true;
                for (const double f : {0.25, 0.5, 0.75}) {
                    Krx3DPoint p, foot;
                    Krx3DVector normal;
                    edge->Evaluate(t0 + (t1 - t0) * f, p);
                    const double d = support.ClosestPoint(p, &foot, &normal, 0.0);
                    if (!(d >= 0.0 && d <= reach)) lies = false;
                }
                if (!lies) continue;
                const bool curvature = curvatureAsked && continuity[s] >= 2 && curvatureBound > 0.0 &&
                                       length > kPointSideOfRadius * GetMaxRadius();
                if (!feet[s]) feet[s] = std::make_unique<HevKrFilletSupportFeet>(support);
                feet[s]->Restart();
                double uv[2] = {0.0, 0.0};
                bool started = false;
                for (int i = 0; i <= kSideSamples; ++i) {
                    const double f = double(i) / kSideSamples;
                    Krx3DPoint p;
                    Krx3DVector along;
                    edge->Evaluate(t0 + (t1 - t0) * f, p, &along);
                    if (!(along.Length() > 0.0)) continue;
                    // The edge's point on the patch (from the foot before).
                    double d = started ? surface.ClosestPoint(p, uv, true) : -1.0;
                    if (!(d >= 0.0 && d <= tolerance)) d = surface.ClosestPoint(p, uv, false);
                    if (!(d >= 0.0 && d <= reach)) continue;
                    started = true;
                    Krx3DVector n0;
                    if (!UnitNormal(surface, uv, n0)) continue;
                    const HevKrFilletSupportAt at = feet[s]->Near(p, reach, tolerance, normalTolerance);
                    if (!at.on) continue;
                    if (!at.sharpEdge) {
                        const double angle = HevKrFilletLineAngle(n0, at.normal);
                        if (angle > worstNormal) worstNormal = angle, normalAt = p;
                    }
                    // The curvature across: square to the edge in the
                    // patch's tangent plane, the support's normal turned
                    // alike; left out near the edge's ends (where it meets
                    // a strip whose joint check measures it) and where the
                    // support has no one curvature.
                    if (!curvature || at.nearEdge || f < 0.02 || f > 0.98) continue;
                    // The support's nearest point on its face's whole
                    // surface (found already where the foot was followed).
                    HevKrRefPtr<KrxNurbsDiPar> supportSurface = at.surface;
                    if (!supportSurface) at.face->GetSurfaceCached(supportSurface, true);
                    if (!supportSurface) continue;
                    double foot[2] = {at.foot[0], at.foot[1]};
                    const double e =
                        at.footKnown ? at.footDistance : supportSurface->ClosestPoint(p, foot, false);
                    if (!(e >= 0.0 && e <= reach)) continue;
                    Krx3DVector n1;
                    if (!UnitNormal(*supportSurface, foot, n1)) continue;
                    if (n1.Dot(n0) < 0.0) n1 = n1 * -1.0;
                    Krx3DVector across = n0.Cross(along);
                    if (!(across.Length() > 0.0)) continue;
                    across = across * (1.0 / across.Length());
                    double k0 = 0.0, k1 = 0.0;
                    if (!FilletNormalCurvature(surface, uv, across, n0, k0) ||
                        !FilletNormalCurvature(*supportSurface, foot, across, n1, k1)) {
                        continue;
                    }
                    const double excess = std::fabs(k0 - k1) / curvatureBound;
                    if (excess > worstCurvature) worstCurvature = excess, curvatureAt = p;
                }
            }
        }
    }
    const bool normalsApart = worstNormal > normalTolerance;
    const bool curvatureApart = worstCurvature > 1.0;
    if (!normalsApart && !curvatureApart) return true;
    // Like a joint beyond its bound: the run is made again with closer
    // fits while that is held, and says why only if those miss too.
    RefuseResult(nullptr);
    jointsMissCurvature = true;
    jointRefusalAt = normalsApart ? normalAt : curvatureAt;
    patchRefusal = normalsApart ? PatchRefusal::Normals : PatchRefusal::Curvature;
    if (!holdJointRefusal) PostHeldJointRefusal();
    return false;
}

void HevKrTopFilletOperator310::PostHeldJointRefusal() {
    if (patchRefusal == PatchRefusal::None) {
        PostJointRefusal();
        return;
    }
    const Krx3DPoint& p = jointRefusalAt;
    const std::string where = HevKrFormatC("(%.3f, %.3f, %.3f)", p[0], p[1], p[2]);
    PostErrorMessage(patchRefusal == PatchRefusal::Normals ? "FilletPatchNormalsApartFromSupport"
                                                           : "FilletPatchCurvatureApartFromSupport",
                     kFilletGroup, {Utf8ToWString(where)}, HevKrMessageError);
}
