#include "kernel/fillets/KrxSphereFit.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/KrxDenseSolve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

KrxSphereFit::KrxSphereFit(const std::vector<double>& coordinates)
    : m_points(coordinates.data()),
      m_count(static_cast<int>(coordinates.size() / 3)),
      m_valid(coordinates.size() % 3 == 0) {}

KrxSphereFit::KrxSphereFit(const double* coordinates, int count)
    : m_points(coordinates), m_count(count), m_valid(true) {}

KrxSphereFit::~KrxSphereFit() {
    m_points = nullptr;
}

bool KrxSphereFit::Fit(double* centre, double& radius, double& deviation) {
    if (!m_valid || m_count < 4 || m_points == nullptr) {
        return false;
    }
    const int n = m_count;
    // The sums are taken about the centroid: the fit does not change under a
    // translation, and far from the origin the raw sums would cancel.
    double o[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            o[k] += m_points[3 * i + k] / n;
        }
    }
    double sp[3] = {0, 0, 0}, sw = 0.0, swp[3] = {0, 0, 0}, spp[9] = {0};
    for (int i = 0; i < n; ++i) {
        const double p[3] = {m_points[3 * i] - o[0], m_points[3 * i + 1] - o[1], m_points[3 * i + 2] - o[2]};
        const double w = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        sw += w;
        for (int k = 0; k < 3; ++k) {
            sp[k] += p[k];
            swp[k] += w * p[k];
            for (int l = 0; l < 3; ++l) {
                spp[3 * k + l] += p[k] * p[l];
            }
        }
    }
    std::vector<double> a(9), g(3);
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) {
            a[static_cast<std::size_t>(3 * k + l)] = 2.0 * n * spp[3 * k + l] - 2.0 * sp[k] * sp[l];
        }
        g[static_cast<std::size_t>(k)] = n * swp[k] - sw * sp[k];
    }
    radius = 0.0;
    deviation = 0.0;
    m_valid = KrxDense::SolveSquare(a, g, 3, 1);
    if (!m_valid) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        centre[k] = g[static_cast<std::size_t>(k)] + o[k];
    }
    std::vector<double> d(static_cast<std::size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        d[static_cast<std::size_t>(i)] = Vec3Distance(m_points + 3 * i, centre);
        sum += d[static_cast<std::size_t>(i)];
    }
    radius = sum / n;
    for (double di : d) {
        deviation = std::max(deviation, std::fabs(radius - di));
    }
    return true;
}

bool KrxSphereFit::FitRefined(double* centre, double& radius, double& deviation) {
    if (!Fit(centre, radius, deviation)) {
        return false;
    }
    if (m_count == 4) {
        return true;
    }
    const int n = m_count;
    double x[4] = {centre[0], centre[1], centre[2], radius};
    double result[4] = {x[0], x[1], x[2], x[3]};
    double sPrev = -1.0;
    bool converged = false;
    for (int i = 0;; ++i) {
        double s = 0.0, worst = 0.0;
        std::vector<double> m(16, 0.0), rhs(4, 0.0);
        for (int k = 0; k < n; ++k) {
            const double* p = m_points + 3 * k;
            const double v[3] = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
            const double dist = Vec3Length(v);
            const double d = dist - x[3];
            s += d * d;
            worst = std::max(worst, std::fabs(d));
            if (i < 3 && !converged) {
                if (dist < 1e-15) {
                    throw HevKrException();
                }
                const double u[3] = {v[0] / dist, v[1] / dist, v[2] / dist};
                const double e = d / dist;
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 3; ++c) {
                        m[static_cast<std::size_t>(4 * r + c)] += u[r] * u[c] * (1.0 - e) + (r == c ? e : 0.0);
                    }
                    m[static_cast<std::size_t>(4 * r + 3)] -= u[r];
                    m[static_cast<std::size_t>(12 + r)] -= u[r];
                    rhs[static_cast<std::size_t>(r)] += u[r] * d;
                }
                rhs[3] -= d;
            }
        }
        m[15] = n;
        bool mayContinue;
        if (sPrev < 0.0 || sPrev > s) {
            // The first sum is the algebraic fit's, which is the result so far.
            for (int k = 0; k < 4; ++k) {
                result[k] = x[k];
            }
            for (int k = 0; k < 3; ++k) {
                centre[k] = x[k];
            }
            radius = x[3];
            deviation = worst;
            mayContinue = !converged;
        } else {
            mayContinue = i == 0;
        }
        if (!mayContinue || i > 2) {
            break;
        }
        if (!KrxDense::SolveSquare(m, rhs, 4, 1)) {
            break;
        }
        const double step = std::fabs(rhs[0]) + std::fabs(rhs[1]) + std::fabs(rhs[2]) + std::fabs(rhs[3]);
        if (step * 1e8 < result[3]) {
            converged = true;
        }
        for (int k = 0; k < 4; ++k) {
            x[k] = result[k] - rhs[static_cast<std::size_t>(k)];
        }
        sPrev = s;
    }
    return true;
}

bool FitSphere(const double* coordinates, int count, double* centre, double& radius, double& deviation) {
    KrxSphereFit f(coordinates, count);
    return f.Fit(centre, radius, deviation);
}

bool FitSphereRefined(const double* coordinates, int count, double* centre, double& radius, double& deviation) {
    KrxSphereFit f(coordinates, count);
    return f.FitRefined(centre, radius, deviation);
}

namespace {

constexpr double kDegrees = 57.29577951308232;

// Bernstein polynomial values of degree n - 1 at t.
void Bernstein(int n, double t, double* b) {
    for (int i = 0; i < n; ++i) {
        b[i] = 0.0;
    }
    b[0] = 1.0;
    for (int j = 1; j < n; ++j) {
        double saved = 0.0;
        for (int i = 0; i < j; ++i) {
            const double tmp = b[i];
            b[i] = saved + (1.0 - t) * tmp;
            saved = t * tmp;
        }
        b[j] = saved;
    }
}

// Control points (n of them, 3 values each) of the Bezier curve of order n
// through `values` (n points, 3 values each) at the parameters i / (n - 1).
bool InterpolateBezier(int n, const std::vector<double>& values, int columns, std::vector<double>& out) {
    std::vector<double> a(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i) {
        Bernstein(n, static_cast<double>(i) / (n - 1), &a[static_cast<std::size_t>(i * n)]);
    }
    out = values;
    return KrxDense::SolveSquare(a, out, n, columns);
}

// Great-circle arc of the unit sphere from `start` leaving along the unit
// tangent `tangent` to `end`, as n Bezier control points: the Bezier curve of
// order n through the arc's points at equal angle steps.
bool ArcControlPoints(int n, const double* start, const double* tangent, const double* end,
                      std::vector<double>& out) {
    const double c = Vec3Dot(start, end);
    const double s = Vec3Dot(tangent, end);
    const double angle = std::atan2(s, c);
    std::vector<double> pts(static_cast<std::size_t>(3 * n));
    for (int i = 0; i < n; ++i) {
        const double a = angle * i / (n - 1);
        for (int k = 0; k < 3; ++k) {
            pts[static_cast<std::size_t>(3 * i + k)] = start[k] * std::cos(a) + tangent[k] * std::sin(a);
        }
    }
    return InterpolateBezier(n, pts, 3, out);
}

void Rotated(const double* v, const double* axis, double angle, double* out) {
    Vec3Copy(v, out);
    Vec3Rotate(out, axis, std::sin(angle), std::cos(angle));
}

}  // namespace

int SphericalPatchOrder(double span, double radius, double tolerance) {
    const double e = std::fabs(span) * kDegrees;
    return e > 77.0 && std::pow(10.0, e / 40.0 - 9.0) * radius > tolerance ? 8 : 6;
}

bool MakeSphericalPatch(double theta1, double theta2, double phi1, double phi2, double radius, double tolerance,
                        const Krx3DPoint& centre, const Krx3DVector& v, const Krx3DVector& w,
                        KrxNurbsDiPar& surface) {
    const double phiLimit = 1.5706963267948966;
    if (!(std::fabs(theta1) <= 1.7) || !(std::fabs(theta2) <= 1.7) || !(std::fabs(phi1) <= phiLimit) ||
        !(std::fabs(phi2) <= phiLimit) || !(std::fabs(theta2 - theta1) >= 1e-4) ||
        !(std::fabs(phi2 - phi1) >= 1e-4) || std::fabs(theta2 - theta1) > 3.141392653589793 ||
        !std::isfinite(radius)) {
        return false;
    }
    const int n = SphericalPatchOrder(theta2 - theta1, radius, tolerance);
    const int m = SphericalPatchOrder(phi2 - phi1, radius, tolerance);
    const double V[3] = {v.GetX(), v.GetY(), v.GetZ()};
    const double W[3] = {w.GetX(), w.GetY(), w.GetZ()};
    double D[3];
    Vec3Cross(W, V, D);
    if (!Vec3Normalize(D)) {
        return false;
    }
    const double minusD[3] = {-D[0], -D[1], -D[2]};

    // Equator arc and the longitudes of its interior collocation points.
    double e0[3], e1[3], et[3];
    Rotated(W, V, theta1, e0);
    Rotated(W, V, theta2, e1);
    Rotated(theta2 > theta1 ? minusD : D, V, theta1, et);
    std::vector<double> equator;
    if (!ArcControlPoints(n, e0, et, e1, equator)) {
        return false;
    }
    std::vector<double> longitudes(static_cast<std::size_t>(n));
    longitudes[0] = theta1;
    longitudes[static_cast<std::size_t>(n - 1)] = theta2;
    for (int k = 1; k <= n - 2; ++k) {
        double b[8];
        Bernstein(n, static_cast<double>(k) / (n - 1), b);
        double r[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
                r[c] += b[i] * equator[static_cast<std::size_t>(3 * i + c)];
            }
        }
        Vec3Normalize(r);
        const double s = Vec3Dot(minusD, r);
        const double wr = std::max(-1.0, std::min(1.0, Vec3Dot(W, r)));
        longitudes[static_cast<std::size_t>(k)] = s < -0.7 ? -std::acos(wr) : s > 0.7 ? std::acos(wr) : std::asin(s);
    }

    // Meridian at theta1.
    double m0[3], m1[3], mt[3], tmp[3];
    Rotated(W, D, phi1, tmp);
    Rotated(tmp, V, theta1, m0);
    Rotated(W, D, phi2, tmp);
    Rotated(tmp, V, theta1, m1);
    const double plusV[3] = {phi1 < phi2 ? V[0] : -V[0], phi1 < phi2 ? V[1] : -V[1], phi1 < phi2 ? V[2] : -V[2]};
    Rotated(plusV, D, phi1, tmp);
    Rotated(tmp, V, theta1, mt);
    // The tangent of a meridian is perpendicular to the point; keep it so.
    const double along = Vec3Dot(mt, m0);
    for (int c = 0; c < 3; ++c) {
        mt[c] -= along * m0[c];
    }
    Vec3Normalize(mt);
    std::vector<double> meridian;
    if (!ArcControlPoints(m, m0, mt, m1, meridian)) {
        return false;
    }

    // Columns rotated to the longitudes, then each row re-interpolated.
    std::vector<double> net(static_cast<std::size_t>(3 * n * m));
    for (int k = 0; k < n; ++k) {
        const double turn = longitudes[static_cast<std::size_t>(k)] - theta1;
        for (int j = 0; j < m; ++j) {
            double p[3];
            Rotated(&meridian[static_cast<std::size_t>(3 * j)], V, turn, p);
            for (int c = 0; c < 3; ++c) {
                net[static_cast<std::size_t>(3 * (j * n + k) + c)] = p[c];
            }
        }
    }
    std::vector<double> rows(static_cast<std::size_t>(n * 3 * m));
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < m; ++j) {
            for (int c = 0; c < 3; ++c) {
                rows[static_cast<std::size_t>(k * 3 * m + 3 * j + c)] = net[static_cast<std::size_t>(3 * (j * n + k) + c)];
            }
        }
    }
    std::vector<double> solved;
    if (!InterpolateBezier(n, rows, 3 * m, solved)) {
        return false;
    }
    std::vector<double> values(static_cast<std::size_t>(3 * n * m));
    const double C[3] = {centre.GetX(), centre.GetY(), centre.GetZ()};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            for (int c = 0; c < 3; ++c) {
                values[static_cast<std::size_t>(3 * (i * m + j) + c)] =
                    C[c] + radius * solved[static_cast<std::size_t>(i * 3 * m + 3 * j + c)];
            }
        }
    }
    KrxKnotVector ku(n, 0.0, 1.0, 0.001), kv(m, 0.0, 1.0, 0.001);
    KrxNurbsDiPar patch(values, ku, kv, 3, false);
    surface.MoveFrom(patch);
    return true;
}
