// Neighbour row matching of the blend's first or last result surface: one
// common control row with the neighbour surface, then, while the normals
// still turn across that row, a stepwise smoothing of the blend surface
// against the neighbour, which stays fixed. A step that adds faulty control
// legs is taken back and ends the smoothing; a result that is not clearly
// better than the start is not taken.

#include "operators/blend/HevKrBlendApproxNeighbour.h"

#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"

#include <cmath>

namespace {

// Faulty (backward) control legs of the net, along U and along V.
void NeighbourFaultyLegs(const KrxNurbsDiPar& surface, int& alongU, int& alongV) {
    alongU = 0;
    alongV = 0;
    surface.CheckControlPolygons(0, &alongU, true, false, nullptr, nullptr, 8);
    surface.CheckControlPolygons(1, &alongV, true, false, nullptr, nullptr, 8);
}

}  // namespace

double HevKrBlendNeighbourCrossWeight(int controlPointsV) { return controlPointsV >= 5 ? 1000.0 : 0.0; }

bool HevKrBlendNeighbourSmoothingEnds(bool stepSucceeded, double angle, double startAngle, double previous,
                                      double normalTolerance) {
    if (!stepSucceeded || !(angle < startAngle) || angle < normalTolerance) {
        return true;
    }
    return previous > 0.0 && (angle >= previous || std::fabs(previous - angle) / angle < 0.1);
}

bool HevKrBlendNeighbourTakesSmoothing(double startAngle, double angle, double normalTolerance) {
    return startAngle > angle && (startAngle > normalTolerance || std::fabs(angle - startAngle) / startAngle > 0.5);
}

double HevKrBlendApprox310::MatchNeighbourRow(int& condition, KrxNurbsDiPar& surfaceA, KrxNurbsDiPar& surfaceB,
                                              int mode) {
    const int nV = surfaceA.GetNumberOfControlPointsV();
    // 1-2. The common row (A's last U row and B's first take the neighbour's
    // points, or the mean of both for rational pairs), given back when it
    // spoils a sound control net; then the start angle.
    double startAngle = 0.0;
    if (condition >= 0) {
        if (!AlignSurfaceRows(surfaceA, surfaceB, mode == 2 ? 2 : 1, startAngle)) {
            condition = -1;
        }
    } else {
        double gap = 0.0;
        MeasureJunction(surfaceA, surfaceB, gap, startAngle);
    }
    // 3.
    if (!(startAngle >= initialAngleTolerance) || condition <= 0 || nV < 4) {
        return startAngle;
    }
    // 4. Smoothing of the changed surface against the fixed neighbour; only
    // the knots along the blend (U) are treated.
    KrxNurbsDiPar& changed = mode == 1 ? surfaceA : surfaceB;
    const KrxNurbsDiPar& neighbour = mode == 1 ? surfaceB : surfaceA;
    KrxC0ToGn smoother(false);
    smoother.ignoreInnerKnotsV = true;
    const double crossWeight = HevKrBlendNeighbourCrossWeight(nV);
    KrxNurbsDiPar work(changed);
    int faultyU = 0, faultyV = 0;
    bool faultsTaken = false;
    bool measured = false;
    double angle = startAngle;
    double previous = -1.0;
    for (double weight = 200.0; weight < 1010.0; weight += 200.0) {
        const KrxNurbsDiPar before(work);
        const bool succeeded = smoother.Compute(&work, weight, 0.0, 1000.0, crossWeight,
                                                mode == 2 ? &neighbour : nullptr, mode == 1 ? &neighbour : nullptr,
                                                nullptr, nullptr) == 1;
        if (!faultsTaken) {
            NeighbourFaultyLegs(changed, faultyU, faultyV);
            faultsTaken = true;
        }
        int workU = 0, workV = 0;
        NeighbourFaultyLegs(work, workU, workV);
        if (workU > faultyU || workV > faultyV) {
            work.CopyFrom(before);
            break;
        }
        double gap = 0.0;
        if (mode == 1) {
            MeasureJunction(work, neighbour, gap, angle);
        } else {
            MeasureJunction(neighbour, work, gap, angle);
        }
        measured = true;
        if (HevKrBlendNeighbourSmoothingEnds(succeeded, angle, startAngle, previous, newNormalTolerance)) {
            break;
        }
        previous = angle;
    }
    if (measured && HevKrBlendNeighbourTakesSmoothing(startAngle, angle, newNormalTolerance)) {
        changed.CopyFrom(work);
        return angle;
    }
    return startAngle;
}
