// The point, line and plane creation operators on host objects in a
// stand-in document: points on a line, an arc, a plane patch, a mesh and a
// point object against their closed forms; lines from picked points and
// along the direction plane; construction planes added once per plane.
#include "features/other/RynLineCreationOperator.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "features/other/RynPlaneCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace construction_elements_test {

// Stands for input that is not a number: a coordinate, a distance, a line length and a plane
// origin. NaN compares unequal to itself, so a test cannot read it back with EXPECT_EQ; the tests
// look at the answer, the result or the plane count instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// The helpers drive an operator only through its parameter list and read only its result, so the
// tests do not depend on how an operator computes. Pick prepares the input before Execute;
// ResultPoint and ResultLine are called after it.
class ConstructionElementsTest : public StandInDocumentTest {
protected:
    // Puts one object into the named input and stores the pick point for item 0, the only item
    // there is. The ASSERT inside leaves only this helper: on a missing input the calling test
    // goes on, with the failure recorded.
    static void Pick(HevKrBuildOperator& op, const char16_t* name, const CRhinoObject* object,
                     const Krx3DPoint& pick) {
        HevKrFeatureInput* input = HevKrFindFeatureInput(op.GetParameterList(), name);
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
        input->SetItemPickPoint(pick, 0);
    }

    // A flat bilinear patch, u along x over [0, 100], v along y over [0, 50].
    const CRhinoObject* AddPatch() {
        // Order 2 with two control points per direction needs just two knots in each, here 0 and
        // 1. The domain is therefore the unit square, with u = x / 100 and v = y / 50.
        ON_NurbsSurface s(3, false, 2, 2, 2, 2);
        for (int dir = 0; dir < 2; ++dir)
            for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
        // Index i runs with u and j with v, so the control points are the corners themselves: (1,
        // 0) gives (100, 0, 0) and (0, 1) gives (0, 50, 0). The surface rows that name a U or V
        // end rely on this order.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(100.0 * i, 50.0 * j, 0.0));
        ON_Brep brep;
        brep.NewFace(s);
        return Doc()->AddBrepObject(brep);
    }

    // Accepts only a body of dimension kind 0 with exactly one vertex, so an operator that leaves
    // a curve or several points fails the test. On false, out keeps its old value; callers must
    // check the answer before they use the point.
    static bool ResultPoint(HevKrBuildOperator& op, Krx3DPoint& out) {
        auto* body = dynamic_cast<HevKrTopBody*>(op.GetResult().Get());
        if (body == nullptr || body->GetDimensionKind() != 0) return false;
        std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
        body->GetVertices(vertices);
        if (vertices.size() != 1) return false;
        static_cast<HevKrTopVertex*>(vertices.front().Get())->GetPoint(out);
        return true;
    }

    // Hands the ends back in the body's own order, which lets the tests check which way a line
    // runs and not just where it lies. Start and end are not written when the result is no body of
    // dimension kind 1.
    static bool ResultLine(HevKrBuildOperator& op, Krx3DPoint& start, Krx3DPoint& end) {
        auto* body = dynamic_cast<HevKrTopBody*>(op.GetResult().Get());
        if (body == nullptr || body->GetDimensionKind() != 1) return false;
        body->GetEndPoints(start, end);
        return true;
    }
};

// ------------------------------------------------------------ points

TEST_F(ConstructionElementsTest, PointsOnACurveFollowTheTypeAndTheDistance) {
    // The line has length 10 along x, so a distance from the start equals the x coordinate. The
    // pick used below, (3, 1, 0), lies 1 beside the line, which keeps the pick point and the
    // closest point (3, 0, 0) apart.
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    // Type chooses the point and, with distance set, the end to measure from: 4 from the end is 10
    // - 4 = 6. Unit 0 takes the value as a length and unit 1 as a percentage, so 50 gives 5.
    // Values outside the curve are clamped to its ends.
    struct Row {
        const char* name;
        int type;
        bool distance;
        double value;
        int unit;
        Krx3DPoint expected;
    } rows[] = {
        {"pick point", 0, false, 0, 0, {3, 1, 0}},
        {"closest point", 1, false, 0, 0, {3, 0, 0}},
        {"start", 2, false, 0, 0, {0, 0, 0}},
        {"middle", 3, false, 0, 0, {5, 0, 0}},
        {"end", 4, false, 0, 0, {10, 0, 0}},
        {"4 from the start", 2, true, 4, 0, {4, 0, 0}},
        {"4 from the end", 4, true, 4, 0, {6, 0, 0}},
        {"beyond the length from the start lands at the end", 2, true, 25, 0, {10, 0, 0}},
        {"beyond the length from the end lands at the start", 4, true, 25, 0, {0, 0, 0}},
        {"50 percent", 2, true, 50, 1, {5, 0, 0}},
        {"150 percent stays at the end", 2, true, 150, 1, {10, 0, 0}},
        {"a negative distance stays at the start", 2, true, -3, 0, {0, 0, 0}},
        {"a type outside 0 to 4 is the pick point", 7, false, 0, 0, {3, 1, 0}},
        {"a negative type is the pick point", -1, false, 0, 0, {3, 1, 0}},
    };
    // A fresh operator and list for each row keep the coordinates written back by one row from
    // reaching the next.
    for (const Row& row : rows) {
        RynPointCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        Pick(op, u"Input", line, Krx3DPoint(3, 1, 0));
        list->SetInt(W(u"Type"), row.type);
        list->SetBool(W(u"Distance"), row.distance);
        list->SetDouble(W(u"DistanceValue"), row.value);
        list->SetInt(W(u"DistanceUnit"), row.unit);
        ASSERT_EQ(op.Execute(0), 0) << row.name;
        Krx3DPoint p;
        ASSERT_TRUE(ResultPoint(op, p)) << row.name;
        EXPECT_LT(p.DistanceTo(row.expected), 1e-9) << row.name;
        // The point is written back into the coordinates.
        EXPECT_NEAR(list->GetDouble(W(u"CoordinateX")), p.GetX(), 1e-12) << row.name;
        EXPECT_NEAR(list->GetDouble(W(u"CoordinateY")), p.GetY(), 1e-12) << row.name;
    }
}

// A feature read back from a document has its input but no pick point: the
// start, middle and end of a curve (and a distance along it) still come
// from the curve; what needs the pick (the pick point, the closest point, a
// surface's corner) keeps the coordinates the last build wrote back.
TEST_F(ConstructionElementsTest, WithoutAPickPointTheCurveStillGivesItsEndsAndTheRestKeepsTheCoordinates) {
    // The same line as in the test above, so that the expected ends, middle and distance can be
    // compared with the case where a pick exists.
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    const CRhinoObject* patch = AddPatch();
    // Lies neither on the line nor on the patch, both of which have z = 0. A result equal to it
    // can only have come from the coordinates in the list.
    const Krx3DPoint typed(-7, 2, 9);
    const struct Row {
        const char* name;
        const CRhinoObject* object;
        int type;
        bool distance;
        Krx3DPoint expected;
    } rows[] = {
        {"start", line, 2, false, {0, 0, 0}},
        {"middle", line, 3, false, {5, 0, 0}},
        {"end", line, 4, false, {10, 0, 0}},
        {"4 from the end", line, 4, true, {6, 0, 0}},
        {"pick point", line, 0, false, typed},
        {"closest point", line, 1, false, typed},
        {"a surface's corner", patch, 4, false, typed},
    };
    for (const Row& row : rows) {
        RynPointCreationOperator op;
        HevKrRefPtr<HevKrParList> list;
        op.CreateParameterList(list);
        op.SetParameterList(list);
        // Only the object is set, without a pick point, which is why the Pick helper is not used
        // here.
        HevKrFindFeatureInput(list.Get(), u"Input")->SetFeatureInfos({HevKrFeatureInfo::FromObject(row.object)});
        Krx3DPoint none;
        // Checks the precondition of the row: if the input reported a pick point by itself, the
        // rows below would test the ordinary case and prove nothing about the missing pick.
        ASSERT_FALSE(HevKrFindFeatureInput(list.Get(), u"Input")->GetPickPoint(none, 0)) << row.name;
        list->SetInt(W(u"Type"), row.type);
        list->SetBool(W(u"Distance"), row.distance);
        // Set in every row but used only where Distance is on: the end row stays at 10, while "4
        // from the end" gives 6.
        list->SetDouble(W(u"DistanceValue"), 4.0);
        // The coordinates have to be in the list before Execute, since they are what the operator
        // falls back on when it needs a pick and has none.
        list->SetDouble(W(u"CoordinateX"), typed.GetX());
        list->SetDouble(W(u"CoordinateY"), typed.GetY());
        list->SetDouble(W(u"CoordinateZ"), typed.GetZ());
        ASSERT_EQ(op.Execute(0), 0) << row.name;
        Krx3DPoint p;
        ASSERT_TRUE(ResultPoint(op, p)) << row.name;
        EXPECT_LT(p.DistanceTo(row.expected), 1e-9) << row.name;
    }
}

TEST_F(ConstructionElementsTest, ADistanceOnAnArcIsMeasuredAlongTheArc) {
    // A quarter circle of radius 10 about the origin from (10, 0, 0): 5
    // along it is the angle 0.5.
    const CRhinoObject* arc =
        Doc()->AddCurveObject(ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), 10.0), 0.5 * ON_PI)));
    RynPointCreationOperator op;
    HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
    // The pick lies slightly inside the arc, at about 9.9 from the origin. The start type with a
    // distance must not depend on it.
    Pick(op, u"Input", arc, Krx3DPoint(7, 7, 0));
    list->SetInt(W(u"Type"), 2);
    list->SetBool(W(u"Distance"), true);
    list->SetDouble(W(u"DistanceValue"), 5.0);
    ASSERT_EQ(op.Execute(0), 0);
    Krx3DPoint p;
    ASSERT_TRUE(ResultPoint(op, p));
    // The expected point is about (8.776, 4.794, 0). Measuring 5 along the chord instead would
    // give the angle 2 asin(0.25) = 0.5054, about 0.05 away, which this tolerance rejects.
    EXPECT_LT(p.DistanceTo(Krx3DPoint(10 * std::cos(0.5), 10 * std::sin(0.5), 0)), 1e-3);
    // Being on the circle is checked more tightly than the position along it, so a point found by
    // a rough length search still has to lie on the curve itself.
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(0, 0, 0)), 10.0, 1e-6);
}

TEST_F(ConstructionElementsTest, PointsOnASurfaceAMeshAndAPointObject) {
    const CRhinoObject* patch = AddPatch();
    const CRhinoObject* mesh = AddMesh();
    const CRhinoObject* point = AddPoint(4, 5, 6);
    // On a surface the type chooses the U side and vMax the V side, so types 2 and 4 with both
    // flags reach all four corners. The closest-point pick is 7 above the patch and must drop to z
    // = 0. A mesh hands back the pick even at z = 3, whereas a point object ignores it.
    struct Row {
        const char* name;
        const CRhinoObject* object;
        int type;
        bool vMax;
        Krx3DPoint pick;
        Krx3DPoint expected;
    } rows[] = {
        {"surface closest point", patch, 1, false, {30, 20, 7}, {30, 20, 0}},
        {"surface U start, V start", patch, 2, false, {30, 20, 0}, {0, 0, 0}},
        {"surface U end, V start", patch, 4, false, {30, 20, 0}, {100, 0, 0}},
        {"surface U start, V end", patch, 2, true, {30, 20, 0}, {0, 50, 0}},
        {"surface U end, V end", patch, 4, true, {30, 20, 0}, {100, 50, 0}},
        {"mesh closest point is the pick point", mesh, 1, false, {0.25, 0.5, 3}, {0.25, 0.5, 3}},
        {"mesh end is the pick point", mesh, 4, false, {0.25, 0.5, 3}, {0.25, 0.5, 3}},
        {"point object start is its location", point, 2, false, {0, 0, 0}, {4, 5, 6}},
        {"point object closest point is its location", point, 1, false, {1, 1, 1}, {4, 5, 6}},
    };
    for (const Row& row : rows) {
        RynPointCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        Pick(op, u"Input", row.object, row.pick);
        list->SetInt(W(u"Type"), row.type);
        list->SetBool(W(u"VMax"), row.vMax);
        ASSERT_EQ(op.Execute(0), 0) << row.name;
        Krx3DPoint p;
        ASSERT_TRUE(ResultPoint(op, p)) << row.name;
        EXPECT_LT(p.DistanceTo(row.expected), 1e-9) << row.name;
    }
    // The middle of the patch lies on it.
    RynPointCreationOperator op;
    // A separate operator, because this case has no exact expected point: only the plane and the
    // bounds of the patch are checked, and the middle type is not tied to one parameter rule.
    HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
    Pick(op, u"Input", patch, Krx3DPoint(30, 20, 0));
    list->SetInt(W(u"Type"), 3);
    ASSERT_EQ(op.Execute(0), 0);
    Krx3DPoint p;
    ASSERT_TRUE(ResultPoint(op, p));
    EXPECT_NEAR(p.GetZ(), 0.0, 1e-9);
    EXPECT_GE(p.GetX(), 0.0);
    EXPECT_LE(p.GetX(), 100.0);
    EXPECT_GE(p.GetY(), 0.0);
    EXPECT_LE(p.GetY(), 50.0);
}

// One operator and one list serve the whole test, so the order of the steps matters: each part
// starts from the values and the result the previous one left.
TEST_F(ConstructionElementsTest, WithoutInputThePointIsTypedAndBadValuesGiveNone) {
    RynPointCreationOperator op;
    HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
    // Unlike the line and plane operators, this one is ready with an empty input, because typed
    // coordinates are enough to make a point.
    EXPECT_TRUE(op.HasRequiredInputs());
    list->SetDouble(W(u"CoordinateX"), 7);
    list->SetDouble(W(u"CoordinateY"), 8);
    list->SetDouble(W(u"CoordinateZ"), 9);
    ASSERT_EQ(op.Execute(0), 0);
    Krx3DPoint p;
    ASSERT_TRUE(ResultPoint(op, p));
    EXPECT_LT(p.DistanceTo(Krx3DPoint(7, 8, 9)), 1e-12);

    // A coordinate that is not a number: no point, and the earlier result
    // does not stay.
    list->SetDouble(W(u"CoordinateY"), kNaN);
    // The run before this one succeeded and left a point, so an empty result here shows that a
    // failing Execute clears it and does not merely decline to set a new one.
    EXPECT_EQ(op.Execute(0), 3);
    EXPECT_FALSE(op.GetResult());

    // A distance that is not a number on a curve: no point, the
    // coordinates as they were.
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    // Y becomes a number again before the curve is picked, leaving the distance as the only bad
    // value in the next run.
    list->SetDouble(W(u"CoordinateY"), 8);
    Pick(op, u"Input", line, Krx3DPoint(3, 1, 0));
    list->SetInt(W(u"Type"), 2);
    list->SetBool(W(u"Distance"), true);
    list->SetDouble(W(u"DistanceValue"), kNaN);
    EXPECT_EQ(op.Execute(0), 3);
    EXPECT_FALSE(op.GetResult());
    // X still holds the typed 7. Had the failed run written back the start of the line, it would
    // be 0.
    EXPECT_EQ(list->GetDouble(W(u"CoordinateX")), 7.0);

    // Nothing else of the document changes.
    list->SetBool(W(u"Distance"), false);
    // Counted after the line was added, so that only the Execute below could change the number.
    const std::size_t objects = Doc()->ObjectTable().size();
    // DistanceValue is still NaN at this point. The run succeeds because Distance is off and the
    // value is then not used; type 2 gives the start of the line.
    ASSERT_EQ(op.Execute(0), 0);
    ASSERT_TRUE(ResultPoint(op, p));
    EXPECT_LT(p.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
    EXPECT_EQ(Doc()->ObjectTable().size(), objects);
}

// ------------------------------------------------------------ lines

TEST_F(ConstructionElementsTest, LinesFromPointsAndAlongTheDirectionPlane) {
    // From a to b is (3, 4, 0), so the distance is exactly 5 and the unit direction (0.6, 0.8, 0).
    // Both points have z = 3, which keeps this direction clear of the default normal along z.
    const CRhinoObject* a = AddPoint(1, 2, 3);
    const CRhinoObject* b = AddPoint(4, 6, 3);
    const CRhinoObject* curve = AddLine(ON_3dPoint(0, 10, 0), ON_3dPoint(10, 10, 0));
    {
        // One point: along the plane's normal (0, 0, 1) by 100.
        RynLineCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        EXPECT_FALSE(op.HasRequiredInputs());
        // With no first point there is nothing to start from, and Execute answers 3 even though
        // the length and direction already have their starting values.
        EXPECT_EQ(op.Execute(0), 3);
        EXPECT_FALSE(op.GetResult());
        // The pick is deliberately not where the point object lies. The line has to start at the
        // object's location (1, 2, 3), not at the pick.
        Pick(op, u"SelectionPoint1", a, Krx3DPoint(0, 0, 0));
        EXPECT_TRUE(op.HasRequiredInputs());
        ASSERT_EQ(op.Execute(0), 0);
        Krx3DPoint s, e;
        ASSERT_TRUE(ResultLine(op, s, e));
        EXPECT_LT(s.DistanceTo(Krx3DPoint(1, 2, 3)), 1e-12);
        EXPECT_LT(e.DistanceTo(Krx3DPoint(1, 2, 103)), 1e-9);
        // A negative length runs the other way along the normal.
        list->SetDouble(W(u"LineLength"), -10.0);
        ASSERT_EQ(op.Execute(0), 0);
        ASSERT_TRUE(ResultLine(op, s, e));
        // The end is 3 - 10 = -7 in z; the sign of the length is kept and not folded into a
        // positive distance.
        EXPECT_LT(e.DistanceTo(Krx3DPoint(1, 2, -7)), 1e-9);
    }
    {
        // Two points: their direction and distance, both written back.
        RynLineCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        Pick(op, u"SelectionPoint1", a, Krx3DPoint(0, 0, 0));
        Pick(op, u"SelectionPoint2", b, Krx3DPoint(0, 0, 0));
        ASSERT_EQ(op.Execute(0), 0);
        Krx3DPoint s, e;
        ASSERT_TRUE(ResultLine(op, s, e));
        EXPECT_LT(e.DistanceTo(Krx3DPoint(4, 6, 3)), 1e-9);
        // The list held another length before this run. With "Length" off, the distance sqrt(9 +
        // 16) = 5 replaces it.
        EXPECT_NEAR(list->GetDouble(W(u"LineLength")), 5.0, 1e-12);
        HevKrParValueAccess direction(list.Get(), W(u"Direction"));
        Krx3DVector n;
        direction.GetFirstVector(n);
        Krx3DPoint origin;
        direction.GetOrigin(origin);
        // The first vector of the Direction value carries the line's direction, (3, 4, 0) / 5, and
        // its origin moves to the first point.
        EXPECT_LT((n - Krx3DVector(0.6, 0.8, 0)).Length(), 1e-12);
        EXPECT_LT(origin.DistanceTo(Krx3DPoint(1, 2, 3)), 1e-12);
        // "Length" keeps the typed length along the points' direction.
        list->SetBool(W(u"Length"), true);
        list->SetDouble(W(u"LineLength"), 20.0);
        // The length has to be typed after the earlier run, which overwrote it with 5. The second
        // point now gives only the direction: 20 times (0.6, 0.8, 0) is (12, 16, 0), added to (1,
        // 2, 3).
        ASSERT_EQ(op.Execute(0), 0);
        ASSERT_TRUE(ResultLine(op, s, e));
        EXPECT_LT(e.DistanceTo(Krx3DPoint(1 + 12, 2 + 16, 3)), 1e-9);
        // Compared exactly, because the typed value must be left alone and not computed again from
        // the two ends.
        EXPECT_EQ(list->GetDouble(W(u"LineLength")), 20.0);
    }
    {
        // A curve picked as start gives its pick point.
        RynLineCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        Pick(op, u"SelectionPoint1", curve, Krx3DPoint(5, 10, 0));
        list->SetDouble(W(u"LineLength"), 2.0);
        ASSERT_EQ(op.Execute(0), 0);
        Krx3DPoint s, e;
        ASSERT_TRUE(ResultLine(op, s, e));
        EXPECT_LT(s.DistanceTo(Krx3DPoint(5, 10, 0)), 1e-12);
        // The direction is still the plane's normal along z and not the curve's tangent, so the
        // end lies 2 above the pick.
        EXPECT_LT(e.DistanceTo(Krx3DPoint(5, 10, 2)), 1e-12);
    }
    {
        // A surface picked as start gives its pick point too.
        const CRhinoObject* patch = AddPatch();
        RynLineCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        Pick(op, u"SelectionPoint1", patch, Krx3DPoint(20, 30, 0));
        list->SetDouble(W(u"LineLength"), 4.0);
        ASSERT_EQ(op.Execute(0), 0);
        Krx3DPoint s, e;
        ASSERT_TRUE(ResultLine(op, s, e));
        EXPECT_LT(e.DistanceTo(Krx3DPoint(20, 30, 4)), 1e-12);
    }
    // The static service.
    Krx3DPoint p;
    // A null input is a plain false and not an error, so a caller may pass on the outcome of a
    // failed lookup.
    EXPECT_FALSE(RynLineCreationOperator::GetInputPoint(nullptr, p));
    {
        RynLineCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        // An input that exists but holds no object also answers false, before the same input is
        // filled and answers with the point's location.
        EXPECT_FALSE(RynLineCreationOperator::GetInputPoint(HevKrFindFeatureInput(list.Get(), u"SelectionPoint2"), p));
        Pick(op, u"SelectionPoint2", a, Krx3DPoint(0, 0, 0));
        ASSERT_TRUE(RynLineCreationOperator::GetInputPoint(HevKrFindFeatureInput(list.Get(), u"SelectionPoint2"), p));
        EXPECT_LT(p.DistanceTo(Krx3DPoint(1, 2, 3)), 1e-12);
    }
}

// Covers the refusals of the line operator: answer 3 goes together with an empty result, and a
// finite typed length must survive the refused run.
TEST_F(ConstructionElementsTest, LinesThatCannotBeMadeAnswerThreeAndKeepTheValues) {
    const CRhinoObject* a = AddPoint(1, 2, 3);
    // A second object at the same location, so that the refusal comes from the zero distance
    // between the points and not from picking one object twice.
    const CRhinoObject* same = AddPoint(1, 2, 3);
    // A normalZ of 0 asks for the direction to be zeroed below, while 1 leaves it as the list made
    // it. The 1e9 row is the one that succeeds and shows that a very long line is not refused.
    struct Row {
        const char* name;
        double length;
        bool second;
        double normalZ;
        int answer;
    } rows[] = {
        {"length 0", 0.0, false, 1, 3},
        {"length NaN", kNaN, false, 1, 3},
        {"length 1e9", 1e9, false, 1, 0},
        {"second point on the first", 100.0, true, 1, 3},
        {"direction of no length", 100.0, false, 0, 3},
    };
    for (const Row& row : rows) {
        RynLineCreationOperator op;
        HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
        Pick(op, u"SelectionPoint1", a, Krx3DPoint(0, 0, 0));
        if (row.second) Pick(op, u"SelectionPoint2", same, Krx3DPoint(0, 0, 0));
        list->SetDouble(W(u"LineLength"), row.length);
        if (row.normalZ == 0) {
            HevKrRefPtr<HevKrParValue> value;
            list->FindValue(W(u"Direction"), value);
            ASSERT_TRUE(value);
            // The numbers are read out, changed and set back as a whole; only the first three,
            // which hold the direction, become 0, and the rest of the plane stays as it was.
            std::vector<double> numbers = value->GetDoubles();
            numbers[0] = numbers[1] = numbers[2] = 0.0;
            value->SetDoubles(numbers);
        }
        EXPECT_EQ(op.Execute(0), row.answer) << row.name;
        // Ties the two outcomes together: there is a result exactly when the answer is 0.
        EXPECT_EQ(static_cast<bool>(op.GetResult()), row.answer == 0) << row.name;
        // NaN is left out because it never equals itself. For the row with two equal points this
        // shows that the computed distance 0 did not replace the typed 100.
        if (row.answer == 3 && std::isfinite(row.length)) {
            EXPECT_EQ(list->GetDouble(W(u"LineLength")), row.length) << row.name;
        }
    }
}

// ------------------------------------------------------------ planes

TEST_F(ConstructionElementsTest, APlaneIsAddedOnceForTheSamePlane) {
    // The manager is one shared instance and may already hold planes, so every check below is
    // relative to the count taken at the start.
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visibility;
    int views = 0;
    const CRhinoObject* a = AddPoint(1, 2, 3);
    // Asks the manager anew at each call and uses only the size of the list; visibility and views
    // are there because the call needs them.
    auto count = [&]() { return static_cast<int>(planes.ListPlanes(visibility, views).size()); };
    const int before = count();

    // This operator is kept for the whole sequence, since what it has already added decides
    // whether the next run adds a plane.
    RynPlaneCreationOperator op;
    HevKrRefPtr<HevKrParList> list = operator_test_support::WithOwnList(op);
    EXPECT_TRUE(op.SkipsLocalUndo());
    // Without a picked position nothing is added.
    EXPECT_FALSE(op.HasRequiredInputs());
    // The plane operator answers 0 even when it does nothing, where the line operator answers 3.
    // The count is therefore what tells whether a plane was added.
    EXPECT_EQ(op.Execute(0), 0);
    EXPECT_EQ(count(), before);

    Pick(op, u"SelectionPos1", a, Krx3DPoint(1, 2, 3));
    HevKrParValueAccess direction(list.Get(), W(u"Direction"));
    direction.SetPlane(KrxMatPlane(Krx3DPoint(0, 0, 7), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    EXPECT_EQ(op.Execute(0), 0);
    // The plane goes to the manager, so the operator has no result object even after a run that
    // added one.
    EXPECT_FALSE(op.GetResult());
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(op.Execute(0), 0);
    EXPECT_EQ(count(), before + 1) << "the same plane again adds nothing";

    // A moved plane is another one.
    direction.SetPlane(KrxMatPlane(Krx3DPoint(0, 0, 9), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    EXPECT_EQ(op.Execute(0), 0);
    EXPECT_EQ(count(), before + 2);
    KrxMatPlane added;
    // The last plane index leads to the plane just added; its origin at z = 9 proves that it is
    // the moved one and not the first at z = 7.
    ASSERT_TRUE(planes.GetPlane(op.GetLastPlaneIndex(), added));
    Krx3DPoint origin;
    added.GetOrigin(origin);
    EXPECT_NEAR(origin.GetZ(), 9.0, 1e-12);

    // The view normal turns the plane to contain it: n = (0, 0, 1) and the
    // view's (1, 0, 0) give a plane with normal along y.
    list->SetBool(W(u"ViewNormal"), true);
    // The view plane is given by its axes y and z, whose cross product is the view normal (1, 0,
    // 0).
    op.SetViewPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));
    EXPECT_EQ(op.Execute(0), 0);
    EXPECT_EQ(count(), before + 3);
    ASSERT_TRUE(planes.GetPlane(op.GetLastPlaneIndex(), added));
    Krx3DVector normal;
    added.GetNormal(normal);
    // The cross product of (0, 0, 1) and (1, 0, 0) is (0, 1, 0). Either sign is accepted, as both
    // describe the same plane.
    EXPECT_NEAR(std::fabs(normal.GetY()), 1.0, 1e-12);

    // A plane that is not made of numbers adds nothing.
    list->SetBool(W(u"ViewNormal"), false);
    direction.SetPlane(KrxMatPlane(Krx3DPoint(0, kNaN, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    // The answer is again 0, so only the unchanged count shows that the NaN origin was refused.
    EXPECT_EQ(op.Execute(0), 0);
    EXPECT_EQ(count(), before + 3);

    // A new operator adds its first plane whatever was added before.
    RynPlaneCreationOperator other;
    HevKrRefPtr<HevKrParList> otherList;
    other.CreateParameterList(otherList);
    other.SetParameterList(otherList);
    Pick(other, u"SelectionPos1", a, Krx3DPoint(1, 2, 3));
    HevKrParValueAccess(otherList.Get(), W(u"Direction"))
        .SetPlane(KrxMatPlane(Krx3DPoint(0, 0, 9), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    // This plane at z = 9 was already added by the first operator, yet the count goes up: the
    // check for a repeat belongs to one operator and does not search the manager. The second run
    // of the same operator then adds nothing.
    EXPECT_EQ(other.Execute(0), 0);
    EXPECT_EQ(count(), before + 4);
    EXPECT_EQ(other.Execute(0), 0);
    EXPECT_EQ(count(), before + 4);
}

}  // namespace construction_elements_test
