/*
 * Checks 2x2 matrix arithmetic against small hand-worked cases, chiefly the matrix with rows (1,
 * 2) and (3, 4). A shared helper compares the four entries row by row, so swapped rows and columns
 * fail the comparison. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "kernel/linalg/Krx2x2Matrix.h"

namespace {

void ExpectMatrix(const Krx2x2Matrix& m, double a11, double a12, double a21, double a22) {
    EXPECT_DOUBLE_EQ(a11, m.A11());
    EXPECT_DOUBLE_EQ(a12, m.A12());
    EXPECT_DOUBLE_EQ(a21, m.A21());
    EXPECT_DOUBLE_EQ(a22, m.A22());
}

}  // namespace

TEST(Matrix2x2, ConstructorsAndColumns) {
    ExpectMatrix(Krx2x2Matrix(), 1, 0, 0, 1);
    ExpectMatrix(Krx2x2Matrix(2, 3), 2, 0, 0, 3);
    Krx2x2Matrix m;
    m.SetColumns(Krx2DVector(1, 3), Krx2DVector(2, 4));
    ExpectMatrix(m, 1, 2, 3, 4);
    Krx2DVector c1;
    Krx2DVector c2;
    m.GetColumns(c1, c2);
    EXPECT_EQ(Krx2DVector(1, 3), c1);
    EXPECT_EQ(Krx2DVector(2, 4), c2);
    double a = 0, b = 0, c = 0, d = 0;
    m.GetValues(&a, &b, &c, &d);
    EXPECT_EQ(1.0, a);
    EXPECT_EQ(4.0, d);
}

TEST(Matrix2x2, InverseTimesMatrixIsIdentity) {
    const Krx2x2Matrix m(1, 2, 3, 4);
    Krx2x2Matrix inv(9, 9, 9, 9);
    ASSERT_TRUE(m.Invert(inv));
    // The determinant is 1*4 - 2*3 = -2, so the first entry is 4 / -2 = -2.
    ExpectMatrix(inv, -2, 1, 1.5, -0.5);
    const Krx2x2Matrix p = m * inv;
    EXPECT_NEAR(1.0, p.A11(), 1e-15);
    EXPECT_NEAR(0.0, p.A12(), 1e-15);
    EXPECT_NEAR(0.0, p.A21(), 1e-15);
    EXPECT_NEAR(1.0, p.A22(), 1e-15);
    EXPECT_DOUBLE_EQ(-2.0, m.Determinant());
    EXPECT_DOUBLE_EQ(5.0, m.Trace());
}

TEST(Matrix2x2, SingularityBoundIsAbsolute) {
    Krx2x2Matrix out(5, 6, 7, 8);
    // The determinant is 1e-16 and is rejected even though the matrix is perfectly conditioned;
    // 1e-7 below gives 1e-14 and passes. A rejected inversion must leave the output untouched.
    EXPECT_FALSE(Krx2x2Matrix(1e-8, 1e-8).Invert(out));
    ExpectMatrix(out, 5, 6, 7, 8);
    ASSERT_TRUE(Krx2x2Matrix(1e-7, 1e-7).Invert(out));
    EXPECT_NEAR(1e7, out.A11(), 1e-3);
    EXPECT_NEAR(1e7, out.A22(), 1e-3);
    EXPECT_EQ(0.0, out.A12());
}

TEST(Matrix2x2, ProductsUseRows) {
    const Krx2x2Matrix m(1, 2, 3, 4);
    EXPECT_EQ(Krx2DVector(1, 3), m * Krx2DVector(1, 0));
    Krx2x2Matrix t;
    m.GetTransposed(t);
    ExpectMatrix(t, 1, 3, 2, 4);
    ExpectMatrix(m, 1, 2, 3, 4);
    ExpectMatrix(2.0 * m, 2, 4, 6, 8);
    ExpectMatrix(m * 2.0, 2, 4, 6, 8);
    ExpectMatrix(m / 2.0, 0.5, 1, 1.5, 2);
    ExpectMatrix(m + t, 2, 5, 5, 8);
    ExpectMatrix(m - t, 0, -1, 1, 0);
    // Rows of m against each other: 1*1 + 2*2 = 5, 1*3 + 2*4 = 11, 3*3 + 4*4 = 25.
    ExpectMatrix(m * t, 5, 11, 11, 25);
}
