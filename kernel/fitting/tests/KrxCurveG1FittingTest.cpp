// Reshaping a curve through samples with tangents: the ends stay, the end
// tangents are met, the samples and their tangents are met within the
// tolerance (measured by brute force), and bad input changes nothing.
#include "kernel/fitting/KrxCurveG1Fitting.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxLocalRows.h"
#include "testing/KrxCurveBruteForce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Order 4 with multiplicities 4, 1, 1, 1, 4 gives 11 knots, so 11 - 4 = 7 control points. The
// loops that build seven points below depend on this count. The domain is [0, 1], which Measure
// also takes for granted.
KrxKnotVector FourSpans() {
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mult[5] = {4, 1, 1, 1, 4};
    return KrxKnotVector(4, 5, knots, mult);
}

// The reference: a bent, twisted cubic on four spans.
KrxNurbsMonoForm Reference(double scale = 1.0) {
    std::vector<double> cp;
    for (int i = 0; i < 7; ++i) {
        const double s = i / 6.0;
        cp.insert(cp.end(), {scale * 4.0 * s, scale * std::sin(2.2 * s), scale * 0.6 * s * s});
    }
    return KrxNurbsMonoForm(cp, FourSpans(), 3, 1, false);
}

// 3r - 2 samples at the Greville abscissae and the thirds between them, with
// first derivatives as tangents.
void SampleCurve(const KrxNurbsMonoForm& c, Krx2AxesArray& points, Krx2AxesArray& tangents,
                 std::vector<double>& parameters) {
    // With seven control points this gives 3 * 6 + 1 = 19 samples. The Greville abscissae here are
    // 0, 1/12, 1/4, 1/2, 3/4, 11/12 and 1, so the list starts 0, 1/36, 2/36, 1/12.
    const int r = c.GetNumberOfControlPoints();
    parameters.clear();
    for (int k = 0; k + 1 < r; ++k) {
        const double a = c.GetGrevilleAbscissa(k), b = c.GetGrevilleAbscissa(k + 1);
        // j stops before 3 because the right end of each interval is the left end of the next.
        // Adding it here would put duplicate parameters in the list, so only the last abscissa is
        // appended after the loop.
        for (int j = 0; j < 3; ++j) parameters.push_back(a + (b - a) * j / 3.0);
    }
    parameters.push_back(c.GetGrevilleAbscissa(r - 1));
    const int n = static_cast<int>(parameters.size());
    points.Resize(n, 3, false);
    tangents.Resize(n, 3, false);
    for (int i = 0; i < n; ++i) {
        double p[3], d[3];
        c.Evaluate(parameters[i], p, d);
        points.SetRow(p, i);
        // The derivative is stored at its full length, not normalised. The checks compare
        // directions only, through Angle.
        tangents.SetRow(d, i);
    }
}

// A straight curve on the same knots: nothing like the reference.
KrxNurbsMonoForm StartingCurve() {
    std::vector<double> cp;
    for (int i = 0; i < 7; ++i) cp.insert(cp.end(), {i * 0.5, 0.0, 0.0});
    return KrxNurbsMonoForm(cp, FourSpans(), 3, 1, false);
}

// Works for vectors of any length, since both arguments of atan2 scale alike. It also stays
// accurate near zero, where an arc cosine of a value close to 1 loses about half the digits; the
// 1e-12 limits on the end legs need that.
double Angle(const double* a, const double* b) {
    double c[3];
    Vec3Cross(a, b, c);
    return std::atan2(Vec3Length(c), Vec3Dot(a, b));
}

// Largest distance of the interior samples from the curve and largest angle
// between the sample tangent and the curve tangent at the nearest point, both
// from plain evaluation.
void Measure(const KrxNurbsMonoForm& c, const Krx2AxesArray& points, const Krx2AxesArray& tangents,
             double& distance, double& angle) {
    distance = angle = 0.0;
    // Rows 0 and n - 1 are skipped; the tests compare the end points directly with the control
    // points.
    for (int i = 1; i + 1 < points.GetRowCount(); ++i) {
        const Krx3DPoint p(points.GetRowPointer(i));
        double bestT = 0.0, best = std::numeric_limits<double>::infinity();
        // The scan has 4001 parameters, 0.00025 apart, on the fixed range [0, 1]. It only supplies
        // the parameter for the tangent comparison; the distance comes from BruteDistance, so the
        // grid step does not enter it.
        for (int k = 0; k <= 4000; ++k) {
            const double t = k / 4000.0;
            const double d = KrxCurveBruteForce::Distance(c, p, t);
            if (d < best) {
                best = d;
                bestT = t;
            }
        }
        const double dist = KrxCurveBruteForce::BruteDistance(c, p, 0.0, 1.0);
        distance = std::max(distance, dist);
        double q[3], d1[3];
        c.Evaluate(bestT, q, d1);
        angle = std::max(angle, Angle(d1, tangents.GetRowPointer(i)));
    }
}

TEST(KrxCurveG1Fitting, EndsStayAndSamplesAndTangentsAreMet) {
    // The samples come from a curve on the same knots, so with the true parameters an exact fit
    // exists. Without them the fitter has to find parameters itself, and the same limits must
    // still hold.
    for (bool withParameters : {false, true}) {
        const KrxNurbsMonoForm ref = Reference();
        Krx2AxesArray points, tangents;
        std::vector<double> parameters;
        SampleCurve(ref, points, tangents, parameters);
        KrxNurbsMonoForm curve = StartingCurve();
        KrxCurveG1Fitting fit;
        fit.SetCurve(&curve, false);
        fit.SetInput(&points, &tangents);
        if (withParameters) fit.SetParameters(parameters);
        // SetIterationControl is not called, so this run holds the fitter's initial settings to at
        // most seven passes and a deviation of 0.001.
        EXPECT_TRUE(fit.Run()) << fit.GetStatus();
        EXPECT_EQ(fit.GetStatus(), KrxCurveG1Fitting::kFitted);
        EXPECT_GE(fit.GetPassCount(), 1);
        EXPECT_LE(fit.GetPassCount(), 7);
        // End points bit for bit, end legs along the end tangents.
        const int r = curve.GetNumberOfControlPoints();
        double c0[3], c1[3], ce[3], cf[3];
        curve.GetControlPointRaw(0, 0, c0);
        curve.GetControlPointRaw(0, 1, c1);
        curve.GetControlPointRaw(0, r - 1, ce);
        curve.GetControlPointRaw(0, r - 2, cf);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(c0[c], points.Get(0, c));
            EXPECT_EQ(ce[c], points.Get(points.GetRowCount() - 1, c));
        }
        double leg[3];
        // The knots have full multiplicity at the ends, so the curve leaves its first control
        // point along this leg. Its direction is therefore the end tangent of the curve.
        Vec3Subtract(c1, c0, leg);
        EXPECT_LT(Angle(leg, tangents.GetRowPointer(0)), 1e-12);
        // Taken as last minus second last so that it points forwards like the sample tangent. The
        // opposite order would give an angle near pi.
        Vec3Subtract(ce, cf, leg);
        EXPECT_LT(Angle(leg, tangents.GetRowPointer(tangents.GetRowCount() - 1)), 1e-12);
        double distance = 0.0, angle = 0.0;
        Measure(curve, points, tangents, distance, angle);
        EXPECT_LE(distance, 0.001);
        // The fitter's own figure is checked as well as the brute-force one, so a wrong report
        // fails even when the curve is good.
        EXPECT_LE(fit.GetMaxDeviation(), 0.001);
        EXPECT_LT(angle, 0.01);
    }
}

TEST(KrxCurveG1Fitting, AToleranceNotMetIsReportedWithTheLastPass) {
    const KrxNurbsMonoForm ref = Reference();
    Krx2AxesArray points, tangents;
    std::vector<double> parameters;
    // The parameters are filled in by SampleCurve but deliberately not handed to the fitter in
    // this test.
    SampleCurve(ref, points, tangents, parameters);
    // Chord-length parameters and one pass cannot reach 1e-12.
    KrxNurbsMonoForm curve = StartingCurve();
    KrxCurveG1Fitting fit;
    fit.SetCurve(&curve, false);
    fit.SetInput(&points, &tangents);
    fit.SetIterationControl(true, 1, 1e-12);
    // False does not mean that the curve is untouched: after kToleranceNotMet it holds the last
    // pass, whereas kInvalidInput leaves it as it was.
    EXPECT_FALSE(fit.Run());
    EXPECT_EQ(fit.GetStatus(), KrxCurveG1Fitting::kToleranceNotMet);
    EXPECT_EQ(fit.GetPassCount(), 1);
    EXPECT_GE(fit.GetMaxDeviation(), 1e-12);
    double distance = 0.0, angle = 0.0;
    // The straight start lies on the x axis, while the reference has a middle control point at y =
    // sin(1.1), about 0.89. A distance below 0.1 is therefore only possible if the pass was
    // written back.
    Measure(curve, points, tangents, distance, angle);
    EXPECT_LT(distance, 0.1);  // the pass result is kept, not the straight start
}

TEST(KrxCurveG1Fitting, KeepShapeWithoutPassesLeavesTheCurve) {
    const KrxNurbsMonoForm ref = Reference();
    Krx2AxesArray points, tangents;
    std::vector<double> parameters;
    SampleCurve(ref, points, tangents, parameters);
    KrxNurbsMonoForm curve = StartingCurve();
    const KrxNurbsMonoForm before(curve);
    KrxCurveG1Fitting fit;
    fit.SetCurve(&curve, true);
    fit.SetInput(&points, &tangents);
    fit.SetIterationControl(false, 7, 0.001);
    // The straight curve is far more than 0.001 from the samples, yet the run succeeds: with
    // passes switched off the tolerance does not decide the result.
    EXPECT_TRUE(fit.Run());
    EXPECT_TRUE(curve == before);
}

TEST(KrxCurveG1Fitting, AGivenKnotVectorReplacesTheCurve) {
    const KrxNurbsMonoForm ref = Reference();
    Krx2AxesArray points, tangents;
    std::vector<double> parameters;
    SampleCurve(ref, points, tangents, parameters);
    // A one-span curve is rebuilt on the reference's four-span knots.
    std::vector<double> cp = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    // One span of order 4 has four control points, too few to follow the reference.
    KrxNurbsMonoForm curve(cp, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    KrxCurveG1Fitting fit;
    fit.SetCurve(&curve, false);
    fit.SetInput(&points, &tangents);
    fit.SetKnotVector(FourSpans());
    fit.SetParameters(parameters);
    EXPECT_TRUE(fit.Run()) << fit.GetStatus();
    // The count grows from four to seven in the caller's own object, so anything read from the
    // curve before the run, such as its control point count, is out of date afterwards.
    EXPECT_EQ(curve.GetNumberOfControlPoints(), 7);
    double distance = 0.0, angle = 0.0;
    Measure(curve, points, tangents, distance, angle);
    EXPECT_LE(distance, 0.001);
}

TEST(KrxCurveG1Fitting, BadInputChangesNothing) {
    const KrxNurbsMonoForm ref = Reference();
    Krx2AxesArray points, tangents;
    std::vector<double> parameters;
    SampleCurve(ref, points, tangents, parameters);
    const int n = points.GetRowCount();
    enum Kind { kNoCurve, kOneSample, kZeroStartTangent, kNaNPoint, kDecreasing, kOutsideDomain, kSizes, kOrder3 };
    // The loop runs from the first enumerator to the last, so a new kind has to go between
    // kNoCurve and kOrder3. Those two have no case in the switch, because they are set up where
    // the curve is built and passed.
    for (int kind = kNoCurve; kind <= kOrder3; ++kind) {
        // Fresh copies for each kind keep one fault from carrying over into the next round.
        Krx2AxesArray p = points, t = tangents;
        std::vector<double> params = parameters;
        const std::vector<double> order3 = {0, 0, 0, 1, 0, 0, 2, 0, 0};
        KrxNurbsMonoForm curve = kind == kOrder3
                                     ? KrxNurbsMonoForm(order3, KrxKnotVector(3, 0.0, 1.0, 0.001), 3, 1, false)
                                     : StartingCurve();
        // Parameters are passed only for the two kinds that spoil them, so every other kind is
        // refused for its own fault.
        bool useParameters = false;
        switch (kind) {
            // Both arrays shrink together, so the fault is the single sample and not a size
            // mismatch.
            case kOneSample: p.Resize(1, 3, true); t.Resize(1, 3, true); break;
            case kZeroStartTangent: { const double z[3] = {0, 0, 0}; t.SetRow(z, 0); break; }
            case kNaNPoint: p.Set(std::nan(""), 5, 1); break;
            // Entries 3 and 4 are 1/12 and 5/36. Swapping them breaks the order while every value
            // stays inside [0, 1].
            case kDecreasing: std::swap(params[3], params[4]); useParameters = true; break;
            // The last parameter moves from 1.0 to 1.5. The list still increases, so only the
            // domain rule is broken.
            case kOutsideDomain: params[n - 1] = 1.5; useParameters = true; break;
            // Leaves 18 points against 19 tangents.
            case kSizes: p.Resize(n - 1, 3, true); break;
            default: break;
        }
        const KrxNurbsMonoForm before(curve);
        KrxCurveG1Fitting fit;
        fit.SetCurve(kind == kNoCurve ? nullptr : &curve, false);
        fit.SetInput(&p, &t);
        if (useParameters) fit.SetParameters(params);
        EXPECT_FALSE(fit.Run()) << kind;
        EXPECT_EQ(fit.GetStatus(), KrxCurveG1Fitting::kInvalidInput) << kind;
        EXPECT_TRUE(curve == before) << kind;
    }
}

TEST(KrxCurveG1Fitting, ScaledDataKeepsItsEnds) {
    for (double scale : {1e-3, 1e3}) {
        const KrxNurbsMonoForm ref = Reference(scale);
        Krx2AxesArray points, tangents;
        std::vector<double> parameters;
        SampleCurve(ref, points, tangents, parameters);
        std::vector<double> cp;
        // The start is scaled with the data, so its shape relative to the samples is the same at
        // both scales.
        for (int i = 0; i < 7; ++i) cp.insert(cp.end(), {scale * i * 0.5, 0.0, 0.0});
        KrxNurbsMonoForm curve(cp, FourSpans(), 3, 1, false);
        KrxCurveG1Fitting fit;
        fit.SetCurve(&curve, false);
        fit.SetInput(&points, &tangents);
        fit.SetParameters(parameters);
        // The return value is ignored on purpose: at scale 1000 the absolute tolerance may be
        // missed, and that is acceptable here. Only a failed solve or refused input counts as an
        // error.
        fit.Run();
        // The tolerance is absolute: met at once when small, and the same
        // relative accuracy as at scale 1 when large.
        EXPECT_NE(fit.GetStatus(), KrxCurveG1Fitting::kSolveFailed);
        EXPECT_NE(fit.GetStatus(), KrxCurveG1Fitting::kInvalidInput);
        double c0[3];
        curve.GetControlPointRaw(0, 0, c0);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(c0[c], points.Get(0, c));
        double distance = 0.0, angle = 0.0;
        Measure(curve, points, tangents, distance, angle);
        EXPECT_TRUE(std::isfinite(distance));
        // The limit is 0.001 at scale 0.001 and 1.0 at scale 1000, where the reference is 4000
        // long in x.
        EXPECT_LE(distance, 0.001 * std::max(1.0, scale));
    }
}

TEST(KrxCurveG1Fitting, SmoothingStencilIsAScaledThirdDifference) {
    // Uniform spacing h: w (-1, 3, -3, 1) / h^3.
    const double g[4] = {0.0, 0.5, 1.0, 1.5};
    double c[4];
    // With w = 2 and h = 0.5 the factor is 2 / 0.125 = 16, which gives -16, 48, -48, 16. The
    // return value repeats the second coefficient.
    const double second = KrxCurveG1Fitting::SmoothingStencil(g, c, 2.0);
    EXPECT_NEAR(c[0], -16.0, 1e-12);
    EXPECT_NEAR(c[1], 48.0, 1e-12);
    EXPECT_EQ(second, c[1]);
    EXPECT_NEAR(c[2], -48.0, 1e-12);
    EXPECT_NEAR(c[3], 16.0, 1e-12);
    // Any spacing: zero on constant and on linear values.
    const double h[4] = {0.1, 0.35, 0.42, 1.0};
    KrxCurveG1Fitting::SmoothingStencil(h, c, 1.0);
    EXPECT_NEAR(c[0] + c[1] + c[2] + c[3], 0.0, 1e-9);
    EXPECT_NEAR(c[0] * h[0] + c[1] * h[1] + c[2] * h[2] + c[3] * h[3], 0.0, 1e-9);
    // w times the uncapped third-difference weights of the spacings.
    double t[4];
    // This function takes the three gaps, here 0.25, 0.07 and 0.58, whereas SmoothingStencil takes
    // the four positions.
    ThirdDifferenceWeights(h[1] - h[0], h[2] - h[1], h[3] - h[2], t);
    KrxCurveG1Fitting::SmoothingStencil(h, c, 0.7);
    // The bound is relative to each weight, because dividing by small gaps makes the weights
    // large.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], 0.7 * t[i], 1e-12 * std::fabs(t[i]));
}

}  // namespace
