#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrConfig.h"
#include "operators/flange/HevKrTopFlangeOperator.h"

namespace {

HevKrRefPtr<HevKrTopFlangeOperator> MakeFlangeOperator() {
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, HevKrMakeRef<HevKrConfig>());
    return op;
}

TEST(HevKrTopFlangeOperatorTest, ApproximationOrderNeverBelowTwo) {
    for (int order : {-3, 0, 1, 2, 5}) {
        auto op = MakeFlangeOperator();
        op->SetApproximation(order, 0, 0.01, 0.001, 0, 0.1, 0.0087, 0.087, 1, 0, 0, true);
        EXPECT_EQ(op->approximationOrder, std::max(order, 2)) << order;
    }
}

}  // namespace
