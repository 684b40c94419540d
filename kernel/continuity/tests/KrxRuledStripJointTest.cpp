// The tangent joint of two ruled strips: the two numeric helpers against
// their closed forms, the joint measured by the normals of both strips along
// the common ruling, and the inputs that leave the strips as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/continuity/KrxRuledStripJoint.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double RuledStripkDeg = 3.14159265358979323846 / 180.0;

TEST(PointAtDistanceRatio, ClosedFormsOnALine) {
    double s = -1.0;
    // The roots are 5 and 7/3; the one of smaller magnitude is taken.
    ASSERT_TRUE(PointAtDistanceRatio(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(3, 0, 0), 2.0, s));
    EXPECT_NEAR(s, 7.0 / 3.0, 1e-14);
    const Krx3DPoint X(s, 0, 0);
    EXPECT_NEAR(X.DistanceTo(Krx3DPoint(1, 0, 0)), 2.0 * X.DistanceTo(Krx3DPoint(3, 0, 0)), 1e-13);
}

TEST(PointAtDistanceRatio, RatioOneGivesTheEquidistantPointOfTheRay) {
    const Krx3DPoint P(0.5, -0.2, 0.1), A(2.0, 1.0, 0.0), B(-1.0, 2.0, 1.5);
    double s = 0.0;
    ASSERT_TRUE(PointAtDistanceRatio(P, A, B, 1.0, s));
    const Krx3DPoint X = P + (A - P).GetNormalized() * s;
    EXPECT_NEAR(X.DistanceTo(A), X.DistanceTo(B), 1e-12);
    // Along a ray that cannot reach an equidistant point (A and B mirror
    // images across the ray's line) s stays 0.
    ASSERT_TRUE(PointAtDistanceRatio(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 0, 0), 1.0, s));
    EXPECT_EQ(s, 0.0);
}

TEST(PointAtDistanceRatio, NoRealRootAndDegenerateInputs) {
    double s = 5.0;
    // Far from both: no point of the line through P and A has the ratio.
    EXPECT_FALSE(PointAtDistanceRatio(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 10, 0), 20.0, s));
    EXPECT_EQ(s, 0.0);
    s = 5.0;
    EXPECT_FALSE(PointAtDistanceRatio(Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1), Krx3DPoint(3, 0, 0), 2.0, s));
    EXPECT_EQ(s, 0.0);
}

TEST(DecomposeVector, CoefficientsOfTheProjection) {
    double a = 0.0, b = 0.0;
    const Krx3DVector p(1.0, 0.0, 0.0), q(0.0, 2.0, 0.0);
    DecomposeVector(p, q, p * 2.0 + q * 3.0, a, b);
    EXPECT_NEAR(a, 2.0, 1e-15);
    EXPECT_NEAR(b, 3.0, 1e-15);
    // Not perpendicular, and r out of the plane: the least-squares pair is
    // the one of r's projection.
    const Krx3DVector p2(1.0, 1.0, 0.0), q2(0.3, -1.0, 0.0);
    DecomposeVector(p2, q2, p2 * -1.5 + q2 * 0.25 + Krx3DVector(0, 0, 4.0), a, b);
    EXPECT_NEAR(a, -1.5, 1e-14);
    EXPECT_NEAR(b, 0.25, 1e-14);
    a = b = 7.0;
    DecomposeVector(p, p * -3.0, Krx3DVector(1, 2, 3), a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

// A strip of two rows over U control points (order 4, single span).
KrxNurbsDiPar RuledStripStrip(const std::vector<Krx3DPoint>& row0, const std::vector<Krx3DPoint>& row1) {
    std::vector<double> net;
    for (std::size_t i = 0; i < row0.size(); ++i) {
        net.insert(net.end(), {row0[i][0], row0[i][1], row0[i][2], row1[i][0], row1[i][1], row1[i][2]});
    }
    return KrxNurbsDiPar(net, KrxKnotVector(static_cast<int>(row0.size()), 0.0, 1.0, 0.001),
                         KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

Krx3DVector RuledStripNormal(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DVector su, sv;
    s.EvaluateFirstTo(uv, su, sv);
    return su.Cross(sv).GetNormalized();
}

Krx3DPoint RuledStripPoint(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// The largest angle between the strips' normals along the common ruling.
double RuledStripJointAngle(const KrxNurbsDiPar& A, const KrxNurbsDiPar& B) {
    double worst = 0.0;
    for (int k = 0; k <= 20; ++k) {
        const double v = k / 20.0;
        worst = std::fmax(worst, RuledStripNormal(A, 1.0, v).AngleTo(RuledStripNormal(B, 0.0, v)));
    }
    return worst;
}

struct RuledStripStripPair {
    KrxNurbsDiPar A, B;
};

// Row 0 runs straight across the joint; row 1 of the second strip leaves it
// with a kink. The cross derivatives along row 0 differ in length by the
// given factor.
RuledStripStripPair RuledStripKinkedPair(double rise, double lengthFactor) {
    const double k = lengthFactor;
    RuledStripStripPair p{RuledStripStrip({{-3, 0, 0}, {-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}}, {{-3, 1, 0}, {-2, 1, 0}, {-1, 1, 0}, {0, 1, 0}}),
                RuledStripStrip({{0, 0, 0}, {k, 0, 0}, {2 * k, 0, 0}, {3 * k, 0, 0}},
                      {{0, 1, 0}, {k, 1, rise}, {2 * k, 1, 1.6 * rise}, {3 * k, 1, 2 * rise}})};
    return p;
}

TEST(AlignRuledStripJoint, KinkedJointBecomesTangent) {
    for (double rise : {0.2, 0.4}) {
        for (double factor : {1.0, 1.5, 0.7}) {
            RuledStripStripPair p = RuledStripKinkedPair(rise, factor);
            const double before = RuledStripJointAngle(p.A, p.B);
            ASSERT_GT(before, 5.0 * RuledStripkDeg);
            ASSERT_TRUE(AlignRuledStripJoint(&p.A, &p.B, 0.0, 3)) << rise << " " << factor;
            // The strips still share the ruling ...
            for (double v : {0.0, 0.5, 1.0}) {
                EXPECT_LT(RuledStripPoint(p.A, 1.0, v).DistanceTo(RuledStripPoint(p.B, 0.0, v)), 1e-12);
            }
            // ... and now meet tangentially along it.
            EXPECT_LT(RuledStripJointAngle(p.A, p.B), 0.5 * RuledStripkDeg) << rise << " " << factor << " from " << before;
            // Row 0 is never touched.
            Krx3DPoint q;
            p.A.GetControlPoint(3, 0, q);
            EXPECT_EQ(q.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0);
        }
    }
}

TEST(AlignRuledStripJoint, StripsNotTwoRowsWideAreRefused) {
    RuledStripStripPair p = RuledStripKinkedPair(0.3, 1.0);
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {double(i), double(j), 0.1 * i * j});
        }
    }
    KrxNurbsDiPar three(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
    const KrxNurbsDiPar threeBefore(three), bBefore(p.B);
    EXPECT_FALSE(AlignRuledStripJoint(&three, &p.B, 0.0, 3));
    EXPECT_TRUE(three.IsEqual(threeBefore, 0.0));
    EXPECT_TRUE(p.B.IsEqual(bBefore, 0.0));
    EXPECT_FALSE(AlignRuledStripJoint(nullptr, &p.B, 0.0, 3));
}

TEST(AlignRuledStripJoint, DegenerateJointsMoveNothing) {
    // A row 1 whose last two control points coincide, and a strip whose
    // row 0 has a zero cross derivative at the joint.
    RuledStripStripPair coincident = RuledStripKinkedPair(0.3, 1.0);
    coincident.A.SetControlPoint(2, 1, Krx3DPoint(0, 1, 0));
    RuledStripStripPair collapsed = RuledStripKinkedPair(0.3, 1.0);
    collapsed.B.SetControlPoint(1, 0, Krx3DPoint(0, 0, 0));
    for (RuledStripStripPair* p : {&coincident, &collapsed}) {
        const KrxNurbsDiPar a(p->A), b(p->B);
        EXPECT_FALSE(AlignRuledStripJoint(&p->A, &p->B, 0.0, 3));
        EXPECT_TRUE(p->A.IsEqual(a, 0.0));
        EXPECT_TRUE(p->B.IsEqual(b, 0.0));
    }
}

}  // namespace
