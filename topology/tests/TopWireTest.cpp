// The wire handle as one parametrised chain: breaks and joined knot vector,
// the side rule at joints, reversed edges, given breaks, and the values
// checked against plain evaluation of the host curves.
#include "topology/HevKrTopWire.h"

#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include "TopHandleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Marks outputs that were not written. It lies far outside the coordinates of the curves used
// here, and Written compares with it exactly.
constexpr double kSentinel = -12345.0;

// A line on [0, 2] from the origin along x.
GeometryRef<ON_Curve> FirstCurve() {
    // The domain [0, 2] is given explicitly so that the parameter equals x: at 1.0 the point is
    // (1, 0, 0).
    return GeometryRef<ON_Curve>::Owning(
        new ON_LineCurve(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0)), 0.0, 2.0));
}

// A cubic on [0, 3] with interior knots 1 and 2, starting away from the
// line's end so that the two sides of the joint differ.
GeometryRef<ON_Curve> SecondCurve() {
    // Dimension 3, not rational, order 4, six control points.
    ON_NurbsCurve* curve = new ON_NurbsCurve(3, false, 4, 6);
    // The first control point is (10, 0, 0) and the line ends at (2, 0, 0), so a gap of 8 shows
    // clearly which edge answered at the joint.
    const double cvs[6][3] = {{10, 0, 0}, {11, 1, 0}, {12, 0, 1}, {13, 2, 1}, {14, 1, 3}, {15, 3, 2}};
    for (int i = 0; i < 6; ++i) {
        curve->SetCV(i, ON_3dPoint(cvs[i][0], cvs[i][1], cvs[i][2]));
    }
    // Six control points of order 4 give 6 - 4 + 1 = 3 spans; with a knot step of 1 the domain is
    // [0, 3].
    curve->MakeClampedUniformKnotVector(1.0);
    return GeometryRef<ON_Curve>::Owning(curve);
}

// The reversal goes into the curve implementation only. The host curve keeps its direction, so
// tests can go on evaluating it as the reference.
HevKrRefPtr<HevKrTopEdge> EdgeOver(const GeometryRef<ON_Curve>& curve, bool reversed) {
    HevKrRefPtr<HevKrCurveImpl> curveImpl = HevKrMakeRef<HevKrCurveImpl>(curve, reversed);
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl =
        HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(curve), curveImpl.Get(), 1);
    return HevKrMakeRef<HevKrTopEdge>(edgeImpl.Get());
}

// The outputs of one evaluation, filled with the sentinel beforehand so that a call which writes
// nothing can be told from one that gives zeros.
struct Evaluation {
    double p[3] = {kSentinel, kSentinel, kSentinel};
    double d1[3] = {kSentinel, kSentinel, kSentinel};
    double d2[3] = {kSentinel, kSentinel, kSentinel};
    // Looks at the first coordinate alone; it says nothing about whether the derivatives were
    // written.
    bool Written() const { return p[0] != kSentinel; }
};

// Uses a fresh result for each call, so values of an earlier call cannot pass for new ones. The
// last output is not asked for and is passed as null.
Evaluation TopWireEval(HevKrTopWire& wire, double t, bool side) {
    Evaluation e;
    wire.EvaluateSided(t, side, e.p, e.d1, e.d2, nullptr);
    return e;
}

void ExpectPoint(const double* p, const ON_3dPoint& q, double tol = 1e-12) {
    EXPECT_NEAR(p[0], q.x, tol);
    EXPECT_NEAR(p[1], q.y, tol);
    EXPECT_NEAR(p[2], q.z, tol);
}

// The sign is -1 for the first derivative on a reversed edge, where the wire runs against the host
// curve, and 1 otherwise.
void ExpectVector(const double* d, const ON_3dVector& v, double sign, double tol = 1e-9) {
    EXPECT_NEAR(d[0], sign * v.x, tol);
    EXPECT_NEAR(d[1], sign * v.y, tol);
    EXPECT_NEAR(d[2], sign * v.z, tol);
}

// Holds a wire of the line and the cubic together with both host curves. A test must call Make
// before it uses the wire, which is null until then.
class TwoEdgeWire : public ::testing::Test {
protected:
    void Make(bool secondReversed) {
        first = FirstCurve();
        second = SecondCurve();
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges{EdgeOver(first, false), EdgeOver(second, secondReversed)};
        // The edges are given directly and the implementation is null, so what the wire answers
        // can come only from this list.
        wire = HevKrMakeRef<HevKrTopWire>(nullptr, edges);
    }
    GeometryRef<ON_Curve> first;
    GeometryRef<ON_Curve> second;
    HevKrRefPtr<HevKrTopWire> wire;
};

}  // namespace

TEST_F(TwoEdgeWire, BreaksFollowTheCurveIntervalsAndTheSideFlagPicksTheEdgeAtAJoint) {
    Make(false);
    HevKrRefPtr<KrxKnotVector> knots;
    wire->GetKnotVector(knots);
    ASSERT_TRUE(knots);
    // The line has order 2 and the cubic order 4; the joined knot vector has the higher one.
    EXPECT_EQ(knots->GetOrder(), 4);
    EXPECT_DOUBLE_EQ(knots->GetFirstKnot(), 0.0);
    // The intervals are laid end to end: 2 for the line and 3 for the cubic give 5.
    EXPECT_DOUBLE_EQ(knots->GetLastKnot(), 5.0);
    std::vector<double> breaks;
    // The tests of this file read the breaks only after GetKnotVector, an evaluation or SetBreaks
    // has run on the wire. Keep that order; none of them shows what a fresh wire answers.
    wire->GetBreaks(breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 2.0, 5.0}));

    // At the joint: set selects the edge that ends there, clear the one that
    // starts there.
    const Evaluation ending = TopWireEval(*wire, 2.0, true);
    ASSERT_TRUE(ending.Written());
    ExpectPoint(ending.p, first->PointAt(2.0));
    const Evaluation starting = TopWireEval(*wire, 2.0, false);
    ASSERT_TRUE(starting.Written());
    // The cubic's own start, (10, 0, 0), while the other flag gave (2, 0, 0) at the same
    // parameter.
    ExpectPoint(starting.p, second->PointAt(0.0));

    // The ends belong to the first and last edge whatever the flag.
    for (bool side : {true, false}) {
        // With the flag set, no edge ends at 0, and with it clear, none starts at 5. The lookup
        // has to stay within the first and last edge in these two cases.
        SCOPED_TRACE(side);
        const Evaluation start = TopWireEval(*wire, 0.0, side);
        ASSERT_TRUE(start.Written());
        ExpectPoint(start.p, first->PointAt(0.0));
        const Evaluation end = TopWireEval(*wire, 5.0, side);
        ASSERT_TRUE(end.Written());
        ExpectPoint(end.p, second->PointAt(3.0));
    }

    // Outside the range (NaN included) nothing is written.
    for (double t : {5.5, -0.1, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(t);
        // NaN compares false with everything, so a range check written as "below the start or
        // above the end" would let it through.
        EXPECT_FALSE(TopWireEval(*wire, t, true).Written());
        EXPECT_FALSE(TopWireEval(*wire, t, false).Written());
    }

    // Inside an edge: the curve's own point and derivatives (by its own
    // parameter) at the mapped parameter.
    for (double t : {0.7, 2.4, 3.5, 4.9}) {
        SCOPED_TRACE(t);
        const Evaluation e = TopWireEval(*wire, t, true);
        ASSERT_TRUE(e.Written());
        const ON_Curve& curve = t < 2.0 ? *first : *second;
        // The cubic starts at wire parameter 2, so 3.5 means 1.5 on the curve. Each segment is as
        // long as its curve's interval, so the derivatives need no scaling here.
        const double s = t < 2.0 ? t : t - 2.0;
        ON_3dPoint p;
        ON_3dVector d1, d2;
        curve.Ev2Der(s, p, d1, d2);
        ExpectPoint(e.p, p, 1e-9);
        ExpectVector(e.d1, d1, 1.0);
        ExpectVector(e.d2, d2, 1.0);
    }

    Krx3DPoint point;
    Krx3DVector first1;
    // The same evaluation through the point and vector types; 3.5 is again 1.5 on the cubic.
    wire->EvaluateFirstTo(3.5, point, first1);
    ON_3dPoint p;
    ON_3dVector d1;
    second->Ev1Der(1.5, p, d1);
    ExpectPoint(point.GetData(), p, 1e-9);
    ExpectVector(first1.GetData(), d1, 1.0);
}

TEST(TopWire, AReversedEdgeRunsAgainstItsCurve) {
    // In a face loop, a trim that runs against its brep edge gives an edge
    // whose curve is reversed. A wire of the line and that edge.
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    const ON_BrepTrim* against = nullptr;
    // Stops at the first trim that runs against its edge. The null check leaves out singular
    // trims, which have no edge.
    for (int i = 0; i < box.brep->m_T.Count() && against == nullptr; ++i) {
        const ON_BrepTrim* trim = box.brep->Trim(i);
        if (trim->m_bRev3d && trim->Edge() != nullptr) {
            against = trim;
        }
    }
    ASSERT_NE(against, nullptr);
    const ON_BrepEdge* hostEdge = against->Edge();
    // The host hands the trim out as const here, while the reference takes a plain pointer. The
    // B-rep is named as owner because the trim lives inside it.
    GeometryRef<ON_Object> trimRef = GeometryRef<ON_Object>::Share(const_cast<ON_BrepTrim*>(against), box.brep);
    HevKrRefPtr<HevKrTopEdge> reversedEdge = HevKrMakeRef<HevKrTopEdge>(TopHandleTestSupport::EdgeImplOver(trimRef).Get());
    HevKrRefPtr<HevKrCurve> curve;
    reversedEdge->GetCurve(curve);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->IsReversed());

    GeometryRef<ON_Curve> line = FirstCurve();
    HevKrRefPtr<HevKrTopWire> wire = HevKrMakeRef<HevKrTopWire>(
        nullptr, std::vector<HevKrRefPtr<HevKrTopEdge>>{EdgeOver(line, false), reversedEdge});
    std::vector<double> breaks;
    HevKrRefPtr<KrxKnotVector> knots;
    wire->GetKnotVector(knots);
    wire->GetBreaks(breaks);
    ASSERT_EQ(breaks.size(), 3u);
    const ON_Interval domain = hostEdge->Domain();
    EXPECT_NEAR(breaks[1], 2.0, 1e-12);
    // The segment is as long as the host edge's domain, wherever that domain starts.
    EXPECT_NEAR(breaks[2] - breaks[1], domain.Length(), 1e-9);

    // At the start of its segment the edge gives its curve's end, with the
    // first derivative against the curve's direction; the second derivative
    // keeps its sign.
    const Evaluation atStart = TopWireEval(*wire, breaks[1], false);
    ASSERT_TRUE(atStart.Written());
    ON_3dPoint p;
    ON_3dVector d1, d2;
    // On the reversed segment the curve parameter is domain.Max() - (t - breaks[1]).
    // Differentiating once brings out a factor of -1 and twice a factor of (-1)(-1) = 1, which
    // gives the signs below.
    hostEdge->Ev2Der(domain.Max(), p, d1, d2);
    ExpectPoint(atStart.p, p, 1e-9);
    ExpectVector(atStart.d1, d1, -1.0);
    ExpectVector(atStart.d2, d2, 1.0);

    const double t = breaks[1] + 0.25 * (breaks[2] - breaks[1]);
    const Evaluation inside = TopWireEval(*wire, t, true);
    ASSERT_TRUE(inside.Written());
    // A quarter of the way along the segment is three quarters of the way along the curve: 1 -
    // 0.25 = 0.75.
    hostEdge->Ev2Der(domain.ParameterAt(0.75), p, d1, d2);
    ExpectPoint(inside.p, p, 1e-9);
    ExpectVector(inside.d1, d1, -1.0);
    ExpectVector(inside.d2, d2, 1.0);

    const Evaluation atEnd = TopWireEval(*wire, breaks[2], true);
    ASSERT_TRUE(atEnd.Written());
    // The end of the wire is the start of the host edge.
    ExpectPoint(atEnd.p, hostEdge->PointAt(domain.Min()), 1e-9);
}

TEST_F(TwoEdgeWire, GivenBreaksPlaceTheEdgesAndBadBreaksAreRefused) {
    Make(false);
    // Three breaks for two edges: the line's [0, 2] is fitted into [0, 1] and the cubic's [0, 3]
    // into [1, 2].
    ASSERT_TRUE(wire->SetBreaks({0.0, 1.0, 2.0}));
    const Evaluation half = TopWireEval(*wire, 0.5, true);
    ASSERT_TRUE(half.Written());
    // Halfway through [0, 1] is halfway through the line's domain, so 0.5 maps to 1.0.
    ExpectPoint(half.p, first->PointAt(1.0), 1e-9);
    const Evaluation late = TopWireEval(*wire, 1.5, true);
    ASSERT_TRUE(late.Written());
    // Halfway through [1, 2] maps to 0.5 * 3 = 1.5 on the cubic; that this equals the wire
    // parameter is chance.
    ExpectPoint(late.p, second->PointAt(1.5), 1e-9);
    std::vector<double> breaks;
    wire->GetBreaks(breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0, 2.0}));

    // Wrong length, decreasing or not finite: refused, nothing changes.
    const std::vector<std::vector<double>> refused = {
        {0.0, 1.0},
        {0.0, 1.0, 2.0, 3.0},
        {},
        {0.0, 3.0, 2.0},
        {0.0, std::numeric_limits<double>::quiet_NaN(), 2.0},
        {0.0, 1.0, std::numeric_limits<double>::infinity()},
    };
    for (const std::vector<double>& bad : refused) {
        EXPECT_FALSE(wire->SetBreaks(bad));
        // The breaks and an evaluation are both checked after each refusal, so a list that was
        // partly taken over before the refusal would show up.
        wire->GetBreaks(breaks);
        EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0, 2.0}));
        const Evaluation again = TopWireEval(*wire, 0.5, true);
        ASSERT_TRUE(again.Written());
        ExpectPoint(again.p, first->PointAt(1.0), 1e-9);
    }
}

TEST_F(TwoEdgeWire, AnEmptyBreakIntervalStillEvaluatesOnTheCurves) {
    Make(false);
    for (const std::vector<double>& given : {std::vector<double>{0.0, 2.0, 2.0}, std::vector<double>{0.0, 0.0, 3.0}}) {
        // Equal neighbours are accepted; only decreasing breaks are refused. Each list leaves one
        // edge with an interval of length zero, where a plain mapping onto the curve would divide
        // by zero.
        ASSERT_TRUE(wire->SetBreaks(given));
        HevKrRefPtr<KrxKnotVector> knots;
        wire->GetKnotVector(knots);
        ASSERT_TRUE(knots);
        std::vector<double> breaks;
        wire->GetBreaks(breaks);
        ASSERT_EQ(breaks.size(), 3u);
        const double a = knots->GetFirstKnot();
        const double b = knots->GetLastKnot();
        for (int k = 0; k <= 50; ++k) {
            // Both ends are hit exactly. For {0, 2, 2} the last sample, t = 2, falls on the empty
            // interval, and for {0, 0, 3} the first one, t = 0, does.
            const double t = a + (b - a) * k / 50.0;
            for (bool side : {true, false}) {
                const Evaluation e = TopWireEval(*wire, t, side);
                // An empty interval still has to give a point; leaving the outputs alone is
                // reserved for parameters outside the range.
                ASSERT_TRUE(e.Written()) << t;
                for (double v : e.p) {
                    EXPECT_TRUE(std::isfinite(v)) << t;
                }
                for (double v : e.d1) {
                    EXPECT_TRUE(std::isfinite(v)) << t;
                }
                // The point lies on one of the two curves.
                const Krx3DPoint q(e.p[0], e.p[1], e.p[2]);
                // Which edge answers at an empty interval is left open. The point is projected
                // onto both curves and the nearer one counts.
                double onFirst = 0.0, onSecond = 0.0;
                first->GetClosestPoint(ON_3dPoint(e.p[0], e.p[1], e.p[2]), &onFirst);
                second->GetClosestPoint(ON_3dPoint(e.p[0], e.p[1], e.p[2]), &onSecond);
                const ON_3dPoint f1 = first->PointAt(onFirst);
                const ON_3dPoint f2 = second->PointAt(onSecond);
                const double dist = std::min(q.DistanceTo(Krx3DPoint(f1.x, f1.y, f1.z)),
                                             q.DistanceTo(Krx3DPoint(f2.x, f2.y, f2.z)));
                EXPECT_LT(dist, 1e-7) << t;
            }
        }
    }
}

TEST(TopWire, OneEdgeCoversItsWholeIntervalAndEmptyWiresWriteNothing) {
    GeometryRef<ON_Curve> curve = SecondCurve();
    HevKrRefPtr<HevKrTopWire> wire =
        HevKrMakeRef<HevKrTopWire>(nullptr, std::vector<HevKrRefPtr<HevKrTopEdge>>{EdgeOver(curve, false)});
    std::vector<double> breaks;
    double p[3];
    // The point is not looked at here; the call comes before GetBreaks so that the wire has been
    // evaluated once. Null is allowed for the outputs that are not wanted.
    wire->Evaluate(0.0, p, nullptr, nullptr, nullptr);
    wire->GetBreaks(breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 3.0}));
    for (double t : {0.0, 1.0, 2.5, 3.0}) {
        // With breaks 0 and 3 over a curve on [0, 3], wire and curve parameters are the same.
        wire->Evaluate(t, p, nullptr, nullptr, nullptr);
        ExpectPoint(p, curve->PointAt(t), 1e-9);
    }

    HevKrRefPtr<HevKrTopWire> empty = HevKrMakeRef<HevKrTopWire>();
    double q[3] = {kSentinel, kSentinel, kSentinel};
    empty->Evaluate(0.0, q, nullptr, nullptr, nullptr);
    // A wire without edges has no range, so even parameter 0 writes nothing.
    EXPECT_EQ(q[0], kSentinel);
    HevKrRefPtr<KrxKnotVector> knots;
    empty->GetKnotVector(knots);
    EXPECT_TRUE(knots.IsNull());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    empty->GetEdges(edges);
    EXPECT_TRUE(edges.empty());
    EXPECT_FALSE(empty->TestFlag());
    EXPECT_FALSE(empty->QueryFlag());
}

TEST(TopWire, EdgesComeFromTheImplementationWithTheirSenses) {
    std::vector<GeometryRef<ON_Curve>> curves{FirstCurve(), SecondCurve()};
    // Taken before the vector is moved away. The pointer stays good because the wire
    // implementation then holds the curve.
    const ON_Curve* firstCurve = curves[0].Get();
    HevKrRefPtr<HevKrTopWireImpl> impl =
        HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1, -1}, 0.001);
    HevKrRefPtr<HevKrTopWire> wire = HevKrMakeRef<HevKrTopWire>(impl.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    wire->GetEdgesAndSenses(edges, senses);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(senses, (std::vector<int>{1, -1}));
    HevKrRefPtr<HevKrTopObjectImpl> edgeImpl;
    edges[0]->GetImpl(edgeImpl);
    ASSERT_TRUE(edgeImpl);
    // The edge stands over the same curve object, not over a copy of it.
    EXPECT_EQ(edgeImpl->GetONObject().object, firstCurve);

    // Asked again in a body, the edges are loaded afresh.
    HevKrRefPtr<HevKrTopBody> body = HevKrMakeRef<HevKrTopBody>();
    std::vector<HevKrRefPtr<HevKrTopEdge>> inBody;
    wire->GetEdgesInBody(body.Get(), inBody);
    ASSERT_EQ(inBody.size(), 2u);
    // New handles, yet equal to the first ones: IsEqual goes by what a handle stands for, not by
    // its address.
    EXPECT_NE(inBody[0].Get(), edges[0].Get());
    EXPECT_TRUE(inBody[0]->IsEqual(edges[0].Get()));

    // Handles and lists release what they hold.
    const int before = impl->GetRefCount();
    edges.clear();
    inBody.clear();
    wire.Reset();
    EXPECT_EQ(impl->GetRefCount(), before - 1);
}

TEST(TopWire, KernelWireOfCurvesOnFacesReproducesTheEdges) {
    TopHandleTestSupport::SharedBrep holes = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_BrepFace* face = holes.brep->Face(0);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<const ON_BrepEdge*> hostEdges;
    // Goes through the outer loop and the hole loops alike, so the wire is a plain list of edges
    // and need not be one connected chain.
    for (int l = 0; l < face->LoopCount(); ++l) {
        const ON_BrepLoop* loop = face->Loop(l);
        for (int i = 0; i < loop->TrimCount(); ++i) {
            ON_BrepTrim* trim = loop->Trim(i);
            ASSERT_NE(trim->Edge(), nullptr);
            // Filled in step with the edge handles, so index i means the same edge in both lists
            // and in the kernel wire.
            hostEdges.push_back(trim->Edge());
            edges.push_back(HevKrMakeRef<HevKrTopEdge>(
                TopHandleTestSupport::EdgeImplOver(GeometryRef<ON_Object>::Share(trim, holes.brep)).Get()));
        }
    }
    // Keeps the comparisons below from passing on an empty or nearly empty wire.
    ASSERT_GT(edges.size(), 4u);
    HevKrRefPtr<HevKrTopWire> wire = HevKrMakeRef<HevKrTopWire>(nullptr, edges);
    HevKrRefPtr<KrxWire> kernel;
    wire->GetPCurveWire(kernel, true, false);
    ASSERT_TRUE(kernel);
    ASSERT_EQ(kernel->GetCurveCount(), static_cast<int>(edges.size()));

    for (std::size_t i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE(i);
        HevKrRefPtr<KrxCurve> curve;
        kernel->GetCurve(curve, static_cast<int>(i));
        ASSERT_TRUE(curve);
        // Guards the arrays of three doubles that Evaluate fills below.
        ASSERT_EQ(curve->GetDimension(), 3);
        const double a = curve->GetStartParameter();
        const double b = curve->GetEndParameter();
        const ON_BrepEdge* hostEdge = hostEdges[i];
        for (int k = 0; k <= 40; ++k) {
            double p[3];
            curve->Evaluate(a + (b - a) * k / 40.0, p);
            const ON_3dPoint q(p[0], p[1], p[2]);
            double t = 0.0;
            // The kernel curve may be parametrised differently from the host edge, so samples are
            // compared by closest point and not at equal parameters.
            ASSERT_TRUE(hostEdge->GetClosestPoint(q, &t));
            EXPECT_LT(q.DistanceTo(hostEdge->PointAt(t)), 1e-3) << k;
        }
        // The curve's ends are the edge's ends.
        double s[3], e[3];
        // The samples above show only that the curve stays on the edge; a curve covering just a
        // part would pass them. The end points rule that out.
        curve->Evaluate(a, s);
        curve->Evaluate(b, e);
        const ON_3dPoint h0 = hostEdge->PointAt(hostEdge->Domain().Min());
        const ON_3dPoint h1 = hostEdge->PointAt(hostEdge->Domain().Max());
        const ON_3dPoint cs(s[0], s[1], s[2]), ce(e[0], e[1], e[2]);
        // A trim may run against its edge, so both ways of pairing the ends are tried. Taking the
        // larger distance within a pairing makes both ends fit, and the smaller result then picks
        // the direction.
        const double same = std::max(cs.DistanceTo(h0), ce.DistanceTo(h1));
        const double swapped = std::max(cs.DistanceTo(h1), ce.DistanceTo(h0));
        EXPECT_LT(std::min(same, swapped), 1e-3);
    }
}
