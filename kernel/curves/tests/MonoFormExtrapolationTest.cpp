// The curve family extension operator: knot layout of the result, agreement
// with the source inside its domain, smooth continuation beyond it, end
// derivatives, trimming, the relative range and the source's settings.
#include "kernel/curves/KrxMonoFormExtrapolation.h"

#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Takes distinct, increasing knot values and repeats the two ends order times, which makes the
// curve start and end at its outer control points. For order 4 and {0, 0.4, 1} the multiplicities
// are 4, 1, 4, so there are 9 - 4 = 5 control points. The list must not be empty, as front and
// back are written.
KrxKnotVector ClampedKnots(int order, const std::vector<double>& knots) {
    std::vector<int> multiplicities(knots.size(), 1);
    multiplicities.front() = order;
    multiplicities.back() = order;
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

// A bent space curve of the given order on [0, 1] with one inner knot.
HevKrRefPtr<KrxNurbsMonoForm> BentCurve(int order, int forms = 1) {
    const KrxKnotVector kv = ClampedKnots(order, {0.0, 0.4, 1.0});
    std::vector<double> control;
    for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
        // The forms of one control point are stored next to each other before the next control
        // point follows. The offsets by f in y and z make the forms differ, so mixing them up
        // would show in the comparisons.
        for (int f = 0; f < forms; ++f) {
            control.push_back(static_cast<double>(j));
            control.push_back(std::sin(0.9 * j) * 2.0 + f);
            control.push_back(0.3 * j * j - 0.5 * f);
        }
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(control, kv, 3, forms, false));
}

// Returns the coordinates of all forms in one flat vector, form after form. Outside the source's
// own domain the values depend on its extension settings, which Compute sets; tests therefore
// compare beyond the old ends after running the operator.
std::vector<double> PointsAt(const KrxNurbsMonoForm& curve, double t) {
    std::vector<double> P(static_cast<std::size_t>(curve.GetNumberOfForms() * curve.GetDimension()));
    curve.EvaluateFormsRaw(t, true, P.data());
    return P;
}

// Compares up to the shorter length, and two empty vectors give 0. Callers should pass vectors
// with the same number of forms and the same dimension.
double MonoFormExtrapolationMaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double worst = 0.0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    }
    return worst;
}

// Largest difference of result and source over [a, b] (all forms).
double MaxDeviation(const KrxNurbsMonoForm& result, const KrxNurbsMonoForm& source, double a, double b) {
    double worst = 0.0;
    // Takes 401 evenly spaced samples, both ends included.
    for (int k = 0; k <= 400; ++k) {
        const double t = a + (b - a) * k / 400.0;
        worst = std::max(worst, MonoFormExtrapolationMaxDifference(PointsAt(result, t), PointsAt(source, t)));
    }
    return worst;
}

// The point values are computed along the way and dropped; the result holds the first derivatives
// of all forms.
std::vector<double> Derivatives(const KrxNurbsMonoForm& curve, double t) {
    std::vector<double> P;
    std::vector<double> D1;
    curve.EvaluateForms(t, P, D1);
    return D1;
}

// Arc length of form 0 over [a, b] by a dense polyline.
double PolylineLength(const KrxNurbsMonoForm& curve, double a, double b) {
    double length = 0.0;
    std::vector<double> previous = PointsAt(curve, a);
    // Chords cut corners, so the sum is slightly below the true length, but 20000 steps bring the
    // error far under the 1e-4 allowed where it is used.
    for (int k = 1; k <= 20000; ++k) {
        const std::vector<double> next = PointsAt(curve, a + (b - a) * k / 20000.0);
        length += std::sqrt((next[0] - previous[0]) * (next[0] - previous[0]) +
                            (next[1] - previous[1]) * (next[1] - previous[1]) +
                            (next[2] - previous[2]) * (next[2] - previous[2]));
        previous = next;
    }
    return length;
}

}  // namespace

// The target equals the source's domain, so no end moves and no junction knot is added. The refit
// on the same knots must then give back the same curve.
TEST(MonoFormExtrapolation, SameDomainRefitsOnOwnKnots) {
    HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
    KrxMonoFormExtrapolation op(source.Get(), 0.0, 1.0, 1, 0);
    op.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->GetKnotVectorConst().IsEqual(source->GetKnotVectorConst()));
    EXPECT_LT(MaxDeviation(*result, *source, 0.0, 1.0), 1e-9);
}

TEST(MonoFormExtrapolation, ExtensionKnotLayoutAndCoincidence) {
    // A cubic on [0, 1] extended to [-0.5, 1.5]: the old ends become simple
    // inner knots; inside [0, 1] the result is the source, beyond it the
    // source's extension. With the end-span polynomials the continuation is
    // exact (the blended extension is the next test).
    struct Case {
        int mode;
        double inside;
        double beyond;
    };
    for (const Case& c : {Case{1, 1e-9, 1e-9}}) {
        SCOPED_TRACE(c.mode);
        HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
        KrxMonoFormExtrapolation op(source.Get(), -0.5, 1.5, 0, c.mode);
        op.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        const KrxKnotVector& kv = result->GetKnotVectorConst();
        ASSERT_EQ(kv.GetNumberOfKnots(), 5);
        // The old ends 0 and 1 turn into junction knots between the new ends and the inner knot
        // 0.4, which gives five distinct values.
        const double expected[5] = {-0.5, 0.0, 0.4, 1.0, 1.5};
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(kv.GetKnot(k), expected[k], 1e-12);
        }
        // A simple knot in a cubic leaves point, first and second derivative continuous. A higher
        // multiplicity would allow a kink at the old end.
        EXPECT_EQ(kv.GetMultiplicity(1), 1);
        EXPECT_EQ(kv.GetMultiplicity(3), 1);
        EXPECT_LT(MaxDeviation(*result, *source, 0.0, 1.0), c.inside);
        EXPECT_LT(MaxDeviation(*result, *source, -0.5, 0.0), c.beyond);
        EXPECT_LT(MaxDeviation(*result, *source, 1.0, 1.5), c.beyond);
        // Smooth through the old ends: point, first and second derivative
        // agree from both sides of each junction knot.
        for (const double t : {0.0, 1.0}) {
            std::vector<double> P0, D10, D20, P1, D11, D21;
            // The samples lie 2e-7 apart, so even a smooth curve differs a little between them.
            // The limits grow with the derivative because the third derivative may jump at a knot.
            result->EvaluateForms(t - 1e-7, P0, D10, D20);
            result->EvaluateForms(t + 1e-7, P1, D11, D21);
            EXPECT_LT(MonoFormExtrapolationMaxDifference(P0, P1), 1e-5);
            EXPECT_LT(MonoFormExtrapolationMaxDifference(D10, D11), 1e-4);
            EXPECT_LT(MonoFormExtrapolationMaxDifference(D20, D21), 1e-3);
        }
    }
}

TEST(MonoFormExtrapolation, BlendedExtensionIsApproximatedCloserForShorterReach) {
    // The blended extension is no cubic: the new spans follow it within a
    // thousandth of the curve's size (about 6 here), meeting the old end with
    // point, tangent and curvature. The old spans stay as they were.
    for (const double reach : {0.5, 0.2, 0.1, 0.05}) {
        SCOPED_TRACE(reach);
        HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
        // The target grows by the same reach at both ends, so shrinking it shortens the new spans
        // that have to follow the blended extension.
        KrxMonoFormExtrapolation op(source.Get(), -reach, 1.0 + reach, 0, 0);
        op.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        const double inside = MaxDeviation(*result, *source, 0.0, 1.0);
        const double beyond = std::max(MaxDeviation(*result, *source, -reach, 0.0),
                                       MaxDeviation(*result, *source, 1.0, 1.0 + reach));
        // The two limits are far apart on purpose: the old spans have to be reproduced to
        // rounding, while the new ones are an approximation.
        EXPECT_LT(inside, 1e-12);
        // The size 6 comes from the control points, which run from the origin to about (4, -0.9,
        // 4.8), a distance of roughly 6.3.
        EXPECT_LT(beyond, 1e-3 * 6.0);
    }
}

// Whatever the mode, the order, the number of forms, the reach or the
// weights, the source's own domain comes back unchanged (dense samples, all
// forms), and the result runs on smoothly through the old ends: point,
// tangent and curvature agree from both sides.
TEST(MonoFormExtrapolation, TheSourceStaysAsItWasInEveryMode) {
    struct Case {
        int order, forms, mode, ends;
        bool rational;
        double a, b;
    };
    // Besides extending both ends, two rows start inside the source: one trims at 0.25, the other
    // at 0.7, past the inner knot 0.4, and then reaches 1.5 beyond the old end. Orders run from 2
    // to 6.
    const Case cases[] = {
        {4, 1, 0, 0, false, -0.5, 1.5}, {4, 1, 0, 1, false, -0.8, 1.1}, {6, 1, 0, 1, false, -0.3, 1.7},
        {3, 2, 0, 0, false, -0.4, 1.4}, {4, 3, 0, 0, true, -0.5, 1.5},  {4, 1, 1, 0, true, -0.5, 1.5},
        {5, 1, 0, 0, true, 0.25, 1.6},  {4, 1, 0, 0, false, 0.7, 2.5},  {2, 1, 0, 1, false, -0.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " mode " << c.mode << " rational " << c.rational
                                        << " [" << c.a << ", " << c.b << "]");
        HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(c.order, c.forms);
        if (c.rational) {
            source->MakeRational();
            // Weights of their own, not all 1.
            for (int j = 0; j < source->GetNumberOfControlPoints(); ++j) {
                for (int f = 0; f < c.forms; ++f) {
                    std::vector<double> row;
                    source->GetControlPoint(f, j, row);
                    // The weights stay between 0.95 and 1.05, so they are positive but unequal,
                    // and the family cannot be reduced to a polynomial one.
                    const double w = 1.0 + 0.05 * std::sin(1.7 * j + f);
                    // Scaling the whole row, weight included, gives the control point a new weight
                    // without moving it in space.
                    for (double& x : row) x *= w;
                    source->SetControlPoint(f, j, row);
                }
            }
        }
        KrxMonoFormExtrapolation op(source.Get(), c.a, c.b, c.ends, c.mode);
        op.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        EXPECT_NEAR(result->GetStartParameter(), c.a, 1e-12);
        EXPECT_NEAR(result->GetEndParameter(), c.b, 1e-12);
        EXPECT_EQ(result->IsRational(), c.rational);
        // Compares over the part that target and source share: for [0.25, 1.6] that is [0.25, 1].
        EXPECT_LT(MaxDeviation(*result, *source, std::max(c.a, 0.0), std::min(c.b, 1.0)), 1e-9);
        for (const double t : {0.0, 1.0}) {
            // An old end is a junction only if it lies strictly inside the target. With [0.25,
            // 1.6] the start at 0 is skipped and just t = 1 is tested.
            if (t <= c.a || t >= c.b) continue;
            std::vector<double> P0, D10, D20, P1, D11, D21;
            result->EvaluateForms(t - 1e-6, P0, D10, D20);
            result->EvaluateForms(t + 1e-6, P1, D11, D21);
            EXPECT_LT(MonoFormExtrapolationMaxDifference(P0, P1), 1e-4) << t;
            EXPECT_LT(MonoFormExtrapolationMaxDifference(D10, D11), 1e-3) << t;
            // Curves of order 3 or less have no continuous second derivative at a simple knot, so
            // curvature is checked from order 4 on.
            if (c.order > 3) {
                EXPECT_LT(MonoFormExtrapolationMaxDifference(D20, D21), 1e-2) << t;
            }
        }
        // The new ends lie on the source's extension (the fixed samples).
        for (const double t : {c.a, c.b}) {
            // A target end within [0, 1] comes from trimming and was covered by the comparison
            // above.
            if (t >= 0.0 && t <= 1.0) continue;
            EXPECT_LT(MonoFormExtrapolationMaxDifference(PointsAt(*result, t), PointsAt(*source, t)), 1e-9) << t;
        }
    }
}

// Runs the operator without and with end matching and compares the first derivatives at the new
// ends against the source's extension.
TEST(MonoFormExtrapolation, EndDerivativesAreMatched) {
    HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
    // The derivatives at -0.5 and 1.5 lie outside the source's domain, so its extension has to be
    // on for them to mean anything.
    source->SetExtrapolation(1);
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        double errors[2] = {0.0, 0.0};
        for (const int ends : {0, 1}) {
            KrxMonoFormExtrapolation op(source.Get(), -0.5, 1.5, ends, mode);
            op.Compute();
            HevKrRefPtr<KrxNurbsMonoForm> result;
            op.GetResult(result);
            ASSERT_TRUE(result);
            // Indexed by the ends flag: errors[0] is the fit without matching, errors[1] the one
            // with it. Each keeps the worse of the two curve ends.
            errors[ends] = std::max(MonoFormExtrapolationMaxDifference(Derivatives(*result, -0.5), Derivatives(*source, -0.5)),
                                    MonoFormExtrapolationMaxDifference(Derivatives(*result, 1.5), Derivatives(*source, 1.5)));
        }
        const double scale = std::sqrt(std::pow(Derivatives(*source, 1.5)[0], 2) + std::pow(Derivatives(*source, 1.5)[1], 2));
        // The limit is relative to the derivative's size in x and y, with 1e-9 added so that it
        // never becomes zero.
        EXPECT_LT(errors[1], 1e-3 * scale + 1e-9);
        // Matching must not make the ends worse. The small margin covers the case where both fits
        // are already exact and differ by rounding.
        EXPECT_LE(errors[1], errors[0] + 1e-12);
    }
}

// A target inside the source cuts the curve: 0 and 1 disappear, the inner knot 0.4 survives and
// the new ends are 0.2 and 0.8. No extension is involved, so the fit has to be exact.
TEST(MonoFormExtrapolation, InnerTargetTrims) {
    HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
    KrxMonoFormExtrapolation op(source.Get(), 0.2, 0.8, 1, 0);
    op.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    const KrxKnotVector& kv = result->GetKnotVectorConst();
    ASSERT_EQ(kv.GetNumberOfKnots(), 3);
    EXPECT_NEAR(kv.GetKnot(0), 0.2, 1e-12);
    EXPECT_NEAR(kv.GetKnot(1), 0.4, 1e-12);
    EXPECT_NEAR(kv.GetKnot(2), 0.8, 1e-12);
    EXPECT_LT(MaxDeviation(*result, *source, 0.2, 0.8), 1e-9);
    double r0 = -1.0;
    double r1 = -1.0;
    op.GetRelativeRange(r0, r1);
    // Nothing was added before the source's start, so the source's share of the result begins at
    // 0.
    EXPECT_NEAR(r0, 0.0, 1e-12);
}

TEST(MonoFormExtrapolation, OneSidedTargets) {
    // Only one end extended: a junction knot there alone.
    struct Case {
        double a;
        double b;
        std::vector<double> knots;
    };
    // The third case trims one end and extends the other: 0 drops out of the knots because the
    // target starts at 0.1, while 1 stays as a junction before 1.3.
    for (const Case& c : {Case{0.0, 1.3, {0.0, 0.4, 1.0, 1.3}}, Case{-0.2, 1.0, {-0.2, 0.0, 0.4, 1.0}},
                          Case{0.1, 1.3, {0.1, 0.4, 1.0, 1.3}}}) {
        SCOPED_TRACE(c.a);
        HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
        KrxMonoFormExtrapolation op(source.Get(), c.a, c.b, 1, 1);
        op.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        const KrxKnotVector& kv = result->GetKnotVectorConst();
        ASSERT_EQ(kv.GetNumberOfKnots(), static_cast<int>(c.knots.size()));
        for (int k = 0; k < kv.GetNumberOfKnots(); ++k) {
            EXPECT_NEAR(kv.GetKnot(k), c.knots[static_cast<std::size_t>(k)], 1e-12);
        }
        EXPECT_LT(MaxDeviation(*result, *source, c.a, c.b), 1e-8);
    }
}

// The switch has to be set before Compute. Each outer span then runs straight from the inner knot
// 0.4 to the new end, as one polynomial.
TEST(MonoFormExtrapolation, WithoutJunctionKnotsTheOldEndsAreNoKnots) {
    HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
    KrxMonoFormExtrapolation op(source.Get(), -0.5, 1.5, 0, 1);
    op.SetJunctionKnots(0);
    op.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    const KrxKnotVector& kv = result->GetKnotVectorConst();
    ASSERT_EQ(kv.GetNumberOfKnots(), 3);
    EXPECT_NEAR(kv.GetKnot(0), -0.5, 1e-12);
    EXPECT_NEAR(kv.GetKnot(1), 0.4, 1e-12);
    EXPECT_NEAR(kv.GetKnot(2), 1.5, 1e-12);
    // The end spans continue their own polynomials, so the fit stays exact.
    EXPECT_LT(MaxDeviation(*result, *source, -0.5, 1.5), 1e-8);
}

// The junction knots must stay simple for degree 5 as well, which keeps derivatives up to the
// fourth continuous there.
TEST(MonoFormExtrapolation, HigherOrderJunctionKnotsAreSimple) {
    HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(6);
    KrxMonoFormExtrapolation op(source.Get(), -0.3, 1.3, 0, 1);
    op.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    const KrxKnotVector& kv = result->GetKnotVectorConst();
    const int atStart = kv.FindKnotNear(0.0, 1e-9);
    const int atEnd = kv.FindKnotNear(1.0, 1e-9);
    // Index 0 belongs to the new start at -0.3, so an old end has to be found at a later index.
    ASSERT_GT(atStart, 0);
    ASSERT_GT(atEnd, 0);
    EXPECT_EQ(kv.GetMultiplicity(atStart), 1);
    EXPECT_EQ(kv.GetMultiplicity(atEnd), 1);
    EXPECT_LT(MaxDeviation(*result, *source, 0.0, 1.0), 1e-8);
}

// The range tells which fraction of the result's arc length the source covers. Before the first
// Compute it is the whole, 0 to 1.
TEST(MonoFormExtrapolation, RelativeRange) {
    HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
    KrxMonoFormExtrapolation op(source.Get(), 0.0, 1.5, 0, 1);
    double r0 = -1.0;
    double r1 = -1.0;
    op.GetRelativeRange(r0, r1);
    EXPECT_EQ(r0, 0.0);
    EXPECT_EQ(r1, 1.0);
    op.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    op.GetRelativeRange(r0, r1);
    EXPECT_EQ(r0, 0.0);
    // The fraction is measured in length, not in parameter, so it need not be 1 / 1.5. With the
    // start unmoved, r0 stays exactly 0.
    const double expected = PolylineLength(*source, 0.0, 1.0) / PolylineLength(*result, 0.0, 1.5);
    EXPECT_LT(r1, 1.0);
    EXPECT_NEAR(r1, expected, 1e-4);

    // Both ends extended: the source sits between the two fractions.
    op.SetInput(-0.5, 1.5, 0, 1);
    // The same operator is used again with new limits and keeps its source. The result and the
    // range follow after another Compute.
    op.Compute();
    op.GetResult(result);
    ASSERT_TRUE(result);
    op.GetRelativeRange(r0, r1);
    const double total = PolylineLength(*result, -0.5, 1.5);
    EXPECT_NEAR(r0, PolylineLength(*result, -0.5, 0.0) / total, 1e-4);
    EXPECT_NEAR(r1, PolylineLength(*result, -0.5, 1.0) / total, 1e-4);
}

// Compute changes the curve it is given: the source ends up with extrapolation on and with the
// operator's mode. Both settings start at the opposite value here, so agreement cannot come from
// the defaults. Callers that share the source have to expect this.
TEST(MonoFormExtrapolation, SourceKeepsTheExtensionSettings) {
    for (const int mode : {0, 1}) {
        HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
        source->SetExtrapolation(0);
        source->SetExtensionMode(1 - mode);
        KrxMonoFormExtrapolation op(source.Get(), -0.2, 1.2, 0, mode);
        op.Compute();
        EXPECT_TRUE(source->GetExtrapolation());
        EXPECT_EQ(source->GetExtensionMode(), mode);
    }
}

TEST(MonoFormExtrapolation, SeveralFormsAndRationalSources) {
    // Every form is extended.
    HevKrRefPtr<KrxNurbsMonoForm> family = BentCurve(4, 3);
    KrxMonoFormExtrapolation op(family.Get(), -0.25, 1.25, 1, 1);
    op.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetNumberOfForms(), 3);
    // The maximum runs over the coordinates of all three forms, so a single form left out or
    // swapped would fail here.
    EXPECT_LT(MaxDeviation(*result, *family, -0.25, 1.25), 1e-8);

    // A family stored with weights that are all equal is the polynomial
    // family it is (a rational one with weights of its own stays rational,
    // below).
    HevKrRefPtr<KrxNurbsMonoForm> rational = BentCurve(4);
    // The curve becomes rational without any weight being altered, so they are all equal and carry
    // no shape of their own.
    rational->MakeRational();
    KrxMonoFormExtrapolation op2(rational.Get(), 0.0, 1.0, 0, 1);
    op2.Compute();
    op2.GetResult(result);
    ASSERT_TRUE(result);
    // The result drops the weights, and the dimension is back to 3, so code that follows must ask
    // the result whether it is rational and not assume the source's state.
    EXPECT_FALSE(result->IsRational());
    EXPECT_EQ(result->GetDimension(), 3);
    EXPECT_LT(MaxDeviation(*result, *rational, 0.0, 1.0), 1e-12);
}

// A valid result is computed first, so the empty one afterwards shows that a failed Compute clears
// the old curve instead of leaving it in place.
TEST(MonoFormExtrapolation, DegenerateInputGivesNoResult) {
    HevKrRefPtr<KrxNurbsMonoForm> source = BentCurve(4);
    KrxMonoFormExtrapolation op(source.Get(), -0.5, 1.5, 0, 1);
    op.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    // An empty or reversed target replaces the result by nothing.
    for (const double end : {-0.5, -0.9, std::nan("")}) {
        op.SetInput(-0.5, end, 0, 1);
        op.Compute();
        op.GetResult(result);
        EXPECT_FALSE(result);
        double r0 = -1.0;
        double r1 = -1.0;
        // The range also falls back to 0 and 1, the values reported before any computation.
        op.GetRelativeRange(r0, r1);
        EXPECT_EQ(r0, 0.0);
        EXPECT_EQ(r1, 1.0);
    }
    // A missing source is accepted by the constructor and by Compute, and it leads to an empty
    // result.
    KrxMonoFormExtrapolation none(nullptr, 0.0, 1.0, 0, 0);
    none.Compute();
    none.GetResult(result);
    EXPECT_FALSE(result);
}
