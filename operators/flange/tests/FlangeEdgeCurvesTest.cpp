// The flange edge curves against a flange whose points are known in closed
// form (the base curve lifted by a constant length): the edge curve of every
// piece passes the flange points within the approximation tolerance, the
// passes follow the law's knots, and a piece that turns over or cannot be
// fitted is dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "operators/flange/tests/FlangeCurvesTestSupport.h"

// The file's tests and helpers in a scope of their own: the folder's test
// files are compiled in batches.
namespace FlangeEdgeCurvesTests {

using namespace FlangeCurvesTestSupport;

namespace {

// The lists the edge-curve step works on, for a chain of pieces.
struct EdgeCurvesScene {
    HevKrTopFlangeOperator::CurveList pieces;
    std::vector<double> relative = {0.0, 1.0};
    std::vector<double> lengths;
    std::vector<double> jointAngles;
    std::vector<std::vector<double>> jointPositions;
    std::vector<int> groups;
    HevKrTopFlangeOperator::CurveList edges;
    std::vector<std::vector<double>> parameters;
    std::vector<std::vector<double>> lawPositions;
    std::vector<std::vector<int>> flags1;
    std::vector<std::vector<int>> flags2;

    explicit EdgeCurvesScene(const HevKrTopFlangeOperator::CurveList& chain) : pieces(chain) {
        double total = 0.0;
        for (const auto& piece : pieces) {
            total += PolylineLength(*piece, piece->GetStartParameter(), piece->GetEndParameter());
            lengths.push_back(total);
        }
        jointAngles.assign(pieces.size() > 0 ? pieces.size() - 1 : 0, 0.0);
        jointPositions.assign(pieces.size(), {});
        groups.assign(pieces.size(), -1);
    }

    bool Run(HevKrTopFlangeOperator& op) {
        return op.ComputeFlangeCurves(pieces, relative, lengths, jointAngles, jointPositions, groups, edges, parameters,
                                      lawPositions, flags1, flags2);
    }
};

// Three pieces of a planar wave chain (z = 0) joined end to end.
HevKrTopFlangeOperator::CurveList WaveChain() {
    auto a = Bezier({{0, 0, 0}, {3, 1, 0}, {6, -1, 0}, {9, 0, 0}});
    auto b = Bezier({{9, 0, 0}, {12, 1, 0}, {15, 2, 0}, {18, 0, 0}});
    auto c = Bezier({{18, 0, 0}, {21, -2, 0}, {24, 1, 0}, {27, 0, 0}});
    return {a, b, c};
}

// Largest distance of the lifted base curve from the edge curve at the
// given parameters of the piece.
double LiftedDeviation(const KrxCurve& piece, const KrxCurve& edge, double lift, const std::vector<double>& at) {
    double worst = 0.0;
    for (double t : at) {
        const Krx3DPoint expected = PointOf(piece, t) + Krx3DVector(0, 0, lift);
        worst = std::max(worst, BruteDistance(edge, expected));
    }
    return worst;
}

// 41 parameters evenly over the piece.
std::vector<double> Stations(const KrxCurve& piece) {
    std::vector<double> at;
    for (int i = 0; i <= 40; ++i) {
        at.push_back(piece.GetStartParameter() + (piece.GetEndParameter() - piece.GetStartParameter()) * i / 40);
    }
    return at;
}

TEST(FlangeEdgeCurves, EveryPieceGetsAnEdgeCurveThroughItsFlangePoints) {
    ClosedFormFlange op;
    op.length = 7.0;
    op.approximationTolerance = 0.01;
    EdgeCurvesScene scene(WaveChain());
    ASSERT_TRUE(scene.Run(op));
    ASSERT_EQ(scene.edges.size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        ASSERT_TRUE(scene.edges[p]);
        // Within the tolerance at the sections, and close between them.
        EXPECT_LT(LiftedDeviation(*scene.pieces[p], *scene.edges[p], 7.0, scene.parameters[p]), 0.01 + 1e-6) << p;
        EXPECT_LT(LiftedDeviation(*scene.pieces[p], *scene.edges[p], 7.0, Stations(*scene.pieces[p])), 0.03) << p;
        // One law position per section, ascending, within the piece's share
        // of the length.
        ASSERT_EQ(scene.parameters[p].size(), scene.lawPositions[p].size());
        const double before = p == 0 ? 0.0 : scene.lengths[p - 1];
        EXPECT_NEAR(scene.lawPositions[p].front(), before, 1e-3);
        EXPECT_NEAR(scene.lawPositions[p].back(), scene.lengths[p], 1e-3);
    }
    EXPECT_EQ(op.polygonsNotOk, 0);
}

TEST(FlangeEdgeCurves, ALawOfTwoKnotsRunsOnePassAndKeepsThePositions) {
    ClosedFormFlange op;
    op.lawPositions = {0.0, 1.0};
    EdgeCurvesScene scene(WaveChain());
    ASSERT_TRUE(scene.Run(op));
    // The law was built once (it was missing) and never rebuilt.
    EXPECT_EQ(op.builtTotals.size(), 1u);
    EXPECT_EQ(scene.relative, (std::vector<double>{0.0, 1.0}));
    // One pass: every section evaluated at least once, and not three times
    // over (each pass also evaluates the flange halfway between sections,
    // once per interval).
    std::size_t sections = 0;
    for (const auto& list : scene.parameters) sections += list.size();
    EXPECT_GE(static_cast<std::size_t>(op.evaluations), sections);
    EXPECT_LT(static_cast<std::size_t>(op.evaluations), 3 * sections);
}

TEST(FlangeEdgeCurves, ALawOfThreeKnotsIsRebuiltOverTheEdgeCurves) {
    ClosedFormFlange op;
    // The edge of a planar curve lifted along z has the base's length; a
    // lift along a direction that changes with the point makes it longer.
    op.pointHook = [](const KrxCurve*, double, Krx3DPoint& q) { q[0] *= 1.1; };
    op.lawPositions = {0.0, 0.4, 1.0};
    EdgeCurvesScene scene(WaveChain());
    scene.relative = {0.0, 0.4, 1.0};
    ASSERT_TRUE(scene.Run(op));
    ASSERT_EQ(scene.edges.size(), 3u);
    // Built once over the base, then twice over the edge curves.
    ASSERT_EQ(op.builtTotals.size(), 3u);
    EXPECT_NEAR(op.builtTotals[0], scene.lengths.back(), 1e-9);
    double edgeTotal = 0.0;
    for (const auto& edge : scene.edges)
        edgeTotal += PolylineLength(*edge, edge->GetStartParameter(), edge->GetEndParameter());
    EXPECT_NEAR(op.builtTotals[2], edgeTotal, 0.05);
    EXPECT_GT(op.builtTotals[2], op.builtTotals[0] * 1.05);
    // The inner relative position follows the law's knot.
    ASSERT_EQ(scene.relative.size(), 3u);
    EXPECT_NEAR(scene.relative[1], 0.4, 1e-9);
    // Section positions lie on the law's inner knot where a section was on it.
    bool onKnot = false;
    for (const auto& list : scene.lawPositions) {
        for (double x : list) onKnot = onKnot || std::fabs(x - op.knotsOfLaw[1]) < 1e-12;
    }
    EXPECT_TRUE(onKnot);
}

TEST(FlangeEdgeCurves, SuppressedFittingSamplesWithoutEvaluating) {
    struct Case {
        int tangentMode;
        int segmentationMode;
        int spans;
    };
    for (const Case c : {Case{1, 0, 3}, Case{-1, 0, 3}, Case{0, 1, 60}}) {
        ClosedFormFlange op;
        op.tangentMode = c.tangentMode;
        op.segmentationMode = c.segmentationMode;
        EdgeCurvesScene scene({Wave(4, c.spans, 20.0, 1.0)});
        ASSERT_TRUE(scene.Run(op));
        EXPECT_EQ(op.evaluations, 0);
        EXPECT_TRUE(scene.edges.empty());
        ASSERT_EQ(scene.parameters.size(), 1u);
        EXPECT_GT(scene.parameters[0].size(), 2u);
    }
    // 50 spans in mode 1 are still fitted.
    ClosedFormFlange op;
    op.segmentationMode = 1;
    EdgeCurvesScene scene({Wave(4, 50, 20.0, 1.0)});
    ASSERT_TRUE(scene.Run(op));
    EXPECT_GT(op.evaluations, 0);
    EXPECT_EQ(scene.edges.size(), 1u);
}

TEST(FlangeEdgeCurves, ACurveWithAsManyControlPointsAsSectionsIsRefinedToTheLastLevelAndKept) {
    // Flange points that zigzag from section to section far beyond the
    // tolerance: every fit needs about one control point per section, so the
    // sampling is refined up to level 3, where the curve is kept. Between the
    // sections the zigzag never meets the curve: the single span of the
    // sampling is given up for the piece's own spans, refined again up to
    // level 3.
    auto piece = Wave(4, 2, 10.0, 1.0);
    ClosedFormFlange op;
    int calls = 0;
    op.pointHook = [&calls](const KrxCurve*, double, Krx3DPoint& q) { q[2] += (calls++ % 2 == 0) ? 0.5 : -0.5; };
    EdgeCurvesScene scene({piece});
    ASSERT_TRUE(scene.Run(op));
    ASSERT_EQ(scene.edges.size(), 1u);
    ASSERT_TRUE(scene.edges[0]);
    // The sections are those of level 3 on the piece's own knot vector.
    const KrxKnotVector sampleKnots = piece->GetKnotVectorConst();
    std::vector<double> parameters;
    std::vector<double> lengths;
    std::vector<int> marked;
    std::vector<int> continuity;
    int index = -1;
    op.ComputeSampleParameters(*piece, sampleKnots, 0.0, scene.lengths[0], scene.lengths[0], index, scene.relative, 3,
                               parameters, lengths, marked, continuity);
    EXPECT_EQ(scene.parameters[0], parameters);
}

TEST(FlangeEdgeCurves, APieceThatTurnsOverIsDropped) {
    HevKrTopFlangeOperator::CurveList chain = WaveChain();
    const KrxCurve* middle = chain[1].Get();
    ClosedFormFlange op;
    // The flange of the middle piece flips to the other side half way.
    op.flip = [middle](const KrxCurve* curve, double t) { return curve == middle && t > 0.5; };
    EdgeCurvesScene scene(chain);
    const std::vector<double> lengths = scene.lengths;
    ASSERT_TRUE(scene.Run(op));
    ASSERT_EQ(scene.pieces.size(), 2u);
    EXPECT_EQ(scene.pieces[0].Get(), chain[0].Get());
    EXPECT_EQ(scene.pieces[1].Get(), chain[2].Get());
    EXPECT_EQ(scene.lengths, (std::vector<double>{lengths[0], lengths[2]}));
    EXPECT_EQ(scene.jointAngles.size(), 1u);
    EXPECT_EQ(scene.jointPositions.size(), 2u);
    EXPECT_EQ(scene.groups.size(), 2u);
    EXPECT_EQ(scene.parameters.size(), 2u);
    EXPECT_EQ(scene.lawPositions.size(), 2u);
    EXPECT_EQ(scene.flags1.size(), 2u);
    EXPECT_EQ(scene.flags2.size(), 2u);
    ASSERT_EQ(scene.edges.size(), 2u);
    EXPECT_LT(LiftedDeviation(*chain[2], *scene.edges[1], 5.0, scene.parameters[1]), 0.01 + 1e-6);
}

TEST(FlangeEdgeCurves, TheOnlyPieceTurningOverFails) {
    auto piece = Wave(4, 2, 10.0, 1.0);
    const KrxCurve* only = piece.Get();
    ClosedFormFlange op;
    op.flip = [only](const KrxCurve* curve, double t) { return curve == only && t > 0.5; };
    EdgeCurvesScene scene({piece});
    EXPECT_FALSE(scene.Run(op));
}

TEST(FlangeEdgeCurves, APieceWhosePointsCannotBeFittedIsDropped) {
    // Flange points that are not numbers leave a piece without any edge
    // curve up to the last refinement level: it is dropped like a piece
    // that turns over, and the step fails when it was the only one.
    HevKrTopFlangeOperator::CurveList chain = WaveChain();
    const KrxCurve* middle = chain[1].Get();
    ClosedFormFlange op;
    op.pointHook = [middle](const KrxCurve* curve, double, Krx3DPoint& q) {
        if (curve == middle) q[2] = std::numeric_limits<double>::quiet_NaN();
    };
    EdgeCurvesScene scene(chain);
    ASSERT_TRUE(scene.Run(op));
    ASSERT_EQ(scene.pieces.size(), 2u);
    EXPECT_EQ(scene.pieces[1].Get(), chain[2].Get());
    ASSERT_EQ(scene.edges.size(), 2u);
    for (const auto& edge : scene.edges) EXPECT_TRUE(edge);
    EXPECT_EQ(scene.parameters.size(), 2u);

    ClosedFormFlange alone;
    auto piece = Wave(4, 2, 10.0, 1.0);
    alone.pointHook = [](const KrxCurve*, double, Krx3DPoint& q) { q[2] = std::numeric_limits<double>::quiet_NaN(); };
    EdgeCurvesScene single({piece});
    EXPECT_FALSE(single.Run(alone));
}

TEST(FlangeEdgeCurves, AFailingFlangePointEndsTheStep) {
    EdgeCurvesScene scene(WaveChain());
    // No law can be built: every flange point fails.
    struct NoLaw : ClosedFormFlange {
        void BuildLaw(double, const std::vector<double>*) override { law.reset(); }
    } failing;
    EXPECT_FALSE(scene.Run(failing));
    EXPECT_TRUE(scene.edges.empty());
}

}  // namespace

namespace {

// The flange computation's first steps on the operator as it is built:
// prepare, split, piece lengths, then the edge curves.
struct FlangeEdgeCurvesRun {
    EdgeCurvesScene scene{{}};
    bool ok = false;

    explicit FlangeEdgeCurvesRun(HevKrTopFlangeOperator& op) {
        HevKrRefPtr<HevKrTopObject> prepared;
        op.PrepareFlangeCurve(prepared);
        HevKrRefPtr<KrxWire> wire;
        int closed = 0;
        std::vector<double> jumps;
        std::vector<double> angles;
        HevKrTopFlangeOperator::CurveList pieces;
        op.SplitFlangeCurve(prepared, wire, pieces, closed, angles, jumps);
        scene = EdgeCurvesScene(pieces);
        scene.jointAngles = angles;
        op.law.reset();
        ok = scene.Run(op);
    }
};

TEST(FlangeEdgeCurves, TheFreeEdgeFollowsTheLawsOfTheOperator) {
    // The line y = 0 from x = 0 to 10 on the plane z = 0. Angle 0 lifts the
    // flange along the normal; a length law 5 -> 10 puts the free edge at
    // 5 + 5 t above the base at relative position t.
    auto op = FlangeLawsTestSupport::OperatorOnLine(FlangeLawsTestSupport::GroundPlane(), {5.0, 10.0}, {0.0, 0.0});
    FlangeEdgeCurvesRun run(*op);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.scene.edges.size(), 1u);
    const KrxNurbsMonoForm& edge = *run.scene.edges[0];
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        const Krx3DPoint expected(10.0 * t, 0.0, 5.0 + 5.0 * t);
        EXPECT_LT(BruteDistance(edge, expected), op->approximationTolerance + 1e-6) << t;
    }
    EXPECT_NEAR(PointOf(edge, edge.GetStartParameter()).DistanceTo({0, 0, 5}), 0.0, op->approximationTolerance);
    EXPECT_NEAR(PointOf(edge, edge.GetEndParameter()).DistanceTo({10, 0, 10}), 0.0, op->approximationTolerance);
}

TEST(FlangeEdgeCurves, ALinearLawKinksTheFreeEdgeAtItsInnerPosition) {
    // Lengths 5, 10, 5 at positions 0, 0.5, 1 under the linear law: the free
    // edge is the polyline (0, 0, 5) - (5, 0, 10) - (10, 0, 5), kink included.
    auto op =
        FlangeLawsTestSupport::OperatorOnLine(FlangeLawsTestSupport::GroundPlane(), {5.0, 10.0, 5.0}, {0.0, 0.0, 0.0});
    FlangeEdgeCurvesRun run(*op);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.scene.edges.size(), 1u);
    const KrxNurbsMonoForm& edge = *run.scene.edges[0];
    // At every section (the inner position among them) the edge passes the
    // flange point of the law.
    bool kinkIsASection = false;
    for (double t : run.scene.parameters[0]) {
        const double x = 10.0 * t;
        kinkIsASection = kinkIsASection || std::fabs(x - 5.0) < 1e-9;
        const Krx3DPoint expected(x, 0.0, x <= 5.0 ? 5.0 + x : 15.0 - x);
        EXPECT_LT(BruteDistance(edge, expected), op->approximationTolerance + 1e-6) << x;
    }
    EXPECT_TRUE(kinkIsASection);
}

TEST(FlangeEdgeCurves, ASupportWithoutFacesGivesNoFailure) {
    // A curve body as support: no face gives a normal, every flange point
    // stays on its base point, and the step still succeeds.
    auto op = FlangeLawsTestSupport::OperatorOnLine(CurveBody(Bezier({{0, 3, 0}, {10, 3, 0}})), {5.0, 5.0}, {0.0, 0.0});
    FlangeEdgeCurvesRun run(*op);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.scene.edges.size(), 1u);
    const KrxNurbsMonoForm& edge = *run.scene.edges[0];
    for (int i = 0; i <= 10; ++i) {
        const double t = edge.GetStartParameter() + (edge.GetEndParameter() - edge.GetStartParameter()) * i / 10.0;
        const Krx3DPoint q = PointOf(edge, t);
        EXPECT_NEAR(std::hypot(q[1], q[2]), 0.0, op->approximationTolerance);
    }
    double first = -1.0;
    double last = -1.0;
    op->GetProjectableRange(first, last);
    EXPECT_GE(first, 0.0);
    EXPECT_LE(last, 1.0);
    EXPECT_LE(first, last);
}

TEST(FlangeEdgeCurves, AtNinetyDegreesTheFreeEdgeLiesInTheSupport) {
    const double right = FlangeLawsTestSupport::Degrees(90.0);
    auto op = FlangeLawsTestSupport::OperatorOnLine(FlangeLawsTestSupport::GroundPlane(), {10.0, 10.0}, {right, right});
    FlangeEdgeCurvesRun run(*op);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.scene.edges.size(), 1u);
    const KrxNurbsMonoForm& edge = *run.scene.edges[0];
    // 10 from the base line, in the plane z = 0, on one side only.
    double side = 0.0;
    for (int i = 0; i <= 20; ++i) {
        const double t = edge.GetStartParameter() + (edge.GetEndParameter() - edge.GetStartParameter()) * i / 20.0;
        const Krx3DPoint q = PointOf(edge, t);
        EXPECT_NEAR(q[2], 0.0, op->approximationTolerance);
        EXPECT_NEAR(std::fabs(q[1]), 10.0, op->approximationTolerance);
        if (i == 0) side = q[1];
        EXPECT_GT(q[1] * side, 0.0);
    }
}

}  // namespace

}  // namespace FlangeEdgeCurvesTests
