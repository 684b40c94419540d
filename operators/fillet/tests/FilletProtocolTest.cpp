// Replays the calling protocol of the fillet feature on one operator: a
// build, the preview of fillet domains and the update of the dialog's tools,
// in the order the feature makes its calls, on an edge-fillet body.
#include "operators/fillet/HevKrTopFilletOperator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;

using FeatureSettings = fillet_feature::Settings;
using FeatureDriver = fillet_feature::Driver;

class FilletProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
        std::vector<HevKrRefPtr<HevKrTopObject>> faces{
            HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}))),
            HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {10, 0, 6}, {10, 10, 0}, {10, 10, 6})))};
        HevKrTopAssembleOperator join(faces, nullptr);
        join.SetTolerances(0.01, 0.001);
        join.Execute();
        join.GetResultInfo(body, count);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    Holder body;
    int count = 0;
};

TEST_F(FilletProtocol, BuildPreviewAndToolUpdateInTheFeaturesOrder) {
    ASSERT_TRUE(body);
    FeatureDriver driver{FeatureSettings{}};
    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    Holder spine(UtilityTest::PolylineBody({{10, 0, 0}, {10, 10, 0}}));

    // ---- build ----
    op->ClearSupportData();  // "run over all edges"
    driver.SetUp(*op, body, Holder(), spine, true);
    // The supports: the wall (picked) and the floor, with their face data.
    ASSERT_TRUE(op->support1 && op->support2);
    EXPECT_EQ(op->support1Faces.size(), 1u);
    EXPECT_EQ(op->support2Faces.size(), 1u);
    EXPECT_TRUE(op->commonEdgeChain);
    EXPECT_EQ(op->journal.Get(), driver.journal.Get());
    // The spine wire of the spine input.
    ASSERT_TRUE(op->spineWire);
    EXPECT_EQ(op->spineSource, 1);
    EXPECT_NEAR(op->spineWire->GetEndParameter(), 10.0, 1e-6);
    // The settings as the protocol leaves them: the law keeps its values,
    // the tolerances follow SetParameters then SetTolerances.
    EXPECT_EQ(op->filletKind, 1);
    EXPECT_EQ(op->radiusLawValues, driver.s.lawValues);
    EXPECT_EQ(op->startRadius, 3.0);
    EXPECT_EQ(op->endRadius, 4.0);
    EXPECT_EQ(op->startBoundaryKind, 2);
    EXPECT_EQ(op->startBoundaryBeyond2, 1);
    EXPECT_NEAR(op->assembleTolerance, 0.04, 1e-15);
    EXPECT_NEAR(op->curvatureTolerance, 0.04, 1e-15);
    EXPECT_EQ(op->support1RipMode, 0);
    EXPECT_EQ(op->support2RipMode, 2);
    // The run leaves the joined result with both supports trimmed.
    int trimStatus = -1;
    EXPECT_TRUE(op->Run(trimStatus));
    EXPECT_EQ(trimStatus, 3);
    Holder assembled;
    op->GetAssembledResult(assembled);
    EXPECT_TRUE(assembled);
    double d[8];
    int n[10];
    op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], n[0], n[1], n[2], n[3], d[6], d[7], n[4], n[5], n[6],
                            n[7], n[8], n[9]);
    EXPECT_GE(d[0], 0.0);
    EXPECT_LE(d[0], op->approxTolerance);
    EXPECT_EQ(n[9], 1);
    EXPECT_EQ(op->GetResultOrientation(), 0);

    // ---- preview of the fillet domains: same setters, no run ----
    const HevKrTopObject* support1 = op->support1.Get();
    driver.SetUp(*op, body, Holder(), spine, false);
    EXPECT_EQ(op->support1.Get(), support1);  // nothing changed, nothing rebuilt
    EXPECT_GE(op->ShowFilletDomain(0), 0);

    // ---- update of the dialog's tools ----
    int orientation1 = 0;
    int orientation2 = -1;
    if (orientation1 == 0 || orientation2 == 0) {
        op->ClearSupportData();
    }
    op->SetSharpEdgeTolerance(driver.s.sharpEdgeTolerance);
    op->SetJournal(driver.journal);
    op->SetCommandKind(driver.s.commandKind);
    op->SetSupportSurfaces(0, body, Holder(), 0, Holder(), Holder(), false, &driver.pick);
    op->SetInput(spine);
    op->SetSupports(Holder(), Holder());
    int tangentErrors = -1;
    double curvature = -1.0;
    Krx3DPoint where;
    op->GetSpineCheck(tangentErrors, curvature, where);
    EXPECT_EQ(tangentErrors, 0);
    op->SetDisplayOptions(0, 0);
    op->ComputeOrientations(orientation1, orientation2);
    // The undecided side is measured, the decided one stays.
    EXPECT_TRUE(orientation1 == 1 || orientation1 == -1);
    EXPECT_EQ(orientation2, -1);
    // The run's result stands through the tool update; a stored result
    // trimmed with both trim options off is the stored body itself.
    Holder result;
    op->GetResult(result);
    EXPECT_TRUE(result);
    Holder trimmed;
    op->TrimResult(trimmed, body, 0, 0);
    EXPECT_EQ(trimmed.Get(), body.Get());
    Holder prepared1, prepared2;
    op->GetPreparedSupports(prepared1, prepared2);
    EXPECT_TRUE(prepared1 && prepared2);
    // Without face preparation the supports carry no face data.
    EXPECT_TRUE(op->support1Faces.empty());
    op->SetRadii(driver.s.radius, driver.s.radius2, 1.5, 0);
    op->SetOrientationsAndKind(1, 1, 0, 0, 0, 0);
    op->SetRadiusLaw(driver.s.lawParameters, driver.s.lawValues);
    op->SetBoundaryConditions(true, 0, false, true, 0, false, 1.0);
    op->SetContinuity(driver.s.continuity, driver.s.continuity2, 1);
    Holder second(body);
    op->GetSecondSpine(second);
    EXPECT_FALSE(second);
    // The radius handles of the tool: on the spine, with the law's values.
    Krx3DPoint point;
    Krx3DVector direction, tangent;
    double radius = 0.0;
    op->filletResult.Reset();
    ASSERT_TRUE(op->EvaluateRadiusLaw(0.5, point, direction, tangent, radius));
    EXPECT_NEAR(point.DistanceTo(Krx3DPoint(10, 5, 0)), 0.0, 1e-9);
    EXPECT_NEAR(radius, 3.5, 1e-12);

    // Dropping the spine drops the wire.
    op->SetInput(Holder());
    EXPECT_FALSE(op->spineWire);
    EXPECT_EQ(op->spineSource, 0);
}

}  // namespace
