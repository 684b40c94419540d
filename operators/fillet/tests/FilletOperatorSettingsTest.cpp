// The fillet operator's class, settings and getters: defaults, identity,
// the couplings between setters, and refusal of values that are no
// tolerance or radius.
#include "operators/fillet/HevKrTopFilletOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"

namespace {

// NaN fails every ordered comparison, so a setter that refused only on value <= 0.0 would let it
// through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The configuration is a temporary here, so the operator's own reference keeps it alive after the
// return. Each call gives a fresh pair, so no setting leaks from one test or loop pass into the
// next.
HevKrRefPtr<HevKrTopFilletOperator> MakeOperator() {
    return CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
}

TEST(FilletOperatorClass, NewOperatorHoldsTheDefaults) {
    auto op = MakeOperator();
    ASSERT_TRUE(op);
    EXPECT_EQ(op->startRadius, 5.0);
    EXPECT_EQ(op->endRadius, 5.0);
    // The law and the two radii describe the same thing twice: 5.0 at parameter 0 and 5.0 at
    // parameter 1 is the constant radius 5.0 above. The setters have to keep the two in step.
    EXPECT_EQ(op->radiusLawParameters, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(op->radiusLawValues, (std::vector<double>{5.0, 5.0}));
    EXPECT_EQ(op->modelSize, -1.0);
    EXPECT_EQ(op->scaleFactor, 10.0);
    EXPECT_EQ(op->support1Orientation, 1);
    EXPECT_EQ(op->support2Orientation, 1);
    EXPECT_EQ(op->resultOrientation, 0);
    EXPECT_TRUE(op->startBoundaryActive);
    EXPECT_TRUE(op->endBoundaryActive);
    EXPECT_FALSE(op->support1 || op->support2 || op->spineInput || op->spineWire || op->filletResult ||
                 op->assembledResult);
    // 0.5 degree for the three angle tolerances.
    EXPECT_NEAR(op->sharpEdgeTolerance, 0.5 * M_PI / 180.0, 1e-11);
    EXPECT_NEAR(op->normalTolerance, 0.5 * M_PI / 180.0, 1e-11);
    EXPECT_NEAR(op->initialAngleTolerance, 0.5 * M_PI / 180.0, 1e-11);

    // The statistics before any run.
    double d[8];
    int n[10];
    // The outputs are interleaved: six doubles, four ints, two doubles, six ints. The indices
    // follow that order, so d[6] and d[7] are the pair between the ints and start at 0.0, not at
    // -1.0.
    op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], n[0], n[1], n[2], n[3], d[6], d[7], n[4], n[5], n[6],
                            n[7], n[8], n[9]);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d[i], -1.0) << i;
    }
    EXPECT_EQ(d[6], 0.0);
    EXPECT_EQ(d[7], 0.0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(n[i], 0) << i;
    }
    EXPECT_EQ(n[9], 1);  // one domain
    EXPECT_EQ(op->GetPreferredDomain(3, nullptr), -1);
}

TEST(FilletOperatorClass, MakeFunctionLeavesOneReferenceAndTheIsATable) {
    auto config = HevKrMakeRef<HevKrConfig>();
    auto op = CreateTopFilletOperator(config);
    // The factory must hand over its creation reference without a surplus one. With a count of 2
    // the operator would outlive op.Reset() below and the configuration would stay at 2.
    EXPECT_EQ(op->GetRefCount(), 1);
    // The operator holds the configuration.
    EXPECT_EQ(config->GetRefCount(), 2);
    EXPECT_TRUE(op->IsA(HevKrTopFilletOperator310::StaticTypeDescriptor()));
    EXPECT_TRUE(op->IsA(HevKrTopFilletOperator::StaticTypeDescriptor()));
    EXPECT_TRUE(op->IsA(HevKrBaseUnknown::StaticTypeDescriptor()));
    EXPECT_FALSE(op->IsA(HevKrConfig::StaticTypeDescriptor()));
    // Dropping the last reference destroys the operator, which in turn releases the configuration:
    // its count falls from 2 to the local 1.
    op.Reset();
    EXPECT_EQ(config->GetRefCount(), 1);
}

TEST(FilletOperatorClass, RunSlotsAnswerTheirFailureValues) {
    auto op = MakeOperator();
    ASSERT_NE(dynamic_cast<HevKrTopFilletOperator310*>(op.Get()), nullptr);
    // The 7 is a marker: reading 0 afterwards proves that a failing Run still writes its output.
    int trim = 7;
    EXPECT_FALSE(op->Run(trim));
    EXPECT_EQ(trim, 0);
    EXPECT_EQ(op->ComputeGeoFillet(nullptr), -1.0);
    EXPECT_EQ(op->ShowFilletDomain(0), -1);  // no supports
    // Transitions start unmeasured and copy all eight values.
    HevKrTopFilletTransition t;
    EXPECT_EQ(t.firstPointDistance, -1.0);
    EXPECT_EQ(t.secondCurvatureDifference, -1.0);
    t.secondNormalAngle = 0.25;
    HevKrTopFilletTransition copy(t);
    EXPECT_EQ(copy.secondNormalAngle, 0.25);
}

// SetApproxTolerance and the assembly tolerance that follows it.
TEST(FilletOperatorSettings, ApproximationToleranceRules) {
    struct Case {
        double approxBefore;     // set directly before the call
        double assembleBefore;
        double value;
        double expectedAssemble;
    };
    // The assembly tolerance keeps its ratio to the approximation tolerance and never falls below
    // 0.01. In the fourth row 0.06 / 0.02 = 3 and 3 * 0.05 = 0.15. In the second row the true
    // ratio would be 100, but 0.0005 is too small a divisor, so 2 * 0.1 = 0.2. The last row tells
    // the limit case apart: dividing gives 0.03, the fixed ratio 2 would give 0.02.
    const Case cases[] = {
        {0.01, 0.01, 0.1, 0.1},        // ratio 1 right after construction
        {0.0005, 0.05, 0.1, 0.2},      // approximation below 0.001: ratio 2
        {0.01, 0.01, 0.002, 0.01},     // 0.002 raised to 0.01
        {0.02, 0.06, 0.05, 0.15},      // ratio 3 kept
        {0.001, 0.003, 0.01, 0.03},    // exactly 0.001 divides
    };
    for (const Case& c : cases) {
        auto op = MakeOperator();
        // Both fields are written directly because the setter would rescale the assembly tolerance
        // and spoil the chosen ratio.
        op->approxTolerance = c.approxBefore;
        op->assembleTolerance = c.assembleBefore;
        EXPECT_NEAR(op->SetApproxTolerance(c.value), c.expectedAssemble, 1e-12) << c.value;
        EXPECT_NEAR(op->assembleTolerance, c.expectedAssemble, 1e-12);
        // The floor of 0.01 applies to the assembly tolerance alone: 0.002 is stored here as
        // given.
        EXPECT_EQ(op->approxTolerance, c.value);
    }
}

TEST(FilletOperatorSettings, SetTolerancesUsesTheCurrentApproximationTolerance) {
    auto op = MakeOperator();
    op->approxTolerance = 0.002;
    // The first argument is a factor on the approximation tolerance, not a length: 3.0 * 0.002 =
    // 0.006. The last one, 5.0, is stored and returned as 0.05.
    EXPECT_NEAR(op->SetTolerances(3.0, 0.4, 0.02, 5.0), 0.05, 1e-15);
    EXPECT_NEAR(op->assembleTolerance, 0.01, 1e-15);  // 0.006 raised
    EXPECT_EQ(op->positionTolerance, 0.4);
    EXPECT_EQ(op->transitionTolerance, 0.02);
    EXPECT_NEAR(op->curvatureTolerance, 0.05, 1e-15);
    op->approxTolerance = 0.01;
    op->SetTolerances(4.0, 0.4, 0.01, 1.0);
    EXPECT_NEAR(op->assembleTolerance, 0.04, 1e-15);
}

TEST(FilletOperatorSettings, RipCollisionModeSplitsPerSupport) {
    // Each row is the mode passed in, then the mode expected on support 1 and on support 2. Mode 1
    // selects the first support, 2 the second, 3 both and 0 neither, a selected support getting 2;
    // -1 is passed on to both.
    const int table[][3] = {{3, 2, 2}, {1, 2, 0}, {2, 0, 2}, {0, 0, 0}, {-1, -1, -1}};
    for (const auto& row : table) {
        auto op = MakeOperator();
        op->SetParameters(6, 0, 0.01, 0.5, 0, 0.1, 0.01, 0.01, 0, 0.1, row[0], 2, 1, 1, true, 0, 1);
        EXPECT_EQ(op->support1RipMode, row[1]) << row[0];
        EXPECT_EQ(op->support2RipMode, row[2]) << row[0];
    }
}

TEST(FilletOperatorSettings, SetParametersStoresTheSeventeenValuesInOrder) {
    auto op = MakeOperator();
    op->SetParameters(5, 1, 0.05, 0.3, 2, 0.2, 0.03, 0.04, 1, 0.07, 0, 3, 4, 1, true, 2, 1);
    EXPECT_EQ(op->approxOrder, 5);
    EXPECT_EQ(op->orderDefMode, 1);
    EXPECT_EQ(op->approxTolerance, 0.05);
    // SetParameters applies the same coupling as SetApproxTolerance: the defaults 0.01 / 0.01 give
    // ratio 1, so the assembly tolerance moves to 0.05. Storing the field alone would leave it at
    // 0.01.
    EXPECT_NEAR(op->assembleTolerance, 0.05, 1e-15);  // ratio 1 kept
    EXPECT_EQ(op->smoothingFactor, 0.3);
    EXPECT_EQ(op->parametrisation, 2);
    EXPECT_EQ(op->segmentTolerance, 0.2);
    EXPECT_EQ(op->normalTolerance, 0.03);
    EXPECT_EQ(op->initialAngleTolerance, 0.04);
    EXPECT_EQ(op->parameterCorrection, 1);
    EXPECT_EQ(op->ripSegmentTolerance, 0.07);
    EXPECT_EQ(op->discretizationLevel, 3);
    EXPECT_EQ(op->segmentation, 4);
    EXPECT_EQ(op->createBezier, 1);
    EXPECT_TRUE(op->singleSpan);
    EXPECT_EQ(op->curvatureFittingMode, 2);
    EXPECT_EQ(op->globalFitting, 1);
}

TEST(FilletOperatorSettings, SharpEdgeToleranceChangeFlag) {
    struct Case {
        double newValue;
        bool changed;
    };
    const double base = 0.01;
    // The flag depends on the size of the change, not its direction: a step of 0.001 leaves it
    // down, 0.0011 up or 0.002 down raises it. The new value is stored either way.
    const Case cases[] = {{base + 0.001, false}, {base + 0.0011, true}, {base - 0.002, true}, {base, false}};
    for (const Case& c : cases) {
        auto op = MakeOperator();
        op->sharpEdgeTolerance = base;
        EXPECT_NEAR(op->SetSharpEdgeTolerance(c.newValue), std::fabs(c.newValue - base), 1e-15);
        EXPECT_EQ(op->sharpEdgeToleranceChanged, c.changed) << c.newValue;
        EXPECT_EQ(op->sharpEdgeTolerance, c.newValue);
    }
    // A change of exactly 0.001 between two binary-exact angles.
    auto op = MakeOperator();
    op->sharpEdgeTolerance = 0.5;
    op->SetSharpEdgeTolerance(0.5 + 0.0009765625);  // 2^-10, below 0.001
    EXPECT_FALSE(op->sharpEdgeToleranceChanged);
}

TEST(FilletOperatorSettings, BoundaryConditionsClampTheMode) {
    auto op = MakeOperator();
    // Mode 5 is cut to 2, and the separate beyond-2 field remembers that the request was larger.
    op->SetBoundaryConditions(true, 5, false, false, 0, true, 2.0);
    EXPECT_TRUE(op->startBoundaryActive);
    EXPECT_EQ(op->startBoundaryKind, 2);
    EXPECT_EQ(op->startBoundaryBeyond2, 1);
    EXPECT_FALSE(op->startBoundaryFree);
    EXPECT_FALSE(op->endBoundaryActive);
    EXPECT_EQ(op->endBoundaryKind, 0);
    EXPECT_EQ(op->endBoundaryBeyond2, 0);
    EXPECT_TRUE(op->endBoundaryFree);
    // The extension is not stored as passed: the argument 2.0 reads back as 3.0.
    EXPECT_EQ(op->boundaryExtension, 3.0);
    // Exactly 2 is not beyond 2, so the marker left at 1 by the previous call must go back to 0.
    op->SetBoundaryConditions(true, 2, false, true, 1, false, 1.0);
    EXPECT_EQ(op->startBoundaryKind, 2);
    EXPECT_EQ(op->startBoundaryBeyond2, 0);
    EXPECT_EQ(op->endBoundaryKind, 1);
}

TEST(FilletOperatorSettings, RadiiAndRadiusLaw) {
    auto op = MakeOperator();
    // Three law values: only the first and last follow SetRadii.
    op->SetRadiusLaw({0.0, 0.4, 1.0}, {2.0, 3.0, 4.0});
    EXPECT_EQ(op->startRadius, 2.0);
    EXPECT_EQ(op->endRadius, 4.0);
    // The coupling runs both ways: SetRadiusLaw took the radii from the ends of the law, and
    // SetRadii now writes 7.0 and 8.0 back into those ends. The inner value 3.0 at 0.4 survives.
    op->SetRadii(7.0, 8.0, 1.2, 4);
    EXPECT_EQ(op->radiusLawValues, (std::vector<double>{7.0, 3.0, 8.0}));
    EXPECT_EQ(op->radiusLawParameters, (std::vector<double>{0.0, 0.4, 1.0}));
    EXPECT_EQ(op->radiusRatio, 1.2);
    EXPECT_EQ(op->radiusLawType, 4);
    // A law of one value is reset to two values at 0 and 1.
    op->SetRadiusLaw({0.5}, {6.0});
    EXPECT_EQ(op->startRadius, 7.0);  // one value does not move the radii
    // A single value cannot hold both a start and an end radius, hence the rebuild to two entries.
    op->SetRadii(1.0, 2.0, 1.5, 0);
    EXPECT_EQ(op->radiusLawValues, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(op->radiusLawParameters, (std::vector<double>{0.0, 1.0}));
}

TEST(FilletOperatorSettings, ValuesThatAreNoToleranceOrRadiusLeaveTheFields) {
    // Infinity passes a plain value > 0.0 test, so the setters need a finiteness check as well as
    // a sign check.
    const double bad[] = {kNaN, 0.0, -1.0, std::numeric_limits<double>::infinity()};
    for (double b : bad) {
        auto op = MakeOperator();
        EXPECT_EQ(op->SetApproxTolerance(b), 0.01);
        EXPECT_EQ(op->approxTolerance, 0.01);
        op->SetTolerances(b, 0.5, 0.01, 1.0);
        // The factor 3.0 is good here and would give 3.0 * 0.01 = 0.03. The assembly tolerance
        // staying at 0.01 shows that one bad argument refuses the whole call.
        op->SetTolerances(3.0, b, 0.01, 1.0);
        EXPECT_EQ(op->assembleTolerance, 0.01);
        EXPECT_EQ(op->positionTolerance, 0.5);
        op->SetRadii(b, 3.0, 1.5, 0);
        // A valid start radius beside a bad end radius must not be stored either, or the two would
        // come from different calls.
        op->SetRadii(3.0, b, 1.5, 0);
        op->SetRadii(3.0, 3.0, b, 0);
        EXPECT_EQ(op->startRadius, 5.0);
        EXPECT_EQ(op->endRadius, 5.0);
        EXPECT_EQ(op->radiusRatio, 1.5);
        op->SetRadiusLaw({0.0, 1.0}, {b, 2.0});
        EXPECT_EQ(op->radiusLawValues, (std::vector<double>{5.0, 5.0}));
    }
    auto op = MakeOperator();
    op->SetRadiusLaw({0.0, 0.5, 1.0}, {1.0, 2.0});        // lengths differ
    op->SetRadiusLaw({0.0, 0.7, 0.5}, {1.0, 2.0, 3.0});   // unsorted
    op->SetRadiusLaw({0.0, kNaN, 1.0}, {1.0, 2.0, 3.0});  // not a number
    EXPECT_EQ(op->radiusLawParameters, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(op->radiusLawValues, (std::vector<double>{5.0, 5.0}));
    // A refused angle reports a change of 0.0. Were NaN stored, every later difference from it
    // would be NaN too, and no comparison with the threshold could raise the flag.
    EXPECT_EQ(op->SetSharpEdgeTolerance(kNaN), 0.0);
    EXPECT_FALSE(op->sharpEdgeToleranceChanged);
    EXPECT_FALSE(std::isnan(op->sharpEdgeTolerance));
}

TEST(FilletOperatorSettings, SumParameterShifts) {
    auto op = MakeOperator();
    double negative = 9.0;
    double positive = 9.0;
    std::vector<double> parameters{0.0, 2.0};
    // Three reference parameters against two: the lists cannot be paired, so the sums are cleared
    // from their marker 9.0 and the parameters stay untouched.
    EXPECT_EQ(op->SumParameterShifts({0.0, 1.0, 2.0}, parameters, negative, positive), 0.0);
    EXPECT_EQ(negative, 0.0);
    EXPECT_EQ(positive, 0.0);
    EXPECT_EQ(parameters, (std::vector<double>{0.0, 2.0}));

    parameters = {0.0, 2.0, 4.0};
    // The parameters are rescaled in place to the reference range before comparing: [0, 4] onto
    // [0, 2] turns 2 into 1, which leaves no shift.
    EXPECT_NEAR(op->SumParameterShifts({0.0, 1.0, 2.0}, parameters, negative, positive), 0.0, 1e-15);
    EXPECT_NEAR(parameters[1], 1.0, 1e-15);
    EXPECT_NEAR(parameters[2], 2.0, 1e-15);

    // Rescaled to [0, 4] the parameters are 0, 1, 4: shifts 0, +1, 0 (ends
    // zero go to both sums).
    parameters = {10.0, 12.5, 20.0};
    // A shift is reference minus rescaled parameter: (12.5 - 10) * 4 / 10 = 1, and 2 - 1 = +1.
    const double total = op->SumParameterShifts({0.0, 2.0, 4.0}, parameters, negative, positive);
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_NEAR(positive, 1.0, 1e-12);
    EXPECT_NEAR(negative, 0.0, 1e-12);
    parameters = {0.0, 3.0, 4.0};
    // Here the shift is 2 - 3 = -1. The negative sum keeps its sign while the returned total adds
    // magnitudes, so it is 1.0 again.
    EXPECT_NEAR(op->SumParameterShifts({0.0, 2.0, 4.0}, parameters, negative, positive), 1.0, 1e-12);
    EXPECT_NEAR(negative, -1.0, 1e-12);
    EXPECT_NEAR(positive, 0.0, 1e-12);
}

TEST(FilletOperatorSettings, PickPositionAndSimpleSetters) {
    auto op = MakeOperator();
    Krx3DPoint p(9, 9, 9);
    EXPECT_FALSE(op->GetPickPosition(p));
    EXPECT_EQ(p, Krx3DPoint(9, 9, 9));
    op->SetPickPosition(Krx3DPoint(1, 2, 3));
    EXPECT_TRUE(op->GetPickPosition(p));
    EXPECT_EQ(p, Krx3DPoint(1, 2, 3));
    // Clearing the support data also drops the pick position, so a pick has to be set again
    // afterwards.
    op->ClearSupportData();
    EXPECT_FALSE(op->GetPickPosition(p));

    op->SetOrientationsAndKind(-1, 1, 3, 2, 3, 2);
    EXPECT_EQ(op->support1Orientation, -1);
    EXPECT_EQ(op->filletKind, 3);
    EXPECT_EQ(op->arcOrientationMode, 2);
    EXPECT_EQ(op->orthogonalMode, 3);
    EXPECT_EQ(op->spineConstructionMode, 2);
    op->SetContinuity(2, 1, 0);
    EXPECT_EQ(op->support1Continuity, 2);
    EXPECT_EQ(op->support2Continuity, 1);
    EXPECT_EQ(op->arcMode, 0);
    op->SetTrimOptions(1, 0, 1);
    EXPECT_TRUE(op->disassembleResult);
    op->SetDomainOptions(3, 0);
    EXPECT_EQ(op->domainIndicator, 3);
    EXPECT_EQ(op->internalBoundaryConditions, 0);
    op->SetOvercrowning(1.5, 2.5, 1);
    EXPECT_EQ(op->overcrowningLength2, 2.5);

    // Getters of absent objects: empty, or unchanged for the prepared supports.
    HevKrTopFilletOperator::ObjectHolder a(HevKrMakeRef<HevKrTopBody>());
    HevKrTopFilletOperator::ObjectHolder b = a;
    // With nothing prepared the holders keep what the caller put in, so a filled holder is no
    // proof of a prepared support. GetResult and GetTrimmedSupports below empty theirs instead.
    op->GetPreparedSupports(a, b);
    EXPECT_TRUE(a && b);
    op->GetResult(a);
    EXPECT_FALSE(a);
    op->GetTrimmedSupports(a, b);
    EXPECT_FALSE(a || b);
}

}  // namespace
