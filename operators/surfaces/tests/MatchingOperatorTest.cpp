// The edge matching operator's own work, apart from the solver's geometry:
// the boundary search, the calling protocol (passes, partial and dynamic
// matching, the dispatch, the measures and their units), and the refusal of
// bad input. A recording solver stands in for the solver revision where the
// test needs a known result; every expectation is computed here from the
// surfaces and knot vectors themselves.
#include "operators/surfaces/HevKrMatchingOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;

class MatchingOperatorTest : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// Flat knots of a clamped uniform vector of the order over [0, spans].
std::vector<double> MatchOpFlatKnots(int order, int spans) {
    std::vector<double> knots;
    for (int k = 0; k < order; ++k) knots.push_back(0.0);
    for (int k = 1; k < spans; ++k) knots.push_back(k);
    for (int k = 0; k < order; ++k) knots.push_back(spans);
    return knots;
}

// Greville abscissa i of flat knots: the mean of the order - 1 knots after i.
double MatchOpGreville(const std::vector<double>& flat, int order, int i) {
    double sum = 0.0;
    for (int k = 1; k < order; ++k) sum += flat[i + k];
    return sum / (order - 1);
}

// A gently waving cubic sheet over x in [0, 10], y in [0, 4]: U along x
// (3 spans, 6 control points), V along y (one span, 4 control points).
HevKrRefPtr<KrxNurbsDiPar> MatchOpSheet(int orderV = 4) {
    const KrxKnotVector ku = KrxTestCurves::UniformKnots(4, 6, 0.0, 3.0);
    const KrxKnotVector kv = KrxTestCurves::UniformKnots(orderV, orderV);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    const int nU = ku.GetNumberOfControlPoints(), nV = kv.GetNumberOfControlPoints();
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j)
            s->SetControlPoint(i, j,
                               Krx3DPoint(10.0 * i / (nU - 1), 4.0 * j / (nV - 1), 0.3 * std::sin(1.3 * i + 0.7 * j)));
    return s;
}

Holder MatchOpCurveBody(KrxNurbsMonoForm* curve) {
    return Holder(GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>::Adopt(curve), false));
}

// Stands in for the solver revision: each solve hands out the surface of the
// body it was given, lifted by `lift`, as matched on side `side`; the
// measures answer fixed values.
class MatchOpRecordingSolver : public HevKrMatchingOperatorImpl {
public:
    MatchOpRecordingSolver() : HevKrMatchingOperatorImpl(nullptr) {}

    bool Solve(HevKrTopObject* referenceEdge) override {
        ++solves;
        seenReference = referenceEdge;
        const auto* body = dynamic_cast<const HevKrTopBody*>(SurfaceBody.Get());
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        if (body != nullptr) body->GetSurfaces(surfaces);
        if (surfaces.empty()) return false;
        seenSurfaces.push_back(HevKrMakeRef<KrxNurbsDiPar>(*surfaces[0]));
        auto lifted = HevKrMakeRef<KrxNurbsDiPar>(*surfaces[0]);
        for (int i = 0; i < lifted->GetNumberOfControlPointsU(); ++i)
            for (int j = 0; j < lifted->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                lifted->GetControlPoint(i, j, p);
                lifted->SetControlPoint(i, j, p + lift);
            }
        Result = lifted;
        MatchedSide = side;
        return true;
    }
    void MeasureDeviations(HevKrTopObject*, double& distance, double& angle, double& curvature, double& g3, int,
                           bool) override {
        ++measures;
        seenInsideMode = InsideMode;
        distance = 0.25;
        angle = 0.02;
        curvature = 0.031;
        g3 = 0.4;
    }
    void MeasureResult(HevKrTopObject*, const KrxNurbsDiPar* candidate, double& distance, double& angle,
                       double& curvature, double& g3) override {
        ++candidates;
        if (candidate != nullptr) candidateOrders.push_back(candidate->GetOrderU());
        distance = after[0];
        angle = after[1];
        curvature = after[2];
        g3 = after[3];
    }

    int solves = 0;
    int measures = 0;
    int candidates = 0;
    std::vector<int> candidateOrders;
    int side = 1;
    int seenInsideMode = -1;
    HevKrTopObject* seenReference = nullptr;
    Krx3DVector lift{0.0, 0.0, 1.0};
    double after[4] = {0.5, 0.01, 0.002, 0.003};
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> seenSurfaces;
};

class MatchOpOperator : public HevKrMatchingOperator120 {
public:
    MatchOpOperator() : HevKrMatchingOperator120(HevKrMakeRef<HevKrConfig>().Get()) {}
    void Install(HevKrMatchingOperatorImpl* solver) { m_solver = solver; }
    int curvaturePasses = 0;
    // Runs the revision's own curvature pass when set.
    bool realCurvaturePass = false;
    bool MatchCurvature() override {
        ++curvaturePasses;
        seenMode = m_solver->TwoStageMode;
        seenOption = m_solver->TwoStageOption;
        seenFirst = m_solver->TwoStageFirst;
        return realCurvaturePass ? HevKrMatchingOperator120::MatchCurvature() : true;
    }
    int seenMode = -1, seenOption = -1;
    bool seenFirst = false;
};

// The sheet as a body, its V-start boundary as the matching edge, a line
// 0.5 below that boundary as the reference edge, and the recording solver.
struct MatchOpSetup {
    HevKrRefPtr<KrxNurbsDiPar> sheet;
    Holder body, edge, reference;
    HevKrRefPtr<MatchOpRecordingSolver> solver;
    HevKrRefPtr<MatchOpOperator> op;

    explicit MatchOpSetup(int orderV = 4) {
        sheet = MatchOpSheet(orderV);
        body = Holder(UtilityTest::SurfaceBody(sheet));
        edge = MatchOpCurveBody(sheet->GetBoundaryCurve(1));
        reference = Holder(UtilityTest::PolylineBody({{0.0, -0.5, 0.0}, {10.0, -0.5, 0.0}}));
        solver = HevKrMakeRef<MatchOpRecordingSolver>();
        op = HevKrMakeRef<MatchOpOperator>();
        op->Install(solver.Get());
        // Tolerances the recorded after-run figures meet, so that a run is
        // one matching and not a refinement.
        op->SetTolerances(1.0, 0.1, 1.0, 1.0);
        op->SetInput(edge.Get(), body.Get(), reference.Get(), nullptr);
    }
};

TEST_F(MatchingOperatorTest, TheMakeFunctionGivesTheRevisionWithTheTablesDefaultsOnlyWithAConfiguration) {
    EXPECT_FALSE(CreateMatchingOperator(nullptr));
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
    ASSERT_TRUE(op);
    EXPECT_EQ(op->GetRefCount(), 1);
    EXPECT_TRUE(HevKrIsA<HevKrMatchingOperator120>(op.Get()));
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "HevKrMatchingOperator120");
    ASSERT_NE(op->GetSolver(), nullptr);
    EXPECT_TRUE(HevKrIsA<HevKrMatchingOperatorImpl>(op->GetSolver()));
    EXPECT_EQ(op->BlendOption, -1);
    EXPECT_EQ(op->FactorMode, 1);
    EXPECT_EQ(op->NumberOfIterations, 1);
    EXPECT_EQ(op->DeviationPointCount, 41);
    EXPECT_NEAR(op->AngleTolerance, 0.5 * 3.14159265358979323846 / 180.0, 1e-11);
    EXPECT_EQ(op->DynamicMatchingMode, 1);
    EXPECT_EQ(op->GetSolver()->MatchedSide, -1);
    EXPECT_EQ(op->GetSolver()->BlendMode, 1);
}

TEST_F(MatchingOperatorTest, SettingTheSameInputsAgainLeavesTheReferenceCountsAsTheyWere) {
    MatchOpSetup s;
    const int body = s.body->GetRefCount(), edge = s.edge->GetRefCount(), ref = s.reference->GetRefCount();
    s.op->SetInput(s.edge.Get(), s.body.Get(), s.reference.Get(), nullptr);
    EXPECT_EQ(s.body->GetRefCount(), body);
    EXPECT_EQ(s.edge->GetRefCount(), edge);
    EXPECT_EQ(s.reference->GetRefCount(), ref);
    EXPECT_EQ(s.op->MatchingEdge.Get(), s.edge.Get());
    EXPECT_EQ(s.op->SurfaceBody.Get(), s.body.Get());
    EXPECT_EQ(s.op->ReferenceEdge.Get(), s.reference.Get());
    EXPECT_FALSE(s.op->ReferenceBody);
}

// The reference edge lies beside one side of the 10 x 4 sheet: the side found
// is that one, and the matching edge handed out runs along it.
TEST_F(MatchingOperatorTest, TheBoundaryFoundForAReferenceEdgeIsTheSideItLiesBeside) {
    struct Case {
        Krx3DPoint a, b;
        int side;
    };
    const Case cases[] = {
        {{-0.7, 0.0, 0.0}, {-0.7, 4.0, 0.0}, 0},
        {{0.0, -0.7, 0.0}, {10.0, -0.7, 0.0}, 1},
        {{0.0, 4.7, 0.0}, {10.0, 4.7, 0.0}, 2},
        {{10.7, 0.0, 0.0}, {10.7, 4.0, 0.0}, 3},
    };
    for (const Case& c : cases) {
        auto sheet = MatchOpSheet();
        Holder body(UtilityTest::SurfaceBody(sheet));
        Holder reference(UtilityTest::PolylineBody({c.a, c.b}));
        Holder referenceBody(UtilityTest::SurfaceBody(UtilityTest::Bilinear(
            c.a, c.b, c.a + Krx3DVector(0, 0, 5), c.b + Krx3DVector(0, 0, 5))));
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        Holder edge;
        int side = -1, referenceSide = 7;
        EXPECT_EQ(op->FindMatchingBoundary(body.Get(), referenceBody.Get(), reference, edge, false, nullptr, side,
                                           referenceSide),
                  c.side);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(referenceSide, -1);
        ASSERT_TRUE(edge);
        // Both ends of the matching edge on the side's own boundary: the
        // surface's corners.
        Krx3DPoint start, end;
        dynamic_cast<HevKrTopBody*>(edge.Get())->GetEndPoints(start, end);
        auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(sheet->GetBoundaryCurve(c.side));
        Krx3DPoint b0, b1;
        boundary->GetEndControlPoints(b0, b1);
        EXPECT_LT((start - b0).Length(), 1e-9) << c.side;
        EXPECT_LT((end - b1).Length(), 1e-9) << c.side;
    }
}

// A reference mid point as far from two side mid points as from each other:
// the side the choice reaches first stays (U start before U end, V start
// before V end, U start before all).
TEST_F(MatchingOperatorTest, ATieBetweenSidesKeepsTheFirst) {
    struct Case {
        double width, height;  // the flat sheet [0, width] x [0, height]
        Krx3DPoint mid;        // the reference edge's mid point
        int side;
    };
    const Case cases[] = {
        {10.0, 4.0, {5.0, 2.0, 30.0}, 1},  // V start and V end as near, U sides farther
        {4.0, 10.0, {2.0, 5.0, 1.0}, 0},   // U start and U end as near, V sides farther
        {4.0, 4.0, {2.0, 2.0, 3.0}, 0},    // all four as near
    };
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
    Holder referenceBody(UtilityTest::SurfaceBody(UtilityTest::Bilinear({20, 0, 0}, {30, 0, 0}, {20, 4, 0},
                                                                       {30, 4, 0})));
    for (const Case& c : cases) {
        Holder body(UtilityTest::SurfaceBody(
            UtilityTest::Bilinear({0, 0, 0}, {c.width, 0, 0}, {0, c.height, 0}, {c.width, c.height, 0})));
        Holder reference(UtilityTest::PolylineBody({c.mid + Krx3DVector(-0.5, 0.0, 0.0), c.mid + Krx3DVector(0.5, 0.0, 0.0)}));
        Holder edge;
        int side = -1, referenceSide = -1;
        EXPECT_EQ(op->FindMatchingBoundary(body.Get(), referenceBody.Get(), reference, edge, false, nullptr, side,
                                           referenceSide),
                  c.side)
            << c.width << " x " << c.height;
    }
}

// Without a reference edge the reference face's outer edges are searched:
// the edge along the sheet's U end is found, as a body of its own, and the
// sheet's side 3 is the boundary to match.
TEST_F(MatchingOperatorTest, WithoutAReferenceEdgeTheReferenceFacesEdgeAlongTheBoundaryIsFound) {
    auto sheet = MatchOpSheet();
    Holder body(UtilityTest::SurfaceBody(sheet));
    // A plate continuing beyond x = 10.
    auto plate = UtilityTest::Bilinear({10.5, -1, 0}, {20, -1, 0}, {10.5, 5, 0}, {20, 5, 0});
    Holder referenceBody(UtilityTest::SurfaceBody(plate));
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
    Holder reference, edge;
    int side = -1, referenceSide = -1;
    EXPECT_EQ(op->FindMatchingBoundary(body.Get(), referenceBody.Get(), reference, edge, false, plate.Get(), side,
                                       referenceSide),
              3);
    ASSERT_TRUE(reference);
    ASSERT_TRUE(edge);
    Krx3DPoint m;
    Krx3DVector unused;
    dynamic_cast<HevKrTopBody*>(reference.Get())->GetMidPoint(m, unused);
    EXPECT_NEAR(m.GetX(), 10.5, 1e-9);
    EXPECT_NEAR(m.GetY(), 2.0, 1e-6);
    // The reference edge is the plate's U-start side.
    EXPECT_EQ(referenceSide, 0);
}

TEST_F(MatchingOperatorTest, WithoutASurfaceNoBoundaryIsFoundAndTheOutputsAreCleared) {
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
    Holder curveOnly(UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}}));
    Holder reference, edge(curveOnly);
    int side = 2, referenceSide = 2;
    EXPECT_EQ(op->FindMatchingBoundary(curveOnly.Get(), curveOnly.Get(), reference, edge, false, nullptr, side,
                                       referenceSide),
              -1);
    EXPECT_EQ(side, -1);
    EXPECT_EQ(referenceSide, -1);
    EXPECT_FALSE(edge);
}

TEST_F(MatchingOperatorTest, WithoutASolverTheDeviationsAreFourMinusOnesAndNothingIsWithinTolerance) {
    MatchOpSetup s;
    s.op->Install(nullptr);
    double d = 3, a = 3, c = 3, g = 3;
    s.op->GetDeviations(d, a, c, g);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(a, -1.0);
    EXPECT_EQ(c, -1.0);
    EXPECT_EQ(g, -1.0);
    EXPECT_FALSE(s.op->HasDeviationWithinTolerance(1e9, 1e9, 1e9, 1e9));
    EXPECT_FALSE(s.op->Run());
    KrxMatPlane plane;
    EXPECT_FALSE(s.op->IsReferencePlanar(plane, 1.0));
    EXPECT_EQ(s.op->GetNearestBoundarySide(s.sheet.Get(), s.edge.Get()), -1);
}

// After-run deviations 0.5, 0.01, 0.002 (relative: 0.2 %), 0.003 (0.3 %).
TEST_F(MatchingOperatorTest, TheToleranceTestLooksOnlyAtWhatTheContinuityReaches) {
    struct Case {
        int continuity;
        double tolerances[4];
        bool within;
    };
    const Case cases[] = {
        {0, {0.4, 1.0, 1.0, 1.0}, false},  // G0: the distance only
        {0, {0.6, 0.0, 0.0, 0.0}, true},
        {1, {0.6, 0.02, 0.0, 0.0}, true},   // G1: the angle counts too
        {1, {0.4, 0.02, 1.0, 1.0}, false},  // a passing angle never makes up for the distance
        {1, {0.6, 0.01, 1.0, 1.0}, false},  // strictly below
        {2, {0.6, 0.02, 0.25, 0.0}, true},  // G2: 100 x 0.002 = 0.2 < 0.25
        {2, {0.4, 0.0, 0.25, 1.0}, false},  // the curvature alone is not enough
        {2, {0.6, 0.02, 0.2, 1.0}, false},
        {3, {0.6, 0.02, 0.25, 0.31}, true},  // G3: 100 x 0.003 = 0.3 < 0.31
        {3, {0.6, 0.02, 0.25, 0.3}, false},
    };
    for (const Case& c : cases) {
        MatchOpSetup s;
        s.op->Continuity = c.continuity;
        EXPECT_EQ(s.op->HasDeviationWithinTolerance(c.tolerances[0], c.tolerances[1], c.tolerances[2],
                                                    c.tolerances[3]),
                  c.within)
            << c.continuity << " " << c.tolerances[0];
    }
}

TEST_F(MatchingOperatorTest, TheMeasureBeforeMatchingGivesTheCurvatureInPercentAndDropsTheInsideModeWhenNotInside) {
    MatchOpSetup s;
    s.op->InsideMode = 3;
    double d = 0, a = 0, c = 0, g = 0;
    s.op->MeasureDeviations(d, a, c, g, -1, false);
    EXPECT_EQ(s.solver->measures, 1);
    EXPECT_EQ(d, 0.25);
    EXPECT_EQ(a, 0.02);
    EXPECT_NEAR(c, 3.1, 1e-12);
    EXPECT_EQ(g, 0.4);
    EXPECT_EQ(s.op->InsideMode, 0);
    EXPECT_EQ(s.solver->seenInsideMode, 0);
    // Inside matching keeps its mode.
    s.op->Inside = 1;
    s.op->InsideMode = 3;
    s.op->MeasureDeviations(d, a, c, g, -1, false);
    EXPECT_EQ(s.solver->seenInsideMode, 3);
}

TEST_F(MatchingOperatorTest, ExactTangentsMakeOnePassWhateverTheIterationCount) {
    struct Case {
        int iterations, exactG1, passes;
    };
    const Case cases[] = {{3, 1, 1}, {3, 0, 3}, {0, 0, 1}, {-2, 0, 1}, {2, 2, 1}};
    for (const Case& c : cases) {
        MatchOpSetup s;
        s.op->NumberOfIterations = c.iterations;
        s.op->ExactG1 = c.exactG1;
        EXPECT_TRUE(s.op->Run());
        EXPECT_EQ(s.solver->solves, c.passes) << c.iterations << " " << c.exactG1;
    }
}

// Each later pass matches the previous pass's result: the lifts add up.
TEST_F(MatchingOperatorTest, EachPassStartsFromThePreviousResult) {
    MatchOpSetup s;
    s.op->NumberOfIterations = 3;
    ASSERT_TRUE(s.op->Run());
    ASSERT_EQ(s.solver->seenSurfaces.size(), 3u);
    HevKrRefPtr<KrxNurbsDiPar> result = s.op->GetResult();
    ASSERT_TRUE(result);
    for (int i = 0; i < result->GetNumberOfControlPointsU(); ++i)
        for (int j = 0; j < result->GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p, q, seen;
            result->GetControlPoint(i, j, p);
            s.sheet->GetControlPoint(i, j, q);
            s.solver->seenSurfaces[2]->GetControlPoint(i, j, seen);
            EXPECT_NEAR((p - q).Length(), 3.0, 1e-12);
            EXPECT_NEAR((seen - q).Length(), 2.0, 1e-12);
        }
    // The input body's surface did not move.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    dynamic_cast<HevKrTopBody*>(s.body.Get())->GetSurfaces(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_TRUE(surfaces[0]->IsEqual(*s.sheet, 1e-12));
}

// Fade counts (2, 0) on side 1 (rows along U): rows before index 1 stay as
// before matching, the rest blend in with weights rising from 0 to 1 along
// the Greville abscissae of the U knot vector.
TEST_F(MatchingOperatorTest, PartialMatchingFadesTheResultInAlongTheGrevilleAbscissae) {
    MatchOpSetup s;
    s.op->Edge1FadeCount = 2;
    s.op->Edge2FadeCount = 0;
    ASSERT_TRUE(s.op->Run());
    HevKrRefPtr<KrxNurbsDiPar> result = s.op->GetResult();
    ASSERT_TRUE(result);
    const std::vector<double> flat = MatchOpFlatKnots(4, 3);
    const double a = MatchOpGreville(flat, 4, 1), b = flat.back();
    for (int i = 0; i < result->GetNumberOfControlPointsU(); ++i) {
        const double w = i < 1 ? 0.0 : (MatchOpGreville(flat, 4, i) - a) / (b - a);
        for (int j = 0; j < result->GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p, q;
            result->GetControlPoint(i, j, p);
            s.sheet->GetControlPoint(i, j, q);
            EXPECT_NEAR(p.GetZ() - q.GetZ(), w, 1e-12) << i << " " << j;
            EXPECT_NEAR(p.GetX(), q.GetX(), 1e-12);
        }
    }
}

TEST_F(MatchingOperatorTest, PartialMatchingWithBothCountsKeepsTheEndRowsAndTakesTheRowsBetween) {
    MatchOpSetup s;
    s.op->Edge1FadeCount = 2;
    s.op->Edge2FadeCount = 2;
    ASSERT_TRUE(s.op->Run());
    HevKrRefPtr<KrxNurbsDiPar> result = s.op->GetResult();
    const int n = result->GetNumberOfControlPointsU();
    for (int i = 0; i < n; ++i) {
        const double w = (i > 1 && i < n - 2) ? 1.0 : 0.0;
        Krx3DPoint p, q;
        result->GetControlPoint(i, 2, p);
        s.sheet->GetControlPoint(i, 2, q);
        EXPECT_NEAR(p.GetZ() - q.GetZ(), w, 1e-12) << i;
    }
}

// Start weight 1, end weight 0.5, law 2: the full result at the end of the
// boundary farther from the reference edge's start, half-way at the other,
// quadratic between; every control point with one index along the boundary
// has one weight.
TEST_F(MatchingOperatorTest, DynamicMatchingBlendsQuadraticallyAlongTheBoundary) {
    for (bool referenceFromStart : {true, false}) {
        MatchOpSetup s;
        if (!referenceFromStart) {
            s.reference = Holder(UtilityTest::PolylineBody({{10.0, -0.5, 0.0}, {0.0, -0.5, 0.0}}));
            s.op->SetInput(s.edge.Get(), s.body.Get(), s.reference.Get(), nullptr);
        }
        s.op->SetDynamicBlend(s.sheet.Get(), true, 2, 1.0, 0.5);
        ASSERT_TRUE(s.op->Run());
        HevKrRefPtr<KrxNurbsDiPar> result = s.op->GetResult();
        const int n = result->GetNumberOfControlPointsU();
        for (int i = 0; i < n; ++i) {
            // Fraction from the end nearer to the reference's start.
            const double near = referenceFromStart ? static_cast<double>(i) / (n - 1)
                                                   : static_cast<double>(n - 1 - i) / (n - 1);
            const double K = 1.0 - near;  // 0 at the far end
            const double w = 1.0 + (0.5 - 1.0) * K * K;
            for (int j = 0; j < result->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p, q;
                result->GetControlPoint(i, j, p);
                s.sheet->GetControlPoint(i, j, q);
                EXPECT_NEAR(p.GetZ() - q.GetZ(), w, 1e-12) << referenceFromStart << " " << i << " " << j;
            }
        }
    }
}

TEST_F(MatchingOperatorTest, DynamicMatchingWithBothWeightsOneChangesNothing) {
    MatchOpSetup s;
    s.op->SetDynamicBlend(s.sheet.Get(), true, 2, 1.0, 1.0);
    ASSERT_TRUE(s.op->Run());
    EXPECT_EQ(s.op->GetResult().Get(), s.solver->GetResult().Get());
}

TEST_F(MatchingOperatorTest, TheDispatchRunsTheCurvaturePassAsTheModesAsk) {
    struct Case {
        int inside, mode, option;
        int curvature, solves;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 0}, {0, 2, 1, 1, 0},
        {0, 2, 2, 1, 0}, {0, 2, 0, 0, 1}, {0, 3, 1, 1, 1}, {0, 3, 2, 1, 1},
        {0, 3, 0, 0, 1}, {1, 4, 1, 0, 1},
    };
    for (const Case& c : cases) {
        MatchOpSetup s;
        s.op->Inside = c.inside;
        s.op->TwoStageMode = c.mode;
        s.op->TwoStageOption = c.option;
        s.op->Run();
        EXPECT_EQ(s.op->curvaturePasses, c.curvature) << c.inside << c.mode << c.option;
        EXPECT_EQ(s.solver->solves, c.solves) << c.inside << c.mode << c.option;
        if (c.mode == 3 && c.curvature == 1) {
            // The first stage runs as mode 2 (option 1), then the modes come back.
            EXPECT_EQ(s.op->seenMode, 2);
            EXPECT_EQ(s.op->seenOption, 1);
            EXPECT_TRUE(s.op->seenFirst);
            EXPECT_EQ(s.solver->TwoStageMode, 3);
            EXPECT_EQ(s.solver->TwoStageOption, c.option);
        }
    }
}

// The curvature pass's order passes (long-order mode 4) against a plate
// below the sheet: add-max 0 fits once; a result never within the distance
// tolerance raises the order once per pass, never beyond 16; one within it
// stops after the first.
TEST_F(MatchingOperatorTest, TheCurvaturePassesOrderPassesAreBounded) {
    struct Case {
        int addMax;
        double distance;
        int passes, lastOrder;
    };
    const Case cases[] = {{0, 0.5, 1, 4}, {3, 0.5, 4, 7}, {3, 0.0, 1, 4}, {20, 0.5, 13, 16}};
    for (const Case& c : cases) {
        MatchOpSetup s;
        Holder plate(UtilityTest::SurfaceBody(UtilityTest::Bilinear({-5, -5, -1}, {15, -5, -1}, {-5, 9, -1},
                                                                    {15, 9, -1})));
        s.op->SetInput(s.edge.Get(), s.body.Get(), nullptr, plate.Get());
        s.op->realCurvaturePass = true;
        s.op->SetInside(true, 0, 0, 0, nullptr);
        s.op->Continuity = 1;
        s.op->SetLongOrderMode(4);
        s.op->SetToleranceMode(0, c.addMax);
        s.op->SetTolerances(0.001, 0.1, 1.0, 1.0);
        s.solver->after[0] = c.distance;
        ASSERT_TRUE(s.op->Run()) << c.addMax;
        EXPECT_EQ(s.solver->candidates, c.passes) << c.addMax;
        ASSERT_FALSE(s.solver->candidateOrders.empty());
        EXPECT_EQ(s.solver->candidateOrders.back(), c.lastOrder) << c.addMax;
        EXPECT_EQ(s.op->GetResult()->GetOrderU(), c.lastOrder) << c.addMax;
        // The boundary now lies on the plate.
        double su, eu, sv, ev;
        HevKrRefPtr<KrxNurbsDiPar> result = s.op->GetResult();
        result->GetDomain(su, eu, sv, ev);
        for (int i = 0; i <= 10; ++i) {
            const double uv[2] = {su + (eu - su) * i / 10.0, sv};
            Krx3DPoint p;
            result->EvaluatePointTo(uv, p);
            EXPECT_NEAR(p.GetZ(), -1.0, 1e-3) << c.addMax << " " << i;
        }
    }
}

// Bad input: no run, no result, the input surface untouched.
TEST_F(MatchingOperatorTest, BadInputRunsNothingAndChangesNothing) {
    enum class Fault { NoReference, ZeroDistance, NegativeAngle, NaNCurvature, Continuity5, EdgeInside, G3OnOrder3 };
    for (Fault fault : {Fault::NoReference, Fault::ZeroDistance, Fault::NegativeAngle, Fault::NaNCurvature,
                        Fault::Continuity5, Fault::EdgeInside, Fault::G3OnOrder3}) {
        MatchOpSetup s(fault == Fault::G3OnOrder3 ? 3 : 4);
        switch (fault) {
        case Fault::NoReference: s.op->SetInput(s.edge.Get(), s.body.Get(), nullptr, nullptr); break;
        case Fault::ZeroDistance: s.op->SetTolerances(0.0, 0.01, 0.1, 0.1); break;
        case Fault::NegativeAngle: s.op->SetTolerances(0.001, -0.01, 0.1, 0.1); break;
        case Fault::NaNCurvature: s.op->SetTolerances(0.001, 0.01, std::nan(""), 0.1); break;
        case Fault::Continuity5: s.op->Continuity = 5; break;
        case Fault::EdgeInside: {
            // The iso-curve v = 0.5 runs through the middle of the sheet.
            Holder middle = MatchOpCurveBody(s.sheet->GetIsoCurve(0.5, false));
            s.op->SetInput(middle.Get(), s.body.Get(), s.reference.Get(), nullptr);
            break;
        }
        case Fault::G3OnOrder3: s.op->Continuity = 3; break;
        }
        EXPECT_FALSE(s.op->Run()) << static_cast<int>(fault);
        EXPECT_EQ(s.solver->solves, 0) << static_cast<int>(fault);
        EXPECT_FALSE(s.op->GetResult()) << static_cast<int>(fault);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        dynamic_cast<HevKrTopBody*>(s.body.Get())->GetSurfaces(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_TRUE(surfaces[0]->IsEqual(*s.sheet, 1e-12));
    }
    // G3 on an order-3 cross section is fine once the cross order is raised.
    MatchOpSetup raised(3);
    raised.op->Continuity = 3;
    raised.op->SetCrossOrder(3, 0);
    EXPECT_TRUE(raised.op->Run());
    EXPECT_EQ(raised.solver->solves, 1);
}

// A refused run leaves the result of the last good run in place.
TEST_F(MatchingOperatorTest, ARefusedRunKeepsThePreviousResult) {
    MatchOpSetup s;
    ASSERT_TRUE(s.op->Run());
    HevKrRefPtr<KrxNurbsDiPar> first = s.op->GetResult();
    s.op->Continuity = 5;
    EXPECT_FALSE(s.op->Run());
    EXPECT_EQ(s.op->GetResult().Get(), first.Get());
}

// A result outside the tolerances is matched again on a surface refined
// along the matched side, each time with the spans there halved, and the
// run is refused when none of them gets within: the figures stay those of
// the result, the inputs as given.
TEST_F(MatchingOperatorTest, AResultOutsideTheTolerancesIsRefinedAlongTheSideThenRefused) {
    MatchOpSetup s;
    s.op->SetTolerances(0.4, 0.1, 1.0, 1.0);  // the recorded distance 0.5 stays outside
    EXPECT_FALSE(s.op->Run());
    EXPECT_TRUE(s.op->IsOutsideTolerance());
    ASSERT_GE(s.solver->seenSurfaces.size(), 2u);
    const int along = s.sheet->GetNumberOfControlPointsU(), across = s.sheet->GetNumberOfControlPointsV();
    for (std::size_t k = 1; k < s.solver->seenSurfaces.size(); ++k) {
        const KrxNurbsDiPar& seen = *s.solver->seenSurfaces[k];
        const KrxNurbsDiPar& previous = *s.solver->seenSurfaces[k - 1];
        // The side is U here: twice the spans along it, none across.
        EXPECT_EQ(seen.GetNumberOfControlPointsU() - 3, 2 * (previous.GetNumberOfControlPointsU() - 3)) << k;
        EXPECT_EQ(seen.GetNumberOfControlPointsV(), across) << k;
        // Refinement keeps the shape.
        for (double u : {0.0, 0.13, 0.5, 0.77, 1.0})
            for (double v : {0.0, 0.4, 1.0}) {
                double su, eu, sv, ev;
                seen.GetDomain(su, eu, sv, ev);
                const double uv[2] = {su + u * (eu - su), sv + v * (ev - sv)};
                Krx3DPoint p, q;
                seen.EvaluatePointTo(uv, p);
                s.sheet->EvaluatePointTo(uv, q);
                EXPECT_LT((p - q).Length(), 1e-9) << k;
            }
    }
    EXPECT_GT(s.solver->seenSurfaces.back()->GetNumberOfControlPointsU(), along);
    double d = -1, a = -1, c = -1, g = -1;
    s.op->GetDeviations(d, a, c, g);
    EXPECT_EQ(d, 0.5);
    EXPECT_TRUE(s.op->GetResult());
    EXPECT_EQ(s.op->SurfaceBody.Get(), s.body.Get());
    EXPECT_EQ(s.op->MatchingEdge.Get(), s.edge.Get());
    // A later run within its tolerances clears the refusal.
    s.op->SetTolerances(1.0, 0.1, 1.0, 1.0);
    EXPECT_TRUE(s.op->Run());
    EXPECT_FALSE(s.op->IsOutsideTolerance());
}

}  // namespace
