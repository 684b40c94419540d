#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

TEST(Surface, DefaultIsTwistedBilinearPatch) {
    KrxNurbsDiPar s;
    EXPECT_EQ(s.GetOrderU(), 2);
}
