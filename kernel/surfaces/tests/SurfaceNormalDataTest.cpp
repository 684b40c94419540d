// Normal data of the kernel surface: point, unit normal, curvature tensor and
// partial derivatives in one call, and the shape-operator derivatives of the
// extended form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/linalg/KrxCurvatureOpe.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace {

// Runs KrxNurbsDiPar's combined normal evaluation on sample surfaces and compares its output with
// values reached by other routes: raw partial derivatives, the curvature operator, normal
// derivatives and finite differences. Surfaces() supplies named factories with regular sample
// points, so that one loop body serves several shapes, while ShapeOperatorAt rebuilds the shape
// operator from raw partials as the reference for the eight-value block. Later tests cover
// constant shape operators, a sphere pole and surfaces without a normal. Where output must stay
// unwritten, the buffers are filled with a marker beforehand and read back afterwards.
struct SurfaceNormalDataNamedSurface {
    std::string name;
    std::function<KrxNurbsDiPar()> make;
    double uv[3][2];  // regular sample points
};

std::vector<SurfaceNormalDataNamedSurface> Surfaces() {
    static const double c[3] = {1.0, -2.0, 0.5};
    return {
        {"bicubic", [] { return SurfaceShapes::WavyBicubic(); }, {{0.13, 0.21}, {0.55, 0.66}, {0.87, 0.94}}},
        {"rational", [] { return SurfaceShapes::UnevenRational(); }, {{0.3, 1.4}, {1.0, 2.2}, {1.7, 2.9}}},
        {"sphere", [] { return SurfaceShapes::SphereOctant(2.5, c); }, {{0.2, 0.1}, {0.5, 0.5}, {0.9, 0.8}}},
        {"cylinder", [] { return SurfaceShapes::CylinderQuarter(1.5, 4.0, c); }, {{0.1, 0.2}, {0.5, 0.6}, {0.9, 0.9}}},
    };
}

// Returns the largest absolute componentwise difference, so one bound covers a whole vector or
// tensor. Compared with 0.0 it is an exact check, except that 0.0 and -0.0 count as equal.
double SurfaceNormalDataMaxDiff(const double* a, const double* b, int n) {
    double d = 0.0;
    for (int i = 0; i < n; ++i) {
        d = std::max(d, std::fabs(a[i] - b[i]));
    }
    return d;
}

// Shape operator H = I^-1 II (h11, h12, h21, h22) from the partial
// derivatives at a point, evaluated independently of the code under test.
void ShapeOperatorAt(const KrxNurbsDiPar& s, double u, double v, double* h) {
    // The result leaves through h because ASSERT_TRUE needs a void function. If the tangents give
    // no unit normal, the helper returns before writing h.
    const double uv[2] = {u, v};
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], n[3];
    s.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
    ASSERT_TRUE(Vec3UnitCross(Su, Sv, n));
    const double E = Vec3Dot(Su, Su), F = Vec3Dot(Su, Sv), G = Vec3Dot(Sv, Sv);
    const double L = Vec3Dot(n, Suu), M = Vec3Dot(n, Suv), N = Vec3Dot(n, Svv);
    // E G - F^2 equals |Su x Sv|^2, so the unit cross product above also guards this divisor. The
    // inverse of the first form is (G, -F; -F, E) / det. Example: E = 4, F = 0, G = 1, L = 2, M =
    // 0, N = 3 gives det = 4 and H = (0.5, 0; 0, 3).
    const double det = E * G - F * F;
    h[0] = (G * L - F * M) / det;
    // H is in general not symmetric, so h12 and h21 are stored separately. They trade places if
    // the row order changes, and the block indices in the tests below depend on h11, h12, h21,
    // h22.
    h[1] = (G * M - F * N) / det;
    h[2] = (E * M - F * L) / det;
    h[3] = (E * N - F * M) / det;
}

}  // namespace

TEST(SurfaceNormalData, AgreesWithTheNormalDerivativesAndTheCurvatureOperator) {
    for (const SurfaceNormalDataNamedSurface& ns : Surfaces()) {
        const KrxNurbsDiPar s = ns.make();
        for (const auto& p : ns.uv) {
            SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1]);
            double S[3], N[3], K[6], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
            ASSERT_TRUE(s.EvaluateNormalData(p, true, true, S, N, K, Su, Sv, Suu, Suv, Svv));

            double rS[3], rSu[3], rSv[3], rSuu[3], rSuv[3], rSvv[3];
            s.EvaluateRaw(p, true, true, rS, rSu, rSv, rSuu, rSuv, rSvv);
            // Exact equality is intended: asking for the normal and tensor as well must not change
            // a single value of the plain evaluation.
            EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(S, rS, 3));
            EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(Su, rSu, 3));
            EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(Sv, rSv, 3));
            EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(Suu, rSuu, 3));
            EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(Suv, rSuv, 3));
            EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(Svv, rSvv, 3));

            double n[3];
            // The reference normal is built from the returned tangents in the order Su, Sv.
            // Swapping them would flip its sign and with it the sign of the tensor.
            ASSERT_TRUE(Vec3UnitCross(Su, Sv, n));
            EXPECT_LT(SurfaceNormalDataMaxDiff(N, n, 3), 1e-15);
            // The curvature tensor of the curvature operator.
            KrxCurvatureOpe op;
            std::vector<double> T;
            // The operator receives the same normal and partials, so a difference in T comes from
            // the tensor formula and not from the evaluation. K and T are compared entry by entry,
            // which also fixes the order of the six values.
            ASSERT_TRUE(op.SetupCurvatureTensor(n, Su, Sv, Suu, Suv, Svv, T));
            EXPECT_LT(SurfaceNormalDataMaxDiff(K, T.data(), 6), 1e-12);

            // The extended form gives the same six values and derivatives.
            double eS[3], eN[3], eK[6], b8[8], eSu[3], eSv[3], eSuu[3], eSuv[3], eSvv[3];
            ASSERT_TRUE(s.EvaluateNormalDataExtended(p, true, true, eS, eN, eK, b8, eSu, eSv, eSuu, eSuv, eSvv));
            EXPECT_LT(SurfaceNormalDataMaxDiff(eS, S, 3), 1e-15);
            EXPECT_LT(SurfaceNormalDataMaxDiff(eN, N, 3), 1e-15);
            EXPECT_LT(SurfaceNormalDataMaxDiff(eK, K, 6), 1e-13);
            EXPECT_LT(SurfaceNormalDataMaxDiff(eSuu, Suu, 3), 1e-13);
            EXPECT_LT(SurfaceNormalDataMaxDiff(eSvv, Svv, 3), 1e-13);
        }
    }
}

TEST(SurfaceNormalData, SecondDerivativesComeWithoutTheTensor) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const double uv[2] = {0.3, 0.45};
    // Suv starts at 7 so that a call that leaves it unwritten shows up in the comparison. It is
    // the only partial requested, with the tensor and the other partials passed as null, so the
    // second-derivative flag alone has to trigger its computation.
    double S[3], N[3], Suv[3] = {7, 7, 7};
    ASSERT_TRUE(s.EvaluateNormalData(uv, true, true, S, N, nullptr, nullptr, nullptr, nullptr, Suv, nullptr));
    double rS[3], rSu[3], rSv[3], rSuu[3], rSuv[3], rSvv[3];
    s.EvaluateRaw(uv, true, true, rS, rSu, rSv, rSuu, rSuv, rSvv);
    EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(Suv, rSuv, 3));
}

TEST(SurfaceNormalData, ShapeOperatorDerivativesMatchFiniteDifferences) {
    // Step of the central difference. Its truncation error shrinks with h^2, about 1e-10, while
    // rounding is divided by 2h and grows as h gets smaller. The sample points lie far enough
    // inside the domains for both neighbours to be regular points.
    const double h = 1e-5;
    for (const SurfaceNormalDataNamedSurface& ns : Surfaces()) {
        const KrxNurbsDiPar s = ns.make();
        for (const auto& p : ns.uv) {
            SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1]);
            double S[3], N[3], b8[8];
            ASSERT_TRUE(s.EvaluateNormalDataExtended(p, true, true, S, N, nullptr, b8));
            double hp[4], hm[4];
            // Starting at 1 makes the tolerance absolute for small entries and relative for large
            // ones. The value is kept across both directions, so it only grows at a given point.
            double scale = 1.0;
            for (int d = 0; d < 2; ++d) {
                const double du = d == 0 ? h : 0.0;
                const double dv = d == 1 ? h : 0.0;
                ShapeOperatorAt(s, p[0] + du, p[1] + dv, hp);
                ShapeOperatorAt(s, p[0] - du, p[1] - dv, hm);
                for (int k = 0; k < 4; ++k) {
                    scale = std::max(scale, std::fabs(hp[k]));
                    // The block holds the four u derivatives first, then the four v derivatives,
                    // each in the order h11, h12, h21, h22. For d = 1 and k = 2 the index is 6,
                    // the v derivative of h21.
                    EXPECT_NEAR((hp[k] - hm[k]) / (2.0 * h), b8[4 * d + k], 1e-5 * scale) << "value " << 4 * d + k;
                }
            }
        }
    }
}

TEST(SurfaceNormalData, BlocksCarryTheSecondDerivativesOfTheNormal) {
    for (const SurfaceNormalDataNamedSurface& ns : Surfaces()) {
        const KrxNurbsDiPar s = ns.make();
        for (const auto& p : ns.uv) {
            SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1]);
            double S[3], N[3], K[6], b8[8], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
            ASSERT_TRUE(s.EvaluateNormalDataExtended(p, true, true, S, N, K, b8, Su, Sv, Suu, Suv, Svv));
            double n[3], nu[3], nv[3], nuu[3], nuv[3], nvv[3];
            // S and the partials are passed again, so the identities below use the values as this
            // call leaves them, next to the normal derivatives that belong to them.
            ASSERT_TRUE(s.EvaluateNormalDerivatives(false, p, true, true, S, n, Su, Sv, nu, nv, nullptr, Suu, Suv,
                                                    Svv, nuu, nuv, nvv, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr));
            // nu = -K Su and nv = -K Sv; the shape operator in the (Su, Sv)
            // basis follows from them.
            KrxSymmetric3x3Matrix T;
            // A one-to-one copy works because K lists its six values in the storage order of the
            // symmetric matrix. Changing either order would break the products below.
            for (int i = 0; i < 6; ++i) {
                T[i] = K[i];
            }
            double KSu[3], KSv[3];
            T.Multiply(Su, KSu);
            T.Multiply(Sv, KSv);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(-KSu[i], nu[i], 1e-11);
                EXPECT_NEAR(-KSv[i], nv[i], 1e-11);
            }
            double H[4];
            // The block holds only derivatives of H, so H itself has to come from the reference
            // helper to complete the product rule.
            ShapeOperatorAt(s, p[0], p[1], H);
            // nuu = -(h11_u Su + h21_u Sv) - h11 Suu - h21 Suv,
            // nuv = -(h12_u Su + h22_u Sv) - h12 Suu - h22 Suv
            //     = -(h11_v Su + h21_v Sv) - h11 Suv - h21 Svv,
            // nvv = -(h12_v Su + h22_v Sv) - h12 Suv - h22 Svv.
            double scale = 1.0;
            for (int i = 0; i < 3; ++i) {
                scale = std::max({scale, std::fabs(nuu[i]), std::fabs(nuv[i]), std::fabs(nvv[i])});
            }
            for (int i = 0; i < 3; ++i) {
                // Product rule on nu = -(h11 Su + h21 Sv): the block supplies the derivatives of
                // the coefficients, H multiplies the second partials. Column one of H belongs to
                // nu and column two to nv, hence b8[0] with b8[2] here and b8[1] with b8[3] in the
                // next line.
                const double ruu = -(b8[0] * Su[i] + b8[2] * Sv[i]) - H[0] * Suu[i] - H[2] * Suv[i];
                const double ruvA = -(b8[1] * Su[i] + b8[3] * Sv[i]) - H[1] * Suu[i] - H[3] * Suv[i];
                // The mixed derivative is reached twice, from nv along u and from nu along v. Both
                // must give the same nuv, which ties the u half of the block to the v half.
                const double ruvB = -(b8[4] * Su[i] + b8[6] * Sv[i]) - H[0] * Suv[i] - H[2] * Svv[i];
                const double rvv = -(b8[5] * Su[i] + b8[7] * Sv[i]) - H[1] * Suv[i] - H[3] * Svv[i];
                EXPECT_NEAR(nuu[i], ruu, 1e-11 * scale);
                EXPECT_NEAR(nuv[i], ruvA, 1e-11 * scale);
                EXPECT_NEAR(nuv[i], ruvB, 1e-11 * scale);
                EXPECT_NEAR(nvv[i], rvv, 1e-11 * scale);
            }
        }
    }
}

// On a sphere H is a multiple of the identity, with magnitude 1 / 2.5 = 0.4 whatever the
// parametrization, and on a plane it is zero. Its derivatives therefore vanish even though the
// partials of the sphere vary. The samples stay away from the pole at u = 0.
TEST(SurfaceNormalData, UmbilicAndFlatSurfacesHaveConstantShapeOperators) {
    const double c[3] = {1.0, -2.0, 0.5};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(2.5, c);
    const KrxNurbsDiPar flat = SurfaceShapes::FlatPatch();
    for (const KrxNurbsDiPar* s : {&sphere, &flat}) {
        for (double u : {0.3, 0.8}) {
            for (double v : {0.2, 0.7}) {
                const double uv[2] = {u, v};
                double S[3], N[3], b8[8];
                ASSERT_TRUE(s->EvaluateNormalDataExtended(uv, true, true, S, N, nullptr, b8));
                for (double x : b8) {
                    EXPECT_NEAR(0.0, x, 1e-12);
                }
            }
        }
    }
}

TEST(SurfaceNormalData, PoleGivesTheApproachedNormalButNoShapeOperatorDerivatives) {
    const double r = 2.5;
    const double c[3] = {1.0, -2.0, 0.5};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(r, c);
    for (double v : {0.0, 0.4, 1.0}) {
        SCOPED_TRACE(testing::Message() << "v=" << v);
        // The edge u = 0 of the octant collapses to one point, so Sv vanishes for any v and Su x
        // Sv cannot supply the normal directly.
        const double uv[2] = {0.0, v};
        double S[3], N[3], K[6], Su[3], Sv[3];
        ASSERT_TRUE(sphere.EvaluateNormalData(uv, true, true, S, N, K, Su, Sv));
        EXPECT_LT(Vec3Length(Sv), 1e-12);
        EXPECT_NEAR(1.0, Vec3Length(N), 1e-14);
        // The pole lies on the z axis through the centre, so the normal is (0, 0, 1) or (0, 0,
        // -1). The absolute value leaves the orientation open.
        EXPECT_NEAR(1.0, std::fabs(N[2]), 1e-9);
        double expected[3];
        Vec3Subtract(S, c, expected);
        EXPECT_NEAR(r, Vec3Length(expected), 1e-12);

        // In the degenerate parameter basis the shape operator has no limit:
        // block8 is refused, everything else is delivered as above.
        double eS[3], eN[3], eK[6], eSu[3], eSv[3];
        // The marker 9 reveals a partly written block. False here means only that the block was
        // refused, so the other outputs are still compared with the plain call.
        double b8[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        EXPECT_FALSE(sphere.EvaluateNormalDataExtended(uv, true, true, eS, eN, eK, b8, eSu, eSv));
        EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(eN, N, 3));
        EXPECT_LT(SurfaceNormalDataMaxDiff(eK, K, 6), 1e-12);
        EXPECT_EQ(0.0, SurfaceNormalDataMaxDiff(eSu, Su, 3));
        for (double x : b8) {
            EXPECT_EQ(9.0, x);
        }
        // Without block8 the extended form is the plain one.
        EXPECT_TRUE(sphere.EvaluateNormalDataExtended(uv, true, true, eS, eN, eK, nullptr));
    }
}

TEST(SurfaceNormalData, NoNormalGivesFalse) {
    // A patch collapsed to one point.
    std::vector<double> net(2 * 2 * 3, 1.0);
    // Four control points at (1, 1, 1) make both tangents zero across the patch, and no
    // neighbouring point offers a normal to approach either.
    const KrxNurbsDiPar point(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    const double uv[2] = {0.5, 0.5};
    double S[3], N[3], K[6], b8[8];
    EXPECT_FALSE(point.EvaluateNormalData(uv, true, true, S, N, K));
    EXPECT_FALSE(point.EvaluateNormalDataExtended(uv, true, true, S, N, K, b8));

    // A surface in the plane (dimension 2) has no normal: nothing written.
    const std::vector<double> net2 = {0, 0, 0, 1, 1, 0, 1, 1};
    // Two coordinates per control point: the unit square (0,0), (0,1), (1,0), (1,1).
    const KrxNurbsDiPar planar(net2, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 2, false);
    double S2[3] = {9, 9, 9}, N2[3] = {9, 9, 9}, K2[6] = {9, 9, 9, 9, 9, 9}, B2[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(planar.EvaluateNormalDataExtended(uv, true, true, S2, N2, K2, B2));
    // Both calls share the same buffers, so the markers checked afterwards vouch for the two of
    // them.
    EXPECT_FALSE(planar.EvaluateNormalData(uv, true, true, S2, N2, K2));
    for (double x : S2) {
        EXPECT_EQ(9.0, x);
    }
    for (double x : B2) {
        EXPECT_EQ(9.0, x);
    }
}
