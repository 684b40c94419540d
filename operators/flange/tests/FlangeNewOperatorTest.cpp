// The newer flange operator driven through its record.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/flange/HevKrTopFlangeNewOperator.h"

namespace {

TEST(FlangeNewParameter, DefaultsAsTheFeatureExpects) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    EXPECT_TRUE(record->flangeCurve.IsNull());
    EXPECT_TRUE(record->supportSurface.IsNull());
    EXPECT_TRUE(record->targetSurface.IsNull());
    EXPECT_EQ(record->direction.GetX(), 0.0);
    EXPECT_EQ(record->direction.GetY(), 0.0);
    EXPECT_EQ(record->direction.GetZ(), 1.0);
    EXPECT_FALSE(record->bothSides);
    EXPECT_EQ(record->bothConnectionMode, 0);
    EXPECT_EQ(record->bothLengthMode, 1);
    EXPECT_EQ(record->bothLengthFactor, 1.0);
    EXPECT_FALSE(record->circular);
    EXPECT_EQ(record->circularMode, 0);
    EXPECT_EQ(record->circularRadius, 10.0);
    EXPECT_FALSE(record->normalType);
    EXPECT_FALSE(record->shaftMeasure);
    EXPECT_FALSE(record->edge1Extend);
    EXPECT_FALSE(record->edge2Extend);
    EXPECT_EQ(record->edge1ExtendValue, 10.0);
    EXPECT_EQ(record->edge2ExtendValue, 10.0);
    EXPECT_EQ(record->orderMode, 0);
    EXPECT_EQ(record->approximationOrder, 6);
    EXPECT_EQ(record->approximationTolerance, 0.01);
    // Half a degree, independently: pi / 360.
    EXPECT_NEAR(record->normalTolerance, std::atan(1.0) / 90.0, 1e-15);
    EXPECT_EQ(record->segmentTolerance, 0.1);
    EXPECT_EQ(record->smoothingFactor, 0.001);
    EXPECT_EQ(record->parametrisationMode, 0);
    EXPECT_EQ(record->createBezier, 0);
    EXPECT_EQ(record->lawPositions, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(record->lawLengths, (std::vector<double>{5.0, 5.0}));
    EXPECT_EQ(record->lawAngles, (std::vector<double>{0.0, 0.0}));
    EXPECT_FALSE(record->overcrowning);
    EXPECT_EQ(record->overcrowningLength1, 1.0);
    EXPECT_EQ(record->overcrowningLength2, 1.0);
    EXPECT_EQ(record->overcrowningType, 1);
    EXPECT_EQ(record->overcrowningAdaptAngle, 0);
    EXPECT_EQ(record->resultDeviation, 0.0);
    EXPECT_EQ(record->resultNormalDeviation, 0.0);
    EXPECT_TRUE(record->result.IsNull());
}

TEST(FlangeNewParameter, IsATestByName) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    EXPECT_TRUE(HevKrIsA<HevKrTopFlangeNewParameter>(record.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(record.Get()));
    EXPECT_FALSE(HevKrIsA<HevKrTopFlangeNewOperator>(record.Get()));
    EXPECT_STREQ(record->GetTypeDescriptor()->name, "HevKrTopFlangeNewParameter");
}

TEST(FlangeNewOperator, NoFlangeCurveGivesThreeAndComputesNothing) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    record->resultDeviation = 7.0;
    record->resultNormalDeviation = 8.0;
    auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    EXPECT_EQ(op->Run(*record), 3);
    EXPECT_TRUE(record->result.IsNull());
    EXPECT_EQ(record->resultDeviation, 7.0);
    EXPECT_EQ(record->resultNormalDeviation, 8.0);
}

}  // namespace
