// The blend's rail mode: value mode cuts the blend to a fixed width measured
// across it from the near rail; every failure leaves the result list alone.
// Lengths and distances are measured here by dense sampling of the surfaces
// and, for the section lengths, by OpenCASCADE as a peer, independently of
// the kernel's length and distance operators.
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/tests/FreshFactoryTest.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/OrvaneOcctTwins.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

HevKrRefPtr<HevKrConfig> RailConfig() { return HevKrMakeRef<HevKrConfig>(3, 10); }

// A curved strip: cubic across (first parameter, width `width`, arched up
// by `arch`), quadratic along (second parameter, 30 long, bent sideways).
HevKrRefPtr<KrxNurbsDiPar> RailStrip(double width, double arch) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                         false);
    const double lift[4] = {0.0, arch, arch, 0.0};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double along = 15.0 * j;
            s->SetControlPoint(i, j, Krx3DPoint(width * i / 3.0 + (j == 1 ? 2.0 : 0.0), along, lift[i] + 0.5 * j));
        }
    }
    return s;
}

Krx3DPoint RailAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

double RailGap(const Krx3DPoint& a, const Krx3DPoint& b) {
    return std::sqrt((a.GetX() - b.GetX()) * (a.GetX() - b.GetX()) + (a.GetY() - b.GetY()) * (a.GetY() - b.GetY()) + (a.GetZ() - b.GetZ()) * (a.GetZ() - b.GetZ()));
}

// Polyline length of the iso-curve across the surface at the fraction f of
// the second parameter.
double CrossLength(const KrxNurbsDiPar& s, double f) {
    const double v = s.GetStartV() + f * (s.GetEndV() - s.GetStartV());
    const int n = 4000;
    double length = 0.0;
    Krx3DPoint last = RailAt(s, s.GetStartU(), v);
    for (int k = 1; k <= n; ++k) {
        const Krx3DPoint p = RailAt(s, s.GetStartU() + k * (s.GetEndU() - s.GetStartU()) / n, v);
        length += RailGap(last, p);
        last = p;
    }
    return length;
}

// Brute-force distance from a point to the side of the surface where the
// first parameter is u (a dense sample along the second parameter, refined
// around the best sample).
double DistanceToSide(const KrxNurbsDiPar& s, double u, const Krx3DPoint& p) {
    const int n = 2000;
    double best = std::numeric_limits<double>::max();
    int bestK = 0;
    for (int k = 0; k <= n; ++k) {
        const double d = RailGap(p, RailAt(s, u, s.GetStartV() + k * (s.GetEndV() - s.GetStartV()) / n));
        if (d < best) best = d, bestK = k;
    }
    const double h = (s.GetEndV() - s.GetStartV()) / n;
    const double centre = s.GetStartV() + bestK * h;
    for (int k = -200; k <= 200; ++k) {
        const double v = std::clamp(centre + k * h / 100.0, s.GetStartV(), s.GetEndV());
        best = std::min(best, RailGap(p, RailAt(s, u, v)));
    }
    return best;
}

void ExpectUntouched(const HevKrTopBlendOperator::SurfaceList& surfaces,
                     const std::vector<KrxNurbsDiPar*>& before) {
    ASSERT_EQ(surfaces.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(surfaces[i].Get(), before[i]);
}

}  // namespace

// Each test starts without a topology factory; geometric mode makes one.
class BlendRailModeTest : public UtilityTest::FreshFactoryTest {};

// Value mode on blends of several widths, near side at either end: every
// section across the result is as long as the offset, the near side is the
// original near rail, and the result's near side is not moved.
TEST_F(BlendRailModeTest, ValueModeCutsEverySectionToTheOffset) {
    struct Case {
        std::string name;
        double width;
        int mode1, mode2;
        double value1, value2;
        bool withTolerance;
    };
    const std::vector<Case> cases = {
        {"near side at the start, 20 wide", 20.0, 0, 2, 7.0, 5.0, false},
        {"near side at the end, 20 wide", 20.0, 2, 0, 5.0, 7.0, false},
        {"fit to the tolerance", 20.0, 0, 2, 7.0, 5.0, true},
        {"blend narrower than the offset", 4.0, 0, 2, 7.0, 5.0, false},
        {"rails closer than 1", 0.5, 2, 0, 0.8, 7.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double offset = c.mode1 >= 1 ? c.value1 : c.value2;
        const bool nearAtEnd = c.mode1 >= 1;
        HevKrTopBlendOperator blend(RailConfig());
        blend.SetBoundaryOffsets(c.mode1, c.value1, c.mode2, c.value2, c.withTolerance);
        const HevKrRefPtr<KrxNurbsDiPar> original = RailStrip(c.width, 0.4 * c.width);
        HevKrTopBlendOperator::SurfaceList surfaces{original};
        ASSERT_TRUE(blend.ApplyRailMode(surfaces));
        ASSERT_EQ(surfaces.size(), 1u);
        ASSERT_TRUE(surfaces.front());
        ASSERT_NE(surfaces.front().Get(), original.Get());
        const KrxNurbsDiPar& result = *surfaces.front();
        const double nearU = nearAtEnd ? original->GetEndU() : original->GetStartU();
        const double resultNearU = nearAtEnd ? result.GetEndU() : result.GetStartU();
        const double tolerance = blend.approximationTolerance;
        ASSERT_FALSE(result.IsRational());
        const Handle(Geom_BSplineSurface) peer = OrvaneOcctTwins::SurfaceTwin(result);
        for (int k = 0; k < 20; ++k) {
            const double f = (k + 0.5) / 20.0;
            EXPECT_NEAR(CrossLength(result, f), offset, tolerance) << "station " << k;
            const Handle(Geom_Curve) across = peer->VIso(result.GetStartV() + f * (result.GetEndV() - result.GetStartV()));
            GeomAdaptor_Curve adaptor(across);
            EXPECT_NEAR(GCPnts_AbscissaPoint::Length(adaptor), offset, tolerance) << "station " << k;
            const Krx3DPoint nearPoint =
                RailAt(result, resultNearU, result.GetStartV() + f * (result.GetEndV() - result.GetStartV()));
            EXPECT_LT(DistanceToSide(*original, nearU, nearPoint), tolerance) << "station " << k;
        }
    }
}

// Within the original blend the cut surface lies on the original: its far
// side lies on the original surface at the offset from the near rail.
TEST_F(BlendRailModeTest, TheFarSideLiesOnTheOriginalBlend) {
    HevKrTopBlendOperator blend(RailConfig());
    blend.SetBoundaryOffsets(0, 7.0, 2, 5.0, false);
    const HevKrRefPtr<KrxNurbsDiPar> original = RailStrip(20.0, 8.0);
    HevKrTopBlendOperator::SurfaceList surfaces{original};
    ASSERT_TRUE(blend.ApplyRailMode(surfaces));
    const KrxNurbsDiPar& result = *surfaces.front();
    for (int k = 0; k < 10; ++k) {
        const double f = (k + 0.5) / 10.0;
        const Krx3DPoint far = RailAt(result, result.GetEndU(), result.GetStartV() + f * (result.GetEndV() - result.GetStartV()));
        // Brute force over the original's parameter box.
        double best = std::numeric_limits<double>::max();
        double bestU = 0.0, bestV = 0.0;
        const int n = 200;
        for (int a = 0; a <= n; ++a) {
            for (int b = 0; b <= n; ++b) {
                const double u = double(a) / n, v = double(b) / n;
                const double d = RailGap(far, RailAt(*original, u, v));
                if (d < best) best = d, bestU = u, bestV = v;
            }
        }
        for (int a = -20; a <= 20; ++a) {
            for (int b = -20; b <= 20; ++b) {
                const double u = std::clamp(bestU + a * 0.0005, 0.0, 1.0), v = std::clamp(bestV + b * 0.0005, 0.0, 1.0);
                best = std::min(best, RailGap(far, RailAt(*original, u, v)));
            }
        }
        EXPECT_LT(best, blend.approximationTolerance) << "station " << k;
    }
}

// Cases where the rail mode cannot be applied: false, and the list holds
// the very surfaces it held before.
TEST_F(BlendRailModeTest, UnusableInputLeavesTheListUnchanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto degenerate = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001),
                                                  KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) degenerate->SetControlPoint(i, j, Krx3DPoint(1.0, 2.0, 3.0));
    HevKrRefPtr<KrxNurbsDiPar> broken = RailStrip(20.0, 8.0);
    broken->SetControlPoint(2, 1, Krx3DPoint(nan, 0.0, 0.0));
    struct Case {
        std::string name;
        int mode1, mode2;
        double value1, value2;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    };
    const std::vector<Case> cases = {
        {"no surface", 0, 2, 5.0, 5.0, {}},
        {"two surfaces", 0, 2, 5.0, 5.0, {RailStrip(20.0, 8.0), RailStrip(20.0, 8.0)}},
        {"geometric mode, near side at the end", 1, 0, 5.0, 5.0, {RailStrip(20.0, 8.0)}},
        {"geometric mode, near side at the start", 0, 1, 5.0, 5.0, {RailStrip(20.0, 8.0)}},
        {"NaN offset", 2, 0, nan, 5.0, {RailStrip(20.0, 8.0)}},
        {"negative offset", 0, 2, 5.0, -5.0, {RailStrip(20.0, 8.0)}},
        {"zero offset", 2, 0, 0.0, 5.0, {RailStrip(20.0, 8.0)}},
        {"infinite offset", 2, 0, std::numeric_limits<double>::infinity(), 5.0, {RailStrip(20.0, 8.0)}},
        {"surface collapsed to a point", 0, 2, 5.0, 5.0, {degenerate}},
        {"surface with a NaN control point", 0, 2, 5.0, 5.0, {broken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrTopBlendOperator blend(RailConfig());
        blend.SetBoundaryOffsets(c.mode1, c.value1, c.mode2, c.value2, false);
        HevKrTopBlendOperator::SurfaceList surfaces = c.surfaces;
        std::vector<KrxNurbsDiPar*> before;
        for (const auto& s : surfaces) before.push_back(s.Get());
        EXPECT_FALSE(blend.ApplyRailMode(surfaces));
        ExpectUntouched(surfaces, before);
    }
}
