// The fill's position figure against a brute-force measurement twenty times
// denser than its own sampling, apart from the operator: each side's points
// projected by OpenCASCADE onto the result's border line along it, and that
// border's points onto the side, 900 samples each way per side with a
// golden-section search around the largest. The figure must be that largest
// distance (within 1 %, never below it beyond rounding) on boundaries the
// measurement was not tuned on: bowed cubics, the dome's hole, and waved
// sides of 1 to 8 spans round quadrilaterals of two shapes.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <string>

#include "operators/segments/tests/HFillFreeBoundaries.h"
#include "operators/segments/tests/HFillTestSupport.h"
#include "testing/KrxGoldenSection.h"
#include "testing/KrxTestCurves.h"
#include "testing/OrvaneOcctTwins.h"

using namespace HFillTest;

namespace dense_measure {

// Distance of p from the curve (every foot OpenCASCADE finds, and the ends).
double CurveDistance(const gp_Pnt& p, const Handle(Geom_Curve) & c) {
    double d = std::min(p.Distance(c->Value(c->FirstParameter())), p.Distance(c->Value(c->LastParameter())));
    GeomAPI_ProjectPointOnCurve foot(p, c);
    if (foot.NbPoints() > 0) d = std::min(d, foot.LowerDistance());
    return d;
}

// The largest distance of a's points from b: 900 samples, then golden
// sections between the neighbours of the largest one.
double LargestFrom(const Handle(Geom_Curve) & a, const Handle(Geom_Curve) & b) {
    const double t0 = a->FirstParameter(), t1 = a->LastParameter();
    return -KrxGoldenSection::ScannedMinimum([&](double t) { return -CurveDistance(a->Value(t), b); }, t0, t1, 900,
                                             40);
}

// The largest distance between each side and the border line of the patch
// along it (the border whose middle lies nearest the side's), both ways.
double DenseBorderMiss(const std::vector<Handle(Geom_BSplineCurve)>& sides, const Handle(Geom_BSplineSurface) & patch) {
    double u0, u1, v0, v1;
    patch->Bounds(u0, u1, v0, v1);
    const Handle(Geom_Curve) border[4] = {patch->UIso(u0), patch->UIso(u1), patch->VIso(v0), patch->VIso(v1)};
    double largest = 0.0;
    for (const Handle(Geom_BSplineCurve)& side : sides) {
        const gp_Pnt middle = side->Value(0.5 * (side->FirstParameter() + side->LastParameter()));
        int nearest = 0;
        for (int k = 1; k < 4; ++k) {
            if (CurveDistance(middle, border[k]) < CurveDistance(middle, border[nearest])) nearest = k;
        }
        largest = std::max({largest, LargestFrom(side, border[nearest]), LargestFrom(border[nearest], side)});
    }
    return largest;
}

struct DenseCase {
    std::string name;
    Handles bodies;
    std::vector<Handle(Geom_BSplineCurve)> twins;
};

std::vector<DenseCase> DenseCases() {
    std::vector<DenseCase> cases;
    const std::vector<double> quad{0, 0, 0, 100, 0, 6, 110, 80, -4, -5, 75, 9};
    // A narrow, skewed hole of its own: long sides against short ones.
    const std::vector<double> skew{0, 0, 0, 60, 12, -3, 75, 40, 8, 10, 30, 2};
    cases.push_back({"bowed cubics", {}, {}});
    {
        HFillFree::Boundary b = HFillFree::MakeBoundary(0.12, 1, 0.0, quad);
        cases.back().bodies = b.bodies;
        cases.back().twins = b.twins;
    }
    for (int spans : {1, 2, 3, 5, 8, 16}) {
        for (int shape = 0; shape < 2; ++shape) {
            HFillFree::Boundary b = HFillFree::MakeBoundary(shape ? 0.06 : 0.1, spans, shape ? 0.8 : 1.5,
                                                            shape ? skew : quad);
            cases.push_back({std::string(shape ? "skewed" : "waved") + ", " + std::to_string(spans) + " spans",
                             b.bodies, b.twins});
        }
    }
    // Conics (rational quadratics) bowed out of their chords and lifted: a
    // polynomial patch meets them only within its fit.
    for (double weight : {0.6, 0.85}) {
        DenseCase c{weight < 0.7 ? "conics, weight 0.6" : "conics, weight 0.85", {}, {}};
        for (int side = 0; side < 4; ++side) {
            const double* a = &quad[3 * side];
            const double* b = &quad[3 * ((side + 1) % 4)];
            const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
            const double away[2] = {mid[0] - 51.25, mid[1] - 38.75};
            const double n = std::hypot(away[0], away[1]);
            const double w = side % 2 ? weight : 1.1 - 0.5 * weight;
            const double top[3] = {mid[0] + 12.0 * away[0] / n, mid[1] + 12.0 * away[1] / n, mid[2] + 3.0 - side};
            const std::vector<double> values{a[0], a[1], a[2], 1.0, w * top[0], w * top[1], w * top[2], w,
                                             b[0], b[1], b[2], 1.0};
            HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
                new KrxNurbsMonoForm(values, KrxTestCurves::UniformKnots(3, 3), 4, 1, true));
            c.bodies.push_back(CurveBody(curve));
            c.twins.push_back(OrvaneOcctTwins::CurveTwin(*curve));
        }
        cases.push_back(c);
    }
    static const DomeHole hole = MakeDomeHole();
    Handle(Geom_BSplineSurface) middle = OrvaneOcctTwins::SurfaceTwin(hole.middle);
    cases.push_back({"dome hole",
                     hole.boundaries,
                     {Handle(Geom_BSplineCurve)::DownCast(middle->VIso(0.0)),
                      Handle(Geom_BSplineCurve)::DownCast(middle->UIso(1.0)),
                      Handle(Geom_BSplineCurve)::DownCast(middle->VIso(1.0)),
                      Handle(Geom_BSplineCurve)::DownCast(middle->UIso(0.0))}});
    return cases;
}

}  // namespace dense_measure

using namespace dense_measure;

TEST(HFillDenseMeasure, ThePositionFigureIsTheLargestDistanceOfADenseSearch) {
    for (const DenseCase& c : DenseCases()) {
        SCOPED_TRACE(c.name);
        auto fill = MakeFill(c.bodies, {0, 0, 0, 0});
        fill->SetTolerances(0.001, NewNormalTolerance(), 0.1, 0.1);
        fill->Run();
        HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        double position = -1.0, tangent = 0.0, curvature = 0.0, fourth = 0.0;
        fill->GetDeviations(&position, &tangent, &curvature, &fourth);
        const double dense = DenseBorderMiss(c.twins, OrvaneOcctTwins::SurfaceTwin(*patch));
        // Rounding of the two evaluations and projections apart.
        const double rounding = 1e-9;
        EXPECT_GE(position, 0.99 * dense - rounding) << "dense " << dense;
        EXPECT_LE(position, 1.01 * dense + rounding) << "dense " << dense;
    }
}
