// The curve matching operator: the end of a cubic matched to a circle of
// radius 20 with continuity 0, 1 and 2, measured independently (the open
// peer's local properties of the result), the reference-tangent rule of two
// match points near the reference's end, and the runs that must fail and
// keep the caller's curve.
#include "operators/surfaces/HevKrTopMatchCrvOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopFactory.h"

#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

namespace {

constexpr double MatchCrvkRadius = 20.0;

class TopMatchCrvOperator : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// The quarter circle of radius 20 about the origin in the XY plane, exact as
// a rational quadratic.
HevKrRefPtr<KrxCurve> MatchCrvCircle() {
    const double w = std::sqrt(0.5);
    const double R = MatchCrvkRadius;
    const std::vector<double> values = {R, 0.0, 0.0, 1.0, R * w, R * w, 0.0, w, 0.0, R, 0.0, 1.0};
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true));
}

const std::vector<Krx3DPoint> MatchCrvkCubic = {{30, 32, 4}, {24, 22, 3}, {18, 17, 1.5}, {14.5, 13.5, 0.8}};

// An operator matching the curve onto the reference at the match points with
// the continuity; the blend option switched off unless `defaultBlend`.
template <class Curve, class Reference>
HevKrRefPtr<HevKrTopMatchCrvOperator> MatchCrvOperator(Curve* curve, Reference* reference, const Krx3DPoint* first,
                                                       const Krx3DPoint* second, int continuity,
                                                       bool defaultBlend = false) {
    HevKrRefPtr<HevKrTopMatchCrvOperator> op =
        HevKrRefPtr<HevKrTopMatchCrvOperator>::Adopt(new HevKrTopMatchCrvOperator(curve, reference, nullptr));
    op->SetMatchPoints(first, second);
    op->SetContinuity(continuity);
    if (!defaultBlend) {
        op->SetBlendOption(-1, false);
    }
    return op;
}

TEST_F(TopMatchCrvOperator, CubicEndMeetsTheCircleUpToTheContinuity) {
    for (int continuity = 0; continuity <= 2; ++continuity) {
        HevKrRefPtr<KrxCurve> cubic = UtilityTest::Bezier(MatchCrvkCubic);
        HevKrRefPtr<KrxCurve> circle = MatchCrvCircle();
        const Krx3DPoint end = MatchCrvkCubic.back();
        HevKrRefPtr<HevKrTopMatchCrvOperator> op =
            MatchCrvOperator(cubic.Get(), circle.Get(), &end, nullptr, continuity);
        ASSERT_TRUE(op->Execute()) << continuity;
        HevKrRefPtr<KrxCurve> result;
        op->GetResult(result);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->GetKind(), KrxCurve::kMonoForm);
        const auto& family = static_cast<const KrxNurbsMonoForm&>(*result);

        Handle(Geom_BSplineCurve) peer = OrvaneOcctTwins::CurveTwin(family);
        GeomLProp_CLProps props(peer, peer->LastParameter(), 2, 1e-12);
        const gp_Pnt p = props.Value();
        // On the circle.
        EXPECT_LT(std::fabs(std::hypot(p.X(), p.Y()) - MatchCrvkRadius), 1e-9) << continuity;
        EXPECT_LT(std::fabs(p.Z()), 1e-9) << continuity;
        // The start stays where it was.
        const gp_Pnt s = peer->Value(peer->FirstParameter());
        EXPECT_LT(s.Distance(gp_Pnt(30, 32, 4)), 1e-12);
        if (continuity >= 1) {
            gp_Dir tangent;
            props.Tangent(tangent);
            const gp_Vec circleTangent(-p.Y(), p.X(), 0.0);
            const double angle = gp_Vec(tangent).Angle(circleTangent);
            EXPECT_LT(std::fmin(angle, M_PI - angle), 1e-9) << continuity;
        }
        if (continuity >= 2) {
            EXPECT_NEAR(props.Curvature(), 1.0 / MatchCrvkRadius, 1e-6);
            double distance = -2.0, angle = -2.0, curvature = -2.0;
            op->GetDeviations(&distance, &angle, &curvature, nullptr, nullptr);
            EXPECT_LT(distance, 1e-9);
            EXPECT_LT(angle, 1e-9);
            EXPECT_LT(curvature, 1e-4);
        }
        // The input curve is not changed.
        Krx3DPoint q;
        static_cast<KrxNurbsMonoForm*>(cubic.Get())->GetControlPoint(0, 3, q);
        EXPECT_EQ(q.DistanceTo(MatchCrvkCubic.back()), 0.0);
    }
}

// Two match points near the end of a straight reference: within 0.001 of
// the end of its domain the reference tangent is turned, 0.001 or more
// before it, it is not. Seen in the matched start tangent: the second
// control point is mirrored through the first when the start runs along
// the reference tangent.
TEST_F(TopMatchCrvOperator, ReferenceTangentTurnsOnlyNearTheReferencesEnd) {
    const std::vector<Krx3DPoint> curve = {{9, 1, 0}, {10, 2, 0}, {11, 2, 0}, {12, 1, 0}};
    struct Case {
        double before;
        double sign;
    };
    for (const Case c : {Case{0.0005, -1.0}, Case{0.0011, 1.0}, Case{0.002, 1.0}}) {
        HevKrRefPtr<KrxCurve> line = UtilityTest::Segment(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
        HevKrRefPtr<KrxCurve> cubic = UtilityTest::Bezier(curve);
        const Krx3DPoint first = curve.front();
        const Krx3DPoint second(10.0 * (1.0 - c.before), 0.0, 0.0);
        HevKrRefPtr<HevKrTopMatchCrvOperator> op = MatchCrvOperator(cubic.Get(), line.Get(), &first, &second, 1);
        ASSERT_TRUE(op->Execute()) << c.before;
        HevKrRefPtr<KrxCurve> result;
        op->GetResult(result);
        ASSERT_TRUE(result);
        Krx3DPoint a, b;
        Krx3DVector t0;
        result->GetEndPointsAndTangents(a, b, &t0, nullptr);
        EXPECT_LT(a.DistanceTo(second), 1e-9);
        EXPECT_LT(std::fabs(t0[1]), 1e-12);
        EXPECT_GT(c.sign * t0[0], 0.0) << c.before;
    }
}

// A curve on a flat support matched to a line lying on the support: the
// match runs in the support's parameter plane, rescaled to the iso-curve
// lengths for the run; the input curve and its support are left as they
// were.
TEST_F(TopMatchCrvOperator, CurveOnSurfaceMatchesInItsParameterPlaneAndLeavesTheInputAlone) {
    HevKrRefPtr<KrxNurbsDiPar> support = UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0),
                                                               Krx3DPoint(0, 20, 0), Krx3DPoint(10, 20, 0));
    const std::vector<double> planar = {0.1, 0.1, 0.3, 0.2, 0.45, 0.45, 0.6, 0.5};
    HevKrRefPtr<KrxCurve> onSupport = HevKrRefPtr<KrxCurve>::Adopt(
        new KrxNurbsPCurve(KrxNurbsMonoForm(planar, KrxKnotVector(4, 0.0, 1.0, 0.001), 2, 1, false), support.Get()));
    Krx3DPoint start, end;
    onSupport->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    // The line x = 7 on the support, near the curve's end (6, 10).
    HevKrRefPtr<KrxCurve> line = UtilityTest::Segment(Krx3DPoint(7, 2, 0), Krx3DPoint(7, 18, 0));
    HevKrRefPtr<HevKrTopMatchCrvOperator> op = MatchCrvOperator(onSupport.Get(), line.Get(), &end, nullptr, 1);
    ASSERT_TRUE(op->Execute());
    HevKrRefPtr<KrxCurve> result;
    op->GetResult(result);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetKind(), KrxCurve::kPCurve);
    Krx3DPoint a, b;
    Krx3DVector ta, tb;
    result->GetEndPointsAndTangents(a, b, &ta, &tb);
    EXPECT_LT(a.DistanceTo(start), 1e-9);
    EXPECT_NEAR(b[0], 7.0, 1e-9);
    EXPECT_NEAR(b[2], 0.0, 1e-12);
    // Tangent to the line at the end.
    EXPECT_LT(std::fabs(tb.GetNormalized()[0]), 1e-9);
    // The result is on the support's own parametrisation again.
    const auto& onResult = static_cast<const KrxNurbsPCurve&>(*result);
    double u0, u1, v0, v1;
    ASSERT_TRUE(onResult.GetSurfaceDomain(u0, u1, v0, v1));
    EXPECT_NEAR(u1 - u0, 1.0, 1e-12);
    EXPECT_NEAR(v1 - v0, 1.0, 1e-12);
    // The input curve and its support are unchanged.
    EXPECT_EQ(support->GetEndU(), 1.0);
    EXPECT_EQ(support->GetEndV(), 1.0);
    Krx3DPoint s2, e2;
    onSupport->GetEndPointsAndTangents(s2, e2, nullptr, nullptr);
    EXPECT_EQ(e2.DistanceTo(end), 0.0);
}

TEST_F(TopMatchCrvOperator, TopObjectReferenceMatchesAtTheFootOnItsWire) {
    // The circle as a curve body: the reference data come from the curve
    // frame at the foot on the body's wire, so the match runs as against the
    // kernel circle, measured here by the open peer.
    HevKrRefPtr<HevKrTopBody> circleBody = UtilityTest::WireBody({MatchCrvCircle()});
    ASSERT_TRUE(circleBody);
    const Krx3DPoint end = MatchCrvkCubic.back();
    for (int continuity = 0; continuity <= 2; ++continuity) {
        HevKrRefPtr<KrxCurve> cubic = UtilityTest::Bezier(MatchCrvkCubic);
        HevKrRefPtr<HevKrTopMatchCrvOperator> op =
            MatchCrvOperator(cubic.Get(), circleBody.Get(), &end, nullptr, continuity);
        ASSERT_TRUE(op->Execute()) << continuity;
        HevKrRefPtr<KrxCurve> result;
        op->GetResult(result);
        ASSERT_TRUE(result) << continuity;
        ASSERT_EQ(result->GetKind(), KrxCurve::kMonoForm);
        Handle(Geom_BSplineCurve) peer =
            OrvaneOcctTwins::CurveTwin(static_cast<const KrxNurbsMonoForm&>(*result));
        GeomLProp_CLProps props(peer, peer->LastParameter(), 2, 1e-12);
        const gp_Pnt p = props.Value();
        EXPECT_LT(std::fabs(std::hypot(p.X(), p.Y()) - MatchCrvkRadius), 1e-6) << continuity;
        EXPECT_LT(std::fabs(p.Z()), 1e-9) << continuity;
        EXPECT_LT(peer->Value(peer->FirstParameter()).Distance(gp_Pnt(30, 32, 4)), 1e-12);
        if (continuity >= 1) {
            gp_Dir tangent;
            props.Tangent(tangent);
            const double angle = gp_Vec(tangent).Angle(gp_Vec(-p.Y(), p.X(), 0.0));
            EXPECT_LT(std::fmin(angle, M_PI - angle), 1e-6) << continuity;
        }
        if (continuity >= 2) {
            EXPECT_NEAR(props.Curvature(), 1.0 / MatchCrvkRadius, 1e-4) << continuity;
        }
    }

    // From topology on both sides, with the default blend option: the curve
    // is extracted from its body, its end meets the circle tangentially, as
    // the operator's own deviations also say.
    HevKrRefPtr<KrxCurve> cubic = UtilityTest::Bezier(MatchCrvkCubic);
    HevKrRefPtr<HevKrTopBody> cubicBody = UtilityTest::WireBody({cubic});
    HevKrRefPtr<HevKrTopMatchCrvOperator> fromBodies =
        MatchCrvOperator(cubicBody.Get(), circleBody.Get(), &end, nullptr, 1, true);
    ASSERT_TRUE(fromBodies->Execute());
    HevKrRefPtr<KrxCurve> result;
    fromBodies->GetResult(result);
    ASSERT_TRUE(result);
    Krx3DPoint a, b;
    result->GetEndPointsAndTangents(a, b, nullptr, nullptr);
    EXPECT_LT(std::fabs(std::hypot(b[0], b[1]) - MatchCrvkRadius), 1e-6);
    double distance = -1.0;
    double angle = -1.0;
    fromBodies->GetDeviations(&distance, &angle, nullptr, nullptr, nullptr);
    EXPECT_GE(distance, 0.0);
    EXPECT_LT(distance, 1e-6);
    EXPECT_GE(angle, 0.0);
    EXPECT_LT(angle, 1e-6);

    // A reference object without edges has no curve data: the run fails
    // and hands out nothing.
    HevKrRefPtr<HevKrTopBody> empty = HevKrMakeRef<HevKrTopBody>();
    HevKrRefPtr<KrxCurve> kept = UtilityTest::Bezier(MatchCrvkCubic);
    HevKrRefPtr<HevKrTopMatchCrvOperator> none = MatchCrvOperator(kept.Get(), empty.Get(), &end, nullptr, 1, true);
    EXPECT_FALSE(none->Execute());
    HevKrRefPtr<KrxCurve> nothing;
    none->GetResult(nothing);
    EXPECT_FALSE(nothing);
}

// Every continuity up to 3 keeps the end that is not matched: a single span
// with too few control points for the continuity is raised in order, a
// quintic is matched in its own order. The matched end meets the circle with
// the continuity asked (curvature and its slope measured on the open peer),
// and the reported figures are those of the matched end: they equal the
// peer's measurement there, also for a match point far from the result.
TEST_F(TopMatchCrvOperator, EveryContinuityKeepsTheOtherEndAndReportsTheMatchedOne) {
    const std::vector<Krx3DPoint> cubic = {{30, 32, 4}, {24, 22, 3}, {18, 12, 5}, {10, 5, 6}};
    const std::vector<Krx3DPoint> quintic = {{30, 32, 4}, {27, 27, 3.5}, {24, 22, 3}, {18, 12, 5}, {14, 8, 5.5},
                                             {10, 5, 6}};
    const struct Row {
        const char* what;
        const std::vector<Krx3DPoint>* points;
        int continuity;
    } rows[] = {
        {"cubic G0", &cubic, 0},     {"cubic G1", &cubic, 1},     {"cubic G2", &cubic, 2},
        {"cubic G3", &cubic, 3},     {"quintic G3", &quintic, 3}, {"quintic G2", &quintic, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HevKrRefPtr<KrxCurve> curve = UtilityTest::Bezier(*row.points);
        HevKrRefPtr<KrxCurve> circle = MatchCrvCircle();
        // The match point is the curve's end before the match, 11 off the
        // circle: the matched end lies far from it.
        const Krx3DPoint end = row.points->back();
        HevKrRefPtr<HevKrTopMatchCrvOperator> op = MatchCrvOperator(curve.Get(), circle.Get(), &end, nullptr,
                                                                    row.continuity);
        ASSERT_TRUE(op->Execute());
        HevKrRefPtr<KrxCurve> result;
        op->GetResult(result);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->GetKind(), KrxCurve::kMonoForm);
        const auto& family = static_cast<const KrxNurbsMonoForm&>(*result);
        EXPECT_GE(family.GetNumberOfControlPoints(), row.continuity + 2);
        Handle(Geom_BSplineCurve) peer = OrvaneOcctTwins::CurveTwin(family);
        const double t1 = peer->LastParameter();
        EXPECT_LT(peer->Value(peer->FirstParameter()).Distance(gp_Pnt(30, 32, 4)), 1e-9);
        GeomLProp_CLProps props(peer, t1, 2, 1e-12);
        const gp_Pnt p = props.Value();
        const double measuredDistance = std::fabs(std::hypot(p.X(), p.Y()) - MatchCrvkRadius) + std::fabs(p.Z());
        EXPECT_LT(measuredDistance, 1e-9);
        gp_Dir tangent;
        props.Tangent(tangent);
        const double raw = gp_Vec(tangent).Angle(gp_Vec(-p.Y(), p.X(), 0.0));
        const double measuredAngle = std::fmin(raw, M_PI - raw);
        if (row.continuity >= 1) { EXPECT_LT(measuredAngle, 1e-7); }
        if (row.continuity >= 2) { EXPECT_NEAR(props.Curvature(), 1.0 / MatchCrvkRadius, 1e-7); }
        if (row.continuity >= 3) {
            // The arc-length slope of curvature at the end, one-sided.
            const double h = 1e-4 * (t1 - peer->FirstParameter());
            double k[3];
            for (int i = 0; i < 3; ++i) k[i] = GeomLProp_CLProps(peer, t1 - i * h, 2, 1e-12).Curvature();
            gp_Pnt q;
            gp_Vec d1;
            peer->D1(t1, q, d1);
            const double slope = (3.0 * k[0] - 4.0 * k[1] + k[2]) / (2.0 * h) / d1.Magnitude();
            EXPECT_LT(std::fabs(slope), 1e-5);
        }
        double distance = -2.0, angle = -2.0, curvature = -2.0;
        op->GetDeviations(&distance, &angle, &curvature, nullptr, nullptr);
        EXPECT_NEAR(distance, measuredDistance, 1e-9);
        EXPECT_NEAR(angle, measuredAngle, 1e-7 + 0.01 * measuredAngle);
        if (row.continuity >= 2) { EXPECT_LT(curvature, 1e-4); }
    }
}

TEST_F(TopMatchCrvOperator, ReferenceOfZeroLengthOrNoCurveFails) {
    HevKrRefPtr<KrxCurve> cubic = UtilityTest::Bezier(MatchCrvkCubic);
    HevKrRefPtr<KrxCurve> point = UtilityTest::Bezier({{5, 5, 0}, {5, 5, 0}, {5, 5, 0}});
    HevKrRefPtr<HevKrTopMatchCrvOperator> op =
        HevKrRefPtr<HevKrTopMatchCrvOperator>::Adopt(new HevKrTopMatchCrvOperator(cubic.Get(), point.Get(), nullptr));
    const Krx3DPoint end = MatchCrvkCubic.back();
    op->SetMatchPoints(&end, nullptr);
    for (int continuity : {0, 2}) {
        op->SetContinuity(continuity);
        EXPECT_FALSE(op->Execute());
    }
    HevKrRefPtr<KrxCurve> result;
    op->GetResult(result);
    EXPECT_FALSE(result);

    HevKrRefPtr<HevKrTopMatchCrvOperator> empty = HevKrRefPtr<HevKrTopMatchCrvOperator>::Adopt(
        new HevKrTopMatchCrvOperator(static_cast<KrxCurve*>(nullptr), MatchCrvCircle().Get(), nullptr));
    EXPECT_FALSE(empty->Execute());
    EXPECT_TRUE(empty->IsA(HevKrOperator::StaticTypeDescriptor()));
    EXPECT_EQ(empty->GetStatus(), 0);
}

}  // namespace
