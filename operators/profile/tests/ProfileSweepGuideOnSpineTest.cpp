// A guide that is the spine, or runs beside it, is swept right or says so.
// The profile feature sweeps along the curve it is given as its first guide,
// so a pipe about that curve is swept with a guide equal to its spine; the
// guide then holds nothing. A guide within the point tolerance of the spine
// along its whole length is the spine too. A guide that leaves the spine
// (beside it at 0.01, along part of it, or only between its ends) is a guide
// of its own: the profile's start follows it, the profile moved in each
// station plane by what that takes.
//
// Each result is checked densely apart from the operator: the exact sections
// (the profile carried to the station, moved by the guide's offset) at
// stations between the knots lie on the faces, and every face sample lies on
// the section of its own station (found by Newton on the station plane). A
// run without error or warning is within its tolerance of that; the figure it
// reports is never below what the check finds; above the tolerance it warns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curves/KrxCircle.h"
#include "operators/profile/tests/ProfileSweepFamily.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "topology/HevKrTopFactory.h"

namespace {

using ProfileSweepFamily::SpineFrame;

struct Spine {
    std::string name;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    // In the plane z = 0: the frame keeps Z, so a guide moving the profile
    // moves each section by a known vector.
    bool planar;
};

std::vector<Spine> Spines() {
    std::vector<Spine> spines;
    // One span whose bend turns from one side to the other.
    spines.push_back({"one span bending both ways",
                      ProfileSweepTest::Curve(4, {0.0, 1.0}, {4, 4},
                                              {Krx3DPoint(300, 0, 0), Krx3DPoint(320, 30, 0),
                                               Krx3DPoint(340, -10, 0), Krx3DPoint(360, 20, 0)}),
                      true});
    for (const ProfileSweepFamily::Member& m : ProfileSweepFamily::Family()) {
        if (m.name == "waved, 4 spans") spines.push_back({m.name, m.spine, true});
        if (m.name == "3-D cubic, 6 spans") spines.push_back({m.name, m.spine, false});
    }
    return spines;
}

// How a guide lies against the spine: beside it by `offset(s)` along the
// in-plane normal at the spine's fraction s.
struct Guide {
    std::string name;
    // 0 none, 1 the spine's own body, 2 a copy of the spine, 3 a curve
    // beside the spine by offset.
    int kind;
    std::function<double(double)> offset;
    // The guide holds the profile's start (it is no spine).
    bool holds;
};

double Smooth(double a, double b, double s) {
    const double t = std::min(1.0, std::max(0.0, (s - a) / (b - a)));
    return t * t * (3.0 - 2.0 * t);
}

std::vector<Guide> Guides() {
    std::vector<Guide> guides = {
        {"no guide", 0, nullptr, false},
        {"the spine itself", 1, nullptr, false},
        {"a copy of the spine", 2, nullptr, false},
        {"beside the spine by 1e-6", 3, [](double) { return 1e-6; }, false},
        {"beside the spine by 1e-4", 3, [](double) { return 1e-4; }, false},
        {"beside the spine by 1e-2", 3, [](double) { return 1e-2; }, true},
        {"on the spine over its first half, then 2 beside it", 3, [](double s) { return 2.0 * Smooth(0.4, 0.7, s); },
         true},
        {"on the spine at its ends only", 3, [](double s) { return 2.0 * std::pow(std::sin(M_PI * s), 2); }, true},
    };
    return guides;
}

// The guide: the spine moved by offset along the normal across, fitted
// closely (64 spans).
HevKrRefPtr<KrxNurbsMonoForm> GuideCurve(const KrxNurbsMonoForm& spine, const std::function<double(double)>& offset) {
    const double t0 = spine.GetStartParameter(), t1 = spine.GetEndParameter();
    return ProfileSweepFamily::FittedCubic(64, 1280, [&](double s) {
        Krx3DPoint p;
        Krx3DVector t, up, across;
        SpineFrame(spine, t0 + (t1 - t0) * s, p, t, up, across);
        return p + across * offset(s);
    });
}

struct Expected {
    const KrxNurbsMonoForm* spine;
    double radius;
    double angle;  // the profile's opening: 2 pi closed
    std::function<double(double)> offset;  // null: no guide moves it
    // The exact section's centre at spine parameter t and its axes.
    void Station(double t, Krx3DPoint& centre, Krx3DVector& tangent, Krx3DVector& up, Krx3DVector& across) const {
        SpineFrame(*spine, t, centre, tangent, up, across);
        if (offset) {
            const double t0 = spine->GetStartParameter(), t1 = spine->GetEndParameter();
            // The profile's start (at up) moved onto the guide.
            centre = centre + across * offset((t - t0) / (t1 - t0)) - up * radius;
        }
    }
};

// The largest distance between the result and the exact sweep, both ways.
double Measure(const std::vector<Handle(Geom_Surface)>& faces, const Expected& e) {
    const KrxNurbsMonoForm& spine = *e.spine;
    const double t0 = spine.GetStartParameter(), t1 = spine.GetEndParameter();
    double worst = 0.0;
    // Exact sections on the faces.
    const ProfileSweepFamily::Nearest nearest(faces);
    const int stations = 32, around = 12;
    const bool closed = e.angle > 2.0 * M_PI - 1e-9;
    for (int k = 0; k <= stations + 1; ++k) {
        const double f = k == 0 ? 0.0 : k == stations + 1 ? 1.0 : (k - 1 + 0.4142) / stations;
        Krx3DPoint c;
        Krx3DVector t, up, across;
        e.Station(t0 + (t1 - t0) * f, c, t, up, across);
        for (int j = 0; j <= around; ++j) {
            if (closed && j == around) break;
            const double a = e.angle * (closed ? (j + 0.25) / around : static_cast<double>(j) / around);
            worst = std::max(worst, nearest.Distance(c + up * (e.radius * std::cos(a)) +
                                                     across * (e.radius * std::sin(a))));
        }
    }
    // Every face sample on the section of its station: the spine parameter
    // whose normal plane holds it.
    for (const Handle(Geom_Surface)& s : faces) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        for (double u : ProfileSweepFamily::DenseSteps(s, true, 3, 120)) {
            for (double v : ProfileSweepFamily::DenseSteps(s, false, 3, 48)) {
                const gp_Pnt g = s->Value(u, v);
                const Krx3DPoint q(g.X(), g.Y(), g.Z());
                auto plane = [&](double t) {
                    Krx3DPoint p;
                    Krx3DVector d;
                    ProfileSweepTest::PointAndTangent(spine, std::min(t1, std::max(t0, t)), p, d);
                    return (q - p).Dot(d);
                };
                double t = t0 + (t1 - t0) * (u - u0) / (u1 - u0);
                const double h = 1e-6 * (t1 - t0);
                for (int step = 0; step < 30; ++step) {
                    const double f = plane(t), slope = (plane(t + h) - plane(t - h)) / (2.0 * h);
                    if (!(std::fabs(slope) > 1e-300)) break;
                    const double next = std::min(t1, std::max(t0, t - f / slope));
                    if (std::fabs(next - t) < 1e-11 * (t1 - t0)) break;
                    t = next;
                }
                Krx3DPoint c;
                Krx3DVector tangent, up, across;
                e.Station(t, c, tangent, up, across);
                const Krx3DVector r = q - c;
                // Off the plane (an end sample past the spine's end) and off
                // the circle.
                const double along = r.Dot(tangent);
                const double inPlane = std::sqrt(std::max(0.0, r.Dot(r) - along * along));
                worst = std::max(worst, std::hypot(along, inPlane - e.radius));
            }
        }
    }
    return worst;
}

HevKrRefPtr<KrxNurbsMonoForm> StartArc(const KrxNurbsMonoForm& spine, double radius, double angle) {
    if (angle > 2.0 * M_PI - 1e-9) return ProfileSweepFamily::StartCircle(spine, radius);
    Krx3DPoint p;
    Krx3DVector t, up, across;
    SpineFrame(spine, spine.GetStartParameter(), p, t, up, across);
    const KrxCircle arc(p.GetData(), radius, up.GetData(), across.GetData(), false, 0.0, angle);
    return HevKrMakeRef<KrxNurbsMonoForm>(arc, false);
}

TEST(ProfileSweepGuideOnSpine, AGuideOnOrBesideTheSpineGivesTheExactSweepWithinItsToleranceOrAWarning) {
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    const double radius = 5.0;
    for (const Spine& spine : Spines()) {
        ASSERT_TRUE(spine.curve) << spine.name;
        for (double angle : {2.0 * M_PI, M_PI}) {
            // An open profile turns with the frame: only the plane's frame
            // is known here.
            if (!spine.planar && angle < 2.0 * M_PI) continue;
            for (const Guide& guide : Guides()) {
                if (!spine.planar && guide.holds) continue;
                for (double tolerance : {0.001, 0.01}) {
                    // The coarser tolerance on the one-span spine alone.
                    if (tolerance > 0.001 && spine.name != "one span bending both ways") continue;
                    SCOPED_TRACE(spine.name + ", " + (angle < 2.0 * M_PI ? "half circle" : "circle") + ", " +
                                 guide.name + ", tolerance " + std::to_string(tolerance));
                    ProfileSweepTest::Sweep sweep;
                    sweep.spine = ProfileSweepTest::CurveBody(spine.curve);
                    sweep.profile = ProfileSweepTest::CurveBody(StartArc(*spine.curve, radius, angle));
                    if (guide.kind == 1) sweep.guide = sweep.spine;
                    if (guide.kind == 2) {
                        sweep.guide = ProfileSweepTest::CurveBody(HevKrMakeRef<KrxNurbsMonoForm>(*spine.curve));
                    }
                    if (guide.kind == 3) sweep.guide = ProfileSweepTest::CurveBody(GuideCurve(*spine.curve, guide.offset));
                    sweep.approxTolerance = tolerance;
                    sweep.orderTypeProfile = 1;
                    sweep.orderTypeSpine = 1;
                    sweep.approxDerivatives = false;
                    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
                    const HevKrRefPtr<HevKrTopObject> result = sweep.Run(*op);
                    ASSERT_TRUE(result) << "errorCode " << op->errorCode;
                    EXPECT_EQ(op->errorCode, 0);
                    const Expected expected{spine.curve.Get(), radius, angle,
                                            guide.holds ? guide.offset : std::function<double(double)>()};
                    const double measured = Measure(ProfileSweepFamily::ResultTwins(result), expected);
                    // Far beyond the tolerance (a guided fit that stays on
                    // the spine's spans, warned) a figure within a hundredth
                    // of itself says as much.
                    EXPECT_GE(op->deviation, measured - std::max(2e-4, 0.01 * measured))
                        << "off the exact sweep by " << measured;
                    if (op->warningCode == 0) { EXPECT_LE(measured, tolerance) << "answered as success"; }
                    if (op->deviation > tolerance) { EXPECT_NE(op->warningCode, 0) << "deviation " << op->deviation; }
                    // Where the guide holds nothing the sweep is the plain
                    // one, which refines its fit to the tolerance.
                    if (!guide.holds) { EXPECT_EQ(op->warningCode, 0) << "deviation " << op->deviation; }
                }
            }
        }
    }
}

}  // namespace
