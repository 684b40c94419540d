// Couplings by proportional arc length, checked against lengths measured
// independently: straight curves whose parameter is not their arc length
// (uneven control points), where the length to a point is its distance from
// the start, and a bent curve measured by a fine polyline.
#include "operators/profile/HevKrCouplingImpl120.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopObject.h"
#include "testing/KrxTestCurves.h"

namespace {

// A cubic on the x axis from x0 to x1 whose inner control points are crowded
// toward the start: the parameter runs unevenly along the length.
HevKrRefPtr<KrxNurbsMonoForm> UnevenLine(double x0, double x1) {
    // The control points' x values rise steadily, so the curve never turns back and the length up
    // to a point is its x minus x0. With x0 = 0 and L = 10, the middle parameter 0.5 gives x =
    // 0.15 * 1.25 + 0.6 * 1.25 + 1.25 = 2.1875, not 5, so a coupling that took the parameter for
    // the length would be caught.
    const double L = x1 - x0;
    return KrxTestCurves::Polynomial({x0, 0, 0, x0 + 0.05 * L, 0, 0, x0 + 0.2 * L, 0, 0, x1, 0, 0}, 4);
}

// On an uneven line that starts at 0 this is also the arc length from the start, which is how the
// tests read lengths off mapped points.
double XAt(KrxNurbsMonoForm& curve, double t) {
    double p[3];
    curve.Evaluate(t, p);
    return p[0];
}

// Length of the curve over [a, b] by a polyline of many chords.
double PolylineLength(KrxNurbsMonoForm& curve, double a, double b) {
    // Chords never add up to more than the true length, and the shortfall shrinks with the square
    // of the step, so this many chords suit the 1e-6 tolerance of the bent curve test.
    const int n = 20000;
    double prev[3], p[3], sum = 0.0;
    curve.Evaluate(a, prev);
    for (int i = 1; i <= n; ++i) {
        // The product with i is formed in double before the division by n, so no integer division
        // takes place.
        curve.Evaluate(a + (b - a) * i / n, p);
        sum += std::sqrt((p[0] - prev[0]) * (p[0] - prev[0]) + (p[1] - prev[1]) * (p[1] - prev[1]) +
                         (p[2] - prev[2]) * (p[2] - prev[2]));
        for (int c = 0; c < 3; ++c) prev[c] = p[c];
    }
    return sum;
}

// The source parameter at which the uneven line reaches x (bisection on the
// monotone x coordinate).
double ParameterAtX(KrxNurbsMonoForm& curve, double x) {
    // Needs x to rise with the parameter. 200 halvings go beyond what a double can resolve, so the
    // bracket closes as far as it can; an x outside the curve's range ends up at the nearer end.
    double lo = curve.GetStartParameter(), hi = curve.GetEndParameter();
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (XAt(curve, mid) < x ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Takes over the raw pointer the Create functions return, so each coupling is let go when its test
// leaves the scope.
HevKrRefPtr<HevKrCouplingImpl> Adopt(HevKrCouplingImpl* c) { return HevKrRefPtr<HevKrCouplingImpl>::Adopt(c); }

TEST(CouplingImplTest, LengthsTenAndTwentyMapByFractionOfArcLength) {
    // The point at x = 2.5 lies at 2.5 / 10 = 0.25 of the source. Orientation 1 gives 0.25 * 20 =
    // 5 on the target; orientation -1 measures from the target's far end and gives 0.75 * 20 = 15.
    auto source = UnevenLine(0.0, 10.0);
    auto target = UnevenLine(0.0, 20.0);
    const double t = ParameterAtX(*source, 2.5);
    struct Case {
        int orientation;
        double expectedLength;
    };
    for (const Case c : {Case{1, 5.0}, Case{-1, 15.0}}) {
        auto coupling = Adopt(CreateCurveCoupling(source.Get(), target.Get(), c.orientation, 1e-9));
        EXPECT_TRUE(HevKrIsA<HevKrCouplingImpl120>(coupling.Get()));
        double u = -1.0;
        // Starts at -1 so the check shows that Map writes index 0 for a target that is a single
        // curve.
        int j = -1;
        coupling->Map(t, 0, u, j);
        EXPECT_EQ(j, 0);
        EXPECT_NEAR(XAt(*target, u), c.expectedLength, 1e-6) << "orientation " << c.orientation;
        EXPECT_NEAR(coupling->GetSourceTotal(), 10.0, 1e-9);
        EXPECT_NEAR(coupling->GetTargetTotal(), 20.0, 1e-9);
    }
}

TEST(CouplingImplTest, BentCurveAgainstPolylineLengths) {
    // Five control points at order 4, and four at order 3 for the target, give two spans each, so
    // lengths have to be added up across an inner knot.
    auto source = KrxTestCurves::Polynomial({0, 0, 0, 3, 4, 0, 6, -2, 1, 9, 1, 0, 12, 5, 2}, 4);
    auto target = KrxTestCurves::Polynomial({0, 0, 0, 1, 7, 0, 8, 8, 3, 10, 0, 0}, 3);
    auto coupling = Adopt(CreateCurveCoupling(source.Get(), target.Get(), 1, 1e-9));
    const double sourceTotal = PolylineLength(*source, 0.0, 1.0);
    const double targetTotal = PolylineLength(*target, 0.0, 1.0);
    for (double t : {0.13, 0.5, 0.77}) {
        double u = 0.0;
        int j = 0;
        coupling->Map(t, 0, u, j);
        // There is no closed form for the expected parameter, so the result is measured back: the
        // share of the target's length up to u must equal the share of the source's length up to
        // t.
        const double fraction = PolylineLength(*source, 0.0, t) / sourceTotal;
        EXPECT_NEAR(PolylineLength(*target, 0.0, u) / targetTotal, fraction, 1e-6) << "t " << t;
    }
}

TEST(CouplingImplTest, EndsMapToEnds) {
    auto source = UnevenLine(0.0, 10.0);
    auto target = UnevenLine(3.0, 23.0);
    struct Case {
        int orientation;
        double t;
        double expectedU;
    };
    // The parameter -0.5 lies before the source's start and must act like 0.0: it gives the
    // target's start for orientation 1 and its end for orientation -1.
    const Case cases[] = {{1, 1.0, 1.0}, {-1, 1.0, 0.0}, {1, 0.0, 0.0}, {-1, 0.0, 1.0}, {1, -0.5, 0.0},
                          {-1, -0.5, 1.0}};
    for (const Case& c : cases) {
        auto coupling = Adopt(CreateCurveCoupling(source.Get(), target.Get(), c.orientation, 1e-9));
        double u = -1.0;
        int j = -1;
        coupling->Map(c.t, 0, u, j);
        EXPECT_DOUBLE_EQ(u, c.expectedU) << "orientation " << c.orientation << " t " << c.t;
    }
}

TEST(CouplingImplTest, TargetBelowMinimalLengthGivesItsStartAtItsTotal) {
    auto source = UnevenLine(0.0, 10.0);
    // A target only 0.0005 long: a length reaching its total is "no length"
    // and gives the start, not the end.
    auto target = KrxTestCurves::Polynomial({1, 1, 1, 1.0005, 1, 1}, 2);
    struct Case {
        int orientation;
        double t;
    };
    // Both cases ask for the whole target length: fraction 1 forwards, and 1 - 0 = 1 when
    // reversed. On the longer target of the previous test the same inputs give 1.0; here the
    // answer must be 0.0.
    for (const Case c : {Case{1, 1.0}, Case{-1, 0.0}}) {
        auto coupling = Adopt(CreateCurveCoupling(source.Get(), target.Get(), c.orientation, 1e-9));
        double u = -1.0;
        int j = -1;
        coupling->Map(c.t, 0, u, j);
        EXPECT_DOUBLE_EQ(u, 0.0) << "orientation " << c.orientation;
    }
}

TEST(CouplingImplTest, SourceWithoutLengthMapsEverythingToTheStart) {
    // Both control points coincide, so the total length is 0 and a plain fraction would be 0 / 0.
    // The finite check rules out a NaN reaching the caller.
    auto source = KrxTestCurves::Polynomial({2, 2, 2, 2, 2, 2}, 2);
    auto target = UnevenLine(0.0, 20.0);
    auto coupling = Adopt(CreateCurveCoupling(source.Get(), target.Get(), 1, 1e-9));
    double u = -1.0;
    int j = -1;
    coupling->Map(0.6, 0, u, j);
    EXPECT_TRUE(std::isfinite(u));
    EXPECT_DOUBLE_EQ(u, 0.0);
}

TEST(CouplingImplTest, TargetWireOfThreeCurvesGivesTheCarryingCurve) {
    // Pieces of lengths 3, 4 and 5 end to end along x (chained 0..12).
    std::vector<HevKrRefPtr<KrxCurve>> pieces = {HevKrRefPtr<KrxCurve>(UnevenLine(0.0, 3.0).Get()),
                                                 HevKrRefPtr<KrxCurve>(UnevenLine(3.0, 7.0).Get()),
                                                 HevKrRefPtr<KrxCurve>(UnevenLine(7.0, 12.0).Get())};
    // The wire is 12 long and the source 24, so a source length s lands at s / 2, or at 12 - s / 2
    // when reversed. For s = 10 that is 5, inside the second piece (3 to 7), index 1; for s = 2
    // reversed it is 11, inside the third, index 2.
    auto wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(pieces));
    auto source = UnevenLine(0.0, 24.0);
    struct Case {
        int orientation;
        double sourceX;  // arc length on the source
        int piece;
        double wireX;  // expected x of the mapped point
    };
    const Case cases[] = {{1, 2.0, 0, 1.0}, {1, 10.0, 1, 5.0}, {1, 20.0, 2, 10.0}, {-1, 2.0, 2, 11.0},
                          {-1, 16.0, 1, 4.0}};
    // The two couplings serve all the cases, so repeated Map calls on one object must not disturb
    // each other.
    auto coupling = Adopt(CreateCurveWireCoupling(source.Get(), wire.Get(), 1, 1e-9));
    auto reversed = Adopt(CreateCurveWireCoupling(source.Get(), wire.Get(), -1, 1e-9));
    for (const Case& c : cases) {
        double u = -1.0;
        int j = -1;
        (c.orientation == 1 ? coupling : reversed)->Map(ParameterAtX(*source, c.sourceX), 0, u, j);
        EXPECT_EQ(j, c.piece) << "orientation " << c.orientation << " at " << c.sourceX;
        HevKrRefPtr<KrxCurve> carrying;
        wire->GetCurve(carrying, j);
        ASSERT_TRUE(carrying);
        // The parameter belongs to the piece named by j, not to the wire as a whole, so it is held
        // against that piece's own range before the piece is evaluated there.
        EXPECT_GE(u, carrying->GetStartParameter() - 1e-12);
        EXPECT_LE(u, carrying->GetEndParameter() + 1e-12);
        double p[3];
        carrying->Evaluate(u, p);
        EXPECT_NEAR(p[0], c.wireX, 1e-6) << "orientation " << c.orientation << " at " << c.sourceX;
    }
}

TEST(CouplingImplTest, MissingTargetWireLeavesZero) {
    auto source = UnevenLine(0.0, 10.0);
    auto coupling = Adopt(CreateCurveWireCoupling(source.Get(), nullptr, 1, 1e-9));
    // Both outputs start at -1, so the zeros below must have been written by Map despite the null
    // wire.
    double u = -1.0;
    int j = -1;
    coupling->Map(0.5, 0, u, j);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(j, 0);
}

TEST(CouplingImplTest, NewSourceCurveIsMeasuredAgain) {
    auto first = UnevenLine(0.0, 10.0);
    auto second = UnevenLine(0.0, 40.0);
    auto target = UnevenLine(0.0, 20.0);
    auto coupling = Adopt(CreateCurveCoupling(first.Get(), target.Get(), 1, 1e-9));
    double u = 0.0;
    int j = 0;
    coupling->Map(ParameterAtX(*first, 5.0), 0, u, j);
    EXPECT_NEAR(XAt(*target, u), 10.0, 1e-6);
    // The swap comes after a Map call, when the first curve has already been measured. Length 5 is
    // half of the first source and gives 10, but an eighth of the second and gives 20 / 8 = 2.5;
    // keeping the old total of 10 would give 10 again.
    coupling->SetSourceCurve(second.Get());
    coupling->Map(ParameterAtX(*second, 5.0), 0, u, j);
    EXPECT_NEAR(coupling->GetSourceTotal(), 40.0, 1e-9);
    EXPECT_NEAR(XAt(*target, u), 2.5, 1e-6);
}

TEST(CouplingImplTest, BaseCouplingMapsToZero) {
    HevKrRefPtr<HevKrCouplingImpl> base = HevKrRefPtr<HevKrCouplingImpl>::Adopt(new HevKrCouplingImpl());
    double u = 7.0;
    int j = 7;
    base->Map(0.5, 2, u, j);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(j, 0);
    // The table and the total start with other values, so the checks show that the base class
    // clears both.
    std::vector<double> table = {1.0, 2.0};
    double total = 9.0;
    base->WireLengthTable(nullptr, table, total);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(total, 0.0);
    // The table is empty at this point, so its single zero comes from this call; the curve table
    // keeps a starting entry where the wire table has none.
    base->CurveLengthTable(nullptr, nullptr, table, 0.0, 1.0, total);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], 0.0);
}

TEST(CouplingImplTest, ObjectPairServicesAnswerEmpty) {
    double value = 3.5;
    EXPECT_FALSE(ObjectPairValue(value, HevKrRefPtr<HevKrTopCell>(), HevKrRefPtr<HevKrTopCell>(), Krx3DPoint()));
    EXPECT_EQ(value, 3.5);
    // The slot starts filled, so the last check shows that EvaluateObjectPair empties it, whereas
    // ObjectPairValue above returns false and leaves its value alone.
    HevKrRefPtr<HevKrBaseUnknown> out = HevKrRefPtr<HevKrBaseUnknown>::Adopt(new HevKrBaseUnknown());
    EvaluateObjectPair(out, HevKrRefPtr<HevKrTopCell>(), HevKrRefPtr<HevKrTopCell>(), 1.0);
    EXPECT_FALSE(out);
}

}  // namespace
