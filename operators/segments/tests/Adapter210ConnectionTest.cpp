// Connection curves between two element ends and the trim of a body along
// a boundary: tangency to the side curves, lying on the support, the cases
// without a curve or with a rejected curve, and the kept side of a trim.
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/tests/Adapter210TestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace adapter210_connection_test {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using BodyRef = HevKrRefPtr<HevKrTopBody>;
using adapter210_test::FaceDistance;

constexpr double kHalfDegree = 0.5 * 3.14159265358979323846 / 180.0;

HevKrRefPtr<HevKrTopAdapterOperator210> MakeOperator() {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopAdapterOperator> op;
    CreateTopAdapterOperator(op, config.Get());
    return HevKrRefPtr<HevKrTopAdapterOperator210>(dynamic_cast<HevKrTopAdapterOperator210*>(op.Get()));
}

ObjectRef Line(const Krx3DPoint& a, const Krx3DPoint& b) {
    return ObjectRef(UtilityTest::WireBody({UtilityTest::Segment(a, b)}).Get());
}

BodyRef Plane(double size) {
    return UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(-size, -size, 0), Krx3DPoint(size, -size, 0),
                                                          Krx3DPoint(-size, size, 0), Krx3DPoint(size, size, 0)));
}

// Points and first derivatives of a curve body's wire at its two ends.
struct WireEnds {
    Krx3DPoint start, end;
    Krx3DVector startTangent, endTangent;
};

WireEnds EndsOf(const ObjectRef& object) {
    WireEnds w;
    HevKrRefPtr<KrxWire> wire;
    BodyRef(dynamic_cast<HevKrTopBody*>(object.Get()))->GetOrientedEdgeWire(wire);
    EXPECT_TRUE(wire);
    if (!wire) return w;
    w.start = wire->GetStartPointAndTangent(&w.startTangent);
    w.end = wire->GetEndPointAndTangent(&w.endTangent);
    return w;
}

// Largest |z| over dense samples of every curve of the body's wire.
double LargestHeight(const ObjectRef& object) {
    HevKrRefPtr<KrxWire> wire;
    BodyRef(dynamic_cast<HevKrTopBody*>(object.Get()))->GetOrientedEdgeWire(wire);
    double largest = 0.0;
    for (int i = 0; wire && i < wire->GetCurveCount(); ++i) {
        double a = 0.0, b = 0.0;
        wire->GetCurveDomain(i, a, b);
        for (int k = 0; k <= 100; ++k) {
            Krx3DPoint p;
            wire->EvaluateCurveAt(a + (b - a) * k / 100.0, i, p);
            largest = std::max(largest, std::fabs(p[2]));
        }
    }
    return largest;
}

// Side A runs along +x and ends at (20, 10, 0); side B runs along +y and
// ends at (30, 0, 0). The connection leaves A along +x and arrives at B's
// end along -y (B's outward tangent +y, reversed into the connection).
TEST(Adapter210ConnectionTest, TangentConnectionLiesOnTheSupport) {
    auto op = MakeOperator();
    ASSERT_TRUE(op);
    const Krx3DPoint aEnd(20, 10, 0), bEnd(30, 0, 0);
    const ObjectRef sideA = Line(Krx3DPoint(0, 10, 0), aEnd);
    const ObjectRef sideB = Line(Krx3DPoint(30, -20, 0), bEnd);
    const ObjectRef support(Plane(200).Get());
    for (int mode : {1, 0}) {
        ObjectRef connection;
        bool orientationOk = false, onSupport = true;
        EXPECT_TRUE(op->ConnectBoundaries(sideA, sideA, 1, 0, 1.0, aEnd, sideB, sideB, 1, 0, 1.0, bEnd, support,
                                          connection, orientationOk, onSupport, mode, nullptr))
            << mode;
        ASSERT_TRUE(connection) << mode;
        EXPECT_EQ(onSupport, mode == 1) << mode;
        EXPECT_TRUE(orientationOk) << mode;
        const WireEnds w = EndsOf(connection);
        // The ends may come in either order along the connection.
        const bool forward = w.start.DistanceTo(aEnd) < w.start.DistanceTo(bEnd);
        const Krx3DPoint& atA = forward ? w.start : w.end;
        const Krx3DPoint& atB = forward ? w.end : w.start;
        EXPECT_LT(atA.DistanceTo(aEnd), 1e-6) << mode;
        EXPECT_LT(atB.DistanceTo(bEnd), 1e-6) << mode;
        const Krx3DVector tA = forward ? w.startTangent : w.endTangent * -1.0;
        const Krx3DVector tB = forward ? w.endTangent : w.startTangent * -1.0;
        EXPECT_LT(tA.AngleTo(Krx3DVector(1, 0, 0)), kHalfDegree) << mode;
        EXPECT_LT(tB.AngleTo(Krx3DVector(0, -1, 0)), kHalfDegree) << mode;
        EXPECT_LT(LargestHeight(connection), 1e-6) << mode;
    }
}

// Ends closer than ApproxTolerance need no curve at all.
TEST(Adapter210ConnectionTest, EndsThatMeetNeedNoCurve) {
    auto op = MakeOperator();
    const Krx3DPoint aEnd(20, 10, 0), bEnd(20.0005, 10, 0);
    const ObjectRef sideA = Line(Krx3DPoint(0, 10, 0), aEnd);
    const ObjectRef sideB = Line(Krx3DPoint(40, 10, 0), bEnd);
    ObjectRef connection;
    bool orientationOk = false, onSupport = true;
    EXPECT_TRUE(op->ConnectBoundaries(sideA, sideA, 1, 0, 1.0, aEnd, sideB, sideB, 1, 0, 1.0, bEnd,
                                      ObjectRef(Plane(100).Get()), connection, orientationOk, onSupport, 1, nullptr));
    EXPECT_FALSE(connection);
    EXPECT_TRUE(orientationOk);
    EXPECT_FALSE(onSupport);
}

// The answer rejects a curve whose control polygon is more than five times
// the end distance; the curve is handed out all the same. Re-measured here
// from the curve's own control points.
TEST(Adapter210ConnectionTest, LongControlPolygonIsRejected) {
    auto op = MakeOperator();
    const Krx3DPoint aEnd(0, 0, 0), bEnd(10, 0, 0);
    // Both sides end pointing away from each other: the connection must
    // turn back twice.
    const ObjectRef sideA = Line(Krx3DPoint(10, 5, 0), aEnd);
    const ObjectRef sideB = Line(Krx3DPoint(0, 5, 0), bEnd);
    struct Case {
        double tension;
        const ObjectRef* a;
        const ObjectRef* b;
    };
    const ObjectRef straightA = Line(Krx3DPoint(-10, 0, 0), aEnd);
    const ObjectRef straightB = Line(Krx3DPoint(20, 0, 0), bEnd);
    const Case cases[] = {{1.0, &straightA, &straightB}, {4.0, &sideA, &sideB}};
    for (const Case& c : cases) {
        ObjectRef connection;
        bool orientationOk = false, onSupport = false;
        const bool answer = op->ConnectBoundaries(*c.a, *c.a, 1, 0, c.tension, aEnd, *c.b, *c.b, 1, 0, c.tension,
                                                  bEnd, ObjectRef(), connection, orientationOk, onSupport, 0,
                                                  nullptr);
        ASSERT_TRUE(connection);
        HevKrRefPtr<KrxWire> wire;
        BodyRef(dynamic_cast<HevKrTopBody*>(connection.Get()))->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire);
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, 0);
        auto* form = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
        ASSERT_NE(form, nullptr);
        double polygon = 0.0;
        Krx3DPoint previous;
        for (int i = 0; i < form->GetNumberOfControlPoints(); ++i) {
            Krx3DPoint p;
            form->GetControlPoint(0, i, p);
            if (i > 0) polygon += p.DistanceTo(previous);
            previous = p;
        }
        EXPECT_EQ(answer, polygon <= 5.0 * aEnd.DistanceTo(bEnd)) << c.tension << " " << polygon;
    }
    // And the two cases do fall on both sides of the limit.
    ObjectRef connection;
    bool orientationOk = false, onSupport = false;
    EXPECT_TRUE(op->ConnectBoundaries(straightA, straightA, 1, 0, 1.0, aEnd, straightB, straightB, 1, 0, 1.0, bEnd,
                                      ObjectRef(), connection, orientationOk, onSupport, 0, nullptr));
    EXPECT_FALSE(op->ConnectBoundaries(sideA, sideA, 1, 0, 4.0, aEnd, sideB, sideB, 1, 0, 4.0, bEnd, ObjectRef(),
                                       connection, orientationOk, onSupport, 0, nullptr));
    EXPECT_TRUE(connection);
}

TEST(Adapter210ConnectionTest, BadEndsGiveNoConnection) {
    auto op = MakeOperator();
    const Krx3DPoint nan(std::nan(""), 0, 0);
    const Krx3DPoint p(0, 0, 0), q(10, 0, 0);
    ObjectRef connection;
    bool orientationOk = true, onSupport = true;
    EXPECT_FALSE(op->ConnectBoundaries(ObjectRef(), ObjectRef(), 1, 0, 1.0, nan, ObjectRef(), ObjectRef(), 1, 0,
                                       1.0, q, ObjectRef(), connection, orientationOk, onSupport, 1, nullptr));
    EXPECT_FALSE(connection);
    // Without side curves the ends are the points themselves, joined
    // straight (no tangents), off any support.
    EXPECT_TRUE(op->ConnectBoundaries(ObjectRef(), ObjectRef(), 1, 0, 1.0, p, ObjectRef(), ObjectRef(), 1, 0, 1.0,
                                      q, ObjectRef(), connection, orientationOk, onSupport, 1, nullptr));
    ASSERT_TRUE(connection);
    const WireEnds w = EndsOf(connection);
    EXPECT_LT(std::min(w.start.DistanceTo(p), w.start.DistanceTo(q)), 1e-9);
    EXPECT_LT(std::min(w.end.DistanceTo(p), w.end.DistanceTo(q)), 1e-9);
    EXPECT_FALSE(onSupport);
}

// A plane trimmed along the line x = 10: the half on the strip's side
// stays, side value -1 keeps the other half.
TEST(Adapter210ConnectionTest, TrimKeepsTheStripSide) {
    auto op = MakeOperator();
    const ObjectRef plane(Plane(50).Get());
    const ObjectRef boundary = Line(Krx3DPoint(10, -60, 0), Krx3DPoint(10, 60, 0));
    // A standing strip along the boundary, on the side x < 10 (a fillet
    // rising from the plane there).
    const ObjectRef strip(UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(10, -60, 0),
                                                                         Krx3DPoint(10, 60, 0), Krx3DPoint(5, -60, 5),
                                                                         Krx3DPoint(5, 60, 5)))
                              .Get());
    ObjectRef kept, other;
    op->TrimBodyAlongBoundary(plane, boundary, strip, kept, 1);
    op->TrimBodyAlongBoundary(plane, boundary, strip, other, -1);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(other);
    const Krx3DPoint left(-20, 0, 0), right(30, 0, 0);
    // Exactly one half in each result, the two results complementary.
    const bool keptLeft = FaceDistance(kept, left) < 1e-6;
    EXPECT_TRUE(keptLeft);
    EXPECT_NE(keptLeft, FaceDistance(kept, right) < 1e-6);
    EXPECT_EQ(keptLeft, FaceDistance(other, right) < 1e-6);
    EXPECT_NE(keptLeft, FaceDistance(other, left) < 1e-6);
    // Nothing to trim: a curve body, or no boundary.
    ObjectRef none;
    op->TrimBodyAlongBoundary(boundary, boundary, strip, none, 1);
    EXPECT_FALSE(none);
    op->TrimBodyAlongBoundary(plane, ObjectRef(), strip, none, 1);
    EXPECT_FALSE(none);
}

}  // namespace adapter210_connection_test
