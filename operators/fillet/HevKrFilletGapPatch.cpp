// Four-sided gap patches of the fillet run, and the matching of the fitted
// surfaces of two consecutive segments at a junction that is out of
// tolerance.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrFilletSegmentRanges.h"

namespace {

// The blend's tolerances act at one scale: every patch is computed about
// the first boundary's surface, enlarged ten times.
const double kFrameScale = 10.0;

// Maps a point x to 10 * (x - centre): with centre 7, a coordinate of 7.2 becomes 2. The surface
// is changed in place, so it must be passed through once only.
void ToFrame(KrxNurbsDiPar& surface, const double* centre) {
    surface.Transform(Krx3x3Matrix(kFrameScale, kFrameScale, kFrameScale),
                      Krx3DVector(-kFrameScale * centre[0], -kFrameScale * centre[1], -kFrameScale * centre[2]));
}

// Exact inverse of ToFrame for the same centre: x / 10 + centre, so 2 goes back to 7.2 about 7.
void FromFrame(KrxNurbsDiPar& surface, const double* centre) {
    surface.Transform(Krx3x3Matrix(1.0 / kFrameScale, 1.0 / kFrameScale, 1.0 / kFrameScale),
                      Krx3DVector(centre[0], centre[1], centre[2]));
}

void PointNormal(const KrxNurbsDiPar& s, double u, double v, double* p, double* n) {
    const double uv[2] = {u, v};
    Krx3DPoint P;
    Krx3DVector N;
    s.EvaluatePointNormalTo(uv, P, N);
    p[0] = P.GetX(), p[1] = P.GetY(), p[2] = P.GetZ();
    n[0] = N.GetX(), n[1] = N.GetY(), n[2] = N.GetZ();
}

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Angle between two directions taken as lines, so opposite normals count as parallel: 170 degrees
// gives 10, and the result stays between 0 and pi/2. A zero vector gives 0, which a caller cannot
// tell from a perfect match.
double LineAngle(const double* a, const double* b) {
    const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (na <= 0.0 || nb <= 0.0) return 0.0;
    // The clamp keeps rounding, such as a cosine of 1.0000000002, from making acos return NaN.
    const double c = std::max(-1.0, std::min(1.0, (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (na * nb)));
    const double angle = std::acos(c);
    return std::min(angle, M_PI - angle);
}

}  // namespace

int HevKrTopFilletOperator310::RunGapPatchBlend(Krx4SideBlend& blend, KrxNurbsDiPar& patch) {
    int detail = 0;
    return blend.Compute(patch, &detail);
}

// Fills the patch between four boundary curves, working on copies so that the callers' surfaces
// are not moved. If a curve, its surface or its parameter curve is missing, it returns with the
// result untouched. A guide is optional and only adds interior points.
void HevKrTopFilletOperator310::Create4SidedPatch(const HevKrRefPtr<KrxNurbsPCurve>& a,
                                                  const HevKrRefPtr<KrxNurbsPCurve>& b,
                                                  const HevKrRefPtr<KrxNurbsPCurve>& c,
                                                  const HevKrRefPtr<KrxNurbsPCurve>& d, KrxNurbsDiPar* guide,
                                                  KrxNurbsDiPar& result) {
    const HevKrRefPtr<KrxNurbsPCurve>* given[4] = {&a, &b, &c, &d};
    for (const auto* curve : given) {
        if (!*curve || (*curve)->GetSurfacePtr() == nullptr || (*curve)->GetParameterCurvePtr() == nullptr) return;
    }
    // 1. Working copies, each on its own copy of its surface.
    HevKrRefPtr<KrxNurbsDiPar> surfaces[4];
    HevKrRefPtr<KrxNurbsPCurve> curves[4];
    for (int k = 0; k < 4; ++k) {
        // One copy per side, even where two sides lie on the same surface; a shared copy would be
        // scaled twice by the loop below.
        surfaces[k] = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*(*given[k])->GetSurfacePtr()));
    }
    // 2. The frame about the centre of A's control points.
    double centre[3];
    {
        Krx3DPoint middle;
        // Must be read before the loop below moves this surface, since every side, the guide
        // points and the way back use this one centre.
        surfaces[0]->ComputeBoundingBox().GetCenter(middle);
        centre[0] = middle.GetX(), centre[1] = middle.GetY(), centre[2] = middle.GetZ();
    }
    for (int k = 0; k < 4; ++k) {
        // The surface goes into the frame before its curve is built on it. The parameter curve is
        // taken over unchanged, as it lives in the surface's (u, v) domain, which scaling in space
        // does not alter.
        ToFrame(*surfaces[k], centre);
        curves[k] = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
            new KrxNurbsPCurve(*(*given[k])->GetParameterCurvePtr(), surfaces[k].Get()));
    }
    // 3. The blend, tangent to the surfaces along all four sides.
    Krx4SideBlend blend(curves[0].Get(), curves[1].Get(), curves[2].Get(), curves[3].Get(), config.Get());
    blend.SetContinuities(1, 1, 1, 1);
    // The distances are not multiplied by the frame's scale: 0.01 measured in the frame is 0.001
    // in the model.
    blend.SetTolerances(approxTolerance, normalTolerance, 0.1, 0.1, 0.2, 1.0);
    // 4. Interior points from the guide at the fifths of its domain.
    if (guide != nullptr) {
        double ua, ub, va, vb;
        guide->GetDomain(ua, ub, va, vb);
        std::vector<double> points;
        for (int i = 1; i <= 4; ++i) {
            for (int j = 1; j <= 4; ++j) {
                // Only inner values are taken: for a domain of 0 to 10 they are 2, 4, 6 and 8,
                // never the boundary, which the four curves already define.
                const double uv[2] = {((5 - i) * ua + i * ub) / 5.0, ((5 - j) * va + j * vb) / 5.0};
                Krx3DPoint p;
                guide->EvaluatePointTo(uv, p);
                // The same mapping as ToFrame, done by hand because the guide itself stays in
                // model space.
                points.push_back((p.GetX() - centre[0]) * kFrameScale);
                points.push_back((p.GetY() - centre[1]) * kFrameScale);
                points.push_back((p.GetZ() - centre[2]) * kFrameScale);
            }
        }
        // The 16 rows are the 4 by 4 samples above; the count has to follow the loop limits.
        blend.SetInteriorPoints(Krx2AxesArray(points.data(), 16, 3));
    }
    // 5. The patch (its status is not used: the result is as the blend
    // left it), 6. back from the frame.
    RunGapPatchBlend(blend, result);
    if (result.GetDimension() == 3) FromFrame(result, centre);
}

// Measures how far the end of the first surface lies from the start of the second, and where they
// overlap cuts them in place first. The segments are consulted only when both surfaces could be
// cut.
void HevKrTopFilletOperator310::MatchAdjacentSegmentSurfaces(HevKrRefPtr<KrxNurbsDiPar>& first,
                                                             HevKrRefPtr<KrxNurbsDiPar>& second,
                                                             HevKrTopFilletSegment310* firstSegment,
                                                             HevKrTopFilletSegment310* secondSegment,
                                                             double* largestGap, double* largestAngle) {
    *largestGap = 0.0;
    *largestAngle = 0.0;
    // Both figures stay 0 here, the same values a perfect junction gives.
    if (!first || !second) return;
    double A1[3], B1[3], A2[3], B2[3], nA1[3], nB1[3], nA2[3], nB2[3];
    // 1. Corners at the junction: S1's end, S2's start.
    auto corners = [&]() {
        // The domains are read on each call, so calling this again after a cut yields the new
        // corners. A lies at the low v and B at the high v.
        double u0, u1, v0, v1;
        first->GetDomain(u0, u1, v0, v1);
        PointNormal(*first, u1, v0, A1, nA1);
        PointNormal(*first, u1, v1, B1, nB1);
        second->GetDomain(u0, u1, v0, v1);
        PointNormal(*second, u0, v0, A2, nA2);
        PointNormal(*second, u0, v1, B2, nB2);
    };
    corners();
    // 2. Each corner against the other surface's long boundaries.
    double fA2[2] = {0, 0}, fB2[2] = {0, 0}, fA1[2] = {0, 0}, fB1[2] = {0, 0};
    // The query's result is squared, hence the root, and a negative one counts as 0. The first
    // value of fA2 is the u of the nearest point on the other surface, used for the cut below.
    const double dA2 = std::sqrt(std::max(0.0, PointBoundaryDistance(0, first.Get(), Krx3DPoint(A2), fA2, 3)));
    const double dB2 = std::sqrt(std::max(0.0, PointBoundaryDistance(2, first.Get(), Krx3DPoint(B2), fB2, 3)));
    const double dA1 = std::sqrt(std::max(0.0, PointBoundaryDistance(0, second.Get(), Krx3DPoint(A1), fA1, 3)));
    const double dB1 = std::sqrt(std::max(0.0, PointBoundaryDistance(2, second.Get(), Krx3DPoint(B1), fB1, 3)));
    double gapA = Distance(A1, A2);
    double gapB = Distance(B1, B2);
    // 3. Already end to end.
    const bool meet = gapA <= dA2 || gapA <= dA1 || gapB <= dB2 || gapB <= dB1;
    // A corner no nearer to the other surface's boundary than to its matching corner shows no
    // overlap there. One such corner of the four is enough to leave both surfaces uncut.
    if (!meet) {
        // 4. Which surface to cut, and where.
        const double tol = approxTolerance;
        // A cut follows one constant u, so the two sides' values are averaged: 8.0 and 8.4 cut at
        // 8.2.
        double m1 = 0.5 * (fA2[0] + fB2[0]);
        double m2 = 0.5 * (fA1[0] + fB1[0]);
        const double d21 = std::max(dA2, dB2);
        const double d12 = std::max(dA1, dB1);
        bool split1 = false, split2 = false;
        if (d21 <= tol && d12 <= tol) {
            double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
            GetCommonContactRange(firstSegment, &s1, &e1);
            GetCommonContactRange(secondSegment, &s2, &e2);
            double u0, u1, v0, v1;
            first->GetDomain(u0, u1, v0, v1);
            // How far the first surface runs on past its common contact range: an end at 10 and
            // contact up to 9.5 give 0.5. Contact ranges and surface u are compared directly, so
            // they must share one parametrisation.
            const double x1 = std::max(0.0, u1 - e1);
            second->GetDomain(u0, u1, v0, v1);
            const double x2 = std::max(0.0, s2 - u0);
            // Exactly one surface is cut. With x1 = 0.5, x2 = 0.1, e1 = 9.5 and m1 = 9.3, the
            // first is chosen, as it has the longer excess and its cut lies 0.2 from the contact
            // end, within that excess.
            if ((x2 < x1 && std::fabs(e1 - m1) < x1) ||
                ((x2 <= x1 || x2 <= std::fabs(s2 - m2)) && std::fabs(e1 - m1) < std::fabs(s2 - m2))) {
                split1 = true;
            } else {
                split2 = true;
            }
        } else if (d21 <= tol) {
            split2 = true;
        } else if (d12 <= tol) {
            split1 = true;
        } else {
            // Neither surface's corners lie on the other within tolerance, so the cuts move to
            // where the matching boundaries come closest. If the test below fails, nothing is cut
            // and the gaps already measured stand.
            double g1[2] = {0, 0}, g2[2] = {0, 0}, h1[2] = {0, 0}, h2[2] = {0, 0};
            const double dd0 = std::sqrt(std::max(0.0, BoundaryBoundaryDistance(0, first.Get(), 0, second.Get(), g1, g2)));
            const double dd2 = std::sqrt(std::max(0.0, BoundaryBoundaryDistance(2, first.Get(), 2, second.Get(), h1, h2)));
            m1 = 0.5 * (g1[0] + h1[0]);
            m2 = 0.5 * (g2[0] + h2[0]);
            if (dd0 < dA2 && dd2 < dA1) split1 = split2 = true;
        }
        // 5. S1 keeps its part up to m1, S2 its part from m2.
        if (split1) first->Split(m1, false, 0, nullptr);
        if (split2) second->Split(m2, true, 0, nullptr);
        if (split1 || split2) {
            // Refreshes the normals as well as the points; otherwise the angle reported below
            // would still belong to the corners cut away.
            corners();
            gapA = Distance(A1, A2);
            gapB = Distance(B1, B2);
        }
    }
    // 6. What remains.
    *largestGap = std::max(gapA, gapB);
    *largestAngle = std::max(LineAngle(nA1, nA2), LineAngle(nB1, nB2));
}
