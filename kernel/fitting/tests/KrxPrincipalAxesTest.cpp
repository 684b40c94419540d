/*
 * Checks the principal-axes fits in 3D and 2D against results worked out by hand from small point
 * sets. The fit hands back a mean, a matrix whose columns are the axes, and one scatter value per
 * axis in descending order. Degenerate sets, a line and then a plane, pin down which column
 * belongs to which value, and a general planar set checks that the axes and values together
 * rebuild the scatter. The last case covers empty input and a single point.
 */
#include "kernel/fitting/KrxPrincipalAxes.h"

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxFullMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// |column c of m . v| / |v| for unit columns.
double ColumnCosine(const KrxFullMatrix& m, int c, const std::vector<double>& v) {
    // The absolute value is needed because an axis is determined only up to sign. A zero v would
    // divide zero by zero.
    double dot = 0.0, vv = 0.0;
    for (size_t k = 0; k < v.size(); ++k) {
        dot += m.Get(static_cast<int>(k), c) * v[k];
        vv += v[k] * v[k];
    }
    return std::fabs(dot) / std::sqrt(vv);
}

}  // namespace

TEST(PrincipalAxes, CollinearSpatialPoints) {
    const std::vector<double> dir = {1.0, -2.0, 0.5};
    std::vector<double> pts;
    for (double s : {-1.0, 0.3, 2.0, 4.5, 5.0}) {
        pts.insert(pts.end(), {1.0 + s * dir[0], 2.0 + s * dir[1], -1.0 + s * dir[2]});
    }
    double mean[3], values[3];
    KrxFullMatrix m;
    ASSERT_TRUE(KrxPrincipalAxes3D(pts, mean, m, values));
    // The parameters sum to 10.8, so sMean is 2.16 and the expected mean is (3.16, -2.32, 0.08).
    const double sMean = (-1.0 + 0.3 + 2.0 + 4.5 + 5.0) / 5;
    EXPECT_NEAR(mean[0], 1.0 + sMean * dir[0], 1e-14);
    EXPECT_NEAR(mean[1], 2.0 + sMean * dir[1], 1e-14);
    EXPECT_NEAR(mean[2], -1.0 + sMean * dir[2], 1e-14);
    // One non-zero eigenvalue: the scatter along the line.
    double scatter = 0.0;
    // The values are plain sums of squares, not divided by the point count: 27.012 times the
    // squared length 5.25 of dir gives about 141.81.
    for (double s : {-1.0, 0.3, 2.0, 4.5, 5.0}) {
        scatter += (s - sMean) * (s - sMean) * (1 + 4 + 0.25);
    }
    EXPECT_NEAR(values[0], scatter, 1e-11);
    EXPECT_NEAR(values[1], 0.0, 1e-11);
    EXPECT_NEAR(values[2], 0.0, 1e-11);
    EXPECT_NEAR(ColumnCosine(m, 0, dir), 1.0, 1e-12);
}

TEST(PrincipalAxes, PlanarSpatialPointsHaveTheNormalLast) {
    // Points in the plane spanned by u and v; the normal is u x v.
    const double u[3] = {1, 1, 0}, v[3] = {0, 1, 2};
    const std::vector<double> normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                        u[0] * v[1] - u[1] * v[0]};
    Krx2AxesArray rows;
    rows.Resize(6, 3, false);
    const double ab[6][2] = {{0, 0}, {1, 0}, {0, 3}, {2, 1}, {-1, 2}, {4, -1}};
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The offset of 5 keeps the plane off the origin, so the last value vanishes only if
            // the mean is subtracted first.
            rows.GetRowPointer(i)[k] = 5.0 + ab[i][0] * u[k] + ab[i][1] * v[k];
        }
    }
    double mean[3], values[3];
    KrxFullMatrix m;
    ASSERT_TRUE(KrxPrincipalAxes3D(rows, mean, m, values));
    // A clearly positive second value means the points span the plane, which makes the last axis
    // unique up to sign.
    EXPECT_GT(values[1], 1e-6);
    EXPECT_GE(values[0], values[1]);
    EXPECT_NEAR(values[2], 0.0, 1e-11);
    EXPECT_NEAR(ColumnCosine(m, 2, normal), 1.0, 1e-12);
    // A three-column array is not planar data.
    double mean2[2], values2[2];
    EXPECT_FALSE(KrxPrincipalAxes2D(rows, mean2, m, values2));
}

TEST(PrincipalAxes, PlanarPointsReproduceTheirScatter) {
    const std::vector<double> pts = {0, 0, 2, 1, 3, 3, -1, 0.5, 1, -2};
    double mean[2], values[2];
    KrxFullMatrix m;
    ASSERT_TRUE(KrxPrincipalAxes2D(pts.data(), 5, mean, m, values));
    EXPECT_NEAR(mean[0], 1.0, 1e-15);
    EXPECT_NEAR(mean[1], 2.5 / 5, 1e-15);
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < 5; ++i) {
        const double dx = pts[2 * i] - mean[0], dy = pts[2 * i + 1] - mean[1];
        // With mean (1, 0.5) the sums come to sxx = 10, sxy = 6 and syy = 13.
        sxx += dx * dx, sxy += dx * dy, syy += dy * dy;
    }
    // V diag(values) V^T is the scatter matrix.
    const double s[2][2] = {{sxx, sxy}, {sxy, syy}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Each column enters twice, so its sign cancels and no absolute value is needed.
            const double back = m.Get(r, 0) * values[0] * m.Get(c, 0) + m.Get(r, 1) * values[1] * m.Get(c, 1);
            EXPECT_NEAR(back, s[r][c], 1e-12);
        }
    }
    EXPECT_GE(values[0], values[1]);
}

TEST(PrincipalAxes, EmptySetsAndOnePoint) {
    // The sevens are markers: a refused call must leave the mean as it was.
    double mean[3] = {7, 7, 7}, values[3];
    KrxFullMatrix m;
    EXPECT_FALSE(KrxPrincipalAxes3D(std::vector<double>{}, mean, m, values));
    EXPECT_FALSE(KrxPrincipalAxes2D(nullptr, 0, mean, m, values));
    EXPECT_EQ(mean[0], 7.0);
    const double one[3] = {1, 2, 3};
    ASSERT_TRUE(KrxPrincipalAxes3D(one, 1, mean, m, values));
    EXPECT_EQ(mean[2], 3.0);
    // A lone point is its own mean, so its scatter is exactly zero and needs no tolerance.
    EXPECT_EQ(values[0], 0.0);
}
