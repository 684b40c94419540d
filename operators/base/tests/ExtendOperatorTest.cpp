#include "operators/base/HevKrTopExtendOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"

#include "framework/HevKrConfig.h"

#include <gtest/gtest.h>

namespace {

HevKrRefPtr<HevKrTopExtendOperator> Make() {
    HevKrRefPtr<HevKrTopExtendOperator> op;
    auto config = HevKrMakeRef<HevKrConfig>();
    CreateTopExtendOperator(op, config.Get());
    return op;
}

TEST(ExtendOperator, MakeFunctionGivesTheRevisionWithItsDefaults) {
    auto op = Make();
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<HevKrTopExtendOperator310>(op.Get()));
    EXPECT_EQ(op->GetExtensionLength(), 10.0);
    EXPECT_EQ(op->GetAssemblyTolerance(), 0.01);
    EXPECT_EQ(op->GetPositionTolerance(), 0.5);
    double d1, d2, a, p, joint, direction;
    int patches, spans, points, failed;
    op->GetStatistics(d1, d2, a, p, patches, spans, points, failed, joint, direction);
    EXPECT_EQ(d1, -1.0);
    EXPECT_EQ(d2, -1.0);
    EXPECT_EQ(a, -1.0);
    EXPECT_EQ(p, -1.0);
    EXPECT_EQ(patches, 0);
    EXPECT_EQ(joint, 0.0);
    EXPECT_EQ(direction, -1.0);
}

TEST(ExtendOperator, AssemblyToleranceFollowsTheApproximationTolerance) {
    struct Case {
        double ratio, approximation, wantAfterTolerances, nextApproximation, wantAfterParameters;
    };
    const Case cases[] = {
        {3.0, 0.01, 0.03, 0.02, 0.06},      // the ratio 3 is kept
        {0.5, 0.01, 0.01, 0.04, 0.04},      // at least 0.01; then ratio 1
        {4.0, 0.0005, 0.01, 0.02, 0.04},    // below 0.001 the ratio falls back to 2
    };
    for (const Case& c : cases) {
        auto op = Make();
        op->SetParameters(6, 0, c.approximation, 0.5, 0, 0.1, 0.0087, 0.0087, 0);
        EXPECT_DOUBLE_EQ(op->SetTolerances(c.ratio, 0.2, 0.01, 0.1), c.wantAfterTolerances);
        EXPECT_EQ(op->GetPositionTolerance(), 0.2);
        op->SetParameters(6, 0, c.nextApproximation, 0.5, 0, 0.1, 0.0087, 0.0087, 0);
        EXPECT_NEAR(op->GetAssemblyTolerance(), c.wantAfterParameters, 1e-12) << c.ratio;
    }
}

TEST(ExtendOperator, RunWithoutSegmentsGivesTheSupportOnlyWhenKept) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                                                  Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    auto boundary = UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)});
    ASSERT_TRUE(support && boundary);
    auto op = Make();
    int status = -1;
    // Missing inputs.
    EXPECT_FALSE(op->Run(status));
    EXPECT_EQ(status, 0);
    op->SetInputs(boundary.Get(), nullptr);
    EXPECT_FALSE(op->Run(status));
    op->SetInputs(boundary.Get(), support.Get());
    EXPECT_FALSE(op->Run(status));
    HevKrRefPtr<HevKrTopObject> result(boundary.Get());
    op->GetResult(result);
    EXPECT_FALSE(result);
    op->SetKeepSupport(1);
    EXPECT_TRUE(op->Run(status));
    op->GetResult(result);
    EXPECT_EQ(result.Get(), support.Get());
}

}  // namespace
