// Non-linear curves on surfaces: accepted orders, the immediate stop when the
// start curve meets the tolerance, the delivered curve measured by brute force,
// the Jacobian against finite differences, and refused input.
#include "kernel/fitting/KrxPCurveFitting.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A gently curved bicubic on [0, 1]^2 with control coordinates times scale.
KrxNurbsDiPar Surface(double scale = 1.0) {
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double z = 0.3 * std::sin(1.0 + i) * std::cos(0.5 * j);
            // The y term 0.1 * i * (3 - i) / 3 is 0 for i = 0 and 3 and about 0.067 for the two
            // rows between, which bows the net sideways while keeping its corners in place.
            values.insert(values.end(), {scale * i / 3.0, scale * (j / 3.0 + 0.1 * i * (3 - i) / 3.0), scale * z});
        }
    }
    const KrxKnotVector k(4, 0.0, 1.0, 0.001);
    return KrxNurbsDiPar(values, k, k, 3, false);
}

// A plane curve given by a function, its images on the surface.
struct Data {
    // Flat arrays in sample order: two numbers per sample in uv, three in points, tangents and
    // cross, one in parameters. The fit is given the space data and the parameters. The uv values
    // are kept back as the reference its result is measured against.
    std::vector<double> uv, points, tangents, cross, parameters;
};

template <class Curve>
Data PCurveFittingSample(const KrxNurbsDiPar& s, Curve curve, int n) {
    Data d;
    for (int i = 0; i < n; ++i) {
        // Needs n of at least 2. The parameters run evenly from 0 to 1 with both ends included.
        const double t = i / double(n - 1);
        double uv[2], duv[2];
        curve(t, uv, duv);
        double S[3], Su[3], Sv[3], T[3], nrm[3], c[3];
        s.EvaluateRaw(uv, true, true, S, Su, Sv);
        // Chain rule: the tangent in space is u' * Su + v' * Sv, so duv must be the true
        // derivative of uv.
        Vec3Combine2(duv[0], Su, duv[1], Sv, T);
        Vec3UnitCross(Su, Sv, nrm);
        // The normal has unit length and is perpendicular to T, so c lies in the tangent plane,
        // across the curve, and is as long as T.
        Vec3Cross(nrm, T, c);
        d.uv.insert(d.uv.end(), uv, uv + 2);
        d.points.insert(d.points.end(), S, S + 3);
        d.tangents.insert(d.tangents.end(), T, T + 3);
        d.cross.insert(d.cross.end(), c, c + 3);
        d.parameters.push_back(t);
    }
    return d;
}

// A cubic in the plane: a single-span order-4 fit represents it exactly.
void CubicPlaneCurve(double t, double* uv, double* duv) {
    uv[0] = 0.1 + 0.8 * t;
    uv[1] = 0.2 + 0.6 * t * t - 0.3 * t * t * t;
    duv[0] = 0.8;
    // Derivative of the line for uv[1]: 2 * 0.6 * t - 3 * 0.3 * t * t. Both have to change
    // together.
    duv[1] = 1.2 * t - 0.9 * t * t;
}

void WavyPlaneCurve(double t, double* uv, double* duv) {
    uv[0] = 0.1 + 0.8 * t;
    uv[1] = 0.5 + 0.15 * std::sin(5.0 * t);
    duv[0] = 0.8;
    // 0.75 is 0.15 * 5, the amplitude times the inner derivative of the sine.
    duv[1] = 0.75 * std::cos(5.0 * t);
}

// Largest distance from the given (u, v) points to the plane curve, by a
// dense grid refined with golden sections.
double BruteDeviation(const KrxNurbsMonoForm& c, const std::vector<double>& uv, int first, int last) {
    double worst = 0.0;
    for (int i = first; i <= last; ++i) {
        // Distance in the (u, v) plane from sample i to the curve at t. The search below takes the
        // curve's domain to be [0, 1].
        auto dist = [&](double t) {
            double p[2];
            c.Evaluate(t, p);
            return std::hypot(p[0] - uv[2 * i], p[1] - uv[2 * i + 1]);
        };
        double bestT = 0.0, best = std::numeric_limits<double>::infinity();
        // The grid comes first because the distance can have several local minima, and golden
        // sections alone could settle in the wrong one.
        for (int k = 0; k <= 2000; ++k) {
            const double d = dist(k / 2000.0);
            if (d < best) {
                best = d;
                bestT = k / 2000.0;
            }
        }
        // Two grid steps of 5e-4 to either side of the best grid point, cut off at the ends of the
        // domain.
        double a = std::max(0.0, bestT - 1e-3), b = std::min(1.0, bestT + 1e-3);
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        // A step keeps about 0.618 of the bracket, so 80 steps shrink 2e-3 to far below the
        // resolution of a double.
        for (int it = 0; it < 80; ++it) {
            const double x1 = b - g * (b - a), x2 = a + g * (b - a);
            if (dist(x1) < dist(x2)) b = x2; else a = x1;
        }
        // The grid value stays in the running in case the refinement ends in a poorer place. The
        // result is the worst sample's nearest distance.
        worst = std::max(worst, std::min(best, dist(0.5 * (a + b))));
    }
    return worst;
}

TEST(KrxPCurveFitting, StartCurveWithinToleranceStopsAtOnce) {
    KrxNurbsDiPar s = Surface();
    // The plane curve is a cubic and the fit below uses order 4 on one span, so a generous
    // tolerance is met without iterating.
    const Data d = PCurveFittingSample(s, CubicPlaneCurve, 9);
    KrxPCurveFitting fit(&s);
    ASSERT_TRUE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), 9));
    KrxNurbsMonoForm result;
    EXPECT_EQ(fit.Fit(KrxKnotVector(4, 0.0, 1.0, 0.001), result, 0.1), 2);
    EXPECT_EQ(fit.GetLastCode(), 6);
    // One evaluation in one pass means the start curve was measured and accepted with no improving
    // step.
    EXPECT_EQ(fit.GetEvaluationCount(), 1);
    EXPECT_EQ(fit.GetPassCount(), 1);
    // The start curve (smoothed, end legs on the end directions) is
    // delivered as it is.
    EXPECT_LT(fit.GetDeliveredDeviation(), 0.1);
    // The foot points of the fit are stationary in each point's frame, so the
    // nearest (u, v) distance is at most the delivered one, and close to it.
    const double brute = BruteDeviation(result, d.uv, 1, 7);
    EXPECT_LE(brute, fit.GetDeliveredDeviation() + 1e-12);
    EXPECT_GE(brute, 0.99 * fit.GetDeliveredDeviation());
}

TEST(KrxPCurveFitting, TwoPointsAcceptOrdersWithAtMostFourControlPoints) {
    KrxNurbsDiPar s = Surface();
    const Data d = PCurveFittingSample(s, CubicPlaneCurve, 2);
    KrxPCurveFitting fit(&s);
    ASSERT_TRUE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), 2));
    // On a single span the number of control points equals the order. With two points only order 4
    // is accepted, and 3, 5 and 6 are refused.
    for (int order : {3, 4, 5, 6}) {
        KrxNurbsMonoForm result;
        // A copy of the empty curve, used to show that a refused fit does not write to result.
        const KrxNurbsMonoForm untouched(result);
        const int code = fit.Fit(KrxKnotVector(order, 0.0, 1.0, 0.001), result, 0.01);
        if (order == 4) {
            EXPECT_GT(code, 0);
            EXPECT_EQ(result.GetNumberOfControlPoints(), 4);
            // The ends on the first and last foot point.
            double p[2];
            result.Evaluate(0.0, p);
            // The curve starts at the (u, v) of the first sample, although the fit was given just
            // its point in space.
            EXPECT_NEAR(p[0], d.uv[0], 1e-9);
            EXPECT_NEAR(p[1], d.uv[1], 1e-9);
        } else {
            EXPECT_EQ(code, 0) << order;
            EXPECT_TRUE(result == untouched);
            // Nothing delivered, nothing measured.
            EXPECT_EQ(fit.GetDeliveredDeviation(), -1.0);
        }
    }
}

TEST(KrxPCurveFitting, DeliveredCurveLiesWithinTheToleranceOfThePoints) {
    KrxNurbsDiPar s = Surface();
    const int n = 21;
    const Data d = PCurveFittingSample(s, WavyPlaneCurve, n);
    const double tol = 2e-4;
    // Both ways of giving directions, along the curve and across it, have to reach the same
    // tolerance.
    for (int variant = 0; variant < 2; ++variant) {
        KrxPCurveFitting fit(&s);
        if (variant == 0) {
            ASSERT_TRUE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), n));
        } else {
            ASSERT_TRUE(fit.SetPointsAndCrossDirections(d.points.data(), d.cross.data(), d.parameters.data(), n));
        }
        KrxNurbsMonoForm result;
        // The order of the knot vector acts as an upper limit: the curve may come back with order
        // 10 or less, as checked below.
        const int code = fit.Fit(KrxKnotVector(10, 0.0, 1.0, 0.001), result, tol);
        ASSERT_GT(code, 0);
        const double measured = BruteDeviation(result, d.uv, 1, n - 2);
        EXPECT_LE(fit.GetDeliveredDeviation(), tol);
        EXPECT_LE(measured, tol * (1 + 1e-6)) << "order " << result.GetOrder();
        EXPECT_LE(result.GetOrder(), 10);
        // The wavy curve is meant to be too hard for the first pass at this tolerance, so the test
        // also covers going on to a further pass.
        EXPECT_GE(fit.GetPassCount(), 2);
    }
}

TEST(KrxPCurveFitting, ReversedCrossDirectionsGiveTheSameCurve) {
    KrxNurbsDiPar s = Surface();
    const int n = 15;
    Data d = PCurveFittingSample(s, WavyPlaneCurve, n);
    KrxNurbsMonoForm a, b;
    KrxPCurveFitting fit(&s);
    ASSERT_TRUE(fit.SetPointsAndCrossDirections(d.points.data(), d.cross.data(), d.parameters.data(), n));
    ASSERT_GT(fit.Fit(KrxKnotVector(6, 0.0, 1.0, 0.001), a, 1e-3), 0);
    // A direction across the curve is used as an axis, so its sign must not matter. All signs are
    // flipped and the same object is fitted again, which also shows that nothing from the first
    // fit leaks into the second.
    for (double& v : d.cross) v = -v;
    ASSERT_TRUE(fit.SetPointsAndCrossDirections(d.points.data(), d.cross.data(), d.parameters.data(), n));
    ASSERT_GT(fit.Fit(KrxKnotVector(6, 0.0, 1.0, 0.001), b, 1e-3), 0);
    ASSERT_EQ(a.GetNumberOfControlPoints(), b.GetNumberOfControlPoints());
    for (int k = 0; k < a.GetNumberOfControlPoints(); ++k) {
        double p[2], q[2];
        a.GetControlPointRaw(0, k, p);
        b.GetControlPointRaw(0, k, q);
        EXPECT_NEAR(p[0], q[0], 1e-12);
        EXPECT_NEAR(p[1], q[1], 1e-12);
    }
}

TEST(KrxPCurveFitting, JacobianMatchesFiniteDifferences) {
    KrxNurbsDiPar s = Surface();
    const int n = 9;
    const Data d = PCurveFittingSample(s, WavyPlaneCurve, n);
    KrxPCurveFitting fit(&s);
    ASSERT_TRUE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), n));
    std::vector<double> x;
    // PreparePass comes first: it fills x with the start values, and the counts read next belong
    // to the prepared pass.
    ASSERT_TRUE(fit.PreparePass(KrxKnotVector(6, 0.0, 1.0, 0.001), 1e-4, x));
    const int m = fit.GetResidualCount(), k = fit.GetVariableCount();
    ASSERT_EQ(static_cast<int>(x.size()), k);
    // Moves the variables off the start values by differing amounts up to 0.01, so the derivatives
    // are tested at a general point and not at a special one.
    for (int c = 0; c < k; ++c) x[c] += 0.01 * std::cos(3.0 * c);
    std::vector<double> f(m), fp(m), fm(m);
    // The contents of f are not read anywhere in this test. The calls can matter only for what
    // they leave in fit, which is how the Jacobian finds it at this x.
    fit.EvaluateResiduals(x.data(), f.data());
    fit.EvaluateResiduals(x.data(), f.data());
    KrxBandedMatrix J(m, k, k);
    fit.EvaluateJacobian(x.data(), J);
    const double h = 1e-6;
    for (int c = 0; c < k; ++c) {
        std::vector<double> xp = x, xm = x;
        xp[c] += h;
        xm[c] -= h;
        fit.EvaluateResiduals(xp.data(), fp.data());
        fit.EvaluateResiduals(xm.data(), fm.data());
        // Goes back to x after the two shifted evaluations, so the next column starts from the
        // same state as this one.
        fit.EvaluateResiduals(x.data(), f.data());
        for (int i = 0; i < m; ++i) {
            const double fd = (fp[i] - fm[i]) / (2 * h);
            // Absolute bound for small entries, relative for large ones. An entry of 50 may differ
            // by about 5e-4.
            EXPECT_NEAR(J.Get(i, c), fd, 1e-5 * (1 + std::fabs(fd))) << "row " << i << " column " << c;
        }
    }
}

TEST(KrxPCurveFitting, BadInputIsRefused) {
    KrxNurbsDiPar s = Surface();
    const Data d = PCurveFittingSample(s, WavyPlaneCurve, 6);
    KrxPCurveFitting fit(&s);
    // One point does not make a curve; at least two are needed.
    EXPECT_FALSE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), 1));
    // Neither tangents nor cross directions are given, and one of the two is required.
    EXPECT_FALSE(fit.SetInput(d.points.data(), nullptr, nullptr, d.parameters.data(), 6));
    EXPECT_FALSE(fit.SetPointsAndTangents(nullptr, d.tangents.data(), d.parameters.data(), 6));
    std::vector<double> p = d.parameters;
    // The parameters now step back once. Below, two equal ones are refused too, so they must
    // increase strictly.
    std::swap(p[2], p[3]);
    EXPECT_FALSE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), p.data(), 6));
    p = d.parameters;
    p[3] = p[2];
    EXPECT_FALSE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), p.data(), 6));
    std::vector<double> pts = d.points;
    // Index 7 is the y coordinate of the third point.
    pts[7] = std::nan("");
    EXPECT_FALSE(fit.SetPointsAndTangents(pts.data(), d.tangents.data(), d.parameters.data(), 6));
    std::vector<double> tangents = d.tangents;
    // A zero vector has no direction, and one such point is enough to refuse the whole input.
    tangents[0] = tangents[1] = tangents[2] = 0.0;
    EXPECT_FALSE(fit.SetPointsAndTangents(d.points.data(), tangents.data(), d.parameters.data(), 6));
    // No valid input: Fit refuses and measures nothing.
    KrxNurbsMonoForm result;
    // Several inputs were offered and all were refused, so the object still has nothing to fit.
    EXPECT_EQ(fit.Fit(KrxKnotVector(4, 0.0, 1.0, 0.001), result, 0.01), 0);
    EXPECT_EQ(fit.GetDeliveredDeviation(), -1.0);
    // Valid input, but a knot vector with an inner knot or a bad tolerance.
    ASSERT_TRUE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), 6));
    // Fit takes a single span; the inner knot at 0.5 makes two.
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {4, 1, 4};
    EXPECT_EQ(fit.Fit(KrxKnotVector(4, 3, knots, mult), result, 0.01), 0);
    // NaN makes ordinary comparisons false, so it is tested apart from the tolerance 0.0, which is
    // refused as well.
    EXPECT_EQ(fit.Fit(KrxKnotVector(4, 0.0, 1.0, 0.001), result, std::nan("")), 0);
    EXPECT_EQ(fit.Fit(KrxKnotVector(4, 0.0, 1.0, 0.001), result, 0.0), 0);
}

TEST(KrxPCurveFitting, ATinyParameterDomainEndsCleanly) {
    // Curve parameters on [0, 5e-4], below the usual knot spacing: the fit
    // either delivers a finite curve or refuses; it never runs away.
    KrxNurbsDiPar s = Surface();
    const int n = 11;
    Data d = PCurveFittingSample(s, WavyPlaneCurve, n);
    // The parameters shrink but the tangents keep their lengths, which are now 2000 times shorter
    // than the derivative by the new parameter. They serve as directions.
    for (double& t : d.parameters) t *= 5e-4;
    KrxPCurveFitting fit(&s);
    ASSERT_TRUE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), n));
    KrxNurbsMonoForm result;
    // The knot domain ends at the last sample parameter, 5e-4, so the samples cover it from end to
    // end.
    const int code = fit.Fit(KrxKnotVector(6, 0.0, 5e-4, 1e-5), result, 1e-3);
    EXPECT_GE(code, 0);
    if (code > 0) {
        // The deviation and all coordinates are checked, since a NaN or infinity in one control
        // point need not show up in the deviation.
        EXPECT_TRUE(std::isfinite(fit.GetDeliveredDeviation()));
        std::vector<double> values;
        result.GetAllCoordinates(values);
        for (double v : values) EXPECT_TRUE(std::isfinite(v));
    } else {
        EXPECT_EQ(fit.GetDeliveredDeviation(), -1.0);
    }
}

TEST(KrxPCurveFitting, ScaledSurfacesMeetTheSameTolerance) {
    // The tolerance is a (u, v) distance: the scale of the surface changes
    // the points and directions in space, not what is asked in the plane.
    const int n = 15;
    for (double scale : {1.0, 1e-3, 1e3}) {
        KrxNurbsDiPar s = Surface(scale);
        // The samples start from the same plane curve, so d.uv is the same for all three scales
        // and just the space data change.
        const Data d = PCurveFittingSample(s, WavyPlaneCurve, n);
        KrxPCurveFitting fit(&s);
        ASSERT_TRUE(fit.SetPointsAndTangents(d.points.data(), d.tangents.data(), d.parameters.data(), n));
        KrxNurbsMonoForm result;
        // The result code must also agree across the scales, not just the accuracy reached.
        EXPECT_EQ(fit.Fit(KrxKnotVector(6, 0.0, 1.0, 0.001), result, 1e-3), 2) << scale;
        EXPECT_LE(BruteDeviation(result, d.uv, 1, n - 2), 1e-3 * (1 + 1e-6)) << scale;
    }
}

}  // namespace
