// Cross curves of a surface boundary: cut on each side against the surface's
// own points and finite-difference derivatives, matched to point, tangent
// plane, curvature and curvature derivative (measured on the curve
// independently), the knot vector across, the orientation of a surface
// rebuilt from its cross curves, and the normal curvature across a side
// against a closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ContinuityTestSupport.h"
#include "kernel/continuity/KrxCrossCurveMatching.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/OrvaneOcctTwins.h"

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace {

using ContinuityTestSupport::Bezier;
using ContinuityTestSupport::ControlPoint;

// A warped surface with different orders and spans in U and V on a domain
// that is not the unit square.
KrxNurbsDiPar CrossCurveWarped() {
    const double uk[] = {1.0, 2.0, 4.0};
    const int um[] = {4, 1, 4};
    const double vk[] = {-1.0, 0.0, 0.5, 2.0};
    const int vm[] = {3, 1, 1, 3};
    const KrxKnotVector ku(4, 3, uk, um);
    const KrxKnotVector kv(3, 4, vk, vm);
    std::vector<double> net;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double x = ku.GetGrevilleAbscissa(i), y = kv.GetGrevilleAbscissa(j);
            net.insert(net.end(), {2.0 * x + 0.3 * y, 1.5 * y - 0.2 * x, 0.3 * std::sin(x) * std::cos(y) + 0.1 * x * y});
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

Krx3DPoint CrossCurveSurfacePoint(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

Krx3DPoint CrossCurveCurvePoint(const KrxNurbsMonoForm& c, double t) {
    std::vector<double> P;
    c.EvaluateForm(t, 0, P);
    return Krx3DPoint(P.data());
}

// (u, v) of the point at t along the side.
void CrossCurveSidePoint(const KrxNurbsDiPar& s, int side, double t, double& u, double& v) {
    u = side == 0 ? s.GetStartU() : side == 3 ? s.GetEndU() : t;
    v = side == 1 ? s.GetStartV() : side == 2 ? s.GetEndV() : t;
}

TEST(CrossCurveAtSide, StartsOnTheSideAndRunsIntoTheSurface) {
    const KrxNurbsDiPar s = CrossCurveWarped();
    const double h = 1e-6;
    for (int side = 0; side < 4; ++side) {
        const bool alongU = side == 1 || side == 2;
        const double t = alongU ? 2.7 : 0.8;
        Krx3DVector tangent, second;
        HevKrRefPtr<KrxNurbsMonoForm> c = CrossCurveAtSide(t, &s, side, &tangent, &second);
        ASSERT_TRUE(c) << side;
        double u, v;
        CrossCurveSidePoint(s, side, t, u, v);
        // Its start is the side point, and the curve is the iso-line
        // running into the surface.
        EXPECT_LT(CrossCurveCurvePoint(*c, c->GetStartParameter()).DistanceTo(CrossCurveSurfacePoint(s, u, v)), 1e-12) << side;
        for (double f : {0.25, 0.5, 0.9}) {
            const double a = c->GetStartParameter() + f * (c->GetEndParameter() - c->GetStartParameter());
            // Walking the cross curve from its start walks from the side.
            const double across = side == 0   ? s.GetStartU() + f * (s.GetEndU() - s.GetStartU())
                                  : side == 3 ? s.GetEndU() - f * (s.GetEndU() - s.GetStartU())
                                  : side == 1 ? s.GetStartV() + f * (s.GetEndV() - s.GetStartV())
                                              : s.GetEndV() - f * (s.GetEndV() - s.GetStartV());
            const Krx3DPoint expected = alongU ? CrossCurveSurfacePoint(s, t, across) : CrossCurveSurfacePoint(s, across, t);
            EXPECT_LT(CrossCurveCurvePoint(*c, a).DistanceTo(expected), 1e-10) << side << " " << f;
        }
        // The boundary tangent by central differences along the side, and
        // the second derivative along it.
        const Krx3DVector Su = (CrossCurveSurfacePoint(s, u + h, v) - CrossCurveSurfacePoint(s, u - h, v)) * (0.5 / h);
        const Krx3DVector Sv = (CrossCurveSurfacePoint(s, u, v + h) - CrossCurveSurfacePoint(s, u, v - h)) * (0.5 / h);
        const Krx3DVector expectedTangent = side == 0 ? Sv : side == 1 ? -Su : side == 2 ? Su : -Sv;
        EXPECT_LT((tangent - expectedTangent).Length(), 1e-6 * (1.0 + tangent.Length())) << side;
        const double hh = 1e-4;
        const Krx3DVector expectedSecond =
            alongU ? ((CrossCurveSurfacePoint(s, u + hh, v) - CrossCurveSurfacePoint(s, u, v)) + (CrossCurveSurfacePoint(s, u - hh, v) - CrossCurveSurfacePoint(s, u, v))) * (1.0 / (hh * hh))
                   : ((CrossCurveSurfacePoint(s, u, v + hh) - CrossCurveSurfacePoint(s, u, v)) + (CrossCurveSurfacePoint(s, u, v - hh) - CrossCurveSurfacePoint(s, u, v))) * (1.0 / (hh * hh));
        EXPECT_LT((second - expectedSecond).Length(), 1e-4) << side;
        // The surface lies on the same hand of the boundary tangent on every
        // side: tangent x (start derivative of the cross curve) against the
        // normal Su x Sv keeps its sign.
        std::vector<double> P, D1;
        c->EvaluateForm(c->GetStartParameter(), 0, P, D1);
        const Krx3DVector inward(D1.data());
        EXPECT_LT(tangent.Cross(inward).Dot(Su.Cross(Sv)), 0.0) << side;
        if (side == 3) {
            // Side 3 leaves the U end towards smaller u.
            EXPECT_LT(inward.Dot(Su), 0.0);
        }
    }
    EXPECT_FALSE(CrossCurveAtSide(1.5, &s, -1, nullptr));
    EXPECT_FALSE(CrossCurveAtSide(1.5, &s, 4, nullptr));
    EXPECT_FALSE(CrossCurveAtSide(1.5, nullptr, 1, nullptr));
}

TEST(CrossKnotVectorForSide, RunsFromTheSideInwards) {
    const KrxNurbsDiPar s = CrossCurveWarped();
    for (int side = 0; side < 4; ++side) {
        HevKrRefPtr<KrxKnotVector> k = CrossKnotVectorForSide(&s, side);
        ASSERT_TRUE(k) << side;
        const KrxKnotVector& own = (side == 1 || side == 2) ? s.GetKnotVectorV() : s.GetKnotVectorU();
        ASSERT_EQ(k->GetNumberOfKnots(), own.GetNumberOfKnots());
        const int n = own.GetNumberOfKnots();
        const bool reversed = side == 2 || side == 3;
        for (int i = 0; i < n; ++i) {
            const int j = reversed ? n - 1 - i : i;
            const double expected = reversed ? own.GetFirstKnot() + own.GetLastKnot() - own.GetKnot(j) : own.GetKnot(j);
            EXPECT_NEAR(k->GetKnot(i), expected, 1e-12) << side << " " << i;
            EXPECT_EQ(k->GetMultiplicity(i), own.GetMultiplicity(j));
        }
    }
    EXPECT_FALSE(CrossKnotVectorForSide(&s, -1));
    EXPECT_FALSE(CrossKnotVectorForSide(nullptr, 0));
}

TEST(RestoreSideOrientation, SurfaceRebuiltFromItsCrossCurvesRunsAsTheOriginal) {
    const KrxNurbsDiPar s = CrossCurveWarped();
    for (int side = 0; side < 4; ++side) {
        HevKrRefPtr<KrxNurbsMonoForm> boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s.GetBoundaryCurve(side));
        const KrxKnotVector along(boundary->GetKnotVectorConst());
        HevKrRefPtr<KrxKnotVector> across = CrossKnotVectorForSide(&s, side);
        // One cross curve at each Greville abscissa along the side: the fit
        // through their control points reproduces the net exactly.
        std::vector<double> parameters, coordinates;
        for (int i = 0; i < along.GetNumberOfControlPoints(); ++i) {
            const double t = along.GetGrevilleAbscissa(i);
            HevKrRefPtr<KrxNurbsMonoForm> c = CrossCurveAtSide(t, &s, side, nullptr);
            ASSERT_TRUE(c);
            parameters.push_back(t);
            for (int k = 0; k < c->GetNumberOfControlPoints(); ++k) {
                const Krx3DPoint q = ControlPoint(*c, k);
                coordinates.insert(coordinates.end(), {q[0], q[1], q[2]});
            }
        }
        HevKrRefPtr<KrxDiParFitting120> fit;
        CreateDiParFitting(fit, along, *across, 3, across->GetNumberOfControlPoints(),
                           static_cast<int>(parameters.size()), parameters, coordinates, nullptr);
        ASSERT_TRUE(fit && fit->Solve());
        HevKrRefPtr<KrxNurbsDiPar> rebuilt;
        fit->GetResultSurface(rebuilt);
        ASSERT_TRUE(rebuilt);
        RestoreSideOrientation(rebuilt.Get(), side);
        ASSERT_TRUE(rebuilt->GetKnotVectorU().IsEqualWithTolerance(s.GetKnotVectorU(), 1e-12)) << side;
        ASSERT_TRUE(rebuilt->GetKnotVectorV().IsEqualWithTolerance(s.GetKnotVectorV(), 1e-12)) << side;
        for (double u : {1.0, 1.7, 3.2, 4.0}) {
            for (double v : {-1.0, 0.3, 2.0}) {
                EXPECT_LT(CrossCurveSurfacePoint(*rebuilt, u, v).DistanceTo(CrossCurveSurfacePoint(s, u, v)), 1e-9) << side;
            }
        }
    }
    // Nothing for a null surface or a side outside 0 .. 3.
    KrxNurbsDiPar copy = CrossCurveWarped();
    RestoreSideOrientation(&copy, 7);
    EXPECT_TRUE(copy.IsEqual(CrossCurveWarped(), 0.0));
    RestoreSideOrientation(nullptr, 0);
}

TEST(NormalCurvatureAcrossSide, ParabolicSheetAgainstItsClosedForm) {
    // z = 0.1 y^2 over [0, 4] x [0, 3]: linear in x, exact in quadratic y.
    std::vector<double> net;
    const double Y = 3.0;
    for (int i = 0; i < 2; ++i) {
        const double z[3] = {0.0, 0.0, 0.1 * Y * Y};
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {4.0 * i, Y * j / 2.0, z[j]});
        }
    }
    const KrxNurbsDiPar s(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
    Krx3DVector n;
    EXPECT_NEAR(NormalCurvatureAcrossSide(0.4, &s, 1, &n), 0.2, 1e-12);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    const double slope = 0.2 * Y;
    EXPECT_NEAR(NormalCurvatureAcrossSide(0.4, &s, 2, &n), 0.2 / std::pow(1.0 + slope * slope, 1.5), 1e-12);
    EXPECT_NEAR(n[1], -slope / std::sqrt(1.0 + slope * slope), 1e-12);
    // Along the straight generators the surface does not bend.
    EXPECT_NEAR(NormalCurvatureAcrossSide(0.5, &s, 0, &n), 0.0, 1e-12);
    EXPECT_NEAR(NormalCurvatureAcrossSide(0.5, &s, 3, nullptr), 0.0, 1e-12);
    EXPECT_EQ(NormalCurvatureAcrossSide(0.5, &s, -1, nullptr), 0.0);
    EXPECT_EQ(NormalCurvatureAcrossSide(0.5, nullptr, 1, nullptr), 0.0);
}

// The normal curvature N . C'' / |C'|^2 of a polynomial curve at its start
// along a fixed unit N, and the arc-length rate of its curvature in the
// plane of the start tangent and N (signed towards N), from the open peer's
// derivatives of the same curve.
void CrossCurveMeasuredStart(const KrxNurbsMonoForm& c, const Krx3DVector& n, double& kappa, double& kappaPrime) {
    Handle(Geom_BSplineCurve) peer = OrvaneOcctTwins::CurveTwin(c);
    gp_Pnt p;
    gp_Vec d1, d2, d3;
    peer->D3(c.GetStartParameter(), p, d1, d2, d3);
    const gp_Vec N(n[0], n[1], n[2]);
    const double w = d1.SquareMagnitude();
    kappa = N.Dot(d2) / w;
    const gp_Vec B = d1.Crossed(N).Normalized();
    kappaPrime = (d1.Crossed(d3).Dot(B) * w - 3.0 * d1.Crossed(d2).Dot(B) * d1.Dot(d2)) / (w * w * w);
}

TEST(MatchCrossCurve, EachFlagPlacesItsControlPoint) {
    const std::vector<Krx3DPoint> points = {{0, 0, 0.2}, {1, 0.1, 0.5}, {2, -0.1, 0.9}, {3, 0.2, 1.0}, {4, 0, 1.2}};
    const Krx3DPoint P(0.1, 0.05, 0.0);
    const Krx3DVector b(0.0, 1.0, 0.0);
    const Krx3DVector unused(1.0, 0.0, 0.0);
    {
        // Position only: Q0 goes to P, nothing else moves without
        // propagation.
        KrxNurbsMonoForm c = Bezier(points);
        Krx3DVector N(0, 0, 1);
        const bool flags[4] = {true, false, false, false};
        MatchCrossCurve(flags, -1, 1, &c, b, P, N, unused, 0.1, 0.0, nullptr, false);
        EXPECT_LT(ControlPoint(c, 0).DistanceTo(P), 1e-15);
        for (int i = 1; i < 5; ++i) {
            EXPECT_EQ(ControlPoint(c, i).DistanceTo(points[i]), 0.0) << i;
        }
    }
    {
        // Tangent only: Q1 projected onto the plane through the current Q0.
        KrxNurbsMonoForm c = Bezier(points);
        Krx3DVector N(0, 0, 1);
        const bool flags[4] = {false, true, false, false};
        MatchCrossCurve(flags, -1, 1, &c, b, P, N, unused, 0.1, 0.0, nullptr, false);
        EXPECT_EQ(ControlPoint(c, 0).DistanceTo(points[0]), 0.0);
        EXPECT_LT(ControlPoint(c, 1).DistanceTo(Krx3DPoint(1, 0.1, 0.2)), 1e-15);
        EXPECT_EQ(ControlPoint(c, 2).DistanceTo(points[2]), 0.0);
    }
    for (double kappa : {0.3, -0.2, 0.0}) {
        for (double kappaPrime : {0.05, -0.1}) {
            {
                // A cross curve in the plane of its tangent and N: the
                // curvature rate is placed too (N and the rate turn round
                // where the curve bends against kappa).
                std::vector<Krx3DPoint> flat = points;
                for (Krx3DPoint& q : flat) q[1] = 0.0;
                KrxNurbsMonoForm c = Bezier(flat);
                Krx3DVector N(0, 0, 1);
                const bool flags[4] = {true, true, true, true};
                const Krx3DPoint onPlane(0.1, 0.0, 0.0);
                MatchCrossCurve(flags, -1, 1, &c, b, onPlane, N, unused, kappa, kappaPrime, nullptr, false);
                double k = 0.0, kp = 0.0;
                CrossCurveMeasuredStart(c, N, k, kp);
                const double sign = N[2] > 0 ? 1.0 : -1.0;
                EXPECT_NEAR(k, sign * kappa, 1e-12) << kappa;
                if (kappa != 0.0) {
                    EXPECT_NEAR(kp, sign * kappaPrime, 1e-9) << kappa << " " << kappaPrime;
                }
            }
            // All four, measured on the curve: the start on P, the start
            // tangent in the plane, the curvature along N and its rate.
            KrxNurbsMonoForm c = Bezier(points);
            Krx3DVector N(0, 0, 1);
            const bool flags[4] = {true, true, true, true};
            MatchCrossCurve(flags, -1, 1, &c, b, P, N, unused, kappa, kappaPrime, nullptr, false);
            std::vector<double> Q, D1;
            c.EvaluateForm(0.0, 0, Q, D1);
            EXPECT_LT(Krx3DPoint(Q.data()).DistanceTo(P), 1e-15);
            EXPECT_LT(std::fabs(Krx3DVector(D1.data()).Dot(Krx3DVector(0, 0, 1))), 1e-12);
            double k = 0.0, kp = 0.0;
            CrossCurveMeasuredStart(c, Krx3DVector(0, 0, 1), k, kp);
            EXPECT_NEAR(k, kappa, 1e-12) << kappa;
            if (kappa < 0.0) {
                EXPECT_LT(ControlPoint(c, 2)[2], P[2]);
            }
        }
    }
}

TEST(MatchCrossCurve, MovesSpreadByThePropagationMode) {
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {1, 0, 0.3}, {2, 0, 0.5}, {3, 0, 0.6}, {4, 0, 0.6}, {5, 0, 0.5}};
    const Krx3DPoint P(0, 0, 1.0);
    const Krx3DVector b(0, 1, 0), unused;
    KrxNurbsMonoForm c = Bezier(points);
    Krx3DVector N(0, 0, 1);
    const bool flags[4] = {true, false, false, false};
    // Rigid: the control points that follow move by the full amount, the
    // last three stay.
    MatchCrossCurve(flags, 3, 2, &c, b, P, N, unused, 0.0, 0.0, nullptr, false);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(ControlPoint(c, i)[2] - points[i][2], i < 3 ? 1.0 : 0.0, 1e-15) << i;
    }
    // A fading mode keeps the last three.
    KrxNurbsMonoForm d = Bezier(points);
    MatchCrossCurve(flags, 3, 1, &d, b, P, N, unused, 0.0, 0.0, nullptr, false);
    EXPECT_GT(ControlPoint(d, 1)[2] - points[1][2], 0.1);
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(ControlPoint(d, i)[2], points[i][2]) << i;
    }
}

TEST(MatchCrossCurveCurvatureDerivative, PlacesOnlyTheFourthControlPoint) {
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0.3}, {3, 0.4, 0.9}, {4, 0, 1.2}};
    KrxNurbsMonoForm c = Bezier(points);
    Krx3DVector N(0, 0, 1);
    double k0 = 0.0, kp0 = 0.0;
    CrossCurveMeasuredStart(c, N, k0, kp0);
    MatchCrossCurveCurvatureDerivative(-1, &c, Krx3DVector(0, 1, 0), N, k0, 0.25, 1);
    for (int i : {0, 1, 2, 4}) {
        EXPECT_EQ(ControlPoint(c, i).DistanceTo(points[i]), 0.0) << i;
    }
    // planar: Q3 brought into the plane of N and the tangent.
    EXPECT_LT(std::fabs(ControlPoint(c, 3)[1]), 1e-15);
    double k = 0.0, kp = 0.0;
    CrossCurveMeasuredStart(c, N, k, kp);
    EXPECT_NEAR(k, k0, 1e-12);
    EXPECT_NEAR(kp, 0.25, 1e-9);
    // Below order 4 nothing happens.
    KrxNurbsMonoForm cubic = Bezier({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
    MatchCrossCurveCurvatureDerivative(-1, &cubic, Krx3DVector(0, 1, 0), N, 0.1, 0.25, 0);
    EXPECT_EQ(ControlPoint(cubic, 2)[2], 1.0);
}

// Cross curves of several spans across, with unequal first spans and orders
// 4 to 6: the curvature and its arc-length rate at the start, measured on
// the OpenCASCADE twin's derivatives, are the ones asked, both through the
// full matching and through the curvature-derivative step alone.
TEST(MatchCrossCurveCurvatureDerivative, SeveralSpansAcrossMeetTheRate) {
    struct SpansCase {
        int order;
        std::vector<double> inner;
    };
    const std::vector<SpansCase> cases = {{4, {0.1, 0.45}}, {4, {0.3}}, {5, {0.2, 0.25, 0.7}}, {6, {0.05, 0.5}},
                                          {4, {0.25, 0.5, 0.75}}};
    const Krx3DVector b(0.0, 1.0, 0.0), unused(1.0, 0.0, 0.0);
    for (const SpansCase& spans : cases) {
        std::vector<double> knots = {0.0};
        std::vector<int> mults = {spans.order};
        for (double k : spans.inner) {
            knots.push_back(k);
            mults.push_back(1);
        }
        knots.push_back(1.0);
        mults.push_back(spans.order);
        const KrxKnotVector kv = ContinuityTestSupport::Knots(spans.order, knots, mults);
        // A planar cross curve in the plane y = 0 leaving the side (along y)
        // across x, bent up in z.
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
            const double x = kv.GetGrevilleAbscissa(i) * 4.0;
            points.push_back(Krx3DPoint(x, 0.0, 0.1 * x * x + 0.05 * std::sin(3.0 * x)));
        }
        for (double kappa : {0.3, -0.2}) {
            for (double rate : {0.05, -0.4}) {
                KrxNurbsMonoForm c(ContinuityTestSupport::Flatten(points), kv, 3, 1, false);
                Krx3DVector N(0, 0, 1);
                const bool flags[4] = {true, true, true, true};
                MatchCrossCurve(flags, -1, 1, &c, b, Krx3DPoint(0.0, 0.0, 0.1), N, unused, kappa, rate, nullptr,
                                false);
                double k = 0.0, kp = 0.0;
                CrossCurveMeasuredStart(c, Krx3DVector(0, 0, 1), k, kp);
                EXPECT_NEAR(k, kappa, 1e-10) << spans.order << " " << kappa;
                EXPECT_NEAR(kp, rate, 1e-8) << spans.order << " " << kappa << " " << rate;

                // The derivative step alone on a curve already bent by kappa.
                Krx3DVector M(0, 0, 1);
                const double other = rate + 0.3;
                MatchCrossCurveCurvatureDerivative(-1, &c, b, M, kappa, other, 0);
                CrossCurveMeasuredStart(c, Krx3DVector(0, 0, 1), k, kp);
                EXPECT_NEAR(k, kappa, 1e-10) << spans.order;
                EXPECT_NEAR(kp, other, 1e-8) << spans.order << " " << kappa << " " << other;
            }
        }
    }
}

TEST(ApplySectionContinuity, RaisesTheFirstKnotAndMeetsTheCurvature) {
    KrxNurbsMonoForm section = ContinuityTestSupport::SpaceCurve(4, {0.3, 0.6});
    const Krx3DPoint P(0.0, 0.2, 0.0);
    const Krx3DVector t(1.0, 0.2, 0.0);
    Krx3DVector n(0.0, 0.0, 1.0);
    ApplySectionContinuity(2, -1, &section, P, n, t, 0.4);
    EXPECT_EQ(section.GetKnotVectorConst().GetMultiplicity(1), 2);
    std::vector<double> Q, D1;
    section.EvaluateForm(0.0, 0, Q, D1);
    EXPECT_LT(Krx3DPoint(Q.data()).DistanceTo(P), 1e-15);
    EXPECT_LT(Krx3DVector(D1.data()).GetNormalized().Cross(t.GetNormalized()).Length(), 1e-12);
    double k = 0.0, kp = 0.0;
    CrossCurveMeasuredStart(section, n, k, kp);
    EXPECT_NEAR(k, 0.4, 1e-12);
}

}  // namespace
