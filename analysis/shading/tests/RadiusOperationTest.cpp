// The radius operation's range step: the band count's increment and the
// range written back.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/shading/HevKrRadiusShading.h"
#include "model/features/HevKrParFactory.h"

namespace {

class RadiusOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrParFactory& f = HevKrParFactory::Instance();
        parameters = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrXHighlights"));
        f.AddDoubleParameter(parameters, u"RadiusIncrement", 1, 100.0);
        f.AddBoolParameter(parameters, u"RadiusUseNumber", 1, true);
        f.AddIntParameter(parameters, u"RadiusNumber", 1, 5);
        f.AddDoubleParameter(parameters, u"RadiusMinValue", 1, 100.0);
        f.AddDoubleParameter(parameters, u"RadiusMaxValue", 1, 10000.0);
        operation = HevKrMakeRef<HevKrRadiusOperation>(parameters);
    }
    HevKrRefPtr<HevKrParList> parameters;
    HevKrRefPtr<HevKrRadiusOperation> operation;
};

// Without materials the range is 5 to 10, and five bands give an increment
// of 1 (at least 1); with computed values kept it is not derived again.
TEST_F(RadiusOperationTest, RangeAndIncrementWrittenBack) {
    operation->ComputeRange(false);
    EXPECT_EQ(parameters->GetDouble(HevKrWString(u"RadiusMinValue")), 5.0);
    EXPECT_EQ(parameters->GetDouble(HevKrWString(u"RadiusMaxValue")), 10.0);
    EXPECT_EQ(parameters->GetDouble(HevKrWString(u"RadiusIncrement")), 1.0);
    // With keep set the increment is not derived again.
    parameters->SetDouble(HevKrWString(u"RadiusIncrement"), 3.0);
    operation->ComputeRange(true);
    EXPECT_EQ(parameters->GetDouble(HevKrWString(u"RadiusIncrement")), 3.0);
}

}  // namespace
