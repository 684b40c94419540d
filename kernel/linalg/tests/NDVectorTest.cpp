// The n-vector: ownership and borrowing, growth rules and arithmetic.
#include <gtest/gtest.h>

#include "kernel/linalg/KrxNDVector.h"

// The default vector has no storage yet still sums to exactly zero, so the norms must cope with a
// null data pointer.
TEST(NDVector, NormsOfSmallVectors) {
    KrxNDVector v(2);
    v[0] = 3;
    v[1] = 4;
    EXPECT_DOUBLE_EQ(v.Norm(), 5.0);
    KrxNDVector w(2);
    w[0] = -1;
    w[1] = 2;
    EXPECT_DOUBLE_EQ(w.SumAbs(), 3.0);
    KrxNDVector empty;
    EXPECT_EQ(empty.SquaredNorm(), 0.0);
    EXPECT_EQ(empty.GetData(), nullptr);
    // A negative size is taken as zero: there is no element for the fill value, and no capacity is
    // reported.
    KrxNDVector none(-2, 1.0);
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_EQ(none.GetCapacity(), 0);
}

TEST(NDVector, AssignmentReallocatesExactlyOrKeepsCapacity) {
    KrxNDVector small(2, 1.0);
    const KrxNDVector longer(5, 2.0);
    // Five elements assigned to a two-element vector leave a capacity of exactly 5, with no spare
    // room.
    small = longer;
    EXPECT_EQ(small.GetSize(), 5);
    EXPECT_EQ(small.GetCapacity(), 5);
    EXPECT_EQ(small[4], 2.0);
    const KrxNDVector shorter(3, 7.0);
    small = shorter;
    EXPECT_EQ(small.GetSize(), 3);
    EXPECT_EQ(small.GetCapacity(), 5);
    EXPECT_EQ(small[2], 7.0);
    // Self-assignment must not drop the contents before copying from them.
    small = small;
    EXPECT_EQ(small.GetSize(), 3);
}

TEST(NDVector, ResizeGrowsExactlyAndKeepsValues) {
    KrxNDVector v(2, 1.5);
    // The fill value goes only to the new elements 2 and 3; the old ones keep 1.5.
    v.Resize(4, -1.0);
    EXPECT_EQ(v.GetSize(), 4);
    EXPECT_EQ(v.GetCapacity(), 4);
    EXPECT_EQ(v[1], 1.5);
    EXPECT_EQ(v[3], -1.0);
    v.Resize(1, 0.0);
    EXPECT_EQ(v.GetSize(), 1);
    EXPECT_EQ(v.GetCapacity(), 4);
}

TEST(NDVector, BorrowedStorageSurvivesTheVector) {
    double values[3] = {1, 2, 3};
    {
        // The fill value 0 is not written into a borrowed array, or v[2] could not still read 3.0
        // in the second block.
        KrxNDVector v(3, 0, values, true);
        v[1] = 20;
        EXPECT_TRUE(v.IsBorrowed());
        EXPECT_EQ(v.GetData(), values);
    }
    EXPECT_EQ(values[1], 20.0);
    {
        // Growing a borrowed vector moves it into storage of its own.
        KrxNDVector v(3, 0, values, true);
        v.Resize(6, 9.0);
        EXPECT_FALSE(v.IsBorrowed());
        EXPECT_NE(v.GetData(), values);
        EXPECT_EQ(v[2], 3.0);
        EXPECT_EQ(v[5], 9.0);
    }
    EXPECT_EQ(values[2], 3.0);
    KrxNDVector none(4, 0, nullptr, true);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(NDVector, ElementwiseOperationsAndProducts) {
    KrxNDVector a(3);
    a[0] = 1;
    a[1] = 2;
    a[2] = 3;
    KrxNDVector b(2);
    b[0] = 10;
    b[1] = 20;
    // The shorter operand counts as zero beyond its end, so the last sum is 3 + 0.
    const KrxNDVector s = a + b;
    ASSERT_EQ(s.GetSize(), 3);
    EXPECT_EQ(s[0], 11);
    EXPECT_EQ(s[1], 22);
    EXPECT_EQ(s[2], 3);
    KrxNDVector c(2);
    c[0] = 4;
    c[1] = 5;
    // Only the common elements enter: 1 * 4 + 2 * 5 = 14.
    EXPECT_EQ(a.Dot(c), 14.0);
    const KrxNDVector n = -a;
    EXPECT_EQ(n[2], -3.0);
    const KrxNDVector t = 2.0 * a;
    const KrxNDVector u = a * 2.0;
    EXPECT_EQ(t[1], 4.0);
    EXPECT_EQ(u[1], 4.0);
    KrxNDVector m = a;
    // Elements past the shorter operand are left alone, not multiplied by zero: m becomes (4, 10,
    // 3), and adding c then gives (8, 15, 3).
    m.MultiplyElementwise(c);
    EXPECT_EQ(m[0], 4.0);
    EXPECT_EQ(m[2], 3.0);
    m.AddElementwise(c);
    EXPECT_EQ(m[1], 15.0);
    // Raises what lies below 5 and leaves the rest: (8, 15, 3) becomes (8, 15, 5).
    m.MaxWith(5.0);
    EXPECT_EQ(m[2], 5.0);
    EXPECT_EQ(m[0], 8.0);
    m.Scale(0.5);
    EXPECT_EQ(m[0], 4.0);
    m.Fill(1.0);
    EXPECT_EQ(m.SumAbs(), 3.0);
}
