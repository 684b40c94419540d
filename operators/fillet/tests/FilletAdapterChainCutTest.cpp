// Cutting a chain of fillet segments where an adapter's boundary crosses its
// contact curves, on computed kernel fillets: an open chain of 8 on the wedge
// of two half planes (straight contacts) and a closed chain of 6 around the
// base of a cylinder standing on a plane (circular contacts). The adapters
// are quads whose two cross edges are straight lines across the contacts;
// where a segment ends after the cut is checked against those lines, apart
// from the distance search the cut uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrFilletChainCleanup.h"
#include "operators/fillet/HevKrFilletGapSegmentMaker.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using SegmentList = HevKrTopFilletOperator::SegmentList;
using Segment = HevKrTopFilletSegment310;

HevKrRefPtr<Segment> Piece(KrxRadiusOrChordFillet* fillet, KrxNurbsDiPar* a, KrxNurbsDiPar* b, double t0,
                           double t1, double r0, double r1) {
    HevKrRefPtr<HevKrTopFilletSegment> base = CreateTopFilletSegment(fillet, 0, 0.1, nullptr, nullptr);
    HevKrRefPtr<Segment> seg(dynamic_cast<Segment*>(base.Get()));
    seg->SetRange(r0, r1, true);
    seg->SetFirstContactRange(r0, r1);
    seg->SetSecondContactRange(r0, r1);
    seg->SetLimits(t0, t1);
    seg->SetSupports(a, nullptr, b, nullptr, nullptr);
    return seg;
}

Krx3DPoint Contact(Segment* s, int side, bool atEnd) {
    Krx3DPoint p;
    EXPECT_TRUE(s->GetContactPoint(side == 1, atEnd, false, p, nullptr));
    return p;
}

Krx3DPoint RailPoint(KrxGeoFillet* f, int side, double t) {
    double p[3];
    if (side == 1) {
        f->EvaluateFirstRail(t, p, nullptr, nullptr);
    } else {
        f->EvaluateSecondRail(t, p, nullptr, nullptr);
    }
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Distance from p to the straight line through a and b.
double LineDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector d = b - a;
    const Krx3DVector w = p - a;
    const double s = w.Dot(d) / d.Dot(d);
    return p.DistanceTo(a + d * s);
}

// One cross edge of an adapter quad: from `from` to `to`.
struct Edge {
    Krx3DPoint from, to;
};

// A quad adapter with the cross edges A (v = 0) and B (v = 1).
HevKrRefPtr<HevKrTopBody> Quad(const Edge& a, const Edge& b) {
    return UtilityTest::SurfaceBody(UtilityTest::Bilinear(a.from, a.to, b.from, b.to));
}

HevKrTopFilletTransition Transition(Segment* a, Segment* b) {
    double c, d1, t1, n1, d2, t2, n2, k1, k2;
    EXPECT_TRUE(a->ComputeJunction(b, c, d1, t1, n1, d2, t2, n2, nullptr, nullptr, k1, k2));
    return HevKrTopFilletTransition(d1, d2, n1, n2, t1, t2, k1, k2);
}

class FilletAdapterChainCut : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        op = HevKrRefPtr<HevKrTopFilletOperator310>(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        ASSERT_TRUE(op);
    }
    void TearDown() override {
        gaps.clear();
        segments.clear();
        op.Reset();
        HevKrTopFactory::ReleaseInstance();
    }

    // The wedge of radius 2 (support 1 the plane z = 0, support 2 the plane
    // y = 0, both for x in [0, 10]) in 8 segments of equal parameter length,
    // face indices (k, 100 + k), every junction closed.
    void OpenChainOfEight() {
        wedge = fillet_pair::Wedge(2.0);
        ASSERT_TRUE(wedge.ok);
        segments.clear();
        const double step = (wedge.t1 - wedge.t0) / 8.0;
        for (int k = 0; k < 8; ++k) {
            segments.push_back(Piece(wedge.f.Get(), wedge.a.Get(), wedge.b.Get(), wedge.t0, wedge.t1,
                                     wedge.t0 + k * step, wedge.t0 + (k + 1) * step));
            segments.back()->SetFaceIndices(k, 100 + k);
        }
        flags.assign(7, 1);
        transitions.clear();
        for (int k = 0; k < 7; ++k) transitions.push_back(Transition(segments[k].Get(), segments[k + 1].Get()));
        original = segments;
    }

    // A cross edge over contact `side` of the wedge at fraction f of segment
    // k, lifted by h off that contact's support (along its normal), running
    // one unit to either side of the contact within the lifted plane.
    Edge WedgeEdge(int k, double f, int side, double h) {
        double r0, r1;
        original[k]->GetRange(&r0, &r1);
        const Krx3DPoint p = RailPoint(wedge.f.Get(), side, r0 + f * (r1 - r0));
        const Krx3DVector across = side == 1 ? Krx3DVector(0, 1, 0) : Krx3DVector(0, 0, 1);
        const Krx3DVector normal = side == 1 ? Krx3DVector(0, 0, 1) : Krx3DVector(0, 1, 0);
        const Krx3DPoint q = p + normal * h;
        return {q - across, q + across};
    }

    void Cut(const std::vector<HevKrRefPtr<HevKrTopBody>>& adapters, bool closed) {
        HevKrTopFilletOperator::ObjectList list;
        for (const auto& body : adapters) list.push_back(HevKrRefPtr<HevKrTopObject>(body));
        op->SetAdapters(list);
        op->CutSegmentsAtAdapters(segments, flags, transitions, closed ? 1 : 0, gaps);
    }

    int IndexIn(const SegmentList& list, const Segment* s) const {
        for (size_t k = 0; k < list.size(); ++k) {
            if (list[k].Get() == s) return static_cast<int>(k);
        }
        return -1;
    }

    HevKrRefPtr<HevKrTopFilletOperator310> op;
    fillet_pair::Pair wedge;
    SegmentList segments, original;
    std::vector<int> flags;
    std::vector<HevKrTopFilletTransition> transitions;
    HevKrTopFilletOperator::GapSegmentList gaps;
};

}  // namespace

TEST_F(FilletAdapterChainCut, CrossingsOnSegmentsTwoAndFiveOfAnOpenChainOfEight) {
    OpenChainOfEight();
    const Edge a = WedgeEdge(2, 0.4, 1, 0.0), b = WedgeEdge(5, 0.6, 1, 0.0);
    HevKrRefPtr<HevKrTopBody> adapter = Quad(b, a);  // the later crossing first in the loop
    Cut({adapter}, false);

    // Segments 3 and 4 go with the junctions after them.
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(flags.size(), 5u);
    EXPECT_EQ(transitions.size(), 5u);
    const int keep[] = {0, 1, 2, 5, 6, 7};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(segments[k].Get(), original[keep[k]].Get()) << k;

    // Segment 2 ends and segment 5 begins on the adapter's edges, on both
    // contacts at the same fillet parameter.
    Segment* before = segments[2].Get();
    Segment* after = segments[3].Get();
    const Krx3DPoint endA = Contact(before, 1, true), startB = Contact(after, 1, false);
    EXPECT_LT(LineDistance(endA, a.from, a.to), 1e-6);
    EXPECT_LT(LineDistance(startB, b.from, b.to), 1e-6);
    double r0, r1, f0, f1, s0, s1;
    before->GetRange(&r0, &r1);
    before->GetFirstContactRange(&f0, &f1);
    before->GetSecondContactRange(&s0, &s1);
    EXPECT_EQ(f1, r1);
    EXPECT_EQ(s1, r1);
    after->GetRange(&r0, &r1);
    after->GetFirstContactRange(&f0, &f1);
    EXPECT_EQ(f0, r0);

    // The junction between them is measured anew and is a gap.
    EXPECT_EQ(flags[2], -2);
    for (int k : {0, 1, 3, 4}) EXPECT_EQ(flags[k], 1);
    const double gapG = endA.DistanceTo(startB);
    const double gapH = Contact(before, 2, true).DistanceTo(Contact(after, 2, false));
    EXPECT_NEAR(transitions[2].firstPointDistance, gapG, 1e-9);
    EXPECT_NEAR(transitions[2].secondPointDistance, gapH, 1e-9);
    EXPECT_GT(gapG, 3.0);
    // The opening on the other support raises the run's allowance there.
    EXPECT_NEAR(op->transitionMaximum2, gapH, 1e-9);
    EXPECT_EQ(op->transitionMaximum1, 0.0);

    // One gap segment, between the two, closing against the adapter.
    ASSERT_EQ(gaps.size(), 1u);
    HevKrTopFilletGapSegment210* gap = gaps[0].Get();
    EXPECT_EQ(gap->GetFirstSegment(), before);
    EXPECT_EQ(gap->GetSecondSegment(), after);
    EXPECT_EQ(gap->GetPreviousSegment(), segments[1].Get());
    EXPECT_EQ(gap->GetNextSegment(), segments[4].Get());
    EXPECT_EQ(gap->GetSide(), 1);
    EXPECT_EQ(gap->GetSupport(), wedge.b.Get());
    int i1, i2;
    gap->GetSupportIndices(&i1, &i2);
    EXPECT_EQ(i1, 3);  // the middle of the cut-out part, (2 + 5) / 2
    EXPECT_EQ(i2, 103);
    EXPECT_EQ(gap->GetEndFace(), adapter.Get());
    EXPECT_EQ(gap->GetEndRail(), 1);
    // The edge parameters put the crossings where the segments now end.
    for (bool first : {true, false}) {
        double edgeParameter = 0.0, filletParameter = 0.0;
        KrxCurve* edge = gap->GetEndCurve(first, &edgeParameter, &filletParameter);
        ASSERT_NE(edge, nullptr);
        double p[3];
        edge->Evaluate(edgeParameter, p);
        const Krx3DPoint onEdge(p[0], p[1], p[2]);
        EXPECT_LT(onEdge.DistanceTo(first ? endA : startB), 1e-6);
        EXPECT_LT(onEdge.DistanceTo(RailPoint(wedge.f.Get(), 1, filletParameter)), 1e-6);
    }
}

TEST_F(FilletAdapterChainCut, TwoCrossingsOfOneSegment) {
    OpenChainOfEight();
    const Edge a = WedgeEdge(3, 0.3, 2, 0.0), b = WedgeEdge(3, 0.8, 2, 0.0);
    Cut({Quad(a, b)}, false);
    // Nothing goes; segment 3 ends at the earlier crossing and keeps its
    // start.
    ASSERT_EQ(segments.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(segments[k].Get(), original[k].Get());
    double r0, r1;
    segments[3]->GetRange(&r0, &r1);
    EXPECT_LT(LineDistance(Contact(segments[3].Get(), 2, true), a.from, a.to), 1e-6);
    EXPECT_LT(Contact(segments[3].Get(), 2, false).DistanceTo(Contact(segments[2].Get(), 2, true)), 1e-9);
    EXPECT_LT(r0, r1);
    // The junction to its successor is measured anew: the rest of segment 3
    // is open now.
    const double gapH = Contact(segments[3].Get(), 2, true).DistanceTo(Contact(segments[4].Get(), 2, false));
    EXPECT_NEAR(transitions[3].secondPointDistance, gapH, 1e-9);
    EXPECT_GT(gapH, 0.1);
    EXPECT_EQ(flags[3], -2);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0]->GetSide(), -1);
    EXPECT_EQ(gaps[0]->GetSupport(), wedge.a.Get());
    EXPECT_NEAR(op->transitionMaximum1, transitions[3].firstPointDistance, 1e-12);
    EXPECT_EQ(op->transitionMaximum2, 0.0);
}

TEST_F(FilletAdapterChainCut, WhichHitsCount) {
    // One exact crossing of contact `sideB` at the middle of segment 5 and a
    // second crossing at fraction f of segment k, lifted h off its support;
    // the junction distances on the side of that crossing set as given.
    struct Case {
        const char* what;
        int k;
        double f;
        int side;
        double h;
        double before, after;  // contact distance of the junctions before and after segment k
        int sideB;
        bool cut;
    };
    const Case cases[] = {
        {"near the end, junction 0.02 (allowance 0.021)", 3, 0.7, 1, 0.05, 0.06, 0.02, 1, false},
        {"near the end, junction 0.06 (allowance 0.061)", 3, 0.7, 1, 0.05, 0.02, 0.06, 1, true},
        {"near the start, junction before 0.06", 3, 0.3, 1, 0.05, 0.06, 0.02, 1, true},
        {"near the start, junction before 0.02", 3, 0.3, 1, 0.05, 0.02, 0.06, 1, false},
        {"near the chain's first start", 0, 0.3, 1, 0.05, 0.06, 0.06, 1, false},
        {"near the chain's last end", 7, 0.7, 1, 0.05, 0.06, 0.06, 1, false},
        {"within the near distance at the chain's end", 7, 0.7, 1, 0.005, 0.0, 0.0, 1, true},
        {"allowance at most the far distance, below it", 3, 0.7, 1, 0.095, 0.5, 0.5, 1, true},
        {"allowance at most the far distance, beyond it", 3, 0.7, 1, 0.105, 0.5, 0.5, 1, false},
        {"second contact, its own junction distance 0.02", 3, 0.7, 2, 0.05, 0.06, 0.02, 2, false},
        {"second contact, its own junction distance 0.06", 3, 0.7, 2, 0.05, 0.02, 0.06, 2, true},
        {"crossings on different contacts", 3, 0.5, 1, 0.0, 0.0, 0.0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaps.clear();
        OpenChainOfEight();
        // The junction distance on the lifted crossing's side; the other
        // side keeps the opposite value, so that a mix-up shows.
        auto set = [&](int j, double value, double other) {
            if (j < 0 || j >= 7) return;
            (c.side == 1 ? transitions[j].firstPointDistance : transitions[j].secondPointDistance) = value;
            (c.side == 1 ? transitions[j].secondPointDistance : transitions[j].firstPointDistance) = other;
        };
        set(c.k - 1, c.before, c.after);
        set(c.k, c.after, c.before);
        const std::vector<int> flagsBefore = flags;
        std::vector<double> ranges;
        for (const auto& s : segments) {
            double r0, r1;
            s->GetRange(&r0, &r1);
            ranges.insert(ranges.end(), {r0, r1});
        }
        const Edge lifted = WedgeEdge(c.k, c.f, c.side, c.h);
        const Edge exact = WedgeEdge(5, 0.5, c.sideB, 0.0);
        Cut({Quad(lifted, exact)}, false);
        if (!c.cut) {
            ASSERT_EQ(segments.size(), 8u);
            EXPECT_EQ(flags, flagsBefore);
            EXPECT_TRUE(gaps.empty());
            for (int k = 0; k < 8; ++k) {
                double r0, r1;
                segments[k]->GetRange(&r0, &r1);
                EXPECT_EQ(r0, ranges[2 * k]);
                EXPECT_EQ(r1, ranges[2 * k + 1]);
            }
            continue;
        }
        // The segments strictly between the two crossings went; the chain
        // ends at the lifted crossing within its lift.
        const int lo = std::min(c.k, 5), hi = std::max(c.k, 5);
        EXPECT_EQ(static_cast<int>(segments.size()), 8 - std::max(0, hi - lo - 1));
        const int a = IndexIn(segments, original[lo].Get());
        ASSERT_GE(a, 0);
        EXPECT_EQ(flags[a], -2);
        const Edge& edgeA = c.k < 5 ? lifted : exact;
        EXPECT_LT(LineDistance(Contact(segments[a].Get(), c.side, true), edgeA.from, edgeA.to), c.h + 1e-6);
        EXPECT_EQ(gaps.size(), 1u);
    }
}

namespace {

// A quarter of the cylinder of radius r about the z axis for z in [0, h],
// turned by quarter * 90 degrees: u runs along the arc anticlockwise.
HevKrRefPtr<KrxNurbsDiPar> TurnedQuarter(double r, double h, int quarter) {
    const double w = std::sqrt(0.5);
    const double c = std::cos(quarter * M_PI / 2), s = std::sin(quarter * M_PI / 2);
    const double arc[3][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}};
    std::vector<double> net;
    for (const auto& p : arc) {
        const double x = c * p[0] - s * p[1], y = s * p[0] + c * p[1];
        for (double z : {0.0, h}) net.insert(net.end(), {p[2] * x, p[2] * y, p[2] * z, p[2]});
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(3, 0.0, 1.0),
                                                               fillet_test::BezierKnots(2, 0.0, h), 4, true));
}

constexpr double kCylinder = 10.0;
constexpr double kRadius = 2.0;

Krx3DPoint OnCircle(double degrees, double radius, double z) {
    const double a = degrees * M_PI / 180.0;
    return Krx3DPoint(radius * std::cos(a), radius * std::sin(a), z);
}

}  // namespace

TEST_F(FilletAdapterChainCut, AClosedChainOfSixAcrossItsSeam) {
    // The fillet of radius 2 around the base of the cylinder of radius 10 on
    // the plane z = 0, one kernel fillet per quarter of the cylinder; its
    // second contact is the circle of radius 10 at z = 2.
    const double o[3] = {-20, -20, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, du, dv, 0.0, 40.0, 0.0, 40.0);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> quarters;
    std::vector<HevKrRefPtr<KrxRadiusOrChordFillet>> fillets;
    std::vector<std::pair<double, double>> domains;
    for (int q = 0; q < 4; ++q) {
        quarters.push_back(TurnedQuarter(kCylinder, 6.0, q));
        auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        const double up[3] = {0, 0, 1};
        const double outAngle = (45.0 + 90.0 * q) * M_PI / 180.0;
        const double out[3] = {std::cos(outAngle), std::sin(outAngle), 0};
        f->SetFirstSurface(plane.Get(), fillet_test::KeepsSide(*plane, 20, 20, up) ? 1 : -1);
        f->SetSecondSurface(quarters.back().Get(), fillet_test::KeepsSide(*quarters.back(), 0.5, 1.0, out) ? 1 : -1);
        f->SetRadius(kRadius);
        f->SetTolerance(1e-6);
        ASSERT_TRUE(f->Compute()) << q;
        ASSERT_TRUE(f->SetCurrentSegment(0));
        double a, b;
        f->GetDomain(&a, &b);
        domains.push_back({a, b});
        fillets.push_back(f);
    }
    // Segments by angle along the circle, each on one quarter.
    struct Span {
        int quarter;
        double from, to;
    };
    const Span spans[6] = {{0, 0, 45}, {0, 45, 90}, {1, 90, 180}, {2, 180, 270}, {3, 270, 315}, {3, 315, 360}};
    for (int k = 0; k < 6; ++k) {
        KrxRadiusOrChordFillet* f = fillets[spans[k].quarter].Get();
        double t[2];
        for (int e = 0; e < 2; ++e) {
            const Krx3DPoint p = OnCircle(e == 0 ? spans[k].from : spans[k].to, kCylinder, kRadius);
            const double xyz[3] = {p[0], p[1], p[2]};
            ASSERT_TRUE(f->ClosestSecondContactParameter(xyz, &t[e]));
        }
        // The segments run anticlockwise with their parameter.
        ASSERT_LT(t[0], t[1]) << "quarter " << spans[k].quarter;
        segments.push_back(Piece(f, plane.Get(), quarters[spans[k].quarter].Get(), domains[spans[k].quarter].first,
                                 domains[spans[k].quarter].second, t[0], t[1]));
        segments.back()->SetFaceIndices(k, 100 + k);
    }
    flags.assign(6, 1);
    for (int k = 0; k < 6; ++k) {
        transitions.push_back(Transition(segments[k].Get(), segments[(k + 1) % 6].Get()));
        EXPECT_LT(transitions.back().secondPointDistance, 1e-4) << k;  // the chain closes
    }
    original = segments;

    // An adapter in the plane z = 2 whose radial edges cross the second
    // contact on segment 1 (at 67 degrees, listed first) and on segment 5
    // (at 337 degrees); its outer edge keeps well outside the circle.
    const Edge one{OnCircle(67, kCylinder - 1, kRadius), OnCircle(67, kCylinder + 6, kRadius)};
    const Edge five{OnCircle(337, kCylinder - 1, kRadius), OnCircle(337, kCylinder + 6, kRadius)};
    HevKrRefPtr<HevKrTopBody> adapter = Quad(one, five);
    Cut({adapter}, true);

    // Segment 5 holds cut A and segment 1 cut B: segment 0 goes, and the
    // former segment 5, now last, is followed across the seam by the former
    // segment 1.
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(flags.size(), 5u);
    EXPECT_EQ(transitions.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(segments[k].Get(), original[k + 1].Get());
    Segment* before = segments[4].Get();
    Segment* after = segments[0].Get();
    const Krx3DPoint endA = Contact(before, 2, true), startB = Contact(after, 2, false);
    EXPECT_LT(LineDistance(endA, five.from, five.to), 1e-6);
    EXPECT_LT(LineDistance(startB, one.from, one.to), 1e-6);
    // Independently: the ends lie on the circle at the edges' angles.
    EXPECT_LT(endA.DistanceTo(OnCircle(337, kCylinder, kRadius)), 1e-4);
    EXPECT_LT(startB.DistanceTo(OnCircle(67, kCylinder, kRadius)), 1e-4);
    // The other ends stay.
    EXPECT_LT(Contact(before, 2, false).DistanceTo(OnCircle(315, kCylinder, kRadius)), 1e-4);
    EXPECT_LT(Contact(after, 2, true).DistanceTo(OnCircle(90, kCylinder, kRadius)), 1e-4);

    EXPECT_EQ(flags[4], -2);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(flags[k], 1);
    EXPECT_NEAR(transitions[4].secondPointDistance, endA.DistanceTo(startB), 1e-9);
    const double gapG = Contact(before, 1, true).DistanceTo(Contact(after, 1, false));
    EXPECT_NEAR(transitions[4].firstPointDistance, gapG, 1e-9);
    EXPECT_NEAR(op->transitionMaximum1, gapG, 1e-9);

    ASSERT_EQ(gaps.size(), 1u);
    HevKrTopFilletGapSegment210* gap = gaps[0].Get();
    EXPECT_EQ(gap->GetFirstSegment(), before);
    EXPECT_EQ(gap->GetSecondSegment(), after);
    EXPECT_EQ(gap->GetSide(), -1);
    EXPECT_EQ(gap->GetSupport(), plane.Get());
    EXPECT_EQ(gap->GetEndFace(), adapter.Get());
    EXPECT_EQ(gap->GetEndRail(), 2);
    // The gap takes its faces from the segment in the middle of the part cut
    // out, along the chain across the seam: the former segment 0.
    int i1, i2;
    gap->GetSupportIndices(&i1, &i2);
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 100);
}

TEST_F(FilletAdapterChainCut, AdaptersInListOrderAndEdgesWithoutCrossings) {
    OpenChainOfEight();
    // The first adapter cuts segments 1 and 2 apart; the second, which lies
    // away from the fillet, changes nothing; the third then cuts the chain
    // as it has become (segments 5 and 6, now at 4 and 5).
    const Edge a1 = WedgeEdge(1, 0.5, 1, 0.0), b1 = WedgeEdge(2, 0.5, 1, 0.0);
    const Edge far1{Krx3DPoint(2, 8, 0), Krx3DPoint(3, 8, 0)}, far2{Krx3DPoint(2, 9, 0), Krx3DPoint(3, 9, 0)};
    const Edge a3 = WedgeEdge(5, 0.5, 2, 0.0), b3 = WedgeEdge(6, 0.5, 2, 0.0);
    Cut({Quad(a1, b1), Quad(far1, far2), Quad(a3, b3)}, false);
    ASSERT_EQ(segments.size(), 8u);  // neighbours: nothing between them goes
    EXPECT_EQ(flags[1], -2);
    EXPECT_EQ(flags[5], -2);
    EXPECT_EQ(gaps.size(), 2u);
    EXPECT_LT(LineDistance(Contact(segments[1].Get(), 1, true), a1.from, a1.to), 1e-6);
    EXPECT_LT(LineDistance(Contact(segments[2].Get(), 1, false), b1.from, b1.to), 1e-6);
    EXPECT_LT(LineDistance(Contact(segments[5].Get(), 2, true), a3.from, a3.to), 1e-6);
    EXPECT_LT(LineDistance(Contact(segments[6].Get(), 2, false), b3.from, b3.to), 1e-6);
}
