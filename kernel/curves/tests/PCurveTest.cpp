// Curves on surfaces: the space curve and its derivatives by the chain rule,
// the surface frame along the curve, one-sided evaluation at surface knots,
// shared parts of clones and splits, and the closest parameter.
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One evaluation result, so that the point and three derivatives at t - h, t and t + h can be held
// side by side and differenced.
struct Sample {
    double p[3], d1[3], d2[3], d3[3];
};

// Goes through the base class interface. The sample is zeroed first, so an output that Evaluate
// did not write reads as 0 and not as an indeterminate value.
Sample PCurveAt(const KrxCurve& c, double t) {
    Sample s{};
    c.Evaluate(t, s.p, s.d1, s.d2, s.d3);
    return s;
}

// Euclidean distance, so one tolerance bounds all three coordinates together. Both pointers must
// reach at least three doubles.
double PCurveDist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

// Each order is compared with the central difference of the next lower analytic order.
// Differencing points three times would divide by h cubed and drown the result in rounding; here
// each check divides by 2h only once.
TEST(PCurve, ChainRuleDerivativesMatchFiniteDifferences) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const double h = 1e-5;
    // The samples keep t - h and t + h inside [0, 1] and away from the parameter curve's inner
    // knot 0.5, where the third derivative of a cubic may jump and a difference across it would
    // mean nothing.
    for (double t : {0.05, 0.23, 0.37, 0.71, 0.93}) {
        const Sample a = PCurveAt(curve, t - h);
        const Sample b = PCurveAt(curve, t + h);
        const Sample m = PCurveAt(curve, t);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.d1[k], (b.p[k] - a.p[k]) / (2 * h), 1e-6) << t;
            EXPECT_NEAR(m.d2[k], (b.d1[k] - a.d1[k]) / (2 * h), 1e-5) << t;
            EXPECT_NEAR(m.d3[k], (b.d2[k] - a.d2[k]) / (2 * h), 1e-4) << t;
        }
    }
}

TEST(PCurve, PointsLieOnTheCylinder) {
    const double r = 2.5;
    // A diagonal across the quarter cylinder: a helix piece.
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.1, 0.0, 0.9, 1.0), PCurveTestSupport::QuarterCylinder(r, 4.0));
    // Both ends are included. The rational surface is an exact cylinder, so the radius may be off
    // by rounding only. V runs from 0 to 1, so z reaches 0 and 4 at the ends, and the bounds need
    // a little slack there.
    for (int i = 0; i <= 20; ++i) {
        double p[3];
        curve.Evaluate(i / 20.0, p);
        EXPECT_NEAR(std::hypot(p[0], p[1]), r, 1e-12);
        EXPECT_GE(p[2], -1e-12);
        EXPECT_LE(p[2], 4.0 + 1e-12);
    }
}

TEST(PCurve, SurfaceFrameNormalAndItsDerivatives) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const double h = 1e-5;
    for (double t : {0.15, 0.45, 0.8}) {
        double p[3], n[3], d1[3], dN[3], d2[3], d2N[3], d3[3];
        // The outputs alternate: a curve derivative, then the normal derivative of the same order,
        // with the third curve derivative alone at the end. Swapping two of these arrays would
        // still compile.
        ASSERT_TRUE(curve.EvaluateWithSurfaceFrame(t, true, p, n, d1, dN, d2, d2N, d3));
        const Sample m = PCurveAt(curve, t);
        EXPECT_NEAR(PCurveDist(p, m.p), 0.0, 1e-12);
        EXPECT_NEAR(PCurveDist(d1, m.d1), 0.0, 1e-9);
        EXPECT_NEAR(PCurveDist(d2, m.d2), 0.0, 1e-8);
        EXPECT_NEAR(PCurveDist(d3, m.d3), 0.0, 1e-7);
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-12);
        // The curve lies in the surface, so its tangent must be perpendicular to the surface
        // normal.
        EXPECT_NEAR(n[0] * d1[0] + n[1] * d1[1] + n[2] * d1[2], 0.0, 1e-10);
        double pa[3], na[3], d1a[3], dNa[3], pb[3], nb[3], d1b[3], dNb[3];
        // The neighbours need nothing beyond first derivatives, so the later outputs are left to
        // their defaults.
        curve.EvaluateWithSurfaceFrame(t - h, true, pa, na, d1a, dNa);
        curve.EvaluateWithSurfaceFrame(t + h, true, pb, nb, d1b, dNb);
        for (int k = 0; k < 3; ++k) {
            // dN and d2N are derivatives with respect to the curve parameter t, not to u or v,
            // which is why differences of the normal along the curve can check them.
            EXPECT_NEAR(dN[k], (nb[k] - na[k]) / (2 * h), 1e-6);
            EXPECT_NEAR(d2N[k], (dNb[k] - dNa[k]) / (2 * h), 1e-5);
        }
    }
}

TEST(PCurve, SurfaceFrameWithoutNormalDerivativesReportsDegeneratePoint) {
    // A surface whose V rows coincide: no normal can be formed.
    const std::vector<double> net = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};
    // The net gives S(u, v) = (u, 0, 0). The V derivative is zero everywhere, and so is its cross
    // product with the U derivative.
    const KrxNurbsDiPar flat(net, PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), 3, false);
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.0, 0.5, 1.0, 0.5), flat);
    double p[3], n[3], d1[3];
    EXPECT_FALSE(curve.EvaluateWithSurfaceFrame(0.5, true, p, n, d1));
    // The same 2-D segment on a regular plane succeeds, which pins the refusal above on the
    // surface and not on the curve.
    const KrxNurbsPCurve good(PCurveTestSupport::Segment2D(0.0, 0.5, 1.0, 0.5), PCurveTestSupport::Plane());
    EXPECT_TRUE(good.EvaluateWithSurfaceFrame(0.5, true, p, n, d1));
    EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
}

TEST(PCurve, AtSurfaceKnotTheLimitComesFromTheSideTheCurveComesFrom) {
    // A surface with a crease (C0 knot) at u = 0.5: the height rises with
    // slope 1 for u < 0.5 and slope 3 beyond.
    const std::vector<double> net = {0, 0, 0, 0, 1, 0, 0.5, 0, 0.5, 0.5, 1, 0.5, 1, 0, 2, 1, 1, 2};
    // With order 2 the heights at u = 0, 0.5 and 1 are 0, 0.5 and 2, so the slopes are 0.5 / 0.5 =
    // 1 and 1.5 / 0.5 = 3.
    const KrxNurbsDiPar crease(net, PCurveTestSupport::Knots(2, {0, 0.5, 1}, {2, 1, 2}), PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), 3, false);
    // The same line is run in both directions, so the knot is reached once from below and once
    // from above.
    struct Case {
        double ua, ub;
        double expectedSlope;  // dz/du on the side the curve comes from
    } cases[] = {{0.0, 1.0, 1.0}, {1.0, 0.0, 3.0}};
    for (const Case& c : cases) {
        const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(c.ua, 0.5, c.ub, 0.5), crease);
        double p[3], d1[3];
        curve.Evaluate(0.5, p, d1);  // u = 0.5, on the knot
        // Dividing by du/dt turns dz/dt into dz/du. Running backwards, dz/dt is 3 * -1 = -3, and
        // -3 / -1 gives the slope 3 again.
        const double dudt = c.ub - c.ua;
        EXPECT_NEAR(d1[2] / dudt, c.expectedSlope, 1e-12) << c.ua;
        bool sideU = true, sideV = true;
        const double uv[2] = {0.5, 0.5};
        const double duv[2] = {dudt, 0.0};
        curve.GetSurfaceSides(uv, duv, true, sideU, sideV);
        // A true side selects the lower span. A curve with rising u comes from there; with falling
        // u it comes from the upper span, and the flag turns false. V does not move here, and its
        // side is expected to be true.
        EXPECT_EQ(sideU, dudt > 0);
        EXPECT_TRUE(sideV);
    }
}

TEST(PCurve, KindDimensionDomainAndMidPoint) {
    KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    EXPECT_EQ(curve.GetKind(), KrxCurve::kPCurve);
    EXPECT_EQ(curve.GetDimension(), 3);
    EXPECT_DOUBLE_EQ(curve.GetStartParameter(), 0.0);
    EXPECT_DOUBLE_EQ(curve.GetEndParameter(), 1.0);
    // The midpoint is the point at the middle of the parameter range, 0.5 here, not at half the
    // arc length.
    Krx3DPoint mid;
    curve.GetMidPoint(mid);
    double p[3];
    curve.Evaluate(0.5, p);
    EXPECT_NEAR(PCurveDist(mid.GetData(), p), 0.0, 1e-14);
    EXPECT_TRUE(curve.IsParameterInDomain(0.5, 0.0));
    EXPECT_FALSE(curve.IsParameterInDomain(1.5, 0.01));
}

TEST(PCurve, DefaultCurveIsTheDiagonalOfTheDefaultSurface) {
    const KrxNurbsPCurve curve;
    const KrxNurbsDiPar surface;
    for (double t : {0.0, 0.3, 1.0}) {
        double p[3];
        curve.Evaluate(t, p);
        std::vector<double> s;
        // The default parameter curve must map t to (t, t), so the surface is evaluated with the
        // same value in both directions.
        const double uv[2] = {t, t};
        surface.EvaluatePoint(uv, s);
        EXPECT_NEAR(PCurveDist(p, s.data()), 0.0, 1e-14);
    }
}

TEST(PCurve, CloneSharesTheParts) {
    KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    double before[3];
    curve.Evaluate(0.0, before);
    KrxCurve* clone = nullptr;
    curve.Clone(clone);
    ASSERT_NE(clone, nullptr);
    // The cast is valid because the clone has the dynamic type of the curve it was made from.
    auto* pclone = static_cast<KrxNurbsPCurve*>(clone);
    EXPECT_EQ(pclone->GetParameterCurvePtr(), curve.GetParameterCurvePtr());
    EXPECT_EQ(pclone->GetSurfacePtr(), curve.GetSurfacePtr());
    clone->Reverse();  // reverses the shared 2-D curve
    double after[3];
    // Only the clone was reversed, yet the original now ends where it used to start, because both
    // evaluate the same 2-D curve object.
    curve.Evaluate(1.0, after);
    EXPECT_NEAR(PCurveDist(before, after), 0.0, 1e-12);
    clone->Release();
}

TEST(PCurve, SplitKeepsOneSideAndHandsOutTheOther) {
    KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    // The samples must be taken before the split, which shortens the curve in place.
    std::vector<Sample> original;
    for (int i = 0; i <= 10; ++i) {
        original.push_back(PCurveAt(curve, i / 10.0));
    }
    KrxCurve* out = nullptr;
    // With false the curve keeps the lower part [0, 0.35] and the new curve receives [0.35, 1].
    ASSERT_EQ(curve.Split(0.35, false, out), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetKind(), KrxCurve::kPCurve);
    // Unlike a clone, the piece handed out has a surface object of its own.
    EXPECT_NE(static_cast<KrxNurbsPCurve*>(out)->GetSurfacePtr(), curve.GetSurfacePtr());
    EXPECT_NEAR(curve.GetEndParameter(), 0.35, 1e-12);
    EXPECT_NEAR(out->GetStartParameter(), 0.35, 1e-12);
    // The pieces keep the original parameters, so the same t is valid before and after: 0.3 is
    // read from the curve, 0.4 from the new piece.
    for (int i = 0; i <= 10; ++i) {
        const double t = i / 10.0;
        double p[3];
        if (t <= 0.35) {
            curve.Evaluate(t, p);
        } else {
            out->Evaluate(t, p);
        }
        EXPECT_NEAR(PCurveDist(p, original[static_cast<std::size_t>(i)].p), 0.0, 1e-10) << t;
    }
    out->Release();
}

TEST(PCurve, TransformMovesTheSurfaceOnly) {
    KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    double before[3];
    curve.Evaluate(0.4, before);
    // Scaling about the origin doubles each coordinate. Had the 2-D curve been scaled too, t = 0.4
    // would map to another (u, v) and the point would not simply double.
    curve.Scale(Krx3DPoint(0, 0, 0), 2.0, Krx3DVector(0, 0, 0));
    double after[3];
    curve.Evaluate(0.4, after);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(after[k], 2.0 * before[k], 1e-12);
    }
}

TEST(PCurve, EndPointsAndNormals) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.0, 0.0, 1.0, 1.0), PCurveTestSupport::QuarterCylinder(1.0, 1.0));
    Krx3DPoint a, b;
    Krx3DVector na, nb;
    curve.GetEndPointsAndNormals(a, na, b, nb);
    // Corner (0, 0) of the parameter square maps to (1, 0, 0) and corner (1, 1) to (0, 1, 1). The
    // normal checks below take absolute values, so they accept either orientation.
    EXPECT_NEAR(PCurveDist(a.GetData(), Krx3DPoint(1, 0, 0).GetData()), 0.0, 1e-12);
    EXPECT_NEAR(PCurveDist(b.GetData(), Krx3DPoint(0, 1, 1).GetData()), 0.0, 1e-12);
    // Normals of a cylinder are radial.
    EXPECT_NEAR(std::fabs(na.GetData()[0]), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(nb.GetData()[1]), 1.0, 1e-12);
}

TEST(PCurve, ClosestParameterFindsTheFootOfTheNormal) {
    KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    for (double target : {0.2, 0.55, 0.85}) {
        Sample s = PCurveAt(curve, target);
        // Move off the curve perpendicular to its tangent.
        double off[3] = {-s.d1[1], s.d1[0], 0.0};
        const double len = std::hypot(off[0], off[1]);
        const Krx3DPoint point(s.p[0] + 0.01 * off[0] / len, s.p[1] + 0.01 * off[1] / len, s.p[2]);
        // The initial 0.5 differs from each target by at least 0.05, so a parameter left unchanged
        // could not pass.
        double t = 0.5;
        ASSERT_TRUE(curve.ClosestParameter(point, t));
        EXPECT_NEAR(t, target, 1e-6);
    }
}

TEST(PCurve, DebugDisplayShowsTheCurveAndItsControlPolygonOnTheSurface) {
    // The container is a shared instance. It is emptied and its modified flag reset first, so that
    // the counts and the flag reflect this display call alone, and it is emptied again at the end
    // for later users.
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    container->Clear(false, false);
    container->SetModified(false);
    const std::vector<double> values = {0.1, 0.2, 0.4, 0.7, 0.9, 0.3};
    KrxNurbsPCurve curve(KrxNurbsMonoForm(values, PCurveTestSupport::Knots(3, {0, 1}, {3, 3}), 2, 1, false), PCurveTestSupport::QuarterCylinder(2.0, 1.0));
    curve.DisplayTmp(1, 2, 3, 2, true, true, 4, false);
    EXPECT_TRUE(container->IsModified());
    int polylines = 0, controlImages = 0, knotPoints = 0;
    for (int i = 0; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> e;
        container->GetElement(i, e);
        // Elements are sorted by type first, then points by colour: 4 and 2 are among the values
        // passed to DisplayTmp.
        if (HevKrIsA<HevKrTmpDataPolyLine>(e.Get())) {
            ++polylines;
        } else if (HevKrIsA<HevKrTmpDataPoint>(e.Get())) {
            const Krx3DPoint p = static_cast<HevKrTmpDataPoint*>(e.Get())->GetPoint();
            // Every marked point lies on the cylinder.
            EXPECT_NEAR(std::hypot(p.GetData()[0], p.GetData()[1]), 2.0, 1e-12);
            if (e->color == 4) {
                ++controlImages;
            } else if (e->color == 2) {
                ++knotPoints;
            }
        }
    }
    EXPECT_EQ(polylines, 2);      // the curve and the mapped control polygon
    EXPECT_EQ(controlImages, 3);  // one per control point
    EXPECT_EQ(knotPoints, 2);     // one per distinct knot
    container->Clear(false, false);
}

TEST(PCurve, SurfaceFrameFromTheLeftAndFromTheRightOfASurfaceKnot) {
    // The creased surface z = u (u < 0.5), z = 3u - 1 (u > 0.5) and a curve
    // running along the crease: the left limit takes the normal of the first
    // piece, the right limit that of the second.
    const std::vector<double> net = {0, 0, 0, 0, 1, 0, 0.5, 0, 0.5, 0.5, 1, 0.5, 1, 0, 2, 1, 1, 2};
    const KrxNurbsDiPar crease(net, PCurveTestSupport::Knots(2, {0, 0.5, 1}, {2, 1, 2}),
                               PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), 3, false);
    // u stays at 0.5, so the direction of the curve cannot pick a side of the crease; the Left and
    // Right calls have to.
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.5, 0.0, 0.5, 1.0), crease);
    // For z = s * u + c the upward normal is (-s, 0, 1) / sqrt(s * s + 1): slope 1 gives the left
    // vector, slope 3 the right one. The signs count here, unlike in tests that compare absolute
    // values.
    const double left[3] = {-1.0 / std::sqrt(2.0), 0.0, 1.0 / std::sqrt(2.0)};
    const double right[3] = {-3.0 / std::sqrt(10.0), 0.0, 1.0 / std::sqrt(10.0)};
    double p[3], n[3];
    ASSERT_TRUE(curve.EvaluateWithSurfaceFrameLeft(0.5, p, n));
    EXPECT_LT(PCurveDist(n, left), 1e-12);
    ASSERT_TRUE(curve.EvaluateWithSurfaceFrameRight(0.5, p, n));
    EXPECT_LT(PCurveDist(n, right), 1e-12);
    const double onCrease[3] = {0.5, 0.5, 0.5};
    EXPECT_LT(PCurveDist(p, onCrease), 1e-12);
}
