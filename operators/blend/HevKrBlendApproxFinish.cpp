// Finishing of the blend's result surfaces: junction measures, matching of
// the end rows to lateral boundary curves and neighbour surfaces, splitting
// at inner kinks and the curvature survey of the results.
#include "operators/blend/HevKrBlendApproxPass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxCurveDeviation.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/flange/HevKrRadiusOverCrowning.h"
#include "topology/HevKrTopObject.h"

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

// The end row becomes the lateral boundary curve itself, so the blend ends
// exactly on it. The row and the curve must be of one order and one count;
// where their knots are spaced differently the surface is first refitted
// along V on the curve's knots (mapped onto the surface's own V domain), so
// that equal control points give an equal curve.
void HevKrBlendSetEndRowFromCurve(const KrxNurbsMonoForm& curve, KrxNurbsDiPar& surface, bool atStart) {
    const int count = surface.GetNumberOfControlPointsV();
    if (curve.GetOrder() != surface.GetOrderV() || curve.GetNumberOfControlPoints() != count ||
        surface.GetNumberOfControlPointsU() < 1) {
        return;
    }
    const KrxKnotVector& curveKnots = curve.GetKnotVectorConst();
    const KrxKnotVector& surfaceKnots = surface.GetKnotVectorV();
    const double v0 = surface.GetStartV();
    const double v1 = surface.GetEndV();
    const double c0 = curveKnots.GetFirstKnot();
    const double c1 = curveKnots.GetLastKnot();
    if (!(c1 - c0 > 1e-12) || !(v1 - v0 > 1e-12)) {
        return;
    }
    bool sameSpacing = curveKnots.GetNumberOfKnots() == surfaceKnots.GetNumberOfKnots();
    for (int k = 0; sameSpacing && k < curveKnots.GetNumberOfKnots(); ++k) {
        const double a = (curveKnots.GetKnot(k) - c0) / (c1 - c0);
        const double b = (surfaceKnots.GetKnot(k) - v0) / (v1 - v0);
        sameSpacing = std::fabs(a - b) <= 1e-9 && curveKnots.GetMultiplicity(k) == surfaceKnots.GetMultiplicity(k);
    }
    if (!sameSpacing) {
        KrxKnotVector mapped(curveKnots);
        for (int k = 0; k < mapped.GetNumberOfKnots(); ++k) {
            mapped.SetKnot(k, v0 + (curveKnots.GetKnot(k) - c0) / (c1 - c0) * (v1 - v0), curveKnots.GetMultiplicity(k),
                           true);
        }
        double deviation = 0.0;
        if (!surface.RefitOnKnotVector(mapped, deviation, 1, 0) || surface.GetNumberOfControlPointsV() != count) {
            return;
        }
    }
    const int row = FinishEndRow(surface, atStart);
    const bool sameKind = curve.IsRational() == surface.IsRational();
    for (int d = 0; d < count; ++d) {
        if (sameKind) {
            std::vector<double> values;
            curve.GetControlPoint(0, d, values);
            surface.SetControlPoint(row, d, values);
        } else {
            Krx3DPoint target;
            curve.GetControlPoint(0, d, target);
            surface.SetControlPoint(row, d, target);
        }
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
        // The worst point may move below; the stations are fixed first. Only
        // the curves across the blend count: a principal curvature at the
        // rail would bring in the support's bending along the rail, which is
        // not a cross-section radius.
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
        }
    }
}

void HevKrBlendMeasureCrossCurvature(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int stations,
                                     double& maxCurvature, Krx3DPoint& maxPoint) {
    const int count = std::max(1, stations);
    for (const HevKrRefPtr<KrxNurbsDiPar>& held : surfaces) {
        if (!held) {
            continue;
        }
        double u0, u1, v0, v1;
        held->GetDomain(u0, u1, v0, v1);
        // The largest curvature of the curves across, searched along U from
        // the stations (the bend is often sharpest between two of them).
        auto curvatureAt = [&](double u) {
            HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(held->GetIsoCurve(u, true));
            if (!iso) {
                return -1.0;
            }
            Krx3DPoint point;
            const double kappa = iso->FindMaxCurvaturePoint(point, 1, nullptr, true);
            if (std::isfinite(kappa) && kappa > maxCurvature) {
                maxCurvature = kappa;
                maxPoint = point;
            }
            return std::isfinite(kappa) ? kappa : -1.0;
        };
        LargestValueOver(curvatureAt, u0, u1, nullptr, count - 1);
    }
}

namespace {

// The box of a control net: by the convex hull property no point of the
// curve or surface lies outside it, so a point farther from the box than a
// distance already found needs no search on it.
struct FinishRailBox {
    double lo[3] = {0.0, 0.0, 0.0};
    double hi[3] = {0.0, 0.0, 0.0};
    bool valid = false;
    void Add(const Krx3DPoint& p) {
        for (int k = 0; k < 3; ++k) {
            if (!valid) {
                lo[k] = hi[k] = p[k];
            } else {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        valid = true;
    }
    double DistanceTo(const Krx3DPoint& p) const {
        if (!valid) {
            return 0.0;
        }
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = p[k] < lo[k] ? lo[k] - p[k] : (p[k] > hi[k] ? p[k] - hi[k] : 0.0);
            sum += d * d;
        }
        return std::sqrt(sum);
    }
};

// A net that is not 3-D or has a weight that is not positive gets no box
// (it is never passed over).
FinishRailBox FinishRailBoxOf(const KrxNurbsDiPar& surface) {
    FinishRailBox box;
    if (surface.GetDimension() != 3) {
        return box;
    }
    std::vector<double> values;
    for (int i = 0; i < surface.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < surface.GetNumberOfControlPointsV(); ++j) {
            if (surface.IsRational()) {
                surface.GetControlPoint(i, j, values);
                if (values.size() < 4 || !(values[3] > 0.0)) {
                    return FinishRailBox();
                }
            }
            Krx3DPoint p;
            surface.GetControlPoint(i, j, p);
            box.Add(p);
        }
    }
    return box;
}

// The normal of the nearest of the supports at a point; false without one.
// The normal of the nearest of some surfaces at points that follow each
// other along a curve: each surface's foot is found from the last one
// (locally), over the whole surface only the first time or where the local
// foot stops on the surface's boundary; surfaces whose box lies farther
// than the nearest foot found are passed over.
class FinishSurfaceFeet {
public:
    explicit FinishSurfaceFeet(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces)
        : m_surfaces(surfaces), m_uv(surfaces.size(), {0.0, 0.0}), m_seeded(surfaces.size(), false) {
        for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
            m_boxes.push_back(surface ? FinishRailBoxOf(*surface) : FinishRailBox());
        }
    }

    bool NormalAt(const Krx3DPoint& p, Krx3DVector& normal) {
        double closest = -1.0;
        std::size_t nearest = m_last;
        const std::size_t n = m_surfaces.size();
        for (std::size_t step = 0; step < n; ++step) {
            // The surface nearest last time first: its foot prunes the rest.
            const std::size_t k = (m_last + step) % n;
            const HevKrRefPtr<KrxNurbsDiPar>& surface = m_surfaces[k];
            if (!surface || (closest >= 0.0 && m_boxes[k].DistanceTo(p) >= closest)) {
                continue;
            }
            double uv[2] = {m_uv[k][0], m_uv[k][1]};
            double d = m_seeded[k] ? PointSurfaceDistance(surface.Get(), p, uv, true) : -1.0;
            // A local foot counts where it is one: inside the surface, the
            // point right above it along the normal.
            if (!(d >= 0.0) || OnBoundary(*surface, uv) || !IsFoot(*surface, uv, p)) {
                d = PointSurfaceDistance(surface.Get(), p, uv, false);
            }
            if (!(d >= 0.0)) {
                continue;
            }
            m_uv[k] = {uv[0], uv[1]};
            m_seeded[k] = true;
            if (closest < 0.0 || d < closest) {
                Krx3DPoint q;
                Krx3DVector normalHere;
                surface->EvaluatePointNormalTo(uv, q, normalHere);
                if (normalHere.Length() > 1e-8) {
                    closest = d;
                    normal = normalHere;
                    nearest = k;
                }
            }
        }
        m_last = nearest;
        return closest >= 0.0;
    }

private:
    static bool IsFoot(const KrxNurbsDiPar& surface, const double* uv, const Krx3DPoint& p) {
        Krx3DPoint q;
        Krx3DVector n;
        surface.EvaluatePointNormalTo(uv, q, n);
        const Krx3DVector off = p - q;
        const double length = off.Length();
        const double normal = n.Length();
        if (!(normal > 0.0)) {
            return false;
        }
        return off.Cross(n).Length() <= 1e-7 * normal * std::max(length, 1e-6);
    }

    static bool OnBoundary(const KrxNurbsDiPar& surface, const double* uv) {
        double u0, u1, v0, v1;
        surface.GetDomain(u0, u1, v0, v1);
        const double eu = 1e-9 * std::max(1.0, u1 - u0);
        const double ev = 1e-9 * std::max(1.0, v1 - v0);
        return uv[0] <= u0 + eu || uv[0] >= u1 - eu || uv[1] <= v0 + ev || uv[1] >= v1 - ev;
    }

    const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& m_surfaces;
    std::vector<FinishRailBox> m_boxes;
    std::vector<std::array<double, 2>> m_uv;
    std::vector<bool> m_seeded;
    std::size_t m_last = 0;
};

void FinishRailRaiseAngle(const Krx3DVector& normal, const Krx3DVector& supportNormal, double& angle) {
    const double alpha = std::fabs(normal.AngleTo(supportNormal));
    const double measured = std::min(alpha, std::fabs(M_PI - alpha));
    if (std::isfinite(measured)) {
        angle = std::max(angle, measured);
    }
}

}  // namespace

namespace {

// Where a surface meets the rails: the boundaries along U (at the V ends)
// or along V (at the U ends), and which end lies on side 1; the pair of
// boundaries nearer to the two sides' rails at their middles wins.
struct FinishBorders {
    bool alongU = true;
    bool startOnSide1 = true;
};

FinishBorders FinishFindBorders(const KrxNurbsDiPar& surface, const std::vector<const KrxCurve*>& rails1,
                                const std::vector<const KrxCurve*>& rails2) {
    FinishBorders borders;
    if (rails1.empty() && rails2.empty()) {
        return borders;
    }
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    auto point = [&](double u, double v) {
        const double uv[2] = {u, v};
        Krx3DPoint p;
        surface.EvaluatePointTo(uv, p);
        return p;
    };
    // A side without rails (the far side of a rail mode) adds nothing.
    auto nearest = [](const std::vector<const KrxCurve*>& rails, const Krx3DPoint& p) {
        double best = rails.empty() ? 0.0 : std::numeric_limits<double>::infinity();
        for (const KrxCurve* rail : rails) {
            double t = 0.0;
            if (const_cast<KrxCurve*>(rail)->ClosestParameter(p, t)) {
                double q[3] = {0.0, 0.0, 0.0};
                rail->Evaluate(t, q);
                best = std::min(best, p.DistanceTo(Krx3DPoint(q[0], q[1], q[2])));
            }
        }
        return best;
    };
    const Krx3DPoint ends[2][2] = {{point(0.5 * (u0 + u1), v0), point(0.5 * (u0 + u1), v1)},
                                   {point(u0, 0.5 * (v0 + v1)), point(u1, 0.5 * (v0 + v1))}};
    double best = std::numeric_limits<double>::infinity();
    for (int direction = 0; direction < 2; ++direction) {
        for (int first = 0; first < 2; ++first) {
            const double d = nearest(rails1, ends[direction][first]) + nearest(rails2, ends[direction][1 - first]);
            if (d < best) {
                best = d;
                borders.alongU = direction == 0;
                borders.startOnSide1 = first == 0;
            }
        }
    }
    return borders;
}

}  // namespace

HevKrBlendResultFigures HevKrBlendMeasureResult(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                                const HevKrBlendMeasureInput& input) {
    HevKrBlendResultFigures figures;
    std::vector<const KrxCurve*> rails[2];
    std::vector<FinishRailBox> supportBoxes[2];
    for (int side = 0; side < 2; ++side) {
        if (input.rails[side] != nullptr) {
            for (const HevKrRefPtr<KrxNurbsMonoForm>& rail : *input.rails[side]) {
                if (rail) {
                    rails[side].push_back(rail.Get());
                }
            }
        }
        if (input.supports[side] != nullptr) {
            for (const HevKrRefPtr<KrxNurbsDiPar>& support : *input.supports[side]) {
                supportBoxes[side].push_back(support ? FinishRailBoxOf(*support) : FinishRailBox());
            }
        }
    }
    const int perSpan = std::max(2, input.samplesPerSpan);
    std::vector<FinishRailBox> surfaceBoxes;
    for (const HevKrRefPtr<KrxNurbsDiPar>& held : surfaces) {
        surfaceBoxes.push_back(held ? FinishRailBoxOf(*held) : FinishRailBox());
    }
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> rows[2];
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        const HevKrRefPtr<KrxNurbsDiPar>& held = surfaces[k];
        if (!held) {
            continue;
        }
        double u0, u1, v0, v1;
        held->GetDomain(u0, u1, v0, v1);
        const FinishBorders borders = FinishFindBorders(*held, rails[0], rails[1]);
        // Along the rails runs U or V; only the part over the rails counts
        // (an extension asked for runs on beyond them).
        double a0 = borders.alongU ? u0 : v0;
        double a1 = borders.alongU ? u1 : v1;
        if (k < input.ranges.size()) {
            a0 = std::max(a0, input.ranges[k].first);
            a1 = std::min(a1, input.ranges[k].second);
        }
        const KrxKnotVector& alongKnots = borders.alongU ? held->GetKnotVectorU() : held->GetKnotVectorV();
        for (int side = 0; side < 2; ++side) {
            const bool atStart = (side == 0) == borders.startOnSide1;
            const double across = borders.alongU ? (atStart ? v0 : v1) : (atStart ? u0 : u1);
            HevKrRefPtr<KrxNurbsMonoForm> row =
                HevKrRefPtr<KrxNurbsMonoForm>::Adopt(held->GetIsoCurve(across, !borders.alongU));
            if (!row) {
                continue;
            }
            rows[side].push_back(row);
            // The boundary from the rails.
            if (!rails[side].empty()) {
                const KrxCurveDeviation d = LargestDistanceToCurves(*row, a0, a1, rails[side], perSpan);
                if (d.distance >= 0.0) {
                    figures.deviation[side] = std::max(figures.deviation[side], d.distance);
                }
            }
            // The normals against the supports' along the boundary.
            if (!input.withAngle[side] || input.supports[side] == nullptr || input.supports[side]->empty()) {
                continue;
            }
            FinishSurfaceFeet supportFeet(*input.supports[side]);
            auto angleAt = [&](double t) {
                const double uv[2] = {borders.alongU ? t : across, borders.alongU ? across : t};
                Krx3DPoint p;
                Krx3DVector normal;
                held->EvaluatePointNormalTo(uv, p, normal);
                Krx3DVector supportNormal;
                if (!(normal.Length() > 1e-8) || !supportFeet.NormalAt(p, supportNormal)) {
                    return -1.0;
                }
                double angle = -1.0;
                FinishRailRaiseAngle(normal, supportNormal, angle);
                return angle;
            };
            const double angle = LargestValueOver(angleAt, a0, a1, &alongKnots, perSpan);
            figures.angle[side] = std::max(figures.angle[side], angle);
        }
    }
    // The rails from the boundary: a rail end the blend stops short of, or a
    // stretch the boundary strays from, shows here.
    for (int side = 0; side < 2; ++side) {
        std::vector<const KrxCurve*> references;
        for (const HevKrRefPtr<KrxNurbsMonoForm>& row : rows[side]) {
            references.push_back(row.Get());
        }
        if (references.empty()) {
            continue;
        }
        for (const KrxCurve* rail : rails[side]) {
            const KrxCurveDeviation d = LargestDistanceToCurves(*rail, rail->GetStartParameter(),
                                                                rail->GetEndParameter(), references, perSpan);
            if (d.distance >= 0.0) {
                figures.deviation[side] = std::max(figures.deviation[side], d.distance);
            }
            // And the normals there: the result's at the rail point's foot
            // on it against the support's at the rail point.
            if (!input.withAngle[side] || input.supports[side] == nullptr || input.supports[side]->empty()) {
                continue;
            }
            FinishSurfaceFeet resultFeet(surfaces);
            FinishSurfaceFeet supportFeet(*input.supports[side]);
            auto angleAt = [&](double t) {
                double q[3] = {0.0, 0.0, 0.0};
                rail->Evaluate(t, q);
                const Krx3DPoint r(q[0], q[1], q[2]);
                Krx3DVector normal;
                Krx3DVector supportNormal;
                if (!resultFeet.NormalAt(r, normal) || !supportFeet.NormalAt(r, supportNormal)) {
                    return -1.0;
                }
                double angle = -1.0;
                FinishRailRaiseAngle(normal, supportNormal, angle);
                return angle;
            };
            const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(rail);
            const double angle = LargestValueOver(angleAt, rail->GetStartParameter(), rail->GetEndParameter(),
                                                   family != nullptr ? &family->GetKnotVectorConst() : nullptr,
                                                   perSpan);
            figures.angle[side] = std::max(figures.angle[side], angle);
        }
    }
    // Across the joins of consecutive surfaces (and the closing join).
    const std::size_t n = surfaces.size();
    const std::size_t joins = input.closed ? n : (n > 0 ? n - 1 : 0);
    for (std::size_t k = 0; k < joins && n > 1; ++k) {
        const HevKrRefPtr<KrxNurbsDiPar>& a = surfaces[k];
        const HevKrRefPtr<KrxNurbsDiPar>& b = surfaces[(k + 1) % n];
        if (!a || !b) {
            continue;
        }
        double u0, u1, v0, v1;
        a->GetDomain(u0, u1, v0, v1);
        const std::vector<HevKrRefPtr<KrxNurbsDiPar>> next = {b};
        FinishSurfaceFeet nextFeet(next);
        auto angleAt = [&](double v) {
            const double uv[2] = {u1, v};
            Krx3DPoint p;
            Krx3DVector normal;
            a->EvaluatePointNormalTo(uv, p, normal);
            Krx3DVector other;
            if (!(normal.Length() > 1e-8) || !nextFeet.NormalAt(p, other)) {
                return -1.0;
            }
            double angle = -1.0;
            FinishRailRaiseAngle(normal, other, angle);
            return angle;
        };
        const double angle = LargestValueOver(angleAt, v0, v1, &a->GetKnotVectorV(), perSpan);
        figures.internalAngle = std::max(figures.internalAngle, angle);
    }
    return figures;
}

void HevKrBlendMeasureRails(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                            const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>* rails[2],
                            const std::vector<HevKrRefPtr<KrxNurbsDiPar>>* supports[2], const bool withAngle[2],
                            int stations, double& deviation, double& angle) {
    HevKrBlendMeasureInput input;
    for (int side = 0; side < 2; ++side) {
        input.rails[side] = rails[side];
        input.supports[side] = supports[side];
        input.withAngle[side] = withAngle[side];
    }
    input.samplesPerSpan = std::max(4, stations / 25);
    const HevKrBlendResultFigures figures = HevKrBlendMeasureResult(surfaces, input);
    deviation = std::max(figures.deviation[0], figures.deviation[1]);
    angle = -1.0;
    for (int side = 0; side < 2; ++side) {
        if (withAngle[side]) {
            angle = std::max(angle, figures.angle[side]);
        }
    }
}

// ------------------------------------------------ the approximator's steps

void HevKrBlendApprox310::MeasureJunction(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double& gap,
                                          double& angle) const {
    HevKrBlendMeasureJunction(first, second, gap, angle);
}

double HevKrBlendApprox310::MeasureDegreeRaiseDeviation(HevKrRefPtr<KrxNurbsMonoForm>& curve, int count) const {
    return HevKrBlendMeasureDegreeRaiseDeviation(curve.Get(), count);
}

void HevKrBlendApprox310::MorphEndRowsToCurve(const KrxNurbsMonoForm& curve, KrxNurbsDiPar& surface,
                                              const std::vector<int>& freeRows, bool atStart) const {
    HevKrBlendMorphEndRowsToCurve(curve, surface, freeRows, atStart);
}

void HevKrBlendApprox310::SetEndRowFromCurve(const KrxNurbsMonoForm& curve, KrxNurbsDiPar& surface, bool atStart) {
    HevKrBlendSetEndRowFromCurve(curve, surface, atStart);
}

void HevKrBlendApprox310::MorphEndRowsToSurface(const KrxNurbsDiPar& neighbour, KrxNurbsDiPar& surface,
                                                const std::vector<int>& freeRows, bool atStart) const {
    HevKrBlendMorphEndRowsToSurface(neighbour, surface, freeRows, atStart);
}

void HevKrBlendApprox310::OrientLateralBoundaryCurve(KrxNurbsMonoForm& curve, const KrxNurbsDiPar& surface,
                                                     bool atStart) const {
    HevKrBlendOrientLateralBoundaryCurve(curve, surface, atStart);
}

void HevKrBlendApprox310::MatchNeighbourSurface(int rawCode, KrxNurbsDiPar& neighbour, KrxNurbsDiPar& surface,
                                                bool atStart) {
    int code = rawCode;
    if (atStart) {
        // The neighbour runs into the blend's start: matched reversed, on a
        // copy, so that the approximator's neighbour keeps its direction for
        // the next pass.
        KrxNurbsDiPar reversed(neighbour);
        reversed.ReverseU();
        MatchNeighbourRow(code, reversed, surface, 2);
    } else {
        MatchNeighbourRow(code, surface, neighbour, 1);
    }
}

namespace {

// The free V rows of an end adaptation: min(W, 2) < j < order - min(X, 2) - 1.
std::vector<int> FinishFreeRows(int continuity1, int continuity2, int order, int rows) {
    std::vector<int> free;
    const int low = std::min(continuity1, 2);
    const int high = order - std::min(continuity2, 2) - 1;
    for (int j = std::max(0, low + 1); j < high && j < rows; ++j) {
        free.push_back(j);
    }
    return free;
}

// One end of the chain (step E); true when an adaptation ran.
bool FinishAdaptEnd(HevKrBlendApprox310& approx, bool atStart, int raise) {
    KrxNurbsDiPar& surface = atStart ? *approx.resultSurfaces.front() : *approx.resultSurfaces.back();
    const int codeA = atStart ? approx.boundary1Edge1Condition : approx.boundary2Edge1Condition;
    const int codeB = atStart ? approx.boundary1Edge2Condition : approx.boundary2Edge2Condition;
    const int raw = atStart ? approx.boundary1Edge1ConditionRaw : approx.boundary2Edge1ConditionRaw;
    HevKrRefPtr<KrxNurbsDiPar>& neighbour = atStart ? approx.boundary1Surface : approx.boundary2Surface;
    // The curve is turned to run with the end row and raised to its order on
    // a copy: the approximator's curve is the lateral boundary every pass
    // prepares its end conditions from, with the sense found for it.
    const HevKrRefPtr<KrxNurbsMonoForm>& given = atStart ? approx.boundary1CurveFamily : approx.boundary2CurveFamily;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (given) {
        curve = HevKrMakeRef<KrxNurbsMonoForm>(*given);
    }
    if (codeA != 0 || codeB != 0 || raw < 0) {
        return false;
    }
    const int e1 = approx.edge1Continuity;
    const int e2 = approx.edge2Continuity;
    if (neighbour) {
        if (raise != 0) {
            surface.ElevateOrderV(raise);
        }
        if (neighbour->GetOrderV() != surface.GetOrderV()) {
            neighbour->ElevateOrderV(surface.GetOrderV() - neighbour->GetOrderV());
        }
        if (surface.GetNumberOfControlPointsV() < neighbour->GetNumberOfControlPointsV() && raise > 0) {
            double deviation = 0.0;
            surface.RefitOnKnotVector(neighbour->GetKnotVectorV(), deviation, 1, 0);
        }
        const std::vector<int> free =
            FinishFreeRows(e1, e2, neighbour->GetOrderV(), surface.GetNumberOfControlPointsV());
        approx.MorphEndRowsToSurface(*neighbour, surface, free, atStart);
        approx.MatchNeighbourSurface(raw, *neighbour, surface, atStart);
        return true;
    }
    if (curve) {
        if (raise != 0) {
            surface.ElevateOrderV(raise);
        }
        if (curve->GetOrder() != surface.GetOrderV()) {
            const double deviation = approx.MeasureDegreeRaiseDeviation(curve, surface.GetOrderV() - curve->GetOrder());
            double& kept = atStart ? approx.boundaryDeviation1 : approx.boundaryDeviation2;
            kept = std::max(kept, deviation);
        }
        if (surface.GetNumberOfControlPointsV() < curve->GetNumberOfControlPoints() && raise > 0) {
            double deviation = 0.0;
            surface.RefitOnKnotVector(curve->GetKnotVectorConst(), deviation, 1, 0);
        }
        const std::vector<int> free = FinishFreeRows(e1, e2, curve->GetOrder(), surface.GetNumberOfControlPointsV());
        approx.OrientLateralBoundaryCurve(*curve, surface, atStart);
        approx.MorphEndRowsToCurve(*curve, surface, free, atStart);
        approx.SetEndRowFromCurve(*curve, surface, atStart);
        return true;
    }
    return false;
}

// Step C: the tangent continuity across the junctions of the chain.
void FinishTangentContinuity(HevKrBlendApprox310& approx, HevKrBlendPassState& pass) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces = approx.resultSurfaces;
    HevKrRefPtr<KrxNDiParsC0ToG1> chain;
    CreateNDiParsC0ToG1(chain, approx.config, approx.newNormalTolerance, approx.initialAngleTolerance, 4);
    const int mode = approx.knotQuality == 1 ? 0 : 2;
    const std::size_t n = surfaces.size();
    const std::size_t junctions = approx.closed ? n : (n > 0 ? n - 1 : 0);
    std::vector<int> codes = approx.junctionCodes;
    codes.resize(junctions, 0);
    // The chain may replace surfaces: it receives a reference of its own to
    // each and hands back one reference per surface of the list it leaves.
    const auto runChain = [&](int chainMode) {
        std::vector<KrxNurbsDiPar*> raw;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
            s->AddRef();
            raw.push_back(s.Get());
        }
        const double deviation = chain ? chain->Run(chainMode, approx.closed, codes, raw) : -1.0;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> kept;
        for (KrxNurbsDiPar* s : raw) {
            if (s != nullptr) {
                kept.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(s));
            }
        }
        surfaces = kept;
        return deviation;
    };
    double deviation = -1.0;
    if (n > 0 && mode != 0) {
        deviation = runChain(mode);
    }
    if (n > 0 && ((deviation > approx.newNormalTolerance && mode == 2) || pass.clcMode > 0)) {
        deviation = runChain(1);
        std::vector<Krx3DPoint> points;
        std::vector<double> deviations;
        chain->GetResults(points, deviations);
        for (std::size_t i = 0; i < points.size() && i < deviations.size(); ++i) {
            pass.marks.g1.push_back({points[i], deviations[i]});
        }
    }
    approx.g1Deviation = std::max(0.0, deviation);
}

// Step D: the normals of every surface against its sections' support normals.
void FinishNormalAngles(HevKrBlendApprox310& approx, HevKrBlendPassState& pass) {
    const HevKrBlendSectionArrays& a = pass.arrays;
    const std::size_t segments = a.offsets.empty() ? 0 : a.offsets.size() - 1;
    const bool second = approx.parametrisation > 3 && a.parameters2.size() == a.parameters.size();
    // The angle measured on the finished surfaces is the one reported: the
    // fitting's own angle was taken before smoothing and matching.
    double finishedMaximum = -1.0;
    for (std::size_t k = 0; k < segments && k < approx.resultSurfaces.size(); ++k) {
        const int first = a.offsets[k];
        const int end = a.offsets[k + 1];
        if (end <= first || a.normals.size() < static_cast<std::size_t>(end) * 6) {
            continue;
        }
        const KrxNurbsDiPar& surface = *approx.resultSurfaces[k];
        double uS, uE, vS, vE;
        surface.GetDomain(uS, uE, vS, vE);
        const double pF = a.parameters[static_cast<std::size_t>(first)];
        double largest = -1.0;
        Krx3DPoint largestPoint;
        const auto measure = [&](double u, double v, const double* target) {
            const double uv[2] = {u, v};
            Krx3DPoint p;
            Krx3DVector normal;
            surface.EvaluatePointNormalTo(uv, p, normal);
            if (!(normal.Length() > 1e-8)) {
                return;
            }
            const Krx3DVector t(target[0], target[1], target[2]);
            if (!(t.Length() > 1e-8)) {
                return;
            }
            const double alpha = std::fabs(normal.AngleTo(t));
            const double measured = std::min(alpha, std::fabs(M_PI - alpha));
            if (!std::isfinite(measured)) {
                return;
            }
            finishedMaximum = std::max(finishedMaximum, measured);
            if (measured > largest) {
                largest = measured;
                largestPoint = p;
            }
        };
        for (int l = first; l < end; ++l) {
            const std::size_t li = static_cast<std::size_t>(l);
            const double* normals = a.normals.data() + li * 6;
            if (approx.edge1Continuity > 0) {
                measure(a.parameters[li] - pF + uS, vS, normals);
            }
            if (approx.edge2Continuity > 0) {
                const double q = second ? a.parameters2[li] : a.parameters[li];
                measure(q - pF + uS, vE, normals + 3);
            }
        }
        if (largest > approx.newNormalTolerance) {
            pass.marks.normalAngle.push_back({largestPoint, largest});
        }
    }
    if (finishedMaximum >= 0.0) {
        approx.resultAngleDeviation = finishedMaximum;
    }
}

}  // namespace

void HevKrBlendFinishSurfaces(HevKrBlendApprox310& approx, HevKrBlendPassState& pass, double& maxCurvature) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces = approx.resultSurfaces;
    const auto trace = [&](int index) {
        if (pass.trace) {
            pass.trace(index);
        }
    };
    // A. Overcrowning of the chain.
    if (approx.edge1Continuity == 0 && approx.edge2Continuity == 0 && approx.overcrowningLength1 != 0.0 &&
        !surfaces.empty()) {
        std::vector<double> angles;
        for (std::size_t j = 0; j < surfaces.size(); ++j) {
            const bool hasNext = j + 1 < surfaces.size() || approx.closed;
            if (!hasNext) {
                continue;
            }
            double gap = 0.0;
            double angle = 0.0;
            approx.MeasureJunction(*surfaces[j], *surfaces[(j + 1) % surfaces.size()], gap, angle);
            angles.push_back(angle);
        }
        // The blend's surfaces are crowned in place: one side, no flange
        // curve, arcs on the normal's side.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> secondSide;
        ApplyOvercrowning(approx.config, 1, approx.overcrowningType, approx.overcrowningLength1,
                          approx.overcrowningLength2, approx.closed ? 1 : 0, angles, {}, surfaces, secondSide,
                          approx.approxTolerance, approx.newNormalTolerance, 0, 0, 0.0, HevKrRefPtr<HevKrTopObject>(),
                          1.0);
    }
    // B. The cross order for the boundary.
    int raise = approx.addOrderForBoundary;
    if (approx.addOrderForBoundary >= 1 && approx.raiseAllOrders) {
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
            s->ElevateOrderV(approx.addOrderForBoundary);
        }
        raise = 0;
    }
    // C. Tangent continuity between neighbours.
    FinishTangentContinuity(approx, pass);
    trace(8);
    // D. Normal angles against the sections.
    FinishNormalAngles(approx, pass);
    trace(9);
    // E. The first and the last surface meet the neighbours or boundary
    // curves at the start and the end.
    if (!surfaces.empty()) {
        if (FinishAdaptEnd(approx, true, raise) && surfaces.size() == 1) {
            raise = 0;
        }
        FinishAdaptEnd(approx, false, raise);
    }
    // F. Splitting at inner kinks.
    if (approx.splitAtKinks) {
        HevKrBlendSplitAtKinks(surfaces, approx.segmentPatchIndices, approx.bezierFlag, pass.clcMode);
    }
    // G. Curvature of the results.
    const double near = std::max(approx.approxTolerance, approx.resultDeviation);
    HevKrBlendMeasureResultCurvature(surfaces, approx.minimumCrossRadius, near, pass.marks, maxCurvature,
                                     approx.maxCrossCurvaturePoint);
    approx.maxCrossCurvature = maxCurvature;
}
