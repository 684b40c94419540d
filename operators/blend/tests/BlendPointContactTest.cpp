// The blend point's contact geometry queries against constructions worked
// out by hand: supports z = 0 and x = 0 meeting along the y axis, tilted
// planes whose legs cross beyond the chord, iso-lines of known geodesic
// curvature, and the edges of a plate near a contact.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrConfig.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/tests/BlendPointTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

using namespace BlendPointTestSupport;

namespace {

// Support 1 is z = 0 (normal (0, 0, 1)), support 2 is x = 0 (normal
// (1, 0, 0)); the contacts are (x1, y1, 0) and (0, y2, z2), both contact
// tangents (0, -1, 0).
PointSpec FloorAndWall(double x1 = 1.0, double y1 = 0.0, double y2 = 0.0, double z2 = 1.0) {
    PointSpec spec;
    spec.surface1 = PlanePatch(Krx3DPoint(-5, -5, 0), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    spec.surface2 = PlanePatch(Krx3DPoint(0, -5, -5), Krx3DVector(0, 10, 0), Krx3DVector(0, 0, 10));
    spec.uv1[0] = (x1 + 5) / 10;
    spec.uv1[1] = (y1 + 5) / 10;
    spec.uv2[0] = (y2 + 5) / 10;
    spec.uv2[1] = (z2 + 5) / 10;
    spec.tangent1 = Krx3DVector(0, -1, 0);
    spec.tangent2 = Krx3DVector(0, -1, 0);
    return spec;
}

}  // namespace

TEST(BlendPointContact, ContactAnglesOnFloorAndWall) {
    // The legs run in the tangent planes from (1, 0, 0) and (0, 0, 1); with
    // the orientations as given they meet at the origin, one unit from each
    // contact.
    struct Case {
        int orientation1, orientation2;
        double crossing1, crossing2;
        int code;
    };
    const Case cases[] = {
        {1, -1, 1, 1, 1},    // both legs toward the corner: meeting ahead
        {-1, 1, -1, -1, 2},  // both legs away from it: meeting behind
        {-1, -1, -1, 1, 5},  // mixed
        {1, 1, 1, -1, 5},
    };
    auto point = MakePoint(FloorAndWall());
    for (const Case& c : cases) {
        double a1 = -1, a2 = -1, s1 = 9, s2 = 9;
        const int code = point->ComputeContactAngles(c.orientation1, c.orientation2, a1, a2, s1, s2);
        EXPECT_NEAR(a1, 45.0, 1e-12) << c.orientation1 << c.orientation2;
        EXPECT_NEAR(a2, 45.0, 1e-12);
        EXPECT_NEAR(s1, c.crossing1, 1e-12) << c.orientation1 << c.orientation2;
        EXPECT_NEAR(s2, c.crossing2, 1e-12) << c.orientation1 << c.orientation2;
        EXPECT_EQ(code, c.code) << c.orientation1 << c.orientation2;
    }
    // Without support 1 its leg is the chord, which passes through contact 2.
    PointSpec noFloor = FloorAndWall();
    noFloor.surface1.Reset();
    noFloor.point1 = Krx3DPoint(1, 0, 0);
    auto p = MakePoint(noFloor);
    double a1 = -7, a2 = -1, s1 = 9, s2 = 9;
    EXPECT_EQ(p->ComputeContactAngles(1, -1, a1, a2, s1, s2), 3);
    EXPECT_EQ(a1, -7);
    EXPECT_NEAR(a2, 45.0, 1e-12);
    EXPECT_NEAR(s1, 1.0, 1e-12);
    EXPECT_NEAR(s2, 0.0, 1e-12);
}

TEST(BlendPointContact, CoincidentContactsAnswerOneAndKeepTheAngles) {
    PointSpec spec = FloorAndWall(0.0, 0.0, 0.0, 0.0005);
    auto point = MakePoint(spec);
    double a1 = 11, a2 = 12, s1 = 9, s2 = 9;
    EXPECT_EQ(point->ComputeContactAngles(1, -1, a1, a2, s1, s2), 1);
    EXPECT_EQ(a1, 11);
    EXPECT_EQ(a2, 12);
    EXPECT_EQ(s1, 0.0);
    EXPECT_EQ(s2, 0.0);
}

TEST(BlendPointContact, ProperChordCrossing) {
    EXPECT_TRUE(MakePoint(FloorAndWall())->HasProperChordCrossing());
    // Floor at the origin, a plane x + z = 5 at (4, 0, 1): the leg lines meet
    // at (5, 0, 0), whose foot lies at 20/17 of the chord.
    PointSpec beyond;
    beyond.surface1 = PlanePatch(Krx3DPoint(-5, -5, 0), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    beyond.surface2 = PlanePatch(Krx3DPoint(5, -5, 0), Krx3DVector(0, 10, 0), Krx3DVector(-10, 0, 10));
    beyond.uv1[0] = beyond.uv1[1] = 0.5;
    beyond.uv2[0] = 0.5;
    beyond.uv2[1] = 0.1;
    auto far = MakePoint(beyond);
    ASSERT_NEAR(far->point2.DistanceTo(Krx3DPoint(4, 0, 1)), 0.0, 1e-12);
    EXPECT_FALSE(far->HasProperChordCrossing());
    // A missing support answers false.
    PointSpec oneSided = FloorAndWall();
    oneSided.surface2.Reset();
    oneSided.point2 = Krx3DPoint(0, 0, 1);
    EXPECT_FALSE(MakePoint(oneSided)->HasProperChordCrossing());
}

TEST(BlendPointContact, ApproachStatesAndAlignments) {
    // Contacts (2, 0, 0) and (0, 3, 1): the tangent planes meet along the y
    // axis; the feet are (0, 0, 0) and (0, 3, 0) at distances 2 and 1, so
    // the corner is (0, 2, 0).
    PointSpec spec = FloorAndWall(2.0, 0.0, 3.0, 1.0);
    spec.tangent1 = Krx3DVector(0.3, -1, 0);
    auto point = MakePoint(spec);
    int st1 = 0, st2 = 0;
    double al1 = 0, al2 = 0, c1 = 0, c2 = 0;
    point->ComputeApproachStates(0.01, st1, st2, al1, al2, c1, c2);
    EXPECT_EQ(st1, -1);
    EXPECT_EQ(st2, -1);
    const Krx3DVector t1 = spec.tangent1.Cross(Krx3DVector(0, 0, 1)).GetNormalized();
    const Krx3DVector t2 = spec.tangent2.Cross(Krx3DVector(1, 0, 0)).GetNormalized();
    const Krx3DVector p1 = Krx3DVector(-2, 3, 0).GetNormalized();
    const Krx3DVector p2 = Krx3DVector(0, 3, 1).GetNormalized();
    EXPECT_NEAR(al1, std::fabs(t1.Dot(p1)), 1e-12);
    EXPECT_NEAR(al2, std::fabs(t2.Dot(p2)), 1e-12);
    const Krx3DPoint corner(0, 2, 0);
    EXPECT_NEAR(c1, std::fabs(t1.Dot((corner - Krx3DPoint(2, 0, 0)).GetNormalized())), 1e-12);
    EXPECT_NEAR(c2, std::fabs(t2.Dot((corner - Krx3DPoint(0, 3, 1)).GetNormalized())), 1e-12);
}

TEST(BlendPointContact, ApproachStateTwoWhenTheChordRunsAlongTheNormal) {
    // Two parallel plates facing each other: the chord runs within 0.0001 of
    // both normals, and the planes have no corner line.
    PointSpec spec;
    spec.surface1 = PlanePatch(Krx3DPoint(-5, -5, 0), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    spec.surface2 = PlanePatch(Krx3DPoint(-5, -5, 5), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    spec.uv1[0] = spec.uv1[1] = 0.5;
    spec.uv2[0] = 0.5 + 0.0005 / 10;
    spec.uv2[1] = 0.5;
    auto point = MakePoint(spec);
    int st1 = 0, st2 = 0;
    double al1 = 0, al2 = 0, c1 = 0, c2 = 0;
    point->ComputeApproachStates(0.01, st1, st2, al1, al2, c1, c2);
    EXPECT_EQ(st1, 2);
    EXPECT_EQ(st2, 2);
    EXPECT_EQ(c1, 1.0);
    EXPECT_EQ(c2, 1.0);
    // A smaller angle than the chord's lean gives no state.
    point->ComputeApproachStates(0.00005, st1, st2, al1, al2, c1, c2);
    EXPECT_EQ(st1, -1);
    EXPECT_EQ(st2, -1);
}

TEST(BlendPointContact, ContactsOnTheCornerLineHaveNoApproachToDivideBy) {
    // Both contacts on the y axis, where floor and wall meet: the distances
    // to the corner line sum to 0. The states stay -1, the corner alignments
    // 1, and nothing is divided by zero.
    PointSpec spec = FloorAndWall(0.0, 0.0, 3.0, 0.0);
    spec.tangent1 = Krx3DVector(0, 1, 0);
    spec.tangent2 = Krx3DVector(0, 1, 0);
    auto point = MakePoint(spec);
    int st1 = 0, st2 = 0;
    double al1 = 0, al2 = 0, c1 = 0, c2 = 0;
    point->ComputeApproachStates(0.01, st1, st2, al1, al2, c1, c2);
    EXPECT_EQ(st1, -1);
    EXPECT_EQ(st2, -1);
    EXPECT_EQ(c1, 1.0);
    EXPECT_EQ(c2, 1.0);
    EXPECT_TRUE(std::isfinite(al1));
    EXPECT_TRUE(std::isfinite(al2));
    // The chord runs along the rail: no alignment across it.
    EXPECT_NEAR(al1, 0.0, 1e-12);
    EXPECT_NEAR(al2, 0.0, 1e-12);
    // Without supports every value keeps its default.
    PointSpec bare;
    bare.point2 = Krx3DPoint(1, 0, 0);
    MakePoint(bare)->ComputeApproachStates(0.01, st1, st2, al1, al2, c1, c2);
    EXPECT_EQ(st1, -1);
    EXPECT_EQ(st2, -1);
    EXPECT_EQ(al1, 1.0);
    EXPECT_EQ(al2, 1.0);
    EXPECT_EQ(c1, 1.0);
    EXPECT_EQ(c2, 1.0);
}

TEST(BlendPointContact, CrossDerivativesPickTheDerivativeAcrossTheTangent) {
    // dS/du = (2, 0, 0), dS/dv = (0, 3, 0) on z = 0.
    PointSpec spec;
    spec.surface1 = PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(2, 0, 0), Krx3DVector(0, 3, 0));
    spec.surface2 = spec.surface1;
    spec.uv1[0] = spec.uv1[1] = 0.5;
    spec.uv2[0] = spec.uv2[1] = 0.25;
    const Krx3DVector su(2, 0, 0), sv(0, 3, 0);
    struct Case {
        Krx3DVector tangent;
        int choice;
        Krx3DVector expected;
        int expectedChoice;
    };
    const Case cases[] = {
        {Krx3DVector(1, 0, 0), 5, sv, 1},   // tangent along dS/du
        {Krx3DVector(0, 1, 0), -1, su, 0},  // tangent along dS/dv
        {Krx3DVector(1, 1, 0), 2, su, 0},   // equal angles: dS/du
        {Krx3DVector(1, 0, 0), 0, su, 0},   // fixed choices are kept
        {Krx3DVector(1, 0, 0), 1, sv, 1},
    };
    for (const Case& c : cases) {
        spec.tangent1 = c.tangent;
        spec.tangent2 = c.tangent;
        auto point = MakePoint(spec);
        Krx3DVector d1, d2;
        int c1 = c.choice, c2 = c.choice;
        point->GetCrossDerivatives(d1, d2, c1, c2);
        EXPECT_EQ(d1, c.expected);
        EXPECT_EQ(d2, c.expected);
        EXPECT_EQ(c1, c.expectedChoice);
        EXPECT_EQ(c2, c.expectedChoice);
    }
    PointSpec bare;
    auto point = MakePoint(bare);
    Krx3DVector d1(1, 1, 1), d2(2, 2, 2);
    int c1 = 5, c2 = 7;
    point->GetCrossDerivatives(d1, d2, c1, c2);
    EXPECT_EQ(d1, Krx3DVector(1, 1, 1));
    EXPECT_EQ(c1, 5);
    EXPECT_EQ(c2, 7);
}

namespace {

// A 10 x 10 plate z = 0 with corners at the origin and (10, 10, 0), as a
// support surface and as the topology body of its face.
struct Plate {
    HevKrRefPtr<KrxNurbsDiPar> surface =
        PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 10);
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(config.Get(), surface, 1);

    HevKrRefPtr<HevKrBlendPoint> PointAt(double x, double y, const Krx3DVector& tangent) const {
        PointSpec spec;
        spec.surface1 = surface;
        spec.surface2 = surface;
        spec.uv1[0] = x / 10;
        spec.uv1[1] = y / 10;
        spec.uv2[0] = (10 - x) / 10;
        spec.uv2[1] = (10 - y) / 10;
        spec.tangent1 = tangent;
        spec.tangent2 = tangent;
        return MakePoint(spec);
    }
};

}  // namespace

TEST(BlendPointContact, SharpEdgesNearAContact) {
    Plate plate;
    ASSERT_TRUE(plate.body);
    struct Case {
        const char* what;
        double x, y;
        Krx3DVector tangent;
        double distance;
        int found;
        Krx3DVector direction;  // the line of the edge found
    };
    const Case cases[] = {
        {"corner, tangent along x: the y edge", 0.1, 0.2, Krx3DVector(1, 0, 0), 1.0, 1, Krx3DVector(0, 1, 0)},
        {"corner, tangent along y: the x edge", 0.2, 0.1, Krx3DVector(0, 1, 0), 1.0, 1, Krx3DVector(1, 0, 0)},
        {"boundary across the tangent", 5, 0.3, Krx3DVector(0, 1, 0), 1.0, 1, Krx3DVector(1, 0, 0)},
        {"boundary parallel to the tangent", 5, 0.3, Krx3DVector(1, 0, 0), 1.0, 0, Krx3DVector()},
        {"boundary beyond the distance", 5, 0.3, Krx3DVector(0, 1, 0), 0.2, 0, Krx3DVector()},
    };
    for (const Case& c : cases) {
        auto point = plate.PointAt(c.x, c.y, c.tangent);
        int found1 = -1, found2 = -1;
        Krx3DVector e1(7, 7, 7), e2(7, 7, 7);
        point->FindSharpEdgeDirections(c.distance, plate.body.Get(), nullptr, found1, e1, found2, e2, 0);
        EXPECT_EQ(found1, c.found) << c.what;
        EXPECT_EQ(found2, 0) << c.what;
        EXPECT_EQ(e2, Krx3DVector(7, 7, 7)) << c.what;
        if (c.found) {
            EXPECT_NEAR(e1.LineAngleTo(c.direction), 0.0, 1e-9) << c.what;
        }
    }
}

TEST(BlendPointContact, CrossCurvatureIsTheGeodesicCurvatureOfTheCrossIsoLine) {
    // S(u, v) = (u, v + a u^2, b u^2): the u iso-lines bend within and out of
    // the tangent plane. The curvature within the tangent plane is
    // |C'' . (n x C')| / |C'|^3 on the iso-line, by finite differences here.
    const double a = 0.6, b = -0.8;
    const double lin[3] = {0.0, 0.5, 1.0};
    const double sq[3] = {0.0, 0.0, 1.0};
    auto s = BezierPatch(3, 2, [&](int i, int j) { return Krx3DPoint(lin[i], double(j) + a * sq[i], b * sq[i]); });
    for (double u : {0.0, 0.3, 0.7}) {
        PointSpec spec;
        spec.surface1 = s;
        spec.surface2 = s;
        spec.uv1[0] = u;
        spec.uv1[1] = 0.4;
        spec.uv2[0] = u;
        spec.uv2[1] = 0.6;
        spec.tangent1 = Krx3DVector(0, 1, 0);
        spec.tangent2 = Krx3DVector(0, 1, 0);
        auto point = MakePoint(spec);
        double k1 = 0, k2 = 0;
        Krx3DVector g1, g2;
        int choice1 = -1, choice2 = 0;
        point->ComputeCrossCurvatureFrames(1.0, nullptr, nullptr, k1, g1, k2, g2, choice1, choice2, 0);
        EXPECT_EQ(choice1, 0);
        const double h = 1e-4;
        auto at = [&](double t) {
            Krx3DPoint p;
            const double uv[2] = {t, 0.4};
            s->EvaluatePointTo(uv, p);
            return p;
        };
        const Krx3DVector d1 = (at(u + h) - at(u - h)) * (1 / (2 * h));
        const Krx3DVector d2 = ((at(u + h) - at(u)) - (at(u) - at(u - h))) * (1 / (h * h));
        Krx3DVector su, sv;
        const double uv[2] = {u, 0.4};
        s->EvaluateFirstTo(uv, su, sv);
        const Krx3DVector n = su.Cross(sv).GetNormalized();
        const double expected = std::fabs(d2.Dot(n.Cross(d1))) / std::pow(d1.Length(), 3);
        EXPECT_NEAR(k1, expected, 1e-6) << u;
        EXPECT_NEAR(k2, k1, 1e-9) << u;  // the same iso-line family at v = 0.6
        // The direction lies in the tangent plane, across the iso-line, on
        // the side it bends to.
        EXPECT_NEAR(g1.Dot(n), 0.0, 1e-12);
        EXPECT_NEAR(g1.Dot(d1), 0.0, 1e-6 * g1.Length());
        EXPECT_GT(g1.Dot(d2), 0.0);
    }
}

TEST(BlendPointContact, ASharpEdgeDecidesTheCrossDirectionOfTheFrames) {
    // Near the plate's corner with the tangent along x, the sharp edge runs
    // along y: the frame takes dS/dv, whatever the choice was, and the
    // straight v iso-line has no curvature.
    Plate plate;
    auto point = plate.PointAt(0.1, 0.2, Krx3DVector(1, 0, 0));
    double k1 = 5, k2 = 5;
    Krx3DVector g1, g2;
    int choice1 = 0, choice2 = 0;
    point->ComputeCrossCurvatureFrames(1.0, plate.body.Get(), nullptr, k1, g1, k2, g2, choice1, choice2, 0);
    EXPECT_EQ(choice1, 1);
    EXPECT_EQ(choice2, 0);
    EXPECT_EQ(k1, 0.0);
    EXPECT_EQ(k2, 0.0);
}

TEST(BlendPointContact, TurnedSectionPolygonRunsThroughTheCornerLine) {
    // Contacts (1, 0, 0) and (0, 2, 1): the chord midpoint (0.5, 1, 0.5) has
    // its foot (0, 1, 0) on the y axis; the corner line runs along +y.
    auto point = MakePoint(FloorAndWall(1.0, 0.0, 2.0, 1.0));
    const Krx3DPoint foot(0, 1, 0);
    std::vector<double> first;
    for (double offset : {0.0, 0.7, -3.0}) {
        std::vector<double> polygon{9, 9, 9};
        point->ComputeTurnedSectionPolygon(polygon, nullptr, offset);
        ASSERT_EQ(polygon.size(), 9u);
        EXPECT_EQ(PolygonPoint(polygon, 0), point->point1);
        EXPECT_EQ(PolygonPoint(polygon, 2), point->point2);
        EXPECT_NEAR(PolygonPoint(polygon, 1).DistanceTo(foot), 0.0, 1e-12);
        if (first.empty()) {
            first = polygon;
        }
        EXPECT_EQ(polygon, first);
    }
    struct Case {
        Krx3DVector reference;
        double shift;  // along +y, for an offset of 0.5
    };
    const Case cases[] = {{Krx3DVector(1, 0, 0), 0.5}, {Krx3DVector(0, 1, 0), -0.5}, {Krx3DVector(0, -2, 1), -0.5}};
    for (const Case& c : cases) {
        std::vector<double> polygon;
        point->ComputeTurnedSectionPolygon(polygon, &c.reference, 0.5);
        ASSERT_EQ(polygon.size(), 9u);
        EXPECT_EQ(PolygonPoint(polygon, 0), point->point1);
        EXPECT_EQ(PolygonPoint(polygon, 2), point->point2);
        EXPECT_NEAR(PolygonPoint(polygon, 1).DistanceTo(foot + Krx3DVector(0, c.shift, 0)), 0.0, 1e-12);
    }
}

TEST(BlendPointContact, TwistMeasuresAlongTheCornerLine) {
    auto point = MakePoint(FloorAndWall(1.0, 0.0, 2.0, 1.0));
    struct Case {
        int mode;
        Krx3DVector neighbourNormal;
        Krx3DPoint crossing;  // where the plane meets the y axis
        double twist;
    };
    const Case cases[] = {
        {1, Krx3DVector(0, 1, 0), Krx3DPoint(0, 0, 0), 1.0},      // plane y = 0 through point1
        {2, Krx3DVector(0, 1, 0), Krx3DPoint(0, 2, 0), -1.0},     // plane y = 2 through point2
        {2, Krx3DVector(0, 1, 0.5), Krx3DPoint(0, 2.5, 0), -1.5}, // y + z/2 = 2.5
        {1, Krx3DVector(1, 0, 0), Krx3DPoint(0, 0, 0), 1.0},      // parallel: the line's start
    };
    for (const Case& c : cases) {
        Krx3DVector direction;
        std::vector<double> polygon{1, 2};
        const double twist = point->ComputeTwist(c.mode, c.neighbourNormal, direction, polygon);
        EXPECT_NEAR(twist, c.twist, 1e-12) << c.mode;
        EXPECT_NEAR((direction - Krx3DVector(0, 1, 0)).Length(), 0.0, 1e-12);
        ASSERT_EQ(polygon.size(), 9u);
        EXPECT_EQ(PolygonPoint(polygon, 0), point->point1);
        EXPECT_EQ(PolygonPoint(polygon, 2), point->point2);
        EXPECT_NEAR(PolygonPoint(polygon, 1).DistanceTo(c.crossing), 0.0, 1e-12) << c.mode;
    }
}

TEST(BlendPointContact, ParallelTangentPlanesHaveNoCornerLine) {
    // Facing plates: the corner line does not exist, so the turned polygon
    // and the twist stay at the chord midpoint.
    PointSpec spec;
    spec.surface1 = PlanePatch(Krx3DPoint(-5, -5, 0), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    spec.surface2 = PlanePatch(Krx3DPoint(-5, -5, 4), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    spec.uv1[0] = spec.uv1[1] = 0.5;
    spec.uv2[0] = 0.6;
    spec.uv2[1] = 0.5;
    auto point = MakePoint(spec);
    const Krx3DPoint mid(0.5, 0, 2);
    std::vector<double> polygon;
    const Krx3DVector r(0, 1, 0);
    point->ComputeTurnedSectionPolygon(polygon, &r, 0.5);
    ASSERT_EQ(polygon.size(), 9u);
    EXPECT_NEAR(PolygonPoint(polygon, 1).DistanceTo(mid), 0.0, 1e-12);
    Krx3DVector direction(1, 1, 1);
    EXPECT_EQ(point->ComputeTwist(1, Krx3DVector(0, 1, 0), direction, polygon), 0.0);
    EXPECT_EQ(direction, Krx3DVector(0, 0, 0));
    ASSERT_EQ(polygon.size(), 9u);
    EXPECT_NEAR(PolygonPoint(polygon, 1).DistanceTo(mid), 0.0, 1e-12);
}

TEST(BlendPointContact, IsoOrientationSigns) {
    // On z = 0 with dS/du = (1, 0, 0), dS/dv = (0, 1, 0) and the tangent
    // (0, 1, 0): tangent x n = (1, 0, 0).
    PointSpec spec;
    spec.surface1 = PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    spec.surface2 = PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(1, 0, 0));
    spec.uv1[0] = spec.uv1[1] = 0.5;
    spec.uv2[0] = spec.uv2[1] = 0.5;
    auto point = MakePoint(spec);
    // Side 2: normal (0, 0, -1), tangent x n = (-1, 0, 0); dS/du = (0, 1, 0),
    // dS/dv = (1, 0, 0).
    struct Case {
        int choice, keep;
        int sign1, sign2;
    };
    const Case cases[] = {
        {0, 1, 1, 1},     // side 1 along +x; side 2 dS/du across nothing: dot 0
        {0, 0, -1, 1},    // reversed
        {1, 1, 1, -1},    // side 1 dS/dv: dot 0; side 2 dS/dv = +x against -x
        {1, 0, 1, 1},
        {-1, 1, 0, 0},    // not asked
        {0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        int s1 = 9, s2 = 9;
        point->GetIsoOrientationSigns(c.choice, c.keep, c.choice, c.keep, s1, s2);
        EXPECT_EQ(s1, c.sign1) << c.choice << " " << c.keep;
        EXPECT_EQ(s2, c.sign2) << c.choice << " " << c.keep;
    }
    PointSpec bare;
    int s1 = 9, s2 = 9;
    MakePoint(bare)->GetIsoOrientationSigns(0, 1, 0, 1, s1, s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
}
