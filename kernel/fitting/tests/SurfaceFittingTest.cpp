// Surface fitting: reproduction of known spline surfaces (polynomial and
// rational), the measured deviation against the fitted surface evaluated
// here, the row flags, the result getters, creation and type, and refused
// input.
#include "kernel/fitting/KrxDiParFitting.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/fitting/tests/SurfaceFittingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A cubic-by-cubic test case: U knots 0, 0.3, 0.7, 1 and V knots 0, 0.5, 1.
struct Case {
    // With simple inner knots these vectors give 6 control points in U (order 4 plus 2 inner
    // knots) and 5 in V. The constructor body reads both counts, so the knot vectors need their
    // values before it runs.
    KrxKnotVector knotsU = SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 0.3, 0.7, 1.0});
    KrxKnotVector knotsV = SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 0.5, 1.0});
    int dimension = 3;
    int nU = 0;
    int nV = 0;
    std::vector<double> net;
    std::vector<double> parameters;
    std::vector<double> samples;

    // One seed fixes the whole case: the net comes from the seed itself and the parameters from
    // seed + 7, so a failing case can be rebuilt exactly.
    Case(int dim, int sampleCount, unsigned seed) : dimension(dim) {
        nU = knotsU.GetNumberOfControlPoints();
        nV = knotsV.GetNumberOfControlPoints();
        net = SurfaceFittingTestSupport::RandomNet(nU, nV, dim, seed);
        parameters = SurfaceFittingTestSupport::SpreadParameters(sampleCount, 0.0, 1.0, seed + 7);
        // The samples are not points of the surface. For each U parameter they hold nV rows, each
        // one the blend of a column of net control points by the U basis. Fitting these rows in U
        // therefore yields the surface's control points directly.
        samples = SurfaceFittingTestSupport::SampleRows(knotsU, net, nV, dim, parameters);
    }

    // The number of forms passed on is nV, one form per V control point. GetResultSurface needs
    // that match to build a surface. The fitting takes the samples as they stand now, so a test
    // that adds noise must do so before calling this.
    HevKrRefPtr<KrxDiParFitting120> Create() const {
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, knotsU, knotsV, dimension, nV, static_cast<int>(parameters.size()), parameters,
                           samples, nullptr);
        return fitting;
    }
};

// Tolerance-fit arguments of the usual call with no candidates.
bool FitAll(KrxDiParFitting& fitting, double tolerance, double isoTolerance = 0.0) {
    // An iso tolerance of 0, the default of this helper, leaves the iso curve scale at 1, as
    // IsoCurveToleranceSetsTheScale checks.
    return fitting.FitSurface(tolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626,
                              0.1, isoTolerance, 1);
}

}  // namespace

// ------------------------------------------------------------- reproduction

TEST(SurfaceFitting, SolveOnOwnKnotsReproducesTheNet) {
    // Dimension 3 is the polynomial case. Dimension 4 is the rational one, with the weight as
    // fourth coordinate.
    for (int dimension : {3, 4}) {
        SCOPED_TRACE(dimension);
        // 25 samples against 6 unknown control points per row make the system overdetermined. The
        // data lie in the spline space of these knots, so the least-squares residual is still zero
        // up to rounding.
        const Case c(dimension, 25, 11u + static_cast<unsigned>(dimension));
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
        ASSERT_TRUE(fitting->Solve());
        HevKrRefPtr<KrxNurbsDiPar> surface;
        // The start value -5 is neither a distance nor the -1 that stands for "not measured", so a
        // getter that leaves the output alone fails the check for a value of at least 0.
        double deviation = -5.0;
        fitting->GetResultSurface(surface, &deviation);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->IsRational(), dimension == 4);
        EXPECT_EQ(surface->GetStorageDimension(), dimension);
        EXPECT_EQ(surface->GetNumberOfControlPointsU(), c.nU);
        EXPECT_EQ(surface->GetNumberOfControlPointsV(), c.nV);
        // The nets can be compared directly because a spline has just one set of control points on
        // given knots. In the rational case the homogeneous coordinates are compared as they are,
        // weights included.
        EXPECT_LT(SurfaceFittingTestSupport::LargestDifference(SurfaceFittingTestSupport::NetOf(*surface), c.net), 1e-9);
        EXPECT_GE(deviation, 0.0);
        EXPECT_LT(deviation, 1e-9);
    }
}

TEST(SurfaceFitting, FitSurfaceOnOwnKnotsKeepsTheKnotsAndReproducesTheNet) {
    for (int dimension : {3, 4}) {
        SCOPED_TRACE(dimension);
        const Case c(dimension, 30, 21u + static_cast<unsigned>(dimension));
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
        ASSERT_TRUE(FitAll(*fitting, 1e-6));
        // The first solve already meets 1e-6, so no knot may be inserted and the U count stays at
        // the net's own.
        EXPECT_EQ(fitting->GetKnotVector().GetNumberOfControlPoints(), c.nU);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurface(surface);
        ASSERT_TRUE(surface);
        EXPECT_LT(SurfaceFittingTestSupport::LargestDifference(SurfaceFittingTestSupport::NetOf(*surface), c.net), 1e-9);
    }
}

TEST(SurfaceFitting, FitSurfaceRefinesCoarseKnotsToTheTolerance) {
    // Data of the three-span surface fitted from a single U span: the fit
    // inserts knots until every row meets the tolerance.
    const Case c(3, 60, 31u);
    // One cubic span has 4 control points and cannot follow data with breaks at 0.3 and 0.7, so
    // the tolerance is out of reach without insertion. The V knots stay those of the net, since
    // refinement works in U alone.
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 1.0}), c.knotsV, 3, c.nV, 60, c.parameters, c.samples,
                       nullptr);
    // With both settings at 0 the deviation is the plain distance at each sample's parameter over
    // the rows, without the boundary measures, so it can be held directly against the tolerance.
    fitting->SetDeviationForms(0);
    fitting->SetContinuitySides(0);
    ASSERT_TRUE(FitAll(*fitting, 1e-4));
    // A count of 4 is the single starting span of order 4, so more than 4 proves that at least one
    // knot was inserted.
    EXPECT_GT(fitting->GetKnotVector().GetNumberOfControlPoints(), 4);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double deviation = -5.0;
    fitting->GetResultSurface(surface, &deviation);
    ASSERT_TRUE(surface);
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, 1e-4);
}

// Samples handed over to the fitting (the fine fits of a sweep are many
// and wide) are its samples as given: the fit on the net's own knots
// reproduces the net, on coarse knots it refines to the tolerance, and the
// vectors handed over are the caller's no more.
TEST(SurfaceFitting, SamplesHandedOverFitLikeSamplesCopied) {
    for (int dimension : {3, 4}) {
        SCOPED_TRACE(dimension);
        const Case c(dimension, 45, 61u + static_cast<unsigned>(dimension));
        // Local copies are handed over, so the case keeps its own data and its net can still serve
        // as the reference.
        std::vector<double> parameters = c.parameters, samples = c.samples;
        HevKrRefPtr<KrxDiParFitting120> fitting;
        // The count is read from the case and not from the local vector. Arguments are evaluated
        // in no fixed order, so a size taken from a vector moved in the same call could already be
        // 0.
        CreateDiParFitting(fitting, c.knotsU, c.knotsV, dimension, c.nV, static_cast<int>(c.parameters.size()),
                           std::move(parameters), std::move(samples), nullptr);
        ASSERT_TRUE(fitting);
        // Empty vectors show that the buffers were really taken over. A call that ended in the
        // copying overload would leave them filled.
        EXPECT_TRUE(parameters.empty());
        EXPECT_TRUE(samples.empty());
        ASSERT_TRUE(FitAll(*fitting, 1e-6));
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurface(surface);
        ASSERT_TRUE(surface);
        EXPECT_LT(SurfaceFittingTestSupport::LargestDifference(SurfaceFittingTestSupport::NetOf(*surface), c.net), 1e-9);
    }
    // The second half repeats the coarse start from one U span, now with moved samples, so the
    // refinement passes also have to work on the data taken over.
    const Case c(3, 60, 71u);
    std::vector<double> parameters = c.parameters, samples = c.samples;
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 1.0}), c.knotsV, 3, c.nV, 60,
                       std::move(parameters), std::move(samples), nullptr);
    fitting->SetDeviationForms(0);
    fitting->SetContinuitySides(0);
    ASSERT_TRUE(FitAll(*fitting, 1e-4));
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double deviation = -5.0;
    fitting->GetResultSurface(surface, &deviation);
    ASSERT_TRUE(surface);
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, 1e-4);
    EXPECT_GT(fitting->GetKnotVector().GetNumberOfControlPoints(), 4);
}

// ---------------------------------------------------------------- deviation

TEST(SurfaceFitting, MeasuredDeviationIsTheLargestSampleDistanceOfTheRows) {
    for (int dimension : {3, 4}) {
        SCOPED_TRACE(dimension);
        Case c(dimension, 40, 41u + static_cast<unsigned>(dimension));
        // Noise on every coordinate so that no fit meets the data.
        const std::vector<double> noise = SurfaceFittingTestSupport::RandomValues(c.samples.size(), 5u, -0.05, 0.05);
        // In the rational case the noise reaches the weights as well, so the division by the
        // weight below matters for the expected value.
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            c.samples[i] += noise[i];
        }
        // The fitting is created after the noise is added; before it, the fit would see the exact
        // data and the expected deviation would not match.
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
        fitting->SetDeviationForms(0);
        fitting->SetContinuitySides(0);
        ASSERT_TRUE(fitting->Solve());
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double deviation = -5.0;
        Krx3DPoint worst(-99.0, -99.0, -99.0);
        fitting->GetResultSurface(surface, &deviation, nullptr, &worst);
        ASSERT_TRUE(surface);

        // The rows of the fitted net evaluated here at every sample.
        double expected = 0.0;
        Krx3DPoint expectedPoint;
        std::vector<double> basis;
        const int d = dimension;
        for (std::size_t i = 0; i < c.parameters.size(); ++i) {
            // FindSpan gives the index of the first control point with influence at the parameter,
            // and the basis holds one value for each of the following order points. At 0.5, in the
            // middle span of 0, 0.3, 0.7, 1, the index is 1 and rows 1 to 4 contribute.
            const int first = c.knotsU.FindSpan(c.parameters[i], true);
            c.knotsU.EvaluateBasis(c.parameters[i], true, basis);
            for (int j = 0; j < c.nV; ++j) {
                double row[4] = {0.0, 0.0, 0.0, 0.0};
                for (int a = 0; a < c.knotsU.GetOrder(); ++a) {
                    std::vector<double> p;
                    surface->GetControlPoint(first + a, j, p);
                    for (int k = 0; k < d; ++k) {
                        row[k] += basis[static_cast<std::size_t>(a)] * p[static_cast<std::size_t>(k)];
                    }
                }
                // Samples are stored by parameter, then row, then coordinate. For i = 2, j = 3,
                // five rows and dimension 4 the offset is (2 * 5 + 3) * 4 = 52.
                const double* s = c.samples.data() + (i * c.nV + j) * d;
                // Distances are taken in ordinary space, so both sides are divided by their weight
                // first: a homogeneous sample (2, 4, 6, 2) is the point (1, 2, 3). In dimension 3
                // the weight is 1 and the division changes nothing.
                const double ws = d == 4 ? s[3] : 1.0;
                const double wr = d == 4 ? row[3] : 1.0;
                double sum = 0.0;
                for (int k = 0; k < 3; ++k) {
                    sum += (s[k] / ws - row[k] / wr) * (s[k] / ws - row[k] / wr);
                }
                // The strict comparison keeps the first of equal maxima. The point recorded is the
                // sample and not its counterpart on the fitted row, which is what the getter has
                // to report as the worst point.
                if (std::sqrt(sum) > expected) {
                    expected = std::sqrt(sum);
                    expectedPoint.Set(s[0] / ws, s[1] / ws, s[2] / ws);
                }
            }
        }
        // Guards against an empty success: if the noise had been fitted exactly, both values would
        // be near 0 and the next comparison would prove little.
        EXPECT_GT(expected, 1e-3);
        EXPECT_NEAR(deviation, expected, 1e-9 * (1.0 + expected));
        EXPECT_LT(worst.DistanceTo(expectedPoint), 1e-9);
    }
}

// After a plain Solve the getter measures anew on each call, so the same fit can be measured first
// without and then with the iso curve check. The expected value is rebuilt here from the samples
// and the fitted surface.
TEST(SurfaceFitting, IsoCurveCheckAddsTheDistanceAlongTheSampleCurves) {
    for (bool normal : {false, true}) {
        SCOPED_TRACE(normal);
        Case c(3, 30, 51u);
        const std::vector<double> noise = SurfaceFittingTestSupport::RandomValues(c.samples.size(), 9u, -0.05, 0.05);
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            c.samples[i] += noise[i];
        }
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
        fitting->SetDeviationForms(0);
        fitting->SetContinuitySides(0);
        ASSERT_TRUE(fitting->Solve());
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double plain = -5.0;
        // This baseline has to be taken before the check is switched on, because the expected
        // value starts from it.
        fitting->GetResultSurface(surface, &plain);
        ASSERT_TRUE(surface);

        fitting->EnableIsoCurveCheck(true);
        fitting->EnableNormalDistanceCheck(normal);
        double withIso = -5.0;
        fitting->GetResultSurface(surface, &withIso);

        // The sample's V curve against the fitted surface, evaluated here at
        // the V knot vector's sample parameters.
        std::vector<double> vs;
        c.knotsV.GetSampleParameters(vs, 1, true, 0, 0);
        // With no V parameters the loop below would not run and the expected value would stay at
        // the plain deviation, so the test would show nothing about the check.
        ASSERT_FALSE(vs.empty());
        // The check adds to the row distances and does not replace them, so the result is the
        // larger of the two measures.
        double expected = plain;
        std::vector<double> basis;
        for (std::size_t i = 0; i < c.parameters.size(); ++i) {
            for (double v : vs) {
                const int first = c.knotsV.FindSpan(v, true);
                c.knotsV.EvaluateBasis(v, true, basis);
                // The nV points of one sample act as the control points of a curve on the V knots,
                // and p is the point of that curve at v.
                double p[3] = {0.0, 0.0, 0.0};
                for (int a = 0; a < c.knotsV.GetOrder(); ++a) {
                    for (int k = 0; k < 3; ++k) {
                        p[k] += basis[static_cast<std::size_t>(a)] *
                                c.samples[(i * c.nV + static_cast<std::size_t>(first + a)) * 3 + k];
                    }
                }
                // The surface is evaluated at the sample's own U parameter and the same v, so the
                // points compared belong together by parameter. No nearest point is searched for.
                const double uv[2] = {c.parameters[i], v};
                double S[3];
                double Su[3];
                double Sv[3];
                surface->EvaluateRaw(uv, true, true, S, Su, Sv);
                double distance = 0.0;
                if (normal) {
                    // The cross product of the two partial derivatives is normal to the surface
                    // but not of unit length, so the projection below divides by its length. The
                    // assertion before it rules out a vanishing normal.
                    const Krx3DVector n = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
                    const double length = std::sqrt(n.Dot(n));
                    ASSERT_GT(length, 1e-9);
                    // Only the part of the offset along the normal counts. An offset of (3, 0, 4)
                    // with the normal along z gives 4, while the full distance would be 5.
                    distance = std::fabs(n.Dot(Krx3DVector(p[0] - S[0], p[1] - S[1], p[2] - S[2]))) / length;
                } else {
                    distance = std::sqrt((p[0] - S[0]) * (p[0] - S[0]) + (p[1] - S[1]) * (p[1] - S[1]) +
                                         (p[2] - S[2]) * (p[2] - S[2]));
                }
                expected = std::max(expected, distance);
            }
        }
        EXPECT_NEAR(withIso, expected, 1e-9 * (1.0 + expected));
        EXPECT_GE(withIso, plain);
    }
}

TEST(SurfaceFitting, IsoCurveToleranceSetsTheScale) {
    struct Row {
        double tolerance;
        double isoTolerance;
        double scale;
    };
    // The scale is the tolerance divided by the iso tolerance: 0.01 / 0.001 = 10 and 0.01 / 0.04 =
    // 0.25. An iso tolerance of 0 leaves it at 1, and so does 0.0005, where the quotient would be
    // 20.
    const Row rows[] = {{0.01, 0.0, 1.0}, {0.01, 0.0005, 1.0}, {0.01, 0.001, 10.0}, {0.01, 0.04, 0.25}};
    for (const Row& r : rows) {
        const Case c(3, 20, 61u);
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
        // The outcome of the fit is ignored here, since the row is about the scale the call sets.
        FitAll(*fitting, r.tolerance, r.isoTolerance);
        EXPECT_DOUBLE_EQ(fitting->GetIsoCurveScale(), r.scale) << r.isoTolerance;
    }
}

TEST(SurfaceFitting, StoredDeviationIsReturnedUnchanged) {
    Case c(3, 30, 71u);
    const std::vector<double> noise = SurfaceFittingTestSupport::RandomValues(c.samples.size(), 3u, -0.02, 0.02);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        c.samples[i] += noise[i];
    }
    HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
    // Noise of at most 0.02 stays far below the tolerance of 1. What matters is that this call,
    // unlike a plain Solve, leaves a stored deviation behind.
    FitAll(*fitting, 1.0);
    const double stored = fitting->GetPositionDeviation();
    // A stored value of -1 means "not measured". The getter would then measure by itself, and the
    // rest of the test would not show that the stored value is handed out.
    ASSERT_NE(stored, -1.0);
    // Switching the measured rows afterwards does not matter: the stored
    // value is handed out, not measured again.
    fitting->SetDeviationForms(0);
    fitting->SetContinuitySides(0);
    fitting->EnableIsoCurveCheck(true);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double deviation = -5.0;
    Krx3DPoint worst(-99.0, -99.0, -99.0);
    fitting->GetResultSurface(surface, &deviation, nullptr, &worst);
    // Exact equality is intended: a value measured again with the switched settings could differ,
    // while a copied one cannot.
    EXPECT_EQ(deviation, stored);
    EXPECT_LT(worst.DistanceTo(fitting->GetWorstPositionPoint()), 1e-15);
}

TEST(SurfaceFitting, CurvatureDeviationIsReportedTimesHundred) {
    const Case c(3, 30, 81u);
    HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
    ASSERT_TRUE(fitting->Solve());
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double curvature = 5.0;
    Krx3DPoint sentinel(7.0, 8.0, 9.0);
    // Not measured: still -1; the worst point is left alone without the
    // deviation output.
    fitting->GetResultSurfaceAndDeviations(surface, nullptr, nullptr, &curvature, nullptr, nullptr, nullptr);
    EXPECT_EQ(curvature, -1.0);
    fitting->GetResultSurfaceAndDeviations(surface, nullptr, nullptr, nullptr, nullptr, nullptr, &sentinel);
    EXPECT_EQ(sentinel.DistanceTo(Krx3DPoint(7.0, 8.0, 9.0)), 0.0);

    // Two boundary values per sample ask the fit for the final curvature
    // measurement.
    HevKrRefPtr<KrxDiParFitting120> measured = c.Create();
    // Two values for each of the 30 samples, one per boundary, all with target 0.
    std::vector<double> values(2 * c.parameters.size(), 0.0);
    measured->SetEndScalars(2, static_cast<int>(c.parameters.size()), values.data());
    FitAll(*measured, 1e-6);
    const double stored = measured->GetCurvatureDeviation();
    ASSERT_GE(stored, 0.0);
    {
        double reported = -5.0;
        double position = -5.0;
        measured->GetResultSurfaceAndDeviations(surface, &position, nullptr, &reported, nullptr, nullptr, &sentinel);
        // Only the reported value is scaled, so a stored 0.25 would come out as 25. The object's
        // own getter keeps the unscaled number.
        EXPECT_DOUBLE_EQ(reported, stored * 100.0);
        // This time the curvature output is requested, so the worst point that was left alone
        // above is now overwritten.
        EXPECT_LT(sentinel.DistanceTo(measured->GetWorstCurvaturePoint()), 1e-15);
        EXPECT_EQ(position, measured->GetPositionDeviation());
    }
}

// ----------------------------------------------------------------- row flags

TEST(SurfaceFitting, FlagSurfaceRowsMarksBoundaryAndC0Rows) {
    struct Row {
        int order;
        std::vector<double> knots;
        std::vector<int> inner;
        std::vector<unsigned char> flags;
    };
    // The first and last rows are flagged, and so is an inner row where a knot has multiplicity
    // order - 1, because the surface passes through the control points there. Order 4 with an
    // inner knot of multiplicity 3 has 4 + 3 + 4 - 4 = 7 rows and flags row 3. Multiplicity 2
    // flags an inner row at order 3 but not at order 4.
    const Row rows[] = {
        {4, {0.0, 0.5, 1.0}, {1}, {1, 0, 0, 0, 1}},
        {4, {0.0, 0.3, 0.6, 1.0}, {2, 1}, {1, 0, 0, 0, 0, 0, 1}},
        {4, {0.0, 0.5, 1.0}, {3}, {1, 0, 0, 1, 0, 0, 1}},
        {3, {0.0, 0.4, 1.0}, {2}, {1, 0, 1, 0, 1}},
        {4, {0.0, 1.0}, {}, {1, 0, 0, 1}},
    };
    for (const Row& r : rows) {
        const KrxKnotVector knotsV = SurfaceFittingTestSupport::ClampedKnots(r.order, r.knots, r.inner);
        // Ties the table to the knots: a row of flags with the wrong length stops here rather than
        // failing in the comparison below.
        ASSERT_EQ(knotsV.GetNumberOfControlPoints(), static_cast<int>(r.flags.size()));
        const int nV = knotsV.GetNumberOfControlPoints();
        const KrxKnotVector knotsU = SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 1.0});
        const std::vector<double> parameters = SurfaceFittingTestSupport::SpreadParameters(10, 0.0, 1.0, 3u);
        const std::vector<double> net = SurfaceFittingTestSupport::RandomNet(4, nV, 3, 4u);
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, knotsU, knotsV, 3, nV, 10, parameters,
                           SurfaceFittingTestSupport::SampleRows(knotsU, net, nV, 3, parameters), nullptr);
        // No fit is run first, since the flags follow from the V knots and not from a solution.
        fitting->FlagSurfaceRows();
        EXPECT_EQ(fitting->GetFormFlags(), r.flags) << r.order << " " << r.knots.size();
    }
}

TEST(SurfaceFitting, FlaggedRowsAloneAreMeasured) {
    Case c(3, 30, 91u);
    // Spoil an inner row only: with the rows on the surface flagged and the
    // flagged rows measured, the spoilt row is not seen.
    const std::vector<double> noise = SurfaceFittingTestSupport::RandomValues(c.parameters.size(), 13u, -1.0, 1.0);
    for (std::size_t i = 0; i < c.parameters.size(); ++i) {
        // The offset picks the third coordinate of row 2, the middle one of five rows. The rows
        // share the U basis but are solved separately, so the other four still fit exactly.
        c.samples[(i * c.nV + 2) * 3 + 2] += noise[i];
    }
    HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
    fitting->SetDeviationForms(0);
    fitting->SetContinuitySides(0);
    ASSERT_TRUE(fitting->Solve());
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double all = -5.0;
    fitting->GetResultSurface(surface, &all);
    // The flags are set between two measurements of the same solution. The drop from above 0.1 to
    // below 1e-9 can therefore come only from the choice of rows.
    fitting->FlagSurfaceRows();
    double flagged = -5.0;
    fitting->GetResultSurface(surface, &flagged);
    EXPECT_GT(all, 0.1);
    EXPECT_LT(flagged, 1e-9);
}

// ---------------------------------------------------------- creation, type

TEST(SurfaceFitting, CreationTakesTheModeFromTheConfiguration) {
    const Case c(3, 12, 101u);
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, c.knotsU, c.knotsV, 3, c.nV, 12, c.parameters, c.samples, nullptr);
    EXPECT_EQ(fitting->GetMode(), 1);
    // A pointer to an empty reference must act like a null pointer: both leave the mode at 1.
    HevKrRefPtr<HevKrConfig> empty;
    CreateDiParFitting(fitting, c.knotsU, c.knotsV, 3, c.nV, 12, c.parameters, c.samples, &empty);
    EXPECT_EQ(fitting->GetMode(), 1);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(120, 0);
    // The array form receives bare pointers, so the counts alone say how much may be read: 12
    // parameters and 12 * 5 * 3 = 180 coordinates.
    CreateDiParFittingFromArrays(fitting, c.knotsU, c.knotsV, 3, c.nV, 12, c.parameters.data(), c.samples.data(),
                                 &config);
    EXPECT_EQ(fitting->GetMode(), 120);
    EXPECT_EQ(fitting->GetNumberOfSamples(), 12);
    // The mode taken from the configuration must not change the result on exact data, so the net
    // is checked again.
    ASSERT_TRUE(fitting->Solve());
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface);
    ASSERT_TRUE(surface);
    EXPECT_LT(SurfaceFittingTestSupport::LargestDifference(SurfaceFittingTestSupport::NetOf(*surface), c.net), 1e-9);
}

TEST(SurfaceFitting, CreatedVersionAnswersTheSurfaceFittingName) {
    const Case c(3, 12, 111u);
    HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
    const HevKrTypeDescriptor* type = fitting->GetTypeDescriptor();
    // The name is built from pointer and length together, so the check does not depend on a
    // terminating zero. The created class answers with the name of its base.
    EXPECT_EQ(std::string(type->name, type->length), "KrxDiParFitting");
    EXPECT_TRUE(HevKrIsA<KrxDiParFitting>(fitting.Get()));
    EXPECT_TRUE(HevKrIsA<KrxMonoFormFitting>(fitting.Get()));
    EXPECT_FALSE(HevKrIsA<KrxNurbsDiPar>(fitting.Get()));
}

TEST(SurfaceFitting, SecondParametersAreCopiedPerSample) {
    const Case c(3, 12, 121u);
    HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
    std::vector<double> second(12);
    for (int i = 0; i < 12; ++i) {
        // Reversing the order and subtracting from 1 keeps the values in the same sort order: 0.1,
        // 0.4, 0.9 becomes 0.1, 0.6, 0.9. The values still differ from the first parameters in
        // general.
        second[static_cast<std::size_t>(i)] = 1.0 - c.parameters[static_cast<std::size_t>(11 - i)];
    }
    fitting->SetSecondParameters(second.data(), 3);
    EXPECT_TRUE(fitting->HasSecondParameters());
    EXPECT_EQ(fitting->GetSplitRow(), 3);
    std::vector<double> out(12, -1.0);
    fitting->GetSecondParameters(out.data());
    EXPECT_EQ(out, second);

    // A shorter vector is kept as given and not read past its end.
    fitting->SetSecondParameters(std::vector<double>{0.5, 0.6}, -1);
    std::vector<double> untouched(12, -1.0);
    fitting->GetSecondParameters(untouched.data());
    // With 2 values for 12 samples nothing is written at all, not even the first two entries, so a
    // caller's buffer keeps its old content.
    EXPECT_EQ(untouched, std::vector<double>(12, -1.0));
}

// ------------------------------------------------------------ refused input

TEST(SurfaceFitting, NoSurfaceWithoutAMatchingSolution) {
    const Case c(3, 20, 131u);
    // No fit has run.
    {
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create();
        // The reference starts out filled, so the check below shows that the getter clears it and
        // does not merely leave it empty.
        HevKrRefPtr<KrxNurbsDiPar> surface = HevKrMakeRef<KrxNurbsDiPar>();
        double deviation = -5.0;
        fitting->GetResultSurface(surface, &deviation);
        EXPECT_FALSE(surface);
        EXPECT_EQ(deviation, -1.0);
    }
    // Forms that are not the control points of the V knot vector: the rows
    // fit, but no surface is made.
    {
        // Four forms against five V control points. The loop copies the first 4 * 3 = 12 of the 15
        // coordinates of each sample, so the rows themselves stay exact.
        const int forms = c.nV - 1;
        std::vector<double> rows;
        for (std::size_t i = 0; i < c.parameters.size(); ++i) {
            const double* s = c.samples.data() + i * c.nV * 3;
            rows.insert(rows.end(), s, s + forms * 3);
        }
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, c.knotsU, c.knotsV, 3, forms, 20, c.parameters, rows, nullptr);
        EXPECT_TRUE(fitting->Solve());
        fitting->EnableIsoCurveCheck(true);
        // The fit succeeds because the rows are solved in U without regard to the V knots. The
        // mismatch matters first when the getter has to assemble a surface, and the iso curve
        // check is on so that this path meets it too.
        EXPECT_TRUE(FitAll(*fitting, 1e-6));
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurfaceAndDeviations(surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(surface);
    }
}

TEST(SurfaceFitting, NoRowsOrBrokenCoordinatesGiveNoSurface) {
    const Case c(3, 20, 151u);
    // No rows at all.
    {
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, c.knotsU, c.knotsV, 3, 0, 20, c.parameters, std::vector<double>(), nullptr);
        // After the refused solve the other calls are made on purpose: each has to cope with zero
        // rows, and the getter must still answer with no surface and -1.
        EXPECT_FALSE(fitting->Solve());
        FitAll(*fitting, 1e-3);
        fitting->FlagSurfaceRows();
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double deviation = -5.0;
        fitting->GetResultSurface(surface, &deviation);
        EXPECT_FALSE(surface);
        EXPECT_EQ(deviation, -1.0);
    }
    // A coordinate that is not a number: nothing is fitted from it.
    {
        std::vector<double> samples = c.samples;
        // Index 7 is sample 0, row 2, second coordinate: (0 * 5 + 2) * 3 + 1. One such value in a
        // single row is enough for the whole solve to be refused.
        samples[7] = std::nan("");
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, c.knotsU, c.knotsV, 3, c.nV, 20, c.parameters, samples, nullptr);
        EXPECT_FALSE(fitting->Solve());
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurface(surface);
        EXPECT_FALSE(surface);
    }
    // Fewer coordinates than the samples ask for: only the complete samples
    // are read.
    {
        // Each sample takes 15 coordinates, so dropping 5 of the 300 leaves the last one
        // incomplete. The count passed on is still 20, but 19 samples are used, well above the 6
        // unknowns per row.
        const std::vector<double> samples(c.samples.begin(), c.samples.end() - 5);
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, c.knotsU, c.knotsV, 3, c.nV, 20, c.parameters, samples, nullptr);
        // With the iso curve check on, the measurement also walks the V curve of each sample, so
        // it too has to stop before the incomplete one.
        fitting->EnableIsoCurveCheck(true);
        fitting->SetDeviationForms(0);
        fitting->SetContinuitySides(0);
        ASSERT_TRUE(fitting->Solve());
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double deviation = -5.0;
        fitting->GetResultSurface(surface, &deviation);
        ASSERT_TRUE(surface);
        EXPECT_LT(deviation, 1e-9);
    }
}

TEST(SurfaceFitting, DegenerateInputGivesNoSurfaceAndNoCrash) {
    const Case c(3, 20, 141u);
    struct Row {
        const char* what;
        int samples;
        std::vector<double> parameters;
    };
    // Each row breaks one precondition: enough samples for the 6 control points in U, parameters
    // that increase, or parameters that lie within the knots.
    const Row rows[] = {
        {"too few samples", 3, {0.0, 0.5, 1.0}},
        {"one sample", 1, {0.5}},
        {"no samples", 0, {}},
        {"equal parameters", 20, std::vector<double>(20, 0.5)},
        {"decreasing parameters", 20, std::vector<double>(c.parameters.rbegin(), c.parameters.rend())},
        {"parameters outside the knots", 20, std::vector<double>(20, 7.0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The samples are cut to the row's count, 3 * 5 * 3 = 45 coordinates for three samples, so
        // the parameters and samples agree and the named defect is the only one.
        std::vector<double> samples(c.samples.begin(), c.samples.begin() + r.samples * c.nV * 3);
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, c.knotsU, c.knotsV, 3, c.nV, r.samples, r.parameters, samples, nullptr);
        EXPECT_FALSE(fitting->Solve());
        fitting->FitSurface(1e-3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626, 0.1,
                            0.0, 1);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double deviation = -5.0;
        fitting->GetResultSurface(surface, &deviation);
        // Solve must refuse each of these rows, but for FitSurface either outcome is accepted,
        // provided that it is consistent: a valid net, or no surface together with a deviation of
        // -1.
        if (surface) {
            // Whatever was fitted is a finite net of the right size.
            EXPECT_TRUE(surface->CheckControlPoints());
        } else {
            EXPECT_EQ(deviation, -1.0);
        }
    }
}
