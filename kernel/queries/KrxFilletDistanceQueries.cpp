// Distances from a point and from a curve to a computed fillet, searched
// globally over the fillet's traced rows.
#include "kernel/queries/KrxDistanceQueries.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxCurvePairNearest.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/queries/KrxFilletDistanceSolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The squared distance from a point to the fillet surface at (s, t) with
// its gradient and Hessian (xx, xy, yy) in (s, t).
struct SectionDistance {
    double f = std::numeric_limits<double>::infinity();
    double g[2] = {0.0, 0.0};
    double H[3] = {0.0, 0.0, 0.0};
};

class SurfaceDistance {
public:
    SurfaceDistance(KrxGeoFillet& fillet, const double* point) : m_fillet(fillet), m_point(point) {}

    // False when the section at t is degenerate.
    bool Evaluate(const double* x, bool derivatives, SectionDistance& out) {
        double P[3], Ps[3], Pt[3], Pss[3], Pst[3], Ptt[3];
        try {
            if (derivatives) {
                m_fillet.ComputeSectionArc(x[0], x[1], P, Ps, Pt, Pss, Pst, Ptt, nullptr, nullptr, nullptr, nullptr);
            } else {
                m_fillet.ComputeSectionArc(x[0], x[1], P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
            }
        } catch (const HevKrException&) {
            return false;
        }
        double D[3];
        Vec3Subtract(P, m_point, D);
        out.f = Vec3Dot(D, D);
        if (derivatives) {
            out.g[0] = 2.0 * Vec3Dot(D, Ps);
            out.g[1] = 2.0 * Vec3Dot(D, Pt);
            out.H[0] = 2.0 * (Vec3Dot(Ps, Ps) + Vec3Dot(D, Pss));
            out.H[1] = 2.0 * (Vec3Dot(Ps, Pt) + Vec3Dot(D, Pst));
            out.H[2] = 2.0 * (Vec3Dot(Pt, Pt) + Vec3Dot(D, Ptt));
        }
        return std::isfinite(out.f);
    }

    // Minimum on the rectangle lo..hi from x (in place): projected Newton
    // steps (a variable at a bound whose gradient points outwards is held
    // there), halved until the distance decreases. False when the start
    // cannot be evaluated.
    bool Minimise(const double* lo, const double* hi, double* x, double& f) {
        SectionDistance e;
        if (!Evaluate(x, true, e)) {
            return false;
        }
        for (int iteration = 0; iteration < 80; ++iteration) {
            bool free[2];
            for (int k = 0; k < 2; ++k) {
                free[k] = !((x[k] <= lo[k] && e.g[k] > 0.0) || (x[k] >= hi[k] && e.g[k] < 0.0));
            }
            double d[2] = {0.0, 0.0};
            if (free[0] && free[1]) {
                const double det = e.H[0] * e.H[2] - e.H[1] * e.H[1];
                if (e.H[0] > 0.0 && det > 1e-300 * std::fabs(e.H[0] * e.H[2]) && det > 0.0) {
                    d[0] = -(e.H[2] * e.g[0] - e.H[1] * e.g[1]) / det;
                    d[1] = -(e.H[0] * e.g[1] - e.H[1] * e.g[0]) / det;
                } else {
                    for (int k = 0; k < 2; ++k) {
                        d[k] = GradientStep(e.g[k], e.H[2 * k], hi[k] - lo[k]);
                    }
                }
            } else {
                for (int k = 0; k < 2; ++k) {
                    if (free[k]) {
                        d[k] = e.H[2 * k] > 0.0 ? -e.g[k] / e.H[2 * k] : GradientStep(e.g[k], e.H[2 * k], hi[k] - lo[k]);
                    }
                }
            }
            if (d[0] == 0.0 && d[1] == 0.0) {
                break;
            }
            bool accepted = false;
            double y[2] = {x[0], x[1]};
            SectionDistance ey;
            double alpha = 1.0;
            for (int halving = 0; halving < 50; ++halving, alpha *= 0.5) {
                for (int k = 0; k < 2; ++k) {
                    y[k] = std::min(std::max(x[k] + alpha * d[k], lo[k]), hi[k]);
                }
                if (y[0] == x[0] && y[1] == x[1]) {
                    break;
                }
                // Near the minimum the distance changes below its rounding:
                // a step that keeps it within that and shrinks the gradient
                // is taken too, so the parameters converge as well.
                if (Evaluate(y, true, ey) &&
                    (ey.f < e.f || (ey.f <= e.f + 1e-14 * e.f && GradientNorm(ey, free) < GradientNorm(e, free)))) {
                    accepted = true;
                    break;
                }
            }
            if (!accepted) {
                break;
            }
            const double moved = std::max(std::fabs(y[0] - x[0]) / (hi[0] - lo[0]),
                                          std::fabs(y[1] - x[1]) / std::max(hi[1] - lo[1], 1e-300));
            x[0] = y[0];
            x[1] = y[1];
            e = ey;
            if (moved < 1e-15) {
                break;
            }
        }
        f = e.f;
        return true;
    }

private:
    // Size of the gradient's free part (the parts held at a bound left out).
    static double GradientNorm(const SectionDistance& e, const bool* free) {
        return std::hypot(free[0] ? e.g[0] : 0.0, free[1] ? e.g[1] : 0.0);
    }

    // A step against the gradient where the curvature gives no Newton step:
    // by the curvature's size when it has one, else a quarter of the range.
    static double GradientStep(double g, double h, double range) {
        if (g == 0.0) {
            return 0.0;
        }
        if (std::fabs(h) > 0.0) {
            return -g / std::fabs(h);
        }
        return g > 0.0 ? -0.25 * range : 0.25 * range;
    }

    KrxGeoFillet& m_fillet;
    const double* m_point;
};

// Minimum of the distance over the span rectangle [-1, 1] x [a, b]: the
// best start of a small grid, and the best start on each rail (where a
// point beyond the section's opening has its nearest points), each
// minimised on the rectangle.
bool SolveSpan(SurfaceDistance& distance, double a, double b, int factor, double* best, double& bestF) {
    const int ns = 8 * std::max(factor, 1) + 1;
    const int nt = 2 * std::max(factor, 1) + 1;
    double starts[3][2];
    double startF[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
    for (int i = 0; i < ns; ++i) {
        for (int j = 0; j < nt; ++j) {
            const double x[2] = {-1.0 + 2.0 * i / (ns - 1), a + (b - a) * j / (nt - 1)};
            SectionDistance e;
            if (!distance.Evaluate(x, false, e)) {
                continue;
            }
            const int slot = i == 0 ? 1 : (i == ns - 1 ? 2 : -1);
            for (int k : {0, slot}) {
                if (k >= 0 && e.f < startF[k]) {
                    startF[k] = e.f;
                    starts[k][0] = x[0];
                    starts[k][1] = x[1];
                }
            }
        }
    }
    const double lo[2] = {-1.0, a}, hi[2] = {1.0, b};
    bool found = false;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(startF[k]) || (k > 0 && starts[k][0] == starts[0][0] && starts[k][1] == starts[0][1])) {
            continue;
        }
        double x[2] = {starts[k][0], starts[k][1]};
        double f = 0.0;
        if (distance.Minimise(lo, hi, x, f) && f < bestF) {
            bestF = f;
            best[0] = x[0];
            best[1] = x[1];
            found = true;
        }
    }
    return found;
}

KrxInterpol* CurrentTable(KrxGeoFillet& fillet) {
    KrxInterpol* table = fillet.GetSegmentInterpol(fillet.GetCurrentSegment());
    if (table == nullptr || table->GetCount() < 2) {
        return nullptr;
    }
    for (int i = 1; i < table->GetCount(); ++i) {
        if (!(table->GetParameter(i) > table->GetParameter(i - 1))) {
            return nullptr;
        }
    }
    return table;
}

}  // namespace

double PointFilletDistance(KrxGeoFillet* fillet, const Krx3DPoint& point, double* st, int factor) {
    if (fillet == nullptr || st == nullptr || !std::isfinite(point[0]) || !std::isfinite(point[1]) ||
        !std::isfinite(point[2])) {
        return -1.0;
    }
    KrxInterpol* table = CurrentTable(*fillet);
    if (table == nullptr) {
        return -1.0;
    }
    const double q[3] = {point[0], point[1], point[2]};
    const int spans = table->GetCount() - 1;
    std::vector<std::pair<double, int>> order;
    order.reserve(static_cast<std::size_t>(spans));
    for (int i = 0; i < spans; ++i) {
        order.emplace_back(SpanDistanceLowerBound(*fillet, *table, i, q), i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
    SurfaceDistance distance(*fillet, q);
    double best[2] = {0.0, 0.0};
    double bestF = std::numeric_limits<double>::infinity();
    for (const auto& [bound, i] : order) {
        // A span whose bound cannot beat the best so far (allowing for the
        // rounding of both) holds no nearer point.
        if (bound * bound > bestF * (1.0 + 1e-12) + 1e-300) {
            break;
        }
        SolveSpan(distance, table->GetParameter(i), table->GetParameter(i + 1), factor, best, bestF);
    }
    if (!std::isfinite(bestF)) {
        return -1.0;
    }
    st[0] = best[0];
    st[1] = best[1];
    return bestF;
}

double CurveFilletDistance(int side, KrxGeoFillet* fillet, const double* range, KrxCurve* curve, double& t1,
                           double& t2, int factor) {
    if (fillet == nullptr || range == nullptr || curve == nullptr) {
        return -1.0;
    }
    KrxInterpol* table = CurrentTable(*fillet);
    if (table == nullptr || !std::isfinite(range[0]) || !std::isfinite(range[1])) {
        return -1.0;
    }
    KrxMathSpecialSolverDistCurveToFillet solver(side, HevKrRefPtr<KrxGeoFillet>(fillet), range,
                                                 HevKrRefPtr<KrxCurve>(curve));
    double range1[2], range2[2];
    solver.GetSolution(range1, range2);
    auto normalised = [](const double* r, double t) { return r[1] != r[0] ? (t - r[0]) / (r[1] - r[0]) : 0.0; };

    std::vector<double> breaks;
    KrxNurbsMonoForm* rail = MakeFilletRailCurve(*fillet, side, range1[0], range1[1], breaks);
    if (rail != nullptr) {
        const double u0 = FilletParameterToRailParameter(breaks, range1[0]);
        const double u1 = FilletParameterToRailParameter(breaks, range1[1]);
        const KrxCurvePairNearestAnswer answer = FindCurvePairNearest(
            *rail, std::min(u0, u1), std::max(u0, u1), *curve, std::min(range2[0], range2[1]),
            std::max(range2[0], range2[1]));
        rail->Release();
        if (answer.found && !answer.exhausted) {
            const double ta = RailParameterToFilletParameter(breaks, answer.t1);
            const double x[2] = {std::min(std::max(normalised(range1, ta), 0.0), 1.0),
                                 std::min(std::max(normalised(range2, answer.t2), 0.0), 1.0)};
            const double d = solver.DistanceAt(x);
            if (std::isfinite(d)) {
                t1 = ta;
                t2 = answer.t2;
                return d;
            }
        }
    }
    // The local scheme: a sampled start and the least-squares solve.
    double x[2] = {0.0, 0.0};
    solver.Solve(x, factor);
    if (!SolveDistanceFunction(solver, x)) {
        return -1.0;
    }
    for (double& xi : x) {
        xi = std::min(std::max(xi, 0.0), 1.0);
    }
    const double d = solver.DistanceAt(x);
    if (!std::isfinite(d)) {
        return -1.0;
    }
    t1 = range1[0] + x[0] * (range1[1] - range1[0]);
    t2 = range2[0] + x[1] * (range2[1] - range2[0]);
    return d;
}
