// Normal projection of points onto curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "QueryShapes.h"

namespace {

struct CurveProjectionFoot {
    double distance;
    double tangential;  // |(P - C) . C'| / |C'|
};

CurveProjectionFoot FootAt(const KrxCurve& curve, const Krx3DPoint& p, double t) {
    double c[3], d1[3];
    curve.Evaluate(t, c, d1);
    const double w[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double speed = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    return {std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]),
            std::fabs(w[0] * d1[0] + w[1] * d1[1] + w[2] * d1[2]) / speed};
}

// Smallest distance from the point to the curve over a dense sampling of the
// domain (an upper bound of the true minimum, close to it).
double BruteForceDistance(const KrxCurve& curve, const Krx3DPoint& p) {
    const double a = curve.GetStartParameter();
    const double b = curve.GetEndParameter();
    double best = std::numeric_limits<double>::max();
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        double c[3];
        curve.Evaluate(a + (b - a) * i / n, c);
        best = std::min(best, std::hypot(std::hypot(p[0] - c[0], p[1] - c[1]), p[2] - c[2]));
    }
    return best;
}

TEST(CurveProjection, FootPointIsOrthogonalAndNearest) {
    auto curve = QueryShapes::WavyCubic();
    const Krx3DPoint points[] = {{0.5, 2.0, 0.3}, {3.2, -1.0, 1.0}, {4.4, 0.2, -2.0}, {7.1, 3.0, 2.5},
                                 {2.0, 0.0, 0.0}, {6.0, -2.5, 1.5}, {1.0, 1.0, 5.0}};
    KrxNormalProjOnCrv projector(curve.Get());
    for (const Krx3DPoint& p : points) {
        double t = -1.0;
        ASSERT_TRUE(projector.ProjectPoint(p, t)) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_GE(t, curve->GetStartParameter());
        EXPECT_LE(t, curve->GetEndParameter());
        const CurveProjectionFoot foot = FootAt(*curve, p, t);
        EXPECT_LT(foot.tangential, 1e-7);
        EXPECT_LE(foot.distance, BruteForceDistance(*curve, p) + 1e-9);
    }
}

TEST(CurveProjection, PointOnTheCurveProjectsToItself) {
    auto curve = QueryShapes::WavyCubic();
    KrxNormalProjOnCrv projector(curve.Get());
    projector.SetTolerance(1e-11);
    for (double t0 : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        double c[3];
        curve->Evaluate(t0, c);
        double t = -1.0;
        EXPECT_TRUE(projector.ProjectPoint(Krx3DPoint(c), t));
        EXPECT_NEAR(t, t0, 1e-9);
        EXPECT_LT(FootAt(*curve, Krx3DPoint(c), t).distance, 1e-9);
    }
}

TEST(CurveProjection, NearestBranchOfAHairpinIsFound) {
    auto curve = QueryShapes::Hairpin();
    KrxNormalProjOnCrv projector(curve.Get());
    // Between the two branches, nearer to one or the other.
    const Krx3DPoint points[] = {{3.0, 0.3, 0.0}, {3.0, 0.7, 0.0}, {1.5, 0.45, 0.2}, {5.0, 0.62, -0.1}};
    for (const Krx3DPoint& p : points) {
        double t = -1.0;
        ASSERT_TRUE(projector.ProjectPoint(p, t));
        const CurveProjectionFoot foot = FootAt(*curve, p, t);
        EXPECT_LT(foot.tangential, 1e-7);
        EXPECT_NEAR(foot.distance, BruteForceDistance(*curve, p), 1e-6);
        double c[3];
        curve->Evaluate(t, c);
        EXPECT_EQ(c[1] > 0.5, p[1] > 0.5) << "foot on the far branch";
    }
}

TEST(CurveProjection, CentreOfACircleArc) {
    const double centre[3] = {1.0, 2.0, 3.0};
    const double r = 2.5;
    auto arc = QueryShapes::CircleArc(r, centre, 3);
    KrxNormalProjOnCrv projector(arc.Get());
    // At the centre every arc point is a foot point at distance r.
    double t = -1.0;
    EXPECT_TRUE(projector.ProjectPoint(Krx3DPoint(centre), t));
    EXPECT_GE(t, arc->GetStartParameter());
    EXPECT_LE(t, arc->GetEndParameter());
    EXPECT_NEAR(FootAt(*arc, Krx3DPoint(centre), t).distance, r, 1e-9);
    // Slightly off the centre the nearest arc point is the one in the
    // direction of the offset: the distance maxima on the other side and
    // the flat neighbourhood are left behind.
    for (double angle : {0.3, 1.9, 3.5, 4.4}) {
        const double eps = 1e-3;
        const Krx3DPoint p(centre[0] + eps * std::cos(angle), centre[1] + eps * std::sin(angle), centre[2]);
        ASSERT_TRUE(projector.ProjectPoint(p, t));
        double c[3];
        arc->Evaluate(t, c);
        EXPECT_NEAR(std::atan2(c[1] - centre[1], c[0] - centre[0]),
                    std::atan2(std::sin(angle), std::cos(angle)), 1e-5);
        EXPECT_NEAR(FootAt(*arc, p, t).distance, r - eps, 1e-9);
    }
}

TEST(CurveProjection, DistanceMaximumIsLeftByTheSideProbes) {
    // The parabola y = x^2, x = 6t - 3 on [0, 1]. Seen from (0, 5) its vertex
    // (t = 0.5) is a distance maximum with an exactly orthogonal residual; a
    // start there must not be accepted: the probes move off it to one of the
    // two nearest points x = +-sqrt(4.5).
    auto parabola = QueryShapes::Polynomial({-3, 9, 0, 0, -9, 0, 3, 9, 0}, 3);
    KrxNormalProjOnCrv projector(parabola.Get());
    const Krx3DPoint p(0.0, 5.0, 0.0);
    double t = 0.5;
    EXPECT_TRUE(projector.ProjectPointFrom(p, t));
    const CurveProjectionFoot foot = FootAt(*parabola, p, t);
    EXPECT_LT(foot.tangential, 1e-7);
    EXPECT_NEAR(std::fabs(6.0 * t - 3.0), std::sqrt(4.5), 1e-7);
    EXPECT_NEAR(foot.distance, BruteForceDistance(*parabola, p), 1e-6);
}

TEST(CurveProjection, BeyondTheEndFailsWithoutMarginAndExtendsWithIt) {
    auto curve = QueryShapes::WavyCubic();
    double c[3], d1[3];
    curve->Evaluate(1.0, c, d1);
    const double speed = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    // A point ahead of the end along the tangent.
    const Krx3DPoint p(c[0] + 0.3 * d1[0] / speed, c[1] + 0.3 * d1[1] / speed, c[2] + 0.3 * d1[2] / speed);
    {
        KrxNormalProjOnCrv projector(curve.Get());
        double t = -1.0;
        EXPECT_FALSE(projector.ProjectPoint(p, t));
        EXPECT_EQ(t, 1.0);
        EXPECT_EQ(projector.GetFootKind(), kFootOnBound);
        // The local iteration stops at the bound as well.
        t = 0.9;
        EXPECT_FALSE(projector.ProjectPointFrom(p, t));
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        EXPECT_EQ(projector.GetFootKind(), kFootOnBound);
    }
    {
        KrxNormalProjOnCrv projector(curve.Get());
        projector.SetSearchMargin(0.5);
        EXPECT_DOUBLE_EQ(projector.GetLowBound(), -0.5);
        EXPECT_DOUBLE_EQ(projector.GetHighBound(), 1.5);
        double t = -1.0;
        EXPECT_TRUE(projector.ProjectPoint(p, t));
        EXPECT_GT(t, 1.0);
        EXPECT_LE(t, 1.5);
        EXPECT_LT(FootAt(*curve, p, t).tangential, 1e-7);
    }
    {
        // A point before the lower bound of a narrowed search range.
        KrxNormalProjOnCrv projector(curve.Get());
        projector.SetSearchBounds(0.4, 0.9);
        double q[3];
        curve->Evaluate(0.2, q);
        double t = -1.0;
        EXPECT_FALSE(projector.ProjectPoint(Krx3DPoint(q), t));
        EXPECT_GE(t, 0.4);
        EXPECT_LE(t, 0.9);
    }
}

TEST(CurveProjection, StartGuessSelectsTheLocalFootPoint) {
    auto curve = QueryShapes::Hairpin();
    KrxNormalProjOnCrv projector(curve.Get());
    const Krx3DPoint p(3.0, 0.3, 0.0);  // nearer to the lower branch
    // Start on the upper branch: the local foot point there is found.
    double upper = 0.8;
    ASSERT_TRUE(projector.ProjectPointFrom(p, upper));
    double c[3];
    curve->Evaluate(upper, c);
    EXPECT_GT(c[1], 0.5);
    EXPECT_LT(FootAt(*curve, p, upper).tangential, 1e-7);
    // SetPointAndStart keeps the guess for every Project until SetPoint.
    projector.SetPointAndStart(p, 0.8);
    double t = -1.0;
    ASSERT_TRUE(projector.Project(t));
    EXPECT_NEAR(t, upper, 1e-7);
    ASSERT_TRUE(projector.Project(t));
    EXPECT_NEAR(t, upper, 1e-7);
    projector.SetPoint(p);
    ASSERT_TRUE(projector.Project(t));
    curve->Evaluate(t, c);
    EXPECT_LT(c[1], 0.5);
}

TEST(CurveProjection, SamplesAreReusedUntilBoundsChange) {
    auto curve = QueryShapes::WavyCubic();  // 9 control points: 5 samples
    KrxNormalProjOnCrv projector(curve.Get());
    double t;
    projector.ProjectPoint(Krx3DPoint(1, 1, 1), t);
    ASSERT_TRUE(projector.IsSampled());
    EXPECT_EQ(projector.GetSampleCount(), 5);
    EXPECT_DOUBLE_EQ(projector.GetSampleParameters().front(), 0.0);
    EXPECT_DOUBLE_EQ(projector.GetSampleParameters().back(), 1.0);
    projector.SetPoint(Krx3DPoint(2, 2, 2));
    projector.SetTolerance(1e-11);
    EXPECT_TRUE(projector.IsSampled());
    projector.SetSearchBounds(0.25, 0.75);
    EXPECT_FALSE(projector.IsSampled());
    projector.ProjectPoint(Krx3DPoint(3.5, 0, 0), t);
    EXPECT_TRUE(projector.IsSampled());
    EXPECT_DOUBLE_EQ(projector.GetSampleParameters().front(), 0.25);
    EXPECT_DOUBLE_EQ(projector.GetSampleParameters().back(), 0.75);
    // More samples on request.
    projector.PrepareSamples(6);
    EXPECT_GT(projector.GetSampleCount(), 3);
}

TEST(CurveProjection, CurveWithoutSamplesStartsWithHalfTheBounds) {
    // Three control points: no samples; a local projection starts with half
    // the bounds' width as radius, and the global one still finds the foot.
    auto curve = QueryShapes::Polynomial({0, 0, 0, 1, 2, 0, 2, 0, 0}, 3);
    KrxNormalProjOnCrv projector(curve.Get());
    const Krx3DPoint p(0.3, 1.5, 0.2);
    double t = 0.5;
    ASSERT_TRUE(projector.ProjectPointFrom(p, t));
    EXPECT_EQ(projector.GetSampleCount(), 0);
    EXPECT_DOUBLE_EQ(projector.GetStartRadius(), 0.5);
    EXPECT_LT(FootAt(*curve, p, t).tangential, 1e-7);
    t = -1.0;
    ASSERT_TRUE(projector.ProjectPoint(p, t));
    EXPECT_EQ(projector.GetFootKind(), kFootInside);
    EXPECT_LT(FootAt(*curve, p, t).tangential, 1e-7);
    EXPECT_NEAR(FootAt(*curve, p, t).distance, BruteForceDistance(*curve, p), 1e-6);
}

TEST(CurveProjection, StationaryCurvePointIsHandled) {
    // Three coincident control points at the start: the speed vanishes at
    // t = 0.
    auto curve = QueryShapes::Polynomial({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 3, 0, 0}, 4);
    double d1[3], c[3];
    curve->Evaluate(0.0, c, d1);
    ASSERT_LT(std::hypot(d1[0], d1[1]), 1e-12);
    KrxNormalProjOnCrv projector(curve.Get());
    for (const Krx3DPoint& p : {Krx3DPoint(-0.5, -0.2, 0.0), Krx3DPoint(0.1, 0.3, 0.0), Krx3DPoint(2.0, 0.9, 0.0)}) {
        double t = -1.0;
        projector.ProjectPoint(p, t);
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        EXPECT_NEAR(FootAt(*curve, p, t).distance, BruteForceDistance(*curve, p), 1e-6);
    }
}

TEST(CurveProjection, DegenerateCurveGetsADefinedAnswer) {
    // All control points equal: a curve of zero length has no tangent.
    auto curve = QueryShapes::Polynomial({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 4);
    KrxNormalProjOnCrv projector(curve.Get());
    double t = 0.5;
    // The local iteration has no tangent to work with; it still ends with a
    // finite parameter.
    projector.ProjectPointFrom(Krx3DPoint(2, 0, 0), t);
    EXPECT_TRUE(std::isfinite(t));
    // Globally every point of it is a nearest point.
    t = -1.0;
    EXPECT_TRUE(projector.ProjectPoint(Krx3DPoint(2, 0, 0), t));
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
    EXPECT_NEAR(FootAt(*curve, Krx3DPoint(2, 0, 0), t).distance, std::sqrt(3.0), 1e-12);
    // No curve at all.
    KrxNormalProjOnCrv empty;
    EXPECT_FALSE(empty.ProjectPoint(Krx3DPoint(2, 0, 0), t));
    empty.SetPoint(Krx3DPoint(2, 0, 0));
    EXPECT_FALSE(empty.Project(t));
}

TEST(CurveProjection, LinesAreProjectedInClosedForm) {
    auto line = HevKrRefPtr<KrxLine>::Adopt(new KrxLine(Krx3DPoint(1, 0, 0), Krx3DPoint(4, 4, 0)));
    KrxNormalProjOnCrv projector(line.Get());
    double t = -1.0;
    EXPECT_TRUE(projector.ProjectPoint(Krx3DPoint(2, 3, 7), t));
    EXPECT_NEAR(t, (1.0 * 3 + 3.0 * 4) / 5.0, 1e-12);
    EXPECT_TRUE(projector.IsNewtonMode());
    EXPECT_LT(FootAt(*line, Krx3DPoint(2, 3, 7), t).tangential, 1e-12);
    // Beyond the end: the segment's end is its nearest point, reported as
    // lying on the bound.
    EXPECT_FALSE(projector.ProjectPoint(Krx3DPoint(10, 10, 0), t));
    EXPECT_DOUBLE_EQ(t, 5.0);
    EXPECT_EQ(projector.GetFootKind(), kFootOnBound);
}

TEST(CurveProjection, CurveClosestParameterUsesTheProjection) {
    auto curve = QueryShapes::WavyCubic();
    const Krx3DPoint p(3.2, -1.0, 1.0);
    double t = -1.0;
    ASSERT_TRUE(curve->ClosestParameter(p, t));
    EXPECT_LT(FootAt(*curve, p, t).tangential, 1e-7);
    EXPECT_LE(FootAt(*curve, p, t).distance, BruteForceDistance(*curve, p) + 1e-9);
}

}  // namespace
