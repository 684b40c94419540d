// Solution-set tracing into an interpolation table, on test functions whose
// solution sets are known in closed form: a circle in the plane (one
// equation in two unknowns), the intersection of two cylinders, a closed
// curve on a cylinder with a periodic angle, and a straight line with
// prescribed domain classes, snap indicators and marks.
#include "kernel/fitting/KrxInterpol.h"

#include "kernel/fillets/KrxFunctionM1.h"
#include "testing/KrxGoldenSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

double WrapAngle(double a) {
    while (a > kPi) {
        a -= 2.0 * kPi;
    }
    while (a <= -kPi) {
        a += 2.0 * kPi;
    }
    return a;
}

// Composite Simpson rule of f over [a, b].
template <class F>
double Simpson(F f, double a, double b, int intervals) {
    const double h = (b - a) / intervals;
    double s = f(a) + f(b);
    for (int i = 1; i < intervals; ++i) {
        s += f(a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
    }
    return s * h / 3.0;
}

// Minimum of a distance over the angle of a closed curve: a scan of 2000
// angles over [0, 2 pi), then golden-section refinement between the
// neighbours of the best one.
template <class F>
double AngleScanMinimum(const F& dist) {
    const int n = 2000;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i < n; ++i) {
        const double d = dist(2.0 * kPi * i / n);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return std::min(bestD,
                    KrxGoldenSection::RefinedMinimum(dist, 2.0 * kPi * (best - 1) / n, 2.0 * kPi * (best + 1) / n, 60));
}

// ---------------------------------------------------------------- circle
// x^2 + y^2 = R^2 about a centre, traced counterclockwise by arc length.
// The distance it reports is `distanceFactor` times the arc length (1 for an
// honest function); snapping refuses corrections beyond `maxCorrection`.
class CircleFunction : public KrxFunctionM1 {
public:
    double cx = 0.0;
    double cy = 0.0;
    double radius = 1.0;
    double tolerance = 1e-5;
    double distanceFactor = 1.0;
    double maxCorrection = 1e30;
    // Steps longer than this (arc length) are reported twice as long.
    double overReportAbove = 1e30;
    mutable int snaps = 0;

    double GetTolerance() const override { return tolerance; }
    int GetValueCount() const override { return 2; }
    int GetUnknownCount() const override { return 2; }
    bool SnapAndEvaluate(double* v, double* d1, double* d2) override {
        ++snaps;
        const double dx = v[0] - cx;
        const double dy = v[1] - cy;
        const double rho = std::hypot(dx, dy);
        m_snapped = rho > 1e-12 && std::fabs(rho - radius) <= maxCorrection;
        if (!m_snapped) {
            return false;
        }
        const double ux = dx / rho;
        const double uy = dy / rho;
        v[0] = cx + radius * ux;
        v[1] = cy + radius * uy;
        d1[0] = -uy;
        d1[1] = ux;
        d2[0] = -ux / radius;
        d2[1] = -uy / radius;
        return true;
    }
    bool IsSnapped() const override { return m_snapped; }
    bool IsSamePoint(const double* a, const double* b) const override {
        return std::hypot(a[0] - b[0], a[1] - b[1]) <= tolerance;
    }
    double GetStepLength(const double* a, const double* b) const override {
        const double ta = std::atan2(a[1] - cy, a[0] - cx);
        const double tb = std::atan2(b[1] - cy, b[0] - cx);
        const double arc = radius * WrapAngle(tb - ta);
        return (std::fabs(arc) > overReportAbove ? 2.0 : 1.0) * distanceFactor * arc;
    }
    double Angle(const double* row) const { return std::atan2(row[1] - cy, row[0] - cx); }
    double RadialError(const double* p) const { return std::fabs(std::hypot(p[0] - cx, p[1] - cy) - radius); }

private:
    bool m_snapped = true;
};

// ---------------------------------------------------------------- cylinders
// x^2 + y^2 = R1^2 and y^2 + z^2 = R2^2 with R1 < R2: two closed loops, one
// with z > 0 and one with z < 0, each a graph over the angle theta of (x, y).
// Traced by arc length in the direction of increasing theta; the step length
// is the arc length integrated over theta.
class CylindersFunction : public KrxFunctionM1 {
public:
    double r1 = 1.0;
    double r2 = 1.5;
    double tolerance = 1e-5;

    double GetTolerance() const override { return tolerance; }
    int GetValueCount() const override { return 3; }
    int GetUnknownCount() const override { return 3; }
    bool SnapAndEvaluate(double* v, double* d1, double* d2) override {
        // Minimum-norm Newton steps on the two equations.
        m_snapped = false;
        for (int it = 0; it < 30; ++it) {
            const double f1 = v[0] * v[0] + v[1] * v[1] - r1 * r1;
            const double f2 = v[1] * v[1] + v[2] * v[2] - r2 * r2;
            if (std::fabs(f1) < 1e-15 && std::fabs(f2) < 1e-15) {
                m_snapped = true;
                break;
            }
            const double g1[3] = {2 * v[0], 2 * v[1], 0.0};
            const double g2[3] = {0.0, 2 * v[1], 2 * v[2]};
            const double a = Dot(g1, g1), b = Dot(g1, g2), c = Dot(g2, g2);
            const double det = a * c - b * b;
            if (!(std::fabs(det) > 1e-14)) {
                return false;
            }
            const double l1 = (c * f1 - b * f2) / det;
            const double l2 = (a * f2 - b * f1) / det;
            for (int i = 0; i < 3; ++i) {
                v[i] -= l1 * g1[i] + l2 * g2[i];
            }
        }
        if (!m_snapped) {
            return false;
        }
        const double g1[3] = {2 * v[0], 2 * v[1], 0.0};
        const double g2[3] = {0.0, 2 * v[1], 2 * v[2]};
        double t[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2], g1[0] * g2[1] - g1[1] * g2[0]};
        const double len = std::sqrt(Dot(t, t));
        const double sign = (-v[1] * t[0] + v[0] * t[1]) >= 0.0 ? 1.0 : -1.0;
        for (double& x : t) {
            x *= sign / len;
        }
        // x'' from g1 . x'' = -2 (x'^2 + y'^2), g2 . x'' = -2 (y'^2 + z'^2),
        // t . x'' = 0 (Cramer's rule).
        const double rhs[3] = {-2 * (t[0] * t[0] + t[1] * t[1]), -2 * (t[1] * t[1] + t[2] * t[2]), 0.0};
        const double* rows[3] = {g1, g2, t};
        const double det = Det(rows[0], rows[1], rows[2]);
        for (int col = 0; col < 3; ++col) {
            double m[3][3];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    m[i][j] = j == col ? rhs[i] : rows[i][j];
                }
            }
            d2[col] = Det(m[0], m[1], m[2]) / det;
        }
        std::copy(t, t + 3, d1);
        return true;
    }
    bool IsSnapped() const override { return m_snapped; }
    bool IsSamePoint(const double* a, const double* b) const override {
        return std::sqrt(Sq(a[0] - b[0]) + Sq(a[1] - b[1]) + Sq(a[2] - b[2])) <= tolerance;
    }
    double GetStepLength(const double* a, const double* b) const override {
        const double ta = std::atan2(a[1], a[0]);
        const double dt = WrapAngle(std::atan2(b[1], b[0]) - ta);
        const double zSign = a[2] >= 0.0 ? 1.0 : -1.0;
        return Simpson([&](double th) { return Speed(th, zSign); }, ta, ta + dt, 16);
    }
    // Exact point of the loop on the side zSign at angle theta.
    void Point(double theta, double zSign, double* p) const {
        p[0] = r1 * std::cos(theta);
        p[1] = r1 * std::sin(theta);
        p[2] = zSign * std::sqrt(r2 * r2 - p[1] * p[1]);
    }
    // Distance from p to the loop on p's side, by a dense scan of theta and
    // a golden-section refinement (plain evaluation of the exact curve).
    double DistanceToCurve(const double* p) const {
        const double zSign = p[2] >= 0.0 ? 1.0 : -1.0;
        const auto dist = [&](double th) {
            double q[3];
            Point(th, zSign, q);
            return std::sqrt(Sq(q[0] - p[0]) + Sq(q[1] - p[1]) + Sq(q[2] - p[2]));
        };
        return AngleScanMinimum(dist);
    }

private:
    static double Sq(double x) { return x * x; }
    static double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static double Det(const double* a, const double* b, const double* c) {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    double Speed(double th, double zSign) const {
        const double s = std::sin(th), c = std::cos(th);
        const double z = zSign * std::sqrt(r2 * r2 - r1 * r1 * s * s);
        const double dz = -r1 * r1 * s * c / z;
        return std::sqrt(r1 * r1 + dz * dz);
    }
    bool m_snapped = true;
};

// ---------------------------------------------------------------- periodic
// A closed curve on the cylinder of radius R: unknowns (theta, z) with
// z = a sin(theta), theta periodic over [0, 2 pi]; the values add the 3-D
// point (R cos theta, R sin theta, z). Traced by arc length.
class WaveOnCylinderFunction : public KrxFunctionM1 {
public:
    double radius = 1.0;
    double amplitude = 0.3;
    double tolerance = 1e-5;

    double GetTolerance() const override { return tolerance; }
    int GetValueCount() const override { return 5; }
    int GetUnknownCount() const override { return 2; }
    int GetPeriodicUnknown(double* low, double* high) const override {
        *low = 0.0;
        *high = 2.0 * kPi;
        return 0;
    }
    bool SnapAndEvaluate(double* v, double* d1, double* d2) override {
        const double th = v[0];
        const double s = std::sin(th), c = std::cos(th);
        const double a = amplitude, r = radius;
        const double w = r * r + a * a * c * c;
        const double tp = 1.0 / std::sqrt(w);             // dtheta/ds
        const double tpp = a * a * c * s * tp * tp * tp * tp;  // d2theta/ds2
        v[1] = a * s;
        v[2] = r * c;
        v[3] = r * s;
        v[4] = a * s;
        d1[0] = tp;
        d1[1] = a * c * tp;
        d1[2] = -r * s * tp;
        d1[3] = r * c * tp;
        d1[4] = a * c * tp;
        d2[0] = tpp;
        d2[1] = -a * s * tp * tp + a * c * tpp;
        d2[2] = -r * c * tp * tp - r * s * tpp;
        d2[3] = -r * s * tp * tp + r * c * tpp;
        d2[4] = d2[1];
        return true;
    }
    bool IsSamePoint(const double* a, const double* b) const override {
        return std::sqrt(Sq(a[2] - b[2]) + Sq(a[3] - b[3]) + Sq(a[4] - b[4])) <= tolerance;
    }
    double GetStepLength(const double* a, const double* b) const override {
        const double dt = WrapAngle(b[0] - a[0]);
        return Simpson(
            [this](double th) {
                const double c = std::cos(th);
                return std::sqrt(radius * radius + amplitude * amplitude * c * c);
            },
            a[0], a[0] + dt, 16);
    }
    // Distance of a 3-D point to the curve (dense scan and refinement).
    double DistanceToCurve(const double* p) const {
        const auto dist = [&](double th) {
            return std::sqrt(Sq(radius * std::cos(th) - p[0]) + Sq(radius * std::sin(th) - p[1]) +
                             Sq(amplitude * std::sin(th) - p[2]));
        };
        return AngleScanMinimum(dist);
    }

private:
    static double Sq(double x) { return x * x; }
};

// ---------------------------------------------------------------- line
// The x axis (unknowns (y, x), so that x is the last unknown), traced by x.
// Domain classes by x: status 1 on (face1, face1End), status 2 below
// extendedLow and above extendedHigh; snap indicator snapLimit - x (a snapping
// function of kind 1 when `snapping`); marked where x < markBelow.
class LineFunction : public KrxFunctionM1 {
public:
    double tolerance = 1e-6;
    double face1 = 1e30;
    double face1End = 1e30;
    double extendedLow = -1e30;
    double extendedHigh = 1e30;
    double lengthScale = 1.0;
    bool snapping = false;
    double snapLimit = 1e30;
    double markBelow = -1e30;
    // Reported step length per unit of x.
    double distanceFactor = 1.0;

    double GetTolerance() const override { return tolerance; }
    int GetValueCount() const override { return 2; }
    int GetUnknownCount() const override { return 2; }
    bool SnapAndEvaluate(double* v, double* d1, double* d2) override {
        v[0] = 0.0;
        m_lastX = v[1];
        d1[0] = 0.0;
        d1[1] = 1.0;
        d2[0] = 0.0;
        d2[1] = 0.0;
        return true;
    }
    bool IsSamePoint(const double* a, const double* b) const override {
        return std::hypot(a[0] - b[0], a[1] - b[1]) <= tolerance;
    }
    double GetStepLength(const double* a, const double* b) const override {
        return distanceFactor * (b[1] - a[1]);
    }
    int ClassifyPoint(const double* v) const override {
        const double x = v[1];
        if (x < extendedLow || x > extendedHigh) {
            return 2;
        }
        return x > face1 && x < face1End ? 1 : 0;
    }
    bool IsClamped() const override { return m_lastX < markBelow; }
    double GetLengthScale() const override { return lengthScale; }
    void GetDirectionRatio(double* pair) const override {
        pair[0] = snapLimit - m_lastX;
        pair[1] = m_lastX;
    }
    int GetKind() const override { return snapping ? 1 : 0; }

private:
    double m_lastX = 0.0;
};

// Parameters of the table strictly increase and the start sample sits at 0.
void ExpectOrderedWithStartAtZero(const KrxInterpol& table) {
    bool zeroSeen = false;
    for (int i = 0; i < table.GetCount(); ++i) {
        if (i > 0) {
            ASSERT_GT(table.GetParameter(i), table.GetParameter(i - 1)) << i;
        }
        zeroSeen = zeroSeen || table.GetParameter(i) == 0.0;
    }
    EXPECT_TRUE(zeroSeen);
}

// Evaluates the table at interior points of every span and hands the values
// to check (an independent distance to the exact solution set).
template <class Check>
void ForEachInteriorPoint(KrxInterpol& table, int first, int last, Check check) {
    std::vector<double> out(static_cast<size_t>(last - first));
    for (int i = 0; i + 1 < table.GetCount(); ++i) {
        const double a = table.GetParameter(i);
        const double b = table.GetParameter(i + 1);
        for (int k = 1; k < 8; ++k) {
            ASSERT_TRUE(table.Evaluate(a + (b - a) * k / 8.0, first, last, 0, out.data()));
            check(out.data(), i);
        }
    }
}

}  // namespace

TEST(KrxInterpolTrace, CircleRowsAndSpansStayOnTheCircle) {
    CircleFunction f;
    f.cx = 0.4;
    f.cy = -0.2;
    f.radius = 1.3;
    KrxInterpol table;
    const double start[2] = {0.4 + 1.3 * std::cos(0.7) + 0.01, -0.2 + 1.3 * std::sin(0.7) - 0.02};
    ASSERT_TRUE(table.TraceFunction(f, 0.25, start, 4, 10));
    EXPECT_TRUE(table.IsTraced());
    EXPECT_EQ(table.GetTolerance(), f.tolerance);
    EXPECT_TRUE(table.GetInaccurateSpans().empty());
    ExpectOrderedWithStartAtZero(table);
    // Budgets: at most 3n steps backwards and 5n forwards, a row or more each.
    EXPECT_GE(table.GetCount(), 1 + 12 + 20);
    const double theta0 = std::atan2(start[1] - f.cy, start[0] - f.cx);
    for (int i = 0; i < table.GetCount(); ++i) {
        const double* row = table.GetRow(i);
        EXPECT_LE(f.RadialError(row), f.tolerance);
        // The parameter is the signed arc length from the start point.
        const double expected = theta0 + table.GetParameter(i) / f.radius;
        EXPECT_NEAR(WrapAngle(f.Angle(row) - expected), 0.0, 1e-9) << i;
    }
    ForEachInteriorPoint(table, 0, 2, [&](const double* p, int span) {
        EXPECT_LE(f.RadialError(p), f.tolerance) << span;
    });
    double pair[2];
    EXPECT_EQ(table.GetStartSnap(pair), 0);  // budget used up, status re-read
    EXPECT_EQ(table.GetEndSnap(pair), 0);
    EXPECT_EQ(pair[0], 0.0);
    EXPECT_FALSE(table.IsStartStoppedMarked());
    EXPECT_FALSE(table.IsEndStoppedMarked());
}

TEST(KrxInterpolTrace, IntersectionOfTwoCylinders) {
    CylindersFunction f;
    KrxInterpol table;
    const double start[3] = {1.02, 0.01, 1.49};
    ASSERT_TRUE(table.TraceFunction(f, 0.3, start, 5, 10));
    ExpectOrderedWithStartAtZero(table);
    EXPECT_GT(table.GetParameter(table.GetCount() - 1) - table.GetParameter(0), 5.0);
    for (int i = 0; i < table.GetCount(); ++i) {
        EXPECT_LE(f.DistanceToCurve(table.GetRow(i)), f.tolerance) << i;
    }
    ForEachInteriorPoint(table, 0, 3, [&](const double* p, int span) {
        EXPECT_LE(f.DistanceToCurve(p), f.tolerance) << span;
    });
    // The table's first derivative is the unit tangent of the curve.
    double d1[3];
    for (double t : {-1.1, 0.37, 2.9}) {
        ASSERT_TRUE(table.Evaluate(t, 0, 3, 1, d1));
        EXPECT_NEAR(std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]), 1.0, 1e-4);
    }
}

TEST(KrxInterpolTrace, OneStepLevelEndsBothDirectionsAtOnce) {
    CircleFunction f;
    KrxInterpol table;
    const double start[2] = {0.0, 1.1};
    EXPECT_TRUE(table.TraceFunction(f, 0.2, start, 10, 1));
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetParameter(0), 0.0);
    EXPECT_NEAR(table.GetRow(0)[1], 1.0, 1e-15);  // the snapped start point
    double pair[2];
    EXPECT_EQ(table.GetStartSnap(pair), 3);
    EXPECT_EQ(table.GetEndSnap(pair), 3);
}

// A prediction is accepted only when its measured length lies strictly
// inside (0.5 s, 1.75 s); at the bounds it is halved at every level until the
// direction gives up. (A straight line with binary-exact steps, so that the
// measured length is exactly the factor times the step.)
TEST(KrxInterpolTrace, StepLengthWindow) {
    struct Case {
        double factor;
        bool accepted;
    };
    const Case cases[] = {{0.5, false}, {1.75, false}, {0.25, false}, {2.0, false}, {0.5078125, true}, {1.71875, true}};
    for (const Case& c : cases) {
        LineFunction f;
        f.distanceFactor = c.factor;
        KrxInterpol table;
        const double start[2] = {0.0, 0.0};
        table.TraceFunction(f, 0.25, start, 2, 4);
        double pair[2];
        if (c.accepted) {
            // 3n steps backwards and 5n forwards, each of the nominal length.
            ASSERT_EQ(table.GetCount(), 1 + 6 + 10) << c.factor;
            for (int i = 1; i < table.GetCount(); ++i) {
                EXPECT_EQ(table.GetRow(i)[1] - table.GetRow(i - 1)[1], 0.25) << c.factor;
                EXPECT_EQ(table.GetParameter(i) - table.GetParameter(i - 1), 0.25 * c.factor) << c.factor;
            }
        } else {
            EXPECT_EQ(table.GetCount(), 1) << c.factor;
            EXPECT_EQ(table.GetStartSnap(pair), 3) << c.factor;
            EXPECT_EQ(table.GetEndSnap(pair), 3) << c.factor;
        }
    }
}

// A full step reported too long is halved, and the trace then proceeds by
// half steps. Every halving gives the step budget one step back, so on a
// closed curve such a trace would never use its budget up: it must still end.
TEST(KrxInterpolTrace, OverlongStepsAreHalvedAndTheTraceEnds) {
    CircleFunction f;
    const double s0 = 0.3;
    f.overReportAbove = 0.75 * s0;
    KrxInterpol table;
    const double start[2] = {1.0, 0.0};
    EXPECT_TRUE(table.TraceFunction(f, s0, start, 3, 10));
    ASSERT_GT(table.GetCount(), 10);
    EXPECT_LT(table.GetCount(), 2000);
    for (int i = 1; i < table.GetCount(); ++i) {
        EXPECT_NEAR(table.GetParameter(i) - table.GetParameter(i - 1), 0.5 * s0, 2e-3) << i;
        EXPECT_LE(f.RadialError(table.GetRow(i)), f.tolerance);
    }
}

// The same for a function whose snap cannot correct a full step's
// prediction error but can a half step's.
TEST(KrxInterpolTrace, PredictionsTooFarToSnapAreHalved) {
    CircleFunction f;
    const double s0 = 0.4;
    f.maxCorrection = 0.002;  // radial error s^4 / 8: 0.0032 for s0, 0.0002 for s0 / 2
    KrxInterpol table;
    const double start[2] = {1.0, 0.0};
    EXPECT_TRUE(table.TraceFunction(f, s0, start, 3, 10));
    ASSERT_GT(table.GetCount(), 10);
    EXPECT_LT(table.GetCount(), 2000);
    for (int i = 1; i < table.GetCount(); ++i) {
        EXPECT_LT(table.GetParameter(i) - table.GetParameter(i - 1), 0.6 * s0) << i;
        EXPECT_LE(f.RadialError(table.GetRow(i)), f.tolerance);
    }
}

TEST(KrxInterpolTrace, PeriodicUnknownIsWrappedAcrossTheSeam) {
    WaveOnCylinderFunction f;
    KrxInterpol table;
    const double start[2] = {6.0, 0.0};
    ASSERT_TRUE(table.TraceFunction(f, 0.2, start, 3, 10));
    EXPECT_TRUE(table.GetInaccurateSpans().empty());
    ExpectOrderedWithStartAtZero(table);
    int seamCrossings = 0;
    for (int i = 0; i < table.GetCount(); ++i) {
        const double* row = table.GetRow(i);
        EXPECT_GE(row[0], 0.0);
        EXPECT_LE(row[0], 2.0 * kPi);
        EXPECT_LE(f.DistanceToCurve(row + 2), f.tolerance);
        if (i > 0 && std::fabs(row[0] - table.GetRow(i - 1)[0]) > kPi) {
            ++seamCrossings;
        }
    }
    EXPECT_GE(seamCrossings, 1);
    // The 3-D point between the rows, across the seam too.
    ForEachInteriorPoint(table, 2, 5, [&](const double* p, int span) {
        EXPECT_LE(f.DistanceToCurve(p), f.tolerance) << span;
    });
}

TEST(KrxInterpolTrace, PredictionAndMidpointWrapThePeriodicComponent) {
    WaveOnCylinderFunction f;
    KrxInterpol table;
    const double start[2] = {6.2, 0.0};
    ASSERT_TRUE(table.TraceFunction(f, 0.2, start, 1, 10));
    // Two rows on either side of the seam: the midpoint lies between them
    // across the seam, not half way round.
    double left[15], right[15], mid[15];
    double z[5];
    left[0] = 6.2;
    f.SnapAndEvaluate(left, left + 5, left + 10);
    right[0] = 0.1;
    f.SnapAndEvaluate(right, right + 5, right + 10);
    const double h = f.GetStepLength(left, right);
    ASSERT_GT(h, 0.0);
    table.InterpolateMidpoint(h, left, right, mid);
    const double expected = std::fmod(0.5 * (6.2 + 0.1 + 2.0 * kPi), 2.0 * kPi);
    EXPECT_NEAR(mid[0], expected, 1e-3);
    // Prediction over the seam is wrapped into [0, 2 pi].
    table.PredictUnknowns(2, 0.3, left, z);
    EXPECT_GE(z[0], 0.0);
    EXPECT_LT(z[0], 0.5);
}

// Status 1 (outside both faces) allows int(size / s) + 2 more steps; status
// 2 (outside an extended domain) two; returning to status 0 restores the main
// budget.
TEST(KrxInterpolTrace, StepsBeyondTheFacesGetTheirBudget) {
    const double s0 = 0.1;
    {
        LineFunction f;
        f.face1 = 1.05;
        f.lengthScale = 0.35;
        f.extendedLow = -0.25;
        KrxInterpol table;
        const double start[2] = {0.0, 0.0};
        ASSERT_TRUE(table.TraceFunction(f, s0, start, 10, 10));
        int beyondFaces = 0;
        int beyondExtended = 0;
        for (int i = 0; i < table.GetCount(); ++i) {
            const double x = table.GetRow(i)[1];
            beyondFaces += x > f.face1 ? 1 : 0;
            beyondExtended += x < f.extendedLow ? 1 : 0;
        }
        EXPECT_EQ(beyondFaces, static_cast<int>(0.35 / s0) + 2);
        EXPECT_EQ(beyondExtended, 2);
        double pair[2];
        EXPECT_EQ(table.GetStartSnap(pair), 2);
        EXPECT_EQ(table.GetEndSnap(pair), 1);
    }
    {
        // Back inside after 1.25: the trace goes on well past the face budget.
        LineFunction f;
        f.face1 = 1.05;
        f.face1End = 1.25;
        f.lengthScale = 0.35;
        f.extendedLow = -0.25;
        KrxInterpol table;
        const double start[2] = {0.0, 0.0};
        ASSERT_TRUE(table.TraceFunction(f, s0, start, 10, 10));
        EXPECT_GT(table.GetRow(table.GetCount() - 1)[1], 2.0);
        double pair[2];
        EXPECT_EQ(table.GetEndSnap(pair), 0);
    }
}

TEST(KrxInterpolTrace, SnapIndicatorsEventsAndMarks) {
    LineFunction f;
    f.snapping = true;
    f.snapLimit = 0.55;     // beyond the limit from x > 1.05, an event from x > 0.45
    f.markBelow = -0.25;    // marked rows record their last unknown (x)
    KrxInterpol table;
    const double start[2] = {0.0, 0.0};
    ASSERT_TRUE(table.TraceFunction(f, 0.1, start, 4, 10));
    const double lastX = table.GetRow(table.GetCount() - 1)[1];
    EXPECT_LE(lastX, 1.05 + 1e-12);
    EXPECT_GT(lastX, 0.95);
    double pair[2];
    EXPECT_EQ(table.GetEndSnap(pair), 3);
    std::vector<double> events;
    std::vector<double> marked;
    for (int i = 0; i < table.GetCount(); ++i) {
        const double x = table.GetRow(i)[1];
        if (0.55 - x < 0.1) {
            events.push_back(table.GetParameter(i));
        }
    }
    EXPECT_EQ(table.GetEventParameters(), events);
    // Marks in the order the rows were traced (backwards from the start).
    for (int i = table.GetCount() - 1; i >= 0; --i) {
        const double x = table.GetRow(i)[1];
        if (x < -0.25 && table.GetParameter(i) < 0.0) {
            marked.push_back(x);
        }
    }
    ASSERT_EQ(table.GetRecordedValues().size(), marked.size());
    for (size_t i = 0; i < marked.size(); ++i) {
        EXPECT_NEAR(table.GetRecordedValues()[i], marked[i], 1e-12);
    }

    // A start beyond the snap limit is refused.
    const double beyond[2] = {0.0, 2.0};
    EXPECT_FALSE(table.TraceFunction(f, 0.1, beyond, 4, 10));
    EXPECT_EQ(table.GetCount(), 0);
}

// The crossing query on a traced circle finds the crossings with the
// coordinate plane y = 0 where the circle meets it.
TEST(KrxInterpolTrace, CrossingsOfATracedCircleWithAPlane) {
    CircleFunction f;
    KrxInterpol table;
    const double theta0 = 0.7;
    const double start[2] = {std::cos(theta0), std::sin(theta0)};
    ASSERT_TRUE(table.TraceFunction(f, 0.25, start, 3, 10));
    const double p0 = table.GetStartParameter();
    const double p1 = table.GetEndParameter();
    std::vector<double> expected;
    for (int k = -5; k <= 5; ++k) {
        const double p = k * kPi - theta0;  // theta0 + p = k pi
        if (p > p0 && p < p1) {
            expected.push_back(p);
        }
    }
    ASSERT_GE(expected.size(), 2u);
    std::vector<double> found;
    table.FindValueCrossings(0.0, 1, found);
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i], expected[i], 1e-4);
        double p[2];
        ASSERT_TRUE(table.Evaluate(found[i], 0, 2, 0, p));
        EXPECT_NEAR(std::fabs(p[0]), 1.0, f.tolerance);
        EXPECT_NEAR(p[1], 0.0, 1e-8);
    }
}

TEST(KrxInterpolTrace, BadInputIsRefused) {
    CircleFunction f;
    const double good[2] = {1.0, 0.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double step;
        bool nullStart;
        int estimate;
        int halvings;
    };
    const Case cases[] = {{"null start", 0.1, true, 5, 10},   {"zero step", 0.0, false, 5, 10},
                          {"negative step", -0.1, false, 5, 10}, {"NaN step", nan, false, 5, 10},
                          {"infinite step", inf, false, 5, 10},  {"no step estimate", 0.1, false, 0, 10},
                          {"eleven levels", 0.1, false, 5, 11}};
    for (const Case& c : cases) {
        KrxInterpol table;
        EXPECT_FALSE(table.TraceFunction(f, c.step, c.nullStart ? nullptr : good, c.estimate, c.halvings))
            << c.what;
        EXPECT_EQ(table.GetCount(), 0) << c.what;
        EXPECT_FALSE(table.IsTraced()) << c.what;
    }
    {
        // NaN start, and a start the function cannot snap.
        KrxInterpol table;
        const double nanStart[2] = {nan, 0.0};
        EXPECT_FALSE(table.TraceFunction(f, 0.1, nanStart, 5, 10));
        EXPECT_EQ(table.GetCount(), 0);
        const double centre[2] = {0.0, 0.0};
        EXPECT_FALSE(table.TraceFunction(f, 0.1, centre, 5, 10));
        EXPECT_EQ(table.GetCount(), 0);
    }
    {
        // Unknown counts the rows cannot hold.
        struct Bad : CircleFunction {
            int unknowns = 0;
            int GetUnknownCount() const override { return unknowns; }
        };
        for (int unknowns : {0, 3, -1}) {
            Bad b;
            b.unknowns = unknowns;
            KrxInterpol table;
            EXPECT_FALSE(table.TraceFunction(b, 0.1, good, 5, 10)) << unknowns;
            EXPECT_EQ(table.GetCount(), 0);
        }
    }
    {
        // The base function cannot snap: nothing to trace.
        struct Plain : KrxFunctionM1 {
            double GetTolerance() const override { return 1e-3; }
            int GetValueCount() const override { return 2; }
            int GetUnknownCount() const override { return 2; }
        };
        Plain p;
        KrxInterpol table;
        EXPECT_FALSE(table.TraceFunction(p, 0.1, good, 5, 10));
    }
}

// Where the solution set ends (the snap refuses points beyond an angle), no
// row is stored beyond it and no span bridges over it.
TEST(KrxInterpolTrace, UnsolvableRegionEndsTheDirection) {
    struct Arc : CircleFunction {
        bool SnapAndEvaluate(double* v, double* d1, double* d2) override {
            if (std::atan2(v[1], v[0]) > 1.0) {
                return false;
            }
            return CircleFunction::SnapAndEvaluate(v, d1, d2);
        }
    };
    Arc f;
    KrxInterpol table;
    const double start[2] = {1.0, 0.0};
    EXPECT_TRUE(table.TraceFunction(f, 0.3, start, 4, 10));
    for (int i = 0; i < table.GetCount(); ++i) {
        EXPECT_LE(f.Angle(table.GetRow(i)), 1.0);
        EXPECT_LE(f.RadialError(table.GetRow(i)), f.tolerance);
    }
    EXPECT_GT(f.Angle(table.GetRow(table.GetCount() - 1)), 0.99);
    double pair[2];
    EXPECT_EQ(table.GetEndSnap(pair), 3);
}

// A span is accepted only when its middle could be snapped: a function that
// cannot snap a band of angles never gets a span whose middle lies there,
// though the predictions jump over the band.
TEST(KrxInterpolTrace, SpansWithAnUnsnappableMiddleAreNotAccepted) {
    struct Holed : CircleFunction {
        static bool InHole(double angle) { return angle > 0.55 && angle < 0.65; }
        bool SnapAndEvaluate(double* v, double* d1, double* d2) override {
            if (InHole(std::atan2(v[1], v[0]))) {
                return false;
            }
            return CircleFunction::SnapAndEvaluate(v, d1, d2);
        }
    };
    Holed f;
    KrxInterpol table;
    const double start[2] = {1.0, 0.0};
    table.TraceFunction(f, 0.3, start, 3, 10);
    ASSERT_GT(table.GetCount(), 3);
    int bridging = 0;
    for (int i = 0; i < table.GetCount(); ++i) {
        EXPECT_FALSE(Holed::InHole(f.Angle(table.GetRow(i))));
        EXPECT_LE(f.RadialError(table.GetRow(i)), f.tolerance);
        if (i > 0) {
            const double a = f.Angle(table.GetRow(i - 1));
            const double b = f.Angle(table.GetRow(i));
            bridging += a < 0.55 && b > 0.65 ? 1 : 0;
            double mid[2];
            ASSERT_TRUE(table.Evaluate(0.5 * (table.GetParameter(i - 1) + table.GetParameter(i)), 0, 2, 0, mid));
            EXPECT_FALSE(Holed::InHole(f.Angle(mid))) << i;
        }
    }
    // The trace did get past the band (by a span whose middle lies beyond it).
    EXPECT_EQ(bridging, 1);
}

// The trace's rules are relative to the step and the function's tolerance:
// the same circle scaled by 1e-3 and 1e3 (radius, tolerance and step alike)
// is traced into the same rows, scaled.
TEST(KrxInterpolTrace, ScaledDataTracesAlike) {
    int reference = -1;
    for (double scale : {1e-3, 1.0, 1e3}) {
        CircleFunction f;
        f.radius = 1.5 * scale;
        f.cx = 0.5 * scale;
        f.tolerance = 1e-5 * scale;
        KrxInterpol table;
        const double start[2] = {2.0 * scale, 0.1 * scale};
        ASSERT_TRUE(table.TraceFunction(f, 0.3 * scale, start, 4, 10)) << scale;
        if (reference < 0) {
            reference = table.GetCount();
        }
        EXPECT_EQ(table.GetCount(), reference) << scale;
        for (int i = 0; i < table.GetCount(); ++i) {
            EXPECT_LE(f.RadialError(table.GetRow(i)), f.tolerance) << scale;
        }
        ForEachInteriorPoint(table, 0, 2, [&](const double* p, int span) {
            EXPECT_LE(f.RadialError(p), f.tolerance) << scale << " " << span;
        });
    }
}
