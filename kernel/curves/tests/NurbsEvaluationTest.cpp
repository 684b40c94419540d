// Evaluation of curve families: closed forms (Bernstein polynomials, the
// rational quarter circle), finite differences, the blended end extension,
// the continued end spans, the raw variants, the side flag, weights at or
// below zero, periodic families and the promise that evaluation allocates
// nothing once warmed up.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "testing/OrvaneAllocationProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Values = std::vector<double>;

// The number of knots comes from knots.size() alone, so mults must hold one multiplicity for each
// knot in the same order.
KrxKnotVector NurbsEvaluationKnots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Multiplies before dividing. After step i, r is the binomial of n - k + i over i, a whole number,
// so small arguments give exact results. Binomial(5, 2) runs 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
// With k = 0 the loop is skipped and the result is 1.
double Binomial(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i) {
        r = r * (n - k + i) / i;
    }
    return r;
}

// r-th derivative of a Bezier curve on [0, 1] by Bernstein polynomials of
// degree p - r over the r-th forward differences (valid for any t).
Values BernsteinDerivative(const std::vector<Values>& points, int r, double t) {
    const int p = static_cast<int>(points.size()) - 1;
    const std::size_t dim = points[0].size();
    Values result(dim, 0.0);
    // A polynomial of degree p has zero derivatives above order p. Tests that ask for five
    // derivatives of a low-degree curve get their expected zeros here.
    if (r > p) {
        return result;
    }
    // The product p (p - 1) ... (p - r + 1) that r differentiations bring down: for p = 3 and r =
    // 2 it is 3 * 2 = 6, and for r = 0 it stays 1.
    double factor = 1.0;
    for (int i = 0; i < r; ++i) {
        factor *= p - i;
    }
    const int q = p - r;
    for (int i = 0; i <= q; ++i) {
        // std::pow(0, 0) is 1, so at t = 0 and t = 1 exactly one term of the sum survives and the
        // end values come out without special cases. Outside [0, 1] one base is negative, which is
        // fine with whole exponents.
        const double b = Binomial(q, i) * std::pow(t, i) * std::pow(1.0 - t, q - i);
        for (std::size_t c = 0; c < dim; ++c) {
            double delta = 0.0;
            for (int j = 0; j <= r; ++j) {
                // The sign starts from the highest point: for r = 2 the sum is P[i] - 2 P[i + 1] +
                // P[i + 2]. The largest index is q + r = p, the last control point.
                delta += ((r - j) % 2 == 0 ? 1.0 : -1.0) * Binomial(r, j) * points[i + j][c];
            }
            result[c] += factor * b * delta;
        }
    }
    return result;
}

// Writes the coordinates point after point, the order in which the family constructor takes its
// flat values.
Values Flatten(const std::vector<Values>& points) {
    Values flat;
    for (const auto& p : points) {
        flat.insert(flat.end(), p.begin(), p.end());
    }
    return flat;
}

// Point and five derivatives of all forms into six vectors.
struct NurbsEvaluationDerivatives {
    // The index is the order of the derivative, with d[0] the point. Each vector holds the
    // coordinates of form 0, then those of form 1, and so on.
    Values d[6];
};

NurbsEvaluationDerivatives EvaluateAll(const KrxNurbsMonoForm& f, double t, bool side = true) {
    NurbsEvaluationDerivatives r;
    // The size follows GetDimension(), which leaves out the weight. The quarter circle is stored
    // with 4 values per point but gives 3 here.
    const std::size_t n = static_cast<std::size_t>(f.GetNumberOfForms() * f.GetDimension());
    for (auto& v : r.d) {
        // The evaluator gets bare pointers and cannot grow a vector, so each one must have its
        // full length before data() is taken.
        v.assign(n, 0.0);
    }
    f.EvaluateFormsRaw(t, side, r.d[0].data(), r.d[1].data(), r.d[2].data(), r.d[3].data(), r.d[4].data(),
                       r.d[5].data());
    return r;
}

void NurbsEvaluationExpectNear(const Values& a, const Values& b, double tol, const char* what) {
    // A size mismatch leaves this helper before b[i] could run past its end. It returns only from
    // the helper, so the calling test carries on with its next check.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The bound is absolute for small values and relative for large ones: with tol 1e-5 an
        // expected 0 allows 1e-5 and an expected 99 allows 1e-3. It is scaled by b, so the
        // expected values belong in the second argument.
        EXPECT_NEAR(a[i], b[i], tol * (1.0 + std::fabs(b[i]))) << what << " [" << i << "]";
    }
}

// A cubic 3-D family of two forms with unequal inner knots.
KrxNurbsMonoForm TwoFormCubic() {
    // The multiplicities add up to 12, and taking away the order 4 leaves 8 control points. The
    // double knot at 0.45 lowers the cubic to one continuous derivative there, while 0.3 and 1.2
    // keep two.
    KrxKnotVector kv = NurbsEvaluationKnots(4, {0.0, 0.3, 0.45, 1.2, 2.0}, {4, 1, 2, 1, 4});
    const int n = kv.GetNumberOfControlPoints();
    Values values;
    for (int i = 0; i < n; ++i) {
        // The form loop lies inside the control point loop because the flat layout is control
        // point, then form, then coordinate. Swapping the loops would still give the right count
        // but mix up the forms.
        for (int f = 0; f < 2; ++f) {
            values.push_back(std::cos(1.3 * i + f) + 0.2 * i);
            values.push_back(std::sin(0.7 * i * i - f));
            values.push_back(0.1 * i * i - 0.5 * f);
        }
    }
    return KrxNurbsMonoForm(values, kv, 3, 2, false);
}

// The quarter of the unit circle from (1, 0, 0) to (0, 1, 0), radius r.
KrxNurbsMonoForm NurbsEvaluationQuarterCircle(double r) {
    const double w = std::sqrt(0.5);
    // Homogeneous points: the coordinates are already multiplied by their weight. The middle
    // control point is (r, r, 0) with weight w and is therefore stored as r * w, r * w, 0, w.
    const Values values = {r, 0.0, 0.0, 1.0, r * w, r * w, 0.0, w, 0.0, r, 0.0, 1.0};
    return KrxNurbsMonoForm(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
}

// --------------------------------------------------------------------------

TEST(NurbsEvaluation, BezierMatchesBernsteinUpToFifthDerivative) {
    // Orders 2 to 7, 2-D control points; derivatives beyond the degree are 0.
    for (int order = 2; order <= 7; ++order) {
        std::vector<Values> points;
        for (int i = 0; i < order; ++i) {
            points.push_back({std::cos(0.9 * i) * (1 + i), std::sin(1.7 * i) - 0.3 * i * i});
        }
        KrxNurbsMonoForm f(Flatten(points), KrxKnotVector(order, 0.0, 1.0, 0.001), 2, 1, false);
        // Both ends are included, where only the outermost control points contribute to the low
        // derivatives.
        for (double t : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            const NurbsEvaluationDerivatives d = EvaluateAll(f, t);
            // Order 2 expects zeros from the second derivative on. Only orders 6 and 7 have a
            // degree high enough for a fifth derivative that is not zero.
            for (int r = 0; r <= 5; ++r) {
                NurbsEvaluationExpectNear(d.d[r], BernsteinDerivative(points, r, t), 1e-11, "Bezier derivative");
            }
        }
    }
}

TEST(NurbsEvaluation, DerivativesMatchFiniteDifferences) {
    const KrxNurbsMonoForm f = TwoFormCubic();
    const double h = 1e-6;
    // Parameters inside the spans, away from the knots.
    for (double t : {0.1, 0.38, 0.8, 1.6}) {
        const NurbsEvaluationDerivatives d = EvaluateAll(f, t);
        const NurbsEvaluationDerivatives lo = EvaluateAll(f, t - h);
        const NurbsEvaluationDerivatives hi = EvaluateAll(f, t + h);
        // Each derivative is compared with central differences of the one below it, so r = 2
        // checks the third derivative. That one is constant within a cubic span and may jump at a
        // knot, hence probes that stay inside one span.
        for (int r = 0; r < 3; ++r) {
            Values fd(d.d[r].size());
            for (std::size_t i = 0; i < fd.size(); ++i) {
                fd[i] = (hi.d[r][i] - lo.d[r][i]) / (2 * h);
            }
            NurbsEvaluationExpectNear(d.d[r + 1], fd, 1e-5, "finite difference");
        }
    }
}

TEST(NurbsEvaluation, RationalQuarterCircleLiesOnTheCircle) {
    const double radius = 2.5;
    const KrxNurbsMonoForm f = NurbsEvaluationQuarterCircle(radius);
    EXPECT_EQ(f.GetDimension(), 3);
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        double p[3];
        double d1[3];
        double d2[3];
        // The derivatives are those of the projected curve, after division by the weight. The
        // geometric checks below would fail on homogeneous derivatives.
        f.Evaluate(t, p, d1, d2);
        EXPECT_NEAR(std::hypot(p[0], p[1]), radius, 1e-13);
        EXPECT_NEAR(p[2], 0.0, 1e-15);
        // The tangent is perpendicular to the radius; the acceleration's
        // normal part gives curvature 1/r.
        EXPECT_NEAR(p[0] * d1[0] + p[1] * d1[1], 0.0, 1e-12);
        const double speed2 = d1[0] * d1[0] + d1[1] * d1[1];
        const double cross = d1[0] * d2[1] - d1[1] * d2[0];
        // Plane curvature is the cross product of the first two derivatives over the speed cubed,
        // and speed2 to the power 1.5 is that cube. It does not depend on the uneven speed of the
        // rational parameter. Here it is 1 / 2.5 = 0.4.
        EXPECT_NEAR(cross / std::pow(speed2, 1.5), 1.0 / radius, 1e-12);
    }
    double p[3];
    // The control points and weights are symmetric, so t = 0.5 lies at 45 degrees: x = r (0.5 + w)
    // / (1 + w) = 2.5 * 0.7071 = 1.7678. The call also covers leaving out both derivative
    // pointers.
    f.Evaluate(0.5, p);
    EXPECT_NEAR(p[0], radius * std::sqrt(0.5), 1e-14);
    EXPECT_NEAR(p[1], radius * std::sqrt(0.5), 1e-14);
}

TEST(NurbsEvaluation, RationalDerivativesFollowTheQuotientRule) {
    // Independent closed form: C = A / W with A and W the Bernstein sums of
    // the homogeneous points; derivatives by finite differences of the
    // evaluated lower orders.
    const KrxNurbsMonoForm f = NurbsEvaluationQuarterCircle(1.0);
    const double w = std::sqrt(0.5);
    // The middle control point is (1, 1), so b1 * w enters both numerators. At t = 0 this gives
    // (1, 0) and at t = 1 it gives (0, 1).
    auto exact = [&](double t) {
        const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = t * t;
        const double W = b0 + b1 * w + b2;
        return Values{(b0 + b1 * w) / W, (b1 * w + b2) / W, 0.0};
    };
    // Larger than the step for the polynomial family, because rounding errors in the high
    // derivatives are divided by 2 h. A smaller step would amplify them, a much larger one would
    // spoil the difference itself.
    const double h = 1e-4;
    for (double t : {0.2, 0.5, 0.9}) {
        const NurbsEvaluationDerivatives d = EvaluateAll(f, t);
        NurbsEvaluationExpectNear(d.d[0], exact(t), 1e-14, "rational point");
        // The point has been compared with the closed form, and each further order is compared
        // with the one below, so an error in any order shows up in this chain.
        for (int r = 0; r < 5; ++r) {
            const NurbsEvaluationDerivatives lo = EvaluateAll(f, t - h);
            const NurbsEvaluationDerivatives hi = EvaluateAll(f, t + h);
            // The third coordinate is left out: it is 0 in every control point.
            for (int c = 0; c < 2; ++c) {
                const double fd = (hi.d[r][c] - lo.d[r][c]) / (2 * h);
                EXPECT_NEAR(d.d[r + 1][c], fd, 1e-5 * (1 + std::fabs(fd))) << "order " << r + 1 << " t " << t;
            }
        }
    }
}

TEST(NurbsEvaluation, WeightsAtOrBelowZeroAreClampedNotRefused) {
    // Every weight 0 (or negative): the homogeneous values are divided by 1e-8.
    for (double weight : {0.0, -2.0}) {
        // Both control points are equal, so the homogeneous value at t = 0.5 is (1, 2, 3, weight)
        // and the expected result depends only on the divisor.
        const Values values = {1.0, 2.0, 3.0, weight, 1.0, 2.0, 3.0, weight};
        KrxNurbsMonoForm f(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 4, 1, true);
        double p[3];
        f.Evaluate(0.5, p);
        // The same numbers are expected for weight 0 and for weight -2: the divisor is the lower
        // bound itself and not the size of the weight, so x is 1e8 in both cases.
        EXPECT_DOUBLE_EQ(p[0], 1.0 / 1e-8);
        EXPECT_DOUBLE_EQ(p[1], 2.0 / 1e-8);
        EXPECT_DOUBLE_EQ(p[2], 3.0 / 1e-8);
    }
}

TEST(NurbsEvaluation, SideFlagSelectsOneSidedLimitsAtAKnot) {
    // Inner knot of multiplicity order - 1: a corner at t = 1.
    KrxKnotVector kv = NurbsEvaluationKnots(4, {0.0, 1.0, 2.0}, {4, 3, 4});
    const int n = kv.GetNumberOfControlPoints();
    Values values;
    for (int i = 0; i < n; ++i) {
        values.push_back(i * i * 0.5);
        values.push_back(std::sin(2.0 * i));
    }
    KrxNurbsMonoForm f(values, kv, 2, 1, false);
    // With side true a knot belongs to the span on its left, with false to the span on its right.
    // At t = 1 the two calls therefore evaluate different cubics.
    const NurbsEvaluationDerivatives left = EvaluateAll(f, 1.0, true);
    const NurbsEvaluationDerivatives right = EvaluateAll(f, 1.0, false);
    // The distance 1e-9 changes a derivative by about 1e-9 times the next higher one, which leaves
    // ample room within the bound of 1e-6 used below.
    const NurbsEvaluationDerivatives before = EvaluateAll(f, 1.0 - 1e-9, true);
    const NurbsEvaluationDerivatives after = EvaluateAll(f, 1.0 + 1e-9, false);
    NurbsEvaluationExpectNear(left.d[0], right.d[0], 1e-12, "the point is continuous");
    for (int r = 1; r <= 3; ++r) {
        NurbsEvaluationExpectNear(left.d[r], before.d[r], 1e-6, "left limit");
        NurbsEvaluationExpectNear(right.d[r], after.d[r], 1e-6, "right limit");
    }
    // Guards against a flag that is ignored, since two equal sides could pass the point check. The
    // x values are i * i / 2, so the left slope is 3 (4.5 - 2) = 7.5 and the right slope is 3 (8 -
    // 4.5) = 10.5.
    EXPECT_GT(std::fabs(left.d[1][0] - right.d[1][0]), 0.1);
}

// ---- the blended end extension

struct KnotCase {
    int order;
    std::vector<double> knots;
    std::vector<int> mults;
};

// The order of the list matters: tests pick the case with two simple inner knots as entry 1 and
// the order 2 case with back(). New cases belong between those two.
std::vector<KnotCase> EndKnotCases() {
    // The end knot factors depend on the multiplicities next to each end.
    return {
        {4, {0.0, 1.0}, {4, 4}},
        {4, {0.0, 0.3, 0.7, 1.5}, {4, 1, 1, 4}},
        {4, {0.0, 0.4, 1.0}, {4, 2, 4}},
        {4, {0.0, 0.5, 1.0}, {4, 3, 4}},
        {4, {0.0, 0.5, 1.0}, {4, 1, 4}},
        {4, {0.0, 0.2, 0.6, 0.9, 1.3}, {4, 1, 2, 1, 4}},
        {5, {0.0, 0.2, 0.5, 0.9, 1.0}, {5, 2, 1, 2, 5}},
        {5, {0.0, 0.25, 0.5, 0.75, 1.0}, {5, 1, 1, 1, 5}},
        {6, {0.0, 0.3, 0.6, 1.0}, {6, 3, 1, 6}},
        {3, {0.0, 0.5, 1.0}, {3, 1, 3}},
        {3, {0.0, 1.0}, {3, 3}},
        {2, {0.0, 0.4, 1.0}, {2, 1, 2}},
    };
}

// Fills each form with different, non-symmetric values, so that mixed-up forms, coordinates or
// ends change the result. The families are polynomial, with three stored coordinates per form.
KrxNurbsMonoForm CaseFamily(const KnotCase& c, int forms = 1) {
    KrxKnotVector kv = NurbsEvaluationKnots(c.order, c.knots, c.mults);
    const int n = kv.GetNumberOfControlPoints();
    Values values;
    for (int i = 0; i < n; ++i) {
        for (int f = 0; f < forms; ++f) {
            values.push_back(std::cos(1.1 * i + f) * (1 + 0.3 * i));
            values.push_back(std::sin(0.6 * i * i + f));
            values.push_back(0.2 * i * i - 0.1 * i * f);
        }
    }
    return KrxNurbsMonoForm(values, kv, 3, forms, false);
}

TEST(NurbsEvaluation, ExtensionJoinsTheCurveWithThreeDerivatives) {
    for (const KnotCase& c : EndKnotCases()) {
        KrxNurbsMonoForm f = CaseFamily(c, 2);
        const double a = f.GetStartParameter();
        const double b = f.GetEndParameter();
        // The fourth derivative of the extension can be large when its blend
        // is short, so the join is probed very close to the ends.
        const double eps = 1e-12;
        const NurbsEvaluationDerivatives atStart = EvaluateAll(f, a);
        const NurbsEvaluationDerivatives atEnd = EvaluateAll(f, b);
        const NurbsEvaluationDerivatives before = EvaluateAll(f, a - eps);
        const NurbsEvaluationDerivatives after = EvaluateAll(f, b + eps);
        // Three derivatives are the promise of the join. The fourth and fifth are left out because
        // they may jump at the end of the domain.
        for (int r = 0; r <= 3; ++r) {
            SCOPED_TRACE(testing::Message() << "order " << c.order << " knots " << c.knots.size() << " r " << r);
            // The third derivative moves by about eps times the fourth between the two probes.
            // With eps = 1e-12 the bound 1e-6 therefore tolerates a fourth derivative up to about
            // 1e6.
            NurbsEvaluationExpectNear(before.d[r], atStart.d[r], 1e-6, "start join");
            NurbsEvaluationExpectNear(after.d[r], atEnd.d[r], 1e-6, "end join");
        }
    }
}

TEST(NurbsEvaluation, ExtensionDerivativesAreConsistentInAndBeyondTheBlend) {
    const double h = 1e-5;
    for (const KnotCase& c : EndKnotCases()) {
        KrxNurbsMonoForm f = CaseFamily(c);
        // A value other than 1 shows that the blend length really scales with lambda. The factor
        // 0.8 in the two lengths below must be kept equal to it.
        f.SetLambda(0.8);
        const double a = f.GetStartParameter();
        const double b = f.GetEndParameter();
        // Blend lengths: (Greville abscissa of the order-th control point
        // counted from the end - end) times lambda; the fourth and fifth
        // derivatives jump where the blend ends, so the probes keep away.
        const KrxKnotVector& kv = f.GetKnotVectorConst();
        const int n = kv.GetNumberOfControlPoints();
        const double startBlend = (kv.GetGrevilleAbscissa(c.order - 1) - a) * 0.8;
        // For the order 4 case with knots 0, 0.3, 0.7 and 1.5 the abscissa is 1/3, which gives
        // (1.5 - 1/3) * 0.8 = 0.933. Both lengths are positive distances outward from their end.
        const double endBlend = (b - kv.GetGrevilleAbscissa(n - c.order)) * 0.8;
        // Three distances on each side, from close to the end to far out, so that both the blend
        // and the line behind it are met.
        for (double t : {a - 0.05, a - 0.3, a - 2.5, b + 0.07, b + 0.4, b + 3.0}) {
            const double blend = t < a ? startBlend : endBlend;
            const double x = t < a ? a - t : t - b;
            // The margin of 1e-3 is far wider than h, so t - h, t and t + h lie in the same zone.
            // The case with a triple knot at 0.5 needs it: its blend is 0.5 * 0.8 = 0.4, exactly
            // the distance of the probe b + 0.4.
            if (std::fabs(x - blend) < 1e-3) {
                continue;
            }
            const NurbsEvaluationDerivatives d = EvaluateAll(f, t);
            const NurbsEvaluationDerivatives lo = EvaluateAll(f, t - h);
            const NurbsEvaluationDerivatives hi = EvaluateAll(f, t + h);
            for (int r = 0; r < 5; ++r) {
                SCOPED_TRACE(testing::Message() << "order " << c.order << " knots " << c.knots.size() << " t " << t
                                                << " r " << r);
                Values fd(d.d[r].size());
                for (std::size_t i = 0; i < fd.size(); ++i) {
                    fd[i] = (hi.d[r][i] - lo.d[r][i]) / (2 * h);
                }
                NurbsEvaluationExpectNear(d.d[r + 1], fd, 2e-4, "extension derivative");
            }
        }
    }
}

TEST(NurbsEvaluation, ExtensionOfACubicBezierBeyondItsBlendIsTheWorkedLine) {
    // Cubic Bezier on [0, 1], lambda 1: blend length N = 1. At t = -2 the
    // point lies on R0 - D1 + 0.35 D2 - 0.05 D3 + T (-2 + 1) with
    // T = D1 - 0.5 D2 + D3 / 12, D1..D3 the curve's derivatives at 0.
    const std::vector<Values> pts = {{0.0, 0.0, 0.0}, {1.0, 2.0, 0.5}, {3.0, 1.0, -1.0}, {4.0, 3.0, 2.0}};
    // SetLambda is not called, so this test and the next one also pin the initial lambda of 1 on
    // which their numbers rest.
    KrxNurbsMonoForm f(Flatten(pts), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    // The expected values come from the independent Bernstein helper and not from the family under
    // test. For x they are D1 = 3, D2 = 6 and D3 = -12.
    const Values D1 = BernsteinDerivative(pts, 1, 0.0);
    const Values D2 = BernsteinDerivative(pts, 2, 0.0);
    const Values D3 = BernsteinDerivative(pts, 3, 0.0);
    const NurbsEvaluationDerivatives d = EvaluateAll(f, -2.0);
    for (int c = 0; c < 3; ++c) {
        const double T = D1[c] - 0.5 * D2[c] + D3[c] / 12.0;
        // The subtraction of T is the step T (-2 + 1). For x, T = 3 - 3 - 1 = -1, and the point is
        // 0 - 3 + 2.1 + 0.6 + 1 = 0.7.
        EXPECT_NEAR(d.d[0][c], pts[0][c] - D1[c] + 0.35 * D2[c] - 0.05 * D3[c] - T, 1e-12);
        EXPECT_NEAR(d.d[1][c], T, 1e-12);
        for (int r = 2; r <= 5; ++r) {
            // Compared exactly: beyond the blend the extension is a straight line, and its higher
            // derivatives have to be true zeros without rounding residue.
            EXPECT_EQ(d.d[r][c], 0.0);
        }
    }
    // At the end of the blend zone (t = -1) the second derivative has faded.
    const NurbsEvaluationDerivatives edge = EvaluateAll(f, -1.0 + 1e-12);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(edge.d[2][c], 0.0, 1e-9);
    }
}

TEST(NurbsEvaluation, ExtensionOfACubicBezierInsideItsBlend) {
    // t = -0.5, d = 0.5: P = R0 - 0.5 D1 + aY D2 + aZ D3 with
    // aY = ((0.2 d - 0.5) d^2 + 1) x^2 / 2 = 0.1125 and
    // aZ = ((0.3 d - 1) d + 1) x^3 / 6 = -0.575 / 48.
    const std::vector<Values> pts = {{0.0, 0.0, 0.0}, {1.0, 2.0, 0.5}, {3.0, 1.0, -1.0}, {4.0, 3.0, 2.0}};
    KrxNurbsMonoForm f(Flatten(pts), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    const Values D1 = BernsteinDerivative(pts, 1, 0.0);
    const Values D2 = BernsteinDerivative(pts, 2, 0.0);
    const Values D3 = BernsteinDerivative(pts, 3, 0.0);
    const NurbsEvaluationDerivatives d = EvaluateAll(f, -0.5);
    for (int c = 0; c < 3; ++c) {
        // For x this is -0.5 * 3 + 0.1125 * 6 + 0.575 / 48 * 12 = -1.5 + 0.675 + 0.14375 =
        // -0.68125.
        EXPECT_NEAR(d.d[0][c], pts[0][c] - 0.5 * D1[c] + 0.1125 * D2[c] - 0.575 / 48.0 * D3[c], 1e-12);
    }
}

TEST(NurbsEvaluation, BlendLengthsComeFromTheGrevilleAbscissaeNextToTheEnds) {
    // Knots 0 (4), 0.3, 0.7, 1.5 (4): the Greville abscissa of control point
    // 3 is (0.3 + 0.7 + 1.5) / 3, that of control point n - 4 = 2 is
    // (0 + 0.3 + 0.7) / 3; with lambda 2 the blends are twice the distances
    // from the ends. The second derivative has faded at the blend's end.
    KrxNurbsMonoForm f = CaseFamily(EndKnotCases()[1]);
    f.SetLambda(2.0);
    const double startBlend = 2.0 * (2.5 / 3.0);
    // The two lengths differ, 1.667 at the start and 2.333 at the end, so a mix-up of the two ends
    // would not pass.
    const double endBlend = 2.0 * (1.5 - 1.0 / 3.0);
    const NurbsEvaluationDerivatives s = EvaluateAll(f, -startBlend + 1e-9);
    const NurbsEvaluationDerivatives e = EvaluateAll(f, 1.5 + endBlend - 1e-9);
    // Halfway through, the second derivative must still be present. Without these probes an
    // extension with no blend at all would pass the checks for zero.
    const NurbsEvaluationDerivatives sMid = EvaluateAll(f, -0.5 * startBlend);
    const NurbsEvaluationDerivatives eMid = EvaluateAll(f, 1.5 + 0.5 * endBlend);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(s.d[2][c], 0.0, 1e-7);
        EXPECT_NEAR(e.d[2][c], 0.0, 1e-7);
    }
    // Two coordinates are added up so that a chance zero in one of them does not fail the test.
    EXPECT_GT(std::fabs(sMid.d[2][0]) + std::fabs(sMid.d[2][1]), 1e-3);
    EXPECT_GT(std::fabs(eMid.d[2][0]) + std::fabs(eMid.d[2][1]), 1e-3);
}

TEST(NurbsEvaluation, LambdaZeroContinuesAlongTheEndTangent) {
    KrxNurbsMonoForm f = CaseFamily(EndKnotCases()[1]);
    // Lambda 0 shrinks the blend to length zero, so the curve goes straight over into its tangent
    // line and the second derivative drops at once.
    f.SetLambda(0.0);
    const NurbsEvaluationDerivatives end = EvaluateAll(f, f.GetEndParameter());
    // The smallest distance shows that the line starts right at the end, the largest that it does
    // not bend later on.
    for (double x : {1e-6, 0.5, 4.0}) {
        const NurbsEvaluationDerivatives d = EvaluateAll(f, f.GetEndParameter() + x);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(d.d[0][c], end.d[0][c] + x * end.d[1][c], 1e-9 * (1 + x));
            EXPECT_NEAR(d.d[1][c], end.d[1][c], 1e-9);
            for (int r = 2; r <= 5; ++r) {
                EXPECT_NEAR(d.d[r][c], 0.0, 1e-9);
            }
        }
    }
}

TEST(NurbsEvaluation, OrderTwoContinuesItsEndSegmentsExactly) {
    // The last case has order 2 and the domain 0 to 1, which the parameters below rely on. A
    // segment has no second or third derivative to fade out, so its extension is the same line at
    // any blend length.
    KrxNurbsMonoForm f = CaseFamily(EndKnotCases().back());
    const NurbsEvaluationDerivatives s0 = EvaluateAll(f, 0.0);
    const NurbsEvaluationDerivatives e0 = EvaluateAll(f, 1.0);
    for (double x : {0.1, 0.7, 5.0}) {
        const NurbsEvaluationDerivatives s = EvaluateAll(f, -x);
        const NurbsEvaluationDerivatives e = EvaluateAll(f, 1.0 + x);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(s.d[0][c], s0.d[0][c] - x * s0.d[1][c], 1e-12);
            EXPECT_NEAR(e.d[0][c], e0.d[0][c] + x * e0.d[1][c], 1e-12);
        }
    }
}

TEST(NurbsEvaluation, ExtensionModeContinuesTheEndSpanPolynomials) {
    const std::vector<Values> pts = {{0.0, 0.0}, {1.0, 2.0}, {3.0, 1.0}, {4.0, 3.0}, {5.0, -1.0}};
    KrxNurbsMonoForm f(Flatten(pts), KrxKnotVector(5, 0.0, 1.0, 0.001), 2, 1, false);
    // Both results must be taken before the mode is switched, as they are the reference for the
    // comparisons at the end.
    const NurbsEvaluationDerivatives blendedInside = EvaluateAll(f, 0.4);
    const NurbsEvaluationDerivatives blendedOutside = EvaluateAll(f, -0.5);
    f.SetExtensionMode(1);
    for (double t : {-0.5, -2.0, 0.4, 1.3, 3.0}) {
        const NurbsEvaluationDerivatives d = EvaluateAll(f, t);
        for (int r = 0; r <= 5; ++r) {
            // The Bernstein form is one polynomial for any t, so it also serves as the expected
            // value outside [0, 1]. The curve has degree 4, hence zeros for r = 5.
            NurbsEvaluationExpectNear(d.d[r], BernsteinDerivative(pts, r, t), 1e-10, "continued polynomial");
        }
    }
    NurbsEvaluationExpectNear(EvaluateAll(f, 0.4).d[0], blendedInside.d[0], 1e-15, "same inside");
    // The blended extension and the continued polynomial differ outside.
    EXPECT_GT(std::fabs(EvaluateAll(f, -0.5).d[0][0] - blendedOutside.d[0][0]), 1e-3);
}

TEST(NurbsEvaluation, RawVariantsAgreeInsideTheDomain) {
    const KrxNurbsMonoForm f = TwoFormCubic();
    // The raw variants write stored values: V covers the forms together, dim a single one. The
    // family has no weights, so these are already the final coordinates.
    const int V = f.GetValueSize();
    const int dim = f.GetStorageDimension();
    // Covers both ends, the simple knot 0.3 and the double knot 0.45 besides plain span points. At
    // the knots the side flag decides the span, and the variants must agree on that choice.
    for (double t : {0.0, 0.3, 0.31, 0.45, 1.0, 2.0}) {
        for (bool side : {true, false}) {
            Values direct[4], local[4], continued[4];
            for (int r = 0; r < 4; ++r) {
                direct[r].assign(V, 0.0);
                local[r].assign(V, 0.0);
                continued[r].assign(V, 0.0);
            }
            f.EvaluateFormsDirect(t, side, direct[0].data(), direct[1].data(), direct[2].data(), direct[3].data());
            f.EvaluateFormsLocal(t, side, local[0].data(), local[1].data(), local[2].data(), local[3].data());
            f.EvaluateFormsContinued(t, side, continued[0].data(), continued[1].data(), continued[2].data(),
                                     continued[3].data());
            for (int r = 0; r < 4; ++r) {
                NurbsEvaluationExpectNear(local[r], direct[r], 1e-14, "local");
                NurbsEvaluationExpectNear(continued[r], direct[r], 1e-14, "continued");
            }
            for (int form = 0; form < f.GetNumberOfForms(); ++form) {
                Values one[4];
                for (auto& v : one) {
                    v.assign(dim, 0.0);
                }
                f.EvaluateFormLocal(t, side, form, one[0].data(), one[1].data(), one[2].data(), one[3].data());
                for (int r = 0; r < 4; ++r) {
                    // Cuts one form out of the combined result: with dim = 3, form 1 occupies the
                    // entries 3 to 5.
                    const Values block(direct[r].begin() + form * dim, direct[r].begin() + (form + 1) * dim);
                    NurbsEvaluationExpectNear(one[r], block, 1e-14, "one form");
                }
            }
        }
    }
}

TEST(NurbsEvaluation, RawVariantsOutsideTheDomain) {
    KrxNurbsMonoForm f = TwoFormCubic();
    const int V = f.GetValueSize();
    const int dim = f.GetStorageDimension();
    const double t = f.GetStartParameter() - 1.0;
    Values ext[4], local[4], continued[4];
    for (int r = 0; r < 4; ++r) {
        ext[r].assign(V, 0.0);
        local[r].assign(V, 0.0);
        continued[r].assign(V, 0.0);
    }
    f.EvaluateExtension(t, 0, true, ext[0].data(), ext[1].data(), ext[2].data(), ext[3].data());
    f.EvaluateFormsLocal(t, true, local[0].data(), local[1].data(), local[2].data(), local[3].data());
    f.EvaluateFormsContinued(t, true, continued[0].data(), continued[1].data(), continued[2].data(),
                             continued[3].data());
    for (int r = 0; r < 4; ++r) {
        NurbsEvaluationExpectNear(local[r], ext[r], 1e-14, "local is the blended extension");
    }
    // The continued variant follows the polynomial of the first span and ignores the blend, so
    // equal values here would mean that one variant calls on the other's rule.
    EXPECT_GT(std::fabs(continued[0][0] - ext[0][0]), 1e-6);
    // The one-form variant fills P, D1, D2 and D3 of its form with the same
    // extension.
    for (int form = 0; form < f.GetNumberOfForms(); ++form) {
        Values one[4];
        for (auto& v : one) {
            v.assign(dim, 0.0);
        }
        f.EvaluateFormLocal(t, true, form, one[0].data(), one[1].data(), one[2].data(), one[3].data());
        Values single[4];
        for (auto& v : single) {
            v.assign(dim, 0.0);
        }
        f.EvaluateExtensionLocal(t, form, false, single[0].data(), single[1].data(), single[2].data(),
                                 single[3].data());
        for (int r = 0; r < 4; ++r) {
            const Values block(ext[r].begin() + form * dim, ext[r].begin() + (form + 1) * dim);
            NurbsEvaluationExpectNear(one[r], block, 1e-14, "one form outside");
            NurbsEvaluationExpectNear(single[r], block, 1e-14, "local extension");
        }
    }
}

TEST(NurbsEvaluation, OneFormEvaluatorsMatchTheAllFormsBlocks) {
    // Rational two-form family: the divided blocks of all forms equal the
    // one-form evaluation, inside and outside the domain.
    KrxKnotVector kv = NurbsEvaluationKnots(3, {0.0, 0.5, 1.0}, {3, 1, 3});
    Values values;
    for (int i = 0; i < 4; ++i) {
        for (int f = 0; f < 2; ++f) {
            const double w = 0.5 + 0.3 * i + 0.2 * f;
            values.insert(values.end(), {w * (i + f), w * i * i, w * (1 - f), w});
        }
    }
    KrxNurbsMonoForm fam(values, kv, 4, 2, true);
    for (double t : {-0.4, 0.2, 0.5, 0.9, 1.6}) {
        Values P, D1, D2, D3;
        // The vectors go in empty and the call sizes them: 2 forms with 3 coordinates each, the
        // weight divided out.
        fam.EvaluateForms(t, P, D1, D2, D3);
        // Stops the test before the loops index a result of the wrong size.
        ASSERT_EQ(P.size(), 6u);
        for (int form = 0; form < 2; ++form) {
            Values p, d1, d2, d3;
            fam.EvaluateForm(t, form, p, d1, d2, d3);
            ASSERT_EQ(p.size(), 3u);
            for (int c = 0; c < 3; ++c) {
                // The bound widens by a factor of ten with each derivative, since rounding errors
                // grow with the order.
                EXPECT_NEAR(p[c], P[form * 3 + c], 1e-13);
                EXPECT_NEAR(d1[c], D1[form * 3 + c], 1e-12);
                EXPECT_NEAR(d2[c], D2[form * 3 + c], 1e-11);
                EXPECT_NEAR(d3[c], D3[form * 3 + c], 1e-10);
            }
        }
    }
}

TEST(NurbsEvaluation, SecondDerivativeAloneStillGetsTheFirstComputed) {
    const KrxNurbsMonoForm f = NurbsEvaluationQuarterCircle(1.0);
    double p[3], d1[3], d2[3], d2only[3];
    f.EvaluateFormRaw(0.3, true, 0, p, d1, d2);
    // By the quotient rule the second derivative of A / W contains the first one. A caller who
    // passes no place for it must still get the full result and not one computed from a missing
    // term.
    f.EvaluateFormRaw(0.3, true, 0, p, nullptr, d2only);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(d2only[c], d2[c]);
    }
}

TEST(NurbsEvaluation, WideRationalFamiliesGetAllFiveDerivatives) {
    // Storage dimension 5 (a rational 4-D form): the fourth and fifth
    // derivatives are written like the lower ones and match differences.
    KrxKnotVector kv = KrxKnotVector(5, 0.0, 1.0, 0.001);
    Values values;
    for (int i = 0; i < 5; ++i) {
        const double w = 1.0 + 0.3 * std::sin(2.0 * i);
        // The weights stay between 0.7 and 1.3, clear of the clamp at small weights, so the curve
        // is smooth and differences are meaningful.
        values.insert(values.end(), {w * i, w * i * i * 0.1, w * std::cos(i), w * (2 - i), w});
    }
    KrxNurbsMonoForm f(values, kv, 5, 1, true);
    const double t = 0.35;
    const double h = 1e-4;
    NurbsEvaluationDerivatives d;
    for (auto& v : d.d) {
        // The start value -7 exposes an entry that is not written, where the zeros of EvaluateAll
        // could pass for a result. The length is 4 although 5 values are stored, as the weight is
        // not returned.
        v.assign(4, -7.0);
    }
    f.EvaluateFormsRaw(t, true, d.d[0].data(), d.d[1].data(), d.d[2].data(), d.d[3].data(), d.d[4].data(),
                       d.d[5].data());
    const NurbsEvaluationDerivatives lo = EvaluateAll(f, t - h);
    const NurbsEvaluationDerivatives hi = EvaluateAll(f, t + h);
    // Compares the fourth derivative with differences of the third, and the fifth with differences
    // of the fourth.
    for (int r = 3; r <= 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double fd = (hi.d[r][c] - lo.d[r][c]) / (2 * h);
            EXPECT_NEAR(d.d[r + 1][c], fd, 1e-5 * (1 + std::fabs(fd))) << "order " << r + 1;
        }
    }
}

TEST(NurbsEvaluation, PeriodicFamilyClosesAndWraps) {
    // Uniform periodic cubic: knots 0..5, each of multiplicity 1.
    KrxKnotVector kv = NurbsEvaluationKnots(4, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {1, 1, 1, 1, 1, 1});
    // Without a periodic knot vector the seam and wrap checks below have no meaning, so the test
    // ends here.
    ASSERT_TRUE(kv.IsPeriodic());
    const int n = kv.GetNumberOfControlPoints();
    Values values;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        // The third coordinate climbs with i and falls back to 0 after the last point. The curve
        // closes only because the control points are used in a circle, not because the data happen
        // to repeat.
        values.insert(values.end(), {std::cos(angle), std::sin(angle), 0.1 * i});
    }
    KrxNurbsMonoForm f(values, kv, 3, 1, false);
    // C2 across the seam: the end of the domain meets its start.
    const NurbsEvaluationDerivatives end = EvaluateAll(f, 5.0);
    // The start is taken from the right and the end from the left, so both come from spans inside
    // the domain.
    const NurbsEvaluationDerivatives start = EvaluateAll(f, 0.0, false);
    // A cubic with simple knots keeps two derivatives across a knot. The third may jump at the
    // seam and is not compared.
    for (int r = 0; r <= 2; ++r) {
        NurbsEvaluationExpectNear(end.d[r], start.d[r], 1e-12, "seam");
    }
    // Beyond the domain the family goes round again.
    NurbsEvaluationExpectNear(EvaluateAll(f, -0.7).d[0], EvaluateAll(f, 4.3).d[0], 1e-12, "wrap before");
    // The period is the domain length 5: 6.2 - 5 = 1.2, and in the check above -0.7 + 5 = 4.3.
    NurbsEvaluationExpectNear(EvaluateAll(f, 6.2).d[0], EvaluateAll(f, 1.2).d[0], 1e-12, "wrap after");
    // Near the end the last rows combine with the first ones; the one-form
    // evaluator agrees with the all-forms one.
    double one[3], all[3];
    f.EvaluateFormLocal(4.6, true, 0, one);
    f.EvaluateFormsLocal(4.6, true, all);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(one[c], all[c], 1e-14);
    }
    // With the extension mode set the wrap is the same.
    f.SetExtensionMode(1);
    NurbsEvaluationExpectNear(EvaluateAll(f, -0.7).d[0], EvaluateAll(f, 4.3).d[0], 1e-12, "continued wrap");
}

TEST(NurbsEvaluation, InconsistentInputGivesZerosNotACrash) {
    // A control array far smaller than the knot vector asks for.
    Krx3AxesArray tiny(1, 1, 3);
    // Order 4 with multiplicities 4, 1 and 4 asks for 5 control points, more than the array
    // provides.
    KrxNurbsMonoForm f(tiny, NurbsEvaluationKnots(4, {0.0, 0.5, 1.0}, {4, 1, 4}), 3, 1, false);
    NurbsEvaluationDerivatives d = EvaluateAll(f, 0.5);
    for (int r = 0; r <= 5; ++r) {
        for (double v : d.d[r]) {
            EXPECT_EQ(v, 0.0);
        }
    }
    // A short flat source: the missing control values are 0.
    KrxNurbsMonoForm g(Values{1.0, 1.0, 1.0}, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    double p[3];
    // Order 2 joins two control points. The source covers only the first, so the curve runs from 1
    // at t = 0 to the filled-in 0 at t = 1.
    g.Evaluate(1.0, p);
    EXPECT_EQ(p[0], 0.0);
    g.Evaluate(0.0, p);
    EXPECT_EQ(p[0], 1.0);
    // An invalid form index answers zeros.
    double q[3] = {5, 5, 5};
    // The family has a single form, so index 0 is the only valid one.
    g.EvaluateFormRaw(0.5, true, 3, q);
    EXPECT_EQ(q[0], 0.0);
}

TEST(NurbsEvaluation, EvaluationAllocatesNothingPerPoint) {
    KrxNurbsMonoForm poly = TwoFormCubic();
    KrxNurbsMonoForm rational = NurbsEvaluationQuarterCircle(1.0);
    Values wide;
    for (int i = 0; i < 4; ++i) {
        for (int form = 0; form < 3; ++form) {
            const double w = 1.0 + 0.25 * i;
            wide.insert(wide.end(), {w * i, w * form, w * i * form, w});
        }
    }
    KrxNurbsMonoForm rationalForms(wide, KrxKnotVector(4, 0.0, 1.0, 0.001), 4, 3, true);
    // Room for 3 forms with 3 coordinates. The six outputs below share this buffer, which is
    // enough because only allocations are counted and the values are not read.
    Values R(9);
    // Six entries fit both forms of poly and are more than the 3 that rational writes. They live
    // outside the sweep, so the counted calls find them at full size.
    Values P(6), D1(6), D2(6), D3(6), D4(6), D5(6);
    auto sweep = [&]() {
        for (int i = 0; i <= 200; ++i) {
            // Runs from -1 to 3, while poly ends at 2 and the rational families at 1. Each sweep
            // thus passes before, inside and behind the domain of every family.
            const double t = -1.0 + 4.0 * i / 200.0;
            poly.EvaluateFormsRaw(t, true, P.data(), D1.data(), D2.data(), D3.data(), D4.data(), D5.data());
            poly.EvaluateFormRaw(t, true, 1, P.data(), D1.data(), D2.data(), D3.data());
            poly.EvaluateFormsLocal(t, false, P.data(), D1.data(), D2.data(), D3.data());
            rational.EvaluateFormsRaw(t, true, P.data(), D1.data(), D2.data(), D3.data(), D4.data(), D5.data());
            rational.Evaluate(t, P.data(), D1.data(), D2.data());
            rationalForms.EvaluateFormsRaw(t, true, R.data(), R.data(), R.data(), R.data(), R.data(), R.data());
            poly.EvaluateForms(t, P, D1, D2, D3);
            (void)poly.CurvatureAt(t, 0, &D4[0], &D5[0]);
        }
    };
    sweep();  // sizes the work vectors
    // The continued mode takes another path outside the domain, so it gets its own warm-up sweep
    // before anything is counted.
    poly.SetExtensionMode(1);
    rationalForms.SetExtensionMode(1);
    sweep();
    // Back to the starting mode, so that the counted sweeps go through the blended extension
    // first.
    poly.SetExtensionMode(0);
    rationalForms.SetExtensionMode(0);
    // The counter itself works: a vector made while counting is seen.
    {
        OrvaneTesting::AllocationProbe probe;
        Values made(10, 1.0);
        EXPECT_EQ(made.size(), 10u);
        // Without this check a probe that counts nothing would make the final comparison with 0
        // pass.
        EXPECT_GT(probe.Count(), 0);
    }
    // Starts at a value that the final check rejects and lives outside the block, so the
    // comparison runs after the probe is gone and its own work is not counted.
    long count = -1;
    {
        OrvaneTesting::AllocationProbe probe;
        sweep();
        // Switching the mode while counting also shows that a change of mode after the warm-up
        // costs no allocation.
        poly.SetExtensionMode(1);
        sweep();
        count = probe.Count();
    }
    EXPECT_EQ(count, 0);
}

}  // namespace
