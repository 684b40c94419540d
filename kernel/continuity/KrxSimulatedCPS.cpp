#include "kernel/continuity/KrxSimulatedCPS.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Bernstein polynomial j of degree n at t in [0, 1].
double SimulatedBernstein(int n, int j, double t) {
    double c = 1.0;
    for (int k = 1; k <= j; ++k) {
        c = c * (n - j + k) / k;
    }
    return c * std::pow(t, j) * std::pow(1.0 - t, n - j);
}

// The inverse of the k x k matrix B[i][j] = Bernstein_j(i / (k - 1)), the
// map from values at evenly spaced parameters to Bezier coefficients. The
// matrix is regular (interpolation by polynomials at distinct nodes).
std::vector<double> SimulatedInverseBasis(int k) {
    std::vector<double> a(static_cast<std::size_t>(k * k));
    std::vector<double> inv(static_cast<std::size_t>(k * k), 0.0);
    for (int i = 0; i < k; ++i) {
        const double t = k > 1 ? static_cast<double>(i) / (k - 1) : 0.0;
        for (int j = 0; j < k; ++j) {
            a[i * k + j] = SimulatedBernstein(k - 1, j, t);
        }
        inv[i * k + i] = 1.0;
    }
    // Gauss-Jordan with partial pivoting.
    for (int c = 0; c < k; ++c) {
        int pivot = c;
        for (int r = c + 1; r < k; ++r) {
            if (std::fabs(a[r * k + c]) > std::fabs(a[pivot * k + c])) pivot = r;
        }
        for (int j = 0; j < k; ++j) {
            std::swap(a[c * k + j], a[pivot * k + j]);
            std::swap(inv[c * k + j], inv[pivot * k + j]);
        }
        const double d = a[c * k + c];
        for (int j = 0; j < k; ++j) {
            a[c * k + j] /= d;
            inv[c * k + j] /= d;
        }
        for (int r = 0; r < k; ++r) {
            if (r == c) continue;
            const double f = a[r * k + c];
            if (f == 0.0) continue;
            for (int j = 0; j < k; ++j) {
                a[r * k + j] -= f * a[c * k + j];
                inv[r * k + j] -= f * inv[c * k + j];
            }
        }
    }
    return inv;
}

}  // namespace

bool KrxSimulatedCPS::SetupSurface(const KrxNurbsDiPar& surface, int orderU, int orderV,
                                   HevKrRefPtr<KrxNurbsDiPar>& out) {
    if (surface.GetOrderU() < 1 || surface.GetOrderV() < 1 || surface.GetNumberOfControlPointsU() < 1 ||
        surface.GetNumberOfControlPointsV() < 1) {
        return false;
    }
    const double u0 = surface.GetStartU(), u1 = surface.GetEndU();
    const double v0 = surface.GetStartV(), v1 = surface.GetEndV();
    if (!(u1 > u0) || !(v1 > v0)) {
        return false;
    }
    const int ku = std::max(2, std::min(orderU, surface.GetOrderU()));
    const int kv = std::max(2, std::min(orderV, surface.GetOrderV()));
    // Points at the evenly spaced parameters.
    std::vector<Krx3DPoint> samples(static_cast<std::size_t>(ku * kv));
    for (int i = 0; i < ku; ++i) {
        for (int j = 0; j < kv; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / (ku - 1), v0 + (v1 - v0) * j / (kv - 1)};
            surface.EvaluatePointTo(uv, samples[i * kv + j]);
        }
    }
    const std::vector<double> iu = SimulatedInverseBasis(ku);
    const std::vector<double> iv = SimulatedInverseBasis(kv);
    auto net = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(ku, u0, u1, 0.001), KrxKnotVector(kv, v0, v1, 0.001), 3,
                                          false);
    for (int a = 0; a < ku; ++a) {
        for (int b = 0; b < kv; ++b) {
            double p[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < ku; ++i) {
                for (int j = 0; j < kv; ++j) {
                    const double w = iu[a * ku + i] * iv[b * kv + j];
                    for (int c = 0; c < 3; ++c) p[c] += w * samples[i * kv + j][c];
                }
            }
            net->SetControlPoint(a, b, Krx3DPoint(p[0], p[1], p[2]));
        }
    }
    out = net;
    return true;
}

bool KrxSimulatedCPS::SetupCurve(const KrxNurbsMonoForm& curve, int order, HevKrRefPtr<KrxNurbsMonoForm>& out) {
    if (curve.GetOrder() < 1 || curve.GetNumberOfControlPoints() < 1) {
        return false;
    }
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    if (!(t1 > t0)) {
        return false;
    }
    const int k = std::max(2, std::min(order, curve.GetOrder()));
    std::vector<double> samples(static_cast<std::size_t>(3 * k));
    for (int i = 0; i < k; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        curve.Evaluate(t0 + (t1 - t0) * i / (k - 1), p);
        for (int c = 0; c < 3; ++c) samples[3 * i + c] = p[c];
    }
    const std::vector<double> inv = SimulatedInverseBasis(k);
    std::vector<double> values(static_cast<std::size_t>(3 * k), 0.0);
    for (int a = 0; a < k; ++a) {
        for (int i = 0; i < k; ++i) {
            for (int c = 0; c < 3; ++c) values[3 * a + c] += inv[a * k + i] * samples[3 * i + c];
        }
    }
    out = HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(k, t0, t1, 0.001), 3, 1, false);
    return true;
}
