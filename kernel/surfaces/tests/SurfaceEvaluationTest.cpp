// Evaluation of kernel surfaces inside the domain: partial derivatives up to
// fifth order against closed forms (Bernstein polynomials), exact geometry
// (rational cylinder and sphere patches) and finite differences; side flags
// at knots; directional derivatives; typed wrappers; no allocation per point.
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceDerivativeTestSupport.h"
#include "testing/OrvaneAllocationProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Passes false as the last argument of the shared net builder, so all surfaces made here are built
// with the same setting; shape and seed stay with the caller.
KrxNurbsDiPar RandomSurface(const KrxKnotVector& ku, const KrxKnotVector& kv, int geometricDim, bool rational,
                            unsigned long long seed) {
    return SurfaceDerivativeTestSupport::RandomNetSurface(ku, kv, geometricDim, rational, seed, false);
}

void ExpectDerivativesMatchDifferences(const KrxNurbsDiPar& s, double u, double v, int maxOrder, double h,
                                       double relTol) {
    SurfaceDerivativeTestSupport::ExpectDerivativesMatchDifferences(s, u, v, maxOrder, h, relTol, false);
}

// ---- closed forms of Bezier patches by Bernstein polynomials

double Binomial(int n, int k) {
    // Zero outside 0 <= k <= n is the usual convention and lets sums run over a full range without
    // special cases.
    if (k < 0 || k > n) {
        return 0.0;
    }
    double r = 1.0;
    for (int i = 1; i <= k; ++i) {
        // Multiplying before dividing keeps the value a whole number at each step, since after
        // step i it equals the binomial of n - k + i over i. For n = 5, k = 2 it goes 1, 4, then 4
        // * 5 / 2 = 10.
        r = r * (n - k + i) / i;
    }
    return r;
}

// m-th derivative at t of the Bernstein polynomial B_{i,n}, expanded in
// powers of t.
double BernsteinDerivative(int n, int i, int m, double t) {
    double sum = 0.0;
    for (int k = i; k <= n; ++k) {
        // The factor (1 - t)^(n - i) is multiplied out, which gives the alternating signs. For n =
        // 2, i = 1 the terms are 2t and -2t^2, that is 2t(1 - t).
        const double coefficient = Binomial(n, i) * Binomial(n - i, k - i) * (((k - i) % 2) ? -1.0 : 1.0);
        // Powers below m vanish on differentiation. Leaving them out also avoids a negative
        // exponent, which at t = 0 would give infinity and, times a zero factor, NaN.
        if (k < m) {
            continue;
        }
        double falling = 1.0;
        for (int q = 0; q < m; ++q) {
            // Builds k(k - 1)...(k - m + 1), the factor from differentiating t^k m times: for k =
            // 3, m = 2 it is 3 * 2 = 6, left with t^1. For m = 0 it stays 1.
            falling *= (k - q);
        }
        // std::pow(0, 0) is 1, so at t = 0 the term with k = m survives, as it must.
        sum += coefficient * falling * std::pow(t, k - m);
    }
    return sum;
}

// Derivative (a, b) of the polynomial Bezier patch with the net of `s` on
// the domain [u0, u1] x [v0, v1].
std::vector<double> BezierDerivative(const KrxNurbsDiPar& s, double u, double v, int a, int b) {
    // Needs a single span in both directions, where the number of control points equals the order
    // and the degree is one less. The stored values are summed without dividing by a weight, so
    // the result is a surface derivative only for non-rational nets.
    const int nU = s.GetNumberOfControlPointsU();
    const int nV = s.GetNumberOfControlPointsV();
    const double lu = s.GetEndU() - s.GetStartU();
    const double lv = s.GetEndV() - s.GetStartV();
    const double tu = (u - s.GetStartU()) / lu;
    const double tv = (v - s.GetStartV()) / lv;
    const int dim = s.GetStorageDimension();
    std::vector<double> out(static_cast<std::size_t>(dim), 0.0);
    std::vector<double> p;
    for (int i = 0; i < nU; ++i) {
        // The Bernstein polynomials live on [0, 1], so the chain rule brings in one factor 1 / lu
        // per U derivative. On the domain [2, 5] a second U derivative is divided by 3^2 = 9; V is
        // scaled in the same way with lv.
        const double bu = BernsteinDerivative(nU - 1, i, a, tu) / std::pow(lu, a);
        for (int j = 0; j < nV; ++j) {
            const double bv = BernsteinDerivative(nV - 1, j, b, tv) / std::pow(lv, b);
            s.GetControlPoint(i, j, p);
            for (int c = 0; c < dim; ++c) {
                out[static_cast<std::size_t>(c)] += bu * bv * p[static_cast<std::size_t>(c)];
            }
        }
    }
    return out;
}

// ---- exact rational patches

// Quarter cylinder of radius r (U: rational quadratic arc, V: line, height h).
KrxNurbsDiPar CylinderPatch(double r, double h) {
    // The cosine of 45 degrees, the middle weight of a quadratic arc of 90 degrees. At the middle
    // of the arc x is r(0.25 + 0.5c) / (0.5 + 0.5c), about 0.7071 r, which is on the circle;
    // another weight would give a different conic.
    const double c = std::sqrt(0.5);
    const double arc[3][3] = {{r, 0.0, 1.0}, {r, r, c}, {0.0, r, 1.0}};  // x, y, w
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double w = arc[i][2];
            // The net stores coordinates already multiplied by the weight, with the weight last.
            // The height is multiplied too, so it stays linear in V after the division: on the V
            // domain [0, 2] it is h * v / 2.
            values.insert(values.end(), {arc[i][0] * w, arc[i][1] * w, j * h * w, w});
        }
    }
    return KrxNurbsDiPar(values, SurfaceDerivativeTestSupport::Bezier(3), SurfaceDerivativeTestSupport::Bezier(2, 0.0, 2.0), 4, true);
}

// Octant of the sphere of radius r as a surface of revolution: the meridian
// arc (x, z) in U times the unit quarter circle in V, weights multiplied.
KrxNurbsDiPar SpherePatch(double r) {
    const double c = std::sqrt(0.5);
    const double meridian[3][3] = {{r, 0.0, 1.0}, {r, r, c}, {0.0, r, 1.0}};  // x, z, w
    const double circle[3][3] = {{1.0, 0.0, 1.0}, {1.0, 1.0, c}, {0.0, 1.0, 1.0}};  // cx, cy, w
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Position and weight are products of the two arcs. The middle point has weight c * c
            // = 0.5 and lies at (r, r, r), the corner of the control cage, not on the sphere.
            const double w = meridian[i][2] * circle[j][2];
            const double x = meridian[i][0] * circle[j][0];
            const double y = meridian[i][0] * circle[j][1];
            // The height comes from the meridian alone. It is still multiplied by the full product
            // weight below, so that the circle's share cancels in the division.
            const double z = meridian[i][1];
            values.insert(values.end(), {x * w, y * w, z * w, w});
        }
    }
    return KrxNurbsDiPar(values, SurfaceDerivativeTestSupport::Bezier(3), SurfaceDerivativeTestSupport::Bezier(3), 4, true);
}

// Every partial derivative of F = |S - centre|^2 - r^2 up to the given order
// (F vanishes identically on the patch, so all of them must vanish); by the
// Leibniz rule from the partials of S.
void ExpectOnSphereOrCylinder(const KrxNurbsDiPar& s, double u, double v, double r, bool cylinder, int maxOrder,
                              double tol) {
    const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, u, v);
    // The cylinder has its axis along z, so z does not enter its equation. Both shapes are centred
    // at the origin, which is why no centre is subtracted.
    const int coords = cylinder ? 2 : 3;
    // The constant -r^2 belongs to the value of F only; it is gone from all derivatives, so the
    // loops below start again from 0.
    double f = -r * r;
    for (int c = 0; c < coords; ++c) {
        f += p[0][c] * p[0][c];
    }
    EXPECT_NEAR(f, 0.0, tol) << "point off the surface at (" << u << "," << v << ")";
    for (int total = 1; total <= maxOrder; ++total) {
        for (int b = 0; b <= total; ++b) {
            // For a fixed total order, b counts the V derivatives and a the rest, which covers all
            // mixed partials of that order.
            const int a = total - b;
            double value = 0.0;
            for (int i = 0; i <= a; ++i) {
                for (int j = 0; j <= b; ++j) {
                    const double coefficient = Binomial(a, i) * Binomial(b, j);
                    for (int c = 0; c < coords; ++c) {
                        // One Leibniz term of the product S * S. For (a, b) = (1, 0) the two terms
                        // add up to 2 S . Su, which says that the tangent is perpendicular to the
                        // radius.
                        value += coefficient * p[SurfaceDerivativeTestSupport::Index(i, j)][c] * p[SurfaceDerivativeTestSupport::Index(a - i, b - j)][c];
                    }
                }
            }
            // The bound grows tenfold per order because high partials are large and their rounding
            // errors add up: a tolerance of 1e-11 becomes 1e-6 at order 5.
            EXPECT_NEAR(value, 0.0, tol * std::pow(10.0, total)) << "derivative (" << a << "," << b << ")";
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- tests

TEST(SurfaceEvaluation, BezierPatchesMatchBernsteinClosedForm) {
    struct Case {
        int orderU;
        int orderV;
        double u0, u1, v0, v1;
    };
    // The domains other than [0, 1] check the scaling by the interval length, and unequal orders
    // would expose a mix-up of U and V. Order 1 in U is constant in that direction, so its U
    // derivatives have to be 0.
    const Case cases[] = {{2, 2, 0.0, 1.0, 0.0, 1.0},
                          {4, 4, 0.0, 1.0, 0.0, 1.0},
                          {4, 4, 2.0, 5.0, -1.0, 0.5},
                          {6, 3, 0.0, 1.0, 0.0, 2.0},
                          {6, 6, -0.5, 0.5, 1.0, 2.0},
                          {1, 5, 0.0, 1.0, 0.0, 1.0}};
    unsigned long long seed = 11;
    for (const Case& k : cases) {
        const KrxNurbsDiPar s = RandomSurface(SurfaceDerivativeTestSupport::Bezier(k.orderU, k.u0, k.u1), SurfaceDerivativeTestSupport::Bezier(k.orderV, k.v0, k.v1), 3, false,
                                              ++seed);
        for (double fu : {0.0, 0.17, 0.5, 0.83, 1.0}) {
            for (double fv : {0.0, 0.31, 0.77, 1.0}) {
                // The fractions are mapped to the domain of the case. Both ends are included,
                // where the closed form meets t = 0 and t = 1 and the evaluation has to pick a
                // span at the border.
                const double u = k.u0 + fu * (k.u1 - k.u0);
                const double v = k.v0 + fv * (k.v1 - k.v0);
                const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, u, v);
                // Orders 0 to 5 give 1 + 2 + 3 + 4 + 5 + 6 = 21 partials, the full set that one
                // evaluation delivers.
                for (int total = 0; total <= 5; ++total) {
                    for (int b = 0; b <= total; ++b) {
                        const int a = total - b;
                        const std::vector<double> expected = BezierDerivative(s, u, v, a, b);
                        for (int c = 0; c < 3; ++c) {
                            // The error bound is relative for values above 1 and absolute below,
                            // so derivatives that vanish do not ask for an error of zero.
                            const double scale = std::max(1.0, std::fabs(expected[static_cast<std::size_t>(c)]));
                            EXPECT_NEAR(p[SurfaceDerivativeTestSupport::Index(a, b)][c], expected[static_cast<std::size_t>(c)], 1e-9 * scale)
                                << "orders " << k.orderU << "x" << k.orderV << " derivative (" << a << "," << b
                                << ") at (" << u << "," << v << ")";
                        }
                    }
                }
            }
        }
    }
}

TEST(SurfaceEvaluation, BilinearPatchHasNoPureSecondDerivatives) {
    KrxNurbsDiPar s;  // the twisted bilinear patch
    for (double u : {0.0, 0.3, 1.0}) {
        for (double v : {0.0, 0.6, 1.0}) {
            const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, u, v);
            for (int c = 0; c < 3; ++c) {
                // Compared exactly: a polynomial of degree 1 in a direction has no second
                // derivative there, so the result has to be a plain zero and not a small rounding
                // remainder.
                EXPECT_EQ(p[SurfaceDerivativeTestSupport::Index(2, 0)][c], 0.0);
                EXPECT_EQ(p[SurfaceDerivativeTestSupport::Index(0, 2)][c], 0.0);
            }
            // Constant twist: P00 - P01 - P10 + P11 = (-2, 0, 0).
            EXPECT_NEAR(p[SurfaceDerivativeTestSupport::Index(1, 1)][0], -2.0, 1e-14);
            EXPECT_NEAR(p[SurfaceDerivativeTestSupport::Index(1, 1)][1], 0.0, 1e-14);
            EXPECT_NEAR(p[SurfaceDerivativeTestSupport::Index(1, 1)][2], 0.0, 1e-14);
        }
    }
}

TEST(SurfaceEvaluation, MultiSpanSurfacesMatchFiniteDifferences) {
    struct Case {
        int orderU;
        int orderV;
        bool rational;
        int dimension;
    };
    const Case cases[] = {{4, 4, false, 3}, {4, 4, true, 3}, {6, 5, false, 3},
                          {6, 6, true, 3},  {3, 4, true, 2}, {5, 3, false, 1}};
    unsigned long long seed = 101;
    for (const Case& k : cases) {
        // The U knots add one simple and one double inner knot, so the net has order + 3 points in
        // U: for order 4 the multiplicities sum to 11, less 4 gives 7. This makes the evaluation
        // choose among three spans.
        const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(k.orderU, {0.0, 0.3, 0.55, 1.0}, {k.orderU, 1, 2, k.orderU});
        const KrxKnotVector kv = SurfaceDerivativeTestSupport::Knots(k.orderV, {-1.0, 0.0, 1.5}, {k.orderV, 1, k.orderV});
        const KrxNurbsDiPar s = RandomSurface(ku, kv, k.dimension, k.rational, ++seed);
        // The weight is not counted: a rational case of dimension 3 stores four values per point
        // and still reports 3.
        ASSERT_EQ(s.GetDimension(), k.dimension);
        // One parameter per U span, at least 0.1 away from its knots. Differences taken with a
        // step of 1e-4 around them thus stay within one polynomial piece, where all derivatives
        // exist.
        for (double u : {0.1, 0.42, 0.8}) {
            for (double v : {-0.6, 0.7}) {
                SCOPED_TRACE(::testing::Message() << "orders " << k.orderU << "x" << k.orderV << " rational "
                                                  << k.rational);
                ExpectDerivativesMatchDifferences(s, u, v, 5, 1e-4, 2e-6);
            }
        }
    }
}

TEST(SurfaceEvaluation, RationalCylinderPatchLiesExactlyOnCylinder) {
    const double r = 3.0;
    const KrxNurbsDiPar s = CylinderPatch(r, 5.0);
    for (double u : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        for (double v : {0.0, 0.7, 2.0}) {
            // The flag true drops z from the equation. The zeros must hold for all partials up to
            // order 5, so an error in the quotient rule shows at any level.
            ExpectOnSphereOrCylinder(s, u, v, r, true, 5, 1e-11);
            const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, u, v);
            // The net rises from 0 to 5 while V runs from 0 to 2, hence 5 / 2 = 2.5 per unit. The
            // equation of the cylinder says nothing about z, so it is checked apart.
            EXPECT_NEAR(p[0][2], 2.5 * v, 1e-12);  // height linear in v
        }
    }
}

TEST(SurfaceEvaluation, RationalSpherePatchLiesExactlyOnSphere) {
    const double r = 4.0;
    const KrxNurbsDiPar s = SpherePatch(r);
    for (double u : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        for (double v : {0.0, 0.4, 1.0}) {
            // Passing false brings z in, so the point and its partials are tested against the full
            // sphere. At u = 1 the patch shrinks to the pole, where the V derivative of the point
            // is zero, and the identities still have to hold.
            ExpectOnSphereOrCylinder(s, u, v, r, false, 5, 1e-10);
        }
    }
    // And its derivatives are right, not only consistent with the sphere.
    ExpectDerivativesMatchDifferences(s, 0.3, 0.6, 5, 1e-3, 1e-6);
}

TEST(SurfaceEvaluation, SideFlagsGiveOneSidedDerivativesAtInnerKnots) {
    // Cubic in U with a knot of multiplicity 3 (C0) at 0.5 and of multiplicity
    // 2 (C1) at 0.75.
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.5, 0.75, 1.0}, {4, 3, 2, 4});
    // The knots leave the two joints at u = 0.5 and u = 0.75, while V is a single span; only the U
    // side flag can make a difference in this test.
    const KrxNurbsDiPar s = RandomSurface(ku, SurfaceDerivativeTestSupport::Bezier(3), 3, false, 7);
    const double v = 0.4;
    // The values next to the knot differ from the one-sided limits by about h times the next
    // derivative, so h has to be small against the tolerance of 1e-5 below.
    const double h = 1e-7;
    auto tol = [](double x) { return 1e-5 * std::max(1.0, std::fabs(x)); };
    {
        // A side flag of true takes the span below the knot, false the one above. Each is compared
        // with an ordinary evaluation a little to that side.
        const SurfaceDerivativeTestSupport::Partials below = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.5, v, true, true);
        const SurfaceDerivativeTestSupport::Partials above = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.5, v, false, true);
        const SurfaceDerivativeTestSupport::Partials left = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.5 - h, v);
        const SurfaceDerivativeTestSupport::Partials right = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.5 + h, v, false, true);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(below[0][c], above[0][c], 1e-12);
            // The two pieces meet along the whole line u = 0.5, not just at one point, so the
            // derivative along that line agrees from both sides too.
            EXPECT_NEAR(below[SurfaceDerivativeTestSupport::Index(0, 1)][c], above[SurfaceDerivativeTestSupport::Index(0, 1)][c], 1e-12);
            EXPECT_NEAR(below[SurfaceDerivativeTestSupport::Index(1, 0)][c], left[SurfaceDerivativeTestSupport::Index(1, 0)][c], tol(left[SurfaceDerivativeTestSupport::Index(1, 0)][c]));
            EXPECT_NEAR(above[SurfaceDerivativeTestSupport::Index(1, 0)][c], right[SurfaceDerivativeTestSupport::Index(1, 0)][c], tol(right[SurfaceDerivativeTestSupport::Index(1, 0)][c]));
        }
        // Without a real jump the comparisons above would also pass if the side flag had no
        // effect; the sum over the coordinates shows that the two sides differ.
        double jump = 0.0;
        for (int c = 0; c < 3; ++c) {
            jump += std::fabs(below[SurfaceDerivativeTestSupport::Index(1, 0)][c] - above[SurfaceDerivativeTestSupport::Index(1, 0)][c]);
        }
        EXPECT_GT(jump, 1e-3);  // the net has a corner there
    }
    {
        const SurfaceDerivativeTestSupport::Partials below = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.75, v, true, true);
        const SurfaceDerivativeTestSupport::Partials above = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.75, v, false, true);
        const SurfaceDerivativeTestSupport::Partials left = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.75 - h, v);
        const SurfaceDerivativeTestSupport::Partials right = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.75 + h, v, false, true);
        double jump = 0.0;
        for (int c = 0; c < 3; ++c) {
            // At the double knot the first derivative is continuous, so the flags must not change
            // it; the difference is first allowed to appear in the second derivative.
            EXPECT_NEAR(below[SurfaceDerivativeTestSupport::Index(1, 0)][c], above[SurfaceDerivativeTestSupport::Index(1, 0)][c], 1e-9);
            EXPECT_NEAR(below[SurfaceDerivativeTestSupport::Index(2, 0)][c], left[SurfaceDerivativeTestSupport::Index(2, 0)][c], tol(left[SurfaceDerivativeTestSupport::Index(2, 0)][c]));
            EXPECT_NEAR(above[SurfaceDerivativeTestSupport::Index(2, 0)][c], right[SurfaceDerivativeTestSupport::Index(2, 0)][c], tol(right[SurfaceDerivativeTestSupport::Index(2, 0)][c]));
            jump += std::fabs(below[SurfaceDerivativeTestSupport::Index(2, 0)][c] - above[SurfaceDerivativeTestSupport::Index(2, 0)][c]);
        }
        EXPECT_GT(jump, 1e-3);
    }
}

TEST(SurfaceEvaluation, DomainEndWithSideFalseIsTheLastSpan) {
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.5, 1.0}, {4, 1, 4});
    const KrxNurbsDiPar s = RandomSurface(ku, ku, 3, true, 17);
    const SurfaceDerivativeTestSupport::Partials t = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.0, 1.0, true, true);
    // False asks for the span above the parameter, and at the end of the domain there is none. The
    // last span has to be used instead, so all 21 partials agree with those for true.
    const SurfaceDerivativeTestSupport::Partials f = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.0, 1.0, false, false);
    for (int k = 0; k < 21; ++k) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(t[k][c], f[k][c], 1e-9 * std::max(1.0, std::fabs(t[k][c])));
        }
    }
}

TEST(SurfaceEvaluation, DerivativesBeyondTheOrderVanish) {
    // Order 3 in U: Suuu and higher pure U derivatives are 0.
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(3, {0.0, 0.4, 1.0}, {3, 1, 3});
    const KrxNurbsDiPar s = RandomSurface(ku, SurfaceDerivativeTestSupport::Bezier(4), 3, false, 5);
    // The middle value is the inner knot itself, where the choice of span must not disturb the
    // zeros.
    for (double u : {0.1, 0.4, 0.9}) {
        const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, u, 0.3);
        EXPECT_EQ(SurfaceDerivativeTestSupport::MaxAbs(p, SurfaceDerivativeTestSupport::Index(3, 0)), 0.0);
        EXPECT_EQ(SurfaceDerivativeTestSupport::MaxAbs(p, SurfaceDerivativeTestSupport::Index(4, 0)), 0.0);
        // A mixed partial vanishes as soon as one direction is differentiated as often as its
        // order: three times in U is enough here, whatever happens in V.
        EXPECT_EQ(SurfaceDerivativeTestSupport::MaxAbs(p, SurfaceDerivativeTestSupport::Index(3, 1)), 0.0);
        EXPECT_EQ(SurfaceDerivativeTestSupport::MaxAbs(p, SurfaceDerivativeTestSupport::Index(0, 4)), 0.0);
        // The counterpart: two U and three V derivatives are the highest that survive for orders 3
        // and 4. It keeps the test from passing on results that are zero throughout.
        EXPECT_GT(SurfaceDerivativeTestSupport::MaxAbs(p, SurfaceDerivativeTestSupport::Index(2, 3)), 0.0);
    }
}

TEST(SurfaceEvaluation, EqualWeightsGiveTheNonRationalSurface) {
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.5, 1.0}, {4, 1, 4});
    const KrxKnotVector kv = SurfaceDerivativeTestSupport::Knots(5, {0.0, 1.0}, {5, 5});
    const KrxNurbsDiPar plain = RandomSurface(ku, kv, 3, false, 23);
    std::vector<double> homogeneous;
    const double w = 2.5;
    for (int i = 0; i < plain.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < plain.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            plain.GetControlPoint(i, j, p);
            // A common factor in all four values cancels in the division by the weight, so 2.5
            // stands for any equal weight. A weight of 1 would hide a missing multiplication or
            // division.
            homogeneous.insert(homogeneous.end(), {w * p.GetX(), w * p.GetY(), w * p.GetZ(), w});
        }
    }
    const KrxNurbsDiPar rational(homogeneous, ku, kv, 4, true);
    for (double u : {0.0, 0.3, 0.5, 1.0}) {
        for (double v : {0.2, 0.9}) {
            const SurfaceDerivativeTestSupport::Partials a = SurfaceDerivativeTestSupport::EvaluateAll(plain, u, v);
            const SurfaceDerivativeTestSupport::Partials b = SurfaceDerivativeTestSupport::EvaluateAll(rational, u, v);
            // All partials are compared: with a constant denominator the extra terms of the
            // quotient rule are zero, which is what the rational path has to reproduce up to
            // rounding.
            for (int k = 0; k < 21; ++k) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(a[k][c], b[k][c], 1e-9 * std::max(1.0, std::fabs(a[k][c])));
                }
            }
        }
    }
}

TEST(SurfaceEvaluation, MissingArrayEndsTheDerivativeLevel) {
    const KrxNurbsDiPar s = RandomSurface(SurfaceDerivativeTestSupport::Bezier(4), SurfaceDerivativeTestSupport::Bezier(4), 3, true, 31);
    const double uv[2] = {0.3, 0.6};
    const double sentinel = 12345.0;
    double S[3], Su[3], Sv[3];
    double Suu[3] = {sentinel, sentinel, sentinel};
    double Svv[3] = {sentinel, sentinel, sentinel};
    // The mixed second derivative is null while its two neighbours are given. The second order
    // counts only when all three arrays are there, so the evaluation stops at the first order and
    // does not write to Suu and Svv.
    s.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, nullptr, Svv);
    const SurfaceDerivativeTestSupport::Partials full = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.3, 0.6);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(S[c], full[0][c]);
        EXPECT_DOUBLE_EQ(Su[c], full[1][c]);
        EXPECT_DOUBLE_EQ(Sv[c], full[2][c]);
        // The sentinel is compared exactly, since the arrays must not be touched at all; a
        // computed value that happened to be small would fail here as well.
        EXPECT_EQ(Suu[c], sentinel);
        EXPECT_EQ(Svv[c], sentinel);
    }
}

TEST(SurfaceEvaluation, VectorFormsHaveTheGeometricDimension) {
    const KrxNurbsDiPar s2 = RandomSurface(SurfaceDerivativeTestSupport::Bezier(4), SurfaceDerivativeTestSupport::Bezier(3), 2, false, 41);
    const KrxNurbsDiPar r3 = RandomSurface(SurfaceDerivativeTestSupport::Bezier(4), SurfaceDerivativeTestSupport::Bezier(3), 3, true, 43);
    const double uv[2] = {0.25, 0.5};
    for (const KrxNurbsDiPar* s : {&s2, &r3}) {
        // Ten vectors hold the point and the partials up to third order, 1 + 2 + 3 + 4, in the
        // same order as the first ten arrays of the full evaluation.
        std::vector<double> v[10];
        for (auto& x : v) {
            x.assign(7, 9.0);  // longer than needed: resized down
        }
        s->EvaluateUpToThird(uv, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
        const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(*s, uv[0], uv[1]);
        for (int k = 0; k < 10; ++k) {
            // The resulting length is 2 for the planar surface and 3 for the rational one: the
            // weight is divided out and not returned, although four values are stored.
            ASSERT_EQ(v[k].size(), static_cast<std::size_t>(s->GetDimension()));
            for (int c = 0; c < s->GetDimension(); ++c) {
                EXPECT_DOUBLE_EQ(v[k][static_cast<std::size_t>(c)], p[k][c]);
            }
        }
        std::vector<double> a, b, c, d, e, f;
        s->EvaluateUpToSecond(uv, a, b, c, d, e, f);
        EXPECT_EQ(f.size(), static_cast<std::size_t>(s->GetDimension()));
        // The last output of the second-order form is Svv, number 5 in the full list. The
        // first-order form below ends in Sv, number 2.
        EXPECT_DOUBLE_EQ(f[0], p[5][0]);
        s->EvaluateFirst(uv, a, b, c);
        EXPECT_DOUBLE_EQ(c[0], p[2][0]);
        s->EvaluatePoint(uv, a);
        EXPECT_EQ(a.size(), static_cast<std::size_t>(s->GetDimension()));
        EXPECT_DOUBLE_EQ(a[0], p[0][0]);
    }
}

TEST(SurfaceEvaluation, ObjectFormsWriteIntoPointsAndVectors) {
    const KrxNurbsDiPar s = RandomSurface(SurfaceDerivativeTestSupport::Bezier(4), SurfaceDerivativeTestSupport::Bezier(3), 3, true, 47);
    const double uv[2] = {0.7, 0.2};
    const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, uv[0], uv[1]);
    Krx3DPoint point;
    Krx3DVector su, sv, suu, suv, svv;
    // The three calls deliver the point, the first and the second derivatives separately. Together
    // they must match the first six partials of one full evaluation.
    s.EvaluatePointTo(uv, point);
    s.EvaluateFirstTo(uv, su, sv);
    s.EvaluateSecondTo(uv, suu, suv, svv);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(point[c], p[0][c]);
        EXPECT_DOUBLE_EQ(su[c], p[1][c]);
        EXPECT_DOUBLE_EQ(sv[c], p[2][c]);
        EXPECT_DOUBLE_EQ(suu[c], p[3][c]);
        EXPECT_DOUBLE_EQ(suv[c], p[4][c]);
        EXPECT_DOUBLE_EQ(svv[c], p[5][c]);
    }
    // A planar surface leaves the third coordinate as it was.
    const KrxNurbsDiPar planar = RandomSurface(SurfaceDerivativeTestSupport::Bezier(3), SurfaceDerivativeTestSupport::Bezier(3), 2, false, 53);
    // The 77 marks the third coordinate, so that both overwriting it with zero and reading beyond
    // the two computed values would show.
    Krx3DPoint q(0.0, 0.0, 77.0);
    planar.EvaluatePointTo(uv, q);
    EXPECT_EQ(q.GetZ(), 77.0);
    const SurfaceDerivativeTestSupport::Partials pp = SurfaceDerivativeTestSupport::EvaluateAll(planar, uv[0], uv[1]);
    EXPECT_DOUBLE_EQ(q.GetX(), pp[0][0]);
    // A surface of dimension 4 keeps its first three values, nothing more.
    const KrxNurbsDiPar wide = RandomSurface(SurfaceDerivativeTestSupport::Bezier(3), SurfaceDerivativeTestSupport::Bezier(3), 4, false, 59);
    Krx3DPoint w;
    wide.EvaluatePointTo(uv, w);
    const SurfaceDerivativeTestSupport::Partials pw = SurfaceDerivativeTestSupport::EvaluateAll(wide, uv[0], uv[1]);
    // The third value of four lands in z. The fourth has no place in a point, so the object form
    // must cut it off without writing beyond the object.
    EXPECT_DOUBLE_EQ(w.GetZ(), pw[0][2]);
}

TEST(SurfaceEvaluation, DirectionalDerivatives) {
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.5, 1.0}, {4, 1, 4});
    for (bool rational : {false, true}) {
        const KrxNurbsDiPar s = RandomSurface(ku, SurfaceDerivativeTestSupport::Bezier(5), 3, rational, rational ? 61 : 67);
        const double uv[2] = {0.3, 0.45};
        const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, uv[0], uv[1]);
        double S[3], D1[3], D2[3], D3[3];
        // Along the unit vector of U the directional derivatives are the pure U partials, which
        // gives a check free of difference errors.
        s.EvaluateAlongDirectionRaw(uv, Krx2DVector(1.0, 0.0), S, D1, D2, D3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(S[c], p[0][c], 1e-12);
            EXPECT_NEAR(D1[c], p[SurfaceDerivativeTestSupport::Index(1, 0)][c], 1e-9);
            EXPECT_NEAR(D2[c], p[SurfaceDerivativeTestSupport::Index(2, 0)][c], 1e-8);
            EXPECT_NEAR(D3[c], p[SurfaceDerivativeTestSupport::Index(3, 0)][c], 1e-7);
        }
        s.EvaluateAlongDirectionRaw(uv, Krx2DVector(0.0, 1.0), S, D1, D2, D3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(D1[c], p[SurfaceDerivativeTestSupport::Index(0, 1)][c], 1e-9);
            EXPECT_NEAR(D2[c], p[SurfaceDerivativeTestSupport::Index(0, 2)][c], 1e-8);
            EXPECT_NEAR(D3[c], p[SurfaceDerivativeTestSupport::Index(0, 3)][c], 1e-7);
        }
        // A general direction: derivatives of t -> S(uv + t d).
        const double du = 0.6;
        // The direction is used as it is, without scaling to length 1 (its length is about 1.43).
        // The derivatives are those with respect to t and grow with the vector.
        const double dv = -1.3;
        s.EvaluateAlongDirectionRaw(uv, Krx2DVector(du, dv), S, D1, D2, D3);
        const double h = 1e-3;
        // The outermost samples move u by 2 * 0.001 * 0.6 = 0.0012 around 0.3, so they stay well
        // below the knot at 0.5 and within one polynomial piece.
        auto along = [&](double t) { return SurfaceDerivativeTestSupport::EvaluateAll(s, uv[0] + t * du, uv[1] + t * dv); };
        const SurfaceDerivativeTestSupport::Partials a = along(h), b = along(-h), a2 = along(2 * h), b2 = along(-2 * h);
        for (int c = 0; c < 3; ++c) {
            // Central differences from the samples at -2h, -h, h and 2h. For S = t the first
            // formula gives (-2h + 8h + 8h - 2h) / 12h = 1, as it must.
            const double fd1 = (-a2[0][c] + 8 * a[0][c] - 8 * b[0][c] + b2[0][c]) / (12 * h);
            const double fd2 = (-a2[0][c] + 16 * a[0][c] - 30 * p[0][c] + 16 * b[0][c] - b2[0][c]) / (12 * h * h);
            const double fd3 = (a2[0][c] - 2 * a[0][c] + 2 * b[0][c] - b2[0][c]) / (2 * h * h * h);
            // The bounds widen with the order, since the rounding error of the samples is divided
            // by h, h^2 and h^3; for the third derivative that is a division by about 1e-9.
            EXPECT_NEAR(D1[c], fd1, 1e-6 * std::max(1.0, std::fabs(fd1)));
            EXPECT_NEAR(D2[c], fd2, 1e-4 * std::max(1.0, std::fabs(fd2)));
            EXPECT_NEAR(D3[c], fd3, 1e-3 * std::max(1.0, std::fabs(fd3)));
        }
        // Vector forms agree with the raw form; D3 needs D2.
        std::vector<double> vs, v1, v2, v3;
        s.EvaluateAlongDirection(uv, Krx2DVector(du, dv), vs, v1, v2, v3);
        EXPECT_EQ(v3.size(), 3u);
        EXPECT_DOUBLE_EQ(v3[1], D3[1]);
        double E3[3] = {5.0, 5.0, 5.0};
        // With the second derivative null the chain ends at D1, so the array for the third keeps
        // its 5 even though it was passed in.
        s.EvaluateAlongDirectionRaw(uv, Krx2DVector(du, dv), S, D1, nullptr, E3);
        EXPECT_EQ(E3[0], 5.0);
    }
}

TEST(SurfaceEvaluation, TwoDirectionsCombineThePartials) {
    for (bool rational : {false, true}) {
        const KrxNurbsDiPar s = RandomSurface(SurfaceDerivativeTestSupport::Bezier(4), SurfaceDerivativeTestSupport::Bezier(4), 3, rational, 71);
        const double uv[2] = {0.35, 0.65};
        // The two directions are neither perpendicular nor of length 1, and one has a negative
        // component, so a wrong sign or a swapped pair of partials changes the result.
        const Krx2DVector a(0.8, 0.3);
        const Krx2DVector b(-0.2, 1.1);
        double S[3], Da[3], Db[3], Daa[3], Dab[3], Dbb[3];
        s.EvaluateAlongTwoDirectionsRaw(uv, a, b, S, Da, Db, Daa, Dab, Dbb);
        const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, uv[0], uv[1]);
        for (int c = 0; c < 3; ++c) {
            const double su = p[1][c], sv = p[2][c], suu = p[3][c], suv = p[4][c], svv = p[5][c];
            EXPECT_NEAR(S[c], p[0][c], 1e-12);
            EXPECT_NEAR(Da[c], 0.8 * su + 0.3 * sv, 1e-9);
            EXPECT_NEAR(Db[c], -0.2 * su + 1.1 * sv, 1e-9);
            // Squaring the direction (0.8, 0.3) gives 0.64, twice 0.24 and 0.09 as factors of Suu,
            // Suv and Svv; the factor 2 comes from the two equal mixed terms.
            EXPECT_NEAR(Daa[c], 0.64 * suu + 2 * 0.24 * suv + 0.09 * svv, 1e-8);
            EXPECT_NEAR(Dbb[c], 0.04 * suu + 2 * -0.22 * suv + 1.21 * svv, 1e-8);
            // In the mixed derivative the two cross products differ, so they are added instead of
            // doubled: 0.8 * 1.1 + 0.3 * -0.2 = 0.82.
            EXPECT_NEAR(Dab[c], 0.8 * -0.2 * suu + (0.8 * 1.1 + 0.3 * -0.2) * suv + 0.3 * 1.1 * svv, 1e-8);
        }
    }
}

TEST(SurfaceEvaluation, ZeroAndNegativeWeightsGiveFiniteResults) {
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The corner point has weight 0, so at (0, 0) the denominator is exactly 0, and so are
            // the weighted coordinates. The middle weight of -0.5 pulls the denominator down
            // inside: at (0.5, 0.5) it is 1 - 0.0625 - 0.375 = 0.5625.
            const double w = (i == 1 && j == 1) ? -0.5 : (i == 0 && j == 0 ? 0.0 : 1.0);
            values.insert(values.end(), {i * w, j * w, (i + j) * w, w});
        }
    }
    const KrxNurbsDiPar s(values, SurfaceDerivativeTestSupport::Bezier(3), SurfaceDerivativeTestSupport::Bezier(3), 4, true);
    // With all weights zero the denominator vanishes at every parameter, not just at a corner, so
    // no evaluation can avoid the case.
    std::vector<double> zeros(values.size(), 0.0);
    const KrxNurbsDiPar allZero(zeros, SurfaceDerivativeTestSupport::Bezier(3), SurfaceDerivativeTestSupport::Bezier(3), 4, true);
    for (const KrxNurbsDiPar* surface : {&s, &allZero}) {
        for (double u : {0.0, 0.5, 1.0}) {
            for (double v : {0.0, 0.5, 1.0}) {
                const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(*surface, u, v);
                for (double x : p.values) {
                    // Finite is all that is asked: no particular value is fixed for a parameter at
                    // which the quotient has no meaning.
                    EXPECT_TRUE(std::isfinite(x));
                }
            }
        }
    }
}

TEST(SurfaceEvaluation, SizesThatDisagreeGiveZerosNotACrash) {
    // A net of 2 x 2 points behind knot vectors asking for 4 x 4.
    Krx3AxesArray net(2, 2, 3);
    // The net is filled with ones so that a zero in the result cannot come from its own values; it
    // has to be the answer to the sizes that disagree.
    net.Fill(1.0);
    const KrxNurbsDiPar s(net, SurfaceDerivativeTestSupport::Bezier(4), SurfaceDerivativeTestSupport::Bezier(4), 3, false);
    const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.5, 0.5);
    for (double x : p.values) {
        EXPECT_EQ(x, 0.0);
    }
    // Both parameters lie outside the domain [0, 1], so the same rule is checked for evaluation
    // beyond the borders.
    const SurfaceDerivativeTestSupport::Partials outside = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.5, -0.5);
    for (double x : outside.values) {
        EXPECT_EQ(x, 0.0);
    }
}

TEST(SurfaceEvaluation, BasisBufferGrowsByDoublingAndNeverShrinks) {
    KrxNurbsDiPar::BasisBuffer b;
    // The first request is met exactly. After that the capacity becomes the larger of the request
    // and twice the old one: 4 after 3 gives 6, while 20 after 6 gives 20, because 12 would be too
    // small.
    b.Resize(3);
    EXPECT_EQ(b.Size(), 3u);
    EXPECT_EQ(b.Capacity(), 3u);
    b.Resize(4);
    EXPECT_EQ(b.Capacity(), 6u);
    b.Resize(20);
    EXPECT_EQ(b.Capacity(), 20u);
    const double* data = b.Data();
    // A smaller request changes only the size. Capacity and address stay, which is what lets
    // repeated evaluations reuse the memory.
    b.Resize(2);
    EXPECT_EQ(b.Size(), 2u);
    EXPECT_EQ(b.Capacity(), 20u);
    EXPECT_EQ(b.Data(), data);
}

TEST(SurfaceEvaluation, NoAllocationPerPointOnceBuffersHaveGrown) {
    // The orders differ between U and V and both directions have inner knots, so the work buffers
    // are used with more than the smallest sizes.
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(6, {0.0, 0.3, 0.6, 1.0}, {6, 1, 2, 6});
    const KrxKnotVector kv = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.5, 1.0}, {4, 1, 4});
    const KrxNurbsDiPar plain = RandomSurface(ku, kv, 3, false, 79);
    const KrxNurbsDiPar rational = RandomSurface(ku, kv, 3, true, 83);
    double d[21][4];
    auto sweep = [&](const KrxNurbsDiPar& s) {
        // The 200 steps form a grid of 20 x 10 parameters: k % 20 moves u from -0.5 to 1.5, and
        // the integer division k / 20 moves v from -0.3 to 1.3.
        for (int k = 0; k < 200; ++k) {
            // Inside, outside along one direction, and at corners.
            const double uv[2] = {-0.5 + 2.0 * (k % 20) / 19.0, -0.3 + 1.6 * (k / 20) / 9.0};
            s.EvaluateRaw(uv, true, k % 2 == 0, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10],
                          d[11], d[12], d[13], d[14], d[15], d[16], d[17], d[18], d[19], d[20]);
            // Asks for the first derivatives only, so the shorter path is covered as well as the
            // full one.
            s.EvaluateRaw(uv, true, true, d[0], d[1], d[2]);
            s.EvaluateAlongDirectionRaw(uv, Krx2DVector(0.3, 0.7), d[0], d[1], d[2], d[3]);
            s.EvaluateAlongTwoDirectionsRaw(uv, Krx2DVector(1, 0), Krx2DVector(0, 1), d[0], d[1], d[2], d[3], d[4],
                                            d[5]);
        }
    };
    for (const KrxNurbsDiPar* s : {&plain, &rational}) {
        // Runs through exactly the same parameters and calls as the measured sweep, so the buffers
        // reach the size needed before counting starts.
        sweep(*s);  // warm-up: the work buffers grow
        // Starts at -1, a value that the check below refuses, so the result has to come from the
        // probe.
        long count = -1;
        {
            OrvaneTesting::AllocationProbe probe;
            sweep(*s);
            // The count is taken while the probe still exists and before the check, so that
            // strings built for a failure message are not included.
            count = probe.Count();
        }
        EXPECT_EQ(count, 0) << (s->IsRational() ? "rational" : "non-rational");
    }
}

TEST(SurfaceEvaluation, WideRationalNetsStopAtThirdOrder) {
    // Storage dimension 5 (four coordinates and a weight): derivatives up to
    // third order are computed, the fourth- and fifth-order arrays are left
    // as they were.
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(5, {0.0, 0.5, 1.0}, {5, 1, 5});
    const KrxNurbsDiPar s = RandomSurface(ku, SurfaceDerivativeTestSupport::Bezier(4), 4, true, 89);
    ASSERT_EQ(s.GetDimension(), 4);
    SurfaceDerivativeTestSupport::Partials p(4);
    // Fills all 21 arrays with a marker. Those still holding 7.5 after the call have not been
    // written.
    std::fill(p.values.begin(), p.values.end(), 7.5);
    const double uv[2] = {0.3, 0.6};
    s.EvaluateRaw(uv, true, true, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12],
                  p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20]);
    // Numbers 0 to 9 are the partials up to third order; 10 to 20 are the five of fourth and six
    // of fifth order, 11 arrays in all.
    for (int k = 10; k < 21; ++k) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(p[k][c], 7.5);
        }
    }
    ExpectDerivativesMatchDifferences(s, 0.3, 0.6, 3, 1e-4, 2e-6);
    // The directional forms agree with the partials there too.
    double S[4], D1[4], D2[4], D3[4];
    s.EvaluateAlongDirectionRaw(uv, Krx2DVector(0.0, 1.0), S, D1, D2, D3);
    for (int c = 0; c < 4; ++c) {
        // Along (0, 1) the first and third directional derivatives equal Sv and Svvv from the call
        // above, whose first ten arrays are still in p.
        EXPECT_NEAR(D1[c], p[SurfaceDerivativeTestSupport::Index(0, 1)][c], 1e-9 * std::max(1.0, std::fabs(D1[c])));
        EXPECT_NEAR(D3[c], p[SurfaceDerivativeTestSupport::Index(0, 3)][c], 1e-8 * std::max(1.0, std::fabs(D3[c])));
    }
    double T[6][4];
    s.EvaluateAlongTwoDirectionsRaw(uv, Krx2DVector(1.0, 0.0), Krx2DVector(0.0, 1.0), T[0], T[1], T[2], T[3], T[4],
                                    T[5]);
    for (int c = 0; c < 4; ++c) {
        // With the unit vectors of U and V as directions, the mixed derivative in T[4] is the
        // partial Suv. It follows the point, two first derivatives and Daa in the argument order.
        EXPECT_NEAR(T[4][c], p[SurfaceDerivativeTestSupport::Index(1, 1)][c], 1e-9 * std::max(1.0, std::fabs(T[4][c])));
    }
}

TEST(SurfaceEvaluation, NonFiniteParametersDoNotCrash) {
    // Several inner knots give the span search real work. Comparisons of order with NaN are false,
    // so a search that relies on them gets no usable direction and could end at an index outside
    // the knots.
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}, {4, 1, 1, 1, 1, 4});
    const KrxNurbsDiPar s = RandomSurface(ku, ku, 3, true, 97);
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // One ordinary value is kept in each list, so a non-finite parameter also occurs in just one
    // direction while the other is evaluated normally.
    for (double u : {nan, inf, -inf, 0.5}) {
        for (double v : {nan, inf, 0.3}) {
            const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, u, v);
            (void)p;
        }
    }
    // The values themselves are left open; getting here through all twelve combinations is the
    // result that counts.
    SUCCEED();
}
