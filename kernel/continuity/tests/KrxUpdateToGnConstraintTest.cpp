// G1-G3 parametrisation of curve ends and joints: the curvature quantities of
// Bezier curves built from the map, the inverse, the derivatives against
// finite differences and the least-change fits.
#include "kernel/continuity/KrxUpdateToGnConstraint.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/primitives/KrxVec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Bezier knot factors of a degree-d end (see the class comment).
struct BezierFactors {
    // The values sit in an internal slot order, so read them through Start() or End(). The two
    // lists mirror each other: degree 5 gives S = {1, 0, 0.8, 2.4, 0.48} and E = {0.48, 2.4, 0.8,
    // 0, 1}.
    double f[5];
    explicit BezierFactors(int d) {
        // The d * d in the divisor is an integer product, but the numerator is already double, so
        // no fraction is cut off: degree 5 gives 12 / 25 = 0.48.
        f[0] = (d - 1.0) * (d - 2.0) / (d * d);  // S4 / E0 slot filled below
        f[1] = 0.0;
        f[2] = (d - 1.0) / d;
        f[3] = 3.0 * (d - 1.0) / d;
        f[4] = 1.0;
    }
    // S0 .. S4 of a start.
    std::vector<double> Start() const { return {f[4], f[1], f[2], f[3], f[0]}; }
    // E0 .. E4 of an end.
    std::vector<double> End() const { return {f[0], f[3], f[2], f[1], f[4]}; }
};

// These three vectors depend on the shape of the curve and its direction of travel, not on its
// speed. Two curves with different parameter speeds can therefore be compared at a joint, which
// raw derivatives would not allow.
struct EndQuantities {
    double tangent[3];
    double kappaB[3];   // curvature binormal
    double dKappaB[3];  // its arc-length derivative
};

// Tangent, curvature binormal and its arc-length derivative from the first
// three derivatives of a curve, as plain vector calculus.
EndQuantities Measure(const KrxNurbsMonoForm& curve, double t) {
    double p[3], d1[3], d2[3], d3[3];
    // One call delivers the point and three derivatives. The point itself is not used, since the
    // measured quantities do not depend on position.
    curve.Evaluate(t, p, d1, d2, d3);
    EndQuantities q;
    // The speed is a divisor from here on, so the first derivative at t must not vanish. For a
    // Bezier end this means that the first two control points, or the last two, must differ.
    const double s = Vec3Length(d1);
    for (int i = 0; i < 3; ++i) q.tangent[i] = d1[i] / s;
    double c12[3], c13[3];
    Vec3Cross(d1, d2, c12);
    Vec3Cross(d1, d3, c13);
    const double s3 = s * s * s, s5 = s3 * s * s;
    const double dot12 = Vec3Dot(d1, d2);
    for (int i = 0; i < 3; ++i) {
        q.kappaB[i] = c12[i] / s3;
        // This is the quotient rule on (d1 x d2) / s^3. The derivative of the cross product is d1
        // x d3, because d2 x d2 vanishes, and the derivative of s^3 brings in 3 * dot12 / s^5. The
        // last division by s turns the rate per parameter into a rate per arc length.
        q.dKappaB[i] = (c13[i] / s3 - 3.0 * dot12 * c12[i] / s5) / s;
    }
    return q;
}

// The number of points is taken as the order, which makes a single span over [0, 1]: 18
// coordinates are 6 points, hence degree 5. A caller using knot factors must pass degree + 1
// points for the degree those factors were built with, otherwise the curvature checks do not
// apply.
KrxNurbsMonoForm BezierOf(const std::vector<double>& points) {
    const int order = static_cast<int>(points.size() / 3);
    return KrxNurbsMonoForm(points, KrxKnotVector(order, 0.0, 1.0, 0.001), 3, 1, false);
}

// The tolerance is absolute and applies per component. Callers pass 0.0 where a point has to come
// back bit for bit, which EXPECT_NEAR accepts for equal values.
void ExpectVectorNear(const double* a, const double* b, double tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// The end data of one test frame: unit tangent, curvature binormal kappa B
// and derivative vector d (components along B and -N give kappa' and
// kappa tau).
struct EndData {
    // T, N and B form a right-handed orthonormal frame. B is taken across T and a helper direction
    // first, and N then follows as B x T. N needs no scaling, because B and T are perpendicular
    // unit vectors.
    double T[3];
    double N[3];
    double B[3];
    // The three values are nonzero and differ from one another, so a dropped or swapped term, or a
    // wrong sign, shows up in the measured results.
    double kappa = 0.7, kappaPrime = -0.9, kappaTau = 0.35;
    double c[3];
    double d[3];
    EndData() {
        double t[3] = {0.6, -0.3, 0.5};
        Vec3Unit(t, T);
        double n0[3] = {0.1, 0.9, 0.4};
        double b[3];
        Vec3UnitCross(T, n0, b);
        Vec3Copy(b, B);
        Vec3Cross(B, T, N);
        Vec3Scale(kappa, B, c);
        // By the Frenet formulas the derivative of kappa B is kappa' B - kappa tau N. This is why
        // the tests read kappa tau back as minus the component along N.
        Vec3Combine2(kappaPrime, B, -kappaTau, N, d);
    }
};

// Checks the Jacobian of a constraint's residuals against central differences.
void CheckJacobian(KrxUpdateToGnConstraint& g, std::vector<double> x) {
    const int m = g.GetResidualCount();
    int coords = 0, n = 0;
    g.GetSizes(coords, n);
    // A curve end form works on scalars instead of points, so its column count is set here: one
    // leg length a, or the two lengths a and b. The x handed in must have exactly that many
    // entries.
    if (g.IsCurveEndForm()) n = g.HasTwoLegs() ? 2 : 1;
    KrxFullMatrix J(m, n);
    // Starting from zero makes an entry that the fill does not write count as a zero derivative,
    // which the differences below then confirm or refute.
    J.SetZero();
    // The analytic call gets its own copy, so x remains the base point of the differences whatever
    // happens to the argument.
    std::vector<double> xj = x;
    g.FillJacobian(xj.data(), J, false);
    // With central differences the truncation error is of order h^2, about 1e-12, and rounding
    // adds about 1e-16 / 1e-6 = 1e-10. Both stay well under the tolerance of the comparison; a
    // much smaller h would let rounding take over.
    const double h = 1e-6;
    std::vector<double> rp(m), rm(m);
    for (int j = 0; j < n; ++j) {
        std::vector<double> xp = x, xm = x;
        xp[j] += h;
        xm[j] -= h;
        g.ComputeResidual(xp.data(), rp.data());
        g.ComputeResidual(xm.data(), rm.data());
        for (int i = 0; i < m; ++i) {
            const double fd = (rp[i] - rm[i]) / (2 * h);
            // The tolerance is absolute for small derivatives and relative for large ones: a
            // difference quotient of 9 allows an error of 1e-5.
            EXPECT_NEAR(J.Get(i, j), fd, 1e-6 * (1.0 + std::fabs(fd))) << "row " << i << " column " << j;
        }
    }
}

TEST(KrxUpdateToGnConstraint, CurveEndCoefficientsGiveTheEndCurvatureOfABezier) {
    const EndData e;
    for (int order : {6, 8}) {
        const int d = order - 1;
        KrxUpdateToGnConstraint g2(order, e.kappa);
        KrxUpdateToGnConstraint g3(order, e.kappa, e.kappaPrime, e.kappaTau);
        // Independent closed forms of the end relations in the degree d.
        const double dd = d;
        // A Bezier end with first leg a and height h of the third point over the tangent has
        // curvature (d - 1) / d * h / a^2. Solving for h gives the coefficient d / (d - 1) *
        // kappa, which is 1.25 * 0.7 = 0.875 for order 6.
        EXPECT_NEAR(g2.GetCurveEndCoefficients()[0], dd / (dd - 1) * e.kappa, 1e-14);
        const double* c = g3.GetCurveEndCoefficients();
        EXPECT_NEAR(c[0], dd / (dd - 1) * e.kappa, 1e-14);
        EXPECT_NEAR(c[1], dd / (dd - 2) * e.kappa, 1e-14);
        EXPECT_NEAR(c[2], e.kappa * (dd / (dd - 1) - 2 * dd / (dd - 2)), 1e-14);
        EXPECT_NEAR(c[3], dd * dd / ((dd - 1) * (dd - 2)) * e.kappaPrime, 1e-14);
        EXPECT_NEAR(c[4], dd * dd / ((dd - 1) * (dd - 2)) * e.kappaTau, 1e-14);

        // A Bezier start built from the relations has the end data.
        const double a = 0.8, b = 1.5, cT = 2.1;
        // For order 6 the height is 0.875 * 0.64 = 0.56, and going back, 0.8 * 0.56 / 0.64 returns
        // the curvature 0.7.
        const double h = c[0] * a * a;
        // The N component of the fourth point depends on both leg lengths. For order 6 it is 2.4 *
        // (1.1667 * 1.5 - 1.4583 * 0.8) - 1.875 * 0.512 = 1.4 - 0.96 = 0.44.
        const double eN = 3 * a * (c[1] * b + c[2] * a) + c[3] * a * a * a;
        const double f = c[4] * a * a * a;
        // The zero fill also places the first control point at the origin, so the points below are
        // offsets from the curve end.
        std::vector<double> pts(3 * order, 0.0);
        for (int i = 0; i < 3; ++i) {
            pts[3 + i] = a * e.T[i];
            pts[6 + i] = b * e.T[i] + h * e.N[i];
            // cT can be chosen freely: the part of the third derivative along T drops out of its
            // cross product with the first derivative. Only the N and B components carry kappa'
            // and kappa tau.
            pts[9 + i] = cT * e.T[i] + eN * e.N[i] + f * e.B[i];
        }
        // Control points from index 4 on do not enter the first three derivatives at t = 0, so any
        // values serve here.
        for (int k = 4; k < order; ++k) {
            pts[3 * k] = 0.9 * k;
            pts[3 * k + 1] = std::sin(double(k));
            pts[3 * k + 2] = 0.3 * k * k * 0.1;
        }
        const EndQuantities q = Measure(BezierOf(pts), 0.0);
        ExpectVectorNear(q.tangent, e.T, 1e-12);
        ExpectVectorNear(q.kappaB, e.c, 1e-10);
        EXPECT_NEAR(Vec3Dot(q.dKappaB, e.B), e.kappaPrime, 1e-9);
        EXPECT_NEAR(-Vec3Dot(q.dKappaB, e.N), e.kappaTau, 1e-9);
    }
}

TEST(KrxUpdateToGnConstraint, SolveCurveEndWritesAConsistentRecord) {
    KrxUpdateToGnConstraint one(6, 0.4);
    // A one-leg record holds the leg length a and the height h. With kappa 0.4 and order 6 the
    // coefficient is 0.5, so this record misses its relation: 0.5 * 1.44 = 0.72 against the given
    // 0.1.
    double rec1[2] = {1.2, 0.1};
    one.SolveCurveEnd(rec1);
    // The comparison is exact, so the height has to be computed from the final length with the
    // same grouping of factors. A rearranged product may differ in the last bit and fail here.
    EXPECT_EQ(rec1[1], rec1[0] * rec1[0] * one.GetCurveEndCoefficients()[0]);
    // The record is the least-squares nearest: a stationary point of the
    // squared distance along the relation curve a -> (a, c1 a^2).
    const double c1 = one.GetCurveEndCoefficients()[0];
    const double a = rec1[0];
    // This is half the derivative of (a - 1.2)^2 + (c1 a^2 - 0.1)^2. At the input length 1.2 it is
    // 0.62 * 1.2 = 0.744, not zero, so the solver has to shorten the leg as well as raise the
    // height.
    const double grad = (a - 1.2) + (c1 * a * a - 0.1) * 2 * c1 * a;
    // The minimiser stops on its relative reduction test.
    EXPECT_NEAR(grad, 0.0, 1e-5);

    KrxUpdateToGnConstraint two(8, 0.4, -0.3, 0.2);
    const double* c = two.GetCurveEndCoefficients();
    // A consistent record stays where it is.
    const double A = 0.9, B = 1.7;
    // A two-leg record holds a, b, the height of the third point, then the N and B components of
    // the fourth. The free T component of the fourth point has no slot, as no relation restricts
    // it.
    double rec2[5] = {A, B, c[0] * A * A, (c[1] * B + A * c[2]) * 3 * A + A * A * A * c[3], A * A * A * c[4]};
    const double before[5] = {rec2[0], rec2[1], rec2[2], rec2[3], rec2[4]};
    const int code = two.SolveCurveEnd(rec2);
    EXPECT_GE(code, 1);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(rec2[i], before[i], 1e-12);
    // A perturbed record comes back consistent.
    double rec3[5] = {A, B, 0.0, 1.0, -1.0};
    two.SolveCurveEnd(rec3);
    // Height and B component are compared exactly with values formed from the returned length, not
    // the given one. The solver may move the length, so its dependent entries have to be written
    // after the last change of it.
    EXPECT_EQ(rec3[2], rec3[0] * rec3[0] * c[0]);
    EXPECT_EQ(rec3[4], rec3[0] * rec3[0] * rec3[0] * c[4]);
}

TEST(KrxUpdateToGnConstraint, StartAndEndMapsMeetTheirConditionsOnBeziers) {
    const EndData e;
    for (int continuity : {2, 3}) {
        for (bool atStart : {true, false}) {
            const int d = 7;  // degree of the test Bezier
            const BezierFactors bf(d);
            KrxUpdateToGnConstraint g;
            if (atStart) {
                if (continuity == 2) g.SetStartG2(e.T, e.c); else g.SetStartG3(e.T, e.c, e.d);
                const std::vector<double> s = bf.Start();
                g.SetStartFactorsG3(s.data());
            } else {
                if (continuity == 2) g.SetEndG2(e.T, e.c); else g.SetEndG3(e.T, e.c, e.d);
                const std::vector<double> s = bf.End();
                g.SetEndFactorsG3(s.data());
            }
            // Points of the form around S, then the parameters chosen.
            const int count = continuity + 1;
            // Points are kept in curve order for both ends, so S is the first point of a start
            // form and the last of an end form. The other entries stay zero here, since the map
            // places those points from x.
            std::vector<double> form(3 * count, 0.0);
            const double S[3] = {0.3, -1.0, 2.0};
            const int sIndex = atStart ? 0 : count - 1;
            for (int i = 0; i < 3; ++i) form[3 * sIndex + i] = S[i];
            g.SetPoints(form.data());
            // The parameters are signed positions along T, which points in curve direction at both
            // ends. Points before an end therefore have negative values, and the one nearest to S
            // comes last.
            std::vector<double> x = atStart ? std::vector<double>{0.7, 1.6, 2.4} : std::vector<double>{-2.5, -1.4, -0.6};
            if (continuity == 2) x = atStart ? std::vector<double>{0.7, 1.6} : std::vector<double>{-1.4, -0.6};
            std::vector<double> pts(3 * count);
            g.ParametersToPoints(x.data(), pts.data());
            ExpectVectorNear(pts.data() + 3 * sIndex, S, 0.0);
            // Complete a degree-d Bezier with free points on the other side.
            std::vector<double> bez(3 * (d + 1));
            // This filling serves the start case. In the end case the whole array is written again
            // below, with points running up to S.
            for (int k = 0; k <= d; ++k) {
                bez[3 * k] = S[0] + 0.5 * k;
                bez[3 * k + 1] = S[1] + std::cos(double(k));
                bez[3 * k + 2] = S[2] - 0.2 * k;
            }
            // The count points from the map fix the end derivatives that are measured: three
            // points for curvature, four for its derivative. For degree 7 and G3, the other four
            // of the eight points have no influence.
            if (atStart) {
                std::copy(pts.begin(), pts.end(), bez.begin());
            } else {
                // The end form's points in curve order end the curve.
                for (int k = 0; k <= d; ++k) {
                    bez[3 * k] = S[0] - 0.5 * (d - k) + 0.1 * std::sin(double(k));
                    bez[3 * k + 1] = S[1] + std::cos(double(k));
                    bez[3 * k + 2] = S[2] + 0.2 * (d - k);
                }
                std::copy(pts.begin(), pts.end(), bez.end() - 3 * count);
            }
            const EndQuantities q = Measure(BezierOf(bez), atStart ? 0.0 : 1.0);
            ExpectVectorNear(q.tangent, e.T, 1e-12);
            ExpectVectorNear(q.kappaB, e.c, 1e-10);
            if (continuity == 3) {
                EXPECT_NEAR(Vec3Dot(q.dKappaB, e.B), e.kappaPrime, 1e-9) << "start " << atStart;
                EXPECT_NEAR(-Vec3Dot(q.dKappaB, e.N), e.kappaTau, 1e-9) << "start " << atStart;
            }
            // The inverse recovers the parameters of points on the map.
            std::vector<double> back(x.size());
            // This closes the circle: points produced by the map must give back the parameters
            // they were made from, for both ends and both orders.
            g.PointsToParameters(pts.data(), back.data(), true);
            for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(back[i], x[i], 1e-12);
        }
    }
}

TEST(KrxUpdateToGnConstraint, SizesOfTheForms) {
    const double T[3] = {0.0, 0.0, 1.0};
    const double c[3] = {0.0, 0.0, 0.0};
    struct Case {
        int which;
        int coordinates, parameters;
    };
    // The coordinates counted for an end form leave out S, so G2 has 2 * 3 = 6, while a joint
    // counts its 2n + 1 points in full, 9, 15 and 21. Releasing S adds three parameters but no
    // coordinates, as cases 0 and 1 show. A joint of order n has 4n + 2 parameters.
    const Case cases[] = {{0, 3, 1}, {1, 3, 4}, {2, 6, 2}, {3, 9, 3}, {4, 9, 6}, {5, 15, 10}, {6, 21, 14}};
    const double f[5] = {1, 0, 1, 0, 1};
    for (const Case& k : cases) {
        KrxUpdateToGnConstraint g;
        switch (k.which) {
            case 0: g.SetStartG1(T, false); break;
            case 1: g.SetStartG1(T, true); break;
            case 2: g.SetEndG2(T, c); break;
            case 3: g.SetStartG3(T, c, c); break;
            case 4: g.SetJointG1(); break;
            case 5: g.SetJointG2(1, 1, 1, 1); break;
            default: g.SetJointG3(f, f); break;
        }
        int cc = 0, pp = 0;
        g.GetSizes(cc, pp);
        EXPECT_EQ(cc, k.coordinates);
        EXPECT_EQ(pp, k.parameters);
    }
}

TEST(KrxUpdateToGnConstraint, ZeroCurvatureVectorKeepsTheThirdPointOnTheTangentLine) {
    const double T[3] = {0.3, 0.4, -0.5};
    // Such a vector gives no usable normal direction. The setter has to accept it and yield a
    // curvature that is zero for practical purposes.
    const double tiny[3] = {1e-13, 0.0, 0.0};
    KrxUpdateToGnConstraint g;
    g.SetStartG2(T, tiny);
    EXPECT_LT(std::fabs(g.GetKappa()), 1e-12);
    const std::vector<double> form = {1, 2, 3, 0, 0, 0, 0, 0, 0};
    g.SetPoints(form.data());
    const double x[2] = {0.5, 1.2};
    double pts[9];
    g.ParametersToPoints(x, pts);
    double d[3], t[3] = {0.0, 0.0, 0.0}, cr[3];
    ASSERT_TRUE(Vec3Unit(T, t));
    // T is passed to the setter without unit length, so the test normalises it for itself. The
    // length of the cross product with a unit vector is the distance of the third point from the
    // tangent line.
    Vec3Subtract(pts + 6, pts, d);
    Vec3Cross(d, t, cr);
    EXPECT_LT(Vec3Length(cr), 1e-12);
}

TEST(KrxUpdateToGnConstraint, JacobiansMatchFiniteDifferences) {
    const EndData e;
    const BezierFactors bf(6);
    const std::vector<double> sf = bf.Start(), ef = bf.End();
    // Unlike the Bezier factors, these have nonzero S1 and E3. Terms multiplied by those two would
    // vanish for a Bezier end, and an error in their derivatives would go unnoticed.
    const double sf2[5] = {1.1, 0.2, 0.85, 1.9, 0.7};
    const double ef2[5] = {0.6, 2.1, 0.8, 0.3, 1.2};
    for (int which = 0; which < 11; ++which) {
        KrxUpdateToGnConstraint g;
        std::vector<double> x;
        std::vector<double> form;
        switch (which) {
            case 0: g.SetStartG1(e.T, false); x = {0.8}; form.assign(6, 0.0); break;
            case 1: g.SetStartG1(e.T, true); x = {0.1, -0.2, 0.05, 0.9}; form.assign(6, 0.0); break;
            case 2: g.SetEndG1(e.T, true); x = {0.1, -0.2, 0.05, -0.9}; form.assign(6, 0.0); break;
            case 3: g.SetStartG2(e.T, e.c); g.SetStartFactorsG3(sf2); x = {0.8, 1.3}; form.assign(9, 0.0); break;
            case 4: g.SetEndG3(e.T, e.c, e.d); g.SetEndFactorsG3(ef2); x = {-2.0, -1.1, -0.5}; form.assign(12, 0.0); break;
            case 5: g.SetStartG3(e.T, e.c, e.d); g.SetStartFactorsG3(sf2); x = {0.5, 1.1, 2.0}; form.assign(12, 0.0); break;
            case 6: g.SetJointG1(); x = {0.1, -0.2, 0.0, 0.0, -0.7, 0.8}; break;
            case 7: g.SetJointG2(ef2[2], ef2[4], sf2[0], sf2[2]); x = {0.1, -0.2, 0.0, 0.0, -1.5, -0.7, 0.8, 1.4, 0.3, -0.25}; break;
            case 8: g.SetJointG3(ef2, sf2); x = {0.1, -0.2, 0.0, 0.0, -2.2, -1.5, -0.7, 0.8, 1.4, 2.3, 0.3, -0.25, 0.4, 0.15}; break;
            // The curve end forms take no points, so these two cases check themselves and continue
            // with the next loop pass, skipping the point setup below the switch.
            case 9: { KrxUpdateToGnConstraint c1(6, 0.7); CheckJacobian(c1, {0.9}); continue; }
            default: { KrxUpdateToGnConstraint c2(8, 0.7, -0.4, 0.3); CheckJacobian(c2, {0.9, 1.6}); continue; }
        }
        (void)sf;
        (void)ef;
        // The end cases have sized their form in the switch. An empty form therefore marks a
        // joint, and a new end case must assign its size or it would be given joint points.
        if (form.empty()) {
            // Joint: 2n + 1 points along a bent line.
            const int count = 2 * g.GetContinuity() + 1;
            for (int k = 0; k < count; ++k) {
                // The integer division centres the points on the joint: with 7 points, index 3 has
                // x = 0 and the others run from -1.5 to 1.5.
                form.insert(form.end(), {0.5 * (k - count / 2), 0.05 * k * k, 0.1 * std::sin(double(k))});
            }
        } else {
            // This spreads the points so that no two coincide: coordinate c of point p becomes 0.3
            // p - 0.2 c, for instance (0, -0.2, -0.4) and then (0.3, 0.1, -0.1).
            for (size_t i = 0; i < form.size(); ++i) form[i] = 0.1 * i - 0.3 * (i % 3);
        }
        g.SetPoints(form.data());
        CheckJacobian(g, x);
    }
}

TEST(KrxUpdateToGnConstraint, JointMapsGiveTheSameCurvatureOnBothSides) {
    const BezierFactors bf(5);
    const std::vector<double> sf = bf.Start(), ef = bf.End();
    for (int continuity : {1, 2, 3}) {
        KrxUpdateToGnConstraint g;
        if (continuity == 1) g.SetJointG1();
        else if (continuity == 2) g.SetJointG2(ef[2], ef[4], sf[0], sf[2]);
        else g.SetJointG3(ef.data(), sf.data());
        const int count = 2 * continuity + 1;
        std::vector<double> form;
        for (int k = 0; k < count; ++k) form.insert(form.end(), {0.4 * (k - continuity), 0.03 * k * k, 0.02 * k});
        g.SetPoints(form.data());
        // The start is the parameter set that SetPoints derived, 6, 10 or 14 values. The changes
        // below move the joint away from it, so that the map is not tested just at its anchor.
        std::vector<double> x(g.GetParameterData(), g.GetParameterData() + 4 * continuity + 2);
        x[0] += 0.05;
        x[1] -= 0.04;
        x[2] = 0.1;  // tilt
        x[3] = -0.07;
        // The 2n offsets along the tangent begin at index 4, so the curvature pair follows at 4 +
        // 2n: indices 8 and 9 for G2, 10 and 11 for G3. The pair for the curvature derivative then
        // takes 12 and 13.
        if (continuity >= 2) {
            x[4 + 2 * continuity] = 0.6;
            x[5 + 2 * continuity] = -0.3;
        }
        if (continuity == 3) {
            x[12] = 0.8;
            x[13] = 0.2;
        }
        std::vector<double> pts(3 * count);
        g.ParametersToPoints(x.data(), pts.data());
        // Two degree-5 Beziers meeting at the joint.
        std::vector<double> left(18), right(18);
        for (int k = 0; k < 6; ++k) {
            for (int i = 0; i < 3; ++i) {
                left[3 * k + i] = pts[3 * continuity + i] + (k - 5) * 0.7 + 0.1 * i * k;
                right[3 * k + i] = pts[3 * continuity + i] + k * 0.6 - 0.2 * i * k;
            }
        }
        // The joint point goes into both curves. For G3, points 0 to 3 become the last four of the
        // left curve and points 3 to 6 the first four of the right one.
        std::copy(pts.begin(), pts.begin() + 3 * (continuity + 1), left.end() - 3 * (continuity + 1));
        std::copy(pts.begin() + 3 * continuity, pts.end(), right.begin());
        const EndQuantities a = Measure(BezierOf(left), 1.0);
        const EndQuantities b = Measure(BezierOf(right), 0.0);
        ExpectVectorNear(a.tangent, b.tangent, 1e-12);
        // Each quantity is compared only from the continuity order that promises it; a G1 joint
        // may well have different curvatures on its two sides.
        if (continuity >= 2) ExpectVectorNear(a.kappaB, b.kappaB, 1e-9);
        if (continuity == 3) ExpectVectorNear(a.dKappaB, b.dKappaB, 1e-8);
        // Round trip with the frame kept: same joint and tangent
        // coordinates, same offsets for points that came from the map.
        KrxUpdateToGnConstraint h;
        // The second constraint needs the same factors as the first. With others, the same points
        // would no longer satisfy its conditions, and SetPoints could not reproduce them.
        if (continuity == 1) h.SetJointG1();
        else if (continuity == 2) h.SetJointG2(ef[2], ef[4], sf[0], sf[2]);
        else h.SetJointG3(ef.data(), sf.data());
        h.SetPoints(pts.data());
        std::vector<double> p2(3 * count);
        h.GetPoints(p2.data());
        for (int i = 0; i < 3 * count; ++i) EXPECT_NEAR(p2[i], pts[i], 1e-12);
    }
}

TEST(KrxUpdateToGnConstraint, FitParametersMovesPointsOntoEachCondition) {
    const EndData e;
    const BezierFactors bf(5);
    // G1 start: the second point goes to its orthogonal projection onto the
    // tangent line (the least change).
    {
        KrxUpdateToGnConstraint g;
        g.SetStartG1(e.T, false);
        const std::vector<double> form = {1, 1, 1, 2.0, 1.5, 0.7};
        g.SetPoints(form.data());
        EXPECT_GE(g.FitParameters(), 1);
        double pts[6];
        g.GetPoints(pts);
        double d[3];
        Vec3Subtract(form.data() + 3, form.data(), d);
        double expected[3];
        // The offset (1, 0.5, -0.3) has 0.3 / 0.7 = 0.4286 of (0.6, -0.3, 0.5) as its part along
        // the tangent, so the expected point is about (1.257, 0.871, 1.214).
        Vec3AddScaled(form.data(), Vec3Dot(d, e.T), e.T, expected);
        ExpectVectorNear(pts + 3, expected, 1e-10);
    }
    // G2 and G3 starts and a G3 joint: arbitrary points, after the fit the
    // Bezier made from them meets the condition.
    for (int continuity : {2, 3}) {
        KrxUpdateToGnConstraint g;
        if (continuity == 2) g.SetStartG2(e.T, e.c); else g.SetStartG3(e.T, e.c, e.d);
        const std::vector<double> s = bf.Start();
        g.SetStartFactorsG3(s.data());
        std::vector<double> form = {0, 0, 0};
        for (int k = 1; k <= continuity; ++k) {
            form.insert(form.end(), {0.5 * k * e.T[0] + 0.1, 0.5 * k * e.T[1] - 0.05 * k, 0.5 * k * e.T[2] + 0.02});
        }
        g.SetPoints(form.data());
        std::vector<double> before(form.size()), after(form.size());
        // The points read here already satisfy the condition, because they come from the
        // parameters and not from the targets. They give the error from which the fit starts.
        g.GetPoints(before.data());
        EXPECT_GE(g.FitParameters(), 1);
        g.GetPoints(after.data());
        // Not farther from the targets than the start of the fit.
        double r0 = 0, r1 = 0;
        // The sum starts at coordinate 3, which leaves out S.
        for (size_t i = 3; i < form.size(); ++i) {
            r0 += (before[i] - form[i]) * (before[i] - form[i]);
            r1 += (after[i] - form[i]) * (after[i] - form[i]);
        }
        EXPECT_LE(r1, r0 + 1e-15);
        std::vector<double> bez = after;
        // The curve is filled up to six points because the factors belong to degree 5. Another
        // number of points would change the degree, and the same end points would then have
        // another curvature.
        for (int k = continuity + 1; k <= 5; ++k) bez.insert(bez.end(), {0.5 * k, 0.3 * std::sin(double(k)), -0.1 * k});
        const EndQuantities q = Measure(BezierOf(bez), 0.0);
        ExpectVectorNear(q.tangent, e.T, 1e-10);
        ExpectVectorNear(q.kappaB, e.c, 1e-9);
        if (continuity == 3) {
            EXPECT_NEAR(Vec3Dot(q.dKappaB, e.B), e.kappaPrime, 1e-8);
            EXPECT_NEAR(-Vec3Dot(q.dKappaB, e.N), e.kappaTau, 1e-8);
        }
    }
    {
        const std::vector<double> sf = bf.Start(), ef = bf.End();
        KrxUpdateToGnConstraint g;
        g.SetJointG3(ef.data(), sf.data());
        std::vector<double> form;
        for (int k = 0; k < 7; ++k) form.insert(form.end(), {0.4 * (k - 3), 0.04 * (k - 3) * (k - 3) + 0.01 * k, 0.03 * k});
        // Index 11 is the z coordinate of point 3, the joint, which goes from 0.09 to 0.14. The
        // given points then do not meet the conditions, and the fit has real work to do.
        form[3 * 3 + 2] += 0.05;  // a kink at the joint
        g.SetPoints(form.data());
        EXPECT_GE(g.FitParameters(), 1);
        std::vector<double> pts(21);
        g.GetPoints(pts.data());
        std::vector<double> left(18), right(18);
        for (int k = 0; k < 6; ++k) {
            for (int i = 0; i < 3; ++i) {
                left[3 * k + i] = pts[9 + i] + (k - 5) * 0.5 + 0.05 * i * k;
                right[3 * k + i] = pts[9 + i] + k * 0.5 - 0.1 * i * k;
            }
        }
        std::copy(pts.begin(), pts.begin() + 12, left.end() - 12);
        std::copy(pts.begin() + 9, pts.end(), right.begin());
        const EndQuantities a = Measure(BezierOf(left), 1.0);
        const EndQuantities b = Measure(BezierOf(right), 0.0);
        ExpectVectorNear(a.tangent, b.tangent, 1e-10);
        ExpectVectorNear(a.kappaB, b.kappaB, 1e-8);
        ExpectVectorNear(a.dKappaB, b.dKappaB, 1e-7);
    }
}

// Two overlapping G3 joint forms of seven points on a bent space curve:
// left holds the curve points 0..6 (joint at 3), right the points 5..11
// (joint at 8), so that the left form's last two points are the right
// form's first two.
void BentCurveJointPoints(std::vector<double>& left, std::vector<double>& right) {
    auto point = [](int k, double* p) {
        const double s = 0.35 * k;
        p[0] = s;
        p[1] = 0.4 * std::sin(s);
        p[2] = 0.1 * s * s;
    };
    // Any earlier contents of the two vectors are replaced. Coordinates 15 to 20 on the left and 0
    // to 5 on the right come from the same parameters, so they are equal until a test disturbs
    // them.
    left.assign(21, 0.0);
    right.assign(21, 0.0);
    for (int k = 0; k < 7; ++k) {
        point(k, &left[3 * k]);
        point(k + 5, &right[3 * k]);
    }
}

TEST(KrxUpdateToGnConstraint, CoupledJointsShareTheirCommonPoints) {
    const BezierFactors bf(5);
    const std::vector<double> sf = bf.Start(), ef = bf.End();
    // Points along a bent space curve: joint 1 at index 3, joint 2 at index 8;
    // the left joint's last two points (5, 6) are the right joint's first two.
    std::vector<double> left, right;
    BentCurveJointPoints(left, right);
    // Disturb the shared points differently on both sides.
    left[15] += 0.02;
    right[1] -= 0.015;
    right[5] += 0.01;
    KrxUpdateToGnConstraint a, b, coupled;
    a.SetJointG3(ef.data(), sf.data());
    b.SetJointG3(ef.data(), sf.data());
    a.SetPoints(left.data());
    b.SetPoints(right.data());
    // The solution is stored in a and b, whose points are read back below. The third object runs
    // the solve and needs no form of its own beforehand.
    const int code = coupled.SolveCoupled(&a, &b);
    EXPECT_GE(code, 1) << code;
    EXPECT_LE(code, 5) << code;
    std::vector<double> pa(21), pb(21);
    a.GetPoints(pa.data());
    b.GetPoints(pb.data());
    // The shared points need not match either set of disturbed targets, but the two joints have to
    // agree on them, here to 1e-7 per coordinate.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(pa[15 + i], pb[i], 1e-7) << i;
    // The points stay near their targets.
    double worst = 0.0;
    for (int i = 0; i < 21; ++i) {
        worst = std::max(worst, std::fabs(pa[i] - left[i]));
        worst = std::max(worst, std::fabs(pb[i] - right[i]));
    }
    EXPECT_LT(worst, 0.1);
    // Not G3 joints: refused.
    KrxUpdateToGnConstraint g2, other;
    g2.SetJointG2(1, 1, 1, 1);
    // Code 0 is the refusal, distinct from the codes 1 to 5 accepted for a solve above. One joint
    // of lower order is enough to cause it.
    EXPECT_EQ(other.SolveCoupled(&a, &g2), 0);
}


TEST(KrxUpdateToGnConstraint, ChainJacobianOfTwoCoupledJoints) {
    const BezierFactors bf(5);
    const std::vector<double> sf = bf.Start(), ef = bf.End();
    std::vector<double> left, right;
    BentCurveJointPoints(left, right);
    left[15] += 0.02;
    right[1] -= 0.015;
    KrxUpdateToGnConstraint a, b, coupled;
    a.SetJointG3(ef.data(), sf.data());
    b.SetJointG3(ef.data(), sf.data());
    ASSERT_GE(coupled.SolveCoupled(&a, &b), 1);
    // Anchor both joints at their solved points (zero tilt) with the
    // original targets.
    std::vector<double> pa(21), pb(21);
    a.GetPoints(pa.data());
    b.GetPoints(pb.data());
    a.SetPoints(pa.data());
    b.SetPoints(pb.data());
    a.SetTargets(left.data(), false);
    b.SetTargets(right.data(), false);
    // The chain's parameter vector is the 14 values of the left joint followed by the 14 of the
    // right one. The column basis Z uses the same row order.
    std::vector<double> x(28);
    for (int i = 0; i < 14; ++i) {
        x[static_cast<size_t>(i)] = a.GetParameterData()[i];
        x[static_cast<size_t>(14 + i)] = b.GetParameterData()[i];
    }
    KrxFullMatrix M, Z;
    coupled.FillChainJacobian(M, x.data(), &Z);
    // The rows are 21 + 21 - 6 = 36, as the shared points count once. The columns are 28 - 6 = 22:
    // the six coordinates of the two shared points remove six degrees of freedom.
    ASSERT_EQ(M.GetRowCount(), 36);
    ASSERT_EQ(M.GetColumnCount(), 22);
    ASSERT_EQ(Z.GetRowCount(), 28);
    ASSERT_EQ(Z.GetColumnCount(), 22);
    // The basis is orthonormal.
    for (int k = 0; k < 22; ++k) {
        for (int l = 0; l < 22; ++l) {
            double dot = 0.0;
            for (int i = 0; i < 28; ++i) dot += Z.Get(i, k) * Z.Get(i, l);
            EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1e-12);
        }
    }
    // Objective: the left joint's residuals and the right one's without the
    // six of the shared points; coupling: the shared points of both sides.
    auto objective = [&](const std::vector<double>& v, double* r) {
        double rr[21];
        a.ComputeResidual(v.data(), r);
        b.ComputeResidual(v.data() + 14, rr);
        // The left joint fills rows 0 to 20. Entry 6 of the right joint goes to row 21 and entry
        // 20 to row 35, so the shared points are measured against the left targets alone.
        for (int i = 6; i < 21; ++i) r[15 + i] = rr[i];
    };
    auto coupling = [&](const std::vector<double>& v, double* r) {
        double l[21], rp[21];
        a.ParametersToPoints(v.data(), l);
        b.ParametersToPoints(v.data() + 14, rp);
        for (int i = 0; i < 6; ++i) r[i] = l[15 + i] - rp[i];
    };
    const double h = 1e-6;
    for (int k = 0; k < 22; ++k) {
        std::vector<double> xp(x), xm(x);
        for (int i = 0; i < 28; ++i) {
            // Column k of M is a derivative along basis vector k, not along a single parameter, so
            // the step moves the 28 parameters together.
            xp[static_cast<size_t>(i)] += h * Z.Get(i, k);
            xm[static_cast<size_t>(i)] -= h * Z.Get(i, k);
        }
        double op[36], om[36], cp[6], cm[6];
        objective(xp, op);
        objective(xm, om);
        for (int r = 0; r < 36; ++r) {
            const double fd = (op[r] - om[r]) / (2.0 * h);
            EXPECT_NEAR(M.Get(r, k), fd, 1e-6 * (1.0 + std::fabs(fd))) << "row " << r << " column " << k;
        }
        // Moving along the basis keeps the shared points shared (first order).
        coupling(xp, cp);
        coupling(xm, cm);
        // The basis spans the directions in which the gap between the two copies of the shared
        // points has zero derivative. The points do part at second order, so a solver taking
        // finite steps along it still has to restore the match.
        for (int r = 0; r < 6; ++r) EXPECT_NEAR((cp[r] - cm[r]) / (2.0 * h), 0.0, 1e-6) << r;
    }
}

TEST(KrxUpdateToGnConstraint, ChainJacobianOfOneConstraintAtOtherParameters) {
    const EndData e;
    KrxUpdateToGnConstraint g;
    g.SetStartG3(e.T, e.c, e.d);
    const double s[5] = {1.0, 0.3, 0.8, 2.1, 0.5};
    g.SetStartFactorsG3(s);
    std::vector<double> form(12, 0.0);
    g.SetPoints(form.data());
    // The object's own parameters are saved because the next call evaluates at foreign ones. They
    // must come back unchanged to the last bit, so that asking for a Jacobian elsewhere does not
    // move the constraint.
    const std::vector<double> own(g.GetParameterData(), g.GetParameterData() + 3);
    const std::vector<double> x{0.7, 1.5, 2.2};
    KrxFullMatrix M;
    g.FillChainJacobian(M, x.data());
    // GetSizes reports 9 coordinates for this form, but the chain matrix has 12 rows, since it
    // covers S too. Rows 0 to 2 are zero, as S does not depend on the parameters.
    ASSERT_EQ(M.GetRowCount(), 12);
    ASSERT_EQ(M.GetColumnCount(), 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(g.GetParameterData()[j], own[static_cast<size_t>(j)]);
    const double h = 1e-6;
    for (int j = 0; j < 3; ++j) {
        std::vector<double> xp(x), xm(x);
        xp[static_cast<size_t>(j)] += h;
        xm[static_cast<size_t>(j)] -= h;
        double pp[12], pm[12];
        g.ParametersToPoints(xp.data(), pp);
        g.ParametersToPoints(xm.data(), pm);
        for (int r = 0; r < 12; ++r) {
            EXPECT_NEAR(M.Get(r, j), (pp[r] - pm[r]) / (2.0 * h), 1e-7) << r << " " << j;
        }
    }
}

TEST(KrxUpdateToGnConstraint, InPlaneFormsKeepTheirPointsInThePlane) {
    const EndData e;
    const double S[3] = {0.3, -1.0, 2.0};
    // In-plane direction: the principal normal, disturbed along T (the
    // setter keeps only its part across T).
    double W[3];
    // With the T part removed, W gives N again. The plane through S is then spanned by T and N,
    // and B is its normal, which the plane check below relies on.
    Vec3Combine2(1.0, e.N, 0.4, e.T, W);
    for (bool atStart : {true, false}) {
        const int d = 6;
        const BezierFactors bf(d);
        KrxUpdateToGnConstraint g;
        if (atStart) {
            g.SetStartInPlane(S, e.T, W, e.kappa);
            g.SetStartFactorsG2(bf.Start()[0], bf.Start()[2]);
        } else {
            g.SetEndInPlane(S, e.T, W, e.kappa);
            g.SetEndFactorsG2(bf.End()[2], bf.End()[4]);
        }
        ASSERT_TRUE(g.IsInPlane());
        int coordinates = 0, parameters = 0;
        g.GetSizes(coordinates, parameters);
        EXPECT_EQ(coordinates, 9);
        EXPECT_EQ(parameters, 3);
        // The in-plane form has one point more than an ordinary G2 end: S and three others, hence
        // 9 coordinates. Buffers for its points need 12 values.
        EXPECT_EQ(g.GetPointCount(), 4);
        // Targets off the plane; S in place.
        std::vector<double> targets(12);
        for (int k = 0; k < 4; ++k) {
            const double sign = atStart ? 1.0 : -1.0;
            const int fromS = atStart ? k : 3 - k;
            for (int i = 0; i < 3; ++i) {
                // The B term lifts the targets off the plane by 0.02 per step from S, up to 0.06,
                // so the fit cannot simply return them.
                targets[static_cast<size_t>(3 * k + i)] =
                    S[i] + sign * 0.5 * fromS * e.T[i] + 0.05 * fromS * fromS * e.N[i] + 0.02 * fromS * e.B[i];
            }
        }
        g.SetPoints(targets.data());
        const int code = g.FitParameters();
        EXPECT_GE(code, 1);
        std::vector<double> pts(12);
        g.GetPoints(pts.data());
        const int sIndex = atStart ? 0 : 3;
        ExpectVectorNear(&pts[static_cast<size_t>(3 * sIndex)], S, 0.0);
        for (int k = 0; k < 4; ++k) {
            double rel[3];
            Vec3Subtract(&pts[static_cast<size_t>(3 * k)], S, rel);
            EXPECT_NEAR(Vec3Dot(rel, e.B), 0.0, 1e-12) << "point " << k << " in the plane";
        }
        // A Bezier through the points has the prescribed curvature at S,
        // in the plane.
        std::vector<double> bez(3 * (d + 1));
        for (int k = 0; k <= d; ++k) {
            const int fromS = atStart ? k : d - k;
            for (int i = 0; i < 3; ++i) {
                // The filler points have no B component and lie in the plane as well. Three of the
                // seven survive the copy below, and they do not affect the curvature at S.
                bez[static_cast<size_t>(3 * k + i)] =
                    S[i] + (atStart ? 0.45 : -0.45) * fromS * e.T[i] + 0.03 * fromS * fromS * e.N[i];
            }
        }
        if (atStart) {
            std::copy(pts.begin(), pts.end(), bez.begin());
        } else {
            std::copy(pts.begin(), pts.end(), bez.end() - 12);
        }
        const EndQuantities q = Measure(BezierOf(bez), atStart ? 0.0 : 1.0);
        ExpectVectorNear(q.tangent, e.T, 1e-12);
        ExpectVectorNear(q.kappaB, e.c, 1e-10);
        // Derivatives and inverse.
        std::vector<double> x(g.GetParameterData(), g.GetParameterData() + 3);
        CheckJacobian(g, x);
        std::vector<double> back(3);
        g.PointsToParameters(pts.data(), back.data(), true);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[static_cast<size_t>(i)], x[static_cast<size_t>(i)], 1e-12);
        // Another setter leaves the in-plane form.
        g.SetStartG2(e.T, e.c);
        EXPECT_FALSE(g.IsInPlane());
        // The point count drops from 4 to 3 with the change of form, so sizes asked for earlier no
        // longer hold and have to be queried again.
        EXPECT_EQ(g.GetPointCount(), 3);
    }
}

}  // namespace
