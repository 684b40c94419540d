// Wire and body utility functions: positions along wires checked against
// arc length measured independently, reversal and flipping against the
// geometry they start from, and the neutral answers for empty input.
#include "operators/base/HevKrWireBodyUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopFace.h"

namespace {

class WireBodyUtilities : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// An L of legs 3 and 4: a point at arc length a lies at a / 7, and back.
TEST_F(WireBodyUtilities, RelativePositionAndItsInverseFollowArcLength) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    ASSERT_TRUE(body);
    struct Case {
        Krx3DPoint point;
        double arc;
    } cases[] = {{{0, 0, 0}, 0.0}, {{1.5, 0.2, 0}, 1.5}, {{3, 1, 0.3}, 4.0}, {{3, 4, 0}, 7.0}, {{2.9, 2.5, 0}, 5.5}};
    for (const Case& c : cases) {
        double s = -1.0;
        GetRelativePositionOnWire(c.point, body, s);
        EXPECT_NEAR(s, c.arc / 7.0, 1e-6) << c.arc;
        Krx3DPoint p;
        Krx3DVector d;
        EvaluateAtRelativePositionOnWire(body, s, p, &d);
        const Krx3DPoint expected = c.arc <= 3.0 ? Krx3DPoint(c.arc, 0, 0) : Krx3DPoint(3, c.arc - 3.0, 0);
        EXPECT_NEAR(p.DistanceTo(expected), 0.0, 1e-6) << c.arc;
        // Evaluated from the right side: at the corner the second leg's direction.
        EXPECT_GT(d.Length(), 0.0);
    }
    Krx3DPoint corner;
    Krx3DVector d;
    EvaluateAtRelativePositionOnWire(body, 3.0 / 7.0, corner, &d);
    EXPECT_NEAR(d.GetNormalized().Dot(Krx3DVector(0, 1, 0)), 1.0, 1e-6);
}

// A curved wire: the round trip through both functions returns the point on it.
TEST_F(WireBodyUtilities, RoundTripOnACurvedWire) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::WireBody({UtilityTest::Bezier({{0, 0, 0}, {2, 3, 1}, {5, -1, 2}, {7, 2, 0}})});
    ASSERT_TRUE(body);
    for (double s : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        Krx3DPoint p;
        EvaluateAtRelativePositionOnWire(body, s, p);
        double back = -1.0;
        GetRelativePositionOnWire(p, body, back);
        EXPECT_NEAR(back, s, 1e-6);
    }
}

// The wire's closest parameter keeps its foot on the wire, so a point beyond
// an end is placed at that end.
TEST_F(WireBodyUtilities, BeyondTheEndsOfAnOpenWireTheFootIsTheEnd) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {4, 0, 0}});
    double s = 0.0;
    GetRelativePositionOnWire(Krx3DPoint(6, 0, 0), body, s);
    EXPECT_NEAR(s, 1.0, 1e-9);
    GetRelativePositionOnWire(Krx3DPoint(-2, 1, 0), body, s);
    EXPECT_NEAR(s, 0.0, 1e-9);
}

TEST_F(WireBodyUtilities, EmptyHoldersGiveTheNeutralAnswers) {
    HevKrRefPtr<HevKrTopBody> none;
    double s = 7.0;
    GetRelativePositionOnWire(Krx3DPoint(1, 2, 3), none, s);
    EXPECT_EQ(s, 0.0);
    Krx3DPoint p(9, 9, 9);
    EvaluateAtRelativePositionOnWire(none, 0.5, p);
    EXPECT_EQ(p, Krx3DPoint(9, 9, 9));
    EXPECT_EQ(ClosestPointOnBody(p, none, nullptr, nullptr), -1.0);
    HevKrRefPtr<HevKrTopBody> out = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    FlipBody(out, none);
    EXPECT_FALSE(out);
    out = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    MakeReversedWireBody(out, none, -1.0, 0, false);
    EXPECT_FALSE(out);
    std::vector<HevKrRefPtr<HevKrTopBody>> list{out};
    EXPECT_EQ(SplitIntoWireBodies(none, list), 0);
    EXPECT_TRUE(list.empty());
    // The last body of an empty list is no body (not a read before the start).
    out = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    GetLastBody(out, {});
    EXPECT_FALSE(out);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> noSurfaces;
    out = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    MakeBodyFromSurfaces(out, noSurfaces, nullptr, 0.01);
    EXPECT_FALSE(out);
}

// Bodies of the wrong kind and degenerate wires give the neutral answers.
TEST_F(WireBodyUtilities, WrongKindsAndDegenerateWires) {
    HevKrRefPtr<HevKrTopBody> curve = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    HevKrRefPtr<HevKrTopBody> flipped = curve;
    FlipBody(flipped, curve);
    EXPECT_FALSE(flipped);
    // A wire of length 1e-9 has no relative positions.
    HevKrRefPtr<HevKrTopBody> tiny = UtilityTest::WireBody({UtilityTest::Segment({0, 0, 0}, {1e-9, 0, 0})});
    double s = 5.0;
    GetRelativePositionOnWire(Krx3DPoint(1, 1, 1), tiny, s);
    EXPECT_EQ(s, 0.0);
    // A point that is not a number is placed nowhere.
    GetRelativePositionOnWire(Krx3DPoint(std::nan(""), 0, 0), curve, s);
    EXPECT_EQ(s, 0.0);
    Krx3DPoint p(9, 9, 9);
    EvaluateAtRelativePositionOnWire(curve, std::nan(""), p);
    EXPECT_EQ(p, Krx3DPoint(9, 9, 9));
}

TEST_F(WireBodyUtilities, ReversedWireRunsBackwards) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    for (bool allEdges : {false, true}) {
        for (double tolerance : {-1.0, 0.5}) {
            HevKrRefPtr<HevKrTopBody> reversed;
            MakeReversedWireBody(reversed, body, tolerance, 0, allEdges);
            ASSERT_TRUE(reversed);
            Krx3DPoint start, end;
            reversed->GetEndPoints(start, end);
            EXPECT_NEAR(start.DistanceTo(Krx3DPoint(3, 4, 0)), 0.0, 1e-9);
            EXPECT_NEAR(end.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-9);
            double s = 0.0;
            GetRelativePositionOnWire(Krx3DPoint(3, 1, 0), reversed, s);
            EXPECT_NEAR(s, 3.0 / 7.0, 1e-6);
        }
    }
    // The input is unchanged.
    Krx3DPoint start, end;
    body->GetEndPoints(start, end);
    EXPECT_NEAR(start.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-9);
}

TEST_F(WireBodyUtilities, SplitAndLastBodyHandOutTheSameHandles) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}});
    std::vector<HevKrRefPtr<HevKrTopBody>> parts;
    ASSERT_EQ(SplitIntoWireBodies(body, parts), 1);
    EXPECT_EQ(parts[0], body);
    HevKrRefPtr<HevKrTopBody> other = UtilityTest::PolylineBody({{0, 0, 1}, {3, 0, 1}});
    HevKrRefPtr<HevKrTopBody> last;
    GetLastBody(last, {body, other});
    EXPECT_EQ(last, other);
    HevKrRefPtr<HevKrTopBody> nearest;
    GetNearestWire(nearest, body, Krx3DPoint(1, 1, 0));
    ASSERT_TRUE(nearest);
    EXPECT_NEAR(nearest->ClosestPoint(Krx3DPoint(1, 1, 0), nullptr, nullptr, 0.0), 1.0, 1e-9);
}

// A flipped copy: at every face's middle the normal points the other way,
// the geometry is the same and the input keeps its orientation.
TEST_F(WireBodyUtilities, FlipBodyReversesEveryFaceOfACopy) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*box.brep);
    ASSERT_TRUE(body);
    std::vector<bool> before;
    for (int i = 0; i < GetONBrepOf(body.Get())->m_F.Count(); ++i) before.push_back(GetONBrepOf(body.Get())->m_F[i].m_bRev);
    HevKrRefPtr<HevKrTopBody> flipped;
    FlipBody(flipped, body);
    ASSERT_TRUE(flipped);
    GeometryRef<ON_Brep> a = GetONBrepOf(body.Get());
    GeometryRef<ON_Brep> b = GetONBrepOf(flipped.Get());
    ASSERT_NE(a.Get(), b.Get());
    ASSERT_EQ(a->m_F.Count(), b->m_F.Count());
    for (int i = 0; i < a->m_F.Count(); ++i) {
        EXPECT_EQ(a->m_F[i].m_bRev, before[i]);
        EXPECT_NE(b->m_F[i].m_bRev, a->m_F[i].m_bRev);
    }
    // The closest-point normal of the flipped body points the other way.
    Krx3DPoint foot1, foot2;
    Krx3DVector n1, n2;
    const Krx3DPoint probe(0.3, 0.4, 20.0);
    const double d1 = body->ClosestPoint(probe, &foot1, &n1, 0.0);
    const double d2 = flipped->ClosestPoint(probe, &foot2, &n2, 0.0);
    EXPECT_NEAR(d1, d2, 1e-9);
    EXPECT_NEAR(foot1.DistanceTo(foot2), 0.0, 1e-9);
    EXPECT_NEAR(n1.GetNormalized().Dot(n2.GetNormalized()), -1.0, 1e-9);
}

// The plate's normal is +z (Su x Sv): directions with a component along it
// are +1, against it -1, across it +1.
TEST_F(WireBodyUtilities, NormalSideOfABody) {
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}));
    struct Case {
        Krx3DPoint point;
        Krx3DVector direction;
        int side;
    } cases[] = {{{1, 1, 2}, {0, 0, 1}, 1},    {{1, 1, -2}, {0, 0, 1}, 1}, {{1, 1, 2}, {0.3, 0, -1}, -1},
                 {{1, 1, 0}, {1, 0, 0}, 1},     {{5, 1, 0}, {0, 0, -1}, -1}};
    for (const Case& c : cases) EXPECT_EQ(GetNormalSideOfBody(c.point, c.direction, plate, nullptr), c.side);
    EXPECT_EQ(GetNormalSideOfBody(Krx3DPoint(), Krx3DVector(0, 0, 1), HevKrRefPtr<HevKrTopBody>(), nullptr), 0);
}

TEST_F(WireBodyUtilities, OneSurfaceMakesItsBodyWithoutJoining) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{UtilityTest::Bilinear({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0})};
    HevKrRefPtr<HevKrTopBody> out;
    MakeBodyFromSurfaces(out, surfaces, nullptr, 0.01);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetNumberOfFaces(), 1);
    Krx3DPoint foot;
    EXPECT_NEAR(out->ClosestPoint(Krx3DPoint(1, 1, 5), &foot, nullptr, 0.0), 5.0, 1e-9);
}

// Two plates meeting along x = 2 are joined into one body of two faces.
TEST_F(WireBodyUtilities, SeveralSurfacesAreJoined) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{UtilityTest::Bilinear({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}),
                                                     UtilityTest::Bilinear({2, 0, 0}, {4, 0, 1}, {2, 3, 0}, {4, 3, 1})};
    HevKrRefPtr<HevKrTopBody> out;
    MakeBodyFromSurfaces(out, surfaces, nullptr, 0.01);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetNumberOfFaces(), 2);
    EXPECT_NEAR(out->ClosestPoint(Krx3DPoint(1, 1, 0), nullptr, nullptr, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(out->ClosestPoint(Krx3DPoint(3, 1, 0.5), nullptr, nullptr, 0.0), 0.0, 1e-9);
}

TEST_F(WireBodyUtilities, LocatesAPointOfAWireCurveAndItsFace) {
    auto wire = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{UtilityTest::Segment({0, 0, 0}, {2, 0, 0}),
                                                                        UtilityTest::Segment({2, 0, 0}, {2, 3, 0})});
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}));
    Krx3DPoint p;
    double t = -1.0, uv[2] = {-1.0, -1.0};
    HevKrRefPtr<KrxCurve> curve;
    HevKrRefPtr<HevKrTopFace> face;
    LocatePointOnWireCurve(wire.Get(), 0.5, 1, p, t, uv, curve, face, plate);
    EXPECT_EQ(t, 0.5);
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(2, 1.5, 0)), 0.0, 1e-12);
    EXPECT_TRUE(curve);
    ASSERT_TRUE(face);
    EXPECT_NEAR(uv[0], 1.0, 1e-6);
    EXPECT_NEAR(uv[1], 0.5, 1e-6);
    // A negative index writes only the parameter.
    LocatePointOnWireCurve(wire.Get(), 0.25, -1, p, t, uv, curve, face, plate);
    EXPECT_EQ(t, 0.25);
    EXPECT_FALSE(curve);
    EXPECT_FALSE(face);
}

TEST_F(WireBodyUtilities, FixedAnswers) {
    HevKrRefPtr<HevKrJournal> journal;
    PrepareJournal(journal);
    EXPECT_FALSE(journal);
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    HevKrRefPtr<HevKrTopBody> out = body;
    GetEmptyBody(out, body);
    EXPECT_FALSE(out);
    out = body;
    ReassembleBodyFaces(journal, body, out);
    EXPECT_FALSE(out);
}

}  // namespace
