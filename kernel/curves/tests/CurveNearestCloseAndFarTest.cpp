// The global nearest point of curve families for points very close to the
// curve and for curves far from the origin: the search forms the squared
// distance and its slope from parts that do not depend on the point, where
// digits are easily lost, so these are the points where a span could be
// dropped that holds the nearest point. Checked against an independent
// brute-force minimum from plain evaluation.
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "testing/KrxCurveBruteForce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A clamped random family on [0, 1] with control points in a cube of side
// 10 around `centre`.
HevKrRefPtr<KrxNurbsMonoForm> RandomCurveAround(std::mt19937& rng, int order, int spans, bool rational,
                                                const double* centre) {
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    const KrxKnotVector kv(order, spans + 1, knots.data(), mult.data());
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::uniform_real_distribution<double> weight(0.2, 4.0);
    std::vector<double> values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        const double w = rational ? weight(rng) : 1.0;
        for (int c = 0; c < 3; ++c) {
            values.push_back(w * (centre[c] + coordinate(rng)));
        }
        if (rational) {
            values.push_back(w);
        }
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, rational ? 4 : 3, 1, rational));
}

TEST(CurveNearestCloseAndFar, PointsOnAndNextToCurvesAwayFromTheOriginHaveNoMiss) {
    std::mt19937 rng(4177);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> direction(-1.0, 1.0);
    // Distances of the points from the curve: on it (up to rounding), very
    // close, and at about the control net's size.
    const double gaps[] = {0.0, 1e-7, 1e-4, 1e-2, 3.0};
    int misses = 0;
    for (const double far : {0.0, 1e3}) {
        const double centre[3] = {far, -0.5 * far, 0.25 * far};
        for (int order = 2; order <= 8; ++order) {
            for (const bool rational : {false, true}) {
                const int spans = 1 + static_cast<int>(rng() % 5);
                auto curve = RandomCurveAround(rng, order, spans, rational, centre);
                KrxNormalProjOnCrv projector(curve.Get());
                for (const double gap : gaps) {
                    double c[3];
                    EvaluateCurve3(*curve, unit(rng), c);
                    const double d[3] = {direction(rng), direction(rng), direction(rng)};
                    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    const Krx3DPoint p(c[0] + gap * d[0] / n, c[1] + gap * d[1] / n, c[2] + gap * d[2] / n);
                    const double reference = KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0);
                    double t = -1.0;
                    curve->ClosestParameter(p, t);
                    double s = -1.0;
                    projector.ProjectPoint(p, s);
                    const double a = KrxCurveBruteForce::Distance(*curve, p, t);
                    const double b = KrxCurveBruteForce::Distance(*curve, p, s);
                    // Far from the origin too, a foot on the curve must be as
                    // near as plain evaluation finds it.
                    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(a, reference))
                        << "order " << order << " rational " << rational << " gap " << gap << " far " << far
                        << " answer " << a << " reference " << reference;
                    EXPECT_FALSE(KrxCurveBruteForce::IsMiss(b, reference))
                        << "order " << order << " rational " << rational << " gap " << gap << " far " << far
                        << " projector " << b << " reference " << reference;
                    misses += KrxCurveBruteForce::IsMiss(a, reference) + KrxCurveBruteForce::IsMiss(b, reference);
                }
            }
        }
    }
    EXPECT_EQ(misses, 0);
}

}  // namespace
