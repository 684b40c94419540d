// The largest-curvature search of a curve family at C0 and C1 knots, where
// the curvature jumps: against a dense scan of OpenCASCADE's curvature
// (GeomLProp_CLProps on a twin) inside each span up to both of its ends,
// refined about its best sample, in both search modes.
#include <gtest/gtest.h>

#include <GeomLProp_CLProps.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "testing/KrxGoldenSection.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

// A wave of `spans` spans with inner knots of multiplicity `inner` (order - 2
// for C1, order - 1 for C0), rational with uneven weights when asked.
KrxNurbsMonoForm Wave(int order, int spans, int inner, bool rational, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> knots = {0.0};
    std::vector<int> mult = {order};
    double t = 0.0;
    for (int s = 1; s <= spans; ++s) {
        t += 0.5 + unit(gen);
        knots.push_back(t);
        mult.push_back(s == spans ? order : inner);
    }
    const KrxKnotVector kv(order, spans + 1, knots.data(), mult.data());
    std::vector<double> values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        const double w = rational ? 0.4 + 1.6 * unit(gen) : 1.0;
        const double p[3] = {4.0 * i + unit(gen), 3.0 * std::sin(1.3 * i) + unit(gen), unit(gen)};
        for (double c : p) values.push_back(rational ? c * w : c);
        if (rational) values.push_back(w);
    }
    return KrxNurbsMonoForm(values, kv, rational ? 4 : 3, 1, rational);
}

// The largest curvature by the peer: per span 4000 samples from just inside
// its start to just inside its end (the span's own side of each knot), every
// sampled peak refined by golden sections.
double PeerLargest(const KrxNurbsMonoForm& curve) {
    Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(curve);
    GeomLProp_CLProps props(twin, 2, 1e-12);
    auto kappa = [&](double t) {
        props.SetParameter(t);
        return props.Curvature();
    };
    const KrxKnotVector& kv = curve.GetKnotVectorConst();
    double best = -1.0;
    for (int i = 1; i < kv.GetNumberOfKnots(); ++i) {
        best = std::max(best, KrxGoldenSection::LargestOnSpan(kappa, kv.GetKnot(i - 1), kv.GetKnot(i), 4000));
    }
    return best;
}

TEST(LargestCurvature, BothSidesOfC0AndC1KnotsAndTheMaximumBetweenSamples) {
    unsigned seed = 40;
    int atKnot = 0;
    for (int order : {3, 4, 6}) {
        for (int drop : {1, 2}) {  // inner multiplicity order - 1 (C0) or order - 2 (C1)
            if (order - drop < 1) continue;
            for (bool rational : {false, true}) {
                for (int trial = 0; trial < 3; ++trial) {
                    const KrxNurbsMonoForm curve = Wave(order, 3 + trial, order - drop, rational, ++seed);
                    const double expected = PeerLargest(curve);
                    for (bool perSpan : {true, false}) {
                        SCOPED_TRACE(testing::Message() << "order " << order << (drop == 1 ? " C0" : " C1")
                                                        << (rational ? " rational" : "") << " seed " << seed
                                                        << (perSpan ? " per span" : " whole domain"));
                        Krx3DPoint point;
                        double parameter = -1.0;
                        const double found = curve.FindMaxCurvaturePoint(point, 1, &parameter, perSpan);
                        EXPECT_NEAR(found, expected, 1e-9 * expected);
                        // The point is the curve's at the parameter found.
                        double p[3];
                        curve.EvaluateFormRaw(parameter, true, 0, p);
                        EXPECT_LT(point.DistanceTo(Krx3DPoint(p)), 1e-9 * (1.0 + point.DistanceTo(Krx3DPoint())));
                        const KrxKnotVector& kv = curve.GetKnotVectorConst();
                        for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
                            atKnot += perSpan && parameter == kv.GetKnot(i);
                        }
                    }
                }
            }
        }
    }
    // The sample holds curves whose largest curvature sits on one side of a
    // joint.
    EXPECT_GE(atKnot, 3);
}

TEST(LargestCurvature, AJumpAtAC1KnotIsReadOnTheSideWhereItIsLarger) {
    // Two parabolic spans meeting at their vertices at t = 1 (a double knot
    // of a quadratic: C1), y = c x^2 with c = 1 on one side and 0.1 on the
    // other: the curvature rises to 2 towards the knot on the steep side and
    // is 0.2 there on the other.
    for (bool steepLeft : {true, false}) {
        const double l = steepLeft ? 1.0 : 0.1, r = steepLeft ? 0.1 : 1.0;
        const std::vector<double> values = {-1, l, 0, -0.5, 0, 0, 0, 0, 0, 0.5, 0, 0, 1, r, 0};
        const double knots[3] = {0.0, 1.0, 2.0};
        const int mult[3] = {3, 2, 3};
        const KrxNurbsMonoForm curve(values, KrxKnotVector(3, 3, knots, mult), 3, 1, false);
        for (bool perSpan : {true, false}) {
            for (int samples : {-1, 0, 1, 4}) {
                SCOPED_TRACE(testing::Message() << (steepLeft ? "steep left" : "steep right") << " samples "
                                                << samples << (perSpan ? " per span" : ""));
                Krx3DPoint point;
                double parameter = -1.0;
                EXPECT_NEAR(curve.FindMaxCurvaturePoint(point, samples, &parameter, perSpan), 2.0, 1e-12);
                EXPECT_EQ(parameter, 1.0);
                EXPECT_LT(point.DistanceTo(Krx3DPoint(0.0, 0.0, 0.0)), 1e-15);
            }
        }
    }
}

}  // namespace
