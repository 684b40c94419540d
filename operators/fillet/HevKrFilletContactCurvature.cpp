// The fillet's curvature figure, measured on the fitted surfaces against the
// support faces as given. The fit's own figure compares the surface with the
// sections it was fitted through, and is none at all where the curvature is
// not fitted; what a designer asks is how far the result's curvature across
// each contact lies from its support's, where it lies farthest.
#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxContactCurvature.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopFace.h"

namespace {

// The surface of the support face of a side, null when there is none.
HevKrRefPtr<KrxNurbsDiPar> FilletSupportSurface(const std::vector<HevKrRefPtr<HevKrTopObject>>& faces,
                                                const std::vector<int>& indices, std::size_t k) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (k >= indices.size() || indices[k] < 0 || indices[k] >= static_cast<int>(faces.size())) return surface;
    auto* face = dynamic_cast<HevKrTopFace*>(faces[static_cast<std::size_t>(indices[k])].Get());
    if (face != nullptr) face->GetSurface(surface, true);
    return surface;
}

// Which side of the fitted surface (its V start or V end) lies on the
// support: the one whose middle point is nearer to it.
bool FilletContactAtEndV(const KrxNurbsDiPar& fillet, KrxNurbsDiPar& support) {
    double u0, u1, v0, v1;
    fillet.GetDomain(u0, u1, v0, v1);
    double distance[2] = {-1.0, -1.0};
    for (int side = 0; side < 2; ++side) {
        const double uv[2] = {0.5 * (u0 + u1), side == 0 ? v0 : v1};
        Krx3DPoint p;
        fillet.EvaluatePointTo(uv, p);
        double foot[2] = {0.0, 0.0};
        distance[side] = support.ClosestPoint(p, foot, false);
    }
    return distance[1] >= 0.0 && (distance[0] < 0.0 || distance[1] < distance[0]);
}

}  // namespace

namespace {

// The smallest curvature the figure takes as a share: a radius of a hundred
// times the part's size. A flatter curvature bends the part by less than a
// hundredth of its size over its whole length and draws a comb under a
// hundredth of the part's own; the design shows it as flat, and a share of
// two such curvatures is the fit's noise, not a break (a share of 20 % of
// radii of 100 m on a part of 0.1 m). There the absolute difference is the
// figure. The null value stays the least floor.
double FilletCurvatureFloor(double partSize, double nullValue) {
    if (!(partSize > 0.0) || !std::isfinite(partSize)) return nullValue;
    return std::max(nullValue, 0.01 / partSize);
}

}  // namespace

void HevKrTopFilletOperator310::MeasureContactCurvature(const RunLists& lists) {
    curvatureFloor = -1.0;
    resultCurvatureDifference = -1.0;
    if (support1Continuity < 2 && support2Continuity < 2) return;
    const double nullValue = CurvatureNullValue();
    curvatureFloor = FilletCurvatureFloor(GetModelSize(), nullValue);
    // A contact point lies on its support within the fit's tolerance; one
    // farther off has run past the support face and is not on the contact.
    const double onSupport = std::max(10.0 * approxTolerance, 0.01);
    KrxContactCurvature largest;
    for (std::size_t k = 0; k < lists.surfaces.size(); ++k) {
        if (!lists.surfaces[k]) continue;
        const KrxNurbsDiPar& fillet = *lists.surfaces[k];
        for (bool second : {false, true}) {
            if ((second ? support2Continuity : support1Continuity) < 2) continue;
            HevKrRefPtr<KrxNurbsDiPar> support = second
                                                     ? FilletSupportSurface(lists.faces2, lists.faceIndices2, k)
                                                     : FilletSupportSurface(lists.faces1, lists.faceIndices1, k);
            if (!support) continue;
            largest.Merge(KrxIsoSideContactCurvature(fillet, FilletContactAtEndV(fillet, *support), *support,
                                                     nullValue, onSupport, curvatureFloor));
        }
    }
    // Nothing measured leaves the fit's figure; curvatures flat within the
    // null value everywhere count as continuous.
    if (largest.measured > 0) {
        resultCurvatureDeviation = std::max(largest.relative, 0.0) * 100.0;
        resultCurvatureDifference = largest.absolute;
    }
}
