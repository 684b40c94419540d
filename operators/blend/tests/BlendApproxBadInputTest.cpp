// Input the setters store without checking meets the approximation's own
// steps: collapsed patches and rails, values that are not numbers. Each
// step ends with an answer, never a crash or a hang.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/primitives/KrxToolData.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendApproxTestSupport.h"

using namespace BlendApproxTestSupport;

namespace {

const double kBadApproxNaN = std::numeric_limits<double>::quiet_NaN();

// Everything at one point: the patch, both rails and the supports' corners.
Scene CollapsedScene() {
    Scene scene;
    const Krx3DPoint p(1, 2, 3);
    scene.AddPatch(RuledPatch(p, p, p, p, 0.0, 1.0));
    scene.side1.supports = {Plane(p, Krx3DVector(0, 0, 0), Krx3DVector(0, 0, 0))};
    scene.side1.Add(Line(p, p), 0);
    scene.side2.supports = {Plane(p, Krx3DVector(0, 0, 0), Krx3DVector(0, 0, 0))};
    scene.side2.Add(Line(p, p), 0);
    return scene;
}

void RunQueries(HevKrBlendApprox310& approx) {
    approx.BuildSegments(1);
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    int g = 0, h = 0;
    approx.GetContactAngles(a, b, c);
    bool flag = false;
    approx.GetBoundaryOrder(flag);
    approx.GetJunctionDeviations(a, b, c, d, e, f, g, h);
    std::vector<KrxToolData> tools;
    approx.GetEndSections(tools, a, b, c, d);
    int s1 = 0, s2 = 0;
    approx.GetOrientationAgreement(s1, s2);
    approx.SetSenses(-1, -1);
    approx.resultSurfaces = approx.patches;
    HevKrRefPtr<HevKrTopObject> body1, body2;
    Krx3DPoint p1, p2;
    Krx3DVector n1, n2;
    approx.GetBoundaryWires(body1, body2, p1, n1, p2, n2, nullptr, nullptr);
}

TEST(BlendApproxBadInput, CollapsedPatchAndRails) {
    Scene scene = CollapsedScene();
    scene.codes = {0};
    auto approx = scene.Make();
    approx->SetClosed(true);
    EXPECT_EQ(approx->AssignBoundaryCurves({Line(Krx3DPoint(1, 2, 3), Krx3DPoint(1, 2, 3))}, {}, 0.1), 1);
    RunQueries(*approx);
    EXPECT_LE(approx->segments.size(), 1u);
}

TEST(BlendApproxBadInput, ValuesThatAreNotNumbers) {
    Scene scene = StraightChain({0.0, 4.0, 10.0});
    auto approx = scene.Make();
    approx->approxTolerance = kBadApproxNaN;
    approx->normalProblemTolerance = kBadApproxNaN;
    approx->curvatureSegmentationTolerance = kBadApproxNaN;
    approx->SetTensionFactors(kBadApproxNaN, 1.0, -3.0, kBadApproxNaN);
    approx->SetContinuities(5, -2);
    EXPECT_EQ(approx->AssignBoundaryCurves({Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 10, 5))}, {}, kBadApproxNaN), 0);
    RunQueries(*approx);
    ASSERT_FALSE(approx->segments.empty());
    // An unknown tolerance proves no distance within it.
    EXPECT_FALSE(approx->segments[0]->m_WithinTolerance1);
}

TEST(BlendApproxBadInput, ListsOfDifferentLengths) {
    Scene scene = StraightChain({0.0, 4.0, 10.0});
    scene.directions = {1};
    scene.isoKinds.clear();
    scene.sideOrder = {1, 1, 1, 1};
    scene.side1.supportIndices = {7, -1};
    scene.side2.senses.clear();
    scene.codes = {0, 0, 0, 0, 0};
    auto approx = scene.Make();
    approx->SetClosed(true);
    RunQueries(*approx);
    // Both patches still give segments (merged or not).
    EXPECT_FALSE(approx->segments.empty());
    EXPECT_LE(approx->segments.size(), 2u);
    EXPECT_EQ(approx->segmentPatchIndices.back(), 2);
}

}  // namespace
