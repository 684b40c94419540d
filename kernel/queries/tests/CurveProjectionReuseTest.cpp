// The curve projection with its check points reused between refinement
// rounds against the projection that projects every check point again: on
// polynomial arcs round a cylinder and a sphere (whose parameter-space fits
// take several rounds) and a curve beside a wavy bicubic, in parameter space
// and in space, normally and along a direction, both must give the same
// curve, and its image must stay within the tolerance of the source curve
// (searched densely along both).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxProjection.h"
#include "kernel/queries/tests/ProjectionTestCurves.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace projection_reuse_test {

using projection_test_curves::ArcPoints;
using projection_test_curves::Polynomial;

struct Case {
    std::string name;
    // Each projection on a surface of its own: a surface's evaluation
    // caches warm up as it is used, and the last bits of what it gives may
    // follow.
    std::function<KrxNurbsDiPar()> make;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    bool uv;
    bool normal;
};

Krx3DPoint Image(const KrxNurbsMonoForm& result, const KrxNurbsDiPar& surface, bool uv, double t) {
    double v[3] = {0.0, 0.0, 0.0};
    result.Evaluate(t, v);
    if (!uv) return Krx3DPoint(v[0], v[1], v[2]);
    Krx3DPoint p;
    surface.EvaluatePointTo(v, p);
    return p;
}

// The largest distance between the image of the parameter-space result at
// the source's parameters and the source point's nearest point on the
// surface (the foot the projection aims at), over a dense sampling.
double Deviation(const KrxNurbsMonoForm& result, KrxNurbsDiPar& surface, const KrxCurve& source) {
    double s0 = 0.0, s1 = 0.0;
    source.GetDomain(s0, s1);
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const double t = s0 + (s1 - s0) * i / 400.0;
        double p[3];
        source.Evaluate(t, p);
        double uv[2] = {0.0, 0.0};
        if (!(surface.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), uv, false) >= 0.0)) return HUGE_VAL;
        Krx3DPoint foot;
        surface.EvaluatePointTo(uv, foot);
        worst = std::max(worst, Image(result, surface, true, t).DistanceTo(foot));
    }
    return worst;
}

HevKrRefPtr<KrxNurbsMonoForm> Project(const Case& c, KrxNurbsDiPar& surface, bool reuse) {
    // The curve copied as well (its evaluation caches are its own).
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*c.curve));
    HevKrRefPtr<KrxProjection> projection =
        HevKrRefPtr<KrxProjection>::Adopt(new KrxProjection(&surface, curve.Get(), true));
    projection->SetModes(c.normal, c.uv, false);
    if (!c.normal) projection->SetDirection(Krx3DVector(0.0, 0.0, -1.0));
    projection->SetCheckPointReuse(reuse);
    if (!projection->Compute()) return HevKrRefPtr<KrxNurbsMonoForm>();
    return projection->GetResult();
}

}  // namespace projection_reuse_test

TEST(CurveProjectionReuse, ReusedCheckPointsGiveTheSameCurve) {
    using projection_reuse_test::ArcPoints;
    using projection_reuse_test::Case;
    using projection_reuse_test::Polynomial;
    const double base[3] = {0.0, 0.0, 0.0}, centre[3] = {0.0, 0.0, -10.0};
    std::vector<Case> cases;
    // Round the cylinder quarter of radius 12, at heights 4 and 30, as one
    // quintic span and as two.
    for (double z : {4.0, 30.0}) {
        cases.push_back({"quintic arc round a cylinder at " + std::to_string(z),
                         [&] { return SurfaceShapes::CylinderQuarter(12.0, 60.0, base); },
                         Polynomial(ArcPoints(12.0, z, 0.05, 1.5, 6), 6), true, true});
        cases.push_back({"two quintic spans round a cylinder at " + std::to_string(z),
                         [&] { return SurfaceShapes::CylinderQuarter(12.0, 60.0, base); },
                         Polynomial(ArcPoints(12.0, z, 0.1, 1.45, 7), 6), true, true});
    }
    // A parallel of the sphere of radius 20 (about (0, 0, -10)) at 30 degrees
    // of latitude, and the same in space.
    const double rho = 20.0 * std::cos(M_PI / 6.0), zs = -10.0 + 20.0 * std::sin(M_PI / 6.0);
    cases.push_back({"parallel of a sphere", [&] { return SurfaceShapes::SphereOctant(20.0, centre); },
                     Polynomial(ArcPoints(rho, zs, 0.1, 1.4, 6), 6), true, true});
    cases.push_back({"parallel of a sphere, in space", [&] { return SurfaceShapes::SphereOctant(20.0, centre); },
                     Polynomial(ArcPoints(rho, zs, 0.1, 1.4, 6), 6), false, true});
    // A cubic a little above a wavy bicubic, projected down and normally.
    const KrxNurbsDiPar wavy = SurfaceShapes::WavyBicubic();
    std::vector<Krx3DPoint> above;
    for (int k = 0; k < 6; ++k) {
        const double uv[2] = {0.1 + 0.16 * k, 0.2 + 0.12 * k + 0.05 * std::sin(2.0 * k)};
        Krx3DPoint p;
        wavy.EvaluatePointTo(uv, p);
        above.emplace_back(p[0], p[1], p[2] + 0.02);
    }
    cases.push_back({"cubic over a wavy bicubic", SurfaceShapes::WavyBicubic, Polynomial(above, 4), true, true});
    cases.push_back(
        {"cubic over a wavy bicubic, along -z", SurfaceShapes::WavyBicubic, Polynomial(above, 4), true, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar first = c.make(), second = c.make();
        const HevKrRefPtr<KrxNurbsMonoForm> again = projection_reuse_test::Project(c, first, false);
        const HevKrRefPtr<KrxNurbsMonoForm> reused = projection_reuse_test::Project(c, second, true);
        ASSERT_TRUE(again);
        ASSERT_TRUE(reused);
        ASSERT_EQ(reused->GetNumberOfControlPoints(), again->GetNumberOfControlPoints());
        ASSERT_EQ(reused->GetDimension(), again->GetDimension());
        const KrxKnotVector& ka = again->GetKnotVectorConst();
        const KrxKnotVector& kr = reused->GetKnotVectorConst();
        ASSERT_EQ(kr.GetNumberOfKnots(), ka.GetNumberOfKnots());
        for (int k = 0; k < ka.GetNumberOfKnots(); ++k) EXPECT_EQ(kr.GetKnot(k), ka.GetKnot(k));
        for (int j = 0; j < again->GetNumberOfControlPoints(); ++j) {
            std::vector<double> a, r;
            again->GetControlPoint(0, j, a);
            reused->GetControlPoint(0, j, r);
            ASSERT_EQ(r.size(), a.size());
            for (std::size_t q = 0; q < a.size(); ++q) EXPECT_EQ(r[q], a[q]) << j;
        }
        // In parameter space the fit follows the source's parameters: its
        // image keeps within the projection's tolerance (0.001) of the feet.
        if (c.normal && c.uv) {
            KrxNurbsDiPar measured = c.make();
            const double d = projection_reuse_test::Deviation(*reused, measured, *c.curve);
            EXPECT_LT(d, 0.001) << d;
        }
    }
}
