/*
 * Checks the minimum distance operator on point to body, point to face and curve to curve queries.
 * The solids from OrvaneTestBreps come as twins, an openNURBS brep for the operator and an
 * OpenCASCADE shape that serves as an independent reference, while the small planar and line cases
 * have answers that can be worked out by hand. A test constructs the operator, calls Execute and
 * then reads the getters, which describe the latest run. Several tests reuse one operator through
 * SetPoint, so values left over from the previous query would show up as mismatches. The failure
 * cases pin down what the getters return when Execute is false.
 */
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopFace.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The distance stays -1 when OpenCASCADE gives no solution, so a caller must check for a negative
// value before comparing.
struct OcctAnswer {
    double distance = -1.0;
    gp_Pnt foot;
};

// The query vertex is passed first and the shape second, which is why the foot is read with
// PointOnShape2. Solutions are numbered from 1; where several points are equally near, the foot is
// just the first of them.
OcctAnswer OcctDistance(const TopoDS_Shape& shape, const Krx3DPoint& p) {
    BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(gp_Pnt(p.GetX(), p.GetY(), p.GetZ())).Vertex(),
                                       shape);
    OcctAnswer answer;
    if (extrema.IsDone() && extrema.NbSolution() > 0) {
        answer.distance = extrema.Value();
        answer.foot = extrema.PointOnShape2(1);
    }
    return answer;
}

double OcctDistanceOfPoint(const TopoDS_Shape& shape, const Krx3DPoint& p) { return OcctDistance(shape, p).distance; }

// Scatters points over the bounding box enlarged by 30 percent of its extent on each side, so that
// queries fall inside, near and outside the body. An extent from 0 to 10 yields coordinates from
// -3 to 13. A box without thickness along one axis keeps its points in that plane. The fixed seed
// makes a failing query repeatable.
std::vector<Krx3DPoint> PointsAround(const ON_Brep& brep, int count, unsigned seed) {
    ON_BoundingBox box = brep.BoundingBox();
    const ON_3dVector diagonal = box.m_max - box.m_min;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-0.3, 1.3);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(box.m_min.x + unit(random) * diagonal.x, box.m_min.y + unit(random) * diagonal.y,
                            box.m_min.z + unit(random) * diagonal.z);
    }
    return points;
}

// Absolute up to a distance of 1 and relative beyond it: 0.2 is compared within 1e-6, 250 within
// 2.5e-4.
double Tolerance(double distance) { return 1e-6 * std::max(1.0, distance); }

// Point to body against OpenCASCADE's shape distance on the twin: the
// distance agrees, the foot lies on the twin and at that distance, and a
// foot inside a face carries that face's parameters and tangents.
TEST(DistMinOperator, PointToBodyAgreesWithTheTwin) {
    for (const OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        SCOPED_TRACE(twins.name);
        // The body is built over a copy, so twins.brep stays available for the bounding box and
        // the face lookups below.
        auto body = OperatorTest::BodyOver(new ON_Brep(*twins.brep));
        HevKrTopDistMinOperator op(Krx3DPoint(), body, nullptr);
        op.SetOption(true);
        int faceFeet = 0;
        for (const Krx3DPoint& query : PointsAround(*twins.brep, 25, 7)) {
            op.SetPoint(query);
            ASSERT_TRUE(op.Execute());
            const OcctAnswer expected = OcctDistance(twins.shape, query);
            // Stops on the -1 of a failed reference, which would otherwise be reported as an error
            // of the operator.
            ASSERT_GE(expected.distance, 0.0);
            const double distance = op.GetDistance();
            EXPECT_NEAR(distance, expected.distance, Tolerance(expected.distance));
            Krx3DPoint foot;
            op.GetClosestPoint(foot);
            // Ties the two results of the operator to each other, independently of the twin: the
            // reported distance must be the one to the reported foot.
            EXPECT_NEAR(foot.DistanceTo(query), distance, 1e-9 * (1.0 + distance));
            EXPECT_LT(OcctDistanceOfPoint(twins.shape, foot), 1e-6);
            if (op.GetLocationKind() == 2) {
                ++faceFeet;
                const int faceId = op.GetFaceId();
                // Both bounds are asserted, not just expected, because the id indexes the brep's
                // faces right after.
                ASSERT_GE(faceId, 0);
                ASSERT_LT(faceId, twins.brep->FaceCount());
                const ON_BrepFace& face = *twins.brep->Face(faceId);
                const ON_3dPoint atUV = face.PointAt(op.GetU(), op.GetV());
                EXPECT_LT(atUV.DistanceTo(ON_3dPoint(foot.GetX(), foot.GetY(), foot.GetZ())), 1e-7);
                Krx3DVector t0;
                Krx3DVector t1;
                op.GetTangentVectors(t0, t1);
                Krx3DVector normal;
                op.GetNormal(normal);
                const Krx3DVector cross = t0.Cross(t1);
                // Besides the direction this fixes the order of the tangents: swapping t0 and t1
                // would turn the product around to about -1. The bound allows an angle of roughly
                // 4.5e-5 radians.
                EXPECT_GT(cross.GetNormalized().Dot(normal.GetNormalized()), 1.0 - 1e-9);
                std::pair<double, double> ru;
                std::pair<double, double> rv;
                op.GetParameterRanges(ru, rv);
                EXPECT_LE(ru.first, op.GetU());
                EXPECT_GE(ru.second, op.GetU());
                EXPECT_LE(rv.first, op.GetV());
                EXPECT_GE(rv.second, op.GetV());
                // A foot inside a face off the surface is a perpendicular foot.
                if (distance > 0.001) {
                    EXPECT_TRUE(op.IsNormalFootPoint());
                }
            }
        }
        // Without this count the checks for feet inside a face could pass by not running at all.
        EXPECT_GT(faceFeet, 0);
    }
}

// Face mode: distance against the twin's face, and the foot point, the
// normal and the foot flag written (not left from an earlier run).
TEST(DistMinOperator, PointToFaceWritesFootAndNormal) {
    for (const OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        SCOPED_TRACE(twins.name);
        auto body = OperatorTest::BodyOver(new ON_Brep(*twins.brep));
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        // The index fi addresses the body's faces, the twin's faces and the id returned by the
        // operator alike, so the test relies on all three sharing one order.
        ASSERT_EQ(static_cast<int>(faces.size()), twins.brep->FaceCount());
        for (std::size_t fi = 0; fi < faces.size(); ++fi) {
            HevKrTopDistMinOperator op(Krx3DPoint(), faces[fi], nullptr);
            // The points surround the whole brep, not the single face, so many of them have their
            // nearest point on the face's boundary. Each face gets its own seed.
            for (const Krx3DPoint& query : PointsAround(*twins.brep, 8, 3 + static_cast<unsigned>(fi))) {
                op.SetPoint(query);
                ASSERT_TRUE(op.Execute());
                const double expected = OcctDistanceOfPoint(twins.faces[fi], query);
                const double distance = op.GetDistance();
                Krx3DPoint foot;
                op.GetClosestPoint(foot);
                EXPECT_NEAR(foot.DistanceTo(query), distance, 1e-7 * (1.0 + distance));
                if (op.GetLocationKind() == 2) {
                    EXPECT_NEAR(distance, expected, Tolerance(expected));
                    EXPECT_LT(OcctDistanceOfPoint(twins.faces[fi], foot), 1e-6);
                } else {
                    // A foot near the boundary is taken on the surface when it
                    // lies within the face's trim tolerance of 0.01.
                    EXPECT_LT(OcctDistanceOfPoint(twins.faces[fi], foot), 0.01);
                    // The bounds are one-sided on purpose. A foot slightly outside the trimmed
                    // boundary can be nearer than the true one, but not farther: for an expected 5
                    // anything between 4.99 and 5.000001 passes.
                    EXPECT_LT(distance, expected + 1e-6);
                    EXPECT_GT(distance, expected - 0.01);
                }
                Krx3DVector normal;
                op.GetNormal(normal);
                EXPECT_NEAR(normal.Length(), 1.0, 1e-9);
                EXPECT_EQ(op.GetFaceId(), static_cast<int>(fi));
                // The flag follows the geometry: set exactly when the line to
                // the foot runs along the normal (or the point is on the face).
                const Krx3DVector toFoot = foot - query;
                // The distance is tested first because a query on the face leaves toFoot with
                // almost no length, and its angle to the normal would mean nothing.
                const bool along = distance < 0.001 || toFoot.LineAngleTo(normal) < 0.00872664626;
                EXPECT_EQ(op.IsNormalFootPoint(), along);
            }
        }
    }
}

// A point beside a planar face, beyond its boundary: the nearest boundary
// point, and no perpendicular foot. Above the face: the projection.
TEST(DistMinOperator, PlanarFaceInsideAndBeside) {
    // The face starts at the origin and runs 2 along x and y, so its parameters equal the
    // coordinates: (0.5, 1.5, 3) must give U 0.5, V 1.5 and distance 3.
    auto body = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 2, 2));
    HevKrTopDistMinOperator op(Krx3DPoint(0.5, 1.5, 3.0), body, nullptr);
    ASSERT_TRUE(op.Execute());
    EXPECT_NEAR(op.GetDistance(), 3.0, 1e-12);
    EXPECT_TRUE(op.IsNormalFootPoint());
    EXPECT_EQ(op.GetLocationKind(), 2);
    EXPECT_NEAR(op.GetU(), 0.5, 1e-12);
    EXPECT_NEAR(op.GetV(), 1.5, 1e-12);

    // The projection (3, 1, 0) lies beyond the edge x = 2, so the nearest point is (2, 1, 0). The
    // offset (1, 0, 1) gives sqrt(2) and stands at 45 degrees to the normal, hence no
    // perpendicular foot.
    op.SetPoint(Krx3DPoint(3.0, 1.0, 1.0));
    ASSERT_TRUE(op.Execute());
    EXPECT_NEAR(op.GetDistance(), std::sqrt(2.0), 1e-9);
    Krx3DPoint foot;
    op.GetClosestPoint(foot);
    EXPECT_NEAR(foot.DistanceTo(Krx3DPoint(2, 1, 0)), 0.0, 1e-9);
    EXPECT_FALSE(op.IsNormalFootPoint());
    EXPECT_NE(op.GetLocationKind(), 2);

    // A point on the face counts as its own perpendicular foot, although the line to the foot has
    // no direction.
    op.SetPoint(Krx3DPoint(1.0, 1.0, 0.0));
    ASSERT_TRUE(op.Execute());
    EXPECT_LT(op.GetDistance(), 0.001);
    EXPECT_TRUE(op.IsNormalFootPoint());
}

TEST(DistMinOperator, NothingWithinTheMaximumDistance) {
    auto body = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    HevKrTopDistMinOperator op(Krx3DPoint(0.5, 0.5, 5.0), body, nullptr);
    // The face is 5 away and the limit is 0.1, so the search ends without an answer.
    op.SetMaxDistance(0.1);
    EXPECT_FALSE(op.Execute());
    EXPECT_EQ(op.GetDistance(), -1.0);
    // The status is 0 even though nothing was found; the failure shows in the return value of
    // Execute and in the distance of -1.
    EXPECT_EQ(op.GetStatus(), 0);
}

// Object mode: crossing curves meet; skew lines against the closed form.
TEST(DistMinOperator, TwoCurves) {
    auto a = OperatorTest::LineBody(ON_3dPoint(-1, 0, 0), ON_3dPoint(1, 0, 0));
    auto crossing = OperatorTest::LineBody(ON_3dPoint(0.25, -1, 0), ON_3dPoint(0.25, 1, 0));
    HevKrTopDistMinOperator op(a, crossing, nullptr);
    ASSERT_TRUE(op.Execute());
    // The distance only has to fall below 0.001, while the two feet are held to 1e-6 of the
    // crossing at x = 0.25.
    EXPECT_LT(op.GetDistance(), 0.001);
    Krx3DPoint p0;
    Krx3DPoint p1;
    Krx3DVector d0;
    Krx3DVector d1;
    op.GetClosestPoints(p0, p1, d0, d1);
    EXPECT_LT(p0.DistanceTo(Krx3DPoint(0.25, 0, 0)), 1e-6);
    EXPECT_LT(p1.DistanceTo(Krx3DPoint(0.25, 0, 0)), 1e-6);
    EXPECT_TRUE(op.IsNormalFootPoint());

    auto skew = OperatorTest::LineBody(ON_3dPoint(0.5, -1, 0.3), ON_3dPoint(0.5, 1, 0.3));
    HevKrTopDistMinOperator skewOp(a, skew, nullptr);
    ASSERT_TRUE(skewOp.Execute());
    EXPECT_NEAR(skewOp.GetDistance(), 0.3, 1e-9);
    // The points come in the order of the constructor's arguments: p0 on the first line at z = 0,
    // p1 on the second at z = 0.3.
    skewOp.GetClosestPoints(p0, p1, d0, d1);
    EXPECT_LT(p0.DistanceTo(Krx3DPoint(0.5, 0, 0)), 1e-6);
    EXPECT_LT(p1.DistanceTo(Krx3DPoint(0.5, 0, 0.3)), 1e-6);
    // The sign matters here: d0 has to run from the start of the line to its end, as the opposite
    // direction would give -1.
    EXPECT_NEAR(d0.GetNormalized().Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-9);
}

TEST(DistMinOperator, ObjectModeNeedsTwoCurveBodies) {
    auto curve = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    auto face = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    // The line runs along an edge of the face, so a distance of 0 would be the geometric answer.
    // The -1 shows that the pair is refused and not measured.
    HevKrTopDistMinOperator op(curve, face, nullptr);
    EXPECT_FALSE(op.Execute());
    EXPECT_EQ(op.GetDistance(), -1.0);
    EXPECT_EQ(op.GetStatus(), 0);
}

TEST(DistMinOperator, WithoutImplementationTheNeutralAnswers) {
    auto curve = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    HevKrTopDistMinOperator op(curve, HevKrRefPtr<HevKrTopObject>(), nullptr);
    EXPECT_FALSE(op.Execute());
    EXPECT_EQ(op.GetDistance(), -1.0);
    EXPECT_EQ(op.GetU(), -1.0);
    EXPECT_EQ(op.GetV(), -1.0);
    EXPECT_EQ(op.GetFaceId(), -1);
    EXPECT_EQ(op.GetLocationKind(), -1);
    EXPECT_FALSE(op.IsNormalFootPoint());
    // The output argument keeps its old value when there is no result, so a caller has to check
    // Execute before using the point.
    Krx3DPoint untouched(7, 8, 9);
    op.GetClosestPoint(untouched);
    EXPECT_EQ(untouched.GetX(), 7.0);
    EXPECT_EQ(op.GetStatus(), 0);
    HevKrTopDistMinOperator noBody(Krx3DPoint(), HevKrRefPtr<HevKrTopBody>(), nullptr);
    EXPECT_FALSE(noBody.Execute());
    // The cast selects the face constructor, since a bare nullptr does not say which kind of
    // target is meant.
    HevKrTopDistMinOperator noFace(Krx3DPoint(), static_cast<const HevKrTopFace*>(nullptr), nullptr);
    EXPECT_FALSE(noFace.Execute());
}

// A foot on a curve of the body: kind 1, no face, parameters unset.
TEST(DistMinOperator, FootOnACurveBody) {
    auto curve = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0));
    HevKrTopDistMinOperator op(Krx3DPoint(1, 1, 0), curve, nullptr);
    ASSERT_TRUE(op.Execute());
    EXPECT_NEAR(op.GetDistance(), 1.0, 1e-12);
    EXPECT_EQ(op.GetLocationKind(), 1);
    EXPECT_EQ(op.GetFaceId(), -1);
    // After a successful run without a face the parameters read 1.0e6, unlike the -1 they have
    // when there is no implementation.
    EXPECT_EQ(op.GetU(), 1.0e6);
    // The direction there is the curve's tangent: the line to the foot is
    // normal to it, so this is no foot along "the normal".
    EXPECT_FALSE(op.IsNormalFootPoint());
}

TEST(DistMinOperator, NonFiniteQueryPointFails) {
    auto body = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    // Comparisons with NaN are false, so no candidate could be ranked as nearest; the query has to
    // end as a failure with distance -1.
    HevKrTopDistMinOperator op(Krx3DPoint(std::nan(""), 0, 0), body, nullptr);
    EXPECT_FALSE(op.Execute());
    EXPECT_EQ(op.GetDistance(), -1.0);
}

}  // namespace
