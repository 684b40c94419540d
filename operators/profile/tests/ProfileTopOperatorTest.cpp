// The profile operator's settings record and the dialog operations of its
// revision: a fresh operator, the setters' rules, origin types, profile
// points and chordal parameters against the test's own arc lengths, the
// automatic corner couplings, the extraction without an end profile and
// the snap flags of the guide combinations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/profile/HevKrProfileTopOperator320.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using PtoForm = HevKrRefPtr<KrxNurbsMonoForm>;

// Each call hands out a new operator, so a setting or flag left behind in one check cannot leak
// into the next.
HevKrRefPtr<HevKrProfileTopOperator320> PtoFresh() { return HevKrMakeRef<HevKrProfileTopOperator320>(); }

Krx3DPoint PtoAt(const KrxNurbsMonoForm& c, double t) {
    double p[3] = {0, 0, 0};
    c.EvaluateFormsRaw(t, true, p);
    return Krx3DPoint(p);
}

// Arc length from the curve's start to u by a fine chord sum.
double PtoChordLength(const KrxNurbsMonoForm& c, double u, int n = 20000) {
    // The sum starts at the curve's own start parameter, so u may lie anywhere in the curve's
    // range and u equal to the start gives 0. Chords cut corners, so the result approaches the arc
    // length from below as n grows.
    const double a = c.GetStartParameter();
    double sum = 0.0;
    Krx3DPoint prev = PtoAt(c, a);
    for (int i = 1; i <= n; ++i) {
        // The product with i is formed in double before the division by n, so no integer division
        // occurs and i = n lands on u up to rounding. Keeping prev means each point is evaluated
        // once.
        const Krx3DPoint p = PtoAt(c, a + (u - a) * i / n);
        sum += p.DistanceTo(prev);
        prev = p;
    }
    return sum;
}

// Parameter of the point of the curve nearest to q: a dense grid, then
// golden-section refinement around the best grid point.
double PtoNearestParameter(const KrxNurbsMonoForm& c, const Krx3DPoint& q) {
    const double a = c.GetStartParameter(), b = c.GetEndParameter();
    // On a [0, 1] curve the grid spacing is 0.00025. The grid must be fine enough that the
    // distance has a single minimum in the two cells around the best point, because the refinement
    // below cannot leave them.
    const int n = 4000;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = PtoAt(c, a + (b - a) * i / n).DistanceTo(q);
        // The strict comparison keeps the first of several equally near grid points, so a tie
        // resolves to the lowest parameter.
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    // The clamping keeps the bracket on the curve: with best = 0 it is the first cell alone, with
    // best = n the last. Without it the search could evaluate outside the parameter range.
    double lo = a + (b - a) * std::max(best - 1, 0) / n, hi = a + (b - a) * std::min(best + 1, n) / n;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    // Each pass keeps about 0.618 of the bracket, so 100 passes shrink it by roughly 1e-21, past
    // the resolution of a double. The fixed count therefore needs no convergence test. For a point
    // off the curve the distance is flat near its minimum, so the parameter itself is less exact
    // than the bracket suggests.
    for (int k = 0; k < 100; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (PtoAt(c, x1).DistanceTo(q) < PtoAt(c, x2).DistanceTo(q)) hi = x2;
        else lo = x1;
    }
    return 0.5 * (lo + hi);
}

// A cubic curve that bends in space (no two arcs of equal speed).
PtoForm PtoBent() {
    // Fifteen numbers make five 3D control points for order 4. Other tests rely on the curve
    // running over [0, 1] from (0, 0, 0) to (6, 0, 0), so changing the end points changes their
    // expected values too.
    return KrxTestCurves::Polynomial({0, 0, 0, 1, 2, 0, 3, 2.5, 1, 4, -1, 2, 6, 0, 0}, 4);
}

// A curve of the given order whose control polygon is the points, with the
// interior knots at the given positions and multiplicities (on [0, 1]).
PtoForm PtoWithKnots(const std::vector<double>& points, int order, const std::vector<double>& inner,
               const std::vector<int>& mult) {
    // The end knots get multiplicity equal to the order, which clamps the curve to its first and
    // last control points. The number of points must equal the sum of all multiplicities minus the
    // order: order 4 with inner multiplicities 3, 3, 1, 3 gives 4 + 10 + 4 - 4 = 14 points.
    std::vector<double> knots = {0.0};
    std::vector<int> m = {order};
    // mult is read at the same index as inner, so it must be at least as long, and the inner
    // positions must ascend strictly between 0 and 1.
    for (std::size_t i = 0; i < inner.size(); ++i) {
        knots.push_back(inner[i]);
        m.push_back(mult[i]);
    }
    knots.push_back(1.0);
    m.push_back(order);
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), m.data());
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points, kv, 3, 1, false));
}

HevKrRefPtr<HevKrTopBody> PtoLineBody(double x0, double y0, double z0, double x1, double y1, double z1) {
    // Order 2 with two points is the straight segment itself, so the tests know the end points of
    // the extracted curves in advance.
    PtoForm line = KrxTestCurves::Polynomial({x0, y0, z0, x1, y1, z1}, 2);
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(line.Get()), false);
}

// A curve on a flat strip (the unit square in z = 0).
HevKrRefPtr<KrxNurbsPCurve> PtoOnStrip() {
    const KrxKnotVector k(2, 0.0, 1.0, 0.001);
    const std::vector<double> net = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const KrxNurbsDiPar strip(net, k, k, 3, false);
    // The last argument makes the points two-dimensional: this is a line in the strip's parameters
    // from (0, 0.5) to (1, 0.5), across the middle of the square.
    PtoForm uv = KrxTestCurves::Polynomial({0.0, 0.5, 1.0, 0.5}, 2, 2);
    return HevKrMakeRef<KrxNurbsPCurve>(*uv, strip);
}

}  // namespace

// ---------------------------------------------------------------- base

TEST(ProfileTopOperator, FreshOperatorReportsNothingAndDoesNotScale) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrProfileTopOperator> op;
    CreateProfileTopOperator(op, config.Get());
    ASSERT_TRUE(op);
    EXPECT_TRUE(HevKrIsA<HevKrProfileTopOperator320>(op.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrProfileTopOperator>(op.Get()));
    EXPECT_EQ(op->config.Get(), config.Get());
    EXPECT_EQ(op->errorCode, 0);
    EXPECT_EQ(op->warningCode, 0);
    EXPECT_FALSE(op->snapSuccess);
    EXPECT_FALSE(op->snapRotate);
    EXPECT_FALSE(op->snapTranslate);
    EXPECT_FALSE(op->snapWithTwoProfiles);
    EXPECT_FALSE(op->snapScalingPossible);
    // This flag and snapMerge start as true, unlike the other flags. ResolveEndModes rewrites
    // trimPossible, and with no guides at all it becomes false, so the starting value says nothing
    // about the guides.
    EXPECT_TRUE(op->trimPossible);
    EXPECT_TRUE(op->snapMerge);
    EXPECT_FALSE(op->rerunRequested);
    // Before the first setting call the scaling type means "no scaling".
    EXPECT_EQ(op->scalingType, 0);
    EXPECT_FALSE(op->guideScaling);
    EXPECT_EQ(op->GetSpineDeviation1(), 0.0);
    EXPECT_EQ(op->GetSpineDeviation2(), 0.0);
    EXPECT_EQ(op->GetThirdDeviation(), 0.0);
    EXPECT_EQ(op->GetSpineNormalDeviation(), 0.0);
    EXPECT_FALSE(op->IsGuide1Trimmed());
    EXPECT_FALSE(op->IsGuide2Trimmed());

    // The make function replaces what the holder held.
    HevKrRefPtr<HevKrProfileTopOperator> previous = op;
    // previous still holds the first operator here. Were it released, the new one could be
    // allocated at the same address and the comparison of the pointers below would prove nothing.
    CreateProfileTopOperator(op, nullptr);
    ASSERT_TRUE(op);
    EXPECT_NE(op.Get(), previous.Get());
    EXPECT_FALSE(op->config);
}

TEST(ProfileTopOperator, JournalOfItsOwnWhenNoneIsGiven) {
    auto op = PtoFresh();
    op->SetInputs(nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(op->journal);
    HevKrRefPtr<HevKrJournal> own = op->journal;

    HevKrRefPtr<HevKrJournal> given = HevKrMakeRef<HevKrJournal>();
    op->SetInputs(nullptr, nullptr, nullptr, nullptr, given.Get());
    EXPECT_EQ(op->journal.Get(), given.Get());
    // Handing in the journal the operator already holds must leave it in place. A setter that
    // released the old journal before taking the new one would be at risk in this call.
    op->SetInputs(nullptr, nullptr, nullptr, nullptr, given.Get());
    EXPECT_EQ(op->journal.Get(), given.Get());

    // A null journal after a given one means a new journal, not the one from the previous call, so
    // entries of this run do not end up in the caller's earlier journal.
    op->SetInputs(nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(op->journal);
    EXPECT_NE(op->journal.Get(), given.Get());
}

TEST(ProfileTopOperator, RotationLawNeedsTwoEqualLists) {
    struct Case {
        std::vector<double> parameters, angles;
        bool taken;
    };
    // A law is taken when both lists have the same length and at least two entries. One sample in
    // each list is refused although the lengths agree, and so are three parameters with two
    // angles.
    const std::vector<Case> cases = {
        {{}, {}, false},
        {{0.5}, {0.2}, false},
        {{0.0, 1.0}, {0.3}, false},
        {{0.0, 0.5, 1.0}, {0.1, 0.2}, false},
        {{0.0, 1.0}, {0.25, -0.5}, true},
        {{0.0, 0.3, 1.0}, {0.1, 0.7, 0.4}, true},
    };
    for (const Case& c : cases) {
        auto op = PtoFresh();
        // These two values match no angle in the table, so a refused call that still wrote the
        // rotations would be noticed.
        op->rotation = 1.5;
        op->rotationEnd = -1.5;
        op->SetRotationLaw(c.parameters, c.angles);
        // The trace number shows both list lengths: three parameters with two angles print as 32.
        SCOPED_TRACE(c.parameters.size() * 10 + c.angles.size());
        EXPECT_EQ(op->toolRotationLaw, c.taken);
        if (c.taken) {
            EXPECT_EQ(op->toolParameters, c.parameters);
            EXPECT_EQ(op->toolAngles, c.angles);
            // An accepted law also overwrites the plain start and end rotation with its first and
            // last angle, so the two descriptions of the twist agree at the ends.
            EXPECT_EQ(op->rotation, c.angles.front());
            EXPECT_EQ(op->rotationEnd, c.angles.back());
        } else {
            EXPECT_TRUE(op->toolParameters.empty());
            EXPECT_TRUE(op->toolAngles.empty());
            EXPECT_EQ(op->rotation, 1.5);
            EXPECT_EQ(op->rotationEnd, -1.5);
        }
    }
    // A law already set is kept by a later rejected call.
    auto op = PtoFresh();
    op->SetRotationLaw({0.0, 1.0}, {0.1, 0.2});
    // The lengths 2 and 1 differ, so this call is refused as a whole: the flag and the lists of
    // the previous call both stay.
    op->SetRotationLaw({0.0, 1.0}, {0.5});
    EXPECT_TRUE(op->toolRotationLaw);
    EXPECT_EQ(op->toolAngles, (std::vector<double>{0.1, 0.2}));
}

TEST(ProfileTopOperator, CouplingsAndPlanesAreCopied) {
    auto op = PtoFresh();
    std::vector<KrxCouplingData> list(3);
    list[1].SetParameters(0.25, 0.75);
    op->SetCouplings(list);
    ASSERT_EQ(op->couplings.size(), 3u);
    // The argument here is the member itself. Clearing the member before copying would also empty
    // the source and lose the three entries.
    op->SetCouplings(op->couplings);  // its own list: unchanged
    ASSERT_EQ(op->couplings.size(), 3u);
    double a = 0, b = 0;
    op->couplings[1].GetParameters(a, b);
    EXPECT_EQ(a, 0.25);
    EXPECT_EQ(b, 0.75);

    KrxMatPlane start, end;
    start.SetOrigin(Krx3DPoint(1, 2, 3));
    start.SetAxes(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    end.SetOrigin(Krx3DPoint(-4, 0, 2));
    op->SetPlanes(0, 2, 1, 1, 2, 0, true, start, end, 0.1, 0.2, 1, 2);
    Krx3DPoint o;
    Krx3DVector x, y;
    op->startPlane.GetOrigin(o);
    op->startPlane.GetAxes(x, y);
    // The origin must come back exactly, while the axes get a margin of 1e-15 for rounding in case
    // they are normalised on the way.
    EXPECT_EQ(o.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    EXPECT_NEAR(x[1], 1.0, 1e-15);
    EXPECT_NEAR(y[2], 1.0, 1e-15);
    op->endPlane.GetOrigin(o);
    EXPECT_EQ(o.DistanceTo(Krx3DPoint(-4, 0, 2)), 0.0);
    EXPECT_EQ(op->planeUType, 0);
    EXPECT_EQ(op->planeWStrongness, 0);
    EXPECT_EQ(op->originTypeEnd, 2);
}

// ---------------------------------------------------------------- revision

TEST(ProfileTopOperator320, OriginTypesAreWrittenOnlyWhenAnEndLiesAtTheOrigin) {
    auto op = PtoFresh();
    op->profileCurve = PtoBent();
    op->profileEndCurve = PtoBent();
    const Krx3DPoint first = PtoAt(*op->profileCurve, 0.0), last = PtoAt(*op->profileCurve, 1.0);
    struct Case {
        Krx3DPoint origin;
        int expected;
    };
    // An offset of 0.0009 from an end still counts as lying on it and one of 0.002 does not, so
    // the tolerance lies between the two. The start yields 1 and the end yields 2.
    const std::vector<Case> cases = {
        {first, 1},
        {first + Krx3DVector(0.0006, 0, 0), 1},
        {last, 2},
        {last + Krx3DVector(0, 0, -0.0009), 2},
        {first + Krx3DVector(0.002, 0, 0), 7},
        {Krx3DPoint(3, 3, 3), 7},
    };
    for (const Case& c : cases) {
        op->startPlane.SetOrigin(c.origin);
        op->endPlane.SetOrigin(c.origin);
        // 7 is neither of the two values the method writes, so finding it afterwards shows that
        // the output was left alone.
        int s = 7, e = 7;
        op->GetOriginTypes(s, e);
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(e, c.expected);
    }
    // Without the end curve the end output stays as it was.
    op->profileEndCurve.Reset();
    op->startPlane.SetOrigin(last);
    // The end plane also sits on a curve end here, so the untouched output below comes from the
    // absent end curve and not from the plane's position.
    op->endPlane.SetOrigin(last);
    int s = 7, e = 7;
    op->GetOriginTypes(s, e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 7);
}

TEST(ProfileTopOperator320, ProfilePointAtAFractionOfTheArcLength) {
    auto op = PtoFresh();
    op->profileCurve = PtoBent();
    op->profileEndCurve = KrxTestCurves::Polynomial({0, 0, 5, 2, 0, 5, 2, 3, 6, 5, 4, 5}, 3);
    for (bool side : {true, false}) {
        const KrxNurbsMonoForm& c = side ? *op->profileCurve : *op->profileEndCurve;
        const double total = PtoChordLength(c, c.GetEndParameter());
        for (double t : {0.0, 0.1, 0.37, 0.5, 0.83, 1.0}) {
            // The start value is far from both curves, so a call that writes nothing fails the
            // check that the point lies on the curve.
            Krx3DPoint p(99, 99, 99);
            op->GetProfilePointAt(side, t, p);
            // The check runs backwards: from the returned point to its parameter, then to the
            // share of the length up to there. For t = 0.37 that share must again be 0.37. The
            // margin of 2e-5 covers the chord sum and the search, not a visible error of the
            // operator.
            const double u = PtoNearestParameter(c, p);
            EXPECT_LT(PtoAt(c, u).DistanceTo(p), 1e-9) << "the point lies on the curve";
            EXPECT_NEAR(PtoChordLength(c, u) / total, t, 2e-5) << side << " " << t;
        }
    }
    // Without the curve, or with a fraction that is not a number, nothing is
    // written.
    Krx3DPoint p(9, 8, 7);
    op->GetProfilePointAt(true, std::nan(""), p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(9, 8, 7)), 0.0);
    op->profileEndCurve.Reset();
    // The point must keep its old value, so a caller has to set it beforehand or make sure the
    // curve exists.
    op->GetProfilePointAt(false, 0.5, p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(9, 8, 7)), 0.0);
}

TEST(ProfileTopOperator320, ChordalParameterOfAPoint) {
    auto op = PtoFresh();
    op->profileCurve = PtoBent();
    const KrxNurbsMonoForm& c = *op->profileCurve;
    const double total = PtoChordLength(c, 1.0);
    // Points off the curve: the ratio belongs to the foot of the normal.
    for (const Krx3DPoint& q : {Krx3DPoint(1, 1.5, 0.5), Krx3DPoint(3, 3, 1), Krx3DPoint(5, -1, 2),
                                Krx3DPoint(0.2, 0.1, -0.3)}) {
        // A length ratio lies between 0 and 1, so -1 reveals a call that did not write.
        double t = -1.0;
        op->GetProfileChordalParameter(true, q, t);
        EXPECT_NEAR(t, PtoChordLength(c, PtoNearestParameter(c, q)) / total, 2e-5);
    }
    // No end curve, and a curve not longer than 0.001: 0.
    double t = 0.5;
    // Unlike GetProfilePointAt, which leaves its output alone without a curve, this method writes
    // 0. The 0.5 set before makes that write visible.
    op->GetProfileChordalParameter(false, Krx3DPoint(1, 1, 1), t);
    EXPECT_EQ(t, 0.0);
    // The length is the root of 0.000599² + 0.000799², about 0.0009986. The point asked for lies
    // near the middle, so without the rule for short curves the ratio would be about 0.5.
    op->profileCurve = KrxTestCurves::Polynomial({0, 0, 0, 0.000599, 0.000799, 0}, 2);  // just below 0.001
    t = 0.5;
    op->GetProfileChordalParameter(true, Krx3DPoint(0.0003, 0.0004, 0), t);
    EXPECT_EQ(t, 0.0);
}

TEST(ProfileTopOperator320, AutomaticCouplingsPairCornersInOrder) {
    auto op = PtoFresh();
    // Smooth profiles: simple interior knots only.
    op->profileCurve = PtoWithKnots({0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0}, 4, {0.5}, {1});
    op->profileEndCurve = PtoWithKnots({0, 0, 3, 1, 2, 3, 2, 0, 3, 3, 2, 3, 4, 0, 3}, 4, {0.3}, {1});
    // The list starts with two entries, so the check shows that old content is removed and not
    // merely that nothing is added.
    std::vector<KrxCouplingData> out(2);
    op->ComputeAutoCoupling(1.0, 0, out);
    EXPECT_TRUE(out.empty());

    // Start: cubic with corners (multiplicity 3) at 0.25, 0.5, 0.75 and a
    // simple knot at 0.6; end: quadratic with corners (multiplicity 2, its
    // order - 1) at 0.4 and 0.7.
    std::vector<double> p1;
    // The y values cycle through 0, 0.7 and 1.4, which makes the control polygon change direction,
    // so the curve really bends sharply at the full-multiplicity knots.
    for (int i = 0; i < 14; ++i) p1.insert(p1.end(), {double(i), (i % 3) * 0.7, 0.0});
    op->profileCurve = PtoWithKnots(p1, 4, {0.25, 0.5, 0.6, 0.75}, {3, 3, 1, 3});
    std::vector<double> p2;
    for (int i = 0; i < 7; ++i) p2.insert(p2.end(), {double(i), -(i % 2) * 1.0, 2.0});
    op->profileEndCurve = PtoWithKnots(p2, 3, {0.4, 0.7}, {2, 2});
    // The start has three corners and the end two, so two pairs result: 0.25 with 0.4 and 0.5 with
    // 0.7. The corner at 0.75 stays without a partner, and the simple knot at 0.6 must not take a
    // place in the order.
    op->ComputeAutoCoupling(0.0, 3, out);
    ASSERT_EQ(out.size(), 2u);
    const double L1 = PtoChordLength(*op->profileCurve, 1.0), L2 = PtoChordLength(*op->profileEndCurve, 1.0);
    const double knots1[] = {0.25, 0.5}, knots2[] = {0.4, 0.7};
    double last1 = -1, last2 = -1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double r1 = 0, r2 = 0;
        out[i].GetParameters(r1, r2);
        // A coupling stores shares of the arc length, not knot values, so the knots are converted
        // with the chord sum before comparing.
        EXPECT_NEAR(r1, PtoChordLength(*op->profileCurve, knots1[i]) / L1, 2e-5);
        EXPECT_NEAR(r2, PtoChordLength(*op->profileEndCurve, knots2[i]) / L2, 2e-5);
        EXPECT_GT(r1, last1);
        EXPECT_GT(r2, last2);
        last1 = r1;
        last2 = r2;
        Krx3DPoint a, b;
        out[i].GetPoints(a, b);
        // The stored points are compared far more tightly than the ratios, since they are
        // evaluated directly at the knots and involve no approximated length.
        EXPECT_LT(a.DistanceTo(PtoAt(*op->profileCurve, knots1[i])), 1e-12);
        EXPECT_LT(b.DistanceTo(PtoAt(*op->profileEndCurve, knots2[i])), 1e-12);
    }
    // Without the end profile the list is emptied.
    op->profileEndCurve.Reset();
    op->ComputeAutoCoupling(0.0, 0, out);
    EXPECT_TRUE(out.empty());
}

TEST(ProfileTopOperator320, ExtractionWithoutEndProfileCopiesTheStartPlane) {
    auto op = PtoFresh();
    HevKrRefPtr<HevKrTopBody> profile = PtoLineBody(0, 0, 0, 2, 1, 0);
    op->SetInputs(nullptr, nullptr, profile.Get(), nullptr, nullptr);
    op->startPlane.SetOrigin(Krx3DPoint(1, 2, 3));
    op->originType = 1;
    op->originTypeEnd = 2;
    // This curve is left over on purpose: an extraction without an end profile has to drop it, or
    // later steps would work with a profile that is no longer set.
    op->profileEndCurve = PtoBent();
    op->ExtractCurves(true, false);
    ASSERT_TRUE(op->profileCurve);
    EXPECT_LT(PtoAt(*op->profileCurve, op->profileCurve->GetStartParameter()).DistanceTo(Krx3DPoint(0, 0, 0)), 1e-9);
    EXPECT_LT(PtoAt(*op->profileCurve, op->profileCurve->GetEndParameter()).DistanceTo(Krx3DPoint(2, 1, 0)), 1e-9);
    EXPECT_FALSE(op->profileEndCurve);
    EXPECT_EQ(op->originTypeEnd, 0);
    Krx3DPoint o;
    op->endPlane.GetOrigin(o);
    EXPECT_EQ(o.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);

    // With an end profile and origin types 1 and 2 the end curve runs
    // reversed.
    HevKrRefPtr<HevKrTopBody> end = PtoLineBody(0, 0, 4, 2, 1, 4);
    op->SetInputs(nullptr, nullptr, profile.Get(), end.Get(), nullptr);
    // The previous extraction reset this type to 0, so it has to be set again. originType still
    // holds 1, and the unequal pair 1 and 2 is what turns the end curve round.
    op->originTypeEnd = 2;
    op->ExtractCurves(true, false);
    ASSERT_TRUE(op->profileEndCurve);
    EXPECT_LT(PtoAt(*op->profileEndCurve, op->profileEndCurve->GetStartParameter()).DistanceTo(Krx3DPoint(2, 1, 4)),
              1e-9);
    int s = 0, e = 0;
    op->GetProfileSenses(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, -1);
}

TEST(ProfileTopOperator320, SpineEndsAndSenses) {
    auto op = PtoFresh();
    Krx3DPoint a(5, 5, 5), b(6, 6, 6);
    op->GetSpineEnds(a, b);  // no spine curve: untouched
    EXPECT_EQ(a.DistanceTo(Krx3DPoint(5, 5, 5)), 0.0);
    op->spineCurve = PtoBent();
    op->GetSpineEnds(a, b);
    EXPECT_LT(a.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
    EXPECT_LT(b.DistanceTo(Krx3DPoint(6, 0, 0)), 1e-12);

    // The columns are the start type, the end type and the expected sense of the end profile. The
    // sense is -1 when one type is 1 and the other 2; equal types, or a 0 or 3 on one side, give
    // 1. The start profile keeps sense 1 throughout.
    const int table[][3] = {{0, 0, 1}, {1, 1, 1}, {1, 2, -1}, {2, 1, -1}, {2, 2, 1}, {3, 1, 1}, {0, 2, 1}};
    for (const auto& row : table) {
        op->originType = row[0];
        op->originTypeEnd = row[1];
        int s = 0, e = 0;
        op->GetProfileSenses(s, e);
        EXPECT_EQ(s, 1);
        EXPECT_EQ(e, row[2]) << row[0] << " " << row[1];
    }
}

// The end modes of every guide combination, and the snap flags and supports
// that follow from them.
TEST(ProfileTopOperator320, EndModesAndSnapFlagsForEachGuideCombination) {
    // The inputs come as curve, curve on support and support for each side, then the continuities
    // and the scaling request. The last four values are what ResolveEndModes must produce from
    // them.
    struct Case {
        const char* name;
        bool curveA, onSupportA, supportA, curveB, onSupportB, supportB;
        int cA, cB;
        bool scaling;
        int scalingType;
        int modeA, modeB;
        bool scalingPossible, trim;
    };
    // A support without a curve gives 3 plus its continuity, so G0 is 3 and G1 is 4. A guide on
    // its support with G2 gives 2 when alone, but falls back to 1 beside a second guide curve or a
    // G0 support. A second guide curve alone gives kind 1 on both sides.
    const std::vector<Case> cases = {
        {"nothing", false, false, false, false, false, false, 0, 0, false, 0, 0, 0, false, false},
        {"guide curve", true, false, false, false, false, false, 0, 0, false, 0, 1, 0, false, false},
        {"guide curve, no continuity", true, false, false, false, false, false, -1, 0, false, 0, 0, 0, false, false},
        {"guide on its support G2", true, true, true, false, false, false, 2, 0, false, 0, 2, 0, false, false},
        {"guide on its support G0", true, true, true, false, false, false, 0, 0, false, 0, 1, 0, false, false},
        {"support only G0", false, false, true, false, false, false, 0, 0, false, 0, 3, 0, false, false},
        {"support only G1", false, false, true, false, false, false, 1, 0, false, 0, 4, 0, false, false},
        {"two guide curves", true, false, false, true, false, false, 0, 0, false, 0, 1, 1, true, true},
        {"G2 with matching, G1 with matching", true, true, true, true, true, true, 2, 1, false, 0, 1, 1, true, true},
        {"guide curve and second support G0", true, false, false, false, false, true, 0, 0, false, 0, 1, 3, false,
         true},
        {"guide on support, second support G0", true, true, true, false, false, true, 2, 0, false, 0, 1, 3, false,
         true},
        {"one-sided matching with scaling", true, true, true, false, false, true, 1, 1, true, 1, 2, 4, true, true},
        {"one-sided matching, blend type", true, false, true, false, false, true, 1, 1, true, 4, 1, 4, true, false},
        {"mirrored one-sided matching", false, false, true, true, true, true, 1, 2, true, 2, 4, 2, true, true},
        {"two supports", false, false, true, false, false, true, 1, 0, false, 0, 4, 3, false, true},
        {"second guide only", false, false, false, true, false, false, 0, 0, false, 0, 1, 1, true, true},
    };
    HevKrRefPtr<HevKrTopBody> anyBody = PtoLineBody(0, 0, 0, 1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = PtoFresh();
        if (c.curveA) op->guideCurve = PtoBent();
        if (c.onSupportA) op->guidePCurve = PtoOnStrip();
        if (c.supportA) op->guideSupport = anyBody.Get();
        if (c.curveB) op->guide2Curve = PtoBent();
        if (c.onSupportB) op->guide2PCurve = PtoOnStrip();
        if (c.supportB) op->guide2Support = anyBody.Get();
        op->guideContinuity = c.cA;
        op->guide2Continuity = c.cB;
        op->guideScaling = c.scaling;
        op->scalingType = c.scalingType;
        // The fields are written directly, so this call must come after all of them; it reads the
        // inputs as they stand at this moment.
        op->ResolveEndModes();
        EXPECT_EQ(op->guideContactKind, c.modeA);
        EXPECT_EQ(op->guide2ContactKind, c.modeB);
        EXPECT_EQ(op->snapScalingPossible, c.scalingPossible);
        EXPECT_EQ(op->trimPossible, c.trim);
        // A support body alone does not count here: the rows with a support but no curve on it
        // expect false.
        EXPECT_EQ(op->HasGuideSupport(), c.onSupportA);
    }
}

TEST(ProfileTopOperator320, SnapInfoFollowsTheGuideTable) {
    HevKrRefPtr<HevKrTopBody> anyBody = PtoLineBody(0, 0, 0, 1, 0, 0);
    // One guide curve: snappable, two translations, no rotation.
    auto one = PtoFresh();
    one->guideCurve = PtoBent();
    // No separate call of ResolveEndModes is needed: the contact kinds checked in the fallback
    // case below are also set by this call.
    one->UpdateSnapInfo();
    EXPECT_TRUE(one->snapSuccess);
    EXPECT_TRUE(one->snapTranslate);
    EXPECT_FALSE(one->snapRotate);
    EXPECT_FALSE(one->snapWithTwoProfiles);

    // Two guide curves with an end profile: the scaled entry.
    auto two = PtoFresh();
    two->guideCurve = PtoBent();
    two->guide2Curve = PtoBent();
    two->profileEndCurve = PtoBent();
    two->UpdateSnapInfo();
    EXPECT_TRUE(two->snapSuccess);
    EXPECT_TRUE(two->snapTranslate);
    EXPECT_TRUE(two->snapRotate);
    EXPECT_TRUE(two->snapWithTwoProfiles);

    // A guide and a support of continuity 0 with scaling: the scaled entry
    // (1, 3, 1) cannot snap, so the unscaled one is taken and the flag
    // dropped.
    auto fallback = PtoFresh();
    fallback->guideCurve = PtoBent();
    fallback->guide2Curve.Reset();
    fallback->guide2Support = anyBody.Get();
    fallback->guideContinuity = 1;
    // Continuity 1 on a side that has a support but no curve gives contact kind 4, which the check
    // below expects together with kind 1 for the guide curve.
    fallback->guide2Continuity = 1;
    fallback->guideScaling = true;
    fallback->scalingType = 4;
    fallback->UpdateSnapInfo();
    EXPECT_EQ(fallback->guideContactKind, 1);
    EXPECT_EQ(fallback->guide2ContactKind, 4);
    // The two answers are separate: scaling can be possible for this combination of guides while
    // snapWithTwoProfiles is still false.
    EXPECT_TRUE(fallback->snapScalingPossible);
    EXPECT_TRUE(fallback->snapSuccess);
    EXPECT_FALSE(fallback->snapWithTwoProfiles);
    EXPECT_TRUE(fallback->snapRotate);

    // No guide: nothing snaps.
    auto none = PtoFresh();
    // The flag is set beforehand so that the check shows it being cleared and does not just see
    // its starting value.
    none->snapSuccess = true;
    none->UpdateSnapInfo();
    EXPECT_FALSE(none->snapSuccess);
    EXPECT_FALSE(none->snapTranslate);
    EXPECT_FALSE(none->snapRotate);
}

TEST(ProfileTopOperator320, GuidePreparationExtractsGuidesAndSupportFaces) {
    const KrxKnotVector k(2, 0.0, 4.0, 0.001);
    const std::vector<double> net = {0, 0, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0};
    HevKrRefPtr<KrxNurbsDiPar> plane = HevKrMakeRef<KrxNurbsDiPar>(net, k, k, 3, false);
    HevKrRefPtr<HevKrTopBody> support = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, plane, 1);
    ASSERT_TRUE(support);
    // The line y = 1 lies inside the 4 by 4 square, so the guide really runs on the support's
    // face.
    HevKrRefPtr<HevKrTopBody> guide = PtoLineBody(0, 1, 0, 4, 1, 0);

    // A guide curve with a support: the curve, its edge curves, the faces.
    auto op = PtoFresh();
    op->SetGuides(guide.Get(), support.Get(), nullptr, nullptr, false);
    HevKrProfileTopOperator320::Forms first, second;
    // One stale curve in each list shows that the preparation empties both before filling them:
    // the first ends with the guide's single edge curve, the second with none.
    first.push_back(PtoBent());
    second.push_back(PtoBent());
    op->PrepareGuides(first, second);
    ASSERT_TRUE(op->guideCurve);
    EXPECT_LT(PtoAt(*op->guideCurve, op->guideCurve->GetStartParameter()).DistanceTo(Krx3DPoint(0, 1, 0)), 1e-6);
    EXPECT_LT(PtoAt(*op->guideCurve, op->guideCurve->GetEndParameter()).DistanceTo(Krx3DPoint(4, 1, 0)), 1e-6);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_LT(PtoAt(*first[0], first[0]->GetEndParameter()).DistanceTo(Krx3DPoint(4, 1, 0)), 1e-6);
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(op->guide2Curve);
    EXPECT_EQ(op->guideSupportFaces.size(), 1u);
    EXPECT_TRUE(op->guide2SupportFaces.empty());
    EXPECT_TRUE(op->HasGuideSupport());
    EXPECT_FALSE(op->HasGuide2Support());
    EXPECT_EQ(op->guideContactKind, 1);
    EXPECT_EQ(op->guide2ContactKind, 0);

    // The support alone as the second guide, with tangent continuity; a
    // second preparation starts from empty lists.
    op->SetGuides(guide.Get(), nullptr, nullptr, support.Get(), false);
    // The continuity must be set before the preparation, which derives the contact kinds from it:
    // a support alone with continuity 1 yields the 4 checked below.
    op->guide2Continuity = 1;
    op->PrepareGuides(first, second);
    // The first side has no support any more, so its face from the previous preparation must be
    // gone and not stay beside the new one.
    EXPECT_TRUE(op->guideSupportFaces.empty());
    EXPECT_EQ(op->guide2SupportFaces.size(), 1u);
    EXPECT_TRUE(op->HasGuide2Support());
    EXPECT_EQ(op->guideContactKind, 1);
    EXPECT_EQ(op->guide2ContactKind, 4);

    // ExtractCurves with guides only prepares them; without either it
    // extracts the spine.
    op->SetGuides(nullptr, nullptr, nullptr, nullptr, false);
    // Even with no guides set the preparation does work: it clears the curve and the faces that
    // the previous one left behind.
    op->ExtractCurves(false, true);
    EXPECT_FALSE(op->guideCurve);
    EXPECT_TRUE(op->guide2SupportFaces.empty());
    // The guide's body now serves as the spine, the first input, so the spine's ends are the known
    // ends of that line.
    op->SetInputs(guide.Get(), nullptr, nullptr, nullptr, nullptr);
    op->ExtractCurves(false, false);
    ASSERT_TRUE(op->spineCurve);
    Krx3DPoint a, b;
    op->GetSpineEnds(a, b);
    EXPECT_LT(a.DistanceTo(Krx3DPoint(0, 1, 0)), 1e-6);
    EXPECT_LT(b.DistanceTo(Krx3DPoint(4, 1, 0)), 1e-6);
}
