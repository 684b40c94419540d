// The curve projection into a surface's parameters with each refinement
// round fitted from the knots the round before ended with, against the
// projection that fits every round from the source's own knots: on
// polynomial arcs along parallels of a sphere (from near the pole down to
// low latitudes), round a cylinder at several heights and starting anywhere
// along the turn, and on a curve beside a wavy bicubic, both must give a
// curve whose image keeps within the projection's tolerance of the source's
// feet on the surface (searched densely along the source, then refined
// where largest), and so lie within twice it of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxProjection.h"
#include "kernel/queries/tests/ProjectionTestCurves.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace projection_refit_test {

using projection_test_curves::ArcPoints;
using projection_test_curves::Polynomial;

struct Case {
    std::string name;
    std::function<KrxNurbsDiPar()> make;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
};

Krx3DPoint Image(const KrxNurbsMonoForm& uv, const KrxNurbsDiPar& surface, double t) {
    double v[3] = {0.0, 0.0, 0.0};
    uv.Evaluate(t, v);
    Krx3DPoint p;
    surface.EvaluatePointTo(v, p);
    return p;
}

// The distance between the image at t and the source point's nearest point
// on the surface; infinite where the surface gives no foot.
double GapAt(const KrxNurbsMonoForm& uv, KrxNurbsDiPar& surface, const KrxCurve& source, double t) {
    double p[3];
    source.Evaluate(t, p);
    double q[2] = {0.0, 0.0};
    if (!(surface.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), q, false) >= 0.0)) return HUGE_VAL;
    Krx3DPoint foot;
    surface.EvaluatePointTo(q, foot);
    return Image(uv, surface, t).DistanceTo(foot);
}

// The largest such distance: 1000 samples, then a golden-section search
// about the largest three.
double Deviation(const KrxNurbsMonoForm& uv, KrxNurbsDiPar& surface, const KrxCurve& source) {
    double s0 = 0.0, s1 = 0.0;
    source.GetDomain(s0, s1);
    const int n = 1000;
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i <= n; ++i) {
        const double t = s0 + (s1 - s0) * i / n;
        at.emplace_back(GapAt(uv, surface, source, t), t);
    }
    std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    double worst = at.front().first;
    const double h = (s1 - s0) / n;
    for (int k = 0; k < 3; ++k) {
        double a = std::max(s0, at[std::size_t(k)].second - h), b = std::min(s1, at[std::size_t(k)].second + h);
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        for (int it = 0; it < 40; ++it) {
            const double x1 = b - g * (b - a), x2 = a + g * (b - a);
            if (GapAt(uv, surface, source, x1) > GapAt(uv, surface, source, x2)) {
                b = x2;
            } else {
                a = x1;
            }
        }
        worst = std::max(worst, GapAt(uv, surface, source, 0.5 * (a + b)));
    }
    return worst;
}

HevKrRefPtr<KrxNurbsMonoForm> Project(const Case& c, KrxNurbsDiPar& surface, bool refit) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*c.curve));
    HevKrRefPtr<KrxProjection> projection =
        HevKrRefPtr<KrxProjection>::Adopt(new KrxProjection(&surface, curve.Get(), true));
    projection->SetModes(true, true, false);
    projection->SetRefitFromLastKnots(refit);
    if (!projection->Compute()) return HevKrRefPtr<KrxNurbsMonoForm>();
    return projection->GetResult();
}

}  // namespace projection_refit_test

TEST(CurveProjectionRefit, RefittedFromTheLastKnotsKeepsWithinTheTolerance) {
    using projection_refit_test::ArcPoints;
    using projection_refit_test::Case;
    using projection_refit_test::Polynomial;
    const double base[3] = {0.0, 0.0, 0.0}, centre[3] = {0.0, 0.0, -10.0};
    std::vector<Case> cases;
    // Parallels of the sphere of radius 20 from 85 degrees of latitude (a
    // ring a little way from the pole) down to 20, as one quintic span, two
    // and three, and as cubics, starting at several longitudes.
    struct Parallel {
        double latitude, a0, a1;
        int points, order;
    } parallels[] = {{85.0, 0.1, 1.4, 6, 6},  {80.0, 0.05, 1.5, 7, 6}, {70.0, 0.3, 1.2, 8, 6},
                     {60.0, 0.1, 1.4, 6, 4},  {45.0, 0.02, 1.55, 9, 4}, {41.8, 0.6, 1.5, 6, 6},
                     {30.0, 0.1, 0.9, 7, 6},  {20.0, 0.2, 1.45, 10, 4}};
    for (const Parallel& p : parallels) {
        const double b = p.latitude * M_PI / 180.0;
        const double rho = 20.0 * std::cos(b), z = -10.0 + 20.0 * std::sin(b);
        cases.push_back({"parallel at " + std::to_string(p.latitude) + " from " + std::to_string(p.a0) + ", " +
                             std::to_string(p.points) + " points of order " + std::to_string(p.order),
                         [&] { return SurfaceShapes::SphereOctant(20.0, centre); },
                         Polynomial(ArcPoints(rho, z, p.a0, p.a1, p.points), p.order)});
    }
    // Round the cylinder quarter of radius 12 at heights 1 to 50.
    for (double z : {1.0, 4.0, 17.0, 50.0}) {
        cases.push_back({"arc round a cylinder at " + std::to_string(z),
                         [&] { return SurfaceShapes::CylinderQuarter(12.0, 60.0, base); },
                         Polynomial(ArcPoints(12.0, z, 0.05 + 0.01 * z, 1.5, 7), 6)});
    }
    // A cubic a little above a wavy bicubic.
    const KrxNurbsDiPar wavy = SurfaceShapes::WavyBicubic();
    std::vector<Krx3DPoint> above;
    for (int k = 0; k < 7; ++k) {
        const double uv[2] = {0.08 + 0.14 * k, 0.15 + 0.11 * k + 0.06 * std::sin(2.0 * k)};
        Krx3DPoint p;
        wavy.EvaluatePointTo(uv, p);
        above.emplace_back(p[0], p[1], p[2] + 0.01);
    }
    cases.push_back({"cubic over a wavy bicubic", SurfaceShapes::WavyBicubic, Polynomial(above, 4)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar first = c.make(), second = c.make();
        const HevKrRefPtr<KrxNurbsMonoForm> plain = projection_refit_test::Project(c, first, false);
        const HevKrRefPtr<KrxNurbsMonoForm> refit = projection_refit_test::Project(c, second, true);
        ASSERT_TRUE(plain);
        ASSERT_TRUE(refit);
        ASSERT_EQ(refit->GetDimension(), 2);
        // The refitted curve runs over the source's parameters, as the plain.
        EXPECT_EQ(refit->GetStartParameter(), plain->GetStartParameter());
        EXPECT_EQ(refit->GetEndParameter(), plain->GetEndParameter());
        KrxNurbsDiPar measured = c.make();
        const double dPlain = projection_refit_test::Deviation(*plain, measured, *c.curve);
        const double dRefit = projection_refit_test::Deviation(*refit, measured, *c.curve);
        EXPECT_LT(dPlain, 0.001) << dPlain;
        EXPECT_LT(dRefit, 0.001) << dRefit;
        // The two images against each other, densely: each within the
        // tolerance of the same feet, within twice it of each other.
        double apart = 0.0;
        const double t0 = refit->GetStartParameter(), t1 = refit->GetEndParameter();
        for (int i = 0; i <= 2000; ++i) {
            const double t = t0 + (t1 - t0) * i / 2000.0;
            apart = std::max(apart, projection_refit_test::Image(*refit, measured, t)
                                        .DistanceTo(projection_refit_test::Image(*plain, measured, t)));
        }
        EXPECT_LT(apart, 0.002) << apart;
    }
}
