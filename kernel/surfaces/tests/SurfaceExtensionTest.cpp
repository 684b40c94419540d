// The damped extension of kernel surfaces beyond their parameter domain:
// continuity with the surface at every side and corner, the damping law and
// its weights, straight continuation beyond the damping length.
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceDerivativeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Nets here grow with the square of the U index.
KrxNurbsDiPar SurfaceExtensionRandomSurface(const KrxKnotVector& ku, const KrxKnotVector& kv, int geometricDim, bool rational,
                            unsigned long long seed) {
    return SurfaceDerivativeTestSupport::RandomNetSurface(ku, kv, geometricDim, rational, seed, true);
}

// Relative tolerance for large values and absolute for small ones: an array whose largest entry is
// 250 is compared within 250 times the tolerance, one whose largest is 0.01 within the tolerance
// itself, so a derivative near zero does not demand impossible precision.
double Scale(const SurfaceDerivativeTestSupport::Partials& p, int k) { return std::max(1.0, SurfaceDerivativeTestSupport::MaxAbs(p, k)); }

void SurfaceExtensionExpectDerivativesMatchDifferences(const KrxNurbsDiPar& s, double u, double v, int maxOrder, double h,
                                       double relTol) {
    SurfaceDerivativeTestSupport::ExpectDerivativesMatchDifferences(s, u, v, maxOrder, h, relTol, true);
}

// Point and every partial derivative of total order at most 3 at `outside`
// tend to those at `boundary` (evaluated inside, on the domain boundary).
void ExpectJoins(const KrxNurbsDiPar& s, double bu, double bv, double ou, double ov, double tol) {
    // The reference is taken exactly on the boundary and the other sample just outside, so the two
    // evaluations run through different branches, and a mismatch means that the extension does not
    // start from the derivatives at the side.
    const SurfaceDerivativeTestSupport::Partials in = SurfaceDerivativeTestSupport::EvaluateAll(s, bu, bv);
    const SurfaceDerivativeTestSupport::Partials out = SurfaceDerivativeTestSupport::EvaluateAll(s, ou, ov);
    // The join stops at third order because the damping law gives no more: the weight 1 - 3e^2 +
    // 2e^3 of the second derivative, with e the distance over L, has slope 0 at the side but
    // second derivative -6/L^2 there, so fourth derivatives across the side jump in general.
    for (int k = 0; k < SurfaceDerivativeTestSupport::kOrderStart[4]; ++k) {
        const double scale = Scale(in, k);
        for (int c = 0; c < in.dim; ++c) {
            EXPECT_NEAR(out[k][c], in[k][c], tol * scale)
                << "array " << k << " coordinate " << c << " from (" << bu << "," << bv << ") to (" << ou << ","
                << ov << ")";
        }
    }
}

}  // namespace

// The six outputs of each weight function form a chain, each the derivative in t of the one
// before: the first weights the point, the second the first derivative, the third the second
// derivative and so on. Central differences of output k must therefore reproduce output k + 1,
// which catches a slip in any single formula.
TEST(SurfaceExtension, WeightsFollowTheirDerivativeChain) {
    const double L = 0.8;
    const double h = 1e-5;
    // All distances keep well clear of 0 and of plus or minus L = 0.8, where the law changes its
    // piece. A difference reaching across one of these would mix two formulas and fail for the
    // higher outputs; 0.75 + 1e-5 is still inside.
    for (double t : {-0.7, -0.35, -0.05, 0.1, 0.4, 0.75}) {
        // The first index picks the weight family, 0 for the boundary's second derivative and 1
        // for its third; Wp and Wm hold the same weights at t + h and t - h.
        double W[2][6];
        double Wp[2][6];
        double Wm[2][6];
        ExtrapolationWeightsSecondDerivative(t, L, W[0][0], W[0][1], W[0][2], W[0][3], &W[0][4], &W[0][5]);
        ExtrapolationWeightsThirdDerivative(t, L, W[1][0], W[1][1], W[1][2], W[1][3], &W[1][4], &W[1][5]);
        ExtrapolationWeightsSecondDerivative(t + h, L, Wp[0][0], Wp[0][1], Wp[0][2], Wp[0][3], &Wp[0][4], &Wp[0][5]);
        ExtrapolationWeightsThirdDerivative(t + h, L, Wp[1][0], Wp[1][1], Wp[1][2], Wp[1][3], &Wp[1][4], &Wp[1][5]);
        ExtrapolationWeightsSecondDerivative(t - h, L, Wm[0][0], Wm[0][1], Wm[0][2], Wm[0][3], &Wm[0][4], &Wm[0][5]);
        ExtrapolationWeightsThirdDerivative(t - h, L, Wm[1][0], Wm[1][1], Wm[1][2], Wm[1][3], &Wm[1][4], &Wm[1][5]);
        for (int f = 0; f < 2; ++f) {
            // Five comparisons cover six outputs, since the last one has no successor to be
            // checked against.
            for (int k = 0; k < 5; ++k) {
                const double fd = (Wp[f][k] - Wm[f][k]) / (2 * h);
                EXPECT_NEAR(W[f][k + 1], fd, 1e-6 * std::max(1.0, std::fabs(fd)))
                    << (f == 0 ? "second" : "third") << "-derivative weight " << k + 1 << " at t " << t;
            }
        }
        // At the boundary the law is the Taylor polynomial: C2 = 1, D3 = 1.
    }
    double A, B, C, D, G, H;
    ExtrapolationWeightsSecondDerivative(0.0, L, A, B, C, D, &G, &H);
    EXPECT_EQ(A, 0.0);
    EXPECT_EQ(B, 0.0);
    EXPECT_EQ(C, 1.0);
    EXPECT_EQ(D, 0.0);
    ExtrapolationWeightsThirdDerivative(0.0, L, A, B, C, D, &G, &H);
    EXPECT_EQ(C, 0.0);
    EXPECT_EQ(D, 1.0);
}

// The expected numbers come from integrating the damped second derivative twice from the side to
// L. At L the weights of the second and third derivatives have reached zero, so no bending is
// left, while those of the point and of the slope keep what was gathered on the way.
TEST(SurfaceExtension, WeightsAtTheDampingLengthGiveTheStraightContinuation) {
    const double L = 1.7;
    // The distance is signed, negative before the start of a domain. Weights with an odd power of
    // the distance change sign with it and even ones do not: for L = 1.7, A2 is 1.0115 on both
    // sides but B2 is 0.85 or -0.85.
    for (double sign : {1.0, -1.0}) {
        const double Ls = sign * L;
        double A2, B2, C2, D2, A3, B3, C3, D3;
        ExtrapolationWeightsSecondDerivative(Ls, L, A2, B2, C2, D2);
        ExtrapolationWeightsThirdDerivative(Ls, L, A3, B3, C3, D3);
        // Integrating 1 - 3e^2 + 2e^3 twice gives t^2 (1/2 - e^2/4 + e^3/10), which at e = 1 is
        // 0.35 L^2; the first integral t (1 - e^2 + e^3/2) gives the 0.5 L of the next line.
        EXPECT_NEAR(A2, 0.35 * Ls * Ls, 1e-14);
        EXPECT_NEAR(B2, 0.5 * Ls, 1e-14);
        EXPECT_NEAR(C2, 0.0, 1e-14);
        EXPECT_NEAR(D2, 0.0, 1e-14);
        // The weight of the third boundary derivative starts from t (1 - e)^2; two integrations
        // give t^3 (1/6 - e/6 + e^2/20), which is 0.05 L^3 at e = 1, and one gives L^2/12.
        EXPECT_NEAR(A3, 0.05 * Ls * Ls * Ls, 1e-14);
        EXPECT_NEAR(B3, Ls * Ls / 12.0, 1e-14);
        EXPECT_NEAR(C3, 0.0, 1e-14);
        EXPECT_NEAR(D3, 0.0, 1e-14);
        // Beyond L the distance is clamped to L.
        double a, b, c, d;
        ExtrapolationWeightsSecondDerivative(3.0 * Ls, L, a, b, c, d);
        // The point weight stays at its value for L instead of growing with the distance. Past L
        // it is therefore not the whole offset of the point: the straight run of length |t| - L
        // along the final slope has to be added to it.
        EXPECT_EQ(a, A2);
        EXPECT_EQ(b, B2);
    }
}

TEST(SurfaceExtension, WeightsVanishForATinyLengthAndOptionalOutputsStayUntouched) {
    // The start value 9 shows that the zeros below are really written by the call and not left
    // over.
    double A = 9, B = 9, C = 9, D = 9, G = 9, H = 9;
    ExtrapolationWeightsSecondDerivative(0.5, 5e-9, A, B, C, D, &G, &H);
    for (double x : {A, B, C, D, G, H}) {
        EXPECT_EQ(x, 0.0);
    }
    H = 42.0;
    // With a null fifth output the sixth is not written even though its pointer is valid, so a
    // caller that wants only the sixth must still pass both.
    ExtrapolationWeightsThirdDerivative(0.1, 1.0, A, B, C, D, nullptr, &H);
    EXPECT_EQ(H, 42.0);  // the sixth output only together with the fifth
}

TEST(SurfaceExtension, JoinsTheSurfaceAtEverySideAndCorner) {
    struct Case {
        int orderU;
        int orderV;
        bool rational;
    };
    // Order 2 in one direction has no second or third derivative of its own there, while unequal
    // orders expose a mix-up of U and V in the corner terms.
    const Case cases[] = {{4, 4, false}, {4, 3, true}, {6, 6, false}, {5, 6, true}, {2, 4, false}, {3, 2, true}};
    unsigned long long seed = 300;
    for (const Case& k : cases) {
        // Inner knots near the ends, one of them doubled, so that the knot
        // factors differ from each other.
        const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(k.orderU, {0.0, 0.1, 0.5, 0.8, 1.0}, {k.orderU, 2, 1, 1, k.orderU});
        const KrxKnotVector kv = SurfaceDerivativeTestSupport::Knots(k.orderV, {1.0, 1.3, 2.5, 3.0}, {k.orderV, 1, 1, k.orderV});
        // Each case gets its own net, with seeds 301 to 306, so a failure can be repeated from its
        // case alone.
        KrxNurbsDiPar s = SurfaceExtensionRandomSurface(ku, kv, 3, k.rational, ++seed);
        // Unequal factors, neither of them 1, make a swap of the two directions or a dropped
        // factor change the damping lengths.
        s.SetLambda(0.7, 1.3);
        // Stepping out by d changes each array by about d times its next derivative. With 1e-8
        // against a tolerance of 1e-5, that derivative may be a thousand times the scale before
        // the check fails, whereas a true jump does not shrink with d.
        const double d = 1e-8;
        SCOPED_TRACE(::testing::Message() << "orders " << k.orderU << "x" << k.orderV << " rational " << k.rational);
        for (double v : {1.0, 1.7, 3.0}) {
            ExpectJoins(s, 0.0, v, -d, v, 1e-5);
            ExpectJoins(s, 1.0, v, 1.0 + d, v, 1e-5);
        }
        for (double u : {0.0, 0.3, 1.0}) {
            ExpectJoins(s, u, 1.0, u, 1.0 - d, 1e-5);
            ExpectJoins(s, u, 3.0, u, 3.0 + d, 1e-5);
        }
        // At a corner both parameters leave the domain at once, so the U and V extensions are
        // combined; the side checks above never reach that branch.
        ExpectJoins(s, 0.0, 1.0, -d, 1.0 - d, 1e-5);
        ExpectJoins(s, 1.0, 1.0, 1.0 + d, 1.0 - d, 1e-5);
        ExpectJoins(s, 0.0, 3.0, -d, 3.0 + d, 1e-5);
        ExpectJoins(s, 1.0, 3.0, 1.0 + d, 3.0 + d, 1e-5);
    }
}

// The non-rational surface with weights 1 on the two outermost rows and
// columns of the net and 1.5 inside, so that the extended weight stays
// positive near the domain.
KrxNurbsDiPar WithInteriorWeights(const KrxNurbsDiPar& plain) {
    const int nU = plain.GetNumberOfControlPointsU();
    const int nV = plain.GetNumberOfControlPointsV();
    std::vector<double> values;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            // For the net of 5 by 7 points used below, only row 2 and columns 2 to 4 get weight
            // 1.5. A net with fewer than five rows or columns has no inner point, and all its
            // weights are 1.
            const bool inner = i >= 2 && i < nU - 2 && j >= 2 && j < nV - 2;
            const double w = inner ? 1.5 : 1.0;
            Krx3DPoint p;
            plain.GetControlPoint(i, j, p);
            // The rational net stores coordinates already multiplied by the weight, so p itself
            // remains the control point in space after division.
            values.insert(values.end(), {w * p.GetX(), w * p.GetY(), w * p.GetZ(), w});
        }
    }
    return KrxNurbsDiPar(values, plain.GetKnotVectorU(), plain.GetKnotVectorV(), 4, true);
}

TEST(SurfaceExtension, DerivativesOfTheExtensionMatchFiniteDifferences) {
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.4, 1.0}, {4, 1, 4});
    const KrxKnotVector kv = SurfaceDerivativeTestSupport::Knots(5, {0.0, 0.5, 2.0}, {5, 2, 5});
    const KrxNurbsDiPar plain = SurfaceExtensionRandomSurface(ku, kv, 3, false, 403);
    for (bool rational : {false, true}) {
        const KrxNurbsDiPar s = rational ? WithInteriorWeights(plain) : plain;
        SCOPED_TRACE(rational ? "rational" : "non-rational");
        // Within the damping zones (U length 0.6 at the end, V 1.5 at the
        // end), only U, only V, and at corners.
        SurfaceExtensionExpectDerivativesMatchDifferences(s, 1.2, 0.3, 5, 1e-3, 1e-5);
        // Like the other points here, this one lies at least 0.1 from every inner knot and domain
        // side, far more than the step of 1e-3, so no difference reaches across a place where the
        // derivatives may jump.
        SurfaceExtensionExpectDerivativesMatchDifferences(s, -0.1, 1.4, 5, 1e-3, 1e-5);
        SurfaceExtensionExpectDerivativesMatchDifferences(s, 0.7, 2.6, 5, 1e-3, 1e-5);
        SurfaceExtensionExpectDerivativesMatchDifferences(s, 0.2, -0.3, 5, 1e-3, 1e-5);
        SurfaceExtensionExpectDerivativesMatchDifferences(s, 1.3, 2.4, 5, 1e-3, 1e-5);
        SurfaceExtensionExpectDerivativesMatchDifferences(s, -0.2, -0.3, 5, 1e-3, 1e-5);
        // Far beyond the damping lengths.
        SurfaceExtensionExpectDerivativesMatchDifferences(s, 3.5, 0.9, 3, 1e-3, 1e-5);
        SurfaceExtensionExpectDerivativesMatchDifferences(s, 4.0, -6.0, 3, 1e-3, 1e-5);
        if (rational) {
            // The quotient rule worked on weights well away from 0 there.
            const double points[][2] = {{1.3, 2.4}, {-0.2, -0.3}, {3.5, 0.9}, {4.0, -6.0}};
            for (const auto& uv : points) {
                double homogeneous[4];
                // On a rational surface this returns the four homogeneous coordinates before
                // division, the weight last. Each further derivative of the quotient divides by
                // the weight once more, so a weight near zero would swamp the differences.
                s.EvaluateNonRational(uv, true, true, homogeneous);
                EXPECT_GT(homogeneous[3], 0.1);
            }
        }
    }
}

// Checks the damping length from outside: the surface must change smoothly at end + L and be
// exactly linear across the boundary after it, with L computed here from the knots and the default
// factor 1.
TEST(SurfaceExtension, BeyondTheDampingLengthTheSurfaceRunsStraight) {
    // At the U end the damping length is LambdaU times the distance from the
    // Greville abscissa of control point n - 1 - p (here 1: (0 + 0 + 0.4) / 3).
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.4, 1.0}, {4, 1, 4});
    KrxNurbsDiPar s = SurfaceExtensionRandomSurface(ku, SurfaceDerivativeTestSupport::Bezier(3), 3, false, 501);
    // With this knot vector L is 1 - 0.1333 = 0.8667, not the domain length 1, since the inner
    // knot at 0.4 moves the Greville abscissa off the start.
    const double L = 1.0 - 0.4 / 3.0;
    // Everything below depends on L, so the test stops here if the abscissa follows another
    // convention.
    ASSERT_NEAR(ku.GetGrevilleAbscissa(1), 0.4 / 3.0, 1e-15);
    const double v = 0.35;
    // Both sides of end + L agree in the point and the first three
    // derivatives across the boundary.
    const SurfaceDerivativeTestSupport::Partials edge = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.0, v);
    const SurfaceDerivativeTestSupport::Partials a = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.0 + L - 1e-9, v);
    const SurfaceDerivativeTestSupport::Partials b = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.0 + L + 1e-9, v);
    // Third order is as far as agreement goes at this end too: the damping weight reaches zero
    // with zero slope, but its second derivative is 6/L^2 there.
    for (int k : {SurfaceDerivativeTestSupport::Index(0, 0), SurfaceDerivativeTestSupport::Index(1, 0), SurfaceDerivativeTestSupport::Index(2, 0), SurfaceDerivativeTestSupport::Index(3, 0), SurfaceDerivativeTestSupport::Index(0, 1), SurfaceDerivativeTestSupport::Index(1, 1)}) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(a[k][c], b[k][c], 1e-6 * Scale(edge, k)) << "array " << k;
        }
    }
    // Further out: no curvature across the boundary, the point moves
    // linearly.
    const SurfaceDerivativeTestSupport::Partials p1 = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.0 + L + 0.01, v);
    // The samples lie 1 and then 2 units apart in u, which is where the factor 2.0 in the last
    // comparison comes from.
    const SurfaceDerivativeTestSupport::Partials p2 = SurfaceDerivativeTestSupport::EvaluateAll(s, 2.0 + L + 0.01, v);
    const SurfaceDerivativeTestSupport::Partials p3 = SurfaceDerivativeTestSupport::EvaluateAll(s, 4.0 + L + 0.01, v);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(p1[SurfaceDerivativeTestSupport::Index(2, 0)][c], 0.0);
        EXPECT_EQ(p1[SurfaceDerivativeTestSupport::Index(3, 0)][c], 0.0);
        EXPECT_EQ(p1[SurfaceDerivativeTestSupport::Index(4, 0)][c], 0.0);
        EXPECT_NEAR(p1[SurfaceDerivativeTestSupport::Index(1, 0)][c], p2[SurfaceDerivativeTestSupport::Index(1, 0)][c], 1e-12 * Scale(p1, 1));
        EXPECT_NEAR(p3[0][c] - p2[0][c], 2.0 * (p2[0][c] - p1[0][c]), 1e-9 * Scale(p3, 0));
    }
}

TEST(SurfaceExtension, ZeroLambdaGivesTheTangentContinuation) {
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(5, {0.0, 0.3, 1.0}, {5, 1, 5});
    KrxNurbsDiPar s = SurfaceExtensionRandomSurface(ku, SurfaceDerivativeTestSupport::Bezier(4), 3, false, 601);
    // A zero U factor makes the damping length zero, for which all the weights vanish, leaving
    // only the boundary point and its first derivative. The V factor plays no part because v = 0.6
    // lies inside the domain.
    s.SetLambda(0.0, 1.0);
    const double v = 0.6;
    const SurfaceDerivativeTestSupport::Partials edge = SurfaceDerivativeTestSupport::EvaluateAll(s, 0.0, v);
    for (double d : {0.01, 0.3, 5.0}) {
        const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, -d, v);
        for (int c = 0; c < 3; ++c) {
            // Before the start the tangent is followed backwards, hence the minus: at d = 0.3 the
            // point is the edge point less 0.3 times the U derivative there.
            EXPECT_NEAR(p[0][c], edge[0][c] - d * edge[SurfaceDerivativeTestSupport::Index(1, 0)][c], 1e-10 * Scale(p, 0));
            EXPECT_NEAR(p[SurfaceDerivativeTestSupport::Index(1, 0)][c], edge[SurfaceDerivativeTestSupport::Index(1, 0)][c], 1e-10 * Scale(p, 1));
            EXPECT_EQ(p[SurfaceDerivativeTestSupport::Index(2, 0)][c], 0.0);
            EXPECT_EQ(p[SurfaceDerivativeTestSupport::Index(3, 0)][c], 0.0);
        }
    }
}

// With a single span, control point n - 1 - p is the first one, whose Greville abscissa is the
// start of the domain, so the damping length is the full 2 and damping ends at u = 4.
TEST(SurfaceExtension, SingleSpanCurvatureFadesOverOneDomainLength) {
    // Cubic Bezier in U on [0, 2], LambdaU 1: L is the domain length 2.
    const KrxNurbsDiPar s = SurfaceExtensionRandomSurface(SurfaceDerivativeTestSupport::Bezier(4, 0.0, 2.0), SurfaceDerivativeTestSupport::Bezier(3), 3, false, 701);
    const double v = 0.5;
    const SurfaceDerivativeTestSupport::Partials edge = SurfaceDerivativeTestSupport::EvaluateAll(s, 2.0, v);
    const SurfaceDerivativeTestSupport::Partials half = SurfaceDerivativeTestSupport::EvaluateAll(s, 3.0, v);
    // Just inside the end e is 1 - 5e-8 and the weights are tiny but not zero, so this sample gets
    // a tolerance, while the one beyond must give exact zeros.
    const SurfaceDerivativeTestSupport::Partials nearEnd = SurfaceDerivativeTestSupport::EvaluateAll(s, 4.0 - 1e-7, v);
    const SurfaceDerivativeTestSupport::Partials beyond = SurfaceDerivativeTestSupport::EvaluateAll(s, 4.0 + 1e-7, v);
    for (int c = 0; c < 3; ++c) {
        const double P2 = edge[SurfaceDerivativeTestSupport::Index(2, 0)][c];
        const double P3 = edge[SurfaceDerivativeTestSupport::Index(3, 0)][c];
        // Halfway: C2 = 1 - 3/4 + 2/8 = 1/2, C3 = d (1 - e)^2 = 1/4.
        EXPECT_NEAR(half[SurfaceDerivativeTestSupport::Index(2, 0)][c], 0.5 * P2 + 0.25 * P3, 1e-9 * Scale(edge, SurfaceDerivativeTestSupport::Index(2, 0)));
        EXPECT_NEAR(nearEnd[SurfaceDerivativeTestSupport::Index(2, 0)][c], 0.0, 1e-5 * Scale(edge, SurfaceDerivativeTestSupport::Index(2, 0)));
        EXPECT_EQ(beyond[SurfaceDerivativeTestSupport::Index(2, 0)][c], 0.0);
    }
}

// Past a corner the V extension needs only the point and the first three V derivatives at the
// start of V, and in a Bezier patch these depend on columns 0 to 3 alone.
TEST(SurfaceExtension, CornerUsesOnlyTheFourColumnsNextToTheBoundary) {
    const KrxNurbsDiPar s = SurfaceExtensionRandomSurface(SurfaceDerivativeTestSupport::Bezier(4), SurfaceDerivativeTestSupport::Bezier(6), 3, false, 801);
    // The copy must own its control points: if it shared them with s, both surfaces would move
    // together and the last check of the test would fail.
    KrxNurbsDiPar t(s);
    // Move the V columns 4 and 5 (far from the V start).
    for (int i = 0; i < 4; ++i) {
        for (int j = 4; j < 6; ++j) {
            Krx3DPoint p;
            t.GetControlPoint(i, j, p);
            t.SetControlPoint(i, j, p + Krx3DVector(1.0, -2.0, 3.0));
        }
    }
    for (double u : {-0.4, 1.3}) {
        const SurfaceDerivativeTestSupport::Partials a = SurfaceDerivativeTestSupport::EvaluateAll(s, u, -0.2);
        const SurfaceDerivativeTestSupport::Partials b = SurfaceDerivativeTestSupport::EvaluateAll(t, u, -0.2);
        for (std::size_t k = 0; k < a.values.size(); ++k) {
            // Exact equality is intended: the moved columns must not enter the arithmetic at all,
            // not even with a weight that rounds to nothing.
            EXPECT_EQ(a.values[k], b.values[k]);
        }
    }
    // The same change is seen where only U is outside.
    const SurfaceDerivativeTestSupport::Partials a = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.3, 0.7);
    const SurfaceDerivativeTestSupport::Partials b = SurfaceDerivativeTestSupport::EvaluateAll(t, 1.3, 0.7);
    EXPECT_NE(a[0][0], b[0][0]);
}

// Start and end of U are extended by separate formulas with their own damping lengths, so a
// mirrored net must give mirrored results at equal distances from both ends.
TEST(SurfaceExtension, BothEndsBehaveAlikeForASymmetricNet) {
    // Knots symmetric about 0.5 and P(n-1-i, j) = P(i, j): S(1 - u, v) = S(u, v).
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.2, 0.8, 1.0}, {4, 1, 1, 4});
    const int nU = ku.GetNumberOfControlPoints();
    const KrxKnotVector kv = SurfaceDerivativeTestSupport::Bezier(3);
    std::vector<double> values;
    SurfaceDerivativeTestSupport::Lcg r(901);
    std::vector<double> half(static_cast<std::size_t>(nU * 3 * 3));
    for (double& x : half) {
        x = r.Next();
    }
    for (int i = 0; i < nU; ++i) {
        // With six rows, m runs 0, 1, 2, 2, 1, 0, so rows 3 to 5 repeat the first three in reverse
        // and only the first 27 random values are used.
        const int m = std::min(i, nU - 1 - i);
        for (int j = 0; j < 3; ++j) {
            for (int c = 0; c < 3; ++c) {
                values.push_back(half[static_cast<std::size_t>((m * 3 + j) * 3 + c)]);
            }
        }
    }
    const KrxNurbsDiPar s(values, ku, kv, 3, false);
    // At the end L is 1 - (0 + 0.2 + 0.8)/3 = 2/3, so the first three distances fall within the
    // damping and 2.0 beyond it.
    for (double d : {0.05, 0.1, 0.5, 2.0}) {
        const SurfaceDerivativeTestSupport::Partials below = SurfaceDerivativeTestSupport::EvaluateAll(s, -d, 0.4);
        const SurfaceDerivativeTestSupport::Partials above = SurfaceDerivativeTestSupport::EvaluateAll(s, 1.0 + d, 0.4);
        for (int total = 0; total <= 5; ++total) {
            for (int b = 0; b <= total; ++b) {
                const int a = total - b;
                // Mirroring u flips the sign once for each U derivative, so odd orders in U change
                // sign; the V order b has no influence.
                const double sign = (a % 2) ? -1.0 : 1.0;
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(above[SurfaceDerivativeTestSupport::Index(a, b)][c], sign * below[SurfaceDerivativeTestSupport::Index(a, b)][c],
                                1e-9 * Scale(above, SurfaceDerivativeTestSupport::Index(a, b)))
                        << "derivative (" << a << "," << b << ") at distance " << d;
                }
            }
        }
    }
}

TEST(SurfaceExtension, RationalExtensionStaysFiniteWhereTheWeightFallsToZero) {
    // Weights falling fast towards the U end: the extended weight passes
    // through zero and below.
    std::vector<double> values;
    // The weight at the U end is 0.05 and its slope 2 (0.05 - 1) = -1.9, so the straight
    // continuation reaches zero at about u = 1.026. The samples lie on both sides: about 0.031 at
    // 1.01 and -0.045 at 1.05.
    const double w[3] = {3.0, 1.0, 0.05};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            values.insert(values.end(), {i * w[i], j * w[i], 1.0 * w[i], w[i]});
        }
    }
    KrxNurbsDiPar s(values, SurfaceDerivativeTestSupport::Bezier(3), SurfaceDerivativeTestSupport::Bezier(2), 4, true);
    s.SetLambda(0.0, 1.0);  // straight continuation of the weight too
    for (double u : {1.01, 1.05, 1.2, 3.0, 50.0}) {
        const SurfaceDerivativeTestSupport::Partials p = SurfaceDerivativeTestSupport::EvaluateAll(s, u, 0.5);
        for (double x : p.values) {
            // Only finiteness is asked for, in the point and every derivative. Near and past the
            // zero of the weight the quotient has no useful position to compare with.
            EXPECT_TRUE(std::isfinite(x)) << "u " << u;
        }
    }
}

TEST(SurfaceExtension, DirectCallAgreesWithTheEvaluators) {
    const KrxKnotVector ku = SurfaceDerivativeTestSupport::Knots(4, {0.0, 0.5, 1.0}, {4, 1, 4});
    const KrxNurbsDiPar s = SurfaceExtensionRandomSurface(ku, SurfaceDerivativeTestSupport::Bezier(3), 3, false, 1001);
    const double uv[2] = {1.4, -0.2};
    double a[6][3];
    double b[6][3];
    // The codes 2 and 1 go with a u past the end and a v before the start. The direct call is told
    // the sides, while the evaluator below has to find them from uv, so equal results also confirm
    // that choice.
    s.EvaluateExtrapolated(uv, true, true, 2, 1, a[0], a[1], a[2], a[3], a[4], a[5]);
    s.EvaluateNonRational(uv, true, true, b[0], b[1], b[2], b[3], b[4], b[5]);
    for (int k = 0; k < 6; ++k) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(a[k][c], b[k][c]);
        }
    }
    // The scratch holds one column block per V basis function.
    EXPECT_EQ(s.GetScratchVector(0).size(), 3u * 3u);
}
