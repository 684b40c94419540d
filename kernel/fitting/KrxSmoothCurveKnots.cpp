// Curve fairing: knot placement. The squared sample distances of all curves
// are gathered on a fine parameter grid into an error envelope; the envelope
// plus a floor is summed into a cumulative error mass, and the inner knots
// cut that mass into equal shares, so knots gather where the curves deviate
// most. Every working curve is then refitted on the new knot vector.
#include "kernel/fitting/KrxSmoothCurve.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kKnotSpacing = KrxKnotVector::kDefaultSpacing;

void UnitDifference(const double* a, const double* b, double* out) {
    double v[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int r = 0; r < 3; ++r) {
        out[r] = len > 0.0 ? v[r] / len : v[r];
    }
}

inline double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Moves q onto the ray from `base` along the unit direction d, at least
// `floor` ahead: a refit that puts the second control point behind the first
// (or beside it) would, projected onto the line, reverse the end tangent and
// leave a hook at the end. A zero direction (coincident end control points)
// puts q onto `base`.
void ProjectOntoLine(const double* base, const double* d, double* q, double floor) {
    const double diff[3] = {q[0] - base[0], q[1] - base[1], q[2] - base[2]};
    double s = Dot(d, diff);
    if (Dot(d, d) > 0.0) {
        s = std::max(s, floor);
    }
    for (int r = 0; r < 3; ++r) {
        q[r] = base[r] + s * d[r];
    }
}

inline double Distance(const double* a, const double* b) {
    const double v[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(Dot(v, v));
}

// For a curve with one inner control point on both end tangent lines: the
// point midway between the nearest points of the line from a along dS and
// the line from b along dE, when both lie ahead of their ends (so that both
// tangent directions are kept); false when the lines are parallel or meet
// behind an end.
bool MeetTangentLines(const double* a, const double* dS, const double* b, const double* dE, double* out) {
    const double w[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const double uu = Dot(dS, dS);
    const double vv = Dot(dE, dE);
    const double uv = Dot(dS, dE);
    const double uw = Dot(dS, w);
    const double vw = Dot(dE, w);
    const double det = uu * vv - uv * uv;
    if (uu <= 0.0 || vv <= 0.0 || det <= 1e-12 * uu * vv) {
        return false;
    }
    const double s = (uv * vw - vv * uw) / det;
    const double t = (uu * vw - uv * uw) / det;
    if (!(s > 0.0) || !(t > 0.0)) {
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        out[r] = 0.5 * (a[r] + s * dS[r] + b[r] + t * dE[r]);
    }
    return true;
}

}  // namespace

void KrxSmoothCurve::AccumulateErrorEnvelope(const KrxKnotVector& knots, int curveIndex,
                                             const std::vector<double>& parameters,
                                             const std::vector<double>& squaredDistances, std::vector<double>& grid,
                                             std::vector<double>& envelope) {
    if (curveIndex == 0 || grid.size() < 2 || envelope.size() != grid.size()) {
        const int kc = knots.GetNumberOfKnots();
        grid.clear();
        if (kc < 2) {
            envelope.clear();
            return;
        }
        grid.reserve(static_cast<std::size_t>(10 * kc - 9));
        for (int j = 0; j + 1 < kc; ++j) {
            const double u0 = knots.GetKnot(j);
            const double u1 = knots.GetKnot(j + 1);
            for (int q = 0; q < 10; ++q) {
                grid.push_back(u0 + q * (u1 - u0) / 10.0);
            }
        }
        grid.push_back(knots.GetKnot(kc - 1));
        envelope.assign(grid.size(), 0.0);
    }
    const int M = static_cast<int>(grid.size());
    const int S = static_cast<int>(std::min(parameters.size(), squaredDistances.size()));
    int a = 1;
    double v = 0.0;
    int s = 0;
    double b = -1.0;
    for (int g = 1; g <= M - 1; ++g) {
        const double limit = grid[static_cast<std::size_t>(g)] + (g == M - 1 ? 0.001 : 0.0);
        b = -1.0;
        while (s < S && parameters[static_cast<std::size_t>(s)] <= limit) {
            b = std::max(b, squaredDistances[static_cast<std::size_t>(s)]);
            ++s;
        }
        bool last = false;
        if (g == M - 1 || s == S) {
            g = M - 1;
            b = std::max(b, 0.0);
            last = true;
        }
        if (b >= 0.0) {
            envelope[static_cast<std::size_t>(a)] = std::max(envelope[static_cast<std::size_t>(a)], v);
            for (int q = a + 1; q < g; ++q) {
                const double x = ((q - a) * b + (g - q) * v) / (g - a);
                envelope[static_cast<std::size_t>(q)] = std::max(envelope[static_cast<std::size_t>(q)], x);
            }
            a = g;
            v = b;
        }
        if (last) {
            break;
        }
    }
    envelope[static_cast<std::size_t>(M - 1)] = std::max(envelope[static_cast<std::size_t>(M - 1)], b);
}

void KrxSmoothCurve::BuildKnotTargets(const KrxKnotVector& knots, int n, const std::vector<double>* parameters,
                                      const std::vector<double>* squaredDistances, KnotTargets& targets,
                                      double tolerance) {
    for (int i = 0; i < n; ++i) {
        AccumulateErrorEnvelope(knots, i, parameters[i], squaredDistances[i], targets.grid, targets.mass);
    }
    std::vector<double>& E = targets.mass;
    const int M = static_cast<int>(E.size());
    if (M < 2) {
        return;
    }
    double sum = 0.0;
    for (int k = 1; k < M; ++k) {
        sum += E[static_cast<std::size_t>(k)];
    }
    const double d = std::max(0.1 * tolerance * tolerance, 0.5 * sum / (M - 1));
    E[0] = 0.0;
    for (int k = 1; k < M; ++k) {
        E[static_cast<std::size_t>(k)] = E[static_cast<std::size_t>(k - 1)] + E[static_cast<std::size_t>(k)] + d;
    }
}

bool KrxSmoothCurve::RefitOnNewKnots(KrxNurbsMonoForm* const* curves, int n, int knotCount, int order,
                                     int freeCount, int continuity, const KnotTargets& targets) {
    if (curves == nullptr || n < 1 || curves[0] == nullptr || knotCount < 2 || order < 2) {
        return false;
    }
    const KrxKnotVector& current = curves[0]->GetKnotVectorConst();
    const double first = current.GetFirstKnot();
    const double last = current.GetLastKnot();
    const int Z = knotCount;
    // Z knots at the kernel's minimal spacing must fit into the domain.
    if (!(last - first >= kKnotSpacing * (Z - 1))) {
        return false;
    }
    const int m = std::max(1, std::min(freeCount / (Z - 1), order - continuity - 1));
    std::vector<double> values(static_cast<std::size_t>(Z));
    std::vector<int> multiplicities(static_cast<std::size_t>(Z), m);
    values.front() = first;
    values.back() = last;
    multiplicities.front() = order;
    multiplicities.back() = order;
    for (int i = 1; i + 1 < Z; ++i) {
        values[static_cast<std::size_t>(i)] = first + (last - first) * i / (Z - 1);
    }
    if (Z >= 3) {
        const std::vector<double>& G = targets.grid;
        const std::vector<double>& E = targets.mass;
        const int M = static_cast<int>(std::min(G.size(), E.size()));
        if (M < 2) {
            return false;
        }
        const double h = E[static_cast<std::size_t>(M - 1)] / (Z - 1);
        double level = h;
        int j = 1;
        for (int k = 1; j < Z - 1; ++k) {
            if (k > M - 1) {
                return false;
            }
            const double e0 = E[static_cast<std::size_t>(k - 1)];
            const double e1 = E[static_cast<std::size_t>(k)];
            if (e1 > level) {
                // A share that fell into a cell already used lands at the
                // start of this one.
                double o = e1 > e0 ? (level - e0) / (e1 - e0) : 1.0;
                o = std::min(std::max(o, 0.0), 1.0);
                values[static_cast<std::size_t>(j)] =
                    o * G[static_cast<std::size_t>(k)] + (1.0 - o) * G[static_cast<std::size_t>(k - 1)];
                ++j;
                level += h;
            }
        }
        // Keep the knots strictly increasing at the minimal spacing (grid
        // cells can be narrower than it), inside the domain.
        for (int i = 1; i + 1 < Z; ++i) {
            values[static_cast<std::size_t>(i)] =
                std::max(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i - 1)] + kKnotSpacing);
        }
        for (int i = Z - 2; i >= 1; --i) {
            values[static_cast<std::size_t>(i)] =
                std::min(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i + 1)] - kKnotSpacing);
        }
        for (int i = 1; i < Z; ++i) {
            if (!(values[static_cast<std::size_t>(i)] > values[static_cast<std::size_t>(i - 1)]) ||
                !std::isfinite(values[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
    }
    const KrxKnotVector knots(order, Z, values.data(), multiplicities.data());
    if (knots.GetNumberOfKnots() != Z || !(knots.GetLastKnot() <= last)) {
        return false;
    }

    // Refit copies first, so that a failure leaves every curve unchanged.
    std::vector<std::unique_ptr<KrxNurbsMonoForm>> fitted(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        KrxNurbsMonoForm* curve = curves[c];
        if (curve == nullptr) {
            return false;
        }
        const int dim = curve->GetStorageDimension();
        const int count = curve->GetNumberOfControlPoints();
        if (count < 2) {
            return false;
        }
        std::vector<double> p0(static_cast<std::size_t>(dim)), p1(static_cast<std::size_t>(dim));
        std::vector<double> pl(static_cast<std::size_t>(dim)), pm(static_cast<std::size_t>(dim));
        curve->GetControlPointRaw(0, 0, p0.data());
        curve->GetControlPointRaw(0, 1, p1.data());
        curve->GetControlPointRaw(0, count - 1, pl.data());
        curve->GetControlPointRaw(0, count - 2, pm.data());
        double dS[3] = {0.0, 0.0, 0.0}, dE[3] = {0.0, 0.0, 0.0};
        UnitDifference(p0.data(), p1.data(), dS);
        UnitDifference(pl.data(), pm.data(), dE);

        std::unique_ptr<KrxNurbsMonoForm> copy(new KrxNurbsMonoForm(*curve));
        double deviation = 0.0;
        if (!copy->RefitOnKnotVector(knots, deviation, 0)) {
            return false;
        }
        const int mm = copy->GetNumberOfControlPoints();
        // The refit follows the ends only to its fixed-point weight: the
        // first and last control points are put back exactly.
        copy->SetControlPointRaw(0, 0, p0.data());
        copy->SetControlPointRaw(0, mm - 1, pl.data());
        // Smallest legs kept: the call's floors, else a fraction of the legs
        // before the refit.
        const bool floorsGiven = static_cast<int>(m_legFloors.size()) == 2 * n;
        const double startFloor = floorsGiven ? m_legFloors[static_cast<std::size_t>(2 * c)]
                                              : kMinimalLegFraction * Distance(p0.data(), p1.data());
        const double endFloor = floorsGiven ? m_legFloors[static_cast<std::size_t>(2 * c + 1)]
                                            : kMinimalLegFraction * Distance(pl.data(), pm.data());
        if (m_version >= 11 && mm >= 3) {
            std::vector<double> q(static_cast<std::size_t>(dim));
            if (mm >= 4) {
                copy->GetControlPointRaw(0, 1, q.data());
                ProjectOntoLine(p0.data(), dS, q.data(), startFloor);
                copy->SetControlPointRaw(0, 1, q.data());
                copy->GetControlPointRaw(0, mm - 2, q.data());
                ProjectOntoLine(pl.data(), dE, q.data(), endFloor);
                copy->SetControlPointRaw(0, mm - 2, q.data());
            } else {
                // One inner control point serves both ends: put it where the
                // two end tangent lines meet; when they do not meet ahead of
                // both ends no parabola keeps both directions, and the point
                // goes onto the start tangent line.
                copy->GetControlPointRaw(0, 1, q.data());
                double meet[3];
                if (MeetTangentLines(p0.data(), dS, pl.data(), dE, meet)) {
                    q[0] = meet[0];
                    q[1] = meet[1];
                    q[2] = meet[2];
                } else {
                    ProjectOntoLine(p0.data(), dS, q.data(), startFloor);
                }
                copy->SetControlPointRaw(0, 1, q.data());
            }
        }
        bool finite = true;
        const Krx3AxesArray& array = copy->GetControlArray();
        const double* data = array.GetData();
        for (int k = 0; k < mm * dim; ++k) {
            finite = finite && std::isfinite(data[k]);
        }
        if (!finite) {
            return false;
        }
        fitted[static_cast<std::size_t>(c)] = std::move(copy);
    }
    for (int c = 0; c < n; ++c) {
        curves[c]->CopyFrom(*fitted[static_cast<std::size_t>(c)]);
    }
    return true;
}
