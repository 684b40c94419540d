// Finishing of the blend's result surfaces: junction measures, matching of
// the end rows to lateral boundary curves and neighbour surfaces, splitting
// at inner kinks and the curvature survey of the results.
#include "operators/blend/HevKrBlendApproxPass.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Between 0.4 and 0.5 degree the junction angle is measured again on a finer
// stretch around its worst sample.
constexpr double kFinishRefineLow = 0.006981317008;
constexpr double kFinishRefineHigh = 0.00872664626;
constexpr int kFinishJunctionSamples = 15;

// Samples the junction at relative V positions t0 .. t1; raises gap and angle
// and answers the index of the worst angle sample.
int FinishSampleJunction(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double t0, double t1,
                         double& gap, double& angle) {
    double fu0, fu1, fv0, fv1, su0, su1, sv0, sv1;
    first.GetDomain(fu0, fu1, fv0, fv1);
    second.GetDomain(su0, su1, sv0, sv1);
    int worst = -1;
    double worstAngle = -1.0;
    for (int i = 0; i < kFinishJunctionSamples; ++i) {
        const double t = t0 + (t1 - t0) * static_cast<double>(i) / (kFinishJunctionSamples - 1);
        const double a[2] = {fu1, fv0 + t * (fv1 - fv0)};
        const double b[2] = {su0, sv0 + t * (sv1 - sv0)};
        Krx3DPoint pa, pb;
        Krx3DVector na, nb;
        first.EvaluatePointNormalTo(a, pa, na);
        second.EvaluatePointNormalTo(b, pb, nb);
        const double distance = pa.DistanceTo(pb);
        if (std::isfinite(distance)) {
            gap = std::max(gap, distance);
        }
        if (na.Length() < 1e-8 || nb.Length() < 1e-8) {
            continue;
        }
        const double alpha = std::fabs(na.AngleTo(nb));
        if (std::isfinite(alpha) && alpha > worstAngle) {
            worstAngle = alpha;
            worst = i;
        }
    }
    if (worstAngle > angle) {
        angle = worstAngle;
    }
    return worst;
}

// The end row of a surface: 0 at the start, the last U row at the end.
int FinishEndRow(const KrxNurbsDiPar& surface, bool atStart) {
    return atStart ? 0 : surface.GetNumberOfControlPointsU() - 1;
}

// Moves the inner rows of the surface at V index d by the fading share of
// delta (the end row itself stays).
void FinishFadeRows(KrxNurbsDiPar& surface, int d, const Krx3DVector& delta, bool atStart) {
    const int rows = surface.GetNumberOfControlPointsU();
    if (rows < 3) {
        return;
    }
    const double last = static_cast<double>(rows - 1);
    for (int r = 1; r <= rows - 2; ++r) {
        const double share = atStart ? (last - r) / last : r / last;
        Krx3DPoint p;
        surface.GetControlPoint(r, d, p);
        surface.SetControlPoint(r, d, p + delta * share);
    }
}

// Largest distance of the inner control points of every U row of the
// surface from the line through the row's first and last control point.
double FinishRowStraightness(const KrxNurbsDiPar& surface) {
    const int nu = surface.GetNumberOfControlPointsU();
    const int nv = surface.GetNumberOfControlPointsV();
    double worst = 0.0;
    for (int i = 0; i < nu; ++i) {
        Krx3DPoint a, b;
        surface.GetControlPoint(i, 0, a);
        surface.GetControlPoint(i, nv - 1, b);
        const Krx3DVector axis = b - a;
        const double length = axis.Length();
        for (int j = 1; j < nv - 1; ++j) {
            Krx3DPoint p;
            surface.GetControlPoint(i, j, p);
            const Krx3DVector w = p - a;
            double distance = w.Length();
            if (length > 1e-12) {
                distance = w.Cross(axis).Length() / length;
            }
            worst = std::max(worst, distance);
        }
    }
    return worst;
}

// The entry that goes with a piece cut off surface j.
void FinishInsertIndex(std::vector<int>& indices, std::size_t j, bool lastSurface) {
    if (indices.empty()) {
        return;
    }
    const std::size_t at = std::min(j, indices.size() - 1);
    int value = indices[at];
    if (!lastSurface && at + 1 < indices.size() && indices[at + 1] - indices[at] >= 2) {
        value = indices[at + 1] - 1;
    }
    indices.insert(indices.begin() + static_cast<long>(std::min(at + 1, indices.size())), value);
}

// Cuts the surface at its inner knots of one direction (from the last down
// to the first) that are kinks, or at every inner knot when all is set; the
// pieces go after position j. The number of pieces cut off.
int FinishSplitDirection(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, std::vector<int>& indices,
                         std::size_t j, int direction, bool all, int clcMode) {
    KrxNurbsDiPar& surface = *surfaces[j];
    const KrxKnotVector knots(direction == 1 ? surface.GetKnotVectorV() : surface.GetKnotVectorU());
    const int order = knots.GetOrder();
    const int distinct = knots.GetNumberOfKnots();
    int cuts = 0;
    for (int i = distinct - 2; i >= 1; --i) {
        if (!(all || knots.GetMultiplicity(i) == order - 1)) {
            continue;
        }
        KrxNurbsDiPar* other = nullptr;
        if (!surfaces[j]->Split(knots.GetKnot(i), false, direction, &other) || other == nullptr) {
            continue;
        }
        HevKrRefPtr<KrxNurbsDiPar> piece = HevKrRefPtr<KrxNurbsDiPar>::Adopt(other);
        if (direction == 1 && clcMode > 0 && i == 1 && distinct == 4 && piece->GetOrderV() > 2 &&
            FinishRowStraightness(*piece) < 0.001) {
            piece->ElevateOrderV(2 - piece->GetOrderV());
        }
        const bool lastSurface = j + 1 >= surfaces.size();
        surfaces.insert(surfaces.begin() + static_cast<long>(j + 1), piece);
        FinishInsertIndex(indices, j, lastSurface);
        ++cuts;
    }
    return cuts;
}

// Largest absolute principal curvature at (u, v) with the point.
double FinishPrincipalCurvature(const KrxNurbsDiPar& surface, double u, double v, Krx3DPoint& point) {
    const double uv[2] = {u, v};
    Krx2DDirection d1, d2;
    double k1 = 0.0;
    double k2 = 0.0;
    surface.PrincipalCurvatures(uv, d1, k1, d2, k2);
    Krx3DVector normal;
    surface.EvaluatePointNormalTo(uv, point, normal);
    return std::max(std::fabs(k1), std::fabs(k2));
}

void FinishRecordCurvature(double kappa, const Krx3DPoint& point, double minimumCrossRadius, HevKrBlendMarks& marks,
                           double& maxCurvature, Krx3DPoint& maxPoint) {
    if (!std::isfinite(kappa)) {
        return;
    }
    if (minimumCrossRadius > 0.001 && kappa > 1.0 / minimumCrossRadius) {
        marks.lowRadius.push_back({point, 1.0 / kappa});
    }
    if (maxCurvature < 0.0 || maxCurvature < kappa) {
        maxCurvature = kappa;
        maxPoint = point;
    }
}

}  // namespace

// ------------------------------------------------------------- junctions

void HevKrBlendMeasureJunction(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double& gap,
                               double& angle) {
    gap = 0.0;
    angle = 0.0;
    const int worst = FinishSampleJunction(first, second, 0.0, 1.0, gap, angle);
    if (worst >= 0 && angle > kFinishRefineLow && angle < kFinishRefineHigh) {
        const double step = 1.0 / (kFinishJunctionSamples - 1);
        const double t0 = std::max(0.0, (worst - 1) * step);
        const double t1 = std::min(1.0, (worst + 1) * step);
        FinishSampleJunction(first, second, t0, t1, gap, angle);
    }
}

// ------------------------------------------------- end rows and boundaries

double HevKrBlendMeasureDegreeRaiseDeviation(KrxNurbsMonoForm* curve, int count) {
    if (curve == nullptr) {
        return 0.0;
    }
    double t0 = 0.0;
    double t1 = 0.0;
    curve->GetDomain(t0, t1);
    std::vector<Krx3DPoint> before(20);
    for (int i = 0; i < 20; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        curve->Evaluate(t0 + (t1 - t0) * i / 19.0, p);
        before[static_cast<std::size_t>(i)] = Krx3DPoint(p[0], p[1], p[2]);
    }
    if (count == 0 || !curve->ElevateOrder(count)) {
        return 0.0;
    }
    double worst = 0.0;
    for (const Krx3DPoint& p : before) {
        double t = 0.0;
        curve->ClosestParameter(p, t);
        double q[3] = {0.0, 0.0, 0.0};
        curve->Evaluate(t, q);
        worst = std::max(worst, p.DistanceTo(Krx3DPoint(q[0], q[1], q[2])));
    }
    return worst;
}

void HevKrBlendOrientLateralBoundaryCurve(KrxNurbsMonoForm& curve, const KrxNurbsDiPar& surface, bool atStart) {
    const int n = surface.GetNumberOfControlPointsV();
    if (curve.GetNumberOfControlPoints() != n || n < 1) {
        return;
    }
    Krx3DPoint p0, p1, q0, q1;
    curve.GetControlPoint(0, 0, p0);
    curve.GetControlPoint(0, n - 1, p1);
    const int row = FinishEndRow(surface, atStart);
    surface.GetControlPoint(row, 0, q0);
    surface.GetControlPoint(row, n - 1, q1);
    if (p1.DistanceTo(q1) + p0.DistanceTo(q0) > p1.DistanceTo(q0) + p0.DistanceTo(q1)) {
        curve.Reverse();
    }
}

void HevKrBlendMorphEndRowsToCurve(const KrxNurbsMonoForm& curve, KrxNurbsDiPar& surface,
                                   const std::vector<int>& freeRows, bool atStart) {
    if (curve.GetOrder() != surface.GetOrderV()) {
        return;
    }
    const int row = FinishEndRow(surface, atStart);
    for (const int d : freeRows) {
        if (d < 0 || d >= surface.GetNumberOfControlPointsV() || d >= curve.GetNumberOfControlPoints()) {
            continue;
        }
        Krx3DPoint target, current;
        curve.GetControlPoint(0, d, target);
        surface.GetControlPoint(row, d, current);
        FinishFadeRows(surface, d, target - current, atStart);
    }
}

void HevKrBlendMorphEndRowsToSurface(const KrxNurbsDiPar& neighbour, KrxNurbsDiPar& surface,
                                     const std::vector<int>& freeRows, bool atStart) {
    if (neighbour.GetOrderV() != surface.GetOrderV()) {
        return;
    }
    const int row = FinishEndRow(surface, atStart);
    for (const int d : freeRows) {
        if (d < 0 || d >= surface.GetNumberOfControlPointsV() || d >= neighbour.GetNumberOfControlPointsV()) {
            continue;
        }
        Krx3DPoint target, current;
        neighbour.GetControlPoint(0, d, target);
        surface.GetControlPoint(row, d, current);
        FinishFadeRows(surface, d, target - current, atStart);
    }
}

// ------------------------------------------------------------- splitting

void HevKrBlendSplitAtKinks(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, std::vector<int>& segmentIndices,
                            int bezierFlag, int clcMode) {
    for (std::size_t j = 0; j < surfaces.size(); ++j) {
        if (!surfaces[j]) {
            continue;
        }
        FinishSplitDirection(surfaces, segmentIndices, j, 0, bezierFlag != 0, clcMode);
        FinishSplitDirection(surfaces, segmentIndices, j, 1, false, clcMode);
    }
}

// ------------------------------------------------------ result curvature

void HevKrBlendMeasureResultCurvature(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                      double minimumCrossRadius, double nearDistance, HevKrBlendMarks& marks,
                                      double& maxCurvature, Krx3DPoint& maxPoint) {
    for (const HevKrRefPtr<KrxNurbsDiPar>& held : surfaces) {
        if (!held) {
            continue;
        }
        KrxNurbsDiPar& surface = *held;
        double u0, u1, v0, v1;
        surface.GetDomain(u0, u1, v0, v1);
        std::vector<double> stations = {u0, u1};
        bool withFoot = false;
        if (maxCurvature >= 0.0) {
            double uv[2] = {u0, v0};
            const double distance = PointSurfaceDistance(&surface, maxPoint, uv, false);
            if (distance >= 0.0 && distance < nearDistance) {
                stations.push_back(std::min(u1, std::max(u0, uv[0])));
                withFoot = true;
            }
        }
        // The worst point may move below; the stations are fixed first.
        for (std::size_t s = 0; s < stations.size(); ++s) {
            const double u = stations[s];
            const bool atFoot = withFoot && s == 2;
            HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetIsoCurve(u, true));
            if (iso) {
                Krx3DPoint point;
                const double kappa = iso->FindMaxCurvaturePoint(point, atFoot ? 1 : 0, nullptr, false);
                if (kappa >= 0.0) {
                    FinishRecordCurvature(kappa, point, minimumCrossRadius, marks, maxCurvature, maxPoint);
                }
            }
            for (const double v : {v0, v1}) {
                Krx3DPoint point;
                const double kappa = FinishPrincipalCurvature(surface, u, v, point);
                FinishRecordCurvature(kappa, point, minimumCrossRadius, marks, maxCurvature, maxPoint);
            }
        }
    }
}

// ------------------------------------------------------------ overcrowning

bool OvercrownSurfaceChain(const HevKrRefPtr<HevKrConfig>& config, int mode, int type, double length1,
                           double length2, bool closed, const std::vector<double>& junctionAngles,
                           std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                           std::vector<HevKrRefPtr<KrxNurbsDiPar>>& output, double approxTolerance,
                           double normalTolerance) {
    (void)config;
    (void)mode;
    (void)type;
    (void)length1;
    (void)length2;
    (void)closed;
    (void)junctionAngles;
    (void)approxTolerance;
    (void)normalTolerance;
    // The chain over-crowning is not in this system yet: the surfaces stay
    // as they are, whatever their V order.
    if (&output != &surfaces) {
        output = surfaces;
    }
    return false;
}
