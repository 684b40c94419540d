// A crowned flange continuing a gently bent panel must be fair: its normal
// curvature across the flange follows the crowning and the panel, without
// ripples along the flange. Measured on OpenCASCADE twins of the result.
#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrTopBody.h"

namespace {

using namespace FlangeCurvesTestSupport;

constexpr double kFairPi = 3.14159265358979323846;

// A bicubic panel over x in [0, 40], y in [-20, 0], bent across y (z grows
// with (y + 20)^2) and along x (with (x - 20)^2).
HevKrRefPtr<KrxNurbsDiPar> FairPanel() {
    return HeightPanel([](double x, double y) { return 0.01 * (y + 20.0) * (y + 20.0) + 0.008 * (x - 20.0) * (x - 20.0); });
}

struct FairSetup {
    double crowning = 60.0;  // 0: no over-crowning
    int angleMode = 2;
    int continuity = 1;
    bool startSide = false;  // the flange on the panel's V-start boundary y = -20
};

HevKrRefPtr<HevKrTopObject> FairFlange(const HevKrRefPtr<KrxNurbsDiPar>& panel, const FairSetup& setup) {
    HevKrRefPtr<KrxNurbsMonoForm> boundary =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(setup.startSide ? panel->GetStartV() : panel->GetEndV(), false));
    if (!boundary) return nullptr;
    const double uvMid[2] = {0.5, setup.startSide ? 0.0 : 1.0};
    Krx3DPoint p;
    Krx3DVector n, su, sv;
    panel->EvaluatePointNormalTo(uvMid, p, n);
    panel->EvaluateFirstTo(uvMid, su, sv);
    const double outward = setup.startSide ? -1.0 : 1.0;
    const double angle = su.Cross(n).Dot(sv) * outward < 0.0 ? 0.5 * kFairPi : -0.5 * kFairPi;
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, HevKrMakeRef<HevKrConfig>(1, 1));
    if (!op) return nullptr;
    op->SetInputs(CurveBody(boundary), FaceBody(panel), nullptr, nullptr);
    if (setup.crowning != 0.0) {
        op->SetOvercrowning(setup.crowning, setup.crowning, setup.angleMode, 2);
    } else {
        op->SetOvercrowning(0.0, 0.0, 0, 0);
    }
    op->SetCircular(false, 0.0, 0);
    op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->SetLaws({0.0, 1.0}, {8.0, 8.0}, {angle, angle});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            setup.continuity, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    return result;
}

std::vector<Handle(Geom_Surface)> FairSurfaces(const HevKrTopObject* body) {
    std::vector<Handle(Geom_Surface)> out;
    const ON_Brep* brep = OperatorTest::BrepOf(body);
    if (brep == nullptr) return out;
    TopoDS_Shape shape;
    std::string why;
    if (!zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) return out;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        out.push_back(BRep_Tool::Surface(TopoDS::Face(e.Current())));
    }
    return out;
}

// Normal curvature of the surface at (u, v) along the tangent direction
// nearest to `dir`.
double FairNormalCurvature(GeomLProp_SLProps& props, const gp_Vec& dir) {
    const gp_Vec su = props.D1U(), sv = props.D1V();
    const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
    const double du = dir.Dot(su), dv = dir.Dot(sv);
    const double det = e * g - f * f;
    const double a = (du * g - dv * f) / det, b = (dv * e - du * f) / det;
    const gp_Vec t = su * a + sv * b;
    const gp_Vec second = props.D2U() * (a * a) + props.DUV() * (2.0 * a * b) + props.D2V() * (b * b);
    return second.Dot(gp_Vec(props.Normal())) / t.SquareMagnitude();
}

struct FairFigures {
    double acrossMin = 1e30, acrossMax = -1e30;   // normal curvature across, over the grid
    double alongMin = 1e30, alongMax = -1e30;
    double acrossResidual = 0.0;  // largest departure of a row's curvature across from its best quadratic
    int acrossExtrema = 0;        // most turns of the curvature across along a row
};

// Largest residual of the least-squares quadratic through the values at
// equally spaced stations.
double FairQuadraticResidual(const std::vector<double>& y) {
    const int n = static_cast<int>(y.size());
    double m[3][4] = {};
    for (int i = 0; i < n; ++i) {
        const double x = (i - 0.5 * (n - 1)) / n, b[3] = {1.0, x, x * x};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m[r][c] += b[r] * b[c];
            m[r][3] += b[r] * y[i];
        }
    }
    for (int p = 0; p < 3; ++p) {
        for (int r = p + 1; r < 3; ++r) {
            const double f = m[r][p] / m[p][p];
            for (int c = p; c < 4; ++c) m[r][c] -= f * m[p][c];
        }
    }
    double coef[3];
    for (int r = 2; r >= 0; --r) {
        double v = m[r][3];
        for (int c = r + 1; c < 3; ++c) v -= m[r][c] * coef[c];
        coef[r] = v / m[r][r];
    }
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = (i - 0.5 * (n - 1)) / n;
        worst = std::max(worst, std::fabs(y[i] - (coef[0] + coef[1] * x + coef[2] * x * x)));
    }
    return worst;
}

// Turns of the values (sign changes of their differences, ignoring steps
// below the noise level).
int FairTurns(const std::vector<double>& y, double noise) {
    int turns = 0, last = 0;
    for (size_t i = 1; i < y.size(); ++i) {
        const double d = y[i] - y[i - 1];
        const int sign = d > noise ? 1 : (d < -noise ? -1 : 0);
        if (sign != 0 && last != 0 && sign != last) ++turns;
        if (sign != 0) last = sign;
    }
    return turns;
}

FairFigures FairMeasure(const std::vector<Handle(Geom_Surface)>& surfaces) {
    FairFigures out;
    for (const auto& s : surfaces) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        // The direction along the flange: the one whose derivative runs most along x.
        GeomLProp_SLProps mid(s, 0.5 * (u0 + u1), 0.5 * (v0 + v1), 2, 1e-9);
        const bool alongU = std::fabs(mid.D1U().X()) / mid.D1U().Magnitude() >
                            std::fabs(mid.D1V().X()) / mid.D1V().Magnitude();
        const int nAlong = 81, nAcross = 9;
        for (int j = 0; j < nAcross; ++j) {
            std::vector<double> row;
            for (int i = 0; i < nAlong; ++i) {
                const double a = (i + 0.5) / nAlong, c = (j + 0.5) / nAcross;
                const double u = alongU ? u0 + a * (u1 - u0) : u0 + c * (u1 - u0);
                const double v = alongU ? v0 + c * (v1 - v0) : v0 + a * (v1 - v0);
                GeomLProp_SLProps props(s, u, v, 2, 1e-9);
                gp_Vec along(1.0, 0.0, 0.0);
                const gp_Vec nn(props.Normal());
                along -= nn * along.Dot(nn);
                const gp_Vec across = nn.Crossed(along);
                double ka = FairNormalCurvature(props, across);
                double kl = FairNormalCurvature(props, along);
                if (nn.Z() < 0.0) {
                    ka = -ka;
                    kl = -kl;
                }
                row.push_back(ka);
                out.acrossMin = std::min(out.acrossMin, ka);
                out.acrossMax = std::max(out.acrossMax, ka);
                out.alongMin = std::min(out.alongMin, kl);
                out.alongMax = std::max(out.alongMax, kl);
            }
            out.acrossResidual = std::max(out.acrossResidual, FairQuadraticResidual(row));
            out.acrossExtrema = std::max(out.acrossExtrema, FairTurns(row, 1e-7));
        }
    }
    return out;
}

// Largest angle between the flange's normal and the panel's at the flange's
// points nearest the panel boundary.
double FairJointAngle(const std::vector<Handle(Geom_Surface)>& flange, const Handle(Geom_Surface)& panel) {
    double worst = 0.0;
    for (const auto& s : flange) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        for (int side = 0; side < 4; ++side) {
            double far = 0.0, worstHere = 0.0;
            for (int i = 0; i <= 40; ++i) {
                const double a = i / 40.0;
                const double u = side < 2 ? u0 + a * (u1 - u0) : (side == 2 ? u0 : u1);
                const double v = side < 2 ? (side == 0 ? v0 : v1) : v0 + a * (v1 - v0);
                const gp_Pnt p = s->Value(u, v);
                GeomAPI_ProjectPointOnSurf proj(p, panel);
                if (proj.NbPoints() == 0) { far = 1e30; break; }
                far = std::max(far, proj.LowerDistance());
                double pu, pv;
                proj.LowerDistanceParameters(pu, pv);
                GeomLProp_SLProps a1(s, u, v, 1, 1e-9), a2(panel, pu, pv, 1, 1e-9);
                double line = a1.Normal().Angle(a2.Normal());
                line = std::min(line, kFairPi - line);
                worstHere = std::max(worstHere, line);
            }
            if (far < 0.01) worst = std::max(worst, worstHere);
        }
    }
    return worst;
}

// The crowned flange of length 8 and crowning radius 60 (and the same
// flange without crowning), with and without tangent continuity: its normal
// curvature across stays that of the crowning arc (-1/60 against the
// panel's upward normal; 0 without crowning) everywhere, and along the
// flange it turns no more often than the panel's own curvature across does:
// no ripple that the panel does not explain.
TEST(FlangeFairness, TheFlangeBendsEvenlyAlongItsCurve) {
    auto panel = FairPanel();
    const auto panelTwin = FairSurfaces(FaceBody(panel).Get());
    ASSERT_EQ(panelTwin.size(), 1u);
    const FairFigures panelFigures = FairMeasure(panelTwin);
    const FairSetup setups[] = {{60.0, 2, 1}, {60.0, 2, 0}, {0.0, 0, 1}, {0.0, 0, 0}};
    for (const FairSetup& setup : setups) {
        SCOPED_TRACE(testing::Message() << "crowning " << setup.crowning << ", continuity " << setup.continuity);
        auto result = FairFlange(panel, setup);
        ASSERT_TRUE(result);
        const auto surfaces = FairSurfaces(result.Get());
        ASSERT_FALSE(surfaces.empty());
        const FairFigures f = FairMeasure(surfaces);
        const double arc = setup.crowning > 0.0 ? -1.0 / setup.crowning : 0.0;
        const double scale = 1.0 / 60.0;
        EXPECT_GT(f.acrossMin, arc - 0.1 * scale);
        EXPECT_LT(f.acrossMax, arc + 0.1 * scale);
        EXPECT_LE(f.acrossExtrema, std::max(1, panelFigures.acrossExtrema));
        EXPECT_LT(f.acrossResidual, 0.01 * scale);
    }
}

// Crowning bends each section into an arc from the base to the flange point;
// the arc leaves its chord turned by asin(half chord / radius). With the
// correction added (angle mode 2) the flange keeps tangent to the panel on
// either of its boundaries and for either sign of the radius; subtracted
// (angle mode 1) the section leaves turned by twice that angle.
TEST(FlangeFairness, TheCrowningCorrectionKeepsTheFlangeTangentOnEitherSide) {
    auto panel = FairPanel();
    const auto panelTwin = FairSurfaces(FaceBody(panel).Get());
    ASSERT_EQ(panelTwin.size(), 1u);
    const double twice = 2.0 * std::asin(4.0 / 60.0);
    for (bool start : {false, true}) {
        for (double radius : {60.0, -60.0}) {
            for (int mode : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "start side " << start << ", radius " << radius << ", mode " << mode);
                FairSetup setup;
                setup.crowning = radius;
                setup.angleMode = mode;
                setup.startSide = start;
                auto result = FairFlange(panel, setup);
                ASSERT_TRUE(result);
                const double joint = FairJointAngle(FairSurfaces(result.Get()), panelTwin[0]);
                if (mode == 2) {
                    EXPECT_LT(joint, 0.5 * kFairPi / 180.0);
                } else {
                    EXPECT_NEAR(joint, twice, 0.1 * twice);
                }
            }
        }
    }
}

}  // namespace
