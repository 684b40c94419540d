// Surface fitting by rows: the two row groups on their own parameters, the
// row-by-row fit on blended parameters, and the fallbacks to the fit of the
// whole net.
#include "kernel/fitting/KrxDiParFitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/fitting/tests/SurfaceFittingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Rows of the net sampled row by row at their own parameters: row j of
// sample i at rowParameters[j][i].
std::vector<double> SampleRowsAt(const KrxKnotVector& knotsU, const std::vector<double>& net, int nV, int dimension,
                                 const std::vector<std::vector<double>>& rowParameters) {
    const std::size_t samples = rowParameters.front().size();
    std::vector<double> out(samples * static_cast<std::size_t>(nV * dimension), 0.0);
    for (int j = 0; j < nV; ++j) {
        const std::vector<double>& parameters = rowParameters[static_cast<std::size_t>(j)];
        const std::vector<double> one = SurfaceFittingTestSupport::SampleRows(knotsU, net, nV, dimension, parameters, j, 1);
        for (std::size_t i = 0; i < samples; ++i) {
            for (int k = 0; k < dimension; ++k) {
                const std::size_t at = (i * nV + static_cast<std::size_t>(j)) * dimension + static_cast<std::size_t>(k);
                out[at] = one[at];
            }
        }
    }
    return out;
}

bool FitRows(KrxDiParFitting& fitting, double tolerance) {
    return fitting.FitSurface(tolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626,
                              0.1, 0.0, 1);
}

// Five rows along V (cubic with one inner knot), three cubic spans along U.
struct RowCase {
    KrxKnotVector knotsU = SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 0.3, 0.7, 1.0});
    KrxKnotVector knotsV = SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 0.5, 1.0});
    int nU = knotsU.GetNumberOfControlPoints();
    int nV = knotsV.GetNumberOfControlPoints();
    std::vector<double> net;
    std::vector<double> own;
    std::vector<double> second;

    explicit RowCase(unsigned seed, int samples = 30) {
        net = SurfaceFittingTestSupport::RandomNet(nU, nV, 3, seed);
        own = SurfaceFittingTestSupport::SpreadParameters(samples, 0.0, 1.0, seed + 1);
        second = SurfaceFittingTestSupport::SpreadParameters(samples, 0.0, 1.0, seed + 2);
    }

    HevKrRefPtr<KrxDiParFitting120> Create(const std::vector<double>& samples) const {
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, knotsU, knotsV, 3, nV, static_cast<int>(own.size()), own, samples, nullptr);
        return fitting;
    }
};

}  // namespace

TEST(SurfaceRowFitting, TwoGroupsOnTheirOwnParametersReproduceTheNet) {
    // Split rows beyond the last but one leave the last row alone in the
    // second group.
    for (int split : {0, 1, 3, 4, 10}) {
        SCOPED_TRACE(split);
        const RowCase c(7u);
        const int lastOfFirst = std::min(split, c.nV - 2);
        std::vector<std::vector<double>> rowParameters;
        for (int j = 0; j < c.nV; ++j) {
            rowParameters.push_back(j <= lastOfFirst ? c.own : c.second);
        }
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create(SampleRowsAt(c.knotsU, c.net, c.nV, 3, rowParameters));
        fitting->SetSecondParameters(c.second, split);
        ASSERT_TRUE(FitRows(*fitting, 1e-6));
        EXPECT_EQ(fitting->GetKnotVector().GetNumberOfControlPoints(), c.nU);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurface(surface);
        ASSERT_TRUE(surface);
        EXPECT_LT(SurfaceFittingTestSupport::LargestDifference(SurfaceFittingTestSupport::NetOf(*surface), c.net), 1e-9);
    }
}

TEST(SurfaceRowFitting, TwoGroupsShareOneRefinedKnotVector) {
    // Fitted from one U span: both groups refine, and the merged net lies on
    // the final knot vector and meets the tolerance on every row.
    const RowCase c(17u, 60);
    std::vector<std::vector<double>> rowParameters;
    for (int j = 0; j < c.nV; ++j) {
        rowParameters.push_back(j <= 1 ? c.own : c.second);
    }
    const std::vector<double> samples = SampleRowsAt(c.knotsU, c.net, c.nV, 3, rowParameters);
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 1.0}), c.knotsV, 3, c.nV, 60, c.own, samples, nullptr);
    fitting->SetSecondParameters(c.second, 1);
    fitting->SetDeviationForms(0);
    fitting->SetContinuitySides(0);
    ASSERT_TRUE(FitRows(*fitting, 1e-4));
    const KrxKnotVector& knots = fitting->GetKnotVector();
    EXPECT_GT(knots.GetNumberOfControlPoints(), 4);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetNumberOfControlPointsU(), knots.GetNumberOfControlPoints());
    // Every row, evaluated here at its own sample parameters.
    double worst = 0.0;
    std::vector<double> basis;
    for (std::size_t i = 0; i < c.own.size(); ++i) {
        for (int j = 0; j < c.nV; ++j) {
            const double t = rowParameters[static_cast<std::size_t>(j)][i];
            const int first = knots.FindSpan(t, true);
            knots.EvaluateBasis(t, true, basis);
            double p[3] = {0.0, 0.0, 0.0};
            for (int a = 0; a < knots.GetOrder(); ++a) {
                std::vector<double> q;
                surface->GetControlPoint(first + a, j, q);
                for (int k = 0; k < 3; ++k) {
                    p[k] += basis[static_cast<std::size_t>(a)] * q[static_cast<std::size_t>(k)];
                }
            }
            const double* s = samples.data() + (i * c.nV + static_cast<std::size_t>(j)) * 3;
            worst = std::max(worst, std::sqrt((p[0] - s[0]) * (p[0] - s[0]) + (p[1] - s[1]) * (p[1] - s[1]) +
                                              (p[2] - s[2]) * (p[2] - s[2])));
        }
    }
    EXPECT_LE(worst, 1e-4);
}

TEST(SurfaceRowFitting, RowByRowOnBlendedParametersReproducesTheNet) {
    const RowCase c(27u);
    std::vector<std::vector<double>> rowParameters;
    for (int j = 0; j < c.nV; ++j) {
        const double v = static_cast<double>(j) / (c.nV - 1);
        std::vector<double> blended(c.own.size());
        for (std::size_t i = 0; i < c.own.size(); ++i) {
            blended[i] = c.own[i] * (1.0 - v) + c.second[i] * v;
        }
        rowParameters.push_back(blended);
    }
    HevKrRefPtr<KrxDiParFitting120> fitting = c.Create(SampleRowsAt(c.knotsU, c.net, c.nV, 3, rowParameters));
    fitting->SetSecondParameters(c.second, -1);
    EXPECT_DOUBLE_EQ(fitting->BlendParameter(2, 0.2, 0.6), 0.4);
    ASSERT_TRUE(FitRows(*fitting, 1e-6));
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface);
    ASSERT_TRUE(surface);
    EXPECT_LT(SurfaceFittingTestSupport::LargestDifference(SurfaceFittingTestSupport::NetOf(*surface), c.net), 1e-9);
}

TEST(SurfaceRowFitting, BlendModeOneRowByRowTakesTheSecondParametersEverywhere) {
    const RowCase c(37u);
    const std::vector<std::vector<double>> rowParameters(static_cast<std::size_t>(c.nV), c.second);
    const std::vector<double> samples = SampleRowsAt(c.knotsU, c.net, c.nV, 3, rowParameters);
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create(samples);
        fitting->SetSecondParameters(c.second, -1);
        fitting->SetParameterBlendMode(mode);
        // A loose tolerance keeps the initial knots in both modes.
        ASSERT_TRUE(FitRows(*fitting, 10.0));
        EXPECT_EQ(fitting->GetKnotVector().GetNumberOfControlPoints(), c.nU);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurface(surface);
        ASSERT_TRUE(surface);
        const double difference = SurfaceFittingTestSupport::LargestDifference(SurfaceFittingTestSupport::NetOf(*surface), c.net);
        if (mode == 1) {
            EXPECT_LT(difference, 1e-9);
        } else {
            // Row 0 takes the own parameters, which the data do not follow.
            EXPECT_GT(difference, 1e-3);
        }
    }
}

TEST(SurfaceRowFitting, UnusableSecondParametersFallBackToTheWholeNet) {
    RowCase c(47u);
    std::vector<double> samples = SurfaceFittingTestSupport::SampleRows(c.knotsU, c.net, c.nV, 3, c.own);
    const std::vector<double> noise = SurfaceFittingTestSupport::RandomValues(samples.size(), 4u, -0.01, 0.01);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] += noise[i];
    }
    HevKrRefPtr<KrxDiParFitting120> plain = c.Create(samples);
    FitRows(*plain, 1e-3);

    // Second parameters of the wrong count.
    HevKrRefPtr<KrxDiParFitting120> shortSecond = c.Create(samples);
    shortSecond->SetSecondParameters(std::vector<double>(c.second.begin(), c.second.end() - 1), 1);
    EXPECT_TRUE(FitRows(*shortSecond, 1e-3));
    EXPECT_EQ(shortSecond->GetSolution(), plain->GetSolution());

    // A single form: the family is fitted as a whole whatever the split row.
    std::vector<double> oneRow;
    for (std::size_t i = 0; i < c.own.size(); ++i) {
        oneRow.insert(oneRow.end(), samples.begin() + static_cast<std::ptrdiff_t>(i * c.nV * 3),
                      samples.begin() + static_cast<std::ptrdiff_t>(i * c.nV * 3 + 3));
    }
    const int n = static_cast<int>(c.own.size());
    HevKrRefPtr<KrxDiParFitting120> single;
    CreateDiParFitting(single, c.knotsU, c.knotsV, 3, 1, n, c.own, oneRow, nullptr);
    single->SetSecondParameters(c.second, -1);
    EXPECT_TRUE(FitRows(*single, 1e-3));
    HevKrRefPtr<KrxDiParFitting120> singlePlain;
    CreateDiParFitting(singlePlain, c.knotsU, c.knotsV, 3, 1, n, c.own, oneRow, nullptr);
    FitRows(*singlePlain, 1e-3);
    EXPECT_FALSE(single->GetSolution().empty());
    EXPECT_EQ(single->GetSolution(), singlePlain->GetSolution());
}

TEST(SurfaceRowFitting, TooFewSamplesForTheRowsFailCleanly) {
    const RowCase c(57u, 3);
    const std::vector<double> samples = SurfaceFittingTestSupport::SampleRows(c.knotsU, c.net, c.nV, 3, c.own);
    for (int split : {-1, 1}) {
        SCOPED_TRACE(split);
        HevKrRefPtr<KrxDiParFitting120> fitting = c.Create(samples);
        fitting->SetSecondParameters(c.second, split);
        EXPECT_FALSE(FitRows(*fitting, 1e-6));
        HevKrRefPtr<KrxNurbsDiPar> surface;
        fitting->GetResultSurface(surface);
        if (surface) {
            EXPECT_TRUE(surface->CheckControlPoints());
        }
    }
}

// The fit of the whole net reports the quality of a result through its
// deviations, but a fit that produced no result at all is a failure.
TEST(SurfaceRowFitting, DirectPathWithoutAnyResultFails) {
    RowCase c(61u);
    const std::vector<double> samples = SurfaceFittingTestSupport::SampleRows(c.knotsU, c.net, c.nV, 3, c.own);
    HevKrRefPtr<KrxDiParFitting120> good = c.Create(samples);
    EXPECT_TRUE(FitRows(*good, 1e-9));

    c.own[c.own.size() / 2] = std::nan("");
    HevKrRefPtr<KrxDiParFitting120> bad = c.Create(samples);
    EXPECT_FALSE(FitRows(*bad, 1e-6));
}

TEST(SurfaceRowFitting, DirectPathJoinsTheCandidateParameterSets) {
    // Noisy data on one U span: the fit inserts knots, preferring candidate
    // parameters. FitSurface must behave as the family's own fit given the
    // candidate set it chooses.
    RowCase c(67u, 60);
    std::vector<double> samples = SurfaceFittingTestSupport::SampleRows(c.knotsU, c.net, c.nV, 3, c.own);
    const std::vector<double> noise = SurfaceFittingTestSupport::RandomValues(samples.size(), 8u, -0.002, 0.002);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] += noise[i];
    }
    const KrxKnotVector single = SurfaceFittingTestSupport::ClampedKnots(4, {0.0, 1.0});
    auto make = [&]() {
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, single, c.knotsV, 3, c.nV, 60, c.own, samples, nullptr);
        fitting->SetKnotInsertionOptions(2, 1);
        return fitting;
    };
    const std::vector<double> firstSet{0.37};
    const std::vector<double> moreSet{0.81, 0.93};
    const std::vector<double> joined{0.37, 0.81, 0.93};
    const std::vector<double> none;
    struct Row {
        const char* what;
        const std::vector<double>* first;
        const std::vector<double>* more;
        const std::vector<double>* expected;
    };
    const Row rows[] = {
        {"both sets", &firstSet, &moreSet, &joined},
        {"first set empty", &none, &moreSet, &moreSet},
        {"first set null", nullptr, &moreSet, &moreSet},
        {"more set empty", &firstSet, &none, &firstSet},
        {"no sets", nullptr, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        HevKrRefPtr<KrxDiParFitting120> surfaceFit = make();
        EXPECT_TRUE(surfaceFit->FitSurface(1e-3, nullptr, nullptr, r.first, nullptr, r.more, nullptr, 0, 0,
                                           0.00872664626, 0.1, 0.0, 1));
        HevKrRefPtr<KrxDiParFitting120> familyFit = make();
        familyFit->FitToTolerance(1e-3, nullptr, nullptr, r.expected, nullptr, 0, 0, 0.00872664626, 0.1, 0, true);
        const KrxKnotVector& a = surfaceFit->GetKnotVector();
        const KrxKnotVector& b = familyFit->GetKnotVector();
        // With candidate-knot mode 1 a span without candidates gets no knot.
        if (r.expected != nullptr) {
            EXPECT_GT(a.GetNumberOfControlPoints(), 4);
        } else {
            EXPECT_EQ(a.GetNumberOfControlPoints(), 4);
        }
        ASSERT_EQ(a.GetNumberOfKnots(), b.GetNumberOfKnots());
        for (int k = 0; k < a.GetNumberOfKnots(); ++k) {
            EXPECT_EQ(a.GetKnot(k), b.GetKnot(k));
            EXPECT_EQ(a.GetMultiplicity(k), b.GetMultiplicity(k));
        }
        EXPECT_EQ(surfaceFit->GetSolution(), familyFit->GetSolution());
    }
    // The candidates do make a difference here: the joined set and no set
    // give different knots.
    HevKrRefPtr<KrxDiParFitting120> withJoined = make();
    withJoined->FitToTolerance(1e-3, nullptr, nullptr, &joined, nullptr, 0, 0, 0.00872664626, 0.1, 0, true);
    HevKrRefPtr<KrxDiParFitting120> withNone = make();
    withNone->FitToTolerance(1e-3, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626, 0.1, 0, true);
    bool differ = withJoined->GetKnotVector().GetNumberOfKnots() != withNone->GetKnotVector().GetNumberOfKnots();
    for (int k = 0; !differ && k < withNone->GetKnotVector().GetNumberOfKnots(); ++k) {
        differ = withJoined->GetKnotVector().GetKnot(k) != withNone->GetKnotVector().GetKnot(k);
    }
    EXPECT_TRUE(differ);
}

TEST(SurfaceRowFitting, GroupsTakeTheEndTangentsOfTheirBoundaryRows) {
    const RowCase c(77u);
    std::vector<std::vector<double>> rowParameters;
    for (int j = 0; j < c.nV; ++j) {
        rowParameters.push_back(j <= 1 ? c.own : c.second);
    }
    HevKrRefPtr<KrxDiParFitting120> fitting = c.Create(SampleRowsAt(c.knotsU, c.net, c.nV, 3, rowParameters));
    fitting->SetSecondParameters(c.second, 1);
    fitting->SetContinuitySides(0);
    const double startOfFirst[3] = {1.0, 0.0, 0.0};
    const double endOfLast[3] = {0.0, 0.0, 1.0};
    fitting->SetEndCondition1(startOfFirst, nullptr);
    fitting->SetEndCondition3(nullptr, endOfLast);
    ASSERT_TRUE(FitRows(*fitting, 10.0));
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface);
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->GetNumberOfControlPointsU(), c.nU);
    auto leg = [&](int i0, int i1, int j) {
        Krx3DPoint a;
        Krx3DPoint b;
        surface->GetControlPoint(i0, j, a);
        surface->GetControlPoint(i1, j, b);
        return b - a;
    };
    // The first row leaves its start along x, the last row ends along z.
    const Krx3DVector first = leg(0, 1, 0);
    const Krx3DVector last = leg(c.nU - 1, c.nU - 2, c.nV - 1);
    EXPECT_LT(std::hypot(first[1], first[2]), 1e-9 * (1.0 + std::fabs(first[0])));
    EXPECT_LT(std::hypot(last[0], last[1]), 1e-9 * (1.0 + std::fabs(last[2])));
    // The random net itself does not leave along those directions.
    EXPECT_GT(std::hypot(c.net[(1 * c.nV + 0) * 3 + 1] - c.net[1], c.net[(1 * c.nV + 0) * 3 + 2] - c.net[2]), 1e-3);
}
