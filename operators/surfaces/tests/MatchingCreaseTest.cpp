// Tangent matching across a crease: a wall that meets a roof along a shared
// edge at about 55 degrees, matched G1 to the roof as the control-point
// modelling's matching runs it. The condition turns the wall's legs at the
// edge; the wall's other boundaries, its extent along the edge and the
// shape of its cross sections must stay as they were where the condition
// does not need them changed. Measured on the result itself: the side edges
// against their planes, the far boundary against the input, the extent by
// dense sampling, inflections by brute force along 41 iso-curves across, the
// angle across the edge densely on the border's OpenCASCADE twins.
#include "operators/surfaces/HevKrMatchingOperator.h"

#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "operators/surfaces/tests/MatchingTestSupport.h"
#include "testing/KrxGoldenSection.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;
constexpr double kCreasePi = 3.14159265358979323846;
constexpr double kCreaseTolerance = 0.01;
constexpr double kCreaseAngle = 0.00872664626;

// Bicubic on uniform knots, 6 x 6, control point (i, j) at the closed form
// at (i / 5, j / 5).
HevKrRefPtr<KrxNurbsDiPar> CreaseSampled(const std::function<Krx3DPoint(double, double)>& f) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxTestCurves::UniformKnots(4, 6), KrxTestCurves::UniformKnots(4, 6), 3,
                                         false);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            s->SetControlPoint(i, j, f(i / 5.0, j / 5.0));
        }
    }
    return s;
}

HevKrRefPtr<KrxNurbsDiPar> Roof() {
    return CreaseSampled([](double u, double v) {
        const double s = std::sin(kCreasePi * u);
        return Krx3DPoint(100 * u, (40 + 6 * s) * v, 6 * v * s + 2 * std::sin(kCreasePi * v) * s);
    });
}

HevKrRefPtr<KrxNurbsDiPar> Wall() {
    return CreaseSampled([](double u, double v) {
        const double s = std::sin(kCreasePi * u);
        return Krx3DPoint(100 * u, 40 + 6 * s + 20 * v, 6 * s - 30 * v);
    });
}

Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

double LargestOver(const std::function<double(double)>& f) {
    return -KrxGoldenSection::ScannedMinimum([&](double t) { return -f(t); }, 0.0, 1.0, 400, 40);
}

// Inflections of the iso-curve across at u, by brute force: the signed
// curvature about the dominant binormal from second differences of 801
// surface points, its sign changes where it is measurably off zero.
int InflectionsAcross(const KrxNurbsDiPar& s, double u) {
    const int n = 800;
    std::vector<Krx3DPoint> p;
    for (int k = 0; k <= n; ++k) {
        p.push_back(At(s, u, static_cast<double>(k) / n));
    }
    std::vector<Krx3DVector> b;
    Krx3DVector dominant(0, 0, 0);
    double largest = 0.0, length = 0.0;
    for (int k = 1; k < n; ++k) {
        const Krx3DVector d1 = (p[k + 1] - p[k - 1]) * 0.5;
        const Krx3DVector d2 = p[k + 1] - p[k] * 2.0 + Krx3DVector(p[k - 1][0], p[k - 1][1], p[k - 1][2]);
        const double speed = d1.Length();
        const Krx3DVector binormal = d1.Cross(d2) * (1.0 / (speed * speed * speed));
        b.push_back(binormal);
        largest = std::max(largest, binormal.Length());
        dominant = dominant + (binormal.Dot(dominant) < 0.0 ? -binormal : binormal);
        length += p[k].DistanceTo(p[k - 1]);
    }
    if (!(dominant.Length() > 0.0)) return 0;
    dominant.Normalize();
    const double floor = std::max(1e-3 * largest, 1e-5 / length);
    int changes = 0, sign = 0;
    for (const Krx3DVector& binormal : b) {
        const double k = binormal.Dot(dominant);
        if (std::fabs(k) <= floor) continue;
        const int now = k > 0 ? 1 : -1;
        if (sign != 0 && now != sign) ++changes;
        sign = now;
    }
    return changes;
}

// The wall matched to the roof as the control-point modelling runs it.
HevKrRefPtr<KrxNurbsDiPar> MatchWallToRoof(const HevKrRefPtr<KrxNurbsDiPar>& wall,
                                           const HevKrRefPtr<KrxNurbsDiPar>& roof, double& reportedDistance,
                                           double& reportedAngle) {
    Holder wallBody(UtilityTest::SurfaceBody(wall));
    Holder roofBody(UtilityTest::SurfaceBody(roof));
    Holder wallEdge(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(wall->GetBoundaryCurve(1))}));
    Holder roofEdge(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(roof->GetBoundaryCurve(2))}));
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
    op->SetInput(wallEdge.Get(), wallBody.Get(), roofEdge.Get(), roofBody.Get());
    op->Continuity = 1;
    op->MatchMaxContinuity = false;
    op->BlendOption = -1;
    op->SetExactG1(0, 0);
    op->ParamFlag = 0;
    op->SetTolerances(kCreaseTolerance, kCreaseAngle, 0.1, kCreaseAngle);
    op->SetToleranceMode(0, 0);
    op->SetLongOrderMode(0);
    op->SetCrossOrder(0, 0);
    op->SetInside(false, 0, 0, 1, nullptr);
    op->SetEdgeModes(0, 0);
    op->NumberOfIterations = 0;
    if (!op->Run()) return HevKrRefPtr<KrxNurbsDiPar>();
    double curvature = 0.0, g3 = 0.0;
    op->GetDeviations(reportedDistance, reportedAngle, curvature, g3);
    return op->GetResult();
}

class MatchingCrease : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace

TEST_F(MatchingCrease, TheWallLeavesTheRoofTangentiallyAndKeepsItsSidesAndShape) {
    const HevKrRefPtr<KrxNurbsDiPar> roof = Roof();
    const HevKrRefPtr<KrxNurbsDiPar> wall = Wall();
    double reportedDistance = -1.0, reportedAngle = -1.0;
    const HevKrRefPtr<KrxNurbsDiPar> matched = MatchWallToRoof(wall, roof, reportedDistance, reportedAngle);
    ASSERT_TRUE(matched);

    // Tangent across the edge, densely on the twins: the normals of the
    // result and of the roof at the shared edge.
    const Handle(Geom_Surface) matchedTwin = BRep_Tool::Surface(MatchingTest::FaceTwinOf(matched));
    const Handle(Geom_Surface) roofTwin = BRep_Tool::Surface(MatchingTest::FaceTwinOf(roof));
    // The foot of a point of the matched edge on the roof's edge: dense
    // samples refined by golden section.
    auto footOnRoof = [&](double u, double& at) {
        const Krx3DPoint p = At(*matched, u, 0.0);
        return KrxGoldenSection::ScannedMinimum([&](double w) { return p.DistanceTo(At(*roof, w, 1.0)); }, 0.0, 1.0,
                                                200, 60, &at);
    };
    auto angleAt = [&](double u) {
        double w = 0.0;
        footOnRoof(u, w);
        GeomLProp_SLProps a(matchedTwin, u, 0.0, 1, 1e-9);
        GeomLProp_SLProps b(roofTwin, w, 1.0, 1, 1e-9);
        const gp_Vec n(a.Normal().XYZ()), m(b.Normal().XYZ());
        return std::atan2(n.Crossed(m).Magnitude(), std::fabs(n.Dot(m)));
    };
    const double angle = LargestOver(angleAt);
    const double distance = LargestOver([&](double u) {
        double w = 0.0;
        return footOnRoof(u, w);
    });
    EXPECT_LE(angle, kCreaseAngle);
    EXPECT_LE(distance, kCreaseTolerance);
    // The figures the matching reports are those measured, not below them.
    EXPECT_GE(reportedAngle, angle - std::max(1e-9, 1e-6 * angle));
    EXPECT_LE(reportedAngle, std::max(1.01 * angle, angle + 1e-9));
    EXPECT_GE(reportedDistance, distance - 1e-9);
    EXPECT_LE(reportedDistance, std::max(1.01 * distance, distance + 1e-9));

    // The side edges stay in their planes x = 0 and x = 100, the far boundary
    // where it was, and the wall within its extent along the edge.
    const double side0 = LargestOver([&](double v) { return std::fabs(At(*matched, 0.0, v)[0]); });
    const double side1 = LargestOver([&](double v) { return std::fabs(At(*matched, 1.0, v)[0] - 100.0); });
    const double far = LargestOver([&](double u) { return At(*matched, u, 1.0).DistanceTo(At(*wall, u, 1.0)); });
    EXPECT_LE(side0, kCreaseTolerance);
    EXPECT_LE(side1, kCreaseTolerance);
    EXPECT_LE(far, kCreaseTolerance);
    double low = 1e300, high = -1e300;
    for (int i = 0; i <= 200; ++i) {
        for (int j = 0; j <= 50; ++j) {
            const double x = At(*matched, i / 200.0, j / 50.0)[0];
            low = std::min(low, x);
            high = std::max(high, x);
        }
    }
    EXPECT_GE(low, -kCreaseTolerance);
    EXPECT_LE(high, 100.0 + kCreaseTolerance);

    // No cross section gains an inflection that neither input has.
    for (int k = 0; k <= 40; ++k) {
        const double u = k / 40.0;
        const int before = std::max(InflectionsAcross(*wall, u), InflectionsAcross(*roof, u));
        EXPECT_LE(InflectionsAcross(*matched, u), before) << "u " << u;
    }
}
