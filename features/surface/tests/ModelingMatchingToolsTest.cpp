// The geometric helpers behind the matching tools (end points of a matched
// boundary, default points of a partial matching, the largest sampled
// distance between curves) against closed forms, and the runs that depend
// on them: a partial matching between two tool points and a dynamic run
// that restarts from the baseline.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/tests/UtilityTestSupport.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>

namespace {

using namespace ModelingMatchingTest;

class ModelingMatchingToolsTest : public Fixture {
protected:
    void SetUpMatching(int continuity) {
        patch = Patch();
        reference = Reference();
        element = AddMatching(AddSurface(patch), AddSurface(reference), continuity);
        ASSERT_TRUE(element);
        op->Refresh(false);
        ASSERT_EQ(op->GetFaceSlotCount(), 2);
    }
    // Distance of the patch slot's V-start boundary point at x (along U,
    // evaluated at the relative parameter) from the reference's V-end edge.
    double GapAt(double s) const {
        const HevKrRefPtr<KrxNurbsDiPar> r = op->GetSlotSurface(0);
        const double uv[2] = {r->GetStartU() + s * (r->GetEndU() - r->GetStartU()), r->GetStartV()};
        Krx3DPoint p;
        r->EvaluatePointTo(uv, p);
        double a, b;
        const Handle(Geom_Curve) edge = TwinBoundary(Twin(reference), 2, a, b);
        GeomAPI_ProjectPointOnCurve foot(gp_Pnt(p[0], p[1], p[2]), edge, a, b);
        return foot.NbPoints() > 0 ? foot.LowerDistance() : 1e9;
    }

    HevKrRefPtr<KrxNurbsDiPar> patch, reference;
    HevKrRefPtr<HevKrParList> element;
};

TEST_F(ModelingMatchingToolsTest, TheLargestSampledDistanceOfTwoLines) {
    const HevKrRefPtr<KrxCurve> a = UtilityTest::Segment(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    const HevKrRefPtr<KrxCurve> b = UtilityTest::Segment(Krx3DPoint(0, 2, 0), Krx3DPoint(10, 2, 0));
    // Rising from 0 to 3 above the x axis.
    const HevKrRefPtr<KrxCurve> c = UtilityTest::Segment(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 3));
    EXPECT_NEAR(RynModelingCmdOperator::MaxCurveDeviation(a.Get(), b.Get(), 1e6, 5), 2.0, 1e-9);
    EXPECT_NEAR(RynModelingCmdOperator::MaxCurveDeviation(a.Get(), a.Get(), 1e6, 5), 0.0, 1e-9);
    // From c to a the last sample is 3 off; from a to c the foot of (10,0,0)
    // on c is 3 sin(atan(0.3)) away.
    EXPECT_NEAR(RynModelingCmdOperator::MaxCurveDeviation(c.Get(), a.Get(), 1e6, 5), 3.0, 1e-9);
    EXPECT_NEAR(RynModelingCmdOperator::MaxCurveDeviation(a.Get(), c.Get(), 1e6, 5), 10.0 * 0.3 / std::sqrt(1.09), 1e-9);
    // The search stops at the first sample beyond the limit: 0.75 at the
    // fourth of five samples.
    EXPECT_NEAR(RynModelingCmdOperator::MaxCurveDeviation(c.Get(), a.Get(), 0.5, 5), 0.75, 1e-9);
    EXPECT_EQ(RynModelingCmdOperator::MaxCurveDeviation(a.Get(), b.Get(), 1e6, 1), 0.0);
}

TEST_F(ModelingMatchingToolsTest, TheMatchedBoundaryEndsAndThePartialMatchingsDefaultPoints) {
    SetUpMatching(1);
    Krx3DPoint start, end;
    ASSERT_TRUE(op->GetEdgeSupports(0, start, end));
    Krx3DPoint c0, c1;
    patch->GetControlPoint(0, 0, c0);
    patch->GetControlPoint(5, 0, c1);
    EXPECT_LT((start - c0).Length(), 1e-12);
    EXPECT_LT((end - c1).Length(), 1e-12);

    // The corners dropped perpendicularly onto the reference edge.
    HevKrRefPtr<HevKrTopObject> body;
    Krx3DPoint p1, p2;
    ASSERT_TRUE(op->GetPartlyPositions(body, 0, p1, p2));
    ASSERT_TRUE(body);
    double a, b;
    const Handle(Geom_Curve) edge = TwinBoundary(Twin(reference), 2, a, b);
    const Krx3DPoint corners[2] = {c0, c1};
    const Krx3DPoint feet[2] = {p1, p2};
    for (int e = 0; e < 2; ++e) {
        GeomAPI_ProjectPointOnCurve foot(gp_Pnt(corners[e][0], corners[e][1], corners[e][2]), edge, a, b);
        ASSERT_GE(foot.NbPoints(), 1);
        EXPECT_LT(foot.NearestPoint().Distance(gp_Pnt(feet[e][0], feet[e][1], feet[e][2])), 1e-7) << e;
    }
}

// Two tool points on the reference edge at x = 3 and x = 7: the reference
// edge is cut between them and the matched boundary lies on that piece
// alone.
TEST_F(ModelingMatchingToolsTest, APartialMatchingMeetsThePieceBetweenItsToolPoints) {
    SetUpMatching(0);
    element->SetBool(HevKrWString(u"MatchPartly"), true);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    for (int k = 0; k < 2; ++k) {
        const double x = k == 0 ? 3.0 : 7.0;
        const double uv[2] = {(x + 1.0) / 12.0, 1.0};
        Krx3DPoint p;
        reference->EvaluatePointTo(uv, p);
        HevKrParValueAccess tool(List(), HevKrWString(k == 0 ? u"MatchPartlyToolPos1" : u"MatchPartlyToolPos2"));
        ASSERT_TRUE(tool.IsValid());
        tool.SetPoint(p);
    }
    RunMatchingAction(0);
    ASSERT_FALSE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-9));
    const HevKrRefPtr<KrxNurbsDiPar> r = op->GetSlotSurface(0);
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i <= 20; ++i) {
        const double s = i / 20.0;
        EXPECT_LT(GapAt(s), op->GetPointTolerance()) << s;
        const double uv[2] = {r->GetStartU() + s * (r->GetEndU() - r->GetStartU()), r->GetStartV()};
        Krx3DPoint p;
        r->EvaluatePointTo(uv, p);
        lowest = std::min(lowest, p[0]);
        highest = std::max(highest, p[0]);
    }
    EXPECT_GE(lowest, 3.0 - op->GetPointTolerance());
    EXPECT_LE(highest, 7.0 + op->GetPointTolerance());
}

// Without explicit tool points the piece runs between the feet of the
// matched boundary's end control points: the whole side is matched.
TEST_F(ModelingMatchingToolsTest, APartialMatchingWithoutToolsUsesTheFeetOfTheBoundaryEnds) {
    SetUpMatching(0);
    element->SetBool(HevKrWString(u"MatchPartly"), true);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), -1);
    RunMatchingAction(0);
    const HevKrRefPtr<KrxNurbsDiPar> r = op->GetSlotSurface(0);
    ASSERT_FALSE(r->IsEqual(*patch, 1e-9));
    for (double s : {0.0, 0.5, 1.0}) EXPECT_LT(GapAt(s), op->GetPointTolerance()) << s;
    // The ends land at the feet of the patch's corners on the edge.
    const double uv0[2] = {r->GetStartU(), r->GetStartV()}, uv1[2] = {r->GetEndU(), r->GetStartV()};
    Krx3DPoint e0, e1, c0, c1;
    r->EvaluatePointTo(uv0, e0);
    r->EvaluatePointTo(uv1, e1);
    patch->GetControlPoint(0, 0, c0);
    patch->GetControlPoint(5, 0, c1);
    EXPECT_NEAR(e0[0], c0[0], 0.01);
    EXPECT_NEAR(e1[0], c1[0], 0.01);
}

// The matching under edit in a dynamic run starts from the baseline, so an
// edit of the slot since does not accumulate; otherwise it starts from the
// slot as it is.
TEST_F(ModelingMatchingToolsTest, ADynamicRunRestartsFromTheBaseline) {
    SetUpMatching(1);
    RunMatchingAction(0);
    const HevKrRefPtr<KrxNurbsDiPar> plain = op->GetSlotSurface(0);
    // Some edit of the slot: the far row lifted by 1.
    auto edited = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    for (int i = 0; i < 6; ++i) {
        Krx3DPoint p;
        edited->GetControlPoint(i, 6, p);
        edited->SetControlPoint(i, 6, Krx3DPoint(p[0], p[1], p[2] + 1.0));
    }
    op->SetSlotSurface(0, edited);
    RunMatchingAction(0);
    EXPECT_FALSE(op->GetSlotSurface(0)->IsEqual(*plain, 1e-6));

    List()->SetBool(HevKrWString(u"DynamicMatching"), true);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    List()->SetDouble(HevKrWString(u"DynamicMatchingFactor1"), 0.0);
    List()->SetDouble(HevKrWString(u"DynamicMatchingFactor2"), 0.0);
    op->SetSlotSurface(0, edited);
    RunMatchingAction(0);
    const HevKrRefPtr<KrxNurbsDiPar> first = op->GetSlotSurface(0);
    op->SetSlotSurface(0, edited);
    RunMatchingAction(0);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*first, 1e-12));
    // Far from the edited row: the dynamic run ignores the edit.
    Krx3DPoint lifted;
    op->GetSlotSurface(0)->GetControlPoint(2, 6, lifted);
    Krx3DPoint original;
    patch->GetControlPoint(2, 6, original);
    EXPECT_LT(std::fabs(lifted[2] - original[2]), 0.5);
}

}  // namespace
