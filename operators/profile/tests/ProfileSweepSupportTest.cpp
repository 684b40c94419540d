// A sweep held by one guide curve that lies on its support: the guide comes
// with its curve on the support, the guide counts as a guide on its support
// (contact kind 2), and the section's end meets the support as the guide's
// continuity asks: on it, tangent to it (continuity 1 and 2) and with the
// support's normal curvature across it (continuity 2), all measured with
// OpenCASCADE on the twins of the support and of the result.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopFace.h"

namespace {

using ProfileSweepTest::Curve;
using ProfileSweepTest::CurveBody;
using ProfileSweepTest::Line;
using ProfileSweepTest::ResultSurfaces;
using ProfileSweepTest::Sweep;

constexpr double kSweepSupportRadius = 10.0;
constexpr double kSweepSupportDegree = M_PI / 180.0;

// The cylinder of radius 10 about the x axis, x in [-25, 25], angles within
// 0.8 of the +y axis (exact, rational: quadratic across, linear along).
HevKrRefPtr<KrxNurbsDiPar> SweepSupportCylinder() {
    const double alpha = 0.8, h = 25.0;
    const double cy[3] = {std::cos(alpha), 1.0 / std::cos(alpha), std::cos(alpha)};
    const double cz[3] = {-std::sin(alpha), 0.0, std::sin(alpha)};
    const double wv[3] = {1.0, std::cos(alpha), 1.0};
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wv[j];
            net.insert(net.end(),
                       {w * (i == 0 ? -h : h), w * kSweepSupportRadius * cy[j], w * kSweepSupportRadius * cz[j], w});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

// A spine along the x axis beside the cylinder, a guide on the cylinder's
// line at y = 10, z = 0 and a profile in the plane x = -20 that starts on
// the guide, 14 degrees off the cylinder's tangent plane there.
Sweep SweepSupportOnCylinder(const HevKrRefPtr<KrxNurbsDiPar>& cylinder, int continuity) {
    Sweep sweep;
    sweep.spine = CurveBody(Line(Krx3DPoint(-20, 11, 0), Krx3DPoint(20, 11, 0)));
    sweep.guide = CurveBody(Line(Krx3DPoint(-20, kSweepSupportRadius, 0), Krx3DPoint(20, kSweepSupportRadius, 0)));
    sweep.guideSupport = HevKrRefPtr<HevKrTopObject>(OrvaneCurvedPatches::Body({cylinder}));
    sweep.guideContinuity = continuity;
    sweep.profile = CurveBody(Curve(4, {0.0, 1.0}, {4, 4},
                                    {Krx3DPoint(-20, kSweepSupportRadius, 0), Krx3DPoint(-20, 9.5, 2),
                                     Krx3DPoint(-20, 7, 5), Krx3DPoint(-20, 3, 6)}));
    return sweep;
}

struct SweepSupportEndFigures {
    double distance = 0.0;       // of the section end from the support
    double tangentAngle = 0.0;   // between the section's tangent and the support's tangent plane
    double curvatureError = 0.0; // relative, of the section's normal curvature against the support's
};

// At 20 stations along the spine: the section (the result's iso-line across
// the spine) at its end on the guide, against the support there.
SweepSupportEndFigures SweepSupportSectionEnds(const KrxNurbsDiPar& result,
                                               const Handle(Geom_BSplineSurface)& support) {
    SweepSupportEndFigures worst;
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(result);
    double u0, u1, v0, v1;
    result.GetDomain(u0, u1, v0, v1);
    for (int k = 0; k < 20; ++k) {
        const double u = u0 + (u1 - u0) * (k + 0.5) / 20.0;
        // The end nearer the guide's line (y = 10, z = 0).
        const gp_Pnt a = twin->Value(u, v0), b = twin->Value(u, v1);
        const auto offGuide = [](const gp_Pnt& p) { return std::hypot(p.Y() - kSweepSupportRadius, p.Z()); };
        const double v = offGuide(a) <= offGuide(b) ? v0 : v1;
        const Handle(Geom_Curve) section = twin->UIso(u);
        GeomLProp_CLProps curve(section, v, 2, 1e-12);
        const gp_Pnt end = curve.Value();
        GeomAPI_ProjectPointOnSurf foot(end, support);
        EXPECT_GT(foot.NbPoints(), 0);
        if (foot.NbPoints() == 0) continue;
        worst.distance = std::max(worst.distance, foot.LowerDistance());
        double s = 0.0, t = 0.0;
        foot.LowerDistanceParameters(s, t);
        GeomLProp_SLProps surface(support, s, t, 2, 1e-12);
        const gp_Dir normal = surface.Normal();
        const gp_Vec d1 = curve.D1();
        const gp_Vec d2 = curve.D2();
        const gp_Dir tangent(d1);
        const double offPlane = std::asin(std::min(1.0, std::fabs(tangent.Dot(normal))));
        worst.tangentAngle = std::max(worst.tangentAngle, offPlane);
        // Normal curvature of the section: its curvature vector along the
        // support's normal; of the support in the section's direction:
        // Euler's formula over the principal curvatures.
        const double sectionNormalCurvature = d2.Dot(gp_Vec(normal)) / d1.SquareMagnitude();
        gp_Dir maxDir, minDir;
        surface.CurvatureDirections(maxDir, minDir);
        const double c = tangent.Dot(maxDir), sn = tangent.Dot(minDir);
        const double supportNormalCurvature =
            (surface.MaxCurvature() * c * c + surface.MinCurvature() * sn * sn) / std::max(1e-12, c * c + sn * sn);
        worst.curvatureError =
            std::max(worst.curvatureError, std::fabs(sectionNormalCurvature - supportNormalCurvature) /
                                               std::max(1e-9, std::fabs(supportNormalCurvature)));
    }
    return worst;
}

TEST(ProfileSweepSupport, GuideOnItsSupportWithContinuityIsAGuideOnSupport) {
    const HevKrRefPtr<KrxNurbsDiPar> cylinder = SweepSupportCylinder();
    for (int continuity : {0, 1, 2}) {
        const Sweep sweep = SweepSupportOnCylinder(cylinder, continuity);
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        op->ExtractCurves(false, true);
        EXPECT_TRUE(op->guidePCurve) << "continuity " << continuity;
        EXPECT_TRUE(op->HasGuideSupport());
        // Only a tangent or curvature contact makes the support count.
        EXPECT_EQ(op->guideContactKind, continuity == 0 ? 1 : 2) << "continuity " << continuity;
        if (op->guidePCurve && op->guideCurve) {
            // The guide's curve on its support runs along the guide.
            const double t0 = op->guideCurve->GetStartParameter(), t1 = op->guideCurve->GetEndParameter();
            for (int i = 0; i <= 10; ++i) {
                const double t = t0 + (t1 - t0) * i / 10.0;
                double p[3], q[3];
                op->guideCurve->Evaluate(t, p);
                op->guidePCurve->Evaluate(t, q);
                EXPECT_LT(Krx3DPoint(p).DistanceTo(Krx3DPoint(q)), 1e-9);
            }
        }
    }
    // Without the support the same guide is a plain guide curve.
    Sweep bare = SweepSupportOnCylinder(cylinder, 1);
    bare.guideSupport.Reset();
    HevKrRefPtr<HevKrProfileTopOperator320> op = bare.Make();
    op->ExtractCurves(false, true);
    EXPECT_FALSE(op->guidePCurve);
    EXPECT_EQ(op->guideContactKind, 1);
}

// Tangency holds on both fitting paths: the snapping itself keeps the
// section tangent to the support's strip. The curvature across the guide is
// matched on sampled sections, so a guide asking continuity 2 at its support
// gets it with "ApproxDerivatives" on as well as off.
TEST(ProfileSweepSupport, SectionEndMeetsTheSupportAsTheContinuityAsks) {
    const HevKrRefPtr<KrxNurbsDiPar> cylinder = SweepSupportCylinder();
    const Handle(Geom_BSplineSurface) supportTwin = OrvaneOcctTwins::SurfaceTwin(*cylinder);
    struct Case {
        int continuity;
        bool approxDerivatives;
    };
    for (const Case c : {Case{1, true}, Case{1, false}, Case{2, false}, Case{2, true}}) {
        const Sweep sweep = SweepSupportOnCylinder(cylinder, c.continuity);
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        op->SetTolerances(sweep.approxTolerance, 0.5, 0.00872664626, 0.000174532925, 0.5, c.approxDerivatives, false,
                          false);
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        const std::string label =
            "continuity " + std::to_string(c.continuity) + (c.approxDerivatives ? ", from the sweep" : ", sampled");
        ASSERT_TRUE(result) << label << " errorCode " << op->errorCode << " warningCode " << op->warningCode
                            << " kinds " << op->guideContactKind << " " << op->guide2ContactKind;
        EXPECT_EQ(op->errorCode, 0) << label;
        // A section that leaves its support as asked is not incomplete.
        EXPECT_EQ(op->warningCode, 0) << label;
        EXPECT_EQ(op->guideContactKind, 2) << label;
        const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(result);
        ASSERT_FALSE(surfaces.empty()) << label;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
            const SweepSupportEndFigures f = SweepSupportSectionEnds(*s, supportTwin);
            EXPECT_LT(f.distance, sweep.approxTolerance) << label;
            EXPECT_LT(f.tangentAngle, 0.5 * kSweepSupportDegree)
                << label << ": " << f.tangentAngle / kSweepSupportDegree << " degrees";
            if (c.continuity == 2) {
                EXPECT_LT(f.curvatureError, 0.01) << label << ": relative normal curvature error " << f.curvatureError;
            }
        }
    }
}

// A cubic of eight spans through a path on the support cylinder, from
// x = -20 to 20 while turning from -0.5 to 0.5 about the axis (within a few
// micrometres of the cylinder).
HevKrRefPtr<KrxNurbsMonoForm> SweepSupportSpineOnCylinder() {
    const int samples = 81;
    std::vector<double> parameters, values;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / (samples - 1);
        const double angle = -0.5 + t;
        parameters.push_back(t);
        values.insert(values.end(),
                      {-20.0 + 40.0 * t, kSweepSupportRadius * std::cos(angle), kSweepSupportRadius * std::sin(angle)});
    }
    const double knots[9] = {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
    const int mults[9] = {4, 1, 1, 1, 1, 1, 1, 1, 4};
    KrxMonoFormFitting fitting(KrxKnotVector(4, 9, knots, mults), 3, 1, samples, parameters, values, 1);
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (fitting.Solve()) fitting.GetResult(curve);
    return curve;
}

// Largest angle, at 20 stations, between the section (the result's
// iso-line across the spine, a straight line here) and the cylinder's
// radial direction at its end on the cylinder; the largest distance of that
// end from the cylinder.
void SweepSupportSectionAgainstRadial(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, double& angle,
                          double& distance) {
    angle = 0.0;
    distance = 0.0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
        const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        for (int k = 0; k < 20; ++k) {
            const double u = u0 + (u1 - u0) * (k + 0.5) / 20.0;
            gp_Pnt a = twin->Value(u, v0), b = twin->Value(u, v1);
            const auto offCylinder = [](const gp_Pnt& p) {
                return std::fabs(std::hypot(p.Y(), p.Z()) - kSweepSupportRadius);
            };
            if (offCylinder(b) < offCylinder(a)) std::swap(a, b);
            distance = std::max(distance, offCylinder(a));
            const gp_Dir along(gp_Vec(a, b));
            const gp_Dir radial(0.0, a.Y(), a.Z());
            angle = std::max(angle, along.Angle(radial));
        }
    }
}

// The frame's W axis from the spine's support: the run extracts the spine
// with its curve on the support and sweeps along it with the support's
// normal as the frame's weak direction, so a profile that leaves the spine
// along the support's normal keeps doing so while the normal turns by one
// radian. Without the support the frame falls back to Z and the section
// keeps its first direction.
TEST(ProfileSweepSupport, FrameTakesItsWAxisFromTheSpinesSupport) {
    const HevKrRefPtr<KrxNurbsDiPar> cylinder = SweepSupportCylinder();
    const HevKrRefPtr<KrxNurbsMonoForm> path = SweepSupportSpineOnCylinder();
    ASSERT_TRUE(path);
    double start[3];
    path->Evaluate(path->GetStartParameter(), start);
    const Krx3DPoint s0(start);
    const Krx3DVector radial(0.0, start[1] / kSweepSupportRadius, start[2] / kSweepSupportRadius);
    Sweep sweep;
    sweep.spine = CurveBody(path);
    sweep.spineSupport = HevKrRefPtr<HevKrTopObject>(OrvaneCurvedPatches::Body({cylinder}));
    sweep.profile = CurveBody(Line(s0, s0 + radial * 5.0));
    sweep.planeWType = 4;
    sweep.planeWStrongness = 1;

    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
    ASSERT_TRUE(result) << "errorCode " << op->errorCode << " warningCode " << op->warningCode;
    EXPECT_EQ(op->errorCode, 0);
    EXPECT_TRUE(op->spinePCurve);
    double angle = 0.0, distance = 0.0;
    SweepSupportSectionAgainstRadial(ResultSurfaces(result), angle, distance);
    EXPECT_LT(distance, 2.0 * sweep.approxTolerance);
    EXPECT_LT(angle, 0.5 * kSweepSupportDegree) << angle / kSweepSupportDegree << " degrees";

    Sweep bare = sweep;
    bare.spineSupport.Reset();
    HevKrRefPtr<HevKrProfileTopOperator320> without = bare.Make();
    const HevKrRefPtr<HevKrTopObject> plain = bare.Run(*without);
    ASSERT_TRUE(plain) << "errorCode " << without->errorCode;
    EXPECT_FALSE(without->spinePCurve);
    SweepSupportSectionAgainstRadial(ResultSurfaces(plain), angle, distance);
    EXPECT_GT(angle, 10.0 * kSweepSupportDegree);
}

// Guides given by their support faces alone: the segment from (x, 1, 0) to
// (x, 1, 3) carried along the x axis from 0 to 10 with its start on the floor
// z = 0 and its end on the slope y + z = 4. The floor comes as strips meeting
// end to end. Where they cover the spine the contact goes on across every
// strip and the result is the closed-form strip of the plane y = 1 from x = 0
// to 10; where the floor ends at x = 6 the run is refused (code 12, nothing
// made) and names the spine point there.
TEST(ProfileSweepSupport, AGuideOnSupportFacesGoesOnAcrossThemOrTheRunIsRefusedWhereTheyEnd) {
    const struct {
        const char* name;
        std::vector<double> floorEnds;
        bool refused;
    } cases[] = {{"four strips", {-1, 2, 5, 8, 11}, false}, {"floor ending at x = 6", {-1, 6}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> floor;
        for (std::size_t k = 0; k + 1 < c.floorEnds.size(); ++k) {
            const double a = c.floorEnds[k], b = c.floorEnds[k + 1];
            floor.push_back(OrvaneCurvedPatches::Bilinear(Krx3DPoint(a, -5, 0), Krx3DPoint(b, -5, 0),
                                                          Krx3DPoint(a, 5, 0), Krx3DPoint(b, 5, 0)));
        }
        Sweep sweep;
        sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)));
        sweep.profile = CurveBody(Line(Krx3DPoint(0, 1, 0), Krx3DPoint(0, 1, 3)));
        sweep.guideSupport = HevKrRefPtr<HevKrTopObject>(OrvaneCurvedPatches::Body(floor));
        sweep.guide2Support = HevKrRefPtr<HevKrTopObject>(OrvaneCurvedPatches::Body(
            {OrvaneCurvedPatches::Bilinear(Krx3DPoint(-1, -2, 6), Krx3DPoint(11, -2, 6), Krx3DPoint(-1, 6, -2),
                                           Krx3DPoint(11, 6, -2))}));
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
        if (c.refused) {
            EXPECT_FALSE(result);
            EXPECT_EQ(op->errorCode, 12);
            EXPECT_NEAR(op->contactLostPoint.DistanceTo(Krx3DPoint(6, 0, 0)), 0.0, 0.02);
            continue;
        }
        ASSERT_TRUE(result) << "errorCode " << op->errorCode;
        EXPECT_EQ(op->errorCode, 0);
        double offPlane = 0.0, minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : ResultSurfaces(result)) {
            offPlane = std::max(offPlane, ProfileSweepTest::LargestOverSurface(
                                              *s, 4, [](const Krx3DPoint& q) { return std::fabs(q[1] - 1.0); }));
            for (const Krx3DPoint& q : ProfileSweepTest::SurfaceGrid(*s, 20, 20)) {
                minX = std::min(minX, q[0]);
                maxX = std::max(maxX, q[0]);
                minZ = std::min(minZ, q[2]);
                maxZ = std::max(maxZ, q[2]);
            }
        }
        EXPECT_LT(offPlane, 0.01);
        EXPECT_NEAR(minX, 0.0, 0.01);
        EXPECT_NEAR(maxX, 10.0, 0.01);
        EXPECT_NEAR(minZ, 0.0, 0.01);
        EXPECT_NEAR(maxZ, 3.0, 0.01);
    }
}

}  // namespace
