// The circle and arc creation operator on picked point objects: the circle
// through three points against their circumcentre and plane normal, the
// segment counts and orders, the largest radial error found apart on the
// OpenCASCADE twins of the edges, the radius limit, and the picks and
// values that give no circle.
#include "features/other/RynArcCreationOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace arc_creation_test {

// NaN answers false to every ordered comparison, so a limit written as a plain "less than" test
// would let it through. It is used both as a radius and as a coordinate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

Krx3DVector Diff(const Krx3DPoint& a, const Krx3DPoint& b) {
    return Krx3DVector(a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ());
}

// The circumcentre of a triangle, by the closed form
// p1 + ((|a|^2 b - |b|^2 a) x (a x b)) / (2 |a x b|^2).
Krx3DPoint Circumcentre(const Krx3DPoint& p1, const Krx3DPoint& p2, const Krx3DPoint& p3) {
    const Krx3DVector a = Diff(p2, p1);
    const Krx3DVector b = Diff(p3, p1);
    const Krx3DVector axb = a.Cross(b);
    // For (0,0,0), (2,0,0) and (0,2,0), a x b is (0,0,4) and the bracket is (-8,8,0). Their cross
    // product (32,32,0) over 2 * 16 gives the centre (1,1,0). The points must not be collinear,
    // since a x b would then be zero and the division has no result.
    const Krx3DVector w = (b * a.SquaredLength() - a * b.SquaredLength()).Cross(axb) / (2.0 * axb.SquaredLength());
    return Krx3DPoint(p1.GetX() + w.GetX(), p1.GetY() + w.GetY(), p1.GetZ() + w.GetZ());
}

class ArcCreationTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynArcCreationOperator>();
        HevKrRefPtr<HevKrParList> made;
        op->CreateParameterList(made);
        op->SetParameterList(made);
        // The raw pointer stays usable only while the operator holds the list. A test that calls
        // SetUp again gets a new operator and a new list together.
        list = made.Get();
    }
    void Pick(const char16_t* name, const Krx3DPoint& p) {
        const CRhinoObject* object = AddPoint(p.GetX(), p.GetY(), p.GetZ());
        HevKrFeatureInput* input = HevKrFindFeatureInput(list, name);
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the null input
        // from being used in the lines below.
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
        input->SetItemPickPoint(p, 0);
    }
    void SetAxis(const Krx3DPoint& p, const Krx3DVector& n) {
        HevKrParValueAccess(list, W(u"CircleNormal")).SetAxis(p, n);
    }
    void GetAxis(Krx3DPoint& p, Krx3DVector& n) {
        HevKrParValueAccess(list, W(u"CircleNormal")).GetPointAndDirection(p, n);
    }
    // The edges' curves of the result, each with its OpenCASCADE twin.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> Curves() {
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> out;
        auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
        if (body == nullptr) return out;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true);
            // An edge whose curve is of another class is left out, so comparing the number of
            // curves with the segment count also checks their kind.
            if (auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(curve.Get())) out.emplace_back(nurbs);
        }
        return out;
    }
    // The largest |distance to c - r| over dense samples of the twins.
    double RadialError(const Krx3DPoint& c, double r, int samples = 4000) {
        double worst = 0.0;
        for (const auto& curve : Curves()) {
            Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(*curve);
            for (int j = 0; j <= samples; ++j) {
                // Both ends are included: j = 0 gives the first parameter and j = samples the
                // last.
                const double t = twin->FirstParameter() + (twin->LastParameter() - twin->FirstParameter()) * j / samples;
                const gp_Pnt p = twin->Value(t);
                worst = std::max(worst, std::fabs(p.Distance(gp_Pnt(c.GetX(), c.GetY(), c.GetZ())) - r));
            }
        }
        return worst;
    }
    double DistanceToCircle(const Krx3DPoint& p) {
        // With no curves the huge start value is returned, so a check for a small distance fails
        // instead of passing on nothing.
        double best = 1e300;
        for (const auto& curve : Curves()) {
            Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(*curve);
            const gp_Pnt q(p.GetX(), p.GetY(), p.GetZ());
            GeomAPI_ProjectPointOnCurve projection(q, twin);
            // The projection yields only feet of perpendiculars and may find none, in which case
            // LowerDistance would throw. The nearest point can also be an end of an edge, which
            // need not be such a foot, so both ends are measured as well.
            if (projection.NbPoints() > 0) best = std::min(best, projection.LowerDistance());
            best = std::min({best, twin->Value(twin->FirstParameter()).Distance(q),
                             twin->Value(twin->LastParameter()).Distance(q)});
        }
        return best;
    }

    HevKrRefPtr<RynArcCreationOperator> op;
    HevKrParList* list = nullptr;
};

TEST_F(ArcCreationTest, ThreePointsGiveTheirCircumcircle) {
    const Krx3DPoint p1(10, 0, 3), p2(-2, 7, 1), p3(4, -6, 8);
    Pick(u"CirclePoint1", p1);
    Pick(u"CirclePoint2", p2);
    Pick(u"CirclePoint3", p3);
    ASSERT_TRUE(op->HasRequiredInputs());
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    // The second pass runs on the same operator, so it also shows that a rebuild replaces the
    // earlier edges instead of adding to them.
    for (int segments : {2, 4}) {
        list->SetInt(W(u"CircleNumOfSegments"), segments);
        ASSERT_EQ(op->Execute(0), 0) << segments;
        const Krx3DPoint c = Circumcentre(p1, p2, p3);
        Krx3DPoint axis;
        Krx3DVector n;
        GetAxis(axis, n);
        EXPECT_LT(axis.DistanceTo(c), 1e-9) << segments;
        const Krx3DVector expected = Diff(p2, p1).Cross(Diff(p3, p1));
        // The length of the cross product over both lengths is the sine of the angle between the
        // directions. Either orientation of the normal therefore passes.
        EXPECT_LT(n.Cross(expected).Length() / (n.Length() * expected.Length()), 1e-12) << segments;
        const double r = c.DistanceTo(p1);
        EXPECT_NEAR(list->GetDouble(W(u"CircleRadius")), r, 1e-9) << segments;
        // Every edge of the requested order, the picks on the circle, the
        // whole circle in the plane of the points.
        const auto curves = Curves();
        ASSERT_EQ(static_cast<int>(curves.size()), segments);
        for (const auto& curve : curves) {
            // Two segments use order 8 and four use order 6. As many control points as the order
            // means a single polynomial span per edge, without inner knots.
            EXPECT_EQ(curve->GetOrder(), segments == 2 ? 8 : 6);
            EXPECT_EQ(curve->GetNumberOfControlPoints(), segments == 2 ? 8 : 6);
            for (int j = 0; j <= 20; ++j) {
                double xyz[3];
                curve->Evaluate(curve->GetStartParameter() +
                                    (curve->GetEndParameter() - curve->GetStartParameter()) * j / 20.0,
                                xyz);
                // The dot product with the unit normal is the distance from the plane through the
                // centre, whatever length the stored normal has.
                EXPECT_LT(std::fabs(Diff(Krx3DPoint(xyz[0], xyz[1], xyz[2]), c).Dot(n) / n.Length()), 1e-9);
            }
        }
        const double deviation = list->GetDouble(W(u"CircleMaxDeviation"));
        // The picks lie on the exact circle and the edges only near it, so the tolerance grows
        // with the deviation the build wrote.
        for (const Krx3DPoint& p : {p1, p2, p3}) EXPECT_LT(DistanceToCircle(p), 10 * deviation + 1e-6);
        // The largest radial error found apart on the twins equals the one
        // the build wrote (its samples may only miss a little of it).
        const double apart = RadialError(c, r);
        // RadialError returns 0 when there are no curves, so a positive value also proves that
        // something was sampled.
        EXPECT_GT(apart, 0.0);
        EXPECT_LE(deviation, apart * (1 + 1e-9) + 1e-15) << segments;
        EXPECT_GE(deviation, 0.95 * apart) << segments;
        EXPECT_LT(apart, 1e-3 * r) << segments;
    }
}

TEST_F(ArcCreationTest, OneOrTwoPointsKeepTheAxisAndMeasureTheRadius) {
    Pick(u"CirclePoint1", Krx3DPoint(1, 2, 3));
    SetAxis(Krx3DPoint(5, 5, 5), Krx3DVector(0, 0, 2));
    list->SetDouble(W(u"CircleRadius"), 7.0);
    ASSERT_EQ(op->Execute(0), 0);
    // Around the axis point with the typed radius.
    EXPECT_LT(RadialError(Krx3DPoint(5, 5, 5), 7.0), 1e-3);
    // A second point: the in-plane distance to the first is the radius.
    Pick(u"CirclePoint2", Krx3DPoint(4, 6, 10));
    ASSERT_EQ(op->Execute(0), 0);
    // The chord from (1,2,3) to (4,6,10) is (3,4,7). Without its part along the z axis, (3,4,0)
    // remains, of length 5, which replaces the typed 7.
    EXPECT_NEAR(list->GetDouble(W(u"CircleRadius")), 5.0, 1e-12);
    Krx3DPoint axis;
    Krx3DVector n;
    GetAxis(axis, n);
    EXPECT_LT(axis.DistanceTo(Krx3DPoint(5, 5, 5)), 1e-12) << "the build does not move the axis";
    // The controller's services: the axis to the centre, the normal
    // perpendicular to the chord.
    op->MoveAxisToCenter();
    GetAxis(axis, n);
    // The centre is the first pick, so the axis point goes from (5,5,5) to (1,2,3) while its
    // direction is still the one set above.
    EXPECT_LT(axis.DistanceTo(Krx3DPoint(1, 2, 3)), 1e-12);
    op->AlignNormalToChord();
    GetAxis(axis, n);
    // The vector is the chord between the two picks. The length check after it shows that the
    // direction is stored as a unit vector, although the test had set one of length 2.
    EXPECT_NEAR(n.Dot(Krx3DVector(3, 4, 7)), 0.0, 1e-12);
    EXPECT_NEAR(n.Length(), 1.0, 1e-12);
}

TEST_F(ArcCreationTest, TheRadiusLimitAndTheSegmentCounts) {
    Pick(u"CirclePoint1", Krx3DPoint(0, 0, 0));
    // The answer is the code Execute returns: 0 when a circle was built, 3 when the values were
    // refused. The limit is inclusive, as 0.1 builds and 0.099 does not, and of the segment counts
    // tried only 2 and 4 build.
    struct Row {
        const char* name;
        double radius;
        int segments;
        int answer;
    } rows[] = {
        {"radius 0.099", 0.099, 2, 3},
        {"radius 0.1", 0.1, 2, 0},
        {"radius 0", 0.0, 2, 3},
        {"radius -5", -5.0, 2, 3},
        {"radius NaN", kNaN, 2, 3},
        {"radius 1e9", 1e9, 4, 0},
        {"one segment", 10.0, 1, 3},
        {"three segments", 10.0, 3, 3},
        {"no segments", 10.0, 0, 3},
        {"negative segments", 10.0, -2, 3},
        {"1e9 segments", 10.0, 1000000000, 3},
        {"four segments", 10.0, 4, 0},
    };
    for (const Row& row : rows) {
        list->SetDouble(W(u"CircleRadius"), row.radius);
        list->SetInt(W(u"CircleNumOfSegments"), row.segments);
        EXPECT_EQ(op->Execute(0), row.answer) << row.name;
        // All rows share one operator, so a refused row must also drop the result of the row
        // before it: radius 0 follows the successful 0.1 and has to leave none.
        EXPECT_EQ(static_cast<bool>(op->GetResult()), row.answer == 0) << row.name;
        if (row.answer == 0) {
            // The bound is relative because the accepted radii run from 0.1 to 1e9; it allows 1e-4
            // for the first and 1e6 for the second.
            EXPECT_LT(RadialError(Krx3DPoint(0, 0, 0), row.radius, 400), 1e-3 * row.radius) << row.name;
        }
    }
}

TEST_F(ArcCreationTest, PicksThatFixNoCircleAnswerThreeAndWriteNothing) {
    // Collinear and repeated picks fail for the same reason: the cross product of their
    // differences is zero, so they define neither a plane nor a centre. The NaN row spoils that
    // product instead of making it zero.
    struct Row {
        const char* name;
        Krx3DPoint p1, p2, p3;
    } rows[] = {
        {"collinear", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
        {"two equal", {0, 0, 0}, {0, 0, 0}, {3, 0, 0}},
        {"all equal", {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
        {"a coordinate NaN", {0, 0, 0}, {kNaN, 1, 0}, {3, 0, 0}},
    };
    for (const Row& row : rows) {
        // Each row starts with a new operator and list, so a pick or result of the row before
        // cannot decide the answer.
        SetUp();
        Pick(u"CirclePoint1", row.p1);
        Pick(u"CirclePoint2", row.p2);
        Pick(u"CirclePoint3", row.p3);
        // The axis point (9,9,9) and the radius 12 below are markers that none of the picks would
        // produce. Finding them unchanged after the failure shows that the inputs are judged
        // before anything is written.
        SetAxis(Krx3DPoint(9, 9, 9), Krx3DVector(0, 1, 0));
        list->SetDouble(W(u"CircleRadius"), 12.0);
        EXPECT_EQ(op->Execute(0), 3) << row.name;
        EXPECT_FALSE(op->GetResult()) << row.name;
        Krx3DPoint axis;
        Krx3DVector n;
        GetAxis(axis, n);
        EXPECT_LT(axis.DistanceTo(Krx3DPoint(9, 9, 9)), 1e-12) << row.name;
        EXPECT_EQ(list->GetDouble(W(u"CircleRadius")), 12.0) << row.name;
    }
    // An axis direction of no length.
    SetUp();
    Pick(u"CirclePoint1", Krx3DPoint(0, 0, 0));
    // A zero vector cannot be normalised, so it gives no plane for the circle even though the
    // centre is valid.
    SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 0));
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
}

TEST_F(ArcCreationTest, InputsOfOtherKindsGiveTheirPickPointOrNoProjection) {
    // A mesh picked as centre gives its pick point; a curve as support is
    // no surface, so the circle stays where it is.
    const CRhinoObject* mesh = AddMesh();
    HevKrFeatureInput* first = HevKrFindFeatureInput(list, u"CirclePoint1");
    first->SetFeatureInfos({HevKrFeatureInfo::FromObject(mesh)});
    first->SetItemPickPoint(Krx3DPoint(0.5, 0.5, 0), 0);
    const CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 5), ON_3dPoint(10, 0, 5));
    HevKrFindFeatureInput(list, u"CircleSupport")->SetFeatureInfos({HevKrFeatureInfo::FromObject(curve)});
    op->MoveAxisToCenter();
    op->AlignNormalToSupport();
    Krx3DPoint axis;
    Krx3DVector n;
    GetAxis(axis, n);
    EXPECT_LT(axis.DistanceTo(Krx3DPoint(0.5, 0.5, 0)), 1e-12);
    // The test sets no axis, so this is the template's own start direction, which the curve as
    // support must leave untouched.
    EXPECT_LT((n - Krx3DVector(0, 0, 1)).Length(), 1e-12);
    list->SetDouble(W(u"CircleRadius"), 3.0);
    // The count is taken after the mesh and the curve were added, so the comparison below covers
    // the build alone: it hands out its result without putting an object into the document.
    const std::size_t objects = Doc()->ObjectTable().size();
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_LT(RadialError(Krx3DPoint(0.5, 0.5, 0), 3.0, 400), 1e-3);
    EXPECT_EQ(Doc()->ObjectTable().size(), objects);
}

TEST_F(ArcCreationTest, ASupportTakesTheProjectedCircleAndKeepsTheNormal) {
    // A plane patch at z = 10 over [-50, 50]^2.
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    // openNURBS stores order + control points - 2 knots in each direction, here 2 + 2 - 2 = 2,
    // which gives the domain from 0 to 1.
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(-50.0 + 100.0 * i, -50.0 + 100.0 * j, 10.0));
    ON_Brep brep;
    brep.NewFace(s);
    const CRhinoObject* plate = Doc()->AddBrepObject(brep);
    Pick(u"CirclePoint1", Krx3DPoint(0, 0, 0));
    HevKrFeatureInput* support = HevKrFindFeatureInput(list, u"CircleSupport");
    support->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
    SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1));
    list->SetDouble(W(u"CircleRadius"), 20.0);
    ASSERT_EQ(op->Execute(0), 0);
    const auto curves = Curves();
    // Without this check an empty result would leave the worst error at 0 and pass.
    ASSERT_FALSE(curves.empty());
    double worst = 0.0;
    for (const auto& curve : curves) {
        for (int j = 0; j <= 50; ++j) {
            double xyz[3];
            curve->Evaluate(curve->GetStartParameter() + (curve->GetEndParameter() - curve->GetStartParameter()) * j / 50.0,
                            xyz);
            // The two terms are the height off the plate at z = 10 and the distance from the z
            // axis against the radius 20. The projection along z must change the first and keep
            // the second.
            worst = std::max({worst, std::fabs(xyz[2] - 10.0), std::fabs(std::hypot(xyz[0], xyz[1]) - 20.0)});
        }
    }
    EXPECT_LT(worst, 0.1);
    // The deviation is the unprojected circle's.
    EXPECT_LT(list->GetDouble(W(u"CircleMaxDeviation")), 1e-4);

    // With a support three points keep the axis direction.
    Pick(u"CirclePoint2", Krx3DPoint(10, 0, 5));
    // Together the picks span a plane with normal (-50,0,100), which is tilted. Only a build that
    // ignores that plane still has (0,0,1) as its direction afterwards.
    Pick(u"CirclePoint3", Krx3DPoint(0, 10, 0));
    ASSERT_EQ(op->Execute(0), 0);
    Krx3DPoint axis;
    Krx3DVector n;
    GetAxis(axis, n);
    EXPECT_LT((n - Krx3DVector(0, 0, 1)).Length(), 1e-12);

    // The support's normal as axis direction.
    SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0));
    // The axis was laid along x, within the plate, so the call has to turn it by a right angle.
    op->AlignNormalToSupport();
    GetAxis(axis, n);
    // The cross product vanishes for both signs, so the normal may point to either side of the
    // plate.
    EXPECT_LT(n.Cross(Krx3DVector(0, 0, 1)).Length(), 1e-9);
}

}  // namespace arc_creation_test
