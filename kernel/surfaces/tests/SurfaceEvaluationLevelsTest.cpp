// Evaluation at a low derivative level gives exactly the values of the full
// evaluation: the point and the first and second derivatives do not depend
// on how many higher derivatives a caller asks for, for every pair of orders,
// storage dimension, rational or not, side flag and parameter (interior,
// on knots, outside the domain).
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceDerivativeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A knot vector of the order with an interior knot of full multiplicity
// minus one (a C0 joint for order > 1), one double knot and simple knots.
KrxKnotVector MixedKnots(int order) {
    const int joint = std::max(order - 1, 1);
    return SurfaceDerivativeTestSupport::Knots(order, {0.0, 0.4, 0.9, 1.3, 2.0}, {order, 1, joint, std::min(2, order), order});
}

// Values of every array up to `level` from one EvaluateRaw call; arrays of
// higher orders are given only up to `level`.
std::vector<double> EvaluateAtLevel(const KrxNurbsDiPar& s, const double* uv, bool sideU, bool sideV, int level) {
    const int dim = s.GetDimension();
    const int count = (level + 1) * (level + 2) / 2;
    std::vector<double> values(static_cast<std::size_t>(21 * dim), -123.0);
    double* a[21] = {};
    for (int k = 0; k < count; ++k) {
        a[k] = &values[static_cast<std::size_t>(k * dim)];
    }
    s.EvaluateRaw(uv, sideU, sideV, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                  a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20]);
    values.resize(static_cast<std::size_t>(count * dim));
    return values;
}

}  // namespace

TEST(SurfaceEvaluationLevels, LowLevelsGiveTheValuesOfTheFullEvaluation) {
    struct NetKind {
        int geometricDim;
        bool rational;
        int fullLevel;  // rational nets above four stored values stop at 3
    };
    const NetKind kinds[] = {{3, false, 5}, {2, false, 5}, {4, false, 5}, {3, true, 5}, {2, true, 5}, {4, true, 3}};
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> inside(0.0, 2.0);
    std::uniform_real_distribution<double> around(-0.3, 2.3);
    unsigned long long seed = 1;
    for (int orderU = 1; orderU <= 8; ++orderU) {
        for (int orderV = 1; orderV <= 8; ++orderV) {
            for (const NetKind& kind : kinds) {
                const KrxNurbsDiPar s =
                    SurfaceDerivativeTestSupport::RandomNetSurface(MixedKnots(orderU), MixedKnots(orderV), kind.geometricDim, kind.rational, seed++,
                                     false);
                std::vector<std::vector<double>> parameters = {{0.9, 1.3}, {0.0, 2.0}, {2.0, 0.4}, {0.4, 0.9}};
                for (int k = 0; k < 6; ++k) {
                    parameters.push_back({inside(random), inside(random)});
                    parameters.push_back({around(random), around(random)});
                }
                for (const std::vector<double>& uv : parameters) {
                    for (int sides = 0; sides < 4; ++sides) {
                        const bool sideU = (sides & 1) != 0;
                        const bool sideV = (sides & 2) != 0;
                        const std::vector<double> full = EvaluateAtLevel(s, uv.data(), sideU, sideV, kind.fullLevel);
                        for (int level = 0; level <= 2; ++level) {
                            const std::vector<double> low = EvaluateAtLevel(s, uv.data(), sideU, sideV, level);
                            for (std::size_t i = 0; i < low.size(); ++i) {
                                ASSERT_EQ(low[i], full[i])
                                    << "orders " << orderU << " x " << orderV << ", dim " << kind.geometricDim
                                    << (kind.rational ? " rational" : "") << ", level " << level << ", value " << i
                                    << ", uv (" << uv[0] << ", " << uv[1] << "), sides " << sides;
                            }
                        }
                    }
                }
            }
        }
    }
}
