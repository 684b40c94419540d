#include <gtest/gtest.h>

#include <vector>

#include "operators/profile/HevKrTopBoundaryOperator.h"

namespace {

// Until the boundary computation is there, the run fails and no boundary is
// appended to the caller's list (what it held stays).
TEST(DeclaredBoundaryOperator, AnswersNoBoundaries) {
    HevKrTopBoundaryOperator op(nullptr);
    auto body = HevKrMakeRef<HevKrTopBody>();
    op.SetInputBody(body.Get());
    op.SetTolerances(0.01, 0.001);
    EXPECT_FALSE(op.Execute());
    std::vector<HevKrRefPtr<HevKrTopBody>> out{body};
    op.GetBoundaries(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], body);
    HevKrRefPtr<HevKrTopObject> result = body;
    op.GetResult(result);
    EXPECT_EQ(result.Get(), body.Get());
    EXPECT_TRUE(op.IsA(HevKrOperator::StaticTypeDescriptor()));
    EXPECT_TRUE(op.IsA(HevKrTopOperator::StaticTypeDescriptor()));
}

}  // namespace
