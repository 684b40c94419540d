/*
 * Finds which of a surface's four boundary curves lies nearest to the middle of an edge, by
 * projecting that point onto each curve and comparing distances; -1 means no side could be
 * measured.
 */
#include "operators/surfaces/HevKrFindNearestSide.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopEdge.h"

#include <cmath>
#include <limits>

int FindNearestSide(const KrxNurbsDiPar* surface, const HevKrTopEdge* edge) {
    if (surface == nullptr || edge == nullptr) {
        return -1;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starting from NaN lets the check below catch a midpoint that was never filled in.
    Krx3DPoint middle(nan, nan, nan);
    edge->GetMidPointAndTangent(middle);
    if (!std::isfinite(middle[0]) || !std::isfinite(middle[1]) || !std::isfinite(middle[2])) {
        return -1;
    }
    int best = -1;
    double bestDistance = 0.0;
    for (int side = 0; side < 4; ++side) {
        const HevKrRefPtr<KrxNurbsMonoForm> boundary =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(side));
        if (!boundary || boundary->GetDimension() < 3) {
            continue;
        }
        KrxNormalProjOnCrv projector(boundary.Get());
        // The start parameter gives Evaluate a valid place on the curve should the projection
        // leave t alone.
        double t = boundary->GetStartParameter();
        // A foot on an end of the side (the projection then answers false
        // with that end's parameter in t) is still the side's nearest point.
        projector.ProjectPoint(middle, t);
        double point[4] = {0.0, 0.0, 0.0, 0.0};
        boundary->Evaluate(t, point);
        const double distance = middle.DistanceTo(Krx3DPoint(point));
        // A NaN kept as the first best would make every later comparison false and win by default.
        if (!std::isfinite(distance)) {
            continue;
        }
        // On equal distances the lower side stays: 2.0, 0.5, 0.5, 3.0 gives side 1.
        if (best < 0 || distance < bestDistance) {
            best = side;
            bestDistance = distance;
        }
    }
    return best;
}
