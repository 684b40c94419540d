#include <gtest/gtest.h>

#include "kernel/primitives/KrxToolData.h"

TEST(KrxToolDataTest, SerialsFollowEachOtherWhateverTheConstructor) {
    const KrxToolData a;
    const KrxToolData b(Krx3DPoint(1, 2, 3), Krx3DDirection(0, 0, 1), 2.0);
    const KrxToolData c(Krx3DPoint(), Krx3DDirection(0, 1, 0), Krx3DDirection(0, 0, 1), 3.0);
    const KrxToolData d(c);
    EXPECT_EQ(b.GetSerial(), a.GetSerial() + 1);
    EXPECT_EQ(c.GetSerial(), a.GetSerial() + 2);
    EXPECT_EQ(d.GetSerial(), a.GetSerial() + 3);
    EXPECT_GE(a.GetSerial(), 1);
}

TEST(KrxToolDataTest, CopyIsANewRecordAssignmentTheSameRecord) {
    const KrxToolData source(Krx3DPoint(1, 2, 3), Krx3DDirection(0, 0, 2), 4.0);
    const KrxToolData copy(source);
    EXPECT_FALSE(copy.IsSame(source));
    KrxToolData assigned;
    EXPECT_FALSE(assigned.IsSame(source));
    assigned = source;
    EXPECT_TRUE(assigned.IsSame(source));
    assigned = assigned;
    EXPECT_TRUE(assigned.IsSame(source));

    Krx3DPoint p;
    Krx3DDirection first, second(0, 1, 0);
    double value = 0;
    copy.Get(p, first, second, value);
    EXPECT_EQ(p, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(first, Krx3DDirection(0, 0, 1));
    EXPECT_EQ(second, Krx3DDirection(1, 0, 0));
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(copy.GetVector(), Krx3DVector());
}

TEST(KrxToolDataTest, DefaultsAndSetKeepComponentsAsGiven) {
    KrxToolData t;
    Krx3DPoint p(9, 9, 9);
    Krx3DDirection first(0, 1, 0), second(0, 1, 0);
    double value = 0;
    t.Get(p, first, second, value);
    EXPECT_EQ(p, Krx3DPoint());
    EXPECT_EQ(first, Krx3DDirection(1, 0, 0));
    EXPECT_EQ(second, Krx3DDirection(1, 0, 0));
    EXPECT_EQ(value, 1.0);

    t.Set(Krx3DPoint(1, 1, 1), Krx3DVector(3, 0, 4), 2.5);
    t.Get(p, first, value);
    EXPECT_EQ(first.GetX(), 3.0);  // not normalised
    EXPECT_EQ(first.GetZ(), 4.0);
    t.Set(Krx3DPoint(1, 1, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, -2), 2.5);
    t.Get(p, first, second, value);
    EXPECT_EQ(second.GetZ(), -2.0);
    t.SetVector(Krx3DVector(5, 6, 7));
    EXPECT_EQ(t.GetVector(), Krx3DVector(5, 6, 7));
}

TEST(KrxCouplingDataTest, DefaultsSerialsAndIdentity) {
    const KrxCouplingData a;
    int m1 = 0, m2 = 0;
    double t1 = 1, t2 = 1;
    a.GetMarkers(m1, m2);
    a.GetParameters(t1, t2);
    EXPECT_EQ(m1, -1);
    EXPECT_EQ(m2, -1);
    EXPECT_EQ(t1, 0.0);
    EXPECT_EQ(t2, 0.0);

    KrxCouplingData b(Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0));
    EXPECT_EQ(b.GetSerial(), a.GetSerial() + 1);
    b.SetMarkers(3, 4);
    b.SetParameters(0.25, 0.75);
    const KrxCouplingData copy(b);
    EXPECT_EQ(copy.GetSerial(), b.GetSerial() + 1);
    EXPECT_FALSE(copy.IsSame(b));
    copy.GetMarkers(m1, m2);
    EXPECT_EQ(m2, 4);
    KrxCouplingData assigned;
    assigned = b;
    EXPECT_TRUE(assigned.IsSame(b));
    Krx3DPoint p, q;
    assigned.GetPoints(p, q);
    EXPECT_EQ(q, Krx3DPoint(0, 1, 0));
    assigned.GetParameters(t1, t2);
    EXPECT_EQ(t2, 0.75);
}
