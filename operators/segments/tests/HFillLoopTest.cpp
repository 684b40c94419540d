// The fill's boundary rules: the adaptive join tolerance, the loop order of
// inputs given the other way round, a loop that does not close, relimit
// mode with one neighbour, the count search's early stop and the revision's
// input rules (continuities, projection onto the support).
#include <gtest/gtest.h>

#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {

TEST(HFillLoop, JoinToleranceFollowsOpenEdgesOnly) {
    // (input, join tolerance after): an open edge 5 long lowers 1.0 to 0.5;
    // one 0.005 long (not above ten tolerances) and a closed edge leave it.
    const struct {
        const char* name;
        Obj input;
        double expected;
    } cases[] = {
        {"5 apart", LineBody(Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0, 0)), 0.5},
        {"0.005 apart", LineBody(Krx3DPoint(0, 0, 0), Krx3DPoint(0.005, 0, 0)), 1.0},
        {"closed", CurveBody(KrxTestCurves::Polynomial({0, 0, 0, 4, 3, 0, -4, 3, 0, 0, 0, 0}, 4)), 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = MakeFill({c.input}, {0});
        std::vector<HevKrHFillEdgeInfo> records;
        fill->CollectEdgeInfo(records);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_DOUBLE_EQ(fill->GetJoinTolerance(), c.expected);
    }
}

TEST(HFillLoop, InputsGivenTheOtherWayRoundAreOrderedIntoTheLoop) {
    // Wire 0 runs A to B; the others follow the loop the other way round
    // (A D, D C, C B): the loop is 0, 3, 2, 1 with 3, 2 and 1 reversed, and
    // the continuities and record sides follow their wires.
    auto fill = MakeFill({LineBody(kA, kB), LineBody(kA, kD), LineBody(kD, kC), LineBody(kC, kB)}, {0, 1, 2, 1});
    std::vector<HevKrHFillEdgeInfo> records;
    fill->CollectEdgeInfo(records);
    std::vector<HevKrRefPtr<KrxWire>> wires;
    std::vector<int> continuities;
    ASSERT_EQ(fill->BuildSideWires(true, records, wires, continuities), 4);
    const Krx3DPoint loop[5] = {kA, kB, kC, kD, kA};
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(wires[k]->GetStartPointAndTangent().DistanceTo(loop[k]), 1e-12) << k;
        EXPECT_LT(wires[k]->GetEndPointAndTangent().DistanceTo(loop[k + 1]), 1e-12) << k;
    }
    EXPECT_EQ(continuities, (std::vector<int>{0, 1, 2, 1}));
    const int newSide[4] = {0, 3, 2, 1};
    for (std::size_t r = 0; r < records.size(); ++r) EXPECT_EQ(records[r].inputIndex, newSide[r]);
    // The whole run fills that loop.
    auto run = MakeFill({LineBody(kA, kB), LineBody(kA, kD), LineBody(kD, kC), LineBody(kC, kB)}, {0, 0, 0, 0});
    EXPECT_EQ(run->Run(), 0);
}

TEST(HFillLoop, LoopThatDoesNotCloseIsStatus2) {
    // One open chain whose last end misses the first start by 2.
    auto fill = MakeFill({LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, kD),
                          LineBody(kD, Krx3DPoint(kA[0], kA[1], 2.0))},
                         {0, 0, 0, 0});
    EXPECT_EQ(fill->Run(), 2);
    Obj result;
    fill->GetResult(result);
    EXPECT_FALSE(result);
}

TEST(HFillLoop, RelimitKeepsAnInputWithOneNeighbourUncut) {
    auto fill = MakeFill({LineBody(kA, kB), LineBody(kB, kC), LineBody(Krx3DPoint(50, 50, 50), Krx3DPoint(60, 50, 50))},
                         {0, 0, 0});
    fill->relimitMode = true;
    std::vector<HevKrHFillEdgeInfo> records;
    fill->CollectEdgeInfo(records);
    ASSERT_EQ(records.size(), 3u);
    for (const HevKrHFillEdgeInfo& r : records) {
        EXPECT_EQ(r.relimitedEdge.Get(), r.edge.Get()) << r.inputIndex;
    }
}

TEST(HFillLoop, SearchStopsAtASingleBezierPatchAndEmptyPointsChangeNothing) {
    auto fill = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    fill->SetSearch(true, true);
    fill->SetPoints({});
    EXPECT_EQ(fill->Run(), 0);
    int cu = 0, cv = 0, su = 0, sv = 0;
    fill->GetChosenCounts(&cu, &cv);
    fill->GetSpanCounts(&su, &sv);
    EXPECT_EQ(cu, 4);
    EXPECT_EQ(cv, 4);
    EXPECT_EQ(su, 1);
    EXPECT_EQ(sv, 1);
    EXPECT_EQ(fill->GetInteriorPoints().GetRowCount(), 0);
    // Bezier conversion of a single span is skipped: the result keeps its
    // one patch.
    auto bezier = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    bezier->bezierConversion = true;
    EXPECT_EQ(bezier->Run(), 0);
    bezier->GetSpanCounts(&su, &sv);
    EXPECT_EQ(su + sv, 2);
    EXPECT_TRUE(ResultSurface(*bezier));
}

TEST(HFillRevision, InputRules) {
    // Continuities above 2 are stored as 2.
    auto fill = MakeFill({LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, kD)}, {0, 3, 5});
    EXPECT_EQ(fill->GetContinuities(), (std::vector<int>{0, 2, 2}));
    EXPECT_TRUE(HevKrIsA<HevKrHFillTopOperator305>(fill.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrHFillTopOperator>(fill.Get()));

    // A boundary that is an edge of its support is kept as given.
    DomeHole hole = MakeDomeHole();
    Obj support = hole.supports[0];
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    dynamic_cast<HevKrTopBody*>(support.Get())->GetEdges(edges);
    Obj ownEdge(GetBoundTopFactory(nullptr)->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edges[0].Get()), 1));
    auto onSupport = MakeFill({ownEdge}, {1}, {support});
    ASSERT_EQ(onSupport->GetInputs().size(), 1u);
    // Either kept, or projected onto the support it already lies on.
    {
        std::vector<HevKrRefPtr<HevKrTopEdge>> kept;
        dynamic_cast<HevKrTopBody*>(onSupport->GetInputs()[0].Get())->GetEdges(kept);
        ASSERT_FALSE(kept.empty());
        Krx3DPoint m;
        kept[0]->GetMidPointAndTangent(m);
        double uv[2];
        EXPECT_LT(hole.neighbours[0].ClosestPoint(m, uv, false), 1e-6);
    }

    // With project off, boundaries and supports are only stored.
    Obj above = LineBody(Krx3DPoint(0, 0, 1), Krx3DPoint(10, 0, 1));
    auto stored = MakeFill({above}, {1}, {support}, 0);
    EXPECT_EQ(stored->GetInputs()[0].Get(), above.Get());
    // With meshes, the projection direction is the normal of the plane
    // through the boundary end points; collinear end points keep (1, 0, 0)
    // and the normal projection.
    {
        HevKrRefPtr<HevKrConfig> cfg = HevKrMakeRef<HevKrConfig>();
        HevKrRefPtr<HevKrHFillTopOperator> op = CreateHFillTopOperator(cfg.Get());
        auto* revision = static_cast<HevKrHFillTopOperator305*>(op.Get());
        op->SetMeshes({MeshOf(hole.middle, 2)});
        op->SetInput({0, 0, 0, 0}, QuadBoundary(kA, kB, kC, kD), {}, 1);
        EXPECT_FALSE(revision->GetNoPlane());
        EXPECT_NEAR(std::fabs(revision->GetProjectionDirection()[2]), 1.0, 1e-12);
        op->SetInput({0, 0}, {LineBody(kA, kB), LineBody(kB, Krx3DPoint(20, 0, 0))}, {}, 1);
        EXPECT_TRUE(revision->GetNoPlane());
        EXPECT_EQ(revision->GetProjectionDirection()[0], 1.0);
        // The mesh projection gives nothing here: the boundaries stay.
        EXPECT_EQ(op->GetInputs().size(), 2u);
    }
    // More boundaries than supports: the extra ones get empty supports.
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    auto extra = CreateHFillTopOperator(config.Get());
    extra->SetInput({1, 1}, {LineBody(kA, kB), LineBody(kB, kC)}, {support}, 1);
    ASSERT_EQ(extra->GetSupports().size(), 2u);
    EXPECT_FALSE(extra->GetSupports()[1]);
}

}  // namespace

namespace {

TEST(HFillLoop, RelimitCutsOvershootingSidesAtTheirNeighbours) {
    // Each side runs 1.5 past both corners: without relimit the pieces do
    // not chain; in relimit mode each is cut between the points where its
    // neighbours cross it and the patch fills the quadrilateral.
    auto past = [](const Krx3DPoint& a, const Krx3DPoint& b) {
        const Krx3DVector d(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        const double f = 1.5 / d.Length();
        return LineBody(Krx3DPoint(a[0] - f * d[0], a[1] - f * d[1], a[2] - f * d[2]),
                        Krx3DPoint(b[0] + f * d[0], b[1] + f * d[1], b[2] + f * d[2]));
    };
    const Handles sides = {past(kA, kB), past(kB, kC), past(kC, kD), past(kD, kA)};
    auto plain = MakeFill(sides, {0, 0, 0, 0});
    EXPECT_EQ(plain->Run(), 2);
    auto relimited = MakeFill(sides, {0, 0, 0, 0});
    relimited->relimitMode = true;
    EXPECT_EQ(relimited->Run(), 0);
    HevKrRefPtr<KrxNurbsDiPar> s = ResultSurface(*relimited);
    ASSERT_TRUE(s);
    double u0, u1, v0, v1;
    s->GetDomain(u0, u1, v0, v1);
    const Krx3DPoint corners[4] = {At(*s, u0, v0), At(*s, u1, v0), At(*s, u1, v1), At(*s, u0, v1)};
    for (const Krx3DPoint& q : {kA, kB, kC, kD}) {
        double nearest = 1e300;
        for (const Krx3DPoint& c : corners) nearest = std::min(nearest, c.DistanceTo(q));
        EXPECT_LT(nearest, 1e-6);
    }
}

}  // namespace

namespace {

// The line a b as a cubic of two spans (the knot at the middle).
Obj TwoSpanLine(const Krx3DPoint& a, const Krx3DPoint& b) {
    std::vector<double> net;
    for (int i = 0; i < 5; ++i) {
        const double t = KrxKnotVector(PCurveTestSupport::Knots(4, {0, 0.5, 1}, {4, 1, 4})).GetGrevilleAbscissa(i);
        for (int c = 0; c < 3; ++c) net.push_back(a[c] + t * (b[c] - a[c]));
    }
    return CurveBody(HevKrMakeRef<KrxNurbsMonoForm>(net, PCurveTestSupport::Knots(4, {0, 0.5, 1}, {4, 1, 4}), 3, 1,
                                                   false));
}

TEST(HFillLoop, BezierConversionOfATwoSpanPatch) {
    // Opposite sides of two spans whose knots the patch takes over: two
    // spans in that direction; with Bezier conversion the result is one
    // patch and both span counts become 1.
    for (int convert = 0; convert < 2; ++convert) {
        SCOPED_TRACE(convert);
        auto fill = MakeFill({TwoSpanLine(kA, kB), LineBody(kB, kC), TwoSpanLine(kC, kD), LineBody(kD, kA)},
                             {0, 0, 0, 0});
        fill->SetKnotFlags(true, true, false, false, false, false);
        fill->bezierConversion = convert == 1;
        EXPECT_EQ(fill->Run(), 0);
        int su = 0, sv = 0;
        fill->GetSpanCounts(&su, &sv);
        if (convert == 0) {
            EXPECT_EQ(su + sv, 3);
        } else {
            EXPECT_EQ(su, 1);
            EXPECT_EQ(sv, 1);
            HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
            ASSERT_TRUE(patch);
            EXPECT_EQ(patch->GetKnotVectorU().GetNumberOfKnots(), 2);
            EXPECT_EQ(patch->GetKnotVectorV().GetNumberOfKnots(), 2);
        }
    }
}

}  // namespace

namespace {

// The line a b as a cubic of the given number of uniform spans.
Obj SpanLine(const Krx3DPoint& a, const Krx3DPoint& b, int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(double(i) / spans);
        mults.push_back(i == 0 || i == spans ? 4 : 1);
    }
    const KrxKnotVector k = PCurveTestSupport::Knots(4, knots, mults);
    std::vector<double> net;
    for (int i = 0; i < k.GetNumberOfControlPoints(); ++i) {
        const double t = k.GetGrevilleAbscissa(i);
        for (int c = 0; c < 3; ++c) net.push_back(a[c] + t * (b[c] - a[c]));
    }
    return CurveBody(HevKrMakeRef<KrxNurbsMonoForm>(net, k, 3, 1, false));
}

TEST(HFillLoop, SearchTakesPatchesOfAnyNumberOfKnots) {
    // Boundaries whose knots the patch takes over: (spans along the v pair,
    // spans along the u pair); the patch has those spans, however many
    // distinct knots that makes (11 + 9 and more were once never taken).
    const struct {
        int spansV, spansU;
    } cases[] = {{8, 8}, {8, 10}, {10, 8}, {20, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spansV << " " << c.spansU);
        auto fill = MakeFill({SpanLine(kA, kB, c.spansV), SpanLine(kB, kC, c.spansU), SpanLine(kC, kD, c.spansV),
                              SpanLine(kD, kA, c.spansU)},
                             {0, 0, 0, 0});
        fill->SetKnotFlags(true, true, true, true, false, false);
        EXPECT_EQ(fill->Run(), 0);
        HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->GetKnotVectorU().GetNumberOfKnots() + patch->GetKnotVectorV().GetNumberOfKnots(),
                  c.spansU + c.spansV + 2);
    }
}

}  // namespace

namespace {

TEST(HFillLoop, NearerWireWinsAndEqualDistancesGoToTheLowerIndex) {
    // A figure of eight through B: wire 0 runs A to B, wire 1 B to C, wire
    // 2 bends from C back to B, wire 3 bends from B back to A. At B three
    // wires have an end at the same squared distance.
    const Krx3DPoint A(0, 0, 0), B(20, 0, 0), C(40, 0, 0), nearB(20.25, 0, 0);
    auto bend = [](const Krx3DPoint& a, const Krx3DPoint& m, const Krx3DPoint& b) {
        return CurveBody(KrxTestCurves::Polynomial({a[0], a[1], a[2], m[0], m[1], m[2], b[0], b[1], b[2]}, 3));
    };
    const struct {
        const char* name;
        Krx3DPoint wire1Start;
        std::vector<int> order;     // the wire at each loop position
        std::vector<bool> reversed;  // per position
    } cases[] = {
        // Wires 1, 2 (reversed) and 3 all 0 from B: the lowest, wire 1,
        // goes next; had wire 3 been taken, nothing would follow at A.
        {"equal distances", B, {0, 1, 2, 3}, {false, false, false, false}},
        // Wire 1 starts 0.25 off B: wire 2 (at 0, reversed) and wire 3 tie
        // below it and the lower, wire 2, goes next; wire 1 follows it from
        // C, reversed.
        {"nearer first", nearB, {0, 2, 1, 3}, {false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Handles inputs = {LineBody(A, B), LineBody(c.wire1Start, C), bend(C, Krx3DPoint(30, 10, 0), B),
                                bend(B, Krx3DPoint(10, 10, 0), A)};
        // The ends of every input as given.
        std::vector<Krx3DPoint> starts, ends;
        for (const Obj& input : inputs) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            dynamic_cast<HevKrTopBody*>(input.Get())->GetEdges(edges);
            ASSERT_EQ(edges.size(), 1u);
            Krx3DPoint s, e;
            edges[0]->GetEndPoints(s, e);
            starts.push_back(s);
            ends.push_back(e);
        }
        auto fill = MakeFill(inputs, {0, 1, 2, 0});
        std::vector<HevKrHFillEdgeInfo> records;
        fill->CollectEdgeInfo(records);
        ASSERT_EQ(fill->GetJoinTolerance(), 1.0);
        std::vector<HevKrRefPtr<KrxWire>> wires;
        std::vector<int> continuities;
        ASSERT_EQ(fill->BuildSideWires(true, records, wires, continuities), 4);
        for (int k = 0; k < 4; ++k) {
            const int w = c.order[k];
            const Krx3DPoint& s = c.reversed[k] ? ends[w] : starts[w];
            const Krx3DPoint& e = c.reversed[k] ? starts[w] : ends[w];
            EXPECT_LT(wires[k]->GetStartPointAndTangent().DistanceTo(s), 1e-12) << k;
            EXPECT_LT(wires[k]->GetEndPointAndTangent().DistanceTo(e), 1e-12) << k;
            EXPECT_EQ(continuities[k], (std::vector<int>{0, 1, 2, 0})[w]) << k;
        }
        // Each record (one per input, in input order) now gives the loop
        // position of its input's wire as its side.
        ASSERT_EQ(records.size(), 4u);
        for (int r = 0; r < 4; ++r) {
            const int position = static_cast<int>(std::find(c.order.begin(), c.order.end(), r) - c.order.begin());
            EXPECT_EQ(records[r].inputIndex, position) << r;
        }
    }
}

}  // namespace
