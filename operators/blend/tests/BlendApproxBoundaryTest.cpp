// What the blend approximation answers besides its run: the lateral
// boundary curves at both ends, the setting queries over the segments, the
// containment summary and the result edges joined into trim wires.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxToolData.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendApproxTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

using namespace BlendApproxTestSupport;

namespace {

// Corners of the straight chain from x = 0 to 10: S1, S2 at the start, E1,
// E2 at the end.
const Krx3DPoint kS1(0, 0, 0), kS2(0, 10, 5), kE1(10, 0, 0), kE2(10, 10, 5);

// Gives -1 when there is no container. Callers compare two counts, and a missing container would
// then look like "nothing added", so they have to check for it first.
int TmpElementCount() {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    return container ? container->GetElementCount() : -1;
}

// One curve offered to the approximation and the answer it should get. A sense of 1 means the
// curve runs from the side 1 corner to the side 2 corner, -1 the other way round.
struct AssignCase {
    const char* name;
    Krx3DPoint from;
    Krx3DPoint to;
    int expectedCount;
    int expectedStartSense;  // 0: no start curve
    int expectedEndSense;    // 0: no end curve
};

// A curve is taken when both its ends lie within the tolerance of the two corners of the same
// chain end, in either order. The last case has one end near S1 and the other on E2: each is close
// to a corner, but they belong to different chain ends, so the curve is refused.
TEST(BlendApproxBoundaryCurves, CurvesMatchTheCornersOfEitherEnd) {
    const Krx3DVector off(0.0, 0.0, 0.05);
    const AssignCase cases[] = {
        {"start, side 1 to side 2", kS1 + off, kS2 - off, 1, 1, 0},
        {"end, side 1 to side 2", kE1 + off, kE2 + off, 1, 0, 1},
        {"start, reversed, 0.05 from both corners", kS2 + off, kS1 - off, 1, -1, 0},
        {"end, reversed", kE2 - off, kE1 + off, 1, 0, -1},
        {"exactly 0.1 from the corners", kS2 + off * 2.0, kS1 - off * 2.0, 0, 0, 0},
        {"one end off", kS1 + off, kE2, 0, 0, 0},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own approximation, because a curve taken in one case would still be
        // stored in the next.
        auto approx = StraightChain({0.0, 4.0, 10.0}).Make();
        const int taken = approx->AssignBoundaryCurves({Line(c.from, c.to)}, {}, 0.1);
        EXPECT_EQ(taken, c.expectedCount);
        EXPECT_EQ(static_cast<bool>(approx->boundary1Curve), c.expectedStartSense != 0);
        EXPECT_EQ(static_cast<bool>(approx->boundary2Curve), c.expectedEndSense != 0);
        // Without a curve the sense has no defined expectation, so it is compared just where a
        // curve was taken.
        if (c.expectedStartSense != 0) {
            EXPECT_EQ(approx->boundary1CurveSense, c.expectedStartSense);
        }
        if (c.expectedEndSense != 0) {
            EXPECT_EQ(approx->boundary2CurveSense, c.expectedEndSense);
        }
    }
}

TEST(BlendApproxBoundaryCurves, ExactlyTheToleranceAwayIsNoMatch) {
    // The distance the comparison sees is exactly the tolerance.
    const Krx3DPoint p = kS2 + Krx3DVector(0.1, 0.0, 0.0);
    // The offset runs along x, where kS2 has coordinate 0, so 0.1 is not rounded by the addition;
    // along z, 5 + 0.1 would be. The check stops the test if the distance is not the very value
    // used as tolerance.
    ASSERT_EQ(p.DistanceTo(kS2), 0.1);
    auto approx = StraightChain({0.0, 10.0}).Make();
    EXPECT_EQ(approx->AssignBoundaryCurves({Line(p, kS1)}, {}, 0.1), 0);
    EXPECT_FALSE(approx->boundary1Curve);
    // The next double above 0.1 is enough to accept the same curve, which pins the comparison to a
    // strict "less than". The curve runs from side 2 to side 1, hence the sense -1 below.
    EXPECT_EQ(approx->AssignBoundaryCurves({Line(p, kS1)}, {}, std::nextafter(0.1, 1.0)), 1);
    EXPECT_EQ(approx->boundary1CurveSense, -1);
}

TEST(BlendApproxBoundaryCurves, UnmatchedEndsFarFromEveryCornerAreShown) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    // Without this check both counts would be -1 and their difference 0, and the first case would
    // pass without having tested anything.
    ASSERT_NE(container, nullptr);
    auto approx = StraightChain({0.0, 10.0}).Make();
    const Krx3DVector up(0.0, 0.0, 1.0);
    struct Case {
        Krx3DPoint from;
        Krx3DPoint to;
        int shown;
    };
    // Three distances matter: closer than the tolerance is a match, farther than it adds an
    // element to the container, and exactly the tolerance does neither. Each end is judged by
    // itself, so the last case adds one element for its far end and none for the end on S1.
    const Case cases[] = {
        {kS2 + up * 0.1, kS1 - up * 0.1, 0},  // both ends exactly 0.1 away
        {kS2 + up * 0.2, kS1 - up * 0.2, 2},  // both farther
        {kS2 + up * 0.2, kS1, 1},             // one end on a corner
    };
    // One approximation serves all cases, since none of the curves is taken. The container keeps
    // what earlier cases added, so just the growth per case is compared.
    for (const Case& c : cases) {
        const int before = TmpElementCount();
        EXPECT_EQ(approx->AssignBoundaryCurves({Line(c.from, c.to)}, {}, 0.1), 0);
        EXPECT_EQ(TmpElementCount() - before, c.shown);
    }
}

TEST(BlendApproxBoundaryCurves, LaterCurveForTheSameEndWins) {
    auto approx = StraightChain({0.0, 10.0}).Make();
    const Krx3DVector off(0.0, 0.0, 0.01);
    auto first = Line(kS1, kS2);
    auto second = Line(kS2 + off, kS1 + off);
    // Both curves count as taken although the second replaces the first: the answer is the number
    // of matches, not the number of ends that have a curve.
    EXPECT_EQ(approx->AssignBoundaryCurves({first, second}, {}, 0.1), 2);
    // This compares identity, not shape. The second curve runs the other way, so the sense -1 also
    // proves that curve and sense were replaced together.
    EXPECT_EQ(approx->boundary1Curve.Get(), static_cast<KrxCurve*>(second.Get()));
    EXPECT_EQ(approx->boundary1CurveSense, -1);
    EXPECT_FALSE(approx->boundary2Curve);
}

TEST(BlendApproxBoundaryCurves, PatchRunningAgainstSideOneHasItsStartAtUEnd) {
    Scene scene = StraightChain({0.0, 10.0});
    // With direction -1 the chain starts where the patch's U range ends. The line at x = 10, which
    // is the end curve for direction 1, therefore becomes the start curve.
    scene.directions = {-1};
    auto approx = scene.Make();
    EXPECT_EQ(approx->AssignBoundaryCurves({Line(kE1, kE2)}, {}, 0.1), 1);
    EXPECT_TRUE(approx->boundary1Curve);
    EXPECT_FALSE(approx->boundary2Curve);
}

TEST(BlendApproxBoundaryCurves, NothingWithoutPatchesOrCurves) {
    Scene empty;
    // Without a patch there are no corners to compare with, so even a curve that fits the usual
    // start is not taken.
    EXPECT_EQ(empty.Make()->AssignBoundaryCurves({Line(kS1, kS2)}, {}, 0.1), 0);
    auto approx = StraightChain({0.0, 10.0}).Make();
    EXPECT_EQ(approx->AssignBoundaryCurves(HevKrBlendApprox::CurveList{}, {}, 0.1), 0);
    EXPECT_FALSE(approx->boundary1Curve);
}

// The summary joins the codes of one side: 0 and 1 stay when all known codes agree, a mix of them
// or a single 2 gives 2. A -1 is passed over, so {0, -1, 0} gives 0, and -1 is the answer when
// nothing else is left or the list is empty.
TEST(BlendApproxQueries, ContainmentSummary) {
    struct Case {
        std::vector<int> codes;
        int expected;
    };
    const Case cases[] = {
        {{0, -1, 0}, 0}, {{0, 1}, 2}, {{1, 1}, 1}, {{-1}, -1}, {{}, -1}, {{2}, 2}, {{1, -1, 0}, 2},
    };
    for (const Case& c : cases) {
        auto approx = StraightChain({0.0, 10.0}).Make();
        approx->side1Containment = c.codes;
        approx->side2Containment = {};
        EXPECT_EQ(approx->GetSupportContainment(1), c.expected);
        EXPECT_EQ(approx->GetSupportContainment(2), -1);
        approx->side2Containment = c.codes;
        // Side number 7 reads the list of side 2, just as 2 itself does.
        EXPECT_EQ(approx->GetSupportContainment(7), c.expected);
    }
}

// A segment whose orientation agreement is fixed.
class AgreeingSegment : public HevKrBlendSegment320 {
public:
    AgreeingSegment(int agree1, int agree2) : HevKrBlendSegment320(1), m_agree1(agree1), m_agree2(agree2) {}
    // Fills in just the arguments that arrive as 0. A caller can so fix one side beforehand and
    // ask for the other, which the third case of the next test relies on.
    void GetOrientationAgreement(int& a1, int& a2) override {
        if (a1 == 0) {
            a1 = m_agree1;
        }
        if (a2 == 0) {
            a2 = m_agree2;
        }
    }

private:
    int m_agree1;
    int m_agree2;
};

// A side gets a sense when all segments give the same one, otherwise 0. In the first case side 1
// hears 1, 1, -1 and ends at 0, while side 2 hears -1 three times and keeps it. A value other than
// 0 on entry survives: -1 stays -1 in the third case although the segments disagree. Without
// segments the zeros are left alone.
TEST(BlendApproxQueries, OrientationAgreementNeedsEverySegment) {
    struct Case {
        std::vector<std::pair<int, int>> answers;
        int in1;
        int in2;
        int out1;
        int out2;
    };
    const Case cases[] = {
        {{{1, -1}, {1, -1}, {-1, -1}}, 0, 0, 0, -1},
        {{{1, 1}, {1, 1}}, 0, 0, 1, 1},
        {{{1, 1}, {-1, 1}}, -1, 0, -1, 1},
        {{}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto approx = StraightChain({0.0, 10.0}).Make();
        for (const auto& answer : c.answers) {
            // The segments are put in directly instead of being built, so their answers do not
            // depend on any geometry.
            approx->segments.push_back(
                HevKrRefPtr<HevKrBlendSegment>::Adopt(new AgreeingSegment(answer.first, answer.second)));
        }
        int s1 = c.in1;
        int s2 = c.in2;
        approx->GetOrientationAgreement(s1, s2);
        EXPECT_EQ(s1, c.out1);
        EXPECT_EQ(s2, c.out2);
    }
}

TEST(BlendApproxQueries, NewSensesFlipTheSegmentsOfTheChangedSide) {
    auto approx = StraightChain({0.0, 4.0, 10.0}).Make();
    // The orientations are stored in the segments, so these must exist before the senses change;
    // two patches give two segments here.
    ASSERT_EQ(approx->BuildSegments(0), 2);
    std::vector<int> before1;
    std::vector<int> before2;
    for (const auto& segment : approx->segments) {
        before1.push_back(segment->m_Orientation1);
        before2.push_back(segment->m_Orientation2);
    }
    approx->SetSenses(-1, 1);
    EXPECT_EQ(approx->sense1, -1);
    EXPECT_EQ(approx->sense2, 1);
    for (std::size_t k = 0; k < approx->segments.size(); ++k) {
        EXPECT_EQ(approx->segments[k]->m_Orientation1, -before1[k]);
        EXPECT_EQ(approx->segments[k]->m_Orientation2, before2[k]);
    }
    // The same senses again change nothing; an invalid sense is not stored.
    approx->SetSenses(-1, 0);
    // Side 1 already has the sense -1. Flipping on every call instead of on a change would turn
    // its orientation back to the first value here.
    EXPECT_EQ(approx->segments[0]->m_Orientation1, -before1[0]);
    EXPECT_EQ(approx->sense2, 1);
}

// Each output starts with a value other than the expected one, so the checks prove that the
// queries write their results even when there is no segment to ask.
TEST(BlendApproxQueries, StartValuesWithoutSegments) {
    auto approx = StraightChain({0.0, 10.0}).Make();
    double a1 = 0.0, a2 = 0.0, spread = -1.0;
    EXPECT_EQ(approx->GetContactAngles(a1, a2, spread), 0);
    EXPECT_EQ(a1, 90.0);
    EXPECT_EQ(a2, 90.0);
    EXPECT_EQ(spread, 0.0);
    bool flag = true;
    // An order of 4 is also the answer for plane supports, so the number alone does not tell
    // whether there were segments.
    EXPECT_EQ(approx->GetBoundaryOrder(flag), 4);
    EXPECT_FALSE(flag);
    double d[6] = {-1, -1, -1, -1, -1, -1};
    int g1 = 0, g2 = 0;
    approx->GetJunctionDeviations(d[0], d[1], d[2], d[3], d[4], d[5], g1, g2);
    for (double value : d) {
        EXPECT_EQ(value, 0.0);
    }
    EXPECT_EQ(g1, 2);
    EXPECT_EQ(g2, 2);
    // Three records are put in beforehand to show that the list is emptied, not merely left
    // without additions.
    std::vector<KrxToolData> tools(3);
    double v[4] = {7, 7, 7, 7};
    approx->GetEndSections(tools, v[0], v[1], v[2], v[3]);
    EXPECT_TRUE(tools.empty());
    for (double value : v) {
        EXPECT_EQ(value, -1.0);
    }
}

TEST(BlendApproxQueries, EndSectionsWithoutLateralCurves) {
    auto approx = StraightChain({0.0, 4.0, 10.0}).Make();
    ASSERT_EQ(approx->BuildSegments(0), 2);
    std::vector<KrxToolData> tools;
    double v[4] = {0, 0, 0, 0};
    approx->GetEndSections(tools, v[0], v[1], v[2], v[3]);
    for (double value : v) {
        EXPECT_EQ(value, -1.0);
    }
    // Two records per end section, start section first. Which side comes first within a pair is
    // left open, so the distance to the nearer of the two corners is taken.
    ASSERT_EQ(tools.size(), 4u);
    // The start section's tool records sit at the chain's start corners,
    // the end section's at its end corners.
    Krx3DPoint p;
    Krx3DDirection direction;
    double value = 0.0;
    tools[0].Get(p, direction, value);
    EXPECT_LT(std::min(p.DistanceTo(kS1), p.DistanceTo(kS2)), 1e-6);
    tools[3].Get(p, direction, value);
    EXPECT_LT(std::min(p.DistanceTo(kE1), p.DistanceTo(kE2)), 1e-6);
}

TEST(BlendApproxQueries, JunctionDeviationsMeasureTheKink) {
    auto approx = StraightChain({0.0, 3.0, 6.0, 10.0}, {0.0, 0.0, 0.1}).Make();
    ASSERT_EQ(approx->BuildSegments(0), 3);
    double cross1 = 0, cross2 = 0, normal1 = 0, normal2 = 0, tangent1 = 0, tangent2 = 0;
    int g1 = 0, g2 = 0;
    approx->GetJunctionDeviations(cross1, cross2, normal1, normal2, tangent1, tangent2, g1, g2);
    // The kink is given in radians but reported in degrees: 0.1 * 180 / pi = 5.73. It shows up in
    // the second normal deviation, while the first one and both tangent deviations stay at 0.
    const double degrees = 0.1 * 180.0 / M_PI;
    EXPECT_NEAR(normal1, 0.0, 1e-6);
    EXPECT_NEAR(normal2, degrees, 1e-6);
    EXPECT_NEAR(tangent1, 0.0, 1e-6);
    EXPECT_NEAR(tangent2, 0.0, 1e-6);
    EXPECT_NEAR(cross1, 0.0, 1e-6);
}

TEST(BlendApproxQueries, BoundaryOrderOfPlaneSupports) {
    auto approx = StraightChain({0.0, 4.0, 10.0}).Make();
    ASSERT_EQ(approx->BuildSegments(0), 2);
    bool flag = false;
    EXPECT_EQ(approx->GetBoundaryOrder(flag), 4);
    // Single-span plane supports along single-span rails.
    EXPECT_TRUE(flag);
    // The same floor in three spans along the rail: not single-span.
    Scene scene = StraightChain({0.0, 4.0, 10.0});
    // This support is as flat as the usual floor, so the order stays 4 and just the flag changes.
    // The flag is still true from the call above, which makes the later false a written result.
    scene.side1.supports = {RuledPatch(Krx3DPoint(-1, -10, 0), Krx3DPoint(11, -10, 0), Krx3DPoint(-1, 0, 0),
                                       Krx3DPoint(11, 0, 0), 0.0, 1.0, 3)};
    auto spanned = scene.Make();
    ASSERT_EQ(spanned->BuildSegments(0), 2);
    EXPECT_EQ(spanned->GetBoundaryOrder(flag), 4);
    EXPECT_FALSE(flag);
}

TEST(BlendApproxQueries, EndSectionsWithAStartCurve) {
    auto approx = StraightChain({0.0, 4.0, 10.0}).Make();
    // The segments are built before the curve is assigned; the end sections below draw on both.
    ASSERT_EQ(approx->BuildSegments(0), 2);
    // A straight single-span curve across the start, side 1 to side 2.
    ASSERT_EQ(approx->AssignBoundaryCurves({BezierCurve({kS1, kS1 + (kS2 - kS1) * (1.0 / 3.0),
                                                         kS1 + (kS2 - kS1) * (2.0 / 3.0), kS2})},
                                           {}, 0.1),
              1);
    std::vector<KrxToolData> tools;
    double v[4] = {0, 0, 0, 0};
    approx->GetEndSections(tools, v[0], v[1], v[2], v[3]);
    EXPECT_EQ(tools.size(), 4u);
    // The first two values belong to the start and are filled because a curve lies there. The last
    // two belong to the end, which has none, and keep the -1 that stands for no value.
    EXPECT_GT(v[0], 0.0);
    EXPECT_GT(v[1], 0.0);
    EXPECT_TRUE(std::isfinite(v[0]));
    EXPECT_EQ(v[2], -1.0);
    EXPECT_EQ(v[3], -1.0);
    // The start conditions are kept with the approximation.
    ASSERT_TRUE(approx->boundaryStart.direction1);
    // With inner control points at the thirds the curve's first derivative is 3 * (kS2 - kS1) / 3
    // = (0, 10, 5), so the stored direction is that vector at unit length, about (0, 0.894,
    // 0.447).
    EXPECT_LT((*approx->boundaryStart.direction1 - (kS2 - kS1).GetNormalized()).Length(), 1e-12);
}

// Two result surfaces side by side; side 1 along y = 0, z = 0.
HevKrRefPtr<HevKrBlendApprox310> WithResults() {
    auto approx = StraightChain({0.0, 5.0, 10.0}).Make();
    // The patches themselves serve as results, so the wires can be tested without running the
    // approximation.
    approx->resultSurfaces = approx->patches;
    return approx;
}

// The edges of a wire body: their total length, the x range of their middle
// points and the largest distance of a middle point from the line through
// `onLine` along x.
struct EdgeSummary {
    double length = 0.0;
    // The limits start reversed so that the first edge sets both. With no edges lowX stays above
    // highX, and count tells that the range means nothing.
    double lowX = 1e9;
    double highX = -1e9;
    double offLine = 0.0;
    int count = 0;
};

EdgeSummary Edges(const HevKrRefPtr<HevKrTopObject>& object, const Krx3DPoint& onLine) {
    EdgeSummary summary;
    HevKrRefPtr<HevKrTopBody> body = object;
    if (!body) {
        return summary;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const auto& edge : edges) {
        Krx3DPoint middle;
        edge->GetMidPointAndTangent(middle);
        summary.length += edge->GetLength();
        summary.lowX = std::min(summary.lowX, middle[0]);
        summary.highX = std::max(summary.highX, middle[0]);
        // The rails run along x, so the distance from the line needs just y and z. Middle points
        // alone are tested: an edge that leaves the line and returns to it by its middle is not
        // noticed.
        summary.offLine = std::max(summary.offLine, std::hypot(middle[1] - onLine[1], middle[2] - onLine[2]));
        ++summary.count;
    }
    return summary;
}

TEST(BlendApproxBoundaryWires, EdgesOfBothSidesWithCornerNormals) {
    auto approx = WithResults();
    HevKrRefPtr<HevKrTopObject> body1;
    HevKrRefPtr<HevKrTopObject> body2;
    Krx3DPoint p1, p2;
    Krx3DVector n1, n2;
    approx->GetBoundaryWires(body1, body2, p1, n1, p2, n2, nullptr, nullptr);
    ASSERT_TRUE(body1);
    ASSERT_TRUE(body2);
    // Both sides' edges over the whole chain, on their rails.
    const EdgeSummary edges1 = Edges(body1, kS1);
    const EdgeSummary edges2 = Edges(body2, kS2);
    // Each surface contributes 5 along its rail. An edge across the blend would add sqrt(125) =
    // 11.18, so the total also shows that no cross edge got into the wire.
    EXPECT_NEAR(edges1.length, 10.0, 1e-6);
    EXPECT_NEAR(edges2.length, 10.0, 1e-6);
    EXPECT_LT(edges1.offLine, 1e-9);
    EXPECT_LT(edges2.offLine, 1e-9);
    EXPECT_LT(p1.DistanceTo(kS1), 1e-12);
    EXPECT_LT(p2.DistanceTo(kS2), 1e-12);
    // The patch plane holds the x axis and (0, 10, 5): its normal is
    // (0, -1, 2) / sqrt 5; side 2 sees it from the other side.
    const Krx3DVector expected(0.0, -1.0 / std::sqrt(5.0), 2.0 / std::sqrt(5.0));
    EXPECT_LT((n1 - expected).Length(), 1e-9);
    EXPECT_LT((n2 + expected).Length(), 1e-9);
}

TEST(BlendApproxBoundaryWires, RailWirePicksTheSurfacesOnIt) {
    auto approx = WithResults();
    // A side-1 rail wire over the second surface only.
    auto wire1 = HevKrMakeRef<KrxWire>(HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(5, 0, 0), Krx3DPoint(10, 0, 0))));
    auto wire2 = HevKrMakeRef<KrxWire>(HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(0, 10, 5), Krx3DPoint(10, 10, 5))));
    HevKrRefPtr<HevKrTopObject> body1;
    HevKrRefPtr<HevKrTopObject> body2;
    Krx3DPoint p1, p2;
    Krx3DVector n1, n2;
    approx->GetBoundaryWires(body1, body2, p1, n1, p2, n2, &wire1, &wire2);
    ASSERT_TRUE(body1);
    ASSERT_TRUE(body2);
    const EdgeSummary edges1 = Edges(body1, kS1);
    EXPECT_NEAR(edges1.length, 5.0, 1e-6);
    // The length alone would fit the first surface as well. The middle point at x = 7.5 instead of
    // 2.5 shows that the second was chosen.
    EXPECT_GT(edges1.lowX, 5.0);
    EXPECT_LT(edges1.offLine, 1e-9);
    EXPECT_NEAR(Edges(body2, kS2).length, 10.0, 1e-6);
    // The corner point follows the choice: it is the start of the first surface kept on side 1,
    // while side 2 still begins at S2.
    EXPECT_LT(p1.DistanceTo(Krx3DPoint(5, 0, 0)), 1e-12);
    EXPECT_LT(p2.DistanceTo(kS2), 1e-12);
}

// Both rails start at one point: across the blend there is no derivative at
// the start corners, so the corner normals come from the U derivatives at
// both corners.
TEST(BlendApproxBoundaryWires, CollapsedStartTakesTheOtherCornersDerivative) {
    auto approx = StraightChain({0.0, 10.0}).Make();
    // Both start corners are the origin, so the derivative across the blend is zero there. The U
    // derivatives run along (10, 0, 0) and (10, 10, 0), and their cross product (0, 0, 100) gives
    // the normal (0, 0, 1).
    approx->resultSurfaces = {RuledPatch(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(0, 0, 0),
                                         Krx3DPoint(10, 10, 0), 0.0, 1.0, 1)};
    HevKrRefPtr<HevKrTopObject> body1;
    HevKrRefPtr<HevKrTopObject> body2;
    Krx3DPoint p1, p2;
    Krx3DVector n1, n2;
    approx->GetBoundaryWires(body1, body2, p1, n1, p2, n2, nullptr, nullptr);
    // The patch lies in z = 0.
    EXPECT_LT((n1 - Krx3DVector(0, 0, 1)).Length(), 1e-12);
    EXPECT_LT((n2 - Krx3DVector(0, 0, -1)).Length(), 1e-12);
    EXPECT_LT(p1.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
}

TEST(BlendApproxBoundaryWires, NoResultNoBodies) {
    auto approx = StraightChain({0.0, 10.0}).Make();
    HevKrRefPtr<HevKrTopObject> body1;
    HevKrRefPtr<HevKrTopObject> body2;
    Krx3DPoint p1, p2;
    Krx3DVector n1, n2;
    approx->GetBoundaryWires(body1, body2, p1, n1, p2, n2, nullptr, nullptr);
    // Without result surfaces the call returns with both bodies still null, so callers have to
    // test them before use.
    EXPECT_FALSE(body1);
    EXPECT_FALSE(body2);
}

}  // namespace
