/*
 * Checks a table that maps a curve's parameter to arc length and back. Lines and circles must come
 * out exact, while spline lengths are compared with an independent numeric integral of the speed.
 * A curve and a tolerance are set first, then Compute builds the table for a range, and the length
 * queries follow. Changing the curve or the tolerance discards the table, so Compute has to run
 * again. The remaining cases cover empty ranges, wrong objects, the rule for the number of pieces
 * and curves of extreme size.
 */
#include "kernel/fillets/KrxCurveLengths.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Order 4 with six control points needs ten knots, which the multiplicities 4 + 1 + 1 + 4 supply.
// The two simple inner knots give three spans, so the table has to work across span borders.
HevKrRefPtr<KrxNurbsMonoForm> WavyCubic() {
    const double knots[4] = {0.0, 0.3, 0.55, 1.0};
    const int mult[4] = {4, 1, 1, 4};
    const std::vector<double> p = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3.5, 0.5, 2, 4, 3, 1, 6, 2, -1};
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(p, KrxKnotVector(4, 4, knots, mult), 3, 1, false));
}

// The length of the first derivative, which is the integrand of arc length.
double SpeedOf(const KrxCurve& c, double t) {
    double p[3], d[3];
    c.Evaluate(t, p, d);
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Composite 5-point Gauss-Legendre integral of the speed over [a, b].
double NumericLength(const KrxCurve& c, double a, double b, int pieces = 400) {
    // Nodes and weights for the interval [-1, 1]. The weights add up to 2, so the factor 0.5 * h
    // below scales them to one piece.
    static const double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                0.9061798459386640};
    static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                0.2369268850561891, 0.2369268850561891};
    double sum = 0.0;
    const double h = (b - a) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const double m = a + (i + 0.5) * h;
        for (int k = 0; k < 5; ++k) {
            sum += w[k] * SpeedOf(c, m + 0.5 * h * x[k]) * 0.5 * h;
        }
    }
    return sum;
}

}  // namespace

TEST(CurveLengths, LineIsExact) {
    auto line = HevKrRefPtr<KrxLine>::Adopt(new KrxLine(Krx3DPoint(1, 2, 3), Krx3DPoint(4, 6, 3)));
    KrxCurveLengths lengths(line.Get(), 0.001);
    // A start greater than the end selects the whole curve: the result is 5, the distance between
    // the two points, not 1.
    ASSERT_TRUE(lengths.Compute(1.0, 0.0));
    EXPECT_NEAR(lengths.GetTotalLength(), 5.0, 1e-14);
    EXPECT_NEAR(lengths.Value(2.0), 2.0, 1e-14);
    EXPECT_NEAR(lengths.InverseValue(3.5), 3.5, 1e-14);
    // Lengths count from the start of the range. Parameter 1 therefore has length 0, and length 1
    // lies at parameter 2.
    ASSERT_TRUE(lengths.Compute(1.0, 4.0));
    EXPECT_NEAR(lengths.GetTotalLength(), 3.0, 1e-14);
    EXPECT_EQ(lengths.Value(1.0), 0.0);
    EXPECT_NEAR(lengths.Inverse(1.0), 2.0, 1e-14);
}

TEST(CurveLengths, CircleArcIsExact) {
    const double centre[3] = {1, 0, -2}, xd[3] = {0, 1, 0}, yd[3] = {0, 0, 1};
    for (bool byAngle : {true, false}) {
        auto arc = HevKrRefPtr<KrxCircle>::Adopt(new KrxCircle(centre, 2.0, xd, yd, byAngle, 0.5, 2.0));
        KrxCurveLengths lengths(arc.Get(), 0.001);
        ASSERT_TRUE(lengths.Compute(1.0, 0.0));
        // Radius 2 times the angle 2.0 - 0.5 gives 3 for either kind of parameter. The point at 30
        // % of the domain then has length 0.9.
        EXPECT_NEAR(lengths.GetTotalLength(), 3.0, 1e-13) << byAngle;
        const double a = arc->GetStartParameter(), b = arc->GetEndParameter();
        const double t = a + 0.3 * (b - a);
        EXPECT_NEAR(lengths.Value(t), 0.9, 1e-13) << byAngle;
        EXPECT_NEAR(lengths.Inverse(0.9), t, 1e-13) << byAngle;
        EXPECT_NEAR(lengths.Derivative(t), SpeedOf(*arc, t), 1e-12) << byAngle;
    }
}

TEST(CurveLengths, NurbsLengthWithinTolerance) {
    auto curve = WavyCubic();
    const double exact = NumericLength(*curve, 0.0, 1.0);
    for (double tol : {1e-3, 1e-6}) {
        KrxCurveLengths lengths(curve.Get(), tol);
        ASSERT_TRUE(lengths.Compute(1.0, 0.0));
        EXPECT_EQ(lengths.GetStartParameter(), 0.0);
        EXPECT_EQ(lengths.GetEndParameter(), 1.0);
        EXPECT_NEAR(lengths.GetTotalLength(), exact, tol) << tol;
        for (double t : {0.05, 0.3, 0.41, 0.77, 1.0}) {
            EXPECT_NEAR(lengths.Value(t), NumericLength(*curve, 0.0, t), tol) << t;
            // The tolerance bounds the length, not its slope, so the derivative is given a
            // thousand times more room: 1e-3 at the tighter setting.
            EXPECT_NEAR(lengths.Derivative(t), SpeedOf(*curve, t), 1e3 * tol) << t;
        }
        // The parameter at a length has that length.
        for (double f : {0.1, 0.5, 0.93}) {
            // The inverse is checked with the numeric integral instead of Value, so an error
            // shared by both directions of the table would still show.
            const double s = f * lengths.GetTotalLength();
            const double t = lengths.InverseValue(s);
            EXPECT_NEAR(NumericLength(*curve, 0.0, t), s, tol) << f;
        }
    }
}

TEST(CurveLengths, NurbsSubRange) {
    auto curve = WavyCubic();
    KrxCurveLengths lengths(0.001);
    lengths.SetCurve(curve.Get());
    // Here the start is below the end, so this is a true part of the curve, and the lengths count
    // from 0.2 rather than from the start of the domain.
    ASSERT_TRUE(lengths.Compute(0.2, 0.8));
    EXPECT_EQ(lengths.GetRangeStart(), 0.2);
    EXPECT_EQ(lengths.Value(0.2), 0.0);
    EXPECT_NEAR(lengths.GetTotalLength(), NumericLength(*curve, 0.2, 0.8), 1e-3);
    EXPECT_NEAR(lengths.Value(0.5), NumericLength(*curve, 0.2, 0.5), 1e-3);
    // The curve is held: it survives the caller's reference.
    EXPECT_EQ(curve->GetRefCount(), 2);
}

TEST(CurveLengths, TotalLengthNeedsCompute) {
    auto curve = WavyCubic();
    KrxCurveLengths lengths(curve.Get(), 0.001);
    EXPECT_THROW(lengths.GetTotalLength(), HevKrException);
    lengths.Compute(1.0, 0.0);
    EXPECT_GT(lengths.GetTotalLength(), 0.0);
    // A table built for the old tolerance no longer holds, so it is dropped and the length throws
    // until the next Compute. Setting a curve does the same below, even when it is the same curve.
    lengths.SetTolerance(0.01);
    EXPECT_THROW(lengths.GetTotalLength(), HevKrException);
    EXPECT_FALSE(lengths.IsBuilt());
    lengths.Compute(1.0, 0.0);
    lengths.SetCurve(curve.Get());
    EXPECT_THROW(lengths.GetTotalLength(), HevKrException);

    KrxCurveLengths empty(0.001);
    // Without a curve Compute reports failure by its return value; asking for the length
    // afterwards throws.
    EXPECT_FALSE(empty.Compute(0.0, 1.0));
    EXPECT_THROW(empty.GetTotalLength(), HevKrException);
}

TEST(CurveLengths, RejectsMissingAndNonCurveObjects) {
    EXPECT_THROW(KrxCurveLengths(nullptr, 0.001), HevKrException);
    KrxCurveLengths lengths(0.001);
    EXPECT_THROW(lengths.SetCurve(nullptr), HevKrException);
    // A knot vector is accepted by the parameter type but is not a curve, so the rejection happens
    // at run time. After the failed calls no curve is held.
    auto knots = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(3, 0.0, 1.0, 0.001));
    EXPECT_THROW(lengths.SetCurve(knots.Get()), HevKrException);
    EXPECT_EQ(lengths.GetCurve(), nullptr);
}

TEST(CurveLengths, PieceCountRule) {
    struct Case {
        double ratio;
        int factor;
    };
    // The ratio is the second argument per piece, in units of the tolerance. For 50 the call
    // passes 50 * 6 * 0.001 = 0.3 and expects 6 * 4 = 24 pieces. The factor grows far more slowly
    // than the ratio: 2e4 gives just 7.
    const Case cases[] = {{0.005, 1}, {0.05, 2}, {0.5, 3}, {1.0, 3}, {9.0, 3},
                          {50.0, 4},  {500.0, 5}, {2e4, 7},  {0.0, 1}};
    const int n = 6;
    const double tol = 0.001;
    for (const Case& c : cases) {
        EXPECT_EQ(KrxCurveLengths::ScaledPieceCount(n, c.ratio * n * tol, tol), n * c.factor) << c.ratio;
    }
    // A tolerance of zero leaves the count as it is instead of dividing by it.
    EXPECT_EQ(KrxCurveLengths::ScaledPieceCount(n, 1.0, 0.0), n);
}

TEST(CurveLengths, FunctionAtOrBeforeStartGivesZeroLength) {
    auto curve = WavyCubic();
    KrxCurveLengths lengths(curve.Get(), 0.001);
    lengths.Compute(0.25, 0.75);
    KrxCurveLengthsFunc f(&lengths);
    // Evaluating at or before the start must not alter this state, whatever it is at first.
    const bool before = f.IsDone();
    for (double t : {0.25, 0.1}) {
        double v = -1, d1 = -1, d2 = -1;
        f.EvaluateD2(t, &v, &d1, &d2);
        EXPECT_EQ(v, 0.0);
        // The length is held at zero there, but both derivatives still come from the curve itself:
        // the speed and its rate of change.
        EXPECT_NEAR(d1, SpeedOf(*curve, t), 1e-14);
        const double h = 1e-6;
        EXPECT_NEAR(d2, (SpeedOf(*curve, t + h) - SpeedOf(*curve, t - h)) / (2 * h), 1e-5);
        EXPECT_EQ(f.IsDone(), before);
    }
}

TEST(CurveLengths, EmptyRangeHasZeroLength) {
    auto curve = WavyCubic();
    KrxCurveLengths lengths(curve.Get(), 0.001);
    // Equal bounds mean an empty range, not the whole curve, which needs a start above the end.
    // Length 0 maps back to the single parameter 0.4.
    ASSERT_TRUE(lengths.Compute(0.4, 0.4));
    EXPECT_EQ(lengths.GetTotalLength(), 0.0);
    EXPECT_EQ(lengths.Inverse(0.0), 0.4);
}

// An absolute tolerance far below what a very long curve's doubles resolve
// must not make the table refine without end: past a length the work stays
// the same however long the curve, and the length stays right to 1e-9.
TEST(CurveLengths, VeryLongCurvesNeedNoMoreWorkThanShorterOnes) {
    // The same shape as WavyCubic, kept as plain numbers so that the control points can be scaled.
    const double knots[4] = {0.0, 0.3, 0.55, 1.0};
    const int mult[4] = {4, 1, 1, 4};
    const std::vector<double> p = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3.5, 0.5, 2, 4, 3, 1, 6, 2, -1};
    int firstSamples = 0;
    // The end points are about 6.4 apart before scaling. At 1e14 the length is thus at least
    // 6.4e14, where neighbouring doubles differ by 0.125 or more, and a tolerance of 0.001 cannot
    // be resolved.
    for (double scale : {1e10, 1e14, 1e18, 1e300}) {
        std::vector<double> scaled = p;
        for (double& v : scaled) v *= scale;
        auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
            new KrxNurbsMonoForm(scaled, KrxKnotVector(4, 4, knots, mult), 3, 1, false));
        KrxCurveLengths lengths(curve.Get(), 0.001);
        ASSERT_TRUE(lengths.Compute(1.0, 0.0)) << scale;
        EXPECT_EQ(lengths.GetLengthTolerance(), 0.001);
        if (scale == 1e300) {
            // Its squared steps overflow: no length, but an answer.
            continue;
        }
        const double exact = NumericLength(*curve, 0.0, 1.0);
        // Compared as a ratio, since an absolute difference means little at these sizes.
        EXPECT_NEAR(lengths.GetTotalLength() / exact, 1.0, 1e-9) << scale;
        if (firstSamples == 0) {
            firstSamples = lengths.GetSampleCount();
        } else {
            // The curve scaled by 1e10 sets the measure, and the longer ones may use at most half
            // as many samples again.
            EXPECT_LE(lengths.GetSampleCount(), firstSamples + firstSamples / 2) << scale;
        }
    }
}
