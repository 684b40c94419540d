// Fitting of curve families to a tolerance: reaching the tolerance on smooth
// data, the reported deviation against an independent evaluation, knot
// placement, the best-result fallback, the boundary passes, refused input and
// the ordering test of samples.
#include "kernel/fitting/KrxMonoFormFitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using Shape = std::function<void(double, double*)>;

KrxKnotVector Clamped(int order, const std::vector<double>& knots) {
    std::vector<int> multiplicities(knots.size(), 1);
    multiplicities.front() = order;
    multiplicities.back() = order;
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

std::vector<double> Uniform(int count, double a, double b) {
    std::vector<double> t(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        t[static_cast<std::size_t>(i)] = a + (b - a) * i / (count - 1);
    }
    return t;
}

std::vector<double> MonoFormToleranceSample(const Shape& shape, const std::vector<double>& t) {
    std::vector<double> xyz(t.size() * 3);
    for (std::size_t i = 0; i < t.size(); ++i) {
        shape(t[i], &xyz[i * 3]);
    }
    return xyz;
}

void Circle(double t, double* p) {
    const double a = 1.5 * M_PI * t;
    p[0] = 10.0 * std::cos(a);
    p[1] = 10.0 * std::sin(a);
    p[2] = 0.0;
}

void Helix(double t, double* p) {
    const double a = 4.0 * M_PI * t;
    p[0] = 3.0 * std::cos(a);
    p[1] = 3.0 * std::sin(a);
    p[2] = 5.0 * t;
}

// A fixed quintic spline with uneven inner knots, evaluated through a family.
HevKrRefPtr<KrxNurbsMonoForm> ReferenceSpline() {
    const KrxKnotVector kv = Clamped(5, {0.0, 0.17, 0.4, 0.55, 0.83, 1.0});
    std::vector<double> control;
    for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
        control.push_back(2.0 * j);
        control.push_back(std::sin(1.3 * j) * 4.0);
        control.push_back(std::cos(0.7 * j) * 3.0 - j);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(control, kv, 3, 1, false));
}

double Dist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Largest distance between the samples and the form at the samples'
// parameters, evaluated here.
double ParametricMax(const KrxNurbsMonoForm& family, const std::vector<double>& t, const std::vector<double>& xyz,
                     int form = 0, int forms = 1) {
    double worst = 0.0;
    std::vector<double> P;
    for (std::size_t i = 0; i < t.size(); ++i) {
        family.EvaluateForm(t[i], form, P);
        worst = std::max(worst, Dist(P.data(), &xyz[(i * forms + form) * 3]));
    }
    return worst;
}

// Distance of a point from a dense polyline of the form (segments whose
// parameters lie within the window around t0).
double DistanceToCurve(const KrxNurbsMonoForm& family, const double* point, double t0, double window) {
    const double a = std::max(family.GetStartParameter(), t0 - window);
    const double b = std::min(family.GetEndParameter(), t0 + window);
    const int steps = 4000;
    std::vector<double> P;
    std::vector<double> Q;
    family.EvaluateForm(a, 0, P);
    double best = 1e300;
    for (int k = 1; k <= steps; ++k) {
        family.EvaluateForm(a + (b - a) * k / steps, 0, Q);
        double seg[3];
        double rel[3];
        double len2 = 0.0;
        double dot = 0.0;
        for (int c = 0; c < 3; ++c) {
            seg[c] = Q[c] - P[c];
            rel[c] = point[c] - P[c];
            len2 += seg[c] * seg[c];
            dot += seg[c] * rel[c];
        }
        const double s = len2 > 0.0 ? std::clamp(dot / len2, 0.0, 1.0) : 0.0;
        double foot[3];
        for (int c = 0; c < 3; ++c) {
            foot[c] = P[c] + s * seg[c];
        }
        best = std::min(best, Dist(foot, point));
        P = Q;
    }
    return best;
}

struct FitOutcome {
    bool ok = false;
    HevKrRefPtr<KrxNurbsMonoForm> family;
    double deviation = -1.0;
    int knots = 0;
};

FitOutcome RunFit(KrxMonoFormFitting& fitting, double tolerance, int spanLimit = 0, bool insertion = true) {
    FitOutcome out;
    out.ok = fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626, 0.1,
                                    spanLimit, insertion);
    fitting.GetResult(out.family, &out.deviation);
    out.knots = fitting.GetKnotVector().GetNumberOfKnots();
    return out;
}

struct ShapeCase {
    const char* name;
    Shape shape;
    int samples;
    double tolerance;
};

// Circle, helix and a known spline, each fitted from one Bezier span.
std::vector<ShapeCase> Shapes() {
    HevKrRefPtr<KrxNurbsMonoForm> spline = ReferenceSpline();
    Shape splineShape = [spline](double t, double* p) {
        std::vector<double> P;
        spline->EvaluateForm(t, 0, P);
        std::copy(P.begin(), P.begin() + 3, p);
    };
    return {{"circle", Circle, 80, 1e-4}, {"helix", Helix, 120, 1e-4}, {"spline", splineShape, 150, 1e-6}};
}

}  // namespace

TEST(MonoFormTolerance, ReachesToleranceWithParametricDeviation) {
    for (const ShapeCase& c : Shapes()) {
        SCOPED_TRACE(c.name);
        const std::vector<double> t = Uniform(c.samples, 0.0, 1.0);
        const std::vector<double> xyz = MonoFormToleranceSample(c.shape, t);
        KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, c.samples, t, xyz, 1);
        // Without boundary measures the deviation is the plain distance at
        // each sample's parameter.
        fitting.SetContinuitySides(0);
        const FitOutcome r = RunFit(fitting, c.tolerance);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.family);
        EXPECT_GT(r.knots, 2);
        const double own = ParametricMax(*r.family, t, xyz);
        EXPECT_LE(own, c.tolerance);
        EXPECT_NEAR(r.deviation, own, 1e-12);
        // The ends are interpolated.
        std::vector<double> P;
        r.family->EvaluateForm(0.0, 0, P);
        EXPECT_LT(Dist(P.data(), &xyz[0]), 1e-9);
        r.family->EvaluateForm(1.0, 0, P);
        EXPECT_LT(Dist(P.data(), &xyz[xyz.size() - 3]), 1e-9);
        // Never a knot closer than the spacing to another.
        const KrxKnotVector& kv = fitting.GetKnotVector();
        for (int k = 1; k < kv.GetNumberOfKnots(); ++k) {
            EXPECT_GE(kv.GetKnot(k) - kv.GetKnot(k - 1), 0.001 - 1e-12);
            EXPECT_LE(kv.GetMultiplicity(k), k + 1 < kv.GetNumberOfKnots() ? 1 : 4);
        }
    }
}

TEST(MonoFormTolerance, BoundaryProjectionReportsTrueNormalDistance) {
    for (const ShapeCase& c : Shapes()) {
        SCOPED_TRACE(c.name);
        const std::vector<double> t = Uniform(c.samples, 0.0, 1.0);
        const std::vector<double> xyz = MonoFormToleranceSample(c.shape, t);
        // Default continuity sides: the position measure is the normal
        // distance from the fitted boundary form.
        KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, c.samples, t, xyz, 1);
        const FitOutcome r = RunFit(fitting, c.tolerance);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.family);
        EXPECT_LE(r.deviation, c.tolerance);
        double worst = 0.0;
        for (int i = 0; i < c.samples; ++i) {
            worst = std::max(worst, DistanceToCurve(*r.family, &xyz[static_cast<std::size_t>(i) * 3],
                                                    t[static_cast<std::size_t>(i)], 0.02));
        }
        // The true largest normal distance (dense polyline, accurate to far
        // below the tolerance) is what is reported.
        EXPECT_NEAR(r.deviation, worst, 1e-3 * c.tolerance + 1e-9);
        EXPECT_LE(r.deviation, ParametricMax(*r.family, t, xyz) + 1e-12);
    }
}

TEST(MonoFormTolerance, DataAlreadyWithinToleranceKeepsKnots) {
    const std::vector<double> t = Uniform(40, 0.0, 1.0);
    HevKrRefPtr<KrxNurbsMonoForm> spline = ReferenceSpline();
    std::vector<double> xyz(t.size() * 3);
    std::vector<double> P;
    for (std::size_t i = 0; i < t.size(); ++i) {
        spline->EvaluateForm(t[i], 0, P);
        std::copy(P.begin(), P.begin() + 3, xyz.begin() + static_cast<long>(i * 3));
    }
    const KrxKnotVector start(spline->GetKnotVectorConst());
    KrxMonoFormFitting fitting(start, 3, 1, 40, t, xyz, 1);
    const FitOutcome r = RunFit(fitting, 1e-6);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(fitting.GetKnotVector().IsEqual(start));
    EXPECT_LT(r.deviation, 1e-9);
}

TEST(MonoFormTolerance, FirstKnotGoesWhereTheDeviationIsLargest) {
    // A straight line with one bump in [0.6, 0.7]: the worst samples are
    // there, and the knot lands at their deviation-weighted mean.
    const int samples = 101;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    std::vector<double> xyz;
    for (const double s : t) {
        const double bump = (s > 0.6 && s < 0.7) ? std::pow(std::sin((s - 0.6) * 10.0 * M_PI), 2) : 0.0;
        xyz.insert(xyz.end(), {10.0 * s, bump, 0.0});
    }
    KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, samples, t, xyz, 1);
    fitting.SetContinuitySides(0);
    // A span limit of 2 stops after the first insertion.
    const FitOutcome r = RunFit(fitting, 1e-3, 2);
    ASSERT_TRUE(r.ok);
    const KrxKnotVector& kv = fitting.GetKnotVector();
    ASSERT_EQ(kv.GetNumberOfKnots(), 3);
    EXPECT_GT(kv.GetKnot(1), 0.5);
    EXPECT_LT(kv.GetKnot(1), 0.75);
    EXPECT_NEAR(r.deviation, ParametricMax(*r.family, t, xyz), 1e-12);
}

TEST(MonoFormTolerance, SpanLimitStopsInsertion) {
    const std::vector<double> t = Uniform(60, 0.0, 1.0);
    const std::vector<double> xyz = MonoFormToleranceSample(Helix, t);
    const KrxKnotVector start = Clamped(4, {0.0, 0.25, 0.5, 0.75, 1.0});
    KrxMonoFormFitting fitting(start, 3, 1, 60, t, xyz, 1);
    const FitOutcome r = RunFit(fitting, 1e-9, 4);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(fitting.GetKnotVector().IsEqual(start));
    EXPECT_GT(r.deviation, 1e-9);
}

TEST(MonoFormTolerance, WithoutInsertionTheKnotsNeverChange) {
    const std::vector<double> t = Uniform(60, 0.0, 1.0);
    const std::vector<double> xyz = MonoFormToleranceSample(Circle, t);
    const KrxKnotVector start = Clamped(4, {0.0, 0.5, 1.0});
    for (const double weight : {0.0, 0.01}) {
        SCOPED_TRACE(weight);
        KrxMonoFormFitting fitting(start, 3, 1, 60, t, xyz, 1);
        fitting.SetContinuitySides(0);
        fitting.SetSmoothing(weight, 0, 4);
        const FitOutcome r = RunFit(fitting, 1e-8, 0, false);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(fitting.GetKnotVector().IsEqual(start));
        EXPECT_NEAR(r.deviation, ParametricMax(*r.family, t, xyz), 1e-12);
        // A positive weight is lowered by the decay while passes fail.
        if (weight > 0.0) {
            EXPECT_LT(fitting.GetSmoothingWeight(), weight);
            EXPECT_GE(fitting.GetSmoothingWeight(), 0.001 * 0.9 - 1e-15);
        }
    }
}

TEST(MonoFormTolerance, UnreachableToleranceFallsBackToBestResult) {
    // Noisy samples cannot be met to 1e-7: the fit stops and hands out a
    // family no worse than the plain fit on the initial knots, with its true
    // deviation.
    const int samples = 50;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    std::vector<double> xyz = MonoFormToleranceSample(Helix, t);
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    for (double& v : xyz) {
        v += noise(engine);
    }
    KrxMonoFormFitting plain(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, samples, t, xyz, 1);
    ASSERT_TRUE(plain.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> initial;
    plain.GetResult(initial);
    const double initialDeviation = ParametricMax(*initial, t, xyz);

    KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, samples, t, xyz, 1);
    fitting.SetContinuitySides(0);
    const FitOutcome r = RunFit(fitting, 1e-7);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.family);
    const double own = ParametricMax(*r.family, t, xyz);
    EXPECT_NEAR(r.deviation, own, 1e-12);
    EXPECT_GT(own, 1e-7);
    EXPECT_LT(own, initialDeviation);
    // The family handed out is the one the object holds.
    EXPECT_EQ(r.family->GetNumberOfControlPoints(), fitting.GetKnotVector().GetNumberOfControlPoints());
}

TEST(MonoFormTolerance, NoInsertionModeVisitsEachPassOnce) {
    const std::vector<double> t = Uniform(30, 0.0, 1.0);
    const std::vector<double> xyz = MonoFormToleranceSample(Circle, t);
    const KrxKnotVector start(4, 0.0, 1.0, 0.001);
    KrxMonoFormFitting fitting(start, 3, 1, 30, t, xyz, 1);
    fitting.SetKnotInsertionMode(2);
    const FitOutcome r = RunFit(fitting, 1e-8);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(fitting.GetKnotVector().IsEqual(start));
    EXPECT_GT(r.deviation, 1e-8);
}

TEST(MonoFormTolerance, RefusedInputAnswersFalse) {
    // Fewer samples than the single span needs, decreasing parameters, all
    // samples on one parameter, and a NaN tolerance: no family, false.
    struct Case {
        const char* name;
        std::vector<double> t;
        std::vector<double> xyz;
        double tolerance;
    };
    const std::vector<double> two = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    std::vector<double> reversedT = Uniform(10, 0.0, 1.0);
    std::reverse(reversedT.begin(), reversedT.end());
    const std::vector<double> helix = MonoFormToleranceSample(Helix, Uniform(10, 0.0, 1.0));
    const std::vector<Case> cases = {
        {"too few samples", {0.0, 1.0}, two, 1e-3},
        {"decreasing parameters", reversedT, helix, 1e-3},
        {"one parameter", std::vector<double>(10, 0.5), helix, 1e-3},
        {"NaN tolerance", Uniform(10, 0.0, 1.0), helix, std::nan("")},
        {"no samples", {}, {}, 1e-3},
        {"one sample", {0.0}, {1.0, 2.0, 3.0}, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int samples = static_cast<int>(c.t.size());
        KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, samples, c.t, c.xyz, 1);
        EXPECT_FALSE(fitting.FitToTolerance(c.tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.0087, 0.1, 0,
                                            true));
        HevKrRefPtr<KrxNurbsMonoForm> family;
        double deviation = 0.0;
        fitting.GetResult(family, &deviation);
        EXPECT_FALSE(family);
        EXPECT_EQ(deviation, -1.0);
    }
}

TEST(MonoFormTolerance, CoincidentPointsGiveAPointCurve) {
    // All samples at one place (distinct parameters): a degenerate but exact
    // fit, never a crash.
    const std::vector<double> t = Uniform(12, 0.0, 1.0);
    std::vector<double> xyz;
    for (int i = 0; i < 12; ++i) {
        xyz.insert(xyz.end(), {1.0, 2.0, 3.0});
    }
    KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, 12, t, xyz, 1);
    ASSERT_TRUE(fitting.FitToTolerance(1e-6, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.0087, 0.1, 0, true));
    HevKrRefPtr<KrxNurbsMonoForm> family;
    double deviation = -1.0;
    fitting.GetResult(family, &deviation);
    ASSERT_TRUE(family);
    EXPECT_LT(deviation, 1e-9);
    int first = 0;
    int last = 0;
    std::vector<int> behind;
    // Coincident points have no order to test.
    EXPECT_FALSE(fitting.CheckPointOrder(first, last, behind));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

TEST(MonoFormTolerance, CandidateSampleBecomesAKnot) {
    // A polyline corner at sample 30: offered as a candidate sample with
    // reduction 1 it becomes a knot of multiplicity order - 2 there.
    const int samples = 61;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    std::vector<double> xyz;
    for (const double s : t) {
        xyz.insert(xyz.end(), {s, std::fabs(s - 0.5), 0.0});
    }
    KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, samples, t, xyz, 1);
    fitting.SetContinuitySides(0);
    const std::vector<int> candidates = {30};
    const std::vector<int> reductions = {1};
    ASSERT_TRUE(fitting.FitToTolerance(1e-6, &candidates, &reductions, nullptr, nullptr, 0, 0, 0.0087, 0.1, 0, true));
    const KrxKnotVector& kv = fitting.GetKnotVector();
    const int k = kv.FindKnotNear(0.5, 1e-8);
    ASSERT_GE(k, 0);
    EXPECT_EQ(kv.GetMultiplicity(k), 1);  // capped by the continuity rule (order - 3)
    HevKrRefPtr<KrxNurbsMonoForm> family;
    double deviation = -1.0;
    fitting.GetResult(family, &deviation);
    EXPECT_LE(deviation, 1e-6);
}

TEST(MonoFormTolerance, TangentPassMeasuresBoundaryPlanes) {
    // Three rows of a cylinder (forms at heights 0, 1, 2) with target
    // normals at the start boundary: radial for a tangent plane that holds
    // the rows, tilted by a known angle otherwise.
    const int samples = 40;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    for (const double tilt : {0.0, 0.2}) {
        SCOPED_TRACE(tilt);
        std::vector<double> xyz;
        std::vector<double> normals;
        for (const double s : t) {
            double p[3];
            Circle(s, p);
            for (int row = 0; row < 3; ++row) {
                xyz.insert(xyz.end(), {p[0], p[1], static_cast<double>(row)});
            }
            const double r = std::hypot(p[0], p[1]);
            // Radial normal turned about the circle's tangent by the tilt.
            const double nx = p[0] / r;
            const double ny = p[1] / r;
            normals.insert(normals.end(), {nx * std::cos(tilt), ny * std::cos(tilt), std::sin(tilt)});
            normals.insert(normals.end(), {nx, ny, 0.0});
        }
        KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 3, samples, t, xyz, 1);
        fitting.SetEndTangents(2, samples, normals.data());
        ASSERT_TRUE(fitting.FitToTolerance(1e-4, nullptr, nullptr, nullptr, nullptr, 1, 0, 0.00872664626, 0.1, 0,
                                           true));
        HevKrRefPtr<KrxNurbsMonoForm> family;
        double position = -1.0;
        double tangent = -1.0;
        fitting.GetResult(family, &position, &tangent);
        ASSERT_TRUE(family);
        EXPECT_LE(position, 1e-4);
        EXPECT_NEAR(tangent, tilt, 1e-3);
    }
}

TEST(MonoFormTolerance, PointOrderTest) {
    struct Case {
        const char* name;
        std::vector<int> order;  // sample i takes the point of index order[i]
        bool inOrder;
        int first;
        int last;
        std::vector<int> behind;
    };
    const int n = 20;
    std::vector<int> identity(n);
    for (int i = 0; i < n; ++i) {
        identity[static_cast<std::size_t>(i)] = i;
    }
    std::vector<int> swapped = identity;
    std::swap(swapped[8], swapped[9]);
    std::vector<int> reversedStart = identity;
    std::swap(reversedStart[0], reversedStart[1]);
    const std::vector<Case> cases = {
        {"in order", identity, true, 0, n - 1, {}},
        {"two interior samples swapped", swapped, false, 0, n - 1, {9}},
        {"first two swapped", reversedStart, false, 1, n - 1, {}},
    };
    const std::vector<double> base = MonoFormToleranceSample(Helix, Uniform(n, 0.0, 0.4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> xyz;
        for (const int k : c.order) {
            xyz.insert(xyz.end(), base.begin() + 3 * k, base.begin() + 3 * k + 3);
        }
        KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, n, Uniform(n, 0.0, 1.0), xyz, 1);
        int first = -7;
        int last = -7;
        std::vector<int> behind = {42};
        EXPECT_EQ(fitting.CheckPointOrder(first, last, behind), c.inOrder);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(behind, c.behind);
    }
}

TEST(MonoFormTolerance, PointOrderSkipsOtherDimensions) {
    const std::vector<double> xy = {0.0, 0.0, 1.0, 0.0, 0.5, 0.0};
    KrxMonoFormFitting fitting(KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, 3, std::vector<double>{0.0, 0.5, 1.0}, xy, 1);
    int first = 0;
    int last = 0;
    std::vector<int> behind = {1};
    EXPECT_TRUE(fitting.CheckPointOrder(first, last, behind));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_TRUE(behind.empty());
}

TEST(MonoFormSmoothingOrder, HighOrderWithSmoothingReproducesQuadratics) {
    // Smoothing rows of count 4 (third differences) vanish on a quadratic, so
    // a smoothed fit of a high order family still reproduces quadratic data;
    // the windows that start inside a span must not break the solve.
    for (const int order : {5, 6, 7}) {
        SCOPED_TRACE(order);
        const KrxKnotVector kv = Clamped(order, {0.0, 0.3, 0.55, 1.0});
        const std::vector<double> t = Uniform(40, 0.0, 1.0);
        std::vector<double> xyz;
        for (const double s : t) {
            xyz.insert(xyz.end(), {1.0 + 2.0 * s, s * s - 3.0 * s, 0.5 * s * s});
        }
        KrxMonoFormFitting fitting(kv, 3, 1, 40, t, xyz, 1);
        fitting.SetSmoothing(1.0, 0, 4);
        ASSERT_TRUE(fitting.Solve());
        HevKrRefPtr<KrxNurbsMonoForm> family;
        fitting.GetResult(family);
        ASSERT_TRUE(family);
        EXPECT_LT(ParametricMax(*family, t, xyz), 1e-9);
        std::vector<double> P;
        family->EvaluateForm(0.77, 0, P);
        EXPECT_NEAR(P[1], 0.77 * 0.77 - 3.0 * 0.77, 1e-9);
    }
}

TEST(MonoFormTolerance, ScheduleZeroNeverInserts) {
    const std::vector<double> t = Uniform(50, 0.0, 1.0);
    const std::vector<double> xyz = MonoFormToleranceSample(Helix, t);
    const KrxKnotVector start = Clamped(4, {0.0, 0.5, 1.0});
    KrxMonoFormFitting fitting(start, 3, 1, 50, t, xyz, 1);
    fitting.SetKnotInsertionOptions(0, 0);
    const FitOutcome r = RunFit(fitting, 1e-8);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(fitting.GetKnotVector().IsEqual(start));
    EXPECT_GT(r.deviation, 1e-8);
}

TEST(MonoFormTolerance, ParameterCorrectionMovesSamplesToTheirFeet) {
    // Points of a circle spaced unevenly against uniform parameters: the
    // correction replaces interior parameters by the feet on the fitted
    // curve, keeping them strictly ordered and the end samples in place.
    const int samples = 60;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    std::vector<double> xyz;
    for (const double s : t) {
        double p[3];
        Circle(std::pow(s, 1.4), p);
        xyz.insert(xyz.end(), p, p + 3);
    }
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, samples, t, xyz, 1);
        fitting.SetParameterCorrectionMode(mode);
        const FitOutcome r = RunFit(fitting, 1e-4);
        ASSERT_TRUE(r.ok);
        EXPECT_LE(r.deviation, 1e-4);
        std::vector<double> corrected(static_cast<std::size_t>(samples));
        fitting.GetParameters(corrected.data());
        EXPECT_EQ(corrected.front(), 0.0);
        EXPECT_EQ(corrected.back(), 1.0);
        double moved = 0.0;
        for (int i = 1; i < samples; ++i) {
            EXPECT_GT(corrected[static_cast<std::size_t>(i)], corrected[static_cast<std::size_t>(i - 1)]);
            moved = std::max(moved, std::fabs(corrected[static_cast<std::size_t>(i)] - t[static_cast<std::size_t>(i)]));
        }
        EXPECT_GT(moved, 0.01);
        // At the corrected parameters the fit is closer than at the old ones.
        EXPECT_LT(ParametricMax(*r.family, corrected, xyz), ParametricMax(*r.family, t, xyz));
    }
}

TEST(MonoFormTolerance, CurvatureAcrossRowsIsMeasured) {
    // Three straight-ruled rows of a cylinder: the boundary curvature across
    // the rows is 0, so a target of 0 is met and a target k is missed
    // entirely (a relative curvature difference of 1), both in a curvature
    // pass and in the final measurement.
    const int samples = 30;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    std::vector<double> xyz;
    for (const double s : t) {
        double p[3];
        Circle(s, p);
        for (int row = 0; row < 3; ++row) {
            xyz.insert(xyz.end(), {p[0], p[1], static_cast<double>(row)});
        }
    }
    for (const int sides : {0, 1}) {
        for (const double target : {0.0, 0.5}) {
            SCOPED_TRACE(sides * 10 + target);
            KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 3, samples, t, xyz, 1);
            const std::vector<double> targets(static_cast<std::size_t>(samples) * 2, target);
            fitting.SetEndScalars(2, samples, targets.data());
            ASSERT_TRUE(fitting.FitToTolerance(1e-4, nullptr, nullptr, nullptr, nullptr, 0, sides, 0.0087, 0.1, 0,
                                               true));
            EXPECT_NEAR(fitting.GetCurvatureDeviation(), target > 0.0 ? 1.0 : 0.0, 1e-6);
            EXPECT_LE(fitting.GetPositionDeviation(), 1e-4);
        }
    }
}

TEST(MonoFormTolerance, HomogeneousSamplesGiveARationalFit) {
    // Points of a helix with varying weights in homogeneous coordinates.
    const int samples = 80;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    const std::vector<double> xyz = MonoFormToleranceSample(Helix, t);
    std::vector<double> homogeneous;
    for (int i = 0; i < samples; ++i) {
        const double w = 1.0 + 0.3 * t[static_cast<std::size_t>(i)];
        const double* p = &xyz[static_cast<std::size_t>(i) * 3];
        homogeneous.insert(homogeneous.end(), {w * p[0], w * p[1], w * p[2], w});
    }
    KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 4, 1, samples, t, homogeneous, 1);
    fitting.SetContinuitySides(0);
    ASSERT_TRUE(fitting.FitToTolerance(1e-4, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.0087, 0.1, 0, true));
    HevKrRefPtr<KrxNurbsMonoForm> family;
    double deviation = -1.0;
    fitting.GetResult(family, &deviation);
    ASSERT_TRUE(family);
    EXPECT_TRUE(family->IsRational());
    const double own = ParametricMax(*family, t, xyz);
    EXPECT_LE(own, 1e-4);
    EXPECT_NEAR(deviation, own, 1e-12);
}

TEST(MonoFormTolerance, FoldedPolygonRaisesTheSmoothing) {
    // Heavy noise on many knots folds the control polygon: with the
    // smoothing-limit rule on, the weight is raised (never beyond the limit)
    // and the fit still ends with a family.
    const int samples = 40;
    const std::vector<double> t = Uniform(samples, 0.0, 1.0);
    std::vector<double> xyz = MonoFormToleranceSample(Helix, t);
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (double& v : xyz) {
        v += noise(engine);
    }
    std::vector<double> knots = Uniform(31, 0.0, 1.0);
    KrxMonoFormFitting plain(Clamped(4, knots), 3, 1, samples, t, xyz, 1);
    ASSERT_TRUE(plain.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> folded;
    plain.GetResult(folded);
    ASSERT_FALSE(folded->CheckControlPoints(false, nullptr));

    KrxMonoFormFitting fitting(Clamped(4, knots), 3, 1, samples, t, xyz, 1);
    fitting.SetSmoothingLimit(1, 50.0);
    ASSERT_TRUE(fitting.FitToTolerance(1e-6, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.0087, 0.1, 0, true));
    EXPECT_GT(fitting.GetSmoothingWeight(), 0.0);
    EXPECT_LE(fitting.GetSmoothingWeight(), 50.0);
    HevKrRefPtr<KrxNurbsMonoForm> family;
    fitting.GetResult(family);
    ASSERT_TRUE(family);
}
