// Least-squares fitting of curve families: reproduction of known splines,
// reported deviations, exact end rows, fixed samples, derivative rows,
// smoothing, end tangent and curvature conditions, chord-length parameters
// and refused input.
#include "kernel/fitting/KrxMonoFormFitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Clamped knot vector on the given distinct knots.
KrxKnotVector ClampedKnots(int order, const std::vector<double>& knots) {
    // Inner knots are simple and both end knots have multiplicity equal to the order, so the curve
    // starts and ends on its first and last control points. The control point count is the sum of
    // the multiplicities minus the order: order 4 on three knots gives 4+1+4-4 = 5. The list must
    // not be empty, since front() and back() are taken unchecked.
    std::vector<int> multiplicities(knots.size(), 1);
    multiplicities.front() = order;
    multiplicities.back() = order;
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

// Returns spans + 1 values; (2, 2.0, 6.0) gives 2, 4, 6. The product with i is formed in double
// before the division, so no integer division creeps in. spans must be at least 1, as 0 would
// yield NaN from 0/0.
std::vector<double> MonoFormFittingUniformKnots(int spans, double a, double b) {
    std::vector<double> knots;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(a + (b - a) * i / spans);
    }
    return knots;
}

// The fixed seed makes a run repeatable, but the standard leaves the distribution's algorithm to
// the library, so another standard library may draw other numbers. Tests therefore have to hold
// for whatever is drawn, not for particular values. A negative count would turn into a huge size
// in the cast.
std::vector<double> RandomValues(int count, unsigned seed, double lo = -5.0, double hi = 5.0) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<double> v(static_cast<std::size_t>(count));
    for (double& x : v) {
        x = dist(engine);
    }
    return v;
}

// Samples of a spline family computed from the basis directly: values laid
// out sample, form, coordinate (homogeneous values as stored).
std::vector<double> SampleSpline(const KrxKnotVector& kv, const std::vector<double>& control, int dimension,
                                 int forms, const std::vector<double>& parameters) {
    // Each sample is the sum of order basis values times the control points first to first + order
    // - 1. The index first + j is not wrapped, so this helper suits clamped knot vectors; the
    // closed spline test samples with EvaluateFormRaw instead. With dimension 4 the weight is
    // summed like a coordinate and nothing is divided by it.
    const int order = kv.GetOrder();
    const int m = dimension * forms;
    std::vector<double> out(parameters.size() * static_cast<std::size_t>(m), 0.0);
    std::vector<double> basis;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int first = kv.FindSpan(parameters[i], true);
        kv.EvaluateBasis(parameters[i], true, basis);
        for (int j = 0; j < order; ++j) {
            for (int k = 0; k < m; ++k) {
                out[i * m + k] += basis[static_cast<std::size_t>(j)] * control[static_cast<std::size_t>((first + j) * m + k)];
            }
        }
    }
    return out;
}

// Draws count - 2 values and adds both ends exactly, so count must be at least 2. The first and
// last samples then sit on the domain ends, where the fit gives exact end rows. Sorting is
// required because Solve refuses parameters that are out of order.
std::vector<double> SpreadParameters(int count, double a, double b, unsigned seed) {
    std::vector<double> t = RandomValues(count - 2, seed, a, b);
    t.push_back(a);
    t.push_back(b);
    std::sort(t.begin(), t.end());
    return t;
}

double Distance(const double* a, const double* b, int d) {
    double s = 0.0;
    for (int k = 0; k < d; ++k) {
        s += (a[k] - b[k]) * (a[k] - b[k]);
    }
    return std::sqrt(s);
}

// Largest distance of the given forms of the family from the samples.
double MaxSampleDistance(const KrxNurbsMonoForm& family, const std::vector<double>& parameters,
                         const std::vector<double>& coordinates, int dimension, int forms) {
    // Recomputes the deviation from the curve itself, so it can be held against the value the
    // fitting reports. The points are laid out by sample, then form: with 3 forms in space, sample
    // 10 of form 1 starts at (10 * 3 + 1) * 3 = 93. No parameters give 0.
    double worst = 0.0;
    std::vector<double> P;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        for (int f = 0; f < forms; ++f) {
            family.EvaluateForm(parameters[i], f, P);
            worst = std::max(worst, Distance(P.data(), &coordinates[(i * forms + f) * dimension], dimension));
        }
    }
    return worst;
}

// out must not be the same array as a or b: out[0] is written before a[0] and b[0] are read for
// the other two components.
void Cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Sine of the angle between two vectors.
double SineBetween(const double* a, const double* b) {
    // Opposite vectors also give 0, so a small value shows that two directions share a line, not
    // that they point the same way. A zero vector gives NaN, which makes the EXPECT_LT checks on
    // this value fail rather than pass.
    double c[3];
    Cross(a, b, c);
    return Norm(c) / (Norm(a) * Norm(b));
}

// Noisy samples of a helix-like space curve, one form.
struct NoisyCurve {
    // One parameter per sample, with three coordinates per sample in the same order, so sample i
    // starts at coordinates[3 * i].
    std::vector<double> parameters;
    std::vector<double> coordinates;
};

// Samples lie at equal parameter steps from a to b, both included, so at least two are needed for
// the division by samples - 1. The jitter is drawn separately for each coordinate within plus or
// minus noise; a noise of 0 leaves the smooth curve (3 cos t, 2 sin 1.3t, t/2).
NoisyCurve MakeNoisyCurve(int samples, double a, double b, unsigned seed, double noise) {
    NoisyCurve c;
    std::vector<double> jitter = RandomValues(samples * 3, seed, -noise, noise);
    for (int i = 0; i < samples; ++i) {
        const double t = a + (b - a) * i / (samples - 1);
        c.parameters.push_back(t);
        c.coordinates.push_back(3.0 * std::cos(t) + jitter[static_cast<std::size_t>(3 * i)]);
        c.coordinates.push_back(2.0 * std::sin(1.3 * t) + jitter[static_cast<std::size_t>(3 * i + 1)]);
        c.coordinates.push_back(0.5 * t + jitter[static_cast<std::size_t>(3 * i + 2)]);
    }
    return c;
}

}  // namespace

// ----------------------------------------------------- reproduction of splines

struct ReproductionCase {
    // Dimension 4 stands for a rational family in space, with the weight stored as the fourth
    // value; 2 and 3 are plain points in the plane and in space. A control point row holds
    // dimension * forms values.
    int order;
    int dimension;
    int forms;
};

// The fixture keeps no state of its own. Each entry of the INSTANTIATE_TEST_SUITE_P list below
// becomes one run, reached through GetParam().
class MonoFormFittingReproduction : public ::testing::TestWithParam<ReproductionCase> {};

// The samples lie exactly on a spline over the very knots the fit uses, so the least residual is
// zero. With enough well spread samples only one set of control points attains it, which is why
// the solution can be compared value by value and not just by distance.
TEST_P(MonoFormFittingReproduction, FitOnOwnKnotsReproducesControlPoints) {
    const ReproductionCase c = GetParam();
    // Six distinct knots, four of them inner, give order + 4 control points: 8 for order 4, hence
    // 24 values for a single form in space. The spans are deliberately uneven, from 0.1 to 1.5
    // wide, so errors in uneven spacing would show.
    const KrxKnotVector kv = ClampedKnots(c.order, {0.0, 0.7, 1.1, 2.5, 2.6, 4.0});
    const int n = kv.GetNumberOfControlPoints();
    const int m = c.dimension * c.forms;
    std::vector<double> control = RandomValues(n * m, 11u + c.order);
    if (c.dimension == 4) {
        // Positive weights for a rational family.
        for (int i = 0; i < n * c.forms; ++i) {
            // Maps the drawn value in -5 to 5 onto a weight between 0.5 and 1.5: -5 becomes 0.5 +
            // 5/5 = 1.5 and 0 becomes 0.5. Weights near zero would make the projected points run
            // far away.
            control[static_cast<std::size_t>(i * 4 + 3)] = 0.5 + std::fabs(control[static_cast<std::size_t>(i * 4 + 3)]) / 5.0;
        }
    }
    const std::vector<double> t = SpreadParameters(60, 0.0, 4.0, 5u);
    const std::vector<double> data = SampleSpline(kv, control, c.dimension, c.forms, t);

    KrxMonoFormFitting fitting(kv, c.dimension, c.forms, static_cast<int>(t.size()), t, data, 1);
    ASSERT_TRUE(fitting.Solve());
    const std::vector<double>& solution = fitting.GetSolution();
    // The sizes must agree before the loop, which indexes both vectors by the control count.
    ASSERT_EQ(solution.size(), control.size());
    for (std::size_t i = 0; i < control.size(); ++i) {
        EXPECT_NEAR(solution[i], control[i], 1e-10) << "value " << i;
    }

    HevKrRefPtr<KrxNurbsMonoForm> result;
    double deviation = 0.0;
    fitting.GetResult(result, &deviation);
    ASSERT_TRUE(result);
    // A fit on four values per point comes back as a rational curve, one on two or three as a
    // polynomial curve.
    EXPECT_EQ(result->IsRational(), c.dimension == 4);
    EXPECT_EQ(result->GetNumberOfForms(), c.forms);
    EXPECT_EQ(result->GetNumberOfControlPoints(), n);
    EXPECT_LT(deviation, 1e-9);
}

// The entries cover orders 2 to 5, a plane curve, two families and a rational curve. {4, 3, 3} has
// nine values per control point, which exercises the ordering by form inside a row.
INSTANTIATE_TEST_SUITE_P(Cases, MonoFormFittingReproduction,
                         ::testing::Values(ReproductionCase{4, 3, 1}, ReproductionCase{3, 3, 1},
                                           ReproductionCase{5, 3, 1}, ReproductionCase{4, 2, 1},
                                           ReproductionCase{4, 3, 3}, ReproductionCase{4, 4, 1},
                                           ReproductionCase{2, 3, 2}));

TEST(MonoFormFitting, ReproductionHoldsOnMultipleKnotsAndAtOtherScales) {
    struct Case {
        const char* name;
        std::vector<double> knots;
        std::vector<int> multiplicities;
        double coordinateScale;
    };
    // The multiplicities {4, 2, 3, 4} sum to 13, so order 4 leaves 9 control points. A triple
    // inner knot lets a cubic have a corner there, the weakest joint that is still continuous. The
    // other two cases shift the size of the coordinates and of the domain by powers of ten.
    const Case cases[] = {
        {"double and triple knots", {0.0, 1.0, 2.0, 3.0}, {4, 2, 3, 4}, 1.0},
        {"small model", {0.0, 0.4, 1.0}, {4, 1, 4}, 1e-3},
        {"large model on a long domain", {0.0, 300.0, 650.0, 1000.0}, {4, 1, 1, 4}, 1e3},
    };
    for (const Case& c : cases) {
        const KrxKnotVector kv(4, static_cast<int>(c.knots.size()), c.knots.data(), c.multiplicities.data());
        const int n = kv.GetNumberOfControlPoints();
        std::vector<double> control = RandomValues(n * 3, 41u);
        for (double& v : control) {
            v *= c.coordinateScale;
        }
        const std::vector<double> t = SpreadParameters(50, c.knots.front(), c.knots.back(), 42u);
        const std::vector<double> data = SampleSpline(kv, control, 3, 1, t);
        KrxMonoFormFitting fitting(kv, 3, 1, 50, t, data, 1);
        ASSERT_TRUE(fitting.Solve()) << c.name;
        for (std::size_t i = 0; i < control.size(); ++i) {
            // The tolerance grows with the coordinates, since double rounding is relative: 1e-7 is
            // allowed for the model of scale 1e3 and 1e-13 for that of 1e-3.
            EXPECT_NEAR(fitting.GetSolution()[i], control[i], 1e-10 * c.coordinateScale) << c.name << " " << i;
        }
        // A light smoothing term keeps the fit close on these knots too.
        fitting.SetSmoothing(1e-6, 0, 4);
        // The same object is solved a second time after only its smoothing changed. The penalty
        // now competes with the samples, so the control points are no longer compared and a
        // distance of a thousandth of the model scale is allowed.
        ASSERT_TRUE(fitting.Solve()) << c.name;
        HevKrRefPtr<KrxNurbsMonoForm> result;
        double deviation = -1.0;
        fitting.GetResult(result, &deviation);
        ASSERT_TRUE(result) << c.name;
        EXPECT_LT(deviation, 1e-3 * c.coordinateScale) << c.name;
    }
}

TEST(MonoFormFitting, ReportedDeviationIsTheLargestSampleDistance) {
    for (int forms : {1, 3}) {
        // The source spline has 5 spans and so 8 control points; the coarse one below has 3 spans
        // and 6. Noise of up to 0.05 per coordinate is added on top.
        const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(5, 0.0, 5.0));
        const int n = kv.GetNumberOfControlPoints();
        const std::vector<double> control = RandomValues(n * 3 * forms, 21u);
        const std::vector<double> t = SpreadParameters(80, 0.0, 5.0, 9u);
        std::vector<double> data = SampleSpline(kv, control, 3, forms, t);
        const std::vector<double> noise = RandomValues(static_cast<int>(data.size()), 4u, -0.05, 0.05);
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] += noise[i];
        }
        // Fewer control points than the data's spline: the fit cannot follow
        // the noise.
        const KrxKnotVector coarse = ClampedKnots(4, MonoFormFittingUniformKnots(3, 0.0, 5.0));
        KrxMonoFormFitting fitting(coarse, 3, forms, static_cast<int>(t.size()), t, data, 1);
        fitting.SetDeviationForms(0);  // all forms
        ASSERT_TRUE(fitting.Solve());
        HevKrRefPtr<KrxNurbsMonoForm> result;
        double deviation = -2.0;
        fitting.GetResult(result, &deviation);
        ASSERT_TRUE(result);
        const double expected = MaxSampleDistance(*result, t, data, 3, forms);
        // Guards the comparison that follows: if the fit met the data almost exactly, both values
        // would be near zero and would agree whatever was measured.
        EXPECT_GT(expected, 1e-3);
        EXPECT_NEAR(deviation, expected, 1e-12 * (1.0 + expected)) << "forms " << forms;
    }
}

TEST(MonoFormFitting, DeviationFormsChooseTheMeasuredForms) {
    // Three forms; only the middle one carries a large error.
    const int forms = 3;
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(3, 0.0, 3.0));
    const int n = kv.GetNumberOfControlPoints();
    const std::vector<double> control = RandomValues(n * 3 * forms, 51u);
    const std::vector<double> t = SpreadParameters(30, 0.0, 3.0, 52u);
    std::vector<double> data = SampleSpline(kv, control, 3, forms, t);
    // Shifts the x coordinate of sample 10 in form 1, at index (10 * 3 + 1) * 3 = 93. Forms are
    // fitted independently of each other here, so forms 0 and 2 are still reproduced and only a
    // measurement that includes form 1 sees an error.
    data[(10 * forms + 1) * 3] += 2.0;
    struct Case {
        int deviationForms;
        std::vector<unsigned char> flags;
        bool seesMiddleForm;
    };
    // The counts 3 and 1 leave the middle form out, while 0 measures all forms. With 0 the flags
    // then narrow the choice, one flag per form: {1, 0, 1} skips the middle and {0, 1, 0} measures
    // it alone. An empty flag list restricts nothing.
    const Case cases[] = {{3, {}, false}, {1, {}, false}, {0, {}, true}, {0, {1, 0, 1}, false}, {0, {0, 1, 0}, true}};
    for (const Case& c : cases) {
        KrxMonoFormFitting fitting(kv, 3, forms, 30, t, data, 1);
        fitting.SetDeviationForms(c.deviationForms);
        fitting.SetFormFlags(c.flags);
        ASSERT_TRUE(fitting.Solve());
        HevKrRefPtr<KrxNurbsMonoForm> result;
        double deviation = -1.0;
        fitting.GetResult(result, &deviation);
        ASSERT_TRUE(result);
        std::vector<double> middle;
        for (std::size_t i = 0; i < t.size(); ++i) {
            // Picks the middle form's point out of each sample, since MaxSampleDistance is called
            // below with a single form and expects its points back to back.
            middle.insert(middle.end(), &data[(i * forms + 1) * 3], &data[(i * forms + 1) * 3] + 3);
        }
        // ExtractForm hands over a raw reference, so it is released by hand, and not before its
        // deviation has been measured.
        KrxNurbsMonoForm* middleForm = result->ExtractForm(1);
        ASSERT_NE(middleForm, nullptr);
        const double middleDeviation = MaxSampleDistance(*middleForm, t, middle, 3, 1);
        middleForm->Release();
        if (c.seesMiddleForm) {
            EXPECT_NEAR(deviation, middleDeviation, 1e-12) << c.deviationForms;
        } else {
            EXPECT_LT(deviation, 1e-9) << c.deviationForms;
        }
    }
}

TEST(MonoFormFitting, GetResultBeforeAnySolveIsEmpty) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(2, 0.0, 1.0));
    const NoisyCurve data = MakeNoisyCurve(10, 0.0, 1.0, 3u, 0.0);
    KrxMonoFormFitting fitting(kv, 3, 1, 10, data.parameters, data.coordinates, 1);
    HevKrRefPtr<KrxNurbsMonoForm> result;
    // The outputs start with values that differ from the expected ones, so the checks prove that
    // GetResult writes them even without a solution: -1 for the two measures and the origin for
    // the worst point.
    double deviation = 0.0;
    double tangent = 0.0;
    Krx3DPoint worst(1.0, 2.0, 3.0);
    fitting.GetResult(result, &deviation, &tangent, &worst);
    EXPECT_FALSE(result);
    EXPECT_EQ(deviation, -1.0);
    EXPECT_EQ(tangent, -1.0);
    EXPECT_EQ(worst.GetX(), 0.0);
    // All outputs may be skipped.
    fitting.GetResult(result);
    EXPECT_FALSE(result);
}

// ----------------------------------------------------------- exact end rows

TEST(MonoFormFitting, EndSamplesAreInterpolatedExactlyForEveryForm) {
    const int forms = 3;
    // The data below is random and not taken from a spline, so a 7 point curve cannot follow the
    // 40 samples. Agreement at the ends can thus come only from the exact end rows.
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(4, 0.0, 2.0));
    std::vector<double> t;
    const int samples = 40;
    for (int i = 0; i < samples; ++i) {
        t.push_back(2.0 * i / (samples - 1));
    }
    // End parameters off the domain ends by less than 0.001 still give
    // exact end rows.
    t.front() = 0.0004;
    t.back() = 2.0 - 0.0006;
    const std::vector<double> data = RandomValues(samples * forms * 3, 77u);
    KrxMonoFormFitting fitting(kv, 3, forms, samples, t, data, 1);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    ASSERT_TRUE(result);
    std::vector<double> P;
    for (int f = 0; f < forms; ++f) {
        // The curve is evaluated at the domain end 0, not at the sample's parameter 0.0004. An
        // exact end row sets the end control point to the sample, and on a clamped vector the
        // curve starts at that point.
        result->EvaluateForm(0.0, f, P);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(P[static_cast<std::size_t>(k)], data[static_cast<std::size_t>(f * 3 + k)], 1e-13);
        }
        result->EvaluateForm(2.0, f, P);
        // The last sample starts after 39 * 3 points; for form 2 this gives (117 + 2) * 3 = 357,
        // so k runs over 357 to 359, the last of the 360 values.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(P[static_cast<std::size_t>(k)],
                        data[static_cast<std::size_t>(((samples - 1) * forms + f) * 3 + k)], 1e-13);
        }
    }
}

TEST(MonoFormFitting, EndSamplesAwayFromTheDomainEndsAreOnlyWeighted) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(3, 0.0, 3.0));
    // The samples run from 0.1 to 2.9 on a domain of 0 to 3. Their distance of 0.1 from the ends
    // is far over the 0.001 within which an end sample gets an exact row.
    NoisyCurve data = MakeNoisyCurve(30, 0.1, 2.9, 8u, 0.2);
    KrxMonoFormFitting fitting(kv, 3, 1, 30, data.parameters, data.coordinates, 1);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    ASSERT_TRUE(result);
    std::vector<double> P;
    result->EvaluateForm(0.1, 0, P);
    const double d = Distance(P.data(), data.coordinates.data(), 3);
    // Weight 1000 pulls strongly, but the row is not exact.
    EXPECT_GT(d, 0.0);
    EXPECT_LT(d, 0.01);
}

TEST(MonoFormFitting, FixedInteriorSampleIsApproachedStronglyButNotInterpolated) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(3, 0.0, 3.0));
    NoisyCurve data = MakeNoisyCurve(31, 0.0, 3.0, 12u, 0.0);
    const int k = 15;
    // Sample 15 lies at parameter 1.5, in the middle of the inner span, and only its z is lifted
    // by 0.5. The rest of the data is free of noise, so the remaining distance there comes mainly
    // from this outlier.
    data.coordinates[3 * k + 2] += 0.5;  // an outlier
    auto distanceAtK = [&](bool fixed) {
        KrxMonoFormFitting fitting(kv, 3, 1, 31, data.parameters, data.coordinates, 1);
        if (fixed) {
            // The list replaces the default one, which holds the first and last sample. Both are
            // repeated here so that the two fits differ in the interior sample alone.
            const int indices[3] = {0, k, 30};
            fitting.SetFixedIndices(3, indices);
        }
        // A non-fatal check is needed inside this lambda: the googletest ASSERT macros return
        // without a value and do not compile in a function that returns a double.
        EXPECT_TRUE(fitting.Solve());
        HevKrRefPtr<KrxNurbsMonoForm> result;
        fitting.GetResult(result);
        std::vector<double> P;
        result->EvaluateForm(data.parameters[k], 0, P);
        return Distance(P.data(), &data.coordinates[3 * k], 3);
    };
    const double loose = distanceAtK(false);
    const double fixed = distanceAtK(true);
    EXPECT_GT(fixed, 0.0);
    // Fixing must shrink the distance at the outlier by more than a factor of 100, while the check
    // before it rules out an exact row.
    EXPECT_LT(fixed * 100.0, loose);
}

TEST(MonoFormFitting, SampleBeyondTheLastKnotIsIgnored) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(3, 0.0, 3.0));
    NoisyCurve data = MakeNoisyCurve(25, 0.0, 3.0, 13u, 0.1);
    KrxMonoFormFitting reference(kv, 3, 1, 25, data.parameters, data.coordinates, 1);
    // The same fixed-index rule on both sides: index 25 does not exist in the
    // reference, so neither fit has an exact last row.
    const int indices[2] = {0, 25};
    reference.SetFixedIndices(2, indices);
    ASSERT_TRUE(reference.Solve());

    // The added sample is only 1e-6 past the last knot, closer than the 0.001 allowed for end
    // samples, and is dropped all the same. Its coordinates of 100 lie far from the curve, so the
    // slightest influence would change the solution.
    data.parameters.push_back(3.0 + 1e-6);
    data.coordinates.insert(data.coordinates.end(), {100.0, -100.0, 100.0});
    KrxMonoFormFitting extended(kv, 3, 1, 26, data.parameters, data.coordinates, 1);
    ASSERT_TRUE(extended.Solve());
    ASSERT_EQ(reference.GetSolution().size(), extended.GetSolution().size());
    for (std::size_t i = 0; i < reference.GetSolution().size(); ++i) {
        EXPECT_DOUBLE_EQ(reference.GetSolution()[i], extended.GetSolution()[i]);
    }
}

// ------------------------------------------------------------ derivative rows

TEST(MonoFormFitting, DerivativeConditionsAreMet) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(4, 0.0, 4.0));
    const NoisyCurve data = MakeNoisyCurve(30, 0.0, 4.0, 14u, 0.1);
    // The data's own derivative at 0 is about (0, 2.6, 0.5), whereas (0, 5, 1) is asked for. The
    // conditions therefore conflict with the samples and are met only through the large weight set
    // below.
    const double conditionParameters[2] = {0.0, 4.0};
    const double derivatives[6] = {0.0, 5.0, 1.0, -2.0, 0.0, 1.0};
    KrxMonoFormFitting fitting(kv, 3, 1, 30, data.parameters.data(), data.coordinates.data(), 2,
                               conditionParameters, derivatives, 1);
    fitting.SetWeight(1e5);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    ASSERT_TRUE(result);
    for (int c = 0; c < 2; ++c) {
        double P[3];
        double D1[3];
        // The conditions enter as weighted rows and not as exact ones, hence the tolerance of 1e-3
        // where exact end rows are held to 1e-13.
        result->EvaluateFormRaw(conditionParameters[c], true, 0, P, D1);
        EXPECT_LT(Distance(D1, derivatives + 3 * c, 3), 1e-3) << "condition " << c;
    }
}

TEST(MonoFormFitting, DerivativeRowsOfTheSplineKeepItsReproduction) {
    const KrxKnotVector kv = ClampedKnots(4, {0.0, 1.0, 1.5, 3.0});
    const int n = kv.GetNumberOfControlPoints();
    const std::vector<double> control = RandomValues(n * 3, 31u);
    const std::vector<double> t = SpreadParameters(20, 0.0, 3.0, 6u);
    const std::vector<double> data = SampleSpline(kv, control, 3, 1, t);
    KrxNurbsMonoForm spline(control, kv, 3, 1, false);
    // One condition sits on the inner knot 1.5. The knot is simple, so a cubic is twice
    // continuously differentiable there and its first derivative is the same from both sides.
    const double conditionParameters[3] = {0.2, 1.5, 2.9};
    std::vector<double> derivatives;
    // The derivatives come from the spline itself, so these rows agree with the samples. They add
    // no residual at the true control points and must leave the solution where it was, whatever
    // their weight.
    for (double s : conditionParameters) {
        double P[3];
        double D1[3];
        spline.EvaluateFormRaw(s, true, 0, P, D1);
        derivatives.insert(derivatives.end(), D1, D1 + 3);
    }
    KrxMonoFormFitting fitting(kv, 3, 1, 20, t.data(), data.data(), 3, conditionParameters, derivatives.data(), 1);
    ASSERT_TRUE(fitting.Solve());
    for (std::size_t i = 0; i < control.size(); ++i) {
        EXPECT_NEAR(fitting.GetSolution()[i], control[i], 1e-10);
    }
}

// ---------------------------------------------------------------- smoothing

TEST(MonoFormFitting, SetSmoothingStoresNoNegativeWeight) {
    // SetSmoothing returns the weight it has stored, which lets a caller see that a negative or
    // NaN weight became 0. No samples are needed for this, so the fitting is built empty.
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(2, 0.0, 1.0));
    KrxMonoFormFitting fitting(kv, 3, 1, 0, std::vector<double>(), std::vector<double>(), 1);
    EXPECT_EQ(fitting.SetSmoothing(-2.0, 0, 4), 0.0);
    EXPECT_EQ(fitting.GetSmoothingWeight(), 0.0);
    EXPECT_EQ(fitting.SetSmoothing(std::numeric_limits<double>::quiet_NaN(), 0, 4), 0.0);
    EXPECT_EQ(fitting.SetSmoothing(0.25, 0, 4), 0.25);
}

TEST(MonoFormFitting, DividedDifferenceRowsAnnihilateStraightLinesAndScaleWithSpacing) {
    // Two knot spacings show how the scale follows the spacing: weight * (h/2)^2 is 0.3 * 0.0625 =
    // 0.01875 for h = 0.5, and 0.3 * 1 = 0.3 for h = 2.
    for (double h : {0.5, 2.0}) {
        const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(6, 0.0, 6.0 * h));
        const int n = kv.GetNumberOfControlPoints();
        KrxMonoFormFitting fitting(kv, 3, 1, 0, std::vector<double>(), std::vector<double>(), 1);
        const double weight = 0.3;
        // The second argument selects the kind of row: 0 takes divided differences of the knots, 1
        // the stored weights. Nothing is solved in this test, so PrepareSmoothing is called
        // directly before the scale and the rows are read.
        fitting.SetSmoothing(weight, 0, 4);
        fitting.PrepareSmoothing();
        EXPECT_DOUBLE_EQ(fitting.GetSmoothingScale(), weight * (h / 2.0) * (h / 2.0));
        // The control values of a straight line (its values at the Greville
        // abscissae) lie in the null space of every third-difference row.
        for (int j = 0; j + 4 <= n; ++j) {
            std::vector<double> row;
            // The six spans give n = 9 control points, so rows 0 to 5 exist, each spanning the
            // four points j to j + 3. Index n - 3 = 6 is the first without a row, as the check
            // after the loop shows.
            ASSERT_EQ(fitting.GetSmoothingWeights(j, row), 1) << j;
            ASSERT_EQ(row.size(), 4u);
            std::vector<double> raw;
            ASSERT_TRUE(kv.GetDerivativeCoefficients(j, 3, raw));
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(row[static_cast<std::size_t>(k)], raw[static_cast<std::size_t>(k)] * weight * (h / 2.0) * (h / 2.0),
                            1e-12 * std::fabs(raw[static_cast<std::size_t>(k)]));
                sum += row[static_cast<std::size_t>(k)] * (2.0 * kv.GetGrevilleAbscissa(j + k) - 1.0);
            }
            EXPECT_NEAR(sum, 0.0, 1e-9);
        }
        std::vector<double> row;
        EXPECT_EQ(fitting.GetSmoothingWeights(n - 3, row), 0);
        EXPECT_EQ(fitting.GetSmoothingWeights(-1, row), 0);
    }
}

TEST(MonoFormFitting, StoredWeightsAreAlternatingBinomials) {
    const KrxKnotVector kv = ClampedKnots(5, MonoFormFittingUniformKnots(3, 0.0, 1.0));
    KrxMonoFormFitting fitting(kv, 3, 1, 0, std::vector<double>(), std::vector<double>(), 1);
    struct Case {
        int count;
        std::vector<double> expected;  // per unit weight
    };
    // The entries are binomials with alternating sign divided by 2^(count - 2): 1, 3, 3, 1 over 4
    // for count 4 and 1, 4, 6, 4, 1 over 8 for count 5. The absolute values of a row thus add up
    // to 2 for each count. The last entry is positive.
    const Case cases[] = {{4, {-0.25, 0.75, -0.75, 0.25}},
                          {3, {0.5, -1.0, 0.5}},
                          {5, {0.125, -0.5, 0.75, -0.5, 0.125}},
                          {9, {0.125, -0.5, 0.75, -0.5, 0.125}}};  // clamped to the order 5
    for (const Case& c : cases) {
        // The same object takes one count after another, so a row left over from the previous
        // count would fail the size check or the value check. With weight 2 the first row is -0.5,
        // 1.5, -1.5, 0.5.
        fitting.SetSmoothing(2.0, 1, c.count);
        fitting.PrepareSmoothing();
        std::vector<double> row;
        ASSERT_EQ(fitting.GetSmoothingWeights(0, row), 1);
        ASSERT_EQ(row.size(), c.expected.size());
        for (std::size_t k = 0; k < row.size(); ++k) {
            EXPECT_DOUBLE_EQ(row[k], 2.0 * c.expected[k]) << c.count << " " << k;
        }
    }
}

TEST(MonoFormFitting, SmoothingPullsTowardsAFairerCurveAsTheWeightGrows) {
    // Penalised least squares: as the weight grows, the penalised measure of
    // the result never rises and the squared sample residual never falls.
    // Stored weights penalise third differences of the control points;
    // divided differences penalise the (span-wise constant) third
    // derivative of the cubic.
    for (int stored : {0, 1}) {
        const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(12, 0.0, 6.0));
        const NoisyCurve data = MakeNoisyCurve(60, 0.0, 6.0, 15u, 0.3);
        // Starting values that let the first weight pass both comparisons: no roughness exceeds
        // infinity and no squared residual is below -1.
        double previousRoughness = std::numeric_limits<double>::infinity();
        double previousResidual = -1.0;
        double firstRoughness = 0.0;
        // The weights must rise through the list, because each result is compared with the one
        // before it, and 0 must come first, since its roughness is the baseline for the final
        // factor of 10.
        for (double weight : {0.0, 0.01, 0.1, 1.0, 10.0, 100.0}) {
            KrxMonoFormFitting fitting(kv, 3, 1, 60, data.parameters, data.coordinates, 1);
            fitting.SetSmoothing(weight, stored, 4);
            ASSERT_TRUE(fitting.Solve());
            HevKrRefPtr<KrxNurbsMonoForm> result;
            fitting.GetResult(result);
            ASSERT_TRUE(result);
            const std::vector<double>& x = fitting.GetSolution();
            double roughness = 0.0;
            if (stored != 0) {
                // Sums the squared third differences of neighbouring control points, x3 - 3 x2 + 3
                // x1 - x0, per coordinate. This is the stored row up to a common factor, so it
                // ranks curves just as the penalty does.
                for (std::size_t j = 0; j + 3 < x.size() / 3; ++j) {
                    for (std::size_t k = 0; k < 3; ++k) {
                        const double d = x[(j + 3) * 3 + k] - 3.0 * x[(j + 2) * 3 + k] + 3.0 * x[(j + 1) * 3 + k] -
                                         x[j * 3 + k];
                        roughness += d * d;
                    }
                }
            } else {
                for (int span = 0; span < 12; ++span) {
                    double P[3];
                    double D1[3];
                    double D2[3];
                    double D3[3];
                    // Evaluates at the middle of each span of width 0.5, at 0.25, 0.75 and so on.
                    // The third derivative of a cubic is constant inside a span but jumps at the
                    // knots, so one value per span, away from the knots, is enough.
                    result->EvaluateFormRaw(0.5 * span + 0.25, true, 0, P, D1, D2, D3);
                    roughness += D3[0] * D3[0] + D3[1] * D3[1] + D3[2] * D3[2];
                }
            }
            double residual = 0.0;
            std::vector<double> P;
            for (std::size_t i = 0; i < data.parameters.size(); ++i) {
                result->EvaluateForm(data.parameters[i], 0, P);
                const double d = Distance(P.data(), &data.coordinates[i * 3], 3);
                residual += d * d;
            }
            // Monotony holds exactly only in exact arithmetic; the relative slack of 1e-9 absorbs
            // rounding when two neighbouring weights give nearly the same curve.
            EXPECT_LE(roughness, previousRoughness * (1.0 + 1e-9)) << "weight " << weight << " stored " << stored;
            EXPECT_GE(residual, previousResidual * (1.0 - 1e-9)) << "weight " << weight << " stored " << stored;
            if (weight == 0.0) {
                firstRoughness = roughness;
            }
            previousRoughness = roughness;
            previousResidual = residual;
        }
        // The strongest weight leaves a much fairer curve.
        EXPECT_LT(previousRoughness * 10.0, firstRoughness) << "stored " << stored;
    }
}

TEST(MonoFormFitting, SmoothingMakesTooFewSamplesSolvable) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(8, 0.0, 4.0));  // 11 control points
    const NoisyCurve data = MakeNoisyCurve(6, 0.0, 4.0, 16u, 0.0);
    KrxMonoFormFitting fitting(kv, 3, 1, 6, data.parameters, data.coordinates, 1);
    // Six samples cannot fix 11 control points, so the first solve fails. Third differences over
    // 11 points add 11 - 3 = 8 rows, giving 14 rows in all, enough for the same object to solve
    // once smoothing is set.
    EXPECT_FALSE(fitting.Solve());
    fitting.SetSmoothing(0.01, 0, 4);
    EXPECT_TRUE(fitting.Solve());
}

// ------------------------------------------------------------- end conditions

TEST(MonoFormFitting, EndTangentDirectionsHoldInTheResult) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(5, 0.0, 5.0));
    const NoisyCurve data = MakeNoisyCurve(50, 0.0, 5.0, 17u, 0.05);
    // The data leaves along about (0, 2.6, 0.5), so this direction has to be imposed and would not
    // come out of the fit by itself.
    const double start[3] = {1.0, 0.2, 0.0};
    const double end[3] = {0.0, -1.0, 1.0};
    KrxMonoFormFitting fitting(kv, 3, 1, 50, data.parameters, data.coordinates, 1);
    fitting.SetEndCondition1(start, end);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    ASSERT_TRUE(result);
    double P[3];
    double D1[3];
    result->EvaluateFormRaw(0.0, true, 0, P, D1);
    EXPECT_LT(SineBetween(D1, start), 1e-10);
    // The direction condition must not loosen the end point, which is still interpolated to
    // rounding.
    EXPECT_NEAR(Distance(P, data.coordinates.data(), 3), 0.0, 1e-13);
    result->EvaluateFormRaw(5.0, true, 0, P, D1);
    EXPECT_LT(SineBetween(D1, end), 1e-10);
    EXPECT_NEAR(Distance(P, &data.coordinates[49 * 3], 3), 0.0, 1e-13);
}

TEST(MonoFormFitting, EndTangentsOfFirstAndLastFormOfAFamily) {
    const int forms = 3;
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(4, 0.0, 4.0));
    const int samples = 40;
    std::vector<double> t;
    std::vector<double> data;
    for (int i = 0; i < samples; ++i) {
        const double s = 4.0 * i / (samples - 1);
        t.push_back(s);
        for (int f = 0; f < forms; ++f) {
            // Form f is the same sine arc raised by f in y and bent upwards by 0.3 f s^2, so the
            // three forms differ at both ends and a mix-up between them would be noticed.
            data.insert(data.end(), {s, std::sin(s) + f, 0.3 * f * s * s});
        }
    }
    const double firstStart[3] = {1.0, 1.0, 0.0};
    const double lastEnd[3] = {1.0, 0.0, 2.0};
    KrxMonoFormFitting fitting(kv, 3, forms, samples, t, data, 1);
    // Condition 1 acts on the first form and condition 3 on the last. A null pointer gives no
    // direction for that end, so here just one end of each of the two forms is bound.
    fitting.SetEndCondition1(firstStart, nullptr);
    fitting.SetEndCondition3(nullptr, lastEnd);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    ASSERT_TRUE(result);
    double P[3];
    double D1[3];
    result->EvaluateFormRaw(0.0, true, 0, P, D1);
    EXPECT_LT(SineBetween(D1, firstStart), 1e-10);
    result->EvaluateFormRaw(4.0, true, forms - 1, P, D1);
    EXPECT_LT(SineBetween(D1, lastEnd), 1e-10);
    // Every form still passes through its end samples.
    for (int f = 0; f < forms; ++f) {
        result->EvaluateFormRaw(0.0, true, f, P);
        EXPECT_LT(Distance(P, &data[static_cast<std::size_t>(f * 3)], 3), 1e-12);
        result->EvaluateFormRaw(4.0, true, f, P);
        EXPECT_LT(Distance(P, &data[static_cast<std::size_t>(((samples - 1) * forms + f) * 3)], 3), 1e-12);
    }
}

TEST(MonoFormFitting, EndCurvatureConditionsHoldInTheResult) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(6, 0.0, 6.0));
    const NoisyCurve data = MakeNoisyCurve(60, 0.0, 6.0, 18u, 0.02);
    // Directions and normals close to the data's own, curvatures chosen.
    const double start[3] = {0.0, 2.6, 0.5};
    const double startNormal[3] = {-1.0, 0.0, 0.0};
    const double end[3] = {0.8, 1.0, 0.5};
    const double endNormal[3] = {-0.7, 0.5, 0.12};  // perpendicular to end
    // At the start the data itself has a curvature of about 3 / (2.6^2 + 0.5^2) = 0.43, so the
    // chosen 0.3 shows that the condition and not the samples sets it.
    const double curvatures[2] = {0.3, 0.25};
    KrxMonoFormFitting fitting(kv, 3, 1, 60, data.parameters, data.coordinates, 1);
    fitting.SetEndCondition1(start, end);
    fitting.SetEndCondition2(startNormal, curvatures[0], endNormal, curvatures[1]);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    ASSERT_TRUE(result);
    const double ends[2] = {0.0, 6.0};
    const double* directions[2] = {start, end};
    const double* normals[2] = {startNormal, endNormal};
    for (int e = 0; e < 2; ++e) {
        double P[3];
        double D1[3];
        double D2[3];
        result->EvaluateFormRaw(ends[e], true, 0, P, D1, D2);
        EXPECT_LT(SineBetween(D1, directions[e]), 1e-9) << e;
        // The index e * 59 * 3 is 0 for the start and 177 for the end, the first coordinate of the
        // last of 60 samples.
        EXPECT_LT(Distance(P, &data.coordinates[static_cast<std::size_t>(e * 59 * 3)], 3), 1e-12) << e;
        // Curvature vector (D1 x D2) x D1 / |D1|^4 against the unit normal
        // taken perpendicular to the tangent.
        double b[3];
        double k[3];
        Cross(D1, D2, b);
        Cross(b, D1, k);
        const double d1 = Norm(D1);
        double unitNormal[3];
        double tangentPart = 0.0;
        for (int i = 0; i < 3; ++i) {
            // Removes the part of the given normal that lies along the tangent. The given normals
            // need not be exactly perpendicular to the fitted derivative, and a leftover tangent
            // part would change the unit normal and so the measured curvature.
            tangentPart += normals[e][i] * D1[i] / d1;
        }
        for (int i = 0; i < 3; ++i) {
            unitNormal[i] = normals[e][i] - tangentPart * D1[i] / d1;
        }
        const double un = Norm(unitNormal);
        double along = 0.0;
        for (int i = 0; i < 3; ++i) {
            // The vector k has length |D1 x D2| |D1|, so dividing by |D1|^4 leaves the usual
            // curvature |D1 x D2| / |D1|^3. The product with the normal keeps the sign, so a curve
            // bending to the wrong side would give a negative value and fail.
            along += k[i] / (d1 * d1 * d1 * d1) * unitNormal[i] / un;
        }
        EXPECT_NEAR(along, curvatures[e], 1e-8) << e;
    }
}

TEST(MonoFormFitting, OrderThreeIgnoresEndConditions) {
    const KrxKnotVector kv = ClampedKnots(3, MonoFormFittingUniformKnots(5, 0.0, 5.0));
    const NoisyCurve data = MakeNoisyCurve(40, 0.0, 5.0, 19u, 0.05);
    KrxMonoFormFitting plain(kv, 3, 1, 40, data.parameters, data.coordinates, 1);
    ASSERT_TRUE(plain.Solve());
    KrxMonoFormFitting conditioned(kv, 3, 1, 40, data.parameters, data.coordinates, 1);
    // These overloads take both ends in one array, start first: three values per end for
    // directions and normals, one per end for the curvatures. On order 4 such values would visibly
    // change the fit, so equality with the plain solution shows that they are left out for order
    // 3.
    const double directions[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    const double normals[6] = {0.0, 1.0, 0.0, 1.0, 0.0, 0.0};
    const double curvatures[2] = {1.0, 2.0};
    conditioned.SetEndCondition1(directions);
    conditioned.SetEndCondition2(normals, curvatures);
    ASSERT_TRUE(conditioned.Solve());
    for (std::size_t i = 0; i < plain.GetSolution().size(); ++i) {
        EXPECT_DOUBLE_EQ(plain.GetSolution()[i], conditioned.GetSolution()[i]);
    }
}

TEST(MonoFormFitting, EndConditionsWithoutInterpolatedEndSamplesAreRefused) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(4, 0.0, 4.0));
    const NoisyCurve data = MakeNoisyCurve(30, 0.0, 4.0, 20u, 0.05);
    const double start[3] = {1.0, 0.0, 0.0};
    KrxMonoFormFitting fitting(kv, 3, 1, 30, data.parameters, data.coordinates, 1);
    ASSERT_TRUE(fitting.Solve());
    // A copy, so that it still holds the old values if a later Solve changes the fitting's
    // solution.
    const std::vector<double> before = fitting.GetSolution();
    fitting.SetEndCondition1(start, nullptr);
    // Empties the list of fixed samples, which by default holds both ends. The end tangent
    // condition relies on an interpolated end point, so Solve refuses and leaves the earlier
    // solution in place.
    fitting.SetFixedIndices(0, nullptr);
    EXPECT_FALSE(fitting.Solve());
    EXPECT_EQ(fitting.GetSolution(), before);
}

TEST(MonoFormFitting, EndTargetsPerSample) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(2, 0.0, 1.0));
    KrxMonoFormFitting fitting(kv, 3, 3, 0, std::vector<double>(), std::vector<double>(), 1);
    // Two samples, start and end normal each.
    const double normals[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0};
    // The values are ordered by sample, then side, then coordinate. Sides count from 1 and samples
    // from 0, so side 1 of sample 1 begins at (1 * 2 + 0) * 3 = 6 and reads (0, 0, 1), and side 2
    // of that sample reads (1, 1, 0).
    fitting.SetEndTangents(2, 2, normals);
    const double values[4] = {0.1, 0.2, 0.3, 0.4};
    fitting.SetEndScalars(2, 2, values);
    Krx3DVector v(9.0, 9.0, 9.0);
    ASSERT_EQ(fitting.GetEndTangent(1, 1, v), 1);
    EXPECT_EQ(v[2], 1.0);
    ASSERT_EQ(fitting.GetEndTangent(2, 1, v), 1);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 1.0);
    double s = 0.0;
    ASSERT_EQ(fitting.GetEndScalar(2, 0, s), 1);
    // The scalars follow the same order with one value each: side 2 of sample 0 is at index 0 * 2
    // + 1 = 1, which holds 0.2.
    EXPECT_EQ(s, 0.2);
    // Beyond the stored targets, or a side other than 1 and 2: 0, output kept.
    Krx3DVector kept(7.0, 8.0, 9.0);
    EXPECT_EQ(fitting.GetEndTangent(1, 2, kept), 0);
    EXPECT_EQ(fitting.GetEndTangent(3, 0, kept), 0);
    EXPECT_EQ(fitting.GetEndTangent(1, -1, kept), 0);
    EXPECT_EQ(kept[0], 7.0);
    EXPECT_EQ(kept[2], 9.0);
    double keptValue = 5.0;
    EXPECT_EQ(fitting.GetEndScalar(2, 2, keptValue), 0);
    EXPECT_EQ(fitting.GetEndScalar(0, 0, keptValue), 0);
    EXPECT_EQ(keptValue, 5.0);
}

// ------------------------------------------------------ chord-length parameters

TEST(MonoFormFitting, ChordLengthParametersFollowTheFirstFormsPoints) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(2, 2.0, 6.0));
    // Points of form 0 on a line at distances 0, 1, 3, 4; form 1 elsewhere.
    const double steps[4] = {0.0, 1.0, 3.0, 4.0};
    std::vector<double> data;
    for (double s : steps) {
        // (0.6, 0.8) is a unit vector, so steps are true distances along the line. Form 1 is
        // spaced by the square of the step and would give other proportions if its points were
        // measured too.
        data.insert(data.end(), {0.6 * s, 0.8 * s, 1.0});
        data.insert(data.end(), {50.0 * s * s, -3.0, 7.0});
    }
    const std::vector<double> t = {0.0, 0.1, 0.2, 0.3};
    KrxMonoFormFitting fitting(kv, 3, 2, 4, t, data, 1);
    std::vector<double> chord;
    // The lengths 0, 1, 3, 4 are mapped onto the domain 2 to 6; the total of 4 equals the domain
    // width, so the parameters are simply 2, 3, 5, 6. With false they are returned but the fitting
    // keeps its own, hence 0.1 below; with true they also replace the stored ones.
    fitting.ComputeChordLengthParameters(chord, false);
    ASSERT_EQ(chord.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(chord[static_cast<std::size_t>(i)], 2.0 + steps[i], 1e-12);
    }
    double current[4];
    fitting.GetParameters(current);
    EXPECT_EQ(current[1], 0.1);
    fitting.ComputeChordLengthParameters(chord, true);
    fitting.GetParameters(current);
    EXPECT_NEAR(current[2], 5.0, 1e-12);
}

TEST(MonoFormFitting, ChordLengthOfCoincidentPointsStaysUnmapped) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(1, 0.0, 1.0));
    const std::vector<double> data(5 * 3, 2.5);
    KrxMonoFormFitting fitting(kv, 3, 1, 5, std::vector<double>(5, 0.5), data, 1);
    std::vector<double> chord;
    // All chords are zero, so there is no total length to scale by and the parameters stay at 0
    // rather than being mapped. They are stored as well, and with all samples at one parameter the
    // solve after it fails.
    fitting.ComputeChordLengthParameters(chord, true);
    EXPECT_EQ(chord, std::vector<double>(5, 0.0));
    EXPECT_FALSE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    EXPECT_FALSE(result);

    KrxMonoFormFitting empty(kv, 3, 1, 0, std::vector<double>(), std::vector<double>(), 1);
    // Without samples the output vector is not even resized, which the odd starting value makes
    // visible.
    std::vector<double> untouched = {9.0};
    empty.ComputeChordLengthParameters(untouched, true);
    EXPECT_EQ(untouched, std::vector<double>{9.0});
}

// ------------------------------------------------------------- refused input

TEST(MonoFormFitting, BadInputIsRefusedWithoutACrash) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(4, 0.0, 4.0));  // 7 control points
    const NoisyCurve good = MakeNoisyCurve(30, 0.0, 4.0, 22u, 0.05);
    struct Case {
        const char* name;
        KrxKnotVector knots;
        std::vector<double> parameters;
        std::vector<double> coordinates;
        // The sample count is given apart from the arrays and may claim more than they hold; the
        // last case passes 30 with three parameters and two points.
        int samples;
    };
    std::vector<double> unsorted = good.parameters;
    std::swap(unsorted[10], unsorted[20]);
    std::vector<double> nanCoordinates = good.coordinates;
    // Index 40 is the y coordinate of sample 13, since 40 = 13 * 3 + 1. One bad value in the
    // interior is enough for the whole fit to be refused.
    nanCoordinates[40] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> nanParameters = good.parameters;
    nanParameters[5] = std::numeric_limits<double>::quiet_NaN();
    const double oneKnot[1] = {0.0};
    const int oneMultiplicity[1] = {4};
    const Case cases[] = {
        {"too few points", kv, {0.0, 1.0, 2.0, 3.0, 4.0}, std::vector<double>(15, 1.0), 5},
        {"coincident parameters", kv, std::vector<double>(30, 2.0), good.coordinates, 30},
        {"no samples", kv, {}, {}, 0},
        {"no knots", KrxKnotVector(), good.parameters, good.coordinates, 30},
        {"a single knot", KrxKnotVector(4, 1, oneKnot, oneMultiplicity), good.parameters, good.coordinates, 30},
        {"unsorted parameters", kv, unsorted, good.coordinates, 30},
        {"NaN coordinate", kv, good.parameters, nanCoordinates, 30},
        {"NaN parameter", kv, nanParameters, good.coordinates, 30},
        {"all samples beyond the domain", kv, std::vector<double>(30, 9.0), good.coordinates, 30},
        {"short arrays", kv, {0.0, 1.0, 2.0}, std::vector<double>(6, 1.0), 30},
    };
    for (const Case& c : cases) {
        KrxMonoFormFitting fitting(c.knots, 3, 1, c.samples, c.parameters, c.coordinates, 1);
        EXPECT_FALSE(fitting.Solve()) << c.name;
        HevKrRefPtr<KrxNurbsMonoForm> result;
        // Starts at 0 so that the expected -1 proves that GetResult reports the deviation as
        // unmeasured after a failed solve.
        double deviation = 0.0;
        fitting.GetResult(result, &deviation);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(deviation, -1.0) << c.name;
    }
    // Invalid dimensions and forms.
    KrxMonoFormFitting noForms(kv, 3, 0, 30, good.parameters, good.coordinates, 1);
    EXPECT_FALSE(noForms.Solve());
    KrxMonoFormFitting noDimension(kv, 0, 1, 30, good.parameters, good.coordinates, 1);
    EXPECT_FALSE(noDimension.Solve());
}

TEST(MonoFormFitting, FailedSolveKeepsThePreviousSolution) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(2, 0.0, 4.0));
    const NoisyCurve data = MakeNoisyCurve(8, 0.0, 4.0, 23u, 0.05);
    KrxMonoFormFitting fitting(kv, 3, 1, 8, data.parameters, data.coordinates, 1);
    ASSERT_TRUE(fitting.Solve());
    // A copy of the solution, taken before the failing solve, so the comparison is not between the
    // solution and itself. It holds 5 control points, carried by 8 samples; the 10 spans set next
    // need 13.
    const std::vector<double> before = fitting.GetSolution();
    // A finer knot vector than the samples can carry.
    fitting.SetKnotVector(ClampedKnots(4, MonoFormFittingUniformKnots(10, 0.0, 4.0)));
    EXPECT_FALSE(fitting.Solve());
    EXPECT_EQ(fitting.GetSolution(), before);
    // The solution no longer matches the knot vector: no result.
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    EXPECT_FALSE(result);
    // Back on the first knot vector the old solution is handed out again.
    fitting.SetKnotVector(kv);
    fitting.GetResult(result);
    EXPECT_TRUE(result);
}

TEST(MonoFormFitting, PointDeviationOutsideTheSamplesIsUnmeasured) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(2, 0.0, 4.0));
    const NoisyCurve data = MakeNoisyCurve(8, 0.0, 4.0, 24u, 0.05);
    KrxMonoFormFitting fitting(kv, 3, 1, 8, data.parameters, data.coordinates, 1);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    ASSERT_TRUE(result);
    int form = 0;
    // With 8 samples the valid indices are 0 to 7, so 8 is the first one past the end. Both sides
    // of the range give -1, which cannot be mistaken for a distance.
    EXPECT_EQ(fitting.PointDeviation(*result, 8, form, 0), -1.0);
    EXPECT_EQ(fitting.PointDeviation(*result, -1, form, 0), -1.0);
    EXPECT_GE(fitting.PointDeviation(*result, 3, form, 0), 0.0);
}

// ------------------------------------------------------- closed interpolation

TEST(MonoFormFitting, InterpolationReproducesAClosedSpline) {
    // Unclamped (periodic) cubic knot vector: 8 spans, 8 control points.
    const std::vector<double> knots = MonoFormFittingUniformKnots(8, 0.0, 8.0);
    const std::vector<int> multiplicities(knots.size(), 1);
    const KrxKnotVector kv(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    ASSERT_TRUE(kv.IsPeriodic());
    const int n = kv.GetNumberOfControlPoints();
    const std::vector<double> control = RandomValues(n * 3, 25u);
    const KrxNurbsMonoForm spline(control, kv, 3, 1, false);
    struct Case {
        const char* name;
        double first;  // parameter of the first sample (off the span middles:
                       // samples at every middle of an even count of
                       // uniform spans make the system singular)
        int samples;   // spread once around the domain
    };
    // From 7.7 the parameters run 7.7, 0.7, 1.7 up to 6.7. The list is thus not ascending but
    // wraps once around the domain, which this mode accepts. The case with 19 samples has more
    // rows than the 8 unknowns and still reproduces the spline, as its samples lie on it.
    const Case cases[] = {{"one per span from the start", 0.3, 8},
                          {"starting in the last span, wrapping", 7.7, 8},
                          {"more samples than control points", 0.1, 19}};
    for (const Case& c : cases) {
        std::vector<double> t;
        std::vector<double> data;
        for (int i = 0; i < c.samples; ++i) {
            double s = c.first + 8.0 * i / c.samples;
            // The parameter 8 is the same point as 0 on the closed curve, so it is mapped back too
            // and the samples stay in the half-open range from 0 to 8.
            if (s >= 8.0) {
                s -= 8.0;
            }
            t.push_back(s);
            double P[3];
            spline.EvaluateFormRaw(s, true, 0, P);
            data.insert(data.end(), P, P + 3);
        }
        KrxMonoFormFitting fitting(kv, 3, 1, c.samples, t, data, 1);
        // Must come before Solve. It also clears the default list of first and last sample, as the
        // next line checks: a closed curve has no ends to hold fixed.
        fitting.SetInterpolation(1);
        EXPECT_TRUE(fitting.GetFixedIndices().empty());
        ASSERT_TRUE(fitting.Solve()) << c.name;
        HevKrRefPtr<KrxNurbsMonoForm> result;
        double deviation = 1.0;
        fitting.GetResult(result, &deviation);
        ASSERT_TRUE(result) << c.name;
        EXPECT_LT(deviation, 1e-10) << c.name;
        for (std::size_t i = 0; i < control.size(); ++i) {
            EXPECT_NEAR(fitting.GetSolution()[i], control[i], 1e-9) << c.name << " " << i;
        }
    }
}

// ---------------------------------------------------------- polygon legs test

TEST(MonoFormFitting, ControlPolygonLegs) {
    // One form in the plane: the third point folds back onto the first leg.
    const double folded[8] = {0.0, 0.0, 2.0, 0.0, 1.0, 0.1, 3.0, 0.0};
    int index = 99;
    // The leg from (2, 0) to (1, 0.1) runs against the leg before it, with dot product 2 * -1 =
    // -2. The index names the control point the backward leg leads to, here 2, although the next
    // leg turns back as well.
    EXPECT_FALSE(CheckControlPolygonLegs(folded, 2, 1, 4, index));
    EXPECT_EQ(index, 2);
    const double straight[8] = {0.0, 0.0, 1.0, 0.0, 1.5, 1.0, 1.6, 3.0};
    // The polygon bends but no leg turns back: the dot products of neighbouring legs are 0.5 and
    // 2.05. On success index is set to -1, replacing the 2 of the earlier call.
    EXPECT_TRUE(CheckControlPolygonLegs(straight, 2, 1, 4, index));
    EXPECT_EQ(index, -1);
    // Three forms (control point, form, coordinate): only the first and the
    // last form are tested.
    std::vector<double> family;
    const double xs[4] = {0.0, 1.0, 2.0, 3.0};
    const double middleFolded[4] = {0.0, 2.0, 1.0, 3.0};
    for (int i = 0; i < 4; ++i) {
        // Form 1 gets the x values 0, 2, 1, 3 and so folds back, but as a middle form it does not
        // make the test fail.
        family.insert(family.end(), {xs[i], 0.0, middleFolded[i], 1.0, xs[i], 2.0});
    }
    EXPECT_TRUE(CheckControlPolygonLegs(family.data(), 2, 3, 4, index));
    // The index is 22: control point 3, form 2, x coordinate. Its x drops from 3 to 0.5, so the
    // last leg runs by -1.5 after two legs of +1.
    family[static_cast<std::size_t>((3 * 3 + 2) * 2)] = 0.5;  // last form, point 3 folds back
    EXPECT_FALSE(CheckControlPolygonLegs(family.data(), 2, 3, 4, index));
    EXPECT_EQ(index, 3);
}

TEST(MonoFormFitting, TypeRecordAndDefaults) {
    const KrxKnotVector kv = ClampedKnots(4, MonoFormFittingUniformKnots(2, 0.0, 1.0));
    const NoisyCurve data = MakeNoisyCurve(10, 0.0, 1.0, 26u, 0.0);
    HevKrRefPtr<KrxMonoFormFitting> fitting = HevKrRefPtr<KrxMonoFormFitting>::Adopt(
        new KrxMonoFormFitting(kv, 3, 1, 10, data.parameters, data.coordinates, 1));
    EXPECT_TRUE(HevKrIsA<KrxMonoFormFitting>(fitting.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(fitting.Get()));
    // By default the first and last of the ten samples are fixed. Other tests rely on this when
    // they expect interpolated ends without setting any indices.
    EXPECT_EQ(fitting->GetFixedIndices(), (std::vector<int>{0, 9}));
    EXPECT_EQ(fitting->GetSmoothingCount(), 4);
    EXPECT_EQ(fitting->GetCurvatureDeviation(), -1.0);
    // Two spans with order 4 give 4 + 1 + 4 - 4 = 5 control points.
    EXPECT_EQ(fitting->GetKnotVector().GetNumberOfControlPoints(), 5);
}

// One fitting solved again and again while its knots and smoothing change
// (as a fit to tolerance refines them) gives, bit for bit, the solution a
// fresh fitting gives on the same knots and smoothing: no smoothing row of
// an earlier knot vector, count or weight is used again. The knot vectors
// include ones of the same length with moved knots, a double inner knot and
// a return to an earlier vector.
TEST(MonoFormFitting, RefitsOnChangedKnotsAndSmoothingMatchAFreshFitBitForBit) {
    const std::vector<double> t = SpreadParameters(60, 0.0, 4.0, 5u);
    const KrxKnotVector source = ClampedKnots(4, MonoFormFittingUniformKnots(6, 0.0, 4.0));
    const std::vector<double> data =
        SampleSpline(source, RandomValues(source.GetNumberOfControlPoints() * 3, 13u), 3, 1, t);
    auto knotsWithDouble = [](int order) {
        // The inner knot 2 has multiplicity 2, which makes a span of zero width. For order 4 the
        // count is 4 + 1 + 2 + 1 + 4 - 4 = 8 control points.
        std::vector<double> k = {0.0, 1.0, 2.0, 3.0, 4.0};
        std::vector<int> mult = {order, 1, 2, 1, order};
        return KrxKnotVector(order, 5, k.data(), mult.data());
    };
    struct Step {
        KrxKnotVector knots;
        double weight;
        int count;
    };
    // Neighbouring steps mostly differ in one respect, first the weight, then moved knots, a
    // further knot and the count, so a failing step number points at the change that was missed.
    // The last step repeats the first, after the order has been 5 in between.
    const std::vector<Step> steps = {
        {ClampedKnots(4, {0.0, 1.0, 2.0, 3.0, 4.0}), 0.1, 4},
        {ClampedKnots(4, {0.0, 1.0, 2.0, 3.0, 4.0}), 0.05, 4},
        {ClampedKnots(4, {0.0, 0.6, 2.0, 3.0, 4.0}), 0.05, 4},
        {ClampedKnots(4, {0.0, 0.6, 1.9, 3.2, 4.0}), 0.05, 4},  // same length and scale
        {ClampedKnots(4, {0.0, 0.6, 1.3, 2.0, 3.0, 4.0}), 0.05, 4},
        {ClampedKnots(4, {0.0, 0.6, 1.3, 2.0, 3.0, 4.0}), 0.05, 3},
        {knotsWithDouble(4), 0.2, 4},
        {ClampedKnots(5, {0.0, 0.6, 1.3, 2.0, 3.0, 4.0}), 0.05, 4},
        {ClampedKnots(5, {0.0, 0.6, 1.3, 2.0, 3.0, 4.0}), 0.05, 5},
        {ClampedKnots(4, {0.0, 1.0, 2.0, 3.0, 4.0}), 0.1, 4},
    };
    KrxMonoFormFitting reused(steps[0].knots, 3, 1, static_cast<int>(t.size()), t, data, 1);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        reused.SetKnotVector(step.knots);
        reused.SetSmoothing(step.weight, 0, step.count);
        ASSERT_TRUE(reused.Solve()) << i;
        // Built anew in each step, so it has no earlier rows to fall back on and serves as the
        // reference.
        KrxMonoFormFitting fresh(step.knots, 3, 1, static_cast<int>(t.size()), t, data, 1);
        fresh.SetSmoothing(step.weight, 0, step.count);
        ASSERT_TRUE(fresh.Solve()) << i;
        const std::vector<double>& a = reused.GetSolution();
        const std::vector<double>& b = fresh.GetSolution();
        ASSERT_EQ(a.size(), b.size()) << i;
        for (std::size_t k = 0; k < a.size(); ++k) {
            // Compares the bytes, since == would accept 0.0 against -0.0. Equal bits are a fair
            // demand because both objects go through the same arithmetic on the same input.
            EXPECT_EQ(std::memcmp(&a[k], &b[k], sizeof(double)), 0) << "step " << i << " value " << k;
        }
        // Each smoothing row is still the divided difference of these knots.
        const int n = step.knots.GetNumberOfControlPoints();
        for (int j = 0; j + step.count <= n; ++j) {
            std::vector<double> row;
            std::vector<double> raw;
            const int has = reused.GetSmoothingWeights(j, row);
            // A row may be missing, but only where the knot vector itself yields no derivative
            // coefficients for that index. The loop then moves on, as there are no values to
            // compare.
            ASSERT_EQ(has == 1, step.knots.GetDerivativeCoefficients(j, step.count - 1, raw)) << i << " " << j;
            if (has != 1) continue;
            ASSERT_EQ(row.size(), static_cast<std::size_t>(step.count));
            for (int k = 0; k < step.count; ++k) {
                EXPECT_DOUBLE_EQ(row[static_cast<std::size_t>(k)],
                                 raw[static_cast<std::size_t>(k)] * reused.GetSmoothingScale())
                    << i << " " << j;
            }
        }
    }
}
