// Parametrisation of curve families: reversal, linear domain changes, the
// simple queries on ends and spans, clamping by refit and the chord-length
// re-parametrisation.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Values = std::vector<double>;

// The knot count is taken from knots alone, so mults has to hold one multiplicity for each knot,
// in the same order.
KrxKnotVector NurbsDomainKnots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Builds forms that differ from one another, so that a mix-up between forms shows in the values.
// Rows run over the control points and, within a row, over the forms. Before weighting, point i of
// form f is (i, cos(1.3 i + f), 0.2 i i); for i = 0 and f = 0 that is (0, 1, 0) with weight 1.
KrxNurbsMonoForm NurbsDomainFamily(int order, const std::vector<double>& knots, const std::vector<int>& mults, int forms,
                        bool rational) {
    KrxKnotVector kv = NurbsDomainKnots(order, knots, mults);
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < forms; ++f) {
            // Weights stay between 0.7 and 1.3, so a division by the weight never meets zero.
            const double w = rational ? 1.0 + 0.3 * std::sin(2.0 * i + f) : 1.0;
            // Coordinates are stored already multiplied by their weight, which follows as the
            // fourth value.
            values.insert(values.end(), {w * i, w * std::cos(1.3 * i + f), w * 0.2 * i * i});
            if (rational) {
                values.push_back(w);
            }
        }
    }
    return KrxNurbsMonoForm(values, kv, rational ? 4 : 3, forms, rational);
}

// GetDimension leaves the weight out: a rational family of storage dimension 4 gives 3 values per
// form here.
Values Points(const KrxNurbsMonoForm& f, double t) {
    Values p(static_cast<std::size_t>(f.GetDimension() * f.GetNumberOfForms()));
    f.EvaluateFormsRaw(t, true, p.data());
    return p;
}

// The size check is fatal only for this helper: it returns before indexing past the shorter array,
// but the calling test runs on.
void ExpectNear(const Values& a, const Values& b, double tol, double t) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i], b[i], tol) << "t = " << t << ", value " << i;
    }
}

TEST(NurbsDomain, ReverseRunsEveryFormBackwards) {
    const KrxNurbsMonoForm original = NurbsDomainFamily(4, {1.0, 1.4, 2.5, 3.0}, {4, 1, 2, 4}, 3, true);
    KrxNurbsMonoForm f(original);
    f.Reverse();
    EXPECT_DOUBLE_EQ(f.GetStartParameter(), 1.0);
    EXPECT_DOUBLE_EQ(f.GetEndParameter(), 3.0);
    Values first;
    Values last;
    f.GetControlPointsAt(0, first);
    original.GetControlPointsAt(original.GetNumberOfControlPoints() - 1, last);
    EXPECT_EQ(first, last);
    // On the domain 1 to 3 the mirror of t is 1 + 3 - t: the old knot 1.4 is met again at 2.6.
    for (int i = 0; i <= 200; ++i) {
        const double t = 1.0 + 2.0 * i / 200;
        ExpectNear(Points(f, t), Points(original, 4.0 - t), 1e-12, t);
    }
    // Mirroring twice can leave rounding in the knots, hence their small tolerance, while the
    // family comparison allows no difference.
    f.Reverse();
    EXPECT_TRUE(f.GetKnotVectorConst().IsEqualWithTolerance(original.GetKnotVectorConst(), 1e-14));
    EXPECT_TRUE(f.IsEqual(original, 0.0));
}

TEST(NurbsDomain, SetDomainMapsKnotsLinearlyAndKeepsTheRows) {
    const KrxNurbsMonoForm original = NurbsDomainFamily(4, {2.0, 3.0, 6.0}, {4, 1, 4}, 2, false);
    KrxNurbsMonoForm f(original);
    f.SetDomain(0.0, 1.0);
    // The inner knot 3 lies a quarter of the way from 2 to 6, so it lands on (3 - 2) / 4 = 0.25.
    EXPECT_DOUBLE_EQ(f.GetKnotVectorConst().GetKnot(1), 0.25);
    EXPECT_TRUE(f.GetControlArray() == original.GetControlArray());
    // The parameter s stands for 2 + 4 s in the old domain; s = 0.25 falls exactly on the inner
    // knot, old parameter 3.
    for (double s : {0.0, 0.1, 0.25, 0.7, 1.0}) {
        ExpectNear(Points(f, s), Points(original, 2.0 + 4.0 * s), 1e-12, s);
    }
}

TEST(NurbsDomain, SetDomainCheckedRefusesShortDomains) {
    KrxNurbsMonoForm f = NurbsDomainFamily(4, {0.0, 0.5, 1.0}, {4, 1, 4}, 1, false);
    EXPECT_FALSE(f.SetDomainChecked(0.0, 0.0005));
    // The end parameter is still 1, so a refused call has not moved the domain.
    EXPECT_DOUBLE_EQ(f.GetEndParameter(), 1.0);
    // Knots 0.5 apart would come 0.0006 apart.
    EXPECT_FALSE(f.SetDomainChecked(0.0, 0.0012));
    EXPECT_DOUBLE_EQ(f.GetEndParameter(), 1.0);
    EXPECT_TRUE(f.SetDomainChecked(-2.0, 2.0));
    // The knot 0.5 lies midway, so it maps to -2 + 4 * 0.5 = 0.
    EXPECT_DOUBLE_EQ(f.GetKnotVectorConst().GetKnot(1), 0.0);
}

TEST(NurbsDomain, SimpleQueries) {
    KrxNurbsMonoForm bezier = NurbsDomainFamily(4, {0.0, 1.0}, {4, 4}, 1, true);
    EXPECT_TRUE(bezier.IsSingleSpan());
    bezier.InsertKnot(0.5, 1);
    EXPECT_FALSE(bezier.IsSingleSpan());
    EXPECT_EQ(bezier.GetKind(), 1);
    EXPECT_DOUBLE_EQ(bezier.NormalizeParameter(0.25), 0.25);
    EXPECT_DOUBLE_EQ(NurbsDomainFamily(3, {2.0, 6.0}, {3, 3}, 1, false).NormalizeParameter(3.0), 0.25);

    // End control points: divided by the weight for one form.
    Krx3DPoint first(9.0, 9.0, 9.0);
    // The 9s are values that the call has to overwrite; an output left alone would fail the checks
    // below.
    Krx3DPoint last(9.0, 9.0, 9.0);
    bezier.GetEndControlPoints(first, last);
    Values stored;
    bezier.GetControlPoint(0, bezier.GetNumberOfControlPoints() - 1, stored);
    EXPECT_NEAR(last[0], stored[0] / stored[3], 1e-15);
    EXPECT_NEAR(first[1], 1.0, 1e-15);  // cos(0) with weight 1 + 0.3 sin 0

    // With two forms the outputs stay.
    const KrxNurbsMonoForm two = NurbsDomainFamily(3, {0.0, 1.0}, {3, 3}, 2, false);
    // Different start values for a and b, so that an exchange of the two would show as well as a
    // write.
    Krx3DPoint a(7.0, 7.0, 7.0);
    Krx3DPoint b(8.0, 8.0, 8.0);
    two.GetEndControlPoints(a, b);
    EXPECT_EQ(a[0], 7.0);
    EXPECT_EQ(b[2], 8.0);

    const KrxNurbsMonoForm cubic = NurbsDomainFamily(4, {0.0, 1.0, 2.0}, {4, 1, 4}, 1, false);
    // The knots written out by multiplicity are 0 0 0 0 1 2 2 2 2; abscissa 2 averages the three
    // at positions 3 to 5.
    EXPECT_DOUBLE_EQ(cubic.GetGrevilleAbscissa(2), 1.0);  // (0 + 1 + 2) / 3
}

TEST(NurbsDomain, ClampingAPeriodicFamilyKeepsItsShape) {
    // Uniform periodic cubic: the clamped space on the same breaks holds it.
    KrxNurbsMonoForm f = NurbsDomainFamily(4, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {1, 1, 1, 1, 1, 1}, 2, false);
    // End multiplicities below the order make the knot vector periodic; without that the refit
    // would have nothing to clamp.
    ASSERT_TRUE(f.GetKnotVectorConst().IsPeriodic());
    const KrxNurbsMonoForm original(f);
    // A lambda other than 1, so that the check for 1 after the refit shows that the refit sets it.
    f.SetLambda(0.5);
    ASSERT_TRUE(f.ClampAndRefit());
    EXPECT_FALSE(f.GetKnotVectorConst().IsPeriodic());
    EXPECT_EQ(f.GetKnotVectorConst().GetMultiplicity(0), 4);
    EXPECT_EQ(f.GetLambda(), 1.0);
    for (int i = 0; i <= 100; ++i) {
        const double t = 5.0 * i / 100;
        ExpectNear(Points(f, t), Points(original, t), 1e-10, t);
    }
}

TEST(NurbsDomain, ChordLengthMovesTheInnerKnot) {
    // A straight cubic whose first span covers most of the length.
    KrxKnotVector kv = NurbsDomainKnots(4, {0.0, 1.0, 2.0}, {4, 1, 4});
    // Multiplicities 4 + 1 + 4 less the order 4 give five control points, all on the x axis with
    // rising x.
    const Values values = {0.0, 0.0, 0.0, 3.0, 0.0, 0.0, 6.0, 0.0, 0.0, 9.0, 0.0, 0.0, 9.5, 0.0, 0.0};
    KrxNurbsMonoForm f(values, kv, 3, 1, false);
    Values p;
    f.EvaluateForm(1.0, 0, p);
    // On a straight line run in one direction the length up to a point is its x. The old knot's
    // point has x = 6, so the fraction is 6 / 9.5, about 0.632, and the knot should move from 1 to
    // about 1.263. It has to be read before the call changes the curve.
    const double fractionAtKnot = p[0] / 9.5;
    ASSERT_TRUE(f.ReparametriseByChordLength());
    const KrxKnotVector& after = f.GetKnotVectorConst();
    EXPECT_DOUBLE_EQ(after.GetFirstKnot(), 0.0);
    EXPECT_DOUBLE_EQ(after.GetLastKnot(), 2.0);
    // Still three distinct knots: the inner one was moved, none was added or dropped.
    ASSERT_EQ(after.GetNumberOfKnots(), 3);
    // The knot sits at the chord-length position of the old knot's point.
    EXPECT_NEAR(after.GetKnot(1), 2.0 * fractionAtKnot, 1e-9);
    EXPECT_GT(after.GetKnot(1), 1.0);
    // Still the same segment, now run at nearly constant speed.
    for (double t : {0.0, 0.5, 1.0, 1.5, 2.0}) {
        f.EvaluateForm(t, 0, p);
        EXPECT_NEAR(p[1], 0.0, 1e-9);
        EXPECT_NEAR(p[2], 0.0, 1e-9);
        // Constant speed would give x = 9.5 t / 2, for example 2.375 at t = 0.5; the tolerance is
        // a thousandth of the length, because one inner knot can only even out the speed
        // approximately.
        EXPECT_NEAR(p[0], 9.5 * t / 2.0, 1e-3 * 9.5);
    }
}

TEST(NurbsDomain, ChordLengthRefusesWhatItCannotServe) {
    struct Case {
        const char* what;
        KrxNurbsMonoForm family;
    };
    // The last case puts all five control points at (2, 2, 2): its total length is zero, so no
    // length fraction can be formed.
    const Case cases[] = {
        {"rational", NurbsDomainFamily(4, {0.0, 1.0, 2.0}, {4, 1, 4}, 1, true)},
        {"two forms", NurbsDomainFamily(4, {0.0, 1.0, 2.0}, {4, 1, 4}, 2, false)},
        {"planar", KrxNurbsMonoForm(Values{0.0, 0.0, 1.0, 0.0, 2.0, 1.0}, KrxKnotVector(3, 0.0, 1.0, 0.001), 2, 1,
                                    false)},
        {"one point", KrxNurbsMonoForm(Values(15, 2.0), NurbsDomainKnots(4, {0.0, 1.0, 2.0}, {4, 1, 4}), 3, 1, false)},
    };
    for (const Case& c : cases) {
        // The call works on a copy, which leaves c.family as the reference for the comparison with
        // zero tolerance.
        KrxNurbsMonoForm f(c.family);
        EXPECT_FALSE(f.ReparametriseByChordLength()) << c.what;
        EXPECT_TRUE(f.IsEqual(c.family, 0.0)) << c.what;
    }
}

}  // namespace
