// Restructuring and repair of wires: reversal, start point of a closed wire,
// trimming, splitting, closing gaps and kinks, junction setting, transforms.
#include "kernel/curves/KrxWire.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/tests/WireTestSupport.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The new line goes straight into the counted pointer through Adopt, so callers hold no raw
// pointer to delete.
HevKrRefPtr<KrxCurve> WireRepairLine(const Krx3DPoint& a, const Krx3DPoint& b) {
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxLine(a, b));
}

// A closed loop of four bowed cubics around the square [0, 4] x [0, 4].
HevKrRefPtr<KrxWire> Loop() {
    // The corners run counter-clockwise in the xy plane, so side i goes from c[i] to c[i + 1]. The
    // bow is along z, which keeps the sides symmetric about their middles, and tests rely on that
    // to find feet at parameter 0.5.
    const Krx3DPoint c[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(4, 0, 0), Krx3DPoint(4, 4, 0), Krx3DPoint(0, 4, 0)};
    WireTestSupport::CurveList curves;
    for (int i = 0; i < 4; ++i) {
        // The modulo brings the last side home: for i = 3 it runs from c[3] to c[0], so start and
        // end of the wire coincide.
        curves.push_back(WireTestSupport::Cubic(c[i], c[(i + 1) % 4], Krx3DVector(0, 0, 1), 0.3));
    }
    HevKrRefPtr<KrxWire> wire = WireTestSupport::MakeWire(curves);
    // The wire is told to work out its closed state here, since tests that start from this loop
    // depend on it. EXPECT is used because a gtest ASSERT may stand only in a function returning
    // void.
    EXPECT_TRUE(wire->UpdateClosed(1e-9, 1000.0));
    return wire;
}

// The parameter t belongs to the curve at index, not to the wire as a whole. The index is passed
// on as given, so it must be below the current curve count, which trimming and splitting change.
Krx3DPoint WireRepairPointOf(const KrxWire& wire, int index, double t) {
    Krx3DPoint p;
    wire.EvaluateCurveAt(t, index, p);
    return p;
}

// Asks the curve for its own start parameter instead of assuming 0, so it also holds for a piece
// left by a cut, whatever range that piece has.
Krx3DPoint StartOf(const KrxWire& wire, int index) {
    return WireRepairPointOf(wire, index, wire.GetCurves()[static_cast<std::size_t>(index)]->GetStartParameter());
}

Krx3DPoint EndOf(const KrxWire& wire, int index) {
    return WireRepairPointOf(wire, index, wire.GetCurves()[static_cast<std::size_t>(index)]->GetEndParameter());
}

// Returns the first derivative without normalising it. Callers use it for angles, where the length
// drops out, but a zero derivative would give no direction.
Krx3DVector TangentAt(const KrxWire& wire, int index, bool atEnd) {
    const KrxCurve& c = *wire.GetCurves()[static_cast<std::size_t>(index)];
    Krx3DPoint p;
    Krx3DVector d;
    wire.EvaluateCurveAt(atEnd ? c.GetEndParameter() : c.GetStartParameter(), index, p, &d);
    return d;
}

// Junction j lies between the end of curve j and the start of curve j + 1. The modulo lets the
// last index stand for the closing junction: with three curves, Gap(wire, 2) compares the end of
// curve 2 with the start of curve 0.
double Gap(const KrxWire& wire, int junction) {
    return EndOf(wire, junction).DistanceTo(StartOf(wire, (junction + 1) % wire.GetCurveCount()));
}

// The angle in radians between the tangent arriving at the junction and the one leaving it,
// numbered as in Gap. A smooth junction gives 0, and a curve that doubles back gives pi.
double Angle(const KrxWire& wire, int junction) {
    return TangentAt(wire, junction, true).AngleTo(TangentAt(wire, (junction + 1) % wire.GetCurveCount(), false));
}

// Uses an L of two lines with lengths 3 and 4, so that positions by arc length can be worked out
// by hand after the reversal.
TEST(WireRepair, ReverseRunsTheWireBackwards) {
    HevKrRefPtr<KrxWire> wire =
        WireTestSupport::MakeWire({WireRepairLine(Krx3DPoint(0, 0, 0), Krx3DPoint(3, 0, 0)), WireRepairLine(Krx3DPoint(3, 0, 0), Krx3DPoint(3, 4, 0))});
    ASSERT_TRUE(wire->BuildFullParametrisation(false, true));
    wire->BuildProjectors(0.0, false);
    // Serves only as an identity for the comparison below. It is not dereferenced after the
    // reversal, when the wire may have let go of the curve.
    const KrxCurve* const oldFirst = wire->GetCurves()[0];
    wire->Reverse();
    ASSERT_EQ(wire->GetCurveCount(), 2);
    EXPECT_NE(wire->GetCurves()[1], oldFirst) << "the wire holds reversed copies";
    EXPECT_NEAR(StartOf(*wire, 0).DistanceTo(Krx3DPoint(3, 4, 0)), 0.0, 1e-12);
    EXPECT_NEAR(EndOf(*wire, 0).DistanceTo(Krx3DPoint(3, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(EndOf(*wire, 1).DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-12);
    EXPECT_TRUE(wire->IsParametrised());
    double p[3];
    // The reversed wire starts at (3, 4, 0) and runs down its first line, which is 4 long, so arc
    // length 1 is at (3, 3, 0). The old parametrisation would give (1, 0, 0).
    wire->Evaluate(1.0, p);
    EXPECT_NEAR(Krx3DPoint(p).DistanceTo(Krx3DPoint(3, 3, 0)), 0.0, 1e-9);
    // The rebuilt projectors see the new curves.
    double t = 0.0;
    int index = -1;
    const double q[3] = {1.0, 0.2, 0.0};
    ASSERT_TRUE(wire->ProjectPoint(q, t, index, 0, -1));
    // The line along x was curve 0 and is curve 1 after the reversal. An answer of 0 would mean
    // that the projectors still follow the old order.
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(WireRepairPointOf(*wire, 1, t).DistanceTo(Krx3DPoint(1, 0, 0)), 0.0, 1e-9);

    // A closed loop stays closed.
    HevKrRefPtr<KrxWire> loop = Loop();
    // Reversal keeps the loop's start corner (0, 0, 0) but leaves it along the former last side,
    // so the first curve now ends at (0, 4, 0).
    loop->Reverse();
    EXPECT_TRUE(loop->IsClosed());
    EXPECT_NEAR(StartOf(*loop, 0).DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(EndOf(*loop, 0).DistanceTo(Krx3DPoint(0, 4, 0)), 0.0, 1e-12);
}

TEST(WireRepair, SetStartPointSplitsTheNearestCurveOfALoop) {
    HevKrRefPtr<KrxWire> wire = Loop();
    // This reference and the point taken from it are used before SetStartPoint, which cuts this
    // very curve.
    const KrxCurve& third = *wire->GetCurves()[2];
    const double mid = 0.5 * (third.GetStartParameter() + third.GetEndParameter());
    const Krx3DPoint middle = WireRepairPointOf(*wire, 2, mid);
    wire->BuildFullParametrisation(true, true);
    wire->SetStartPoint(middle.GetData(), false);
    // The cut turns the third side into two pieces, hence 4 + 1 curves. The order becomes: second
    // half of the third side, fourth, first, second, first half of the third side.
    ASSERT_EQ(wire->GetCurveCount(), 5);
    EXPECT_NEAR(StartOf(*wire, 0).DistanceTo(middle), 0.0, 1e-9);
    EXPECT_NEAR(EndOf(*wire, 4).DistanceTo(middle), 0.0, 1e-9);
    // Stops at junction 3 because the closing one, from curve 4 to curve 0, is covered by the two
    // checks above that put both ends at the middle.
    for (int j = 0; j < 4; ++j) {
        EXPECT_LT(Gap(*wire, j), 1e-9) << j;
    }
    EXPECT_TRUE(wire->IsParametrised());
    double p[3];
    wire->Evaluate(0.0, p);
    EXPECT_NEAR(Krx3DPoint(p).DistanceTo(middle), 0.0, 1e-9);

    // Keeping the curves: the loop starts with the third curve.
    HevKrRefPtr<KrxWire> kept = Loop();
    // Comparing addresses shows that the loop was rotated with the same curve object in front,
    // neither cut nor copied.
    const KrxCurve* const thirdCurve = kept->GetCurves()[2];
    kept->SetStartPoint(middle.GetData(), true);
    ASSERT_EQ(kept->GetCurveCount(), 4);
    EXPECT_EQ(kept->GetCurves()[0], thirdCurve);

    // A point within 0.001 of a curve's end starts at the next curve.
    HevKrRefPtr<KrxWire> near = Loop();
    const KrxCurve* const fourthCurve = near->GetCurves()[3];
    // The third side ends at (0, 4, 0), just 0.0002 away. A cut there would leave a sliver, so the
    // count must stay at four and the fourth side comes first.
    const double nearEnd[3] = {0.0002, 4.0, 0.0};
    near->SetStartPoint(nearEnd, false);
    ASSERT_EQ(near->GetCurveCount(), 4);
    EXPECT_EQ(near->GetCurves()[0], fourthCurve);

    // Lines refuse to be split: the loop is only turned round.
    HevKrRefPtr<KrxWire> square = WireTestSupport::MakeWire({WireRepairLine(Krx3DPoint(0, 0, 0), Krx3DPoint(4, 0, 0)),
                                            WireRepairLine(Krx3DPoint(4, 0, 0), Krx3DPoint(4, 4, 0)),
                                            WireRepairLine(Krx3DPoint(4, 4, 0), Krx3DPoint(0, 4, 0)),
                                            WireRepairLine(Krx3DPoint(0, 4, 0), Krx3DPoint(0, 0, 0))});
    ASSERT_TRUE(square->UpdateClosed(1e-9, 1000.0));
    // Lies 0.1 beside the third side with its foot at (1.5, 4, 0), well inside the line. A split
    // would therefore show up as a fifth curve.
    const double onThird[3] = {1.5, 4.1, 0.0};
    square->SetStartPoint(onThird, false);
    EXPECT_EQ(square->GetCurveCount(), 4);

    // An open wire is left alone.
    HevKrRefPtr<KrxWire> open = WireTestSupport::Chain();
    // An unchanged first pointer together with the unchanged count shows that the wire was neither
    // cut nor rotated.
    const KrxCurve* const firstCurve = open->GetCurves()[0];
    open->SetStartPoint(middle.GetData(), false);
    EXPECT_EQ(open->GetCurveCount(), 5);
    EXPECT_EQ(open->GetCurves()[0], firstCurve);
}

TEST(WireRepair, TrimOfAnOpenWireKeepsThePartBetweenThePoints) {
    HevKrRefPtr<KrxWire> wire = WireTestSupport::Chain();
    // The points are lifted 0.05 off the curves, so Trim has to project them. The feet are stored
    // beforehand because afterwards the indices 1 and 3 name other curves.
    const Krx3DPoint onSecond = WireRepairPointOf(*wire, 1, 0.3) + Krx3DVector(0, 0, 0.05);
    const Krx3DPoint onFourth = WireRepairPointOf(*wire, 3, 0.6) + Krx3DVector(0, 0, 0.05);
    const Krx3DPoint footSecond = WireRepairPointOf(*wire, 1, 0.3);
    const Krx3DPoint footFourth = WireRepairPointOf(*wire, 3, 0.6);
    wire->BuildFullParametrisation(false, true);
    // The order of the two points does not matter.
    wire->Trim(onFourth, onSecond, nullptr, 0.001);
    // Of the five curves the first and last go, the second loses its beginning, the third stays
    // whole and the fourth loses its end.
    ASSERT_EQ(wire->GetCurveCount(), 3);
    EXPECT_NEAR(StartOf(*wire, 0).DistanceTo(footSecond), 0.0, 1e-7);
    EXPECT_NEAR(EndOf(*wire, 2).DistanceTo(footFourth), 0.0, 1e-7);
    EXPECT_FALSE(wire->IsClosed());
    EXPECT_TRUE(wire->IsParametrised());
    double p[3];
    // Parameter 0 must now give the new start. The old parametrisation would still place it at the
    // start of the untrimmed chain.
    wire->Evaluate(0.0, p);
    EXPECT_NEAR(Krx3DPoint(p).DistanceTo(footSecond), 0.0, 1e-7);
}

// On a loop two points bound two parts, so P and A alone do not settle which one stays. Both
// choices are run with the same P and A, changing only B.
TEST(WireRepair, TrimOfALoopKeepsThePartThatHoldsTheThirdPoint) {
    const Krx3DPoint P(4.0, 2.0, 0.0);  // beside the middle of the second side
    const Krx3DPoint A(2.0, 4.0, 0.0);  // beside the middle of the third side
    HevKrRefPtr<KrxWire> reference = Loop();
    // P and A lie under the middles of symmetric bows, so their feet are at parameter 0.5. They
    // are read from a separate loop because the trimmed one is renumbered.
    const Krx3DPoint footP = WireRepairPointOf(*reference, 1, 0.5);
    const Krx3DPoint footA = WireRepairPointOf(*reference, 2, 0.5);
    for (bool viaFirstSide : {true, false}) {
        HevKrRefPtr<KrxWire> wire = Loop();
        // B on the first side: the kept part runs from A round to P; B on
        // the second side between P and the corner: from P to A.
        const Krx3DPoint B = viaFirstSide ? Krx3DPoint(2.0, 0.0, 0.0) : Krx3DPoint(4.0, 3.0, 0.0);
        wire->Trim(P, A, &B, 0.001);
        // With B on the first side the kept part is the rest of the third side, the fourth, the
        // first and the beginning of the second: 4 curves. Otherwise it is the rest of the second
        // and the beginning of the third: 2.
        ASSERT_EQ(wire->GetCurveCount(), viaFirstSide ? 4 : 2);
        const int last = wire->GetCurveCount() - 1;
        const Krx3DPoint& first = viaFirstSide ? footA : footP;
        const Krx3DPoint& second = viaFirstSide ? footP : footA;
        EXPECT_NEAR(StartOf(*wire, 0).DistanceTo(first), 0.0, 1e-7) << viaFirstSide;
        EXPECT_NEAR(EndOf(*wire, last).DistanceTo(second), 0.0, 1e-7) << viaFirstSide;
        EXPECT_FALSE(wire->IsClosed()) << "a piece of a loop is open";
        int index = -1;
        double t = 0.0;
        // B lies on the chord of a side bowed by 0.3, so the right part passes within 0.31 of it.
        // The wrong part would be at least 1 away, as from (4, 3, 0) to P's foot above (4, 2, 0).
        EXPECT_LT(wire->DistanceToPoint(B, index, t), 0.31) << viaFirstSide;
    }
}

TEST(WireRepair, SplitAtAJunctionHandsTheLaterCurvesOver) {
    HevKrRefPtr<KrxWire> wire = WireTestSupport::Chain();
    // The addresses are noted before the split, to show afterwards that the curves ahead of the
    // junction are the same objects and not copies.
    std::vector<const KrxCurve*> before(wire->GetCurves().begin(), wire->GetCurves().end());
    const Krx3DPoint junction = EndOf(*wire, 1);
    const Krx3DPoint lastEnd = EndOf(*wire, 4);
    HevKrRefPtr<KrxWire> rest;
    wire->SplitAt(junction, rest, true);
    // The junction is the end of curve 1, so curves 0 and 1 stay and the other three move to rest.
    // No curve is cut, and 2 + 3 gives the five of the chain.
    ASSERT_EQ(wire->GetCurveCount(), 2);
    ASSERT_FALSE(rest.IsNull());
    ASSERT_EQ(rest->GetCurveCount(), 3);
    EXPECT_EQ(wire->GetCurves()[0], before[0]);
    EXPECT_EQ(wire->GetCurves()[1], before[1]);
    EXPECT_NEAR(EndOf(*wire, 1).DistanceTo(junction), 0.0, 1e-12);
    EXPECT_NEAR(StartOf(*rest, 0).DistanceTo(junction), 0.0, 1e-12);
    EXPECT_NEAR(EndOf(*rest, 2).DistanceTo(lastEnd), 0.0, 1e-12);
}

TEST(WireRepair, SplitInsideACurveCutsIt) {
    HevKrRefPtr<KrxWire> wire = WireTestSupport::Chain();
    wire->BuildFullParametrisation(false, true);
    const Krx3DPoint cut = WireRepairPointOf(*wire, 2, 0.4);
    HevKrRefPtr<KrxWire> rest;
    wire->SplitAt(cut, rest, true);
    // The cut curve counts on both sides: its first piece ends this wire and its second begins
    // rest, so five curves become 3 + 3.
    ASSERT_EQ(wire->GetCurveCount(), 3);
    ASSERT_FALSE(rest.IsNull());
    ASSERT_EQ(rest->GetCurveCount(), 3);
    EXPECT_NEAR(EndOf(*wire, 2).DistanceTo(cut), 0.0, 1e-9);
    EXPECT_NEAR(StartOf(*rest, 0).DistanceTo(cut), 0.0, 1e-9);
    EXPECT_TRUE(wire->IsParametrised());
    EXPECT_TRUE(rest->IsParametrised());
    double p[3];
    // Only the original wire was parametrised by the test. The part handed over must come with a
    // parametrisation of its own that starts again at 0.
    ASSERT_TRUE(rest->Evaluate(0.0, p));
    EXPECT_NEAR(Krx3DPoint(p).DistanceTo(cut), 0.0, 1e-9);
    // The length of both parts adds up to that of the chain.
    HevKrRefPtr<KrxWire> whole = WireTestSupport::Chain();
    whole->BuildFullParametrisation(false, true);
    // The parameter runs by arc length, so a cut that lost or doubled a stretch of curve would
    // show in this sum.
    EXPECT_NEAR(wire->GetEndParameter() + rest->GetEndParameter(), whole->GetEndParameter(), 1e-6);

    // Without the point location the nearest junction is taken.
    HevKrRefPtr<KrxWire> other = WireTestSupport::Chain();
    HevKrRefPtr<KrxWire> tail;
    other->SplitAt(Krx3DPoint(6.3, 0.5, 0.0), tail, false);
    EXPECT_EQ(other->GetCurveCount(), 3);
    ASSERT_FALSE(tail.IsNull());
    EXPECT_EQ(tail->GetCurveCount(), 2);
    // Nearest the last end: nothing to hand over.
    HevKrRefPtr<KrxWire> same = WireTestSupport::Chain();
    HevKrRefPtr<KrxWire> none;
    same->SplitAt(Krx3DPoint(10.2, 0, 0), none, false);
    EXPECT_EQ(same->GetCurveCount(), 5);
    // The end of the wire counts as the nearest junction here, with no curves after it. The output
    // pointer then stays null instead of holding an empty wire.
    EXPECT_TRUE(none.IsNull());
}

// Two bowed cubics meeting at (2, 0, 0) with an offset of the second one.
HevKrRefPtr<KrxWire> TwoWithGap(const Krx3DVector& offset) {
    // The offset moves only the start of the second cubic. Its far end stays at (4, 1, 0), so the
    // offset is exactly the gap at the junction.
    return WireTestSupport::MakeWire({WireTestSupport::Cubic(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DVector(0, 1, 0), 0.3),
                     WireTestSupport::Cubic(Krx3DPoint(2, 0, 0) + offset, Krx3DPoint(4, 1, 0), Krx3DVector(0, 0, 1), 0.2)});
}

TEST(WireRepair, CloseGapsMovesBothEndsToTheMiddle) {
    HevKrRefPtr<KrxWire> tiny = TwoWithGap(Krx3DVector(1e-9, 0, 0));
    const Krx3DPoint before = StartOf(*tiny, 1);
    // A gap of 1e-9 counts as closed already. The result is false and the start point must be
    // equal to the last bit, not merely close.
    EXPECT_FALSE(tiny->CloseGaps(false));
    EXPECT_EQ(StartOf(*tiny, 1), before);

    const Krx3DVector offset(0.0, 1e-3, 0.0);
    HevKrRefPtr<KrxWire> wire = TwoWithGap(offset);
    // For the offset of 0.001 along y the middle is (2, 0.0005, 0), so each end moves by 0.0005.
    const Krx3DPoint middle = Krx3DPoint(2, 0, 0) + offset * 0.5;
    const Krx3DPoint farEnd = EndOf(*wire, 1);
    wire->BuildFullParametrisation(false, true);
    EXPECT_TRUE(wire->CloseGaps(false));
    EXPECT_LT(Gap(*wire, 0), 1e-8);
    EXPECT_NEAR(EndOf(*wire, 0).DistanceTo(middle), 0.0, 1e-12);
    EXPECT_NEAR(StartOf(*wire, 1).DistanceTo(middle), 0.0, 1e-12);
    // The other ends stay.
    EXPECT_NEAR(StartOf(*wire, 0).DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(EndOf(*wire, 1).DistanceTo(farEnd), 0.0, 1e-12);
    EXPECT_TRUE(wire->IsParametrised());

    // Closing the loop of a nearly closed wire.
    WireTestSupport::CurveList curves;
    const Krx3DPoint c[3] = {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 0, 0), Krx3DPoint(0, 3, 0)};
    for (int i = 0; i < 3; ++i) {
        // Only the last curve misses its target: it ends at (0.0002, -0.0001, 0) instead of the
        // origin, which leaves a closing gap of about 0.00022.
        const Krx3DVector miss = i == 2 ? Krx3DVector(2e-4, -1e-4, 0) : Krx3DVector();
        curves.push_back(WireTestSupport::Cubic(c[i], c[(i + 1) % 3] + miss, Krx3DVector(0, 0, 1), 0.2));
    }
    HevKrRefPtr<KrxWire> loop = WireTestSupport::MakeWire(curves);
    // The flag brings the junction from the last curve back to the first into the repair. The wire
    // was not marked closed before, so the closed state checked next comes from this call.
    EXPECT_TRUE(loop->CloseGaps(true));
    EXPECT_TRUE(loop->IsClosed());
    EXPECT_LT(Gap(*loop, 2), 1e-8);

    // Wires not made of curve families only are refused.
    HevKrRefPtr<KrxWire> mixed = WireTestSupport::MakeWire({WireRepairLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)),
                                           WireTestSupport::Cubic(Krx3DPoint(1, 0.1, 0), Krx3DPoint(2, 0, 0), Krx3DVector(0, 1, 0), 0.1)});
    // There is a gap of 0.1 to close, so false here comes from the line in the wire and not from a
    // lack of work.
    EXPECT_FALSE(mixed->CloseGaps(false));
}

TEST(WireRepair, MakeTangentContinuousRemovesAKink) {
    // The first curve ends along x, the second starts rising by about 6 degrees.
    HevKrRefPtr<KrxWire> wire =
        WireTestSupport::MakeWire({WireTestSupport::Cubic(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DVector(0, 0, 1), 0.0),
                  WireTestSupport::Cubic(Krx3DPoint(2, 0, 0), Krx3DPoint(4, 0.2, 0), Krx3DVector(0, 0, 1), 0.0)});
    // With zero bow both cubics are straight, and the second rises 0.2 over a run of 2. The kink
    // is atan(0.1), about 0.0997 radians, well above this bound.
    ASSERT_GT(Angle(*wire, 0), 0.05);
    EXPECT_TRUE(wire->MakeTangentContinuous(0.01, 1e-4, false, false));
    EXPECT_LT(Gap(*wire, 0), 1e-12);
    EXPECT_LT(Angle(*wire, 0), 1e-9);
    // Below the angle tolerance nothing is done.
    EXPECT_FALSE(wire->MakeTangentContinuous(0.01, 1e-4, false, false));
    // A gap beyond the gap tolerance is left.
    HevKrRefPtr<KrxWire> apart = TwoWithGap(Krx3DVector(0, 0.1, 0));
    // The 0.1 gap exceeds both tolerances passed. The two curves also meet at a kink, so false
    // means that the junction was skipped, not that it was smooth already.
    EXPECT_FALSE(apart->MakeTangentContinuous(0.01, 1e-4, false, false));
}

TEST(WireRepair, MakeTangentContinuousWithCurvatureAfterAStraightEnd) {
    HevKrRefPtr<KrxWire> wire =
        WireTestSupport::MakeWire({WireTestSupport::Cubic(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DVector(0, 1, 0), 0.0),
                  WireTestSupport::Cubic(Krx3DPoint(2, 0, 0), Krx3DPoint(4, 0.8, 0.1), Krx3DVector(0, 1, 0), 0.5)});
    // A copy by value, because the repair may change or replace the curve that the wire holds. The
    // end tangent is saved early for the same reason.
    const KrxNurbsMonoForm firstBefore = static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[0]);
    const Krx3DVector endTangent = TangentAt(*wire, 0, true);
    EXPECT_TRUE(wire->MakeTangentContinuous(0.01, 1e-4, false, true));
    const KrxNurbsMonoForm& first = static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[0]);
    const KrxNurbsMonoForm& second = static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[1]);
    EXPECT_TRUE(first == firstBefore) << "only the second curve changes";
    // Order 6 means degree 5, whose six coefficients can meet point, first and second derivative
    // at both ends. A cubic has only four.
    EXPECT_EQ(second.GetOrder(), 6);
    EXPECT_LT(Gap(*wire, 0), 1e-12);
    EXPECT_LT(TangentAt(*wire, 1, false).AngleTo(endTangent), 1e-9);
    // The first curve is straight, so the curvature to take over is 0, although the second began
    // with a bow of 0.5.
    EXPECT_NEAR(second.CurvatureAt(second.GetStartParameter(), 0), 0.0, 1e-7);
}

TEST(WireRepair, MakeTangentContinuousWithCurvatureMeetsHalfway) {
    // Two arcs bending the same way with curvatures of similar size.
    HevKrRefPtr<KrxWire> wire =
        WireTestSupport::MakeWire({WireTestSupport::Cubic(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DVector(0, 1, 0), 0.5),
                  WireTestSupport::Cubic(Krx3DPoint(2, 0, 0), Krx3DPoint(3.6, -1.2, 0), Krx3DVector(0.6, 0.8, 0), 0.4)});
    // Neither side leads here: the curves bend the same way by similar amounts, so both are raised
    // in order and changed, unlike the case with a straight end.
    EXPECT_TRUE(wire->MakeTangentContinuous(0.01, 1e-4, false, true));
    const KrxNurbsMonoForm& first = static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[0]);
    const KrxNurbsMonoForm& second = static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[1]);
    EXPECT_GE(first.GetOrder(), 6);
    EXPECT_GE(second.GetOrder(), 6);
    EXPECT_LT(Gap(*wire, 0), 1e-12);
    EXPECT_LT(Angle(*wire, 0), 1e-9);
    const double ka = first.CurvatureAt(first.GetEndParameter(), 0);
    const double kb = second.CurvatureAt(second.GetStartParameter(), 0);
    // Keeps the comparison below from passing trivially, as it would if the repair had flattened
    // both ends to zero curvature.
    EXPECT_GT(ka, 0.01);
    // The tolerance is nearly absolute for small curvatures and grows in proportion for large
    // ones.
    EXPECT_NEAR(ka, kb, 1e-7 * (1.0 + ka));
}

TEST(WireRepair, SetJunctionImposesPointAndTangentOnBothSides) {
    HevKrRefPtr<KrxWire> wire = WireTestSupport::Chain();
    const Krx3DPoint P(4.05, 0.1, 0.02);
    const Krx3DVector T(1.0, 0.3, 0.1);
    // SetJunction numbers a junction by the curve that starts there: 2 means the end of curve 1
    // and the start of curve 2, which Gap and Angle would call junction 1.
    wire->SetJunction(2, 1, P, T, true, 2, 0, nullptr);
    EXPECT_NEAR(EndOf(*wire, 1).DistanceTo(P), 0.0, 1e-12);
    EXPECT_NEAR(StartOf(*wire, 2).DistanceTo(P), 0.0, 1e-12);
    // Only the line of T is imposed, not its sense, so the smaller of the angles to T and to -T is
    // tested.
    EXPECT_LT(std::min(TangentAt(*wire, 1, true).AngleTo(T), TangentAt(*wire, 1, true).AngleTo(-T)), 1e-9);
    EXPECT_LT(std::min(TangentAt(*wire, 2, false).AngleTo(T), TangentAt(*wire, 2, false).AngleTo(-T)), 1e-9);
    EXPECT_EQ(static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[1]).GetOrder(), 8);
    EXPECT_EQ(static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[2]).GetOrder(), 8);
    // Curve 0 does not touch the junction and must keep the order of the original cubic, while its
    // two neighbours are raised to 8.
    EXPECT_EQ(static_cast<const KrxNurbsMonoForm&>(*wire->GetCurves()[0]).GetOrder(), 4);

    // Level 0 (and levels above 1 clamped to 1) at the wire's start.
    HevKrRefPtr<KrxWire> start = WireTestSupport::Chain();
    start->SetJunction(0, 0, Krx3DPoint(-0.1, 0.05, 0), T, false, -1, 0, nullptr);
    EXPECT_NEAR(StartOf(*start, 0).DistanceTo(Krx3DPoint(-0.1, 0.05, 0)), 0.0, 1e-12);

    // Mode 1: the junction slides in the plane normal to T so that the
    // second control points stay.
    HevKrRefPtr<KrxWire> sliding = WireTestSupport::Chain();
    const int spread = -1;
    Krx3DPoint secondAfter;
    // Despite the variable's name, this reads the second control point before the call, as the
    // value that must survive it.
    static_cast<const KrxNurbsMonoForm&>(*sliding->GetCurves()[2]).GetControlPoint(0, 1, secondAfter);
    const Krx3DVector axis(1, 0, 0);
    sliding->SetJunction(2, 1, Krx3DPoint(4, 0, 0), axis, false, 2, 1, &spread);
    Krx3DPoint secondNow;
    static_cast<const KrxNurbsMonoForm&>(*sliding->GetCurves()[2]).GetControlPoint(0, 1, secondNow);
    EXPECT_NEAR(secondNow.DistanceTo(secondAfter), 0.0, 1e-12);
    // Only x is fixed, since the start may slide within the plane x = 4. If the second control
    // point is (4 + a, b, c), the start has to move to (4, b, c), so that the first leg (a, 0, 0)
    // runs along the axis.
    EXPECT_NEAR(StartOf(*sliding, 2)[0], 4.0, 1e-12);
    EXPECT_LT(TangentAt(*sliding, 2, false).AngleTo(axis), 1e-9);
}

TEST(WireRepair, TransformAndScaleActOnEveryCurve) {
    HevKrRefPtr<KrxWire> wire = WireTestSupport::Chain();
    // Stays untouched as the reference, so that expected points can be computed from the original
    // curves after the other wire has changed.
    HevKrRefPtr<KrxWire> original = WireTestSupport::Chain();
    wire->BuildFullParametrisation(false, true);
    original->BuildFullParametrisation(false, true);
    const double length = wire->GetEndParameter();
    // A rotation of 90 degrees about z and a translation.
    const Krx3x3Matrix rotation(0, -1, 0, 1, 0, 0, 0, 0, 1);
    const Krx3DVector shift(1, 2, 3);
    wire->Transform(rotation, shift);
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        // Comparing at equal t also requires that the transform leaves each curve's own parameter
        // alone, not just its shape.
        for (double t : {0.0, 0.3, 1.0}) {
            const Krx3DPoint p = WireRepairPointOf(*original, i, t);
            const Krx3DPoint expected = rotation * p + shift;
            EXPECT_NEAR(WireRepairPointOf(*wire, i, t).DistanceTo(expected), 0.0, 1e-12);
        }
    }
    // A rotation with a translation preserves lengths, so the arc length parameter must still end
    // at the same value.
    EXPECT_NEAR(wire->GetEndParameter(), length, 1e-9);

    wire->Scale(Krx3DPoint(1, 2, 3), 2.5, Krx3DVector());
    // Lengths grow by the factor 2.5, so the end parameter shows that the parametrisation follows
    // the scaling.
    EXPECT_NEAR(wire->GetEndParameter(), 2.5 * length, 1e-5);
    const Krx3DPoint p = WireRepairPointOf(*original, 2, 0.7);
    // Follows the order of the calls: first rotation and shift, then scaling about (1, 2, 3). A
    // point at distance 1 from that centre ends at distance 2.5, and the centre itself stays put.
    const Krx3DPoint expected = Krx3DPoint(1, 2, 3) + ((rotation * p + shift) - Krx3DPoint(1, 2, 3)) * 2.5;
    EXPECT_NEAR(WireRepairPointOf(*wire, 2, 0.7).DistanceTo(expected), 0.0, 1e-12);
}

}  // namespace
