// The neutral defaults of the one-dimensional function interface: a
// function overrides only what it has.
#include "kernel/fillets/KrxFunctionM1.h"

#include <gtest/gtest.h>

// Checks, through a subclass that supplies just a tolerance and a value count, that the base class
// answers its other queries neutrally and leaves them optional.
TEST(KrxFunctionM1, BaseBehaviour) {
    struct Minimal : KrxFunctionM1 {
        double GetTolerance() const override { return 0.5; }
        int GetValueCount() const override { return 7; }
    };
    Minimal f;
    // Three consecutive blocks of seven values, matching GetValueCount.
    double row[21] = {};
    EXPECT_FALSE(f.SnapAndEvaluate(row, row + 7, row + 14));
    EXPECT_FALSE(f.SnapAndEvaluateFirst(row, row + 7, row + 14));
    EXPECT_TRUE(f.IsSnapped());
    EXPECT_FALSE(f.IsSamePoint(row, row));
    EXPECT_EQ(f.GetUnknownCount(), 0);
    // Nonzero starting values prove that both bounds are written even when no unknown is periodic.
    double low = 5.0, high = 6.0;
    EXPECT_EQ(f.GetPeriodicUnknown(&low, &high), -1);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 0.0);
    EXPECT_EQ(f.GetStepLength(row, row), 0.0);
    EXPECT_EQ(f.ClassifyPoint(row), 0);
    EXPECT_FALSE(f.IsClamped());
    EXPECT_EQ(f.GetLengthScale(), 1.0);
    // The default leaves the caller's pair untouched.
    double pair[2] = {3.0, 4.0};
    f.GetDirectionRatio(pair);
    EXPECT_EQ(pair[0], 3.0);
    EXPECT_EQ(pair[1], 4.0);
    EXPECT_EQ(f.GetKind(), 0);
    EXPECT_FALSE(f.ReservedQuery9());
    EXPECT_FALSE(f.ReservedQuery10());
    EXPECT_TRUE(HevKrIsA<KrxFunctionM1>(&f));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(&f));
}
