// The shared deviation measurement: its largest value against a brute-force
// scan of closed-form distances, the law subtracted at the foot's arc-length
// position, a knot's two sides, surfaces, wire bodies and what it cannot
// measure.
#include "operators/base/HevKrMeasuredDeviation.h"

#include "UtilityTestSupport.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/tests/ClosedShapes.h"
#include "kernel/queries/tests/QueryShapes.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace measured_deviation_test {

// |z| and the distance from the sphere |X| = r: references in closed form.
double FromPlane(const Krx3DPoint& p, double*) { return std::fabs(p.GetZ()); }
HevKrDistanceReference FromSphere(double r) {
    return [r](const Krx3DPoint& p, double*) {
        return std::fabs(std::sqrt(p.GetX() * p.GetX() + p.GetY() * p.GetY() + p.GetZ() * p.GetZ()) - r);
    };
}

// The largest closed-form distance of the curve on a fine even grid of its
// domain: the figure the measurement must reach without passing it.
double BruteForce(const KrxCurve& curve, const HevKrDistanceReference& reference, int samples) {
    double a = 0.0;
    double b = 0.0;
    const_cast<KrxCurve&>(curve).GetDomain(a, b);
    double largest = 0.0;
    for (int i = 0; i <= samples; ++i) {
        double p[4] = {0, 0, 0, 0};
        curve.Evaluate(a + (b - a) * i / samples, p);
        largest = std::max(largest, reference(Krx3DPoint(p[0], p[1], p[2]), nullptr));
    }
    return largest;
}

struct CurveCase {
    const char* name;
    std::vector<double> points;
    int order;
};

// Wavy curves whose largest height over the plane falls between any grid a
// fitter would use: one Bezier span of high order and many short cubic spans.
TEST(MeasuredDeviation, CurveLargestMatchesABruteForceScan) {
    const CurveCase cases[] = {
        {"order-8 Bezier", {0, 0, 0, 1, 0, 3, 2, 0, -4, 3, 1, 5, 4, 0, -2, 5, 0, 6, 6, 0, -1, 7, 0, 0}, 8},
        {"cubic of 9 spans",
         {0, 0, 0, 1, 0, 1, 2, 0, -1, 3, 0, 2, 4, 0, -3, 5, 0, 0.5, 6, 0, 4, 7, 0, -1, 8, 0, 0, 9, 0, 1, 10, 0, 0, 11, 0, 0},
         4},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial(c.points, c.order);
        const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*curve, FromPlane);
        const double brute = BruteForce(*curve, FromPlane, 200000);
        ASSERT_TRUE(m.valid);
        EXPECT_NEAR(m.deviation, brute, 1e-9 * brute);
        EXPECT_GE(m.deviation, brute * (1.0 - 1e-12));
        EXPECT_NEAR(m.maxDistance, brute, 1e-9 * brute);
        EXPECT_GE(m.minDistance, 0.0);
        double p[4] = {0, 0, 0, 0};
        curve->Evaluate(m.at[0], p);
        EXPECT_NEAR(std::fabs(p[2]), m.deviation, 1e-12);
        EXPECT_NEAR(m.point.GetZ(), p[2], 1e-12);
    }
}

// A polyline's corner is its highest point: the knot itself is measured.
TEST(MeasuredDeviation, TheKnotOfAPeakIsMeasured) {
    const std::vector<double> pts{0, 0, 0, 1, 0, 1.7, 2.3, 0, 0};
    std::vector<double> knots{0.0, 0.37, 1.0};
    std::vector<int> mult{2, 1, 2};
    KrxKnotVector kv(2, 3, knots.data(), mult.data());
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(pts, kv, 3, 1, false));
    const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*curve, FromPlane);
    ASSERT_TRUE(m.valid);
    EXPECT_NEAR(m.deviation, 1.7, 1e-9);
    EXPECT_NEAR(m.at[0], 0.37, 1e-6);
}

// A cutter prolonged a little beyond both ends has two short spans beside
// the one that carries it; the samples go by width, so a narrow peak in the
// long span (a ripple growing towards one end) is found as densely as on a
// curve of one span.
TEST(MeasuredDeviation, ShortEndSpansLeaveTheLongSpanItsSamples) {
    // x(t) = t on [-0.01, 1.01]: the control points at the Greville
    // abscissae of the cubic's knots.
    std::vector<double> knots{-0.01, 0.0, 1.0, 1.01};
    std::vector<int> mult{4, 1, 1, 4};
    KrxKnotVector kv(4, 4, knots.data(), mult.data());
    const double g[6] = {-0.01, -0.02 / 3.0, 0.99 / 3.0, 2.01 / 3.0, 3.02 / 3.0, 1.01};
    std::vector<double> pts;
    for (double x : g) pts.insert(pts.end(), {x, 0.0, 0.0});
    HevKrRefPtr<KrxNurbsMonoForm> line = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(pts, kv, 3, 1, false));
    for (double centre : {0.9, 0.62, 0.13}) {
        SCOPED_TRACE(centre);
        const HevKrDistanceReference ripple = [centre](const Krx3DPoint& p, double*) {
            const double x = p.GetX();
            const double bell = std::exp(-std::pow((x - centre) / 0.04, 2));
            return 1e-3 * std::fabs(std::sin(61.0 * x)) * bell;
        };
        const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*line, ripple);
        const double brute = BruteForce(*line, ripple, 200000);
        ASSERT_TRUE(m.valid);
        // The grid is itself below the true peak by up to its spacing's share.
        EXPECT_NEAR(m.deviation, brute, 1e-6 * brute);
    }
}

// A circle of radius 25 measured against the circle of radius 20 about the
// same centre: exactly 5 everywhere, and a length law growing from 5 to 6
// along the reference's arc length leaves 1 at the end, 0.5 half way round.
TEST(MeasuredDeviation, TheLawIsSubtractedAtTheFootsArcLengthPosition) {
    const double centre[3] = {0, 0, 0};
    HevKrRefPtr<KrxNurbsMonoForm> inner = QueryShapes::CircleArc(20.0, centre, 4);
    HevKrRefPtr<KrxNurbsMonoForm> outer = QueryShapes::CircleArc(25.0, centre, 3);  // three quarters
    const HevKrDistanceReference toInner = HevKrDistanceToCurve(inner.Get());

    const HevKrMeasuredDeviation plain = HevKrMeasureCurveDeviation(*outer, toInner);
    ASSERT_TRUE(plain.valid);
    EXPECT_NEAR(plain.minDistance, 5.0, 1e-7);
    EXPECT_NEAR(plain.maxDistance, 5.0, 1e-7);

    const HevKrMeasuredDeviation constant =
        HevKrMeasureCurveDeviation(*outer, toInner, [](double) { return 5.0; });
    EXPECT_LT(constant.deviation, 1e-7);

    // The outer arc covers three quarters of the inner circle's length, so
    // the largest departure from the growing law is 0.75 at the arc's end.
    const HevKrMeasuredDeviation growing =
        HevKrMeasureCurveDeviation(*outer, toInner, [](double s) { return 5.0 + s; });
    EXPECT_NEAR(growing.deviation, 0.75, 1e-4);
    EXPECT_NEAR(growing.at[0], 3.0, 1e-3);
}

TEST(MeasuredDeviation, SurfaceLargestMatchesABruteForceScan) {
    // A bicubic of 3 x 2 spans with bumps of different heights.
    std::vector<double> net;
    const int nu = 6;
    const int nv = 5;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            net.insert(net.end(), {10.0 * i, 10.0 * j, std::sin(1.3 * i + 0.7 * j * j) * (1.0 + 0.3 * i)});
        }
    }
    KrxNurbsDiPar surface(net, KrxTestCurves::UniformKnots(4, nu), KrxTestCurves::UniformKnots(4, nv), 3, false);
    const HevKrMeasuredDeviation m = HevKrMeasureSurfaceDeviation(surface, FromPlane);
    double brute = 0.0;
    double lowest = 1e300;
    for (int i = 0; i <= 1000; ++i) {
        for (int j = 0; j <= 1000; ++j) {
            const double uv[2] = {i / 1000.0, j / 1000.0};
            Krx3DPoint p;
            surface.EvaluatePointTo(uv, p);
            brute = std::max(brute, std::fabs(p.GetZ()));
            lowest = std::min(lowest, std::fabs(p.GetZ()));
        }
    }
    ASSERT_TRUE(m.valid);
    EXPECT_GE(m.deviation, brute * (1.0 - 1e-9));
    EXPECT_LT(m.deviation, brute * (1.0 + 1e-6));
    EXPECT_LE(m.minDistance, lowest + 1e-6);
}

// The exact sphere measured against its closed form with the radius as the
// law: nothing; against a larger radius: the difference, both ways.
TEST(MeasuredDeviation, SurfaceAgainstAClosedFormWithALaw) {
    KrxNurbsDiPar sphere = ClosedShapes::Sphere(10.0, Krx3DPoint(0, 0, 0));
    const HevKrMeasuredDeviation same = HevKrMeasureSurfaceDeviation(sphere, FromSphere(0.0), [](double) { return 10.0; });
    ASSERT_TRUE(same.valid);
    EXPECT_LT(same.deviation, 1e-9);
    EXPECT_NEAR(same.minDistance, 10.0, 1e-9);
    const HevKrMeasuredDeviation off = HevKrMeasureSurfaceDeviation(sphere, FromSphere(11.5));
    EXPECT_NEAR(off.deviation, 1.5, 1e-9);
    EXPECT_NEAR(off.maxDistance, 1.5, 1e-9);
}

// A surface reference: a wavy curve over the exact cylinder's axis region
// measured against the cylinder by the kernel's foot agrees with the closed
// form |rho - r|.
TEST(MeasuredDeviation, CurveAgainstASurfaceReference) {
    KrxNurbsDiPar cylinder = ClosedShapes::Cylinder(20.0, 50.0);
    HevKrRefPtr<KrxNurbsMonoForm> curve =
        KrxTestCurves::Polynomial({19, 0, 1, 21, 5, 10, 17, 12, 20, 22, 15, 30, 0, 20.5, 40}, 4);
    const HevKrMeasuredDeviation byFoot = HevKrMeasureCurveDeviation(*curve, HevKrDistanceToSurface(&cylinder));
    const HevKrDistanceReference closed = [](const Krx3DPoint& p, double*) {
        return std::fabs(std::hypot(p.GetX(), p.GetY()) - 20.0);
    };
    const HevKrMeasuredDeviation byFormula = HevKrMeasureCurveDeviation(*curve, closed);
    ASSERT_TRUE(byFoot.valid);
    EXPECT_NEAR(byFoot.deviation, byFormula.deviation, 1e-7);
    EXPECT_NEAR(byFoot.deviation, BruteForce(*curve, closed, 100000), 1e-7);
}

TEST(MeasuredDeviation, AWireBodyIsMeasuredOverEveryEdge) {
    HevKrRefPtr<HevKrTopBody> wire = UtilityTest::PolylineBody(
        {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 0, 0.5), Krx3DPoint(6, 0, -2.25), Krx3DPoint(9, 0, 0)});
    const HevKrMeasuredDeviation m = HevKrMeasureBodyCurvesDeviation(*wire, FromPlane);
    ASSERT_TRUE(m.valid);
    EXPECT_NEAR(m.deviation, 2.25, 1e-9);
    EXPECT_NEAR(m.minDistance, 0.0, 1e-9);
    EXPECT_NEAR(m.point.GetX(), 6.0, 1e-6);
}

TEST(MeasuredDeviation, NothingMeasurableIsInvalidNotZero) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial({0, 0, 0, 1, 1, 1, 2, 0, 0}, 3);
    const HevKrMeasuredDeviation never =
        HevKrMeasureCurveDeviation(*curve, [](const Krx3DPoint&, double*) { return -1.0; });
    EXPECT_FALSE(never.valid);
    EXPECT_FALSE(HevKrMeasureCurveDeviation(*curve, HevKrDistanceReference()).valid);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HevKrRefPtr<KrxNurbsMonoForm> broken = KrxTestCurves::Polynomial({0, 0, 0, nan, 1, 1, 2, 0, 0}, 3);
    EXPECT_FALSE(HevKrMeasureCurveDeviation(*broken, FromPlane).valid);
    HevKrRefPtr<HevKrTopBody> empty = HevKrMakeRef<HevKrTopBody>();
    EXPECT_FALSE(HevKrMeasureBodyCurvesDeviation(*empty, FromPlane).valid);
}

}  // namespace measured_deviation_test

namespace measured_deviation_test {

// The nearest of a wire's edges, its foot followed from sample to sample:
// along a path that passes the wire's corners and doubles back, every answer
// is the brute-force distance from the polyline.
TEST(MeasuredDeviation, TheDistanceFromABodysCurvesFollowsItsFootAcrossCorners) {
    const std::vector<Krx3DPoint> corners = {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0),
                                             Krx3DPoint(0, 10, 3)};
    const HevKrRefPtr<HevKrTopBody> wire = UtilityTest::PolylineBody(corners);
    const HevKrDistanceReference reference = HevKrDistanceToBodyCurves(*wire);
    ASSERT_TRUE(reference);
    auto brute = [&](const Krx3DPoint& p) {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
            const Krx3DVector d = corners[i + 1] - corners[i];
            const double t = std::min(1.0, std::max(0.0, (p - corners[i]).Dot(d) / d.Dot(d)));
            best = std::min(best, p.DistanceTo(corners[i] + d * t));
        }
        return best;
    };
    double worst = 0.0;
    for (int i = 0; i <= 2000; ++i) {
        const double s = 4.0 * 3.14159265358979323846 * i / 2000.0;
        const Krx3DPoint p(5.0 + 7.0 * std::cos(s), 5.0 + 7.0 * std::sin(0.5 * s), 2.0 * std::sin(3.0 * s));
        worst = std::max(worst, std::fabs(reference(p, nullptr) - brute(p)));
    }
    EXPECT_LT(worst, 1e-9);
}

}  // namespace measured_deviation_test

namespace measured_deviation_test {

// The nearest point of a surface by brute force: the nearest of a dense
// even grid of its domain, refined by a compass search on the distance
// itself (kept on the domain; no derivative used, so a crease does not
// mislead it). A point is evaluated on the span that holds its parameters
// (the plain evaluation takes a parameter just past a knot as the knot's
// and extends the span below to it, off the surface at a crease).
class DenseNearest {
public:
    DenseNearest(const KrxNurbsDiPar& surface, int grid) : m_surface(surface), m_grid(grid) {
        surface.GetDomain(m_domain[0], m_domain[1], m_domain[2], m_domain[3]);
        m_points.reserve(static_cast<std::size_t>((grid + 1) * (grid + 1)));
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const double uv[2] = {Along(0, i), Along(1, j)};
                Krx3DPoint q;
                surface.EvaluatePointTo(uv, q);
                m_points.push_back(q);
            }
    }
    double operator()(const Krx3DPoint& p, double* foot = nullptr) const {
        std::size_t nearest = 0;
        for (std::size_t k = 1; k < m_points.size(); ++k)
            if (p.DistanceTo(m_points[k]) < p.DistanceTo(m_points[nearest])) nearest = k;
        double uv[2] = {Along(0, static_cast<int>(nearest) / (m_grid + 1)),
                        Along(1, static_cast<int>(nearest) % (m_grid + 1))};
        auto at = [&](double u, double v) {
            const double w[2] = {Clamp(0, u), Clamp(1, v)};
            double q[3];
            m_surface.EvaluateRaw(w, !JustPastAKnot(m_surface.GetKnotVectorU(), w[0]),
                                  !JustPastAKnot(m_surface.GetKnotVectorV(), w[1]), q);
            return p.DistanceTo(Krx3DPoint(q[0], q[1], q[2]));
        };
        double best = at(uv[0], uv[1]);
        for (double h = 1.0 / m_grid; h > 1e-13;) {
            bool moved = false;
            for (const auto& d : {std::make_pair(1.0, 0.0), std::make_pair(-1.0, 0.0), std::make_pair(0.0, 1.0),
                                  std::make_pair(0.0, -1.0), std::make_pair(1.0, 1.0), std::make_pair(-1.0, -1.0),
                                  std::make_pair(1.0, -1.0), std::make_pair(-1.0, 1.0)}) {
                const double u = Clamp(0, uv[0] + d.first * h * (m_domain[1] - m_domain[0]));
                const double v = Clamp(1, uv[1] + d.second * h * (m_domain[3] - m_domain[2]));
                const double value = at(u, v);
                if (value < best) {
                    best = value;
                    uv[0] = u;
                    uv[1] = v;
                    moved = true;
                    break;
                }
            }
            if (!moved) h *= 0.5;
        }
        if (foot != nullptr) {
            foot[0] = uv[0];
            foot[1] = uv[1];
        }
        return best;
    }

private:
    double Clamp(int k, double t) const { return std::min(m_domain[2 * k + 1], std::max(m_domain[2 * k], t)); }
    static bool JustPastAKnot(const KrxKnotVector& knots, double t) {
        for (double knot : knots.GetKnots())
            if (t > knot && t < knot + 1e-7) return true;
        return false;
    }
    double Along(int k, int i) const {
        return m_domain[2 * k] + (m_domain[2 * k + 1] - m_domain[2 * k]) * static_cast<double>(i) / m_grid;
    }
    const KrxNurbsDiPar& m_surface;
    int m_grid;
    double m_domain[4] = {0, 0, 0, 0};
    std::vector<Krx3DPoint> m_points;
};

}  // namespace measured_deviation_test

namespace measured_deviation_test {

// The foot searched from the measured point's own parameters against the
// nearest of a dense grid of the surface, for points made near those
// parameters the way an offset or a refit makes them: along the normal by
// a varying height, shifted sideways, and beyond the domain's sides (the
// foot then on a side or a corner). The oracle: the nearest of a grid,
// refined by a compass search on the distance.
TEST(MeasuredDeviation, TheFootFromTheParametersIsTheNearestPoint) {
    std::vector<double> net;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) net.insert(net.end(), {10.0 * i, 10.0 * j, 3.0 * std::sin(1.3 * i + 0.7 * j * j)});
    KrxNurbsDiPar surface(net, KrxTestCurves::UniformKnots(4, 6), KrxTestCurves::UniformKnots(4, 5), 3, false);
    const DenseNearest brute(surface, 200);
    struct Case {
        const char* name;
        double height;  // along the normal
        double shift;   // sideways, in the surface's own x
        double beyond;  // parameters past the domain's sides by this much
    };
    const Case cases[] = {{"an offset", 2.0, 0.0, 0.0},
                          {"an offset the other way", -1.5, 0.0, 0.0},
                          {"a shifted offset", 2.5, 0.7, 0.0},
                          {"beyond the sides", 1.0, 0.0, 0.08}};
    const HevKrParameterDistanceReference reference = HevKrDistanceToSurfaceNear(&surface);
    ASSERT_TRUE(reference);
    for (const Case& c : cases) {
        double worst = 0.0, below = 0.0;
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                const double at[2] = {-c.beyond + (1.0 + 2.0 * c.beyond) * i / 6.0,
                                      -c.beyond + (1.0 + 2.0 * c.beyond) * j / 6.0};
                // The point made at `at`: on the surface's extension by its
                // first-order expansion where `at` lies outside.
                const double on[2] = {std::min(1.0, std::max(0.0, at[0])), std::min(1.0, std::max(0.0, at[1]))};
                Krx3DPoint s;
                Krx3DVector su, sv;
                surface.EvaluatePointTo(on, s);
                surface.EvaluateFirstTo(on, su, sv);
                Krx3DVector n = su.Cross(sv);
                n *= 1.0 / n.Length();
                const Krx3DPoint p = s + su * (at[0] - on[0]) + sv * (at[1] - on[1]) + n * (c.height * (1.0 + 0.2 * i / 6.0)) +
                                     Krx3DVector(c.shift, 0.0, 0.0);
                const double got = reference(p, at, nullptr);
                const double oracle = brute(p);
                ASSERT_GE(got, 0.0) << c.name;
                worst = std::max(worst, std::fabs(got - oracle));
                below = std::max(below, got - oracle);
            }
        EXPECT_LT(worst, 1e-7) << c.name;
        EXPECT_LT(below, 1e-9) << c.name;
    }
}

// Across knot lines where the surface is only C1 or C0 (a rational torus's
// G1 joins, a bicubic's double knot, a crease at a triple knot) the foot
// from the parameters is still the nearest point: points made on, just
// beside and a little off the knot lines, along the normal either way
// (away from a crease's outside, its foot on the crease itself) and
// shifted along the line, against a dense brute force.
TEST(MeasuredDeviation, TheFootAcrossALowContinuityKnotIsTheNearestPoint) {
    // A quarter of the torus R 40 r 10: the quarter circle round z in u, the
    // whole tube circle in v (four rational quarters, knots 1, 2, 3 inside).
    std::vector<double> net;
    {
        const double bx[3] = {1, 1, 0}, by[3] = {0, 1, 1}, bw[3] = {1, ClosedShapes::kHalfRoot2, 1};
        std::vector<double> cx, cy, cw;
        ClosedShapes::CircleNet(cx, cy, cw);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 9; ++j) {
                const double w = bw[i] * cw[j], rho = 40.0 + 10.0 * cx[j];
                net.insert(net.end(), {w * rho * bx[i], w * rho * by[i], w * 10.0 * cy[j], w});
            }
    }
    const double k01[2] = {0, 1};
    const int m01[2] = {3, 3};
    const KrxNurbsDiPar torus(net, KrxKnotVector(3, 2, k01, m01), ClosedShapes::CircleKnots(), 4, true);
    // A wavy bicubic with a double knot at 0.5 both ways.
    const double k3[3] = {0, 0.5, 1};
    const int double3[3] = {4, 2, 4}, triple3[3] = {4, 3, 4};
    net.clear();
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            net.insert(net.end(), {8.0 * i + 1.5 * std::sin(j), 8.0 * j, 4.0 * std::sin(0.9 * i + 0.6 * j * j)});
    const KrxNurbsDiPar doubled(net, KrxKnotVector(4, 3, k3, double3), KrxKnotVector(4, 3, k3, double3), 3, false);
    // A ridge along v = 0.5 (a triple knot, its control row raised), its two
    // sides unlike.
    net.clear();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 7; ++j) {
            const double z = j == 3 ? 6.0 + 0.5 * i : j < 3 ? 1.5 * j + 0.3 * std::sin(i) : 2.5 * (6 - j) * 0.8;
            net.insert(net.end(), {10.0 * i, 6.0 * j + 0.4 * i, z});
        }
    const KrxNurbsDiPar crease(net, KrxTestCurves::UniformKnots(4, 5), KrxKnotVector(4, 3, k3, triple3), 3, false);
    struct Case {
        const char* name;
        const KrxNurbsDiPar& surface;
        std::vector<double> knotsU, knotsV;
        std::vector<double> heights;
    };
    const Case cases[] = {{"the torus", torus, {}, {1, 2, 3}, {1.0, -2.0, 3.5}},
                          {"the double knot", doubled, {0.5}, {0.5}, {2.0, -1.0}},
                          {"the crease", crease, {}, {0.5}, {2.0, 0.5}}};
    for (const Case& c : cases) {
        const DenseNearest brute(c.surface, 200);
        const HevKrParameterDistanceReference reference =
            HevKrDistanceToSurfaceNear(const_cast<KrxNurbsDiPar*>(&c.surface));
        ASSERT_TRUE(reference);
        double domain[4];
        c.surface.GetDomain(domain[0], domain[1], domain[2], domain[3]);
        // Parameters on the knot lines, 1e-7 and 1e-3 of the domain beside
        // them, crossed by the other parameter at a few places.
        std::vector<std::pair<double, double>> starts;
        for (int k = 0; k < 2; ++k) {
            const double span = domain[2 * k + 1] - domain[2 * k];
            for (double knot : k == 0 ? c.knotsU : c.knotsV)
                for (double beside : {0.0, 1e-7, -1e-7, 1e-3, -1e-3})
                    for (double along : {0.13, 0.5, 0.81}) {
                        const int o = 2 * (1 - k);
                        const double other = domain[o] + along * (domain[o + 1] - domain[o]);
                        const double on = knot + beside * span;
                        starts.push_back(k == 0 ? std::make_pair(on, other) : std::make_pair(other, on));
                    }
        }
        double worst = 0.0, below = 0.0;
        int points = 0;
        for (const auto& start : starts)
            for (double height : c.heights)
                for (double shift : {0.0, 0.3}) {
                    const double at[2] = {start.first, start.second};
                    // The normal as the two sides' mean (the bisector at a
                    // crease), the shift along the knot line's tangent.
                    Krx3DVector n(0, 0, 0), along(0, 0, 0);
                    Krx3DPoint s;
                    for (bool side : {true, false}) {
                        double S[3], Su[3], Sv[3];
                        c.surface.EvaluateRaw(at, side, side, S, Su, Sv);
                        const Krx3DVector su(Su[0], Su[1], Su[2]), sv(Sv[0], Sv[1], Sv[2]);
                        Krx3DVector normal = su.Cross(sv);
                        n += normal * (1.0 / normal.Length());
                        along += (c.knotsU.empty() ? su : sv) * (1.0 / (c.knotsU.empty() ? su : sv).Length());
                        s = Krx3DPoint(S[0], S[1], S[2]);
                    }
                    n *= 1.0 / n.Length();
                    along *= 1.0 / along.Length();
                    const Krx3DPoint p = s + n * height + along * shift;
                    const double got = reference(p, at, nullptr);
                    const double oracle = brute(p);
                    ASSERT_GE(got, 0.0) << c.name;
                    worst = std::max(worst, std::fabs(got - oracle));
                    below = std::max(below, got - oracle);
                    ++points;
                }
        EXPECT_GT(points, 0) << c.name;
        EXPECT_LT(worst, 1e-7) << c.name;
        // Never farther than the brute force.
        EXPECT_LT(below, 1e-9) << c.name;
    }
}

// Measured on the parameters, a surface made on the reference's parameters
// gives the figures of the general search from sample to sample.
TEST(MeasuredDeviation, MeasuredOnTheParametersAsByTheGeneralSearch) {
    std::vector<double> base, made;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) {
            const double z = 3.0 * std::sin(1.3 * i + 0.7 * j * j);
            base.insert(base.end(), {10.0 * i, 10.0 * j, z});
            made.insert(made.end(), {10.0 * i + 0.3 * std::sin(j), 10.0 * j, z + 2.0 + 0.1 * std::cos(2.0 * i + j)});
        }
    KrxNurbsDiPar surface(base, KrxTestCurves::UniformKnots(4, 6), KrxTestCurves::UniformKnots(4, 5), 3, false);
    KrxNurbsDiPar result(made, KrxTestCurves::UniformKnots(4, 6), KrxTestCurves::UniformKnots(4, 5), 3, false);
    const HevKrMeasuredDeviation general = HevKrMeasureSurfaceDeviation(result, HevKrDistanceToSurface(&surface));
    const HevKrMeasuredDeviation near =
        HevKrMeasureSurfaceDeviationOnParameters(result, HevKrDistanceToSurfaceNear(&surface));
    ASSERT_TRUE(general.valid);
    ASSERT_TRUE(near.valid);
    EXPECT_NEAR(near.maxDistance, general.maxDistance, 1e-9);
    EXPECT_NEAR(near.minDistance, general.minDistance, 1e-9);
    EXPECT_FALSE(HevKrMeasureSurfaceDeviationOnParameters(result, HevKrParameterDistanceReference()).valid);
}

}  // namespace measured_deviation_test

namespace measured_deviation_test {

// An edge's foot followed from point to point along a path that winds
// around the edge, past an open edge's ends and across a closed edge's
// seam: every local answer is the host's global closest point (an end where
// the path is beyond an open edge's), and where the local search gives none
// (at a closed edge's seam) the global one answers. A start at the wrong
// end still settles at a local minimum, never nearer than the global one.
TEST(MeasuredDeviation, AnEdgesFootFollowedAlongAPathIsItsClosestPoint) {
    struct Case {
        const char* name;
        HevKrRefPtr<KrxCurve> curve;
        bool closed;
    };
    const Case cases[] = {
        {"an open S", KrxTestCurves::Polynomial({0, 0, 0, 10, 8, 1, 20, -8, 2, 30, 0, 0}, 4), false},
        {"a closed loop", KrxTestCurves::Polynomial({0, 0, 0, 40, 30, 0, -40, 30, 0, 0, 0, 0}, 4), true},
    };
    for (const Case& c : cases) {
        const HevKrRefPtr<HevKrTopBody> wire = UtilityTest::WireBody({c.curve});
        ASSERT_TRUE(wire) << c.name;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        wire->GetEdges(edges);
        ASSERT_EQ(edges.size(), 1u) << c.name;
        const HevKrTopEdge& edge = *edges.front();
        double a = 0.0, b = 0.0;
        c.curve->GetDomain(a, b);
        double t = 0.0;
        double worst = 0.0;
        int followed = 0;
        for (int i = 0; i <= 400; ++i) {
            // Along the curve from before its start to past its end (a closed
            // curve round its seam twice).
            double s = -0.15 + 1.3 * i / 400.0;
            if (c.closed) s = std::fmod(0.6 + 1.6 * i / 400.0, 1.0);
            double q[4] = {0, 0, 0, 0};
            c.curve->Evaluate(a + (b - a) * std::min(1.0, std::max(0.0, s)), q);
            const double past = c.closed ? 0.0 : 30.0 * (std::min(0.0, s) + std::max(0.0, s - 1.0));
            const Krx3DPoint p(q[0] + past, q[1] + 0.8 * std::sin(9.0 * s), q[2] + 0.5 * std::cos(7.0 * s));
            const double global = edge.ClosestPoint(p);
            ASSERT_GE(global, 0.0) << c.name;
            double from = t;
            double got = i == 0 ? -1.0 : edge.FollowClosestPoint(p, from, true);
            if (got >= 0.0) {
                t = from;
                ++followed;
            } else {
                got = edge.FollowClosestPoint(p, t, false);
            }
            worst = std::max(worst, std::fabs(got - global));
        }
        EXPECT_GT(followed, 300) << c.name;
        EXPECT_LT(worst, 1e-9) << c.name;
        double start = 0.0, end = 0.0;
        edge.GetDomain(start, end);
        double from = end;
        const Krx3DPoint nearStart(1.0, -0.5, 0.2);
        const double local = edge.FollowClosestPoint(nearStart, from, true);
        if (local >= 0.0) { EXPECT_GE(local, edge.ClosestPoint(nearStart) - 1e-12) << c.name; }
    }
}

}  // namespace measured_deviation_test
