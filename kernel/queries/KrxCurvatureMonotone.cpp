#include "kernel/queries/KrxCurvatureMonotone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

namespace {

// Samples per span and at least in all.
constexpr int kSamplesPerSpan = 32;
constexpr int kMinSamples = 96;
// Relative slack of the monotonicity test.
constexpr double kMonotoneTolerance = 1e-7;

int MonotoneSampleCount(const KrxNurbsMonoForm& curve) {
    const int spans = std::max(1, curve.GetKnotVectorConst().GetNumberOfKnots() - 1);
    return std::max(kMinSamples, kSamplesPerSpan * spans);
}

// |C' x C''| / |C'|^3 at n parameters spread over the domain (just inside
// the ends); false when a value is not finite.
bool MonotoneSampleCurvature(const KrxNurbsMonoForm& curve, int n, std::vector<double>& kappa) {
    const double a = curve.GetStartParameter();
    const double b = curve.GetEndParameter();
    kappa.resize(static_cast<size_t>(n));
    const int dim = curve.GetStorageDimension();
    for (int k = 0; k < n; ++k) {
        const double t = a + (b - a) * k / (n - 1);
        double p[3] = {0, 0, 0}, d1[3] = {0, 0, 0}, d2[3] = {0, 0, 0};
        curve.Evaluate(t, p, d1, d2);
        if (dim == 2) {
            d1[2] = d2[2] = 0.0;
        }
        const double cx = d1[1] * d2[2] - d1[2] * d2[1];
        const double cy = d1[2] * d2[0] - d1[0] * d2[2];
        const double cz = d1[0] * d2[1] - d1[1] * d2[0];
        const double speed = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
        if (!(speed > 1e-12)) {
            return false;
        }
        const double value = std::sqrt(cx * cx + cy * cy + cz * cz) / (speed * speed * speed);
        if (!std::isfinite(value)) {
            return false;
        }
        kappa[static_cast<size_t>(k)] = value;
    }
    return true;
}

bool MonotoneCheck(const std::vector<double>& kappa, double sign) {
    double scale = 0.0;
    for (double v : kappa) {
        scale = std::max(scale, v);
    }
    const double slack = kMonotoneTolerance * std::max(scale, 1e-12);
    for (size_t k = 0; k + 1 < kappa.size(); ++k) {
        if (sign * (kappa[k + 1] - kappa[k]) < -slack) {
            return false;
        }
    }
    return true;
}

// Solves A x = b (n x n, row-major) by Gaussian elimination with partial
// pivoting; false for a singular matrix.
bool MonotoneSolve(std::vector<double>& A, std::vector<double>& b, int n) {
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r) {
            if (std::fabs(A[r * n + c]) > std::fabs(A[pivot * n + c])) {
                pivot = r;
            }
        }
        if (!(std::fabs(A[pivot * n + c]) > 1e-300)) {
            return false;
        }
        if (pivot != c) {
            for (int k = 0; k < n; ++k) {
                std::swap(A[c * n + k], A[pivot * n + k]);
            }
            std::swap(b[c], b[pivot]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double f = A[r * n + c] / A[c * n + c];
            if (f == 0.0) {
                continue;
            }
            for (int k = c; k < n; ++k) {
                A[r * n + k] -= f * A[c * n + k];
            }
            b[r] -= f * b[c];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k) {
            s -= A[r * n + k] * b[k];
        }
        b[r] = s / A[r * n + r];
    }
    return true;
}

// The residuals of the monotonicity penalty: one hinge per sample pair
// (curvature scaled by the reference length) and a small pull of every
// free coordinate towards its start value.
struct MonotoneProblem {
    KrxNurbsMonoForm* curve;
    int dim;
    // A planar 3-D polygon moves in its plane: two unknowns per point along
    // the plane's axes, from its origin.
    bool inPlane = false;
    Krx3DPoint origin;
    Krx3DVector e1, e2;
    int per;   // unknowns per free point
    int free;  // number of free control points (all inner ones)
    std::vector<double> start;  // their start coordinates
    double sign;
    double length;  // reference length: curvatures are scaled by it
    double margin;
    double pull;
    int samples;

    void Set(const std::vector<double>& x) const {
        for (int i = 0; i < free; ++i) {
            const double* xi = &x[static_cast<size_t>(i * per)];
            if (inPlane) {
                const Krx3DPoint p = origin + e1 * xi[0] + e2 * xi[1];
                const double values[3] = {p.GetX(), p.GetY(), p.GetZ()};
                curve->SetControlPointRaw(0, i + 1, values);
            } else {
                curve->SetControlPointRaw(0, i + 1, xi);
            }
        }
    }
    void Get(std::vector<double>& x) const {
        x.assign(static_cast<size_t>(free * per), 0.0);
        for (int i = 0; i < free; ++i) {
            double values[3] = {0, 0, 0};
            curve->GetControlPointRaw(0, i + 1, values);
            if (inPlane) {
                const Krx3DVector w = Krx3DPoint(values[0], values[1], values[2]) - origin;
                x[static_cast<size_t>(i * per)] = w.Dot(e1);
                x[static_cast<size_t>(i * per + 1)] = w.Dot(e2);
            } else {
                for (int c = 0; c < dim; ++c) {
                    x[static_cast<size_t>(i * per + c)] = values[c];
                }
            }
        }
    }
    bool Residuals(const std::vector<double>& x, std::vector<double>& r) const {
        Set(x);
        std::vector<double> kappa;
        if (!MonotoneSampleCurvature(*curve, samples, kappa)) {
            return false;
        }
        r.assign(static_cast<size_t>(samples - 1 + free * per), 0.0);
        for (int k = 0; k + 1 < samples; ++k) {
            const double v = sign * (kappa[k] - kappa[k + 1]) * length + margin;
            r[static_cast<size_t>(k)] = v > 0.0 ? v : 0.0;
        }
        for (int i = 0; i < free * per; ++i) {
            r[static_cast<size_t>(samples - 1 + i)] = pull * (x[i] - start[i]) / length;
        }
        return true;
    }
};

double MonotoneSquaredNorm(const std::vector<double>& r) {
    double s = 0.0;
    for (double v : r) {
        s += v * v;
    }
    return s;
}

}  // namespace

bool KrxIsCurvatureMonotone(const KrxNurbsMonoForm& curve, int samples) {
    const int n = samples >= 2 ? samples : MonotoneSampleCount(curve);
    std::vector<double> kappa;
    if (!MonotoneSampleCurvature(curve, n, kappa)) {
        return false;
    }
    return MonotoneCheck(kappa, 1.0) || MonotoneCheck(kappa, -1.0);
}

bool MakeCurvatureMonotone(KrxNurbsMonoForm& curve) {
    if (curve.GetNumberOfControlPoints() < 4 || curve.IsRational() || curve.GetNumberOfForms() != 1) {
        return false;
    }
    const int dim = curve.GetStorageDimension();
    if (dim != 2 && dim != 3) {
        return false;
    }
    std::vector<double> all;
    curve.GetAllCoordinates(all);
    for (double v : all) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    KrxNurbsMonoForm work(curve);
    if (work.GetOrder() != 4 && !work.ElevateOrder(4 - work.GetOrder())) {
        return false;
    }
    const int n = work.GetNumberOfControlPoints();
    if (n < 4 || work.GetOrder() != 4) {
        return false;
    }
    // The penalty sees `samples` points; acceptance looks four times as
    // closely, so that no dip between the samples passes.
    const int samples = MonotoneSampleCount(work);
    const int dense = 4 * samples;
    std::vector<double> kappa;
    if (!MonotoneSampleCurvature(work, dense, kappa)) {
        return false;
    }
    const double sign = kappa.back() >= kappa.front() ? 1.0 : -1.0;
    if (!MonotoneCheck(kappa, sign)) {
        MonotoneProblem problem;
        problem.curve = &work;
        problem.dim = dim;
        problem.free = n - 2;
        problem.sign = sign;
        problem.samples = samples;
        problem.length = std::max(work.ControlPolygonLength(0, 0, n - 1), 1e-9);
        problem.margin = 1e-2;
        problem.pull = 1e-3;
        problem.per = dim;
        if (dim == 3) {
            // A planar polygon stays in its plane.
            std::vector<Krx3DPoint> points;
            work.GetControlPointList(0, points);
            KrxPlaneFromPoints fit(points);
            if (fit.Execute()) {
                double off = 0.0;
                for (const Krx3DPoint& p : points) {
                    off = std::max(off, fit.plane.DistanceTo(p));
                }
                if (off <= 1e-9 * problem.length) {
                    problem.inPlane = true;
                    problem.per = 2;
                    fit.plane.GetOrigin(problem.origin);
                    fit.plane.GetXAxis(problem.e1);
                    fit.plane.GetYAxis(problem.e2);
                }
            }
        }
        std::vector<double> x;
        problem.Get(x);
        problem.start = x;
        const int m = static_cast<int>(x.size());
        std::vector<double> r;
        if (!problem.Residuals(x, r)) {
            return false;
        }
        double cost = MonotoneSquaredNorm(r);
        double lambda = 1e-3;
        bool done = false;
        for (int iteration = 0; iteration < 80 && !done; ++iteration) {
            // Jacobian by forward differences.
            const size_t rows = r.size();
            std::vector<double> J(rows * static_cast<size_t>(m));
            const double h = 1e-7 * problem.length;
            for (int c = 0; c < m; ++c) {
                std::vector<double> xh = x;
                xh[static_cast<size_t>(c)] += h;
                std::vector<double> rh;
                if (!problem.Residuals(xh, rh)) {
                    return false;
                }
                for (size_t k = 0; k < rows; ++k) {
                    J[k * m + c] = (rh[k] - r[k]) / h;
                }
            }
            std::vector<double> JtJ(static_cast<size_t>(m * m), 0.0);
            std::vector<double> Jtr(static_cast<size_t>(m), 0.0);
            for (size_t k = 0; k < rows; ++k) {
                for (int a = 0; a < m; ++a) {
                    const double ja = J[k * m + a];
                    if (ja == 0.0) {
                        continue;
                    }
                    Jtr[a] += ja * r[k];
                    for (int b = 0; b < m; ++b) {
                        JtJ[a * m + b] += ja * J[k * m + b];
                    }
                }
            }
            bool improved = false;
            for (int attempt = 0; attempt < 12 && !improved; ++attempt) {
                std::vector<double> A = JtJ;
                std::vector<double> g = Jtr;
                for (int a = 0; a < m; ++a) {
                    A[a * m + a] += lambda * (1.0 + JtJ[a * m + a]);
                    g[a] = -g[a];
                }
                if (!MonotoneSolve(A, g, m)) {
                    lambda *= 10.0;
                    continue;
                }
                std::vector<double> xn = x;
                for (int a = 0; a < m; ++a) {
                    xn[a] += g[a];
                }
                std::vector<double> rn;
                if (problem.Residuals(xn, rn) && MonotoneSquaredNorm(rn) < cost) {
                    x = xn;
                    r = rn;
                    cost = MonotoneSquaredNorm(rn);
                    lambda = std::max(lambda / 10.0, 1e-12);
                    improved = true;
                } else {
                    lambda *= 10.0;
                }
            }
            problem.Set(x);
            if (!MonotoneSampleCurvature(work, dense, kappa)) {
                return false;
            }
            done = MonotoneCheck(kappa, sign);
            if (!improved && !done) {
                break;
            }
        }
        problem.Set(x);
        if (!done) {
            return false;
        }
    }
    curve = work;
    return true;
}
