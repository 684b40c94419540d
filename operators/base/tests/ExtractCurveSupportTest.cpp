// The extracted curve as a curve on its support: the strip along the curve
// starts on the curve and leaves it tangent to the support, its normal along
// the curve being the support's (checked with OpenCASCADE on the twins and
// against the closed form of a cylinder), and the curve on the strip runs
// along the curve itself.
#include "operators/base/HevKrExtractCurve.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

constexpr double kSupportStripDegree = M_PI / 180.0;

HevKrRefPtr<HevKrTopBody> SupportStripCurveBody(const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
    return GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve), false);
}

// A bicubic Bezier patch over [0, 40] x [0, 30] whose heights bend it both
// ways (no flat stretch anywhere).
HevKrRefPtr<KrxNurbsDiPar> SupportStripBentBicubic() {
    const double heights[4][4] = {{0.0, 3.0, 2.0, -1.0}, {4.0, 8.0, 6.0, 1.0}, {2.0, 7.0, 9.0, 4.0},
                                  {-2.0, 1.0, 5.0, 6.0}};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) net.insert(net.end(), {40.0 * i / 3.0, 30.0 * j / 3.0, heights[i][j]});
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                       false);
}

// A cubic of eight spans through a helix-like path on the cylinder of
// radius r about the z axis (within a few micrometres of it).
HevKrRefPtr<KrxNurbsMonoForm> SupportStripCurveOnCylinder(double r) {
    const int samples = 81;
    std::vector<double> parameters, values;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / (samples - 1);
        const double angle = -0.6 + 1.1 * t;
        parameters.push_back(t);
        values.insert(values.end(), {r * std::cos(angle), r * std::sin(angle), -6.0 + 9.0 * t + 2.0 * t * t});
    }
    const double knots[9] = {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
    const int mults[9] = {4, 1, 1, 1, 1, 1, 1, 1, 4};
    KrxMonoFormFitting fitting(KrxKnotVector(4, 9, knots, mults), 3, 1, samples, parameters, values, 1);
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (fitting.Solve()) fitting.GetResult(curve);
    return curve;
}

struct SupportStripMade {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    HevKrRefPtr<KrxNurbsPCurve> onSupport;
};

SupportStripMade SupportStripExtract(const HevKrRefPtr<HevKrTopBody>& curveBody, HevKrBaseUnknown* support, bool ask,
                   double tolerance = 0.001) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrExtractCurve extractor(config.Get());
    extractor.SetInput(curveBody.Get(), 0);
    if (support != nullptr) extractor.SetSupport(support);
    extractor.SetWithPCurve(ask);
    extractor.SetFitSettings(tolerance, 0.0, 1, 0);
    extractor.SetOrder(5);
    SupportStripMade out;
    EXPECT_TRUE(extractor.ExecuteAt(0));
    extractor.GetCurve(out.curve);
    extractor.GetPCurve(out.onSupport);
    return out;
}

// At 50 parameters of the curve: the strip starts on the curve, the curve on
// the strip is the curve, and the strip's normal there (OpenCASCADE on its
// twin) is the support's normal at the foot of the curve point.
void SupportStripExpectAlongSupport(const SupportStripMade& made,
                             const std::function<gp_Dir(const gp_Pnt&)>& supportNormalAtFoot) {
    ASSERT_TRUE(made.curve);
    ASSERT_TRUE(made.onSupport);
    const KrxNurbsDiPar* strip = made.onSupport->GetSurfacePtr();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetKnotVectorU().GetOrder(), made.curve->GetOrder());
    EXPECT_EQ(strip->GetKnotVectorV().GetOrder(), 2);
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*strip);
    const double u0 = made.curve->GetStartParameter();
    const double u1 = made.curve->GetEndParameter();
    const double v0 = strip->GetStartV();
    double worst = 0.0;
    for (int i = 0; i < 50; ++i) {
        const double u = u0 + (u1 - u0) * (i + 0.5) / 50.0;
        double c[3], s[3], q[3];
        made.curve->Evaluate(u, c);
        const double uv[2] = {u, v0};
        Krx3DPoint sp;
        strip->EvaluatePointTo(uv, sp);
        made.onSupport->Evaluate(u, q);
        for (int k = 0; k < 3; ++k) s[k] = sp[k];
        EXPECT_NEAR(Krx3DPoint(s).DistanceTo(Krx3DPoint(c)), 0.0, 1e-9) << "strip row at u = " << u;
        EXPECT_NEAR(Krx3DPoint(q).DistanceTo(Krx3DPoint(c)), 0.0, 1e-9) << "curve on strip at u = " << u;

        GeomLProp_SLProps props(twin, u, v0, 1, 1e-12);
        ASSERT_TRUE(props.IsNormalDefined());
        const gp_Dir stripNormal = props.Normal();
        const gp_Dir expected = supportNormalAtFoot(gp_Pnt(c[0], c[1], c[2]));
        const double angle = stripNormal.Angle(expected);
        worst = std::max(worst, angle);
    }
    EXPECT_LT(worst, 0.05 * kSupportStripDegree)
        << "largest normal angle " << worst / kSupportStripDegree << " degrees";
}

TEST(ExtractCurveSupport, StripNormalIsTheBicubicSupportsNormalAlongAnIsoCurve) {
    const HevKrRefPtr<KrxNurbsDiPar> support = SupportStripBentBicubic();
    const HevKrRefPtr<HevKrTopBody> supportBody = OrvaneCurvedPatches::Body({support});
    ASSERT_TRUE(supportBody);
    const HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(support->GetIsoCurve(0.37, false));
    ASSERT_TRUE(iso);
    const SupportStripMade made = SupportStripExtract(SupportStripCurveBody(iso), supportBody.Get(), true);
    const Handle(Geom_BSplineSurface) supportTwin = OrvaneOcctTwins::SurfaceTwin(*support);
    SupportStripExpectAlongSupport(made, [&](const gp_Pnt& p) {
        GeomAPI_ProjectPointOnSurf foot(p, supportTwin);
        double a = 0.0, b = 0.0;
        foot.LowerDistanceParameters(a, b);
        GeomLProp_SLProps props(supportTwin, a, b, 1, 1e-12);
        return props.Normal();
    });
}

TEST(ExtractCurveSupport, StripNormalIsTheCylindersRadialDirection) {
    const double centre[3] = {0.0, 0.0, 0.0};
    const double r = 12.0;
    const HevKrRefPtr<HevKrTopBody> supportBody =
        OrvaneCurvedPatches::Body({OrvaneCurvedPatches::CylinderPatch(r, centre, 0.8, 10.0)});
    ASSERT_TRUE(supportBody);
    const HevKrRefPtr<KrxNurbsMonoForm> path = SupportStripCurveOnCylinder(r);
    ASSERT_TRUE(path);
    const SupportStripMade made = SupportStripExtract(SupportStripCurveBody(path), supportBody.Get(), true);
    // The patch's normal points away from the axis (its u runs along +z,
    // its v counter-clockwise): the radial direction of the point.
    ASSERT_TRUE(made.onSupport);
    double at[3], n[3];
    ASSERT_TRUE(made.onSupport->EvaluateWithSurfaceFrameRight(made.curve->GetStartParameter(), at, n));
    double p[3];
    made.curve->Evaluate(made.curve->GetStartParameter(), p);
    const double sign = n[0] * p[0] + n[1] * p[1] >= 0.0 ? 1.0 : -1.0;
    Krx3DPoint foot;
    Krx3DVector faceNormal;
    ASSERT_GE(supportBody->ClosestPoint(Krx3DPoint(p), &foot, &faceNormal, 0.0), 0.0);
    EXPECT_GT(sign * (faceNormal[0] * p[0] + faceNormal[1] * p[1]), 0.0) << "the strip faces the support's side";
    SupportStripExpectAlongSupport(made, [&](const gp_Pnt& q) { return gp_Dir(sign * q.X(), sign * q.Y(), 0.0); });
}

TEST(ExtractCurveSupport, CurveOnSupportOnlyWhenAskedAndSupported) {
    const HevKrRefPtr<KrxNurbsDiPar> support = SupportStripBentBicubic();
    const HevKrRefPtr<HevKrTopBody> supportBody = OrvaneCurvedPatches::Body({support});
    const HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(support->GetIsoCurve(0.5, true));
    const HevKrRefPtr<HevKrTopBody> body = SupportStripCurveBody(iso);
    const SupportStripMade plain = SupportStripExtract(body, nullptr, false);
    ASSERT_TRUE(plain.curve);
    struct Case {
        const char* name;
        bool withSupport;
        bool ask;
        bool expected;
    };
    const Case cases[] = {{"asked, no support", false, true, false},
                          {"support, not asked", true, false, false},
                          {"support and asked", true, true, true}};
    for (const Case& c : cases) {
        const SupportStripMade made = SupportStripExtract(body, c.withSupport ? supportBody.Get() : nullptr, c.ask);
        EXPECT_EQ(static_cast<bool>(made.onSupport), c.expected) << c.name;
        // The curve itself never depends on the support.
        ASSERT_TRUE(made.curve) << c.name;
        ASSERT_EQ(made.curve->GetNumberOfControlPoints(), plain.curve->GetNumberOfControlPoints()) << c.name;
        for (int i = 0; i < made.curve->GetNumberOfControlPoints(); ++i) {
            Krx3DPoint a, b;
            made.curve->GetControlPoint(0, i, a);
            plain.curve->GetControlPoint(0, i, b);
            EXPECT_EQ(a.DistanceTo(b), 0.0) << c.name;
        }
    }
}

TEST(ExtractCurveSupport, CurveAwayFromItsSupportHasNoCurveOnIt) {
    const HevKrRefPtr<KrxNurbsDiPar> support = SupportStripBentBicubic();
    const HevKrRefPtr<HevKrTopBody> supportBody = OrvaneCurvedPatches::Body({support});
    HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(support->GetIsoCurve(0.37, false));
    // Lifted off the support at one end only: most of it still lies on it.
    const int n = iso->GetNumberOfControlPoints();
    Krx3DPoint last;
    iso->GetControlPoint(0, n - 1, last);
    iso->SetControlPoint(0, n - 1, last + Krx3DVector(0.0, 0.0, 2.0));
    const SupportStripMade made = SupportStripExtract(SupportStripCurveBody(iso), supportBody.Get(), true);
    EXPECT_TRUE(made.curve);
    EXPECT_FALSE(made.onSupport);

    // A support beside the curve that no foot of it reaches within the
    // tolerance: none either.
    const HevKrRefPtr<HevKrTopBody> faraway = OrvaneCurvedPatches::Body({OrvaneCurvedPatches::Square(5.0, -40.0)});
    const HevKrRefPtr<KrxNurbsMonoForm> across =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(support->GetIsoCurve(0.5, true));
    const SupportStripMade beside = SupportStripExtract(SupportStripCurveBody(across), faraway.Get(), true);
    EXPECT_TRUE(beside.curve);
    EXPECT_FALSE(beside.onSupport);
}

TEST(ExtractCurveSupport, CurveAlongTheSupportNormalHasNoSide) {
    // A straight line standing on the plane z = 0: every foot lies on the
    // plane only at the line's start, and the line runs along the normal.
    const HevKrRefPtr<HevKrTopBody> plane = OrvaneCurvedPatches::Body({OrvaneCurvedPatches::Square(20.0)});
    HevKrRefPtr<KrxNurbsPCurve> out;
    const double values[6] = {1.0, 2.0, 0.0, 1.0, 2.0, 0.0005};
    const KrxNurbsMonoForm standing(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    EXPECT_FALSE(HevKrExtractCurve::BuildCurveOnSupport(config.Get(), standing, plane.Get(), 0.001, out));
    EXPECT_FALSE(out);
    // The same length lying in the plane has its strip.
    const double lying[6] = {1.0, 2.0, 0.0, 1.0, 2.0005, 0.0};
    const KrxNurbsMonoForm flat(lying, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    EXPECT_TRUE(HevKrExtractCurve::BuildCurveOnSupport(config.Get(), flat, plane.Get(), 0.001, out));
    EXPECT_TRUE(out);
}

}  // namespace
