// Distance queries: point to curve, surface and surface boundary, curve to
// curve and segment to curve, boundary to boundary and wire to wire, checked
// against dense sampling, brute force and closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "QueryShapes.h"

namespace {

using CurveRef = HevKrRefPtr<KrxNurbsMonoForm>;
using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

Krx3DPoint DistanceQueriesPointOf(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

Krx3DPoint DistanceQueriesPointOf(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

double DistanceQueriesDot(const Krx3DVector& a, const Krx3DVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A wavy bicubic patch over [0, 1] x [0, 2] (V not normalised), spanning
// about 3 x 3 units.
SurfaceRef WavyPatch() {
    const double kv[3] = {0.0, 1.0, 2.0};
    const int mv[3] = {4, 1, 4};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            net.insert(net.end(), {1.0 * i + 0.1 * j, 0.75 * j, 0.4 * std::sin(1.1 * i + 0.6 * j)});
        }
    }
    return SurfaceRef::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 3, kv, mv), 3, false));
}

// Smallest distance over a dense sampling of the curve between a and b.
double SampledCurveDistance(const KrxCurve& c, const Krx3DPoint& p, double a, double b) {
    double best = std::numeric_limits<double>::max();
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        best = std::min(best, p.DistanceTo(DistanceQueriesPointOf(c, a + (b - a) * i / n)));
    }
    return best;
}

// The same over one boundary (side as in the queries) or the whole surface.
double SampledBoundaryDistance(const KrxNurbsDiPar& s, int side, const Krx3DPoint& p) {
    double sU = 0, eU = 0, sV = 0, eV = 0;
    s.GetDomain(sU, eU, sV, eV);
    double best = std::numeric_limits<double>::max();
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        const double f = static_cast<double>(i) / n;
        const double u = side == 1 ? sU : side == 3 ? eU : sU + f * (eU - sU);
        const double v = side == 0 ? sV : side == 2 ? eV : sV + f * (eV - sV);
        best = std::min(best, p.DistanceTo(DistanceQueriesPointOf(s, u, v)));
    }
    return best;
}

double SampledSurfaceDistance(const KrxNurbsDiPar& s, const Krx3DPoint& p) {
    double sU = 0, eU = 0, sV = 0, eV = 0;
    s.GetDomain(sU, eU, sV, eV);
    double best = std::numeric_limits<double>::max();
    const int n = 300;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            best = std::min(best, p.DistanceTo(DistanceQueriesPointOf(s, sU + (eU - sU) * i / n, sV + (eV - sV) * j / n)));
        }
    }
    return best;
}

CurveRef DistanceQueriesSegment(const Krx3DPoint& a, const Krx3DPoint& b) {
    return QueryShapes::Polynomial({a[0], a[1], a[2], b[0], b[1], b[2]}, 2);
}

}  // namespace

TEST(DistanceQueries, PointCurveDistanceAgainstSampling) {
    CurveRef wave = QueryShapes::WavyCubic();
    const Krx3DPoint points[] = {{2.2, 1.5, 1.0}, {4.1, -2.0, 0.3}, {6.5, 0.0, 3.0}, {-2.0, 0.5, 0.0},
                                 {10.0, 1.0, 3.0}};
    for (const Krx3DPoint& p : points) {
        SCOPED_TRACE(p[0]);
        for (const bool useStart : {false, true}) {
            double t = useStart ? 0.5 : -7.0;
            const double d = PointCurveDistance(wave.Get(), p, t, useStart, 0.0);
            ASSERT_GE(t, 0.0);
            ASSERT_LE(t, 1.0);
            EXPECT_NEAR(d, p.DistanceTo(DistanceQueriesPointOf(*wave, t)), 1e-12);
            // From the samples the nearest foot is found; a start may end at
            // another local foot, which is never nearer than the nearest.
            const double sampled = SampledCurveDistance(*wave, p, 0.0, 1.0);
            if (!useStart) {
                EXPECT_NEAR(d, sampled, 1e-6);
            }
            EXPECT_GE(d, sampled - 1e-6);
            // A foot inside the domain is normal to the curve.
            if (t > 1e-9 && t < 1.0 - 1e-9) {
                double c[3], d1[3];
                wave->Evaluate(t, c, d1);
                const Krx3DVector w(p[0] - c[0], p[1] - c[1], p[2] - c[2]);
                const Krx3DVector tangent(d1[0], d1[1], d1[2]);
                EXPECT_NEAR(DistanceQueriesDot(w, tangent) / tangent.Length(), 0.0, 1e-6);
            }
        }
    }
}

TEST(DistanceQueries, PointCurveDistanceBeyondTheEnd) {
    CurveRef line = DistanceQueriesSegment({0, 0, 0}, {2, 0, 0});
    const Krx3DPoint beyond(2.8, 0.5, 0.0);
    // Margin 0: clamped to the end.
    double t = 0.0;
    EXPECT_NEAR(PointCurveDistance(line.Get(), beyond, t, false, 0.0), std::hypot(0.8, 0.5), 1e-12);
    EXPECT_EQ(t, 1.0);
    // Margin 0.5: the extended curve; the foot lies beyond the domain.
    t = 0.0;
    EXPECT_NEAR(PointCurveDistance(line.Get(), beyond, t, false, 0.5), 0.5, 1e-9);
    EXPECT_NEAR(t, 1.4, 1e-9);
    // No curve.
    t = 0.25;
    EXPECT_EQ(PointCurveDistance(nullptr, beyond, t, false, 0.0), -1.0);
    EXPECT_EQ(t, 0.25);
}

TEST(DistanceQueries, PointSurfaceDistanceAgainstSampling) {
    SurfaceRef patch = WavyPatch();
    const Krx3DPoint inside[] = {{1.5, 1.4, 1.0}, {0.7, 2.1, -0.8}, {2.2, 0.6, 0.4}};
    for (const Krx3DPoint& p : inside) {
        SCOPED_TRACE(p[0]);
        double uv[2] = {0.0, 0.0};
        const double d = PointSurfaceDistance(patch.Get(), p, uv, false);
        EXPECT_NEAR(d, SampledSurfaceDistance(*patch, p), 1e-4);
        EXPECT_NEAR(d, p.DistanceTo(DistanceQueriesPointOf(*patch, uv[0], uv[1])), 1e-12);
        // Normal foot.
        Krx3DVector su, sv;
        patch->EvaluateFirstTo(uv, su, sv);
        const Krx3DPoint f = DistanceQueriesPointOf(*patch, uv[0], uv[1]);
        const Krx3DVector w(p[0] - f[0], p[1] - f[1], p[2] - f[2]);
        EXPECT_NEAR(DistanceQueriesDot(w, su) / su.Length(), 0.0, 1e-6);
        EXPECT_NEAR(DistanceQueriesDot(w, sv) / sv.Length(), 0.0, 1e-6);
    }
    // Beside the patch: the foot is taken on the nearest boundary.
    const Krx3DPoint outside[] = {{-2.0, 1.5, 0.0}, {1.5, 5.0, 0.5}, {5.0, -1.0, -1.0}};
    for (const Krx3DPoint& p : outside) {
        SCOPED_TRACE(p[1]);
        double uv[2] = {0.3, 0.3};
        const double d = PointSurfaceDistance(patch.Get(), p, uv, false);
        EXPECT_GE(uv[0], 0.0);
        EXPECT_LE(uv[0], 1.0);
        EXPECT_GE(uv[1], 0.0);
        EXPECT_LE(uv[1], 2.0);
        EXPECT_NEAR(d, SampledSurfaceDistance(*patch, p), 1e-4);
    }
    // From a start.
    double uv[2] = {0.5, 1.0};
    const Krx3DPoint p = DistanceQueriesPointOf(*patch, 0.45, 1.2);
    EXPECT_NEAR(PointSurfaceDistance(patch.Get(), p, uv, true), 0.0, 1e-9);
    EXPECT_NEAR(uv[0], 0.45, 1e-7);
    EXPECT_NEAR(uv[1], 1.2, 1e-7);
    // No surface.
    EXPECT_EQ(PointSurfaceDistance(nullptr, p, uv, false), -1.0);
}

TEST(DistanceQueries, PointBoundaryDistancePerSide) {
    SurfaceRef patch = WavyPatch();
    const Krx3DPoint points[] = {{1.5, 1.5, 2.0}, {-1.0, -1.0, 0.0}, {4.0, 4.0, 1.0}, {0.2, 0.5, -0.5}};
    for (const Krx3DPoint& p : points) {
        for (int side = 0; side < 4; ++side) {
            SCOPED_TRACE(testing::Message() << "side " << side << " point " << p[0]);
            double uv[2] = {-9.0, -9.0};
            const double d = PointBoundaryDistance(side, patch.Get(), p, uv, 1);
            // The boundary point lies on that side.
            if (side == 0) {
                EXPECT_EQ(uv[1], 0.0);
            } else if (side == 1) {
                EXPECT_EQ(uv[0], 0.0);
            } else if (side == 2) {
                EXPECT_EQ(uv[1], 2.0);
            } else {
                EXPECT_EQ(uv[0], 1.0);
            }
            // The squared distance of the nearest boundary point.
            EXPECT_NEAR(d, p.SquaredDistanceTo(DistanceQueriesPointOf(*patch, uv[0], uv[1])), 1e-12);
            const double sampled = SampledBoundaryDistance(*patch, side, p);
            EXPECT_NEAR(std::sqrt(d), sampled, 1e-6);
        }
    }
    double uv[2] = {0.0, 0.0};
    EXPECT_EQ(PointBoundaryDistance(0, nullptr, points[0], uv, 1), -1.0);
    EXPECT_EQ(PointBoundaryDistance(4, patch.Get(), points[0], uv, 1), -1.0);
    EXPECT_EQ(PointBoundaryDistance(-1, patch.Get(), points[0], uv, 1), -1.0);
}

TEST(DistanceQueries, CurveCurveDistanceOfSkewLines) {
    // Lines along (1, 0, 0) and (1, 1, 0)/sqrt 2 at heights 0 and 2: the
    // common perpendicular joins (3, 0, 0) and (3, 0, 2) (closed form).
    KrxLine first(Krx3DPoint(-1, 0, 0), Krx3DPoint(7, 0, 0));
    KrxLine second(Krx3DPoint(1, -2, 2), Krx3DPoint(6, 3, 2));
    double t1 = 0.0;
    double t2 = 0.0;
    const double d = CurveCurveDistance(&first, &second, t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
    EXPECT_NEAR(d, 4.0, 1e-10);  // squared
    EXPECT_NEAR(t1, 4.0, 1e-7);  // arc length from (-1, 0, 0)
    EXPECT_NEAR(t2, 2.0 * std::sqrt(2.0), 1e-7);
    // The same with the end check: no end pair is near.
    EXPECT_NEAR(CurveCurveDistance(&first, &second, t1, t2, true, 0.01, 1, 0.0, 0.0, -1), 4.0, 1e-10);
}

TEST(DistanceQueries, CurveCurveDistanceOfCrossingCurves) {
    CurveRef wave = QueryShapes::WavyCubic();
    // A segment through two points of the wave crosses it there.
    const Krx3DPoint a = DistanceQueriesPointOf(*wave, 0.3);
    const Krx3DPoint b = DistanceQueriesPointOf(*wave, 0.3) + Krx3DVector(0.0, 0.0, 2.0);
    CurveRef across = DistanceQueriesSegment(a - Krx3DVector(0.0, 0.0, 1.0), b);
    double t1 = 0.0;
    double t2 = 0.0;
    const double d = CurveCurveDistance(wave.Get(), across.Get(), t1, t2, true, 1e-6, 2, 0.0, 0.0, -1);
    EXPECT_LT(d, 1e-12);
    EXPECT_NEAR(t1, 0.3, 1e-6);
    EXPECT_NEAR(t2, 1.0 / 3.0, 1e-6);
    EXPECT_LT(DistanceQueriesPointOf(*wave, t1).DistanceTo(DistanceQueriesPointOf(*across, t2)), 1e-7);

    double s1 = 0.0, s2 = 0.0;
    const Krx3DLine line(a - Krx3DVector(0.0, 0.0, 1.0), b);
    EXPECT_LT(LineCurveDistance(line, wave.Get(), s1, s2, false, 0.0), 1e-12);
    EXPECT_NEAR(s1, 1.0 / 3.0, 1e-6);  // fraction along the segment
    EXPECT_NEAR(s2, 0.3, 1e-6);
}

TEST(DistanceQueries, CurveCurveDistanceBeyondTheDomains) {
    // The lines' common perpendicular joins (3, 0, 0) and (3, 0, 1): beyond
    // the first segment [0, 1] along x, inside the second.
    CurveRef first = DistanceQueriesSegment({0, 0, 0}, {1, 0, 0});
    CurveRef second = DistanceQueriesSegment({1, -2, 1}, {5, 2, 1});
    const auto sampled = [&](double e0, double e1) {
        double best = std::numeric_limits<double>::max();
        const int n = 1500;
        for (int i = 0; i <= n; ++i) {
            const Krx3DPoint p = DistanceQueriesPointOf(*first, -e0 + (1.0 + e0 + e1) * i / n);
            for (int j = 0; j <= n; ++j) {
                best = std::min(best, p.SquaredDistanceTo(DistanceQueriesPointOf(*second, -e0 + (1.0 + e0 + e1) * j / n)));
            }
        }
        return best;
    };
    double t1 = 0.0, t2 = 0.0;
    // With the end check the exceeded end is projected onto the other curve:
    // the true minimum over both domains, (1, 0, 0) to (2, -1, 1).
    double d = CurveCurveDistance(first.Get(), second.Get(), t1, t2, true, 1e-3, 1, 0.0, 0.0, -1);
    EXPECT_NEAR(d, 3.0, 1e-9);
    EXPECT_NEAR(d, sampled(0.0, 0.0), 1e-4);
    EXPECT_EQ(t1, 1.0);
    EXPECT_NEAR(t2, 0.25, 1e-7);
    // Without it the parameters are only clamped.
    d = CurveCurveDistance(first.Get(), second.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
    EXPECT_EQ(t1, 1.0);
    EXPECT_NEAR(d, DistanceQueriesPointOf(*first, t1).SquaredDistanceTo(DistanceQueriesPointOf(*second, t2)), 1e-12);
    EXPECT_GE(d, 3.0 - 1e-9);
    // Extended by three domain lengths at the end: the perpendicular is
    // reached.
    d = CurveCurveDistance(first.Get(), second.Get(), t1, t2, true, 1e-3, 1, 0.0, 3.0, -1);
    EXPECT_NEAR(d, 1.0, 1e-9);
    EXPECT_NEAR(t1, 3.0, 1e-7);
    EXPECT_NEAR(t2, 0.5, 1e-7);
    EXPECT_NEAR(d, sampled(0.0, 3.0), 1e-3);
    // Extended at the start only: the end stays the limit.
    d = CurveCurveDistance(first.Get(), second.Get(), t1, t2, true, 1e-3, 1, 3.0, 0.0, -1);
    EXPECT_NEAR(d, 3.0, 1e-9);
}

TEST(DistanceQueries, CurveCurveDistanceEndCheck) {
    // End of the first 0.005 from the start of the second, and the first's
    // start 0.004 from the second's end: (1, 0) comes before (0, 1).
    CurveRef first = DistanceQueriesSegment({0, 0, 0}, {1, 0, 0});
    CurveRef second = QueryShapes::Polynomial({1.005, 0, 0, 1.5, 1, 0, 0.5, 1, 0, 0.0, 0.004, 0}, 4);
    double t1 = 0.5, t2 = 0.5;
    double d = CurveCurveDistance(first.Get(), second.Get(), t1, t2, true, 0.01, 1, 0.0, 0.0, -1);
    EXPECT_NEAR(d, 0.005, 1e-12);  // plain distance
    EXPECT_EQ(t1, 1.0);
    EXPECT_EQ(t2, 0.0);
    // With a tolerance between the two gaps only (0, 1) answers.
    d = CurveCurveDistance(first.Get(), second.Get(), t1, t2, true, 0.0045, 1, 0.0, 0.0, -1);
    EXPECT_NEAR(d, 0.004, 1e-12);
    EXPECT_EQ(t1, 0.0);
    EXPECT_EQ(t2, 1.0);
    // Missing curves: -1, parameters untouched.
    t1 = 7.0;
    EXPECT_EQ(CurveCurveDistance(nullptr, second.Get(), t1, t2, true, 0.01, 1, 0.0, 0.0, -1), -1.0);
    EXPECT_EQ(CurveCurveDistance(first.Get(), nullptr, t1, t2, true, 0.01, 1, 0.0, 0.0, -1), -1.0);
    EXPECT_EQ(t1, 7.0);
    const Krx3DLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    EXPECT_EQ(LineCurveDistance(line, nullptr, t1, t2, true, 0.01), -1.0);
}

TEST(DistanceQueries, DegenerateInputsGiveFiniteResults) {
    // A boundary collapsed to a point: the distance to that point.
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {0.5 * i * j, 0.5 * i * (2 - j), 0.1 * i});
        }
    }
    auto fan = SurfaceRef::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false));
    const Krx3DPoint p(1.0, 2.0, 3.0);
    double uv[2] = {0.5, 0.5};
    const double d = PointBoundaryDistance(1, fan.Get(), p, uv, 1);  // u = 0: the apex
    EXPECT_NEAR(d, p.SquaredDistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
    EXPECT_EQ(uv[0], 0.0);

    // A segment of zero length against a curve: the distance of its point.
    CurveRef wave = QueryShapes::WavyCubic();
    const Krx3DPoint q(4.0, 3.0, 1.0);
    const Krx3DLine point(q, q);
    double t1 = 0.0, t2 = 0.0;
    const double m = LineCurveDistance(point, wave.Get(), t1, t2, false, 0.0);
    ASSERT_TRUE(std::isfinite(m));
    EXPECT_NEAR(std::sqrt(m), SampledCurveDistance(*wave, q, 0.0, 1.0), 1e-6);
}

namespace {

// A flat bilinear patch over [0, 2] x [1, 3] whose boundary `side` runs from
// a to b with increasing parameter; the patch spans `across` away from it.
SurfaceRef PatchWithBoundary(int side, const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DVector& across) {
    // Corners P[i][j], i along u, j along v.
    Krx3DPoint P[2][2];
    const int fixedIndex = side == 0 || side == 1 ? 0 : 1;  // the boundary's fixed end
    for (int k = 0; k < 2; ++k) {
        const Krx3DPoint onBoundary = k == 0 ? a : b;
        const Krx3DPoint beside = fixedIndex == 0 ? onBoundary + across : onBoundary - across;
        if (side == 0 || side == 2) {  // v fixed, u = k
            P[k][fixedIndex] = onBoundary;
            P[k][1 - fixedIndex] = beside;
        } else {  // u fixed, v = k
            P[fixedIndex][k] = onBoundary;
            P[1 - fixedIndex][k] = beside;
        }
    }
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.insert(net.end(), {P[i][j][0], P[i][j][1], P[i][j][2]});
        }
    }
    return SurfaceRef::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 2.0, 0.001), KrxKnotVector(2, 1.0, 3.0, 0.001), 3, false));
}

// Whether (u, v) lies on boundary side of the surface.
void ExpectOnSide(const KrxNurbsDiPar& s, int side, const double* uv) {
    double sU = 0, eU = 0, sV = 0, eV = 0;
    s.GetDomain(sU, eU, sV, eV);
    switch (side) {
        case 0: EXPECT_EQ(uv[1], sV); break;
        case 1: EXPECT_EQ(uv[0], sU); break;
        case 2: EXPECT_EQ(uv[1], eV); break;
        default: EXPECT_EQ(uv[0], eU); break;
    }
    EXPECT_GE(uv[0], sU);
    EXPECT_LE(uv[0], eU);
    EXPECT_GE(uv[1], sV);
    EXPECT_LE(uv[1], eV);
}

// n + 1 points evenly spaced in the varying parameter along a boundary.
std::vector<Krx3DPoint> DistanceQueriesSampleBoundary(const KrxNurbsDiPar& s, int side, int n) {
    double sU = 0, eU = 0, sV = 0, eV = 0;
    s.GetDomain(sU, eU, sV, eV);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i <= n; ++i) {
        const double f = static_cast<double>(i) / n;
        const double u = side == 1 ? sU : side == 3 ? eU : sU + f * (eU - sU);
        const double v = side == 0 ? sV : side == 2 ? eV : sV + f * (eV - sV);
        points.push_back(DistanceQueriesPointOf(s, u, v));
    }
    return points;
}

}  // namespace

TEST(DistanceQueries, BoundaryBoundaryDistanceOfSkewLinesOnEverySide) {
    // Boundaries along (1, 0, 0) at height 0 and along (1, 1, 0) at height 2:
    // the common perpendicular joins (3, 0, 0) and (3, 0, 2), squared
    // distance 4, whichever sides carry them.
    for (int side1 = 0; side1 < 4; ++side1) {
        for (int side2 = 0; side2 < 4; ++side2) {
            SCOPED_TRACE(testing::Message() << "sides " << side1 << " " << side2);
            SurfaceRef first = PatchWithBoundary(side1, {-1, 0, 0}, {7, 0, 0}, {0, 0.5, -1});
            SurfaceRef second = PatchWithBoundary(side2, {1, -2, 2}, {6, 3, 2}, {0.3, -0.2, 1});
            double uv1[2] = {-9, -9};
            double uv2[2] = {-9, -9};
            const double d = BoundaryBoundaryDistance(side1, first.Get(), side2, second.Get(), uv1, uv2);
            EXPECT_NEAR(d, 4.0, 1e-10);
            ExpectOnSide(*first, side1, uv1);
            ExpectOnSide(*second, side2, uv2);
            const Krx3DPoint p1 = DistanceQueriesPointOf(*first, uv1[0], uv1[1]);
            const Krx3DPoint p2 = DistanceQueriesPointOf(*second, uv2[0], uv2[1]);
            EXPECT_LT(p1.DistanceTo(Krx3DPoint(3, 0, 0)), 1e-7);
            EXPECT_LT(p2.DistanceTo(Krx3DPoint(3, 0, 2)), 1e-7);
            EXPECT_NEAR(d, p1.SquaredDistanceTo(p2), 1e-12);
        }
    }
}

TEST(DistanceQueries, BoundaryBoundaryDistanceOfTouchingBoundaries) {
    // Two patches sharing an edge: the far side (v end) of the first is the
    // near side (v start) of the second.
    SurfaceRef first = PatchWithBoundary(2, {0, 0, 0}, {4, 1, 0}, {0, 1, 0.5});
    SurfaceRef second = PatchWithBoundary(0, {0, 0, 0}, {4, 1, 0}, {0.2, 1, -0.7});
    double uv1[2] = {0, 0};
    double uv2[2] = {0, 0};
    double d = BoundaryBoundaryDistance(2, first.Get(), 0, second.Get(), uv1, uv2);
    EXPECT_LT(d, 1e-20);
    ExpectOnSide(*first, 2, uv1);
    ExpectOnSide(*second, 0, uv2);
    EXPECT_LT(DistanceQueriesPointOf(*first, uv1[0], uv1[1]).DistanceTo(DistanceQueriesPointOf(*second, uv2[0], uv2[1])), 1e-9);

    // Boundaries crossing in the plane z = 0 at (2, 0.5, 0).
    SurfaceRef crossing = PatchWithBoundary(3, {2, -1, 0}, {2, 3, 0}, {0, 0, 1});
    d = BoundaryBoundaryDistance(2, first.Get(), 3, crossing.Get(), uv1, uv2);
    EXPECT_LT(d, 1e-20);
    EXPECT_LT(DistanceQueriesPointOf(*first, uv1[0], uv1[1]).DistanceTo(Krx3DPoint(2, 0.5, 0)), 1e-7);
    EXPECT_LT(DistanceQueriesPointOf(*crossing, uv2[0], uv2[1]).DistanceTo(Krx3DPoint(2, 0.5, 0)), 1e-7);
}

TEST(DistanceQueries, BoundaryBoundaryDistanceAgainstSampling) {
    SurfaceRef wavy = WavyPatch();
    // A second wavy patch lying across the first, above and beside it.
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.insert(net.end(), {0.3 + 0.9 * j, -0.6 + 1.1 * i, 0.8 + 0.35 * std::cos(0.9 * i - 0.5 * j)});
        }
    }
    auto other = SurfaceRef::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, -1.0, 2.0, 0.001), 3, false));
    for (int side1 = 0; side1 < 4; ++side1) {
        const std::vector<Krx3DPoint> q1 = DistanceQueriesSampleBoundary(*wavy, side1, 2000);
        for (int side2 = 0; side2 < 4; ++side2) {
            SCOPED_TRACE(testing::Message() << "sides " << side1 << " " << side2);
            const std::vector<Krx3DPoint> q2 = DistanceQueriesSampleBoundary(*other, side2, 2000);
            double sampled = std::numeric_limits<double>::max();
            for (const Krx3DPoint& a : q1) {
                for (const Krx3DPoint& b : q2) {
                    sampled = std::min(sampled, a.SquaredDistanceTo(b));
                }
            }
            double uv1[2] = {0, 0};
            double uv2[2] = {0, 0};
            const double d = BoundaryBoundaryDistance(side1, wavy.Get(), side2, other.Get(), uv1, uv2);
            ExpectOnSide(*wavy, side1, uv1);
            ExpectOnSide(*other, side2, uv2);
            EXPECT_NEAR(d, DistanceQueriesPointOf(*wavy, uv1[0], uv1[1]).SquaredDistanceTo(DistanceQueriesPointOf(*other, uv2[0], uv2[1])),
                        1e-12);
            EXPECT_NEAR(std::sqrt(d), std::sqrt(sampled), 1e-4);
        }
    }
}

TEST(DistanceQueries, BoundaryBoundaryDistanceRejectsMissingInput) {
    SurfaceRef patch = WavyPatch();
    double uv1[2] = {7, 7};
    double uv2[2] = {8, 8};
    EXPECT_EQ(BoundaryBoundaryDistance(0, nullptr, 0, patch.Get(), uv1, uv2), -1.0);
    EXPECT_EQ(BoundaryBoundaryDistance(0, patch.Get(), 0, nullptr, uv1, uv2), -1.0);
    EXPECT_EQ(BoundaryBoundaryDistance(4, patch.Get(), 0, patch.Get(), uv1, uv2), -1.0);
    EXPECT_EQ(BoundaryBoundaryDistance(0, patch.Get(), -1, patch.Get(), uv1, uv2), -1.0);
    EXPECT_EQ(uv1[0], 7.0);
    EXPECT_EQ(uv2[1], 8.0);
    // A surface against its own opposite boundaries: the sampled minimum.
    const double d = BoundaryBoundaryDistance(0, patch.Get(), 2, patch.Get(), uv1, uv2);
    EXPECT_GT(d, 0.0);
    EXPECT_NEAR(d, DistanceQueriesPointOf(*patch, uv1[0], uv1[1]).SquaredDistanceTo(DistanceQueriesPointOf(*patch, uv2[0], uv2[1])), 1e-12);
}

namespace {

using WireRef = HevKrRefPtr<KrxWire>;

// An open polyline wire of segments (as lines).
WireRef Polyline(const std::vector<Krx3DPoint>& vertices) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (std::size_t k = 1; k < vertices.size(); ++k) {
        curves.push_back(HevKrRefPtr<KrxCurve>::Adopt(new KrxLine(vertices[k - 1], vertices[k])));
    }
    return WireRef::Adopt(new KrxWire(std::move(curves)));
}

// The points where two planar (z = 0) polylines cross, by segment pairs.
std::vector<Krx3DPoint> PolylineCrossings(const std::vector<Krx3DPoint>& a, const std::vector<Krx3DPoint>& b) {
    std::vector<Krx3DPoint> crossings;
    for (std::size_t i = 1; i < a.size(); ++i) {
        for (std::size_t j = 1; j < b.size(); ++j) {
            const double rx = a[i][0] - a[i - 1][0], ry = a[i][1] - a[i - 1][1];
            const double sx = b[j][0] - b[j - 1][0], sy = b[j][1] - b[j - 1][1];
            const double den = rx * sy - ry * sx;
            if (std::fabs(den) < 1e-14) {
                continue;
            }
            const double qx = b[j - 1][0] - a[i - 1][0], qy = b[j - 1][1] - a[i - 1][1];
            const double t = (qx * sy - qy * sx) / den;
            const double u = (qx * ry - qy * rx) / den;
            if (t < -1e-12 || t > 1 + 1e-12 || u < -1e-12 || u > 1 + 1e-12) {
                continue;
            }
            const Krx3DPoint p(a[i - 1][0] + t * rx, a[i - 1][1] + t * ry, 0.0);
            // A crossing at a shared vertex is one place.
            bool known = false;
            for (const Krx3DPoint& c : crossings) {
                known = known || c.DistanceTo(p) < 1e-9;
            }
            if (!known) {
                crossings.push_back(p);
            }
        }
    }
    return crossings;
}

// The contacts that touch (measure below the tolerance), as points on wire 1.
std::vector<Krx3DPoint> TouchingPoints(KrxWire& wire, const KrxWireContacts& c, double tolerance) {
    std::vector<Krx3DPoint> points;
    for (std::size_t k = 0; k < c.measures.size(); ++k) {
        if (c.measures[k] < tolerance) {
            Krx3DPoint p;
            wire.EvaluateCurveAt(c.parameters1[k], c.curves1[k], p);
            points.push_back(p);
        }
    }
    return points;
}

void ExpectConsistentContacts(KrxWire& w1, KrxWire& w2, const KrxWireContacts& c) {
    const std::size_t n = c.measures.size();
    ASSERT_EQ(c.curves1.size(), n);
    ASSERT_EQ(c.parameters1.size(), n);
    ASSERT_EQ(c.curves2.size(), n);
    ASSERT_EQ(c.parameters2.size(), n);
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) {
            EXPECT_LE(c.measures[k - 1], c.measures[k]);
        }
        ASSERT_GE(c.curves1[k], 0);
        ASSERT_LT(c.curves1[k], w1.GetCurveCount());
        ASSERT_GE(c.curves2[k], 0);
        ASSERT_LT(c.curves2[k], w2.GetCurveCount());
    }
}

}  // namespace

TEST(DistanceQueries, WireWireDistanceFindsEveryCrossingOfTwoPolylines) {
    // A zigzag and a polyline that crosses it five times, once exactly
    // through the vertex (4, 0, 0) of the zigzag (found from both segments
    // there).
    const std::vector<Krx3DPoint> zig = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, 2, 0}, {4, 0, 0}, {5, 2, 0}};
    const std::vector<Krx3DPoint> cut = {{-0.5, 1.0, 0}, {2.5, 1.2, 0}, {3.5, 2.5, 0}, {4.5, -2.5, 0}};
    WireRef w1 = Polyline(zig);
    WireRef w2 = Polyline(cut);
    const std::vector<Krx3DPoint> expected = PolylineCrossings(zig, cut);
    ASSERT_EQ(expected.size(), 5u);
    const double tol = 1e-6;
    KrxWireContacts contacts;
    const double d = WireWireDistance(w1.Get(), w2.Get(), contacts, tol, false, 0.0, 0.0, 0.01);
    EXPECT_LT(d, tol);
    ExpectConsistentContacts(*w1, *w2, contacts);
    const std::vector<Krx3DPoint> touching = TouchingPoints(*w1, contacts, tol);
    // One touching contact per crossing, each at a crossing.
    EXPECT_EQ(touching.size(), expected.size());
    for (const Krx3DPoint& e : expected) {
        int hits = 0;
        for (const Krx3DPoint& p : touching) {
            hits += p.DistanceTo(e) < 1e-5 ? 1 : 0;
        }
        EXPECT_EQ(hits, 1) << e[0] << " " << e[1];
    }
    // Each contact's points on the two wires meet there.
    for (std::size_t k = 0; k < contacts.measures.size(); ++k) {
        if (contacts.measures[k] < tol) {
            Krx3DPoint p, q;
            w1->EvaluateCurveAt(contacts.parameters1[k], contacts.curves1[k], p);
            w2->EvaluateCurveAt(contacts.parameters2[k], contacts.curves2[k], q);
            EXPECT_LT(p.DistanceTo(q), 1e-5);
        }
    }
}

TEST(DistanceQueries, WireWireDistanceFindsEveryCrossingOfCurves) {
    // A wave y = sin(1.7 x) as cubic pieces from one extremum to the next
    // (each piece monotone in y, so it meets a line y = c at most once),
    // against a straight wire of two lines at y = 0.3 meeting at x = 4.1:
    // crossings located by sign changes along a dense sampling of the wave.
    const double kPi = QueryShapes::kPi;
    std::vector<CurveRef> pieces;
    std::vector<KrxCurve*> curves;
    for (int k = 0; k < 4; ++k) {
        const double x0 = (0.5 * kPi + k * kPi) / 1.7;
        const double x1 = x0 + kPi / 1.7;
        std::vector<double> p;
        for (int i = 0; i < 6; ++i) {
            const double x = x0 + (x1 - x0) * i / 5.0;
            p.insert(p.end(), {x, std::sin(1.7 * x), 0.05 * x});
        }
        pieces.push_back(QueryShapes::Polynomial(p, 4));
        curves.push_back(pieces.back().Get());
    }
    WireRef wave = WireRef::Adopt(new KrxWire(curves));
    const double lineZ = 0.05 * 4.1;
    WireRef line = Polyline({{0.0, 0.3, 0.05 * 0.0}, {4.1, 0.3, lineZ}, {9.0, 0.3, 0.05 * 9.0}});
    std::vector<Krx3DPoint> expected;
    for (const KrxCurve* c : curves) {
        const int n = 4000;
        double prev = DistanceQueriesPointOf(*c, 0.0)[1] - 0.3;
        for (int i = 1; i <= n; ++i) {
            const double y = DistanceQueriesPointOf(*c, static_cast<double>(i) / n)[1] - 0.3;
            if ((prev < 0.0) != (y < 0.0)) {
                double lo = static_cast<double>(i - 1) / n, hi = static_cast<double>(i) / n;
                for (int k = 0; k < 60; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    ((DistanceQueriesPointOf(*c, mid)[1] - 0.3 < 0.0) == (prev < 0.0) ? lo : hi) = mid;
                }
                expected.push_back(DistanceQueriesPointOf(*c, 0.5 * (lo + hi)));
            }
            prev = y;
        }
    }
    ASSERT_EQ(expected.size(), 4u);
    const double tol = 1e-6;
    KrxWireContacts contacts;
    const double d = WireWireDistance(wave.Get(), line.Get(), contacts, tol, true, 0.0, 0.0, 0.01);
    EXPECT_LT(d, tol);
    ExpectConsistentContacts(*wave, *line, contacts);
    ASSERT_EQ(contacts.normalised1.size(), contacts.measures.size());
    ASSERT_EQ(contacts.normalised2.size(), contacts.measures.size());
    const std::vector<Krx3DPoint> touching = TouchingPoints(*wave, contacts, tol);
    EXPECT_EQ(touching.size(), expected.size());
    for (const Krx3DPoint& e : expected) {
        int hits = 0;
        for (const Krx3DPoint& p : touching) {
            hits += p.DistanceTo(e) < 1e-5 ? 1 : 0;
        }
        EXPECT_EQ(hits, 1) << e[0];
    }
    // Normalised parameters: the wave pieces run on [0, 1], the lines on
    // their lengths.
    for (std::size_t k = 0; k < contacts.measures.size(); ++k) {
        double s2 = 0.0, e2 = 0.0;
        line->GetCurveDomain(contacts.curves2[k], s2, e2);
        EXPECT_NEAR(contacts.normalised1[k], contacts.parameters1[k], 1e-12);
        EXPECT_NEAR(contacts.normalised2[k], (contacts.parameters2[k] - s2) / (e2 - s2), 1e-12);
    }
}

TEST(DistanceQueries, WireWireDistanceOfParallelWires) {
    // Two collinear-running polylines 1.5 apart, overlapping in x.
    WireRef w1 = Polyline({{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    WireRef w2 = Polyline({{1, 1.5, 0}, {4, 1.5, 0}, {8, 1.5, 0}});
    KrxWireContacts contacts;
    const double d = WireWireDistance(w1.Get(), w2.Get(), contacts, 0.01, false, 0.0, 0.0, 0.01);
    EXPECT_NEAR(d, 2.25, 1e-9);  // squared
    ExpectConsistentContacts(*w1, *w2, contacts);
    // Nothing touches, and no contact is nearer than the wires are.
    for (std::size_t k = 0; k < contacts.measures.size(); ++k) {
        EXPECT_GE(contacts.measures[k], 2.25 - 1e-9);
    }
}

TEST(DistanceQueries, WireWireDistanceAtTheOuterEndsIsAContact) {
    // Wire 1 ends at (1, 0, 0), wire 2 starts at (3, 0, 0) and runs away:
    // their closest points are those outer ends, two apart.
    WireRef w1 = Polyline({{-1, 0.5, 0}, {0, 0, 0}, {1, 0, 0}});
    WireRef w2 = Polyline({{3, 0, 0}, {5, 1, 0}, {7, 3, 0}});
    KrxWireContacts contacts;
    const double d = WireWireDistance(w1.Get(), w2.Get(), contacts, 0.01, false, 0.0, 0.0, 1e-3);
    EXPECT_NEAR(d, 4.0, 1e-9);
    ExpectConsistentContacts(*w1, *w2, contacts);
    ASSERT_EQ(contacts.measures.size(), 1u);
    EXPECT_NEAR(contacts.measures[0], 4.0, 1e-9);
    EXPECT_EQ(contacts.curves1[0], 1);
    EXPECT_EQ(contacts.curves2[0], 0);
    EXPECT_NEAR(contacts.parameters1[0], 1.0, 1e-12);  // the line's end (length 1)
    EXPECT_NEAR(contacts.parameters2[0], 0.0, 1e-12);
}

TEST(DistanceQueries, WireWireDistanceMissingAndEmptyWires) {
    WireRef w = Polyline({{0, 0, 0}, {1, 0, 0}});
    WireRef empty = WireRef::Adopt(new KrxWire());
    KrxWireContacts contacts;
    contacts.measures.push_back(5.0);
    EXPECT_EQ(WireWireDistance(nullptr, w.Get(), contacts, 0.01, false, 0.0, 0.0, 0.01), -1.0);
    EXPECT_EQ(WireWireDistance(w.Get(), nullptr, contacts, 0.01, false, 0.0, 0.0, 0.01), -1.0);
    ASSERT_EQ(contacts.measures.size(), 1u);  // untouched
    EXPECT_EQ(WireWireDistance(empty.Get(), w.Get(), contacts, 0.01, false, 0.0, 0.0, 0.01), -1.0);
    EXPECT_TRUE(contacts.measures.empty());
    EXPECT_TRUE(contacts.curves1.empty());
}

TEST(DistanceQueries, WireWireContactsFoundTwiceAreMergedKeepingTheSmallerMeasure) {
    // Wire 2 passes just over the x axis at x = 0.0005; wire 1 runs along the
    // x axis with a junction at the origin. The curve ending at the origin
    // meets wire 2 at its end (squared 0.0005^2 + 0.0001^2), the curve
    // beyond it in its interior (squared 0.0001^2): one place, found twice,
    // in either order.
    WireRef w2 = Polyline({{0.0005, -1, 0.0001}, {0.0005, 1, 0.0001}});
    const std::vector<Krx3DPoint> forward = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    const std::vector<Krx3DPoint> backward = {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}};
    for (const auto& vertices : {forward, backward}) {
        SCOPED_TRACE(vertices[0][0]);
        WireRef w1 = Polyline(vertices);
        // Both curve pairs touch within the tolerance.
        for (int i = 0; i < 2; ++i) {
            double t1 = 0.0, t2 = 0.0;
            const double m = CurveCurveDistance(w1->GetCurves()[static_cast<std::size_t>(i)], w2->GetCurves()[0],
                                                t1, t2, true, 0.01, 2, 0.0, 0.0, -1);
            EXPECT_LT(m, 0.01);
        }
        KrxWireContacts contacts;
        const double d = WireWireDistance(w1.Get(), w2.Get(), contacts, 0.01, false, 0.0, 0.0, 0.01);
        EXPECT_NEAR(d, 1e-8, 1e-15);
        ASSERT_EQ(contacts.measures.size(), 1u);
        EXPECT_NEAR(contacts.measures[0], 1e-8, 1e-15);
        Krx3DPoint p;
        w1->EvaluateCurveAt(contacts.parameters1[0], contacts.curves1[0], p);
        EXPECT_LT(p.DistanceTo(Krx3DPoint(0.0005, 0, 0)), 1e-9);
        EXPECT_EQ(contacts.curves1[0], vertices[0][0] < 0.0 ? 1 : 0);
    }
}
