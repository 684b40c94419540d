// Blend laws: constant, linear and NURBS weights, mixed values, the dump.
#include "kernel/blends/KrxNurbsBlendLaw.h"

#include "framework/HevKrFile.h"
#include "kernel/curves/KrxKnotVector.h"
#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Each end knot is repeated as often as the order, so there is a single span with as many basis
// functions as the order: four for order 4.
KrxKnotVector Bezier(int order, double a, double b) {
    const double knots[2] = {a, b};
    const int mult[2] = {order, order};
    return KrxKnotVector(order, 2, knots, mult);
}

TEST(NurbsBlendLaw, LinearLawWeightsAndDerivatives) {
    // Over [0, 2] the weights are 1 - t/2 and t/2. At t = 0.5 that gives 0.75 and 0.25, with
    // slopes -0.5 and 0.5.
    KrxNurbsBlendLaw law(0.0, 2.0);
    ASSERT_TRUE(law.IsLinear());
    // The higher derivatives start at 7, so the zeros expected below must have been written by
    // Evaluate.
    double w[2], d1[2], d2[2] = {7, 7}, d3[2] = {7, 7};
    law.Evaluate(0.5, true, w, d1, d2, d3);
    EXPECT_DOUBLE_EQ(0.75, w[0]);
    EXPECT_DOUBLE_EQ(0.25, w[1]);
    EXPECT_DOUBLE_EQ(-0.5, d1[0]);
    EXPECT_DOUBLE_EQ(0.5, d1[1]);
    EXPECT_EQ(0.0, d2[0]);
    EXPECT_EQ(0.0, d3[1]);
    // Outside [a, b] the weights continue linearly.
    law.Evaluate(3.0, true, w);
    // At t = 3 the fraction is 1.5, giving -0.5 and 1.5. Nothing is clamped to [0, 1], yet the sum
    // is still 1.
    EXPECT_DOUBLE_EQ(-0.5, w[0]);
    EXPECT_DOUBLE_EQ(1.5, w[1]);
}

TEST(NurbsBlendLaw, NearlyEqualEndsAndSingleControlPointGiveConstantLaws) {
    // The ends differ by only 1e-7. A linear law over them would have slopes of about 1e7, so the
    // law becomes constant instead.
    KrxNurbsBlendLaw nearly(3.0, 3.0000001);
    KrxNurbsBlendLaw single({0}, KrxKnotVector(1, 0.0, 1.0, 0.001));
    for (KrxNurbsBlendLaw* law : {&nearly, &single}) {
        EXPECT_TRUE(law->IsConstant());
        double w[2] = {0, 0}, d1[2] = {5, 5};
        law->Evaluate(3.5, true, w, d1);
        EXPECT_EQ(1.0, w[0]);
        EXPECT_EQ(0.0, d1[0]);
        const double values[2] = {4.0, 9.0};
        double v = 0, dv = 1, ddv = 1;
        // A constant law takes the first value alone, here 4; the 9 has no influence.
        law->EvaluateValue(1.0, values, &v, &dv, &ddv);
        EXPECT_EQ(4.0, v);
        EXPECT_EQ(0.0, dv);
        EXPECT_EQ(0.0, ddv);
    }
    // The law from nearly equal ends still counts two weights although it is constant, so buffers
    // for its weights need room for two.
    EXPECT_EQ(2, nearly.GetWeightCount());
}

TEST(NurbsBlendLaw, BezierLawsGiveTheSmoothTransitions) {
    struct Case {
        int order;
        // Entry i names the weight to which basis function i is added; several functions may share
        // one weight.
        std::vector<int> indices;
        double t;
        double w0;
        double w1;
    };
    // For the first case the first two cubic Bernstein functions at 0.25 are 0.421875 each,
    // together 0.84375. For the last, the quadratic ones at 0.5 are 0.25, 0.5 and 0.25, so weight
    // 0 gets 0.25 and weight 1 gets 0.75.
    const Case cases[] = {
        {4, {0, 0, 1, 1}, 0.25, 0.84375, 0.15625},
        {4, {0, 0, 1, 1}, 0.5, 0.5, 0.5},
        {3, {0, 1, 1}, 0.5, 0.25, 0.75},
    };
    for (const Case& c : cases) {
        KrxNurbsBlendLaw law(c.indices, Bezier(c.order, 0.0, 1.0));
        ASSERT_EQ(2, law.GetWeightCount());
        double w[2];
        law.Evaluate(c.t, true, w);
        EXPECT_NEAR(c.w0, w[0], 1e-14);
        EXPECT_NEAR(c.w1, w[1], 1e-14);
    }
    KrxNurbsBlendLaw cubic({0, 0, 1, 1}, Bezier(4, 0.0, 1.0));
    // The first two functions share a weight and so do the last two, which makes the slopes vanish
    // at both ends.
    for (double t : {0.0, 1.0}) {
        double w[2], d1[2];
        cubic.Evaluate(t, true, w, d1);
        EXPECT_NEAR(0.0, d1[0], 1e-14);
        EXPECT_NEAR(0.0, d1[1], 1e-14);
    }
}

TEST(NurbsBlendLaw, WeightsArePartitionOfUnityEverywhereWithMatchingDerivatives) {
    const double knots[4] = {0.0, 1.0, 2.5, 4.0};
    const int mult[4] = {4, 1, 2, 4};
    // The multiplicities add up to 11; less the order 4, that leaves seven basis functions, one
    // for each index. The largest index, 2, gives three weights.
    KrxNurbsBlendLaw law({0, 0, 1, 2, 2, 1, 2}, KrxKnotVector(4, 4, knots, mult));
    ASSERT_EQ(3, law.GetWeightCount());
    const double h = 1e-6;
    // The parameters lie beyond both ends and inside each of the three spans. None is within h of
    // a knot, so the differences below never straddle one.
    for (double t : {-0.7, -0.1, 0.3, 1.7, 2.6, 3.9, 4.2, 5.5}) {
        double w[3], d1[3], d2[3], d3[3], wp[3], wm[3];
        law.Evaluate(t, true, w, d1, d2, d3);
        EXPECT_NEAR(1.0, w[0] + w[1] + w[2], 1e-12) << t;
        // The weights add up to the constant 1, so each derivative must add up to 0. The tolerance
        // widens with the order of the derivative, as rounding grows.
        EXPECT_NEAR(0.0, d1[0] + d1[1] + d1[2], 1e-11) << t;
        EXPECT_NEAR(0.0, d2[0] + d2[1] + d2[2], 1e-10) << t;
        EXPECT_NEAR(0.0, d3[0] + d3[1] + d3[2], 1e-9) << t;
        law.Evaluate(t + h, true, wp);
        law.Evaluate(t - h, true, wm);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((wp[k] - wm[k]) / (2 * h), d1[k], 1e-6) << t;
        }
        // The mixed value is the weighted sum.
        const double values[3] = {2.0, -1.0, 5.0};
        double v = 0, dv = 0;
        law.EvaluateValue(t, values, &v, &dv);
        EXPECT_NEAR(2.0 * w[0] - w[1] + 5.0 * w[2], v, 1e-12);
        EXPECT_NEAR(2.0 * d1[0] - d1[1] + 5.0 * d1[2], dv, 1e-10);
    }
}

TEST(NurbsBlendLaw, SideFlagPicksTheSpanAtAnInnerKnot) {
    const double knots[3] = {0.0, 1.0, 2.0};
    // Multiplicity 3 at order 4 keeps the weights continuous at 1 but lets their slopes jump.
    const int mult[3] = {4, 3, 4};  // C0 at 1
    KrxNurbsBlendLaw law({0, 0, 1, 1, 0, 0, 0}, KrxKnotVector(4, 3, knots, mult));
    double wl[2], dl[2], wr[2], dr[2];
    // True evaluates the span to the left of the knot, false the one to the right. The weights
    // agree there and only the derivatives tell the two apart.
    law.Evaluate(1.0, true, wl, dl);
    law.Evaluate(1.0, false, wr, dr);
    EXPECT_NEAR(wl[0], wr[0], 1e-12);
    EXPECT_NEAR(wl[1], wr[1], 1e-12);
    // Left of the knot the second weight rises into 1, right of it it falls.
    double wp[2], wm[2];
    law.Evaluate(1.0 - 1e-6, true, wm);
    law.Evaluate(1.0 + 1e-6, false, wp);
    EXPECT_NEAR((wl[1] - wm[1]) / 1e-6, dl[1], 1e-4);
    EXPECT_NEAR((wp[1] - wr[1]) / 1e-6, dr[1], 1e-4);
    // The second weight's slope is 0 on the left, where its last two coefficients are both 1. On
    // the right it is 3 (0 - 1) = -3, as the next coefficient is 0.
    EXPECT_GT(std::fabs(dl[1] - dr[1]), 1.0);
}

TEST(NurbsBlendLaw, CopyFromTakesTheKind) {
    KrxNurbsBlendLaw linear(1.0, 3.0);
    KrxNurbsBlendLaw nurbs({0, 0, 1, 1}, Bezier(4, 0.0, 2.0));
    KrxNurbsBlendLaw copy;
    copy.CopyFrom(linear);
    double a[2], b[2];
    copy.Evaluate(2.5, true, a);
    linear.Evaluate(2.5, true, b);
    // Exact equality is meant: the copy must run the same calculation on the same numbers.
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    // The target is linear at this point, so the copy must also drop that kind, or the old law
    // would go on answering.
    copy.CopyFrom(nurbs);
    EXPECT_FALSE(copy.IsLinear());
    EXPECT_FALSE(copy.IsConstant());
    copy.Evaluate(0.7, true, a);
    nurbs.Evaluate(0.7, true, b);
    EXPECT_EQ(a[0], b[0]);
    // Copying a law onto itself must not empty it first; all four basis functions have to remain.
    copy.CopyFrom(copy);
    EXPECT_EQ(4, copy.GetBasisCount());
}

TEST(NurbsBlendLaw, DumpRoundTripAndForeignBlocks) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("law.txt").string();
    const double knots[3] = {0.0, 1.5, 3.0};
    const int mult[3] = {3, 1, 3};
    KrxNurbsBlendLaw law({0, 1, 1, 2}, KrxKnotVector(3, 3, knots, mult));
    {
        // The braces end the writer's life before the same path is opened for reading.
        HevKrFile out(path.c_str(), false, false, false);
        law.Write(out);
    }
    KrxNurbsBlendLaw read;
    {
        HevKrFile in(path.c_str(), true, false, false);
        EXPECT_TRUE(read.Read(in));
    }
    EXPECT_TRUE(read.GetKnotVectorConst().IsEqual(law.GetKnotVectorConst()));
    EXPECT_EQ(law.GetIndices(), read.GetIndices());
    EXPECT_EQ(4, read.GetBasisCount());
    EXPECT_EQ(3, read.GetWeightCount());
    EXPECT_FALSE(read.IsConstant());

    // A knot vector block is not a law: nothing changes.
    {
        HevKrFile out(path.c_str(), false, false, false);
        law.GetKnotVectorConst().Write(out);
    }
    // Starting from a linear law makes any change visible: a refused Read must leave it linear,
    // both here and after the bad indices below.
    KrxNurbsBlendLaw untouched(0.0, 1.0);
    {
        HevKrFile in(path.c_str(), true, false, false);
        EXPECT_FALSE(untouched.Read(in));
    }
    EXPECT_TRUE(untouched.IsLinear());

    // Indices that do not fit the knot vector are refused.
    OrvaneTesting::WriteFileBytes(dir.File("bad.txt"),
                                  "KrxNurbsBlendLaw\nNoKnots\nNumber of Indices = 3\nnInd 0 = 0\n"
                                  "nInd 1 = 1\nnInd 2 = 1\nEnd Of KrxNurbsBlendLaw\n");
    {
        // The block holds three indices but no knots, so there are no basis functions for them to
        // refer to.
        HevKrFile in(dir.File("bad.txt").string().c_str(), true, false, false);
        EXPECT_FALSE(untouched.Read(in));
    }
    EXPECT_TRUE(untouched.IsLinear());
}

TEST(NurbsBlendLaw, DumpReadsUnderCommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(locale);
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("law.txt").string();
    // The inner knot has a fraction, so the dump contains a decimal mark. If writer and reader
    // disagreed about it under this locale, 0.25 would not come back.
    const double knots[3] = {0.0, 0.25, 1.5};
    const int mult[3] = {2, 1, 2};
    KrxNurbsBlendLaw law({0, 1, 0}, KrxKnotVector(2, 3, knots, mult));
    {
        HevKrFile out(path.c_str(), false, false, false);
        law.Write(out);
    }
    KrxNurbsBlendLaw read;
    HevKrFile in(path.c_str(), true, false, false);
    ASSERT_TRUE(read.Read(in));
    // GetKnot counts distinct knots: index 1 is 0.25, although the first knot, 0, is double.
    EXPECT_DOUBLE_EQ(0.25, read.GetKnotVectorConst().GetKnot(1));
}

}  // namespace
