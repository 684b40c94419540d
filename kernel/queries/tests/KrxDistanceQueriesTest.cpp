// Distance queries: point to curve, surface and surface boundary, curve to
// curve and segment to curve, checked against dense sampling and closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "QueryShapes.h"

namespace {

using CurveRef = HevKrRefPtr<KrxNurbsMonoForm>;
using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

Krx3DPoint PointOf(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

Krx3DPoint PointOf(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

double Dot(const Krx3DVector& a, const Krx3DVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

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
        best = std::min(best, p.DistanceTo(PointOf(c, a + (b - a) * i / n)));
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
        best = std::min(best, p.DistanceTo(PointOf(s, u, v)));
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
            best = std::min(best, p.DistanceTo(PointOf(s, sU + (eU - sU) * i / n, sV + (eV - sV) * j / n)));
        }
    }
    return best;
}

CurveRef Segment(const Krx3DPoint& a, const Krx3DPoint& b) {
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
            EXPECT_NEAR(d, p.DistanceTo(PointOf(*wave, t)), 1e-12);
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
                EXPECT_NEAR(Dot(w, tangent) / tangent.Length(), 0.0, 1e-6);
            }
        }
    }
}

TEST(DistanceQueries, PointCurveDistanceBeyondTheEnd) {
    CurveRef line = Segment({0, 0, 0}, {2, 0, 0});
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
        EXPECT_NEAR(d, p.DistanceTo(PointOf(*patch, uv[0], uv[1])), 1e-12);
        // Normal foot.
        Krx3DVector su, sv;
        patch->EvaluateFirstTo(uv, su, sv);
        const Krx3DPoint f = PointOf(*patch, uv[0], uv[1]);
        const Krx3DVector w(p[0] - f[0], p[1] - f[1], p[2] - f[2]);
        EXPECT_NEAR(Dot(w, su) / su.Length(), 0.0, 1e-6);
        EXPECT_NEAR(Dot(w, sv) / sv.Length(), 0.0, 1e-6);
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
    const Krx3DPoint p = PointOf(*patch, 0.45, 1.2);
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
            EXPECT_NEAR(d, p.SquaredDistanceTo(PointOf(*patch, uv[0], uv[1])), 1e-12);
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
    const Krx3DPoint a = PointOf(*wave, 0.3);
    const Krx3DPoint b = PointOf(*wave, 0.3) + Krx3DVector(0.0, 0.0, 2.0);
    CurveRef across = Segment(a - Krx3DVector(0.0, 0.0, 1.0), b);
    double t1 = 0.0;
    double t2 = 0.0;
    const double d = CurveCurveDistance(wave.Get(), across.Get(), t1, t2, true, 1e-6, 2, 0.0, 0.0, -1);
    EXPECT_LT(d, 1e-12);
    EXPECT_NEAR(t1, 0.3, 1e-6);
    EXPECT_NEAR(t2, 1.0 / 3.0, 1e-6);
    EXPECT_LT(PointOf(*wave, t1).DistanceTo(PointOf(*across, t2)), 1e-7);

    double s1 = 0.0, s2 = 0.0;
    const Krx3DLine line(a - Krx3DVector(0.0, 0.0, 1.0), b);
    EXPECT_LT(LineCurveDistance(line, wave.Get(), s1, s2, false, 0.0), 1e-12);
    EXPECT_NEAR(s1, 1.0 / 3.0, 1e-6);  // fraction along the segment
    EXPECT_NEAR(s2, 0.3, 1e-6);
}

TEST(DistanceQueries, CurveCurveDistanceBeyondTheDomains) {
    // The lines' common perpendicular joins (3, 0, 0) and (3, 0, 1): beyond
    // the first segment [0, 1] along x, inside the second.
    CurveRef first = Segment({0, 0, 0}, {1, 0, 0});
    CurveRef second = Segment({1, -2, 1}, {5, 2, 1});
    const auto sampled = [&](double e0, double e1) {
        double best = std::numeric_limits<double>::max();
        const int n = 1500;
        for (int i = 0; i <= n; ++i) {
            const Krx3DPoint p = PointOf(*first, -e0 + (1.0 + e0 + e1) * i / n);
            for (int j = 0; j <= n; ++j) {
                best = std::min(best, p.SquaredDistanceTo(PointOf(*second, -e0 + (1.0 + e0 + e1) * j / n)));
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
    EXPECT_NEAR(d, PointOf(*first, t1).SquaredDistanceTo(PointOf(*second, t2)), 1e-12);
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
    CurveRef first = Segment({0, 0, 0}, {1, 0, 0});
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
