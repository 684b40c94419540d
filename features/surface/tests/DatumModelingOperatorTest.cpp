// The datum-modelling base: one class identity for the operators built on it.
#include "features/surface/RynDatumModelingOperator.h"

#include "model/features/HevKrDatumOperator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A member of the family with the least a concrete operator must supply.
class TestDatumModelingOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(TestDatumModelingOperator, RynDatumModelingOperator)
    TestDatumModelingOperator() = default;
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = nullptr; }
    int Execute(int) override { return 3; }
    bool HasRequiredInputs() override { return true; }
};

TEST(DatumModelingOperatorTest, FamilyMembersAnswerTheIsATestForTheBase) {
    HevKrRefPtr<TestDatumModelingOperator> op(new TestDatumModelingOperator());
    EXPECT_TRUE(op->IsA(RynDatumModelingOperator::StaticTypeDescriptor()));
    EXPECT_TRUE(op->IsA(HevKrBuildOperator::StaticTypeDescriptor()));
    EXPECT_TRUE(op->IsA(TestDatumModelingOperator::StaticTypeDescriptor()));
    // A build operator outside the family is not one.
    HevKrRefPtr<HevKrDatumOperator> other(new HevKrDatumOperator());
    EXPECT_FALSE(other->IsA(RynDatumModelingOperator::StaticTypeDescriptor()));
    EXPECT_FALSE(op->IsA(HevKrDatumOperator::StaticTypeDescriptor()));
}

TEST(DatumModelingOperatorTest, TheBaseRecordCarriesItsOwnName) {
    const HevKrTypeDescriptor& base = RynDatumModelingOperator::StaticTypeDescriptor();
    EXPECT_EQ(base.length, std::strlen("RynDatumModelingOperator"));
    EXPECT_EQ(std::string(base.name, base.length), "RynDatumModelingOperator");
    HevKrRefPtr<TestDatumModelingOperator> op(new TestDatumModelingOperator());
    const HevKrTypeDescriptor* own = op->GetTypeDescriptor();
    EXPECT_EQ(std::string(own->name, own->length), "TestDatumModelingOperator");
}

TEST(DatumModelingOperatorTest, ConstructionSetsTheDatumFlagAndLeavesTheListsEmpty) {
    HevKrRefPtr<TestDatumModelingOperator> op(new TestDatumModelingOperator());
    EXPECT_TRUE(op->IsDatumBuild());
    EXPECT_TRUE(op->GetFirstDatums().empty());
    EXPECT_TRUE(op->GetSecondDatums().empty());
    // The datum test of the per-object sets is the base's (false).
    EXPECT_FALSE(op->IsDatum());
}

}  // namespace
