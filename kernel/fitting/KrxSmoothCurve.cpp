// Curve fairing: the object, sampling of an input and measurement of a curve
// against its samples.
#include "kernel/fitting/KrxSmoothCurve.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxSampling.h"

#include <algorithm>
#include <cmath>

namespace {

// Parameters spread evenly over the index space of the Greville abscissae:
// value k lies at the fractional index k (c - 1) / (count - 1) of the
// abscissae, the first and last abscissa taken as the first and last knot
// when the ends are clamped (multiplicity = order).
void GrevilleSampleParameters(const KrxKnotVector& knots, std::vector<double>& out, int count) {
    const int c = knots.GetNumberOfControlPoints();
    const int kc = knots.GetNumberOfKnots();
    const int order = knots.GetOrder();
    const bool clampedStart = kc > 0 && knots.GetMultiplicity(0) >= order;
    const bool clampedEnd = kc > 0 && knots.GetMultiplicity(kc - 1) >= order;
    if (clampedStart && clampedEnd && c > 2) {
        // With clamped ends the first and last abscissae are the end knots,
        // and the kernel's even spread over the Greville index space between
        // them is exactly this sequence.
        DistributeGrevilleSamples(&knots, out, count, knots.GetFirstKnot(), knots.GetLastKnot());
        return;
    }
    out.assign(static_cast<std::size_t>(std::max(count, 0)), knots.GetFirstKnot());
    if (c < 1 || count < 1) {
        return;
    }
    std::vector<double> g(static_cast<std::size_t>(c));
    for (int j = 0; j < c; ++j) {
        g[static_cast<std::size_t>(j)] = knots.GetGrevilleAbscissa(j);
    }
    if (clampedStart) {
        g.front() = knots.GetFirstKnot();
    }
    if (clampedEnd) {
        g.back() = knots.GetLastKnot();
    }
    if (c == 1 || count == 1) {
        std::fill(out.begin(), out.end(), g.front());
        return;
    }
    for (int k = 0; k < count; ++k) {
        const double x = static_cast<double>(k) * (c - 1) / (count - 1);
        int i = std::min(static_cast<int>(x), c - 2);
        const double f = x - i;
        out[static_cast<std::size_t>(k)] =
            g[static_cast<std::size_t>(i)] + f * (g[static_cast<std::size_t>(i + 1)] - g[static_cast<std::size_t>(i)]);
    }
    out.back() = g.back();
}

}  // namespace

KrxSmoothCurve::KrxSmoothCurve() = default;

KrxSmoothCurve::~KrxSmoothCurve() = default;

void KrxSmoothCurve::EnsureCurveSlots(int n) {
    if (n > m_capacity) {
        m_targets.assign(static_cast<std::size_t>(n), Krx3AxesArray());
        m_parameters.assign(static_cast<std::size_t>(n), std::vector<double>());
        m_squaredDistances.assign(static_cast<std::size_t>(n), std::vector<double>());
        m_capacity = n;
    }
}

void KrxSmoothCurve::SampleCurve(const KrxNurbsMonoForm* input, const KrxKnotVector& knots, int density,
                                 std::vector<double>& parameters, Krx3AxesArray& points) {
    const int c = knots.GetNumberOfControlPoints();
    const int a = std::max(density, 0);
    const int count = std::max((a + 1) * c - a + 1, 0);
    GrevilleSampleParameters(knots, parameters, count);
    points.Resize(count, 1, 3, false);
    if (input == nullptr) {
        points.Fill(0.0);
        return;
    }
    const int width = std::max(input->GetDimension(), 3);
    std::vector<double> p(static_cast<std::size_t>(width) * std::max(input->GetNumberOfForms(), 1), 0.0);
    double* data = points.GetData();
    for (int i = 0; i < count; ++i) {
        std::fill(p.begin(), p.end(), 0.0);
        input->EvaluateFormRaw(parameters[static_cast<std::size_t>(i)], true, 0, p.data());
        for (int r = 0; r < 3; ++r) {
            data[3 * i + r] = p[static_cast<std::size_t>(r)];
        }
    }
}

bool KrxSmoothCurve::MeasureDeviation(KrxNurbsMonoForm* curve, std::vector<double>& parameters,
                                      const Krx3AxesArray& targets, double* meanSquared, double* maxDistance,
                                      std::vector<double>* squaredDistances) {
    if (curve == nullptr) {
        return false;
    }
    const int N = std::min(static_cast<int>(parameters.size()), targets.GetSize1());
    if (squaredDistances != nullptr) {
        squaredDistances->assign(static_cast<std::size_t>(N), 0.0);
    }
    KrxNormalProjOnCrv projector(curve);
    const double* X = targets.GetData();
    double largest = 0.0;
    double sum = 0.0;
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < N; ++i) {
        const Krx3DPoint target(X + 3 * i);
        const double start = parameters[static_cast<std::size_t>(i)];
        double t = start;
        bool projected = projector.ProjectPointFrom(target, t) && std::isfinite(t);
        if (!projected && std::isfinite(start)) {
            // A target that lies on the curve at its stored parameter has its
            // foot there, even where the curve stands still (coincident
            // control points) and the foot iteration gives up.
            curve->EvaluateFormRaw(start, true, 0, p);
            const double size = std::max({std::fabs(X[3 * i]), std::fabs(X[3 * i + 1]), std::fabs(X[3 * i + 2])});
            const double gap = std::max({std::fabs(p[0] - X[3 * i]), std::fabs(p[1] - X[3 * i + 1]),
                                         std::fabs(p[2] - X[3 * i + 2])});
            projected = gap <= 1e-14 * (1.0 + size);
            t = start;
        }
        if (!projected) {
            return false;
        }
        parameters[static_cast<std::size_t>(i)] = t;
        curve->EvaluateFormRaw(t, true, 0, p);
        const double dx = p[0] - X[3 * i];
        const double dy = p[1] - X[3 * i + 1];
        const double dz = p[2] - X[3 * i + 2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (!std::isfinite(d2)) {
            return false;
        }
        if (squaredDistances != nullptr) {
            (*squaredDistances)[static_cast<std::size_t>(i)] = d2;
        }
        sum += d2;
        if (d2 > largest) {
            largest = d2;
            m_worstPoint.Set(p[0], p[1], p[2]);
        }
    }
    if (maxDistance != nullptr) {
        *maxDistance = std::sqrt(largest);
    }
    if (meanSquared != nullptr) {
        *meanSquared = N > 1 ? sum / (N - 1) : sum;
    }
    return true;
}
