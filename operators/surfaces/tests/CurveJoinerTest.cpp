// Joining and gap bridging of kernel curves written by the test: joined
// curves are checked by evaluating them against the pieces they came from
// (the joined curve over the first piece's domain, then over the shifted
// domain of the second, whose first control point the join replaces by the
// junction), bridges by their control points.
#include "operators/surfaces/HevKrCurveJoiner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

namespace {

using CurveList = HevKrCurveJoiner::CurveList;

constexpr double kJoinTestPi = 3.14159265358979323846;

// A Bezier curve of order points.size() with these control points on [0, 1].
HevKrRefPtr<KrxNurbsMonoForm> JoinBezier(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    for (const Krx3DPoint& p : points)
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    const int n = static_cast<int>(points.size());
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(n, 0.0, 1.0, 0.001), 3, 1, false);
}

Krx3DPoint JoinAt(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0, 0, 0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

void JoinDomain(const KrxNurbsMonoForm& curve, double& a, double& b) { curve.GetDomain(a, b); }

std::vector<Krx3DPoint> JoinControlPoints(const KrxNurbsMonoForm& curve) {
    std::vector<Krx3DPoint> points;
    curve.GetControlPointList(0, points);
    return points;
}

// The largest distance between the joined curve on [from, from + length of
// piece's domain] and the piece at the same relative parameter.
double JoinPieceDeviation(const KrxNurbsMonoForm& joined, double from, const KrxNurbsMonoForm& piece) {
    double a = 0.0, b = 0.0;
    JoinDomain(piece, a, b);
    double largest = 0.0;
    for (int i = 0; i <= 40; ++i) {
        const double t = a + (b - a) * i / 40.0;
        largest = std::max(largest, JoinAt(joined, from + (t - a)).DistanceTo(JoinAt(piece, t)));
    }
    return largest;
}

// A copy of the curve whose first control point is moved to the point.
HevKrRefPtr<KrxNurbsMonoForm> JoinWithFirstPoint(const KrxNurbsMonoForm& curve, const Krx3DPoint& point) {
    auto copy = HevKrMakeRef<KrxNurbsMonoForm>(curve);
    copy->SetControlPoint(0, 0, point);
    return copy;
}

// The first control point of a cubic leaving `from` in the xy plane at the
// angle (degrees) to the x axis, of the given length.
HevKrRefPtr<KrxNurbsMonoForm> JoinCubicFrom(const Krx3DPoint& from, double degrees, double length, double bend) {
    const double a = degrees / 57.29577951308232;
    const Krx3DVector d(std::cos(a), std::sin(a), 0.0), n(-std::sin(a), std::cos(a), 0.0);
    return JoinBezier({from, from + d * (length / 3.0), from + d * (2.0 * length / 3.0) + n * bend,
                       from + d * length + n * (2.0 * bend)});
}

}  // namespace

// The four pairings in their order; the earlier wins a tie.
TEST(CurveJoinerEnds, NearestEndsAndTheirFlags) {
    struct Case {
        Krx3DPoint sa, ea, sb, eb;
        bool startA, startB;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0.1, 0}, {5, 5, 0}, true, true},
        {{0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {0, 0.1, 0}, true, false},
        {{0, 0, 0}, {1, 0, 0}, {1, 0.1, 0}, {5, 5, 0}, false, true},
        {{0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {1, 0.1, 0}, false, false},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, true, true},  // all four equal
        {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {9, 9, 9}, true, true},  // start-start = end-start
        {{0, 0, 0}, {2, 0, 0}, {9, 9, 9}, {1, 1, 0}, true, false},
    };
    for (const Case& c : cases) {
        Krx3DPoint pa(7, 7, 7), pb(7, 7, 7);
        bool startA = !c.startA, startB = !c.startB;
        EXPECT_TRUE(FindNearestEnds(c.sa, c.ea, c.sb, c.eb, pa, pb, startA, startB));
        EXPECT_EQ(startA, c.startA);
        EXPECT_EQ(startB, c.startB);
        EXPECT_EQ(pa.DistanceTo(c.startA ? c.sa : c.ea), 0.0);
        EXPECT_EQ(pb.DistanceTo(c.startB ? c.sb : c.eb), 0.0);
    }
}

// A gap of 0.0005 and tangents 5 degrees apart, joined with (0.001, 10):
// one curve that runs along the first curve (exactly over its domain) and
// then along the second, whose first control point became the junction;
// its control points are those of the first and then those of the second
// after its first. A smaller maximum gap or angle leaves both.
TEST(CurveJoiner, EndToStartWithinGapAndAngleGivesOneCurveAlongBoth) {
    const HevKrRefPtr<KrxNurbsMonoForm> first = JoinCubicFrom({0, 0, 0}, 0.0, 10.0, 0.0);
    Krx3DPoint s, e;
    first->GetEndControlPoints(s, e);
    const HevKrRefPtr<KrxNurbsMonoForm> second = JoinCubicFrom(e + Krx3DVector(0.0005, 0, 0), 5.0, 8.0, 0.3);
    const KrxNurbsMonoForm firstBefore(*first), secondBefore(*second);

    const CurveList in{first, second};
    CurveList out;
    ASSERT_TRUE(HevKrCurveJoiner(0.001, 10.0).JoinCurves(out, in));
    ASSERT_EQ(out.size(), 1u);
    const KrxNurbsMonoForm& joined = *out[0];
    EXPECT_NE(out[0].Get(), first.Get());

    double a = 0.0, b = 0.0;
    JoinDomain(joined, a, b);
    double fa = 0.0, fb = 0.0;
    JoinDomain(firstBefore, fa, fb);
    EXPECT_EQ(a, fa);
    EXPECT_LT(JoinPieceDeviation(joined, fa, firstBefore), 1e-9);
    const HevKrRefPtr<KrxNurbsMonoForm> moved = JoinWithFirstPoint(secondBefore, e);
    EXPECT_LT(JoinPieceDeviation(joined, fb, *moved), 1e-9);

    const std::vector<Krx3DPoint> cps = JoinControlPoints(joined);
    const std::vector<Krx3DPoint> p1 = JoinControlPoints(firstBefore), p2 = JoinControlPoints(secondBefore);
    ASSERT_EQ(cps.size(), p1.size() + p2.size() - 1);
    for (std::size_t i = 0; i < p1.size(); ++i) EXPECT_LT(cps[i].DistanceTo(p1[i]), 1e-9);
    for (std::size_t i = 1; i < p2.size(); ++i) EXPECT_LT(cps[p1.size() - 1 + i].DistanceTo(p2[i]), 1e-9);

    for (const HevKrCurveJoiner& tight : {HevKrCurveJoiner(0.0004, 10.0), HevKrCurveJoiner(0.001, 4.0)}) {
        CurveList kept;
        ASSERT_TRUE(tight.JoinCurves(kept, CurveList{first, second}));
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0].Get(), first.Get());
        EXPECT_EQ(kept[1].Get(), second.Get());
    }
}

// Curves meeting start to start (the second leaving the first's start
// backwards): the result runs from the first curve's old end through the
// junction into the second curve. Its end to end, the three ends it passes
// are those of the pieces; the first piece comes back reversed in place.
TEST(CurveJoiner, StartToStartRunsFromTheFirstCurvesEndThroughTheJunction) {
    const HevKrRefPtr<KrxNurbsMonoForm> first = JoinCubicFrom({0, 0, 0}, 0.0, 10.0, 0.5);
    const HevKrRefPtr<KrxNurbsMonoForm> second = JoinCubicFrom({-0.0003, 0, 0}, 180.0, 6.0, 0.2);
    Krx3DPoint s1, e1, s2, e2;
    first->GetEndControlPoints(s1, e1);
    second->GetEndControlPoints(s2, e2);
    const KrxNurbsMonoForm secondBefore(*second);
    CurveList out;
    ASSERT_TRUE(HevKrCurveJoiner(0.001, 10.0).JoinCurves(out, CurveList{first, second}));
    ASSERT_EQ(out.size(), 1u);
    double a = 0.0, b = 0.0;
    JoinDomain(*out[0], a, b);
    EXPECT_LT(JoinAt(*out[0], a).DistanceTo(e1), 1e-9);
    EXPECT_LT(JoinAt(*out[0], a + 1.0).DistanceTo(s1), 1e-9);  // the junction
    EXPECT_LT(JoinAt(*out[0], b).DistanceTo(e2), 1e-9);
    EXPECT_LT(JoinPieceDeviation(*out[0], a + 1.0, *JoinWithFirstPoint(secondBefore, s1)), 1e-9);
    // The first curve was turned round in the list; the second keeps its run.
    Krx3DPoint s, e;
    first->GetEndControlPoints(s, e);
    EXPECT_EQ(s.DistanceTo(e1), 0.0);
    EXPECT_EQ(e.DistanceTo(s1), 0.0);
}

// Curves at a right angle are never joined, however small the gap (also
// with ends that touch) and however wide the angle below 90 degrees.
TEST(CurveJoiner, RightAnglesNeverJoin) {
    for (double gap : {0.0, 1e-9, 0.0005}) {
        for (double angle : {10.0, 89.9}) {
            const HevKrRefPtr<KrxNurbsMonoForm> a = JoinBezier({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
            const HevKrRefPtr<KrxNurbsMonoForm> b = JoinBezier({{2, gap, 0}, {2, 1, 0}, {2, 2, 0}});
            const HevKrCurveJoiner joiner(0.001, angle);
            int j = -1, k = -1;
            EXPECT_FALSE(joiner.FindBestPair(CurveList{a, b}, j, k));
            CurveList out;
            ASSERT_TRUE(joiner.JoinCurves(out, CurveList{a, b}));
            EXPECT_EQ(out.size(), 2u);
        }
    }
}

// Three collinear pieces of the x axis, [0, 1], [1.0002, 2] and [2.0007, 3],
// in every order of the list and of their own directions: the pair with the
// smallest gap is the first found, and the joins end in one curve from 0 to
// 3 whose control points run monotonically along the axis.
TEST(CurveJoiner, ThreeShuffledCollinearCurvesJoinNearestFirst) {
    const double pieces[3][2] = {{0.0, 1.0}, {1.0002, 2.0}, {2.0007, 3.0}};
    int order[3] = {0, 1, 2};
    do {
        for (int flips = 0; flips < 8; ++flips) {
            CurveList list;
            for (int i = 0; i < 3; ++i) {
                const double* p = pieces[order[i]];
                const bool flip = (flips >> i) & 1;
                const double from = flip ? p[1] : p[0], to = flip ? p[0] : p[1];
                list.push_back(JoinBezier({{from, 0, 0}, {0.5 * (from + to), 0, 0}, {to, 0, 0}}));
            }
            const HevKrCurveJoiner joiner(0.001, 10.0);
            int j = -1, k = -1;
            ASSERT_TRUE(joiner.FindBestPair(list, j, k));
            const int expectedJ = std::min(std::find(order, order + 3, 0) - order, std::find(order, order + 3, 1) - order);
            const int expectedK = std::max(std::find(order, order + 3, 0) - order, std::find(order, order + 3, 1) - order);
            EXPECT_EQ(j, expectedJ);
            EXPECT_EQ(k, expectedK);

            CurveList out;
            ASSERT_TRUE(joiner.JoinCurves(out, list));
            ASSERT_EQ(out.size(), 1u);
            const std::vector<Krx3DPoint> cps = JoinControlPoints(*out[0]);
            ASSERT_GE(cps.size(), 2u);
            const double first = cps.front()[0], last = cps.back()[0];
            EXPECT_EQ(std::min(first, last), 0.0);
            EXPECT_EQ(std::max(first, last), 3.0);
            const double sign = last > first ? 1.0 : -1.0;
            for (std::size_t i = 1; i < cps.size(); ++i) {
                EXPECT_GE(sign * (cps[i][0] - cps[i - 1][0]), 0.0);
                EXPECT_LT(std::fabs(cps[i][1]) + std::fabs(cps[i][2]), 1e-12);
            }
        }
    } while (std::next_permutation(order, order + 3));
}

// A quadratic joined to a cubic, either listed first: the quadratic is
// raised to order 4 in place with its shape kept, and the joined curve has
// order 4 and runs along both.
TEST(CurveJoiner, OrdersThreeAndFourJoinAtFour) {
    const HevKrRefPtr<KrxNurbsMonoForm> quadratic = JoinBezier({{0, 0, 0}, {2, 1, 0}, {4, 0, 0.5}});
    const HevKrRefPtr<KrxNurbsMonoForm> cubic = JoinBezier({{4, 0, 0.5}, {6, -1, 1}, {7, 0, 1}, {9, 1, 1}});
    const KrxNurbsMonoForm quadraticBefore(*quadratic), cubicBefore(*cubic);
    for (bool quadraticFirst : {true, false}) {
        SCOPED_TRACE(quadraticFirst);
        auto q = HevKrMakeRef<KrxNurbsMonoForm>(quadraticBefore);
        auto c = HevKrMakeRef<KrxNurbsMonoForm>(cubicBefore);
        const CurveList in = quadraticFirst ? CurveList{q, c} : CurveList{c, q};
        CurveList out;
        ASSERT_TRUE(HevKrCurveJoiner(0.001, 10.0).JoinCurves(out, in));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0]->GetOrder(), 4);
        EXPECT_EQ(q->GetOrder(), 4);
        EXPECT_EQ(c->GetOrder(), 4);
        // With the cubic listed first, its start meets the quadratic's end:
        // both pieces are turned round as well.
        KrxNurbsMonoForm expected(quadraticBefore);
        if (!quadraticFirst) expected.Reverse();
        EXPECT_LT(JoinPieceDeviation(*q, 0.0, expected), 1e-9);
        // The joined curve runs along the first piece of the list over its
        // domain, then along the second.
        KrxNurbsMonoForm cubicExpected(cubicBefore);
        if (!quadraticFirst) cubicExpected.Reverse();
        const KrxNurbsMonoForm& along1 = quadraticFirst ? expected : cubicExpected;
        const KrxNurbsMonoForm& along2 = quadraticFirst ? cubicExpected : expected;
        double a = 0.0, b = 0.0;
        JoinDomain(*out[0], a, b);
        EXPECT_LT(JoinPieceDeviation(*out[0], a, along1), 1e-9);
        EXPECT_LT(JoinPieceDeviation(*out[0], a + 1.0, along2), 1e-9);
        EXPECT_NEAR(b, a + 2.0, 1e-12);
    }
}

// Empty entries, several forms or a curve of one point refuse the whole
// list (false, output untouched, the curves unchanged); an empty list gives
// an empty output.
TEST(CurveJoiner, RefusedLists) {
    const HevKrRefPtr<KrxNurbsMonoForm> a = JoinBezier({{0, 0, 0}, {1, 0, 0}});
    const HevKrRefPtr<KrxNurbsMonoForm> b = JoinBezier({{1, 0, 0}, {2, 0, 0}});
    const HevKrRefPtr<KrxNurbsMonoForm> dot = JoinBezier({{3, 0, 0}, {3, 0, 0}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const HevKrRefPtr<KrxNurbsMonoForm> broken = JoinBezier({{nan, 0, 0}, {2, 0, 0}});
    const HevKrCurveJoiner joiner(0.001, 10.0);
    for (const CurveList& list : {CurveList{a, HevKrRefPtr<KrxNurbsMonoForm>(), b}, CurveList{a, dot, b},
                                  CurveList{a, broken, b}}) {
        CurveList out{a};
        EXPECT_FALSE(joiner.JoinCurves(out, list));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].Get(), a.Get());
        EXPECT_EQ(a->GetNumberOfControlPoints(), 2);
    }
    CurveList out{a};
    EXPECT_TRUE(joiner.JoinCurves(out, CurveList()));
    EXPECT_TRUE(out.empty());
    int j = -1, k = -1;
    EXPECT_FALSE(joiner.FindBestPair(CurveList(), j, k));
    HevKrRefPtr<KrxNurbsMonoForm> joined;
    EXPECT_FALSE(joiner.JoinPair(CurveList{a, b}, 0, 5, joined));
    EXPECT_FALSE(joined);
}

// Bridging with (1e-8, 0.1) along a chain whose gaps are exactly 1e-8,
// 0.05 (the next curve run backwards) and 0.2: only the 0.05 gap receives
// a straight segment of order 2 on [0, 1] from the one end to the other.
TEST(CurveGapBridger, OnlyGapsStrictlyBetweenTheBoundsAreBridged) {
    const HevKrRefPtr<KrxNurbsMonoForm> c1 = JoinBezier({{-1, 0, 0}, {0, 0, 0}});
    const HevKrRefPtr<KrxNurbsMonoForm> c2 = JoinBezier({{1e-8, 0, 0}, {1, 0, 0}});
    const HevKrRefPtr<KrxNurbsMonoForm> c3 = JoinBezier({{2, 0, 0}, {1, 0.05, 0}});
    const HevKrRefPtr<KrxNurbsMonoForm> c4 = JoinBezier({{2, 0.2, 0}, {3, 0, 0}});
    ASSERT_EQ(Krx3DPoint(0, 0, 0).DistanceTo(Krx3DPoint(1e-8, 0, 0)), 1e-8);
    CurveList list{c1, c2, c3, c4};
    HevKrCurveGapBridger(1e-8, 0.1).BridgeGaps(list);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].Get(), c1.Get());
    EXPECT_EQ(list[1].Get(), c2.Get());
    EXPECT_EQ(list[3].Get(), c3.Get());
    EXPECT_EQ(list[4].Get(), c4.Get());
    const KrxNurbsMonoForm& bridge = *list[2];
    EXPECT_EQ(bridge.GetOrder(), 2);
    EXPECT_EQ(bridge.GetNumberOfControlPoints(), 2);
    EXPECT_FALSE(bridge.IsRational());
    EXPECT_EQ(bridge.GetDimension(), 3);
    double a = -1.0, b = -1.0;
    JoinDomain(bridge, a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 1.0);
    Krx3DPoint s, e;
    bridge.GetEndControlPoints(s, e);
    EXPECT_EQ(s.DistanceTo(Krx3DPoint(1, 0, 0)), 0.0);
    EXPECT_EQ(e.DistanceTo(Krx3DPoint(1, 0.05, 0)), 0.0);

    CurveList empty;
    HevKrCurveGapBridger(1e-8, 0.1).BridgeGaps(empty);
    EXPECT_TRUE(empty.empty());
    CurveList holed{c1, HevKrRefPtr<KrxNurbsMonoForm>(), c3};
    HevKrCurveGapBridger(1e-8, 10.0).BridgeGaps(holed);
    ASSERT_EQ(holed.size(), 3u);
    EXPECT_FALSE(holed[1]);
}
