// The sampled face deviation of the surface offset: the square z = 0 of
// side 10 measured against the plane z = 1 + x / 10 (a larger patch, so
// that every foot is inside): the distances run from 1 / sqrt(1.01) at
// x = 0 to 2 / sqrt(1.01) at x = 10, the grid reaches both ends.
#include <gtest/gtest.h>

#include "operators/base/tests/TraceTestSurfaces.h"
#include "analysis/computations/HevKrFaceSampleDeviation.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <vector>

namespace {

HevKrRefPtr<KrxNurbsDiPar> Bilinear(double x0, double x1, double y0, double y1, double z0, double slope) {
    std::vector<double> values;
    // V changes fastest.
    for (double x : {x0, x1})
        for (double y : {y0, y1}) values.insert(values.end(), {x, y, z0 + slope * x});
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(values, knots, knots, 3, false));
}

TEST(FaceSampleDeviation, TheExtremesOfATiltedPlaneAreItsClosedForm) {
    const TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(Bilinear(0, 10, 0, 10, 0.0, 0.0));
    const TraceTestSurfaces::FaceBody tilted = TraceTestSurfaces::MakeFace(Bilinear(-5, 15, -5, 15, 1.0, 0.1));
    ASSERT_TRUE(square.body && tilted.body);
    HevKrFaceSampleDeviation measure;
    ASSERT_TRUE(measure.SetInputs({square.body}, {tilted.body}, 1, 11));
    double minimum = 0.0, maximum = 0.0, largest = 0.0;
    ASSERT_TRUE(measure.GetExtremeDeviations(1.0, minimum, maximum, largest));
    EXPECT_NEAR(minimum, 1.0 / std::sqrt(1.01) - 1.0, 1e-9);
    EXPECT_NEAR(maximum, 2.0 / std::sqrt(1.01) - 1.0, 1e-9);
    EXPECT_NEAR(largest, std::max(std::fabs(minimum), std::fabs(maximum)), 1e-15);
}

TEST(FaceSampleDeviation, ListsThatCannotBeMeasuredAreRefused) {
    const TraceTestSurfaces::FaceBody a = TraceTestSurfaces::MakeFace(Bilinear(0, 10, 0, 10, 0.0, 0.0));
    const TraceTestSurfaces::FaceBody b = TraceTestSurfaces::MakeFace(Bilinear(0, 10, 0, 10, 1.0, 0.0));
    HevKrFaceSampleDeviation measure;
    EXPECT_FALSE(measure.SetInputs({}, {b.body}, 1, 10));
    EXPECT_FALSE(measure.SetInputs({a.body}, {}, 1, 10));
    EXPECT_FALSE(measure.SetInputs({a.body, a.body}, {b.body}, 1, 10));
    EXPECT_FALSE(measure.SetInputs({a.body}, {b.body}, 1, 1));
    EXPECT_FALSE(measure.SetInputs({a.body}, {b.body}, 1, HevKrFaceSampleDeviation::kMaxSamples + 1));
    double minimum = 5.0, maximum = 5.0, largest = 5.0;
    EXPECT_FALSE(measure.GetExtremeDeviations(1.0, minimum, maximum, largest));
    EXPECT_EQ(minimum, 5.0);
    EXPECT_EQ(maximum, 5.0);
}

}  // namespace
