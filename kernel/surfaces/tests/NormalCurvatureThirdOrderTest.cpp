// The third-order term of the normal curvature on a graph surface
// S(u, v) = (u, v, f(u)), where along (1, 0) it has the closed form
// (f''' (1 + f'^2) - 3 f' f''^2) / (1 + f'^2)^3.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"

namespace {

struct Jet {
    double d1, d2, d3;  // f', f'', f''' at the evaluation point
};

double ExpectedThirdOrderTerm(const Jet& f) {
    const double w = 1.0 + f.d1 * f.d1;
    return (f.d3 * w - 3.0 * f.d1 * f.d2 * f.d2) / (w * w * w);
}

// The cubic f(u) = f' (u - u0) + f''/2 (u - u0)^2 + f'''/6 (u - u0)^3 over
// [0, 1] as a Bezier surface of order 4 in U and 2 in V: x = u through the
// Bezier points 0, 1/3, 2/3, 1, y = v, z = f(u).
KrxNurbsDiPar GraphSurface(const Jet& f, double u0) {
    // Power coefficients of f in u.
    const double c3 = f.d3 / 6.0;
    const double c2 = 0.5 * f.d2 - 3.0 * c3 * u0;
    const double c1 = f.d1 - f.d2 * u0 + 3.0 * c3 * u0 * u0;
    const double c0 = -f.d1 * u0 + 0.5 * f.d2 * u0 * u0 - c3 * u0 * u0 * u0;
    const double z[4] = {c0, c0 + c1 / 3.0, c0 + 2.0 * c1 / 3.0 + c2 / 3.0, c0 + c1 + c2 + c3};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.push_back(i / 3.0);
            net.push_back(static_cast<double>(j));
            net.push_back(z[i]);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

TEST(NormalCurvatureThirdOrder, GraphSurfaceAlongU) {
    const Jet jets[] = {{0.75, 3.0, 6.0}, {-0.4, 1.5, -2.0}, {0.0, 2.0, 5.0}};
    const double u0 = 0.45;
    for (const Jet& f : jets) {
        const KrxNurbsDiPar surface = GraphSurface(f, u0);
        const double uv[2] = {u0, 0.3};
        std::vector<double> S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv;
        surface.EvaluateUpToThird(uv, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
        // The surface is the graph it was built as.
        ASSERT_NEAR(S[0], u0, 1e-14);
        ASSERT_NEAR(S[2], 0.0, 1e-14);
        ASSERT_NEAR(Su[2], f.d1, 1e-12);
        ASSERT_NEAR(Suu[2], f.d2, 1e-12);
        ASSERT_NEAR(Suuu[2], f.d3, 1e-11);

        Krx3DVector normal;
        double rate = 0.0;
        double rateArc = 0.0;
        double third = 0.0;
        const double kn = NormalCurvatureDerivativesFromDerivatives(Krx2DVector(1.0, 0.0), Su, Sv, Suu, Suv, Svv,
                                                                    Suuu, Suuv, Suvv, Svvv, normal, rate, rateArc,
                                                                    third);
        const double w = 1.0 + f.d1 * f.d1;
        EXPECT_NEAR(kn, f.d2 / std::pow(w, 1.5), 1e-12) << f.d1;
        EXPECT_NEAR(third, ExpectedThirdOrderTerm(f), 1e-11) << f.d1 << " " << f.d2 << " " << f.d3;
    }
}

}  // namespace
