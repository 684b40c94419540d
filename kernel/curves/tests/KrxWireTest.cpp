// The wire: construction and sharing of curves, curve-list edits and their
// reset, the chained arc-length parametrisation, evaluation by arc length
// (interior, at junctions, on the tangent extensions, wrapped on closed
// wires), reparametrisation and the closedness test.
#include "kernel/curves/KrxWire.h"

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/tests/PCurveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CurveRef = HevKrRefPtr<KrxCurve>;

// The returned handle is the line's only reference, so its count starts at 1; the sharing tests
// count up from that.
CurveRef WireLine(double x0, double y0, double z0, double x1, double y1, double z1) {
    return CurveRef::Adopt(new KrxLine(Krx3DPoint(x0, y0, z0), Krx3DPoint(x1, y1, z1)));
}

// Lines of lengths 3 and 4: (0,0,0) - (3,0,0) - (3,4,0).
HevKrRefPtr<KrxWire> ThreeFour() {
    // The two list entries are temporaries, so once this statement ends the wire holds the only
    // references to its lines.
    auto wire = HevKrMakeRef<KrxWire>(std::vector<CurveRef>{WireLine(0, 0, 0, 3, 0, 0), WireLine(3, 0, 0, 3, 4, 0)});
    // EXPECT is used because a gtest ASSERT can only stand in a function returning void. The wire
    // is built as an open one, its ends being 5 apart.
    EXPECT_TRUE(wire->BuildFullParametrisation(false, false));
    return wire;
}

// Closed polygon through the corners, one line per side.
HevKrRefPtr<KrxWire> Polygon(const std::vector<Krx3DPoint>& corners) {
    std::vector<CurveRef> lines;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Krx3DPoint& a = corners[i];
        // The modulo joins the last corner back to the first: with four corners, i = 3 gives the
        // side from corners[3] to corners[0].
        const Krx3DPoint& b = corners[(i + 1) % corners.size()];
        lines.push_back(WireLine(a[0], a[1], a[2], b[0], b[1], b[2]));
    }
    // The wire comes back neither marked closed nor parametrised, even though its ends meet.
    // Callers run UpdateClosed and then BuildFullParametrisation when they need a wrapping
    // parameter.
    return HevKrMakeRef<KrxWire>(lines);
}

// Two cubic space curves meeting at (2, 1, 0.5), the second with an inner knot.
std::vector<CurveRef> CubicPair() {
    using PCurveTestSupport::Knots;
    // Flat x, y, z triples: 4 control points here and 5 below, matching the knot multiplicities
    // less the order (8 - 4 and 9 - 4). The last leg of this polygon and the first leg of the next
    // are both (0.6, -0.2, -0.1), so the direction is continuous at the joint. The parameter speed
    // is not: the end derivative is 3 times that leg here and 6 times it there, because the second
    // curve's first span is only 0.5 long.
    const std::vector<double> a = {0, 0, 0, 0.7, 0.6, 0.1, 1.4, 1.2, 0.6, 2, 1, 0.5};
    const std::vector<double> b = {2, 1, 0.5, 2.6, 0.8, 0.4, 3.1, 1.5, -0.2, 3.5, 2.4, 0.3, 4, 3, 1};
    return {CurveRef::Adopt(new KrxNurbsMonoForm(a, Knots(4, {0, 1}, {4, 4}), 3, 1, false)),
            CurveRef::Adopt(new KrxNurbsMonoForm(b, Knots(4, {0, 0.5, 1}, {4, 1, 4}), 3, 1, false))};
}

double WireNorm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A tolerance of 0.0 asks for exact equality; the tests use it to show that a refused call left
// its output arrays untouched.
void ExpectPoint(const double* p, double x, double y, double z, double tol = 1e-9) {
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], y, tol);
    EXPECT_NEAR(p[2], z, tol);
}

// Arc length of the curve over [a, b] by composite Simpson on the speed.
double NumericLength(const KrxCurve& curve, double a, double b) {
    // Simpson's rule needs an even number of intervals.
    const int n = 4000;
    const double h = (b - a) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        double p[3], d[3];
        curve.Evaluate(a + i * h, p, d);
        // The weights run 1, 4, 2, 4, ..., 2, 4, 1. With n = 4 they would be 1, 4, 2, 4, 1.
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += w * WireNorm(d);
    }
    return sum * h / 3.0;
}

}  // namespace

// ---- construction and sharing ---------------------------------------------------

TEST(WireConstruction, CirclesSharedByCountConstructor) {
    KrxWire wire(3);
    ASSERT_EQ(wire.GetCurveCount(), 3);
    const std::vector<KrxCurve*>& curves = wire.GetCurves();
    EXPECT_EQ(curves[0], curves[1]);
    EXPECT_EQ(curves[1], curves[2]);
    // All three entries point to one circle, and a count of exactly 3 shows that nothing but the
    // wire's entries holds it.
    EXPECT_EQ(curves[0]->GetRefCount(), 3);
    EXPECT_EQ(curves[0]->GetKind(), KrxCurve::kCircle);
    EXPECT_EQ(KrxWire(0).GetCurveCount(), 0);
}

TEST(WireConstruction, ClonesOrSharesAndSkipsNullEntries) {
    CurveRef a = WireLine(0, 0, 0, 1, 0, 0);
    CurveRef b = WireLine(1, 0, 0, 1, 1, 0);

    // A vector of raw pointers is cloned and null entries are dropped, so three inputs give two
    // curves and the count of a stays at 1.
    KrxWire cloned(std::vector<KrxCurve*>{a.Get(), nullptr, b.Get()});
    ASSERT_EQ(cloned.GetCurveCount(), 2);
    EXPECT_NE(cloned.GetCurves()[0], a.Get());
    EXPECT_EQ(a->GetRefCount(), 1);

    {
        // Counted handles are shared instead of cloned. The inner block ends the wire's life, so
        // the check after it can see the reference given back.
        KrxWire shared(std::vector<CurveRef>{a, CurveRef(), b});
        ASSERT_EQ(shared.GetCurveCount(), 2);
        EXPECT_EQ(shared.GetCurves()[0], a.Get());
        EXPECT_EQ(shared.GetCurves()[1], b.Get());
        EXPECT_EQ(a->GetRefCount(), 2);  // the holder here and the wire
    }
    EXPECT_EQ(a->GetRefCount(), 1);

    KrxCurve* raw[3] = {a.Get(), nullptr, b.Get()};
    EXPECT_EQ(KrxWire(raw, 3).GetCurveCount(), 2);
    // The count covers input entries, nulls included, not the curves that result: 3 entries yield
    // 2 curves, and 1 entry yields just a.
    EXPECT_EQ(KrxWire(raw, 1).GetCurveCount(), 1);
    EXPECT_EQ(KrxWire(*a).GetCurveCount(), 1);
    EXPECT_EQ(KrxWire(b).GetCurveCount(), 1);
    EXPECT_EQ(KrxWire(CurveRef()).GetCurveCount(), 0);
    for (const KrxWire* w : {&cloned}) {
        for (KrxCurve* c : w->GetCurves()) {
            EXPECT_NE(c, nullptr);
        }
    }
}

TEST(WireConstruction, KindsAndCurveAccess) {
    KrxWire wire(std::vector<CurveRef>{WireLine(0, 0, 0, 1, 0, 0), CurveRef::Adopt(new KrxCircle())});
    EXPECT_EQ(wire.GetCurveKind(0), KrxCurve::kLine);
    EXPECT_EQ(wire.GetCurveKind(1), KrxCurve::kCircle);
    // An index outside the list gives kind 0. The common kind is 0 as well for a mixed or an empty
    // wire, so 0 has to be read as "no single kind".
    EXPECT_EQ(wire.GetCurveKind(2), 0);
    EXPECT_EQ(wire.GetCurveKind(-1), 0);
    EXPECT_EQ(wire.GetCommonKind(), 0);
    EXPECT_EQ(KrxWire().GetCommonKind(), 0);
    EXPECT_EQ(KrxWire(3).GetCommonKind(), KrxCurve::kCircle);

    CurveRef out;
    wire.GetCurve(out, 0);
    EXPECT_EQ(out.Get(), wire.GetCurves()[0]);
    // The handles passed to the constructor were temporaries and are gone, so the two references
    // are the wire's entry and out.
    EXPECT_EQ(out->GetRefCount(), 2);

    // The start values cannot be a real result here, so reading 0 afterwards proves that the call
    // wrote them.
    double s = -5, e = -5;
    wire.GetCurveDomain(1, s, e);
    EXPECT_DOUBLE_EQ(s, 0.0);
    EXPECT_NEAR(e, 2 * M_PI, 1e-15);
    wire.GetCurveDomain(2, s, e);  // outside: untouched
    EXPECT_DOUBLE_EQ(s, 0.0);
}

TEST(WireConstruction, AssignmentAndCloneCopyCurvesClosednessAndStretch) {
    auto square = Polygon({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(0, 1, 0)});
    // M_PI is above 2, the longest possible chord between two unit tangents, so the corner where
    // the ends meet cannot fail the test and only the gap between them counts.
    ASSERT_TRUE(square->UpdateClosed(0.001, M_PI));
    ASSERT_TRUE(square->BuildFullParametrisation(true, false));
    // This scale doubles the square's own end parameter to 8, which lets the checks below tell
    // whether a copy took the mapping over.
    square->SetScale(2.0);

    HevKrRefPtr<KrxWire> copy;
    square->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetCurveCount(), 4);
    EXPECT_NE(copy->GetCurves()[0], square->GetCurves()[0]);
    EXPECT_TRUE(copy->IsClosed());
    EXPECT_TRUE(copy->IsParametrised());
    EXPECT_FALSE(copy->IsReparametrised());  // a clone starts unreparametrised
    EXPECT_NEAR(copy->GetEndParameter(), 4.0, 1e-9);
    double p[3];
    // The clone is 4 long, so 5.5 wraps to 1.5: the whole first side and half of the second, which
    // is (1, 0.5).
    EXPECT_TRUE(copy->Evaluate(5.5, p));  // wrapped: 1.5
    ExpectPoint(p, 1, 0.5, 0);

    KrxWire target;
    target.SetScale(3.0);
    target = *square;
    EXPECT_TRUE(target.IsReparametrised());  // its own mapping stays
    // The stretch of length 4 comes from the square but is read through the target's own scale of
    // 3, giving 12; taking over the square's scale would give 8.
    EXPECT_NEAR(target.GetEndParameter(), 12.0, 1e-9);
    // Self-assignment must not empty the list before copying from it.
    target = target;
    EXPECT_EQ(target.GetCurveCount(), 4);
}

// ---- curve-list edits --------------------------------------------------------------

TEST(WireEdits, AddCurveResetsClosedAndParametrisation) {
    auto square = Polygon({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(0, 1, 0)});
    ASSERT_TRUE(square->UpdateClosed(0.001, M_PI));
    ASSERT_TRUE(square->BuildFullParametrisation(true, false));
    // The reversal gives the wire a mapping, so that its removal by AddCurve can be observed.
    square->SetReversed(true);
    ASSERT_TRUE(square->IsClosed());

    square->AddCurve(WireLine(0, 0, 0, 0, 0, 1));
    EXPECT_EQ(square->GetCurveCount(), 5);
    EXPECT_FALSE(square->IsClosed());
    EXPECT_FALSE(square->IsParametrised());
    EXPECT_FALSE(square->IsReparametrised());
    EXPECT_EQ(square->GetEndParameter(), 0.0);

    square->AddCurve(CurveRef());  // nothing to add
    EXPECT_EQ(square->GetCurveCount(), 5);
}

TEST(WireEdits, InsertSetAndRemove) {
    CurveRef a = WireLine(0, 0, 0, 1, 0, 0);
    CurveRef b = WireLine(1, 0, 0, 2, 0, 0);
    CurveRef c = WireLine(2, 0, 0, 3, 0, 0);
    KrxWire wire(std::vector<CurveRef>{a, c});

    wire.InsertCurve(b, 1, false);  // shared
    ASSERT_EQ(wire.GetCurveCount(), 3);
    EXPECT_EQ(wire.GetCurves()[1], b.Get());
    // With 3 curves, index 3 is still valid and appends, as the clone below shows; index 4 is
    // ignored.
    wire.InsertCurve(b, 4, false);  // beyond the end: nothing
    wire.InsertCurve(CurveRef(), 0, true);
    EXPECT_EQ(wire.GetCurveCount(), 3);
    wire.InsertCurve(b, 3, true);  // appended clone
    ASSERT_EQ(wire.GetCurveCount(), 4);
    EXPECT_NE(wire.GetCurves()[3], b.Get());

    // The list is now a, clone of a, b, c, clone of b. The new entry is a clone, which is why the
    // count of a can fall to 1 once entry 0 is replaced.
    wire.InsertCurveAfter(a, 0);
    ASSERT_EQ(wire.GetCurveCount(), 5);
    EXPECT_NE(wire.GetCurves()[1], a.Get());
    wire.InsertCurveAfter(a, 5);  // index must be below the count
    EXPECT_EQ(wire.GetCurveCount(), 5);

    wire.SetCurve(c, 0);
    EXPECT_NE(wire.GetCurves()[0], a.Get());
    EXPECT_EQ(a->GetRefCount(), 1);  // the shared entry of the constructor is released
    Krx3DPoint p;
    wire.EvaluateCurveAt(0.0, 0, p);
    // Entry 0 now starts at x = 2, where c starts; a would give 0.
    EXPECT_NEAR(p[0], 2.0, 1e-12);
    wire.SetCurve(*a, 7);  // outside: nothing
    EXPECT_EQ(wire.GetCurveCount(), 5);

    wire.RemoveCurves(3, 3);  // empty range
    // A range reaching past the end is refused as a whole, not cut down to the valid part.
    wire.RemoveCurves(2, 6);  // beyond the count
    EXPECT_EQ(wire.GetCurveCount(), 5);
    // The end index is exclusive: entries 1 and 2 go, and 5 curves become 3.
    wire.RemoveCurves(1, 3);
    EXPECT_EQ(wire.GetCurveCount(), 3);
    wire.RemoveCurve(9);
    wire.RemoveCurve(-1);
    EXPECT_EQ(wire.GetCurveCount(), 3);
    wire.RemoveCurve(0);
    EXPECT_EQ(wire.GetCurveCount(), 2);
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST(WireEdits, RemoveCurveOpensClosedWireThere) {
    auto square = Polygon({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(0, 1, 0)});
    // Keeps the pointers in their original order, so the checks can follow each surviving curve to
    // its new place.
    const std::vector<KrxCurve*> before = square->GetCurves();
    ASSERT_TRUE(square->UpdateClosed(0.001, M_PI));
    // Dropping the side from (1, 0) to (1, 1) leaves a gap in the middle of the list. The rest is
    // rotated to start after the gap, so that consecutive curves still join: sides 2, 3, 0.
    square->RemoveCurve(1);
    ASSERT_EQ(square->GetCurveCount(), 3);
    EXPECT_EQ(square->GetCurves()[0], before[2]);
    EXPECT_EQ(square->GetCurves()[1], before[3]);
    EXPECT_EQ(square->GetCurves()[2], before[0]);
    EXPECT_FALSE(square->IsClosed());
    // The open path now runs from (1, 1) over (0, 1) and (0, 0) to (1, 0).
    ASSERT_TRUE(square->BuildFullParametrisation(false, false));
    double p[3];
    EXPECT_TRUE(square->Evaluate(3.0, p));
    ExpectPoint(p, 1, 0, 0);
}

// ---- chained parametrisation and evaluation ---------------------------------

TEST(WireEvaluation, TwoLinesChainedLengths) {
    auto wire = ThreeFour();
    EXPECT_NEAR(wire->GetEndParameter(), 7.0, 1e-9);
    EXPECT_NEAR(wire->GetJunctionParameter(1), 3.0, 1e-9);
    EXPECT_NEAR(wire->GetJunctionParameter(0), 0.0, 1e-12);
    // Indices outside the junctions, negative ones too, give the end parameter.
    EXPECT_NEAR(wire->GetJunctionParameter(-1), 7.0, 1e-9);
    EXPECT_NEAR(wire->GetJunctionParameter(3), 7.0, 1e-9);
    EXPECT_NEAR(wire->GetCurveParameterLength(0), 3.0, 1e-9);
    EXPECT_NEAR(wire->GetCurveParameterLength(1), 4.0, 1e-9);
    EXPECT_EQ(wire->GetCurveParameterLength(2), 0.0);
    // The leftover 42 shows that the call replaces the vector's content. The result holds the end
    // of each curve, without the leading 0, and the return value is the total length.
    std::vector<double> junctions = {42.0};
    EXPECT_NEAR(wire->GetJunctionParameters(junctions), 7.0, 1e-9);
    ASSERT_EQ(junctions.size(), 2u);
    EXPECT_NEAR(junctions[0], 3.0, 1e-9);
    EXPECT_NEAR(junctions[1], 7.0, 1e-9);

    double p[3], d1[3], d2[3], d3[3];
    // 4.5 lies 4.5 - 3 = 1.5 along the second line. The higher derivatives vanish because the wire
    // is straight there.
    EXPECT_TRUE(wire->Evaluate(4.5, p, d1, d2, d3));
    ExpectPoint(p, 3, 1.5, 0);
    ExpectPoint(d1, 0, 1, 0);
    ExpectPoint(d2, 0, 0, 0);
    ExpectPoint(d3, 0, 0, 0);

    int index = -7;
    EXPECT_NEAR(wire->WireToCurveParameter(4.5, index), 1.5, 1e-9);
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(wire->CurveToWireParameter(1, 1.5), 4.5, 1e-9);
    EXPECT_NEAR(wire->CurveToWireParameter(0, 2.0), 2.0, 1e-9);
}

TEST(WireEvaluation, SidesAtJunction) {
    auto wire = ThreeFour();
    double left[3], dLeft[3], right[3], dRight[3];
    // Both sides give the same corner point but different tangents: the left side reads the first
    // line, the right side the second.
    EXPECT_TRUE(wire->EvaluateSide(3.0, true, left, dLeft));
    EXPECT_TRUE(wire->EvaluateSide(3.0, false, right, dRight));
    ExpectPoint(left, 3, 0, 0);
    ExpectPoint(right, 3, 0, 0);
    ExpectPoint(dLeft, 1, 0, 0);
    ExpectPoint(dRight, 0, 1, 0);

    // The location itself: the end of the first line or the start of the second.
    int index = -1;
    // 3.0005 is within 0.001 of the junction, so the side decides: -1 snaps to the end of the
    // first line (3), and 1 to the start of the second (0). 2.5 is farther away, so its side has
    // no effect.
    EXPECT_NEAR(wire->LocateCurve(3.0005, -1, index, 0.001), 3.0, 1e-12);
    EXPECT_NEAR(wire->LocateCurve(2.9995, 1, index, 0.001), 0.0, 1e-12);
    EXPECT_NEAR(wire->LocateCurve(2.5, 1, index, 0.001), 2.5, 1e-9);
    EXPECT_EQ(index, 0);
}

TEST(WireEvaluation, TangentExtensionsOfOpenWire) {
    auto wire = ThreeFour();
    // A false result still comes with usable output on an open wire: the point and derivatives on
    // the tangent line beyond the end. For w = 9 that is (3, 4) plus 2 along (0, 1), or (3, 6).
    struct Case {
        double w;
        bool result;
        double x, y;
        double dx, dy;
    };
    const Case cases[] = {
        {-2.0, false, -2.0, 0.0, 1.0, 0.0},  // before the start, along the start tangent
        {-1e-7, true, -1e-7, 0.0, 1.0, 0.0},  // within 1e-6: through the first line
        {9.0, false, 3.0, 6.0, 0.0, 1.0},     // beyond the end
        {7.0, true, 3.0, 4.0, 0.0, 1.0},
        {0.0, true, 0.0, 0.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        // The 5s make sure that the zero second and third derivatives are really written, on the
        // extensions too.
        double p[3], d1[3], d2[3] = {5, 5, 5}, d3[3] = {5, 5, 5};
        EXPECT_EQ(wire->Evaluate(c.w, p, d1, d2, d3), c.result) << c.w;
        ExpectPoint(p, c.x, c.y, 0, 1e-9);
        ExpectPoint(d1, c.dx, c.dy, 0, 1e-9);
        ExpectPoint(d2, 0, 0, 0);
        ExpectPoint(d3, 0, 0, 0);
    }
}

TEST(WireEvaluation, ClosedWireWrapsByItsLength) {
    // A 2 x 3 rectangle: length 10.
    auto wire = Polygon({Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(2, 3, 0), Krx3DPoint(0, 3, 0)});
    ASSERT_TRUE(wire->UpdateClosed(0.001, M_PI));
    ASSERT_TRUE(wire->BuildFullParametrisation(true, false));
    ASSERT_NEAR(wire->GetEndParameter(), 10.0, 1e-9);

    double p[3] = {7, 7, 7}, d1[3] = {7, 7, 7};
    // One wrap by the length does not bring 23 or -23 into 0 to 10 (they become 13 and -13), so
    // both are refused. Unlike on an open wire, the output is left as it was.
    EXPECT_FALSE(wire->Evaluate(23.0, p, d1));
    ExpectPoint(p, 7, 7, 7, 0.0);
    ExpectPoint(d1, 7, 7, 7, 0.0);
    EXPECT_FALSE(wire->Evaluate(-23.0, p, d1));

    double q[3], e1[3];
    EXPECT_TRUE(wire->Evaluate(13.0, p, d1));
    EXPECT_TRUE(wire->Evaluate(3.0, q, e1));
    ExpectPoint(p, q[0], q[1], q[2]);
    ExpectPoint(p, 2, 1, 0);
    // -4 wraps to 6: past the sides of 2 and 3, then 1 along the top side, which runs from (2, 3)
    // towards (0, 3).
    EXPECT_TRUE(wire->Evaluate(-4.0, p, d1));
    ExpectPoint(p, 1, 3, 0);  // chained parameter 6
    ExpectPoint(d1, -1, 0, 0);

    // At the closing junction the sides pick the last or the first curve.
    EXPECT_TRUE(wire->EvaluateSide(0.0, true, p, d1));
    ExpectPoint(p, 0, 0, 0);
    ExpectPoint(d1, 0, -1, 0);
    EXPECT_TRUE(wire->EvaluateSide(10.0, false, p, d1));
    ExpectPoint(p, 0, 0, 0);
    ExpectPoint(d1, 1, 0, 0);
}

TEST(WireEvaluation, SetDomainScalesDerivatives) {
    auto wire = ThreeFour();
    // The length 7 is mapped onto 1, so positions divide by 7 and first derivatives multiply by 7.
    ASSERT_TRUE(wire->SetDomain(0.0, 1.0));
    EXPECT_NEAR(wire->GetEndParameter(), 1.0, 1e-12);
    EXPECT_NEAR(wire->GetJunctionParameter(1), 3.0 / 7.0, 1e-9);
    double p[3], d1[3], d2[3];
    EXPECT_TRUE(wire->Evaluate(4.5 / 7.0, p, d1, d2));
    ExpectPoint(p, 3, 1.5, 0);
    EXPECT_NEAR(WireNorm(d1), 7.0, 1e-9);
    ExpectPoint(d1, 0, 7, 0);
    int index = 0;
    EXPECT_NEAR(wire->CurveToWireParameter(1, 1.5), 4.5 / 7.0, 1e-9);
    EXPECT_NEAR(wire->WireToCurveParameter(4.5 / 7.0, index), 1.5, 1e-9);

    // An empty interval has no inverse mapping. The earlier mapping goes as well, so the end
    // parameter is back at 7.
    EXPECT_FALSE(wire->SetDomain(2.0, 2.0));  // refused, mapping removed
    EXPECT_FALSE(wire->IsReparametrised());
    EXPECT_NEAR(wire->GetEndParameter(), 7.0, 1e-9);

    KrxWire unparametrised(std::vector<CurveRef>{WireLine(0, 0, 0, 1, 0, 0)});
    EXPECT_FALSE(unparametrised.SetDomain(0.0, 1.0));  // no length to map
    EXPECT_FALSE(unparametrised.IsReparametrised());
}

TEST(WireEvaluation, ReversedAndScaledParameter) {
    auto wire = ThreeFour();
    wire->SetReversed(true);
    double p[3], d1[3];
    // Reversed, parameter 7 reads chained parameter 0 and parameter 0 reads 7, with the tangents
    // negated.
    EXPECT_TRUE(wire->Evaluate(7.0, p, d1));
    ExpectPoint(p, 0, 0, 0);
    ExpectPoint(d1, -1, 0, 0);
    EXPECT_TRUE(wire->Evaluate(0.0, p, d1));
    ExpectPoint(p, 3, 4, 0);
    ExpectPoint(d1, 0, -1, 0);
    EXPECT_NEAR(wire->GetEndParameter(), -7.0, 1e-9);

    wire->SetReversed(false);
    EXPECT_FALSE(wire->IsReparametrised());
    wire->SetScale(2.0);
    EXPECT_TRUE(wire->IsReparametrised());
    // With scale 2, parameter 9 reads chained parameter 4.5, and the first derivative is halved.
    EXPECT_TRUE(wire->Evaluate(9.0, p, d1));
    ExpectPoint(p, 3, 1.5, 0);
    ExpectPoint(d1, 0, 0.5, 0);
    wire->SetScale(0.0);  // cannot be inverted: kept
    EXPECT_NEAR(wire->GetEndParameter(), 14.0, 1e-9);
    // A scale of 1 without reversal is the identity, so the wire counts as not reparametrised
    // again.
    wire->SetScale(1.0);
    EXPECT_FALSE(wire->IsReparametrised());
}

TEST(WireEvaluation, PartialStretchAndRefusedStretches) {
    auto wire = HevKrMakeRef<KrxWire>(std::vector<CurveRef>{WireLine(0, 0, 0, 3, 0, 0), WireLine(3, 0, 0, 3, 4, 0)});
    // The stretch runs from 1 on the first line to 2 on the second: 2 + 2 = 4 long, with its
    // parameter 0 at (1, 0).
    ASSERT_TRUE(wire->BuildParametrisation(0, 1.0, 1, 2.0, false, false));
    EXPECT_NEAR(wire->GetEndParameter(), 4.0, 1e-9);
    double p[3], d1[3];
    EXPECT_TRUE(wire->Evaluate(0.0, p, d1));
    ExpectPoint(p, 1, 0, 0);
    // The point before the stretch is on the first line, yet it is treated as outside: the stretch
    // bounds the parameter, not the curves.
    EXPECT_FALSE(wire->Evaluate(-1.0, p, d1));
    ExpectPoint(p, 0, 0, 0);
    EXPECT_NEAR(wire->CurveToWireParameter(1, 1.0), 3.0, 1e-9);

    // Stretches that do not lie on the wire are refused and change nothing.
    EXPECT_FALSE(wire->BuildParametrisation(0, 0.0, 2, 1.0, false, true));
    EXPECT_FALSE(wire->BuildParametrisation(1, 0.0, 0, 1.0, false, true));
    EXPECT_FALSE(wire->BuildParametrisation(1, 3.0, 1, 1.0, false, true));
    EXPECT_NEAR(wire->GetEndParameter(), 4.0, 1e-9);

    KrxWire empty;
    EXPECT_FALSE(empty.BuildFullParametrisation(false, false));
    EXPECT_FALSE(empty.Evaluate(0.0, p));
    EXPECT_TRUE(empty.BuildCurveDomains(0));
}

TEST(WireEvaluation, NurbsChainIsParametrisedByArcLength) {
    const std::vector<CurveRef> curves = CubicPair();
    KrxWire wire(curves);
    ASSERT_TRUE(wire.BuildFullParametrisation(false, false));
    const double l0 = NumericLength(*curves[0], 0.0, 1.0);
    const double l1 = NumericLength(*curves[1], 0.0, 1.0);
    // The reference lengths come from integrating the curves directly, so they do not depend on
    // the wire's own length computation. The tolerance is relative to the length.
    EXPECT_NEAR(wire.GetJunctionParameter(1), l0, 1e-6 * l0);
    EXPECT_NEAR(wire.GetEndParameter(), l0 + l1, 1e-6 * (l0 + l1));

    // The chained parameter of a curve point is the arc length up to it.
    for (double t : {0.2, 0.5, 0.9}) {
        // Points on the second curve are used so that the first curve's whole length enters the
        // expected value.
        const double expected = l0 + NumericLength(*curves[1], 0.0, t);
        EXPECT_NEAR(wire.CurveToWireParameter(1, t), expected, 1e-6 * expected);
        int index = -1;
        EXPECT_NEAR(wire.WireToCurveParameter(expected, index), t, 1e-6);
        EXPECT_EQ(index, 1);
    }

    // Unit speed, and d2, d3 the derivatives of d1, d2 by the wire parameter.
    const double h = 1e-4;
    const double total = wire.GetEndParameter();
    // The first two positions fall on the first curve and the last two on the second.
    for (double w : {0.1 * total, 0.33 * total, 0.62 * total, 0.8 * total}) {
        double p[3], d1[3], d2[3], d3[3];
        ASSERT_TRUE(wire.Evaluate(w, p, d1, d2, d3));
        EXPECT_NEAR(WireNorm(d1), 1.0, 1e-12);
        double pa[3], pb[3], a1[3], b1[3], a2[3], b2[3], x[3];
        wire.Evaluate(w - h, pa, a1, a2, x);
        wire.Evaluate(w + h, pb, b1, b2, x);
        for (int c = 0; c < 3; ++c) {
            // Central differences check each derivative against the one below it. The tolerances
            // loosen with the order, and the last one grows with the size of d3.
            EXPECT_NEAR((pb[c] - pa[c]) / (2 * h), d1[c], 1e-6) << w;
            EXPECT_NEAR((b1[c] - a1[c]) / (2 * h), d2[c], 1e-5) << w;
            EXPECT_NEAR((b2[c] - a2[c]) / (2 * h), d3[c], 1e-3 * (1.0 + WireNorm(d3))) << w;
        }
        // The curvature vector is normal to the tangent.
        EXPECT_NEAR(d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2], 0.0, 1e-10);
    }
}

TEST(WireEvaluation, CurveEvaluators) {
    auto wire = ThreeFour();
    double p[3], d1[3];
    // This takes the curve's own parameter and its index, not the wire parameter: 2.0 on curve 1
    // is halfway up the second line.
    wire->EvaluateCurve(2.0, 1, p, d1);
    ExpectPoint(p, 3, 2, 0);
    ExpectPoint(d1, 0, 1, 0);
    wire->EvaluateCurve(1.0, 0, p);
    ExpectPoint(p, 1, 0, 0);

    Krx3DPoint q;
    Krx3DVector t;
    // The parameter is a fraction of the curve's domain: 0.25 of the 4 long line is 1 above its
    // start at (3, 0).
    wire->EvaluateCurveNormalized(0.25, 1, q, &t);
    ExpectPoint(q.GetData(), 3, 1, 0);
    wire->EvaluateCurveNormalized(1.5, 1, q);  // clamped to the end
    ExpectPoint(q.GetData(), 3, 4, 0);
    q = Krx3DPoint(9, 9, 9);
    wire->EvaluateCurveNormalized(0.5, 2, q);  // no such curve: nothing
    ExpectPoint(q.GetData(), 9, 9, 9, 0.0);
}

// ---- closedness ----------------------------------------------------------------------

TEST(WireClosed, SquareTangentChordAgainstTolerance) {
    auto square = Polygon({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(0, 1, 0)});
    // The ends of the square meet, but the tangents there, (0, -1) and (1, 0), are sqrt(2) apart,
    // well over 0.5.
    EXPECT_FALSE(square->UpdateClosed(0.001, 0.5));  // chord sqrt(2)
    EXPECT_FALSE(square->IsClosed());
    EXPECT_TRUE(square->UpdateClosed(0.001, M_PI));
    EXPECT_TRUE(square->IsClosed());
    // sqrt(2) is about 1.41421, so the two limits enclose it closely. Each call decides afresh,
    // and a wire found closed can be found open by a stricter one.
    EXPECT_TRUE(square->UpdateClosed(0.001, 1.4143));
    EXPECT_FALSE(square->UpdateClosed(0.001, 1.4142));

    auto open = ThreeFour();
    // 2π is beyond any chord between unit tangents, so the gap from (0, 0) to (3, 4) alone keeps
    // this wire open.
    EXPECT_FALSE(open->UpdateClosed(0.001, 2 * M_PI));  // ends 5 apart
    EXPECT_FALSE(KrxWire().UpdateClosed(1.0, 10.0));
}
