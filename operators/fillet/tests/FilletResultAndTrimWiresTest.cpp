// The fillet faces recovered from a stored result, and the support trim
// wires built from fitted fillet surfaces.
#include "operators/fillet/HevKrTopFilletOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;

// The faces combined into one body (joined where they meet).
HevKrRefPtr<HevKrTopBody> Combine(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies) {
    // The join works on the common object type, so the body handles are copied into a vector of
    // object handles first.
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator join(objects, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    join.GetResultInfo(result, count);
    // Every caller that expects faces asserts on this handle or on the holder made from it before
    // using it, or passes it only as input to a call that should reject its options.
    return HevKrRefPtr<HevKrTopBody>(result);
}

// The point counts as on the body when its closest distance is below 1e-6. An empty holder, or one
// with something other than a body, takes the -1.0 branch and gives false, as does a negative
// distance from ClosestPoint, so a false answer does not prove that a body was there.
bool FilletResultAndTrimWiresContains(const Holder& object, const Krx3DPoint& point) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    const double d = body != nullptr ? body->ClosestPoint(point, nullptr, nullptr, 0.0) : -1.0;
    return d >= 0.0 && d < 1e-6;
}

// Common ground for the tests below: one fresh operator and three plain bodies per test. The
// member initialisers run when the fixture is constructed, which is before SetUp, so the bodies
// already exist when SetUp releases the factory instance.
class FilletResultFaces : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    // Released at the end as well, so that the next test does not inherit this one's factory.
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    // Bilinear takes its corners as start, end of U, end of V and the far corner, so U runs along
    // x here and V along y.
    HevKrRefPtr<HevKrTopBody> floor = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}));
    // 50 above the floor and 46 above the top of the fillet face: a support that no face in these
    // tests comes near.
    HevKrRefPtr<HevKrTopBody> farAway = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 50}, {1, 0, 50}, {0, 1, 50}, {1, 1, 50}));
    // A face standing on the floor's edge: its V range is [0, 1].
    HevKrRefPtr<HevKrTopBody> fillet = UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {10, 10, 0}, {10, 0, 4}, {10, 10, 4}));
};

// With neither option set the body goes through untouched: the return value, the out holder and
// the stored result are all the same object, not a copy, and the result is not marked as trimmed.
TEST_F(FilletResultFaces, BothOptionsOffHandBackTheBody) {
    Holder out;
    Holder body(floor);
    EXPECT_EQ(op->TrimResult(out, body, 0, 0).Get(), floor.Get());
    EXPECT_EQ(out.Get(), floor.Get());
    EXPECT_EQ(op->filletResult.Get(), floor.Get());
    EXPECT_FALSE(op->resultTrimmed);
}

// Option 1 alone still needs support 2, which is left unset here. The out holder starts with a
// body to show that it is emptied, while the stored result from before survives.
TEST_F(FilletResultFaces, AnOptionWithoutBothSupportsGivesNothing) {
    Holder out(fillet);
    op->filletResult = Holder(farAway);
    op->support1 = Holder(floor);
    op->TrimResult(out, Holder(Combine({floor, fillet})), 1, 0);
    EXPECT_FALSE(out);
    EXPECT_EQ(op->filletResult.Get(), farAway.Get());
}

// A face lying along support 1 is dropped under option 1. The fillet face only touches the floor
// along x = 10 and rises to z = 4, so it stays.
TEST_F(FilletResultFaces, FacesOnATrimmedSupportAreDropped) {
    op->support1 = Holder(floor);
    op->support2 = Holder(farAway);
    // A face 0.005 above the floor, and the fillet face.
    HevKrRefPtr<HevKrTopBody> close =
        UtilityTest::SurfaceBody(UtilityTest::Bilinear({2, 2, 0.005}, {8, 2, 0.005}, {2, 8, 0.005}, {8, 8, 0.005}));
    HevKrRefPtr<HevKrTopBody> body = Combine({close, fillet});
    ASSERT_TRUE(body);
    // The close face ends at x = 8 and the fillet stands at x = 10, so the join keeps them as two
    // separate faces.
    ASSERT_EQ(body->GetNumberOfFaces(), 2);

    Holder out;
    op->TrimResult(out, Holder(body), 1, 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(dynamic_cast<HevKrTopBody*>(out.Get())->GetNumberOfFaces(), 1);
    // (10, 5, 2) is the middle of the fillet face and (5, 5, 0.005) the middle of the close one,
    // so the two checks tell which face was kept and not just how many.
    EXPECT_TRUE(FilletResultAndTrimWiresContains(out, Krx3DPoint(10, 5, 2)));
    EXPECT_FALSE(FilletResultAndTrimWiresContains(out, Krx3DPoint(5, 5, 0.005)));
    EXPECT_EQ(op->filletResult.Get(), out.Get());
    EXPECT_TRUE(op->resultTrimmed);

    // Only option 2: support 2 is far from both faces, so both stay.
    op->TrimResult(out, Holder(body), 0, 1);
    ASSERT_TRUE(out);
    // This also shows that the close face was dropped for its distance to support 1 and not for
    // its V range.
    EXPECT_EQ(dynamic_cast<HevKrTopBody*>(out.Get())->GetNumberOfFaces(), 2);
}

// Both supports are far away, so distance drops nothing and the V range alone decides.
TEST_F(FilletResultFaces, OnlyFacesWithTheFilletCrossRangeAreKept) {
    op->support1 = Holder(farAway);
    op->support2 = Holder(farAway);
    auto wide = UtilityTest::Bilinear({20, 0, 0}, {30, 0, 0}, {20, 10, 0}, {30, 10, 0});
    // V runs over [0, 2] instead of [0, 1], which rules this face out although its shape is the
    // same as the other's.
    wide->SetDomain(0.0, 1.0, 0.0, 2.0);
    auto nearlyUnit = UtilityTest::Bilinear({40, 0, 0}, {50, 0, 0}, {40, 10, 0}, {50, 10, 0});
    // Each end is off by 0.0005, which must still pass as [0, 1]: the range is compared with a
    // tolerance.
    nearlyUnit->SetDomain(0.0, 1.0, 0.0005, 0.9995);
    HevKrRefPtr<HevKrTopBody> body = Combine({UtilityTest::SurfaceBody(wide), UtilityTest::SurfaceBody(nearlyUnit)});
    ASSERT_TRUE(body);
    Holder out;
    op->TrimResult(out, Holder(body), 1, 1);
    ASSERT_TRUE(out);
    EXPECT_EQ(dynamic_cast<HevKrTopBody*>(out.Get())->GetNumberOfFaces(), 1);
    EXPECT_TRUE(FilletResultAndTrimWiresContains(out, Krx3DPoint(45, 5, 0)));

    // Nothing kept: the out holder is empty and the stored result stays.
    const HevKrTopObject* before = op->filletResult.Get();
    // The out holder still has the face from the call above, so finding it empty shows that the
    // call cleared it.
    op->TrimResult(out, Holder(UtilityTest::SurfaceBody(wide)), 1, 1);
    EXPECT_FALSE(out);
    EXPECT_EQ(op->filletResult.Get(), before);
}

class FilletTrimWires : public FilletResultFaces {};

// Two patches that share the edge at x = 10. Wire 1 follows their V start boundaries and wire 2
// their V end boundaries; each point and direction is taken at the U start of the first patch.
TEST_F(FilletTrimWires, ContactCurvesJoinPerSupportAndKeepDirectionsAreTheSurfaceNormals) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 2, 2}, {10, 2, 2}),
                                                     UtilityTest::Bilinear({10, 0, 0}, {20, 0, 0}, {10, 2, 2}, {20, 2, 2})};
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    Holder wire1, wire2;
    Krx3DPoint p1, p2;
    Krx3DVector d1, d2;
    op->ComputeSupportTrimWires(factory, nullptr, surfaces, {0, 0}, wire1, wire2, p1, d1, p2, d2, false);
    EXPECT_NEAR(p1.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(p2.DistanceTo(Krx3DPoint(0, 2, 2)), 0.0, 1e-12);
    // Su = (10, 0, 0), Sv = (0, 2, 2): Su x Sv along (0, -1, 1).
    const double r = 1.0 / std::sqrt(2.0);
    // (10, 0, 0) x (0, 2, 2) = (0, -20, 20), which is (0, -r, r) at unit length. The direction for
    // support 2 is its opposite.
    EXPECT_NEAR(d1.Dot(Krx3DVector(0, -r, r)), 1.0, 1e-12);
    EXPECT_NEAR(d2.Dot(Krx3DVector(0, r, -r)), 1.0, 1e-12);
    // The boundaries run through (x, 0, 0) and (x, 2, 2), so one number serves as both y and z.
    for (const auto& [wire, y] : {std::make_pair(wire1, 0.0), std::make_pair(wire2, 2.0)}) {
        auto* body = dynamic_cast<HevKrTopBody*>(wire.Get());
        ASSERT_NE(body, nullptr);
        // The two contact curves must meet at x = 10 to count as a single wire.
        EXPECT_EQ(body->GetNumberOfWires(), 1);
        Krx3DPoint a, b;
        body->GetEndPoints(a, b);
        // The wire may run either way, so each expected end is compared with the nearer of the two
        // end points.
        EXPECT_NEAR(std::min(a.DistanceTo(Krx3DPoint(0, y, y)), b.DistanceTo(Krx3DPoint(0, y, y))), 0.0, 1e-6);
        EXPECT_NEAR(std::min(a.DistanceTo(Krx3DPoint(20, y, y)), b.DistanceTo(Krx3DPoint(20, y, y))), 0.0, 1e-6);
    }
}

// Here Sv = (0, 2u, 2u) with u going from 0 to 1, so Su x Sv vanishes at the very corner where the
// direction is wanted. Just beside it the normal is already (0, -r, r), and that is the direction
// expected.
TEST_F(FilletTrimWires, ClosedSingleCurveIsHalvedAndDegenerateStartStillGivesADirection) {
    // Collapsed at V start along u = 0: Sv there is zero.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 2, 2})};
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    Holder wire1, wire2;
    Krx3DPoint p1, p2;
    Krx3DVector d1, d2;
    op->ComputeSupportTrimWires(factory, nullptr, surfaces, {0}, wire1, wire2, p1, d1, p2, d2, true);
    const double r = 1.0 / std::sqrt(2.0);
    EXPECT_NEAR(d1.Dot(Krx3DVector(0, -r, r)), 1.0, 1e-12);
    auto* body = dynamic_cast<HevKrTopBody*>(wire1.Get());
    ASSERT_NE(body, nullptr);
    // The boundary is a straight line from (0, 0, 0) to (10, 0, 0); it is the last argument, true,
    // that has it treated as closed and its one curve split into two edges.
    EXPECT_EQ(body->GetNumberOfEdges(), 2);

    // No surfaces: the keep data stays, the holders keep their content.
    Krx3DPoint keep(1, 2, 3);
    Holder previous(floor);
    op->ComputeSupportTrimWires(factory, nullptr, {}, {}, previous, wire2, keep, d1, p2, d2, false);
    EXPECT_EQ(keep, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(previous.Get(), floor.Get());
}

class FilletResultCorners : public FilletResultFaces {
protected:
    // Entries 0 and 1 are the start and end of the boundary on support 1, entries 2 and 3 those on
    // support 2; the directions use the same order.
    Krx3DPoint points[4];
    Krx3DVector directions[4];
};

TEST_F(FilletResultCorners, OneFaceGivesItsBoundariesEndsAndTangents) {
    // Without a result nothing is written.
    const Krx3DPoint marker(7, 7, 7);
    for (Krx3DPoint& p : points) p = marker;
    op->GetResultCorners(true, points, directions);
    for (const Krx3DPoint& p : points) EXPECT_EQ(p, marker);

    // A quarter cylinder of radius 2 and height 3: its boundary on support 1
    // is the bottom arc from (2, 0, 0) to (0, 2, 0), on support 2 the top arc.
    op->filletResult = Holder(UtilityTest::SurfaceBody(fillet_test::QuarterCylinder(2.0, 3.0)));
    op->GetResultCorners(true, points, directions);
    const Krx3DPoint expected[4] = {{2, 0, 0}, {0, 2, 0}, {2, 0, 3}, {0, 2, 3}};
    // The tangents follow the arc in its own sense at both ends, so at (0, 2) it is (-1, 0, 0),
    // the way the arc is travelling as it arrives, and not a direction back into the face.
    const Krx3DVector tangents[4] = {{0, 1, 0}, {-1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(points[k].DistanceTo(expected[k]), 1e-12) << k;
        EXPECT_NEAR(directions[k].Dot(tangents[k]), 1.0, 1e-12) << k;
    }
}

// The corners at x = 10, where the two faces meet, must not be reported: only the free ends at x =
// 0 and x = 20 count, also when the second face is stored first.
TEST_F(FilletResultCorners, AChainOfFacesGivesTheChainsEndsWhateverTheFaceOrder) {
    HevKrRefPtr<HevKrTopBody> a = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 2, 2}, {10, 2, 2}));
    HevKrRefPtr<HevKrTopBody> b = UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {20, 0, 0}, {10, 2, 2}, {20, 2, 2}));
    for (const auto& order : {std::vector<HevKrRefPtr<HevKrTopBody>>{a, b}, {b, a}}) {
        op->filletResult = Holder(Combine(order));
        ASSERT_TRUE(op->filletResult);
        op->GetResultCorners(false, points, directions);
        const Krx3DPoint expected[4] = {{0, 0, 0}, {20, 0, 0}, {0, 2, 2}, {20, 2, 2}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_LT(points[k].DistanceTo(expected[k]), 1e-9) << k;
            // All four tangents point along +x, so the far end is not turned round to point
            // outwards or back.
            EXPECT_NEAR(directions[k].Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-9) << k;
        }
    }
}

}  // namespace
