// Measures of curve families: control-polygon length, the point of largest
// curvature, principal normals and torsion.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "testing/KrxTestCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Values = std::vector<double>;

constexpr double kNurbsLengthTorsionPi = 3.14159265358979323846;

// y = x^2 for x in [-1, 1] as a quadratic Bezier on [0, 1]: x = 2t - 1.
KrxNurbsMonoForm Parabola() {
    return KrxNurbsMonoForm(Values{-1.0, 1.0, 0.0, 0.0, -1.0, 0.0, 1.0, 1.0, 0.0}, KrxKnotVector(3, 0.0, 1.0, 0.001),
                            3, 1, false);
}

// Exact quarter circle of radius r about the origin in the xy plane.
KrxNurbsMonoForm NurbsLengthTorsionQuarterCircle(double r) {
    const double w = std::sqrt(0.5);
    return KrxNurbsMonoForm(Values{r, 0.0, 0.0, 1.0, r * w, r * w, 0.0, w, 0.0, r, 0.0, 1.0},
                            KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
}

TEST(NurbsLength, ArcLengthOfAQuarterCircleAndAParabola) {
    const double r = 2.5;
    const KrxNurbsMonoForm arc = NurbsLengthTorsionQuarterCircle(r);
    // The rational quarter circle is exact, so its length is r * pi / 2 up to
    // the integration tolerance.
    EXPECT_NEAR(arc.GetFormLength(0), r * kNurbsLengthTorsionPi / 2.0, 1e-3);
    // Reversed bounds measure nothing; the whole domain is the form's length.
    EXPECT_EQ(arc.Length(0.8, 0.2, 0), 0.0);
    EXPECT_DOUBLE_EQ(arc.Length(0.0, 1.0, 0), arc.GetFormLength(0));
    // Lengths add up over adjacent ranges.
    EXPECT_NEAR(arc.Length(0.0, 0.3, 0) + arc.Length(0.3, 1.0, 0), arc.GetFormLength(0), 1e-6);

    // y = x^2 on [-1, 1]: length = sqrt(5) + asinh(2) / 2.
    const KrxNurbsMonoForm parabola = Parabola();
    EXPECT_NEAR(parabola.GetFormLength(0), std::sqrt(5.0) + std::asinh(2.0) / 2.0, 1e-3);
}

TEST(NurbsLength, ControlPolygonLengthBounds) {
    // Legs of lengths 3, 4 and 5 (3-4-5 steps).
    const Values values = {0, 0, 0, 3, 0, 0, 3, 4, 0, 6, 8, 0};
    const KrxNurbsMonoForm f(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    EXPECT_DOUBLE_EQ(f.ControlPolygonLength(0, 0, 3), 12.0);
    EXPECT_DOUBLE_EQ(f.ControlPolygonLength(0, 3, 1), 12.0);  // first >= last: whole polygon
    EXPECT_DOUBLE_EQ(f.ControlPolygonLength(0, 0, 4), 12.0);  // last beyond the points
    EXPECT_DOUBLE_EQ(f.ControlPolygonLength(0, -1, 2), 12.0);
    EXPECT_DOUBLE_EQ(f.ControlPolygonLength(0, 1, 2), 4.0);
    EXPECT_DOUBLE_EQ(f.ControlPolygonLength(0, 1, 3), 9.0);

    // Rational: measured on the stored values, weight included.
    const KrxNurbsMonoForm r(Values{0, 0, 0, 1, 0, 0, 0, 2}, KrxKnotVector(2, 0.0, 1.0, 0.001), 4, 1, true);
    EXPECT_DOUBLE_EQ(r.ControlPolygonLength(0, 0, 1), 1.0);
}

TEST(NurbsCurvatureExtremum, ParabolaPeaksAtItsVertex) {
    const KrxNurbsMonoForm f = Parabola();
    Krx3DPoint point;
    double parameter = -1.0;
    // Three samples per interval: start, middle, end.
    EXPECT_NEAR(f.FindMaxCurvaturePoint(point, -1, &parameter, false), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(parameter, 0.5);
    EXPECT_NEAR(point[0], 0.0, 1e-15);
    EXPECT_NEAR(point[1], 0.0, 1e-15);
    // Default density: max(2N - 1, 40) samples, the vertex lies between two
    // and is found by the refinement between them.
    const double best = f.FindMaxCurvaturePoint(point, 1, &parameter, false);
    EXPECT_NEAR(best, 2.0, 2e-10);
    EXPECT_NEAR(parameter, 0.5, 1e-5);
    EXPECT_NEAR(point[1], point[0] * point[0], 1e-14);
}

TEST(NurbsCurvatureExtremum, SpanWiseSamplingVisitsEverySpan) {
    // The parabola with an inner knot at 0.3: with three samples per span the
    // vertex at 0.5 is not among {0, 0.15, 0.3, 0.3, 0.65, 1}; the peak of
    // the samples of the second span is refined to it.
    KrxNurbsMonoForm f = Parabola();
    f.InsertKnot(0.3, 1);
    Krx3DPoint point;
    double parameter = -1.0;
    const double best = f.FindMaxCurvaturePoint(point, -1, &parameter, true);
    EXPECT_NEAR(parameter, 0.5, 1e-5);
    EXPECT_NEAR(best, 2.0, 2e-10);
}

TEST(NurbsCurvatureExtremum, StraightAndPlanarFamilies) {
    const KrxNurbsMonoForm line;  // (0,0,0) to (1,1,1)
    Krx3DPoint point(5.0, 5.0, 5.0);
    double parameter = -1.0;
    EXPECT_EQ(line.FindMaxCurvaturePoint(point, 1, &parameter, false), 0.0);
    EXPECT_EQ(parameter, 0.0);
    EXPECT_EQ(point[0], 0.0);

    const KrxNurbsMonoForm planar(Values{0.0, 0.0, 1.0, 2.0, 2.0, 0.0}, KrxKnotVector(3, 0.0, 1.0, 0.001), 2, 1,
                                  false);
    Krx3DPoint untouched(7.0, 7.0, 7.0);
    double p = 3.0;
    EXPECT_EQ(planar.FindMaxCurvaturePoint(untouched, 1, &p, false), -1.0);
    EXPECT_EQ(untouched[0], 7.0);
    EXPECT_EQ(p, 3.0);
}

TEST(NurbsPrincipalNormal, CircleNormalPointsToTheCentre) {
    const KrxNurbsMonoForm f = NurbsLengthTorsionQuarterCircle(2.5);
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        Values p;
        f.EvaluateForm(t, 0, p);
        Krx3DVector n;
        f.GetFormPrincipalNormal(t, 0, n);
        EXPECT_NEAR(n.Length(), 1.0, 1e-14);
        EXPECT_NEAR(n[0], -p[0] / 2.5, 1e-12) << t;
        EXPECT_NEAR(n[1], -p[1] / 2.5, 1e-12) << t;
        EXPECT_NEAR(n[2], 0.0, 1e-15);
    }
    Values all;
    f.GetPrincipalNormals(0.5, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(all[0], -std::sqrt(0.5), 1e-12);

    // Not 3-D: zeros from the raw form, the vector form untouched.
    const KrxNurbsMonoForm planar(Values{0.0, 0.0, 1.0, 2.0, 2.0, 0.0}, KrxKnotVector(3, 0.0, 1.0, 0.001), 2, 1,
                                  false);
    double raw[2] = {5.0, 5.0};
    planar.GetFormPrincipalNormalRaw(0.5, 0, raw);
    EXPECT_EQ(raw[0], 0.0);
    EXPECT_EQ(raw[1], 0.0);
    Krx3DVector kept(1.0, 2.0, 3.0);
    planar.GetFormPrincipalNormal(0.5, 0, kept);
    EXPECT_EQ(kept[2], 3.0);
}

TEST(NurbsTorsion, HelixDerivativesGiveTheClosedForm) {
    struct Case {
        double r;
        double c;
    };
    for (const Case h : {Case{1.0, 1.0}, Case{2.0, 0.5}, Case{0.3, -1.2}}) {
        for (double t : {0.0, 0.7, 2.0, -4.0}) {
            const Values d1 = {-h.r * std::sin(t), h.r * std::cos(t), h.c};
            const Values d2 = {-h.r * std::cos(t), -h.r * std::sin(t), 0.0};
            const Values d3 = {h.r * std::sin(t), -h.r * std::cos(t), 0.0};
            EXPECT_NEAR(TorsionFromDerivatives(d1, d2, d3), h.c / (h.r * h.r + h.c * h.c), 1e-14);
        }
    }
    EXPECT_DOUBLE_EQ(TorsionFromDerivatives(Values{0, 1, 1}, Values{-1, 0, 0}, Values{0, -1, 0}), 0.5);
    // Vectors of other sizes and straight segments give 0.
    EXPECT_EQ(TorsionFromDerivatives(Values{0, 1, 1, 0}, Values{-1, 0, 0}, Values{0, -1, 0}), 0.0);
    const double a[3] = {1.0, 0.0, 0.0};
    const double b[3] = {2.0, 0.0, 0.0};
    const double c[3] = {0.0, 0.0, 1.0};
    EXPECT_EQ(TorsionFromDerivatives(a, b, c), 0.0);
}

TEST(NurbsTorsion, FittedHelixHasTheHelixTorsion) {
    // A helix r = 1.5, c = 0.8 over one turn, fitted by an order-8 family
    // through dense samples.
    const double r = 1.5;
    const double c = 0.8;
    HevKrRefPtr<KrxNurbsMonoForm> helix = KrxTestCurves::FittedHelix(r, c);
    ASSERT_TRUE(helix);
    const double expected = c / (r * r + c * c);
    Values torsions;
    for (double t : {0.5, 1.3, 3.0, 4.4, 5.9}) {
        // The fit itself: points within 1e-8 of the helix.
        Values p;
        helix->EvaluateForm(t, 0, p);
        ASSERT_NEAR(p[0], r * std::cos(t), 1e-8);
        ASSERT_NEAR(p[2], c * t, 1e-8);
        EXPECT_NEAR(helix->GetFormTorsion(t, 0), expected, 1e-5 * expected) << t;
        helix->GetTorsions(t, torsions);
        ASSERT_EQ(torsions.size(), 1u);
        EXPECT_EQ(torsions[0], helix->GetFormTorsion(t, 0));
    }
}

TEST(NurbsTorsion, PlanarCurvesHaveNone) {
    const KrxNurbsMonoForm circle = NurbsLengthTorsionQuarterCircle(2.0);
    for (double t : {0.1, 0.5, 0.9}) {
        EXPECT_NEAR(circle.GetFormTorsion(t, 0), 0.0, 1e-14);
    }
    const KrxNurbsMonoForm planar(Values{0.0, 0.0, 1.0, 2.0, 2.0, 0.0}, KrxKnotVector(3, 0.0, 1.0, 0.001), 2, 1,
                                  false);
    EXPECT_EQ(planar.GetFormTorsion(0.5, 0), 0.0);
}

}  // namespace

namespace {

// A rough family over irregular knots (a double knot in the middle when
// asked): a wave along X with seeded noise in all three coordinates,
// rational with noisy weights when asked.
KrxNurbsMonoForm RoughSpine(int order, int spans, bool rational, bool doubleKnot, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> knots;
    std::vector<int> mults;
    double t = 0.0;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(t);
        mults.push_back(k == 0 || k == spans ? order : (doubleKnot && k == spans / 2 ? 2 : 1));
        t += 0.5 + 1.5 * std::fabs(noise(random));
    }
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), mults.data());
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        const double w = rational ? 1.0 + 0.7 * noise(random) : 1.0;
        const double p[3] = {10.0 * i + 3.0 * noise(random), 6.0 * std::sin(0.8 * i) + 2.0 * noise(random),
                             2.0 * noise(random)};
        for (double c : p) values.push_back(rational ? c * w : c);
        if (rational) values.push_back(w);
    }
    return KrxNurbsMonoForm(values, kv, rational ? 4 : 3, 1, rational);
}

struct RoughCase {
    int order, spans;
    bool rational, doubleKnot;
};

const RoughCase kRoughCases[] = {{3, 4, false, false}, {4, 3, false, false}, {4, 9, false, false},
                                 {4, 5, true, false},  {4, 4, false, true},  {5, 4, false, true},
                                 {6, 3, true, true},   {8, 3, false, false}};

}  // namespace

TEST(NurbsCurvatureExtremum, SpanWiseSearchFindsTheLargestCurvatureOfRoughFamilies) {
    // Families whose curvature is continuous (at least C2): against a
    // brute-force search of 20000 samples a span and a fine scan around the
    // best of them. (Knots of lower continuity: LargestCurvatureTest.)
    unsigned seed = 7;
    for (const RoughCase& c : kRoughCases) {
        if (c.order < (c.doubleKnot ? 5 : 4)) continue;
        for (int trial = 0; trial < 4; ++trial) {
            const KrxNurbsMonoForm f = RoughSpine(c.order, c.spans, c.rational, c.doubleKnot, ++seed);
            const KrxKnotVector& kv = f.GetKnotVectorConst();
            SCOPED_TRACE(testing::Message() << "order " << c.order << " spans " << c.spans << " seed " << seed);
            double dense = -1.0, tDense = 0.0;
            for (int i = 1; i < kv.GetNumberOfKnots(); ++i) {
                const double a = kv.GetKnot(i - 1), b = kv.GetKnot(i);
                for (int j = 0; j <= 20000; ++j) {
                    const double s = a + (b - a) * j / 20000.0;
                    const double k = std::fabs(f.CurvatureAt(s, 0));
                    if (k > dense) {
                        dense = k;
                        tDense = s;
                    }
                }
            }
            const double h = (kv.GetLastKnot() - kv.GetFirstKnot()) / 20000.0;
            for (int j = -1000; j <= 1000; ++j) {
                const double s = std::clamp(tDense + h * j / 1000.0, kv.GetFirstKnot(), kv.GetLastKnot());
                dense = std::max(dense, std::fabs(f.CurvatureAt(s, 0)));
            }
            Krx3DPoint point;
            double parameter = -1.0;
            const double found = f.FindMaxCurvaturePoint(point, 16, &parameter, true);
            EXPECT_LE(found, dense * (1.0 + 1e-9));
            EXPECT_GE(found, dense * (1.0 - 1e-9));
        }
    }
}
