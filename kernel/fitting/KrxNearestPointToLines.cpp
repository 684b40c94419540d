#include "kernel/fitting/KrxNearestPointToLines.h"

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxFullMatrix.h"

#include <cmath>

namespace {

bool Finite3(const double* a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The direction as a unit vector; false for a zero or non-finite one. A
// direction that is a unit vector already is used as it is.
bool UnitDirection(const double* d, double* out) {
    if (!Finite3(d)) {
        return false;
    }
    const double sq = Dot(d, d);
    if (!(sq > 1e-24)) {
        return false;
    }
    const double scale = std::fabs(sq - 1.0) <= 1e-12 ? 1.0 : 1.0 / std::sqrt(sq);
    for (int i = 0; i < 3; ++i) {
        out[i] = d[i] * scale;
    }
    return true;
}

// Normal equations of the lines: M = n I - sum d d^T, r = sum (P - (P.d) d);
// M X = r solved by the pivoted QR of the matrices (minimum-norm least
// squares when rank deficient). True for rank 3 or 2.
class LineSystem {
public:
    void Add(const double* p, const double* d) {
        const double pd = Dot(p, d);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m_m[3 * i + j] += (i == j ? 1.0 : 0.0) - d[i] * d[j];
            }
            m_r[i] += p[i] - pd * d[i];
            m_sum[i] += p[i];
        }
        ++m_n;
    }
    bool Solve(double* X) {
        KrxFullMatrix matrix(3, 3, m_m);
        double x[3] = {m_r[0], m_r[1], m_r[2]};
        const int result = matrix.SolveQR(x, nullptr, true, nullptr);
        // 1: full rank; -1: rank 2. Anything else (rank below 2, or no
        // solvable state) falls back to the centroid.
        if ((result == 1 || result == -1) && Finite3(x)) {
            for (int i = 0; i < 3; ++i) {
                X[i] = x[i];
            }
            return true;
        }
        for (int i = 0; i < 3; ++i) {
            X[i] = m_sum[i] / m_n;
        }
        return false;
    }

private:
    double m_m[9] = {};
    double m_r[3] = {};
    double m_sum[3] = {};
    int m_n = 0;
};

}  // namespace

bool Vec3NearestPointToLines(const Krx2AxesArray& points, const Krx2AxesArray& directions, double* X) {
    const int n = points.GetRowCount();
    if (X == nullptr || n < 1 || points.GetColumnCount() != 3 || directions.GetColumnCount() != 3 ||
        directions.GetRowCount() != n) {
        return false;
    }
    LineSystem system;
    for (int i = 0; i < n; ++i) {
        const double* p = points.GetRowPointer(i);
        double d[3];
        if (!Finite3(p) || !UnitDirection(directions.GetRowPointer(i), d)) {
            return false;
        }
        system.Add(p, d);
    }
    return system.Solve(X);
}

bool Vec3NearestPointTo3Lines(const double* P1, const double* d1, const double* P2, const double* d2,
                              const double* P3, const double* d3, double* X) {
    const double* p[3] = {P1, P2, P3};
    const double* d[3] = {d1, d2, d3};
    LineSystem system;
    for (int i = 0; i < 3; ++i) {
        double u[3];
        if (X == nullptr || p[i] == nullptr || d[i] == nullptr || !Finite3(p[i]) || !UnitDirection(d[i], u)) {
            return false;
        }
        system.Add(p[i], u);
    }
    return system.Solve(X);
}

bool Vec3CommonPerpendicularMidpoint(const double* P1, const double* d1, const double* P2, const double* d2,
                                     double* X) {
    double u1[3];
    double u2[3];
    if (X == nullptr || P1 == nullptr || P2 == nullptr || d1 == nullptr || d2 == nullptr || !Finite3(P1) ||
        !Finite3(P2) || !UnitDirection(d1, u1) || !UnitDirection(d2, u2)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        X[i] = 0.5 * (P1[i] + P2[i]);
    }
    const double a = Dot(u1, u2);
    const double b = 1.0 - a * a;
    if (b < 1e-12) {
        return false;
    }
    const double w[3] = {P1[0] - P2[0], P1[1] - P2[1], P1[2] - P2[2]};
    const double c = Dot(w, u1);
    const double e = Dot(w, u2);
    // The closest points are P1 + t d1 and P2 + u d2 with t = (a e - c) / b
    // and u = (e - a c) / b; X is their midpoint.
    const double f1 = (e * a - c) / (2.0 * b);
    const double f2 = (e - c * a) / (2.0 * b);
    for (int i = 0; i < 3; ++i) {
        X[i] += f1 * u1[i] + f2 * u2[i];
    }
    return true;
}
