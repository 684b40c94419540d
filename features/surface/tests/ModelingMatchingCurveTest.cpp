// Curve matchings of the control-point modelling: one end of a curve datum
// pulled onto an end of a reference curve with G0 to G2 through the curve
// matching operator, checked at the ends with GeomLProp_CLProps on the
// border's conversions; the evaluation's distance and tangent angle of a
// curve pair against the same measure.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "kernel/curves/KrxNurbsMonoForm.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineCurve.hxx>

#include <memory>

namespace {

using namespace ModelingMatchingTest;

HevKrRefPtr<KrxNurbsMonoForm> CurveThrough(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        values.push_back(p[0]);
        values.push_back(p[1]);
        values.push_back(p[2]);
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, Knots(4, static_cast<int>(points.size())), 3, 1, false);
}

Handle(Geom_BSplineCurve) CurveTwin(const KrxCurve& curve) {
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
    return host ? zh::ToBSplineCurve(*host) : Handle(Geom_BSplineCurve)();
}

struct EndGap {
    double distance = -1.0, angle = -1.0, curvature = -1.0;
};

// The matched curve's end against the reference's start.
EndGap MeasureEnds(const KrxCurve& matched, const KrxCurve& reference) {
    EndGap gap;
    const Handle(Geom_BSplineCurve) a = CurveTwin(matched), b = CurveTwin(reference);
    if (a.IsNull() || b.IsNull()) return gap;
    GeomLProp_CLProps pa(a, a->LastParameter(), 2, 1e-12), pb(b, b->FirstParameter(), 2, 1e-12);
    gap.distance = pa.Value().Distance(pb.Value());
    gp_Dir ta, tb;
    pa.Tangent(ta);
    pb.Tangent(tb);
    const double angle = ta.Angle(tb);
    gap.angle = std::min(angle, kPi - angle);
    gap.curvature = 100.0 * CurvatureDeviation(pa.Curvature(), pb.Curvature());
    return gap;
}

class ModelingMatchingCurveTest : public Fixture, public ::testing::WithParamInterface<int> {
protected:
    CRhinoObject* AddCurve(const KrxNurbsMonoForm& curve) {
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
        return host ? Doc()->AddCurveObject(*host) : nullptr;
    }
};

TEST_P(ModelingMatchingCurveTest, TheMatchedEndMeetsTheReferenceStart) {
    const int continuity = GetParam();
    const HevKrRefPtr<KrxNurbsMonoForm> matched = CurveThrough(
        {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 2, 0.5), Krx3DPoint(6, 1, 1), Krx3DPoint(8, 2, 0.2), Krx3DPoint(10, 1, 0.5)});
    const HevKrRefPtr<KrxNurbsMonoForm> reference = CurveThrough(
        {Krx3DPoint(10.5, 1.3, 0.4), Krx3DPoint(13, 3, 0), Krx3DPoint(16, 2, 1), Krx3DPoint(20, 4, 1.5)});
    CRhinoObject* matchedObject = AddCurve(*matched);
    CRhinoObject* referenceObject = AddCurve(*reference);
    ASSERT_NE(matchedObject, nullptr);
    ASSERT_NE(referenceObject, nullptr);
    HevKrRefPtr<HevKrParList> element = AddMatching(matchedObject, referenceObject, continuity);
    element->SetInt(HevKrWString(u"MatchSurfaceEdge"), 1);
    element->SetInt(HevKrWString(u"MatchReferenceEdge"), 0);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    ASSERT_TRUE(op->GetSlotCurve(0));

    // The evaluation of the curve pair: the end gap and the tangent angle.
    const EndGap before = MeasureEnds(*op->GetSlotCurve(0), *reference);
    ASSERT_GT(before.distance, 0.5);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), before.distance, 1e-9);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultNormalDeviation")), before.angle, 1e-9);
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 0);

    RunMatchingAction(0);
    ASSERT_TRUE(op->GetSlotCurve(0));
    const EndGap after = MeasureEnds(*op->GetSlotCurve(0), *reference);
    EXPECT_LT(after.distance, op->GetPointTolerance());
    if (continuity >= 1) {
        EXPECT_LT(after.angle * 180.0 / kPi, op->GetNormalTolerance());
    }
    if (continuity >= 2) {
        EXPECT_LT(after.curvature, op->GetCurvatureTolerance());
    }
    // The start stays where it was.
    double start[3];
    op->GetSlotCurve(0)->Evaluate(op->GetSlotCurve(0)->GetStartParameter(), start);
    EXPECT_LT(std::hypot(start[0], std::hypot(start[1], start[2])), 1e-9);

    op->EvaluateAllMatchings();
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), after.distance, 1e-9);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultNormalDeviation")), after.angle, 1e-6);
    if (continuity >= 1) {
        EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultCurvatureDeviation")), after.curvature, 1e-6);
    }
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 1);
}

INSTANTIATE_TEST_SUITE_P(ContinuityZeroToTwo, ModelingMatchingCurveTest, ::testing::Values(0, 1, 2));

}  // namespace

namespace {

using namespace ModelingMatchingTest;

// An inside matching of a curve: its end is pulled onto the middle of a
// reference line, and the reference is cut there, the piece the matched
// curve's end points along kept.
class ModelingMatchingCurveInsideTest : public Fixture {
protected:
    CRhinoObject* AddCurve(const KrxNurbsMonoForm& curve) {
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
        return host ? Doc()->AddCurveObject(*host) : nullptr;
    }
};

TEST_F(ModelingMatchingCurveInsideTest, TheReferenceCurveIsCutAtTheMatchedEnd) {
    // The matched curve comes down from above and ends 0.3 above x = 4 on
    // the line y = 0, z = 0 from x = 0 to 10, heading towards +x.
    const HevKrRefPtr<KrxNurbsMonoForm> matched = CurveThrough(
        {Krx3DPoint(0, 0, 5), Krx3DPoint(1, 0, 3), Krx3DPoint(2.5, 0, 1), Krx3DPoint(4, 0, 0.3)});
    const HevKrRefPtr<KrxNurbsMonoForm> line =
        CurveThrough({Krx3DPoint(0, 0, 0), Krx3DPoint(10.0 / 3, 0, 0), Krx3DPoint(20.0 / 3, 0, 0), Krx3DPoint(10, 0, 0)});
    CRhinoObject* matchedObject = AddCurve(*matched);
    CRhinoObject* referenceObject = AddCurve(*line);
    HevKrRefPtr<HevKrParList> element = AddMatching(matchedObject, referenceObject, 0);
    element->SetInt(HevKrWString(u"MatchSurfaceEdge"), 1);
    element->SetBool(HevKrWString(u"MatchInside"), true);
    element->SetInt(HevKrWString(u"MatchInsideTrim"), 1);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    RunMatchingAction(0);
    // The end on the line.
    const HevKrRefPtr<KrxCurve> result = op->GetSlotCurve(0);
    ASSERT_TRUE(result);
    double end[3];
    result->Evaluate(result->GetEndParameter(), end);
    EXPECT_LT(std::hypot(end[1], end[2]), op->GetPointTolerance());
    // The reference now runs from the matched end towards +x.
    const HevKrRefPtr<KrxCurve> piece = op->GetSlotCurve(1);
    ASSERT_TRUE(piece);
    double a[3], b[3];
    piece->Evaluate(piece->GetStartParameter(), a);
    piece->Evaluate(piece->GetEndParameter(), b);
    EXPECT_NEAR(std::min(a[0], b[0]), end[0], 1e-6);
    EXPECT_NEAR(std::max(a[0], b[0]), 10.0, 1e-6);
    EXPECT_FALSE(element->GetBool(HevKrWString(u"MatchInside")));
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchInsideTrim")), 0);
}

}  // namespace

namespace {

using namespace ModelingMatchingTest;

// A surface matched onto a reference curve: the edge matching operator
// needs a reference face and refuses; the failed run leaves the datum as it
// was (the curve path has nothing to do for a surface). The evaluation
// still measures the gap to the curve.
class ModelingMatchingOntoCurveTest : public Fixture {};

TEST_F(ModelingMatchingOntoCurveTest, AFailedSurfaceRunLeavesTheDatumAndTheGapIsStillMeasured) {
    const HevKrRefPtr<KrxNurbsDiPar> patch = Patch();
    const HevKrRefPtr<KrxNurbsDiPar> reference = Reference();
    // The reference's V-end edge as a curve of its own.
    const HevKrRefPtr<KrxCurve> edge = HevKrRefPtr<KrxCurve>::Adopt(reference->GetBoundaryCurve(2));
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(edge.Get()));
    ASSERT_TRUE(host);
    CRhinoObject* curveObject = Doc()->AddCurveObject(*host);
    CRhinoObject* patchObject = AddSurface(patch);
    HevKrRefPtr<HevKrParList> element = AddMatching(patchObject, curveObject, 0);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    ASSERT_TRUE(op->GetSlotCurve(1));
    const HevKrRefPtr<KrxCurve> curveBefore = op->GetSlotCurve(1);
    RunMatchingAction(0);
    EXPECT_TRUE(op->GetSlotSurface(0)->IsEqual(*patch, 1e-12));
    EXPECT_EQ(op->GetSlotCurve(1).Get(), curveBefore.Get());
    op->EvaluateAllMatchings();
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), Measure(patch, 1, reference, 2).distance,
                1e-6);
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 0);
}

}  // namespace

namespace {

using namespace ModelingMatchingTest;

// A curve against a reference surface, evaluated: the end nearer the
// surface, its distance to the foot and the angle of its tangent to the
// surface's tangent plane in that direction.
class ModelingMatchingCurveOnSurfaceTest : public Fixture {};

TEST_F(ModelingMatchingCurveOnSurfaceTest, TheNearerEndIsMeasuredAgainstItsFoot) {
    const HevKrRefPtr<KrxNurbsDiPar> reference = Reference();
    // From high above the reference down to 0.25 above (5, -4), arriving at
    // 30 degrees to the horizontal along -x.
    const double slope = std::tan(30.0 * kPi / 180.0);
    const double uv[2] = {0.5, 0.5};
    Krx3DPoint foot;
    reference->EvaluatePointTo(uv, foot);
    const Krx3DPoint end(foot[0], foot[1], foot[2] + 0.25);
    const HevKrRefPtr<KrxNurbsMonoForm> curve = CurveThrough(
        {Krx3DPoint(end[0] + 6, end[1], end[2] + 6 * slope), Krx3DPoint(end[0] + 4, end[1], end[2] + 4 * slope),
         Krx3DPoint(end[0] + 2, end[1], end[2] + 2 * slope), end});
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(curve.Get()));
    CRhinoObject* curveObject = Doc()->AddCurveObject(*host);
    CRhinoObject* surfaceObject = AddSurface(reference);
    HevKrRefPtr<HevKrParList> element = AddMatching(curveObject, surfaceObject, 1);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    // "Direction" (along Z at first) gives the foot straight below: 0.25.
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), 0.25, 1e-9);
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 0);

    // Without a direction the foot is the nearest point, on the border's
    // conversion of the reference; the angle is that of the straight end to
    // the tangent plane there (a line angle).
    HevKrParValueAccess(List(), HevKrWString(u"Direction")).SetAxis(Krx3DPoint(), Krx3DVector(0, 0, 0));
    op->EvaluateAllMatchings();
    GeomAPI_ProjectPointOnSurf onSurface(gp_Pnt(end[0], end[1], end[2]), Twin(reference));
    ASSERT_GE(onSurface.NbPoints(), 1);
    double u, v;
    onSurface.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(Twin(reference), u, v, 1, 1e-9);
    const gp_Vec normal(props.Normal().XYZ());
    const gp_Vec tangent(2.0, 0.0, 2.0 * slope);
    const double towardsPlane = std::asin(std::fabs(normal.Dot(tangent.Normalized())));
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), onSurface.LowerDistance(), 1e-6);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultNormalDeviation")), towardsPlane, 1e-6);
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 0);
}

}  // namespace

namespace {

using namespace ModelingMatchingTest;

// A curve's end matched onto a reference surface with G0 to G2 by the
// kernel's curve-end matching: on the surface, tangent to it, and bending
// like the surface's normal section along the tangent, measured with
// GeomLProp_CLProps and GeomLProp_SLProps on the border's conversions.
class ModelingMatchingCurveOntoSurfaceTest : public Fixture, public ::testing::WithParamInterface<int> {};

TEST_P(ModelingMatchingCurveOntoSurfaceTest, TheCurvesEndSitsOnTheSurface) {
    const int continuity = GetParam();
    const HevKrRefPtr<KrxNurbsDiPar> reference = Reference();
    const double uv[2] = {0.5, 0.5};
    Krx3DPoint foot;
    reference->EvaluatePointTo(uv, foot);
    const Krx3DPoint end(foot[0], foot[1], foot[2] + 0.25);
    const double slope = std::tan(30.0 * kPi / 180.0);
    const HevKrRefPtr<KrxNurbsMonoForm> curve = CurveThrough(
        {Krx3DPoint(end[0] + 6, end[1] + 1, end[2] + 6 * slope), Krx3DPoint(end[0] + 4, end[1] - 0.5, end[2] + 4 * slope),
         Krx3DPoint(end[0] + 2, end[1] + 0.3, end[2] + 2 * slope), end});
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(curve.Get()));
    CRhinoObject* curveObject = Doc()->AddCurveObject(*host);
    CRhinoObject* surfaceObject = AddSurface(reference);
    HevKrRefPtr<HevKrParList> element = AddMatching(curveObject, surfaceObject, continuity);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    RunMatchingAction(0);
    const HevKrRefPtr<KrxCurve> result = op->GetSlotCurve(0);
    ASSERT_TRUE(result);
    ASSERT_NE(result.Get(), op->GetSlotCurve(1).Get());
    const Handle(Geom_BSplineCurve) twin = CurveTwin(*result);
    ASSERT_FALSE(twin.IsNull());
    GeomLProp_CLProps props(twin, twin->LastParameter(), 2, 1e-12);
    const Handle(Geom_Surface) surface = Twin(reference);
    GeomAPI_ProjectPointOnSurf onSurface(props.Value(), surface);
    ASSERT_GE(onSurface.NbPoints(), 1);
    EXPECT_LT(onSurface.LowerDistance(), op->GetPointTolerance());
    // Straight below the old end: the operator's direction is along Z.
    EXPECT_NEAR(props.Value().X(), end[0], 1e-6);
    EXPECT_NEAR(props.Value().Y(), end[1], 1e-6);
    double u, v;
    onSurface.LowerDistanceParameters(u, v);
    GeomLProp_SLProps surfaceProps(surface, u, v, 2, 1e-9);
    const gp_Vec normal(surfaceProps.Normal().XYZ());
    gp_Dir tangent;
    props.Tangent(tangent);
    const double angle = std::asin(std::min(1.0, std::fabs(normal.Dot(gp_Vec(tangent)))));
    if (continuity >= 1) {
        EXPECT_LT(angle * 180.0 / kPi, op->GetNormalTolerance());
    }
    if (continuity >= 2) {
        const double sectionCurvature = NormalCurvatureAlong(surface, u, v, gp_Vec(tangent), normal);
        EXPECT_LT(100.0 * CurvatureDeviation(props.Curvature(), sectionCurvature), op->GetCurvatureTolerance())
            << props.Curvature() << " " << sectionCurvature;
    }
    // The curve still arrives from the same side (no cusp at the end).
    const gp_Vec arriving(-2.0, -0.3, -2.0 * slope);
    EXPECT_GT(gp_Vec(tangent).Dot(arriving), 0.0);
    // The other end stays.
    double start[3];
    result->Evaluate(result->GetStartParameter(), start);
    EXPECT_NEAR(start[0], end[0] + 6, 1e-9);
    EXPECT_NEAR(start[1], end[1] + 1, 1e-9);
    // The evaluation agrees: the matching is met.
    op->EvaluateAllMatchings();
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 1);
}

INSTANTIATE_TEST_SUITE_P(ContinuityZeroToTwo, ModelingMatchingCurveOntoSurfaceTest, ::testing::Values(0, 1, 2));

}  // namespace
