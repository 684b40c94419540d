// Start grid of a held curve: knot samples, boundary crossings of the
// parameter curve, the partner sample of a normal line, and edge starts
// against a partner surface grid.
#include "kernel/fillets/KrxFilletStartPCrvGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

namespace {

using PCurveRef = HevKrRefPtr<KrxNurbsPCurve>;

KrxKnotVector Knots(std::vector<double> distinct) {
    std::vector<int> mult(distinct.size(), 1);
    mult.front() = 3;
    mult.back() = 3;
    return KrxKnotVector(3, static_cast<int>(distinct.size()), distinct.data(), mult.data());
}

}  // namespace

TEST(KrxFilletStartPCrvGrid, KnotSampleParameters) {
    std::vector<double> out;
    // Two distinct knots: the thirds.
    EXPECT_EQ(KrxFilletStartPCrvGrid::MakeKnotSampleParameters(Knots({0, 3}), out, 4), 4);
    EXPECT_EQ(out, (std::vector<double>{0, 1, 2, 3}));
    // Resampled evenly to a larger minimum.
    EXPECT_EQ(KrxFilletStartPCrvGrid::MakeKnotSampleParameters(Knots({0, 3}), out, 10), 10);
    for (int j = 0; j < 10; ++j) {
        EXPECT_NEAR(out[j], j / 3.0, 1e-12) << j;
    }
    // The knots with the middles of the first and last span.
    EXPECT_EQ(KrxFilletStartPCrvGrid::MakeKnotSampleParameters(Knots({0, 1, 2, 4}), out, 3), 6);
    EXPECT_EQ(out, (std::vector<double>{0, 0.5, 1, 2, 3, 4}));
    // Six values spread over eleven: every second one is an original.
    EXPECT_EQ(KrxFilletStartPCrvGrid::MakeKnotSampleParameters(Knots({0, 1, 2, 4}), out, 11), 11);
    const double original[6] = {0, 0.5, 1, 2, 3, 4};
    for (int j = 0; j < 11; ++j) {
        const double expected = j % 2 == 0 ? original[j / 2] : 0.5 * (original[j / 2] + original[j / 2 + 1]);
        EXPECT_NEAR(out[j], expected, 1e-12) << j;
    }
}

TEST(KrxFilletStartPCrvGrid, CrossingsOfTheDomainBoundary) {
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    struct Case {
        std::vector<double> uv;
        std::vector<int> boundaries;
        std::vector<double> parameters;
    } cases[] = {
        {{-2, 5, 12, 5}, {1, 2}, {2.0 / 14, 12.0 / 14}},   // across in u
        {{4, -3, 6, 13}, {3, 4}, {3.0 / 16, 13.0 / 16}},   // across in v
        {{2, 2, 8, 7}, {}, {}},                             // inside
        {{5, 5, 10, 10}, {2}, {1.0}},                       // ends on a corner: reported once
        {{5, 5, 15, 5}, {2}, {0.5}},                        // leaves through u = 10
    };
    for (const Case& c : cases) {
        PCurveRef curve = fillet_test::CurveOn(floor.Get(), c.uv);
        KrxFilletStartPCrvGrid grid(curve.Get(), -1);
        ASSERT_EQ(grid.GetCrossingCount(), static_cast<int>(c.boundaries.size())) << c.uv[0] << " " << c.uv[1];
        for (int k = 0; k < grid.GetCrossingCount(); ++k) {
            EXPECT_EQ(grid.GetCrossingBoundary(k), c.boundaries[k]);
            EXPECT_NEAR(grid.GetCrossingParameter(k), c.parameters[k], 1e-10);
            double p[3], n[3], t[3];
            grid.GetCrossing(k, p, n, t);
            // On its boundary, the reversed normal of the floor, the unit
            // tangent along the curve.
            const int b = c.boundaries[k];
            EXPECT_NEAR(b <= 2 ? p[0] : p[1], b % 2 == 1 ? 0.0 : 10.0, 1e-10);
            const double up[3] = {0, 0, 1};
            const double sign = fillet_test::KeepsSide(*floor, 5, 5, up) ? -1.0 : 1.0;
            EXPECT_NEAR(n[2], sign, 1e-12);
            const double du = c.uv[2] - c.uv[0], dv = c.uv[3] - c.uv[1], len = std::hypot(du, dv);
            EXPECT_NEAR(t[0], du / len, 1e-12);
            EXPECT_NEAR(t[1], dv / len, 1e-12);
        }
    }
}

TEST(KrxFilletStartPCrvGrid, SamplesAndSize) {
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    PCurveRef curve = fillet_test::CurveOn(floor.Get(), {0, 5, 9, 5});
    KrxFilletStartPCrvGrid grid(curve.Get(), 1);
    // A one-span curve on a one-span surface: the thirds.
    ASSERT_EQ(grid.GetSampleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(grid.GetSampleParameter(i), i / 3.0, 1e-12);
        double p[3], n[3], t[3];
        grid.GetSample(i, p, n, t);
        EXPECT_NEAR(p[0], 3.0 * i, 1e-12);
        EXPECT_NEAR(p[1], 5.0, 1e-12);
    }
    EXPECT_NEAR(grid.GetCharacteristicSize(), 9.0, 1e-12);
    // Derivatives by the curve parameter, exact on a straight line.
    for (int i = 0; i < 4; ++i) {
        KrxFilletStartPCrvGrid::SampleData s;
        grid.GetSampleDerivatives(i, s);
        EXPECT_NEAR(s.Pt[0], 9.0, 1e-9) << i;
        EXPECT_NEAR(s.Nt[2], 0.0, 1e-12);
        EXPECT_EQ(s.own, i / 3.0);
    }
    KrxFilletStartPCrvGrid::SampleData first;
    grid.GetSampleDerivatives(0, first);
    // Fewer than five samples: the first's previous parameter mirrors the
    // last one.
    EXPECT_NEAR(first.previous, -1.0, 1e-12);
    EXPECT_NEAR(first.next, 1.0 / 3.0, 1e-12);
}

TEST(KrxFilletStartPCrvGrid, PartnerSampleOfANormalLine) {
    // The held line z = q on the wall y = 0 (normal +y), asked for the
    // floor point (x, p, 0) with normal +z: the ball touches both at the
    // distances q (along +z) and p (along +y).
    HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    const double out[3] = {0, 1, 0};
    const int sign = fillet_test::KeepsSide(*wall, 5, 5, out) ? 1 : -1;
    const double q = 4.0, p = 2.5;
    PCurveRef curve = fillet_test::CurveOn(wall.Get(), {0, q, 10, q});
    KrxFilletStartPCrvGrid grid(curve.Get(), sign);
    for (double x : {0.0, 3.0, 6.9}) {
        const double point[3] = {x, p, 0}, up[3] = {0, 0, 1};
        double result[3];
        ASSERT_TRUE(grid.FindPartnerSample(point, up, result));
        // The sample nearest in x.
        double nearest = grid.GetSampleParameter(0);
        for (int i = 1; i < grid.GetSampleCount(); ++i) {
            if (std::fabs(10 * grid.GetSampleParameter(i) - x) < std::fabs(10 * nearest - x)) {
                nearest = grid.GetSampleParameter(i);
            }
        }
        EXPECT_EQ(result[0], nearest);
        EXPECT_NEAR(result[1], q, 1e-12);
        EXPECT_NEAR(result[2], p, 1e-12);
        // A normal parallel to the samples' normals, and a ball behind the
        // point, give nothing.
        const double along[3] = {0, 1, 0}, down[3] = {0, 0, -1};
        EXPECT_FALSE(grid.FindPartnerSample(point, along, result));
        EXPECT_FALSE(grid.FindPartnerSample(point, down, result));
    }
}

TEST(KrxFilletStartPCrvGrid, EdgeStartAgainstASurfaceGrid) {
    // Held line y = 5 on the floor (first side, +z) against the wall (second
    // side, +y); the wall's node on its edge u = 0 moves along v.
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    const double up[3] = {0, 0, 1}, out[3] = {0, 1, 0};
    PCurveRef curve = fillet_test::CurveOn(floor.Get(), {0, 5, 10, 5});
    KrxFilletStartPCrvGrid grid(curve.Get(), fillet_test::KeepsSide(*floor, 5, 5, up) ? 1 : -1);
    KrxFilletStartSurfGrid surface(wall.Get(), fillet_test::KeepsSide(*wall, 5, 5, out) ? 1 : -1);
    EXPECT_FALSE(grid.FindEdgeStart(0, 0, 1, nullptr));  // no partner yet
    grid.SetPartnerAsSecond(&surface);
    surface.Build();
    // The node of the edge nearest to the section's contact (0, 0, 5).
    int column = 0;
    for (int j = 1; j < surface.GetColumnCount(); ++j) {
        if (std::fabs(surface.GetColumnParameter(j) - 5) < std::fabs(surface.GetColumnParameter(column) - 5)) {
            column = j;
        }
    }
    double start[2];
    ASSERT_TRUE(grid.FindEdgeStart(0, column, 1, start));
    // The held parameter of the line's end on that edge (x = 0); the wall's
    // v moves from its node towards the contact at v = 5, within half a
    // node spacing.
    const double node = surface.GetColumnParameter(column);
    EXPECT_NEAR(start[0], 0.0, 1e-9);
    EXPECT_GT(std::fabs(start[1] - node), 0.0);
    EXPECT_LT(std::fabs(start[1] - 5.0), std::fabs(node - 5.0));
    // Against a parallel floor the normals coincide: degenerate input.
    const double o[3] = {0, 0, 3}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> ceiling = fillet_test::MakePlane(o, du, dv, 0, 10, 0, 10);
    KrxFilletStartSurfGrid parallel(ceiling.Get(), fillet_test::KeepsSide(*ceiling, 5, 5, up) ? 1 : -1);
    parallel.Build();
    grid.SetPartnerAsSecond(&parallel);
    EXPECT_THROW(grid.FindEdgeStart(0, 0, 1, start), HevKrException);
}
