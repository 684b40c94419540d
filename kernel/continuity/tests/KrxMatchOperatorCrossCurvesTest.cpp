// The match operator where a single-span, nearby patch hides how the cross
// curves are conditioned: a patch laid over the reference farther than its
// first row lies from its side, and a patch with several spans across the
// side. Measured on the open peer's twins at 41 samples along the edge.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "MatchTestSupport.h"
#include "kernel/continuity/KrxMatchOperator.h"

namespace {

using MatchTest::Shared;

HevKrRefPtr<KrxNurbsDiPar> CrossCurvesHeap(const KrxNurbsDiPar& s) {
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(s));
}

// The skewed patch moved by (0, dy, 0) and, when asked, given inner knots
// across its side (V), so that its cross curves have several spans.
HevKrRefPtr<KrxNurbsDiPar> CrossCurvesPatch(double dy, bool spans) {
    KrxNurbsDiPar patch = MatchTest::SkewedPatch();
    if (spans) {
        patch.InsertKnot(0.25, 1, 1);
        patch.InsertKnot(0.5, 1, 1);
    }
    for (int i = 0; i < patch.GetNumberOfControlPointsU(); ++i)
        for (int j = 0; j < patch.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            patch.GetControlPoint(i, j, p);
            patch.SetControlPoint(i, j, p + Krx3DVector(0.0, dy, 0.0));
        }
    return CrossCurvesHeap(patch);
}

// Smallest cosine, along the matched side (V start), between the matched
// surface's cross derivative and the reference's at its V-end edge (which
// points out of the reference): negative where the surface turns back over
// the reference instead of leaving the edge on the far side.
double CrossCurvesLeavingCosine(const KrxNurbsDiPar& matched, const KrxNurbsDiPar& reference) {
    Handle(Geom_BSplineSurface) a = PatchNets::ToPeer(matched);
    Handle(Geom_BSplineSurface) r = PatchNets::ToPeer(reference);
    double smallest = 1.0;
    for (int k = 0; k <= 40; ++k) {
        const double s = k / 40.0;
        const double u = matched.GetStartU() + (matched.GetEndU() - matched.GetStartU()) * s;
        const double w = reference.GetStartU() + (reference.GetEndU() - reference.GetStartU()) * s;
        GeomLProp_SLProps pa(a, u, matched.GetStartV(), 1, 1e-12), pr(r, w, reference.GetEndV(), 1, 1e-12);
        smallest = std::min(smallest, pa.D1V().Normalized().Dot(pr.D1V().Normalized()));
    }
    return smallest;
}

struct CrossCurvesCase {
    const char* name;
    double dy;  // the patch's shift across the side (negative: over the reference)
    bool spans;
};

void PrintTo(const CrossCurvesCase& c, std::ostream* out) { *out << c.name; }

class MatchOperatorCrossCurves : public ::testing::TestWithParam<CrossCurvesCase> {};

TEST_P(MatchOperatorCrossCurves, MatchedSideLeavesTheEdgeWithTheContinuityAsked) {
    const CrossCurvesCase c = GetParam();
    const HevKrRefPtr<KrxNurbsDiPar> reference = CrossCurvesHeap(MatchTest::Reference());
    const HevKrRefPtr<KrxNurbsDiPar> patch = CrossCurvesPatch(c.dy, c.spans);
    ASSERT_GT(CrossCurvesLeavingCosine(*patch, *reference), 0.9);
    for (int continuity = 1; continuity <= 2; ++continuity) {
        KrxMatchOperator op(Shared(patch.Get()), 1, Shared(reference.Get()), 2, continuity, -1);
        ASSERT_TRUE(op.Run()) << continuity;
        const HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
        ASSERT_TRUE(result);
        const MatchTest::EdgeMeasure after = MatchTest::MeasureAgainstReference(*result, 1, *reference);
        EXPECT_LT(after.distance, 1e-8) << continuity;
        EXPECT_LT(after.angle, 1e-6) << continuity;
        if (continuity == 2) {
            EXPECT_LT(after.curvature, 1e-3);
        }
        EXPECT_GT(CrossCurvesLeavingCosine(*result, *reference), 0.9) << continuity;
    }
}

INSTANTIATE_TEST_SUITE_P(Patches, MatchOperatorCrossCurves,
                         ::testing::Values(CrossCurvesCase{"OverTheReference", -3.0, false},
                                           CrossCurvesCase{"SeveralSpansAcross", 0.0, true},
                                           CrossCurvesCase{"SeveralSpansOverTheReference", -2.5, true}),
                         [](const ::testing::TestParamInfo<CrossCurvesCase>& info) { return info.param.name; });

}  // namespace
