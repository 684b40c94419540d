#include <gtest/gtest.h>

#include <vector>

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrTopBody.h"

namespace {

// The root's type record: a derived operator answers for itself, for the
// root and for the plain operator, and not for a sibling.
class ProbeTopOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(ProbeTopOperator, HevKrTopOperator)

public:
    bool Execute() override { return true; }
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override { result = HevKrMakeRef<HevKrTopBody>(); }
};

TEST(TopOperatorRoot, TypeRecordAndResultThroughTheRoot) {
    auto probe = HevKrMakeRef<ProbeTopOperator>();
    HevKrRefPtr<HevKrTopOperator> asRoot = probe;
    EXPECT_STREQ(HevKrTopOperator::StaticTypeDescriptor().name, "HevKrTopOperator");
    EXPECT_TRUE(asRoot->IsA(HevKrTopOperator::StaticTypeDescriptor()));
    EXPECT_TRUE(asRoot->IsA(HevKrOperator::StaticTypeDescriptor()));
    EXPECT_FALSE(asRoot->IsA(HevKrTopAssembleOperator::StaticTypeDescriptor()));
    EXPECT_EQ(asRoot->GetStatus(), 0);
    ASSERT_TRUE(asRoot->Execute());
    HevKrRefPtr<HevKrTopObject> out;
    asRoot->GetResult(out);
    EXPECT_NE(out, nullptr);
}

}  // namespace
