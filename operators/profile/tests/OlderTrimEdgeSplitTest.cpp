// The older trim's cut of an edge at a curve parameter, alone and as the
// single-span converter's edge split: the pieces' curves measured against
// the original by its global closest point, their ends against the cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/tests/KeepingJournal.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTrimTopOperatorDeprecated.h"
#include "topology/HevKrTopEdge.h"

namespace {

using ObjectList = HevKrTrimTopOperatorDeprecated::ObjectList;

// A cubic over the clamped knots with the control points of a wavy line in
// space: knots 0, 0.4, 1 give three distinct knots (two spans).
// With restingStart the second control point repeats the first, so the
// curve leaves its start with zero speed.
HevKrRefPtr<KrxCurve> Cubic(const std::vector<double>& breaks, bool restingStart = false) {
    std::vector<int> multiplicities(breaks.size(), 1);
    multiplicities.front() = 4;
    multiplicities.back() = 4;
    KrxKnotVector knots(4, static_cast<int>(breaks.size()), breaks.data(), multiplicities.data());
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        const double x = knots.GetGrevilleAbscissa(i);
        const double at = restingStart && i == 1 ? 0.0 : x;
        values.insert(values.end(), {10.0 * at, 3.0 * std::sin(4.0 * at), 2.0 * at * at});
    }
    return HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false));
}

HevKrRefPtr<HevKrTopEdge> EdgeOf(const HevKrRefPtr<KrxCurve>& curve) {
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, curve, false);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    return edges.size() == 1 ? edges.front() : HevKrRefPtr<HevKrTopEdge>();
}

HevKrRefPtr<KrxCurve> CurveOf(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopEdge> edge;
    edge = object;
    HevKrRefPtr<KrxCurve> curve;
    if (edge) edge->GetPCurve(curve, true, false);
    return curve;
}

Krx3DPoint At(const KrxCurve& curve, double t) {
    std::vector<double> p(std::max(3, KrxCurveEvaluationWidth(curve)), 0.0);
    curve.Evaluate(t, p.data());
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Largest distance of 200 samples of the piece from the original, each by
// the original's global closest point.
double OffOriginal(const KrxCurve& piece, KrxCurve& original) {
    double worst = 0.0;
    for (int i = 0; i <= 200; ++i) {
        const double t = piece.GetStartParameter() + (piece.GetEndParameter() - piece.GetStartParameter()) * i / 200.0;
        const Krx3DPoint p = At(piece, t);
        double foot = 0.0;
        original.ClosestParameter(p, foot);
        worst = std::max(worst, p.DistanceTo(At(original, foot)));
    }
    return worst;
}

// The curve as the NURBS curve it is (the converting constructor would
// give its chord).
KrxNurbsMonoForm Nurbs(const KrxCurve& curve) {
    const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(&curve);
    EXPECT_NE(nurbs, nullptr);
    return nurbs != nullptr ? KrxNurbsMonoForm(*nurbs) : KrxNurbsMonoForm();
}

double Length(const KrxCurve& curve) { return Nurbs(curve).GetFormLength(0); }

HevKrRefPtr<HevKrTrimTopOperatorDeprecated> Splitter(HevKrJournal* journal) {
    // Set up as the converter sets it up.
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = CreateTrimTopOperatorDeprecated(nullptr);
    op->SetInputs(ObjectList(), HevKrRefPtr<HevKrTopObject>(), journal, 1);
    op->SetOptions(true, true, false, false, false, false, false);
    op->SetPlacementBySide(Krx3DPoint(0, 0, 0), Krx3DDirection(1, 0, 0), Krx3DDirection(1, 0, 0));
    return op;
}

}  // namespace

TEST(OlderTrimEdgeSplit, AnEdgeWithoutCurveAppendsNothing) {
    auto op = Splitter(nullptr);
    ObjectList out;
    op->SplitEdgeAtParameter(0.5, HevKrRefPtr<HevKrTopEdge>(), out);
    EXPECT_TRUE(out.empty());
    // A handle without implementation has no kernel curve.
    op->SplitEdgeAtParameter(0.5, HevKrMakeRef<HevKrTopEdge>(), out);
    EXPECT_TRUE(out.empty());
}

TEST(OlderTrimEdgeSplit, AnInteriorKnotGivesBothPiecesWhichJoinBackToTheOriginal) {
    const HevKrRefPtr<KrxCurve> original = Cubic({0.0, 0.4, 1.0});
    const HevKrRefPtr<HevKrTopEdge> edge = EdgeOf(original);
    ASSERT_TRUE(edge);
    const HevKrRefPtr<KrxCurve> before = CurveOf(HevKrRefPtr<HevKrTopObject>(edge));
    ASSERT_TRUE(before);
    KrxNurbsMonoForm untouched = Nurbs(*before);

    for (bool withJournal : {false, true}) {
        SCOPED_TRACE(withJournal);
        KeepingJournal journal;
        auto op = Splitter(withJournal ? &journal : nullptr);
        ObjectList out;
        op->SplitEdgeAtParameter(0.4, edge, out);
        ASSERT_EQ(out.size(), 2u);
        const HevKrRefPtr<KrxCurve> after = CurveOf(out[0]);  // piece 0: from the cut to the end
        const HevKrRefPtr<KrxCurve> start = CurveOf(out[1]);  // piece 1: from the start to the cut
        ASSERT_TRUE(after && start);
        const Krx3DPoint cut = At(*original, 0.4);
        EXPECT_LT(At(*start, start->GetStartParameter()).DistanceTo(At(*original, 0.0)), 1e-9);
        EXPECT_LT(At(*start, start->GetEndParameter()).DistanceTo(cut), 1e-9);
        EXPECT_LT(At(*after, after->GetStartParameter()).DistanceTo(cut), 1e-9);
        EXPECT_LT(At(*after, after->GetEndParameter()).DistanceTo(At(*original, 1.0)), 1e-9);
        EXPECT_LT(OffOriginal(*start, *original), 1e-9);
        EXPECT_LT(OffOriginal(*after, *original), 1e-9);
        // Joined again they are the original, point for point.
        KrxNurbsMonoForm joined = Nurbs(*start);
        double junction = 0.0;
        ASSERT_NE(joined.Join(Nurbs(*after), junction), 0);
        EXPECT_LT(OffOriginal(*original, joined), 1e-9);
        EXPECT_LT(OffOriginal(joined, *original), 1e-9);
        EXPECT_NEAR(Length(*start) + Length(*after), Length(*original), 1e-9 * Length(*original));
        // Each piece told as the replacement of the copy it was made from.
        EXPECT_EQ(journal.entries.empty(), !withJournal);
    }
    // The input edge keeps its whole curve.
    const HevKrRefPtr<KrxCurve> still = CurveOf(HevKrRefPtr<HevKrTopObject>(edge));
    ASSERT_TRUE(still);
    EXPECT_NEAR(still->GetStartParameter(), untouched.GetStartParameter(), 0.0);
    EXPECT_NEAR(still->GetEndParameter(), untouched.GetEndParameter(), 0.0);
    EXPECT_LT(OffOriginal(untouched, *still), 1e-12);
}

TEST(OlderTrimEdgeSplit, AFailingSecondCutGivesOnlyTheFirstPiece) {
    const HevKrRefPtr<KrxCurve> original = Cubic({0.0, 0.4, 1.0}, true);
    const HevKrRefPtr<HevKrTopEdge> edge = EdgeOf(original);
    ASSERT_TRUE(edge);
    // The curve splits at t, but its point lies within the wire cut's
    // tolerance of the start: the cut keeping the start fails, the piece
    // after the point is (nearly) the whole curve.
    const double t = 0.004;
    ASSERT_LT(At(*original, t).DistanceTo(At(*original, 0.0)), 0.001);
    auto op = Splitter(nullptr);
    ObjectList out;
    op->SplitEdgeAtParameter(t, edge, out);
    ASSERT_EQ(out.size(), 1u);
    const HevKrRefPtr<KrxCurve> after = CurveOf(out[0]);
    ASSERT_TRUE(after);
    EXPECT_LT(At(*after, after->GetEndParameter()).DistanceTo(At(*original, 1.0)), 1e-9);
    EXPECT_LT(OffOriginal(*after, *original), 1e-9);
}

TEST(OlderTrimEdgeSplit, InstalledTheConverterCutsAWireAtEveryInnerKnot) {
    const HevKrEdgeParameterSplitter previous = InstallEdgeParameterSplitter(HevKrEdgeParameterSplitter());
    HevKrInstallOlderTrimEdgeSplitter();
    const HevKrRefPtr<KrxCurve> original = Cubic({0.0, 0.25, 0.6, 1.0});
    HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
    CreateConvertBezierTopOperator(converter, nullptr);
    converter->input = UtilityTest::WireBody({original});
    HevKrRefPtr<HevKrTopObject> result;
    converter->Run(result);
    InstallEdgeParameterSplitter(previous);
    ASSERT_TRUE(result);
    ASSERT_EQ(converter->convertedEdges.size(), 3u);
    double length = 0.0;
    for (const auto& edge : converter->convertedEdges) {
        const HevKrRefPtr<KrxCurve> piece = CurveOf(HevKrRefPtr<HevKrTopObject>(edge));
        ASSERT_TRUE(piece);
        const KrxKnotVector* knots = piece->GetKnotVector();
        ASSERT_NE(knots, nullptr);
        EXPECT_EQ(knots->GetNumberOfKnots(), 2);
        EXPECT_LT(OffOriginal(*piece, *original), 1e-9);
        length += Length(*piece);
    }
    EXPECT_NEAR(length, Length(*original), 1e-9 * Length(*original));
}
