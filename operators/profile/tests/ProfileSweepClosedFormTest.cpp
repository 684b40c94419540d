// Sweeps through the profile operator against closed forms: the operator is
// filled as the profile feature fills it, run, and its result body is
// sampled densely by the test and measured against the exact surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "topology/HevKrTopFace.h"

namespace {

using ProfileSweepTest::Circle;
using ProfileSweepTest::CurveBody;
using ProfileSweepTest::Line;
using ProfileSweepTest::Sweep;

// The kernel surfaces of the result body's faces.
std::vector<HevKrRefPtr<KrxNurbsDiPar>> ClosedFormSurfaces(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    HevKrRefPtr<HevKrTopBody> body(result);
    if (!body) return surfaces;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (face && face->GetTrimmedSurface(surface, true) && surface) surfaces.push_back(surface);
    }
    return surfaces;
}

// Points of the surface on an n x n grid of its domain.
std::vector<Krx3DPoint> ClosedFormGrid(const KrxNurbsDiPar& surface, int n) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n};
            Krx3DPoint p;
            Krx3DVector normal;
            surface.EvaluatePointNormalTo(uv, p, normal);
            points.push_back(p);
        }
    }
    return points;
}

// Largest distance of the circle's own points from its radius: what the
// profile brings in before any sweep.
double ClosedFormCircleError(const KrxNurbsMonoForm& circle, const Krx3DPoint& centre, double radius) {
    double worst = 0.0;
    for (int k = 0; k <= 400; ++k) {
        const double t = circle.GetStartParameter() + (circle.GetEndParameter() - circle.GetStartParameter()) * k / 400.0;
        double p[3];
        circle.EvaluateFormRaw(t, false, 0, p);
        worst = std::max(worst, std::fabs(Krx3DPoint(p).DistanceTo(centre) - radius));
    }
    return worst;
}

TEST(ProfileSweepClosedForm, CircleAlongStraightSpineIsCylinder) {
    const double radius = 5.0;
    Sweep sweep;
    // Along X: the frame's secondary direction (Z by default) stays clear
    // of the spine.
    sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    HevKrRefPtr<KrxNurbsMonoForm> circle =
        Circle(Krx3DPoint(0, 0, 0), radius, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    sweep.profile = CurveBody(circle);
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
    EXPECT_EQ(op->errorCode, 0);
    const double allowed = sweep.approxTolerance + ClosedFormCircleError(*circle, Krx3DPoint(0, 0, 0), radius);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ClosedFormSurfaces(result);
    ASSERT_FALSE(surfaces.empty());
    double lowX = 1e30, highX = -1e30, worst = 0.0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        for (const Krx3DPoint& p : ClosedFormGrid(*s, 40)) {
            worst = std::max(worst, std::fabs(std::hypot(p[1], p[2]) - radius));
            lowX = std::min(lowX, p[0]);
            highX = std::max(highX, p[0]);
        }
    }
    EXPECT_LT(worst, allowed);
    EXPECT_NEAR(lowX, 0.0, allowed);
    EXPECT_NEAR(highX, 60.0, allowed);
}

}  // namespace
