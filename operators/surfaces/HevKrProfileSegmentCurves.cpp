// The curve path of the profile segment (neither guide given by faces
// alone): start values, optionally searched over start angles, the
// integration of the solver variables over the interval, the checks of the
// solution and the fit of the interval's surface.
#include "operators/surfaces/HevKrProfileSegment.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNewMovingFrame.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr double kCurvesTwoPi = 6.283185307179586;
// Half a degree, the angular tolerance of the surface fit.
constexpr double kCurvesFitAngle = 0.00872664626;

// A copy of the profile curve whose control points are those of the sweep
// at spine parameter x.
HevKrRefPtr<KrxNurbsMonoForm> CurvesSectionAt(const KrxNurbsMonoForm& profileCurve, KrxEvalSweep& sweep, double x) {
    auto section = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(profileCurve));
    const int n = section->GetNumberOfControlPoints();
    for (int j = 0; j < n; ++j) {
        double p[3] = {0.0, 0.0, 0.0};
        sweep.EvaluateControlPoint(x, j, p);
        section->SetControlPoint(0, j, Krx3DPoint(p[0], p[1], p[2]));
    }
    return section;
}

// The largest of distanceAt over a grid of law points and a finer search
// around the largest: for a surface whose structure is not the profile's.
template <class Distance>
double CurvesLawDistanceOnGrid(KrxNurbsDiPar& surface, double x0, double x1, double s0, double s1,
                               Distance& distanceAt) {
    const int nx = std::max(64, 8 * (surface.GetKnotVectorU().GetNumberOfKnots() - 1));
    const int ns = std::max(24, 4 * surface.GetNumberOfControlPointsV());
    double worst = 0.0, worstX = x0, worstS = s0;
    for (int i = 0; i <= nx; ++i) {
        const double x = x0 + (x1 - x0) * i / nx;
        for (int j = 0; j <= ns; ++j) {
            const double s = s0 + (s1 - s0) * j / ns;
            const double d = distanceAt(x, s);
            if (d > worst) {
                worst = d;
                worstX = x;
                worstS = s;
            }
        }
    }
    // Around the largest, in steps halved each round.
    double hx = (x1 - x0) / nx, hs = (s1 - s0) / ns;
    for (int round = 0; round < 6; ++round) {
        hx *= 0.5;
        hs *= 0.5;
        const double cx = worstX, cs = worstS;
        for (int a = -1; a <= 1; ++a) {
            for (int b = -1; b <= 1; ++b) {
                const double x = std::clamp(cx + a * hx, x0, x1), s = std::clamp(cs + b * hs, s0, s1);
                const double d = distanceAt(x, s);
                if (d > worst) {
                    worst = d;
                    worstX = x;
                    worstS = s;
                }
            }
        }
    }
    return worst;
}

// The largest distance of the law (the sweep along the whole spine over the
// whole profile) from the fitted surface, measured densely and apart from
// the fit's own samples, both ways (the law's points against the surface and
// the surface's points against the law). The fit measures only its samples,
// and the swept shape between them is what the designer asked for.
double CurvesLawDistance(KrxNurbsDiPar& surface, KrxEvalSweep& sweep, const KrxNurbsMonoForm& profileCurve,
                         const KrxKnotVector& spineKnots, bool reversed, double tolerance) {
    const double x0 = spineKnots.GetFirstKnot(), x1 = spineKnots.GetLastKnot();
    const double s0 = profileCurve.GetStartParameter(), s1 = profileCurve.GetEndParameter();
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    if (!(x1 > x0) || !(s1 > s0) || !(u1 > u0) || !(v1 > v0)) {
        return 0.0;
    }
    KrxNormalProjOnSurf projector(&surface);
    projector.SetSearchBounds(u0, u1, v0, v1);
    auto distanceAt = [&](double x, double s) {
        const double xs[2] = {x, s};
        double law[3] = {0.0, 0.0, 0.0};
        sweep.EvaluateSurface(xs, law, nullptr, nullptr);
        const Krx3DPoint p(law[0], law[1], law[2]);
        const double along = (s - s0) / (s1 - s0);
        double uv[2] = {u0 + (x - x0) / (x1 - x0) * (u1 - u0), v0 + (reversed ? 1.0 - along : along) * (v1 - v0)};
        Krx3DPoint q;
        surface.EvaluatePointTo(uv, q);
        double best = p.DistanceTo(q);
        projector.SetPointAndStart(p, uv);
        if (projector.Project(uv) || projector.GetFootKind() != kFootNotFound) {
            surface.EvaluatePointTo(uv, q);
            best = std::min(best, p.DistanceTo(q));
        }
        // A surface parametrised unlike the law: the nearest point over it.
        if (best > tolerance && projector.ProjectPoint(p, uv)) {
            surface.EvaluatePointTo(uv, q);
            best = std::min(best, p.DistanceTo(q));
        }
        // And the other way: the surface point at the law's parameters
        // against its nearest law point (Gauss-Newton on the law's
        // parameters), which finds what the law misses where the surface
        // bulges between two law points.
        double back[2] = {u0 + (x - x0) / (x1 - x0) * (u1 - u0),
                          v0 + (reversed ? 1.0 - along : along) * (v1 - v0)};
        Krx3DPoint r;
        surface.EvaluatePointTo(back, r);
        double at[2] = {x, s};
        double reach = r.DistanceTo(p);
        for (int step = 0; step < 8; ++step) {
            double l[3], dx[3], ds[3];
            sweep.EvaluateSurface(at, l, dx, ds);
            const double e[3] = {r.GetX() - l[0], r.GetY() - l[1], r.GetZ() - l[2]};
            reach = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            const double a11 = dx[0] * dx[0] + dx[1] * dx[1] + dx[2] * dx[2];
            const double a12 = dx[0] * ds[0] + dx[1] * ds[1] + dx[2] * ds[2];
            const double a22 = ds[0] * ds[0] + ds[1] * ds[1] + ds[2] * ds[2];
            const double b1 = dx[0] * e[0] + dx[1] * e[1] + dx[2] * e[2];
            const double b2 = ds[0] * e[0] + ds[1] * e[1] + ds[2] * e[2];
            const double det = a11 * a22 - a12 * a12;
            if (!(std::fabs(det) > 1e-300)) break;
            const double sx = (a22 * b1 - a12 * b2) / det, ss = (a11 * b2 - a12 * b1) / det;
            at[0] = std::clamp(at[0] + sx, x0, x1);
            at[1] = std::clamp(at[1] + ss, s0, s1);
            if (std::fabs(sx) < 1e-12 * (x1 - x0) && std::fabs(ss) < 1e-12 * (s1 - s0)) break;
        }
        {
            double l[3];
            sweep.EvaluateSurface(at, l, nullptr, nullptr);
            reach = std::min(reach, r.DistanceTo(Krx3DPoint(l[0], l[1], l[2])));
        }
        return std::max(best, std::min(reach, r.DistanceTo(p)));
    };
    // A surface whose v structure is the profile's (mapped linearly,
    // perhaps reversed) shares the law's basis across: at a spine station
    // both are that basis over columns of points (the surface's columns at
    // u, the swept control points at x), so a station costs one frame and
    // every point across it a basis evaluation. The search runs on the
    // distance along the surface normal (first order in how far the fit has
    // slid along itself, as a circle fitted without weights does); the
    // largest it finds is measured with the feet searched both ways.
    const KrxKnotVector& knotsU = surface.GetKnotVectorU();
    const KrxKnotVector& knotsV = surface.GetKnotVectorV();
    const KrxKnotVector& profileKnots = profileCurve.GetKnotVectorConst();
    const int n = profileCurve.GetNumberOfControlPoints();
    const int orderV = profileKnots.GetOrder();
    bool columns = !surface.IsRational() && !profileCurve.IsRational() && surface.GetStorageDimension() == 3 &&
                   !knotsU.IsPeriodic() && !knotsV.IsPeriodic() && !profileKnots.IsPeriodic() &&
                   surface.GetNumberOfControlPointsV() == n && knotsV.GetOrder() == orderV &&
                   knotsV.GetNumberOfKnots() == profileKnots.GetNumberOfKnots() && orderV >= 2;
    for (int k = 0; columns && k < knotsV.GetNumberOfKnots(); ++k) {
        const int kp = reversed ? knotsV.GetNumberOfKnots() - 1 - k : k;
        const double along = (profileKnots.GetKnot(kp) - s0) / (s1 - s0);
        const double mapped = v0 + (reversed ? 1.0 - along : along) * (v1 - v0);
        columns = std::fabs(mapped - knotsV.GetKnot(k)) <= 1e-9 * (1.0 + std::fabs(v1 - v0)) &&
                  knotsV.GetMultiplicity(k) == profileKnots.GetMultiplicity(kp);
    }
    if (!columns) {
        return CurvesLawDistanceOnGrid(surface, x0, x1, s0, s1, distanceAt);
    }
    const double dudx = (u1 - u0) / (x1 - x0);
    const int orderU = knotsU.GetOrder();
    std::vector<double> basisU(static_cast<std::size_t>(orderU)), basisU1(static_cast<std::size_t>(orderU));
    std::vector<double> basisV(static_cast<std::size_t>(orderV)), basisV1(static_cast<std::size_t>(orderV));
    // One station: per profile control point k the swept point, and the
    // surface's column point and its u derivative.
    struct Column {
        double law[3], point[3], du[3];
    };
    // The surface's control net, read once.
    const int nu = surface.GetNumberOfControlPointsU();
    std::vector<double> net(static_cast<std::size_t>(3 * nu * n));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < n; ++j) surface.GetControlPointRaw(i, j, &net[3 * (static_cast<std::size_t>(i) * n + j)]);
    }
    std::vector<Column> station(static_cast<std::size_t>(n));
    std::vector<double> swept(static_cast<std::size_t>(3 * n));
    double stationX = x0 - 1.0;
    auto loadStation = [&](double x) {
        stationX = x0 - 1.0;
        const double u = std::clamp(u0 + (x - x0) * dudx, u0, u1);
        const int first = knotsU.EvaluateSpanBasis(u, u >= u1, basisU.data(), basisU1.data(), nullptr);
        if (!sweep.EvaluateControlPoints(x, n, swept.data())) return false;
        for (int k = 0; k < n; ++k) {
            Column& c = station[static_cast<std::size_t>(k)];
            for (int a = 0; a < 3; ++a) c.law[a] = swept[static_cast<std::size_t>(3 * k + a)];
            const int j = reversed ? n - 1 - k : k;
            for (int a = 0; a < 3; ++a) c.point[a] = c.du[a] = 0.0;
            for (int i = 0; i < orderU; ++i) {
                const double* q = &net[3 * (static_cast<std::size_t>(first + i) * n + j)];
                for (int a = 0; a < 3; ++a) {
                    c.point[a] += basisU[static_cast<std::size_t>(i)] * q[a];
                    c.du[a] += basisU1[static_cast<std::size_t>(i)] * q[a];
                }
            }
        }
        stationX = x;
        return true;
    };
    // At the loaded station: the law point at s into law (when given) and
    // the distance from the surface along its normal at the law's
    // parameters.
    auto normalGapWith = [&](int first, const double* basisV, const double* basisV1, double* law, bool sEnd) {
        double p[3] = {0.0, 0.0, 0.0}, f[3] = {0.0, 0.0, 0.0}, fu[3] = {0.0, 0.0, 0.0}, fs[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < orderV; ++i) {
            const Column& c = station[static_cast<std::size_t>(first + i)];
            const double b = basisV[i], b1 = basisV1[i];
            for (int a = 0; a < 3; ++a) {
                p[a] += b * c.law[a];
                f[a] += b * c.point[a];
                fu[a] += b * c.du[a];
                fs[a] += b1 * c.point[a];
            }
        }
        if (law != nullptr) {
            for (int a = 0; a < 3; ++a) law[a] = p[a];
        }
        const double nn[3] = {fu[1] * fs[2] - fu[2] * fs[1], fu[2] * fs[0] - fu[0] * fs[2],
                              fu[0] * fs[1] - fu[1] * fs[0]};
        const double e[3] = {p[0] - f[0], p[1] - f[1], p[2] - f[2]};
        const double length = std::sqrt(nn[0] * nn[0] + nn[1] * nn[1] + nn[2] * nn[2]);
        const double e2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        const bool xEnd = stationX <= x0 || stationX >= x1;
        if (!(length > 1e-300) || (xEnd && sEnd)) return std::sqrt(e2);
        // On an edge the law and the surface may end apart: only the slide
        // along the edge is left out there.
        if (xEnd || sEnd) {
            const double* d = xEnd ? fs : fu;
            const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (!(d2 > 1e-300)) return std::sqrt(e2);
            const double along = e[0] * d[0] + e[1] * d[1] + e[2] * d[2];
            return std::sqrt(std::max(0.0, e2 - along * along / d2));
        }
        return std::fabs(e[0] * nn[0] + e[1] * nn[1] + e[2] * nn[2]) / length;
    };
    auto normalGap = [&](double s, double* law) {
        const int first = profileKnots.EvaluateSpanBasis(s, s >= s1, basisV.data(), basisV1.data(), nullptr);
        return normalGapWith(first, basisV.data(), basisV1.data(), law, s <= s0 || s >= s1);
    };
    // The law's sections must be the profile's basis over the swept control
    // points for the shared basis to hold; a law built otherwise is
    // measured on the grid.
    for (double x : {x0, 0.5 * (x0 + x1)}) {
        if (!loadStation(x)) return CurvesLawDistanceOnGrid(surface, x0, x1, s0, s1, distanceAt);
        for (double s : {s0 + 0.3 * (s1 - s0), s0 + 0.7 * (s1 - s0)}) {
            double mine[3];
            normalGap(s, mine);
            const double xs[2] = {x, s};
            double law[3] = {0.0, 0.0, 0.0};
            sweep.EvaluateSurface(xs, law, nullptr, nullptr);
            const double off = std::sqrt((law[0] - mine[0]) * (law[0] - mine[0]) + (law[1] - mine[1]) * (law[1] - mine[1]) +
                                         (law[2] - mine[2]) * (law[2] - mine[2]));
            if (!(off <= 1e-9 * (1.0 + std::fabs(law[0]) + std::fabs(law[1]) + std::fabs(law[2])))) {
                return CurvesLawDistanceOnGrid(surface, x0, x1, s0, s1, distanceAt);
            }
        }
    }
    // Stations: a few per span of the surface and of the spine; across: a
    // few per profile span.
    constexpr int kPerSpan = 4;
    constexpr int kStations = 24;
    std::vector<double> xs;
    for (double k : knotsU.GetKnots()) xs.push_back(std::clamp(x0 + (k - u0) / dudx, x0, x1));
    for (double k : spineKnots.GetKnots()) xs.push_back(std::clamp(k, x0, x1));
    std::sort(xs.begin(), xs.end());
    std::vector<double> breaks;
    for (double x : xs) {
        if (breaks.empty() || x > breaks.back() + 1e-12 * (x1 - x0)) breaks.push_back(x);
    }
    std::vector<double> stations, across;
    // A spine of few spans is still sampled by the fit at many stations,
    // and the fit's error rises between them: at least kStations in all.
    const int spans = std::max<int>(1, static_cast<int>(breaks.size()) - 1);
    const int perSpan = std::max(kPerSpan, (kStations + spans - 1) / spans);
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        for (int p = 0; p < perSpan; ++p) stations.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * p / perSpan);
    }
    stations.push_back(x1);
    // Across, the difference of the surface and the law is the profile's
    // basis over the columns' differences: its extremes lie near the
    // control points' places (the averages of their knots).
    {
        std::vector<double> expanded;
        for (int k = 0; k < profileKnots.GetNumberOfKnots(); ++k) {
            for (int m = 0; m < profileKnots.GetMultiplicity(k); ++m) expanded.push_back(profileKnots.GetKnot(k));
        }
        const int degree = orderV - 1;
        for (int k = 0; k < n && k + degree < static_cast<int>(expanded.size()); ++k) {
            double sum = 0.0;
            for (int i = 1; i <= degree; ++i) sum += expanded[static_cast<std::size_t>(k + i)];
            const double s = std::clamp(sum / degree, s0, s1);
            if (across.empty() || s > across.back()) across.push_back(s);
        }
        if (across.empty() || across.front() > s0) across.insert(across.begin(), s0);
        if (across.back() < s1) across.push_back(s1);
    }
    // The basis across is the same at every station.
    std::vector<int> acrossFirst(across.size());
    std::vector<double> acrossBasis(across.size() * static_cast<std::size_t>(2 * orderV));
    for (std::size_t i = 0; i < across.size(); ++i) {
        double* b = &acrossBasis[i * static_cast<std::size_t>(2 * orderV)];
        acrossFirst[i] = profileKnots.EvaluateSpanBasis(across[i], across[i] >= s1, b, b + orderV, nullptr);
    }
    struct Candidate {
        double gap, x, s;
    };
    constexpr std::size_t kCandidates = 2;
    std::vector<Candidate> best;
    auto offer = [&](const Candidate& c) {
        // Candidates apart from each other: one per station and span across.
        best.push_back(c);
        std::sort(best.begin(), best.end(), [](const Candidate& a, const Candidate& b) { return a.gap > b.gap; });
        if (best.size() > kCandidates) best.pop_back();
    };
    for (double x : stations) {
        if (!loadStation(x)) return CurvesLawDistanceOnGrid(surface, x0, x1, s0, s1, distanceAt);
        Candidate here{-1.0, x, s0};
        for (std::size_t i = 0; i < across.size(); ++i) {
            const double* b = &acrossBasis[i * static_cast<std::size_t>(2 * orderV)];
            const double g = normalGapWith(acrossFirst[i], b, b + orderV, nullptr, i == 0 || i + 1 == across.size());
            if (g > here.gap) here = Candidate{g, x, across[i]};
        }
        offer(here);
    }
    // Around each candidate in steps halved each round.
    const double hx0 = (x1 - x0) / static_cast<double>(std::max<std::size_t>(1, stations.size() - 1));
    const double hs0 = (s1 - s0) / static_cast<double>(std::max<std::size_t>(1, across.size() - 1));
    double worst = 0.0;
    for (Candidate c : best) {
        // A second candidate far below the first cannot become the largest.
        if (c.gap < 0.5 * best.front().gap) continue;
        double hx = hx0, hs = hs0;
        for (int round = 0; round < 6; ++round) {
            hx *= 0.5;
            hs *= 0.5;
            const Candidate centre = c;
            for (int a : {0, -1, 1}) {
                const double x = std::clamp(centre.x + a * hx, x0, x1);
                if (x != stationX && !loadStation(x)) continue;
                for (int b = -1; b <= 1; ++b) {
                    if (a == 0 && b == 0) continue;
                    const double s = std::clamp(centre.s + b * hs, s0, s1);
                    const double g = normalGap(s, nullptr);
                    if (g > c.gap) c = Candidate{g, x, s};
                }
            }
        }
        worst = std::max(worst, distanceAt(c.x, c.s));
    }
    return worst;
}

// Distance of a point from its foot on a curve searched within the
// curve's domain widened by 0.4 of its range; negative when no foot is found.
double CurvesDistanceToCurve(KrxNurbsMonoForm* curve, const double* point) {
    if (curve == nullptr) {
        return -1.0;
    }
    KrxNormalProjOnCrv projector(curve);
    projector.SetSearchMargin(0.4 * (curve->GetEndParameter() - curve->GetStartParameter()));
    double t = curve->GetStartParameter();
    const Krx3DPoint p(point[0], point[1], point[2]);
    if (!projector.ProjectPoint(p, t)) {
        return -1.0;
    }
    double q[3];
    curve->Evaluate(t, q);
    return p.DistanceTo(Krx3DPoint(q[0], q[1], q[2]));
}

}  // namespace

bool HevKrProfileSegment::CheckLeavesSupport(const KrxKnotVector& spineKnots, KrxEvalSweep& sweep) {
    if (!m_guide1Support || !m_profileCurve) {
        return true;
    }
    auto section = CurvesSectionAt(*m_profileCurve, sweep, spineKnots.GetFirstKnot());
    const double a = section->GetStartParameter();
    const double z = section->GetEndParameter();
    const double b = m_profileReversed ? z : a;
    const double c = m_profileReversed ? a : z;
    // The section leaves a guide on its support tangentially (that is what
    // the guide's continuity asks), so near the guide end its distance from
    // the support is second-order small and would always read as running
    // along it; whether it comes off the support shows at the middle of the
    // section.
    double P[3], E[3];
    section->Evaluate(b + 0.5 * (c - b), P);
    section->Evaluate(b, E);
    const Krx3DPoint p(P[0], P[1], P[2]);
    HevKrTopDistMinOperator distance(p, m_guide1Support, nullptr);
    if (!distance.Execute()) {
        return true;
    }
    const double f = distance.GetDistance();
    const double e = p.DistanceTo(Krx3DPoint(E[0], E[1], E[2]));
    return !(f < 0.1 * e);
}

bool HevKrProfileSegment::CheckEndsOnGuides(const KrxKnotVector& spineKnots, KrxEvalSweep& sweep) {
    if (!m_profileCurve) {
        return false;
    }
    double a = -1.0;
    std::vector<double> samples;
    spineKnots.GetSampleParameters(samples, 1, true, 0, 0);
    KrxInterpol* interpolant = sweep.GetFrameData();
    std::vector<double> variables;
    for (double x : samples) {
        if (!(a < 1.0)) {
            break;
        }
        if (interpolant == nullptr || !EvaluateVariables(*interpolant, x, variables)) {
            continue;
        }
        double guide1End = 0.0, guide2End = 0.0;
        GetSectionEnds(variables.data(), guide1End, guide2End);
        auto section = CurvesSectionAt(*m_profileCurve, sweep, x);
        double p1[3], p2[3];
        section->Evaluate(guide1End, p1);
        section->Evaluate(guide2End, p2);
        const double d1 = CurvesDistanceToCurve(m_guide1Piece ? m_guide1Piece.Get() : m_guide1Curve.Get(), p1);
        const double d2 = CurvesDistanceToCurve(m_guide2Piece ? m_guide2Piece.Get() : m_guide2Curve.Get(), p2);
        a = std::max(a, std::max(d1, d2));
    }
    return a != -1.0 && a <= m_tolerance;
}

bool HevKrProfileSegment::SolveAlongCurves(int stepCount, const KrxKnotVector& spineKnots, bool startSearch,
                                           double startAngle) {
    m_startAttempts = 0;
    m_fitTries = 0;
    if (!m_profileCurve || m_snapProfile == nullptr || !m_movingFrame) {
        SetSnapFailure(startSearch);
        MarkIncomplete();
        return false;
    }
    KrxKnotVector sectionKnots(m_profileCurve->GetKnotVectorConst());
    auto interpolant = HevKrRefPtr<KrxInterpol>::Adopt(new KrxInterpol());
    HevKrRefPtr<KrxNurbsProfile> family = MakeProfileFamily();
    const int translations = EntryTranslations();
    const bool rotation = EntryRotation();
    bool solved = m_snapProfile->SetFreedom(translations, rotation, false) || (translations == 0 && !rotation);

    KrxNewMovingFrame solver(m_snapProfile, interpolant.Get(), m_movingFrame.Get(), StationCount(stepCount));
    if (solved && startSearch) {
        solved = false;
        const int attempts = m_guide1Mode == 2 ? kStartAngleTries : 1;
        const double angleStep = kCurvesTwoPi / attempts;
        for (int i = 0; i < attempts && !solved; ++i) {
            ++m_startAttempts;
            const double angle = startAngle + i * angleStep;
            char line[160];
            if (i == 0 && m_dump) {
                HevKrSnprintfC(line, sizeof line, "Number Of Segments = %d", stepCount);
                DumpLine(line);
            }
            SetStartValues(&solver, angle, m_guide1StartParameter, m_guide2StartParameter, 2);
            if (i == 0 && m_dump) {
                DumpLine("Solver Startparameter");
                HevKrSnprintfC(line, sizeof line, "Number of Startparameter = %d", static_cast<int>(m_variables.size()));
                DumpLine(line);
                for (std::size_t k = 0; k < m_variables.size(); ++k) {
                    HevKrSnprintfC(line, sizeof line, "Start Value %d = %14.12lg", static_cast<int>(k), m_variables[k]);
                    DumpLine(line);
                }
                DumpLine("SetMFStartParamAndInterval");
                HevKrSnprintfC(line, sizeof line, "start = %14.12lg, interval = %14.12lg, %14.12lg", m_intervalStart,
                              m_intervalStart, m_intervalEnd);
                DumpLine(line);
            }
            try {
                if (!GenerateStations(solver, stepCount, m_intervalStart)) {
                    continue;
                }
                KrxEvalSweep sweep(family.Get(), interpolant.Get());
                if (m_scaling && m_guide1Curve && m_guide2Curve) {
                    solved = CheckEndsOnGuides(spineKnots, sweep);
                } else if (m_guide1Mode == 2) {
                    solved = CheckLeavesSupport(spineKnots, sweep);
                    if (!solved && i == attempts - 1) {
                        // The last angle is taken although the profile runs
                        // along its support: the surface stays, but it is
                        // reported as incomplete.
                        solved = true;
                        MarkIncomplete();
                    }
                } else {
                    solved = true;
                }
            } catch (const HevKrException&) {
                solved = false;
            }
        }
    } else if (solved) {
        SetFaceStartValues(m_guide1StartParameter, m_guide2StartParameter, m_startPoint, false, -1, -1);
        std::vector<double> start(m_variables);
        start.resize(static_cast<std::size_t>(kMaxVariables), 0.0);
        try {
            solver.SetUnknowns(start.data());
            solved = GenerateStations(solver, stepCount, m_intervalStart);
        } catch (const HevKrException&) {
            solved = false;
        }
    }

    if (solved) {
        KrxEvalSweep sweep(family.Get(), interpolant.Get());
        std::vector<double> endValues;
        if (EvaluateVariables(*interpolant, m_intervalEnd, endValues)) {
            const int n = interpolant->GetDimension() - 9;
            endValues.resize(static_cast<std::size_t>(std::max(n, 0)));
            m_variables = endValues;
        }
        // The fit straight from the sweep takes the sections as the sweep
        // gives them; a guide asking curvature continuity at its support
        // needs each section's end matched to the support, which only the
        // sampled sections get.
        const bool curvatureAtSupport = (m_guide1Continuity >= 2 && (m_guide1Mode == 2 || m_guide1Mode == 4)) ||
                                        (m_guide2Continuity >= 2 && (m_guide2Mode == 2 || m_guide2Mode == 4));
        if (m_approximateDerivatives && !curvatureAtSupport) {
            HevKrRefPtr<KrxDiParFitting120> fitting;
            CreateSweepDiParFitting(fitting, sweep, spineKnots, sectionKnots, &m_config);
            if (fitting) {
                fitting->FitSweep(m_tolerance);
                double deviation = 0.0;
                fitting->GetResultSurface(m_result, &deviation);
                m_maxDeviation = std::max(m_maxDeviation, deviation);
                if (m_result && m_profileCurve) {
                    m_maxDeviation = std::max(
                        m_maxDeviation,
                        CurvesLawDistance(*m_result, sweep, *m_profileCurve, spineKnots, false, m_tolerance));
                }
            }
            m_sectionKnots = sectionKnots;
            return static_cast<bool>(m_result);
        }
        const bool dense =
            EntrySnapPossible() &&
            ((m_guide1Curve && 2 * spineKnots.GetNumberOfControlPoints() < m_guide1Curve->GetNumberOfControlPoints()) ||
             (m_guide2Curve && 2 * spineKnots.GetNumberOfControlPoints() < m_guide2Curve->GetNumberOfControlPoints()));
        // The fit runs on the spine's spans; where the swept shape bends
        // more than they can follow (a tube about a tight spine of few
        // spans, a spine of one span whose bend changes along it), every
        // span is halved and the fit made again while it still misses, at
        // most kFitRefinements times (a fit that already needs too many
        // control points is left incomplete). Guides keep the spine's
        // spans: their contacts follow them. A guide curve that holds
        // nothing (the spine itself) is no guide here.
        KrxKnotVector fitKnots(spineKnots);
        const double deviationBefore = m_maxDeviation;
        const bool refinable = m_guide1Mode == 0 && m_guide2Mode == 0;
        bool accepted = false;
        double lastDeviation = 0.0;
        bool lastCut = true;
        struct Kept {
            HevKrRefPtr<KrxNurbsDiPar> result;
            KrxKnotVector sectionKnots;
            double maxDeviation;
            bool sectionsCut;
            double lastDeviation;
            bool lastCut;
        } kept{};
        for (int refinement = 0;; ++refinement) {
            for (int c = 2; c < 2 + kFitTries && !accepted; ++c) {
                ++m_fitTries;
                const int level = dense ? c + 2 : c;
                KrxKnotVector tryKnots(sectionKnots);
                std::vector<double> parameters, coordinates;
                bool sampled = SampleSections(spineKnots.GetFirstKnot(), spineKnots.GetLastKnot(), fitKnots, tryKnots,
                                              false, *interpolant, sweep, level, parameters, coordinates, m_sectionExtent);
                bool cut = m_cutAtGuides;
                if (!sampled && m_cutAtGuides) {
                    tryKnots = sectionKnots;
                    parameters.clear();
                    coordinates.clear();
                    sampled = SampleSections(spineKnots.GetFirstKnot(), spineKnots.GetLastKnot(), fitKnots, tryKnots,
                                             true, *interpolant, sweep, level, parameters, coordinates, m_sectionExtent);
                    cut = false;
                }
                // Only a sampling that really cut its sections counts as cut.
                m_sectionsCut = cut;
                if (!sampled) {
                    break;
                }
                const int samples = static_cast<int>(parameters.size());
                HevKrRefPtr<KrxDiParFitting120> fitting;
                CreateDiParFitting(fitting, fitKnots, tryKnots, 3, tryKnots.GetNumberOfControlPoints(), samples,
                                   std::move(parameters), std::move(coordinates), &m_config);
                if (!fitting) {
                    break;
                }
                if (m_runToTolerance) {
                    fitting->SetSmoothing(3, 0, 4);
                }
                fitting->FitSurface(m_tolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                    kCurvesFitAngle, 0.1, 0.0, m_runToTolerance ? 1 : 0);
                double deviation = 0.0;
                HevKrRefPtr<KrxNurbsDiPar> fitted;
                fitting->GetResultSurface(fitted, &deviation);
                if (!fitted) {
                    break;
                }
                if (m_forceBezier && (fitted->GetKnotVectorU().GetNumberOfKnots() > 2 ||
                                      fitted->GetKnotVectorV().GetNumberOfKnots() > 2)) {
                    auto fresh = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
                    HevKrRefPtr<HevKrTopBody> body =
                        GetBoundTopFactory(nullptr)->CreateBodyFromSurface(m_config.Get(), fitted, 1);
                    HevKrRefPtr<HevKrConvertBezierTopOperator> conversion;
                    CreateConvertBezierTopOperator(conversion, fresh.Get());
                    if (body && conversion) {
                        conversion->input = body;
                        HevKrRefPtr<HevKrTopObject> converted;
                        conversion->Run(converted);
                        if (conversion->convertedFaces.size() == 1 && conversion->convertedFaces.front()) {
                            HevKrRefPtr<KrxNurbsDiPar> single;
                            if (conversion->convertedFaces.front()->GetTrimmedSurface(single, true) && single) {
                                fitted = single;
                            }
                        }
                    }
                }
                m_result = fitted;
                m_sectionKnots = tryKnots;
                lastDeviation = deviation;
                lastCut = cut;
                if (2 * fitted->GetNumberOfControlPointsU() < samples) {
                    accepted = true;
                    m_maxDeviation = std::max(m_maxDeviation, deviation);
                }
            }
            // Only the fit that stays is measured against the law.
            if (m_result && !lastCut && m_profileCurve) {
                const double law =
                    CurvesLawDistance(*m_result, sweep, *m_profileCurve, spineKnots, m_sectionReversed, m_tolerance);
                lastDeviation = std::max(lastDeviation, law);
                if (accepted) m_maxDeviation = std::max(m_maxDeviation, law);
            }
            if (refinement > 0 && (!m_result || lastDeviation >= kept.lastDeviation)) {
                // The finer fit is no better: the one before stays.
                m_result = kept.result;
                m_sectionKnots = kept.sectionKnots;
                m_maxDeviation = kept.maxDeviation;
                m_sectionsCut = kept.sectionsCut;
                accepted = true;  // only an accepted fit is kept
                lastDeviation = kept.lastDeviation;
                lastCut = kept.lastCut;
                break;
            }
            if (!(m_result && accepted && refinable && refinement < kFitRefinements && lastDeviation > m_tolerance)) {
                break;
            }
            kept = {m_result, m_sectionKnots, m_maxDeviation, m_sectionsCut, lastDeviation, lastCut};
            // A cubic fit's distance from a smooth sweep falls with the
            // fourth power of its span length: the halvings that bring the
            // miss within the tolerance at that rate are made at once (a
            // fit that falls slower is halved again on the next round), so
            // no fit is made and measured on spans that cannot hold it.
            const int order = fitKnots.GetOrder();
            const double rate = static_cast<double>(std::max(2, std::min(order, 4)));
            const int wanted = static_cast<int>(std::ceil(std::log2(lastDeviation / m_tolerance) / rate - 1e-9));
            const int halvings = std::max(1, std::min(wanted, kFitRefinements - refinement));
            for (int h = 0; h < halvings; ++h) {
                HalveMarkedSpans(fitKnots,
                                 std::vector<bool>(static_cast<std::size_t>(fitKnots.GetNumberOfKnots()), true));
            }
            refinement += halvings - 1;
            m_maxDeviation = deviationBefore;
            accepted = false;
            lastDeviation = 0.0;
            lastCut = true;
            m_result.Reset();
        }
        if (m_result) {
            if (!accepted) {
                // Every fit needed too many control points: the last one
                // stays, reported as incomplete.
                MarkIncomplete();
                m_maxDeviation = std::max(m_maxDeviation, lastDeviation);
            }
            return true;
        }
    }

    SetSnapFailure(startSearch);
    MarkIncomplete();
    if (m_guide1Piece) {
        m_guide1Piece->DisplayTmp(0, -1, -1, 2, false, false, -1, false);
    } else if (m_guide1SurfacePiece) {
        m_guide1SurfacePiece->DisplayTmp(0, -1, -1, 2, false, false, -1, false);
    }
    if (m_guide2Piece) {
        m_guide2Piece->DisplayTmp(0, -1, -1, 2, false, false, -1, false);
    } else if (m_guide2SurfacePiece) {
        m_guide2SurfacePiece->DisplayTmp(0, -1, -1, 2, false, false, -1, false);
    }
    return false;
}
