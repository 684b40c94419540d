#include <gtest/gtest.h>

#include <vector>

#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrTopBody.h"

namespace {

// Until the joining is there, the operator fails and hands out nothing, also
// replacing what the caller's holder held.
TEST(DeclaredBaseOperators, AssembleAnswersNoResult) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects{HevKrMakeRef<HevKrTopBody>(), HevKrMakeRef<HevKrTopBody>()};
    HevKrTopAssembleOperator op(objects, nullptr);
    op.SetFlag(true);
    EXPECT_FALSE(op.Execute());
    EXPECT_EQ(op.GetStatus(), 0);
    HevKrRefPtr<HevKrTopObject> out = HevKrMakeRef<HevKrTopBody>();
    op.GetResult(out);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(op.IsA(HevKrOperator::StaticTypeDescriptor()));
}

TEST(DeclaredBaseOperators, ConvertBezierAnswersNoResult) {
    HevKrConvertBezierTopOperator op(nullptr);
    auto input = HevKrMakeRef<HevKrTopBody>();
    op.SetInput(input.Get());
    EXPECT_FALSE(op.Execute());
    HevKrRefPtr<HevKrTopObject> out = input;
    op.GetResult(out);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(op.IsA(HevKrOperator::StaticTypeDescriptor()));
}

}  // namespace
