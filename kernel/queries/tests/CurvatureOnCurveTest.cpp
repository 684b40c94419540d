// The curvature vector along a curve, its arc-length derivative and their
// Jacobians by the control points, against finite differences of plain
// curve evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxCurvatureOnCurve.h"
#include "testing/KrxTestCurves.h"

namespace {

using Vec = std::vector<double>;

// The output must not overlap an input: out[0] is written before a[0] and b[0] are read for the
// other two components.
void Cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// K from plain evaluation.
void CurvatureVector(const KrxCurve& curve, double t, double* k) {
    double p[3], d1[3], d2[3];
    curve.Evaluate(t, p, d1, d2);
    // K = (C' x C'') / |C'|^3. The cube of the speed removes the effect of the parametrisation,
    // and the speed must be nonzero at t.
    Cross(d1, d2, k);
    const double s = std::sqrt(Dot(d1, d1));
    for (int i = 0; i < 3; ++i) {
        k[i] /= s * s * s;
    }
}

// dK/ds by central differences of K.
void CurvatureDerivative(const KrxCurve& curve, double t, double* out) {
    // Both t - h and t + h have to lie in the curve's domain. The error of the difference falls
    // with h squared, while rounding grows as h shrinks.
    const double h = 1e-5;
    double a[3], b[3], p[3], d1[3];
    CurvatureVector(curve, t + h, a);
    CurvatureVector(curve, t - h, b);
    curve.Evaluate(t, p, d1);
    // The difference quotient is dK/dt. Dividing by the speed |C'| = ds/dt turns it into dK/ds.
    const double s = std::sqrt(Dot(d1, d1));
    for (int i = 0; i < 3; ++i) {
        out[i] = (a[i] - b[i]) / (2.0 * h) / s;
    }
}

// Foot parameter of p by Newton's method on (p - C) . C' = 0.
double Foot(const KrxCurve& curve, const double* p, double t) {
    // Convergence is local, so t must start near the wanted foot. On the line C = (t, 0, 0) with p
    // = (3, 1, 0) and t = 0, f = 3 and df = -1, the step is -3 and t lands on 3 at once.
    for (int it = 0; it < 50; ++it) {
        double c[3], d1[3], d2[3], d[3];
        curve.Evaluate(t, c, d1, d2);
        for (int i = 0; i < 3; ++i) {
            d[i] = p[i] - c[i];
        }
        const double f = Dot(d, d1);
        const double df = Dot(d, d2) - Dot(d1, d1);
        const double step = f / df;
        t -= step;
        // The step is applied before this test, so the last correction is kept. If rounding holds
        // the steps above the limit, the loop ends after 50 rounds with the latest t.
        if (std::fabs(step) < 1e-15) {
            break;
        }
    }
    return t;
}

// Neighbouring control points differ in x by at least 1 - 0.6 = 0.4, so x grows along the curve
// and the speed never reaches zero. That keeps the divisions by |C'| above valid.
HevKrRefPtr<KrxNurbsMonoForm> RandomCurve(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Vec points;
    for (int i = 0; i < 8; ++i) {
        points.push_back(i + 0.3 * u(rng));
        points.push_back(std::sin(0.9 * i) + 0.3 * u(rng));
        points.push_back(0.5 * std::cos(0.7 * i) + 0.3 * u(rng));
    }
    return KrxTestCurves::Polynomial(points, 5);
}

// Moves control point i by delta along coordinate c.
void Nudge(KrxNurbsMonoForm& curve, int i, int c, double delta) {
    // The change is made in place and adds up over calls: +h, -2h, +h visits both sides and
    // returns to the start up to rounding.
    double v[3];
    curve.GetControlPointRaw(0, i, v);
    v[c] += delta;
    curve.SetControlPointRaw(0, i, v);
}

TEST(CurvatureOnCurve, CurvatureVectorAndItsArcDerivativeMatchPlainEvaluation) {
    auto curve = RandomCurve(1);
    // One object serves all the parameters, so each SetParameter has to replace what the previous
    // one computed.
    KrxCurvatureOnCurve op(curve.Get());
    for (double t : {0.07, 0.31, 0.47, 0.77, 0.93}) {  // off the knots
        op.SetParameter(t, false);
        double k[3], expected[3], kd[3], expectedD[3];
        op.GetCurvatureVector(k);
        CurvatureVector(*curve, t, expected);
        op.GetCurvatureVectorDerivative(kd);
        CurvatureDerivative(*curve, t, expectedD);
        double at[3];
        op.CurvatureVectorAt(t, at);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(k[i], expected[i], 1e-12);
            EXPECT_NEAR(at[i], expected[i], 1e-12);
            // The tolerance grows with the value, because the reference is itself a difference: an
            // expected 3 allows 4e-6.
            EXPECT_NEAR(kd[i], expectedD[i], 1e-6 * (1.0 + std::fabs(expectedD[i])));
        }
    }
}

TEST(CurvatureOnCurve, JacobiansMatchFiniteDifferencesInTheControlPoints) {
    auto curve = RandomCurve(2);
    const double h = 1e-6;
    for (double t : {0.18, 0.55, 0.86}) {
        KrxCurvatureOnCurve op(curve.Get());
        op.SetParameter(t, false);
        int checked = 0;
        for (int i = op.GetFirstIndex(); i < op.GetEndIndex(); ++i) {
            // Both matrices are read before the point moves, so they belong to the unmoved curve.
            // They are stored by rows: row r is the component of the result, column c the moved
            // coordinate, so mk[5] is dK_y/dP_z.
            double mk[9], md[9];
            ASSERT_TRUE(op.CurvatureVectorJacobian(i, mk));
            ASSERT_TRUE(op.CurvatureDerivativeJacobian(i, md));
            for (int c = 0; c < 3; ++c) {
                double kp[3], km[3], dp[3], dm[3];
                Nudge(*curve, i, c, h);
                CurvatureVector(*curve, t, kp);
                // A new object is built after each move, so the difference cannot use values
                // computed for the earlier control points.
                KrxCurvatureOnCurve plus(curve.Get());
                plus.SetParameter(t, false);
                plus.GetCurvatureVectorDerivative(dp);
                Nudge(*curve, i, c, -2.0 * h);
                CurvatureVector(*curve, t, km);
                KrxCurvatureOnCurve minus(curve.Get());
                minus.SetParameter(t, false);
                minus.GetCurvatureVectorDerivative(dm);
                Nudge(*curve, i, c, h);
                for (int r = 0; r < 3; ++r) {
                    EXPECT_NEAR(mk[3 * r + c], (kp[r] - km[r]) / (2.0 * h), 1e-6) << i << " " << c;
                    EXPECT_NEAR(md[3 * r + c], (dp[r] - dm[r]) / (2.0 * h), 1e-5) << i << " " << c;
                }
                ++checked;
            }
        }
        // Five points times three coordinates. The count also catches an empty index range, with
        // which the loop would pass without checking anything.
        EXPECT_EQ(checked, 15);  // every coordinate of the five active points
    }
}

// Here p stays fixed while the foot parameter moves with the control points, so the Jacobians must
// hold the total derivative, including the part through t. The references get it by solving for
// the foot again after each move.
TEST(CurvatureOnCurve, FootPointFormFollowsTheMovingFootParameter) {
    auto curve = RandomCurve(3);
    const double h = 1e-6;
    for (double t0 : {0.25, 0.6}) {
        // A point off the curve on the normal plane at t0.
        double c[3], d1[3], d2[3];
        curve->Evaluate(t0, c, d1, d2);
        double n[3];
        // C' x C'' is perpendicular to C', so moving along it keeps (p - C) . C' = 0 and t0 is
        // already a foot. It is perpendicular to C'' too, so df in Foot is just -|C'|^2 there. The
        // curvature at t0 must not be zero, or ln would be.
        Cross(d1, d2, n);
        const double ln = std::sqrt(Dot(n, n));
        const double p[3] = {c[0] + 0.1 * n[0] / ln, c[1] + 0.1 * n[1] / ln, c[2] + 0.1 * n[2] / ln};
        const double t = Foot(*curve, p, t0);
        KrxCurvatureOnCurve op(curve.Get());
        op.SetFootPoint(t, p, 0.0, false);
        double d[3];
        op.GetDistanceVector(d);
        EXPECT_NEAR(Dot(d, d1), 0.0, 1e-10);
        for (int i = op.GetFirstIndex(); i < op.GetEndIndex(); ++i) {
            double md[9], mk[9];
            ASSERT_TRUE(op.DistanceVectorJacobian(i, md));
            ASSERT_TRUE(op.CurvatureVectorJacobian(i, mk));
            // An arbitrary vector with no zero entry, so every column of the matrix counts in the
            // comparison with the direct product.
            const double v[3] = {0.3, -1.1, 0.7};
            double mv[3];
            ASSERT_TRUE(op.DistanceVectorJacobianTimes(i, v, mv));
            for (int r = 0; r < 3; ++r) {
                EXPECT_NEAR(mv[r], md[3 * r] * v[0] + md[3 * r + 1] * v[1] + md[3 * r + 2] * v[2], 1e-13);
            }
            for (int col = 0; col < 3; ++col) {
                double dp[3], dm[3], kp[3], km[3], cc[3];
                Nudge(*curve, i, col, h);
                // Starting from the unmoved foot t keeps Newton on the same foot, since a move of
                // h shifts it only slightly.
                double tp = Foot(*curve, p, t);
                curve->Evaluate(tp, cc);
                for (int r = 0; r < 3; ++r) dp[r] = p[r] - cc[r];
                CurvatureVector(*curve, tp, kp);
                Nudge(*curve, i, col, -2.0 * h);
                double tm = Foot(*curve, p, t);
                curve->Evaluate(tm, cc);
                for (int r = 0; r < 3; ++r) dm[r] = p[r] - cc[r];
                CurvatureVector(*curve, tm, km);
                Nudge(*curve, i, col, h);
                for (int r = 0; r < 3; ++r) {
                    EXPECT_NEAR(md[3 * r + col], (dp[r] - dm[r]) / (2.0 * h), 1e-6) << i << " " << col;
                    EXPECT_NEAR(mk[3 * r + col], (kp[r] - km[r]) / (2.0 * h), 1e-5) << i << " " << col;
                }
            }
        }
        // relax = 1 keeps the foot fixed: -N_i I.
        op.SetFootPoint(t, p, 1.0, false);
        std::vector<double> basis(5);
        curve->GetKnotVector()->EvaluateBasisRaw(t, false, basis.data());
        double md[9];
        // The third active point goes with basis[2]. With t fixed, d = p - sum of N_i P_i, so a
        // basis value of 0.4 gives -0.4 on the diagonal and zeros elsewhere.
        ASSERT_TRUE(op.DistanceVectorJacobian(op.GetFirstIndex() + 2, md));
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                EXPECT_NEAR(md[3 * r + col], r == col ? -basis[2] : 0.0, 1e-15);
            }
        }
    }
}

TEST(CurvatureOnCurve, PlainFormAfterAFootPointKeepsNoParameterGradient) {
    auto curve = RandomCurve(4);
    const double p[3] = {3.0, 1.0, 0.5};
    KrxCurvatureOnCurve reused(curve.Get());
    reused.SetFootPoint(0.4, p, 0.0, false);
    double before[9];
    // The foot-point Jacobian is requested first so that the object has really worked in that form
    // before it is switched back; its values are not compared.
    ASSERT_TRUE(reused.CurvatureVectorJacobian(reused.GetFirstIndex() + 1, before));
    reused.SetParameter(0.42, false);
    KrxCurvatureOnCurve fresh(curve.Get());
    fresh.SetParameter(0.42, false);
    const int i = fresh.GetFirstIndex() + 1;
    double a[9], b[9];
    ASSERT_TRUE(reused.CurvatureVectorJacobian(i, a));
    ASSERT_TRUE(fresh.CurvatureVectorJacobian(i, b));
    for (int k = 0; k < 9; ++k) {
        // Equality is exact: the reused and the fresh object get the same curve and parameter, so
        // any leftover foot-point term would show as a difference.
        EXPECT_EQ(a[k], b[k]);
    }
}

TEST(CurvatureOnCurve, LinesOutsideIndicesAndStationaryPoints) {
    // A straight line with a uniform parametrisation.
    auto line = KrxTestCurves::Polynomial({0, 0, 0, 1, 2, 2, 2, 4, 4, 3, 6, 6}, 4);
    // The control points are evenly spaced, so C' is constant and C'' vanishes; K and its arc
    // derivative are then zero up to rounding.
    KrxCurvatureOnCurve op(line.Get());
    op.SetParameter(0.4, false);
    double k[3], kd[3];
    op.GetCurvatureVector(k);
    op.GetCurvatureVectorDerivative(kd);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(k[i], 0.0, 1e-15);
        EXPECT_NEAR(kd[i], 0.0, 1e-14);
    }
    // The Jacobian reduces to e -> n2 (T x e): it is antisymmetric.
    double m[9];
    ASSERT_TRUE(op.CurvatureVectorJacobian(1, m));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // For r == c this compares an entry with its own negative, so the diagonal has to
            // vanish as well.
            EXPECT_NEAR(m[3 * r + c], -m[3 * c + r], 1e-13);
        }
    }
    // An index outside the active control points leaves the matrix alone.
    double untouched[9];
    for (double& v : untouched) v = 42.0;
    // The end index is exclusive, so it is the first one refused; the next call tests the index
    // just below the range.
    EXPECT_FALSE(op.CurvatureVectorJacobian(op.GetEndIndex(), untouched));
    EXPECT_FALSE(op.DistanceVectorJacobian(op.GetFirstIndex() - 1, untouched));
    for (double v : untouched) EXPECT_EQ(v, 42.0);

    // A stationary start (two equal control points): finite values.
    auto cusp = KrxTestCurves::Polynomial({0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 1}, 4);
    // C' is zero at the start because the first two control points coincide, so the plain formula
    // would give 0/0. Only finiteness is required here, not a particular value.
    KrxCurvatureOnCurve stationary(cusp.Get());
    stationary.SetParameter(0.0, false);
    stationary.GetCurvatureVector(k);
    stationary.GetCurvatureVectorDerivative(kd);
    ASSERT_TRUE(stationary.CurvatureVectorJacobian(0, m));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(k[i]));
        EXPECT_TRUE(std::isfinite(kd[i]));
    }
    for (double v : m) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
