// Extension of kernel surfaces to target domains, and the unchecked setting
// of both domains.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "SurfaceShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Samples 41 x 41 parameters, both ends included, and returns the largest distance found. The same
// (u, v) goes to both surfaces, so a changed parametrisation counts as a deviation even where the
// shape agrees. A difference between two samples goes unseen.
double MaxDeviationOver(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, double u0, double u1, double v0,
                        double v1) {
    double worst = 0.0;
    std::vector<double> p;
    std::vector<double> q;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / 40, v0 + (v1 - v0) * j / 40};
            a.EvaluatePoint(uv, p);
            b.EvaluatePoint(uv, q);
            double d = 0.0;
            // The loop runs over the size of p and indexes q with it, so the two surfaces must
            // have the same dimension.
            for (std::size_t c = 0; c < p.size(); ++c) {
                d += (p[c] - q[c]) * (p[c] - q[c]);
            }
            worst = std::max(worst, std::sqrt(d));
        }
    }
    return worst;
}

// A bicubic Bezier patch on [0, 1] x [0, 1] and its point by de Casteljau's
// construction, which holds for parameters outside [0, 1] as well: the
// polynomial continuation of the patch.
const double kBezierNet[4][4][3] = {
    {{0, 0, 0.1}, {0, 1, 0.4}, {0.1, 2, -0.2}, {0, 3, 0.3}},
    {{1, 0.1, 0.5}, {1.2, 1, 0.9}, {1, 2.1, 0.2}, {1.1, 3, -0.1}},
    {{2, -0.1, 0.0}, {2.1, 1, -0.4}, {2, 2, 0.6}, {2.2, 3.1, 0.2}},
    {{3, 0, 0.3}, {3, 1.2, 0.1}, {3.1, 2, 0.0}, {3, 3, 0.4}}};

// Flattens the 4 x 4 x 3 table row by row into 48 values: the U index runs slowest, then V, then
// the coordinate. DeCasteljau reads the same table with the same index order, which is what makes
// the two comparable.
KrxNurbsDiPar BezierPatch() {
    std::vector<double> net;
    for (const auto& row : kBezierNet) {
        for (const auto& p : row) {
            net.insert(net.end(), p, p + 3);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
}

// Reduces each of the four rows in v to one point, then reduces those four points in u. The
// weights (1 - v) and v sum to 1 for any v; at v = 1.25 they are -0.25 and 1.25, which carries the
// polynomial on beyond the patch. out must have room for three values.
void DeCasteljau(double u, double v, double* out) {
    double rows[4][3];
    for (int i = 0; i < 4; ++i) {
        double q[4][3];
        for (int j = 0; j < 4; ++j) {
            for (int c = 0; c < 3; ++c) {
                q[j][c] = kBezierNet[i][j][c];
            }
        }
        for (int r = 1; r < 4; ++r) {
            // Working in place needs j to ascend: q[j + 1] must still hold the previous round's
            // value when q[j] is replaced. Each round leaves one valid entry fewer, so after three
            // rounds the result is in q[0].
            for (int j = 0; j < 4 - r; ++j) {
                for (int c = 0; c < 3; ++c) {
                    q[j][c] = (1 - v) * q[j][c] + v * q[j + 1][c];
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            rows[i][c] = q[0][c];
        }
    }
    for (int r = 1; r < 4; ++r) {
        for (int i = 0; i < 4 - r; ++i) {
            for (int c = 0; c < 3; ++c) {
                rows[i][c] = (1 - u) * rows[i][c] + u * rows[i + 1][c];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = rows[0][c];
    }
}

// Runs one complete extension and returns the reference, which stays valid after the operator is
// gone. It may come back empty, so callers assert it before use. The surface is passed by
// non-const reference because a run can change its extrapolation setting.
HevKrRefPtr<KrxNurbsDiPar> Extend(KrxNurbsDiPar& surface, double u0, double u1, double v0, double v1, bool flag,
                                  int mode) {
    KrxNurbsDiParExtrapolation op(&surface, u0, u1, v0, v1, flag, mode);
    op.Compute();
    HevKrRefPtr<KrxNurbsDiPar> result;
    op.GetResult(result);
    return result;
}

}  // namespace

TEST(SurfaceExtrapolationOpTest, ResultIsEmptyBeforeCompute) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    KrxNurbsDiParExtrapolation op(&s, -1.0, 2.0, -1.0, 2.0, false, 0);
    HevKrRefPtr<KrxNurbsDiPar> result;
    op.GetResult(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(op.GetStatus(), 0);
}

TEST(SurfaceExtrapolationOpTest, TargetsAtTheDomainGiveAnEqualCopy) {
    KrxNurbsDiPar s = SurfaceShapes::UnevenRational();
    // Switched off beforehand, so that the last check can see the run turn it on in the input
    // surface itself.
    s.SetExtrapolation(false);
    // Two targets are 0.0005 away from 0 and 3. The result must still equal the input, so offsets
    // this small do not trim or extend it.
    HevKrRefPtr<KrxNurbsDiPar> result = Extend(s, 0.0005, 2.0, 1.0, 2.9995, false, 0);
    ASSERT_TRUE(result);
    EXPECT_NE(result.Get(), &s);
    // The operator was destroyed when Extend returned, so a count of 1 means that the caller's
    // reference is the sole one left.
    EXPECT_EQ(result->GetRefCount(), 1);
    EXPECT_TRUE(result->IsEqual(s, 0.0));
    EXPECT_TRUE(s.GetExtrapolation());
}

TEST(SurfaceExtrapolationOpTest, EndSpanContinuationKeepsTheSurfaceAndItsPolynomials) {
    KrxNurbsDiPar s = BezierPatch();
    // In mode 1 both flag values must give the same surface, since both are held to the same
    // polynomial.
    for (int flag = 0; flag < 2; ++flag) {
        HevKrRefPtr<KrxNurbsDiPar> result = Extend(s, -0.3, 1.4, -0.2, 1.25, flag != 0, 1);
        ASSERT_TRUE(result);
        EXPECT_DOUBLE_EQ(result->GetStartU(), -0.3);
        EXPECT_DOUBLE_EQ(result->GetEndU(), 1.4);
        EXPECT_DOUBLE_EQ(result->GetStartV(), -0.2);
        EXPECT_DOUBLE_EQ(result->GetEndV(), 1.25);
        // Inside the old domain the surface is kept; beyond it the patch
        // continues as the same polynomial, so the join is smooth to every
        // order.
        std::vector<double> p;
        // The steps cover the whole extended domain: -0.3 + 0.05 x 34 = 1.4 in U and -0.2 + 0.05 x
        // 29 = 1.25 in V. This includes the corners, where both directions are extended at once.
        for (int i = 0; i <= 34; ++i) {
            for (int j = 0; j <= 29; ++j) {
                const double uv[2] = {-0.3 + 0.05 * i, -0.2 + 0.05 * j};
                result->EvaluatePoint(uv, p);
                double q[3];
                DeCasteljau(uv[0], uv[1], q);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(p[static_cast<std::size_t>(c)], q[c], 1e-12) << uv[0] << " " << uv[1];
                }
            }
        }
    }
}

TEST(SurfaceExtrapolationOpTest, EndSpanContinuationOfASplineKeepsItInside) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    HevKrRefPtr<KrxNurbsDiPar> result = Extend(s, -0.2, 1.3, -0.1, 1.25, false, 1);
    ASSERT_TRUE(result);
    // With inner knots there is no single polynomial to compare with outside, so only the old
    // domain [0, 1] x [0, 1] is checked.
    EXPECT_LT(MaxDeviationOver(*result, s, 0.0, 1.0, 0.0, 1.0), 1e-12);
}

TEST(SurfaceExtrapolationOpTest, BlendedExtensionReachesTheTargets) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // Same targets as the end span test, but mode 0 selects the blended extension.
    HevKrRefPtr<KrxNurbsDiPar> result = Extend(s, -0.2, 1.3, -0.1, 1.25, false, 0);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->GetStartU(), -0.2);
    EXPECT_DOUBLE_EQ(result->GetEndU(), 1.3);
    EXPECT_DOUBLE_EQ(result->GetStartV(), -0.1);
    EXPECT_DOUBLE_EQ(result->GetEndV(), 1.25);
    // Only the new parts follow the blended extension: the old spans stay.
    EXPECT_LT(MaxDeviationOver(*result, s, 0.0, 1.0, 0.0, 1.0), 1e-12);
}

TEST(SurfaceExtrapolationOpTest, OnlyDirectionsBeyondTheToleranceAreExtended) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // The U target is just 0.0005 past the end at 1.0 and must be ignored, while the V start moves
    // by 0.5 and must be honoured. The U knot vector therefore stays as it was instead of ending
    // at 1.0005.
    HevKrRefPtr<KrxNurbsDiPar> result = Extend(s, 0.0, 1.0005, -0.5, 1.0, false, 1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(s.GetKnotVectorU()));
    EXPECT_DOUBLE_EQ(result->GetStartV(), -0.5);
    EXPECT_DOUBLE_EQ(result->GetEndV(), 1.0);
}

TEST(SurfaceExtrapolationOpTest, ComputeAgainStartsFromTheInput) {
    KrxNurbsDiPar s = BezierPatch();
    KrxNurbsDiParExtrapolation op(&s, -0.5, 1.0, 0.0, 1.0, false, 1);
    op.Compute();
    HevKrRefPtr<KrxNurbsDiPar> first;
    op.GetResult(first);
    // The second run asks for a U start of 0.0. Had it continued from the first result, U would
    // still start at -0.5. The new targets must be set before Compute is called again.
    op.SetTargets(0.0, 1.0, 0.0, 2.0, false, 1);
    op.Compute();
    HevKrRefPtr<KrxNurbsDiPar> second;
    op.GetResult(second);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_DOUBLE_EQ(second->GetStartU(), 0.0);
    EXPECT_DOUBLE_EQ(second->GetEndV(), 2.0);
    // Checked after the second run: a result already handed out must not be altered by later work
    // of the operator.
    EXPECT_DOUBLE_EQ(first->GetStartU(), -0.5);
}

TEST(SurfaceExtrapolationOpTest, SetDomainMapsEachLongEnoughDirection) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar s(original);
    s.SetLambda(0.4, 0.3);
    // The U interval is only 0.0005 long, so U keeps [0, 1], while V is mapped to [10, 12] in the
    // same call. One direction being refused does not stop the other.
    s.SetDomain(0.0, 0.0005, 10.0, 12.0);
    EXPECT_DOUBLE_EQ(s.GetStartU(), 0.0);
    EXPECT_DOUBLE_EQ(s.GetEndU(), 1.0);
    EXPECT_DOUBLE_EQ(s.GetStartV(), 10.0);
    EXPECT_DOUBLE_EQ(s.GetEndV(), 12.0);
    double lu = 0.0;
    double lv = 0.0;
    s.GetLambda(lu, lv);
    // Compared exactly, because the lambdas must be left alone and not rescaled with the new V
    // length.
    EXPECT_EQ(lu, 0.4);
    EXPECT_EQ(lv, 0.3);
    std::vector<double> p;
    std::vector<double> q;
    for (int i = 0; i <= 10; ++i) {
        const double uv[2] = {0.1 * i, 10.0 + 0.2 * i};
        // V undoes the mapping by (v - 10) / 2: for i = 5, v = 11 corresponds to 0.5 on the
        // original. U was not remapped, so it is passed on as it is.
        const double mapped[2] = {0.1 * i, 0.1 * i};
        s.EvaluatePoint(uv, p);
        original.EvaluatePoint(mapped, q);
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(p[c], q[c], 1e-12);
        }
    }
}

