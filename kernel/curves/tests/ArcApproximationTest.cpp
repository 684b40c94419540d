#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx2AxesArray.h"

namespace {

// An arc of radius r about the origin in the plane spanned by the unit
// vectors e1, e2, from angle 0 to angle span.
struct Arc {
    double r;
    double span;
    double e1[3];
    double e2[3];
    void At(double theta, double* out) const {
        for (int i = 0; i < 3; ++i) out[i] = r * (std::cos(theta) * e1[i] + std::sin(theta) * e2[i]);
    }
    void Tangent(double theta, double* out) const {
        for (int i = 0; i < 3; ++i) out[i] = r * (-std::sin(theta) * e1[i] + std::cos(theta) * e2[i]);
    }
};

Arc TiltedArc(double r, double span) {
    const double s = 1.0 / std::sqrt(2.0);
    Arc a{r, span, {s, 0.0, s}, {0.0, 1.0, 0.0}};
    return a;
}

// The Bezier segment of the given control points as a curve family on [0, 1].
HevKrRefPtr<KrxNurbsMonoForm> Bezier(const std::vector<double>& points) {
    const int order = static_cast<int>(points.size() / 3);
    KrxKnotVector knots(order, 0.0, 1.0, 0.001);
    return HevKrMakeRef<KrxNurbsMonoForm>(points, knots, 3, 1, false);
}

double CurvatureAt(KrxNurbsMonoForm& curve, double t) {
    double p[3], d1[3], d2[3];
    curve.Evaluate(t, p, d1, d2);
    return CurvatureFromDerivatives(d1, d2);
}

double MaxRadialDeviation(KrxNurbsMonoForm& curve, double r) {
    double worst = 0.0;
    for (int k = 0; k <= 2000; ++k) {
        double p[3];
        curve.Evaluate(k / 2000.0, p);
        worst = std::max(worst, std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - r));
    }
    return worst;
}

std::vector<double> Order6Polygon(const Arc& arc) {
    std::vector<double> pts(18, 0.0);
    double t[3];
    arc.At(0.0, &pts[0]);
    arc.Tangent(0.0, t);
    for (int i = 0; i < 3; ++i) pts[3 + i] = pts[i] + t[i];
    arc.At(arc.span, &pts[15]);
    KrxOrder6Circle::Compute(&pts[0], &pts[3], &pts[6], &pts[9], &pts[12], &pts[15]);
    return pts;
}

std::vector<double> Order8Polygon(const Arc& arc, bool simple) {
    std::vector<double> pts(24, 0.0);
    double t[3];
    arc.At(0.0, &pts[0]);
    arc.Tangent(0.0, t);
    for (int i = 0; i < 3; ++i) pts[3 + i] = pts[i] + t[i];
    arc.At(arc.span, &pts[21]);
    KrxOrder8Circle::Compute(pts.data(), simple);
    return pts;
}

}  // namespace

TEST(ArcApproximation, Order6QuarterCircleIsSymmetricAndMeetsTheArc) {
    Krx2AxesArray a(6, 3);
    const double rows[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    a.SetRow(rows[0], 0);
    a.SetRow(rows[1], 1);
    a.SetRow(rows[2], 5);
    KrxOrder6Circle::Compute(a);
    ASSERT_EQ(a.GetRowCount(), 6);
    // Mirror symmetry about x = y: point k and point 5 - k swap coordinates.
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(a.Get(k, 0), a.Get(5 - k, 1), 1e-9);
        EXPECT_NEAR(a.Get(k, 2), 0.0, 1e-15);
    }
    std::vector<double> pts(a.GetData(), a.GetData() + 18);
    auto curve = Bezier(pts);
    double mid[3];
    curve->Evaluate(0.5, mid);
    EXPECT_NEAR(mid[0], std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(mid[1], std::sin(M_PI / 4), 1e-9);
    for (double t : {0.0, 0.5, 1.0}) EXPECT_NEAR(CurvatureAt(*curve, t), 1.0, 1e-6) << t;
}

// Curvature 1/R at both ends and the middle, end tangents along the arc and a
// small radial deviation, over a range of arc angles in a tilted plane.
TEST(ArcApproximation, CurvatureAndDeviationOverArcAngles) {
    struct Case {
        double degrees;
        double tol6;  // bound on the order-6 radial deviation in units of R
        double tol8;
    };
    const Case cases[] = {{10, 1e-9, 1e-9}, {45, 1e-7, 1e-9}, {90, 1e-5, 1e-7},
                          {120, 1e-4, 1e-6}, {170, 1e-3, 1e-5}, {250, 1e-2, 1e-3}};
    const double r = 2.5;
    for (const Case& c : cases) {
        const Arc arc = TiltedArc(r, c.degrees * M_PI / 180.0);
        for (int order : {6, 8}) {
            auto pts = order == 6 ? Order6Polygon(arc) : Order8Polygon(arc, false);
            auto curve = Bezier(pts);
            for (double t : {0.0, 0.5, 1.0}) {
                EXPECT_NEAR(CurvatureAt(*curve, t) * r, 1.0, 1e-5) << order << " " << c.degrees << " t=" << t;
            }
            double p[3], d1[3], tangent[3];
            curve->Evaluate(1.0, p, d1);
            arc.Tangent(arc.span, tangent);
            const double cosine = (d1[0] * tangent[0] + d1[1] * tangent[1] + d1[2] * tangent[2]) /
                                  std::sqrt((d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]) *
                                            (tangent[0] * tangent[0] + tangent[1] * tangent[1] +
                                             tangent[2] * tangent[2]));
            EXPECT_NEAR(cosine, 1.0, 1e-12);
            const double deviation = MaxRadialDeviation(*curve, r) / r;
            std::printf("order %d, %5.1f deg: max radial deviation %.3e R\n", order, c.degrees, deviation);
            EXPECT_LT(deviation, order == 6 ? c.tol6 : c.tol8) << order << " " << c.degrees;
        }
    }
}

TEST(ArcApproximation, Order6CollinearTangentGivesFifthsOfTheChord) {
    double p0[3] = {0, 0, 0}, a[3] = {3, 0, 0}, b2[3], b3[3], b4[3], q[3] = {10, 0, 0};
    KrxOrder6Circle::Compute(p0, a, b2, b3, b4, q);
    const double* inner[4] = {a, b2, b3, b4};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(inner[k][0], 2.0 * (k + 1), 1e-12);
        EXPECT_EQ(inner[k][1], 0.0);
    }
}

TEST(ArcApproximation, Order6AcceptsThreeHundredDegreesAndRejectsMore) {
    const Arc wide = TiltedArc(1.0, 300.0 * M_PI / 180.0);  // C = cos 150 deg
    auto pts = Order6Polygon(wide);
    auto curve = Bezier(pts);
    EXPECT_NEAR(CurvatureAt(*curve, 0.5), 1.0, 1e-5);

    // C = -0.9: tangent at 154 degrees from the chord.
    const double angle = std::acos(-0.9);
    double p0[3] = {0, 0, 0}, a[3] = {std::cos(angle), std::sin(angle), 0}, q[3] = {1, 0, 0};
    double b2[3] = {7, 7, 7}, b3[3] = {7, 7, 7}, b4[3] = {7, 7, 7};
    double aBefore[3] = {a[0], a[1], a[2]};
    EXPECT_THROW(KrxOrder6Circle::Compute(p0, a, b2, b3, b4, q), HevKrException);
    EXPECT_EQ(b2[0], 7.0);
    EXPECT_EQ(a[0], aBefore[0]);
    double same[3] = {0, 0, 0};
    EXPECT_THROW(KrxOrder6Circle::Compute(p0, a, b2, b3, b4, same), HevKrException);
}

TEST(ArcApproximation, Order6SmallArcUsesStartValues) {
    // S below 0.01: no solve, l = 0.8 S / (C + 1); still a close arc.
    const Arc tiny = TiltedArc(1.0, 0.01);
    auto pts = Order6Polygon(tiny);
    auto curve = Bezier(pts);
    EXPECT_LT(MaxRadialDeviation(*curve, 1.0), 1e-10);
    const double s = std::sin(0.005), c = std::cos(0.005);
    const double leg = std::sqrt(std::pow(pts[3] - pts[0], 2) + std::pow(pts[4] - pts[1], 2) +
                                 std::pow(pts[5] - pts[2], 2));
    EXPECT_NEAR(leg, 0.8 * s / (c + 1.0), 1e-12);
}

TEST(ArcApproximation, Order8RejectsDegenerateChords) {
    std::vector<double> pts(24, 0.0);
    pts[3] = 1.0;  // tangent point
    EXPECT_THROW(KrxOrder8Circle::Compute(pts.data(), false), HevKrException);
    pts[21] = 0.0005;
    EXPECT_THROW(KrxOrder8Circle::Compute(pts.data(), false), HevKrException);
    EXPECT_EQ(pts[6], 0.0);  // nothing written
}

TEST(ArcApproximation, Order8HalfCircleIsSymmetricWithMiddleAtHeightR) {
    const double r = 3.0;
    Arc half{r, M_PI, {1, 0, 0}, {0, 1, 0}};
    auto pts = Order8Polygon(half, false);
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(pts[3 * k], -pts[3 * (7 - k)], 1e-9) << k;
        EXPECT_NEAR(pts[3 * k + 1], pts[3 * (7 - k) + 1], 1e-9) << k;
    }
    auto curve = Bezier(pts);
    double mid[3];
    curve->Evaluate(0.5, mid);
    EXPECT_NEAR(mid[0], 0.0, 1e-9);
    EXPECT_NEAR(mid[1], r, 1e-9);
    for (double t : {0.0, 0.5, 1.0}) EXPECT_NEAR(CurvatureAt(*curve, t) * r, 1.0, 1e-5);
}

TEST(ArcApproximation, Order8NearlyStraightArcGetsSeventhsAndOffsets) {
    const double span = 1e-6;  // S = sin(span / 2) < 1e-6
    const double r = 1e4;  // chord 0.01, above the 0.001 limit
    Arc arc{r, span, {1, 0, 0}, {0, 1, 0}};
    auto pts = Order8Polygon(arc, false);
    double u[3], tp[3];
    const double len = 2.0 * r * std::sin(span / 2);
    for (int i = 0; i < 3; ++i) u[i] = (pts[21 + i] - pts[i]) / len;
    const double t[3] = {0, 1, 0};
    const double tu = t[0] * u[0] + t[1] * u[1] + t[2] * u[2];
    for (int i = 0; i < 3; ++i) tp[i] = t[i] - tu * u[i];
    const double h = len / 21.0;
    const double offsets[6] = {3, 5, 6, 6, 5, 3};
    for (int k = 1; k <= 6; ++k) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pts[3 * k + i], pts[i] + k * len / 7.0 * u[i] + offsets[k - 1] * h * tp[i], 1e-9);
        }
    }
}

TEST(ArcApproximation, Order8SimpleModeKeepsTangentsAndStaysNearTheArc) {
    for (double degrees : {30.0, 90.0, 180.0}) {
        Arc arc = TiltedArc(1.0, degrees * M_PI / 180.0);
        auto pts = Order8Polygon(arc, true);
        for (double v : pts) ASSERT_TRUE(std::isfinite(v)) << degrees;
        auto curve = Bezier(pts);
        EXPECT_LT(MaxRadialDeviation(*curve, 1.0), 0.05) << degrees;
        // The first leg lies along the start tangent.
        const double leg[3] = {pts[3] - pts[0], pts[4] - pts[1], pts[5] - pts[2]};
        double tangent[3];
        arc.Tangent(0.0, tangent);
        const double cross = std::hypot(leg[1] * tangent[2] - leg[2] * tangent[1],
                                        leg[2] * tangent[0] - leg[0] * tangent[2],
                                        leg[0] * tangent[1] - leg[1] * tangent[0]);
        EXPECT_NEAR(cross, 0.0, 1e-12);
    }
    // A concave tangent (C < 0) on a curved arc is refused in simple mode.
    Arc wide = TiltedArc(1.0, 200.0 * M_PI / 180.0);
    EXPECT_THROW(Order8Polygon(wide, true), HevKrException);
}

TEST(ArcApproximation, ReusedObjectGivesTheSameResult) {
    KrxOrder6Circle arc6;
    const Arc quarter = TiltedArc(1.0, M_PI / 2);
    auto first = Order6Polygon(quarter);
    for (int round = 0; round < 2; ++round) {
        std::vector<double> pts(18, 0.0);
        double t[3];
        quarter.At(0.0, &pts[0]);
        quarter.Tangent(0.0, t);
        for (int i = 0; i < 3; ++i) pts[3 + i] = pts[i] + t[i];
        quarter.At(quarter.span, &pts[15]);
        arc6.ComputeControlPointsFromCoords(&pts[0], &pts[3], &pts[6], &pts[9], &pts[12], &pts[15]);
        for (int k = 0; k < 18; ++k) EXPECT_NEAR(pts[k], first[k], 1e-12);
    }
}

// The static construction keeps one solver for all its arcs: each arc comes
// out bit for bit as a construction of its own gives it, whatever came
// before (arcs of every branch taken in turn, a refused chord between them),
// and the solved arcs lie on their circles.
TEST(ArcApproximation, Order6ArcsOfTheSharedConstructionAreThoseOfAFreshOne) {
    struct Case {
        double r, span;
        bool tilted;
    };
    // Solved (span well above 0.01 rad), nearly straight (the closed forms
    // below 1e-7 and 1e-12 of turn across the chord), wide and tight arcs.
    const Case cases[] = {{5.0, M_PI / 2, false}, {0.3, 2.9, true},   {120.0, 1e-3, false}, {7.0, 1e-9, true},
                          {2.0, 1e-14, false},   {6.0, M_PI / 3, true}, {1e3, 0.02, false},  {4.0, 2.0, true},
                          {9.0, 0.011, true},    {0.01, 1.2, false}};
    auto inputs = [](const Case& c, double* p0, double* a, double* q) {
        const Arc arc = c.tilted ? TiltedArc(c.r, c.span) : Arc{c.r, c.span, {1, 0, 0}, {0, 1, 0}};
        double t[3];
        arc.At(0.0, p0);
        arc.Tangent(0.0, t);
        for (int i = 0; i < 3; ++i) a[i] = p0[i] + t[i];
        arc.At(c.span, q);
    };
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
            // Backwards in the second round: other arcs come before each.
            const Case& c = cases[round == 1 ? sizeof(cases) / sizeof(cases[0]) - 1 - k : k];
            SCOPED_TRACE(testing::Message() << "r " << c.r << ", span " << c.span << ", round " << round);
            double p0[3], a[3], q[3], b2[3], b3[3], b4[3];
            inputs(c, p0, a, q);
            double fa[3] = {a[0], a[1], a[2]}, f2[3], f3[3], f4[3];
            KrxOrder6Circle fresh;
            fresh.ComputeControlPointsFromCoords(p0, fa, f2, f3, f4, q);
            KrxOrder6Circle::Compute(p0, a, b2, b3, b4, q);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(a[i], fa[i]);
                EXPECT_EQ(b2[i], f2[i]);
                EXPECT_EQ(b3[i], f3[i]);
                EXPECT_EQ(b4[i], f4[i]);
            }
            if (c.span > 0.05) {
                const std::vector<double> pts = {p0[0], p0[1], p0[2], a[0],  a[1],  a[2],  b2[0], b2[1], b2[2],
                                                 b3[0], b3[1], b3[2], b4[0], b4[1], b4[2], q[0],  q[1],  q[2]};
                EXPECT_LT(MaxRadialDeviation(*Bezier(pts), c.r), 1e-3 * c.r);
            }
            // A chord too short to divide by is refused and leaves the
            // construction as good as before for the next arc.
            if (round == 2) {
                double z[3] = {p0[0], p0[1], p0[2]}, za[3] = {a[0], a[1], a[2]}, x2[3], x3[3], x4[3];
                EXPECT_THROW(KrxOrder6Circle::Compute(z, za, x2, x3, x4, z), HevKrException);
            }
        }
    }
}
