// Segment building of the blend approximation: junction judgement, factor
// ramps over the chain, merging (open and closed chains) and the tolerance
// flags the discretisation's support distances give.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxInternal.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendApproxTestSupport.h"

using namespace BlendApproxTestSupport;

namespace {

// Upper limit for a normal angle at a junction. The angles in these tests lie clearly to one side
// of it, such as 0.05 below and 0.1 above, so rounding cannot change a verdict.
constexpr double kNormalProblemTolerance = 0.08722;

// Returns the contact point on side 1 and drops the one on side 2. The pointer must not be null.
Krx3DPoint Contact1(const HevKrBlendPoint* point) {
    Krx3DPoint a;
    Krx3DPoint b;
    point->GetContactPoints(a, b);
    return a;
}

// One row of the verdict table: the junction code and both side angles going in, then the expected
// code and which sides lose their tangent conditions. Code -1 is a break, 0 is open and 1 is
// smooth.
struct JunctionCase {
    const char* name;
    int code;
    double angle1;
    double angle2;
    int continuity1;
    int continuity2;
    int expectedCode;
    bool clear1;
    bool clear2;
};

TEST(BlendApproxJunction, VerdictTable) {
    // The rows show two thresholds. An open junction turns smooth only if both angles are below
    // 0.01, while a kink counts only above the tolerance and on a side with continuity. The sides
    // are not treated alike: on an open junction a kink on side 1 alone changes nothing, but one
    // on side 2 breaks it.
    const JunctionCase cases[] = {
        {"open and smooth becomes smooth", 0, 0.005, 0.004, 1, 1, 1, false, false},
        {"smooth with a side-2 kink breaks", 1, 0.005, 0.1, 1, 1, -1, false, true},
        {"open with a side-1 kink stays open", 0, 0.1, 0.005, 1, 1, 0, false, false},
        {"open with a side-2 kink breaks, both kinks cleared", 0, 0.1, 0.2, 1, 1, -1, true, true},
        {"smooth with a side-1 kink breaks", 1, 0.1, 0.005, 1, 1, -1, true, false},
        {"a kink without continuity is no break", 1, 0.1, 0.005, 0, 1, 1, false, false},
        {"side 2 in position only", 0, 0.005, 0.1, 1, 0, 0, false, false},
        {"angles between 0.01 and the tolerance", 1, 0.05, 0.05, 1, 1, 1, false, false},
        {"open below 0.01 on one side only", 0, 0.005, 0.05, 1, 1, 0, false, false},
    };
    for (const JunctionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HevKrBlendJunctionVerdict v =
            JudgeBlendJunction(c.code, c.angle1, c.angle2, kNormalProblemTolerance, c.continuity1, c.continuity2);
        EXPECT_EQ(v.code, c.expectedCode);
        // isBreak reports a junction that has just become a break, not one that already was. No
        // row starts with -1, so here it is true exactly where -1 is expected.
        EXPECT_EQ(v.isBreak, c.expectedCode == -1 && c.code != -1);
        EXPECT_EQ(v.clearSide1, c.clear1);
        EXPECT_EQ(v.clearSide2, c.clear2);
    }
}

// The factor goes from start to end in proportion to the span covered so far, and each segment
// receives the value at its beginning and at its end.
TEST(BlendApproxJunction, FactorRampRunsLinearlyBySpan) {
    struct Case {
        std::vector<double> spans;
        double start;
        double end;
        std::vector<double> from;
        std::vector<double> to;
    };
    // For spans 1 and 3 the total is 4, so the first segment ends a quarter of the way from 1 to
    // 2, at 1.25. The second takes over there and ends at 2.
    const Case cases[] = {
        {{1.0, 3.0}, 1.0, 2.0, {1.0, 1.25}, {1.25, 2.0}},
        {{1.0, 1.0, 2.0}, 0.0, 4.0, {0.0, 1.0, 2.0}, {1.0, 2.0, 4.0}},
        {{2.0}, 3.0, 1.0, {3.0}, {1.0}},
        // No extent along the rails: the start value throughout.
        {{0.0, 0.0}, 1.0, 2.0, {1.0, 1.0}, {1.0, 1.0}},
        {{}, 1.0, 2.0, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> from;
        std::vector<double> to;
        ComputeBlendFactorRamp(c.spans, c.start, c.end, from, to);
        // The sizes are asserted because the loop below indexes both lists by position.
        ASSERT_EQ(from.size(), c.from.size());
        ASSERT_EQ(to.size(), c.to.size());
        for (std::size_t k = 0; k < from.size(); ++k) {
            EXPECT_NEAR(from[k], c.from[k], 1e-12);
            EXPECT_NEAR(to[k], c.to[k], 1e-12);
        }
    }
}

// An empty scene must build without error. The deviations are then reported as 0 and not as the -1
// that marks them as unmeasured inside the approximation.
TEST(BlendApproxSegments, NoPatchGivesNoSegmentAndZeroDeviations) {
    Scene scene;
    auto approx = scene.Make();
    EXPECT_EQ(approx->BuildSegments(1), 0);
    EXPECT_TRUE(approx->segments.empty());
    // The index list has one entry more than there are segments: segment k covers the patches from
    // entry k up to, but not including, entry k + 1. With no segments only the leading 0 remains.
    EXPECT_EQ(approx->segmentPatchIndices, std::vector<int>{0});
    EXPECT_TRUE(approx->junctionAngles1.empty());
    // Starting from -1 proves that the call writes the two base values checked below.
    double internal = -1.0, base1 = -1.0, base2 = -1.0;
    approx->GetNormalDeviations(internal, base1, base2);
    EXPECT_EQ(base1, 0.0);
    EXPECT_EQ(base2, 0.0);
}

// Three patches along a straight chain; the wall of the last turns by 0.1
// about the rail, so side 2's normals kink by 0.1 at the second junction.
TEST(BlendApproxSegments, JunctionsBecomeSmoothOrBreak) {
    // The first list gives the x positions where patches meet, the second the turn of side 2's
    // wall for each patch. Only the step from the second patch to the third changes the normal.
    Scene scene = StraightChain({0.0, 3.0, 6.0, 10.0}, {0.0, 0.0, 0.1});
    scene.codes = {0, 1};
    auto approx = scene.Make();
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(display, nullptr);
    // The display container is shared by the whole program and may already hold elements, so only
    // the increase is checked and the newest element is read.
    const int shownBefore = display->GetElementCount();
    ASSERT_EQ(approx->BuildSegments(0), 3);
    // The break is marked by the section chord at x = 6, from (6, 0, 0) to
    // (6, 10, 5), extended by half its length at both ends.
    ASSERT_EQ(display->GetElementCount(), shownBefore + 1);
    HevKrRefPtr<HevKrTmpDataElement> element;
    display->GetElement(display->GetElementCount() - 1, element);
    HevKrRefPtr<HevKrTmpDataLine> line = element;
    // Stops here if the newest element is not a line, before its end points are read.
    ASSERT_TRUE(line);
    Krx3DPoint from, to;
    line->GetPoints(from, to);
    EXPECT_LT(from.DistanceTo(Krx3DPoint(6.0, -5.0, -2.5)), 1e-9);
    EXPECT_LT(to.DistanceTo(Krx3DPoint(6.0, 15.0, 7.5)), 1e-9);
    // The open junction has no kink on either side and becomes smooth. The other was smooth, but
    // its side 2 angle of 0.1 exceeds the tolerance and breaks it.
    EXPECT_EQ(approx->junctionCodes, (std::vector<int>{1, -1}));
    ASSERT_EQ(approx->junctionAngles1.size(), 2u);
    ASSERT_EQ(approx->junctionAngles2.size(), 2u);
    EXPECT_NEAR(approx->junctionAngles1[0], 0.0, 1e-9);
    EXPECT_NEAR(approx->junctionAngles2[0], 0.0, 1e-9);
    EXPECT_NEAR(approx->junctionAngles1[1], 0.0, 1e-9);
    EXPECT_NEAR(approx->junctionAngles2[1], 0.1, 1e-9);
    EXPECT_NEAR(approx->base1NormalDeviation, 0.0, 1e-9);
    // The junction that breaks during this build still counts towards the maximum, unlike one that
    // was a break from the start.
    EXPECT_NEAR(approx->base2NormalDeviation, 0.1, 1e-9);
    // Side 2's tangent conditions are cleared on both sides of the break.
    const HevKrBlendSegmentBoundary& end = approx->segments[1]->m_EndBoundary;
    // The break lies between segments 1 and 2, so the end of one and the start of the other are
    // affected. Both must be cleared, or one neighbour would still be held to a tangent the other
    // has given up.
    const HevKrBlendSegmentBoundary& start = approx->segments[2]->m_StartBoundary;
    EXPECT_EQ(end.m_TangentMode2, 0);
    EXPECT_EQ(end.m_TangentLength2, 0.0);
    EXPECT_EQ(start.m_TangentMode2, 0);
    EXPECT_EQ(start.m_TangentLength2, 0.0);
    // The merge switch is 0, so each of the three segments covers a single patch.
    EXPECT_EQ(approx->segmentPatchIndices, (std::vector<int>{0, 1, 2, 3}));
}

TEST(BlendApproxSegments, SideOneKinkOnAnOpenJunctionKeepsItOpen) {
    // Here the third list turns side 1's support, by 0.1 at the second patch, while side 2 turns
    // by only 0.005. The junction starts open, so the side 1 kink neither breaks it nor lets it
    // become smooth.
    Scene scene = StraightChain({0.0, 5.0, 10.0}, {0.0, 0.005}, {0.0, 0.1});
    auto approx = scene.Make();
    ASSERT_EQ(approx->BuildSegments(0), 2);
    EXPECT_EQ(approx->junctionCodes, std::vector<int>{0});
    ASSERT_EQ(approx->junctionAngles1.size(), 1u);
    EXPECT_NEAR(approx->junctionAngles1[0], 0.1, 1e-9);
    EXPECT_NEAR(approx->junctionAngles2[0], 0.005, 1e-9);
}

// A junction that is a break on input gets the fixed angle 5 on both sides as a marker. Since it
// is not a measured angle, it must not enter the maximum deviations.
TEST(BlendApproxSegments, ExistingBreaksAddFiveAndStayOutOfTheMaxima) {
    {
        Scene scene = StraightChain({0.0, 5.0, 10.0});
        scene.codes = {-1};
        auto approx = scene.Make();
        ASSERT_EQ(approx->BuildSegments(1), 2);
        EXPECT_EQ(approx->junctionAngles1, std::vector<double>{5.0});
        EXPECT_EQ(approx->junctionAngles2, std::vector<double>{5.0});
        // With no junction measured the members keep -1, and GetNormalDeviations turns that into 0
        // for its callers.
        EXPECT_EQ(approx->base1NormalDeviation, -1.0);
        EXPECT_EQ(approx->base2NormalDeviation, -1.0);
        double internal = -1.0, base1 = -1.0, base2 = -1.0;
        approx->GetNormalDeviations(internal, base1, base2);
        EXPECT_EQ(base1, 0.0);
        EXPECT_EQ(base2, 0.0);
    }
    {
        // Mixes a break with a measured junction. The maximum has to be the measured 0.02; a 5
        // here would mean that the marker had slipped in.
        Scene scene = StraightChain({0.0, 3.0, 6.0, 10.0}, {0.0, 0.0, 0.02});
        scene.codes = {-1, 0};
        auto approx = scene.Make();
        ASSERT_EQ(approx->BuildSegments(0), 3);
        EXPECT_EQ(approx->junctionAngles1[0], 5.0);
        EXPECT_NEAR(approx->junctionAngles2[1], 0.02, 1e-9);
        EXPECT_NEAR(approx->base2NormalDeviation, 0.02, 1e-9);
        EXPECT_NEAR(approx->base1NormalDeviation, 0.0, 1e-9);
    }
}

TEST(BlendApproxSegments, TensionRampsOverParameterSpans) {
    Scene scene = StraightChain({0.0, 1.0, 4.0});
    // The break keeps the two patches apart although merging is switched on, so there are two
    // segments to spread the factors over.
    scene.codes = {-1};
    auto approx = scene.Make();
    // Side 1 runs from 1 to 2 and side 2 stays at 3. The spans are 1 and 3, so the shared value at
    // the junction is 1 + 1/4 = 1.25 on side 1.
    approx->SetTensionFactors(1.0, 2.0, 3.0, 3.0);
    ASSERT_EQ(approx->BuildSegments(1), 2);
    EXPECT_NEAR(approx->segments[0]->GetParameterSpan(), 1.0, 1e-12);
    EXPECT_NEAR(approx->segments[1]->GetParameterSpan(), 3.0, 1e-12);
    ASSERT_EQ(approx->segments[0]->m_TensionValues1.size(), 2u);
    ASSERT_EQ(approx->segments[1]->m_TensionValues1.size(), 2u);
    EXPECT_NEAR(approx->segments[0]->m_TensionValues1[0], 1.0, 1e-12);
    EXPECT_NEAR(approx->segments[0]->m_TensionValues1[1], 1.25, 1e-12);
    EXPECT_NEAR(approx->segments[1]->m_TensionValues1[0], 1.25, 1e-12);
    EXPECT_NEAR(approx->segments[1]->m_TensionValues1[1], 2.0, 1e-12);
    EXPECT_NEAR(approx->segments[1]->m_TensionValues2[1], 3.0, 1e-12);
}

// Three runs over the same two patches: merging on, merging on with a break between them, and
// merging off. Only the first may give a single segment.
TEST(BlendApproxSegments, MergesFollowersOnTheSameSupportsUnlessBroken) {
    {
        Scene scene = StraightChain({0.0, 5.0, 10.0});
        auto approx = scene.Make();
        ASSERT_EQ(approx->BuildSegments(1), 1);
        // One segment from patch 0 up to, but not including, patch 2. The junction between the
        // patches disappears with its code.
        EXPECT_EQ(approx->segmentPatchIndices, (std::vector<int>{0, 2}));
        EXPECT_TRUE(approx->junctionCodes.empty());
        // The merged segment runs over both patches with rising parameters.
        const auto& points = approx->segments[0]->GetPoints();
        // Strictly rising parameters show that the points of the second patch were appended in
        // order and that the shared junction point is not there twice.
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_GT(points[i]->GetParameter(), points[i - 1]->GetParameter());
        }
        EXPECT_NEAR(approx->segments[0]->GetParameterSpan(), 10.0, 1e-9);
    }
    {
        Scene scene = StraightChain({0.0, 5.0, 10.0});
        scene.codes = {-1};
        auto approx = scene.Make();
        EXPECT_EQ(approx->BuildSegments(1), 2);
    }
    {
        Scene scene = StraightChain({0.0, 5.0, 10.0});
        auto approx = scene.Make();
        EXPECT_EQ(approx->BuildSegments(0), 2);
    }
}

// A closed chain around a triangle: floor z = 0, roof z = 5, ruled patches
// from each floor edge up to the roof edge above it.
Scene Triangle() {
    Scene scene;
    const Krx3DPoint corners[3] = {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(0, 10, 0)};
    scene.side1.supports = {Plane(Krx3DPoint(-5, -5, 0), Krx3DVector(20, 0, 0), Krx3DVector(0, 20, 0))};
    scene.side2.supports = {Plane(Krx3DPoint(-5, -5, 5), Krx3DVector(20, 0, 0), Krx3DVector(0, 20, 0))};
    const Krx3DVector up(0, 0, 5);
    double u = 0.0;
    // Parameters run on from patch to patch by edge length: 0 to 10, then to about 24.14, then to
    // about 34.14. The modulo leads the third edge back to the first corner and closes the chain.
    for (int k = 0; k < 3; ++k) {
        const Krx3DPoint a0 = corners[k];
        const Krx3DPoint a1 = corners[(k + 1) % 3];
        const double length = a0.DistanceTo(a1);
        scene.AddPatch(RuledPatch(a0, a1, a0 + up, a1 + up, u, u + length));
        u += length;
        // All three edges refer to support 0 of their side, so neighbouring patches share their
        // supports and only the junction codes decide about merging.
        scene.side1.Add(Line(a0, a1), 0);
        scene.side2.Add(Line(a0 + up, a1 + up), 0);
    }
    return scene;
}

TEST(BlendApproxSegments, ClosedChainMergesItsLastSegmentIntoTheFirst) {
    Scene scene = Triangle();
    // A closed chain has as many codes as patches. The third belongs to the junction from the last
    // patch back to the first, the only one that is not a break here.
    scene.codes = {-1, -1, 0};
    auto approx = scene.Make();
    approx->SetClosed(true);
    ASSERT_EQ(approx->BuildSegments(1), 2);
    // The first segment went into the last; its junction code is gone.
    EXPECT_EQ(approx->segmentPatchIndices, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(approx->junctionCodes, (std::vector<int>{-1, -1}));
    // The last segment now ends at the first patch's end, (10, 0, 0).
    const HevKrBlendPoint* last =
        approx->segments[1]->GetPoint(approx->segments[1]->GetNumberOfPoints() - 1);
    ASSERT_NE(last, nullptr);
    // Patch 0 runs from (0, 0, 0) to (10, 0, 0). If its points had not been appended, the last
    // segment would still end at (0, 0, 0).
    EXPECT_LT(Contact1(last).DistanceTo(Krx3DPoint(10, 0, 0)), 1e-9);
}

TEST(BlendApproxSegments, ClosedChainKeepsItsSegmentsWithoutMerging) {
    {
        Scene scene = Triangle();
        scene.codes = {-1, -1, -1};
        auto approx = scene.Make();
        approx->SetClosed(true);
        EXPECT_EQ(approx->BuildSegments(0), 3);
        EXPECT_EQ(approx->junctionCodes.size(), 3u);
        // All three junctions are breaks, so no angle was measured and the maximum keeps its
        // initial -1.
        EXPECT_EQ(approx->base1NormalDeviation, -1.0);
    }
    {
        // The open closing junction is judged smooth; its angles enter only
        // the maxima.
        Scene scene = Triangle();
        scene.codes = {-1, -1, 0};
        auto approx = scene.Make();
        approx->SetClosed(true);
        EXPECT_EQ(approx->BuildSegments(0), 3);
        EXPECT_EQ(approx->junctionCodes, (std::vector<int>{-1, -1, 1}));
        // There are three codes but only two angles, because the angle lists cover just the
        // junctions inside the chain.
        EXPECT_EQ(approx->junctionAngles1, (std::vector<double>{5.0, 5.0}));
        EXPECT_NEAR(approx->base1NormalDeviation, 0.0, 1e-9);
        EXPECT_NEAR(approx->base2NormalDeviation, 0.0, 1e-9);
    }
}

// The reference surface of a side decides its orientation: a segment on it
// whose orientation (times the side's sense) differs from the reference
// sense flips the whole side.
TEST(BlendApproxSegments, ReferenceSurfacesOrientTheSides) {
    struct Case {
        int referenceSense1;
        int referenceSense2;
        bool flipped1;
        bool flipped2;
    };
    const Case cases[] = {{1, 1, false, false}, {-1, 1, true, false}, {1, -1, false, true}, {-1, -1, true, true}};
    for (const Case& c : cases) {
        Scene scene = StraightChain({0.0, 4.0, 10.0});
        // A run without reference surfaces serves as the baseline for telling which sides were
        // flipped.
        auto plain = scene.Make();
        ASSERT_EQ(plain->BuildSegments(0), 2);
        auto approx = scene.Make();
        approx->SetReferenceSurfaces(scene.side1.supports[0], c.referenceSense1, scene.side2.supports[0],
                                     c.referenceSense2);
        ASSERT_EQ(approx->BuildSegments(0), 2);
        for (std::size_t k = 0; k < 2; ++k) {
            // With a reference given, orientation times sense must equal the reference sense on
            // every segment, including those after the first, so a side cannot be flipped in part.
            EXPECT_EQ(approx->segments[k]->m_Orientation1 * approx->sense1, c.referenceSense1);
            EXPECT_EQ(approx->segments[k]->m_Orientation2 * approx->sense2, c.referenceSense2);
            // The baseline already agrees with a reference sense of 1, so a flip is expected
            // exactly where -1 is asked for, and on that side alone.
            EXPECT_EQ(approx->segments[k]->m_Orientation1 != plain->segments[k]->m_Orientation1, c.flipped1);
            EXPECT_EQ(approx->segments[k]->m_Orientation2 != plain->segments[k]->m_Orientation2, c.flipped2);
        }
    }
}

// A closed chain of one segment is not merged into itself.
TEST(BlendApproxSegments, ClosedChainOfOneSegmentKeepsIt) {
    Scene scene = StraightChain({0.0, 10.0});
    // The single code is for the junction of the segment with itself. It is open and both ends lie
    // on the same supports, so nothing but the segment count prevents a merge.
    scene.codes = {0};
    auto approx = scene.Make();
    approx->SetClosed(true);
    EXPECT_EQ(approx->BuildSegments(1), 1);
    EXPECT_EQ(approx->junctionCodes.size(), 1u);
    EXPECT_EQ(approx->segmentPatchIndices, (std::vector<int>{0, 1}));
}

// The tolerance flags come from the distances between the rail points and
// the supports; a segment that received no blend point has no distance and
// is not within tolerance.
TEST(BlendApproxSegments, WithinToleranceNeedsAMeasuredDistance) {
    struct Case {
        const char* name;
        double floorLift;
        bool side2Curve;
        bool expected1;
        bool expected2;
    };
    const Case cases[] = {
        {"rails on the supports", 0.0, true, true, true},
        {"floor 0.005 below the rail", 0.005, true, true, true},
        {"floor 0.5 below the rail", 0.5, true, false, true},
        {"no blend point placed", 0.0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = StraightChain({0.0, 10.0});
        // Lowers the floor plane by the given amount while the rail stays at z = 0, so the lift is
        // the distance that gets measured. 0.005 still passes and 0.5 does not, and only side 1 is
        // affected.
        scene.side1.supports = {Plane(Krx3DPoint(-1.0, -10.0, -c.floorLift), Krx3DVector(12.0, 0.0, 0.0),
                                      Krx3DVector(0.0, 10.0, 0.0))};
        if (!c.side2Curve) {
            // An empty side 2 has no rail curve, so no blend point can be placed and neither side
            // gets a distance.
            scene.side2 = Side();
        }
        auto approx = scene.Make();
        ASSERT_EQ(approx->BuildSegments(0), 1);
        EXPECT_EQ(approx->segments[0]->GetNumberOfPoints() > 0, c.side2Curve);
        // In the last case side 1's rail lies exactly on its support, yet the flag must be false:
        // without points there is no evidence that the tolerance is met.
        EXPECT_EQ(approx->segments[0]->m_WithinTolerance1, c.expected1);
        EXPECT_EQ(approx->segments[0]->m_WithinTolerance2, c.expected2);
    }
}

TEST(BlendApproxSegments, PatchAgainstSideOneIsReversed) {
    Scene scene = StraightChain({0.0, 10.0});
    // Direction -1 says that the patch runs against side 1, so its blend points are expected from
    // x = 10 down to x = 0.
    scene.directions = {-1};
    auto approx = scene.Make();
    ASSERT_EQ(approx->BuildSegments(0), 1);
    const HevKrBlendSegment& segment = *approx->segments[0];
    // More than two points guarantees that the first and last point read below exist and are
    // different ones.
    ASSERT_GT(segment.GetNumberOfPoints(), 2);
    EXPECT_LT(Contact1(segment.GetPoint(0)).DistanceTo(Krx3DPoint(10, 0, 0)), 1e-9);
    EXPECT_LT(Contact1(segment.GetPoint(segment.GetNumberOfPoints() - 1)).DistanceTo(Krx3DPoint(0, 0, 0)), 1e-9);
}

}  // namespace
