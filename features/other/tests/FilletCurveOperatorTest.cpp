// The fillet-curve feature between two lines meeting at a right angle in
// the corner of the first quadrant, where the circle of radius r touching
// both has its centre at (r, r) and touches them at (r, 0) and (0, r):
// every continuity is checked against that closed form, the point-driven
// radius against the circle through the picked point, and the refusals
// against their messages, with nothing left in the result cell.
#include "features/other/RynFilletCurveOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "model/document/HevKrMessageFile.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fillet_curve_test {

using namespace construction_curves;

class FilletCurveTest : public operator_test_support::OperatorTest<RynFilletCurveOperator> {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        SetSide(u"Offset1", 0, 1, 0);
        SetSide(u"Offset2", 1, 0, 0);
    }

    void SetSide(const char16_t* name, double x, double y, double z) {
        HevKrParValueAccess(op->GetParameterList(), W(name)).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(x, y, z));
    }
    HevKrParList& List() { return *op->GetParameterList(); }
    // The two legs of the corner, 40 long.
    void Corner() {
        SetInput(u"Curve1", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0)));
        SetInput(u"Curve2", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 40, 0)));
    }
    // The fillet curve: the first edge's kernel curve.
    HevKrRefPtr<KrxNurbsMonoForm> FilletCurve() {
        HevKrTopBody* body = AsBody(op->GetResult());
        if (body == nullptr) return HevKrRefPtr<KrxNurbsMonoForm>();
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        if (edges.empty()) return HevKrRefPtr<KrxNurbsMonoForm>();
        HevKrRefPtr<KrxCurve> curve;
        edges.front()->GetKernelCurve(curve, true);
        return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
    }
};

TEST_F(FilletCurveTest, EachContinuityStartsAndEndsWhereTheCircleOfItsRadiusTouchesBothLines) {
    Corner();
    const struct Row {
        int continuity;
        double offset;   // the effective radius: the offsets' distance
        int controlPoints;
    } rows[] = {{0, 10.0, 2}, {1, 10.0, 6}, {2, 15.0, 6}, {3, 18.75, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.continuity);
        List().SetInt(W(u"Continuity"), row.continuity);
        List().SetDouble(W(u"Radius"), 10.0);
        ASSERT_EQ(op->Execute(0), 0);
        HevKrRefPtr<KrxNurbsMonoForm> curve = FilletCurve();
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->GetNumberOfControlPoints(), row.controlPoints);
        Krx3DPoint start, end;
        curve->GetControlPoint(0, 0, start);
        curve->GetControlPoint(0, curve->GetNumberOfControlPoints() - 1, end);
        EXPECT_LT(Distance(start, row.offset, 0, 0), 2e-3);
        EXPECT_LT(Distance(end, 0, row.offset, 0), 2e-3);
        // The radius stays as given.
        EXPECT_EQ(List().GetDouble(W(u"Radius")), 10.0);
        const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 50);
        ASSERT_FALSE(samples.empty());
        for (const Krx3DPoint& p : samples) {
            EXPECT_NEAR(p[2], 0.0, 1e-9);
            if (row.continuity == 0) {
                // On the chord x + y = 10.
                EXPECT_NEAR(p[0] + p[1], 10.0, 2e-3);
            } else if (row.continuity == 1) {
                // On the circle about (10, 10).
                EXPECT_NEAR(Distance(p, 10, 10, 0), 10.0, 2e-3);
            } else {
                // Inside the corner, between the lines and the chord.
                EXPECT_GT(p[0], -1e-6);
                EXPECT_GT(p[1], -1e-6);
                EXPECT_LT(p[0] + p[1], row.offset + 1e-6);
            }
        }
    }
}

TEST_F(FilletCurveTest, TheProfilesLeaveTheLinesTangentiallyWithoutCurvature) {
    Corner();
    for (int continuity : {2, 3}) {
        SCOPED_TRACE(continuity);
        List().SetInt(W(u"Continuity"), continuity);
        List().SetDouble(W(u"Radius"), 10.0);
        ASSERT_EQ(op->Execute(0), 0);
        HevKrRefPtr<KrxNurbsMonoForm> curve = FilletCurve();
        ASSERT_TRUE(curve);
        for (double t : {curve->GetStartParameter(), curve->GetEndParameter()}) {
            double p[3], d1[3], d2[3];
            curve->Evaluate(t, p, d1, d2);
            const Krx3DVector first(d1[0], d1[1], d1[2]);
            const Krx3DVector second(d2[0], d2[1], d2[2]);
            // Along the line it touches: y = 0 at the start, x = 0 at the end.
            const int across = t == curve->GetStartParameter() ? 1 : 0;
            EXPECT_LT(std::fabs(first[across]) / first.Length(), 1e-6);
            // The curvature |d1 x d2| / |d1|^3 is that of the line, 0.
            EXPECT_LT(first.Cross(second).Length() / std::pow(first.Length(), 3), 1e-6);
        }
    }
}

// The curvature vector (d1 x d2) x d1 / |d1|^4 of a curve at t.
Krx3DVector CurvatureVector(const KrxCurve& curve, double t, Krx3DVector* tangent = nullptr) {
    double p[3], d1[3], d2[3];
    curve.Evaluate(t, p, d1, d2);
    const Krx3DVector a(d1[0], d1[1], d1[2]), b(d2[0], d2[1], d2[2]);
    if (tangent != nullptr) *tangent = a * (1.0 / a.Length());
    return a.Cross(b).Cross(a) * (1.0 / std::pow(a.Length(), 4));
}

TEST_F(FilletCurveTest, BetweenALineAndABentCurveEachContinuityMeetsBothAsAsked) {
    // The second curve bends away from the line; the fillet's end on it must
    // follow its tangent (G1) and, for the profiles, its curvature (G2),
    // measured on the input's own curve.
    CRhinoObject* bent = Doc()->AddCurveObject(Bezier({{0, 0, 0}, {-2, 15, 0}, {5, 30, 0}, {15, 45, 0}}));
    SetInput(u"Curve1", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(60, 0, 0)));
    SetInput(u"Curve2", bent);
    HevKrRefPtr<HevKrTopObject> top = HevKrFeatureInfo::FromObject(bent)->GetTopObject();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    AsBody(top)->GetEdges(edges);
    ASSERT_EQ(edges.size(), 1u);
    HevKrRefPtr<KrxCurve> input;
    edges.front()->GetKernelCurve(input, true);
    ASSERT_TRUE(input);
    for (int continuity : {1, 2, 3}) {
        SCOPED_TRACE(continuity);
        List().SetInt(W(u"Continuity"), continuity);
        List().SetDouble(W(u"Radius"), 4.0);
        ASSERT_EQ(op->Execute(0), 0);
        HevKrRefPtr<KrxNurbsMonoForm> fillet = FilletCurve();
        ASSERT_TRUE(fillet);
        // The start on the line: along it, without curvature for G2 and G3.
        Krx3DVector startTangent;
        const Krx3DVector startCurvature = CurvatureVector(*fillet, fillet->GetStartParameter(), &startTangent);
        double p[3];
        fillet->Evaluate(fillet->GetStartParameter(), p);
        EXPECT_NEAR(p[1], 0.0, 1e-6);
        EXPECT_NEAR(std::fabs(startTangent[0]), 1.0, 1e-6);
        if (continuity >= 2) {
            EXPECT_LT(startCurvature.Length(), 1e-6);
        }
        // The end on the bent curve: the input's tangent and curvature at
        // the foot of the end.
        Krx3DVector endTangent;
        const Krx3DVector endCurvature = CurvatureVector(*fillet, fillet->GetEndParameter(), &endTangent);
        fillet->Evaluate(fillet->GetEndParameter(), p);
        const Krx3DPoint end(p[0], p[1], p[2]);
        double t = 0.0;
        KrxNormalProjOnCrv foot(end, input.Get());
        ASSERT_TRUE(foot.Project(t));
        double q[3];
        input->Evaluate(t, q);
        EXPECT_LT(Distance(end, q[0], q[1], q[2]), 2e-3);
        Krx3DVector inputTangent;
        const Krx3DVector inputCurvature = CurvatureVector(*input, t, &inputTangent);
        EXPECT_NEAR(std::fabs(endTangent.Dot(inputTangent)), 1.0, 1e-5);
        if (continuity >= 2) {
            EXPECT_LT((endCurvature - inputCurvature).Length(), 1e-3 * std::max(1.0, inputCurvature.Length()))
                << endCurvature.Length() << " " << inputCurvature.Length();
        }
    }
}

TEST_F(FilletCurveTest, APickedPointGivesTheRadiusOfTheCircleThroughIt) {
    // The second leg starts 2 above the corner, so that the start value of
    // the search is not already the answer.
    SetInput(u"Curve1", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0)));
    SetInput(u"Curve2", AddLine(ON_3dPoint(0, 2, 0), ON_3dPoint(0, 40, 0)));
    SetInput(u"Point", AddPoint(12, 0, 0));
    for (int continuity : {1, 2, 3}) {
        SCOPED_TRACE(continuity);
        List().SetInt(W(u"Continuity"), continuity);
        List().SetDouble(W(u"Radius"), 20.0);
        ASSERT_EQ(op->Execute(0), 0);
        // The circle touching the first leg at (12, 0) and the second has
        // radius 12; the written radius is 12 over the profile's factor.
        EXPECT_NEAR(List().GetDouble(W(u"Radius")) * RynFilletCurveOperator::ContinuityFactor(continuity), 12.0,
                    2e-3);
        HevKrRefPtr<KrxNurbsMonoForm> curve = FilletCurve();
        ASSERT_TRUE(curve);
        Krx3DPoint start;
        curve->GetControlPoint(0, 0, start);
        EXPECT_LT(Distance(start, 12, 0, 0), 2e-3);
    }
}

TEST_F(FilletCurveTest, APointAsFarFromBothCurvesGoesToTheSecond) {
    Corner();
    SetInput(u"Point", AddPoint(5, 5, 0));
    HevKrRefPtr<HevKrTopBody> a(AsBody(Input(u"Curve1")->GetTopObject(0)));
    HevKrRefPtr<HevKrTopBody> b(AsBody(Input(u"Curve2")->GetTopObject(0)));
    double parameter = -1.0;
    Krx3DPoint foot;
    EXPECT_EQ(op->FindNearestCurve(a, b, parameter, foot), 2);
    EXPECT_LT(Distance(foot, 0, 5, 0), 1e-9);
    SetInput(u"Point", AddPoint(5, 4, 0));
    EXPECT_EQ(op->FindNearestCurve(a, b, parameter, foot), 1);
    EXPECT_LT(Distance(foot, 5, 0, 0), 1e-9);
    // Without a point nothing can be told.
    Input(u"Point")->RemoveAllBRepAccesses();
    EXPECT_EQ(op->FindNearestCurve(a, b, parameter, foot), 0);
}

TEST_F(FilletCurveTest, TrimmingKeepsThePiecesBeyondTheFilletAndHidesTheInputs) {
    CRhinoObject* first = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0));
    CRhinoObject* second = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 40, 0));
    SetInput(u"Curve1", first);
    SetInput(u"Curve2", second);
    List().SetInt(W(u"Continuity"), 1);
    List().SetDouble(W(u"Radius"), 10.0);
    // Without trimming only the fillet, and nothing hidden.
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(AsBody(op->GetResult())->GetNumberOfEdges(), 1);
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(first)->IsVisible());
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(second)->IsVisible());

    List().SetBool(W(u"TrimCrv1"), true);
    List().SetBool(W(u"TrimCrv2"), true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(AsBody(op->GetResult())->GetNumberOfEdges(), 3);
    // The kept pieces run from the tangent points away from the corner:
    // every sample has x >= 10 on the first leg or y >= 10 on the second,
    // or lies on the arc.
    for (const Krx3DPoint& p : Samples(op->GetResult(), 20)) {
        const bool onFirst = std::fabs(p[1]) < 1e-6 && p[0] > 10.0 - 2e-3;
        const bool onSecond = std::fabs(p[0]) < 1e-6 && p[1] > 10.0 - 2e-3;
        const bool onArc = std::fabs(Distance(p, 10, 10, 0) - 10.0) < 2e-3;
        EXPECT_TRUE(onFirst || onSecond || onArc) << p[0] << " " << p[1];
    }
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(first)->IsVisible());
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(second)->IsVisible());
}

TEST_F(FilletCurveTest, RefusedInputsPostTheirMessageAndLeaveNoResult) {
    const struct Row {
        const char* label;
        ON_3dPoint a0, a1, b0, b1;
        double radius;
        const char* key;  // nullptr: no message
    } rows[] = {
        {"collinear", {0, 0, 0}, {40, 0, 0}, {50, 0, 0}, {90, 0, 0}, 10.0, "CurvesAreCollinear"},
        {"on top of each other", {0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {40, 0, 0}, 10.0, "CurvesAreCollinear"},
        {"not planar", {0, 0, 0}, {40, 0, 0}, {0, 0, 5}, {0, 40, 10}, 10.0, "CurvesNotPlanar"},
        {"apart", {0, 0, 0}, {40, 0, 0}, {100, 10, 0}, {100, 40, 0}, 10.0, "RadiusTooSmall"},
        {"radius 0", {0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {0, 40, 0}, 0.0, "RadiusTooSmall"},
        {"negative radius", {0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {0, 40, 0}, -10.0, "RadiusTooSmall"},
        {"radius not a number", {0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {0, 40, 0},
         std::numeric_limits<double>::quiet_NaN(), "RadiusTooSmall"},
        {"radius 1e9", {0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {0, 40, 0}, 1e9, "RadiusTooBig"},
        {"radius beyond the legs", {0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {0, 40, 0}, 60.0, "RadiusTooBig"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A result of an earlier build must not survive a refused one.
        Corner();
        List().SetInt(W(u"Continuity"), 1);
        List().SetDouble(W(u"Radius"), 10.0);
        ASSERT_EQ(op->Execute(0), 0);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int objects = static_cast<int>(Doc()->ObjectTable().size());
        SetInput(u"Curve1", AddLine(row.a0, row.a1));
        SetInput(u"Curve2", AddLine(row.b0, row.b1));
        List().SetDouble(W(u"Radius"), row.radius);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        ASSERT_NE(row.key, nullptr);
        EXPECT_TRUE(Posted(row.key)) << (PostedKeys().empty() ? "" : PostedKeys().front());
        // The radius is never rewritten by a refusal.
        const double radius = List().GetDouble(W(u"Radius"));
        EXPECT_TRUE(radius == row.radius || (std::isnan(radius) && std::isnan(row.radius)));
        // Nothing of the document is touched by a build.
        EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), objects + 2);
    }
}

TEST_F(FilletCurveTest, CurvesOfOnlyEqualPointsOrNoNumbersAreRefused) {
    const ON_3dPoint nan(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    const struct Row {
        const char* label;
        std::vector<ON_3dPoint> first;
    } rows[] = {
        {"all points equal", {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}},
        {"a control point not a number", {{0, 0, 0}, nan, {40, 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        CRhinoObject* degenerate = Doc()->AddCurveObject(Bezier(row.first));
        if (degenerate == nullptr) continue;  // the document refused the curve itself
        SetInput(u"Curve1", degenerate);
        SetInput(u"Curve2", AddLine(ON_3dPoint(3, 3, 0), ON_3dPoint(3, 40, 0)));
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
    }
}

TEST_F(FilletCurveTest, MissingDeletedOrWrongInputsAnswerThreeWithoutAMessage) {
    // Nothing picked.
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(op->Execute(0), 3);
    // A deleted curve.
    CRhinoObject* gone = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 40, 0));
    SetInput(u"Curve1", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0)));
    SetInput(u"Curve2", gone);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(gone)));
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    // A mesh and a point are no curves.
    SetInput(u"Curve2", AddMesh());
    EXPECT_EQ(op->Execute(0), 3);
    SetInput(u"Curve2", AddPoint(5, 5, 0));
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_TRUE(PostedKeys().empty());
}

TEST_F(FilletCurveTest, ADegenerateArcChordAnswersThreeWithFilletImpossible) {
    // The second curve leaves the end of the first backwards and bends away:
    // both offsets begin at (0, 10), whose feet on both curves are their
    // common end, so the arc's chord has no length.
    SetInput(u"Curve1", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0)));
    SetInput(u"Curve2", Doc()->AddCurveObject(Bezier({{0, 0, 0}, {-20, 0, 0}, {-40, -20, 0}})));
    SetSide(u"Offset2", 0, 1, 0);
    List().SetInt(W(u"Continuity"), 1);
    List().SetDouble(W(u"Radius"), 10.0);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_TRUE(Posted("FilletImpossible")) << (PostedKeys().empty() ? "" : PostedKeys().front());
}

TEST(FilletCurveMessages, EveryKeyHasATextInBothLanguages) {
    const char* table = RynFilletCurveOperator::kMessageTable;
    construction_curves::ExpectTextsInBothLanguages({{table, "CurvesAreCollinear"},
                                                     {table, "CurvesNotPlanar"},
                                                     {table, "RadiusTooSmall"},
                                                     {table, "FilletImpossible"},
                                                     {table, "RadiusTooBig"}});
}

TEST(FilletCurveTemplate, TheListHoldsTheParametersWithTheirKindsAndDefaults) {
    auto op = HevKrMakeRef<RynFilletCurveOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrFilletCurve"));
    const struct {
        const char16_t* name;
        int kind;
    } rows[] = {{u"Curve1", 25}, {u"Curve2", 25},    {u"Point", 25},  {u"TrimCrv1", 0}, {u"TrimCrv2", 0},
                {u"Continuity", 1}, {u"Radius", 3}, {u"Offset1", 10}, {u"Offset2", 10}};
    for (const auto& row : rows) {
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(W(row.name), found);
        ASSERT_TRUE(found) << ToUtf8StdString(W(row.name));
        EXPECT_EQ(found->GetKind(), row.kind) << ToUtf8StdString(W(row.name));
        EXPECT_EQ(found->GetPersistMode(), 1) << ToUtf8StdString(W(row.name));
    }
    EXPECT_EQ(list->GetInt(W(u"Continuity")), 2);
    EXPECT_EQ(list->GetDouble(W(u"Radius")), 5.0);
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(RynFilletCurveOperator::ContinuityFactor(0), 1.0);
    EXPECT_EQ(RynFilletCurveOperator::ContinuityFactor(1), 1.0);
    EXPECT_EQ(RynFilletCurveOperator::ContinuityFactor(2), 1.5);
    EXPECT_EQ(RynFilletCurveOperator::ContinuityFactor(3), 1.875);
}

}  // namespace fillet_curve_test
