// Scaling commutes with evaluation on rational surfaces: every point of the
// scaled surface is the scaled point of the original (scalings are affine,
// and the weights stay).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace {

// The scaling of the point by hand: along the unit direction when it is not
// zero, uniformly about the centre otherwise.
void ScalePoint(const double* q, const double* c, double s, const double* d, double* out) {
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0) {
        const double e[3] = {d[0] / length, d[1] / length, d[2] / length};
        const double along = (q[0] - c[0]) * e[0] + (q[1] - c[1]) * e[1] + (q[2] - c[2]) * e[2];
        for (int k = 0; k < 3; ++k) {
            out[k] = q[k] + (s - 1.0) * along * e[k];
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            out[k] = c[k] + s * (q[k] - c[k]);
        }
    }
}

TEST(RationalSurfaceScale, EveryPointIsTheScaledPoint) {
    const double sphereCentre[3] = {0.5, -1.0, 2.0};
    const std::vector<KrxNurbsDiPar> surfaces = {SurfaceShapes::UnevenRational(),
                                                 SurfaceShapes::SphereOctant(1.7, sphereCentre)};
    struct Scaling {
        double centre[3];
        double factor;
        double direction[3];
    };
    const Scaling scalings[] = {
        {{0.3, -0.2, 0.9}, 2.5, {0.0, 0.0, 0.0}},   // uniform
        {{1.0, 1.0, -1.0}, 0.4, {0.0, 0.0, 3.0}},   // along z
        {{-0.5, 2.0, 0.1}, -1.5, {1.0, -2.0, 0.5}}, // along an oblique axis, mirrored
    };
    for (std::size_t si = 0; si < surfaces.size(); ++si) {
        const KrxNurbsDiPar& original = surfaces[si];
        ASSERT_TRUE(original.IsRational());
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        original.GetDomain(u0, u1, v0, v1);
        for (const Scaling& sc : scalings) {
            KrxNurbsDiPar scaled(original);
            scaled.Scale(Krx3DPoint(sc.centre), sc.factor, Krx3DVector(sc.direction));
            for (int i = 0; i <= 8; ++i) {
                for (int j = 0; j <= 8; ++j) {
                    const double uv[2] = {u0 + (u1 - u0) * i / 8.0, v0 + (v1 - v0) * j / 8.0};
                    std::vector<double> p;
                    std::vector<double> q;
                    original.EvaluatePoint(uv, p);
                    scaled.EvaluatePoint(uv, q);
                    ASSERT_EQ(q.size(), 3u);
                    double expected[3];
                    ScalePoint(p.data(), sc.centre, sc.factor, sc.direction, expected);
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_NEAR(q[static_cast<std::size_t>(k)], expected[k], 1e-12)
                            << "surface " << si << " factor " << sc.factor << " at " << uv[0] << "," << uv[1];
                    }
                }
            }
        }
    }
}

}  // namespace
