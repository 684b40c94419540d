// Placement of the first control points for curvature and curvature
// derivative, and the spreading of a control-point move.
#include "kernel/continuity/KrxEndControlPoints.h"

#include "ContinuityTestSupport.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double kEndControlPointsPi = 3.14159265358979323846;

double DistanceToLine(const Krx3DPoint& q, const Krx3DPoint& a, const Krx3DVector& v) {
    return v.GetNormalized().Cross(q - a).Length();
}

// A start polygon in a tilted frame: P0, P1 along the tangent, P2 and P3
// somewhere off it; n is a unit vector perpendicular to the tangent.
struct Frame {
    Krx3DPoint P0{1.0, -0.5, 2.0};
    Krx3DVector tangent = Krx3DVector(1.0, 0.3, -0.2).GetNormalized();
    Krx3DVector n;
    Frame() {
        n = Krx3DVector(0.2, -0.4, 1.0);
        n = n - tangent * n.Dot(tangent);
        n.Normalize();
    }
    Krx3DPoint Along(double s, double h, double out) const {
        const Krx3DVector third = tangent.Cross(n);
        return P0 + tangent * s + n * h + third * out;
    }
};

TEST(EndControlPoints, CurvaturePlacementGivesTheCurvatureOfBezierEnds) {
    const Frame f;
    for (int order : {3, 4, 6}) {
        for (double kappa : {0.0, 0.8, -1.5}) {
            std::vector<Krx3DPoint> pts;
            for (int i = 0; i < order; ++i) {
                pts.push_back(f.Along(0.4 * i, 0.1 * i * i, 0.05 * i));
            }
            pts[1] = f.Along(0.5, 0.0, 0.0);
            PlaceCurvatureControlPoint(f.n * 3.0, kappa, order, pts[0], pts[1], pts[2]);
            const KrxNurbsMonoForm curve = ContinuityTestSupport::Bezier(pts);
            double k = 0.0;
            double kPrime = 0.0;
            ContinuityTestSupport::SignedStartCurvature(curve, f.n, f.tangent, k, kPrime);
            EXPECT_NEAR(k, kappa, 1e-10) << "order " << order;
            // P2 lies on the tangent line moved along n only.
            EXPECT_NEAR(DistanceToLine(pts[2], pts[0], f.tangent), std::fabs(kappa) * 0.25 * (order - 1.0) /
                                                                       (order - 2.0), 1e-12);
            if (kappa == 0.0) {
                EXPECT_NEAR((pts[2] - f.Along(0.8, 0.0, 0.0)).Length(), 0.0, 1e-12);
            } else {
                EXPECT_GT((pts[2] - pts[0]).Dot(f.n) * kappa, 0.0);
            }
        }
    }
}

TEST(EndControlPoints, CurvatureDerivativePlacementGivesTheRateOnEitherSide) {
    const Frame f;
    struct Case {
        int order;
        double kappa;
        double rate;
        bool reversedTangent;
    };
    const Case cases[] = {{4, 0.8, 0.5, false},  {4, 0.8, -2.0, false}, {4, -1.2, 0.7, false},
                          {4, -1.2, 0.7, true},  {5, 0.5, 1.3, false},  {6, -0.4, -0.9, false},
                          {6, 1.0, 0.0, true},   {4, 0.0, 0.6, false}};
    for (const Case& c : cases) {
        std::vector<Krx3DPoint> pts;
        for (int i = 0; i < c.order; ++i) {
            pts.push_back(f.Along(0.35 * i, 0.05 * i * i, 0.03 * i));
        }
        pts[1] = f.Along(0.4, 0.0, 0.0);
        PlaceCurvatureControlPoint(f.n, c.kappa, c.order, pts[0], pts[1], pts[2]);
        const Krx3DVector t = c.reversedTangent ? -f.tangent * 2.0 : f.tangent;
        const Krx3DPoint P2 = pts[2];
        PlaceCurvatureDerivativeControlPoint(f.n, t, c.kappa, c.rate, c.order, pts[0], pts[1], pts[2], pts[3]);
        EXPECT_EQ(pts[2], P2);
        const KrxNurbsMonoForm curve = ContinuityTestSupport::Bezier(pts);
        double k = 0.0;
        double kPrime = 0.0;
        ContinuityTestSupport::SignedStartCurvature(curve, f.n, t, k, kPrime);
        // (The evaluator's side rule leaves a curvature of about 1e-8 for a
        // straight start.)
        EXPECT_NEAR(k, c.kappa, 1e-7) << c.order << " " << c.kappa << " " << c.rate;
        if (c.kappa != 0.0) {
            EXPECT_NEAR(kPrime, c.rate, 1e-9) << c.order << " " << c.kappa << " " << c.rate;
        }
        // P3 keeps its position along the tangent and lies in the plane of
        // the tangent and n.
        EXPECT_NEAR((pts[3] - pts[0]).Dot(f.tangent), 0.35 * 3, 1e-12);
        EXPECT_NEAR((pts[3] - pts[0]).Dot(f.tangent.Cross(f.n)), 0.0, 1e-12);
    }
}

TEST(EndControlPoints, PlacementsLeavePointsForShortLegsAndLowOrders) {
    const Krx3DPoint P0(0, 0, 0);
    const Krx3DPoint P1(0.0005, 0, 0);
    const Krx3DPoint P2(0.7, 0.3, 0);
    Krx3DPoint P3(1, 0.4, 0.1);
    const Krx3DPoint before = P3;
    PlaceCurvatureDerivativeControlPoint(Krx3DVector(0, 1, 0), Krx3DVector(1, 0, 0), 1.0, 1.0, 4, P0, P1, P2, P3);
    EXPECT_EQ(P3, before);
    PlaceCurvatureDerivativeControlPointInPlane(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), 1.0, 4, P0, P1, P2, P3);
    EXPECT_EQ(P3, before);
    // The order factors have no value below order 3 (curvature) and 4
    // (curvature derivative): nothing is placed.
    Krx3DPoint Q2 = P2;
    PlaceCurvatureControlPoint(Krx3DVector(0, 1, 0), 1.0, 2, P0, Krx3DPoint(1, 0, 0), Q2);
    PlaceCurvatureControlPointInPlane(Krx3DVector(0, 1, 0), 1.0, 2, P0, Krx3DPoint(1, 0, 0), Q2);
    EXPECT_EQ(Q2, P2);
    PlaceCurvatureDerivativeControlPoint(Krx3DVector(0, 1, 0), Krx3DVector(1, 0, 0), 1.0, 1.0, 3, P0,
                                         Krx3DPoint(1, 0, 0), P2, P3);
    EXPECT_EQ(P3, before);
    EXPECT_TRUE(std::isfinite(Q2[0]));
}

TEST(EndControlPoints, InPlanePlacementMeasuresFromThePlaneThroughTheStart) {
    const Krx3DVector n(0, 0, 1);
    const Krx3DPoint P0(0, 0, 0);
    const Krx3DPoint P1(0.6, 0.2, 0.1);
    const double kappa = 0.7;
    const double h = (P1 - P0).SquaredLength() * kappa * 3.0 / 2.0;  // order 4

    Krx3DPoint P2(1.0, 0.5, -0.4);
    PlaceCurvatureControlPointInPlane(n, kappa, 4, P0, P1, P2);
    EXPECT_NEAR(P2[0], 1.0, 1e-15);
    EXPECT_NEAR(P2[1], 0.5, 1e-15);
    EXPECT_NEAR(P2[2], h, 1e-14);

    // A constraint plane containing n keeps P2 in it (and at the height h).
    const KrxMatPlane constraint(Krx3DPoint(0.9, 0.4, 0), Krx3DVector(1, -1, 0), n);
    P2 = Krx3DPoint(1.0, 0.5, -0.4);
    PlaceCurvatureControlPointInPlane(n, kappa, 4, P0, P1, P2, &constraint);
    EXPECT_NEAR(constraint.DistanceTo(P2), 0.0, 1e-12);
    EXPECT_NEAR(P2[2], h, 1e-12);

    // With a move direction P2 slides along it onto the height h.
    const Krx3DVector d(0.3, -0.2, 1.0);
    const Krx3DPoint start(1.0, 0.5, -0.4);
    P2 = start;
    PlaceCurvatureControlPointInPlane(n, kappa, 4, P0, P1, P2, nullptr, &d);
    EXPECT_NEAR(P2[2], h, 1e-12);
    EXPECT_NEAR(d.Cross(P2 - start).Length(), 0.0, 1e-12);

    // A direction parallel to the target plane leaves P2 where it was.
    const Krx3DVector flat(1, 1, 0);
    P2 = start;
    PlaceCurvatureControlPointInPlane(n, kappa, 4, P0, P1, P2, nullptr, &flat);
    EXPECT_EQ(P2, start);

    // The raw form, and null arrays.
    double raw[3] = {1.0, 0.5, -0.4};
    const double p0[3] = {0, 0, 0};
    const double p1[3] = {0.6, 0.2, 0.1};
    PlaceCurvatureControlPointInPlaneRaw(n, kappa, 4, p0, p1, raw);
    EXPECT_NEAR(raw[2], h, 1e-14);
    PlaceCurvatureControlPointInPlaneRaw(n, kappa, 4, nullptr, p1, raw);
    EXPECT_NEAR(raw[2], h, 1e-14);
}

TEST(EndControlPoints, InPlaneDerivativePlacementGivesTheRateOfACrossCurve) {
    // A cross curve leaving a boundary with tangent b: its tangent v is
    // perpendicular to b and to the surface normal n.
    const Krx3DVector b(0, 1, 0);
    const Krx3DVector n(0, 0, 1);
    const Krx3DVector v(1, 0, 0);
    for (double kappa : {0.9, -0.6}) {
        for (double rate : {0.4, -1.1}) {
            std::vector<Krx3DPoint> pts = {Krx3DPoint(0, 0, 0), Krx3DPoint(0.4, 0, 0), Krx3DPoint(0.75, 0.1, 0.3),
                                           Krx3DPoint(1.1, 0.05, 0.2)};
            PlaceCurvatureControlPointInPlane(n, kappa, 4, pts[0], pts[1], pts[2]);
            double raw[3] = {pts[3][0], pts[3][1], pts[3][2]};
            PlaceCurvatureDerivativeControlPointInPlaneRaw(n, b, rate, 4, pts[0].GetData(), pts[1].GetData(),
                                                           pts[2].GetData(), raw);
            pts[3] = Krx3DPoint(raw);
            EXPECT_NEAR(pts[3][0], 1.1, 1e-15);
            EXPECT_NEAR(pts[3][1], 0.05, 1e-15);
            // The derivative is that of a curve whose bending plane holds b
            // components; check against the placement on the tangent line of
            // the planar copy.
            std::vector<Krx3DPoint> planar = pts;
            for (Krx3DPoint& p : planar) {
                p[1] = 0.0;
            }
            double k = 0.0;
            double kPrime = 0.0;
            ContinuityTestSupport::SignedStartCurvature(ContinuityTestSupport::Bezier(planar), n, v, k, kPrime);
            EXPECT_NEAR(k, kappa, 1e-10);
            EXPECT_NEAR(kPrime, rate, 1e-9);
        }
    }
}

TEST(EndControlPoints, ProjectPointOnPlane) {
    const Krx3DVector normal(1, 1, 0);
    Krx3DPoint p(3, 1, 5);
    ProjectPointOnPlane(normal, Krx3DPoint(1, 0, 0), p);
    EXPECT_NEAR((p - Krx3DPoint(1, 0, 0)).Dot(normal), 0.0, 1e-14);
    EXPECT_NEAR(normal.Cross(p - Krx3DPoint(3, 1, 5)).Length(), 0.0, 1e-14);
    double raw[3] = {3, 1, 5};
    const double origin[3] = {1, 0, 0};
    ProjectPointOnPlaneRaw(normal, origin, raw);
    EXPECT_NEAR(raw[0], p[0], 1e-15);
    EXPECT_NEAR(raw[2], 5.0, 1e-15);
    ProjectPointOnPlaneRaw(normal, nullptr, raw);
    EXPECT_NEAR(raw[0], p[0], 1e-15);
}

// Control points of a straight cubic with n control points along x.
KrxNurbsMonoForm StraightCurve(int n) {
    std::vector<double> knots = {0.0};
    std::vector<int> mults = {4};
    for (int i = 1; i < n - 3; ++i) {
        knots.push_back(i * 0.1 + 0.05 * i * i);
        mults.push_back(1);
    }
    knots.push_back(knots.back() + 1.0);
    mults.push_back(4);
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < n; ++i) {
        pts.emplace_back(i, 0, 0);
    }
    return KrxNurbsMonoForm(ContinuityTestSupport::Flatten(pts), ContinuityTestSupport::Knots(4, knots, mults), 3, 1, false);
}

std::vector<double> MovedShares(const KrxNurbsMonoForm& before, const KrxNurbsMonoForm& after,
                                const Krx3DVector& delta) {
    std::vector<double> shares;
    for (int i = 0; i < before.GetNumberOfControlPoints(); ++i) {
        const Krx3DVector moved = ContinuityTestSupport::ControlPoint(after, i) - ContinuityTestSupport::ControlPoint(before, i);
        shares.push_back(moved.Dot(delta) / delta.SquaredLength());
        EXPECT_NEAR(moved.Cross(delta).Length(), 0.0, 1e-14);
    }
    return shares;
}

TEST(EndControlPoints, PropagationModesAndLaws) {
    const int n = 9;
    const KrxNurbsMonoForm base = StraightCurve(n);
    const Krx3DVector delta(0.0, 0.6, -0.3);
    const int index = 1;
    const Krx3DPoint target = ContinuityTestSupport::ControlPoint(base, index) + delta;
    const auto run = [&](int mode, bool greville, bool rigid) {
        KrxNurbsMonoForm c(base);
        PropagateControlPointMove(&c, index, target, mode, greville, rigid);
        return MovedShares(base, c, delta);
    };

    // The moved control point itself and the ones before it stay.
    for (int mode : {-1, 0, 3, 22, 33}) {
        const std::vector<double> s = run(mode, mode == 22, false);
        EXPECT_EQ(s[0], 0.0);
        EXPECT_EQ(s[1], 0.0);
    }
    // Mode 0 and a negative mode translate all following points; rigid
    // translates all but the kept ones.
    for (const std::vector<double>& s : {run(0, false, false), run(-5, true, false)}) {
        for (int i = 2; i < n; ++i) {
            EXPECT_NEAR(s[static_cast<std::size_t>(i)], 1.0, 1e-14);
        }
    }
    const std::vector<double> rigid = run(3, false, true);
    for (int i = 2; i < n; ++i) {
        EXPECT_NEAR(rigid[static_cast<std::size_t>(i)], i < n - 3 ? 1.0 : 0.0, 1e-14) << i;
    }
    // Linear law keeping the last three, and the cosine law of mode 33.
    const std::vector<double> linear = run(3, false, false);
    const std::vector<double> cosine = run(33, false, false);
    const std::vector<double> quadratic = run(31, false, false);
    const std::vector<double> root = run(32, false, false);
    for (int i = 2; i < n; ++i) {
        const double w = i < n - 3 ? double((n - 3) - i) / double((n - index) - 3) : 0.0;
        const std::size_t k = static_cast<std::size_t>(i);
        EXPECT_NEAR(linear[k], w, 1e-14) << i;
        EXPECT_NEAR(cosine[k], (1.0 - std::cos(kEndControlPointsPi * w)) * 0.5, 1e-14) << i;
        EXPECT_NEAR(quadratic[k], w * w, 1e-14) << i;
        EXPECT_NEAR(root[k], std::sqrt(w), 1e-14) << i;
    }
    // Greville weighting: the share falls with the Greville abscissa to zero
    // at the first fixed control point.
    const std::vector<double> g = run(2, true, false);
    const double g0 = base.GetGrevilleAbscissa(index);
    const double gE = base.GetGrevilleAbscissa(n - 2);
    for (int i = 2; i < n; ++i) {
        const double w = i < n - 2 ? (gE - base.GetGrevilleAbscissa(i)) / (gE - g0) : 0.0;
        EXPECT_NEAR(g[static_cast<std::size_t>(i)], w, 1e-14) << i;
    }
}

TEST(EndControlPoints, PropagationIgnoresIndicesOutsideTheMovableRange) {
    const KrxNurbsMonoForm base = StraightCurve(6);
    for (int index : {-1, 5, 6}) {
        KrxNurbsMonoForm c(base);
        PropagateControlPointMove(&c, index, Krx3DPoint(9, 9, 9), 0, false, false);
        EXPECT_TRUE(c == base) << index;
    }
    PropagateControlPointMove(nullptr, 0, Krx3DPoint(9, 9, 9), 0, false, false);
}

TEST(EndControlPoints, CartesianControlPointsOfRationalFamilies) {
    const std::vector<double> values = {0, 0, 0, 1, 1, 2, 0, 2, 4, 0, 0, 1};
    KrxNurbsMonoForm c(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    Krx3DPoint p;
    GetCartesianControlPoint(c, 1, p);
    EXPECT_EQ(p, Krx3DPoint(0.5, 1.0, 0.0));
    SetCartesianControlPoint(c, 1, Krx3DPoint(1, 1, 1));
    std::vector<double> stored;
    c.GetControlPoint(0, 1, stored);
    EXPECT_EQ(stored, (std::vector<double>{2, 2, 2, 2}));
    GetCartesianControlPoint(c, 7, p);
    EXPECT_EQ(p, Krx3DPoint());
    SetCartesianControlPoint(c, -1, Krx3DPoint(5, 5, 5));
}

}  // namespace
