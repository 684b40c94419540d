// A radius, radius law or tolerance that the operator's setters refuse keeps
// the fields of the call before: a run on them would build a fillet nobody
// asked for. After a good run on two planes, every refused setting makes the
// next run answer false with nothing in its result holders; asking again with
// a sound value builds once more.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

using Op = HevKrTopFilletOperator310;

constexpr double kRefusedNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRefusedInf = std::numeric_limits<double>::infinity();

// The two tolerance setters as the feature calls them, with one value
// replaced.
void RefusedSetParameters(Op& op, double approx) {
    op.SetParameters(6, 0, approx, 0.5, 0, 0.1, kHevKrFilletHalfDegree, kHevKrFilletHalfDegree, 0, 0.1, 3, 2, 0, 0,
                     false, 0, 0);
}
void RefusedSetTolerances(Op& op, double factor, double position, double curvature) {
    op.SetTolerances(factor, position, 0.01, curvature);
}

// The settings of a good run, as the feature would hand them.
void SoundSettings(Op& op) {
    op.SetRadii(5.0, 5.0, 1.5, 0);
    op.SetRadiusLaw({0.0, 1.0}, {5.0, 5.0});
    RefusedSetParameters(op, 0.01);
    RefusedSetTolerances(op, 2.0, 0.5, 0.1);
}

class FilletRefusedSettingsRun : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletRefusedSettingsRun, ARefusedSettingMakesTheRunAnswerFalseWithNothingHandedOut) {
    const fillet_pairs::Supports pair = fillet_pairs::Planes(100.0);
    HevKrRefPtr<Op> op = fillet_pairs::MakeOperator(pair, 5.0);
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    op->SetTrimOptions(1, 1, 0);
    SoundSettings(*op);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    ASSERT_TRUE(op->filletResult);
    ASSERT_TRUE(op->assembledResult);
    EXPECT_EQ(trimmed, 3);

    const struct {
        const char* what;
        std::function<void(Op&)> refuse;
    } cases[] = {
        {"radius 0", [](Op& o) { o.SetRadii(0.0, 5.0, 1.5, 0); }},
        {"negative end radius", [](Op& o) { o.SetRadii(5.0, -2.0, 1.5, 0); }},
        {"NaN radius", [](Op& o) { o.SetRadii(kRefusedNaN, 5.0, 1.5, 0); }},
        {"infinite radius", [](Op& o) { o.SetRadii(5.0, kRefusedInf, 1.5, 0); }},
        {"radius ratio 0", [](Op& o) { o.SetRadii(5.0, 5.0, 0.0, 0); }},
        {"a law reaching 0", [](Op& o) { o.SetRadiusLaw({0.0, 0.5, 1.0}, {5.0, 0.0, 5.0}); }},
        {"a law reaching a negative radius", [](Op& o) { o.SetRadiusLaw({0.0, 0.5, 1.0}, {5.0, -1.0, 5.0}); }},
        {"a law with a NaN radius", [](Op& o) { o.SetRadiusLaw({0.0, 1.0}, {kRefusedNaN, 5.0}); }},
        {"a law with an infinite radius", [](Op& o) { o.SetRadiusLaw({0.0, 1.0}, {5.0, kRefusedInf}); }},
        {"a law of unsorted positions", [](Op& o) { o.SetRadiusLaw({0.0, 0.7, 0.5}, {5.0, 5.0, 5.0}); }},
        {"a law of lists of different lengths", [](Op& o) { o.SetRadiusLaw({0.0, 1.0}, {5.0}); }},
        {"approximation tolerance 0", [](Op& o) { o.SetApproxTolerance(0.0); }},
        {"approximation tolerance NaN through the parameters", [](Op& o) { RefusedSetParameters(o, kRefusedNaN); }},
        {"negative approximation tolerance through the parameters", [](Op& o) { RefusedSetParameters(o, -0.01); }},
        {"position tolerance 0", [](Op& o) { RefusedSetTolerances(o, 2.0, 0.0, 0.1); }},
        {"infinite position tolerance", [](Op& o) { RefusedSetTolerances(o, 2.0, kRefusedInf, 0.1); }},
        {"assembly factor NaN", [](Op& o) { RefusedSetTolerances(o, kRefusedNaN, 0.5, 0.1); }},
        {"negative curvature tolerance", [](Op& o) { RefusedSetTolerances(o, 2.0, 0.5, -1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundSettings(*op);
        const double radius = op->startRadius, approx = op->approxTolerance, position = op->positionTolerance;
        c.refuse(*op);
        // The refused value is not stored ...
        EXPECT_EQ(op->startRadius, radius);
        EXPECT_EQ(op->approxTolerance, approx);
        EXPECT_EQ(op->positionTolerance, position);
        // ... and nothing is built on the one left from before.
        EXPECT_TRUE(op->HasRefusedSettings());
        trimmed = -1;
        EXPECT_FALSE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 0);
        EXPECT_FALSE(op->filletResult);
        EXPECT_FALSE(op->assembledResult);
        EXPECT_FALSE(op->resultCopy);
        EXPECT_FALSE(op->support1Trimmed);
        EXPECT_FALSE(op->support2Trimmed);
        HevKrTopFilletOperator::ObjectHolder out;
        op->GetAssembledResult(out);
        EXPECT_FALSE(out);
    }

    // The setter asked again with a sound value: the run builds, on the
    // radius now asked.
    SoundSettings(*op);
    op->SetRadii(kRefusedNaN, 5.0, 1.5, 0);
    op->SetRadii(4.0, 4.0, 1.5, 0);
    op->SetRadiusLaw({0.0, 1.0}, {4.0, 4.0});
    EXPECT_FALSE(op->HasRefusedSettings());
    trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_EQ(trimmed, 3);
    EXPECT_TRUE(op->assembledResult);
    EXPECT_NEAR(op->resultMaximumChord, 4.0 * std::sqrt(2.0), 0.05);
}
