// The edge matching operator on patches with many control points along the
// matched side, checked between the solver's own samples: the matched
// boundary is searched densely on the border's OpenCASCADE twins for its
// largest distance, normal angle and normal curvature difference against
// the reference face. A patch lies 0.5 above a reference face's edge and is
// turned about the vertical through the edge's middle, so that matching
// moves the ends of its side across the side by far more than its first
// row of control points lies from the side when the side is long.
#include "operators/surfaces/HevKrMatchingOperator.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GeomLProp_SLProps.hxx>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "operators/surfaces/tests/MatchingTestSupport.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;
constexpr double kDenseMatchPi = 3.14159265358979323846;

KrxKnotVector DenseMatchKnots(int order, int controlPoints) {
    std::vector<double> knots;
    std::vector<int> mults;
    const int spans = controlPoints - order + 1;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

struct DenseMatchCase {
    int along = 0;
    HevKrRefPtr<KrxNurbsDiPar> patch, reference;
    Holder body, referenceBody, edge, referenceEdge;
    TopoDS_Shape referenceTwin, referenceEdgeTwin;

    explicit DenseMatchCase(int controlPoints, double degrees = 5.0) : along(controlPoints) {
        const double length = 10.0 * along / 6.0;
        reference = HevKrMakeRef<KrxNurbsDiPar>(DenseMatchKnots(4, along), DenseMatchKnots(4, 4), 3, false);
        for (int i = 0; i < along; ++i)
            for (int j = 0; j < 4; ++j) {
                const double x = -1.0 + (length + 2.0) * i / (along - 1), y = -8.0 + 8.0 * j / 3.0;
                reference->SetControlPoint(i, j, Krx3DPoint(x, y, -0.012 * y * y + 0.1 * std::sin(0.7 * i) * y * 0.1));
            }
        patch = HevKrMakeRef<KrxNurbsDiPar>(DenseMatchKnots(4, along), DenseMatchKnots(4, 7), 3, false);
        const double turn = degrees * kDenseMatchPi / 180.0;
        for (int i = 0; i < along; ++i)
            for (int j = 0; j < 7; ++j) {
                const double x = length * i / (along - 1) - 0.5 * length, y = 8.0 * j / 6.0;
                const double z = 0.5 + 0.02 * y * y + 0.05 * std::sin(0.8 * i) * y;
                patch->SetControlPoint(i, j, Krx3DPoint(0.5 * length + x * std::cos(turn) - y * std::sin(turn),
                                                        x * std::sin(turn) + y * std::cos(turn), z));
            }
        body = Holder(UtilityTest::SurfaceBody(patch));
        referenceBody = Holder(UtilityTest::SurfaceBody(reference));
        edge = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(patch->GetBoundaryCurve(1))}));
        referenceEdge = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(reference->GetBoundaryCurve(2))}));
        referenceTwin = MatchingTest::TwinOf(referenceBody.Get());
        for (TopExp_Explorer it(referenceTwin, TopAbs_FACE); it.More(); it.Next()) {
            const Handle(Geom_Surface) twin = BRep_Tool::Surface(TopoDS::Face(it.Current()));
            double u0, u1, v0, v1;
            twin->Bounds(u0, u1, v0, v1);
            referenceEdgeTwin = BRepBuilderAPI_MakeEdge(twin->VIso(v1), u0, u1).Edge();
        }
    }
};

// The largest of each deviation over `count` evenly spaced boundary samples,
// then again over 20 samples between the neighbours of the worst angle and
// of the worst curvature.
MatchingTest::EdgeMaxima DenseMatchSearch(const HevKrRefPtr<KrxNurbsDiPar>& result, const DenseMatchCase& c,
                                          int count) {
    const auto samples = MatchingTest::MeasureBoundary(result, 1, c.referenceTwin, count, &c.referenceEdgeTwin);
    MatchingTest::EdgeMaxima worst = MatchingTest::Maxima(samples);
    EXPECT_EQ(worst.onFace, count);
    std::size_t worstAngle = 0, worstCurvature = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].angle > samples[worstAngle].angle) worstAngle = i;
        if (samples[i].curvature > samples[worstCurvature].curvature) worstCurvature = i;
    }
    double su, eu, sv, ev;
    result->GetDomain(su, eu, sv, ev);
    for (const std::size_t at : {worstAngle, worstCurvature}) {
        // The boundary between the two neighbours, as a surface of its own
        // domain's piece: the same side, sampled 21 times.
        const double from = std::max(0.0, (static_cast<double>(at) - 1.0) / (count - 1));
        const double to = std::min(1.0, (static_cast<double>(at) + 1.0) / (count - 1));
        HevKrRefPtr<KrxNurbsDiPar> piece = HevKrMakeRef<KrxNurbsDiPar>(*result);
        if (from > 0.0) piece->Split(su + from * (eu - su), true, 0, nullptr);
        if (to < 1.0) piece->Split(su + to * (eu - su), false, 0, nullptr);
        const auto fine = MatchingTest::Maxima(
            MatchingTest::MeasureBoundary(piece, 1, c.referenceTwin, 21, &c.referenceEdgeTwin));
        worst.distance = std::max(worst.distance, fine.distance);
        worst.angle = std::max(worst.angle, fine.angle);
        worst.curvature = std::max(worst.curvature, fine.curvature);
    }
    return worst;
}

// Largest turn of the matched surface's oriented normal between neighbouring
// boundary samples: near pi where the surface folds back over its side.
double DenseMatchLargestNormalTurn(const HevKrRefPtr<KrxNurbsDiPar>& result, int count) {
    const TopoDS_Face face = MatchingTest::FaceTwinOf(result);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    double su, eu, sv, ev;
    result->GetDomain(su, eu, sv, ev);
    double largest = 0.0;
    gp_Vec previous;
    for (int i = 0; i < count; ++i) {
        GeomLProp_SLProps props(surface, su + (eu - su) * i / (count - 1), sv, 1, 1e-9);
        const gp_Vec normal = props.D1U().Crossed(props.D1V());
        if (i > 0) largest = std::max(largest, normal.Angle(previous));
        previous = normal;
    }
    return largest;
}

struct DenseMatchRow {
    int along;       // control points along the matched side
    double degrees;  // the patch's turn against the reference edge
};

void PrintTo(const DenseMatchRow& row, std::ostream* out) {
    *out << row.along << " along, turned " << row.degrees << " degrees";
}

class MatchingDenseDeviationTest : public ::testing::TestWithParam<DenseMatchRow> {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

TEST_P(MatchingDenseDeviationTest, TheLargestDeviationBetweenTheSamplesMeetsTheTolerances) {
    const DenseMatchRow row = GetParam();
    const DenseMatchCase c(row.along, row.degrees);
    for (int continuity = 1; continuity <= 2; ++continuity) {
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        op->SetInput(c.edge.Get(), c.body.Get(), c.referenceEdge.Get(), c.referenceBody.Get());
        op->Continuity = continuity;
        ASSERT_TRUE(op->Run()) << continuity;
        const HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        const MatchingTest::EdgeMaxima dense = DenseMatchSearch(result, c, 401);
        EXPECT_LT(dense.distance, op->DistanceTolerance) << continuity;
        EXPECT_LT(dense.angle, op->AngleTolerance) << continuity;
        if (continuity >= 2) {
            EXPECT_LT(dense.curvature, op->CurvatureTolerance) << continuity;
        }
        // The surface runs on across its side without folding back.
        EXPECT_LT(DenseMatchLargestNormalTurn(result, 401), 0.1) << continuity;
        // The operator's own measure saw no more than the dense search.
        double d = -1.0, a = -1.0, k = -1.0, g = -1.0;
        op->GetDeviations(d, a, k, g);
        EXPECT_LE(a, dense.angle + 1e-6) << continuity;
    }
}

INSTANTIATE_TEST_SUITE_P(ControlPointsAlongTheSide, MatchingDenseDeviationTest,
                         ::testing::Values(DenseMatchRow{6, 5.0}, DenseMatchRow{12, 5.0}, DenseMatchRow{24, 5.0},
                                           DenseMatchRow{48, 5.0}, DenseMatchRow{24, -20.0},
                                           DenseMatchRow{48, 12.0}),
                         [](const ::testing::TestParamInfo<DenseMatchRow>& info) {
                             return std::to_string(info.param.along) + "AlongTurned" +
                                    (info.param.degrees < 0 ? "Minus" : "") +
                                    std::to_string(static_cast<int>(std::fabs(info.param.degrees)));
                         });

}  // namespace
