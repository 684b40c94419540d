// Discretisation of one patch into a blend segment: the rail curves and
// supports each side takes, the blend points along the rails, the support
// distances, how the rails lie on the support faces and the traces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/curves/KrxNurbsPCurve.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendApproxTestSupport.h"
#include "topology/HevKrTopBody.h"

using namespace BlendApproxTestSupport;

namespace {

struct Result {
    HevKrRefPtr<HevKrBlendSegment> segment;
    // The numbers start at -7, which differs from both start values the discretisation writes, 0
    // for lengths and -1 for distances. A value left untouched can so be told from one that was
    // reset.
    double railLength1 = -7.0;
    double railLength2 = -7.0;
    double distance1 = -7.0;
    double distance2 = -7.0;
};

// Runs one patch of the scene with direction, iso kind and side order all 1. An index past the end
// of the list hands over a null patch instead of failing, which the test without a patch uses.
Result Discretise(HevKrBlendApprox310& approx, const Scene& scene, std::size_t patch = 0) {
    Result r;
    MakeBlendSegment(r.segment, HevKrRefPtr<HevKrConfig>());
    approx.DiscretiseSegment(patch < scene.patches.size() ? scene.patches[patch] : HevKrRefPtr<KrxNurbsDiPar>(), 1,
                             1, 1, scene.side1.curves, scene.side1.ranges, scene.side1.senses, scene.side1.supports,
                             scene.side1.supportIndices, scene.side2.curves, scene.side2.ranges, scene.side2.senses,
                             scene.side2.supports, scene.side2.supportIndices, r.segment, r.railLength1,
                             r.railLength2, r.distance1, r.distance2);
    return r;
}

void Contacts(const HevKrBlendPoint& point, Krx3DPoint& c1, Krx3DPoint& c2) { point.GetContactPoints(c1, c2); }

TEST(BlendApproxDiscretise, PointsAlongBothRailsOnTheSupports) {
    Scene scene = StraightChain({0.0, 10.0});
    // This floor is parallel to the usual one but at z = -0.5, so the support distance of side 1
    // has a known value other than zero.
    scene.side1.supports = {Plane(Krx3DPoint(-1.0, -10.0, -0.5), Krx3DVector(12.0, 0.0, 0.0),
                                  Krx3DVector(0.0, 10.0, 0.0))};
    auto approx = scene.Make();
    Result r = Discretise(*approx, scene);
    EXPECT_NEAR(r.railLength1, 10.0, 1e-9);
    EXPECT_NEAR(r.railLength2, 10.0, 1e-9);
    // The floor lies 0.5 below rail 1; the wall holds rail 2.
    EXPECT_NEAR(r.distance1, 0.5, 1e-9);
    EXPECT_NEAR(r.distance2, 0.0, 1e-9);
    const HevKrBlendSegment& segment = *r.segment;
    ASSERT_GE(segment.GetNumberOfPoints(), 4);
    // The first parameter is 0, so a start below it lets the strict "greater than" hold for the
    // first point too. The check then rules out repeated and unordered points.
    double previous = -1.0;
    for (const auto& point : segment.GetPoints()) {
        Krx3DPoint c1, c2;
        Contacts(*point, c1, c2);
        // Each point lies on its rail at the rail parameter.
        EXPECT_NEAR(c1[0], point->GetParameter(), 1e-9);
        EXPECT_LT(std::hypot(c1[1], c1[2]), 1e-9);
        EXPECT_NEAR(c2[0], point->GetParameter(), 1e-9);
        EXPECT_LT(std::hypot(c2[1] - 10.0, c2[2] - 5.0), 1e-9);
        EXPECT_GT(point->GetParameter(), previous);
        previous = point->GetParameter();
        Krx3DVector t1, t2;
        point->GetContactTangents(t1, t2);
        EXPECT_GT(t1[0], 0.0);
    }
    EXPECT_NEAR(segment.GetPoint(0)->GetParameter(), 0.0, 1e-12);
    EXPECT_NEAR(segment.GetPoint(segment.GetNumberOfPoints() - 1)->GetParameter(), 10.0, 1e-12);
    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    segment.GetSupports(s1, s2);
    // The segment has to refer to the very support objects of the scene, not to equal copies.
    EXPECT_EQ(s1.Get(), scene.side1.supports[0].Get());
    EXPECT_EQ(s2.Get(), scene.side2.supports[0].Get());
}

TEST(BlendApproxDiscretise, NoPatchLeavesTheStartValues) {
    Scene scene = StraightChain({0.0, 10.0});
    auto approx = scene.Make();
    Scene none;
    Result r = Discretise(*approx, none);
    // The -7 values are gone: the call resets its outputs even when there is no patch to work on.
    EXPECT_EQ(r.railLength1, 0.0);
    EXPECT_EQ(r.railLength2, 0.0);
    EXPECT_EQ(r.distance1, -1.0);
    EXPECT_EQ(r.distance2, -1.0);
    EXPECT_EQ(r.segment->GetNumberOfPoints(), 0);
}

TEST(BlendApproxDiscretise, SideWithoutSupportOrCurve) {
    {
        Scene scene = StraightChain({0.0, 10.0});
        scene.side1.supports.clear();
        auto approx = scene.Make();
        Result r = Discretise(*approx, scene);
        // A side without a support reports this huge distance rather than -1, so it can be told
        // from a patch that was not discretised. Any search for the smallest distance also passes
        // it over.
        EXPECT_EQ(r.distance1, 1e59);
        EXPECT_NEAR(r.distance2, 0.0, 1e-9);
        ASSERT_GT(r.segment->GetNumberOfPoints(), 0);
        HevKrRefPtr<KrxNurbsDiPar> s1, s2;
        r.segment->GetSupports(s1, s2);
        EXPECT_FALSE(s1);
        // Without a support there is no face to test the feet on, and no code is added for the
        // side.
        EXPECT_TRUE(approx->side1Containment.empty());
    }
    {
        Scene scene = StraightChain({0.0, 10.0});
        scene.side2.curves.clear();
        auto approx = scene.Make();
        Result r = Discretise(*approx, scene);
        // Without a rail curve on side 2 there are no pairs of contact points, and both distances
        // keep their start value. The length of rail 1 is still measured.
        EXPECT_EQ(r.segment->GetNumberOfPoints(), 0);
        EXPECT_EQ(r.distance1, -1.0);
        EXPECT_EQ(r.distance2, -1.0);
        EXPECT_NEAR(r.railLength1, 10.0, 1e-9);
    }
}

TEST(BlendApproxDiscretise, EquallyNearCurvesTakeTheFirst) {
    Scene scene = StraightChain({0.0, 10.0});
    // The twin has the same shape and place as the first curve, so both are equally near to the
    // patch's rail and just the order in the list can decide.
    auto twin = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    scene.side1.Add(twin, 0);
    auto approx = scene.Make();
    Result r = Discretise(*approx, scene);
    EXPECT_EQ(r.segment->m_BoundaryCurve1.Get(), scene.side1.curves[0].Get());
    // A strictly nearer later curve wins.
    Scene other = StraightChain({0.0, 10.0});
    // The first curve now lies 1 above the patch's rail while the twin lies on it, so being first
    // no longer helps.
    other.side1.curves[0] = Line(Krx3DPoint(0, 0, 1), Krx3DPoint(10, 0, 1));
    other.side1.Add(twin, 0);
    auto approx2 = other.Make();
    Result r2 = Discretise(*approx2, other);
    EXPECT_EQ(r2.segment->m_BoundaryCurve1.Get(), twin.Get());
}

TEST(BlendApproxDiscretise, ReversedCurveSenseReversesTheTangents) {
    Scene scene = StraightChain({0.0, 10.0});
    // The sense of one side turns the tangents of that side alone; side 2 still points along the
    // chain.
    scene.side1.senses = {-1};
    auto approx = scene.Make();
    Result r = Discretise(*approx, scene);
    ASSERT_GT(r.segment->GetNumberOfPoints(), 0);
    for (const auto& point : r.segment->GetPoints()) {
        Krx3DVector t1, t2;
        point->GetContactTangents(t1, t2);
        EXPECT_LT(t1[0], 0.0);
        EXPECT_GT(t2[0], 0.0);
    }
}

// Rails of lengths 10 and 20, the second with an uneven parametrisation.
TEST(BlendApproxDiscretise, ChordalAdjustmentCouplesByArcLength) {
    Scene scene;
    const KrxKnotVector ku(3, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    auto patch = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    const Krx3DPoint row1[3] = {Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0, 0), Krx3DPoint(10, 0, 0)};
    // Along this rail x = 4u + 16u², so at u = 0.5 it has reached 6 of 20, a share of 0.3, while
    // rail 1 has reached 5 of 10. Coupling by equal parameter leaves a gap of 0.2 there, coupling
    // by length none.
    const Krx3DPoint row2[3] = {Krx3DPoint(0, 10, 5), Krx3DPoint(2, 10, 5), Krx3DPoint(20, 10, 5)};
    for (int i = 0; i < 3; ++i) {
        patch->SetControlPoint(i, 0, row1[i]);
        patch->SetControlPoint(i, 1, row2[i]);
    }
    scene.AddPatch(patch);
    scene.side1.supports = {Floor()};
    scene.side1.Add(BezierCurve({row1[0], row1[1], row1[2]}), 0);
    // The wall reaches to x = 29, because rail 2 ends at x = 20 and its feet have to find the
    // support below them.
    scene.side2.supports = {Plane(Krx3DPoint(-1.0, 10.0, 5.0), Krx3DVector(30.0, 0.0, 0.0),
                                  Krx3DVector(0.0, 0.0, 10.0))};
    scene.side2.Add(BezierCurve({row2[0], row2[1], row2[2]}), 0);
    for (bool chordal : {true, false}) {
        SCOPED_TRACE(chordal);
        auto approx = scene.Make();
        approx->chordalAdjustment = chordal;
        Result r = Discretise(*approx, scene);
        EXPECT_NEAR(r.railLength2, 20.0, 1e-6);
        // At both ends the shares agree with either coupling. Points in between are needed for the
        // gap to show at all.
        ASSERT_GE(r.segment->GetNumberOfPoints(), 4);
        double largestShareGap = 0.0;
        for (const auto& point : r.segment->GetPoints()) {
            Krx3DPoint c1, c2;
            Contacts(*point, c1, c2);
            largestShareGap = std::max(largestShareGap, std::fabs(c1[0] / 10.0 - c2[0] / 20.0));
        }
        if (chordal) {
            EXPECT_LT(largestShareGap, 1e-3);
        } else {
            EXPECT_GT(largestShareGap, 0.05);
        }
    }
}

// The plane y in [-10, 10] at z = 0 (the rail y = 0 at v = 0.5); a face of
// it over the u range [u0, u1] (x = -1 + 12 u).
HevKrRefPtr<HevKrTopBody> FloorFace(const HevKrRefPtr<KrxNurbsDiPar>& floor, double u0, double u1) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    // The first corner is repeated at the end, so each of the four sides can be read as corner i
    // to corner i + 1 and the loop closes exactly.
    const double corners[5][2] = {{u0, 0.0}, {u1, 0.0}, {u1, 1.0}, {u0, 1.0}, {u0, 0.0}};
    std::vector<HevKrRefPtr<KrxNurbsPCurve>> loop;
    const KrxKnotVector k(2, 0.0, 1.0, 0.001);
    for (int i = 0; i < 4; ++i) {
        const double uv[4] = {corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]};
        loop.push_back(HevKrMakeRef<KrxNurbsPCurve>(uv, k, *floor));
    }
    return factory->CreateFaceFromSurfaceAndPCurves(nullptr, loop, floor, 0, 0, 0);
}

TEST(BlendApproxDiscretise, ContainmentOfTheRailsOnTheSupportFaces) {
    struct Case {
        const char* name;
        double u0;
        double u1;
        int expected1;
        int expected2;
    };
    // The rail runs from x = 0 to 10. A face from u = 0.95 starts at x = 10.4 and misses it; a
    // face up to u = 0.5 ends at x = 5 and holds part of it. For that half face the two sides are
    // expected to give different codes, 2 and 0, so each case lists both.
    const Case cases[] = {
        {"all feet on the face", 0.0, 1.0, 0, 0},
        {"no foot on the face", 0.95, 1.0, 1, 1},
        {"some feet on the face", 0.0, 0.5, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = StraightChain({0.0, 10.0});
        // The floor extends to both sides of the rail, which keeps the feet away from the face's
        // border in v. Just the cut in u then decides whether a foot is on the face.
        auto floor = Plane(Krx3DPoint(-1.0, -10.0, 0.0), Krx3DVector(12.0, 0.0, 0.0), Krx3DVector(0.0, 20.0, 0.0));
        // The wall over the same x range, the rail at its middle height.
        auto wall = Plane(Krx3DPoint(-1.0, 10.0, 0.0), Krx3DVector(12.0, 0.0, 0.0), Krx3DVector(0.0, 0.0, 10.0));
        scene.side1.supports = {floor};
        scene.side2.supports = {wall};
        auto approx = scene.Make();
        HevKrRefPtr<HevKrTopBody> body1 = FloorFace(floor, c.u0, c.u1);
        HevKrRefPtr<HevKrTopBody> body2 = FloorFace(wall, c.u0, c.u1);
        ASSERT_TRUE(body1);
        ASSERT_TRUE(body2);
        // The faces have to be known before the patch is discretised, since the feet are tested on
        // them during that step.
        approx->SetSupports(body1, body2);
        ASSERT_EQ(approx->side1SupportFaces.size(), 1u);
        ASSERT_TRUE(approx->side1SupportFaces[0]);
        Result r = Discretise(*approx, scene);
        ASSERT_GT(r.segment->GetNumberOfPoints(), 0);
        // One discretised patch adds one code per side, so the list has a single entry and the
        // summary below equals it.
        EXPECT_EQ(approx->side1Containment, std::vector<int>{c.expected1});
        EXPECT_EQ(approx->side2Containment, std::vector<int>{c.expected2});
        EXPECT_EQ(approx->GetSupportContainment(1), c.expected1);
    }
}

TEST(BlendApproxDiscretise, TracesOnlyWithTimeMeasurement) {
    Scene scene = StraightChain({0.0, 10.0});
    for (bool timing : {false, true}) {
        auto approx = scene.Make();
        approx->timeMeasurement = timing;
        // Output is caught around the one call alone, and each capture is ended before the next
        // round starts a new one.
        testing::internal::CaptureStdout();
        Discretise(*approx, scene);
        const std::string out = testing::internal::GetCapturedStdout();
        if (timing) {
            EXPECT_NE(out.find("     Discretizer    1 : "), std::string::npos);
            EXPECT_NE(out.find("     Discretizer    2 : "), std::string::npos);
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

}  // namespace

namespace {

TEST(BlendApproxDiscretise, SupportSurfacesAndFacesPerSide) {
    Scene scene = StraightChain({0.0, 10.0});
    auto approx = scene.Make();
    auto extra = Floor();
    approx->AddSupportSurfaces(1, {extra});
    // Side number 5 goes to side 2. The scene brings one support per side, so the sizes become 1 +
    // 1 = 2 and 1 + 2 = 3.
    approx->AddSupportSurfaces(5, {extra, extra});
    EXPECT_EQ(approx->side1Supports.size(), 2u);
    EXPECT_EQ(approx->side2Supports.size(), 3u);
    EXPECT_EQ(approx->side1Supports.back().Get(), extra.Get());
    // A support body gives one face per support surface, found again
    // rather than added twice; a side without a body gets none.
    auto floor = Plane(Krx3DPoint(-1.0, -10.0, 0.0), Krx3DVector(12.0, 0.0, 0.0), Krx3DVector(0.0, 20.0, 0.0));
    HevKrRefPtr<HevKrTopBody> body = FloorFace(floor, 0.0, 1.0);
    ASSERT_TRUE(body);
    approx->SetSupports(body, HevKrRefPtr<HevKrTopObject>());
    approx->SetSupports(body, HevKrRefPtr<HevKrTopObject>());
    // Two calls leave two entries, one for each of the two supports of side 1. Appending on every
    // call would have given four.
    ASSERT_EQ(approx->side1SupportFaces.size(), 2u);
    EXPECT_TRUE(approx->side1SupportFaces[0]);
    EXPECT_TRUE(approx->side2SupportFaces.empty());
    // Asking again for the other side changes nothing, because no body was set for it.
    approx->FindSupportFaces(3);
    EXPECT_TRUE(approx->side2SupportFaces.empty());
}

}  // namespace

namespace {

// A floor that sags below the rail: every foot and the support distance
// against a brute-force nearest point of the same rail points.
TEST(BlendApproxDiscretise, FeetOnACurvedSupportAreTheNearestPoints) {
    Scene scene = StraightChain({0.0, 10.0});
    const KrxKnotVector ku(3, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(3, 0.0, 1.0, 0.001);
    auto floor = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    // The heights of both directions add up, so the middle control point lies at -4 + 1.5 = -2.5.
    // Under the rail, at v = 0.5, the surface itself is at z = -1.5 for x = 5 and near -0.28 at
    // the rail's ends. The nearest point is in general not straight below.
    const double sagU[3] = {-0.5, -4.0, -0.5};
    const double sagV[3] = {0.0, 1.5, 0.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            floor->SetControlPoint(i, j, Krx3DPoint(-1.0 + 6.0 * i, -10.0 + 10.0 * j, sagU[i] + sagV[j]));
        }
    }
    scene.side1.supports = {floor};
    auto approx = scene.Make();
    Result r = Discretise(*approx, scene);
    ASSERT_GE(r.segment->GetNumberOfPoints(), 4);
    // The reference search covers the whole parameter range of the floor, so it does not depend on
    // a good start value.
    const double rect[4] = {0.0, 1.0, 0.0, 1.0};
    double smallest = -1.0;
    for (const auto& point : r.segment->GetPoints()) {
        Krx3DPoint c1, c2;
        point->GetContactPoints(c1, c2);
        const double reference = KrxSurfaceBruteForce::NearestDistance(*floor, c1.GetData(), rect);
        double uv[2] = {0.0, 0.0};
        point->GetContactParameters1(uv);
        // The distance at the found parameters is compared, not the parameters themselves: near a
        // minimum the distance hardly changes while the parameters may still differ a little.
        EXPECT_NEAR(KrxSurfaceBruteForce::PointDistance(*floor, c1.GetData(), uv), reference, 1e-6);
        // A negative value means no point yet. The reported support distance has to be the
        // smallest one over all blend points.
        smallest = smallest < 0.0 ? reference : std::min(smallest, reference);
    }
    EXPECT_NEAR(r.distance1, smallest, 1e-6);
}

}  // namespace

namespace {

// The same patch with its directions exchanged (rails along V, iso kind 0),
// and with side 1 on its second rail (side order 2): the same blend points.
TEST(BlendApproxDiscretise, RailsAlongEitherDirectionAndOnEitherSide) {
    Scene scene = StraightChain({0.0, 10.0});
    auto approx = scene.Make();
    Result reference = Discretise(*approx, scene);
    ASSERT_GE(reference.segment->GetNumberOfPoints(), 4);
    const KrxNurbsDiPar& patch = *scene.patches[0];
    struct Case {
        bool transposed;
        bool swapped;
    };
    // The fourth combination, neither exchanged nor swapped, is the reference itself.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.transposed << c.swapped);
        const KrxKnotVector& along = patch.GetKnotVectorU();
        const KrxKnotVector across(2, 0.0, 1.0, 0.001);
        // Exchanging the directions means giving the two knot vectors in the other order as well
        // as the control points; one without the other would not describe the same surface.
        auto other = c.transposed ? HevKrMakeRef<KrxNurbsDiPar>(across, along, 3, false)
                                  : HevKrMakeRef<KrxNurbsDiPar>(along, across, 3, false);
        for (int i = 0; i < patch.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < 2; ++j) {
                Krx3DPoint q;
                // Swapping reads the two rows in reverse, so rail 1 becomes the second row. Side
                // order 2 below has to tell the call about it.
                patch.GetControlPoint(i, c.swapped ? 1 - j : j, q);
                if (c.transposed) {
                    other->SetControlPoint(j, i, q);
                } else {
                    other->SetControlPoint(i, j, q);
                }
            }
        }
        Result r;
        MakeBlendSegment(r.segment, HevKrRefPtr<HevKrConfig>());
        // The call is written out because the helper above fixes iso kind and side order at 1. The
        // curves and supports are passed as before, so side 1 still means the same rail.
        approx->DiscretiseSegment(other, 1, c.transposed ? 0 : 1, c.swapped ? 2 : 1, scene.side1.curves,
                                  scene.side1.ranges, scene.side1.senses, scene.side1.supports,
                                  scene.side1.supportIndices, scene.side2.curves, scene.side2.ranges,
                                  scene.side2.senses, scene.side2.supports, scene.side2.supportIndices, r.segment,
                                  r.railLength1, r.railLength2, r.distance1, r.distance2);
        // The loop reads both segments with the same index, so a different number of points has to
        // stop the test here.
        ASSERT_EQ(r.segment->GetNumberOfPoints(), reference.segment->GetNumberOfPoints());
        for (int k = 0; k < r.segment->GetNumberOfPoints(); ++k) {
            Krx3DPoint a1, a2, b1, b2;
            reference.segment->GetPoint(k)->GetContactPoints(a1, a2);
            r.segment->GetPoint(k)->GetContactPoints(b1, b2);
            // Contact 1 is compared with contact 1 in the swapped cases too: the order in the
            // patch must not leak into the blend points.
            EXPECT_LT(a1.DistanceTo(b1), 1e-9);
            EXPECT_LT(a2.DistanceTo(b2), 1e-9);
        }
    }
}

}  // namespace
